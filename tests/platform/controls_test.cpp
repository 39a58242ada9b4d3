// The control tree driven through the headless host: hit-testing, capture, enter/leave,
// clicks, focus and Tab order, keys, layout and windowless painting.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "controls/application.h"
#include "controls/forms.h"
#include "host/headless.h"

using namespace zef;

namespace {

// Colours keep red in the low byte and blue in the high byte, so these literals read blue, green,
// red from left to right.
constexpr TColor Red = 0x0000FF;
constexpr TColor Green = 0x00FF00;
constexpr TColor Blue = 0xFF0000;
constexpr TColor White = 0xFFFFFF;

class HostTest : public ::testing::Test {
protected:
  void SetUp() override {
    SetHost(&Host);
    Application().ResetTerminated();
  }
  void TearDown() override {
    // OnException and OnIdle belong to the single application. Clearing them stops a handler that
    // captured a finished test's locals from running in a later test.
    Application().OnException = nullptr;
    Application().OnIdle = nullptr;
    SetHost(nullptr);
  }
  THeadlessHost Host;
};

// A control that logs its mouse events as "<name>:<event>".
template <class Base>
class TLogged : public Base {
public:
  // Name and bounds are set before the parent. FLog refers to the caller's string, which must
  // outlive the control.
  TLogged(TComponent* Owner, TWinControl* Parent, const std::string& Name, TRect R, std::string& Log)
      : Base(Owner), FLog(Log) {
    this->SetName(Name);
    this->SetBoundsRect(R);
    this->SetParent(Parent);
  }
  // ssDouble marks the second press of a double click, which is logged as down2.
  void MouseDown(TMouseButton, TShiftState Shift, int32_t X, int32_t Y) override {
    Add(std::string(Shift.Contains(ssDouble) ? "down2@" : "down@") + Pos(X, Y));
  }
  void MouseMove(TShiftState, int32_t X, int32_t Y) override { Add("move@" + Pos(X, Y)); }
  void MouseUp(TMouseButton, TShiftState, int32_t X, int32_t Y) override { Add("up@" + Pos(X, Y)); }
  void Click() override { Add("click"); }
  void DblClick() override { Add("dblclick"); }
  void MouseEnter() override { Base::MouseEnter(); Add("enter"); }
  void MouseLeave() override { Base::MouseLeave(); Add("leave"); }

protected:
  // Each entry has the form "<Name>:<event> " with a trailing space, so whole logs can be compared
  // as strings.
  void Add(const std::string& S) { FLog += this->Name() + ":" + S + " "; }

private:
  static std::string Pos(int32_t X, int32_t Y) { return std::to_string(X) + "," + std::to_string(Y); }
  std::string& FLog;
};

class TLoggedWin : public TLogged<TCustomControl> {
public:
  using TLogged::TLogged;
  void DoEnter() override { Add("focus"); }
  void DoExit() override { Add("blur"); }
};
using TLoggedGraphic = TLogged<TGraphicControl>;

// Form 200x200; Panel (10,10)-(110,110) with Dot (10,10)-(40,40) inside it; Top (50,50)-(150,150)
// above Panel.
class MouseTest : public HostTest {
protected:
  // Top is added to the form after Panel, so it lies above Panel where they overlap. Dot is a
  // child of Panel.
  void SetUp() override {
    HostTest::SetUp();
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(0, 0, 200, 200);
    Form->Show();
    Panel = new TLoggedWin(Form.get(), Form.get(), "Panel", Rect(10, 10, 110, 110), Log);
    Dot = new TLoggedGraphic(Form.get(), Panel, "Dot", Rect(10, 10, 40, 40), Log);
    Top = new TLoggedWin(Form.get(), Form.get(), "Top", Rect(50, 50, 150, 150), Log);
  }
  std::string Log;
  std::unique_ptr<TForm> Form;
  TLoggedWin* Panel = nullptr;
  TLoggedGraphic* Dot = nullptr;
  TLoggedWin* Top = nullptr;
};

TEST_F(MouseTest, HitTestPicksTopmostVisibleEnabledControl) {
  struct Case { TPoint P; const char* Expected; };
  // Dot sits at (20, 20)-(50, 50) in form coordinates. Top covers (50, 50) up to but not including
  // (150, 150), so (149, 149) hits Top and (150, 150) falls through to the form.
  const Case Cases[] = {{{5, 5}, "Form"},   {{15, 15}, "Panel"}, {{25, 25}, "Dot"},
                        {{60, 60}, "Top"},  {{149, 149}, "Top"}, {{150, 150}, "Form"}};
  Form->SetName("Form");
  for (const Case& C : Cases) EXPECT_EQ(Form->HitTest(C.P)->Name(), C.Expected) << C.P.X << "," << C.P.Y;

  // Hit testing skips disabled and hidden controls, so the point reaches Panel below.
  Top->SetEnabled(false);
  EXPECT_EQ(Form->HitTest({60, 60}), Panel);
  Top->SetEnabled(true);
  Top->Hide();
  EXPECT_EQ(Form->HitTest({60, 60}), Panel);
  // Hiding Panel takes Dot with it, so (25, 25) falls through to the form.
  Panel->Hide();
  EXPECT_EQ(Form->HitTest({25, 25}), Form.get());
}

TEST_F(MouseTest, ZOrderDecidesOverlaps) {
  // BringToFront moves Panel to the last index, which is the top of the z-order. With only two
  // controls, index 2 is out of range and throws.
  Form->BringToFront(Panel);
  EXPECT_EQ(Form->HitTest({60, 60}), Panel);
  EXPECT_EQ(Form->Controls(1), Panel);
  Form->SendToBack(Panel);
  EXPECT_EQ(Form->HitTest({60, 60}), Top);
  EXPECT_THROW(Form->Controls(2), EListError);
}

// Answers message 1 with its own Tag.
class TAnswering : public TCustomControl {
public:
  using TCustomControl::TCustomControl;
  // Only message 1 gets an answer. Any other message leaves Result as it was, so Perform(2)
  // returns 0.
  void WndProc(TMessage& M) override {
    if (M.Msg == 1) M.Result = Tag();
  }
};

TEST_F(HostTest, BroadcastStopsAtTheFirstAnswer) {
  TForm Form(nullptr);
  for (int Tag : {0, 5, 9}) {
    auto* C = new TAnswering(&Form);
    C->SetTag(Tag);
    C->SetParent(&Form);
  }
  TMessage M{1, 0, 0, 0};
  // Broadcast asks the children in order and stops at the first nonzero Result. The first child's
  // Tag 0 leaves Result at 0, the second answers 5, and the third is never asked.
  Form.Broadcast(M);
  EXPECT_EQ(M.Result, 5);
  EXPECT_EQ(Form.Controls(2)->Perform(1), 9);
  EXPECT_EQ(Form.Controls(2)->Perform(2), 0);
}

TEST_F(MouseTest, CaptureKeepsMovesWithThePressedControl) {
  // The press at (15, 15) is (5, 5) in Panel's coordinates; it focuses Panel and captures the
  // mouse. Until the release, moves go to Panel in its own coordinates, (120 - 10, 120 - 10), even
  // though Top lies above that point.
  Host.MouseDown(*Form, 15, 15);
  Host.MouseMove(*Form, 120, 120);  // over Top, but Panel holds the mouse
  Host.MouseUp(*Form, 120, 120);
  // With the capture gone, the next move leaves Panel and enters Top at (121 - 50, 121 - 50).
  Host.MouseMove(*Form, 121, 121);
  EXPECT_EQ(Log,
            "Panel:enter Panel:focus Panel:down@5,5 Panel:move@110,110 Panel:up@110,110 "
            "Panel:leave Top:enter Top:move@71,71 ");
  EXPECT_EQ(Form->MouseCapture(), nullptr);
}

TEST_F(MouseTest, EnterAndLeaveFireOnceEach) {
  // Moves within one control fire enter only once. Entering Dot counts as leaving Panel, and the
  // second MouseExit finds nothing to leave.
  for (int X : {15, 16, 17}) Host.MouseMove(*Form, X, 15);
  Host.MouseMove(*Form, 25, 25);
  Host.MouseMove(*Form, 26, 26);
  Host.MouseExit(*Form);
  Host.MouseExit(*Form);
  EXPECT_EQ(Log,
            "Panel:enter Panel:move@5,5 Panel:move@6,5 Panel:move@7,5 Panel:leave Dot:enter "
            "Dot:move@5,5 Dot:move@6,6 Dot:leave ");
  EXPECT_FALSE(Dot->MouseInClient());
}

TEST_F(MouseTest, ClickAndDoubleClickSequence) {
  Host.MouseMove(*Form, 25, 25);
  Log.clear();
  // The first press and release make a full click. The second press fires dblclick before its
  // down, and that down carries ssDouble.
  Host.DoubleClick(*Form, 25, 25);
  EXPECT_EQ(Log, "Dot:down@5,5 Dot:click Dot:up@5,5 Dot:dblclick Dot:down2@5,5 Dot:up@5,5 ");

  // Released outside the control: no click.
  Log.clear();
  Host.MouseDown(*Form, 25, 25);
  // The release lands at (5 - 20, 5 - 20) in Dot's coordinates, which is outside Dot, so no click
  // fires and Dot loses the mouse.
  Host.MouseUp(*Form, 5, 5);
  EXPECT_EQ(Log, "Dot:down@5,5 Dot:up@-15,-15 Dot:leave ");
}

TEST_F(MouseTest, WheelBubblesToParentsUntilHandled) {
  std::string Seen;
  Dot->OnMouseWheel = [&](TObject*, TShiftState, int32_t Delta, TPoint, bool&) {
    Seen += "dot" + std::to_string(Delta) + " ";
  };
  Panel->OnMouseWheel = [&](TObject*, TShiftState, int32_t, TPoint, bool& Handled) {
    Seen += "panel ";
    Handled = true;
  };
  Form->OnMouseWheel = [&](TObject*, TShiftState, int32_t, TPoint, bool&) { Seen += "form "; };
  // Dot leaves Handled false, so the wheel bubbles up to Panel, which sets it and stops the event
  // before it reaches the form.
  Host.MouseWheel(*Form, 25, 25, -120);
  EXPECT_EQ(Seen, "dot-120 panel ");

  // Unhandled by OnMouseWheel, the wheel asks DoMouseWheelDown or DoMouseWheelUp by direction.
  Seen.clear();
  Dot->OnMouseWheelDown = [&](TObject*, TShiftState, TPoint, bool& Handled) {
    Seen += "down ";
    Handled = true;
  };
  Dot->OnMouseWheelUp = [&](TObject*, TShiftState, TPoint, bool&) { Seen += "up "; };
  // A negative delta goes to OnMouseWheelDown, which handles it. A positive one goes to
  // OnMouseWheelUp, which does not, so that event still bubbles to Panel.
  Host.MouseWheel(*Form, 25, 25, -120);
  Host.MouseWheel(*Form, 25, 25, 120);
  EXPECT_EQ(Seen, "dot-120 down dot120 up panel ");
}

TEST_F(MouseTest, ShowHintFollowsTheParentUntilSetOwn) {
  // ShowHint follows the parent while ParentShowHint is true. Setting Dot's own value clears
  // ParentShowHint, and setting ParentShowHint again reads the parent's value back.
  Panel->SetShowHint(true);
  EXPECT_TRUE(Dot->ShowHint());
  Dot->SetShowHint(false);
  EXPECT_FALSE(Dot->ParentShowHint());
  EXPECT_FALSE(Dot->ShowHint());
  Dot->SetParentShowHint(true);
  EXPECT_TRUE(Dot->ShowHint());
}

TEST_F(MouseTest, DeletingAControlDetachesItAndDropsTheCapture) {
  Host.MouseDown(*Form, 60, 60);
  ASSERT_EQ(Form->MouseCapture(), Top);
  EXPECT_EQ(Form->ControlCount(), 2);
  // Top holds both the capture and the focus from the press. Deleting it removes it from the
  // form's controls and clears both, so the later move and release go to Panel.
  delete Top;
  Top = nullptr;
  EXPECT_EQ(Form->ControlCount(), 1);
  EXPECT_EQ(Form->MouseCapture(), nullptr);
  EXPECT_EQ(Form->ActiveControl(), nullptr);
  Host.MouseMove(*Form, 60, 60);
  Host.MouseUp(*Form, 60, 60);
  EXPECT_EQ(Form->MouseControl(), Panel);
}

TEST_F(MouseTest, ClientToScreenAddsParentsAndFormPosition) {
  Form->SetBounds(300, 400, 200, 200);
  // Panel at (10, 10) and Dot at (10, 10) inside it add 20 to the form's (300, 400), so (1, 2)
  // becomes (321, 422).
  EXPECT_EQ(Dot->ClientToScreen({1, 2}), Point(321, 422));
  EXPECT_EQ(Dot->ScreenToClient({321, 422}), Point(1, 2));
  EXPECT_EQ(Dot->ClientOrigin(), Point(320, 420));

  // A host that embeds the form in another toolkit's widget tells where it is.
  struct EmbeddingHost : THeadlessHost {
    TPoint FormScreenOrigin(const TForm&) override { return {1000, 50}; }
  } Embedding;
  SetHost(&Embedding);
  // The host's FormScreenOrigin replaces the form's own position: 1000 + 20 + 1 and 50 + 20 + 2.
  EXPECT_EQ(Dot->ClientToScreen({1, 2}), Point(1021, 72));
  EXPECT_EQ(Dot->ScreenToClient({1021, 72}), Point(1, 2));
  // Restores the fixture's host before Embedding, which is a local, goes out of scope.
  SetHost(&Host);
}

// ---- Focus and keys ----

class FocusTest : public HostTest {
protected:
  void SetUp() override {
    HostTest::SetUp();
    Form = std::make_unique<TForm>(nullptr);
    Form->Show();
    for (int I = 0; I < 4; ++I) {
      // Four windowed controls are stacked 20 pixels apart, with tab orders 0 to 3 in creation
      // order.
      auto* C = new TLoggedWin(Form.get(), Form.get(), "E" + std::to_string(I), Bounds(0, I * 20, 50, 20), Log);
      E[I] = C;
    }
  }
  std::string Focused() const {
    return Form->ActiveControl() ? Form->ActiveControl()->Name() : std::string("none");
  }
  std::string Log;
  std::unique_ptr<TForm> Form;
  TWinControl* E[4] = {};
};

TEST_F(FocusTest, TabCyclesInTabOrderSkippingUnfocusableControls) {
  // Moving E3 to 0 shifts E0, E1 and E2 up by one, so E2 becomes 3.
  E[3]->SetTabOrder(0);   // order: E3 E0 E1 E2
  E[1]->SetTabStop(false);
  EXPECT_EQ(E[3]->TabOrder(), 0);
  EXPECT_EQ(E[2]->TabOrder(), 3);
  std::string Seen;
  for (int I = 0; I < 4; ++I) {
    Host.PressKey(*Form, VK_TAB);
    Seen += Focused() + " ";
  }
  // E1 has no tab stop and is skipped, and after E2 the cycle wraps round to E3.
  EXPECT_EQ(Seen, "E3 E0 E2 E3 ");
  Seen.clear();
  E[0]->SetEnabled(false);
  // Shift+Tab walks backwards from E3: to E2, then past disabled E0 and tab-stopless E1 round to
  // E3, then to E2 again.
  for (int I = 0; I < 3; ++I) {
    Host.PressKey(*Form, VK_TAB, {ssShift});
    Seen += Focused() + " ";
  }
  EXPECT_EQ(Seen, "E2 E3 E2 ");
}

TEST_F(FocusTest, SetFocusCallsExitThenEnter) {
  E[0]->SetFocus();
  E[1]->SetFocus();
  EXPECT_TRUE(E[1]->Focused());
  EXPECT_FALSE(E[0]->Focused());
  EXPECT_EQ(Log, "E0:focus E0:blur E1:focus ");
  E[2]->Hide();
  EXPECT_FALSE(E[2]->CanFocus());
  EXPECT_THROW(E[2]->SetFocus(), EInvalidOperation);
  TCustomControl Orphan(nullptr);
  EXPECT_FALSE(Orphan.CanFocus());
}

TEST_F(FocusTest, KeysGoToTheFocusedControlAndZeroSwallows) {
  std::string Seen;
  E[0]->OnKeyDown = [&](TObject*, uint16_t& Key, TShiftState) {
    Seen += "down" + std::to_string(Key) + " ";
    if (Key == VK_TAB) Key = 0;  // keeps the focus here
  };
  E[0]->OnKeyPress = [&](TObject*, char32_t& Key) { Seen += "press" + std::to_string(uint32_t(Key)) + " "; };
  E[0]->SetFocus();
  // PressKey delivers only a key-down, so 'A' logs down65 with no press, and the zeroed Tab leaves
  // E0 focused.
  Host.PressKey(*Form, 'A');
  Host.PressKey(*Form, VK_TAB);
  EXPECT_EQ(Focused(), "E0");
  // Typing delivers the key-down of each character's key; "é" has none of its own.
  Host.TypeText(*Form, "a\xC3\xA9");
  EXPECT_EQ(Seen, "down65 down9 down65 press97 press233 ");
  Seen.clear();
  Host.TypeText(*Form, "1+,");
  // With true as the third argument, the same characters arrive with the numeric keypad's key
  // codes 97, 107 and 110 instead of 49, 187 and 188. The characters pressed stay 49, 43 and 44.
  Host.TypeText(*Form, "1+,", true);
  EXPECT_EQ(Seen, "down49 press49 down187 press43 down188 press44 "
                  "down97 press49 down107 press43 down110 press44 ");

  // With KeyPreview the form sees keys first and can swallow them.
  Seen.clear();
  // The form's OnKeyPress runs before E0's. The zeroed 'x' never reaches E0's press, though its
  // key-down (88) does, and 'u' arrives as 'U', logged as press85.
  Form->SetKeyPreview(true);
  Form->OnKeyPress = [&](TObject*, char32_t& Key) {
    if (Key == 'x') Key = 0;
    if (Key == 'u') Key = 'U';
  };
  Host.TypeText(*Form, "xu");
  EXPECT_EQ(Seen, "down88 down85 press85 ");
}

// ---- Layout, fonts, invalidation ----

TEST_F(HostTest, AlignedChildrenShareTheClientArea) {
  TForm Form(nullptr);
  Form.SetBounds(0, 0, 200, 100);
  auto* Top = new TCustomControl(&Form);
  Top->SetHeight(20);
  Top->SetAlign(alTop);
  Top->SetParent(&Form);
  auto* Left = new TCustomControl(&Form);
  Left->SetWidth(30);
  Left->SetAlign(alLeft);
  Left->SetParent(&Form);
  auto* Client = new TCustomControl(&Form);
  Client->SetAlign(alClient);
  Client->SetParent(&Form);
  // alTop takes the full width at the top, alLeft takes the left of what remains below it, and
  // alClient gets the rest: 200 - 30 by 100 - 20.
  EXPECT_EQ(Top->BoundsRect(), Rect(0, 0, 200, 20));
  EXPECT_EQ(Left->BoundsRect(), Rect(0, 20, 30, 100));
  EXPECT_EQ(Client->BoundsRect(), Rect(30, 20, 200, 100));
  int Resized = 0;
  Client->OnResize = [&](TObject*) { ++Resized; };
  int32_t SeenByForm = 0;
  Form.OnResize = [&](TObject*) { SeenByForm = Client->Width(); };
  // The form's OnResize already sees the realigned Client at 300 - 30 = 270 wide, and Client's
  // OnResize fires once.
  Form.SetWidth(300);
  EXPECT_EQ(SeenByForm, 270);
  EXPECT_EQ(Top->BoundsRect(), Rect(0, 0, 300, 20));
  EXPECT_EQ(Client->BoundsRect(), Rect(30, 20, 300, 100));
  EXPECT_EQ(Resized, 1);
}

TEST_F(HostTest, ParentFontFollowsUntilTheChildSetsItsOwn) {
  TForm Form(nullptr);
  auto* Child = new TCustomControl(&Form);
  Child->SetParent(&Form);
  Form.Font().SetSize(20);
  EXPECT_EQ(Child->Font().Size(), 20);
  EXPECT_TRUE(Child->ParentFont());
  // Setting the child's own font size clears ParentFont, so later changes on the form no longer
  // reach it until SetParentFont(true).
  Child->Font().SetSize(8);
  EXPECT_FALSE(Child->ParentFont());
  Form.Font().SetSize(30);
  EXPECT_EQ(Child->Font().Size(), 8);
  Child->SetParentFont(true);
  EXPECT_EQ(Child->Font().Size(), 30);
}

TEST_F(HostTest, UnchangedBoundsInvalidateNothing) {
  TForm Form(nullptr);
  Form.SetBounds(0, 0, 100, 100);
  Form.Show();
  auto* C = new TCustomControl(&Form);
  C->SetBounds(10, 10, 20, 20);
  C->SetParent(&Form);
  Application().ProcessMessages();
  EXPECT_EQ(Form.InvalidRect().Width(), 0);
  // Equal bounds invalidate nothing. Moving 5 pixels right invalidates the union of the old (10,
  // 10)-(30, 30) and the new (15, 10)-(35, 30).
  C->SetBounds(10, 10, 20, 20);
  EXPECT_EQ(Form.InvalidRect().Width(), 0);
  C->SetBounds(15, 10, 20, 20);
  EXPECT_EQ(Form.InvalidRect(), Rect(10, 10, 35, 30));
  Application().ProcessMessages();
  EXPECT_EQ(Form.InvalidRect().Width(), 0);
}

// ---- Painting ----

// Fills far more than its bounds, so the clip shows.
class TFloodControl : public TCustomControl {
public:
  TFloodControl(TComponent* Owner, TColor C) : TCustomControl(Owner), FColor(C) {}
  int Paints = 0;

protected:
  void Paint() override {
    ++Paints;
    Canvas().Brush().SetColor(FColor);
    Canvas().FillRect(Rect(-1000, -1000, 1000, 1000));
  }

private:
  TColor FColor;
};

// Marks its top-left pixel only, leaving its parent's pixels elsewhere.
class TMarkControl : public TGraphicControl {
public:
  using TGraphicControl::TGraphicControl;

protected:
  // A graphic control draws on its parent's surface at its offset, so (0, 0) here lands at form
  // (10 + 2, 5 + 1).
  void Paint() override { Canvas().SetPixels(0, 0, Green); }
};

TEST_F(HostTest, ChildPixelsLandAtTheirOffsetClippedToBounds) {
  TForm Form(nullptr);
  Form.SetBounds(0, 0, 60, 40);
  Form.SetColor(White);
  auto* Child = new TFloodControl(&Form, Red);
  Child->SetBounds(10, 5, 20, 10);
  Child->SetParent(&Form);
  // A grandchild reaching past its parent is cut to the parent's client area.
  auto* Grand = new TFloodControl(&Form, Blue);
  Grand->SetBounds(15, 5, 20, 20);
  Grand->SetParent(Child);
  auto* Mark = new TMarkControl(&Form);
  Mark->SetBounds(2, 1, 5, 5);
  Mark->SetParent(Child);

  TBitmap B;
  Host.PaintTo(Form, B);
  ASSERT_EQ(B.Width(), 60);
  ASSERT_EQ(B.Height(), 40);
  struct Case { int X, Y; TColor Expected; };
  // Child covers (10,5)-(30,15); Grand (25,10)-(45,30) is cut to (25,10)-(30,15).
  const Case Cases[] = {{9, 5, White},  {10, 5, Red},   {24, 14, Red},  {24, 9, Red},
                        {10, 4, White}, {10, 15, White}, {25, 10, Blue}, {29, 14, Blue},
                        {30, 12, White}, {27, 15, White}, {12, 6, Green}, {13, 6, Red}};
  // The cases sit on either side of each edge. Right and Bottom are exclusive, so (30, 12) and
  // (27, 15) stay white.
  for (const Case& C : Cases) EXPECT_EQ(B.GetPixel(C.X, C.Y), C.Expected) << C.X << "," << C.Y;
}

TEST_F(HostTest, InvalidAreasRepaintOnTheNextLoopTurn) {
  TForm Form(nullptr);
  Form.SetBounds(0, 0, 50, 50);
  auto* A = new TFloodControl(&Form, Red);
  A->SetBounds(0, 0, 10, 10);
  A->SetParent(&Form);
  auto* B = new TFloodControl(&Form, Blue);
  B->SetBounds(30, 30, 10, 10);
  B->SetParent(&Form);
  Form.Show();
  Application().ProcessMessages();
  EXPECT_EQ(Form.Surface().GetPixel(35, 35), Blue);
  EXPECT_EQ(A->Paints, 1);
  EXPECT_EQ(B->Paints, 1);

  B->Invalidate();
  EXPECT_EQ(B->Paints, 1);  // nothing paints outside the loop
  Application().ProcessMessages();
  EXPECT_EQ(A->Paints, 1);  // outside the invalid area
  EXPECT_EQ(B->Paints, 2);

  // The canvas draws onto the form's surface outside a paint cycle too, and the next loop
  // turn shows the surface once, without repainting anything.
  const int Shown = Host.SurfaceUpdates();
  // A's origin is the form's, so (1, 2) lands at form (1, 2). (100, 100) lies outside the 50 x 50
  // form and must leave no mark near its corner.
  A->Canvas().SetPixels(100, 100, Green);
  A->Canvas().SetPixels(1, 2, Green);
  EXPECT_EQ(Form.Surface().GetPixel(1, 2), Green);
  EXPECT_EQ(Form.Surface().GetPixel(45, 45), Form.Surface().GetPixel(44, 44));
  EXPECT_EQ(Host.SurfaceUpdates(), Shown);
  Application().ProcessMessages();
  EXPECT_EQ(Host.SurfaceUpdates(), Shown + 1);
  EXPECT_EQ(A->Paints, 1);
  // With nothing changed since the last turn, a further turn shows nothing.
  Application().ProcessMessages();
  EXPECT_EQ(Host.SurfaceUpdates(), Shown + 1);
}

// A control whose Paint processes messages (as a long rebuild that reports its progress does)
// while its form waits to be painted: the form's paint leaves the control out and paints it on
// the next turn of the loop, and the control goes on drawing where its Paint began, here a
// picture of the form.
TEST_F(HostTest, APaintThatProcessesMessagesKeepsItsSurface) {
  class TPumping : public TCustomControl {
  public:
    using TCustomControl::TCustomControl;
    bool Pump = false;
    int Paints = 0;

  protected:
    // Pump is cleared before the nested loop so the repaint it starts does not pump again. The
    // fill after it lands on the surface this Paint began with.
    void Paint() override {
      ++Paints;
      if (Pump) {
        Pump = false;
        ParentForm()->Invalidate();
        Application().ProcessMessages();
      }
      Canvas().Brush().SetColor(Red);
      Canvas().FillRect(ClientRect());
    }
  };
  TForm Form(nullptr);
  Form.SetBounds(0, 0, 50, 50);
  auto* P = new TPumping(&Form);
  P->SetBounds(10, 10, 20, 20);
  P->SetParent(&Form);
  Form.Show();
  Application().ProcessMessages();
  ASSERT_EQ(P->Paints, 1);
  Form.Surface().Canvas().Brush().SetColor(Blue);
  Form.Surface().Canvas().FillRect(Rect(0, 0, 50, 50));
  P->Pump = true;
  TBitmap Picture;
  // PaintTo runs P's second paint, which invalidates the form and runs the loop. That nested form
  // paint skips P, and P then fills red into Picture.
  Form.PaintTo(Picture);
  EXPECT_EQ(Picture.GetPixel(15, 15), Red);
  EXPECT_EQ(P->Paints, 2);
  // The form's paint within drew the form (its colour over the blue) but not the control,
  // which waits for the next turn.
  EXPECT_NE(Form.Surface().GetPixel(5, 5), Blue);
  EXPECT_EQ(Form.Surface().GetPixel(15, 15), Form.Surface().GetPixel(5, 5));
  Application().ProcessMessages();
  // The control left out is painted on the following turn, which is its third paint.
  EXPECT_EQ(P->Paints, 3);
  EXPECT_EQ(Form.Surface().GetPixel(15, 15), Red);
}

// ---- Modal forms, message boxes, clipboard ----

TEST_F(HostTest, ModalFormsAndMessageBoxesAnswerFromTheScript) {
  TForm Dialog(nullptr);
  // The queued answer runs while the form is shown modally and supplies its result.
  Host.PushModalAnswer([](TForm& F) {
    EXPECT_TRUE(F.Visible());
    EXPECT_TRUE(F.Modal());
    return mrOk;
  });
  EXPECT_EQ(Dialog.ShowModal(), mrOk);
  EXPECT_FALSE(Dialog.Visible());
  EXPECT_EQ(Dialog.ModalResult(), mrOk);
  EXPECT_EQ(Dialog.ShowModal(), mrCancel);  // empty script
  EXPECT_FALSE(Dialog.Modal());

  // The host hides a modal form while it is still modal, so that a windowed host knows to
  // give the keyboard back to the form below.
  struct TRecordingHost : THeadlessHost {
    std::vector<bool> ModalWhenHidden;
    void HideForm(TForm& F) override { ModalWhenHidden.push_back(F.Modal()); }
  } Recorder;
  SetHost(&Recorder);
  Recorder.PushModalResult(mrOk);
  EXPECT_EQ(Dialog.ShowModal(), mrOk);
  EXPECT_EQ(Recorder.ModalWhenHidden, std::vector<bool>{true});
  SetHost(&Host);

  // Only the first dialog has a queued answer, and the second returns mrOk. The host records each
  // dialog's text in order.
  Host.PushMessageDlgResult(mrNo);
  EXPECT_EQ(MessageDlg("Save changes?", mtConfirmation, {mbYes, mbNo}), mrNo);
  EXPECT_EQ(MessageDlg("Done", mtInformation, {mbOK}), mrOk);
  EXPECT_EQ(Host.MessageTexts(), (std::vector<std::string>{"Save changes?", "Done"}));

  // Inside the fixture, Host names the member, so the qualified zef::Host() is needed to reach the
  // installed host and set the clipboard.
  zef::Host().SetClipboardText("copied");
  EXPECT_EQ(Host.ClipboardText(), "copied");
}

} // namespace

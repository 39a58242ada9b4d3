// The standard controls together on one form: Tab order and focus, disabled controls, a
// colour scheme change, and a modal form built at run time.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "controls/application.h"
#include "controls/buttons.h"
#include "controls/combobox.h"
#include "controls/edits.h"
#include "controls/grids.h"
#include "controls/panels.h"
#include "controls/treeview.h"
#include "graphics/colors.h"
#include "support/form_fixture.h"

namespace zef {
namespace {

// Each test starts from these six controls on the fixture's form, added in this order; the Tab
// test expects focus to follow that order, with Off skipped.
class StdControlsTest : public test::FormTest {
protected:
  void SetUp() override {
    FormTest::SetUp();
    Edit = Add<TEdit>(Bounds(10, 10, 100, 22));
    Off = Add<TEdit>(Bounds(10, 40, 100, 22));
    Off->SetText("off");
    // Off is disabled, so the Tab and focus tests expect it to be passed over. Its text "off" lets
    // the input test check that typed keys never reached it.
    Off->SetEnabled(false);
    Combo = Add<TComboBox>(Bounds(10, 70, 100, 22));
    Combo->SetStyle(csDropDownList);
    Combo->Items().Add("one");
    Combo->Items().Add("two");
    Button = Add<TButton>(Bounds(10, 100, 80, 26));
    Button->SetCaption("Go");
    Tree = Add<TTreeView>(Bounds(130, 10, 160, 80));
    Tree->Items().Add(nullptr, "root");
    Grid = Add<TStringGrid>(Bounds(130, 100, 160, 90));
    Grid->SetScrollBars(ssNone);
  }
  void TearDown() override {
    // The scheme test changes clWindow and clBtnFace through SetSystemColor. They are restored
    // here, before the form fixture is torn down, so later tests paint with the normal colours.
    ResetSystemColors();
    FormTest::TearDown();
  }
  // The painted pixels inside a control's bounds.
  std::vector<TColor> Pixels(const TControl& C) {
    // The whole form is repainted first so the snapshot shows the current focus and colours. The
    // control's BoundsRect is then read as form coordinates, with Right and Bottom excluded: the
    // 100x22 edit gives 2200 colours.
    Form->PaintTo(Bmp);
    std::vector<TColor> P;
    const TRect R = C.BoundsRect();
    for (int32_t Y = R.Top; Y < R.Bottom; ++Y)
      for (int32_t X = R.Left; X < R.Right; ++X) P.push_back(Bmp.Canvas().Pixels(X, Y));
    return P;
  }

  TEdit* Edit = nullptr;
  TEdit* Off = nullptr;
  TComboBox* Combo = nullptr;
  TButton* Button = nullptr;
  TTreeView* Tree = nullptr;
  TStringGrid* Grid = nullptr;
};

TEST_F(StdControlsTest, TabWalksTheControlsInOrderAndSkipsTheDisabledOne) {
  Edit->SetFocus();
  // Edit starts with the focus, so the first Tab lands on Combo. The disabled Off, added second,
  // is absent, and the final Edit shows that Tab wraps around.
  const std::vector<TWinControl*> Order = {Combo, Button, Tree, Grid, Edit};
  for (TWinControl* Expected : Order) {
    Key(VK_TAB);
    EXPECT_EQ(Form->ActiveControl(), Expected) << Expected->ClassName();
  }
  // Shift+Tab goes back from Edit: rbegin()+1 skips the Edit already focused, so the expected
  // stops are Grid, Tree, Button and Combo.
  for (auto It = Order.rbegin() + 1; It != Order.rend(); ++It) {
    Key(VK_TAB, {ssShift});
    EXPECT_EQ(Form->ActiveControl(), *It) << (*It)->ClassName();
  }
}

TEST_F(StdControlsTest, EveryControlShowsThatItHasTheFocus) {
  // Selecting a node and an item gives the tree and the combo box something to highlight, so focus
  // can change their pixels.
  Tree->SetSelected(Tree->Items().GetFirstNode());
  Combo->SetItemIndex(0);
  for (TWinControl* C : std::vector<TWinControl*>{Edit, Combo, Button, Tree, Grid}) {
    // Clearing the active control makes each Before snapshot an unfocused picture.
    Form->SetActiveControl(nullptr);
    const std::vector<TColor> Before = Pixels(*C);
    C->SetFocus();
    EXPECT_NE(Pixels(*C), Before) << C->ClassName();
  }
}

TEST_F(StdControlsTest, DisabledControlsTakeNeitherFocusNorInput) {
  EXPECT_FALSE(Off->CanFocus());
  EXPECT_THROW(Off->SetFocus(), EInvalidOperation);
  Edit->SetFocus();
  // The point (50,50) is inside Off's bounds (x 10..110, y 40..62). The click must leave the focus
  // on Edit.
  Host.Click(*Form, 50, 50);  // on the disabled edit
  EXPECT_EQ(Form->ActiveControl(), Edit);
  Type("x");
  EXPECT_EQ(Off->Text(), "off");
  EXPECT_EQ(Edit->Text(), "x");
  // Disabling the focused control does not leave keys going to it.
  Grid->SetFocus();
  // The grid is disabled while it holds the focus. VK_DOWN must then leave Row() at 1 instead of
  // moving the selection.
  Grid->SetEnabled(false);
  Key(VK_DOWN);
  EXPECT_EQ(Grid->Row(), 1);
}

TEST_F(StdControlsTest, ASchemeChangeReachesEveryControl) {
  // Both colours are chosen so that none of the controls paints them before the change, as the
  // next two lines check.
  const TColor Window = RGB(10, 200, 30), Face = RGB(200, 20, 150);
  auto Has = [](const std::vector<TColor>& P, TColor C) { return std::find(P.begin(), P.end(), C) != P.end(); };
  for (TControl* C : std::vector<TControl*>{Edit, Combo, Tree, Grid}) EXPECT_FALSE(Has(Pixels(*C), Window));
  EXPECT_FALSE(Has(Pixels(*Button), Face));

  int Told = 0;
  ASSERT_TRUE(SetSystemColor(clWindow, Window));
  ASSERT_TRUE(SetSystemColor(clBtnFace, Face));
  // clRed is an ordinary colour, not a system colour, so SetSystemColor refuses it and returns
  // false.
  EXPECT_FALSE(SetSystemColor(clRed, Window));
  struct TListener : TCustomControl {
    using TCustomControl::TCustomControl;
    int* Count = nullptr;
    // Every message is counted if it is CM_SYSCOLORCHANGE and is still passed to the base class,
    // so the listener behaves like any other control.
    void WndProc(TMessage& M) override {
      if (M.Msg == CM_SYSCOLORCHANGE) ++*Count;
      TCustomControl::WndProc(M);
    }
  };
  auto* Panel = Add<TPanel>(Bounds(100, 150, 20, 20));
  // The listener's parent is the panel, not the form. A count of exactly 1 therefore shows that
  // the notification reaches children of children, and only once.
  auto* Listener = Add<TListener>(Bounds(2, 2, 5, 5), Panel);
  Listener->Count = &Told;
  Application().SystemColorsChanged();
  EXPECT_EQ(Told, 1);  // nested controls are told too
  // After the change the form's whole client area must be invalid, so every control is repainted
  // with the new colours.
  EXPECT_EQ(Form->InvalidRect(), Form->ClientRect());
  for (TControl* C : std::vector<TControl*>{Edit, Combo, Tree, Grid}) EXPECT_TRUE(Has(Pixels(*C), Window)) << C->ClassName();
  EXPECT_TRUE(Has(Pixels(*Button), Face));
}

TEST_F(StdControlsTest, AModalFormBuiltAtRunTimeFindsItsControlsByName) {
  TForm Editor(nullptr);
  Editor.SetBounds(0, 0, 300, 140);
  for (int I = 1; I <= 3; ++I) {
    // Each label and edit has Editor as owner and parent, which is what lets FindComponent on
    // Editor find them by name.
    auto* L = new TLabel(&Editor);
    L->SetParent(&Editor);
    L->SetName("runtime_rlre_label" + std::to_string(I));
    L->SetCaption("Field " + std::to_string(I) + ":");
    // The rows step by 25 pixels: for I = 2 the label is at y 28 and the edit at y 25.
    L->SetBounds(8, 25 * I - 22, 60, 20);
    auto* E = new TEdit(&Editor);
    E->SetParent(&Editor);
    E->SetName("runtime_rlre_edit" + std::to_string(I));
    E->SetBounds(80, 25 * I - 25, 120, 22);
  }
  auto* Ok = new TButton(&Editor);
  Ok->SetParent(&Editor);
  Ok->SetName("runtime_rlre_ok");
  Ok->SetBounds(210, 100, 80, 26);
  // With mrOk and Default set, the Enter at the end of the typed text presses Ok. That ends the
  // modal loop with mrOk.
  Ok->SetModalResult(mrOk);
  Ok->SetDefault(true);
  // The answer runs against the form being shown. It clicks 5 pixels inside edit2 (at 85,30),
  // types "42" and Enter, and returns the result. If the name is not found it returns mrCancel,
  // and the check on ShowModal fails.
  Host.PushModalAnswer([this](TForm& F) {
    auto* E = dynamic_cast<TEdit*>(F.FindComponent("runtime_rlre_edit2"));
    if (!E) return mrCancel;
    const TRect R = E->BoundsRect();
    Host.Click(F, R.Left + 5, R.Top + 5);
    Host.TypeText(F, "42\r");
    return F.ModalResult();
  });
  EXPECT_EQ(Editor.ShowModal(), mrOk);
  EXPECT_EQ(static_cast<TEdit*>(Editor.FindComponent("runtime_rlre_edit2"))->Text(), "42");
  // edit1 staying empty shows that the click moved the focus to edit2, instead of the text going
  // to the first edit.
  EXPECT_EQ(static_cast<TEdit*>(Editor.FindComponent("runtime_rlre_edit1"))->Text(), "");
}

} // namespace
} // namespace zef

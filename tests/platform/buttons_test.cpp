// Push buttons and speed buttons: clicks by mouse and keys, the default and cancel buttons of
// a modal form, speed-button groups, hot and pressed looks, glyph images.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/buttons.h"
#include "controls/edits.h"
#include "controls/forms.h"
#include "controls/panels.h"
#include "graphics/colors.h"
#include "support/form_fixture.h"

using namespace zef;

namespace {

constexpr TColor Red = 0x0000FF;
constexpr TColor Blue = 0xFF0000;
constexpr TColor White = 0xFFFFFF;

// A dialog: an edit, a memo, OK (default, mrOk) and Cancel (cancel, mrCancel) buttons.
class ButtonTest : public test::FormTest {
protected:
  void SetUp() override {
    FormTest::SetUp();
    Edit = Add<TEdit>(Rect(10, 10, 110, 31));
    Memo = Add<TMemo>(Rect(10, 40, 110, 100));
    Ok = Add<TButton>(Rect(200, 10, 275, 35));
    Ok->SetCaption("OK");
    Ok->SetDefault(true);
    Ok->SetModalResult(mrOk);
    Cancel = Add<TButton>(Rect(200, 40, 275, 65));
    Cancel->SetCaption("Cancel");
    Cancel->SetCancel(true);
    Cancel->SetModalResult(mrCancel);
    Ok->OnClick = [this](TObject*) { Clicks += "ok "; };
    Cancel->OnClick = [this](TObject*) { Clicks += "cancel "; };
  }
  // Shows the form modally; Script plays the user and the form's ModalResult is the answer.
  int RunModal(const std::function<void()>& Script) {
    Form->Hide();
    Host.PushModalAnswer([Script](TForm& F) {
      Script();
      return F.ModalResult();
    });
    return Form->ShowModal();
  }
  TEdit* Edit = nullptr;
  TMemo* Memo = nullptr;
  TButton* Ok = nullptr;
  TButton* Cancel = nullptr;
  std::string Clicks;
};

TEST_F(ButtonTest, ReturnAndEscapeReachTheDefaultAndCancelButtons) {
  struct Case {
    const char* Name;
    std::function<void()> Play;
    int Result;
    const char* Clicks;
  };
  const Case Cases[] = {
      {"Return in an edit", [this] { Edit->SetFocus(); Key(VK_RETURN); }, mrOk, "ok "},
      {"Escape in an edit", [this] { Edit->SetFocus(); Key(VK_ESCAPE); }, mrCancel, "cancel "},
      {"Return in a memo stays there", [this] { Memo->SetFocus(); Type("\r"); }, mrNone, ""},
      {"Return on a focused Cancel clicks it", [this] { Cancel->SetFocus(); Key(VK_RETURN); },
       mrCancel, "cancel "},
      {"Space clicks the focused button on release",
       [this] { Cancel->SetFocus(); Host.KeyDown(*Form, VK_SPACE); Host.KeyUp(*Form, VK_SPACE); },
       mrCancel, "cancel "},
      {"a mouse click", [this] { Host.Click(*Form, 230, 20); }, mrOk, "ok "},
      {"a disabled default button ignores Return",
       [this] { Ok->SetEnabled(false); Edit->SetFocus(); Key(VK_RETURN); }, mrNone, ""},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Clicks.clear();
    Ok->SetEnabled(true);
    EXPECT_EQ(RunModal(C.Play), C.Result);
    EXPECT_EQ(Clicks, C.Clicks);
  }
}

TEST_F(ButtonTest, PressedWhileHeldInsideAndClickedOnlyWhenReleasedThere) {
  // (201, 11) lies inside the focused button's dark default frame: highlight when up, dark
  // shadow when pressed.
  const int32_t X = 201, Y = 11;
  Host.MouseDown(*Form, 230, 20);
  EXPECT_EQ(Pixel(X, Y), ColorToRGB(cl3DDkShadow));
  Host.MouseMove(*Form, 150, 20);  // out: the face comes up
  EXPECT_EQ(Pixel(X, Y), ColorToRGB(clBtnHighlight));
  Host.MouseUp(*Form, 150, 20);
  EXPECT_EQ(Clicks, "");
  Host.MouseDown(*Form, 230, 20);
  Host.MouseMove(*Form, 150, 20);
  Host.MouseMove(*Form, 240, 25);
  Host.MouseUp(*Form, 240, 25);
  EXPECT_EQ(Clicks, "ok ");
  EXPECT_EQ(Pixel(X, Y), ColorToRGB(clBtnHighlight));
}

TEST_F(ButtonTest, TheDefaultFrameMovesToTheFocusedButton) {
  Edit->SetFocus();
  EXPECT_EQ(Pixel(200, 10), ColorToRGB(clWindowFrame));  // OK shows it
  EXPECT_EQ(Pixel(200, 40), ColorToRGB(clBtnHighlight));
  Cancel->SetFocus();
  EXPECT_EQ(Pixel(200, 10), ColorToRGB(clBtnHighlight));
  EXPECT_EQ(Pixel(200, 40), ColorToRGB(clWindowFrame));
}

// ---------------------------------------------------------------------------- speed buttons

// Three buttons of group 1 at x = 10, 40, 70 on a panel, and one of group 1 on the form itself
// (another parent: another group).
class SpeedButtonTest : public test::FormTest {
protected:
  void SetUp() override {
    FormTest::SetUp();
    Bar = Add<TPanel>(Rect(0, 0, 300, 33));
    for (int I = 0; I < 3; ++I) {
      auto* B = Add<TSpeedButton>(Bounds(10 + 30 * I, 3, 26, 26), Bar);
      B->SetGroupIndex(1);
      B->OnClick = [this, I](TObject*) { Clicks += std::to_string(I); };
      Buttons.push_back(B);
    }
    Lone = Add<TSpeedButton>(Bounds(10, 100, 26, 26));
    Lone->SetGroupIndex(1);
  }
  void ClickButton(int I) { Host.Click(*Form, 20 + 30 * I, 15); }
  std::string DownSet() const {
    std::string S;
    for (auto* B : Buttons) S += B->Down() ? '1' : '0';
    return S;
  }
  TPanel* Bar = nullptr;
  std::vector<TSpeedButton*> Buttons;
  TSpeedButton* Lone = nullptr;
  std::string Clicks;
};

TEST_F(SpeedButtonTest, AGroupKeepsExactlyOneButtonDown) {
  Lone->SetDown(true);
  struct Step {
    int Click;  // -1: Buttons[2]->SetDown(true)
    const char* Down;
  };
  const Step Steps[] = {{0, "100"}, {1, "010"}, {1, "010"}, {-1, "001"}, {0, "100"}};
  for (const Step& S : Steps) {
    if (S.Click >= 0) ClickButton(S.Click);
    else Buttons[2]->SetDown(true);
    EXPECT_EQ(DownSet(), S.Down) << S.Click;
  }
  EXPECT_EQ(Clicks, "0110");
  Buttons[0]->SetDown(false);  // refused: the last one down stays down
  EXPECT_EQ(DownSet(), "100");
  EXPECT_TRUE(Lone->Down());
}

TEST_F(SpeedButtonTest, AllowAllUpLetsTheDownButtonComeUp) {
  for (auto* B : Buttons) B->SetAllowAllUp(true);
  ClickButton(1);
  EXPECT_EQ(DownSet(), "010");
  ClickButton(1);
  EXPECT_EQ(DownSet(), "000");
  EXPECT_EQ(Clicks, "11");
}

TEST_F(SpeedButtonTest, PlainButtonsDoNotLatch) {
  auto* Plain = Add<TSpeedButton>(Bounds(100, 100, 26, 26));
  int Count = 0;
  Plain->OnClick = [&](TObject*) { ++Count; };
  Host.Click(*Form, 110, 110);
  Host.Click(*Form, 110, 110);
  Plain->SetDown(true);
  EXPECT_FALSE(Plain->Down());
  EXPECT_EQ(Count, 2);
  EXPECT_EQ(Form->ActiveControl(), nullptr);  // never focused
}

TEST_F(SpeedButtonTest, FlatButtonShowsItsFrameOnlyWhenHotOrPressed) {
  auto* F = Add<TSpeedButton>(Bounds(100, 100, 26, 26));
  F->SetFlat(true);
  EXPECT_EQ(Pixel(100, 100), ColorToRGB(clBtnFace));
  Host.MouseMove(*Form, 110, 110);
  EXPECT_EQ(Pixel(100, 100), ColorToRGB(clBtnHighlight));
  Host.MouseDown(*Form, 110, 110);
  EXPECT_EQ(Pixel(100, 100), ColorToRGB(clBtnShadow));
  Host.MouseUp(*Form, 110, 110);
  Host.MouseMove(*Form, 200, 150);
  EXPECT_EQ(Pixel(100, 100), ColorToRGB(clBtnFace));
  F->SetGroupIndex(2);
  F->SetDown(true);
  EXPECT_EQ(Pixel(100, 100), ColorToRGB(clBtnShadow));
}

TEST_F(SpeedButtonTest, GlyphImagesFollowTheStateAndTheLowerLeftColourIsTransparent) {
  // Two 8 x 8 images: up is red, disabled blue; the lower-left pixel (white) is transparent.
  TBitmap Sheet(16, 8);
  Sheet.Canvas().Brush().SetColor(Red);
  Sheet.Canvas().FillRect(Rect(0, 0, 8, 8));
  Sheet.Canvas().Brush().SetColor(Blue);
  Sheet.Canvas().FillRect(Rect(8, 0, 16, 8));
  Sheet.SetPixel(0, 7, White);
  Sheet.SetPixel(9, 7, White);  // the second image's own lower-left pixel (8, 7) stays blue
  auto* G = Add<TSpeedButton>(Bounds(100, 100, 24, 24));
  G->SetGlyph(Sheet);
  EXPECT_EQ(G->NumGlyphs(), 2);
  // The content area is 24 - 2 * 2 = 20 pixels wide from 102: the glyph sits at 108..115.
  EXPECT_EQ(Pixel(110, 110), Red);
  EXPECT_EQ(Pixel(108, 115), ColorToRGB(clBtnFace));
  G->SetEnabled(false);
  EXPECT_EQ(Pixel(110, 110), Blue);
  EXPECT_EQ(Pixel(108, 115), Blue);
  EXPECT_EQ(Pixel(109, 115), ColorToRGB(clBtnFace));  // the key colour is clear in every image
}

} // namespace

// Edit boxes and memos driven through the headless host: typing, caret and selection by keys
// and mouse, the clipboard, MaxLength and ReadOnly, Change re-entered from inside Change,
// multi-line editing and scrolling.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "controls/application.h"
#include "controls/clipboard.h"
#include "controls/edits.h"
#include "controls/forms.h"
#include "graphics/colors.h"
#include "graphics/fonts.h"
#include "graphics/textlayout.h"
#include "host/headless.h"
#include "support/font_engine_scope.h"
#include "support/form_fixture.h"

using namespace zef;

namespace {

const TShiftState kShift{ssShift};
const TShiftState kCtrl{ssCtrl};
const TShiftState kCtrlShift{ssCtrl, ssShift};

// An edit at (10, 10), 150 x 21, focused; its text starts at x = 10 + 2 (border) + 2 (margin)
// = 14 in the form.
class EditTest : public test::FormTest {
protected:
  void SetUp() override {
    FormTest::SetUp();
    Edit = Add<TEdit>(Rect(10, 10, 160, 31));
    Edit->OnChange = [this](TObject*) { ++Changes; };
    Edit->SetFocus();
  }
  // The form x of the boundary before byte Pos of the edit's text (unscrolled).
  int32_t XOf(std::size_t Pos) const {
    return 14 + TextExtent(Edit->Font(), Edit->Text().substr(0, Pos)).cx;
  }
  void Expect(const std::string& Text, int32_t SelStart, int32_t SelLength) const {
    EXPECT_EQ(Edit->Text(), Text);
    EXPECT_EQ(Edit->SelStart(), SelStart);
    EXPECT_EQ(Edit->SelLength(), SelLength);
  }

  TEdit* Edit = nullptr;
  int Changes = 0;
};

TEST_F(EditTest, TypingBackspaceAndDeleteChangeOncePerAction) {
  Type("hello");
  Expect("hello", 5, 0);
  EXPECT_EQ(Changes, 5);
  EXPECT_TRUE(Edit->Modified());
  Key(VK_LEFT);
  Key(VK_LEFT, kShift);  // selects "l"
  Type("L");
  Expect("helLo", 4, 0);
  Type("\b");  // the host sends VK_BACK and char 8: one deletion
  Expect("helo", 3, 0);
  Key(VK_HOME);
  Key(VK_DELETE);
  Expect("elo", 0, 0);
  EXPECT_EQ(Changes, 8);
  // Nothing to delete: no change.
  Type("\b");
  Key(VK_END);
  Key(VK_DELETE);
  EXPECT_EQ(Changes, 8);
  // Control characters other than Backspace are ignored; Return does not reach the text.
  Type("\x01\x1b\r\t");
  EXPECT_EQ(Edit->Text(), "elo");
  EXPECT_EQ(Changes, 8);
}

TEST_F(EditTest, SetTextChangesOnlyForADifferentValueAndResetsCaretAndModified) {
  Type("abc");
  Edit->SetText("abc");
  EXPECT_EQ(Changes, 3);
  EXPECT_EQ(Edit->SelStart(), 3);
  Edit->SetText("xyz");
  EXPECT_EQ(Changes, 4);
  Expect("xyz", 0, 0);
  EXPECT_FALSE(Edit->Modified());
  Edit->SetSelStart(1);
  Edit->SetSelLength(10);  // clamped to the text
  EXPECT_EQ(Edit->SelText(), "yz");
  Edit->SetSelText("Q");
  Expect("xQ", 2, 0);
  EXPECT_EQ(Changes, 5);
}

TEST_F(EditTest, CaretAndSelectionStepWholeCodePoints) {
  Edit->SetText("a\xC3\xA9" "b");  // a é b: é is two bytes
  Key(VK_RIGHT);
  Key(VK_RIGHT);
  EXPECT_EQ(Edit->SelStart(), 3);
  Key(VK_LEFT, kShift);
  EXPECT_EQ(Edit->SelText(), "\xC3\xA9");
  Edit->SetSelStart(2);  // inside é: moves to its start
  EXPECT_EQ(Edit->SelStart(), 1);
  Edit->SetSelLength(1);
  EXPECT_EQ(Edit->SelLength(), 0);
  Edit->SetSelStart(3);
  Type("\b");
  EXPECT_EQ(Edit->Text(), "ab");
}

// With a shaping font the caret steps whole clusters: a letter and its combining accents move,
// select and delete as one; Backspace after an accent takes only the accent; a click lands
// on the nearest cluster boundary.
TEST_F(EditTest, CaretStepsAndDeletesWholeClusters) {
  const auto Families = FreeTypeFontEngine()->Families();
  if (std::find(Families.begin(), Families.end(), "DejaVu Sans") == Families.end())
    GTEST_SKIP() << "DejaVu Sans is not installed";
  test::EngineScope Scope(FreeTypeFontEngine());
  Edit->Font().SetName("DejaVu Sans");
  Edit->Font().SetHeight(-16);
  const std::string Accented = "e\xCC\x81\xCC\xA3"; // e, combining acute, combining dot below
  Edit->SetText(Accented + "x" + Accented);
  Key(VK_RIGHT);
  EXPECT_EQ(Edit->SelStart(), 5);
  Key(VK_RIGHT);
  Key(VK_RIGHT);
  EXPECT_EQ(Edit->SelStart(), 11);
  Key(VK_LEFT, kShift);
  EXPECT_EQ(Edit->SelText(), Accented);
  Key(VK_HOME);
  Key(VK_DELETE);
  EXPECT_EQ(Edit->Text(), "x" + Accented);
  Key(VK_END);
  Type("\b");
  EXPECT_EQ(Edit->Text(), "xe\xCC\x81");
  Type("\b");
  EXPECT_EQ(Edit->Text(), "xe");
  Type("\b");
  EXPECT_EQ(Edit->Text(), "x");
  // Clicks: within the accented letter, the nearer of its two edges.
  Edit->SetText(Accented + "x");
  const TCaretStops Stops(Edit->Font(), Edit->Text());
  const int32_t Left = 14 + Stops.X(0), Right = 14 + Stops.X(5);
  Host.Click(*Form, Left + 1, 20);
  EXPECT_EQ(Edit->SelStart(), 0);
  Host.Click(*Form, Right - 1, 20);
  EXPECT_EQ(Edit->SelStart(), 5);
}

TEST_F(EditTest, ShiftKeysSelectAndCtrlJumpsWords) {
  Edit->SetText("one two, three");
  struct Step {
    uint16_t Key;
    TShiftState Shift;
    int32_t SelStart, SelLength;
  };
  const Step Steps[] = {
      {VK_RIGHT, kCtrl, 4, 0},        // to "two"
      {VK_RIGHT, kCtrl, 7, 0},        // to ","
      {VK_RIGHT, kCtrl, 9, 0},        // over ", " to "three"
      {VK_RIGHT, kCtrlShift, 9, 5},   // selects "three"
      {VK_LEFT, kCtrlShift, 9, 0},    // back to the anchor
      {VK_LEFT, kCtrlShift, 7, 2},    // on to ","
      {VK_LEFT, {}, 7, 0},            // collapses to the selection's start
      {VK_LEFT, kCtrl, 4, 0},
      {VK_END, kShift, 4, 10},
      {VK_HOME, kShift, 0, 4},        // the anchor stays at 4
      {VK_RIGHT, {}, 4, 0},           // collapses to the end
      {'A', kCtrl, 0, 14},
  };
  for (const Step& S : Steps) {
    Key(S.Key, S.Shift);
    EXPECT_EQ(Edit->SelStart(), S.SelStart) << S.Key;
    EXPECT_EQ(Edit->SelLength(), S.SelLength) << S.Key;
  }
  EXPECT_EQ(Changes, 1);
}

TEST_F(EditTest, MousePlacesCaretDragsShiftExtendsAndDoubleClickSelectsAWord) {
  Edit->SetText("alpha beta gamma");
  const int32_t Y = 20;
  Host.Click(*Form, XOf(3) + 1, Y);  // nearer to the boundary after "alp"
  Expect("alpha beta gamma", 3, 0);
  Host.MouseDown(*Form, XOf(6), Y);
  Host.MouseMove(*Form, XOf(8), Y);
  Host.MouseMove(*Form, XOf(10), Y);
  Host.MouseUp(*Form, XOf(10), Y);
  EXPECT_EQ(Edit->SelText(), "beta");
  Host.Click(*Form, XOf(16) + 30, Y, mbLeft, kShift);  // right of the text: the end
  EXPECT_EQ(Edit->SelStart(), 6);
  EXPECT_EQ(Edit->SelLength(), 10);
  Host.DoubleClick(*Form, XOf(12), Y);
  EXPECT_EQ(Edit->SelText(), "gamma");
  EXPECT_EQ(Changes, 1);
}

TEST_F(EditTest, ClipboardKeysCutCopyAndPaste) {
  Edit->SetText("cut me");
  Changes = 0;
  Key(VK_RIGHT, kCtrlShift);  // "cut "
  Key('C', kCtrl);
  EXPECT_EQ(Clipboard().AsText(), "cut ");
  EXPECT_EQ(Changes, 0);
  Key('X', kCtrl);
  Expect("me", 0, 0);
  Key(VK_END);
  Key('V', kCtrl);
  Expect("mecut ", 6, 0);
  Key(VK_HOME, kShift);
  Key(VK_INSERT, kCtrl);  // copy
  Key(VK_DELETE, kShift);  // cut
  EXPECT_EQ(Edit->Text(), "");
  Key(VK_INSERT, kShift);  // paste
  Key(VK_INSERT, kShift);
  EXPECT_EQ(Edit->Text(), "mecut mecut ");
  EXPECT_EQ(Changes, 5);
  // A one-line edit pastes the first line only.
  Clipboard().SetAsText("first\r\nsecond");
  Edit->SelectAll();
  Key('V', kCtrl);
  EXPECT_EQ(Edit->Text(), "first");
}

TEST_F(EditTest, MaxLengthAndReadOnlyLimitTheUserOnly) {
  Edit->SetMaxLength(5);
  Type("abcdefg");
  EXPECT_EQ(Edit->Text(), "abcde");
  EXPECT_EQ(Changes, 5);
  Clipboard().SetAsText("XYZ");
  Key(VK_LEFT);
  Key(VK_LEFT, kShift);  // selects "d": room for one character
  Key('V', kCtrl);
  EXPECT_EQ(Edit->Text(), "abcXe");
  Edit->SetText("longer than five");  // programs are not limited
  EXPECT_EQ(Edit->Text(), "longer than five");

  Edit->SetReadOnly(true);
  Changes = 0;
  Edit->SelectAll();
  Type("z\b");
  Key(VK_DELETE);
  Key('X', kCtrl);
  Key('V', kCtrl);
  EXPECT_EQ(Edit->Text(), "longer than five");
  EXPECT_EQ(Changes, 0);
  Key('C', kCtrl);  // copying still works
  EXPECT_EQ(Clipboard().AsText(), "longer than five");
}

// Accepts digits only: a rejected text is replaced by the last accepted one, with the caret
// one position left of where the edit put it; OnChange sees accepted texts only.
class TDigitsEdit : public TEdit {
public:
  using TEdit::TEdit;
  std::string LastValid;
  int Rejected = 0;

protected:
  void Change() override {
    if (Text().find_first_not_of("0123456789") == std::string::npos) {
      LastValid = Text();
      TEdit::Change();
      return;
    }
    ++Rejected;
    const int32_t Caret = SelStart();
    SetText(LastValid);
    SetSelStart(Caret - 1);
  }
};

TEST_F(EditTest, ChangeMayRestoreTheTextAndCaretFromInside) {
  auto* D = Add<TDigitsEdit>(Rect(10, 50, 160, 71));
  int Accepted = 0;
  D->OnChange = [&](TObject*) { ++Accepted; };
  D->SetFocus();
  Type("12a3");
  EXPECT_EQ(D->Text(), "123");
  EXPECT_EQ(D->SelStart(), 3);
  EXPECT_EQ(D->Rejected, 1);
  // "1" and "12" typed, "12a" rejected and "12" restored (its own Change), then "123".
  EXPECT_EQ(Accepted, 4);
  D->SetSelStart(1);
  Clipboard().SetAsText("x");
  Key('V', kCtrl);
  EXPECT_EQ(D->Text(), "123");
  EXPECT_EQ(D->SelStart(), 1);
  EXPECT_EQ(D->Rejected, 2);
}

TEST_F(EditTest, LongTextScrollsToKeepTheCaretVisible) {
  const std::string Long(60, 'w');
  Type(Long);
  // The caret is at the end, so the right edge of the box shows the end of the text.
  Host.Click(*Form, 10 + 150 - 4, 20);
  EXPECT_GE(Edit->SelStart(), 58);
  Key(VK_HOME);
  Host.Click(*Form, 10 + 150 - 4, 20);
  EXPECT_LT(Edit->SelStart(), 30);
}

TEST_F(EditTest, TabFocusSelectsAllAndSelectionShowsOnlyWhileFocused) {
  auto* Other = Add<TEdit>(Rect(10, 50, 160, 71));
  Edit->SetText("abc");
  Key(VK_TAB);
  ASSERT_TRUE(Other->Focused());
  Key(VK_TAB, kShift);
  ASSERT_TRUE(Edit->Focused());
  EXPECT_EQ(Edit->SelLength(), 3);

  auto HighlightAt = [&](int32_t X, int32_t Y) { return Pixel(X, Y) == ColorToRGB(clHighlight); };
  // The top row of the text line lies above the glyphs.
  const int32_t X = XOf(1), Y = 13;
  EXPECT_TRUE(HighlightAt(X, Y));
  Other->SetFocus();
  EXPECT_FALSE(HighlightAt(X, Y));
  Edit->SetHideSelection(false);
  EXPECT_TRUE(HighlightAt(X, Y));
}

TEST_F(EditTest, DisabledEditIsGreyAndTakesNoFocusOrInput) {
  Edit->SetText("abc");
  Edit->SetEnabled(false);
  EXPECT_FALSE(Edit->Focused());
  EXPECT_FALSE(Edit->CanFocus());
  Host.Click(*Form, XOf(1), 20);
  Type("x");
  EXPECT_EQ(Edit->Text(), "abc");
  EXPECT_EQ(Pixel(12 + 140, 13), ColorToRGB(clBtnFace));
}

TEST_F(EditTest, WantsArrowsAndCharsButLeavesTabToTheForm) {
  EXPECT_EQ(Edit->Perform(WM_GETDLGCODE), DLGC_WANTARROWS | DLGC_WANTCHARS);
  auto* M = new TMemo(Form.get());
  EXPECT_TRUE(M->Perform(WM_GETDLGCODE) & DLGC_WANTALLKEYS);
  M->SetWantReturns(false);
  M->SetWantTabs(true);
  EXPECT_EQ(M->Perform(WM_GETDLGCODE), DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTTAB);
}

// ---------------------------------------------------------------------------- memo

// A memo at (10, 10), 200 x 100 in the same form, without word wrap unless a test sets it.
class MemoTest : public EditTest {
protected:
  void SetUp() override {
    EditTest::SetUp();
    Memo = Add<TMemo>(Rect(10, 10, 210, 110));
    Memo->SetWordWrap(false);
    Memo->OnChange = [this](TObject*) { ++Changes; };
    Edit->Hide();
    Memo->SetFocus();
  }
  TMemo* Memo = nullptr;
};

TEST_F(MemoTest, TextAndLinesStayInStep) {
  Memo->SetText("one\r\ntwo\rthree\n");
  EXPECT_EQ(Memo->Text(), "one\ntwo\nthree\n");
  ASSERT_EQ(Memo->Lines().Count(), 3);
  EXPECT_EQ(Memo->Lines().Strings(1), "two");
  Memo->Lines().Clear();
  Memo->Lines().Add("a");
  Memo->Lines().Add("b");
  EXPECT_EQ(Memo->Text(), "a\nb");
  EXPECT_EQ(Changes, 4);  // SetText, Clear and two Adds
  Key(VK_END, kCtrl);
  Type("\rc");
  EXPECT_EQ(Memo->Lines().Count(), 3);
  EXPECT_EQ(Memo->Lines().Strings(2), "c");
}

TEST_F(MemoTest, ReturnInsertsALineBreakUnlessTheKeyPressHandlerTakesIt) {
  Type("ab\rcd");
  EXPECT_EQ(Memo->Text(), "ab\ncd");
  int Enters = 0;
  Memo->OnKeyPress = [&](TObject*, char32_t& K) {
    if (K == U'\r') {
      ++Enters;
      K = 0;
    }
  };
  Type("\r");
  EXPECT_EQ(Memo->Text(), "ab\ncd");
  EXPECT_EQ(Enters, 1);
  Memo->OnKeyPress = nullptr;
  Memo->SetWantReturns(false);
  Type("\r");
  EXPECT_EQ(Memo->Text(), "ab\ncd");
}

TEST_F(MemoTest, TabMovesTheFocusUnlessWantTabs) {
  Edit->Show();
  Key(VK_TAB);
  EXPECT_TRUE(Edit->Focused());
  Memo->SetWantTabs(true);
  Memo->SetFocus();
  Key(VK_TAB);
  Type("\t");  // the character comes as a key press only
  EXPECT_TRUE(Memo->Focused());
  EXPECT_EQ(Memo->Text(), "\t");
}

TEST_F(MemoTest, CaretMovesBetweenLinesKeepingItsColumn) {
  Memo->SetText("wwwwwwww\nww\nwwwwwwww");  // lines start at 0, 9 and 12
  Memo->SetSelStart(5);
  struct Step {
    uint16_t Key;
    TShiftState Shift;
    int32_t Caret;
  };
  const Step Steps[] = {
      {VK_DOWN, {}, 11},   // the end of the short line
      {VK_DOWN, {}, 17},   // back at column 5
      {VK_DOWN, {}, 17},   // the last line stays
      {VK_UP, {}, 11},
      {VK_HOME, {}, 9},
      {VK_END, {}, 11},
      {VK_HOME, kCtrl, 0},
      {VK_END, kCtrl, 20},
      {VK_PRIOR, {}, 8},   // a page up from the end of the last line: the end of the first
  };
  for (const Step& S : Steps) {
    Key(S.Key, S.Shift);
    EXPECT_EQ(Memo->CaretPos(), S.Caret) << S.Key;
  }
  Key(VK_DOWN, kShift);
  EXPECT_EQ(Memo->SelText(), "\nww");
}

TEST_F(MemoTest, ScrollsVerticallyWithTheCaretTheWheelAndTheScrollBar) {
  std::string Text;
  for (int I = 0; I < 30; ++I) Text += "line " + std::to_string(I) + "\n";
  Memo->SetScrollBars(ssVertical);
  Memo->SetText(Text);
  EXPECT_EQ(Memo->TopLine(), 0);
  Key(VK_END, kCtrl);
  // 100 - 2 * 2 (border) - 2 * 1 (margin) = 94 pixels show six lines of 14 pixels.
  EXPECT_EQ(Memo->TopLine(), 30 - 6 + 1);
  Host.MouseWheel(*Form, 50, 50, 120);
  EXPECT_EQ(Memo->TopLine(), 22);
  // The up arrow of the bar at the top right inside the border.
  Host.Click(*Form, 10 + 200 - 2 - 8, 10 + 2 + 5);
  EXPECT_EQ(Memo->TopLine(), 21);
  Key(VK_HOME, kCtrl);
  EXPECT_EQ(Memo->TopLine(), 0);
}

TEST_F(MemoTest, WordWrapBreaksAtBlanksAndCaretFollowsTheLaidOutLines) {
  Memo->SetWordWrap(true);
  const int32_t Inner = 200 - 2 * 2 - 2 * 2;
  // Words of one "w" each fill a line with as many as fit; the line breaks after a blank.
  std::string Word = "www";
  int PerLine = 0;
  std::string Line;
  while (TextExtent(Memo->Font(), Line + Word).cx <= Inner) {
    Line += Word + " ";
    ++PerLine;
  }
  ASSERT_GT(PerLine, 1);
  std::string Text;
  for (int I = 0; I < PerLine + 1; ++I) Text += Word + " ";
  Memo->SetText(Text);
  Memo->SetSelStart(0);
  Key(VK_DOWN);
  EXPECT_EQ(Memo->CaretPos(), PerLine * 4);
  Key(VK_END);
  EXPECT_EQ(Memo->CaretPos(), static_cast<int32_t>(Text.size()));
  EXPECT_EQ(Memo->Lines().Count(), 1);
}

} // namespace

// The services around the control tree, driven through the headless host: common dialogs,
// the clipboard, the screen's cursors, popup menus, control messages and style services.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "controls/application.h"
#include "controls/clipboard.h"
#include "controls/dialogs.h"
#include "controls/forms.h"
#include "controls/menus.h"
#include "controls/screen.h"
#include "graphics/colors.h"
#include "host/headless.h"
#include "rtl/strings.h"

using namespace zef;

namespace {

// Every test drives the same installed host; TearDown puts the shared screen cursor back to
// crDefault before detaching it, since a test may leave another cursor set.
class ServicesTest : public ::testing::Test {
protected:
  void SetUp() override { SetHost(&Host); }
  void TearDown() override {
    Screen().SetCursor(crDefault);
    SetHost(nullptr);
  }
  THeadlessHost Host;
};

TEST_F(ServicesTest, FileDialogTakesTheScriptedNameWithItsDefaultExtension) {
  TSaveDialog D(nullptr);
  D.SetTitle("Save chart");
  D.SetDefaultExt("dat");
  D.SetFileName("old.dat");
  std::vector<std::string> Events;
  D.OnShow = [&](TObject*) { Events.push_back("show"); };
  D.OnClose = [&](TObject*) { Events.push_back("close"); };

  // Answers are used in order: "/tmp/run7" has no extension and gets "dat"; the cancel keeps the
  // old name; "/tmp/run8.txt" keeps its own extension; the fourth call finds the queue empty and
  // cancels.
  Host.PushFileDialogAnswer("/tmp/run7");
  Host.PushDialogCancel();
  Host.PushFileDialogAnswer("/tmp/run8.txt");
  EXPECT_TRUE(D.Execute());
  EXPECT_EQ(D.FileName(), "/tmp/run7.dat");
  EXPECT_FALSE(D.Execute());
  EXPECT_EQ(D.FileName(), "/tmp/run7.dat");  // a cancelled dialog keeps the old choice
  EXPECT_TRUE(D.Execute());
  EXPECT_EQ(D.FileName(), "/tmp/run8.txt");
  EXPECT_FALSE(D.Execute());  // empty script: cancelled
  // Show and close fire on every Execute, cancelled or not: four calls give eight events and four
  // recorded titles.
  EXPECT_EQ(Events, (std::vector<std::string>{"show", "close", "show", "close", "show", "close", "show", "close"}));
  EXPECT_EQ(Host.DialogTitles().size(), 4u);
  EXPECT_EQ(Host.DialogTitles()[0], "Save chart");
  EXPECT_TRUE(D.IsSaveDialog());
}

TEST_F(ServicesTest, MultiSelectAndColourAnswersGoToTheirOwnDialogKind) {
  TOpenDialog Open(nullptr);
  // The empty entry is dropped, and FileName is the first remaining file.
  Host.PushFileDialogAnswer(std::vector<std::string>{"a.txt", "", "b.txt"});
  ASSERT_TRUE(Open.Execute());
  EXPECT_EQ(Open.Files(), (std::vector<std::string>{"a.txt", "b.txt"}));
  EXPECT_EQ(Open.FileName(), "a.txt");

  TColorDialog Colour(nullptr);
  Colour.SetColor(clRed);
  Host.PushFileDialogAnswer("c.txt");  // a file answer cancels a colour dialog
  EXPECT_FALSE(Colour.Execute());
  // The file answer was used up by the cancelled colour dialog, so this answer is the next one
  // read.
  Host.PushColorDialogAnswer(clNavy);
  EXPECT_TRUE(Colour.Execute());
  EXPECT_EQ(Colour.Color(), clNavy);
  Host.PushColorDialogAnswer(clLime);  // and a colour answer cancels a file dialog
  EXPECT_FALSE(Open.Execute());
  EXPECT_EQ(Open.FileName(), "a.txt");
}

TEST_F(ServicesTest, FiltersAndPatterns) {
  TOpenDialog D(nullptr);
  // Pairs of description and pattern list split at '|'; patterns split at ';' without the space;
  // the unpaired "Odd" becomes a filter with no patterns.
  D.SetFilter("Data files (*.dat;*.asc)|*.dat; *.asc|All files|*.*|Odd");
  const std::vector<TFileFilter> F = D.Filters();
  ASSERT_EQ(F.size(), 3u);
  EXPECT_EQ(F[0].Description, "Data files (*.dat;*.asc)");
  EXPECT_EQ(F[0].Patterns, (std::vector<std::string>{"*.dat", "*.asc"}));
  EXPECT_EQ(F[1].Patterns, (std::vector<std::string>{"*.*"}));
  EXPECT_TRUE(F[2].Patterns.empty());

  struct Case { const char* Name; const char* Pattern; bool Match; };
  // These show matching ignores case, '?' stands for exactly one character, a pattern must cover
  // the whole name, and a match in a directory part alone is not enough.
  const Case Cases[] = {
      {"/data/run.DAT", "*.dat", true},  {"run.dat.bak", "*.dat", false}, {"README", "*.*", true},
      {"data7.txt", "data?.*", true},    {"data77.txt", "data?.*", false}, {"x", "*", true},
      {"dir.dat/readme", "*.dat", false}, {"abc", "a*b*c", true},         {"abx", "a*b*c", false},
  };
  for (const Case& C : Cases) EXPECT_EQ(MatchesFilePattern(C.Name, C.Pattern), C.Match) << C.Name << " " << C.Pattern;
}

TEST_F(ServicesTest, ClipboardHoldsTextOrAPicture) {
  TBitmap B(3, 2);
  B.SetPixel(2, 1, clRed);
  Clipboard().Assign(B);
  // Assigning a picture leaves no text format behind.
  EXPECT_TRUE(Clipboard().HasFormat(CF_BITMAP));
  EXPECT_FALSE(Clipboard().HasFormat(CF_TEXT));
  TBitmap Out;
  ASSERT_TRUE(Clipboard().GetBitmap(Out));
  EXPECT_EQ(Out.Width(), 3);
  EXPECT_EQ(Out.GetPixel(2, 1), clRed);

  Clipboard().SetAsText("1.5\t2.5");
  EXPECT_EQ(Clipboard().AsText(), "1.5\t2.5");
  // Setting text drops the picture, and the failed GetBitmap leaves the target at its old width of
  // 1.
  EXPECT_FALSE(Clipboard().HasFormat(CF_BITMAP));
  TBitmap Untouched(1, 1);
  EXPECT_FALSE(Clipboard().GetBitmap(Untouched));
  EXPECT_EQ(Untouched.Width(), 1);
  Clipboard().Clear();
  EXPECT_FALSE(Clipboard().HasFormat(CF_TEXT));
}

TEST_F(ServicesTest, ScreenCursorOverridesControlsAndCustomCursorsComeFromResources) {
  TForm Form(nullptr);
  Form.SetBounds(0, 0, 100, 100);
  Form.Show();
  auto* Panel = new TCustomControl(&Form);
  Panel->SetParent(&Form);
  Panel->SetBounds(0, 0, 50, 50);
  Panel->SetCursor(crCross);
  auto* Inner = new TGraphicControl(&Form);
  Inner->SetParent(Panel);
  Inner->SetBounds(10, 10, 10, 10);

  // Inner lies at 10 to 20 inside Panel, which starts at the form's corner, so 15,15 is on Inner.
  Host.MouseMove(Form, 15, 15);  // Inner has the default cursor: its parent's shows
  EXPECT_EQ(Form.ShownCursor(), crCross);
  Host.MouseMove(Form, 80, 80);
  EXPECT_EQ(Form.ShownCursor(), crDefault);
  // A screen cursor other than crDefault overrides every control's cursor.
  Screen().SetCursor(crHourGlass);
  EXPECT_EQ(Form.ShownCursor(), crHourGlass);
  Screen().SetCursor(crDefault);
  EXPECT_EQ(Form.ShownCursor(), crDefault);
  Host.MouseMove(Form, 5, 5);
  Panel->SetCursor(crIBeam);  // a change under the mouse shows at once
  EXPECT_EQ(Form.ShownCursor(), crIBeam);

  // A named resource is loaded into slot 3 with fuchsia marking its transparent pixels; a failed
  // load leaves slot 4 empty, and built-in cursors such as crCross have no image.
  EXPECT_TRUE(Screen().LoadCursor(3, "TESTCURSOR"));
  const TCursorImage* C = Screen().CursorImage(3);
  ASSERT_NE(C, nullptr);
  EXPECT_GT(C->Image.Width(), 0);
  EXPECT_EQ(C->TransparentColor, clFuchsia);
  EXPECT_FALSE(Screen().LoadCursor(4, "TESTBMP"));  // a bitmap is no cursor
  EXPECT_FALSE(Screen().LoadCursor(4, "NOSUCHCURSOR"));
  EXPECT_EQ(Screen().CursorImage(4), nullptr);
  EXPECT_EQ(Screen().CursorImage(crCross), nullptr);
}

TEST_F(ServicesTest, ScreenGeometryFontsAndStyles) {
  Host.SetScreenSize({1280, 1024});
  EXPECT_EQ(Screen().Width(), 1280);
  EXPECT_EQ(Screen().Height(), 1024);
  EXPECT_EQ(Screen().PixelsPerInch(), 96);
  const std::vector<std::string>& Fonts = Screen().Fonts();
  EXPECT_FALSE(Fonts.empty());
  // Sorted without regard to case and unique, whatever families the machine has.
  for (std::size_t I = 1; I < Fonts.size(); ++I)
    EXPECT_LT(CompareText(Fonts[I - 1], Fonts[I]), 0) << Fonts[I - 1] << " / " << Fonts[I];
  // The headless host offers no styles, so the button colour is the system clBtnFace.
  EXPECT_FALSE(StyleServices().Enabled());
  EXPECT_FALSE(StyleServices().Available());
  EXPECT_EQ(StyleServices().ButtonColor(), clBtnFace);
}

TEST_F(ServicesTest, RightClickOpensTheNearestPopupMenuAndClicksTheChoice) {
  TForm Form(nullptr);
  Form.SetBounds(100, 50, 200, 200);
  Form.Show();
  auto* Panel = new TCustomControl(&Form);
  Panel->SetParent(&Form);
  Panel->SetBounds(10, 10, 100, 100);
  auto* Child = new TGraphicControl(&Form);
  Child->SetParent(Panel);
  Child->SetBounds(10, 10, 20, 20);

  std::vector<std::string> Clicks;
  auto Log = [&](TObject* S) { Clicks.push_back(static_cast<TMenuItem*>(S)->Caption()); };
  TPopupMenu* Menu = NewPopupMenu(&Form, "ChartMenu",
      {NewItem("Copy", Log), NewLine(), NewItem("Locked", Log, false, false),
       NewSubMenu("Scale", {NewItem("Linear", Log), NewItem("Log", Log)})});
  int Popups = 0;
  Menu->OnPopup = [&](TObject*) { ++Popups; };
  Panel->SetPopupMenu(Menu);

  Host.PushMenuChoice("Log");
  // Child spans 20 to 40 in form coordinates; the form sits at 100,50, so local 25,25 shows the
  // menu at screen 125,75.
  Host.Click(Form, 25, 25, mbRight);  // on Child, which has no menu: the panel's opens
  EXPECT_EQ(Menu->PopupComponent(), Panel);
  EXPECT_EQ(Host.LastMenuPos(), (TPoint{125, 75}));
  Host.PushMenuChoice("Locked");  // disabled: dismissed
  Host.Click(Form, 25, 25, mbRight);
  Host.Click(Form, 25, 25, mbRight);  // nothing scripted: dismissed
  Host.Click(Form, 150, 150, mbRight);  // outside any control with a menu
  Host.Click(Form, 25, 25, mbLeft);
  // Only the first three clicks open the menu: the fourth is outside Panel, which ends at 110, and
  // a left click opens none; only the enabled "Log" reaches OnClick.
  EXPECT_EQ(Popups, 3);
  EXPECT_EQ(Host.MenusShown(), 3);
  EXPECT_EQ(Clicks, (std::vector<std::string>{"Log"}));

  delete Menu;  // the control forgets a menu that goes away
  EXPECT_EQ(Panel->PopupMenu(), nullptr);
  Host.Click(Form, 25, 25, mbRight);
  EXPECT_EQ(Host.MenusShown(), 3);
}

// A control that records the messages it is sent and can ask for Tab keys.
class TListener : public TCustomControl {
public:
  using TCustomControl::TCustomControl;
  // Records every message and answers WM_GETDLGCODE with DlgCode, without passing any message on
  // to TCustomControl.
  void WndProc(TMessage& M) override {
    Messages.push_back(M.Msg);
    if (M.Msg == WM_GETDLGCODE) M.Result = DlgCode;
  }
  // Counts Tab keys that reach the control itself before the usual handling.
  void KeyDown(uint16_t& Key, TShiftState Shift) override {
    if (Key == VK_TAB) ++Tabs;
    TCustomControl::KeyDown(Key, Shift);
  }
  std::vector<uint32_t> Messages;
  intptr_t DlgCode = 0;
  int Tabs = 0;
};

TEST_F(ServicesTest, ChangesArriveAsMessagesAndDialogCodesKeepTheTabKey) {
  TForm Form(nullptr);
  Form.Show();
  auto* A = new TListener(&Form);
  A->SetParent(&Form);
  A->SetTabStop(true);
  auto* B = new TListener(&Form);
  B->SetParent(&Form);
  B->SetTabStop(true);

  A->Messages.clear();
  A->Font().SetSize(14);
  A->SetEnabled(false);
  A->SetEnabled(true);
  A->SetColor(clYellow);
  // Each change arrives as one message in the order made; disabling then enabling sends two.
  EXPECT_EQ(A->Messages, (std::vector<uint32_t>{CM_FONTCHANGED, CM_ENABLEDCHANGED, CM_ENABLEDCHANGED, CM_COLORCHANGED}));

  A->SetFocus();
  // With no dialog code asking for Tab, the key moves focus from A to B.
  Host.PressKey(Form, VK_TAB);
  EXPECT_TRUE(B->Focused());
  B->DlgCode = DLGC_WANTTAB;
  // DLGC_WANTTAB keeps Tab at B, whose KeyDown sees it once.
  Host.PressKey(Form, VK_TAB);
  EXPECT_TRUE(B->Focused());
  EXPECT_EQ(B->Tabs, 1);
  B->DlgCode = DLGC_WANTARROWS;
  // Asking only for arrows does not claim Tab, so focus moves on and wraps back to A.
  Host.PressKey(Form, VK_TAB);
  EXPECT_TRUE(A->Focused());
}

} // namespace

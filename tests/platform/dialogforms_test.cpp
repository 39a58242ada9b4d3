// The dialog forms that windowed hosts show, driven through the headless host: the scripted
// modal answer plays the user's part with injected input.
#include <gtest/gtest.h>

#include <string>

#include "controls/application.h"
#include "controls/buttons.h"
#include "controls/combobox.h"
#include "controls/dialogforms.h"
#include "controls/dialogs.h"
#include "controls/edits.h"
#include "controls/menus.h"
#include "controls/panels.h"
#include "controls/treeview.h"
#include "graphics/colors.h"
#include "host/headless.h"
#include "rtl/files.h"
#include "support/temp_dir.h"

using namespace zef;

namespace {

// The first child of F of type T that Match accepts.
template <class T> T* Find(TForm& F, std::function<bool(T&)> Match = nullptr) {
  for (int I = 0; I < F.ControlCount(); ++I)
    if (auto* C = dynamic_cast<T*>(F.Controls(I)); C && (!Match || Match(*C))) return C;
  return nullptr;
}

TButton* FindButton(TForm& F, const std::string& Caption) {
  return Find<TButton>(F, [&](TButton& B) { return B.Caption() == Caption; });
}

// The rows of the file form's folder list.
std::vector<std::string> ListedNames(TForm& F) {
  std::vector<std::string> Names;
  for (TTreeNode* N = Find<TTreeView>(F)->Items().GetFirstNode(); N; N = N->getNextSibling())
    Names.push_back(N->Text());
  return Names;
}

class DialogFormTest : public test::TempDirTest {
protected:
  void SetUp() override {
    TempDirTest::SetUp();
    SetHost(&Host);
  }
  void TearDown() override {
    SetHost(nullptr);
    TempDirTest::TearDown();
  }
  // The modal answer: runs Script with the form, then returns its modal result.
  void Play(std::function<void(TForm&)> Script) {
    Host.PushModalAnswer([this, Script](TForm& F) {
      Script(F);
      Application().ProcessMessages();
      return F.ModalResult();
    });
  }
  THeadlessHost Host;
};

TEST_F(DialogFormTest, MessageFormButtonsAndKeys) {
  // Buttons sit at the bottom right in Yes, No, Cancel order; a click picks one.
  Play([this](TForm& F) {
    const TRect Yes = FindButton(F, "Yes")->BoundsRect();
    const TRect No = FindButton(F, "No")->BoundsRect();
    const TRect Cancel = FindButton(F, "Cancel")->BoundsRect();
    EXPECT_LT(Yes.Right, No.Left);
    EXPECT_LT(No.Right, Cancel.Left);
    EXPECT_EQ(Cancel.Bottom, No.Bottom);
    EXPECT_GT(Cancel.Right, F.ClientWidth() - 20);
    EXPECT_GT(Cancel.Bottom, F.ClientHeight() - 20);
    Host.Click(F, No.Left + 5, No.Top + 5);
  });
  EXPECT_EQ(RunMessageForm("Save changes?", mtConfirmation, {mbYes, mbNo, mbCancel}), mrNo);
  // Return clicks the first button, Escape gives Cancel, or No when there is no Cancel.
  Play([this](TForm& F) { Host.PressKey(F, VK_RETURN); });
  EXPECT_EQ(RunMessageForm("Go on?", mtConfirmation, {mbYes, mbNo}), mrYes);
  Play([this](TForm& F) { Host.PressKey(F, VK_ESCAPE); });
  EXPECT_EQ(RunMessageForm("Go on?", mtConfirmation, {mbYes, mbNo}), mrNo);
  Play([this](TForm& F) { Host.PressKey(F, VK_ESCAPE); });
  EXPECT_EQ(RunMessageForm("Done.", mtInformation, {}), mrOk);
  Play([this](TForm& F) { Host.PressKey(F, VK_ESCAPE); });
  EXPECT_EQ(RunMessageForm("Failed.", mtError, {mbAbort, mbRetry, mbIgnore}), mrCancel);
  // Tab moves the focus to the next button, which then takes Return itself.
  Play([this](TForm& F) {
    Host.PressKey(F, VK_TAB);
    Host.PressKey(F, VK_RETURN);
  });
  EXPECT_EQ(RunMessageForm("Go on?", mtConfirmation, {mbYes, mbNo}), mrNo);
  // A long line wraps into several lines instead of widening the form.
  std::string Long;
  for (int I = 0; I < 20; ++I) Long += "measurement ";
  Play([this](TForm& F) {
    EXPECT_LT(F.ClientWidth(), 640);
    EXPECT_GT(Find<TLabel>(F)->Height(), 2 * FindButton(F, "OK")->Height());
    Host.PressKey(F, VK_RETURN);
  });
  EXPECT_EQ(RunMessageForm(Long, mtError, {mbOK}), mrOk);
}

TEST_F(DialogFormTest, FileFormListsTheFolderAndChecksTheChoice) {
  Put("run1.dat", "1");
  Put("notes.txt", "2");
  ForceDirectories(Path("sub"));
  TSaveDialog D(nullptr);
  D.SetInitialDir(Dir.string());
  D.SetFilter("Data|*.dat|All|*.*");
  D.SetDefaultExt("dat");
  D.SetOptions({ofOverwritePrompt});

  // Typing a name that exists asks before replacing; "No" keeps the dialog open.
  Host.PushMessageDlgResult(mrNo);
  Host.PushMessageDlgResult(mrYes);
  Play([this](TForm& F) {
    Host.TypeText(F, "run1.dat");
    Host.PressKey(F, VK_RETURN);
    EXPECT_EQ(F.ModalResult(), mrNone);
    Host.PressKey(F, VK_RETURN);
  });
  ASSERT_TRUE(RunFileDialogForm(D));
  EXPECT_EQ(D.FileName(), Path("run1.dat"));
  ASSERT_EQ(Host.MessageTexts().size(), 2u);
  EXPECT_EQ(Host.MessageTexts()[0], "run1.dat already exists.\nDo you want to replace it?");

  // A new name gets the default extension; Escape cancels.
  Play([this](TForm& F) {
    Host.TypeText(F, "fresh\u00e9\b\b"); // Backspace removes whole characters
    Host.TypeText(F, "h");
    Host.PressKey(F, VK_RETURN);
  });
  D.SetFileName("");
  ASSERT_TRUE(RunFileDialogForm(D));
  EXPECT_EQ(D.FileName(), Path("fresh.dat")); // "fres" + "h"
  Play([this](TForm& F) { Host.PressKey(F, VK_ESCAPE); });
  EXPECT_FALSE(RunFileDialogForm(D));

  // An open dialog that needs an existing file refuses a missing one.
  TOpenDialog O(nullptr);
  O.SetInitialDir(Dir.string());
  O.SetOptions({ofFileMustExist});
  Play([this](TForm& F) {
    Host.TypeText(F, "missing.dat");
    Host.PressKey(F, VK_RETURN);
    EXPECT_EQ(F.ModalResult(), mrNone);
    Host.PressKey(F, VK_ESCAPE);
  });
  EXPECT_FALSE(RunFileDialogForm(O));
  EXPECT_EQ(Host.MessageTexts().back(), "missing.dat\nFile not found.");
}

TEST_F(DialogFormTest, FileFormListIsDrivenByKeysAndTheMouse) {
  Put("run1.dat", "1");
  Put("notes.txt", "2");
  ForceDirectories(Path("sub/deeper"));
  Put("sub/inner.dat", "3");
  TOpenDialog D(nullptr);
  D.SetInitialDir(Dir.string());
  D.SetFilter("Data|*.dat|All|*.*");

  // Folders come first; Return on a folder opens it; choosing a file fills the name field,
  // and Return then opens it through the default button.
  Play([this](TForm& F) {
    EXPECT_EQ(ListedNames(F), (std::vector<std::string>{"..", "sub/", "run1.dat"}));
    Host.PressKey(F, VK_TAB, {ssShift}); // from the name field back to the list
    Host.PressKey(F, VK_DOWN);           // ".."
    Host.PressKey(F, VK_DOWN);           // "sub/"
    Host.PressKey(F, VK_RETURN);
    EXPECT_EQ(ListedNames(F), (std::vector<std::string>{"..", "deeper/", "inner.dat"}));
    EXPECT_EQ(F.ModalResult(), mrNone);
    Host.PressKey(F, VK_END);
    EXPECT_EQ(Find<TEdit>(F)->Text(), "inner.dat");
    Host.PressKey(F, VK_RETURN);
  });
  ASSERT_TRUE(RunFileDialogForm(D));
  EXPECT_EQ(D.FileName(), Path("sub/inner.dat"));

  // A double click on ".." goes up, on a file accepts it.
  D.SetFileName("");
  Play([this](TForm& F) {
    auto* List = Find<TTreeView>(F);
    const auto DoubleClickRow = [&](int Row) {
      TTreeNode* Node = List->Items().GetFirstNode();
      for (int I = 0; I < Row; ++I) Node = Node->getNextSibling();
      const TRect R = Node->DisplayRect(true);
      Host.DoubleClick(F, List->Left() + R.Left + 2, List->Top() + R.Top + 2);
    };
    DoubleClickRow(1); // "sub/"
    ASSERT_EQ(ListedNames(F).size(), 3u);
    DoubleClickRow(0); // ".."
    EXPECT_EQ(ListedNames(F), (std::vector<std::string>{"..", "sub/", "run1.dat"}));
    DoubleClickRow(2);
  });
  ASSERT_TRUE(RunFileDialogForm(D));
  EXPECT_EQ(D.FileName(), Path("run1.dat"));
}

TEST_F(DialogFormTest, FileFormFilterComesFromTheCombo) {
  Put("run1.dat", "1");
  Put("notes.txt", "2");
  TOpenDialog D(nullptr);
  D.SetInitialDir(Dir.string());
  D.SetFilter("Data|*.dat|All|*.*");
  const std::vector<std::string> DataOnly{"..", "run1.dat"};
  const std::vector<std::string> All{"..", "notes.txt", "run1.dat"};
  // The filter by keys: Tab from the name field to the combo box, then Down and Up.
  Play([&, this](TForm& F) {
    auto* Combo = Find<TComboBox>(F);
    EXPECT_EQ(Combo->Style(), csDropDownList);
    EXPECT_EQ(Combo->Text(), "Data");
    EXPECT_EQ(ListedNames(F), DataOnly);
    Host.PressKey(F, VK_TAB);
    ASSERT_TRUE(Combo->Focused());
    Host.PressKey(F, VK_DOWN);
    EXPECT_EQ(Combo->Text(), "All");
    EXPECT_EQ(ListedNames(F), All);
    Host.PressKey(F, VK_UP);
    EXPECT_EQ(ListedNames(F), DataOnly);
    Host.PressKey(F, VK_ESCAPE);
  });
  EXPECT_FALSE(RunFileDialogForm(D));

  // The filter by the mouse: the combo box's list is a form of its own (the next answer);
  // the chosen filter goes back to the dialog with the file.
  Play([&, this](TForm& F) {
    const TRect Box = Find<TComboBox>(F)->BoundsRect();
    Host.Click(F, Box.Left + 10, Box.Top + 5);
    EXPECT_EQ(ListedNames(F), All);
    Host.PressKey(F, VK_TAB, {ssShift}); // from the combo box to the name field
    Host.PressKey(F, VK_TAB, {ssShift}); // and on to the list
    Host.PressKey(F, VK_END);
    EXPECT_EQ(Find<TEdit>(F)->Text(), "run1.dat");
    Host.PressKey(F, VK_RETURN);
  });
  Play([this](TForm& List) {
    const int32_t Row = (List.Height() - 2) / 2;
    Host.Click(List, 10, 1 + Row + Row / 2);
  });
  ASSERT_TRUE(RunFileDialogForm(D));
  EXPECT_EQ(D.FilterIndex(), 2);
  EXPECT_EQ(D.FileName(), Path("run1.dat"));
}

TEST_F(DialogFormTest, ColorFormPicksAClickedColour) {
  TColorDialog D(nullptr);
  D.SetColor(clRed);
  D.SetCustomColors({RGB(1, 2, 3)});
  Play([this](TForm& F) {
    // The grid is the first control: 8 columns of 28-pixel cells; the custom colour comes
    // after the 48 standard ones (row 6, column 0).
    const TRect G = F.Controls(0)->BoundsRect();
    Host.Click(F, G.Left + 14, G.Top + 6 * 28 + 14);
    Host.PressKey(F, VK_RETURN);
  });
  ASSERT_TRUE(RunColorDialogForm(D));
  EXPECT_EQ(D.Color(), RGB(1, 2, 3));
  Play([this](TForm& F) { Host.PressKey(F, VK_ESCAPE); });
  EXPECT_FALSE(RunColorDialogForm(D));
  EXPECT_EQ(D.Color(), RGB(1, 2, 3));
  // The arrow keys step through the grid: from pure red (row 1, column 0) right, then down.
  D.SetColor(RGB(255, 0, 0));
  Play([this](TForm& F) {
    Host.PressKey(F, VK_RIGHT);
    Host.PressKey(F, VK_DOWN);
    Host.PressKey(F, VK_RETURN);
  });
  ASSERT_TRUE(RunColorDialogForm(D));
  EXPECT_EQ(D.Color(), TColor(0x4080FF));
}

TEST_F(DialogFormTest, MenuFormChoosesByKeysAndSubMenus) {
  TPopupMenu Menu(nullptr);
  TMenuItem* Copy = NewItem("Copy", nullptr);
  TMenuItem* Log = NewItem("Log", nullptr);
  Menu.Items().Add(Copy);
  Menu.Items().Add(NewLine());
  Menu.Items().Add(NewSubMenu("Scale", {NewItem("Linear", nullptr), Log}));

  Play([this](TForm& F) {
    Host.PressKey(F, VK_DOWN);
    EXPECT_EQ(F.ModalResult(), mrNone);
    Host.PressKey(F, VK_RETURN);
  });
  EXPECT_EQ(RunPopupMenuForm(Menu, {10, 10}), Copy);

  // Down skips the separator; Right opens the sub-menu, whose form plays the next answer.
  Play([this](TForm& F) {
    Host.PressKey(F, VK_DOWN);
    Host.PressKey(F, VK_DOWN);
    Host.PressKey(F, VK_RIGHT);
  });
  Play([this](TForm& F) {
    Host.PressKey(F, VK_DOWN);
    Host.PressKey(F, VK_RETURN);
  });
  EXPECT_EQ(RunPopupMenuForm(Menu, {10, 10}), Log);

  Play([this](TForm& F) { Host.PressKey(F, VK_ESCAPE); });
  EXPECT_EQ(RunPopupMenuForm(Menu, {10, 10}), nullptr);
}

} // namespace

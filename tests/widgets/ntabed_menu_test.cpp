// The numeric table editor's menus and clipboard: copy, paste and number extraction, the data
// and heading menus opened by right clicks through the headless host, their masks, and the
// heading and comment editors.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "ZEF_ntabed.h"
#include "controls/clipboard.h"
#include "support/form_fixture.h"

using namespace zef;

namespace {

// A 4 x 3 table (the default 3 x 4 resized) on a 300 x 200 form at the screen's origin, so
// form, control and screen coordinates agree.
class NTabEdMenu : public test::FormTest {
protected:
  void SetUp() override {
    FormTest::SetUp();
    E = Add<TNTabEd>({0, 0, 300, 200});
    E->Redimension(4, 3);
    E->OnChange = [this](TObject*) { ++Changes; };
    E->OnCellStateChanged = [this](TObject*) { ++StateChanges; };
    E->OnPaste = [this](TObject*) { ++Pastes; };
    E->OnPasteIncomplete = [this](TObject*, int32_t PastEdge, int32_t Locked) {
      LeftOut.push_back({PastEdge, Locked});
    };
  }
  // Selects the data cells (c1, r1) to (c2, r2).
  void Select(int32_t C1, int32_t R1, int32_t C2, int32_t R2) {
    E->SetSelection({C1 + 1, R1, C2 + 1, R2}); // attribute column shown, no attribute row
  }
  // The selection in data indexes.
  TGridRect DataSelection() const {
    const TGridRect S = E->Selection();
    return {S.Left - 1, S.Top, S.Right - 1, S.Bottom};
  }
  TPoint Centre(int32_t GridCol, int32_t GridRow) const {
    const TRect R = E->CellRect(GridCol, GridRow);
    return {(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2};
  }
  // Right-clicks the grid cell and picks the menu item with that caption ("" dismisses).
  void RightClick(int32_t GridCol, int32_t GridRow, const std::string& Choice = "") {
    if (!Choice.empty()) Host.PushMenuChoice(Choice);
    const TPoint P = Centre(GridCol, GridRow);
    Host.Click(*Form, P.X, P.Y, mbRight);
  }
  void FillWith(std::initializer_list<std::initializer_list<double>> Rows) {
    int32_t R = 1;
    for (const auto& Row : Rows) {
      int32_t C = 1;
      for (double V : Row) E->SetElem(C++, R, V);
      ++R;
    }
  }

  TNTabEd* E = nullptr;
  int Changes = 0, StateChanges = 0, Pastes = 0;
  std::vector<std::pair<int32_t, int32_t>> LeftOut;
};

// ---------------------------------------------------------------------------------- copy

TEST_F(NTabEdMenu, CopyWritesOneLinePerRowWithTheColumnsDecimals) {
  FillWith({{1, 2}, {3, 4}});
  E->SetCellState(1, 2, dtsNotANumber);
  E->SetClipboardUseFullPrec(false);
  E->SetDecPlaces(1, 1);
  E->SetDecPlaces(2, 1);
  Select(1, 1, 2, 2);
  E->PopupMenuClickCopy();
  EXPECT_EQ(Clipboard().AsText(), " 1.0\t2.0\r\n ####\t4.0\r\n");
  EXPECT_TRUE(E->HasCopy());
}

TEST_F(NTabEdMenu, CopyWithFullPrecisionKeepsEveryDigit) {
  FillWith({{1.0 / 3, -2.5e-300}});
  Select(1, 1, 2, 1);
  E->PopupMenuClickCopy();
  EXPECT_EQ(Clipboard().AsText(), "     0.3333333333333333\t             -2.5E-300\r\n");
}

// --------------------------------------------------------------------------------- paste

TEST_F(NTabEdMenu, PasteWritesValuesAndStatesAndSelectsTheBlock) {
  FillWith({{1, 2}, {3, 4}});
  E->SetCellState(2, 1, dtsMarkA);
  Select(1, 1, 2, 2);
  E->PopupMenuClickCopy();
  E->SetCellState(3, 2, dtsNotANumber); // a pasted number shows again
  Select(2, 2, 2, 2);
  Changes = StateChanges = 0;
  E->PopupMenuClickPaste();
  EXPECT_EQ(E->Elem(2, 2), 1);
  EXPECT_EQ(E->Elem(3, 2), 2);
  EXPECT_EQ(E->CellState(3, 2), dtsMarkA);
  EXPECT_EQ(E->Elem(3, 3), 4);
  EXPECT_EQ(DataSelection(), (TGridRect{2, 2, 3, 3}));
  EXPECT_EQ(Changes, 1);
  EXPECT_EQ(StateChanges, 1);
  EXPECT_EQ(Pastes, 1);
  EXPECT_TRUE(LeftOut.empty());
}

TEST_F(NTabEdMenu, PastePastTheEdgeIsClippedAndLockedCellsStay) {
  FillWith({{1, 2}, {3, 4}});
  Select(1, 1, 2, 2);
  E->PopupMenuClickCopy();
  E->SetCellState(4, 3, dtsLocked);
  E->SetElem(4, 3, 9);
  Select(4, 3, 4, 3);
  E->PopupMenuClickPaste();
  EXPECT_EQ(E->NrOfColumns(), 4); // the table does not grow
  EXPECT_EQ(E->Elem(4, 3), 9);
  EXPECT_EQ(E->CellState(4, 3), dtsLocked);
  ASSERT_EQ(LeftOut.size(), 1u);
  EXPECT_EQ(LeftOut[0], std::make_pair(3, 1)); // three cells past the edge, one locked
  EXPECT_EQ(DataSelection(), (TGridRect{4, 3, 4, 3}));
}

TEST_F(NTabEdMenu, PasteNeedsACopyAndAWritableTable) {
  Select(1, 1, 1, 1);
  E->PopupMenuClickPaste(); // nothing copied yet
  EXPECT_EQ(Pastes, 0);
  E->SetElem(1, 1, 5);
  E->PopupMenuClickCopy();
  E->SetDataReadOnly(true);
  Select(2, 1, 2, 1);
  E->PopupMenuClickPaste();
  EXPECT_EQ(E->Elem(2, 1), 0);
  EXPECT_EQ(Pastes, 0);
}

// ------------------------------------------------------------------------------- extract

TEST_F(NTabEdMenu, ExtractReadsNumbersFromFreeText) {
  const double kLargest = std::numeric_limits<double>::max();
  struct TCase {
    const char* Text;
    std::vector<std::vector<double>> Rows; // from data cell (1, 1)
    TGridRect Selection;
  };
  const TCase Cases[] = {
      // The comma separates numbers; CR LF ends a row.
      {"1,5 2\r\n3", {{1, 5, 2}, {3}}, {1, 1, 3, 2}},
      // A line feed right after a number ends the row as well.
      {"1 2\n3 4\n", {{1, 2}, {3, 4}}, {1, 1, 2, 2}},
      // Text between numbers is skipped; empty cells do not count.
      {"x = 1.5E-3\t\tand -2.", {{1.5e-3, -2}}, {1, 1, 2, 1}},
      // What starts like a number but is none gives nothing, and the scan goes on.
      {"-x 7 1e x 8 . 9", {{7, 8, 9}}, {1, 1, 3, 1}},
      {"+", {}, {1, 1, 1, 1}},
      // Every finite double keeps its value; beyond the range comes the largest finite one.
      {"1.75e308 -1.79e308 1.7976931348623157e308",
       {{1.75e308, -1.79e308, kLargest}},
       {1, 1, 3, 1}},
      {"1.8e308 -1E+99999 1e99999", {{kLargest, -kLargest, kLargest}}, {1, 1, 3, 1}},
  };
  for (const TCase& C : Cases) {
    E->Fill(-1);
    Select(1, 1, 1, 1);
    Clipboard().SetAsText(C.Text);
    E->PopupMenuClickExtract();
    for (std::size_t R = 0; R < C.Rows.size(); ++R)
      for (std::size_t Col = 0; Col < C.Rows[R].size(); ++Col)
        EXPECT_DOUBLE_EQ(E->Elem(static_cast<int32_t>(Col + 1), static_cast<int32_t>(R + 1)),
                         C.Rows[R][Col])
            << C.Text << " at " << Col + 1 << ", " << R + 1;
    EXPECT_EQ(E->Elem(4, 3), -1) << C.Text;
    EXPECT_EQ(DataSelection(), C.Selection) << C.Text;
  }
}

TEST_F(NTabEdMenu, ExtractClipsAtTheEdgeKeepsLocksAndClearsNotANumber) {
  E->SetCellState(3, 2, dtsNotANumber | dtsMarkB);
  E->SetCellState(4, 2, dtsLocked);
  Select(3, 2, 3, 2);
  Clipboard().SetAsText("1 2 3\r\n4 5 6\r\n7\r\n");
  StateChanges = 0;
  E->PopupMenuClickExtract();
  EXPECT_EQ(E->Elem(3, 2), 1);
  EXPECT_EQ(E->CellState(3, 2), dtsMarkB);
  EXPECT_EQ(E->Elem(4, 2), 0); // locked
  EXPECT_EQ(E->Elem(3, 3), 4);
  EXPECT_EQ(E->Elem(4, 3), 5);
  EXPECT_EQ(StateChanges, 1);
  EXPECT_EQ(Pastes, 1);
  ASSERT_EQ(LeftOut.size(), 1u);
  EXPECT_EQ(LeftOut[0], std::make_pair(3, 1)); // 3 and 6 past the last column, 7 below
  EXPECT_EQ(DataSelection(), (TGridRect{3, 2, 4, 3}));
}

TEST_F(NTabEdMenu, ClearPasteAndExtractLeaveAReadOnlyTableAlone) {
  E->SetDataReadOnly(true);
  Select(1, 1, 2, 2);
  E->SetElem(1, 1, 5);
  Clipboard().SetAsText("7 8");
  E->PopupMenuClickExtract();
  E->PopupMenuClickClear();
  EXPECT_EQ(E->Elem(1, 1), 5);
  EXPECT_EQ(Pastes, 0);
}

TEST_F(NTabEdMenu, ClipMatrixSize) {
  struct TCase {
    const char* Text;
    bool Found;
    int32_t NCols, NRows;
  };
  const TCase Cases[] = {
      {"1 2 3\r\n4 5\r\n", true, 3, 3},
      {"1,5\t2\n3", true, 2, 2}, // the comma is a decimal point here
      {"\n\n1 2", true, 1, 1},   // line feeds before the first number do not count
      {"no numbers", false, 1, 1},
      {"", false, 1, 1},
  };
  for (const TCase& C : Cases) {
    Clipboard().SetAsText(C.Text);
    int32_t NCols = -1, NRows = -1;
    EXPECT_EQ(E->GetClipMatrixSize(NCols, NRows), C.Found) << C.Text;
    EXPECT_EQ(NCols, C.NCols) << C.Text;
    EXPECT_EQ(NRows, C.NRows) << C.Text;
  }
}

// ---------------------------------------------------------------------------- data menu

TEST_F(NTabEdMenu, RightClickOnADataCellOpensTheDataMenu) {
  TPopupMenu* Shown = nullptr;
  E->OnBeforePopup = [&](TObject*, TPopupMenu* M) { Shown = M; };
  const TPoint P = Centre(3, 2);
  RightClick(3, 2, "Select All");
  ASSERT_NE(Shown, nullptr);
  EXPECT_EQ(Shown->Name(), "PopupDTAction");
  EXPECT_EQ(Host.LastMenuPos(), (TPoint{P.X + 10, P.Y - 20}));
  EXPECT_EQ(DataSelection(), (TGridRect{1, 1, 4, 3}));
}

TEST_F(NTabEdMenu, NoBuiltInMenuWhenBlockedOrAnotherMenuIsAssigned) {
  bool Built = false;
  E->OnBeforePopup = [&](TObject*, TPopupMenu*) { Built = true; };
  E->SetBlockInternalPopup(true);
  RightClick(3, 2);
  RightClick(0, 0); // nor the comment editor
  EXPECT_EQ(Host.MenusShown(), 0);
  EXPECT_FALSE(E->CommentEditorOpen());
  E->SetBlockInternalPopup(false);
  TPopupMenu* Own = NewPopupMenu(Form.get(), "Own", {NewItem("Mine", nullptr)});
  E->SetPopupMenu(Own);
  RightClick(3, 2);
  EXPECT_EQ(Host.MenusShown(), 1); // only the assigned one
  EXPECT_FALSE(Built);
}

TEST_F(NTabEdMenu, DataMenuItemsFollowMaskCopyAndReadOnly) {
  TPopupMenu* Menu = nullptr;
  E->OnBeforePopup = [&](TObject*, TPopupMenu* M) { Menu = M; };
  const auto Enabled = [&](const char* Name) {
    for (int I = 0; I < Menu->Items().Count(); ++I)
      if (Menu->Items().Items(I)->Name() == Name) return Menu->Items().Items(I)->Enabled();
    ADD_FAILURE() << Name;
    return false;
  };
  E->SetPopupDMask(-1);
  RightClick(2, 1);
  EXPECT_FALSE(Enabled("DIt8")); // Paste: nothing copied
  EXPECT_TRUE(Enabled("DIt6"));
  RightClick(2, 1, "Copy");
  RightClick(2, 1);
  EXPECT_TRUE(Enabled("DIt8"));
  RightClick(2, 1, "Data Read-Only");
  EXPECT_TRUE(E->DataReadOnly());
  RightClick(2, 1);
  for (const char* Name : {"DIt6", "DIt8", "DIt10"}) EXPECT_FALSE(Enabled(Name)) << Name;
  EXPECT_FALSE(Menu->Items().Items(8)->Bitmap().Empty()); // the read-only box
  E->SetDataReadOnly(false);
  E->SetPopupDMask(~(1 << 6)); // no Copy
  RightClick(2, 1);
  EXPECT_FALSE(Enabled("DIt7"));
  EXPECT_TRUE(Enabled("DIt11"));
}

TEST_F(NTabEdMenu, CaptionsAreCutAndIndexesChecked) {
  E->SetPopupDCaption(7, "Kopieren");
  EXPECT_EQ(E->GetPopupDCaption(7), "Kopieren");
  E->SetPopupHCaption(1, std::string(60, 'x'));
  EXPECT_EQ(E->GetPopupHCaption(1), std::string(50, 'x'));
  E->SetPopupMCaption(2, "Spalte");
  EXPECT_EQ(E->GetPopupMCaption(2), "Spalte");
  E->SetPopupUCaption(4, "Alle");
  EXPECT_EQ(E->GetPopupUCaption(4), "Alle");
  E->SetPopupDCaption(13, "x");
  EXPECT_EQ(E->GetPopupDCaption(13), "");
  EXPECT_EQ(E->GetPopupUCaption(0), "");
  EXPECT_EQ(E->GetPopupMCaption(1), "Range");
}

TEST_F(NTabEdMenu, MarkCommandsCoverTheirScope) {
  struct TCase {
    TMarkScope Scope;
    int32_t Marked; // cells of the 4 x 3 table; the selection is (2, 2)..(3, 2)
  };
  for (const TCase& C :
       {TCase{mscRange, 2}, TCase{mscColumn, 6}, TCase{mscRow, 4}, TCase{mscAll, 12}}) {
    E->UnMarkAllElems();
    Select(2, 2, 3, 2);
    StateChanges = 0;
    E->PopupMenuClickMark(C.Scope, dtsMarkB, true);
    EXPECT_EQ(E->NrOfMarkedDataB(), C.Marked) << int(C.Scope);
    EXPECT_EQ(E->NrOfMarkedDataA(), 0);
    EXPECT_EQ(StateChanges, 1);
  }
  // Through the menu: the submenu entry of the first submenu ("Mark as type A").
  RightClick(2, 2, "Row");
  EXPECT_EQ(E->NrOfMarkedDataA(), 4);
  E->PopupMenuClickMark(mscColumn, dtsMarkA, false);
  EXPECT_TRUE(E->ElemMarkedA(1, 2));
  EXPECT_FALSE(E->ElemMarkedA(2, 2));
  EXPECT_TRUE(E->ElemMarkedB(2, 2)); // the other mark stays
}

TEST_F(NTabEdMenu, ClearKeepsLockedCellsOrLeavesItToTheHandler) {
  FillWith({{1, 2}, {3, 4}});
  E->SetCellState(1, 1, dtsMarkA);
  E->SetCellState(2, 1, dtsLocked);
  Select(1, 1, 2, 2);
  E->PopupMenuClickClear();
  EXPECT_EQ(E->Elem(1, 1), 0);
  EXPECT_EQ(E->CellState(1, 1), 0);
  EXPECT_EQ(E->Elem(2, 1), 2);
  EXPECT_EQ(E->CellState(2, 1), dtsLocked);
  TObject* ClearSender = nullptr;
  E->OnClear = [&](TObject* Sender) { ClearSender = Sender; };
  E->SetElem(1, 2, 7);
  RightClick(2, 2, "Clear");
  EXPECT_EQ(E->Elem(1, 2), 7);
  ASSERT_NE(ClearSender, nullptr);
  EXPECT_EQ(static_cast<TComponent*>(ClearSender)->Name(), "DIt6");
}

TEST_F(NTabEdMenu, ToggleEmptyInvertsTheFlagOfTheSelection) {
  E->SetIsEmpty(1, 1, true);
  Select(1, 1, 2, 1);
  E->PopupMenuClickToggleEmpty();
  EXPECT_FALSE(E->IsEmpty(1, 1));
  EXPECT_TRUE(E->IsEmpty(2, 1));
  EXPECT_FALSE(E->IsEmpty(1, 2));
}

// ------------------------------------------------------------------------- heading menu

TEST_F(NTabEdMenu, HeadingMenuNamesItsItemsAfterTheLine) {
  TPopupMenu* Menu = nullptr;
  E->OnBeforePopup = [&](TObject*, TPopupMenu* M) { Menu = M; };
  const TRect Head = E->CellRect(3, 0);
  RightClick(3, 0);
  ASSERT_NE(Menu, nullptr);
  EXPECT_EQ(Menu->Name(), "PopupHTAction");
  EXPECT_EQ(Host.LastMenuPos(), (TPoint{Head.Left + 20, Head.Top + 20}));
  EXPECT_EQ(E->GetPopupHCaption(4), "Insert Column");
  EXPECT_TRUE(Menu->Items().Items(1)->Enabled());
  RightClick(0, 2);
  EXPECT_EQ(E->GetPopupHCaption(5), "Delete Row");
  EXPECT_FALSE(Menu->Items().Items(1)->Enabled()); // precision is per column
  E->SetDataReadOnly(true);
  RightClick(0, 2);
  EXPECT_FALSE(Menu->Items().Items(3)->Enabled());
  EXPECT_TRUE(Menu->Items().Items(2)->Enabled());
}

TEST_F(NTabEdMenu, ChangePrecisionCountsDownAndWrapsToTen) {
  E->SetDecPlaces(2, 1);
  // Each choice reopens the menu, so the command repeats until the menu is dismissed.
  for (int I = 0; I < 3; ++I) Host.PushMenuChoice("Change Precision");
  RightClick(3, 0);
  EXPECT_EQ(E->Precision(2), 10); // 1, 0, -1, 10
  EXPECT_EQ(E->Precision(1), 3);
}

TEST_F(NTabEdMenu, HeadingMenuSelectsInsertsAndDeletesLines) {
  E->SetDecPlaces(2, 5);
  E->SetElem(2, 1, 8);
  RightClick(3, 0, "Insert Column");
  EXPECT_EQ(E->NrOfColumns(), 5);
  EXPECT_EQ(E->ColName(2), "(...)");
  EXPECT_EQ(E->Precision(3), 5);
  EXPECT_EQ(E->Elem(3, 1), 8);
  RightClick(0, 3, "Select Row");
  EXPECT_EQ(DataSelection(), (TGridRect{1, 3, 5, 3}));
  RightClick(0, 1, "Delete Row");
  EXPECT_EQ(E->NrOfRows(), 2);
  RightClick(4, 0, "Select Column");
  EXPECT_EQ(DataSelection(), (TGridRect{3, 1, 3, 2}));
}

TEST_F(NTabEdMenu, HeadingEditorStoresNamesAndAttributes) {
  int Headings = 0;
  E->OnHeadingChanged = [&](TObject*) { ++Headings; };
  RightClick(2, 0, "Edit Heading");
  ASSERT_TRUE(E->HeadingEditorOpen());
  Type("Mass\r");
  EXPECT_FALSE(E->HeadingEditorOpen());
  EXPECT_EQ(E->ColName(1), "Mass");
  EXPECT_EQ(Headings, 1);
  struct TCase {
    const char* Typed;
    uint8_t Attrib;
  };
  // Row attributes: rounded half to even, clamped; text that is no number is ignored.
  for (const TCase& C : {TCase{"12.5\r", 12}, TCase{"300\r", 255}, TCase{"-4\r", 0},
                         TCase{"abc\r", 0}, TCase{"77\x1b", 0}}) {
    E->SetRowAttrib(2, 0);
    RightClick(1, 2, "Edit Heading");
    Host.PressKey(*Form, VK_END);
    for (int I = 0; I < 3; ++I) Host.PressKey(*Form, VK_BACK);
    Type(C.Typed);
    EXPECT_EQ(E->RowAttrib(2), C.Attrib) << C.Typed;
  }
  // The editor ignores grid clicks while open, and the corner block has no heading to edit.
  RightClick(2, 0, "Edit Heading");
  RightClick(3, 2);
  EXPECT_EQ(Host.MenusShown(), 7);
  Type("\x1b");
  RightClick(1, 0, "Edit Heading");
  EXPECT_FALSE(E->HeadingEditorOpen());
}

TEST_F(NTabEdMenu, CommentEditorOnTheTopLeftCell) {
  E->SetComment("old");
  RightClick(0, 0);
  ASSERT_TRUE(E->CommentEditorOpen());
  EXPECT_EQ(Pixel(2, 2), clTeal); // "Comment:" on teal
  Changes = 0;
  Host.PressKey(*Form, VK_END);
  Type(" and new\r");
  EXPECT_FALSE(E->CommentEditorOpen());
  EXPECT_EQ(E->Comment(), "old and new");
  EXPECT_EQ(Changes, 1);
  EXPECT_NE(Pixel(2, 2), clTeal);
  RightClick(0, 0);
  Type("x\x1b");
  EXPECT_EQ(E->Comment(), "old and new");
  RightClick(0, 0);
  Host.Click(*Form, Centre(0, 0).X, Centre(0, 0).Y); // a click on the cell cancels as well
  EXPECT_FALSE(E->CommentEditorOpen());
  E->SetCommentEditingAllowed(false);
  RightClick(0, 0);
  EXPECT_FALSE(E->CommentEditorOpen());
}

} // namespace

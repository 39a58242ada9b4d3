// The report list view: layout, the drawing rules on pixels, check marks, selection by
// mouse and keys, header sorting, the column order, filtering, in-place editing and the row
// editor, driven through the headless host.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ZEF_NumIO.h"
#include "ZEF_replist.h"
#include "controls/combobox.h"
#include "controls/datetimepicker.h"
#include "controls/edits.h"
#include "graphics/colors.h"
#include "support/form_fixture.h"

using namespace zef;

namespace {

// The fixture places one 300 by 200 report view on the form with 3 columns and 5 rows, and counts
// selection changes. Every test starts from this state.
class ReportList : public test::FormTest {
protected:
  void SetUp() override {
    FormTest::SetUp();
    V = Add<TReportListView>({0, 0, 300, 200});
    V->SetNrOfColumns(3);
    V->SetNrOfRows(5);
    for (int32_t r = 1; r <= 5; ++r) {
      // The letter is 'a' + (r*3)%5. Row 1 gives 3, so 'd', and row 5 gives 15%5 = 0, so 'a'.
      // Because the five letters are distinct, a sort by column 1 has exactly one correct result.
      V->SetElem(1, r, std::string(1, static_cast<char>('a' + (r * 3) % 5)));
      V->SetElem(2, r, std::to_string(r));
    }
    // RowSelectionModes reads this counter: two single clicks must give exactly 2.
    V->OnSelectedChange = [this](TObject*) { ++SelChanges; };
  }
  // The rectangle of data cell (store column c in the identity order, display row k).
  TRect Cell(int32_t c, int32_t k) const { return V->CellRect(c - 1, k + V->CountHeadRows() - 1); }
  // The click goes through the host to the whole form. Any point inside (0,0)-(300,200) therefore
  // reaches the view, including points below the last row.
  void ClickAt(int32_t X, int32_t Y, TShiftState Shift = {}) { Host.Click(*Form, X, Y, mbLeft, Shift); }
  // Dx is measured from the cell's left edge and the click lands at the cell's vertical middle.
  // The check tests pass 8 to land on the box and 30 to miss it.
  void ClickCell(int32_t c, int32_t k, int32_t Dx = 40, TShiftState Shift = {}) {
    const TRect R = Cell(c, k);
    ClickAt(R.Left + Dx, (R.Top + R.Bottom) / 2, Shift);
  }
  // CountHeadRows()-1 is the last head row, which is the column header row even when the common
  // header is shown above it.
  void ClickHeader(int32_t c, int32_t Dx = 30) {
    const TRect R = V->CellRect(c - 1, V->CountHeadRows() - 1);
    ClickAt(R.Left + Dx, (R.Top + R.Bottom) / 2);
  }
  // Column c of the rows shown.
  std::vector<std::string> Shown(int32_t c) const {
    std::vector<std::string> S;
    for (int32_t k = 1; k <= V->NrOfShownRows(); ++k) S.push_back(V->Elem(c, V->ShownRow(k)));
    return S;
  }
  // The loop walks the stored rows, so the result is always ascending stored row numbers, whatever
  // the display order.
  std::vector<int32_t> SelectedRows() const {
    std::vector<int32_t> S;
    for (int32_t r = 1; r <= V->NrOfRows(); ++r)
      if (V->RowSelected(r)) S.push_back(r);
    return S;
  }
  TReportListView* V = nullptr;
  int SelChanges = 0;
};

TEST_F(ReportList, LayoutFollowsStoreAndHeaders) {
  EXPECT_EQ(V->ColCount(), 3);
  EXPECT_EQ(V->FixedRows(), 1);
  // One header row plus 5 data rows gives 6 grid rows.
  EXPECT_EQ(V->RowCount(), 6);
  EXPECT_EQ(V->RowHeights(0), 20);
  V->SetDefaultRowHeight(18); // the header keeps its height
  EXPECT_EQ(V->RowHeights(0), 20);
  EXPECT_EQ(V->RowHeights(1), 18);
  // With the common header shown, row 0 becomes the 30-pixel common header and the column header
  // moves to row 1, still 20 pixels high. Hiding the column headers turns row 1 into a data row of
  // the default height.
  V->SetCommonHeaderVisible(true);
  V->SetCommonHeaderHeight(30);
  EXPECT_EQ(V->FixedRows(), 2);
  EXPECT_EQ(V->RowHeights(0), 30);
  EXPECT_EQ(V->RowHeights(1), 20);
  V->SetColumnHeadersVisible(false);
  EXPECT_EQ(V->RowHeights(0), 30);
  EXPECT_EQ(V->RowHeights(1), V->DefaultRowHeight());
  V->SetCommonHeaderVisible(false);
  EXPECT_EQ(V->FixedRows(), 0);

  // A position past the end appends, and the call returns the new row's number: 5 rows plus 1
  // gives 6.
  EXPECT_EQ(V->InsertRow(V->NrOfRows() + 5), 6); // appends
  EXPECT_EQ(V->NrOfRows(), 6);
  // Inserting at 2 pushes the old row 2 down, so its "2" is now read from row 3.
  EXPECT_EQ(V->InsertRow(2), 2);
  EXPECT_EQ(V->Elem(2, 3), "2");
  V->SetNrOfRows(0);
  EXPECT_EQ(V->RowCount(), 1); // always one data row
  V->SetColWidths(3, 90);
  V->SetNrOfColumns(5); // new columns take the last width
  EXPECT_EQ(V->GetColWidths(5), 90);
}

TEST_F(ReportList, ShadingInBandsAndStateColours) {
  // Pattern 2 shades in bands of two rows: rows 1-2 normal, rows 3-4 shaded. The selected row 2
  // and the disabled row 5 override the band colour, and the highlighted column 3 overrides it
  // too.
  V->SetRowColPattern(2);
  V->SetRowEnabled(5, false);
  V->SetRowSelect(2, true);
  V->SetHighLightColumn(3);
  const TColor Normal = V->ColorBkgdNormal(), Shaded = V->ColorBkgdShaded();
  struct Case {
    int32_t c, k;
    TColor Back;
  } Cases[] = {{1, 1, Normal},
               {1, 2, V->ColorSelectedRow()},
               {1, 3, Shaded},
               {1, 4, Shaded},
               {1, 5, V->ColorDisabledBkgd()},
               {3, 1, V->ColorHigh()}};
  for (const Case& C : Cases) {
    const TRect R = Cell(C.c, C.k);
    // The sample point sits just inside the bottom-right corner, away from the cell text.
    EXPECT_EQ(Pixel(R.Right - 3, R.Bottom - 2), C.Back) << C.c << "," << C.k;
  }
  V->SetRowColPattern(0);
  const TRect R = Cell(1, 3);
  EXPECT_EQ(Pixel(R.Right - 3, R.Bottom - 2), Normal);
}

TEST_F(ReportList, CheckBoxesTicksAndRadioDots) {
  V->SetColumnCheckMode(1, cmBox);
  V->SetColumnCheckMode(2, cmRadio);
  V->SetElemChecked(1, 1, true);
  V->SetElemChecked(2, 1, true);
  const TColor Shadow = ColorToRGB(clBtnShadow);
  const TRect B = Cell(1, 1), B2 = Cell(1, 2), Rd = Cell(2, 1);
  Form->PaintTo(Bmp);
  TCanvas& C = Bmp.Canvas();
  // The box outline is read at offsets 4 and 14 and the tick at 6 and 12, all relative to the
  // cell's top-left corner. Row 2 is expected to read the shaded background, so nothing else is
  // drawn there.
  EXPECT_EQ(C.Pixels(B.Left + 4, B.Top + 9), Shadow);   // box outline
  EXPECT_EQ(C.Pixels(B.Left + 14, B.Top + 9), Shadow);
  EXPECT_EQ(C.Pixels(B.Left + 6, B.Top + 8), V->ColorText()); // the tick
  EXPECT_EQ(C.Pixels(B.Left + 12, B.Top + 8), V->ColorText());
  EXPECT_EQ(C.Pixels(B2.Left + 6, B2.Top + 8), V->ColorBkgdShaded()); // unchecked: no tick
  // The dot's centre at offset (9,9) is text-coloured, while (7,7) still shows the background,
  // which bounds the dot's size.
  EXPECT_EQ(C.Pixels(Rd.Left + 9, Rd.Top + 9), V->ColorText()); // the dot
  EXPECT_EQ(C.Pixels(Rd.Left + 7, Rd.Top + 7), V->ColorBkgdNormal());

  // Read-only marks drop the box outline, so the outline pixel turns to the background. The tick
  // pixel is still drawn.
  V->SetCheckMarksReadOnly(true); // no box, the tick stays
  Form->PaintTo(Bmp);
  EXPECT_EQ(Bmp.Canvas().Pixels(B.Left + 4, B.Top + 9), V->ColorBkgdNormal());
  EXPECT_EQ(Bmp.Canvas().Pixels(B.Left + 6, B.Top + 8), V->ColorText());
  V->SetCheckMarksReadOnly(false);
  V->SetEnabled(false); // a disabled view outlines in clInactiveCaption
  EXPECT_EQ(Pixel(B.Left + 4, B.Top + 9), ColorToRGB(clInactiveCaption));
}

TEST_F(ReportList, ClicksToggleMarksUnlessRefused) {
  V->SetColumnCheckMode(1, cmBox);
  V->SetColumnCheckMode(2, cmRadio);
  std::vector<std::string> Log;
  // The handler may rewrite State. Forcing it to false for row 4 makes the "after" event report
  // "off", and the mark stays unset.
  V->OnBeforeCheckedChange = [&](TObject*, bool& State, int32_t c, int32_t r) {
    Log.push_back("before " + std::to_string(c) + "," + std::to_string(r) + (State ? " on" : " off"));
    if (r == 4) State = false; // row 4 may not be checked
  };
  V->OnCheckedChange = [&](TObject*, bool& State, int32_t c, int32_t r) {
    Log.push_back("after " + std::to_string(c) + "," + std::to_string(r) + (State ? " on" : " off"));
  };
  ClickCell(1, 1, 8);
  EXPECT_TRUE(V->ElemChecked(1, 1));
  ClickCell(1, 1, 8);
  EXPECT_FALSE(V->ElemChecked(1, 1));
  ClickCell(1, 1, 30); // beyond the box: no toggle
  EXPECT_FALSE(V->ElemChecked(1, 1));
  ClickCell(1, 4, 8);
  EXPECT_FALSE(V->ElemChecked(1, 4));
  // Each toggle yields a before/after pair. The click at Dx 30 adds no entry because it misses the
  // box.
  EXPECT_EQ(Log, (std::vector<std::string>{"before 1,1 on", "after 1,1 on", "before 1,1 off",
                                           "after 1,1 off", "before 1,4 on", "after 1,4 off"}));
  // In a radio column, clicking row 3 after row 2 leaves row 3 as the only mark.
  ClickCell(2, 2, 8);
  ClickCell(2, 3, 8);
  EXPECT_EQ(V->Data().FirstCheckedElemInCol(2), 3);
  EXPECT_EQ(V->Data().CountCheckedElemsInCol(2), 1);

  V->SetRowEnabled(5, false);
  // Clicks on a disabled row do not toggle. With empty check boxes hidden, an empty check cell
  // cannot be checked by clicking either.
  ClickCell(1, 5, 8);
  EXPECT_FALSE(V->ElemChecked(1, 5));
  V->SetElem(1, 5, "");
  V->Data().Cells().SetString(1, 2, ""); // an empty check cell
  V->SetShowEmptyCheckBoxes(false);
  ClickCell(1, 2, 8);
  EXPECT_FALSE(V->ElemChecked(1, 2));
}

TEST_F(ReportList, RowSelectionModes) {
  // The default mode keeps one selected row. Each of the two clicks raises a change, so the
  // counter reads 2.
  ClickCell(2, 2);
  ClickCell(2, 4);
  EXPECT_EQ(SelectedRows(), (std::vector<int32_t>{4}));
  EXPECT_EQ(SelChanges, 2);

  V->SetRowSelectMode(2);
  ClickCell(2, 1);
  ClickCell(2, 3, 40, TShiftState{ssCtrl});
  EXPECT_EQ(SelectedRows(), (std::vector<int32_t>{1, 3}));
  // The shift-click extends the anchor row 3's selected state over rows 3..5. Row 1 stays selected
  // from the ctrl-click.
  ClickCell(2, 5, 40, TShiftState{ssShift}); // the anchor's state to rows 3..5
  EXPECT_EQ(SelectedRows(), (std::vector<int32_t>{1, 3, 4, 5}));
  ClickCell(2, 2); // a plain click selects one row
  EXPECT_EQ(SelectedRows(), (std::vector<int32_t>{2}));
  // Without the ctrl requirement, a plain click adds row 4 to the selection instead of replacing
  // it.
  V->SetUseCtrlForMultiSel(false);
  ClickCell(2, 4);
  EXPECT_EQ(SelectedRows(), (std::vector<int32_t>{2, 4}));
  // Disabling row 2 removes it from the selection, so FirstSelectedRow becomes 4 and 4 of the 5
  // rows count as enabled.
  V->SetRowEnabled(2, false);
  EXPECT_EQ(V->FirstSelectedRow(), 4);
  EXPECT_EQ(V->NumEnabledRows(), 4);
  ClickAt(100, 190); // below the rows: all deselected
  EXPECT_EQ(V->NumSelectedRows(), 0);

  // Mode 0 selects no rows on a click.
  V->SetRowSelectMode(0);
  ClickCell(2, 1);
  EXPECT_EQ(V->NumSelectedRows(), 0);

  V->SelectColumn(2);
  EXPECT_EQ(V->FirstSelectedColumn(), 2);
  V->SelectAllColumns();
  EXPECT_EQ(V->NumSelectedColumns(), 3);
}

TEST_F(ReportList, ArrowKeysSelectTheCursorRow) {
  std::vector<uint16_t> Keys;
  V->OnCursorKeyAction = [&](TObject*, uint16_t K) { Keys.push_back(K); };
  ClickCell(2, 2);
  // Each arrow key is reported to the handler and moves the selected row by one, from 2 to 4. With
  // auto advance on, Enter moves the selection one row further down.
  Key(VK_DOWN);
  Key(VK_DOWN);
  EXPECT_EQ(SelectedRows(), (std::vector<int32_t>{4}));
  EXPECT_EQ(Keys, (std::vector<uint16_t>{VK_DOWN, VK_DOWN}));
  V->SetAutoAdvance(true);
  Type("\r");
  EXPECT_EQ(SelectedRows(), (std::vector<int32_t>{5}));
}

TEST_F(ReportList, HeaderClicksSortAscendingThenDescending) {
  // Column 1 holds d, b, e, c, a in rows 1..5.
  V->SelectRow(3); // "e"
  // The selection follows stored row 3, "e": it is 5th on screen ascending and 1st after the
  // second click sorts descending.
  ClickHeader(1);
  EXPECT_EQ(Shown(1), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
  EXPECT_TRUE(V->LastSortOrder());
  EXPECT_EQ(V->FirstSelectedRow(), 5); // the selection moved with its row
  ClickHeader(1);
  EXPECT_EQ(Shown(1), (std::vector<std::string>{"e", "d", "c", "b", "a"}));
  EXPECT_EQ(V->FirstSelectedRow(), 1);
  ClickHeader(2); // another column starts ascending
  EXPECT_EQ(Shown(2), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
  ClickHeader(1, 62); // within 4 pixels of the border: no sort
  EXPECT_EQ(V->LastSortColumn(), 2);
  V->SetSortEnabled(false);
  ClickHeader(1);
  EXPECT_EQ(V->LastSortColumn(), 2);

  // Inserting into a sorted list stores the shown order first. The empty row appears at position 2
  // among a..e, and the sort column resets to -1.
  V->Sort(1, -1, true);
  EXPECT_EQ(V->InsertRow(2), 2); // keeps the order shown and leaves the list unsorted
  EXPECT_EQ(Shown(1), (std::vector<std::string>{"a", "", "b", "c", "d", "e"}));
  EXPECT_EQ(V->LastSortColumn(), -1);
}

TEST_F(ReportList, SortTriangleMarksTheSortColumn) {
  V->Sort(1, -1, true);
  const TRect H = V->CellRect(0, 0);
  Form->PaintTo(Bmp);
  int Whites = 0;
  // The scan skips the cell's left text area and borders. More than 5 white pixels mark the
  // triangle in the sorted header, and the second header must have none.
  for (int32_t x = H.Left + 10; x < H.Right - 2; ++x)
    for (int32_t y = H.Top + 3; y < H.Bottom - 3; ++y) Whites += Bmp.Canvas().Pixels(x, y) == clWhite;
  EXPECT_GT(Whites, 5);
  const TRect H2 = V->CellRect(1, 0);
  int Whites2 = 0;
  for (int32_t x = H2.Left + 10; x < H2.Right - 2; ++x)
    for (int32_t y = H2.Top + 3; y < H2.Bottom - 3; ++y) Whites2 += Bmp.Canvas().Pixels(x, y) == clWhite;
  EXPECT_EQ(Whites2, 0);
}

TEST_F(ReportList, ColumnOrderIsAPermutationAppliedWhole) {
  V->SetColWidths(1, 50);
  // The three rejected orders are one entry short, a repeated column, and a column 0 out of range.
  // Each rejection leaves the identity order.
  const int32_t Bad1[] = {1, 2};
  const int32_t Bad2[] = {3, 3, 1};
  const int32_t Bad3[] = {2, 0, 3};
  for (std::span<const int32_t> Bad : {std::span<const int32_t>(Bad1), std::span<const int32_t>(Bad2),
                                        std::span<const int32_t>(Bad3)}) {
    EXPECT_FALSE(V->SetColumnOrder(Bad));
    EXPECT_EQ(V->ColumnOrder(1), 1); // nothing applied
  }
  const int32_t Good[] = {3, 1, 2};
  // Order {3,1,2} shows store column 3 first. Store column 1 lands in grid column 1, so both width
  // readers return its 50.
  ASSERT_TRUE(V->SetColumnOrder(Good));
  EXPECT_EQ(V->ColumnOrder(1), 3);
  EXPECT_EQ(V->GetColWidths(1), 50); // the width moved with its column
  EXPECT_EQ(V->ColWidths(1), 50);
  // The mouse reports store columns; the header click sorts the store column shown.
  const TRect R = V->CellRect(1, 2);
  // MouseCell reports the store column under grid column 1, which is 1. A point in the header row
  // reports Y -1, and once the common header is shown that point reads -2.
  const TGridCoord M = V->MouseCell(R.Left + 5, R.Top + 5);
  EXPECT_EQ(M.X, 1);
  EXPECT_EQ(M.Y, 2);
  EXPECT_EQ(V->MouseCell(R.Left + 5, 5).Y, -1);
  // A click in grid column 1's header sorts store column 1, the column shown there.
  ClickAt(R.Left + 20, 10);
  EXPECT_EQ(V->LastSortColumn(), 1);
  V->SetCommonHeaderVisible(true);
  EXPECT_EQ(V->MouseCell(R.Left + 5, 5).Y, -2);
  EXPECT_EQ(V->MouseCell(299, 199).X, 0);
}

TEST_F(ReportList, EmptyListShowsTheMessageCentredLineByLine) {
  V->SetNrOfRows(0);
  // "|" splits the message into lines. Red pixels spanning more than 14 rows show two lines, and a
  // horizontal centre within 3 of 150 shows centring in the 300-pixel-wide view.
  V->SetEmptyMessage("No readings|load a file");
  V->SetColorEmptyMsg(clRed);
  Form->PaintTo(Bmp);
  int32_t MinY = 999, MaxY = -1, MinX = 999, MaxX = -1;
  for (int32_t y = 0; y < 200; ++y)
    for (int32_t x = 0; x < 300; ++x)
      if (Bmp.Canvas().Pixels(x, y) == clRed) {
        MinY = std::min(MinY, y), MaxY = std::max(MaxY, y);
        MinX = std::min(MinX, x), MaxX = std::max(MaxX, x);
      }
  ASSERT_GE(MaxY, 0);
  EXPECT_GT(MaxY - MinY, 14); // two lines
  EXPECT_NEAR((MinX + MaxX) / 2, 150, 3);
  EXPECT_EQ(Bmp.Canvas().Pixels(5, 60), ColorToRGB(V->Color())); // the grid lines are covered
}

TEST_F(ReportList, InterRowIndicatorLine) {
  V->SetInterRowIndicatorPos(3);
  const TRect R = Cell(2, 3);
  // The indicator is a red line along the top edge of display row 3. Position 0 removes it.
  EXPECT_EQ(Pixel(R.Left + 10, R.Top), clRed);
  V->SetInterRowIndicatorPos(0);
  EXPECT_NE(Pixel(R.Left + 10, R.Top), clRed);
}

TEST_F(ReportList, FilterModes) {
  V->SetElem(3, 1, "Pump A");
  V->SetElem(3, 2, "pump B");
  V->SetElem(3, 3, "Valve A");
  V->SetElem(3, 4, "valve b");
  V->SetElem(3, 5, "Sensor");
  const int32_t Col3[] = {3};
  struct Case {
    const char* Exp;
    TFilterMode Mode;
    bool IgnoreCase;
    std::vector<std::string> Rows;
  } Cases[] = {
      {"pump", fmSimple, true, {"Pump A", "pump B"}},
      {"pump", fmSimple, false, {"pump B"}},
      {"valve & b | sensor", fmBoolean, true, {"valve b", "Sensor"}},
      {"^[pv].* [Bb]$", fmGrep, false, {"pump B", "valve b"}},
      {"", fmSimple, true, {"Pump A", "pump B", "Valve A", "valve b", "Sensor"}},
  };
  for (const Case& C : Cases) {
    // Only column 3 is searched. Simple mode matches substrings, boolean mode combines terms with
    // & and |, grep mode uses a regular expression, and an empty expression shows every row.
    V->FilterAndSort(C.Exp, Col3, C.IgnoreCase, C.Mode, -1, true);
    EXPECT_EQ(Shown(3), C.Rows) << C.Exp;
  }
  // Sorted while filtered; the handler's own verdict combines by its operator.
  V->OnBeforeFilter = [this](TObject*, int32_t Row, bool& Found, TLogicOp& Op) {
    Found = V->Elem(3, Row) == "Sensor";
    Op = loOR;
  };
  // "a" matches Pump A, Valve A and valve b, ignoring case. The handler ORs in Sensor, so 4 rows
  // show, sorted by column 3 descending. RowCount is 1 header plus 4 rows, which gives 5.
  V->FilterAndSort("a", Col3, true, fmSimple, 3, false);
  EXPECT_EQ(Shown(3), (std::vector<std::string>{"valve b", "Valve A", "Sensor", "Pump A"}));
  EXPECT_EQ(V->RowCount(), 5);
}

TEST_F(ReportList, InPlaceEditingKeepsTheMark) {
  V->SetColumnCheckMode(1, cmBox);
  V->SetElemChecked(1, 2, true);
  V->SetColumnEditable(1, true);
  std::vector<int32_t> Rows;
  V->OnSetEditText = [&](TObject*, int, int ARow, const std::string&) { Rows.push_back(ARow); };
  // The first click selects the cell and the second opens the editor. The editor shows the value
  // without its mark, and committing with Enter stores the mark again in front of the typed text.
  ClickCell(1, 2);
  ClickCell(1, 2);
  ASSERT_TRUE(V->EditorMode());
  EXPECT_EQ(V->InplaceEditor()->Text(), "b");
  Type("new\r");
  EXPECT_EQ(V->Data().Cells().GetString(1, 2), "Xnew");
  EXPECT_EQ(Rows, (std::vector<int32_t>{2}));
  V->SetRowEnabled(3, false); // no editing in a disabled row
  ClickCell(1, 3);
  ClickCell(1, 3);
  EXPECT_FALSE(V->EditorMode());
}

TEST_F(ReportList, RowEditorFieldsByFormat) {
  V->SetNrOfColumns(4);
  V->SetHeader(1, "Name");
  V->SetHeader(2, "Code");
  V->SetHeader(3, "Colour");
  V->SetHeader(4, "Serial");
  V->SetColumnFormat(1, "[s][150]");
  V->SetColumnFormat(2, "[i]rix4");
  V->SetColumnFormat(3, "[l:3]red|green|blue");
  V->SetColumnFormat(4, "[#s]fixed");
  V->SetElem(1, 3, "old");
  V->SetElem(2, 3, "");
  V->SetElem(3, 3, "green");
  std::string Caption;
  // The answer runs on the modal form that EditRowEntries builds. Its fields are named by kind and
  // column number.
  Host.PushModalAnswer([&](TForm& F) {
    Caption = F.Caption();
    auto* Name = dynamic_cast<TEdit*>(F.FindComponent("runtime_rlre_Edit1"));
    auto* Code = dynamic_cast<TNumIO*>(F.FindComponent("runtime_rlre_NumIO2"));
    auto* Colour = dynamic_cast<TComboBox*>(F.FindComponent("runtime_rlre_CBox3"));
    auto* Serial = dynamic_cast<TEdit*>(F.FindComponent("runtime_rlre_Edit4"));
    EXPECT_TRUE(Name && Code && Colour && Serial);
    if (!Name || !Code || !Colour || !Serial) return mrCancel;
    EXPECT_EQ(Name->Text(), "old");
    EXPECT_EQ(Name->Width(), 150);
    // Column 2 of row 3 is empty, so the field shows the format default "rix4": the row number
    // padded to four digits.
    EXPECT_EQ(Code->Text(), "0003"); // the default of an empty cell
    EXPECT_EQ(Colour->ItemIndex(), 1);
    EXPECT_EQ(Colour->DropDownCount(), 3);
    EXPECT_FALSE(Serial->Enabled());
    EXPECT_EQ(Serial->Text(), "fixed");
    Name->SetText("renamed");
    // Index 2 of red|green|blue writes back "blue" after mrOk. The cancelled answer further down
    // writes nothing back.
    Colour->SetItemIndex(2);
    return mrOk;
  });
  EXPECT_EQ(V->EditRowEntries(3, 10, 10), mrOk);
  EXPECT_EQ(Caption, "Editing Row 3");
  EXPECT_EQ(V->Elem(1, 3), "renamed");
  EXPECT_EQ(V->Elem(2, 3), "0003");
  EXPECT_EQ(V->Elem(3, 3), "blue");
  EXPECT_EQ(V->Elem(4, 3), "fixed");

  Host.PushModalAnswer([](TForm& F) {
    dynamic_cast<TEdit*>(F.FindComponent("runtime_rlre_Edit1"))->SetText("dropped");
    return mrCancel;
  });
  EXPECT_EQ(V->EditRowEntries(3, 10, 10), mrCancel);
  EXPECT_EQ(V->Elem(1, 3), "renamed");
}

// A date column whose format names no pattern shows and keeps its dates in the date field's
// own form, yyyy-mm-dd, the form the date sort reads.
TEST_F(ReportList, RowEditorKeepsTheDatesOfAPlainDateColumn) {
  V->SetColumnFormat(3, "[d]");
  V->SetElem(3, 2, "2024-03-05");
  std::string Shown;
  Host.PushModalAnswer([&](TForm& F) {
    // A "[d]" format gives column 3 a date picker field.
    auto* P = dynamic_cast<TDateTimePicker*>(F.FindComponent("runtime_rlre_DtPick3"));
    EXPECT_TRUE(P);
    if (P) Shown = P->Text();
    return mrOk;
  });
  EXPECT_EQ(V->EditRowEntries(2, 10, 10), mrOk);
  EXPECT_EQ(Shown, "2024-03-05");
  EXPECT_EQ(V->Elem(3, 2), "2024-03-05");
}

TEST_F(ReportList, EnabledRowsFirstScrollingAndAssign) {
  // Column 1 holds d, b, e, c, a in rows 1..5.
  V->SetRowEnabled(2, false);
  V->SetRowEnabled(5, false);
  // Enabled rows 1, 3 and 4 (d, e, c) come first as c, d, e, then disabled rows 2 and 5 as a, b.
  V->SortEnabledState(1, -1, true);
  EXPECT_EQ(Shown(1), (std::vector<std::string>{"c", "d", "e", "a", "b"}));

  V->SetNrOfRows(200);
  // Row 100 is selected and scrolled into the visible window.
  V->CenterScrollAndSelect(100);
  EXPECT_EQ(SelectedRows(), (std::vector<int32_t>{100}));
  EXPECT_LT(V->TopRow(), 100);
  EXPECT_GT(V->TopRow() + V->VisibleRowCount(), 100);

  V->SetColumnAlignment(2, taCenter);
  V->SetRowColPattern(3);
  const int32_t Order[] = {2, 3, 1};
  V->SetColumnOrder(Order);
  auto* W = Add<TReportListView>({0, 0, 100, 100});
  // W is expected to read c in row 1 and a disabled row 4. Both match the shown order c, d, e, a,
  // b stored as rows 1..5.
  W->Assign(*V);
  EXPECT_EQ(W->NrOfRows(), 200);
  EXPECT_EQ(W->Elem(1, 1), "c");
  EXPECT_EQ(W->ColumnAlignment(2), taCenter);
  EXPECT_EQ(W->RowColPattern(), 3);
  EXPECT_EQ(W->ColumnOrder(1), 2);
  EXPECT_FALSE(W->RowEnabled(4));
}

TEST_F(ReportList, WidthsCountTheCheckIndentOfBothModes) {
  V->SetElem(1, 1, "abcdefghij");
  const int32_t Plain = V->DetermineMaxColWidth(1, false);
  V->SetColumnCheckMode(1, cmRadio);
  const int32_t Radio = V->DetermineMaxColWidth(1, false);
  V->SetColumnCheckMode(1, cmBox);
  EXPECT_EQ(V->DetermineMaxColWidth(1, false), Radio);
  // Box and radio columns add the same indent, at least 16 pixels beyond the plain text width.
  // Column 9 does not exist and reports 10.
  EXPECT_GE(Radio, Plain + 16);
  EXPECT_EQ(V->DetermineMaxColWidth(9, true), 10);
  // The text is wider than 20 pixels, so the width stops at the last argument, 20.
  V->AutoColWidth(1, false, 0, 20);
  EXPECT_EQ(V->GetColWidths(1), 20);
  // Column 2 absorbs the remaining space, so the three widths plus 3 pixels equal the client
  // width.
  V->ExpandColWidth(2, 0);
  EXPECT_EQ(V->GetColWidths(1) + V->GetColWidths(2) + V->GetColWidths(3) + 3,
            V->ClientRect().Width());
}

TEST_F(ReportList, NarrowColumnsAbbreviateWithoutFailing) {
  V->SetElem(1, 1, "a rather long text that does not fit");
  V->SetElem(3, 1, "another long text, right aligned");
  V->SetColumnAlignment(3, taRightJustify);
  V->SetColumnCheckMode(2, cmBox);
  // The widths include 0 and 5, narrower than any check indent or text. Painting must still
  // complete for every column alignment.
  for (int32_t W : {0, 5, 20, 40}) {
    V->SetColWidths(1, W);
    V->SetColWidths(2, W);
    V->SetColWidths(3, W);
    Form->PaintTo(Bmp); // no division by a zero width, no cut beyond the text
  }
}

} // namespace

// The numeric table editor: layout, cell texts, decimal places, marks and the empty flag,
// structure, and editing by typing through the headless host.
#include <gtest/gtest.h>

#include <string>

#include "ZEF_ntabed.h"
#include "support/form_fixture.h"

using namespace zef;

namespace {

// Each test gets a fresh 300 x 200 TNTabEd on the fixture's form. Its change, cell-state and
// layout events each feed a counter, so a test can reset a counter and then count the events one
// call raises.
class NTabEd : public test::FormTest {
protected:
  void SetUp() override {
    FormTest::SetUp();
    E = Add<TNTabEd>({0, 0, 300, 200});
    E->OnChange = [this](TObject*) { ++Changes; };
    E->OnCellStateChanged = [this](TObject*) { ++StateChanges; };
    E->OnLayoutChanged = [this](TObject*) { ++LayoutChanges; };
  }
  // Clicks data cell (c, r) twice, which opens the editor on it.
  void ClickCell(int32_t C, int32_t R) {
    // A data cell is moved into grid coordinates by the fixed lines in front of it. A visible
    // attribute row adds one leading column, and a visible attribute column adds one leading row.
    // With the defaults, data cell (1, 1) is grid cell (2, 1).
    const TRect Rc =
        E->CellRect(C + (E->AttribRowVisible() ? 1 : 0), R + (E->AttribColVisible() ? 1 : 0));
    // Clicking the centre of the rectangle (integer halves) keeps the click inside the cell
    // whatever its size.
    Host.Click(*Form, (Rc.Left + Rc.Right) / 2, (Rc.Top + Rc.Bottom) / 2);
  }
  // Selects data cell (c, r), types Text and presses Return.
  void TypeInto(int32_t C, int32_t R, const std::string& Text) {
    ClickCell(C, R);
    // The trailing "\r" is the Return that commits the text typed into the editor.
    Type(Text + "\r");
  }
  TNTabEd* E = nullptr;
  int Changes = 0, StateChanges = 0, LayoutChanges = 0;
};

// The default is 3 data columns by 4 data rows; the grid adds 2 fixed columns and 1 fixed row,
// giving 5 x 5. ColWidths counts by data index: 0 is the row-name column and -1 the attribute
// column.
TEST_F(NTabEd, NewControlLayout) {
  EXPECT_EQ(E->NrOfColumns(), 3);
  EXPECT_EQ(E->NrOfRows(), 4);
  EXPECT_TRUE(E->AttribRowVisible());
  EXPECT_FALSE(E->AttribColVisible());
  EXPECT_EQ(E->FixedCols(), 2);
  EXPECT_EQ(E->FixedRows(), 1);
  EXPECT_EQ(E->ColCount(), 5);
  EXPECT_EQ(E->RowCount(), 5);
  EXPECT_EQ(E->ColWidths(0), 80);
  EXPECT_EQ(E->ColWidths(-1), 32);
  for (int32_t C = 1; C <= 3; ++C) {
    EXPECT_EQ(E->Precision(C), 3);
    // Row 4 is the last data row, so every data cell starts at zero.
    EXPECT_EQ(E->Elem(C, 4), 0.0);
  }
  // With precision 3, zero is written with three decimals.
  EXPECT_EQ(E->CellText(1, 1), "0.000");
}

TEST_F(NTabEd, AttributeLinesMoveFixedCellsAndWidths) {
  // While the attribute column is shown, data column 1 is grid column 2.
  E->SetColWidths(1, 50); // grid column 2
  LayoutChanges = 0;
  E->SetAttribRowVisible(true); // unchanged: nothing happens
  EXPECT_EQ(LayoutChanges, 0);
  // Hiding the attribute column drops one fixed column. The stored width moves from grid column 2
  // to grid column 1, so widths stay with their data columns.
  E->SetAttribRowVisible(false);
  EXPECT_EQ(E->FixedCols(), 1);
  EXPECT_EQ(E->ColCount(), 4);
  EXPECT_EQ(E->TCustomGrid::ColWidths(1), 50);
  E->SetAttribRowVisible(true);
  // Showing it again puts the attribute width of 32 back in grid column 1 and shifts the 50 to
  // grid column 2.
  EXPECT_EQ(E->TCustomGrid::ColWidths(1), 32);
  EXPECT_EQ(E->TCustomGrid::ColWidths(2), 50);
  E->SetAttribColVisible(true);
  EXPECT_EQ(E->FixedRows(), 2);
  EXPECT_EQ(E->RowCount(), 6);
  // Only the three real changes (hide, show and the attribute column) raised layout events; the
  // no-op at the start did not.
  EXPECT_EQ(LayoutChanges, 3);
}

TEST_F(NTabEd, CellTextsByStateScaleAndDecimals) {
  E->SetElem(1, 1, 3.14159);
  E->SetDecPlaces(1, 2);
  EXPECT_EQ(E->CellText(1, 1), "3.14");
  // Decimals are clamped to -1..10, so -5 becomes -1 and 12 becomes 10.
  E->SetDecPlaces(1, -5);
  EXPECT_EQ(E->Precision(1), -1);
  E->SetDecPlaces(1, 12);
  EXPECT_EQ(E->Precision(1), 10);
  // Column 9 does not exist in a 3-column table; the setter ignores it and Precision reports 0.
  E->SetDecPlaces(9, 2); // outside: ignored
  EXPECT_EQ(E->Precision(9), 0);

  // The not-a-number state replaces the numeric text.
  E->SetCellState(2, 1, dtsNotANumber);
  EXPECT_EQ(E->CellText(2, 1), "-nan-");
  // The empty flag takes precedence over the not-a-number text, and the cell then does not count
  // as a number.
  E->SetIsEmpty(2, 1, true);
  EXPECT_EQ(E->CellText(2, 1), "");
  EXPECT_FALSE(E->IsNumber(2, 1));

  // A nominal column shows the identifier registered for the value's integer. 2.2 gives 2, which
  // is "red". Values without an identifier show "nominal:" plus the integer, as 0 and 151 do here.
  E->Data->SetMScaleType(3, mstNominal);
  E->Data->SetNominalID(3, 2, "red");
  E->SetElem(3, 1, 2.2);
  E->SetElem(3, 2, 0);
  E->SetElem(3, 3, 151);
  EXPECT_EQ(E->CellText(3, 1), "red");
  EXPECT_EQ(E->CellText(3, 2), "nominal:0");
  EXPECT_EQ(E->CellText(3, 3), "nominal:151");
}

TEST_F(NTabEd, CategoricalValuesRoundHalvesToEven) {
  // As shown in the cell and as offered to the editor.
  E->Data->SetMScaleType(1, mstNominal);
  E->Data->SetNominalID(1, 2, "two");
  E->Data->SetNominalID(1, 4, "four");
  struct Case {
    double Value;
    const char* Text;
    const char* EditText;
  };
  // Exact halves go to the even integer: 2.5 and 1.5 give 2, 3.5 and 4.5 give 4, 0.5 gives 0, -2.5
  // gives -2 and 150.5 gives 150. 2.5000001 is not a half and gives 3. The editor shows the
  // identifier, or the bare integer when there is none.
  const Case Cases[] = {{2.5, "two", "two"},           {3.5, "four", "four"},
                        {1.5, "two", "two"},           {4.5, "four", "four"},
                        {0.5, "nominal:0", "0"},       {-2.5, "nominal:-2", "-2"},
                        {150.5, "nominal:150", "150"}, {2.5000001, "nominal:3", "3"}};
  for (const Case& C : Cases) {
    E->SetElem(1, 1, C.Value);
    EXPECT_EQ(E->CellText(1, 1), C.Text) << C.Value;
    // The second click on the selected cell opens the inplace editor.
    ClickCell(1, 1);
    ClickCell(1, 1);
    ASSERT_NE(E->InplaceEditor(), nullptr);
    EXPECT_EQ(E->InplaceEditor()->Text(), C.EditText) << C.Value;
    // Escape closes the editor without storing, so every case starts from a closed editor.
    Key(VK_ESCAPE);
  }
}

TEST_F(NTabEd, MarksAndEmptyFlagKeepOtherBitsAndRaiseEvents) {
  E->SetCellState(1, 1, dtsLocked);
  StateChanges = 0;
  E->SetElemMarkedA(1, 1, true);
  E->SetElemMarkedB(2, 2, true);
  E->SetIsEmpty(1, 1, true);
  // Each setter changes only its own bit, so the lock set earlier survives.
  EXPECT_EQ(E->CellState(1, 1), dtsLocked | dtsMarkA | dtsEmpty);
  // Each of the three setter calls raised one state event.
  EXPECT_EQ(StateChanges, 3);
  EXPECT_TRUE(E->IfRowMarked(2));
  EXPECT_FALSE(E->IfRowMarked(3));
  // A column outside the table simply reports unmarked.
  EXPECT_FALSE(E->IfColumnMarked(9));
  // Every cell's A and B marks are swapped.
  E->ExchangeMarkings();
  EXPECT_TRUE(E->ElemMarkedB(1, 1));
  EXPECT_TRUE(E->ElemMarkedA(2, 2));
  E->MarkAllElemsA();
  // All 3 x 4 = 12 cells now carry mark A, and the single B mark at (1, 1) is still there.
  EXPECT_EQ(E->NrOfMarkedDataA(), 12);
  EXPECT_EQ(E->NrOfMarkedDataB(), 1);
  E->UnMarkAllElems();
  EXPECT_FALSE(E->IfAnyMarked());
  // Unmarking clears both mark bits but leaves the lock and empty bits.
  EXPECT_EQ(E->CellState(1, 1), dtsLocked | dtsEmpty);
}

TEST_F(NTabEd, CellsArePaintedInTheirMarkColourAndAsTheRenderEventSays) {
  // 88888 with no decimals gives text wide enough to yield countable pixels.
  E->SetElem(1, 1, 88888);
  E->SetElem(2, 1, 88888);
  E->SetDecPlaces(1, 0);
  E->SetDecPlaces(2, 0);
  E->SetElemMarkedA(1, 1, true);
  int Rendered = 0;
  // The handler may rewrite the text, colours and style before a cell is drawn. Here only data
  // cell (2, 1) is changed.
  E->OnBeforeRenderCell = [&](TObject*, int32_t C, int32_t R, std::string& Text, TColor& Fg,
                              TColor& Bg, TFontStyles&) {
    ++Rendered;
    if (C == 2 && R == 1) {
      Text = "WWWW";
      Fg = clLime;
      Bg = clYellow;
    }
  };
  // Counts the pixels of one colour in grid row 1 of the given grid column; reading a pixel makes
  // the form paint.
  const auto Count = [&](int GridCol, TColor Col) {
    const TRect R = E->CellRect(GridCol, 1);
    int N = 0;
    for (int32_t Y = R.Top; Y < R.Bottom; ++Y)
      for (int32_t X = R.Left; X < R.Right; ++X) N += Pixel(X, Y) == Col;
    return N;
  };
  // Grid column 2 is data column 1, which carries mark A and shows red. Grid column 3 is data
  // column 2, painted with the handler's lime text over a yellow background.
  EXPECT_GT(Count(2, clRed), 10);
  EXPECT_GT(Count(3, clLime), 10);
  EXPECT_GT(Count(3, clYellow), 100);
  // The handler runs at least once for each of the 12 data cells.
  EXPECT_GE(Rendered, 12);
}

TEST_F(NTabEd, TopRowAndLeftColAreClampedToTheTable) {
  E->SetNrOfRows(50);
  E->SetTopRow(9);
  EXPECT_EQ(E->TopRow(), 9);
  E->SetTopRow(-3);
  // A top row above the first data row is clamped to row 1.
  EXPECT_EQ(E->TopRow(), 1);
  E->SetLeftCol(99);
  // A left column past the table is clamped; with 3 data columns it ends up between 1 and 3.
  EXPECT_LE(E->LeftCol(), 3);
  EXPECT_GE(E->LeftCol(), 1);
}

TEST_F(NTabEd, WidthsByDataIndexAndAutoSizes) {
  // Setter and getter count columns alike, by data index, with the attribute column shown
  // (grid column 1) or hidden.
  E->SetColWidths(-1, 40);
  E->SetColWidths(0, 70);
  E->SetColWidths(2, 55);
  EXPECT_EQ(E->ColWidths(-1), 40);
  EXPECT_EQ(E->ColWidths(0), 70);
  EXPECT_EQ(E->ColWidths(2), 55);
  // Data column 2 is grid column 3 while the attribute column is shown.
  EXPECT_EQ(E->TCustomGrid::ColWidths(3), 55);
  E->SetAttribRowVisible(false);
  EXPECT_EQ(E->GetColWidths(-1), 0);
  EXPECT_EQ(E->ColWidths(-1), 0);
  EXPECT_EQ(E->ColWidths(2), 55);
  E->SetColWidths(3, 61);
  EXPECT_EQ(E->ColWidths(3), 61);
  E->SetAttribRowVisible(true);
  EXPECT_EQ(E->GetColWidths(-1), 40); // remembered
  EXPECT_EQ(E->ColWidths(3), 61);

  TCanvas& Cv = E->Canvas();
  Cv.SetFont(E->Font());
  // The third argument is added to a margin of 8: 0 gives +8 and 3 gives +11. With only short
  // default row names, the row-name column is sized to the text "999:9999".
  EXPECT_EQ(E->AutoColWidth(0, true, 0), Cv.TextWidth("999:9999") + 8);
  E->SetRowName(2, "a rather long row name");
  // The longest row name now sets the width: its text width plus 8 plus the extra 3.
  EXPECT_EQ(E->AutoColWidth(0, true, 3), Cv.TextWidth("a rather long row name") + 11);
  E->SetElem(1, 3, -12345.678);
  E->SetColName(1, "x");
  // For data column 1, the widest cell text "-12345.678" (three decimals) is wider than the name
  // "x". The result is also stored as that column's width.
  EXPECT_EQ(E->AutoColWidth(1, false, 0), Cv.TextWidth(E->CellText(1, 3)) + 8);
  EXPECT_EQ(E->GetColWidths(1), Cv.TextWidth(E->CellText(1, 3)) + 8);
  EXPECT_EQ(E->AutoColWidth(-1, true, 0), Cv.TextWidth("Attrib") + 8);
  // A column outside the table with an extra of -20 yields 4.
  EXPECT_EQ(E->AutoColWidth(9, true, -20), 4);
  // AutoRowHeight also stores its result as the height of grid row 2.
  const int32_t H = E->AutoRowHeight(2, 1);
  EXPECT_GE(H, 8);
  EXPECT_EQ(E->RowHeights(2), H);
  E->SetOptimizeRowHeight(true);
  Pixel(0, 0); // paints
  // With row-height optimisation on, painting sets the default row height one pixel above the
  // measured height.
  EXPECT_EQ(E->DefaultRowHeight(), H + 1);
}

TEST_F(NTabEd, StructureKeepsDecimalsWithTheirColumns) {
  E->SetDecPlaces(1, 1);
  E->SetDecPlaces(2, 2);
  E->SetDecPlaces(3, 5);
  E->InsertColumn(2);
  ASSERT_EQ(E->NrOfColumns(), 4);
  EXPECT_EQ(E->ColCount(), 6);
  // Inserting before column 2 shifts the old columns 2 and 3 to 3 and 4, and their decimals go
  // with them.
  EXPECT_EQ(E->Precision(3), 2);
  EXPECT_EQ(E->Precision(4), 5);
  E->RemoveColumn(1);
  EXPECT_EQ(E->Precision(1), 1); // the inserted column took its left neighbour's
  EXPECT_EQ(E->Precision(2), 2);
  EXPECT_EQ(E->Precision(3), 5);
  // Mirroring reverses the column order, so the last column's 5 decimals come first.
  E->MirrorColumns();
  EXPECT_EQ(E->Precision(1), 5);
  E->SetNrOfColumns(5); // new columns take the last column's decimals
  // After mirroring the columns hold 5, 2 and 1 decimals, so the new columns 4 and 5 copy the 1.
  EXPECT_EQ(E->Precision(4), 1);
  EXPECT_EQ(E->Precision(5), 1);

  // An insertion index more than one past the last row is ignored; one past the last row appends.
  E->InsertRow(E->NrOfRows() + 2);
  EXPECT_EQ(E->NrOfRows(), 4);
  E->InsertRow(E->NrOfRows() + 1);
  EXPECT_EQ(E->NrOfRows(), 5);
  EXPECT_EQ(E->RowCount(), 6);
  E->SetNrOfRows(1);
  // Removing the only row leaves the table at one row.
  E->RemoveRow(1);
  EXPECT_EQ(E->NrOfRows(), 1);
}

TEST_F(NTabEd, SortingMovesDecimalsOnlyWithTheHeadings) {
  for (int32_t C = 1; C <= 3; ++C) {
    E->SetElem(C, 1, 4 - C); // row 1: 3 2 1
    E->SetDecPlaces(C, C);   // 1 2 3
    E->SetColName(C, std::string(1, static_cast<char>('a' + C - 1)));
  }
  // With the last argument false, the values of row 1 are sorted ascending while names and
  // decimals stay in place.
  ASSERT_TRUE(E->SortCols(1, true, 1, 1, 3, 4, false));
  EXPECT_EQ(E->Elem(1, 1), 1.0);
  EXPECT_EQ(E->ColName(1), "a");
  EXPECT_EQ(E->Precision(1), 1);
  // Sorting by name descending moves whole headings, so "c" arrives first with its 3 decimals.
  ASSERT_TRUE(E->SortColNames(false, 1, 1, 3, 4));
  EXPECT_EQ(E->ColName(1), "c");
  EXPECT_EQ(E->Precision(1), 3);
  EXPECT_EQ(E->Precision(3), 1);
  // With the last argument true, the headings travel with the values, which brings "a" and its 1
  // decimal back to column 1.
  ASSERT_TRUE(E->SortCols(1, true, 1, 1, 3, 4, true));
  EXPECT_EQ(E->ColName(1), "a");
  EXPECT_EQ(E->Precision(1), 1);
  EXPECT_EQ(E->FindColIndex("b"), 2);
  // A sort whose key index lies outside the table returns false.
  EXPECT_FALSE(E->SortRows(9, true, 1, 1, 3, 4, true));
}

TEST_F(NTabEd, ExchangingTables) {
  TDataTable Outside(5, 2);
  Outside.SetElem(5, 2, 7);
  // The control now shows the outside table: 5 + 2 = 7 grid columns and 2 + 1 = 3 grid rows. Its
  // columns get the default 3 decimals.
  E->AssignAnotherDataMatrix(&Outside);
  EXPECT_EQ(E->NrOfColumns(), 5);
  EXPECT_EQ(E->ColCount(), 7);
  EXPECT_EQ(E->RowCount(), 3);
  EXPECT_EQ(E->Precision(5), 3);
  Changes = 0;
  Outside.SetElem(1, 1, 2); // the control hears the outside table
  EXPECT_EQ(Changes, 1);

  auto* Other = Add<TNTabEd>({0, 0, 100, 100});
  Other->SetDecPlaces(2, 6);
  Other->SetElemMarkedA(1, 1, true);
  // The other control has the default 3 x 4 size, but this control shows 5 x 2.
  EXPECT_FALSE(E->CopyCellStatesFrom(*Other)); // sizes differ
  // The contents are written into the table the control currently shows, so the outside table
  // takes the other control's 3 columns. Decimals and marks are copied too.
  E->CopyContentsFrom(*Other);
  EXPECT_EQ(Outside.NrOfColumns(), 3);
  EXPECT_EQ(E->ColCount(), 5);
  EXPECT_EQ(E->Precision(2), 6);
  EXPECT_TRUE(E->ElemMarkedA(1, 1));
  Other->SetElemMarkedB(3, 3, true);
  // Now that the sizes match, the cell states are copied.
  EXPECT_TRUE(E->CopyCellStatesFrom(*Other));
  EXPECT_TRUE(E->ElemMarkedB(3, 3));
}

TEST_F(NTabEd, OutsideTableFreedFirstLeavesAnOwnTable) {
  auto Outside = std::make_unique<TDataTable>(2, 6);
  E->AssignAnotherDataMatrix(Outside.get());
  // After the outside table is freed, the control keeps working on a table of its own with the
  // same 6 rows.
  Outside.reset();
  EXPECT_EQ(E->NrOfRows(), 6);
  E->SetElem(2, 6, 1);
  EXPECT_EQ(E->Elem(2, 6), 1.0);
}

TEST_F(NTabEd, RefusedSizeRaisesAndKeepsTheTable) {
  // A refused size, whether huge or zero rows, raises EZEFError and leaves the dimensions as they
  // were.
  EXPECT_THROW(E->Redimension(100000, 100000), EZEFError);
  EXPECT_THROW(E->SetNrOfRows(0), EZEFError);
  EXPECT_EQ(E->NrOfColumns(), 3);
  EXPECT_EQ(E->RowCount(), 5);
}

TEST_F(NTabEd, SuppressPaintHoldsBackEveryEvent) {
  E->SetSuppressPaint(true);
  E->SetElem(1, 1, 2);
  E->SetElemMarkedA(1, 1, true);
  E->SetDecPlaces(1, 1);
  // While painting is suppressed, none of the three events fire.
  EXPECT_EQ(Changes + StateChanges + LayoutChanges, 0);
  E->SetSuppressPaint(false);
  E->SetElem(1, 1, 3);
  // After suppression ends, the next change raises exactly one event; the held-back changes are
  // not counted.
  EXPECT_EQ(Changes, 1);
}

TEST_F(NTabEd, ClearGivesDefaultHeadingsAndKeepsLocks) {
  E->SetElem(1, 1, 5);
  E->SetCellState(2, 2, dtsLocked | dtsMarkA);
  E->SetDecPlaces(3, 7);
  E->SetColName(1, "Height");
  // Clear zeroes the values and drops marks but keeps locks. It resets names to "C-n" and "R-n"
  // and decimals to 3, and leaves the column-0 name empty.
  E->Clear();
  EXPECT_EQ(E->Elem(1, 1), 0.0);
  EXPECT_EQ(E->CellState(2, 2), dtsLocked);
  EXPECT_EQ(E->ColName(1), "C-1");
  EXPECT_EQ(E->RowName(4), "R-4");
  EXPECT_EQ(E->Precision(3), 3);
  EXPECT_EQ(E->ColName(0), "");
}

TEST_F(NTabEd, TypingStoresNumbersAndFlagsInvalidText) {
  E->SetIsEmpty(2, 1, true);
  E->SetElemMarkedA(1, 2, true);
  Changes = 0;
  TypeInto(1, 1, "3,5");
  EXPECT_EQ(E->Elem(1, 1), 3.5);
  EXPECT_GT(Changes, 0);
  TypeInto(1, 2, " -1.25e2 ");
  EXPECT_EQ(E->Elem(1, 2), -125.0);
  // Typing a value keeps the cell's mark A bit.
  EXPECT_EQ(E->CellState(1, 2), dtsMarkA);
  // Unparsable text stores 0 and sets the not-a-number state; a later valid entry clears it.
  TypeInto(1, 3, "abc");
  EXPECT_EQ(E->Elem(1, 3), 0.0);
  EXPECT_EQ(E->CellText(1, 3), "-nan-");
  TypeInto(1, 3, "2");
  EXPECT_TRUE(E->IsNumber(1, 3));
  TypeInto(2, 1, "9"); // the empty flag stays
  EXPECT_EQ(E->Elem(2, 1), 9.0);
  EXPECT_EQ(E->CellText(2, 1), "");
}

TEST_F(NTabEd, TypingIntoCategoricalCellChangesOnlyTheValue) {
  E->Data->SetMScaleType(1, mstOrdinal);
  E->Data->SetNominalID(1, 4, "high");
  E->SetCellState(1, 1, dtsMarkB | dtsEmpty);
  // Identifiers match regardless of case, so "HIGH" stores 4. The mark and empty bits stay.
  TypeInto(1, 1, "HIGH");
  EXPECT_EQ(E->Elem(1, 1), 4.0);
  EXPECT_EQ(E->CellState(1, 1), dtsMarkB | dtsEmpty);
  // A plain integer is taken as the value itself, but a non-integer in a categorical column sets
  // the not-a-number state.
  TypeInto(1, 2, "7");
  EXPECT_EQ(E->Elem(1, 2), 7.0);
  TypeInto(1, 3, "1.5");
  EXPECT_EQ(E->CellState(1, 3), dtsNotANumber);
}

TEST_F(NTabEd, PickListOffersTheColumnsIdentifiersInOrder) {
  E->Data->SetMScaleType(2, mstNominal);
  E->Data->SetNominalID(2, 3, "c");
  E->Data->SetNominalID(2, 1, "a");
  // The drop-down row count is passed on to the pick-list editor.
  E->SetNomEditDropDownCount(5);
  ClickCell(2, 1);
  ClickCell(2, 1);
  auto* Ed = dynamic_cast<TInplaceEditList*>(E->InplaceEditor());
  ASSERT_NE(Ed, nullptr);
  EXPECT_EQ(Ed->EditStyle(), esPickList);
  EXPECT_EQ(Ed->DropDownRows(), 5);
  // The callback replaces the list, so the stale entry disappears. Identifiers come in value
  // order, not in the order they were registered.
  std::vector<std::string> Items{"stale"};
  Ed->OnGetPickListItems(E->Col(), E->Row(), Items);
  EXPECT_EQ(Items, (std::vector<std::string>{"a", "c"}));
}

TEST_F(NTabEd, DraggingReportsEachNewSelectionOnce) {
  const TRect From = E->CellRect(2, 1), To = E->CellRect(3, 2);
  Host.MouseDown(*Form, From.Left + 5, From.Top + 5);
  // The first move after the press starts the drag. The handler is attached afterwards, so that
  // move is not counted.
  Host.MouseMove(*Form, From.Left + 6, From.Top + 5);
  int Selections = 0;
  E->OnSelectionChanged = [&](TObject*) { ++Selections; };
  Host.MouseMove(*Form, From.Left + 7, From.Top + 5); // same cell: no event
  EXPECT_EQ(Selections, 0);
  // Entering another cell with the left button held reports once. The selection spans grid columns
  // 2..3 and rows 1..2.
  Host.MouseMove(*Form, To.Left + 5, To.Top + 5, {ssLeft});
  EXPECT_EQ(Selections, 1);
  EXPECT_EQ(E->Selection(), (TGridRect{2, 1, 3, 2}));
  Host.MouseMove(*Form, To.Left + 6, To.Top + 5, {ssLeft});
  EXPECT_EQ(Selections, 1);
  Host.MouseUp(*Form, To.Left + 6, To.Top + 5);
}

TEST_F(NTabEd, LockedCellsAndReadOnlyRefuseTyping) {
  E->SetCellState(1, 1, dtsLocked);
  TypeInto(1, 1, "42");
  // A locked cell stores nothing typed into it.
  EXPECT_EQ(E->Elem(1, 1), 0.0);
  Key(VK_DOWN); // editing was switched off on the locked cell; the next one takes typing
  Type("5\r");
  EXPECT_EQ(E->Elem(1, 2), 5.0);
  E->SetDataReadOnly(true);
  TypeInto(2, 2, "42");
  // Read-only data refuses typing in any cell.
  EXPECT_EQ(E->Elem(2, 2), 0.0);
}

TEST_F(NTabEd, AutoAdvanceMovesTheCursor) {
  TypeInto(1, 1, "1");
  // By default, Return moves the cursor down one row.
  EXPECT_EQ(E->Row(), 2);
  E->SetAutoAdvanceDir(orHoriz);
  TypeInto(1, 3, "1");
  EXPECT_EQ(E->Col(), 3); // grid column of data column 2
}

} // namespace

/*
 * Tests for TDataTable, a grid of double cells addressed 1-based by (column, row), where each cell
 * also carries a state byte, each row and column has a name and an attribute byte, and each column
 * has a measurement scale type and nominal identifiers. The fixture builds a 3 x 4 table, and its
 * Row and Col helpers read one line back for comparison. The tests check that out-of-range access
 * does nothing, and that names are truncated. They cover resizing, inserting, removing and
 * mirroring lines, mark operations, sorts and the exchange events they report, block statistics,
 * free notifications, update batching, copying and clearing. They also run large-table checks,
 * SortOrderOfKeys against std::stable_sort, and the ASC text export.
 */
#include "ZEF_datatable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "rtl/strings.h"
#include "support/temp_dir.h"

namespace zef {
namespace {

// A 3 x 4 table whose cell (c, r) holds 10 c + r, with names and attributes by index.
class DataTable : public ::testing::Test {
protected:
  void SetUp() override {
    // Resize must come first, because the setters drop writes outside the current size.
    T.Resize(3, 4);
    for (int C = 1; C <= 3; ++C) {
      T.SetColName(C, "C" + std::to_string(C));
      T.SetColAttrib(C, uint8_t(C));
      for (int R = 1; R <= 4; ++R) {
        T.SetElem(C, R, 10 * C + R);
        // Only row 2 is marked with dtsMarkA; later tests trace their expected states from this.
        T.SetCellState(C, R, uint8_t(R == 2 ? dtsMarkA : 0));
      }
    }
    for (int R = 1; R <= 4; ++R) {
      T.SetRowName(R, "R" + std::to_string(R));
      T.SetRowAttrib(R, uint8_t(100 + R));
    }
  }
  // The values of one row, or of one column.
  std::vector<double> Row(int R) const {
    std::vector<double> V;
    for (int C = 1; C <= T.NrOfColumns(); ++C) V.push_back(T.GetElem(C, R));
    return V;
  }
  std::vector<double> Col(int C) const {
    std::vector<double> V;
    for (int R = 1; R <= T.NrOfRows(); ++R) V.push_back(T.GetElem(C, R));
    return V;
  }
  TDataTable T;
};

TEST_F(DataTable, OutsideReadsAreNeutralAndWritesIgnored) {
  int Calls = 0;
  T.OnChange = [&](TObject*) { ++Calls; };
  T.OnChangeSetup = [&](TObject*) { ++Calls; };
  // Each pair lies outside columns 1..3 or rows 1..4, so the writes are dropped and the reads
  // return zero, no state and not a number.
  for (auto [C, R] : {std::pair{0, 1}, {4, 1}, {1, 0}, {1, 5}, {-3, 99}}) {
    T.SetElem(C, R, 5);
    T.SetCellState(C, R, 7);
    EXPECT_EQ(T.GetElem(C, R), 0);
    EXPECT_EQ(T.GetCellState(C, R), 0);
    EXPECT_FALSE(T.GetIsNumber(C, R));
  }
  T.SetColName(4, "x");
  T.SetRowName(0, "x");
  T.SetColAttrib(0, 1);
  T.SetRowAttrib(5, 1);
  T.SetMScaleType(4, mstNominal);
  T.SetNominalID(4, 1, "a");
  // Ordinals 151 and 0 are refused, while 150 is accepted in a later test, so valid ordinals run
  // from 1 to 150.
  T.SetNominalID(1, 151, "a");
  T.SetNominalID(1, 0, "a");
  // Dropped writes must not raise OnChange or OnChangeSetup.
  EXPECT_EQ(Calls, 0);
  EXPECT_EQ(T.GetColName(4), "");
  EXPECT_EQ(T.GetRowName(0), "");
  EXPECT_EQ(T.GetColAttrib(-1), 0);
  EXPECT_EQ(T.GetRowAttrib(5), 0);
  EXPECT_EQ(T.GetMScaleType(9), mstUndefined);
  EXPECT_EQ(T.GetNominalID(1, 151), "");
  EXPECT_EQ(T.OrdinalOfNominalID(4, "a", true), 0);
}

TEST_F(DataTable, CellStatesAndNumbers) {
  T.SetCellState(1, 1, dtsNotANumber);
  T.SetCellState(2, 1, dtsEmpty);
  // Locked and MarkB bits do not stop a cell from counting as a number; only dtsNotANumber and
  // dtsEmpty do.
  T.SetCellState(3, 1, dtsLocked | dtsMarkB);
  EXPECT_FALSE(T.GetIsNumber(1, 1));
  EXPECT_FALSE(T.GetIsNumber(2, 1));
  EXPECT_TRUE(T.GetIsNumber(3, 1));
  EXPECT_EQ(T.GetElem(1, 1), 11);  // the value stays behind the state
}

TEST_F(DataTable, NamesAndIdentifiersAreCutByCharacters) {
  std::string Long;
  for (int K = 0; K < 60; ++K) Long += "\xC3\xA4";  // 60 times a-umlaut, two bytes each
  T.SetColName(1, Long);
  // Names are cut to 50 characters counted as UTF-8 code points, not bytes: 60 two-byte characters
  // become 50 characters in 100 bytes, and no character is split.
  EXPECT_EQ(Utf8Length(T.GetColName(1)), 50u);
  EXPECT_TRUE(IsValidUtf8(T.GetColName(1)));
  T.SetRowName(2, std::string(80, 'r'));
  EXPECT_EQ(T.GetRowName(2), std::string(50, 'r'));

  T.SetMScaleType(2, mstNominal);
  // A scale value outside the enumeration leaves the previous type in place.
  T.SetMScaleType(2, TMeasScaleType(9));  // ignored
  EXPECT_EQ(T.GetMScaleType(2), mstNominal);
  EXPECT_STREQ(MScaleTypeNames[T.GetMScaleType(2)], "nominal");
  T.SetNominalID(2, 3, "Medium");
  T.SetNominalID(2, 150, "VeryLongIdentifier");
  // Nominal identifiers are cut to 10 characters.
  EXPECT_EQ(T.GetNominalID(2, 150), "VeryLongId");
  EXPECT_EQ(T.GetNominalID(2, 1), "");
  // With the third argument true the lookup ignores case, and with false it needs an exact match;
  // a miss gives ordinal 0.
  EXPECT_EQ(T.OrdinalOfNominalID(2, "medium", true), 3);
  EXPECT_EQ(T.OrdinalOfNominalID(2, "medium", false), 0);
  EXPECT_EQ(T.OrdinalOfNominalID(2, "Medium", false), 3);
  // An empty name never matches, and column 1 has no identifiers at all.
  EXPECT_EQ(T.OrdinalOfNominalID(2, "", true), 0);
  EXPECT_EQ(T.OrdinalOfNominalID(1, "Medium", true), 0);
  // Setting an identifier to empty removes it from lookups.
  T.SetNominalID(2, 3, "");
  EXPECT_EQ(T.OrdinalOfNominalID(2, "Medium", true), 0);
}

TEST_F(DataTable, ResizeKeepsContentsAndRefusesBadSizes) {
  std::vector<std::string> Events;
  T.OnResize = [&](TObject*, int32_t OC, int32_t OR, int32_t NC, int32_t NR) {
    Events.push_back("resize " + std::to_string(OC) + "x" + std::to_string(OR) + "->" +
                     std::to_string(NC) + "x" + std::to_string(NR));
  };
  T.OnChangeSetup = [&](TObject*) { Events.push_back("setup"); };
  ASSERT_TRUE(T.Resize(4, 2));
  // OnResize reports the old and the new size before OnChangeSetup fires; the overlapping cells,
  // names, attributes and states are kept.
  EXPECT_EQ(Events, (std::vector<std::string>{"resize 3x4->4x2", "setup"}));
  EXPECT_EQ(Row(2), (std::vector<double>{12, 22, 32, 0}));
  EXPECT_EQ(T.GetColName(3), "C3");
  EXPECT_EQ(T.GetColName(4), "");
  EXPECT_EQ(T.GetRowAttrib(2), 102);
  EXPECT_EQ(T.GetCellState(1, 2), dtsMarkA);
  Events.clear();
  // A resize to the current size returns true but raises no events.
  EXPECT_TRUE(T.Resize(4, 2));  // same size: nothing happens
  EXPECT_FALSE(T.Resize(0, 2));
  EXPECT_FALSE(T.Resize(3, -1));
  // The refused sizes return false with no events and leave the size at 4 x 2.
  EXPECT_FALSE(T.Resize(100000, 100000));
  EXPECT_TRUE(Events.empty());
  EXPECT_EQ(T.NrOfColumns(), 4);
  EXPECT_EQ(T.NrOfRows(), 2);
  // The constructor raises sizes below 1 to 1, but an oversized request throws instead of
  // returning false as Resize does.
  TDataTable Small(0, -5);
  EXPECT_EQ(Small.NrOfColumns(), 1);
  EXPECT_EQ(Small.NrOfRows(), 1);
  EXPECT_THROW(TDataTable(100000, 100000), EZEFNumericsError);
}

TEST_F(DataTable, InsertRemoveAndMirrorMoveWholeLines) {
  // An insertion index may run from 1 to NrOfRows + 1, so 6 is refused on a 4-row table.
  EXPECT_FALSE(T.InsertRow(6));
  ASSERT_TRUE(T.InsertRow(2));
  EXPECT_EQ(T.NrOfRows(), 5);
  // The new row 2 is zero, unnamed and unmarked, and the old row 2 moves down with its name and
  // its dtsMarkA state.
  EXPECT_EQ(Col(1), (std::vector<double>{11, 0, 12, 13, 14}));
  EXPECT_EQ(T.GetRowName(3), "R2");
  EXPECT_EQ(T.GetRowName(2), "");
  EXPECT_EQ(T.GetCellState(1, 3), dtsMarkA);
  // With 5 rows, index 6 appends a row after the last one.
  ASSERT_TRUE(T.InsertRow(6));  // appends
  EXPECT_EQ(T.GetRowName(5), "R4");
  // Removing row 2 and the appended row 5 restores the original four rows.
  ASSERT_TRUE(T.RemoveRow(2));
  ASSERT_TRUE(T.RemoveRow(5));
  EXPECT_EQ(Col(2), (std::vector<double>{21, 22, 23, 24}));

  T.SetMScaleType(3, mstOrdinal);
  T.SetNominalID(3, 1, "low");
  // Inserting at column 1 shifts every column right together with its scale type, identifiers and
  // attribute: old column 3 becomes 4 and old C1 becomes 2.
  ASSERT_TRUE(T.InsertColumn(1));
  EXPECT_EQ(Row(1), (std::vector<double>{0, 11, 21, 31}));
  EXPECT_EQ(T.GetMScaleType(4), mstOrdinal);
  EXPECT_EQ(T.GetNominalID(4, 1), "low");
  EXPECT_EQ(T.GetColAttrib(2), 1);
  ASSERT_TRUE(T.RemoveColumn(1));
  // With three columns again, index 4 is out of range.
  EXPECT_FALSE(T.RemoveColumn(4));

  // Mirroring reverses the order of the lines and carries their headings and scale types with
  // them.
  T.MirrorColumns();
  EXPECT_EQ(Row(2), (std::vector<double>{32, 22, 12}));
  EXPECT_EQ(T.GetColName(1), "C3");
  EXPECT_EQ(T.GetMScaleType(1), mstOrdinal);
  T.MirrorRows();
  EXPECT_EQ(Col(1), (std::vector<double>{34, 33, 32, 31}));
  EXPECT_EQ(T.GetRowName(1), "R4");
  // R1 with attribute 101 ends in row 4, and the dtsMarkA of row 2 ends in row 4 + 1 - 2 = 3.
  EXPECT_EQ(T.GetRowAttrib(4), 101);
  EXPECT_EQ(T.GetCellState(1, 3), dtsMarkA);

  TDataTable One(1, 1);
  // A table keeps at least one row and one column.
  EXPECT_FALSE(One.RemoveRow(1));
  EXPECT_FALSE(One.RemoveColumn(1));
}

TEST_F(DataTable, MarkOperations) {
  T.SetCellState(1, 1, dtsMarkB | dtsLocked);
  // ExchangeMarkings swaps only the MarkA and MarkB bits, so Locked stays and the row 2 cells turn
  // to MarkB.
  T.ExchangeMarkings();
  EXPECT_EQ(T.GetCellState(1, 1), dtsMarkA | dtsLocked);
  EXPECT_EQ(T.GetCellState(2, 2), dtsMarkB);
  // InvertCellStates flips the given bits in every cell: (1, 1) loses MarkA and gains Empty, and
  // (3, 3) goes from 0 to Empty | MarkA.
  T.InvertCellStates(dtsEmpty | dtsMarkA);
  EXPECT_EQ(T.GetCellState(1, 1), dtsEmpty | dtsLocked);
  EXPECT_EQ(T.GetCellState(3, 3), dtsEmpty | dtsMarkA);
  // FillMarkedCells writes to cells whose state holds every bit of the mask and returns how many
  // it wrote. Cell (1, 1) has Empty but no MarkA, so 12 - 1 = 11 cells are filled.
  EXPECT_EQ(T.FillMarkedCells(-1, dtsEmpty | dtsMarkA), 11);  // every cell but (1, 1)
  EXPECT_EQ(T.GetElem(3, 3), -1);
  EXPECT_EQ(T.GetElem(1, 1), 11);
  EXPECT_EQ(T.GetCellState(3, 3), dtsEmpty | dtsMarkA);  // states stay
  // UnmarkAllCells clears MarkA and MarkB but keeps Empty.
  T.UnmarkAllCells();
  EXPECT_EQ(T.GetCellState(3, 3), dtsEmpty);
  EXPECT_EQ(T.GetCellState(2, 2), dtsEmpty);
  // A mask of 0 is held by every state, so all 12 cells are filled.
  EXPECT_EQ(T.FillMarkedCells(7, 0), 12);
}

TEST_F(DataTable, SortRowsReportsEachExchangeAndPutsNonNumbersLast) {
  // Column 2 as the key: 21 (empty) 22 23 24 -> 22 23 24, then the empty one.
  T.SetCellState(2, 1, dtsEmpty);
  std::vector<std::string> Names = {"", "R1", "R2", "R3", "R4"};  // kept in step by the events
  // What is 2 for row exchanges, I1 and I2 are the swapped rows, and First and Last bound the
  // sorted rows.
  T.OnSortExchange = [&](TObject* S, uint8_t What, int32_t I1, int32_t I2, int32_t First,
                         int32_t Last) {
    EXPECT_EQ(S, &T);
    EXPECT_EQ(What, 2);
    EXPECT_EQ(First, 1);
    EXPECT_EQ(Last, 4);
    std::swap(Names[static_cast<std::size_t>(I1)], Names[static_cast<std::size_t>(I2)]);
  };
  std::vector<int32_t> Percents;
  T.OnPercentDone = [&](TObject*, int32_t P) { Percents.push_back(P); };
  int Changes = 0;
  T.OnChange = [&](TObject*) { ++Changes; };
  // The arguments are the key column, ascending, the block corners (1, 1) and (3, 4), and whether
  // the row headings move with the rows.
  ASSERT_TRUE(T.SortRows(2, true, 1, 1, 3, 4, true));
  EXPECT_EQ(Col(2), (std::vector<double>{22, 23, 24, 21}));
  EXPECT_EQ(Col(1), (std::vector<double>{12, 13, 14, 11}));
  for (int R = 1; R <= 4; ++R) EXPECT_EQ(T.GetRowName(R), Names[static_cast<std::size_t>(R)]);
  EXPECT_EQ(T.GetRowName(1), "R2");
  EXPECT_EQ(T.GetCellState(2, 4), dtsEmpty);
  // The whole sort raises OnChange once, and the progress reports end at 100.
  EXPECT_EQ(Changes, 1);
  EXPECT_EQ(Percents.back(), 100);

  // With the last flag false the values move but the names stay, so R2 remains in row 1 although
  // the row now holds 24.
  ASSERT_TRUE(T.SortRows(2, false, 1, 1, 3, 4, false));  // descending, names stay
  EXPECT_EQ(Col(2), (std::vector<double>{24, 23, 22, 21}));
  EXPECT_EQ(T.GetRowName(1), "R2");
  // A key column outside the block, or a block outside the table, makes the sort return false.
  EXPECT_FALSE(T.SortRows(4, true, 1, 1, 3, 4, true));
  EXPECT_FALSE(T.SortRows(1, true, 5, 5, 9, 9, true));
}

TEST_F(DataTable, SortColsWithinABlockAndByHeadings) {
  T.SetElem(1, 3, 5);  // row 3: 5 23 33 -> descending 33 23 5
  std::vector<std::pair<int32_t, int32_t>> Exchanges;
  T.OnSortExchange = [&](TObject*, uint8_t What, int32_t I1, int32_t I2, int32_t, int32_t) {
    EXPECT_EQ(What, 1);
    Exchanges.push_back({I1, I2});
  };
  // This sorts by row 3 in descending order across columns 1..3 within rows 2..3. The sort makes
  // one exchange of columns 1 and 3 and carries names and attributes; row 1 lies outside the block
  // and keeps 11 21 31.
  ASSERT_TRUE(T.SortCols(3, false, 1, 2, 3, 3, true));  // only rows 2..3 move
  EXPECT_EQ(Row(3), (std::vector<double>{33, 23, 5}));
  EXPECT_EQ(Row(2), (std::vector<double>{32, 22, 12}));
  EXPECT_EQ(Row(1), (std::vector<double>{11, 21, 31}));
  EXPECT_EQ(T.GetColName(1), "C3");
  EXPECT_EQ(T.GetColAttrib(1), 3);
  EXPECT_EQ(Exchanges, (std::vector<std::pair<int32_t, int32_t>>{{1, 3}}));
  T.OnSortExchange = nullptr;

  // The column attributes now read 3 2 1, so an ascending sort brings C1 back to column 1 together
  // with its cells.
  ASSERT_TRUE(T.SortColAttributes(true, 1, 1, 3, 4));
  EXPECT_EQ(T.GetColName(1), "C1");
  EXPECT_EQ(Row(3), (std::vector<double>{5, 23, 33}));
  T.SetRowName(1, "beta");
  T.SetRowName(2, "Alpha");
  T.SetRowName(3, "alpha2");
  T.SetRowName(4, "Gamma");
  // The second true ignores case, giving Alpha, alpha2, beta, Gamma; each attribute follows its
  // name, so Alpha brings 102 from row 2.
  ASSERT_TRUE(T.SortRowNames(true, true, 1, 1, 3, 4));
  EXPECT_EQ(T.GetRowName(1), "Alpha");
  EXPECT_EQ(T.GetRowName(2), "alpha2");
  EXPECT_EQ(T.GetRowName(3), "beta");
  EXPECT_EQ(T.GetRowAttrib(1), 102);
  // Without the case flag the names are compared as bytes, giving Alpha, Gamma, alpha2, beta.
  ASSERT_TRUE(T.SortRowNames(true, 1, 1, 3, 4));  // by bytes: upper case first
  EXPECT_EQ(T.GetRowName(1), "Alpha");
  EXPECT_EQ(T.GetRowName(2), "Gamma");
  // Descending by attribute puts Gamma (104) first, then alpha2, Alpha and beta.
  ASSERT_TRUE(T.SortRowAttributes(false, 1, 1, 3, 4));
  EXPECT_EQ(T.GetRowAttrib(1), 104);
  ASSERT_TRUE(T.SortColNames(false, 1, 1, 3, 4));
  EXPECT_EQ(T.GetColName(1), "C3");
  // Name lookups need an exact, case-sensitive match and return 0 when no name matches.
  EXPECT_EQ(T.FindColIndex("C1"), 3);
  EXPECT_EQ(T.FindRowIndex("Gamma"), 1);
  EXPECT_EQ(T.FindRowIndex("gamma"), 0);
}

TEST(DataTableStatistics, BlockStatisticsOverNumericCells) {
  // Column 1 holds 7 1 3 (not a number) 9 (empty) 5 inf: the numeric values are 1 3 5 7.
  TDataTable T(2, 7);
  const double V[] = {7, 1, 3, 100, 200, 5, std::numeric_limits<double>::infinity()};
  for (int R = 1; R <= 7; ++R) T.SetElem(1, R, V[R - 1]);
  T.SetCellState(1, 4, dtsNotANumber);
  T.SetCellState(1, 5, dtsEmpty | dtsMarkA);
  T.SetCellState(1, 2, dtsMarkB);  // marks do not matter
  // The arguments are the corners of a block. The infinite value in row 7 has state 0 yet is not
  // counted, and marks do not matter.
  EXPECT_EQ(T.CountNumCells(1, 1, 1, 7), 4);
  double Lo, Hi;
  // The corners may be given in reverse order, here (1, 7) to (1, 1).
  ASSERT_TRUE(T.MinMaxOfNumCells(1, 7, 1, 1, Lo, Hi));
  EXPECT_EQ(Lo, 1);
  EXPECT_EQ(Hi, 7);
  double Mean, Var;
  EXPECT_EQ(T.MeanVarOfNumCells(1, 1, 1, 7, Mean, Var), 4);
  EXPECT_DOUBLE_EQ(Mean, 4);
  // The variance divides by n - 1: the squared deviations from 4 sum to 20, over 3.
  EXPECT_DOUBLE_EQ(Var, 20.0 / 3);  // (9 + 1 + 1 + 9) / 3
  double Q1, Q2, Q3;
  EXPECT_EQ(T.QuartilesOfNumCells(1, 1, 1, 7, Q1, Q2, Q3), 4);
  // The expected values match linear interpolation at zero-based position h = (n - 1) p in the
  // sorted values 1 3 5 7. For Q3, h = 2.25 gives 5 + 0.25 * 2 = 5.5.
  EXPECT_DOUBLE_EQ(Q1, 2.5);  // h = 0.75 between 1 and 3
  EXPECT_DOUBLE_EQ(Q2, 4);
  EXPECT_DOUBLE_EQ(Q3, 5.5);
  // The percent is given as 0..100: 10 gives h = 0.3, and 1 + 0.3 * 2 = 1.6.
  EXPECT_DOUBLE_EQ(T.PercentileOfNumCells(10, 1, 1, 1, 7), 1.6);  // h = 0.3
  EXPECT_DOUBLE_EQ(T.PercentileOfNumCells(90, 1, 1, 1, 7), 6.4);  // h = 2.7
  // A block without numeric cells, and one outside the table.
  for (int R = 1; R <= 7; ++R) T.SetCellState(2, R, dtsEmpty);
  EXPECT_EQ(T.CountNumCells(2, 1, 2, 7), 0);
  Lo = Hi = 9;
  // An empty block returns false and sets the outputs to zero.
  EXPECT_FALSE(T.MinMaxOfNumCells(2, 1, 2, 7, Lo, Hi));
  EXPECT_EQ(Lo, 0);
  // Columns 3..5 lie partly outside the 2-column table, and the call counts 0 cells and zeroes the
  // mean.
  EXPECT_EQ(T.MeanVarOfNumCells(3, 1, 5, 7, Mean, Var), 0);
  EXPECT_EQ(Mean, 0);
  EXPECT_EQ(T.QuartilesOfNumCells(2, 1, 2, 7, Q1, Q2, Q3), 0);
  EXPECT_EQ(Q3, 0);
  EXPECT_EQ(T.PercentileOfNumCells(50, 2, 1, 2, 7), 0);
  // One numeric cell.
  T.SetCellState(2, 3, 0);
  T.SetElem(2, 3, 8);
  // A single value gives variance 0 rather than dividing by n - 1 = 0, and every percentile equals
  // that value.
  EXPECT_EQ(T.MeanVarOfNumCells(2, 1, 2, 7, Mean, Var), 1);
  EXPECT_EQ(Mean, 8);
  EXPECT_EQ(Var, 0);
  EXPECT_EQ(T.PercentileOfNumCells(90, 2, 1, 2, 7), 8);
}

TEST(DataTableFreeNotification, TellsEveryRegisteredClientOnce) {
  std::vector<std::string> Calls;
  int A = 0, B = 0, C = 0, D = 0;
  {
    TDataTable T;
    // Clients are keyed by pointer, and each handler runs when the table is destroyed at the end
    // of the block.
    T.FreeNotification(&A, [&](TObject* S) { Calls.push_back(S == &T ? "A" : "A?"); });
    T.FreeNotification(&B, [&](TObject*) { Calls.push_back("B"); });
    // A second registration under the same key replaces the first handler.
    T.FreeNotification(&B, [&](TObject*) { Calls.push_back("B2"); });  // replaces
    T.FreeNotification(&C, [&](TObject*) { Calls.push_back("C"); });
    T.RemoveFreeNotification(&C);
    // Removing a key that was never registered does nothing.
    T.RemoveFreeNotification(&Calls);  // unknown: ignored
    // A client destroyed by another's handler withdraws itself and is not called.
    T.FreeNotification(&C, [&](TObject*) {
      Calls.push_back("C2");
      T.RemoveFreeNotification(&D);
    });
    T.FreeNotification(&D, [&](TObject*) { Calls.push_back("D"); });
  }
  // A and B2 run, C was removed and registered again, and D is skipped because C2 withdrew it.
  EXPECT_EQ(Calls, (std::vector<std::string>{"A", "B2", "C2"}));
}

TEST_F(DataTable, UpdatesClearAndCopy) {
  int Changes = 0, Setups = 0;
  T.OnChange = [&](TObject*) { ++Changes; };
  T.OnChangeSetup = [&](TObject*) { ++Setups; };
  // Between BeginUpdate and EndUpdate no events fire, and EndUpdate then raises one OnChange and
  // one OnChangeSetup.
  T.BeginUpdate();
  for (int C = 1; C <= 3; ++C) T.SetElem(C, 1, 0);
  T.SetMScaleType(1, mstRatio);
  EXPECT_EQ(Changes + Setups, 0);
  T.EndUpdate();
  EXPECT_EQ(Changes, 1);
  EXPECT_EQ(Setups, 1);

  // The comment holds a line break so that the copy must carry multi-line text unchanged.
  T.SetFComment("first line\r\nsecond");
  TDataTable Copy(1, 1);
  int Resizes = 0;
  Copy.OnResize = [&](TObject*, int32_t, int32_t, int32_t NC, int32_t NR) {
    ++Resizes;
    EXPECT_EQ(NC, 3);
    EXPECT_EQ(NR, 4);
  };
  // CopyFrom resizes the target in one step, firing a single OnResize with the source's 3 x 4
  // size.
  Copy.CopyFrom(T);
  EXPECT_EQ(Resizes, 1);
  EXPECT_EQ(Copy.GetElem(3, 4), 34);
  EXPECT_EQ(Copy.GetRowName(4), "R4");
  EXPECT_EQ(Copy.GetMScaleType(1), mstRatio);
  EXPECT_EQ(Copy.Comment(), T.Comment());
  Changes = 0;
  Copy.SetElem(1, 1, 5);  // the source's handlers did not come along
  EXPECT_EQ(Changes, 0);

  // Clear keeps the size but zeroes values, states, headings, scale types and the comment.
  T.Clear();
  EXPECT_EQ(T.NrOfColumns(), 3);
  EXPECT_EQ(T.GetElem(3, 4), 0);
  EXPECT_EQ(T.GetCellState(1, 2), 0);
  EXPECT_EQ(T.GetColName(1), "");
  EXPECT_EQ(T.GetRowAttrib(1), 0);
  EXPECT_EQ(T.GetMScaleType(1), mstUndefined);
  EXPECT_EQ(T.Comment(), "");
}

// Columns appended one at a time to a table of a thousand rows, by InsertColumn and by
// Resize: each append used to rewrite every row (3000 of them took tens of seconds), now the
// rows keep room behind their columns. The cells stay in step, new cells start empty even
// where removed columns left values behind, and whole-table operations see only the cells.
TEST(DataTableAtScale, ColumnsAppendedOneAtATime) {
  // The table reaches 3000 columns by 1000 rows, three million cells.
  constexpr int32_t Rows = 1000, Cols = 3000;
  TDataTable T(1, Rows);
  // Column C holds C in row C % Rows + 1, with C's low byte as the state; the rest is empty.
  const auto Row = [](int32_t C) { return C % Rows + 1; };
  const auto Mark = [&](int32_t C) {
    T.SetElem(C, Row(C), C);
    T.SetCellState(C, Row(C), uint8_t(C));
  };
  Mark(1);
  for (int32_t C = 2; C <= Cols; ++C) {
    // Odd C appends through InsertColumn at NrOfColumns + 1, and even C through Resize.
    ASSERT_TRUE(C % 2 != 0 ? T.InsertColumn(C) : T.Resize(C, Rows)) << C;
    Mark(C);
  }
  // Values left in the room behind the columns by removed columns must not come back.
  for (int32_t K = 0; K < 5; ++K) ASSERT_TRUE(T.RemoveColumn(T.NrOfColumns()));
  ASSERT_TRUE(T.Resize(Cols - 3, Rows));
  ASSERT_TRUE(T.InsertColumn(Cols - 2));
  ASSERT_TRUE(T.InsertColumn(Cols - 1));
  ASSERT_TRUE(T.InsertColumn(Cols));
  ASSERT_EQ(T.NrOfColumns(), Cols);
  const auto Expect = [&](const TDataTable& Tab, const std::string& What) {
    for (int32_t C = 1; C <= Cols; ++C)
      for (int32_t R = 1; R <= Rows; ++R) {
        // Only the first Cols - 5 columns keep their mark; the columns added again are empty.
        const bool Marked = R == Row(C) && C <= Cols - 5;
        ASSERT_EQ(Tab.GetElem(C, R), Marked ? C : 0) << What << " " << C << "/" << R;
        ASSERT_EQ(Tab.GetCellState(C, R), Marked ? uint8_t(C) : 0) << What << " " << C << "/" << R;
      }
  };
  Expect(T, "appended");
  TDataTable Copy;
  Copy.CopyFrom(T);
  Expect(Copy, "copy");
  // Mask 0 matches every cell of the 3000 x 1000 table.
  EXPECT_EQ(T.FillMarkedCells(-1, 0), Rows * Cols);
  // Flipping MarkB gives it to every cell that had state 0 and takes it from marked cells whose
  // low byte already had it.
  T.InvertCellStates(dtsMarkB);
  int32_t HadMarkB = 0;
  for (int32_t C = 1; C <= Cols - 5; ++C) HadMarkB += (uint8_t(C) & dtsMarkB) != 0;
  EXPECT_EQ(T.FillMarkedCells(-2, dtsMarkB), Rows * Cols - HadMarkB);
  // A column inserted in the middle moves the cells behind it within their rows.
  ASSERT_TRUE(Copy.InsertColumn(2));
  EXPECT_EQ(Copy.GetElem(3, Row(2)), 2);
  EXPECT_EQ(Copy.GetElem(2, Row(2)), 0);
  EXPECT_EQ(Copy.GetElem(Cols - 5, Row(Cols - 6)), Cols - 6);
}

// Sorts of a few hundred lines against a stable sort of a model, rows and columns, in both
// directions, with ties, 0 beside -0 and cells that are not numbers: every line ends where
// the model puts it, with its states and headings, the lines outside the range stay, and the
// reported exchanges, replayed on a list of the lines, give the same order.
TEST(DataTableSorting, LargeSortsMatchAStableModel) {
  // Lines Low..High of N are sorted, and Other lines run across them.
  constexpr int32_t N = 300, Other = 4, Low = 11, High = 290;
  // A fixed seed makes the keys and the non-number cells repeat on every run.
  std::mt19937 Gen(36);
  // -0.0 and 0 compare equal, so the sort must keep them in their original order.
  const double Keys[] = {-2, -0.0, 0, 1.5, 3};
  for (const bool Columns : {false, true})
    for (const bool Ascending : {true, false}) {
      SCOPED_TRACE(std::string(Columns ? "columns" : "rows") + (Ascending ? " up" : " down"));
      // Line L holds its key in line 1 of the other direction, L itself in line 2, L as the
      // state of line 3 and 10 L in line 4.
      TDataTable T(Columns ? N : Other, Columns ? Other : N);
      const auto Set = [&](int32_t L, int32_t K, double V, uint8_t S) {
        const int32_t C = Columns ? L : K, R = Columns ? K : L;
        T.SetElem(C, R, V);
        T.SetCellState(C, R, S);
      };
      const auto Get = [&](int32_t L, int32_t K) {
        return Columns ? T.GetElem(L, K) : T.GetElem(K, L);
      };
      std::vector<double> Key(N + 1);
      std::vector<bool> Number(N + 1);
      for (int32_t L = 1; L <= N; ++L) {
        Key[L] = Keys[Gen() % 5];
        Number[L] = Gen() % 7 != 0;
        // About one line in seven has a key cell that is not a number, either Empty or NotANumber.
        Set(L, 1, Key[L], Number[L] ? 0 : (Gen() % 2 ? dtsEmpty : dtsNotANumber));
        Set(L, 2, L, 0);
        Set(L, 3, 0, uint8_t(L));
        Set(L, 4, 10 * L, 0);
        if (Columns)
          T.SetColName(L, "c" + std::to_string(L));
        else
          T.SetRowName(L, "r" + std::to_string(L));
      }
      std::vector<int32_t> Model(N);
      std::iota(Model.begin(), Model.end(), 1);
      // Numbers come first, in key order with ties kept in place; non-numbers follow in their
      // original order.
      std::stable_sort(Model.begin() + (Low - 1), Model.begin() + High, [&](int32_t A, int32_t B) {
        if (Number[A] != Number[B]) return bool(Number[A]);
        return Number[A] && (Ascending ? Key[A] < Key[B] : Key[B] < Key[A]);
      });
      // Replay maps each position to the line now there, and index 0 is unused because lines start
      // at 1.
      std::vector<int32_t> Replay(N + 1);
      std::iota(Replay.begin(), Replay.end(), 0);
      T.OnSortExchange = [&](TObject*, uint8_t What, int32_t I1, int32_t I2, int32_t First,
                             int32_t Last) {
        EXPECT_EQ(What, Columns ? 1 : 2);
        EXPECT_EQ(First, Low);
        EXPECT_EQ(Last, High);
        std::swap(Replay[I1], Replay[I2]);
      };
      // Lines 1..3 of the other direction move; line 4 stays.
      ASSERT_TRUE(Columns ? T.SortCols(1, Ascending, High, 3, Low, 1, true)
                          : T.SortRows(1, Ascending, 1, High, 3, Low, true));
      // Each line checks its cell values, its replayed position, its state, its heading and the
      // unmoved fourth line.
      for (int32_t L = 1; L <= N; ++L) {
        const int32_t Want = Model[L - 1];
        ASSERT_EQ(Get(L, 2), Want) << L;
        ASSERT_EQ(Replay[L], Want) << L;
        EXPECT_EQ(Columns ? T.GetCellState(L, 3) : T.GetCellState(3, L), uint8_t(Want)) << L;
        EXPECT_EQ(Columns ? T.GetColName(L) : T.GetRowName(L),
                  (Columns ? "c" : "r") + std::to_string(Want)) << L;
        EXPECT_EQ(Get(L, 4), 10 * L) << L;
      }
    }
}

// The order of keys by values, for few keys and for many (a radix sort), against a stable
// sort: repeats, 0 beside -0, infinities, tiny and huge values, and NaN behind all numbers.
TEST(DataTableSorting, SortOrderOfKeysIsAStableSortWithNaNLast) {
  std::mt19937 Gen(7);
  const double Pool[] = {0.0,    -0.0,  1,   -1,  1e-300, -1e-300, 4.9e-324, 1e300,
                         -1e300, 2.5,   2.5000000000000004,
                         std::numeric_limits<double>::infinity(),
                         -std::numeric_limits<double>::infinity(),
                         std::numeric_limits<double>::quiet_NaN()};
  // The sizes cover empty and single-key input as well as small and large counts.
  for (const std::size_t N : {std::size_t(0), std::size_t(1), std::size_t(500), std::size_t(20000)})
    for (const bool Ascending : {true, false}) {
      std::vector<double> Keys(N);
      for (double& K : Keys)
        K = Gen() % 3 == 0 ? Pool[Gen() % std::size(Pool)]
                           : std::uniform_real_distribution<double>(-1e6, 1e6)(Gen);
      std::vector<uint32_t> Model(N);
      std::iota(Model.begin(), Model.end(), 0u);
      std::stable_sort(Model.begin(), Model.end(), [&](uint32_t A, uint32_t B) {
        const double KA = Keys[A], KB = Keys[B];
        // NaN sorts after every number in both directions, and two NaNs keep their original order.
        if (std::isnan(KA) || std::isnan(KB)) return !std::isnan(KA) && std::isnan(KB);
        return Ascending ? KA < KB : KB < KA;
      });
      // SortOrderOfKeys returns zero-based indices into Keys in sorted order.
      EXPECT_EQ(SortOrderOfKeys(Keys, Ascending), Model) << N << (Ascending ? " up" : " down");
    }
}

class DataTableExport : public test::TempDirTest {};

TEST_F(DataTableExport, WritesTheAscLayout) {
  TDataTable T(2, 2);
  // Tabs and line breaks in the comment turn into spaces in the exported first line.
  T.SetFComment("Run 1\tcalibrated\r\n");
  T.SetColName(1, "Mass");
  T.SetColName(2, "Te\"mp \xC3\xA9");
  T.SetColAttrib(2, 5);
  T.SetRowName(1, "a b");
  T.SetRowAttrib(2, 255);
  T.SetElem(1, 1, 1.5);
  T.SetElem(2, 1, -123.456);
  T.SetElem(1, 2, 1e-3);
  T.SetCellState(2, 2, dtsNotANumber);
  std::vector<int32_t> Percents;
  T.OnPercentDone = [&](TObject*, int32_t P) { Percents.push_back(P); };
  // The second argument gives the decimals per value, so 1e-3 is written as 0.00.
  T.ExportAsASC(Path("t.asc"), 2);
  // After the comment come the column and row counts, four flags, the quoted column names with
  // inner quotes doubled, and the column attributes. Then each row gives its quoted name, its
  // attribute and its values, with NaN written for a cell that is not a number.
  EXPECT_EQ(Get("t.asc"),
            "Run 1 calibrated  \r\n2\r\n2\r\nTRUE TRUE TRUE TRUE\r\n"
            "\"Mass\" \"Te\"\"mp \xE9\"\r\n0 5\r\n"
            "\"a b\" 0 1.50 -123.46\r\n\"\" 255 0.00 NaN\r\n");
  // Progress is reported once per row.
  EXPECT_EQ(Percents, (std::vector<int32_t>{50, 100}));
  // A negative count selects exponent notation with 14 decimals.
  T.ExportAsASC(Path("t.asc"), -2);
  const std::string S = Get("t.asc");
  EXPECT_NE(S.find("\"a b\" 0 1.50000000000000E+00 -1.23456000000000E+02\r\n"), std::string::npos)
      << S;
  // A path in a directory that does not exist throws EInOutError.
  EXPECT_THROW(T.ExportAsASC(Path("missing/dir/t.asc"), 2), EInOutError);
}

} // namespace
} // namespace zef

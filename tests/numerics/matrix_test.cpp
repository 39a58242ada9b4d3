/*
 * Tests the percentile and sort helpers, and the TMatrix, TIntMatrix and TVector containers.
 * Indices are 1-based, and matrix calls take the column before the row. Resizing keeps the
 * overlapping cells and zeroes new ones. Access outside the bounds reads 0 and writes nothing.
 * Oversized shapes throw EZEFNumericsError and leave the container unchanged. OnChange fires once
 * per edit, or once per outermost BeginUpdate/EndUpdate pair.
 */
#include "ZEF_matrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "ZEF_openarrays.h"
#include "ZEF_vector.h"

namespace zef {
namespace {

// NaN marks a missing value, which the percentile and min/max helpers skip.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Percentiles by interpolation between order statistics, worked out by hand:
// 1 3 5 7 9: h = 4 p / 100; 2 4 4 10: h = 3 p / 100.
TEST(PercentileOfArray, MatchesHandComputedTable) {
  struct Case {
    std::vector<double> Values;
    double Percent;
    double Expected;
  };
  // Sorted 1 3 5 7 9 at p = 10 gives h = 0.4, so 1 + 0.4 * (3 - 1) = 1.8. Sorted 2 4 4 10 at p =
  // 90 gives h = 2.7, so 4 + 0.7 * 6 = 8.2. Percents outside 0..100 clamp to the ends. NaNs are
  // dropped, so {NaN, 4, NaN, 2} becomes {2, 4} with median 3. An empty or all-NaN input yields 0.
  const Case Cases[] = {
      {{7, 1, 3, 9, 5}, 0, 1},    {{7, 1, 3, 9, 5}, 10, 1.8}, {{7, 1, 3, 9, 5}, 25, 3},
      {{7, 1, 3, 9, 5}, 50, 5},   {{7, 1, 3, 9, 5}, 75, 7},   {{7, 1, 3, 9, 5}, 90, 8.2},
      {{7, 1, 3, 9, 5}, 100, 9},  {{2, 4, 4, 10}, 25, 3.5},   {{2, 4, 4, 10}, 50, 4},
      {{2, 4, 4, 10}, 75, 5.5},   {{2, 4, 4, 10}, 90, 8.2},   {{6}, 37, 6},
      {{7, 1, 3, 9, 5}, -5, 1},   {{7, 1, 3, 9, 5}, 150, 9},  {{NaN, 4, NaN, 2}, 50, 3},
      {{}, 50, 0},                {{NaN}, 50, 0},
  };
  for (const Case& C : Cases) {
    // Each case passes a fresh copy, so every call starts from the listed order whatever the
    // helper does to its argument.
    std::vector<double> V = C.Values;
    EXPECT_NEAR(PercentileOfArray(C.Percent, V), C.Expected, 1e-12)
        << "percent " << C.Percent << ", " << C.Values.size() << " values";
  }
}

// The selection form must give exactly the sorted form's values, whatever order the
// percentiles are asked in (repeats, neighbours sharing an order statistic, the ends).
TEST(PercentilesOfArray, EqualsThePercentileOfTheSortedArray) {
  // The list has a repeated 50, a percent below 0 and a NaN percent, besides neighbours that land
  // on the same order statistic.
  const std::vector<double> Percents = {90, 10, 50, 25, 75, 0, 100, 50, 33.3, 66.7, -1, NaN};
  std::mt19937 Gen(7);
  std::uniform_int_distribution<int> Small(0, 5);  // many equal values
  std::normal_distribution<double> Normal(3, 2);
  for (std::size_t N : {0, 1, 2, 3, 5, 10, 101, 1000}) {
    std::vector<double> Values(N);
    // Every seventh element from index 3 is NaN. Odd sizes draw from 0..5 to force ties, and even
    // sizes draw normal values.
    for (std::size_t I = 0; I < N; ++I)
      Values[I] = I % 7 == 3 ? NaN : (N % 2 ? Small(Gen) : Normal(Gen));
    std::vector<double> Results(Percents.size());
    // The selection form works on its own copy, and each reference percentile at 57 gets another.
    // EXPECT_EQ demands bit-equal results.
    std::vector<double> Work = Values;
    PercentilesOfArray(Percents, Work, Results);
    for (std::size_t K = 0; K < Percents.size(); ++K) {
      std::vector<double> Sorted = Values;
      EXPECT_EQ(Results[K], PercentileOfArray(Percents[K], Sorted))
          << N << " values, percent " << Percents[K];
    }
  }
}

TEST(SortArrayWithPermutation, KeepsASecondArrayInStep) {
  std::vector<double> V = {3.5, 1, NaN, 2, 1};
  std::vector<int32_t> Perm;
  // Ascending, with NaN placed last. Perm holds 1-based original positions: 1(2) 1(5) 2(4) 3.5(1)
  // NaN(3).
  SortArray(true, V, Perm);
  EXPECT_EQ((std::vector<double>(V.begin(), V.begin() + 4)), (std::vector<double>{1, 1, 2, 3.5}));
  EXPECT_TRUE(std::isnan(V[4]));
  EXPECT_EQ(Perm, (std::vector<int32_t>{2, 5, 4, 1, 3}));  // equal values keep their order

  std::vector<int32_t> I = {4, 9, 4, 0};
  // Descending: 9(2) 4(1) 4(3) 0(4).
  SortArray(false, I, Perm);
  EXPECT_EQ(I, (std::vector<int32_t>{9, 4, 4, 0}));
  EXPECT_EQ(Perm, (std::vector<int32_t>{2, 1, 3, 4}));
}

TEST(Matrix, ResizeKeepsTheOverlapAndAllowsNoRows) {
  TMatrix M(2, 2);
  M.SetVal(1, 1, 11);
  M.SetVal(2, 1, 21);
  M.SetVal(1, 2, 12);
  M.SetVal(2, 2, 22);
  M.Resize(3, 3);
  EXPECT_EQ(M.GetVal(1, 1), 11);
  EXPECT_EQ(M.GetVal(2, 1), 21);
  EXPECT_EQ(M.GetVal(1, 2), 12);
  EXPECT_EQ(M.GetVal(2, 2), 22);
  EXPECT_EQ(M.GetVal(3, 3), 0);
  M.Resize(1, 2);
  EXPECT_EQ(M.GetVal(1, 2), 12);
  // Zero rows with five columns is a valid shape.
  M.Resize(5, 0);
  EXPECT_EQ(M.NrOfColumns(), 5);
  EXPECT_EQ(M.NrOfRows(), 0);
  // A negative count clamps to 0.
  M.Resize(-3, 4);
  EXPECT_EQ(M.NrOfColumns(), 0);
  EXPECT_EQ(M.NrOfRows(), 4);
}

TEST(Matrix, AccessOutsideIsNeutral) {
  TMatrix M(2, 3);
  int Calls = 0;
  M.OnChange = [&](TObject*) { ++Calls; };
  // Column or row 0, past the end, or negative: the write is dropped and raises no OnChange.
  for (auto [C, R] : {std::pair{0, 1}, {3, 1}, {1, 0}, {1, 4}, {-1, -1}}) {
    M.SetVal(C, R, 5);
    EXPECT_EQ(M.GetVal(C, R), 0);
  }
  EXPECT_EQ(Calls, 0);
  EXPECT_EQ(M.Percentile(50), 0);
}

TEST(Matrix, TooLargeRaisesAndKeepsTheMatrix) {
  TMatrix M(2, 2);
  M.SetVal(2, 2, 7);
  // 1e10 cells exceed the limit, and the throw happens before the old cells are touched.
  EXPECT_THROW(M.Resize(100000, 100000), EZEFNumericsError);
  EXPECT_EQ(M.NrOfColumns(), 2);
  EXPECT_EQ(M.GetVal(2, 2), 7);
  EXPECT_THROW(TIntMatrix(70000, 70000), EZEFNumericsError);
  EXPECT_THROW(TVector(int32_t(1) << 30), EZEFNumericsError);
}

TEST(Matrix, MinMaxAndPercentileOverABlock) {
  TMatrix M(3, 3);
  // The array is [row][col], while SetVal takes (column, row).
  const double V[3][3] = {{1, 2, 3}, {4, NaN, 6}, {7, 8, -9}};  // [row][col]
  for (int R = 1; R <= 3; ++R)
    for (int C = 1; C <= 3; ++C) M.SetVal(C, R, V[R - 1][C - 1]);
  double Lo, Hi;
  ASSERT_TRUE(M.MinMax(3, 3, 1, 1, Lo, Hi));  // bounds in reverse order
  EXPECT_EQ(Lo, -9);
  EXPECT_EQ(Hi, 8);
  // Columns 2..9 clip to 2..3 over rows 1..2, giving 2, 3, NaN, 6.
  ASSERT_TRUE(M.MinMax(2, 1, 9, 2, Lo, Hi));  // clipped to the matrix, NaN skipped
  EXPECT_EQ(Lo, 2);
  EXPECT_EQ(Hi, 6);
  // A block wholly outside returns false and zeroes both outputs.
  EXPECT_FALSE(M.MinMax(4, 1, 5, 3, Lo, Hi));
  EXPECT_EQ(Lo, 0);
  EXPECT_EQ(Hi, 0);
  // Block columns 1..2, rows 1..3: 1 2 4 7 8 -> median 4, P25 2
  EXPECT_DOUBLE_EQ(M.Percentile(50, 1, 1, 2, 3), 4);
  EXPECT_DOUBLE_EQ(M.Percentile(25, 1, 1, 2, 3), 2);
  // Without a block the whole matrix counts, NaN excluded.
  EXPECT_DOUBLE_EQ(M.Percentile(100), 8);
  EXPECT_DOUBLE_EQ(M.Percentile(0), -9);
}

TEST(Matrix, NotifiesEveryChangeOrOnceAfterAnUpdate) {
  TMatrix M(2, 2);
  int Calls = 0;
  TObject* Sender = nullptr;
  M.OnChange = [&](TObject* S) { ++Calls; Sender = S; };
  M.SetVal(1, 1, 1);
  M.Fill(2);
  M.Resize(3, 3);
  EXPECT_EQ(Calls, 3);
  EXPECT_EQ(Sender, &M);
  Calls = 0;
  // Updates nest; only the outermost EndUpdate notifies, and only if a change happened inside.
  M.BeginUpdate();
  M.BeginUpdate();
  for (int C = 1; C <= 3; ++C) M.SetVal(C, 1, C);
  M.EndUpdate();
  EXPECT_EQ(Calls, 0);
  M.EndUpdate();
  EXPECT_EQ(Calls, 1);
  M.BeginUpdate();
  M.EndUpdate();
  EXPECT_EQ(Calls, 1);  // nothing changed meanwhile
}

TEST(Matrix, CloneTakesSizeAndValuesButNotTheHandler) {
  TMatrix A(2, 3);
  A.SetVal(2, 3, 4.5);
  int CallsA = 0;
  A.OnChange = [&](TObject*) { ++CallsA; };
  TMatrix B;
  int CallsB = 0;
  B.OnChange = [&](TObject*) { ++CallsB; };
  // Size and values are copied, B keeps its own handler and fires it once, and the storage stays
  // separate from A.
  B.Clone(A);
  EXPECT_EQ(B.NrOfColumns(), 2);
  EXPECT_EQ(B.NrOfRows(), 3);
  EXPECT_EQ(B.GetVal(2, 3), 4.5);
  EXPECT_EQ(CallsB, 1);
  B.SetVal(1, 1, 1);
  EXPECT_EQ(CallsA, 0);
  EXPECT_EQ(A.GetVal(1, 1), 0);
}

TEST(IntMatrix, SetNRowsKeepsTheRowsAndAllowsNone) {
  // Three columns, two rows; SetNRows changes only the row count.
  TIntMatrix H(3, 2);
  H.SetVal(1, 1, 24);
  H.SetVal(2, 1, 12);
  H.SetVal(3, 2, -99999);
  H.SetNRows(3);
  EXPECT_EQ(H.NrOfColumns(), 3);
  EXPECT_EQ(H.GetVal(1, 1), 24);
  EXPECT_EQ(H.GetVal(3, 2), -99999);
  EXPECT_EQ(H.GetVal(3, 3), 0);
  H.SetNRows(0);
  EXPECT_EQ(H.NrOfRows(), 0);
  EXPECT_EQ(H.GetVal(1, 1), 0);
  // With no rows the write is dropped, so the regrown row at 199 reads 0.
  H.SetVal(1, 1, 5);  // ignored
  H.SetNRows(1);
  EXPECT_EQ(H.GetVal(1, 1), 0);
  H.Fill(3);
  EXPECT_EQ(H.GetVal(3, 1), 3);
}

TEST(Vector, SizesPercentileAndNeutralAccess) {
  TVector V(3);
  V.SetVal(1, 5);
  V.SetVal(2, 1);
  V.SetVal(3, 3);
  V.SetVal(4, 9);  // ignored
  EXPECT_EQ(V.GetVal(0), 0);
  EXPECT_EQ(V.GetVal(4), 0);
  // The bounds 3..1 are swapped to 1..3, giving 5, 1, 3 with median 3. The bounds 2..10 clip to
  // 2..3.
  EXPECT_DOUBLE_EQ(V.Percentile(50, 3, 1), 3);
  EXPECT_DOUBLE_EQ(V.Percentile(50, 2, 10), 2);  // 1 and 3
  EXPECT_EQ(V.Percentile(50, 4, 9), 0);
  EXPECT_EQ(V.Percentile(50, 1, 0), 5);  // clipped to the first element
  V.Resize(4);
  EXPECT_EQ(V.GetVal(1), 5);
  EXPECT_EQ(V.GetVal(4), 0);
  // Unlike Resize, SetVecSize does not keep earlier values.
  V.SetVecSize(2);
  EXPECT_EQ(V.NrOfElem(), 2);
  EXPECT_EQ(V.GetVal(1), 0);
  V.SetVecSize(-1);
  EXPECT_EQ(V.NrOfElem(), 0);
}

} // namespace
} // namespace zef

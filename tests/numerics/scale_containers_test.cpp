// Long runs of structural edits replayed against plain models: the table, vectors and
// matrices must hold exactly what the model holds after every step, whatever room their
// storage keeps behind or before the data.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "ZEF_datatable.h"
#include "ZEF_matrix.h"
#include "ZEF_vector.h"

namespace zef {
namespace {

// ---- Data table ---------------------------------------------------------------------------

// The table as rows of cells with their headings.
struct TTableModel {
  struct TRow {
    std::vector<double> Values;
    std::vector<uint8_t> States;
    std::string Name;
    uint8_t Attrib = 0;
  };
  std::vector<TRow> Rows;
  std::vector<std::string> ColNames;
  int32_t Cols() const { return static_cast<int32_t>(ColNames.size()); }
  int32_t NRows() const { return static_cast<int32_t>(Rows.size()); }
};

void ExpectSame(const TDataTable& T, const TTableModel& M, const std::string& Step) {
  ASSERT_EQ(T.NrOfColumns(), M.Cols()) << Step;
  ASSERT_EQ(T.NrOfRows(), M.NRows()) << Step;
  for (int32_t C = 1; C <= M.Cols(); ++C) {
    EXPECT_EQ(T.GetColName(C), M.ColNames[C - 1]) << Step << ", column " << C;
    // The first column with the name, as a scan of the model finds it.
    int32_t First = 0;
    for (int32_t K = 1; K <= M.Cols() && First == 0; ++K)
      if (M.ColNames[K - 1] == M.ColNames[C - 1]) First = K;
    EXPECT_EQ(T.FindColIndex(M.ColNames[C - 1]), First) << Step << ", column " << C;
  }
  for (int32_t R = 1; R <= M.NRows(); ++R) {
    const TTableModel::TRow& Row = M.Rows[R - 1];
    EXPECT_EQ(T.GetRowName(R), Row.Name) << Step << ", row " << R;
    EXPECT_EQ(T.GetRowAttrib(R), Row.Attrib) << Step << ", row " << R;
    int32_t First = 0;
    for (int32_t K = 1; K <= M.NRows() && First == 0; ++K)
      if (M.Rows[K - 1].Name == Row.Name) First = K;
    EXPECT_EQ(T.FindRowIndex(Row.Name), First) << Step << ", row " << R;
    for (int32_t C = 1; C <= M.Cols(); ++C) {
      ASSERT_EQ(T.GetElem(C, R), Row.Values[C - 1]) << Step << ", cell " << C << "/" << R;
      ASSERT_EQ(T.GetCellState(C, R), Row.States[C - 1]) << Step << ", cell " << C << "/" << R;
    }
  }
  EXPECT_EQ(T.FindRowIndex("never used"), 0) << Step;
  EXPECT_EQ(T.FindColIndex("never used"), 0) << Step;
}

// Thousands of edits, most of them at the ends where the table keeps room, with names that
// repeat so that the lookup index meets duplicates; cells are written with values that
// tell where they came from.
TEST(DataTableAtScale, EditsMatchAModelAfterEveryStep) {
  TDataTable T(2, 1);
  TTableModel M;
  M.ColNames = {"", ""};
  M.Rows.push_back({{0, 0}, {0, 0}, "", 0});
  std::vector<std::vector<int32_t>> Resizes;
  T.OnResize = [&](TObject*, int32_t OC, int32_t OR, int32_t NC, int32_t NR) {
    Resizes.push_back({OC, OR, NC, NR});
  };
  std::mt19937 Gen(30);
  const auto Pick = [&](int32_t Lo, int32_t Hi) {
    return std::uniform_int_distribution<int32_t>(Lo, Hi)(Gen);
  };
  double Next = 1;
  for (int Step = 0; Step < 3000; ++Step) {
    const int32_t Op = Pick(0, 11);
    const int32_t OldCols = M.Cols();
    const int32_t OldRows = M.NRows();
    std::string What;
    bool Resized = false;
    if (Op <= 2) { // a row at the front, at the end or anywhere
      const int32_t Ix = Op == 0 ? 1 : Op == 1 ? OldRows + 1 : Pick(1, OldRows + 1);
      What = "InsertRow(" + std::to_string(Ix) + ")";
      ASSERT_TRUE(T.InsertRow(Ix));
      M.Rows.insert(M.Rows.begin() + (Ix - 1),
                    {std::vector<double>(OldCols, 0), std::vector<uint8_t>(OldCols, 0), "", 0});
      Resized = true;
    } else if (Op <= 4) {
      const int32_t Ix = Op == 3 ? 1 : Pick(1, OldRows);
      What = "RemoveRow(" + std::to_string(Ix) + ")";
      ASSERT_EQ(T.RemoveRow(Ix), OldRows > 1);
      if (OldRows > 1) {
        M.Rows.erase(M.Rows.begin() + (Ix - 1));
        Resized = true;
      }
    } else if (Op == 5) {
      const int32_t Ix = Pick(0, 1) ? OldCols + 1 : Pick(1, OldCols + 1);
      What = "InsertColumn(" + std::to_string(Ix) + ")";
      ASSERT_TRUE(T.InsertColumn(Ix));
      M.ColNames.insert(M.ColNames.begin() + (Ix - 1), "");
      for (auto& Row : M.Rows) {
        Row.Values.insert(Row.Values.begin() + (Ix - 1), 0);
        Row.States.insert(Row.States.begin() + (Ix - 1), 0);
      }
      Resized = true;
    } else if (Op == 6) {
      const int32_t Ix = Pick(0, 1) ? OldCols : Pick(1, OldCols);
      What = "RemoveColumn(" + std::to_string(Ix) + ")";
      ASSERT_EQ(T.RemoveColumn(Ix), OldCols > 1);
      if (OldCols > 1) {
        M.ColNames.erase(M.ColNames.begin() + (Ix - 1));
        for (auto& Row : M.Rows) {
          Row.Values.erase(Row.Values.begin() + (Ix - 1));
          Row.States.erase(Row.States.begin() + (Ix - 1));
        }
        Resized = true;
      }
    } else if (Op == 7) { // mostly rows at the end, sometimes a new width
      const int32_t NC = Pick(0, 3) ? OldCols : Pick(1, 6);
      const int32_t NR = std::max(1, OldRows + Pick(-5, 6));
      What = "Resize(" + std::to_string(NC) + ", " + std::to_string(NR) + ")";
      ASSERT_TRUE(T.Resize(NC, NR));
      M.ColNames.resize(NC);
      M.Rows.resize(NR);
      for (auto& Row : M.Rows) {
        Row.Values.resize(NC, 0);
        Row.States.resize(NC, 0);
      }
      Resized = NC != OldCols || NR != OldRows;
    } else if (Op == 8) {
      const int32_t C = Pick(1, OldCols);
      const std::string Name = "c" + std::to_string(Pick(0, 4));
      What = "SetColName(" + std::to_string(C) + ", " + Name + ")";
      T.SetColName(C, Name);
      M.ColNames[C - 1] = Name;
    } else if (Op == 9) {
      const int32_t R = Pick(1, OldRows);
      const std::string Name = Pick(0, 5) ? "r" + std::to_string(Pick(0, 40)) : "";
      What = "SetRowName(" + std::to_string(R) + ", " + Name + ")";
      T.SetRowName(R, Name);
      M.Rows[R - 1].Name = Name;
      T.SetRowAttrib(R, uint8_t(R));
      M.Rows[R - 1].Attrib = uint8_t(R);
    } else { // a few cells
      What = "cells";
      for (int K = 0; K < 4; ++K) {
        const int32_t C = Pick(1, OldCols);
        const int32_t R = Pick(1, OldRows);
        T.SetElem(C, R, Next);
        T.SetCellState(C, R, uint8_t(Next));
        M.Rows[R - 1].Values[C - 1] = Next;
        M.Rows[R - 1].States[C - 1] = uint8_t(Next);
        ++Next;
      }
    }
    const std::string Label = "step " + std::to_string(Step) + " " + What;
    if (Resized) {
      ASSERT_FALSE(Resizes.empty()) << Label;
      EXPECT_EQ(Resizes.back(), (std::vector<int32_t>{OldCols, OldRows, M.Cols(), M.NRows()}))
          << Label;
    }
    Resizes.clear();
    ExpectSame(T, M, Label);
    if (HasFatalFailure() || HasFailure()) return;
  }
}

// Rows removed at the front stay out of whole-table operations, copies and the export's
// row count.
TEST(DataTableAtScale, RowsRemovedAtTheFrontAreGoneForWholeTableOperations) {
  TDataTable T(2, 6);
  for (int32_t R = 1; R <= 6; ++R) {
    T.SetElem(1, R, R);
    T.SetCellState(1, R, dtsMarkA);
    T.SetRowName(R, "r" + std::to_string(R));
  }
  ASSERT_TRUE(T.RemoveRow(1));
  ASSERT_TRUE(T.RemoveRow(1));
  EXPECT_EQ(T.FillMarkedCells(-1, dtsMarkA), 4);
  T.InvertCellStates(dtsMarkB);
  TDataTable Copy;
  Copy.CopyFrom(T);
  ASSERT_EQ(Copy.NrOfRows(), 4);
  for (int32_t R = 1; R <= 4; ++R) {
    EXPECT_EQ(Copy.GetElem(1, R), -1);
    EXPECT_EQ(Copy.GetCellState(1, R), dtsMarkA | dtsMarkB);
    EXPECT_EQ(Copy.GetRowName(R), "r" + std::to_string(R + 2));
    EXPECT_EQ(Copy.FindRowIndex("r" + std::to_string(R + 2)), R);
  }
  EXPECT_EQ(Copy.FindRowIndex("r1"), 0);
  // A row inserted at the front takes the place of a removed one and starts empty.
  ASSERT_TRUE(T.InsertRow(1));
  EXPECT_EQ(T.GetElem(1, 1), 0);
  EXPECT_EQ(T.GetCellState(1, 1), 0);
  EXPECT_EQ(T.GetRowName(1), "");
  EXPECT_EQ(T.FindRowIndex("r3"), 2);
  T.MirrorRows();
  EXPECT_EQ(T.FindRowIndex("r3"), 4);
  EXPECT_EQ(T.GetElem(1, 5), 0);
}

// ---- Vectors and matrices -----------------------------------------------------------------

// Sizes up and down, each followed by writing the new elements: a shrunk element that comes
// back must read 0, not its old value.
TEST(VectorAtScale, ResizeKeepsThePrefixAndClearsWhatComesBack) {
  const int32_t Sizes[] = {0, 1, 5, 4, 100, 3, 0, 7, 1000, 999, 1000, 10, 2000};
  TVector V(0);
  std::vector<double> Model;
  for (int32_t N : Sizes) {
    V.Resize(N);
    Model.resize(static_cast<std::size_t>(N), 0);
    ASSERT_EQ(V.NrOfElem(), N);
    for (int32_t I = 1; I <= N; ++I) ASSERT_EQ(V.GetVal(I), Model[I - 1]) << N << ": " << I;
    for (int32_t I = 1; I <= N; ++I) {
      V.SetVal(I, N * 10000 + I);
      Model[I - 1] = N * 10000 + I;
    }
  }
  for (int32_t N = 1; N <= 5000; ++N) V.Resize(V.NrOfElem() + 1);
  EXPECT_EQ(V.GetVal(2000), 2000 * 10000 + 2000);
  EXPECT_EQ(V.GetVal(7000), 0);
}

template <class M>
void ReplayMatrixSizes(const char* Name) {
  struct Size {
    int32_t Cols, Rows;
  };
  // Rows at the end (in place) mixed with changes of width (rebuilt) and empty matrices.
  const Size Sizes[] = {{3, 0}, {3, 1},  {3, 2},  {3, 50}, {3, 10}, {3, 11}, {4, 11},
                        {4, 3}, {4, 60}, {2, 60}, {2, 0},  {0, 5},  {2, 5},  {2, 7}};
  M Mat(3, 0);
  std::vector<std::vector<int32_t>> Model; // [row][column]
  int32_t Cols = 3;
  int32_t Next = 1;
  for (const Size& S : Sizes) {
    Mat.Resize(S.Cols, S.Rows);
    Model.resize(static_cast<std::size_t>(S.Rows));
    for (auto& Row : Model) Row.resize(static_cast<std::size_t>(S.Cols), 0);
    Cols = S.Cols;
    ASSERT_EQ(Mat.NrOfColumns(), S.Cols) << Name;
    ASSERT_EQ(Mat.NrOfRows(), S.Rows) << Name;
    for (int32_t R = 1; R <= S.Rows; ++R)
      for (int32_t C = 1; C <= Cols; ++C)
        ASSERT_EQ(Mat.GetVal(C, R), Model[R - 1][C - 1])
            << Name << " " << S.Cols << " x " << S.Rows << " at " << C << "/" << R;
    // Every second row gets new values, so that kept and cleared rows both show.
    for (int32_t R = 1; R <= S.Rows; R += 2)
      for (int32_t C = 1; C <= Cols; ++C) {
        Mat.SetVal(C, R, Next);
        Model[R - 1][C - 1] = Next++;
      }
  }
}

TEST(MatrixAtScale, ResizeMatchesAModel) {
  ReplayMatrixSizes<TMatrix>("TMatrix");
  ReplayMatrixSizes<TIntMatrix>("TIntMatrix");
}

TEST(MatrixAtScale, SetNRowsAppendsAndDropsRowsAtTheEnd) {
  TIntMatrix M(2, 0);
  for (int32_t R = 1; R <= 3000; ++R) {
    M.SetNRows(R);
    M.SetVal(1, R, R);
    M.SetVal(2, R, -R);
  }
  M.SetNRows(10);
  M.SetNRows(20);
  EXPECT_EQ(M.GetVal(1, 10), 10);
  EXPECT_EQ(M.GetVal(2, 10), -10);
  EXPECT_EQ(M.GetVal(1, 11), 0);
  EXPECT_EQ(M.GetVal(2, 20), 0);
  TMatrix D(2, 2);
  int Changes = 0;
  D.OnChange = [&](TObject*) { ++Changes; };
  D.Resize(2, 3);
  EXPECT_EQ(Changes, 1);
  EXPECT_THROW(D.Resize(2, MaxNumericsElements), EZEFNumericsError);
  EXPECT_EQ(D.NrOfRows(), 3);
}

} // namespace
} // namespace zef

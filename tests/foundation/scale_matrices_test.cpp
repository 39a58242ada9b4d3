// The byte matrix, the feature matrix and the colour array under long runs of size changes
// and edits, replayed against plain models and compared after every step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "ZEF_dstruct.h"
#include "ZEF_zefcolors.h"
#include "support/temp_dir.h"

namespace zef {
namespace {

// ---- TByteMatrix --------------------------------------------------------------------------

using TByteModel = std::vector<std::vector<uint8_t>>; // [column][row]

void ExpectSame(const TByteMatrix& M, const TByteModel& Model, const std::string& Step) {
  ASSERT_EQ(M.NrOfColumns(), static_cast<int32_t>(Model.size())) << Step;
  ASSERT_EQ(M.NrOfRows(), static_cast<int32_t>(Model[0].size())) << Step;
  for (int32_t c = 1; c <= M.NrOfColumns(); ++c)
    for (int32_t r = 1; r <= M.NrOfRows(); ++r)
      ASSERT_EQ(M.GetByte(c, r), Model[c - 1][r - 1]) << Step << " at " << c << "/" << r;
  EXPECT_EQ(M.GetByte(M.NrOfColumns() + 1, 1), M.DefaultValue) << Step;
  EXPECT_EQ(M.GetByte(1, M.NrOfRows() + 1), M.DefaultValue) << Step;
}

// Rows and columns one at a time and in jumps, up and down, so that rows come back after
// shrinking (they must read 0) and the storage changes its layout; every step writes a
// diagonal of new bytes.
TEST(ByteMatrixAtScale, ResizesMatchAModel) {
  struct Size {
    int32_t Cols, Rows;
  };
  std::vector<Size> Steps;
  for (int32_t r = 2; r <= 40; ++r) Steps.push_back({3, r});
  for (int32_t c = 4; c <= 30; ++c) Steps.push_back({c, 40});
  for (const Size S : {Size{30, 35},
                       {30, 41},
                       {29, 41},
                       {29, 5},
                       {31, 6},
                       {31, 90},
                       {2, 90},
                       {2, 1},
                       {1, 1},
                       {7, 300},
                       {7, 299},
                       {8, 300}})
    Steps.push_back(S);
  TByteMatrix M(nullptr);
  M.DefaultValue = 0xEE;
  TByteModel Model(1, std::vector<uint8_t>(1, 0));
  int Changes = 0;
  M.OnChange = [&](TObject*) { ++Changes; };
  uint8_t Next = 1;
  for (const Size S : Steps) {
    const std::string Step = std::to_string(S.Cols) + " x " + std::to_string(S.Rows);
    Changes = 0;
    EXPECT_TRUE(M.Resize(S.Cols, S.Rows)) << Step;
    EXPECT_EQ(Changes, 1) << Step;
    Model.resize(static_cast<std::size_t>(S.Cols));
    for (auto& Col : Model) Col.resize(static_cast<std::size_t>(S.Rows), 0);
    ExpectSame(M, Model, Step);
    for (int32_t k = 1; k <= std::min(S.Cols, S.Rows); ++k) {
      M.SetByte(k, S.Rows + 1 - k, Next);
      Model[k - 1][S.Rows - k] = Next++;
    }
  }
  EXPECT_FALSE(M.Resize(8, 300));
  EXPECT_FALSE(M.Resize(0, 3));
}

// Operations over the whole matrix see only the matrix, whatever room its storage keeps;
// two matrices grown in different ways combine cell by cell.
TEST(ByteMatrixAtScale, WholeMatrixOperationsAfterGrowingRowByRow) {
  TByteMatrix Grown(nullptr);
  Grown.SetNrOfColumns(3);
  for (int32_t r = 2; r <= 9; ++r) Grown.SetNrOfRows(r); // room for more rows below
  TByteMatrix Direct(nullptr);
  ASSERT_TRUE(Direct.Resize(3, 9));
  TByteModel A(3, std::vector<uint8_t>(9)), B = A;
  for (int32_t c = 1; c <= 3; ++c)
    for (int32_t r = 1; r <= 9; ++r) {
      Grown.SetByte(c, r, uint8_t(c * 16 + r));
      A[c - 1][r - 1] = uint8_t(c * 16 + r);
      Direct.SetByte(c, r, uint8_t(r * 7));
      B[c - 1][r - 1] = uint8_t(r * 7);
    }
  Grown.CombineWith(Direct, loXOR);
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 9; ++r) A[c][r] ^= B[c][r];
  ExpectSame(Grown, A, "after XOR");
  Grown.MirrorRows();
  for (auto& Col : A) std::reverse(Col.begin(), Col.end());
  Grown.MirrorColumns();
  std::reverse(A.begin(), A.end());
  ExpectSame(Grown, A, "after mirroring");
  TByteMatrix Copy(nullptr);
  Copy.Assign(Grown);
  ExpectSame(Copy, A, "copy");
  Copy.SetNrOfRows(10);
  for (auto& Col : A) Col.push_back(0);
  ExpectSame(Copy, A, "copy with a row more");
  Grown.Fill(5);
  Grown.SetNrOfRows(12);
  EXPECT_EQ(Grown.GetByte(2, 9), 5);
  EXPECT_EQ(Grown.GetByte(2, 10), 0);
}

// ---- TColorArray --------------------------------------------------------------------------

TEST(ColorArrayAtScale, SizesMatchAModelAndTheBackupFollows) {
  TColorArray A(nullptr);
  A.Fill(clRed);
  A.Backup();
  std::vector<TColor> Model(1000, clRed);
  int Changes = 0;
  A.OnChange = [&](TObject*) { ++Changes; };
  for (int32_t N : {1001, 1002, 5000, 10, 11, 3000, 1, 2}) {
    Changes = 0;
    A.SetSize(N);
    EXPECT_EQ(Changes, 1) << N;
    Model.resize(static_cast<std::size_t>(N), clBlack);
    ASSERT_EQ(A.Colors(), Model) << N;
    A.SetColorElem(N, clBlue);
    Model.back() = clBlue;
  }
  for (int32_t N = 3; N <= 20000; ++N) A.SetSize(N);
  EXPECT_EQ(A.ColorElem(2), clBlue);
  EXPECT_EQ(A.ColorElem(20000), clBlack);
  // The backup was sized with the colours: red where it had colours, black after.
  A.Restore();
  EXPECT_EQ(A.Size(), 20000);
  EXPECT_EQ(A.ColorElem(1), clRed);
  EXPECT_EQ(A.ColorElem(2), clBlack);
}

// ---- TFeatureMatrix -----------------------------------------------------------------------

using TFeatModel = std::vector<std::vector<std::string>>; // [feature][object]

void ExpectSame(TFeatureMatrix& M, const TFeatModel& Model, int32_t NObjects,
                const std::string& Step) {
  ASSERT_EQ(M.NFeatures(), static_cast<int32_t>(Model.size())) << Step;
  ASSERT_EQ(M.NObjects(), NObjects) << Step;
  for (int32_t f = 1; f <= M.NFeatures(); ++f)
    for (int32_t o = 1; o <= NObjects; ++o)
      ASSERT_EQ(M.GetFeatValStr(f, o), Model[f - 1][o - 1]) << Step << " at " << f << "/" << o;
}

// Objects inserted and removed at the front (where each feature keeps room), at the end and
// anywhere, mixed with new sizes and features; integer features give new objects "0".
TEST(FeatureMatrixAtScale, EditsMatchAModelAfterEveryStep) {
  TFeatureMatrix M(nullptr);
  ASSERT_TRUE(M.Resize(2, 1));
  M.SetFeatType(1, 1, fkInteger);
  M.SetFeatType(2, 2, fkString);
  TFeatModel Model = {{""}, {""}};
  int32_t NObj = 1;
  std::mt19937 Gen(30);
  const auto Pick = [&](int32_t Lo, int32_t Hi) {
    return std::uniform_int_distribution<int32_t>(Lo, Hi)(Gen);
  };
  // Kinds of the model's features: integer features default to "0".
  std::vector<bool> IsInt = {true, false};
  const auto Default = [&](std::size_t f) { return IsInt[f] ? std::string("0") : std::string(); };
  int Next = 1;
  for (int Step = 0; Step < 1500; ++Step) {
    const int32_t Op = Pick(0, 9);
    std::string What;
    if (Op <= 2 && NObj >= 1) {
      const int32_t o = Op == 0 ? 1 : Pick(1, NObj);
      What = "InsertObject(" + std::to_string(o) + ")";
      M.InsertObject(o);
      for (std::size_t f = 0; f < Model.size(); ++f)
        Model[f].insert(Model[f].begin() + (o - 1), Default(f));
      ++NObj;
    } else if (Op <= 4 && NObj >= 1) {
      const int32_t o = Op == 3 ? 1 : Pick(1, NObj);
      What = "RemoveObject(" + std::to_string(o) + ")";
      M.RemoveObject(o);
      for (auto& F : Model) F.erase(F.begin() + (o - 1));
      --NObj;
    } else if (Op == 5) {
      const int32_t N = std::max(0, NObj + Pick(-3, 4));
      What = "SetNObjects(" + std::to_string(N) + ")";
      M.SetNObjects(N);
      for (auto& F : Model) F.resize(static_cast<std::size_t>(N));
      NObj = N;
    } else if (Op == 6) {
      const auto NF = static_cast<int32_t>(Model.size());
      const int32_t N = std::max(1, NF + Pick(-1, 1));
      What = "SetNFeatures(" + std::to_string(N) + ")";
      M.SetNFeatures(N);
      if (N > NF) M.SetFeatType(N, N, fkString);
      Model.resize(static_cast<std::size_t>(N), std::vector<std::string>(NObj));
      IsInt.resize(static_cast<std::size_t>(N), false);
    } else if (Op == 7) {
      const int32_t f = Pick(1, static_cast<int32_t>(Model.size()) + 1);
      What = "InsertFeature(" + std::to_string(f) + ")";
      M.InsertFeature(f);
      M.SetFeatType(f, f, fkString);
      Model.insert(Model.begin() + (f - 1), std::vector<std::string>(NObj));
      IsInt.insert(IsInt.begin() + (f - 1), false);
    } else if (NObj >= 1) {
      What = "values";
      for (int K = 0; K < 3; ++K) {
        const int32_t f = Pick(1, static_cast<int32_t>(Model.size()));
        const int32_t o = Pick(1, NObj);
        const std::string V = std::to_string(Next++);
        if (IsInt[f - 1])
          M.SetFeatValint(f, o, Next - 1);
        else
          M.SetFeatValStr(f, o, V);
        Model[f - 1][o - 1] = V;
      }
    }
    ExpectSame(M, Model, NObj, "step " + std::to_string(Step) + " " + What);
    if (HasFatalFailure()) return;
  }
}

class FeatureMatrixFile : public test::TempDirTest {};

// A matrix larger than a file may hold is refused before the file is touched, so that no
// file is written that Load would refuse.
TEST_F(FeatureMatrixFile, SaveRefusesWhatLoadWouldRefuse) {
  TFeatureMatrix M(nullptr);
  M.SetName("FM");
  M.SetNFeatures(65537);
  Put("old.fmt", "keep me");
  try {
    M.Save(Path("old.fmt"));
    FAIL() << "no error";
  } catch (const EZEFDStructError& E) {
    EXPECT_EQ(E.Message(),
              "Component \"FM\": cannot save 65537 features x 0 objects: a "
              "feature-matrix file holds at most 65536 features and 16777216 cells");
  }
  EXPECT_EQ(Get("old.fmt"), "keep me");
  // The reader's limit, met from a small file that asks for one cell too many.
  Put("big.fmt", "#featvals 1 16777217\r\n#featend\r\n");
  EXPECT_EQ(M.Load(Path("big.fmt")), -3);
  M.SetNFeatures(2);
  M.SetNObjects(3);
  M.SetFeatType(1, 2, fkString);
  M.SetFeatValStr(2, 3, "x");
  M.Save(Path("small.fmt"));
  TFeatureMatrix N(nullptr);
  EXPECT_EQ(N.Load(Path("small.fmt")), 0);
  EXPECT_EQ(N.GetFeatValStr(2, 3), "x");
}

} // namespace
} // namespace zef

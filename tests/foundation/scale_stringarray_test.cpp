// TStringArray under long sequences of edits: every step is replayed on a plain model of
// physical rows and a sort table, and the two are compared after each step. The storage
// beneath (spare rows at both ends, geometric growth, the pool search, slot capacities)
// must not show in any result.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "ZEF_dstruct.h"

namespace zef {
namespace {

// Physical rows 1..N (index 0 unused) with columns 0..NCol, and the sort table.
struct TModel {
  int32_t NCol = 1;
  std::vector<std::vector<std::string>> Cells{{}, {"", ""}};
  std::vector<uint8_t> RowAttr{0, 0};
  std::vector<uint8_t> ColAttr{0, 0};
  std::vector<int32_t> Order{0, 1};

  int32_t NRow() const { return static_cast<int32_t>(Cells.size()) - 1; }
  void Identity() { std::iota(Order.begin(), Order.end(), 0); }
  void Resize(int32_t Nc, int32_t Nr) {
    if (Nc == NCol && Nr == NRow()) return;
    for (std::size_t p = 1; p < Cells.size(); ++p)
      Cells[p].resize(static_cast<std::size_t>(Nc) + 1);
    Cells.resize(static_cast<std::size_t>(Nr) + 1, std::vector<std::string>(Nc + 1));
    RowAttr.resize(static_cast<std::size_t>(Nr) + 1, 0);
    ColAttr.resize(static_cast<std::size_t>(Nc) + 1, 0);
    Order.resize(static_cast<std::size_t>(Nr) + 1);
    NCol = Nc;
    Identity();
  }
  void InsertRow(int32_t r) {
    const int32_t p = Order[r];
    Cells.insert(Cells.begin() + p, std::vector<std::string>(NCol + 1));
    RowAttr.insert(RowAttr.begin() + p, 0);
    for (int32_t& o : Order)
      if (o >= p) ++o;
    Order.insert(Order.begin() + r, p);
  }
  void RemoveRow(int32_t r) {
    if (NRow() == 1) {
      Cells[1].assign(NCol + 1, "");
      RowAttr[1] = 0;
      return;
    }
    const int32_t p = Order[r];
    Cells.erase(Cells.begin() + p);
    RowAttr.erase(RowAttr.begin() + p);
    Order.erase(Order.begin() + r);
    for (int32_t& o : Order)
      if (o > p) --o;
  }
  void InsertColumn(int32_t c) {
    for (std::size_t p = 1; p < Cells.size(); ++p) Cells[p].insert(Cells[p].begin() + c, "");
    ColAttr.insert(ColAttr.begin() + c, 0);
    ++NCol;
    Identity();
  }
  void RemoveColumn(int32_t c) {
    if (NCol == 1) {
      for (std::size_t p = 1; p < Cells.size(); ++p) Cells[p][1].clear();
      ColAttr[1] = 0;
      return;
    }
    for (std::size_t p = 1; p < Cells.size(); ++p) Cells[p].erase(Cells[p].begin() + c);
    ColAttr.erase(ColAttr.begin() + c);
    --NCol;
    Identity();
  }
  void Commit() {
    std::vector<std::vector<std::string>> C(Cells.size());
    std::vector<uint8_t> A(RowAttr.size(), 0);
    for (int32_t r = 1; r <= NRow(); ++r) {
      C[r] = Cells[Order[r]];
      A[r] = RowAttr[Order[r]];
    }
    Cells = std::move(C);
    RowAttr = std::move(A);
    Identity();
  }
};

void ExpectSame(const TStringArray& A, const TModel& M, int Step) {
  SCOPED_TRACE("step " + std::to_string(Step));
  ASSERT_EQ(A.NrOfColumns(), M.NCol);
  ASSERT_EQ(A.NrOfRows(), M.NRow());
  for (int32_t c = 1; c <= M.NCol; ++c) ASSERT_EQ(A.GetColAttrib(c), M.ColAttr[c]) << c;
  for (int32_t r = 1; r <= M.NRow(); ++r) {
    ASSERT_EQ(A.GetSortOrder(r), M.Order[r]) << r;
    ASSERT_EQ(A.GetRowAttrib(r), M.RowAttr[M.Order[r]]) << r;
    for (int32_t c = 0; c <= M.NCol; ++c)
      ASSERT_EQ(A.GetString(c, r), M.Cells[M.Order[r]][c]) << c << "," << r;
  }
}

// Each op with its weight; sizes stay small so that the ends of the rows, the spare slots
// and every reallocation are met often.
TEST(StringArrayScale, RandomEditsMatchTheModel) {
  for (const int32_t AllocBy : {1, 3, 10}) {
    SCOPED_TRACE("AllocRowsBy " + std::to_string(AllocBy));
    std::mt19937 Gen(static_cast<unsigned>(AllocBy));
    auto Pick = [&](int32_t Lo, int32_t Hi) {
      return std::uniform_int_distribution<int32_t>(Lo, Hi)(Gen);
    };
    TStringArray A(nullptr);
    A.SetAllocRowsBy(AllocBy);
    TModel M;
    for (int Step = 0; Step < 3000; ++Step) {
      const int32_t N = M.NRow();
      const int32_t Op = Pick(0, 15);
      const int32_t r = Pick(1, N);
      const int32_t c = Pick(0, M.NCol);
      switch (Op) {
        case 0:
        case 1:
        case 2: {
          // Alternating lengths exercise the slot reuse.
          const std::string T =
              std::string(static_cast<std::size_t>(Pick(0, 12)), 'a' + Pick(0, 5));
          A.SetString(c, r, T);
          M.Cells[M.Order[r]][c] = T;
          break;
        }
        case 3:
        case 4: {
          // Mostly at the ends, where the rows move towards the nearer end.
          const int32_t At = Pick(0, 2) == 0 ? r : (Pick(0, 1) == 0 ? 1 : N);
          A.InsertRow(At);
          M.InsertRow(At);
          break;
        }
        case 5:
        case 6: {
          const int32_t At = Pick(0, 2) == 0 ? r : (Pick(0, 1) == 0 ? 1 : N);
          A.RemoveRow(At);
          M.RemoveRow(At);
          break;
        }
        case 7:
          if (N < 40) {
            A.AddRow();
            M.Resize(M.NCol, N + 1);
          }
          break;
        case 8: {
          const int32_t Nc = std::clamp(M.NCol + Pick(-1, 1), 1, 5);
          const int32_t Nr = std::clamp(N + Pick(-8, 8), 1, 40);
          EXPECT_TRUE(A.Resize(Nc, Nr));
          M.Resize(Nc, Nr);
          break;
        }
        case 9: {
          const auto b = static_cast<uint8_t>(Pick(0, 255));
          A.SetRowAttrib(r, b);
          M.RowAttr[M.Order[r]] = b;
          if (c >= 1) {
            A.SetColAttrib(c, b);
            M.ColAttr[c] = b;
          }
          break;
        }
        case 10: {
          A.Sort(Pick(0, M.NCol), -1, Pick(0, 1) == 1);
          // The model takes the order the array found; the test only asks that it is sorted.
          for (int32_t i = 1; i <= N; ++i) M.Order[i] = A.GetSortOrder(i);
          std::vector<int32_t> Seen(M.Order.begin() + 1, M.Order.end());
          std::sort(Seen.begin(), Seen.end());
          std::vector<int32_t> All(static_cast<std::size_t>(N));
          std::iota(All.begin(), All.end(), 1);
          ASSERT_EQ(Seen, All);
          break;
        }
        case 11:
          A.CommitSorting();
          M.Commit();
          break;
        case 12:
          if (c >= 1 && M.NCol < 5) {
            A.InsertColumn(c);
            M.InsertColumn(c);
          } else if (c >= 1) {
            A.RemoveColumn(c);
            M.RemoveColumn(c);
          }
          break;
        case 13: A.GarbageCollection(); break;
        case 14: {
          const int32_t Other = Pick(1, N);
          A.CopyRow(r, Other);
          if (r != Other) {
            M.Cells[M.Order[Other]] = M.Cells[M.Order[r]];
            M.RowAttr[M.Order[Other]] = M.RowAttr[M.Order[r]];
          }
          break;
        }
        case 15:
          A.UnSort();
          M.Identity();
          break;
      }
      ExpectSame(A, M, Step);
      if (HasFatalFailure()) return;
    }
    // A copy has the same contents and goes on independently.
    TStringArray B(nullptr);
    B.Assign(A);
    ExpectSame(B, M, -1);
    B.InsertRow(1);
    ExpectSame(A, M, -2);
  }
}

// The bytes the pools hold after a collection are exactly the texts with their length bytes.
TEST(StringArrayScale, GarbageCollectionPacksEveryPool) {
  TStringArray A(nullptr);
  ASSERT_TRUE(A.Resize(4, 3000));
  int64_t Bytes = 0;
  for (int32_t r = 1; r <= 3000; ++r)
    for (int32_t c = 0; c <= 4; ++c)
      A.SetString(c, r, std::string(static_cast<std::size_t>(r % 7), 'x'));
  for (int32_t r = 1; r <= 3000; r += 2)
    for (int32_t c = 0; c <= 4; ++c)
      A.SetString(c, r, std::string(static_cast<std::size_t>(r % 11 + 7), 'y'));
  for (int32_t r = 1; r <= 3000; ++r)
    for (int32_t c = 0; c <= 4; ++c) {
      const std::size_t L = A.GetString(c, r).size();
      Bytes += L == 0 ? 0 : static_cast<int64_t>(L) + 1;
    }
  const int32_t Pools = A.NumBuffers();
  ASSERT_GT(Pools, 2);
  A.GarbageCollection();
  int64_t Used = 0;
  for (int32_t b = 1; b <= Pools; ++b) Used += A.BufferFill(b) - 1;
  EXPECT_EQ(Used, Bytes);
  EXPECT_EQ(A.GetString(4, 2999), std::string(2999 % 11 + 7, 'y'));
  EXPECT_EQ(A.GetString(0, 3000), std::string(3000 % 7, 'x'));
}

TEST(StringArrayScale, RewrittenCellKeepsItsSlot) {
  TStringArray A(nullptr);
  // Alternating lengths stay in the slot made for the longest text.
  A.SetString(1, 1, "0123456789");
  for (int i = 0; i < 100; ++i) A.SetString(1, 1, i % 2 == 0 ? "abc" : "abcdefghij");
  EXPECT_EQ(A.BufferFill(1), 12);
  EXPECT_EQ(A.GetString(1, 1), "abcdefghij");
  // A collection shrinks the slot to its text; a longer text then needs a new one.
  A.SetString(1, 1, "abc");
  A.GarbageCollection();
  EXPECT_EQ(A.BufferFill(1), 5);
  A.SetString(1, 1, "abcd");
  EXPECT_EQ(A.BufferFill(1), 10);
}

// A text goes into the first pool with room for it, even when later pools have more room.
TEST(StringArrayScale, FirstPoolWithRoomTakesTheText) {
  TStringArray A(nullptr);
  ASSERT_TRUE(A.Resize(1, 300));
  // 128 texts of 255 fill pool 1 up to 127 * 256 + 1 = 32513 and open pool 2.
  for (int32_t r = 1; r <= 128; ++r) A.SetString(1, r, std::string(255, 'a'));
  ASSERT_EQ(A.NumBuffers(), 2);
  ASSERT_EQ(A.BufferFill(1), 32513);
  // Room left in pool 1: 32768 - 32513 = 255, so texts up to 254 bytes still fit there.
  A.SetString(1, 129, std::string(200, 'b'));
  EXPECT_EQ(A.BufferFill(1), 32714);
  A.SetString(1, 130, std::string(60, 'c'));
  EXPECT_EQ(A.BufferFill(1), 32714);
  EXPECT_EQ(A.BufferFill(2), 257 + 61);
  A.SetString(1, 131, std::string(53, 'd'));
  EXPECT_EQ(A.BufferFill(1), 32768);
  for (int32_t r = 132; r <= 300; ++r) A.SetString(1, r, std::string(255, 'e'));
  EXPECT_EQ(A.NumBuffers(), 3);
  EXPECT_EQ(A.GetString(1, 131), std::string(53, 'd'));
}

} // namespace
} // namespace zef

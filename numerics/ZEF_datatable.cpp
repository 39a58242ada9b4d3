/*
 * Keeps a table of doubles, each cell with a state byte, plus a heading per column (name,
 * attribute, measurement scale, nominal IDs), a heading per row (name, attribute) and a comment,
 * with resizing, line insertion and removal, marks, sorting, lookup by name, block statistics and
 * text export. Cells lie row after row in FValues and FStates with FStride slots per row, never
 * fewer than FNrCols, so the room behind the columns lets a column be inserted without moving
 * rows. Rows removed at the front stay in storage as FFirstRow dead rows until TrimStorage drops
 * them. Name lookups use lazily built indexes of first positions that edits either update or
 * invalidate. Sorts compute a permutation and apply it in place through ApplyLineOrder, and edits
 * fire OnChange or OnChangeSetup, held back between BeginUpdate and the matching EndUpdate.
 */
#include "ZEF_datatable.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <new>
#include <numeric>
#include <span>
#include <stdexcept>
#include <utility>

#include "ZEF_openarrays.h"
#include "rtl/numconv.h"
#include "rtl/strings.h"
#include "rtl/textfile.h"

namespace zef {

const std::array<const char*, 5> MScaleTypeNames = {"undefined", "nominal", "ordinal",
                                                    "interval", "ratio"};

namespace {

// The first MaxChars code points of S.
std::string CutToChars(const std::string& S, int32_t MaxChars) {
  std::size_t I = 0;
  // Stops at the end of S, so a string with fewer code points comes back whole; a MaxChars of zero
  // or less gives an empty string.
  for (int32_t N = 0; N < MaxChars && I < S.size(); ++N) NextCodePoint(S, I);
  return S.substr(0, I);
}

std::string Quoted(const std::string& S) {
  // Doubles every quote inside and wraps the result in quotes, so a"b is written as "a""b".
  return "\"" + StringReplace(S, "\"", "\"\"", rfReplaceAll) + "\"";
}

// Makes room for N elements, doubling the capacity when it must grow (the exact size when
// the double cannot be had).
template <class T>
void Grow(std::vector<T>& V, std::size_t N) {
  if (N <= V.capacity()) return;
  try {
    // Doubling keeps repeated growth by one row or column amortized, e.g. capacity 100 and N 101
    // reserves 200.
    V.reserve(std::max(N, 2 * V.capacity()));
  } catch (const std::bad_alloc&) {
    // This exact request may throw bad_alloc again; ReserveStorage and Resize catch it and return
    // false.
    V.reserve(N);
  }
}

} // namespace

// Both sizes are raised to at least 1, so TDataTable(0, 5) makes 1 column by 5 rows. The cell
// count is checked in 64 bits against MaxNumericsElements before any allocation, and a failed
// allocation raises the same EZEFNumericsError. The new table is compact, with the stride equal to
// the column count.
TDataTable::TDataTable(int32_t NrCols, int32_t NrRows) {
  NrCols = std::max(NrCols, 1);
  NrRows = std::max(NrRows, 1);
  bool Made = int64_t(NrCols) * NrRows <= MaxNumericsElements;
  if (Made) {
    try {
      const std::size_t Count = static_cast<std::size_t>(NrCols) * static_cast<std::size_t>(NrRows);
      FValues.assign(Count, 0.0);
      FStates.assign(Count, 0);
      FColHeads.resize(static_cast<std::size_t>(NrCols));
      FRowHeads.resize(static_cast<std::size_t>(NrRows));
    } catch (const std::bad_alloc&) {
      Made = false;
    }
  }
  if (!Made)
    throw EZEFNumericsError("TDataTable: " + IntToStr(NrCols) + " x " + IntToStr(NrRows) +
                            " cells exceed the limit or the memory");
  FNrCols = NrCols;
  FNrRows = NrRows;
  FStride = static_cast<std::size_t>(NrCols);
}

TDataTable::~TDataTable() {
  // One at a time from the live list: a handler may withdraw other clients' notifications
  // (a client it destroys), and those must not be called any more.
  while (!FFreeClients.empty()) {
    // The handler is moved out and its entry erased before the call, so a handler that edits the
    // client list works on a list that no longer holds the running entry.
    const TNotifyEvent Handler = std::move(FFreeClients.front().second);
    FFreeClients.erase(FFreeClients.begin());
    if (Handler) Handler(this);
  }
}

// ---- Internal helpers ---------------------------------------------------------------------

void TDataTable::TNameIndex::Removed(std::size_t Pos, const std::string& Name) {
  // Keeps First, which maps each nonempty name to its first position and the number of lines
  // holding it, in step with one line losing the name. A sole holder drops the entry. When the
  // first holder goes while others remain, finding the next one would need a scan, so the whole
  // index is dropped and rebuilt on the next lookup; otherwise only the count falls. Empty names
  // are never indexed, so they need nothing.
  if (!Valid || Name.empty()) return;
  const auto It = First.find(Name);
  if (It == First.end()) return;
  if (It->second.Count == 1)
    First.erase(It);
  else if (It->second.Pos == Pos)
    Invalidate(); // the next line with the name is unknown
  else
    --It->second.Count;
}

void TDataTable::TNameIndex::Renamed(std::size_t Pos, const std::string& Old,
                                     const std::string& New) {
  // Old is taken out first, which may invalidate the index. New then gets one more holder and
  // keeps the smaller of its known first position and Pos: an entry at 7 stays 7 for Pos 9 and
  // becomes 3 for Pos 3.
  if (!Valid || Old == New) return;
  Removed(Pos, Old);
  if (!Valid || New.empty()) return;
  const auto [It, Added] = First.try_emplace(New, TEntry{Pos, 0});
  ++It->second.Count;
  It->second.Pos = std::min(It->second.Pos, Pos);
}

void TDataTable::DropFrontRows() {
  // Removes the FFirstRow dead rows kept at the front after removals of row 1. Index(1, 1) is the
  // number of cells stored before the first live row, and FRowHeads holds one dead heading per
  // dead row. Stored row positions shift down, so the row index, which keys on them, must be
  // rebuilt.
  if (FFirstRow == 0) return;
  const auto Cells = static_cast<std::ptrdiff_t>(Index(1, 1));
  FValues.erase(FValues.begin(), FValues.begin() + Cells);
  FStates.erase(FStates.begin(), FStates.begin() + Cells);
  FRowHeads.erase(FRowHeads.begin(), FRowHeads.begin() + static_cast<std::ptrdiff_t>(FFirstRow));
  FFirstRow = 0;
  FRowIndex.Invalidate();
}

bool TDataTable::ReserveStorage(std::size_t NewCells, std::size_t NewRows) {
  // Only capacity is reserved, so the resize or insert that follows needs no reallocation.
  // Returning false on bad_alloc or length_error leaves sizes and contents as they were.
  try {
    Grow(FValues, NewCells);
    Grow(FStates, NewCells);
    Grow(FRowHeads, NewRows);
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  return true;
}

template <class Fn> void TDataTable::EachRowCells(Fn F) {
  // Hands F matching value and state spans of the live cells only. With no room behind the
  // columns, all rows form one span; otherwise F gets one call per row of FNrCols cells, so room
  // cells are never touched and may keep old values.
  const auto Cols = static_cast<std::size_t>(FNrCols);
  if (FStride == Cols) {
    const std::size_t Count = Cols * static_cast<std::size_t>(FNrRows);
    F(std::span(FValues).subspan(Index(1, 1), Count), std::span(FStates).subspan(Index(1, 1), Count));
    return;
  }
  for (int32_t R = 1; R <= FNrRows; ++R)
    F(std::span(FValues).subspan(Index(1, R), Cols), std::span(FStates).subspan(Index(1, R), Cols));
}

std::size_t TDataTable::GrownStride(int32_t Cols, int32_t Rows) const {
  const auto Need = static_cast<std::size_t>(Cols);
  // The stride grows by at least half, e.g. stride 10 needing 11 columns gets 15. Where Rows times
  // that would pass MaxNumericsElements, it is cut to the cap, but never below Need.
  std::size_t Stride = std::max(Need, FStride + FStride / 2);
  // The room stays within the cell limit (the table itself is checked against it).
  const auto Limit = static_cast<std::size_t>(MaxNumericsElements / std::max(Rows, 1));
  if (Stride > Limit) Stride = std::max(Need, Limit);
  return Stride;
}

bool TDataTable::SetStride(std::size_t NewStride) {
  // Rebuilds the cells into new arrays with NewStride slots per row, copying the first
  // min(FNrCols, NewStride) cells of each live row; the new room is zero. Allocation comes first,
  // so false means nothing changed. The rebuild leaves out dead front rows, so their headings go
  // too and FFirstRow returns to 0, which shifts stored row positions and voids the row index.
  const auto Rows = static_cast<std::size_t>(FNrRows);
  const std::size_t Keep = std::min(static_cast<std::size_t>(FNrCols), NewStride);
  std::vector<double> Values;
  std::vector<uint8_t> States;
  try {
    Values.resize(Rows * NewStride);
    States.resize(Rows * NewStride);
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  for (int32_t R = 1; R <= FNrRows; ++R) {
    const std::size_t To = static_cast<std::size_t>(R - 1) * NewStride;
    std::copy_n(FValues.begin() + static_cast<std::ptrdiff_t>(Index(1, R)), Keep,
                Values.begin() + static_cast<std::ptrdiff_t>(To));
    std::copy_n(FStates.begin() + static_cast<std::ptrdiff_t>(Index(1, R)), Keep,
                States.begin() + static_cast<std::ptrdiff_t>(To));
  }
  FValues.swap(Values);
  FStates.swap(States);
  if (FFirstRow > 0) {
    FRowHeads.erase(FRowHeads.begin(),
                    FRowHeads.begin() + static_cast<std::ptrdiff_t>(FFirstRow));
    FFirstRow = 0;
    FRowIndex.Invalidate();
  }
  FStride = NewStride;
  return true;
}

void TDataTable::TrimStorage() {
  // Dead front rows are dropped only once they outnumber the live rows, e.g. 6 dead rows with 5
  // live ones; until then, removing row 1 only advances FFirstRow.
  if (FFirstRow > static_cast<std::size_t>(FNrRows)) DropFrontRows();
  // Room behind the columns is given back once it is larger than the columns; when the
  // memory for the new layout cannot be had, the room stays.
  if (FStride > 2 * static_cast<std::size_t>(FNrCols)) SetStride(static_cast<std::size_t>(FNrCols));
  // Capacity is given back only when less than a quarter is in use, so alternating growth and
  // shrinking does not reallocate each time.
  if (FValues.size() < FValues.capacity() / 4) {
    FValues.shrink_to_fit();
    FStates.shrink_to_fit();
  }
  if (FRowHeads.size() < FRowHeads.capacity() / 4) FRowHeads.shrink_to_fit();
}

void TDataTable::SwapColumns(int32_t C1, int32_t C2, int32_t LowRow, int32_t HighRow,
                             bool Headers) {
  // Exchanges the cells of columns C1 and C2 in rows LowRow to HighRow, and their headings when
  // Headers is set. No Changed is fired, so callers fire it once after a series of swaps.
  for (int32_t R = LowRow; R <= HighRow; ++R) {
    std::swap(FValues[Index(C1, R)], FValues[Index(C2, R)]);
    std::swap(FStates[Index(C1, R)], FStates[Index(C2, R)]);
  }
  if (Headers) {
    std::swap(FColHeads[static_cast<std::size_t>(C1 - 1)],
              FColHeads[static_cast<std::size_t>(C2 - 1)]);
    FColIndex.Invalidate();
  }
}

void TDataTable::SwapRows(int32_t R1, int32_t R2, int32_t LowCol, int32_t HighCol,
                          bool Headers) {
  // Rows are contiguous in storage, so columns LowCol to HighCol of both rows swap as two ranges;
  // R1 and R2 must differ, because swap_ranges needs ranges that do not overlap. Like SwapColumns,
  // no Changed is fired.
  const auto Width = static_cast<std::ptrdiff_t>(HighCol - LowCol + 1);
  std::swap_ranges(FValues.begin() + std::ptrdiff_t(Index(LowCol, R1)),
                   FValues.begin() + std::ptrdiff_t(Index(LowCol, R1)) + Width,
                   FValues.begin() + std::ptrdiff_t(Index(LowCol, R2)));
  std::swap_ranges(FStates.begin() + std::ptrdiff_t(Index(LowCol, R1)),
                   FStates.begin() + std::ptrdiff_t(Index(LowCol, R1)) + Width,
                   FStates.begin() + std::ptrdiff_t(Index(LowCol, R2)));
  if (Headers) {
    std::swap(RowHead(R1), RowHead(R2));
    FRowIndex.Invalidate();
  }
}

namespace {

// Walks the cycles of the permutation From (position k gets the line from position From[k]),
// leaving it the identity: per cycle Start(P) at its first position, then Step(J, S) for each
// position J that takes the line from S, and End(J, P) for the last one, which takes the line
// that stood at P.
template <class StartFn, class StepFn, class EndFn>
void WalkCycles(std::vector<uint32_t>& From, StartFn Start, StepFn Step, EndFn End) {
  // Fixed points are skipped. For example, From {2, 0, 1} gives one cycle: Start(0), Step(0, 2),
  // Step(2, 1), End(1, 0). The Step pairs, applied in order as swaps, reproduce the permutation: a
  // b c becomes c b a, then c a b, which is the lines from 2, 0 and 1.
  for (std::size_t P = 0; P < From.size(); ++P) {
    if (From[P] == P) continue;
    Start(P);
    std::size_t J = P;
    for (;;) {
      const std::size_t S = From[J];
      // Resetting each visited entry marks it done, so the outer loop passes over the rest of the
      // cycle.
      From[J] = static_cast<uint32_t>(J);
      if (S == P) {
        End(J, P);
        break;
      }
      Step(J, S);
      J = S;
    }
  }
}

} // namespace

void TDataTable::ApplyLineOrder(bool Columns, int32_t First, int32_t Last, int32_t OtherLow,
                                int32_t OtherHigh, bool Headers, std::vector<uint32_t>& From) {
  // Rearranges lines First to Last (columns when Columns is set, else rows) so that position K
  // gets the line that stood at First plus From[K], across OtherLow to OtherHigh only, and leaves
  // From as the identity. OnSortExchange gets 1 for columns or 2 for rows, the two absolute line
  // numbers of each exchange, and the range; replayed as swaps, these exchanges give the same
  // order.
  const std::size_t N = From.size();
  const auto Width = static_cast<std::size_t>(OtherHigh - OtherLow + 1);
  const auto Exchanged = [&](std::size_t A, std::size_t B) {
    if (OnSortExchange)
      OnSortExchange(this, Columns ? 1 : 2, First + static_cast<int32_t>(A),
                     First + static_cast<int32_t>(B), First, Last);
  };
  const auto None = [](std::size_t) {};
  int32_t LastPercent = -1;
  if (Columns) {
    // The columns' cells of each row go through a buffer of one row.
    std::vector<double> V(N);
    std::vector<uint8_t> S(N);
    for (int32_t R = OtherLow; R <= OtherHigh; ++R) {
      double* RowV = FValues.data() + Index(First, R);
      uint8_t* RowS = FStates.data() + Index(First, R);
      // Gathers the row's block through From in one pass, e.g. From {2, 0, 1} on cells a b c gives
      // c a b.
      for (std::size_t K = 0; K < N; ++K) {
        V[K] = RowV[From[K]];
        S[K] = RowS[From[K]];
      }
      std::copy(V.begin(), V.end(), RowV);
      std::copy(S.begin(), S.end(), RowS);
      ReportProgress(R - OtherLow + 1, OtherHigh - OtherLow + 1, LastPercent);
    }
    if (Headers) {
      std::vector<TColHead> H(N);
      const auto Base = static_cast<std::size_t>(First - 1);
      for (std::size_t K = 0; K < N; ++K) H[K] = std::move(FColHeads[Base + From[K]]);
      std::move(H.begin(), H.end(), FColHeads.begin() + static_cast<std::ptrdiff_t>(Base));
      FColIndex.Invalidate();
    }
    // The columns have already moved; the walk only reports the equivalent exchanges and resets
    // From.
    WalkCycles(
        From, None, [&](std::size_t J, std::size_t S) { Exchanged(J, S); },
        [](std::size_t, std::size_t) {});
  } else {
    // Each row moves once: a cycle of rows is followed from its first row, held aside.
    std::vector<double> HeldV(Width);
    std::vector<uint8_t> HeldS(Width);
    TRowHead HeldHead;
    const auto RowV = [&](std::size_t K) {
      return FValues.begin() + static_cast<std::ptrdiff_t>(Index(OtherLow, First + static_cast<int32_t>(K)));
    };
    const auto RowS = [&](std::size_t K) {
      return FStates.begin() + static_cast<std::ptrdiff_t>(Index(OtherLow, First + static_cast<int32_t>(K)));
    };
    const auto Head = [&](std::size_t K) -> TRowHead& {
      return RowHead(First + static_cast<int32_t>(K));
    };
    // Only rows that move are counted, so progress can stop short of 100 when some rows stay in
    // place.
    std::size_t Moved = 0;
    const auto Progress = [&] {
      ++Moved;
      ReportProgress(static_cast<int32_t>(Moved), static_cast<int32_t>(N), LastPercent);
    };
    WalkCycles(
        From,
        [&](std::size_t P) {
          // The first row of a cycle is held aside, because the first step overwrites it.
          std::copy_n(RowV(P), Width, HeldV.begin());
          std::copy_n(RowS(P), Width, HeldS.begin());
          if (Headers) HeldHead = std::move(Head(P));
        },
        [&](std::size_t J, std::size_t S) {
          std::copy_n(RowV(S), Width, RowV(J));
          std::copy_n(RowS(S), Width, RowS(J));
          if (Headers) Head(J) = std::move(Head(S));
          Exchanged(J, S);
          Progress();
        },
        [&](std::size_t J, std::size_t) {
          // The last position of the cycle takes the first row held aside.
          std::copy_n(HeldV.begin(), Width, RowV(J));
          std::copy_n(HeldS.begin(), Width, RowS(J));
          if (Headers) Head(J) = std::move(HeldHead);
          Progress();
        });
    // Headings moved with the rows, so stored positions of names changed.
    if (Headers) FRowIndex.Invalidate();
  }
  // Sends a final 100 percent when the loops stopped short, e.g. when every line was already in
  // place.
  ReportProgress(1, 1, LastPercent);
  Changed();
}

template <class LessFn>
void TDataTable::SortLines(bool Columns, int32_t First, int32_t Last, int32_t OtherLow,
                           int32_t OtherHigh, bool Headers, LessFn Less) {
  // Sorts absolute line numbers First to Last, so Less receives line numbers; stable_sort keeps
  // lines that compare equal in their old order. Order minus First becomes From, e.g. First 5 and
  // Order {7, 5, 6} give From {2, 0, 1}.
  std::vector<int32_t> Order(static_cast<std::size_t>(Last - First + 1));
  std::iota(Order.begin(), Order.end(), First);
  std::stable_sort(Order.begin(), Order.end(), Less);
  std::vector<uint32_t> From(Order.size());
  for (std::size_t K = 0; K < Order.size(); ++K) From[K] = static_cast<uint32_t>(Order[K] - First);
  ApplyLineOrder(Columns, First, Last, OtherLow, OtherHigh, Headers, From);
}

std::vector<uint32_t> SortOrderOfKeys(std::span<const double> Keys, bool Ascending) {
  // Each key becomes an unsigned number in the order wanted: the bits of a double read as an
  // integer, sign-adjusted so that integer order is numeric order (negated for descending);
  // NaN the largest. The keys then sort beside their indexes, which break ties.
  struct TKeyed {
    uint64_t Key;
    uint32_t Ix;
  };
  const std::size_t N = Keys.size();
  std::vector<TKeyed> A(N);
  for (std::size_t I = 0; I < N; ++I) {
    const double V = Keys[I];
    // NaN keeps the maximum in both directions, so NaN lines end up last whether ascending or
    // descending.
    uint64_t K = std::numeric_limits<uint64_t>::max();
    if (!std::isnan(V)) {
      // Both zeros map to one key, so -0 and +0 tie and keep index order. Negative values get all
      // bits flipped, so larger magnitudes come first; the rest get the sign bit set, giving -1.0
      // < 0.0 < 1.0 as keys.
      K = std::bit_cast<uint64_t>(V == 0 ? 0.0 : V);
      K = (K >> 63) != 0 ? ~K : K | (uint64_t(1) << 63);
      if (!Ascending) K = ~K; // never the largest: that would be a NaN pattern
    }
    A[I] = {K, static_cast<uint32_t>(I)};
  }
  std::vector<uint32_t> Order(N);
  // Below 4096 keys a comparison sort is used; the index tie-break makes it act as a stable sort.
  if (N < 4096) {
    std::sort(A.begin(), A.end(), [](const TKeyed& X, const TKeyed& Y) {
      return X.Key < Y.Key || (X.Key == Y.Key && X.Ix < Y.Ix);
    });
  } else {
    // Least significant digit first, 16 bits a pass; each pass is stable, so equal keys keep
    // their order. A pass in which every key has the same digit is skipped.
    constexpr int Bits = 16, Passes = 4;
    constexpr std::size_t Radix = std::size_t(1) << Bits;
    // One scan fills all four digit histograms at once, Radix counts per pass.
    std::vector<uint32_t> Count(Radix * Passes, 0);
    for (const TKeyed& X : A)
      for (int P = 0; P < Passes; ++P) ++Count[P * Radix + ((X.Key >> (P * Bits)) & (Radix - 1))];
    std::vector<TKeyed> B(N);
    for (int P = 0; P < Passes; ++P) {
      uint32_t* C = Count.data() + P * Radix;
      // A[0] exists because N is at least 4096 here; when its digit's count equals N, every key
      // shares that digit and the pass would not change the order.
      if (C[(A[0].Key >> (P * Bits)) & (Radix - 1)] == N) continue;
      uint32_t Sum = 0;
      // Turns the counts into exclusive start offsets: counts {3, 0, 2} become {0, 3, 3}.
      for (std::size_t D = 0; D < Radix; ++D) Sum += std::exchange(C[D], Sum);
      // Scattering in A's current order keeps equal digits in order, which carries the index
      // tie-break through every pass.
      for (const TKeyed& X : A) B[C[(X.Key >> (P * Bits)) & (Radix - 1)]++] = X;
      A.swap(B);
    }
  }
  // Order[K] is the index of the key at sorted position K, the form ApplyLineOrder takes as From.
  for (std::size_t K = 0; K < N; ++K) Order[K] = A[K].Ix;
  return Order;
}

void TDataTable::SortLinesByKeys(bool Columns, int32_t First, int32_t Last, int32_t OtherLow,
                                 int32_t OtherHigh, bool Headers, const std::vector<double>& Keys,
                                 bool Ascending) {
  // Keys[K] belongs to line First plus K, so Keys needs Last - First + 1 entries.
  std::vector<uint32_t> From = SortOrderOfKeys(Keys, Ascending);
  ApplyLineOrder(Columns, First, Last, OtherLow, OtherHigh, Headers, From);
}

bool TDataTable::ClipBlock(int32_t& LowCol, int32_t& LowRow, int32_t& HighCol, int32_t& HighRow) const {
  // Passes the bounds by reference to ClipIndexBlock with the table size; callers go on with the
  // adjusted bounds and treat false as no block.
  return ClipIndexBlock(LowCol, LowRow, HighCol, HighRow, FNrCols, FNrRows);
}

std::vector<double> TDataTable::NumericValues(int32_t LowCol, int32_t LowRow, int32_t HighCol,
                                              int32_t HighRow) const {
  // Collects, row by row, the finite values of block cells that have neither dtsNotANumber nor
  // dtsEmpty set, the same test CountNumCells applies.
  std::vector<double> Values;
  if (!ClipBlock(LowCol, LowRow, HighCol, HighRow)) return Values;
  for (int32_t R = LowRow; R <= HighRow; ++R)
    for (int32_t C = LowCol; C <= HighCol; ++C) {
      const std::size_t I = Index(C, R);
      if ((FStates[I] & (dtsNotANumber | dtsEmpty)) == 0 && std::isfinite(FValues[I]))
        Values.push_back(FValues[I]);
    }
  return Values;
}

void TDataTable::SizeChanged(int32_t OldCols, int32_t OldRows) {
  // OnResize gets the old and new sizes before the setup change is signalled; BeginUpdate does not
  // hold OnResize back.
  if (OnResize) OnResize(this, OldCols, OldRows, FNrCols, FNrRows);
  ChangedSetup();
}

void TDataTable::Changed() {
  // Inside a BeginUpdate block only a flag is set, and EndUpdate fires OnChange once for any
  // number of changes.
  if (FUpdateCount > 0)
    FChangePending = true;
  else if (OnChange)
    OnChange(this);
}

void TDataTable::ChangedSetup() {
  // Setup changes (size, scale types, nominal IDs) use their own flag and event and are held back
  // the same way.
  if (FUpdateCount > 0)
    FSetupPending = true;
  else if (OnChangeSetup)
    OnChangeSetup(this);
}

void TDataTable::ReportProgress(int32_t Done, int32_t Total, int32_t& LastPercent) const {
  // Sends Done as a whole percent of Total, computed in 64 bits, and only when it differs from
  // LastPercent, which the caller keeps across the loop: Total 3 gives 33, 66, 100. LastPercent
  // starts at -1, so the first value always goes out.
  if (!OnPercentDone || Total <= 0) return;
  const auto Percent = static_cast<int32_t>(int64_t(Done) * 100 / Total);
  if (Percent == LastPercent) return;
  LastPercent = Percent;
  // The handler takes a non-const table pointer, hence the cast in this const method.
  OnPercentDone(const_cast<TDataTable*>(this), Percent);
}

// ---- 2. Size and cells --------------------------------------------------------------------

bool TDataTable::Resize(int32_t NrCols, int32_t NrRows) {
  // Returns true with no change and no events when the size is the same; sizes below 1 or over
  // MaxNumericsElements cells are refused.
  if (NrCols == FNrCols && NrRows == FNrRows) return true;
  if (NrCols < 1 || NrRows < 1 || int64_t(NrCols) * NrRows > MaxNumericsElements) return false;
  const int32_t OldCols = FNrCols;
  const int32_t OldRows = FNrRows;
  // Everything that can fail comes first: a wider stride for more columns than it holds,
  // then the room for the rows and headings.
  if (static_cast<std::size_t>(NrCols) > FStride && !SetStride(GrownStride(NrCols, NrRows)))
    return false;
  // Cells includes the dead front rows, which stay in storage: 2 dead rows of stride 8 plus 10
  // rows need 16 + 80 = 96.
  const std::size_t Cells = Index(1, 1) + FStride * static_cast<std::size_t>(NrRows);
  if (!ReserveStorage(Cells, FFirstRow + static_cast<std::size_t>(NrRows))) return false;
  try {
    Grow(FColHeads, static_cast<std::size_t>(NrCols));
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  // New rows come in as zeros; new columns of the rows kept are cleared in the room behind
  // the old ones.
  if (NrRows < FNrRows) FRowIndex.Invalidate();
  FValues.resize(Cells, 0.0);
  FStates.resize(Cells, 0);
  FRowHeads.resize(FFirstRow + static_cast<std::size_t>(NrRows));
  const auto NewCells = static_cast<std::size_t>(std::max(NrCols - FNrCols, 0));
  // The loop uses the old FNrCols, so it must come before the assignment below. Room behind the
  // old columns can hold values left by RemoveColumn or InsertColumn, hence the explicit clearing;
  // rows appended by resize are already zero.
  for (int32_t R = 1; R <= std::min(FNrRows, NrRows) && NewCells > 0; ++R) {
    std::fill_n(FValues.begin() + static_cast<std::ptrdiff_t>(Index(FNrCols + 1, R)), NewCells, 0.0);
    std::fill_n(FStates.begin() + static_cast<std::ptrdiff_t>(Index(FNrCols + 1, R)), NewCells,
                uint8_t(0));
  }
  // Dropped columns may hold indexed names.
  if (NrCols < FNrCols) FColIndex.Invalidate();
  FColHeads.resize(static_cast<std::size_t>(NrCols));
  FNrCols = NrCols;
  FNrRows = NrRows;
  // May drop front rows or narrow the stride after shrinking; if memory for the narrowing cannot
  // be had, the wider stride stays.
  TrimStorage();
  SizeChanged(OldCols, OldRows);
  return true;
}

void TDataTable::SetElem(int32_t Col, int32_t Row, double Value) {
  // Out-of-range cells are ignored without a Changed event; the state byte is left as it is.
  if (!Inside(Col, Row)) return;
  FValues[Index(Col, Row)] = Value;
  Changed();
}

void TDataTable::SetCellState(int32_t Col, int32_t Row, uint8_t State) {
  // Replaces the whole state byte, marks included.
  if (!Inside(Col, Row)) return;
  FStates[Index(Col, Row)] = State;
  Changed();
}

void TDataTable::Fill(double Value) {
  // Only values change; state bytes, marks included, stay as they are.
  EachRowCells([Value](std::span<double> V, std::span<uint8_t>) { std::ranges::fill(V, Value); });
  Changed();
}

// ---- 3. Headings and scales ---------------------------------------------------------------

TDTNameStr TDataTable::GetColName(int32_t Col) const {
  // Columns out of range read as an empty name.
  return Col >= 1 && Col <= FNrCols ? FColHeads[static_cast<std::size_t>(Col - 1)].Name : "";
}

TDTNameStr TDataTable::GetRowName(int32_t Row) const {
  return Row >= 1 && Row <= FNrRows ? RowHead(Row).Name : "";
}

void TDataTable::SetColName(int32_t Col, const TDTNameStr& Name) {
  if (Col < 1 || Col > FNrCols) return;
  std::string& Stored = FColHeads[static_cast<std::size_t>(Col - 1)].Name;
  // The name is cut to MaxDTNameLength code points, and the index is told while the old name is
  // still stored, before the assignment.
  std::string Cut = CutToChars(Name, MaxDTNameLength);
  FColIndex.Renamed(static_cast<std::size_t>(Col - 1), Stored, Cut);
  Stored = std::move(Cut);
  Changed();
}

void TDataTable::SetRowName(int32_t Row, const TDTNameStr& Name) {
  if (Row < 1 || Row > FNrRows) return;
  std::string& Stored = RowHead(Row).Name;
  std::string Cut = CutToChars(Name, MaxDTNameLength);
  // RowPos gives the storage position the row index keys on.
  FRowIndex.Renamed(RowPos(Row), Stored, Cut);
  Stored = std::move(Cut);
  Changed();
}

uint8_t TDataTable::GetColAttrib(int32_t Col) const {
  return Col >= 1 && Col <= FNrCols ? FColHeads[static_cast<std::size_t>(Col - 1)].Attrib : 0;
}

uint8_t TDataTable::GetRowAttrib(int32_t Row) const {
  return Row >= 1 && Row <= FNrRows ? RowHead(Row).Attrib : 0;
}

void TDataTable::SetColAttrib(int32_t Col, uint8_t Attrib) {
  if (Col < 1 || Col > FNrCols) return;
  FColHeads[static_cast<std::size_t>(Col - 1)].Attrib = Attrib;
  Changed();
}

void TDataTable::SetRowAttrib(int32_t Row, uint8_t Attrib) {
  if (Row < 1 || Row > FNrRows) return;
  RowHead(Row).Attrib = Attrib;
  Changed();
}

TMeasScaleType TDataTable::GetMScaleType(int32_t Col) const {
  return Col >= 1 && Col <= FNrCols ? FColHeads[static_cast<std::size_t>(Col - 1)].Scale
                                    : mstUndefined;
}

void TDataTable::SetMScaleType(int32_t Col, TMeasScaleType ScaleType) {
  // Values past mstRatio are refused; a scale change counts as a setup change, not a data change.
  if (Col < 1 || Col > FNrCols || ScaleType > mstRatio) return;
  FColHeads[static_cast<std::size_t>(Col - 1)].Scale = ScaleType;
  ChangedSetup();
}

std::string TDataTable::GetNominalID(int32_t Col, int32_t N) const {
  // N runs from 1 to MaxNominalIDs; a column whose list was never set has an empty vector and
  // answers an empty string.
  if (Col < 1 || Col > FNrCols || N < 1 || N > MaxNominalIDs) return "";
  const std::vector<std::string>& IDs = FColHeads[static_cast<std::size_t>(Col - 1)].NominalIDs;
  return IDs.empty() ? "" : IDs[static_cast<std::size_t>(N - 1)];
}

void TDataTable::SetNominalID(int32_t Col, int32_t N, const std::string& ID) {
  if (Col < 1 || Col > FNrCols || N < 1 || N > MaxNominalIDs) return;
  std::vector<std::string>& IDs = FColHeads[static_cast<std::size_t>(Col - 1)].NominalIDs;
  // The list gets its full size on the first ID set, so reads by N need no size check.
  if (IDs.empty()) IDs.resize(MaxNominalIDs);
  IDs[static_cast<std::size_t>(N - 1)] = CutToChars(ID, MaxNominalIDLength);
  ChangedSetup();
}

int32_t TDataTable::OrdinalOfNominalID(int32_t Col, const std::string& ID,
                                       bool IgnoreCase) const {
  // Returns the 1-based number of the first nonempty ID equal to ID, compared with AnsiSameText
  // when IgnoreCase is set, and 0 when none matches or ID is empty.
  if (Col < 1 || Col > FNrCols || ID.empty()) return 0;
  const std::vector<std::string>& IDs = FColHeads[static_cast<std::size_t>(Col - 1)].NominalIDs;
  for (std::size_t N = 0; N < IDs.size(); ++N)
    if (!IDs[N].empty() && (IgnoreCase ? AnsiSameText(IDs[N], ID) : IDs[N] == ID))
      return static_cast<int32_t>(N + 1);
  return 0;
}

void TDataTable::SetFComment(const std::string& Text) {
  FComment = Text;
  Changed();
}

// ---- 4. Whole-table operations ------------------------------------------------------------

void TDataTable::Clear() {
  // Resets cells, states, headings and comment but keeps the size and storage layout, then fires
  // both events.
  EachRowCells([](std::span<double> V, std::span<uint8_t> S) {
    std::ranges::fill(V, 0.0);
    std::ranges::fill(S, uint8_t(0));
  });
  std::fill(FColHeads.begin(), FColHeads.end(), TColHead());
  std::fill(FRowHeads.begin(), FRowHeads.end(), TRowHead());
  FColIndex.Invalidate();
  FRowIndex.Invalidate();
  FComment.clear();
  Changed();
  ChangedSetup();
}

void TDataTable::CopyFrom(const TDataTable& Source) {
  // A self-copy does nothing. Everything is built in locals first, so when memory runs out the
  // table is unchanged and EZEFNumericsError is thrown; only after that are the locals swapped in.
  if (&Source == this) return;
  std::vector<double> Values;
  std::vector<uint8_t> States;
  std::vector<TColHead> ColHeads;
  std::vector<TRowHead> RowHeads;
  std::string Comment;
  try {
    // The copy keeps the cells only, row after row without room behind the columns.
    const auto Cols = static_cast<std::size_t>(Source.FNrCols);
    Values.resize(Cols * static_cast<std::size_t>(Source.FNrRows));
    States.resize(Values.size());
    for (int32_t R = 1; R <= Source.FNrRows; ++R) {
      const auto From = static_cast<std::ptrdiff_t>(Source.Index(1, R));
      const auto To = static_cast<std::ptrdiff_t>(static_cast<std::size_t>(R - 1) * Cols);
      std::copy_n(Source.FValues.begin() + From, Cols, Values.begin() + To);
      std::copy_n(Source.FStates.begin() + From, Cols, States.begin() + To);
    }
    ColHeads = Source.FColHeads;
    // The source's dead front headings are left out, matching its cells, which were copied by live
    // row only.
    RowHeads.assign(Source.FRowHeads.begin() + static_cast<std::ptrdiff_t>(Source.FFirstRow),
                    Source.FRowHeads.end());
    Comment = Source.FComment;
  } catch (const std::bad_alloc&) {
    throw EZEFNumericsError("TDataTable: not enough memory to copy " +
                            IntToStr(Source.FNrCols) + " x " + IntToStr(Source.FNrRows) +
                            " cells");
  }
  const int32_t OldCols = FNrCols;
  const int32_t OldRows = FNrRows;
  FValues.swap(Values);
  FStates.swap(States);
  FColHeads.swap(ColHeads);
  FRowHeads.swap(RowHeads);
  FComment.swap(Comment);
  FNrCols = Source.FNrCols;
  FNrRows = Source.FNrRows;
  // The copy is compact: the stride equals the column count and there are no dead front rows.
  FStride = static_cast<std::size_t>(FNrCols);
  FFirstRow = 0;
  FColIndex.Invalidate();
  FRowIndex.Invalidate();
  // OnResize is called directly and only on a size change; the setup event follows once below.
  if ((OldCols != FNrCols || OldRows != FNrRows) && OnResize)
    OnResize(this, OldCols, OldRows, FNrCols, FNrRows);
  Changed();
  ChangedSetup();
}

// ---- 5. Structure -------------------------------------------------------------------------

bool TDataTable::InsertRow(int32_t Ix) {
  // Ix may be FNrRows + 1 to append; the new row is all zero with an empty heading.
  if (Ix < 1 || Ix > FNrRows + 1) return false;
  if (int64_t(FNrCols) * (FNrRows + 1) > MaxNumericsElements) return false;
  const int32_t OldCols = FNrCols;
  const int32_t OldRows = FNrRows;
  const std::size_t Width = FStride;
  // Inserting at the front reuses the last dead front row, so nothing moves and the other rows'
  // stored positions stay valid; its whole stride, room included, is cleared.
  if (Ix == 1 && FFirstRow > 0) {
    // Into the room of a row removed at the front.
    --FFirstRow;
    std::fill_n(FValues.begin() + static_cast<std::ptrdiff_t>(Index(1, 1)), Width, 0.0);
    std::fill_n(FStates.begin() + static_cast<std::ptrdiff_t>(Index(1, 1)), Width, uint8_t(0));
    RowHead(1) = TRowHead();
  } else {
    // Capacity is reserved first, so a failure returns false before anything has changed.
    if (!ReserveStorage(FValues.size() + Width, FRowHeads.size() + 1)) return false;
    const auto At = static_cast<std::ptrdiff_t>(Index(1, Ix));
    FValues.insert(FValues.begin() + At, Width, 0.0);
    FStates.insert(FStates.begin() + At, Width, uint8_t(0));
    // An empty name is never indexed, so an appended row leaves the index valid.
    FRowHeads.insert(FRowHeads.begin() + static_cast<std::ptrdiff_t>(RowPos(Ix)), TRowHead());
    if (Ix <= FNrRows) FRowIndex.Invalidate(); // the rows behind moved
  }
  ++FNrRows;
  SizeChanged(OldCols, OldRows);
  return true;
}

bool TDataTable::InsertColumn(int32_t Ix) {
  // Ix may be FNrCols + 1 to append. With no room behind the columns, the stride grows first,
  // which also drops dead front rows.
  if (Ix < 1 || Ix > FNrCols + 1) return false;
  if (int64_t(FNrCols + 1) * FNrRows > MaxNumericsElements) return false;
  const int32_t OldCols = FNrCols;
  const int32_t OldRows = FNrRows;
  if (static_cast<std::size_t>(FNrCols) == FStride && !SetStride(GrownStride(FNrCols + 1, FNrRows)))
    return false;
  try {
    // The heading goes in before any cell moves, so a failure here leaves the cells untouched; a
    // stride grown above stays.
    FColHeads.insert(FColHeads.begin() + (Ix - 1), TColHead());
  } catch (const std::bad_alloc&) {
    return false;
  }
  // Within each row the cells from Ix on move one place into the room behind the columns.
  for (int32_t R = 1; R <= FNrRows; ++R) {
    const auto At = static_cast<std::ptrdiff_t>(Index(Ix, R));
    // End is one past the last column, and copying back to End + 1 uses one room slot per row,
    // which the stride provides: with 4 columns and Ix 2, cells 2 to 4 move to 3 to 5 and cell 2
    // is cleared.
    const auto End = static_cast<std::ptrdiff_t>(Index(FNrCols, R)) + 1;
    std::copy_backward(FValues.begin() + At, FValues.begin() + End, FValues.begin() + End + 1);
    std::copy_backward(FStates.begin() + At, FStates.begin() + End, FStates.begin() + End + 1);
    FValues[static_cast<std::size_t>(At)] = 0;
    FStates[static_cast<std::size_t>(At)] = 0;
  }
  ++FNrCols;
  if (Ix < FNrCols) FColIndex.Invalidate(); // the columns behind moved
  SizeChanged(OldCols, OldRows);
  return true;
}

bool TDataTable::RemoveRow(int32_t Ix) {
  // At least one row always remains. The name leaves the index while the heading still holds it.
  if (Ix < 1 || Ix > FNrRows || FNrRows < 2) return false;
  const int32_t OldCols = FNrCols;
  const int32_t OldRows = FNrRows;
  FRowIndex.Removed(RowPos(Ix), RowHead(Ix).Name);
  // Removing row 1 only clears its heading and advances FFirstRow; the other rows keep their
  // storage positions, so the index stays valid.
  if (Ix == 1) {
    // The row stays in the storage until TrimStorage drops the front rows together.
    RowHead(1) = TRowHead();
    ++FFirstRow;
  } else {
    if (Ix < FNrRows) FRowIndex.Invalidate(); // the rows behind move
    const auto At = static_cast<std::ptrdiff_t>(Index(1, Ix));
    const auto Width = static_cast<std::ptrdiff_t>(FStride);
    // The row's whole stride, room included, is erased.
    FValues.erase(FValues.begin() + At, FValues.begin() + At + Width);
    FStates.erase(FStates.begin() + At, FStates.begin() + At + Width);
    FRowHeads.erase(FRowHeads.begin() + static_cast<std::ptrdiff_t>(RowPos(Ix)));
  }
  --FNrRows;
  // Drops dead front rows once they outnumber the live ones.
  TrimStorage();
  SizeChanged(OldCols, OldRows);
  return true;
}

bool TDataTable::RemoveColumn(int32_t Ix) {
  // At least one column always remains. Only removing the last column keeps the index, with its
  // name taken out; any other removal shifts later columns.
  if (Ix < 1 || Ix > FNrCols || FNrCols < 2) return false;
  const int32_t OldCols = FNrCols;
  const int32_t OldRows = FNrRows;
  if (Ix == FNrCols)
    FColIndex.Removed(static_cast<std::size_t>(Ix - 1), FColHeads.back().Name);
  else
    FColIndex.Invalidate(); // the columns behind move
  // Within each row the cells behind Ix move one place forward; the last one becomes room.
  for (int32_t R = 1; R <= FNrRows; ++R) {
    const auto At = static_cast<std::ptrdiff_t>(Index(Ix, R));
    const auto End = static_cast<std::ptrdiff_t>(Index(FNrCols, R)) + 1;
    std::copy(FValues.begin() + At + 1, FValues.begin() + End, FValues.begin() + At);
    std::copy(FStates.begin() + At + 1, FStates.begin() + End, FStates.begin() + At);
  }
  FColHeads.erase(FColHeads.begin() + (Ix - 1));
  --FNrCols;
  // A stride more than twice the new column count is narrowed.
  TrimStorage();
  SizeChanged(OldCols, OldRows);
  return true;
}

void TDataTable::MirrorRows() {
  // Reverses all rows with their headings by swapping from both ends: 5 rows swap 1 with 5 and 2
  // with 4, and row 3 stays.
  for (int32_t R1 = 1, R2 = FNrRows; R1 < R2; ++R1, --R2) SwapRows(R1, R2, 1, FNrCols, true);
  Changed();
}

void TDataTable::MirrorColumns() {
  // Same for columns, headings included, with one Changed at the end.
  for (int32_t C1 = 1, C2 = FNrCols; C1 < C2; ++C1, --C2) SwapColumns(C1, C2, 1, FNrRows, true);
  Changed();
}

// ---- 6. Marks -----------------------------------------------------------------------------

void TDataTable::InvertCellStates(uint8_t Mask) {
  // Flips the Mask bits in every live cell's state, e.g. mask dtsMarkA marks unmarked cells and
  // unmarks marked ones.
  EachRowCells([Mask](std::span<double>, std::span<uint8_t> States) {
    for (uint8_t& S : States) S ^= Mask;
  });
  Changed();
}

void TDataTable::ExchangeMarkings() {
  EachRowCells([](std::span<double>, std::span<uint8_t> States) {
    for (uint8_t& S : States) {
      // Swaps the two mark bits of each cell and leaves the other state bits as they are.
      const bool A = (S & dtsMarkA) != 0;
      const bool B = (S & dtsMarkB) != 0;
      S = static_cast<uint8_t>((S & ~(dtsMarkA | dtsMarkB)) | (A ? dtsMarkB : 0) |
                               (B ? dtsMarkA : 0));
    }
  });
  Changed();
}

void TDataTable::UnmarkAllCells() {
  EachRowCells([](std::span<double>, std::span<uint8_t> States) {
    // Clears both mark bits and keeps the other flags.
    for (uint8_t& S : States) S &= static_cast<uint8_t>(~(dtsMarkA | dtsMarkB));
  });
  Changed();
}

int32_t TDataTable::FillMarkedCells(double Value, uint8_t StateMask) {
  int32_t Count = 0;
  EachRowCells([&](std::span<double> V, std::span<uint8_t> S) {
    for (std::size_t I = 0; I < V.size(); ++I)
      if ((S[I] & StateMask) == StateMask) {
        V[I] = Value;
        ++Count;
      }
  });
  Changed();
  return Count;
}

// ---- 7. Sorting and lookup ----------------------------------------------------------------

namespace {

// The value a sort by values compares: NaN for a cell that is not a finite number.
double SortKey(const TDataTable& T, int32_t Col, int32_t Row) {
  const double V = T.GetElem(Col, Row);
  // GetIsNumber decides the number test; NaN keys sort last in either direction.
  return T.GetIsNumber(Col, Row) && std::isfinite(V) ? V
                                                     : std::numeric_limits<double>::quiet_NaN();
}

} // namespace

bool TDataTable::SortCols(int32_t SortRowIx, bool Ascending, int32_t LowCol, int32_t LowRow,
                          int32_t HighCol, int32_t HighRow, bool IncludeHeaders) {
  // The key row is checked against the whole table, not the block, so it may lie outside LowRow to
  // HighRow; it then keeps its cells while the block's rows are rearranged.
  if (SortRowIx < 1 || SortRowIx > FNrRows || !ClipBlock(LowCol, LowRow, HighCol, HighRow))
    return false;
  std::vector<double> Keys;
  // Keys[K] is column LowCol plus K in the key row, all read before any cell moves.
  for (int32_t C = LowCol; C <= HighCol; ++C) Keys.push_back(SortKey(*this, C, SortRowIx));
  SortLinesByKeys(true, LowCol, HighCol, LowRow, HighRow, IncludeHeaders, Keys, Ascending);
  return true;
}

bool TDataTable::SortRows(int32_t SortColIx, bool Ascending, int32_t LowCol, int32_t LowRow,
                          int32_t HighCol, int32_t HighRow, bool IncludeHeaders) {
  // The key column may lie outside LowCol to HighCol; it is read in full before the rows move.
  if (SortColIx < 1 || SortColIx > FNrCols || !ClipBlock(LowCol, LowRow, HighCol, HighRow))
    return false;
  std::vector<double> Keys;
  Keys.reserve(static_cast<std::size_t>(HighRow - LowRow + 1));
  for (int32_t R = LowRow; R <= HighRow; ++R) Keys.push_back(SortKey(*this, SortColIx, R));
  SortLinesByKeys(false, LowRow, HighRow, LowCol, HighCol, IncludeHeaders, Keys, Ascending);
  return true;
}

bool TDataTable::SortRowAttributes(bool Ascending, int32_t LowCol, int32_t LowRow,
                                   int32_t HighCol, int32_t HighRow) {
  if (!ClipBlock(LowCol, LowRow, HighCol, HighRow)) return false;
  // Attribute sorts always move headings with the lines. Descending swaps the operands, which
  // keeps a strict ordering, so equal attributes keep their order under stable_sort.
  SortLines(false, LowRow, HighRow, LowCol, HighCol, true, [&](int32_t A, int32_t B) {
    return Ascending ? GetRowAttrib(A) < GetRowAttrib(B) : GetRowAttrib(B) < GetRowAttrib(A);
  });
  return true;
}

bool TDataTable::SortColAttributes(bool Ascending, int32_t LowCol, int32_t LowRow,
                                   int32_t HighCol, int32_t HighRow) {
  if (!ClipBlock(LowCol, LowRow, HighCol, HighRow)) return false;
  SortLines(true, LowCol, HighCol, LowRow, HighRow, true, [&](int32_t A, int32_t B) {
    return Ascending ? GetColAttrib(A) < GetColAttrib(B) : GetColAttrib(B) < GetColAttrib(A);
  });
  return true;
}

bool TDataTable::SortColNames(bool Ascending, int32_t LowCol, int32_t LowRow, int32_t HighCol,
                              int32_t HighRow) {
  // Case-sensitive unless the other overload is asked to ignore case.
  return SortColNames(Ascending, false, LowCol, LowRow, HighCol, HighRow);
}

bool TDataTable::SortColNames(bool Ascending, bool IgnoreCase, int32_t LowCol, int32_t LowRow,
                              int32_t HighCol, int32_t HighRow) {
  if (!ClipBlock(LowCol, LowRow, HighCol, HighRow)) return false;
  SortLines(true, LowCol, HighCol, LowRow, HighRow, true, [&](int32_t A, int32_t B) {
    const TDTNameStr& NA = FColHeads[static_cast<std::size_t>(A - 1)].Name;
    const TDTNameStr& NB = FColHeads[static_cast<std::size_t>(B - 1)].Name;
    // Descending tests Cmp > 0, so equal names still compare as not less and keep their order.
    const int Cmp = IgnoreCase ? AnsiCompareText(NA, NB) : CompareStr(NA, NB);
    return Ascending ? Cmp < 0 : Cmp > 0;
  });
  return true;
}

bool TDataTable::SortRowNames(bool Ascending, int32_t LowCol, int32_t LowRow, int32_t HighCol,
                              int32_t HighRow) {
  return SortRowNames(Ascending, false, LowCol, LowRow, HighCol, HighRow);
}

bool TDataTable::SortRowNames(bool Ascending, bool IgnoreCase, int32_t LowCol, int32_t LowRow,
                              int32_t HighCol, int32_t HighRow) {
  if (!ClipBlock(LowCol, LowRow, HighCol, HighRow)) return false;
  SortLines(false, LowRow, HighRow, LowCol, HighCol, true, [&](int32_t A, int32_t B) {
    const TDTNameStr& NA = RowHead(A).Name;
    const TDTNameStr& NB = RowHead(B).Name;
    const int Cmp = IgnoreCase ? AnsiCompareText(NA, NB) : CompareStr(NA, NB);
    return Ascending ? Cmp < 0 : Cmp > 0;
  });
  return true;
}

int32_t TDataTable::FindColIndex(const TDTNameStr& ColID) const {
  // Empty names are never indexed, so an empty ColID is answered by a scan for the first unnamed
  // column.
  if (ColID.empty()) {
    for (std::size_t C = 0; C < FColHeads.size(); ++C)
      if (FColHeads[C].Name.empty()) return static_cast<int32_t>(C + 1);
    return 0;
  }
  // The index is built on demand: try_emplace keeps the first column holding each name, and each
  // holder adds one to its count, which Removed relies on.
  if (!FColIndex.Valid) {
    FColIndex.First.reserve(FColHeads.size());
    for (std::size_t C = 0; C < FColHeads.size(); ++C)
      if (!FColHeads[C].Name.empty())
        ++FColIndex.First.try_emplace(FColHeads[C].Name, TNameIndex::TEntry{C, 0})
              .first->second.Count;
    FColIndex.Valid = true;
  }
  const auto It = FColIndex.First.find(ColID);
  // Positions are stored 0-based; the first column with the name is returned 1-based, or 0 when
  // there is none.
  return It == FColIndex.First.end() ? 0 : static_cast<int32_t>(It->second.Pos + 1);
}

int32_t TDataTable::FindRowIndex(const TDTNameStr& RowID) const {
  if (RowID.empty()) {
    for (int32_t R = 1; R <= FNrRows; ++R)
      if (RowHead(R).Name.empty()) return R;
    return 0;
  }
  // Entries store storage positions from RowPos, which count dead front rows, so removing row 1
  // does not shift them.
  if (!FRowIndex.Valid) {
    FRowIndex.First.reserve(static_cast<std::size_t>(FNrRows));
    for (int32_t R = 1; R <= FNrRows; ++R)
      if (!RowHead(R).Name.empty())
        ++FRowIndex.First.try_emplace(RowHead(R).Name, TNameIndex::TEntry{RowPos(R), 0})
              .first->second.Count;
    FRowIndex.Valid = true;
  }
  const auto It = FRowIndex.First.find(RowID);
  // Subtracting FFirstRow turns a storage position back into a row number: position 5 with 2 dead
  // rows is row 4.
  return It == FRowIndex.First.end() ? 0 : static_cast<int32_t>(It->second.Pos - FFirstRow + 1);
}

// ---- 8. Block statistics ------------------------------------------------------------------

int32_t TDataTable::CountNumCells(int32_t LowCol, int32_t LowRow, int32_t HighCol,
                                  int32_t HighRow) const {
  int32_t Count = 0;
  // Same test as NumericValues, counted without building a vector.
  if (!ClipBlock(LowCol, LowRow, HighCol, HighRow)) return 0;
  for (int32_t R = LowRow; R <= HighRow; ++R)
    for (int32_t C = LowCol; C <= HighCol; ++C) {
      const std::size_t I = Index(C, R);
      if ((FStates[I] & (dtsNotANumber | dtsEmpty)) == 0 && std::isfinite(FValues[I])) ++Count;
    }
  return Count;
}

bool TDataTable::MinMaxOfNumCells(int32_t LowCol, int32_t LowRow, int32_t HighCol,
                                  int32_t HighRow, double& Min, double& Max) const {
  const std::vector<double> Values = NumericValues(LowCol, LowRow, HighCol, HighRow);
  // Min and Max are 0 and the result is false when the block has no numeric cell.
  Min = Max = 0;
  if (Values.empty()) return false;
  const auto [Lo, Hi] = std::minmax_element(Values.begin(), Values.end());
  Min = *Lo;
  Max = *Hi;
  return true;
}

int32_t TDataTable::MeanVarOfNumCells(int32_t LowCol, int32_t LowRow, int32_t HighCol,
                                      int32_t HighRow, double& Mean, double& Variance) const {
  const std::vector<double> Values = NumericValues(LowCol, LowRow, HighCol, HighRow);
  Mean = Variance = 0;
  const std::size_t N = Values.size();
  if (N == 0) return 0;
  // Two passes: the mean first, then squared deviations divided by N - 1, with the variance left
  // at 0 for a single value. Values 1, 2, 3 give mean 2, a sum of squares of 2 and variance 1.
  Mean = std::accumulate(Values.begin(), Values.end(), 0.0) / static_cast<double>(N);
  if (N > 1) {
    double SumSq = 0;
    for (double V : Values) SumSq += (V - Mean) * (V - Mean);
    Variance = SumSq / static_cast<double>(N - 1);
  }
  return static_cast<int32_t>(N);
}

int32_t TDataTable::QuartilesOfNumCells(int32_t LowCol, int32_t LowRow, int32_t HighCol,
                                        int32_t HighRow, double& Q1, double& Q2,
                                        double& Q3) const {
  std::vector<double> Values = NumericValues(LowCol, LowRow, HighCol, HighRow);
  // The returned count is the number of numeric cells in the block.
  Q1 = PercentileOfArray(25, Values);
  Q2 = PercentileOfArray(50, Values);
  Q3 = PercentileOfArray(75, Values);
  return static_cast<int32_t>(Values.size());
}

double TDataTable::PercentileOfNumCells(double Percent, int32_t LowCol, int32_t LowRow,
                                        int32_t HighCol, int32_t HighRow) const {
  std::vector<double> Values = NumericValues(LowCol, LowRow, HighCol, HighRow);
  return PercentileOfArray(Percent, Values);
}

// ---- 9. Export ----------------------------------------------------------------------------

void TDataTable::ExportAsASC(const std::string& FName, int32_t Precision) const {
  const auto Number = [Precision](double V) {
    // A Precision of 0 or more writes fixed notation with at most 15 decimals; a negative
    // Precision selects exponent notation.
    return Precision >= 0 ? FixedStr(V, 0, std::min(Precision, 15))
                          : FloatToStrF(V, ffExponent, 15, 2);
  };
  TTextFile F;
  AssignFile(F, FName);
  Rewrite(F);
  std::string Head = FComment;
  // Control characters in the comment become spaces, so the comment stays on the first line.
  for (char& C : Head)
    if (static_cast<unsigned char>(C) < 32 || C == 127) C = ' ';
  WriteLn(F, Head);
  WriteLn(F, IntToStr(FNrCols));
  WriteLn(F, IntToStr(FNrRows));
  WriteLn(F, "TRUE TRUE TRUE TRUE");
  std::string Line;
  // Names are quoted with inner quotes doubled, so names holding spaces or quotes survive the
  // space-separated line.
  for (const TColHead& H : FColHeads) Line += (Line.empty() ? "" : " ") + Quoted(H.Name);
  WriteLn(F, Line);
  Line.clear();
  for (const TColHead& H : FColHeads) Line += (Line.empty() ? "" : " ") + IntToStr(H.Attrib);
  WriteLn(F, Line);
  int32_t LastPercent = -1;
  for (int32_t R = 1; R <= FNrRows; ++R) {
    const TRowHead& H = RowHead(R);
    // Each data line starts with the quoted row name and attribute; cells that are not finite
    // numbers are written as NaN.
    Line = Quoted(H.Name) + " " + IntToStr(H.Attrib);
    for (int32_t C = 1; C <= FNrCols; ++C)
      Line += " " + (GetIsNumber(C, R) && std::isfinite(GetElem(C, R)) ? Number(GetElem(C, R))
                                                                       : std::string("NaN"));
    WriteLn(F, Line);
    ReportProgress(R, FNrRows, LastPercent);
  }
  CloseFile(F);
}

// ---- 10. Notifications --------------------------------------------------------------------

void TDataTable::BeginUpdate() { ++FUpdateCount; }

void TDataTable::EndUpdate() {
  // An EndUpdate without a BeginUpdate is ignored. Only the outermost one fires: OnChange first,
  // then OnChangeSetup, each once for any number of changes, with its flag cleared before the
  // call.
  if (FUpdateCount == 0 || --FUpdateCount > 0) return;
  if (FChangePending) {
    FChangePending = false;
    if (OnChange) OnChange(this);
  }
  if (FSetupPending) {
    FSetupPending = false;
    if (OnChangeSetup) OnChangeSetup(this);
  }
}

void TDataTable::FreeNotification(const void* Client, TNotifyEvent Handler) {
  // One entry per client: registering again replaces the handler in place and keeps its turn in
  // the destructor's order of calls.
  for (auto& [C, H] : FFreeClients)
    if (C == Client) {
      H = std::move(Handler);
      return;
    }
  FFreeClients.emplace_back(Client, std::move(Handler));
}

void TDataTable::RemoveFreeNotification(const void* Client) {
  // Removes the client's entry, if any, so its handler is not called when the table is destroyed.
  std::erase_if(FFreeClients, [Client](const auto& E) { return E.first == Client; });
}

} // namespace zef

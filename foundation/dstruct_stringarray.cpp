// TStringArray: texts in string pools, an indirect row order, searching and sorting.
#include "ZEF_dstruct.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

#include "rtl/mathfn.h"
#include "rtl/numconv.h"
#include "rtl/strings.h"

namespace zef {

namespace {

// Texts carry a one-byte length prefix in their pool, so a stored text is cut to at most 255
// bytes.
constexpr int32_t MaxCellLength = 255;
constexpr const char* kRootTag = "stringarray";
// A file may ask for at most this many cells (columns 0..N times rows).
constexpr int64_t MaxFileCells = int64_t{1} << 24;

// Every error of this class is thrown as EZEFDStructError, with the class name put in front of the
// text.
[[noreturn]] void Raise(const std::string& Text) {
  throw EZEFDStructError("Class TStringArray: " + Text);
}

// True for an empty text as well, since all_of holds on an empty range. ColumnEmpty and RowEmpty
// therefore treat space-only and empty cells alike.
bool IsBlankOnly(std::string_view S) {
  return std::all_of(S.begin(), S.end(), [](char C) { return C == ' '; });
}

// With MatchCase off, both the search text and each cell pass through LowerCase, so comparisons
// are made on folded copies.
std::string CaseKey(std::string_view S, bool MatchCase) {
  return MatchCase ? std::string(S) : LowerCase(S);
}

// Cell texts in the tagged-text file: "&", "<", ">" and control characters as entities.
std::string EscapeCell(std::string_view S) {
  std::string R;
  R.reserve(S.size());
  for (char C : S) {
    switch (C) {
    case '&': R += "&amp;"; break;
    case '<': R += "&lt;"; break;
    case '>': R += "&gt;"; break;
    default:
      // Each byte below 32 is written as a decimal reference, e.g. a tab (9) as "&#9;". Bytes from
      // 128 up are copied as they are, so UTF-8 sequences stay whole.
      if (static_cast<uint8_t>(C) < 32)
        R += "&#" + std::to_string(static_cast<uint8_t>(C)) + ";";
      else
        R += C;
    }
  }
  return R;
}

// Reverses EscapeCell. &amp;, &lt;, &gt; and &#N; with one to three digits and N in 0..255 are
// decoded, and a code is appended as UTF-8, so "&#65;" gives "A" and "&#233;" gives two bytes.
std::string UnescapeCell(std::string_view S) {
  std::string R;
  R.reserve(S.size());
  for (std::size_t i = 0; i < S.size(); ++i) {
    if (S[i] != '&') {
      R += S[i];
      continue;
    }
    const std::size_t Semi = S.find(';', i);
    const std::string_view Ent =
        Semi == std::string_view::npos ? std::string_view() : S.substr(i + 1, Semi - i - 1);
    int32_t Code = 0;
    if (Ent == "amp")
      R += '&';
    else if (Ent == "lt")
      R += '<';
    else if (Ent == "gt")
      R += '>';
    else if (Ent.size() >= 2 && Ent.size() <= 4 && Ent[0] == '#' &&
             TryStrToInt(Ent.substr(1), Code) && Code >= 0 && Code < 256)
      AppendUtf8(R, static_cast<char32_t>(Code));
    else {
      // An ampersand that starts no known entity, or has no later semicolon, is kept as a literal
      // and scanning resumes right after it, so "a&b;c" comes back unchanged.
      R += '&';
      continue;
    }
    // After an entity the index jumps to its semicolon, and the loop's increment steps past it.
    i = Semi;
  }
  return R;
}

} // namespace

// Tables are sized from the initial column count and row allocation. Column 0 is stored like any
// other, hence FNCol + 1 columns. A memory failure becomes EZEFDStructError.
TStringArray::TStringArray(TComponent* AOwner) : TComponent(AOwner) {
  try {
    FRefs.assign(static_cast<std::size_t>(FNCol + 1) * FAllocRows, 0);
    FCaps.assign(FRefs.size(), 0);
    FPools.push_back(std::make_unique<TStringPool>());
    // Pool offsets are 1-based, so a fresh pool's first free offset is 1. UpdateRoom(-1) then
    // builds the room tree for the one pool.
    FFirstFree.assign(1, 1);
    UpdateRoom(-1);
    FSortOrder.resize(FAllocRows + 1);
    FRowAttribs.assign(FAllocRows, 0);
    FColAttribs.assign(FNCol + 1, 0);
  } catch (const std::bad_alloc&) {
    Raise("failed to initialize (out of memory)");
  }
  // Cleared first because IdentityOrder returns at once when the flag is set. This way FSortOrder
  // really gets filled with 0, 1, 2, and so on.
  FOrderIdentity = false;
  IdentityOrder();
}

TStringArray::~TStringArray() = default;

// Copying from something other than a TStringArray is left to TComponent. From another
// TStringArray everything is copied, including its event handlers.
void TStringArray::Assign(const TPersistent& Source) {
  const auto* S = dynamic_cast<const TStringArray*>(&Source);
  if (S == nullptr) {
    TComponent::Assign(Source);
    return;
  }
  if (S == this) return;
  // Pools are deep-copied, since copied refs name pools by index and each array owns its own
  // pools. The copies are built in a local vector before any member is replaced.
  std::vector<std::unique_ptr<TStringPool>> Pools;
  Pools.reserve(S->FPools.size());
  for (const auto& P : S->FPools) Pools.push_back(std::make_unique<TStringPool>(*P));
  FPools = std::move(Pools);
  FNCol = S->FNCol;
  FNRow = S->FNRow;
  FAllocRows = S->FAllocRows;
  FAllocRowsBy = S->FAllocRowsBy;
  FBase = S->FBase;
  FRefs = S->FRefs;
  FCaps = S->FCaps;
  FFirstFree = S->FFirstFree;
  FRoom = S->FRoom;
  FSortOrder = S->FSortOrder;
  FOrderIdentity = S->FOrderIdentity;
  FRowAttribs = S->FRowAttribs;
  FColAttribs = S->FColAttribs;
  OnChange = S->OnChange;
  OnPercentDone = S->OnPercentDone;
  OnBeforeSortExchange = S->OnBeforeSortExchange;
}

void TStringArray::Changed() {
  if (OnChange) OnChange(this);
}

// Values below 1 are ignored, as this step is the divisor when row allocations are rounded.
void TStringArray::SetAllocRowsBy(int32_t Value) {
  if (Value >= 1) FAllocRowsBy = Value;
}

// The flag lets this skip the fill. When it runs, every entry is set, including those past FNRow.
void TStringArray::IdentityOrder() {
  if (FOrderIdentity) return;
  for (std::size_t i = 0; i < FSortOrder.size(); ++i) FSortOrder[i] = static_cast<int32_t>(i);
  FOrderIdentity = true;
}

// A ref holds the pool number plus one in its high 16 bits and the 1-based offset of the text's
// length byte in its low 16 bits; 0 is the empty text. E.g. ref 65537 is pool 0, offset 1: the
// length is at byte 0 and the text starts at byte 1. The view lasts only until that pool is
// replaced, as by Clear, GarbageCollection or Assign.
std::string_view TStringArray::RefText(uint32_t Ref) const {
  if (Ref == 0) return {};
  const TStringPool& P = *FPools[(Ref >> 16) - 1];
  const uint32_t Off = (Ref & 0xFFFF) - 1;
  return {reinterpret_cast<const char*>(P.data()) + Off + 1, P[Off]};
}

// FRoom is a max-tree in heap layout: the root is at 1, the children of i are at 2i and 2i+1, and
// pool k's leaf is at Leaves + k. Leaves is the smallest power of two not below the pool count,
// and padding leaves hold 0; e.g. 3 pools give 4 leaves and 8 entries. Each node holds the largest
// room in its subtree.
void TStringArray::UpdateRoom(int32_t b) {
  const std::size_t N = FPools.size();
  std::size_t Leaves = FRoom.size() / 2;
  // A negative b, or a pool count that has outgrown the leaves, rebuilds the whole tree. Otherwise
  // only pool b's leaf and its ancestors are recomputed.
  if (b < 0 || N > Leaves) {
    Leaves = 1;
    while (Leaves < N) Leaves *= 2;
    FRoom.assign(2 * Leaves, 0);
    for (std::size_t i = 0; i < N; ++i) FRoom[Leaves + i] = StringPoolSize - FFirstFree[i];
    for (std::size_t i = Leaves - 1; i >= 1; --i)
      FRoom[i] = std::max(FRoom[2 * i], FRoom[2 * i + 1]);
    return;
  }
  std::size_t i = Leaves + static_cast<std::size_t>(b);
  FRoom[i] = StringPoolSize - FFirstFree[b];
  for (i /= 2; i >= 1; i /= 2) FRoom[i] = std::max(FRoom[2 * i], FRoom[2 * i + 1]);
}

// Descends from the root, taking the left child whenever its room exceeds L. The result is the
// lowest-numbered pool with room above L, or -1 when the root shows none.
int32_t TStringArray::PoolWithRoom(int32_t L) const {
  const std::size_t Leaves = FRoom.size() / 2;
  if (Leaves == 0 || FRoom[1] <= L) return -1;
  std::size_t i = 1;
  while (i < Leaves) i = FRoom[2 * i] > L ? 2 * i : 2 * i + 1;
  return static_cast<int32_t>(i - Leaves);
}

// Writes raw bytes into column c at physical row Phys. A cell whose reserved capacity in FCaps
// covers the new length is rewritten in place. Otherwise new space is taken at the end of a pool,
// and the old bytes lie unused until GarbageCollection.
void TStringArray::StoreRaw(int32_t c, int32_t Phys, std::string_view Bytes) {
  const std::size_t Ix = RefIndex(c, Phys);
  uint32_t& Ref = FRefs[Ix];
  const int32_t L = static_cast<int32_t>(std::min<std::size_t>(Bytes.size(), MaxCellLength));
  // An empty text needs no pool space, and ref 0 stands for it. The next nonempty store allocates
  // afresh, because the in-place path needs a nonzero ref.
  if (L == 0) {
    Ref = 0;
    return;
  }
  int32_t Pool = -1;
  int32_t Off = 0;
  if (Ref != 0 && FCaps[Ix] >= L) {
    Pool = static_cast<int32_t>(Ref >> 16) - 1;
    Off = static_cast<int32_t>(Ref & 0xFFFF);
  } else {
    // The first pool, in pool order, with room for the text and its length byte.
    Pool = PoolWithRoom(L);
    if (Pool < 0) {
      // The pool number plus one must fit the ref's 16-bit tag, which caps the pool count.
      if (FPools.size() >= 0xFFFF) Raise("too many string buffers (out of memory)");
      FPools.push_back(std::make_unique<TStringPool>());
      FFirstFree.push_back(1);
      Pool = static_cast<int32_t>(FPools.size()) - 1;
    }
    // E.g. pool 0 fresh (first free 1) and L = 5: the length byte goes to byte 0 and the text to
    // bytes 1..5. The next free offset becomes 7, and the ref is (1 << 16) | 1.
    Off = FFirstFree[Pool];
    FFirstFree[Pool] = Off + L + 1;
    UpdateRoom(Pool);
    Ref = (static_cast<uint32_t>(Pool + 1) << 16) | static_cast<uint32_t>(Off);
    FCaps[Ix] = static_cast<uint8_t>(L);
  }
  // Off is 1-based, hence the -1: Dst is the length byte, and the text follows it.
  uint8_t* Dst = FPools[Pool]->data() + Off - 1;
  Dst[0] = static_cast<uint8_t>(L);
  std::copy_n(Bytes.data(), L, reinterpret_cast<char*>(Dst + 1));
}

// Logical row r is mapped through FSortOrder to its physical row, and column 0 is readable like
// the others. Texts are stored in Windows-1252 and returned as UTF-8. Any out-of-range position
// reads as empty.
std::string TStringArray::GetString(int32_t c, int32_t r) const {
  if (c < 0 || c > FNCol || r < 1 || r > FNRow) return {};
  return Cp1252ToUtf8(RefText(FRefs[RefIndex(c, FSortOrder[r])]));
}

void TStringArray::SetString(int32_t c, int32_t r, std::string_view s) {
  if (c < 0 || c > FNCol || r < 1 || r > FNRow) return;
  // The text is converted to Windows-1252 before storing, so the 255-byte cap applies to the
  // converted bytes. Out-of-range positions are ignored without notice.
  StoreRaw(c, FSortOrder[r], Utf8ToCp1252(s));
  Changed();
}

double TStringArray::GetAsNumber(int32_t c, int32_t r) const {
  const std::string Text = GetString(c, r);
  std::string S(Text);
  S.erase(0, S.find_first_not_of(' '));
  S.erase(S.find_last_not_of(' ') + 1);
  if (S.empty()) return 0;
  std::replace(S.begin(), S.end(), ',', '.');
  double V = 0;
  const bool Plain = S.find_first_of(" \t") == std::string::npos;
  if (!Plain || !TryStrToFloat(S, V) || !std::isfinite(V))
    Raise("invalid numeric string: [" + std::to_string(c) + "," + std::to_string(r) + "]: " + Text);
  return V;
}

// Values beyond plus or minus 2147483647 clamp to those bounds before rounding, so the lowest
// int32 value is never returned.
int32_t TStringArray::GetAsInteger(int32_t c, int32_t r) const {
  const double V = GetAsNumber(c, r);
  constexpr double Limit = 2147483647.0;
  if (V < -Limit) return -2147483647;
  if (V > Limit) return 2147483647;
  return static_cast<int32_t>(Round(V));
}

// Row attributes follow their row through the view order, as cell texts do.
uint8_t TStringArray::GetRowAttrib(int32_t r) const {
  return r >= 1 && r <= FNRow ? RowAttribAt(FSortOrder[r]) : 0;
}

// Column attributes exist for columns 1..FNCol only; column 0 reads as 0.
uint8_t TStringArray::GetColAttrib(int32_t c) const {
  return c >= 1 && c <= FNCol ? FColAttribs[c] : 0;
}

void TStringArray::SetRowAttrib(int32_t r, uint8_t b) {
  if (r < 1 || r > FNRow) return;
  RowAttribAt(FSortOrder[r]) = b;
  Changed();
}

void TStringArray::SetColAttrib(int32_t c, uint8_t b) {
  if (c < 1 || c > FNCol) return;
  FColAttribs[c] = b;
  Changed();
}

// Returns the physical row shown at logical position ix, or -1 outside 1..FNRow.
int32_t TStringArray::GetSortOrder(int32_t ix) const {
  return ix >= 1 && ix <= FNRow ? FSortOrder[ix] : -1;
}

// Sets one entry of the view order; the caller keeps entries 1..FNRow a permutation of 1..FNRow.
// The identity flag can be cleared here but is never set again, even if the order ends up as the
// identity.
void TStringArray::SetSortOrder(int32_t ix, int32_t position) {
  if (ix < 1 || ix > FNRow || position < 1 || position > FNRow) return;
  FSortOrder[ix] = position;
  FOrderIdentity = FOrderIdentity && ix == position;
}

// Builds new tables for Nc columns and at least Nr rows, and copies the kept columns and rows from
// the current base to the new one. Only then are the new tables swapped in, so a memory failure
// leaves the array unchanged. With FrontRoom, about half the spare slots go before the first row.
void TStringArray::Reallocate(int32_t Nc, int32_t Nr, bool FrontRoom) {
  // The geometric size first; when memory is short for it, the size the rows need.
  for (const bool Spare : {true, false}) {
    // E.g. FAllocRows 100, FAllocRowsBy 10 and Nr 101: the spare pass wants max(101, 200) = 200,
    // which rounds to 200, with base 0. With FrontRoom it wants max(103, 200) = 200, and the base
    // becomes (200 - 101) / 2 = 49.
    int64_t Want = FrontRoom ? int64_t{Nr} + 2 : Nr;
    if (Spare && (Nr > FAllocRows || FrontRoom))
      Want = std::max<int64_t>(Want, 2 * int64_t{FAllocRows});
    // Rounded up to a multiple of FAllocRowsBy, then clamped to at least Nr and at most the int32
    // maximum.
    const int64_t Rounded = int64_t{FAllocRowsBy} * ((Want - 1) / FAllocRowsBy + 1);
    const int32_t NewAlloc =
        static_cast<int32_t>(std::clamp<int64_t>(Rounded, Nr, std::numeric_limits<int32_t>::max()));
    // At least one front slot, so InsertRow can then move rows one slot toward the front.
    const int32_t NewBase = FrontRoom ? std::max(1, (NewAlloc - Nr) / 2) : 0;
    const std::size_t Cells = static_cast<std::size_t>(Nc + 1) * static_cast<std::size_t>(NewAlloc);
    std::vector<uint32_t> Refs;
    std::vector<uint8_t> Caps;
    std::vector<int32_t> Order;
    std::vector<uint8_t> RowAttribs;
    try {
      Refs.assign(Cells, 0);
      Caps.assign(Cells, 0);
      Order.resize(static_cast<std::size_t>(NewAlloc) + 1);
      RowAttribs.assign(static_cast<std::size_t>(NewAlloc), 0);
    } catch (const std::bad_alloc&) {
      // Only the spare attempt may fail quietly. The retry asks for just the needed size and
      // passes its failure on.
      if (Spare) continue;
      throw;
    }
    const int32_t KeepCols = std::min(Nc, FNCol);
    const int32_t KeepRows = std::min(Nr, FNRow);
    for (int32_t c = 0; c <= KeepCols; ++c) {
      const auto From = static_cast<std::ptrdiff_t>(RefIndex(c, 1));
      const auto To = static_cast<std::ptrdiff_t>(c) * NewAlloc + NewBase;
      std::copy_n(FRefs.begin() + From, KeepRows, Refs.begin() + To);
      std::copy_n(FCaps.begin() + From, KeepRows, Caps.begin() + To);
    }
    std::copy_n(FRowAttribs.begin() + FBase, KeepRows, RowAttribs.begin() + NewBase);
    // Entries past the kept rows become the identity; the kept ones keep the current view order.
    for (std::size_t i = 0; i < Order.size(); ++i) Order[i] = static_cast<int32_t>(i);
    std::copy_n(FSortOrder.begin(), KeepRows + 1, Order.begin());
    FColAttribs.resize(static_cast<std::size_t>(Nc) + 1, 0);
    FRefs = std::move(Refs);
    FCaps = std::move(Caps);
    FSortOrder = std::move(Order);
    FRowAttribs = std::move(RowAttribs);
    FAllocRows = NewAlloc;
    FBase = NewBase;
    return;
  }
}

// Moves Count slots from slot From to slot To in every column of the cell tables and in the row
// attributes. The copy runs forward or backward by direction, so an overlapping range is read
// before it is overwritten.
void TStringArray::MoveSlots(int32_t From, int32_t To, int32_t Count) {
  if (Count <= 0 || From == To) return;
  auto Move = [&](auto& V, std::size_t Offset) {
    const auto First = V.begin() + static_cast<std::ptrdiff_t>(Offset) + From;
    const auto Dest = V.begin() + static_cast<std::ptrdiff_t>(Offset) + To;
    if (To < From)
      std::copy(First, First + Count, Dest);
    else
      std::copy_backward(First, First + Count, Dest + Count);
  };
  for (int32_t c = 0; c <= FNCol; ++c) {
    const std::size_t Offset = static_cast<std::size_t>(c) * FAllocRows;
    ForCellTables([&](auto& V) { Move(V, Offset); });
  }
  Move(FRowAttribs, 0);
}

// Only refs and row attributes are zeroed. The stale capacities do no harm, as StoreRaw reuses a
// capacity only behind a nonzero ref.
void TStringArray::ClearSlots(int32_t From, int32_t Count) {
  for (int32_t c = 0; c <= FNCol; ++c)
    std::fill_n(FRefs.begin() + static_cast<std::ptrdiff_t>(c) * FAllocRows + From, Count, 0);
  std::fill_n(FRowAttribs.begin() + From, Count, 0);
}

// Equal sizes return true without firing OnChange. Sizes below 1 fail, and so does an Nc at the
// int32 maximum, since Nc + 1 columns are stored. On success any sorted view falls back to
// physical order.
bool TStringArray::Resize(int32_t Nc, int32_t Nr) {
  if (Nc == FNCol && Nr == FNRow) return true;
  if (Nc <= 0 || Nr <= 0 || Nc == std::numeric_limits<int32_t>::max()) return false;
  try {
    // The tables shrink only to a half or less, so that growing again one row at a time
    // does not reallocate them.
    const int64_t Needed = int64_t{FAllocRowsBy} * ((int64_t{Nr} - 1) / FAllocRowsBy + 1);
    // Reallocates, which resets FBase to 0, when the rows do not fit behind FBase, or when Nr is
    // under a quarter of the allocation and its rounded size fits in half. E.g. with 1000 slots
    // and step 100, 200 rows shrink the tables to 200, while 300 rows keep them.
    if (Nr > FAllocRows - FBase || (Nr < FAllocRows / 4 && Needed <= FAllocRows / 2)) {
      Reallocate(Nc, Nr);
    } else {
      // Rows beyond the new count are emptied, so that growing again shows empty rows.
      if (Nr < FNRow) ClearSlots(FBase + Nr, FNRow - Nr);
      if (Nc != FNCol) {
        const std::size_t Cells = static_cast<std::size_t>(Nc + 1) * FAllocRows;
        // Both tables get their room first, so that a failure changes neither.
        ForCellTables([&](auto& V) {
          if (Cells > V.capacity()) V.reserve(std::max(Cells, 2 * V.capacity()));
        });
        // Each column is one block of FAllocRows slots, so resizing adds or drops whole columns at
        // the end. The reserve above leaves this resize no allocation to make.
        ForCellTables([&](auto& V) { V.resize(Cells, 0); });
        FColAttribs.resize(static_cast<std::size_t>(Nc) + 1, 0);
      }
    }
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  FNCol = Nc;
  FNRow = Nr;
  IdentityOrder();
  Changed();
  return true;
}

// Returns the new row count, or the old one when Resize failed.
int32_t TStringArray::AddRow() {
  Resize(FNCol, FNRow + 1);
  return FNRow;
}

// Empties every cell and attribute and resets the view order, keeping the dimensions. Only the
// first pool survives, with its fill reset to offset 1, which is why all refs are zeroed first.
void TStringArray::Clear() {
  std::fill(FRefs.begin(), FRefs.end(), 0);
  IdentityOrder();
  std::fill(FRowAttribs.begin(), FRowAttribs.end(), 0);
  std::fill(FColAttribs.begin(), FColAttribs.end(), 0);
  FPools.resize(1);
  FFirstFree.assign(1, 1);
  UpdateRoom(-1);
}

// An empty text acts as Clear. Otherwise the same converted bytes go into every cell, column 0
// included; the order does not matter, so physical rows are walked directly.
void TStringArray::Fill(std::string_view s) {
  if (s.empty()) {
    Clear();
    return;
  }
  const std::string Bytes = Utf8ToCp1252(s);
  for (int32_t c = 0; c <= FNCol; ++c)
    for (int32_t p = 1; p <= FNRow; ++p) StoreRaw(c, p, Bytes);
  Changed();
}

// Copies every column's text, column 0 included, and the row attribute from logical row Source to
// logical row Target. Each text is written anew through StoreRaw, so the two rows share no pool
// bytes.
void TStringArray::CopyRow(int32_t Source, int32_t Target) {
  if (Source < 1 || Source > FNRow || Target < 1 || Target > FNRow || Source == Target) return;
  const int32_t PS = FSortOrder[Source];
  const int32_t PT = FSortOrder[Target];
  for (int32_t c = 0; c <= FNCol; ++c) StoreRaw(c, PT, CellRaw(c, PS));
  RowAttribAt(PT) = RowAttribAt(PS);
  Changed();
}

// Inserts an empty row before logical row r, so r must lie in 1..FNRow; appending is AddRow's job.
// Physical slot p of row r is opened by shifting the shorter side: either the rows before p move
// one slot toward the front, using FBase, or the rows from p on move one slot back.
void TStringArray::InsertRow(int32_t r) {
  if (r < 1 || r > FNRow) return;
  const int32_t p = FSortOrder[r];
  const int32_t OldN = FNRow;
  // The rows before p move towards the front when they are fewer than those from p on.
  const bool Front = p - 1 < OldN - p + 1;
  try {
    if (Front && FBase == 0) {
      // E.g. 100 slots and 40 rows at base 0: Shift is 30, which is not below 40 / 4 = 10, so the
      // rows move to slots 30..69 and the base becomes 30. With too little spare, the tables are
      // reallocated with front room instead.
      const int32_t Shift = (FAllocRows - OldN) / 2;
      if (Shift >= std::max(1, OldN / 4)) {
        // Enough spare slots behind the rows: half of them move to the front.
        MoveSlots(0, Shift, OldN);
        ClearSlots(0, Shift);
        FBase = Shift;
      } else {
        Reallocate(FNCol, OldN + 1, true);
      }
    } else if (!Front && FBase + OldN + 1 > FAllocRows) {
      // Keeps front room when there was some, so the base stays above 0 after reallocation.
      Reallocate(FNCol, OldN + 1, FBase > 0);
    }
  } catch (const std::bad_alloc&) {
    Raise("not enough memory to insert a row");
  }
  if (Front) {
    // Physical rows 1..p-1 move one slot lower, and the lowered base lets them keep their numbers.
    // The slot of the new physical p still holds a stale copy and is cleared below.
    MoveSlots(FBase, FBase - 1, p - 1);
    --FBase;
  } else {
    MoveSlots(FBase + p - 1, FBase + p, OldN - p + 1);
  }
  ClearSlots(FBase + p - 1, 1);
  // The identity stays the identity: logical rows from r on move one down, as do the
  // physical rows from p = r on.
  if (!FOrderIdentity) {
    for (int32_t i = 1; i <= OldN; ++i)
      if (FSortOrder[i] >= p) ++FSortOrder[i];
    std::copy_backward(FSortOrder.begin() + r, FSortOrder.begin() + OldN + 1,
                       FSortOrder.begin() + OldN + 2);
    FSortOrder[r] = p;
  }
  FNRow = OldN + 1;
  Changed();
}

// A single remaining row is emptied rather than removed, so the array never has zero rows.
// Otherwise the shorter side of physical row p closes the gap, and the freed end slot is cleared.
void TStringArray::RemoveRow(int32_t r) {
  if (r < 1 || r > FNRow) return;
  if (FNRow == 1) {
    ClearSlots(FBase, 1);
    Changed();
    return;
  }
  const int32_t p = FSortOrder[r];
  if (p - 1 < FNRow - p) {
    MoveSlots(FBase, FBase + 1, p - 1);
    ClearSlots(FBase, 1);
    ++FBase;
  } else {
    MoveSlots(FBase + p, FBase + p - 1, FNRow - p);
    ClearSlots(FBase + FNRow - 1, 1);
  }
  --FNRow;
  if (!FOrderIdentity) {
    // Drops entry r, pulling the identity entry from old FNRow + 1 into place, then renumbers
    // physical rows above p down by one. The entry after the new last row is reset to the identity
    // in every case.
    std::copy(FSortOrder.begin() + r + 1, FSortOrder.begin() + FNRow + 2, FSortOrder.begin() + r);
    for (int32_t i = 1; i <= FNRow; ++i)
      if (FSortOrder[i] > p) --FSortOrder[i];
  }
  FSortOrder[FNRow + 1] = FNRow + 1;
  Changed();
}

// Inserts an empty column at c, shifting columns c..FNCol one to the right. Only 1..FNCol are
// accepted, so column 0 stays first and nothing is appended. The Resize call also drops any sorted
// view, and its failure raises.
void TStringArray::InsertColumn(int32_t c) {
  if (c < 1 || c > FNCol) return;
  if (!Resize(FNCol + 1, FNRow)) Raise("not enough memory to insert a column");
  // Columns are copied from the last one down, so each source block is read before it is
  // overwritten. Only the FNRow used slots of each column move, together with their capacities.
  for (int32_t k = FNCol; k > c; --k) {
    const auto From = static_cast<std::ptrdiff_t>(RefIndex(k - 1, 1));
    const auto To = static_cast<std::ptrdiff_t>(RefIndex(k, 1));
    ForCellTables([&](auto& V) { std::copy_n(V.begin() + From, FNRow, V.begin() + To); });
    FColAttribs[k] = FColAttribs[k - 1];
  }
  std::fill_n(FRefs.begin() + static_cast<std::ptrdiff_t>(RefIndex(c, 1)), FNRow, 0);
  FColAttribs[c] = 0;
  Changed();
}

// The last remaining column is emptied instead of removed, so column 1 always exists. Otherwise
// the columns above c move one left, and Resize drops the last one, which also resets any sorted
// view.
void TStringArray::RemoveColumn(int32_t c) {
  if (c < 1 || c > FNCol) return;
  if (FNCol == 1) {
    std::fill_n(FRefs.begin() + static_cast<std::ptrdiff_t>(RefIndex(1, 1)), FNRow, 0);
    FColAttribs[1] = 0;
    Changed();
    return;
  }
  for (int32_t k = c; k < FNCol; ++k) {
    const auto From = static_cast<std::ptrdiff_t>(RefIndex(k + 1, 1));
    const auto To = static_cast<std::ptrdiff_t>(RefIndex(k, 1));
    ForCellTables([&](auto& V) { std::copy_n(V.begin() + From, FNRow, V.begin() + To); });
    FColAttribs[k] = FColAttribs[k + 1];
  }
  Resize(FNCol - 1, FNRow);
}

// Empty or space-only texts count as empty. Column 0 may be tested, and out-of-range columns
// report empty. Physical rows are read directly, since the view order does not change the answer.
bool TStringArray::ColumnEmpty(int32_t ACol) const {
  if (ACol < 0 || ACol > FNCol) return true;
  for (int32_t p = 1; p <= FNRow; ++p)
    if (!IsBlankOnly(RefText(FRefs[RefIndex(ACol, p)]))) return false;
  return true;
}

// Looks at columns 1..FNCol only, so text in column 0 does not make a row nonempty.
bool TStringArray::RowEmpty(int32_t ARow) const {
  if (ARow < 1 || ARow > FNRow) return true;
  const int32_t p = FSortOrder[ARow];
  for (int32_t c = 1; c <= FNCol; ++c)
    if (!IsBlankOnly(RefText(FRefs[RefIndex(c, p)]))) return false;
  return true;
}

// A -1 in either column bound selects all columns 0..FNCol, while rows use all of 1..FNRow only
// when both bounds are -1. Other bounds are clamped and put in order. Cells are scanned in logical
// row order, left to right within a row; the first hit is returned, and Col and Row stay untouched
// on a miss.
bool TStringArray::FindCellIn(std::string_view FindStr, bool MatchCase, bool Exact, int32_t ColLow,
                              int32_t ColHigh, int32_t RowLow, int32_t RowHigh, int32_t& Col,
                              int32_t& Row) const {
  if (ColLow == -1 || ColHigh == -1) {
    ColLow = 0;
    ColHigh = FNCol;
  }
  if (RowLow == -1 && RowHigh == -1) {
    RowLow = 1;
    RowHigh = FNRow;
  }
  ColLow = std::clamp(ColLow, 0, FNCol);
  ColHigh = std::clamp(ColHigh, 0, FNCol);
  RowLow = std::clamp(RowLow, 1, FNRow);
  RowHigh = std::clamp(RowHigh, 1, FNRow);
  if (ColLow > ColHigh) std::swap(ColLow, ColHigh);
  if (RowLow > RowHigh) std::swap(RowLow, RowHigh);
  // An empty text is a substring of every cell, so a substring search for it fails at once. An
  // exact search for it finds the first empty cell.
  if (!Exact && FindStr.empty()) return false;
  const std::string Key = CaseKey(FindStr, MatchCase);
  for (int32_t r = RowLow; r <= RowHigh; ++r)
    for (int32_t c = ColLow; c <= ColHigh; ++c) {
      const std::string Cell = CaseKey(GetString(c, r), MatchCase);
      if (Exact ? Cell == Key : Cell.find(Key) != std::string::npos) {
        Col = c;
        Row = r;
        return true;
      }
    }
  return false;
}

bool TStringArray::FindCell(std::string_view FindStr, bool MatchCase, int32_t ColLow,
                            int32_t ColHigh, int32_t RowLow, int32_t RowHigh, int32_t& Col,
                            int32_t& Row) const {
  return FindCellIn(FindStr, MatchCase, false, ColLow, ColHigh, RowLow, RowHigh, Col, Row);
}

bool TStringArray::FindCellExact(std::string_view FindStr, bool MatchCase, int32_t ColLow,
                                 int32_t ColHigh, int32_t RowLow, int32_t RowHigh, int32_t& Col,
                                 int32_t& Row) const {
  return FindCellIn(FindStr, MatchCase, true, ColLow, ColHigh, RowLow, RowHigh, Col, Row);
}

// Binary search over logical rows lo..hi of one column, which must be sorted in the stated
// direction by byte order of the case-folded UTF-8 texts. E.g. in ascending order, a Key below the
// middle cell makes rows lo..m-1 the next range.
bool TStringArray::FindCellInSortedColumn(std::string_view FindStr, bool MatchCase, int32_t ColIx,
                                          int32_t RowLow, int32_t RowHigh, bool ColIsAscending,
                                          int32_t& Row) const {
  ColIx = std::clamp(ColIx, 0, FNCol);
  if (RowLow == -1 && RowHigh == -1) {
    RowLow = 1;
    RowHigh = FNRow;
  }
  int32_t lo = std::clamp(std::min(RowLow, RowHigh), 1, FNRow);
  int32_t hi = std::clamp(std::max(RowLow, RowHigh), 1, FNRow);
  const std::string Key = CaseKey(FindStr, MatchCase);
  while (lo <= hi) {
    const int32_t m = lo + (hi - lo) / 2;
    const std::string Cell = CaseKey(GetString(ColIx, m), MatchCase);
    if (Cell == Key) {
      Row = m;
      while (Row > 1 && CaseKey(GetString(ColIx, Row - 1), MatchCase) == Key) --Row;
      return true;
    }
    if (ColIsAscending == (Key < Cell))
      hi = m - 1;
    else
      lo = m + 1;
  }
  return false;
}

// OnBeforeSortExchange may replace the text used as key. The result is lowercased in every case,
// so sorting ignores case.
std::string TStringArray::SortKey(int32_t Col, int32_t r) {
  const std::string Text = GetString(Col, r);
  std::string Out = Text;
  if (OnBeforeSortExchange) OnBeforeSortExchange(this, Text, Out);
  return LowerCase(Out);
}

// Comb sort with a shrink factor of 1.3 over FSortOrder[1..FNRow]. Only the view order changes;
// cell storage stays put until CommitSorting. Rows whose keys are equal, including the secondary
// key when ColSec is at least 1, may end in any order. OnPercentDone gets 0 first and 100 last,
// even with fewer than two rows.
void TStringArray::Sort(int32_t Col, int32_t ColSec, bool Ascending) {
  if (OnPercentDone) OnPercentDone(this, 0);
  if (FNRow > 1) {
    // Keys are formed once per row (by physical row, as the order moves during the sort).
    const bool HasSec = ColSec >= 1;
    std::vector<std::string> Keys(static_cast<std::size_t>(FNRow) + 1);
    std::vector<std::string> SecKeys(HasSec ? Keys.size() : 0);
    for (int32_t r = 1; r <= FNRow; ++r) {
      Keys[FSortOrder[r]] = SortKey(Col, r);
      if (HasSec) SecKeys[FSortOrder[r]] = SortKey(ColSec, r);
    }
    const int64_t N = FNRow;
    // Total estimates all comparisons: N - g for each gap down to 1, plus N for a final pass. E.g.
    // N = 10 gives gaps 7, 5, 3, 2, 1 and Total 10 + 3 + 5 + 7 + 8 + 9 = 42.
    int64_t Total = N;
    for (int64_t g = N; g > 1;) {
      g = std::max<int64_t>(1, static_cast<int64_t>(static_cast<double>(g) / 1.3));
      Total += N - g;
    }
    auto Greater = [&](int32_t PA, int32_t PB) {
      const int c = Keys[PA].compare(Keys[PB]);
      if (c != 0 || !HasSec) return Ascending ? c > 0 : c < 0;
      const int s = SecKeys[PA].compare(SecKeys[PB]);
      return Ascending ? s > 0 : s < 0;
    };
    int64_t Gap = N;
    int64_t Done = 0;
    bool Swapped = true;
    // Passes continue at gap 1 until one makes no swap, so the order is then fully sorted. Done
    // can exceed Total, hence the cap at 100.
    while (Gap > 1 || Swapped) {
      Gap = std::max<int64_t>(1, static_cast<int64_t>(static_cast<double>(Gap) / 1.3));
      Swapped = false;
      for (int64_t d = 1; d <= N - Gap; ++d)
        if (Greater(FSortOrder[d], FSortOrder[d + Gap])) {
          std::swap(FSortOrder[d], FSortOrder[d + Gap]);
          Swapped = true;
          FOrderIdentity = false;
        }
      Done += N - Gap;
      if (OnPercentDone)
        OnPercentDone(this,
                      static_cast<int32_t>(std::min<int64_t>(100, Round(100.0L * Done / Total))));
    }
    Changed();
  }
  if (OnPercentDone) OnPercentDone(this, 100);
}

// Returns to physical order, dropping the sort without moving any data.
void TStringArray::UnSort() {
  IdentityOrder();
  Changed();
}

// Rewrites storage so that physical row r holds what logical row r shows, then sets the identity
// order. Only refs, capacities and row attributes move; the texts stay in their pools. Slots
// outside rows 1..FNRow come out zeroed.
void TStringArray::CommitSorting() {
  if (FOrderIdentity) return;
  std::vector<uint32_t> Refs(FRefs.size(), 0);
  std::vector<uint8_t> Caps(FCaps.size(), 0);
  std::vector<uint8_t> RowAttribs(FRowAttribs.size(), 0);
  for (int32_t r = 1; r <= FNRow; ++r) {
    for (int32_t c = 0; c <= FNCol; ++c) {
      Refs[RefIndex(c, r)] = FRefs[RefIndex(c, FSortOrder[r])];
      Caps[RefIndex(c, r)] = FCaps[RefIndex(c, FSortOrder[r])];
    }
    // A row attribute sits at slot FBase + physical row - 1, the same slot scheme the cell tables
    // use.
    RowAttribs[static_cast<std::size_t>(FBase + r - 1)] = RowAttribAt(FSortOrder[r]);
  }
  FRefs = std::move(Refs);
  FCaps = std::move(Caps);
  FRowAttribs = std::move(RowAttribs);
  IdentityOrder();
}

// Compacts the pools by packing the texts still referenced into fresh images, which frees space
// left by texts that outgrew their capacity or were cleared. Refs keep their pool number but get
// new offsets, and each capacity shrinks to its text length. Every earlier view from RefText
// becomes invalid.
void TStringArray::GarbageCollection() {
  // One pass over the cells in column order, and within a column in physical row order,
  // copies each text to the end of a fresh image of its pool.
  std::vector<std::unique_ptr<TStringPool>> Images(FPools.size());
  std::vector<int32_t> Next(FPools.size(), 1);
  for (int32_t c = 0; c <= FNCol; ++c)
    for (int32_t p = 1; p <= FNRow; ++p) {
      const std::size_t Ix = RefIndex(c, p);
      uint32_t& Ref = FRefs[Ix];
      if (Ref == 0) continue;
      const uint32_t Tag = Ref >> 16;
      std::unique_ptr<TStringPool>& Image = Images[Tag - 1];
      if (!Image) Image = std::make_unique<TStringPool>();
      const std::string_view T = RefText(Ref);
      int32_t& At = Next[Tag - 1];
      (*Image)[At - 1] = static_cast<uint8_t>(T.size());
      std::copy(T.begin(), T.end(), reinterpret_cast<char*>(Image->data() + At));
      Ref = (Tag << 16) | static_cast<uint32_t>(At);
      FCaps[Ix] = static_cast<uint8_t>(T.size());
      At += static_cast<int32_t>(T.size()) + 1;
    }
  for (std::size_t b = 0; b < FPools.size(); ++b) {
    // A pool that no cell refers to keeps its old bytes, but its free offset returns to 1, so its
    // whole space counts as free.
    if (Images[b]) FPools[b] = std::move(Images[b]);
    FFirstFree[b] = Next[b];
  }
  UpdateRoom(-1);
}

// Pool numbers here are 1-based. The result is the pool's next free 1-based offset, or 0 for a
// number out of range.
int32_t TStringArray::BufferFill(int32_t Ix) const {
  return Ix >= 1 && Ix <= NumBuffers() ? FFirstFree[Ix - 1] : 0;
}

// ---- Tagged-text file ---------------------------------------------------------------------

void TStringArray::WriteToOpenXMLFile(TTextFile& F, bool CreateHeader,
                                      const std::string& DataID) const {
  // Writes the counts, the nonzero column attributes, then, row by row in view order, the nonzero
  // row attribute and every nonempty cell, column 0 included. Rows are saved as currently sorted,
  // and reading them back makes that order the physical order.
  WriteXMLBlockStart(F, CreateHeader, "TStringArray", kRootTag, DataID, 1);
  const std::string In = XMLIndentation(3);
  WriteLn(F, In + "<nrcols>" + std::to_string(FNCol) + "</nrcols>");
  WriteLn(F, In + "<nrrows>" + std::to_string(FNRow) + "</nrrows>");
  for (int32_t c = 1; c <= FNCol; ++c)
    if (FColAttribs[c] != 0)
      WriteLn(F, In + "<colattr c=\"" + std::to_string(c) + "\">" + std::to_string(FColAttribs[c]) +
                     "</colattr>");
  for (int32_t r = 1; r <= FNRow; ++r) {
    if (GetRowAttrib(r) != 0)
      WriteLn(F, In + "<rowattr r=\"" + std::to_string(r) + "\">" +
                     std::to_string(GetRowAttrib(r)) + "</rowattr>");
    for (int32_t c = 0; c <= FNCol; ++c) {
      const std::string S = GetString(c, r);
      if (!S.empty())
        WriteLn(F, In + "<cell c=\"" + std::to_string(c) + "\" r=\"" + std::to_string(r) + "\">" +
                       EscapeCell(S) + "</cell>");
    }
  }
  WriteLn(F, XMLIndentation(1) + "</" + kRootTag + ">");
}

bool TStringArray::ReadFromOpenXMLFile(TTextFile& F, const std::string& DataID) {
  // Returns false when no block with this tag and id is found, when the block ends before its
  // closing tag, or when its size is missing, too large or cannot be allocated. In each of these
  // cases this object is unchanged.
  if (!FindXMLBlockStart(F, kRootTag, DataID)) return false;
  // The block is read into a scratch array so that a broken block changes nothing.
  TStringArray A(nullptr);
  A.SetAllocRowsBy(FAllocRowsBy);
  int32_t NCol = 0;
  int32_t NRow = 0;
  TXMLTextFileSource Source(F);
  TXMLElement E;
  // True once A has been sized to the counts read; attribute and cell elements arriving before
  // that are skipped.
  auto SizeKnown = [&] { return A.FNCol == NCol && A.FNRow == NRow; };
  while (ReadXMLElement(Source, E)) {
    if (E.Name == std::string("/") + kRootTag) {
      if (!SizeKnown()) return false;
      // Assign also copies A's event handlers, so this object's own handlers are saved and
      // restored around it.
      const TNotifyEvent Change = OnChange;
      const TOnPercentDoneEvent Percent = OnPercentDone;
      const TBeforeSortExchgEvent Before = OnBeforeSortExchange;
      Assign(A);
      OnChange = Change;
      OnPercentDone = Percent;
      OnBeforeSortExchange = Before;
      Changed();
      return true;
    }
    std::size_t P = 1;
    if (E.Name == "nrcols" || E.Name == "nrrows") {
      (E.Name == "nrcols" ? NCol : NRow) = ScanDecimal(E.Content, P);
      if (NCol > 0 && NRow > 0) {
        // Cells, column 0 included, are capped at MaxFileCells. E.g. 15 columns with 1048576 rows
        // need 16 × 1048576 = 2^24 cells, the most allowed.
        if ((int64_t{NCol} + 1) * NRow > MaxFileCells || !A.Resize(NCol, NRow)) return false;
      }
    } else if (!SizeKnown()) {
      continue;
    } else if (E.Name == "colattr") {
      const int32_t c = XMLAttribAsInt(E.Attributes, "c");
      if (c >= 1 && c <= NCol) A.FColAttribs[c] = static_cast<uint8_t>(ScanDecimal(E.Content, P));
    } else if (E.Name == "rowattr") {
      const int32_t r = XMLAttribAsInt(E.Attributes, "r");
      if (r >= 1 && r <= NRow) A.RowAttribAt(r) = static_cast<uint8_t>(ScanDecimal(E.Content, P));
    } else if (E.Name == "cell") {
      const int32_t c = XMLAttribAsInt(E.Attributes, "c");
      const int32_t r = XMLAttribAsInt(E.Attributes, "r");
      // Cells go straight to physical row r of A, whose order is the identity. Each text is
      // unescaped, then converted back to Windows-1252.
      if (c >= 0 && c <= NCol && r >= 1 && r <= NRow)
        A.StoreRaw(c, r, Utf8ToCp1252(UnescapeCell(E.Content)));
    }
  }
  return false;
}

// The file is read with the Windows-1252 code page, and the result is that of ReadFromOpenXMLFile.
bool TStringArray::LoadFromXMLFile(const std::string& FName, const std::string& DataID) {
  TTextFile F;
  AssignFile(F, FName);
  SetTextCodePage(F, cpWindows1252);
  Reset(F);
  return ReadFromOpenXMLFile(F, DataID);
}

// Writes a whole file with a header and one block for this array, using the Windows-1252 code
// page.
void TStringArray::SaveAsXMLFile(const std::string& FName, const std::string& DataID) const {
  TTextFile F;
  AssignFile(F, FName);
  SetTextCodePage(F, cpWindows1252);
  Rewrite(F);
  WriteToOpenXMLFile(F, true, DataID);
  CloseFile(F);
}

} // namespace zef

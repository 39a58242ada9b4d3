// TBitFld, TByteMatrix, TFifo, TStringAccu, TAssocArray and TRLEncoder.
#include "ZEF_dstruct.h"

#include <algorithm>
#include <bit>
#include <new>

#include "ZEF_streams.h"
#include "rtl/mathfn.h"
#include "rtl/numconv.h"
#include "rtl/strings.h"

namespace zef {

namespace {

// Turns an allocation failure into the suite's data-structure error, tagged with the component's
// name; it never returns, so callers need no code after it.
[[noreturn]] void RaiseNoMemory(const TComponent& C) {
  throw EZEFDStructError(ComponentMessage(C.Name(), "not enough memory on heap"));
}

// Applies the logic operation to all eight bits at once. The Not variants use the complement of b,
// so loANDNot clears in a every bit set in b, and loORNot sets every bit that is clear in b. An Op
// outside the six cases returns a unchanged.
uint8_t Combine(uint8_t a, uint8_t b, TLogicOp Op) {
  switch (Op) {
  case loAND: return a & b;
  case loOR: return a | b;
  case loXOR: return a ^ b;
  case loANDNot: return a & static_cast<uint8_t>(~b);
  case loORNot: return a | static_cast<uint8_t>(~b);
  case loXORNot: return a ^ static_cast<uint8_t>(~b);
  }
  return a;
}

} // namespace

// ---- TBitFld --------------------------------------------------------------------------------

TBitFld::TBitFld(TComponent* AOwner) : TComponent(AOwner) {
  // Valid indices run from 0 to FSize inclusive, so bit FSize sits in byte FSize/8; one byte more
  // is kept as spare and held at zero. With FSize = 8, bits 0 to 8 use bytes 0 and 1 of the 3
  // allocated.
  FBytes.assign(static_cast<std::size_t>(FSize / 8 + 2), 0);
}

void TBitFld::Assign(const TPersistent& Source) {
  if (const auto* S = dynamic_cast<const TBitFld*>(&Source)) {
    Clone(S);
    return;
  }
  TComponent::Assign(Source);
}

// Zero, negative and unchanged sizes are ignored. resize keeps the existing bits, and FSize
// changes only after the allocation succeeded, so a failure leaves the field as it was. Shrinking
// needs ClearSpareBits, because bits above the new size would otherwise still count in
// CountTrueBits and FirstTrueBit.
void TBitFld::SetSize(int32_t Value) {
  if (Value <= 0 || Value == FSize) return;
  try {
    FBytes.resize(static_cast<std::size_t>(Value / 8 + 2), 0);
  } catch (const std::bad_alloc&) {
    RaiseNoMemory(*this);
  }
  FSize = Value;
  ClearSpareBits();
}

void TBitFld::ClearSpareBits() {
  // Keeps bits 0 to FSize % 8 of the last used byte and zeroes every later byte. With FSize = 10
  // the mask is (2 << 2) - 1 = 7, keeping bits 8, 9 and 10 in byte 1; with FSize % 8 = 7 it is 255
  // and the byte stays whole.
  FBytes[FSize / 8] &= static_cast<uint8_t>((2u << (FSize % 8)) - 1);
  std::fill(FBytes.begin() + FSize / 8 + 1, FBytes.end(), 0);
}

void TBitFld::Clear() { std::fill(FBytes.begin(), FBytes.end(), 0); }

// A null source or the field itself is ignored; bytes and size are copied together, so the
// source's clear spare bits carry over.
void TBitFld::Clone(const TBitFld* Source) {
  if (Source == nullptr || Source == this) return;
  FBytes = Source->FBytes;
  FSize = Source->FSize;
}

// Indices outside 0..FSize read as false instead of failing; SetBit and ToggleBit likewise ignore
// them.
bool TBitFld::GetBit(int32_t ix) const {
  return ix >= 0 && ix <= FSize && (FBytes[ix / 8] >> (ix % 8) & 1) != 0;
}

void TBitFld::SetBit(int32_t ix, bool Value) {
  if (ix < 0 || ix > FSize) return;
  const uint8_t Mask = static_cast<uint8_t>(1u << (ix % 8));
  if (Value)
    FBytes[ix / 8] |= Mask;
  else
    FBytes[ix / 8] &= static_cast<uint8_t>(~Mask);
}

void TBitFld::ToggleBit(int32_t ix) {
  if (ix >= 0 && ix <= FSize) FBytes[ix / 8] ^= static_cast<uint8_t>(1u << (ix % 8));
}

int32_t TBitFld::CountTrueBits() const {
  // Bits above Size are always clear, so whole bytes can be counted.
  int32_t N = 0;
  for (uint8_t B : FBytes) N += std::popcount(B);
  return N;
}

// Scans byte by byte and adds the position of the lowest set bit within the first nonzero byte:
// bytes 0x00, 0x10 give 8 + 4 = 12. Returns -1 when no bit is set.
int32_t TBitFld::FirstTrueBit() const {
  for (std::size_t i = 0; i < FBytes.size(); ++i)
    if (FBytes[i] != 0) return static_cast<int32_t>(i * 8) + std::countr_zero(FBytes[i]);
  return -1;
}

// Complementing whole bytes also sets the spare bits above FSize, so they are cleared again to
// keep counts and searches right.
void TBitFld::Invert() {
  for (uint8_t& B : FBytes) B = static_cast<uint8_t>(~B);
  ClearSpareBits();
}

void TBitFld::FillRandom(int32_t n) {
  // Indices round(r * Size) are drawn until enough bits have changed; every draw that hits
  // a bit already in the wanted state is repeated.
  auto Draw = [this] { return static_cast<int32_t>(Round(Random() * FSize)); };
  // When more than half the bits are wanted, starting from all set and clearing the rest needs
  // fewer draws than setting them one by one, since fewer draws then land on bits already in the
  // wanted state.
  if (n > FSize / 2) {
    for (int32_t i = 0; i <= FSize; ++i) SetBit(i, true);
    for (int32_t Cleared = 0; Cleared < FSize - n;) {
      const int32_t ix = Draw();
      if (GetBit(ix)) {
        SetBit(ix, false);
        ++Cleared;
      }
    }
  } else {
    Clear();
    for (int32_t Set = 0; Set < n;) {
      const int32_t ix = Draw();
      if (!GetBit(ix)) {
        SetBit(ix, true);
        ++Set;
      }
    }
  }
}

void TBitFld::RandomFill(double Percent) {
  // A negative or NaN percentage becomes 0 and anything above 100 becomes 100. With FSize = 200,
  // 25 percent asks FillRandom for Round(0.25 * 200) = 50 bits.
  if (!(Percent >= 0)) Percent = 0;
  Percent = std::min(Percent, 100.0);
  FillRandom(static_cast<int32_t>(Round(Percent * 0.01 * FSize)));
}

// Keeps the count within 0..FSize before drawing.
void TBitFld::RandomFill(int32_t NBits) { FillRandom(std::clamp(NBits, 0, FSize)); }

// Replaces the list with the ascending indices, 0 to FSize, whose bit equals State.
void TBitFld::MakeListOfBits(TIntArray& BitList, bool State) const {
  BitList.clear();
  for (int32_t i = 0; i <= FSize; ++i)
    if (GetBit(i) == State) BitList.push_back(i);
}

// Fields of different sizes are left untouched. Equal sizes mean equal byte counts, so the second
// vector is indexed in range. The Not operations turn the clear spare bits of the second field
// into set ones, hence the final ClearSpareBits.
void TBitFld::CombineWith(const TBitFld& SecondBArray, TLogicOp Operation) {
  if (SecondBArray.FSize != FSize) return;
  for (std::size_t i = 0; i < FBytes.size(); ++i)
    FBytes[i] = Combine(FBytes[i], SecondBArray.FBytes[i], Operation);
  ClearSpareBits();
}

// ---- TByteMatrix ----------------------------------------------------------------------------

TByteMatrix::TByteMatrix(TComponent* AOwner) : TComponent(AOwner), FData(1, 0) {}

// Copies storage, dimensions, stride, default value and the change handler as they are; no change
// event is raised. Sources of other types go to the inherited Assign.
void TByteMatrix::Assign(const TPersistent& Source) {
  const auto* S = dynamic_cast<const TByteMatrix*>(&Source);
  if (S == nullptr) {
    TComponent::Assign(Source);
    return;
  }
  FData = S->FData;
  FNCols = S->FNCols;
  FNRows = S->FNRows;
  FRowCap = S->FRowCap;
  DefaultValue = S->DefaultValue;
  OnChange = S->OnChange;
}

void TByteMatrix::Changed() {
  if (OnChange) OnChange(this);
}

// Counts below 1 become 1; Resize ignores the call when nothing changes.
void TByteMatrix::SetNrOfColumns(int32_t Value) { Resize(std::max(Value, 1), FNRows); }

void TByteMatrix::SetNrOfRows(int32_t Value) { Resize(FNCols, std::max(Value, 1)); }

// Storage runs column after column, each FRowCap bytes long with its rows at the start, so 0-based
// byte (c, r) sits at c * FRowCap + r. Counts below 1, or equal to the current ones, return false
// and fire no change. Kept bytes keep their place; new bytes read 0.
bool TByteMatrix::Resize(int32_t NrColumns, int32_t NrRows) {
  if (NrColumns < 1 || NrRows < 1 || (NrColumns == FNCols && NrRows == FNRows)) return false;
  const auto Cols = static_cast<std::size_t>(NrColumns);
  const auto Rows = static_cast<std::size_t>(NrRows);
  const auto KeepCols = static_cast<std::size_t>(std::min(NrColumns, FNCols));
  const auto KeepRows = static_cast<std::size_t>(std::min(NrRows, FNRows));
  try {
    // The stride is kept while the new row count fits in it and fills at least a quarter of it:
    // with FRowCap = 8, 2 to 8 rows keep it, while 9 rows or 1 row take the other branch.
    if (Rows <= FRowCap && Rows * 4 >= FRowCap) {
      // The column stride stays: columns come and go at the end (the vector's capacity
      // grows geometrically), and rows added within the room below the last row start as 0.
      FData.resize(Cols * FRowCap, 0);
      // The room below the last row may still hold bytes from an earlier, larger row count or from
      // Fill, so the rows now added are zeroed in every kept column; new columns arrive zeroed
      // from resize.
      for (std::size_t c = 0; c < KeepCols; ++c)
        std::fill_n(FData.begin() + static_cast<std::ptrdiff_t>(c * FRowCap + KeepRows),
                    Rows - KeepRows, uint8_t(0));
      // Releases memory after many columns were dropped, once less than a quarter of the capacity
      // is in use.
      if (FData.size() < FData.capacity() / 4) FData.shrink_to_fit();
    } else {
      // A new stride: twice the old one when rows are added, so that adding one row at a
      // time copies each byte a bounded number of times; exact when many rows go.
      const std::size_t RowCap = Rows > FRowCap ? std::max(Rows, 2 * FRowCap) : Rows;
      // Example: an 8-row stride growing to 9 rows becomes max(9, 16) = 16; shrinking to 1 row
      // gives exactly 1. Each kept column then copies its KeepRows bytes into the zeroed new
      // buffer.
      std::vector<uint8_t> Data(Cols * RowCap, 0);
      for (std::size_t c = 0; c < KeepCols; ++c)
        std::copy_n(FData.begin() + static_cast<std::ptrdiff_t>(c * FRowCap), KeepRows,
                    Data.begin() + static_cast<std::ptrdiff_t>(c * RowCap));
      FData = std::move(Data);
      FRowCap = RowCap;
    }
  } catch (const std::bad_alloc&) {
    RaiseNoMemory(*this);
  } catch (const std::length_error&) {
    RaiseNoMemory(*this);
  }
  // The counts change only after the storage step succeeded, so an allocation failure, raised as
  // the component error above, leaves the dimensions as they were.
  FNCols = NrColumns;
  FNRows = NrRows;
  Changed();
  return true;
}

// Writes every byte of storage, including room beyond the last row; Resize zeroes that room when
// rows are added, so added rows still start at 0.
void TByteMatrix::Fill(uint8_t Value) {
  std::fill(FData.begin(), FData.end(), Value);
  Changed();
}

// Coordinates that Inside rejects read as DefaultValue rather than failing; the setters ignore
// them.
uint8_t TByteMatrix::GetByte(int32_t ix, int32_t iy) const {
  return Inside(ix, iy) ? FData[Index(ix, iy)] : DefaultValue;
}

void TByteMatrix::SetByte(int32_t ix, int32_t iy, uint8_t Value) {
  if (!Inside(ix, iy)) return;
  FData[Index(ix, iy)] = Value;
  Changed();
}

// Bit numbers outside 0..7 read as false.
bool TByteMatrix::GetBit(int32_t ix, int32_t iy, int32_t ixBit) const {
  return ixBit >= 0 && ixBit <= 7 && (GetByte(ix, iy) >> ixBit & 1) != 0;
}

void TByteMatrix::SetBit(int32_t ix, int32_t iy, int32_t ixBit, bool Value) {
  if (!Inside(ix, iy) || ixBit < 0 || ixBit > 7) return;
  const uint8_t Mask = static_cast<uint8_t>(1u << ixBit);
  uint8_t& B = FData[Index(ix, iy)];
  B = Value ? B | Mask : B & static_cast<uint8_t>(~Mask);
  Changed();
}

void TByteMatrix::ToggleBit(int32_t col, int32_t row, int32_t ixBit) {
  if (!Inside(col, row) || ixBit < 0 || ixBit > 7) return;
  FData[Index(col, row)] ^= static_cast<uint8_t>(1u << ixBit);
  Changed();
}

// Swaps column c with column FNCols + 1 - c as whole runs of FNRows bytes, which works because
// each column is contiguous. With 5 columns, 1 and 5 swap, 2 and 4 swap, and 3 stays.
void TByteMatrix::MirrorColumns() {
  for (int32_t c = 1; c <= FNCols / 2; ++c)
    std::swap_ranges(FData.begin() + static_cast<std::ptrdiff_t>(Index(c, 1)),
                     FData.begin() + static_cast<std::ptrdiff_t>(Index(c, 1)) + FNRows,
                     FData.begin() + static_cast<std::ptrdiff_t>(Index(FNCols + 1 - c, 1)));
  Changed();
}

// Reverses the FNRows bytes of each column in place, so row 1 trades places with the last row.
void TByteMatrix::MirrorRows() {
  for (int32_t c = 1; c <= FNCols; ++c) {
    const auto First = FData.begin() + static_cast<std::ptrdiff_t>(Index(c, 1));
    std::reverse(First, First + FNRows);
  }
  Changed();
}

// Matrices of different dimensions are left untouched. Each matrix computes its own column start,
// because the two strides can differ even when the dimensions match.
void TByteMatrix::CombineWith(const TByteMatrix& SecondByteMatrix, TLogicOp Operation) {
  if (SecondByteMatrix.FNCols != FNCols || SecondByteMatrix.FNRows != FNRows) return;
  for (int32_t c = 1; c <= FNCols; ++c) {
    uint8_t* Mine = FData.data() + Index(c, 1);
    const uint8_t* Theirs = SecondByteMatrix.FData.data() + SecondByteMatrix.Index(c, 1);
    for (int32_t r = 0; r < FNRows; ++r) Mine[r] = Combine(Mine[r], Theirs[r], Operation);
  }
}

// ---- TFifo ----------------------------------------------------------------------------------

TFifo::TFifo(TComponent* AOwner) : TComponent(AOwner), FStore(256, 0) {}

// Sizes below 2 are ignored, since one slot always stays empty and a store of 1 could hold
// nothing. Resizing discards the content and resets both positions.
void TFifo::SetSize(int32_t Value) {
  if (Value < 2 || Value == Size()) return;
  try {
    FStore.assign(static_cast<std::size_t>(Value), 0);
  } catch (const std::bad_alloc&) {
    throw EZEFDStructError(ComponentMessage(Name(), "FIFO structure too large"));
  }
  Clear();
}

// FIn is where the next byte is written and FOut where the next is read; equal positions mean
// empty.
void TFifo::Clear() {
  FIn = 0;
  FOut = 0;
}

int32_t TFifo::CountBytes() const {
  const int32_t N = Size();
  // The distance between the two positions, brought into 0..Size()-1 even when FIn has wrapped
  // below FOut: with Size 256, FIn 3 and FOut 250, ((-247 % 256) + 256) % 256 = 9.
  return ((FIn - FOut) % N + N) % N;
}

// The queue is full at Size() - 1 bytes; the byte is then refused and false returned.
bool TFifo::PutByte(uint8_t InByte) {
  if (CountBytes() == Size() - 1) return false;
  FStore[FIn] = InByte;
  FIn = (FIn + 1) % Size();
  return true;
}

// When full, the oldest byte is dropped by advancing FOut before the write, so the newest always
// goes in; true tells that a byte was lost.
bool TFifo::ForceByte(uint8_t InByte) {
  const bool Full = CountBytes() == Size() - 1;
  if (Full) FOut = (FOut + 1) % Size();
  FStore[FIn] = InByte;
  FIn = (FIn + 1) % Size();
  return Full;
}

// Puts the byte in front of the oldest, so the next GetByte returns it. When full, the newest byte
// is dropped by stepping FIn back first. Always returns true.
bool TFifo::LoadBack(uint8_t InByte) {
  if (CountBytes() == Size() - 1) FIn = (FIn + Size() - 1) % Size();
  FOut = (FOut + Size() - 1) % Size();
  FStore[FOut] = InByte;
  return true;
}

// Returns false with OutByte untouched when empty; otherwise takes the oldest byte.
bool TFifo::GetByte(uint8_t& OutByte) {
  if (FIn == FOut) return false;
  OutByte = FStore[FOut];
  FOut = (FOut + 1) % Size();
  return true;
}

// Peeks without removing: ix 0 is the byte GetByte would return next, and indices at or beyond
// CountBytes return false.
bool TFifo::SenseByte(int32_t ix, uint8_t& OutByte) const {
  if (ix < 0 || ix >= CountBytes()) return false;
  OutByte = FStore[(FOut + ix) % Size()];
  return true;
}

// ---- TStringAccu ----------------------------------------------------------------------------

void TStringAccu::Clear() {
  FItems.clear();
  FIndex.clear();
}

// The text is mapped to Size(), the slot it will take in FItems if new; a text already present
// only has its count raised. If push_back throws, the fresh map entry is erased again so map and
// list stay in step, and the exception goes on.
void TStringAccu::Add(const std::string& AString) {
  const auto [It, Inserted] = FIndex.try_emplace(AString, Size());
  if (!Inserted) {
    ++FItems[It->second].Count;
    return;
  }
  try {
    FItems.push_back({AString, 1});
  } catch (...) {
    FIndex.erase(It);
    throw;
  }
}

// Items are numbered from 1 in order of first appearance; indices outside 1..Size() give an empty
// string here and a count of 0 below.
std::string TStringAccu::GetString(int32_t ix) const {
  return ix >= 1 && ix <= Size() ? FItems[ix - 1].Text : std::string();
}

int32_t TStringAccu::GetCount(int32_t ix) const {
  return ix >= 1 && ix <= Size() ? FItems[ix - 1].Count : 0;
}

// ---- TAssocArray ----------------------------------------------------------------------------

TAssocArray::TAssocArray(TComponent* AOwner) : TComponent(AOwner) {
  // FCapacity is the capacity the component reports; both vectors reserve that much up front.
  FKeys.reserve(static_cast<std::size_t>(FCapacity));
  FValues.reserve(static_cast<std::size_t>(FCapacity));
}

void TAssocArray::Assign(const TPersistent& Source) {
  const auto* S = dynamic_cast<const TAssocArray*>(&Source);
  if (S == nullptr) {
    TComponent::Assign(Source);
    return;
  }
  // Keys and values are copied but the lookup index is dropped, so the next lookup rebuilds it
  // from the copied keys; the reported capacity is at least the number of entries.
  FKeys = S->FKeys;
  FValues = S->FValues;
  DropIndex();
  FCapacity = std::max(S->FCapacity, NumEntries());
  Granularity = S->Granularity;
  IgnoreCase = S->IgnoreCase;
  DataID = S->DataID;
}

// The form in which keys are stored and looked up: lower-cased when IgnoreCase is set.
std::string TAssocArray::StoredKey(const std::string& Key) const {
  return IgnoreCase ? LowerCase(Key) : Key;
}

// The index maps each stored key to its position. try_emplace keeps the first position, so for a
// key present twice, which SetKeys or a change of IgnoreCase can cause, lookups find the lower
// position, and FIndexDuplicates records that this happened. FIndexFolded remembers which
// IgnoreCase the index was built for.
void TAssocArray::BuildIndex() const {
  FIndex.clear();
  FIndex.reserve(FKeys.size());
  FIndexDuplicates = false;
  for (std::size_t i = 0; i < FKeys.size(); ++i)
    if (!FIndex.try_emplace(StoredKey(FKeys[i]), static_cast<int32_t>(i)).second)
      FIndexDuplicates = true;
  FIndexFolded = IgnoreCase;
  FIndexValid = true;
}

int32_t TAssocArray::Find(const std::string& Key) const {
  // The index is built lazily and rebuilt when it was dropped or when IgnoreCase changed since it
  // was built. Results are 0-based positions, -1 when absent.
  if (!FIndexValid || FIndexFolded != IgnoreCase) BuildIndex();
  const auto It = FIndex.find(StoredKey(Key));
  return It == FIndex.end() ? -1 : It->second;
}

void TAssocArray::Add(const std::string& Key, const TVariant& Value) {
  // An existing key only gets its value replaced. Growth example: 10 entries, capacity 10 and
  // Granularity 5 give a capacity of 10 + 1 + 5 = 16.
  const int32_t i = Find(Key);
  if (i >= 0) {
    FValues[i] = Value;
    return;
  }
  if (NumEntries() >= FCapacity) {
    FCapacity = NumEntries() + 1 + std::max(Granularity, 1);
    // The reported capacity grows by Granularity; the storage beneath grows geometrically.
    if (static_cast<std::size_t>(FCapacity) > FKeys.capacity()) {
      const std::size_t Room = std::max(static_cast<std::size_t>(FCapacity), 2 * FKeys.capacity());
      FKeys.reserve(Room);
      FValues.reserve(Room);
    }
  }
  std::string Stored = StoredKey(Key);
  FKeys.push_back(Stored);
  FValues.push_back(Value);
  // Find left the index valid and built for IgnoreCase; the new key is in no entry yet.
  FIndex.emplace(std::move(Stored), NumEntries() - 1);
}

// Removal moves the last entry into the freed slot, so positions, and with them the 1-based order
// of GetKeys, change: with keys a, b, c, removing a puts c at position 0.
bool TAssocArray::Remove(const std::string& Key) {
  const int32_t i = Find(Key);
  if (i < 0) return false;
  // With duplicate keys, erasing by key or repointing the moved key could leave the index pointing
  // at the wrong entry, so it is dropped and rebuilt on the next lookup.
  if (FIndexDuplicates) {
    DropIndex();
  } else {
    FIndex.erase(StoredKey(FKeys[i]));
    // The moved key now lives at i; when i was already the last slot, nothing moves.
    if (i + 1 < NumEntries()) FIndex[StoredKey(FKeys.back())] = i;
  }
  FKeys[i] = std::move(FKeys.back());
  FValues[i] = std::move(FValues.back());
  FKeys.pop_back();
  FValues.pop_back();
  return true;
}

// A missing key yields a Null variant.
TVariant TAssocArray::Resolve(const std::string& Key) const {
  const int32_t i = Find(Key);
  return i >= 0 ? FValues[i] : TVariant::Null();
}

// Missing keys and Null values both give an empty string.
std::string TAssocArray::ResolveAsString(const std::string& Key) const {
  const TVariant V = Resolve(Key);
  return V.IsNull() ? std::string() : V.AsString();
}

namespace {

bool IsIntegerType(uint16_t T) {
  switch (T) {
  case varSmallint:
  case varInteger:
  case varShortInt:
  case varByte:
  case varWord:
  case varLongWord:
  case varInt64:
  case varUInt64: return true;
  default: return false;
  }
}

} // namespace

double TAssocArray::ResolveAsNumber(const std::string& Key) const {
  const TVariant V = Resolve(Key);
  const uint16_t T = V.VarType() & varTypeMask;
  // Numeric types convert directly; text is scanned by ScanFPNum from its first character; every
  // other type, and a missing key, gives 0.
  if (IsIntegerType(T) || T == varSingle || T == varDouble || T == varCurrency) return V.AsDouble();
  if (T == varString) {
    std::size_t Pos = 1;
    return ScanFPNum(V.AsString(), Pos, true, dsepBoth);
  }
  return 0;
}

int32_t TAssocArray::ResolveAsInt(const std::string& Key) const {
  const TVariant V = Resolve(Key);
  const uint16_t T = V.VarType() & varTypeMask;
  // Integers are clamped into the int32 range, so 5,000,000,000 gives 2,147,483,647. Floating
  // types are rounded with RoundInt, text goes through ScanDecimal, and every other type gives 0.
  if (IsIntegerType(T))
    return static_cast<int32_t>(std::clamp<int64_t>(V.AsInt64(), INT32_MIN, INT32_MAX));
  if (T == varSingle || T == varDouble) return RoundInt(V.AsDouble());
  if (T == varString) {
    std::size_t Pos = 1;
    return ScanDecimal(V.AsString(), Pos);
  }
  return 0;
}

// Besides emptying, the reported capacity goes back to Granularity (at least 1) and the vectors
// give back their memory.
void TAssocArray::Clear() {
  FKeys.clear();
  FValues.clear();
  FIndex.clear();
  DropIndex();
  FCapacity = std::max(Granularity, 1);
  FKeys.shrink_to_fit();
  FValues.shrink_to_fit();
}

// Entries are numbered from 1; keys come back as stored, lower-cased if IgnoreCase was set when
// they were stored.
std::string TAssocArray::GetKeys(int32_t ix) const {
  return ix >= 1 && ix <= NumEntries() ? FKeys[ix - 1] : std::string();
}

// The new key may equal another entry's key; the index is dropped, and the next BuildIndex notes
// the duplicate.
void TAssocArray::SetKeys(int32_t ix, const std::string& Key) {
  if (ix < 1 || ix > NumEntries()) return;
  FKeys[ix - 1] = StoredKey(Key);
  DropIndex();
}

// An index out of range yields a variant holding an empty string, not the Null that Resolve gives
// for a missing key.
TVariant TAssocArray::GetValues(int32_t ix) const {
  return ix >= 1 && ix <= NumEntries() ? FValues[ix - 1] : TVariant(std::string());
}

// Only a value changes, so the index stays valid.
void TAssocArray::SetValues(int32_t ix, const TVariant& Value) {
  if (ix >= 1 && ix <= NumEntries()) FValues[ix - 1] = Value;
}

namespace {

constexpr const char* kAssocRoot = "assocarray";

// Escapes the characters that would end an attribute or element, and CR and LF as numeric
// references, so every entry stays on one line of the block.
std::string EscapeXML(std::string_view S) {
  std::string R;
  for (char C : S) {
    switch (C) {
    case '&': R += "&amp;"; break;
    case '<': R += "&lt;"; break;
    case '>': R += "&gt;"; break;
    case '"': R += "&quot;"; break;
    case '\r': R += "&#13;"; break;
    case '\n': R += "&#10;"; break;
    default: R += C;
    }
  }
  return R;
}

// Decodes only the six references EscapeXML writes; an '&' that starts none of them is copied as
// it stands. Decoding is one pass: "&amp;lt;" gives "&lt;", not "<".
std::string UnescapeXML(std::string_view S) {
  static constexpr std::pair<std::string_view, char> Entities[] = {
      {"&amp;", '&'},  {"&lt;", '<'},   {"&gt;", '>'},
      {"&quot;", '"'}, {"&#13;", '\r'}, {"&#10;", '\n'}};
  std::string R;
  for (std::size_t i = 0; i < S.size(); ++i) {
    bool Done = false;
    if (S[i] == '&')
      for (const auto& [Name, C] : Entities)
        if (S.substr(i, Name.size()) == Name) {
          R += C;
          i += Name.size() - 1;
          Done = true;
          break;
        }
    if (!Done) R += S[i];
  }
  return R;
}

// The type name and text of a value as the block stores them.
std::pair<const char*, std::string> ValueText(const TVariant& V) {
  // Null and empty variants both store as "null" with no text. Unsigned 64-bit values go through
  // AsString, keeping values above the int64 range; doubles and dates use 17 significant digits,
  // enough to read the same double back; currency is stored as its scaled integer.
  const uint16_t T = V.VarType() & varTypeMask;
  if (V.IsNull() || V.IsEmpty()) return {"null", ""};
  if (IsIntegerType(T)) return {"int", T == varUInt64 ? V.AsString() : std::to_string(V.AsInt64())};
  if (T == varSingle || T == varDouble) return {"float", Format("%.17g", {V.AsDouble()})};
  if (T == varCurrency) return {"currency", std::to_string(V.AsCurrencyScaled())};
  if (T == varBoolean) return {"bool", V.AsBoolean() ? "1" : "0"};
  if (T == varDate) return {"date", Format("%.17g", {V.AsDouble()})};
  return {"text", V.AsString()};
}

// The value of a block entry; false when its text does not fit its type.
bool ParseValue(std::string_view Type, const std::string& Text, TVariant& V) {
  // Each type accepts only text that TryStrToInt64, TryStrToFloat or the exact "0" or "1" can
  // read. Integers within int32 range come back as 32-bit variants, larger ones as 64-bit. An
  // unknown type or unreadable text returns false and leaves V unchanged.
  int64_t I = 0;
  double D = 0;
  if (Type == "null")
    V = TVariant::Null();
  else if (Type == "int" && TryStrToInt64(Text, I))
    V = (I >= INT32_MIN && I <= INT32_MAX) ? TVariant(static_cast<int32_t>(I)) : TVariant(I);
  else if (Type == "float" && TryStrToFloat(Text, D))
    V = TVariant(D);
  else if (Type == "currency" && TryStrToInt64(Text, I))
    V = TVariant::FromCurrencyScaled(I);
  else if (Type == "bool" && (Text == "0" || Text == "1"))
    V = TVariant(Text == "1");
  else if (Type == "date" && TryStrToFloat(Text, D))
    V = TVariant::FromDate(D);
  else if (Type == "text")
    V = TVariant(Text);
  else
    return false;
  return true;
}

} // namespace

// Writes one block: an optional header line, a comment, the root element carrying signature,
// version 1.0 and the escaped data id, one entry line per pair in position order, and the closing
// tag. ReadFromXMLStream reads this layout back.
void TAssocArray::WriteToXMLStream(TStream& OutStream, bool CreateHeader,
                                   const std::string& ADataID) const {
  if (CreateHeader) WriteLnStream(OutStream, XMLHeaderLine);
  WriteLnStream(OutStream, "");
  WriteLnStream(OutStream, " <!-- TAssocArray / ZEF Component Suite -->");
  WriteLnStream(OutStream, std::string(" <") + kAssocRoot + " sig=\"" + std::string(XMLSignature) +
                               "\" vers=\"1.0\" id=\"" + EscapeXML(ADataID) + "\">");
  for (std::size_t i = 0; i < FKeys.size(); ++i) {
    const auto [Type, Text] = ValueText(FValues[i]);
    WriteLnStream(OutStream, "   <entry key=\"" + EscapeXML(FKeys[i]) + "\" type=\"" + Type +
                                 "\">" + EscapeXML(Text) + "</entry>");
  }
  WriteLnStream(OutStream, std::string(" </") + kAssocRoot + ">");
}

bool TAssocArray::ReadFromXMLStream(TStream& InStream, const std::string& ADataID) {
  bool Started = false;
  // Lines are skipped until one opens a block with the root name and the wanted data id; without
  // one nothing is changed and false is returned.
  for (bool End = false; !End;) {
    const std::string Line = ReadLnStream(InStream, End, 2);
    if (IsXMLBlockStart(Line, kAssocRoot, ADataID)) {
      Started = true;
      break;
    }
  }
  if (!Started) return false;
  // Entries are gathered first and added only when the closing tag arrives, so a block cut off
  // early adds nothing and returns false. Adding goes through Add, so the block merges into the
  // present entries and replaces the values of equal keys.
  std::vector<std::pair<std::string, TVariant>> Entries;
  TXMLStreamSource Source(InStream);
  TXMLElement E;
  while (ReadXMLElement(Source, E)) {
    if (E.Name == std::string("/") + kAssocRoot) {
      for (const auto& [K, V] : Entries) Add(K, V);
      return true;
    }
    if (E.Name != "entry") continue;
    TVariant V;
    // An entry whose type or text ParseValue rejects is skipped rather than ending the read.
    if (ParseValue(XMLAttribute(E.Attributes, "type"), UnescapeXML(E.Content), V))
      Entries.emplace_back(UnescapeXML(XMLAttribute(E.Attributes, "key")), std::move(V));
  }
  return false;
}

// Parses blank-separated name=value pairs. A quoted value may hold blanks and is unescaped; a bare
// value runs to the next blank or tab and may not contain '=' or '"'. Any syntax error returns -1
// before anything is added; otherwise all pairs are added as text values and their count returned,
// so `a="1 2" b=x` gives 2.
int32_t TAssocArray::AddXMLAttributes(std::string_view Attributes) {
  std::vector<std::pair<std::string, std::string>> Found;
  std::size_t i = 0;
  auto SkipBlanks = [&] {
    while (i < Attributes.size() && (Attributes[i] == ' ' || Attributes[i] == '\t' ||
                                     Attributes[i] == '\r' || Attributes[i] == '\n'))
      ++i;
  };
  for (;;) {
    SkipBlanks();
    if (i >= Attributes.size()) break;
    const std::size_t Start = i;
    while (i < Attributes.size() && Attributes[i] != '=' && Attributes[i] != ' ' &&
           Attributes[i] != '"')
      ++i;
    std::string Name(Attributes.substr(Start, i - Start));
    SkipBlanks();
    if (Name.empty() || i >= Attributes.size() || Attributes[i] != '=') return -1;
    ++i;
    SkipBlanks();
    std::string Value;
    if (i < Attributes.size() && Attributes[i] == '"') {
      const std::size_t Close = Attributes.find('"', i + 1);
      if (Close == std::string_view::npos) return -1;
      Value = UnescapeXML(Attributes.substr(i + 1, Close - i - 1));
      i = Close + 1;
    } else {
      const std::size_t VStart = i;
      while (i < Attributes.size() && Attributes[i] != ' ' && Attributes[i] != '\t') ++i;
      Value = std::string(Attributes.substr(VStart, i - VStart));
      if (Value.empty() || Value.find_first_of("=\"") != std::string::npos) return -1;
    }
    Found.emplace_back(std::move(Name), std::move(Value));
  }
  for (const auto& [K, V] : Found) Add(K, TVariant(V));
  return static_cast<int32_t>(Found.size());
}

// ---- TRLEncoder -----------------------------------------------------------------------------

TRLEncoder::TRLEncoder(TComponent* AOwner) : TComponent(AOwner) {
  FBuffer.reserve(4 * static_cast<std::size_t>(FBufLeng));
}

void TRLEncoder::SetBufLeng(int32_t Value) {
  // A length below 1 is ignored.
  if (Value >= 1) FBufLeng = Value;
}

// Drops buffered output, the pending run and any half-read decode triple.
void TRLEncoder::Reset() {
  FBuffer.clear();
  FStart = 0;
  FRunByte = 0;
  FRunCount = 0;
  FDecodeState = rlData;
  FDecodeCount = 0;
  FEncoded = false;
}

// Writes the pending run: one or two bytes other than LeadIn go out literally, anything else as
// the triple LeadIn, count, byte. 'A' twice gives "AA", three times LeadIn 3 'A'; a single LeadIn
// byte gives LeadIn 1 LeadIn, so the decoder never takes data for a lead-in.
void TRLEncoder::WriteRun() {
  if (FRunCount == 0) return;
  if (FRunByte != LeadIn && FRunCount <= 2)
    FBuffer.insert(FBuffer.end(), static_cast<std::size_t>(FRunCount), FRunByte);
  else
    FBuffer.insert(FBuffer.end(), {LeadIn, static_cast<uint8_t>(FRunCount), FRunByte});
  FRunCount = 0;
}

bool TRLEncoder::Encode(std::span<const uint8_t> InBuf, int32_t NumBytes) {
  // A NumBytes below 0 counts as 0, and no more than the span holds is read. The last run stays
  // pending between calls, so a run split over two calls still becomes one triple; true means at
  // least FBufLeng output bytes wait for GetResult.
  const std::size_t N =
      std::min<std::size_t>(InBuf.size(), static_cast<std::size_t>(std::max(NumBytes, 0)));
  for (std::size_t i = 0; i < N; ++i) {
    const uint8_t B = InBuf[i];
    if (FRunCount > 0 && B == FRunByte) {
      // A run is cut at 255 so its count fits in one byte; the next equal byte starts a new run.
      if (++FRunCount == 255) WriteRun();
    } else {
      WriteRun();
      FRunByte = B;
      FRunCount = 1;
    }
  }
  FEncoded = FEncoded || N > 0;
  return Buffered() >= FBufLeng;
}

bool TRLEncoder::Decode(uint8_t InByte) {
  // Decoding is a three-state machine kept between calls, so a triple may arrive split over
  // several calls: a LeadIn switches to reading the count, the next byte is the count, and the
  // byte after it is written count times, a count of 0 writing nothing.
  switch (FDecodeState) {
  case rlData:
    if (InByte == LeadIn)
      FDecodeState = rlLeadin;
    else
      FBuffer.push_back(InByte);
    break;
  case rlLeadin:
    FDecodeCount = InByte;
    FDecodeState = rlCnt;
    break;
  case rlCnt:
    FBuffer.insert(FBuffer.end(), FDecodeCount, InByte);
    FDecodeCount = 0;
    FDecodeState = rlData;
    break;
  }
  return Buffered() >= FBufLeng;
}

void TRLEncoder::GetResult(std::span<uint8_t> OutBuf) {
  // Delivers exactly FBufLeng bytes, and only when that many are buffered and OutBuf can take
  // them; otherwise nothing is copied or consumed.
  const std::size_t L = static_cast<std::size_t>(FBufLeng);
  if (static_cast<std::size_t>(Buffered()) < L || OutBuf.size() < L) return;
  std::copy_n(FBuffer.begin() + static_cast<std::ptrdiff_t>(FStart), L, OutBuf.begin());
  Consume(L);
}

void TRLEncoder::Consume(std::size_t N) {
  // Consumed bytes are skipped by moving FStart. The buffer is compacted only when empty or when
  // the consumed part is at least as long as the rest, so each byte is moved a bounded number of
  // times: 100 bytes with FStart at 60 leave 40, and the 60 are erased.
  FStart += N;
  if (FStart == FBuffer.size()) {
    FBuffer.clear();
    FStart = 0;
  } else if (FStart >= FBuffer.size() - FStart) {
    FBuffer.erase(FBuffer.begin(), FBuffer.begin() + static_cast<std::ptrdiff_t>(FStart));
    FStart = 0;
  }
}

int32_t TRLEncoder::Finish(std::span<uint8_t> OutBuf) {
  // After encoding, the pending run is always written as a triple, even when short or of count 0
  // after a cut at 255, which Decode expands to nothing. Then up to FBufLeng bytes are copied and
  // their count returned; repeated calls drain the rest, and 0 means nothing is left.
  if (FEncoded) {
    FBuffer.insert(FBuffer.end(), {LeadIn, static_cast<uint8_t>(FRunCount), FRunByte});
    FRunCount = 0;
    FEncoded = false;
  }
  const std::size_t N = std::min(
      {static_cast<std::size_t>(Buffered()), static_cast<std::size_t>(FBufLeng), OutBuf.size()});
  std::copy_n(FBuffer.begin() + static_cast<std::ptrdiff_t>(FStart), N, OutBuf.begin());
  Consume(N);
  return static_cast<int32_t>(N);
}

} // namespace zef

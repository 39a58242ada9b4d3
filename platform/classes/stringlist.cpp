#include "classes/stringlist.h"

#include <algorithm>
#include <bit>
#include <numeric>

#include "rtl/streams.h"

namespace zef {

namespace {

constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";

[[noreturn]] void IndexError(int Index) {
  throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
}

// The lowest set bit of K, the span of Fenwick tree node K.
std::size_t LowBit(std::size_t K) { return K & (~K + 1); }

// Asks the processor to fetch the memory at P, where the compiler allows it.
inline void Prefetch([[maybe_unused]] const void* P) {
#if defined(__GNUC__)
  __builtin_prefetch(P);
#endif
}

// std::partition_point over the N elements at Data, which fetches both elements the next
// step may compare while it compares this one: in a list larger than the caches each step
// waits for memory, and so the waits overlap.
template <class T, class Pred>
std::size_t PartitionPoint(const T* Data, std::size_t N, Pred Before) {
  std::size_t Lo = 0;
  while (N > 0) {
    const std::size_t Half = N / 2;
    Prefetch(Data + Lo + Half / 2);
    Prefetch(Data + Lo + Half + 1 + (N - Half - 1) / 2);
    if (Before(Data[Lo + Half])) {
      Lo += Half + 1;
      N -= Half + 1;
    } else {
      N = Half;
    }
  }
  return Lo;
}

} // namespace

TStringList::~TStringList() {
  if (FOwnsObjects)
    for (std::vector<TItem>& Block : FBlocks)
      for (TItem& Item : Block) delete Item.Object;
}

// ---- Blocked storage ----------------------------------------------------------------------

std::pair<std::size_t, std::size_t> TStringList::Locate(int Index) const {
  // Descends the tree to the most blocks whose items all come before Index.
  std::size_t B = 0;
  int Rest = Index;
  for (std::size_t Step = std::bit_floor(FSizeTree.size()); Step > 0; Step >>= 1)
    if (B + Step <= FSizeTree.size() && FSizeTree[B + Step - 1] <= Rest) {
      B += Step;
      Rest -= FSizeTree[B - 1];
    }
  return {B, static_cast<std::size_t>(Rest)};
}

int TStringList::BlockStart(std::size_t B) const {
  int Start = 0;
  for (std::size_t K = B; K > 0; K -= LowBit(K)) Start += FSizeTree[K - 1];
  return Start;
}

void TStringList::AddToBlockSize(std::size_t B, int Delta) {
  for (std::size_t K = B + 1; K <= FSizeTree.size(); K += LowBit(K)) FSizeTree[K - 1] += Delta;
}

void TStringList::RebuildBlockSizes() {
  const std::size_t N = FBlocks.size();
  FSizeTree.resize(N);
  for (std::size_t B = 0; B < N; ++B) FSizeTree[B] = static_cast<int>(FBlocks[B].size());
  for (std::size_t K = 1; K <= N; ++K)
    if (const std::size_t Parent = K + LowBit(K); Parent <= N)
      FSizeTree[Parent - 1] += FSizeTree[K - 1];
}

TStringList::TItem& TStringList::At(int Index) {
  const auto [B, I] = Locate(Index);
  return FBlocks[B][I];
}

const TStringList::TItem& TStringList::At(int Index) const {
  const auto [B, I] = Locate(Index);
  return FBlocks[B][I];
}

void TStringList::InsertAt(int Index, TItem Item) {
  if (Index == FCount) {
    // Appending keeps the name index: the new item comes after every other.
    if (FNameIndexValid)
      if (const std::size_t P = Item.S.find(FNameValueSeparator); P != std::string::npos)
        FNameIndex.try_emplace(CompareKey(std::string_view(Item.S).substr(0, P)), Index);
    if (FBlocks.empty() || FBlocks.back().size() >= kBlockSize) {
      // Grown as needed: a short list should not hold a whole block's room. The new tree
      // node covers the new (empty) block and the blocks before it down to its span.
      FBlocks.emplace_back();
      const std::size_t K = FBlocks.size();
      FSizeTree.push_back(FCount - BlockStart(K - LowBit(K)));
      if (FFencesValid) FFences.emplace_back();
    }
    if (FFencesValid) FFences.back() = Item.S;
    FBlocks.back().push_back(std::move(Item));
    AddToBlockSize(FBlocks.size() - 1, 1);
    ++FCount;
    return;
  }
  DropNameIndex();
  auto [B, I] = Locate(Index);
  ++FCount;
  if (FBlocks[B].size() < kBlockSize) {
    FBlocks[B].insert(FBlocks[B].begin() + static_cast<std::ptrdiff_t>(I), std::move(Item));
    AddToBlockSize(B, 1);
    return;
  }
  // A full block is split in halves first, so that the next insertions here have room too.
  const std::size_t Half = kBlockSize / 2;
  std::vector<TItem> Upper;
  Upper.reserve(kBlockSize);
  Upper.assign(std::make_move_iterator(FBlocks[B].begin() + static_cast<std::ptrdiff_t>(Half)),
               std::make_move_iterator(FBlocks[B].end()));
  FBlocks[B].resize(Half);
  FBlocks.insert(FBlocks.begin() + static_cast<std::ptrdiff_t>(B) + 1, std::move(Upper));
  if (FFencesValid)
    FFences.insert(FFences.begin() + static_cast<std::ptrdiff_t>(B), FBlocks[B].back().S);
  // The new item goes before the last item of either half, which keeps the fences.
  if (I >= Half) {
    ++B;
    I -= Half;
  }
  FBlocks[B].insert(FBlocks[B].begin() + static_cast<std::ptrdiff_t>(I), std::move(Item));
  RebuildBlockSizes();
}

TStringList::TItem TStringList::RemoveAt(int Index) {
  DropNameIndex();
  const auto [B, I] = Locate(Index);
  std::vector<TItem>& Block = FBlocks[B];
  TItem Item = std::move(Block[I]);
  Block.erase(Block.begin() + static_cast<std::ptrdiff_t>(I));
  --FCount;
  if (Block.empty()) {
    FBlocks.erase(FBlocks.begin() + static_cast<std::ptrdiff_t>(B));
    if (FFencesValid) FFences.erase(FFences.begin() + static_cast<std::ptrdiff_t>(B));
    RebuildBlockSizes();
  } else {
    if (FFencesValid && I == Block.size()) FFences[B] = Block.back().S;
    AddToBlockSize(B, -1);
  }
  return Item;
}

std::vector<TStringList::TItem> TStringList::TakeItems() {
  DropNameIndex();
  std::vector<TItem> Items;
  Items.reserve(static_cast<std::size_t>(FCount));
  for (std::vector<TItem>& Block : FBlocks)
    for (TItem& Item : Block) Items.push_back(std::move(Item));
  FBlocks.clear();
  FSizeTree.clear();
  FFencesValid = false;
  FCount = 0;
  return Items;
}

std::vector<TStringList::TItem> TStringList::CopyItems() const {
  std::vector<TItem> Items;
  Items.reserve(static_cast<std::size_t>(FCount));
  for (const std::vector<TItem>& Block : FBlocks)
    Items.insert(Items.end(), Block.begin(), Block.end());
  return Items;
}

void TStringList::SetItems(std::vector<TItem> Items) {
  DropNameIndex();
  FBlocks.clear();
  for (std::size_t Start = 0; Start < Items.size(); Start += kBlockSize) {
    const auto First = Items.begin() + static_cast<std::ptrdiff_t>(Start);
    const auto Last =
        Items.begin() + static_cast<std::ptrdiff_t>(std::min(Start + kBlockSize, Items.size()));
    FBlocks.emplace_back(std::make_move_iterator(First), std::make_move_iterator(Last));
  }
  FCount = static_cast<int>(Items.size());
  RebuildBlockSizes();
  FFencesValid = false;
}

int TStringList::Bound(std::string_view S, bool Upper) const {
  // Whether a string goes before the bound.
  const auto Before = [&](std::string_view A) {
    const int C = CompareStrings(A, S);
    return Upper ? C <= 0 : C < 0;
  };
  if (!FFencesValid) {
    FFences.clear();
    FFences.reserve(FBlocks.size());
    for (const std::vector<TItem>& Block : FBlocks) FFences.push_back(Block.back().S);
    FFencesValid = true;
  }
  // The first block whose last item does not go before it holds the bound.
  const std::size_t B = PartitionPoint(FFences.data(), FFences.size(), Before);
  if (B == FBlocks.size()) return FCount;
  const std::vector<TItem>& Block = FBlocks[B];
  const std::size_t At =
      PartitionPoint(Block.data(), Block.size(), [&](const TItem& A) { return Before(A.S); });
  return BlockStart(B) + static_cast<int>(At);
}

// ---- Checks and notification --------------------------------------------------------------

void TStringList::CheckIndex(int Index) const {
  if (Index < 0 || Index >= Count()) IndexError(Index);
}

void TStringList::CheckNotSorted() const {
  if (FSorted) throw EListError("Operation not allowed on sorted list");
}

void TStringList::Changing() {
  if (FUpdateCount == 0 && OnChanging) OnChanging(this);
}

void TStringList::Changed() {
  if (FUpdateCount == 0 && OnChange) OnChange(this);
}

void TStringList::BeginUpdate() {
  Changing();
  ++FUpdateCount;
}

void TStringList::EndUpdate() {
  if (FUpdateCount == 0) return;
  --FUpdateCount;
  Changed();
}

void TStringList::FreeObject(TObject* AObject) const {
  if (FOwnsObjects) delete AObject;
}

// ---- Items --------------------------------------------------------------------------------

void TStringList::InsertItem(int Index, const std::string& S, TObject* AObject) {
  Changing();
  InsertAt(Index, TItem{S, AObject});
  Changed();
}

int TStringList::Add(const std::string& S) { return AddObject(S, nullptr); }

int TStringList::AddObject(const std::string& S, TObject* AObject) {
  int Index = Count();
  if (FSorted && Find(S, Index)) {
    switch (FDuplicates) {
      case dupIgnore: return Index;
      case dupError: throw EListError("String list does not allow duplicates");
      case dupAccept:
        // After the equal strings, so that equal items keep the order they were added in.
        Index = Bound(S, true);
        break;
    }
  }
  InsertItem(Index, S, AObject);
  return Index;
}

void TStringList::AddSorted(std::vector<TItem> Batch) {
  const std::size_t N = Batch.size();
  const auto Less = [this](const TItem& A, const TItem& B) { return CompareStrings(A.S, B.S) < 0; };
  // The batch in sort order, by keys that compare bytewise as the strings compare; equal
  // strings stay in batch order.
  struct TKeyed {
    std::string Key;
    std::size_t Index;
  };
  std::vector<TKeyed> Keyed;
  Keyed.reserve(N);
  for (std::size_t I = 0; I < N; ++I) Keyed.push_back({CompareKey(Batch[I].S), I});
  std::stable_sort(Keyed.begin(), Keyed.end(),
                   [](const TKeyed& A, const TKeyed& B) { return A.Key < B.Key; });
  std::vector<std::size_t> Order(N);
  for (std::size_t I = 0; I < N; ++I) Order[I] = Keyed[I].Index;
  std::vector<TItem> Old = TakeItems();
  // Which items Add would store, and the first one it would refuse (dupError); Old and each
  // run of equal strings of the batch are walked together.
  std::vector<char> Keep(N, 1);
  std::size_t Refused = N;
  std::size_t O = 0;
  for (std::size_t R = 0; R < N;) {
    const TItem& First = Batch[Order[R]];
    std::size_t End = R + 1;
    while (End < N && Keyed[End].Key == Keyed[R].Key) ++End;
    while (O < Old.size() && Less(Old[O], First)) ++O;
    const bool Held = O < Old.size() && CompareStrings(Old[O].S, First.S) == 0;
    if (FDuplicates == dupIgnore) {
      for (std::size_t K = Held ? R : R + 1; K < End; ++K) Keep[Order[K]] = 0;
    } else if (FDuplicates == dupError) {
      if (Held)
        Refused = std::min(Refused, Order[R]);
      else if (End - R > 1)
        Refused = std::min(Refused, Order[R + 1]);
    }
    R = End;
  }
  for (std::size_t I = Refused; I < N; ++I) Keep[I] = 0;
  // Merged: the batch's strings after equal ones already there.
  std::vector<TItem> Items;
  Items.reserve(Old.size() + N);
  O = 0;
  for (const std::size_t I : Order) {
    if (!Keep[I]) continue;
    while (O < Old.size() && !Less(Batch[I], Old[O])) Items.push_back(std::move(Old[O++]));
    Items.push_back(std::move(Batch[I]));
  }
  while (O < Old.size()) Items.push_back(std::move(Old[O++]));
  SetItems(std::move(Items));
  if (Refused < N) throw EListError("String list does not allow duplicates");
}

void TStringList::AddStrings(const TStringList& Strings) {
  // Copied first: Strings may be this list.
  std::vector<TItem> Source = Strings.CopyItems();
  BeginUpdate();
  try {
    if (FSorted) {
      AddSorted(std::move(Source));
    } else {
      for (const TItem& Item : Source) AddObject(Item.S, Item.Object);
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TStringList::Insert(int Index, const std::string& S) { InsertObject(Index, S, nullptr); }

void TStringList::InsertObject(int Index, const std::string& S, TObject* AObject) {
  CheckNotSorted();
  if (Index < 0 || Index > Count()) IndexError(Index);
  InsertItem(Index, S, AObject);
}

void TStringList::Delete(int Index) {
  CheckIndex(Index);
  Changing();
  FreeObject(RemoveAt(Index).Object);
  Changed();
}

void TStringList::Clear() {
  if (FCount == 0) return;
  Changing();
  for (TItem& Item : TakeItems()) FreeObject(Item.Object);
  Changed();
}

const std::string& TStringList::Strings(int Index) const {
  CheckIndex(Index);
  return At(Index).S;
}

void TStringList::SetStrings(int Index, const std::string& S) {
  CheckNotSorted();
  CheckIndex(Index);
  Changing();
  std::string& Slot = At(Index).S;
  // The name index survives a new value under the same name.
  if (FNameIndexValid) {
    const std::size_t Old = Slot.find(FNameValueSeparator), New = S.find(FNameValueSeparator);
    if (Old == std::string::npos || New == std::string::npos ||
        CompareKey(std::string_view(Slot).substr(0, Old)) !=
            CompareKey(std::string_view(S).substr(0, New)))
      DropNameIndex();
  }
  Slot = S;
  FFencesValid = false;
  Changed();
}

TObject* TStringList::Objects(int Index) const {
  CheckIndex(Index);
  return At(Index).Object;
}

void TStringList::SetObjects(int Index, TObject* AObject) {
  CheckIndex(Index);
  Changing();
  TObject*& Slot = At(Index).Object;
  if (Slot != AObject) FreeObject(Slot);
  Slot = AObject;
  Changed();
}

int TStringList::CompareStrings(std::string_view S1, std::string_view S2) const {
  if (FCaseSensitive) return CompareStr(S1, S2);
  // Equal bytes compare equal ignoring case too, so the comparison starts where the bytes
  // first differ: sorted strings often share long beginnings.
  const std::size_t N = std::min(S1.size(), S2.size());
  std::size_t Same = 0;
  while (Same < N && S1[Same] == S2[Same]) ++Same;
  return CompareText(S1.substr(Same), S2.substr(Same));
}

bool TStringList::Find(std::string_view S, int& Index) const {
  Index = Bound(S, false);
  return Index < FCount && CompareStrings(At(Index).S, S) == 0;
}

int TStringList::IndexOf(std::string_view S) const {
  if (FSorted) {
    int Index = 0;
    return Find(S, Index) ? Index : -1;
  }
  int Index = 0;
  for (const std::vector<TItem>& Block : FBlocks)
    for (const TItem& Item : Block) {
      if (CompareStrings(Item.S, S) == 0) return Index;
      ++Index;
    }
  return -1;
}

void TStringList::Exchange(int Index1, int Index2) {
  CheckNotSorted();
  CheckIndex(Index1);
  CheckIndex(Index2);
  Changing();
  DropNameIndex();
  FFencesValid = false;
  std::swap(At(Index1), At(Index2));
  Changed();
}

void TStringList::Move(int CurIndex, int NewIndex) {
  CheckNotSorted();
  CheckIndex(CurIndex);
  CheckIndex(NewIndex);
  if (CurIndex == NewIndex) return;
  Changing();
  InsertAt(NewIndex, RemoveAt(CurIndex));
  Changed();
}

// ---- Sorting ------------------------------------------------------------------------------

void TStringList::SetSorted(bool Value) {
  if (Value == FSorted) return;
  if (Value) Sort();
  FSorted = Value;
}

void TStringList::SetCaseSensitive(bool Value) {
  if (Value == FCaseSensitive) return;
  FCaseSensitive = Value;
  DropNameIndex();
  if (FSorted) Sort();
}

void TStringList::Sort() {
  // The strings by index, looked up once rather than at every comparison.
  std::vector<const std::string*> Strings;
  Strings.reserve(static_cast<std::size_t>(FCount));
  for (const std::vector<TItem>& Block : FBlocks)
    for (const TItem& Item : Block) Strings.push_back(&Item.S);
  SortBy([&Strings](TStringList& List, int Index1, int Index2) {
    return List.CompareStrings(*Strings[static_cast<std::size_t>(Index1)],
                               *Strings[static_cast<std::size_t>(Index2)]);
  });
}

void TStringList::CustomSort(const TStringListSortCompare& Compare) {
  CheckNotSorted();
  SortBy(Compare);
}

// A bottom-up merge sort of the item indices: stable, O(n log n), and, unlike the standard
// sorts, well defined for a comparison that is not a strict weak order, since std::merge
// never leaves its ranges. The items stay in place while Compare reads them.
void TStringList::SortBy(const TStringListSortCompare& Compare) {
  const auto N = static_cast<std::size_t>(FCount);
  if (N < 2) return;
  Changing();
  std::vector<int> Order(N);
  std::vector<int> Merged(N);
  std::iota(Order.begin(), Order.end(), 0);
  const auto Less = [&](int A, int B) { return Compare(*this, A, B) < 0; };
  for (std::size_t Width = 1; Width < N; Width *= 2) {
    for (std::size_t Lo = 0; Lo < N; Lo += 2 * Width) {
      const std::size_t Mid = std::min(Lo + Width, N);
      const std::size_t Hi = std::min(Lo + 2 * Width, N);
      std::merge(Order.begin() + Lo, Order.begin() + Mid, Order.begin() + Mid,
                 Order.begin() + Hi, Merged.begin() + Lo, Less);
    }
    Order.swap(Merged);
  }
  if (static_cast<std::size_t>(FCount) != N)
    throw EListError("String list changed while it was sorted");
  std::vector<TItem> Old = TakeItems();
  std::vector<TItem> Items;
  Items.reserve(N);
  for (int I : Order) Items.push_back(std::move(Old[static_cast<std::size_t>(I)]));
  SetItems(std::move(Items));
  Changed();
}

// ---- Text forms ---------------------------------------------------------------------------

std::string TStringList::Text() const {
  std::size_t Size = 0;
  for (const std::vector<TItem>& Block : FBlocks)
    for (const TItem& Item : Block) Size += Item.S.size() + 2;
  std::string R;
  R.reserve(Size);
  for (const std::vector<TItem>& Block : FBlocks)
    for (const TItem& Item : Block) {
      R += Item.S;
      R += "\r\n";
    }
  return R;
}

void TStringList::SetText(std::string_view Value) {
  BeginUpdate();
  try {
    Clear();
    // A sorted list takes the lines at once.
    std::vector<TItem> Lines;
    const auto AddLine = [&](std::string_view Line) {
      if (FSorted)
        Lines.push_back(TItem{std::string(Line), nullptr});
      else
        Add(std::string(Line));
    };
    std::size_t P = 0;
    while (P < Value.size()) {
      const std::size_t End = Value.find_first_of("\r\n", P);
      if (End == std::string_view::npos) {
        AddLine(Value.substr(P));
        break;
      }
      AddLine(Value.substr(P, End - P));
      P = End + (Value[End] == '\r' && End + 1 < Value.size() && Value[End + 1] == '\n' ? 2 : 1);
    }
    if (!Lines.empty()) AddSorted(std::move(Lines));
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

std::string TStringList::DelimitedTextWith(char Delim, char Quote, bool Strict) const {
  if (FCount == 1 && At(0).S.empty()) return std::string{Quote, Quote};
  const auto NeedsQuotes = [&](char C) {
    return C == Delim || C == Quote || (!Strict && static_cast<unsigned char>(C) <= ' ');
  };
  std::string R;
  bool First = true;
  for (const std::vector<TItem>& Block : FBlocks)
    for (const TItem& Item : Block) {
      const std::string& S = Item.S;
      if (!First) R += Delim;
      First = false;
      if (std::none_of(S.begin(), S.end(), NeedsQuotes)) {
        R += S;
        continue;
      }
      R += Quote;
      for (char C : S) {
        if (C == Quote) R += Quote;
        R += C;
      }
      R += Quote;
    }
  return R;
}

void TStringList::SetDelimitedTextWith(std::string_view Value, char Delim, char Quote,
                                       bool Strict) {
  const std::size_t N = Value.size();
  const auto IsBlank = [&](char C) { return !Strict && static_cast<unsigned char>(C) <= ' '; };
  std::size_t P = 0;
  const auto SkipBlanks = [&] {
    while (P < N && IsBlank(Value[P])) ++P;
  };
  BeginUpdate();
  try {
    Clear();
    SkipBlanks();
    while (P < N) {
      std::string S;
      if (Value[P] == Quote) {
        // Up to the closing quote, or to the end when there is none.
        for (++P; P < N; ++P) {
          if (Value[P] != Quote) {
            S += Value[P];
          } else if (P + 1 < N && Value[P + 1] == Quote) {
            S += Quote;
            ++P;
          } else {
            ++P;
            break;
          }
        }
      } else {
        const std::size_t Start = P;
        while (P < N && Value[P] != Delim && !IsBlank(Value[P])) ++P;
        S.assign(Value.substr(Start, P - Start));
      }
      Add(S);
      SkipBlanks();
      if (P < N && Value[P] == Delim) {
        if (P + 1 == N) Add(std::string());
        ++P;
        SkipBlanks();
      }
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

std::string TStringList::DelimitedText() const {
  return DelimitedTextWith(FDelimiter, FQuoteChar, FStrictDelimiter);
}

void TStringList::SetDelimitedText(std::string_view Value) {
  SetDelimitedTextWith(Value, FDelimiter, FQuoteChar, FStrictDelimiter);
}

std::string TStringList::CommaText() const { return DelimitedTextWith(',', '"', false); }

void TStringList::SetCommaText(std::string_view Value) {
  SetDelimitedTextWith(Value, ',', '"', false);
}

// ---- Name=value pairs ---------------------------------------------------------------------

std::string TStringList::Names(int Index) const {
  const std::string& S = Strings(Index);
  const std::size_t P = S.find(FNameValueSeparator);
  return P == std::string::npos ? std::string() : S.substr(0, P);
}

void TStringList::SetNameValueSeparator(char Value) {
  FNameValueSeparator = Value;
  DropNameIndex();
}

std::string TStringList::ValueFromIndex(int Index) const {
  const std::string& S = Strings(Index);
  const std::size_t P = S.find(FNameValueSeparator);
  return P == std::string::npos ? std::string() : S.substr(P + 1);
}

std::string TStringList::CompareKey(std::string_view S) const {
  std::string Key(S);
  if (!FCaseSensitive)
    for (char& C : Key) C = UpCase(C);
  return Key;
}

void TStringList::DropNameIndex() {
  FNameScanned = false;
  if (!FNameIndexValid) return;
  FNameIndexValid = false;
  FNameIndex.clear();
}

int TStringList::ScanForName(std::string_view Name) const {
  int Index = 0;
  for (const std::vector<TItem>& Block : FBlocks)
    for (const TItem& Item : Block) {
      const std::string_view S = Item.S;
      const std::size_t P = S.find(FNameValueSeparator);
      if (P != std::string_view::npos && CompareStrings(S.substr(0, P), Name) == 0) return Index;
      ++Index;
    }
  return -1;
}

// In a sorted list the items named Name are those that begin with Name and the separator,
// and these lie together from the first string not below that prefix. (Ignoring case, a
// letter as separator could match itself in the other case, so that takes the scan.)
bool TStringList::SearchesNames() const {
  return FSorted && (FCaseSensitive || UpCase(FNameValueSeparator) == FNameValueSeparator);
}

int TStringList::NamePlace(std::string_view Name) const {
  std::string Prefix(Name);
  Prefix += FNameValueSeparator;
  return Bound(Prefix, false);
}

bool TStringList::IsNamed(int Index, std::string_view Name) const {
  if (Index < 0 || Index >= FCount) return false;
  const std::string_view S = At(Index).S;
  return S.size() > Name.size() && CompareStrings(S.substr(0, Name.size()), Name) == 0 &&
         CompareStrings(S.substr(Name.size(), 1), std::string_view(&FNameValueSeparator, 1)) == 0;
}

int TStringList::IndexOfName(std::string_view Name) const {
  const char Sep = FNameValueSeparator;
  if (SearchesNames()) {
    if (Name.find(Sep) != std::string_view::npos) return -1;
    const int I = NamePlace(Name);
    return IsNamed(I, Name) ? I : -1;
  }
  // One look-up after a change scans; the next builds the index.
  if (!FNameIndexValid) {
    if (!FNameScanned) {
      FNameScanned = true;
      return ScanForName(Name);
    }
    int Index = 0;
    for (const std::vector<TItem>& Block : FBlocks)
      for (const TItem& Item : Block) {
        const std::size_t P = Item.S.find(Sep);
        if (P != std::string::npos)
          FNameIndex.try_emplace(CompareKey(std::string_view(Item.S).substr(0, P)), Index);
        ++Index;
      }
    FNameIndexValid = true;
  }
  const auto It = FNameIndex.find(CompareKey(Name));
  return It == FNameIndex.end() ? -1 : It->second;
}

std::string TStringList::Values(std::string_view Name) const {
  const int I = IndexOfName(Name);
  return I < 0 ? std::string() : ValueFromIndex(I);
}

void TStringList::SetValues(const std::string& Name, const std::string& Value) {
  // On a sorted list the search for Name also gives the place of a new item: when no item
  // begins with Name and the separator, none equals the new item, and it goes where they
  // would begin.
  const bool Search = SearchesNames() && Name.find(FNameValueSeparator) == std::string::npos;
  const int Place = Search ? NamePlace(Name) : -1;
  const int I = !Search ? IndexOfName(Name) : IsNamed(Place, Name) ? Place : -1;
  if (Value.empty()) {
    if (I >= 0) Delete(I);
    return;
  }
  std::string Item = Name + FNameValueSeparator + Value;
  if (I < 0) {
    if (Search)
      InsertItem(Place, Item, nullptr);
    else
      Add(Item);
  } else if (!FSorted) {
    SetStrings(I, Item);
  } else {
    // The entry moves to its new sorted place with its object; it is the same entry, so
    // the Duplicates rule of Add does not apply.
    Changing();
    TObject* Object = RemoveAt(I).Object;
    const int At = Bound(Item, true);
    InsertAt(At, TItem{std::move(Item), Object});
    Changed();
  }
}

// ---- Copying and files --------------------------------------------------------------------

void TStringList::Assign(const TPersistent& Source) {
  const auto* List = dynamic_cast<const TStringList*>(&Source);
  if (List == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  if (List == this) return;
  BeginUpdate();
  Clear();
  SetItems(List->CopyItems());
  FSorted = List->FSorted;
  FDuplicates = List->FDuplicates;
  FCaseSensitive = List->FCaseSensitive;
  FDelimiter = List->FDelimiter;
  FQuoteChar = List->FQuoteChar;
  FStrictDelimiter = List->FStrictDelimiter;
  FNameValueSeparator = List->FNameValueSeparator;
  EndUpdate();
}

void TStringList::LoadFromStream(TStream& Stream, TCodePage CodePage) {
  std::string Bytes;
  // Read until the stream reports its end: not every stream knows its size.
  std::vector<char> Buffer(65536);
  const auto Capacity = static_cast<int64_t>(Buffer.size());
  for (;;) {
    const int64_t Got = Stream.Read(Buffer.data(), Capacity);
    if (Got <= 0) break;
    Bytes.append(Buffer.data(), static_cast<std::size_t>(std::min(Got, Capacity)));
  }
  const std::string_view Data = Bytes;
  if (Data.starts_with(Utf8Bom))
    SetText(ToUtf8(Data.substr(Utf8Bom.size()), cpUtf8));
  else
    SetText(ToUtf8(Data, CodePage));
}

void TStringList::SaveToStream(TStream& Stream, TCodePage CodePage) const {
  std::string Bytes;
  if (CodePage == cpUtf8) Bytes = Utf8Bom;
  Bytes += FromUtf8(Text(), CodePage);
  Stream.WriteBuffer(Bytes.data(), static_cast<int64_t>(Bytes.size()));
}

void TStringList::LoadFromFile(const std::string& FileName, TCodePage CodePage) {
  TFileStream Stream(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(Stream, CodePage);
}

void TStringList::SaveToFile(const std::string& FileName, TCodePage CodePage) const {
  TFileStream Stream(FileName, fmCreate);
  SaveToStream(Stream, CodePage);
}

} // namespace zef

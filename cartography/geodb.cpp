// TGeoDB: opening and closing, adding, replacing, deleting and retrieving items, and the
// five sorted indexes.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <utility>

#include "ZEF_GeoDB.h"
#include "ZEF_filesys.h"
#include "ZEF_stringl.h"
#include "rtl/files.h"
#include "rtl/mathfn.h"
#include "rtl/numconv.h"
#include "geodb_internal.h"
#include "rtl/strings.h"

namespace zef {

using namespace geodb;

namespace {

// Size of the pieces in which blocks are copied, written and read, and of the buffer that polygon
// points are gathered into before each write.
constexpr int64_t BlockBytes = 16384;
// Upper bound on the data file's length: a block's offset is stored in the 32-bit signed
// BlobOffset, so every append is checked against this before it is written.
constexpr int64_t MaxDataFileSize = std::numeric_limits<int32_t>::max();

// Kinds whose block holds NumPoints coordinate pairs. This relies on the enumeration placing the
// kinds from gitCity to gitRoute next to each other.
bool IsPolygonKind(TgdbItem K) { return K == gitBorder || (K >= gitCity && K <= gitRoute); }

// Float keys in a total order: NaN below everything, so that sorting and checking never
// meet an inconsistent comparison.
bool KeyLess(float A, float B) {
  // Traced: KeyLess(NaN, 1) is true, KeyLess(1, NaN) is false and KeyLess(NaN, NaN) is false, so
  // all NaNs count as equal to each other and sort before every number.
  if (std::isnan(A)) return !std::isnan(B);
  if (std::isnan(B)) return false;
  return A < B;
}

// Which selects the key: 1 gives LatLow, 2 LatHigh, 3 LongLow, and any other value, 0 included,
// gives LongHigh.
float LLKey(const TgdbData& D, int Which) {
  switch (Which) {
    case 1: return D.LatLow;
    case 2: return D.LatHigh;
    case 3: return D.LongLow;
    default: return D.LongHigh;
  }
}

// Binary search over Count records as the indexes are built: the position of an equal key
// met by the search, else the insert position (0 for an empty index).
template <class TArr, class TKey, class TGet>
int32_t ClosestPos(const TArr& A, int32_t Count, TKey Key, TGet Get) {
  // Keys must be sorted ascending with operator<. Traced on keys 10, 20, 30 with Key 25: Mid 1
  // (20) is smaller, so Lo becomes 2; Mid 2 (30) is larger, so Hi becomes 1 and the loop ends; the
  // result is 2. With Key 35 the last step is Greater at Mid 2, so the result is 3.
  int32_t Lo = 0, Hi = Count - 1, Mid = 0;
  bool Greater = false;
  while (Lo <= Hi) {
    Mid = Lo + (Hi - Lo) / 2;
    const auto V = Get(A[static_cast<size_t>(Mid)]);
    if (Key > V) {
      Greater = true;
      Lo = Mid + 1;
    } else if (Key < V) {
      Greater = false;
      Hi = Mid - 1;
    } else {
      // Among duplicate keys this is whichever equal key the search meets first, not necessarily
      // the first of them.
      return Mid;
    }
  }
  // Greater tells whether the last probe lay below Key, in which case Key belongs after it.
  return Count == 0 ? 0 : Mid + (Greater ? 1 : 0);
}

// Existed reports whether the file was there before the call. A missing file is created empty as a
// side effect, so the caller always ends up with the file on disk.
std::vector<uint8_t> ReadWholeFile(const std::string& Name, bool& Existed) {
  Existed = FileExists(Name);
  if (!Existed) {
    // The stream is only opened to create the file; it closes when F goes out of scope at the
    // return.
    TFileStream F(Name, fmCreate);
    return {};
  }
  TFileStream F(Name, fmOpenRead);
  const int64_t Size = F.Size();
  // A negative reported size is treated as empty rather than turned into a huge allocation.
  std::vector<uint8_t> Buf(static_cast<size_t>(std::max<int64_t>(Size, 0)));
  if (!Buf.empty()) F.ReadBuffer(Buf.data(), static_cast<int64_t>(Buf.size()));
  return Buf;
}

// Whether an index read from disk matches the summary: one record per item, each item once,
// sorted, each key equal to the item's.
template <class TArr, class TKeyOf, class TLess>
bool IndexValid(const TArr& A, const std::vector<TgdbData>& Sum, TKeyOf KeyOf, TLess Less) {
  // A length mismatch fails at once. This includes a freshly created, empty index file next to a
  // non-empty summary.
  if (A.size() != Sum.size()) return false;
  std::vector<bool> Seen(Sum.size(), false);
  for (size_t i = 0; i < A.size(); ++i) {
    const int32_t Ix = A[i].index;
    // Positions are zero-based. A position outside the summary, or one that appears twice, makes
    // the whole index invalid.
    if (Ix < 0 || static_cast<size_t>(Ix) >= Sum.size() || Seen[static_cast<size_t>(Ix)])
      return false;
    Seen[static_cast<size_t>(Ix)] = true;
    const auto K = KeyOf(Sum[static_cast<size_t>(Ix)]);
    // Equality is tested as neither-is-less, so a NaN key on disk matches a NaN key in the summary
    // under KeyLess, where a plain == would reject it.
    if (Less(K, KeyOf(A[i])) || Less(KeyOf(A[i]), K)) return false;
    // Only a descending step fails, so equal neighbouring keys are accepted.
    if (i > 0 && Less(KeyOf(A[i]), KeyOf(A[i - 1]))) return false;
  }
  return true;
}

// Records hold the item identifier and the item's zero-based summary position. The stable sort
// keeps equal identifiers in summary order.
TIxItemIDRecArray BuildIdIndex(const std::vector<TgdbData>& Sum) {
  TIxItemIDRecArray A(Sum.size());
  for (size_t i = 0; i < Sum.size(); ++i) A[i] = {Sum[i].ItemId, static_cast<int32_t>(i)};
  std::stable_sort(A.begin(), A.end(),
                   [](const TIxItemIDRec& X, const TIxItemIDRec& Y) { return X.ItemID < Y.ItemID; });
  return A;
}

// Builds the same layout as the index files: a float key chosen by Which, plus the zero-based
// summary position, sorted with KeyLess so that NaN keys come first.
TIxLLRecArray BuildLLIndex(const std::vector<TgdbData>& Sum, int Which) {
  TIxLLRecArray A(Sum.size());
  for (size_t i = 0; i < Sum.size(); ++i) A[i] = {LLKey(Sum[i], Which), static_cast<int32_t>(i)};
  std::stable_sort(A.begin(), A.end(),
                   [](const TIxLLRec& X, const TIxLLRec& Y) { return KeyLess(X.LLValue, Y.LLValue); });
  return A;
}

} // namespace

// Everything a failing operation must put back.
struct TGeoDB::TState {
  // The whole summary is copied, so taking a snapshot costs time linear in the number of items.
  std::vector<TgdbData> SumData;
  TIxItemIDRecArray Ix0;
  TIxLLRecArray Ix1, Ix2, Ix3, Ix4;
  TgdbSystemData System;
};

// Pending lazy records are merged first, so the copied indexes are fully sorted and Restore can
// clear FIxPending.
TGeoDB::TState TGeoDB::Snapshot() const {
  SettleIndexes();
  return {FSumData, FIx0ItemId, FIx1LatLo, FIx2LatHi, FIx3LongLo, FIx4LongHi, FSystemData};
}

// Takes ownership of the snapshot's contents. The box tree is marked stale because it may have
// been built from the failed state.
void TGeoDB::Restore(TState&& S) {
  FSumData = std::move(S.SumData);
  FNumSumItems = static_cast<int32_t>(FSumData.size());
  FIx0ItemId = std::move(S.Ix0);
  FIx1LatLo = std::move(S.Ix1);
  FIx2LatHi = std::move(S.Ix2);
  FIx3LongLo = std::move(S.Ix3);
  FIx4LongHi = std::move(S.Ix4);
  FIxPending = 0;
  // The box tree is rebuilt on the next SearchBox.
  FBoxesValid = false;
  FSystemData = std::move(S.System);
}

// Runs a change of the in-memory state and its files, writes the indexes unless lazy writing
// is on, and puts the in-memory state back when anything raises, and the summary records of
// the entries Touched and the index files as far as they can be written.
template <class TChange>
void TGeoDB::Guarded(std::initializer_list<int32_t> Touched, TChange&& Change) {
  // Taken before Change runs, so even a partly applied change can be rolled back completely.
  TState Old = Snapshot();
  try {
    Change();
    // The index files are written inside the try, so a failed write also rolls back the in-memory
    // change.
    if (!FLazyWrite) SaveAllIndexes();
  } catch (...) {
    Restore(std::move(Old));
    // DataEnd of -1 leaves the data file's length untouched, since Guarded changes never append
    // blocks.
    PutBackFiles(Touched, -1);
    throw;
  }
}

// After a failed change whose in-memory state was put back: makes the files agree with it
// again as far as they can be written (the failure may well persist, so errors are ignored;
// what cannot be put back is repaired when the database is next opened). The summary gets its
// length and the records of Entries back, the data file its system block and, with DataEnd
// of 0 or more, its length; the index files are rewritten unless lazy writing is on.
void TGeoDB::PutBackFiles(std::initializer_list<int32_t> Entries, int64_t DataEnd) noexcept {
  // Each step is attempted on its own, so one failing file does not stop the others from being put
  // back.
  auto Try = [](auto&& Step) {
    try {
      Step();
    } catch (...) {
    }
  };
  Try([&] {
    TFileStream F(FNameGDS, fmOpenReadWrite);
    // The length follows the restored count. For example, after a delete that cut a file of 5
    // records to 4 and then failed, the file is set back to 5 records before those records are
    // rewritten.
    F.SetSize(static_cast<int64_t>(FNumSumItems) * GdbDataSize);
  });
  for (const int32_t e : Entries)
    if (e >= 1 && e <= FNumSumItems) Try([&] { WriteSummaryRecord(e); });
  Try([&] {
    TFileStream F(FNameGDD, fmOpenReadWrite);
    uint8_t Sys[GdbSystemDataSize];
    PackSystemData(FSystemData, Sys);
    // Puts back the system block, including a HighestID that was raised for an add that failed.
    F.WriteBuffer(Sys, GdbSystemDataSize);
    // Cuts off a block that was appended, or partly appended, by the failed change. A DataEnd
    // below the system block's size, such as -1, leaves the length as it is.
    if (DataEnd >= GdbSystemDataSize) F.SetSize(DataEnd);
  });
  if (!FLazyWrite)
    for (int i = 0; i < 5; ++i) Try([&] { SaveIndex(i); });
}

TGeoDB::TGeoDB(TComponent* AOwner) : TComponent(AOwner) {}

// With lazy writing on, the index files on disk may lag behind memory, so they are written here.
// The check on FNameGDD skips this when no database is open.
TGeoDB::~TGeoDB() {
  if (FLazyWrite && !FNameGDD.empty()) {
    try {
      SaveAllIndexes();
    } catch (...) {
      // A destructor must not throw; the indexes are rebuilt when the database is opened.
    }
  }
}

void TGeoDB::Fail(const std::string& Text) const {
  // Never returns: it always raises, with the message prefixed by the component's name.
  throw EZEFGeoDBError(ComponentMessage(Name(), Text));
}

void TGeoDB::CheckName(const TgdbName& Name, const char* Who) const {
  // Memory must hold what the summary file holds, and a name is not changed behind the
  // caller's back: one that the file cannot hold whole is refused.
  if (GdbStoredName(Name) != Name)
    Fail(std::string(Who) + ": the name \"" + Name +
         "\" cannot be stored whole (at most 59 characters of Windows-1252); "
         "GdbStoredName gives the name as it can be stored.");
}

void TGeoDB::ProgressStart() {
  // -1 lies below every clamped value, so the Progress(0) that follows is always reported.
  FLastPercent = -1;
  Progress(0);
}

void TGeoDB::Progress(int32_t Percent) {
  // 100 is held back for ProgressEnd, so a computed value above 99, as the BLOB writer can produce
  // for its last piece, is reported as 99.
  Percent = std::clamp(Percent, 0, 99);
  // Only rising values are passed on. For example, the sequence 5, 5, 3, 7 reports 5 and 7.
  if (Percent <= FLastPercent) return;
  FLastPercent = Percent;
  if (FOnPercDoneEnabled && OnPercentDone) OnPercentDone(this, Percent);
}

void TGeoDB::ProgressEnd() {
  // Setting 100 blocks any later Progress call until ProgressStart resets the value. The 100 event
  // itself fires on every call.
  FLastPercent = 100;
  if (FOnPercDoneEnabled && OnPercentDone) OnPercentDone(this, 100);
}

// ---- Opening and closing ------------------------------------------------------------------

std::string TGeoDB::DBName() const {
  return FNameGDS.empty() ? std::string() : StripExtension(FNameGDS);
}

void TGeoDB::SetDBName(const std::string& Value) {
  // Lazily held indexes of the current database are written before switching. If writing them
  // raises, the current database stays open.
  if (FLazyWrite && !FNameGDD.empty()) SaveAllIndexes();
  if (Value.empty())
    CloseDB();
  else
    OpenDB(Value);
}

void TGeoDB::CloseDB() {
  // Nothing is written here. Lazily held indexes must be saved before this runs, as SetDBName
  // does.
  FLazyWrite = false;
  FSystemData = TgdbSystemData{};
  FNameGDS.clear();
  FNameGDD.clear();
  for (std::string& N : FNameIX) N.clear();
  FSumData.clear();
  FNumSumItems = 0;
  FIx0ItemId.clear();
  FIx1LatLo.clear();
  FIx2LatHi.clear();
  FIx3LongLo.clear();
  FIx4LongHi.clear();
  FIxPending = 0;
  FBoxesValid = false;
  FBoxLevels.clear();
  FBoxEntries.clear();
}

void TGeoDB::OpenDB(const std::string& NewName) {
  // Any extension on NewName is dropped, and the six file names are derived from the base.
  const std::string Base = StripExtension(NewName);
  std::array<std::string, 5> IxNames;
  // The index files take the suffixes zefgi0 (identifiers) to zefgi4 (high longitude), matching
  // the numbering used by SaveIndex.
  for (int i = 0; i < 5; ++i) IxNames[static_cast<size_t>(i)] = Base + ".zefgi" + std::to_string(i);
  const std::string GDS = Base + ".zefgds", GDD = Base + ".zefgdd";

  // Everything is read into locals first, so that a refused database leaves the component as
  // it was.
  // The data file is checked first, so that a refused database creates no missing file.
  TgdbSystemData Sys;
  bool DataExisted = FileExists(GDD);
  if (DataExisted) {
    TFileStream F(GDD, fmOpenRead);
    // Refused before any other file is touched or created.
    if (F.Size() < GdbSystemDataSize)
      Fail("SetDBName: data file \"" + GDD + "\" is shorter than its system block.");
    uint8_t Buf[GdbSystemDataSize];
    F.ReadBuffer(Buf, GdbSystemDataSize);
    Sys = UnpackSystemData(Buf);
  }
  std::array<std::vector<uint8_t>, 5> IxBytes;
  bool Existed = false;
  // Missing index files are created empty here. Unless the summary is empty too, they then fail
  // validation and are rebuilt below.
  for (int i : {1, 2, 3, 4, 0}) IxBytes[static_cast<size_t>(i)] = ReadWholeFile(IxNames[static_cast<size_t>(i)], Existed);
  bool SumExisted = false;
  // A missing summary is created empty, which gives a new database with no items.
  std::vector<uint8_t> SumBytes = ReadWholeFile(GDS, SumExisted);
  // A new database gets a data file holding only a default system block; blocks are appended after
  // it.
  if (!DataExisted) {
    TFileStream F(GDD, fmCreate);
    uint8_t Buf[GdbSystemDataSize];
    PackSystemData(Sys, Buf);
    F.WriteBuffer(Buf, GdbSystemDataSize);
  }

  // A partial record at the end of the summary is dropped, in memory and on disk.
  const size_t NRec = SumBytes.size() / GdbDataSize;
  if (SumBytes.size() % GdbDataSize != 0) {
    TFileStream F(GDS, fmOpenReadWrite);
    F.SetSize(static_cast<int64_t>(NRec) * GdbDataSize);
  }
  std::vector<TgdbData> Sum(NRec);
  int32_t MaxId = 0;
  for (size_t i = 0; i < NRec; ++i) {
    Sum[i] = UnpackGdbData(SumBytes.data() + i * GdbDataSize);
    MaxId = std::max(MaxId, Sum[i].ItemId);
  }
  // Identifiers are never reused, even when the system block lags behind the summary.
  Sys.HighestID = std::max(Sys.HighestID, MaxId);

  // Each record is 8 bytes: a 32-bit identifier followed by a 32-bit zero-based summary position.
  // A trailing partial record is ignored.
  TIxItemIDRecArray Ix0(IxBytes[0].size() / GdbIndexRecSize);
  for (size_t i = 0; i < Ix0.size(); ++i)
    Ix0[i] = {GetI32(IxBytes[0].data() + i * 8), GetI32(IxBytes[0].data() + i * 8 + 4)};
  std::array<TIxLLRecArray, 5> LL;
  for (int w = 1; w <= 4; ++w) {
    const auto& B = IxBytes[static_cast<size_t>(w)];
    auto& A = LL[static_cast<size_t>(w)];
    A.resize(B.size() / GdbIndexRecSize);
    // Each record is a 32-bit float key followed by a 32-bit zero-based summary position.
    for (size_t i = 0; i < A.size(); ++i) A[i] = {GetF32(B.data() + i * 8), GetI32(B.data() + i * 8 + 4)};
  }
  // Marks which index files disagree with the summary and must be written back once the database
  // is open.
  std::array<bool, 5> Rebuilt{};
  if (!IndexValid(
          Ix0, Sum,
          [](const auto& R) {
            // The same generic lambda reads the key from an index record and from a summary
            // record, as IndexValid needs both.
            if constexpr (std::is_same_v<std::decay_t<decltype(R)>, TgdbData>) return R.ItemId;
            else return R.ItemID;
          },
          [](int32_t A, int32_t B) { return A < B; })) {
    Ix0 = BuildIdIndex(Sum);
    Rebuilt[0] = true;
  }
  for (int w = 1; w <= 4; ++w) {
    auto& A = LL[static_cast<size_t>(w)];
    if (!IndexValid(
            A, Sum,
            [w](const auto& R) {
              // w is captured so that each of the four coordinate indexes is checked against its
              // own key.
              if constexpr (std::is_same_v<std::decay_t<decltype(R)>, TgdbData>) return LLKey(R, w);
              else return R.LLValue;
            },
            KeyLess)) {
      A = BuildLLIndex(Sum, w);
      Rebuilt[static_cast<size_t>(w)] = true;
    }
  }

  // Component state is replaced only from here on, after every check and read has succeeded.
  FNameGDS = GDS;
  FNameGDD = GDD;
  FNameIX = IxNames;
  FSumData = std::move(Sum);
  FNumSumItems = static_cast<int32_t>(FSumData.size());
  FIx0ItemId = std::move(Ix0);
  FIx1LatLo = std::move(LL[1]);
  FIx2LatHi = std::move(LL[2]);
  FIx3LongLo = std::move(LL[3]);
  FIx4LongHi = std::move(LL[4]);
  FIxPending = 0;
  FBoxesValid = false;
  FSystemData = Sys;
  for (int i = 0; i < 5; ++i)
    if (Rebuilt[static_cast<size_t>(i)]) SaveIndex(i);
}

void TGeoDB::SetLazyWrite(bool Value) {
  // Turning lazy writing off writes the pending indexes first. If that raises, lazy writing stays
  // on.
  if (FLazyWrite && !Value && !FNameGDD.empty()) SaveAllIndexes();
  FLazyWrite = Value;
}

// A freshly opened stream starts at offset 0, where the system block lies. Any open or write
// failure is reported as one database error.
void TGeoDB::WriteSystemBlock(const char* Who) {
  uint8_t Buf[GdbSystemDataSize];
  PackSystemData(FSystemData, Buf);
  try {
    TFileStream F(FNameGDD, fmOpenReadWrite);
    F.WriteBuffer(Buf, GdbSystemDataSize);
  } catch (const Exception&) {
    Fail(std::string(Who) + ": cannot open database.");
  }
}

void TGeoDB::SetDescription(const std::string& Value) {
  // Ignored when no database is open.
  if (FNameGDD.empty()) return;
  const TgdbSystemData Old = FSystemData;
  // Stored cut to fit 60 characters. The memory copy is reverted if the block cannot be written.
  FSystemData.Description = FitShortString(Value, 60);
  try {
    WriteSystemBlock("SetDescription");
  } catch (...) {
    FSystemData = Old;
    throw;
  }
}

void TGeoDB::SetRevision(int32_t Value) {
  if (FNameGDD.empty()) return;
  const TgdbSystemData Old = FSystemData;
  FSystemData.Revision = Value;
  try {
    WriteSystemBlock("SetRevision");
  } catch (...) {
    FSystemData = Old;
    throw;
  }
}

// ---- Array properties ---------------------------------------------------------------------

TgdbData TGeoDB::Data(int32_t ix) const {
  // The index is clamped. With 3 items, 0 or -4 gives entry 1 and 7 gives entry 3. An empty
  // database gives a default record.
  if (FNumSumItems == 0) return {};
  return FSumData[static_cast<size_t>(std::clamp(ix, 1, FNumSumItems) - 1)];
}

TIxItemIDRec TGeoDB::IxItemID(int32_t ix) const {
  if (FNumSumItems == 0) return {};
  SettleIndexes();
  TIxItemIDRec R = FIx0ItemId[static_cast<size_t>(std::clamp(ix, 1, FNumSumItems) - 1)];
  // Stored positions are zero-based; callers see one-based entries.
  ++R.index;
  return R;
}

// Same clamping and one-based conversion as IxItemID, for each coordinate index.
#define ZEF_GEODB_LL_ACCESSOR(NAME, ARR)                                        \
  TIxLLRec TGeoDB::NAME(int32_t ix) const {                                     \
    if (FNumSumItems == 0) return {};                                           \
    SettleIndexes();                                                            \
    TIxLLRec R = ARR[static_cast<size_t>(std::clamp(ix, 1, FNumSumItems) - 1)]; \
    ++R.index;                                                                  \
    return R;                                                                   \
  }
ZEF_GEODB_LL_ACCESSOR(IxLatLow, FIx1LatLo)
ZEF_GEODB_LL_ACCESSOR(IxLatHigh, FIx2LatHi)
ZEF_GEODB_LL_ACCESSOR(IxLongLow, FIx3LongLo)
ZEF_GEODB_LL_ACCESSOR(IxLongHigh, FIx4LongHi)
#undef ZEF_GEODB_LL_ACCESSOR

// ---- Files ----------------------------------------------------------------------------------

void TGeoDB::SaveIndex(int32_t Which) const {
  // Merges lazily added records so that the file is written sorted.
  SettleIndexes();
  std::vector<uint8_t> Buf(static_cast<size_t>(FNumSumItems) * GdbIndexRecSize);
  for (size_t i = 0; i < static_cast<size_t>(FNumSumItems); ++i) {
    uint8_t* P = Buf.data() + i * 8;
    if (Which == 0) {
      PutI32(P, FIx0ItemId[i].ItemID);
      PutI32(P + 4, FIx0ItemId[i].index);
    } else {
      const TIxLLRecArray& A = SettledLL(Which);
      PutF32(P, A[i].LLValue);
      PutI32(P + 4, A[i].index);
    }
  }
  // fmCreate replaces the whole file. An empty database leaves an empty index file.
  TFileStream F(FNameIX[static_cast<size_t>(Which)], fmCreate);
  if (!Buf.empty()) F.WriteBuffer(Buf.data(), static_cast<int64_t>(Buf.size()));
}

void TGeoDB::SaveAllIndexes() const {
  for (int i = 0; i < 5; ++i) SaveIndex(i);
}

// DBEntry is one-based. Writing the entry just past the file's last record extends the summary by
// one record.
void TGeoDB::WriteSummaryRecord(int32_t DBEntry) {
  uint8_t Buf[GdbDataSize];
  PackGdbData(FSumData[static_cast<size_t>(DBEntry - 1)], Buf);
  TFileStream F(FNameGDS, fmOpenReadWrite);
  F.SetPosition(static_cast<int64_t>(DBEntry - 1) * GdbDataSize);
  F.WriteBuffer(Buf, GdbDataSize);
}

int64_t TGeoDB::DataFileSize() const {
  const int64_t S = FileSizeByName(FNameGDD);
  // A reported size below the system block means the file is missing or truncated, and the call
  // raises.
  if (S < GdbSystemDataSize) Fail("data file \"" + FNameGDD + "\" is missing or damaged.");
  return S;
}

// Whether the item's block lies completely within a data file of DataSize bytes.
bool TGeoDB::BlockValid(const TgdbData& D, int64_t DataSize) const {
  // Offsets inside the system block and negative counts are refused. -1 marks an entry without a
  // block.
  if (D.BlobOffset < GdbSystemDataSize || D.NumPoints < 0) return false;
  int64_t Len;
  // Example: a polygon of 10 points needs 10 × GdbPointSize bytes, while a BLOB of 10 bytes needs
  // GdbMetaInfoSize + 10. Towns and other kinds have no block, so they are refused here.
  if (IsPolygonKind(D.ItemKind))
    Len = static_cast<int64_t>(D.NumPoints) * GdbPointSize;
  else if (D.ItemKind == gitBLOB)
    Len = GdbMetaInfoSize + static_cast<int64_t>(D.NumPoints);
  else
    return false;
  // The sum is taken in 64 bits, so a large offset plus length cannot wrap around.
  return static_cast<int64_t>(D.BlobOffset) + Len <= DataSize;
}

// ---- Indexes --------------------------------------------------------------------------------

void TGeoDB::InsertIntoIndex(int32_t Ix) {
  // Ix is the zero-based summary position, and the record must already be in FSumData.
  const TgdbData& D = FSumData[static_cast<size_t>(Ix)];
  FBoxesValid = false;
  if (FLazyWrite) {
    // With lazy writing, records are only appended to each array, and FIxPending counts them.
    // SettleIndexes later sorts the last FIxPending records of every array into place.
    FIx0ItemId.push_back({D.ItemId, Ix});
    FIx1LatLo.push_back({LLKey(D, 1), Ix});
    FIx2LatHi.push_back({LLKey(D, 2), Ix});
    FIx3LongLo.push_back({LLKey(D, 3), Ix});
    FIx4LongHi.push_back({LLKey(D, 4), Ix});
    ++FIxPending;
    return;
  }
  // The binary search below needs fully sorted arrays, so any pending records are merged first.
  SettleIndexes();
  const auto Count = static_cast<int32_t>(FIx0ItemId.size());
  const int32_t P0 = ClosestPos(FIx0ItemId, Count, D.ItemId, [](const TIxItemIDRec& R) { return R.ItemID; });
  // When an equal identifier exists, the new record goes at the found position, before that equal
  // key.
  FIx0ItemId.insert(FIx0ItemId.begin() + P0, TIxItemIDRec{D.ItemId, Ix});
  TIxLLRecArray* Arr[4] = {&FIx1LatLo, &FIx2LatHi, &FIx3LongLo, &FIx4LongHi};
  for (int w = 1; w <= 4; ++w) {
    TIxLLRecArray& A = *Arr[w - 1];
    const float K = LLKey(D, w);
    // NaN keys go to the front, where the total order of the rebuild puts them.
    int32_t P = 0;
    if (!std::isnan(K)) {
      // Under KeyLess the NaN keys form a prefix, so the search runs only over the numeric part
      // after it. Off is the length of that prefix.
      auto First = std::partition_point(A.begin(), A.end(), [](const TIxLLRec& R) { return std::isnan(R.LLValue); });
      const auto Off = static_cast<int32_t>(First - A.begin());
      P = Off + ClosestPos(A.data() + Off, static_cast<int32_t>(A.end() - First), K,
                           [](const TIxLLRec& R) { return R.LLValue; });
    }
    A.insert(A.begin() + P, TIxLLRec{K, Ix});
  }
}

// Index Which (1 to 4) with its pending records merged.
const TIxLLRecArray& TGeoDB::SettledLL(int32_t Which) const {
  // Merging happens once; later calls with nothing pending return at once.
  SettleIndexes();
  return Which == 1 ? FIx1LatLo : Which == 2 ? FIx2LatHi : Which == 3 ? FIx3LongLo : FIx4LongHi;
}

// Merges the records added with LazyWrite on into the sorted part of each index: the new
// records are sorted among themselves, then merged after equal keys already present.
void TGeoDB::SettleIndexes() const {
  // Nothing is pending unless records were added with lazy writing on.
  if (FIxPending == 0) return;
  auto Merge = [P = static_cast<std::ptrdiff_t>(FIxPending)](auto& A, auto Less) {
    // All five arrays received the same number of appended records, so the same count P marks the
    // unsorted tail in each.
    const auto Mid = A.end() - P;
    // The stable sort keeps pending records with equal keys in the order they were added.
    std::stable_sort(Mid, A.end(), Less);
    std::inplace_merge(A.begin(), Mid, A.end(), Less);
  };
  Merge(FIx0ItemId,
        [](const TIxItemIDRec& X, const TIxItemIDRec& Y) { return X.ItemID < Y.ItemID; });
  const auto LL = [](const TIxLLRec& X, const TIxLLRec& Y) {
    return KeyLess(X.LLValue, Y.LLValue);
  };
  Merge(FIx1LatLo, LL);
  Merge(FIx2LatHi, LL);
  Merge(FIx3LongLo, LL);
  Merge(FIx4LongHi, LL);
  FIxPending = 0;
}

// Each index is scanned linearly, and the first record pointing at DBEntry is removed. Other
// records keep their positions, so callers that move entries must renumber them.
void TGeoDB::RemoveIndexEntries(int32_t DBEntry) {
  SettleIndexes();
  FBoxesValid = false;
  auto Drop = [DBEntry](auto& A) {
    auto It = std::find_if(A.begin(), A.end(), [DBEntry](const auto& R) { return R.index + 1 == DBEntry; });
    if (It != A.end()) A.erase(It);
  };
  Drop(FIx0ItemId);
  Drop(FIx1LatLo);
  Drop(FIx2LatHi);
  Drop(FIx3LongLo);
  Drop(FIx4LongHi);
}

void TGeoDB::RecalcIndexes() {
  // Ignored when no database is open.
  if (FNameGDD.empty()) return;
  ProgressStart();
  // No summary record is touched, so none needs to be put back. A failure to save the rebuilt
  // indexes restores the old ones.
  Guarded({}, [&] {
    FIx0ItemId = BuildIdIndex(FSumData);
    FIx1LatLo = BuildLLIndex(FSumData, 1);
    FIx2LatHi = BuildLLIndex(FSumData, 2);
    FIx3LongLo = BuildLLIndex(FSumData, 3);
    FIx4LongHi = BuildLLIndex(FSumData, 4);
    FIxPending = 0;
    FBoxesValid = false;
  });
  ProgressEnd();
}

// ---- Adding and replacing -------------------------------------------------------------------

template <class TWriter>
int32_t TGeoDB::StoreItem(TgdbData Rec, int64_t BlockSize, TWriter&& WriteBlock, int32_t DBEntry) {
  // Undone step by step rather than from a snapshot, so that bulk loading stays linear.
  const TgdbSystemData OldSystem = FSystemData;
  // DBEntry 0 adds a new item; otherwise it is the one-based entry being replaced.
  const bool IsNew = DBEntry == 0;
  const TgdbData OldRec = IsNew ? TgdbData{} : FSumData[static_cast<size_t>(DBEntry - 1)];
  bool Stored = false, Indexed = false;
  int64_t End = -1; // the data file's length before the change, once known
  // A replaced item's index records go back to their exact places (equal keys keep their
  // order); an added item only needs its records removed.
  std::optional<TState> OldIndexes;
  // A name the summary cannot hold is refused before any file is opened.
  CheckName(Rec.Name, IsNew ? "AddData" : "ReplaceData");
  if (!IsNew) SettleIndexes();
  // Merged first, so the copied arrays are complete and sorted, and putting them back leaves no
  // pending records behind.
  if (!IsNew) OldIndexes = TState{{}, FIx0ItemId, FIx1LatLo, FIx2LatHi, FIx3LongLo, FIx4LongHi, {}};
  try {
    // The data file is opened once for the system block and the new block.
    const bool HasBlock = BlockSize > 0 || Rec.ItemKind == gitBLOB || IsPolygonKind(Rec.ItemKind);
    std::unique_ptr<TFileStream> F;
    // A new item always opens the data file, even without a block, because its identifier is
    // reserved in the system block.
    if (IsNew || HasBlock) {
      try {
        F = std::make_unique<TFileStream>(FNameGDD, fmOpenReadWrite);
      } catch (const Exception&) {
        // For an add, an open failure is reported as a database error; for a replace, the original
        // exception propagates.
        if (IsNew) Fail("AddData: cannot open database.");
        throw;
      }
      // The new block is appended at the current end. A replaced item's old block stays in the
      // file, unreferenced, until GarbageCollection drops it.
      End = F->Seek(0, soEnd);
      if (End < GdbSystemDataSize) Fail("data file \"" + FNameGDD + "\" is missing or damaged.");
      // Example: with End at 2,000,000,000 bytes, a block of 200,000,000 bytes would pass
      // 2,147,483,647, so the call is refused before any write.
      if (End + BlockSize > MaxDataFileSize)
        Fail("AddData: the data file would exceed its 2 GiB limit.");
    }
    if (IsNew) {
      if (FSystemData.HighestID == std::numeric_limits<int32_t>::max())
        Fail("AddData: no item identifiers left.");
      // The identifier is reserved on disk before the summary record exists, so a failure here can
      // only waste an identifier, never reuse one.
      ++FSystemData.HighestID;
      uint8_t Sys[GdbSystemDataSize];
      PackSystemData(FSystemData, Sys);
      try {
        F->SetPosition(0);
        F->WriteBuffer(Sys, GdbSystemDataSize);
      } catch (const Exception&) {
        Fail("AddData: cannot open database.");
      }
      Rec.ItemId = FSystemData.HighestID;
    } else {
      // A replaced item keeps its identifier, so lookups by identifier still find it.
      Rec.ItemId = OldRec.ItemId;
    }
    if (HasBlock) {
      F->SetPosition(End);
      // The cast cannot overflow, because End + BlockSize was checked against the 32-bit limit.
      Rec.BlobOffset = static_cast<int32_t>(End);
      WriteBlock(*F);
    }
    // The data file is closed before the summary is written.
    F.reset();
    if (IsNew) {
      FSumData.push_back(Rec);
      FNumSumItems = static_cast<int32_t>(FSumData.size());
      DBEntry = FNumSumItems;
    } else {
      FSumData[static_cast<size_t>(DBEntry - 1)] = Rec;
      // The replaced entry's old index records are removed, since its keys may have changed;
      // InsertIntoIndex below adds the new ones.
      RemoveIndexEntries(DBEntry);
    }
    // From here on memory has changed, so the catch must undo it.
    Stored = true;
    WriteSummaryRecord(DBEntry);
    InsertIntoIndex(DBEntry - 1);
    Indexed = true;
    if (!FLazyWrite) SaveAllIndexes();
  } catch (...) {
    // The raised HighestID is reverted in memory; PutBackFiles writes it back to the system block.
    FSystemData = OldSystem;
    const int32_t Entry = DBEntry;
    // An added item is dropped from the end again, together with its index records if they were
    // already inserted.
    if (Stored && IsNew) {
      if (Indexed) RemoveIndexEntries(DBEntry);
      FSumData.pop_back();
      FNumSumItems = static_cast<int32_t>(FSumData.size());
    } else if (Stored) {
      FSumData[static_cast<size_t>(DBEntry - 1)] = OldRec;
      // A replaced item gets the exact old arrays back, so records with equal keys keep their
      // former order.
      FIx0ItemId = std::move(OldIndexes->Ix0);
      FIx1LatLo = std::move(OldIndexes->Ix1);
      FIx2LatHi = std::move(OldIndexes->Ix2);
      FIx3LongLo = std::move(OldIndexes->Ix3);
      FIx4LongHi = std::move(OldIndexes->Ix4);
      FBoxesValid = false;
    }
    // Entry is still 0 if the add failed before the item was stored, so no summary record is
    // written. End truncates the data file to its old length; it stays -1 if the file was never
    // opened.
    PutBackFiles({Entry}, End);
    throw;
  }
  // Progress reaches 100 only on success; a failure leaves it wherever it stopped.
  ProgressEnd();
  return DBEntry;
}

namespace {

// Writes a BLOB block: the meta information, then Len bytes that Chunk(done, count) supplies
// in pieces of 16384 bytes, reporting progress after each piece (after full pieces only when
// FullOnly is set).
template <class TChunk>
void WriteBlob(TFileStream& F, const TMetaInfo& M, int64_t Len, bool FullOnly, TChunk&& Chunk,
               const std::function<void(int32_t)>& Report) {
  // The meta information is written first, so the data bytes start GdbMetaInfoSize bytes into the
  // block. ReadBlobData and GetMetaInfo rely on this layout.
  uint8_t Meta[GdbMetaInfoSize];
  PackMetaInfo(M, Meta);
  F.WriteBuffer(Meta, GdbMetaInfoSize);
  int64_t Done = 0;
  // k counts the pieces written. With Len of 0 the loop never runs, and the block holds only the
  // meta information.
  for (int64_t k = 1; Done < Len; ++k) {
    const int64_t N = std::min(BlockBytes, Len - Done);
    // Chunk(Done, N) must return a pointer to the next N bytes of the data.
    F.WriteBuffer(Chunk(Done, N), N);
    Done += N;
    // Traced with Len 20000: piece 1 (16384 bytes) reports 82, and piece 2 (3616 bytes) computes
    // 164, which Progress clamps to 99. With FullOnly set, that short last piece is not reported.
    if (!FullOnly || N == BlockBytes) Report(RoundInt(static_cast<long double>(k) * BlockBytes / Len * 100));
  }
}

TgdbData NewRecord(const TgdbName& Name, TgdbItem Kind, TDateTime Date, int32_t StateFlag,
                   float LatLow, float LatHigh, float LongLow, float LongHigh, float Altitude,
                   uint8_t ClassNumber, int32_t UserTag) {
  // Fields not set here keep their TgdbData defaults. ItemId, BlobOffset and NumPoints are filled
  // in later by the caller or by StoreItem.
  TgdbData R;
  R.Name = Name;
  R.ItemKind = Kind;
  R.Date = Date;
  R.StateFlag = StateFlag;
  R.LatLow = LatLow;
  R.LatHigh = LatHigh;
  R.LongLow = LongLow;
  R.LongHigh = LongHigh;
  R.Altitude = Altitude;
  R.ClassFlag = ClassNumber;
  R.Tag = UserTag;
  return R;
}

} // namespace

int32_t TGeoDB::AddPolygon(TgdbItem Kind, const TgdbName& Name, const TgdbPolygon& Polygon,
                           bool Closed, TDateTime Date, int32_t StateFlag, float Altitude,
                           uint8_t ClassNumber, int32_t UserTag, int32_t DBEntry) {
  // Returns -1 without raising when no database is open or when a replaced entry is out of range;
  // otherwise it returns the one-based entry.
  if (FNameGDD.empty()) return -1;
  if (DBEntry != 0 && (DBEntry < 1 || DBEntry > FNumSumItems)) return -1;
  // Checked before anything is written, so the point count times GdbPointSize fits in a 32-bit
  // file.
  if (Polygon.size() > static_cast<size_t>(MaxDataFileSize / GdbPointSize))
    Fail("AddData: the data file would exceed its 2 GiB limit.");
  ProgressStart();
  // The box starts inverted (90, -90, 180, -180), so the first point sets every bound. A polygon
  // without points keeps this box, and BuildBoxTree leaves it out.
  TgdbData R = NewRecord(Name, Kind, Date, StateFlag, 90, -90, 180, -180, Altitude, ClassNumber, UserTag);
  R.Closed = Closed;
  for (const TSCoords& P : Polygon) {
    // A NaN coordinate fails every comparison, so it never widens the box.
    if (P.Latit < R.LatLow) R.LatLow = P.Latit;
    if (P.Latit > R.LatHigh) R.LatHigh = P.Latit;
    if (P.Longit < R.LongLow) R.LongLow = P.Longit;
    if (P.Longit > R.LongHigh) R.LongHigh = P.Longit;
  }
  const auto N = static_cast<int32_t>(Polygon.size());
  R.NumPoints = N;
  return StoreItem(
      R, static_cast<int64_t>(N) * GdbPointSize,
      [&](TFileStream& F) {
        std::vector<uint8_t> Buf;
        Buf.reserve(static_cast<size_t>(BlockBytes));
        for (int32_t i = 0; i < N; ++i) {
          uint8_t P[8];
          PutF32(P, Polygon[static_cast<size_t>(i)].Latit);
          PutF32(P + 4, Polygon[static_cast<size_t>(i)].Longit);
          Buf.insert(Buf.end(), P, P + 8);
          // Points are flushed when the buffer reaches BlockBytes and again at the last point.
          // With N of 0 the loop does not run and the block is empty.
          if (static_cast<int64_t>(Buf.size()) >= BlockBytes || i == N - 1) {
            F.WriteBuffer(Buf.data(), static_cast<int64_t>(Buf.size()));
            Buf.clear();
          }
          // Runs only inside the loop, so N is at least 1 and the division is defined.
          Progress(RoundInt(static_cast<long double>(i) * 100 / N));
        }
      },
      DBEntry);
}

int32_t TGeoDB::AddFromFile(const std::string& FileName, const std::string& FNameInDB,
                            TDateTime Date, int32_t StateFlag, float LatLow, float LatHigh,
                            float LongLow, float LongHigh, float Altitude, uint8_t ClassNumber,
                            int32_t UserTag, const TMetaInfo& MInfo, int32_t DBEntry) {
  if (FNameGDD.empty()) return -1;
  if (DBEntry != 0 && (DBEntry < 1 || DBEntry > FNumSumItems)) return -1;
  TFileStream Src(FileName, fmOpenRead); // a missing source raises before anything changes
  const int64_t Len = Src.Size();
  // Checked before ProgressStart, so a source that is too large raises before any change.
  if (Len > MaxDataFileSize) Fail("AddData: the data file would exceed its 2 GiB limit.");
  ProgressStart();
  // Path parts are stripped from the stored name. A name longer than the summary can hold is still
  // refused later by CheckName.
  TgdbData R = NewRecord(ExtractFileName(FNameInDB.empty() ? FileName : FNameInDB), gitBLOB,
                         Date, StateFlag, LatLow, LatHigh, LongLow, LongHigh, Altitude,
                         ClassNumber, UserTag);
  const TDateTime Age = FileAge(FileName);
  // The source file's age replaces Date whenever FileAge returns something other than -1.
  if (Age != -1) R.Date = Age;
  R.NumPoints = static_cast<int32_t>(Len);
  TMetaInfo M = MInfo;
  // The meta information records the path the bytes were read from.
  M.FilePath = FileName;
  return StoreItem(
      R, GdbMetaInfoSize + Len,
      [&](TFileStream& F) {
        // One buffer is reused for every piece. Chunk ignores the offset because Src is read
        // sequentially.
        std::vector<uint8_t> Buf(static_cast<size_t>(BlockBytes));
        WriteBlob(
            F, M, Len, false,
            [&](int64_t, int64_t N) {
              Src.ReadBuffer(Buf.data(), N);
              return Buf.data();
            },
            [this](int32_t P) { Progress(P); });
      },
      DBEntry);
}

int32_t TGeoDB::AddFromMemory(const TgdbName& Name, TDateTime Date, int32_t StateFlag,
                              float LatLow, float LatHigh, float LongLow, float LongHigh,
                              float Altitude, uint8_t ClassNumber, int32_t UserTag,
                              const TMetaInfo& MInfo, const void* PBLOBData,
                              int32_t SizeOfBLOBData, int32_t DBEntry) {
  if (FNameGDD.empty()) return -1;
  if (DBEntry != 0 && (DBEntry < 1 || DBEntry > FNumSumItems)) return -1;
  // A null pointer or a negative size gives a BLOB of 0 bytes, whose block holds only the meta
  // information.
  const int64_t Len = PBLOBData == nullptr ? 0 : std::max(SizeOfBLOBData, 0);
  ProgressStart();
  TgdbData R = NewRecord(Name, gitBLOB, Date, StateFlag, LatLow, LatHigh, LongLow, LongHigh,
                         Altitude, ClassNumber, UserTag);
  R.NumPoints = static_cast<int32_t>(Len);
  const auto* Bytes = static_cast<const uint8_t*>(PBLOBData);
  return StoreItem(
      R, GdbMetaInfoSize + Len,
      [&](TFileStream& F) {
        WriteBlob(
            F, MInfo, Len, true, [&](int64_t Done, int64_t) { return Bytes + Done; },
            [this](int32_t P) { Progress(P); });
      },
      DBEntry);
}

// The four unnamed float parameters are ignored, because AddPolygon derives the box from the
// points. Replace returns silently for an entry out of range, and discards the entry AddPolygon
// returns.
#define ZEF_GEODB_POLY_CLOSEDARG(KIND, ADD, REPLACE)                                              \
  int32_t TGeoDB::ADD(const TgdbName& Name, const TgdbPolygon& Polygon, bool ClosedLine,         \
                      TDateTime Date, int32_t StateFlag, float, float, float, float,               \
                      float Altitude, uint8_t ClassNumber, int32_t UserTag) {                      \
    return AddPolygon(KIND, Name, Polygon, ClosedLine, Date, StateFlag, Altitude, ClassNumber,   \
                      UserTag, 0);                                                                 \
  }                                                                                                \
  void TGeoDB::REPLACE(int32_t DBEntry, const TgdbName& Name, const TgdbPolygon& Polygon,         \
                       bool ClosedLine, TDateTime Date, int32_t StateFlag, float, float, float,    \
                       float, float Altitude, uint8_t ClassNumber, int32_t UserTag) {              \
    if (DBEntry < 1 || DBEntry > FNumSumItems) return;                                             \
    AddPolygon(KIND, Name, Polygon, ClosedLine, Date, StateFlag, Altitude, ClassNumber, UserTag, \
               DBEntry);                                                                           \
  }
ZEF_GEODB_POLY_CLOSEDARG(gitBorder, AddBorder, ReplaceBorder)
ZEF_GEODB_POLY_CLOSEDARG(gitCity, AddCity, ReplaceCity)
#undef ZEF_GEODB_POLY_CLOSEDARG

#define ZEF_GEODB_POLY(KIND, CLOSED, ADD, REPLACE)                                                \
  int32_t TGeoDB::ADD(const TgdbName& Name, const TgdbPolygon& Polygon, TDateTime Date,           \
                      int32_t StateFlag, float, float, float, float, float Altitude,               \
                      uint8_t ClassNumber, int32_t UserTag) {                                      \
    return AddPolygon(KIND, Name, Polygon, CLOSED, Date, StateFlag, Altitude, ClassNumber,       \
                      UserTag, 0);                                                                 \
  }                                                                                                \
  void TGeoDB::REPLACE(int32_t DBEntry, const TgdbName& Name, const TgdbPolygon& Polygon,         \
                       TDateTime Date, int32_t StateFlag, float, float, float, float,              \
                       float Altitude, uint8_t ClassNumber, int32_t UserTag) {                     \
    if (DBEntry < 1 || DBEntry > FNumSumItems) return;                                             \
    AddPolygon(KIND, Name, Polygon, CLOSED, Date, StateFlag, Altitude, ClassNumber, UserTag,     \
               DBEntry);                                                                           \
  }
ZEF_GEODB_POLY(gitLake, true, AddLake, ReplaceLake)
ZEF_GEODB_POLY(gitRiver, false, AddRiver, ReplaceRiver)
ZEF_GEODB_POLY(gitRoad, false, AddRoad, ReplaceRoad)
ZEF_GEODB_POLY(gitRoute, false, AddRoute, ReplaceRoute)
#undef ZEF_GEODB_POLY

int32_t TGeoDB::AddTown(const TgdbName& Name, TDateTime Date, int32_t StateFlag,
                        TSCoords Location, float Altitude, uint8_t ClassNumber, int32_t UserTag) {
  // A town's box has zero size at its location. It has no block, so the writer does nothing.
  if (FNameGDD.empty()) return -1;
  ProgressStart();
  TgdbData R = NewRecord(Name, gitTown, Date, StateFlag, Location.Latit, Location.Latit,
                         Location.Longit, Location.Longit, Altitude, ClassNumber, UserTag);
  return StoreItem(R, 0, [](TFileStream&) {}, 0);
}

void TGeoDB::ReplaceTown(int32_t DBEntry, const TgdbName& Name, TDateTime Date,
                         int32_t StateFlag, TSCoords Location, float Altitude,
                         uint8_t ClassNumber, int32_t UserTag) {
  // Entries out of range and a closed database are ignored without raising.
  if (FNameGDD.empty() || DBEntry < 1 || DBEntry > FNumSumItems) return;
  ProgressStart();
  TgdbData R = NewRecord(Name, gitTown, Date, StateFlag, Location.Latit, Location.Latit,
                         Location.Longit, Location.Longit, Altitude, ClassNumber, UserTag);
  StoreItem(R, 0, [](TFileStream&) {}, DBEntry);
}

int32_t TGeoDB::AddBLOB(const std::string& FileName, TDateTime Date, int32_t StateFlag,
                        float LatLow, float LatHigh, float LongLow, float LongHigh,
                        float Altitude, uint8_t ClassNumber, int32_t UserTag,
                        const TMetaInfo& MInfo) {
  // The stored name is the source file's name without its path.
  return AddFromFile(FileName, "", Date, StateFlag, LatLow, LatHigh, LongLow, LongHigh,
                     Altitude, ClassNumber, UserTag, MInfo, 0);
}

int32_t TGeoDB::AddBLOB(const std::string& FileName, const std::string& FNameInDB,
                        TDateTime Date, int32_t StateFlag, float LatLow, float LatHigh,
                        float LongLow, float LongHigh, float Altitude, uint8_t ClassNumber,
                        int32_t UserTag, const TMetaInfo& MInfo) {
  return AddFromFile(FileName, FNameInDB, Date, StateFlag, LatLow, LatHigh, LongLow, LongHigh,
                     Altitude, ClassNumber, UserTag, MInfo, 0);
}

int32_t TGeoDB::AddBLOB(const std::string& FileName, const std::string& FNameInDB,
                        const std::string& OrgFilePath, TDateTime Date, int32_t StateFlag,
                        float LatLow, float LatHigh, float LongLow, float LongHigh,
                        float Altitude, uint8_t ClassNumber, int32_t UserTag,
                        const TMetaInfo& MInfo) {
  // The item is added first, with the source path in its meta information; a second write then
  // replaces that path with OrgFilePath. The item is already stored when the second write runs.
  const int32_t Entry = AddFromFile(FileName, FNameInDB, Date, StateFlag, LatLow, LatHigh,
                                    LongLow, LongHigh, Altitude, ClassNumber, UserTag, MInfo, 0);
  TMetaInfo M;
  if (Entry > 0 && GetMetaInfo(Entry, M)) {
    M.FilePath = OrgFilePath;
    UpdateMetaInfo(Entry, M);
  }
  return Entry;
}

int32_t TGeoDB::AddBLOB(const TgdbName& Name, TDateTime Date, int32_t StateFlag, float LatLow,
                        float LatHigh, float LongLow, float LongHigh, float Altitude,
                        uint8_t ClassNumber, int32_t UserTag, const TMetaInfo& MInfo,
                        const void* PBLOBData, int32_t SizeOfBLOBData) {
  return AddFromMemory(Name, Date, StateFlag, LatLow, LatHigh, LongLow, LongHigh, Altitude,
                       ClassNumber, UserTag, MInfo, PBLOBData, SizeOfBLOBData, 0);
}

int32_t TGeoDB::AddBLOB(const TgdbName& Name, TDateTime Date, int32_t StateFlag, float LatLow,
                        float LatHigh, float LongLow, float LongHigh, float Altitude,
                        uint8_t ClassNumber, int32_t UserTag, const TMetaInfo& MInfo,
                        TMemoryStream& Data) {
  // Checked before the size is narrowed to 32 bits for AddFromMemory.
  if (Data.Size() > MaxDataFileSize) Fail("AddData: the data file would exceed its 2 GiB limit.");
  return AddFromMemory(Name, Date, StateFlag, LatLow, LatHigh, LongLow, LongHigh, Altitude,
                       ClassNumber, UserTag, MInfo, Data.Memory(),
                       static_cast<int32_t>(Data.Size()), 0);
}

void TGeoDB::ReplaceBLOB(int32_t DBEntry, const std::string& FileName, TDateTime Date,
                         int32_t StateFlag, float LatLow, float LatHigh, float LongLow,
                         float LongHigh, float Altitude, uint8_t ClassNumber, int32_t UserTag,
                         const TMetaInfo& MInfo) {
  // Out-of-range entries are ignored here; AddFromFile also returns -1 when no database is open.
  if (DBEntry < 1 || DBEntry > FNumSumItems) return;
  AddFromFile(FileName, "", Date, StateFlag, LatLow, LatHigh, LongLow, LongHigh, Altitude,
              ClassNumber, UserTag, MInfo, DBEntry);
}

void TGeoDB::ReplaceBLOB(int32_t DBEntry, const TgdbName& Name, TDateTime Date,
                         int32_t StateFlag, float LatLow, float LatHigh, float LongLow,
                         float LongHigh, float Altitude, uint8_t ClassNumber, int32_t UserTag,
                         const TMetaInfo& MInfo, const void* PBLOBData, int32_t SizeOfBLOBData) {
  if (DBEntry < 1 || DBEntry > FNumSumItems) return;
  AddFromMemory(Name, Date, StateFlag, LatLow, LatHigh, LongLow, LongHigh, Altitude,
                ClassNumber, UserTag, MInfo, PBLOBData, SizeOfBLOBData, DBEntry);
}

void TGeoDB::ReplaceBLOB(int32_t DBEntry, const TgdbName& Name, TDateTime Date,
                         int32_t StateFlag, float LatLow, float LatHigh, float LongLow,
                         float LongHigh, float Altitude, uint8_t ClassNumber, int32_t UserTag,
                         const TMetaInfo& MInfo, TMemoryStream& Data) {
  if (DBEntry < 1 || DBEntry > FNumSumItems) return;
  // Checked after the entry test and before the size is narrowed to 32 bits.
  if (Data.Size() > MaxDataFileSize) Fail("AddData: the data file would exceed its 2 GiB limit.");
  AddFromMemory(Name, Date, StateFlag, LatLow, LatHigh, LongLow, LongHigh, Altitude,
                ClassNumber, UserTag, MInfo, Data.Memory(), static_cast<int32_t>(Data.Size()),
                DBEntry);
}

// ---- Deleting -------------------------------------------------------------------------------

void TGeoDB::DeleteData(int32_t DbEntry) {
  // Entries out of range and a closed database are ignored without raising.
  if (FNameGDD.empty() || DbEntry < 1 || DbEntry > FNumSumItems) return;
  // Both the deleted entry and the last entry are listed, because both summary records change and
  // both must be written back if the change fails.
  Guarded({DbEntry, FNumSumItems}, [&] {
    const int32_t Last = FNumSumItems;
    // The last item moves into the hole, so only that item is renumbered. For example, deleting
    // entry 2 of 5 makes item 5 become entry 2.
    FSumData[static_cast<size_t>(DbEntry - 1)] = FSumData.back();
    // When the last entry itself is deleted, truncating the file is enough.
    if (DbEntry != Last) WriteSummaryRecord(DbEntry);
    {
      TFileStream F(FNameGDS, fmOpenReadWrite);
      F.SetSize(static_cast<int64_t>(Last - 1) * GdbDataSize);
    }
    FSumData.pop_back();
    FNumSumItems = Last - 1;
    // Removes the deleted item's records while they still point at DbEntry. The moved item's
    // records are then renumbered from Last to DbEntry. The item's block stays in the data file
    // until GarbageCollection, and its identifier is not reused.
    RemoveIndexEntries(DbEntry);
    auto Move = [&](auto& A) {
      for (auto& R : A)
        if (R.index + 1 == Last) {
          R.index = DbEntry - 1;
          break;
        }
    };
    Move(FIx0ItemId);
    Move(FIx1LatLo);
    Move(FIx2LatHi);
    Move(FIx3LongLo);
    Move(FIx4LongHi);
  });
}

// ---- Retrieving -----------------------------------------------------------------------------

bool TGeoDB::RetrievePolygon(int32_t DBEntry, TgdbPolygon& Polygon) {
  if (FNameGDD.empty()) return false;
  ProgressStart();
  // Entries below 1 read entry 1.
  DBEntry = std::max(DBEntry, 1);
  bool Ok = false;
  if (DBEntry <= FNumSumItems) {
    const TgdbData& D = FSumData[static_cast<size_t>(DBEntry - 1)];
    // DataFileSize raises on a damaged data file. A block that does not fit inside the file makes
    // the call return false.
    if (IsPolygonKind(D.ItemKind) && D.BlobOffset >= 0 && BlockValid(D, DataFileSize())) {
      const int32_t N = D.NumPoints;
      std::vector<uint8_t> Buf(static_cast<size_t>(N) * GdbPointSize);
      TFileStream F(FNameGDD, fmOpenRead);
      F.SetPosition(D.BlobOffset);
      if (!Buf.empty()) F.ReadBuffer(Buf.data(), static_cast<int64_t>(Buf.size()));
      TgdbPolygon P(static_cast<size_t>(N));
      // Progress is reported about once per hundredth. For example, 250 points give a Step of 3.
      const int32_t Step = N / 100 + 1;
      for (int32_t i = 0; i < N; ++i) {
        P[static_cast<size_t>(i)] = {GetF32(Buf.data() + i * 8), GetF32(Buf.data() + i * 8 + 4)};
        if ((i + 1) % Step == 0) Progress(RoundInt(static_cast<long double>(i + 1) * 100 / N));
      }
      // Polygon is assigned only on success and keeps its old contents otherwise.
      Polygon = std::move(P);
      Ok = true;
    }
  }
  ProgressEnd();
  return Ok;
}

bool TGeoDB::GetMetaInfo(int32_t DBEntry, TMetaInfo& MetaInfo) const {
  if (FNameGDD.empty() || DBEntry < 1 || DBEntry > FNumSumItems) return false;
  const TgdbData& D = FSumData[static_cast<size_t>(DBEntry - 1)];
  // Only BLOB entries whose whole block lies inside the data file are read.
  if (D.ItemKind != gitBLOB || !BlockValid(D, DataFileSize())) return false;
  uint8_t Buf[GdbMetaInfoSize];
  TFileStream F(FNameGDD, fmOpenRead);
  F.SetPosition(D.BlobOffset);
  F.ReadBuffer(Buf, GdbMetaInfoSize);
  MetaInfo = UnpackMetaInfo(Buf);
  return true;
}

bool TGeoDB::UpdateMetaInfo(int32_t DBEntry, const TMetaInfo& MetaInfo) {
  if (FNameGDD.empty() || DBEntry < 1 || DBEntry > FNumSumItems) return false;
  const TgdbData& D = FSumData[static_cast<size_t>(DBEntry - 1)];
  if (D.ItemKind != gitBLOB || !BlockValid(D, DataFileSize())) return false;
  uint8_t Buf[GdbMetaInfoSize];
  PackMetaInfo(MetaInfo, Buf);
  TFileStream F(FNameGDD, fmOpenReadWrite);
  F.SetPosition(D.BlobOffset);
  // The meta information has a fixed size, so it is overwritten in place and the data bytes after
  // it are untouched.
  F.WriteBuffer(Buf, GdbMetaInfoSize);
  return true;
}

// Reads a BLOB's data bytes (after its meta information) in pieces of 16384 bytes, hands each
// piece to Sink(piece, bytes before it, piece length) and reports progress after each.
void TGeoDB::ReadBlobData(const TgdbData& D,
                          const std::function<void(const uint8_t*, int64_t, int64_t)>& Sink) {
  TFileStream Src(FNameGDD, fmOpenRead);
  // The meta information is skipped; only the NumPoints data bytes are read.
  Src.SetPosition(static_cast<int64_t>(D.BlobOffset) + GdbMetaInfoSize);
  std::vector<uint8_t> Buf(static_cast<size_t>(BlockBytes));
  const int64_t Len = D.NumPoints;
  // Callers check the block with BlockValid, through GetMetaInfo, before calling. With a length of
  // 0 the loop does not run.
  for (int64_t Done = 0; Done < Len;) {
    const int64_t N = std::min(BlockBytes, Len - Done);
    Src.ReadBuffer(Buf.data(), N);
    Sink(Buf.data(), Done, N);
    Done += N;
    Progress(RoundInt(static_cast<long double>(Done) / Len * 100));
  }
}

bool TGeoDB::RetrieveBLOB(int32_t DBEntry, const std::string& Filepath, TMetaInfo& MetaInfo) {
  if (FNameGDD.empty()) return false;
  DBEntry = std::max(DBEntry, 1);
  if (DBEntry > FNumSumItems || FSumData[static_cast<size_t>(DBEntry - 1)].ItemKind != gitBLOB)
    return false;
  const TgdbData D = FSumData[static_cast<size_t>(DBEntry - 1)];
  std::string Target = Filepath;
  // An empty path or a path ending in a separator is taken as a folder, and the item's name is
  // added after it, reduced to characters allowed in 8.3 file names.
  if (Target.empty() || Target.back() == '\\' || Target.back() == '/')
    Target += ReduceStringToFN83CompliantChars(D.Name);
  // Raises when no name can be formed at all.
  if (Target.empty()) Fail("RetrieveBLOB: invalid filename.");
  ProgressStart();
  // The block is checked before the target file is created, so a damaged entry leaves no empty
  // file behind.
  if (!GetMetaInfo(DBEntry, MetaInfo)) {
    ProgressEnd();
    return false;
  }
  // fmCreate replaces any existing file of that name.
  TFileStream Dst(Target, fmCreate);
  ReadBlobData(D, [&Dst](const uint8_t* Piece, int64_t, int64_t N) { Dst.WriteBuffer(Piece, N); });
  ProgressEnd();
  return true;
}

bool TGeoDB::RetrieveBLOB(int32_t DBEntry, TMetaInfo& MetaInfo, void* PBLOBData,
                          int32_t SizeOfBLOBData) {
  if (FNameGDD.empty()) return false;
  ProgressStart();
  DBEntry = std::max(DBEntry, 1);
  bool Ok = false;
  if (DBEntry <= FNumSumItems && FSumData[static_cast<size_t>(DBEntry - 1)].ItemKind == gitBLOB) {
    const TgdbData D = FSumData[static_cast<size_t>(DBEntry - 1)];
    if (GetMetaInfo(DBEntry, MetaInfo)) {
      const int64_t Len = D.NumPoints;
      // Raises when the BLOB has more bytes than SizeOfBLOBData, or when it has data but no buffer
      // was given.
      if (Len > SizeOfBLOBData || (Len > 0 && PBLOBData == nullptr))
        Fail("RetrieveBLOB: BLOB to be retrieved is larger than SizeOfBlobData.");
      auto* Out = static_cast<uint8_t*>(PBLOBData);
      ReadBlobData(D, [Out](const uint8_t* Piece, int64_t Done, int64_t N) {
        // Each piece is copied to its offset Done in the caller's buffer.
        std::memcpy(Out + Done, Piece, static_cast<size_t>(N));
      });
      Ok = true;
    }
  }
  ProgressEnd();
  return Ok;
}

bool TGeoDB::RetrieveBLOB(int32_t DBEntry, TMetaInfo& MetaInfo, TMemoryStream& BlobStream) {
  if (FNameGDD.empty()) return false;
  // The buffer is sized only for a BLOB whose block lies within the data file, so that a
  // damaged size cannot ask for more memory than the file holds.
  const int32_t E = std::max(DBEntry, 1);
  std::vector<uint8_t> Buf;
  if (E <= FNumSumItems && FSumData[static_cast<size_t>(E - 1)].ItemKind == gitBLOB &&
      BlockValid(FSumData[static_cast<size_t>(E - 1)], DataFileSize()))
    Buf.resize(static_cast<size_t>(FSumData[static_cast<size_t>(E - 1)].NumPoints));
  TMetaInfo M;
  // Passes the caller's DBEntry unchanged. If the entry was not a valid BLOB, Buf stays empty and
  // the buffer variant returns false or raises.
  if (!RetrieveBLOB(DBEntry, M, Buf.data(), static_cast<int32_t>(Buf.size()))) return false;
  // The stream is resized to exactly the BLOB's length and left positioned at its start.
  BlobStream.SetSize(static_cast<int64_t>(Buf.size()));
  BlobStream.SetPosition(0);
  if (!Buf.empty()) BlobStream.WriteBuffer(Buf.data(), static_cast<int64_t>(Buf.size()));
  BlobStream.SetPosition(0);
  // MetaInfo is assigned only on success.
  MetaInfo = M;
  return true;
}

// ---- Searching ------------------------------------------------------------------------------

namespace {
template <class TArr>
int32_t ClosestLL(const TArr& A, int32_t Count, double Key) {
  // A NaN key gives position 1, the start of the NaN prefix.
  if (std::isnan(Key)) return 1;
  // Only the first Count records are searched. The NaN prefix is skipped, so the binary search
  // sees numeric keys only.
  auto First = std::partition_point(A.begin(), A.begin() + Count,
                                    [](const TIxLLRec& R) { return std::isnan(R.LLValue); });
  const auto Off = static_cast<int32_t>(First - A.begin());
  // The result is one-based, and the float keys are widened to double to match Key. A key above
  // every stored key gives FNumSumItems + 1.
  return Off + 1 + ClosestPos(A.data() + Off, Count - Off, Key,
                              [](const TIxLLRec& R) { return static_cast<double>(R.LLValue); });
}
} // namespace

int32_t TGeoDB::GetClosestItemIDIx(int32_t ItemID) const {
  SettleIndexes();
  // One-based. It gives FNumSumItems + 1 when ItemID exceeds every identifier, and 1 for an empty
  // database.
  return 1 + ClosestPos(FIx0ItemId, FNumSumItems, ItemID, [](const TIxItemIDRec& R) { return R.ItemID; });
}
int32_t TGeoDB::GetClosestLatLowIx(double Latit) const {
  return ClosestLL(SettledLL(1), FNumSumItems, Latit);
}
int32_t TGeoDB::GetClosestLatHighIx(double Latit) const {
  return ClosestLL(SettledLL(2), FNumSumItems, Latit);
}
int32_t TGeoDB::GetClosestLongLowIx(double Longit) const {
  return ClosestLL(SettledLL(3), FNumSumItems, Longit);
}
int32_t TGeoDB::GetClosestLongHighIx(double Longit) const {
  return ClosestLL(SettledLL(4), FNumSumItems, Longit);
}

int32_t TGeoDB::SearchForItemID(int32_t ItemID) const {
  const int32_t P = GetClosestItemIDIx(ItemID);
  // A position past the end, or one holding a different identifier, means the identifier is
  // absent, and 0 is returned.
  if (P > FNumSumItems || FIx0ItemId[static_cast<size_t>(P - 1)].ItemID != ItemID) return 0;
  return FIx0ItemId[static_cast<size_t>(P - 1)].index + 1;
}

int32_t TGeoDB::SearchData(const TgdbName& Name, TgdbItem ItemType, int32_t StartSearchAt,
                           uint8_t ClassNumber) const {
  // Linear search from StartSearchAt, with values below 1 starting at entry 1. Calling again with
  // the previous result + 1 finds the next match, and 0 means no more.
  for (int32_t e = std::max(StartSearchAt, 1); e <= FNumSumItems; ++e) {
    const TgdbData& D = FSumData[static_cast<size_t>(e - 1)];
    if (D.ItemKind == ItemType && D.ClassFlag == ClassNumber && SameText(D.Name, Name)) return e;
  }
  return 0;
}

int32_t TGeoDB::SearchData(const TgdbName& Name) const {
  for (int32_t e = 1; e <= FNumSumItems; ++e)
    if (SameText(FSumData[static_cast<size_t>(e - 1)].Name, Name)) return e;
  return 0;
}

// ---- Box search ---------------------------------------------------------------------------

namespace {
// Number of children grouped under each box of the level above. SearchBox relies on the same value
// to locate a node's children.
constexpr size_t BoxFanOut = 16;
}

// A packed tree in the manner of sort-tile-recursive loading: the boxes sorted by the centre's
// longitude, cut into vertical slices, each slice sorted by the centre's latitude, then grouped
// by 16 level by level. Empty boxes are left out, as they meet no window: those whose low
// bound exceeds the high one (an item without points keeps the box 90, -90, 180, -180) and
// those with a NaN bound.
void TGeoDB::BuildBoxTree() const {
  struct TItem {
    float Centre;
    int32_t Entry;
    TBoxRec Box;
  };
  std::vector<TItem> Items;
  Items.reserve(FSumData.size());
  for (size_t e = 0; e < FSumData.size(); ++e) {
    const TgdbData& D = FSumData[e];
    const TBoxRec B{D.LatLow, D.LatHigh, D.LongLow, D.LongHigh};
    // Written as a positive test so that NaN stays outside as well.
    if (!(B.LatLow <= B.LatHigh && B.LongLow <= B.LongHigh)) continue;
    // The centre is computed from halves, so two large bounds cannot overflow to infinity when
    // added.
    Items.push_back({B.LongLow / 2 + B.LongHigh / 2, static_cast<int32_t>(e), B});
  }
  auto ByCentre = [](const TItem& X, const TItem& Y) { return X.Centre < Y.Centre; };
  std::sort(Items.begin(), Items.end(), ByCentre);
  // Example: 1000 items give 63 leaves and 8 slices; (63 + 7) / 8 = 8 leaves per slice, or 128
  // items per slice.
  const size_t Leaves = (Items.size() + BoxFanOut - 1) / BoxFanOut;
  const auto Slices = static_cast<size_t>(std::ceil(std::sqrt(static_cast<double>(Leaves))));
  // With no items, Slices is 0, and a slice length of 1 keeps the loop below from stepping by
  // zero.
  const size_t SliceLen = Slices == 0 ? 1 : (Leaves + Slices - 1) / Slices * BoxFanOut;
  for (size_t First = 0; First < Items.size(); First += SliceLen) {
    const auto B = Items.begin() + static_cast<std::ptrdiff_t>(First);
    const auto E =
        Items.begin() + static_cast<std::ptrdiff_t>(std::min(First + SliceLen, Items.size()));
    // Centre is reused to hold the latitude centre, so each slice is re-sorted by latitude.
    for (auto It = B; It != E; ++It) It->Centre = It->Box.LatLow / 2 + It->Box.LatHigh / 2;
    std::sort(B, E, ByCentre);
  }
  // Level 0 holds the item boxes in tree order. FBoxEntries runs parallel to it, holding each
  // box's zero-based summary position.
  FBoxLevels.assign(1, {});
  FBoxEntries.clear();
  FBoxLevels[0].reserve(Items.size());
  FBoxEntries.reserve(Items.size());
  for (const TItem& I : Items) {
    FBoxLevels[0].push_back(I.Box);
    FBoxEntries.push_back(I.Entry);
  }
  // Levels are added until the top has at most 16 boxes. Parent j covers children 16j to 16j + 15
  // of the level below.
  while (FBoxLevels.back().size() > BoxFanOut) {
    const std::vector<TBoxRec>& Below = FBoxLevels.back();
    std::vector<TBoxRec> Up;
    Up.reserve((Below.size() + BoxFanOut - 1) / BoxFanOut);
    for (size_t i = 0; i < Below.size(); i += BoxFanOut) {
      // Each parent box is the union of its children's bounds.
      TBoxRec U = Below[i];
      for (size_t k = i + 1; k < std::min(i + BoxFanOut, Below.size()); ++k) {
        U.LatLow = std::min(U.LatLow, Below[k].LatLow);
        U.LatHigh = std::max(U.LatHigh, Below[k].LatHigh);
        U.LongLow = std::min(U.LongLow, Below[k].LongLow);
        U.LongHigh = std::max(U.LongHigh, Below[k].LongHigh);
      }
      Up.push_back(U);
    }
    FBoxLevels.push_back(std::move(Up));
  }
  FBoxesValid = true;
}

void TGeoDB::SearchBox(double LatLow, double LatHigh, double LongLow, double LongHigh,
                       std::vector<int32_t>& Entries) const {
  // Entries is cleared even when nothing is found. Results are one-based and not sorted.
  Entries.clear();
  // The tree is built on demand after any change marked it stale.
  if (!FBoxesValid) BuildBoxTree();
  if (FBoxEntries.empty()) return;
  auto Meets = [&](const TBoxRec& B) {
    // Bounds touching the window count as meeting it. A window with a NaN bound fails every
    // comparison and matches nothing.
    return B.LatLow <= LatHigh && B.LatHigh >= LatLow && B.LongLow <= LongHigh &&
           B.LongHigh >= LongLow;
  };
  // Nodes still to open, as (level, position); level 0 nodes are items and are never pushed.
  std::vector<std::pair<size_t, size_t>> Open;
  const size_t Top = FBoxLevels.size() - 1;
  auto Visit = [&](size_t Level, size_t First, size_t Last) {
    const std::vector<TBoxRec>& L = FBoxLevels[Level];
    for (size_t i = First; i < Last; ++i) {
      if (!Meets(L[i])) continue;
      if (Level == 0)
        Entries.push_back(FBoxEntries[i] + 1);
      else
        Open.emplace_back(Level, i);
    }
  };
  // Every node of the top level is tested, since there is no single root.
  Visit(Top, 0, FBoxLevels[Top].size());
  while (!Open.empty()) {
    const auto [Level, i] = Open.back();
    Open.pop_back();
    // The children of node i are positions 16i up to 16i + 15 of the level below, cut off at that
    // level's end.
    Visit(Level - 1, i * BoxFanOut, std::min((i + 1) * BoxFanOut, FBoxLevels[Level - 1].size()));
  }
}

// ---- Maintenance ----------------------------------------------------------------------------

void TGeoDB::UpdateBasicData(int32_t DbEntry, const TgdbData& GdbData) {
  if (FNameGDD.empty() || DbEntry < 1 || DbEntry > FNumSumItems) return;
  // A name the summary cannot hold is refused before anything changes.
  CheckName(GdbData.Name, "UpdateBasicData");
  Guarded({DbEntry}, [&] {
    TgdbData& D = FSumData[static_cast<size_t>(DbEntry - 1)];
    D.Name = GdbData.Name;
    D.Altitude = GdbData.Altitude;
    D.ClassFlag = GdbData.ClassFlag;
    D.Tag = GdbData.Tag;
    D.Date = GdbData.Date;
    D.StateFlag = GdbData.StateFlag;
    // Polygon kinds keep the box computed from their points; other kinds take the given box. Kind,
    // identifier, block and point count never change here.
    if (!IsPolygonKind(D.ItemKind)) {
      D.LatLow = GdbData.LatLow;
      D.LatHigh = GdbData.LatHigh;
      D.LongLow = GdbData.LongLow;
      D.LongHigh = GdbData.LongHigh;
    }
    WriteSummaryRecord(DbEntry);
    // The item's records are removed and inserted again because its keys may have changed.
    RemoveIndexEntries(DbEntry);
    InsertIntoIndex(DbEntry - 1);
  });
}

void TGeoDB::GarbageCollection() {
  if (FNameGDD.empty()) return;
  ProgressStart();
  // Raises at once on a missing or truncated data file.
  const int64_t OldSize = DataFileSize();
  // Works on a copy, so memory keeps the old offsets until the new file is in place.
  std::vector<TgdbData> NewSum = FSumData;
  const std::string Tmp = FNameGDD + ".tmp";
  {
    TFileStream Src(FNameGDD, fmOpenRead);
    TFileStream Dst(Tmp, fmCreate);
    try {
      uint8_t Sys[GdbSystemDataSize];
      PackSystemData(FSystemData, Sys);
      Dst.WriteBuffer(Sys, GdbSystemDataSize);
      std::vector<uint8_t> Buf(static_cast<size_t>(BlockBytes));
      for (size_t e = 0; e < NewSum.size(); ++e) {
        TgdbData& D = NewSum[e];
        // -1 marks an entry without a block.
        if (D.BlobOffset == -1) continue;
        // Any entry whose block fails BlockValid, including a kind without a block whose offset is
        // not -1, ends with offset -1 and no points.
        if (!BlockValid(D, OldSize)) {
          // A reference outside the data file cannot be kept.
          D.BlobOffset = -1;
          D.NumPoints = 0;
          continue;
        }
        const int64_t Len = D.ItemKind == gitBLOB ? GdbMetaInfoSize + static_cast<int64_t>(D.NumPoints)
                                                  : static_cast<int64_t>(D.NumPoints) * GdbPointSize;
        Src.SetPosition(D.BlobOffset);
        // Blocks are packed one after another in summary order, directly after the system block.
        // Blocks no entry refers to, such as those left by replacements, are not copied.
        D.BlobOffset = static_cast<int32_t>(Dst.Position());
        for (int64_t Done = 0; Done < Len;) {
          const int64_t N = std::min(BlockBytes, Len - Done);
          Src.ReadBuffer(Buf.data(), N);
          Dst.WriteBuffer(Buf.data(), N);
          Done += N;
        }
        // Copying reports up to 90; ProgressEnd gives the final 100.
        Progress(RoundInt(static_cast<long double>(e + 1) * 90 / NewSum.size()));
      }
    } catch (...) {
      // On a copy failure only the temporary file is removed; the database files are untouched.
      DeleteFile(Tmp);
      throw;
    }
  }
  // The summary is written first: should replacing the data file fail, the old data file is
  // still complete and the summary is restored from memory.
  auto WriteSummary = [&](const std::vector<TgdbData>& Sum) {
    std::vector<uint8_t> B(Sum.size() * GdbDataSize);
    for (size_t e = 0; e < Sum.size(); ++e) PackGdbData(Sum[e], B.data() + e * GdbDataSize);
    TFileStream F(FNameGDS, fmCreate);
    if (!B.empty()) F.WriteBuffer(B.data(), static_cast<int64_t>(B.size()));
  };
  // The old data file is moved aside rather than deleted, so that it can be put back when the
  // new one cannot take its place.
  const std::string Aside = FNameGDD + ".old";
  try {
    WriteSummary(NewSum);
    DeleteFile(Aside);
    if (!RenameFile(FNameGDD, Aside)) Fail("GarbageCollection: cannot replace the data file.");
    if (!RenameFile(Tmp, FNameGDD)) {
      // Tries to put the old data file back before raising.
      RenameFile(Aside, FNameGDD);
      Fail("GarbageCollection: cannot replace the data file.");
    }
  } catch (...) {
    try {
      // Writes the old offsets back, which match the data file that is still in place.
      WriteSummary(FSumData);
    } catch (...) {
    }
    DeleteFile(Tmp);
    throw;
  }
  // Reached only once the new data file is in place, so the old one is no longer needed.
  DeleteFile(Aside);
  // The indexes and the box tree need no change, because they hold keys and positions, not
  // offsets.
  FSumData = std::move(NewSum);
  ProgressEnd();
}

void TGeoDB::ExportDataDebug(const std::string& FName) const {
  // Merges pending records, so the listing shows each index fully sorted.
  SettleIndexes();
  std::string Out;
  auto Line = [&Out](const std::string& S) { Out += S + "\n"; };
  Line("Database: " + DBName());
  Line("HighestID: " + std::to_string(FSystemData.HighestID) + "  DBVersion: " +
       std::to_string(FSystemData.DBVersion) + "  Revision: " + std::to_string(FSystemData.Revision));
  Line("Description: " + FSystemData.Description);
  Line("Entries: " + std::to_string(FNumSumItems));
  for (int32_t e = 1; e <= FNumSumItems; ++e) {
    const TgdbData& D = FSumData[static_cast<size_t>(e - 1)];
    // Kinds beyond gitUndefined are printed under gitUndefined's name, so the name table is never
    // read past its end.
    Line(std::to_string(e) + ": id=" + std::to_string(D.ItemId) + " kind=" +
         GDB_ITEMNAMES[std::min<uint8_t>(D.ItemKind, gitUndefined)] + " name=\"" + D.Name +
         "\" lat=" + FloatToStr(D.LatLow) + ".." + FloatToStr(D.LatHigh) + " long=" +
         FloatToStr(D.LongLow) + ".." + FloatToStr(D.LongHigh) + " alt=" + FloatToStr(D.Altitude) +
         " class=" + std::to_string(D.ClassFlag) + " tag=" + std::to_string(D.Tag) + " state=" +
         std::to_string(D.StateFlag) + " offset=" + std::to_string(D.BlobOffset) + " n=" +
         std::to_string(D.NumPoints) + (D.Closed ? " closed" : ""));
  }
  const char* Names[5] = {"ItemID", "LatLow", "LatHigh", "LongLow", "LongHigh"};
  for (int w = 0; w < 5; ++w) {
    Line(std::string("Index ") + Names[w] + ":");
    for (int32_t i = 0; i < FNumSumItems; ++i) {
      const auto u = static_cast<size_t>(i);
      if (w == 0)
        Line("  " + std::to_string(FIx0ItemId[u].ItemID) + " -> " + std::to_string(FIx0ItemId[u].index + 1));
      else {
        const TIxLLRecArray& A = w == 1 ? FIx1LatLo : w == 2 ? FIx2LatHi : w == 3 ? FIx3LongLo : FIx4LongHi;
        Line("  " + FloatToStr(A[u].LLValue) + " -> " + std::to_string(A[u].index + 1));
      }
    }
  }
  // fmCreate replaces any existing file of that name.
  TFileStream F(FName, fmCreate);
  F.WriteBuffer(Out.data(), static_cast<int64_t>(Out.size()));
}

} // namespace zef

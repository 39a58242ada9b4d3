// TGeoDB: a small geographic database kept in seven binary files sharing one base name B.
//
//   B.zefgds  summary: one 120-byte TgdbData record per item, no header
//   B.zefgdd  data: a 260-byte system block, then polygon and BLOB blocks in order of writing
//   B.zefgi0  item-identifier index (ItemID, index) sorted by ItemID
//   B.zefgi1..B.zefgi4  (value, index) of LatLow, LatHigh, LongLow, LongHigh, sorted by value
//
// All numbers are little-endian; text fields are length-prefixed Windows-1252 bytes (the API
// takes and returns UTF-8; text is cut to the field's capacity in bytes after conversion,
// except item names, which are stored whole or refused: see TgdbName).
// Entries are 1-based positions in the summary file; deleting an entry moves the last one
// into its place. Item identifiers are given once and never reused.
//
// The summary and all indexes live in memory while a database is open; every change is
// written through to the summary and data files, and the index files are rewritten after each
// change unless LazyWrite is on. Files are opened and closed within each call.
//
// With LazyWrite on, added items are collected and merged into the sorted indexes in one step
// when an index is next read or written, so that bulk loading stays linear; items with equal
// keys may then stand in another order among themselves than one-by-one insertion gives.
//
// There is no locking against other processes (or other TGeoDB objects) using the same files:
// the application must make sure only one writer works on a database at a time.
//
// Errors: a call that fails while writing (disk full, file removed, data file at its 2 GiB
// limit) raises and leaves the in-memory state as it was before the call, and puts the files
// back to that state as far as they can still be written; what cannot be put back (an index
// file that stays unwritable, say) is repaired when the database is next opened. File errors
// of the platform (EFOpenError, EFCreateError, EWriteError, EReadError) propagate; the
// component's own errors are EZEFGeoDBError.
//
// Progress: each Add, Replace, Retrieve (after its first check), GarbageCollection and
// RecalcIndexes reports OnPercentDone from 0 to 100, each value once, rising, 0 first and
// 100 last (no 100 when the call raises).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "ZEF_zefbase.h"
#include "classes/object.h"
#include "rtl/datetime.h"
#include "rtl/streams.h"

namespace zef {

ZEF_DECLARE_EXCEPTION(EZEFGeoDBError, EZEFError);

enum TgdbItem : uint8_t {
  gitBorder,
  gitTown,
  gitCity,
  gitLake,
  gitRiver,
  gitRoad,
  gitRoute,
  gitBLOB,
  gitUndefined
};
extern const std::array<const char*, 9> GDB_ITEMNAMES;

enum TMetaItem : uint8_t { miKwd, miCaption, miFilePath, miDescriptor, miComment };

// Item name: UTF-8 in the API, at most 59 bytes of Windows-1252 in the file. A name that the
// file cannot hold whole (longer, or with a character Windows-1252 lacks) is refused by every
// call that stores one (see GdbStoredName).
using TgdbName = std::string;

// One polygon point, degrees.
struct TSCoords {
  float Latit = 0;
  float Longit = 0;
};
using TgdbPolygon = std::vector<TSCoords>;

struct TPositionData {
  double Latit = 0;
  double Longit = 0;
  double Height = 0;
};

// The summary record of one item (120 bytes in the file).
struct TgdbData {
  int32_t ItemId = 0;
  TgdbName Name;
  float Altitude = 0;
  uint8_t ClassFlag = 0;
  int32_t Tag = 0;
  int32_t BlobOffset = -1; // byte offset of the block in the data file, -1 without one
  TDateTime Date = 0;
  int32_t StateFlag = 0;
  float LatLow = 0;
  float LatHigh = 0;
  float LongLow = 0;
  float LongHigh = 0;
  TgdbItem ItemKind = gitUndefined;
  int32_t NumPoints = 0; // point count of a polygon; byte count of a BLOB (see Size)
  bool Closed = false;
  int32_t Size() const { return NumPoints; }
};

// Meta information stored in front of every BLOB (1024 bytes in the file). Capacities in
// bytes: Keywords 255, Caption 127, FilePath 127, Descriptor 255, Comment 255.
struct TMetaInfo {
  std::string Keywords;
  std::string Caption;
  std::string FilePath;
  std::string Descriptor;
  std::string Comment;
};

// The system block at the start of the data file (260 bytes).
struct TgdbSystemData {
  int32_t HighestID = 0;
  int32_t DBVersion = 4;
  std::string Description; // at most 60 bytes are written by this component
  int32_t Revision = 0;
  std::array<uint8_t, 184> Reserved{};
};

struct TIxItemIDRec {
  int32_t ItemID = 0;
  int32_t index = 0;
};
struct TIxLLRec {
  float LLValue = 0;
  int32_t index = 0;
};
using TIxItemIDRecArray = std::vector<TIxItemIDRec>;
using TIxLLRecArray = std::vector<TIxLLRec>;

// Record and block sizes in the files.
inline constexpr int32_t GdbDataSize = 120;
inline constexpr int32_t GdbMetaInfoSize = 1024;
inline constexpr int32_t GdbSystemDataSize = 260;
inline constexpr int32_t GdbIndexRecSize = 8;
inline constexpr int32_t GdbPointSize = 8;

// Byte images of the records (explicit little-endian layout, padding 0). The readers accept
// any bytes: a length byte above the field's capacity is cut to the capacity and an item kind
// above gitUndefined reads as gitUndefined.
void PackGdbData(const TgdbData& D, uint8_t* Out);
TgdbData UnpackGdbData(const uint8_t* In);
void PackMetaInfo(const TMetaInfo& M, uint8_t* Out);
TMetaInfo UnpackMetaInfo(const uint8_t* In);
void PackSystemData(const TgdbSystemData& S, uint8_t* Out);
TgdbSystemData UnpackSystemData(const uint8_t* In);

// The name as the summary file holds it: converted to Windows-1252 (a character it lacks
// becomes "?"), cut to 59 bytes and given back in UTF-8. A name is stored only when it equals
// its stored form; every name read from a database does. GdbStoredName("Łódź") is "?ód?".
TgdbName GdbStoredName(const std::string& Name);
// All five strings emptied.
void ClearMetaInfo(TMetaInfo& MetaInfo);
// Empty name, BlobOffset -1, kind gitUndefined, Date now, every other field 0 except
// NumPoints, which is kept.
void ClearGdbData(TgdbData& GdbData);
// The location of a town: (LatLow, LongLow).
TSCoords ExtractLocation(const TgdbData& GdbData);
// Latitude limited to -90..90 as DegreeToStr text of its absolute value and " N" / " S".
std::string GeoLatitude(double Lat, TDegreeFormat Format, int32_t Decimals);
// Longitude limited to -180..180 with " E" / " W".
std::string GeoLongitude(double Long, TDegreeFormat Format, int32_t Decimals);
// The system block of the database named FName (any extension); raises EZEFGeoDBError when
// the data file is shorter than the block, the platform's EFOpenError when it is missing.
TgdbSystemData ReadSystemInformation(const std::string& FName);

class TGeoDB : public TComponent {
public:
  explicit TGeoDB(TComponent* AOwner);
  ~TGeoDB() override;

  // The open database's base name (full path without extension); "" when closed. Setting a
  // name opens (creating missing files) and "" closes. Opening checks every index against
  // the summary (count, each entry once, sorted, keys equal to the summary's) and rebuilds
  // and rewrites an index that fails; a partial record at the end of the summary is cut off;
  // a data file shorter than its system block raises EZEFGeoDBError and the previous state
  // stays.
  std::string DBName() const;
  void SetDBName(const std::string& Value);
  int32_t NumEntries() const { return FNumSumItems; }
  bool LazyWrite() const { return FLazyWrite; }
  // Switching it off writes all five index files.
  void SetLazyWrite(bool Value);
  TOnPercentDoneEvent OnPercentDone;
  bool OnPercDoneEnabled() const { return FOnPercDoneEnabled; }
  void SetOnPercDoneEnabled(bool Value) { FOnPercDoneEnabled = Value; }
  std::string Description() const { return FSystemData.Description; }
  // Cut to 60 bytes and written at once; ignored when closed.
  void SetDescription(const std::string& Value);
  int32_t Revision() const { return FSystemData.Revision; }
  void SetRevision(int32_t Value);
  int32_t DBVersion() const { return FSystemData.DBVersion; }

  // 1-based, clamped to 1..NumEntries; a default record (zero index records) when empty. The
  // index accessors return the 1-based entry number in `index`.
  TgdbData Data(int32_t ix) const;
  TIxItemIDRec IxItemID(int32_t ix) const;
  TIxLLRec IxLatLow(int32_t ix) const;
  TIxLLRec IxLatHigh(int32_t ix) const;
  TIxLLRec IxLongLow(int32_t ix) const;
  TIxLLRec IxLongHigh(int32_t ix) const;

  // Adding: the new entry number, or -1 when no database is open. Polygon kinds take their
  // bounding box from the points (the box arguments are ignored); without points the box is
  // the empty one (90, -90, 180, -180).
  // Names: Add, Replace and UpdateBasicData refuse a name that differs from its
  // GdbStoredName (EZEFGeoDBError "...: the name "..." cannot be stored whole ...") before
  // anything changes, so that the name in memory is always the one in the file and the one
  // SearchData finds after reopening. Pass GdbStoredName(Name) to store what can be kept.
  // The BLOB forms that take the name from a file name refuse it the same way.
  int32_t AddBorder(const TgdbName& Name, const TgdbPolygon& Polygon, bool ClosedLine,
                    TDateTime Date, int32_t StateFlag, float LatLow, float LatHigh,
                    float LongLow, float LongHigh, float Altitude, uint8_t ClassNumber,
                    int32_t UserTag);
  int32_t AddCity(const TgdbName& Name, const TgdbPolygon& Polygon, bool ClosedLine,
                  TDateTime Date, int32_t StateFlag, float LatLow, float LatHigh, float LongLow,
                  float LongHigh, float Altitude, uint8_t ClassNumber, int32_t UserTag);
  int32_t AddLake(const TgdbName& Name, const TgdbPolygon& Polygon, TDateTime Date,
                  int32_t StateFlag, float LatLow, float LatHigh, float LongLow, float LongHigh,
                  float Altitude, uint8_t ClassNumber, int32_t UserTag);
  int32_t AddRiver(const TgdbName& Name, const TgdbPolygon& Polygon, TDateTime Date,
                   int32_t StateFlag, float LatLow, float LatHigh, float LongLow, float LongHigh,
                   float Altitude, uint8_t ClassNumber, int32_t UserTag);
  int32_t AddRoad(const TgdbName& Name, const TgdbPolygon& Polygon, TDateTime Date,
                  int32_t StateFlag, float LatLow, float LatHigh, float LongLow, float LongHigh,
                  float Altitude, uint8_t ClassNumber, int32_t UserTag);
  int32_t AddRoute(const TgdbName& Name, const TgdbPolygon& Polygon, TDateTime Date,
                   int32_t StateFlag, float LatLow, float LatHigh, float LongLow, float LongHigh,
                   float Altitude, uint8_t ClassNumber, int32_t UserTag);
  int32_t AddTown(const TgdbName& Name, TDateTime Date, int32_t StateFlag, TSCoords Location,
                  float Altitude, uint8_t ClassNumber, int32_t UserTag);
  // BLOBs from a file: the meta information's FilePath becomes FileName (cut to 127 bytes),
  // the name the file-name part of FNameInDB (or FileName), Date the file's modification
  // time. A missing source file raises EFOpenError before anything changes.
  int32_t AddBLOB(const std::string& FileName, TDateTime Date, int32_t StateFlag, float LatLow,
                  float LatHigh, float LongLow, float LongHigh, float Altitude,
                  uint8_t ClassNumber, int32_t UserTag, const TMetaInfo& MInfo);
  int32_t AddBLOB(const std::string& FileName, const std::string& FNameInDB, TDateTime Date,
                  int32_t StateFlag, float LatLow, float LatHigh, float LongLow, float LongHigh,
                  float Altitude, uint8_t ClassNumber, int32_t UserTag, const TMetaInfo& MInfo);
  // As above; then the stored FilePath becomes OrgFilePath.
  int32_t AddBLOB(const std::string& FileName, const std::string& FNameInDB,
                  const std::string& OrgFilePath, TDateTime Date, int32_t StateFlag,
                  float LatLow, float LatHigh, float LongLow, float LongHigh, float Altitude,
                  uint8_t ClassNumber, int32_t UserTag, const TMetaInfo& MInfo);
  // BLOBs from memory (SizeOfBLOBData below 0 counts as 0; the stream form stores the whole
  // stream).
  int32_t AddBLOB(const TgdbName& Name, TDateTime Date, int32_t StateFlag, float LatLow,
                  float LatHigh, float LongLow, float LongHigh, float Altitude,
                  uint8_t ClassNumber, int32_t UserTag, const TMetaInfo& MInfo,
                  const void* PBLOBData, int32_t SizeOfBLOBData);
  int32_t AddBLOB(const TgdbName& Name, TDateTime Date, int32_t StateFlag, float LatLow,
                  float LatHigh, float LongLow, float LongHigh, float Altitude,
                  uint8_t ClassNumber, int32_t UserTag, const TMetaInfo& MInfo,
                  TMemoryStream& Data);

  // Replacing: nothing happens when closed or DBEntry is outside 1..NumEntries. The item keeps
  // its identifier and entry number; a new block is appended, the old one stays unreferenced.
  void ReplaceBorder(int32_t DBEntry, const TgdbName& Name, const TgdbPolygon& Polygon,
                     bool ClosedLine, TDateTime Date, int32_t StateFlag, float LatLow,
                     float LatHigh, float LongLow, float LongHigh, float Altitude,
                     uint8_t ClassNumber, int32_t UserTag);
  void ReplaceCity(int32_t DBEntry, const TgdbName& Name, const TgdbPolygon& Polygon,
                   bool ClosedLine, TDateTime Date, int32_t StateFlag, float LatLow,
                   float LatHigh, float LongLow, float LongHigh, float Altitude,
                   uint8_t ClassNumber, int32_t UserTag);
  void ReplaceLake(int32_t DBEntry, const TgdbName& Name, const TgdbPolygon& Polygon,
                   TDateTime Date, int32_t StateFlag, float LatLow, float LatHigh,
                   float LongLow, float LongHigh, float Altitude, uint8_t ClassNumber,
                   int32_t UserTag);
  void ReplaceRiver(int32_t DBEntry, const TgdbName& Name, const TgdbPolygon& Polygon,
                    TDateTime Date, int32_t StateFlag, float LatLow, float LatHigh,
                    float LongLow, float LongHigh, float Altitude, uint8_t ClassNumber,
                    int32_t UserTag);
  void ReplaceRoad(int32_t DBEntry, const TgdbName& Name, const TgdbPolygon& Polygon,
                   TDateTime Date, int32_t StateFlag, float LatLow, float LatHigh,
                   float LongLow, float LongHigh, float Altitude, uint8_t ClassNumber,
                   int32_t UserTag);
  void ReplaceRoute(int32_t DBEntry, const TgdbName& Name, const TgdbPolygon& Polygon,
                    TDateTime Date, int32_t StateFlag, float LatLow, float LatHigh,
                    float LongLow, float LongHigh, float Altitude, uint8_t ClassNumber,
                    int32_t UserTag);
  void ReplaceTown(int32_t DBEntry, const TgdbName& Name, TDateTime Date, int32_t StateFlag,
                   TSCoords Location, float Altitude, uint8_t ClassNumber, int32_t UserTag);
  void ReplaceBLOB(int32_t DBEntry, const std::string& FileName, TDateTime Date,
                   int32_t StateFlag, float LatLow, float LatHigh, float LongLow,
                   float LongHigh, float Altitude, uint8_t ClassNumber, int32_t UserTag,
                   const TMetaInfo& MInfo);
  void ReplaceBLOB(int32_t DBEntry, const TgdbName& Name, TDateTime Date, int32_t StateFlag,
                   float LatLow, float LatHigh, float LongLow, float LongHigh, float Altitude,
                   uint8_t ClassNumber, int32_t UserTag, const TMetaInfo& MInfo,
                   const void* PBLOBData, int32_t SizeOfBLOBData);
  void ReplaceBLOB(int32_t DBEntry, const TgdbName& Name, TDateTime Date, int32_t StateFlag,
                   float LatLow, float LatHigh, float LongLow, float LongHigh, float Altitude,
                   uint8_t ClassNumber, int32_t UserTag, const TMetaInfo& MInfo,
                   TMemoryStream& Data);

  // Moves the last entry into DbEntry's place; the data file is not touched.
  void DeleteData(int32_t DbEntry);

  // Retrieving: false when closed, DBEntry (below 1 counting as 1) beyond NumEntries, of the
  // wrong kind, or when its block does not lie within the data file.
  bool RetrievePolygon(int32_t DBEntry, TgdbPolygon& Polygon);
  // Writes the BLOB to Filepath; a Filepath that is empty or ends with "\" or "/" gets the
  // item's name (reduced to file-name-safe characters) appended; an empty resulting name
  // raises EZEFGeoDBError.
  bool RetrieveBLOB(int32_t DBEntry, const std::string& Filepath, TMetaInfo& MetaInfo);
  // Copies the BLOB into a caller's buffer; a buffer smaller than the BLOB raises
  // EZEFGeoDBError.
  bool RetrieveBLOB(int32_t DBEntry, TMetaInfo& MetaInfo, void* PBLOBData,
                    int32_t SizeOfBLOBData);
  // Replaces the stream's content with the BLOB (position 0 afterwards); the stream is left
  // alone for an entry that is not a BLOB.
  bool RetrieveBLOB(int32_t DBEntry, TMetaInfo& MetaInfo, TMemoryStream& BlobStream);

  // 1-based position of an equal key in the index, else where the key would be inserted
  // (NumEntries + 1 above all keys); 1 for an empty index.
  int32_t GetClosestItemIDIx(int32_t ItemID) const;
  int32_t GetClosestLatLowIx(double Latit) const;
  int32_t GetClosestLatHighIx(double Latit) const;
  int32_t GetClosestLongLowIx(double Longit) const;
  int32_t GetClosestLongHighIx(double Longit) const;
  // Entry number of the item with this identifier, 0 when there is none.
  int32_t SearchForItemID(int32_t ItemID) const;
  // The first entry from StartSearchAt on (below 1 counting as 1) whose name equals Name
  // (ASCII case ignored), whose kind is ItemType and whose class is ClassNumber; 0 when none.
  int32_t SearchData(const TgdbName& Name, TgdbItem ItemType, int32_t StartSearchAt,
                     uint8_t ClassNumber) const;
  // The first entry of any kind and class with this name; 0 when none.
  int32_t SearchData(const TgdbName& Name) const;
  // The entries (1-based, in no particular order) of the items whose bounding box meets the
  // window LatLow..LatHigh, LongLow..LongHigh (edges included). An empty box meets nothing:
  // one whose low bound exceeds its high bound on either axis, as a polygon without points
  // keeps (90, -90, 180, -180) in the summary and the indexes, and one with a NaN bound. A
  // search an application walks over the index accessors must skip those boxes itself.
  // Served by an in-memory tree over the summary's boxes, built at the first search after a
  // change; nothing of it is stored in the files.
  void SearchBox(double LatLow, double LatHigh, double LongLow, double LongHigh,
                 std::vector<int32_t>& Entries) const;

  // The meta information of a BLOB entry; false for other kinds or an unreadable block.
  bool GetMetaInfo(int32_t DBEntry, TMetaInfo& MetaInfo) const;
  // Writes the meta information of a BLOB entry back in place.
  bool UpdateMetaInfo(int32_t DBEntry, const TMetaInfo& MetaInfo);
  // Replaces Name, Altitude, ClassFlag, Tag, Date and StateFlag of an entry, and its bounding
  // box unless it is a polygon (whose box comes from its points); identifier, kind and block
  // stay. Indexes are updated. A name the file cannot hold whole is refused (see Adding).
  void UpdateBasicData(int32_t DbEntry, const TgdbData& GdbData);
  // Rebuilds all five indexes from the summary (and writes them unless LazyWrite is on).
  void RecalcIndexes();
  // Rewrites the data file with only the referenced blocks, in entry order, and corrects
  // every BlobOffset. A reference to a block that does not lie within the data file is
  // dropped (BlobOffset -1, NumPoints 0).
  void GarbageCollection();
  // A readable text dump of the system block, the summary and the indexes.
  void ExportDataDebug(const std::string& FName) const;

private:
  struct TState;
  TState Snapshot() const;
  void Restore(TState&& S);
  template <class TChange>
  void Guarded(std::initializer_list<int32_t> Touched, TChange&& Change);
  void PutBackFiles(std::initializer_list<int32_t> Entries, int64_t DataEnd) noexcept;
  void CloseDB();
  void OpenDB(const std::string& Name);
  void Progress(int32_t Percent);
  void ProgressStart();
  void ProgressEnd();
  [[noreturn]] void Fail(const std::string& Text) const;
  void CheckName(const TgdbName& Name, const char* Who) const;
  void WriteSystemBlock(const char* Who);
  void WriteSummaryRecord(int32_t DBEntry);
  void SettleIndexes() const;
  const TIxLLRecArray& SettledLL(int32_t Which) const;
  void BuildBoxTree() const;
  void SaveIndex(int32_t Which) const;
  void SaveAllIndexes() const;
  void InsertIntoIndex(int32_t Ix);
  void RemoveIndexEntries(int32_t DBEntry);
  bool BlockValid(const TgdbData& D, int64_t DataSize) const;
  int64_t DataFileSize() const;
  void ReadBlobData(const TgdbData& D,
                    const std::function<void(const uint8_t*, int64_t, int64_t)>& Sink);
  int32_t AddPolygon(TgdbItem Kind, const TgdbName& Name, const TgdbPolygon& Polygon,
                     bool Closed, TDateTime Date, int32_t StateFlag, float Altitude,
                     uint8_t ClassNumber, int32_t UserTag, int32_t DBEntry);
  int32_t AddFromFile(const std::string& FileName, const std::string& FNameInDB,
                      TDateTime Date, int32_t StateFlag, float LatLow, float LatHigh,
                      float LongLow, float LongHigh, float Altitude, uint8_t ClassNumber,
                      int32_t UserTag, const TMetaInfo& MInfo, int32_t DBEntry);
  int32_t AddFromMemory(const TgdbName& Name, TDateTime Date, int32_t StateFlag, float LatLow,
                        float LatHigh, float LongLow, float LongHigh, float Altitude,
                        uint8_t ClassNumber, int32_t UserTag, const TMetaInfo& MInfo,
                        const void* PBLOBData, int32_t SizeOfBLOBData, int32_t DBEntry);
  // Stores a prepared record (with its block, written by WriteBlock at the offset given) as
  // a new entry (DBEntry 0) or over DBEntry; returns the entry number.
  template <class TWriter>
  int32_t StoreItem(TgdbData Rec, int64_t BlockSize, TWriter&& WriteBlock, int32_t DBEntry);

  std::string FNameGDS;
  std::string FNameGDD;
  std::array<std::string, 5> FNameIX;
  std::vector<TgdbData> FSumData;
  int32_t FNumSumItems = 0;
  // Sorted, except for the last FIxPending records of each, added with LazyWrite on and not
  // yet merged (SettleIndexes merges them).
  mutable TIxItemIDRecArray FIx0ItemId;
  mutable TIxLLRecArray FIx1LatLo;
  mutable TIxLLRecArray FIx2LatHi;
  mutable TIxLLRecArray FIx3LongLo;
  mutable TIxLLRecArray FIx4LongHi;
  mutable size_t FIxPending = 0;
  // The box search tree: level 0 holds the items' boxes (entry numbers in FBoxEntries), each
  // higher level one box per group of up to 16 boxes of the level below. Rebuilt when
  // FBoxesValid is false.
  struct TBoxRec {
    float LatLow, LatHigh, LongLow, LongHigh;
  };
  mutable std::vector<std::vector<TBoxRec>> FBoxLevels;
  mutable std::vector<int32_t> FBoxEntries;
  mutable bool FBoxesValid = false;
  bool FLazyWrite = false;
  bool FOnPercDoneEnabled = true;
  int32_t FLastPercent = -1;
  TgdbSystemData FSystemData;
};

} // namespace zef

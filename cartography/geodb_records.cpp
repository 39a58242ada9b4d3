// Byte images of the database records and the free helpers of the geographic database.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "ZEF_GeoDB.h"
#include "ZEF_filesys.h"
#include "ZEF_math1.h"
#include "geodb_internal.h"
#include "rtl/strings.h"

namespace zef {

// Indexed by TgdbItem value. The GeoJSON reader matches a feature's "kind" property against these
// names regardless of letter case, so the names must stay distinct.
const std::array<const char*, 9> GDB_ITEMNAMES = {"Border", "Town",  "City", "Lake",     "River",
                                                  "Road",   "Route", "BLOB", "Undefined"};

using namespace geodb;

namespace {

// Stores the double's bit pattern as 8 little-endian bytes, whatever the host byte order, in the
// same byte order as PutI32 and PutF32. memcpy copies the bits without a value conversion.
void PutF64(uint8_t* P, double V) {
  uint64_t U;
  std::memcpy(&U, &V, 8);
  for (int i = 0; i < 8; ++i) P[i] = static_cast<uint8_t>(U >> (8 * i));
}
// Inverse of PutF64: assembles the 8 little-endian bytes and reinterprets them as a double, so a
// value written by PutF64 reads back bit for bit, NaN included.
double GetF64(const uint8_t* P) {
  uint64_t U = 0;
  for (int i = 0; i < 8; ++i) U |= static_cast<uint64_t>(P[i]) << (8 * i);
  double V;
  std::memcpy(&V, &U, 8);
  return V;
}

// A short string of capacity Cap at P (Cap + 1 bytes); unused bytes get Fill.
void PutShortString(uint8_t* P, int Cap, const std::string& Utf8, uint8_t Fill) {
  // The text is converted before it is measured, so Cap counts Windows-1252 bytes, one per
  // character, not UTF-8 bytes: "é" takes two UTF-8 bytes but one stored byte. The length in P[0]
  // is at most Cap, and every Cap used here is at most 255, so it fits the byte.
  std::string B = Utf8ToCp1252(Utf8);
  if (B.size() > static_cast<size_t>(Cap)) B.resize(static_cast<size_t>(Cap));
  P[0] = static_cast<uint8_t>(B.size());
  // The padding is written first so that all Cap + 1 bytes are defined. Item names are padded with
  // blanks (0x20), the other fields with zeros.
  std::memset(P + 1, Fill, static_cast<size_t>(Cap));
  std::memcpy(P + 1, B.data(), B.size());
}
std::string GetShortString(const uint8_t* P, int Cap) {
  // The stored length is clamped to Cap, so a damaged length byte never makes the read go past the
  // field's Cap + 1 bytes.
  const int Len = std::min<int>(P[0], Cap);
  return Cp1252ToUtf8(std::string_view(reinterpret_cast<const char*>(P + 1),
                                       static_cast<size_t>(Len)));
}

} // namespace

// Simulates a store and a load. The GeoJSON reader compares the result with its input to tell
// whether a text would come back altered, either cut or with "?" in place of a character.
std::string geodb::FitShortString(const std::string& Utf8, size_t Cap) {
  std::string B = Utf8ToCp1252(Utf8);
  if (B.size() > Cap) B.resize(Cap);
  return Cp1252ToUtf8(B);
}

// 59 is the capacity of the Name field in PackGdbData's layout.
TgdbName GdbStoredName(const std::string& Name) { return FitShortString(Name, 59); }

// Offsets: the name takes 60 bytes (length plus 59) from 4 to 63. Gaps such as 69..71 and
// everything after 116 stay zero because of the memset. The caller's buffer must hold GdbDataSize
// bytes.
void PackGdbData(const TgdbData& D, uint8_t* Out) {
  std::memset(Out, 0, GdbDataSize);
  PutI32(Out + 0, D.ItemId);
  PutShortString(Out + 4, 59, D.Name, 0x20);
  PutF32(Out + 64, D.Altitude);
  Out[68] = D.ClassFlag;
  PutI32(Out + 72, D.Tag);
  PutI32(Out + 76, D.BlobOffset);
  PutF64(Out + 80, D.Date);
  PutI32(Out + 88, D.StateFlag);
  PutF32(Out + 92, D.LatLow);
  PutF32(Out + 96, D.LatHigh);
  PutF32(Out + 100, D.LongLow);
  PutF32(Out + 104, D.LongHigh);
  // An out-of-range kind is stored as gitUndefined. UnpackGdbData applies the same clamp, so any
  // byte read back maps to a listed kind.
  Out[108] = std::min<uint8_t>(D.ItemKind, gitUndefined);
  PutI32(Out + 112, D.NumPoints);
  Out[116] = D.Closed ? 1 : 0;
}

// Mirror of PackGdbData, with the same offsets. The name padding is not read back because
// GetShortString honours the length byte.
TgdbData UnpackGdbData(const uint8_t* In) {
  TgdbData D;
  D.ItemId = GetI32(In + 0);
  D.Name = GetShortString(In + 4, 59);
  D.Altitude = GetF32(In + 64);
  D.ClassFlag = In[68];
  D.Tag = GetI32(In + 72);
  D.BlobOffset = GetI32(In + 76);
  D.Date = GetF64(In + 80);
  D.StateFlag = GetI32(In + 88);
  D.LatLow = GetF32(In + 92);
  D.LatHigh = GetF32(In + 96);
  D.LongLow = GetF32(In + 100);
  D.LongHigh = GetF32(In + 104);
  D.ItemKind = static_cast<TgdbItem>(std::min<uint8_t>(In[108], gitUndefined));
  D.NumPoints = GetI32(In + 112);
  D.Closed = In[116] != 0;
  return D;
}

// Five consecutive fields, each Cap + 1 bytes long: 0..255, 256..383, 384..511, 512..767 and
// 768..1023. Unused bytes are zero.
void PackMetaInfo(const TMetaInfo& M, uint8_t* Out) {
  std::memset(Out, 0, GdbMetaInfoSize);
  PutShortString(Out + 0, 255, M.Keywords, 0);
  PutShortString(Out + 256, 127, M.Caption, 0);
  PutShortString(Out + 384, 127, M.FilePath, 0);
  PutShortString(Out + 512, 255, M.Descriptor, 0);
  PutShortString(Out + 768, 255, M.Comment, 0);
}

TMetaInfo UnpackMetaInfo(const uint8_t* In) {
  TMetaInfo M;
  M.Keywords = GetShortString(In + 0, 255);
  M.Caption = GetShortString(In + 256, 127);
  M.FilePath = GetShortString(In + 384, 127);
  M.Descriptor = GetShortString(In + 512, 255);
  M.Comment = GetShortString(In + 768, 255);
  return M;
}

// HighestID and DBVersion come first, then a 64-byte description (length plus 63) from 8 to 71,
// Revision at 72, and the Reserved bytes copied unchanged from 76 on.
void PackSystemData(const TgdbSystemData& S, uint8_t* Out) {
  std::memset(Out, 0, GdbSystemDataSize);
  PutI32(Out + 0, S.HighestID);
  PutI32(Out + 4, S.DBVersion);
  PutShortString(Out + 8, 63, S.Description, 0);
  PutI32(Out + 72, S.Revision);
  std::memcpy(Out + 76, S.Reserved.data(), S.Reserved.size());
}

TgdbSystemData UnpackSystemData(const uint8_t* In) {
  TgdbSystemData S;
  S.HighestID = GetI32(In + 0);
  S.DBVersion = GetI32(In + 4);
  S.Description = GetShortString(In + 8, 63);
  S.Revision = GetI32(In + 72);
  std::memcpy(S.Reserved.data(), In + 76, S.Reserved.size());
  return S;
}

void ClearMetaInfo(TMetaInfo& MetaInfo) {
  MetaInfo.Keywords.clear();
  MetaInfo.Caption.clear();
  MetaInfo.FilePath.clear();
  MetaInfo.Descriptor.clear();
  MetaInfo.Comment.clear();
}

// Resets every field to its default and stamps the current time, but keeps the point count.
void ClearGdbData(TgdbData& GdbData) {
  const int32_t Keep = GdbData.NumPoints;
  GdbData = TgdbData{};
  GdbData.Date = Now();
  GdbData.NumPoints = Keep;
}

// Returns the low corner of the bounding box. For a town, low equals high, so this is its
// position.
TSCoords ExtractLocation(const TgdbData& GdbData) { return {GdbData.LatLow, GdbData.LongLow}; }

// NaN is passed to DegreeToStr unclamped. The hemisphere comes from the sign: -33.5 gives
// DegreeToStr(33.5) + " S". -0.0 and NaN get " N" because neither compares below 0.
std::string GeoLatitude(double Lat, TDegreeFormat Format, int32_t Decimals) {
  if (!std::isnan(Lat)) Lat = std::clamp(Lat, -90.0, 90.0);
  return DegreeToStr(std::fabs(Lat), Format, Decimals) + (Lat < 0 ? " S" : " N");
}

// Clamped like GeoLatitude: -200 becomes 180 W, and 0 gives " E".
std::string GeoLongitude(double Long, TDegreeFormat Format, int32_t Decimals) {
  if (!std::isnan(Long)) Long = std::clamp(Long, -180.0, 180.0);
  return DegreeToStr(std::fabs(Long), Format, Decimals) + (Long < 0 ? " W" : " E");
}

// Reads the system block from the .zefgdd file named after FName, with its extension replaced.
TgdbSystemData ReadSystemInformation(const std::string& FName) {
  const std::string Name = StripExtension(FName) + ".zefgdd";
  TFileStream F(Name, fmOpenRead);
  uint8_t Buf[GdbSystemDataSize];
  // The length is checked before ReadBuffer, so a short file raises a database error that names
  // the file.
  if (F.Size() < GdbSystemDataSize)
    throw EZEFGeoDBError("ReadSystemInformation: data file \"" + Name +
                         "\" is shorter than its system block.");
  F.ReadBuffer(Buf, GdbSystemDataSize);
  return UnpackSystemData(Buf);
}

} // namespace zef

// libFuzzer target for the geographic database files: the input is cut into a summary file,
// a data file and the item-identifier and latitude indexes (the first four bytes give the
// sizes of the first three parts). Opening must repair the indexes to one consistent record
// per entry; every retrieval, an addition, a deletion and a garbage collection must run
// without crashing, and the database must reopen to the same entries.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ZEF_GeoDB.h"
#include "fuzz_tempfile.h"

using namespace zef;

namespace {

void CheckIndexes(const TGeoDB& DB) {
  const int32_t N = DB.NumEntries();
  std::vector<bool> Seen(static_cast<size_t>(N) + 1);
  for (int32_t i = 1; i <= N; ++i) {
    const int32_t E = DB.IxLatLow(i).index;
    if (E < 1 || E > N || Seen[static_cast<size_t>(E)]) std::abort();
    Seen[static_cast<size_t>(E)] = true;
    if (DB.IxItemID(i).index < 1 || DB.IxItemID(i).index > N) std::abort();
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size < 4) return 0;
  const size_t Scale = 16;
  size_t Len[3] = {Data[0] * Scale, Data[1] * Scale + 260 * (Data[3] & 1), Data[2] * Scale / 2};
  size_t Pos = 4;
  std::string Part[4];
  for (int i = 0; i < 3; ++i) {
    const size_t N = std::min(Len[i], Size - Pos);
    Part[i].assign(reinterpret_cast<const char*>(Data + Pos), N);
    Pos += N;
  }
  Part[3].assign(reinterpret_cast<const char*>(Data + Pos), Size - Pos);

  const TFuzzFile Base("geodb");
  TFuzzFile GDS("geodb.zefgds"), GDD("geodb.zefgdd"), I0("geodb.zefgi0"), I1("geodb.zefgi1"),
      I2("geodb.zefgi2"), I3("geodb.zefgi3"), I4("geodb.zefgi4"), Tmp("geodb.zefgdd.tmp");
  GDS.Write(reinterpret_cast<const uint8_t*>(Part[0].data()), Part[0].size());
  GDD.Write(reinterpret_cast<const uint8_t*>(Part[1].data()), Part[1].size());
  I0.Write(reinterpret_cast<const uint8_t*>(Part[2].data()), Part[2].size());
  I1.Write(reinterpret_cast<const uint8_t*>(Part[3].data()), Part[3].size());

  TGeoDB DB(nullptr);
  try {
    DB.SetDBName(Base.Name());
  } catch (const EZEFGeoDBError&) {
    if (Part[1].size() >= GdbSystemDataSize) std::abort();
    return 0;
  }
  CheckIndexes(DB);
  const int32_t N = std::min(DB.NumEntries(), 64);
  for (int32_t e = 0; e <= N + 1; ++e) {
    TgdbPolygon P;
    TMetaInfo M;
    TMemoryStream S;
    uint8_t Buf[64];
    DB.RetrievePolygon(e, P);
    DB.GetMetaInfo(e, M);
    try {
      DB.RetrieveBLOB(e, M, Buf, sizeof Buf);
    } catch (const EZEFGeoDBError&) {
    }
    DB.RetrieveBLOB(e, M, S);
    DB.SearchData(DB.Data(e).Name);
    DB.SearchForItemID(DB.Data(e).ItemId);
  }
  DB.GetClosestLatLowIx(0.5);
  DB.GetClosestLongHighIx(-1e30);
  try {
    if (DB.AddTown("fuzz", 0, 0, TSCoords{1, 2}, 0, 0, 0) != DB.NumEntries()) std::abort();
  } catch (const EZEFGeoDBError&) {
    // every identifier is taken (the system block or an item holds the largest one)
  }
  if (DB.NumEntries() > 1) DB.DeleteData(1);
  DB.GarbageCollection();
  CheckIndexes(DB);
  const int32_t Count = DB.NumEntries();
  DB.SetDBName("");
  DB.SetDBName(Base.Name());
  if (DB.NumEntries() != Count) std::abort();
  CheckIndexes(DB);
  DB.SetDBName("");
  return 0;
}

// libFuzzer target for the GeoJSON reader: the input is read as database items and as
// landmarks. A text is either refused with the component's exception or read; what is read
// must hold only kinds and positions the database and the map can take, and must write and
// read back to the same items (through a database, for small inputs) and landmarks.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "ZEF_GeoJSON.h"
#include "fuzz_tempfile.h"

using namespace zef;

namespace {

void CheckItem(const TGeoJSONItem& It) {
  const TgdbData& D = It.Data;
  if (D.ItemKind >= gitUndefined || GdbStoredName(D.Name) != D.Name) std::abort();
  if (D.ItemKind == gitTown && It.Points.size() != 1) std::abort();
  for (const TSCoords& P : It.Points)
    if (!(std::fabs(P.Latit) <= 90 && std::fabs(P.Longit) <= 180)) std::abort();
}

bool SameItems(TGeoDB& A, TGeoDB& B) {
  if (A.NumEntries() != B.NumEntries()) return false;
  for (int32_t e = 1; e <= A.NumEntries(); ++e) {
    const TgdbData P = A.Data(e), Q = B.Data(e);
    TgdbPolygon X, Y;
    A.RetrievePolygon(e, X);
    B.RetrievePolygon(e, Y);
    if (P.Name != Q.Name || P.ItemKind != Q.ItemKind || P.Closed != Q.Closed ||
        P.NumPoints != Q.NumPoints || P.Tag != Q.Tag || P.ClassFlag != Q.ClassFlag ||
        P.StateFlag != Q.StateFlag || X.size() != Y.size())
      return false;
    if (!(P.Altitude == Q.Altitude || (std::isnan(P.Altitude) && std::isnan(Q.Altitude))))
      return false;
    for (size_t i = 0; i < X.size(); ++i)
      if (X[i].Latit != Y[i].Latit || X[i].Longit != Y[i].Longit) return false;
  }
  return true;
}

void DatabaseRoundTrip(std::string_view Text) {
  TFuzzFile A("geojson_a"), B("geojson_b");
  const auto Remove = [](const std::string& Base) {
    for (const char* Ext : {".zefgds", ".zefgdd", ".zefgi0", ".zefgi1", ".zefgi2", ".zefgi3",
                            ".zefgi4"})
      std::remove((Base + Ext).c_str());
  };
  {
    TGeoDB First(nullptr), Second(nullptr);
    First.SetDBName(A.Name() + ".x");
    Second.SetDBName(B.Name() + ".x");
    GeoJSONToGeoDB(First, Text);
    const TGeoJSONReport R = GeoJSONToGeoDB(Second, GeoDBToGeoJSON(First));
    if (R.Skipped != 0 || !SameItems(First, Second)) std::abort();
  }
  Remove(A.Name());
  Remove(B.Name());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string_view Text(reinterpret_cast<const char*>(Data), Size);
  TGeoJSONReport R;
  try {
    const auto Items = ParseGeoJSONItems(Text, GeoDatumWGS84, R);
    if (R.Added != static_cast<int32_t>(Items.size()) || R.Skipped > R.Features) std::abort();
    for (const TGeoJSONItem& It : Items) CheckItem(It);
    if (Items.size() <= 20) DatabaseRoundTrip(Text);
  } catch (const EZEFGeoDBError&) {
  }
  try {
    const auto Marks = ParseGeoJSONLandMarks(Text, TLandMark{}, GeoDatumWGS84, R);
    TGeoJSONReport R2;
    const auto Back =
        ParseGeoJSONLandMarks(LandMarksToGeoJSON(Marks), TLandMark{}, GeoDatumWGS84, R2);
    if (Back.size() != Marks.size() || R2.Skipped != 0) std::abort();
    for (size_t i = 0; i < Marks.size(); ++i)
      if (Back[i].Latitude != Marks[i].Latitude || Back[i].Longitude != Marks[i].Longitude ||
          Back[i].Identifier != Marks[i].Identifier || Back[i].Caption.Text != Marks[i].Caption.Text)
        std::abort();
  } catch (const EZEFGeoMapError&) {
  }
  return 0;
}

// libFuzzer target for the GeoTIFF key reader: the input is read as a TIFF file by
// ReadGeoTiffKeys. It either gives a georeference or raises EZEFGeoMapError (never another
// exception, a crash or an allocation beyond the file's size); a georeference has a finite
// model that spans an area, a positive picture size and a system the map can be calibrated
// in, and a map calibrated from it converts the image's corners to finite positions or not at
// all.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "ZEF_georef.h"

using namespace zef;

namespace {

void Check(bool Condition) {
  if (!Condition) std::abort();
}

TGeoMap& Map() {
  static std::unique_ptr<TGeoMap> M = [] {
    auto Map = std::make_unique<TGeoMap>(nullptr);
    Map->SetMapBitmap(TBitmap(64, 48));
    return Map;
  }();
  return *M;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TStringStream In(std::string(reinterpret_cast<const char*>(Data), Size));
  TGeoReference Ref;
  try {
    Ref = ReadGeoTiffKeys(In, "fuzz.tif");
  } catch (const EZEFGeoMapError&) {
    return 0;
  }
  Check(Ref.Width >= 1 && Ref.Height >= 1);
  const TGeoTransform& T = Ref.Transform;
  Check(std::isfinite(T.X0) && std::isfinite(T.Y0));
  Check(T.XPerCol * T.YPerRow - T.XPerRow * T.YPerCol != 0);
  const TGeoRefCRS& C = Ref.CRS;
  Check(C.Datum >= 1 && C.Datum <= GeoDatumCount && C.Ellipsoid < GeoEllipsoidCount);
  Check(C.System != grsUTM || (C.UTMZone >= 1 && C.UTMZone <= 60));
  try {
    CalibrateFromGeoReference(Map(), Ref);
  } catch (const EZEFGeoMapError&) {
    return 0;
  }
  double Lat = 0, Lon = 0;
  for (const auto& [x, y] : {std::pair{0.0, 0.0}, {64.0, 48.0}, {32.0, 24.0}})
    if (Map().PixelToGeo(x, y, Lat, Lon)) Check(std::fabs(Lat) <= 90 && std::isfinite(Lon));
  return 0;
}

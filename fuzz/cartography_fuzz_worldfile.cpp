// libFuzzer target for the text readers of georeferenced images: the input is read as a world
// file (ParseWorldFile) and as a coordinate system in WKT (ParseWKT). Each either gives a
// result or raises EZEFGeoMapError; a world file's model is finite and spans an area, a
// coordinate system is one the map can be calibrated in, and a map calibrated from the two
// converts the image's corners to finite positions or not at all.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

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
  const std::string_view Text(reinterpret_cast<const char*>(Data), Size);
  TGeoReference Ref;
  bool HaveTransform = false;
  try {
    Ref.Transform = ParseWorldFile(Text);
    const TGeoTransform& T = Ref.Transform;
    Check(std::isfinite(T.X0) && std::isfinite(T.Y0));
    Check(T.XPerCol * T.YPerRow - T.XPerRow * T.YPerCol != 0);
    HaveTransform = true;
  } catch (const EZEFGeoMapError&) {
  }
  try {
    Ref.CRS = ParseWKT(Text);
    const TGeoRefCRS& C = Ref.CRS;
    Check(C.Datum >= 1 && C.Datum <= GeoDatumCount && C.Ellipsoid < GeoEllipsoidCount);
    Check(C.System != grsUTM || (C.UTMZone >= 1 && C.UTMZone <= 60));
    Check(C.ScaleFactor > 0 && std::isfinite(C.FalseEasting) && std::isfinite(C.FalseNorthing));
  } catch (const EZEFGeoMapError&) {
  }
  if (!HaveTransform) return 0;
  Ref.Source = "fuzz";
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

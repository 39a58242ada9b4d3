// Checks shared by the fuzz targets of the georeferenced-image readers: what a reader gives
// must be usable, and a map calibrated from it converts the image's corners to finite
// positions on the globe or not at all.
#pragma once

#include <cmath>
#include <cstdlib>
#include <memory>
#include <utility>

#include "ZEF_georef.h"

namespace zef::fuzz {

inline void Check(bool Condition) {
  if (!Condition) std::abort();
}

// A finite model whose pixel axes span an area.
inline void CheckTransform(const TGeoTransform& T) {
  Check(std::isfinite(T.X0) && std::isfinite(T.Y0));
  Check(T.XPerCol * T.YPerRow - T.XPerRow * T.YPerCol != 0);
}

// A system of the built-in tables that the map can be calibrated in.
inline void CheckSystem(const TGeoRefCRS& C) {
  Check(C.Datum >= 1 && C.Datum <= GeoDatumCount && C.Ellipsoid < GeoEllipsoidCount);
  Check(C.System != grsUTM || (C.UTMZone >= 1 && C.UTMZone <= 60));
  Check(C.ScaleFactor > 0 && std::isfinite(C.FalseEasting) && std::isfinite(C.FalseNorthing));
}

// Calibrates a map of a 64 x 48 image from Ref (a refusal is fine) and converts its corners
// and centre.
inline void CheckCalibratedMap(const TGeoReference& Ref) {
  static std::unique_ptr<TGeoMap> Map = [] {
    auto M = std::make_unique<TGeoMap>(nullptr);
    M->SetMapBitmap(TBitmap(64, 48));
    return M;
  }();
  try {
    CalibrateFromGeoReference(*Map, Ref);
  } catch (const EZEFGeoMapError&) {
    return;
  }
  Check(Map->Datum() == Ref.CRS.Datum);
  double Lat = 0, Lon = 0;
  for (const auto& [x, y] : {std::pair{0.0, 0.0}, {64.0, 48.0}, {32.0, 24.0}})
    if (Map->PixelToGeo(x, y, Lat, Lon)) Check(std::fabs(Lat) <= 90 && std::isfinite(Lon));
}

} // namespace zef::fuzz

// Internal to the georeferenced-image units: helpers shared by the WKT, GeoTIFF and
// calibration sources.
#pragma once

#include <string>

#include "ZEF_georef.h"

namespace zef {

// Raises EZEFGeoMapError "<Name>: <Why>".
[[noreturn]] void GeoRefFail(const std::string& Name, const std::string& Why);

// A transverse Mercator on Datum (degrees, scale factor, metres); the UTM zone when the
// parameters are a zone's.
TGeoRefCRS TransverseMercatorCRS(int32_t Datum, double CentralMeridian, double LatitudeOfOrigin,
                                 double ScaleFactor, double FalseEasting, double FalseNorthing);

} // namespace zef

// Georeferenced images: a TGeoMap calibrated from what the image's files say about it.
//
// Sources. A GeoTIFF file carries its georeference in its GeoKeys (model type, geographic or
// projected coordinate system, units) with a tie point and pixel scale or a model
// transformation. Any image may have a world file beside it (six numbers, see
// ParseWorldFile) and a .prj file with its coordinate system as WKT (version 1 as GIS
// programs write it, ESRI's form included, or version 2). OpenGeoreferencedImage takes a
// GeoTIFF's own keys first and the world file otherwise.
//
// Pixel positions. The map's pixel coordinates run along the pixels' edges: (0, 0) is the
// image's top-left corner, pixel (i, j) covers i..i+1 by j..j+1 and its centre is
// (i + 0.5, j + 0.5); the image's corners are (0, 0) and (width, height), the positions GDAL
// reports as its corner coordinates. A world file gives the position of the centre of the
// top-left pixel, which is map position (0.5, 0.5). A GeoTIFF tie point of raster type
// PixelIsArea ties a pixel's corner; one of PixelIsPoint ties its centre (half a pixel is
// added, as GDAL does by default).
//
// Coordinate systems. Recognised: geographic longitude and latitude in degrees on a
// built-in datum (EPSG codes 4326, 4258, 4269, 4230, 4267, ... of the datums FindDatumByEPSG
// knows, or the datum's name); UTM on such a datum (EPSG 326zz and 327zz of WGS 84, 322zz and
// 323zz of WGS 72, 258zz of ETRS89, 269zz of NAD83, 267zz of NAD27, 230zz of ED50, or a
// transverse Mercator whose parameters are a UTM zone's); transverse Mercator with any central
// meridian, latitude of origin, scale factor and false origin on a built-in datum (by
// parameters, or EPSG 31466..31469 Gauss-Krueger on DHDN, 27700 British National Grid).
// Refused with the reason: other projections, angular units other than degrees, linear units
// other than metres, a prime meridian other than Greenwich, unknown datums, geocentric
// systems.
// Without a .prj a world file's coordinates are taken as WGS 84 longitude and latitude when
// all four corners of the image lie within +-180 and +-90 degrees, and refused otherwise
// (projected coordinates say nothing of their projection); TGeoReference::Assumption says
// so. A caller that knows the system passes it to CalibrateFromGeoReference.
//
// The calibration. A geographic system gives cmEquiRect, UTM gives cmUTM with the zone, the
// hemisphere and the datum's ellipsoid; both with control points at the image's four corners
// and centre, whose positions the file's affine model gives exactly, so the fit reproduces
// it (residuals at rounding level). A transverse Mercator that is not UTM is calibrated as
// cmUTM in the zone of the image's centre with a 5 x 5 grid of control points converted into
// that zone: exact where the two projections share their central meridian (Gauss-Krueger
// zones 3 and 5 on 9 and 15 degrees), otherwise within what CalibResiduals reports (3e-5
// pixel at most for a 1.3 km sheet of 20 m pixels on the British National Grid, whose
// meridian lies a degree from its zone's). The map keeps the file's
// datum (TGeoMap::Datum), so positions in other datums are converted when drawn over it.
// Nothing is written next to the image.
//
// Errors raise EZEFGeoMapError with the file's name (or the name the text was given under)
// and the reason: "alps.tfw: line 3: \"12,5\" is not a number", "alps.prj: the projection
// \"Lambert_Conformal_Conic_2SP\" is not one the map supports (geographic, UTM and transverse
// Mercator)". A map is unchanged by a refused file.
//
// Contents
//   1. Types                 3. GeoTIFF keys
//   2. World files and WKT   4. Calibrating a map
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ZEF_geobasics.h"
#include "ZEF_geomap.h"
#include "rtl/streams.h"

namespace zef {

// ---- 1. Types -----------------------------------------------------------------------------

enum TGeoRefSystem : uint8_t { grsGeographic, grsUTM, grsTransverseMercator };

// A coordinate system the map can be calibrated in. Angles in degrees, lengths in metres.
struct TGeoRefCRS {
  TGeoRefSystem System = grsGeographic;
  int32_t Datum = GeoDatumWGS84;      // the number HelmertTransform knows it by
  TGeoEllipsoid Ellipsoid = gelWGS84; // the datum's ellipsoid
  int32_t EPSG = 0;                   // the code it was given by; 0 when given by parameters
  int32_t UTMZone = 0;                // grsUTM: 1..60
  bool UTMSouth = false;              // grsUTM: northings carry the false northing 10000000 m
  // grsTransverseMercator (for grsUTM the zone's values).
  double CentralMeridian = 0;
  double LatitudeOfOrigin = 0;
  double ScaleFactor = 1;
  double FalseEasting = 0;
  double FalseNorthing = 0;
  std::string Name; // as the file names it, or as we name an EPSG code ("WGS 84 / UTM zone 32N")
};

// The affine model of a georeferenced image: world X (longitude or easting) and Y (latitude
// or northing) of map position (x, y), x and y along the pixels' edges (see above):
//   X = X0 + XPerCol * x + XPerRow * y,   Y = Y0 + YPerCol * x + YPerRow * y.
// The numbers of GDAL's geotransform, in its order.
struct TGeoTransform {
  double X0 = 0, XPerCol = 1, XPerRow = 0, Y0 = 0, YPerCol = 0, YPerRow = 1;
  double X(double x, double y) const { return X0 + XPerCol * x + XPerRow * y; }
  double Y(double x, double y) const { return Y0 + YPerCol * x + YPerRow * y; }
};

// A georeference: the model, the coordinate system, where they came from ("alps.tfw and
// alps.prj", "the GeoTIFF keys of alps.tif") and what was assumed for lack of information
// (empty when nothing was).
struct TGeoReference {
  TGeoTransform Transform;
  TGeoRefCRS CRS;
  std::string Source;
  std::string Assumption;
  int32_t Width = 0, Height = 0; // the picture's size where the source gives it (GeoTIFF)
};

// ---- 2. World files and WKT ---------------------------------------------------------------

// Reads a world file's text: six lines, each one number (A, D, B, E, C, F: the pixel's size
// in X along a row, its rotation terms, its size in Y along a column, usually negative, and X
// and Y of the centre of the top-left pixel), blanks and line ends of any system around them,
// empty lines after them. Refused: fewer or more numbers, a line that is not one finite
// number (locale-free: "12,5" is refused), pixel axes that do not span an area (A E - B D =
// 0). Name opens the messages.
TGeoTransform ParseWorldFile(std::string_view Text, const std::string& Name = "world file");
// The world file beside an image, empty when there is none: for "alps.tif" the first that
// exists of alps.tfw, alps.tifw, alps.wld, each in lower and then upper case (likewise .pgw
// for .png, .jgw for .jpg and .jpeg, .bpw for .bmp).
std::string FindWorldFile(const std::string& ImageFile);
// Reads a coordinate system written as WKT (see the recognised ones above).
TGeoRefCRS ParseWKT(std::string_view Text, const std::string& Name = "coordinate system");
// The coordinate system of an EPSG code among the recognised ones; others are refused.
TGeoRefCRS CRSFromEPSG(int32_t Code, const std::string& Name = "coordinate system");

// ---- 3. GeoTIFF keys ----------------------------------------------------------------------

// Reads the georeference of a TIFF file from the stream's position: the GeoKeys and the tie
// point with pixel scale, or the model transformation, and the picture's size. Refused: a stream
// that is not a TIFF file, one without GeoKeys or without tie point and scale or transformation,
// several tie points without a scale (a warped image), a rotated or sheared transformation of zero
// area, geocentric and unknown systems, units other than degrees and metres. Name opens the
// messages.
TGeoReference ReadGeoTiffKeys(TStream& Stream, const std::string& Name = "GeoTIFF");

// ---- 4. Calibrating a map -----------------------------------------------------------------

// The georeference of an image file: its GeoTIFF keys (.tif, .tiff), otherwise its world
// file with the .prj beside it. Refused when there is none, with the reason.
TGeoReference ReadGeoReference(const std::string& ImageFile);
// Calibrates Map, whose image is already loaded, from Ref (see above): the calibration data,
// the model, the map's datum. Refused for a map without image and for a model whose corners
// are not finite or (geographic) lie beyond the poles.
void CalibrateFromGeoReference(TGeoMap& Map, const TGeoReference& Ref);
// Reads the georeference of ImageFile, loads the image (BMP, PNG, JPEG or TIFF) as the map's
// image and calibrates the map. The map is unchanged when any of it is refused.
TGeoReference OpenGeoreferencedImage(TGeoMap& Map, const std::string& ImageFile);

} // namespace zef

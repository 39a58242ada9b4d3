// Georeferenced images: finding an image's georeference and calibrating a map from it.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ZEF_georef.h"
#include "georef_internal.h"
#include "rtl/files.h"
#include "rtl/strings.h"

namespace zef {
namespace {

// World files and .prj texts are a few hundred bytes; anything far larger is not one.
constexpr int64_t kMaxSideFileBytes = 1 << 20;

std::string ReadSideFile(const std::string& FileName) {
  TFileStream F(FileName, fmOpenRead | fmShareDenyWrite);
  const int64_t Size = F.Size();
  // The size is checked before the buffer below is allocated from it, so an oversized file is
  // refused without being read.
  if (Size > kMaxSideFileBytes)
    GeoRefFail(ExtractFileName(FileName), "the file has " + std::to_string(Size) +
                                              " bytes, too many for a world or .prj file");
  std::string Text(static_cast<std::size_t>(Size), '\0');
  int64_t Got = 0;
  // Read may return fewer bytes than asked, so reading goes on until Size bytes are in or a read
  // returns nothing.
  while (Got < Size) {
    const int64_t N = F.Read(Text.data() + Got, Size - Got);
    if (N <= 0) break;
    Got += N;
  }
  // If the stream ended early, the text is cut to the bytes actually read instead of keeping
  // trailing zero bytes.
  Text.resize(static_cast<std::size_t>(Got));
  return Text;
}

bool IsTiffName(const std::string& FileName) {
  // The extension is lower-cased first, so "MAP.TIF" and "map.Tiff" both count.
  const std::string Ext = LowerCase(ExtractFileExt(FileName));
  return Ext == ".tif" || Ext == ".tiff";
}

// The calibration a georeference gives an image of W x H pixels.
struct TBuiltCalibration {
  std::vector<TCalQuad> Points;
  TCalibModel Model = cmUndefined;
  // Stays -1 unless the model is UTM; the geographic case leaves it and UTMSouth untouched.
  int32_t UTMZone = -1;
  bool UTMSouth = false;
};

// Latitude and longitude (degrees) of a transverse Mercator position.
void InverseTM(const TGeoRefCRS& C, double Easting, double Northing, double& Lat, double& Lon) {
  const double Rad = M_PI / 180;
  // Removes the false origin and the scale factor; adding the meridian's arc length at the
  // latitude of origin makes y a distance from the equator, as TMToLatLong takes it with the
  // central meridian in radians.
  const double x = (Easting - C.FalseEasting) / C.ScaleFactor;
  const double y = (Northing - C.FalseNorthing) / C.ScaleFactor +
                   ArcLengthOfMeridian(C.LatitudeOfOrigin * Rad, C.Ellipsoid);
  TMToLatLong(x, y, C.CentralMeridian * Rad, C.Ellipsoid, Lat, Lon);
  // Back from radians to degrees.
  Lat /= Rad;
  Lon /= Rad;
}

TBuiltCalibration BuildCalibration(const TGeoReference& Ref, int32_t W, int32_t H) {
  const std::string& Name = Ref.Source;
  // A zero or negative size is refused before any point is built.
  if (W < 1 || H < 1) GeoRefFail(Name, "the map has no image to calibrate");
  const TGeoTransform& T = Ref.Transform;
  const TGeoRefCRS& C = Ref.CRS;
  // A system built by the caller is checked as the readers check theirs.
  if (C.Datum < 1 || C.Datum > GeoDatumCount || C.Ellipsoid >= GeoEllipsoidCount)
    GeoRefFail(Name, "the datum or ellipsoid is not one of the built-in ones");
  if (C.System == grsUTM && (C.UTMZone < 1 || C.UTMZone > 60))
    GeoRefFail(Name, "the UTM zone " + std::to_string(C.UTMZone) + " is not one of 1 to 60");
  // The negated form makes NaN fail the test, since every comparison with NaN is false.
  if (C.System == grsTransverseMercator &&
      !(C.ScaleFactor > 0 && std::isfinite(C.ScaleFactor) && std::fabs(C.CentralMeridian) <= 180 &&
        std::fabs(C.LatitudeOfOrigin) < 90 && std::isfinite(C.FalseEasting) &&
        std::isfinite(C.FalseNorthing)))
    GeoRefFail(Name, "the transverse Mercator's parameters are out of range");
  TBuiltCalibration B;
  // The corners and the centre: exact points of the file's affine model.
  const TPoint Five[] = {{0, 0}, {W, 0}, {0, H}, {W, H}, {W / 2, H / 2}};
  // Rejects infinite or NaN positions, which an extreme transform can give at the corners.
  auto Finite = [&](double X, double Y) {
    if (!std::isfinite(X) || !std::isfinite(Y))
      GeoRefFail(Name, "the image's corners are not finite positions");
  };
  switch (C.System) {
    case grsGeographic:
      B.Model = cmEquiRect;
      for (const TPoint& P : Five) {
        // In a geographic system the transform gives longitude as X and latitude as Y; each point
        // stores latitude, longitude, then the pixel.
        const double Lon = T.X(P.X, P.Y), Lat = T.Y(P.X, P.Y);
        Finite(Lon, Lat);
        // The !(a <= b) form also refuses NaN; longitudes up to 540 pass unwrapped. The message
        // names the assumption only when one was made, that is, when no .prj gave the system.
        if (!(std::fabs(Lat) <= 90) || !(std::fabs(Lon) <= 540))
          GeoRefFail(Name,
                     "the image's corners lie beyond +-90 degrees of latitude or +-540 of "
                     "longitude" +
                         std::string(Ref.Assumption.empty()
                                         ? ""
                                         : ": its coordinates are not longitude and latitude, "
                                           "and no .prj says which projection they are in"));
        B.Points.push_back({Lat, Lon, P.X, P.Y});
      }
      break;
    case grsUTM:
      B.Model = cmUTM;
      B.UTMZone = C.UTMZone;
      B.UTMSouth = C.UTMSouth;
      for (const TPoint& P : Five) {
        const double E = T.X(P.X, P.Y), N = T.Y(P.X, P.Y);
        Finite(E, N);
        // UTM points store northing and easting in the slots that hold latitude and longitude
        // above.
        B.Points.push_back({N, E, P.X, P.Y});
      }
      break;
    case grsTransverseMercator: {
      // Into the UTM zone of the image's centre, on a 5 x 5 grid.
      double Lat = 0, Lon = 0;
      // The centre uses W / 2.0, so an odd width is not rounded as in the integer centre of Five.
      InverseTM(C, T.X(W / 2.0, H / 2.0), T.Y(W / 2.0, H / 2.0), Lat, Lon);
      int32_t Zone = 0;
      char Band = ' ';
      if (std::isfinite(Lat) && std::isfinite(Lon)) GeoToUTMZone(Lat, Lon, Zone, Band);
      // Zone stays 0 when the centre is not finite, and any zone below 1 is refused here.
      if (Zone < 1)
        GeoRefFail(Name, "the image's centre lies outside the UTM zones (latitudes -80 to 84)");
      B.Model = cmUTM;
      B.UTMZone = Zone;
      // The hemisphere follows the centre; every grid point is projected into this one zone and
      // hemisphere, even points that lie across a zone edge or the equator.
      B.UTMSouth = Lat < 0;
      for (int32_t j = 0; j <= 4; ++j)
        for (int32_t i = 0; i <= 4; ++i) {
          // The product is taken in 64 bits because W * 4 can overflow int32 for huge widths. For
          // W = 1001 the columns are 0, 250, 500, 750 and 1001.
          const int32_t x = static_cast<int32_t>(int64_t{W} * i / 4);
          const int32_t y = static_cast<int32_t>(int64_t{H} * j / 4);
          double PLat = 0, PLon = 0, E = 0, N = 0;
          InverseTM(C, T.X(x, y), T.Y(x, y), PLat, PLon);
          LatLongToUTMInZone(PLat, PLon, Zone, B.UTMSouth, C.Ellipsoid, E, N);
          Finite(E, N);
          B.Points.push_back({N, E, x, y});
        }
      break;
    }
  }
  return B;
}

} // namespace

TGeoReference ReadGeoReference(const std::string& ImageFile) {
  const std::string Shown = ExtractFileName(ImageFile);
  // Checked first so a missing image gives this message rather than a failure from opening a
  // stream.
  if (!FileExists(ImageFile)) GeoRefFail(Shown, "file not found");
  if (IsTiffName(ImageFile)) {
    TFileStream F(ImageFile, fmOpenRead | fmShareDenyWrite);
    try {
      // Only this path fills the reference's Width and Height; the world-file path does not set
      // them.
      return ReadGeoTiffKeys(F, Shown);
    } catch (const EZEFGeoMapError&) {
      // A TIFF without georeference of its own may still have a world file.
      if (FindWorldFile(ImageFile).empty()) throw;
    }
  }
  const std::string World = FindWorldFile(ImageFile);
  if (World.empty())
    GeoRefFail(Shown, "no georeference: neither GeoTIFF keys nor a world file beside the image");
  TGeoReference R;
  R.Transform = ParseWorldFile(ReadSideFile(World), ExtractFileName(World));
  R.Source = ExtractFileName(World);
  std::string Prj = ChangeFileExt(ImageFile, ".prj");
  // The upper-case name is tried only when the lower-case one is missing.
  if (!FileExists(Prj)) Prj = ChangeFileExt(ImageFile, ".PRJ");
  if (FileExists(Prj)) {
    R.CRS = ParseWKT(ReadSideFile(Prj), ExtractFileName(Prj));
    R.Source += " and " + ExtractFileName(Prj);
  } else {
    // The default-constructed system named WGS 84, with Assumption set so BuildCalibration can
    // explain a refused corner.
    R.CRS = TGeoRefCRS{};
    R.CRS.Name = "WGS 84";
    R.Assumption =
        "no .prj beside the image: its coordinates are taken as WGS 84 longitude and "
        "latitude";
  }
  return R;
}

void CalibrateFromGeoReference(TGeoMap& Map, const TGeoReference& Ref) {
  // Built against the map's current image, so when the image changes Map.SetMapImgFile must come
  // first.
  const TBuiltCalibration B = BuildCalibration(Ref, Map.MapImgWidth(), Map.MapImgHeight());
  TCalibData D = Map.CalibData();
  // Calibration lines, corners and resolution are cleared so only the georeference's points
  // remain.
  D.NumCalLines = 0;
  for (TCalibLine& L : D.CalLines) L.NumPoints = 0;
  D.Corners = {};
  D.Resolution = 0;
  // Five points for geographic and UTM systems, twenty-five for a general transverse Mercator.
  D.NumCalQuads = static_cast<int32_t>(B.Points.size());
  for (std::size_t i = 0; i < B.Points.size(); ++i) D.CalQuads[i] = B.Points[i];
  D.UTMZone = B.UTMZone;
  D.UTMSouth = B.UTMSouth;
  D.Ellipsoid = Ref.CRS.Ellipsoid;
  D.Datum = Ref.CRS.Datum;
  D.MapFName = Map.MapImgFile();
  Map.SetCalibData(D);
  Map.SetCalibModel(B.Model);
}

TGeoReference OpenGeoreferencedImage(TGeoMap& Map, const std::string& ImageFile) {
  const TGeoReference Ref = ReadGeoReference(ImageFile);
  // The calibration is built for the image's size before the image is taken, so that one
  // the size refuses leaves the map as it was. A GeoTIFF gives its size; other images are
  // decoded for it.
  if (Ref.Width > 0 && Ref.Height > 0) {
    // The result is discarded: this call only throws for a system or size the build refuses.
    BuildCalibration(Ref, Ref.Width, Ref.Height);
  } else {
    TBitmap Probe;
    Probe.LoadFromFile(ImageFile);
    // Images without a size in their reference are loaded in full here just for their width and
    // height.
    BuildCalibration(Ref, Probe.Width(), Probe.Height());
  }
  Map.SetMapImgFile(ImageFile);
  // This builds the calibration a second time, now from the map's own image size.
  CalibrateFromGeoReference(Map, Ref);
  return Ref;
}

} // namespace zef

// Georeferenced images: the GeoTIFF keys, tie points, pixel scale and model transformation,
// read through libgeotiff over libtiff from a TStream.
#include <geokeys.h>
#include <geotiff.h>
#include <geovalues.h>
#include <tiffio.h>
#include <xtiffio.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

#include "ZEF_georef.h"
#include "georef_internal.h"

namespace zef {
namespace {

// libtiff reads the file through these, from the stream's position on.
struct TTiffSource {
  // Reads a GeoTIFF's coordinate system and pixel-to-model transform through libtiff and
  // libgeotiff, feeding libtiff from a TStream. ReadGeoTiffKeys opens the TIFF with client
  // callbacks that read and seek inside a TTiffSource window starting at the stream's current
  // position, and the error handler keeps libtiff's first message in that same source for the
  // failure text. CRSOfKeys turns the GeoKeys into a TGeoRefCRS, TransformOfTags turns the matrix
  // or the tie point and pixel scale into a TGeoTransform, and the image's width and height go
  // into the result as well. The handles are owned by unique_ptr deleters, so a thrown failure
  // still releases them.
  TStream* Stream = nullptr;
  // Start is the stream position of the TIFF's first byte; libtiff's offsets are relative to it,
  // and Size counts the bytes from Start to the stream's end.
  int64_t Start = 0;
  int64_t Size = 0;
  // The first error libtiff reported; empty when there was none.
  std::string Error;
};

tmsize_t SrcRead(thandle_t H, void* Buf, tmsize_t N) {
  auto* S = static_cast<TTiffSource*>(H);
  try {
    // Exceptions are kept out of libtiff's C code; a failed read becomes -1.
    return static_cast<tmsize_t>(S->Stream->Read(Buf, static_cast<int64_t>(N)));
  } catch (...) {
    return -1;
  }
}
// The file is only read, so every write fails.
tmsize_t SrcWrite(thandle_t, void*, tmsize_t) { return -1; }
toff_t SrcSeek(thandle_t H, toff_t Off, int Whence) {
  auto* S = static_cast<TTiffSource*>(H);
  const int64_t Rel = static_cast<int64_t>(Off);
  int64_t To = Rel;
  // SEEK_CUR works from the stream's own position and SEEK_END from Size; SEEK_SET uses Off as is.
  // Example: Start = 100, stream at 150, SEEK_CUR + 10 gives To = 60 and the stream moves to 160.
  if (Whence == SEEK_CUR)
    To = S->Stream->Position() - S->Start + Rel;
  else if (Whence == SEEK_END)
    To = S->Size + Rel;
  // A negative target is refused before the stream moves.
  if (To < 0) return static_cast<toff_t>(-1);
  try {
    S->Stream->SetPosition(S->Start + To);
  } catch (...) {
    return static_cast<toff_t>(-1);
  }
  // libtiff gets back the position relative to Start.
  return static_cast<toff_t>(To);
}
// Closing does nothing: the stream belongs to the caller.
int SrcClose(thandle_t) { return 0; }
toff_t SrcSize(thandle_t H) { return static_cast<toff_t>(static_cast<TTiffSource*>(H)->Size); }
// No mapping is offered, so libtiff reads through SrcRead.
int SrcMap(thandle_t, void**, toff_t*) { return 0; }
void SrcUnmap(thandle_t, void*, toff_t) {}

int OnTiffError(TIFF*, void* User, const char*, const char* Fmt, va_list Args) {
  auto* S = static_cast<TTiffSource*>(User);
  // Only the first message is kept; vsnprintf cuts it to the 255 characters that fit.
  if (S->Error.empty()) {
    char Text[256];
    std::vsnprintf(Text, sizeof Text, Fmt, Args);
    S->Error = Text;
  }
  return 1;
}
// Warnings are ignored.
int OnTiffWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }
// libgeotiff's messages are ignored; the checks on the keys' values report failures.
void OnGeoTiffError(GTIF*, int, const char*, ...) {}

struct TTiffCloser {
  void operator()(TIFF* T) const { XTIFFClose(T); }
};
struct TGtifFree {
  void operator()(GTIF* G) const { GTIFFree(G); }
};
struct TOptionsFree {
  void operator()(TIFFOpenOptions* O) const { TIFFOpenOptionsFree(O); }
};

// Reads one SHORT key; Default when the file does not have it.
int32_t ShortKey(GTIF* G, geokey_t Key, int32_t Default) {
  unsigned short V = 0;
  // GTIFKeyGetSHORT returns the number of values it read, so 1 means the key is present.
  return GTIFKeyGetSHORT(G, Key, &V, 0, 1) == 1 ? V : Default;
}

bool DoubleKey(GTIF* G, geokey_t Key, double& V) {
  // A present but infinite or NaN value also gives false.
  return GTIFKeyGetDOUBLE(G, Key, &V, 0, 1) == 1 && std::isfinite(V);
}

// Tags of doubles: Count receives their number; nullptr when absent.
const double* DoubleTag(TIFF* T, ttag_t Tag, uint32_t& Count) {
  // These tags are fetched as a 16-bit count and a pointer to the values held by the open TIFF.
  uint16_t N16 = 0;
  double* Data = nullptr;
  Count = 0;
  if (!TIFFGetField(T, Tag, &N16, &Data) || !Data) return nullptr;
  Count = N16;
  return Data;
}

int32_t DatumOfGeographicKeys(GTIF* G, const std::string& Name) {
  const int32_t GeogType = ShortKey(G, GeographicTypeGeoKey, 0);
  // Degrees are the default when the key is absent; 9122 is accepted as well.
  const int32_t Units = ShortKey(G, GeogAngularUnitsGeoKey, Angular_Degree);
  if (Units != Angular_Degree && Units != 9122)
    GeoRefFail(Name, "the angular unit " + std::to_string(Units) + " is not degrees");
  if (ShortKey(G, GeogPrimeMeridianGeoKey, PM_Greenwich) != PM_Greenwich)
    GeoRefFail(Name, "the prime meridian is not Greenwich");
  int32_t Code = GeogType;
  // A user-defined or absent geographic type falls back to the datum key; either code goes to the
  // same EPSG datum lookup.
  if (GeogType == KvUserDefined || GeogType == 0) Code = ShortKey(G, GeogGeodeticDatumGeoKey, 0);
  if (Code == 0 || Code == KvUserDefined)
    GeoRefFail(Name, "the geographic system is neither an EPSG code nor a datum's");
  const int32_t Datum = FindDatumByEPSG(Code);
  if (Datum == 0)
    GeoRefFail(Name, "EPSG:" + std::to_string(Code) + " is not one of the built-in datums");
  return Datum;
}

TGeoRefCRS CRSOfKeys(GTIF* G, const std::string& Name) {
  const int32_t Model = ShortKey(G, GTModelTypeGeoKey, 0);
  if (Model == ModelTypeGeocentric)
    GeoRefFail(Name, "a geocentric model cannot georeference an image");
  if (Model == ModelTypeGeographic) {
    const int32_t Datum = DatumOfGeographicKeys(G, Name);
    TGeoRefCRS C;
    C.Datum = Datum;
    C.Ellipsoid = GeoDatumInfo(Datum).Ellipsoid;
    const int32_t Type = ShortKey(G, GeographicTypeGeoKey, 0);
    // KvUserDefined is not an EPSG code, so it becomes 0.
    C.EPSG = Type != KvUserDefined ? Type : 0;
    C.Name = std::string(GeoDatumInfo(Datum).Name);
    return C;
  }
  if (Model != ModelTypeProjected)
    GeoRefFail(Name, Model == 0 ? "the GeoKeys give no model type"
                                : "the model type " + std::to_string(Model) + " is unknown");
  // The metre is assumed when the unit key is absent.
  const int32_t Units = ShortKey(G, ProjLinearUnitsGeoKey, Linear_Meter);
  if (Units != Linear_Meter)
    GeoRefFail(Name, "the linear unit " + std::to_string(Units) + " is not the metre");
  const int32_t PCS = ShortKey(G, ProjectedCSTypeGeoKey, KvUserDefined);
  // A projected code goes whole to CRSFromEPSG, which fails for any code it does not list.
  if (PCS != KvUserDefined) return CRSFromEPSG(PCS, Name);
  const int32_t Datum = DatumOfGeographicKeys(G, Name);
  const int32_t Projection = ShortKey(G, ProjectionGeoKey, KvUserDefined);
  // EPSG's UTM conversions: 16001..16060 north, 16101..16160 south.
  if ((Projection >= 16001 && Projection <= 16060) ||
      (Projection >= 16101 && Projection <= 16160)) {
    const bool South = Projection >= 16101;
    // Example: 16032 gives zone 32 north with central meridian 9; 16133 gives zone 33 south with a
    // false northing of ten million. TransverseMercatorCRS then returns them as UTM zones.
    const int32_t Zone = Projection - (South ? 16100 : 16000);
    return TransverseMercatorCRS(Datum, 6.0 * Zone - 183, 0, 0.9996, 500000, South ? 10000000 : 0);
  }
  if (Projection != KvUserDefined)
    GeoRefFail(Name, "the projection EPSG:" + std::to_string(Projection) +
                         " is not one the map supports (geographic, UTM and transverse Mercator)");
  // Only a user-defined projection gets here, and its method must be transverse Mercator.
  const int32_t Trans = ShortKey(G, ProjCoordTransGeoKey, 0);
  if (Trans != CT_TransverseMercator)
    GeoRefFail(Name, "the projection method " + std::to_string(Trans) +
                         " is not one the map supports (geographic, UTM and transverse Mercator)");
  double CM = 0, Lat0 = 0, K = 1, FE = 0, FN = 0;
  // Natural-origin keys are preferred, with the centre keys as fallback; absent keys keep the
  // defaults set above.
  if (!DoubleKey(G, ProjNatOriginLongGeoKey, CM)) DoubleKey(G, ProjCenterLongGeoKey, CM);
  if (!DoubleKey(G, ProjNatOriginLatGeoKey, Lat0)) DoubleKey(G, ProjCenterLatGeoKey, Lat0);
  DoubleKey(G, ProjScaleAtNatOriginGeoKey, K);
  DoubleKey(G, ProjFalseEastingGeoKey, FE);
  DoubleKey(G, ProjFalseNorthingGeoKey, FN);
  if (!(std::fabs(CM) <= 180) || !(std::fabs(Lat0) < 90) || !(K > 0 && K < 10) ||
      !(std::fabs(FE) < 1e8) || !(std::fabs(FN) < 1e8))
    GeoRefFail(Name, "the transverse Mercator's parameters are out of range");
  return TransverseMercatorCRS(Datum, CM, Lat0, K, FE, FN);
}

TGeoTransform TransformOfTags(TIFF* T, bool PixelIsPoint, const std::string& Name) {
  uint32_t NTies = 0, NScale = 0, NMatrix = 0;
  const double* Ties = DoubleTag(T, TIFFTAG_GEOTIEPOINTS, NTies);
  const double* Scale = DoubleTag(T, TIFFTAG_GEOPIXELSCALE, NScale);
  const double* Matrix = DoubleTag(T, TIFFTAG_GEOTRANSMATRIX, NMatrix);
  TGeoTransform G;
  // A matrix with all 16 elements takes precedence over tie points.
  if (Matrix && NMatrix >= 16) {
    // X = m0 I + m1 J + m3, Y = m4 I + m5 J + m7.
    G.XPerCol = Matrix[0];
    G.XPerRow = Matrix[1];
    G.X0 = Matrix[3];
    G.YPerCol = Matrix[4];
    G.YPerRow = Matrix[5];
    G.Y0 = Matrix[7];
  } else if (Ties && NTies >= 6 && Scale && NScale >= 2) {
    // Several tie points with a scale are refused rather than reading the first alone.
    if (NTies > 6)
      GeoRefFail(Name, std::to_string(NTies / 6) +
                           " tie points with a pixel scale: only one is read (a warped image "
                           "is not an affine one)");
    // Raster (I, J) lies at model (X, Y); J grows downwards while Y grows upwards.
    G.XPerCol = Scale[0];
    G.YPerRow = -Scale[1];
    // Example: tie (2, 3) at (500000, 5000000) with scale (10, 10) gives X0 = 500000 - 20 = 499980
    // and Y0 = 5000000 + 30 = 5000030.
    G.X0 = Ties[3] - Ties[0] * Scale[0];
    G.Y0 = Ties[4] + Ties[1] * Scale[1];
  } else if (Ties && NTies >= 6) {
    GeoRefFail(Name, std::to_string(NTies / 6) +
                         " tie points without a pixel scale (a warped image) cannot be read "
                         "as an affine model");
  } else {
    GeoRefFail(Name, "the file has neither tie point and pixel scale nor a model transformation");
  }
  // A raster position of PixelIsPoint is a pixel's centre: map position (I + 0.5, J + 0.5).
  if (PixelIsPoint) {
    // Moves back half a column and half a row, as the world-file reader does for its centre
    // position.
    G.X0 -= 0.5 * (G.XPerCol + G.XPerRow);
    G.Y0 -= 0.5 * (G.YPerCol + G.YPerRow);
  }
  // The determinant of the pixel's axes; zero or non-finite means no usable affine model.
  const double Area = G.XPerCol * G.YPerRow - G.XPerRow * G.YPerCol;
  if (!std::isfinite(G.X0) || !std::isfinite(G.Y0) || !std::isfinite(Area) || Area == 0)
    GeoRefFail(Name, "the pixel's axes span no area or are not finite");
  return G;
}

} // namespace

TGeoReference ReadGeoTiffKeys(TStream& Stream, const std::string& Name) {
  // The tag extender that makes libtiff keep the GeoTIFF tags is installed once.
  static std::once_flag Installed;
  std::call_once(Installed, [] { XTIFFInitialize(); });

  TTiffSource Src;
  Src.Stream = &Stream;
  // The TIFF may begin anywhere in the stream; every offset libtiff uses is relative to Start.
  Src.Start = Stream.Position();
  Src.Size = Stream.Size() - Src.Start;
  // Fewer than 8 bytes cannot hold a TIFF header.
  if (Src.Size < 8) GeoRefFail(Name, "not a TIFF file (it ends early)");
  std::unique_ptr<TIFFOpenOptions, TOptionsFree> Opts(TIFFOpenOptionsAlloc());
  // Keys and tags are small; nothing the directory asks for needs more than the file holds.
  TIFFOpenOptionsSetMaxSingleMemAlloc(
      Opts.get(), static_cast<tmsize_t>(std::min<int64_t>(Src.Size, int64_t{1} << 30)) + 65536);
  // Both handlers get &Src, so the error text lands in Src.Error; Src is declared before Tif and
  // so outlives it.
  TIFFOpenOptionsSetErrorHandlerExtR(Opts.get(), OnTiffError, &Src);
  TIFFOpenOptionsSetWarningHandlerExtR(Opts.get(), OnTiffWarning, &Src);
  // Mode "rm": read only, without memory mapping.
  std::unique_ptr<TIFF, TTiffCloser> Tif(TIFFClientOpenExt(Name.c_str(), "rm", &Src, SrcRead,
                                                           SrcWrite, SrcSeek, SrcClose, SrcSize,
                                                           SrcMap, SrcUnmap, Opts.get()));
  // libtiff's first message, when there was one, is added in brackets.
  if (!Tif) GeoRefFail(Name, "not a TIFF file" + (Src.Error.empty() ? "" : " (" + Src.Error + ")"));
  uint32_t W = 0, H = 0;
  // Sizes above 0x7FFFFFFF are refused so the casts to int32_t below keep their values.
  if (!TIFFGetField(Tif.get(), TIFFTAG_IMAGEWIDTH, &W) ||
      !TIFFGetField(Tif.get(), TIFFTAG_IMAGELENGTH, &H) || W < 1 || H < 1 || W > 0x7FFFFFFF ||
      H > 0x7FFFFFFF)
    GeoRefFail(Name, "the picture has no size");
  // G is declared after Tif, so it is freed before the TIFF is closed.
  std::unique_ptr<GTIF, TGtifFree> G(GTIFNewEx(Tif.get(), OnGeoTiffError, nullptr));
  if (!G) GeoRefFail(Name, "the GeoTIFF keys cannot be read");
  int Versions[3] = {0, 0, 0}, KeyCount = 0;
  // Only the key count is used; the versions are read and ignored.
  GTIFDirectoryInfo(G.get(), Versions, &KeyCount);
  if (KeyCount <= 0) GeoRefFail(Name, "the TIFF file has no GeoTIFF keys");
  TGeoReference R;
  R.CRS = CRSOfKeys(G.get(), Name);
  const bool PixelIsPoint =
      ShortKey(G.get(), GTRasterTypeGeoKey, RasterPixelIsArea) == RasterPixelIsPoint;
  R.Transform = TransformOfTags(Tif.get(), PixelIsPoint, Name);
  R.Source = "the GeoTIFF keys of " + Name;
  // With Width and Height set, OpenGeoreferencedImage does not decode the image for its size.
  R.Width = static_cast<int32_t>(W);
  R.Height = static_cast<int32_t>(H);
  return R;
}

} // namespace zef

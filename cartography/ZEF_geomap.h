// The calibrated map control TGeoMap: a raster map image whose pixel positions are tied to
// geographic coordinates by one of six calibration models, with the conversions in both
// directions, the derived corners and resolution, a quality measure and the calibration file.
//
// Pixel coordinates are those of the map image (x to the right, y downwards, origin at the
// top left corner); latitudes and longitudes are decimal degrees, north and east positive.
// The integer conversions (CalcLatitude, CalcPixelCoords, ...) work on whole pixels; their
// floating-point companions PixelToGeo, GeoToPixel and UTMToPixel take and give fractions of
// pixels.
//
// A model converts only when its fit is determined (IsCalibrated): the equirectangular and
// UTM models need 3 control points that span an area in the image and in geographic (or UTM)
// coordinates, the biquadratic model 6 that determine all six coefficients of each
// polynomial (not on one line or conic), Miller's cylindrical model 3 that are neither all of
// one latitude or one longitude nor all in one pixel row or column, the conic model 3 that
// span an area in the image and are not all of one latitude or longitude, and the graticule
// two fitted parallels and two fitted meridians. Control points must lie within +-90 degrees
// of latitude (UTM points must be finite). A design counts as degenerate when, with its
// coordinates scaled together into -1..1, a column of its least-squares design matrix lies
// within 1e-9 (of the longest column) of the span of the columns before it. Otherwise the
// conversions report not valid, CalibQuality gives infinity and CalibProblem says what is
// missing.
//
// Contents
//   1. Calibration types            4. TGeoMap: calibration data and models
//   2. Errors                       5. TGeoMap: conversions
//   3. TGeoMap: map image           6. Calibration files (free functions)
//   L. Landmarks: types, the landmark members of TGeoMap, symbol drawing, TSymbolRepository
//   V. Map view: types, the view, mouse, image and generated-map members of TGeoMap
//
// The view. With magnification m and TopLeft = (X0, Y0), the map pixel shown at the
// control's upper-left corner, control pixel (x, y) shows map pixel (round(x / m) + X0,
// round(y / m) + Y0) and map pixel (x, y) lies at control pixel (round((x - X0) * m),
// round((y - Y0) * m)). Painting fills the background, draws the image (from the scaled-image
// cache below CacheMagLimit), the graticule or UTM grid and calibration marks
// (ShowGraticule), the landmarks, OnDataRendered, the highlighted landmark, the mouse trace
// and the frame. The left mouse button pans, zooms, draws rubber bands or selection
// rectangles or a freehand trace, by MouseAction.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ZEF_geobasics.h"
#include "ZEF_matrix.h"
#include "ZEF_zefbase.h"
#include "classes/object.h"
#include "controls/controls.h"
#include "graphics/canvas.h"
#include "rtl/datetime.h"
#include "graphics/bitmap.h"
#include "rtl/streams.h"
#include "rtl/textfile.h"

namespace zef {

// ---- 1. Calibration types -----------------------------------------------------------------

// How pixel positions relate to geographic positions:
//   cmParabolicIp        meridians and parallels drawn on the map, each fitted by a parabola
//                        through points on it; positions interpolated between the two
//                        nearest lines of each kind
//   cmBiquadraticPn      second-order polynomials in both directions (control points)
//   cmConicConformal     a conic projection about an apex pixel found by grid search (>= 3
//                        control points)
//   cmMillerCylindrical  Miller's cylindrical projection, scaled and shifted (>= 3 points)
//   cmEquiRect           latitude and longitude affine in x and y (control points)
//   cmUTM                northing and easting affine in x and y (control points given in UTM
//                        metres), then the UTM conversion in the map's zone and hemisphere
//   cmUndefined          no conversion
enum TCalibModel : uint8_t {
  cmParabolicIp,
  cmBiquadraticPn,
  cmConicConformal,
  cmMillerCylindrical,
  cmEquiRect,
  cmUTM,
  cmUndefined
};
enum TGratLineKind : uint8_t { gtlMeridian, gtlParallel };
enum TCorners : uint8_t { gcoTopLeft, gcoBottomLeft, gcoBottomRight, gcoTopRight };

struct TCoords {
  double Latit = 0;
  double Longit = 0;
};
// One TCoords per TCorners value, in that order.
using TCornerArray = std::array<TCoords, 4>;

inline constexpr int32_t MaxCalLines = 25;      // graticule lines of a calibration
inline constexpr int32_t MaxCalLinePoints = 10; // points on one graticule line
inline constexpr int32_t MaxCalQuads = 200;     // control points of a calibration

// One graticule line: a meridian (LineValue = its longitude) or a parallel (its latitude)
// with NumPoints (0..10) pixel positions on it, used from the first.
struct TCalibLine {
  TGratLineKind LineType = gtlMeridian;
  double LineValue = 0;
  int32_t NumPoints = 0;
  std::array<TPoint, MaxCalLinePoints> CalPoints{};
};

// One control point: latitude and longitude in degrees (under cmUTM the northing and the
// easting in metres) at pixel (MapX, MapY).
struct TCalQuad {
  double Latitude = 0;
  double Longitude = 0;
  int32_t MapX = 0;
  int32_t MapY = 0;
};

// A calibration as stored and exchanged. Corners and Resolution (metres per pixel) are
// derived; UTMZone is -1 when cleared; Ellipsoid is that of the UTM coordinates; Datum is that
// of the geographic positions (HelmertTransform's number, see TGeoMap::Datum).
struct TCalibData {
  std::string MapFName;
  std::string Caption;
  TCornerArray Corners{};
  double Resolution = 0;
  int32_t NumCalLines = 0;
  std::array<TCalibLine, MaxCalLines> CalLines{};
  int32_t NumCalQuads = 0;
  std::array<TCalQuad, MaxCalQuads> CalQuads{};
  int32_t UTMZone = 0;
  bool UTMSouth = false;
  TGeoEllipsoid Ellipsoid = gelWGS84;
  int32_t Datum = GeoDatumWGS84;
};

// The model names of the calibration file, indexed by TCalibModel ("parabolicip", ...).
extern const std::array<const char*, 7> CalibModelNames;

// Two sets of coefficients (first latitude or northing, or x; then longitude or easting, or y).
using TAffineSets = std::array<std::array<double, 3>, 2>;
using TQuadraticSets = std::array<std::array<double, 6>, 2>;

// ---- 2. Errors ----------------------------------------------------------------------------

ZEF_DECLARE_EXCEPTION(EZEFGeoMapError, EZEFError);

// ---- L. Landmark types --------------------------------------------------------------------

// The shape of a landmark symbol. lmUserDef draws nothing (the application draws it in
// OnDrawLandmark).
enum TLandMarkElement : uint8_t {
  lmPlus,
  lmSquare,
  lmTriangle,
  lmCircle,
  lmArrowFrom,
  lmArrowTo,
  lmCrossBox,
  lmSpade,
  lmCross,
  lmUserDef
};
// Display names of the shapes, indexed by TLandMarkElement ("Plus", ..., "User-Defined").
extern const std::array<const char*, 10> LMTypeNames;

enum TLandMarkAction : uint8_t { lmaAdd, lmaRemove };

// Longest caption text, identifier and symbol name, in characters (code points).
inline constexpr std::size_t MaxLMTextLength = 80;
inline constexpr std::size_t MaxLMIdentifierLength = 15;
inline constexpr std::size_t MaxSymbolNameLength = 40;

// A symbol: Size in pixels, Direction in degrees clockwise from up, Length in pixels (arrows
// only).
struct TSymbolProperties {
  TLandMarkElement Kind = lmPlus;
  int32_t Size = 0;
  TColor FGColor = 0;
  TColor BGColor = 0;
  bool Transparent = false;
  int32_t Direction = 0;
  int32_t Length = 0;
};

// A caption: text (at most 80 characters), font, colours, pixel offset from the landmark,
// Direction in degrees counter-clockwise, and which point of the text box sits at the offset.
struct TLMTextProperties {
  std::string Text;
  int32_t Size = 0;
  std::string FontName;
  TFontStyles FontStyles;
  TColor FGColor = 0;
  TColor BGColor = 0;
  bool Transparent = false;
  int32_t dx = 0;
  int32_t dy = 0;
  int32_t Direction = 0;
  TAlignment HAlignment = taLeftJustify;
  TVerticalAlignment VAlignment = vaTop;
};

// A landmark: position (degrees, degrees, altitude in the application's unit), class 0..255,
// a tag for the application, symbol, caption, identifier (at most 15 characters), time.
struct TLandMark {
  double Latitude = 0;
  double Longitude = 0;
  double Altitude = 0;
  uint8_t ClassFlag = 0;
  int32_t Tag = 0;
  TSymbolProperties SymbolProps;
  TLMTextProperties Caption;
  std::string Identifier;
  TDateTime Time = 0;
};

// An entry of a symbol repository: name at most 40 characters.
struct TSymbol {
  TSymbolProperties Properties;
  std::string Name;
  int32_t Category = 0;
};

class TGeoMap;
// Asked before each landmark is added or removed; setting Allowed to false refuses it.
using TLandMarkActionEvent = std::function<void(TObject* Sender, bool& Allowed,
                                                TLandMarkAction Action,
                                                const TLandMark& LandMarkData)>;
// Asked before a landmark is drawn at APoint (control coordinates); setting Handled to true
// leaves the drawing to the handler.
using TDrawLandMarkEvent = std::function<void(TObject* Sender, bool& Handled, TCanvas& Canvas,
                                              TPoint APoint, const TLandMark& LandMarkData)>;

// ---- V. Map view types --------------------------------------------------------------------

// What is drawn over the image: calibration marks, graticule lines, or the UTM grid (cmUTM).
enum TShowGrat : uint8_t {
  sgNone,
  sgPoints,
  sgLines,
  sgPointsAndLines,
  sgUTMGrid,
  sgPointsAndUTMGrid
};

// One view of the zoom history; an all-zero entry is empty.
struct TgmZoomStackEntry {
  int32_t Left = 0;
  int32_t Top = 0;
  double MagF = 0;
};

inline constexpr int32_t ZoomStackSize = 16;
inline constexpr int32_t MaxMTracePoints = 5000;
// The largest map image by default, in pixels (width x height); see SetMaxMapImgPixels.
inline constexpr int64_t DefaultMaxMapImgPixels = 3000000;

// Fired with the rendering surface's canvas before the overlays and after the landmarks.
// Named apart from the chart's zef::TRenderEvent (which also passes the data-area offsets) so
// that a program can include both headers; TGeoMap::TRenderEvent names it inside the class.
using TMapRenderEvent = std::function<void(TObject* Sender, TCanvas& Canvas)>;
// Asked before a map image file is read; the handler may name another file to read.
using TMapImgRequestEvent = std::function<void(TObject* Sender, std::string& FileName)>;
// Draws the content of a generated map onto its bitmap (a plain function, not a closure).
using TOnDrawMapDataEvent = void (*)(TObject* Sender, TCanvas& Canvas, double LatLow,
                                     double LongLow, double LatHigh, double LongHigh,
                                     int32_t Width, int32_t Height);

// ---- 3.-5. TGeoMap ------------------------------------------------------------------------

class TGeoMap : public TCustomControl {
public:
  using TRenderEvent = TMapRenderEvent;

  explicit TGeoMap(TComponent* AOwner);
  ~TGeoMap() override;

  // -- 3. Map image --
  // Setting the name of an existing file loads it (an image of more than 3000000 pixels
  // raises EZEFGeoMapError); a name of no existing file, or of one whose extension is not
  // .bmp, .jpg, .jpeg, .png, .tif or .tiff, empties the name and the size.
  const std::string& MapImgFile() const { return FMapImgFile; }
  void SetMapImgFile(const std::string& Value);
  int32_t MapImgWidth() const { return FMapImgWidth; }
  int32_t MapImgHeight() const { return FMapImgHeight; }
  const TBitmap& MapBitmap() const { return *FMapBitmap; }
  // Copies Bitmap as the map image under the name "$unknown$" (same size limit).
  void SetMapBitmap(const TBitmap& Bitmap);

  // -- 4. Calibration data and models --
  TCalibModel CalibModel() const { return FCalibModel; }
  // Stores the model and runs RecalcCalibration.
  void SetCalibModel(TCalibModel Value);
  int32_t UTMZone() const { return FCalibData.UTMZone; }
  // Stores only zones 1..60.
  void SetUTMZone(int32_t Value);
  THemisphere UTMHemisphere() const { return FCalibData.UTMSouth ? hemiSouth : hemiNorth; }
  void SetUTMHemisphere(THemisphere Value);
  // The datum of the map's geographic positions: HelmertTransform's number 1..GeoDatumCount,
  // GeoDatumWGS84 by default; a georeferenced image (ZEF_georef.h) sets its file's. Landmarks
  // are WGS 84 positions and are converted to the map's datum when drawn; GeoToPixelOn
  // converts positions of any datum. Setting stores numbers 1..GeoDatumCount only and
  // repaints; ClearCalibData returns to WGS 84. It is CalibData's Datum, so the calibration
  // file keeps it.
  int32_t Datum() const { return FCalibData.Datum; }
  void SetDatum(int32_t Value);
  // The unrounded pixel of a position on datum FromDatum (converted to the map's datum first,
  // when the two differ); false as GeoToPixel, and for a datum number outside the table.
  bool GeoToPixelOn(int32_t FromDatum, double Lat, double Long, double& x, double& y) const;
  const TCalibData& CalibData() const { return FCalibData; }
  // Replaces the whole record without recalculating. Counts are clamped to the capacities;
  // an ellipsoid or datum outside the tables raises EZEFGeoMapError.
  void SetCalibData(const TCalibData& Value);
  const std::string& CalibDataFile() const { return FCalibDataFile; }
  // An existing file is stored and loaded (LoadCalDataFromXML with an empty identifier);
  // otherwise the map image name is emptied and its size set to 0. Repaints.
  void SetCalibDataFile(const std::string& Value);

  // The fitted parameters (inspectors): graticule matrix (5 columns, one row per fitted line:
  // 1 for a parallel or 0, line value, c0, c1, c2), affine sets pixel -> map and map -> pixel,
  // biquadratic sets, Miller (sY, y0, sX, x0) and conic (x0, y0, kR, cR, kT, cT) parameters.
  const TMatrix& GratMat() const { return *FGratMat; }
  const TAffineSets& EquRectPLSP() const { return FEquRectPLSP; }
  const TAffineSets& EquRectSPPL() const { return FEquRectSPPL; }
  const TQuadraticSets& CalParsPLSP() const { return FCalParsPLSP; }
  const TQuadraticSets& CalParsSPPL() const { return FCalParsSPPL; }
  const std::array<double, 4>& MillerCylPar() const { return FMillercylPar; }
  const std::array<double, 6>& ConicPars() const { return FConicPars; }

  // Adds a graticule point (cmParabolicIp only): to the first line of that kind and value, or
  // to a new line. False when the 26th line or the 11th point of a line would be needed.
  bool AddCalibPoint(TGratLineKind GratLineKind, double LineValue, int32_t PixPosX,
                     int32_t PixPosY);
  // Adds a control point (cmBiquadraticPn, cmConicConformal, cmMillerCylindrical,
  // cmEquiRect). False when 200 points exist.
  bool AddCalibPoint(double Latit, double Longit, int32_t PixPosX, int32_t PixPosY);
  // Adds a UTM control point (cmUTM only); Zone and Hemisphere must be the map's.
  bool AddCalibPoint(double Northing, double Easting, int32_t Zone, THemisphere Hemisphere,
                     int32_t PixPosX, int32_t PixPosY);
  // Removes the point (x, y) from the first line of that kind and value (cmParabolicIp only);
  // no undo information is kept.
  bool RemoveCalibPoint(TGratLineKind GratLineKind, double LineValue, int32_t PixPosX,
                        int32_t PixPosY);
  // Removes the graticule or control point nearest to (x, y) and remembers it for
  // RestoreLastDeletedCalPoint. False under cmUndefined or without points.
  bool RemoveCalibPoint(int32_t PixPosX, int32_t PixPosY);
  // Adds the point last removed by RemoveCalibPoint(x, y) again, once.
  void RestoreLastDeletedCalPoint();
  // Empties lines, control points, corners and resolution, sets the zone to -1, the
  // hemisphere to north, the ellipsoid and the datum to WGS 84, zeroes all fitted parameters;
  // the model stays. Repaints.
  void ClearCalibData();
  // Refits the graticule, then the current model, then the corners and resolution. Repaints.
  void RecalcCalibration();
  // Fits a parabola to every graticule line with at least 3 points. True when more than one
  // parallel and more than one meridian were fitted; otherwise the matrix is one row of zeros.
  bool RecalcGratMat();
  void CalcBiquadraticCalibration();
  void CalcConicCalibration();
  void CalcMillerCylCalibration();
  void CalcEquiRectCalibration();
  // Corners from the image's corner pixels, resolution (m per pixel) along the middle row.
  void CalcExtentsAndResolution();
  // The RMS deviation in x and in y of the pixel positions the calibration predicts for the
  // control points, rounded to whole pixels, from their stored positions (0 under
  // cmParabolicIp and cmUndefined; +infinity for a control-point model whose fit failed).
  void CalibQuality(double& QualX, double& QualY) const;
  // The unrounded residuals of the control points: for each, in order, the predicted pixel
  // position minus the stored one, with their root mean squares. Valid is false, and the rest
  // empty or 0, under cmParabolicIp and cmUndefined and when the fit failed.
  struct TResiduals {
    bool Valid = false;
    std::vector<std::array<double, 2>> Points; // dx, dy per control point
    double RMSX = 0, RMSY = 0;
  };
  TResiduals CalibResiduals() const;
  // Whether the current model is fitted and converts.
  bool IsCalibrated() const { return CalibProblem().empty(); }
  // Why the current model does not convert, for example "no calibration model" or "the
  // control points lie on one line in the image; the model needs points that span an
  // area"; empty when it converts.
  std::string CalibProblem() const;
  // Clears the calibration and the map image; the model becomes cmUndefined.
  void Clear();

  // -- 5. Conversions --
  // Latitude and longitude of pixel (x, y); valid is false (and the result 0) when the model
  // cannot convert (see IsCalibrated), for a latitude beyond +-90 degrees and for a result
  // that is not finite.
  double CalcLatitude(int32_t x, int32_t y, bool& valid) const;
  double CalcLatitude(TPoint APoint, bool& valid) const {
    return CalcLatitude(APoint.X, APoint.Y, valid);
  }
  double CalcLongitude(int32_t x, int32_t y, bool& valid) const;
  double CalcLongitude(TPoint APoint, bool& valid) const {
    return CalcLongitude(APoint.X, APoint.Y, valid);
  }
  // Pixel of a geographic position, rounded. False, with x and y not written, under
  // cmUndefined, under cmParabolicIp with an unusable graticule, when a control-point model's
  // fit failed or its parameters were never fitted, and for a result that is not finite;
  // false also when the graticule iteration diverges.
  bool CalcPixelCoords(double Lat, double Long, int32_t& x, int32_t& y) const;
  // Pixel of a UTM position (cmUTM with a fit that succeeded; otherwise x = y = 0 and false).
  bool CalcPixelCoordsUTM(double Northing, double Easting, int32_t& x, int32_t& y) const;
  // The pixel row where the northing line crosses column x, and the pixel column where the
  // easting line crosses row y (cmUTM affine sets; a degenerate set gives 0).
  int32_t CalcUTMyFromNorthingX(double Northing, int32_t x) const;
  int32_t CalcUTMxFromEastingY(double Easting, int32_t y) const;
  // Strictly inside the quadrilateral of the corners.
  bool IsPositionWithinMap(double Latit, double Longit) const;
  // Floating-point forms: the position of a point of the image given in fractions of pixels,
  // the unrounded pixel of a geographic position, and (cmUTM only) of a UTM position. False,
  // with the outputs untouched, where the model cannot convert: no model, a fit that failed,
  // a graticule iteration that diverged, or a result that is not finite. PixelToGeo also
  // refuses latitudes beyond +-90 degrees (a point far outside the calibrated area).
  bool PixelToGeo(double x, double y, double& Lat, double& Long) const;
  bool GeoToPixel(double Lat, double Long, double& x, double& y) const;
  bool UTMToPixel(double Northing, double Easting, double& x, double& y) const;

  // -- 6. Calibration files --
  // Writes the calibration file with the header line (runs CalcExtentsAndResolution and takes
  // the map image name first). A datum other than WGS 84 is written as a last element
  // <datum>n</datum> (HelmertTransform's number), which readers that do not know it stop at.
  // A file that cannot be created raises EInOutError.
  void SaveCalDataAsXML(const std::string& FileName, const std::string& DataID);
  // The same document on a stream; here the resolution line and the control point block are
  // written also when they are empty.
  void SaveCalDataAsXML(TStream& OutStream, const std::string& DataID);
  void WriteCalDataToOpenXMLFile(TTextFile& F, bool WriteHeader, const std::string& DataID);
  // Reads the calibration whose geomap element has the id DataID (case ignored; the first
  // one when DataID is empty), loads the map image it names and fits the model. True when a
  // calibration was found and read and its model could be fitted (IsCalibrated). False when
  // the file cannot be opened or holds no such calibration, and when the calibration read
  // cannot be fitted (it is kept, so that it can be mended). Malformed content raises
  // EZEFGeoMapError and leaves the map's calibration as it was: a type or count that does not
  // fit, an unknown ellipsoid or datum, and a number that is not one finite number ("nan",
  // "inf", "1e999", "12abc") in the corners, the resolution, a graticule line or a control
  // point. A field left empty reads as 0.
  // After every load LastFileError tells why it failed.
  bool LoadCalDataFromXML(const std::string& FName, const std::string& DataID);
  // From the stream's current position.
  bool LoadCalDataFromXML(TMemoryStream& InStream, const std::string& DataID);
  bool ReadCalDataFromOpenXMLFile(TTextFile& F, const std::string& DataID);
  // The common reader: from F when FromFile, otherwise from Stream.
  bool ReadCalDataIntern(bool FromFile, TTextFile* F, TStream* Stream, const std::string& DataID);
  // Why the last load of a calibration returned false or raised, empty after one that
  // succeeded: the file name ("stream" for a stream) and the cause, as in
  // "maps/alps.xml: invalid number \"nan\" in the corners" or "maps/alps.xml: file not found".
  const std::string& LastFileError() const { return FLastFileError; }

  // -- L. Landmarks --
  // Landmarks are numbered 1..NumLandMarks. Every change repaints. The add forms take the
  // fields they do not name from LandMarkDefault (the long form takes only the caption from
  // it); texts longer than their limit are cut. OnLandMarkAction may refuse an addition.
  void AddLandMark(double Lat, double Long, double Altitude);
  void AddLandMark(double Lat, double Long, double Altitude, const std::string& Identifier,
                   TDateTime Time);
  void AddLandMark(double Lat, double Long, double Altitude, const std::string& CaptionText,
                   int32_t CaptionSize, TColor CaptionColor);
  void AddLandMark(double Lat, double Long, double Altitude, const std::string& Identifier,
                   TDateTime Time, const std::string& CaptionText, int32_t CaptionSize,
                   TColor CaptionColor);
  void AddLandMark(double Lat, double Long, double Altitude, TLandMarkElement Element,
                   uint8_t ClassFlag, const std::string& Identifier, TDateTime Time, int32_t Tag,
                   TColor ColorFG, TColor ColorBG, int32_t Size, bool Transparent,
                   int32_t Direction, int32_t Length);
  // Removals reset HighLightLandMark to 0 (except RemoveAllLandMarks()) and ask
  // OnLandMarkAction for each landmark; a refused one stays. A ClassFlag outside -1..255 is
  // -1: any class. A removed landmark's place is taken by the last one, so only landmarks
  // before the first removed one keep their indexes.
  // Removes landmark LmIndex; the result is LmIndex, or 0 for a bad index or a refusal.
  int32_t RemoveLandMark(int32_t LmIndex);
  // Removes the landmark of the class nearest to (Lat, Long) in squared degree differences;
  // the result is its former index, 0 when none was removed.
  int32_t RemoveLandMark(double Lat, double Long, int32_t ClassFlag);
  // Removes the landmarks of the class closer than Radius degrees; the number removed.
  int32_t RemoveLandMark(double Lat, double Long, int32_t ClassFlag, double Radius);
  // Removes the landmarks of the class strictly inside Rect (Left/Right longitudes,
  // Bottom/Top latitudes); the number removed.
  int32_t RemoveLandMark(const TRectDouble& Rect, int32_t ClassFlag);
  void RemoveLastLandMark();
  // Removes every landmark without asking OnLandMarkAction.
  void RemoveAllLandMarks();
  // Removes the landmarks of exactly that class.
  void RemoveAllLandMarks(uint8_t ClassFlag);
  // The index of the landmark of the class nearest to (Lat, Long), the first on ties; 0 when
  // none.
  int32_t FindLandMark(double Lat, double Long, int32_t ClassFlag) const;
  int32_t NumLandMarks() const { return static_cast<int32_t>(FLandMarks.size()); }
  // Reading outside 1..NumLandMarks raises EZEFGeoMapError; writing there is ignored.
  const TLandMark& GetLandMarkData(int32_t Index) const;
  void SetLandMarkData(int32_t Index, const TLandMark& Value);
  // Class visibility, classes 0..255 (others read false and are not stored).
  bool GetClassVisibility(int32_t ClassFlag) const;
  void SetClassVisibility(int32_t ClassFlag, bool Value);
  const TLandMark& LandMarkDefault() const { return FLandMarkDefault; }
  void SetLandMarkDefault(const TLandMark& Value);
  // The highlighted landmark, 0 for none; values outside 0..NumLandMarks become 0.
  int32_t HighLightLandMark() const { return FHighLightLM; }
  void SetHighLM(int32_t Value);
  void SetHighLightProperties(TColor ColorFG, TColor ColorBG, bool Transparent);
  TColor HighLightColorFG() const { return FHighLightFG; }
  TColor HighLightColorBG() const { return FHighLightBG; }
  bool HighLightTransparent() const { return FHighLightTransp; }
  // Landmarks in view above which drawing thins them out at random; only values above 1000
  // are accepted.
  int32_t LMRandomDisplayThreshold() const { return FLMRandomThreshold; }
  void SetLMRandomDisplayThreshold(int32_t Value);
  // The probability with which each landmark of a visible class is drawn: 1, or the
  // threshold divided by the number of visible-class landmarks inside the quadrilateral of
  // the geographic positions of the control corners (given in that order: (0, 0),
  // (0, Height), (Width, Height), (Width, 0)) when both that number and NumLandMarks exceed
  // the threshold.
  double LandMarkDisplayProbability(const TCornerArray& ViewCorners) const;
  // The indexes of the landmarks to draw, in list order: those of visible classes, each kept
  // with LandMarkDisplayProbability drawn from the platform's generator (SetRandSeed makes
  // the choice repeatable).
  std::vector<int32_t> LandMarksToDraw(const TCornerArray& ViewCorners) const;
  // Draws landmark Index with its symbol and caption at (X, Y) of Canvas after asking
  // OnDrawLandmark; Highlighted draws it in the highlight colours without its caption.
  void DrawLandMark(TCanvas& Canvas, int32_t Index, int32_t X, int32_t Y, bool Highlighted);
  // Reads the landmark block with the id DataID (case ignored; the first when DataID is
  // empty): the list is replaced without asking OnLandMarkAction. Reading stops at the end
  // of that block. False, with the list unchanged, when no such block is found or the file
  // cannot be opened. Values are kept within sane ranges; texts are cut to their limits.
  // Blocks of version 1.1 (written by SaveLandmarks) read every element name as its shape;
  // older blocks read "Plus", "User-Defined" and unknown names as lmCross, as they always
  // were.
  bool LoadLandMarks(const std::string& FName, const std::string& DataID);
  bool ReadLandMarksFromOpenXMLFile(TTextFile& F, const std::string& DataID);
  // Writes every landmark (block version 1.1). A file that cannot be created raises
  // EInOutError.
  void SaveLandmarks(const std::string& FName, const std::string& DataID);
  void WriteLandMarksToOpenXMLFile(TTextFile& F, bool WriteHeader, const std::string& DataID);

  TLandMarkActionEvent OnLandMarkAction;
  TDrawLandMarkEvent OnDrawLandmark;

  // -- V. Map view --
  // Looks. Every setter repaints; FrameStyle and ShowGraticule only on a change.
  TColor ColorBackGnd() const { return FColorBackGnd; }
  void SetColorBackGnd(TColor Value);
  TColor ColorFrame() const { return FColorFrame; } // frame and empty-map message
  void SetColorFrame(TColor Value);
  TColor ColorGraticule() const { return FColorGraticule; }
  void SetColorGraticule(TColor Value);
  TColor ColorCalibPoints() const { return FColorCalibPoints; }
  void SetColorCalibPoints(TColor Value);
  TFrameStyle FrameStyle() const { return FFrameStyle; }
  void SetFrameStyle(TFrameStyle Value);
  // Shown at (10, 10) while there is no map image ("GeoMap: empty").
  const std::string& EmptyMsg() const { return FEmptyMsg; }
  void SetEmptyMsg(const std::string& Value);
  TShowGrat ShowGraticule() const { return FShowGraticule; }
  void SetShowGraticule(TShowGrat Value);
  // Graticule spacing in degrees, 0..60 (0: automatic, the largest power of ten that gives at
  // least one line over the map). Drawing takes a coarser step (times ten) where a step
  // would give more than MaxGridLines lines.
  double GratLineDist() const { return FGratLineDist; }
  void SetGratLineDist(double Value);
  // UTM grid spacing in metres, 0..10000000 (0: automatic, a tenth of the map's height
  // rounded to 1, 2 or 5 times a power of ten).
  int32_t UTMGridDist() const { return FUTMGridDist; }
  void SetUTMGridDist(int32_t Value);
  static constexpr int32_t MaxGridLines = 500;
  // Area-averaging (true) or nearest-pixel stretching of the image.
  bool AntiAlias() const { return FAntiAlias; }
  void SetAntiAlias(bool Value);
  // Anti-aliasing of what is drawn over the image (default on; the canvas's setting, see
  // graphics/canvas.h), on the control and in every picture of the map (the clipboard's,
  // CopyToBMP's, the printed one): landmark symbols and their halos, the graticule, the UTM
  // grid, control-point marks and whatever OnDataRendered draws (the atlas's outlines, an
  // application's database items and tracks) are smooth. The image itself (see AntiAlias),
  // texts, the frame and the mouse trace stay exact; off, every pixel is the aliased one.
  bool Antialiasing() const { return FAntialiasing; }
  void SetAntialiasing(bool Value);
  // Below this magnification (0..2/3) the whole scaled image is kept in a cache, so that
  // panning only copies from it.
  double CacheMagLimit() const { return FCacheMagLimit; }
  void SetCacheMagLimit(double Value);
  // Keeps the image filling the window while panning; setting true runs PanMapToFillWindow.
  bool ConfinePanToMapImage() const { return FConfinePan; }
  void SetConfinePanToMapImage(bool Value);
  // True exactly when MouseAction is maPan; writing sets maPan or maNone.
  bool AllowPan() const { return FMouseAction == maPan; }
  void SetAllowPan(bool Value) { SetMouseAction(Value ? maPan : maNone); }
  // What the left mouse button does: maPan, maPanHoriz, maPanVert, maZoomDrag, maZoomWind,
  // maSelectRect, maRubberBand, maDrawMTrace; others do nothing.
  TMouseActMode MouseAction() const { return FMouseAction; }
  void SetMouseAction(TMouseActMode Value) { FMouseAction = Value; }
  TColor MouseTraceColor() const { return FMouseTraceColor; }
  void SetMouseTraceColor(TColor Value) { FMouseTraceColor = Value; }
  // New trace points are drawn in XOR mode.
  bool MouseTraceInvert() const { return FMouseTraceInvert; }
  void SetMouseTraceInvert(bool Value) { FMouseTraceInvert = Value; }
  // Any positive factor; callers keep it positive.
  double Magnification() const { return FMag; }
  void SetMagnification(double Value);
  TPoint TopLeft() const { return FTopLeft; }
  void SetTopLeft(TPoint Value);
  // While set, Paint does nothing; clearing it repaints.
  bool SuppressPaint() const { return FSuppressPaint; }
  void SetSuppressPaint(bool Value);
  // Images above this many pixels are refused (default DefaultMaxMapImgPixels); an
  // application that shows larger images raises it. Values below 1 count as 1.
  int64_t MaxMapImgPixels() const { return FMaxMapPixels; }
  void SetMaxMapImgPixels(int64_t Value) { FMaxMapPixels = std::max<int64_t>(Value, 1); }

  // State of the mouse.
  TZoomState ZoomState() const { return FZoomState; }
  // Map pixel of the last press and of the last move; the geographic position of the last
  // press (0 when the calibration cannot convert it).
  int32_t LastClickPosX() const { return FLastClickPos.X; }
  int32_t LastClickPosY() const { return FLastClickPos.Y; }
  int32_t LastMousePosX() const { return FLastMousePos.X; }
  int32_t LastMousePosY() const { return FLastMousePos.Y; }
  double LastClickLatitude() const { return FLastClickLat; }
  double LastClickLongitude() const { return FLastClickLong; }

  // Coordinates and view operations.
  TPoint ControlToMapImage(const TPoint& APoint) const;
  TPoint MapImageToControl(const TPoint& APoint) const;
  // Moves TopLeft back so that the image fills the window where it is large enough:
  // X0 at most round(MapImgWidth - Width / m), likewise Y0, then neither below 0.
  void PanMapToFillWindow();
  void BringMapPixelToCenter(TPoint APoint);
  // Centres the pixel of the position, kept within the image; nothing when the calibration
  // cannot convert it.
  void BringLocationToCenter(double Latitude, double Longitude);
  // The whole image in the window at TopLeft (0, 0); nothing for an empty image.
  void ZoomFitPage();
  // The history of views: a ring of ZoomStackSize entries. Releasing the mouse after panning
  // or drag zooming pushes the view. Index -15..0 addresses the entry pushed last (0), the
  // one before (-1), ...; ZoomHistory restores it unless it is empty; other indexes do
  // nothing (GetZoomStackEntry gives an empty entry). ClearZoomHistory empties the ring and
  // pushes the current view.
  void ZoomHistory(int32_t Index);
  void ClearZoomHistory();
  TgmZoomStackEntry GetZoomStackEntry(int32_t StackIx) const;
  void PushZoomHistory();

  // The image itself. ResizeMap stretches it by Magnification (AntiAlias chooses the
  // stretching), scales every graticule and control point, refits the calibration and
  // resets the view; a factor of 0 or less, an empty image or a result of less than one
  // pixel or above MaxMapImgPixels leaves everything as it was. The second form makes the
  // longer edge LongerEdgeLength pixels long.
  void ResizeMap(double Magnification);
  void ResizeMap(int32_t LongerEdgeLength);
  // Writes the calibration to FileName with the extension ".xml" and the image as JPEG to
  // FileName with the extension ".jpg"; MapImgFile becomes that image's full name, which is
  // also the image name in the calibration file.
  void SaveMap(const std::string& FileName, const std::string& DataID);
  // Renames the image file to the file name part of Name without its extension, reduced to
  // characters valid in 8.3 names, in the image's folder and with its extension. False when
  // there is no image file, Name gives no name or the file cannot be moved.
  bool RenameMapImg(const std::string& Name);

  // Generated maps of the rectangle LatLow..LatHigh, LongLow..LongHigh (bounds put in order;
  // dLat and dLong of 0 or less become 1; Wid and Hgt at least 100; equal bounds do
  // nothing). With ShowGrid, a frame 30 pixels in from the edges holds parallels every dLat
  // and meridians every dLong, labelled in degrees (with seconds for steps up to 0.06, with
  // minutes for fractional steps). OnDrawMapData then draws on the bitmap. The calibration
  // is cmEquiRect with 9 control points at the frame's corners, edge midpoints and centre
  // (at the image's corners etc. without the grid), caption "Map generated by TGeoMap".
  void CreateEmptyMapInMemory(double LatLow, double LongLow, double LatHigh, double LongHigh,
                              double dLat, double dLong, int32_t Wid, int32_t Hgt, bool ShowGrid,
                              TOnDrawMapDataEvent OnDrawMapData);
  // The same map with the grid, as a 16-colour bitmap FName.bmp and the calibration
  // (cmBiquadraticPn, data identifier "ZEF_geomap_caldata") FName.xml, then loaded from them.
  void CreateAndLoadEmptyMap(const std::string& FName, double LatLow, double LongLow,
                             double LatHigh, double LongHigh, double dLat, double dLong,
                             int32_t Wid, int32_t Hgt, TOnDrawMapDataEvent OnDrawMapData);

  // Waits, processing the application's messages, while the user drags a rectangle with the
  // left button; true with its corners in control pixels, ordered. A right press or release,
  // MouseBoxAbort, the application ending or the control being destroyed cancel it (false).
  bool MouseBox(int32_t& xLo, int32_t& yLo, int32_t& xHi, int32_t& yHi);
  void MouseBoxAbort();
  TMouseBoxState MouseBoxState() const { return FMBoxState; }

  // The mouse trace (at most MaxMTracePoints points, stored as map pixels). GetMTracePoint
  // gives point idx (1-based) with X the longitude and Y the latitude; Flag $FFFF when idx is
  // outside 1..NumMTracePoints or the point does not convert. Flag bit 0 ends a stroke, bit 1
  // draws in XOR mode.
  int32_t NumMTracePoints() const { return static_cast<int32_t>(FMTrace.size()); }
  TColoredPoint GetMTracePoint(int32_t idx) const;
  void ClearMouseTrace();

  // Output. The last rendered surface (at least the control's size, at the pixel ratio of the
  // canvas it was painted for: the map is drawn at the screen's resolution).
  const TBitmap& Surface() const { return *FSurface; }
  // The view inside a black outline, to the clipboard.
  void CopyToClipboard();
  // The whole image with its overlays at magnification 1, to the clipboard.
  void CopyEntireMapToClipboard();
  // The view as painted (image, overlays and frame) as a PNG file, whatever the name's
  // extension, drawn at DotsPerInch: pixel ratio DotsPerInch / 96, the same layout with the
  // image, lines and text at that resolution; the file records it. A resolution that is not a
  // number, not above zero or beyond the pixel-ratio limits raises EArgumentError naming it;
  // a view without area raises EInvalidGraphic, file errors the stream's exceptions.
  void SavePNG(const std::string& FileName, double DotsPerInch = 96);
  // Renders the view from ATopLeft at MagFact into a Width x Height area of DestBmp at
  // (PosHoriz, PosVert), without frame, at DestBmp's pixel ratio.
  void CopyToBMP(TBitmap& DestBmp, TPoint ATopLeft, double MagFact, int32_t PosHoriz,
                 int32_t PosVert, int32_t Width, int32_t Height);

  // Printing onto the open printer (Printer(), between BeginDoc and EndDoc), without frame.
  // Scale is in percent: the map at magnification Scale / 100, one map pixel giving Scale /
  // 100 printer pixels. CalcExtentsOfPrint gives the printed size of MapWindow (map pixels).
  void CalcExtentsOfPrint(const TRect& MapWindow, int32_t Scale, int32_t& Width,
                          int32_t& Height) const;
  // MapWindow printed with its top-left corner at (PosHoriz, PosVert).
  void CopyToOpenPrinter(const TRect& MapWindow, int32_t Scale, int32_t PosHoriz, int32_t PosVert);
  // Width x Height printer pixels of the map from ATopLeft, at (PosHoriz, PosVert).
  void CopyToOpenPrinter(TPoint ATopLeft, int32_t Scale, int32_t PosHoriz, int32_t PosVert,
                         int32_t Width, int32_t Height);
  // The current view at (x, y), ScaleF printer pixels a control pixel; x and y are moved to
  // the printed area's bottom-right corner.
  void CopyToOpenPrinter(int32_t& x, int32_t& y, double ScaleF);
  // A document of one page with the current view at its top-left corner.
  void PrintIt(double ScaleF);

  // From another TGeoMap: image, surfaces, landmarks, looks, view and history, mouse state,
  // calibration and its undo information; events and the mouse trace are not copied.
  void Assign(const TPersistent& Source) override;

  TZoomPanEvent OnZoomPan;
  TSelectRectEvent OnSelectRect;
  TOnRubberBandActionEvent OnBeginRubberBand;
  TOnRubberBandActionEvent OnContinueRubberBand;
  TOnRubberBandActionEvent OnEndRubberBand;
  TMapRenderEvent OnBeforeRenderData;
  TMapRenderEvent OnDataRendered;
  TMapImgRequestEvent OnMapImageRequest;

  void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;

protected:
  void Paint() override;

private:
  void Changed();
  [[noreturn]] void Fail(const std::string& Text) const;
  void ZeroFittedParameters();
  // Empties the calibration data as ClearCalibData does, keeping map name and caption.
  static void ClearedCalibData(TCalibData& D);
  void FitCurrentModel();
  void RemoveGraticulePoint(int32_t Line, int32_t Point);
  double InterpolateGraticule(double Along, double Across, bool Parallels, bool& valid) const;
  bool UTMPixelToGeo(double x, double y, double& Lat, double& Lon) const;
  bool GraticulePixel(double Lat, double Long, int32_t& x, int32_t& y) const;
  void TakeMapImage(std::unique_ptr<TBitmap> Bitmap, const std::string& Name);
  double LatitudeAt(double x, double y, bool& valid) const;
  double LongitudeAt(double x, double y, bool& valid) const;
  bool PixelOf(double Lat, double Long, double& x, double& y, bool WholeConicRow) const;
  bool GraticulePixelOf(double Lat, double Long, double& px, double& py, bool& Diverged) const;
  // The fit of the current model has failed, or was never run.
  bool FitFailed() const;
  void SetFitProblem(TCalibModel Model, std::string Problem);

  TCalibData FCalibData;
  TCalibModel FCalibModel = cmUndefined;
  // The landmark's pixel, converted from WGS 84 to the map's datum.
  bool LandMarkPixel(const TLandMark& LM, int32_t& x, int32_t& y) const;
  std::unique_ptr<TMatrix> FGratMat;
  TAffineSets FEquRectPLSP{};
  TAffineSets FEquRectSPPL{};
  TQuadraticSets FCalParsPLSP{};
  TQuadraticSets FCalParsSPPL{};
  std::array<double, 4> FMillercylPar{};
  std::array<double, 6> FConicPars{};
  TCalQuad FBiQuadOops;
  bool FRestoreBiQuadOK = false;
  TCalibLine FParaIpOops;
  bool FRestoreParaIpOK = false;
  std::string FCalibDataFile;
  // Why each model's last fit failed (empty when it succeeded), indexed by TCalibModel.
  std::array<std::string, cmUndefined> FFitProblems;
  std::string FLastFileError;
  std::string FReadingName; // the file being loaded, for LastFileError

  std::unique_ptr<TBitmap> FMapBitmap;
  std::string FMapImgFile;
  int32_t FMapImgWidth = 0;
  int32_t FMapImgHeight = 0;

  // Landmarks (see section L).
  void InitLandMarks();
  bool LandMarkAllowed(TLandMarkAction Action, const TLandMark& LM);
  TLandMark DefaultLandMarkAt(double Lat, double Long, double Altitude) const;
  void AddLandMarkRecord(const TLandMark& LM);
  void AppendLandMark(const TLandMark& LM);
  void ResetLandMarks();
  int32_t RemoveMarked(const std::vector<bool>& Marked);
  std::vector<TLandMark> FLandMarks;
  TLandMark FLandMarkDefault;
  std::array<bool, 256> FClassVisible{};
  int32_t FLMRandomThreshold = 20000;
  int32_t FHighLightLM = 0;
  TColor FHighLightFG = 0xFF0000;
  TColor FHighLightBG = 0x00FFFF;
  bool FHighLightTransp = false;

  // Map view (see section V).
  struct TViewPort {
    int32_t Width, Height;
    TPoint TopLeft;
    double Mag;
  };
  TPoint ToControl(const TViewPort& V, double x, double y) const;
  void Render(TBitmap& Target, const TViewPort& V, bool UseCache, bool Frame);
  void DrawImage(TCanvas& C, const TViewPort& V, bool UseCache);
  void DrawParabolicGraticule(TCanvas& C, const TViewPort& V);
  void DrawGraticule(TCanvas& C, const TViewPort& V);
  void DrawUTMGrid(TCanvas& C, const TViewPort& V);
  void DrawCalibMark(TCanvas& C, TPoint P) const;
  void DrawLandMarks(TCanvas& C, const TViewPort& V);
  void DrawHighlight(TCanvas& C, const TViewPort& V);
  void DrawMouseTrace(TCanvas& C, const TViewPort& V) const;
  TViewPort CurrentView() const { return {Width(), Height(), FTopLeft, FMag}; }
  void InvalidateCache() { FCacheMag = -1; }
  void ViewChanged();
  void LoadMapImage(const std::string& Name, const std::string& FileToRead);
  void RefuseOverSize(int64_t W, int64_t H) const;
  void XorRect(TPoint A, TPoint B, bool Dotted);
  void XorLine(TPoint A, TPoint B);
  TPoint ClampToControl(int32_t X, int32_t Y) const;
  void MouseBoxEvent(bool Down, bool Up, TMouseButton Button, int32_t X, int32_t Y);
  std::unique_ptr<TBitmap> DrawGridMap(double LatLow, double LongLow, double LatHigh,
                                       double LongHigh, double dLat, double dLong, int32_t Wid,
                                       int32_t Hgt, bool ShowGrid, TPixelFormat Format,
                                       TOnDrawMapDataEvent OnDrawMapData);

  std::unique_ptr<TBitmap> FSurface;
  std::unique_ptr<TBitmap> FCache;
  double FCacheMag = -1; // the magnification the cache was made for; -1: none
  bool FCacheAA = false;
  TColor FColorBackGnd = 0xC0C0C0;
  TColor FColorFrame = 0;
  TColor FColorGraticule = 0xFF0000;
  TColor FColorCalibPoints = 0x0000FF;
  TFrameStyle FFrameStyle = fsSimple;
  std::string FEmptyMsg = "GeoMap: empty";
  TShowGrat FShowGraticule = sgNone;
  double FGratLineDist = 0;
  int32_t FUTMGridDist = 0;
  bool FAntiAlias = true;
  bool FAntialiasing = true;
  double FCacheMagLimit = 2.0 / 3.0;
  bool FConfinePan = true;
  TMouseActMode FMouseAction = maPan;
  TColor FMouseTraceColor = 0xFFFFFF;
  bool FMouseTraceInvert = true;
  double FMag = 1;
  TPoint FTopLeft{0, 0};
  bool FSuppressPaint = false;
  int64_t FMaxMapPixels = DefaultMaxMapImgPixels;
  std::array<TgmZoomStackEntry, ZoomStackSize> FZoomStack{};
  int32_t FZoomStackPtr = 1;
  // Mouse state.
  TZoomState FZoomState = zsNormal;
  TPoint FLastClickPos{0, 0};
  TPoint FLastMousePos{0, 0};
  double FLastClickLat = 0;
  double FLastClickLong = 0;
  bool FDragging = false; // a drag has its anchor
  TPoint FAnchor{0, 0};   // control pixel of the drag's anchor (or the last move)
  TPoint FAnchorTopLeft{0, 0};
  TPoint FWinAnchor{0, 0}; // zoom window, selection rectangle, rubber band segment
  TPoint FWinOld{0, 0};
  bool FWinShown = false;
  bool FBandOn = false;
  std::vector<TColoredPoint> FMTrace;
  TMouseBoxState FMBoxState = msNormal;
  TPoint FMBoxFirst{0, 0};
  TPoint FMBoxSecond{0, 0};
  bool FMBoxShown = false;
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

// ---- 6. Calibration files (free functions) ------------------------------------------------

// Whether (Latit, Longit) lies strictly inside the quadrilateral top-left -> top-right ->
// bottom-right -> bottom-left, taken in the (longitude, latitude) plane.
bool PositionInMap(double Latit, double Longit, const TCornerArray& Corners);
// Writes a calibration document to a text file open for writing.
void WriteRawCalDataToOpenXMLFile(TTextFile& F, bool WriteHeader, const std::string& DataID,
                                  const TCalibData& CalibData, TCalibModel CalibModel);
// Reads a calibration document into CalibData and CalibModel without a map: lines with fewer
// than 3 points are kept and nothing is fitted; the record is not cleared apart from its
// line count. False when the file cannot be opened or no matching calibration is found.
// Malformed content raises EZEFGeoMapError ("ParseCalibData: ...").
bool ParseCalibData(const std::string& FName, const std::string& DataID, TCalibData& CalibData,
                    TCalibModel& CalibModel);
// From the stream's current position; false for no stream.
bool ParseCalibData(TMemoryStream* InStream, const std::string& DataID, TCalibData& CalibData,
                    TCalibModel& CalibModel);
// The file form that says why it failed: on false or an exception Reason holds the file name
// and the cause ("maps/alps.xml: file not found", "maps/alps.xml: invalid number \"nan\" in
// the corners"); on success it is empty. Malformed content still raises.
bool ParseCalibData(const std::string& FName, const std::string& DataID, TCalibData& CalibData,
                    TCalibModel& CalibModel, std::string& Reason);

// ---- L. Symbol drawing and the symbol repository ------------------------------------------

// Draws one symbol centred on (X, Y): Size (S) and Length (L) in pixels, Direction in
// degrees clockwise from up. Sizes are taken within 0..100000 and lengths within
// -100000..100000. Opaque symbols fill in BGColor, or put a BGColor halo around the plus and
// the cross; lmUserDef draws nothing.
void DrawLandMarkSymbolOnCanvas(TCanvas& Canvas, int32_t X, int32_t Y, TLandMarkElement Element,
                                TColor FGColor, TColor BGColor, int32_t Size, int32_t Direction,
                                int32_t Length, bool Transparent);

// lmCross, size 8, black on red, opaque, direction 90, length 40, no name, category 0.
TSymbol DefaultSymbolRecord();

// A named catalogue of symbol styles, entries 1..NumEntries, with a backup copy and a file.
class TSymbolRepository : public TComponent {
public:
  explicit TSymbolRepository(TComponent* AOwner);
  ~TSymbolRepository() override;
  // From another repository: entries, count and backup; other sources go to TComponent.
  void Assign(const TPersistent& Source) override;
  // Reading outside 1..NumEntries gives DefaultSymbolRecord; writing there is ignored.
  TSymbol Symbols(int32_t Index) const;
  void SetSymbols(int32_t Index, const TSymbol& Value);
  int32_t NumEntries() const { return static_cast<int32_t>(FEntries.size()); }
  // n >= 0 sets the count, new entries all zero; negative values are ignored.
  void SetNumEntries(int32_t Value);
  // Every entry becomes DefaultSymbolRecord; the count stays.
  void Clear();
  void Backup();
  void Restore();
  // Creates or overwrites the file (block version 1.1); write errors raise EInOutError.
  void StoreOnFile(const std::string& FName, const std::string& DataID);
  // Reads the lmsymbols block with the id DataID (case ignored; the first when empty); false
  // when the file cannot be opened or holds no such block (the entries then stay). Element
  // names are read as LoadLandMarks reads them (all ten shapes from version 1.1 on).
  bool LoadFromFile(const std::string& FName, const std::string& DataID);
  bool ReadFromOpenXMLFile(TTextFile& F, const std::string& DataID);

private:
  std::vector<TSymbol> FEntries;
  std::vector<TSymbol> FBackup;
};

} // namespace zef

// Map calibration: the six models, both conversion directions, editing, corners and
// resolution.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>
#include <numbers>

#include "ZEF_geomap.h"

namespace zef {
namespace {

// Used for degree-to-radian conversions in the expected projections.
constexpr double Pi = std::numbers::pi;

// A map with an image of W x H pixels and the given model.
std::unique_ptr<TGeoMap> MakeMap(TCalibModel Model, int32_t W = 1000, int32_t H = 1000) {
  // The blank bitmap is set in memory, so no file is involved. Its size is the pixel extent used
  // for corners and resolution.
  auto Map = std::make_unique<TGeoMap>(nullptr);
  Map->SetName("Map1");
  TBitmap Image;
  Image.SetSize(W, H);
  Map->SetMapBitmap(Image);
  Map->SetCalibModel(Model);
  // ClearCalibData keeps the model it follows, as ClearAndSetCalibData checks.
  Map->ClearCalibData();
  return Map;
}

// Returns the message of an EZEFGeoMapError thrown by F, or "no exception". Other exception types
// propagate.
std::string ErrorOf(const std::function<void()>& F) {
  try {
    F();
  } catch (const EZEFGeoMapError& E) {
    return E.Message();
  }
  return "no exception";
}

TEST(GeoMapCalib, EquiRectThreePoints) {
  // lat = 10 - y/100 and lon = 20 + x/100, so pixel (500, 500) is at 5 N 25 E and the bottom-right
  // corner at (1000, 1000) is at 0 N 30 E.
  auto Map = MakeMap(cmEquiRect);
  EXPECT_TRUE(Map->AddCalibPoint(10.0, 20.0, 0, 0));
  EXPECT_TRUE(Map->AddCalibPoint(10.0, 30.0, 1000, 0));
  EXPECT_TRUE(Map->AddCalibPoint(0.0, 20.0, 0, 1000));
  bool Valid = false;
  EXPECT_NEAR(Map->CalcLatitude(500, 500, Valid), 5, 1e-9);
  EXPECT_TRUE(Valid);
  EXPECT_NEAR(Map->CalcLongitude(TPoint{500, 500}, Valid), 25, 1e-9);
  EXPECT_TRUE(Valid);
  int32_t x = -1, y = -1;
  EXPECT_TRUE(Map->CalcPixelCoords(5, 25, x, y));
  EXPECT_EQ(x, 500);
  EXPECT_EQ(y, 500);
  EXPECT_NEAR(Map->CalibData().Corners[gcoBottomRight].Latit, 0, 1e-9);
  EXPECT_NEAR(Map->CalibData().Corners[gcoBottomRight].Longit, 30, 1e-9);
  double QX = -1, QY = -1;
  Map->CalibQuality(QX, QY);
  // Three points leave no residual, so both quality values are exactly zero.
  EXPECT_EQ(QX, 0);
  EXPECT_EQ(QY, 0);
  EXPECT_TRUE(Map->IsPositionWithinMap(5, 25));
  // Latitude 10 is row 0 and counts as outside. Longitude 31 lies past the right edge at 30.
  EXPECT_FALSE(Map->IsPositionWithinMap(10, 25)); // on the top edge
  EXPECT_FALSE(Map->IsPositionWithinMap(5, 31));
}

TEST(GeoMapCalib, UndefinedModelConvertsNothing) {
  auto Map = MakeMap(cmUndefined);
  bool Valid = true;
  // With no model every conversion gives 0 and clears Valid, CalcPixelCoords leaves x and y as
  // they were, and both graticule and control-point editing throw.
  EXPECT_EQ(Map->CalcLatitude(10, 10, Valid), 0);
  EXPECT_FALSE(Valid);
  int32_t x = 7, y = 8;
  EXPECT_FALSE(Map->CalcPixelCoords(1, 2, x, y));
  EXPECT_EQ(x, 7);
  EXPECT_EQ(y, 8);
  EXPECT_FALSE(Map->RemoveCalibPoint(1, 1));
  EXPECT_EQ(ErrorOf([&] { Map->AddCalibPoint(1.0, 2.0, 3, 4); }),
            "Component \"Map1\": current calibration model does not support this version of "
            "AddCalibPoint");
  EXPECT_EQ(ErrorOf([&] { Map->RemoveCalibPoint(gtlParallel, 1.0, 3, 4); }),
            "Component \"Map1\": current calibration model does not support this version of "
            "RemoveCalibPoint");
}

// A graticule of slightly curved lines: parallel at latitude 50 - y/100 through y(x), meridian
// at longitude 10 + x/100 through x(y).
void AddGraticule(TGeoMap& Map, bool WithThirdLines) {
  // Row of parallel Lat at column x: 100 px per degree south of 50 plus a bow of 1e-5 (x-500)^2.
  // For example, 45 at x = 0 gives 500 + 2.5, which lround makes 503.
  auto ParY = [](double Lat, int32_t x) {
    return static_cast<int32_t>(std::lround((50 - Lat) * 100 + 1e-5 * (x - 500) * (x - 500)));
  };
  // Column of meridian Lon at row y: 100 px per degree east of 10 plus a bow of 2e-5 (y-500)^2.
  // For example, 12 at y = 0 gives 200 + 5 = 205.
  auto MerX = [](double Lon, int32_t y) {
    return static_cast<int32_t>(std::lround((Lon - 10) * 100 + 2e-5 * (y - 500) * (y - 500)));
  };
  std::vector<double> Lats = {48, 45}, Lons = {12, 16};
  if (WithThirdLines) {
    Lats.push_back(42);
    Lons.push_back(19);
  }
  // Parallels get five points and meridians four. With third lines there are 3 + 3 = 6 lines.
  for (double Lat : Lats)
    for (int32_t x : {0, 250, 500, 750, 1000})
      Map.AddCalibPoint(gtlParallel, Lat, x, ParY(Lat, x));
  for (double Lon : Lons)
    for (int32_t y : {0, 300, 600, 900})
      Map.AddCalibPoint(gtlMeridian, Lon, MerX(Lon, y), y);
}

TEST(GeoMapCalib, ParabolicInterpolation) {
  auto Map = MakeMap(cmParabolicIp);
  Map->AddCalibPoint(gtlParallel, 48.0, 0, 200);
  Map->AddCalibPoint(gtlParallel, 48.0, 500, 200);
  Map->AddCalibPoint(gtlParallel, 48.0, 1000, 200);
  // A single parallel cannot be interpolated: the rebuild reports failure though the matrix holds
  // that one row, and conversion stays invalid.
  EXPECT_FALSE(Map->RecalcGratMat()); // a single parallel
  EXPECT_EQ(Map->GratMat().NrOfRows(), 1);
  bool Valid = true;
  Map->CalcLatitude(10, 10, Valid);
  EXPECT_FALSE(Valid);

  Map->ClearCalibData();
  AddGraticule(*Map, false);
  ASSERT_TRUE(Map->RecalcGratMat());
  // One row per line: two parallels and two meridians.
  EXPECT_EQ(Map->GratMat().NrOfRows(), 4);
  // On the parallel 45 at x = 500 (y = 500), on the meridian 12 at y = 500 (x = 200).
  EXPECT_NEAR(Map->CalcLatitude(500, 500, Valid), 45, 0.01);
  EXPECT_TRUE(Valid);
  EXPECT_NEAR(Map->CalcLongitude(200, 500, Valid), 12, 0.01);
  int32_t x = 0, y = 0;
  // 46.5 N lies 350 px below 50 and 14 E lies 400 px east of 10. The bows there add only 0.1 and
  // 0.45 px, well within the 2 px tolerance.
  EXPECT_TRUE(Map->CalcPixelCoords(46.5, 14, x, y));
  EXPECT_NEAR(x, 400, 2);
  EXPECT_NEAR(y, 350, 2);
}

// Lines with one or two points are kept but must not act as the curve y = 0 in the
// interpolation.
TEST(GeoMapCalib, ShortGraticuleLinesStayOutOfTheInterpolation) {
  auto Map = MakeMap(cmParabolicIp);
  AddGraticule(*Map, true);
  bool Valid;
  // Results taken before the short lines are added must come out bit-identical after them.
  const double Lat = Map->CalcLatitude(500, 20, Valid);
  const double Lon = Map->CalcLongitude(20, 500, Valid);
  Map->AddCalibPoint(gtlParallel, 30.0, 100, 2000);
  Map->AddCalibPoint(gtlMeridian, 5.0, 1500, 100);
  Map->AddCalibPoint(gtlMeridian, 5.0, 1500, 300);
  // Six lines from the full graticule plus the two short ones make 8, yet the matrix keeps only
  // the 6 usable rows.
  EXPECT_EQ(Map->CalibData().NumCalLines, 8);
  EXPECT_EQ(Map->GratMat().NrOfRows(), 6);
  EXPECT_DOUBLE_EQ(Map->CalcLatitude(500, 20, Valid), Lat);
  EXPECT_DOUBLE_EQ(Map->CalcLongitude(20, 500, Valid), Lon);
  // Row 20 is 0.2 degree south of 50, and the bow at x = 500 is zero.
  EXPECT_NEAR(Lat, 49.8, 0.01);
}

TEST(GeoMapCalib, GraticuleEditingAndCapacities) {
  auto Map = MakeMap(cmParabolicIp);
  // MaxCalLinePoints points on one parallel fill it, and then meridians 1 to MaxCalLines - 1 fill
  // the line list.
  for (int32_t i = 0; i < MaxCalLinePoints; ++i)
    EXPECT_TRUE(Map->AddCalibPoint(gtlParallel, 1.0, i, 0));
  EXPECT_FALSE(Map->AddCalibPoint(gtlParallel, 1.0, 99, 0)); // 11th point
  for (int32_t i = 1; i < MaxCalLines; ++i)
    EXPECT_TRUE(Map->AddCalibPoint(gtlMeridian, i, 0, i));
  EXPECT_FALSE(Map->AddCalibPoint(gtlMeridian, 99.0, 0, 0)); // 26th line
  EXPECT_EQ(Map->CalibData().NumCalLines, MaxCalLines);

  EXPECT_FALSE(Map->RemoveCalibPoint(gtlParallel, 1.0, 55, 55));
  EXPECT_TRUE(Map->RemoveCalibPoint(gtlParallel, 1.0, 3, 0));
  EXPECT_EQ(Map->CalibData().CalLines[0].NumPoints, 9);
  // Removal fills the gap with the line's last point: x = 3 is replaced by x = 9.
  EXPECT_EQ(Map->CalibData().CalLines[0].CalPoints[3].X, 9); // the last point moved in
  // Removing the only point of a line removes the line; the last line takes its place.
  EXPECT_TRUE(Map->RemoveCalibPoint(gtlMeridian, 1.0, 0, 1));
  EXPECT_EQ(Map->CalibData().NumCalLines, MaxCalLines - 1);
  EXPECT_EQ(Map->CalibData().CalLines[1].LineValue, 24);

  // The nearest point is removed and can be restored once.
  EXPECT_TRUE(Map->RemoveCalibPoint(7, 1));
  EXPECT_EQ(Map->CalibData().CalLines[0].NumPoints, 8);
  Map->RestoreLastDeletedCalPoint();
  EXPECT_EQ(Map->CalibData().CalLines[0].NumPoints, 9);
  Map->RestoreLastDeletedCalPoint();
  EXPECT_EQ(Map->CalibData().CalLines[0].NumPoints, 9);
}

TEST(GeoMapCalib, ControlPointEditing) {
  auto Map = MakeMap(cmEquiRect);
  for (int32_t i = 0; i < MaxCalQuads; ++i)
    EXPECT_TRUE(Map->AddCalibPoint(i * 0.01, i * 0.02, i, 2 * i));
  EXPECT_FALSE(Map->AddCalibPoint(5.0, 5.0, 1, 1));
  // (10, 21) is 1 px from point 10 and about 1.4 px from point 11. The last point, 199, moves into
  // slot 10, and a restore appends the removed point at the end.
  EXPECT_TRUE(Map->RemoveCalibPoint(10, 21)); // nearest is point 10 at (10, 20)
  EXPECT_EQ(Map->CalibData().NumCalQuads, MaxCalQuads - 1);
  EXPECT_EQ(Map->CalibData().CalQuads[10].MapX, 199);
  Map->RestoreLastDeletedCalPoint();
  EXPECT_EQ(Map->CalibData().NumCalQuads, MaxCalQuads);
  EXPECT_EQ(Map->CalibData().CalQuads[199].MapX, 10);
  Map->RestoreLastDeletedCalPoint();
  EXPECT_EQ(Map->CalibData().NumCalQuads, MaxCalQuads);
  EXPECT_EQ(ErrorOf([&] { Map->AddCalibPoint(gtlParallel, 1.0, 3, 4); }),
            "Component \"Map1\": current calibration model does not support this version of "
            "AddCalibPoint");
}

TEST(GeoMapCalib, BiquadraticRecoversAQuadraticMapping) {
  auto Map = MakeMap(cmBiquadraticPn);
  auto Lat = [](double x, double y) { return 47 - 0.001 * y + 1e-8 * x * y; };
  auto Lon = [](double x, double y) { return 8 + 0.0015 * x + 2e-8 * y * y; };
  // Lat and Lon are quadratic in x and y, so the 5 x 5 grid is fitted exactly, and an off-grid
  // pixel such as (333, 777) must match to 1e-9.
  for (int32_t x = 0; x <= 1000; x += 250)
    for (int32_t y = 0; y <= 1000; y += 250)
      Map->AddCalibPoint(Lat(x, y), Lon(x, y), x, y);
  bool Valid;
  EXPECT_NEAR(Map->CalcLatitude(333, 777, Valid), Lat(333, 777), 1e-9);
  EXPECT_NEAR(Map->CalcLongitude(333, 777, Valid), Lon(333, 777), 1e-9);
  int32_t x, y;
  Map->CalcPixelCoords(Lat(600, 400), Lon(600, 400), x, y);
  EXPECT_NEAR(x, 600, 1);
  EXPECT_NEAR(y, 400, 1);
  double QX, QY;
  Map->CalibQuality(QX, QY);
  EXPECT_LT(QX, 1.5);
  EXPECT_LT(QY, 1.5);
}

TEST(GeoMapCalib, MillerCylindrical) {
  auto Map = MakeMap(cmMillerCylindrical);
  // Two points do not calibrate this model: the parameters stay zero and conversion is invalid.
  Map->AddCalibPoint(40.0, 0.0, 0, 0);
  Map->AddCalibPoint(30.0, 10.0, 100, 100);
  EXPECT_EQ(Map->MillerCylPar(), (std::array<double, 4>{}));
  bool Valid = true;
  Map->CalcLatitude(5, 5, Valid);
  EXPECT_FALSE(Valid);
  // Points of an exact Miller map: x = 2000 lambda + 300, y = -2000 m(phi) + 900.
  Map->ClearCalibData();
  // MX is 2000 px per radian of longitude from 300. MY uses the same scale on the Miller term,
  // grows downward and is offset by 900.
  auto MX = [](double Lon) { return 2000 * Lon * Pi / 180 + 300; };
  auto MY = [](double Lat) {
    return -2000 * std::log(std::tan(0.4 * Lat * Pi / 180 + Pi / 4)) + 900;
  };
  for (double Lat : {10.0, 30.0, 50.0})
    for (double Lon : {-5.0, 5.0, 15.0})
      Map->AddCalibPoint(Lat, Lon, static_cast<int32_t>(std::lround(MX(Lon))),
                         static_cast<int32_t>(std::lround(MY(Lat))));
  // The third parameter is expected near the scale 2000, allowing for the rounding of points to
  // whole pixels.
  EXPECT_NEAR(Map->MillerCylPar()[2], 2000, 5); // pixel rounding
  EXPECT_NEAR(Map->CalcLatitude(0, static_cast<int32_t>(std::lround(MY(40))), Valid), 40, 0.02);
  EXPECT_TRUE(Valid);
  EXPECT_NEAR(Map->CalcLongitude(static_cast<int32_t>(std::lround(MX(7))), 0, Valid), 7, 0.02);
  int32_t x, y;
  Map->CalcPixelCoords(40, 7, x, y);
  EXPECT_NEAR(x, MX(7), 1);
  EXPECT_NEAR(y, MY(40), 1);
}

TEST(GeoMapCalib, ConicFindsTheApex) {
  auto Map = MakeMap(cmConicConformal);
  // A conic map with its apex at pixel (500, -3000): latitude falls 0.01 degree per pixel of
  // distance, longitude grows 20 degrees per radian clockwise.
  const double x0 = 500, y0 = -3000;
  for (double Lat : {45.0, 40.0, 35.0})
    for (double Lon : {-10.0, 0.0, 10.0}) {
      // The radius grows 100 px per degree south of 60 plus 1000, and Theta = -Lon/20 rad. For
      // example, 45 N gives r = 2500, and 10 E gives Theta = -0.5.
      const double r = (60 - Lat) / 0.01 + 1000, Theta = (Lon - 0) / -20;
      Map->AddCalibPoint(Lat, Lon, static_cast<int32_t>(std::lround(x0 + r * std::sin(Theta))),
                         static_cast<int32_t>(std::lround(y0 + r * std::cos(Theta))));
    }
  const auto& C = Map->ConicPars();
  EXPECT_NEAR(C[0], x0, 30);
  EXPECT_NEAR(C[1], y0, 100);
  bool Valid;
  // A point off the grid, 38 N 4 E: r = 2200 + 1000 = 3200 and Theta = -0.2.
  const double r = (60 - 38.0) / 0.01 + 1000, Theta = 4 / -20.0;
  const int32_t px = static_cast<int32_t>(std::lround(x0 + r * std::sin(Theta)));
  const int32_t py = static_cast<int32_t>(std::lround(y0 + r * std::cos(Theta)));
  EXPECT_NEAR(Map->CalcLatitude(px, py, Valid), 38, 0.05);
  EXPECT_NEAR(Map->CalcLongitude(px, py, Valid), 4, 0.05);
  int32_t x, y;
  Map->CalcPixelCoords(38, 4, x, y);
  EXPECT_NEAR(x, px, 5);
  EXPECT_NEAR(y, py, 5);
}

// A UTM calibration of zone 32 north whose image reaches past 12 E into zone 33: both
// directions must use zone 32.
TEST(GeoMapCalib, UTMUsesTheMapZoneBothWays) {
  auto Map = MakeMap(cmUTM);
  // Without a zone set, a UTM point throws. Zone 61 is refused and 32 stays. A point whose
  // hemisphere differs from the map's throws the same error.
  EXPECT_EQ(ErrorOf([&] { Map->AddCalibPoint(5300000.0, 500000.0, 32, hemiNorth, 0, 0); }),
            "Component \"Map1\": UTM zone parameter changed");
  Map->SetUTMZone(32);
  EXPECT_EQ(Map->UTMZone(), 32);
  Map->SetUTMZone(61);
  EXPECT_EQ(Map->UTMZone(), 32);
  EXPECT_EQ(ErrorOf([&] { Map->AddCalibPoint(5300000.0, 500000.0, 32, hemiSouth, 0, 0); }),
            "Component \"Map1\": UTM zone parameter changed");
  // 200 m per pixel, pixel (0, 0) at easting 600000, northing 5400000.
  for (int32_t x : {0, 1000})
    for (int32_t y : {0, 1000})
      EXPECT_TRUE(
          Map->AddCalibPoint(5400000.0 - 200.0 * y, 600000.0 + 200.0 * x, 32, hemiNorth, x, y));
  bool Valid;
  // Each pixel goes to latitude and longitude and back to itself. (900, 800) lies east of 12 E,
  // yet the round trip uses the map's zone 32.
  for (TPoint P : {TPoint{100, 100}, TPoint{900, 800}}) { // 12.8 E lies in zone 33
    const double Lat = Map->CalcLatitude(P, Valid);
    const double Lon = Map->CalcLongitude(P, Valid);
    ASSERT_TRUE(Valid);
    int32_t x, y;
    EXPECT_TRUE(Map->CalcPixelCoords(Lat, Lon, x, y));
    EXPECT_EQ(x, P.X) << Lon;
    EXPECT_EQ(y, P.Y) << Lon;
  }
  EXPECT_GT(Map->CalcLongitude(900, 800, Valid), 12);
  int32_t x, y;
  // 5350000 is 50000 m, or 250 rows, below 5400000, and 650000 is 250 columns east of 600000. On
  // this axis-aligned grid the other coordinate passed (123 or 321) has no effect.
  EXPECT_TRUE(Map->CalcPixelCoordsUTM(5350000, 650000, x, y));
  EXPECT_EQ(x, 250);
  EXPECT_EQ(y, 250);
  EXPECT_EQ(Map->CalcUTMyFromNorthingX(5350000, 123), 250);
  EXPECT_EQ(Map->CalcUTMxFromEastingY(650000, 321), 250);
  double QX, QY;
  Map->CalibQuality(QX, QY);
  EXPECT_LT(QX, 1e-9);
  // Removed and restored through the UTM form.
  EXPECT_TRUE(Map->RemoveCalibPoint(0, 0));
  Map->RestoreLastDeletedCalPoint();
  EXPECT_EQ(Map->CalibData().NumCalQuads, 4);
  auto Other = MakeMap(cmEquiRect);
  // A map whose model is not UTM refuses UTM input.
  EXPECT_FALSE(Other->CalcPixelCoordsUTM(1, 1, x, y));
}

TEST(GeoMapCalib, ResolutionOverWideSpans) {
  // Equirectangular maps of the equatorial band, 1000 pixels wide, spanning Span degrees.
  for (double Span : {10.0, 179.0, 200.0, 270.0, 359.0, 360.0}) {
    auto Map = MakeMap(cmEquiRect, 1000, 100);
    Map->AddCalibPoint(10.0, -Span / 2, 0, 0);
    Map->AddCalibPoint(10.0, Span / 2, 1000, 0);
    Map->AddCalibPoint(-10.0, -Span / 2, 0, 100);
    // Metres per pixel across the width: radius 6378000 times the span in radians over 1000 px.
    // For a 10 degree span that is about 1113.2 m. The expectation stays proportional up to 360,
    // so spans past 180 are not folded back.
    const double Expected = 6378000 * Span * Pi / 180 / 1000;
    EXPECT_NEAR(Map->CalibData().Resolution, Expected, Expected * 1e-6) << Span;
  }
  auto Empty = MakeMap(cmEquiRect, 0, 0);
  // A 0 x 0 image gives resolution 0.
  EXPECT_EQ(Empty->CalibData().Resolution, 0);
}

TEST(GeoMapCalib, ClearAndSetCalibData) {
  auto Map = MakeMap(cmEquiRect);
  Map->AddCalibPoint(1.0, 2.0, 3, 4);
  Map->ClearCalibData();
  EXPECT_EQ(Map->CalibModel(), cmEquiRect);
  // ClearCalibData also resets the zone to -1 and the equirectangular parameters to their default.
  EXPECT_EQ(Map->UTMZone(), -1);
  EXPECT_EQ(Map->CalibData().NumCalQuads, 0);
  EXPECT_EQ(Map->EquRectPLSP(), TAffineSets{});
  TCalibData D;
  // Out-of-range counts are clamped by SetCalibData: 99 lines to MaxCalLines, -3 quads to 0, and
  // 50 points to MaxCalLinePoints.
  D.NumCalLines = 99;
  D.NumCalQuads = -3;
  D.CalLines[0].NumPoints = 50;
  Map->SetCalibData(D);
  EXPECT_EQ(Map->CalibData().NumCalLines, MaxCalLines);
  EXPECT_EQ(Map->CalibData().NumCalQuads, 0);
  EXPECT_EQ(Map->CalibData().CalLines[0].NumPoints, MaxCalLinePoints);
  // Clear, unlike ClearCalibData, also resets the model and drops the image.
  Map->Clear();
  EXPECT_EQ(Map->CalibModel(), cmUndefined);
  EXPECT_EQ(Map->MapImgWidth(), 0);
  EXPECT_EQ(Map->MapImgFile(), "");
}

// Designs that do not determine their model: the fit fails, nothing converts, the quality is
// infinite and the problem is named. Each model is first given a sound calibration, so that
// a failed fit cannot hide behind parameters left over.
TEST(GeoMapCalib, DegenerateDesignsMakeTheFitFail) {
  struct TQuad {
    double Lat, Lon;
    int32_t x, y;
  };
  struct TCase {
    TCalibModel Model;
    std::vector<TQuad> Points;
    std::string Problem;
  };
  const TQuad P{10, 20, 100, 100};
  std::vector<TQuad> OnAParabola;
  for (int32_t x = 0; x < 6; ++x)
    OnAParabola.push_back({10.0 + x, 20.0 + x * x, 100 * x, x * x * 10});
  // In the fifth case, latitude 110 is beyond the pole; the message numbers points from 1, so the
  // second point is "point 2". The Miller column case has x = 0 for all three points.
  const TCase Cases[] = {
      {cmEquiRect, {P, P, P}, "all control points coincide in the image"},
      {cmEquiRect, {P, P}, "the model needs at least 3 control points (there are 2)"},
      {cmEquiRect,
       {{10, 20, 0, 0}, {11, 22, 100, 100}, {10, 21, 300, 300}},
       "the control points lie on one line in the image; the model needs points that span an "
       "area"},
      {cmEquiRect,
       {{10, 20, 0, 0}, {11, 21, 100, 0}, {12, 22, 0, 100}},
       "the control points lie on one line in latitude and longitude; the model needs points "
       "that span an area"},
      {cmEquiRect,
       {{10, 20, 0, 0}, {110, 20, 100, 0}, {10, 30, 0, 100}},
       "control point 2 has no valid position"},
      {cmBiquadraticPn, {P, P, P, P, P, P}, "all control points coincide in the image"},
      {cmBiquadraticPn, OnAParabola,
       "the control points in the image determine only 5 of the model's 6 coefficients (they "
       "lie on one line or conic)"},
      {cmMillerCylindrical, {P, P, P}, "all control points have the same latitude"},
      {cmMillerCylindrical,
       {{10, 20, 0, 0}, {20, 30, 0, 100}, {30, 40, 0, 200}},
       "all control points lie in one pixel column"},
      {cmConicConformal,
       {{10, 20, 0, 0}, {20, 30, 100, 100}, {30, 40, 200, 200}},
       "the control points lie on one line in the image; the model needs points that span an "
       "area"},
      {cmUTM, {P, P, P}, "all control points coincide in the image"},
  };
  for (const TCase& C : Cases) {
    auto Map = MakeMap(C.Model);
    Map->SetUTMZone(32);
    // A sound calibration first.
    for (const TQuad& Q : std::initializer_list<TQuad>{{50, 5, 0, 0},  {50, 15, 1000, 0},
                                                       {40, 5, 0, 900}, {40, 15, 1000, 1000},
                                                       {45, 10, 400, 600}, {48, 8, 250, 100},
                                                       {43, 13, 800, 700}}) {
      if (C.Model == cmUTM)
        Map->AddCalibPoint(Q.Lat * 1e5, Q.Lon * 1e5, 32, hemiNorth, Q.x, Q.y);
      else
        Map->AddCalibPoint(Q.Lat, Q.Lon, Q.x, Q.y);
    }
    // The sound calibration must succeed first, so a later failure cannot be masked by parameters
    // left from it.
    ASSERT_TRUE(Map->IsCalibrated()) << C.Problem << ": " << Map->CalibProblem();
    Map->ClearCalibData();
    // The zone is set again because ClearCalibData resets it to -1.
    Map->SetUTMZone(32);
    for (const TQuad& Q : C.Points) {
      if (C.Model == cmUTM)
        Map->AddCalibPoint(Q.Lat, Q.Lon, 32, hemiNorth, Q.x, Q.y);
      else
        Map->AddCalibPoint(Q.Lat, Q.Lon, Q.x, Q.y);
    }
    SCOPED_TRACE(C.Problem);
    EXPECT_FALSE(Map->IsCalibrated());
    EXPECT_EQ(Map->CalibProblem(), C.Problem);
    bool Valid = true;
    EXPECT_EQ(Map->CalcLatitude(P.x, P.y, Valid), 0);
    EXPECT_FALSE(Valid);
    Map->CalcLongitude(P.x, P.y, Valid);
    EXPECT_FALSE(Valid);
    int32_t x = -7, y = -7;
    EXPECT_FALSE(Map->CalcPixelCoords(P.Lat, P.Lon, x, y));
    double Lat = -7, Lon = -7, fx = -7, fy = -7;
    // Failed floating-point conversions leave their outputs untouched, which the -7 sentinels
    // check.
    EXPECT_FALSE(Map->PixelToGeo(P.x, P.y, Lat, Lon));
    EXPECT_FALSE(Map->GeoToPixel(P.Lat, P.Lon, fx, fy));
    EXPECT_EQ(Lat, -7);
    EXPECT_EQ(fx, -7);
    double QX = 0, QY = 0;
    Map->CalibQuality(QX, QY);
    // A failed fit reports infinite quality in both axes and marks the residuals invalid.
    EXPECT_EQ(QX, std::numeric_limits<double>::infinity());
    EXPECT_EQ(QY, std::numeric_limits<double>::infinity());
    EXPECT_FALSE(Map->CalibResiduals().Valid);
  }
  // One more point that spans an area mends the three identical ones.
  auto Map = MakeMap(cmEquiRect);
  // Three copies of pixel (100, 100) plus (600, 400) give only two distinct pixels, which lie on
  // one line. Adding (100, 400) spans an area.
  for (int32_t k = 0; k < 3; ++k)
    Map->AddCalibPoint(P.Lat, P.Lon, P.x, P.y);
  Map->AddCalibPoint(20.0, 30.0, 600, 400);
  EXPECT_FALSE(Map->IsCalibrated()); // still on one line
  Map->AddCalibPoint(20.0, 20.0, 100, 400);
  EXPECT_TRUE(Map->IsCalibrated());
  bool Valid;
  // Latitude then depends on y only: 10 at row 100 and 20 at row 400, so row 250 gives 15.
  EXPECT_NEAR(Map->CalcLatitude(350, 250, Valid), 15, 1e-9);
  EXPECT_TRUE(Valid);
  // The problem text for a missing model, and for a UTM model without a zone.
  EXPECT_EQ(MakeMap(cmUndefined)->CalibProblem(), "no calibration model");
  EXPECT_EQ(MakeMap(cmUTM)->CalibProblem(), "no UTM zone");
}

// A latitude beyond the poles is no position, however far the model extrapolates.
TEST(GeoMapCalib, LatitudesBeyondThePolesAreNotValid) {
  auto Map = MakeMap(cmEquiRect);
  // 0.1 degree per pixel in y: 80 at row 100 and 70 at row 200, so row 0 is 90. Row -1 would be
  // 90.1, which is invalid and yields 0.
  Map->AddCalibPoint(80.0, 0.0, 0, 100);
  Map->AddCalibPoint(80.0, 10.0, 100, 100);
  Map->AddCalibPoint(70.0, 0.0, 0, 200);
  bool Valid;
  EXPECT_NEAR(Map->CalcLatitude(0, 0, Valid), 90, 1e-9);
  EXPECT_TRUE(Valid);
  EXPECT_EQ(Map->CalcLatitude(0, -1, Valid), 0); // 90.1
  EXPECT_FALSE(Valid);
  double Lat, Lon;
  // Row -0.5 gives 90.05, past the pole; row 0.5 gives 89.95.
  EXPECT_FALSE(Map->PixelToGeo(0, -0.5, Lat, Lon));
  EXPECT_TRUE(Map->PixelToGeo(0, 0.5, Lat, Lon));
  EXPECT_NEAR(Lat, 89.95, 1e-9);
}

// Fractions of pixels: an equirectangular map of 0.01 degree per pixel, pixel (0, 0) at
// 50 N 5 E.
TEST(GeoMapCalib, FloatingPointConversionsAndUnroundedResiduals) {
  auto Map = MakeMap(cmEquiRect);
  Map->AddCalibPoint(50.0, 5.0, 0, 0);
  Map->AddCalibPoint(50.0, 15.0, 1000, 0);
  Map->AddCalibPoint(40.0, 5.0, 0, 1000);
  double Lat, Lon, x, y;
  // lat = 50 - y/100 and lon = 5 + x/100, so (250.25, 100.75) gives 48.9925 N 7.5025 E.
  ASSERT_TRUE(Map->PixelToGeo(250.25, 100.75, Lat, Lon));
  EXPECT_NEAR(Lat, 50 - 1.0075, 1e-12);
  EXPECT_NEAR(Lon, 5 + 2.5025, 1e-12);
  ASSERT_TRUE(Map->GeoToPixel(Lat, Lon, x, y));
  EXPECT_NEAR(x, 250.25, 1e-9);
  EXPECT_NEAR(y, 100.75, 1e-9);
  int32_t ix, iy;
  // The integer form rounds to the nearest pixel: 250.25 becomes 250 and 100.75 becomes 101.
  ASSERT_TRUE(Map->CalcPixelCoords(Lat, Lon, ix, iy));
  EXPECT_EQ(ix, 250);
  EXPECT_EQ(iy, 101);
  EXPECT_FALSE(Map->UTMToPixel(5e6, 5e5, x, y)); // not a UTM map

  // A fourth point one pixel off in y: the fit shares the error out (0.25 pixel each). The
  // residuals are the least-squares ones, unrounded: they sum to 0 and are orthogonal to
  // latitude and longitude (the normal equations), while the rounded quality sees none of
  // them.
  Map->AddCalibPoint(40.01, 15.0, 1000, 1000);
  const TGeoMap::TResiduals R = Map->CalibResiduals();
  ASSERT_TRUE(R.Valid);
  ASSERT_EQ(R.Points.size(), 4u);
  double Sum = 0, SumLat = 0, SumLon = 0, Squares = 0;
  for (int32_t i = 0; i < 4; ++i) {
    // Index 1 of each residual is its y component.
    const double dy = R.Points[i][1];
    Sum += dy;
    SumLat += dy * Map->CalibData().CalQuads[i].Latitude;
    SumLon += dy * Map->CalibData().CalQuads[i].Longitude;
    Squares += dy * dy;
  }
  EXPECT_NEAR(Sum, 0, 1e-9);
  EXPECT_NEAR(SumLat, 0, 1e-7);
  EXPECT_NEAR(SumLon, 0, 1e-7);
  EXPECT_NEAR(R.RMSY, 0.25, 1e-3);
  EXPECT_NEAR(R.RMSY, std::sqrt(Squares / 4), 1e-12);
  EXPECT_NEAR(R.RMSX, 0, 1e-9);
  double QX, QY;
  Map->CalibQuality(QX, QY);
  // Each fitted prediction is within half a pixel, so the rounded quality in y is zero.
  EXPECT_EQ(QY, 0); // every prediction rounds to the stored pixel
}

} // namespace
} // namespace zef

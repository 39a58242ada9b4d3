// The map view: coordinates through magnification and pan (landmarks drawn where the
// calibration puts them), the cache, overlays that must never hang or leave the image, the
// zoom history, every mouse mode through injected input, the generated maps, and the image
// operations with files.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <limits>
#include <vector>

#include "ZEF_geomap.h"
#include "controls/application.h"
#include "graphics/printer.h"
#include "rtl/files.h"
#include "support/form_fixture.h"
#include "support/temp_dir.h"

namespace zef {
namespace {

constexpr TColor kRed = 0x0000FF, kGrid = 0xFF0000;

std::string ErrorOf(const std::function<void()>& F) {
  try {
    F();
  } catch (const Exception& E) {
    return E.Message();
  }
  return "";
}

// A 200 x 100 map at the form's top-left corner, without frame, showing a generated
// equirectangular map of latitudes 40..50 and longitudes 0..20 on a 400 x 200 image
// (20 pixels a degree, no grid: the image's corners are the map's).
class MapView : public test::FormTest {
protected:
  void SetUp() override {
    FormTest::SetUp();
    Map = Add<TGeoMap>({0, 0, 200, 100});
    Map->SetName("Map1");
    Map->SetFrameStyle(fsNone);
  }
  void Generated() { Map->CreateEmptyMapInMemory(40, 0, 50, 20, 1, 1, 400, 200, false, nullptr); }
  // Every pixel of the map's area as on screen now (with the figures drawn in XOR mode).
  std::vector<TColor> Shown() {
    Form->UpdateSurface();
    std::vector<TColor> R;
    for (int32_t y = 0; y < Map->Height(); ++y)
      for (int32_t x = 0; x < Map->Width(); ++x) R.push_back(Form->Surface().GetPixel(x, y));
    return R;
  }
  void Drag(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
    Host.MouseDown(*Form, X1, Y1);
    Host.MouseMove(*Form, X1, Y1);
    Host.MouseMove(*Form, (X1 + X2) / 2, (Y1 + Y2) / 2);
    Host.MouseMove(*Form, X2, Y2);
    Host.MouseUp(*Form, X2, Y2);
  }
  TGeoMap* Map = nullptr;
};

TEST_F(MapView, DefaultsAndClampedSettings) {
  TGeoMap M(nullptr);
  EXPECT_EQ(M.Width(), 500);
  EXPECT_EQ(M.Height(), 400);
  EXPECT_EQ(M.EmptyMsg(), "GeoMap: empty");
  EXPECT_EQ(M.MouseAction(), maPan);
  EXPECT_TRUE(M.AllowPan());
  EXPECT_EQ(M.CalibModel(), cmUndefined);
  EXPECT_EQ(M.GetZoomStackEntry(0).MagF, 1.0);
  M.SetGratLineDist(75);
  EXPECT_EQ(M.GratLineDist(), 60);
  M.SetUTMGridDist(-5);
  EXPECT_EQ(M.UTMGridDist(), 0);
  M.SetCacheMagLimit(1);
  EXPECT_DOUBLE_EQ(M.CacheMagLimit(), 2.0 / 3.0);
  M.SetAllowPan(false);
  EXPECT_EQ(M.MouseAction(), maNone);
}

// Control and map pixels through several magnifications and pans; a landmark is painted at
// the control pixel its calibrated map pixel maps to, and that pixel converts back to the
// landmark's position.
TEST_F(MapView, PixelsAndPositionsThroughTheView) {
  Map->SetMagnification(2);
  Map->SetTopLeft({100, 50});
  EXPECT_EQ(Map->ControlToMapImage({40, 30}), (TPoint{120, 65}));
  EXPECT_EQ(Map->MapImageToControl({120, 65}), (TPoint{40, 30}));

  Generated();
  Map->AddLandMark(45.5, 7.25, 0, lmPlus, 0, "", 0, 0, kRed, clWhite, 4, true, 0, 0);
  int32_t px = 0, py = 0;
  ASSERT_TRUE(Map->CalcPixelCoords(45.5, 7.25, px, py));
  EXPECT_EQ(px, 145);
  EXPECT_EQ(py, 90);
  struct Case {
    double Mag;
    TPoint TopLeft;
  };
  for (const Case& C : {Case{1, {0, 0}}, Case{1, {80, 60}}, Case{2, {120, 70}}, Case{0.5, {0, 0}},
                        Case{0.75, {30, 10}}, Case{3, {130, 80}}}) {
    SCOPED_TRACE(C.Mag);
    Map->SetMagnification(C.Mag);
    Map->SetTopLeft(C.TopLeft);
    const TPoint P = Map->MapImageToControl({px, py});
    ASSERT_TRUE(P.X > 0 && P.X < 200 && P.Y > 0 && P.Y < 100);
    EXPECT_EQ(Pixel(P.X, P.Y), kRed);
    bool Valid = false;
    const TPoint Back = Map->ControlToMapImage(P);
    EXPECT_NEAR(Map->CalcLatitude(Back, Valid), 45.5, 0.5 / 20 / std::min(C.Mag, 1.0) + 1e-9);
    EXPECT_TRUE(Valid);
    EXPECT_NEAR(Map->CalcLongitude(Back, Valid), 7.25, 0.5 / 20 / std::min(C.Mag, 1.0) + 1e-9);
  }
  // The highlighted landmark is drawn in the highlight colour over the others.
  Map->SetMagnification(1);
  Map->SetTopLeft({80, 60});
  Map->SetHighLightProperties(0x00FF00, clWhite, true);
  Map->SetHighLM(1);
  EXPECT_EQ(Pixel(65, 30), 0x00FF00u);
}

// Without calibration model there is no pixel for a position; the view operations built on
// it do nothing.
TEST_F(MapView, NoModelConvertsNothing) {
  TBitmap Img(300, 300);
  Map->SetMapBitmap(Img);
  int32_t x = 7, y = 8;
  EXPECT_FALSE(Map->CalcPixelCoords(10, 10, x, y));
  EXPECT_EQ(x, 7);
  Map->SetTopLeft({5, 6});
  Map->BringLocationToCenter(10, 10);
  EXPECT_EQ(Map->TopLeft(), (TPoint{5, 6}));
}

// Below the cache limit the view is copied from the scaled image; it must show exactly what
// stretching the image directly shows.
TEST_F(MapView, CacheShowsWhatDirectStretchingShows) {
  TBitmap Img(400, 300);
  for (int32_t y = 0; y < 300; ++y)
    for (int32_t x = 0; x < 400; ++x) Img.SetPixel(x, y, (x / 3 + y / 5) % 2 ? kRed : 0x00FF00);
  Map->SetMapBitmap(Img);
  Map->SetAntiAlias(false);
  for (TPoint TL : {TPoint{0, 0}, TPoint{100, 60}}) {
    Map->SetMagnification(0.5);
    Map->SetTopLeft(TL);
    Map->SetCacheMagLimit(2.0 / 3.0);
    const auto Cached = Shown();
    Map->SetCacheMagLimit(0);
    EXPECT_EQ(Shown(), Cached);
  }
  // Beyond the image the background shows.
  Map->SetMagnification(1);
  Map->SetTopLeft({300, 0});
  EXPECT_EQ(Pixel(150, 50), 0xC0C0C0u);
  EXPECT_NE(Pixel(50, 50), 0xC0C0C0u);
}

TEST_F(MapView, EmptyMapShowsTheMessage) {
  Map->SetEmptyMsg("nothing here");
  const auto P = Shown();
  EXPECT_EQ(P[0], 0xC0C0C0u);
  EXPECT_TRUE(std::count(P.begin(), P.end(), Map->ColorFrame()) > 10);
}

// The automatic step is the largest power of ten giving a line: 0.1 degree over 0.3
// degrees, 1 degree over 12.
TEST_F(MapView, AutomaticGraticuleStep) {
  Map->SetBounds(0, 0, 300, 200);
  Map->SetShowGraticule(sgLines);
  Map->CreateEmptyMapInMemory(0, 0, 0.3, 0.3, 1, 1, 300, 200, false, nullptr);
  // Parallels at 0.1 and 0.2 lie at y = 133 and 67; nothing between.
  EXPECT_EQ(Pixel(150, 133), kGrid);
  EXPECT_EQ(Pixel(150, 67), kGrid);
  EXPECT_NE(Pixel(37, 100), kGrid);
  Map->CreateEmptyMapInMemory(0, 0, 12, 12, 1, 1, 300, 200, false, nullptr);
  EXPECT_EQ(Pixel(25, 37), kGrid); // meridian of 1 degree at x = 25
  EXPECT_NE(Pixel(12, 37), kGrid);
  // A given step: lines every 3 degrees only.
  Map->SetGratLineDist(3);
  EXPECT_NE(Pixel(25, 37), kGrid);
  EXPECT_EQ(Pixel(75, 37), kGrid);
}

// Degenerate, mirrored and extreme settings are drawn in bounded time.
TEST_F(MapView, PaintingNeverHangs) {
  using Clock = std::chrono::steady_clock;
  const auto Start = Clock::now();
  TBitmap Img(400, 300);
  Map->SetShowGraticule(sgPointsAndLines);
  // South-up: the corners' latitude range is negative.
  Map->SetMapBitmap(Img);
  Map->SetCalibModel(cmEquiRect);
  Map->AddCalibPoint(-10.0, 0.0, 0, 0);
  Map->AddCalibPoint(-10.0, 60.0, 400, 0);
  Map->AddCalibPoint(50.0, 0.0, 0, 300);
  Map->RecalcCalibration();
  Shown();
  // A tiny step over a wide map.
  Map->SetGratLineDist(1e-9);
  Shown();
  // Corners that are not numbers.
  TCalibData D = Map->CalibData();
  D.Corners[gcoTopLeft].Latit = std::numeric_limits<double>::quiet_NaN();
  Map->SetCalibData(D);
  Shown();
  // A graticule calibration at a tiny magnification.
  Map->Clear();
  Map->SetMapBitmap(Img);
  Map->SetCalibModel(cmParabolicIp);
  for (int32_t i = 0; i < 3; ++i) {
    Map->AddCalibPoint(gtlParallel, 10, 50 + 100 * i, 20 + i);
    Map->AddCalibPoint(gtlParallel, 0, 50 + 100 * i, 280 - i);
    Map->AddCalibPoint(gtlMeridian, 0, 10 + i, 30 + 100 * i);
    Map->AddCalibPoint(gtlMeridian, 10, 390 - i, 30 + 100 * i);
  }
  Map->RecalcCalibration();
  Map->SetMagnification(1e-7);
  Shown();
  Map->SetMagnification(1e6);
  Shown();
  EXPECT_LT(Clock::now() - Start, std::chrono::seconds(20));
}

// The UTM grid stays on the image when the view is panned past its edge.
TEST_F(MapView, UTMGridStaysOnTheImage) {
  TBitmap Img(400, 300);
  Map->SetMapBitmap(Img);
  Map->SetCalibModel(cmUTM);
  Map->SetUTMZone(32);
  Map->AddCalibPoint(5300000.0, 500000.0, 32, hemiNorth, 0, 0);
  Map->AddCalibPoint(5300000.0, 540000.0, 32, hemiNorth, 400, 0);
  Map->AddCalibPoint(5270000.0, 500000.0, 32, hemiNorth, 0, 300);
  Map->RecalcCalibration();
  ASSERT_TRUE(Map->IsCalibrated());
  Map->SetShowGraticule(sgUTMGrid);
  Map->SetUTMGridDist(5000);
  Map->SetTopLeft({300, 0});
  const auto P = Shown();
  int32_t OnImage = 0, Outside = 0;
  for (int32_t y = 0; y < 100; ++y)
    for (int32_t x = 0; x < 200; ++x)
      if (P[y * 200 + x] == kGrid) (x <= 100 ? OnImage : Outside)++;
  EXPECT_GT(OnImage, 50);
  EXPECT_EQ(Outside, 0);
}

TEST_F(MapView, ZoomHistory) {
  Generated();
  Map->SetMagnification(1);
  Map->ClearZoomHistory();
  Map->SetTopLeft({50, 40});
  Map->ZoomHistory(-1); // an empty entry
  EXPECT_EQ(Map->TopLeft(), (TPoint{50, 40}));
  Map->ZoomHistory(0);
  EXPECT_EQ(Map->TopLeft(), (TPoint{0, 0}));
  // Each pan drag pushes its view; the ring holds the last 16.
  for (int32_t i = 1; i <= 20; ++i) Drag(100, 50, 100 - i, 50);
  // Drag i moves i pixels: the views are at 1, 3, 6, 10, 15, ... up to 200 (the image's
  // width less the window's).
  EXPECT_EQ(Map->GetZoomStackEntry(0).Left, 200);
  EXPECT_EQ(Map->GetZoomStackEntry(-1).Left, 190);
  EXPECT_EQ(Map->GetZoomStackEntry(-15).Left, 15);
  Map->ZoomHistory(-15);
  EXPECT_EQ(Map->TopLeft().X, 15);
  Map->ZoomHistory(-16); // out of range
  Map->ZoomHistory(1);
  EXPECT_EQ(Map->TopLeft().X, 15);
  EXPECT_EQ(Map->GetZoomStackEntry(1).MagF, 0);
}

TEST_F(MapView, PanModes) {
  Generated();
  int32_t Events = 0;
  Map->OnZoomPan = [&](TObject*) { ++Events; };
  Map->SetTopLeft({100, 50});
  Drag(100, 50, 80, 40);
  EXPECT_EQ(Map->TopLeft(), (TPoint{120, 60}));
  EXPECT_EQ(Events, 2);
  Map->SetMouseAction(maPanHoriz);
  Drag(100, 50, 90, 30);
  EXPECT_EQ(Map->TopLeft(), (TPoint{130, 60}));
  Map->SetMouseAction(maPanVert);
  Map->SetMagnification(2);
  Drag(100, 50, 90, 30);
  EXPECT_EQ(Map->TopLeft(), (TPoint{130, 70}));
  // Confined to the image: the window never shows beyond it.
  Map->SetMouseAction(maPan);
  Map->SetMagnification(1);
  Drag(10, 10, 190, 90);
  EXPECT_EQ(Map->TopLeft(), (TPoint{0, 0}));
  Drag(190, 90, 10, 10);
  Drag(190, 90, 10, 10);
  EXPECT_EQ(Map->TopLeft(), (TPoint{200, 100}));
  Map->SetMouseAction(maNone);
  Drag(100, 50, 80, 40);
  EXPECT_EQ(Map->TopLeft(), (TPoint{200, 100}));
}

// Drag zooming: each move scales by what it moved since the last one; right or up zooms
// in about the window's centre, and no drag brings the magnification to zero.
TEST_F(MapView, DragZoom) {
  Generated();
  Map->SetMouseAction(maZoomDrag);
  Map->SetTopLeft({100, 50});
  const TPoint Centre = Map->ControlToMapImage({100, 50});
  Host.MouseDown(*Form, 0, 50);
  Host.MouseMove(*Form, 0, 50);
  Host.MouseMove(*Form, 100, 50);
  EXPECT_NEAR(Map->Magnification(), 1.025, 1e-12);
  Host.MouseMove(*Form, 199, 50);
  EXPECT_NEAR(Map->Magnification(), 1.025 * (1 + 0.05 * 99 / 200), 1e-12);
  EXPECT_NEAR(Map->ControlToMapImage({100, 50}).X, Centre.X, 1);
  EXPECT_NEAR(Map->ControlToMapImage({100, 50}).Y, Centre.Y, 1);
  Host.MouseMove(*Form, 199, 0); // upwards: in as well
  EXPECT_GT(Map->Magnification(), 1.05);
  Host.MouseUp(*Form, 199, 0);
  EXPECT_EQ(Map->GetZoomStackEntry(0).MagF, Map->Magnification());
  // Many moves back and forth to the left and down stay positive.
  Host.MouseDown(*Form, 199, 0);
  Host.MouseMove(*Form, 199, 0);
  for (int32_t i = 0; i < 2000; ++i) {
    Host.MouseMove(*Form, 0, 99);
    Host.MouseUp(*Form, 0, 99);
    Host.MouseDown(*Form, 199, 0);
    Host.MouseMove(*Form, 199, 0);
  }
  EXPECT_GT(Map->Magnification(), 0);
  Host.MouseUp(*Form, 199, 0);
}

TEST_F(MapView, ZoomWindow) {
  Generated();
  Map->SetMouseAction(maZoomWind);
  Map->SetTopLeft({10, 20});
  const auto Before = Shown();
  // A right release cancels and leaves view and picture as they were.
  Host.MouseDown(*Form, 20, 20);
  Host.MouseMove(*Form, 60, 40);
  EXPECT_EQ(Map->ZoomState(), zsDrawWin);
  Host.MouseUp(*Form, 60, 40, mbRight);
  EXPECT_EQ(Map->ZoomState(), zsNormal);
  EXPECT_EQ(Map->TopLeft(), (TPoint{10, 20}));
  EXPECT_EQ(Shown(), Before);
  // A left release zooms the rectangle into the window.
  Drag(20, 20, 60, 40);
  EXPECT_DOUBLE_EQ(Map->Magnification(), 5);
  EXPECT_EQ(Map->TopLeft(), (TPoint{30, 40}));
  // A degenerate rectangle does nothing.
  Drag(20, 20, 20, 50);
  EXPECT_DOUBLE_EQ(Map->Magnification(), 5);
}

TEST_F(MapView, SelectRectangleReportsPositions) {
  Generated();
  Map->SetMouseAction(maSelectRect);
  std::vector<double> Got;
  TPoint Begun{-1, -1};
  Map->OnBeginRubberBand = [&](TObject*, TPoint P) { Begun = P; };
  Map->OnSelectRect = [&](TObject*, int32_t L, double a, double b, double c, double d) {
    Got = {static_cast<double>(L), a, b, c, d};
  };
  const auto Before = Shown();
  Drag(20, 20, 60, 40);
  EXPECT_EQ(Begun, (TPoint{20, 20}));
  ASSERT_EQ(Got.size(), 5u);
  EXPECT_EQ(Got[0], 1);
  EXPECT_DOUBLE_EQ(Got[1], 1);  // longitude of map x 20
  EXPECT_DOUBLE_EQ(Got[2], 49); // latitude of map y 20
  EXPECT_DOUBLE_EQ(Got[3], 3);
  EXPECT_DOUBLE_EQ(Got[4], 48);
  EXPECT_EQ(Shown(), Before); // the XOR rectangle is gone
  // Uncalibrated: map pixels.
  Map->SetCalibModel(cmUndefined);
  Drag(20, 20, 60, 40);
  EXPECT_EQ(Got, (std::vector<double>{0, 20, 20, 60, 40}));
}

TEST_F(MapView, RubberBand) {
  Generated();
  Map->SetMouseAction(maRubberBand);
  std::vector<std::string> Log;
  Map->OnBeginRubberBand = [&](TObject*, TPoint P) {
    Log.push_back("begin " + std::to_string(P.X));
  };
  Map->OnContinueRubberBand = [&](TObject*, TPoint P) {
    Log.push_back("cont " + std::to_string(P.X));
  };
  Map->OnEndRubberBand = [&](TObject*, TPoint P) { Log.push_back("end " + std::to_string(P.X)); };
  const auto Before = Shown();
  Host.Click(*Form, 10, 10);
  Host.MouseMove(*Form, 50, 30);
  EXPECT_NE(Shown(), Before);
  Host.Click(*Form, 50, 30, mbLeft, TShiftState{ssCtrl});
  Host.MouseMove(*Form, 70, 30);
  Host.Click(*Form, 70, 30);
  EXPECT_EQ(Log, (std::vector<std::string>{"begin 10", "cont 50", "end 70"}));
}

TEST_F(MapView, MouseTrace) {
  Generated();
  Map->SetMouseAction(maDrawMTrace);
  Map->SetMouseTraceInvert(false);
  Map->SetMouseTraceColor(kRed);
  Drag(20, 20, 60, 20);
  Drag(20, 80, 20, 90);
  ASSERT_EQ(Map->NumMTracePoints(), 6);
  const TColoredPoint P = Map->GetMTracePoint(1);
  EXPECT_DOUBLE_EQ(P.X, 1);                  // longitude
  EXPECT_DOUBLE_EQ(P.Y, 49);                 // latitude
  EXPECT_EQ(Map->GetMTracePoint(3).Flag, 1); // end of the first stroke
  EXPECT_EQ(Map->GetMTracePoint(7).Flag, 0xFFFF);
  EXPECT_EQ(Pixel(40, 20), kRed);
  EXPECT_NE(Pixel(20, 50), kRed); // no line between the strokes
  Map->ClearMouseTrace();
  EXPECT_EQ(Map->NumMTracePoints(), 0);
  EXPECT_NE(Pixel(40, 20), kRed);
}

// MouseBox waits for the user's rectangle; corners are clamped to the control's pixels.
TEST_F(MapView, MouseBox) {
  Generated();
  int32_t xl = 0, yl = 0, xh = 0, yh = 0;
  Application().Post([this] {
    Host.MouseDown(*Form, 150, 80);
    Host.MouseMove(*Form, 100, 60);
    Host.MouseMove(*Form, 250, 5);
    Host.MouseUp(*Form, 250, 5);
  });
  ASSERT_TRUE(Map->MouseBox(xl, yl, xh, yh));
  EXPECT_EQ((std::vector<int32_t>{xl, yl, xh, yh}), (std::vector<int32_t>{150, 5, 199, 80}));
  EXPECT_EQ(Map->MouseAction(), maPan);
  Application().Post([this] { Host.MouseDown(*Form, 150, 80, mbRight); });
  EXPECT_FALSE(Map->MouseBox(xl, yl, xh, yh));
  EXPECT_EQ(Map->MouseAction(), maPan);
  EXPECT_EQ(Map->MouseBoxState(), msNormal);
}

TEST_F(MapView, ViewOperations) {
  Generated();
  Map->ZoomFitPage();
  EXPECT_DOUBLE_EQ(Map->Magnification(), 0.5);
  Map->SetMagnification(1);
  Map->BringMapPixelToCenter({200, 100});
  EXPECT_EQ(Map->TopLeft(), (TPoint{100, 50}));
  Map->BringLocationToCenter(49, 1); // map pixel (20, 20): kept within the image
  EXPECT_EQ(Map->TopLeft(), (TPoint{0, 0}));
  Map->BringLocationToCenter(45, 10);
  EXPECT_EQ(Map->TopLeft(), (TPoint{100, 50}));
  // Assign copies image, view and calibration, not the trace.
  Map->SetMouseAction(maDrawMTrace);
  Drag(20, 20, 60, 20);
  TGeoMap Copy(nullptr);
  Copy.Assign(*Map);
  EXPECT_EQ(Copy.TopLeft(), (TPoint{100, 50}));
  EXPECT_EQ(Copy.MapImgWidth(), 400);
  EXPECT_EQ(Copy.MouseAction(), maDrawMTrace);
  EXPECT_EQ(Copy.NumMTracePoints(), 0);
  int32_t x = 0, y = 0;
  ASSERT_TRUE(Copy.CalcPixelCoords(45, 10, x, y));
  EXPECT_EQ((TPoint{x, y}), (TPoint{200, 100}));
  // An empty image: nothing to fit.
  TGeoMap Empty(nullptr);
  Empty.ZoomFitPage();
  EXPECT_EQ(Empty.Magnification(), 1);
}

// The view rendered elsewhere: into a caller's bitmap, to the clipboard, to the printer.
TEST_F(MapView, OutputsShowTheView) {
  Generated();
  Map->AddLandMark(45.5, 7.25, 0, lmPlus, 0, "", 0, 0, kRed, clWhite, 4, true, 0, 0);
  TBitmap Dest(300, 200);
  // At magnification 2 from map pixel (100, 50), the landmark (145, 90) lies at (90, 80).
  Map->CopyToBMP(Dest, {100, 50}, 2, 10, 20, 150, 100);
  EXPECT_EQ(Dest.GetPixel(100, 100), kRed);
  EXPECT_EQ(Dest.GetPixel(5, 5), clWhite); // untouched outside the area
  Shown();
  Map->CopyToClipboard();
  TBitmap Clip;
  ASSERT_TRUE(Host.ClipboardBitmap(Clip));
  EXPECT_EQ(Clip.Width(), 200);
  EXPECT_EQ(Clip.GetPixel(1, 50), clBlack);
  EXPECT_EQ(Clip.GetPixel(145, 90), kRed);
  int32_t W = 0, H = 0;
  Map->CalcExtentsOfPrint(Rect(10, 20, 110, 70), 300, W, H);
  EXPECT_EQ((TPoint{W, H}), (TPoint{300, 150}));
  const std::filesystem::path Scratch = test::MakeUniqueTempDir("zef_mapview_");
  ASSERT_FALSE(Scratch.empty());
  const std::string Pdf = (Scratch / "print.pdf").string();
  auto P = std::make_unique<TPrinter>();
  P->SetFileName(Pdf);
  auto Old = SetPrinter(std::move(P));
  Map->PrintIt(2);
  SetPrinter(std::move(Old));
  EXPECT_GT(FileSizeByName(Pdf), 1000);
  std::error_code Ec;
  std::filesystem::remove_all(Scratch, Ec);
}

// The generated map: its calibration's 3 x 3 control points, corners and model, grid or not.
TEST_F(MapView, GeneratedMapAndItsCalibration) {
  Map->CreateEmptyMapInMemory(50, 20, 40, 0, 0, -1, 50, 300, true, nullptr);
  EXPECT_EQ(Map->MapImgWidth(), 100);
  EXPECT_EQ(Map->MapImgHeight(), 300);
  EXPECT_EQ(Map->MapImgFile(), "$unknown$");
  EXPECT_EQ(Map->CalibModel(), cmEquiRect);
  const TCalibData& D = Map->CalibData();
  EXPECT_EQ(D.Caption, "Map generated by TGeoMap");
  ASSERT_EQ(D.NumCalQuads, 9);
  EXPECT_EQ(D.CalQuads[0].Latitude, 40);
  EXPECT_EQ(D.CalQuads[0].Longitude, 0);
  EXPECT_EQ((TPoint{D.CalQuads[0].MapX, D.CalQuads[0].MapY}), (TPoint{30, 270}));
  EXPECT_EQ(D.CalQuads[5].Latitude, 45);
  EXPECT_EQ(D.CalQuads[5].Longitude, 20);
  EXPECT_EQ((TPoint{D.CalQuads[5].MapX, D.CalQuads[5].MapY}), (TPoint{70, 150}));
  bool Valid = false;
  EXPECT_NEAR(Map->CalcLatitude(30, 30, Valid), 50, 1e-9);
  EXPECT_NEAR(Map->CalcLongitude(70, 30, Valid), 20, 1e-9);
  // The frame is drawn; the generated image is white inside.
  EXPECT_EQ(Map->MapBitmap().GetPixel(30, 100), clBlack);
  EXPECT_EQ(Map->MapBitmap().GetPixel(51, 200), clWhite);
  // Without the grid the control points sit on the image's edges.
  Map->CreateEmptyMapInMemory(40, 0, 50, 20, 1, 1, 400, 200, false, nullptr);
  EXPECT_EQ((TPoint{Map->CalibData().CalQuads[8].MapX, Map->CalibData().CalQuads[8].MapY}),
            (TPoint{400, 0}));
  // Equal bounds span no map: nothing changes.
  Map->CreateEmptyMapInMemory(10, 0, 10, 20, 1, 1, 400, 200, true, nullptr);
  EXPECT_EQ(Map->CalibData().CalQuads[8].Latitude, 50);
}

// Labels carry seconds for steps up to 0.06 degrees: wider than whole-degree labels.
TEST_F(MapView, GeneratedLabelsFollowTheStep) {
  auto LabelInk = [&](double dLat) {
    Map->CreateEmptyMapInMemory(10, 10, 10.2, 10.2, dLat, 1, 400, 400, true, nullptr);
    int32_t Dark = 0;
    for (int32_t x = 31; x < 200; ++x)
      for (int32_t y = 31; y < 369; ++y)
        if (Map->MapBitmap().GetPixel(x, y) == clBlack) ++Dark;
    return Dark;
  };
  EXPECT_GT(LabelInk(0.05), LabelInk(0.1));
}

// Hands a map image and its calibration to a hook that draws a red square in the middle.
void RedSquare(TObject*, TCanvas& C, double, double, double, double, int32_t W, int32_t H) {
  C.Brush().SetColor(kRed);
  C.FillRect(Rect(W / 2 - 5, H / 2 - 5, W / 2 + 5, H / 2 + 5));
}

class MapFiles : public test::TempDirTest {
protected:
  void SetUp() override {
    TempDirTest::SetUp();
    Map = std::make_unique<TGeoMap>(nullptr);
    Map->SetName("Map1");
  }
  std::unique_ptr<TGeoMap> Map;
};

TEST_F(MapFiles, CreateAndLoadEmptyMap) {
  Map->CreateAndLoadEmptyMap(Path("grid.any"), 40, 0, 50, 20, 2, 5, 400, 300, RedSquare);
  EXPECT_TRUE(FileExists(Path("grid.bmp")));
  EXPECT_TRUE(FileExists(Path("grid.xml")));
  EXPECT_EQ(Map->MapImgFile(), Path("grid.bmp"));
  EXPECT_EQ(Map->MapImgWidth(), 400);
  EXPECT_EQ(Map->CalibModel(), cmBiquadraticPn);
  EXPECT_TRUE(Map->IsCalibrated());
  EXPECT_EQ(Map->MapBitmap().GetPixel(200, 150), kRed);
  int32_t x = 0, y = 0;
  ASSERT_TRUE(Map->CalcPixelCoords(45, 10, x, y));
  EXPECT_EQ((TPoint{x, y}), (TPoint{200, 150}));
  EXPECT_NE(Get("grid.xml").find("ZEF_geomap_caldata"), std::string::npos);
}

// SaveMap writes both files and stores the image's full name, so the calibration loads
// from any current folder; the image and calibration come back alike.
TEST_F(MapFiles, SaveAndReload) {
  Map->CreateEmptyMapInMemory(40, 0, 50, 20, 1, 1, 400, 200, true, RedSquare);
  Map->AddCalibPoint(44.0, 4.0, 110, 130);
  Map->RecalcCalibration();
  const std::string Here = std::filesystem::current_path().string();
  std::filesystem::current_path(Dir);
  Map->SaveMap("alps.bmp", "id1");
  std::filesystem::current_path(Here);
  EXPECT_TRUE(FileExists(Path("alps.xml")));
  EXPECT_TRUE(FileExists(Path("alps.jpg")));
  EXPECT_EQ(Map->MapImgFile(), std::filesystem::weakly_canonical(Path("alps.jpg")).string());
  TGeoMap Other(nullptr);
  ASSERT_TRUE(Other.LoadCalDataFromXML(Path("alps.xml"), "id1"));
  EXPECT_EQ(Other.MapImgWidth(), 400);
  EXPECT_EQ(Other.CalibData().NumCalQuads, 10);
  const TColor C = Other.MapBitmap().GetPixel(200, 100);
  EXPECT_GT(C & 0xFF, 200u); // red, give or take the JPEG
  EXPECT_LT((C >> 16) & 0xFF, 60u);
  for (int32_t px : {0, 200, 399}) {
    bool V1 = false, V2 = false;
    EXPECT_NEAR(Other.CalcLatitude(px, 77, V1), Map->CalcLatitude(px, 77, V2), 1e-9);
  }
}

TEST_F(MapFiles, RenameMapImg) {
  Map->CreateAndLoadEmptyMap(Path("a"), 40, 0, 50, 20, 2, 5, 200, 200, nullptr);
  EXPECT_FALSE(Map->RenameMapImg(""));
  EXPECT_EQ(Map->MapImgFile(), Path("a.bmp"));
  EXPECT_TRUE(Map->RenameMapImg("/elsewhere/New Name.png"));
  EXPECT_EQ(ExtractFileName(Map->MapImgFile()).size(), ExtractFileName(Path("x.bmp")).size() + 7);
  EXPECT_EQ(ExtractFileExt(Map->MapImgFile()), ".bmp");
  EXPECT_TRUE(FileExists(Map->MapImgFile()));
  EXPECT_FALSE(FileExists(Path("a.bmp")));
  TGeoMap Empty(nullptr);
  EXPECT_FALSE(Empty.RenameMapImg("b"));
}

// Rescaling scales the points with the image; non-positive factors and an empty image
// change nothing.
TEST_F(MapFiles, ResizeMap) {
  Map->CreateEmptyMapInMemory(40, 0, 50, 20, 1, 1, 400, 200, false, nullptr);
  for (double F : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
    Map->ResizeMap(F);
    EXPECT_EQ(Map->MapImgWidth(), 400);
    EXPECT_EQ(Map->CalibData().CalQuads[8].MapX, 400);
  }
  Map->ResizeMap(0);
  Map->ResizeMap(-3);
  EXPECT_EQ(Map->MapImgWidth(), 400);
  Map->ResizeMap(100);
  EXPECT_EQ(Map->MapImgWidth(), 100);
  EXPECT_EQ(Map->MapImgHeight(), 50);
  EXPECT_EQ(Map->CalibData().CalQuads[8].MapX, 100);
  bool Valid = false;
  EXPECT_NEAR(Map->CalcLongitude(50, 25, Valid), 10, 1e-9);
  TGeoMap Empty(nullptr);
  Empty.ResizeMap(2.0);
  Empty.ResizeMap(200);
  EXPECT_EQ(Empty.MapImgWidth(), 0);
}

// An image over the limit is refused from its header; the map keeps what it had.
TEST_F(MapFiles, OversizedImageRefusedBeforeDecoding) {
  Map->CreateEmptyMapInMemory(40, 0, 50, 20, 1, 1, 400, 200, false, nullptr);
  const TCalibData Before = Map->CalibData();
  // A BMP header claiming 2000 x 2000 pixels, with no pixel data behind it.
  std::string Bmp = "BM";
  Bmp += std::string(12, '\0');
  auto U32 = [](uint32_t V) {
    return std::string{char(V & 0xFF), char(V >> 8 & 0xFF), char(V >> 16 & 0xFF), char(V >> 24)};
  };
  Bmp += U32(40) + U32(2000) + U32(2000) + std::string("\x01\0\x18\0", 4) + std::string(24, '\0');
  Put("big.bmp", Bmp);
  EXPECT_EQ(ErrorOf([&] { Map->SetMapImgFile(Path("big.bmp")); }),
            "Component \"Map1\": Cannot use map image, maximum of 3000000 pixels exceeded (size "
            "of map is 2000 x 2000)");
  // A JPEG whose frame header says 3000 x 1001.
  Put("big.jpg", std::string("\xFF\xD8\xFF\xE0\x00\x04xy\xFF\xC0\x00\x11\x08\x03\xE9\x0B\xB8", 18));
  EXPECT_NE(ErrorOf([&] { Map->SetMapImgFile(Path("big.jpg")); }).find("3000 x 1001"),
            std::string::npos);
  // A calibration file naming the big image: refused, and the calibration stays too.
  TGeoMap Other(nullptr);
  Other.CreateAndLoadEmptyMap(Path("other"), 0, 0, 1, 1, 1, 1, 100, 100, nullptr);
  std::string Cal = Get("other.xml");
  Cal.replace(Cal.find(Path("other.bmp")), Path("other.bmp").size(), Path("big.bmp"));
  Put("other.xml", Cal);
  EXPECT_NE(ErrorOf([&] { Map->LoadCalDataFromXML(Path("other.xml"), ""); }), "");
  EXPECT_EQ(Map->MapImgFile(), "$unknown$");
  EXPECT_EQ(Map->MapImgWidth(), 400);
  EXPECT_EQ(Map->CalibModel(), cmEquiRect);
  EXPECT_EQ(Map->CalibData().NumCalQuads, Before.NumCalQuads);
  EXPECT_EQ(Map->CalibData().CalQuads[8].Latitude, 50);
  EXPECT_TRUE(Map->IsCalibrated());
  // The image request hook names the file actually read.
  TBitmap Small(30, 20);
  Small.SaveToFile(Path("small.bmp"));
  Map->OnMapImageRequest = [&](TObject*, std::string& F) { F = Path("small.bmp"); };
  Map->SetMapImgFile("wherever/whatever.bmp");
  EXPECT_EQ(Map->MapImgFile(), "wherever/whatever.bmp");
  EXPECT_EQ(Map->MapImgWidth(), 30);
}

} // namespace
} // namespace zef

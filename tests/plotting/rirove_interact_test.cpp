// Mouse interaction of the chart, driven through the headless host: zoom windows, panning,
// drag zoom, rubber band and selection, cross-hair and label dragging, the mouse trace,
// axis dragging, the mouse box, cursors and the mouse-move event.
#include <gtest/gtest.h>

#include <cmath>
#include <tuple>
#include <utility>
#include <vector>

#include "ZEF_rirove.h"
#include "controls/application.h"
#include "controls/forms.h"
#include "controls/screen.h"
#include "graphics/fonts.h"
#include "host/headless.h"

using namespace zef;

namespace {

// A chart owned by and parented to a 400 x 300 form, filling it. Layer 1 spans 0 to 10 on both
// axes and layer 2 spans 0 to 100, so tests can see which layers the mouse moved. ZoomPans counts
// OnZoomPan.
class ChartMouse : public ::testing::Test {
protected:
  void SetUp() override {
    SetHost(&Host);
    SetFontEngine(BuiltinFontEngine());
    Form.SetBounds(0, 0, 400, 300);
    // The form owns the chart, so TearDown does not delete it.
    // MouseBoxSurvivesTheChartBeingDestroyed deletes it itself.
    C = new TRIrove(&Form);
    C->SetParent(&Form);
    C->SetBounds(0, 0, 400, 300);
    C->SetRange(1, 0, 0, 10, 10);
    C->SetRange(2, 0, 0, 100, 100);
    C->OnZoomPan = [this](TObject*) { ++ZoomPans; };
    Form.Show();
    // Shown and painted first, so mouse events reach a chart that is on screen and SurfacePixels
    // has a picture to compare.
    Form.UpdateSurface();
  }
  void TearDown() override {
    // Resets the shared screen cursor and the application's terminated flag, which these tests
    // change, so the next test starts clean.
    Screen().SetCursor(crDefault);
    Application().ResetTerminated();
    SetFontEngine(nullptr);
    SetHost(nullptr);
  }
  // Data-area width and height in pixels (the pan and zoom divisors).
  double W() const { return 400.0 - C->LRim() - C->RRim() - C->ShadowWidth(); }
  double H() const { return 300.0 - C->TRim() - C->BRim() - C->ShadowWidth(); }
  // Press, a move at the start point, a half-way move and a move at the end, then release. Pan
  // tests therefore see two moves that shift the range. With mbRight, the right button is pressed
  // and released while the left is still held, which aborts the drag.
  void Drag(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TMouseButton Release = mbLeft) {
    Host.MouseDown(Form, X1, Y1);
    Host.MouseMove(Form, X1, Y1);
    Host.MouseMove(Form, (X1 + X2) / 2, (Y1 + Y2) / 2);
    Host.MouseMove(Form, X2, Y2);
    if (Release == mbRight) Host.MouseDown(Form, X2, Y2, mbRight);
    Host.MouseUp(Form, X2, Y2, Release);
    if (Release == mbRight) Host.MouseUp(Form, X2, Y2, mbLeft);
  }
  // The form's whole picture in row order, so exclusive-or drawing that was not undone shows as a
  // difference.
  std::vector<uint32_t> SurfacePixels() {
    TBitmap& S = Form.Surface();
    std::vector<uint32_t> P;
    for (int32_t Y = 0; Y < S.Height(); ++Y)
      for (int32_t X = 0; X < S.Width(); ++X) P.push_back(S.Canvas().Pixels(X, Y));
    return P;
  }
  THeadlessHost Host;
  TForm Form{nullptr};
  TRIrove* C = nullptr;
  int ZoomPans = 0;
};

TEST_F(ChartMouse, ZoomWindowGivesTheDraggedRangeAndPushesHistory) {
  struct TCase {
    TMouseActMode Mode;
    bool XReversed, YReversed;
  } Cases[] = {{maZoomWind, true, false}, {maZoomWindPos, false, false}};
  for (const TCase& K : Cases) {
    SCOPED_TRACE(static_cast<int>(K.Mode));
    C->SetRange(1, 0, 0, 10, 10);
    C->ClearZoomHistory();
    C->SetMouseAction(K.Mode);
    double X1, Y1, X2, Y2;
    // Converted with the range set above, before the zoom, so these are the world corners of the
    // dragged window.
    C->M2R(1, 200, 150, X1, Y1);
    C->M2R(1, 100, 50, X2, Y2);
    Host.MouseDown(Form, 200, 150);
    // While the button is held, the chart is drawing the window.
    EXPECT_EQ(C->ZoomState(), zsDrawWin);
    Host.MouseMove(Form, 150, 100);
    Host.MouseMove(Form, 100, 50);
    Host.MouseUp(Form, 100, 50);
    EXPECT_EQ(C->ZoomState(), zsNormal);
    const TScaleProps& SX = C->Scale1X();
    const TScaleProps& SY = C->Scale1Y();
    EXPECT_EQ(SX.RangeLow() > SX.RangeHigh(), K.XReversed);
    EXPECT_EQ(SY.RangeLow() > SY.RangeHigh(), K.YReversed);
    EXPECT_DOUBLE_EQ(std::min(SX.RangeLow(), SX.RangeHigh()), X2);
    EXPECT_DOUBLE_EQ(std::max(SX.RangeLow(), SX.RangeHigh()), X1);
    EXPECT_DOUBLE_EQ(SY.RangeLow(), Y1);
    EXPECT_DOUBLE_EQ(SY.RangeHigh(), Y2);
    EXPECT_EQ(C->Scale2X().RangeHigh(), 100);  // layer 2 is not affected by the mouse
    // Entry 0 is the newest zoom-stack entry and equals the range just set. ZoomHistory(-1) then
    // goes back one step, to 0..10.
    const TRectDouble Top = C->GetZoomStackEntry(1, 0);
    EXPECT_DOUBLE_EQ(Top.Left, SX.RangeLow());
    EXPECT_DOUBLE_EQ(Top.Right, SX.RangeHigh());
    C->ZoomHistory(-1);
    EXPECT_DOUBLE_EQ(SX.RangeLow(), 0);
    EXPECT_DOUBLE_EQ(SX.RangeHigh(), 10);
  }
  // One OnZoomPan per completed window, two cases.
  EXPECT_EQ(ZoomPans, 2);
}

TEST_F(ChartMouse, WindowZoomOfBothLayersIsOneHistoryStep) {
  // With layer 2 also following the mouse, one window zooms both layers, yet a single step back
  // restores both.
  C->SetMouseAffectsLayer(2, true);
  C->SetMouseAction(maZoomWindPos);
  Drag(100, 50, 200, 150);
  EXPECT_LT(C->Scale2X().RangeHigh(), 100);
  C->ZoomHistory(-1);
  EXPECT_DOUBLE_EQ(C->Scale1X().RangeHigh(), 10);
  EXPECT_DOUBLE_EQ(C->Scale2X().RangeHigh(), 100);
}

TEST_F(ChartMouse, DegenerateOrAbortedWindowsChangeNothing) {
  const std::vector<uint32_t> Before = SurfacePixels();
  for (TMouseActMode M : {maZoomWind, maZoomWindPos, maRubberBand, maSelectRect}) {
    SCOPED_TRACE(static_cast<int>(M));
    C->SetMouseAction(M);
    int Events = 0;
    // Chained assignment installs the same counter for both events, so a stray report in either
    // mode is caught.
    C->OnRubberBand = C->OnSelectRect = [&](TObject*, int32_t, double, double, double, double) {
      ++Events;
    };
    // A window with no height, and a right-button abort, must each leave mode, range and screen as
    // they were.
    Drag(100, 50, 200, 50);  // no height
    Drag(100, 50, 200, 150, mbRight);
    EXPECT_EQ(C->ZoomState(), zsNormal);
    EXPECT_EQ(Events, 0);
    EXPECT_EQ(C->Scale1X().RangeHigh(), 10);
    // The exclusive-or figures were taken off the screen again.
    EXPECT_EQ(SurfacePixels(), Before);
  }
  EXPECT_EQ(ZoomPans, 0);
  // A press outside the data area starts no window.
  C->SetMouseAction(maZoomWind);
  // The press at 10,10 lies in the rim, outside the data area.
  Host.MouseDown(Form, 10, 10);
  EXPECT_EQ(C->ZoomState(), zsNormal);
  Host.MouseUp(Form, 10, 10);
}

TEST_F(ChartMouse, RubberBandAndSelectionReportWorldCorners) {
  std::vector<std::vector<double>> Got;
  // Records the layer and the four world values each event reports.
  const auto Record = [&](TObject*, int32_t L, double A, double B, double Cc, double D) {
    Got.push_back({static_cast<double>(L), A, B, Cc, D});
  };
  C->OnRubberBand = Record;
  C->OnSelectRect = Record;
  double X1, Y1, X2, Y2;
  C->M2R(1, 200, 150, X1, Y1);
  C->M2R(1, 100, 50, X2, Y2);
  C->SetMouseAction(maRubberBand);
  Drag(200, 150, 100, 50);
  C->SetMouseAction(maSelectRect);
  Drag(200, 150, 100, 50);
  ASSERT_EQ(Got.size(), 2u);
  EXPECT_EQ(Got[0], (std::vector<double>{1, X1, Y1, X2, Y2}));  // as dragged
  // Same drag as the rubber band, but selection sorts the corners along the axes: X2 < X1 since
  // 100 lies left of 200, and Y1 < Y2 since pixel 150 lies below 50.
  EXPECT_EQ(Got[1], (std::vector<double>{1, X2, Y1, X1, Y2}));  // in the axes' directions
  EXPECT_EQ(C->Scale1X().RangeHigh(), 10);
  // Each of the two drags fires OnZoomPan once, although neither changes the range.
  EXPECT_EQ(ZoomPans, 2);
}

TEST_F(ChartMouse, PanningMovesByTheDraggedDistance) {
  struct TCase {
    TMouseActMode Mode;
    int32_t DX, DY;
    double XLo, YLo;
  } Cases[] = {
      {maPan, 34, -26, -34 * 10 / W(), -26 * 10 / H()},
      {maPanHoriz, 34, -26, -34 * 10 / W(), 0},
      {maPanVert, 34, -26, 0, -26 * 10 / H()},
  };
  for (const TCase& K : Cases) {
    SCOPED_TRACE(static_cast<int>(K.Mode));
    C->SetRange(1, 0, 0, 10, 10);
    C->SetMouseAction(K.Mode);
    ZoomPans = 0;
    Drag(200, 150, 200 + K.DX, 150 + K.DY);
    EXPECT_NEAR(C->Scale1X().RangeLow(), K.XLo, 1e-12);
    EXPECT_NEAR(C->Scale1X().RangeHigh(), K.XLo + 10, 1e-12);
    EXPECT_NEAR(C->Scale1Y().RangeLow(), K.YLo, 1e-12);
    EXPECT_NEAR(C->Scale1Y().RangeHigh(), K.YLo + 10, 1e-12);
    EXPECT_EQ(ZoomPans, 2);  // the half-way move and the last one
    // One history entry per release.
    EXPECT_NEAR(C->GetZoomStackEntry(1, 0).Left, K.XLo, 1e-12);
    // The entry before the newest still holds 0, so the pan's intermediate moves added no entries
    // of their own.
    EXPECT_EQ(C->GetZoomStackEntry(1, -1).Left, 0);
  }
  // A click that moves nothing adds no history entry.
  const TRectDouble Latest = C->GetZoomStackEntry(1, 0);
  // A press and release in place keeps both the newest and the previous entry.
  Host.Click(Form, 200, 150);
  EXPECT_EQ(C->GetZoomStackEntry(1, -1).Left, 0);
  EXPECT_EQ(C->GetZoomStackEntry(1, 0), Latest);
  // Drags outside the data area do not pan.
  C->SetRange(1, 0, 0, 10, 10);
  C->SetMouseAction(maPan);
  // Only the half-way move, at pixel (150 + 299) / 2 = 224, pans. The final move at 299 lies
  // outside the data area, so y shifts by 74 x 10 / H.
  Drag(200, 150, 200, 299);
  EXPECT_NEAR(C->Scale1Y().RangeLow(), (((150 + 299) / 2) - 150) * 10 / H(), 1e-12);
}

TEST_F(ChartMouse, PanGridSnapsAndLogarithmicAxesStay) {
  C->SetMouseAction(maPanGrid);
  // A grid of 0.5 in x. With a y grid of 0, the y range stays at 0 in both grid drags below.
  C->SetPanGridDx(0.5);
  C->SetPanGridDy(0);
  // About 0.7 units in pixels. The x range snaps to the grid step 0.5, giving 0.5..10.5.
  const int32_t DX = static_cast<int32_t>(std::lround(0.7 * W() / 10));
  Drag(200, 150, 200 - DX, 150);  // moves xLo to about 0.7
  EXPECT_DOUBLE_EQ(C->Scale1X().RangeLow(), 0.5);
  EXPECT_DOUBLE_EQ(C->Scale1X().RangeHigh(), 10.5);
  EXPECT_DOUBLE_EQ(C->Scale1Y().RangeLow(), 0);
  C->SetRange(1, 1, 0, 1000, 10);
  C->Scale1X().SetLogarithmic(true);
  ASSERT_TRUE(C->Scale1X().Logarithmic());
  // On the logarithmic x axis the grid pan leaves the low end at 1.
  Drag(200, 150, 150, 100);
  EXPECT_DOUBLE_EQ(C->Scale1X().RangeLow(), 1);
  EXPECT_DOUBLE_EQ(C->Scale1Y().RangeLow(), 0);
  // A plain pan on the logarithmic axis moves by a factor.
  C->SetMouseAction(maPan);
  Drag(200, 150, 200 - 100, 150);
  // 1..1000 spans three decades over W pixels, so 100 pixels left multiply both ends by
  // 1000^(100/W). Were W 300, that factor would be 10, one decade.
  const double G = std::pow(1000.0, 100 / W());
  EXPECT_NEAR(C->Scale1X().RangeLow(), G, 1e-9 * G);
  EXPECT_NEAR(C->Scale1X().RangeHigh(), 1000 * G, 1e-9 * G);
}

TEST_F(ChartMouse, DragZoomScalesAboutTheCentre) {
  C->SetMouseAction(maZoomDrag);
  Drag(200, 150, 240, 120);
  // The factors divide by the full 400 x 300 size, not the data area. A drag 40 right and 30 up
  // gives 0.9 on both axes, so each range becomes 5 ± 4.5, that is 0.5..9.5.
  const double Fx = 1 - 40.0 / 400, Fy = 1 - 30.0 / 300;
  EXPECT_NEAR(C->Scale1X().RangeLow(), 5 - 5 * Fx, 1e-12);
  EXPECT_NEAR(C->Scale1X().RangeHigh(), 5 + 5 * Fx, 1e-12);
  EXPECT_NEAR(C->Scale1Y().RangeLow(), 5 - 5 * Fy, 1e-12);
  EXPECT_NEAR(C->Scale1Y().RangeHigh(), 5 + 5 * Fy, 1e-12);
}

TEST_F(ChartMouse, CrossHairsFollowTheMouse) {
  double RX, RY;
  C->M2R(1, 100, 100, RX, RY);
  // Hair 1 is horizontal at pixel row 100. Hair 2 is vertical at pixel column 100 and also carries
  // a y position.
  C->CrossHairSetup(1, clRed, chHoriz, psSolid, 1);
  C->CrossHairSetPos(1, 0, RY);
  C->CrossHairSetup(2, clBlue, chVert, psSolid, 1);
  C->CrossHairSetPos(2, RX, RY);
  int Moves = 0;
  std::vector<std::pair<int32_t, int32_t>> Asked;
  bool Allow = true;
  C->OnBeforeCrossHairMove = [&](TObject*, TCrossHair& Which, int32_t dx, int32_t dy, bool& A) {
    EXPECT_EQ(&Which, &C->CrossHair(2));
    Asked.push_back({dx, dy});
    // Lets the test refuse the move from OnBeforeCrossHairMove.
    A = Allow;
  };
  C->OnCrossHairMove = [&](TObject*, TCrossHair& Which) {
    EXPECT_EQ(&Which, &C->CrossHair(2));
    ++Moves;
  };
  C->SetMouseAction(maDragCrossH);
  // 2 pixels from the vertical line, 3 from the horizontal one: the vertical one wins.
  Host.MouseDown(Form, 102, 97);
  Host.MouseMove(Form, 102, 97);
  Host.MouseMove(Form, 150, 120);
  Host.MouseUp(Form, 150, 120);
  ASSERT_EQ(Asked.size(), 1u);
  // Asked once, at the press, with the press's offset from the hair: 102 - 100 = 2 and 97 - 100 =
  // -3.
  EXPECT_EQ(Asked[0], std::make_pair(2, -3));
  EXPECT_EQ(Moves, 1);
  double EX, EY;
  C->M2R(1, 150, 120, EX, EY);
  EXPECT_DOUBLE_EQ(C->CrossHair(2).PosX(), EX);
  EXPECT_DOUBLE_EQ(C->CrossHair(2).PosY(), EY);
  // Only the picked hair moves; hair 1 keeps its y.
  EXPECT_DOUBLE_EQ(C->CrossHair(1).PosY(), RY);
  // A refused drag leaves it where it is.
  Allow = false;
  Drag(150, 120, 200, 200);
  EXPECT_DOUBLE_EQ(C->CrossHair(2).PosX(), EX);
  EXPECT_EQ(Moves, 1);
}

TEST_F(ChartMouse, TextLabelsAreDraggedByTheirAttachMode) {
  // A's position is in data units and B's in pixels; AddTextLabel returns the label's index,
  // positive on success.
  const int32_t A = C->AddTextLabel(2, 2, clBlack, "data", 0);
  const int32_t B = C->AddTextLabel(300, 60, clBlack, "pixels", 0);
  ASSERT_GT(A, 0);
  C->TextLabels(A).SetTxtLblScreenPos(tlamBoth);
  C->TextLabels(B).SetTxtLblScreenPos(tlamNone);
  int Moves = 0;
  C->OnTextLabelMove = [&](TObject*, TTextLabel& L) {
    EXPECT_EQ(&L, &C->TextLabels(B));
    ++Moves;
  };
  C->SetMouseAction(maDragLabel);
  // The press at 298,62 lies nearest to B, so B moves to the release pixel. OnTextLabelMove fires
  // for the half-way and the final move, twice.
  Drag(298, 62, 250, 100);  // nearest to the pixel label
  EXPECT_EQ(C->TextLabels(B).PosX(), 250);
  EXPECT_EQ(C->TextLabels(B).PosY(), 100);
  EXPECT_EQ(Moves, 2);
  C->OnTextLabelMove = nullptr;
  int32_t PX, PY;
  C->R2M(1, 2, 2, PX, PY);
  // A press one pixel off A's drawn position picks A. Being attached in both axes, it ends at the
  // world coordinates of the release pixel.
  Drag(PX + 1, PY, 120, 80);
  double EX, EY;
  C->M2R(1, 120, 80, EX, EY);
  EXPECT_DOUBLE_EQ(C->TextLabels(A).PosX(), EX);
  EXPECT_DOUBLE_EQ(C->TextLabels(A).PosY(), EY);
}

TEST_F(ChartMouse, MouseTraceRecordsStrokesUpToItsLimit) {
  // Entries read as 1-based: entry 0 and the entry past the last point carry Flag 0xFFFF.
  EXPECT_EQ(C->MouseTrace(0).Flag, 0xFFFF);
  C->SetMouseAction(maDrawMTrace);
  C->SetMouseTraceColor(clRed);
  Drag(100, 100, 200, 150);
  // Three points recorded from the press through the release.
  ASSERT_EQ(C->NumMTracePoints(), 3);
  double X, Y;
  C->M2R(1, 200, 150, X, Y);
  EXPECT_DOUBLE_EQ(C->MouseTrace(3).X, X);
  EXPECT_EQ(C->MouseTrace(3).Color, clRed);
  EXPECT_EQ(C->MouseTrace(2).Flag, 2);
  EXPECT_EQ(C->MouseTrace(3).Flag, 3);  // pen lifted at the release
  EXPECT_EQ(C->MouseTrace(4).Flag, 0xFFFF);
  C->SetMouseTraceInvert(false);
  Host.MouseDown(Form, 10, 10);
  // The stroke's first point lies at the data area's top-left corner, and its Flag is 0.
  Host.MouseMove(Form, 10, 10);  // clamped into the data area
  C->M2R(1, C->LRim(), C->TRim(), X, Y);
  EXPECT_DOUBLE_EQ(C->MouseTrace(4).X, X);
  EXPECT_EQ(C->MouseTrace(4).Flag, 0);
  // Far more moves than the trace holds; the count stops at kMaxMouseTracePoints instead of
  // growing.
  for (int I = 0; I < 6000; ++I) Host.MouseMove(Form, 100 + I % 200, 100);
  Host.MouseUp(Form, 100, 100);
  EXPECT_EQ(C->NumMTracePoints(), TCustomRIrove::kMaxMouseTracePoints);
  C->ClearMouseTrace();
  EXPECT_EQ(C->NumMTracePoints(), 0);
}

TEST_F(ChartMouse, AxisBandsAndAxisDragging) {
  C->Scale1X().SetVisible(true);
  C->Scale1Y().SetVisible(true);
  ASSERT_EQ(C->Scale1X().ScaleType(), sctXT);  // the bottom axis
  ASSERT_EQ(C->Scale1Y().ScaleType(), sctYR);  // the left axis
  // Pixel row of the bottom axis line. ScalePos is the axis's offset from the data area.
  const int32_t Bottom = 300 + C->Scale1X().ScalePos() - C->BRim();
  const int32_t Left = C->LRim() - C->Scale1Y().ScalePos();
  // DetectScale gives -1 in the x axis band, 1 in the y band, and 0 inside the data area, beyond a
  // band or for a hidden axis.
  EXPECT_EQ(C->DetectScale(200, Bottom + 45), 0);  // the x band is 40 pixels
  EXPECT_EQ(C->DetectScale(200, Bottom + 20), -1);
  EXPECT_EQ(C->DetectScale(Left - 45, 150), 1);  // the y band is 50 pixels
  EXPECT_EQ(C->DetectScale(200, 150), 0);
  C->Scale1Y().SetVisible(false);
  EXPECT_EQ(C->DetectScale(Left - 45, 150), 0);

  // Dragging in the band pans the axis; the chart's own mode does not matter.
  C->Scale1X().SetMouseAction(maPan);
  // A 34-pixel drag in the x band pans that axis by -34 x 10 / (400 - LRim - RRim). This divisor
  // has no shadow width, unlike W, and y does not move.
  Drag(200, Bottom + 20, 234, Bottom + 20);
  EXPECT_NEAR(C->Scale1X().RangeLow(), -34 * 10.0 / (400 - C->LRim() - C->RRim()), 1e-9);
  EXPECT_DOUBLE_EQ(C->Scale1Y().RangeLow(), 0);
  EXPECT_EQ(ZoomPans, 2);
  // A double click on the axis switches it to zooming and back.
  Host.MouseMove(Form, 200, Bottom + 20);
  // Each double click in the band switches the axis between maPan and maZoom.
  Host.DoubleClick(Form, 200, Bottom + 20);
  EXPECT_EQ(C->Scale1X().MouseAction(), maZoom);
  Host.DoubleClick(Form, 200, Bottom + 20);
  EXPECT_EQ(C->Scale1X().MouseAction(), maPan);
}

TEST_F(ChartMouse, MouseBoxWaitsForTheUsersRectangle) {
  double XLo = 0, YLo = 0, XHi = 0, YHi = 0;
  // Posted so the drag runs from the loop that MouseBox waits in.
  Application().Post([this] {
    Host.MouseDown(Form, 200, 150);
    Host.MouseMove(Form, 150, 120);
    Host.MouseMove(Form, 100, 50);
    Host.MouseUp(Form, 100, 50);
  });
  // MouseBox returns true and writes the corners in axis order: low x from pixel 100, low y from
  // pixel 150.
  ASSERT_TRUE(C->MouseBox(XLo, YLo, XHi, YHi));
  double X1, Y1, X2, Y2;
  C->M2R(1, 200, 150, X1, Y1);
  C->M2R(1, 100, 50, X2, Y2);
  EXPECT_DOUBLE_EQ(XLo, X2);
  EXPECT_DOUBLE_EQ(XHi, X1);
  EXPECT_DOUBLE_EQ(YLo, Y1);
  EXPECT_DOUBLE_EQ(YHi, Y2);
  EXPECT_EQ(C->MouseBoxState(), msNormal);

  // The right button aborts; so does an application with nothing more to wait for.
  Application().Post([this] { Host.MouseDown(Form, 200, 150, mbRight); });
  // A right press aborts with false. Called again with nothing posted, it also returns false, and
  // both calls leave the corners as they were.
  EXPECT_FALSE(C->MouseBox(XLo, YLo, XHi, YHi));
  EXPECT_FALSE(C->MouseBox(XLo, YLo, XHi, YHi));
  EXPECT_EQ(C->MouseBoxState(), msNormal);
  EXPECT_DOUBLE_EQ(XLo, X2);
}

TEST_F(ChartMouse, MouseBoxSurvivesTheChartBeingDestroyed) {
  double XLo = 7, YLo = 0, XHi = 0, YHi = 0;
  TRIrove* Chart = C;
  // The chart is deleted while MouseBox waits. The call then returns false and leaves XLo at 7.
  Application().Post([&] { delete Chart; });
  EXPECT_FALSE(Chart->MouseBox(XLo, YLo, XHi, YHi));
  EXPECT_EQ(XLo, 7);
}

TEST_F(ChartMouse, MoveEventPositionAndCursors) {
  std::vector<std::tuple<bool, double, double>> Moves;
  // Fires with whether the mouse is inside the data area and its world position there.
  C->OnMouseMoveInChart = [&](TObject*, bool In, TShiftState, double X, double Y) {
    Moves.emplace_back(In, X, Y);
  };
  double X, Y;
  C->M2R(1, 120, 90, X, Y);
  Host.MouseMove(Form, 120, 90);
  Host.MouseMove(Form, 5, 5);
  ASSERT_EQ(Moves.size(), 2u);
  EXPECT_EQ(Moves[0], std::make_tuple(true, X, Y));
  EXPECT_FALSE(std::get<0>(Moves[1]));
  // Outside the data area, MousePosX and MousePosY keep the last inside position.
  EXPECT_DOUBLE_EQ(C->MousePosX(), X);  // outside the data area it stays
  EXPECT_DOUBLE_EQ(C->MousePosY(), Y);

  ASSERT_NE(Screen().CursorImage(1), nullptr);  // the chart's cursors are loaded
  ASSERT_NE(Screen().CursorImage(4), nullptr);
  C->SetMouseAction(maPan);
  Host.MouseMove(Form, 120, 90);
  // The cursor stays crDefault while MouseCursorFixed is set, whatever the mode.
  EXPECT_EQ(Screen().Cursor(), crDefault);  // MouseCursorFixed
  C->SetMouseCursorFixed(false);
  const std::pair<TMouseActMode, TCursor> Cases[] = {
      {maPan, 1}, {maPanGrid, 1}, {maZoomWind, 2}, {maZoomDrag, 3}, {maZoomWindPos, 4},
      {maNone, crCross}, {maRubberBand, crDefault}};
  for (const auto& [Mode, Cursor] : Cases) {
    C->SetMouseAction(Mode);
    Host.MouseMove(Form, 120, 90);
    EXPECT_EQ(Screen().Cursor(), Cursor) << Mode;
  }
  C->SetMouseAction(maPan);
  Host.MouseMove(Form, 120, 90);
  // Leaving the data area puts the default cursor back.
  Host.MouseMove(Form, 5, 5);
  EXPECT_EQ(Screen().Cursor(), crDefault);  // outside the data area
  Host.MouseMove(Form, 120, 90);
  Host.MouseExit(Form);
  EXPECT_EQ(Screen().Cursor(), crDefault);  // not left behind for other controls
}

// The documented case: a drag from top left to bottom right flips y in maZoomWind only.
TEST_F(ChartMouse, ZoomWindowFromTopLeftFlipsYUnlessPositionKept) {
  for (const TMouseActMode Mode : {maZoomWind, maZoomWindPos}) {
    SCOPED_TRACE(static_cast<int>(Mode));
    C->SetRange(1, 0, 0, 10, 10);
    C->SetMouseAction(Mode);
    // Top left to bottom right: maZoomWind follows the drag's downward direction in y, so low
    // exceeds high. maZoomWindPos keeps y upright, and x stays low to high in both.
    Drag(100, 50, 200, 150);
    const TScaleProps& SX = C->Scale1X();
    const TScaleProps& SY = C->Scale1Y();
    EXPECT_LT(SX.RangeLow(), SX.RangeHigh());
    EXPECT_EQ(SY.RangeLow() > SY.RangeHigh(), Mode == maZoomWind);
  }
}

// Wheel zoom: off by default; on, a notch away from the user narrows the ranges by the
// step about the point under the mouse, which stays put; one history entry per notch.
TEST_F(ChartMouse, WheelZoomsAboutTheMouseWhenSwitchedOn) {
  EXPECT_FALSE(C->WheelZoom());
  // A wheel delta of 120 is one notch away from the user; with wheel zoom off, nothing changes.
  Host.MouseWheel(Form, 150, 100, 120);
  EXPECT_DOUBLE_EQ(C->Scale1X().RangeHigh(), 10);
  EXPECT_EQ(ZoomPans, 0);

  C->SetWheelZoom(true);
  C->ClearZoomHistory();
  double X0, Y0;
  C->M2R(1, 150, 100, X0, Y0);
  Host.MouseWheel(Form, 150, 100, 120);
  const TScaleProps& SX = C->Scale1X();
  const TScaleProps& SY = C->Scale1Y();
  // One notch divides each span by kWheelZoomStep about the mouse point. That point maps back to
  // within 0.05, which allows for pixel rounding.
  EXPECT_NEAR(SX.RangeHigh() - SX.RangeLow(), 10 / TCustomRIrove::kWheelZoomStep, 1e-9);
  EXPECT_NEAR(SY.RangeHigh() - SY.RangeLow(), 10 / TCustomRIrove::kWheelZoomStep, 1e-9);
  double X1, Y1;
  C->M2R(1, 150, 100, X1, Y1);
  EXPECT_NEAR(X1, X0, 0.05);
  EXPECT_NEAR(Y1, Y0, 0.05);
  EXPECT_DOUBLE_EQ(C->Scale2X().RangeHigh(), 100);  // layer 2 is not affected by the mouse
  EXPECT_EQ(ZoomPans, 1);

  // Two notches back multiply by the step twice: 10 / step x step^2 = 10 x step.
  Host.MouseWheel(Form, 150, 100, -240);  // two notches back out
  EXPECT_NEAR(SX.RangeHigh() - SX.RangeLow(), 10 * TCustomRIrove::kWheelZoomStep, 1e-9);
  // Each notch is its own history entry, so one step back returns to the span after the first
  // notch.
  C->ZoomHistory(-1);
  EXPECT_NEAR(SX.RangeHigh() - SX.RangeLow(), 10 / TCustomRIrove::kWheelZoomStep, 1e-9);

  // Outside the data area, or taken by the application's handler: no zoom.
  const double Span = SX.RangeHigh() - SX.RangeLow();
  // Pixel 10,290 lies in the rim, outside the data area.
  Host.MouseWheel(Form, 10, 290, 120);
  // A handler that marks the wheel handled keeps the chart from zooming.
  C->OnMouseWheel = [](TObject*, TShiftState, int32_t, TPoint, bool& Handled) { Handled = true; };
  Host.MouseWheel(Form, 150, 100, 120);
  EXPECT_DOUBLE_EQ(SX.RangeHigh() - SX.RangeLow(), Span);
}

TEST_F(ChartMouse, WheelZoomOnALogarithmicAxisScalesTheDecades) {
  C->SetRange(1, 1, 1, 10000, 10);
  C->Scale1X().SetLogarithmic(true);
  C->SetWheelZoom(true);
  // 1..10000 spans four decades. One notch out multiplies the decade count by the step, while the
  // low end stays positive.
  Host.MouseWheel(Form, 200, 100, -120);
  const TScaleProps& SX = C->Scale1X();
  EXPECT_GT(SX.RangeLow(), 0);
  EXPECT_NEAR(std::log10(SX.RangeHigh() / SX.RangeLow()), 4 * TCustomRIrove::kWheelZoomStep, 1e-9);
}

} // namespace

// TContourPlot: the sampling grid, the kept picture and what rebuilds it, values calculated in
// advance, masks, the dot and surface modes, the iso and pivot settings, percentiles, the
// attached colour scale, and inputs that must draw nothing wrong (NaN values, empty ranges).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <vector>

#include "ZEF_ColorScale.h"
#include "ZEF_rirove.h"
#include "support/form_fixture.h"

namespace zef {
namespace {

constexpr TColor kWhite = 0xFFFFFF;
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// A 280 x 200 plot on the form, margins L50 R20 T20 B40 (data area 210 x 140), reset at that
// size: 42 x 28 pivots over -5.2 .. 5.2, so pivot ix lies at x = -5.2 + 10.4 (ix - 1) / 41.
// The function is Fn (z = x by default); Calls counts the questions.
class Contour : public test::FormTest {
protected:
  void SetUp() override {
    test::FormTest::SetUp();
    Form->SetBounds(0, 0, 400, 300);
    P = Add<TContourPlot>({0, 0, 280, 200});
    P->ResetComp();
    P->OnEstimateZVal = [this](TObject*, double x, double y, int32_t ix, int32_t iy, double& z,
                               uint8_t& Mask) {
      ++Calls;
      z = Fn(x, y, ix, iy, Mask);
    };
    P->DrawPlot();
    Calls = 0;
  }
  void Paint() { Form->PaintTo(Bmp); }
  // Samples and draws afresh (after a change of Fn).
  void Rebuild() {
    P->DrawPlot();
    Paint();
  }
  // The data-area pixel of a world point, as last painted.
  TColor At(double x, double y) {
    int32_t px = 0, py = 0;
    P->R2M(1, x, y, px, py);
    return P->DataAreaBitmap().GetPixel(px - P->LRim(), py - P->TRim());
  }
  static double PivotX(int32_t ix) { return -5.2 + 10.4 * (ix - 1) / 41; }
  static double PivotY(int32_t iy) { return -5.2 + 10.4 * (iy - 1) / 27; }

  TContourPlot* P = nullptr;
  int Calls = 0;
  std::function<double(double, double, int32_t, int32_t, uint8_t&)> Fn =
      [](double x, double, int32_t, int32_t, uint8_t&) { return x; };
};

TEST_F(Contour, SamplesARegularGridOverTheVisibleRange) {
  EXPECT_EQ(P->NumPivotsX(), 42);
  EXPECT_EQ(P->NumPivotsY(), 28);
  double xMin = 1e9, xMax = -1e9, yMin = 1e9, yMax = -1e9;
  Fn = [&](double x, double y, int32_t ix, int32_t iy, uint8_t&) {
    EXPECT_DOUBLE_EQ(x, PivotX(ix));
    EXPECT_DOUBLE_EQ(y, PivotY(iy));
    xMin = std::min(xMin, x), xMax = std::max(xMax, x);
    yMin = std::min(yMin, y), yMax = std::max(yMax, y);
    return x + 10 * y;
  };
  Rebuild();
  EXPECT_EQ(Calls, 42 * 28);
  EXPECT_DOUBLE_EQ(xMin, -5.2);
  EXPECT_DOUBLE_EQ(xMax, 5.2);
  EXPECT_DOUBLE_EQ(yMin, -5.2);
  EXPECT_DOUBLE_EQ(yMax, 5.2);
  EXPECT_DOUBLE_EQ(P->MaxPivot(), 57.2);
  EXPECT_DOUBLE_EQ(P->GetPivotVal(2, 1), PivotX(2) - 52);
  EXPECT_EQ(P->GetPivotVal(0, 1), 0);
  EXPECT_FALSE(P->InvalidDataBmp());
}

TEST_F(Contour, KeptPictureIsReusedUntilSomethingInvalidatesIt) {
  Rebuild();
  ASSERT_EQ(Calls, 42 * 28);
  const TColor Before = At(0, 0);
  // Repainting, or adding items, samples nothing and changes nothing.
  P->Repaint();
  Paint();
  P->SetDataColor(0x00FF00);
  P->Line(-5.0, 0.0, 5.0, 0.0);
  P->Repaint();
  Paint();
  EXPECT_EQ(Calls, 42 * 28);
  EXPECT_EQ(At(0, 0), Before);
  // DrawPlot rebuilds: the item now shows.
  P->DrawPlot();
  Paint();
  EXPECT_EQ(Calls, 2 * 42 * 28);
  EXPECT_EQ(At(0, 0), 0x00FF00u);
  // A pan with the mouse samples the new range.
  P->SetMouseAction(maPan);
  Host.MouseDown(*Form, 150, 90);
  Host.MouseMove(*Form, 160, 90, {ssLeft});
  Host.MouseMove(*Form, 170, 90, {ssLeft});
  Host.MouseUp(*Form, 170, 90);
  Paint();
  EXPECT_GT(Calls, 2 * 42 * 28);
  EXPECT_LT(P->ScalePropsX(1).RangeLow(), -5.2);
  // An application's OnZoomPan replaces the invalidating handler; the new range is still
  // seen and sampled.
  P->OnZoomPan = [](TObject*) {};
  const int Seen = Calls;
  P->SetRange(-1, -1, 1, 1);
  Paint();
  EXPECT_GT(Calls, Seen);
}

TEST_F(Contour, ValuesCalculatedInAdvanceServeExactlyOneRebuild) {
  P->CalculatePivotPoints(true);
  EXPECT_EQ(Calls, 42 * 28);
  P->DrawPlot();
  Paint();
  EXPECT_EQ(Calls, 42 * 28);
  P->DrawPlot();
  Paint();
  EXPECT_EQ(Calls, 2 * 42 * 28);
}

TEST_F(Contour, ProgressRisesWhileSamplingThenWhileDrawing) {
  std::vector<int32_t> Seen;
  P->OnProgress = [&](TObject*, int32_t Percent) { Seen.push_back(Percent); };
  Rebuild();
  // 42 columns, one report each: sampling 2 .. 100, the pivots 70 .. 85, the masks 85 .. 100.
  ASSERT_EQ(Seen.size(), 3u * 42);
  EXPECT_EQ(Seen[0], 2);
  EXPECT_EQ(Seen[41], 100);
  EXPECT_EQ(Seen[42], 70);
  EXPECT_EQ(Seen[83], 85);
  EXPECT_EQ(Seen.back(), 100);
  EXPECT_TRUE(std::is_sorted(Seen.begin(), Seen.begin() + 42));
  EXPECT_TRUE(std::is_sorted(Seen.begin() + 42, Seen.end()));
}

TEST_F(Contour, WithoutHandlerOrDisabledEveryPivotIsZeroAndMasksStay) {
  P->SetMaskVal(3, 4, 9);
  P->SetEnabled(false);
  EXPECT_FALSE(P->Enabled());
  EXPECT_TRUE(P->TControl::Enabled());  // the control itself stays enabled
  P->DrawPlot();
  Paint();
  EXPECT_EQ(Calls, 0);
  EXPECT_EQ(P->GetPivotVal(10, 10), 0);
  EXPECT_EQ(P->GetMaskVal(3, 4), 9);
  P->SetEnabled(true);
  P->OnEstimateZVal = nullptr;
  P->DrawPlot();
  Paint();
  EXPECT_EQ(P->MaxPivot(), 0);
}

TEST_F(Contour, MaskedCellsAndTheirNeighbours) {
  // z = 0.5 everywhere but pivot (20, 14), which answers 100 and mask 1: its cell stays in
  // the background and its neighbours do not see its value. Pivot (10, 10) is inverted,
  // pivot (30, 20) filled with mask colour 7.
  Fn = [](double, double, int32_t ix, int32_t iy, uint8_t& Mask) {
    if (ix == 20 && iy == 14) {
      Mask = 1;
      return 100.0;
    }
    if (ix == 10 && iy == 10) Mask = 255;
    if (ix == 30 && iy == 20) Mask = 7;
    return 0.5;
  };
  Rebuild();
  const TColor Plain = At(PivotX(5), PivotY(5));
  EXPECT_EQ(Plain, P->IsoColors().ColorElem(750));
  EXPECT_EQ(At(PivotX(20), PivotY(14)), kWhite);
  EXPECT_EQ(At(PivotX(21), PivotY(14)), Plain);
  EXPECT_EQ(At(PivotX(20), PivotY(15)), Plain);
  EXPECT_EQ(At(PivotX(10), PivotY(10)), Plain ^ 0xFFFFFF);
  EXPECT_EQ(At(PivotX(30), PivotY(20)), P->MaskPalette().ColorElem(7));
  EXPECT_EQ(P->MaskPalette().ColorElem(7), 0x800080u);  // purple, of the basic colours
  // Mask changes show after DrawPlot only.
  P->SetMaskVal(5, 5, 1);
  Paint();
  EXPECT_EQ(At(PivotX(5), PivotY(5)), Plain);
  P->DrawPlot();
  Paint();
  EXPECT_EQ(At(PivotX(5), PivotY(5)), kWhite);
}

TEST_F(Contour, IsoDotsMarkEachLevelOnce) {
  // z = x + 0.05 with levels -1.0, -0.9, ... 0.9: one column of dots per level, at
  // x = -1.05 ... 0.85 (none of them on a cell boundary, where a level lies on the ends of
  // the scan lines and gets no dot).
  Fn = [](double x, double, int32_t, int32_t, uint8_t&) { return x + 0.05; };
  P->SetPlotMode(cpmMonoDots);
  P->IsoColors().SetColorElem(1, 0x0000FF);
  Rebuild();
  const TBitmap& B = P->DataAreaBitmap();
  std::set<int32_t> Columns;
  for (int32_t Y = 1; Y < B.Height() - 1; ++Y)
    for (int32_t X = 1; X < B.Width() - 1; ++X)
      if (B.GetPixel(X, Y) == 0x0000FF) Columns.insert(X);
  EXPECT_EQ(Columns.size(), 20u);
  int32_t px = 0, py = 0;
  P->R2M(1, -1.05, 0.0, px, py);
  EXPECT_TRUE(Columns.count(px - P->LRim()));
}

TEST_F(Contour, SurfaceModesBelowIsoLow) {
  Fn = [](double x, double, int32_t, int32_t, uint8_t&) { return x < 0 ? -5.0 : 0.0; };
  const TColor First = P->IsoColors().ColorElem(1), Mid = P->IsoColors().ColorElem(500);
  struct Case {
    TContourPlotMode Mode;
    TColor Left, Right;
  };
  for (const Case& C : {Case{cpmColorSurface, First, Mid}, Case{cpmColorSurfNoIp, First, Mid},
                        Case{cpmColorSurfNoIpTransp, kWhite, Mid}}) {
    P->SetPlotMode(C.Mode);
    Rebuild();
    EXPECT_EQ(At(-3, 0), C.Left) << int(C.Mode);
    EXPECT_EQ(At(3, 0), C.Right) << int(C.Mode);
  }
}

TEST_F(Contour, IsoSettingRules) {
  P->SetIsoLow(3);  // IsoHigh was 1
  EXPECT_EQ(P->IsoHigh(), 4);
  P->SetIsoLow(-1);
  P->SetIsoHigh(-5);
  EXPECT_EQ(P->IsoLow(), -6);
  P->SetIsoParams(-1, 1, 0.1);
  for (double D : {0.0, -1.0, kNaN}) {
    P->SetIsoDist(D);
    P->SetIsoParams(-2, 2, D);
    EXPECT_EQ(P->IsoDist(), 0.1);
    EXPECT_EQ(P->IsoLow(), -1);
  }
  P->SetIsoParams(0, 0, 0.5);
  EXPECT_EQ(P->IsoLow(), -1);
  EXPECT_EQ(P->IsoHigh(), 0);
  // A tiny distance draws at most kMaxIsoLevels levels, spread over the interval.
  P->SetIsoParams(-1, 1, 1e-12);
  P->SetPlotMode(cpmDots);
  EXPECT_NO_THROW(Paint());
  EXPECT_NE(At(0.95, 1.5), At(4.9, 1.5));
}

TEST_F(Contour, PivotCounts) {
  P->SetNumPivotsX(0);
  EXPECT_EQ(P->NumPivotsX(), 2);
  P->SetNumPivotsY(1 << 30);
  EXPECT_EQ(P->NumPivotsY(), TContourPlot::kMaxPivots);
  P->SetPivotResolution(100);  // 210 x 140 data area
  EXPECT_EQ(P->NumPivotsX(), 21);
  EXPECT_EQ(P->NumPivotsY(), 14);
  EXPECT_EQ(P->PivotResolution(), 105);
  P->SetPivotResolution(3);
  EXPECT_EQ(P->NumPivotsX(), 3);
  EXPECT_EQ(P->GetMaskVal(3, 2), 0);
  EXPECT_EQ(P->GetMaskVal(4, 1), 0);
}

TEST_F(Contour, PercentilesOfThePivots) {
  Fn = [](double, double, int32_t ix, int32_t, uint8_t& Mask) {
    Mask = ix <= 10 ? 0 : 3;
    return double(ix);
  };
  Rebuild();
  EXPECT_DOUBLE_EQ(P->PercentilePivots(50), 21.5);
  EXPECT_DOUBLE_EQ(P->PercentilePivots(0), 1);
  EXPECT_DOUBLE_EQ(P->PercentilePivots(100), 42);
  EXPECT_DOUBLE_EQ(P->PercentilePivots(50, true), 5.5);
  P->FillMask(1);
  EXPECT_TRUE(std::isnan(P->PercentilePivots(50, true)));
  EXPECT_DOUBLE_EQ(P->PercentilePivots(50, false), 21.5);
}

TEST_F(Contour, ValuesThatAreNotNumbersAndEmptyRangesDrawNothingWrong) {
  Fn = [](double x, double, int32_t ix, int32_t, uint8_t&) {
    return ix == 7 ? kNaN : ix == 8 ? std::numeric_limits<double>::infinity() : x;
  };
  for (TContourPlotMode M : {cpmDots, cpmMonoDots, cpmColorSurface, cpmColorSurfNoIp}) {
    P->SetPlotMode(M);
    EXPECT_NO_THROW(Rebuild());
    EXPECT_EQ(At(PivotX(7), PivotY(5)), kWhite) << int(M);
  }
  EXPECT_DOUBLE_EQ(P->MaxPivot(), std::numeric_limits<double>::infinity());
  P->SetRange(0, 0, 0, 0);
  EXPECT_NO_THROW(Paint());
  P->SetRange(kNaN, 0, 1, 1);
  EXPECT_NO_THROW(Paint());
  P->SetBounds(0, 0, 0, 0);  // the chart keeps its smallest size
  EXPECT_NO_THROW(Rebuild());
  EXPECT_GT(P->DataAreaWidth(), 0);
}

TEST_F(Contour, AttachedColorScaleFollowsTheIsoSettings) {
  auto* S = Add<TColorScale>({0, 210, 280, 60});
  P->SetAttachedColorScale(S);
  P->IsoColors().Resize(16);
  EXPECT_EQ(S->ColorArray().Size(), 16);
  EXPECT_EQ(S->ColorArray().ColorElem(16), P->IsoColors().ColorElem(16));
  P->SetIsoLow(-3);
  EXPECT_EQ(S->ScaleRangeLow(), -3);
  EXPECT_EQ(S->ColorHigh(), 1);
  delete S;
  EXPECT_EQ(P->AttachedColorScale(), nullptr);
  P->SetIsoHigh(5);
}

TEST_F(Contour, OutputsShowTheSurface) {
  TBitmap B;
  P->CopyToBitmapDAOnly(B, false);
  ASSERT_EQ(B.Width(), 211);
  Paint();
  EXPECT_EQ(B.GetPixel(100, 70), P->DataAreaBitmap().GetPixel(100, 70));
  EXPECT_NE(B.GetPixel(100, 70), kWhite);
  EXPECT_NO_THROW(P->ChartAsSVG(false));
}

TEST_F(Contour, AssignCopiesTheContourState) {
  P->SetPlotMode(cpmDots);
  P->SetIsoParams(-2, 2, 0.5);
  P->SetMaskVal(2, 2, 8);
  TContourPlot Q(nullptr);
  Q.Assign(*P);
  EXPECT_EQ(Q.PlotMode(), cpmDots);
  EXPECT_EQ(Q.IsoDist(), 0.5);
  EXPECT_EQ(Q.GetMaskVal(2, 2), 8);
  EXPECT_EQ(Q.NumPivotsX(), 42);
  EXPECT_TRUE(static_cast<bool>(Q.OnEstimateZVal));
}

} // namespace
} // namespace zef

// The scale gauge: value and range rules, where the index stands on linear and logarithmic
// scales and with a moving dial, the index drawings, degenerate sizes and the mouse report.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "ZEF_Gauge.h"
#include "ZEF_zefcolors.h"
#include "support/form_fixture.h"

using namespace zef;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr TColor kGreen = 0x00AA00, kBlue = 0xAA0000;

// A 300 x 75 gauge with the default cover (ML 20, MR 10, MT 10, MB 20): its horizontal scale
// runs from pixel 20 (Min) to 289 (Max), the axis line lies at y = A = 44 and the index strip
// below it; the window is x 20..289, y 10..54.
class Gauge : public test::FormTest {
protected:
  void SetUp() override {
    FormTest::SetUp();
    G = Add<TScaleGauge>({0, 0, 300, 75});
    G->SetAntialiasing(false);  // the triangles row by row, pixel-exact
  }
  const TBitmap& Drawn() {
    G->DrawTo(B);
    return B;
  }
  // A plain white window, so that only the scale and the index have colour.
  void PlainLooks() {
    G->SetBackground(gbPlain);
    G->SetColorBg1(clWhite);
    G->SetColorIndex1(kGreen);
    G->SetColorIndex2(kBlue);
  }
  TScaleGauge* G = nullptr;
  TBitmap B;
};

TEST_F(Gauge, ValueAndRangeRules) {
  struct Case {
    double Min, Max, Set, Expected;
  };
  const Case Cases[] = {
      {-10, 10, 20, 10}, {10, -10, 20, 10}, {-10, 10, -20, -10}, {10, -10, 3, 3}, {0, 1, kNaN, 0},
  };
  for (const Case& C : Cases) {
    G->SetMin(C.Min);
    G->SetMax(C.Max);
    G->SetValue(0);
    G->SetValue(C.Set);
    EXPECT_EQ(G->Value(), C.Expected) << C.Min << ".." << C.Max << " set " << C.Set;
  }
  // Logarithmic needs a positive range, and keeps it positive.
  G->SetMin(-10);
  G->SetMax(10);
  G->SetLogarithmic(true);
  EXPECT_FALSE(G->Logarithmic());
  G->SetMin(1);
  G->SetLogarithmic(true);
  EXPECT_TRUE(G->Logarithmic());
  G->SetMin(-1);
  G->SetMax(0);
  EXPECT_EQ(G->Min(), 1);
  EXPECT_EQ(G->Max(), 10);
  EXPECT_EQ(G->Value(), 1); // clamped into the new range when Min moved up
  // Equal ends are moved apart as on a scale; values that are not finite are refused.
  G->SetMax(1);
  EXPECT_EQ(G->Min(), 2);
  G->SetMin(kNaN);
  G->SetMax(std::numeric_limits<double>::infinity());
  EXPECT_EQ(G->Min(), 2);
  EXPECT_EQ(G->Max(), 1);
}

TEST_F(Gauge, MarginsLeaveAWindowOfTwentyPixels) {
  G->SetMarginLeft(1000);
  EXPECT_EQ(G->MarginLeft(), 270);
  G->SetMarginTop(1000);
  EXPECT_EQ(G->MarginTop(), 75 - 20 - 20);
  G->SetMarginBottom(-5);
  EXPECT_EQ(G->MarginBottom(), 0);
}

TEST_F(Gauge, IndexStandsAtTheValueOnLinearAndLogarithmicScales) {
  struct Case {
    const char* What;
    double Min, Max;
    bool Log;
    double Value;
    int32_t Pixel;
  };
  // 269 pixels from Min at 20 to Max at 289; ties round to even.
  const Case Cases[] = {
      {"low end", -10, 10, false, -10, 20},
      {"high end", -10, 10, false, 10, 289},
      {"middle", -10, 10, false, 0, 154},                // 154.5
      {"quarter", 0, 100, false, 25, 87},                // 87.25
      {"reversed", 10, -10, false, 5, 87},               // 20 + 269 / 4
      {"one decade of three", 1, 1000, true, 10, 110},   // 109.67
      {"two decades of three", 1, 1000, true, 100, 199}, // 199.33
      {"log high end", 1, 1000, true, 1000, 289},
  };
  for (const Case& C : Cases) {
    G->SetLogarithmic(false);
    G->SetMin(C.Min);
    G->SetMax(C.Max);
    G->SetLogarithmic(C.Log);
    G->SetValue(C.Value);
    EXPECT_EQ(G->IndexPosition(), C.Pixel) << C.What;
  }
  // Vertical: the scale runs up from the bottom of the window (y 179) to its top (y 10).
  G->SetBounds(0, 0, 60, 200);
  G->SetOrientation(goVertical);
  G->SetLogarithmic(false);
  G->SetMin(0);
  G->SetMax(169);
  G->SetValue(0);
  EXPECT_EQ(G->IndexPosition(), 179);
  G->SetValue(100);
  EXPECT_EQ(G->IndexPosition(), 79);
}

TEST_F(Gauge, AMovingDialIsCentredOnTheValue) {
  G->SetMin(0);
  G->SetMax(10);
  G->SetValue(5);
  G->SetFixedDial(false);
  EXPECT_EQ(G->IndexPosition(), 20 + 270 / 2);
  EXPECT_DOUBLE_EQ(G->ConvertPixelToScale(20), 0);
  EXPECT_DOUBLE_EQ(G->ConvertPixelToScale(289), 10);
  G->SetValue(7);
  EXPECT_EQ(G->IndexPosition(), 155);
  EXPECT_DOUBLE_EQ(G->ConvertPixelToScale(20), 2);
  EXPECT_DOUBLE_EQ(G->ConvertPixelToScale(289), 12);
  // Logarithmic: Value / sqrt(Max / Min) .. Value * sqrt(Max / Min).
  G->SetMin(1);
  G->SetMax(100);
  G->SetLogarithmic(true);
  G->SetValue(100);
  EXPECT_NEAR(G->ConvertPixelToScale(20), 10, 1e-9);
  EXPECT_NEAR(G->ConvertPixelToScale(289), 1000, 1e-9);
  // A fixed dial shows Min..Max again.
  G->SetFixedDial(true);
  EXPECT_NEAR(G->ConvertPixelToScale(289), 100, 1e-9);
  EXPECT_EQ(G->IndexPosition(), 289);
}

TEST_F(Gauge, IndexDrawings) {
  PlainLooks();
  // Index at 154 (value 0), axis line at A = 44.
  struct Probe {
    int32_t X, Y;
    TColor Color;
    bool Equal;
  };
  struct Case {
    TGaugeIndexMode Mode;
    double Value;
    std::vector<Probe> Probes;
  };
  const Case Cases[] = {
      {gimThread, 0, {{154, 15, kGreen, true}, {154, 50, kGreen, true}, {155, 15, kGreen, false}}},
      // Rows A + q from p - q/2 to p + q/2: the tip on the axis, ten rows down.
      // (Rows 53 and 54 are the window's lowered frame.)
      {gimTriangle,
       0,
       {{154, 45, kGreen, true},
        {155, 45, kGreen, false},
        {150, 52, kGreen, true},
        {158, 52, kGreen, true},
        {159, 52, kGreen, false},
        {154, 15, kGreen, false}}},
      // The triangle one row lower.
      {gimThreadTriangle,
       0,
       {{154, 15, kGreen, true},
        {154, 45, kBlue, false},
        {151, 52, kBlue, true},
        {150, 52, kBlue, false}}},
      // The second triangle points down from the top of the window: its tip in row MT + 9.
      {gimThreadTwoTriangles,
       0,
       {{154, 30, kGreen, true},
        {154, 19, kBlue, true},
        {158, 12, kBlue, true},
        {159, 12, kBlue, false},
        {153, 19, kBlue, false}}},
      {gimBar,
       0,
       {{154, 46, kGreen, true},
        {153, 46, kGreen, false},
        {153, 47, kGreen, true},
        {155, 52, kGreen, true}}},
      // From the left end of the window, shaded from colour 1 to colour 2.
      {gimBand,
       0,
       {{22, 45, InterpolateColor(kGreen, kBlue, 2.0 / 270), true},
        {154, 48, InterpolateColor(kGreen, kBlue, 134.0 / 270), true},
        {156, 48, clWhite, true},
        {100, 52, clWhite, true}}},
      // From GaugeZero (0, pixel 154) to the value: colour 1 upwards, colour 2 downwards.
      {gimDualColorBand, 5, {{190, 48, kGreen, true}, {120, 48, clWhite, true}}},
      {gimDualColorBand, -5, {{120, 48, kBlue, true}, {190, 48, clWhite, true}}},
  };
  for (const Case& C : Cases) {
    G->SetIndexMode(C.Mode);
    G->SetValue(C.Value);
    const TBitmap& Bmp = Drawn();
    for (const Probe& P : C.Probes)
      EXPECT_EQ(Bmp.GetPixel(P.X, P.Y) == P.Color, P.Equal)
          << "mode " << int(C.Mode) << " at (" << P.X << ", " << P.Y << ")";
  }
  // GaugeZero far beyond the range (its pixel saturates): the band stops at the window.
  G->SetIndexMode(gimDualColorBand);
  G->SetGaugeZero(1e300);
  G->SetValue(-10);
  EXPECT_EQ(Drawn().GetPixel(100, 48), kBlue);
  EXPECT_EQ(Drawn().GetPixel(286, 48), kBlue);
  // Vertical: the same triangle turned, right of the axis line at x = A = 60 - 10 - 11.
  G->SetBounds(0, 0, 60, 200);
  G->SetOrientation(goVertical);
  G->SetIndexMode(gimTriangle);
  G->SetValue(0); // y = 10 + 169 / 2 = 94.5, rounded to 94
  const TBitmap& Bmp = Drawn();
  EXPECT_EQ(Bmp.GetPixel(40, 94), kGreen);
  EXPECT_EQ(Bmp.GetPixel(47, 98), kGreen);
  EXPECT_EQ(Bmp.GetPixel(47, 99), clWhite);
}

TEST_F(Gauge, EmptyWindowsAndSizeZeroDrawNothingInside) {
  PlainLooks();
  const TRect Sizes[] = {
      {0, 0, 0, 0}, {0, 0, 25, 20}, {0, 0, 31, 31}, {0, 0, 30, 75}, {0, 0, 300, 75}};
  for (const TRect& R : Sizes)
    for (int O = goHorizontal; O <= goVertical; ++O)
      for (int Dial = 0; Dial <= 1; ++Dial)
        for (int M = gimThread; M <= gimBar; ++M)
          for (int Bg = gbPlain; Bg <= gbHorizMidBand; ++Bg) {
            G->SetBounds(R.Left, R.Top, R.Right, R.Bottom);
            G->SetOrientation(TGaugeOrientation(O));
            G->SetFixedDial(Dial == 1);
            G->SetIndexMode(TGaugeIndexMode(M));
            G->SetBackground(TGaugeBackground(Bg));
            G->SetValue(kNaN);
            G->SetValue(3);
            const TBitmap& Bmp = Drawn();
            ASSERT_EQ(Bmp.Width(), R.Right);
            const bool Window = R.Right - 30 > 0 && R.Bottom - 30 > 0;
            if (Window) continue;
            for (int32_t Y = 0; Y < Bmp.Height(); ++Y)
              for (int32_t X = 0; X < Bmp.Width(); ++X) {
                const TColor C = Bmp.GetPixel(X, Y);
                ASSERT_TRUE(C != kGreen && C != kBlue) << R.Right << " x " << R.Bottom;
              }
          }
}

TEST_F(Gauge, ADisabledGaugeIsGrey) {
  G->SetColorBg1(0x0000FF);
  G->SetColorBg2(0x00FFFF);
  G->SetColorIndex1(kGreen);
  G->SetColorScale(kBlue);
  G->SetCaption("bar");
  G->SetCaptionColor(0xFF00FF);
  G->SetIndexMode(gimBand);
  G->SetValue(5);
  G->SetEnabled(false);
  // Grey levels: the cover, the frames, and the background $E9E7EE with grey text smoothed
  // into it, whose channels differ by a few steps at most.
  const auto Grey = [](TColor C) {
    const int R = C & 0xFF, G = (C >> 8) & 0xFF, B = (C >> 16) & 0xFF;
    return std::max({R, G, B}) - std::min({R, G, B}) <= 7;
  };
  const TBitmap& Bmp = Drawn();
  for (int32_t Y = 0; Y < Bmp.Height(); ++Y)
    for (int32_t X = 0; X < Bmp.Width(); ++X)
      ASSERT_TRUE(Grey(Bmp.GetPixel(X, Y))) << X << ", " << Y;
  G->SetEnabled(true);
  EXPECT_FALSE(Grey(Drawn().GetPixel(30, 48))); // the band has its colours again
}

TEST_F(Gauge, MouseMovesReportTheScaleValue) {
  bool In = false;
  double V = kNaN;
  G->OnMouseMoveInGauge = [&](TObject*, bool InGauge, TShiftState, double Pos) {
    In = InGauge;
    V = Pos;
  };
  Host.MouseMove(*Form, 154, 30);
  EXPECT_TRUE(In);
  EXPECT_NEAR(V, -10 + 20.0 * 134 / 269, 1e-9);
  Host.MouseMove(*Form, 5, 30);
  EXPECT_FALSE(In);
  EXPECT_NEAR(V, -10 - 20.0 * 15 / 269, 1e-9);
}

} // namespace

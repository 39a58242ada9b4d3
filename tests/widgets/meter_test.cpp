// The meter: geometry of the layouts, value/angle conversions, range and setting rules, the
// tick rule with its degenerate ranges, limit lamps and events, and the picture's bands.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ZEF_Meter.h"
#include "graphics/canvas.h"
#include "support/form_fixture.h"

using namespace zef;

namespace {

// A 297 x 209 meter (the default size) with the default rims 8, 10, 10: in mlCirc90 the
// scale's centre is (148, 191) and its radius 175.
class Meter : public test::FormTest {
protected:
  void SetUp() override {
    FormTest::SetUp();
    M = Add<TMeter>({0, 0, 297, 209});
    M->SetAntialiasing(false);  // the needles' exact pixels
  }
  const TBitmap& Drawn() {
    M->DrawTo(B);
    return B;
  }
  // The texts of the tick labels drawn by one paint.
  std::vector<std::string> Labels() {
    std::vector<std::string> L;
    M->OnBeforeDrawScaleLabel = [&L](TObject*, TCanvas&, std::string& Text, int32_t, int32_t) {
      L.push_back(Text);
    };
    M->DrawTo(B);
    M->OnBeforeDrawScaleLabel = nullptr;
    return L;
  }
  // The pixel at PctRadius percent of the radius in the direction of Value.
  TColor At(double PctRadius, double Value) {
    int32_t X = 0, Y = 0;
    M->ConvertToPixelCoords(X, Y, PctRadius, Value);
    return B.GetPixel(X, Y);
  }
  TMeter* M = nullptr;
  TBitmap B;
};

TEST_F(Meter, GeometryOfTheLayouts) {
  struct Case {
    TMeterLayout Layout;
    int32_t W, H, Radius, CX, CY;
    double MinAngle, MaxAngle;
  };
  const Case Cases[] = {
      {mlCirc90, 297, 209, 175, 148, 191, 135, 45},
      // R = min(175, (148.5 - 18) * 1.1547)
      {mlCirc120, 297, 209, 151, 148, 191, 150, 30},
      {mlCirc180, 297, 209, 130, 148, 191, 180, 0},
      // R = min(130, 175 / 1.7071); the centre R below the top rim plus 8
      {mlCirc270, 297, 209, 103, 148, 119, 225, -45},
      // R = min(130, 175 / 1.866) = 93.78
      {mlCirc300, 297, 209, 94, 148, 110, 240, -60},
      {mlCirc300, 200, 400, 82, 100, 98, 240, -60},
      {mlCirc360, 297, 209, 88, 148, 104, 270, -90},
  };
  for (const Case& C : Cases) {
    M->SetMeterLayout(C.Layout);
    M->SetBounds(0, 0, C.W, C.H);
    EXPECT_EQ(M->ScaleRadius(), C.Radius) << int(C.Layout);
    EXPECT_EQ(M->OriginX(), C.CX) << int(C.Layout);
    EXPECT_EQ(M->OriginY(), C.CY) << int(C.Layout);
    EXPECT_DOUBLE_EQ(M->CalcNeedleAngle(0), C.MinAngle) << int(C.Layout);
    EXPECT_DOUBLE_EQ(M->CalcNeedleAngle(1), C.MaxAngle) << int(C.Layout);
    EXPECT_DOUBLE_EQ(M->CalcNeedleAngle(0.5), 90) << int(C.Layout);
  }
}

TEST_F(Meter, PixelsAndValuesConvertBothWays) {
  int32_t X = 0, Y = 0;
  M->ConvertToPixelCoords(X, Y, 100, 0.5);
  EXPECT_EQ(X, 148);
  EXPECT_EQ(Y, 191 - 175);
  M->ConvertToPixelCoords(X, Y, 50, 0);
  EXPECT_EQ(X, 148 - 62); // cos(135 degrees) * 87.5
  EXPECT_EQ(Y, 191 - 62);
  double V = -1;
  EXPECT_TRUE(M->ConvertPixelToValue(148, 50, V));
  EXPECT_DOUBLE_EQ(V, 0.5);
  EXPECT_TRUE(M->ConvertPixelToValue(148 + 100, 191 - 100, V));
  EXPECT_NEAR(V, 1, 1e-12);
  EXPECT_FALSE(M->ConvertPixelToValue(148 - 100, 191 - 50, V)); // left of the scale angle
  EXPECT_EQ(V, 0);
  EXPECT_FALSE(M->ConvertPixelToValue(148, 200, V)); // below the centre
  // Logarithmic: the middle direction is the geometric mean.
  M->SetMeterMinValue(1);
  M->SetMeterMaxValue(100);
  M->SetLogarithmic(true);
  EXPECT_TRUE(M->ConvertPixelToValue(148, 50, V));
  EXPECT_NEAR(V, 10, 1e-9);
  EXPECT_DOUBLE_EQ(M->CalcNeedleAngle(10), 90);
}

TEST_F(Meter, RangeAndSettingRules) {
  M->SetMeterNrTicks(30);
  EXPECT_EQ(M->MeterNrTicks(), 21);
  M->SetMeterNrTicks(0);
  EXPECT_EQ(M->MeterNrTicks(), 2);
  M->SetMeterDecPlaces(7);
  EXPECT_EQ(M->MeterDecPlaces(), 4);
  M->SetScaleBkWidth(120);
  EXPECT_EQ(M->ScaleBkWidth(), 100);
  // A logarithmic scale needs a positive range.
  M->SetLogarithmic(true);
  EXPECT_FALSE(M->Logarithmic());
  // A minimum at or above the maximum moves the maximum, and the reverse.
  M->SetValue(1);
  M->SetMeterMinValue(5);
  EXPECT_EQ(M->MeterMaxValue(), 6);
  EXPECT_EQ(M->Value(), 5);
  EXPECT_EQ(M->ThresholdLow(), 5);
  EXPECT_EQ(M->ThresholdHigh(), 5);
  M->SetMeterMaxValue(2);
  EXPECT_EQ(M->MeterMinValue(), 1);
  M->SetLogarithmic(true);
  ASSERT_TRUE(M->Logarithmic());
  M->SetMeterMaxValue(0.5); // <= 1e-100 would be refused; 0.5 moves the minimum to 0.05
  EXPECT_DOUBLE_EQ(M->MeterMinValue(), 0.05);
  M->SetMeterMinValue(0);
  EXPECT_DOUBLE_EQ(M->MeterMinValue(), 0.05);
  M->SetValue(std::nan(""));
  EXPECT_DOUBLE_EQ(M->Value(), 0.5);
  // Thresholds push each other.
  M->SetThresholdHigh(0.1);
  M->SetThresholdLow(0.3);
  EXPECT_DOUBLE_EQ(M->ThresholdHigh(), 0.3);
}

TEST_F(Meter, TickRule) {
  struct Case {
    double Min, Max;
    int32_t Ticks;
    double First, Dist;
    int32_t Minor;
    std::vector<std::string> Labels;
  };
  const Case Cases[] = {
      {0, 1, 3, 0, 0.2, 4, {"0.0", "0.2", "0.4", "0.6", "0.8", "1.0"}},
      {-3.3, 12.8, 3, 0, 5, 5, {"0.0", "5.0", "10.0"}},
      {-0.55, 0.45, 2, -0.5, 0.5, 5, {"-0.5", "0.0"}},
      {0, 100, 4, 0, 20, 4, {"0.0", "20.0", "40.0", "60.0", "80.0", "100.0"}},
  };
  for (const Case& C : Cases) {
    M->SetMeterMinValue(-1e9);
    M->SetMeterMaxValue(C.Max);
    M->SetMeterMinValue(C.Min);
    M->SetMeterNrTicks(C.Ticks);
    double First = 0, Dist = 0;
    int32_t Minor = 0;
    M->TickParameters(First, Dist, Minor);
    EXPECT_NEAR(First, C.First, 1e-12) << C.Min << ".." << C.Max;
    EXPECT_NEAR(Dist, C.Dist, 1e-12) << C.Min << ".." << C.Max;
    EXPECT_EQ(Minor, C.Minor) << C.Min << ".." << C.Max;
    EXPECT_EQ(Labels(), C.Labels) << C.Min << ".." << C.Max;
  }
  // Logarithmic scales label their decades.
  M->SetMeterMinValue(1);
  M->SetMeterMaxValue(1000);
  M->SetLogarithmic(true);
  EXPECT_EQ(Labels(), (std::vector<std::string>{"1", "10", "100", "1000"}));
  M->SetMeterMinValue(1e-6);
  M->SetMeterMaxValue(0.01);
  EXPECT_EQ(Labels(), (std::vector<std::string>{"1E-6", "0.00001", "0.0001", "0.001", "0.01"}));
}

TEST_F(Meter, DegenerateRangesDrawBoundedTicks) {
  // min + 1 == min: the range is empty and one tick is drawn.
  M->SetMeterMaxValue(2e20);
  M->SetMeterMinValue(1e20);
  M->SetMeterMaxValue(1e20);
  EXPECT_EQ(M->MeterMinValue(), M->MeterMaxValue());
  EXPECT_EQ(Labels().size(), 1u);
  M->SetValue(1e20);
  EXPECT_DOUBLE_EQ(M->CalcNeedleAngle(1e20), 135);
  // A range as wide as the doubles go: its width does not fit a double.
  M->SetMeterMinValue(-1e308);
  M->SetMeterMaxValue(1e308);
  const std::vector<std::string> Wide = Labels();
  EXPECT_GE(Wide.size(), 3u);
  EXPECT_LE(Wide.size(), size_t(kMaxMeterTicks));
  EXPECT_DOUBLE_EQ(M->CalcNeedleAngle(0), 90);
  // A range of a few units of the last place: ticks cannot be told apart, yet the loop ends.
  M->SetMeterMinValue(1e17);
  M->SetMeterMaxValue(1e17 + 64);
  EXPECT_LE(Labels().size(), size_t(kMaxMeterTicks));
  // Controls too small for a dial.
  for (const TRect& R : {TRect{0, 0, 0, 0}, TRect{0, 0, 12, 9}, TRect{0, 0, 40, 30}}) {
    M->SetBounds(R.Left, R.Top, R.Right, R.Bottom);
    EXPECT_GE(M->ScaleRadius(), 0);
    EXPECT_NO_THROW(M->DrawTo(B));
  }
}

TEST_F(Meter, LimitLampsAndEvents) {
  std::string Events;
  M->OnOverFlow = [&](TObject*) { Events += "O"; };
  M->OnNormalRange = [&](TObject*) { Events += "N"; };
  M->OnUnderFlow = [&](TObject*) { Events += "U"; };
  M->SetThresholdLow(0.2);
  EXPECT_EQ(Events, "U"); // the value 0 is not above the new low threshold
  EXPECT_TRUE(M->LowLimitReached());
  M->SetThresholdHigh(0.8);
  M->SetValue(0.5);
  M->SetValue(0.8);
  M->SetValue(0.8); // unchanged: no event
  M->SetValue(0.1);
  EXPECT_EQ(Events, "UNOU");
  M->SetValue(0.9);
  EXPECT_TRUE(M->HighLimitReached());
  EXPECT_FALSE(M->LowLimitReached());
  // The high lamp at (W - 10 - 18, 8 + 8) is lit, the low lamp at (18, 16) is not.
  Drawn();
  EXPECT_EQ(B.GetPixel(269 + 5, 16 + 5), 255u);
  EXPECT_EQ(B.GetPixel(18 + 5, 16 + 5), 8421504u);
  EXPECT_EQ(B.GetPixel(269 - 1, 16 + 5), TColor(clBlack)); // outline
  EXPECT_EQ(B.GetPixel(269 - 2, 16 + 5), TColor(clGray));  // sunken bevel
  M->SetLimWatchHighOn(false);
  Drawn();
  EXPECT_NE(B.GetPixel(269 + 5, 16 + 5), 255u);
  // A hidden primary needle does not watch the limits.
  M->NeedleLayout().SetVisible(false);
  Events.clear();
  M->SetValue(0);
  EXPECT_EQ(Events, "");
}

TEST_F(Meter, BandsNeedleAndCover) {
  M->SetScaleBkVisible(true);
  M->SetScaleBkWidth(10);
  M->SetThresholdLow(0.3);
  M->SetThresholdHigh(0.7);
  M->SetValue(0.5);
  Drawn();
  // The ring between 90 % and 100 % of R (and 4 pixels beyond) in the three colours.
  EXPECT_EQ(At(96, 0.125), 65280u);
  EXPECT_EQ(At(96, 0.375), 33023u);
  EXPECT_EQ(At(96, 0.875), 255u);
  EXPECT_EQ(At(80, 0.125), 16777215u); // inside the ring: the dial
  // The needle points straight up, a thin black line without a body.
  EXPECT_EQ(B.GetPixel(148, 191 - 100), TColor(clBlack));
  EXPECT_EQ(B.GetPixel(150, 191 - 100), 16777215u);
  // The secondary needle shows once visible; a handler may take over the needles' drawing.
  M->NeedleLayoutSec().SetVisible(true);
  M->NeedleLayoutSec().SetColorOutline(0x00A000);
  M->SetValueSec(0); // pointing at 135 degrees
  Drawn();
  EXPECT_EQ(B.GetPixel(148 - 71, 191 - 71), 0x00A000u);
  M->OnBeforeDrawNeedle = [](TObject*, TCanvas&, bool& NeedleDrawn) { NeedleDrawn = true; };
  Drawn();
  EXPECT_EQ(B.GetPixel(148, 191 - 100), 16777215u);
  EXPECT_EQ(B.GetPixel(148 - 71, 191 - 71), 16777215u);
  // Cover: the rims and the anchor's half disc above the centre.
  EXPECT_EQ(B.GetPixel(4, 100), ColorToRGB(clBtnFace));
  EXPECT_EQ(B.GetPixel(148, 191 - 20), ColorToRGB(clBtnFace));
}

TEST_F(Meter, MouseMovesReportTheValue) {
  bool Within = false;
  double Value = -1;
  M->OnMouseMoveInMeter = [&](TObject*, bool W, TShiftState, double V) {
    Within = W;
    Value = V;
  };
  Host.MouseMove(*Form, 148, 60);
  EXPECT_TRUE(Within);
  EXPECT_DOUBLE_EQ(Value, 0.5);
  Host.MouseMove(*Form, 20, 180);
  EXPECT_FALSE(Within);
}

} // namespace

// TColorScale: the value-colour mapping both ways, the setter rules, the painted bar (colours,
// extension, empty bars), copying, and the two mouse modes driven through the headless host.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

#include "ZEF_ColorScale.h"
#include "support/form_fixture.h"

namespace zef {
namespace {

constexpr TColor kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000, kWhite = 0xFFFFFF;
constexpr TColor kBack = 0xC0C0C0;

// A discrete palette of four colours and the continuous 1000-colour default, over -10..10.
TEST(ColorScaleMapping, ValueToColorAndBackAtTheEndsAndInTheMiddle) {
  TColorScale Discrete(nullptr);
  const std::array<TColor, 4> Four{kRed, kGreen, kBlue, kWhite};
  Discrete.ColorArray().Resize(4);
  for (int I = 1; I <= 4; ++I) Discrete.ColorArray().SetColorElem(I, Four[I - 1]);
  TColorScale Continuous(nullptr);
  const TColorArray& Rainbow = Continuous.ColorArray();

  struct Case {
    TColorScale* S;
    double V;
    TColor Expected;
  };
  const Case Cases[] = {
      {&Discrete, -10, kRed},   // a = 0, clamped up to element 1
      {&Discrete, -50, kRed},   // below the interval
      {&Discrete, 0, kGreen},   // a = 2
      {&Discrete, 2.5, kGreen}, // a = 2.5 rounds to the even element 2
      {&Discrete, 5, kBlue},    // a = 3
      {&Discrete, 10, kWhite},  // a = 4
      {&Discrete, 99, kWhite},  // above the interval
      {&Continuous, -10, Rainbow.ColorElem(1)},
      {&Continuous, 0, Rainbow.ColorElem(500)},
      {&Continuous, 10, Rainbow.ColorElem(1000)},
  };
  for (const Case& C : Cases) EXPECT_EQ(C.S->ValueToColor(C.V), C.Expected) << C.V;
  // Back: element i gives ColorLow + i / N (ColorHigh - ColorLow).
  EXPECT_DOUBLE_EQ(Discrete.ColorToValue(kRed), -5);
  EXPECT_DOUBLE_EQ(Discrete.ColorToValue(kGreen), 0);
  EXPECT_DOUBLE_EQ(Discrete.ColorToValue(kWhite), 10);
  EXPECT_NEAR(Continuous.ColorToValue(Rainbow.ColorElem(1000)), 10, 0.05);
  EXPECT_NEAR(Continuous.ColorToValue(Continuous.ValueToColor(3.3)), 3.3, 0.1);
}

TEST(ColorScaleMapping, EmptyIntervalAndValuesThatAreNotNumbers) {
  TColorScale S(nullptr);
  S.SetColorHigh(5);
  S.SetColorLow(5);
  EXPECT_EQ(S.ColorLow(), 5);
  EXPECT_EQ(S.ColorHigh(), 5);
  for (double V : {-100.0, 5.0, 100.0}) EXPECT_EQ(S.ValueToColor(V), S.ColorArray().ColorElem(500));
  EXPECT_EQ(S.ValueToColor(std::numeric_limits<double>::quiet_NaN()), S.ColorSclBkgd());
}

TEST(ColorScaleSettings, DefaultsAndSetterRules) {
  TColorScale S(nullptr);
  EXPECT_EQ(S.Width(), 300);
  EXPECT_EQ(S.Height(), 75);
  EXPECT_EQ(S.MarginTop(), 8);
  EXPECT_EQ(S.MarginBottom(), 22);
  EXPECT_EQ(S.MarginLeft(), 16);
  EXPECT_EQ(S.MarginRight(), 16);
  EXPECT_EQ(S.ColorSclBkgd(), kBack);
  EXPECT_EQ(S.CrossHair().Mode(), chBoth);
  EXPECT_EQ(S.CrossHair().Color(), clRed);
  EXPECT_EQ(S.Scale().Name(), "ColorScale");

  S.SetColorHigh(10);
  S.SetColorLow(20);
  EXPECT_EQ(S.ColorLow(), 20);
  EXPECT_EQ(S.ColorHigh(), 20);
  S.SetColorHigh(-3);
  EXPECT_EQ(S.ColorLow(), -3);

  S.SetScaleRange(2, 2);
  EXPECT_EQ(S.ScaleRangeLow(), 1);
  EXPECT_EQ(S.ScaleRangeHigh(), 3);
  EXPECT_EQ(S.ColorLow(), 1);
  EXPECT_EQ(S.ColorHigh(), 3);
  EXPECT_EQ(S.Scale().RangeLow(), 1);

  S.SetScaleRangeHigh(1);  // the inner scale's equal-ends rule, taken back
  EXPECT_EQ(S.ScaleRangeLow(), 2);
  EXPECT_EQ(S.ScaleRangeHigh(), 1);

  S.SetScaleRange(std::nan(""), 4);
  S.SetColorLow(std::numeric_limits<double>::infinity());
  EXPECT_EQ(S.ColorLow(), 1);

  S.SetMinTicks(0);
  EXPECT_EQ(S.MinTicks(), 2);
  S.SetMinTicks(15);
  EXPECT_EQ(S.MinTicks(), 10);

  S.SetMarginTop(500);  // leaves one row of bar
  EXPECT_EQ(S.MarginTop(), 75 - 22 - 1);
  S.SetMarginLeft(-4);
  EXPECT_EQ(S.MarginLeft(), 0);
}

// A 300 x 75 scale on the form, range 0..100, a two-colour palette (red, blue) on 25..75.
// Its bar covers x 16..283, y 8..52; value v lies at pixel 16 + v * 2.67.
class ColorScaleOnForm : public test::FormTest {
protected:
  void SetUp() override {
    test::FormTest::SetUp();
    Form->SetBounds(0, 0, 400, 300);
    S = Add<TColorScale>({0, 0, 300, 75});
    S->ColorArray().Resize(2);
    S->ColorArray().SetColorElem(1, kRed);
    S->ColorArray().SetColorElem(2, kBlue);
    S->SetScaleRange(0, 100);
    S->SetColorLow(25);
    S->SetColorHigh(75);
    S->CrossHair().SetMode(chOff);
  }
  TColor BarAt(double V) { return Pixel(S->ValueToPixel(V), 30); }
  TColorScale* S = nullptr;
};

TEST_F(ColorScaleOnForm, BarShowsThePaletteOnlyInsideTheColourIntervalUnlessExtended) {
  EXPECT_EQ(BarAt(30), kRed);
  EXPECT_EQ(BarAt(70), kBlue);
  EXPECT_EQ(BarAt(10), kBack);
  EXPECT_EQ(BarAt(90), kBack);
  S->SetExtendColors(true);
  EXPECT_EQ(BarAt(10), kRed);
  EXPECT_EQ(BarAt(90), kBlue);
  // The bar's frame and the scale's base line in ColorOfScale.
  EXPECT_EQ(Pixel(16, 30), clBlack);
  EXPECT_EQ(Pixel(150, 75 - 22), clBlack);
}

TEST_F(ColorScaleOnForm, VerticalBarHasItsLowEndAtTheBottom) {
  S->SetBounds(0, 0, 75, 250);
  S->SetMarginRight(40);
  S->SetOrientation(csoVertical);
  const int32_t Low = S->ValueToPixel(30), High = S->ValueToPixel(70);
  EXPECT_GT(Low, High);
  EXPECT_EQ(Pixel(25, Low), kRed);
  EXPECT_EQ(Pixel(25, High), kBlue);
}

TEST_F(ColorScaleOnForm, BarsWithoutAreaDrawNothingAndDragsDoNothing) {
  S->SetMouseAction(maZoomPanColors);
  for (const TRect& R : {TRect{0, 0, 20, 75}, TRect{0, 0, 300, 20}, TRect{0, 0, 0, 0}}) {
    S->SetBounds(R.Left, R.Top, R.Width(), R.Height());
    EXPECT_NO_THROW(Form->PaintTo(Bmp));
    Host.MouseDown(*Form, 5, 5);
    Host.MouseMove(*Form, 15, 5, {ssLeft});
    Host.MouseUp(*Form, 15, 5);
    EXPECT_EQ(S->ScaleRangeLow(), 0);
    EXPECT_EQ(S->ScaleRangeHigh(), 100);
  }
}

TEST_F(ColorScaleOnForm, CopyToBitMapSizesOnNegativePosition) {
  TBitmap B(10, 10);
  S->CopyToBitMap(&B, -1, 0);
  EXPECT_EQ(B.Width(), 300);
  EXPECT_EQ(B.Height(), 75);
  EXPECT_EQ(B.Canvas().Pixels(S->ValueToPixel(30), 30), kRed);
  S->CopyToBitMap(nullptr, 0, 0);
}

TEST_F(ColorScaleOnForm, DraggingPansOrStretchesTheColours) {
  S->SetMouseAction(maZoomPanColors);
  int ZoomPans = 0;
  S->OnZoomPan = [&](TObject*) { ++ZoomPans; };
  // Bar width 268: the middle 16 % pans; 26.8 pixels are 10 units.
  const int32_t Mid = 16 + 134;
  Host.MouseDown(*Form, Mid, 30);
  Host.MouseMove(*Form, Mid + 27, 30, {ssLeft});
  Host.MouseUp(*Form, Mid + 27, 30);
  EXPECT_NEAR(S->ScaleRangeLow(), -10, 0.1);
  EXPECT_NEAR(S->ScaleRangeHigh(), 90, 0.1);
  EXPECT_EQ(S->ColorLow(), S->ScaleRangeLow());
  EXPECT_EQ(S->ColorHigh(), S->ScaleRangeHigh());
  EXPECT_EQ(ZoomPans, 1);
  // A press near the right end moves only the high end.
  Host.MouseDown(*Form, 270, 30);
  Host.MouseMove(*Form, 243, 30, {ssLeft});
  Host.MouseUp(*Form, 243, 30);
  EXPECT_NEAR(S->ScaleRangeLow(), -10, 0.1);
  EXPECT_NEAR(S->ScaleRangeHigh(), 100, 0.1);
  // Dragging the high end onto the low end is refused.
  Host.MouseDown(*Form, 270, 30);
  Host.MouseMove(*Form, -300, 30, {ssLeft});
  Host.MouseUp(*Form, -300, 30);
  EXPECT_LT(S->ScaleRangeLow(), S->ScaleRangeHigh());
}

TEST_F(ColorScaleOnForm, DraggingTheCrossHairStaysInsideTheRange) {
  S->SetMouseAction(maDragCrossH);
  S->CrossHair().SetMode(chVert);
  int Moves = 0;
  S->OnCrossHairMove = [&](TObject*) { ++Moves; };
  Host.MouseDown(*Form, 100, 30);
  Host.MouseMove(*Form, 100, 30, {ssLeft});  // the first move only starts the drag
  EXPECT_EQ(Moves, 0);
  Host.MouseMove(*Form, S->ValueToPixel(40), 30, {ssLeft});
  EXPECT_EQ(Moves, 1);
  EXPECT_NEAR(S->CrossHair().PosX(), 40, 0.5);
  int Red = 0;
  for (int32_t Y = 9; Y < 52; ++Y) Red += Pixel(S->ValueToPixel(40), Y) == clRed;
  EXPECT_GT(Red, 10);
  Host.MouseMove(*Form, 299, 30, {ssLeft});
  EXPECT_EQ(S->CrossHair().PosX(), 100);
}

TEST_F(ColorScaleOnForm, MouseMoveReportsTheValueAndWhetherItIsOnTheBar) {
  bool In = false;
  double V = 0;
  S->OnMouseMoveInScale = [&](TObject*, bool InScale, TShiftState, double Pos) {
    In = InScale;
    V = Pos;
  };
  Host.MouseMove(*Form, S->ValueToPixel(60), 30);
  EXPECT_TRUE(In);
  EXPECT_NEAR(V, 60, 0.5);
  Host.MouseMove(*Form, 150, 70);
  EXPECT_FALSE(In);
}

} // namespace
} // namespace zef

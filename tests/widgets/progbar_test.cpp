// The progress bar: setter limits, the colour table, the bar rectangle and gradient modes,
// values far outside the range, the value text and the automatic increment.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "ZEF_ProgBar.h"
#include "controls/application.h"
#include "graphics/colors.h"
#include "support/form_fixture.h"

using namespace zef;

namespace {

constexpr TColor kBack = clSilver;

// The default 300 x 28 bar without its text: inner area x 4..295, y 4..23; the lowered inner
// frame covers the inner area's outer two pixel rings (x 4, 5, 294, 295 and y 4, 5, 22, 23),
// so the bar shows at y 6..21.
class ProgBar : public test::FormTest {
protected:
  void SetUp() override {
    FormTest::SetUp();
    P = Add<TProgBar>({0, 0, 300, 28});
    P->SetTextVisible(false);
  }
  const TBitmap& Drawn() {
    P->DrawTo(B);
    return B;
  }
  // The last x of row Y, scanning from x = 6, that is not the background colour.
  int32_t BarEnd(int32_t Y = 12) {
    Drawn();
    int32_t X = 6;
    while (X < 294 && B.GetPixel(X, Y) != kBack) ++X;
    return X - 1;
  }
  void Run(int Ms) {
    for (int T = 0; T < Ms; T += 10) {
      Host.AdvanceTime(10);
      Application().ProcessMessages();
    }
  }
  TProgBar* P = nullptr;
  TBitmap B;
};

TEST_F(ProgBar, SettersLimitTheirValues) {
  P->SetRange(50, 20);
  EXPECT_EQ(P->Min(), 20);
  EXPECT_EQ(P->Max(), 50);
  P->SetStartInterval(3);
  EXPECT_EQ(P->StartInterval(), 10);
  P->SetRepeatInterval(-7);
  EXPECT_EQ(P->RepeatInterval(), 10);
  P->SetTextAngle(400);
  EXPECT_EQ(P->TextAngle(), 360);
  P->SetTextDecPlaces(-5);
  EXPECT_EQ(P->TextDecPlaces(), -2);
  P->SetTextPosX(1000);
  EXPECT_EQ(P->TextPosX(), 300);
  P->SetTextPosY(-3);
  EXPECT_EQ(P->TextPosY(), 0);
  P->SetAutoIncStep(2.5);
  P->SetAutoIncStep(0);
  EXPECT_EQ(P->AutoIncStep(), 2.5);
}

TEST_F(ProgBar, ColourTableInterpolatesBetweenItsEnds) {
  EXPECT_EQ(P->BarColors(0), clBlue);
  EXPECT_EQ(P->BarColors(1023), clRed);
  // Blue fades as red grows: entry 512 = trunc(255 * 511 / 1023), trunc(255 * 512 / 1023).
  EXPECT_EQ(P->BarColors(512), TColor(127u << 16 | 127u));
  P->SetColorMin(clBlack);
  P->SetColorMax(clWhite);
  EXPECT_EQ(P->BarColors(512), 0x7F7F7Fu);
  EXPECT_EQ(P->BarColors(1), 0u);
  EXPECT_EQ(P->BarColors(1022), 0xFEFEFEu);
  EXPECT_EQ(P->ColorMax(), clWhite);
  // Entries outside the table are ignored.
  P->SetBarColors(1024, clRed);
  P->SetBarColors(-1, clRed);
  EXPECT_EQ(P->BarColors(1024), 0u);
  EXPECT_EQ(P->BarColors(-1), 0u);
  P->SetBarColors(7, clRed);
  EXPECT_EQ(P->BarColors(7), clRed);
}

TEST_F(ProgBar, DefaultBarIsTheSolidRectangleFromLToE) {
  // E = 4 + round(292 * 0.1) = 33: Rectangle(4, 4, 33, 24) in entry 0.
  Drawn();
  EXPECT_EQ(B.GetPixel(32, 12), clBlue);
  EXPECT_EQ(B.GetPixel(33, 12), kBack);
  EXPECT_EQ(B.GetPixel(10, 21), clBlue);
  // Margin and frames: the outer raised frame's corner pixels are margin colour.
  EXPECT_EQ(B.GetPixel(2, 2), 12632256u);
  EXPECT_EQ(B.GetPixel(0, 27), 12632256u);
  EXPECT_EQ(B.GetPixel(299, 0), 12632256u);
  EXPECT_EQ(B.GetPixel(1, 10), clWhite); // raised: white inner-left line
  EXPECT_EQ(B.GetPixel(5, 10), clBlack); // lowered inner frame: black inner-left line
  struct Case {
    double Value;
    int32_t End;
  };
  const Case Cases[] = {{0, 5}, {50, 4 + 146 - 1}, {100, 293}, {-5, 5}};
  for (const Case& C : Cases) {
    P->SetValue(C.Value);
    EXPECT_EQ(BarEnd(), C.End) << C.Value;
  }
}

TEST_F(ProgBar, GradientModesMapTheTableOntoTheBar) {
  P->SetShowColorGradient(true);
  P->SetColorMin(clBlack);
  P->SetColorMax(0x0003FF); // red byte = entry * 255 / 1023 is steep enough to tell entries
  P->SetValue(50);          // n = 146 of D = 292: lines x = 4 .. 149
  const auto Red = [&](int32_t X) { return B.GetPixel(X, 12) & 0xFF; };
  const auto RedOf = [&](int64_t Entry) {
    return P->BarColors(static_cast<int32_t>(Entry)) & 0xFF;
  };
  P->SetColorMapMode(cgmStretch);
  Drawn();
  EXPECT_EQ(Red(149), RedOf(std::nearbyint(145 * 1023.0 / 146)));
  EXPECT_EQ(Red(10), RedOf(std::nearbyint(6 * 1023.0 / 146)));
  P->SetColorMapMode(cgmCover);
  Drawn();
  EXPECT_EQ(Red(149), RedOf(std::nearbyint(145 * 1023.0 / 292)));
  EXPECT_EQ(Red(150), kBack & 0xFF);
  // cgmMove: the tip is entry 1023 whatever the value.
  P->SetColorMapMode(cgmMove);
  for (double V : {50.0, 20.0, 99.0}) {
    P->SetValue(V);
    const int32_t Tip = 4 + static_cast<int32_t>(std::nearbyint(292 * V / 100)) - 1;
    Drawn();
    EXPECT_EQ(Red(Tip), RedOf(1023)) << V;
  }
}

TEST_F(ProgBar, EachDirectionGrowsFromItsOwnEdge) {
  // A 200 x 200 bar: inner area 4..195 both ways (192 pixels), Value 50 covers 96 of them.
  P->SetBounds(0, 0, 200, 200);
  P->SetValue(50);
  struct Case {
    TDirection Dir;
    TPoint FirstIn, LastIn, FirstOut;
  };
  const Case Cases[] = {
      {dirRightward, {6, 100}, {99, 100}, {100, 100}},
      {dirLeftward, {193, 100}, {100, 100}, {99, 100}},
      {dirUpward, {100, 193}, {100, 100}, {100, 99}},
      {dirDownward, {100, 6}, {100, 99}, {100, 100}},
  };
  for (const Case& C : Cases) {
    P->SetDirection(C.Dir);
    Drawn();
    EXPECT_EQ(B.GetPixel(C.FirstIn.X, C.FirstIn.Y), clBlue) << C.Dir;
    EXPECT_EQ(B.GetPixel(C.LastIn.X, C.LastIn.Y), clBlue) << C.Dir;
    EXPECT_EQ(B.GetPixel(C.FirstOut.X, C.FirstOut.Y), kBack) << C.Dir;
  }
  // The gradient starts (blue) at the bar's start, here the right edge.
  P->SetShowColorGradient(true);
  P->SetColorMapMode(cgmStretch);
  P->SetDirection(dirLeftward);
  Drawn();
  const auto BlueByte = [&](int32_t X) { return B.GetPixel(X, 100) >> 16 & 255; };
  const auto RedByte = [&](int32_t X) { return B.GetPixel(X, 100) & 255; };
  EXPECT_GT(BlueByte(193), BlueByte(101));
  EXPECT_LT(RedByte(193), RedByte(101));
}

TEST_F(ProgBar, ValuesFarOutsideTheRangeDrawOnlyWhatFits) {
  P->SetShowColorGradient(true);
  P->SetGridDist(10);
  P->SetColorGrid(clLime);
  struct Case {
    double Value;
    bool Bar;
  };
  const double Inf = std::numeric_limits<double>::infinity();
  const Case Cases[] = {{1e300, true}, {Inf, true},
                        {2e9, true},   {-1e300, false},
                        {-Inf, false}, {std::numeric_limits<double>::quiet_NaN(), false},
                        {-0.5, false}};
  for (TColorMapping Mode : {cgmCover, cgmStretch, cgmMove}) {
    P->SetColorMapMode(Mode);
    for (const Case& C : Cases) {
      P->SetValue(C.Value);
      Drawn();
      // A full bar reaches the inner frame; no bar leaves the background (and no grid line).
      EXPECT_EQ(B.GetPixel(290, 12) != kBack, C.Bar) << Mode << " " << C.Value;
      EXPECT_EQ(B.GetPixel(24, 12) == clLime, C.Bar) << Mode << " " << C.Value;
    }
  }
  // The same for a solid bar running upward.
  P->SetShowColorGradient(false);
  P->SetDirection(dirUpward);
  P->SetValue(1e300);
  Drawn();
  EXPECT_EQ(B.GetPixel(150, 8), clBlue);
}

TEST_F(ProgBar, ValueTextFollowsDecimalsAndTheHandler) {
  EXPECT_EQ(P->ValueText(), "10");
  P->SetTextDecPlaces(2);
  EXPECT_EQ(P->ValueText(), "10.00");
  P->SetTextDecPlaces(-1);
  EXPECT_NE(P->ValueText().find('E'), std::string::npos);
  P->SetTextDecPlaces(0);
  P->SetTextVisible(true);
  P->Font().SetColor(clRed);
  std::string Shown;
  P->OnShowValue = [&](TObject*, std::string& Text) {
    Shown = Text;
    Text = "busy";
  };
  Drawn();
  EXPECT_EQ(Shown, "10");
  // The replaced text is centred on (14, 14): its red pixels straddle x = 14.
  int32_t MinX = 999, MaxX = -1;
  for (int32_t Y = 0; Y < 28; ++Y)
    for (int32_t X = 0; X < 60; ++X)
      if (B.GetPixel(X, Y) == clRed) MinX = std::min(MinX, X), MaxX = std::max(MaxX, X);
  const int32_t Tw = B.Canvas().TextWidth("busy");
  EXPECT_GE(MinX, 14 - Tw / 2);
  EXPECT_LE(MaxX, 14 + Tw / 2);
  EXPECT_LT(MinX, 14);
  EXPECT_GT(MaxX, 14);
}

TEST_F(ProgBar, AutoIncrementStartsAfterTheStartIntervalThenRepeats) {
  int Ticks = 0;
  P->SetStartInterval(100);
  P->SetRepeatInterval(50);
  P->SetOnAutoInc([&](TObject*) { ++Ticks; });
  P->SetAutoIncStep(5);
  P->SetAutoInc(true);
  Run(90);
  EXPECT_EQ(P->Value(), 10);
  Run(20); // 110 ms: the start tick
  EXPECT_EQ(P->Value(), 15);
  Run(100); // two repeat ticks
  EXPECT_EQ(P->Value(), 25);
  EXPECT_EQ(Ticks, 3);
  P->SetAutoInc(false);
  Run(200);
  EXPECT_EQ(P->Value(), 25);

  P->SetName("Busy");
  Host.FailNextTimer();
  try {
    P->SetAutoInc(true);
    FAIL() << "no exception";
  } catch (const EZEFProgBar& E) {
    EXPECT_STREQ(E.what(), "Component \"Busy\": no timer available");
  }
  EXPECT_FALSE(P->AutoInc());
}

TEST_F(ProgBar, AssignCopiesTheLooksAndTheColourTable) {
  auto* Q = Add<TProgBar>({0, 30, 300, 58});
  P->SetColorMin(clBlack);
  P->SetBarColors(700, clLime);
  P->SetMarginLeft(9);
  P->SetDirection(dirUpward);
  P->SetValue(77);
  P->SetStartInterval(400);
  Q->Assign(*P);
  EXPECT_EQ(Q->BarColors(0), clBlack);
  EXPECT_EQ(Q->BarColors(700), clLime);
  EXPECT_EQ(Q->MarginLeft(), 9);
  EXPECT_EQ(Q->Direction(), dirUpward);
  EXPECT_EQ(Q->Value(), 77);
  EXPECT_EQ(Q->StartInterval(), 1500);
}

} // namespace

// The numeric label: the number's text in the display formats, the overflow text, the box
// and its frame as painted, transparency and the mouse areas.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ZEF_NumLab.h"
#include "graphics/canvas.h"
#include "support/form_fixture.h"

using namespace zef;

namespace {

// A 160 x 28 label at the form's origin with the default box: LeftSpace 35, LabelWidth 80,
// so the box covers x 36..115, y 0..26.
class NumLab : public test::FormTest {
protected:
  void SetUp() override {
    FormTest::SetUp();
    L = Add<TNumLab>({0, 0, 160, 28});
  }
  const TBitmap& Drawn() {
    L->DrawTo(B);
    return B;
  }
  TNumLab* L = nullptr;
  TBitmap B;
};

TEST_F(NumLab, FormatsTheNumberByDisplayType) {
  struct Case {
    TDisplay Type;
    int32_t Precision;
    bool Comma, Plus;
    double Value;
    const char* Expected;
  };
  const Case Cases[] = {
      {dtFixP, 2, false, false, 3.14159, "3.14"},
      {dtFixP, 2, true, false, 3.14159, "3,14"},
      {dtFixP, 2, false, true, 3.14159, "+3.14"},
      {dtFixP, 2, false, true, 0, "0.00"},
      {dtFixP, 1, false, true, -2.25, "-2.2"},
      {dtInt, 3, false, false, 7.6, "008"},
      {dtInt, 0, false, true, -7.5, "-8"},
      {dtZeroInt, 4, false, false, 7.6, "0007"},
      {dtFloat, 4, false, false, 0.5, "0.5"},
      {dtFloat, 3, true, false, 1.25e-7, "1,25E-7"},
      {dtExp, 3, false, false, 1234.5, "1.23E+003"},
      {dtHex, 4, true, true, 255, "00FF"},
      {dtBin, 8, false, true, 5, "00000101"},
      {dtOct, 0, false, false, 8, "10"},
      {dtDeg, 1, true, false, 47.25, "47,2\u00B0"},
      {dtDegMin, 2, false, false, 12.508333333, "12\u00B030.50'"},
      {dtDegMinSec, 0, false, false, -8.999999, "-9\u00B00'0\""},
      {dtEEng, 2, false, false, 12346, "12.35E+03"},
      {dtEEng, 1, false, false, 0.000999996, "1.0E-03"},
      {dtEEngNoDP, 0, false, true, 4.7e-6, "+5E-06"},
  };
  for (const Case& C : Cases) {
    L->SetDisplayType(C.Type);
    L->SetPrecision(C.Precision);
    L->SetComma(C.Comma);
    L->SetForcePlusSign(C.Plus);
    L->SetValue(C.Value);
    EXPECT_EQ(L->FormattedValue(), C.Expected) << int(C.Type) << " " << C.Value;
  }
}

TEST_F(NumLab, EveryTypeCopesWithExtremeValues) {
  const double Values[] = {std::nan(""), INFINITY, -INFINITY, 1e300, -1e300, -0.0, 5e-324};
  for (int32_t T = dtFloat; T <= dtEEngNoDP; ++T)
    for (double V : Values) {
      L->SetDisplayType(TDisplay(T));
      L->SetPrecision(15);
      L->SetValue(V);
      EXPECT_NO_THROW(L->DisplayedText()) << T << " " << V;
    }
}

TEST_F(NumLab, PrecisionIgnoresNegativeAndStopsAt15) {
  L->SetPrecision(-1);
  EXPECT_EQ(L->Precision(), 2);
  L->SetPrecision(40);
  EXPECT_EQ(L->Precision(), 15);
}

TEST_F(NumLab, TextsThatDoNotFitShowTheOverflowIndicator) {
  L->SetValue(1e12);
  EXPECT_EQ(L->DisplayedText(), "*********");
  // A state text never overflows; the handler sees the text before the width check.
  L->SetDisplayType(dtState);
  L->SetStateText("a state far too long for the box");
  EXPECT_EQ(L->DisplayedText(), "a state far too long for the box");
  L->SetDisplayType(dtFixP);
  L->OnBeforeDisplay = [](TObject*, std::string& Text) { Text = "n/a"; };
  EXPECT_EQ(L->DisplayedText(), "n/a");
  L->SetDisplayType(dtDateTime);
  L->SetDTFormat("yyyy-mm-dd");
  L->OnBeforeDisplay = nullptr;
  L->SetValue(45000); // 2023-03-15 in days since 1899-12-30
  EXPECT_EQ(L->DisplayedText(), "2023-03-15");
}

TEST_F(NumLab, PaintsTheFramedBoxAndTheNumberInside) {
  L->SetColorOutBakG(0x00FFFF);
  L->SetColorLabBakG(0xFFFFFF);
  L->SetValue(88.88);
  const TBitmap& P = Drawn();
  EXPECT_EQ(P.GetPixel(2, 2), 0x00FFFFu);          // surroundings
  EXPECT_EQ(P.GetPixel(36, 10), TColor(clGray));   // lowered frame: grey outer left line
  EXPECT_EQ(P.GetPixel(115, 10), TColor(clWhite)); // and white outer right line
  EXPECT_EQ(P.GetPixel(37, 10), TColor(clBlack));  // black inner left line
  EXPECT_EQ(P.GetPixel(60, 23), 0xFFFFFFu);        // box fill below the text
  EXPECT_EQ(P.GetPixel(60, 26), TColor(clWhite));  // the frame's bottom line at y = H - 2
  EXPECT_EQ(P.GetPixel(60, 27), 0x00FFFFu);
  // The number lies inside the frame (x 38..113, y 2..24), nothing black beside the box.
  int32_t Dark = 0, Beside = 0;
  for (int32_t Y = 0; Y < 28; ++Y)
    for (int32_t X = 0; X < 160; ++X)
      if (P.GetPixel(X, Y) == 0) {
        Dark += X >= 38 && X <= 113 && Y >= 2 && Y <= 24;
        Beside += X < 36 || X > 115;
      }
  EXPECT_GT(Dark, 10);
  EXPECT_EQ(Beside, 0);
  L->SetEmpty(true);
  Dark = 0;
  const TBitmap& E = Drawn();
  for (int32_t Y = 2; Y <= 24; ++Y)
    for (int32_t X = 38; X <= 113; ++X) Dark += E.GetPixel(X, Y) != 0xFFFFFFu;
  EXPECT_EQ(Dark, 0);
}

TEST_F(NumLab, DisabledLabelDrawsTheNumberInTheShadowColour) {
  L->SetValue(88.88);
  L->SetEnabled(false);
  const TBitmap& P = Drawn();
  int32_t Black = 0, Shadow = 0;
  for (int32_t Y = 2; Y <= 24; ++Y)
    for (int32_t X = 38; X <= 113; ++X) {
      Black += P.GetPixel(X, Y) == 0;
      Shadow += P.GetPixel(X, Y) == ColorToRGB(clBtnShadow);
    }
  EXPECT_EQ(Black, 0);
  EXPECT_GT(Shadow, 10);
}

TEST_F(NumLab, CaptionsSitBesideTheBox) {
  L->SetLeftText("U");
  L->SetRightText("V");
  L->SetColorOutBakG(clWhite);
  const TBitmap& P = Drawn();
  // Text pixels left of the box end 5 pixels before it; right of it start at LS + LW + 7.
  int32_t LeftMax = -1, RightMin = 1000;
  for (int32_t Y = 0; Y < 28; ++Y)
    for (int32_t X = 0; X < 160; ++X)
      if (P.GetPixel(X, Y) == 0) {
        if (X < 35) LeftMax = std::max(LeftMax, X);
        if (X > 116) RightMin = std::min(RightMin, X);
      }
  EXPECT_LE(LeftMax, 29);
  EXPECT_GE(LeftMax, 24);
  EXPECT_GE(RightMin, 122);
  EXPECT_LE(RightMin, 126);
}

TEST_F(NumLab, TransparentLabelLetsTheParentShowAroundTheBox) {
  Form->SetColor(0x00FF00);
  L->SetColorOutBakG(0x0000FF);
  EXPECT_EQ(Pixel(2, 2), 0x0000FFu);
  L->SetTransparent(true);
  EXPECT_EQ(Pixel(2, 2), 0x00FF00u);
}

TEST_F(NumLab, MouseAreaCodeTellsWhereTheMouseIs) {
  const std::pair<int32_t, int32_t> Cases[] = {{10, 0}, {34, 0}, {35, 1}, {115, 1}, {116, 2}};
  for (const auto& [X, Code] : Cases) {
    Host.MouseMove(*Form, X, 10);
    EXPECT_EQ(L->MouseAreaCode(), Code) << X;
  }
}

} // namespace

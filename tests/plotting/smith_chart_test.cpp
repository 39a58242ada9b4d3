// The Smith chart: impedance and reflection conversions, the diagram's pixels and labels,
// layer 1 kept isometric through every range change, and the reduced interface.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "ZEF_rirove.h"
#include "ZEF_univconst.h"
#include "controls/forms.h"
#include "graphics/fonts.h"
#include "host/headless.h"

using namespace zef;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kMax = static_cast<double>(uc_MaxReal);

// ---- Conversions ----

struct TImpedanceCase {
  const char* Name;
  double R, X, U, V; // normalised impedance R + jX and its reflection U + jV
};

// Reflection = (z - 1) / (z + 1), worked by hand.
const TImpedanceCase kImpedanceCases[] = {
    {"matched load", 1, 0, 0, 0},
    {"short circuit", 0, 0, -1, 0},
    {"open circuit", kInf, 0, 1, 0},
    {"infinite reactance", 2, kInf, 1, 0},
    {"pure reactance +j", 0, 1, 0, 1},
    {"pure reactance -2j", 0, -2, 0.6, -0.8},
    {"resistance 3", 3, 0, 0.5, 0},
    {"1 + 1j", 1, 1, 0.2, 0.4},
    {"0.5 - 0.5j", 0.5, -0.5, -0.2, -0.4},
    {"negative resistance -3", -3, 0, 2, 0},
    {"R = -1 with reactance 2", -1, 2, 1, 1},
    {"R = -1 with reactance -0.5", -1, -0.5, 1, -4},
    {"the pole z = -1", -1, 0, kMax, 0},
};

TEST(SmithConversions, ImpedanceToReflection) {
  for (const TImpedanceCase& C : kImpedanceCases) {
    const double U = TSmithChart::CalcReflectionReal(C.R, C.X);
    const double V = TSmithChart::CalcReflectionImag(C.R, C.X);
    EXPECT_NEAR(U, C.U, 1e-15 * std::max(1.0, std::abs(C.U))) << C.Name;
    EXPECT_NEAR(V, C.V, 1e-15) << C.Name;
  }
}

TEST(SmithConversions, ReflectionToImpedance) {
  struct TCase {
    const char* Name;
    double U, V, R, X;
  };
  const TCase Cases[] = {
      {"centre", 0, 0, 1, 0},
      {"top of the unit circle", 0, 1, 0, 1},
      {"left end", -1, 0, 0, 0},
      {"open circuit 1 + 0i", 1, 0, kMax, kMax},
      {"0.2 + 0.4i", 0.2, 0.4, 1, 1},
      {"outside the unit circle", 2, 0, -3, 0},
      {"infinite reflection", kInf, 0, -1, 0},
      // Right next to 1 + 0i the squares underflow, yet the answer is finite.
      {"1 + 1e-200i", 1, 1e-200, -1, 2e200},
      {"1 + 1e-320i (beyond a double)", 1, 1e-320, -1, kMax},
  };
  for (const TCase& C : Cases) {
    const double R = TSmithChart::CalcResistance(C.U, C.V);
    const double X = TSmithChart::CalcReactance(C.U, C.V);
    EXPECT_NEAR(R, C.R, 1e-12 * std::max(1.0, std::abs(C.R))) << C.Name;
    EXPECT_NEAR(X, C.X, 1e-12 * std::max(1.0, std::abs(C.X))) << C.Name;
  }
}

TEST(SmithConversions, RoundTripsAndThePassiveDisc) {
  for (double R : {0.0, 0.01, 0.3, 1.0, 2.5, 40.0, 1e4})
    for (double X : {-300.0, -1.0, -0.2, 0.0, 0.05, 1.0, 7.0}) {
      const double U = TSmithChart::CalcReflectionReal(R, X);
      const double V = TSmithChart::CalcReflectionImag(R, X);
      EXPECT_LE(std::hypot(U, V), 1 + 1e-15) << R << " " << X; // passive loads stay inside
      EXPECT_NEAR(TSmithChart::CalcResistance(U, V), R, 1e-8 * std::max(1.0, R)) << R << " " << X;
      EXPECT_NEAR(TSmithChart::CalcReactance(U, V), X, 1e-8 * std::max(1.0, std::abs(X)))
          << R << " " << X;
    }
}

TEST(SmithConversions, NaNInNaNOut) {
  EXPECT_TRUE(std::isnan(TSmithChart::CalcReflectionReal(kNaN, 1)));
  EXPECT_TRUE(std::isnan(TSmithChart::CalcReflectionImag(1, kNaN)));
  EXPECT_TRUE(std::isnan(TSmithChart::CalcResistance(kNaN, 0)));
  EXPECT_TRUE(std::isnan(TSmithChart::CalcReactance(0, kNaN)));
}

// ---- The chart ----

// A raster canvas that also records the texts written.
class TTextCanvas : public TCanvas {
public:
  explicit TTextCanvas(TBitmap* B) : TCanvas(B) {}
  void TextOut(int32_t X, int32_t Y, std::string_view Text) override {
    Texts.emplace_back(Text);
    TCanvas::TextOut(X, Y, Text);
  }
  std::vector<std::string> Texts;
};

// A 460 x 420 chart on a form: the data area is 400 x 372 pixels (W = 400, H = 372, so 401 x
// 373 pixels), its top left corner at control pixel (50, 16).
class SmithChart : public ::testing::Test {
protected:
  void SetUp() override {
    SetHost(&Host);
    SetFontEngine(BuiltinFontEngine());
    Form.SetBounds(0, 0, 500, 460);
    C = new TSmithChart(&Form);
    C->SetParent(&Form);
    C->SetBounds(0, 0, 460, 420);
    C->SetAntialiasing(false);  // the circles' exact pixels
    Form.Show();
    Form.UpdateSurface();
  }
  void TearDown() override {
    SetFontEngine(nullptr);
    SetHost(nullptr);
  }
  // The pixel scales along x and y of layer 1 agree (circles are drawn round).
  void ExpectIsometric(const std::string& What) {
    const double Sx = C->RangeXHigh() - C->RangeXLow(), Sy = C->RangeYHigh() - C->RangeYLow();
    EXPECT_NEAR(Sy, Sx * (C->DataAreaHeight() + 1) / (C->DataAreaWidth() + 1), 1e-9 * Sx) << What;
    double kx, dx, ky, dy;
    C->GetTransformParams(kx, dx, ky, dy);
    EXPECT_NEAR(-ky / kx, 1, 0.005) << What;
  }
  void Drag(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
    Host.MouseDown(Form, X1, Y1);
    Host.MouseMove(Form, X1, Y1);
    Host.MouseMove(Form, (X1 + X2) / 2, (Y1 + Y2) / 2);
    Host.MouseMove(Form, X2, Y2);
    Host.MouseUp(Form, X2, Y2);
  }
  // The data area as painted, with its diagram.
  void DataArea(TBitmap& B) { C->CopyToBitmapDAOnly(B, false); }
  // The texts the diagram writes when it is Diameter pixels across.
  std::vector<std::string> LabelsAt(double Diameter) {
    const double Half = 400 / Diameter; // the x range is -Half .. Half on 400 pixels
    C->SetRange(-Half, -1, Half, 1);
    TBitmap B;
    B.SetSize(C->DataAreaWidth() + 1, C->DataAreaHeight() + 1);
    TTextCanvas Rec(&B);
    C->InitGraf(Rec, 0, 0, B.Width(), B.Height());
    return Rec.Texts;
  }

  THeadlessHost Host;
  TForm Form{nullptr};
  TSmithChart* C = nullptr;
};

TEST_F(SmithChart, NewChartShowsTheDiagramIsometricallyAboutZero) {
  EXPECT_EQ(C->GridColorLight(), TColor{0xDBDBDB});
  EXPECT_EQ(C->GridColorDark(), TColor{0xA7A7A7});
  EXPECT_EQ(C->DiagramColor(), TColor{0xF8E8E8});
  EXPECT_TRUE(C->Isometric());
  EXPECT_EQ(C->GridStyle(), gsPoints);
  EXPECT_EQ(C->MarginLeft(), 50);
  EXPECT_EQ(C->MarginRight(), 10);
  EXPECT_EQ(C->MarginTop(), 16);
  EXPECT_EQ(C->MarginBottom(), 32);
  EXPECT_DOUBLE_EQ(C->RangeXLow(), -1.2);
  EXPECT_DOUBLE_EQ(C->RangeXHigh(), 1.2);
  // Wider than high: y is shorter, in proportion, and centred on 0.
  EXPECT_NEAR(C->RangeYHigh(), 1.2 * 373 / 401, 1e-12);
  EXPECT_NEAR(C->RangeYLow(), -C->RangeYHigh(), 1e-12);
  for (int I = 1; I <= 2; ++I) {
    EXPECT_FALSE(C->ScalePropsX(I).Visible());
    EXPECT_FALSE(C->ScalePropsY(I).Visible());
  }
}

// With 160 pixels per unit the centre 0 + 0i is data-area pixel (200, 186).
TEST_F(SmithChart, DiagramPixels) {
  constexpr TColor kDark = 0x0000C0, kLight = 0x00C000, kFill = 0xFFF0F0;
  C->SetGridColorDark(kDark);
  C->SetGridColorLight(kLight);
  C->SetDiagramColor(kFill);
  C->SetRange(-1.25, -1, 1.25, 1);
  int32_t Cx, Cy;
  C->R2M(0, 0, Cx, Cy);
  Cx -= C->LRim();
  Cy -= C->TRim();
  ASSERT_EQ(Cx, 200);
  ASSERT_EQ(Cy, 186);
  TBitmap B;
  DataArea(B);
  // Whether a pixel within one of (X, Y) has colour Col.
  const auto Near = [&](double X, double Y, TColor Col) {
    const int32_t PX = static_cast<int32_t>(std::lround(X)),
                  PY = static_cast<int32_t>(std::lround(Y));
    for (int32_t DY = -1; DY <= 1; ++DY)
      for (int32_t DX = -1; DX <= 1; ++DX)
        if (B.GetPixel(PX + DX, PY + DY) == Col) return true;
    return false;
  };
  // The circle r = 1 (centre 0.5 + 0i, radius 0.5, 80 pixels) runs round to its gap of
  // 0.395 rad about the direction towards 1 + 0i, and through the diagram's centre, where
  // its label "1" covers it.
  for (double A : {0.5, 1.0, 1.5708, 2.5, 2.95, 3.33, 3.8, 4.7124, 5.7}) {
    EXPECT_TRUE(Near(Cx + 80 + 80 * std::cos(A), Cy - 80 * std::sin(A), kDark)) << "angle " << A;
  }
  // The unit circle (160 pixels) closes on the right at 1 + 0i and on top at 0 + 1i.
  EXPECT_TRUE(Near(Cx + 159.5, Cy, kDark));
  EXPECT_TRUE(Near(Cx, Cy - 159.5, kDark));
  // A minor circle: r = 0.3 crosses the real axis on the left at -0.538.
  EXPECT_TRUE(Near(Cx - 0.538 * 160, Cy - 4, kLight));
  // Inside the unit circle between curves: the diagram's fill; outside: the chart colour.
  EXPECT_EQ(B.GetPixel(Cx - 148, Cy + 15), kFill);
  EXPECT_EQ(B.GetPixel(Cx - 170, Cy - 170), C->ChartColor());
}

TEST_F(SmithChart, LabelDensityFollowsTheDiagramSize) {
  // 300 pixels across: the major values only, reactances with both signs, then resistances.
  EXPECT_EQ(LabelsAt(300),
            (std::vector<std::string>{"0.2", "-0.2", "0.5", "-0.5", "1", "-1", "2", "-2", "10",
                                      "-10", "5", "-5", "0", "0.2", "0.5", "1", "2", "10", "5"}));
  EXPECT_EQ(LabelsAt(320).size(), 19u + 6u); // 0.7 and 1.5 join at level 2
  // More than 900 pixels: every value.
  const std::vector<std::string> All = LabelsAt(1000);
  ASSERT_EQ(All.size(), 2 * 19u + 20u);
  const std::vector<std::string> Resistances(All.end() - 20, All.end());
  EXPECT_EQ(Resistances, (std::vector<std::string>{"0",   "0.1", "0.2", "0.3", "0.4", "0.5", "0.6",
                                                   "0.7", "0.8", "0.9", "1",   "1.2", "1.5", "2",
                                                   "2.5", "3",   "4",   "7",   "10",  "5"}));
  EXPECT_EQ(All[0], "0.1");
  EXPECT_EQ(All[1], "-0.1");
}

TEST_F(SmithChart, RangeStaysIsometricThroughEveryChange) {
  for (double V : {0.1, 0.9, -0.4}) {
    C->MarkAt(V, V * 0.5, 1);
  }
  const std::vector<std::pair<std::string, std::function<void()>>> Steps = {
      {"SetRange", [&] { C->SetRange(-0.5, 0.3, 0.5, 0.4); }},
      {"AutoRange", [&] { C->AutoRange(5); }},
      {"AutoRange with MinRange", [&] { C->AutoRange(5, 50); }},
      {"RangeXHigh", [&] { C->SetRangeXHigh(2); }},
      {"RangeXLow", [&] { C->SetRangeXLow(-0.3); }},
      {"RangeYLow", [&] { C->SetRangeYLow(0.2); }},
      {"engine scale setter", [&] { C->ScalePropsY(1).SetRangeHigh(5); }},
      {"window zoom into a corner",
       [&] {
         C->SetMouseAction(maZoomWind);
         Drag(100, 100, 455, 415); // clamped by the data area's bottom edge
       }},
      {"positive window zoom",
       [&] {
         C->SetMouseAction(maZoomWindPos);
         Drag(400, 60, 150, 300);
       }},
      {"pan",
       [&] {
         C->SetMouseAction(maPan);
         Drag(200, 200, 260, 120);
       }},
      {"drag zoom",
       [&] {
         C->SetMouseAction(maZoomDrag);
         Drag(200, 200, 240, 150);
       }},
      {"wheel zoom",
       [&] {
         C->SetWheelZoom(true);
         Host.MouseWheel(Form, 150, 100, 120);
       }},
      {"zoom history", [&] { C->ZoomHistory(-3); }},
      {"resize", [&] { C->SetBounds(0, 0, 300, 440); }},
      {"margin", [&] { C->SetMarginLeft(120); }},
  };
  ExpectIsometric("new chart");
  for (const auto& [Name, Step] : Steps) {
    Step();
    ExpectIsometric(Name);
  }
}

TEST_F(SmithChart, RangeXHighKeepsTheYCentre) {
  const double CentreY = (C->RangeYLow() + C->RangeYHigh()) / 2;
  C->SetRangeXHigh(2);
  EXPECT_DOUBLE_EQ(C->RangeXHigh(), 2);
  EXPECT_DOUBLE_EQ(C->RangeXLow(), -1.2);
  EXPECT_NEAR((C->RangeYLow() + C->RangeYHigh()) / 2, CentreY, 1e-12);
  EXPECT_NEAR(C->RangeYHigh() - C->RangeYLow(), 3.2 * 373 / 401, 1e-12);
}

TEST_F(SmithChart, CenterIroveAfterAPanKeepsTheZoom) {
  C->SetRange(-0.4, -0.4, 0.4, 0.4);
  C->SetMouseAction(maPan);
  Drag(200, 200, 290, 130);
  const double Sx = C->RangeXHigh() - C->RangeXLow(), Sy = C->RangeYHigh() - C->RangeYLow();
  ASSERT_GT(std::abs(C->RangeXLow() + C->RangeXHigh()), 0.1);
  C->CenterIrove();
  EXPECT_NEAR(C->RangeXLow() + C->RangeXHigh(), 0, 1e-12);
  EXPECT_NEAR(C->RangeYLow() + C->RangeYHigh(), 0, 1e-12);
  EXPECT_NEAR(C->RangeXHigh() - C->RangeXLow(), Sx, 1e-12);
  EXPECT_NEAR(C->RangeYHigh() - C->RangeYLow(), Sy, 1e-12);
  int32_t X, Y;
  C->R2M(0, 0, X, Y);
  EXPECT_NEAR(X, C->LRim() + 200, 1);
  EXPECT_NEAR(Y, C->TRim() + 186, 1);
}

TEST_F(SmithChart, RepaintTakesTheMouseTraceOffTheDiagram) {
  Form.UpdateSurface();
  TBitmap Before;
  DataArea(Before);
  C->SetMouseAction(maDrawMTrace);
  C->SetMouseTraceInvert(false);
  C->SetMouseTraceColor(clRed);
  Drag(150, 150, 300, 250);
  ASSERT_EQ(C->NumMTracePoints(), 3);
  C->Repaint();
  Form.UpdateSurface();
  const TBitmap& Shown = C->DataAreaBitmap();
  for (int32_t Y = 0; Y < Shown.Height(); ++Y)
    for (int32_t X = 0; X < Shown.Width(); ++X)
      ASSERT_EQ(Shown.GetPixel(X, Y), Before.GetPixel(X, Y)) << X << "," << Y;
  EXPECT_EQ(C->NumMTracePoints(), 3); // kept, only not painted
}

TEST_F(SmithChart, DegenerateRangesAndValuesDrawWithoutHarm) {
  TBitmap Scratch;
  const double XLo = C->RangeXLow(), XHi = C->RangeXHigh();
  C->SetRangeXLow(kNaN);
  C->SetRangeXHigh(kInf);
  C->SetRange(kNaN, 0, 1, 1);
  EXPECT_EQ(C->RangeXLow(), XLo);
  EXPECT_EQ(C->RangeXHigh(), XHi);
  C->MarkAt(kNaN, 0.5, 1);
  C->MoveTo(0.0, 0.0);
  C->DrawTo(TSmithChart::CalcReflectionReal(-1, 0), TSmithChart::CalcReflectionImag(-1, 0));
  C->CrossHairSetup(clBlue, chBoth, psSolid, 1);
  C->CrossHairSetPos(kNaN, kNaN);
  EXPECT_NO_THROW(DataArea(Scratch));
  // A range of zero width is widened to the smallest span: the diagram is then billions of
  // pixels across, and drawing it must still end promptly and inside the bitmap.
  C->SetRange(0.3, 0.2, 0.3, 0.2);
  EXPECT_GT(C->RangeXHigh(), C->RangeXLow());
  ExpectIsometric("zero width");
  EXPECT_NO_THROW(DataArea(Scratch));
  C->SetRange(-1e-7, -1e-7, 1e-7, 1e-7);
  EXPECT_NO_THROW(DataArea(Scratch));
  EXPECT_NO_THROW(Form.UpdateSurface());
}

TEST_F(SmithChart, ReducedInterfaceActsOnLayerOneAndCrossHairOne) {
  C->CrossHairSetup(clRed, chBoth, psDot, 2);
  C->SetCrossHairPosX(0.25);
  C->SetCrossHairPosY(-0.5);
  TCustomRIrove& Engine = *C;
  EXPECT_EQ(Engine.CrossHair(1).Color(), clRed);
  EXPECT_EQ(Engine.CrossHair(1).Mode(), chBoth);
  EXPECT_DOUBLE_EQ(Engine.CrossHair(1).PosX(), 0.25);
  EXPECT_DOUBLE_EQ(C->CrossHairPosY(), -0.5);
  C->CrossHairSetPos(0.1, 0.2);
  EXPECT_DOUBLE_EQ(Engine.CrossHair(1).PosY(), 0.2);
  EXPECT_EQ(Engine.CrossHair(2).Mode(), chOff);

  C->SetRange(-1, -1, 1, 1);
  int32_t X, Y;
  C->R2M(0.5, 0.25, X, Y);
  double U, V;
  C->M2R(X, Y, U, V);
  EXPECT_NEAR(U, 0.5, 0.01);
  EXPECT_NEAR(V, 0.25, 0.01);
  EXPECT_DOUBLE_EQ(Engine.ScalePropsX(1).RangeLow(), -1);
  EXPECT_DOUBLE_EQ(Engine.ScalePropsX(2).RangeLow(), 0); // layer 2 is left alone

  // Assign brings the diagram colours along; a plain engine chart takes the rest.
  TSmithChart Other(nullptr);
  Other.SetDiagramColor(0x123456);
  Other.SetGridColorDark(0x010203);
  C->Assign(Other);
  EXPECT_EQ(C->DiagramColor(), TColor{0x123456});
  EXPECT_EQ(C->GridColorDark(), TColor{0x010203});
  TRIrove Plain(nullptr);
  Plain.Assign(*C);
  EXPECT_TRUE(Plain.Isometric());
}

} // namespace

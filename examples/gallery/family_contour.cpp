// Chart family parts: a colour-coded temperature field with its colour scale, and a contour
// plot of two Gaussian peaks as iso-dots and as a colour surface with its colour scale. In
// the window the colour scales pan and stretch their colours with the mouse (the field and
// the surface follow), and the contour plots pan with the mouse and zoom with the wheel,
// sampling the function again at the new range.
#include <cmath>
#include <string>
#include <vector>

#include "ZEF_ColorScale.h"
#include "ZEF_rirove.h"
#include "family.h"
#include "graphics/colors.h"

using namespace zef;

namespace {

void Looks(TCustomRIrove& C, const std::string& Caption) {
  C.SetWindColor(RGB(246, 247, 250));
  C.Font().SetName("DejaVu Sans");
  C.Font().SetHeight(-12);
  C.SetCaption(Caption);
  C.SetCaptionAlignment(taCenter);
  C.SetCaptionAnchorHoriz(cahChartCenter);
}

void ScaleLooks(TColorScale& S, const std::string& Caption) {
  S.Font().SetName("DejaVu Sans");
  S.Font().SetHeight(-11);
  S.SetColorSclBkgd(RGB(246, 247, 250));
  S.SetFrameStyle(fsNone);
  S.SetCaption(Caption);
  S.SetCaptionSize(9);
}

// ---- A measured temperature field ----

// A heated steel plate, 60 x 40 cm, read by a 16 x 11 grid of thermocouples: a hot spot
// near (38, 24) cm, a cooled edge at x = 0, and a little reading noise.
constexpr int kSensorsX = 16, kSensorsY = 11;
constexpr double kPlateW = 60, kPlateH = 40;

double Temperature(int I, int J) {
  const double x = kPlateW * (I + 0.5) / kSensorsX, y = kPlateH * (J + 0.5) / kSensorsY;
  const double Hot = 62 * std::exp(-((x - 38) * (x - 38) + (y - 24) * (y - 24)) / 180);
  const double Cool = -9 * std::exp(-x / 8);
  const double Noise = 0.8 * std::sin(17.0 * I + 5.0 * J * J);
  return 24 + Hot + Cool + Noise;
}

// One filled cell per sensor, coloured by the scale.
void DrawField(TRIrove& C, const TColorScale& S) {
  C.ClearGraf();
  const double dx = kPlateW / kSensorsX, dy = kPlateH / kSensorsY;
  for (int I = 0; I < kSensorsX; ++I)
    for (int J = 0; J < kSensorsY; ++J) {
      const TColor Cl = S.ValueToColor(Temperature(I, J));
      C.SetFillColor(Cl);
      C.SetDataColor(Cl);
      C.Rectangle(I * dx, J * dy, (I + 1) * dx, (J + 1) * dy);
    }
  C.ShowGraf();
}

void BuildColorScale(TWinControl& Parent, const TRect& Cell) {
  auto* Field = new TRIrove(&Parent);
  Field->SetParent(&Parent);
  Field->SetBounds(Cell.Left, Cell.Top, Cell.Width(), 318);
  Looks(*Field, "Plate temperature, 176 thermocouples");
  Field->Scale1X().SetCaption("x [cm]");
  Field->Scale1Y().SetCaption("y [cm]");
  Field->SetRange(1, 0, 0, kPlateW, kPlateH);

  auto* Legend = new TColorScale(&Parent);
  Legend->SetParent(&Parent);
  Legend->SetBounds(Cell.Left, Cell.Top + 322, Cell.Width(), 78);
  ScaleLooks(*Legend, "temperature [\xC2\xB0" "C]   drag the bar: ends stretch, middle pans");
  Legend->SetCaptionPosY(2);
  Legend->SetMarginTop(20);
  Legend->SetMarginLeft(50);
  Legend->SetMarginRight(20);
  Legend->SetMarginBottom(30);
  Legend->ColorArray().FillByInterpolation(
      0, std::vector<TColor>{RGB(40, 60, 170), RGB(60, 170, 220), RGB(250, 240, 170),
                                       RGB(240, 120, 40), RGB(170, 20, 30)});
  Legend->SetScaleRange(15, 90);
  Legend->SetColorLow(20);
  Legend->SetColorHigh(85);
  Legend->SetExtendColors(true);
  Legend->CrossHair().SetMode(chOff);
  Legend->SetMouseAction(maZoomPanColors);
  Legend->OnZoomPan = [Field, Legend](TObject*) { DrawField(*Field, *Legend); };
  DrawField(*Field, *Legend);
}

// ---- Two Gaussian peaks ----

double TwoPeaks(double x, double y) {
  return std::exp(-((x - 1.5) * (x - 1.5) + (y - 1) * (y - 1)) / 2) -
         0.8 * std::exp(-((x + 2) * (x + 2) + (y + 1.5) * (y + 1.5)) / 3);
}

TContourPlot* NewPeaks(TWinControl& Parent, const TRect& Bounds, const std::string& Caption) {
  auto* P = new TContourPlot(&Parent);
  P->SetParent(&Parent);
  P->SetBounds(Bounds.Left, Bounds.Top, Bounds.Width(), Bounds.Height());
  P->ResetComp();
  Looks(*P, Caption);
  P->ScaleX().SetCaption("x [mm]");
  P->ScaleY().SetCaption("y [mm]");
  P->OnEstimateZVal = [](TObject*, double x, double y, int32_t, int32_t, double& z, uint8_t&) {
    z = TwoPeaks(x, y);
  };
  P->SetMouseAction(maPan);
  P->SetWheelZoom(true);
  return P;
}

void BuildDots(TWinControl& Parent, const TRect& Cell) {
  TContourPlot* P = NewPeaks(Parent, Cell, "Iso-dots every 0.1 (drag pans, wheel zooms)");
  P->SetPlotMode(cpmDots);
  P->IsoColors().FillByInterpolation(
      0, std::vector<TColor>{RGB(30, 60, 200), RGB(20, 160, 200), RGB(120, 120, 120),
                                       RGB(230, 120, 30), RGB(200, 20, 20)});
  P->SetIsoParams(-0.75, 1.05, 0.1);
  P->DrawPlot();
}

void BuildSurface(TWinControl& Parent, const TRect& Cell) {
  constexpr int kLegendW = 84;
  TContourPlot* P = NewPeaks(
      Parent, {Cell.Left, Cell.Top, Cell.Right - kLegendW, Cell.Bottom}, "Colour surface");
  auto* Legend = new TColorScale(&Parent);
  Legend->SetParent(&Parent);
  Legend->SetBounds(Cell.Right - kLegendW, Cell.Top, kLegendW, Cell.Height());
  ScaleLooks(*Legend, "z");
  Legend->SetOrientation(csoVertical);
  Legend->SetMarginTop(20);
  Legend->SetMarginBottom(40);
  Legend->SetMarginLeft(6);
  Legend->SetMarginRight(50);
  Legend->SetCaptionPosX(8);
  Legend->SetCaptionPosY(2);
  Legend->CrossHair().SetMode(chOff);
  Legend->SetMouseAction(maZoomPanColors);
  P->SetAttachedColorScale(Legend);
  P->IsoColors().FillByInterpolation(
      0, std::vector<TColor>{RGB(40, 40, 140), RGB(40, 140, 220), RGB(245, 245, 235),
                                       RGB(240, 150, 50), RGB(150, 20, 20)});
  P->SetIsoParams(-1, 1, 0.1);
  // Stretching or panning the legend's colours recolours the surface.
  Legend->OnZoomPan = [P, Legend](TObject*) {
    P->SetIsoParams(Legend->ColorLow(), Legend->ColorHigh(), P->IsoDist());
  };
  P->DrawPlot();
}

const bool Registered =
    gallery::AddFamilyPart({gallery::fsColorScale, "Colour scale", BuildColorScale}) &&
    gallery::AddFamilyPart({gallery::fsContourDots, "Contour plot: iso-dots", BuildDots}) &&
    gallery::AddFamilyPart(
        {gallery::fsContourSurface, "Contour plot: colour surface", BuildSurface});

} // namespace

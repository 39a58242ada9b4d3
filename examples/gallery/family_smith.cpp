// Chart family part: a Smith chart with the impedance sweep of a series R-L-C load on a
// 50-ohm line. The cross-hair follows the mouse and the line below reads the impedance under
// it; the left button pans, the wheel zooms, a double click shows the whole diagram again.
#include <cmath>
#include <numbers>
#include <string>

#include "ZEF_rirove.h"
#include "ZEF_stringl.h"
#include "controls/panels.h"
#include "family.h"

using namespace zef;

namespace {

// The load: 25 ohm, 10 nH and 2 pF in series, seen on a 50-ohm line (resonance near
// 1.125 GHz).
constexpr double kR = 25, kL = 10e-9, kC = 2e-12, kZ0 = 50;
// The view: a little more than the unit circle, room for the labels round it.
constexpr double kView = 1.14;

// The load's impedance at frequency F (Hz), normalised to the line.
void NormalisedLoad(double F, double& r, double& x) {
  const double W = 2 * std::numbers::pi * F;
  r = kR / kZ0;
  x = (W * kL - 1 / (W * kC)) / kZ0;
}

// "z = 25.0 + j 12.3 ohm  |G| = 0.45" for the reflection coefficient u + jv.
std::string Readout(double u, double v) {
  if (!(std::hypot(u, v) <= 1)) return "outside the passive region (|G| > 1)";
  if (u == 1 && v == 0) return "open circuit";
  const double R = TSmithChart::CalcResistance(u, v) * kZ0;
  const double X = TSmithChart::CalcReactance(u, v) * kZ0;
  return "z = " + strff(R, 1, 1) + (X <= -0.05 ? " - j " : " + j ") + strff(std::abs(X), 1, 1) +
         " ohm    |G| = " + strff(std::hypot(u, v), 1, 3);
}

void Build(TWinControl& Parent, const TRect& Cell) {
  auto* Chart = new TSmithChart(&Parent);
  Chart->SetParent(&Parent);
  Chart->SetBounds(Cell.Left, Cell.Top, Cell.Right - Cell.Left, Cell.Bottom - Cell.Top - 24);
  Chart->SetWindColor(RGB(246, 247, 250));
  Chart->SetChartColor(clWhite);
  Chart->Font().SetName("DejaVu Sans");
  Chart->Font().SetHeight(-10);
  // A square data area, 344 pixels, so that the whole diagram with its labels fits.
  Chart->SetMarginLeft(48);
  Chart->SetMarginRight(48);
  Chart->SetMarginTop(22);
  Chart->SetMarginBottom(10);
  Chart->SetCaption("Series RLC load on 50 ohm, 0.5 to 3 GHz");
  Chart->SetCaptionAlignment(taCenter);
  Chart->SetCaptionAnchorHoriz(cahChartCenter);
  Chart->SetRange(-kView, -kView, kView, kView);

  // The sweep as a line, 2 MHz apart.
  Chart->SetDataColor(RGB(200, 40, 40));
  Chart->SetLineWidth(2);
  for (int I = 0; I <= 1250; ++I) {
    double r, x;
    NormalisedLoad(0.5e9 + I * 2e6, r, x);
    const double u = TSmithChart::CalcReflectionReal(r, x),
                 v = TSmithChart::CalcReflectionImag(r, x);
    if (I == 0)
      Chart->MoveTo(u, v);
    else
      Chart->DrawTo(u, v);
  }
  Chart->SetLineWidth(1);

  // Marks with their frequencies; the labels sit beside the marks, away from the arc.
  struct TMarked {
    double F;
    const char* Text;
    int32_t Dx, Dy;
    TAlignment Align;
  };
  const TMarked Marked[] = {
      {0.5e9, "0.5 GHz", -8, 0, taRightJustify},    {0.8e9, "0.8 GHz", -8, 0, taRightJustify},
      {1.125e9, "1.125 GHz", 6, 16, taLeftJustify}, {1.5e9, "1.5 GHz", -8, 0, taRightJustify},
      {2e9, "2 GHz", -8, 0, taRightJustify},        {3e9, "3 GHz", -8, -4, taRightJustify}};
  Chart->SetTextBkStyle(tbSolid);
  Chart->SetTextBkColor(clWhite);
  for (const TMarked& M : Marked) {
    double r, x;
    NormalisedLoad(M.F, r, x);
    const double u = TSmithChart::CalcReflectionReal(r, x),
                 v = TSmithChart::CalcReflectionImag(r, x);
    Chart->SetDataColor(RGB(30, 60, 150));
    Chart->MarkAt(u, v, mkCircleFilled);
    Chart->SetDataColor(RGB(30, 30, 30));
    Chart->Text(u, v, 8, M.Text, M.Dx, M.Dy, M.Align);
  }

  auto* Info = new TLabel(&Parent);
  Info->SetParent(&Parent);
  Info->SetBounds(Cell.Left + 4, Cell.Bottom - 20, Cell.Right - Cell.Left - 8, 18);

  // The cross-hair starts on the 2 GHz point and then follows the mouse.
  double r0, x0;
  NormalisedLoad(2e9, r0, x0);
  const double u0 = TSmithChart::CalcReflectionReal(r0, x0);
  const double v0 = TSmithChart::CalcReflectionImag(r0, x0);
  Chart->CrossHairSetup(RGB(0, 140, 90), chBoth, psDot, 1);
  Chart->CrossHairSetPos(u0, v0);
  Info->SetCaption("Cross-hair: " + Readout(u0, v0));
  Chart->OnMouseMoveInChart = [Chart, Info](TObject*, bool InChart, TShiftState, double u,
                                            double v) {
    if (!InChart) return;
    Chart->CrossHairSetPos(u, v);
    Info->SetCaption("Cross-hair: " + Readout(u, v));
  };
  Chart->SetMouseAction(maPan);
  Chart->SetWheelZoom(true);
  Chart->OnDblClick = [Chart](TObject*) { Chart->SetRange(-kView, -kView, kView, kView); };
}

const bool Registered =
    gallery::AddFamilyPart({gallery::fsSmith, "Smith chart: impedance sweep", Build});

} // namespace

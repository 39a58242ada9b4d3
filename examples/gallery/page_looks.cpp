// A page of drawing quality: the same chart, structure drawing and meter drawn aliased (their
// anti-aliasing turned off, every edge on whole pixels), anti-aliased as they are by default,
// and at pixel ratio 2 (a screen or a 192-dpi file with twice the pixels each way), by the
// outputs the components share with painting, shown pixel for pixel.
#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>

#include "ZEF_ChemGrph.h"
#include "ZEF_Meter.h"
#include "ZEF_rirove.h"
#include "chart_looks.h"
#include "gallery.h"
#include "graphics/canvas.h"
#include "graphics/colors.h"

using namespace zef;

namespace {

constexpr int kLeft = 16, kGap = 16, kChartW = 280, kChartH = 180, kSide = 160;

// A damped oscillation with its envelope and the samples that were fitted.
void BuildChart(TRIrove& C) {
  gallery::CommonChartLooks(C, "Damped oscillation");
  C.SetBounds(0, 0, kChartW, kChartH);
  C.SetRange(1, 0, -1.1, 10, 1.1);
  C.SetDataColor(RGB(30, 80, 170));
  for (int I = 0; I <= 400; ++I) {
    const double T = I / 40.0, V = std::exp(-0.25 * T) * std::cos(3 * T);
    if (I == 0) C.MoveTo(T, V);
    else C.DrawTo(T, V);
  }
  C.SetDataColor(RGB(190, 60, 30));
  for (int I = 0; I <= 20; ++I) {
    const double T = I / 2.0;
    C.MarkAt(T, std::exp(-0.25 * T) * std::cos(3 * T), mkCircle);
  }
}

// Benzoic acid: a ring of slanted bonds, a double bond and labels.
void BuildMolecule(TChemGraph& G) {
  G.SetBounds(0, 0, kSide, kSide);
  G.SetMaxBondLeng(0);
  G.SetDisplayMode(dmHeteroOnly);
  TCTab& S = G.Structure;
  S.Clear();
  const auto Atom = [&S](uint8_t Z, double X, double Y) {
    CTElem A;
    A.AtNum = Z;
    S.AddAtom(A);
    S.SetAtCoords(S.NAtoms, 1, X);
    S.SetAtCoords(S.NAtoms, 2, Y);
  };
  for (int I = 0; I < 6; ++I) {
    const double A = std::numbers::pi / 3 * I + std::numbers::pi / 6;
    Atom(6, std::cos(A), std::sin(A));
  }
  Atom(6, 0, 2);          // the carboxyl carbon above atom 2
  Atom(8, -0.87, 2.5);    // =O
  Atom(8, 0.87, 2.5);     // -OH
  for (int I = 1; I <= 6; ++I) S.MakeConnection(I, I % 6 + 1, I % 2 ? btDouble : btSingle);
  S.MakeConnection(2, 7, btSingle);
  S.MakeConnection(7, 8, btDouble);
  S.MakeConnection(7, 9, btSingle);
}

void BuildMeter(TMeter& M) {
  M.SetBounds(0, 0, kSide, kSide);
  M.SetMeterLayout(mlCirc270);
  M.SetMeterMinValue(0);
  M.SetMeterMaxValue(10);
  M.SetThresholdLow(2);
  M.SetThresholdHigh(8);
  M.SetMeterDecPlaces(0);
  M.SetCaption("bar");
  M.SetValue(6.4);
}

// Draws the three components at pixel ratio Ratio, anti-aliased or not, into pictures, and each
// picture onto the page from (X, Y) on, pixel for pixel; returns the bottom of the row.
int DrawRow(TBitmap& Page, int X, int Y, double Ratio, bool Smooth) {
  const auto Show = [&](TBitmap& Pic) {
    // Shown pixel for pixel: a picture of the page's ratio is not scaled.
    Pic.SetPixelRatio(Page.PixelRatio());
    Page.Canvas().Draw(X, Y, Pic);
    X += Pic.LogicalWidth() + kGap;
    return Y + Pic.LogicalHeight();
  };
  TRIrove Chart(nullptr);
  BuildChart(Chart);
  Chart.SetAntialiasing(Smooth);
  TBitmap A;
  A.SetPixelRatio(Ratio);
  Chart.CopyToBitmap(A, false);
  int Bottom = Show(A);
  TChemGraph Mol(nullptr);
  BuildMolecule(Mol);
  Mol.SetAntialiasing(Smooth);
  TBitmap B;
  B.SetPixelRatio(Ratio);
  Mol.DrawTo(B);
  Bottom = std::max(Bottom, Show(B));
  TMeter Meter(nullptr);
  BuildMeter(Meter);
  Meter.SetAntialiasing(Smooth);
  TBitmap C;
  C.SetPixelRatio(Ratio);
  Meter.DrawTo(C);
  return std::max(Bottom, Show(C));
}

void Caption(TBitmap& Page, int X, int Y, const std::string& Text) {
  TCanvas& C = Page.Canvas();
  C.Font().SetName("DejaVu Sans");
  C.Font().SetHeight(-13);
  C.Font().SetColor(RGB(60, 70, 90));
  C.Brush().SetStyle(bsClear);
  C.TextOut(X, Y, Text);
  C.Brush().SetStyle(bsSolid);
}

void DrawLooks(TBitmap& Bmp) {
  int Y = gallery::DrawPageFrame(Bmp, "Looks: the same pictures aliased, anti-aliased and at pixel ratio 2");
  Caption(Bmp, kLeft, Y, "Aliased (Antialiasing off): every edge on whole pixels, as the components drew before");
  Y = DrawRow(Bmp, kLeft, Y + 22, 1, false) + 14;
  Caption(Bmp, kLeft, Y, "Anti-aliased (the default), pixel ratio 1 (96 dpi): edges cover pixels in part");
  Y = DrawRow(Bmp, kLeft, Y + 22, 1, true) + 14;
  Caption(Bmp, kLeft, Y,
          "Pixel ratio 2 (a high-resolution screen, or SavePNG at 192 dpi): the same layout with "
          "twice the pixels each way, lines and text set at that resolution, shown pixel for pixel");
  DrawRow(Bmp, kLeft, Y + 22, 2, true);
}

const bool Registered = gallery::AddPage({"looks", "Looks", 1280, 940, DrawLooks});

} // namespace

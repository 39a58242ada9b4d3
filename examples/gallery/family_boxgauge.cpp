// Chart family parts: box plots of the tensile strength of five production batches, and
// instrument gauges (a vacuum gauge on a logarithmic scale, a coolant thermometer, a tuning
// dial that moves under its index) whose value the mouse sets.
#include <cmath>
#include <random>
#include <string>

#include "ZEF_Gauge.h"
#include "ZEF_boxplot.h"
#include "controls/panels.h"
#include "family.h"

using namespace zef;

namespace gallery {

namespace {

constexpr double kMinStrength = 370; // MPa: the lowest tensile strength the drawing allows

// Tensile tests of five batches of a steel sheet, 40 specimens each: batch B scatters more,
// batch C is skewed (a few strong specimens), batch D comes from two furnaces, batch E has
// three early failures; two specimens of batch D were not tested.
void FillTensileTests(TDataTable& T) {
  std::mt19937 Gen(1977);
  std::normal_distribution<double> Z(0, 1);
  constexpr int32_t kRows = 40;
  T.BeginUpdate();
  T.Resize(5, kRows);
  const char* Names[] = {"Batch A", "Batch B", "Batch C", "Batch D", "Batch E"};
  for (int32_t C = 1; C <= 5; ++C) T.SetColName(C, Names[C - 1]);
  for (int32_t R = 1; R <= kRows; ++R) {
    T.SetElem(1, R, 412 + 9 * Z(Gen));
    T.SetElem(2, R, 398 + 16 * Z(Gen));
    T.SetElem(3, R, 386 + 14 * std::exp(0.6 * Z(Gen)));
    T.SetElem(4, R, (R % 2 ? 394 : 426) + 5 * Z(Gen));
    T.SetElem(5, R, 405 + 7 * Z(Gen));
  }
  T.SetElem(5, 7, 352);
  T.SetElem(5, 19, 358);
  T.SetElem(5, 33, 364);
  T.SetCellState(4, 39, dtsEmpty);
  T.SetCellState(4, 40, dtsEmpty);
  T.EndUpdate();
}

void BuildBoxPlot(TWinControl& Parent, const TRect& Cell) {
  auto* P = new TBoxPlot(&Parent);
  P->SetParent(&Parent);
  P->SetBounds(Cell.Left, Cell.Top, Cell.Width(), Cell.Height());
  P->SetSuppressPaint(true);
  P->SetMarginLeft(56);
  P->SetMarginTop(30);
  P->SetCaption("Tensile strength / MPa, 40 specimens per batch");
  P->SetCaptionAnchorHoriz(cahChartLeft);
  P->SetCaptionAlignment(taLeftJustify);
  P->SetColorBody(0xF5E6D8);
  P->SetColorLines(0x5A3A1E);
  P->SetColorMedian(0x5A3A1E);
  P->SetColorMean(0x0000C0);
  P->SetShow90Perc(true);
  P->SetSymbol90Perc(0);
  P->SetColor90Perc(0x808080);
  P->SetBoxWidth(0.6);
  P->SetGridStyle(bpgsDotLines);
  P->SetGridColor(0xC8C8C8);
  // A batch with a specimen below the required minimum strength gets a red box.
  P->OnBeforeBoxDraw = [P](TObject*, int32_t Col, TColor&, TColor& Body, TColor&, TColor&, TColor&,
                           TColor&) {
    if (P->Statistics(Col).Min < kMinStrength) Body = 0xC8C8FF;
  };
  FillTensileTests(P->Data());
  // Room below the boxes for the batch labels and above them for the key.
  P->SetRange(0, 330, 6, 485);
  // The required minimum and a key as annotations: the plot rebuilds only its data items.
  P->SetAnnoMode(true);
  P->SetDataColor(0x0000C0);
  P->SetPenStyle(psDash);
  P->Line(0.0, kMinStrength, 6.0, kMinStrength);
  P->SetPenStyle(psSolid);
  P->SetTextAlignment(taLeftJustify);
  P->Text(0.1, kMinStrength - 2, 8, "required min. 370 MPa");
  // The key, in data-area pixels at the top right.
  const int32_t KeyX = P->DataAreaWidth() - 120;
  P->SetDataColor(P->ColorMean());
  P->MarkAt(KeyX, int32_t{14}, P->SymbolMean());
  P->SetDataColor(P->ColorMedian());
  P->Line(KeyX - 8, int32_t{30}, KeyX + 8, int32_t{30});
  P->SetDataColor(P->Color90Perc());
  P->Line(KeyX - 4, int32_t{46}, KeyX + 4, int32_t{46});
  P->SetDataColor(clBlack);
  P->Text(KeyX + 14, int32_t{20}, 8, "mean");
  P->Text(KeyX + 14, int32_t{36}, 8, "median");
  P->Text(KeyX + 14, int32_t{52}, 8, "10 % and 90 %");
  P->SetAnnoMode(false);
  P->SetMouseAction(maPanVert);
  P->SetWheelZoom(true);
  P->SetSuppressPaint(false);
}

// While the left button is down inside the gauge's scale, the gauge follows the mouse.
void FollowMouse(TScaleGauge& G) {
  G.OnMouseMoveInGauge = [&G](TObject*, bool InGauge, TShiftState Shift, double Pos) {
    if (InGauge && Shift.Contains(ssLeft)) G.SetValue(Pos);
  };
  G.OnMouseDown = [&G](TObject*, TMouseButton Button, TShiftState, int32_t X, int32_t Y) {
    if (Button == mbLeft)
      G.SetValue(G.ConvertPixelToScale(G.Orientation() == goHorizontal ? X : Y));
  };
}

void BuildGauges(TWinControl& Parent, const TRect& Cell) {
  // A vacuum gauge: pressure in mbar over six decades, a shaded band up to the reading. The
  // range reaches a little beyond the end decades so that their labels stay in the window.
  auto* Vac = new TScaleGauge(&Parent);
  Vac->SetParent(&Parent);
  Vac->SetBounds(Cell.Left, Cell.Top + 8, Cell.Width(), 110);
  Vac->SetMarginTop(34);
  Vac->SetMarginLeft(24);
  Vac->SetMarginRight(24);
  Vac->SetMin(5e-4);
  Vac->SetMax(2e3);
  Vac->SetLogarithmic(true);
  Vac->SetMinTicks(3);
  Vac->SetValue(2.4e-2);
  Vac->SetIndexMode(gimBand);
  Vac->SetColorIndex1(0x00A000);
  Vac->SetColorIndex2(0x0000E0);
  Vac->SetBackground(gbHorizMidBand);
  Vac->SetColorBg1(0xD8D8D8);
  Vac->SetColorBg2(0xFFFFFF);
  Vac->SetCaption("Chamber pressure / mbar");
  Vac->SetCaptionSize(10);
  Vac->SetCaptionPosX(24);
  Vac->SetCaptionPosY(10);
  FollowMouse(*Vac);

  // A coolant thermometer: a band from 0 degrees, warm above and blue below.
  auto* Temp = new TScaleGauge(&Parent);
  Temp->SetParent(&Parent);
  Temp->SetBounds(Cell.Left + 20, Cell.Top + 136, 150, 256);
  Temp->SetOrientation(goVertical);
  Temp->SetMarginTop(40);
  Temp->SetMarginLeft(24);
  Temp->SetMarginRight(16);
  Temp->SetMarginBottom(16);
  Temp->SetMin(-25); // the end labels -20 and 120 stay inside the window
  Temp->SetMax(125);
  Temp->SetMinTicks(6);
  Temp->SetValue(68);
  Temp->SetIndexMode(gimDualColorBand);
  Temp->SetGaugeZero(0);
  Temp->SetColorIndex1(0x0060E0);
  Temp->SetColorIndex2(0xE08000);
  Temp->SetBackground(gbVertGrad);
  Temp->SetColorBg1(0xE8E8E8);
  Temp->SetColorBg2(0xFFFFFF);
  Temp->SetCaption("Coolant / \u00B0C");
  Temp->SetCaptionSize(10);
  Temp->SetCaptionPosX(24);
  Temp->SetCaptionPosY(12);
  FollowMouse(*Temp);

  // A tuning dial: the scale moves under a fixed thread.
  auto* Tune = new TScaleGauge(&Parent);
  Tune->SetParent(&Parent);
  Tune->SetBounds(Cell.Left + 200, Cell.Top + 136, Cell.Width() - 200, 110);
  Tune->SetMarginTop(34);
  Tune->SetMin(88);
  Tune->SetMax(92);
  Tune->SetValue(89.7);
  Tune->SetFixedDial(false);
  Tune->SetIndexMode(gimThreadTwoTriangles);
  Tune->SetColorIndex1(0x0000C0);
  Tune->SetColorIndex2(0x0000C0);
  Tune->SetBackground(gbVertMidBand);
  Tune->SetColorBg1(0x9FD8F0);
  Tune->SetColorBg2(0xE8F8FF);
  Tune->SetColorCover(0x505050);
  Tune->SetFrameStyleOuter(fsEmbossed);
  Tune->SetCaption("Tuner / MHz");
  Tune->SetCaptionColor(clWhite);
  Tune->SetCaptionSize(10);
  Tune->SetCaptionPosY(10);
  FollowMouse(*Tune);

  auto* Hint = new TLabel(&Parent);
  Hint->SetParent(&Parent);
  Hint->SetCaption("Click or drag in a gauge to set its value.");
  Hint->SetBounds(Cell.Left + 200, Cell.Top + 262, Cell.Width() - 200, 40);
}

const bool RegisteredBox =
    AddFamilyPart({fsBoxPlot, "Box plot: tensile strength of five batches", BuildBoxPlot});
const bool RegisteredGauges =
    AddFamilyPart({fsGauges, "Scale gauges: logarithmic, linear, moving dial", BuildGauges});

} // namespace

} // namespace gallery

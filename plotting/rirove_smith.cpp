// The Smith chart: its settings, the impedance and reflection conversions, the layer-1
// range operations that keep the diagram round, and the diagram drawn as the data area's
// background.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

#include "ZEF_rirove.h"
#include "ZEF_stringl.h"
#include "ZEF_univconst.h"
#include "graphics/printer.h"
#include "rtl/mathfn.h"

namespace zef {

namespace {

constexpr double kMaxReal = static_cast<double>(uc_MaxReal);

// One value of the diagram: its resistance circle, its two reactance arcs and their labels.
struct TDiagramRow {
  double Value;
  bool Dark;           // drawn with GridColorDark, else GridColorLight
  double HalfAngle;    // the resistance circle leaves out this half-angle (radians) about
                       // the direction towards 1 + 0i; a little over pi closes it
  int32_t Threshold;   // the lowest label density at which the value is written
  double ReactanceEnd; // the reactance arcs end on the ray towards (e, 0) (not for row 0)
};

// Fixed for the diagram's looks: the arcs stop short of the crowded region near 1 + 0i at
// hand-picked points, and the labels appear in a chosen order as the diagram grows. The
// rows are drawn in this order (5 after 10).
constexpr std::array<TDiagramRow, 20> kDiagram{{
    {0.0, true, 3.142, 0, 0.0},    {0.1, false, 0.829, 3, 0.2},   {0.2, true, 0.578, 1, 0.33},
    {0.3, false, 0.957, 3, 0.498}, {0.4, false, 1.019, 3, 0.18},  {0.5, true, 0.42, 1, 0.819},
    {0.6, false, 1.14, 5, 0.15},   {0.7, false, 0.801, 2, 0.133}, {0.8, false, 1.248, 5, 0.48},
    {0.9, false, 1.296, 5, 0.084}, {1.0, true, 0.395, 1, 1.0},    {1.2, false, 0.834, 3, 0.45},
    {1.5, false, 0.921, 2, 0.645}, {2.0, true, 1.073, 1, 0.625},  {2.5, false, 0.673, 4, 0.81},
    {3.0, false, 1.036, 3, 0.558}, {4.0, false, 0.92, 4, 0.669},  {7.0, false, 1.35, 4, 0.7},
    {10.0, true, 3.142, 1, 1.0},   {5.0, true, 3.142, 1, 0.95},
}};

int32_t Clamp32(int64_t X) {
  return static_cast<int32_t>(std::clamp<int64_t>(X, INT32_MIN, INT32_MAX));
}

// The label density of a diagram Diameter pixels across: 1 to 5.
int32_t LabelDensity(int64_t Diameter) {
  return 1 + (Diameter > 300) + (Diameter > 500) + (Diameter > 750) + (Diameter > 900);
}

// "0", "0.1", "10", "-0.5": no decimals for (nearly) whole values, else one.
std::string LabelText(double V) { return strff(V, 1, std::abs(Frac(V)) <= 0.01 ? 0 : 1); }

// Moves a label point 10 pixels further from the diagram centre C along the line through
// both: upwards for a label of the upper half (positive reactance), downwards for the lower.
TPoint PushOutward(TPoint P, TPoint C, bool Upper) {
  const int64_t DX = int64_t(P.X) - C.X, DY = int64_t(P.Y) - C.Y;
  if (DX == 0) return {P.X, RoundInt(P.Y + (Upper ? -10.0L : 10.0L))};
  // On the centre's row (a diagram a few pixels across) the point moves straight away.
  if (DY == 0) return {RoundInt(P.X + (DX > 0 ? 10.0L : -10.0L)), P.Y};
  const double M = static_cast<double>(DY) / static_cast<double>(DX);
  const double Cx = 10 / std::sqrt(M * M + 1), Cy = 10 / std::sqrt(1 / (M * M) + 1);
  const double Sx = Upper == (M < 0) ? Cx : -Cx;
  const double Sy = Upper ? -Cy : Cy;
  return {RoundInt(P.X + Sx), RoundInt(P.Y + Sy)};
}

// A label centred on P.
void CentredText(TCanvas& Canvas, TPoint P, const std::string& Text) {
  const TSize S = Canvas.TextExtent(Text);
  Canvas.TextOut(Clamp32(int64_t(P.X) - S.cx / 2), Clamp32(int64_t(P.Y) - S.cy / 2), Text);
}

// The quotients a / b and v / b with b = a^2 + v^2, for the conversions from reflection.
// The plain formula serves while b is a normal double; otherwise (b underflowed or
// overflowed) both are scaled by the larger magnitude first, so that a finite answer is
// not lost to an intermediate zero or infinity. False when a and v are both zero.
bool DivideByNorm(double A, double V, double& AOverB, double& VOverB) {
  const double B = A * A + V * V;
  if (B >= std::numeric_limits<double>::min() && B <= std::numeric_limits<double>::max()) {
    AOverB = A / B;
    VOverB = V / B;
    return true;
  }
  const double S = std::max(std::abs(A), std::abs(V));
  if (S == 0) return false;
  const double As = A / S, Vs = V / S, Q = (As * As + Vs * Vs) * S;
  AOverB = As / Q;
  VOverB = Vs / Q;
  return true;
}

// An infinite result is reported as the largest real of the foundation, with its sign.
double Bounded(double X) { return std::isinf(X) ? std::copysign(kMaxReal, X) : X; }

} // namespace

// ---- Construction and settings ------------------------------------------------------------

TSmithChart::TSmithChart(TComponent* AOwner) : TCustomRIrove(AOwner) {
  // Room for the caption on top and the reactance labels round the diagram.
  SetMarginLeft(50);
  SetMarginRight(10);
  SetMarginTop(16);
  SetMarginBottom(32);
  SetGridStyle(gsPoints);
  SetGridDx(0);
  SetGridDy(0);
  SetPanGridDx(1);
  SetPanGridDy(1);
  SetPanGridOffsX(0);
  SetPanGridOffsY(0);
  for (int32_t I = 1; I <= 2; ++I) {
    ScalePropsX(I).SetVisible(false);
    ScalePropsY(I).SetVisible(false);
  }
  // The ranges go in before Isometric, which then shortens y about its centre 0; set the
  // other way round, every step would recentre y on a half-set range.
  ScalePropsX(1).SetRangeHigh(1.2);
  ScalePropsX(1).SetRangeLow(-1.2);
  ScalePropsY(1).SetRangeHigh(1.2);
  ScalePropsY(1).SetRangeLow(-1.2);
  SetIsometric(true);
}

void TSmithChart::SetColor(TColor& Field, TColor Value) {
  if (Field == Value) return;
  Field = Value;
  StyleChanged(this);
}

void TSmithChart::Assign(const TPersistent& Source) {
  TCustomRIrove::Assign(Source);
  const auto* Src = dynamic_cast<const TSmithChart*>(&Source);
  if (Src == nullptr || Src == this) return;
  FGridColorLight = Src->FGridColorLight;
  FGridColorDark = Src->FGridColorDark;
  FDiagramColor = Src->FDiagramColor;
  StyleChanged(this);
}

void TSmithChart::AssignTo(TPersistent& Dest) const {
  if (auto* D = dynamic_cast<TSmithChart*>(&Dest))
    D->Assign(*this);
  else
    TCustomRIrove::AssignTo(Dest);
}

// ---- Conversions --------------------------------------------------------------------------

double TSmithChart::CalcReflectionReal(double Resistance, double Reactance) {
  const double R = Resistance, X = Reactance;
  if (std::isnan(R) || std::isnan(X)) return std::numeric_limits<double>::quiet_NaN();
  // An infinite impedance is the open circuit.
  if (std::isinf(R) || std::isinf(X)) return 1;
  // z = -1 + jX: a is infinite; the limit is 1, or the pole at z = -1 itself.
  if (R + 1 == 0) return X == 0 ? kMaxReal : 1;
  const double a = 1 / (R + 1);
  return 1 - 2 / (1 / a + a * X * X);
}

double TSmithChart::CalcReflectionImag(double Resistance, double Reactance) {
  const double R = Resistance, X = Reactance;
  if (std::isnan(R) || std::isnan(X)) return std::numeric_limits<double>::quiet_NaN();
  if (X == 0 || std::isinf(R) || std::isinf(X)) return 0;
  if (R + 1 == 0) return 2 / X;
  const double a = 1 / (R + 1);
  return 2 / (X + 1 / X / (a * a));
}

double TSmithChart::CalcResistance(double ReflectionReal, double ReflectionImag) {
  const double u = ReflectionReal, v = ReflectionImag;
  if (std::isnan(u) || std::isnan(v)) return std::numeric_limits<double>::quiet_NaN();
  // An infinite reflection coefficient is the pole z = -1.
  if (std::isinf(u) || std::isinf(v)) return -1;
  const double a = u - 1;
  double AOverB = 0, VOverB = 0;
  if (!DivideByNorm(a, v, AOverB, VOverB)) return kMaxReal;
  return Bounded(-1 - 2 * AOverB);
}

double TSmithChart::CalcReactance(double ReflectionReal, double ReflectionImag) {
  const double u = ReflectionReal, v = ReflectionImag;
  if (std::isnan(u) || std::isnan(v)) return std::numeric_limits<double>::quiet_NaN();
  if (std::isinf(u) || std::isinf(v)) return 0;
  double AOverB = 0, VOverB = 0;
  if (!DivideByNorm(u - 1, v, AOverB, VOverB)) return kMaxReal;
  return Bounded(2 * VOverB);
}

// ---- Layer 1 ------------------------------------------------------------------------------

// The engine hands out its scale settings for writing only; reading them is const here.
const TScaleProps& TSmithChart::AxisX() const {
  return const_cast<TSmithChart*>(this)->ScalePropsX(1);
}
const TScaleProps& TSmithChart::AxisY() const {
  return const_cast<TSmithChart*>(this)->ScalePropsY(1);
}

void TSmithChart::CenterIrove() {
  const long double Sx = static_cast<long double>(RangeXHigh()) - RangeXLow();
  const long double Sy = static_cast<long double>(RangeYHigh()) - RangeYLow();
  SetRange(-Sx / 2, -Sy / 2, Sx / 2, Sy / 2);
}

void TSmithChart::SetRangeXLow(double Value) { SetRangeEnd(true, false, Value); }
void TSmithChart::SetRangeXHigh(double Value) { SetRangeEnd(true, true, Value); }
void TSmithChart::SetRangeYLow(double Value) { SetRangeEnd(false, false, Value); }

void TSmithChart::SetRangeEnd(bool XAxis, bool High, double Value) {
  // A range end that is not a number would leave the transform without a meaning.
  if (!std::isfinite(Value)) return;
  SetSuppressPaint(true);
  TScaleProps& S = XAxis ? static_cast<TScaleProps&>(ScalePropsX(1)) : ScalePropsY(1);
  if (High)
    S.SetRangeHigh(Value);
  else
    S.SetRangeLow(Value);
  SetIsometric(true);
  SetSuppressPaint(false);
}

void TSmithChart::AdjustScaling() {
  if (Isometric() && !ComponentState().Contains(csLoading)) {
    TScaleProps& X = ScalePropsX(1);
    TScaleProps& Y = ScalePropsY(1);
    const double Want =
        (X.RangeHigh() - X.RangeLow()) * (DataAreaHeight() + 1) / (DataAreaWidth() + 1);
    const double Have = Y.RangeHigh() - Y.RangeLow(), C = Y.Center();
    if (std::isfinite(Want) && Want != 0 && std::isfinite(C) &&
        !(std::abs(Have - Want) <= 1e-9 * std::abs(Want))) {
      Y.StoreRange(C - Want / 2, C + Want / 2);
      PainterY(1).SetRange(Y.RangeLow(), Y.RangeHigh());
    }
  }
  TCustomRIrove::AdjustScaling();
}

// ---- The diagram --------------------------------------------------------------------------

void TSmithChart::InitGraf(TCanvas& Canvas, int32_t XOffs, int32_t YOffs, int32_t AWidth,
                           int32_t AHeight) {
  TCustomRIrove::InitGraf(Canvas, XOffs, YOffs, AWidth, AHeight);
  // Reflection-plane points in the canvas's pixels: control pixels moved by the offsets.
  const int64_t ShiftX = int64_t(XOffs) - LRim(), ShiftY = int64_t(YOffs) - TRim();
  const auto Map = [&](double u, double v) {
    int32_t X = 0, Y = 0;
    R2M(u, v, X, Y);
    return TPoint{Clamp32(X + ShiftX), Clamp32(Y + ShiftY)};
  };
  // The arc of the ellipse in the box Lo-Hi, counter-clockwise from the ray through From
  // to the ray through To (all reflection-plane points).
  const auto ArcOf = [&](double LoU, double LoV, double HiU, double HiV, double FromU, double FromV,
                         double ToU, double ToV) {
    const TPoint A = Map(LoU, LoV), B = Map(HiU, HiV), F = Map(FromU, FromV), T = Map(ToU, ToV);
    Canvas.Arc(A.X, A.Y, B.X, B.Y, F.X, F.Y, T.X, T.Y);
  };
  const auto PenOf = [&](const TDiagramRow& Row) {
    Canvas.Pen().SetColor(Row.Dark ? FGridColorDark : FGridColorLight);
  };

  Canvas.Pen().SetColor(FGridColorDark);
  Canvas.Pen().SetStyle(psSolid);
  Canvas.Pen().SetWidth(1);
  Canvas.Pen().SetMode(pmCopy);
  Canvas.Brush().SetStyle(bsSolid);
  Canvas.Brush().SetColor(FDiagramColor);
  Canvas.Font().Assign(Font());

  // The unit circle, filled, and the real axis.
  const TPoint Centre = Map(0, 0), P1 = Map(-1, -1), P2 = Map(1, 1);
  Canvas.Ellipse(P1.X, P1.Y, P2.X, P2.Y);
  Canvas.MoveTo(P1.X, Centre.Y);
  Canvas.LineTo(P2.X, Centre.Y);
  const int32_t Density = LabelDensity(std::abs(int64_t(P2.X) - P1.X));

  // Circles of constant resistance r: centre (r / (r + 1), 0), radius 1 / (r + 1), open
  // by HalfAngle about the direction towards 1 + 0i.
  Canvas.Brush().SetStyle(bsClear);
  for (const TDiagramRow& Row : kDiagram) {
    PenOf(Row);
    const double s = Row.Value / (Row.Value + 1), o = 1 / (Row.Value + 1);
    const double c = std::cos(Row.HalfAngle), n = std::sin(Row.HalfAngle);
    ArcOf(s - o, -o, s + o, o, s + c, n, s + c, -n);
  }

  if (Canvas.IsPrinterCanvas()) {
    TFont& F = Canvas.Font();
    const int32_t Size = F.Size();
    F.SetPixelsPerInch(Printer().Resolution());
    F.SetSize(Size);
  }

  // Arcs of constant reactance +x and -x: centres (1, +-1/x), radius 1/x, from where they
  // meet the unit circle towards the real axis; labelled beyond the unit circle.
  for (std::size_t I = 1; I < kDiagram.size(); ++I) {
    const TDiagramRow& Row = kDiagram[I];
    PenOf(Row);
    const double o = 1 / Row.Value, e = Row.ReactanceEnd;
    const double Pu = (1 - o * o) / (1 + o * o), Pv = 2 * o / (1 + o * o);
    ArcOf(1 - o, 0, 1 + o, 2 * o, Pu, Pv, e, 0);
    if (Density >= Row.Threshold)
      CentredText(Canvas, PushOutward(Map(Pu, Pv), Centre, true), LabelText(Row.Value));
    ArcOf(1 - o, -2 * o, 1 + o, 0, e, 0, Pu, -Pv);
    if (Density >= Row.Threshold)
      CentredText(Canvas, PushOutward(Map(Pu, -Pv), Centre, false), LabelText(-Row.Value));
  }

  // Resistance values where their circles cross the real axis on the left, on the
  // diagram's colour so that the axis does not run through them.
  Canvas.Brush().SetStyle(bsSolid);
  Canvas.Brush().SetColor(FDiagramColor);
  for (const TDiagramRow& Row : kDiagram) {
    if (Density < Row.Threshold) continue;
    const TPoint P = Map((Row.Value - 1) / (Row.Value + 1), 0);
    CentredText(Canvas, {P.X, Centre.Y}, LabelText(Row.Value));
  }
}

} // namespace zef

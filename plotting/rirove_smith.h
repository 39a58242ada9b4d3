// TSmithChart: a chart of complex reflection coefficients drawn over a Smith diagram.
//
// Layer 1 of the chart engine is the reflection plane: x is the real part u and y the
// imaginary part v of the reflection coefficient, drawn isometrically, so that circles stay
// circles. The data-area background is the diagram of normalised impedance z = r + jx: the
// unit circle (|reflection| = 1, a pure reactance), the real axis, the circles of constant
// resistance r and the arcs of constant reactance x, with their values written at a density
// that grows with the diagram's size. The diagram is drawn anew on every paint, so it
// follows every zoom, pan, range change and resize.
//
// Everything the engine offers works as on a TRIrove (items, annotations, files, outputs,
// mouse modes). The operations that take a layer or a cross-hair number in the engine take
// none here: they act on layer 1 and cross-hair 1. The engine's forms stay reachable through
// a TCustomRIrove reference for code that needs them; layer 2 and the other cross-hairs are
// not part of the Smith chart's own interface.
//
// The conversions between normalised impedance and reflection coefficient are static and
// do not use the chart: reflection = (z - 1) / (z + 1) and z = (1 + reflection) /
// (1 - reflection). Impedances are normalised to the line's characteristic impedance
// (divide ohms by Z0).
//
// Included at the end of ZEF_rirove.h; include that header.
#pragma once

#include "ZEF_rirove.h"

namespace zef {

class TSmithChart : public TCustomRIrove {
public:
  // The engine's construction, then: Isometric on, grid points at the (invisible) scales'
  // ticks, a pan grid of 1 with offsets 0, both ranges of layer 1 -1.2 .. 1.2 (the y range
  // then follows the data area's aspect), all four scales hidden.
  explicit TSmithChart(TComponent* AOwner);

  // ==== Diagram colours (setting a different value repaints) ====
  // Pen of the minor circles and arcs; default $DBDBDB.
  TColor GridColorLight() const { return FGridColorLight; }
  void SetGridColorLight(TColor Value) { SetColor(FGridColorLight, Value); }
  // Pen of the unit circle, the real axis and the major circles and arcs; default $A7A7A7.
  TColor GridColorDark() const { return FGridColorDark; }
  void SetGridColorDark(TColor Value) { SetColor(FGridColorDark, Value); }
  // Fill of the unit circle and background of the resistance labels; default $F8E8E8.
  TColor DiagramColor() const { return FDiagramColor; }
  void SetDiagramColor(TColor Value) { SetColor(FDiagramColor, Value); }

  // ==== Conversions (pure functions; the chart's state is not used) ====
  // The reflection coefficient of the normalised impedance Resistance + j Reactance:
  // (R^2 + X^2 - 1) / ((R + 1)^2 + X^2) and 2X / ((R + 1)^2 + X^2). z = 1 gives 0, z = 0
  // gives -1, a pure reactance lies on the unit circle, and an infinite resistance or
  // reactance (open circuit) gives 1 + 0i. The pole z = -1 has no finite reflection: it
  // gives uc_MaxReal for the real part and 0 for the imaginary part. A NaN argument gives
  // NaN.
  static double CalcReflectionReal(double Resistance, double Reactance);
  static double CalcReflectionImag(double Resistance, double Reactance);
  // The normalised resistance and reactance at reflection coefficient u + jv:
  // (1 - u^2 - v^2) / ((1 - u)^2 + v^2) and 2v / ((1 - u)^2 + v^2). The point 1 + 0i (open
  // circuit) gives uc_MaxReal for both, as does a result too large for a double; an
  // infinite reflection coefficient gives -1 and 0. A NaN argument gives NaN.
  static double CalcResistance(double ReflectionReal, double ReflectionImag);
  static double CalcReactance(double ReflectionReal, double ReflectionImag);

  // ==== Layer 1: transforms and ranges ====
  // Reflection coefficient to control pixels and back (the engine's R2M and M2R of layer 1).
  void R2M(double ReflReal, double ReflImag, int32_t& xout, int32_t& yout) const {
    TCustomRIrove::R2M(1, ReflReal, ReflImag, xout, yout);
  }
  void M2R(int32_t xin, int32_t yin, double& ReflReal, double& ReflImag) const {
    TCustomRIrove::M2R(1, xin, yin, ReflReal, ReflImag);
  }
  void GetTransformParams(double& kx, double& dx, double& ky, double& dy) const {
    TCustomRIrove::GetTransformParams(1, kx, dx, ky, dy);
  }
  // The y range always follows the x range (isometric), about its own centre.
  void SetRange(long double xLo, long double yLo, long double xHi, long double yHi) {
    TCustomRIrove::SetRange(1, xLo, yLo, xHi, yHi);
  }
  // Margin and MinRange are percentages, as for the engine.
  void AutoRange(double Margin) { TCustomRIrove::AutoRange(1, Margin, 0); }
  void AutoRange(double Margin, double MinRange) { TCustomRIrove::AutoRange(1, Margin, MinRange); }
  void FindMinMax(double RangeLoX, double RangeLoY, double RangeHiX, double RangeHiY, double& MinX,
                  double& MinY, double& MaxX, double& MaxY) const {
    TCustomRIrove::FindMinMax(1, RangeLoX, RangeLoY, RangeHiX, RangeHiY, MinX, MinY, MaxX, MaxY);
  }
  // Puts 0 + 0i in the middle of the data area and keeps both spans (the zoom).
  void CenterIrove();

  // The range ends of layer 1. Setting one stores it through the scale's setter and
  // recomputes the y range from the x range (isometric), then repaints; a value that is not
  // finite is ignored. The upper y end is read only: it follows from the others.
  double RangeXLow() const { return AxisX().RangeLow(); }
  double RangeXHigh() const { return AxisX().RangeHigh(); }
  double RangeYLow() const { return AxisY().RangeLow(); }
  double RangeYHigh() const { return AxisY().RangeHigh(); }
  void SetRangeXLow(double Value);
  void SetRangeXHigh(double Value);
  void SetRangeYLow(double Value);

  // ==== Cross-hair 1 ====
  TCrossHair& CrossHair() { return TCustomRIrove::CrossHair(1); }
  // Copies the settings of Value and repaints (when AutoRedraw is set or in design mode).
  void SetCrossHair(const TCrossHair& Value) { TCustomRIrove::SetCrossHair(1, Value); }
  void CrossHairSetPos(double x, double y) { TCustomRIrove::CrossHairSetPos(1, x, y); }
  void CrossHairSetup(TColor chColor, TCrossHMode Mode, TPenStyle LineType, int32_t LineWidth) {
    TCustomRIrove::CrossHairSetup(1, chColor, Mode, LineType, LineWidth);
  }
  double CrossHairPosX() { return CrossHair().PosX(); }
  double CrossHairPosY() { return CrossHair().PosY(); }
  void SetCrossHairPosX(double Value) { CrossHair().SetPosX(Value); }
  void SetCrossHairPosY(double Value) { CrossHair().SetPosY(Value); }

  // The engine's Assign; from another TSmithChart the three diagram colours come along and
  // the chart repaints.
  void Assign(const TPersistent& Source) override;

  // The diagram: the engine's background, then the filled unit circle, the real axis, the
  // resistance circles, the reactance arcs and the labels, all on layer 1's transform.
  void InitGraf(TCanvas& Canvas, int32_t XOffs, int32_t YOffs, int32_t AWidth,
                int32_t AHeight) override;
  // The engine's transform after the y range of layer 1 was brought back to the x range's
  // aspect (while Isometric is on), so that window zooms, axis drags and range setters
  // that do not keep the aspect themselves cannot distort the diagram.
  void AdjustScaling() override;

protected:
  // Dest of this class assigns from this chart; otherwise the engine's rule.
  void AssignTo(TPersistent& Dest) const override;
  // The mouse trace is never painted over the diagram.
  bool PaintsMouseTrace() const override { return false; }

private:
  const TScaleProps& AxisX() const;
  const TScaleProps& AxisY() const;
  void SetColor(TColor& Field, TColor Value);
  void SetRangeEnd(bool XAxis, bool High, double Value);

  TColor FGridColorLight = 0xDBDBDB;
  TColor FGridColorDark = 0xA7A7A7;
  TColor FDiagramColor = 0xF8E8E8;
};

} // namespace zef

// TContourPlot: settings, the pivot grid and its sampling, the kept picture and when it is
// rebuilt, the attached colour scale.
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "ZEF_ColorScale.h"
#include "ZEF_openarrays.h"
#include "ZEF_rirove.h"
#include "ZEF_univconst.h"
#include "controls/application.h"
#include "controls/forms.h"
#include "rtl/mathfn.h"

namespace zef {

// The handler put into OnZoomPan and OnResize: a type of its own, so that Assign can tell it
// from an application's handler and point it at the right plot.
struct TContourPlot::TInvalidator {
  // The plot whose picture this handler marks as invalid; Assign replaces a handler copied from
  // another plot with one that points here.
  TContourPlot* Plot;
  // Only sets FInvalid and requests no repaint, so a zoom, pan or resize makes the next paint
  // rebuild the picture.
  void operator()(TObject*) const { Plot->Invalidated(); }
};

namespace {

// Rejects NaN and both infinities; the iso setters ignore such input rather than store it.
bool Usable(double V) { return std::isfinite(V); }

// A value just above Low: Low + 1, or the next double where adding 1 is lost in rounding.
double Above(double Low) {
  // Near 1e17 doubles are 16 apart, so 1e17 + 1 rounds back to 1e17 and nextafter gives 1e17 + 16;
  // for Low = -1 the result is 0.
  const double V = Low + 1;
  return V > Low ? V : std::nextafter(Low, std::numeric_limits<double>::infinity());
}

// Mirror of Above: High - 1, or the next lower double when subtracting 1 is lost in rounding.
double Below(double High) {
  const double V = High - 1;
  return V < High ? V : std::nextafter(High, -std::numeric_limits<double>::infinity());
}

} // namespace

TContourPlot::TContourPlot(TComponent* AOwner)
    : TCustomRIrove(AOwner),
      FMask(nullptr),
      FIsoColors(std::make_unique<TColorArray>(nullptr)),
      FMaskPalette(std::make_unique<TColorArray>(nullptr)) {
  FMask.DefaultValue = 1;
  // A colour change invalidates the picture, refreshes the legend and repaints; the destructor
  // clears this handler because it captures this.
  FIsoColors->OnChange = [this](TObject*) {
    FInvalid = true;
    UpdateColorScale();
    Redraw();
  };
  // ResetComp sets all chart and contour defaults, SetDefaults among them.
  ResetComp();
}

// Clearing the shared flag lets a CalculatePivotPoints still waiting in ProcessMessages see that
// the plot is gone; its own shared_ptr copy keeps the flag readable.
TContourPlot::~TContourPlot() {
  *FAlive = false;
  FIsoColors->OnChange = nullptr;
  // Unregisters so the colour scale does not later notify a plot that no longer exists.
  if (FAttachedColorScale != nullptr) FAttachedColorScale->RemoveFreeNotification(this);
}

// Writes the fields directly rather than through the setters, so nothing here repaints or touches
// the colour scale.
void TContourPlot::SetDefaults() {
  FPlotMode = cpmColorSurface;
  FIsoLow = -1;
  FIsoHigh = 1;
  FIsoDist = 0.1;
  FSampling = true;
  FPreCalculated = false;
  FInvalid = true;
  FMaxPivot = FMinPivot = 0;
  {
    // The handler is detached while the colours are reset, so the reset does not trigger Redraw
    // and UpdateColorScale halfway through ResetComp.
    const TNotifyEvent Handler = FIsoColors->OnChange;
    FIsoColors->OnChange = nullptr;
    const TColorArray Rainbow(nullptr);
    FIsoColors->Assign(Rainbow);
    FIsoColors->OnChange = Handler;
  }
  static constexpr TColor MaskStops[] = {0x000000, 0xFF0000, 0x008000,
                                         0x0000FF, 0x00FFFF, 0xFFFFFF};
  // The palette gets 255 elements interpolated through the six stops.
  FMaskPalette->Resize(255);
  FMaskPalette->FillByInterpolation(0, MaskStops);
  // I + 2 maps PredefinedColors[0..15] onto elements 2..17, so mask bytes 2..17 fill with the
  // basic colours.
  for (int32_t I = 0; I < 16; ++I)
    FMaskPalette->SetColorElem(I + 2, PredefinedColors[static_cast<std::size_t>(I)]);
}

void TContourPlot::ResetComp() {
  const bool WasSuppressed = SuppressPaint();
  TCustomRIrove::SetSuppressPaint(true);
  TCustomRIrove::ResetComp();
  SetIsometric(false);
  SetPanGridDx(1);
  SetPanGridDy(1);
  SetPanGridOffsX(0);
  SetPanGridOffsY(0);
  ScalePropsX(1).SetRangeHigh(5.2);
  ScalePropsX(1).SetRangeLow(-5.2);
  ScalePropsY(1).SetRangeHigh(5.2);
  ScalePropsY(1).SetRangeLow(-5.2);
  ScalePropsX(1).SetVisible(true);
  ScalePropsY(1).SetVisible(true);
  ScalePropsX(2).SetVisible(false);
  ScalePropsY(2).SetVisible(false);
  SetDataColor(clBlack);
  OnEstimateZVal = nullptr;
  OnProgress = nullptr;
  OnBeforeRenderIroveItem = nullptr;
  OnDataRendered = nullptr;
  // A TInvalidator rather than a lambda, so Assign can recognise it by type.
  OnZoomPan = TInvalidator{this};
  OnResize = TInvalidator{this};
  // Text labels 1..30 repaint the plot whenever one of them changes.
  for (int32_t Ix = 1; Ix <= 30; ++Ix) TextLabels(Ix).OnChange = [this](TObject*) { Redraw(); };
  SetAttachedColorScale(nullptr);
  SetDefaults();
  // Pivot counts follow the data area: 340 pixels wide gives 68 pivots; a width under 10 pixels,
  // or a negative one, clamps to 2.
  const int32_t W0 = Width() - LRim() - RRim(), H0 = Height() - TRim() - BRim();
  FNumPivotsX = std::clamp(W0 / 5, 2, kMaxPivots);
  FNumPivotsY = std::clamp(H0 / 5, 2, kMaxPivots);
  NewPivotMatrices();
  // -1 makes PictureStale report a stale picture on the next paint.
  FPictureW = FPictureH = -1;
  TCustomRIrove::SetSuppressPaint(WasSuppressed);
}

void TContourPlot::Assign(const TPersistent& Source) {
  const auto* S = dynamic_cast<const TContourPlot*>(&Source);
  // Self-assignment does nothing.
  if (S == this) return;
  if (S != nullptr) {
    FPlotMode = S->FPlotMode;
    FPivots.Clone(S->FPivots);
    // The mask keeps its own change handler rather than the source's.
    const TNotifyEvent MaskHandler = FMask.OnChange;
    FMask.Assign(S->FMask);
    FMask.OnChange = MaskHandler;
    // Both colour arrays take the source's colours with their handlers detached, so no
    // intermediate Redraw or legend update runs; each keeps its own handler.
    for (auto [Dest, From] : {std::pair{FIsoColors.get(), S->FIsoColors.get()},
                              std::pair{FMaskPalette.get(), S->FMaskPalette.get()}}) {
      const TNotifyEvent Handler = Dest->OnChange;
      Dest->OnChange = nullptr;
      Dest->Assign(*From);
      Dest->OnChange = Handler;
    }
    FNumPivotsX = S->FNumPivotsX;
    FNumPivotsY = S->FNumPivotsY;
    FIsoLow = S->FIsoLow;
    FIsoHigh = S->FIsoHigh;
    FIsoDist = S->FIsoDist;
    FMaxPivot = S->FMaxPivot;
    FMinPivot = S->FMinPivot;
    FInvalid = S->FInvalid;
    OnEstimateZVal = S->OnEstimateZVal;
    OnProgress = S->OnProgress;
  }
  // The chart's own state is copied after the contour fields; for sources that are not contour
  // plots, this is all that happens.
  TCustomRIrove::Assign(Source);
  if (S == nullptr) return;
  // The chart's Assign copies OnZoomPan; the other plot's invalidator must not stay in it.
  if (OnZoomPan.target<TInvalidator>() != nullptr) OnZoomPan = TInvalidator{this};
  FPictureW = FPictureH = -1;
  Redraw();
}

// ---- Settings -----------------------------------------------------------------------------

void TContourPlot::Invalidated() { FInvalid = true; }

void TContourPlot::Redraw() {
  FInvalid = true;
  RepaintPlot();
}

void TContourPlot::RepaintPlot() {
  // FBuilding stops a repaint that is requested while a picture is being built.
  if (SuppressPaint() || ComponentState().Contains(csLoading) || FBuilding) return;
  if (!Visible() && !ComponentState().Contains(csDesigning)) return;
  // On a form the repaint goes through Paint; without one, the bitmaps are still built in memory.
  if (ParentForm() != nullptr)
    Repaint();
  else
    BuildBitmaps();
}

void TContourPlot::SetPlotMode(TContourPlotMode Value) {
  // Also rejects integers cast to the enum beyond its last mode.
  if (Value == FPlotMode || Value > cpmColorSurfNoIpTransp) return;
  FPlotMode = Value;
  Redraw();
}

void TContourPlot::SetIsoLow(double Value) {
  if (!Usable(Value) || Value == FIsoLow) return;
  FIsoLow = Value;
  // With IsoHigh 1, setting IsoLow to 3 moves IsoHigh to 4; the negated test also catches equal
  // values.
  if (!(FIsoHigh > FIsoLow)) FIsoHigh = Above(FIsoLow);
  FInvalid = true;
  UpdateColorScale();
  Redraw();
}

void TContourPlot::SetIsoHigh(double Value) {
  if (!Usable(Value) || Value == FIsoHigh) return;
  FIsoHigh = Value;
  // With IsoLow -1, setting IsoHigh to -5 moves IsoLow to -6.
  if (!(FIsoHigh > FIsoLow)) FIsoLow = Below(FIsoHigh);
  FInvalid = true;
  UpdateColorScale();
  Redraw();
}

void TContourPlot::SetIsoDist(double Value) {
  // Zero and negative distances are ignored; the legend is not updated because it shows only the
  // range and the colours.
  if (!Usable(Value) || !(Value > 0) || Value == FIsoDist) return;
  FIsoDist = Value;
  Redraw();
}

void TContourPlot::SetIsoParams(double iLow, double iHigh, double iDist) {
  if (!Usable(iLow) || !Usable(iHigh) || !Usable(iDist) || !(iDist > 0)) return;
  if (iLow == FIsoLow && iHigh == FIsoHigh && iDist == FIsoDist) return;
  FIsoLow = iLow;
  FIsoHigh = iHigh;
  // iLow 5 with iHigh 2 yields IsoLow 1 and IsoHigh 2.
  if (!(iHigh > FIsoLow)) FIsoLow = Below(iHigh);
  FIsoDist = iDist;
  FInvalid = true;
  UpdateColorScale();
  Redraw();
}

void TContourPlot::SetEnabled(bool Value) {
  // Repaints without setting FInvalid, so a kept picture is reused until something else
  // invalidates it.
  if (Value == FSampling) return;
  FSampling = Value;
  RepaintPlot();
}

void TContourPlot::UpdateColorScale() {
  TColorScale* const C = FAttachedColorScale;
  if (C == nullptr) return;
  const bool WasSuppressed = C->SuppressPaint();
  // The scale's painting is held off during the resize, copy and range change, then restored to
  // its previous state.
  C->SetSuppressPaint(true);
  // The legend shows exactly the plot's colours, also when the two palettes differ in size.
  C->ColorArray().Resize(FIsoColors->Size());
  C->ColorArray().CopyFrom(*FIsoColors, 1, FIsoColors->Size(), 1);
  C->SetScaleRange(FIsoLow, FIsoHigh);
  C->SetSuppressPaint(WasSuppressed);
}

void TContourPlot::SetAttachedColorScale(TColorScale* Value) {
  if (Value == FAttachedColorScale) return;
  if (FAttachedColorScale != nullptr) FAttachedColorScale->RemoveFreeNotification(this);
  FAttachedColorScale = Value;
  // Registering for free notification makes Notification clear the pointer when the scale is
  // destroyed.
  if (Value != nullptr) Value->FreeNotification(this);
}

void TContourPlot::Notification(TComponent* AComponent, TOperation Operation) {
  // Clearing the pointer first means UpdateColorScale never reaches a destroyed scale.
  if (Operation == opRemove && AComponent == FAttachedColorScale) FAttachedColorScale = nullptr;
  TCustomRIrove::Notification(AComponent, Operation);
}

// ---- Chart settings that change the picture -----------------------------------------------

void TContourPlot::SetChartColor(TColor Value) {
  if (Value == ChartColor()) return;
  FInvalid = true;
  TCustomRIrove::SetChartColor(Value);
  // When AutoRedraw is on, no repaint is requested here.
  if (!AutoRedraw()) Redraw();
}

void TContourPlot::SetChartFrameColor(TColor Value) {
  if (Value == ChartFrameColor()) return;
  FInvalid = true;
  TCustomRIrove::SetChartFrameColor(Value);
  if (!AutoRedraw()) Redraw();
}

void TContourPlot::SetAntialiasing(bool Value) {
  if (Value == Antialiasing()) return;
  FInvalid = true;
  TCustomRIrove::SetAntialiasing(Value);
  if (!AutoRedraw()) Redraw();
}

void TContourPlot::SetClassVisible(uint8_t Cnum, bool Value) {
  if (Value == ClassVisible(Cnum)) return;
  FInvalid = true;
  TCustomRIrove::SetClassVisible(Cnum, Value);
  // Class visibility always repaints, whatever AutoRedraw is.
  Redraw();
}

void TContourPlot::SetAnnoClassVisible(uint8_t Cnum, bool Value) {
  if (Value == AnnoClassVisible(Cnum)) return;
  FInvalid = true;
  TCustomRIrove::SetAnnoClassVisible(Cnum, Value);
  Redraw();
}

void TContourPlot::SetMarginLeft(int32_t Value) {
  if (Value == MarginLeft()) return;
  // Margins and shadow width only invalidate; the next paint picks the change up.
  FInvalid = true;
  TCustomRIrove::SetMarginLeft(Value);
}

void TContourPlot::SetMarginRight(int32_t Value) {
  if (Value == MarginRight()) return;
  FInvalid = true;
  TCustomRIrove::SetMarginRight(Value);
}

void TContourPlot::SetMarginTop(int32_t Value) {
  if (Value == MarginTop()) return;
  FInvalid = true;
  TCustomRIrove::SetMarginTop(Value);
}

void TContourPlot::SetMarginBottom(int32_t Value) {
  if (Value == MarginBottom()) return;
  FInvalid = true;
  TCustomRIrove::SetMarginBottom(Value);
}

void TContourPlot::SetShadowWidth(int32_t Value) {
  if (Value == ShadowWidth()) return;
  FInvalid = true;
  TCustomRIrove::SetShadowWidth(Value);
}

void TContourPlot::SetSuppressPaint(bool Value) {
  if (Value == SuppressPaint()) return;
  // Only lifting the suppression invalidates, so the first paint afterwards rebuilds the picture.
  if (!Value) FInvalid = true;
  TCustomRIrove::SetSuppressPaint(Value);
}

void TContourPlot::SetRange(long double xLo, long double yLo, long double xHi, long double yHi) {
  FInvalid = true;
  // The range always applies to layer 1, the layer that sampling uses.
  TCustomRIrove::SetRange(1, xLo, yLo, xHi, yHi);
}

int32_t TContourPlot::AddTextLabel(double PosX, double PosY, TColor TxtColor,
                                   const std::string& Txt, int32_t PropertyTemplate) {
  const int32_t Ix = TCustomRIrove::AddTextLabel(PosX, PosY, TxtColor, Txt, PropertyTemplate);
  // Labels are drawn into the kept picture only when it is rebuilt, so adding one forces a
  // rebuild.
  Redraw();
  return Ix;
}

void TContourPlot::HideAllTextLabels() {
  FInvalid = true;
  TCustomRIrove::HideAllTextLabels();
}

void TContourPlot::ClearAllTextLabels() {
  FInvalid = true;
  TCustomRIrove::ClearAllTextLabels();
}

// Outputs render the whole plot afresh onto their own target.
void TContourPlot::CopyToBitmap(TBitmap& ABitmap, bool BlkWhite, bool IncludeCrossHairs) {
  // Invalidated first, so the output renders the plot afresh instead of reusing the kept picture.
  FInvalid = true;
  TCustomRIrove::CopyToBitmap(ABitmap, BlkWhite, IncludeCrossHairs);
}

void TContourPlot::CopyToBitmapDAOnly(TBitmap& ABitmap, bool BlkWhite, bool IncludeCrossHairs) {
  FInvalid = true;
  TCustomRIrove::CopyToBitmapDAOnly(ABitmap, BlkWhite, IncludeCrossHairs);
}

void TContourPlot::CopyToBMP(const std::string& FName, bool BlkWhite) {
  FInvalid = true;
  TCustomRIrove::CopyToBMP(FName, BlkWhite);
}

void TContourPlot::CopyToClipboard(bool BlkWhite, bool IncludeCrossHairs) {
  FInvalid = true;
  TCustomRIrove::CopyToClipboard(BlkWhite, IncludeCrossHairs);
}

void TContourPlot::CopyToClipboardDAOnly(bool BlkWhite, bool IncludeCrossHairs) {
  FInvalid = true;
  TCustomRIrove::CopyToClipboardDAOnly(BlkWhite, IncludeCrossHairs);
}

void TContourPlot::CopyToClipboardWMF(bool BlkWhite) {
  FInvalid = true;
  TCustomRIrove::CopyToClipboardWMF(BlkWhite);
}

void TContourPlot::PrintIt(double ScaleF, bool BlkWhite) {
  FInvalid = true;
  TCustomRIrove::PrintIt(ScaleF, BlkWhite);
}

// ---- Pivots and masks ---------------------------------------------------------------------

void TContourPlot::NewPivotMatrices() {
  FPivots.Resize(FNumPivotsX, FNumPivotsY);
  // Pivots and mask always share the same size and start at 0; clearing FPreCalculated discards
  // values waiting from an earlier sampling.
  FPivots.Fill(0);
  FMask.Resize(FNumPivotsX, FNumPivotsY);
  FMask.Fill(0);
  FPreCalculated = false;
}

void TContourPlot::SetNumPivotsX(int32_t Value) {
  // 1 becomes 2 and 5000 becomes 2000.
  FNumPivotsX = std::clamp(Value, 2, kMaxPivots);
  NewPivotMatrices();
  Redraw();
}

void TContourPlot::SetNumPivotsY(int32_t Value) {
  FNumPivotsY = std::clamp(Value, 2, kMaxPivots);
  NewPivotMatrices();
  Redraw();
}

void TContourPlot::SetPivotResolution(int32_t Value) {
  // Value is clamped into 10..10000; the max(1, ...) below keeps the aspect ratio from dividing by
  // zero.
  Value = std::clamp(Value, 10, 5 * kMaxPivots);
  const double W0 = std::max(1, Width() - LRim() - RRim());
  const double H0 = std::max(1, Height() - TRim() - BRim());
  const int32_t Long = Value / 5 + 1;
  // Value 200 on a 400 x 200 data area gives Long 41 and Short round(40 * 0.5) + 1 = 21, so 41
  // pivots along X and 21 along Y; a square area puts Short on Y.
  const int32_t Short = RoundInt(Value / 5.0 * (W0 < H0 ? W0 / H0 : H0 / W0)) + 1;
  FNumPivotsX = std::clamp(W0 < H0 ? Short : Long, 2, kMaxPivots);
  FNumPivotsY = std::clamp(W0 < H0 ? Long : Short, 2, kMaxPivots);
  NewPivotMatrices();
  Redraw();
}

uint8_t TContourPlot::GetMaskVal(int32_t ix, int32_t iy) const {
  // Indices are 1-based.
  if (ix < 1 || ix > FNumPivotsX || iy < 1 || iy > FNumPivotsY) return 0;
  return FMask.GetByte(ix, iy);
}

void TContourPlot::SetMaskVal(int32_t ix, int32_t iy, uint8_t Value) { FMask.SetByte(ix, iy, Value); }

double TContourPlot::PercentilePivots(double Percent, bool UseMask) const {
  // A NaN percentage is returned unchanged.
  if (std::isnan(Percent)) return Percent;
  std::vector<double> Values;
  Values.reserve(static_cast<std::size_t>(FNumPivotsX) * static_cast<std::size_t>(FNumPivotsY));
  for (int32_t ix = 1; ix <= FNumPivotsX; ++ix)
    for (int32_t iy = 1; iy <= FNumPivotsY; ++iy) {
      const double Z = FPivots.GetVal(ix, iy);
      // Only NaN is skipped here; infinite values are kept.
      if ((!UseMask || FMask.GetByte(ix, iy) == 0) && !std::isnan(Z)) Values.push_back(Z);
    }
  if (Values.empty()) return std::numeric_limits<double>::quiet_NaN();
  return PercentileOfArray(std::clamp(Percent, 0.0, 100.0), Values);
}

void TContourPlot::ClearPivotPoints(bool PreCalcFlag) {
  // After CalculatePivotPoints(true), a call with false keeps the waiting values but clears the
  // waiting state, so they are used once.
  if (PreCalcFlag || !FPreCalculated) FPivots.Fill(0);
  FPreCalculated = PreCalcFlag;
}

void TContourPlot::CalculatePivotPoints(bool PreCalcFlag) {
  // Run is decided before the flag is overwritten: Calc(true) samples and marks the values as
  // waiting; the next Calc(false) uses them without sampling; the one after that samples again.
  const bool Run = PreCalcFlag || !FPreCalculated;
  FPreCalculated = PreCalcFlag;
  if (!Run) return;
  // Starting from the opposite extremes lets the first z replace both.
  FMaxPivot = -static_cast<double>(uc_MaxDouble);
  FMinPivot = static_cast<double>(uc_MaxDouble);
  const int32_t NX = FNumPivotsX, NY = FNumPivotsY;
  const double xLo = ScalePropsX(1).RangeLow(), xHi = ScalePropsX(1).RangeHigh();
  const double yLo = ScalePropsY(1).RangeLow(), yHi = ScalePropsY(1).RangeHigh();
  // NX 250 gives Step 2, so progress is reported every second column; below 200 columns it is
  // reported every column.
  const int32_t Step = std::max(1, NX / 100);
  const std::shared_ptr<bool> Alive = FAlive;
  const bool Asking = OnEstimateZVal && FSampling;
  for (int32_t ix = 1; ix <= NX; ++ix) {
    if (ix % Step == 0) {
      // At ix = NX this reports 100.
      if (OnProgress) OnProgress(this, RoundInt(100.0L * ix / NX));
      Application().ProcessMessages();
      // A handler that ran meanwhile may have destroyed the plot or changed the grid.
      if (!*Alive || NX != FNumPivotsX || NY != FNumPivotsY) return;
    }
    // NX is at least 2, so there is no division by zero; for -5.2..5.2 and NX 3, x takes the
    // values -5.2, 0 and 5.2.
    const double x = xLo + (xHi - xLo) * (ix - 1) / (NX - 1);
    for (int32_t iy = 1; iy <= NY; ++iy) {
      double z = 0;
      // The handler receives z as 0 and the stored mask; with no handler, or sampling off, the
      // pivot becomes 0 and its mask stays.
      uint8_t Mask = FMask.GetByte(ix, iy);
      if (Asking) {
        const double y = yLo + (yHi - yLo) * (iy - 1) / (NY - 1);
        OnEstimateZVal(this, x, y, ix, iy, z, Mask);
      }
      FPivots.SetVal(ix, iy, z);
      FMask.SetByte(ix, iy, Mask);
      // A NaN z fails both comparisons and leaves the extremes unchanged.
      if (z > FMaxPivot) FMaxPivot = z;
      if (z < FMinPivot) FMinPivot = z;
    }
  }
}

// ---- The kept picture ---------------------------------------------------------------------

bool TContourPlot::PictureStale() {
  // Also compares the bitmap's pixel ratio with the canvas's, and the four layer-1 ranges, in the
  // order that RememberPicture stores them.
  return FInvalid || FPictureW != DataAreaWidth() || FPictureH != DataAreaHeight() ||
         DataBmp().PixelRatio() != Canvas().PixelRatio() ||
         FPictureRanges[0] != ScalePropsX(1).RangeLow() ||
         FPictureRanges[1] != ScalePropsX(1).RangeHigh() ||
         FPictureRanges[2] != ScalePropsY(1).RangeLow() ||
         FPictureRanges[3] != ScalePropsY(1).RangeHigh();
}

void TContourPlot::RememberPicture() {
  FPictureW = DataAreaWidth();
  FPictureH = DataAreaHeight();
  FPictureRanges = {ScalePropsX(1).RangeLow(), ScalePropsX(1).RangeHigh(),
                    ScalePropsY(1).RangeLow(), ScalePropsY(1).RangeHigh()};
}

void TContourPlot::DrawPlot() { Redraw(); }

void TContourPlot::BuildBitmaps() {
  TBitmap& Chart = ChartBmp();
  // The chart bitmap is rebuilt on every call; the data bitmap only when stale.
  SizeChartBmp();
  ConstructChartBmp(Chart.Canvas());
  TBitmap& Data = DataBmp();
  if (PictureStale()) {
    // A picture that is stale only by size or range is marked invalid, so ConstructDataBmp
    // rebuilds it.
    FInvalid = true;
    SizeDataBmp();
    // The chart's InitGraf is called directly to paint the background over the data area plus one
    // pixel in each direction.
    TCustomRIrove::InitGraf(Data.Canvas(), 0, 0, DataAreaWidth() + 1, DataAreaHeight() + 1);
  }
  ConstructDataBmp(Data, 0, 0, false, 0);
  // The data picture sits at the left and top rims of the chart bitmap.
  Chart.Canvas().Draw(LRim(), TRim(), Data);
  DrawCrossHairsOn(Chart.Canvas(), 0, 0);
}

void TContourPlot::Paint() {
  if (SuppressPaint() || ComponentState().Contains(csLoading) || FBuilding) return;
  if (!Visible() && !ComponentState().Contains(csDesigning)) return;
  BuildBitmaps();
  Canvas().Draw(0, 0, ChartBmp());
}

void TContourPlot::InitGraf(TCanvas& Canvas, int32_t XOffs, int32_t YOffs, int32_t AWidth,
                            int32_t AHeight) {
  // Reusing the kept picture skips the background, which would otherwise wipe it.
  if (&Canvas == &DataBmp().Canvas() && !PictureStale()) return;
  TCustomRIrove::InitGraf(Canvas, XOffs, YOffs, AWidth, AHeight);
}

} // namespace zef

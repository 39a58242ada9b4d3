// TContourPlot: a function z = f(x, y) over the visible range of layer 1, shown as iso-dots
// or as a colour surface. Part of the chart unit: ZEF_rirove.h includes this header, and
// this header includes ZEF_rirove.h, so either may be included first.
//
// The application passes no data arrays: the plot samples a regular grid of pivots across
// the current ranges and asks the application for each pivot's z value (and a mask byte)
// through OnEstimateZVal. Zooming or panning therefore samples the function again at the new
// range. The expensive picture is kept in the data-area bitmap and rebuilt only when
// something invalidates it (the settings below, a change of the ranges or of the data area's
// size, DrawPlot); chart items and text labels of the engine are drawn over it when it is
// rebuilt. A TColorScale can be attached as its legend.
//
// Pivots. Pivot (ix, iy), ix = 1..NumPivotsX, iy = 1..NumPivotsY, lies at
//   x = xLo + (xHi - xLo) (ix - 1) / (NumPivotsX - 1),  y likewise,
// and owns the cell of one pivot distance around it (border cells reach half a cell beyond
// the range). A value that is not finite counts as missing, like a masked pivot.
//
// Masks (one byte per pivot): 0 draws the cell normally; 1 leaves it in the background
// colour; 2..254 fill it with MaskPalette[mask]; 255 draws it and then inverts it. Every
// pivot whose mask is not 0 is left out of its neighbours' corner values.
//
// Modes (TContourPlotMode):
//   cpmDots                 one pixel per crossing of an iso level along Nsub scan lines per
//                           cell, coloured by the level's place in IsoColors;
//   cpmMonoDots             the same dots in IsoColors[1];
//   cpmColorSurface         the corner values interpolated across the cell, coloured from
//                           IsoColors (IsoLow and below: element 1, IsoHigh and above: the
//                           last);
//   cpmColorSurfNoIp        each cell in the colour of its own pivot;
//   cpmColorSurfNoIpTransp  the same, leaving cells below IsoLow unpainted.
// The iso levels are IsoLow + k IsoDist, k = 0, 1, ... below IsoHigh: round((IsoHigh -
// IsoLow) / IsoDist) of them, at most kMaxIsoLevels (a smaller IsoDist spreads that many
// levels evenly over the interval instead).
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "ZEF_dstruct.h"
#include "ZEF_matrix.h"
#include "ZEF_rirove.h"
#include "ZEF_zefcolors.h"

namespace zef {

class TColorScale;

enum TContourPlotMode : uint8_t {
  cpmDots, cpmMonoDots, cpmColorSurface, cpmColorSurfNoIp, cpmColorSurfNoIpTransp
};

// Asked once per pivot while sampling, with the pivot's world position (layer 1) and
// indices; z comes in as 0 and Mask as the pivot's stored mask byte, and both are stored as
// the handler leaves them.
using TEstimateZValEvent = std::function<void(TObject* Sender, double x, double y, int32_t pivx,
                                              int32_t pivy, double& z, uint8_t& Mask)>;

class TContourPlot : public TCustomRIrove {
public:
  // The most iso levels drawn in the dot modes.
  static constexpr int32_t kMaxIsoLevels = 1000;
  // The most pivots along one axis (NumPivotsX and NumPivotsY are clamped into 2..this).
  static constexpr int32_t kMaxPivots = 2000;

  // A 400 x 300 plot: the chart's defaults, ranges -5.2 .. 5.2, one pivot per 5 pixels of
  // data area, IsoLow -1, IsoHigh 1, IsoDist 0.1, colour surface, 1000 rainbow colours.
  explicit TContourPlot(TComponent* AOwner);
  ~TContourPlot() override;

  // The chart's reset, then: ranges -5.2 .. 5.2 (both axes of layer 1), scales X1 and Y1
  // shown, X2 and Y2 hidden, not isometric, pan grid 1 x 1 at 0, DataColor black, the
  // contour settings above with the pivot counts from the data area's size (W0 div 5,
  // H0 div 5), the mask all 0, the events OnEstimateZVal, OnProgress,
  // OnBeforeRenderIroveItem and OnDataRendered cleared, OnZoomPan and OnResize set to
  // handlers that invalidate the picture, no attached colour scale.
  void ResetComp();
  // From another TContourPlot: mode, pivots, masks, colours, counts, iso settings, extremes,
  // the picture's state, OnEstimateZVal and OnProgress, then the chart's Assign; repaints.
  // Other charts: the chart's Assign only.
  void Assign(const TPersistent& Source) override;

  // ---- Rendering mode and iso settings ----
  TContourPlotMode PlotMode() const { return FPlotMode; }
  void SetPlotMode(TContourPlotMode Value);
  // The value interval mapped onto IsoColors. Setting IsoLow to or above IsoHigh moves
  // IsoHigh to IsoLow + 1; setting IsoHigh to or below IsoLow moves IsoLow to IsoHigh - 1.
  // Both update the attached colour scale. Values that are not finite are ignored.
  double IsoLow() const { return FIsoLow; }
  double IsoHigh() const { return FIsoHigh; }
  void SetIsoLow(double Value);
  void SetIsoHigh(double Value);
  // Distance of the iso levels; a value that is not a positive finite number is ignored.
  double IsoDist() const { return FIsoDist; }
  void SetIsoDist(double Value);
  // All three at once (IsoLow := iHigh - 1 when iHigh <= iLow); the call is ignored when
  // one of them is not finite or iDist is not positive.
  void SetIsoParams(double iLow, double iHigh, double iDist);
  // Colours of the levels and the surface (1000 rainbow colours); a change invalidates the
  // picture, updates the attached colour scale and repaints.
  TColorArray& IsoColors() { return *FIsoColors; }
  // Fill colours of masks 2..254: 255 colours through black, blue, green, red, yellow and
  // white, elements 2..17 replaced by the 16 basic colours (black, maroon, ... white).
  TColorArray& MaskPalette() { return *FMaskPalette; }

  // ---- Pivots and masks ----
  int32_t NumPivotsX() const { return FNumPivotsX; }
  int32_t NumPivotsY() const { return FNumPivotsY; }
  // Clamped into 2..kMaxPivots; a new count makes a new pivot matrix (zeros) and a new
  // mask (zeros), invalidates the picture and repaints.
  void SetNumPivotsX(int32_t Value);
  void SetNumPivotsY(int32_t Value);
  // 5 max(NumPivotsX, NumPivotsY). Setting it (values below 10 become 10) gives the longer
  // side of the data area Value div 5 + 1 pivots and the shorter side proportionally fewer.
  int32_t PivotResolution() const { return 5 * std::max(FNumPivotsX, FNumPivotsY); }
  void SetPivotResolution(int32_t Value);
  // The z of a pivot as last sampled; 0 outside the grid.
  double GetPivotVal(int32_t ix, int32_t iy) const { return FPivots.GetVal(ix, iy); }
  double PivotMat(int32_t ix, int32_t iy) const { return GetPivotVal(ix, iy); }
  // Mask bytes (see above); 0 outside the grid, writes outside are ignored. Mask changes do
  // not invalidate the picture: DrawPlot shows them.
  uint8_t GetMaskVal(int32_t ix, int32_t iy) const;
  void SetMaskVal(int32_t ix, int32_t iy, uint8_t Value);
  uint8_t Mask(int32_t ix, int32_t iy) const { return GetMaskVal(ix, iy); }
  void SetMask(int32_t ix, int32_t iy, uint8_t Value) { SetMaskVal(ix, iy, Value); }
  void FillMask(uint8_t Value) { FMask.Fill(Value); }
  // Largest and smallest z of the last sampling (-uc_MaxDouble and +uc_MaxDouble when no
  // pivot had a number).
  double MaxPivot() const { return FMaxPivot; }
  double MinPivot() const { return FMinPivot; }
  // The Percent-th percentile of the pivot values (a percentage 0..100, clamped, as every
  // percentile of the numerics library takes; 50 is the median), over all pivots or, with
  // UseMask, over those whose mask is 0. Pivots that are not numbers are left out. NaN when
  // no pivot counts (every one masked): the caller keeps its iso settings then.
  double PercentilePivots(double Percent) const { return PercentilePivots(Percent, false); }
  double PercentilePivots(double Percent, bool UseMask) const;

  // Samples every pivot through OnEstimateZVal (when assigned and Enabled) unless values
  // calculated in advance are waiting: runs when PreCalcFlag is true or no values wait, and
  // then leaves PreCalcFlag as the waiting state, so values sampled with true are used by
  // exactly the next rebuild of the picture. Raises OnProgress (0..100) and lets the
  // application process its messages every NumPivotsX div 100 columns; what runs then must
  // not destroy the plot (sampling stops when the pivot counts change meanwhile).
  void CalculatePivotPoints(bool PreCalcFlag);
  // Sets every pivot to 0 under the same rule.
  void ClearPivotPoints(bool PreCalcFlag);
  // Invalidates the picture and repaints (shows new items and mask changes).
  void DrawPlot();
  // True when the next paint rebuilds the picture.
  bool InvalidDataBmp() const { return FInvalid; }

  // This plot's own switch (not the control's enabled state): while false OnEstimateZVal is
  // not called and every pivot samples as 0. Default true.
  bool Enabled() const { return FSampling; }
  void SetEnabled(bool Value) override;

  // The legend that follows IsoLow, IsoHigh and IsoColors (null for none). Attaching does
  // not change the colour scale; a colour scale destroyed first detaches itself.
  TColorScale* AttachedColorScale() const { return FAttachedColorScale; }
  void SetAttachedColorScale(TColorScale* Value);

  // The axes of layer 1.
  TScalePropsHoriz& ScaleX() { return ScalePropsX(1); }
  TScalePropsVert& ScaleY() { return ScalePropsY(1); }

  // ---- Chart settings that change the picture (invalidate, then as the chart) ----
  void SetChartColor(TColor Value);
  void SetChartFrameColor(TColor Value);
  void SetAntialiasing(bool Value);
  void SetClassVisible(uint8_t Cnum, bool Value);
  void SetAnnoClassVisible(uint8_t Cnum, bool Value);
  void SetMarginLeft(int32_t Value);
  void SetMarginRight(int32_t Value);
  void SetMarginTop(int32_t Value);
  void SetMarginBottom(int32_t Value);
  void SetShadowWidth(int32_t Value);
  void SetSuppressPaint(bool Value);
  void SetRange(long double xLo, long double yLo, long double xHi, long double yHi);
  int32_t AddTextLabel(double PosX, double PosY, TColor TxtColor, const std::string& Txt,
                       int32_t PropertyTemplate);
  void HideAllTextLabels();
  void ClearAllTextLabels();
  void CopyToBitmap(TBitmap& ABitmap, bool BlkWhite, bool IncludeCrossHairs = false);
  void CopyToBitmapDAOnly(TBitmap& ABitmap, bool BlkWhite, bool IncludeCrossHairs = false);
  void CopyToBMP(const std::string& FName, bool BlkWhite);
  void CopyToClipboard(bool BlkWhite, bool IncludeCrossHairs = false);
  void CopyToClipboardDAOnly(bool BlkWhite, bool IncludeCrossHairs = false);
  void CopyToClipboardWMF(bool BlkWhite);
  void PrintIt(double ScaleF, bool BlkWhite);

  // ---- Rendering steps ----
  void Paint() override;
  // The background only when the picture is rebuilt (a kept picture stays as it is).
  void InitGraf(TCanvas& Canvas, int32_t XOffs, int32_t YOffs, int32_t AWidth,
                int32_t AHeight) override;
  // Rebuilds the picture when it is invalid (OnBeforeRenderData, sampling, pivots, items,
  // text labels), then raises OnDataRendered and draws the frame.
  void ConstructDataBmp(TBitmap& Bmp, int32_t XOffs, int32_t YOffs, bool BlkWhite,
                        int32_t FirstElem) override;
  // The same onto any canvas (outputs): the pivots go through a picture of the data area.
  void ConstructDataBmpCanvas(TCanvas& Canvas, int32_t XOffs, int32_t YOffs, bool BlkWhite,
                              int32_t FirstElem) override;
  // Draws the pivots of the last sampling into Bmp with the data area's top left corner at
  // (XOffs, YOffs), clipped to the data area.
  void RenderPivots(TBitmap& Bmp, int32_t XOffs, int32_t YOffs);

  TEstimateZValEvent OnEstimateZVal;
  TOnPercentDoneEvent OnProgress;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  struct TInvalidator;
  void Invalidated();
  // Invalidates and repaints; RepaintPlot repaints (through the form when there is one).
  void Redraw();
  void RepaintPlot();
  void UpdateColorScale();
  void NewPivotMatrices();
  // Whether the picture must be rebuilt: invalid, or made for other ranges or another size.
  bool PictureStale();
  void RememberPicture();
  void SetDefaults();
  // Chart bitmap, the data area (rebuilt when stale) and the cross-hairs.
  void BuildBitmaps();
  // OnBeforeRenderData, sampling, the pivots (straight into Direct when given, else through
  // a picture drawn onto Canvas), then the items and text labels.
  void RebuildPicture(TCanvas& Canvas, TBitmap* Direct, int32_t XOffs, int32_t YOffs,
                      bool BlkWhite);
  // OnDataRendered and the data-area frame.
  void FinishPicture(TCanvas& Canvas, int32_t XOffs, int32_t YOffs);

  TContourPlotMode FPlotMode = cpmColorSurface;
  int32_t FNumPivotsX = 2, FNumPivotsY = 2;
  TMatrix FPivots;
  TByteMatrix FMask;
  double FIsoLow = -1, FIsoHigh = 1, FIsoDist = 0.1;
  double FMaxPivot = 0, FMinPivot = 0;
  bool FSampling = true;
  std::unique_ptr<TColorArray> FIsoColors;
  std::unique_ptr<TColorArray> FMaskPalette;
  TColorScale* FAttachedColorScale = nullptr;
  bool FInvalid = true;
  bool FPreCalculated = false;
  bool FBuilding = false;
  // What the kept picture was made for: layer 1's ranges and the data area's size.
  std::array<double, 4> FPictureRanges{};
  int32_t FPictureW = -1, FPictureH = -1;
  // Cleared by the destructor, so that sampling notices a plot destroyed while messages ran.
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

} // namespace zef

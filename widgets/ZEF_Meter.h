// TMeter: an analogue needle instrument: a circular scale segment with ticks and labels,
// background bands for the low, normal and high ranges, one or two needles, a caption, a
// needle hub ("anchor") and two limit lamps. TNeedleLayout describes the look of one needle.
//
// Contents
//   1. Types
//   2. TNeedleLayout
//   3. TMeter
//
// Geometry (W x H the control, RT, RB, RS the rims top, bottom and side; A the scale angle,
// R the radius, (cx, cy) the centre; recomputed on every change of layout, rims or size):
//   mlCirc90   A  90  R = H - RB - RT - 16                                   (W div 2, H - RB - 8)
//   mlCirc120  A 120  R = min(H - RB - RT - 16, (W/2 - RS - 8) * 1.1547)     (W div 2, H - RB - 8)
//   mlCirc180  A 180  R = min(H - RB - RT - 16, W div 2 - RS - 8)            (W div 2, H - RB - 8)
//   mlCirc270  A 270  R = min(W div 2 - RS - 8, (H - RB - RT - 16) / 1.7071) (W div 2, round(RT + 8
//   + R)) mlCirc300  A 300  R = min(W div 2 - RS - 8, (H - RB - RT - 16) / 1.866)  (W div 2,
//   round(RT + 8 + R)) mlCirc360  A 360  R = min(W div 2 - RS - 8, (H - RB - RT - 16) / 2)      (W
//   div 2, round(RT + 8 + R))
// (radii rounded; a negative radius counts as 0). A value v maps to the fraction
// f = (v - min) / (max - min) of the range (logarithmic: (ln v - ln min) / (ln max - ln min);
// 0 for an empty range) and to the direction 90 + A/2 - A f degrees counter-clockwise from
// the positive x axis: the minimum at the left end, the maximum at the right end. A point at
// p percent of the radius in direction t lies at (cx + cos(t) R p/100, cy - sin(t) R p/100).
//
// Ticks: the labelled ticks of a linear scale are those of CalcScalePars (numerics) for
// MeterNrTicks ticks; a logarithmic scale labels its decades (every k-th decade when there
// are more than twice MeterNrTicks of them) with minor ticks at 2..9 times each decade, and
// falls back to the linear rule, placed logarithmically, when the range holds no decade. An
// empty range, or a tick distance too small to move a tick, draws one tick at the minimum;
// no more than kMaxMeterTicks labelled ticks are drawn whatever the range.
// Major ticks run from R - 8 to R, minor ones from R - 4 to R; the labels stand inside the
// arc, their centres at R - 14 - half the label's size. Linear labels are strff(v, 1,
// MeterDecPlaces); logarithmic ones the shortest form of the value ("0.01", "100", "1E-6").
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ZEF_zefbase.h"
#include "controls/controls.h"
#include "graphics/bitmap.h"

namespace zef {

// ---- 1. Types -----------------------------------------------------------------------------

enum TMeterLayout : uint8_t { mlCirc90, mlCirc120, mlCirc180, mlCirc270, mlCirc300, mlCirc360 };

// After every mouse move inside the control: whether the direction from the centre lies
// within the scale angle, and the value at that direction (0 when it does not).
using TMouseMoveInMeterEvent =
    std::function<void(TObject* Sender, bool WithinRange, TShiftState Shift, double MeterValue)>;
// Before a tick label is drawn centred at (ChartX, ChartY); the handler may change it.
using TmtBeforeDrawScaleLabelEvent =
    std::function<void(TObject* Sender, TCanvas& Canvas, std::string& CurrentTickLabel,
                       int32_t ChartX, int32_t ChartY)>;
// Before the needles are drawn; a handler that sets NeedleDrawn draws them itself.
using TBeforeDrawNeedleEvent =
    std::function<void(TObject* Sender, TCanvas& Canvas, bool& NeedleDrawn)>;
// After the picture is complete except for the outer frame.
using TMeterRenderedEvent = std::function<void(TObject* Sender, TCanvas& Canvas)>;

constexpr int32_t kMaxMeterTicks = 200;

// ---- 2. TNeedleLayout ---------------------------------------------------------------------

// The needle: a head (the tip and two points HeadSize back at +-HeadAngle/2 off the axis,
// joined to the axis point HeadMidLeng back from the tip) and a body of width Thickness from
// there to the centre; the tip lies at (R - 4) * PercentNeedleLength / 100 from the centre.
// A shadow offset by (ShadowDx, ShadowDy) is drawn first when either is not 0. Every change
// raises OnChange.
class TNeedleLayout : public TPersistent {
public:
  TNeedleLayout() = default;

  int32_t HeadSize() const { return FHeadSize; } // pixels, default 20
  void SetHeadSize(int32_t Value) { SetField(FHeadSize, Value); }
  int32_t HeadAngle() const { return FHeadAngle; } // degrees, default 30
  void SetHeadAngle(int32_t Value) { SetField(FHeadAngle, Value); }
  int32_t HeadMidLeng() const { return FHeadMidLeng; } // pixels, default 20
  void SetHeadMidLeng(int32_t Value) { SetField(FHeadMidLeng, Value); }
  int32_t Thickness() const { return FThickness; } // pixels, default 0
  void SetThickness(int32_t Value) { SetField(FThickness, Value); }
  TColor ColorBody() const { return FColorBody; } // default 12632256 (silver)
  void SetColorBody(TColor Value) { SetField(FColorBody, Value); }
  TColor ColorOutline() const { return FColorOutline; } // default black
  void SetColorOutline(TColor Value) { SetField(FColorOutline, Value); }
  int32_t PercentNeedleLength() const { return FPercentNeedleLength; } // default 100
  void SetPercentNeedleLength(int32_t Value) { SetField(FPercentNeedleLength, Value); }
  int32_t ShadowDx() const { return FShadowDx; } // default 0
  void SetShadowDx(int32_t Value) { SetField(FShadowDx, Value); }
  int32_t ShadowDy() const { return FShadowDy; } // default 0
  void SetShadowDy(int32_t Value) { SetField(FShadowDy, Value); }
  TColor ShadowColor() const { return FShadowColor; } // default 8421504 (grey)
  void SetShadowColor(TColor Value) { SetField(FShadowColor, Value); }
  bool Visible() const { return FVisible; } // default true
  void SetVisible(bool Value) { SetField(FVisible, Value); }

  // Copies every setting and the change handler from another TNeedleLayout; another class
  // raises EConvertError.
  void Assign(const TPersistent& Source) override;

  TNotifyEvent OnChange;

private:
  template <class T>
  void SetField(T& Field, T Value) {
    if (Field == Value) return;
    Field = Value;
    if (OnChange) OnChange(this);
  }
  int32_t FHeadSize = 20, FHeadAngle = 30, FHeadMidLeng = 20, FThickness = 0;
  TColor FColorBody = 12632256, FColorOutline = 0;
  int32_t FPercentNeedleLength = 100;
  int32_t FShadowDx = 0, FShadowDy = 0;
  TColor FShadowColor = 8421504;
  bool FVisible = true;
};

// ---- 3. TMeter ----------------------------------------------------------------------------

class TMeter : public TGraphicControl {
public:
  // A 297 x 209 meter with the defaults listed at each setter.
  explicit TMeter(TComponent* AOwner);
  ~TMeter() override;

  // Every setter ignores an unchanged (or refused) value; otherwise it stores the value and
  // repaints. NaN and infinite numbers are refused everywhere.

  // ---- Values and range ----
  // Clamped into the range. Setting Value checks the thresholds (see OnOverFlow). While the
  // component is loading the values are only stored. Defaults 0.
  double Value() const { return FValue; }
  void SetValue(double Value);
  double ValueSec() const { return FValueSec; }
  void SetValueSec(double Value);
  // Defaults 0 and 1. A minimum >= the maximum moves the maximum to minimum + 1; a maximum <=
  // the minimum moves the minimum to maximum - 1 (logarithmic: to maximum / 10 when that
  // would be <= 0). With a logarithmic scale values <= 1e-100 are refused. Values and
  // thresholds are clamped into the new range.
  double MeterMinValue() const { return FMin; }
  double MeterMaxValue() const { return FMax; }
  void SetMeterMinValue(double Value);
  void SetMeterMaxValue(double Value);
  // Refused (stays false) while minimum or maximum is <= 1e-100. Default false.
  bool Logarithmic() const { return FLogarithmic; }
  void SetLogarithmic(bool Value);
  // Clamped into the range; a low threshold above the high one raises the high one and the
  // reverse. Setting ThresholdLow to Value or above sets the low flag and raises
  // OnUnderFlow. With a logarithmic scale values <= 1e-100 are refused. Defaults 0 and 1.
  double ThresholdLow() const { return FThresholdLow; }
  double ThresholdHigh() const { return FThresholdHigh; }
  void SetThresholdLow(double Value);
  void SetThresholdHigh(double Value);

  // ---- Scale ----
  TMeterLayout MeterLayout() const { return FMeterLayout; }
  void SetMeterLayout(TMeterLayout Value); // default mlCirc90
  // Requested number of labelled ticks, clamped to 2..21. Default 3.
  int32_t MeterNrTicks() const { return FMeterNrTicks; }
  void SetMeterNrTicks(int32_t Value);
  // Decimals of the labels, clamped to 0..4. Default 1.
  int32_t MeterDecPlaces() const { return FMeterDecPlaces; }
  void SetMeterDecPlaces(int32_t Value);
  bool MeterShortTicks() const { return FMeterShortTicks; } // minor ticks, default true
  void SetMeterShortTicks(bool Value) { SetField(FMeterShortTicks, Value); }
  bool MeterScaleLine() const { return FMeterScaleLine; } // the arc, default true
  void SetMeterScaleLine(bool Value) { SetField(FMeterScaleLine, Value); }
  bool ScaleVisible() const { return FScaleVisible; } // ticks, labels and arc, default true
  void SetScaleVisible(bool Value) { SetField(FScaleVisible, Value); }
  bool ScaleBkVisible() const { return FScaleBkVisible; } // the bands, default false
  void SetScaleBkVisible(bool Value) { SetField(FScaleBkVisible, Value); }
  // Width of the bands in percent of R, clamped to 0..100. Default 0.
  double ScaleBkWidth() const { return FScaleBkWidth; }
  void SetScaleBkWidth(double Value);

  // ---- Colours and looks ----
  TColor ColorScale() const { return FColorScale; } // default 8388608 (navy)
  void SetColorScale(TColor Value) { SetField(FColorScale, Value); }
  // The bands: defaults 65280 (green), 33023 (orange) and 255 (red).
  TColor ColorSclBkLow() const { return FColorSclBkLow; }
  void SetColorSclBkLow(TColor Value) { SetField(FColorSclBkLow, Value); }
  TColor ColorSclBkNorm() const { return FColorSclBkNorm; }
  void SetColorSclBkNorm(TColor Value) { SetField(FColorSclBkNorm, Value); }
  TColor ColorSclBkHigh() const { return FColorSclBkHigh; }
  void SetColorSclBkHigh(TColor Value) { SetField(FColorSclBkHigh, Value); }
  TColor ColorBakG() const { return FColorBakG; } // dial, default white
  void SetColorBakG(TColor Value) { SetField(FColorBakG, Value); }
  TColor ColorCover() const { return FColorCover; } // rims and anchor, default clBtnFace
  void SetColorCover(TColor Value) { SetField(FColorCover, Value); }
  // Rims; negative values count as 0. Defaults 8, 10, 10.
  int32_t RimTop() const { return FRimTop; }
  int32_t RimBottom() const { return FRimBottom; }
  int32_t RimSide() const { return FRimSide; }
  void SetRimTop(int32_t Value);
  void SetRimBottom(int32_t Value);
  void SetRimSide(int32_t Value);
  int32_t AnchorSize() const { return FAnchorSize; } // radius of the hub, default 24
  void SetAnchorSize(int32_t Value) { SetField(FAnchorSize, Value); }
  bool AnchorCovered() const { return FAnchorCovered; } // draw the hub, default true
  void SetAnchorCovered(bool Value) { SetField(FAnchorCovered, Value); }
  // Bitmap files of the hub (drawn centred, its bottom-left pixel's colour transparent) and
  // of the dial background. Read when set, or in Loaded while the component loads; a file
  // that cannot be read is forgotten (the name becomes empty). Default empty.
  const std::string& AnchorImage() const { return FAnchorImage; }
  void SetAnchorImage(const std::string& Value);
  const std::string& BackGroundImg() const { return FBackGroundImg; }
  void SetBackGroundImg(const std::string& Value);
  // How the background image fills the control: at its top-left corner, stretched, tiled.
  TBkgFill BkgndFillMode() const { return FBkgndFillMode; }
  void SetBkgndFillMode(TBkgFill Value) { SetField(FBkgndFillMode, Value); } // default bfSimple
  // Unit caption, centred at (cx, cy - R/3) in FontCaption (a copy of Font at creation).
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& Value) { SetField(FCaption, Value); }
  TFont& FontCaption() { return FFontCaption; }
  TFrameStyle FrameStyle() const { return FFrameStyle; } // default fsRaised
  void SetFrameStyle(TFrameStyle Value) { SetField(FFrameStyle, Value); }
  TColorScheme ColorScheme() const { return FColorScheme; } // default csBWG
  void SetColorScheme(TColorScheme Value) { SetField(FColorScheme, Value); }
  // Anti-aliasing (default on; the canvas's setting, see graphics/canvas.h) of the dial on the
  // meter's bitmap and DrawTo's: the needles, ticks, scale arc, bands (exact pie sectors then,
  // in place of the polygons of whole pixels drawn aliased) and the hub are smooth. The rims,
  // their bevels, the lamps, the frame, texts and images stay exact; off, every pixel is the
  // aliased one. Setting it repaints.
  bool Antialiasing() const { return FAntialiasing; }
  void SetAntialiasing(bool Value) { SetField(FAntialiasing, Value); }

  // ---- Lamps: 10 x 10 squares at (W - RS - 18, RT + 8) (high) and (RS + 8, RT + 8) (low) ----
  bool LimWatchHighOn() const { return FLimWatchHighOn; } // default true
  void SetLimWatchHighOn(bool Value) { SetField(FLimWatchHighOn, Value); }
  bool LimWatchLowOn() const { return FLimWatchLowOn; } // default true
  void SetLimWatchLowOn(bool Value) { SetField(FLimWatchLowOn, Value); }
  TColor LimWatchActColor() const { return FLimWatchActColor; } // lit, default 255 (red)
  void SetLimWatchActColor(TColor Value) { SetField(FLimWatchActColor, Value); }
  TColor LimWatchPsvColor() const { return FLimWatchPsvColor; } // unlit, default 8421504
  void SetLimWatchPsvColor(TColor Value) { SetField(FLimWatchPsvColor, Value); }
  // The lamps' flags: Value >= ThresholdHigh, Value <= ThresholdLow.
  bool HighLimitReached() const { return FHighFlag; }
  bool LowLimitReached() const { return FLowFlag; }

  // ---- Needles: the primary (visible) for Value and the secondary (invisible) for ValueSec ----
  TNeedleLayout& NeedleLayout() { return *FNeedle; }
  TNeedleLayout& NeedleLayoutSec() { return *FNeedleSec; }
  void SetNeedleLayout(const TNeedleLayout& Value) { FNeedle->Assign(Value); }
  void SetNeedleLayoutSec(const TNeedleLayout& Value) { FNeedleSec->Assign(Value); }

  // ---- Geometry (see the table at the top) ----
  int32_t OriginX() const { return FOriginX; }
  int32_t OriginY() const { return FOriginY; }
  int32_t ScaleRadius() const { return FRadius; }
  double ScaleAngle() const;

  // ---- Operations ----
  // The point at PctRadius percent of the radius in the direction of Value.
  void ConvertToPixelCoords(int32_t& X, int32_t& Y, double PctRadius, double Value) const;
  // The direction of Value (clamped into the range), degrees counter-clockwise from the
  // positive x axis.
  double CalcNeedleAngle(double Value) const;
  // False (and MeterValue 0) when the direction from the centre to (XPos, YPos) lies outside
  // the scale angle; otherwise true with the value at that direction.
  bool ConvertPixelToValue(int32_t XPos, int32_t YPos, double& MeterValue) const;
  // Raises OnMouseMoveInMeter for the point (X, Y).
  void MouseMoveInMeter(TShiftState Shift, int32_t X, int32_t Y);
  // The labelled ticks: the first tick, the distance and the minor intervals between two
  // labelled ticks, as the linear tick rule gives them for the current range (distance 0
  // for an empty range).
  void TickParameters(double& FirstTick, double& TickDist, int32_t& MinorIntervals) const;

  void SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) override;
  void Loaded() override;
  // Draws the meter onto Bmp, sized to the control at Bmp's pixel ratio (what painting copies to
  // the screen, drawn at the screen's ratio: lines and text set at its resolution).
  void DrawTo(TBitmap& Bmp);

  TNotifyEvent OnOverFlow;
  TNotifyEvent OnUnderFlow;
  TNotifyEvent OnNormalRange;
  TMouseMoveInMeterEvent OnMouseMoveInMeter;
  TmtBeforeDrawScaleLabelEvent OnBeforeDrawScaleLabel;
  TBeforeDrawNeedleEvent OnBeforeDrawNeedle;
  TMeterRenderedEvent OnMeterRendered;

protected:
  void Paint() override;
  void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;

private:
  template <class T, class V>
  void SetField(T& Field, const V& Value) {
    if (Field == Value) return;
    Field = Value;
    Invalidate();
  }
  bool Loading() const { return ComponentState().Contains(csLoading); }
  void CalcGeometry();
  // The fraction of the range at V (clamped), in long double so that ranges as wide as the
  // doubles go stay exact.
  long double Fraction(double V) const;
  double Clamped(double V) const;
  // After a range change: values and thresholds into the range.
  void RangeChanged();
  void CheckLimits();
  bool LoadImage(std::string& Name, TBitmap& Bmp);
  void DrawBands(TCanvas& Cv);
  void DrawScale(TCanvas& Cv);
  void DrawTick(TCanvas& Cv, long double Frac, int32_t Inner);
  void DrawLabel(TCanvas& Cv, long double Frac, double Value);
  void DrawNeedle(TCanvas& Cv, const TNeedleLayout& N, double Value);
  void DrawRims(TCanvas& Cv);
  void DrawAnchor(TCanvas& Cv);
  void DrawLamp(TCanvas& Cv, int32_t X, int32_t Y, bool Lit);

  TBitmap FBmp;
  std::unique_ptr<TNeedleLayout> FNeedle, FNeedleSec;
  TBitmap FAnchorBmp, FBackBmp;
  TFont FFontCaption;
  double FValue = 0, FValueSec = 0;
  double FMin = 0, FMax = 1;
  bool FLogarithmic = false;
  double FThresholdLow = 0, FThresholdHigh = 1;
  TMeterLayout FMeterLayout = mlCirc90;
  int32_t FMeterNrTicks = 3;
  int32_t FMeterDecPlaces = 1;
  bool FMeterShortTicks = true, FMeterScaleLine = true, FScaleVisible = true;
  bool FScaleBkVisible = false;
  double FScaleBkWidth = 0;
  TColor FColorScale = 8388608;
  TColor FColorSclBkLow = 65280, FColorSclBkNorm = 33023, FColorSclBkHigh = 255;
  TColor FColorBakG = 16777215;
  TColor FColorCover = clBtnFace;
  int32_t FRimTop = 8, FRimBottom = 10, FRimSide = 10;
  int32_t FAnchorSize = 24;
  bool FAnchorCovered = true;
  std::string FAnchorImage, FBackGroundImg;
  TBkgFill FBkgndFillMode = bfSimple;
  std::string FCaption;
  TFrameStyle FFrameStyle = fsRaised;
  TColorScheme FColorScheme = csBWG;
  bool FAntialiasing = true;
  bool FLimWatchHighOn = true, FLimWatchLowOn = true;
  TColor FLimWatchActColor = 255, FLimWatchPsvColor = 8421504;
  bool FHighFlag = false, FLowFlag = false;
  int32_t FOriginX = 0, FOriginY = 0, FRadius = 0;
};

} // namespace zef

// TScaleGauge: an instrument control — a window with a linear or logarithmic scale, framed by
// a cover, and an index that shows a value. The index moves over a fixed dial, or the dial
// moves under a fixed index in the middle of the window.
//
// Contents
//   1. Types
//   2. TScaleGauge
//
// Geometry (pixels of the control, W x H; ML, MR, MT, MB are the four margins, the widths of
// the cover). The window is the rectangle ML .. W - MR by MT .. H - MB. The scale is drawn by
// an inner TScale named "GaugeScale" of the control's size:
//   goHorizontal  axis line at y = A = H - MB - 11 with the labels above it; the ten rows
//                 below the axis line hold the triangle, band and bar indexes;
//   goVertical    axis line at x = A = W - MR - 11 with the labels left of it; the ten
//                 columns right of it hold the indexes.
// With a fixed dial the index stands at the pixel of Value on the scale; with a moving dial
// the scale is centred on Value (linear: Value -+ |Max - Min| / 2; logarithmic:
// Value / sqrt(Max / Min) .. Value * sqrt(Max / Min)) and the index stays in the middle of the
// window.
//
// A control shrunk until the window has no width or height, a control of size zero, and a
// range of zero width (refused: equal ends are moved apart as TScale does) draw nothing wrong
// and raise nothing: then only the cover, the caption and the outer frame are drawn.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ZEF_Scale.h"
#include "ZEF_zefbase.h"
#include "controls/controls.h"
#include "graphics/bitmap.h"

namespace zef {

// ---- 1. Types -----------------------------------------------------------------------------

enum TGaugeOrientation : uint8_t { goHorizontal, goVertical };
// gimThread      a line across the whole control at the index;
// gimTriangle    a ten-pixel triangle below (right of) the axis line, its tip on the line;
// gimThreadTriangle       the thread in index colour 1, the triangle in colour 2;
// gimThreadTwoTriangles   the thread, and triangles in colour 2 at the axis and at the
//                         opposite edge of the window, pointing at each other;
// gimBand        a band beside the axis from the low end of the window to the index, shaded
//                from index colour 1 to colour 2;
// gimDualColorBand        a band from GaugeZero to the index: colour 1 when Value >=
//                         GaugeZero, else colour 2;
// gimBar         a short bar, three pixels wide, below (right of) the axis line.
enum TGaugeIndexMode : uint8_t {
  gimThread,
  gimTriangle,
  gimThreadTriangle,
  gimThreadTwoTriangles,
  gimBand,
  gimDualColorBand,
  gimBar
};
// The window's background: plain colour 1; gradients from colour 1 to 2 across the width
// (gbVertGrad: vertical lines) or the height (gbHorizGrad); or from colour 1 at both edges to
// colour 2 in the middle (gbVertMidBand, gbHorizMidBand).
enum TGaugeBackground : uint8_t { gbPlain, gbVertGrad, gbHorizGrad, gbVertMidBand, gbHorizMidBand };

// After every mouse move: whether the mouse lies within the scale's margins, and the scale
// value under it (by x for horizontal, by y for vertical gauges).
using TMouseMoveInGaugeEvent =
    std::function<void(TObject* Sender, bool InGauge, TShiftState Shift, double rMousePos)>;

// ---- 2. TScaleGauge -----------------------------------------------------------------------

class TScaleGauge : public TCustomControl {
public:
  // A 300 x 75 gauge with the defaults listed at each setter.
  explicit TScaleGauge(TComponent* AOwner);
  ~TScaleGauge() override;

  // Every setter ignores an unchanged (or refused) value; otherwise it stores the value and
  // repaints.

  // ---- Value and range ----
  double Value() const { return FValue; }
  // Clamped into [Min, Max] (either order); NaN is ignored. Default 0.
  void SetValue(double Value);
  // Defaults -10 and 10. NaN and infinite values are ignored, and values <= 0 while
  // Logarithmic is on. Setting one end to the other's value moves the other end to the
  // value + 1 (as TScale does). Value is clamped into the new range.
  double Min() const { return FMin; }
  double Max() const { return FMax; }
  void SetMin(double Value);
  void SetMax(double Value);
  // Switching on is ignored unless Min and Max are both > 0. Default false.
  bool Logarithmic() const { return FLogarithmic; }
  void SetLogarithmic(bool Value);
  // True (default): the index moves over the dial; false: the dial moves under the index.
  // Switching it on resets the scale to Min..Max.
  bool FixedDial() const { return FFixedDial; }
  void SetFixedDial(bool Value);
  // Where the gimDualColorBand index starts. Default 0.
  double GaugeZero() const { return FGaugeZero; }
  void SetGaugeZero(double Value);

  // ---- Looks ----
  TGaugeOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TGaugeOrientation Value); // default goHorizontal
  TGaugeIndexMode IndexMode() const { return FIndexMode; }
  void SetIndexMode(TGaugeIndexMode Value) { SetField(FIndexMode, Value); } // default gimTriangle
  TGaugeBackground Background() const { return FBackground; }
  // Default gbVertGrad.
  void SetBackground(TGaugeBackground Value) { SetField(FBackground, Value); }
  // Background colours (gradients run from 1 to 2); defaults $808080 and $FFFFFF.
  TColor ColorBg1() const { return FColorBg1; }
  TColor ColorBg2() const { return FColorBg2; }
  void SetColorBg1(TColor Value) { SetField(FColorBg1, Value); }
  void SetColorBg2(TColor Value) { SetField(FColorBg2, Value); }
  // Index colours; defaults black and $0000FF (red).
  TColor ColorIndex1() const { return FColorIndex1; }
  TColor ColorIndex2() const { return FColorIndex2; }
  void SetColorIndex1(TColor Value) { SetField(FColorIndex1, Value); }
  void SetColorIndex2(TColor Value) { SetField(FColorIndex2, Value); }
  TColor ColorCover() const { return FColorCover; }
  void SetColorCover(TColor Value) { SetField(FColorCover, Value); } // default $C0C0C0
  TColor ColorScale() const { return FColorScale; }
  void SetColorScale(TColor Value) { SetField(FColorScale, Value); } // default black
  // The frames' light and grey lines: csBWG white and $808080, csSystem the system button
  // highlight and shadow colours; the dark line is black. Default csBWG.
  TColorScheme ColorScheme() const { return FColorScheme; }
  void SetColorScheme(TColorScheme Value);
  // Around the control (default fsRaised) and around the window (default fsLowered).
  TFrameStyle FrameStyleOuter() const { return FFrameStyleOuter; }
  TFrameStyle FrameStyleInner() const { return FFrameStyleInner; }
  void SetFrameStyleOuter(TFrameStyle Value) { SetField(FFrameStyleOuter, Value); }
  void SetFrameStyleInner(TFrameStyle Value) { SetField(FFrameStyleInner, Value); }
  // Anti-aliasing (default on; the canvas's setting, see graphics/canvas.h): the triangles of
  // the index are drawn as smooth filled triangles (off: row by row, pixel-exact). The thread,
  // bands, bar, gradients, scale, cover, frames and texts lie on whole pixels and are the
  // same either way.
  bool Antialiasing() const { return FAntialiasing; }
  void SetAntialiasing(bool Value) { SetField(FAntialiasing, Value); }

  // ---- Cover ----
  // Widths of the cover, defaults 20, 10, 10, 20. Each is limited so that the window keeps
  // at least 20 pixels (MarginLeft <= Width - MarginRight - 20 ...) and is at least 0.
  // Shrinking the control later can still leave the window without area.
  int32_t MarginLeft() const { return FMarginLeft; }
  int32_t MarginRight() const { return FMarginRight; }
  int32_t MarginTop() const { return FMarginTop; }
  int32_t MarginBottom() const { return FMarginBottom; }
  void SetMarginLeft(int32_t Value);
  void SetMarginRight(int32_t Value);
  void SetMarginTop(int32_t Value);
  void SetMarginBottom(int32_t Value);

  // ---- Scale ticks ----
  // Passed to the inner scale when set (TScale's MinTicks rules); until then the inner
  // scale keeps its own defaults 3 and true. Defaults here 0 and false.
  int32_t MinTicks() const { return FMinTicks; }
  bool ShortTicks() const { return FShortTicks; }
  void SetMinTicks(int32_t Value);
  void SetShortTicks(bool Value);

  // ---- Caption: drawn at (CaptionPosX, CaptionPosY) in the control's font name ----
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& Value) { SetField(FCaption, Value); } // default empty
  TColor CaptionColor() const { return FCaptionColor; }
  void SetCaptionColor(TColor Value) { SetField(FCaptionColor, Value); } // default black
  int32_t CaptionPosX() const { return FCaptionPosX; }
  int32_t CaptionPosY() const { return FCaptionPosY; }
  void SetCaptionPosX(int32_t Value) { SetField(FCaptionPosX, Value); } // default 10
  void SetCaptionPosY(int32_t Value) { SetField(FCaptionPosY, Value); } // default 10
  int32_t CaptionSize() const { return FCaptionSize; }
  void SetCaptionSize(int32_t Value) { SetField(FCaptionSize, Value); } // points, default 12
  TFontStyles CaptionStyle() const { return FCaptionStyle; }
  void SetCaptionStyle(TFontStyles Value) { SetField(FCaptionStyle, Value); } // default bold

  // A disabled gauge is drawn in grey whatever its colours.
  void SetEnabled(bool Value) override;

  // ---- Operations ----
  // The inner scale's pixel-to-value conversion (x for horizontal, y for vertical gauges).
  double ConvertPixelToScale(int32_t PixelCoord) const;
  // Where the index stands: the pixel of Value on the scale (fixed dial) or the middle of
  // the window (moving dial); x for horizontal, y for vertical gauges.
  int32_t IndexPosition() const;
  // From another TScaleGauge: both frame styles, Enabled, Value, both background colours,
  // the frame line colours and ColorScheme; then repaints. Another class raises
  // EConvertError.
  void Assign(const TPersistent& Source) override;
  // Resizes and lays the inner scale out again.
  void SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) override;
  // Draws the gauge onto Bmp, sized to the control at Bmp's pixel ratio (what painting copies to
  // the screen, drawn at the screen's ratio: lines and text set at its resolution).
  void DrawTo(TBitmap& Bmp);

  TMouseMoveInGaugeEvent OnMouseMoveInGauge;

protected:
  void Paint() override;
  void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;

private:
  bool Horizontal() const { return FOrientation == goHorizontal; }
  // Size, scale type and margins of the inner scale for the current layout.
  void ApplyLayout();
  // The inner scale's range: Min..Max with a fixed dial, centred on Value with a moving one.
  void ApplyRange();
  void Changed();
  // Value clamped into [Min, Max] (either order).
  double Clamped(double Value) const;
  // Sets Min (End = FMin, Other = FMax) or Max by the rules of SetMin and SetMax.
  void SetRangeEnd(double& End, double& Other, double Value);
  template <class T, class V>
  void SetField(T& Field, const V& Value) {
    if (Field == Value) return;
    Field = Value;
    Changed();
  }
  void SetMargin(int32_t& Field, int32_t Value, int32_t Other, int32_t Extent);
  void DrawBackground(TCanvas& Cv, TColor C1, TColor C2);
  void DrawIndex(TCanvas& Cv, int32_t P, TColor C1, TColor C2);
  // A line across the index strip beside the axis, at position Pos along the axis, from
  // offset From to offset To (end excluded) away from the axis line A.
  void StripLine(TCanvas& Cv, int32_t Pos, int32_t From, int32_t To);
  void Triangle(TCanvas& Cv, int32_t P, int32_t Base, int32_t Dir);
  void Band(TCanvas& Cv, int32_t From, int32_t To, TColor C1, TColor C2, bool Shaded);

  std::unique_ptr<TScale> FScale;
  TBitmap FBmp;
  double FValue = 0;
  double FMin = -10, FMax = 10;
  bool FLogarithmic = false;
  bool FFixedDial = true;
  double FGaugeZero = 0;
  TGaugeOrientation FOrientation = goHorizontal;
  TGaugeIndexMode FIndexMode = gimTriangle;
  TGaugeBackground FBackground = gbVertGrad;
  TColor FColorBg1 = 0x808080, FColorBg2 = 0xFFFFFF;
  TColor FColorIndex1 = clBlack, FColorIndex2 = 0x0000FF;
  TColor FColorCover = 0xC0C0C0;
  TColor FColorScale = clBlack;
  TColorScheme FColorScheme = csBWG;
  TColor FFrameColorLight = clWhite, FFrameColorGray = clGray, FFrameColorDark = clBlack;
  TFrameStyle FFrameStyleOuter = fsRaised, FFrameStyleInner = fsLowered;
  bool FAntialiasing = true;
  int32_t FMarginLeft = 20, FMarginRight = 10, FMarginTop = 10, FMarginBottom = 20;
  int32_t FMinTicks = 0;
  bool FShortTicks = false;
  std::string FCaption;
  TColor FCaptionColor = clBlack;
  int32_t FCaptionPosX = 10, FCaptionPosY = 10;
  int32_t FCaptionSize = 12;
  TFontStyles FCaptionStyle{fsBold};
  bool FCreated = false;
};

} // namespace zef

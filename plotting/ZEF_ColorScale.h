// TColorScale: a colour bar — the colours of a TColorArray palette spread over a value
// interval — with a numeric scale along it, a caption and an optional cross-hair line. It maps
// values to colours and back, so that an application can colour-code data and show the legend
// beside it; the user can move the cross-hair along the bar or pan and stretch the colour
// mapping with the mouse.
//
// Contents
//   1. Types
//   2. TColorScale: range and colours, layout, looks, mouse, mapping, painting
//
// Geometry. The bar fills the control inside the four margins: columns MarginLeft ..
// Width - MarginRight - 1 and rows MarginTop .. Height - MarginBottom - 1. An inner TScale
// (a helper painter, see ZEF_Scale.h) maps values to pixels along the bar: horizontally
// ScaleRangeLow is at the left, vertically at the bottom. The numeric scale lies below a
// horizontal bar (its labels in the bottom margin) and right of a vertical one (labels in the
// right margin). The palette colours cover [ColorLow, ColorHigh] of that axis; outside it the
// bar shows the background, or the first and last palette colour with ExtendColors.
//
// Sizes. Margins are limited so that at least one pixel of bar remains at the size they are
// set for; a later SetBounds may still shrink the control below its margins. A bar without
// width or height draws no bar, frame line or cross-hair, and the mouse drags do nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ZEF_Scale.h"
#include "ZEF_zefbase.h"
#include "ZEF_zefcolors.h"
#include "controls/controls.h"
#include "graphics/bitmap.h"

namespace zef {

// ---- 1. Types -----------------------------------------------------------------------------

enum TColScaleOrientation : uint8_t { csoHorizontal, csoVertical };

// After each mouse move: whether the mouse is inside the bar's rectangle (margins inclusive)
// and the scale value under it (x for a horizontal, y for a vertical bar).
using TMouseMoveInColorScaleEvent =
    std::function<void(TObject* Sender, bool InScale, TShiftState Shift, double rMousePos)>;

// ---- 2. TColorScale -----------------------------------------------------------------------

class TColorScale : public TCustomControl {
public:
  // A 300 x 75 horizontal colour scale with the defaults listed at each setter.
  explicit TColorScale(TComponent* AOwner);
  ~TColorScale() override;
  TColorScale(const TColorScale&) = delete;
  TColorScale& operator=(const TColorScale&) = delete;

  // The palette (1000 rainbow colours by default); any change of it repaints.
  TColorArray& ColorArray() { return *FColorArray; }
  const TColorArray& ColorArray() const { return *FColorArray; }
  // The inner axis painter (for its label settings: DecPlaces, LabelType, ScaleInscript ...).
  // Its range, margins, scale type and colour are the colour scale's and are set by it.
  TScale& Scale() { return *FScale; }

  // ---- Range and colours ----
  // The range of the numeric scale, default -10 .. 10. Setting one end sets the inner
  // scale's end (equal ends move the other end to the value + 1) and takes both ends back.
  double ScaleRangeLow() const { return FScaleRangeLow; }
  double ScaleRangeHigh() const { return FScaleRangeHigh; }
  void SetScaleRangeLow(double Value);
  void SetScaleRangeHigh(double Value);
  // The value interval mapped onto the palette, default -10 .. 10. ColorLow above ColorHigh
  // raises ColorHigh to it; ColorHigh below ColorLow lowers ColorLow to it.
  double ColorLow() const { return FColorLow; }
  double ColorHigh() const { return FColorHigh; }
  void SetColorLow(double Value);
  void SetColorHigh(double Value);
  // Scale range and colour interval together; equal ends give lowval - 1 .. highval + 1.
  void SetScaleRange(double lowval, double highval);
  // Paint the bar outside [ColorLow, ColorHigh] in the first and last palette colour;
  // default false (the background shows there).
  bool ExtendColors() const { return FExtendColors; }
  void SetExtendColors(bool Value);
  // The numbers of the setters above that are not finite are ignored.

  // ---- Layout ----
  // A line around the bar in ColorOfScale; default true.
  bool FramedColorScale() const { return FFramedColorScale; }
  void SetFramedColorScale(bool Value);
  TColScaleOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TColScaleOrientation Value);  // default csoHorizontal
  // Pixels from the control's edges to the bar; default 8, 22, 16, 16. Clamped into 0 .. the
  // largest value that leaves one pixel of bar at the present size.
  int32_t MarginTop() const { return FMarginTop; }
  int32_t MarginBottom() const { return FMarginBottom; }
  int32_t MarginLeft() const { return FMarginLeft; }
  int32_t MarginRight() const { return FMarginRight; }
  void SetMarginTop(int32_t Value);
  void SetMarginBottom(int32_t Value);
  void SetMarginLeft(int32_t Value);
  void SetMarginRight(int32_t Value);
  // Labelled ticks of the numeric scale, clamped into 2..10 (0 gives 2); default 3.
  int32_t MinTicks() const { return FScale->MinTicks(); }
  void SetMinTicks(int32_t Value);

  // ---- Looks ----
  TColor ColorSclBkgd() const { return FColorSclBkgd; }
  void SetColorSclBkgd(TColor Value);  // background, default $C0C0C0
  // Scale line, ticks, labels and the frame of the bar; default black.
  TColor ColorOfScale() const { return FColorOfScale; }
  void SetColorOfScale(TColor Value);
  // The control frame's light and grey lines as for TScale; default csBWG.
  TColorScheme ColorScheme() const { return FColorScheme; }
  void SetColorScheme(TColorScheme Value);
  TFrameStyle FrameStyle() const { return FFrameStyle; }
  void SetFrameStyle(TFrameStyle Value);  // default fsLowered
  // Anti-aliasing of the picture (default on; the canvas's setting, see graphics/canvas.h):
  // what OnDataRendered and the scale's events draw slanted or curved is smooth. The bar,
  // its frame, the ticks and the cross-hair lie on whole pixels and stay exact, as do the
  // texts. Setting it repaints.
  bool Antialiasing() const { return FAntialiasing; }
  void SetAntialiasing(bool Value);
  // The caption, drawn at (CaptionPosX, CaptionPosY) in the control's font with CaptionSize
  // (points), CaptionStyle and CaptionColor. Defaults: empty, (10, 10), 12, bold, black.
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& Value);
  TColor CaptionColor() const { return FCaptionColor; }
  void SetCaptionColor(TColor Value);
  int32_t CaptionPosX() const { return FCaptionPosX; }
  int32_t CaptionPosY() const { return FCaptionPosY; }
  void SetCaptionPosX(int32_t Value);
  void SetCaptionPosY(int32_t Value);
  int32_t CaptionSize() const { return FCaptionSize; }
  void SetCaptionSize(int32_t Value);
  TFontStyles CaptionStyle() const { return FCaptionStyle; }
  void SetCaptionStyle(TFontStyles Value);
  // A line across the bar at PosX (horizontal) or PosY (vertical), in the cross-hair's
  // colour, width and pen style, unless its Mode is chOff (every other mode draws the same
  // line). Default position 0, red, chBoth, psDot, width 1. Setting copies; a change repaints.
  TCrossHair& CrossHair() { return FCrossHair; }
  void SetCrossHair(const TCrossHair& Value);

  // ---- Mouse ----
  // maDragCrossH: a drag with the left button moves the cross-hair along the bar (inside
  // the scale range) and raises OnCrossHairMove. maZoomPanColors: a press in the low 42 % of
  // the bar drags the low end of scale and colours, in the high 42 % the high end, between
  // them both ends (a pan); the release raises OnZoomPan. Default maNone.
  TMouseActMode MouseAction() const { return FMouseAction; }
  void SetMouseAction(TMouseActMode Value) { FMouseAction = Value; }

  // ---- Mapping ----
  // The palette colour of value v: element round(a), a = N (v - ColorLow) / (ColorHigh -
  // ColorLow) clamped into 1..N (N = palette size), or element round(N / 2) when the colour
  // interval is empty. A value that is not a number gives ColorSclBkgd.
  TColor ValueToColor(double v) const;
  // The value of the palette entry nearest to cl: ColorLow + i / N (ColorHigh - ColorLow).
  double ColorToValue(TColor cl) const;
  // The pixel of value v along the bar (x horizontally, y vertically), control coordinates.
  int32_t ValueToPixel(double v) const { return FScale->ConvertToPixelCoords(v); }

  // ---- Painting and copying ----
  // While set nothing paints; switching it off repaints. Default false.
  bool SuppressPaint() const { return FSuppressPaint; }
  void SetSuppressPaint(bool Value);
  // Copies the last painted picture into ABitmap at (PosX, PosY); a negative PosX or PosY
  // first sizes ABitmap to the control and copies to (0, 0). Null is ignored. The picture is
  // painted at the pixel ratio of the control's canvas (the screen's); it is put onto ABitmap
  // at its size in units.
  void CopyToBitMap(TBitmap* ABitmap, int32_t PosX, int32_t PosY);
  // The picture as last painted (Width x Height).
  const TBitmap& Picture() const { return FBmp; }
  // From another TColorScale: frame, colours, caption, ranges, cross-hair, ExtendColors,
  // margins, mouse mode and drag mode, orientation, the events, the inner scale's settings
  // and the palette; then repaints. Another class raises EConvertError.
  void Assign(const TPersistent& Source) override;

  void SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) override;

  // With the bar's canvas, after the caption and before the cross-hair and frame.
  TScaleRenderedEvent OnDataRendered;
  TMouseMoveInColorScaleEvent OnMouseMoveInScale;
  TNotifyEvent OnCrossHairMove;
  // On release of a maZoomPanColors drag.
  TZoomPanEvent OnZoomPan;

protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;

private:
  bool Horizontal() const { return FOrientation == csoHorizontal; }
  // The bar's extent inside the margins (may be 0 or negative after a SetBounds).
  int32_t BarWidth() const { return Width() - FMarginLeft - FMarginRight; }
  int32_t BarHeight() const { return Height() - FMarginTop - FMarginBottom; }
  // Puts the inner scale along the bar: size, scale type and margins.
  void LayoutScale();
  // Paints now (through the form when there is one) unless painting is suppressed.
  void UpdatePicture();
  // Draws the whole picture into FBmp.
  void Render();
  void DrawBar(TCanvas& Cv);
  void DrawCrossHairLine(TCanvas& Cv);
  // Stores both ends in the inner scale and takes them back; the colours follow.
  void ApplyRange(double Low, double High, bool Colors);

  std::unique_ptr<TColorArray> FColorArray;
  std::unique_ptr<TScale> FScale;
  TBitmap FBmp;
  TCrossHair FCrossHair;
  double FScaleRangeLow = -10, FScaleRangeHigh = 10;
  double FColorLow = -10, FColorHigh = 10;
  bool FExtendColors = false;
  bool FFramedColorScale = true;
  TColScaleOrientation FOrientation = csoHorizontal;
  int32_t FMarginTop = 8, FMarginBottom = 22, FMarginLeft = 16, FMarginRight = 16;
  TColor FColorSclBkgd = 0xC0C0C0;
  TColor FColorOfScale = clBlack;
  TColorScheme FColorScheme = csBWG;
  TColor FFrameColorLight = clWhite;
  TColor FFrameColorGray = clGray;
  TFrameStyle FFrameStyle = fsLowered;
  bool FAntialiasing = true;
  std::string FCaption;
  TColor FCaptionColor = clBlack;
  int32_t FCaptionPosX = 10, FCaptionPosY = 10;
  int32_t FCaptionSize = 12;
  TFontStyles FCaptionStyle{fsBold};
  TMouseActMode FMouseAction = maNone;
  bool FSuppressPaint = false;
  // The drag: anchor pixel, the inner scale's range at the press, the mode chosen by where
  // the press lay, and whether the left button was down at the last move.
  int32_t FAnchorX = 0, FAnchorY = 0;
  double FAnchorLow = 0, FAnchorHigh = 0;
  TZoomPanMode FZoomPanMode = zpmPan;
  bool FLeftButtonDown = false;
};

} // namespace zef

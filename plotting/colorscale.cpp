// TColorScale: settings, the value-colour mapping, painting of bar, scale, caption and
// cross-hair, and the two mouse modes.
#include <algorithm>
#include <cmath>

#include "ZEF_ColorScale.h"
#include "controls/forms.h"
#include "graphics/canvas.h"
#include "graphics/canvasscope.h"
#include "rtl/mathfn.h"

namespace zef {

namespace {

bool Usable(double V) { return std::isfinite(V); }

} // namespace

// Calls the base-class SetBounds rather than the override, so no relayout or repaint runs halfway
// through construction; LayoutScale then runs once at the end. The inner scale is a helper with no
// frame and a transparent background, and it draws onto FBmp's canvas instead of a window of its
// own.
TColorScale::TColorScale(TComponent* AOwner)
    : TCustomControl(AOwner),
      FColorArray(std::make_unique<TColorArray>(nullptr)),
      FScale(std::make_unique<TScale>(nullptr)) {
  FColorArray->OnChange = [this](TObject*) { UpdatePicture(); };
  FScale->SetName("ColorScale");
  FScale->SetIsHelperComponent(true);
  FScale->SetTransparent(true);
  FScale->SetFrameStyle(fsNone);
  FScale->UseForeignCanvas(&FBmp.Canvas(), 0, 0);
  // Seeds the inner scale from the initial values of the two range fields.
  FScale->SetRange(FScaleRangeLow, FScaleRangeHigh);
  FCrossHair.SetColor(clRed);
  FCrossHair.SetMode(chBoth);
  FCrossHair.SetLineType(psDot);
  FCrossHair.SetLineWid(1);
  FCrossHair.OnChange = [this](TObject*) { UpdatePicture(); };
  TCustomControl::SetBounds(0, 0, 300, 75);
  LayoutScale();
}

// Detaches the two handlers that capture this, so that no change notice reaching the colour array
// or cross-hair from here on calls UpdatePicture on a control being destroyed.
TColorScale::~TColorScale() {
  FColorArray->OnChange = nullptr;
  FCrossHair.OnChange = nullptr;
}

// ---- Range and colours --------------------------------------------------------------------

void TColorScale::ApplyRange(double Low, double High, bool Colors) {
  FScale->SetRange(Low, High);
  FScaleRangeLow = FScale->RangeLow();
  FScaleRangeHigh = FScale->RangeHigh();
  if (Colors) {
    FColorLow = FScaleRangeLow;
    FColorHigh = FScaleRangeHigh;
  }
}

// Both range fields are re-read because moving one end on the scale may change the other. The
// colour limits are left alone, so the coloured stretch of the bar keeps its values while the axis
// moves under it.
void TColorScale::SetScaleRangeLow(double Value) {
  if (!Usable(Value) || Value == FScaleRangeLow) return;
  FScale->SetRangeLow(Value);
  FScaleRangeLow = FScale->RangeLow();
  FScaleRangeHigh = FScale->RangeHigh();
  UpdatePicture();
}

void TColorScale::SetScaleRangeHigh(double Value) {
  if (!Usable(Value) || Value == FScaleRangeHigh) return;
  FScale->SetRangeHigh(Value);
  FScaleRangeLow = FScale->RangeLow();
  FScaleRangeHigh = FScale->RangeHigh();
  UpdatePicture();
}

// Keeps FColorLow <= FColorHigh by pushing the high limit up. With low 0 and high 10,
// SetColorLow(15) leaves both limits at 15.
void TColorScale::SetColorLow(double Value) {
  if (!Usable(Value) || Value == FColorLow) return;
  FColorLow = Value;
  if (FColorLow > FColorHigh) FColorHigh = FColorLow;
  UpdatePicture();
}

// The mirror of SetColorLow: a high limit set below the low one drags the low limit down with it.
void TColorScale::SetColorHigh(double Value) {
  if (!Usable(Value) || Value == FColorHigh) return;
  FColorHigh = Value;
  if (FColorHigh < FColorLow) FColorLow = FColorHigh;
  UpdatePicture();
}

// Sets the axis and the colour limits together. Equal ends are widened by one each way, so (5, 5)
// becomes 4..6 and the range never has zero span. The fields take the arguments directly and are
// not read back from the scale.
void TColorScale::SetScaleRange(double lowval, double highval) {
  if (!Usable(lowval) || !Usable(highval)) return;
  if (lowval == highval) {
    highval += 1;
    lowval -= 1;
  }
  FScale->SetRange(lowval, highval);
  FScaleRangeLow = FColorLow = lowval;
  FScaleRangeHigh = FColorHigh = highval;
  UpdatePicture();
}

void TColorScale::SetExtendColors(bool Value) {
  if (Value == FExtendColors) return;
  FExtendColors = Value;
  UpdatePicture();
}

// ---- Layout -------------------------------------------------------------------------------

void TColorScale::LayoutScale() {
  FScale->SetBounds(0, 0, Width(), Height());
  if (Horizontal()) {
    FScale->SetScaleType(sctXT);
    FScale->SetMarginTop(Height() - FMarginBottom);
    FScale->SetMarginLeft(FMarginLeft);
    FScale->SetMarginRight(FMarginRight);
  } else {
    FScale->SetScaleType(sctYL);
    FScale->SetMarginLeft(Width() - FMarginRight);
    FScale->SetMarginTop(FMarginTop);
    FScale->SetMarginBottom(FMarginBottom);
  }
}

void TColorScale::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) {
  // Worked out before the base call, because afterwards Width() and Height() already hold the new
  // size. Negative sizes compare as zero, so a call that only moves the control skips the relayout
  // and repaint.
  const bool Resized = std::max(AWidth, 0) != Width() || std::max(AHeight, 0) != Height();
  TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  if (!Resized) return;
  LayoutScale();
  UpdatePicture();
}

void TColorScale::SetFramedColorScale(bool Value) {
  if (Value == FFramedColorScale) return;
  FFramedColorScale = Value;
  UpdatePicture();
}

void TColorScale::SetOrientation(TColScaleOrientation Value) {
  if (Value == FOrientation) return;
  FOrientation = Value;
  LayoutScale();
  UpdatePicture();
}

// Each margin leaves at least one pixel of bar between itself and the opposite margin.
void TColorScale::SetMarginTop(int32_t Value) {
  // Example: with Height 75 and FMarginBottom 40, the top margin is held to 0..34.
  Value = std::max(0, std::min(Value, Height() - FMarginBottom - 1));
  if (Value == FMarginTop) return;
  FMarginTop = Value;
  // In horizontal layout the scale's top margin comes from the bottom margin, so only a vertical
  // layout passes this one on.
  if (!Horizontal()) FScale->SetMarginTop(Value);
  UpdatePicture();
}

void TColorScale::SetMarginBottom(int32_t Value) {
  Value = std::max(0, std::min(Value, Height() - FMarginTop - 1));
  if (Value == FMarginBottom) return;
  FMarginBottom = Value;
  // Horizontal layout keeps the scale's top edge on the bar's bottom edge, as LayoutScale does.
  if (Horizontal())
    FScale->SetMarginTop(Height() - Value);
  else
    FScale->SetMarginBottom(Value);
  UpdatePicture();
}

void TColorScale::SetMarginLeft(int32_t Value) {
  Value = std::max(0, std::min(Value, Width() - FMarginRight - 1));
  if (Value == FMarginLeft) return;
  FMarginLeft = Value;
  // In vertical layout the left margin shapes only the bar; the scale's left margin follows the
  // right margin.
  if (Horizontal()) FScale->SetMarginLeft(Value);
  UpdatePicture();
}

void TColorScale::SetMarginRight(int32_t Value) {
  Value = std::max(0, std::min(Value, Width() - FMarginLeft - 1));
  if (Value == FMarginRight) return;
  FMarginRight = Value;
  if (Horizontal())
    FScale->SetMarginRight(Value);
  else
    FScale->SetMarginLeft(Width() - Value);
  UpdatePicture();
}

void TColorScale::SetMinTicks(int32_t Value) {
  // The tick minimum is held to 2..10 before it is compared, so out-of-range requests that clamp
  // to the current value do nothing.
  Value = std::clamp(Value, 2, 10);
  if (Value == FScale->MinTicks()) return;
  FScale->SetMinTicks(Value);
  UpdatePicture();
}

// ---- Looks --------------------------------------------------------------------------------

void TColorScale::SetColorSclBkgd(TColor Value) {
  if (Value == FColorSclBkgd) return;
  FColorSclBkgd = Value;
  UpdatePicture();
}

void TColorScale::SetColorOfScale(TColor Value) {
  if (Value == FColorOfScale) return;
  FColorOfScale = Value;
  UpdatePicture();
}

// The frame's light and grey colours follow the scheme: system button colours for csSystem, fixed
// white and grey otherwise.
void TColorScale::SetColorScheme(TColorScheme Value) {
  if (Value == FColorScheme) return;
  FColorScheme = Value;
  FFrameColorLight = Value == csSystem ? clBtnHighlight : clWhite;
  FFrameColorGray = Value == csSystem ? clBtnShadow : clGray;
  UpdatePicture();
}

void TColorScale::SetFrameStyle(TFrameStyle Value) {
  if (Value == FFrameStyle) return;
  FFrameStyle = Value;
  UpdatePicture();
}

void TColorScale::SetAntialiasing(bool Value) {
  if (Value == FAntialiasing) return;
  FAntialiasing = Value;
  UpdatePicture();
}

void TColorScale::SetCaption(const std::string& Value) {
  if (Value == FCaption) return;
  FCaption = Value;
  UpdatePicture();
}

void TColorScale::SetCaptionColor(TColor Value) {
  if (Value == FCaptionColor) return;
  FCaptionColor = Value;
  UpdatePicture();
}

void TColorScale::SetCaptionPosX(int32_t Value) {
  if (Value == FCaptionPosX) return;
  FCaptionPosX = Value;
  UpdatePicture();
}

void TColorScale::SetCaptionPosY(int32_t Value) {
  if (Value == FCaptionPosY) return;
  FCaptionPosY = Value;
  UpdatePicture();
}

void TColorScale::SetCaptionSize(int32_t Value) {
  if (Value == FCaptionSize) return;
  FCaptionSize = Value;
  UpdatePicture();
}

void TColorScale::SetCaptionStyle(TFontStyles Value) {
  if (Value == FCaptionStyle) return;
  FCaptionStyle = Value;
  UpdatePicture();
}

// Runs even when the value is equal. The handler is detached during the copy so that copying the
// properties raises no repaints; one UpdatePicture follows at the end.
void TColorScale::SetCrossHair(const TCrossHair& Value) {
  const TNotifyEvent Handler = FCrossHair.OnChange;
  FCrossHair.OnChange = nullptr;
  FCrossHair.Assign(Value);
  FCrossHair.OnChange = Handler;
  UpdatePicture();
}

// Turning suppression off repaints once, to catch up on the changes that were skipped while it was
// on. Turning it on leaves the current picture as it is.
void TColorScale::SetSuppressPaint(bool Value) {
  if (Value == FSuppressPaint) return;
  FSuppressPaint = Value;
  if (!Value) UpdatePicture();
}

// A source that is not a TColorScale goes to the base class. Self-assignment is a no-op. The event
// handlers are copied along with the settings.
void TColorScale::Assign(const TPersistent& Source) {
  const auto* S = dynamic_cast<const TColorScale*>(&Source);
  if (S == nullptr) {
    TCustomControl::Assign(Source);
    return;
  }
  if (S == this) return;
  FFrameStyle = S->FFrameStyle;
  FAntialiasing = S->FAntialiasing;
  FFrameColorLight = S->FFrameColorLight;
  FFrameColorGray = S->FFrameColorGray;
  FColorScheme = S->FColorScheme;
  OnDataRendered = S->OnDataRendered;
  FCaption = S->FCaption;
  FCaptionColor = S->FCaptionColor;
  FCaptionPosX = S->FCaptionPosX;
  FCaptionPosY = S->FCaptionPosY;
  FCaptionSize = S->FCaptionSize;
  FCaptionStyle = S->FCaptionStyle;
  FScaleRangeLow = S->FScaleRangeLow;
  FScaleRangeHigh = S->FScaleRangeHigh;
  {
    // Keeps the cross-hair reporting to this control's own handler whatever Assign does to its
    // OnChange.
    const TNotifyEvent Handler = FCrossHair.OnChange;
    FCrossHair.Assign(S->FCrossHair);
    FCrossHair.OnChange = Handler;
  }
  FExtendColors = S->FExtendColors;
  FMarginTop = S->FMarginTop;
  FMarginBottom = S->FMarginBottom;
  FMarginLeft = S->FMarginLeft;
  FMarginRight = S->FMarginRight;
  FMouseAction = S->FMouseAction;
  FZoomPanMode = S->FZoomPanMode;
  FFramedColorScale = S->FFramedColorScale;
  FColorLow = S->FColorLow;
  FColorHigh = S->FColorHigh;
  FOrientation = S->FOrientation;
  FColorSclBkgd = S->FColorSclBkgd;
  FColorOfScale = S->FColorOfScale;
  OnMouseMoveInScale = S->OnMouseMoveInScale;
  OnCrossHairMove = S->OnCrossHairMove;
  OnZoomPan = S->OnZoomPan;
  // The inner scale takes the other's settings but keeps drawing onto this control's bitmap,
  // laid out for this control's size.
  FScale->Assign(*S->FScale);
  FScale->UseForeignCanvas(&FBmp.Canvas(), 0, 0);
  LayoutScale();
  // Detached during the copy so that only the final UpdatePicture repaints.
  const TNotifyEvent Handler = FColorArray->OnChange;
  FColorArray->OnChange = nullptr;
  FColorArray->Assign(*S->FColorArray);
  FColorArray->OnChange = Handler;
  UpdatePicture();
}

// ---- Mapping ------------------------------------------------------------------------------

TColor TColorScale::ValueToColor(double v) const {
  // NaN maps to the background colour. The index is N times the value's fraction of the colour
  // range, clamped to 1..N, so values beyond the limits take the end colours. With N 256, limits
  // 0..10 and v 2.5: a = 64, giving ColorElem(64). A zero-width colour range gives the middle
  // entry.
  if (std::isnan(v)) return FColorSclBkgd;
  const int32_t N = FColorArray->Size();
  const double r = FColorHigh - FColorLow;
  double a = r == 0 ? N / 2.0 : N * (v - FColorLow) / r;
  a = std::clamp(a, 1.0, static_cast<double>(N));
  return FColorArray->ColorElem(RoundInt(a));
}

double TColorScale::ColorToValue(TColor cl) const {
  double Distance = 0;
  // This is the inverse of ValueToColor, based on the index ColorToIndex reports; the distance it
  // fills in is not used. With N 256, I 64 and limits 0..10, the result is 2.5.
  const int32_t I = FColorArray->ColorToIndex(cl, Distance);
  return FColorLow + static_cast<double>(I) / FColorArray->Size() * (FColorHigh - FColorLow);
}

// ---- Painting -----------------------------------------------------------------------------

void TColorScale::UpdatePicture() {
  // While painting is suppressed, nothing is drawn at all. On a form it asks for a repaint, and
  // Paint then renders and copies. Without a form it renders straight into FBmp, so CopyToBitMap
  // still finds a current picture.
  if (FSuppressPaint) return;
  if (ParentForm() != nullptr)
    Repaint();
  else
    Render();
}

void TColorScale::Paint() {
  // At design time it paints even when hidden or suppressed. Each paint renders afresh before the
  // bitmap is copied to the screen.
  const bool Designing = ComponentState().Contains(csDesigning);
  if ((!Visible() || FSuppressPaint) && !Designing) return;
  Render();
  Canvas().Draw(0, 0, FBmp);
}

void TColorScale::CopyToBitMap(TBitmap* ABitmap, int32_t PosX, int32_t PosY) {
  if (ABitmap == nullptr) return;
  // A negative position sizes the target to the control and draws at its origin. Otherwise it
  // draws at the given point without resizing. Either way the last rendered picture is copied;
  // nothing is re-rendered.
  if (PosX < 0 || PosY < 0) {
    ABitmap->SetSize(Width(), Height());
    PosX = PosY = 0;
  }
  ABitmap->Canvas().Draw(PosX, PosY, FBmp);
}

// The bar: one line per pixel column (row) in the colour of its value; a palette index is
// the pixel's fraction of the way from ColorLow's pixel to ColorHigh's, times N.
void TColorScale::DrawBar(TCanvas& Cv) {
  const int32_t W = Width(), H = Height();
  const int32_t N = FColorArray->Size();
  // Nothing is drawn when the bar has no area or the palette is empty.
  if (BarWidth() <= 0 || BarHeight() <= 0 || N < 1) return;
  // These are the pixels of the two colour limits. They may lie outside the window, and are
  // clamped to it below as a and d.
  const int32_t b = ValueToPixel(FColorLow), c = ValueToPixel(FColorHigh);
  // Uses the unclamped b and c, so a colour range reaching past the window still colours the
  // visible pixels correctly. With b 10, c 210, N 100 and p 110, the index is 50. There is no
  // division by zero: b == c forces a == d, which returns the middle entry first.
  const auto IndexAt = [&](int32_t p, int32_t a, int32_t d) {
    if (a == d) return N / 2;
    return std::clamp(RoundInt(static_cast<long double>(p - b) / (c - b) * N), 1, N);
  };
  if (Horizontal()) {
    const int32_t Lo = FMarginLeft, Hi = W - FMarginRight - 1;
    const int32_t a = std::clamp(b, Lo, Hi), d = std::clamp(c, Lo, Hi);
    const auto Column = [&](int32_t X, TColor Color) {
      Cv.Brush().SetColor(Color);
      Cv.FillRect({X, FMarginTop, X + 1, H - FMarginBottom});
    };
    // A reversed axis puts ColorHigh left of ColorLow; the columns between are painted
    // whichever way round they lie.
    for (int32_t X = std::min(a, d); X <= std::max(a, d); ++X)
      Column(X, FColorArray->ColorElem(IndexAt(X, a, d)));
    // The window's stretches beyond the colour range take the first (low side) and last (high
    // side) palette entries. Without this they keep the background colour.
    if (FExtendColors) {
      if (Lo < a)
        for (int32_t X = Lo; X <= a; ++X) Column(X, FColorArray->ColorElem(1));
      if (d < W - FMarginRight)
        for (int32_t X = d; X <= W - FMarginRight; ++X) Column(X, FColorArray->ColorElem(N));
    }
  } else {
    // Vertical layout: higher values sit at smaller Y, so the bar is painted from the bottom up,
    // the stretch below a gets entry 1 and the stretch above d gets entry N.
    const int32_t Lo = FMarginTop, Hi = H - FMarginBottom - 1;
    const int32_t a = std::clamp(b, Lo, Hi), d = std::clamp(c, Lo, Hi);
    const auto Row = [&](int32_t Y, TColor Color) {
      Cv.Brush().SetColor(Color);
      Cv.FillRect({FMarginLeft, Y, W - FMarginRight, Y + 1});
    };
    for (int32_t Y = std::max(a, d); Y >= std::min(a, d); --Y)
      Row(Y, FColorArray->ColorElem(IndexAt(Y, a, d)));
    if (FExtendColors) {
      if (a < H - FMarginBottom)
        for (int32_t Y = a; Y <= H - FMarginBottom; ++Y) Row(Y, FColorArray->ColorElem(1));
      if (Lo < d)
        for (int32_t Y = Lo; Y <= d; ++Y) Row(Y, FColorArray->ColorElem(N));
    }
  }
  // A clear brush makes Rectangle draw only the outline over the bar. The brush is set back to
  // solid afterwards for the drawing that follows.
  if (FFramedColorScale) {
    Cv.Pen().SetColor(FColorOfScale);
    Cv.Pen().SetStyle(psSolid);
    Cv.Brush().SetStyle(bsClear);
    if (Horizontal())
      Cv.Rectangle(FMarginLeft, FMarginTop, W - FMarginRight, H - FMarginBottom + 1);
    else
      Cv.Rectangle(FMarginLeft, FMarginTop, W - FMarginRight + 1, H - FMarginBottom);
    Cv.Brush().SetStyle(bsSolid);
  }
}

void TColorScale::DrawCrossHairLine(TCanvas& Cv) {
  // A horizontal bar uses PosX and a vertical bar uses PosY.
  if (FCrossHair.Mode() == chOff || BarWidth() <= 0 || BarHeight() <= 0) return;
  const int32_t W = Width(), H = Height();
  // The cross-hair marks exact pixels (a wide one would get round ends anti-aliased).
  const TAntialiasScope Exact(Cv, false);
  Cv.Brush().SetColor(clWhite);
  Cv.Pen().SetColor(FCrossHair.Color());
  Cv.Pen().SetWidth(FCrossHair.LineWid());
  Cv.Pen().SetStyle(FCrossHair.LineType());
  // The ends are pulled in by half the pen width to keep a wide line inside the bar. With LineWid
  // 3, HW is 1 and a horizontal bar's line runs from FMarginTop + 2 to H - FMarginBottom - 1.
  const int32_t HW = FCrossHair.LineWid() / 2;
  if (Horizontal()) {
    const int32_t P = ValueToPixel(FCrossHair.PosX());
    Cv.MoveTo(P, FMarginTop + HW + 1);
    Cv.LineTo(P, H - FMarginBottom - HW);
  } else {
    const int32_t P = ValueToPixel(FCrossHair.PosY());
    Cv.MoveTo(FMarginLeft + HW + 1, P);
    Cv.LineTo(W - FMarginRight - HW, P);
  }
  // The pen is set back to width 1 and solid for the frame that Render draws next.
  Cv.Pen().SetWidth(1);
  Cv.Pen().SetStyle(psSolid);
}

void TColorScale::Render() {
  const int32_t W = Width(), H = Height();
  // The bitmap gets the control's size at the pixel ratio of its screen canvas.
  FBmp.SetLogicalSize(W, H, Canvas().PixelRatio());
  TCanvas& Cv = FBmp.Canvas();
  Cv.SetAntialiasing(FAntialiasing);
  Cv.Pen().SetColor(FColorSclBkgd);
  Cv.Pen().SetStyle(psSolid);
  Cv.Pen().SetWidth(1);
  Cv.Brush().SetColor(FColorSclBkgd);
  Cv.Brush().SetStyle(bsSolid);
  Cv.FillRect({0, 0, W, H});
  // The order sets the layering: background, bar, scale, caption, the OnDataRendered hook,
  // cross-hair, frame. Whatever the hook draws therefore lies under the cross-hair and the frame.
  DrawBar(Cv);
  // The scale's font, colour and smoothing are kept on this control, so they are pushed to the
  // scale on every render.
  FScale->Font().Assign(Font());
  FScale->SetColorScale(FColorOfScale);
  FScale->SetAntialiasing(FAntialiasing);
  FScale->ForcePaint();
  if (!FCaption.empty()) {
    Cv.SetFont(Font());
    Cv.Font().SetSize(FCaptionSize);
    Cv.Font().SetStyle(FCaptionStyle);
    Cv.Font().SetColor(FCaptionColor);
    Cv.Brush().SetStyle(bsClear);
    Cv.TextOut(FCaptionPosX, FCaptionPosY, FCaption);
    Cv.Brush().SetStyle(bsSolid);
  }
  if (OnDataRendered) OnDataRendered(this, Cv);
  DrawCrossHairLine(Cv);
  DrawFrame(Cv, FFrameStyle, 0, 0, W - 1, H - 1, FFrameColorLight, clSilver, FFrameColorGray,
            clBlack, clBlack);
}

// ---- Mouse --------------------------------------------------------------------------------

void TColorScale::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  // Only a left press in maZoomPanColors mode starts a drag. MouseMove measures from this anchor
  // and from the range at the press, not step by step.
  if (Button != mbLeft || FMouseAction != maZoomPanColors) return;
  FAnchorX = X;
  FAnchorY = Y;
  FAnchorLow = FScale->RangeLow();
  FAnchorHigh = FScale->RangeHigh();
  // The zones are 42 % low end, 16 % pan, 42 % high end. With bar width 200 and left margin 10: X
  // < 94 zooms the low end, X > 126 zooms the high end, and anything between pans.
  if (Horizontal()) {
    const int32_t W = BarWidth();
    if (X < FMarginLeft + RoundInt(0.42L * W))
      FZoomPanMode = zpmColZoomLeft;
    else if (X > FMarginLeft + RoundInt(0.58L * W))
      FZoomPanMode = zpmColZoomRight;
    else
      FZoomPanMode = zpmPan;
  } else {
    // The high end is at the top.
    const int32_t H = BarHeight();
    // Because the high end is at the top, the top zone zooms the high end.
    if (Y < FMarginTop + RoundInt(0.42L * H))
      FZoomPanMode = zpmColZoomRight;
    else if (Y > FMarginTop + RoundInt(0.58L * H))
      FZoomPanMode = zpmColZoomLeft;
    else
      FZoomPanMode = zpmPan;
  }
}

void TColorScale::MouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  const bool Left = Shift.Contains(ssLeft);
  if (Left && FMouseAction == maZoomPanColors) {
    const int32_t Extent = Horizontal() ? BarWidth() : BarHeight();
    // An empty bar has no pixel-to-value ratio: the drag does nothing.
    if (BarWidth() > 0 && BarHeight() > 0) {
      // The drag distance in pixels becomes a value shift of Span per Extent. For a vertical bar
      // the Y difference is reversed, because upward means higher values.
      const double Span = FScale->RangeHigh() - FScale->RangeLow();
      const double s = Horizontal() ? static_cast<double>(X - FAnchorX) * Span / Extent
                                    : static_cast<double>(FAnchorY - Y) * Span / Extent;
      double Lo = FAnchorLow, Hi = FAnchorHigh;
      // Pan moves both ends; each zoom mode moves only its own end. With span 100 and extent 200,
      // a drag of 20 px to the right gives s = 10, so a pan of 0..100 becomes -10..90.
      if (FZoomPanMode != zpmColZoomRight) Lo = FAnchorLow - s;
      if (FZoomPanMode != zpmColZoomLeft) Hi = FAnchorHigh - s;
      // A zoom dragged onto or past the fixed end would collapse or turn the range.
      const bool Kept = (Hi - Lo > 0) == (FAnchorHigh - FAnchorLow > 0);
      // Moves that give non-finite, equal or turned-round ends are dropped, and the last accepted
      // range stays.
      if (Usable(Lo) && Usable(Hi) && Lo != Hi && Kept) {
        ApplyRange(Lo, Hi, true);
        UpdatePicture();
      }
    }
  }
  if (FMouseAction == maDragCrossH) {
    if (Left && FCrossHair.Mode() != chOff) {
      // The first move with the left button held only arms the drag; the cross-hair moves from the
      // next one on. A move with the button up disarms it again.
      if (FLeftButtonDown) {
        const double v = FScale->ConvertPixelToScale(Horizontal() ? X : Y);
        const double Lo = std::min(FScale->RangeLow(), FScale->RangeHigh());
        const double Hi = std::max(FScale->RangeLow(), FScale->RangeHigh());
        // The position is clamped to the scale's range, whichever way round its ends lie.
        const double Pos = std::clamp(v, Lo, Hi);
        // The handler is detached so that SetPos raises no repaint of its own. One UpdatePicture
        // follows, and then OnCrossHairMove is raised.
        const TNotifyEvent Handler = FCrossHair.OnChange;
        FCrossHair.OnChange = nullptr;
        FCrossHair.SetPos(Pos, Pos);
        FCrossHair.OnChange = Handler;
        UpdatePicture();
        if (OnCrossHairMove) OnCrossHairMove(this);
      }
      FLeftButtonDown = true;
    } else if (!Left) {
      FLeftButtonDown = false;
    }
  }
  if (OnMouseMoveInScale) {
    const double v = FScale->ConvertPixelToScale(Horizontal() ? X : Y);
    // The value is reported even outside the bar. InScale includes the window's edge pixels.
    const bool InScale = FMarginLeft <= X && X <= Width() - FMarginRight && FMarginTop <= Y &&
                         Y <= Height() - FMarginBottom;
    OnMouseMoveInScale(this, InScale, Shift, v);
  }
}

// The control raises no mouse-up event of its own: only the end of a colour drag is told.
void TColorScale::MouseUp(TMouseButton Button, TShiftState, int32_t, int32_t) {
  if (Button == mbLeft && FMouseAction == maZoomPanColors && OnZoomPan) OnZoomPan(this);
}

} // namespace zef

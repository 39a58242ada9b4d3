// TScaleGauge: settings, the layout of the inner scale, painting (background, scale, index,
// cover, caption, frames) and the mouse report.
#include <algorithm>
#include <cmath>

#include "ZEF_Gauge.h"
#include "ZEF_zefcolors.h"
#include "graphics/canvasscope.h"
#include "rtl/exceptions.h"

namespace zef {

namespace {

// The window always keeps this many pixels when a margin is set.
constexpr int32_t kMinWindow = 20;
// Rows (columns) beside the axis line that the scale leaves free for the index.
constexpr int32_t kIndexStrip = 10;
// Stands in for both background colours while the control is disabled.
constexpr TColor kGreyBackground = 0xE9E7EE;
// Stands in for the scale and index colours while the control is disabled.
constexpr TColor kGreyDrawing = 0x808080;

bool Finite(double V) { return std::isfinite(V); }

void LineSeg(TCanvas& Cv, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  Cv.MoveTo(X1, Y1);
  Cv.LineTo(X2, Y2);
}

} // namespace

// The ApplyLayout guard lets nothing through until FCreated is set. The flag is set only after the
// inner scale is set up and the control is sized, and then the layout is applied once explicitly.
TScaleGauge::TScaleGauge(TComponent* AOwner)
    : TCustomControl(AOwner), FScale(std::make_unique<TScale>(nullptr)) {
  FScale->SetName("GaugeScale");
  FScale->SetIsHelperComponent(true);
  FScale->SetTransparent(true);
  FScale->SetFrameStyle(fsNone);
  FScale->UseForeignCanvas(&FBmp.Canvas(), 0, 0);
  FScale->SetRange(FMin, FMax);
  TCustomControl::SetBounds(0, 0, 300, 75);
  FCreated = true;
  ApplyLayout();
}

TScaleGauge::~TScaleGauge() = default;

// Only invalidates; the drawing itself happens later, in Paint.
void TScaleGauge::Changed() { Invalidate(); }

// ---- Layout -------------------------------------------------------------------------------

void TScaleGauge::ApplyLayout() {
  // Does nothing until the constructor has set FCreated.
  if (!FCreated) return;
  TScale& S = *FScale;
  S.SetBounds(0, 0, Width(), Height());
  S.SetScaleType(Horizontal() ? sctXB : sctYR);
  S.SetMarginLeft(FMarginLeft);
  S.SetMarginTop(FMarginTop);
  // The index side (bottom for horizontal, right for vertical) gets kIndexStrip extra margin, so
  // the scale leaves that strip for the index.
  S.SetMarginRight(FMarginRight + (Horizontal() ? 0 : kIndexStrip));
  S.SetMarginBottom(FMarginBottom + (Horizontal() ? kIndexStrip : 0));
  // Recomputes the scale's pixel mapping now, so ConvertToPixelCoords is current before the next
  // paint.
  S.CalcTransform();
}

void TScaleGauge::ApplyRange() {
  // A fixed dial shows Min..Max and moves the index. Otherwise the scale moves and FValue stays
  // centred. Linear: Min 0, Max 100, value 30 gives -20..80. Logarithmic: Min 1, Max 100 gives
  // Half 10, so value 5 gives 0.5..50.
  if (FFixedDial) {
    FScale->SetRange(FMin, FMax);
  } else if (FLogarithmic) {
    const double Half = std::sqrt(FMax / FMin);
    FScale->SetRange(FValue / Half, FValue * Half);
  } else {
    const double Half = std::abs(FMax - FMin) / 2;
    FScale->SetRange(FValue - Half, FValue + Half);
  }
}

void TScaleGauge::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) {
  TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  ApplyLayout();
}

// ---- Value and range ----------------------------------------------------------------------

double TScaleGauge::Clamped(double Value) const {
  // Works with either end larger, since it orders the two ends first.
  return std::clamp(Value, std::min(FMin, FMax), std::max(FMin, FMax));
}

void TScaleGauge::SetValue(double Value) {
  // NaN is ignored, while infinities clamp to the ends. A moving dial is re-centred on the new
  // value.
  if (std::isnan(Value)) return;
  Value = Clamped(Value);
  if (Value == FValue) return;
  FValue = Value;
  if (!FFixedDial) ApplyRange();
  Changed();
}

void TScaleGauge::SetMin(double Value) { SetRangeEnd(FMin, FMax, Value); }

void TScaleGauge::SetMax(double Value) { SetRangeEnd(FMax, FMin, Value); }

// Serves both SetMin and SetMax through references. It refuses non-finite values, values <= 0 in
// logarithmic mode, and unchanged values. Equal ends push the other end to End + 1: SetMax(5) with
// Min 5 makes Min 6. The value is re-clamped and the range reapplied afterwards.
void TScaleGauge::SetRangeEnd(double& End, double& Other, double Value) {
  if (!Finite(Value) || (FLogarithmic && Value <= 0) || Value == End) return;
  End = Value;
  if (End == Other) Other = End + 1;
  FValue = Clamped(FValue);
  ApplyRange();
  Changed();
}

void TScaleGauge::SetLogarithmic(bool Value) {
  // Switching on is refused unless both ends are positive.
  if (Value == FLogarithmic || (Value && !(FMin > 0 && FMax > 0))) return;
  FLogarithmic = Value;
  // The range first: a logarithmic scale refuses to switch on over a non-positive range.
  ApplyRange();
  FScale->SetLogarithmic(Value);
  // Applied again once the scale is in its new mode, so the scale ends up with the gauge's range.
  ApplyRange();
  Changed();
}

void TScaleGauge::SetFixedDial(bool Value) {
  if (Value == FFixedDial) return;
  FFixedDial = Value;
  // The range and layout are both redone for the new mode.
  ApplyRange();
  ApplyLayout();
  Changed();
}

void TScaleGauge::SetGaugeZero(double Value) {
  // The zero is used only by the dual-colour band, so the range is left alone.
  if (std::isnan(Value) || Value == FGaugeZero) return;
  FGaugeZero = Value;
  Changed();
}

// ---- Looks --------------------------------------------------------------------------------

void TScaleGauge::SetOrientation(TGaugeOrientation Value) {
  if (Value == FOrientation) return;
  FOrientation = Value;
  ApplyLayout();
  Changed();
}

void TScaleGauge::SetColorScheme(TColorScheme Value) {
  if (Value == FColorScheme) return;
  FColorScheme = Value;
  FFrameColorLight = Value == csSystem ? clBtnHighlight : clWhite;
  FFrameColorGray = Value == csSystem ? clBtnShadow : clGray;
  // The dark frame colour is black under every scheme.
  FFrameColorDark = clBlack;
  Changed();
}

void TScaleGauge::SetMargin(int32_t& Field, int32_t Value, int32_t Other, int32_t Extent) {
  // Keeps at least kMinWindow pixels between the two opposite margins. With Width 300 and right
  // margin 50, the left margin tops out at 230. When even that is impossible, the margin becomes
  // 0.
  Value = std::max(0, std::min(Value, Extent - Other - kMinWindow));
  if (Value == Field) return;
  Field = Value;
  ApplyLayout();
  Changed();
}

void TScaleGauge::SetMarginLeft(int32_t Value) {
  SetMargin(FMarginLeft, Value, FMarginRight, Width());
}
void TScaleGauge::SetMarginRight(int32_t Value) {
  SetMargin(FMarginRight, Value, FMarginLeft, Width());
}
void TScaleGauge::SetMarginTop(int32_t Value) {
  SetMargin(FMarginTop, Value, FMarginBottom, Height());
}
void TScaleGauge::SetMarginBottom(int32_t Value) {
  SetMargin(FMarginBottom, Value, FMarginTop, Height());
}

void TScaleGauge::SetMinTicks(int32_t Value) {
  if (Value == FMinTicks) return;
  FMinTicks = Value;
  FScale->SetMinTicks(Value);
  Changed();
}

void TScaleGauge::SetShortTicks(bool Value) {
  if (Value == FShortTicks) return;
  FShortTicks = Value;
  FScale->SetShortTicks(Value);
  Changed();
}

void TScaleGauge::SetEnabled(bool Value) {
  TCustomControl::SetEnabled(Value);
  // Repaints at once, so the grey disabled colours (or the normal ones) show.
  Refresh();
}

// ---- Operations ---------------------------------------------------------------------------

double TScaleGauge::ConvertPixelToScale(int32_t PixelCoord) const {
  return FScale->ConvertPixelToScale(PixelCoord);
}

int32_t TScaleGauge::IndexPosition() const {
  // On a fixed dial the index sits at the value's pixel. Otherwise it stays at the window's
  // centre, since the scale is centred on the value: Width 300 with margins 10 and 10 gives 150.
  if (FFixedDial) return FScale->ConvertToPixelCoords(FValue);
  return Horizontal() ? FMarginLeft + (Width() - FMarginLeft - FMarginRight) / 2
                      : FMarginTop + (Height() - FMarginTop - FMarginBottom) / 2;
}

void TScaleGauge::Assign(const TPersistent& Source) {
  // Copies only the frames, smoothing, enabled state, value, colours and scheme. The value is
  // clamped to this gauge's own Min and Max, and the range is reapplied to fit it.
  const auto* G = dynamic_cast<const TScaleGauge*>(&Source);
  if (G == nullptr) {
    TCustomControl::Assign(Source);
    return;
  }
  FFrameStyleOuter = G->FFrameStyleOuter;
  FFrameStyleInner = G->FFrameStyleInner;
  FAntialiasing = G->FAntialiasing;
  TCustomControl::SetEnabled(G->Enabled());
  FValue = Clamped(G->FValue);
  ApplyRange();
  FColorBg1 = G->FColorBg1;
  FColorBg2 = G->FColorBg2;
  FFrameColorLight = G->FFrameColorLight;
  FFrameColorGray = G->FFrameColorGray;
  FFrameColorDark = G->FFrameColorDark;
  FColorScheme = G->FColorScheme;
  Changed();
}

// ---- Painting -----------------------------------------------------------------------------

void TScaleGauge::Paint() {
  if (!Visible() && !ComponentState().Contains(csDesigning)) return;
  // The bitmap takes the screen canvas's pixel ratio before DrawTo sizes it.
  FBmp.SetPixelRatio(Canvas().PixelRatio());
  DrawTo(FBmp);
  Canvas().Draw(0, 0, FBmp);
}

void TScaleGauge::DrawTo(TBitmap& Bmp) {
  const int32_t W = Width(), H = Height();
  // The bitmap is sized even for an empty control, before the early return.
  Bmp.SetLogicalSize(std::max(W, 0), std::max(H, 0), Bmp.PixelRatio());
  if (W <= 0 || H <= 0) return;
  const bool On = Enabled();
  const TColor Bg1 = On ? FColorBg1 : kGreyBackground;
  const TColor Bg2 = On ? FColorBg2 : kGreyBackground;
  const TColor ScaleColor = On ? FColorScale : kGreyDrawing;
  const TColor Index1 = On ? FColorIndex1 : kGreyDrawing;
  const TColor Index2 = On ? FColorIndex2 : kGreyDrawing;
  const TColor FontColor = On ? Font().Color() : clGray;
  const TColor CaptionColor = On ? FCaptionColor : clGray;
  const int32_t ML = FMarginLeft, MR = FMarginRight, MT = FMarginTop, MB = FMarginBottom;
  // A control shrunk below its margins has no window: nothing is drawn inside it.
  const bool HasWindow = W - ML - MR > 0 && H - MT - MB > 0;
  TCanvas& Cv = Bmp.Canvas();
  const TAntialiasScope Smooth(Cv, FAntialiasing);
  Cv.Pen().SetStyle(psSolid);
  Cv.Pen().SetWidth(1);
  Cv.Brush().SetStyle(bsSolid);
  Cv.Pen().SetColor(Bg1);
  Cv.Brush().SetColor(Bg1);
  Cv.Rectangle(0, 0, W, H);
  if (HasWindow) {
    DrawBackground(Cv, Bg1, Bg2);
    TScale& S = *FScale;
    // The scale draws onto this bitmap's canvas, which need not be FBmp's, and is then pointed
    // back at FBmp.
    S.UseForeignCanvas(&Cv, 0, 0);
    S.Font().Assign(Font());
    S.Font().SetColor(FontColor);
    S.SetColorScale(ScaleColor);
    S.SetAntialiasing(FAntialiasing);
    S.ForcePaint();
    S.UseForeignCanvas(&FBmp.Canvas(), 0, 0);
    DrawIndex(Cv, IndexPosition(), Index1, Index2);
  }
  Cv.Pen().SetStyle(psSolid);
  Cv.Pen().SetColor(FColorCover);
  Cv.Brush().SetColor(FColorCover);
  Cv.Brush().SetStyle(bsSolid);
  // The four cover strips paint the margins, whatever was drawn there before.
  Cv.Rectangle(0, 0, ML, H);
  Cv.Rectangle(W - MR, 0, W, H);
  Cv.Rectangle(0, 0, W, MT);
  Cv.Rectangle(0, H - MB, W, H);
  if (!FCaption.empty()) {
    Cv.Font().Assign(Font());
    Cv.Font().SetSize(FCaptionSize);
    Cv.Font().SetStyle(FCaptionStyle);
    Cv.Font().SetColor(CaptionColor);
    Cv.Brush().SetStyle(bsClear);
    Cv.TextOut(FCaptionPosX, FCaptionPosY, FCaption);
    Cv.Brush().SetStyle(bsSolid);
  }
  // The inner frame outlines the window; the outer frame outlines the whole control.
  if (HasWindow)
    DrawFrame(Cv, FFrameStyleInner, ML, MT, W - MR - 1, H - MB - 1, FFrameColorLight, clSilver,
              FFrameColorGray, FFrameColorDark, clBlack);
  DrawFrame(Cv, FFrameStyleOuter, 0, 0, W - 1, H - 1, FFrameColorLight, clSilver, FFrameColorGray,
            FFrameColorDark, clBlack);
}

void TScaleGauge::DrawBackground(TCanvas& Cv, TColor C1, TColor C2) {
  const int32_t W = Width(), H = Height();
  // Called only when the window has area, so WW and WH are positive and the divisions in Shade are
  // sound. The lines run the full height (width), and the covers later hide their margin ends.
  const int32_t WW = W - FMarginLeft - FMarginRight, WH = H - FMarginTop - FMarginBottom;
  const auto Shade = [&](int32_t I, int32_t N, double Scale) {
    Cv.Pen().SetColor(InterpolateColor(C1, C2, Scale * I / N));
  };
  switch (FBackground) {
    case gbPlain: break; // the whole bitmap is in colour 1 already
    case gbVertGrad:
      for (int32_t x = 0; x <= WW; ++x) {
        Shade(x, WW, 1);
        LineSeg(Cv, FMarginLeft + x, 0, FMarginLeft + x, H);
      }
      break;
    case gbHorizGrad:
      for (int32_t y = 0; y <= WH; ++y) {
        Shade(y, WH, 1);
        LineSeg(Cv, 0, FMarginTop + y, W, FMarginTop + y);
      }
      break;
    case gbVertMidBand:
      for (int32_t x = 0; x <= WW / 2; ++x) {
        // The mid-band shading doubles the fraction so each half reaches colour 2 at the centre: x
        // = WW / 2 gives about 1.
        Shade(x, WW, 2);
        LineSeg(Cv, FMarginLeft + x, 0, FMarginLeft + x, H);
        LineSeg(Cv, W - FMarginRight - x, 0, W - FMarginRight - x, H);
      }
      break;
    case gbHorizMidBand:
      for (int32_t y = 0; y <= WH / 2; ++y) {
        Shade(y, WH, 2);
        LineSeg(Cv, 0, FMarginTop + y, W, FMarginTop + y);
        LineSeg(Cv, 0, H - FMarginBottom - y, W, H - FMarginBottom - y);
      }
      break;
  }
}

// ---- The index ----------------------------------------------------------------------------

void TScaleGauge::StripLine(TCanvas& Cv, int32_t Pos, int32_t From, int32_t To) {
  // A lies 11 pixels inside the index-side margin, at the start of the strip kept free for the
  // index. From and To are offsets into it, so Band's 1..8 covers A + 1..A + 8.
  const int32_t A = Horizontal() ? Height() - FMarginBottom - 11 : Width() - FMarginRight - 11;
  if (Horizontal())
    LineSeg(Cv, Pos, A + From, Pos, A + To);
  else
    LineSeg(Cv, A + From, Pos, A + To, Pos);
}

void TScaleGauge::Triangle(TCanvas& Cv, int32_t P, int32_t Base, int32_t Dir) {
  // Anti-aliased, it draws one smooth filled polygon in the pen colour with the same outline as
  // the rows below.
  if (FAntialiasing) {
    // The triangle the rows below fill, as one smooth shape in the pen's colour.
    const auto At = [&](int32_t Along, int32_t Row) {
      return Horizontal() ? TPoint{Along, Row} : TPoint{Row, Along};
    };
    const TPoint Tip = At(P, Base + Dir), Left = At(P - 5, Base + 10 * Dir);
    const TPoint Right = At(P + 5, Base + 10 * Dir);
    const TPoint Shape[] = {Tip, Left, Right};
    Cv.Brush().SetColor(Cv.Pen().Color());
    Cv.Brush().SetStyle(bsSolid);
    Cv.Polygon(Shape, 3);
    return;
  }
  // Ten rows stepping away from Base in direction Dir, each q / 2 wider on either side, so the tip
  // is at Base + Dir. Row 10 spans P - 5..P + 6.
  for (int32_t q = 1; q <= 10; ++q) {
    const int32_t Row = Base + Dir * q;
    if (Horizontal())
      LineSeg(Cv, P - q / 2, Row, P + q / 2 + 1, Row);
    else
      LineSeg(Cv, Row, P - q / 2, Row, P + q / 2 + 1);
  }
}

void TScaleGauge::Band(TCanvas& Cv, int32_t From, int32_t To, TColor C1, TColor C2, bool Shaded) {
  // Along the axis, cut to the window; the shading runs from the window's low end (left, or
  // bottom) to its high end.
  const int32_t Lo = Horizontal() ? FMarginLeft : FMarginTop;
  const int32_t Hi = Horizontal() ? Width() - FMarginRight : Height() - FMarginBottom;
  const int32_t Span = Hi - Lo;
  if (Span <= 0) return;
  for (int32_t I = std::max(std::min(From, To), Lo); I <= std::min(std::max(From, To), Hi); ++I) {
    // Horizontal: with Lo 10 and Hi 210, pixel 110 gives 0.5. Vertical: the fraction is measured
    // from the bottom, so that the shading runs upward.
    const double Frac = Horizontal() ? double(I - Lo) / Span : double(Hi - I) / Span;
    Cv.Pen().SetColor(Shaded ? InterpolateColor(C1, C2, Frac) : C1);
    StripLine(Cv, I, 1, 8);
  }
}

void TScaleGauge::DrawIndex(TCanvas& Cv, int32_t P, TColor C1, TColor C2) {
  const int32_t W = Width(), H = Height();
  const int32_t A = Horizontal() ? H - FMarginBottom - 11 : W - FMarginRight - 11;
  // The thread crosses the whole control; the margin covers drawn later cut it back to the window.
  const auto Thread = [&] {
    Cv.Pen().SetColor(C1);
    if (Horizontal())
      LineSeg(Cv, P, 0, P, H);
    else
      LineSeg(Cv, 0, P, W, P);
  };
  switch (FIndexMode) {
    case gimThread: Thread(); break;
    case gimTriangle:
      Cv.Pen().SetColor(C1);
      Triangle(Cv, P, A, 1);
      break;
    case gimThreadTriangle:
      Thread();
      Cv.Pen().SetColor(C2);
      Triangle(Cv, P, Horizontal() ? A + 1 : A, 1);
      break;
    case gimThreadTwoTriangles:
      Thread();
      Cv.Pen().SetColor(C2);
      Triangle(Cv, P, A, 1);
      // The second triangle starts just inside the opposite margin and points the other way.
      Triangle(Cv, P, (Horizontal() ? FMarginTop : FMarginLeft) + 10, -1);
      break;
    case gimBand: {
      // From the low end of the scale's window to the index.
      const int32_t Start = Horizontal() ? FMarginLeft : H - FMarginBottom;
      // Only drawn when the index lies on the high side of the window's low end.
      if (Horizontal() ? P >= Start : P <= Start) Band(Cv, Start, P, C1, C2, true);
      break;
    }
    case gimDualColorBand: {
      const int32_t Z = FScale->ConvertToPixelCoords(FGaugeZero);
      // Fills from the gauge zero's pixel to the index: C1 when the value is at or above the zero,
      // C2 below it.
      if (FValue >= FGaugeZero)
        Band(Cv, Z, P, C1, C1, false);
      else
        Band(Cv, P, Z, C2, C2, false);
      break;
    }
    case gimBar:
      Cv.Pen().SetColor(C1);
      // Three lines; the centre one starts a pixel earlier.
      StripLine(Cv, P - 1, 3, 11);
      StripLine(Cv, P, 2, 11);
      StripLine(Cv, P + 1, 3, 11);
      break;
  }
}

// ---- Mouse --------------------------------------------------------------------------------

void TScaleGauge::MouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  const TScale& S = *FScale;
  // Uses the scale's own margins, which include kIndexStrip, so the index strip counts as outside
  // the gauge. The value is reported wherever the mouse is.
  const double V = S.ConvertPixelToScale(Horizontal() ? X : Y);
  const bool InGauge = S.MarginLeft() <= X && X <= Width() - S.MarginRight() &&
                       S.MarginTop() <= Y && Y <= Height() - S.MarginBottom();
  if (OnMouseMoveInGauge) OnMouseMoveInGauge(this, InGauge, Shift, V);
}

} // namespace zef

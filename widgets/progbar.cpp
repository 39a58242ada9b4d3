// TProgBar: colour table, timer phases and painting with bounded loops.
#include <algorithm>
#include <cmath>

#include "ZEF_ProgBar.h"
#include "ZEF_stringl.h"
#include "paint_internal.h"
#include "graphics/colors.h"
#include "rtl/mathfn.h"
#include "rtl/numconv.h"

namespace zef {

namespace {

// Timer identifier used with the helper window: the handler set up in the constructor calls Tick
// only for WM_TIMER messages whose WParam equals this value.
constexpr uintptr_t kTimerId = 1;
// Bar lengths are cut to this many pixels: far beyond any bitmap, and small enough that the
// pixel arithmetic stays exact in 64 bits and in a long double.
constexpr int64_t kMaxBarLength = int64_t(1) << 40;

// Blends each of the three byte channels (shifts 0, 8 and 16) linearly and truncates the result,
// so the top byte of the result is zero. F is clamped to 0..1 first. Example: a channel going from
// 0 to 255 at F = 0.5 gives 127.5, which truncates to 127. Both colours go through ColorToRGB
// before the channels are taken apart.
TColor InterpolateColor(TColor A, TColor B, long double F) {
  F = std::clamp<long double>(F, 0, 1);
  A = ColorToRGB(A);
  B = ColorToRGB(B);
  TColor Result = 0;
  for (int Shift = 0; Shift <= 16; Shift += 8) {
    const long double a = (A >> Shift) & 255, b = (B >> Shift) & 255;
    Result |= static_cast<TColor>(Trunc(a + (b - a) * F)) << Shift;
  }
  return Result;
}

// Table entry c as the gradient modes compute it, limited to 0..1023.
int32_t GradientEntry(TColorMapping Mode, int64_t K, int64_t N, int64_t D) {
  // Maps X out of Div onto 0..1023 and gives 0 when Div is 0. Example: X = 25 and Div = 100 give
  // 255.75, which rounds to 256.
  const auto Scaled = [](int64_t X, int64_t Div) -> int64_t {
    return Div == 0 ? 0 : Round(static_cast<long double>(X) * 1023 / Div);
  };
  int64_t C = 0;
  switch (Mode) {
    // cgmCover scales by the full track length D, so a part-filled bar shows only the start of the
    // gradient. cgmStretch scales by the bar length N, so the whole gradient fits into the bar.
    // cgmMove shifts the scale so that the last line (K = N - 1) always gets 1023. Example for
    // cgmMove: D = 100, N = 50 and K = 0 give 0 - 501 + 1023 = 522.
    case cgmCover: C = Scaled(K, D); break;
    case cgmStretch: C = Scaled(K, N); break;
    case cgmMove: C = Scaled(K, D) - Scaled(N - 1, D) + 1023; break;
  }
  // The clamp keeps the result a valid index into FColors, even after the shift in cgmMove has
  // gone negative.
  return static_cast<int32_t>(std::clamp<int64_t>(C, 0, TProgBar::kColorCount - 1));
}

} // namespace

// The two end colours are set first because Interpolate derives every entry between them from
// these two.
TProgBar::TProgBar(TComponent* AOwner) : TGraphicControl(AOwner) {
  FColors[0] = clBlue;
  FColors[kColorCount - 1] = clRed;
  Interpolate();
  FBackGround.SetSize(10, 10);
  // The lambda captures this. The destructor releases this window, so no timer message can reach a
  // destroyed bar through it.
  FWnd = Application().AllocateHWnd([this](TMessage& M) {
    if (M.Msg == WM_TIMER && static_cast<uintptr_t>(M.WParam) == kTimerId)
      Application().Guarded(this, [this] { Tick(); });
  });
  // Default size is 300 x 28 units at the current position.
  SetBounds(Left(), Top(), 300, 28);
}

TProgBar::~TProgBar() { Application().DeallocateHWnd(FWnd); }

// ---- Value --------------------------------------------------------------------------------

void TProgBar::SetValue(double Value) {
  // The equality test skips the repaint when nothing changes. A NaN value never compares equal, so
  // setting NaN always repaints.
  if (Value == FValue) return;
  FValue = Value;
  Invalidate();
}

void TProgBar::SetMin(double Value) {
  if (Value == FMin) return;
  FMin = Value;
  Invalidate();
}

void TProgBar::SetMax(double Value) {
  if (Value == FMax) return;
  FMax = Value;
  Invalidate();
}

// Orders the two bounds, so reversed arguments give the same range. SetMin and SetMax keep no such
// order; DrawBar copes with Min > Max. This setter repaints even when the range does not change.
void TProgBar::SetRange(double AMin, double AMax) {
  FMin = std::min(AMin, AMax);
  FMax = std::max(AMin, AMax);
  Invalidate();
}

void TProgBar::SetDirection(TDirection Value) { SetField(FDirection, Value); }

// ---- Timer --------------------------------------------------------------------------------

void TProgBar::RestartTimer(bool StartPhase) {
  // The phase is recorded before the old timer is killed, so Tick knows whether to switch to the
  // repeat interval. No timer is started when the interval is not positive or auto increment is
  // off. If SetTimer fails, the exception leaves the old timer killed.
  FStartPhase = StartPhase;
  Application().KillTimer(FWnd, kTimerId);
  const int32_t Interval = StartPhase ? FStartInterval : FRepeatInterval;
  if (Interval <= 0 || !FAutoInc) return;
  if (!Application().SetTimer(FWnd, kTimerId, static_cast<uint32_t>(Interval)))
    throw EZEFProgBar("Component \"" + Name() + "\": no timer available");
}

// The first tick of the start phase restarts the timer at the repeat interval. The value grows by
// the step with no limit at Max; DrawBar cuts the bar length.
void TProgBar::Tick() {
  if (FStartPhase) RestartTimer(false);
  FValue += FAutoIncStep;
  Invalidate();
  if (FOnAutoInc) FOnAutoInc(this);
}

// At design time only the flag is stored and no timer is started. Switching on starts in the start
// phase. If no timer can be had, the flag goes back to off and the exception is passed on to the
// caller.
void TProgBar::SetAutoInc(bool Value) {
  if (Value == FAutoInc) return;
  FAutoInc = Value;
  if (Designing()) return;
  if (!Value) {
    Application().KillTimer(FWnd, kTimerId);
    return;
  }
  try {
    RestartTimer(true);
  } catch (...) {
    FAutoInc = false; // without a timer the bar stays as it was
    throw;
  }
}

// A zero step is ignored and the previous step stays. A negative step counts the value down.
void TProgBar::SetAutoIncStep(double Value) {
  if (Value != 0) FAutoIncStep = Value;
}

// Intervals below 10 become 10. Setting the interval restarts the timer in the start phase, which
// does nothing while auto increment is off.
void TProgBar::SetStartInterval(int32_t Value) {
  FStartInterval = std::max(Value, 10);
  if (!Designing()) RestartTimer(true);
}

void TProgBar::SetRepeatInterval(int32_t Value) {
  FRepeatInterval = std::max(Value, 10);
  if (!Designing()) RestartTimer(false);
}

// Assigning the handler also restarts the timer, in the repeat phase.
void TProgBar::SetOnAutoInc(TNotifyEvent Value) {
  FOnAutoInc = std::move(Value);
  if (!Designing()) RestartTimer(false);
}

// ---- Colours ------------------------------------------------------------------------------

void TProgBar::Interpolate() {
  // Recomputes entries 1 to kColorCount - 2 from the two ends, at fraction I / (kColorCount - 1).
  // Any entry set earlier through SetBarColors is overwritten whenever an end colour changes.
  for (int32_t I = 1; I < kColorCount - 1; ++I)
    FColors[I] = InterpolateColor(FColors[0], FColors[kColorCount - 1],
                                  static_cast<long double>(I) / (kColorCount - 1));
}

void TProgBar::SetColorMin(TColor Value) {
  FColors[0] = Value;
  Interpolate();
  Invalidate();
}

void TProgBar::SetColorMax(TColor Value) {
  FColors[kColorCount - 1] = Value;
  Interpolate();
  Invalidate();
}

// An index outside the table yields 0.
TColor TProgBar::BarColors(int32_t Ix) const {
  return Ix >= 0 && Ix < kColorCount ? FColors[Ix] : 0;
}

// Indices outside the table are ignored. This setter does not call Invalidate.
void TProgBar::SetBarColors(int32_t Ix, TColor Value) {
  if (Ix >= 0 && Ix < kColorCount) FColors[Ix] = Value;
}

// An empty name clears only the name; the loaded picture stays, but DrawTo draws it only while a
// name is set. A name is stored only after its picture has loaded.
void TProgBar::SetBackGroundImg(const std::string& Value) {
  if (Value.empty()) {
    FBackGroundImg.clear();
  } else {
    try {
      FBackGround.LoadFromFile(Value);
      FBackGroundImg = Value;
    } catch (const std::exception&) {
      // An unreadable picture leaves the bar as it was.
    }
  }
  Invalidate();
}

void TProgBar::SetColorScheme(TColorScheme Value) {
  FColorScheme = Value;
  // The three line colours are stored as fields, and DrawFrameRect reads those fields.
  SelectFrameLines(Value, FColorBlackLine, FColorGrayLine, FColorWhiteLine);
  Invalidate();
}

// ---- Text ---------------------------------------------------------------------------------

void TProgBar::SetTextVisible(bool Value) {
  FTextVisible = Value;
  Invalidate();
}

void TProgBar::SetTextPosX(int32_t Value) {
  // Clamped to the width at the time of the call; a later resize does not clamp the position
  // again.
  SetField(FTextPosX, std::clamp(Value, 0, std::max(Width(), 0)));
}

void TProgBar::SetTextPosY(int32_t Value) {
  SetField(FTextPosY, std::clamp(Value, 0, std::max(Height(), 0)));
}

// Degrees. DrawTo multiplies the angle by 10 for the font orientation.
void TProgBar::SetTextAngle(int32_t Value) { SetField(FTextAngle, std::clamp(Value, 0, 360)); }

void TProgBar::SetTextDecPlaces(int32_t Value) {
  // 0..10 give that many fixed decimals. -1 passes -2 to strff. -2 selects the scientific form.
  SetField(FTextDecPlaces, std::clamp(Value, -2, 10));
}

std::string TProgBar::ValueText() const {
  if (FTextDecPlaces >= 0) return strff(FValue, 1, FTextDecPlaces);
  if (FTextDecPlaces == -1) return strff(FValue, 1, -2);
  // The shortest scientific form: one digit after the point.
  std::string S = SciStr(FValue, 1);
  // A leading space produced by SciStr is dropped.
  if (!S.empty() && S.front() == ' ') S.erase(0, 1);
  return S;
}

// Copies appearance, value and range. It does not copy the timer settings used in this file:
// FAutoInc, FAutoIncStep, the two intervals and FOnAutoInc. A source that is not a TProgBar goes
// to the base class.
void TProgBar::Assign(const TPersistent& Source) {
  const auto* S = dynamic_cast<const TProgBar*>(&Source);
  if (S == nullptr) {
    TGraphicControl::Assign(Source);
    return;
  }
  FFrameStyleOuter = S->FFrameStyleOuter;
  FFrameStyleInner = S->FFrameStyleInner;
  FValue = S->FValue;
  FMin = S->FMin;
  FMax = S->FMax;
  FColorMargin = S->FColorMargin;
  FColorBlackLine = S->FColorBlackLine;
  FColorGrayLine = S->FColorGrayLine;
  FColorWhiteLine = S->FColorWhiteLine;
  FColorScheme = S->FColorScheme;
  FDirection = S->FDirection;
  FColors = S->FColors;
  FBackGround.Assign(S->FBackGround);
  FBackGroundImg = S->FBackGroundImg;
  FColorBackGnd = S->FColorBackGnd;
  FShowColorGradient = S->FShowColorGradient;
  FColorGrid = S->FColorGrid;
  FGridDist = S->FGridDist;
  FColorMapMode = S->FColorMapMode;
  FMargins = S->FMargins;
  FTextPosX = S->FTextPosX;
  FTextPosY = S->FTextPosY;
  FTextDecPlaces = S->FTextDecPlaces;
  FTextAngle = S->FTextAngle;
  FTextAlignment = S->FTextAlignment;
  OnShowValue = S->OnShowValue;
  FTextVisible = S->FTextVisible;
  Invalidate();
}

// ---- Painting -----------------------------------------------------------------------------

void TProgBar::DrawFrameRect(TCanvas& C, TFrameStyle Style, int32_t L, int32_t T, int32_t R,
                             int32_t B) {
  // A clear brush makes Rectangle draw only outlines, so the bar under the frame stays visible.
  C.Brush().SetStyle(bsClear);
  const auto Path3 = [&C](TColor Color, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3,
                          int32_t Y3) {
    C.Pen().SetColor(Color);
    C.MoveTo(X1, Y1);
    C.LineTo(X2, Y2);
    C.LineTo(X3, Y3);
  };
  const auto Box = [&C](TColor Color, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
    C.Pen().SetColor(Color);
    C.Rectangle(X1, Y1, X2, Y2);
  };
  switch (Style) {
    case fsNone: return;
    case fsSimple: Box(FColorGrayLine, L, T, R, B); return;
    case fsLowered:
    case fsRaised: {
      const bool Low = Style == fsLowered;
      // Lowered draws the dark line on the top-left and the light line on the bottom-right. Raised
      // swaps the two. A grey box follows, one unit inside the right and bottom edges.
      Path3(Low ? FColorBlackLine : FColorWhiteLine, L + 1, B - 3, L + 1, T + 1, R - 1, T + 1);
      Path3(Low ? FColorWhiteLine : FColorBlackLine, L + 1, B - 1, R - 1, B - 1, R - 1, T);
      Box(FColorGrayLine, L, T, R - 1, B - 1);
      break;
    }
    case fsEmbossed:
      Box(FColorGrayLine, L + 1, T + 1, R, B);
      Box(FColorWhiteLine, L, T, R - 1, B - 1);
      break;
    case fsEngraved:
      Box(FColorWhiteLine, L + 1, T + 1, R, B);
      Box(FColorGrayLine, L, T, R - 1, B - 1);
      break;
  }
  // Reached only by the raised, lowered, embossed and engraved styles, because fsNone and fsSimple
  // return early. Two corner pixels get the margin colour.
  C.SetPixels(L, B - 1, FColorMargin);
  C.SetPixels(R - 1, T, FColorMargin);
}

// The bar, its gradient and the grid. Lengths are computed in 64 bits and cut to
// kMaxBarLength; every loop runs only over the lines that fall on the bitmap, so a value far
// beyond Max costs no more than a full bar.
void TProgBar::DrawBar(TBitmap& Bmp, int32_t L, int32_t T, int32_t R, int32_t B) {
  // Computed in long double. Example for the guard below: Min = 10, Max = 0 and Value = 5 give P =
  // 0.5, but Value < Min, so no bar is drawn.
  const long double P =
      (static_cast<long double>(FValue) - FMin) / (static_cast<long double>(FMax) - FMin);
  if (!(P > 0) || FValue < FMin) return; // below Min, Min = Max, NaN: no bar
  const bool Horizontal = FDirection == dirRightward || FDirection == dirLeftward;
  const bool Mirrored = FDirection == dirLeftward || FDirection == dirDownward;
  // Track length along the bar's axis, in 64 bits. N is D × P rounded and cut to 0..kMaxBarLength.
  // Example: D = 200 and P = 0.25 give N = 50.
  const int64_t D = Horizontal ? int64_t(R) - L : int64_t(B) - T;
  const int64_t N = std::clamp<int64_t>(Round(D * P), 0, kMaxBarLength);
  if (N <= 0) return;
  // Lines are drawn in units, so the bitmap's extent in units bounds them.
  const int64_t Size = Horizontal ? Bmp.LogicalWidth() : Bmp.LogicalHeight();
  TCanvas& C = Bmp.Canvas();
  // Line k of the bar lies at this pixel along the bar's axis.
  const auto LineAt = [&](int64_t K) -> int64_t {
    if (Horizontal) return Mirrored ? int64_t(R) - 1 - K : int64_t(L) + K;
    return Mirrored ? int64_t(T) + K : int64_t(B) - 1 - K;
  };
  // The range of k whose lines lie on 0..Size - 1.
  const int64_t First = LineAt(0), Step = LineAt(1) - First;
  int64_t KLo = Step > 0 ? -First : First - (Size - 1);
  int64_t KHi = Step > 0 ? Size - 1 - First : First;
  KLo = std::max<int64_t>(KLo, 0);
  KHi = std::min<int64_t>(KHi, N - 1);
  const auto Line = [&](int64_t At, TColor Color) {
    C.Pen().SetColor(Color);
    // At lies on the bitmap, so it fits into 32 bits.
    const int32_t A = static_cast<int32_t>(At);
    if (Horizontal) {
      C.MoveTo(A, T);
      C.LineTo(A, B);
    } else {
      C.MoveTo(L, A);
      C.LineTo(R, A);
    }
  };
  // Without a gradient, the whole visible run becomes one rectangle in the first colour. Z is one
  // past the far line.
  if (!FShowColorGradient) {
    C.Pen().SetColor(FColors[0]);
    C.Brush().SetStyle(bsSolid);
    C.Brush().SetColor(FColors[0]);
    if (KLo <= KHi) {
      const int32_t A = static_cast<int32_t>(std::min(LineAt(KLo), LineAt(KHi)));
      const int32_t Z = static_cast<int32_t>(std::max(LineAt(KLo), LineAt(KHi))) + 1;
      if (Horizontal)
        C.Rectangle(A, T, Z, B);
      else
        C.Rectangle(L, A, R, Z);
    }
  } else {
    // One line per visible k. Its colour index depends on the mapping mode, the bar length N and
    // the track length D.
    for (int64_t K = KLo; K <= KHi; ++K)
      Line(LineAt(K), FColors[GradientEntry(FColorMapMode, K, N, D)]);
  }
  // A grid distance of 0 or 1 draws no grid.
  if (FGridDist > 1) {
    // Grid lines at k = 0, GridDist, ... up to the bar's end (a vertical grid includes the
    // line at the end itself), first on the bitmap.
    const int64_t G = FGridDist;
    const int64_t GridHi =
        std::min<int64_t>(Horizontal ? N : N - 1, Step > 0 ? Size - 1 - First : First);
    // Starts at the first multiple of G that is not below KLo. Example: KLo = 5 and G = 10 start
    // at 10.
    for (int64_t K = (KLo + G - 1) / G * G; K <= GridHi; K += G) Line(LineAt(K), FColorGrid);
  }
}

// Paints in this order: margin colour over everything, then the background and optional picture
// inside the margins, then the bar, the inner frame and the outer frame. The frames come after the
// bar so that they lie on top of it.
void TProgBar::DrawTo(TBitmap& Bmp) {
  const int32_t W = std::max(Width(), 0), H = std::max(Height(), 0);
  Bmp.SetLogicalSize(W, H, Bmp.PixelRatio());
  if (W == 0 || H == 0) return;
  TCanvas& C = Bmp.Canvas();
  C.SetCopyMode(cmSrcCopy);
  // FMargins holds left, right, top and bottom in that order.
  const int32_t L = FMargins[0], T = FMargins[2], R = W - FMargins[1], B = H - FMargins[3];
  C.Pen().SetColor(FColorMargin);
  C.Brush().SetStyle(bsSolid);
  C.Brush().SetColor(FColorMargin);
  C.Rectangle(0, 0, W, H);
  C.Pen().SetColor(FColorBackGnd);
  C.Brush().SetColor(FColorBackGnd);
  C.Rectangle(L, T, R, B);
  if (!FBackGroundImg.empty() && !FBackGround.Empty()) C.StretchDraw({L, T, R, B}, FBackGround);

  DrawBar(Bmp, L, T, R, B);
  DrawFrameRect(C, FFrameStyleInner, L, T, R, B);
  DrawFrameRect(C, FFrameStyleOuter, 0, 0, W, H);

  if (!FTextVisible) return;
  C.SetFont(Font());
  C.Font().SetOrientation(FTextAngle * 10);
  C.Brush().SetStyle(bsClear);
  std::string Text = ValueText();
  if (OnShowValue) OnShowValue(this, Text);
  const TSize Ext = C.TextExtent(Text);
  // Half the text extent. Ext.cx / 2 and Ext.cy / 2 are integer divisions, done before the
  // conversion to long double.
  const long double M = Ext.cx / 2, Th = Ext.cy / 2;
  const long double A = FTextAngle / 180.0L * 3.14159265358979323846L;
  const long double Sin = std::sin(A), Cos = std::cos(A);
  const long double Along = FTextAlignment == taLeftJustify ? 0
                            : FTextAlignment == taCenter    ? M
                                                            : 2 * M;
  // Rotates the offset from the text's origin to its alignment point, so that this point lands on
  // (TextPosX, TextPosY). Example: a 40 × 16 centred text at 0° gives Dx = -20 and Dy = -8; at 90°
  // it gives Dx = -8 and Dy = 20.
  const int32_t Dx = RoundInt(-Along * Cos - Th * Sin);
  const int32_t Dy = RoundInt(Along * Sin - Th * Cos);
  C.TextOut(FTextPosX + Dx, FTextPosY + Dy, Text);
}

// Hidden bars are painted only at design time. The retained bitmap follows the canvas's pixel
// ratio, is redrawn completely and then copied.
void TProgBar::Paint() {
  if (!Visible() && !Designing()) return;
  UsePixelRatio(FBmp, Canvas().PixelRatio());
  DrawTo(FBmp);
  Canvas().SetCopyMode(cmSrcCopy);
  Canvas().Draw(0, 0, FBmp);
}

} // namespace zef

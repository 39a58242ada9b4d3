// TThumbnails: layout, image requests and painting, selection and hovering.
#include <algorithm>

#include "ZEF_Thumbnails.h"
#include "graphics/canvas.h"
#include "paint_internal.h"
#include "rtl/mathfn.h"

namespace zef {

// The selection is a bit field in which bit k stands for slide FMin + k, so it is sized FMax -
// FMin + 1 from the starting range. The control starts out 260 by 400 pixels and keeps its current
// position.
TThumbnails::TThumbnails(TComponent* AOwner)
    : TGraphicControl(AOwner), FSelection(std::make_unique<TBitFld>(nullptr)) {
  FSelection->SetSize(FMax - FMin + 1);
  SetBounds(Left(), Top(), 260, 400);
}

TThumbnails::~TThumbnails() = default;

// ---- Settings -----------------------------------------------------------------------------

void TThumbnails::SetMin(int32_t Value) {
  // SetMin does not check the new value against FMax. The selection is resized on every change
  // because its bit indices are taken relative to FMin.
  if (Value == FMin) return;
  FMin = Value;
  FSelection->SetSize(FMax - FMin + 1);
  Invalidate();
}

void TThumbnails::SetMax(int32_t Value) {
  // FMax is kept at 1 or above. FMin gets no such floor.
  Value = std::max(Value, 1);
  if (Value == FMax) return;
  FMax = Value;
  FSelection->SetSize(FMax - FMin + 1);
  Invalidate();
}

// Snaps Value to the layout so that the integer part is the first slide of a row and the fraction
// is how far that row is scrolled. For example, with 4 columns, 7.0 gives row start 4*(6/4)+1 = 5
// and returns 5 + 2/4 = 5.5. Values are first clamped to [FMin, FMax].
double TThumbnails::AlignedIndex(double Value) const {
  Value = std::max<double>(FMin, std::min<double>(Value, FMax));
  const int64_t NH = FNumSlidesHoriz;
  const double RowStart = static_cast<double>(NH * (Trunc(Value - 1) / NH) + 1);
  return RowStart + (Value - RowStart) / static_cast<double>(NH);
}

void TThumbnails::SetFirstThumbIdx(double Value) { SetField(FFirstThumbIdx, AlignedIndex(Value)); }

void TThumbnails::SetSlideSize(int32_t Value) {
  // The upper bound is checked first, so a control narrower than 50 pixels still gets a slide size
  // of 50.
  SetField(FSlideSize, std::max(50, std::min(Value, Width())));
}

void TThumbnails::SetSlideDistance(int32_t Value) {
  SetField(FSlideDistance, std::clamp(Value, 0, 100));
}

void TThumbnails::SetSlideMargin(int32_t Value) {
  SetField(FSlideMargin, std::clamp(Value, 0, 100));
}

void TThumbnails::SetSlideSelectMode(TSlideSelectMode Value) {
  if (Value == FSlideSelectMode) return;
  FSlideSelectMode = Value;
  // Switching mode drops every selection, so a multi-selection never survives into single mode.
  FSelection->Clear();
  Invalidate();
}

void TThumbnails::SetFocusLinewidth(int32_t Value) {
  Value = std::clamp(Value, 0, 10);
  // A line width of 0 turns hovering off, so the focused slide is cleared as well. Otherwise a
  // stale focus would be drawn again by DrawTo.
  if (Value == 0) FFocusedSlide = 0;
  SetField(FFocusLinewidth, Value);
}

void TThumbnails::SetColorScheme(TColorScheme Value) {
  TColor Black;
  // Only the gray and white frame colors are kept. The black entry from SelectFrameLines is thrown
  // away.
  SelectFrameLines(Value, Black, FColorGrayLines, FColorWhiteLines);
  SetField(FColorScheme, Value);
}

void TThumbnails::Assign(const TPersistent& Source) {
  const auto* S = dynamic_cast<const TThumbnails*>(&Source);
  if (S == nullptr) {
    TGraphicControl::Assign(Source);
    return;
  }
  FFrameStyle = S->FFrameStyle;
  FOuterFrameStyle = S->FOuterFrameStyle;
  FInnerFrameStyle = S->FInnerFrameStyle;
  FColorBackGnd = S->FColorBackGnd;
  FColorGrayLines = S->FColorGrayLines;
  FColorWhiteLines = S->FColorWhiteLines;
  FColorScheme = S->FColorScheme;
  FFirstThumbIdx = S->FFirstThumbIdx;
  FMin = S->FMin;
  FMax = S->FMax;
  // The selection bits themselves are not copied. Only the size is matched to the new range.
  FSelection->SetSize(FMax - FMin + 1);
  FNumSlidesHoriz = S->FNumSlidesHoriz;
  FNumSlidesVert = S->FNumSlidesVert;
  FSlideSize = S->FSlideSize;
  FSlideDistance = S->FSlideDistance;
  FSlideMargin = S->FSlideMargin;
  OnImageRequest = S->OnImageRequest;
  OnImageClick = S->OnImageClick;
  OnImageDblClick = S->OnImageDblClick;
  OnFocusChange = S->OnFocusChange;
  OnFirstImageRequest = S->OnFirstImageRequest;
  OnLastImageRequest = S->OnLastImageRequest;
  FAntiAlias = S->FAntiAlias;
  FColorCover = S->FColorCover;
  FColorSelected = S->FColorSelected;
  FColorFocus = S->FColorFocus;
  FFocusedSlide = S->FFocusedSlide;
  FFocusLinewidth = S->FFocusLinewidth;
  Invalidate();
}

// ---- Selection ----------------------------------------------------------------------------

bool TThumbnails::SlideSelected(int32_t SldNum) const {
  return SldNum >= FMin && SldNum <= FMax && FSelection->GetBit(SldNum - FMin);
}

void TThumbnails::SetSlideSelected(int32_t SldNum, bool Value) {
  if (SldNum < FMin || SldNum > FMax) return;
  FSelection->SetBit(SldNum - FMin, Value);
  Invalidate();
}

void TThumbnails::ResetAllSelections() {
  FSelection->Clear();
  Invalidate();
}

int32_t TThumbnails::FirstSelectedSlide() const {
  const int32_t Bit = FSelection->FirstTrueBit();
  // When nothing is selected this returns FMin - 1, a value just below the range.
  return Bit < 0 ? FMin - 1 : Bit + FMin;
}

int32_t TThumbnails::NumSlidesSelected() const { return FSelection->CountTrueBits(); }

// ---- Geometry -----------------------------------------------------------------------------

int32_t TThumbnails::CalcSlideIndex(int32_t XPos, int32_t YPos) const {
  const int32_t P = Pitch(), Box = FSlideSize + 2 * FSlideMargin;
  // Positions inside the 10-pixel border return 0, which callers treat as "no slide".
  if (XPos < 10 || XPos > Width() - 10 || YPos < 10 || YPos > Height() - 10) return 0;
  const int32_t a = (XPos - 10) / P;
  // Rejects points in the gap to the right of a box and points past the last column.
  if (XPos > a * P + Box + 10 || a + 1 > FNumSlidesHoriz) return 0;
  // f is the pixel offset of the partly scrolled top row. For example, with P=120, a distance of
  // 20 and FFirstThumbIdx 5.5, f=60. YPos 100 then gives row e=(100+60-20-10)/120=1 and Top=90.
  // Because 100 lies inside [90, 90+Box], the result is slide 5 + NH + a.
  const int32_t f = RoundInt(Frac(FFirstThumbIdx) * P);
  const int32_t e = (YPos + f - FSlideDistance - 10) / P;
  const int32_t Top = P * e + FSlideDistance - f + 10;
  if (YPos < Top || YPos > Top + Box) return 0;
  const int64_t Slide = Trunc(FFirstThumbIdx) + int64_t(e) * FNumSlidesHoriz + a;
  return Slide >= FMin && Slide <= FMax ? static_cast<int32_t>(Slide) : 0;
}

void TThumbnails::CalcSlidePos(int32_t SldNum, int32_t& XPos, int32_t& YPos) const {
  const int32_t P = Pitch();
  // Inverse of CalcSlideIndex: the offset from the top row's first slide is split into column
  // (Offset % NH) and row (Offset / NH).
  const int64_t Offset = SldNum - Trunc(FFirstThumbIdx);
  XPos = static_cast<int32_t>(P * (Offset % FNumSlidesHoriz) + 10);
  YPos = static_cast<int32_t>(P * (Offset / FNumSlidesHoriz) + FSlideDistance -
                              RoundInt(Frac(FFirstThumbIdx) * P) + 10);
}

// ---- Painting -----------------------------------------------------------------------------

void TThumbnails::DrawSlide(TCanvas& Cv, TBitmap& Scratch, int32_t n, int32_t x, int32_t y) {
  // Defaults used when no handler is set or the handler leaves them unchanged: an empty numbered
  // placeholder and no mark.
  TImageRequestProcessing How = irpShowEmpty;
  int32_t MarkIt = -1;
  TBitmap* Img = &Scratch;
  if (OnImageRequest) OnImageRequest(this, n, How, MarkIt, Img);
  // A bitmap of the handler's stays the handler's: its picture is copied, never kept.
  if (Img != nullptr && Img != &Scratch) Scratch.Assign(*Img);
  const bool HasPicture = Img != nullptr && !Scratch.Empty();
  // HasPicture is taken before this return. A handler may also set Img to null to suppress the
  // picture while keeping the box.
  if (How == irpShowNothing) return;

  const int32_t m = FSlideMargin, S = FSlideSize;
  const int32_t x2 = x + S + 2 * m, y2 = y + S + 2 * m;
  const TColor Face = SlideSelected(n) ? FColorSelected : FColorCover;
  Cv.Pen().SetColor(Face);
  Cv.Brush().SetColor(Face);
  Cv.Rectangle(x, y, x2 + 1, y2 + 1);
  DrawFrame(Cv, FOuterFrameStyle, x, y, x2, y2, FColorWhiteLines, clSilver, FColorGrayLines,
            clBlack, clBlack);

  if (How == irpShowEmpty) {
    Cv.Pen().SetColor(clBlack);
    Cv.Brush().SetColor(clWhite);
    Cv.Rectangle(x + m, y + m + 20, x2 - m, y2 - m - 20);
    const std::string Number = std::to_string(n);
    Cv.Font().SetColor(clBlack);
    Cv.TextOut((x + x2) / 2 - Cv.TextWidth(Number) / 2, (y + y2) / 2 - Cv.TextHeight(Number) / 2,
               Number);
  } else if (How == irpShowSlide && HasPicture) {
    const int64_t W = Scratch.Width(), H = Scratch.Height();
    TRect R{x + m, y + m, x2 - m, y2 - m};
    // Fits the picture into the S-by-S area while keeping its aspect ratio, centered along the
    // short side. For example, S=100 with a 300x600 picture gives Fit=50, and Left moves in by 25.
    if (W < H) {
      const int32_t Fit = RoundInt(static_cast<long double>(W) * S / H);
      R.Left += (S - Fit) / 2;
      R.Right = R.Left + Fit;
    } else {
      const int32_t Fit = RoundInt(static_cast<long double>(H) * S / W);
      R.Top += (S - Fit) / 2;
      R.Bottom = R.Top + Fit;
    }
    Cv.SetStretchMode(FAntiAlias ? smAreaAverage : smNearest);
    Cv.StretchDraw(R, Scratch);
    // The inner frame starts one pixel outside the picture, so it surrounds the picture instead of
    // covering its edge.
    DrawFrame(Cv, FInnerFrameStyle, R.Left - 1, R.Top - 1, R.Right, R.Bottom, FColorWhiteLines,
              clSilver, FColorGrayLines, clBlack, clBlack);
  }
  if (MarkIt != -1) {
    Cv.Pen().SetColor(FColorMark);
    // Only the low byte of MarkIt is passed to DrawMarkOnCanvas.
    DrawMarkOnCanvas(Cv, static_cast<uint8_t>(MarkIt & 0xFF), x + 10, y + 12);
  }
  if (OnSlideRendered) OnSlideRendered(this, Cv, x, y, n);
}

bool TThumbnails::DrawTo(TBitmap& Bmp) {
  // The guard blocks re-entry from the event handlers called below. Returning false tells Paint to
  // skip copying FBmp to the screen.
  if (FPainting) return false;
  struct TGuard {
    bool& Flag;
    explicit TGuard(bool& F) : Flag(F) { Flag = true; }
    ~TGuard() { Flag = false; }
  } Guard(FPainting);

  const int32_t W = Width(), H = Height(), P = Pitch();
  // Column count follows the width. For example, W=260, distance 20 and P=120 give (260+20-20)/120
  // = 2. When the count changes, the scroll position is re-aligned so it still starts on a row.
  const int32_t Columns = std::max(1, (W + FSlideDistance - 20) / P);
  if (Columns != FNumSlidesHoriz) {
    FNumSlidesHoriz = Columns;
    FFirstThumbIdx = AlignedIndex(FFirstThumbIdx);
  }
  // Every row whose box starts above the lower band is at least partly visible.
  const int32_t f = RoundInt(Frac(FFirstThumbIdx) * P);
  const int32_t Span = H - 20 - FSlideDistance + f;
  // Rounds up. For example, H=400, distance 20, f=0 and P=120 give Span 360 and 3 rows.
  FNumSlidesVert = Span > 0 ? (Span + P - 1) / P : 0;

  TCanvas* Picture = BeginPicture(Bmp, W, H, FColorBackGnd);
  // Returns true without drawing anything new, so Paint still shows FBmp as it was.
  if (Picture == nullptr) return true;
  TCanvas& Cv = *Picture;
  Cv.SetFont(Font());
  if (OnFirstImageRequest) OnFirstImageRequest(this);
  {
    // One scratch bitmap is reused for every slide. It is released only after OnLastImageRequest
    // has run.
    TBitmap Scratch;
    const int64_t First = Trunc(FFirstThumbIdx);
    for (int32_t j = 1; j <= FNumSlidesVert; ++j) {
      for (int32_t i = 1; i <= FNumSlidesHoriz; ++i) {
        const int64_t n = First + int64_t(j - 1) * FNumSlidesHoriz + i - 1;
        if (n < FMin || n > FMax) continue;
        DrawSlide(Cv, Scratch, static_cast<int32_t>(n), (i - 1) * P + 10,
                  (j - 1) * P + FSlideDistance - f + 10);
      }
    }
    if (OnLastImageRequest) OnLastImageRequest(this);
  }
  // The focus is drawn after all slides so no neighbouring slide paints over it.
  if (FFocusedSlide != 0 && FFocusLinewidth > 0) DrawFocus(Cv, FFocusedSlide, FColorFocus);

  // The top and bottom 10-pixel bands are repainted in the background color to cover rows that
  // overflow into them. The frame is drawn last, on top of everything.
  Cv.Pen().SetColor(FColorBackGnd);
  Cv.Brush().SetColor(FColorBackGnd);
  Cv.Rectangle(0, 0, W, 10);
  Cv.Rectangle(0, H - 10, W, H);
  DrawFrame(Cv, FFrameStyle, 0, 0, W - 2, H - 2, FColorWhiteLines, clSilver, FColorGrayLines,
            clBlack, clBlack);
  return true;
}

void TThumbnails::Paint() {
  // FBmp is adjusted to the canvas pixel ratio before each paint so the picture matches the screen
  // resolution.
  UsePixelRatio(FBmp, Canvas().PixelRatio());
  if (DrawTo(FBmp)) Canvas().Draw(0, 0, FBmp);
}

// ---- Hovering and clicks ------------------------------------------------------------------

void TThumbnails::DrawFocus(TCanvas& Cv, int32_t SldNum, TColor Color) {
  if (SldNum < FMin || SldNum > FMax) return;
  const int32_t W = Width(), H = Height(), Box = FSlideSize + 2 * FSlideMargin;
  int32_t XPos, YPos;
  CalcSlidePos(SldNum, XPos, YPos);
  // Vertical limits are clipped to the control so a partly visible slide's outline stays inside
  // the frame.
  const int32_t Y0 = std::max(YPos + 2, 2), B = std::min(YPos + Box - 2, H - 3);
  Cv.Pen().SetWidth(1);
  Cv.Pen().SetColor(Color);
  // Each pass draws one rectangle one pixel further in, producing an outline FFocusLinewidth
  // pixels thick.
  for (int32_t k = 1; k <= FFocusLinewidth; ++k)
    DrawRectangle(Cv, XPos + 2 + k - 1, Y0 + k - 1, XPos + Box - 2 - k + 1, B - k + 1);
  Cv.Pen().SetColor(FColorBackGnd);
  Cv.Brush().SetColor(FColorBackGnd);
  // Re-covers the bands inside the frame that the focus outline may have spilled into.
  Cv.Rectangle(2, 2, W - 2, 10);
  Cv.Rectangle(2, H - 10, W - 2, H - 2);
}

void TThumbnails::ChangeFocus(int32_t SldNum) {
  if (SldNum == FFocusedSlide) return;
  TCanvas& Cv = Canvas();
  // Draws straight onto the control canvas without invalidating. The old outline is removed by
  // drawing over it in the slide's face color.
  if (FFocusedSlide != 0)
    DrawFocus(Cv, FFocusedSlide, SlideSelected(FFocusedSlide) ? FColorSelected : FColorCover);
  if (SldNum != 0) DrawFocus(Cv, SldNum, FColorFocus);
  // FFocusedSlide is updated before OnFocusChange runs, so the handler sees the new slide.
  FFocusedSlide = SldNum;
  if (OnFocusChange) OnFocusChange(this);
}

void TThumbnails::MouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  TGraphicControl::MouseMove(Shift, X, Y);
  // An index of 0 clears the focus when the pointer is between or outside slides.
  if (FFocusLinewidth > 0) ChangeFocus(CalcSlideIndex(X, Y));
}

void TThumbnails::MouseLeave() {
  TGraphicControl::MouseLeave();
  if (FFocusLinewidth > 0) ChangeFocus(0);
}

void TThumbnails::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  // Saved here because DblClick receives no coordinates.
  FMouseDownPos = {X, Y};
  TGraphicControl::MouseDown(Button, Shift, X, Y);
}

void TThumbnails::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  TGraphicControl::MouseUp(Button, Shift, X, Y);
  // A release reported at (-1,-1) is ignored: no selection change and no click event.
  if (X == -1 && Y == -1) return;
  const int32_t Slide = CalcSlideIndex(X, Y);
  if (FSlideSelectMode == ssmSingle) {
    FSelection->Clear();
    // In single mode a click in a gap clears the selection.
    if (Slide != 0) FSelection->SetBit(Slide - FMin, true);
    Invalidate();
  } else if (FSlideSelectMode == ssmMultiple && Slide != 0) {
    FSelection->ToggleBit(Slide - FMin);
    Invalidate();
  }
  // OnImageClick fires even when no slide was hit, with Slide 0.
  if (OnImageClick) OnImageClick(this, X, Y, Slide);
}

void TThumbnails::DblClick() {
  TGraphicControl::DblClick();
  // The position comes from the last MouseDown, so the slide is the one under the second press.
  if (OnImageDblClick)
    OnImageDblClick(this, FMouseDownPos.X, FMouseDownPos.Y,
                    CalcSlideIndex(FMouseDownPos.X, FMouseDownPos.Y));
}

} // namespace zef

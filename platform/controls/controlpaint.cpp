// Bevels, button faces, focus rectangles, small figures and scroll bars of the standard controls.
#include "controls/controlpaint.h"

#include <algorithm>

#include "controls/application.h"
#include "graphics/colors.h"
#include "graphics/fonts.h"

namespace zef {

namespace {

// Zero or negative width or height counts as empty, so a rectangle shrunk past itself is empty
// too.
bool EmptyRect(const TRect& R) { return R.Width() <= 0 || R.Height() <= 0; }

// The top and left edges in TopLeft, the bottom and right edges in BottomRight, one pixel
// just inside R.
void Frame3D(TCanvas& C, const TRect& R, TColor TopLeft, TColor BottomRight) {
  // The two strokes end one pixel past the last pixel they colour (R.Right, R.Left - 1), which
  // fits a LineTo that leaves out its end point.
  if (EmptyRect(R)) return;
  // Bevels hit exact pixels whatever the canvas's anti-aliasing.
  const bool Smooth = C.Antialiasing();
  C.SetAntialiasing(false);
  C.Pen().SetStyle(psSolid);
  C.Pen().SetMode(pmCopy);
  C.Pen().SetWidth(1);
  C.Pen().SetColor(TopLeft);
  // The second stroke starts at the top-right corner and ends at the bottom-left one, so those two
  // corner pixels take BottomRight.
  C.MoveTo(R.Left, R.Bottom - 1);
  C.LineTo(R.Left, R.Top);
  C.LineTo(R.Right, R.Top);
  C.Pen().SetColor(BottomRight);
  C.MoveTo(R.Right - 1, R.Top);
  C.LineTo(R.Right - 1, R.Bottom - 1);
  C.LineTo(R.Left - 1, R.Bottom - 1);
  // Only anti-aliasing is restored; the pen's style, mode, width and colour are left as set here.
  C.SetAntialiasing(Smooth);
}

// A rectangle narrower than 2 By comes out inverted; for example, width 3 shrunk by 2 gives width
// -1, which EmptyRect treats as empty.
TRect Shrunk(const TRect& R, int32_t By) { return {R.Left + By, R.Top + By, R.Right - By, R.Bottom - By}; }

} // namespace

TRect DrawBevel(TCanvas& C, const TRect& R, TBevelCut Cut) {
  switch (Cut) {
    case bvNone: return R;
    case bvLowered: Frame3D(C, R, clBtnShadow, clBtnHighlight); break;
    case bvRaised: Frame3D(C, R, clBtnHighlight, clBtnShadow); break;
    // Paints both edges in the face colour, covering a frame drawn there before while still using
    // up one pixel.
    case bvSpace: Frame3D(C, R, clBtnFace, clBtnFace); break;
  }
  // Every drawing cut gives up one pixel, even when R was empty and nothing was drawn.
  return Shrunk(R, 1);
}

TRect DrawSunkenBorder(TCanvas& C, const TRect& R) {
  Frame3D(C, R, clBtnShadow, clBtnHighlight);
  Frame3D(C, Shrunk(R, 1), cl3DDkShadow, cl3DLight);
  // For example, R = (0, 0, 20, 10) returns (2, 2, 18, 8).
  return Shrunk(R, 2);
}

TRect DrawFlatBorder(TCanvas& C, const TRect& R) {
  Frame3D(C, R, clWindowFrame, clWindowFrame);
  return Shrunk(R, 1);
}

void DrawFocusRect(TCanvas& C, const TRect& R) {
  if (EmptyRect(R)) return;
  // Every other pixel along the outline, each outline pixel visited once, so that a second
  // call inverts exactly the same pixels back.
  int64_t Step = 0;
  // Step is shared by all four sides, so the dots run on around the corners instead of restarting
  // on each side.
  auto Visit = [&](int32_t X, int32_t Y) {
    if (Step++ % 2 == 0) C.SetPixels(X, Y, ColorToRGB(C.Pixels(X, Y)) ^ 0xFFFFFF);
  };
  // Clockwise: the top left to right, the right side downward, the bottom right to left, and the
  // left side upward. For example, a 4x3 rectangle has 10 outline pixels and 5 of them are
  // inverted.
  for (int32_t X = R.Left; X < R.Right; ++X) Visit(X, R.Top);
  for (int32_t Y = R.Top + 1; Y < R.Bottom; ++Y) Visit(R.Right - 1, Y);
  // A rectangle one pixel high has its bottom row on its top row, and one pixel wide has its left
  // column on its right column. These guards keep those pixels from being inverted twice.
  if (R.Height() > 1)
    for (int32_t X = R.Right - 2; X >= R.Left; --X) Visit(X, R.Bottom - 1);
  if (R.Width() > 1)
    for (int32_t Y = R.Bottom - 2; Y > R.Top; --Y) Visit(R.Left, Y);
}

TClipScope::TClipScope(TCanvas& C, const TRect& R) : FCanvas(C), FSaved(C.ClipRect()) {
  // Rectangles that do not meet give Right < Left or Bottom < Top, and that is passed to the
  // canvas as is.
  C.SetClipRect({std::max(FSaved.Left, R.Left), std::max(FSaved.Top, R.Top),
                 std::min(FSaved.Right, R.Right), std::min(FSaved.Bottom, R.Bottom)});
}

TRect DrawButtonFace(TCanvas& C, const TRect& R, const TButtonFace& Face) {
  // A flat button that is up lets its parent's background show through.
  if (!Face.Flat || Face.Pressed) {
    C.Brush().SetStyle(bsSolid);
    C.Brush().SetColor(clBtnFace);
    C.FillRect(R);
  }
  TRect Inner = R;
  // A default face gives up one pixel on each side to the window-frame border before its bevel.
  if (Face.Default && !Face.Flat) Inner = DrawFlatBorder(C, Inner);
  if (Face.Flat) {
    // A flat face draws at most a one-pixel bevel, and none when it is up and neither hot nor
    // enabled.
    if (Face.Pressed)
      DrawBevel(C, Inner, bvLowered);
    else if (Face.Hot && Face.Enabled)
      DrawBevel(C, Inner, bvRaised);
  } else if (Face.Pressed) {
    Frame3D(C, Inner, cl3DDkShadow, clBtnHighlight);
    Frame3D(C, Shrunk(Inner, 1), clBtnShadow, cl3DLight);
  } else {
    Frame3D(C, Inner, clBtnHighlight, cl3DDkShadow);
    Frame3D(C, Shrunk(Inner, 1), cl3DLight, clBtnShadow);
  }
  // Two pixels come off whatever frame was drawn. For example, R = (0, 0, 75, 25), default and
  // pressed, gives Inner (1, 1, 74, 24), then Content (3, 3, 72, 22), shifted to (4, 4, 73, 23).
  TRect Content = Shrunk(Inner, 2);
  if (Face.Pressed) Content = {Content.Left + 1, Content.Top + 1, Content.Right + 1, Content.Bottom + 1};
  return Content;
}

void DrawArrow(TCanvas& C, const TRect& R, TArrowDirection Direction, TColor Color) {
  const int32_t Side = std::min(R.Width(), R.Height());
  // Half never drops below 1, so even an empty R gets a two-row arrow.
  const int32_t Half = std::max(1, Side / 4);  // half the base of the triangle, minus one
  const int32_t CX = R.Left + R.Width() / 2;
  const int32_t CY = R.Top + R.Height() / 2;
  C.Pen().SetStyle(psSolid);
  C.Pen().SetMode(pmCopy);
  C.Pen().SetWidth(1);
  C.Pen().SetColor(Color);
  // Rows of the triangle from its base (2 Half + 1 pixels) to its tip (1 pixel).
  for (int32_t Row = 0; Row <= Half; ++Row) {
    const int32_t Len = Half - Row;
    switch (Direction) {
      case adDown: {
        const int32_t Y = CY - Half / 2 + Row;
        C.MoveTo(CX - Len, Y);
        C.LineTo(CX + Len + 1, Y);
        break;
      }
      case adUp: {
        const int32_t Y = CY + Half / 2 - Row;
        C.MoveTo(CX - Len, Y);
        C.LineTo(CX + Len + 1, Y);
        break;
      }
      case adRight: {
        const int32_t X = CX - Half / 2 + Row;
        C.MoveTo(X, CY - Len);
        C.LineTo(X, CY + Len + 1);
        break;
      }
      case adLeft: {
        const int32_t X = CX + Half / 2 - Row;
        C.MoveTo(X, CY - Len);
        C.LineTo(X, CY + Len + 1);
        break;
      }
    }
  }
}

void DrawCheckMark(TCanvas& C, const TRect& R, TColor Color) {
  // A tick of three-pixel-thick strokes: down-right from the left, then up-right.
  const int32_t S = std::max(3, std::min(R.Width(), R.Height()) - 6);
  const int32_t X0 = R.Left + (R.Width() - S) / 2;
  const int32_t Y0 = R.Top + (R.Height() - S) / 2;
  const int32_t Short = S / 3;
  C.Pen().SetStyle(psSolid);
  C.Pen().SetMode(pmCopy);
  C.Pen().SetWidth(1);
  C.Pen().SetColor(Color);
  // The same stroke is drawn three times, each one pixel lower. For example, R 13x13 gives S 7 and
  // Short 2, and the first stroke runs from (X0, Y0 + 3) to (X0 + 2, Y0 + 5), then up to (X0 + 7,
  // Y0).
  for (int32_t T = 0; T < 3; ++T) {
    C.MoveTo(X0, Y0 + S - Short - 2 + T);
    C.LineTo(X0 + Short, Y0 + S - 2 + T);
    C.LineTo(X0 + S, Y0 + S - 2 - (S - Short) + T);
  }
}

void DrawExpandButton(TCanvas& C, const TRect& R, bool Expanded) {
  C.Pen().SetStyle(psSolid);
  C.Pen().SetMode(pmCopy);
  C.Pen().SetWidth(1);
  C.Pen().SetColor(clBtnShadow);
  C.Brush().SetStyle(bsSolid);
  C.Brush().SetColor(clWindow);
  // The box is drawn with the shadow pen and filled with the window brush. The pen is left in
  // clWindowText.
  C.Rectangle(R);
  const int32_t CX = R.Left + R.Width() / 2;
  const int32_t CY = R.Top + R.Height() / 2;
  C.Pen().SetColor(clWindowText);
  C.MoveTo(R.Left + 2, CY);
  C.LineTo(R.Right - 2, CY);
  // The vertical bar turns the minus into a plus, so a collapsed node shows a plus.
  if (!Expanded) {
    C.MoveTo(CX, R.Top + 2);
    C.LineTo(CX, R.Bottom - 2);
  }
}

void DrawDisabledText(TCanvas& C, int32_t X, int32_t Y, std::string_view Text) {
  const TColor Old = C.Font().Color();
  // A clear brush keeps the second pass from painting its background over the first. Drawing the
  // highlight first leaves the shadow text on top.
  C.Brush().SetStyle(bsClear);
  C.Font().SetColor(clBtnHighlight);
  C.TextOut(X + 1, Y + 1, Text);
  C.Font().SetColor(clBtnShadow);
  C.TextOut(X, Y, Text);
  C.Font().SetColor(Old);
}

void DrawCaption(TCanvas& C, int32_t X, int32_t Y, std::string_view Text, bool Enabled) {
  C.Brush().SetStyle(bsClear);
  if (Enabled)
    C.TextOut(X, Y, Text);
  else
    DrawDisabledText(C, X, Y, Text);
}

// ---------------------------------------------------------------------------- text layout

std::vector<TTextSpan> WrapText(const TFont& Font, std::string_view Text, int32_t Width, double Ratio) {
  // Each call measures the bytes [A, B) at Ratio, so the scan below measures ever longer prefixes
  // of the line.
  const auto WidthOf = [&](std::size_t A, std::size_t B) { return TextExtentAt(Font, Text.substr(A, B - A), Ratio).cx; };
  const auto Next = [&](std::size_t I) {
    ++I;
    while (I < Text.size() && (static_cast<unsigned char>(Text[I]) & 0xC0) == 0x80) ++I;
    return I;
  };
  std::vector<TTextSpan> Lines;
  std::size_t Start = 0;
  const std::size_t End = Text.size();
  // Lines are cut only while the remainder is too wide. Width <= 0, or text that already fits
  // (empty text too), yields one span over the whole text.
  while (Width > 0 && WidthOf(Start, End) > Width) {
    std::size_t Fit = Start, Break = std::string_view::npos;
    // Fit ends the longest prefix that fits, and Break points just past the last blank inside it.
    // For example, with room for "aaa b" in "aaa bbb", Fit is 5 and Break is 4, giving "aaa " and
    // then "bbb".
    for (std::size_t I = Start; I < End;) {
      const std::size_t N = Next(I);
      if (WidthOf(Start, N) > Width) break;
      if (Text[I] == ' ') Break = N;
      Fit = I = N;
    }
    std::size_t Cut;
    if (Fit < End && Text[Fit] == ' ') {
      Cut = Fit;
      while (Cut < End && Text[Cut] == ' ') ++Cut;
    } else if (Break != std::string_view::npos) {
      Cut = Break;
    } else {
      // When not even one character fits, one is taken anyway, so Start always advances.
      Cut = Fit > Start ? Fit : Next(Start);
    }
    // When blanks reach the end of the text, no further line is cut; the final push adds the rest.
    if (Cut >= End) break;
    Lines.push_back({Start, Cut});
    Start = Cut;
  }
  Lines.push_back({Start, End});
  return Lines;
}

// ---------------------------------------------------------------------------- TScrollBarArea

void TScrollBarArea::SetParams(int32_t Position, int32_t Min, int32_t Max, int32_t PageSize) {
  FMin = Min;
  // Max is raised to at least Min, and the page to at least 1, before the position is clamped into
  // the new range.
  FMax = std::max(Min, Max);
  FPage = std::max(1, PageSize);
  SetPosition(Position);
}

int32_t TScrollBarArea::MaxPosition() const {
  // In 64 bits so that Max - PageSize + 1 cannot overflow. For example, Min 0, Max 99 and PageSize
  // 10 allow positions 0 to 90. A page larger than the range leaves only Min, and the bar is
  // disabled.
  const int64_t Last = static_cast<int64_t>(FMax) - FPage + 1;
  return static_cast<int32_t>(std::max<int64_t>(FMin, Last));
}

// std::clamp needs lo <= hi, which MaxPosition keeps by never going below FMin.
void TScrollBarArea::SetPosition(int32_t Value) { FPosition = std::clamp(Value, FMin, MaxPosition()); }

TRect TScrollBarArea::ButtonRect(bool AtStart) const {
  const TRect& B = FBounds;
  if (FKind == sbVertical) {
    // A bar shorter than two buttons splits its length between them. For example, height 30 gives
    // two 15-pixel buttons that do not overlap.
    const int32_t H = std::min(Size, B.Height() / 2);
    return AtStart ? TRect{B.Left, B.Top, B.Right, B.Top + H} : TRect{B.Left, B.Bottom - H, B.Right, B.Bottom};
  }
  const int32_t W = std::min(Size, B.Width() / 2);
  return AtStart ? TRect{B.Left, B.Top, B.Left + W, B.Bottom} : TRect{B.Right - W, B.Top, B.Right, B.Bottom};
}

int64_t TScrollBarArea::TrackLength() const {
  const int64_t Whole = FKind == sbVertical ? FBounds.Height() : FBounds.Width();
  const int64_t Buttons = FKind == sbVertical ? ButtonRect(true).Height() + ButtonRect(false).Height()
                                              : ButtonRect(true).Width() + ButtonRect(false).Width();
  return std::max<int64_t>(0, Whole - Buttons);
}

int64_t TScrollBarArea::ThumbLength() const {
  const int64_t Track = TrackLength();
  const int64_t Units = static_cast<int64_t>(FMax) - FMin + 1;
  // For example, a track of 100 with Min 0, Max 99 and PageSize 10 gives 100 * 10 / 100 = 10, at
  // least MinThumb and never longer than the track.
  const int64_t L = Track * std::min<int64_t>(FPage, Units) / std::max<int64_t>(1, Units);
  return std::min(Track, std::max<int64_t>(MinThumb, L));
}

int64_t TScrollBarArea::ThumbOffset() const {
  const int64_t Room = TrackLength() - ThumbLength();
  const int64_t Span = static_cast<int64_t>(MaxPosition()) - FMin;
  if (Span <= 0 || Room <= 0) return 0;
  // While the thumb is dragged it follows FTrackPos, before the owner has accepted any position.
  const int32_t Pos = FTracking ? FTrackPos : FPosition;
  return (static_cast<int64_t>(Pos) - FMin) * Room / Span;
}

int32_t TScrollBarArea::PositionAtOffset(int64_t Offset) const {
  const int64_t Room = TrackLength() - ThumbLength();
  const int64_t Span = static_cast<int64_t>(MaxPosition()) - FMin;
  if (Span <= 0 || Room <= 0) return FMin;
  Offset = std::clamp<int64_t>(Offset, 0, Room);
  // Rounded to the nearest position, so that every pixel of the track reaches its position.
  return static_cast<int32_t>(FMin + (Offset * Span + Room / 2) / Room);
}

TRect TScrollBarArea::ThumbRect() const {
  if (!Enabled()) return {};
  const int64_t Start = ThumbOffset();
  const int64_t Len = ThumbLength();
  if (FKind == sbVertical) {
    // The thumb's offset is counted from the end of the first button.
    const int32_t T = ButtonRect(true).Bottom + static_cast<int32_t>(Start);
    return {FBounds.Left, T, FBounds.Right, T + static_cast<int32_t>(Len)};
  }
  const int32_t L = ButtonRect(true).Right + static_cast<int32_t>(Start);
  return {L, FBounds.Top, L + static_cast<int32_t>(Len), FBounds.Bottom};
}

TScrollBarPart TScrollBarArea::PartAt(TPoint P) const {
  if (!PtInRect(FBounds, P)) return spNone;
  // The arrows are hit-tested even on a disabled bar. MouseDown records the press, and MouseUp
  // later reports scEndScroll for it.
  if (PtInRect(ButtonRect(true), P)) return spLineUp;
  if (PtInRect(ButtonRect(false), P)) return spLineDown;
  if (!Enabled()) return spNone;
  const TRect T = ThumbRect();
  if (PtInRect(T, P)) return spThumb;
  const bool Before = FKind == sbVertical ? P.Y < T.Top : P.X < T.Left;
  return Before ? spPageUp : spPageDown;
}

TScrollBarArea::~TScrollBarArea() {
  if (FRepeatWnd) Application().DeallocateHWnd(FRepeatWnd);
}

TScrollCode TScrollBarArea::PartCode(TScrollBarPart Part) {
  switch (Part) {
    case spLineUp: return scLineUp;
    case spPageUp: return scPageUp;
    case spPageDown: return scPageDown;
    // Anything else, spLineDown included, maps to scLineDown; only held parts reach here.
    default: return scLineDown;
  }
}

bool TScrollBarArea::MouseDown(TPoint P) {
  if (!PtInRect(FBounds, P)) return false;
  // The part and the mouse position are stored before the enabled check, so a disabled bar still
  // takes the press.
  FPressed = PartAt(P);
  FMouse = P;
  if (!Enabled()) return true;
  switch (FPressed) {
    case spLineUp:
    case spLineDown:
    case spPageUp:
    case spPageDown:
      // The code is reported once on the press. Repeats come from the timer once RepeatDelay has
      // passed.
      if (OnScroll) OnScroll(PartCode(FPressed), FPosition);
      if (FPressed != spNone) StartRepeat(RepeatDelay);
      break;
    case spThumb: {
      const TRect T = ThumbRect();
      // Where inside the thumb it was grabbed, so the same point stays under the mouse while
      // dragging.
      FGrabOffset = FKind == sbVertical ? P.Y - T.Top : P.X - T.Left;
      FTrackPos = FPosition;
      FTracking = true;
      break;
    }
    case spNone: break;
  }
  return true;
}

void TScrollBarArea::MouseMove(TPoint P) {
  // FMouse is stored even when not tracking, because RepeatTick tests it against the held part.
  FMouse = P;
  if (!FTracking) return;
  const TRect First = ButtonRect(true);
  const int64_t Offset = FKind == sbVertical ? int64_t{P.Y} - First.Bottom - FGrabOffset
                                             : int64_t{P.X} - First.Right - FGrabOffset;
  const int32_t Pos = PositionAtOffset(Offset);
  if (Pos == FTrackPos) return;
  FTrackPos = Pos;
  if (OnScroll) OnScroll(scTrack, Pos);
}

void TScrollBarArea::MouseUp(TPoint) {
  StopRepeat();
  const bool WasTracking = FTracking;
  const bool WasPressed = FPressed != spNone;
  // State is cleared before the callbacks, so OnScroll sees Tracking() false and, after a drag,
  // the final position.
  FTracking = false;
  FPressed = spNone;
  if (WasTracking) {
    FPosition = FTrackPos;
    if (OnScroll) OnScroll(scPosition, FTrackPos);
  }
  if (WasPressed && OnScroll) OnScroll(scEndScroll, FPosition);
}

void TScrollBarArea::StartRepeat(uint32_t Interval) {
  if (!FRepeatWnd)
    FRepeatWnd = Application().AllocateHWnd([this](TMessage& M) {
      if (M.Msg == WM_TIMER) RepeatTick();
    });
  FRepeatStarted = Application().SetTimer(FRepeatWnd, 1, Interval);
}

void TScrollBarArea::StopRepeat() {
  // KillTimer is called only when a timer was started.
  if (FRepeatWnd && FRepeatStarted) Application().KillTimer(FRepeatWnd, 1);
  FRepeatStarted = false;
}

void TScrollBarArea::RepeatTick() {
  const bool Held = FPressed == spLineUp || FPressed == spLineDown || FPressed == spPageUp ||
                    FPressed == spPageDown;
  // Repeating stops once nothing is held or the range no longer scrolls.
  if (!Held || !Enabled()) {
    StopRepeat();
    return;
  }
  // The first tick ends the delay; from then on the bar repeats at the faster rate. A mouse
  // moved off the part (or a track part the thumb has reached) pauses the repeat.
  StartRepeat(RepeatInterval);
  if (PartAt(FMouse) == FPressed && OnScroll) OnScroll(PartCode(FPressed), FPosition);
}

int32_t TScrollBarArea::ScrolledPosition(TScrollCode Code, int32_t Pos, int32_t LineStep) const {
  // Worked in 64 bits so that a step cannot overflow before the clamp. For example, position 85
  // with PageSize 10 and MaxPosition 90 gives 90 for scPageDown.
  int64_t To = FPosition;
  switch (Code) {
    case scLineUp: To -= LineStep; break;
    case scLineDown: To += LineStep; break;
    case scPageUp: To -= FPage; break;
    case scPageDown: To += FPage; break;
    case scPosition:
    case scTrack: To = Pos; break;
    case scTop: To = FMin; break;
    case scBottom: To = MaxPosition(); break;
    case scEndScroll: break;
  }
  return static_cast<int32_t>(std::clamp<int64_t>(To, FMin, MaxPosition()));
}

void TScrollBarArea::Paint(TCanvas& C) const {
  if (EmptyRect(FBounds)) return;
  // The track: a light stipple-like fill in the scroll-bar colour.
  C.Brush().SetStyle(bsSolid);
  C.Brush().SetColor(clScrollBar);
  C.FillRect(FBounds);
  const bool Active = Enabled();
  const TColor ArrowColor = Active ? clBtnText : clGrayText;
  // The arrow buttons are drawn on a disabled bar too, with grey arrows; the thumb and page
  // shading are not.
  for (bool AtStart : {true, false}) {
    const TRect B = ButtonRect(AtStart);
    const bool Down = FPressed == (AtStart ? spLineUp : spLineDown);
    TButtonFace Face;
    Face.Pressed = Down;
    Face.Enabled = Active;
    const TRect Content = DrawButtonFace(C, B, Face);
    const TArrowDirection Dir = FKind == sbVertical ? (AtStart ? adUp : adDown) : (AtStart ? adLeft : adRight);
    DrawArrow(C, Content, Dir, ArrowColor);
  }
  if (!Active) return;
  const TRect T = ThumbRect();
  // The thumb is a default, raised face.
  DrawButtonFace(C, T, TButtonFace{});
  // A pressed page area shows darker, as the track under the mouse does while it repeats.
  if (FPressed == spPageUp || FPressed == spPageDown) {
    TRect Page = FBounds;
    if (FKind == sbVertical) {
      // The page part lies between the first button's end and the thumb, or between the thumb and
      // the second button's start.
      if (FPressed == spPageUp) Page = {Page.Left, ButtonRect(true).Bottom, Page.Right, T.Top};
      else Page = {Page.Left, T.Bottom, Page.Right, ButtonRect(false).Top};
    } else {
      if (FPressed == spPageUp) Page = {ButtonRect(true).Right, Page.Top, T.Left, Page.Bottom};
      else Page = {T.Right, Page.Top, ButtonRect(false).Left, Page.Bottom};
    }
    C.Brush().SetColor(cl3DDkShadow);
    C.FillRect(Page);
  }
}

} // namespace zef

// The edit boxes: text storage and editing, caret and selection, layout of the lines,
// scrolling and painting, shared by TEdit and TMemo.
#include "controls/edits.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "controls/clipboard.h"
#include "controls/screen.h"
#include "graphics/colors.h"
#include "graphics/fonts.h"
#include "graphics/textlayout.h"
#include "rtl/strings.h"

namespace zef {

namespace {

// The gaps in pixels between the border and the text area, on each side.
constexpr int32_t kMarginX = 2;
constexpr int32_t kMarginY = 1;
// Pixels a click on a horizontal scroll arrow moves.
constexpr int32_t kScrollStepX = 8;

// UTF-8 continuation bytes have the bit pattern 10xxxxxx.
bool IsContinuation(char C) { return (static_cast<unsigned char>(C) & 0xC0) == 0x80; }

// The largest code-point boundary of S at or below N.
std::size_t FloorToCodePoint(std::string_view S, std::size_t N) {
  // N equal to the size is kept as the end of the text. Otherwise the loop steps back over
  // continuation bytes; for "a" followed by the two-byte "é", N = 2 falls back to 1.
  N = std::min(N, S.size());
  while (N > 0 && N < S.size() && IsContinuation(S[N])) --N;
  return N;
}

// The caret stops of a line of text in units of a pixel ratio: the text is measured as the
// canvas sets it, at the font's height times the ratio, and its positions divided back.
class TLineStops {
public:
  // The stops work in device pixels at the scaled font. X divides back to control units and AtX
  // multiplies into device units, so at ratio 2 a device X of 41 becomes lround(20.5) = 21.
  TLineStops(const TFont& Font, std::string_view Line, double Ratio)
      : FStops(DeviceFont(Font, Ratio), Line), FRatio(Ratio) {}
  std::size_t Next(std::size_t Offset) const { return FStops.Next(Offset); }
  std::size_t Prev(std::size_t Offset) const { return FStops.Prev(Offset); }
  int32_t X(std::size_t Offset) const { return ToUnits(FStops.X(Offset)); }
  std::size_t AtX(int32_t X) const {
    return FStops.AtX(FRatio == 1 ? X : static_cast<int32_t>(std::lround(X * FRatio)));
  }
  std::vector<std::pair<int32_t, int32_t>> Spans(std::size_t A, std::size_t B) const {
    std::vector<std::pair<int32_t, int32_t>> S = FStops.Spans(A, B);
    for (auto& [Left, Right] : S) Left = ToUnits(Left), Right = ToUnits(Right);
    return S;
  }

private:
  static TFont DeviceFont(const TFont& Font, double Ratio) {
    TFont F;
    F.Assign(Font);
    if (Ratio != 1) ScaleFontHeight(F, Ratio);
    return F;
  }
  int32_t ToUnits(int32_t Pixels) const {
    return FRatio == 1 ? Pixels : static_cast<int32_t>(std::lround(Pixels / FRatio));
  }
  TCaretStops FStops;
  double FRatio;
};

// The caret stops of the laid-out line L of Text.
TLineStops LineStops(const TFont& Font, const std::string& Text, const TTextSpan& L, double Ratio) {
  // Line spans are byte offsets into Text, while the stops' offsets are relative to L.Start;
  // callers add or subtract L.Start.
  return TLineStops(Font, std::string_view(Text).substr(L.Start, L.End - L.Start), Ratio);
}

// "\r\n" and lone "\r" become "\n".
std::string NormaliseLineBreaks(std::string_view S) {
  std::string R;
  R.reserve(S.size());
  // For example, "a\r\nb\rc" becomes "a\nb\nc": a '\r' followed by '\n' uses up both bytes.
  for (std::size_t I = 0; I < S.size(); ++I) {
    if (S[I] != '\r') {
      R += S[I];
      continue;
    }
    R += '\n';
    if (I + 1 < S.size() && S[I + 1] == '\n') ++I;
  }
  return R;
}

// Character classes for word jumps and word selection: bytes of non-ASCII code points count
// as letters, so that a run of one class always ends on a code-point boundary.
enum TCharClass : uint8_t { ccBlank, ccWord, ccPunct, ccBreak };

// Compares raw bytes, so a multi-byte code point is a run of ccWord bytes and never splits a word.
TCharClass ClassOf(char C) {
  const auto U = static_cast<unsigned char>(C);
  if (C == '\n') return ccBreak;
  if (C == ' ' || C == '\t') return ccBlank;
  if (U >= 0x80 || (C >= '0' && C <= '9') || (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') ||
      C == '_')
    return ccWord;
  return ccPunct;
}

} // namespace

// ---------------------------------------------------------------------------- TCustomEdit

TCustomEdit::TCustomEdit(TComponent* AOwner) : TCustomControl(AOwner) {
  // The default size and colours of a new edit box.
  SetBounds(0, 0, 121, 21);
  SetColor(clWindow);
  SetCursor(crIBeam);
  FVertBar.OnScroll = [this](TScrollCode Code, int32_t Pos) { Scrolled(FVertBar, Code, Pos); };
  FHorzBar.OnScroll = [this](TScrollCode Code, int32_t Pos) { Scrolled(FHorzBar, Code, Pos); };
}

void TCustomEdit::SetText(const std::string& Value) {
  // A single-line box keeps breaks as given. The comparison is done after normalising, so setting
  // the same text neither resets the scroll nor fires OnChange.
  std::string V = FMultiLine ? NormaliseLineBreaks(Value) : Value;
  if (V == FText) return;
  FTopLine = 0;
  FScrollX = 0;
  StoreText(std::move(V), 0, false);
}

// Every change of the text passes through StoreText. It collapses the selection onto the caret,
// floored to a code-point boundary, and clears the goal column. It rebuilds the layout and scrolls
// before TextChanged and OnChange run, so both see the new state.
void TCustomEdit::StoreText(std::string Value, std::size_t Caret, bool AModified) {
  FText = std::move(Value);
  FAnchor = FCaret = FloorToCodePoint(FText, Caret);
  FGoalX = -1;
  FModified = AModified;
  LayoutChanged();
  TextChanged();
  Change();
}

void TCustomEdit::Change() {
  if (OnChange) OnChange(this);
}

// Replaces the selection with S and moves the caret after the insertion. Under MaxLength the
// insertion is cut to the room left. For example, MaxLength 10 with 8 bytes, 2 of them selected,
// keeps 6 bytes and leaves room for 4, so "abcdef" inserts "abcd", floored to a code-point
// boundary.
bool TCustomEdit::EditText(std::string_view S) {
  if (FReadOnly) return false;
  const std::size_t A = std::min(FAnchor, FCaret), B = std::max(FAnchor, FCaret);
  std::string_view Ins = S;
  if (FMaxLength > 0) {
    const auto Kept = static_cast<int64_t>(FText.size() - (B - A));
    const int64_t Room = std::max<int64_t>(FMaxLength - Kept, 0);
    if (static_cast<int64_t>(Ins.size()) > Room)
      Ins = Ins.substr(0, FloorToCodePoint(Ins, static_cast<std::size_t>(Room)));
  }
  // Returns false, and fires no change, when nothing is inserted and nothing selected, for
  // instance when MaxLength leaves no room.
  if (Ins.empty() && A == B) return false;
  std::string New;
  New.reserve(FText.size() - (B - A) + Ins.size());
  New.append(FText, 0, A).append(Ins).append(FText, B);
  StoreText(std::move(New), A + Ins.size(), true);
  return true;
}

int32_t TCustomEdit::SelStart() const { return static_cast<int32_t>(std::min(FAnchor, FCaret)); }

int32_t TCustomEdit::SelLength() const {
  return static_cast<int32_t>(std::max(FAnchor, FCaret) - std::min(FAnchor, FCaret));
}

void TCustomEdit::SetSelStart(int32_t Value) {
  FAnchor = FCaret = ClampPos(Value);
  FGoalX = -1;
  ScrollCaretIntoView();
}

// The anchor goes to the selection start and the caret goes Value bytes after it, clamped to the
// text; a negative length counts as 0.
void TCustomEdit::SetSelLength(int32_t Value) {
  const std::size_t Start = std::min(FAnchor, FCaret);
  FAnchor = Start;
  FCaret = ClampPos(static_cast<int64_t>(Start) + std::max(Value, 0));
  FGoalX = -1;
  ScrollCaretIntoView();
}

std::string TCustomEdit::SelText() const {
  const std::size_t A = std::min(FAnchor, FCaret);
  return FText.substr(A, std::max(FAnchor, FCaret) - A);
}

void TCustomEdit::SetSelText(const std::string& Value) {
  const std::string V = FMultiLine ? NormaliseLineBreaks(Value) : Value;
  const std::size_t A = std::min(FAnchor, FCaret), B = std::max(FAnchor, FCaret);
  if (V.empty() && A == B) return;
  // The modified flag is kept as it was, unlike the user edits that go through EditText.
  StoreText(FText.substr(0, A) + V + FText.substr(B), A + V.size(), FModified);
}

void TCustomEdit::SelectAll() {
  FAnchor = 0;
  FCaret = FText.size();
  FGoalX = -1;
  ScrollCaretIntoView();
}

void TCustomEdit::CopyToClipboard() {
  if (HasSelection()) Clipboard().SetAsText(SelText());
}

void TCustomEdit::CutToClipboard() {
  if (FReadOnly || !HasSelection()) return;
  CopyToClipboard();
  EditText("");
}

void TCustomEdit::PasteFromClipboard() {
  std::string S = Clipboard().AsText();
  if (FMultiLine) {
    S = NormaliseLineBreaks(S);
  } else if (const std::size_t Br = S.find_first_of("\r\n"); Br != std::string::npos) {
    S.resize(Br);
  }
  EditText(S);
}

void TCustomEdit::SetReadOnly(bool Value) {
  if (Value == FReadOnly) return;
  FReadOnly = Value;
  Invalidate();
}

void TCustomEdit::SetMaxLength(int32_t Value) { FMaxLength = std::max(Value, 0); }

void TCustomEdit::SetHideSelection(bool Value) {
  if (Value == FHideSelection) return;
  FHideSelection = Value;
  Invalidate();
}

void TCustomEdit::SetBorderStyle(TFormBorderStyle Value) {
  // Any style other than bsNone is treated as bsSingle.
  Value = Value == bsNone ? bsNone : bsSingle;
  if (Value == FBorderStyle) return;
  FBorderStyle = Value;
  LayoutChanged();
}

void TCustomEdit::SetCtl3D(bool Value) {
  if (Value == FCtl3D) return;
  FCtl3D = Value;
  LayoutChanged();
}

void TCustomEdit::SetMultiLine(bool Value) {
  if (Value == FMultiLine) return;
  FMultiLine = Value;
  // Turning multi-line on normalises the stored breaks; either way the caret and anchor go back to
  // 0.
  if (Value) FText = NormaliseLineBreaks(FText);
  FAnchor = FCaret = 0;
  LayoutChanged();
}

void TCustomEdit::SetWordWrap(bool Value) {
  if (Value == FWordWrap) return;
  FWordWrap = Value;
  FScrollX = 0;
  LayoutChanged();
}

void TCustomEdit::SetScrollStyle(TScrollStyle Value) {
  if (Value == FScrollBars) return;
  FScrollBars = Value;
  LayoutChanged();
}

// ---- Layout

int32_t TCustomEdit::BorderWidth() const {
  // A 3D border takes 2 pixels, a flat one 1, none 0.
  if (FBorderStyle == bsNone) return 0;
  return FCtl3D ? 2 : 1;
}

// The text area lies inside the border and margins, minus a TScrollBarArea::Size strip for each
// bar. Only multi-line boxes have bars.
TRect TCustomEdit::TextArea() const {
  const int32_t B = BorderWidth();
  const bool V = FMultiLine && (FScrollBars == ssVertical || FScrollBars == ssBoth);
  const bool H = FMultiLine && (FScrollBars == ssHorizontal || FScrollBars == ssBoth);
  return {B + kMarginX, B + kMarginY, Width() - B - kMarginX - (V ? TScrollBarArea::Size : 0),
          Height() - B - kMarginY - (H ? TScrollBarArea::Size : 0)};
}

// Kept at least 1 because VisibleLines, PointToPos and ScrollCaretIntoView divide by it.
int32_t TCustomEdit::LineHeight() const { return std::max(TextExtentAt(Font(), "Ag", PixelRatio()).cy, 1); }

int32_t TCustomEdit::VisibleLines() const {
  return std::max(TextArea().Height() / LineHeight(), 1);
}

int32_t TCustomEdit::TextWidthOf(std::size_t Start, std::size_t End) const {
  if (End <= Start) return 0;
  return TextExtentAt(Font(), std::string_view(FText).substr(Start, End - Start), PixelRatio()).cx;
}

// Cached until LayoutChanged clears FLayoutValid. A single-line box is one span over all the text.
// A multi-line box splits at each '\n' and wraps each paragraph when WordWrap is on. The break
// bytes belong to no span, so "ab\ncd" gives {0,2} and {3,5}, and a trailing "\n" gives an empty
// last span.
const std::vector<TTextSpan>& TCustomEdit::LaidOutLines() {
  if (FLayoutValid) return FLines;
  FLines.clear();
  if (!FMultiLine) {
    FLines.push_back({0, FText.size()});
  } else {
    const int32_t Width = TextArea().Width();
    for (std::size_t Start = 0;;) {
      const std::size_t Br = FText.find('\n', Start);
      const std::size_t End = Br == std::string::npos ? FText.size() : Br;
      if (FWordWrap) {
        for (const TTextSpan& L :
             WrapText(Font(), std::string_view(FText).substr(Start, End - Start), Width, PixelRatio()))
          FLines.push_back({Start + L.Start, Start + L.End});
      } else {
        FLines.push_back({Start, End});
      }
      if (Br == std::string::npos) break;
      Start = Br + 1;
    }
  }
  FLayoutValid = true;
  return FLines;
}

int TCustomEdit::LineOfPos(std::size_t Pos) {
  const auto& L = LaidOutLines();
  const auto It = std::upper_bound(
      L.begin(), L.end(), Pos, [](std::size_t P, const TTextSpan& Line) { return P < Line.Start; });
  return std::max(static_cast<int>(It - L.begin()) - 1, 0);
}

TPoint TCustomEdit::PosToPoint(std::size_t Pos) {
  const int Line = LineOfPos(Pos);
  const TTextSpan& L = LaidOutLines()[static_cast<std::size_t>(Line)];
  // Clamps Pos into the line before taking its offset inside it.
  const std::size_t InLine = std::min(Pos, L.End) - std::min(L.Start, Pos);
  // The point is in unscrolled content coordinates: x from the line's start, y from the first
  // line.
  return {LineStops(Font(), FText, L, PixelRatio()).X(InLine), Line * LineHeight()};
}

std::size_t TCustomEdit::PosInLineAtX(int Line, int32_t X) {
  const auto& Ls = LaidOutLines();
  const TTextSpan L = Ls[static_cast<std::size_t>(Line)];
  const TLineStops Stops = LineStops(Font(), FText, L, PixelRatio());
  const std::size_t Pos = L.Start + Stops.AtX(X);
  // The end of a wrapped line is the start of the next one: stay before its last blank.
  const bool Wrapped = static_cast<std::size_t>(Line) + 1 < Ls.size() &&
                       Ls[static_cast<std::size_t>(Line) + 1].Start == L.End;
  // Taking the end would put the caret on the next line, since LineOfPos maps the shared position
  // there; the previous stop keeps it on this one.
  return Wrapped && Pos == L.End && Pos > L.Start ? L.Start + Stops.Prev(L.End - L.Start) : Pos;
}

std::size_t TCustomEdit::PointToPos(TPoint P) {
  const TRect A = TextArea();
  int32_t Top = A.Top;
  // Single-line text is centred vertically, as Paint draws it.
  if (!FMultiLine) Top += std::max((A.Height() - LineHeight()) / 2, 0);
  const int32_t Y = P.Y - Top;
  // A point above the area gives row -1 instead of 0, since integer division would round a
  // negative Y toward zero.
  const int Row = (Y < 0 ? -1 : Y / LineHeight()) + FTopLine;
  const int Line = std::clamp(Row, 0, static_cast<int>(LaidOutLines().size()) - 1);
  return PosInLineAtX(Line, P.X - A.Left + FScrollX);
}

std::size_t TCustomEdit::ClampPos(int64_t Pos) const {
  return FloorToCodePoint(FText, static_cast<std::size_t>(std::clamp<int64_t>(
                                     Pos, 0, static_cast<int64_t>(FText.size()))));
}

std::size_t TCustomEdit::NextPos(std::size_t Pos) {
  if (Pos >= FText.size()) return FText.size();
  const TTextSpan L = LaidOutLines()[static_cast<std::size_t>(LineOfPos(Pos))];
  // Inside a line the step follows the caret stops; at a line's end, which is on a '\n', it steps
  // over the break byte and any continuation bytes.
  if (Pos >= L.Start && Pos < L.End) return L.Start + LineStops(Font(), FText, L, PixelRatio()).Next(Pos - L.Start);
  // Over the line break.
  ++Pos;
  while (Pos < FText.size() && IsContinuation(FText[Pos])) ++Pos;
  return Pos;
}

std::size_t TCustomEdit::PrevPos(std::size_t Pos) {
  if (Pos == 0) return 0;
  Pos = std::min(Pos, FText.size());
  const auto& Ls = LaidOutLines();
  const int Line = LineOfPos(Pos);
  TTextSpan L = Ls[static_cast<std::size_t>(Line)];
  // At the start of a wrapped line the step is taken within the line before, which ends at the
  // same position.
  if (Pos <= L.Start && Line > 0 && Ls[static_cast<std::size_t>(Line) - 1].End == Pos)
    L = Ls[static_cast<std::size_t>(Line) - 1]; // a wrapped line goes on before Pos
  if (Pos > L.Start && Pos <= L.End) return L.Start + LineStops(Font(), FText, L, PixelRatio()).Prev(Pos - L.Start);
  // Over the line break.
  --Pos;
  while (Pos > 0 && IsContinuation(FText[Pos])) --Pos;
  return Pos;
}

// To the start of the next word: over the rest of this word (or punctuation), then blanks.
std::size_t TCustomEdit::NextWord(std::size_t Pos) const {
  const std::size_t N = FText.size();
  if (Pos >= N) return N;
  const TCharClass C = ClassOf(FText[Pos]);
  if (C == ccBreak) return Pos + 1;
  if (C != ccBlank)
    while (Pos < N && ClassOf(FText[Pos]) == C) ++Pos;
  while (Pos < N && ClassOf(FText[Pos]) == ccBlank) ++Pos;
  return Pos;
}

// To the start of this word or the one before: back over blanks, then over the word.
std::size_t TCustomEdit::PrevWord(std::size_t Pos) const {
  while (Pos > 0 && ClassOf(FText[Pos - 1]) == ccBlank) --Pos;
  if (Pos == 0) return 0;
  const TCharClass C = ClassOf(FText[Pos - 1]);
  // A break counts as a word of its own, so the jump stops just before the '\n'.
  if (C == ccBreak) return Pos - 1;
  while (Pos > 0 && ClassOf(FText[Pos - 1]) == C) --Pos;
  return Pos;
}

void TCustomEdit::SelectWordAt(std::size_t Pos) {
  std::size_t A = Pos, B = Pos;
  // On a break or at the end of the text nothing is selected and the caret stays at Pos. Otherwise
  // the run of Pos's class is selected, with the anchor at its start and the caret at its end.
  if (Pos < FText.size() && ClassOf(FText[Pos]) != ccBreak) {
    const TCharClass C = ClassOf(FText[Pos]);
    while (A > 0 && ClassOf(FText[A - 1]) == C) --A;
    while (B < FText.size() && ClassOf(FText[B]) == C) ++B;
  }
  FAnchor = A;
  FCaret = B;
  FGoalX = -1;
  ScrollCaretIntoView();
}

// With Extend the anchor stays, so the selection grows. KeepGoalX lets Up and Down keep the column
// they aim for.
void TCustomEdit::MoveCaret(std::size_t Pos, bool Extend, bool KeepGoalX) {
  FCaret = Pos;
  if (!Extend) FAnchor = Pos;
  if (!KeepGoalX) FGoalX = -1;
  ScrollCaretIntoView();
}

// ---- Scrolling

void TCustomEdit::LayoutChanged() {
  FLayoutValid = false;
  ScrollCaretIntoView();
}

// With word wrap there is no horizontal scroll. Otherwise the view moves just far enough to show
// the caret. It is then clamped so no blank space shows past the widest line: a 100-pixel area
// with a 250-pixel widest line allows FScrollX up to 151.
void TCustomEdit::ScrollCaretIntoView() {
  const TRect A = TextArea();
  const int LineCount = static_cast<int>(LaidOutLines().size());
  const TPoint P = PosToPoint(FCaret);
  if (FMultiLine && FWordWrap) {
    FScrollX = 0;
  } else {
    if (P.X < FScrollX) FScrollX = P.X;
    if (P.X >= FScrollX + A.Width()) FScrollX = P.X - A.Width() + 1;
    // No blank space after the end of the longest line (the caret takes one pixel).
    int32_t Widest = 0;
    // FLines is current here because LaidOutLines was called above.
    for (const TTextSpan& L : FLines) Widest = std::max(Widest, TextWidthOf(L.Start, L.End));
    FScrollX = std::clamp(FScrollX, 0, std::max({Widest + 1 - A.Width(), P.X - A.Width() + 1, 0}));
  }
  // The view scrolls vertically by the fewest lines that show the caret's line, and then no
  // further than the last full page.
  const int Line = P.Y / LineHeight();
  if (Line < FTopLine) FTopLine = Line;
  if (Line >= FTopLine + VisibleLines()) FTopLine = Line - VisibleLines() + 1;
  FTopLine = std::clamp(FTopLine, 0, std::max(LineCount - VisibleLines(), 0));
  UpdateScrollBars();
  Invalidate();
}

// Only multi-line boxes with bars get here. The vertical bar counts laid-out lines with a page of
// VisibleLines. The horizontal bar counts pixels up to the widest line plus the caret, or 0 under
// word wrap.
void TCustomEdit::UpdateScrollBars() {
  if (!FMultiLine || FScrollBars == ssNone) return;
  const int32_t B = BorderWidth(), S = TScrollBarArea::Size;
  const bool V = FScrollBars == ssVertical || FScrollBars == ssBoth;
  const bool H = FScrollBars == ssHorizontal || FScrollBars == ssBoth;
  const TRect A = TextArea();
  const auto& Ls = LaidOutLines();
  if (V) {
    FVertBar.SetBounds({Width() - B - S, B, Width() - B, Height() - B - (H ? S : 0)});
    FVertBar.SetParams(FTopLine, 0, static_cast<int32_t>(Ls.size()) - 1, VisibleLines());
  }
  if (H) {
    int32_t Widest = 0;
    if (!FWordWrap)
      for (const TTextSpan& L : Ls) Widest = std::max(Widest, TextWidthOf(L.Start, L.End) + 1);
    FHorzBar.SetBounds({B, Height() - B - S, Width() - B - (V ? S : 0), Height() - B});
    FHorzBar.SetParams(FScrollX, 0, std::max(Widest, 1) - 1, std::max(A.Width(), 1));
  }
}

void TCustomEdit::SetTopLine(int32_t Value) { ScrollTo(Value, FScrollX); }

void TCustomEdit::ScrollTo(int32_t TopLine, int32_t ScrollX) {
  const int LineCount = static_cast<int>(LaidOutLines().size());
  TopLine = std::clamp(TopLine, 0, std::max(LineCount - VisibleLines(), 0));
  ScrollX = FMultiLine && FWordWrap ? 0 : std::max(ScrollX, 0);
  // The limit comes from the horizontal bar's range, so it applies only when that bar is shown.
  if (FScrollBars == ssHorizontal || FScrollBars == ssBoth)
    ScrollX = std::min(ScrollX, FHorzBar.MaxPosition());
  if (TopLine == FTopLine && ScrollX == FScrollX) return;
  FTopLine = TopLine;
  FScrollX = ScrollX;
  UpdateScrollBars();
  Invalidate();
}

// The vertical bar moves by lines and the horizontal one by pixels. A page keeps one line, or
// kScrollStepX pixels, of overlap; a 100-pixel area pages by 92.
void TCustomEdit::Scrolled(TScrollBarArea& Bar, TScrollCode Code, int32_t Pos) {
  const bool Vert = &Bar == &FVertBar;
  const int32_t Line = Vert ? 1 : kScrollStepX;
  const int32_t Page =
      Vert ? std::max(VisibleLines() - 1, 1) : std::max(TextArea().Width() - kScrollStepX, 1);
  int32_t P = Vert ? FTopLine : FScrollX;
  switch (Code) {
    case scLineUp: P -= Line; break;
    case scLineDown: P += Line; break;
    case scPageUp: P -= Page; break;
    case scPageDown: P += Page; break;
    case scTrack:
    case scPosition: P = Pos; break;
    case scTop: P = 0; break;
    case scBottom: P = Bar.MaxPosition(); break;
    case scEndScroll: break;
  }
  if (Vert)
    ScrollTo(P, FScrollX);
  else
    ScrollTo(FTopLine, P);
}

// ---- Messages and input

void TCustomEdit::WndProc(TMessage& Message) {
  TCustomControl::WndProc(Message);
  switch (Message.Msg) {
    // Asks for the arrow and character keys so dialog navigation does not take them.
    case WM_GETDLGCODE: Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS; break;
    case CM_FONTCHANGED: LayoutChanged(); break;
    default: break;
  }
}

void TCustomEdit::Resize() {
  // A new size can change the wrapping, so the layout is rebuilt before the base handler runs.
  LayoutChanged();
  TCustomControl::Resize();
}

void TCustomEdit::KeyDown(uint16_t& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  // A key cleared by the base handler, for instance by OnKeyDown, is not handled again.
  if (Key == 0) return;
  const bool Ctrl = Shift.Contains(ssCtrl), Extend = Shift.Contains(ssShift);
  const std::size_t SelA = std::min(FAnchor, FCaret), SelB = std::max(FAnchor, FCaret);
  // The goal column is kept across short lines. From x 80 Up to a 30-pixel line puts the caret at
  // that line's end, and the next Up aims for x 80 again. FGoalX is set after MoveCaret because
  // that call keeps the old value.
  auto MoveLines = [&](int Delta) {
    const int32_t X = FGoalX >= 0 ? FGoalX : PosToPoint(FCaret).X;
    const int Line =
        std::clamp(LineOfPos(FCaret) + Delta, 0, static_cast<int>(LaidOutLines().size()) - 1);
    MoveCaret(PosInLineAtX(Line, X), Extend, true);
    FGoalX = X;
  };
  switch (Key) {
    case VK_LEFT:
      // Without Shift or Ctrl, Left and Right collapse a selection to its edge instead of moving
      // past it.
      if (HasSelection() && !Extend && !Ctrl)
        MoveCaret(SelA, false);
      else
        MoveCaret(Ctrl ? PrevWord(FCaret) : PrevPos(FCaret), Extend);
      break;
    case VK_RIGHT:
      if (HasSelection() && !Extend && !Ctrl)
        MoveCaret(SelB, false);
      else
        MoveCaret(Ctrl ? NextWord(FCaret) : NextPos(FCaret), Extend);
      break;
    case VK_HOME:
      MoveCaret(Ctrl ? 0 : LaidOutLines()[static_cast<std::size_t>(LineOfPos(FCaret))].Start,
                Extend);
      break;
    case VK_END:
      if (Ctrl) {
        MoveCaret(FText.size(), Extend);
      } else {
        const int Line = LineOfPos(FCaret);
        // INT32_MAX asks for the line's end; on a wrapped line PosInLineAtX stops before its last
        // blank.
        MoveCaret(PosInLineAtX(Line, INT32_MAX), Extend);
      }
      break;
    case VK_UP:
    case VK_DOWN:
      if (!FMultiLine) return;
      MoveLines(Key == VK_UP ? -1 : 1);
      break;
    case VK_PRIOR:
    case VK_NEXT: {
      if (!FMultiLine) return;
      // Page Up and Page Down scroll the view a page first, then move the caret the same number of
      // lines.
      const int Page = Key == VK_PRIOR ? -VisibleLines() : VisibleLines();
      ScrollTo(FTopLine + Page, FScrollX);
      MoveLines(Page);
      break;
    }
    case VK_DELETE:
      // Shift+Delete cuts. Plain Delete without a selection sets the anchor one step or one word
      // ahead, so EditText removes that range.
      if (Extend) {
        CutToClipboard();
      } else if (!FReadOnly) {
        if (!HasSelection()) FAnchor = Ctrl ? NextWord(FCaret) : NextPos(FCaret);
        EditText("");
      }
      break;
    // Ctrl+Insert copies and Shift+Insert pastes; plain Insert is left unhandled.
    case VK_INSERT:
      if (Ctrl)
        CopyToClipboard();
      else if (Extend)
        PasteFromClipboard();
      else
        return;
      break;
    case 'A':
    case 'C':
    case 'V':
    case 'X':
      // These letters count as shortcuts only with Ctrl and without Alt.
      if (!Ctrl || Shift.Contains(ssAlt)) return;
      if (Key == 'A') SelectAll();
      if (Key == 'C') CopyToClipboard();
      if (Key == 'V') PasteFromClipboard();
      if (Key == 'X') CutToClipboard();
      break;
    default: return;
  }
  Key = 0;
}

void TCustomEdit::KeyPress(char32_t& Key) {
  TCustomControl::KeyPress(Key);
  if (Key == U'\b') {
    Key = 0;
    if (FReadOnly) return;
    if (!HasSelection()) {
      if (FCaret == 0) return;
      // After a combining mark only the mark goes (the letter under it stays, to take
      // another one); otherwise the whole cluster before the caret.
      std::size_t Last = FCaret - 1;
      while (Last > 0 && IsContinuation(FText[Last])) --Last;
      std::size_t After = Last;
      FAnchor = IsCombiningMark(NextCodePoint(FText, After)) ? Last : PrevPos(FCaret);
    }
    EditText("");
  } else if (Key >= U' ' && Key != 127) {
    const std::string S = Utf8Encode(Key);
    Key = 0;
    EditText(S);
  }
}

void TCustomEdit::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  if (Button == mbLeft) {
    // A press on a shown scroll bar goes to that bar, and FBarInUse routes the drag to it until
    // the release.
    if (FMultiLine && (FScrollBars == ssVertical || FScrollBars == ssBoth) &&
        FVertBar.MouseDown({X, Y}))
      FBarInUse = &FVertBar;
    else if (FMultiLine && (FScrollBars == ssHorizontal || FScrollBars == ssBoth) &&
             FHorzBar.MouseDown({X, Y}))
      FBarInUse = &FHorzBar;
    else if (Shift.Contains(ssDouble))
      SelectWordAt(PointToPos({X, Y}));
    else {
      // A plain press places the caret, Shift extends from the anchor, and FSelecting makes later
      // moves extend the selection.
      MoveCaret(PointToPos({X, Y}), Shift.Contains(ssShift));
      FSelecting = true;
    }
  }
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TCustomEdit::MouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  if (FBarInUse)
    FBarInUse->MouseMove({X, Y});
  else if (FSelecting)
    MoveCaret(PointToPos({X, Y}), true);
  TCustomControl::MouseMove(Shift, X, Y);
}

void TCustomEdit::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  if (Button == mbLeft) {
    // The bar is cleared before it gets the release, so later moves no longer reach it.
    if (TScrollBarArea* Bar = std::exchange(FBarInUse, nullptr)) Bar->MouseUp({X, Y});
    FSelecting = false;
  }
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

bool TCustomEdit::DoMouseWheel(TShiftState Shift, int32_t WheelDelta, TPoint MousePos) {
  if (TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  if (!FMultiLine) return false;
  // Three lines per notch; a partial notch counts as one in its direction.
  const int32_t Notches = WheelDelta / 120 != 0 ? WheelDelta / 120 : (WheelDelta > 0 ? 1 : -1);
  ScrollTo(FTopLine - 3 * Notches, FScrollX);
  return true;
}

void TCustomEdit::DoEnter() {
  // Only single-line boxes select all their text on focus.
  if (FAutoSelect && !FMultiLine) SelectAll();
  Invalidate();
  TCustomControl::DoEnter();
}

void TCustomEdit::DoExit() {
  // Ends a drag-selection when the focus leaves, so a later move does not extend it.
  FSelecting = false;
  Invalidate();
  TCustomControl::DoExit();
}

// ---- Painting

void TCustomEdit::Paint() {
  TCanvas& C = Canvas();
  const bool Enabled = IsEnabledChain();
  TRect R = ClientRect();
  if (FBorderStyle != bsNone) R = FCtl3D ? DrawSunkenBorder(C, R) : DrawFlatBorder(C, R);
  C.Brush().SetStyle(bsSolid);
  // A disabled box with the default window colour is filled with the button-face colour.
  C.Brush().SetColor(!Enabled && Color() == clWindow ? clBtnFace : Color());
  C.FillRect(R);
  const bool V = FMultiLine && (FScrollBars == ssVertical || FScrollBars == ssBoth);
  const bool H = FMultiLine && (FScrollBars == ssHorizontal || FScrollBars == ssBoth);
  if (V) FVertBar.Paint(C);
  if (H) FHorzBar.Paint(C);
  // With both bars, the corner square between them is filled separately.
  if (V && H) {
    C.Brush().SetColor(clBtnFace);
    C.FillRect({FVertBar.Bounds().Left, FHorzBar.Bounds().Top, FVertBar.Bounds().Right,
                FHorzBar.Bounds().Bottom});
  }

  const TRect A = TextArea();
  const int32_t LH = LineHeight();
  int32_t Y = A.Top - FTopLine * LH;
  if (!FMultiLine) Y += std::max((A.Height() - LH) / 2, 0);
  const int32_t X = A.Left - FScrollX;
  C.SetFont(Font());
  const auto& Ls = LaidOutLines();
  for (std::size_t I = static_cast<std::size_t>(FTopLine); I < Ls.size(); ++I) {
    const int32_t LineY = Y + static_cast<int32_t>(I) * LH;
    if (LineY >= A.Bottom) break;
    PaintLine(C, Ls[I], X, LineY, A);
  }
  if (Focused() && Enabled) {
    const TPoint P = PosToPoint(FCaret);
    const int32_t CX = X + P.X, CY = Y + P.Y;
    // The caret may stand in the right margin, so a caret at the end of a full-width line still
    // shows.
    if (CX >= A.Left && CX < A.Right + kMarginX && CY >= A.Top && CY < A.Bottom) {
      C.Pen().SetColor(clWindowText);
      C.Pen().SetStyle(psSolid);
      C.Pen().SetWidth(1);
      C.MoveTo(CX, CY);
      C.LineTo(CX, std::min(CY + LH, A.Bottom));
    }
  }
}

void TCustomEdit::PaintLine(TCanvas& C, const TTextSpan& L, int32_t X, int32_t Y,
                            const TRect& Area) {
  const std::string_view Line = std::string_view(FText).substr(L.Start, L.End - L.Start);
  const TRect Row{Area.Left, std::max(Y, Area.Top), Area.Right,
                  std::min(Y + LineHeight(), Area.Bottom)};
  // The line is drawn plainly first; selected spans are then drawn again over a highlight fill,
  // clipped to each span.
  C.Brush().SetStyle(bsClear);
  C.Font().SetColor(IsEnabledChain() ? Font().Color() : clGrayText);
  C.TextRect(Row, X, Y, Line);
  if (!ShowsSelection()) return;
  // The selection is clamped to this line, so a line outside it draws no highlight.
  const std::size_t A = std::clamp(std::min(FAnchor, FCaret), L.Start, L.End);
  const std::size_t B = std::clamp(std::max(FAnchor, FCaret), L.Start, L.End);
  if (A == B) return;
  C.Brush().SetStyle(bsSolid);
  C.Brush().SetColor(clHighlight);
  C.Font().SetColor(clHighlightText);
  // Right-to-left text inside a selection may stand apart from the rest: one span each.
  for (const auto& [Left, Right] : LineStops(Font(), FText, L, PixelRatio()).Spans(A - L.Start, B - L.Start)) {
    const TRect Sel{std::max(X + Left, Row.Left), Row.Top, std::min(X + Right, Row.Right), Row.Bottom};
    if (Sel.Left < Sel.Right) C.TextRect(Sel, X, Y, Line);
  }
}

// ---------------------------------------------------------------------------- TMemo

TMemo::TMemo(TComponent* AOwner) : TCustomEdit(AOwner) {
  SetMultiLine(true);
  TCustomEdit::SetWordWrap(true);
  SetBounds(Left(), Top(), 185, 89);
  // Edits made through the Lines list are copied back into the text.
  FLinesList.OnChange = [this](TObject*) { LinesChanged(); };
}

void TMemo::WndProc(TMessage& Message) {
  TCustomEdit::WndProc(Message);
  if (Message.Msg != WM_GETDLGCODE) return;
  // Wanting all keys lets Return reach KeyPress instead of pressing a default button.
  if (FWantReturns) Message.Result |= DLGC_WANTALLKEYS;
  if (FWantTabs) Message.Result |= DLGC_WANTTAB;
}

void TMemo::KeyPress(char32_t& Key) {
  TCustomEdit::KeyPress(Key);
  // The base KeyPress leaves '\r' and '\t' alone because they are below space, so Key still holds
  // them here.
  if (Key == U'\r' && FWantReturns) {
    Key = 0;
    EditText("\n");
  } else if (Key == U'\t' && FWantTabs) {
    Key = 0;
    EditText("\t");
  }
}

void TMemo::TextChanged() {
  // Filling the list fires its OnChange; the flag stops LinesChanged from writing the text back
  // while the list is being set.
  FSyncingLines = true;
  FLinesList.SetText(Text());
  FSyncingLines = false;
}

// The list's strings are joined with '\n'. SetText returns early when the result equals the
// current text.
void TMemo::LinesChanged() {
  if (FSyncingLines) return;
  std::string Joined;
  for (int I = 0; I < FLinesList.Count(); ++I) {
    if (I > 0) Joined += '\n';
    Joined += FLinesList.Strings(I);
  }
  SetText(Joined);
}

} // namespace zef

// The date-time picker: the fields of a FormatDateTime pattern, stepping and typing them,
// and painting the box with its spin button.
#include "controls/datetimepicker.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "controls/controlpaint.h"
#include "graphics/colors.h"
#include "graphics/fonts.h"

namespace zef {

namespace {

// The spin button's width in pixels; SpinRect puts it 2 pixels inside the right, top and bottom
// edges, and both painting and hit-testing use that rectangle.
constexpr int32_t kSpinWidth = 15;

// The cast to unsigned char is needed because std::tolower is undefined for negative char values
// other than EOF.
char Lower(char C) { return static_cast<char>(std::tolower(static_cast<unsigned char>(C))); }

// Only S is lowered, so Token must already be lower case. The size check rejects a token that
// would run past the end of S.
bool StartsWithNoCase(std::string_view S, std::size_t At, std::string_view Token) {
  if (S.size() - At < Token.size()) return false;
  for (std::size_t I = 0; I < Token.size(); ++I)
    if (Lower(S[At + I]) != Token[I]) return false;
  return true;
}

// The length of the am/pm token at At ("am/pm", "a/p" or "ampm"), or 0.
std::size_t AmPmTokenAt(std::string_view S, std::size_t At) {
  for (std::string_view T : {"am/pm", "ampm", "a/p"})
    if (StartsWithNoCase(S, At, T)) return T.size();
  return 0;
}

// Whether the pattern uses the 12-hour clock (an am/pm token outside quoted text).
bool HasAmPm(std::string_view Pattern) {
  // Quoted text is skipped. An unclosed quote ends the search with false, as Render treats the
  // rest of the pattern as literal text.
  for (std::size_t I = 0; I < Pattern.size(); ++I) {
    if (Pattern[I] == '"' || Pattern[I] == '\'') {
      const std::size_t Close = Pattern.find(Pattern[I], I + 1);
      if (Close == std::string_view::npos) return false;
      I = Close;
    } else if (AmPmTokenAt(Pattern, I) > 0) {
      return true;
    }
  }
  return false;
}

// Pads with leading zeros and never truncates: Padded(7, 2) is "07" and Padded(2024, 2) is "2024".
std::string Padded(int Value, int Width) {
  std::string S = std::to_string(Value);
  if (static_cast<int>(S.size()) < Width)
    S.insert(0, static_cast<std::size_t>(Width) - S.size(), '0');
  return S;
}

// Maps Value cyclically into [Lo, Hi]. The second "+ Span) % Span" corrects C++'s negative
// remainder. Wrap(0, 1, 12): Span 12, (0 - 1) % 12 = -1, then (-1 + 12) % 12 = 11, giving 12.
// Wrap(13, 1, 12) gives 1.
int Wrap(int Value, int Lo, int Hi) {
  const int Span = Hi - Lo + 1;
  return Lo + ((Value - Lo) % Span + Span) % Span;
}

} // namespace

// zef::Date is qualified because the member Date() would otherwise hide the free function, which
// gives today's date.
TDateTimePicker::TDateTimePicker(TComponent* AOwner) : TCustomControl(AOwner) {
  SetBounds(0, 0, 186, 21);
  SetColor(clWindow);
  FDateTime = zef::Date();
}

// A MinDate or MaxDate of 0 means no limit. The value is clamped before the equality test, so a
// clamp that lands on the current value fires no OnChange.
void TDateTimePicker::SetDateTime(TDateTime Value) {
  if (FMinDate != 0 && Value < FMinDate) Value = FMinDate;
  if (FMaxDate != 0 && Value > FMaxDate) Value = FMaxDate;
  if (Value == FDateTime) return;
  FDateTime = Value;
  Invalidate();
  Change();
}

TDateTime TDateTimePicker::Date() const { return std::trunc(FDateTime); }

void TDateTimePicker::SetDate(TDateTime Value) { SetDateTime(ComposeDateTime(Value, Time())); }

// fabs keeps the time of day positive for values before day 0, where the fraction is negative.
TDateTime TDateTimePicker::Time() const { return std::fabs(FDateTime - std::trunc(FDateTime)); }

void TDateTimePicker::SetTime(TDateTime Value) { SetDateTime(ComposeDateTime(Date(), Value)); }

// Reapplying the current value pulls it into the new range and fires Change if it moved.
void TDateTimePicker::SetMinDate(TDateTime Value) {
  FMinDate = Value;
  SetDateTime(FDateTime);
}

void TDateTimePicker::SetMaxDate(TDateTime Value) {
  FMaxDate = Value;
  SetDateTime(FDateTime);
}

// Field indexes and partly typed digits belong to the old pattern, so both are reset.
void TDateTimePicker::SetFormat(const std::string& Value) {
  if (Value == FFormat) return;
  FFormat = Value;
  FCurrent = 0;
  FTypedCount = 0;
  Invalidate();
}

void TDateTimePicker::SetKind(TDateTimeKind Value) {
  if (Value == FKind) return;
  FKind = Value;
  FCurrent = 0;
  FTypedCount = 0;
  Invalidate();
}

void TDateTimePicker::Change() {
  if (OnChange) OnChange(this);
}

std::string TDateTimePicker::Text() const {
  std::vector<TPart> Parts;
  return Render(Parts);
}

// Builds the shown text and one TPart per piece, with Start and End as byte offsets into the text
// and Digits as the most digits typing fills. Without a format the pattern follows Kind. Quoted
// text is emitted without its quotes; for an unclosed quote Close is clamped to the pattern's end.
std::string TDateTimePicker::Render(std::vector<TPart>& Parts) const {
  const std::string Pattern = !FFormat.empty()   ? FFormat
                              : FKind == dtkTime ? "hh:nn:ss"
                                                 : "yyyy-mm-dd";
  const bool Twelve = HasAmPm(Pattern);
  uint16_t Y, M, D, H, N, S, MS;
  DecodeDateTime(FDateTime, Y, M, D, H, N, S, MS);
  std::string Out;
  auto Emit = [&](TFieldKind Kind, const std::string& Text, int Digits) {
    Parts.push_back({Kind, Out.size(), Out.size() + Text.size(), Digits});
    Out += Text;
  };
  // Literals skip the update below, so in "hh:mm" the colon keeps AfterHour set and "mm" becomes
  // minutes. Any other token clears it.
  bool AfterHour = false;
  for (std::size_t I = 0; I < Pattern.size();) {
    const char C = Pattern[I], L = Lower(C);
    if (C == '"' || C == '\'') {
      const std::size_t Close = std::min(Pattern.find(C, I + 1), Pattern.size());
      Emit(fkLiteral, Pattern.substr(I + 1, Close - I - 1), 0);
      I = Close + 1;
      continue;
    }
    if (const std::size_t T = AmPmTokenAt(Pattern, I); T > 0) {
      Emit(fkAmPm, FormatDateTime(Pattern.substr(I, T), FDateTime), 0);
      I += T;
      continue;
    }
    if (std::string_view("dmyhnsz").find(L) == std::string_view::npos) {
      Emit(fkLiteral, std::string(1, C), 0);
      ++I;
      continue;
    }
    // Run counts repeats of the letter, ignoring case: "yyyy" gives Run 4 and W 2. A single letter
    // gives W 1, which means no padding.
    std::size_t Run = 1;
    while (I + Run < Pattern.size() && Lower(Pattern[I + Run]) == L) ++Run;
    const std::string Token = Pattern.substr(I, Run);
    const int W = Run >= 2 ? 2 : 1;
    switch (L) {
      // "ddd" and longer come from FormatDateTime as literals, so they cannot be selected or typed
      // into.
      case 'd':
        if (Run <= 2)
          Emit(fkDay, Padded(D, W), 2);
        else
          Emit(fkLiteral, FormatDateTime(Token, FDateTime), 0);
        break;
      // A month name (three or more m) is still a month field: typed digits set the month number.
      case 'm':
        if (AfterHour && Run <= 2)
          Emit(fkMinute, Padded(N, W), 2);
        else if (Run <= 2)
          Emit(fkMonth, Padded(M, W), 2);
        else
          Emit(fkMonth, FormatDateTime(Token, FDateTime), 2);
        break;
      case 'y':
        if (Run <= 2)
          Emit(fkYear, Padded(Y % 100, 2), 2);
        else
          Emit(fkYear, Padded(Y, 4), 4);
        break;
      // On the 12-hour clock, hour 0 shows as 12 and hour 13 as 1.
      case 'h': Emit(fkHour, Padded(Twelve ? (H % 12 == 0 ? 12 : H % 12) : H, W), 2); break;
      case 'n': Emit(fkMinute, Padded(N, W), 2); break;
      case 's': Emit(fkSecond, Padded(S, W), 2); break;
      // Only 'z' reaches here: "z" shows the milliseconds unpadded, and "zz" or longer pads them
      // to 3 digits.
      default: Emit(fkMSec, Padded(MS, Run >= 2 ? 3 : 1), 3); break;
    }
    AfterHour = L == 'h';
    I += Run;
  }
  return Out;
}

// Only the editable parts; FCurrent indexes into this list.
std::vector<TDateTimePicker::TPart> TDateTimePicker::Fields() const {
  std::vector<TPart> Parts;
  Render(Parts);
  std::erase_if(Parts, [](const TPart& P) { return P.Kind == fkLiteral; });
  return Parts;
}

// A non-zero Delta steps the field and wraps it within its range; a Delta of 0 sets it to Value,
// clamped to that range. The year never wraps and stays within 1..9999. The am/pm field flips by
// 12 hours whatever Delta is.
void TDateTimePicker::ChangeField(TFieldKind Kind, int Delta, int Value) {
  uint16_t Y16, M16, D16, H16, N16, S16, MS16;
  DecodeDateTime(FDateTime, Y16, M16, D16, H16, N16, S16, MS16);
  int Y = Y16, M = M16, D = D16, H = H16, N = N16, S = S16, MS = MS16;
  auto Step = [&](int& Field, int Lo, int Hi) {
    Field = Delta != 0 ? Wrap(Field + Delta, Lo, Hi) : std::clamp(Value, Lo, Hi);
  };
  switch (Kind) {
    case fkDay: Step(D, 1, DaysInAMonth(Y, M)); break;
    case fkMonth: Step(M, 1, 12); break;
    case fkYear: Y = std::clamp(Delta != 0 ? Y + Delta : Value, 1, 9999); break;
    case fkHour:
      if (Delta == 0 && HasAmPm(FFormat)) {
        // A typed 12-hour value keeps the half of the day. At H = 15, typing 3 gives 3 % 12 + 12 =
        // 15, and typing 12 in the morning gives 0.
        H = std::clamp(Value, 1, 12) % 12 + (H >= 12 ? 12 : 0);
      } else {
        Step(H, 0, 23);
      }
      break;
    case fkMinute: Step(N, 0, 59); break;
    case fkSecond: Step(S, 0, 59); break;
    case fkMSec: Step(MS, 0, 999); break;
    case fkAmPm: H = (H + 12) % 24; break;
    case fkLiteral: return;
  }
  // A month or year change can leave the day past the month's end: 31 January stepped one month
  // becomes 28 or 29 February.
  D = std::min(D, DaysInAMonth(Y, M));
  SetDateTime(EncodeDateTime(Y, M, D, H, N, S, MS));
}

// FCurrent is clamped because the number of fields can shrink. Stepping discards any partly typed
// digits.
void TDateTimePicker::StepCurrent(int Delta) {
  const std::vector<TPart> F = Fields();
  if (F.empty()) return;
  FTypedCount = 0;
  ChangeField(
      F[static_cast<std::size_t>(std::clamp(FCurrent, 0, static_cast<int>(F.size()) - 1))].Kind,
      Delta);
}

// Digits add up to one value until the field is full. In a month field, "1" sets month 1 and
// waits, because 10 is still at most 12. Then "2" makes 12, fills the 2 digits, and moves to the
// next field. "3" alone completes the field at once, since 30 > 12. "1" then "5" gives 15 > 12, so
// typing restarts at 5.
void TDateTimePicker::TypeDigit(int Digit) {
  const std::vector<TPart> F = Fields();
  if (F.empty()) return;
  FCurrent = std::clamp(FCurrent, 0, static_cast<int>(F.size()) - 1);
  const TPart& P = F[static_cast<std::size_t>(FCurrent)];
  if (P.Kind == fkAmPm) return;
  uint16_t Y, M, D;
  DecodeDate(FDateTime, Y, M, D);
  const bool Twelve = HasAmPm(FFormat);
  int Max = 0;
  switch (P.Kind) {
    case fkDay: Max = DaysInAMonth(Y, M); break;
    case fkMonth: Max = 12; break;
    case fkYear: Max = P.Digits == 2 ? 99 : 9999; break;
    case fkHour: Max = Twelve ? 12 : 23; break;
    case fkMSec: Max = 999; break;
    default: Max = 59; break;
  }
  int Typed = FTypedCount > 0 ? FTyped * 10 + Digit : Digit;
  if (FTypedCount > 0 && Typed > Max) {
    Typed = Digit;
    FTypedCount = 0;
  }
  FTyped = Typed;
  ++FTypedCount;
  const bool Complete = FTypedCount >= P.Digits || Typed * 10 > Max;
  // A two-digit year keeps its century: in 2024, typing 7 gives 2007.
  ChangeField(P.Kind, 0, P.Kind == fkYear && P.Digits == 2 ? Y / 100 * 100 + Typed : Typed);
  if (Complete) {
    FTypedCount = 0;
    FCurrent = std::min(FCurrent + 1, static_cast<int>(F.size()) - 1);
  }
  Invalidate();
}

// With no fields the index becomes 0.
void TDateTimePicker::SelectField(int Index) {
  const int Count = static_cast<int>(Fields().size());
  FCurrent = std::clamp(Index, 0, std::max(Count - 1, 0));
  FTypedCount = 0;
  Invalidate();
}

// Claiming the arrows and characters stops the form from using them for navigation. Tab still
// moves the focus.
void TDateTimePicker::WndProc(TMessage& Message) {
  TCustomControl::WndProc(Message);
  if (Message.Msg == WM_GETDLGCODE) Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
}

// The base KeyDown runs first, so an OnKeyDown that sets Key to 0 falls to the default case.
// Setting Key to 0 marks the key as used.
void TDateTimePicker::KeyDown(uint16_t& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  switch (Key) {
    case VK_LEFT: SelectField(FCurrent - 1); break;
    case VK_RIGHT: SelectField(FCurrent + 1); break;
    case VK_HOME: SelectField(0); break;
    case VK_END: SelectField(static_cast<int>(Fields().size()) - 1); break;
    case VK_UP: StepCurrent(1); break;
    case VK_DOWN: StepCurrent(-1); break;
    default: return;
  }
  Key = 0;
}

void TDateTimePicker::KeyPress(char32_t& Key) {
  TCustomControl::KeyPress(Key);
  if (Key < U'0' || Key > U'9') return;
  TypeDigit(static_cast<int>(Key - U'0'));
  Key = 0;
}

TRect TDateTimePicker::SpinRect() const {
  return {Width() - 2 - kSpinWidth, 2, Width() - 2, Height() - 2};
}

// The top half of the spin steps up and the bottom half steps down. Elsewhere the click selects
// the first field whose text ends right of X, measured at the form's pixel ratio as the canvas
// draws. A click past the last field counts every field, and SelectField clamps that to the last
// one.
void TDateTimePicker::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  if (Button == mbLeft) {
    const TRect Spin = SpinRect();
    if (PtInRect(Spin, {X, Y})) {
      StepCurrent(Y < Spin.Top + Spin.Height() / 2 ? 1 : -1);
    } else {
      std::vector<TPart> Parts;
      const std::string S = Render(Parts);
      int Index = 0;
      for (const TPart& P : Parts) {
        if (P.Kind == fkLiteral) continue;
        if (X < 4 + TextExtentAt(Font(), std::string_view(S).substr(0, P.End), PixelRatio()).cx) break;
        ++Index;
      }
      SelectField(Index);
    }
  }
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

// The wheel events get the first chance. After that, each event moves one step only while the
// control is focused, however large WheelDelta is.
bool TDateTimePicker::DoMouseWheel(TShiftState Shift, int32_t WheelDelta, TPoint MousePos) {
  if (TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  if (!Focused() || WheelDelta == 0) return false;
  StepCurrent(WheelDelta > 0 ? 1 : -1);
  return true;
}

// Drops any partly typed digits and repaints, so the selection highlight goes away.
void TDateTimePicker::DoExit() {
  FTypedCount = 0;
  Invalidate();
  TCustomControl::DoExit();
}

void TDateTimePicker::Paint() {
  TCanvas& C = Canvas();
  const bool Enabled = IsEnabledChain();
  const TRect R = DrawSunkenBorder(C, ClientRect());
  C.Brush().SetStyle(bsSolid);
  // A disabled control with the default window colour is filled with the button-face colour.
  C.Brush().SetColor(!Enabled && Color() == clWindow ? clBtnFace : Color());
  C.FillRect(R);

  std::vector<TPart> Parts;
  const std::string S = Render(Parts);
  const TRect Area{R.Left + 2, R.Top, SpinRect().Left, R.Bottom};
  const int32_t Y = R.Top + (R.Height() - C.TextHeight(S)) / 2;
  C.Brush().SetStyle(bsClear);
  C.Font().SetColor(Enabled ? Font().Color() : clGrayText);
  C.TextRect(Area, Area.Left, Y, S);
  int Index = 0;
  // The whole text is drawn once. Then it is drawn again, clipped to the current field's width and
  // short of the spin button, in highlight colours. Index counts only editable parts, matching
  // FCurrent.
  for (const TPart& P : Parts) {
    if (P.Kind == fkLiteral) continue;
    if (Index++ != FCurrent || !Focused() || !Enabled) continue;
    const int32_t X0 = Area.Left + C.TextWidth(std::string_view(S).substr(0, P.Start));
    const int32_t X1 = Area.Left + C.TextWidth(std::string_view(S).substr(0, P.End));
    C.Brush().SetStyle(bsSolid);
    C.Brush().SetColor(clHighlight);
    C.Font().SetColor(clHighlightText);
    C.TextRect({X0, Y, std::min(X1, Area.Right), Y + C.TextHeight(S)}, Area.Left, Y, S);
  }

  // The spin button is two half-height button faces, each with an arrow.
  const TRect Spin = SpinRect();
  const int32_t Mid = Spin.Top + Spin.Height() / 2;
  TButtonFace Face;
  Face.Enabled = Enabled;
  DrawButtonFace(C, {Spin.Left, Spin.Top, Spin.Right, Mid}, Face);
  DrawButtonFace(C, {Spin.Left, Mid, Spin.Right, Spin.Bottom}, Face);
  const TColor Arrow = Enabled ? clBtnText : clGrayText;
  DrawArrow(C, {Spin.Left, Spin.Top, Spin.Right, Mid}, adUp, Arrow);
  DrawArrow(C, {Spin.Left, Mid, Spin.Right, Spin.Bottom}, adDown, Arrow);
}

} // namespace zef

// TNumIO2: the owner-drawn numeric field: buffer and caret, keys, mouse, timer and painting.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "ZEF_NumIO.h"
#include "ZEF_stringl.h"
#include "controls/application.h"
#include "controls/clipboard.h"
#include "graphics/canvas.h"
#include "numio_internal.h"
#include "paint_internal.h"
#include "rtl/mathfn.h"

namespace zef {

namespace {

// Id of the caret timer on the hidden window FWnd. The handler set up in the constructor checks
// it, and ShowCaret, Tick, DoExit and SetReadOnly start or stop the timer with it.
constexpr uintptr_t kTimerId = 1;
// Milliseconds between caret blinks; each Tick flips FCaretShown once.
constexpr uint32_t kCaretInterval = 500;
// The vertical position of the texts is taken from the height of this sample.
constexpr const char* kHeightSample = "E0";

// The character a key gives, or 0 for a key that types nothing.
char KeyChar(uint16_t Key, TShiftState Shift, char DecimalKey) {
  // Shifted 4, 5 and 6 give '$', '%' and '&', the prefixes that PrefixBase maps to bases 16, 2 and
  // 8 in itDynamic. Any other shifted digit types nothing.
  if (Key >= '0' && Key <= '9') {
    if (!Shift.Contains(ssShift)) return char(Key);
    return Key == '4' ? '$' : Key == '5' ? '%' : Key == '6' ? '&' : 0;
  }
  // Numpad digits type the same characters as the main digit row, whatever the shift state.
  if (Key >= VK_NUMPAD0 && Key <= VK_NUMPAD9) return char('0' + (Key - VK_NUMPAD0));
  // Letter keys A to F give upper-case hex digits, and E doubles as the exponent mark. Other
  // letters fall to the default case and type nothing.
  if (Key >= 'A' && Key <= 'F') return char(Key);
  switch (Key) {
    case VK_OEM_PLUS:
    case VK_ADD: return '+';
    case VK_OEM_MINUS:
    case VK_SUBTRACT: return '-';
    case VK_OEM_COMMA: return ',';
    // DecimalKey is chosen by KeyDown: ',' when both separators are allowed, otherwise the first
    // separator of the field.
    case VK_DECIMAL: return DecimalKey;
    case VK_OEM_PERIOD: return '.';
    default: return 0;
  }
}

// Keys that pass through the field to the form without a beep.
bool IsPassKey(uint16_t Key) {
  // These keys reach the form for dialog navigation and modifiers. KeyDown returns before beeping
  // and leaves Key set for them.
  return Key == VK_TAB || Key == VK_RETURN || Key == VK_ESCAPE || Key == VK_SHIFT ||
         Key == VK_CONTROL || Key == VK_MENU;
}

// The largest magnitude itExp shows with SigDigits digits and its two-digit exponent:
// 9.99...9E+99 (the form always has a digit after the point, so at least two digits).
double LargestExpValue(int32_t SigDigits) {
  // At least one nine follows the point. SigDigits 4 gives three nines and 9.999E99; SigDigits 1
  // still gives one nine and 9.9E99.
  const std::size_t Nines = std::size_t(std::max(SigDigits, 2) - 1);
  return std::strtod(("9." + std::string(Nines, '9') + "E99").c_str(), nullptr);
}

// The largest magnitude the decimal formats without exponent show: 15 integer digits, all of
// them the value's own (a double holds 15 significant decimal digits exactly).
constexpr double kLargestFixedValue = 999999999999999.0;

// Blanks, tabs and line ends are cut from both ends of pasted text. Text made only of these
// becomes "", which InsertText uses to replace the selection with nothing.
std::string TrimPasted(const std::string& S) {
  const char* Blanks = " \t\r\n";
  const std::size_t B = S.find_first_not_of(Blanks);
  if (B == std::string::npos) return "";
  return S.substr(B, S.find_last_not_of(Blanks) - B + 1);
}

} // namespace

// TabStop lets Tab move focus into the field. The hidden window receives only the caret timer, and
// its messages are run through Application().Guarded.
TNumIO2::TNumIO2(TComponent* AOwner) : TCustomControl(AOwner) {
  SetTabStop(true);
  FWnd = Application().AllocateHWnd([this](TMessage& M) {
    // Other messages to the hidden window are dropped; only the caret timer reaches Tick.
    if (M.Msg == WM_TIMER && static_cast<uintptr_t>(M.WParam) == kTimerId)
      Application().Guarded(this, [this] { Tick(); });
  });
  // This is the class's own SetBounds, so the default height of 28 also passes its minimum of 18.
  SetBounds(Left(), Top(), 160, 28);
}

// Releases the hidden window that carried the caret timer.
TNumIO2::~TNumIO2() { Application().DeallocateHWnd(FWnd); }

// ---- Value and text -----------------------------------------------------------------------

double TNumIO2::Value() const { return NumTextValue(FText, FInputFormat); }

// Converts a value to the text of the current format. NaN always becomes kNaNText, whatever the
// format.
std::string TNumIO2::FormatValue(double V) const {
  if (std::isnan(V)) return kNaNText;
  std::string S;
  switch (FInputFormat) {
    case itExp: {
      const double Largest = LargestExpValue(FSignificantDigits);
      // Magnitudes below 1e-99 show as 0. Larger ones are clamped so the exponent keeps two
      // digits.
      V = std::abs(V) < 1e-99 ? 0 : std::clamp(V, -Largest, Largest);
      S = strff(V, FSignificantDigits + 6, -2);
      // Leading blanks that strff puts before the number are cut off.
      S.erase(0, std::min(S.find_first_not_of(' '), S.size()));
      return WithSeparator(S, FDecPlaceSep);
    }
    case itFloat:
    case itFixPoint:
      // Clamped to 15 integer digits, so every digit shown belongs to the value.
      V = std::clamp(V, -kLargestFixedValue, kLargestFixedValue);
      return WithSeparator(strff(V, 1, FFixPointDecPlaces), FDecPlaceSep);
    case itInt:
      // Rounded, then clamped to the int32 range.
      return std::to_string(std::clamp<int64_t>(Round(V), std::numeric_limits<int32_t>::min(),
                                                std::numeric_limits<int32_t>::max()));
    case itDynamic:
      // itDynamic is written back as a rounded decimal integer, so any fraction is lost.
      return std::to_string(Round(std::clamp(V, -kLargestFixedValue, kLargestFixedValue)));
    case itHex: return BaseText(V, 16, 8);
    // Minimum widths cover a full 32-bit value: 8 hex, 11 octal or 32 binary digits. For example,
    // 255 becomes "000000FF" in hex. BaseText writes a negative value as its 32-bit two's
    // complement, so -1 becomes FFFFFFFF.
    case itOct: return BaseText(V, 8, 11);
    case itBin: return BaseText(V, 2, 32);
  }
  // Reached only for a format value not listed above, and gives an empty text.
  return S;
}

// The caret goes to the end with no selection. OnChange is not fired here, so callers that report
// a change call Changed themselves.
void TNumIO2::SetValue(double Value) {
  FText = FormatValue(Value);
  FCaret = FSelAnchor = int32_t(FText.size());
  Invalidate();
}

// NaN fails both comparisons and throws. 2147483647.6 rounds to 2147483648 in the default rounding
// mode and throws too.
int32_t TNumIO2::IntegerValue() const {
  const double V = std::nearbyint(Value());
  if (!(V >= double(std::numeric_limits<int32_t>::min()) &&
        V <= double(std::numeric_limits<int32_t>::max())))
    throw EZEFNumIO2Error("Component \"" + Name() + "\": integer overflow");
  return int32_t(V);
}

// An empty text is always taken. A non-empty text that is not a complete number is dropped without
// notice or OnChange.
void TNumIO2::SetText(const std::string& Value) {
  if (!Value.empty() && !CheckValidity(Value)) return;
  FText = Value;
  FCaret = FSelAnchor = 0;
  Invalidate();
}

// Only complete numbers pass. With two fixed decimals, "1.5" is still only a beginning and fails,
// as do "-" and "1.".
bool TNumIO2::CheckValidity(const std::string& Instring) const {
  return NumTextState(Instring, FInputFormat, Separators(), FFixPointDecPlaces) == ntsValid;
}

bool TNumIO2::OutOfRange() const {
  // Value is read in the current format before being compared with the range.
  const double V = Value();
  // Written so that NaN counts as outside.
  return !(V >= FRangeLow && V <= FRangeHigh);
}

// ---- Settings -----------------------------------------------------------------------------

void TNumIO2::SetInputFormat(TInFormat Value) {
  // The value is read in the old format and written in the new one. For example, hex "000000FF"
  // gives 255 and becomes "255" in itInt. An empty field stays empty.
  if (Value == FInputFormat) return;
  const double V = this->Value();
  FInputFormat = Value;
  if (!FText.empty()) SetValue(V);
  Invalidate();
}

void TNumIO2::SetFixPointDecPlaces(int32_t Value) {
  // Zero or negative counts are ignored, and the count is capped at 15. The current value is
  // rewritten with the new count.
  if (Value <= 0) return;
  const double V = this->Value();
  FFixPointDecPlaces = std::min(Value, 15);
  if (!FText.empty()) SetValue(V);
}

// Zero or negative counts are ignored and the count is capped at 15. The count is used by
// FormatValue for itExp.
void TNumIO2::SetSignificantDigits(int32_t Value) {
  if (Value <= 0) return;
  const double V = this->Value();
  FSignificantDigits = std::min(Value, 15);
  if (!FText.empty()) SetValue(V);
}

// A low bound above the high one drags the high bound along: with high 5, setting low to 10 gives
// 10..10. The repaint updates the warning colours and the gauge.
void TNumIO2::SetRangeLow(double Value) {
  FRangeLow = Value;
  if (FRangeHigh < Value) FRangeHigh = Value;
  Invalidate();
}

// A high bound below the low one drags the low bound down with it.
void TNumIO2::SetRangeHigh(double Value) {
  FRangeHigh = Value;
  if (FRangeLow > Value) FRangeLow = Value;
  Invalidate();
}

// Each character of the old separator set becomes the first character of the new set. For example,
// going from dsBoth to dsDot turns commas into dots. Switching to dsBoth leaves the text alone,
// since both separators are then accepted.
void TNumIO2::SetDecPlaceSep(TDecPSep Value) {
  if (Value == FDecPlaceSep) return;
  if (Value != dsBoth) {
    const std::string Old = DecSeparators(FDecPlaceSep);
    const char New = DecSeparators(Value)[0];
    for (char& C : FText)
      if (Old.find(C) != std::string::npos) C = New;
  }
  FDecPlaceSep = Value;
  Invalidate();
}

// Turning read-only on stops the blink timer and hides the caret at once.
void TNumIO2::SetReadOnly(bool Value) {
  if (Value == FReadOnly) return;
  FReadOnly = Value;
  if (Value) {
    Application().KillTimer(FWnd, kTimerId);
    FCaretShown = false;
  }
  Invalidate();
}

// The height is taken from the font: the sample's text height plus 6 pixels. The width is kept.
void TNumIO2::SetAutoSize(bool Value) {
  FAutoSize = Value;
  if (!Value) return;
  TCanvas Measure;
  Measure.SetFont(Font());
  SetBounds(Left(), Top(), Width(), Measure.TextHeight(kHeightSample) + 6);
}

// Begin sets the anchor and End the caret, each clamped to the text length. End may lie before
// Begin.
void TNumIO2::SetSelection(int32_t Begin, int32_t End) {
  const int32_t N = int32_t(FText.size());
  FSelAnchor = std::clamp(Begin, 0, N);
  FCaret = std::clamp(End, 0, N);
  Invalidate();
}

void TNumIO2::SetLeftSpace(int32_t Value) {
  // Negative values are ignored, and the space is capped at the control's width.
  if (Value < 0) return;
  SetField(FLeftSpace, std::min(Value, Width()));
}

void TNumIO2::SetTextBoxWidth(int32_t Value) {
  if (Value < 0) return;
  SetField(FTextBoxWidth, Value);
}

void TNumIO2::SetButHeight(int32_t Value) {
  // The lower limit of 18 wins even in a control just 18 high, since SetBounds never makes Height
  // smaller than that.
  SetField(FButHeight, std::clamp(Value, 18, std::max(Height(), 18)));
}

void TNumIO2::SetGaugeWidth(int32_t Value) {
  // At most the width left of the margin, but at least 10 pixels even when that exceeds the
  // control.
  SetField(FGaugeWidth, std::max(std::min(Value, Width() - FGaugeLeftMargin), 10));
}

void TNumIO2::SetGaugeHeight(int32_t Value) {
  // Leaves 18 pixels above the gauge for the text row, with a minimum of 3 pixels.
  SetField(FGaugeHeight, std::max(std::min(Value, Height() - FGaugeTopMargin - 18), 3));
}

void TNumIO2::SetGaugeLeftMargin(int32_t Value) {
  SetField(FGaugeLeftMargin, std::clamp(Value, 0, std::max(Width() - FGaugeWidth, 0)));
}

void TNumIO2::SetGaugeTopMargin(int32_t Value) {
  SetField(FGaugeTopMargin, std::clamp(Value, 0, std::max(Height() - FGaugeHeight - 18, 0)));
}

// The height is forced to at least 18, and the spin buttons are shortened to fit the new height.
void TNumIO2::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) {
  TCustomControl::SetBounds(ALeft, ATop, AWidth, std::max(AHeight, 18));
  FButHeight = std::min(FButHeight, Height());
  Invalidate();
}

void TNumIO2::SetEnabled(bool Value) {
  if (Value == Enabled()) return;
  TCustomControl::SetEnabled(Value);
  Invalidate();
}

// Copies settings only. The text, caret, read-only and auto-size settings of this control stay as
// they are.
void TNumIO2::Assign(const TPersistent& Source) {
  const auto* S = dynamic_cast<const TNumIO2*>(&Source);
  if (S == nullptr) {
    TCustomControl::Assign(Source);
    return;
  }
  FInputFormat = S->FInputFormat;
  FFixPointDecPlaces = S->FFixPointDecPlaces;
  FSignificantDigits = S->FSignificantDigits;
  FRangeLow = S->FRangeLow;
  FRangeHigh = S->FRangeHigh;
  FDecPlaceSep = S->FDecPlaceSep;
  FButtonPivots = S->FButtonPivots;
  FBeep = S->FBeep;
  FHideSelection = S->FHideSelection;
  FAlignment = S->FAlignment;
  FLeftText = S->FLeftText;
  FRightText = S->FRightText;
  FLeftTextAlignment = S->FLeftTextAlignment;
  FRightTextAlignment = S->FRightTextAlignment;
  FLeftSpace = S->FLeftSpace;
  FTextBoxWidth = S->FTextBoxWidth;
  FFrameStyle = S->FFrameStyle;
  FColorBoxBG = S->FColorBoxBG;
  FColorBoxText = S->FColorBoxText;
  FColorWarnBG = S->FColorWarnBG;
  FColorWarnText = S->FColorWarnText;
  FColorOutBG = S->FColorOutBG;
  FColorOutText = S->FColorOutText;
  FColorScheme = S->FColorScheme;
  FButVisible = S->FButVisible;
  FBut3D = S->FBut3D;
  FButWidth = S->FButWidth;
  // Capped at this control's own height, which may be lower than the source's.
  FButHeight = std::min(S->FButHeight, Height());
  FButSpace = S->FButSpace;
  FButColor = S->FButColor;
  FButIncrem = S->FButIncrem;
  FGaugeVisible = S->FGaugeVisible;
  FGaugeWidth = S->FGaugeWidth;
  FGaugeHeight = S->FGaugeHeight;
  FGaugeLeftMargin = S->FGaugeLeftMargin;
  FGaugeTopMargin = S->FGaugeTopMargin;
  FGaugeColor = S->FGaugeColor;
  FGaugeColorBg = S->FGaugeColorBg;
  FGaugeColorFrame = S->FGaugeColorFrame;
  FGaugeFrameStyle = S->FGaugeFrameStyle;
  Invalidate();
}

// ---- Editing ------------------------------------------------------------------------------

void TNumIO2::Changed() {
  // Every edit that changes the value goes through here: OnChange first, then a repaint.
  if (OnChange) OnChange(this);
  Invalidate();
}

bool TNumIO2::InsertText(const std::string& S) {
  int32_t B = SelBegin(), E = SelEnd();
  const std::size_t Sep = FText.find_first_of(Separators());
  // In fixed point a decimal is overwritten, not pushed aside.
  if (FInputFormat == itFixPoint && B == E && Sep != std::string::npos && std::size_t(B) > Sep &&
      B < int32_t(FText.size()))
    E = B + 1;
  std::string New = FText;
  New.replace(std::size_t(B), std::size_t(E - B), S);
  // Only an invalid result is refused. Beginnings such as "-" or "1." are allowed, because typing
  // passes through them.
  if (NumTextState(New, FInputFormat, Separators(), FFixPointDecPlaces) == ntsInvalid) {
    if (FBeep) MessageBeep();
    return false;
  }
  FText = New;
  FCaret = FSelAnchor = B + int32_t(S.size());
  const std::size_t NewSep = FText.find_first_of(Separators());
  // After a fixed decimal is typed, the next decimal is selected, so the next digit replaces it.
  // For example, in "1.50" typing '7' right after the point gives "1.70" with the '0' selected.
  if (FInputFormat == itFixPoint && NewSep != std::string::npos && std::size_t(FCaret) > NewSep &&
      FCaret < int32_t(FText.size()))
    FSelAnchor = FCaret + 1;
  ShowCaret();
  Changed();
  return true;
}

// Nothing happens for an empty or reversed range. For example, deleting the '1' from "1E5" would
// leave "E5", which is invalid, so the edit is refused.
void TNumIO2::DeleteRange(int32_t Begin, int32_t End) {
  if (Begin >= End) return;
  std::string New = FText;
  New.erase(std::size_t(Begin), std::size_t(End - Begin));
  // A buffer that is no number already ("NaN") can always be shortened.
  const auto Invalid = [this](const std::string& S) {
    return NumTextState(S, FInputFormat, Separators(), FFixPointDecPlaces) == ntsInvalid;
  };
  if (Invalid(New) && !Invalid(FText)) {
    if (FBeep) MessageBeep();
    return;
  }
  FText = New;
  FCaret = FSelAnchor = Begin;
  ShowCaret();
  Changed();
}

// Ctrl combinations are handled and always used up. Navigation and editing keys are used up only
// when the field is writable.
void TNumIO2::KeyDown(uint16_t& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  if (Key == 0 || IsPassKey(Key)) return;
  const int32_t B = SelBegin(), E = SelEnd(), N = int32_t(FText.size());
  if (Shift.Contains(ssCtrl)) {
    // Ctrl+X copies and then deletes; in read-only mode only Ctrl+C copies.
    if (Key == 'C' || (Key == 'X' && !FReadOnly)) {
      if (B < E) Clipboard().SetAsText(FText.substr(std::size_t(B), std::size_t(E - B)));
      if (Key == 'X') DeleteRange(B, E);
    } else if (Key == 'V' && !FReadOnly) {
      // Pasted text goes through InsertText, so it must leave a valid number or a beginning of
      // one. Otherwise it beeps and nothing changes.
      if (Clipboard().HasFormat(CF_TEXT)) InsertText(TrimPasted(Clipboard().AsText()));
    } else if (FBeep) {
      MessageBeep();
    }
    Key = 0;
    return;
  }
  // In read-only mode other keys return with Key still set, so the form can use them.
  if (FReadOnly) return;
  switch (Key) {
    case VK_BACK:
      if (B < E)
        DeleteRange(B, E);
      else if (FCaret > 0)
        DeleteRange(FCaret - 1, FCaret);
      break;
    case VK_DELETE:
      if (B < E)
        DeleteRange(B, E);
      else if (FCaret < N)
        DeleteRange(FCaret, FCaret + 1);
      break;
    // Navigation ignores Shift and always collapses the selection.
    case VK_HOME: FCaret = FSelAnchor = 0; break;
    case VK_END: FCaret = FSelAnchor = N; break;
    case VK_LEFT:
    // Up and Down move the caret like Left and Right; they do not spin the value.
    case VK_UP: FCaret = FSelAnchor = std::max(FCaret - 1, 0); break;
    case VK_RIGHT:
    case VK_DOWN: FCaret = FSelAnchor = std::min(FCaret + 1, N); break;
    default:
      if (const char C = KeyChar(Key, Shift, FDecPlaceSep == dsBoth ? ',' : Separators()[0]))
        InsertText(std::string(1, C));
      else if (FBeep)
        MessageBeep();
  }
  // Restarting the timer keeps the caret visible right after each key.
  ShowCaret();
  Invalidate();
  Key = 0;
}

void TNumIO2::WndProc(TMessage& Message) {
  // Asks the dialog manager to deliver arrow keys and typed characters to this control instead of
  // using them for navigation.
  if (Message.Msg == WM_GETDLGCODE) {
    Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
    return;
  }
  TCustomControl::WndProc(Message);
}

// ---- Caret --------------------------------------------------------------------------------

void TNumIO2::ShowCaret() {
  // No caret in read-only or design mode. Each call restarts the blink period, and a refused timer
  // throws.
  if (FReadOnly || ComponentState().Contains(csDesigning)) return;
  FCaretShown = true;
  if (!Application().SetTimer(FWnd, kTimerId, kCaretInterval))
    throw EZEFNumIO2Error("Component \"" + Name() + "\": no timer available");
  Invalidate();
}

// The timer also serves to notice lost focus: it stops itself and hides the caret.
void TNumIO2::Tick() {
  if (Focused()) {
    FCaretShown = !FCaretShown;
  } else {
    Application().KillTimer(FWnd, kTimerId);
    FCaretShown = false;
  }
  Invalidate();
}

void TNumIO2::DoEnter() {
  TCustomControl::DoEnter();
  ShowCaret();
}

// The blink stops when focus leaves.
void TNumIO2::DoExit() {
  Application().KillTimer(FWnd, kTimerId);
  FCaretShown = false;
  // An incomplete text is rewritten from its value. For example, a lone "-" in itInt reads as 0
  // and becomes "0". OnChange fires only if the text actually changes.
  if (!FText.empty() && !CheckValidity(FText)) {
    const std::string Old = FText;
    SetValue(Value());
    FCaret = FSelAnchor = 0;
    if (FText != Old) Changed();
  }
  Invalidate();
  TCustomControl::DoExit();
}

// ---- Mouse --------------------------------------------------------------------------------

int32_t TNumIO2::TextRowHeight() const {
  // With a gauge, the text row is the space above the gauge and its top margin.
  return FGaugeVisible ? Height() - FGaugeHeight - FGaugeTopMargin - 1 : Height();
}

int32_t TNumIO2::TextLeft(const TCanvas& Cv) const {
  const int32_t TW = Cv.TextWidth(FText);
  // Left-aligned text starts 4 pixels into the box; right-aligned text ends 2 pixels before its
  // right edge.
  if (FAlignment == taLeftJustify) return FLeftSpace + 4;
  if (FAlignment == taRightJustify) return FLeftSpace + FTextBoxWidth - 2 - TW;
  return FLeftSpace + (FTextBoxWidth - TW) / 2 + 2;
}

// The position comes from the average character width. For example, 5 characters over 100 pixels
// give 20 per character; a click 50 pixels in gives 2.5, which rounds to 3.
int32_t TNumIO2::CharAt(int32_t X) {
  if (FText.empty()) return 0;
  TCanvas Measure;
  Measure.SetFont(Font());
  const double Avg = double(Measure.TextWidth(FText)) / double(FText.size());
  if (Avg <= 0) return 0;
  const int32_t Pos = int32_t(std::lround((X - TextLeft(Measure)) / Avg));
  return std::clamp(Pos, 0, int32_t(FText.size()));
}

double TNumIO2::GaugeValueAt(int32_t X) const {
  // For example, with range 0..100, a left margin of 10 and a width of 200, X = 60 gives 25.
  double V = FRangeLow + double(X - FGaugeLeftMargin) / FGaugeWidth * (FRangeHigh - FRangeLow);
  // With pivots, the value snaps to the nearest pivot; on a tie the earlier pivot wins.
  if (!FButtonPivots.empty()) {
    double Best = FButtonPivots[0];
    for (double P : FButtonPivots)
      if (std::abs(P - V) < std::abs(Best - V)) Best = P;
    V = Best;
  }
  return std::clamp(V, FRangeLow, FRangeHigh);
}

// Without pivots, the value moves by FButIncrem and is clamped to the range. With pivots it goes
// to a neighbouring pivot. OnChange fires even if the value stays the same.
void TNumIO2::Spin(bool Up) {
  double V = Value();
  if (FButtonPivots.empty()) {
    V = std::clamp(V + (Up ? FButIncrem : -FButIncrem), FRangeLow, FRangeHigh);
  } else {
    std::vector<double> P = FButtonPivots;
    std::sort(P.begin(), P.end());
    std::size_t K = 0;
    for (std::size_t I = 1; I < P.size(); ++I)
      if (std::abs(P[I] - V) < std::abs(P[K] - V)) K = I;
    // The tolerance is one unit of the last fixed decimal, 0.01 for 2 places, so a shown pivot
    // counts as reached.
    const double Eps = std::pow(10.0, -FFixPointDecPlaces);
    // From the last pivot up, or the first one down, the value stays where it is.
    if (Up && V >= P[K] - Eps) K = std::min(K + 1, P.size() - 1);
    if (!Up && V <= P[K] + Eps && K > 0) --K;
    V = P[K];
  }
  SetValue(V);
  Changed();
}

void TNumIO2::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (!Enabled()) return;
  if (!Focused() && CanFocus()) SetFocus();
  if (Button != mbLeft) return;
  const int32_t BX = FLeftSpace + FTextBoxWidth + FButSpace;
  if (FButVisible && X >= BX && X < BX + FButWidth && Y >= 0 && Y < FButHeight) {
    // The upper half spins up: with a height of 28, Y from 0 to 13 spins up.
    if (!FReadOnly) Spin(Y < FButHeight / 2);
    return;
  }
  const int32_t RowH = TextRowHeight();
  // A click on the gauge sets the value and starts a drag that MouseMove continues.
  if (FGaugeVisible && Y >= RowH) {
    if (FReadOnly || X < FGaugeLeftMargin || X > FGaugeLeftMargin + FGaugeWidth) return;
    SetValue(GaugeValueAt(X));
    FGaugeDragging = true;
    Changed();
    return;
  }
  // A click in the text places the caret and starts a drag selection, with the anchor fixed here.
  FCaret = FSelAnchor = CharAt(X);
  FSelecting = true;
  ShowCaret();
  Invalidate();
}

void TNumIO2::MouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  // Zone under the mouse: 0 is the left caption, 1 the box and 2 everything to its right.
  FMouseAreaCode = X < FLeftSpace ? 0 : X < FLeftSpace + FTextBoxWidth ? 1 : 2;
  if (!Shift.Contains(ssLeft)) return;
  // While dragging, only the caret follows the mouse, so the selection grows from the anchor.
  if (FSelecting) {
    FCaret = CharAt(X);
    Invalidate();
  } else if (FGaugeDragging && X >= FGaugeLeftMargin - 1 &&
             X <= FGaugeLeftMargin + FGaugeWidth + 1) {
    const double V = GaugeValueAt(X);
    SetValue(V);
    if (OnGaugeChange) OnGaugeChange(this, Shift, V);
    Changed();
  }
}

void TNumIO2::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  // Releasing any button ends both the text selection and the gauge drag.
  FSelecting = FGaugeDragging = false;
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

// ---- Painting -----------------------------------------------------------------------------

namespace {

// Disabled captions look embossed: a white copy offset by one pixel lies under the gray text.
void DrawCaption(TCanvas& Cv, const std::string& Text, int32_t X, int32_t Y, bool Enabled,
                 TColor Color) {
  if (Text.empty()) return;
  if (Enabled) {
    Cv.Font().SetColor(Color);
    Cv.TextOut(X, Y, Text);
    return;
  }
  Cv.Font().SetColor(clWhite);
  Cv.TextOut(X + 1, Y + 1, Text);
  Cv.Font().SetColor(clGray);
  Cv.TextOut(X, Y, Text);
}

// A filled arrow of 4 rows pointing up or down, centred at (CX, CY).
void DrawArrow(TCanvas& Cv, int32_t CX, int32_t CY, bool Up, TColor Color) {
  Cv.Pen().SetColor(Color);
  for (int32_t I = 0; I < 4; ++I) {
    const int32_t Y = Up ? CY - 2 + I : CY + 1 - I;
    Cv.MoveTo(CX - I, Y);
    Cv.LineTo(CX + I + 1, Y);
  }
}

} // namespace

// BeginPicture returns null when there is nothing to draw. The parts are drawn in order: captions,
// buttons, box, selection, caret, then gauge.
void TNumIO2::DrawTo(TBitmap& Bmp) {
  TCanvas* Picture = BeginPicture(Bmp, Width(), Height(), FColorOutBG);
  if (Picture == nullptr) return;
  TCanvas& Cv = *Picture;
  const int32_t W = Width(), RowH = TextRowHeight();
  const int32_t LS = FLeftSpace, TB = FTextBoxWidth;
  Cv.SetFont(Font());
  Cv.Brush().SetStyle(bsClear);
  // Both captions and the number share this Y, which centres the sample's height in the text row.
  const int32_t Y = (RowH - Cv.TextHeight(kHeightSample)) / 2;

  // Captions.
  if (!FLeftText.empty()) {
    const int32_t TW = Cv.TextWidth(FLeftText);
    const int32_t X = FLeftTextAlignment == taLeftJustify    ? 8
                      : FLeftTextAlignment == taRightJustify ? LS - 5 - TW
                                                             : (LS - TW) / 2;
    DrawCaption(Cv, FLeftText, X, Y, Enabled(), FColorOutText);
  }
  const int32_t BX = LS + TB + FButSpace;
  const int32_t RightStart = FButVisible ? BX + FButWidth : LS + TB;
  if (!FRightText.empty()) {
    const int32_t TW = Cv.TextWidth(FRightText);
    // The right caption is measured from the end of the buttons when they are shown, otherwise
    // from the end of the box.
    const int32_t X = FRightTextAlignment == taLeftJustify ? RightStart + 7
                      : FRightTextAlignment == taRightJustify
                          ? W - 6 - TW
                          : RightStart + (W - RightStart - TW) / 2;
    DrawCaption(Cv, FRightText, X, Y, Enabled(), FColorOutText);
  }

  // Spin buttons.
  if (FButVisible) {
    // Mid splits the buttons into the up half and the down half, with a gray line between them.
    const int32_t BH = FButHeight, R = BX + FButWidth - 1, Mid = BH / 2;
    Cv.Brush().SetStyle(bsSolid);
    Cv.Brush().SetColor(FButColor);
    Cv.Pen().SetColor(clGray);
    Cv.Rectangle(BX, 0, R + 1, BH);
    Cv.MoveTo(BX, Mid);
    Cv.LineTo(R + 1, Mid);
    // For the 3D look, each half gets white lines at its top and left and black lines at its
    // bottom and right.
    if (FBut3D)
      for (const auto& [Top, Bottom] : {std::pair{1, Mid - 1}, std::pair{Mid + 1, BH - 2}}) {
        Cv.Pen().SetColor(clWhite);
        Cv.MoveTo(BX + 1, Bottom);
        Cv.LineTo(BX + 1, Top);
        Cv.LineTo(R, Top);
        Cv.Pen().SetColor(clBlack);
        Cv.MoveTo(BX + 1, Bottom);
        Cv.LineTo(R, Bottom);
        Cv.LineTo(R, Top - 1);
      }
    const TColor Arrow = Enabled() ? clBlack : clGray;
    // With a height of 28, Mid is 14, so the arrows are centred at Y 7 and 21.
    DrawArrow(Cv, BX + FButWidth / 2, Mid / 2, true, Arrow);
    DrawArrow(Cv, BX + FButWidth / 2, Mid + (BH - Mid) / 2, false, Arrow);
  }

  // The box and its number.
  const bool Warn = OutOfRange();
  Cv.Brush().SetStyle(bsSolid);
  // Warning colours show whenever OutOfRange holds, which includes a NaN value.
  Cv.Brush().SetColor(Warn ? FColorWarnBG : FColorBoxBG);
  Cv.FillRect({LS, 0, LS + TB, RowH});
  DrawSchemeFrame(Cv, FFrameStyle, FColorScheme, LS, 0, LS + TB - 1, RowH - 1);
  const TRect Inside{LS + 2, 2, LS + TB - 2, RowH - 2};
  const int32_t TX = TextLeft(Cv);
  Cv.Brush().SetStyle(bsClear);
  Cv.Font().SetColor(!Enabled() ? clBtnShadow : Warn ? FColorWarnText : FColorBoxText);
  // TextRect clips the number to the inside of the frame.
  Cv.TextRect(Inside, TX, Y, FText);
  const int32_t B = SelBegin(), E = SelEnd();
  // The selected part is drawn again in highlight colours, clipped to both the selection and the
  // box.
  if (B < E && (Focused() || !FHideSelection)) {
    const int32_t X0 = TX + Cv.TextWidth(FText.substr(0, std::size_t(B)));
    const int32_t X1 = TX + Cv.TextWidth(FText.substr(0, std::size_t(E)));
    Cv.Brush().SetStyle(bsSolid);
    Cv.Brush().SetColor(clHighlight);
    const TRect Sel{std::max(X0, Inside.Left), Inside.Top, std::min(X1, Inside.Right),
                    Inside.Bottom};
    Cv.FillRect(Sel);
    Cv.Brush().SetStyle(bsClear);
    Cv.Font().SetColor(clHighlightText);
    Cv.TextRect(Sel, X0, Y, FText.substr(std::size_t(B), std::size_t(E - B)));
  }
  if (FCaretShown && Focused()) {
    const int32_t CX = TX + Cv.TextWidth(FText.substr(0, std::size_t(FCaret)));
    // A caret that would fall outside the box is not drawn.
    if (CX >= Inside.Left && CX < Inside.Right) {
      Cv.Pen().SetColor(Warn ? FColorWarnText : FColorBoxText);
      Cv.MoveTo(CX, Inside.Top + 1);
      Cv.LineTo(CX, Inside.Bottom - 1);
    }
  }

  // The gauge.
  if (FGaugeVisible) {
    // The gauge sits under the text row, offset by its margins.
    const int32_t GX = FGaugeLeftMargin, GY = RowH + FGaugeTopMargin;
    const int32_t GR = GX + FGaugeWidth - 1, GB = GY + FGaugeHeight - 1;
    Cv.Brush().SetStyle(bsSolid);
    Cv.Brush().SetColor(FGaugeColorBg);
    Cv.FillRect({GX, GY, GR + 1, GB + 1});
    const double Span = FRangeHigh - FRangeLow;
    const double V = Value();
    // With an empty or reversed range, or a NaN value, only the background is drawn. Otherwise the
    // fill covers the value's fraction: 25 in 0..100 on a 200-pixel gauge fills 50 pixels.
    if (Span > 0 && !std::isnan(V)) {
      const double F = std::clamp((V - FRangeLow) / Span, 0.0, 1.0);
      Cv.Brush().SetColor(FGaugeColor);
      Cv.FillRect({GX, GY, GX + int32_t(std::lround(F * FGaugeWidth)), GB + 1});
    }
    TColor Black, Gray, White;
    // The frame's line colours follow the colour scheme.
    SelectFrameLines(FColorScheme, Black, Gray, White);
    DrawFrame(Cv, FGaugeFrameStyle, GX, GY, GR, GB, White, clSilver, FGaugeColorFrame, Black,
              FGaugeColorFrame);
  }
}

void TNumIO2::Paint() {
  // No painting without the hidden window. The picture is built in FBmp at the canvas pixel ratio
  // and then copied in one step.
  if (FWnd == 0) return;
  UsePixelRatio(FBmp, Canvas().PixelRatio());
  DrawTo(FBmp);
  Canvas().Draw(0, 0, FBmp);
}

} // namespace zef

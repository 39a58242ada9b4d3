// Numeric input fields: TNumIO, an edit box that refuses keystrokes which would make its text
// an invalid or out-of-range number, and TNumIO2, an owner-drawn field with its own text
// buffer, caret, selection, captions, spin buttons and a gauge bar.
//
// Contents
//   1. Types and text rules
//   2. TNumIO
//   3. TNumIO2
//
// Input formats (TInFormat):
//   itExp      decimal with an optional exponent: "-1.5E+3";
//   itFloat    decimal without exponent: "-1.5";
//   itFixPoint decimal with exactly FixPointDecPlaces decimals: "1.50";
//   itInt      decimal integer with an optional sign;
//   itHex, itOct, itBin  unsigned integers in base 16, 8, 2 (no prefix);
//   itDynamic  an optional sign, then "$" and hexadecimal digits, "%" and binary digits, "&"
//              and octal digits, or else a decimal with an optional exponent: "$ff" is 255,
//              "%101" is 5, "&17" is 15, "-$10" is -16.
// The decimal separator is chosen by DecPlaceSep: dsDot ".", dsComma ",", dsBoth either, and
// dsSystem the platform's separator, which is ".". Reading a value always takes "," as ".",
// so "3,5" reads 3.5.
//
// While typing (and pasting, which is checked exactly like typing) a text is accepted when it
// is a valid text or the beginning of one, so that "", "-", "$", "-$", "1E", "1." and, in
// itFixPoint, "3" can be typed on the way to a complete number. The whole text is checked
// when the field is left: a text that is only the beginning of a number is then replaced (see
// DoExit of each control). Reading Value never fails: an incomplete text reads as far as it
// goes ("$" and "-" read 0, "1E" reads 1).
//
// Hexadecimal, octal and binary digits read as an unsigned number that saturates at
// 4294967295; values are written in these bases as their 32-bit two's complement.
//
// Writing a value (TNumIO2::SetValue) gives a text that reads back as the value shown. A value
// beyond what its format can show is clamped to the nearest value it can show: itInt to the
// 32-bit range, itExp to +-9.99...9E+99 (magnitudes below 1E-99 become 0), itFloat,
// itFixPoint and itDynamic to +-999999999999999 (15 integer digits, as many as a double holds
// exactly), itHex, itOct and itBin to -2147483648..4294967295 (a negative value shows as its
// two's complement and reads back as that unsigned number). NaN shows as "NaN", which reads
// back as NaN, lies outside every range (the box shows its warning colours) and is no valid
// text: typing into it is refused until it is deleted or selected and overwritten.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ZEF_zefbase.h"
#include "controls/application.h"
#include "controls/controls.h"
#include "controls/edits.h"
#include "graphics/bitmap.h"

namespace zef {

// ---- 1. Types and text rules --------------------------------------------------------------

enum TInFormat : uint8_t { itExp, itFloat, itFixPoint, itInt, itHex, itOct, itBin, itDynamic };

ZEF_DECLARE_EXCEPTION(EZEFNumIO2Error, EZEFError);

// Fired while the gauge is dragged, with the value under the mouse.
using TOnGaugeChangeEvent =
    std::function<void(TObject* Sender, TShiftState Shift, double GaugeValue)>;

// The text of a field whose value is NaN.
inline constexpr const char* kNaNText = "NaN";

// How far a text goes towards a number of a format.
enum TNumTextState : uint8_t {
  ntsInvalid, // no number starts like this
  ntsPrefix,  // the beginning of a valid text, not valid itself ("$", "-", "1." in itFixPoint)
  ntsValid    // a complete number
};

// The state of Text in Format. Separators is the set of decimal separator characters (for
// example ".", "," or ".,"); FixDecimals the decimals of itFixPoint. A valid text uses no
// blanks; in itExp the exponent may be incomplete ("1E", "1E-") and its magnitude at most
// 4200; an empty text is a prefix in every format (itDynamic included).
TNumTextState NumTextState(const std::string& Text, TInFormat Format, const std::string& Separators,
                           int32_t FixDecimals);

// The decimal separators of a DecPlaceSep setting: ".", ",", ".," (dsBoth) or "." (dsSystem).
std::string DecSeparators(TDecPSep Sep);

// The value of a text in Format as the fields read it: kNaNText reads NaN; decimal texts by
// the floating-point reader ("," counts as "."); itInt saturates at the 32-bit range (an
// invalid text reads 0);
// base-2/8/16 texts and the itDynamic prefixes skip blanks and read digits up to the first
// invalid one. An incomplete or empty text reads as far as it goes (0 when nothing).
double NumTextValue(const std::string& Text, TInFormat Format);

// ---- 2. TNumIO ----------------------------------------------------------------------------

// An edit box for numbers. Each change the user makes (typing, deleting, cutting, pasting)
// runs Change, which keeps the new text when it is a valid number in the range (or 0), or the
// beginning of a valid text (a number short of the range that more digits can bring into it,
// such as "1" on the way to "15" in 10..20, counts as a beginning); otherwise it restores the last accepted text with the caret one
// position to the left (and beeps when Beep is set). In itFixPoint a text without its "." is
// restored with the caret before the "."; a second "." is refused; surplus decimals are cut.
// OnChange (of the edit box) fires only for accepted texts.
class TNumIO : public TCustomEdit {
public:
  // A 121 x 21 edit box in itDynamic. Its range is -MaxDouble..MaxDouble, so that a field
  // created in code accepts every number until a range is set.
  explicit TNumIO(TComponent* AOwner);

  // The text as a number: the first "," becomes ".", a trailing "." gets a "0", and the text
  // is converted by ConvertNumString (0 when that fails). Setting writes the text without
  // checking it: itFloat strff(v, 1, 8), itFixPoint strff(v, 1, FixPointDecPlaces), itInt
  // strff(v, 1, 0), itHex/itOct/itBin the rounded value as 8 digits of that base, itExp and
  // itDynamic strff(v, 12, -2). The written text becomes the last accepted text.
  double Value() const;
  void SetValue(double Value);

  // Changing it forgets the last accepted text and checks the current one: a text the new
  // format does not accept is cleared. Default itDynamic.
  TInFormat InputFormat() const { return FInputFormat; }
  void SetInputFormat(TInFormat Value);
  // Decimals of itFixPoint, clamped to 1..8. Default 2.
  int32_t FixPointDecPlaces() const { return FFixPointDecPlaces; }
  void SetFixPointDecPlaces(int32_t Value);
  // The accepted range. A new low value >= the high value makes the old high value the low
  // one and the new value the high one (and the reverse for RangeHigh).
  double RangeLow() const { return FRangeLow; }
  void SetRangeLow(double Value);
  double RangeHigh() const { return FRangeHigh; }
  void SetRangeHigh(double Value);
  // Default dsSystem.
  TDecPSep DecPlaceSep() const { return FDecPlaceSep; }
  void SetDecPlaceSep(TDecPSep Value) { FDecPlaceSep = Value; }
  // Beep on a refused change. Default false.
  bool Beep() const { return FBeep; }
  void SetBeep(bool Value) { FBeep = Value; }

  // Whether InString is a complete number of the input format, and its value: leading blanks
  // are removed, a text with a blank is refused, an empty text is 0. In itExp (and prefix-less
  // itDynamic) a trailing "e", "e+" or "e-" is ignored.
  bool ConvertNumString(const std::string& InString, double& Value) const;

  // From another TNumIO: input format, beep, range, separator and decimals; another class
  // raises EConvertError.
  void Assign(const TPersistent& Source) override;

  // Leaving the field with a text that is only the beginning of a number ("$", "-") restores
  // the last complete text.
  void DoExit() override;

protected:
  void Change() override;

private:
  // Sets the text and caret without checking them.
  void SetTextQuietly(const std::string& S, int32_t Caret);
  bool ConvertText(std::string S, const std::string& Seps, double& Value) const;
  // Whether the user's text S stays: a complete number in the range (or 0), or the beginning
  // of a number; Complete tells which.
  bool Accepts(const std::string& S, bool& Complete) const;

  TInFormat FInputFormat = itDynamic;
  int32_t FFixPointDecPlaces = 2;
  double FRangeLow, FRangeHigh;
  TDecPSep FDecPlaceSep = dsSystem;
  bool FBeep = false;
  std::string FLastValid;    // last accepted text (complete or the beginning of one)
  std::string FLastComplete; // last accepted complete text
  bool FQuiet = false;       // the control changes its own text
};

// ---- 3. TNumIO2 ---------------------------------------------------------------------------

// Geometry (W x H; LS = LeftSpace, TB = TextBoxWidth). The text row is H high, or with the
// gauge H - GaugeHeight - GaugeTopMargin - 1. The box runs from x = LS to LS + TB - 1 over the
// text row; the spin buttons from LS + TB + ButSpace, ButWidth wide and ButHeight high
// (clipped to the text row), the upper half raising the value; the right caption starts 7
// pixels after the buttons (or the box). The gauge is GaugeWidth x GaugeHeight at
// (GaugeLeftMargin, text row + GaugeTopMargin).
//
// Keys (on key-down): digits (main and keypad), A..F, "+"/"-" (187/189, keypad 107/109), ","
// (188), "." (190), the keypad decimal key (110) giving "," with dsBoth and otherwise the
// field's own separator; Shift with 4, 5, 6 gives "$", "%", "&". A key replaces the
// selection or is inserted at the caret; the new text must be valid or the beginning of a
// valid text (NumTextState), else it is refused (with a beep when Beep is set). In itFixPoint
// the character after the caret is selected while the caret stands among the last
// FixPointDecPlaces + 1 characters, so typing overwrites decimals. Backspace, Delete, Home,
// End, Left/Up, Right/Down edit and move; Ctrl+C, Ctrl+X, Ctrl+V use the clipboard (a pasted
// text, trimmed of blanks and line ends, is accepted like typed text); other Ctrl keys beep.
// While ReadOnly only Ctrl+C works.
class TNumIO2 : public TCustomControl {
public:
  // A 160 x 28 field in itFloat with range 0..1000, holding an empty text.
  explicit TNumIO2(TComponent* AOwner);
  ~TNumIO2() override;

  // ---- Value and text ----
  // Reading: NumTextValue of the buffer. Writing re-writes the buffer from the value clamped
  // to what the format shows (see the top of this header; NaN gives kNaNText): itExp
  // strff(v, SignificantDigits + 6, -2), itFloat/itFixPoint strff(v, 1, FixPointDecPlaces)
  // (with "," for dsComma), itInt/itDynamic the rounded value, itHex/itOct/itBin 8, 11 or 32
  // digits. Caret and selection go to the end.
  double Value() const;
  void SetValue(double Value);
  // The rounded value; EZEFNumIO2Error "Component \"<Name>\": integer overflow" outside the
  // 32-bit range.
  int32_t IntegerValue() const;
  const std::string& Text() const { return FText; }
  // Accepts a valid text or an empty one (else nothing changes); caret and selection go to 0.
  void SetText(const std::string& Value);
  // Whether Instring is a complete text of the input format (NumTextState ntsValid).
  bool CheckValidity(const std::string& Instring) const;
  // Whether Value lies outside RangeLow..RangeHigh (NaN does).
  bool OutOfRange() const;

  // ---- Format ----
  // The current value is re-written in the new format. Default itFloat.
  TInFormat InputFormat() const { return FInputFormat; }
  void SetInputFormat(TInFormat Value);
  // Decimals of itFloat/itFixPoint; values <= 0 are ignored, above 15 become 15; re-writes the
  // value. Default 2.
  int32_t FixPointDecPlaces() const { return FFixPointDecPlaces; }
  void SetFixPointDecPlaces(int32_t Value);
  // Digits of itExp; same limits. Default 6.
  int32_t SignificantDigits() const { return FSignificantDigits; }
  void SetSignificantDigits(int32_t Value);
  // A low value above the high value also moves the high value (and the reverse). Defaults 0
  // and 1000.
  double RangeLow() const { return FRangeLow; }
  void SetRangeLow(double Value);
  double RangeHigh() const { return FRangeHigh; }
  void SetRangeHigh(double Value);
  // Replaces the old separator in the buffer by the new one (from dsBoth both "." and ",");
  // switching to dsBoth leaves the buffer. Default dsBoth.
  TDecPSep DecPlaceSep() const { return FDecPlaceSep; }
  void SetDecPlaceSep(TDecPSep Value);
  // The pivots the buttons and the gauge snap to (empty: free values).
  const std::vector<double>& ButtonPivots() const { return FButtonPivots; }
  void SetButtonPivots(const std::vector<double>& Value) { FButtonPivots = Value; }

  // ---- Behaviour ----
  // No editing; the caret is hidden and its timer stopped. Default false.
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);
  // Defaults false, true.
  bool Beep() const { return FBeep; }
  void SetBeep(bool Value) { FBeep = Value; }
  bool HideSelection() const { return FHideSelection; }
  void SetHideSelection(bool Value) { SetField(FHideSelection, Value); }
  // Makes the height the text height of "E0" + 6. Default false.
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);
  // Selection in characters (SelBegin <= SelEnd; equal when nothing is selected) and the
  // caret.
  int32_t SelBegin() const { return std::min(FSelAnchor, FCaret); }
  int32_t SelEnd() const { return std::max(FSelAnchor, FCaret); }
  void SetSelection(int32_t Begin, int32_t End);
  int32_t CaretPos() const { return FCaret; }
  // Whether the caret is in its visible phase.
  bool CaretShown() const { return FCaretShown; }
  // Where the mouse was last moved: 0 left caption, 1 box, 2 right of the box.
  int32_t MouseAreaCode() const { return FMouseAreaCode; }

  // ---- Layout ----
  // Defaults taCenter, taRightJustify, taLeftJustify.
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value) { SetField(FAlignment, Value); }
  const std::string& LeftText() const { return FLeftText; }
  void SetLeftText(const std::string& Value) { SetField(FLeftText, Value); }
  const std::string& RightText() const { return FRightText; }
  void SetRightText(const std::string& Value) { SetField(FRightText, Value); }
  TAlignment LeftTextAlignment() const { return FLeftTextAlignment; }
  void SetLeftTextAlignment(TAlignment Value) { SetField(FLeftTextAlignment, Value); }
  TAlignment RightTextAlignment() const { return FRightTextAlignment; }
  void SetRightTextAlignment(TAlignment Value) { SetField(FRightTextAlignment, Value); }
  // Negative values are ignored, values above the width become the width. Default 35.
  int32_t LeftSpace() const { return FLeftSpace; }
  void SetLeftSpace(int32_t Value);
  // Negative values are ignored. Default 80.
  int32_t TextBoxWidth() const { return FTextBoxWidth; }
  void SetTextBoxWidth(int32_t Value);

  // ---- Spin buttons ----
  bool ButVisible() const { return FButVisible; } // default false
  void SetButVisible(bool Value) { SetField(FButVisible, Value); }
  bool But3D() const { return FBut3D; } // default true
  void SetBut3D(bool Value) { SetField(FBut3D, Value); }
  // Clamped to 8..50. Default 18.
  int32_t ButWidth() const { return FButWidth; }
  void SetButWidth(int32_t Value) { SetField(FButWidth, std::clamp(Value, 8, 50)); }
  // Clamped to 18..Height. Default the height (28).
  int32_t ButHeight() const { return FButHeight; }
  void SetButHeight(int32_t Value);
  // Clamped to 0..50. Default 3.
  int32_t ButSpace() const { return FButSpace; }
  void SetButSpace(int32_t Value) { SetField(FButSpace, std::clamp(Value, 0, 50)); }
  TColor ButColor() const { return FButColor; } // default clSilver
  void SetButColor(TColor Value) { SetField(FButColor, Value); }
  double ButIncrem() const { return FButIncrem; } // default 1
  void SetButIncrem(double Value) { FButIncrem = Value; }
  // What a click on the upper (Up) or lower button half does: without pivots the value
  // moves by ButIncrem within the range; with pivots to the next pivot up or down, staying at
  // the last or first one. OnChange follows.
  void Spin(bool Up);

  // ---- Gauge ----
  bool GaugeVisible() const { return FGaugeVisible; } // default false
  void SetGaugeVisible(bool Value) { SetField(FGaugeVisible, Value); }
  // At least 10, at most Width - GaugeLeftMargin. Default 82.
  int32_t GaugeWidth() const { return FGaugeWidth; }
  void SetGaugeWidth(int32_t Value);
  // At least 3, at most Height - GaugeTopMargin - 18. Default 7, which fits the default
  // height of 28.
  int32_t GaugeHeight() const { return FGaugeHeight; }
  void SetGaugeHeight(int32_t Value);
  // 0..Width - GaugeWidth. Default 35.
  int32_t GaugeLeftMargin() const { return FGaugeLeftMargin; }
  void SetGaugeLeftMargin(int32_t Value);
  // 0..Height - GaugeHeight - 18. Default 3.
  int32_t GaugeTopMargin() const { return FGaugeTopMargin; }
  void SetGaugeTopMargin(int32_t Value);
  // Defaults clNavy, clSilver, clGray and fsLowered.
  TColor GaugeColor() const { return FGaugeColor; }
  void SetGaugeColor(TColor Value) { SetField(FGaugeColor, Value); }
  TColor GaugeColorBg() const { return FGaugeColorBg; }
  void SetGaugeColorBg(TColor Value) { SetField(FGaugeColorBg, Value); }
  TColor GaugeColorFrame() const { return FGaugeColorFrame; }
  void SetGaugeColorFrame(TColor Value) { SetField(FGaugeColorFrame, Value); }
  TFrameStyle GaugeFrameStyle() const { return FGaugeFrameStyle; }
  void SetGaugeFrameStyle(TFrameStyle Value) { SetField(FGaugeFrameStyle, Value); }
  // The value at x of the gauge: RangeLow + (x - GaugeLeftMargin) / GaugeWidth x the range,
  // snapped to the nearest pivot when there are pivots, clamped to the range.
  double GaugeValueAt(int32_t X) const;

  // ---- Looks ----
  TFrameStyle FrameStyle() const { return FFrameStyle; } // default fsLowered
  void SetFrameStyle(TFrameStyle Value) { SetField(FFrameStyle, Value); }
  // The box in range (clWhite, clBlack), out of range (1619591152, clRed), and the
  // surroundings with the captions (clBtnFace, clBlack).
  TColor ColorBoxBG() const { return FColorBoxBG; }
  void SetColorBoxBG(TColor Value) { SetField(FColorBoxBG, Value); }
  TColor ColorBoxText() const { return FColorBoxText; }
  void SetColorBoxText(TColor Value) { SetField(FColorBoxText, Value); }
  TColor ColorWarnBG() const { return FColorWarnBG; }
  void SetColorWarnBG(TColor Value) { SetField(FColorWarnBG, Value); }
  TColor ColorWarnText() const { return FColorWarnText; }
  void SetColorWarnText(TColor Value) { SetField(FColorWarnText, Value); }
  TColor ColorOutBG() const { return FColorOutBG; }
  void SetColorOutBG(TColor Value) { SetField(FColorOutBG, Value); }
  TColor ColorOutText() const { return FColorOutText; }
  void SetColorOutText(TColor Value) { SetField(FColorOutText, Value); }
  // Frame line colours: csBWG grey and white, csSystem the button shadow and highlight.
  TColorScheme ColorScheme() const { return FColorScheme; }
  void SetColorScheme(TColorScheme Value) { SetField(FColorScheme, Value); }

  // At least 18 pixels high; ButHeight follows when it would exceed the height.
  void SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) override;
  void SetEnabled(bool Value) override;
  // Draws the field onto Bmp, sized to the control at Bmp's pixel ratio (what painting copies to
  // the screen, drawn at the screen's ratio: lines and text set at its resolution).
  void DrawTo(TBitmap& Bmp);
  // From another TNumIO2: all layout, colour, range, format and gauge settings and the pivots;
  // another class raises EConvertError.
  void Assign(const TPersistent& Source) override;

  // The buffer changed by typing, pasting or the buttons.
  TNotifyEvent OnChange;
  TOnGaugeChangeEvent OnGaugeChange;

  void WndProc(TMessage& Message) override;
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void DoEnter() override;
  // Leaving the field with a text that is only the beginning of a number ("$", "-", "3" in
  // itFixPoint) re-writes it from its value ("0", "0", "3.00") and fires OnChange.
  void DoExit() override;

protected:
  void Paint() override;

private:
  template <class T, class V>
  void SetField(T& Field, const V& Value) {
    if (Field == Value) return;
    Field = Value;
    Invalidate();
  }
  std::string Separators() const { return DecSeparators(FDecPlaceSep); }
  // The buffer formatted from V in the current format.
  std::string FormatValue(double V) const;
  // Replaces the selection by S when the result is acceptable while typing; false (with a
  // beep) otherwise.
  bool InsertText(const std::string& S);
  void DeleteRange(int32_t Begin, int32_t End);
  void Changed();
  void ShowCaret();
  void Tick();
  int32_t TextRowHeight() const;
  // The x of the text's start in the box, and the character boundary nearest to X.
  int32_t TextLeft(const TCanvas& Cv) const;
  int32_t CharAt(int32_t X);
  void ClampGauge();

  TBitmap FBmp;
  HWND FWnd = 0;
  std::string FText;
  int32_t FCaret = 0, FSelAnchor = 0;
  bool FCaretShown = false;
  bool FSelecting = false, FGaugeDragging = false;
  TInFormat FInputFormat = itFloat;
  int32_t FFixPointDecPlaces = 2, FSignificantDigits = 6;
  double FRangeLow = 0, FRangeHigh = 1000;
  TDecPSep FDecPlaceSep = dsBoth;
  std::vector<double> FButtonPivots;
  bool FReadOnly = false, FBeep = false, FHideSelection = true, FAutoSize = false;
  TAlignment FAlignment = taCenter;
  std::string FLeftText, FRightText;
  TAlignment FLeftTextAlignment = taRightJustify, FRightTextAlignment = taLeftJustify;
  int32_t FLeftSpace = 35, FTextBoxWidth = 80;
  TFrameStyle FFrameStyle = fsLowered;
  TColor FColorBoxBG = clWhite, FColorBoxText = clBlack;
  TColor FColorWarnBG = 1619591152, FColorWarnText = clRed;
  TColor FColorOutBG = clBtnFace, FColorOutText = clBlack;
  TColorScheme FColorScheme = csBWG;
  bool FButVisible = false, FBut3D = true;
  int32_t FButWidth = 18, FButHeight = 28, FButSpace = 3;
  TColor FButColor = clSilver;
  double FButIncrem = 1.0;
  bool FGaugeVisible = false;
  int32_t FGaugeWidth = 82, FGaugeHeight = 7, FGaugeLeftMargin = 35, FGaugeTopMargin = 3;
  TColor FGaugeColor = clNavy, FGaugeColorBg = clSilver, FGaugeColorFrame = clGray;
  TFrameStyle FGaugeFrameStyle = fsLowered;
  int32_t FMouseAreaCode = 0;
};

} // namespace zef

// TNumLab: one number in a framed box, with optional captions left and right of the box.
//
// Contents
//   1. Types
//   2. TNumLab
//
// Geometry (pixels of the control, W x H; LS = LeftSpace, LW = LabelWidth). The box runs from
// x = LS + 1 to LS + LW and from y = 0 to H - 2, filled with ColorLabBakG and framed with
// FrameStyle. The number is clipped to the box interior (x LS + 3 .. LS + LW - 1, y 2 .. H - 3)
// and placed at LS + 4 (left), ending 2 pixels before the box's right edge (right) or centred
// (+ 2). The left caption starts at x = 7 (left), ends 5 pixels before LS (right) or is
// centred in 0 .. LS; the right caption starts at LS + LW + 7 (left), ends 6 pixels before W
// (right) or is centred in LS + LW .. W. Texts are centred vertically on the height of the
// text "(8g]}ÜÄ§".
//
// A number whose text is wider than LW - 6 pixels shows OverflowIndicator instead (never for
// dtState).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "ZEF_zefbase.h"
#include "controls/controls.h"
#include "graphics/bitmap.h"

namespace zef {

// ---- 1. Types -----------------------------------------------------------------------------

// How Value is written (Precision p, value v):
//   dtFloat     shortest of fixed and scientific notation, at most p significant digits;
//   dtFixP      fixed point with p decimals;
//   dtExp       scientific notation, p digits in total, exponent of at least three digits;
//   dtHex       round(v) in upper-case hexadecimal, at least p digits;
//   dtZeroInt   trunc(v) (cut toward zero), zero-padded to at least p digits;
//   dtInt       round(v), zero-padded to at least p digits;
//   dtDateTime  v as a date and time by DTFormat (OverflowIndicator when v is no date);
//   dtState     StateText, whatever the value;
//   dtBin, dtOct  round(v) in binary or octal, at least p digits (negative values as their
//               32-bit two's complement, like dtHex);
//   dtDeg       decimal degrees with p decimals and "°";
//   dtDegMin    degrees and decimal minutes (p decimals): "12°30.50'";
//   dtDegMinSec degrees, minutes and decimal seconds (p decimals): "12°30'30.00\"";
//   dtEEng      engineering notation: a mantissa in [1, 1000) with p decimals and an
//               exponent that is a multiple of 3: "12.35E+03";
//   dtEEngNoDP  the same with the mantissa rounded to a whole number: "12E+03".
// The separator and plus-sign rules (Comma, ForcePlusSign) apply to all types except dtHex,
// dtDateTime, dtState and dtBin.
enum TDisplay : uint8_t {
  dtFloat,
  dtFixP,
  dtExp,
  dtHex,
  dtZeroInt,
  dtInt,
  dtDateTime,
  dtState,
  dtBin,
  dtOct,
  dtDeg,
  dtDegMin,
  dtDegMinSec,
  dtEEng,
  dtEEngNoDP
};

// Called with the formatted text before the overflow check; the handler may change it.
using TBeforeDisplayEvent = std::function<void(TObject* Sender, std::string& Text)>;

// ---- 2. TNumLab ---------------------------------------------------------------------------

class TNumLab : public TGraphicControl {
public:
  // A 160 x 28 label with the defaults listed at each setter.
  explicit TNumLab(TComponent* AOwner);
  ~TNumLab() override;

  // Every setter ignores an unchanged value; otherwise it stores the value and repaints.

  // ---- The number ----
  double Value() const { return FValue; } // default 0
  void SetValue(double Value);
  TDisplay DisplayType() const { return FDisplayType; }
  void SetDisplayType(TDisplay Value) { SetField(FDisplayType, Value); } // default dtFixP
  // Negative values are ignored; values above 15 become 15. Default 2.
  int32_t Precision() const { return FPrecision; }
  void SetPrecision(int32_t Value);
  // "," instead of "." as the decimal separator. Default false.
  bool Comma() const { return FComma; }
  void SetComma(bool Value) { SetField(FComma, Value); }
  // Values above 0 get a leading "+". Default false.
  bool ForcePlusSign() const { return FForcePlusSign; }
  void SetForcePlusSign(bool Value) { SetField(FForcePlusSign, Value); }
  // The box shows no number. Default false.
  bool Empty() const { return FEmpty; }
  void SetEmpty(bool Value) { SetField(FEmpty, Value); }
  // Shown when the number does not fit; default "*********" (nine asterisks).
  const std::string& OverflowIndicator() const { return FOverflowIndicator; }
  void SetOverflowIndicator(const std::string& Value) { SetField(FOverflowIndicator, Value); }
  // The date/time pattern of dtDateTime (rtl FormatDateTime); default "mmm-dd, yyyy".
  const std::string& DTFormat() const { return FDTFormat; }
  void SetDTFormat(const std::string& Value) { SetField(FDTFormat, Value); }
  // The text of dtState; default "undefined".
  const std::string& StateText() const { return FStateText; }
  void SetStateText(const std::string& Value) { SetField(FStateText, Value); }

  // ---- Captions and layout ----
  const std::string& LeftText() const { return FLeftText; }
  void SetLeftText(const std::string& Value) { SetField(FLeftText, Value); }
  const std::string& RightText() const { return FRightText; }
  void SetRightText(const std::string& Value) { SetField(FRightText, Value); }
  // Defaults taRightJustify, taLeftJustify and taCenter (the number).
  TAlignment LeftTextAlignment() const { return FLeftTextAlignment; }
  void SetLeftTextAlignment(TAlignment Value) { SetField(FLeftTextAlignment, Value); }
  TAlignment RightTextAlignment() const { return FRightTextAlignment; }
  void SetRightTextAlignment(TAlignment Value) { SetField(FRightTextAlignment, Value); }
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value) { SetField(FAlignment, Value); }
  // The x of the box: negative values are ignored, values above the width become the width.
  // Default 35.
  int32_t LeftSpace() const { return FLeftSpace; }
  void SetLeftSpace(int32_t Value);
  // Width of the box; negative values are ignored. Default 80.
  int32_t LabelWidth() const { return FLabelWidth; }
  void SetLabelWidth(int32_t Value);

  // ---- Looks ----
  TFrameStyle FrameStyle() const { return FFrameStyle; }
  void SetFrameStyle(TFrameStyle Value) { SetField(FFrameStyle, Value); } // default fsLowered
  // The box: defaults clBtnFace and clBlack.
  TColor ColorLabBakG() const { return FColorLabBakG; }
  void SetColorLabBakG(TColor Value) { SetField(FColorLabBakG, Value); }
  TColor ColorLabText() const { return FColorLabText; }
  void SetColorLabText(TColor Value) { SetField(FColorLabText, Value); }
  // The surroundings and the captions: defaults clBtnFace and clBlack.
  TColor ColorOutBakG() const { return FColorOutBakG; }
  void SetColorOutBakG(TColor Value) { SetField(FColorOutBakG, Value); }
  TColor ColorOutText() const { return FColorOutText; }
  void SetColorOutText(TColor Value) { SetField(FColorOutText, Value); }
  // Frame line colours: csBWG white and grey, csSystem clBtnHighlight and clBtnShadow.
  TColorScheme ColorScheme() const { return FColorScheme; }
  void SetColorScheme(TColorScheme Value) { SetField(FColorScheme, Value); }
  // The picture is combined with what lies below the control by AND: its white parts let the
  // background show. Default false.
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value) { SetField(FTransparent, Value); }
  // A disabled label draws embossed captions and the number in clBtnShadow.
  void SetEnabled(bool Value) override;

  // ---- Results ----
  // The number as formatted by DisplayType, Precision, Comma and ForcePlusSign, before
  // OnBeforeDisplay and the overflow check; empty when Empty is set.
  std::string FormattedValue() const;
  // The text the box shows: FormattedValue after OnBeforeDisplay, or OverflowIndicator when
  // it is too wide for the box in the control's font.
  std::string DisplayedText();
  // Where the mouse was last moved: 0 left of the box, 1 in the box, 2 right of it.
  int32_t MouseAreaCode() const { return FMouseAreaCode; }
  // Draws the label onto Bmp, sized to the control at Bmp's pixel ratio (what painting copies to
  // the screen, drawn at the screen's ratio: lines and text set at its resolution).
  void DrawTo(TBitmap& Bmp);

  TBeforeDisplayEvent OnBeforeDisplay;

protected:
  void Paint() override;
  void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;

private:
  template <class T, class V>
  void SetField(T& Field, const V& Value) {
    if (Field == Value) return;
    Field = Value;
    Invalidate();
  }
  // The text of the box measured with Cv's font.
  std::string BoxText(const TCanvas& Cv);
  void DrawCaption(TCanvas& Cv, const std::string& Text, TAlignment Align, int32_t From, int32_t To,
                   int32_t LeftX, int32_t RightGap, int32_t Y);

  TBitmap FBmp;
  double FValue = 0;
  TDisplay FDisplayType = dtFixP;
  int32_t FPrecision = 2;
  bool FComma = false;
  bool FForcePlusSign = false;
  bool FEmpty = false;
  std::string FOverflowIndicator = "*********";
  std::string FDTFormat = "mmm-dd, yyyy";
  std::string FStateText = "undefined";
  std::string FLeftText, FRightText;
  TAlignment FLeftTextAlignment = taRightJustify;
  TAlignment FRightTextAlignment = taLeftJustify;
  TAlignment FAlignment = taCenter;
  int32_t FLeftSpace = 35;
  int32_t FLabelWidth = 80;
  TFrameStyle FFrameStyle = fsLowered;
  TColor FColorLabBakG = clBtnFace, FColorLabText = clBlack;
  TColor FColorOutBakG = clBtnFace, FColorOutText = clBlack;
  TColorScheme FColorScheme = csBWG;
  bool FTransparent = false;
  int32_t FMouseAreaCode = 0;
};

} // namespace zef

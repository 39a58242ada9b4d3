// TNumLab: settings, the number's text in every display format, and painting.
#include <algorithm>
#include <cmath>

#include "ZEF_NumLab.h"
#include "paint_internal.h"
#include "graphics/canvas.h"
#include "rtl/datetime.h"
#include "rtl/exceptions.h"
#include "rtl/mathfn.h"
#include "rtl/numconv.h"

namespace zef {

namespace {

// The vertical position of every text is taken from the height of this sample.
constexpr const char* kHeightSample = "(8g]}\xC3\x9C\xC3\x84\xC2\xA7";
constexpr const char* kDegreeSign = "\xC2\xB0";

// Digits of V (two's complement within 32 bits when negative) in base 2 or 8, at least
// MinDigits of them.
std::string InBase(int64_t V, uint32_t Bits, int32_t MinDigits) {
  uint64_t U = V < 0 ? uint64_t(uint32_t(int32_t(V))) : uint64_t(V);
  std::string S;
  const uint64_t Mask = (uint64_t(1) << Bits) - 1;
  do {
    S.insert(S.begin(), char('0' + (U & Mask)));
    U >>= Bits;
  } while (U != 0);
  if (int32_t(S.size()) < MinDigits) S.insert(0, size_t(MinDigits) - S.size(), '0');
  return S;
}

// |V| split into degrees, minutes and seconds as the text of dtDeg, dtDegMin, dtDegMinSec.
// The last field carries the decimals; it is rounded first so that 59.999 never shows as 60.
std::string DegreeText(double V, TDisplay Type, int32_t Decimals) {
  const std::string Sign = V < 0 ? "-" : "";
  double A = std::abs(V);
  if (Type == dtDeg) return Sign + Format("%.*f", {Decimals, A}) + kDegreeSign;
  const double Scale = std::pow(10.0, Decimals);
  const double Units = Type == dtDegMin ? 60 : 3600;
  // The whole value in the last field's unit, rounded to the decimals shown.
  const double Total = std::nearbyint(A * Units * Scale) / Scale;
  const double Deg = std::floor(Total / Units);
  double Rest = Total - Deg * Units;
  const std::string D = Format("%.0f", {Deg}) + kDegreeSign;
  if (Type == dtDegMin) return Sign + D + Format("%.*f", {Decimals, Rest}) + "'";
  const double Min = std::floor(Rest / 60);
  Rest -= Min * 60;
  return Sign + D + Format("%.0f", {Min}) + "'" + Format("%.*f", {Decimals, Rest}) + "\"";
}

// Engineering notation: mantissa in [1, 1000), exponent a multiple of 3.
std::string EngineeringText(double V, int32_t Decimals) {
  if (V == 0 || !std::isfinite(V)) return Format("%.*fE+00", {Decimals, V});
  int32_t Exp = int32_t(std::floor(std::log10(std::abs(V)) / 3)) * 3;
  double M = V / std::pow(10.0, Exp);
  // Rounding may carry the mantissa to 1000: move to the next group.
  const double Scale = std::pow(10.0, Decimals);
  if (std::abs(std::nearbyint(M * Scale) / Scale) >= 1000) {
    Exp += 3;
    M /= 1000;
  }
  const std::string E = Format("%.2d", {std::abs(Exp)});
  return Format("%.*f", {Decimals, M}) + (Exp < 0 ? "E-" : "E+") + E;
}

} // namespace

TNumLab::TNumLab(TComponent* AOwner) : TGraphicControl(AOwner) { SetBounds(0, 0, 160, 28); }

TNumLab::~TNumLab() = default;

// ---- Settings -----------------------------------------------------------------------------

void TNumLab::SetValue(double Value) {
  // Written so that a NaN stored before is replaced by any new value.
  if (Value == FValue) return;
  FValue = Value;
  Invalidate();
}

void TNumLab::SetPrecision(int32_t Value) {
  if (Value < 0) return;
  SetField(FPrecision, std::min(Value, 15));
}

void TNumLab::SetLeftSpace(int32_t Value) {
  if (Value < 0) return;
  SetField(FLeftSpace, std::min(Value, Width()));
}

void TNumLab::SetLabelWidth(int32_t Value) {
  if (Value < 0) return;
  SetField(FLabelWidth, Value);
}

void TNumLab::SetEnabled(bool Value) {
  if (Value == Enabled()) return;
  TGraphicControl::SetEnabled(Value);
  Invalidate();
}

// ---- Text ---------------------------------------------------------------------------------

std::string TNumLab::FormattedValue() const {
  if (FEmpty) return "";
  const int32_t P = FPrecision;
  const double V = FValue;
  std::string S;
  bool Processed = true; // separator and plus-sign rules apply
  switch (FDisplayType) {
    case dtFloat: S = Format("%*.*g", {1, P, V}); break;
    case dtFixP: S = Format("%*.*f", {1, P, V}); break;
    case dtExp: S = Format("%*.*e", {1, P, V}); break;
    case dtInt: S = Format("%*.*d", {1, P, Round(V)}); break;
    case dtZeroInt: S = Format("%*.*d", {1, P, Trunc(V)}); break;
    case dtHex:
      S = Format("%*.*x", {1, P, Round(V)});
      Processed = false;
      break;
    case dtBin:
      S = InBase(Round(V), 1, P);
      Processed = false;
      break;
    case dtOct: S = InBase(Round(V), 3, P); break;
    case dtDateTime:
      // A value outside the calendar has no date: it shows as a number that does not fit.
      try {
        S = FormatDateTime(FDTFormat, V);
      } catch (const EConvertError&) {
        return FOverflowIndicator;
      }
      Processed = false;
      break;
    case dtState:
      S = FStateText;
      Processed = false;
      break;
    case dtDeg:
    case dtDegMin:
    case dtDegMinSec: S = DegreeText(V, FDisplayType, P); break;
    case dtEEng: S = EngineeringText(V, P); break;
    case dtEEngNoDP: S = EngineeringText(V, 0); break;
  }
  if (Processed) {
    std::replace(S.begin(), S.end(), FComma ? '.' : ',', FComma ? ',' : '.');
    if (FForcePlusSign && V > 0) S.insert(0, "+");
  }
  return S;
}

std::string TNumLab::BoxText(const TCanvas& Cv) {
  std::string S = FormattedValue();
  if (OnBeforeDisplay) OnBeforeDisplay(this, S);
  if (FDisplayType != dtState && Cv.TextWidth(S) > FLabelWidth - 6) return FOverflowIndicator;
  return S;
}

std::string TNumLab::DisplayedText() {
  TCanvas Measure;
  Measure.SetFont(Font());
  return BoxText(Measure);
}

// ---- Painting -----------------------------------------------------------------------------

void TNumLab::DrawCaption(TCanvas& Cv, const std::string& Text, TAlignment Align, int32_t From,
                          int32_t To, int32_t LeftX, int32_t RightGap, int32_t Y) {
  if (Text.empty()) return;
  const int32_t TW = Cv.TextWidth(Text);
  int32_t X = LeftX;
  if (Align == taRightJustify) X = To - RightGap - TW;
  if (Align == taCenter) X = From + (To - From - TW) / 2;
  if (Enabled()) {
    Cv.Font().SetColor(FColorOutText);
    Cv.TextOut(X, Y, Text);
    return;
  }
  Cv.Font().SetColor(clWhite);
  Cv.TextOut(X + 1, Y + 1, Text);
  Cv.Font().SetColor(clGray);
  Cv.TextOut(X, Y, Text);
}

void TNumLab::DrawTo(TBitmap& Bmp) {
  TCanvas* Picture = BeginPicture(Bmp, Width(), Height(), FTransparent ? clWhite : FColorOutBakG);
  if (Picture == nullptr) return;
  TCanvas& Cv = *Picture;
  const int32_t W = Width(), H = Height();
  Cv.SetFont(Font());
  Cv.Brush().SetStyle(bsClear);
  const int32_t Y = (H - Cv.TextHeight(kHeightSample)) / 2;
  const int32_t LS = FLeftSpace, LW = FLabelWidth;
  DrawCaption(Cv, FLeftText, FLeftTextAlignment, 0, LS, 7, 5, Y);
  DrawCaption(Cv, FRightText, FRightTextAlignment, LS + LW, W, LS + LW + 7, 6, Y);

  Cv.Brush().SetStyle(bsSolid);
  Cv.Brush().SetColor(FColorLabBakG);
  Cv.FillRect({LS + 1, 0, LS + LW + 1, H - 1});
  DrawSchemeFrame(Cv, FFrameStyle, FColorScheme, LS + 1, 0, LS + LW, H - 2);

  const std::string Text = BoxText(Cv);
  if (Text.empty()) return;
  const int32_t TW = Cv.TextWidth(Text);
  int32_t X = LS + 4;
  if (FAlignment == taRightJustify) X = LS + LW - 2 - TW;
  if (FAlignment == taCenter) X = LS + (LW - TW) / 2 + 2;
  Cv.Brush().SetStyle(bsClear);
  Cv.Font().SetColor(Enabled() ? FColorLabText : clBtnShadow);
  Cv.TextRect({LS + 3, 2, LS + LW, H - 2}, X, Y, Text);
}

void TNumLab::Paint() {
  UsePixelRatio(FBmp, Canvas().PixelRatio());
  DrawTo(FBmp);
  TCanvas& Cv = Canvas();
  if (!FTransparent) {
    Cv.Draw(0, 0, FBmp);
    return;
  }
  Cv.Brush().SetStyle(bsSolid);
  Cv.Brush().SetColor(FColorLabText == clBlack ? FColorLabBakG : clWhite);
  Cv.FillRect({FLeftSpace + 1, 0, FLeftSpace + FLabelWidth + 1, Height() - 1});
  const TCopyMode Saved = Cv.CopyMode();
  Cv.SetCopyMode(cmSrcAnd);
  Cv.CopyRect(ClientRect(), FBmp.Canvas(), ClientRect());
  Cv.SetCopyMode(Saved);
}

void TNumLab::MouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  FMouseAreaCode = X < FLeftSpace ? 0 : X <= FLeftSpace + FLabelWidth ? 1 : 2;
  TGraphicControl::MouseMove(Shift, X, Y);
}

} // namespace zef

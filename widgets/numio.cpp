// Numeric input fields: the text rules shared by both fields, and TNumIO on the edit box.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <limits>

#include "ZEF_NumIO.h"
#include "ZEF_stringl.h"
#include "ZEF_univconst.h"
#include "numio_internal.h"
#include "rtl/mathfn.h"
#include "zefbase_xml.h"

namespace zef {

namespace {

int32_t DigitValue(char C) {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  return 99;
}

bool IsDigit(char C) { return C >= '0' && C <= '9'; }
bool IsSign(char C) { return C == '+' || C == '-'; }

// Digits of Base from From to the end: nothing yet is a prefix.
TNumTextState BaseDigitsState(const std::string& S, std::size_t From, int32_t Base) {
  for (std::size_t I = From; I < S.size(); ++I)
    if (DigitValue(S[I]) >= Base) return ntsInvalid;
  return From < S.size() ? ntsValid : ntsPrefix;
}

// [+-] digits [separator digits]. Decimals < 0: any number of decimals, and the text is
// complete with a digit on each side of a separator it has; else exactly Decimals decimals
// make it complete.
TNumTextState DecimalState(const std::string& S, const std::string& Seps, int32_t Decimals) {
  std::size_t I = 0;
  if (I < S.size() && IsSign(S[I])) ++I;
  std::size_t IntDigits = 0, DecDigits = 0;
  while (I < S.size() && IsDigit(S[I])) ++I, ++IntDigits;
  bool HasSep = false;
  if (I < S.size() && Seps.find(S[I]) != std::string::npos) {
    HasSep = true;
    ++I;
    while (I < S.size() && IsDigit(S[I])) ++I, ++DecDigits;
  }
  if (I != S.size()) return ntsInvalid;
  if (Decimals >= 0) {
    if (DecDigits > std::size_t(Decimals)) return ntsInvalid;
    return HasSep && IntDigits > 0 && DecDigits == std::size_t(Decimals) ? ntsValid : ntsPrefix;
  }
  if (IntDigits + DecDigits == 0 || (HasSep && DecDigits == 0)) return ntsPrefix;
  return ntsValid;
}

// The floating-point number with an optional exponent: sign, digits, separator, digits,
// then "E", sign and at most 4200 as exponent. A text that stops after "E" or its sign is
// complete (the exponent is left out when read).
TNumTextState ExpState(const std::string& S, const std::string& Seps) {
  enum { Start, Signed, Integer, FracStart, Fraction, ExpMark, ExpSign, Exponent } St = Start;
  int32_t Exp = 0;
  for (char C : S) {
    const bool Sep = Seps.find(C) != std::string::npos;
    const bool E = C == 'e' || C == 'E';
    switch (St) {
      case Start:
      case Signed:
        if (Sep)
          St = FracStart;
        else if (IsDigit(C))
          St = Integer;
        else if (St == Start && IsSign(C))
          St = Signed;
        else
          return ntsInvalid;
        break;
      case Integer:
      case FracStart:
      case Fraction:
        if (IsDigit(C))
          St = St == Integer ? Integer : Fraction;
        else if (Sep && St == Integer)
          St = FracStart;
        else if (E)
          St = ExpMark;
        else
          return ntsInvalid;
        break;
      case ExpMark:
      case ExpSign:
      case Exponent:
        if (IsDigit(C)) {
          Exp = Exp * 10 + (C - '0');
          if (Exp > 4200) return ntsInvalid;
          St = Exponent;
        } else if (St == ExpMark && IsSign(C)) {
          St = ExpSign;
        } else {
          return ntsInvalid;
        }
        break;
    }
  }
  return St == Start || St == Signed ? ntsPrefix : ntsValid;
}

// Digits of Base from From, blanks skipped first, up to the first invalid digit; saturates
// at 2^32 - 1.
double ReadBase(const std::string& S, std::size_t From, int32_t Base) {
  std::size_t I = From;
  while (I < S.size() && S[I] == ' ') ++I;
  uint64_t V = 0;
  for (; I < S.size() && DigitValue(S[I]) < Base; ++I)
    V = std::min<uint64_t>(V * uint64_t(Base) + uint64_t(DigitValue(S[I])), 0xFFFFFFFFu);
  return double(V);
}

int32_t PrefixBase(char C) { return C == '$' ? 16 : C == '%' ? 2 : C == '&' ? 8 : 0; }

} // namespace

// ---- Text rules ---------------------------------------------------------------------------

std::string DecSeparators(TDecPSep Sep) {
  switch (Sep) {
    case dsComma: return ",";
    case dsBoth: return ".,";
    case dsDot:
    case dsSystem: break;
  }
  return ".";
}

TNumTextState NumTextState(const std::string& Text, TInFormat Format, const std::string& Separators,
                           int32_t FixDecimals) {
  if (Text.empty()) return ntsPrefix;
  switch (Format) {
    case itExp: return ExpState(Text, Separators);
    case itFloat: return DecimalState(Text, Separators, -1);
    case itFixPoint: return DecimalState(Text, Separators, FixDecimals);
    case itInt: return DecimalState(Text, "", -1);
    case itHex: return BaseDigitsState(Text, 0, 16);
    case itOct: return BaseDigitsState(Text, 0, 8);
    case itBin: return BaseDigitsState(Text, 0, 2);
    case itDynamic: {
      const std::size_t I = IsSign(Text[0]) ? 1 : 0;
      if (I == Text.size()) return ntsPrefix;
      if (const int32_t Base = PrefixBase(Text[I])) return BaseDigitsState(Text, I + 1, Base);
      return ExpState(Text, Separators);
    }
  }
  return ntsInvalid;
}

double NumTextValue(const std::string& Text, TInFormat Format) {
  if (Text == kNaNText) return std::numeric_limits<double>::quiet_NaN();
  std::size_t Pos = 1;
  switch (Format) {
    case itExp:
    case itFloat:
    case itFixPoint: return ScanFPNum(Text, Pos, true, dsepBoth);
    case itInt: {
      if (NumTextState(Text, itInt, "", -1) != ntsValid) return 0;
      const bool Neg = Text[0] == '-';
      double V = 0;
      for (char C : Text)
        if (IsDigit(C)) V = std::min(V * 10 + (C - '0'), 1e10);
      V = Neg ? -V : V;
      return std::clamp(V, double(std::numeric_limits<int32_t>::min()),
                        double(std::numeric_limits<int32_t>::max()));
    }
    case itHex: return ReadBase(Text, 0, 16);
    case itOct: return ReadBase(Text, 0, 8);
    case itBin: return ReadBase(Text, 0, 2);
    case itDynamic: {
      std::size_t I = 0;
      while (I < Text.size() && Text[I] == ' ') ++I;
      const bool Signed = I < Text.size() && IsSign(Text[I]);
      const std::size_t P = Signed ? I + 1 : I;
      if (P < Text.size() && PrefixBase(Text[P]) != 0) {
        const double V = ReadBase(Text, P + 1, PrefixBase(Text[P]));
        return Signed && Text[I] == '-' ? -V : V;
      }
      return ScanFPNum(Text, Pos, true, dsepBoth);
    }
  }
  return 0;
}

std::string BaseText(double V, int32_t Base, int32_t MinDigits) {
  uint32_t U = uint32_t(int64_t(std::clamp<int64_t>(Round(V), std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<uint32_t>::max())));
  std::string S;
  do {
    S.insert(S.begin(), "0123456789ABCDEF"[U % uint32_t(Base)]);
    U /= uint32_t(Base);
  } while (U != 0);
  if (int32_t(S.size()) < MinDigits) S.insert(0, std::size_t(MinDigits) - S.size(), '0');
  return S;
}

std::string WithSeparator(std::string S, TDecPSep Sep) {
  if (Sep == dsComma)
    for (char& C : S)
      if (C == '.') C = ',';
  return S;
}

// ---- TNumIO -------------------------------------------------------------------------------

TNumIO::TNumIO(TComponent* AOwner)
    : TCustomEdit(AOwner), FRangeLow(-double(uc_MaxDouble)), FRangeHigh(double(uc_MaxDouble)) {}

bool TNumIO::ConvertNumString(const std::string& InString, double& Value) const {
  return ConvertText(InString, DecSeparators(FDecPlaceSep), Value);
}

// Leading blanks are removed, a text with a blank is refused, an empty text is 0; the rest
// must be a complete number of the format (itFixPoint counts as itFloat: Change handles its
// decimals).
bool TNumIO::ConvertText(std::string S, const std::string& Seps, double& Value) const {
  S.erase(0, std::min(S.find_first_not_of(' '), S.size()));
  if (S.find(' ') != std::string::npos) return false;
  for (char& C : S) C = char(std::tolower(static_cast<unsigned char>(C)));
  if (S.empty()) {
    Value = 0;
    return true;
  }
  const TInFormat F = FInputFormat == itFixPoint ? itFloat : FInputFormat;
  if (NumTextState(S, F, Seps, FFixPointDecPlaces) != ntsValid) return false;
  Value = NumTextValue(S, F);
  return true;
}

bool TNumIO::Accepts(const std::string& S, bool& Complete) const {
  double V = 0;
  Complete = ConvertNumString(S, V);
  if (Complete) {
    if ((V >= FRangeLow && V <= FRangeHigh) || V == 0) return true;
    // A number below the range can still grow into it as digits are typed ("1" on the way to
    // "15" in 10..20): more digits only move a text away from zero. It counts as a beginning,
    // not as a complete number; leaving the field checks the range.
    Complete = false;
    return V > 0 ? V <= FRangeHigh : V >= FRangeLow;
  }
  const TInFormat F = FInputFormat == itFixPoint ? itFloat : FInputFormat;
  return NumTextState(S, F, DecSeparators(FDecPlaceSep), FFixPointDecPlaces) == ntsPrefix;
}

void TNumIO::SetTextQuietly(const std::string& S, int32_t Caret) {
  FQuiet = true;
  SetText(S);
  SetSelStart(Caret);
  FQuiet = false;
}

void TNumIO::Change() {
  if (FQuiet) return;
  if (ComponentState().Contains(csDesigning)) {
    TCustomEdit::Change();
    return;
  }
  std::string S = Text();
  int32_t Caret = SelStart();
  const auto Refuse = [&](int32_t RestoredCaret) {
    SetTextQuietly(FLastValid, std::max(RestoredCaret, 0));
    if (FBeep) MessageBeep();
  };
  if (FInputFormat == itFixPoint && !S.empty()) {
    const std::string Seps = DecSeparators(FDecPlaceSep);
    const std::size_t Dot = S.find_first_of(Seps);
    const std::size_t OldDot = FLastValid.find_first_of(Seps);
    if (Dot == std::string::npos && OldDot != std::string::npos) {
      // The separator was deleted: it stays, the caret goes before it.
      Refuse(int32_t(OldDot));
      return;
    }
    if (Dot != std::string::npos && S.find_first_of(Seps, Dot + 1) != std::string::npos) {
      Refuse(Caret - 1);
      return;
    }
    if (Dot != std::string::npos && S.size() - Dot - 1 > std::size_t(FFixPointDecPlaces)) {
      S.resize(Dot + 1 + std::size_t(FFixPointDecPlaces));
      Caret = std::min(Caret, int32_t(S.size()));
      SetTextQuietly(S, Caret);
    }
  }
  bool Complete = false;
  if (!Accepts(S, Complete)) {
    Refuse(Caret - 1);
    return;
  }
  if (Complete && FInputFormat == itFixPoint && !S.empty()) {
    double V = 0;
    ConvertNumString(S, V);
    SetTextQuietly(WithSeparator(strff(V, 1, FFixPointDecPlaces), FDecPlaceSep), Caret);
  }
  FLastValid = Text();
  if (Complete) FLastComplete = FLastValid;
  TCustomEdit::Change();
}

void TNumIO::DoExit() {
  double V = 0;
  if (!ConvertNumString(Text(), V) || !((V >= FRangeLow && V <= FRangeHigh) || V == 0)) {
    SetTextQuietly(FLastComplete, 0);
    FLastValid = FLastComplete;
    TCustomEdit::Change();
  }
  TCustomEdit::DoExit();
}

double TNumIO::Value() const {
  std::string S = Text();
  const std::size_t Comma = S.find(',');
  if (Comma != std::string::npos) S[Comma] = '.';
  if (!S.empty() && S.back() == '.') S += '0';
  // Read with both separators, so that a field with "," reads what it shows.
  double V = 0;
  return ConvertText(S, ".,", V) ? V : 0;
}

void TNumIO::SetValue(double Value) {
  std::string S;
  switch (FInputFormat) {
    case itFloat: S = strff(Value, 1, 8); break;
    case itFixPoint: S = strff(Value, 1, FFixPointDecPlaces); break;
    case itInt: S = strff(Value, 1, 0); break;
    case itHex: S = BaseText(Value, 16, 8); break;
    case itOct: S = BaseText(Value, 8, 8); break;
    case itBin: S = BaseText(Value, 2, 8); break;
    case itExp:
    case itDynamic: S = strff(Value, 12, -2); break;
  }
  S = WithSeparator(S, FDecPlaceSep);
  SetTextQuietly(S, 0);
  FLastValid = FLastComplete = S;
  TCustomEdit::Change();
}

void TNumIO::SetInputFormat(TInFormat Value) {
  if (Value == FInputFormat) return;
  FInputFormat = Value;
  FLastValid.clear();
  FLastComplete.clear();
  // The current text is checked again: a text of the new format stays.
  bool Complete = false;
  if (Accepts(Text(), Complete)) {
    FLastValid = Text();
    if (Complete) FLastComplete = FLastValid;
  } else {
    SetTextQuietly("", 0);
  }
}

void TNumIO::SetFixPointDecPlaces(int32_t Value) { FFixPointDecPlaces = std::clamp(Value, 1, 8); }

void TNumIO::SetRangeLow(double Value) {
  if (Value >= FRangeHigh) {
    FRangeLow = FRangeHigh;
    FRangeHigh = Value;
  } else {
    FRangeLow = Value;
  }
}

void TNumIO::SetRangeHigh(double Value) {
  if (Value <= FRangeLow) {
    FRangeHigh = FRangeLow;
    FRangeLow = Value;
  } else {
    FRangeHigh = Value;
  }
}

void TNumIO::Assign(const TPersistent& Source) {
  const auto* S = dynamic_cast<const TNumIO*>(&Source);
  if (S == nullptr) {
    TCustomEdit::Assign(Source);
    return;
  }
  FInputFormat = S->FInputFormat;
  FBeep = S->FBeep;
  FRangeLow = S->FRangeLow;
  FRangeHigh = S->FRangeHigh;
  FDecPlaceSep = S->FDecPlaceSep;
  FFixPointDecPlaces = S->FFixPointDecPlaces;
}

} // namespace zef

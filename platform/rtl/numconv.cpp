/*
 * Turns numbers into text and text into numbers, independent of the C locale. The output side is
 * built on std::to_chars: ToChars produces the digits, ToDecimal rounds them to a chosen count of
 * significant digits, and GeneralStr, ExponentStr, FixedStr, SciStr and FloatToStrF lay those
 * digits out. Format parses its format specifiers itself and hands each argument to these same
 * writers. The input side first checks a strict grammar with ScanFloat or ScanInt, and only then
 * converts. TryFloat and TryInt reject the whole text on any error, while ValImpl reports the
 * 1-based position where reading stopped.
 */
#include "rtl/numconv.h"

#include <locale.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <system_error>
#include <type_traits>

#include "rtl/exceptions.h"
#include "rtl/strings.h"

namespace zef {

namespace {

// Field widths and decimal counts beyond these are pointless and would only allocate.
constexpr int kMaxWidth = 65535;
constexpr int kMaxDecimals = 20000;

// Any byte up to and including the space counts as blank, so tabs, line breaks and other control
// characters are trimmed as well.
bool IsBlank(char C) { return static_cast<unsigned char>(C) <= 32; }
bool IsDigit(char C) { return C >= '0' && C <= '9'; }

// A Width at or below the text's length, zero or negative included, leaves the text unchanged. A
// larger width is capped at kMaxWidth before padding.
std::string PadLeft(std::string S, int Width) {
  Width = std::min(Width, kMaxWidth);
  if (static_cast<int>(S.size()) < Width) S.insert(0, static_cast<std::size_t>(Width) - S.size(), ' ');
  return S;
}

std::string PadRight(std::string S, int Width) {
  Width = std::min(Width, kMaxWidth);
  if (static_cast<int>(S.size()) < Width) S.append(static_cast<std::size_t>(Width) - S.size(), ' ');
  return S;
}

// to_chars into a growing buffer. The result holds digits, "-", "e", "+" and the decimal
// point; anything else a C library might put there for the point is replaced by ".".
std::string ToChars(long double X, std::chars_format Fmt, int Precision) {
  // If to_chars reports the buffer too small, it grows fourfold (64, 256, 1024, …) and the
  // conversion is retried. This matters for fixed notation with many decimals or very large
  // magnitudes.
  std::string Buf(64, '\0');
  while (true) {
    const auto R = std::to_chars(Buf.data(), Buf.data() + Buf.size(), X, Fmt, Precision);
    if (R.ec == std::errc()) {
      Buf.resize(static_cast<std::size_t>(R.ptr - Buf.data()));
      break;
    }
    Buf.resize(Buf.size() * 4);
  }
  for (char& C : Buf)
    if (!IsDigit(C) && C != '-' && C != '+' && C != 'e') C = '.';
  return Buf;
}

// These spellings ("Nan", "+Inf", "-Inf") are used only by FixedStr and SciStr. GeneralStr and
// ExponentStr write "NAN", "INF" and "-INF" instead.
std::string NonFinite(long double X) {
  if (std::isnan(X)) return "Nan";
  return X < 0 ? "-Inf" : "+Inf";
}

// X rounded to Sig significant digits: X ~ D1.D2D3... * 10^Exp, with Sig digits in Digits.
struct TDecimal {
  bool Negative = false;
  std::string Digits;
  int Exp = 0;
};

// The digits are taken from to_chars' scientific form with Sig-1 decimals. For 1234.5 with Sig 3
// the text is "1.23e+03", giving Digits "123" and Exp 3. A zero gives Sig zeros and Exp 0, and its
// sign comes from signbit, so -0.0 is marked Negative.
TDecimal ToDecimal(long double X, int Sig) {
  TDecimal D;
  D.Negative = std::signbit(X);
  if (X == 0) {
    D.Digits = std::string(static_cast<std::size_t>(Sig), '0');
    return D;
  }
  const std::string S = ToChars(std::fabs(X), std::chars_format::scientific, Sig - 1);
  const std::size_t EPos = S.find('e');
  for (std::size_t I = 0; I < EPos; ++I)
    if (IsDigit(S[I])) D.Digits += S[I];
  int E = 0;
  // A '+' after the 'e' is skipped because from_chars does not accept it for integers. A '-' is
  // left in place and read as part of the exponent.
  std::from_chars(S.data() + EPos + (S[EPos + 1] == '+' ? 2 : 1), S.data() + S.size(), E);
  D.Exp = E;
  return D;
}

// Exp -5 with MinDigits 4 and AlwaysSign gives "-0005". Exp 3 with MinDigits 0 and no sign gives
// "3".
std::string ExponentText(int Exp, int MinDigits, bool AlwaysSign) {
  std::string R = Exp < 0 ? "-" : (AlwaysSign ? "+" : "");
  std::string Digits = std::to_string(std::abs(Exp));
  if (static_cast<int>(Digits.size()) < MinDigits)
    Digits.insert(0, static_cast<std::size_t>(MinDigits) - Digits.size(), '0');
  return R + Digits;
}

// Removes the minus sign of a text whose digits are all zero ("-0.00" -> "0.00").
void DropNegativeZero(std::string& S) {
  if (S.empty() || S[0] != '-') return;
  if (std::all_of(S.begin() + 1, S.end(), [](char C) { return C == '0' || C == '.'; })) S.erase(0, 1);
}

// For "-1234567.89": Start 1, IntEnd 8, N 7. A comma goes before I=1 and I=4, where (N-I)%3 is 0,
// giving "-1,234,567.89". The fraction is copied unchanged.
std::string GroupThousands(const std::string& Fixed) {
  // Fixed is [-]digits[.digits]
  const std::size_t Start = (!Fixed.empty() && Fixed[0] == '-') ? 1 : 0;
  std::size_t IntEnd = Fixed.find('.');
  if (IntEnd == std::string::npos) IntEnd = Fixed.size();
  std::string R = Fixed.substr(0, Start);
  const std::size_t N = IntEnd - Start;
  for (std::size_t I = 0; I < N; ++I) {
    if (I > 0 && (N - I) % 3 == 0) R += ',';
    R += Fixed[Start + I];
  }
  R += Fixed.substr(IntEnd);
  return R;
}

// ffGeneral: Sig significant digits, trailing zeros removed, fixed notation for exponents
// -5 <= Exp < Sig, else scientific with at least MinExpDigits exponent digits.
std::string GeneralStr(long double X, int Sig, int MinExpDigits) {
  if (!std::isfinite(X)) return std::isnan(X) ? "NAN" : (X < 0 ? "-INF" : "INF");
  if (X == 0) return "0";
  Sig = std::clamp(Sig, 1, 18);
  TDecimal D = ToDecimal(X, Sig);
  while (D.Digits.size() > 1 && D.Digits.back() == '0') D.Digits.pop_back();
  std::string R = D.Negative ? "-" : "";
  const int N = static_cast<int>(D.Digits.size());
  if (D.Exp >= -5 && D.Exp < Sig) {
    if (D.Exp < 0) {
      R += "0." + std::string(static_cast<std::size_t>(-D.Exp - 1), '0') + D.Digits;
    } else if (N <= D.Exp + 1) {
      R += D.Digits + std::string(static_cast<std::size_t>(D.Exp + 1 - N), '0');
    } else {
      R += D.Digits.substr(0, static_cast<std::size_t>(D.Exp + 1)) + "." +
           D.Digits.substr(static_cast<std::size_t>(D.Exp + 1));
    }
    return R;
  }
  R += D.Digits[0];
  if (N > 1) {
    R += '.';
    R.append(D.Digits, 1);
  }
  R += 'E';
  return R + ExponentText(D.Exp, MinExpDigits, false);
}

// ffExponent: "-d.dddE+dd" with Sig significant digits and at least MinExpDigits digits.
std::string ExponentStr(long double X, int Sig, int MinExpDigits) {
  if (!std::isfinite(X)) return std::isnan(X) ? "NAN" : (X < 0 ? "-INF" : "INF");
  Sig = std::clamp(Sig, 1, 18);
  const TDecimal D = ToDecimal(X, Sig);
  // A zero never shows a minus sign here, even -0.0, which ToDecimal marks Negative.
  std::string R = (D.Negative && X != 0) ? "-" : "";
  R += D.Digits[0];
  if (Sig > 1) {
    R += '.';
    R.append(D.Digits, 1);
  }
  R += 'E';
  return R + ExponentText(D.Exp, std::clamp(MinExpDigits, 0, 4), true);
}

} // namespace

// ---- Fixed and scientific forms -----------------------------------------------------------

std::string FixedStr(long double X, int Width, int Decimals) {
  if (!std::isfinite(X)) return PadLeft(NonFinite(X), Width);
  std::string S = ToChars(X, std::chars_format::fixed, std::clamp(Decimals, 0, kMaxDecimals));
  DropNegativeZero(S);
  return PadLeft(std::move(S), Width);
}

std::string SciStr(long double X, int Width) {
  if (!std::isfinite(X)) return PadLeft(NonFinite(X), Width);
  // The characters other than the fraction digits are: sign, leading digit, point, 'E', exponent
  // sign and four exponent digits, nine in all. Width 17 therefore gives 8 fraction digits, for
  // example "-1.23456789E+0002". Positive values start with a space instead of the sign.
  const int Digits = std::clamp(Width - 9, 1, 40);
  const TDecimal D = ToDecimal(X, Digits + 1);
  std::string R = (D.Negative && X != 0) ? "-" : " ";
  R += D.Digits[0];
  R += '.';
  R += D.Digits.substr(1);
  R += 'E';
  R += ExponentText(D.Exp, 4, true);
  return PadLeft(std::move(R), Width);
}

// ---- Integers -----------------------------------------------------------------------------

std::string IntToStr(int64_t Value) { return std::to_string(Value); }
std::string UIntToStr(uint64_t Value) { return std::to_string(Value); }

// The value goes through uint64_t, so a negative value shows as its 64-bit two's complement (-1
// gives 16 'F's). Seventeen bytes hold the longest result of 16 hex digits. Digits only pads with
// zeros and never cuts.
std::string IntToHex(int64_t Value, int Digits) {
  char Buf[17];
  const auto R = std::to_chars(Buf, Buf + sizeof Buf, static_cast<uint64_t>(Value), 16);
  std::string S(Buf, R.ptr);
  for (char& C : S) C = UpCase(C);
  Digits = std::min(Digits, kMaxWidth);
  if (static_cast<int>(S.size()) < Digits) S.insert(0, static_cast<std::size_t>(Digits) - S.size(), '0');
  return S;
}

// ---- Floating point -----------------------------------------------------------------------

std::string FloatToStr(long double Value) { return GeneralStr(Value, 15, 0); }

std::string FloatToStrF(long double Value, TFloatFormat Format, int Precision, int Digits) {
  switch (Format) {
    case ffGeneral: return GeneralStr(Value, Precision, Digits);
    case ffExponent: return ExponentStr(Value, Precision, Digits);
    case ffFixed:
    case ffNumber:
    case ffCurrency: {
      if (!std::isfinite(Value)) return GeneralStr(Value, 15, 0);
      // A value needing more integer digits than Precision switches to exponent form: 1e20 with
      // Precision 15 has Exp 20 ≥ 15. Decimals are clamped to 0..18, and ffCurrency puts '$' after
      // any minus sign, as in "-$1,234.50".
      Precision = std::clamp(Precision, 1, 18);
      // Numbers with more integer digits than Precision fall back to scientific notation.
      if (Value != 0 && ToDecimal(Value, Precision).Exp >= Precision)
        return ExponentStr(Value, Precision, 3);
      std::string S = ToChars(Value, std::chars_format::fixed, std::clamp(Digits, 0, 18));
      DropNegativeZero(S);
      if (Format == ffFixed) return S;
      S = GroupThousands(S);
      if (Format == ffCurrency) S.insert(S.begin() + (S[0] == '-' ? 1 : 0), '$');
      return S;
    }
  }
  return GeneralStr(Value, 15, 0);
}

// ---- Format -------------------------------------------------------------------------------

std::string Format(std::string_view Fmt, std::initializer_list<TFormatArg> Args) {
  // Fail builds the exception but does not throw it; each caller throws the result.
  const auto Fail = [&]() -> EConvertError {
    return EConvertError("Format '" + std::string(Fmt) + "' invalid or incompatible with argument");
  };
  const TFormatArg* Next = Args.begin();
  const auto TakeArg = [&]() -> const TFormatArg& {
    if (Next == Args.end()) throw EConvertError("No argument for format '" + std::string(Fmt) + "'");
    return *Next++;
  };
  const auto TakeInt = [&]() -> int {
    const TFormatArg& A = TakeArg();
    // An argument used for '*' is clamped to ±kMaxWidth so that width and precision stay within
    // the padding limits.
    if (const auto* I = std::get_if<int64_t>(&A.Value)) return static_cast<int>(std::clamp<int64_t>(*I, -kMaxWidth, kMaxWidth));
    if (const auto* U = std::get_if<uint64_t>(&A.Value)) return static_cast<int>(std::min<uint64_t>(*U, kMaxWidth));
    throw Fail();
  };
  const auto AsFloat = [&](const TFormatArg& A) -> long double {
    if (const auto* F = std::get_if<long double>(&A.Value)) return *F;
    if (const auto* I = std::get_if<int64_t>(&A.Value)) return static_cast<long double>(*I);
    if (const auto* U = std::get_if<uint64_t>(&A.Value)) return static_cast<long double>(*U);
    throw Fail();
  };

  std::string R;
  std::size_t I = 0;
  while (I < Fmt.size()) {
    const char C = Fmt[I++];
    if (C != '%') {
      R += C;
      continue;
    }
    if (I < Fmt.size() && Fmt[I] == '%') {
      R += '%';
      ++I;
      continue;
    }
    bool LeftAlign = false;
    // A spec reads in this order: optional '-', width (digits or '*'), optional '.' with precision
    // (digits or '*'), then the type letter. Each '*' takes the next argument before the value
    // itself.
    if (I < Fmt.size() && Fmt[I] == '-') { LeftAlign = true; ++I; }
    int Width = 0;
    if (I < Fmt.size() && Fmt[I] == '*') {
      Width = TakeInt();
      ++I;
      // A negative width from '*' means left alignment: an argument of -8 works like "%-8".
      if (Width < 0) { LeftAlign = true; Width = -Width; }
    } else {
      while (I < Fmt.size() && IsDigit(Fmt[I])) Width = std::min(Width * 10 + (Fmt[I++] - '0'), kMaxWidth);
    }
    int Prec = -1;
    if (I < Fmt.size() && Fmt[I] == '.') {
      ++I;
      Prec = 0;
      if (I < Fmt.size() && Fmt[I] == '*') {
        Prec = std::max(TakeInt(), 0);
        ++I;
      } else {
        while (I < Fmt.size() && IsDigit(Fmt[I])) Prec = std::min(Prec * 10 + (Fmt[I++] - '0'), kMaxWidth);
      }
    }
    // A '%' with nothing after its spec, as at the end of the text, is an error.
    if (I >= Fmt.size()) throw Fail();
    // OR-ing with 0x20 lowercases an ASCII letter, so "%D" and "%X" work like "%d" and "%x". The
    // result is always uppercase hex either way, because IntToHex uppercases its output.
    const char Type = static_cast<char>(Fmt[I++] | 0x20);
    const TFormatArg& A = TakeArg();
    std::string Item;
    switch (Type) {
      case 'd': {
        std::string Digits;
        bool Neg = false;
        if (const auto* V = std::get_if<int64_t>(&A.Value)) {
          Neg = *V < 0;
          // Negating through uint64_t gives the magnitude even for the most negative int64_t.
          // Precision then pads the digits with zeros after the sign: "%.4d" with -7 gives
          // "-0007".
          Digits = UIntToStr(Neg ? 0ULL - static_cast<uint64_t>(*V) : static_cast<uint64_t>(*V));
        } else if (const auto* U = std::get_if<uint64_t>(&A.Value)) {
          Digits = UIntToStr(*U);
        } else {
          throw Fail();
        }
        if (Prec > static_cast<int>(Digits.size())) Digits.insert(0, static_cast<std::size_t>(Prec) - Digits.size(), '0');
        Item = (Neg ? "-" : "") + Digits;
        break;
      }
      case 'u':
      case 'x': {
        uint64_t V;
        if (const auto* S = std::get_if<int64_t>(&A.Value)) {
          V = static_cast<uint64_t>(*S);
          // A negative value that fits in 32 bits shows as its 32-bit two's complement.
          if (*S < 0 && *S >= std::numeric_limits<int32_t>::min()) V &= 0xFFFFFFFFULL;
        } else if (const auto* U = std::get_if<uint64_t>(&A.Value)) {
          V = *U;
        } else {
          throw Fail();
        }
        Item = Type == 'u' ? UIntToStr(V) : IntToHex(static_cast<int64_t>(V), std::max(Prec, 1));
        if (Type == 'u' && Prec > static_cast<int>(Item.size())) Item.insert(0, static_cast<std::size_t>(Prec) - Item.size(), '0');
        break;
      }
      case 's': {
        const auto* S = std::get_if<std::string>(&A.Value);
        if (!S) throw Fail();
        // Precision cuts the string to that many bytes, so it can split a multi-byte UTF-8
        // character.
        Item = Prec >= 0 ? S->substr(0, static_cast<std::size_t>(Prec)) : *S;
        break;
      }
      // When no precision is given, 'f' and 'n' use 2 decimals and 'e' and 'g' use 15 significant
      // digits. Integer arguments are converted to long double through AsFloat.
      case 'f': Item = FloatToStrF(AsFloat(A), ffFixed, 18, Prec < 0 ? 2 : Prec); break;
      case 'n': Item = FloatToStrF(AsFloat(A), ffNumber, 18, Prec < 0 ? 2 : Prec); break;
      case 'e': Item = ExponentStr(AsFloat(A), Prec < 0 ? 15 : Prec, 3); break;
      case 'g': Item = GeneralStr(AsFloat(A), Prec < 0 ? 15 : Prec, 0); break;
      default: throw Fail();
    }
    R += LeftAlign ? PadRight(std::move(Item), Width) : PadLeft(std::move(Item), Width);
  }
  return R;
}

// ---- Text to numbers ----------------------------------------------------------------------

namespace {

// Scans a float from Begin; returns the index just past it, or the index at which the
// grammar failed (with Ok false). Index S.size() with Ok false means the text ended early.
struct TScan {
  std::size_t End = 0;
  bool Ok = false;
};

// Accepts an optional sign, digits with an optional point and fraction, and an optional exponent.
// At least one mantissa digit is required, so "1." and ".5" pass but "." does not. An exponent
// marker needs a digit: with "1e", End is 2 and Ok false, so the text ended early.
TScan ScanFloat(std::string_view S, std::size_t I) {
  TScan R;
  if (I < S.size() && (S[I] == '+' || S[I] == '-')) ++I;
  std::size_t IntDigits = 0;
  while (I < S.size() && IsDigit(S[I])) { ++I; ++IntDigits; }
  std::size_t FracDigits = 0;
  if (I < S.size() && S[I] == '.') {
    ++I;
    while (I < S.size() && IsDigit(S[I])) { ++I; ++FracDigits; }
  }
  if (IntDigits + FracDigits == 0) { R.End = I; return R; }
  if (I < S.size() && (S[I] == 'e' || S[I] == 'E')) {
    ++I;
    if (I < S.size() && (S[I] == '+' || S[I] == '-')) ++I;
    std::size_t ExpDigits = 0;
    while (I < S.size() && IsDigit(S[I])) { ++I; ++ExpDigits; }
    if (ExpDigits == 0) { R.End = I; return R; }
  }
  R.End = I;
  R.Ok = true;
  return R;
}

TScan ScanInt(std::string_view S, std::size_t I) {
  TScan R;
  if (I < S.size() && (S[I] == '+' || S[I] == '-')) ++I;
  std::size_t Digits = 0;
  while (I < S.size() && IsDigit(S[I])) { ++I; ++Digits; }
  R.End = I;
  R.Ok = Digits > 0;
  return R;
}

// Converts a text that ScanFloat accepted. A value below the smallest subnormal becomes a
// signed zero and counts as read; overflow fails.
template <class F>
bool ConvertFloat(std::string_view T, F& Value) {
  // T must be non-empty; ScanFloat guarantees at least one digit. The sign is removed because
  // from_chars rejects '+', and it is applied again at the end, so "-0" gives a negative zero.
  const bool Neg = T[0] == '-';
  if (T[0] == '+' || T[0] == '-') T.remove_prefix(1);
  F V{};
  const auto R = std::from_chars(T.data(), T.data() + T.size(), V, std::chars_format::general);
  if (R.ec == std::errc::result_out_of_range) {
    // from_chars leaves V unset on underflow and, for long double, also for subnormal values
    // it could hold. The C library's conversion in the "C" locale tells overflow (an
    // infinity) from underflow and rounds into the subnormal range correctly; the grammar
    // has been checked, so it sees no "nan", "inf" or hexadecimal form.
    static const locale_t CLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    const std::string Text(T);
    if constexpr (std::is_same_v<F, long double>)
      V = strtold_l(Text.c_str(), nullptr, CLocale);
    else
      V = static_cast<F>(strtod_l(Text.c_str(), nullptr, CLocale));
    if (std::isinf(V)) return false;
  } else if (R.ec != std::errc() || R.ptr != T.data() + T.size()) {
    return false;
  }
  Value = Neg ? -V : V;
  return true;
}

std::string_view TrimView(std::string_view S) {
  while (!S.empty() && IsBlank(S.front())) S.remove_prefix(1);
  while (!S.empty() && IsBlank(S.back())) S.remove_suffix(1);
  return S;
}

template <class F>
bool TryFloat(std::string_view S, F& Value) {
  S = TrimView(S);
  const TScan Sc = ScanFloat(S, 0);
  if (!Sc.Ok || Sc.End != S.size()) return false;
  return ConvertFloat(S, Value);
}

template <class I>
bool ConvertInt(std::string_view T, I& Value) {
  // Precondition: T is a sign and digits as checked by ScanInt. The magnitude builds up in
  // uint64_t, and the check before each step refuses any value that would wrap.
  const bool Neg = T[0] == '-';
  if (T[0] == '+' || T[0] == '-') T.remove_prefix(1);
  uint64_t Mag = 0;
  for (char C : T) {
    const auto D = static_cast<uint64_t>(C - '0');
    if (Mag > (std::numeric_limits<uint64_t>::max() - D) / 10) return false;
    Mag = Mag * 10 + D;
  }
  const auto MaxPos = static_cast<uint64_t>(std::numeric_limits<I>::max());
  if (Neg) {
    // The negative side reaches one further than MaxPos: for int32_t, "-2147483648" gives Mag
    // 2147483648, which is MaxPos+1, and becomes the type's minimum.
    if (Mag > MaxPos + 1) return false;
    Value = Mag == MaxPos + 1 ? std::numeric_limits<I>::min() : static_cast<I>(-static_cast<I>(Mag));
  } else {
    if (Mag > MaxPos) return false;
    Value = static_cast<I>(Mag);
  }
  return true;
}

template <class I>
bool TryInt(std::string_view S, I& Value) {
  S = TrimView(S);
  const TScan Sc = ScanInt(S, 0);
  if (!Sc.Ok || Sc.End != S.size()) return false;
  return ConvertInt(S, Value);
}

EConvertError FloatError(std::string_view S) {
  return EConvertError("'" + std::string(S) + "' is not a valid floating point value");
}
EConvertError IntError(std::string_view S) {
  return EConvertError("'" + std::string(S) + "' is not a valid integer value");
}

// Value is 0 whenever Code is non-zero. Code is the 1-based position of the first character not
// read. Leading blanks are skipped but trailing ones are not: "12 " gives Code 3, the space, and
// "1e" gives Code 3, one past the end.
template <class T, class Scanner, class Converter>
void ValImpl(std::string_view S, T& Value, int& Code, Scanner Scan, Converter Convert) {
  Value = 0;
  std::size_t Start = 0;
  while (Start < S.size() && IsBlank(S[Start])) ++Start;
  const TScan Sc = Scan(S, Start);
  if (!Sc.Ok) {
    Code = static_cast<int>(std::min(Sc.End, S.size())) + 1;
    return;
  }
  if (Sc.End != S.size()) {
    Code = static_cast<int>(Sc.End) + 1;
    return;
  }
  T V{};
  if (!Convert(S.substr(Start), V)) {
    // Out of range: the offending character is the last digit.
    Code = static_cast<int>(S.size());
    return;
  }
  Value = V;
  Code = 0;
}

} // namespace

bool TryStrToFloat(std::string_view S, double& Value) { return TryFloat(S, Value); }
bool TryStrToFloat(std::string_view S, long double& Value) { return TryFloat(S, Value); }

// Surrounding blanks are allowed. Any other extra character, or a value too large for double,
// makes it throw EConvertError quoting the text as given.
double StrToFloat(std::string_view S) {
  double V;
  if (!TryFloat(S, V)) throw FloatError(S);
  return V;
}

double StrToFloatDef(std::string_view S, double Default) {
  double V;
  return TryFloat(S, V) ? V : Default;
}

bool TryStrToInt(std::string_view S, int32_t& Value) { return TryInt(S, Value); }

// Accepts only decimal digits with an optional sign; there is no hexadecimal prefix. Out of range
// for int32_t throws just like bad syntax does.
int32_t StrToInt(std::string_view S) {
  int32_t V;
  if (!TryInt(S, V)) throw IntError(S);
  return V;
}

int32_t StrToIntDef(std::string_view S, int32_t Default) {
  int32_t V;
  return TryInt(S, V) ? V : Default;
}

bool TryStrToInt64(std::string_view S, int64_t& Value) { return TryInt(S, Value); }

int64_t StrToInt64(std::string_view S) {
  int64_t V;
  if (!TryInt(S, V)) throw IntError(S);
  return V;
}

int64_t StrToInt64Def(std::string_view S, int64_t Default) {
  int64_t V;
  return TryInt(S, V) ? V : Default;
}

void Val(std::string_view S, double& Value, int& Code) {
  ValImpl(S, Value, Code, ScanFloat, [](std::string_view T, double& V) { return ConvertFloat(T, V); });
}
void Val(std::string_view S, long double& Value, int& Code) {
  ValImpl(S, Value, Code, ScanFloat, [](std::string_view T, long double& V) { return ConvertFloat(T, V); });
}
void Val(std::string_view S, int32_t& Value, int& Code) {
  ValImpl(S, Value, Code, ScanInt, [](std::string_view T, int32_t& V) { return ConvertInt(T, V); });
}
void Val(std::string_view S, int64_t& Value, int& Code) {
  ValImpl(S, Value, Code, ScanInt, [](std::string_view T, int64_t& V) { return ConvertInt(T, V); });
}

} // namespace zef

// ZEF_stringl: number and value formatting.
#include "ZEF_stringl.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "rtl/mathfn.h"
#include "rtl/numconv.h"
#include "rtl/strings.h"

namespace zef {

namespace {

// Field widths beyond this only allocate; the fixed and scientific forms stop there too.
constexpr int32_t kMaxWidth = 65535;

// log10 |x| computed as ln|x| / ln 10 in extended precision and rounded to a double, which
// makes exact powers of ten come out exact.
double DecimalLog(double X) {
  return static_cast<double>(std::log(std::fabs(static_cast<long double>(X))) /
                             std::log(10.0L));
}

// The number right-aligned in two characters; ZeroFill turns a leading blank into "0".
std::string TwoDigits(int64_t N, bool ZeroFill) {
  // Numbers that already have two or more characters pass through unchanged, so 123 stays "123"
  // and -5 stays "-5"; 7 becomes "07" or " 7".
  std::string S = std::to_string(N);
  if (S.size() < 2) S.insert(0, 1, ZeroFill ? '0' : ' ');
  return S;
}

// Joins the first MaxItems values (all of them when MaxItems is 0 or less), each followed by a
// comma, and then turns that trailing comma into the closing bracket or drops it. Example: {1,2,3}
// with MaxItems 2 and brackets gives "[1,2," then "[1,2,...," and finally "[1,2,...]".
template <class T, class ItemText>
std::string ParList(std::span<const T> Values, bool AppendComma, int32_t MaxItems, bool Brackets,
                    ItemText Item) {
  std::string R = Brackets ? "[" : "";
  std::size_t N = Values.size();
  if (MaxItems > 0 && static_cast<std::size_t>(MaxItems) < N) N = static_cast<std::size_t>(MaxItems);
  for (std::size_t I = 0; I < N; ++I) R += Item(Values[I]) + ",";
  // An empty list still gets one comma, so the line below always has a character to replace or
  // pop: "[]" with brackets, "" without.
  if (N == 0) R += ",";
  if (N < Values.size()) R += "...,";
  if (Brackets)
    R.back() = ']';
  else
    R.pop_back();
  if (AppendComma) R += ",";
  return R;
}

// These limits cap the array dump at 12 items per line, 10 rows per layer and 3 layers; any
// surplus is marked with dots.
constexpr int64_t kMaxItemsPerLine = 12;
constexpr int64_t kMaxRows = 10;
constexpr int64_t kMaxLayers = 3;
constexpr const char* kLineEnd = "\r\n";

// One line of at most 12 items of a variant array along its first dimension; Fixed holds the
// indices of the further dimensions.
std::string ArrayLine(const TVariant& V, std::initializer_list<int> Fixed) {
  const int Lo = VarArrayLowBound(V, 1);
  const int Hi = VarArrayHighBound(V, 1);
  // The sum is taken in 64 bits so that a low bound near the int maximum cannot overflow.
  const int64_t Last = std::min<int64_t>(Hi, int64_t{Lo} + kMaxItemsPerLine - 1);
  std::string R;
  for (int64_t I = Lo; I <= Last; ++I) {
    if (I > Lo) R += ",";
    const int Ix = static_cast<int>(I);
    // The first dimension varies along the line, and Fixed supplies the second and then the third
    // index.
    if (Fixed.size() == 0)
      R += ConvertVariant(V.GetElement({Ix}));
    else if (Fixed.size() == 1)
      R += ConvertVariant(V.GetElement({Ix, *Fixed.begin()}));
    else
      R += ConvertVariant(V.GetElement({Ix, *Fixed.begin(), *(Fixed.begin() + 1)}));
  }
  if (Hi > Last) R += "...";
  return R;
}

// The rows (second index) of a two-level layout, Layer being the third index when given.
std::string ArrayRows(const TVariant& V, const int* Layer, bool LineEndAfterMore) {
  const int Lo = VarArrayLowBound(V, 2);
  const int Hi = VarArrayHighBound(V, 2);
  const int64_t Last = std::min<int64_t>(Hi, int64_t{Lo} + kMaxRows - 1);
  std::string R;
  for (int64_t J = Lo; J <= Last; ++J) {
    const int Jx = static_cast<int>(J);
    R += (Layer != nullptr ? ArrayLine(V, {Jx, *Layer}) : ArrayLine(V, {Jx})) + kLineEnd;
  }
  // The marker gets a line end only between layers, so a two-dimensional dump does not end with a
  // blank line.
  if (Hi > Last) {
    R += " ......";
    if (LineEndAfterMore) R += kLineEnd;
  }
  return R;
}

std::string ArrayText(const TVariant& V) {
  const int Dims = VarArrayDimCount(V);
  std::string R = "Array";
  for (int D = 1; D <= Dims; ++D) {
    // A single dimension with a negative high bound makes the whole array "undefined array", even
    // after earlier dimensions have been checked.
    if (VarArrayHighBound(V, D) < 0) return "undefined array";
    R += "[" + std::to_string(VarArrayLowBound(V, D)) + "," +
         std::to_string(VarArrayHighBound(V, D)) + "]";
  }
  R += std::string(":") + kLineEnd;
  if (Dims == 1) return R + ArrayLine(V, {});
  if (Dims == 2) return R + ArrayRows(V, nullptr, false);
  // For three or more dimensions, the third index selects layers, each headed by "layer k:" and
  // dumped as rows.
  const int Lo = VarArrayLowBound(V, 3);
  const int Hi = VarArrayHighBound(V, 3);
  const int64_t Last = std::min<int64_t>(Hi, int64_t{Lo} + kMaxLayers - 1);
  for (int64_t K = Lo; K <= Last; ++K) {
    const int Kx = static_cast<int>(K);
    R += "layer " + std::to_string(Kx) + ":" + kLineEnd + ArrayRows(V, &Kx, true);
  }
  if (Hi > Last) R += " ... more layers";
  return R;
}

// The shortest text that reads back as the same double: the fixed form while it fits Width
// or is no longer than the scientific one ("0.3333333333333333", "1E+300"), right-aligned in
// Width. No finite number gives Width asterisks, as the scientific form of strff does.
std::string ShortestStr(long double X, int32_t Width) {
  const double D = static_cast<double>(X);
  if (!std::isfinite(D)) return std::string(static_cast<std::size_t>(std::max(Width, 1)), '*');
  // The longest fixed text of a double is a subnormal: "0.", 323 zeros and 17 digits.
  char Fixed[400], Sci[40];
  // With no precision given, to_chars writes the shortest digits that round-trip to the same
  // double.
  const char* FixedEnd =
      std::to_chars(Fixed, Fixed + sizeof Fixed, D, std::chars_format::fixed).ptr;
  char* SciEnd = std::to_chars(Sci, Sci + sizeof Sci, D, std::chars_format::scientific).ptr;
  std::replace(Sci, SciEnd, 'e', 'E');
  const std::size_t FixedLen = static_cast<std::size_t>(FixedEnd - Fixed);
  const std::size_t SciLen = static_cast<std::size_t>(SciEnd - Sci);
  // Fixed wins when it fits Width or is no longer than scientific. 1e300 is 301 characters fixed
  // against "1E+300", so scientific is used. 1/3 is 18 characters fixed against 21 for
  // "3.333333333333333E-01", so fixed is used.
  std::string S = FixedLen <= std::max(static_cast<std::size_t>(Width), SciLen)
                      ? std::string(Fixed, FixedLen)
                      : std::string(Sci, SciLen);
  // Padding only widens the text; a text longer than Width is never cut.
  if (S.size() < static_cast<std::size_t>(Width))
    S.insert(0, static_cast<std::size_t>(Width) - S.size(), ' ');
  return S;
}

} // namespace

std::string strff(long double x, int32_t Width, int32_t Decimals) {
  // A negative Width asks for zero fill instead of blanks, which is handled below; its magnitude
  // is the field width.
  Width = std::clamp(Width, -kMaxWidth, kMaxWidth);
  const int32_t W = std::abs(Width);
  std::string S;
  if (Decimals == -2) {
    if (!std::isfinite(x)) {
      S.assign(static_cast<std::size_t>(std::max(W, 1)), '*');
    } else {
      // The scientific form ends with "E", the exponent's sign and four digits: keep the
      // last two digits, or show asterisks when the first two are needed.
      S = SciStr(x, W + 2);
      const std::size_t N = S.size();
      // "E+0012" is shortened to "E+12". An exponent such as "E+0300" cannot be shown in two
      // digits, so the whole field becomes asterisks of the same length.
      const bool Small = S[N - 4] == '0' && S[N - 3] == '0';
      S.erase(N - 4, 2);
      if (!Small) S.assign(S.size(), '*');
    }
  } else if (Decimals == -1) {
    S = ShortestStr(x, W);
  } else {
    S = FixedStr(x, W, Decimals);
  }
  if (Width < 0) {
    const std::size_t First = S.find_first_not_of(' ');
    if (First == std::string::npos) {
      std::fill(S.begin(), S.end(), '0');
    } else {
      // Leading blanks become zeros, and a minus sign moves to the front: "   -1.5" gives
      // "000-1.5" and then "-0001.5".
      std::fill(S.begin(), S.begin() + static_cast<std::ptrdiff_t>(First), '0');
      if (S[First] == '-') {
        S[First] = '0';
        S[0] = '-';
      }
    }
  }
  return S;
}

std::string strffForcePlus(long double x, int32_t Width, int32_t Decimals) {
  std::string S = strff(x, Width, Decimals);
  // Negative values and NaN fail this test and keep their own text.
  if (!(x >= 0)) return S;
  const std::size_t First = S.find_first_not_of(' ');
  // The last leading blank becomes the plus sign, so the width is kept. A text made only of blanks
  // gets the plus in its last character.
  if (First != 0 && !S.empty()) {
    S[(First == std::string::npos ? S.size() : First) - 1] = '+';
  } else if (S.size() >= 2 && S[0] == '0' && S[1] != '.') {
    S[0] = '+';
  } else {
    S.insert(0, 1, '+');
  }
  return S;
}

std::string FormatData(double x, int32_t Width, int32_t Decimals) {
  // The largest magnitude shown in the fixed form with d decimals.
  static constexpr double kLimit[9] = {999999999.0, 9999999.9,  999999.99,
                                       99999.999,   9999.9999,  999.99999,
                                       99.999999,   9.9999999,  0.99999999};
  static constexpr double kSmallest[9] = {1, 1e-1, 1e-2, 1e-3, 1e-4, 1e-5, 1e-6, 1e-7, 1e-8};
  if (Decimals >= 0 && Decimals <= 8) {
    const double A = std::fabs(x);
    // The fixed form is used only when the value fits in Decimals decimals without overflowing and
    // without vanishing. With 2 decimals, 0.005 falls below 0.01 and 1234567 exceeds 999999.99, so
    // both go to the scientific form.
    if (A <= kLimit[Decimals] && (x == 0 || A >= kSmallest[Decimals]))
      return FixedStr(x, Width, Decimals);
  }
  // The scientific fallback widens the field by six characters for the mantissa point and the
  // exponent.
  return strff(x, SaturatingCast<int32_t>(int64_t{Width} + 6.0), -2);
}

std::string SigDigStr(double x, int32_t Width, int32_t SigDigits, bool StripBlanks) {
  std::string S;
  if (x == 0) {
    // 0 with no significant digits has no decimal point.
    S = FixedStr(0, Width, std::max(SigDigits - 1, 0));
  } else {
    // E is the count of digits before the decimal point: 123.4 gives floor(2.09) + 1 = 3, and
    // 0.0001234 gives floor(-2.91) + 1 = -3.
    const int64_t E = Floor(static_cast<long double>(DecimalLog(x)) + 1);
    const int32_t SciWidth = static_cast<int32_t>(std::max<int64_t>(Width, int64_t{SigDigits} + 6));
    // If there are more integer digits than significant digits, the value is printed with no
    // decimals when E fits in Width - 1, and in scientific form otherwise.
    if (SigDigits < E) {
      S = Width - 1 < E ? strff(x, SciWidth, -2) : FixedStr(x, Width, 0);
    } else if (E < int64_t{SigDigits} - Width + 3) {
      S = strff(x, SciWidth, -2);
    } else {
      // SigDigits - E decimals give exactly SigDigits significant digits: 123.4 with 5 digits
      // gives 2 decimals, "123.40".
      S = FixedStr(x, Width, static_cast<int>(std::min<int64_t>(SigDigits - E, kMaxWidth)));
    }
  }
  return StripBlanks ? StripLTBlanks(S) : S;
}

std::string AutoFormatData(double x, int32_t NDig, bool CommaSeparator) {
  NDig = std::clamp(NDig, 2, 16);
  std::string S;
  if (x == 0) {
    S = strff(0, 1, NDig - 1);
  } else {
    const double G = DecimalLog(x);
    // Between 0.1 and 10^(NDig-1) the fixed form shows NDig significant digits. With NDig 4, 12.3
    // gets 4 - 1 - 1 = 2 decimals ("12.30") and 0.5 gets 3 ("0.500"). Other magnitudes use the
    // scientific form.
    if (NDig - 1 > G && G > -1)
      S = strff(x, 1, NDig - static_cast<int32_t>(Trunc(G)) - 1);
    else
      S = strff(x, NDig + 6, -2);
  }
  S = StripLTBlanks(S);
  // This gives the decimal comma some locales use.
  if (CommaSeparator) std::replace(S.begin(), S.end(), '.', ',');
  return S;
}

std::string TimeString(double Seconds, uint8_t Mode) {
  // Negative values and NaN both become zero.
  if (!(Seconds > 0)) Seconds = 0;
  // Hours are not wrapped at 24, so 90000 seconds gives H = 25. Example: 3725.5 gives H 1, M 2, S
  // 5 and hundredths 50, which mode 0 shows as "01:02:05.50".
  const int64_t H = Trunc(Seconds / 3600);
  const int64_t M = Trunc((Seconds - 3600.0 * static_cast<double>(H)) / 60);
  const int64_t S = Trunc(Seconds - 3600.0 * static_cast<double>(H) - 60.0 * static_cast<double>(M));
  // Hundredths are truncated, not rounded: 1.999 s gives 99.
  const int64_t Hs = Trunc(Frac(Seconds) * 100);
  switch (Mode) {
    case 0:
      return TwoDigits(H, true) + ":" + TwoDigits(M, true) + ":" + TwoDigits(S, true) + "." +
             TwoDigits(Hs, true);
    case 1: return TwoDigits(H, true) + ":" + TwoDigits(M, true) + ":" + TwoDigits(S, true);
    case 2: return TwoDigits(H, false) + "h" + TwoDigits(M, true);
    case 3:
      return TwoDigits(H, false) + "h" + TwoDigits(M, true) + "'" + TwoDigits(S, true) + "\"";
    case 4: return TwoDigits(H, true) + ":" + TwoDigits(M, true);
    case 5: {
      // Hour 0 shows as 12 and hours above 12 drop by 12. The suffix depends on H itself, so 25
      // hours shows as "13:..p".
      const int64_t H12 = H == 0 ? 12 : (H > 12 ? H - 12 : H);
      return TwoDigits(H12, false) + ":" + TwoDigits(M, true) + (H < 12 ? "a" : "p");
    }
    default: return {};
  }
}

std::string BoolToStr(bool b, int32_t Mode) {
  static constexpr const char* kTexts[8][2] = {{"TRUE", "FALSE"}, {"T", "F"},   {".T.", ".F."},
                                               {"1", "0"},        {"-1", "0"},  {"FF", "00"},
                                               {"YES", "NO"},     {"GOOD", "BAD"}};
  // Modes outside 0..7 fall back to "TRUE"/"FALSE".
  const int32_t M = Mode >= 0 && Mode <= 7 ? Mode : 0;
  return kTexts[M][b ? 0 : 1];
}

std::string BinString(bool b, std::string_view TrueText, std::string_view FalseText) {
  return std::string(b ? TrueText : FalseText);
}

TTriState StrToTriState(std::string_view S) {
  // Matching ignores surrounding blanks and letter case. "-1" means false, as in TriStateToStr
  // mode 1, while "0" and any unlisted text give undefined.
  const std::string T = LowerCase(StripLTBlanks(S));
  if (T == "true" || T == "1" || T == "+1" || T == "yes") return tsTrue;
  if (T == "false" || T == "-1" || T == "no") return tsFalse;
  return tsUndefined;
}

std::string TriStateToStr(TTriState t, int32_t Mode) {
  const int I = t == tsTrue ? 0 : (t == tsFalse ? 1 : 2);
  static constexpr const char* kTexts[3][3] = {
      {"true", "false", ""}, {"1", "-1", "0"}, {"yes", "no", "unknown"}};
  // Any mode other than 1 or 2 uses the true/false texts.
  return kTexts[Mode == 1 || Mode == 2 ? Mode : 0][I];
}

std::string CreateParList(const TIntArray& Values, bool AppendComma, int32_t MaxItems,
                          bool Brackets) {
  return CreateParList(std::span<const int32_t>(Values), AppendComma, MaxItems, Brackets);
}

std::string CreateParList(std::span<const int32_t> Values, bool AppendComma, int32_t MaxItems,
                          bool Brackets) {
  return ParList(Values, AppendComma, MaxItems, Brackets,
                 [](int32_t V) { return std::to_string(V); });
}

std::string CreateParList(std::span<const bool> Values, bool AppendComma, int32_t MaxItems,
                          bool Brackets) {
  // Each item is printed as "TRUE" or "FALSE".
  return ParList(Values, AppendComma, MaxItems, Brackets, [](bool V) { return BoolToStr(V, 0); });
}

std::string CreateParList(const TDoubleArray& Values, bool AppendComma, int32_t MaxItems,
                          int32_t NDig, bool Brackets) {
  return CreateParList(std::span<const double>(Values), AppendComma, MaxItems, NDig, Brackets);
}

std::string CreateParList(std::span<const double> Values, bool AppendComma, int32_t MaxItems,
                          int32_t NDig, bool Brackets) {
  // Each double is formatted with NDig significant digits by AutoFormatData.
  return ParList(Values, AppendComma, MaxItems, Brackets,
                 [NDig](double V) { return AutoFormatData(V, NDig); });
}

std::string ConvertVariant(const TVariant& V) {
  // Arrays are checked before the type switch. Their elements come back through this function, so
  // each element uses the same per-type text.
  if (V.IsArray()) return ArrayText(V);
  switch (V.VarType()) {
    case varEmpty:
    // Empty and null variants print alike.
    case varNull: return "NULL";
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64:
    case varUInt64:
    case varString: return V.AsString();
    case varSingle:
    // Floating values use the scientific form with a two-digit exponent in 10 characters.
    case varDouble: return strff(V.AsDouble(), 10, -2);
    case varBoolean: return V.AsBoolean() ? "TRUE" : "FALSE";
    default: return "(unknown type: " + std::to_string(V.VarType()) + ")";
  }
}

std::string ProcessHexChars(std::string_view S) {
  std::string R;
  R.reserve(S.size());
  for (std::size_t I = 0; I < S.size(); ++I) {
    // The escape is a backslash, "#" and two hex digits, and "I + 3 < size" guarantees both digits
    // exist. It is tested before the doubled backslash, so "\\#41" gives a single backslash
    // followed by the literal "#41".
    if (S[I] == '\\' && I + 3 < S.size() && S[I + 1] == '#' &&
        IsHexChar(static_cast<unsigned char>(S[I + 2])) &&
        IsHexChar(static_cast<unsigned char>(S[I + 3]))) {
      std::size_t P = 1;
      AppendUtf8(R, ScanHexadecimal(S.substr(I + 2, 2), P));
      // Together with the loop increment, this skips the four-character escape.
      I += 3;
    } else if (S[I] == '\\' && I + 1 < S.size() && S[I + 1] == '\\') {
      R += '\\';
      ++I;
    } else {
      // A backslash that starts neither escape is copied unchanged.
      R += S[I];
    }
  }
  return R;
}

std::string MultiChar(char32_t C, int32_t Count) {
  const std::string One = Utf8Encode(C);
  std::string R;
  // Count is clamped to 1..255, so zero or a negative count still yields one character.
  for (int32_t I = 0; I < std::clamp(Count, 1, 255); ++I) R += One;
  return R;
}

} // namespace zef

/*
 * Pins down the exact texts the number, time, boolean, list and variant formatters produce: field
 * width and padding, rounding, the switch from fixed to scientific form, and edge inputs such as
 * non-finite values, huge negative widths and out-of-range modes. Each test calls a formatter
 * directly and compares the whole string, spaces included, so any change in padding or rounding
 * fails at once. The round-trip test also reads texts back through TryStrToFloat, which ties the
 * shortest form to that parser.
 */
#include "ZEF_stringl.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>

#include "rtl/numconv.h"

namespace zef {
namespace {

// One table row: the value, the field width, the decimals and the exact expected text. A negative
// Width asks for zero padding instead of spaces, as the rows below show.
struct TFormatCase {
  long double X;
  int32_t Width;
  int32_t Decimals;
  const char* Expected;
};

TEST(Strff, FixedScientificAndZeroPadded) {
  // Decimals -2 selects scientific form, and the mantissa decimals follow from the width: width 12
  // gives 5 ("1.23400", 1 sign + 7 + 4 exponent = 12), and width 10 gives 3.
  const TFormatCase Cases[] = {
      {123.4L, 12, -2, " 1.23400E+02"},
      {-123.4L, 12, -2, "-1.23400E+02"},
      {1.5e150L, 12, -2, "************"},  // a three-digit exponent does not fit
      {1e-100L, 10, -2, "**********"},
      {0, 10, -2, " 0.000E+00"},
      {-3.5L, -8, 2, "-0003.50"},
      {2.5L, -6, 1, "0002.5"},
      {2.5L, 6, 1, "   2.5"},
      {-2.5L, 2, 1, "-2.5"},  // the field grows
      {1234.5678L, 1, 2, "1234.57"},
      {7.9L, 5, 0, "    8"},
      {7.9L, 5, -3, "    8"},  // other negative decimals act as 0
      {123.4L, -12, -2, "01.23400E+02"},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(strff(C.X, C.Width, C.Decimals), C.Expected) << double(C.X) << " " << C.Width;
}

// Decimals -1 keeps every bit of the double: copying 1/3 once gave "0".
TEST(Strff, ShortestTextReadsBackAsTheSameDouble) {
  // Decimals -1 gives the shortest text that reads back as the same double. It is fixed while that
  // is not longer than scientific, so 1/3 stays fixed but 1e300 becomes "1E+300".
  const TFormatCase Cases[] = {
      {1.0L / 3, 22, -1, "    0.3333333333333333"},
      {1.0L / 3, 1, -1, "0.3333333333333333"},  // fixed while not longer than scientific
      {-2.5L, 6, -1, "  -2.5"},
      {7, 1, -1, "7"},
      {1e300L, 22, -1, "                1E+300"},
      {-1e-7L / 3, 22, -1, "-3.3333333333333334E-08"},  // the field grows
      {1.5L, -6, -1, "0001.5"},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(strff(C.X, C.Width, C.Decimals), C.Expected) << double(C.X) << " " << C.Width;
  // These include a sum that is not exactly 0.3, a subnormal, the smallest subnormal and the
  // largest double. Each must read back bit for bit once the padding is stripped.
  for (const double X : {1.0 / 3, 0.1 + 0.2, 1e-300 / 7, 4.9e-324, 1.7976931348623157e308}) {
    double Back = 0;
    ASSERT_TRUE(TryStrToFloat(StripLTBlanks(strff(X, 22, -1)), Back)) << X;
    EXPECT_EQ(Back, X);
  }
  // Infinity fills the field with stars in the shortest mode too.
  EXPECT_EQ(strff(std::numeric_limits<long double>::infinity(), 4, -1), "****");
}

TEST(Strff, NonFiniteAndExtremeWidthsStayNumberTexts) {
  // Non-finite values fill the whole width with stars rather than naming themselves.
  EXPECT_EQ(strff(std::numeric_limits<long double>::infinity(), 6, -2), "******");
  EXPECT_EQ(strff(std::numeric_limits<long double>::quiet_NaN(), 6, -2), "******");
  // Widths below 8 cannot hold the scientific form; the text is then longer than asked.
  EXPECT_EQ(strff(5, 4, -2), " 5.0E+00");
  // A width of INT32_MIN asks for zero padding of enormous size. The result is capped at 65535
  // characters.
  EXPECT_EQ(strff(1, std::numeric_limits<int32_t>::min(), 0).size(), 65535u);
}

// The plus sign takes the place of the leading space. With zero padding it comes before the zeros
// ("+002.5"), and a field that is too narrow grows to hold it.
TEST(StrffForcePlus, PutsThePlusWhereTheSpaceIs) {
  const TFormatCase Cases[] = {
      {2.5L, 6, 1, "  +2.5"},  {2.5L, -6, 1, "+002.5"}, {-2.5L, 6, 1, "  -2.5"},
      {2.5L, 3, 1, "+2.5"},    {0.5L, -3, 1, "+0.5"},   {0, 1, 0, "+0"},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(strffForcePlus(C.X, C.Width, C.Decimals), C.Expected) << double(C.X) << " " << C.Width;
}

// In these rows the fixed form holds at most nine digits: with 3 decimals the top is 99999.999,
// with 0 decimals it is 999999999. The bottom with 3 decimals is 0.001. Decimals above 8 or below
// 0 always give scientific form, and that form ignores a narrow width.
TEST(FormatData, SwitchesToScientificOutsideTheFixedRange) {
  EXPECT_EQ(FormatData(0, 8, 3), "   0.000");
  EXPECT_EQ(FormatData(0.0001, 8, 3), " 1.0000000E-04");  // below 10^-3
  EXPECT_EQ(FormatData(0.001, 8, 3), "   0.001");
  EXPECT_EQ(FormatData(99999.999, 10, 3), " 99999.999");
  EXPECT_EQ(FormatData(100000.0, 6, 3), " 1.00000E+05");  // above 99999.999
  EXPECT_EQ(FormatData(999999999.0, 1, 0), "999999999");
  EXPECT_EQ(FormatData(1e9, 6, 0), " 1.00000E+09");
  EXPECT_EQ(FormatData(12.5, 6, 9), " 1.25000E+01");  // decimals beyond 8
  EXPECT_EQ(FormatData(12.5, 6, -1), " 1.25000E+01");
}

// The third argument counts significant digits: 12.3456 with 4 gives 12.35. A whole part wider
// than the field, or a value with too many leading zeros, switches to scientific form with that
// many digits. The final true drops the padding.
TEST(SigDigStr, FixedOrScientificBySignificantDigits) {
  EXPECT_EQ(SigDigStr(0.5, 10, 3), "     0.500");
  EXPECT_EQ(SigDigStr(123456, 10, 3), "    123456");
  EXPECT_EQ(SigDigStr(123456, 4, 3), " 1.23E+05");        // the integer part does not fit
  EXPECT_EQ(SigDigStr(0.000123, 8, 3), " 1.23E-04");      // too many leading zeros
  EXPECT_EQ(SigDigStr(1000, 10, 3), "      1000");        // exact power of ten
  EXPECT_EQ(SigDigStr(12.3456, 10, 4), "     12.35");
  EXPECT_EQ(SigDigStr(0, 6, 3), "  0.00");
  EXPECT_EQ(SigDigStr(0.5, 10, 3, true), "0.500");
}

// With no significant digits asked for, zero prints as a bare "0" in the field.
TEST(SigDigStr, ZeroWithoutSignificantDigitsHasNoDecimalPoint) {
  EXPECT_EQ(SigDigStr(0, 5, 0), "    0");
  EXPECT_EQ(SigDigStr(0, 1, 0), "0");
  EXPECT_EQ(SigDigStr(0, 3, -4), "  0");
}

// NDig is a count of significant digits, so 0.5 with 5 gives "0.5000". Values such as 0.05 and
// 123456 go scientific. The final true uses a comma as the decimal separator.
TEST(AutoFormatData, SignificantDigitsAndTheScientificSwitch) {
  EXPECT_EQ(AutoFormatData(123.456, 5), "123.46");
  EXPECT_EQ(AutoFormatData(0.5, 5), "0.5000");
  EXPECT_EQ(AutoFormatData(0.05, 5), "5.0000E-02");
  EXPECT_EQ(AutoFormatData(0, 3), "0.00");
  EXPECT_EQ(AutoFormatData(1000, 5), "1000.0");  // log10 of a power of ten is exact
  EXPECT_EQ(AutoFormatData(123456, 5), "1.2346E+05");
  EXPECT_EQ(AutoFormatData(-2.5, 1), "-2.5");    // NDig clamped to 2
  EXPECT_EQ(AutoFormatData(2.5, 3, true), "2,50");
}

// The input is seconds: 3725.5 is 1 h, 2 min and 5.5 s. Negative and NaN inputs print as zero
// time. Mode 5 is a 12-hour clock in which midnight is 12a and noon 12p, and mode 6 gives an empty
// text.
TEST(TimeString, EveryMode) {
  EXPECT_EQ(TimeString(3725.5, 0), "01:02:05.50");
  EXPECT_EQ(TimeString(-5, 1), "00:00:00");
  EXPECT_EQ(TimeString(3723, 2), " 1h02");
  EXPECT_EQ(TimeString(3723, 3), " 1h02'03\"");
  EXPECT_EQ(TimeString(3723, 4), "01:02");
  EXPECT_EQ(TimeString(13 * 3600 + 300, 5), " 1:05p");
  EXPECT_EQ(TimeString(300, 5), "12:05a");
  EXPECT_EQ(TimeString(12 * 3600, 5), "12:00p");
  EXPECT_EQ(TimeString(360000, 1), "100:00:00");  // hours in full
  EXPECT_EQ(TimeString(10, 6), "");
  EXPECT_EQ(TimeString(std::numeric_limits<double>::quiet_NaN(), 1), "00:00:00");
}

TEST(BooleanAndTriStateWords, Tables) {
  const std::array<std::pair<const char*, const char*>, 9> Words = {{{"TRUE", "FALSE"},
                                                                     {"T", "F"},
                                                                     {".T.", ".F."},
                                                                     {"1", "0"},
                                                                     {"-1", "0"},
                                                                     {"FF", "00"},
                                                                     {"YES", "NO"},
                                                                     {"GOOD", "BAD"},
                                                                     {"TRUE", "FALSE"}}};
  // Mode 8 repeats mode 0, and the out-of-range mode -3 below falls back to TRUE/FALSE.
  for (int M = 0; M < 9; ++M) {
    EXPECT_EQ(BoolToStr(true, M), Words[M].first) << M;
    EXPECT_EQ(BoolToStr(false, M), Words[M].second) << M;
  }
  EXPECT_EQ(BoolToStr(true, -3), "TRUE");
  EXPECT_EQ(BinString(false, "on", "off"), "off");

  // Parsing ignores surrounding blanks and letter case, and it accepts the signed numbers +1 and
  // -1.
  EXPECT_EQ(StrToTriState(" Yes "), tsTrue);
  EXPECT_EQ(StrToTriState("+1"), tsTrue);
  EXPECT_EQ(StrToTriState("FALSE"), tsFalse);
  EXPECT_EQ(StrToTriState("-1"), tsFalse);
  EXPECT_EQ(StrToTriState("maybe"), tsUndefined);
  EXPECT_EQ(StrToTriState(""), tsUndefined);
  EXPECT_EQ(TriStateToStr(tsFalse, 1), "-1");
  EXPECT_EQ(TriStateToStr(tsUndefined, 1), "0");
  EXPECT_EQ(TriStateToStr(tsUndefined, 2), "unknown");
  EXPECT_EQ(TriStateToStr(tsTrue, 7), "true");
  EXPECT_EQ(TriStateToStr(tsUndefined, 0), "");
}

// The arguments are the list, a trailing-comma flag, the element limit (0 means all) and the
// bracket flag. A limit of 2 on 3 values gives "1,2,...". An empty list with the trailing flag
// still gives ",".
TEST(CreateParList, BracketsLimitsAndEmptyLists) {
  const TIntArray Ints = {1, 2, 3};
  EXPECT_EQ(CreateParList(Ints, false, 2, true), "[1,2,...]");
  EXPECT_EQ(CreateParList(Ints, false, 0, true), "[1,2,3]");
  EXPECT_EQ(CreateParList(Ints, true, 5, false), "1,2,3,");
  EXPECT_EQ(CreateParList(Ints, false, 1, false), "1,...");
  EXPECT_EQ(CreateParList(TIntArray{}, false, 0, true), "[]");
  EXPECT_EQ(CreateParList(TIntArray{}, false, 0, false), "");
  EXPECT_EQ(CreateParList(TIntArray{}, true, 0, false), ",");
  const std::array<int32_t, 2> Open = {-4, 7};
  EXPECT_EQ(CreateParList(Open, false, 0, true), "[-4,7]");
  const std::array<bool, 2> Bools = {true, false};
  EXPECT_EQ(CreateParList(Bools, false, 0, true), "[TRUE,FALSE]");
  const TDoubleArray Doubles = {0.5, 123.456};
  // For doubles the extra argument counts significant digits, as in AutoFormatData: 123.456 with 5
  // gives 123.46.
  EXPECT_EQ(CreateParList(Doubles, false, 0, 5, true), "[0.5000,123.46]");
  const std::array<double, 3> OpenD = {1, 2, 3};
  EXPECT_EQ(CreateParList(OpenD, false, 2, 3, false), "1.00,2.00,...");
}

TEST(ConvertVariant, SingleValues) {
  EXPECT_EQ(ConvertVariant(TVariant()), "NULL");
  EXPECT_EQ(ConvertVariant(TVariant::Null()), "NULL");
  EXPECT_EQ(ConvertVariant(TVariant(int32_t{-42})), "-42");
  EXPECT_EQ(ConvertVariant(TVariant(uint8_t{200})), "200");
  EXPECT_EQ(ConvertVariant(TVariant(int64_t{1} << 40)), "1099511627776");
  EXPECT_EQ(ConvertVariant(TVariant(123.4)), " 1.234E+02");
  EXPECT_EQ(ConvertVariant(TVariant(true)), "TRUE");
  EXPECT_EQ(ConvertVariant(TVariant("abc")), "abc");
  // A variant kind without a text form is reported by its type number.
  EXPECT_EQ(ConvertVariant(TVariant::FromDate(1.0)), "(unknown type: 7)");
}

TEST(ConvertVariant, ArraysOfOneToThreeDimensions) {
  TVariant A = VarArrayCreate({0, 2});
  for (int I = 0; I <= 2; ++I) A.SetElement({I}, TVariant(int32_t{I * 10}));
  EXPECT_EQ(ConvertVariant(A), "Array[0,2]:\r\n0,10,20");

  TVariant Long = VarArrayCreate({1, 14});
  for (int I = 1; I <= 14; ++I) Long.SetElement({I}, TVariant(int32_t{I}));
  // A one-dimensional array shows 12 of its 14 elements, then "...".
  EXPECT_EQ(ConvertVariant(Long), "Array[1,14]:\r\n1,2,3,4,5,6,7,8,9,10,11,12...");

  TVariant M = VarArrayCreate({1, 2, 1, 11});
  for (int I = 1; I <= 2; ++I)
    for (int J = 1; J <= 11; ++J) M.SetElement({I, J}, TVariant(int32_t{J}));
  std::string Expected = "Array[1,2][1,11]:\r\n";
  // Each line holds one value of the second index for both values of the first. Only 10 of the 11
  // lines are printed before " ......".
  for (int J = 1; J <= 10; ++J) Expected += std::to_string(J) + "," + std::to_string(J) + "\r\n";
  Expected += " ......";
  EXPECT_EQ(ConvertVariant(M), Expected);

  TVariant C = VarArrayCreate({0, 0, 0, 0, 0, 3});
  for (int K = 0; K <= 3; ++K) C.SetElement({0, 0, K}, TVariant(int32_t{K}));
  // Three dimensions print layer by layer, 3 layers at most, then " ... more layers".
  EXPECT_EQ(ConvertVariant(C), "Array[0,0][0,0][0,3]:\r\nlayer 0:\r\n0\r\nlayer 1:\r\n1\r\n"
                               "layer 2:\r\n2\r\n ... more layers");

  // Bounds 0..-1 hold no element, and that gives "undefined array".
  EXPECT_EQ(ConvertVariant(VarArrayCreate({0, -1})), "undefined array");
}

TEST(ProcessHexChars, EscapesLeftToRight) {
  EXPECT_EQ(ProcessHexChars("a\\#41b"), "aAb");
  EXPECT_EQ(ProcessHexChars("a\\\\b"), "a\\b");
  // Escapes are read left to right, so the doubled backslash is consumed first and the "#41" after
  // it is left as plain text.
  EXPECT_EQ(ProcessHexChars("\\\\#41"), "\\#41");  // the doubled backslash is resolved first
  // An escape with fewer than two hex digits, with non-hex digits or at the very end of the text
  // stays as written. "\#e9" becomes é as two UTF-8 bytes.
  EXPECT_EQ(ProcessHexChars("\\#4"), "\\#4");
  EXPECT_EQ(ProcessHexChars("\\#zz\\n"), "\\#zz\\n");
  EXPECT_EQ(ProcessHexChars("end\\"), "end\\");
  EXPECT_EQ(ProcessHexChars("\\#e9"), "\u00e9");
}

// The count is clamped to the range 1 to 255. The char32_t overload repeats the UTF-8 encoding of
// the character.
TEST(MultiChar, CountIsClamped) {
  EXPECT_EQ(MultiChar('x', 3), "xxx");
  EXPECT_EQ(MultiChar('x', 0), "x");
  EXPECT_EQ(MultiChar('x', -7), "x");
  EXPECT_EQ(MultiChar('-', 1000).size(), 255u);
  EXPECT_EQ(MultiChar(U'\u00e4', 2), "\u00e4\u00e4");
}

} // namespace
} // namespace zef

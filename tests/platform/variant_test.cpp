/*
 * Checks the TVariant value type and its arrays through public calls alone. It covers the type
 * code each constructor gives, the conversions of scalars among integers, doubles, strings,
 * booleans and scaled currency, and the exception type and text of failed conversions. Array tests
 * cover elements in one to three dimensions, bounds checks, creation limits, deep copies and
 * equality. The byte cap set by SetMaxVarArrayBytes is global, so the test that changes it
 * restores the default before it ends.
 */
#include "rtl/variant.h"

#include "rtl/exceptions.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace zef {
namespace {

// Runs Fn and returns the message of an E it throws, or "(no exception)" when Fn returns normally,
// so a string comparison also catches a call that did not throw; an exception of another type
// leaves this helper and the test reports it.
template <class E> std::string MessageOf(auto&& Fn) {
  try {
    Fn();
  } catch (const E& X) {
    return X.Message();
  }
  return "(no exception)";
}

// 3LL maps to varInt64 and the long double 1.5L to varDouble; the three string forms all give
// varString.
TEST(Variant, TypeCodeOfEachConstructor) {
  const struct {
    TVariant V;
    uint16_t Code;
  } Cases[] = {
      {TVariant(), varEmpty},
      {TVariant::Null(), varNull},
      {TVariant(int16_t(-3)), varSmallint},
      {TVariant(int32_t(-3)), varInteger},
      {TVariant(int8_t(-3)), varShortInt},
      {TVariant(uint8_t(3)), varByte},
      {TVariant(uint16_t(3)), varWord},
      {TVariant(uint32_t(3)), varLongWord},
      {TVariant(int64_t(-3)), varInt64},
      {TVariant(3LL), varInt64},
      {TVariant(uint64_t(3)), varUInt64},
      {TVariant(1.5f), varSingle},
      {TVariant(1.5), varDouble},
      {TVariant(1.5L), varDouble},
      {TVariant(true), varBoolean},
      {TVariant(std::string("x")), varString},
      {TVariant("x"), varString},
      {TVariant(std::string_view("x")), varString},
      {TVariant::FromCurrency(1.5), varCurrency},
      {TVariant::FromDate(45000.5), varDate},
      {VarArrayCreate({0, 1}), varArray | varVariant},
  };
  // IsArray tests only the varArray bit, so the combined code varArray | varVariant counts as an
  // array.
  for (const auto& C : Cases) {
    EXPECT_EQ(C.V.VarType(), C.Code) << VarTypeAsText(C.Code);
    EXPECT_EQ(C.V.IsEmpty(), C.Code == varEmpty);
    EXPECT_EQ(C.V.IsNull(), C.Code == varNull);
    EXPECT_EQ(C.V.IsArray(), (C.Code & varArray) != 0);
  }
  // Assigning a value of another kind replaces the type code instead of converting to the old one.
  TVariant V = 7;
  EXPECT_EQ(V.VarType(), varInteger);
  V = "text";
  EXPECT_EQ(V.VarType(), varString);
  V = 2.0;
  EXPECT_EQ(V.VarType(), varDouble);
}

TEST(Variant, ConversionsOfScalars) {
  const struct {
    TVariant V;
    int64_t Int;
    double Dbl;
    const char* Str;
    bool Bool;
  } Cases[] = {
      {TVariant(), 0, 0.0, "", false},
      {TVariant(int32_t(-7)), -7, -7.0, "-7", true},
      {TVariant(uint8_t(200)), 200, 200.0, "200", true},
      {TVariant(int64_t(INT64_MIN)), INT64_MIN, -9223372036854775808.0, "-9223372036854775808",
       true},
      {TVariant(2.5), 2, 2.5, "2.5", true}, // ties to even
      {TVariant(3.5), 4, 3.5, "3.5", true},
      {TVariant(-2.5), -2, -2.5, "-2.5", true},
      {TVariant(0.0), 0, 0.0, "0", false},
      {TVariant(0.1f), 0, double(0.1f), "0.1", true},
      {TVariant(true), 1, 1.0, "True", true},
      {TVariant(false), 0, 0.0, "False", false},
      {TVariant::FromCurrency(12.5), 12, 12.5, "12.5", true},
      {TVariant::FromCurrency(13.5), 14, 13.5, "13.5", true},
      {TVariant::FromCurrency(-1234.5678), -1235, -1234.5678, "-1234.5678", true},
      {TVariant::FromCurrencyScaled(-1), 0, -0.0001, "-0.0001", true},
      {TVariant("42"), 42, 42.0, "42", true},
      {TVariant(" 3.7 "), 4, 3.7, " 3.7 ", true},
      {TVariant("0"), 0, 0.0, "0", false},
      {TVariant::FromDate(EncodeDateTime(2024, 3, 5, 18, 0, 0, 0)), 45357, 45356.75,
       "2024-03-05 18:00:00", true},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Str);
    EXPECT_EQ(C.V.AsInt64(), C.Int);
    EXPECT_DOUBLE_EQ(C.V.AsDouble(), C.Dbl);
    EXPECT_EQ(C.V.AsString(), C.Str);
    EXPECT_EQ(C.V.AsBoolean(), C.Bool);
  }
  // The full UInt64 range prints exactly, with no detour through double.
  EXPECT_EQ(TVariant(uint64_t(UINT64_MAX)).AsString(), "18446744073709551615");
  EXPECT_EQ(TVariant("TRUE").AsBoolean(), true);
  EXPECT_EQ(TVariant("false").AsBoolean(), false);
  // Currency holds 10000 units per one: 0.1 is 1000, int -3 is -30000, and the text "1.23456"
  // rounds its fifth decimal to 12346.
  EXPECT_EQ(TVariant::FromCurrency(0.1).AsCurrencyScaled(), 1000);
  EXPECT_EQ(TVariant(int32_t(-3)).AsCurrencyScaled(), -30000);
  EXPECT_EQ(TVariant("1.23456").AsCurrencyScaled(), 12346);
  // 1e14 still prints without an exponent, while 1e15 is refused at construction.
  EXPECT_EQ(TVariant::FromCurrency(100000000000000.0).AsString(), "100000000000000");
}

// Null fails every numeric and boolean conversion with EConvertError, yet converts to the empty
// string.
TEST(Variant, ConversionErrors) {
  const TVariant Null = TVariant::Null();
  EXPECT_EQ(MessageOf<EConvertError>([&] { Null.AsDouble(); }),
            "Could not convert variant of type (Null) into type (Double)");
  EXPECT_EQ(MessageOf<EConvertError>([&] { Null.AsInt64(); }),
            "Could not convert variant of type (Null) into type (Int64)");
  EXPECT_EQ(MessageOf<EConvertError>([&] { Null.AsBoolean(); }),
            "Could not convert variant of type (Null) into type (Boolean)");
  EXPECT_THROW(Null.AsInteger(), EConvertError);
  EXPECT_THROW(Null.AsCurrencyScaled(), EConvertError);
  EXPECT_EQ(Null.AsString(), "");

  // Empty text, a comma as decimal point, "nan" and hex prefixes all fail each numeric and boolean
  // conversion.
  for (const char* Bad : {"abc", "", "1,5", "nan", "0x10"}) {
    SCOPED_TRACE(Bad);
    EXPECT_THROW(TVariant(Bad).AsInt64(), EConvertError);
    EXPECT_THROW(TVariant(Bad).AsDouble(), EConvertError);
    EXPECT_THROW(TVariant(Bad).AsBoolean(), EConvertError);
  }

  // A value of the right kind that does not fit raises ERangeError, whose message is the
  // conversion message plus ": value out of range"; NaN and the text "1e30" count as out of range
  // for integers.
  EXPECT_EQ(MessageOf<ERangeError>([] { TVariant(uint64_t(UINT64_MAX)).AsInt64(); }),
            "Could not convert variant of type (UInt64) into type (Int64): value out of range");
  EXPECT_THROW(TVariant(1e300).AsInt64(), ERangeError);
  EXPECT_THROW(TVariant(std::nan("")).AsInt64(), ERangeError);
  EXPECT_THROW(TVariant("1e30").AsInt64(), ERangeError);
  // AsInteger is 32-bit: 2^40 is refused, while INT32_MIN, the lower edge, converts.
  EXPECT_THROW(TVariant(int64_t(1) << 40).AsInteger(), ERangeError);
  EXPECT_EQ(TVariant(int64_t(INT32_MIN)).AsInteger(), INT32_MIN);
  // INT64_MAX times the currency scale of 10000 overflows.
  EXPECT_THROW(TVariant(int64_t(INT64_MAX)).AsCurrencyScaled(), ERangeError);
  EXPECT_THROW(TVariant::FromCurrency(1e15), ERangeError);

  // Arrays convert to no scalar, not even String, which Null does convert to.
  const TVariant A = VarArrayCreate({0, 1});
  EXPECT_EQ(MessageOf<EConvertError>([&] { A.AsString(); }),
            "Could not convert variant of type (Array of Variant) into type (String)");
  EXPECT_THROW(A.AsDouble(), EConvertError);
}

// Fills every element with a value derived from its indices and reads them all back, so
// that two index tuples sharing a slot would show.
TEST(VariantArray, ElementsRoundTripInOneToThreeDimensions) {
  // Bounds come as a low and high pair per dimension, and fresh elements are empty.
  TVariant A1 = VarArrayCreate({-2, 3});
  EXPECT_EQ(VarArrayDimCount(A1), 1);
  EXPECT_EQ(VarArrayLowBound(A1, 1), -2);
  EXPECT_EQ(VarArrayHighBound(A1, 1), 3);
  EXPECT_TRUE(A1.GetElement({-2}).IsEmpty());
  for (int I = -2; I <= 3; ++I) A1.SetElement({I}, "e" + std::to_string(I));
  for (int I = -2; I <= 3; ++I) EXPECT_EQ(A1.GetElement({I}).AsString(), "e" + std::to_string(I));

  // Two dimensions, 1..3 by 0..1, so six elements.
  TVariant A2 = VarArrayCreate({1, 3, 0, 1});
  EXPECT_EQ(VarArrayDimCount(A2), 2);
  EXPECT_EQ(VarArrayLowBound(A2, 2), 0);
  EXPECT_EQ(VarArrayHighBound(A2, 2), 1);
  for (int I = 1; I <= 3; ++I)
    for (int J = 0; J <= 1; ++J) A2.SetElement({I, J}, int32_t(I * 10 + J));
  for (int I = 1; I <= 3; ++I)
    for (int J = 0; J <= 1; ++J) EXPECT_EQ(A2.GetElement({I, J}).AsInteger(), I * 10 + J);

  // Three dimensions, 2 by 3 by 2; the value I*100+J*10+K differs for each index tuple, so a
  // shared slot would show.
  TVariant A3 = VarArrayCreate({0, 1, 5, 7, -1, 0});
  EXPECT_EQ(VarArrayDimCount(A3), 3);
  for (int I = 0; I <= 1; ++I)
    for (int J = 5; J <= 7; ++J)
      for (int K = -1; K <= 0; ++K) A3.SetElement({I, J, K}, int32_t(I * 100 + J * 10 + K));
  for (int I = 0; I <= 1; ++I)
    for (int J = 5; J <= 7; ++J)
      for (int K = -1; K <= 0; ++K)
        EXPECT_EQ(A3.GetElement({I, J, K}).AsInteger(), I * 100 + J * 10 + K);
}

// Each index must lie within its dimension's bounds, both ends included, and the index count must
// equal the dimension count; both faults raise ERangeError.
TEST(VariantArray, BadIndicesAndDimensionsRaise) {
  TVariant A = VarArrayCreate({1, 3, 0, 1});
  const std::vector<std::vector<int>> Bad = {{0, 0}, {4, 0}, {1, -1}, {1, 2}, {1}, {1, 0, 0}};
  for (const auto& B : Bad) {
    SCOPED_TRACE(B.size());
    if (B.size() == 1) {
      EXPECT_THROW(A.GetElement({B[0]}), ERangeError);
    } else if (B.size() == 2) {
      EXPECT_THROW(A.GetElement({B[0], B[1]}), ERangeError);
      EXPECT_THROW(A.SetElement({B[0], B[1]}, 1), ERangeError);
    } else {
      EXPECT_THROW(A.GetElement({B[0], B[1], B[2]}), ERangeError);
    }
  }
  // The message numbers dimensions from 1.
  EXPECT_EQ(MessageOf<ERangeError>([&] {
              A.GetElement({4, 0});
            }),
            "Variant array bounds error: index 4 outside 1..3 in dimension 1");
  // Dimension numbers run from 1 to the dimension count; 0, negatives and 3 for a two-dimensional
  // array raise.
  for (int Dim : {0, 3, -1}) {
    EXPECT_THROW(VarArrayLowBound(A, Dim), ERangeError);
    EXPECT_THROW(VarArrayHighBound(A, Dim), ERangeError);
  }
  // A scalar has zero dimensions, so every bound or element query raises.
  const TVariant Scalar = 5;
  EXPECT_EQ(VarArrayDimCount(Scalar), 0);
  EXPECT_THROW(VarArrayLowBound(Scalar, 1), ERangeError);
  EXPECT_THROW(Scalar.GetElement({0}), ERangeError);
}

TEST(VariantArray, CreationLimits) {
  // The bounds list must be non-empty and of even length, and four dimensions (eight entries) are
  // refused.
  EXPECT_THROW(VarArrayCreate({}), ERangeError);
  EXPECT_THROW(VarArrayCreate({1}), ERangeError);
  EXPECT_THROW(VarArrayCreate({0, 1, 0}), ERangeError);
  EXPECT_THROW(VarArrayCreate({0, 1, 0, 1, 0, 1, 0, 1}), ERangeError);
  // The element count of these bounds does not fit: INT_MIN..INT_MAX alone, 16385 squared, and
  // INT_MAX+1 cubed.
  EXPECT_THROW(VarArrayCreate({INT_MIN, INT_MAX}), ERangeError);
  EXPECT_THROW(VarArrayCreate({0, 1 << 14, 0, 1 << 14}), ERangeError);
  EXPECT_THROW(VarArrayCreate({0, INT_MAX, 0, INT_MAX, 0, INT_MAX}), ERangeError);

  // A high bound below the low bound: no elements, bounds still reported.
  const TVariant E = VarArrayCreate({5, 4});
  EXPECT_EQ(VarArrayDimCount(E), 1);
  EXPECT_EQ(VarArrayLowBound(E, 1), 5);
  EXPECT_EQ(VarArrayHighBound(E, 1), 4);
  EXPECT_THROW(E.GetElement({5}), ERangeError);
  EXPECT_THROW(E.GetElement({4}), ERangeError);
  // One empty dimension makes the element count zero, so huge neighbours pass creation, unlike the
  // three-INT_MAX case above.
  const TVariant E2 = VarArrayCreate({0, INT_MAX, 3, 2, 0, INT_MAX});
  EXPECT_EQ(VarArrayDimCount(E2), 3);
  EXPECT_THROW(E2.GetElement({0, 3, 0}), ERangeError);
}

// 2^28 elements are within the element count but would take about 12 GiB.
TEST(VariantArray, SizeIsCappedByBytesWithALimitTheApplicationSets) {
  // The default cap refuses 2^28 one-dimensional elements and 16384 by 16384 alike.
  EXPECT_EQ(MaxVarArrayBytes(), DefaultMaxVarArrayBytes);
  EXPECT_THROW(VarArrayCreate({0, (1 << 28) - 1}), ERangeError);
  EXPECT_THROW(VarArrayCreate({1, 1 << 14, 1, 1 << 14}), ERangeError);

  // Its destructor restores the default even when an assertion below fails, so later tests see the
  // default cap.
  struct TRestoreLimit {
    ~TRestoreLimit() { SetMaxVarArrayBytes(DefaultMaxVarArrayBytes); }
  } Restore;
  constexpr int64_t Element = sizeof(TVariant);
  // A cap of exactly 12 elements' bytes: 3 by 4 = 12 elements pass, 13 fail, so the cap includes
  // its limit.
  SetMaxVarArrayBytes(12 * Element);
  EXPECT_NO_THROW(VarArrayCreate({1, 3, 1, 4}));
  try {
    VarArrayCreate({1, 13});
    FAIL() << "13 elements passed a limit of 12";
  } catch (const ERangeError& E) {
    EXPECT_EQ(E.Message(), "Variant array bounds error: 13 elements take " +
                               std::to_string(13 * Element) + " bytes, more than the limit of " +
                               std::to_string(12 * Element) + " bytes (SetMaxVarArrayBytes)");
  }
  // A negative cap reads back as 0, which refuses even one element.
  SetMaxVarArrayBytes(-5);
  EXPECT_EQ(MaxVarArrayBytes(), 0);
  EXPECT_THROW(VarArrayCreate({0, 0}), ERangeError);
  EXPECT_EQ(VarArrayDimCount(VarArrayCreate({1, 0})), 1); // no elements, no bytes
}

// Nested arrays are stored by value: B is built from A, and a change to an element inside B does
// not reach A.
TEST(VariantArray, CopiesAreDeepAndCompareByValue) {
  TVariant Inner = VarArrayCreate({0, 1});
  Inner.SetElement({0}, 1.5);
  TVariant A = VarArrayCreate({0, 2});
  A.SetElement({0}, Inner);
  A.SetElement({1}, "b");

  TVariant B = A;
  EXPECT_TRUE(B == A);
  // The changed inner array only reaches B through SetElement, which is why it is written back
  // before comparing.
  TVariant Nested = B.GetElement({0});
  Nested.SetElement({0}, 2.5);
  B.SetElement({0}, Nested);
  EXPECT_EQ(A.GetElement({0}).GetElement({0}).AsDouble(), 1.5);
  EXPECT_FALSE(B == A);

  TVariant C;
  C = A;
  EXPECT_TRUE(C == A);
  C.SetElement({1}, "c");
  EXPECT_EQ(A.GetElement({1}).AsString(), "b");

  // The moved-from variant is left empty.
  TVariant Moved = std::move(C);
  EXPECT_TRUE(C.IsEmpty());
  EXPECT_EQ(Moved.GetElement({1}).AsString(), "c");

  // Arrays with equal lengths but different bounds are unequal.
  EXPECT_FALSE(VarArrayCreate({0, 1}) == VarArrayCreate({1, 2}));
  EXPECT_TRUE(VarArrayCreate({0, 1}) == VarArrayCreate({0, 1}));
}

// Equality compares the type code first: int32 and int16 fives differ, as do Double and Date over
// the same number, and Null and Empty. Strings compare case-sensitively, NaN is unequal to itself,
// and currency 1.25 equals its scaled form 12500.
TEST(Variant, EqualityNeedsTheSameType) {
  EXPECT_TRUE(TVariant(int32_t(5)) == TVariant(int32_t(5)));
  EXPECT_FALSE(TVariant(int32_t(5)) == TVariant(int16_t(5)));
  EXPECT_FALSE(TVariant(int32_t(5)) == TVariant(int32_t(6)));
  EXPECT_TRUE(TVariant("a") == TVariant(std::string("a")));
  EXPECT_FALSE(TVariant("a") == TVariant("A"));
  EXPECT_TRUE(TVariant::Null() == TVariant::Null());
  EXPECT_FALSE(TVariant::Null() == TVariant());
  EXPECT_FALSE(TVariant(std::nan("")) == TVariant(std::nan("")));
  EXPECT_FALSE(TVariant(1.0) == TVariant::FromDate(1.0));
  EXPECT_TRUE(TVariant::FromCurrency(1.25) == TVariant::FromCurrencyScaled(12500));
}

} // namespace
} // namespace zef

/*
 * Implements TVariant. A type code (FType) sits beside a std::variant payload (FValue) that has
 * only a few storage kinds: signed or unsigned 64-bit integer, double, string, or an owned array.
 * Several codes share one kind; Boolean and Currency use int64_t, and Single, Double and Date use
 * double. The conversions dispatch on the payload kind and look at the code only where it changes
 * the meaning, as for Currency scaling or Empty versus Null. Arrays come only from VarArrayCreate,
 * which checks the element count and byte limit before allocating. Element access goes through
 * ElementOffset, which checks every index and computes a first-index-fastest offset.
 */
#include "rtl/variant.h"

#include "rtl/exceptions.h"
#include "rtl/numconv.h"
#include "rtl/strings.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace zef {

// Elements holds the product of all dimension extents, or no element at all when any dimension has
// High < Low.
struct TVariant::TArray {
  std::vector<std::pair<int, int>> Bounds; // low and high bound of each dimension
  std::vector<TVariant> Elements;          // the first index varies fastest
};

namespace {

// This is 2^63, exactly representable as a double. INT64_MAX is not, so the range checks below
// compare with < 2^63 and not with <= INT64_MAX.
constexpr double TwoPow63 = 9223372036854775808.0;

// Rounds to the nearest integer, ties to even; false when the result leaves int64.
bool TryRoundToInt64(double X, int64_t& Value) {
  // nearbyint follows the current rounding mode, which is ties-to-even by default. The negated
  // comparison on the next line also rejects NaN, because every comparison with NaN is false.
  const double R = std::nearbyint(X);
  if (!(R >= -TwoPow63 && R < TwoPow63)) return false;
  Value = static_cast<int64_t>(R);
  return true;
}

// A scaled currency value rounded to an integer, ties to even.
int64_t RoundCurrency(int64_t Scaled) {
  // Division truncates toward zero, so R has the sign of Scaled. 35000 gives Q=3, R=5000; Q is
  // odd, so the result is 4. -25000 gives Q=-2, R=-5000; Q is even, so the result stays -2.
  int64_t Q = Scaled / 10000;
  const int64_t R = Scaled % 10000;
  if (R > 5000 || (R == 5000 && Q % 2 != 0)) ++Q;
  if (R < -5000 || (R == -5000 && Q % 2 != 0)) --Q;
  return Q;
}

std::string CurrencyText(int64_t Scaled) {
  const bool Negative = Scaled < 0;
  // Negating in unsigned arithmetic also handles INT64_MIN, whose magnitude does not fit int64_t.
  const uint64_t Abs = Negative ? 0 - static_cast<uint64_t>(Scaled) : static_cast<uint64_t>(Scaled);
  std::string S(Negative ? "-" : "");
  S += UIntToStr(Abs / 10000);
  // The fraction is left-padded to four digits and then loses its trailing zeros. 50 becomes
  // "0050", then "005", giving "0.005". -12345 gives "-1.2345". A whole amount gets no point.
  if (const uint64_t Fraction = Abs % 10000; Fraction != 0) {
    std::string Digits = UIntToStr(Fraction);
    Digits.insert(0, 4 - Digits.size(), '0');
    Digits.erase(Digits.find_last_not_of('0') + 1);
    S += "." + Digits;
  }
  return S;
}

[[noreturn]] void RaiseBoundsError(const std::string& Detail) {
  throw ERangeError("Variant array bounds error: " + Detail);
}

} // namespace

// ---- Construction -------------------------------------------------------------------------

TVariant::TVariant() noexcept = default;
// These constructors serve the integer template and the factories. The argument type chooses
// between the int64_t and uint64_t payload.
TVariant::TVariant(uint16_t Type, int64_t V) noexcept : FType(Type), FValue(V) {}
TVariant::TVariant(uint16_t Type, uint64_t V) noexcept : FType(Type), FValue(V) {}
TVariant::TVariant(uint16_t Type, TValue Value) noexcept : FType(Type), FValue(std::move(Value)) {}
// Booleans are stored as 0 or 1, so AsInt64 and AsDouble give 1 for true.
TVariant::TVariant(bool V) : FType(varBoolean), FValue(int64_t(V ? 1 : 0)) {}
// A Single is stored widened to double; only AsString treats it differently, printing 7
// significant digits.
TVariant::TVariant(float V) : FType(varSingle), FValue(double(V)) {}
TVariant::TVariant(double V) : FType(varDouble), FValue(V) {}
TVariant::TVariant(long double V) : FType(varDouble), FValue(static_cast<double>(V)) {}
TVariant::TVariant(std::string V) : FType(varString), FValue(std::move(V)) {}
TVariant::TVariant(std::string_view V) : FType(varString), FValue(std::string(V)) {}
TVariant::TVariant(const char* V) : FType(varString), FValue(std::string(V ? V : "")) {}

// FValue starts as monostate. A unique_ptr cannot be copied, so an array payload is rebuilt from
// *X. Copying the TArray copies every element through this same constructor, so nested arrays are
// duplicated too.
TVariant::TVariant(const TVariant& Other) : FType(Other.FType) {
  std::visit(
      [this](const auto& X) {
        using T = std::decay_t<decltype(X)>;
        if constexpr (std::is_same_v<T, std::unique_ptr<TArray>>)
          FValue = std::make_unique<TArray>(*X);
        else
          FValue = X;
      },
      Other.FValue);
}

// The source is left as a valid Empty variant with a monostate payload.
TVariant::TVariant(TVariant&& Other) noexcept
    : FType(std::exchange(Other.FType, varEmpty)),
      FValue(std::exchange(Other.FValue, std::monostate{})) {}

TVariant& TVariant::operator=(const TVariant& Other) {
  // The copy is built before anything changes, and the move assignment cannot throw. So a failing
  // deep copy leaves *this as it was.
  if (this != &Other) *this = TVariant(Other);
  return *this;
}

TVariant& TVariant::operator=(TVariant&& Other) noexcept {
  if (this != &Other) {
    FType = std::exchange(Other.FType, varEmpty);
    FValue = std::exchange(Other.FValue, std::monostate{});
  }
  return *this;
}

TVariant::~TVariant() = default;

// Null has no payload. Every As* conversion except AsString reaches RaiseConvertError for it,
// because its code is not varEmpty.
TVariant TVariant::Null() { return TVariant(varNull, TValue()); }

TVariant TVariant::FromCurrency(double V) {
  // 1.23456 gives 12345.6, which rounds to 12346. NaN and scaled magnitudes of 2^63 and more fail
  // the check.
  const double Scaled = std::nearbyint(V * 10000.0);
  if (!(Scaled >= -TwoPow63 && Scaled < TwoPow63))
    throw ERangeError("Currency value out of range: " + FloatToStr(V));
  return TVariant(varCurrency, static_cast<int64_t>(Scaled));
}

// The stored value is taken as it is, with no range check.
TVariant TVariant::FromCurrencyScaled(int64_t Scaled) { return TVariant(varCurrency, Scaled); }

TVariant TVariant::FromDate(TDateTime V) { return TVariant(varDate, TValue(V)); }

// ---- Conversions --------------------------------------------------------------------------

void TVariant::RaiseConvertError(uint16_t Target) const {
  throw EConvertError("Could not convert variant of type (" + VarTypeAsText(FType) +
                      ") into type (" + VarTypeAsText(Target) + ")");
}

void TVariant::RaiseRangeError(uint16_t Target) const {
  throw ERangeError("Could not convert variant of type (" + VarTypeAsText(FType) + ") into type (" +
                    VarTypeAsText(Target) + "): value out of range");
}

// A Currency payload is rounded to whole units: 25000 (2.5) gives 2. Strings are first tried as
// exact integers so that values beyond 2^53 keep every digit. Empty gives 0; Null and arrays
// raise.
int64_t TVariant::AsInt64() const {
  if (const auto* I = std::get_if<int64_t>(&FValue))
    return FType == varCurrency ? RoundCurrency(*I) : *I;
  if (const auto* U = std::get_if<uint64_t>(&FValue)) {
    if (*U > uint64_t(std::numeric_limits<int64_t>::max())) RaiseRangeError(varInt64);
    return static_cast<int64_t>(*U);
  }
  double D = 0;
  if (const auto* F = std::get_if<double>(&FValue)) {
    D = *F;
  } else if (const auto* S = std::get_if<std::string>(&FValue)) {
    int64_t R;
    if (TryStrToInt64(*S, R)) return R;
    D = StrToFloat(*S);
  } else if (FType == varEmpty) {
    return 0;
  } else {
    RaiseConvertError(varInt64);
  }
  int64_t R;
  // 2.5 gives 2, 3.5 gives 4, and 1e19 raises ERangeError.
  if (!TryRoundToInt64(D, R)) RaiseRangeError(varInt64);
  return R;
}

int32_t TVariant::AsInteger() const {
  // Failures inside AsInt64 name Int64 as the target. Only the 32-bit overflow here names Integer.
  const int64_t V = AsInt64();
  if (V < std::numeric_limits<int32_t>::min() || V > std::numeric_limits<int32_t>::max())
    RaiseRangeError(varInteger);
  return static_cast<int32_t>(V);
}

double TVariant::AsDouble() const {
  if (const auto* I = std::get_if<int64_t>(&FValue))
    return FType == varCurrency ? static_cast<double>(*I) / 10000.0 : static_cast<double>(*I);
  if (const auto* U = std::get_if<uint64_t>(&FValue)) return static_cast<double>(*U);
  if (const auto* F = std::get_if<double>(&FValue)) return *F;
  if (const auto* S = std::get_if<std::string>(&FValue)) return StrToFloat(*S);
  if (FType != varEmpty) RaiseConvertError(varDouble);
  return 0;
}

int64_t TVariant::AsCurrencyScaled() const {
  // Limit is 922337203685477, so multiplying a value within ±Limit by 10000 cannot overflow
  // int64_t.
  constexpr int64_t Limit = std::numeric_limits<int64_t>::max() / 10000;
  if (const auto* I = std::get_if<int64_t>(&FValue)) {
    // Only Currency is already scaled. Other signed payloads are multiplied, so true gives 10000.
    if (FType == varCurrency) return *I;
    if (*I > Limit || *I < -Limit) RaiseRangeError(varCurrency);
    return *I * 10000;
  }
  if (const auto* U = std::get_if<uint64_t>(&FValue)) {
    if (*U > uint64_t(Limit)) RaiseRangeError(varCurrency);
    return static_cast<int64_t>(*U) * 10000;
  }
  // This check must come before the kind check, since Empty's monostate payload would otherwise
  // raise.
  if (FType == varEmpty) return 0;
  if (!std::holds_alternative<double>(FValue) && !std::holds_alternative<std::string>(FValue))
    RaiseConvertError(varCurrency);
  int64_t R;
  // Double and string values go through AsDouble, then scaling, then rounding: "1.23456" gives
  // 12346.
  if (!TryRoundToInt64(AsDouble() * 10000.0, R)) RaiseRangeError(varCurrency);
  return R;
}

bool TVariant::AsBoolean() const {
  if (const auto* I = std::get_if<int64_t>(&FValue)) return *I != 0;
  if (const auto* U = std::get_if<uint64_t>(&FValue)) return *U != 0;
  // Currency is true for any nonzero scaled value; a NaN double is also true.
  if (const auto* F = std::get_if<double>(&FValue)) return *F != 0;
  if (const auto* S = std::get_if<std::string>(&FValue)) {
    if (SameText(*S, "True")) return true;
    if (SameText(*S, "False")) return false;
    double D;
    // "0.0" gives false. Text that is neither True nor False in any case nor a number raises.
    if (!TryStrToFloat(*S, D)) RaiseConvertError(varBoolean);
    return D != 0;
  }
  if (FType != varEmpty) RaiseConvertError(varBoolean);
  return false;
}

std::string TVariant::AsString() const {
  // The codes whose text depends on the code are handled first. std::get relies on each code being
  // paired with its payload kind, as the constructors do. Integer codes fall through and are
  // formatted by their storage kind.
  switch (FType) {
    case varEmpty:
    case varNull: return "";
    case varBoolean: return std::get<int64_t>(FValue) != 0 ? "True" : "False";
    case varCurrency: return CurrencyText(std::get<int64_t>(FValue));
    case varSingle: return FloatToStrF(std::get<double>(FValue), ffGeneral, 7, 0);
    case varDouble: return FloatToStr(std::get<double>(FValue));
    case varDate: return DateTimeToStr(std::get<double>(FValue));
    case varString: return std::get<std::string>(FValue);
    default: break;
  }
  if (const auto* I = std::get_if<int64_t>(&FValue)) return IntToStr(*I);
  if (const auto* U = std::get_if<uint64_t>(&FValue)) return UIntToStr(*U);
  // Arrays end here. RaiseConvertError never returns, so no return statement follows it.
  RaiseConvertError(varString);
}

// ---- Arrays -------------------------------------------------------------------------------

const TVariant::TArray& TVariant::ArrayData() const {
  // Precondition: the payload is an array. Every caller checks IsArray first.
  return *std::get<std::unique_ptr<TArray>>(FValue);
}

// For bounds (1..3, 0..1) and indices {2, 1}: Offset = (2-1)*1 = 1, then Stride = 3, then Offset =
// 1 + (1-0)*3 = 4, out of 6 elements. The sums use int64_t because an extent can exceed int.
std::size_t TVariant::ElementOffset(std::initializer_list<int> Indices) const {
  if (!IsArray()) RaiseBoundsError("the variant is not an array");
  const TArray& A = ArrayData();
  if (Indices.size() != A.Bounds.size())
    RaiseBoundsError(std::to_string(A.Bounds.size()) + " dimensions need as many indices, got " +
                     std::to_string(Indices.size()));
  int64_t Offset = 0, Stride = 1;
  std::size_t Dim = 0;
  for (const int Index : Indices) {
    const auto [Low, High] = A.Bounds[Dim++];
    // An empty dimension (High < Low) rejects every index, so an array without elements is never
    // read.
    if (Index < Low || Index > High)
      RaiseBoundsError("index " + std::to_string(Index) + " outside " + std::to_string(Low) + ".." +
                       std::to_string(High) + " in dimension " + std::to_string(Dim));
    Offset += (int64_t(Index) - Low) * Stride;
    Stride *= int64_t(High) - Low + 1;
  }
  return static_cast<std::size_t>(Offset);
}

const TVariant& TVariant::GetElement(std::initializer_list<int> Indices) const {
  const std::size_t Offset = ElementOffset(Indices);
  // The reference points into this variant's element vector. It dangles once the variant is
  // reassigned or destroyed.
  return ArrayData().Elements[Offset];
}

// Value is taken by value, so copying one element of this array into another is complete before
// anything is stored.
void TVariant::SetElement(std::initializer_list<int> Indices, TVariant Value) {
  const std::size_t Offset = ElementOffset(Indices);
  std::get<std::unique_ptr<TArray>>(FValue)->Elements[Offset] = std::move(Value);
}

bool TVariant::operator==(const TVariant& Other) const {
  // Equal codes mean equal payload kinds, so the std::get below matches. Doubles compare with ==,
  // so a NaN never equals itself, while +0 equals -0. Arrays compare their bounds, then their
  // elements through this operator.
  if (FType != Other.FType) return false;
  return std::visit(
      [&Other](const auto& X) {
        using T = std::decay_t<decltype(X)>;
        const T& Y = std::get<T>(Other.FValue);
        if constexpr (std::is_same_v<T, std::unique_ptr<TArray>>)
          return X->Bounds == Y->Bounds && X->Elements == Y->Elements;
        else
          return X == Y;
      },
      FValue);
}

namespace {
// One limit for the whole process. Relaxed ordering is enough because no other data is published
// with it.
std::atomic<int64_t> VarArrayByteLimit{DefaultMaxVarArrayBytes};
} // namespace

int64_t MaxVarArrayBytes() noexcept { return VarArrayByteLimit.load(std::memory_order_relaxed); }

void SetMaxVarArrayBytes(int64_t Bytes) noexcept {
  // With a negative value stored as 0, only arrays with Count 0 pass, because 0 bytes is not above
  // 0.
  VarArrayByteLimit.store(std::max<int64_t>(Bytes, 0), std::memory_order_relaxed);
}

TVariant VarArrayCreate(std::initializer_list<int> Bounds) {
  // 2, 4 or 6 bounds mean 1 to 3 dimensions. The loop steps by two, which needs an even count.
  if (Bounds.size() != 2 && Bounds.size() != 4 && Bounds.size() != 6)
    RaiseBoundsError("VarArrayCreate takes 2, 4 or 6 bounds, not " + std::to_string(Bounds.size()));
  auto A = std::make_unique<TVariant::TArray>();
  bool HasEmptyDimension = false;
  for (auto It = Bounds.begin(); It != Bounds.end(); It += 2) {
    A->Bounds.emplace_back(It[0], It[1]);
    // An empty dimension still records its bounds, so VarArrayLowBound reports them, but Count
    // stays 0 and the limit checks are skipped.
    HasEmptyDimension = HasEmptyDimension || It[1] < It[0];
  }
  int64_t Count = 0;
  if (!HasEmptyDimension) {
    Count = 1;
    for (const auto& [Low, High] : A->Bounds) {
      Count *= int64_t(High) - Low + 1; // at most 2^28 * 2^32: no overflow
      // Checking after each factor keeps Count at most 2^28 before the next multiplication. 1000 x
      // 1000 x 1000 raises at the third dimension, since 1e9 exceeds 2^28.
      if (Count > MaxVarArrayElements)
        RaiseBoundsError("more than " + std::to_string(MaxVarArrayElements) + " elements");
    }
    const int64_t Bytes = Count * int64_t(sizeof(TVariant)); // at most 2^28 * sizeof: fits
    if (Bytes > MaxVarArrayBytes())
      RaiseBoundsError(std::to_string(Count) + " elements take " + std::to_string(Bytes) +
                       " bytes, more than the limit of " + std::to_string(MaxVarArrayBytes()) +
                       " bytes (SetMaxVarArrayBytes)");
  }
  A->Elements.resize(static_cast<std::size_t>(Count));
  // VarTypeAsText shows this code as "Array of Variant".
  return TVariant(varArray | varVariant, TVariant::TValue(std::move(A)));
}

int VarArrayDimCount(const TVariant& V) noexcept {
  return V.IsArray() ? static_cast<int>(V.ArrayData().Bounds.size()) : 0;
}

namespace {

// Dim counts from 1. A non-array passes NoBounds, so every Dim raises, as in "dimension 1 of 0".
std::pair<int, int> DimBounds(const std::vector<std::pair<int, int>>& Bounds, int Dim) {
  if (Dim < 1 || Dim > static_cast<int>(Bounds.size()))
    RaiseBoundsError("dimension " + std::to_string(Dim) + " of " + std::to_string(Bounds.size()));
  return Bounds[static_cast<std::size_t>(Dim - 1)];
}

// An lvalue, so that both branches of the callers' conditional operator bind a reference without a
// temporary.
const std::vector<std::pair<int, int>> NoBounds;

} // namespace

int VarArrayLowBound(const TVariant& V, int Dim) {
  return DimBounds(V.IsArray() ? V.ArrayData().Bounds : NoBounds, Dim).first;
}

int VarArrayHighBound(const TVariant& V, int Dim) {
  return DimBounds(V.IsArray() ? V.ArrayData().Bounds : NoBounds, Dim).second;
}

std::string VarTypeAsText(uint16_t VarType) {
  // The array flag is tested first and the element code is masked out of it. Unlisted codes give
  // "Unknown (n)", for example "Unknown (9)".
  if ((VarType & varArray) != 0) return "Array of " + VarTypeAsText(VarType & varTypeMask);
  switch (VarType) {
    case varEmpty: return "Empty";
    case varNull: return "Null";
    case varSmallint: return "Smallint";
    case varInteger: return "Integer";
    case varSingle: return "Single";
    case varDouble: return "Double";
    case varCurrency: return "Currency";
    case varDate: return "Date";
    case varBoolean: return "Boolean";
    case varVariant: return "Variant";
    case varShortInt: return "ShortInt";
    case varByte: return "Byte";
    case varWord: return "Word";
    case varLongWord: return "LongWord";
    case varInt64: return "Int64";
    case varUInt64: return "UInt64";
    case varString: return "String";
    default: return "Unknown (" + std::to_string(VarType) + ")";
  }
}

} // namespace zef

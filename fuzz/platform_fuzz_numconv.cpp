// libFuzzer target for the number parsers: TryStrToFloat, StrToFloat, Val and the integer
// forms must agree with each other, and an accepted float must equal the C library's
// correctly rounded conversion of the same text (underflow included), without NaN or
// infinity.
#include <locale.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "rtl/exceptions.h"
#include "rtl/numconv.h"

using namespace zef;

namespace {

void Check(bool Condition) {
  if (!Condition) std::abort();
}

bool Same(long double A, long double B) { return A == B && std::signbit(A) == std::signbit(B); }

std::string Trimmed(std::string_view S) {
  while (!S.empty() && static_cast<unsigned char>(S.front()) <= 32) S.remove_prefix(1);
  while (!S.empty() && static_cast<unsigned char>(S.back()) <= 32) S.remove_suffix(1);
  return std::string(S);
}

template <class F> void CheckFloat(std::string_view S) {
  static const locale_t CLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
  F V = -7;
  const bool Ok = TryStrToFloat(S, V);
  F W = -7;
  int Code = -1;
  Val(S, W, Code);
  Check((Code == 0) == (Ok && (S.empty() || static_cast<unsigned char>(S.back()) > 32)));
  Check(Code >= 0 && Code <= static_cast<int>(S.size()) + 1);
  if (Code != 0) Check(W == 0);
  if (!Ok) return;
  Check(std::isfinite(V));
  if (Code == 0) Check(Same(V, W));
  const std::string T = Trimmed(S);
  if constexpr (sizeof(F) == sizeof(double)) {
    Check(Same(V, strtod_l(T.c_str(), nullptr, CLocale)));
    Check(Same(V, StrToFloat(S)));
  } else {
    Check(Same(V, strtold_l(T.c_str(), nullptr, CLocale)));
  }
}

template <class I> void CheckInt(std::string_view S, bool (*Try)(std::string_view, I&)) {
  I V = 7;
  const bool Ok = Try(S, V);
  I W = 7;
  int Code = -1;
  Val(S, W, Code);
  Check(Code >= 0 && Code <= static_cast<int>(S.size()) + 1);
  if (Code == 0) Check(Ok && V == W);
  if (Code != 0) Check(W == 0);
  if (!Ok) return;
  // An accepted integer is also an accepted float of the same value (within rounding).
  double D = 0;
  Check(TryStrToFloat(S, D));
  Check(std::fabs(D - static_cast<double>(V)) <= std::fabs(D) * 1e-15);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string_view S(reinterpret_cast<const char*>(Data), Size);
  CheckFloat<double>(S);
  CheckFloat<long double>(S);
  CheckInt<int32_t>(S, TryStrToInt);
  CheckInt<int64_t>(S, TryStrToInt64);
  try {
    (void)StrToFloat(S);
  } catch (const EConvertError&) {
  }
  return 0;
}

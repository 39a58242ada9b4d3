// Internal text helpers shared by the two numeric input fields.
#pragma once

#include <cstdint>
#include <string>

#include "ZEF_zefbase.h"

namespace zef {

// round(V) as at least MinDigits upper-case digits of Base (2, 8 or 16); negative values as
// their 32-bit two's complement.
std::string BaseText(double V, int32_t Base, int32_t MinDigits);
// S with every "." replaced by "," when Sep is dsComma.
std::string WithSeparator(std::string S, TDecPSep Sep);

} // namespace zef

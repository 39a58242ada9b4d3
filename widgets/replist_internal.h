// Internal to the report list: column formats taken apart and dates read by a pattern, shared
// by the row editor and the store's sorting.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "rtl/datetime.h"

namespace zef::replist {

// A column format taken apart: "[" type "]" "[" width "]" rest.
struct TEditFormat {
  std::string Type = "s";
  bool ReadOnly = false;
  int32_t Width = 200;
  std::string Rest;
};

TEditFormat ParseFormat(std::string_view F);

// The pattern a date column ("d" type) shows its dates by: the text after the "d", or the
// date field's own "yyyy-mm-dd" when there is none.
std::string DatePattern(const TEditFormat& E);

// A date and time read from S by the letters of Fmt (y, m, d, h, n, s; "m" after "h" counts
// as minutes); other format characters must stand in S as they are. With Whole, S must end
// where the pattern ends.
bool ReadDateTime(std::string_view S, std::string_view Fmt, TDateTime& DT, bool Whole = false);

} // namespace zef::replist

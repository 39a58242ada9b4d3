// Internal: helpers shared by the GeoJSON reader and writer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "rtl/datetime.h"

namespace zef::geojson {

// Whether Datum is a number of the datum table.
bool ValidDatum(int32_t Datum);

// Converts a position from datum From to datum To (both valid); unchanged when they are
// equal.
void ConvertDatum(int32_t From, int32_t To, double& Lat, double& Long);

// The date as "yyyy-mm-ddThh:mm:ss" with ".zzz" when the milliseconds are not 0; empty when
// it has no such text (not finite, outside the years 1..9999).
std::string DateText(TDateTime Date);
// Reads "yyyy-mm-dd", optionally followed by "T" or a blank and "hh:mm", ":ss", ".f..." (to
// milliseconds, further digits rounded away) and a zone ("Z", "+hh:mm", "-hhmm"), which is
// dropped. Also "yyyy/mm/dd" with the same tail. Nothing for any other text or an invalid
// date.
std::optional<TDateTime> ParseDateText(std::string_view Text);

} // namespace zef::geojson

// The look the gallery's chart pages share: pale window, white chart, dotted grid, a centred
// caption in DejaVu Sans.
#pragma once

#include <string>

#include "ZEF_rirove.h"

namespace gallery {

void CommonChartLooks(zef::TRIrove& C, const std::string& Caption);

} // namespace gallery

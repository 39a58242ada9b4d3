// Pictures saved at a resolution: a component's SavePNG(FileName, DotsPerInch) draws its
// picture into a bitmap of pixel ratio DotsPerInch / 96 (the same layout in units, lines and
// text set at that resolution) and the file records DotsPerInch.
#pragma once

#include <cmath>
#include <string>

#include "graphics/bitmap.h"
#include "rtl/exceptions.h"
#include "rtl/numconv.h"

namespace zef {

// The dots per inch of a picture drawn at pixel ratio 1.
inline constexpr double kUnitDotsPerInch = 96;

// The pixel ratio of a picture of DotsPerInch dots per inch. A value that is not a number, not
// above zero or whose ratio lies outside kMinPixelRatio..kMaxPixelRatio (6 to 6144 dpi) raises
// EArgumentError naming it.
inline double PixelRatioForDpi(double DotsPerInch) {
  const double Ratio = DotsPerInch / kUnitDotsPerInch;
  if (std::isnan(DotsPerInch) || !(Ratio >= kMinPixelRatio && Ratio <= kMaxPixelRatio))
    throw EArgumentError("Resolution " + FloatToStr(DotsPerInch) + " dpi is not a number from " +
                         FloatToStr(kMinPixelRatio * kUnitDotsPerInch) + " to " +
                         FloatToStr(kMaxPixelRatio * kUnitDotsPerInch));
  return Ratio;
}

} // namespace zef

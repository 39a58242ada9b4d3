// libFuzzer target for the text readers of georeferenced images: the input is read as a world
// file (ParseWorldFile) and as a coordinate system in WKT (ParseWKT). Each either gives a
// result or raises EZEFGeoMapError; a world file's model is finite and spans an area, a
// coordinate system is one the map can be calibrated in, and a map calibrated from the two
// converts the image's corners to finite positions or not at all.
#include <cstdint>
#include <string_view>

#include "georef_fuzz_check.h"

using namespace zef;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string_view Text(reinterpret_cast<const char*>(Data), Size);
  TGeoReference Ref;
  bool HaveTransform = false;
  try {
    Ref.Transform = ParseWorldFile(Text);
    fuzz::CheckTransform(Ref.Transform);
    HaveTransform = true;
  } catch (const EZEFGeoMapError&) {
  }
  try {
    Ref.CRS = ParseWKT(Text);
    fuzz::CheckSystem(Ref.CRS);
  } catch (const EZEFGeoMapError&) {
  }
  if (!HaveTransform) return 0;
  Ref.Source = "fuzz";
  fuzz::CheckCalibratedMap(Ref);
  return 0;
}

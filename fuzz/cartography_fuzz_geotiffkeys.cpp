// libFuzzer target for the GeoTIFF key reader: the input is read as a TIFF file by
// ReadGeoTiffKeys. It either gives a georeference or raises EZEFGeoMapError (never another
// exception, a crash or an allocation beyond the file's size); a georeference has a finite
// model that spans an area, a positive picture size and a system the map can be calibrated
// in, and a map calibrated from it converts the image's corners to finite positions or not at
// all.
#include <cstdint>
#include <string>

#include "georef_fuzz_check.h"

using namespace zef;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TStringStream In(std::string(reinterpret_cast<const char*>(Data), Size));
  TGeoReference Ref;
  try {
    Ref = ReadGeoTiffKeys(In, "fuzz.tif");
  } catch (const EZEFGeoMapError&) {
    return 0;
  }
  fuzz::Check(Ref.Width >= 1 && Ref.Height >= 1);
  fuzz::CheckTransform(Ref.Transform);
  fuzz::CheckSystem(Ref.CRS);
  fuzz::CheckCalibratedMap(Ref);
  return 0;
}

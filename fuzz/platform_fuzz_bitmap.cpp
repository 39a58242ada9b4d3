// libFuzzer target for TBitmap::LoadFromStream: the format is found by the data's signature
// (BMP, PNG, JPEG or TIFF) at the stream's position, which the first byte of the input moves
// (0..3 bytes of filler before the picture). A load either succeeds with a consistent bitmap
// or raises EInvalidGraphic and leaves the bitmap as it was.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "graphics/bitmap.h"
#include "rtl/streams.h"

using namespace zef;

namespace {

void Check(bool Condition) {
  if (!Condition) std::abort();
}

std::vector<uint32_t> PixelsOf(const TBitmap& B) {
  const auto* P = B.Bits();
  return std::vector<uint32_t>(P, P + static_cast<std::size_t>(B.Width()) * B.Height());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size == 0) return 0;
  const std::size_t Skip = Data[0] % 4;
  std::string Bytes(Skip, '\x42'); // "B": half a BMP signature before the real data
  Bytes.append(reinterpret_cast<const char*>(Data + 1), Size - 1);
  TStringStream In(Bytes);
  In.SetPosition(static_cast<int64_t>(Skip));

  TBitmap B(3, 2);
  B.SetPixelFormat(pf8bit);
  B.SetPixel(1, 1, clRed);
  const std::vector<uint32_t> Before = PixelsOf(B);
  try {
    B.LoadFromStream(In);
  } catch (const EInvalidGraphic&) {
    Check(B.Width() == 3 && B.Height() == 2 && B.PixelFormat() == pf8bit);
    Check(PixelsOf(B) == Before);
    return 0;
  }
  Check(B.Width() >= 1 && B.Height() >= 1);
  Check(int64_t(B.Width()) * B.Height() <= kMaxImagePixels);
  Check(B.PixelFormat() >= pf1bit && B.PixelFormat() <= pf32bit);
  Check(In.Position() > static_cast<int64_t>(Skip) && In.Position() <= In.Size());
  const uint32_t* P = B.Bits();
  for (std::size_t I = 0, N = static_cast<std::size_t>(B.Width()) * B.Height(); I < N; ++I)
    Check((P[I] >> 24) == 0);
  return 0;
}

// Pictures for the anti-aliasing tests of the components: a picture with the part of it that
// counts, its hash (what the stored aliased references are), and the count of its blended
// pixels. Used by the scenes in tests/<library>/antialias_scenes.h, by their tests, and by
// scripts/gen_aliased_references.sh.
#pragma once

#include <cstdint>
#include <set>

#include "graphics/bitmap.h"

namespace zef::aa_scenes {

struct TPicture {
  TBitmap Bmp;
  TRect Part{0, 0, 0, 0};
  // The whole bitmap counts.
  void WholeCounts() { Part = {0, 0, Bmp.Width(), Bmp.Height()}; }
};

// FNV-1a over the part's size and its pixels' colours.
inline uint64_t PictureHash(const TPicture& P) {
  uint64_t H = 14695981039346656037ULL;
  const auto Add = [&H](uint32_t V) {
    for (int I = 0; I < 4; ++I) {
      H ^= (V >> (8 * I)) & 0xFF;
      H *= 1099511628211ULL;
    }
  };
  Add(uint32_t(P.Part.Right - P.Part.Left));
  Add(uint32_t(P.Part.Bottom - P.Part.Top));
  for (int32_t Y = P.Part.Top; Y < P.Part.Bottom; ++Y)
    for (int32_t X = P.Part.Left; X < P.Part.Right; ++X) Add(P.Bmp.GetPixel(X, Y) & 0xFFFFFF);
  return H;
}

// The pixels of Smooth's part whose colour Aliased's part has nowhere: the blended ones
// along edges (both parts alike).
inline int BlendedPixels(const TPicture& Smooth, const TPicture& Aliased) {
  std::set<TColor> Exact;
  for (int32_t Y = Aliased.Part.Top; Y < Aliased.Part.Bottom; ++Y)
    for (int32_t X = Aliased.Part.Left; X < Aliased.Part.Right; ++X)
      Exact.insert(Aliased.Bmp.GetPixel(X, Y));
  int N = 0;
  for (int32_t Y = Smooth.Part.Top; Y < Smooth.Part.Bottom; ++Y)
    for (int32_t X = Smooth.Part.Left; X < Smooth.Part.Right; ++X)
      N += !Exact.contains(Smooth.Bmp.GetPixel(X, Y));
  return N;
}

} // namespace zef::aa_scenes

// Helpers for tests of pictures drawn at pixel ratios: the pixels of a bitmap, part of a form's
// picture at a ratio, a picture enlarged, how far a picture drawn at ratio K lies from the
// ratio-1 picture when scaled down by area averaging, and the resolution a PNG file records.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "controls/forms.h"
#include "graphics/bitmap.h"

namespace zef::test {

inline std::vector<uint32_t> PixelsOf(const TBitmap& B) {
  return {B.Bits(), B.Bits() + std::size_t(B.Width()) * B.Height()};
}

// The form's picture at whole ratio R (the form set to it), cut to the units (X, Y, W, H).
inline std::vector<uint32_t> FormCut(TForm& Form, int R, int X, int Y, int W, int H) {
  Form.SetPixelRatio(R);
  TBitmap B;
  B.SetPixelRatio(R);
  Form.PaintTo(B);
  std::vector<uint32_t> Out;
  for (int V = Y * R; V < (Y + H) * R; ++V)
    for (int U = X * R; U < (X + W) * R; ++U) Out.push_back(B.GetPixel(U, V));
  return Out;
}

// Each pixel of P (W wide) as a K x K block.
inline std::vector<uint32_t> Enlarged(const std::vector<uint32_t>& P, int W, int K) {
  const int H = static_cast<int>(P.size()) / W;
  std::vector<uint32_t> Out(P.size() * K * K);
  for (int Y = 0; Y < H * K; ++Y)
    for (int X = 0; X < W * K; ++X) Out[std::size_t(Y) * W * K + X] = P[std::size_t(Y / K) * W + X / K];
  return Out;
}

inline int Differing(const std::vector<uint32_t>& A, const std::vector<uint32_t>& B) {
  int N = 0;
  for (std::size_t I = 0; I < A.size() && I < B.size(); ++I) N += A[I] != B[I];
  return N + static_cast<int>(A.size() > B.size() ? A.size() - B.size() : B.size() - A.size());
}

// How many pixels of the unit picture One (W x H) differ by more than Tol in some channel from
// the area average of their K x K block of Big (W K pixels wide).
inline int FarFromAverage(const std::vector<uint32_t>& One, const std::vector<uint32_t>& Big, int W, int H,
                          int K, int Tol = 80) {
  int N = 0;
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X) {
      int Sum[3] = {0, 0, 0};
      for (int Dy = 0; Dy < K; ++Dy)
        for (int Dx = 0; Dx < K; ++Dx) {
          const uint32_t V = Big[std::size_t(Y * K + Dy) * W * K + X * K + Dx];
          for (int C = 0; C < 3; ++C) Sum[C] += (V >> (8 * C)) & 0xFF;
        }
      const uint32_t U = One[std::size_t(Y) * W + X];
      bool Far = false;
      for (int C = 0; C < 3; ++C) Far = Far || std::abs(Sum[C] / (K * K) - int((U >> (8 * C)) & 0xFF)) > Tol;
      N += Far;
    }
  return N;
}

// The horizontal resolution in dots per metre of a PNG file's pHYs chunk; -1 without one.
inline int64_t PngDotsPerMetre(const std::string& FileName) {
  std::ifstream In(FileName, std::ios::binary);
  const std::string Png(std::istreambuf_iterator<char>(In), {});
  const std::size_t At = Png.find("pHYs");
  if (At == std::string::npos || At + 8 > Png.size()) return -1;
  int64_t V = 0;
  for (int I = 4; I < 8; ++I) V = V << 8 | uint8_t(Png[At + I]);
  return V;
}

} // namespace zef::test

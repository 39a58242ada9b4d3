// Qwt drawing a chart's data area, for the plotting benchmark. Qwt 6.1's headers do not
// compile as C++20, so this interface keeps them in a translation unit of their own.
#pragma once

// A curve of N points drawn by QPainter onto a W x H image, aliased, with the transform
// pixel = k * value + d: lines with Qwt's default point filtering and clipping, or (Marks)
// 7-pixel filled circles through Qwt's symbol pixmap cache. The arrays must outlive it.
class TQwtPeer {
public:
  TQwtPeer(const double* X, const double* Y, int N, bool Marks, double kx, double dx, double ky,
           double dy, int W, int H);
  ~TQwtPeer();
  TQwtPeer(const TQwtPeer&) = delete;
  TQwtPeer& operator=(const TQwtPeer&) = delete;
  // White background, the curve, a one-pixel frame.
  void Draw();
  const void* Bits() const;

private:
  struct TImpl;
  TImpl* F;
};

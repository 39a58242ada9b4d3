// Qwt drawing one big curve into an image, for the big-data benchmark. Qwt 6.1's headers do
// not compile as C++20, so this interface keeps them in a translation unit of their own.
#pragma once

#include <cstddef>

// A QwtPlotCurve of N points with Qwt's default paint attributes, drawn aliased with a
// one-pixel pen onto a W x H image through scale maps of the given world window. Raw: the
// curve borrows the arrays (setRawSamples; they must outlive it); otherwise it copies them
// into its own QPointF samples (setSamples).
class TQwtBigPeer {
public:
  TQwtBigPeer(const double* X, const double* Y, std::size_t N, bool Raw, int W, int H);
  ~TQwtBigPeer();
  TQwtBigPeer(const TQwtBigPeer&) = delete;
  TQwtBigPeer& operator=(const TQwtBigPeer&) = delete;
  void SetView(double X0, double X1, double Y0, double Y1);
  // White background and the curve.
  void Draw();
  const void* Bits() const;
  // The bytes the curve holds for its points: none when raw, 16 a point otherwise.
  std::size_t OwnedBytes() const;

private:
  struct TImpl;
  TImpl* F;
};

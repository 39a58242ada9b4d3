// The geometry shared by the vector canvases: dash patterns, hatches, outlines and arcs.
#include "graphics/vectorshapes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace zef::vectorshapes {

// The arrays are static so the returned span stays valid after the call; any other style gets an
// empty span, which callers read as a solid line. Each listed pattern repeats every 24 pixels
// except Dot, which repeats every 6.
std::span<const double> DashLengths(TPenStyle Style) {
  static constexpr std::array<double, 2> Dash{18, 6};
  static constexpr std::array<double, 2> Dot{3, 3};
  static constexpr std::array<double, 4> DashDot{9, 6, 3, 6};
  static constexpr std::array<double, 6> DashDotDot{9, 3, 3, 3, 3, 3};
  switch (Style) {
  case psDash: return Dash;
  case psDot: return Dot;
  case psDashDot: return DashDot;
  case psDashDotDot: return DashDotDot;
  default: return {};
  }
}

// The "& 7" test works for negative sums too: X = 1, Y = 3 gives -2 & 7 = 6, so that cell stays
// blank, while (5, 5) and (3, 5) lie on the forward and backward diagonals.
bool HatchCell(TBrushStyle Hatch, int X, int Y) {
  switch (Hatch) {
  case bsHorizontal: return Y == 0;
  case bsVertical: return X == 0;
  case bsFDiagonal: return ((X - Y) & 7) == 0;
  case bsBDiagonal: return ((X + Y) & 7) == 0;
  case bsCross: return X == 0 || Y == 0;
  case bsDiagCross: return ((X - Y) & 7) == 0 || ((X + Y) & 7) == 0;
  default: return true;
  }
}

TPenOutline PenOutline(int64_t L, int64_t T, int64_t R, int64_t B, int32_t Width, bool Inside) {
  const int64_t W = Width;
  // The outside pen puts one pixel fewer before the outline than after it when the width is even:
  // width 4 gives Before 1 and After 2, and width 3 gives 1 and 1.
  const int64_t Before = Inside ? 0 : (W - 1) / 2, After = Inside ? 0 : W / 2;
  TPenOutline O;
  // With L = 0, R = 10, Width 4, outside: the cover runs from -1 to 12, and the centre line runs
  // from 1 to 10, half the width in from each cover edge.
  O.Left = double(L - Before) + W / 2.0;
  O.Top = double(T - Before) + W / 2.0;
  O.Right = double(R + After) - W / 2.0;
  O.Bottom = double(B + After) - W / 2.0;
  O.CoverLeft = L - Before;
  O.CoverTop = T - Before;
  O.CoverRight = R + After;
  O.CoverBottom = B + After;
  // A one-pixel box with a one-pixel pen gives Left = Right = 0.5, which is Solid.
  O.Solid = O.Right <= O.Left || O.Bottom <= O.Top;
  return O;
}

bool BoxGeometry(int64_t X1, int64_t Y1, int64_t X2, int64_t Y2, int64_t EW, int64_t EH,
                 bool IsEllipse, int32_t PenWidth, bool InsideFrame, TBoxGeometry& Box,
                 TPenOutline& Outline) {
  // This is the result when there is no pen or the pen is too wide: the plain pixel box with
  // square corners.
  Box = {double(X1), double(Y1), double(X2), double(Y2), 0, 0};
  // Corner ellipses can never be larger than the box itself.
  EW = std::clamp<int64_t>(EW, 0, X2 - X1);
  EH = std::clamp<int64_t>(EH, 0, Y2 - Y1);
  const bool Round = !IsEllipse && EW >= 2 && EH >= 2;
  double Rx = EW / 2.0, Ry = EH / 2.0;
  if (PenWidth > 0) {
    // The pen covers the outline pixels and, when wide, lies centred on them (inside the box
    // for psInsideFrame).
    Outline = PenOutline(X1, Y1, X2, Y2, PenWidth, InsideFrame);
    if (Outline.Solid) return false;
    Box.L = Outline.Left;
    Box.T = Outline.Top;
    Box.R = Outline.Right;
    Box.B = Outline.Bottom;
    // The stroke's centre line lies half a pen inside the corner ellipse: EW 10 with pen 4 gives
    // Rx 3, and EW up to the pen width gives square corners.
    Rx = std::max(0.0, (EW - PenWidth) / 2.0);
    Ry = std::max(0.0, (EH - PenWidth) / 2.0);
  }
  if (Round && Rx > 0 && Ry > 0) {
    Box.Rx = Rx;
    Box.Ry = Ry;
  }
  return true;
}

bool ArcShape(int64_t L, int64_t T, int64_t R, int64_t B, int64_t X3, int64_t Y3, int64_t X4,
              int64_t Y4, int32_t PenWidth, bool InsideFrame, TArcGeometry& Arc,
              TPenOutline& Outline) {
  // The ellipse the stroke runs on (see BoxGeometry), or the pixel box's own without a pen.
  double El = double(L), Et = double(T), Er = double(R), Eb = double(B);
  // Without a pen, Outline is left unwritten.
  if (PenWidth > 0) {
    Outline = PenOutline(L, T, R, B, PenWidth, InsideFrame);
    if (Outline.Solid) return false;
    El = Outline.Left;
    Et = Outline.Top;
    Er = Outline.Right;
    Eb = Outline.Bottom;
  }
  Arc = ArcGeometry(El, Et, Er, Eb, L, T, R, B, X3, Y3, X4, Y4);
  return true;
}

double TArcGeometry::StartAngle() const {
  // Dividing by the radii maps Start back to the unit circle; with y down, larger angles turn
  // clockwise on the screen.
  return std::atan2((Start.Y - Cy) / Ry, (Start.X - Cx) / Rx);
}

TArcGeometry ArcGeometry(double El, double Et, double Er, double Eb, int64_t L, int64_t T,
                         int64_t R, int64_t B, int64_t X3, int64_t Y3, int64_t X4, int64_t Y4) {
  using i128 = __int128;
  using ld = long double;
  TArcGeometry A;
  const ld Cx = (ld(El) + Er) / 2, Cy = (ld(Et) + Eb) / 2, Rx = (ld(Er) - El) / 2,
           Ry = (ld(Eb) - Et) / 2;
  A.Cx = double(Cx);
  A.Cy = double(Cy);
  A.Rx = double(Rx);
  A.Ry = double(Ry);
  // Directions from the centre to the radial points' pixel centres, doubled to stay integral
  // (y down); the raster canvas decides the sweep from the same vectors.
  const i128 Sx = i128(2) * X3 + 1 - L - R, Sy = i128(2) * Y3 + 1 - T - B;
  const i128 Ex = i128(2) * X4 + 1 - L - R, Ey = i128(2) * Y4 + 1 - T - B;
  const bool ZeroS = Sx == 0 && Sy == 0, ZeroE = Ex == 0 && Ey == 0;
  // Parallel rays (cross product 0) pointing the same way (dot product > 0) close the ellipse;
  // opposite rays give half of it.
  A.Full = ZeroS || ZeroE || (Sx * Ey - Sy * Ex == 0 && Sx * Ex + Sy * Ey > 0);
  // Scales the ray so (x/Rx)² + (y/Ry)² = 1 puts it on the ellipse; a zero ray, which has no
  // direction, gets the rightmost point.
  const auto OnEllipse = [&](i128 Dx, i128 Dy) {
    const ld Vx = static_cast<ld>(Dx), Vy = static_cast<ld>(Dy);
    const ld N = std::sqrt((Vx / Rx) * (Vx / Rx) + (Vy / Ry) * (Vy / Ry));
    if (N == 0) return TPointD{double(Cx + Rx), double(Cy)};
    return TPointD{double(Cx + Vx / N), double(Cy + Vy / N)};
  };
  A.Start = OnEllipse(Sx, Sy);
  A.End = A.Full ? A.Start : OnEllipse(Ex, Ey);
  if (A.Full) {
    A.Span = 2 * std::numbers::pi;
  } else {
    // Counter-clockwise on the screen, y pointing down: the angle in y-up terms grows.
    ld Span = std::atan2(-static_cast<ld>(Ey) / Ry, static_cast<ld>(Ex) / Rx) -
              std::atan2(-static_cast<ld>(Sy) / Ry, static_cast<ld>(Sx) / Rx);
    while (Span <= 0) Span += 2 * std::numbers::pi_v<ld>;
    A.Span = double(Span);
  }
  return A;
}

TImagePlacement PlaceStretch(int32_t PictureWidth, int32_t PictureHeight, double X0, double Y0,
                             double X1, double Y1, TStretchMode Mode) {
  // Smoothing applies only when shrinking along some axis: a 100-pixel-wide picture drawn 50 wide
  // is smoothed, one drawn 200 wide is not unless its height shrinks. fabs makes a mirrored box
  // count by its size.
  const bool Smooth = Mode == smAreaAverage &&
                      (std::fabs(X1 - X0) < PictureWidth || std::fabs(Y1 - Y0) < PictureHeight);
  return {0, 0, PictureWidth, PictureHeight, X0, Y0, X1, Y1, Smooth};
}

bool PlaceCopy(double Sx0, double Sy0, double Sx1, double Sy1, double Dx0, double Dy0,
               double Dx1, double Dy1, int32_t SourceWidth, int32_t SourceHeight,
               TStretchMode Mode, TImagePlacement& Placement) {
  // An empty source edge is rejected here, before MapX and MapY would divide by zero.
  if (Sx0 == Sx1 || Sy0 == Sy1) return false;
  // The conversion to int64 truncates toward zero, then the clamp keeps the edges on the picture.
  const int64_t L = std::clamp<int64_t>(int64_t(std::min(Sx0, Sx1)), 0, SourceWidth);
  const int64_t R = std::clamp<int64_t>(int64_t(std::max(Sx0, Sx1)), 0, SourceWidth);
  const int64_t T = std::clamp<int64_t>(int64_t(std::min(Sy0, Sy1)), 0, SourceHeight);
  const int64_t B = std::clamp<int64_t>(int64_t(std::max(Sy0, Sy1)), 0, SourceHeight);
  const auto MapX = [&](double S) { return Dx0 + (S - Sx0) * (Dx1 - Dx0) / (Sx1 - Sx0); };
  const auto MapY = [&](double S) { return Dy0 + (S - Sy0) * (Dy1 - Dy0) / (Sy1 - Sy0); };
  const bool Smooth =
      Mode == smAreaAverage &&
      (std::fabs(Dx1 - Dx0) < std::fabs(Sx1 - Sx0) || std::fabs(Dy1 - Dy0) < std::fabs(Sy1 - Sy0));
  // With Sx0 = -10, Sx1 = 40 onto Dx0 = 0, Dx1 = 100 and a width of 30: L = 0 and R = 30 map to 20
  // and 80. A reversed source keeps SL < SR but maps to X0 > X1, which mirrors the copy.
  Placement = {L, T, R, B, MapX(double(L)), MapY(double(T)), MapX(double(R)), MapY(double(B)),
               Smooth};
  return true;
}

} // namespace zef::vectorshapes

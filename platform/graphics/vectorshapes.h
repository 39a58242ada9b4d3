// Internal to the graphics layer, not part of its API: the geometry the vector canvases (SVG
// and PDF) share, so that both draw what the raster canvas draws. Coordinates are device
// pixels; pixel (x, y) is the unit square [x, x+1) x [y, y+1), so a one-pixel line through
// pixel centres lies at x + 0.5.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "graphics/canvas.h"
#include "graphics/drawtools.h"

namespace zef::vectorshapes {

struct TPointD {
  double X, Y;
};

// The on/off run lengths in pixels of a one-pixel pen's dash pattern (the raster canvas's);
// empty for styles that draw solid.
std::span<const double> DashLengths(TPenStyle Style);

// Whether cell (X, Y) of an 8 x 8 hatch, aligned to the surface, is painted (as the raster
// canvas paints hatches); every cell of a solid brush is.
bool HatchCell(TBrushStyle Hatch, int X, int Y);

// How far right and down of its pixel a wide pen's centre line runs: pens of even width sit
// half a pixel right and down of the centres, other pens on them.
inline double PenOffset(int32_t Width) { return Width > 1 && Width % 2 == 0 ? 1.0 : 0.5; }

// The centre line of a pen of Width through the device points P (neighbours differ). A
// one-pixel pen starts at the edge of the first pixel and stops at the edge of the left-out
// end pixel, half a step before the centres; a wider pen runs through the points offset by
// PenOffset (its round caps cover the ends).
template <class TPoint64>
std::vector<TPointD> PenPath(const std::vector<TPoint64>& P, int32_t Width) {
  std::vector<TPointD> Path;
  if (P.size() < 2) return Path;
  Path.reserve(P.size());
  if (Width <= 1) {
    const auto Half = [](const TPoint64& A, const TPoint64& B) {
      const double Steps = double(std::max(std::llabs(B.X - A.X), std::llabs(B.Y - A.Y)));
      return TPointD{0.5 * double(B.X - A.X) / Steps, 0.5 * double(B.Y - A.Y) / Steps};
    };
    const TPointD H0 = Half(P[0], P[1]);
    Path.push_back({double(P[0].X) + 0.5 - H0.X, double(P[0].Y) + 0.5 - H0.Y});
    for (std::size_t I = 1; I + 1 < P.size(); ++I)
      Path.push_back({double(P[I].X) + 0.5, double(P[I].Y) + 0.5});
    const TPointD Hn = Half(P[P.size() - 2], P.back());
    Path.push_back({double(P.back().X) + 0.5 - Hn.X, double(P.back().Y) + 0.5 - Hn.Y});
  } else {
    const double S = PenOffset(Width);
    for (const TPoint64& Q : P) Path.push_back({double(Q.X) + S, double(Q.Y) + S});
  }
  return Path;
}

// Where a pen of Width draws the outline of the pixel box L..R-1 by T..B-1 (L < R, T < B):
// the stroke's centre line (Left, Top)-(Right, Bottom), the pen lying centred on the outline
// pixels (inside the box for psInsideFrame), and the pixels it covers. When the pen is too
// wide for the box to keep an inside, Solid is set: the covered box is all pen.
struct TPenOutline {
  double Left, Top, Right, Bottom;
  int64_t CoverLeft, CoverTop, CoverRight, CoverBottom;
  bool Solid;
};
TPenOutline PenOutline(int64_t L, int64_t T, int64_t R, int64_t B, int32_t Width, bool Inside);

// The path a Rectangle, RoundRect or Ellipse of the pixel box X1..X2-1 by Y1..Y2-1 (X1 < X2,
// Y1 < Y2) takes, with corner ellipses of EW x EH pixels for a rounded box (IsEllipse false):
// the stroke's centre line for a pen of PenWidth (0: no pen), the pixel box itself without a
// pen; Rx and Ry are the corner radii of a rounded box (both positive) or 0. False when the
// pen is too wide for the box to keep an inside: Outline's cover box is then all pen.
struct TBoxGeometry {
  double L, T, R, B, Rx, Ry;
};
bool BoxGeometry(int64_t X1, int64_t Y1, int64_t X2, int64_t Y2, int64_t EW, int64_t EH,
                 bool IsEllipse, int32_t PenWidth, bool InsideFrame, TBoxGeometry& Box,
                 TPenOutline& Outline);

// An arc of the ellipse with centre (Cx, Cy) and radii Rx, Ry from Start counter-clockwise
// on the screen through Span radians (0 < Span <= 2 pi) to End. Full arcs (Span = 2 pi)
// start and end at the same point.
struct TArcGeometry {
  double Cx, Cy, Rx, Ry;
  TPointD Start, End;
  double Span;
  bool Full;
  // The angle of Start on the unit circle the ellipse is scaled from (y down).
  double StartAngle() const;
};
// The arc the raster canvas draws on the ellipse (El, Et)-(Er, Eb) from the ray towards the
// radial point (X3, Y3) to the ray towards (X4, Y4). The rays start at the centre of the
// pixel box L..R-1 by T..B-1 and aim at the radial points' pixel centres (device pixels);
// a radial point at the centre, or both rays alike, give the full ellipse.
TArcGeometry ArcGeometry(double El, double Et, double Er, double Eb, int64_t L, int64_t T,
                         int64_t R, int64_t B, int64_t X3, int64_t Y3, int64_t X4, int64_t Y4);

// The arc, pie or chord the raster canvas draws in the pixel box L..R-1 by T..B-1 (L < R,
// T < B) towards the radial points (X3, Y3) and (X4, Y4), on the stroke's centre line for a
// pen of PenWidth (0: no pen). False when the pen is too wide for the box to keep an inside:
// Outline's cover box is then all pen.
bool ArcShape(int64_t L, int64_t T, int64_t R, int64_t B, int64_t X3, int64_t Y3, int64_t X4,
              int64_t Y4, int32_t PenWidth, bool InsideFrame, TArcGeometry& Arc,
              TPenOutline& Outline);

// Where a picture goes: source pixels SL..SR-1 by ST..SB-1 stretched from (X0, Y0) to
// (X1, Y1) in device pixels (a far corner left of or above the near one mirrors it), with
// smoothing where the raster canvas averages (smAreaAverage when it shrinks; enlarging keeps
// the pixels sharp).
struct TImagePlacement {
  int64_t SL, ST, SR, SB;
  double X0, Y0, X1, Y1;
  bool Smooth;
};
// StretchDraw of a PictureWidth x PictureHeight picture onto the device box (X0, Y0)-(X1, Y1).
TImagePlacement PlaceStretch(int32_t PictureWidth, int32_t PictureHeight, double X0, double Y0,
                             double X1, double Y1, TStretchMode Mode);
// CopyRect from the source device box (Sx0, Sy0)-(Sx1, Sy1) of a SourceWidth x SourceHeight
// picture onto the device box (Dx0, Dy0)-(Dx1, Dy1): only the part of the source box on the
// picture is copied, to where the linear map between the boxes puts it. False when nothing
// is copied.
bool PlaceCopy(double Sx0, double Sy0, double Sx1, double Sy1, double Dx0, double Dy0,
               double Dx1, double Dy1, int32_t SourceWidth, int32_t SourceHeight,
               TStretchMode Mode, TImagePlacement& Placement);

} // namespace zef::vectorshapes

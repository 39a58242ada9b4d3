// Internal to the graphics layer, not part of its API: the cairo paths and strokes that the
// PDF canvas and the raster canvas's anti-aliased drawing share, so that both draw the same
// geometry (vectorshapes.h) the same way. Coordinates are device pixels.
#pragma once

#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "graphics/drawtools.h"
#include "graphics/vectorshapes.h"

namespace zef::cairopaths {

// Sets a colour $00BBGGRR (already resolved by ColorToRGB) as the context's source.
using TSetColor = void (*)(cairo_t* Cr, TColor Color);

// The part T0..T1 (0 <= T0 <= T1 <= 1) of the segment A-B within [-R, R] x [-R, R]; false
// when none of it is.
bool ClipSegment(vectorshapes::TPointD A, vectorshapes::TPointD B, double R, double& T0,
                 double& T1);

// The polygon P cut to [-R, R] x [-R, R] (Sutherland-Hodgman). The cut keeps what either fill
// rule paints inside the square, the square being convex.
std::vector<vectorshapes::TPointD> ClipPolygon(std::vector<vectorshapes::TPointD> P, double R);

// Adds the line through P to the current path, cut to [-Reach, Reach] x [-Reach, Reach], as
// pieces: EndPiece(Phase) is called after each piece with the dash position (pixels along the
// line from its start, plus Phase) where that piece starts.
template <class TEndPiece>
void LinePieces(cairo_t* Cr, const std::vector<vectorshapes::TPointD>& P, double Reach,
                double Phase, TEndPiece&& EndPiece);

// A rectangle L..R by T..B, with elliptic corners of radii Rx and Ry when both are positive,
// or the ellipse inscribed in it, as a closed subpath.
void BoxPath(cairo_t* Cr, double L, double T, double R, double B, double Rx, double Ry,
             bool IsEllipse);

// The arc A as an open subpath; with Pie it starts at the centre, with Close it is closed
// (pies and chords).
void ArcPath(cairo_t* Cr, const vectorshapes::TArcGeometry& A, bool Pie, bool Close);

// How a wide pen turns a corner of a path: round (lines and polygons, as a round pen drawn
// along them), or square (rectangles, whose aliased outline has square corners).
enum TCorners : uint8_t { crRound, crSquare };

// Strokes the current path and keeps it: a pen of Width pixels in Color, one-pixel pens with
// butt caps and mitred joins (limit 4), wider ones with round caps and Corners. A one-pixel
// pen of a dashed Style draws its dashes from the dash position Phase, over Gap unless it is
// clNone.
void StrokePath(cairo_t* Cr, TSetColor SetColor, TColor Color, TColor Gap, double Width,
                TPenStyle Style, double Phase, TCorners Corners = crRound);

// An 8 x 8 pattern of the hatch, aligned to device pixel (0, 0): Ink (cairo's native pixel,
// with its alpha) in the hatch's cells, transparent elsewhere. The caller destroys it.
cairo_pattern_t* HatchPattern(TBrushStyle Hatch, uint32_t Ink);

// ---- Template definitions ----

template <class TEndPiece>
void LinePieces(cairo_t* Cr, const std::vector<vectorshapes::TPointD>& P, double Reach,
                double Phase, TEndPiece&& EndPiece) {
  double PiecePhase = Phase;
  bool Open = false;
  const auto End = [&] {
    EndPiece(PiecePhase);
    Open = false;
  };
  for (std::size_t I = 0; I + 1 < P.size(); ++I) {
    const vectorshapes::TPointD A = P[I], B = P[I + 1];
    const double Length = std::hypot(B.X - A.X, B.Y - A.Y);
    double T0, T1;
    if (!ClipSegment(A, B, Reach, T0, T1)) {
      if (Open) End();
    } else {
      if (!Open || T0 > 0) {
        if (Open) End();
        cairo_move_to(Cr, A.X + T0 * (B.X - A.X), A.Y + T0 * (B.Y - A.Y));
        PiecePhase = Phase + T0 * Length;
        Open = true;
      }
      cairo_line_to(Cr, A.X + T1 * (B.X - A.X), A.Y + T1 * (B.Y - A.Y));
      if (T1 < 1) End();
    }
    Phase += Length;
  }
  if (Open) End();
}

} // namespace zef::cairopaths

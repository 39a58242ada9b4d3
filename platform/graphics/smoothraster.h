// Internal to the graphics layer, not part of its API: anti-aliased drawing on a bitmap's own
// pixels, behind TCanvas's Antialiasing setting: through a cairo image surface, and solid
// one-pixel lines by coverage of our own (the .cpp says why). TCanvas works out the geometry
// (device pixels, by the mapping canvas.h describes); this painter turns it into cairo paths
// (cairopaths.h) or coverage and keeps the bitmap's pixel rules afterwards.
//
// The bitmap's pixels ($00BBGGRR in a uint32_t, rows of Width pixels) are what cairo's
// CAIRO_FORMAT_RGB24 holds with red and blue exchanged; cairo blends each channel alike, so
// colours are handed to cairo with red and blue exchanged and the pixels need no conversion.
// cairo may leave its alpha byte set in RGB24 pixels and does not know our lower pixel
// formats: after each drawing the pixels it may have touched get their high byte cleared and
// are quantised to the bitmap's format.
//
// Geometry is given in the units of the bitmap's pixel ratio (pixels at ratio 1), clips in
// pixels; cairo's matrix scales the one to the other.
//
// One cairo surface and context are kept per painter and made again whenever the bitmap's
// pixel memory or size has changed (a resize reallocates it), so none outlives the pixels it
// was made for.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/bitmap.h"
#include "graphics/drawtools.h"
#include "graphics/vectorshapes.h"
#include "rtl/types.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace zef::raster {

// A pen stroke: colour (resolved, $00BBGGRR), the colour under dash gaps (or clNone), width in
// pixels and the dash style of a one-pixel pen (psSolid when it draws solid).
struct TSmoothStroke {
  TColor Color = clBlack;
  TColor Gap = clNone;
  int32_t Width = 1;
  TPenStyle Style = psSolid;
  friend bool operator==(const TSmoothStroke&, const TSmoothStroke&) = default;
};

// A fill: colour (resolved) and style (bsSolid or a hatch aligned to the bitmap).
struct TSmoothFill {
  TColor Color = clWhite;
  TBrushStyle Style = bsSolid;
};

struct TDevicePoint {
  int64_t X, Y;
  friend bool operator==(const TDevicePoint&, const TDevicePoint&) = default;
};

// cairo holds coordinates in 24.8 fixed point (about +-8 million): geometry is kept within
// this many pixels of the bitmap's corner. Lines and polygons are cut there exactly; the canvas
// draws boxes, ellipses and arcs that reach farther aliased.
inline constexpr double kSmoothReach = 4194304;

class TSmoothPainter {
public:
  TSmoothPainter();
  ~TSmoothPainter();
  TSmoothPainter(const TSmoothPainter&) = delete;
  TSmoothPainter& operator=(const TSmoothPainter&) = delete;

  // Whether cairo can draw on Target: its image surfaces hold at most 32767 pixels a side.
  static bool CanDraw(const TBitmap* Target);
  // How far from the corner geometry in Target's units may reach (kSmoothReach in pixels).
  static double ReachOf(const TBitmap* Target);

  // ---- Lines collected from LineTo ----
  // Consecutive segments are kept and drawn as one path, each connected run a subpath, so
  // that a million LineTo calls cost one stroke and the joins of a run are drawn once. The
  // cover of solid one-pixel lines may wait in part (DrawLinesWithin); it counts as kept.
  bool HasLines() const { return !FPoints.empty() || FWaiting; }
  // Whether a segment from A with Stroke within Clip may join the kept lines (which hold at
  // most kMaxKeptPoints points; a longer run is drawn in parts).
  static constexpr std::size_t kMaxKeptPoints = std::size_t(1) << 20;
  bool Continues(TDevicePoint A, const TSmoothStroke& Stroke, const TRect& Clip) const;
  // Keeps the segment A-B (A != B); Phase is the dash position at A, used when A starts a
  // new subpath.
  void AddLine(TDevicePoint A, TDevicePoint B, const TSmoothStroke& Stroke, const TRect& Clip,
               double Phase);
  // Draws the kept lines on Target and forgets them.
  void DrawLines(TBitmap* Target);
  // Draws the kept lines where they meet Region (device pixels), where something else is to
  // be drawn next; solid one-pixel lines keep the rest of their cover waiting (other lines
  // are drawn whole). The cover of lines drawn later adds to what waits, so that lines meet
  // and cross as they do within one drawing.
  void DrawLinesWithin(TBitmap* Target, const TRect& Region);

  // ---- Shapes, drawn at once; Clip in device pixels ----
  // A line of a pen through P (neighbours differ), dashes from Phase.
  void Polyline(TBitmap* Target, const TRect& Clip, const std::vector<TDevicePoint>& P,
                const TSmoothStroke& Stroke, double Phase);
  // A polygon through P (closed, even-odd fill; P may be changed); Fill or Pen may be null.
  void Polygon(TBitmap* Target, const TRect& Clip, std::vector<vectorshapes::TPointD>& P,
               const TSmoothFill* Fill, const TSmoothStroke* Pen);
  // A convex polygon through P filled with Fill up to the outer edge of a one-pixel outline (so
  // that neighbours meet without a seam), and Pen (solid, one pixel) on the edges whose bit is
  // set in Edges (bit I: the edge from P[I] to the next point), by exact area coverage in one
  // pass; a chosen edge's ends are mitred where a chosen edge beside it meets it, else end on
  // the unchosen edge's outline. A quadrilateral that is not convex is drawn as the two
  // triangles its (even-odd) fill covers, one whose corners lie on a line as a band along it.
  // False, drawing nothing, for any other polygon or pen.
  bool PolygonEdges(TBitmap* Target, const TRect& Clip, const std::vector<vectorshapes::TPointD>& P,
                    TColor Fill, const TSmoothStroke& Pen, uint32_t Edges);
  // A list of points kept for the caller's polygons, so that each does not allocate its own.
  std::vector<vectorshapes::TPointD>& PolygonPoints() { return FPolygonPoints; }
  // A rectangle (square corners), rounded rectangle or ellipse.
  void Box(TBitmap* Target, const TRect& Clip, const vectorshapes::TBoxGeometry& Box,
           bool IsEllipse, const TSmoothFill* Fill, const TSmoothStroke* Pen);
  void Arc(TBitmap* Target, const TRect& Clip, const vectorshapes::TArcGeometry& Arc, bool Pie,
           bool Close, const TSmoothFill* Fill, const TSmoothStroke* Pen);
  // The box L..R by T..B in Color (a shape whose pen leaves no inside).
  void PenBox(TBitmap* Target, const TRect& Clip, int64_t L, int64_t T, int64_t R, int64_t B,
              TColor Color);

private:
  struct TSubpath {
    std::size_t First;  // index into FPoints
    double Phase;       // dash position at its start
  };
  // The context for drawing on Target within Clip, or null when cairo cannot draw there.
  cairo_t* Begin(TBitmap* Target, const TRect& Clip);
  // Ends a drawing that touched at most the pixels of L..R by T..B (before the clip).
  void End(TBitmap* Target, double L, double T, double R, double B);
  void Release();
  // Adds the kept lines of a solid one-pixel pen to the waiting cover (see the .cpp).
  void CoverLines(TBitmap* Target);
  // Blends the waiting cover within Region (all that waits) and ends the waiting.
  void BlendWaiting(TBitmap* Target, const TRect& Region);
  class TCoverage;
  std::unique_ptr<TCoverage> FCoverage;
  bool FWaiting = false;  // FCoverage holds cover not yet blended, within FWaitingBox
  TRect FWaitingBox{0, 0, 0, 0};
  // Draws a convex polygon with a solid brush and a solid one-pixel pen (either may be null)
  // by exact area coverage (see the .cpp); false, drawing nothing, for any other polygon.
  bool FillConvex(TBitmap* Target, const TRect& Clip, const std::vector<vectorshapes::TPointD>& P,
                  const TSmoothFill* Fill, const TSmoothStroke* Pen);
  class TAreaCoverage;
  std::unique_ptr<TAreaCoverage> FArea;
  // Starts FArea's empty sums over Box (device pixels), the pen's only WithPen; false when Box
  // is empty.
  bool StartArea(const TRect& Box, bool WithPen);
  std::vector<vectorshapes::TPointD> FCorners, FOuter, FInner;  // FillConvex's outlines
  std::vector<vectorshapes::TPointD> FNormals;                   // and edge normals
  // PolygonEdges for the convex polygon FCorners (no two neighbours equal) with the chosen
  // edges FCornerEdges.
  void ConvexEdges(TBitmap* Target, const TRect& Clip, TColor Fill, const TSmoothStroke& Pen);
  // The same for corners all on one line; false, drawing nothing, when they are not.
  bool FlatEdges(TBitmap* Target, const TRect& Clip, TColor Fill, const TSmoothStroke& Pen);
  std::vector<uint8_t> FCornerEdges;                             // PolygonEdges's chosen edges
  std::vector<std::array<vectorshapes::TPointD, 4>> FBands;      // and their bands
  std::vector<vectorshapes::TPointD> FPolygonPoints;
  // Fills the current path by Rule and strokes it, wide pens turning Corners.
  void FillAndStroke(cairo_t* Cr, int Rule, uint8_t Corners, const TSmoothFill* Fill,
                     const TSmoothStroke* Pen);

  cairo_surface_t* FSurface = nullptr;
  cairo_t* FCr = nullptr;
  const uint32_t* FBits = nullptr;  // the pixels FSurface was made for
  int32_t FWidth = 0, FHeight = 0;
  TRect FClip{0, 0, -1, -1};        // the clip FCr holds
  double FScale = 1;                // the pixel ratio of the drawing under way

  std::vector<TDevicePoint> FPoints;
  std::vector<TSubpath> FSubpaths;
  TSmoothStroke FStroke;
  TRect FLinesClip;
  int64_t FMinX = 0, FMinY = 0, FMaxX = 0, FMaxY = 0;  // bounds of FPoints
};

} // namespace zef::raster

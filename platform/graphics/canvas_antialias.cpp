// TCanvas: anti-aliased lines, shapes and fills, drawn through cairo (smoothraster.h) on the
// geometry the vector canvases use (vectorshapes.h).
#include <algorithm>
#include <climits>
#include <cmath>

#include "graphics/canvas.h"
#include "graphics/smoothraster.h"
#include "graphics/vectorshapes.h"

namespace zef {

namespace vs = vectorshapes;
using raster::TDevicePoint;
using raster::TSmoothFill;
using raster::TSmoothStroke;

namespace {

// The colour a pen mode draws: black and white for those modes, else the tool's colour.
TColor ModeColor(TPenMode Mode, TColor C) {
  if (Mode == pmBlack) return clBlack;
  if (Mode == pmWhite) return clWhite;
  return ColorToRGB(C);
}

// The pen's stroke; Dashed when the shape draws a styled one-pixel pen dashed (over a solid
// brush's colour), as the aliased canvas does for lines, polygons and rectangles.
TSmoothStroke StrokeOf(const TPen& Pen, const TBrush& Brush, bool Dashed) {
  TSmoothStroke S;
  S.Color = ModeColor(Pen.Mode(), Pen.Color());
  S.Width = std::max<int32_t>(1, Pen.Width());
  S.Style = Dashed && S.Width <= 1 && !vs::DashLengths(Pen.Style()).empty() ? Pen.Style() : psSolid;
  S.Gap = S.Style != psSolid && Brush.Style() == bsSolid ? ModeColor(Pen.Mode(), Brush.Color()) : clNone;
  return S;
}

TSmoothFill FillOf(const TPen& Pen, const TBrush& Brush) {
  return {ModeColor(Pen.Mode(), Brush.Color()), Brush.Style()};
}

// Whether the values (in units of Target's pixel ratio) lie within cairo's reach.
bool WithinReach(const TBitmap* Target, std::initializer_list<int64_t> Values, int32_t PenWidth) {
  const double Reach = raster::TSmoothPainter::ReachOf(Target);
  return std::all_of(Values.begin(), Values.end(),
                     [PenWidth, Reach](int64_t V) { return std::fabs(double(V)) + PenWidth <= Reach; });
}

} // namespace

bool TCanvas::Smooth() const {
  if (!FAntialiasing) return false;
  const TPenMode M = FPen.Mode();
  return (M == pmCopy || M == pmBlack || M == pmWhite) && raster::TSmoothPainter::CanDraw(FTarget);
}

void TCanvas::SetAntialiasing(bool Value) {
  if (Value == FAntialiasing) return;
  Flush();
  FAntialiasing = Value;
}

// Kept lines and the bitmap's note of this canvas go together (the note is made with the first
// line, and a bitmap or another canvas that sees it has the lines drawn), so a canvas without
// lines touches its target not at all: it may outlive the bitmap.
void TCanvas::Flush() {
  if (!FSmooth || !FSmooth->HasLines()) return;
  if (FTarget->FPendingCanvas == this) FTarget->FPendingCanvas = nullptr;
  FSmooth->DrawLines(FTarget);
}

raster::TSmoothPainter& TCanvas::Painter() {
  if (!FSmooth) FSmooth = std::make_unique<raster::TSmoothPainter>();
  return *FSmooth;
}

// Segments are kept and drawn together (see TSmoothPainter); the bitmap learns that this
// canvas holds drawing back, so that nothing reads its pixels without it.
void TCanvas::SmoothLineTo(TPoint From, TPoint To) {
  const TDevicePoint A{int64_t(From.X) + FOrigin.X, int64_t(From.Y) + FOrigin.Y};
  const TDevicePoint B{int64_t(To.X) + FOrigin.X, int64_t(To.Y) + FOrigin.Y};
  if (A == B) return;
  const TSmoothStroke S = StrokeOf(FPen, FBrush, true);
  const TRect Clip = DeviceClip();
  raster::TSmoothPainter& P = Painter();
  if (P.HasLines() && !P.Continues(A, S, Clip)) Flush();
  if (FTarget->FPendingCanvas != this) {
    FTarget->DrawPending();  // another canvas's lines go first
    FTarget->FPendingCanvas = this;
  }
  P.AddLine(A, B, S, Clip, FSmoothPhase);
  const double Dx = double(B.X - A.X), Dy = double(B.Y - A.Y);
  FSmoothPhase += std::sqrt(Dx * Dx + Dy * Dy);
}

// A pen wider than one pixel (one-pixel polylines are LineTo calls).
void TCanvas::SmoothPolyline(const TPoint* Points, std::size_t Count) {
  Flush();
  std::vector<TDevicePoint> P;
  P.reserve(Count);
  for (std::size_t I = 0; I < Count; ++I) {
    const TDevicePoint Q{int64_t(Points[I].X) + FOrigin.X, int64_t(Points[I].Y) + FOrigin.Y};
    if (P.empty() || !(P.back() == Q)) P.push_back(Q);
  }
  if (P.size() >= 2) Painter().Polyline(FTarget, DeviceClip(), P, StrokeOf(FPen, FBrush, true), 0);
}

// Kept lines are drawn first only where the polygon may reach (lines elsewhere wait), so that
// many small polygons with lines between them (a surface's cells and its mesh) do not draw
// all kept lines each.
//
// With Edges (PolygonEdges), the polygon is drawn only when the painter can draw it in one pass
// (false otherwise, before anything is drawn but lines kept back).
bool TCanvas::SmoothPolygon(const TPoint* Points, std::size_t Count, const uint32_t* Edges) {
  const bool HasPen = FPen.Style() != psClear, HasFill = FBrush.Style() != bsClear;
  if (!HasPen && !HasFill) return true;
  // The vertices are pixel centres, shifted with the pen's centre line for even widths.
  const double Offset = HasPen ? vs::PenOffset(FPen.Width()) : 0.5;
  std::vector<vs::TPointD>& P = Painter().PolygonPoints();
  P.resize(Count);
  int64_t L = INT64_MAX, T = INT64_MAX, R = INT64_MIN, B = INT64_MIN;
  for (std::size_t I = 0; I < Count; ++I) {
    const int64_t X = int64_t(Points[I].X) + FOrigin.X, Y = int64_t(Points[I].Y) + FOrigin.Y;
    P[I] = {double(X) + Offset, double(Y) + Offset};
    L = std::min(L, X);
    R = std::max(R, X);
    T = std::min(T, Y);
    B = std::max(B, Y);
  }
  if (FSmooth && FSmooth->HasLines()) {
    // The pen's reach beyond the vertices' pixels: a one-pixel pen's mitre of four half
    // widths, or half a wider pen's width, and a pixel of cover.
    // The region is in pixels: units times the bitmap's pixel ratio.
    const int64_t M = FPen.Width() <= 1 ? 3 : FPen.Width() / 2 + 2;
    const double S = FTarget->PixelRatio();
    const auto Near = [S](int64_t V) {
      return int32_t(std::clamp<double>(std::floor(double(V) * S), INT32_MIN / 2, INT32_MAX / 2));
    };
    FSmooth->DrawLinesWithin(FTarget, TRect{Near(L - M), Near(T - M), Near(R + M + 1), Near(B + M + 1)});
    if (!FSmooth->HasLines() && FTarget->FPendingCanvas == this) FTarget->FPendingCanvas = nullptr;
  }
  // The polygon reads the bitmap's pixels, which would draw all waiting lines first: what
  // still waits lies where the polygon does not reach, and the bitmap learns of it again after.
  struct TWaitingAside {
    TBitmap& Target;
    TCanvas* Waiting;
    TWaitingAside(TBitmap& B, TCanvas* Self)
        : Target(B), Waiting(B.FPendingCanvas == Self ? Self : nullptr) {
      if (Waiting != nullptr) Target.FPendingCanvas = nullptr;
    }
    ~TWaitingAside() {
      if (Waiting != nullptr) Target.FPendingCanvas = Waiting;
    }
  } Aside(*FTarget, this);
  const TSmoothStroke S = StrokeOf(FPen, FBrush, true);
  const TSmoothFill F = FillOf(FPen, FBrush);
  if (Edges != nullptr)
    return Painter().PolygonEdges(FTarget, DeviceClip(), P, F.Color, S, *Edges);
  Painter().Polygon(FTarget, DeviceClip(), P, HasFill ? &F : nullptr, HasPen ? &S : nullptr);
  return true;
}

void TCanvas::PolygonEdges(const TPoint* Points, std::size_t Count, uint32_t Edges) {
  if (Count < 2) return;
  const TPenStyle PS = FPen.Style();
  if (Smooth() && Count >= 3 && FBrush.Style() == bsSolid && (PS == psSolid || PS == psClear) &&
      FPen.Width() <= 1) {
    const uint32_t Chosen = PS == psClear ? 0 : Edges;
    // The bounds of the vertices, so that far ones are left to the aliased canvas.
    int64_t L = INT64_MAX, T = INT64_MAX, R = INT64_MIN, B = INT64_MIN;
    for (std::size_t I = 0; I < Count; ++I) {
      L = std::min<int64_t>(L, int64_t(Points[I].X) + FOrigin.X);
      R = std::max<int64_t>(R, int64_t(Points[I].X) + FOrigin.X);
      T = std::min<int64_t>(T, int64_t(Points[I].Y) + FOrigin.Y);
      B = std::max<int64_t>(B, int64_t(Points[I].Y) + FOrigin.Y);
    }
    if (WithinReach(FTarget, {L, T, R, B}, 1)) {
      // A clear pen keeps the outline in the brush's colour (the pen style only picks the
      // edges); the stroke is built from a solid pen.
      const TPenStyle Kept = FPen.Style();
      FPen.SetStyle(psSolid);
      const bool Drawn = SmoothPolygon(Points, Count, &Chosen);
      FPen.SetStyle(Kept);
      if (Drawn) return;
    }
  }
  // Otherwise: the polygon outlined in the brush's colour, then the chosen edges as lines, each
  // with its end pixel where the next edge is not drawn.
  const TColor PenColor = FPen.Color();
  FPen.SetColor(FBrush.Color());
  Polygon(Points, Count);
  FPen.SetColor(PenColor);
  if (PS == psClear) return;
  const auto Chosen = [&](std::size_t I) { return I < 32 && ((Edges >> I) & 1) != 0; };
  for (std::size_t I = 0; I < Count; ++I) {
    if (!Chosen(I)) continue;
    const TPoint A = Points[I], B = Points[(I + 1) % Count];
    MoveTo(A.X, A.Y);
    LineTo(B.X, B.Y);
    if (!Chosen((I + 1) % Count)) LineTo(B.X + 1, B.Y);
  }
}

// Device box X1..X2-1 by Y1..Y2-1 (not empty). False when the aliased canvas draws it: a shape
// reaching too far for cairo, or a rectangle whose pixels are the aliased ones.
bool TCanvas::SmoothClosedShape(int64_t X1, int64_t Y1, int64_t X2, int64_t Y2, TShapeKind Kind, int64_t EW,
                                int64_t EH) {
  Flush();
  if (!WithinReach(FTarget, {X1, Y1, X2, Y2}, FPen.Width())) return false;
  // A rectangle of a solid pen and brush covers whole pixels, the aliased ones: the aliased
  // canvas draws them at a fraction of the cost of a path through cairo.
  const TPenStyle PS = FPen.Style();
  const TBrushStyle BS = FBrush.Style();
  if (Kind == skBox && (PS == psSolid || PS == psClear) && (BS == bsSolid || BS == bsClear)) return false;
  const bool HasPen = FPen.Style() != psClear, HasFill = FBrush.Style() != bsClear;
  if (!HasPen && !HasFill) return true;
  const TSmoothStroke S = StrokeOf(FPen, FBrush, Kind == skBox);
  const TSmoothFill F = FillOf(FPen, FBrush);
  vs::TBoxGeometry G;
  vs::TPenOutline O;
  if (!vs::BoxGeometry(X1, Y1, X2, Y2, Kind == skRoundRect ? EW : 0, Kind == skRoundRect ? EH : 0, Kind == skEllipse,
                       HasPen ? S.Width : 0, FPen.Style() == psInsideFrame, G, O))
    Painter().PenBox(FTarget, DeviceClip(), O.CoverLeft, O.CoverTop, O.CoverRight, O.CoverBottom, S.Color);
  else
    Painter().Box(FTarget, DeviceClip(), G, Kind == skEllipse, HasFill ? &F : nullptr, HasPen ? &S : nullptr);
  return true;
}

bool TCanvas::SmoothArcShape(TArcKind Kind, int64_t L, int64_t T, int64_t R, int64_t B, int64_t X3, int64_t Y3,
                             int64_t X4, int64_t Y4) {
  if (!WithinReach(FTarget, {L, T, R, B}, FPen.Width())) return false;
  Flush();
  const bool HasPen = FPen.Style() != psClear, HasFill = Kind != akArc && FBrush.Style() != bsClear;
  if (!HasPen && !HasFill) return true;
  const TSmoothStroke S = StrokeOf(FPen, FBrush, false);
  const TSmoothFill F = FillOf(FPen, FBrush);
  vs::TArcGeometry A;
  vs::TPenOutline O;
  if (!vs::ArcShape(L, T, R, B, X3, Y3, X4, Y4, HasPen ? S.Width : 0, FPen.Style() == psInsideFrame, A, O))
    Painter().PenBox(FTarget, DeviceClip(), O.CoverLeft, O.CoverTop, O.CoverRight, O.CoverBottom, S.Color);
  else
    Painter().Arc(FTarget, DeviceClip(), A, Kind == akPie, Kind != akArc, HasFill ? &F : nullptr,
                  HasPen ? &S : nullptr);
  return true;
}

} // namespace zef

// The cairo paths and strokes shared by the PDF canvas and anti-aliased raster drawing.
#include "graphics/cairopaths.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zef::cairopaths {

namespace vs = vectorshapes;

bool ClipSegment(vs::TPointD A, vs::TPointD B, double R, double& T0, double& T1) {
  T0 = 0;
  T1 = 1;
  const double From[2] = {A.X, A.Y}, Step[2] = {B.X - A.X, B.Y - A.Y};
  for (int K = 0; K < 2; ++K)
    for (const double Sign : {-1.0, 1.0}) {
      // Inside while Sign * (From + T Step) <= R.
      const double Room = R - Sign * From[K], Rate = Sign * Step[K];
      if (Rate == 0) {
        if (Room < 0) return false;
      } else if (Rate > 0) {
        T1 = std::min(T1, Room / Rate);
      } else {
        T0 = std::max(T0, Room / Rate);
      }
    }
  return T0 <= T1;
}

std::vector<vs::TPointD> ClipPolygon(std::vector<vs::TPointD> P, double R) {
  for (int Edge = 0; Edge < 4 && !P.empty(); ++Edge) {
    const bool OnX = Edge < 2;
    const double Limit = Edge % 2 == 0 ? -R : R;
    const auto Inside = [&](const vs::TPointD& Q) {
      const double V = OnX ? Q.X : Q.Y;
      return Edge % 2 == 0 ? V >= Limit : V <= Limit;
    };
    const auto Cross = [&](const vs::TPointD& A, const vs::TPointD& B) {
      const double T = OnX ? (Limit - A.X) / (B.X - A.X) : (Limit - A.Y) / (B.Y - A.Y);
      return vs::TPointD{A.X + T * (B.X - A.X), A.Y + T * (B.Y - A.Y)};
    };
    std::vector<vs::TPointD> Out;
    for (std::size_t I = 0; I < P.size(); ++I) {
      const vs::TPointD& Prev = P[(I + P.size() - 1) % P.size()];
      const vs::TPointD& Cur = P[I];
      if (Inside(Cur)) {
        if (!Inside(Prev)) Out.push_back(Cross(Prev, Cur));
        Out.push_back(Cur);
      } else if (Inside(Prev)) {
        Out.push_back(Cross(Prev, Cur));
      }
    }
    P = std::move(Out);
  }
  return P;
}

void BoxPath(cairo_t* Cr, double L, double T, double R, double B, double Rx, double Ry,
             bool IsEllipse) {
  if (!IsEllipse && !(Rx > 0 && Ry > 0)) {
    cairo_rectangle(Cr, L, T, R - L, B - T);
    return;
  }
  // An ellipse, or a rectangle with elliptic corners: unit-circle arcs scaled by the radii.
  if (IsEllipse) {
    Rx = (R - L) / 2;
    Ry = (B - T) / 2;
  }
  const double Pi = std::numbers::pi;
  const struct {
    double Cx, Cy, From;
  } Corners[] = {{R - Rx, T + Ry, -Pi / 2}, {R - Rx, B - Ry, 0}, {L + Rx, B - Ry, Pi / 2},
                 {L + Rx, T + Ry, Pi}};
  cairo_new_sub_path(Cr);
  for (const auto& C : Corners) {
    cairo_save(Cr);
    cairo_translate(Cr, C.Cx, C.Cy);
    cairo_scale(Cr, Rx, Ry);
    cairo_arc(Cr, 0, 0, 1, C.From, C.From + Pi / 2);
    cairo_restore(Cr);
  }
  cairo_close_path(Cr);
}

void ArcPath(cairo_t* Cr, const vs::TArcGeometry& A, bool Pie, bool Close) {
  if (Pie) cairo_move_to(Cr, A.Cx, A.Cy);
  else cairo_new_sub_path(Cr);
  // Counter-clockwise on the screen (y down) is cairo's negative direction.
  const double From = A.StartAngle();
  cairo_save(Cr);
  cairo_translate(Cr, A.Cx, A.Cy);
  cairo_scale(Cr, A.Rx, A.Ry);
  cairo_arc_negative(Cr, 0, 0, 1, From, From - A.Span);
  cairo_restore(Cr);
  if (Close) cairo_close_path(Cr);
}

void StrokePath(cairo_t* Cr, TSetColor SetColor, TColor Color, TColor Gap, double Width,
                TPenStyle Style, double Phase, TCorners Corners) {
  cairo_set_line_width(Cr, Width);
  const bool Thin = Width <= 1;
  cairo_set_line_cap(Cr, Thin ? CAIRO_LINE_CAP_BUTT : CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(Cr, Thin || Corners == crSquare ? CAIRO_LINE_JOIN_MITER : CAIRO_LINE_JOIN_ROUND);
  cairo_set_miter_limit(Cr, 4);
  const auto Dash = Width <= 1 ? vs::DashLengths(Style) : std::span<const double>();
  if (!Dash.empty() && Gap != clNone) {
    SetColor(Cr, Gap);
    cairo_stroke_preserve(Cr);
  }
  SetColor(Cr, Color);
  cairo_set_dash(Cr, Dash.data(), static_cast<int>(Dash.size()), Phase);
  cairo_stroke_preserve(Cr);
  cairo_set_dash(Cr, nullptr, 0, 0);
}

cairo_pattern_t* HatchPattern(TBrushStyle Hatch, uint32_t Ink) {
  cairo_surface_t* Cells = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
  cairo_surface_flush(Cells);
  unsigned char* Data = cairo_image_surface_get_data(Cells);
  const int Stride = cairo_image_surface_get_stride(Cells);
  if (Data != nullptr) {
    for (int Y = 0; Y < 8; ++Y) {
      auto* Row = reinterpret_cast<uint32_t*>(Data + Y * Stride);
      for (int X = 0; X < 8; ++X) Row[X] = vs::HatchCell(Hatch, X, Y) ? Ink : 0;
    }
  }
  cairo_surface_mark_dirty(Cells);
  cairo_pattern_t* Pattern = cairo_pattern_create_for_surface(Cells);
  cairo_pattern_set_extend(Pattern, CAIRO_EXTEND_REPEAT);
  cairo_pattern_set_filter(Pattern, CAIRO_FILTER_NEAREST);
  cairo_surface_destroy(Cells);
  return Pattern;
}

} // namespace zef::cairopaths

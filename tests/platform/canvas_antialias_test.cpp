// Anti-aliased drawing on the raster canvas, checked against cairo's own rendering of the
// paths the canvas's coordinate mapping describes, drawn here directly on a cairo surface.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <random>
#include <vector>

#include "graphics/canvas.h"
#include "rtl/streams.h"

namespace zef {
namespace {

constexpr int kW = 64, kH = 48;
constexpr TColor kBack = RGB(255, 240, 224);
constexpr TColor kInk = RGB(200, 30, 60);  // red and blue differ, so a swapped order shows
constexpr TColor kFill = RGB(40, 160, 90);

// The worst difference of any channel of any pixel (0..255) accepted between the canvas and
// cairo's rendering of the same path, for shapes cairo draws: one level, for a rounding of
// another route through cairo (the canvas builds ellipses from four quarter arcs where the
// reference draws one whole). Every such case agrees exactly with this machine's cairo 1.16.
constexpr int kTolerance = 1;
// Solid one-pixel lines are drawn by coverage of our own: each pixel column (row) takes the
// band's cover across the column's middle, and a segment's ends are cut square to its major
// axis where cairo cuts them square to the line and mitres the joins. Along a straight line
// that differs from cairo's exact area by up to 17 levels here (8 % of the 210 levels between
// ink and background); at the sharp vertices of a zigzag (60 degrees) by up to 42 (20 %).
// The line's weight stays within 1 % of cairo's either way.
constexpr int kLineTolerance = 20;
constexpr int kJoinTolerance = 45;
// Convex polygons with a solid brush and pen are covered by their exact area in each pixel
// (the pen's band likewise, mitred as cairo mitres it), where cairo samples the area on a few
// sub-rows of each pixel: against the area measured on a 32 x 32 grid a pixel of cairo's
// pentagon here is off by up to 16 levels, ours by 1. So ours and cairo's differ by that much.
constexpr int kAreaTolerance = 16;

// A kW x kH cairo picture on kBack, drawn as the canvas's header says our shapes map.
struct TReference {
  cairo_surface_t* Surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kW, kH);
  cairo_t* Cr = cairo_create(Surface);
  TReference() {
    SetColor(kBack);
    cairo_paint(Cr);
  }
  ~TReference() {
    cairo_destroy(Cr);
    cairo_surface_destroy(Surface);
  }
  void SetColor(TColor C) {
    cairo_set_source_rgb(Cr, GetRValue(C) / 255.0, GetGValue(C) / 255.0, GetBValue(C) / 255.0);
  }
  // One-pixel pens: butt ends, mitred joins (limit 4); wider ones round, but square at the
  // corners of rectangles.
  void Stroke(double Width, TColor C = kInk, bool SquareCorners = false) {
    cairo_set_line_width(Cr, Width);
    cairo_set_line_cap(Cr, Width <= 1 ? CAIRO_LINE_CAP_BUTT : CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(Cr, Width <= 1 || SquareCorners ? CAIRO_LINE_JOIN_MITER : CAIRO_LINE_JOIN_ROUND);
    cairo_set_miter_limit(Cr, 4);
    SetColor(C);
    cairo_stroke_preserve(Cr);
  }
  void Fill(bool EvenOdd = false) {
    cairo_set_fill_rule(Cr, EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    SetColor(kFill);
    cairo_fill_preserve(Cr);
  }
  // A one-pixel line through the pixel centres of P, from the edge of the first pixel to the
  // edge of the left-out last one (half a step of the major axis off the centres).
  void ThinPath(const std::vector<TPoint>& P) {
    const auto Half = [](TPoint A, TPoint B) {
      const double Steps = std::max(std::abs(B.X - A.X), std::abs(B.Y - A.Y));
      return std::pair{0.5 * (B.X - A.X) / Steps, 0.5 * (B.Y - A.Y) / Steps};
    };
    const auto [Hx, Hy] = Half(P[0], P[1]);
    cairo_move_to(Cr, P[0].X + 0.5 - Hx, P[0].Y + 0.5 - Hy);
    for (std::size_t I = 1; I + 1 < P.size(); ++I) cairo_line_to(Cr, P[I].X + 0.5, P[I].Y + 0.5);
    const auto [Ex, Ey] = Half(P[P.size() - 2], P.back());
    cairo_line_to(Cr, P.back().X + 0.5 - Ex, P.back().Y + 0.5 - Ey);
  }
  // A wide pen's centre line: through the centres, half a pixel right and down for even widths.
  void WidePath(const std::vector<TPoint>& P, int Width, bool Close = false) {
    const double S = Width % 2 == 0 ? 1.0 : 0.5;
    for (const TPoint& Q : P) cairo_line_to(Cr, Q.X + S, Q.Y + S);
    if (Close) cairo_close_path(Cr);
  }
  void EllipsePath(double L, double T, double R, double B) {
    cairo_save(Cr);
    cairo_translate(Cr, (L + R) / 2, (T + B) / 2);
    cairo_scale(Cr, (R - L) / 2, (B - T) / 2);
    cairo_arc(Cr, 0, 0, 1, 0, 2 * std::numbers::pi);
    cairo_restore(Cr);
    cairo_close_path(Cr);
  }
  void RoundRectPath(double L, double T, double R, double B, double Rx, double Ry) {
    const double Pi = std::numbers::pi;
    const double Corners[4][3] = {
        {R - Rx, T + Ry, -Pi / 2}, {R - Rx, B - Ry, 0}, {L + Rx, B - Ry, Pi / 2}, {L + Rx, T + Ry, Pi}};
    for (const auto& C : Corners) {
      cairo_save(Cr);
      cairo_translate(Cr, C[0], C[1]);
      cairo_scale(Cr, Rx, Ry);
      cairo_arc(Cr, 0, 0, 1, C[2], C[2] + Pi / 2);
      cairo_restore(Cr);
    }
    cairo_close_path(Cr);
  }
  // The arc on the ellipse L..R by T..B from the ray towards the pixel centre of S to the ray
  // towards that of E, counter-clockwise on the screen; the rays start at the centre of the
  // shape's pixel box BoxL..BoxR-1 by BoxT..BoxB-1.
  void ArcPath(double L, double T, double R, double B, TRect Box, TPoint S, TPoint E, bool Pie) {
    const double Cx = (L + R) / 2, Cy = (T + B) / 2, Rx = (R - L) / 2, Ry = (B - T) / 2;
    const double Bx = (Box.Left + Box.Right) / 2.0, By = (Box.Top + Box.Bottom) / 2.0;
    const double From = std::atan2((S.Y + 0.5 - By) / Ry, (S.X + 0.5 - Bx) / Rx);
    double To = std::atan2((E.Y + 0.5 - By) / Ry, (E.X + 0.5 - Bx) / Rx);
    while (To >= From) To -= 2 * std::numbers::pi;
    if (Pie) cairo_move_to(Cr, Cx, Cy);
    cairo_save(Cr);
    cairo_translate(Cr, Cx, Cy);
    cairo_scale(Cr, Rx, Ry);
    cairo_arc_negative(Cr, 0, 0, 1, From, To);
    cairo_restore(Cr);
  }
  TColor Pixel(int X, int Y) {
    cairo_surface_flush(Surface);
    const auto* Row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(Surface) +
                                                        Y * cairo_image_surface_get_stride(Surface));
    const uint32_t P = Row[X];
    return RGB(uint8_t(P >> 16), uint8_t(P >> 8), uint8_t(P));
  }
};

struct TDrawing {
  TBitmap Bmp{kW, kH};
  explicit TDrawing(bool Antialiased, const std::function<void(TCanvas&)>& Draw) {
    TCanvas& C = Bmp.Canvas();
    C.Brush().SetColor(kBack);
    C.FillRect({0, 0, kW, kH});
    C.SetAntialiasing(Antialiased);
    C.Pen().SetColor(kInk);
    C.Brush().SetColor(kFill);
    Draw(C);
  }
};

int ChannelDifference(TColor A, TColor B) {
  return std::max({std::abs(GetRValue(A) - GetRValue(B)), std::abs(GetGValue(A) - GetGValue(B)),
                   std::abs(GetBValue(A) - GetBValue(B))});
}

struct TCase {
  const char* Name;
  std::function<void(TCanvas&)> Draw;
  std::function<void(TReference&)> Reference;
  bool PixelAligned;  // nothing to blend: the anti-aliased pixels are the aliased ones
  int Tolerance = kTolerance;
};

const std::vector<TPoint> kZigzag{{5, 40}, {20, 8}, {35, 38}, {55, 10}};
const std::vector<TPoint> kWide{{8, 38}, {30, 10}, {56, 36}};
const std::vector<TPoint> kStar{{32, 3}, {45, 44}, {10, 16}, {54, 16}, {19, 44}};
const std::vector<TPoint> kPentagon{{30, 3}, {58, 20}, {48, 45}, {12, 44}, {4, 18}};
// Thinner than the pen, with a corner sharper than the mitre limit.
const std::vector<TPoint> kSliver{{4, 30}, {60, 25}, {58, 33}};
constexpr TRect kBox{6, 5, 58, 43};
constexpr TPoint kFrom{60, 5}, kTo{2, 40};

void Pen(TCanvas& C, int Width, TPenStyle Style = psSolid) {
  C.Pen().SetWidth(Width);
  C.Pen().SetStyle(Style);
}

const std::vector<TCase>& Cases() {
  static const std::vector<TCase> Table{
      {"line, width 1",
       [](TCanvas& C) { C.MoveTo(3, 4); C.LineTo(50, 21); },
       [](TReference& R) { R.ThinPath({{3, 4}, {50, 21}}); R.Stroke(1); }, false, kLineTolerance},
      {"steep line, width 1",
       [](TCanvas& C) { C.MoveTo(40, 2); C.LineTo(27, 45); },
       [](TReference& R) { R.ThinPath({{40, 2}, {27, 45}}); R.Stroke(1); }, false, kLineTolerance},
      {"LineTo run, width 1, mitred joins",
       [](TCanvas& C) { C.MoveTo(5, 40); for (TPoint P : kZigzag) C.LineTo(P.X, P.Y); },
       [](TReference& R) { R.ThinPath(kZigzag); R.Stroke(1); }, false, kJoinTolerance},
      {"polyline, width 3, round joins and caps",
       [](TCanvas& C) { Pen(C, 3); C.Polyline(kZigzag); },
       [](TReference& R) { R.WidePath(kZigzag, 3); R.Stroke(3); }, false},
      {"polyline, width 10",
       [](TCanvas& C) { Pen(C, 10); C.Polyline(kWide); },
       [](TReference& R) { R.WidePath(kWide, 10); R.Stroke(10); }, false},
      {"dashes carried from LineTo to LineTo",
       [](TCanvas& C) {
         Pen(C, 1, psDash);
         C.Brush().SetStyle(bsClear);
         C.MoveTo(2, 5); C.LineTo(30, 20); C.LineTo(60, 8); C.LineTo(10, 44);
       },
       [](TReference& R) {
         const double Dash[] = {18, 6};
         cairo_set_dash(R.Cr, Dash, 2, 0);
         R.ThinPath({{2, 5}, {30, 20}, {60, 8}, {10, 44}});
         R.Stroke(1);
       }, false},
      {"dots over a solid brush",
       [](TCanvas& C) { Pen(C, 1, psDot); C.MoveTo(4, 44); C.LineTo(60, 3); },
       [](TReference& R) {
         R.ThinPath({{4, 44}, {60, 3}});
         R.Stroke(1, kFill);
         const double Dot[] = {3, 3};
         cairo_set_dash(R.Cr, Dot, 2, 0);
         R.Stroke(1);
       }, false},
      {"rectangle, width 1",
       [](TCanvas& C) { C.Rectangle(kBox); },
       [](TReference& R) { cairo_rectangle(R.Cr, 6.5, 5.5, 51, 37); R.Fill(); R.Stroke(1); }, true},
      {"rectangle, width 3",
       [](TCanvas& C) { Pen(C, 3); C.Rectangle(kBox); },
       [](TReference& R) { cairo_rectangle(R.Cr, 6.5, 5.5, 51, 37); R.Fill(); R.Stroke(3, kInk, true); }, true},
      {"rectangle, width 10 (the pen centred on the outline pixels)",
       [](TCanvas& C) { Pen(C, 10); C.Rectangle(kBox); },
       [](TReference& R) { cairo_rectangle(R.Cr, 7, 6, 51, 37); R.Fill(); R.Stroke(10, kInk, true); }, true},
      {"round rectangle, width 1",
       [](TCanvas& C) { C.RoundRect(6, 5, 58, 43, 20, 14); },
       [](TReference& R) { R.RoundRectPath(6.5, 5.5, 57.5, 42.5, 9.5, 6.5); R.Fill(); R.Stroke(1); }, false},
      {"round rectangle, width 3",
       [](TCanvas& C) { Pen(C, 3); C.RoundRect(6, 5, 58, 43, 20, 14); },
       [](TReference& R) { R.RoundRectPath(6.5, 5.5, 57.5, 42.5, 8.5, 5.5); R.Fill(); R.Stroke(3); }, false},
      {"ellipse, width 1",
       [](TCanvas& C) { C.Ellipse(kBox); },
       [](TReference& R) { R.EllipsePath(6.5, 5.5, 57.5, 42.5); R.Fill(); R.Stroke(1); }, false},
      {"ellipse, width 3",
       [](TCanvas& C) { Pen(C, 3); C.Ellipse(kBox); },
       [](TReference& R) { R.EllipsePath(6.5, 5.5, 57.5, 42.5); R.Fill(); R.Stroke(3); }, false},
      {"ellipse, width 10",
       [](TCanvas& C) { Pen(C, 10); C.Ellipse(kBox); },
       [](TReference& R) { R.EllipsePath(7, 6, 58, 43); R.Fill(); R.Stroke(10); }, false},
      {"ellipse without a pen",
       [](TCanvas& C) { C.Pen().SetStyle(psClear); C.Ellipse(kBox); },
       [](TReference& R) { R.EllipsePath(6, 5, 58, 43); R.Fill(); }, false},
      {"arc, width 1",
       [](TCanvas& C) { C.Arc(6, 5, 58, 43, kFrom.X, kFrom.Y, kTo.X, kTo.Y); },
       [](TReference& R) { R.ArcPath(6.5, 5.5, 57.5, 42.5, kBox, kFrom, kTo, false); R.Stroke(1); }, false},
      {"arc, width 3",
       [](TCanvas& C) { Pen(C, 3); C.Arc(6, 5, 58, 43, kFrom.X, kFrom.Y, kTo.X, kTo.Y); },
       [](TReference& R) { R.ArcPath(6.5, 5.5, 57.5, 42.5, kBox, kFrom, kTo, false); R.Stroke(3); }, false},
      {"pie, width 1",
       [](TCanvas& C) { C.Pie(6, 5, 58, 43, kFrom.X, kFrom.Y, kTo.X, kTo.Y); },
       [](TReference& R) {
         R.ArcPath(6.5, 5.5, 57.5, 42.5, kBox, kFrom, kTo, true);
         cairo_close_path(R.Cr);
         R.Fill();
         R.Stroke(1);
       }, false},
      {"chord, width 3",
       [](TCanvas& C) { Pen(C, 3); C.Chord(6, 5, 58, 43, kTo.X, kTo.Y, kFrom.X, kFrom.Y); },
       [](TReference& R) {
         R.ArcPath(6.5, 5.5, 57.5, 42.5, kBox, kTo, kFrom, false);
         cairo_close_path(R.Cr);
         R.Fill();
         R.Stroke(3);
       }, false},
      {"polygon, width 1, even-odd",
       [](TCanvas& C) { C.Polygon(kStar); },
       [](TReference& R) { R.WidePath(kStar, 1, true); R.Fill(true); R.Stroke(1); }, false},
      {"polygon, width 3",
       [](TCanvas& C) { Pen(C, 3); C.Polygon(kStar); },
       [](TReference& R) { R.WidePath(kStar, 3, true); R.Fill(true); R.Stroke(3); }, false},
      {"convex polygon, width 1 (exact area coverage)",
       [](TCanvas& C) { C.Polygon(kPentagon); },
       [](TReference& R) { R.WidePath(kPentagon, 1, true); R.Fill(); R.Stroke(1); }, false,
       kAreaTolerance},
      {"convex polygon without a pen",
       [](TCanvas& C) { C.Pen().SetStyle(psClear); C.Polygon(kPentagon); },
       [](TReference& R) { R.WidePath(kPentagon, 1, true); R.Fill(); }, false, kAreaTolerance},
      {"convex sliver, width 1",
       [](TCanvas& C) { C.Polygon(kSliver); },
       [](TReference& R) { R.WidePath(kSliver, 1, true); R.Fill(); R.Stroke(1); }, false,
       kAreaTolerance},
  };
  return Table;
}

TEST(CanvasAntialias, PrimitivesMatchCairosRenderingOfTheMappedPaths) {
  int Worst = 0;
  for (const TCase& K : Cases()) {
    SCOPED_TRACE(K.Name);
    const TDrawing Smooth(true, K.Draw), Aliased(false, K.Draw);
    TReference Ref;
    K.Reference(Ref);
    int CaseWorst = 0, Blended = 0, Different = 0;
    for (int Y = 0; Y < kH; ++Y)
      for (int X = 0; X < kW; ++X) {
        const TColor P = Smooth.Bmp.GetPixel(X, Y);
        CaseWorst = std::max(CaseWorst, ChannelDifference(P, Ref.Pixel(X, Y)));
        Blended += P != kBack && P != kInk && P != kFill;
        Different += P != Aliased.Bmp.GetPixel(X, Y);
      }
    EXPECT_LE(CaseWorst, K.Tolerance);
    // The line weight: the ink of all pixels (how much darker than the background they are)
    // within 1 % of the reference's.
    long InkOurs = 0, InkRef = 0;
    for (int Y = 0; Y < kH; ++Y)
      for (int X = 0; X < kW; ++X) {
        InkOurs += GetGValue(kBack) - GetGValue(Smooth.Bmp.GetPixel(X, Y));
        InkRef += GetGValue(kBack) - GetGValue(Ref.Pixel(X, Y));
      }
    EXPECT_LE(std::abs(InkOurs - InkRef), InkRef / 100);
    Worst = std::max(Worst, CaseWorst);
    if (K.PixelAligned) {
      EXPECT_EQ(Different, 0);
      EXPECT_EQ(Blended, 0);
    } else {
      // Coverage is used: edge pixels are blends, unlike any aliased pixel.
      EXPECT_GT(Blended, 10);
      EXPECT_GT(Different, 10);
    }
  }
  RecordProperty("WorstChannelDifference", Worst);
}

TEST(CanvasAntialias, ConvexPolygonsCoverEachPixelByTheirArea) {
  // Black on white without a pen: each pixel is as dark as the part of it the polygon (its
  // vertices the pixel centres) covers, measured here on a 32 x 32 grid of samples.
  for (const auto* Shape : {&kPentagon, &kSliver}) {
    const TDrawing Smooth(true, [&](TCanvas& C) {
      C.Brush().SetColor(clWhite);
      C.FillRect({0, 0, kW, kH});
      C.Pen().SetStyle(psClear);
      C.Brush().SetColor(clBlack);
      C.Polygon(*Shape);
    });
    const std::vector<TPoint>& P = *Shape;
    const auto Inside = [&](double X, double Y) {
      bool In = false;
      for (std::size_t I = 0, J = P.size() - 1; I < P.size(); J = I++) {
        const double XI = P[I].X + 0.5, YI = P[I].Y + 0.5, XJ = P[J].X + 0.5, YJ = P[J].Y + 0.5;
        if ((YI > Y) != (YJ > Y) && X < (XJ - XI) * (Y - YI) / (YJ - YI) + XI) In = !In;
      }
      return In;
    };
    int Worst = 0;
    for (int Y = 0; Y < kH; ++Y)
      for (int X = 0; X < kW; ++X) {
        constexpr int K = 32;
        int N = 0;
        for (int A = 0; A < K; ++A)
          for (int B = 0; B < K; ++B) N += Inside(X + (A + 0.5) / K, Y + (B + 0.5) / K);
        const int Expected = 255 - int(std::lround(255.0 * N / (K * K)));
        Worst = std::max(Worst, std::abs(int(GetGValue(Smooth.Bmp.GetPixel(X, Y))) - Expected));
      }
    EXPECT_LE(Worst, 2);
  }
}

// A slanted mesh of 3 x 3 cells drawn as a surface plot draws it, from the top row down and
// each row from the left: each cell fills and outlines itself in its colour and draws the mesh
// on the edges it shares with cells drawn before it, and on the outer edges no later cell
// draws. Every edge is then drawn once: the mesh looks like cairo's stroke of all its lines as
// one path over the filled surface (where lines cross, their union is covered once), not like
// lines laid twice. With no edge chosen, the cell is the polygon outlined in its own colour.
TEST(CanvasAntialias, PolygonEdgesDrawEachMeshLineOnce) {
  const auto Corner = [](int I, int J) { return TPoint{6 + 12 * I + 3 * J, 4 + 3 * I + 9 * J}; };
  const TDrawing Mesh(true, [&](TCanvas& C) {
    C.Brush().SetColor(clWhite);
    for (int J = 0; J < 3; ++J)
      for (int I = 0; I < 3; ++I) {
        const TPoint Q[4] = {Corner(I, J), Corner(I + 1, J), Corner(I + 1, J + 1), Corner(I, J + 1)};
        // Edge 0 the top, 1 the right, 2 the bottom, 3 the left.
        const uint32_t Edges = 1u | 8u | (I == 2 ? 2u : 0u) | (J == 2 ? 4u : 0u);
        C.PolygonEdges(Q, 4, Edges);
      }
  });
  TReference Ref;
  const auto At = [&](TPoint P) { return std::pair{P.X + 0.5, P.Y + 0.5}; };
  for (const TPoint P : {Corner(0, 0), Corner(3, 0), Corner(3, 3), Corner(0, 3)}) {
    const auto [X, Y] = At(P);
    cairo_line_to(Ref.Cr, X, Y);
  }
  cairo_close_path(Ref.Cr);
  Ref.SetColor(clWhite);
  cairo_fill_preserve(Ref.Cr);
  for (int K = 1; K < 3; ++K) {
    for (const auto& [A, B] : {std::pair{Corner(K, 0), Corner(K, 3)}, std::pair{Corner(0, K), Corner(3, K)}}) {
      const auto [X0, Y0] = At(A);
      const auto [X1, Y1] = At(B);
      cairo_move_to(Ref.Cr, X0, Y0);
      cairo_line_to(Ref.Cr, X1, Y1);
    }
  }
  Ref.Stroke(1);
  int Worst = 0;
  long InkOurs = 0, InkRef = 0;
  for (int Y = 0; Y < kH; ++Y)
    for (int X = 0; X < kW; ++X) {
      Worst = std::max(Worst, ChannelDifference(Mesh.Bmp.GetPixel(X, Y), Ref.Pixel(X, Y)));
      InkOurs += 255 - GetGValue(Mesh.Bmp.GetPixel(X, Y));
      InkRef += 255 - GetGValue(Ref.Pixel(X, Y));
    }
  EXPECT_LE(Worst, kAreaTolerance);
  EXPECT_LE(std::abs(InkOurs - InkRef), InkRef / 50);
  RecordProperty("MeshWorstChannelDifference", Worst);

  // Quadrilaterals that are not convex (a cell of a surface seen from the side, concave or
  // crossed) are drawn too, as the two triangles their fill covers: like cairo's even-odd fill
  // and stroke of the same path but at a few corner pixels (where the triangles part the
  // joins of two edges, and at the sharp tip, where overlapping bands add up), with the same
  // weight of ink.
  for (const std::vector<TPoint>& Q : {std::vector<TPoint>{{6, 6}, {56, 10}, {24, 20}, {10, 40}},
                                       std::vector<TPoint>{{6, 6}, {56, 40}, {56, 8}, {8, 42}}}) {
    const TDrawing Drawn(true, [&](TCanvas& C) { C.PolygonEdges(Q.data(), Q.size(), 0xF); });
    TReference R;
    for (const TPoint& P : Q) cairo_line_to(R.Cr, P.X + 0.5, P.Y + 0.5);
    cairo_close_path(R.Cr);
    R.Fill(true);
    R.Stroke(1);
    int Far = 0;
    long QuadInk = 0, QuadInkRef = 0;
    for (int Y = 0; Y < kH; ++Y)
      for (int X = 0; X < kW; ++X) {
        Far += ChannelDifference(Drawn.Bmp.GetPixel(X, Y), R.Pixel(X, Y)) > kAreaTolerance;
        QuadInk += GetGValue(kBack) - GetGValue(Drawn.Bmp.GetPixel(X, Y));
        QuadInkRef += GetGValue(kBack) - GetGValue(R.Pixel(X, Y));
      }
    EXPECT_LE(Far, 12);  // of some 700 pixels inked
    EXPECT_LE(std::abs(QuadInk - QuadInkRef), QuadInkRef / 100);
  }

  // A cell whose corners lie on one line (seen edge-on) is a line: of the pen's colour along
  // the chosen edge, of the fill's along the rest.
  const std::vector<TPoint> Flat{{10, 10}, {30, 20}, {50, 30}, {30, 20}};
  const TDrawing Edge(true, [&](TCanvas& C) { C.PolygonEdges(Flat.data(), Flat.size(), 1); });
  // (The pixels on the slanted line are covered but for their corners.)
  EXPECT_LT(ChannelDifference(Edge.Bmp.GetPixel(20, 15), kInk), 40);
  EXPECT_LT(ChannelDifference(Edge.Bmp.GetPixel(40, 25), kFill), 40);
  EXPECT_EQ(Edge.Bmp.GetPixel(20, 25), kBack);

  const std::vector<TPoint>& P = kPentagon;
  const TDrawing NoEdges(true, [&](TCanvas& C) { C.PolygonEdges(P.data(), P.size(), 0); });
  const TDrawing Outlined(true, [&](TCanvas& C) {
    C.Pen().SetColor(kFill);
    C.Polygon(P);
  });
  for (int Y = 0; Y < kH; ++Y)
    for (int X = 0; X < kW; ++X) ASSERT_EQ(NoEdges.Bmp.GetPixel(X, Y), Outlined.Bmp.GetPixel(X, Y)) << X << "," << Y;
}

TEST(CanvasAntialias, AxisAlignedLinesSetTheAliasedPixelsExactly) {
  const auto Draw = [](TCanvas& C) {
    C.MoveTo(3, 3);
    C.LineTo(40, 3);
    C.LineTo(40, 30);
    C.LineTo(10, 30);
    C.MoveTo(50, 40);
    C.LineTo(50, 5);
  };
  const TDrawing Smooth(true, Draw), Aliased(false, Draw);
  for (int Y = 0; Y < kH; ++Y)
    for (int X = 0; X < kW; ++X) ASSERT_EQ(Smooth.Bmp.GetPixel(X, Y), Aliased.Bmp.GetPixel(X, Y)) << X << "," << Y;
}

TEST(CanvasAntialias, WhatMustHitExactPixelsStaysAliased) {
  const auto Draw = [](TCanvas& C) {
    C.Pen().SetMode(pmXor);
    C.Ellipse(kBox);
    C.MoveTo(2, 3);
    C.LineTo(60, 40);
    C.Pen().SetMode(pmCopy);
    C.FrameRect({4, 4, 30, 20});
    C.FillRect({40, 30, 50, 45});
    C.Brush().SetColor(clYellow);
    C.FloodFill(1, 1, kBack, fsSurface);
    C.SetPixels(2, 2, clBlue);
    C.TextOut(10, 10, "Ag");
  };
  const TDrawing Smooth(true, Draw), Aliased(false, Draw);
  EXPECT_TRUE(std::equal(Smooth.Bmp.Bits(), Smooth.Bmp.Bits() + kW * kH, Aliased.Bmp.Bits()));
  // Xor stays its own inverse.
  TDrawing Twice(true, [](TCanvas& C) {
    C.Pen().SetMode(pmXor);
    for (int K = 0; K < 2; ++K) {
      C.Ellipse(kBox);
      C.Polygon(kStar);
    }
  });
  for (int Y = 0; Y < kH; ++Y)
    for (int X = 0; X < kW; ++X) ASSERT_EQ(Twice.Bmp.GetPixel(X, Y), kBack);
}

TEST(CanvasAntialias, ClipAndOriginApply) {
  const auto Whole = [](TCanvas& C) {
    C.Polyline(kZigzag);
    C.Pen().SetWidth(3);
    C.Ellipse(kBox);
    C.Polyline(kWide);
  };
  const TDrawing Full(true, Whole);
  const TRect Clip{15, 10, 40, 30};
  const TDrawing Clipped(true, [&](TCanvas& C) {
    C.SetOrigin({4, -3});
    C.SetClipRect({Clip.Left - 4, Clip.Top + 3, Clip.Right - 4, Clip.Bottom + 3});
    const auto Shifted = [](const std::vector<TPoint>& Points) {
      std::vector<TPoint> R;
      for (TPoint P : Points) R.push_back({P.X - 4, P.Y + 3});
      return R;
    };
    C.Polyline(Shifted(kZigzag));
    C.Pen().SetWidth(3);
    C.Ellipse(kBox.Left - 4, kBox.Top + 3, kBox.Right - 4, kBox.Bottom + 3);
    C.Polyline(Shifted(kWide));
  });
  for (int Y = 0; Y < kH; ++Y)
    for (int X = 0; X < kW; ++X) {
      const bool Inside = X >= Clip.Left && X < Clip.Right && Y >= Clip.Top && Y < Clip.Bottom;
      // cairo blends a clipped drawing by another route, which may round each of the four
      // layers here (thin line, fill, outline, wide line) a level differently.
      if (Inside) ASSERT_LE(ChannelDifference(Clipped.Bmp.GetPixel(X, Y), Full.Bmp.GetPixel(X, Y)), 4) << X << "," << Y;
      else ASSERT_EQ(Clipped.Bmp.GetPixel(X, Y), kBack) << X << "," << Y;
    }
}

TEST(CanvasAntialias, ConvexPolygonsAcrossTheClipStayInside) {
  // Many small convex polygons (the exact-area path) at random places around and across the
  // clip's and the picture's edges, some of them slivers: nothing is drawn outside the clip,
  // and nothing is written outside the picture (which the sanitizers watch).
  const TRect Clip{10, 8, 50, 36};
  std::mt19937 Rng(20261214);
  std::uniform_real_distribution<double> Where(-12, kW + 12), Size(0.2, 9);
  const TDrawing Drawn(true, [&](TCanvas& C) {
    C.SetClipRect(Clip);
    for (int I = 0; I < 4000; ++I) {
      const double X = Where(Rng), Y = Where(Rng) * kH / kW, W = Size(Rng), H = Size(Rng);
      const std::vector<TPoint> Quad{{int32_t(X), int32_t(Y)},
                                     {int32_t(X + W), int32_t(Y + H / 3)},
                                     {int32_t(X + W * 0.8), int32_t(Y + H)},
                                     {int32_t(X - W / 4), int32_t(Y + H * 0.7)}};
      C.Pen().SetStyle(I % 3 == 0 ? psClear : psSolid);
      C.Polygon(Quad);
    }
  });
  int Inked = 0;
  for (int Y = 0; Y < kH; ++Y)
    for (int X = 0; X < kW; ++X) {
      const bool Inside = X >= Clip.Left && X < Clip.Right && Y >= Clip.Top && Y < Clip.Bottom;
      if (!Inside) {
        ASSERT_EQ(Drawn.Bmp.GetPixel(X, Y), kBack) << X << "," << Y;
      }
      Inked += Inside && Drawn.Bmp.GetPixel(X, Y) != kBack;
    }
  EXPECT_GT(Inked, 500);
}

TEST(CanvasAntialias, FarGeometryIsCutNotWrapped) {
  // cairo's fixed-point coordinates would wrap these around; the lines are cut to the picture
  // and keep their direction, the far shapes are drawn aliased.
  const auto Far = [](TCanvas& C) {
    C.MoveTo(-2000000000, 10);
    C.LineTo(2000000000, 10);
    C.Pen().SetWidth(3);
    const TPoint Wide[] = {{-2000000000, 30}, {2000000000, 30}};
    C.Polyline(Wide, 2);
    C.Pen().SetWidth(1);
    C.Brush().SetStyle(bsClear);
    C.Ellipse(-2000000000, -2000000000, 2000000000, 40);
  };
  const TDrawing Smooth(true, Far), Aliased(false, Far);
  for (int X = 0; X < kW; ++X) {
    ASSERT_EQ(Smooth.Bmp.GetPixel(X, 10), kInk) << X;
    ASSERT_EQ(Smooth.Bmp.GetPixel(X, 9), kBack) << X;
    ASSERT_EQ(Smooth.Bmp.GetPixel(X, 30), kInk) << X;
    ASSERT_EQ(Smooth.Bmp.GetPixel(X, 39), Aliased.Bmp.GetPixel(X, 39)) << X;
  }
}

TEST(CanvasAntialias, HeldBackLinesAreDrawnBeforeAnyoneSeesThePixels) {
  TBitmap Bmp(kW, kH);
  TCanvas& C = Bmp.Canvas();
  C.SetAntialiasing(true);
  C.Pen().SetColor(kInk);
  C.MoveTo(2, 10);
  C.LineTo(30, 10);
  EXPECT_EQ(Bmp.GetPixel(5, 10), kInk);  // reading a pixel draws them
  C.LineTo(30, 30);
  EXPECT_EQ(Bmp.ScanLine(20)[30], kInk);
  // A colour change starts a new path; the lines before keep their colour.
  C.MoveTo(40, 2);
  C.LineTo(40, 20);
  C.Pen().SetColor(kFill);
  C.LineTo(60, 20);
  EXPECT_EQ(C.Pixels(40, 5), kInk);
  EXPECT_EQ(C.Pixels(50, 20), kFill);
  // Another canvas drawing on the same bitmap comes after them.
  C.MoveTo(2, 40);
  C.LineTo(60, 40);
  TCanvas Other(&Bmp);
  Other.Brush().SetColor(clYellow);
  Other.FillRect({10, 35, 20, 45});
  EXPECT_EQ(Bmp.GetPixel(15, 40), clYellow);
  EXPECT_EQ(Bmp.GetPixel(25, 40), kFill);
  // Saving sees them.
  C.MoveTo(2, 45);
  C.LineTo(60, 45);
  TMemoryStream S;
  Bmp.SaveToStream(S);
  S.SetPosition(0);
  TBitmap Loaded;
  Loaded.LoadFromStream(S);
  EXPECT_EQ(Loaded.GetPixel(30, 45), kFill);
}

TEST(CanvasAntialias, PolygonsComeAfterTheKeptLinesTheyReach) {
  // Kept lines reaching under a polygon are drawn before it there; their cover elsewhere
  // waits and joins the lines drawn after the polygon. The picture is the one drawn step by
  // step (reading a pixel draws all kept lines).
  const auto Draw = [](TCanvas& C, bool StepByStep) {
    C.MoveTo(2, 4);
    C.LineTo(60, 30);  // under the polygon and beside it
    C.LineTo(40, 44);
    if (StepByStep) C.Pixels(0, 0);
    const std::vector<TPoint> Patch{{20, 8}, {44, 12}, {38, 30}, {16, 24}};
    C.Polygon(Patch);
    if (StepByStep) C.Pixels(0, 0);
    C.MoveTo(4, 44);
    C.LineTo(30, 2);  // over the polygon and beside it, crossing no earlier line
    C.MoveTo(50, 4);
    C.LineTo(62, 12);
  };
  const TDrawing Kept(true, [&](TCanvas& C) { Draw(C, false); });
  const TDrawing Stepped(true, [&](TCanvas& C) { Draw(C, true); });
  int Blended = 0;
  for (int Y = 0; Y < kH; ++Y)
    for (int X = 0; X < kW; ++X) {
      ASSERT_EQ(Kept.Bmp.GetPixel(X, Y), Stepped.Bmp.GetPixel(X, Y)) << X << "," << Y;
      const TColor P = Kept.Bmp.GetPixel(X, Y);
      Blended += P != kBack && P != kInk && P != kFill;
    }
  EXPECT_GT(Blended, 50);
}

TEST(CanvasAntialias, ABitmapResizedOrDestroyedUnderHeldLinesIsSafe) {
  auto Bmp = std::make_unique<TBitmap>(40, 30);
  TCanvas C(Bmp.get());
  C.SetAntialiasing(true);
  C.MoveTo(1, 5);
  C.LineTo(39, 5);
  Bmp->SetSize(400, 300);  // the line goes onto the old pixels first, and is kept
  EXPECT_EQ(Bmp->GetPixel(20, 5), clBlack);
  C.LineTo(300, 5);
  EXPECT_EQ(Bmp->GetPixel(200, 5), clBlack);
  C.MoveTo(1, 20);
  C.LineTo(300, 200);
  Bmp.reset();  // the bitmap draws the held line before it goes; the canvas keeps nothing of it
  C.SetTarget(nullptr);
}

TEST(CanvasAntialias, PixelsKeepTheBitmapsFormat) {
  for (const TPixelFormat F : {pf24bit, pf8bit, pf1bit}) {
    TBitmap Bmp(kW, kH);
    Bmp.SetPixelFormat(F);
    TCanvas& C = Bmp.Canvas();
    C.SetAntialiasing(true);
    C.Pen().SetColor(kInk);
    C.Brush().SetColor(kFill);
    C.Pen().SetWidth(3);
    C.Ellipse(kBox);
    C.Polyline(kZigzag);
    int Blended = 0;
    for (int Y = 0; Y < kH; ++Y)
      for (int X = 0; X < kW; ++X) {
        const uint32_t P = Bmp.Bits()[Y * kW + X];
        ASSERT_EQ(P & 0xFF000000u, 0u);
        ASSERT_EQ(QuantizeColor(P, F), P);
        Blended += P != QuantizeColor(kInk, F) && P != QuantizeColor(kFill, F) && P != clWhite;
      }
    if (F == pf24bit) {
      EXPECT_GT(Blended, 10);
    }
  }
}

TEST(CanvasAntialias, HatchesKeepTheirCellsInside) {
  const auto Draw = [](TCanvas& C) {
    C.Pen().SetStyle(psClear);
    C.Brush().SetStyle(bsDiagCross);
    C.Ellipse(kBox);
  };
  const TDrawing Smooth(true, Draw), Aliased(false, Draw);
  // Away from the edge the cells are the aliased ones; along it they are blended.
  for (int Y = 12; Y < 36; ++Y)
    for (int X = 22; X < 42; ++X) ASSERT_EQ(Smooth.Bmp.GetPixel(X, Y), Aliased.Bmp.GetPixel(X, Y));
  int Blended = 0;
  for (int Y = 0; Y < kH; ++Y)
    for (int X = 0; X < kW; ++X) {
      const TColor P = Smooth.Bmp.GetPixel(X, Y);
      Blended += P != kBack && P != kFill;
    }
  EXPECT_GT(Blended, 0);
}

} // namespace
} // namespace zef

// TPlot3D rendering: the cube, the cells from back to front and the three labelled axes.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "ZEF_math1.h"
#include "ZEF_plot3d.h"
#include "ZEF_stringl.h"
#include "rtl/mathfn.h"

namespace zef {

namespace {

// Rounded to the nearest pixel or channel value (ties to even), saturating; in double
// precision, as it runs for every grid point and cell.
int32_t RoundPixel(double v) { return SaturatingCast<int32_t>(std::nearbyint(v)); }

constexpr int32_t kTickLength = 8;
constexpr size_t kMaxLabelLength = 14;

// Unit coordinate of cube corner i along the axis of Bit (4: x, 2: y, 1: z).
double UnitCoord(int32_t i, int32_t Bit) { return (i & Bit) ? 1 : -1; }

void Line(TCanvas& Cv, TPoint A, TPoint B) {
  Cv.MoveTo(A.X, A.Y);
  Cv.LineTo(B.X, B.Y);
}

// A line including its end pixel, for edges that meet at corners.
void ClosedLine(TCanvas& Cv, TPoint A, TPoint B) {
  Line(Cv, A, B);
  Cv.LineTo(B.X + 1, B.Y);
}

TColor ShadeChannels(TColor Low, TColor High, int32_t A) {
  TColor C = 0;
  for (int32_t Shift = 0; Shift <= 16; Shift += 8) {
    const int32_t l = (Low >> Shift) & 0xFF, h = (High >> Shift) & 0xFF;
    C |= static_cast<TColor>(std::clamp(l + (h - l) * A / 200, 0, 255)) << Shift;
  }
  return C;
}

} // namespace

std::array<double, 3> TPlot3D::GridPoint(int32_t c, int32_t r) const {
  const int32_t NC = FGridMat->NrOfColumns(), NR = FGridMat->NrOfRows();
  const double StepX = NC > 1 ? 300.0 / (NC - 1) : 1, StepY = NR > 1 ? 300.0 / (NR - 1) : 1;
  return {FScaleFact[0] * StepX * (c - NC / 2.0 - 0.5),
          FScaleFact[1] * StepY * (r - NR / 2.0 - 0.5),
          FScaleFact[2] * (FZk * FGridMat->GetVal(c, r) + FZd)};
}

TPlot3D::TPointF TPlot3D::ProjectF(const std::array<double, 3>& P) const {
  const auto& R = FRotMat;
  return {(R[0][0] * P[0] + R[0][1] * P[1] + R[0][2] * P[2]) * FMagnification + FCentX,
          (R[1][0] * P[0] + R[1][1] * P[1] + R[1][2] * P[2]) * FMagnification + FCentY};
}

TPoint TPlot3D::Project(const std::array<double, 3>& P) const {
  const TPointF F = ProjectF(P);
  return {RoundPixel(F.X), RoundPixel(F.Y)};
}

double TPlot3D::UnitDepth(int32_t i) const {
  const auto& R3 = FRotMat[2];
  return R3[0] * UnitCoord(i, 4) + R3[1] * UnitCoord(i, 2) + R3[2] * UnitCoord(i, 1);
}

std::array<double, 3> TPlot3D::CubeCorner(int32_t i) const {
  return {150 * FScaleFact[0] * UnitCoord(i, 4), 150 * FScaleFact[1] * UnitCoord(i, 2),
          150 * FScaleFact[2] * UnitCoord(i, 1)};
}

int32_t TPlot3D::FarCorner() const {
  int32_t F = 0;
  for (int32_t i = 1; i < 8; ++i)
    if (UnitDepth(i) < UnitDepth(F)) F = i;
  return F;
}

bool TPlot3D::ViewRowsAscending() const {
  return (FViewAngleZ < 90 || FViewAngleZ > 270) != (FViewAngleX > 180);
}

bool TPlot3D::ViewColsAscending() const { return (FViewAngleZ > 180) == (FViewAngleX > 180); }

int64_t TPlot3D::DrawOrder(int32_t c, int32_t r) const {
  const int32_t NC = FProjMapX->NrOfColumns(), NR = FProjMapX->NrOfRows();
  const int64_t Outer = FRowsAscending ? r : NR - r, Inner = FColsAscending ? c : NC - c;
  return (Outer - 1) * NC + Inner;
}

void TPlot3D::ConstructDataBmp(TCanvas& Cv) {
  const int32_t Near = 7 - FarCorner();
  if (FBoundBoxStyle != bbNone) DrawCubeBack(Cv);
  DrawCells(Cv);
  if (FBoundBoxStyle != bbNone) DrawCubeEdges(Cv, Near, FColorCubeFrame);
  DrawAxis(Cv, p3skX);
  DrawAxis(Cv, p3skY);
  DrawAxis(Cv, p3skZ);
  if (OnDataRendered) OnDataRendered(this, Cv);
}

// The three faces that meet at the nearest corner, filled with their shade (or outlined
// only), and the three edges at the farthest corner in the hidden-line colour. The faces
// together cover the cube's outline, so that they form the background of the surface.
void TPlot3D::DrawCubeBack(TCanvas& Cv) {
  const int32_t Far = FarCorner(), Near = 7 - Far;
  Cv.Pen().SetStyle(psSolid);
  Cv.Pen().SetColor(Ink(FColorCubeFrame));
  Cv.Brush().SetStyle(FBoundBoxStyle == bbFaces ? bsSolid : bsClear);
  constexpr int32_t Bits[3] = {4, 2, 1};
  for (int32_t f = 0; f < 3; ++f) {
    const int32_t u = Bits[(f + 1) % 3], v = Bits[(f + 2) % 3];
    const int32_t Corners[4] = {Near, Near ^ u, Near ^ u ^ v, Near ^ v};
    TPoint Quad[4];
    double DepthSum = 0;
    for (int32_t k = 0; k < 4; ++k) {
      Quad[k] = Project(CubeCorner(Corners[k]));
      DepthSum += UnitDepth(Corners[k]);
    }
    if (FBoundBoxStyle == bbFaces)
      Cv.Brush().SetColor(
          Paper(ShadeChannels(ColorToRGB(FColorCubeFaceLow), ColorToRGB(FColorCubeFaceHigh),
                              RoundPixel(50 * DepthSum))));
    if (FAntialiasing) {
      // Smooth: the faces without outlines (the cube's outline follows as one line).
      if (FBoundBoxStyle != bbFaces) continue;
      Cv.Pen().SetColor(Cv.Brush().Color());
    }
    Cv.Polygon(Quad, 4);
  }
  if (FAntialiasing) {
    // The outline of the three faces, each edge drawn once: the hexagon of the corners next to
    // the nearest one and next but one (the edges at the nearest corner come with the front
    // edges). Outlined one by one, the faces would draw their shared edges twice as dark.
    Cv.Pen().SetColor(Ink(FColorCubeFrame));
    const TPoint Start = Project(CubeCorner(Near ^ 2));
    Cv.MoveTo(Start.X, Start.Y);
    for (const int32_t Mask : {3, 1, 5, 4, 6, 2}) {
      const TPoint P = Project(CubeCorner(Near ^ Mask));
      Cv.LineTo(P.X, P.Y);
    }
  }
  DrawCubeEdges(Cv, Far, FColorCubeHidLin);
}

void TPlot3D::DrawCubeEdges(TCanvas& Cv, int32_t Corner, TColor Color) {
  Cv.Pen().SetStyle(psSolid);
  Cv.Pen().SetColor(Ink(Color));
  const TPoint P = Project(CubeCorner(Corner));
  for (int32_t Bit : {4, 2, 1}) ClosedLine(Cv, P, Project(CubeCorner(Corner ^ Bit)));
}

// Every grid point is projected once into ProjMapX/Y; the cells are then painted row by row
// from the far side, each row from its far end, so that a nearer cell covers a farther one.
void TPlot3D::DrawCells(TCanvas& Cv) {
  const TMatrix& G = *FGridMat;
  const int32_t NC = G.NrOfColumns(), NR = G.NrOfRows();
  FitProjMaps();
  for (int32_t r = 1; r <= NR; ++r) {
    for (int32_t c = 1; c <= NC; ++c) {
      // A missing value has no pixel: (0, 0) stands in, and no cell is drawn or found there.
      const TPoint P = std::isfinite(G.GetVal(c, r)) ? Project(GridPoint(c, r)) : TPoint{0, 0};
      FProjMapX->SetVal(c, r, P.X);
      FProjMapY->SetVal(c, r, P.Y);
    }
  }
  FProjected = true;
  FRowsAscending = ViewRowsAscending();
  FColsAscending = ViewColsAscending();
  if (NC < 2 || NR < 2) return;

  Cv.Pen().SetStyle(psSolid);
  // In black and white the cells are white, so their outlines always show.
  const TColor Mesh = Ink(FColorMesh);
  const bool MeshVisible = FMeshVisible || FBlackWhite;
  Cv.Pen().SetColor(Mesh);
  Cv.Brush().SetStyle(bsSolid);
  Cv.Brush().SetColor(Paper(FColorHigh));
  const TIntMatrix &PX = *FProjMapX, &PY = *FProjMapY;
  // Anti-aliased, the mesh is drawn as one-pixel lines, each edge once: a cell is outlined in
  // its own colour (neighbours meet without a seam) and, in the same drawing, in the mesh
  // colour on the edges it shares with the cells painted before it and those no later cell
  // draws (at the surface's far sides and beside holes). Outlining every cell in the mesh
  // colour would lay each inner edge down twice, twice as dark as a line. A handler that
  // paints cells itself keeps the outlines.
  const bool MeshLines =
      FAntialiasing && MeshVisible && FMeshKind == mkMesh && !OnBeforeRenderPolygon;
  // The grid points whose value is missing (for the mesh lines only), and whether cell (c, r)
  // is painted: inside the grid, none of its corners missing.
  std::vector<uint8_t> Holes;
  if (MeshLines) {
    Holes.assign(std::size_t(NC) * std::size_t(NR), 0);
    for (int32_t r = 1; r <= NR; ++r)
      for (int32_t c = 1; c <= NC; ++c)
        Holes[std::size_t(r - 1) * std::size_t(NC) + std::size_t(c - 1)] =
            !std::isfinite(G.GetVal(c, r));
  }
  const auto Painted = [&](int32_t c, int32_t r) {
    if (c < 1 || r < 1 || c >= NC || r >= NR) return false;
    const uint8_t* Row = Holes.data() + std::size_t(r - 1) * std::size_t(NC) + std::size_t(c - 1);
    return !(Row[0] | Row[1] | Row[NC] | Row[NC + 1]);
  };
  for (int32_t Outer = 1; Outer < NR; ++Outer) {
    const int32_t r = FRowsAscending ? Outer : NR - Outer;
    for (int32_t Inner = 1; Inner < NC; ++Inner) {
      const int32_t c = FColsAscending ? Inner : NC - Inner;
      const int32_t Order = (Outer - 1) * NC + Inner;
      FProjMapZ->SetVal(c, r, Order);
      FProjMapZ->SetVal(c + 1, r, Order + 1);
      FProjMapZ->SetVal(c + 1, r + 1, Order + 1 + NC);
      FProjMapZ->SetVal(c, r + 1, Order + NC);
      const TQuad Quad = {TPoint{PX.GetVal(c, r), PY.GetVal(c, r)},
                          TPoint{PX.GetVal(c + 1, r), PY.GetVal(c + 1, r)},
                          TPoint{PX.GetVal(c + 1, r + 1), PY.GetVal(c + 1, r + 1)},
                          TPoint{PX.GetVal(c, r + 1), PY.GetVal(c, r + 1)}};
      const double V[4] = {G.GetVal(c, r), G.GetVal(c + 1, r), G.GetVal(c + 1, r + 1),
                           G.GetVal(c, r + 1)};
      // A missing value (NaN or infinite) leaves a hole in the surface.
      if (!HasAllValues(V)) continue;
      const double Value = FColorCodeAvg ? (V[0] + V[1] + V[2] + V[3]) / 4
                                         : std::max(std::max(V[0], V[1]), std::max(V[2], V[3]));
      TColor Color = Paper(ValueColor(Value));
      bool Handled = false;
      if (OnBeforeRenderPolygon) OnBeforeRenderPolygon(this, Cv, Handled, c, r, Quad, Color);
      if (Handled) continue;
      Cv.Brush().SetColor(Color);
      if (MeshLines) {
        // An edge is drawn when the cell across it was painted before this one (this cell
        // lies nearer, over it) or is not painted at all. Edge I runs from corner I to I + 1.
        const auto Edge = [&](int32_t Col, int32_t Row, bool Before, int I) {
          return Before || !Painted(Col, Row) ? uint32_t(1) << I : 0u;
        };
        const uint32_t Edges = Edge(c, r - 1, FRowsAscending, 0) |  // on row r
                               Edge(c + 1, r, !FColsAscending, 1) | // on column c + 1
                               Edge(c, r + 1, !FRowsAscending, 2) | // on row r + 1
                               Edge(c - 1, r, FColsAscending, 3);   // on column c
        Cv.PolygonEdges(Quad.data(), 4, Edges);
        continue;
      }
      if (!MeshVisible || FMeshKind != mkMesh) {
        // Outlined in its own colour: anti-aliased, the same drawing without pen edges, which
        // also draws cells seen from the side (not convex) by area.
        Cv.Pen().SetColor(Color);
        if (FAntialiasing) Cv.PolygonEdges(Quad.data(), 4, 0);
        else Cv.Polygon(Quad.data(), 4);
      } else {
        Cv.Polygon(Quad.data(), 4);
      }
      if (FMeshKind == mkMesh) continue;
      Cv.Pen().SetColor(Mesh);
      switch (FMeshKind) {
        case mkWaterfallHorz:
          Line(Cv, Quad[0], Quad[3]);
          Line(Cv, Quad[2], Quad[1]);
          break;
        case mkWaterfallVert:
          Line(Cv, Quad[0], Quad[1]);
          Line(Cv, Quad[2], Quad[3]);
          break;
        case mkWaterfallDiag: Line(Cv, Quad[0], Quad[2]); break;
        case mkGrid:
          for (const TPoint& P : Quad) Cv.SetPixels(P.X, P.Y, Mesh);
          break;
        default: break;
      }
    }
  }
}

// ---- Axes ---------------------------------------------------------------------------------

void TPlot3D::DrawAxis(TCanvas& Cv, TP3ScaleKind Kind) {
  const TAxisSettings& S = FAxis[Kind];
  if (!S.Visible) return;
  // The edge: x and y lie on the bottom edges through the nearest corner's vertical
  // neighbour; z on the vertical edge whose bottom corner lies furthest right.
  const int32_t Base = (7 - FarCorner()) ^ 1;
  int32_t From = 0, To = 0;
  if (Kind == p3skZ) {
    double Right = -INFINITY;
    for (int32_t i = 0; i < 8; i += 2) {
      const double X = ProjectF(CubeCorner(i)).X;
      if (X > Right) {
        Right = X;
        From = i;
      }
    }
    To = From | 1;
  } else {
    const int32_t Bit = Kind == p3skX ? 4 : 2;
    From = Base & ~Bit;
    To = Base | Bit;
  }
  const TPointF A = ProjectF(CubeCorner(From)), B = ProjectF(CubeCorner(To));
  // The edge's normal on the screen, pointing away from the cube's centre.
  const TPointF Mid{(A.X + B.X) / 2, (A.Y + B.Y) / 2};
  TPointF N{-(B.Y - A.Y), B.X - A.X};
  double Len = std::hypot(N.X, N.Y);
  if (Len < 1e-9) {
    N = {Mid.X - FCentX, Mid.Y - FCentY};
    Len = std::hypot(N.X, N.Y);
  }
  if (Len < 1e-9) {
    N = {0, 1};
    Len = 1;
  }
  if (N.X * (Mid.X - FCentX) + N.Y * (Mid.Y - FCentY) < 0) Len = -Len;
  const TPointF Outward{N.X / Len, N.Y / Len};

  Cv.Font().Assign(Font());
  SetCanvasFontSizeScaled(Cv, 8);
  Cv.Font().SetColor(Ink(S.Color));
  Cv.Pen().SetStyle(psSolid);
  Cv.Pen().SetColor(Ink(S.Color));
  Cv.Brush().SetStyle(bsClear);
  const TPoint PA{RoundPixel(A.X), RoundPixel(A.Y)}, PB{RoundPixel(B.X), RoundPixel(B.Y)};
  ClosedLine(Cv, PA, PB);

  const double Low = FRange[Kind].Low, High = FRange[Kind].High;
  const double Span = std::abs(High - Low);
  int32_t Dec = S.DecPlace;
  if (Dec == -2)
    Dec = Span >= 1e6 || Span <= 1e-4 ? -2 : Span >= 100 ? 0 : 2 - RoundPixel(std::log(Span) / 2.5);
  long double First = 0, Dist = 0;
  uint16_t SubTicks = 0;
  CalcScalePars(S.MinTick, Low, High, First, Dist, SubTicks);
  // A reversed or empty range gives no positive step: the axis then has no ticks.
  if (Dist > 0 && std::isfinite(static_cast<double>(Dist)) && std::isfinite(High - Low)) {
    for (int32_t k = 0; k < kMaxTicks; ++k) {
      const double Value = static_cast<double>(First + k * Dist);
      if (Value > High + 0.001 * static_cast<double>(Dist)) break;
      const double t = (Value - Low) / (High - Low);
      DrawTickLabel(Cv, Kind, Value, High - Low, Dec,
                    {A.X + t * (B.X - A.X), A.Y + t * (B.Y - A.Y)}, Outward);
    }
  }

  const std::string& Cap = S.Caption;
  const int32_t W = Cv.TextWidth(Cap), H = Cv.TextHeight(Cap);
  if (Kind == p3skZ) {
    Cv.TextOut(RoundPixel(A.X) + S.LabDist, RoundPixel(B.Y) - kTickLength - H, Cap);
  } else {
    const double X = Mid.X + Outward.X * S.LabDist, Y = Mid.Y + Outward.Y * S.LabDist;
    Cv.TextOut(RoundPixel(X) - W / 2, RoundPixel(Y) - H / 2, Cap);
  }
}

void TPlot3D::DrawTickLabel(TCanvas& Cv, TP3ScaleKind Kind, double Value, double Span, int32_t Dec,
                            TPointF At, TPointF Outward) {
  const TPoint P{RoundPixel(At.X), RoundPixel(At.Y)};
  std::string Text;
  if (std::abs(Value / Span) < 1e-14)
    Text = std::abs(Span) <= 100000 ? strff(0, 1, Dec) : Dec != 0 ? "0.0" : "0";
  else
    Text = strff(Value, 1, Dec);
  if (Text.size() > kMaxLabelLength) Text.resize(kMaxLabelLength);
  if (OnBeforeDrawScaleLabel) OnBeforeDrawScaleLabel(this, Cv, Kind, Text, P.X, P.Y);
  const int32_t W = Cv.TextWidth(Text), H = Cv.TextHeight(Text);
  if (Kind == p3skZ) {
    Line(Cv, P, {P.X + kTickLength, P.Y});
    Cv.TextOut(P.X + kTickLength + 3, P.Y - H / 2, Text);
    return;
  }
  // Viewed from below (or upside down) the ticks point up and the labels stand above them.
  const double ax = FViewAngleX;
  const bool Up = (ax > 90 && ax <= 180) || (ax > 270 && ax <= 360);
  const int32_t End = Up ? P.Y - kTickLength : P.Y + kTickLength;
  Line(Cv, P, {P.X, End});
  // Sideways, away from the cube, by the part of the label that lies along the edge.
  constexpr double kDeg = M_PI / 180;
  const double Along =
      std::abs(Kind == p3skX ? std::sin(FViewAngleZ * kDeg) : std::cos(FViewAngleZ * kDeg));
  const int32_t Shift = RoundPixel(Along * W / 2.0) * ((Outward.X > 0) - (Outward.X < 0));
  Cv.TextOut(P.X - W / 2 + Shift, Up ? End - H : End, Text);
}

} // namespace zef

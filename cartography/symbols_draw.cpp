// DrawLandMarkSymbolOnCanvas: the ten landmark symbol shapes.
#include <algorithm>
#include <cmath>

#include "ZEF_geomap.h"

namespace zef {

namespace {
// std::lround rounds halves away from zero, e.g. 2.5 gives 3 and -2.5 gives -3.
int32_t RoundI(double V) { return static_cast<int32_t>(std::lround(V)); }

// The nine-fold halo: Shape drawn at every offset -1..1 in x and y.
template <typename F> void Halo(F Shape) {
  // The nine offsets include (0, 0). Drawing Shape at all of them in the background colour before
  // the foreground pass leaves a one-pixel border around the symbol.
  for (int32_t Dx = -1; Dx <= 1; ++Dx)
    for (int32_t Dy = -1; Dy <= 1; ++Dy) Shape(Dx, Dy);
}

void Line(TCanvas& C, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  C.MoveTo(X1, Y1);
  C.LineTo(X2, Y2);
}

// Appends the first point so the polyline closes the shape; P must not be empty, because front()
// is read.
void Outline(TCanvas& C, const std::vector<TPoint>& P) {
  std::vector<TPoint> Closed = P;
  Closed.push_back(P.front());
  C.Polyline(Closed);
}

void SetPenBrush(TCanvas& C, TColor FG, TColor BG, bool Fill) {
  C.Pen().SetColor(FG);
  C.Pen().SetStyle(psSolid);
  C.Pen().SetWidth(1);
  C.Brush().SetColor(BG);
  C.Brush().SetStyle(Fill ? bsSolid : bsClear);
}

// Phi runs clockwise from straight up: 0 puts the tip at (X, Y-L), 90° at (X+L, Y), and a negative
// L points the other way. Barbs spread 20° each side. Traced for Phi 0, L 40, S 8, from the
// centre: tip (X, Y-40) and barbs (X-3, Y-32) and (X+3, Y-32), because 8·sin20° ≈ 2.7 and 8·cos20°
// ≈ 7.5.
void Arrow(TCanvas& C, int32_t X, int32_t Y, int32_t S, int32_t L, double Phi, TColor FG,
           TColor BG, bool Transparent, bool ToCentre) {
  const int32_t Tx = X + RoundI(L * std::sin(Phi));
  const int32_t Ty = Y - RoundI(L * std::cos(Phi));
  const double Spread = 20 * M_PI / 180;
  // The head sits at the tip (arrow from the centre) or at the centre (arrow to it).
  int32_t Hx, Hy, Sign;
  if (ToCentre) {
    Line(C, Tx, Ty, X, Y);
    Hx = X, Hy = Y, Sign = 1;
  } else {
    Line(C, X, Y, Tx, Ty);
    Hx = Tx, Hy = Ty, Sign = -1;
  }
  const TPoint A{Hx + Sign * RoundI(S * std::sin(Phi + Spread)),
                 Hy - Sign * RoundI(S * std::cos(Phi + Spread))};
  const TPoint B{Hx + Sign * RoundI(S * std::sin(Phi - Spread)),
                 Hy - Sign * RoundI(S * std::cos(Phi - Spread))};
  // A transparent head is two strokes; otherwise pen and brush are set again and a filled triangle
  // is drawn.
  if (Transparent) {
    Line(C, Hx, Hy, A.X, A.Y);
    Line(C, Hx, Hy, B.X, B.Y);
  } else {
    SetPenBrush(C, FG, BG, true);
    C.Polygon(std::vector<TPoint>{TPoint{Hx, Hy}, A, B});
  }
}
} // namespace

// Far is 2^29, so X±S±1 with S at most 100000 stays far inside the 32-bit range. Direction % 360
// keeps its sign: -90 gives -90°, the same heading as 270°.
void DrawLandMarkSymbolOnCanvas(TCanvas& Canvas, int32_t X, int32_t Y, TLandMarkElement Element,
                                TColor FGColor, TColor BGColor, int32_t Size, int32_t Direction,
                                int32_t Length, bool Transparent) {
  // Limits that keep every coordinate below within the 32-bit range.
  constexpr int32_t Far = 1 << 29;
  X = std::clamp(X, -Far, Far);
  Y = std::clamp(Y, -Far, Far);
  const int32_t S = std::clamp(Size, 0, 100000);
  const int32_t L = std::clamp(Length, -100000, 100000);
  const double Phi = (Direction % 360) * M_PI / 180;
  TCanvas& C = Canvas;
  // Set before the switch because the circle, triangle and spade take their fill from this brush,
  // which is clear when Transparent.
  SetPenBrush(C, FGColor, BGColor, !Transparent);
  switch (Element) {
  case lmPlus: {
    const auto Plus = [&](int32_t Dx, int32_t Dy) {
      Line(C, X + Dx, Y - S + Dy, X + Dx, Y + S + 1 + Dy);
      Line(C, X - S + Dx, Y + Dy, X + S + 1 + Dx, Y + Dy);
    };
    if (!Transparent) {
      C.Pen().SetColor(BGColor);
      Halo(Plus);
      C.Pen().SetColor(FGColor);
    }
    Plus(0, 0);
    break;
  }
  case lmCross: {
    const auto Cross = [&](int32_t Dx, int32_t Dy) {
      Line(C, X - S + Dx, Y - S + Dy, X + S + 1 + Dx, Y + S + 1 + Dy);
      Line(C, X - S + Dx, Y + S + Dy, X + S + 1 + Dx, Y - S - 1 + Dy);
    };
    if (!Transparent) {
      C.Pen().SetColor(BGColor);
      Halo(Cross);
      C.Pen().SetColor(FGColor);
    }
    Cross(0, 0);
    break;
  }
  // When opaque, the square's edge is drawn in the background colour first, then the filled
  // rectangle in the foreground colour starting one pixel inside it at the top left.
  case lmSquare:
  case lmCrossBox: {
    const std::vector<TPoint> Corners{{X - S, Y - S}, {X + S, Y - S}, {X + S, Y + S}, {X - S, Y + S}};
    if (Transparent) {
      Outline(C, Corners);
      if (Element == lmCrossBox) {
        Line(C, X - S, Y - S, X + S, Y + S);
        Line(C, X + S, Y - S, X - S, Y + S);
      }
    } else {
      C.Pen().SetColor(BGColor);
      Outline(C, Corners);
      C.Pen().SetColor(FGColor);
      C.Rectangle(X - S + 1, Y - S + 1, X + S, Y + S);
      if (Element == lmCrossBox) {
        Line(C, X - S + 1, Y + S - 1, X + S, Y - S);
        Line(C, X + S - 1, Y + S - 1, X - S, Y - S);
      }
    }
    break;
  }
  // The first vertex points along Phi, and the others lie 120° from it at radius S. Traced for Phi
  // 0 and S 10: (X, Y-10), (X+9, Y+5), (X-9, Y+5).
  case lmTriangle: {
    std::vector<TPoint> P;
    for (const double Theta : {Phi, Phi + 2 * M_PI / 3, Phi - 2 * M_PI / 3})
      P.push_back(TPoint{X + RoundI(S * std::sin(Theta)), Y - RoundI(S * std::cos(Theta))});
    if (Transparent)
      Outline(C, P);
    else
      C.Polygon(P);
    break;
  }
  case lmCircle: C.Ellipse(X - S, Y - S, X + S, Y + S); break;
  // A diamond with its corners S from the centre along the axes; Direction does not turn it.
  case lmSpade: {
    const std::vector<TPoint> P{{X, Y - S}, {X + S, Y}, {X, Y + S}, {X - S, Y}};
    if (Transparent)
      Outline(C, P);
    else
      C.Polygon(P);
    break;
  }
  case lmArrowFrom: Arrow(C, X, Y, S, L, Phi, FGColor, BGColor, Transparent, false); break;
  case lmArrowTo: Arrow(C, X, Y, S, L, Phi, FGColor, BGColor, Transparent, true); break;
  // User-defined symbols, and any value not listed, draw nothing here.
  case lmUserDef:
  default: break;
  }
}

} // namespace zef

// Draws the segment bitmaps of the seven-segment display: black shapes on white (white is
// "no segment"; the display recolours every non-white pixel). The vertical segments lean to
// the right like the digits of a real display: their top end lies 30 pixels right of their
// bottom end, which matches where the master canvas places them.
#include <vector>

#include "graphics/canvas.h"
#include "widgets_res.h"

using namespace zef;

namespace {

constexpr int kThick = 38; // stroke width of a segment
constexpr int kHalf = 17;  // half width of a vertical segment's body, measured across x
constexpr int kSlant = 30; // how far right a vertical segment's top lies of its bottom

TCanvas& Blank(TBitmap& B, int W, int H) {
  B.SetSize(W, H);
  TCanvas& C = B.Canvas();
  C.Brush().SetStyle(bsSolid);
  C.Brush().SetColor(clWhite);
  C.FillRect({0, 0, W, H});
  C.Brush().SetColor(clBlack);
  C.Pen().SetColor(clBlack);
  return C;
}

// A horizontal segment with pointed ends in a W x 38 box, X0 being its left end.
void HorizontalSegment(TCanvas& C, int X0, int W) {
  const int M = kThick / 2;
  C.Polygon(std::vector<TPoint>{{X0 + 3, M},
                                {X0 + M + 1, 1},
                                {X0 + W - M - 1, 1},
                                {X0 + W - 3, M},
                                {X0 + W - M - 1, kThick - 1},
                                {X0 + M + 1, kThick - 1}});
}

// The centre line of a slanted vertical stroke of height H in a box of width 68: x at y.
int SlantX(int Y, int H) { return 68 - 19 - kSlant * Y / H; }

void VerticalSegment(TCanvas& C, int H) {
  const int E = 17; // length of the pointed ends
  C.Polygon(std::vector<TPoint>{{SlantX(3, H), 3},
                                {SlantX(E, H) + kHalf, E},
                                {SlantX(H - E, H) + kHalf, H - E},
                                {SlantX(H - 3, H), H - 3},
                                {SlantX(H - E, H) - kHalf, H - E},
                                {SlantX(E, H) - kHalf, E}});
}

// A slanted square dot of side 30 centred on the stroke's centre line at height Y.
void SlantedDot(TCanvas& C, int Y, int H) {
  const int S = 15;
  const int Dx = kSlant * S / H;
  C.Polygon(std::vector<TPoint>{{SlantX(Y, H) - S + Dx, Y - S},
                                {SlantX(Y, H) + S + Dx, Y - S},
                                {SlantX(Y, H) + S - Dx, Y + S},
                                {SlantX(Y, H) - S - Dx, Y + S}});
}

} // namespace

void DrawDisplayResources(TResourceWriter& W) {
  TBitmap B;
  HorizontalSegment(Blank(B, 200, 38), 0, 200);
  W.AddBitmap("SEGHORZ", B);

  VerticalSegment(Blank(B, 68, 190), 190);
  W.AddBitmap("SEGVERT", B);

  Blank(B, 38, 38).Ellipse(3, 3, 35, 35);
  W.AddBitmap("SEGDOT", B);

  // The plus: a bar as long as the middle segment at its height (master y 197 = 120 + 77),
  // crossed by an upright bar of the same width.
  TCanvas& P = Blank(B, 200, 190);
  P.Polygon(std::vector<TPoint>{{3, 96}, {20, 79}, {180, 79}, {197, 96}, {180, 113}, {20, 113}});
  P.Polygon(std::vector<TPoint>{{100, 10}, {116, 26}, {116, 166}, {100, 182}, {84, 166}, {84, 26}});
  W.AddBitmap("SEGPLUS", B);

  // The colon: two dots on the slant, at a third and two thirds of the digit's height.
  TCanvas& K = Blank(B, 68, 190);
  SlantedDot(K, 48, 190);
  SlantedDot(K, 142, 190);
  W.AddBitmap("SEGCOLON", B);

  // The degree sign: a ring in the upper right of the digit.
  TCanvas& D = Blank(B, 160, 138);
  D.Ellipse(20, 4, 136, 120);
  D.Brush().SetColor(clWhite);
  D.Pen().SetColor(clWhite);
  D.Ellipse(52, 36, 104, 88);
  W.AddBitmap("SEGDEG", B);
}

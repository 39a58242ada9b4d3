// Draws the resources of the cartography library: the atlas's button glyphs (a pointer
// arrow and a magnifier with a plus, each as two 20 x 20 images side by side: normal and
// disabled in grey) and its cursors (a magnifier for zooming, a hand for panning; 32 x 32,
// white outline around black strokes). Fuchsia is transparent everywhere.
#include <vector>

#include "graphics/canvas.h"
#include "graphics/colors.h"
#include "graphics/resgen.h"

using namespace zef;

namespace {

constexpr int kGlyph = 20;
constexpr int kCursor = 32;

void Fill(TBitmap& B, int W, int H) {
  B.SetSize(W, H);
  B.Canvas().Brush().SetStyle(bsSolid);
  B.Canvas().Brush().SetColor(clFuchsia);
  B.Canvas().FillRect({0, 0, W, H});
}

// Draws Glyph at x offsets 0 (in black) and kGlyph (in grey).
template <class F>
void GlyphSheet(TBitmap& B, F Glyph) {
  Fill(B, 2 * kGlyph, kGlyph);
  Glyph(B.Canvas(), 0, clBlack);
  Glyph(B.Canvas(), kGlyph, clGray);
}

void Pointer(TCanvas& C, int X, TColor Ink) {
  const std::vector<TPoint> Arrow = {{X + 5, 2},   {X + 5, 16},  {X + 8, 13}, {X + 11, 18},
                                     {X + 13, 17}, {X + 10, 12}, {X + 14, 12}};
  C.Pen().SetColor(Ink);
  C.Brush().SetStyle(bsSolid);
  C.Brush().SetColor(clWhite);
  C.Polygon(Arrow);
}

void ZoomGlyph(TCanvas& C, int X, TColor Ink) {
  C.Pen().SetColor(Ink);
  C.Pen().SetWidth(2);
  C.Brush().SetStyle(bsSolid);
  C.Brush().SetColor(clWhite);
  C.Ellipse(X + 2, 2, X + 14, 14);
  C.MoveTo(X + 12, 12);
  C.LineTo(X + 18, 18);
  C.Pen().SetWidth(1);
  C.MoveTo(X + 5, 8);
  C.LineTo(X + 12, 8);
  C.MoveTo(X + 8, 5);
  C.LineTo(X + 8, 12);
}

// A magnifier over a map pin: the lens (white, black rim) with a plus, and its handle.
void ZoomCursor(TBitmap& B) {
  Fill(B, kCursor, kCursor);
  TCanvas& C = B.Canvas();
  C.Pen().SetColor(clBlack);
  C.Pen().SetWidth(3);
  C.MoveTo(18, 18);
  C.LineTo(28, 28);
  C.Pen().SetWidth(2);
  C.Brush().SetStyle(bsSolid);
  C.Brush().SetColor(clWhite);
  C.Ellipse(2, 2, 22, 22);
  C.Pen().SetWidth(1);
  C.Rectangle(11, 7, 13, 17);
  C.Rectangle(7, 11, 17, 13);
}

// A closed fist seen from the back, for dragging the map: knuckles over a palm.
void HandCursor(TBitmap& B) {
  Fill(B, kCursor, kCursor);
  TCanvas& C = B.Canvas();
  C.Pen().SetColor(clBlack);
  C.Brush().SetStyle(bsSolid);
  C.Brush().SetColor(clWhite);
  C.RoundRect(6, 12, 26, 29, 8, 8);
  for (int X = 6; X < 26; X += 5) C.Ellipse(X, 8, X + 6, 16);
  C.Ellipse(2, 16, 10, 24);
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  TResourceWriter W;
  TBitmap B;
  GlyphSheet(B, Pointer);
  W.AddBitmap("POINTR", B);
  GlyphSheet(B, ZoomGlyph);
  W.AddBitmap("ZOOMIN", B);
  ZoomCursor(B);
  W.AddCursor("CURGEOZOOM", B, 12, 12, clFuchsia);
  HandCursor(B);
  W.AddCursor("CURGEOHAND", B, 14, 14, clFuchsia);
  W.Write(argv[1]);
  return 0;
}

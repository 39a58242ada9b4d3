// TCanvas: the drawing state (pen, brush, font, pen position, copy mode, clip rectangle,
// origin) and the drawing operations, rasterised onto a TBitmap: exactly (aliased) by default,
// with sub-pixel coverage when Antialiasing is on.
//
// Pixel rules (every primitive touches each pixel at most once, so xor drawing twice
// restores the picture):
//   - LineTo draws from the pen position up to but not including the end point and moves
//     the pen there; Polyline is MoveTo + LineTo to each following point.
//   - Rectangle, Ellipse, RoundRect, Pie and Chord cover x1..x2-1 by y1..y2-1: the outline in
//     the pen, the inside in the brush. FillRect covers the same pixels with the brush only.
//   - Polygon closes itself and fills by the alternate (even-odd) rule.
//   - Lines and fills are aliased (unless anti-aliased, below). A pen wider than one pixel
//     draws solid whatever its style.
//   - Coordinates are logical: the origin is added to give surface pixels. Everything is
//     clipped to the clip rectangle and the surface; nothing is drawn outside.
//
// Anti-aliasing (SetAntialiasing(true); off by default, and with it off every rule above holds
// exactly). Lines, polylines, polygons, rectangles, rounded rectangles, ellipses, arcs, pies
// and chords, outlines and fills, are drawn onto the bitmap's own pixels (with cairo, solid
// one-pixel lines by coverage of our own, below), each pixel blended with the colour by the
// part of it the shape covers. The integer coordinates map onto continuous ones so that every
// shape keeps its aliased place and extent: pixel (x, y) is the square [x, x+1) x [y, y+1).
//   - A one-pixel line runs through the pixel centres (x + 0.5, y + 0.5), from the edge of its
//     first pixel to the edge of its left-out end pixel, with butt ends and mitred joins (limit 4):
//     a horizontal or vertical one covers exactly the pixels the aliased line sets. A wider pen's
//     centre line runs through the centres too (half a pixel right and down for even widths, as the
//     aliased pen lies), with round caps and joins. Pen width 0 or 1 is one pixel.
//   - Rectangle, Ellipse and RoundRect in x1..x2-1 by y1..y2-1 fill the area between the pixel
//     edges x1..x2 and y1..y2; the pen is stroked on the outline pixels (a wide pen centred on them
//     as the aliased one is, psInsideFrame inside the box), so the shape keeps its extent.
//     Rectangles (square corners) come out as the aliased ones. Arcs, pies and chords lie on the
//     same ellipse, from the ray towards (X3, Y3) to the ray towards (X4, Y4) through their pixel
//     centres, and take the pen's width (the aliased ones draw a one-pixel outline).
//   - Polygon vertices are pixel centres; the inside is filled even-odd.
//   - Styled one-pixel pens (dash, dot, dash-dot, dash-dot-dot) draw the aliased run lengths
//     measured along the line, over a solid brush's colour; the position in the pattern is carried
//     from LineTo to LineTo until MoveTo, as aliased. Ellipses, rounded rectangles and arcs draw
//     styled pens solid, as aliased.
//   - Hatched brushes fill with the same 8 x 8 cells aligned to the bitmap, their edges along the
//     shape's outline blended by coverage.
//   - The clip rectangle and the origin apply as aliased. Shapes reaching more than about 4 million
//     pixels from the bitmap are drawn aliased; lines and polygons are cut there.
//   - Solid one-pixel lines are not stroked by cairo (a million crossing segments take it seconds)
//     but by coverage of our own, as Wu's lines are: every pixel column (row for steep lines) gets
//     the cover of the line's band across the column's middle, the band 1 / cos(angle) thick, the
//     ends cut square to the major axis. Against cairo's stroke of the same path a pixel differs by
//     up to 8 % of full coverage along a straight line and up to 20 % at a sharp vertex (cairo
//     mitres it); the line's weight agrees within 1 %. The coverage of a run is summed before it is
//     blended, so a vertex is covered once and crossing lines of one run are not blended twice.
//     Dashed and wider pens go to cairo.
//   - Convex polygons of a solid brush and a solid one-pixel pen are not filled by cairo either but
//     by their exact area coverage (within 2 levels of the exact area); rectangles of a solid pen
//     and brush cover whole pixels and are drawn as the aliased ones.
//   - Consecutive LineTo calls are kept and drawn together (so a run's joins are drawn once and a
//     million segments cost one pass); they are drawn before any other drawing (before a polygon
//     filled by coverage only where it reaches: the rest of their cover waits and adds to the lines
//     drawn after it), any access to the bitmap's pixels, size or format, a change of target,
//     turning the setting off and the canvas's destruction, and by Flush().
// What stays aliased with the setting on: the pen modes other than pmCopy, pmBlack and pmWhite
// (xor, not-xor, not, merge, mask, nop), FillRect and FrameRect (the controls' one-pixel
// frames), FloodFill, Pixels, text, Draw, StretchDraw and CopyRect, and bitmaps of more than
// 32767 pixels a side. The controls' bevels turn the setting off while they draw.
//
// Pixel ratio. On a bitmap whose PixelRatio r is not 1 (a high-resolution screen, a print
// export) the coordinates are logical units of r x r pixels; everything above holds in units,
// and the canvas maps it onto the pixels:
//   - Unit edge x lies on pixel edge floor(x r + 1/2), so boxes, fills, clip rectangles and
//     bitmaps placed at (X, Y) tile without gaps; a point of a line or a polygon is the pixel
//     in the middle of its unit.
//   - Pens are max(1, round(w r)) pixels wide (so a one-unit grid line or frame stays at least
//     one pixel); a one-unit pen keeps its dash style, its pattern in pixels, along each of its
//     rows of pixels. Rounded corners scale with the box.
//   - Text is set at the font's height times r (not enlarged: the glyphs are drawn at that
//     size); TextExtent gives the drawn size divided by r, rounded up to whole units.
//   - Draw puts a bitmap of the same ratio pixel for pixel; other bitmaps are scaled to their
//     size in units (Width / their ratio), nearest pixel when enlarging, area average when
//     shrinking. Pixels reads the pixel in the middle of the unit; SetPixels sets all of it.
//   - Anti-aliased drawing maps its continuous coordinates by r: the unit square [x, x + 1) is
//     [x r, (x + 1) r), so at ratio 2 a one-unit line through the unit centres covers two whole
//     rows of pixels, as crisp as at ratio 1.
// At ratio 1 nothing is mapped: every rule above holds pixel for pixel.
//
// A derived canvas (the vector recorder) overrides the virtual operations.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/bitmap.h"
#include "graphics/drawtools.h"
#include "rtl/types.h"

namespace zef {

namespace raster {
struct TDevLine;
struct TRowSet;
class TSmoothPainter;
} // namespace raster

// Raster operations of CopyRect and Draw (ternary raster-operation codes).
using TCopyMode = uint32_t;
constexpr TCopyMode cmBlackness = 0x00000042;
constexpr TCopyMode cmDstInvert = 0x00550009;
constexpr TCopyMode cmMergeCopy = 0x00C000CA;
constexpr TCopyMode cmMergePaint = 0x00BB0226;
constexpr TCopyMode cmNotSrcCopy = 0x00330008;
constexpr TCopyMode cmNotSrcErase = 0x001100A6;
constexpr TCopyMode cmPatCopy = 0x00F00021;
constexpr TCopyMode cmPatInvert = 0x005A0049;
constexpr TCopyMode cmPatPaint = 0x00FB0A09;
constexpr TCopyMode cmSrcAnd = 0x008800C6;
constexpr TCopyMode cmSrcCopy = 0x00CC0020;
constexpr TCopyMode cmSrcErase = 0x00440328;
constexpr TCopyMode cmSrcInvert = 0x00660046;
constexpr TCopyMode cmSrcPaint = 0x00EE0086;
constexpr TCopyMode cmWhiteness = 0x00FF0062;

// FloodFill: fsSurface fills the area of the given colour, fsBorder fills up to a border of it.
enum TFillStyle : uint8_t { fsSurface, fsBorder };

// StretchDraw: nearest pixel, or the average over each destination pixel's source area
// (when shrinking; enlarging always takes the nearest pixel).
enum TStretchMode : uint8_t { smNearest, smAreaAverage };

// Text alignment flags of TextRect.
enum TTextFormatFlag : uint32_t {
  tfLeft = 0, tfCenter = 1, tfRight = 2, tfTop = 0, tfVerticalCenter = 4, tfBottom = 8,
  tfSingleLine = 0x20, tfEndEllipsis = 0x8000
};

// The size in units of Text in Font set at pixel ratio Ratio: the text is set at the font's
// height times Ratio, and its size divided by Ratio and rounded up to whole units (so that a
// box of that size holds the drawn text). At ratio 1 the size of zef::TextExtent.
TSize TextExtentAt(const TFont& Font, std::string_view Text, double Ratio);
// Makes Font's height (0 counting as -11) Ratio times as many pixels, rounded, within
// kMaxFontPixels: the font text in Font is set in at that ratio.
void ScaleFontHeight(TFont& Font, double Ratio);

class TCanvas : public TPersistent {
public:
  // A canvas on Target (not owned; the bitmap owns its canvas). A canvas without a target
  // draws nothing and measures text with its font.
  explicit TCanvas(TBitmap* Target = nullptr);
  ~TCanvas() override;

  TPen& Pen() { return FPen; }
  TBrush& Brush() { return FBrush; }
  TFont& Font() { return FFont; }
  const TPen& Pen() const { return FPen; }
  const TBrush& Brush() const { return FBrush; }
  const TFont& Font() const { return FFont; }
  void SetFont(const TFont& Value) { FFont.Assign(Value); }
  void SetPen(const TPen& Value) { FPen.Assign(Value); }
  void SetBrush(const TBrush& Value) { FBrush.Assign(Value); }

  TPoint PenPos() const { return FPenPos; }
  void SetPenPos(TPoint P) { FPenPos = P; }
  TCopyMode CopyMode() const { return FCopyMode; }
  void SetCopyMode(TCopyMode Value) { FCopyMode = Value; }
  TStretchMode StretchMode() const { return FStretchMode; }
  void SetStretchMode(TStretchMode Value) { FStretchMode = Value; }

  // The origin is added to every logical coordinate. The clip rectangle is in logical
  // coordinates; ClipRect() reports the effective one (clip rectangle and surface).
  TPoint Origin() const { return FOrigin; }
  void SetOrigin(TPoint P) { FOrigin = P; }
  virtual TRect ClipRect() const;
  virtual void SetClipRect(const TRect& R);
  virtual void ResetClipRect();
  bool HasClipRect() const { return FHasClip; }

  TBitmap* Target() const { return FTarget; }
  // The target's pixel ratio (1 without a target): pixels per unit along each axis.
  double PixelRatio() const { return FTarget != nullptr ? FTarget->PixelRatio() : 1.0; }
  // Draws what the canvas holds back on the old target first.
  void SetTarget(TBitmap* Target);
  // Whether this canvas draws printer pages (marks and frames draw their printer forms).
  virtual bool IsPrinterCanvas() const { return FIsPrinter; }
  void SetPrinterCanvas(bool Value) { FIsPrinter = Value; }

  // ---- Anti-aliasing ----
  // Whether lines, shapes and their fills are drawn with coverage (see the header comment);
  // off by default. Turning it off draws what the canvas holds back.
  bool Antialiasing() const { return FAntialiasing; }
  void SetAntialiasing(bool Value);
  // Draws the anti-aliased lines the canvas holds back now. Not needed by callers of the
  // canvas or the bitmap: every other drawing, every access to the bitmap's pixels, a change
  // of target and the canvas's destruction do it first.
  void Flush();

  // ---- Lines and shapes ----
  virtual void MoveTo(int32_t X, int32_t Y);
  virtual void LineTo(int32_t X, int32_t Y);
  virtual void Polyline(const TPoint* Points, std::size_t Count);
  void Polyline(const std::vector<TPoint>& Points) { Polyline(Points.data(), Points.size()); }
  virtual void Polygon(const TPoint* Points, std::size_t Count);
  void Polygon(const std::vector<TPoint>& Points) { Polygon(Points.data(), Points.size()); }
  // A polygon filled with the brush and outlined in the brush's colour (so that neighbours
  // meet without a seam), with the pen drawn on the edges whose bit is set in Edges (bit I: the
  // edge from point I to the next, the last back to the first; edges from the 33rd on are
  // not drawn with the pen). Each chosen edge is drawn once, joined to the chosen edges beside
  // it: a mesh of cells, each drawing only the edges no other cell draws, has lines of one
  // darkness. Anti-aliased, a convex polygon of a solid brush and a solid one-unit pen is
  // drawn by area in one pass; any other is drawn as Polygon and lines.
  void PolygonEdges(const TPoint* Points, std::size_t Count, uint32_t Edges);
  virtual void Rectangle(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
  void Rectangle(const TRect& R) { Rectangle(R.Left, R.Top, R.Right, R.Bottom); }
  virtual void RoundRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3);
  virtual void FillRect(const TRect& R);
  // A one-pixel frame of the rectangle in the brush colour.
  virtual void FrameRect(const TRect& R);
  virtual void Ellipse(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
  void Ellipse(const TRect& R) { Ellipse(R.Left, R.Top, R.Right, R.Bottom); }
  // Arcs of the ellipse in the bounding box (X1, Y1)-(X2, Y2), counter-clockwise from the
  // ray towards (X3, Y3) to the ray towards (X4, Y4); the radial points may lie far away.
  virtual void Arc(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3,
                   int32_t X4, int32_t Y4);
  virtual void Pie(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3,
                   int32_t X4, int32_t Y4);
  virtual void Chord(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3,
                     int32_t X4, int32_t Y4);
  virtual void FloodFill(int32_t X, int32_t Y, TColor Color, TFillStyle FillStyle);

  // ---- Pixels ----
  // clNone outside the surface or the clip rectangle.
  virtual TColor Pixels(int32_t X, int32_t Y) const;
  virtual void SetPixels(int32_t X, int32_t Y, TColor Color);

  // ---- Text ----
  // The top-left corner of the text cell goes to (X, Y); line feeds are not interpreted. With
  // a solid brush the cell is filled with the brush colour first. The font's Orientation
  // rotates the text about (X, Y). The pen position moves to the end of the text.
  virtual void TextOut(int32_t X, int32_t Y, std::string_view Text);
  // TextOut clipped to R.
  virtual void TextRect(const TRect& R, int32_t X, int32_t Y, std::string_view Text);
  // Text laid out in R by the tfXxx flags (one line).
  virtual void TextRect(const TRect& R, std::string_view Text, uint32_t Flags);
  TSize TextExtent(std::string_view Text) const;
  int32_t TextWidth(std::string_view Text) const { return TextExtent(Text).cx; }
  int32_t TextHeight(std::string_view Text) const { return TextExtent(Text).cy; }

  // ---- Pictures ----
  // Draws the bitmap with its top-left corner at (X, Y); a transparent bitmap leaves the
  // pixels of its transparent colour out.
  virtual void Draw(int32_t X, int32_t Y, const TBitmap& Picture);
  // Scales the bitmap into R by the stretch mode.
  virtual void StretchDraw(const TRect& R, const TBitmap& Picture);
  // Copies Source's SourceRect onto Dest by the copy mode, scaling when the sizes differ.
  virtual void CopyRect(const TRect& Dest, const TCanvas& Source, const TRect& SourceRect);

  void Assign(const TPersistent& Source) override;

protected:
  // Surface coordinates of the effective clip (empty when there is no target).
  TRect DeviceClip() const;
  // The pixel edge of unit edge V (V already includes the origin), and the pixel in the middle
  // of unit V: V itself at ratio 1.
  int64_t DevEdge(int64_t V) const { return DevicePixels(V, PixelRatio()); }
  int64_t DevPoint(int64_t V) const;
  // The pixels of a one-unit line between the unit points (origin included).
  raster::TDevLine DevLine(int64_t X0, int64_t Y0, int64_t X1, int64_t Y1) const;
  // The pixel a pen of Width units draws its line through for unit coordinate V.
  int64_t DevWideCentre(int64_t V, int32_t Width) const;
  // The width in pixels of a pen of Width units (at least 1).
  int32_t DevPen(int32_t Width) const;

private:
  enum TShapeKind : uint8_t { skBox, skEllipse, skRoundRect };
  enum TArcKind : uint8_t { akArc, akPie, akChord };
  void PaintShape(raster::TRowSet& Outline, raster::TRowSet& Fill, bool DashedOutline);
  void DrawClosedShape(int64_t X1, int64_t Y1, int64_t X2, int64_t Y2, TShapeKind Kind, int64_t EW, int64_t EH);
  void DrawArcShape(TArcKind Kind, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3,
                    int32_t X4, int32_t Y4);
  // Anti-aliased drawing (canvas_antialias.cpp): whether it applies now, and the primitives in
  // device pixels; the shapes return false when they reach too far for it.
  bool Smooth() const;
  void SmoothLineTo(TPoint From, TPoint To);
  void SmoothPolyline(const TPoint* Points, std::size_t Count);
  bool SmoothPolygon(const TPoint* Points, std::size_t Count, const uint32_t* Edges = nullptr);
  bool SmoothClosedShape(int64_t X1, int64_t Y1, int64_t X2, int64_t Y2, TShapeKind Kind,
                         int64_t EW, int64_t EH);
  bool SmoothArcShape(TArcKind Kind, int64_t L, int64_t T, int64_t R, int64_t B, int64_t X3,
                      int64_t Y3, int64_t X4, int64_t Y4);
  raster::TSmoothPainter& Painter();
  // The font at the pixel size text is set in: the canvas's font, or at a ratio other than 1
  // Scratch made a copy of it with its height times the ratio.
  const TFont& DeviceFont(TFont& Scratch) const;
  void Blit(const TBitmap& Src, int64_t SL, int64_t ST, int64_t SW, int64_t SH, int64_t DL, int64_t DT,
            int64_t DW, int64_t DH, TCopyMode Rop, bool Average, bool UseTransparency);

  int64_t FDashPhase = 0;  // position in the pen's dash pattern, carried from LineTo to LineTo
  double FSmoothPhase = 0; // the same along anti-aliased lines, in pixels of their length
  bool FAntialiasing = false;
  std::unique_ptr<raster::TSmoothPainter> FSmooth;
  TBitmap* FTarget;
  TPen FPen;
  TBrush FBrush;
  TFont FFont;
  TPoint FPenPos;
  TPoint FOrigin;
  TRect FClip;
  bool FHasClip = false;
  bool FIsPrinter = false;
  TCopyMode FCopyMode = cmSrcCopy;
  TStretchMode FStretchMode = smNearest;
};

} // namespace zef

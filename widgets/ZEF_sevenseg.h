// TSevenSeg: a short text shown as seven-segment digits.
//
// Contents
//   1. Glyphs and cells
//   2. TSevenSeg
//
// Every glyph is composed once on a 312 x 432 master canvas from the segment bitmaps the
// library loads by name ("SEGHORZ" 200 x 38 for segments 1, 4, 7; "SEGVERT" 68 x 190 for 2, 3,
// 5, 6; "SEGDOT" 38 x 38, "SEGPLUS" 200 x 190, "SEGCOLON" 68 x 190, "SEGDEG" 160 x 138), coloured,
// and scaled down (area-averaged) into a glyph cache of cells of w x h pixels:
//   w = (Width - 2 Margin) div NumDigits - InterDigDist,   h = Height - 2 Margin.
// Cell j of the caption starts at x = Margin + (w + InterDigDist) j, y = Margin. The cache
// holds every glyph twice, without and with the decimal point, so that a digit with a point
// keeps all of its lit pixels. It is rebuilt on the next paint after a change of size,
// margin, gap, digit count or either colour. A cell of width or height zero or less draws no
// glyphs (and raises nothing).
//
// Segments: 1 top, 2 upper left, 3 upper right, 4 middle, 5 lower left, 6 lower right,
// 7 bottom. Lit pixels take ColorText (pure white is drawn as 16711422: white is the key of
// the composition); everything else in a cell is ColorBackGnd.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "ZEF_zefbase.h"
#include "controls/controls.h"
#include "graphics/bitmap.h"

namespace zef {

// ---- 1. Glyphs and cells ------------------------------------------------------------------

// The glyphs in cache order: "0123456789-+:°ABCDEF." (° is the UTF-8 degree sign; lower-case
// a..f count as upper case).
constexpr int32_t kSevenSegGlyphCount = 21;
// The index of the decimal point glyph ".".
constexpr int32_t kSevenSegDot = 20;

// One cell of the display: a glyph index (-1 for an empty cell) and whether the decimal
// point is lit.
struct TSevenSegCell {
  int32_t Glyph = -1;
  bool Dot = false;
  bool operator==(const TSevenSegCell&) const = default;
};

// The cells of Caption on NumDigits digits, read left to right: a "." or "," alone is a
// blank cell with the point; a character followed by "." or "," is that glyph with the
// point (both are consumed); any other character is its glyph, or an empty cell when it is
// not in the glyph set. Characters beyond NumDigits cells are not shown; missing cells are
// empty.
std::vector<TSevenSegCell> SevenSegCells(const std::string& Caption, int32_t NumDigits);

// ---- 2. TSevenSeg -------------------------------------------------------------------------

class TSevenSeg : public TGraphicControl {
public:
  // A 216 x 76 display with the defaults listed at each setter.
  explicit TSevenSeg(TComponent* AOwner);
  ~TSevenSeg() override;

  // Every setter ignores an unchanged (or refused) value; otherwise it stores the value and
  // repaints.
  const std::string& Caption() const { return FCaption; } // default "8.8.8.8."
  void SetCaption(const std::string& Value);
  // Accepted in 1..32; other values are ignored. Default 4.
  int32_t NumDigits() const { return FNumDigits; }
  void SetNumDigits(int32_t Value);
  TColor ColorText() const { return FColorText; } // segments, default clRed
  void SetColorText(TColor Value);
  TColor ColorBackGnd() const { return FColorBackGnd; } // default 3355443 (dark grey)
  void SetColorBackGnd(TColor Value);
  // Border around the digit row: negative values count as 0, values above Height div 2 - 1
  // as that. Default 8.
  int32_t Margin() const { return FMargin; }
  void SetMargin(int32_t Value);
  // Gap between digit cells: negative values count as 0, values >= 256 as 255. Default 2.
  int32_t InterDigDist() const { return FInterDigDist; }
  void SetInterDigDist(int32_t Value);
  TFrameStyle FrameStyle() const { return FFrameStyle; } // default fsLowered
  void SetFrameStyle(TFrameStyle Value);
  TColorScheme ColorScheme() const { return FColorScheme; } // default csBWG
  void SetColorScheme(TColorScheme Value);

  // The size of a digit cell (see the top); either may be zero or negative.
  int32_t CellWidth() const;
  int32_t CellHeight() const;

  void SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) override;
  // Draws the display onto Bmp, sized to the control at Bmp's pixel ratio (what painting copies to
  // the screen, drawn at the screen's ratio: lines and text set at its resolution).
  void DrawTo(TBitmap& Bmp);

protected:
  void Paint() override;

private:
  void CacheChanged();
  void BuildCache(double Ratio);

  TBitmap FBmp;
  // The glyphs in cache order, without [0] and with [1] the decimal point; one bitmap each,
  // so that no cache is wider than a cell.
  std::array<std::array<TBitmap, kSevenSegGlyphCount>, 2> FGlyphs;
  bool FCacheValid = false;
  double FCacheRatio = 1;
  std::string FCaption = "8.8.8.8.";
  int32_t FNumDigits = 4;
  TColor FColorText = clRed;
  TColor FColorBackGnd = 3355443;
  int32_t FMargin = 8;
  int32_t FInterDigDist = 2;
  TFrameStyle FFrameStyle = fsLowered;
  TColorScheme FColorScheme = csBWG;
};

} // namespace zef

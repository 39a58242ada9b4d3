// Text layout: one line of UTF-8 text laid out in a font, as the text functions of fonts.h
// measure and draw it, and the caret positions and selection spans of the line.
//
// A line of a face that shapes (the FreeType engine's) is laid out in four steps:
//   1. Bidirectional levels from FriBiDi, the paragraph direction being that of the first
//      strong character (left to right when there is none). Lines without characters from
//      U+0590 on are left to right throughout and skip this step.
//   2. Runs: maximal stretches of one level, one script (characters common to all scripts,
//      such as digits, spaces and punctuation, and combining marks take the script before
//      them, or at the start the first one after) and one source font. The source font is
//      chosen per cluster (a character with the combining marks, joiners and variation
//      selectors after it): the face's own font when it has all of them, else the fallback
//      font for the character (see FreeTypeFontEngine). Control characters are shaped as
//      zero-width spaces in the font before them.
//   3. Each run is shaped by HarfBuzz in its font with the full line as context; runs are
//      put in visual order by the bidirectional reordering rule (highest levels reversed
//      first).
//   4. Glyphs are placed at HarfBuzz's advances and offsets in 1/64 pixels (synthetic bold adds
//      its widening to every glyph that advances).
// A face that does not shape (the built-in font) lays out one glyph per character, left to
// right in logical order, each at the character's whole-pixel advance.
//
// Clusters and carets: the caret stands at cluster boundaries. A cluster is what HarfBuzz
// keeps together (a letter with its combining marks, an Indic syllable), split again where a
// ligature joins several letters (the "fi" of a Latin font, Arabic lam-alef): such a
// cluster's width is shared equally by its letters, so that the caret can stand between
// them. A letter counts as joined to the one before when that one is a virama or a
// zero-width joiner. Every control character is a cluster of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "graphics/drawtools.h"
#include "graphics/fonts.h"

namespace zef {

// A glyph placed on the line: its index in its source font (for faces that do not shape: the
// character), the face's source that draws it, the first byte of its shaped cluster, and its
// origin in 1/64 pixels from the start of the line on the baseline, x right and y down.
struct TPlacedGlyph {
  uint32_t Glyph = 0;
  int32_t Source = 0;
  int64_t X = 0;
  int32_t Y = 0;
  uint32_t Cluster = 0;
};

// A run of glyphs shaped together: Glyphs[First, First + Count) of the layout, from the bytes
// [TextStart, TextEnd) of the text.
struct TGlyphRun {
  std::size_t First = 0;
  std::size_t Count = 0;
  std::size_t TextStart = 0;
  std::size_t TextEnd = 0;
  bool RightToLeft = false;
};

// A cluster: the bytes [Start, End) of the text and the pixels [Left, Right) it covers from
// the start of the line; right-to-left clusters start at their Right.
struct TTextCluster {
  std::size_t Start = 0;
  std::size_t End = 0;
  int32_t Left = 0;
  int32_t Right = 0;
  bool RightToLeft = false;
};

struct TLineLayout {
  std::vector<TPlacedGlyph> Glyphs;   // in visual order, left to right
  std::vector<TGlyphRun> Runs;        // in visual order (faces that shape)
  std::vector<TTextCluster> Clusters; // in logical order; together they cover the text
  int64_t Advance = 0;                // the pen advance in 1/64 pixels
  int32_t Width = 0;                  // the advance in whole pixels (rounded once)
  bool Shaped = false;                // laid out by a face that shapes

  // The memory the layout holds, for the cache's byte budget.
  std::size_t Bytes() const;
};

// The layout of Utf8Text in Face (uncached; TFontFace::Layout caches it). The caller holds
// the text lock, as for any use of a face.
std::shared_ptr<const TLineLayout> LayOutText(TFontFace& Face, std::string_view Utf8Text);

// The caret stops of one line of text in a font: cluster boundaries, their x positions and the
// spans a selection covers. Positions are byte offsets into the line.
class TCaretStops {
public:
  TCaretStops(const TFont& Font, std::string_view Utf8Text);

  const std::vector<TTextCluster>& Clusters() const { return FLayout->Clusters; }
  int32_t Width() const { return FLayout->Width; }
  std::size_t Size() const { return FSize; }

  // The stop at or before Offset (0 for 0, the text's size beyond it).
  std::size_t Floor(std::size_t Offset) const;
  // The next stop after Offset and the stop before it (the size, and 0, at the ends).
  std::size_t Next(std::size_t Offset) const;
  std::size_t Prev(std::size_t Offset) const;
  // The caret's x for the stop Offset: the edge where its cluster starts (the left edge of a
  // left-to-right cluster, the right edge of a right-to-left one); at the end of the text the
  // edge where the last cluster ends.
  int32_t X(std::size_t Offset) const;
  // The stop whose caret x is nearest to X (the first in logical order of equals).
  std::size_t AtX(int32_t X) const;
  // The pixel spans [Left, Right) covered by the bytes [A, B), left to right, adjacent spans
  // merged.
  std::vector<std::pair<int32_t, int32_t>> Spans(std::size_t A, std::size_t B) const;

private:
  std::shared_ptr<const TLineLayout> FLayout;
  std::size_t FSize = 0;
};

// Whether C is a combining mark (Unicode general category Mn, Mc or Me).
bool IsCombiningMark(char32_t C);

// The glyphs of a line as a vector renderer shows them: the font files and em size, and runs
// in visual order, each from one file, with each glyph's first byte of its cluster and its
// position in pixels from the start of the line on the baseline (y down). No runs when the
// face does not shape.
struct TGlyphRunText {
  struct TGlyph {
    uint32_t Glyph;
    uint32_t Cluster;
    double X;
    double Y;
  };
  struct TRun {
    uint32_t File; // index into Files
    bool RightToLeft;
    std::size_t TextStart;
    std::size_t TextEnd;
    std::vector<TGlyph> Glyphs;
  };
  std::vector<TFontFile> Files;
  double EmPixels = 0;
  std::vector<TRun> Runs;
  int32_t Width = 0;
  bool Shaped = false;
};
TGlyphRunText ShapedGlyphs(const TFont& Font, std::string_view Utf8Text);

} // namespace zef

// Text: font engines, and the functions that measure and draw one line of UTF-8 text on a
// bitmap (the canvas calls them from TextOut, TextRect and TextExtent).
//
// An engine turns a TFont (name, height, bold, italic) into a TFontFace: metrics, advances
// and glyph coverage images, all cached. Two engines exist: FreeType with fontconfig (the
// default; antialiased outline fonts, names the system lacks mapped to DejaVu or Liberation
// faces) and a built-in bitmap font whose metrics are exact and the same on every machine
// (for tests). The process-wide current engine serves every text call; setting the
// environment variable ZEF_FONT_ENGINE=builtin (or =freetype) picks the first one.
//
// Heights follow TFont: a negative Height is the character height (the em size in pixels),
// the cell being ascent + descent from the font's own metrics; a positive Height is the cell
// height. Height 0 counts as -11; heights beyond 2048 pixels are clamped. A text line's
// height is always the full cell height, whatever the characters.
//
// Layout (textlayout.h has the details and the caret functions): faces of the FreeType engine
// shape each line with HarfBuzz. The line is split into runs of one bidirectional level, one
// script and one font (the matched font where it has a cluster's characters, else the fallback
// font for them); FriBiDi gives the levels, the paragraph direction being that of the first
// strong character (left to right when there is none), and right-to-left runs are put in
// visual order. Glyphs stand where HarfBuzz puts them (kerning, ligatures, marks, joining) in
// 1/64 pixels; a glyph's image is drawn at its position rounded to whole pixels (to quarter
// pixels at angles that are not multiples of 90 degrees), and the width of a line is its
// total advance rounded once, so a measured width is the advance DrawText reports. Faces of
// other engines (the built-in font) do not shape: the advance of a string is the sum of its
// characters' advances, in logical order. Control characters (below U+0020 and
// U+007F..U+009F, so also line feeds) take no room and draw nothing. Malformed UTF-8 shows as
// U+FFFD. Laid-out lines are cached with the glyphs (TGlyphCacheLimits).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "graphics/bitmap.h"
#include "graphics/drawtools.h"
#include "graphics/lrucache.h"
#include "rtl/types.h"

namespace zef {

// The family name of the built-in bitmap font.
inline constexpr std::string_view kBuiltinFontName = "Zef Builtin";
// Cell heights and character heights are clamped to this many pixels.
inline constexpr int32_t kMaxFontPixels = 2048;

// The metrics of a font at its pixel size, in pixels. Height = Ascent + Descent (the cell);
// InternalLeading = Height - character height; ExternalLeading is the extra gap the font
// asks for between lines.
struct TTextMetrics {
  int32_t Height = 0;
  int32_t Ascent = 0;
  int32_t Descent = 0;
  int32_t InternalLeading = 0;
  int32_t ExternalLeading = 0;
  int32_t AveCharWidth = 0;
  int32_t MaxCharWidth = 0;
  bool Scalable = false;   // an outline font
  bool IsTrueType = false; // an outline font in an sfnt (TrueType or OpenType) file
};

// Where a face draws underline and strike-out: the first row, counted from the top of the
// cell, and the thickness in rows.
struct TTextDecorations {
  int32_t UnderlineTop = 0;
  int32_t UnderlineThickness = 1;
  int32_t StrikeOutTop = 0;
  int32_t StrikeOutThickness = 1;
};

// A glyph's coverage: Width x Height bytes row by row, 0 = paper ... 255 = ink. Its
// top-left pixel lies at (Left, Top) from the pen position on the baseline, y downwards.
struct TGlyphImage {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Width = 0;
  int32_t Height = 0;
  std::vector<uint8_t> Coverage;
};

// How many glyph images (and coverage bytes), advances and laid-out lines (and their bytes) a
// glyph cache holds before it drops the least recently used.
struct TGlyphCacheLimits {
  std::size_t Glyphs = 4096;
  std::size_t GlyphBytes = std::size_t(32) << 20;
  std::size_t Advances = 4096;
  std::size_t Layouts = 4096;
  std::size_t LayoutBytes = std::size_t(8) << 20;
};

struct TLineLayout; // textlayout.h

// One glyph as a face's shaper gives it: the glyph's index in its font, the index of the first
// code point of its cluster in the shaped text, its advance and its offset from the pen
// position (x right, y down), all in 1/64 pixels.
struct TShapedGlyph {
  uint32_t Glyph = 0;
  uint32_t Cluster = 0;
  int32_t Advance = 0;
  int32_t OffsetX = 0;
  int32_t OffsetY = 0;
};

// Glyph images and advances of any number of faces under one budget, keyed by face and
// glyph: the faces of an engine share one, so that many faces cost no more memory than one
// busy face, and the entry used least recently goes first whichever face it belongs to.
class TGlyphCache {
public:
  explicit TGlyphCache(const TGlyphCacheLimits& Limits = {});

  const TGlyphCacheLimits& Limits() const { return FLimits; }
  std::size_t GlyphCount() const { return FGlyphs.Size(); }
  std::size_t GlyphBytes() const { return FGlyphBytes; }
  std::size_t AdvanceCount() const { return FAdvances.Size(); }
  std::size_t LayoutCount() const { return FLayouts.Size(); }
  std::size_t LayoutBytes() const { return FLayoutBytes; }

  // The entry of Face (a number from NewFaceId) for Key, now the most recently used, or
  // null. An image stays at its address until it is dropped.
  const TGlyphImage* FindGlyph(uint64_t Face, uint64_t Key);
  const int32_t* FindAdvance(uint64_t Face, char32_t C);
  // Stores an entry that is not stored yet, after dropping the least recently used ones
  // beyond the limits (glyphs by count and by bytes: huge sizes make huge images).
  const TGlyphImage& InsertGlyph(uint64_t Face, uint64_t Key, TGlyphImage Image);
  int32_t InsertAdvance(uint64_t Face, char32_t C, int32_t Advance);
  // The laid-out line Text of Face, now the most recently used, or null; storing one drops
  // the least recently used beyond the limits (by count and by bytes).
  std::shared_ptr<const TLineLayout> FindLayout(uint64_t Face, std::string_view Text);
  void InsertLayout(uint64_t Face, std::string_view Text, std::shared_ptr<const TLineLayout> Layout);

  // A number no other face of the process had; entries of faces that are gone age out.
  static uint64_t NewFaceId();

private:
  struct TKey {
    uint64_t Face;
    uint64_t Glyph;
    friend bool operator==(const TKey&, const TKey&) = default;
  };
  struct TKeyHash {
    std::size_t operator()(const TKey& K) const;
  };
  struct TLayoutKey {
    uint64_t Face;
    std::string Text;
    friend bool operator==(const TLayoutKey&, const TLayoutKey&) = default;
  };
  struct TLayoutKeyHash {
    std::size_t operator()(const TLayoutKey& K) const;
  };
  struct TLayoutEntry {
    std::shared_ptr<const TLineLayout> Layout;
    std::size_t Bytes;
  };
  TGlyphCacheLimits FLimits;
  TLruCache<TKey, TGlyphImage, TKeyHash> FGlyphs;
  std::size_t FGlyphBytes = 0; // coverage bytes held by FGlyphs
  TLruCache<TKey, int32_t, TKeyHash> FAdvances;
  TLruCache<TLayoutKey, TLayoutEntry, TLayoutKeyHash> FLayouts;
  std::size_t FLayoutBytes = 0; // bytes held by FLayouts
  TLayoutKey FProbe;            // the key of the last lookup, reused to spare allocations
};

// A font file on disk: its path and the index of the face within it (a collection holds
// several). An empty Path names no file.
struct TFontFile {
  std::string Path;
  int32_t Index = 0;
};

// A font realised at one pixel size and style. Caches advances and glyph images: a face an
// engine made shares the engine's glyph cache; any other face has a cache of its own with
// the default TGlyphCacheLimits.
class TFontFace {
public:
  TFontFace() : FId(TGlyphCache::NewFaceId()) {}
  virtual ~TFontFace() = default;
  TFontFace(const TFontFace&) = delete;
  TFontFace& operator=(const TFontFace&) = delete;

  const TTextMetrics& Metrics() const { return FMetrics; }
  const TTextDecorations& Decorations() const { return FDecorations; }

  // The advance of code point C in whole pixels.
  int32_t Advance(char32_t C);
  // The image of C rotated by Angle tenths of a degree counter-clockwise (0..3599), drawn
  // with the pen offset by (Phase % 4, Phase / 4) quarter pixels right and down (used at
  // angles that are not multiples of 90 degrees; 0 otherwise). Multiples of 90 degrees are
  // exact rotations of the upright image. The reference stays valid until the next call to
  // any face sharing this face's glyph cache.
  const TGlyphImage& Glyph(char32_t C, int32_t Angle, int32_t Phase);

  // The line Text laid out in this face (cached; see textlayout.h).
  std::shared_ptr<const TLineLayout> Layout(std::string_view Text);

  // Shaping. A face that shapes draws from fonts numbered as its sources: 0 is its own font,
  // others are fallback fonts. Faces that do not shape lay out one glyph per character.
  virtual bool Shapes() const { return false; }
  // The source that draws the cluster Chars[0..Count) (a character and the marks after it).
  virtual int32_t SourceFor(const char32_t* /*Chars*/, std::size_t /*Count*/) { return 0; }
  // Shapes Chars[Start, Start + Length) of the line Chars (the rest is context) in Source's
  // font, in the direction given and with the script given (an ISO 15924 tag as HarfBuzz
  // has it), and appends the glyphs in visual order, left to right.
  virtual void ShapeRun(int32_t /*Source*/, const std::u32string& /*Chars*/, std::size_t /*Start*/,
                        std::size_t /*Length*/, bool /*RightToLeft*/, uint32_t /*Script*/,
                        std::vector<TShapedGlyph>& /*Out*/) {}
  // The file of Source's font and its em size in pixels (empty for faces without outlines).
  virtual TFontFile SourceFile(int32_t /*Source*/) { return {}; }
  virtual double EmPixels() const { return 0; }
  // The image of glyph Glyph of Source's font, as Glyph gives the image of a character.
  const TGlyphImage& SourceGlyph(int32_t Source, uint32_t Glyph, int32_t Angle, int32_t Phase);

protected:
  virtual int32_t MeasureAdvance(char32_t C) = 0;
  // The image at Angle 0 with Phase 0, or at an angle that is not a multiple of 90 degrees.
  virtual TGlyphImage RenderGlyph(char32_t C, int32_t Angle, int32_t Phase) = 0;
  // The same for a glyph of one of the face's sources (faces that shape).
  virtual TGlyphImage RenderSourceGlyph(int32_t /*Source*/, uint32_t /*Glyph*/, int32_t /*Angle*/,
                                        int32_t /*Phase*/) {
    return {};
  }
  // Upright image Source turned by Angle with the pen offset by Phase, resampled 4 x 4 per
  // pixel (for engines without outlines).
  static TGlyphImage RotateGlyphImage(const TGlyphImage& Source, int32_t Angle, int32_t Phase);

  TTextMetrics FMetrics;
  TTextDecorations FDecorations;

private:
  friend class TFontEngine;
  TGlyphCache& Cache();
  // The image of a character (BySource false) or of glyph Code of Source, cached.
  const TGlyphImage& CachedGlyph(bool BySource, int32_t Source, uint32_t Code, int32_t Angle,
                                 int32_t Phase);

  const uint64_t FId;
  std::shared_ptr<TGlyphCache> FCache;  // made on first use unless an engine shares its own
  std::vector<int32_t> FLatin1Advances; // -1 = not measured yet
};

// A source of faces. The 1024 faces used last are cached by family name, height and
// bold/italic; underline and strike-out are drawn by the text functions, so they are not
// part of a face. The faces it makes share one glyph cache (kGlyphCacheLimits, or the
// limits given to the constructor), so the number of faces does not multiply its memory. The text
// functions hold one process-wide lock while they use an engine, so engines and faces need
// no locks of their own; code calling Face or a face directly must not race with them.
class TFontEngine {
public:
  static constexpr TGlyphCacheLimits kGlyphCacheLimits{16384, std::size_t(64) << 20, 65536,
                                                       16384, std::size_t(32) << 20};

  explicit TFontEngine(const TGlyphCacheLimits& Limits = kGlyphCacheLimits)
      : FGlyphCache(std::make_shared<TGlyphCache>(Limits)) {}
  virtual ~TFontEngine() = default;

  // "FreeType" or "Builtin" for the engines of this library.
  virtual std::string Name() const = 0;
  // The family names this engine finds on the system, sorted and unique.
  virtual std::vector<std::string> Families() = 0;
  // Whether text in this family draws with an outline font (after name substitution).
  virtual bool FamilyIsScalable(const std::string& Family) = 0;

  // The cached face for Font's name, height and bold/italic styles.
  std::shared_ptr<TFontFace> Face(const TFont& Font);
  // The glyph cache the faces of this engine share.
  const TGlyphCache& SharedCache() const { return *FGlyphCache; }

protected:
  // A new face; Height is already normalised (non-zero, within kMaxFontPixels).
  virtual std::shared_ptr<TFontFace> CreateFace(const std::string& Family, int32_t Height,
                                                bool Bold, bool Italic) = 0;
  // The outline file drawing C for Family, Bold and Italic where the matched file lacks it
  // (see FallbackFontFile); none for engines without fallback.
  virtual TFontFile FallbackFile(const std::string& /*Family*/, bool /*Bold*/, bool /*Italic*/,
                                 char32_t /*C*/) {
    return {};
  }
  friend TFontFile FallbackFontFile(const std::string& Family, bool Bold, bool Italic,
                                    char32_t C);

private:
  struct TFaceKey {
    std::string Family;
    int32_t Height;
    bool Bold;
    bool Italic;
    friend bool operator==(const TFaceKey&, const TFaceKey&) = default;
  };
  struct TFaceKeyHash {
    std::size_t operator()(const TFaceKey& K) const;
  };
  static constexpr std::size_t kMaxCachedFaces = 1024;
  std::shared_ptr<TGlyphCache> FGlyphCache;
  TLruCache<TFaceKey, std::shared_ptr<TFontFace>, TFaceKeyHash> FFaces{kMaxCachedFaces};
  TFaceKey FLastKey{"", 0, false, false};
  std::shared_ptr<TFontFace> FLastFace;
};

// ---- Engines -------------------------------------------------------------------------------

// The FreeType + fontconfig engine (one per process). Family names are matched by
// fontconfig; names the system lacks map to DejaVu or Liberation faces ("Arial",
// "Helvetica", "Tahoma", "Verdana", "MS Sans Serif", "Segoe UI" to the sans faces, "Times New
// Roman" to the serif faces, "Courier New" to the monospaced faces). Bold and italic are
// synthesised (outline widened by max(1, round(em / 24)) pixels, which the advance gains too;
// 12-degree slant) when the matched face is not bold or italic itself. Ascent
// and descent are the font's OS/2 winAscent/winDescent (else hhea) scaled to the pixel size.
// A name fontconfig cannot resolve to a loadable file, and kBuiltinFontName, give the
// built-in font.
// Characters the matched file lacks (Greek or CJK in a Latin face) are drawn from the first
// font of fontconfig's ranking for the same name and style that has them, at the same em
// size, with the same bold and italic synthesis; the choice is made per cluster (a character
// with its combining marks: the matched file when it has all of them, else the fallback file
// of the character), remembered per code point and face. Its faces shape (see textlayout.h):
// HarfBuzz over the same FreeType faces, with unhinted advances, so that a line's layout does
// not depend on hinting; glyph images are hinted lightly (vertically only). The face's
// metrics stay those of the matched file, so a taller fallback glyph may reach beyond the
// cell. Only where no installed font has the character does the matched file's missing-glyph
// box show.
std::shared_ptr<TFontEngine> FreeTypeFontEngine();
// Another FreeType engine, with glyph cache limits of its own and fontconfig's configuration
// loaded anew (for tests of the caches and of changed font files).
std::shared_ptr<TFontEngine> NewFreeTypeFontEngine(const TGlyphCacheLimits& Limits);

// The file the FreeType engine draws C from in text of Family (empty: the default sans face),
// Bold and Italic when the file matched for them lacks C: the first font of fontconfig's
// ranking for that name and style with a glyph for C, chosen as for the engine's own faces.
// Empty when no installed font has C. Other renderers of text (PDF output) use it so that
// their characters come from the same fonts as on the screen. Takes the text lock.
TFontFile FallbackFontFile(const std::string& Family, bool Bold, bool Italic, char32_t C);

// The built-in bitmap font "Zef Builtin" (one per process): Latin-1 (U+0020..U+007E and
// U+00A0..U+00FF); other code points draw as a box. Every name gives this font. Its metrics,
// for the character height h (= -Height; for a positive Height H, h = round(11 H / 14)):
//   Ascent = h, Descent = round(3 h / 11) (for a positive Height: H - h), cell = Ascent +
//   Descent, InternalLeading = Descent, ExternalLeading = 0;
//   advance of a character = round(a h / 11), a being its advance at the design size 11
//   (space 3, digits 6, "a" 6, "i" 2, "m" 8, "A" 8, "W" 10); bold adds max(1, round(h / 11))
//   to every advance; AveCharWidth is the advance of "x", MaxCharWidth the largest advance.
//   ("round" is to the nearest integer, halves up.) At h = 11 and its multiples the glyphs
//   are the design pixels (repeated h / 11 times); at other sizes they are resampled, with
//   grey edges. Italic shifts each row right by a quarter of its height above the baseline
//   (rounded to whole pixels).
std::shared_ptr<TFontEngine> BuiltinFontEngine();

// The engine the text functions use. Until SetFontEngine is called it is the built-in one
// when ZEF_FONT_ENGINE=builtin, or when FreeType finds no font; otherwise FreeType.
std::shared_ptr<TFontEngine> CurrentFontEngine();
// Replaces the current engine; a null engine restores the default choice.
void SetFontEngine(std::shared_ptr<TFontEngine> Engine);

// ---- Text ----------------------------------------------------------------------------------

TTextMetrics GetTextMetrics(const TFont& Font);

// Width = the line's advance (see "Layout" above), height = the cell height.
TSize TextExtent(const TFont& Font, std::string_view Utf8Text);

// Draws one line of text into Target with the top-left corner of its cell at (X, Y) in
// surface pixels, in ColorToRGB(Font.Color()) blended by glyph coverage. With
// OpaqueBackground the text cell (width = the advance) is first filled with that colour.
// Font.Orientation() turns the text counter-clockwise about (X, Y); multiples of 90 degrees
// are pixel-exact rotations of the upright text. Underline and strike-out run the length of
// the advance. Only pixels inside DeviceClip and the bitmap are written; pixels of bitmaps
// whose format quantises are quantised. Returns the point where the next text would start,
// relative to (X, Y).
TPoint DrawText(TBitmap& Target, const TRect& DeviceClip, int32_t X, int32_t Y,
                std::string_view Utf8Text, const TFont& Font, const TColor* OpaqueBackground);

// ---- Installed fonts -----------------------------------------------------------------------

// The current engine's families and kBuiltinFontName, sorted ignoring case, unique.
std::vector<std::string> InstalledFonts();
// Whether Name (ignoring case) is one of InstalledFonts().
bool FontIsInstalled(const std::string& Name);
// Whether text in font Name draws with an outline font in the current engine (substitutes
// count: with FreeType "Arial" is scalable when a Liberation or DejaVu face stands in).
bool FontIsScalable(const std::string& Name);

} // namespace zef

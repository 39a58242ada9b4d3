// The FreeType + fontconfig font engine: fontconfig turns a family name (with our
// substitutes for names the system lacks) into a font file, FreeType renders its glyphs as
// 8-bit coverage with light (vertical-only) hinting, HarfBuzz shapes runs of text over the same
// FreeType faces (unhinted advances, so that a line's layout does not depend on hinting).
// Characters the file lacks come from the first font of fontconfig's ranking for the same name
// and style that has them.
#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <unordered_map>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SIZES_H
#include FT_TRUETYPE_TABLES_H
#include <hb-ft.h>
#include <hb.h>

#include "graphics/fonts.h"
#include "rtl/strings.h"

namespace zef {

namespace {

// Families tried, in order, after a requested name that may be missing.
struct TSubstitute {
  std::string_view Name;
  std::vector<std::string_view> Families;
};

const std::vector<std::string_view> kSans = {"DejaVu Sans", "Liberation Sans"};
const std::vector<std::string_view> kSansMetric = {"Liberation Sans", "DejaVu Sans"};
const std::vector<std::string_view> kSerif = {"Liberation Serif", "DejaVu Serif"};
const std::vector<std::string_view> kMono = {"Liberation Mono", "DejaVu Sans Mono"};

const std::vector<TSubstitute>& Substitutes() {
  static const std::vector<TSubstitute> Table = {
      {"Arial", kSansMetric},          {"Helvetica", kSansMetric},
      {"Arial Narrow", kSansMetric},   {"Tahoma", kSans},
      {"Verdana", kSans},              {"MS Sans Serif", kSans},
      {"Microsoft Sans Serif", kSans}, {"MS Shell Dlg", kSans},
      {"MS Shell Dlg 2", kSans},       {"Segoe UI", kSans},
      {"Calibri", kSans},              {"Trebuchet MS", kSans},
      {"Lucida Sans", kSans},          {"Lucida Sans Unicode", kSans},
      {"Small Fonts", kSans},          {"System", kSans},
      {"Symbol", kSans},               {"Times New Roman", kSerif},
      {"Times", kSerif},               {"MS Serif", kSerif},
      {"Georgia", kSerif},             {"Cambria", kSerif},
      {"Book Antiqua", kSerif},        {"Garamond", kSerif},
      {"Courier New", kMono},          {"Courier", kMono},
      {"Consolas", kMono},             {"Lucida Console", kMono},
      {"Fixedsys", kMono},             {"Terminal", kMono},
  };
  return Table;
}

FT_Long Round26(double V) { return static_cast<FT_Long>(std::lround(V)); }

class TFreeTypeLibrary {
public:
  TFreeTypeLibrary() {
    if (FT_Init_FreeType(&FLibrary) != 0) FLibrary = nullptr;
  }
  ~TFreeTypeLibrary() {
    if (FLibrary) FT_Done_FreeType(FLibrary);
  }
  TFreeTypeLibrary(const TFreeTypeLibrary&) = delete;
  TFreeTypeLibrary& operator=(const TFreeTypeLibrary&) = delete;
  FT_Library Get() const { return FLibrary; }

private:
  FT_Library FLibrary = nullptr;
};

// One opened font file; its sizes (one per TFreeTypeFace) keep it alive.
class TFreeTypeFile {
public:
  TFreeTypeFile(std::shared_ptr<TFreeTypeLibrary> Library, FT_Face Face, TFontFile Name)
      : FLibrary(std::move(Library)), FFace(Face), FName(std::move(Name)) {}
  ~TFreeTypeFile() { FT_Done_Face(FFace); }
  TFreeTypeFile(const TFreeTypeFile&) = delete;
  TFreeTypeFile& operator=(const TFreeTypeFile&) = delete;
  FT_Face Get() const { return FFace; }
  const TFontFile& Name() const { return FName; }

private:
  std::shared_ptr<TFreeTypeLibrary> FLibrary;
  FT_Face FFace;
  TFontFile FName;
};

constexpr FT_Int32 kLoadFlags = FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP;

// Fallback choices remembered per font list and per face; beyond this many the one used least
// recently is dropped. A face remembers fewer: an engine caches many faces, and a choice the
// face forgot is found again in its font list's memory.
constexpr std::size_t kMaxCachedFallbacks = 4096;
constexpr std::size_t kMaxFaceFallbacks = 256;

struct TMatch {
  bool Found = false;
  std::string File;
  int Index = 0;
};

// The file and face index of a fontconfig pattern.
TMatch MatchOf(FcPattern* Font) {
  TMatch M;
  FcChar8* File = nullptr;
  if (FcPatternGetString(Font, FC_FILE, 0, &File) != FcResultMatch || !File) return M;
  M.Found = true;
  M.File = reinterpret_cast<const char*>(File);
  int Index = 0;
  if (FcPatternGetInteger(Font, FC_INDEX, 0, &Index) == FcResultMatch) M.Index = Index;
  return M;
}

// A fallback choice: the opened file (null for none) and its name.
struct TChoice {
  std::shared_ptr<TFreeTypeFile> File;
  TFontFile Name;
};

// The fonts fontconfig ranks for one family and style, best first, trimmed to those that
// add characters to the ones before them; and, per code point, the file chosen from them.
struct TFallbackList {
  explicit TFallbackList(FcFontSet* Set) : Fonts(Set) {}
  ~TFallbackList() {
    if (Fonts) FcFontSetDestroy(Fonts);
  }
  TFallbackList(const TFallbackList&) = delete;
  TFallbackList& operator=(const TFallbackList&) = delete;

  FcFontSet* Fonts;
  TLruCache<char32_t, TChoice> Chosen{kMaxCachedFallbacks};
};

// What the engine and its faces share: the FreeType library, the fontconfig configuration,
// the matches, the fallback lists and the opened files.
class TFontCatalog {
public:
  TFontCatalog() : FLibrary(std::make_shared<TFreeTypeLibrary>()), FBuffer(hb_buffer_create()) {
    if (FLibrary->Get()) FConfig = FcInitLoadConfigAndFonts();
  }
  ~TFontCatalog() {
    FFiles.clear();
    FFallbacks.clear();
    if (FConfig) FcConfigDestroy(FConfig);
    hb_buffer_destroy(FBuffer);
  }
  TFontCatalog(const TFontCatalog&) = delete;
  TFontCatalog& operator=(const TFontCatalog&) = delete;

  FcConfig* Config() const { return FConfig; }
  // The buffer every face shapes in (the text lock serialises them).
  hb_buffer_t* Buffer() const { return FBuffer; }

  // The font file fontconfig picks for the family (then its substitutes), weight and slant.
  const TMatch& Match(const std::string& Family, bool Bold, bool Italic) {
    auto Key = std::make_tuple(LowerCase(Family), Bold, Italic);
    if (auto It = FMatches.find(Key); It != FMatches.end()) return It->second;
    TMatch M;
    if (FcPattern* Pattern = MakePattern(Family, Bold, Italic)) {
      FcResult Result = FcResultNoMatch;
      if (FcPattern* Found = FcFontMatch(FConfig, Pattern, &Result)) {
        M = MatchOf(Found);
        FcPatternDestroy(Found);
      }
      FcPatternDestroy(Pattern);
    }
    return FMatches.emplace(std::move(Key), std::move(M)).first->second;
  }

  // The file that draws C for the family and style when the matched file lacks it: the
  // first of fontconfig's ranking with a glyph for C, or null when no font has one.
  std::shared_ptr<TFreeTypeFile> FallbackFile(const std::string& Family, bool Bold, bool Italic,
                                              char32_t C) {
    return FallbackChoice(Family, Bold, Italic, C).File;
  }
  // The same choice as a file name and face index.
  TFontFile FallbackFileName(const std::string& Family, bool Bold, bool Italic, char32_t C) {
    const TChoice& Choice = FallbackChoice(Family, Bold, Italic, C);
    return Choice.File ? Choice.Name : TFontFile{};
  }

  // The opened file (cached), or null when FreeType cannot open it.
  std::shared_ptr<TFreeTypeFile> OpenFile(const std::string& Path, int Index) {
    const std::string Key = Path + '\n' + std::to_string(Index);
    if (auto It = FFiles.find(Key); It != FFiles.end()) return It->second;
    std::shared_ptr<TFreeTypeFile> File;
    FT_Face Face = nullptr;
    if (FLibrary->Get() && FT_New_Face(FLibrary->Get(), Path.c_str(), Index, &Face) == 0) {
      if (FT_IS_SCALABLE(Face))
        File = std::make_shared<TFreeTypeFile>(FLibrary, Face, TFontFile{Path, Index});
      else
        FT_Done_Face(Face);
    }
    return FFiles[Key] = File;
  }

private:
  // The request for a family (with its substitutes), weight and slant, ready for matching;
  // null without fontconfig.
  FcPattern* MakePattern(const std::string& Family, bool Bold, bool Italic) const {
    if (!FConfig) return nullptr;
    FcPattern* Pattern = FcPatternCreate();
    if (!Pattern) return nullptr;
    const auto AddFamily = [&](std::string_view Name) {
      const std::string Text(Name);
      FcPatternAddString(Pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(Text.c_str()));
    };
    AddFamily(Family.empty() ? "DejaVu Sans" : Family);
    for (const TSubstitute& S : Substitutes())
      if (SameText(S.Name, Family))
        for (std::string_view F : S.Families) AddFamily(F);
    FcPatternAddInteger(Pattern, FC_WEIGHT, Bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(Pattern, FC_SLANT, Italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(Pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(FConfig, Pattern, FcMatchPattern);
    FcDefaultSubstitute(Pattern);
    return Pattern;
  }

  const TChoice& FallbackChoice(const std::string& Family, bool Bold, bool Italic, char32_t C) {
    TFallbackList& List = Fallbacks(Family, Bold, Italic);
    if (const TChoice* Cached = List.Chosen.Find(C)) return *Cached;
    TChoice Chosen;
    for (int I = 0; List.Fonts && I < List.Fonts->nfont && !Chosen.File; ++I) {
      FcPattern* Font = List.Fonts->fonts[I];
      FcCharSet* Chars = nullptr;
      if (FcPatternGetCharSet(Font, FC_CHARSET, 0, &Chars) != FcResultMatch ||
          !FcCharSetHasChar(Chars, static_cast<FcChar32>(C)))
        continue;
      const TMatch M = MatchOf(Font);
      // The character map decides: a font's declared coverage may promise more.
      if (auto File = M.Found ? OpenFile(M.File, M.Index) : nullptr;
          File && FT_Get_Char_Index(File->Get(), C) != 0)
        Chosen = {std::move(File), {M.File, M.Index}};
    }
    return List.Chosen.Insert(C, std::move(Chosen));
  }

  TFallbackList& Fallbacks(const std::string& Family, bool Bold, bool Italic) {
    auto Key = std::make_tuple(LowerCase(Family), Bold, Italic);
    if (auto It = FFallbacks.find(Key); It != FFallbacks.end()) return *It->second;
    FcFontSet* Set = nullptr;
    if (FcPattern* Pattern = MakePattern(Family, Bold, Italic)) {
      FcResult Result = FcResultNoMatch;
      Set = FcFontSort(FConfig, Pattern, FcTrue, nullptr, &Result);
      FcPatternDestroy(Pattern);
    }
    auto List = std::make_unique<TFallbackList>(Set);
    return *FFallbacks.emplace(std::move(Key), std::move(List)).first->second;
  }

  std::shared_ptr<TFreeTypeLibrary> FLibrary;
  hb_buffer_t* FBuffer;
  FcConfig* FConfig = nullptr;
  std::map<std::tuple<std::string, bool, bool>, TMatch> FMatches;
  std::map<std::tuple<std::string, bool, bool>, std::unique_ptr<TFallbackList>> FFallbacks;
  std::map<std::string, std::shared_ptr<TFreeTypeFile>> FFiles;
};

// The face's own style decides about synthesis (fontconfig reports the requested weight
// and slant for faces it would embolden or slant itself).
bool IsBold(FT_Face F) {
  if (F->style_flags & FT_STYLE_FLAG_BOLD) return true;
  const auto* OS2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(F, FT_SFNT_OS2));
  return OS2 && OS2->version != 0xFFFF && OS2->usWeightClass >= 600;
}
bool IsItalic(FT_Face F) { return (F->style_flags & FT_STYLE_FLAG_ITALIC) != 0; }

// What a face asks for: the family as requested, the pixel height and the styles.
struct TFaceRequest {
  std::string Family;
  int32_t Height;
  bool Bold;
  bool Italic;
};

class TFreeTypeFace final : public TFontFace {
public:
  // Null when FreeType cannot make a size for the file.
  static std::shared_ptr<TFreeTypeFace> Create(std::shared_ptr<TFontCatalog> Catalog,
                                               std::shared_ptr<TFreeTypeFile> File,
                                               TFaceRequest Request) {
    auto Face = std::shared_ptr<TFreeTypeFace>(new TFreeTypeFace(std::move(Catalog), std::move(Request)));
    if (!Face->SetUp(std::move(File))) return nullptr;
    return Face;
  }
  ~TFreeTypeFace() override {
    for (TSizedFile& F : FFallbacks) F.Release();
    FMain.Release();
  }

  bool Shapes() const override { return true; }

  int32_t SourceFor(const char32_t* Chars, std::size_t Count) override {
    const auto Covers = [&](const TSizedFile& F) {
      for (std::size_t K = 0; K < Count; ++K)
        if (!IsSelectorOrJoiner(Chars[K]) && FT_Get_Char_Index(F.File->Get(), Chars[K]) == 0) return false;
      return true;
    };
    if (Covers(FMain)) return 0;
    const int Base = FallbackIndex(Chars[0]);
    if (Base >= 0 && Covers(FFallbacks[static_cast<std::size_t>(Base)])) return Base + 1;
    for (std::size_t K = 1; K < Count; ++K)
      if (const int I = FallbackIndex(Chars[K]); I >= 0 && Covers(FFallbacks[static_cast<std::size_t>(I)]))
        return I + 1;
    if (FT_Get_Char_Index(FMain.File->Get(), Chars[0]) != 0 || Base < 0) return 0;
    return Base + 1;
  }

  void ShapeRun(int32_t Source, const std::u32string& Chars, std::size_t Start, std::size_t Length,
                bool RightToLeft, uint32_t Script, std::vector<TShapedGlyph>& Out) override {
    TSizedFile& F = SizedSource(Source);
    if (Chars.size() > static_cast<std::size_t>(INT32_MAX / 2) || FT_Activate_Size(F.Size) != 0)
      return;
    // The HarfBuzz font takes its scale from the size active when it is made.
    if (!F.Shaper) F.Shaper = hb_ft_font_create_referenced(F.File->Get());
    hb_buffer_t* B = FCatalog->Buffer();
    hb_buffer_reset(B);
    hb_buffer_add_utf32(B, reinterpret_cast<const uint32_t*>(Chars.data()), static_cast<int>(Chars.size()),
                        static_cast<unsigned>(Start), static_cast<int>(Length));
    hb_buffer_set_direction(B, RightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_set_script(B, static_cast<hb_script_t>(Script));
    unsigned Flags = HB_BUFFER_FLAG_DEFAULT;
    if (Start == 0) Flags |= HB_BUFFER_FLAG_BOT;
    if (Start + Length == Chars.size()) Flags |= HB_BUFFER_FLAG_EOT;
    hb_buffer_set_flags(B, static_cast<hb_buffer_flags_t>(Flags));
    hb_shape(F.Shaper, B, nullptr, 0);
    unsigned Count = 0;
    const hb_glyph_info_t* Info = hb_buffer_get_glyph_infos(B, &Count);
    const hb_glyph_position_t* Pos = hb_buffer_get_glyph_positions(B, nullptr);
    const int32_t Bold = F.BoldPixels * 64;
    for (unsigned I = 0; I < Count; ++I) {
      const int32_t Advance = Pos[I].x_advance;
      Out.push_back({Info[I].codepoint, Info[I].cluster, Advance != 0 ? Advance + Bold : 0,
                     Pos[I].x_offset, -Pos[I].y_offset});
    }
  }

  TFontFile SourceFile(int32_t Source) override { return SizedSource(Source).File->Name(); }
  double EmPixels() const override { return static_cast<double>(FEm64) / 64; }

protected:
  int32_t MeasureAdvance(char32_t C) override {
    const auto [Slot, Source] = Load(C);
    if (!Slot) return 0;
    return static_cast<int32_t>((Slot->advance.x + 32) >> 6) + Source->BoldPixels;
  }

  TGlyphImage RenderGlyph(char32_t C, int32_t Angle, int32_t Phase) override {
    const auto [Slot, Source] = Load(C);
    return Render(Slot, *Source, Angle, Phase);
  }

  TGlyphImage RenderSourceGlyph(int32_t Source, uint32_t Glyph, int32_t Angle, int32_t Phase) override {
    const TSizedFile& F = SizedSource(Source);
    const FT_Face Face = F.File->Get();
    if (FT_Activate_Size(F.Size) != 0) return {};
    FT_Set_Transform(Face, nullptr, nullptr);
    if (Glyph >= static_cast<uint32_t>(Face->num_glyphs) || FT_Load_Glyph(Face, Glyph, kLoadFlags) != 0 ||
        Face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
      return {};
    return Render(Face->glyph, F, Angle, Phase);
  }

private:
  // A font file set to this face's em size, with the styles FreeType has to synthesise for
  // it, and the HarfBuzz font over it (made when first shaped with).
  struct TSizedFile {
    std::shared_ptr<TFreeTypeFile> File;
    FT_Size Size = nullptr;
    int32_t BoldPixels = 0;
    bool SynthItalic = false;
    hb_font_t* Shaper = nullptr;

    void Release() {
      if (Shaper) hb_font_destroy(Shaper);
      if (Size) FT_Done_Size(Size);
      Shaper = nullptr;
      Size = nullptr;
    }
  };

  // Joiners and variation selectors: fonts need no glyph of their own for them.
  static bool IsSelectorOrJoiner(char32_t C) {
    return C == 0x200C || C == 0x200D || (C >= 0xFE00 && C <= 0xFE0F) || (C >= 0xE0100 && C <= 0xE01EF);
  }

  TSizedFile& SizedSource(int32_t Source) {
    return Source > 0 && static_cast<std::size_t>(Source) <= FFallbacks.size()
               ? FFallbacks[static_cast<std::size_t>(Source) - 1]
               : FMain;
  }

  // The loaded glyph in Slot turned into coverage: synthesised bold and slant, turned by
  // Angle, offset by Phase.
  static TGlyphImage Render(FT_GlyphSlot Slot, const TSizedFile& Source, int32_t Angle, int32_t Phase) {
    TGlyphImage G;
    if (!Slot) return G;
    FT_Outline* Outline = &Slot->outline;
    if (Source.BoldPixels) {
      // The outline grows by the strength in width, half on each side; keep the left edge.
      FT_Outline_EmboldenXY(Outline, Source.BoldPixels * 64, 0);
      FT_Outline_Translate(Outline, Source.BoldPixels * 32, 0);
    }
    if (Source.SynthItalic) {
      FT_Matrix Shear{0x10000, 0x0366A, 0, 0x10000};  // x += 0.2126 y: a 12-degree slant
      FT_Outline_Transform(Outline, &Shear);
    }
    if (Angle != 0) {
      const double T = Angle * std::numbers::pi / 1800.0;
      const FT_Fixed Cos = Round26(std::cos(T) * 0x10000), Sin = Round26(std::sin(T) * 0x10000);
      FT_Matrix Turn{Cos, -Sin, Sin, Cos};
      FT_Outline_Transform(Outline, &Turn);
    }
    if (Phase != 0) FT_Outline_Translate(Outline, (Phase & 3) * 16, -((Phase >> 2) & 3) * 16);
    if (FT_Render_Glyph(Slot, FT_RENDER_MODE_NORMAL) != 0) return G;

    const FT_Bitmap& B = Slot->bitmap;
    G.Left = Slot->bitmap_left;
    G.Top = -Slot->bitmap_top;
    G.Width = static_cast<int32_t>(B.width);
    G.Height = static_cast<int32_t>(B.rows);
    G.Coverage.assign(static_cast<std::size_t>(G.Width) * G.Height, 0);
    if (G.Width == 0 || G.Height == 0 || !B.buffer) return G;
    for (int32_t Y = 0; Y < G.Height; ++Y) {
      const unsigned char* Row = B.buffer + static_cast<std::ptrdiff_t>(Y) * B.pitch;
      uint8_t* Out = G.Coverage.data() + static_cast<std::size_t>(Y) * G.Width;
      if (B.pixel_mode == FT_PIXEL_MODE_GRAY && B.num_grays == 256)
        std::copy_n(Row, G.Width, Out);
      else if (B.pixel_mode == FT_PIXEL_MODE_MONO)
        for (int32_t X = 0; X < G.Width; ++X) Out[X] = (Row[X / 8] >> (7 - X % 8)) & 1 ? 255 : 0;
    }
    return G;
  }

  TFreeTypeFace(std::shared_ptr<TFontCatalog> Catalog, TFaceRequest Request)
      : FCatalog(std::move(Catalog)), FRequest(std::move(Request)) {}

  // File at the em size FEm64, emboldened and slanted where the request wants what the file
  // lacks. False when FreeType cannot make the size.
  bool SizeFile(std::shared_ptr<TFreeTypeFile> File, TSizedFile& Out) const {
    const FT_Face F = File->Get();
    FT_Size Size = nullptr;
    if (FT_New_Size(F, &Size) != 0) return false;
    if (FT_Activate_Size(Size) != 0 || FT_Set_Char_Size(F, 0, FEm64, 72, 72) != 0) {
      FT_Done_Size(Size);
      return false;
    }
    Out.File = std::move(File);
    Out.Size = Size;
    Out.BoldPixels = FRequest.Bold && !IsBold(F) ? FBoldStrength : 0;
    Out.SynthItalic = FRequest.Italic && !IsItalic(F);
    return true;
  }

  bool SetUp(std::shared_ptr<TFreeTypeFile> File) {
    const FT_Face F = File->Get();
    const int32_t Height = FRequest.Height;
    const double UnitsPerEm = F->units_per_EM > 0 ? F->units_per_EM : 1000;
    const auto* OS2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(F, FT_SFNT_OS2));
    if (OS2 && OS2->version == 0xFFFF) OS2 = nullptr;
    double WinAscent = OS2 ? OS2->usWinAscent : 0, WinDescent = OS2 ? OS2->usWinDescent : 0;
    if (WinAscent + WinDescent <= 0) {
      WinAscent = F->ascender;
      WinDescent = -F->descender;
    }
    if (WinAscent + WinDescent <= 0) {
      WinAscent = 0.8 * UnitsPerEm;
      WinDescent = 0.2 * UnitsPerEm;
    }

    // The em size in pixels and the cell: for a negative Height the em is -Height; for a
    // positive one the em is chosen so that ascent + descent fill Height.
    double Em;
    int32_t Ascent, Descent;
    if (Height < 0) {
      Em = -Height;
      Ascent = static_cast<int32_t>(std::floor(WinAscent * Em / UnitsPerEm + 0.5));
      Descent = static_cast<int32_t>(std::floor(WinDescent * Em / UnitsPerEm + 0.5));
    } else {
      Em = Height * UnitsPerEm / (WinAscent + WinDescent);
      Ascent = static_cast<int32_t>(std::floor(Height * WinAscent / (WinAscent + WinDescent) + 0.5));
      Descent = Height - Ascent;
    }
    // Fallback files are set to the same em, so their characters match this font's size.
    FEm64 = std::max<FT_F26Dot6>(1, Round26(Em * 64));
    FBoldStrength = std::max(1, static_cast<int32_t>(std::floor(Em / 24 + 0.5)));
    if (!SizeFile(std::move(File), FMain)) return false;
    const double Scale = Em / UnitsPerEm;  // pixels per font unit
    const auto Px = [&](double Units) { return static_cast<int32_t>(std::floor(Units * Scale + 0.5)); };

    const int32_t Cell = Ascent + Descent;
    FMetrics.Height = Cell;
    FMetrics.Ascent = Ascent;
    FMetrics.Descent = Descent;
    FMetrics.InternalLeading = std::max(0, Cell - static_cast<int32_t>(std::floor(Em + 0.5)));
    FMetrics.ExternalLeading = std::max(0, Px(F->height - (WinAscent + WinDescent)));
    FMetrics.AveCharWidth = OS2 && OS2->xAvgCharWidth > 0 ? Px(OS2->xAvgCharWidth) + FMain.BoldPixels
                                                          : MeasureAdvance(U'x');
    FMetrics.MaxCharWidth = Px(F->max_advance_width) + FMain.BoldPixels;
    FMetrics.Scalable = FT_IS_SCALABLE(F);
    FMetrics.IsTrueType = FT_IS_SFNT(F) && FT_IS_SCALABLE(F);

    // Underline: FreeType gives the centre of the stroke below the baseline; strike-out:
    // OS/2 gives the top of the stroke above the baseline.
    const auto Place = [&](int32_t Top, int32_t Thickness, int32_t& OutTop, int32_t& OutThickness) {
      OutThickness = std::clamp(Thickness, 1, std::max(1, Cell));
      OutTop = std::clamp(Top, 0, std::max(0, Cell - OutThickness));
    };
    const int32_t UThick = F->underline_thickness > 0 ? std::max(1, Px(F->underline_thickness))
                                                      : std::max(1, static_cast<int32_t>(Em / 14));
    const double UCentre = F->underline_thickness > 0 ? -F->underline_position * Scale : Em / 10;
    Place(Ascent + static_cast<int32_t>(std::floor(UCentre - UThick / 2.0 + 0.5)), UThick,
          FDecorations.UnderlineTop, FDecorations.UnderlineThickness);
    const int32_t SThick = OS2 && OS2->yStrikeoutSize > 0 ? std::max(1, Px(OS2->yStrikeoutSize)) : UThick;
    const int32_t STop = OS2 && OS2->yStrikeoutSize > 0 ? Px(OS2->yStrikeoutPosition)
                                                        : static_cast<int32_t>(Em * 0.3);
    Place(Ascent - STop, SThick, FDecorations.StrikeOutTop, FDecorations.StrikeOutThickness);
    return true;
  }

  // The sized file that draws C: this face's own file when it has a glyph for C, else the
  // fallback file (chosen once per code point), else its own file (which draws its
  // missing-glyph box).
  const TSizedFile& SourceOf(char32_t C) {
    if (FT_Get_Char_Index(FMain.File->Get(), C) != 0) return FMain;
    const int I = FallbackIndex(C);
    return I < 0 ? FMain : FFallbacks[static_cast<std::size_t>(I)];
  }

  // The index in FFallbacks of the fallback file for C, -1 for none.
  int FallbackIndex(char32_t C) {
    if (const int* Cached = FFallbackFor.Find(C)) return *Cached;
    int Chosen = -1;
    if (auto File = FCatalog->FallbackFile(FRequest.Family, FRequest.Bold, FRequest.Italic, C)) {
      const auto Same = std::find_if(FFallbacks.begin(), FFallbacks.end(),
                                     [&](const TSizedFile& F) { return F.File == File; });
      if (Same != FFallbacks.end()) {
        Chosen = static_cast<int>(Same - FFallbacks.begin());
      } else if (TSizedFile Sized; SizeFile(File, Sized)) {
        FFallbacks.push_back(std::move(Sized));
        Chosen = static_cast<int>(FFallbacks.size()) - 1;
      }
    }
    return FFallbackFor.Insert(C, Chosen);
  }

  // The outline of C at this size with the file it came from, or a null slot (errors,
  // glyphs without outline).
  std::pair<FT_GlyphSlot, const TSizedFile*> Load(char32_t C) {
    const TSizedFile& Source = SourceOf(C);
    const FT_Face F = Source.File->Get();
    if (FT_Activate_Size(Source.Size) != 0) return {nullptr, &Source};
    FT_Set_Transform(F, nullptr, nullptr);
    if (FT_Load_Glyph(F, FT_Get_Char_Index(F, C), kLoadFlags) != 0) return {nullptr, &Source};
    if (F->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return {nullptr, &Source};
    return {F->glyph, &Source};
  }

  std::shared_ptr<TFontCatalog> FCatalog;
  TFaceRequest FRequest;
  FT_F26Dot6 FEm64 = 64;
  int32_t FBoldStrength = 1;
  TSizedFile FMain;
  std::vector<TSizedFile> FFallbacks;  // in the order first needed
  TLruCache<char32_t, int> FFallbackFor{kMaxFaceFallbacks}; // index into FFallbacks, -1 for none
};

class TFreeTypeEngine final : public TFontEngine {
public:
  explicit TFreeTypeEngine(const TGlyphCacheLimits& Limits = kGlyphCacheLimits)
      : TFontEngine(Limits), FCatalog(std::make_shared<TFontCatalog>()) {}

  std::string Name() const override { return "FreeType"; }

  std::vector<std::string> Families() override {
    if (FFamiliesListed || !FCatalog->Config()) return FFamilies;
    FFamiliesListed = true;
    FcPattern* Pattern = FcPatternCreate();
    FcObjectSet* Objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    if (FcFontSet* Set = Pattern && Objects ? FcFontList(FCatalog->Config(), Pattern, Objects) : nullptr) {
      for (int I = 0; I < Set->nfont; ++I) {
        FcChar8* Family = nullptr;
        for (int N = 0; FcPatternGetString(Set->fonts[I], FC_FAMILY, N, &Family) == FcResultMatch; ++N)
          FFamilies.emplace_back(reinterpret_cast<const char*>(Family));
      }
      FcFontSetDestroy(Set);
    }
    if (Objects) FcObjectSetDestroy(Objects);
    if (Pattern) FcPatternDestroy(Pattern);
    std::sort(FFamilies.begin(), FFamilies.end());
    FFamilies.erase(std::unique(FFamilies.begin(), FFamilies.end()), FFamilies.end());
    return FFamilies;
  }

  bool FamilyIsScalable(const std::string& Family) override {
    if (SameText(Family, kBuiltinFontName)) return false;
    const TMatch& M = FCatalog->Match(Family, false, false);
    const auto File = M.Found ? FCatalog->OpenFile(M.File, M.Index) : nullptr;
    return File && FT_IS_SCALABLE(File->Get());
  }

protected:
  std::shared_ptr<TFontFace> CreateFace(const std::string& Family, int32_t Height, bool Bold,
                                        bool Italic) override {
    if (!SameText(Family, kBuiltinFontName)) {
      const TMatch& M = FCatalog->Match(Family, Bold, Italic);
      if (auto File = M.Found ? FCatalog->OpenFile(M.File, M.Index) : nullptr)
        if (auto Face = TFreeTypeFace::Create(FCatalog, File, {Family, Height, Bold, Italic}))
          return Face;
    }
    TFont Font;
    Font.SetName(std::string(kBuiltinFontName));
    Font.SetHeight(Height);
    TFontStyles Style;
    if (Bold) Style.Include(fsBold);
    if (Italic) Style.Include(fsItalic);
    Font.SetStyle(Style);
    return BuiltinFontEngine()->Face(Font);
  }

  TFontFile FallbackFile(const std::string& Family, bool Bold, bool Italic, char32_t C) override {
    return FCatalog->FallbackFileName(Family, Bold, Italic, C);
  }

private:
  std::shared_ptr<TFontCatalog> FCatalog;
  std::vector<std::string> FFamilies;
  bool FFamiliesListed = false;
};

} // namespace

std::shared_ptr<TFontEngine> FreeTypeFontEngine() {
  static const std::shared_ptr<TFontEngine> Engine = std::make_shared<TFreeTypeEngine>();
  return Engine;
}

std::shared_ptr<TFontEngine> NewFreeTypeFontEngine(const TGlyphCacheLimits& Limits) {
  return std::make_shared<TFreeTypeEngine>(Limits);
}

} // namespace zef

// Shaped text: glyphs as HarfBuzz's own command-line shaper gives them for the same font file
// and size, fallback fonts for scripts the requested font lacks, right-to-left order, measured
// widths equal to drawn advances, caret stops by cluster, and the layout cache's bounds.
#include "graphics/textlayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "graphics/bitmap.h"
#include "graphics/fonts.h"
#include "rtl/strings.h"
#include "support/font_engine_scope.h"
#include "support/temp_dir.h"

namespace zef {
namespace {

using test::EngineScope;

TFont MakeFont(const std::string& Name, int32_t Height, int32_t Orientation = 0) {
  TFont F;
  F.SetName(Name);
  F.SetHeight(Height);
  F.SetOrientation(Orientation);
  F.SetColor(clBlack);
  return F;
}

bool FamilyInstalled(const std::string& Family) {
  const auto Names = FreeTypeFontEngine()->Families();
  return std::find(Names.begin(), Names.end(), Family) != Names.end();
}

// One glyph of hb-shape's JSON output: glyph index, cluster, offsets and advance in its units.
struct THbGlyph {
  uint32_t Glyph = 0;
  uint32_t Cluster = 0;
  int64_t Dx = 0, Dy = 0, Ax = 0;
};

// hb-shape's glyphs for Text (written to TextFile) in File at an em of Em64 / 64 pixels,
// shaped with FreeType's unhinted advances as our engine shapes; positions in 1/64 pixels.
// Null when hb-shape is missing.
std::optional<std::vector<THbGlyph>> HbShape(const TFontFile& File, int64_t Em64, const std::string& Text,
                                             const std::string& TextFile) {
  std::ofstream(TextFile, std::ios::binary) << Text;
  const std::string Command = "LC_ALL=C hb-shape --font-funcs=ft --font-size=" + std::to_string(Em64) +
                              " --face-index=" + std::to_string(File.Index) +
                              " --bot --eot --no-glyph-names --output-format=json --font-file='" +
                              File.Path + "' --text-file='" + TextFile + "' 2>/dev/null";
  FILE* Pipe = popen(Command.c_str(), "r");
  if (!Pipe) return std::nullopt;
  std::string Out;
  char Buffer[4096];
  for (std::size_t N; (N = std::fread(Buffer, 1, sizeof Buffer, Pipe)) > 0;) Out.append(Buffer, N);
  if (pclose(Pipe) != 0 || Out.empty()) return std::nullopt;
  std::vector<THbGlyph> Glyphs;
  for (std::size_t At = Out.find('{'); At != std::string::npos; At = Out.find('{', At + 1)) {
    THbGlyph G;
    long long Gl = 0, Cl = 0, Dx = 0, Dy = 0, Ax = 0, Ay = 0;
    if (std::sscanf(Out.c_str() + At, "{\"g\":%lld,\"cl\":%lld,\"dx\":%lld,\"dy\":%lld,\"ax\":%lld,\"ay\":%lld",
                    &Gl, &Cl, &Dx, &Dy, &Ax, &Ay) != 6)
      return std::nullopt;
    G.Glyph = static_cast<uint32_t>(Gl);
    G.Cluster = static_cast<uint32_t>(Cl);
    G.Dx = Dx;
    G.Dy = Dy;
    G.Ax = Ax;
    Glyphs.push_back(G);
  }
  return Glyphs;
}

// The glyphs of all runs, left to right.
std::vector<TGlyphRunText::TGlyph> AllGlyphs(const TGlyphRunText& Text) {
  std::vector<TGlyphRunText::TGlyph> G;
  for (const auto& Run : Text.Runs) G.insert(G.end(), Run.Glyphs.begin(), Run.Glyphs.end());
  return G;
}

class TextLayoutFreeType : public test::TempDirTest {
protected:
  void SetUp() override {
    TempDirTest::SetUp();
    if (!FamilyInstalled("DejaVu Sans")) GTEST_SKIP() << "DejaVu Sans is not installed";
  }
  EngineScope Scope{FreeTypeFontEngine()};
};

// ---- Glyphs as hb-shape gives them -----------------------------------------------------------

struct TScriptCase {
  const char* Name;
  const char* Family; // a font that covers the text
  const char* Text;
};

const TScriptCase kScripts[] = {
    {"latin kerning", "DejaVu Sans", "AVATAR Wolf To"},
    {"greek", "DejaVu Sans", "Ωμέγα Δt µ"},
    {"cyrillic", "DejaVu Sans", "Съешь ещё"},
    {"combining accents", "DejaVu Sans", "e\u0301a\u0308o\u0302\u0323"},
    {"arabic", "Noto Sans Arabic", "مرحبا بالعالم"},
    {"hebrew", "Noto Sans Hebrew", "שָׁלוֹם עולם"},
    {"devanagari", "Noto Sans Devanagari", "नमस्ते क्षत्रिय"},
    {"chinese", "Noto Sans CJK SC", "汉字测试"},
    {"japanese", "Noto Sans CJK JP", "ひらがなカタカナ漢字"},
    {"korean", "Noto Sans CJK KR", "한국어 텍스트"},
};

class ShapedScript : public TextLayoutFreeType, public ::testing::WithParamInterface<TScriptCase> {};

TEST_P(ShapedScript, GlyphsAndPositionsAreThoseOfHbShape) {
  const TScriptCase& Case = GetParam();
  if (!FamilyInstalled(Case.Family)) GTEST_SKIP() << Case.Family << " is not installed";
  for (const int32_t Em : {13, 32}) {
    SCOPED_TRACE(Em);
    const TFont Font = MakeFont(Case.Family, -Em);
    const TGlyphRunText Run = ShapedGlyphs(Font, Case.Text);
    ASSERT_TRUE(Run.Shaped);
    ASSERT_EQ(Run.Files.size(), 1u) << "the text should come from one font";
    EXPECT_EQ(Run.EmPixels, Em);
    const auto Reference = HbShape(Run.Files[0], Em * 64, Case.Text, Path("text.txt"));
    if (!Reference) GTEST_SKIP() << "hb-shape (libharfbuzz-bin) is not installed";
    const auto Glyphs = AllGlyphs(Run);
    ASSERT_EQ(Glyphs.size(), Reference->size());
    int64_t Pen = 0;
    for (std::size_t I = 0; I < Reference->size(); ++I) {
      const THbGlyph& H = (*Reference)[I];
      EXPECT_EQ(Glyphs[I].Glyph, H.Glyph) << "glyph " << I;
      EXPECT_EQ(Glyphs[I].X * 64, static_cast<double>(Pen + H.Dx)) << "glyph " << I;
      EXPECT_EQ(Glyphs[I].Y * 64, static_cast<double>(-H.Dy)) << "glyph " << I;
      EXPECT_NE(Glyphs[I].Glyph, 0u) << "a .notdef glyph at " << I;
      Pen += H.Ax;
    }
    EXPECT_EQ(Run.Width, (Pen + 32) >> 6);
    EXPECT_EQ(TextExtent(Font, Case.Text).cx, Run.Width);
  }
}

INSTANTIATE_TEST_SUITE_P(Scripts, ShapedScript, ::testing::ValuesIn(kScripts),
                         [](const ::testing::TestParamInfo<TScriptCase>& Info) {
                           std::string Name = Info.param.Name;
                           std::replace(Name.begin(), Name.end(), ' ', '_');
                           return Name;
                         });

// ---- Fallback fonts ---------------------------------------------------------------------------

// Text in the default face whose scripts it lacks: each comes from a font that has it, so no
// glyph is the missing-glyph box, and the Latin text stays in the face's own font.
TEST_F(TextLayoutFreeType, ScriptsTheFaceLacksComeFromFontsThatHaveThem) {
  struct TCase {
    const char* Text;
    const char* Needs; // a family that covers the text
  };
  for (const TCase& Case : {TCase{"Ω µ Δt", "DejaVu Sans"}, TCase{"x नमस्ते y", "Noto Sans Devanagari"},
                            TCase{"漢字 かな 한국", "Noto Sans CJK JP"}, TCase{"abc مرحبا", "Noto Sans Arabic"}}) {
    SCOPED_TRACE(Case.Text);
    if (!FamilyInstalled(Case.Needs)) continue; // the script cases above skip by name
    const TGlyphRunText Run = ShapedGlyphs(MakeFont("DejaVu Sans", -16), Case.Text);
    ASSERT_FALSE(AllGlyphs(Run).empty());
    for (const auto& G : AllGlyphs(Run)) EXPECT_NE(G.Glyph, 0u) << "a .notdef glyph";
    EXPECT_TRUE(std::any_of(Run.Files.begin(), Run.Files.end(), [](const TFontFile& File) {
      return File.Path.find("DejaVuSans.ttf") != std::string::npos;
    }));
  }
}

// A face of a font file that cannot be read any more, text that no installed font covers and
// malformed UTF-8 all draw without fault; malformed bytes draw as U+FFFD.
TEST_F(TextLayoutFreeType, BadFontsAndBadTextDrawWithoutFault) {
  TBitmap B(200, 40);
  const TFont F = MakeFont("DejaVu Sans", -14);
  const std::string Bad = "a\xFF\xC3(b\xE2\x82z\xF4\x90\x80\x80";
  const TPoint P = DrawText(B, {0, 0, 200, 40}, 2, 2, Bad, F, nullptr);
  EXPECT_EQ(P.X, TextExtent(F, Bad).cx);
  EXPECT_EQ(TextExtent(F, Bad).cx,
            TextExtent(F, "a\uFFFD\uFFFD(b\uFFFD\uFFFDz\uFFFD\uFFFD\uFFFD\uFFFD").cx);
  // Private-use and unassigned code points: the face's own box, one glyph each.
  const std::string Unknown = "\U000F0000\U0010FFFD\u0378";
  const TGlyphRunText Run = ShapedGlyphs(F, Unknown);
  EXPECT_EQ(AllGlyphs(Run).size(), 3u);
  EXPECT_GT(DrawText(B, {0, 0, 200, 40}, 2, 2, Unknown, F, nullptr).X, 0);
}

// An engine over a font folder of its own (its own fontconfig configuration), whose files are
// broken after fontconfig has listed them.
TEST_F(TextLayoutFreeType, UnreadableFontFilesFallBackWithoutFault) {
  const std::string Latin = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  const std::string Indic = "/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf";
  if (!std::ifstream(Latin) || !std::ifstream(Indic)) GTEST_SKIP() << "DejaVu Sans or Noto Sans Devanagari file missing";
  const std::string Fonts = Path("fonts");
  ASSERT_EQ(std::system(("mkdir -p '" + Fonts + "' && cp '" + Latin + "' '" + Indic + "' '" + Fonts + "/'").c_str()), 0);
  const std::string Conf = Path("fonts.conf");
  std::ofstream(Conf) << "<?xml version=\"1.0\"?>\n<fontconfig><dir>" << Fonts << "</dir><cachedir>" << Path("cache")
                      << "</cachedir></fontconfig>\n";
  const char* Saved = std::getenv("FONTCONFIG_FILE");
  const std::string SavedValue = Saved ? Saved : "";
  ::setenv("FONTCONFIG_FILE", Conf.c_str(), 1);
  const auto Engine = NewFreeTypeFontEngine(TGlyphCacheLimits{});
  const auto Second = NewFreeTypeFontEngine(TGlyphCacheLimits{});
  if (Saved)
    ::setenv("FONTCONFIG_FILE", SavedValue.c_str(), 1);
  else
    ::unsetenv("FONTCONFIG_FILE");
  ASSERT_FALSE(Engine->Families().empty());
  const auto Break = [&](const std::string& Name) {
    std::ofstream(Fonts + "/" + Name, std::ios::trunc) << "not a font";
  };
  const TFont F = MakeFont("DejaVu Sans", -14);
  TBitmap B(200, 40);
  {
    // The fallback font for Devanagari is broken: those letters show the face's own box.
    Break("NotoSansDevanagari-Regular.ttf");
    EngineScope Scope(Engine);
    EXPECT_TRUE(GetTextMetrics(F).Scalable);
    const TGlyphRunText Run = ShapedGlyphs(F, "xनमस्ते");
    ASSERT_EQ(Run.Files.size(), 1u);
    EXPECT_NE(AllGlyphs(Run).front().Glyph, 0u);
    EXPECT_EQ(DrawText(B, {0, 0, 200, 40}, 0, 0, "xनमस्ते", F, nullptr).X, TextExtent(F, "xनमस्ते").cx);
  }
  {
    // The font file itself is broken: the built-in font stands in.
    Break("DejaVuSans.ttf");
    EngineScope Scope(Second);
    EXPECT_FALSE(GetTextMetrics(F).Scalable);
    EXPECT_GT(DrawText(B, {0, 0, 200, 40}, 0, 0, "xनमस्ते", F, nullptr).X, 0);
  }
}

// ---- Order, width and rotation ---------------------------------------------------------------

// The clusters of a line, by their first byte.
const TTextCluster& ClusterAt(const TCaretStops& S, std::size_t Start) {
  for (const TTextCluster& C : S.Clusters())
    if (C.Start == Start) return C;
  static const TTextCluster None{};
  ADD_FAILURE() << "no cluster starts at byte " << Start;
  return None;
}

TEST_F(TextLayoutFreeType, RightToLeftRunsStandInVisualOrder) {
  if (!FamilyInstalled("Noto Sans Hebrew")) GTEST_SKIP() << "Noto Sans Hebrew is not installed";
  const TFont F = MakeFont("DejaVu Sans", -16);
  // A left-to-right paragraph: "ab", then the Hebrew word reversed, then "cd".
  const std::string Mixed = "ab \u05D0\u05D1\u05D2 cd"; // alef bet gimel: bytes 3, 5, 7
  const TCaretStops S(F, Mixed);
  const TTextCluster &A = ClusterAt(S, 0), &Alef = ClusterAt(S, 3), &Bet = ClusterAt(S, 5),
                     &Gimel = ClusterAt(S, 7), &C = ClusterAt(S, 10);
  EXPECT_FALSE(A.RightToLeft);
  EXPECT_TRUE(Alef.RightToLeft);
  EXPECT_LT(A.Right, Gimel.Left);
  EXPECT_LE(Gimel.Right, Bet.Left);
  EXPECT_LE(Bet.Right, Alef.Left);
  EXPECT_LT(Alef.Right, C.Left);
  // The caret before alef stands at its right edge.
  EXPECT_EQ(S.X(3), Alef.Right);
  // A right-to-left paragraph (its first strong letter is Hebrew): Latin words follow to the
  // left, each left to right within itself.
  const std::string Rtl = "\u05D0\u05D1 xy"; // x at byte 5
  const TCaretStops R(F, Rtl);
  const TTextCluster &Al = ClusterAt(R, 0), &X = ClusterAt(R, 5), &Y = ClusterAt(R, 6);
  EXPECT_LT(X.Right, Al.Left);
  EXPECT_LE(X.Right, Y.Left);
  EXPECT_EQ(R.X(0), R.Width());
  // Selecting the blank before the Hebrew word and its first letter (the rightmost) gives two
  // spans apart; the word with the blank after it and "c", one span.
  EXPECT_EQ(S.Spans(2, 5).size(), 2u);
  EXPECT_EQ(S.Spans(3, 11).size(), 1u);
}

TEST_F(TextLayoutFreeType, MeasuredWidthIsTheDrawnAdvanceAtEveryAngle) {
  const char* Texts[] = {"AVATAR Wolf", "Ωμέγα Δt µ", "e\u0301a\u0308", "ab \u05D0\u05D1\u05D2 cd",
                         "\u0645\u0631\u062D\u0628\u0627 123", "x\tnew\nline", "\u6F22\u5B57 kanji", ""};
  for (const int32_t Height : {-11, -17, 23})
    for (const char* Text : Texts) {
      SCOPED_TRACE(std::string(Text) + " at " + std::to_string(Height));
      const int32_t W = TextExtent(MakeFont("DejaVu Sans", Height), Text).cx;
      EXPECT_EQ(TCaretStops(MakeFont("DejaVu Sans", Height), Text).Width(), W);
      for (const int32_t Angle : {0, 900, 1800, 2700, 450}) {
        TBitmap B(8, 8);
        const TPoint P = DrawText(B, {0, 0, 8, 8}, 4, 4, Text, MakeFont("DejaVu Sans", Height, Angle), nullptr);
        const double T = Angle * 3.14159265358979 / 1800;
        EXPECT_EQ(P.X, std::lround(W * std::cos(T))) << Angle;
        EXPECT_EQ(P.Y, std::lround(-W * std::sin(T))) << Angle;
      }
    }
}

// The ink of shaped text stays in its cell, and a quarter turn draws the same pixels turned.
TEST_F(TextLayoutFreeType, ShapedTextDrawsInItsCellAndTurnsExactly) {
  const TFont Up = MakeFont("DejaVu Sans", -18);
  const std::string Text = "Wolf \u0645\u0631\u062D\u0628\u0627 e\u0301";
  const TSize E = TextExtent(Up, Text);
  TBitmap A(E.cx + 20, E.cy + 20), B(E.cy + 20, E.cx + 20);
  DrawText(A, {0, 0, A.Width(), A.Height()}, 10, 10, Text, Up, nullptr);
  DrawText(B, {0, 0, B.Width(), B.Height()}, 10, E.cx + 10, Text, MakeFont("DejaVu Sans", -18, 900), nullptr);
  int32_t Ink = 0, Differ = 0;
  for (int32_t Y = 0; Y < A.Height(); ++Y)
    for (int32_t X = 0; X < A.Width(); ++X) {
      const TColor P = A.GetPixel(X, Y);
      if (P == clWhite) continue;
      ++Ink;
      // (Arabic letters of this face reach a row below its descent.)
      EXPECT_TRUE(X >= 9 && X <= 11 + E.cx && Y >= 10 && Y < 12 + E.cy) << X << "," << Y;
      // (X, Y) of the upright text is at (Y', X') = (10 + (Y - 10), E.cx + 10 - 1 - (X - 10)).
      const int32_t TX = Y, TY = E.cx + 19 - X;
      if (TX < 0 || TY < 0 || TX >= B.Width() || TY >= B.Height() || B.GetPixel(TX, TY) != P) ++Differ;
    }
  EXPECT_GT(Ink, 100);
  EXPECT_EQ(Differ, 0);
}

// ---- Caret stops ------------------------------------------------------------------------------

TEST_F(TextLayoutFreeType, CaretStopsAreClusterBoundaries) {
  const TFont F = MakeFont("DejaVu Sans", -16);
  struct TCase {
    const char* Name;
    std::string Text;
    std::vector<std::size_t> Stops; // every stop, in order, the end included
  };
  std::vector<TCase> Cases = {
      {"plain", "abc", {0, 1, 2, 3}},
      {"combining accents", "e\u0301x\u0308\u0323", {0, 3, 8}},
      {"precomposed", "\u00E9x", {0, 2, 3}},
      {"control characters", "a\tb", {0, 1, 2, 3}},
      {"malformed", "a\xFF\xFE", {0, 1, 2, 3}},
      {"empty", "", {0}},
  };
  if (FamilyInstalled("Noto Sans Devanagari"))
    // ksha (ka, virama, ssa) is one conjunct; "ti" (ta, vowel sign i) one syllable.
    Cases.push_back({"devanagari", "\u0915\u094D\u0937\u0924\u093F", {0, 9, 15}});
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const TCaretStops S(F, Case.Text);
    std::vector<std::size_t> Walked{0};
    for (std::size_t P = 0; P < Case.Text.size();) Walked.push_back(P = S.Next(P));
    EXPECT_EQ(Walked, Case.Stops);
    std::vector<std::size_t> Back{Case.Text.size()};
    for (std::size_t P = Case.Text.size(); P > 0;) Back.push_back(P = S.Prev(P));
    std::reverse(Back.begin(), Back.end());
    EXPECT_EQ(Back, Case.Stops);
    // Carets at stops move right with the text; a click lands on the nearest stop.
    for (std::size_t I = 0; I + 1 < Case.Stops.size(); ++I) {
      EXPECT_LE(S.X(Case.Stops[I]), S.X(Case.Stops[I + 1]));
      EXPECT_EQ(S.Floor(Case.Stops[I + 1] - 1), Case.Stops[I]);
    }
    for (const std::size_t P : Case.Stops) {
      if (P == 0 || S.X(P) != S.X(S.Prev(P))) {
        EXPECT_EQ(S.AtX(S.X(P)), P);
      }
    }
  }
}

// A ligature of two letters keeps a caret stop between them, halfway across its glyph.
TEST_F(TextLayoutFreeType, LigaturesShareTheirWidthBetweenTheirLetters) {
  if (!FamilyInstalled("Noto Sans Arabic")) GTEST_SKIP() << "Noto Sans Arabic is not installed";
  const TFont F = MakeFont("Noto Sans Arabic", -24);
  const std::string LamAlef = "\u0644\u0627"; // one glyph in Arabic fonts
  const TGlyphRunText Run = ShapedGlyphs(F, LamAlef);
  ASSERT_EQ(AllGlyphs(Run).size(), 1u);
  const TCaretStops S(F, LamAlef);
  ASSERT_EQ(S.Clusters().size(), 2u);
  EXPECT_EQ(S.Next(0), 2u);
  EXPECT_NEAR(S.X(2), S.Width() / 2, 1);
}

// ---- Cache --------------------------------------------------------------------------------------

// Many distinct lines, some long, laid out one after another: the cache keeps no more than
// its limits, and a line found in it is the line laid out.
TEST_F(TextLayoutFreeType, LaidOutLinesStayWithinTheCacheLimits) {
  TGlyphCacheLimits Limits;
  Limits.Layouts = 50;
  Limits.LayoutBytes = 30000;
  const auto Engine = NewFreeTypeFontEngine(Limits);
  EngineScope Scope(Engine);
  const TFont F = MakeFont("DejaVu Sans", -12);
  const TGlyphCache& Cache = Engine->SharedCache();
  std::size_t MostLayouts = 0, MostBytes = 0;
  const auto LayOut = [&](const std::string& Text) {
    const int32_t W = TextExtent(F, Text).cx;
    EXPECT_EQ(TextExtent(F, Text).cx, W); // the second time from the cache
    MostLayouts = std::max(MostLayouts, Cache.LayoutCount());
    MostBytes = std::max(MostBytes, Cache.LayoutBytes());
  };
  // Short lines: the count is the limit.
  for (int I = 0; I < 20000; ++I) LayOut("Row " + std::to_string(I));
  EXPECT_EQ(MostLayouts, 50u);
  EXPECT_LE(MostBytes, 30000u);
  // Long lines: the bytes are.
  MostLayouts = MostBytes = 0;
  for (int I = 0; I < 2000; ++I) LayOut(std::to_string(I) + std::string(100, 'x'));
  EXPECT_LT(MostLayouts, 50u);
  EXPECT_LE(MostBytes, 30000u);
  EXPECT_GT(MostBytes, 20000u);
  // A line bigger than the whole budget is laid out but not kept.
  const std::string Huge(5000, 'w');
  EXPECT_GT(TextExtent(F, Huge).cx, 5000 * 5);
  EXPECT_LE(Cache.LayoutBytes(), 30000u);
}

} // namespace
} // namespace zef

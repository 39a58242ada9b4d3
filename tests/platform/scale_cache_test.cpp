// The font caches drop the entry used least recently when they are full, so a working set
// just above their bound keeps almost all of its entries.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "graphics/drawtools.h"
#include "graphics/fonts.h"
#include "graphics/lrucache.h"

namespace zef {
namespace {

TEST(ScaleCache, LruDropsTheLeastRecentlyUsed) {
  TLruCache<std::string, int> C(3);
  C.Insert("a", 1);
  C.Insert("b", 2);
  C.Insert("c", 3);
  ASSERT_NE(C.Find("a"), nullptr); // "b" is now the oldest
  const int* D = &C.Insert("d", 4);
  EXPECT_EQ(C.Size(), 3u);
  EXPECT_EQ(C.Find("b"), nullptr);
  EXPECT_EQ(*C.Find("a"), 1);
  EXPECT_EQ(*C.Find("c"), 3);
  EXPECT_EQ(C.Find("d"), D); // values stay where they are
  EXPECT_EQ(C.Oldest(), 1);  // found in the order "a", "c", "d"
  C.DropOldest();
  EXPECT_EQ(C.Find("a"), nullptr);
}

// A face that counts what it renders and measures; its images are Width x 1 pixels of
// coverage C.
class TCountingFace : public TFontFace {
public:
  int Renders = 0;
  int Measures = 0;
  int32_t Width = 1;

protected:
  int32_t MeasureAdvance(char32_t) override {
    ++Measures;
    return 5;
  }
  TGlyphImage RenderGlyph(char32_t C, int32_t, int32_t) override {
    ++Renders;
    return TGlyphImage{
        0, 0, Width, 1,
        std::vector<uint8_t>(static_cast<std::size_t>(Width), static_cast<uint8_t>(C))};
  }
};

// An engine of counting faces, one per family, height and style asked for.
class TCountingEngine : public TFontEngine {
public:
  using TFontEngine::TFontEngine;
  int Created = 0;

  std::string Name() const override { return "Counting"; }
  std::vector<std::string> Families() override { return {}; }
  bool FamilyIsScalable(const std::string&) override { return false; }

  TCountingFace& At(int32_t Height) {
    TFont Font;
    Font.SetHeight(-Height);
    return static_cast<TCountingFace&>(*Face(Font));
  }

protected:
  std::shared_ptr<TFontFace> CreateFace(const std::string&, int32_t, bool, bool) override {
    ++Created;
    return std::make_shared<TCountingFace>();
  }
};

TEST(ScaleCache, GlyphsAndAdvancesDropTheLeastRecentlyUsed) {
  TCountingFace F;
  constexpr char32_t Base = 0x4E00; // beyond the table of the first 256 advances
  for (char32_t I = 0; I < 4096; ++I) {
    F.Glyph(Base + I, 0, 0);
    F.Advance(Base + I);
  }
  EXPECT_EQ(F.Renders, 4096);
  F.Glyph(Base, 0, 0); // used again: the oldest is now Base + 1
  F.Advance(Base);
  F.Glyph(Base + 4096, 0, 0);
  F.Advance(Base + 4096);
  EXPECT_EQ(F.Renders, 4097);
  EXPECT_EQ(F.Measures, 4097);
  for (char32_t I = 2; I <= 4096; ++I) {
    F.Glyph(Base + I, 0, 0);
    F.Advance(Base + I);
  }
  EXPECT_EQ(F.Glyph(Base, 0, 0).Coverage[0], static_cast<uint8_t>(Base));
  EXPECT_EQ(F.Renders, 4097);
  EXPECT_EQ(F.Measures, 4097);
  F.Glyph(Base + 1, 0, 0);
  F.Advance(Base + 1);
  EXPECT_EQ(F.Renders, 4098);
  EXPECT_EQ(F.Measures, 4098);
}

TEST(ScaleCache, FacesDropTheLeastRecentlyUsed) {
  TCountingEngine Engine;
  std::vector<const TFontFace*> Faces;
  for (int32_t H = 1; H <= 1025; ++H) Faces.push_back(&Engine.At(H));
  // The 1024 used last are still cached; the first was dropped for the 1025th.
  for (int32_t H = 1025; H >= 2; --H)
    ASSERT_EQ(&Engine.At(H), Faces[static_cast<std::size_t>(H - 1)]) << H;
  EXPECT_EQ(Engine.Created, 1025);
  Engine.At(1);
  EXPECT_EQ(Engine.Created, 1026);
}

TEST(ScaleCache, TextInTurnAcrossManySizesRendersEachGlyphOnce) {
  TCountingEngine Engine;
  constexpr char32_t Han = 0x4E00; // an advance kept in the shared cache, not the face's table
  for (int Round = 0; Round < 3; ++Round)
    for (int32_t H = 1; H <= 200; ++H) {
      TCountingFace& F = Engine.At(H);
      const int Before = F.Renders + F.Measures;
      EXPECT_EQ(F.Glyph(U'W', 0, 0).Coverage[0], 'W');
      EXPECT_EQ(F.Glyph(U'W', 900, 0).Width, 1); // a quarter turn of the cached upright image
      F.Glyph(Han, 0, 0);
      F.Advance(Han);
      F.Advance(U'W');
      if (Round > 0) {
        EXPECT_EQ(F.Renders + F.Measures, Before) << H;
      }
    }
  EXPECT_EQ(Engine.Created, 200);
  EXPECT_EQ(Engine.At(1).Renders, 2); // W and the Han character, once each
  EXPECT_EQ(Engine.At(1).Measures, 2);
}

TEST(ScaleCache, FacesOfAnEngineShareOneGlyphBudget) {
  // Three images or three advances in all, whichever face they belong to.
  TCountingEngine Engine(TGlyphCacheLimits{3, 1000, 3});
  TCountingFace& A = Engine.At(10);
  TCountingFace& B = Engine.At(20);
  A.Glyph(U'x', 0, 0);
  B.Glyph(U'x', 0, 0);
  A.Glyph(U'y', 0, 0);
  A.Glyph(U'x', 0, 0); // a hit: B's x is now the oldest
  B.Glyph(U'y', 0, 0);
  EXPECT_EQ(A.Renders, 2);
  EXPECT_EQ(B.Renders, 2);
  A.Glyph(U'x', 0, 0);
  A.Glyph(U'y', 0, 0);
  EXPECT_EQ(A.Renders, 2);
  B.Glyph(U'x', 0, 0);
  EXPECT_EQ(B.Renders, 3);

  for (char32_t C = 0x4E00; C < 0x4E03; ++C) A.Advance(C);
  B.Advance(0x4E00);
  A.Advance(0x4E00); // dropped for B's
  EXPECT_EQ(A.Measures, 4);
  EXPECT_EQ(B.Measures, 1);

  // By bytes: images of 4 bytes under a budget of 10 leave room for two.
  TCountingEngine Small(TGlyphCacheLimits{100, 10, 100});
  TCountingFace& C = Small.At(10);
  TCountingFace& D = Small.At(20);
  C.Width = D.Width = 4;
  C.Glyph(U'a', 0, 0);
  D.Glyph(U'a', 0, 0);
  C.Glyph(U'b', 0, 0); // drops C's a
  D.Glyph(U'a', 0, 0);
  C.Glyph(U'a', 0, 0);
  EXPECT_EQ(C.Renders, 3);
  EXPECT_EQ(D.Renders, 1);
}

} // namespace
} // namespace zef

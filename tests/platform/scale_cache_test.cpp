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

// A face that counts what it renders and measures.
class TCountingFace : public TFontFace {
public:
  int Renders = 0;
  int Measures = 0;

protected:
  int32_t MeasureAdvance(char32_t) override {
    ++Measures;
    return 5;
  }
  TGlyphImage RenderGlyph(char32_t C, int32_t, int32_t) override {
    ++Renders;
    return TGlyphImage{0, 0, 1, 1, {static_cast<uint8_t>(C)}};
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
  const std::shared_ptr<TFontEngine> Engine = BuiltinFontEngine();
  TFont Font;
  std::vector<std::shared_ptr<TFontFace>> Faces;
  for (int32_t H = 1; H <= 65; ++H) {
    Font.SetHeight(-H);
    Faces.push_back(Engine->Face(Font));
  }
  // The 64 used last are still cached; the first was dropped for the 65th.
  for (int32_t H = 65; H >= 2; --H) {
    Font.SetHeight(-H);
    EXPECT_EQ(Engine->Face(Font), Faces[static_cast<std::size_t>(H - 1)]) << H;
  }
  Font.SetHeight(-1);
  EXPECT_NE(Engine->Face(Font), Faces[0]);
}

} // namespace
} // namespace zef

// The seven-segment display: how a caption fills the cells, the glyphs' lit pixels (colour,
// decimal point, colon and degree sign), the cache's rebuilding and degenerate cells.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ZEF_sevenseg.h"
#include "support/form_fixture.h"

using namespace zef;

namespace {

// A 216 x 76 display (the default): 4 cells of 48 x 60 pixels starting at x = 8, 58, 108, 158
// and y = 8. A master pixel (x, y) of a glyph lands near cell pixel (x * 48 / 312, y * 60 / 432).
class SevenSeg : public test::FormTest {
protected:
  void SetUp() override {
    FormTest::SetUp();
    S = Add<TSevenSeg>({0, 0, 216, 76});
    S->SetColorText(0x0000FF);
    S->SetColorBackGnd(0x202020);
  }
  const TBitmap& Drawn(const std::string& Caption) {
    S->SetCaption(Caption);
    S->DrawTo(B);
    return B;
  }
  // The pixel of the first cell that shows master pixel (X, Y).
  TColor Master(int32_t X, int32_t Y) { return B.GetPixel(8 + X * 48 / 312, 8 + Y * 60 / 432); }
  TSevenSeg* S = nullptr;
  TBitmap B;
};

TEST(SevenSegCells, CaptionsFillTheCells) {
  using C = TSevenSegCell;
  struct Case {
    const char* Caption;
    std::vector<C> Cells;
  };
  const Case Cases[] = {
      {"1.2.3", {{1, true}, {2, true}, {3, false}, {-1, false}}},
      {"-12\u00B0", {{10, false}, {1, false}, {2, false}, {13, false}}},
      {"1234567", {{1, false}, {2, false}, {3, false}, {4, false}}},
      {".5,", {{-1, true}, {5, true}, {-1, false}, {-1, false}}},
      {"..", {{-1, true}, {-1, true}, {-1, false}, {-1, false}}},
      {"a,F:+", {{14, true}, {19, false}, {12, false}, {11, false}}},
      {"x1", {{-1, false}, {1, false}, {-1, false}, {-1, false}}},
      {"8.8.8.8.", {{8, true}, {8, true}, {8, true}, {8, true}}},
  };
  for (const Case& K : Cases) EXPECT_EQ(SevenSegCells(K.Caption, 4), K.Cells) << K.Caption;
}

TEST_F(SevenSeg, SettingRules) {
  EXPECT_EQ(S->CellWidth(), 48);
  EXPECT_EQ(S->CellHeight(), 60);
  S->SetNumDigits(0);
  S->SetNumDigits(33);
  EXPECT_EQ(S->NumDigits(), 4);
  S->SetInterDigDist(300);
  EXPECT_EQ(S->InterDigDist(), 255);
  S->SetMargin(100);
  EXPECT_EQ(S->Margin(), 37);
}

TEST_F(SevenSeg, SegmentsOfADigitAreLit) {
  Drawn("8");
  EXPECT_EQ(Master(157, 216), 0x0000FFu); // middle of segment 4
  EXPECT_EQ(Master(194, 19), 0x0000FFu);  // middle of segment 1
  EXPECT_EQ(Master(160, 110), 0x202020u); // the upper hole
  Drawn("1");
  EXPECT_EQ(Master(157, 216), 0x202020u);
  // White segments are drawn in 16711422, white being the composition's key.
  S->SetColorText(clWhite);
  Drawn("8");
  EXPECT_EQ(Master(157, 216), 16711422u);
  // The rest of the display and the other cells show the background inside the frame.
  EXPECT_EQ(B.GetPixel(100, 40), 0x202020u);
}

TEST_F(SevenSeg, DecimalPointAddsToEveryLitPixelOfTheDigit) {
  for (const char* D : {"3", "8", "9"}) {
    std::vector<TColor> Plain;
    Drawn(D);
    for (int32_t Y = 8; Y < 68; ++Y)
      for (int32_t X = 8; X < 56; ++X) Plain.push_back(B.GetPixel(X, Y));
    Drawn(std::string(D) + ".");
    int32_t Lost = 0, Added = 0;
    size_t I = 0;
    for (int32_t Y = 8; Y < 68; ++Y)
      for (int32_t X = 8; X < 56; ++X, ++I) {
        const bool WasLit = Plain[I] == 0x0000FFu, IsLit = B.GetPixel(X, Y) == 0x0000FFu;
        Lost += WasLit && !IsLit;
        Added += IsLit && !WasLit;
      }
    EXPECT_EQ(Lost, 0) << D;
    EXPECT_GT(Added, 9) << D;
  }
  // A point alone lights the lower right corner of a blank cell.
  Drawn(".");
  EXPECT_EQ(Master(288, 413), 0x0000FFu);
}

TEST_F(SevenSeg, ColonAndDegreeSignAreLitAllOver) {
  Drawn(":");
  EXPECT_EQ(Master(163, 169), 0x0000FFu); // upper dot
  EXPECT_EQ(Master(149, 263), 0x0000FFu); // lower dot
  Drawn("\u00B0");
  EXPECT_EQ(Master(186, 62), 0x0000FFu); // left of the ring
  EXPECT_EQ(Master(270, 62), 0x0000FFu); // right of the ring
  EXPECT_EQ(Master(228, 62), 0x202020u); // the hole shows the background
}

TEST_F(SevenSeg, ColourChangesRebuildTheGlyphs) {
  Drawn("8");
  S->SetColorBackGnd(0x00FF00);
  S->DrawTo(B);
  EXPECT_EQ(Master(160, 110), 0x00FF00u);
  S->SetColorText(0xFF0000);
  S->DrawTo(B);
  EXPECT_EQ(Master(157, 216), 0xFF0000u);
  // A new size changes the cells.
  S->SetBounds(0, 0, 416, 76);
  EXPECT_EQ(S->CellWidth(), 98);
  S->DrawTo(B);
  EXPECT_EQ(B.GetPixel(8 + 157 * 98 / 312, 8 + 216 * 60 / 432), 0xFF0000u);
}

TEST_F(SevenSeg, CellsWithoutWidthDrawNothing) {
  S->SetBounds(0, 0, 20, 76);
  ASSERT_LE(S->CellWidth(), 0);
  Drawn("88");
  for (int32_t X = 2; X < 18; ++X) EXPECT_EQ(B.GetPixel(X, 38), 0x202020u) << X;
  S->SetBounds(0, 0, 216, 16);
  S->SetMargin(8);
  EXPECT_NO_THROW(Drawn("88"));
}

TEST_F(SevenSeg, WideCellsStayWithinTheBitmapLimits) {
  // 21 cells of this width side by side would exceed the largest bitmap.
  S->SetBounds(0, 0, 6400, 40);
  S->SetNumDigits(2);
  ASSERT_GT(S->CellWidth() * 21, kMaxImageSide);
  Drawn("8.");
  int32_t Lit = 0;
  for (int32_t X = 8; X < 8 + S->CellWidth(); X += 7)
    Lit += B.GetPixel(X, 14) == 0x0000FFu; // through segments 2 and 3
  EXPECT_GT(Lit, 50);
}

} // namespace

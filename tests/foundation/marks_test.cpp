/*
 * Checks how marks, frames, font sizes and printed bitmaps come out on a canvas. Each case draws
 * on a fresh Sheet, a 40 × 40 white bitmap with a red pen. It then compares the set of pixels that
 * are no longer white with an expected set, often built from offsets around (20, 20). The printing
 * case installs a file-backed printer as the global one and puts the previous printer back at the
 * end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "ZEF_zefbase.h"
#include "graphics/canvas.h"
#include "graphics/fonts.h"
#include "graphics/printer.h"
#include "support/temp_dir.h"

namespace zef {
namespace {

// Changed counts every pixel that differs from this colour as ink, so no mark under test may paint
// white.
constexpr TColor kBack = clWhite;
using Cells = std::set<std::pair<int, int>>;

struct Sheet {
  TBitmap Bmp{40, 40};
  Sheet() {
    Bmp.Canvas().Brush().SetColor(kBack);
    Bmp.Canvas().FillRect({0, 0, 40, 40});
    Bmp.Canvas().Pen().SetColor(clRed);
  }
  // Scans all 1600 pixels. The results go into a set, so comparing with an expected set ignores
  // drawing order and counts each pixel once.
  Cells Changed() const {
    Cells R;
    for (int Y = 0; Y < 40; ++Y)
      for (int X = 0; X < 40; ++X)
        if (Bmp.GetPixel(X, Y) != kBack) R.insert({X, Y});
    return R;
  }
  // Turns relative offsets into absolute cells; with the default centre, {-1, 0} becomes (19, 20).
  static Cells Around(std::initializer_list<std::pair<int, int>> Offsets, int X = 20, int Y = 20) {
    Cells R;
    for (auto [Dx, Dy] : Offsets) R.insert({X + Dx, Y + Dy});
    return R;
  }
};

TEST(Marks, FilledSquareCoversExactlyThreeByThree) {
  Sheet S;
  // Drawn at (10, 10), so the expected nine cells span 9..11 on both axes.
  DrawMarkOnCanvas(S.Bmp.Canvas(), 7, 10, 10);
  Cells Expected;
  for (int Y = 9; Y <= 11; ++Y)
    for (int X = 9; X <= 11; ++X) Expected.insert({X, Y});
  EXPECT_EQ(S.Changed(), Expected);
  for (auto [X, Y] : Expected) EXPECT_EQ(S.Bmp.GetPixel(X, Y), clRed);
}

// The named marks draw what their names say: extent around the centre (left, top, right,
// bottom offsets) and whether the centre pixel is painted.
TEST(Marks, NamedConstantsMatchTheirShapes) {
  struct TCase {
    TMarkSymbol Mark;
    int L, T, R, B;
    bool Centre;
  } const Cases[] = {
      {mkPlusSmall, -1, -1, 1, 1, true},          {mkPlusLarge, -3, -3, 3, 3, true},
      {mkSquareFilledLarge, -3, -3, 3, 3, true},  {mkSquare, -2, -2, 2, 2, false},
      {mkDiamondDot, -3, -3, 3, 3, true},         {mkDiamond, -3, -3, 3, 3, false},
      {mkCircle, -3, -3, 3, 3, false},            {mkCircleFilled, -3, -3, 3, 3, true},
      {mkTriangleUp, -4, -4, 4, 3, false},        {mkTriangleDownFilled, -4, -3, 4, 4, true},
      {mkTriangleLeft, -3, -3, 4, 3, false},      {mkTriangleRightFilled, -4, -3, 3, 3, true},
      {mkCaretUp, -2, 0, 2, 2, true},             {mkCaretDownLarge, -3, -3, 3, 0, true},
      {mkWedgeDownFilled, -3, 0, 3, 3, true},     {mkStar, -4, -4, 4, 4, true},
  };
  for (const TCase& K : Cases) {
    SCOPED_TRACE(static_cast<int>(K.Mark));
    Sheet S;
    DrawMarkOnCanvas(S.Bmp.Canvas(), K.Mark, 20, 20);
    const Cells C = S.Changed();
    ASSERT_FALSE(C.empty());
    // These start values lie outside any offset a 40-pixel sheet allows, so the first inked cell
    // sets all four bounds; the assertion above ensures there is one.
    int L = 99, T = 99, R = -99, B = -99;
    for (auto [X, Y] : C) {
      L = std::min(L, X - 20), R = std::max(R, X - 20);
      T = std::min(T, Y - 20), B = std::max(B, Y - 20);
    }
    EXPECT_EQ(std::vector<int>({L, T, R, B}), std::vector<int>({K.L, K.T, K.R, K.B}));
    // The centre is checked apart from the extent, because open shapes share a bounding box with
    // filled ones but leave (20, 20) white.
    EXPECT_EQ(C.count({20, 20}) == 1, K.Centre);
  }
}

TEST(Marks, PatternMarksOnScreenAndPrinter) {
  Sheet Plus;
  DrawMarkOnCanvas(Plus.Bmp.Canvas(), 1, 20, 20);
  EXPECT_EQ(Plus.Changed(), Sheet::Around({{0, 0}, {-1, 0}, {1, 0}, {0, -1}, {0, 1}}));

  Sheet Diag;
  DrawMarkOnCanvas(Diag.Bmp.Canvas(), 5, 20, 20);
  EXPECT_EQ(Diag.Changed(), Sheet::Around({{0, 0}, {1, 1}, {-1, 1}, {1, -1}, {-1, -1},
                                            {2, 2}, {-2, 2}, {2, -2}, {-2, -2}}));
  Sheet Checker;
  DrawMarkOnCanvas(Checker.Bmp.Canvas(), 18, 20, 20);
  // 25 inked cells, with (17, 17) set and its right neighbour (18, 17) not, so neighbouring cells
  // alternate.
  EXPECT_EQ(Checker.Changed().size(), 25u);
  EXPECT_TRUE(Checker.Changed().count({17, 17}));
  EXPECT_FALSE(Checker.Changed().count({18, 17}));

  Sheet Printed;  // on a printer canvas the plus is drawn with lines of arm 2
  // The printer flag makes the same mark type take a different drawing path, so the expected set
  // differs from the screen plus above.
  Printed.Bmp.Canvas().SetPrinterCanvas(true);
  DrawMarkOnCanvas(Printed.Bmp.Canvas(), 1, 20, 20);
  EXPECT_EQ(Printed.Changed(), Sheet::Around({{-2, 0}, {-1, 0}, {0, 0}, {1, 0}, {0, -2}, {0, -1}, {0, 1}}));
}

TEST(Marks, StrokeOfType37StopsBeforeYMinus8) {
  Sheet S;
  // Expected: seven pixels across at y = 20 and seven above the centre, up to y = 13, with y = 12
  // left white.
  DrawMarkOnCanvas(S.Bmp.Canvas(), 37, 20, 20);
  Cells Expected;
  for (int Dx = -3; Dx <= 3; ++Dx) Expected.insert({20 + Dx, 20});
  for (int Dy = 1; Dy <= 7; ++Dy) Expected.insert({20, 20 - Dy});
  EXPECT_EQ(S.Changed(), Expected);
}

TEST(Marks, BrushIsRestoredAndOpenMarksLeaveItSolid) {
  Sheet S;
  TCanvas& C = S.Bmp.Canvas();
  // A clear lime brush beforehand shows what the call changes: the style comes back solid while
  // the colour is kept.
  C.Brush().SetColor(clLime);
  C.Brush().SetStyle(bsClear);
  DrawMarkOnCanvas(C, 16, 20, 20);
  EXPECT_EQ(C.Brush().Style(), bsSolid);
  EXPECT_EQ(C.Brush().Color(), clLime);
  EXPECT_EQ(S.Bmp.GetPixel(20, 20), kBack);  // open: the inside stays
  DrawMarkOnCanvas(C, 24, 10, 10);           // filled in the pen colour
  EXPECT_EQ(S.Bmp.GetPixel(10, 10), clRed);
  EXPECT_EQ(C.Brush().Color(), clLime);
}

TEST(Marks, EveryTypeStaysNearItsCentre) {
  // Character marks draw text, so a font engine is installed before any of them is drawn.
  SetFontEngine(BuiltinFontEngine());
  // Every byte value is tried on both screen and printer canvases. Ink must stay within 10 pixels
  // of the centre, well inside the sheet.
  for (int M = 0; M < 256; ++M) {
    for (bool Printer : {false, true}) {
      Sheet S;
      S.Bmp.Canvas().SetPrinterCanvas(Printer);
      S.Bmp.Canvas().Font().SetHeight(-11);
      DrawMarkOnCanvas(S.Bmp.Canvas(), static_cast<uint8_t>(M), 20, 20);
      const Cells C = S.Changed();
      // Control characters and the no-break space show nothing; everything else leaves ink.
      const bool Blank = M >= 127 && M <= 160;
      EXPECT_EQ(C.empty(), Blank) << M;
      for (auto [X, Y] : C) {
        EXPECT_LE(std::abs(X - 20), 10) << M;
        EXPECT_LE(std::abs(Y - 20), 10) << M;
      }
    }
  }
}

TEST(Marks, CharacterMarksAreCentred) {
  SetFontEngine(BuiltinFontEngine());
  // Each pair gives a mark value and the text the test expects it to draw.
  for (auto [Mark, Text] : {std::pair<uint8_t, const char*>{205, "5"}, {65, "A"}}) {
    Sheet S;
    TCanvas& C = S.Bmp.Canvas();
    DrawMarkOnCanvas(C, Mark, 20, 20);
    // The division truncates; for a width of 7 the cell starts at 17 and covers 17..23.
    const TSize E = C.TextExtent(Text);
    // The text cell's top-left corner is (X - w div 2, Y - h div 2); ink lies inside the cell.
    for (auto [X, Y] : S.Changed()) {
      EXPECT_GE(X, 20 - E.cx / 2);
      EXPECT_LT(X, 20 - E.cx / 2 + E.cx);
      EXPECT_GE(Y, 20 - E.cy / 2);
      EXPECT_LT(Y, 20 - E.cy / 2 + E.cy);
    }
    EXPECT_FALSE(S.Changed().empty());
    EXPECT_EQ(C.Font().Color(), clRed);
    EXPECT_EQ(C.Brush().Style(), bsClear);  // not restored for character marks
  }
}

TEST(Marks, MarkBitmapSizeFollowsTheClampedMargin) {
  // The sizes fit 2 × margin + 7 with the margin held to 0..255: 300 gives 517, -4 and 0 give 7,
  // and 5 gives 17.
  const std::pair<int, int> Cases[] = {{300, 517}, {-4, 7}, {0, 7}, {5, 17}};
  for (auto [Margin, Size] : Cases) {
    auto B = CreateMarkAsBitmap(9, clBlue, clYellow, Margin);
    EXPECT_EQ(B->Width(), Size);
    EXPECT_EQ(B->Height(), Size);
  }
  auto B = CreateMarkAsBitmap(7, clBlue, clYellow, 2);
  EXPECT_EQ(B->GetPixel(0, 0), clYellow);
  EXPECT_EQ(B->GetPixel(5, 5), clBlue);  // the centre is at Margin + 3
  // Two pixels off the centre diagonally stays background for this mark type.
  EXPECT_EQ(B->GetPixel(3, 3), clYellow);
}

TEST(Frames, StylesAndColours) {
  Sheet None;
  // With fsNone nothing is drawn, whatever colours are passed.
  DrawFrame(None.Bmp.Canvas(), fsNone, 2, 2, 30, 30, clWhite, clSilver, clGray, clBlack, clRed);
  EXPECT_TRUE(None.Changed().empty());

  Sheet Simple;
  DrawFrame(Simple.Bmp.Canvas(), fsSimple, 2, 2, 10, 8, clWhite, clSilver, clGray, clBlack, clBlue);
  EXPECT_EQ(Simple.Bmp.GetPixel(2, 2), clBlue);
  // Both end corners, including (10, 8), are painted, so the frame includes its right and bottom
  // edges; the interior stays untouched.
  for (auto [X, Y] : {std::pair{2, 2}, {10, 2}, {2, 8}, {10, 8}}) EXPECT_EQ(Simple.Bmp.GetPixel(X, Y), clBlue);
  EXPECT_EQ(Simple.Bmp.GetPixel(6, 5), kBack);

  // Four distinct near-black colours, none equal to kBack, so each pixel tells which parameter
  // painted it.
  const TColor Hi = 0x010101, Li = 0x020202, Sh = 0x030303, Dk = 0x040404;
  Sheet Raised;
  DrawFrame(Raised.Bmp.Canvas(), fsRaised, 2, 2, 20, 20, Hi, Li, Sh, Dk, clRed);
  EXPECT_EQ(Raised.Bmp.GetPixel(2, 10), Hi);   // outer left
  EXPECT_EQ(Raised.Bmp.GetPixel(20, 10), Dk);  // outer right
  EXPECT_EQ(Raised.Bmp.GetPixel(10, 20), Dk);  // outer bottom
  EXPECT_EQ(Raised.Bmp.GetPixel(3, 10), Li);   // inner left
  EXPECT_EQ(Raised.Bmp.GetPixel(19, 10), Sh);  // inner right
  // The pen is left in the last colour used, the inner shadow.
  EXPECT_EQ(Raised.Bmp.Canvas().Pen().Color(), Sh);

  Sheet Engraved;
  DrawFrame(Engraved.Bmp.Canvas(), fsEngraved, 2, 2, 20, 20, Hi, Li, Sh, Dk, clRed);
  // For fsEngraved the outer top line uses the shadow colour and the line just inside it the
  // highlight.
  EXPECT_EQ(Engraved.Bmp.GetPixel(10, 2), Sh);
  EXPECT_EQ(Engraved.Bmp.GetPixel(10, 3), Hi);
  EXPECT_EQ(Engraved.Bmp.GetPixel(10, 19), Sh);
}

TEST(CanvasUtilities, FontSizeAtScreenResolution) {
  TBitmap B(4, 4);
  TCanvas& C = B.Canvas();
  // The 300 set here does not affect the result: the height is worked out at 96 pixels per inch,
  // and the font's own value stays untouched.
  C.Font().SetPixelsPerInch(300);
  SetCanvasFontSizeScaled(C, 12);
  EXPECT_EQ(C.Font().Height(), -16);  // 12 pt at 96 pixels per inch
  EXPECT_EQ(C.Font().PixelsPerInch(), 300);
  C.Font().SetPixelsPerInch(96);
  SetCanvasFontSizeScaled(C, 9);
  // 9 pt × 96 / 72 = 12 pixels, negative as above.
  EXPECT_EQ(C.Font().Height(), -12);
  // An unknown family name raises EZEFError instead of returning false.
  EXPECT_THROW(FontIsTrueType("No Such Font Family 123"), EZEFError);
}

class PrintBitmapTest : public test::TempDirTest {};

TEST_F(PrintBitmapTest, CopiesThePictureOntoThePrinterPage) {
  auto P = std::make_unique<TPrinter>();
  P->SetFileName(Path("page.pdf"));
  P->SetResolution(72);
  // SetPrinter hands back the printer it replaces, which goes back in at the end.
  auto Previous = SetPrinter(std::move(P));
  Printer().BeginDoc();
  TBitmap B(3, 2);
  B.Canvas().Brush().SetColor(clRed);
  B.Canvas().FillRect({0, 0, 3, 2});
  // Draws through the global Printer(), so it must come between BeginDoc and EndDoc. EndDoc writes
  // the file that Get reads.
  PrintBitmap(B, 10, 20);
  Printer().EndDoc();
  // The page holds the picture as an image of its own pixels.
  const std::string Pdf = Get("page.pdf");
  // The PDF is searched as text for the image's keys and its 3 × 2 pixel size.
  EXPECT_NE(Pdf.find("/Subtype /Image"), std::string::npos);
  EXPECT_NE(Pdf.find("/Width 3"), std::string::npos);
  EXPECT_NE(Pdf.find("/Height 2"), std::string::npos);
  SetPrinter(std::move(Previous));
}

} // namespace
} // namespace zef

// The raster label: setter limits, the built-in font, heights and centring, the dot, raster
// and block pictures, empty glyphs, extreme positions and the scroll steps.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "ZEF_RasterLab.h"
#include "controls/application.h"
#include "graphics/colors.h"
#include "support/form_fixture.h"

using namespace zef;

namespace {

constexpr TColor kOn = 65280, kOff = 4210752, kBack = 0;

// A 400 x 68 label with the built-in font, DotSize 3 and DotSpacing 1 (pitch 4). With PosX
// and PosY 1 the raster lines lie at x, y = 0, 4, 8, ... and dot (k, r) of the first character
// covers x 1 + 4k .. 3 + 4k, y 1 + 4r .. 3 + 4r.
class RasterLab : public test::FormTest {
protected:
  void SetUp() override {
    FormTest::SetUp();
    L = Add<TRasterLab>({0, 0, 400, 68});
  }
  const TBitmap& Drawn() {
    L->DrawTo(B);
    return B;
  }
  TColor DotAt(int32_t K, int32_t R) { return B.GetPixel(1 + 4 * K, 1 + 4 * R); }
  void Run(int Ms) {
    for (int T = 0; T < Ms; T += 10) {
      Host.AdvanceTime(10);
      Application().ProcessMessages();
    }
  }
  TRasterLab* L = nullptr;
  TBitmap B;
};

TEST_F(RasterLab, SettersLimitTheirValues) {
  L->SetDotSize(0);
  EXPECT_EQ(L->DotSize(), 1);
  L->SetDotSize(40);
  EXPECT_EQ(L->DotSize(), 32);
  L->SetDotSpacing(5);
  EXPECT_EQ(L->DotSpacing(), 3);
  L->SetDotSpacing(-1);
  EXPECT_EQ(L->DotSpacing(), 0);
  L->SetScrollInterval(5);
  EXPECT_EQ(L->ScrollInterval(), 10);
  struct Case {
    int32_t Value, Stored;
  };
  for (const Case& C : {Case{-4, 4}, Case{0, 1}, Case{7, 7}, Case{INT32_MIN, INT32_MAX}}) {
    L->SetScrollIncrement(C.Value);
    EXPECT_EQ(L->ScrollIncrement(), C.Stored) << C.Value;
  }
}

TEST_F(RasterLab, BuiltinFontHasTheDocumentedGlyphs) {
  const TRDCharMatrix& M = L->CharMatrix();
  EXPECT_EQ(M.CharWidth, 7);
  EXPECT_EQ(M.CharHeight, 12);
  const char* A[12] = {"       ", "   #   ", "   #   ", "  # #  ", "  # #  ", " #   # ",
                       " ##### ", " #   # ", " #   # ", "### ###", "       ", "       "};
  for (int R = 0; R < 12; ++R) {
    std::string Row;
    for (int C = 0; C < 7; ++C) Row += M.Bits['A'][R] >> C & 1 ? '#' : ' ';
    EXPECT_EQ(Row, A[R]) << "row " << R;
  }
  struct Case {
    uint8_t Code, First, Last;
  };
  for (const Case& C : {Case{'A', 0, 6}, Case{'0', 1, 5}, Case{'.', 3, 3}, Case{' ', 0, 6}}) {
    EXPECT_EQ(M.FirstColumn[C.Code], C.First) << C.Code;
    EXPECT_EQ(M.LastColumn[C.Code], C.Last) << C.Code;
  }
  for (uint32_t Row : M.Bits[' ']) EXPECT_EQ(Row, 0u);
  // Every printable character of both halves of Latin-1 has dots.
  for (int C : {int('!'), int('W'), int('g'), int('~'), 0xC4, 0xE9, 0xB0}) {
    uint32_t Any = 0;
    for (uint32_t Row : M.Bits[C]) Any |= Row;
    EXPECT_NE(Any, 0u) << C;
  }
}

TEST_F(RasterLab, FontChangesRebuildTheMatrix) {
  L->SetAutoHeight(true);
  L->Font().SetName("Sans");
  L->Font().SetHeight(-20);
  const int32_t Sampled = L->CharMatrix().CharHeight;
  EXPECT_GT(Sampled, 12);
  EXPECT_EQ(L->Height(), 1 + 4 * Sampled);
  L->Font().SetName("DEFAULT");
  EXPECT_EQ(L->CharMatrix().CharHeight, 12);
  EXPECT_EQ(L->Height(), 49);
}

TEST_F(RasterLab, LengthHeightAndCentreFollowTheFont) {
  const TRDCharMatrix& M = L->CharMatrix();
  int64_t Expected = 0;
  for (unsigned char C : std::string("Text"))
    Expected += (M.LastColumn[C] - M.FirstColumn[C] + 2) * 4;
  EXPECT_EQ(L->CalcTextBitLength("Text"), Expected);
  L->SetProportional(false);
  EXPECT_EQ(L->CalcTextBitLength("Text"), 4 * 4 * 8);
  L->SetProportional(true);
  // UTF-8 Latin-1 letters count once; characters beyond the font are skipped.
  EXPECT_EQ(L->CalcTextBitLength("\xC3\xA9"), (M.LastColumn[0xE9] - M.FirstColumn[0xE9] + 2) * 4);
  EXPECT_EQ(L->CalcTextBitLength("\xE2\x82\xAC"), 0);

  struct Case {
    TFrameStyle Frame;
    int32_t Height;
  };
  for (const Case& C : {Case{fsLowered, 49}, Case{fsEngraved, 50}, Case{fsNone, 48}}) {
    L->SetAutoHeight(false);
    L->SetFrameStyle(C.Frame);
    L->SetAutoHeight(true);
    EXPECT_EQ(L->Height(), C.Height) << C.Frame;
  }
  L->SetDotSpacing(0); // re-fits: 0 + 3 * 12
  EXPECT_EQ(L->Height(), 36);

  L->SetFrameStyle(fsLowered);
  L->SetAutoCenter(true);
  EXPECT_EQ(L->PosX(), (400 - L->CalcTextBitLength("Text")) / 2 + 2);
  L->SetText("Hello");
  EXPECT_EQ(L->PosX(), (400 - L->CalcTextBitLength("Hello")) / 2 + 2);
  L->SetAutoCenter(false);
  EXPECT_EQ(L->PosX(), 1);
}

TEST_F(RasterLab, BlockModesDrawDotsRasterAndGaps) {
  L->SetText("AA");
  L->SetFrameStyle(fsNone);
  // The first "A" spans columns 0..6 (x 1..27), the gap column is x 29..31, the second "A"
  // starts at x 33.
  Drawn();
  EXPECT_EQ(DotAt(3, 1), kOn);          // apex
  EXPECT_EQ(B.GetPixel(15, 7), kOn);    // the dot's far corner
  EXPECT_EQ(B.GetPixel(16, 5), kBack);  // raster line after it
  EXPECT_EQ(DotAt(0, 1), kOff);         // unlit dot
  EXPECT_EQ(DotAt(0, 9), kOn);          // left foot
  EXPECT_EQ(DotAt(8 + 3, 1), kOn);      // second apex
  EXPECT_EQ(B.GetPixel(30, 22), kBack); // rdbmOn: the gap column is background
  EXPECT_EQ(L->TextBitLength(), 2 * 8 * 4 + 1);
  L->SetCharBlockMode(rdbmRaster);
  Drawn();
  EXPECT_EQ(B.GetPixel(30, 22), kOff);
  L->SetCharBlockMode(rdbmOff);
  Drawn();
  EXPECT_EQ(DotAt(0, 1), kBack);
  EXPECT_EQ(B.GetPixel(16, 5), kBack);
  EXPECT_EQ(DotAt(3, 1), kOn);
  // DotSize 1 draws single pixels at the pitch (here 1 + DotSpacing 1 = 2).
  L->SetDotSize(1);
  Drawn();
  EXPECT_EQ(B.GetPixel(1 + 2 * 3, 1 + 2), kOn);
  EXPECT_EQ(B.GetPixel(2 + 2 * 3, 1 + 2), kBack);
}

TEST_F(RasterLab, FramesAreDrawnInTheSchemeColours) {
  Drawn(); // fsLowered
  EXPECT_EQ(B.GetPixel(0, 10), clGray);
  EXPECT_EQ(B.GetPixel(1, 10), clBlack);
  EXPECT_EQ(B.GetPixel(399, 10), clWhite);
  L->SetFrameStyle(fsEngraved);
  Drawn();
  EXPECT_EQ(B.GetPixel(1, 10), clWhite);
  EXPECT_EQ(B.GetPixel(0, 10), clGray);
}

TEST_F(RasterLab, EmptyGlyphsTakeOnlyTheGap) {
  TRDCharMatrix M = L->CharMatrix();
  M.FirstColumn['x'] = 31; // a sampled glyph without dots
  M.LastColumn['x'] = 0;
  M.Bits['x'].fill(0);
  L->SetCharMatrix(M);
  EXPECT_EQ(L->CalcTextBitLength("x"), 4);
  EXPECT_EQ(L->CalcTextBitLength("xxxx"), 16);
  L->SetText("xA");
  L->SetFrameStyle(fsNone);
  Drawn();
  EXPECT_EQ(DotAt(1 + 3, 1), kOn); // "A" starts one pitch in
  // A sampled font: the space takes half the widest glyph; nothing is negative.
  TFont F;
  F.SetName("Sans");
  F.SetHeight(-12);
  const TRDCharMatrix S = TRasterLab::CreateBitFont(F);
  EXPECT_GT(S.CharWidth, 0);
  EXPECT_GT(S.CharHeight, 0);
  EXPECT_EQ(S.LastColumn[' '], S.CharWidth / 2);
  L->SetCharMatrix(S);
  std::string All;
  for (int C = 32; C < 127; ++C) All += static_cast<char>(C);
  EXPECT_GT(L->CalcTextBitLength(All), 0);
}

TEST_F(RasterLab, ExtremePositionsDrawNothingWrong) {
  L->SetText("AAAA");
  for (int32_t X : {INT32_MAX, INT32_MIN, INT32_MAX - 3, -100}) {
    for (int32_t Y : {INT32_MAX, INT32_MIN, 1}) {
      L->SetPosX(X);
      L->SetPosY(Y);
      Drawn();
      for (int32_t Px = 0; Px < 400; Px += 3) EXPECT_NE(B.GetPixel(Px, 20), kOn) << X << "," << Y;
    }
  }
  L->SetPosX(INT32_MAX);
  L->SetScrollIncrement(INT32_MAX);
  L->SetScrollLoop(false);
  L->SetScrollMode(rdsmRight);
  Run(300);
  EXPECT_GT(L->ScrollPosX(), int64_t(INT32_MAX));
  Drawn();
}

TEST_F(RasterLab, ScrollingMovesByTheIncrementAndLoops) {
  L->SetBounds(0, 0, 40, 56);
  L->SetText("A");
  Drawn(); // measures the text: 8 * 4 + 1
  int Ticks = 0, Restarts = 0;
  L->SetOnScrollTimer([&](TObject*) { ++Ticks; });
  L->OnScrollLoopRestart = [&](TObject*) { ++Restarts; };
  L->SetScrollIncrement(15);
  L->SetScrollMode(rdsmRight);
  Run(100);
  EXPECT_EQ(L->ScrollPosX(), 15);
  Run(200);
  EXPECT_EQ(L->ScrollPosX(), -33); // 45 > 40: starts over left of the display
  EXPECT_EQ(Restarts, 1);
  EXPECT_EQ(Ticks, 3);
  L->SetScrollMode(rdsmUp);
  Run(100);
  EXPECT_EQ(L->ScrollPosY(), -15);
  L->SetScrollMode(rdsmOff);
  EXPECT_EQ(L->ScrollPosX(), 0);
  EXPECT_EQ(L->ScrollPosY(), 0);
  Run(300);
  EXPECT_EQ(Ticks, 4);
  // Left mode loops from the left edge back to the right one.
  L->SetScrollIncrement(30);
  L->SetScrollMode(rdsmLeft);
  Run(200);
  EXPECT_EQ(L->ScrollPosX(), 40);

  L->SetScrollMode(rdsmOff);
  L->SetName("Ticker");
  Host.FailNextTimer();
  EXPECT_THROW(L->SetScrollMode(rdsmDown), EZEFRasterLabError);
  EXPECT_EQ(L->ScrollMode(), rdsmOff);
}

} // namespace

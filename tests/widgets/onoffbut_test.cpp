// The on/off button: glyph sheets and sizes, centring and space rules, the mouse zones,
// speed-button mode, group exclusivity, and the painted glyph, captions and transparency.
#include <gtest/gtest.h>

#include <string>

#include "ZEF_onoffbut.h"
#include "controls/panels.h"
#include "graphics/colors.h"
#include "graphics/resources.h"
#include "support/form_fixture.h"

using namespace zef;

namespace {

// Buttons of 100 x 50 (bounds are left, top, right, bottom), the first at (0, 0); the default
// style's 30 x 18 glyph is centred at LeftSpace 35, TopSpace 16, so the glyph zone is 35 < X < 65,
// 16 < Y < 34.
class OnOffBut : public test::FormTest {
protected:
  TOnOffBut* Button(const TRect& Bounds = {0, 0, 100, 50}, TWinControl* Parent = nullptr) {
    auto* B = Add<TOnOffBut>(Bounds, Parent);
    B->OnClick = [this](TObject*) { ++Clicks; };
    return B;
  }
  void ClickAt(int32_t X, int32_t Y) { Host.Click(*Form, X, Y); }
  int Clicks = 0;
};

TEST_F(OnOffBut, EachStyleLoadsItsSheetAndCentresTheGlyph) {
  struct Case {
    TOnOffButStyle Style;
    int32_t GW, GH;
  };
  const Case Cases[] = {{oobsCheckbox, 16, 16},   {oobsRadioBut, 14, 14},    {oobsSlideTB, 18, 30},
                        {oobsColSlideLR, 30, 18}, {oobsTrafficLPed, 31, 31}, {oobsBulb, 39, 49},
                        {oobsButLamp, 49, 24},    {oobsHDRight, 48, 16},     {oobsUser5, 24, 24}};
  TOnOffBut* B = Button();
  EXPECT_EQ(B->ButtonStyle(), oobsColSlideLR);
  EXPECT_EQ(B->LeftSpace(), 35);
  EXPECT_EQ(B->TopSpace(), 16);
  for (const Case& C : Cases) {
    B->SetButtonStyle(C.Style);
    EXPECT_EQ(B->GlyphWidth(), C.GW) << OnOffSheetName(C.Style);
    EXPECT_EQ(B->GlyphHeight(), C.GH) << OnOffSheetName(C.Style);
    EXPECT_EQ(B->LeftSpace(), (100 - C.GW) / 2);
    EXPECT_EQ(B->TopSpace(), (50 - C.GH) / 2);
  }
  // Every built-in style has its sheet; the user style keeps the glyph size and shows the
  // default user images (20 x 20: a circle when on, a cross when off).
  for (int S = oobsCheckbox; S <= oobsUser5; ++S)
    EXPECT_NE(FindResource(OnOffSheetName(static_cast<TOnOffButStyle>(S))), nullptr) << S;
  B->SetButtonStyle(oobsUser);
  EXPECT_EQ(B->GlyphWidth(), 24);
  EXPECT_EQ(B->StateImage(3).Width(), 20);
  EXPECT_EQ(B->StateImage(1).GetPixel(10, 10), clBlack); // the cross's middle
  EXPECT_EQ(B->StateImage(3).GetPixel(10, 10), clWhite); // inside the circle
  EXPECT_EQ(B->StateImage(3).GetPixel(5, 10), clBlack);  // its outline
}

TEST_F(OnOffBut, SpacesFollowAutoCentreOrAreLimitedToTheControl) {
  TOnOffBut* B = Button();
  B->SetLeftSpace(3);
  EXPECT_EQ(B->LeftSpace(), 35);
  B->SetAutoCenter(false);
  B->SetLeftSpace(150);
  EXPECT_EQ(B->LeftSpace(), 100);
  B->SetLeftSpace(-1);
  EXPECT_EQ(B->LeftSpace(), 100);
  B->SetTopSpace(80);
  EXPECT_EQ(B->TopSpace(), 50);
  // Resizing re-centres only with AutoCenter.
  B->SetWidth(200);
  EXPECT_EQ(B->LeftSpace(), 100);
  B->SetAutoCenter(true);
  EXPECT_EQ(B->LeftSpace(), 85);
  B->SetBounds(0, 0, 60, 40);
  EXPECT_EQ(B->LeftSpace(), 15);
  EXPECT_EQ(B->TopSpace(), 11);
}

TEST_F(OnOffBut, MouseZonesDecideWhatToggles) {
  struct Case {
    TOOButMouseAction Action;
    int32_t X, Y;
    bool Counts;
  };
  const Case Cases[] = {
      {oomaFocused, 50, 25, true},  {oomaFocused, 36, 17, true},  {oomaFocused, 64, 33, true},
      {oomaFocused, 35, 25, false}, {oomaFocused, 65, 25, false}, {oomaFocused, 50, 16, false},
      {oomaFocused, 50, 34, false}, {oomaFocused, 10, 10, false}, {oomaPlain, 10, 10, true},
      {oomaPlain, 50, 25, true},    {oomaNone, 50, 25, false},
  };
  TOnOffBut* B = Button();
  for (const Case& C : Cases) {
    B->SetMouseAction(C.Action);
    B->SetOnOff(true);
    Clicks = 0;
    ClickAt(C.X, C.Y);
    EXPECT_EQ(B->OnOff(), !C.Counts) << C.Action << " at " << C.X << "," << C.Y;
    EXPECT_EQ(Clicks, C.Counts ? 1 : 0) << C.Action << " at " << C.X << "," << C.Y;
  }
  // The right button never counts; a press inside released outside toggles without a click.
  B->SetMouseAction(oomaFocused);
  Host.Click(*Form, 50, 25, mbRight);
  EXPECT_TRUE(B->OnOff());
  Host.MouseDown(*Form, 50, 25);
  Host.MouseUp(*Form, 10, 10);
  EXPECT_FALSE(B->OnOff());
  EXPECT_EQ(Clicks, 0);
}

TEST_F(OnOffBut, SpeedButtonIsOnOnlyWhileHeld) {
  TOnOffBut* B = Button();
  B->SetMode(oobmSpeedBut);
  EXPECT_FALSE(B->OnOff());
  Host.MouseDown(*Form, 50, 25);
  EXPECT_TRUE(B->OnOff());
  Host.MouseUp(*Form, 50, 25);
  EXPECT_FALSE(B->OnOff());
  EXPECT_EQ(Clicks, 1);
}

TEST_F(OnOffBut, GroupMembersExcludeEachOtherAndShareAllowAllOff) {
  TOnOffBut* A = Button({0, 0, 100, 50});
  TOnOffBut* B = Button({0, 50, 100, 100});
  TOnOffBut* C = Button({0, 100, 100, 150});
  // Elsewhere: another group on the form, and the same group index on another parent.
  TOnOffBut* Other = Button({100, 0, 200, 50});
  auto* Panel = Add<TPanel>({200, 0, 300, 60});
  TOnOffBut* Away = Button({0, 0, 100, 50}, Panel);
  Other->SetGroupIndex(2);
  Away->SetGroupIndex(1);
  for (TOnOffBut* X : {A, B, C}) X->SetGroupIndex(1);
  // All three started on: joining the group switched off those that were on before.
  EXPECT_FALSE(A->OnOff());
  EXPECT_FALSE(B->OnOff());
  EXPECT_TRUE(C->OnOff());

  B->SetAllowAllOff(false);
  for (TOnOffBut* X : {A, B, C}) EXPECT_FALSE(X->AllowAllOff());

  A->SetOnOff(true);
  EXPECT_TRUE(A->OnOff());
  EXPECT_FALSE(C->OnOff());
  ClickAt(50, 75); // B's glyph
  EXPECT_TRUE(B->OnOff());
  EXPECT_FALSE(A->OnOff());
  // The on-button cannot be switched off, by the mouse or by the program.
  ClickAt(50, 75);
  EXPECT_TRUE(B->OnOff());
  B->SetOnOff(false);
  EXPECT_TRUE(B->OnOff());
  EXPECT_TRUE(Other->OnOff());
  EXPECT_TRUE(Away->OnOff());

  // A negative index is no group for receivers.
  Other->SetGroupIndex(-1);
  Other->SetOnOff(true);
  TOnOffBut* Neg = Button({100, 60, 200, 110});
  Neg->SetGroupIndex(-1);
  EXPECT_TRUE(Other->OnOff());
}

TEST_F(OnOffBut, PaintsTheStateImageWithKeyPixelsInTheBackground) {
  TOnOffBut* B = Button();
  B->SetButtonStyle(oobsCheckbox); // glyph 16 x 16 at LeftSpace 42, TopSpace 17
  B->SetColorBackgnd(0x336699);
  TBitmap Bmp, Mask;
  TBitmap Sheet;
  ASSERT_TRUE(LoadResourceBitmap("CHECKBOX", Sheet));
  const auto Check = [&](int QX, int QY) {
    B->DrawTo(Bmp, Mask);
    int Keys = 0;
    for (int Y = 0; Y < 16; ++Y)
      for (int X = 0; X < 16; ++X) {
        const TColor S = Sheet.GetPixel(QX * 16 + X, QY * 16 + Y);
        const bool Key = S == kOnOffKeyColor;
        Keys += Key;
        ASSERT_EQ(Bmp.GetPixel(43 + X, 18 + Y), Key ? 0x336699 : S) << X << "," << Y;
        ASSERT_EQ(Mask.GetPixel(43 + X, 18 + Y), Key ? clWhite : clBlack);
      }
    EXPECT_GT(Keys, 0);
  };
  Check(0, 0); // on, enabled
  B->SetOnOff(false);
  Check(1, 0);
  B->SetEnabled(false);
  Check(1, 1);
  B->SetOnOff(true);
  Check(0, 1);
}

TEST_F(OnOffBut, CaptionsSitAroundTheGlyph) {
  TOnOffBut* B = Button({0, 0, 160, 60});
  B->SetButtonStyle(oobsLedRedGreen); // 14 x 14 at LeftSpace 73, TopSpace 23
  B->SetFrameStyle(fsNone);
  B->SetColorBackgnd(clWhite);
  B->SetColorText(clRed);
  B->SetLeftText("OFF");
  B->SetRightText("ON");
  TBitmap Bmp, Mask;
  B->DrawTo(Bmp, Mask);
  // Red pixels: left caption right-aligned 3 pixels before the glyph (x = LS - tw - 3 ..
  // LS - 4), right caption left-aligned 4 pixels after it (from LS + GW + 4).
  const int32_t TwOff = Bmp.Canvas().TextWidth("OFF");
  int32_t MinL = 999, MaxL = -1, MinR = 999;
  for (int32_t Y = 0; Y < 60; ++Y)
    for (int32_t X = 0; X < 160; ++X) {
      if (Bmp.GetPixel(X, Y) != clRed) continue;
      EXPECT_EQ(Mask.GetPixel(X, Y), clBlack);
      if (X < 73)
        MinL = std::min(MinL, X), MaxL = std::max(MaxL, X);
      else
        MinR = std::min(MinR, X);
    }
  EXPECT_GE(MinL, 73 - TwOff - 3);
  EXPECT_LE(MaxL, 73 - 4);
  EXPECT_GE(MinR, 73 + 14 + 4);
  EXPECT_LE(MinR, 73 + 14 + 6);
  // Disabled captions are embossed: white one pixel right and down of grey.
  B->SetEnabled(false);
  B->DrawTo(Bmp, Mask);
  bool Grey = false;
  for (int32_t Y = 0; Y < 59; ++Y)
    for (int32_t X = 0; X < 72; ++X)
      if (Bmp.GetPixel(X, Y) == clGray) Grey = true;
  EXPECT_TRUE(Grey);
}

TEST_F(OnOffBut, TransparentButtonShowsTheParentThroughTheMask) {
  Form->SetColor(0x00FF00);
  TOnOffBut* B = Button();
  B->SetButtonStyle(oobsRadioBut); // 14 x 14 at LeftSpace 43, TopSpace 18
  B->SetFrameStyle(fsNone);
  EXPECT_NE(Pixel(5, 5), 0x00FF00);
  B->SetTransparent(true);
  EXPECT_EQ(Pixel(5, 5), 0x00FF00);
  // The glyph's corner is key colour, its centre is not.
  EXPECT_EQ(Pixel(44, 19), 0x00FF00);
  EXPECT_EQ(Pixel(44 + 7, 19 + 7), B->StateImage(3).GetPixel(7, 7));
}

TEST_F(OnOffBut, UserGlyphSheetSuppliesTheFourImages) {
  TOnOffBut* B = Button();
  B->SetButtonStyle(oobsUser);
  // Quadrants in four colours: on and off enabled above, disabled below.
  TBitmap Sheet(40, 20);
  const TColor Colors[4] = {clRed, clLime, clBlue, clYellow};
  for (int Q = 0; Q < 4; ++Q) {
    Sheet.Canvas().Brush().SetColor(Colors[Q]);
    Sheet.Canvas().FillRect(Bounds(Q % 2 * 20, Q / 2 * 10, 20, 10));
  }
  B->SetUserGlyph(Sheet);
  EXPECT_EQ(B->GlyphWidth(), 20);
  EXPECT_EQ(B->GlyphHeight(), 10);
  EXPECT_EQ(B->LeftSpace(), 40);
  EXPECT_EQ(B->StateImage(3).GetPixel(0, 0), clRed);    // on, enabled
  EXPECT_EQ(B->StateImage(1).GetPixel(0, 0), clLime);   // off, enabled
  EXPECT_EQ(B->StateImage(2).GetPixel(0, 0), clBlue);   // on, disabled
  EXPECT_EQ(B->StateImage(0).GetPixel(0, 0), clYellow); // off, disabled
}

TEST_F(OnOffBut, AssignCopiesLooksAndStateButNotGroupSettings) {
  TOnOffBut* A = Button();
  TOnOffBut* B = Button({0, 60, 100, 110});
  A->SetButtonStyle(oobsBulb);
  A->SetLeftText("L");
  A->SetOnOff(false);
  A->SetGroupIndex(3);
  B->Assign(*A);
  EXPECT_EQ(B->ButtonStyle(), oobsBulb);
  EXPECT_EQ(B->GlyphWidth(), 39);
  EXPECT_EQ(B->LeftText(), "L");
  EXPECT_FALSE(B->OnOff());
  EXPECT_EQ(B->GroupIndex(), 0);
  EXPECT_EQ(B->StateImage(1).GetPixel(20, 20), A->StateImage(1).GetPixel(20, 20));
}

} // namespace

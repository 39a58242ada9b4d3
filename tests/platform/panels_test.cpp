// Labels and panels: auto-sizing, text placement by alignment and layout, transparency,
// bevels, the client area inside them and the parent's background.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "controls/forms.h"
#include "controls/panels.h"
#include "graphics/colors.h"
#include "graphics/fonts.h"
#include "host/headless.h"
#include "support/form_fixture.h"

using namespace zef;

namespace {

constexpr TColor Red = 0x0000FF;
constexpr TColor Green = 0x00FF00;
constexpr TColor Black = 0x000000;

// The form is red.
class PanelTest : public test::FormTest {
protected:
  void SetUp() override {
    FormTest::SetUp();
    Form->SetColor(Red);
  }
  // The box of the text pixels (black) in R, its right and bottom inclusive.
  TRect InkBounds(const TRect& R) {
    Form->PaintTo(Bmp);
    TRect Ink{R.Right, R.Bottom, R.Left - 1, R.Top - 1};
    for (int32_t Y = R.Top; Y < R.Bottom; ++Y)
      for (int32_t X = R.Left; X < R.Right; ++X)
        if (Bmp.Canvas().Pixels(X, Y) == Black) {
          Ink.Left = std::min(Ink.Left, X);
          Ink.Top = std::min(Ink.Top, Y);
          Ink.Right = std::max(Ink.Right, X);
          Ink.Bottom = std::max(Ink.Bottom, Y);
        }
    return Ink;
  }
  TLabel* NewLabel(const std::string& Caption) {
    auto* L = Add<TLabel>(Rect(10, 10, 10, 10));
    L->Font().SetColor(Black);
    L->SetCaption(Caption);
    return L;
  }
};

TEST_F(PanelTest, LabelAutoSizeFitsTheTextAndKeepsTheRightEdgeWhenRightJustified) {
  TLabel* L = NewLabel("Hello");
  EXPECT_EQ(L->Width(), TextExtent(L->Font(), "Hello").cx);
  EXPECT_EQ(L->Height(), 14);
  L->SetCaption("two\nlines here");
  EXPECT_EQ(L->Width(), TextExtent(L->Font(), "lines here").cx);
  EXPECT_EQ(L->Height(), 28);
  L->Font().SetHeight(-22);  // a cell of 28 pixels
  EXPECT_EQ(L->Height(), 56);

  TLabel* R = NewLabel("abc");
  R->SetAlignment(taRightJustify);
  const int32_t Right = R->Left() + R->Width();
  R->SetCaption("abcdef");
  EXPECT_EQ(R->Left() + R->Width(), Right);

  // With WordWrap only the height follows the text.
  TLabel* W = NewLabel("");
  W->SetWordWrap(true);
  W->SetWidth(TextExtent(W->Font(), "word word").cx);
  W->SetCaption("word word word word");
  EXPECT_EQ(W->Width(), TextExtent(W->Font(), "word word").cx);
  EXPECT_EQ(W->Height(), 28);
}

TEST_F(PanelTest, LabelPlacesTheTextByAlignmentAndLayout) {
  TLabel* L = NewLabel("Wide");
  const int32_t TextW = L->Width();
  L->SetAutoSize(false);
  L->SetBounds(10, 10, 100, 50);
  L->SetColor(Green);  // on the red form
  struct Case {
    TAlignment Align;
    TTextLayout Layout;
    int32_t Left, Top;  // the text cell's top-left corner in the label
  };
  const Case Cases[] = {
      {taLeftJustify, tlTop, 0, 0},
      {taRightJustify, tlTop, 100 - TextW, 0},
      {taCenter, tlCenter, (100 - TextW) / 2, (50 - 14) / 2},
      {taLeftJustify, tlBottom, 0, 50 - 14},
  };
  L->SetAlignment(taLeftJustify);
  const TRect Ref = InkBounds(L->BoundsRect());  // ink offsets of the text cell at (0, 0)
  for (const Case& C : Cases) {
    L->SetAlignment(C.Align);
    L->SetLayout(C.Layout);
    const TRect Ink = InkBounds(L->BoundsRect());
    EXPECT_EQ(Ink.Left - Ref.Left, C.Left) << int(C.Align);
    EXPECT_EQ(Ink.Top - Ref.Top, C.Top) << int(C.Layout);
  }
  EXPECT_EQ(Pixel(108, 58), Green);
  L->SetTransparent(true);
  EXPECT_EQ(Pixel(108, 58), Red);
}

TEST_F(PanelTest, LabelBackgroundFollowsItsParentUntilGivenAColour) {
  auto* P = Add<TPanel>(Rect(0, 0, 200, 100));
  P->SetColor(Green);
  auto* L = Add<TLabel>(Rect(10, 10, 60, 30), P);
  L->SetAutoSize(false);
  EXPECT_EQ(Pixel(55, 25), Green);
  L->SetColor(Red);
  EXPECT_FALSE(L->ParentColor());
  EXPECT_EQ(Pixel(55, 25), Red);
}

TEST_F(PanelTest, DisabledLabelIsEmbossed) {
  TLabel* L = NewLabel("Off");
  L->SetEnabled(false);
  EXPECT_EQ(InkBounds(L->BoundsRect()).Right, 9);  // no black ink at all
  bool Shadow = false;
  for (int32_t X = 10; X < 10 + L->Width(); ++X)
    for (int32_t Y = 10; Y < 24; ++Y) Shadow |= Pixel(X, Y) == ColorToRGB(clBtnShadow);
  EXPECT_TRUE(Shadow);
}

TEST_F(PanelTest, ClientRectLiesInsideBevelsAndBorder) {
  auto* P = Add<TPanel>(Rect(10, 10, 130, 90));
  EXPECT_EQ(P->ClientRect(), Rect(1, 1, 119, 79));
  P->SetBevelWidth(2);
  P->SetBorderWidth(3);
  P->SetBevelInner(bvLowered);
  EXPECT_EQ(P->ClientRect(), Rect(7, 7, 113, 73));
  auto* Child = Add<TPanel>(Rect(0, 0, 10, 10), P);
  Child->SetAlign(alClient);
  EXPECT_EQ(Child->BoundsRect(), Rect(7, 7, 113, 73));
  P->SetBevelOuter(bvNone);
  EXPECT_EQ(Child->BoundsRect(), Rect(5, 5, 115, 75));

  // Painted: the raised outer bevel's highlight at the top left, its shadow at the bottom
  // right, the border in the panel's background, then the lowered inner bevel.
  P->SetBevelOuter(bvRaised);
  Child->Hide();
  EXPECT_EQ(Pixel(10, 10), ColorToRGB(clBtnHighlight));
  EXPECT_EQ(Pixel(129, 89), ColorToRGB(clBtnShadow));
  EXPECT_EQ(Pixel(12, 12), Red);  // the parent's background
  EXPECT_EQ(Pixel(15, 15), ColorToRGB(clBtnShadow));
}

TEST_F(PanelTest, ParentBackgroundUntilTheColourIsSet) {
  auto* P = Add<TPanel>(Rect(10, 10, 130, 90));
  auto* Inner = Add<TPanel>(Rect(10, 10, 60, 60), P);
  EXPECT_TRUE(P->ParentBackground());
  EXPECT_TRUE(Inner->ParentBackground());
  EXPECT_EQ(Pixel(50, 50), Red);
  P->SetColor(Green);
  EXPECT_FALSE(P->ParentBackground());
  EXPECT_EQ(Pixel(25, 25), Green);  // the inner panel shows its parent's colour
  P->SetParentBackground(true);
  EXPECT_EQ(Pixel(25, 25), Red);
}

TEST_F(PanelTest, PanelCaptionIsCentredAndPanelsTakeNoFocus) {
  auto* P = Add<TPanel>(Rect(10, 10, 130, 50));
  P->Font().SetColor(Black);
  P->SetCaption("Mid");
  const TRect Ink = InkBounds(P->BoundsRect());
  const int32_t W = TextExtent(P->Font(), "Mid").cx;
  EXPECT_NEAR((Ink.Left + Ink.Right) / 2, 10 + 60, 2);
  EXPECT_LE(Ink.Right - Ink.Left, W);
  EXPECT_NEAR((Ink.Top + Ink.Bottom) / 2, 10 + 20, 3);
  Host.Click(*Form, 20, 20);
  EXPECT_EQ(Form->ActiveControl(), nullptr);
}

} // namespace

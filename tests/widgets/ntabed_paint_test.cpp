// The table editor's headings under each drawing style, and a font change reaching the canvas.
#include <gtest/gtest.h>

#include <cstdlib>
#include <tuple>

#include "ZEF_ntabed.h"
#include "graphics/canvas.h"
#include "graphics/colors.h"
#include "support/form_fixture.h"

using namespace zef;

namespace {

class NTabEdPaint : public test::FormTest {
protected:
  void SetUp() override {
    FormTest::SetUp();
    E = Add<TNTabEd>({0, 0, 300, 200});
  }
  TNTabEd* E = nullptr;
};

// The distance of two colours, summed over the channels.
int Distance(TColor A, TColor B) {
  A = ColorToRGB(A);
  B = ColorToRGB(B);
  int D = 0;
  for (int Shift : {0, 8, 16}) D += std::abs(int((A >> Shift) & 255) - int((B >> Shift) & 255));
  return D;
}

TEST_F(NTabEdPaint, HeadingsFollowTheDrawingStyle) {
  const TColor Start = RGB(250, 230, 120), End = RGB(40, 90, 200);
  E->SetGradientStartColor(Start);
  E->SetGradientEndColor(End);
  // Points well inside the empty heading of data column 2 and the empty name of data row 3,
  // near their tops and bottoms, and one inside a data cell.
  const TRect Head = E->CellRect(3, 0), Name = E->CellRect(0, 3), Cell = E->CellRect(3, 2);
  const int32_t X = (Head.Left + Head.Right) / 2, XN = Name.Right - 8;
  struct {
    TGridDrawingStyle Style;
    bool Gradient;
  } Cases[] = {{gdsThemed, false}, {gdsClassic, false}, {gdsGradient, true}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(static_cast<int>(C.Style));
    E->SetDrawingStyle(C.Style);
    for (const auto& [Px, Top, Bottom] :
         {std::tuple{X, Head.Top, Head.Bottom}, std::tuple{XN, Name.Top, Name.Bottom}}) {
      const TColor Upper = Pixel(Px, Top + 3), Lower = Pixel(Px, Bottom - 4);
      if (C.Gradient) {
        EXPECT_LT(Distance(Upper, Start), Distance(Upper, End));
        EXPECT_LT(Distance(Lower, End), Distance(Lower, Start));
      } else {
        EXPECT_EQ(Upper, ColorToRGB(clBtnFace));
        EXPECT_EQ(Lower, ColorToRGB(clBtnFace));
      }
    }
    EXPECT_EQ(Pixel((Cell.Left + Cell.Right) / 2, Cell.Bottom - 2), ColorToRGB(clWindow));
  }
}

TEST_F(NTabEdPaint, GradientHeadingsKeepTheirTexts) {
  E->SetColName(2, "WWWW"); // column 1 is selected: its heading is drawn in ColorSelected
  E->SetDrawingStyle(gdsGradient);
  E->SetGradientStartColor(clWhite);
  E->SetGradientEndColor(clWhite);
  const TRect Head = E->CellRect(3, 0);
  Pixel(0, 0); // paints into Bmp
  int Ink = 0;
  for (int32_t Y = Head.Top; Y < Head.Bottom; ++Y)
    for (int32_t X = Head.Left; X < Head.Right; ++X)
      Ink += Bmp.Canvas().Pixels(X, Y) == ColorToRGB(E->ColorNormal());
  EXPECT_GT(Ink, 10);
}

TEST_F(NTabEdPaint, FontChangeReachesTheCanvasAndTheRowHeight) {
  E->SetOptimizeRowHeight(true);
  Pixel(0, 0);
  const int32_t Small = E->DefaultRowHeight();
  E->Font().SetSize(E->Font().Size() * 2);
  EXPECT_EQ(E->Canvas().Font().Size(), E->Font().Size());
  Pixel(0, 0);
  EXPECT_GT(E->DefaultRowHeight(), Small);
}

} // namespace

// Controls that draw into a picture of their own and copy it to the screen draw it at the
// screen's pixel ratio: at ratio 2 the picture keeps its layout (its area average is the ratio-1
// picture but for the edges of glyphs and slanted lines) and is not the ratio-1 picture
// enlarged.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ZEF_Meter.h"
#include "ZEF_ProgBar.h"
#include "ZEF_RasterLab.h"
#include "ZEF_onoffbut.h"
#include "ZEF_sevenseg.h"
#include "graphics/fonts.h"
#include "support/form_fixture.h"
#include "support/ratio_pictures.h"

using namespace zef;

namespace {

// The form's picture at ratio R, cut to the units (X, Y, W, H).
std::vector<uint32_t> Cut(TForm& Form, double R, int X, int Y, int W, int H) {
  Form.SetPixelRatio(R);
  TBitmap B;
  B.SetPixelRatio(R);
  Form.PaintTo(B);
  const int K = static_cast<int>(R);
  std::vector<uint32_t> Out;
  for (int V = Y * K; V < (Y + H) * K; ++V)
    for (int U = X * K; U < (X + W) * K; ++U) Out.push_back(B.GetPixel(U, V));
  return Out;
}

using ControlRatio = test::FormTest;

TEST_F(ControlRatio, PicturesAreDrawnAtTheScreensRatio) {
  constexpr int X = 10, Y = 10, W = 180, H = 120;
  // Sharp: whether the ratio-2 picture differs from the enlarged one. The raster label's dots
  // are whole units, so it is its enlarged ratio-1 picture by design.
  const struct {
    std::function<void()> Make;
    bool Sharp = true;
  } Cases[] = {
      {[this] {
        auto* M = Add<TMeter>({X, Y, X + W, Y + H});
        M->SetCaption("Volts");
        M->SetValue(37);
      }},
      {[this] { Add<TSevenSeg>({X, Y, X + W, Y + H})->SetCaption("12.5"); }},
      {[this] {
        auto* B = Add<TOnOffBut>({X, Y, X + W, Y + H});
        B->SetButtonStyle(oobsBulb);
        B->SetTopText("Pump");
      }},
      {[this] {
        auto* P = Add<TProgBar>({X, Y, X + W, Y + H});
        P->SetValue(40);
        P->SetTextVisible(true);
      }},
      {[this] { Add<TRasterLab>({X, Y, X + W, Y + H})->SetText("Run"); }, false},
  };
  for (std::size_t I = 0; I < std::size(Cases); ++I) {
    SCOPED_TRACE(I);
    TearDown();
    SetUp();
    // Outline text, so that glyphs set at twice the size are not the small ones enlarged.
    SetFontEngine(FreeTypeFontEngine());
    Cases[I].Make();
    const std::vector<uint32_t> One = Cut(*Form, 1, X, Y, W, H);
    const std::vector<uint32_t> Two = Cut(*Form, 2, X, Y, W, H);
    EXPECT_LT(test::FarFromAverage(One, Two, W, H, 2, 96), W * H / 40);
    const int NotEnlarged = test::Differing(Two, test::Enlarged(One, W, 2));
    if (Cases[I].Sharp) {
      EXPECT_GT(NotEnlarged, 40);
    } else {
      EXPECT_EQ(NotEnlarged, 0);
    }
    // Back at ratio 1 the picture is the ratio-1 picture again.
    EXPECT_EQ(Cut(*Form, 1, X, Y, W, H), One);
  }
}

} // namespace

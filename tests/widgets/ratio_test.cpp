// Controls that draw into a picture of their own and copy it to the screen draw it at the
// screen's pixel ratio: at ratio 2 the picture keeps its layout (its area average is the ratio-1
// picture but for the edges of glyphs and slanted lines) and is not the ratio-1 picture
// enlarged.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ZEF_Meter.h"
#include "ZEF_NumIO.h"
#include "ZEF_NumLab.h"
#include "ZEF_ProgBar.h"
#include "ZEF_RasterLab.h"
#include "ZEF_Thumbnails.h"
#include "ZEF_gradfl.h"
#include "ZEF_marksel.h"
#include "ZEF_onoffbut.h"
#include "ZEF_sevenseg.h"
#include "graphics/fonts.h"
#include "support/form_fixture.h"
#include "support/ratio_pictures.h"

using namespace zef;

namespace {

using ControlRatio = test::FormTest;

TEST_F(ControlRatio, PicturesAreDrawnAtTheScreensRatio) {
  constexpr int X = 10, Y = 10, W = 180, H = 120;
  // Sharp: whether the ratio-2 picture differs from the enlarged one. The raster label's dots
  // and the gradient's bands and grid are whole units, so they are their enlarged ratio-1
  // pictures by design.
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
      {[this] {
        auto* L = Add<TNumLab>({X, Y, X + W, Y + H});
        L->SetLeftText("Flow");
        L->SetRightText("l/s");
        L->SetValue(12.75);
      }},
      {[this] {
        auto* N = Add<TNumIO2>({X, Y, X + W, Y + 24});
        N->SetValue(3.25);
      }},
      {[this] {
        auto* G = Add<TGradFill>({X, Y, X + W, Y + H});
        G->SetColorFirst(RGB(20, 40, 160));
        G->SetColorLast(RGB(240, 200, 40));
        G->SetGridMode(gmBoth);
      }, false},
      {[this] {
        auto* M = Add<TMarkSel>({X, Y, X + W, Y + H});
        M->SetSelected(3);
      }},
      {[this] { Add<TThumbnails>({X, Y, X + W, Y + H}); }},
  };
  for (std::size_t I = 0; I < std::size(Cases); ++I) {
    SCOPED_TRACE(I);
    TearDown();
    SetUp();
    // Outline text, so that glyphs set at twice the size are not the small ones enlarged.
    SetFontEngine(FreeTypeFontEngine());
    Cases[I].Make();
    const std::vector<uint32_t> One = test::FormCut(*Form, 1, X, Y, W, H);
    const std::vector<uint32_t> Two = test::FormCut(*Form, 2, X, Y, W, H);
    EXPECT_LT(test::FarFromAverage(One, Two, W, H, 2, 96), W * H / 40);
    const int NotEnlarged = test::Differing(Two, test::Enlarged(One, W, 2));
    if (Cases[I].Sharp) {
      EXPECT_GT(NotEnlarged, 40);
    } else {
      EXPECT_EQ(NotEnlarged, 0);
    }
    // Back at ratio 1 the picture is the ratio-1 picture again.
    EXPECT_EQ(test::FormCut(*Form, 1, X, Y, W, H), One);
  }
}

} // namespace

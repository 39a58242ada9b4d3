// Plotting components at pixel ratios other than 1: the chart's retained bitmaps follow the
// canvas's ratio, pictures keep their layout in units while lines, marks and text are drawn at
// the finer resolution, and SavePNG draws at a resolution.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "ZEF_ColorScale.h"
#include "ZEF_Gauge.h"
#include "ZEF_Rot3D.h"
#include "ZEF_Scale.h"
#include "ZEF_plot3d.h"
#include "ZEF_rirove.h"
#include "graphics/fonts.h"
#include "support/font_engine_scope.h"
#include "rirove_contour.h"
#include "rtl/numconv.h"
#include "support/form_fixture.h"
#include "support/ratio_pictures.h"
#include "support/temp_dir.h"

using namespace zef;

namespace {

using test::Differing;
using test::Enlarged;
using test::FarFromAverage;
using test::PixelsOf;

// A canvas the chart cannot stamp marks into (it is not a plain TCanvas): marks go through the
// canvas one by one.
class TPlainCanvas : public TCanvas {
public:
  using TCanvas::TCanvas;
};

class ChartRatio : public test::FormTest {
protected:
  void SetUp() override {
    FormTest::SetUp();
    Form->SetBounds(0, 0, 300, 200);
    Chart = Add<TRIrove>({0, 0, 280, 200});
    Chart->SetRange(1, 0, 0, 10, 100);
    Chart->SetCaption("Signal");
    Chart->SetDataColor(clBlue);
    Chart->MoveTo(0.0, 10.0);
    Chart->DrawTo(10.0, 80.0);
    Chart->DrawTo(3.0, 95.0);
    for (int I = 0; I < 40; ++I) Chart->MarkAt(0.25 * I, 50 + 40 * std::sin(I * 0.3), mkCircle);
    Chart->ShowGraf();
  }
  // The chart drawn by the outputs at ratio R.
  std::vector<uint32_t> Copied(double R) {
    TBitmap B;
    B.SetPixelRatio(R);
    Chart->CopyToBitmap(B, false);
    return PixelsOf(B);
  }
  TRIrove* Chart = nullptr;
};

// On a form of ratio 2 the chart keeps bitmaps of that ratio and shows them pixel for pixel:
// the form's picture of the chart is what CopyToBitmap draws at ratio 2, which keeps the
// ratio-1 layout (its area average is the ratio-1 picture but for edges of slanted lines and
// glyphs) and is not the ratio-1 picture enlarged.
TEST_F(ChartRatio, DrawsAtTheFormsRatioWithTheSameLayout) {
  const std::vector<uint32_t> One = Copied(1);
  Form->SetPixelRatio(2);
  TBitmap Shown;
  Shown.SetPixelRatio(2);
  Form->PaintTo(Shown);
  EXPECT_EQ(Chart->ChartBitmap().PixelRatio(), 2);
  EXPECT_EQ(Chart->ChartBitmap().Width(), 560);
  EXPECT_EQ(Chart->DataAreaBitmap().Width(), 2 * (Chart->DataAreaWidth() + 1));
  const std::vector<uint32_t> Two = Copied(2);
  ASSERT_EQ(Two.size(), 560u * 400u);
  int Diff = 0;
  for (int Y = 0; Y < 400; ++Y)
    for (int X = 0; X < 560; ++X) Diff += Shown.GetPixel(X, Y) != TColor(Two[std::size_t(Y) * 560 + X]);
  EXPECT_EQ(Diff, 0);
  EXPECT_LT(FarFromAverage(One, Two, 280, 200, 2), 280 * 200 / 50);
  EXPECT_GT(Differing(Two, Enlarged(One, 280, 2)), 200);
  // At ratio 1 the form shows the ratio-1 picture.
  Form->SetPixelRatio(1);
  TBitmap Back;
  Form->PaintTo(Back);
  EXPECT_EQ(Chart->ChartBitmap().Width(), 280);
  for (int Y = 0; Y < 200; Y += 3)
    for (int X = 0; X < 280; ++X) ASSERT_EQ(Back.GetPixel(X, Y), TColor(One[std::size_t(Y) * 280 + X])) << X << "," << Y;
}

// Marks stamped into a bitmap of a whole ratio are the marks the canvas draws there, also where
// they are cut by the data area's edge; at a ratio between whole numbers they are drawn.
TEST_F(ChartRatio, StampedMarksAreTheCanvasMarksAtEveryRatio) {
  Chart->ClearGraf();
  Chart->SetDataColor(clRed);
  for (int I = 0; I <= 60; ++I) Chart->MarkAt(I / 6.0, 100.0 * (I % 7) / 6, mkCircleFilled);
  for (int I = 0; I <= 60; ++I) Chart->MarkAt(I / 6.0, 100.0 * (I % 5) / 4, mkPlus);
  for (double R : {1.0, 2.0, 3.0, 1.5}) {
    SCOPED_TRACE(R);
    const int32_t W = Chart->DataAreaWidth() + 1, H = Chart->DataAreaHeight() + 1;
    TBitmap A, B;
    A.SetLogicalSize(W, H, R);
    B.SetLogicalSize(W, H, R);
    TPlainCanvas Plain(&B);
    Chart->InitGraf(A.Canvas(), 0, 0, W, H);
    Chart->ConstructDataBmpCanvas(A.Canvas(), 0, 0, false, 0);
    Chart->InitGraf(Plain, 0, 0, W, H);
    Chart->ConstructDataBmpCanvas(Plain, 0, 0, false, 0);
    Plain.Flush();
    EXPECT_EQ(Differing(PixelsOf(A), PixelsOf(B)), 0);
  }
}

// SavePNG at a resolution: the picture of that many pixels, its resolution recorded, the
// layout of the 96-dpi picture; resolutions that are no ratio are refused by name.
TEST_F(ChartRatio, SavesPngAtAResolution) {
  const std::filesystem::path Dir = test::MakeUniqueTempDir();
  ASSERT_FALSE(Dir.empty());
  const auto Path = [&](const char* Name) { return (Dir / Name).string(); };
  Chart->SetBounds(0, 0, 600, 400);
  Chart->SavePNG(Path("c96.png"));
  Chart->SavePNG(Path("c192.png"), 192);
  Chart->SavePNG(Path("c300.png"), 300);
  TBitmap One, Two, Print;
  One.LoadFromFile(Path("c96.png"));
  Two.LoadFromFile(Path("c192.png"));
  Print.LoadFromFile(Path("c300.png"));
  EXPECT_EQ(One.Width(), 600);
  EXPECT_EQ(Two.Width(), 1200);
  EXPECT_EQ(Print.Width(), 1875);
  EXPECT_EQ(Print.Height(), 1250);
  EXPECT_EQ(PixelsOf(One), Copied(1));
  EXPECT_EQ(PixelsOf(Two), Copied(2));
  EXPECT_LT(FarFromAverage(PixelsOf(One), PixelsOf(Two), 600, 400, 2), 600 * 400 / 50);
  EXPECT_GT(Differing(PixelsOf(Two), Enlarged(PixelsOf(One), 600, 2)), 200);
  // 300 dpi = 11811 dots per metre in the pHYs chunk.
  EXPECT_EQ(test::PngDotsPerMetre(Path("c300.png")), 11811);
  for (double Bad : {0.0, -96.0, std::numeric_limits<double>::quiet_NaN(), 1e6}) {
    try {
      Chart->SavePNG(Path("bad.png"), Bad);
      ADD_FAILURE() << Bad << " accepted";
    } catch (const EArgumentError& E) {
      EXPECT_NE(std::string(E.what()).find(FloatToStr(Bad)), std::string::npos) << E.what();
    }
  }
  EXPECT_FALSE(std::filesystem::exists(Path("bad.png")));
  std::error_code Ec;
  std::filesystem::remove_all(Dir, Ec);
}

// The 3-D plot, the rotatable scene and the scale save at a resolution too: twice the pixels
// at 192 dpi, recorded in the file, the 96-dpi layout, not that picture enlarged; a resolution
// that is no pixel ratio is refused by name before a file is made.
TEST_F(ChartRatio, OtherComponentsSavePngAtAResolution) {
  const test::EngineScope Fonts(FreeTypeFontEngine());
  const std::filesystem::path Dir = test::MakeUniqueTempDir();
  ASSERT_FALSE(Dir.empty());
  auto* Plot = Add<TPlot3D>({0, 0, 200, 160});
  TMatrix& G = Plot->GridMat();
  G.BeginUpdate();
  G.Resize(6, 6);
  for (int32_t R = 1; R <= 6; ++R)
    for (int32_t C = 1; C <= 6; ++C) G.SetVal(C, R, std::sin(C * 0.7) * std::cos(R * 0.5));
  G.EndUpdate();
  auto* Scene = Add<TRot3D>({0, 0, 200, 160});
  Scene->Line(0, 0, 0, 1, 1, 1);
  Scene->MarkAt(0.5, 0.2, 0.8, 3);
  TScale Scale(nullptr);
  Scale.SetBounds(0, 0, 200, 50);
  Scale.SetRange(0, 50);
  const struct {
    const char* Name;
    std::function<void(const std::string&, double)> Save;
    int W, H;
  } Cases[] = {
      {"plot3d", [&](const std::string& F, double D) { Plot->SavePNG(F, D); }, 200, 160},
      {"rot3d", [&](const std::string& F, double D) { Scene->SavePNG(F, D); }, 200, 160},
      {"scale", [&](const std::string& F, double D) { Scale.SavePNG(F, D); }, 200, 50},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const std::string One = (Dir / (std::string(Case.Name) + "1.png")).string();
    const std::string Two = (Dir / (std::string(Case.Name) + "2.png")).string();
    Case.Save(One, 96);
    Case.Save(Two, 192);
    TBitmap A, B;
    A.LoadFromFile(One);
    B.LoadFromFile(Two);
    ASSERT_EQ(A.Width(), Case.W);
    ASSERT_EQ(B.Width(), 2 * Case.W);
    ASSERT_EQ(B.Height(), 2 * Case.H);
    EXPECT_LT(FarFromAverage(PixelsOf(A), PixelsOf(B), Case.W, Case.H, 2), Case.W * Case.H / 40);
    EXPECT_GT(Differing(PixelsOf(B), Enlarged(PixelsOf(A), Case.W, 2)), 40);
    EXPECT_EQ(test::PngDotsPerMetre(Two), 7559);  // 192 dpi in dots per metre
    const std::string Bad = (Dir / "bad.png").string();
    EXPECT_THROW(Case.Save(Bad, -1), EArgumentError);
    EXPECT_THROW(Case.Save(Bad, 7000), EArgumentError);
    EXPECT_FALSE(std::filesystem::exists(Bad));
  }
  std::error_code Ec;
  std::filesystem::remove_all(Dir, Ec);
}

// The gauge, the colour scale and the contour plot on a form of ratio 2 keep their layout (the
// area average of their pictures is the ratio-1 picture but for the edges of glyphs and
// slanted lines) and draw their lines and text at that resolution (not the ratio-1 picture
// enlarged); back at ratio 1 they draw the ratio-1 picture again.
using FamilyRatio = test::FormTest;

TEST_F(FamilyRatio, DrawsAtTheFormsRatioWithTheSameLayout) {
  constexpr int X = 10, Y = 10, W = 240, H = 160;
  const struct {
    const char* Name;
    std::function<void()> Make;
  } Cases[] = {
      {"gauge",
       [this] {
         auto* G = Add<TScaleGauge>({X, Y, X + W, Y + 60});
         G->SetCaption("Pressure");
         G->SetValue(0.4);
       }},
      {"colour scale",
       [this] {
         auto* C = Add<TColorScale>({X, Y, X + W, Y + 60});
         C->SetScaleRange(-5, 5);
         C->SetCaption("Depth");
       }},
      {"contour",
       [this] {
         auto* P = Add<TContourPlot>({X, Y, X + W, Y + H});
         P->OnEstimateZVal = [](TObject*, double x, double y, int32_t, int32_t, double& z, uint8_t&) {
           z = std::sin(x) * std::cos(y);
         };
         P->DrawPlot();
       }},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TearDown();
    SetUp();
    const test::EngineScope Fonts(FreeTypeFontEngine());
    Form->SetBounds(0, 0, X + W + 10, Y + H + 10);
    Case.Make();
    const std::vector<uint32_t> One = test::FormCut(*Form, 1, X, Y, W, H);
    const std::vector<uint32_t> Two = test::FormCut(*Form, 2, X, Y, W, H);
    EXPECT_LT(FarFromAverage(One, Two, W, H, 2, 96), W * H / 40);
    EXPECT_GT(Differing(Two, Enlarged(One, W, 2)), 40);
    EXPECT_EQ(test::FormCut(*Form, 1, X, Y, W, H), One);
  }
}

} // namespace

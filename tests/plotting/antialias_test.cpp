// The Antialiasing property of the plotting components: on by default, where pixels are
// blended along slanted lines, curves and mark edges; off, the very pictures the components
// drew before they had it; grids, ticks and frames exact either way; the raster outputs
// follow it.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "antialias_scenes.h"
#include "support/aa_cases.h"

namespace zef {
namespace {

using aa_scenes::Drawing;
using aa_scenes::TCase;
using aa_scenes::TPicture;

// The aliased hashes: scripts/gen_aliased_references.sh.
const TCase kCases[] = {
    {"chart items", Drawing([](TPicture& P, auto Setup) { aa_scenes::ChartItems(P, Setup); }),
     0x9991f75071d0d77aULL},
    {"chart series", Drawing([](TPicture& P, auto Setup) { aa_scenes::ChartSeries(P, Setup); }),
     0x0204bc2f4c8e08aaULL},
    {"scale", Drawing([](TPicture& P, auto Setup) { aa_scenes::ScaleWithDrawing(P, Setup); }),
     0xe958f77f86f7a29dULL},
    {"colour scale",
     Drawing([](TPicture& P, auto Setup) { aa_scenes::ColorScaleWithDrawing(P, Setup); }),
     0xf21517b743f76deeULL},
    {"gauge", Drawing([](TPicture& P, auto Setup) { aa_scenes::GaugeTriangle(P, Setup); }),
     0xb6e7291ab30f7d07ULL, 15},  // two small triangles
    {"surface plot", Drawing([](TPicture& P, auto Setup) { aa_scenes::SurfacePlot(P, Setup); }),
     0xa42de178fb42b583ULL},
    {"3-D scene", Drawing([](TPicture& P, auto Setup) { aa_scenes::Scene3D(P, Setup); }),
     0x87cfc88d164c7901ULL},
};

using PlottingAntialias = aa_scenes::TAntialiasTest;

TEST_F(PlottingAntialias, OffDrawsThePicturesOfBeforeAndOnBlendsTheirEdges) {
  for (const TCase& C : kCases) aa_scenes::ExpectOffIsAliasedAndOnBlends(C);
}

int DifferingPixels(const TBitmap& A, const TBitmap& B) {
  int N = 0;
  for (int32_t Y = 0; Y < A.Height(); ++Y)
    for (int32_t X = 0; X < A.Width(); ++X) N += A.GetPixel(X, Y) != B.GetPixel(X, Y);
  return N;
}

// The pixels in which a chart's whole bitmap (scales, grid, items, cross-hairs) drawn
// anti-aliased differs from the aliased one.
int SmoothChangesPixels(const std::function<void(TRIrove&)>& Items) {
  TBitmap Picture[2];
  for (const bool Smooth : {false, true}) {
    TRIrove C(nullptr);
    C.SetAntialiasing(Smooth);
    C.SetBounds(0, 0, 300, 220);
    C.SetRange(1, 0, 0, 10, 10);
    C.Scale1X().SetVisible(true);
    C.Scale1Y().SetVisible(true);
    Items(C);
    C.ShowGraf();
    Picture[Smooth].Assign(C.ChartBitmap());
  }
  return DifferingPixels(Picture[0], Picture[1]);
}

TEST_F(PlottingAntialias, GridsTicksFramesAndCrossHairsStayExact) {
  // Grids of lines and of dots, axis-aligned items, a wide cross-hair (a wide anti-aliased
  // line would get round ends) and a cross box: the same pixels either way.
  const auto Exact = [](TRIrove& C) {
    C.SetGridStyle(gsDotLines);
    C.SetDataColor(0x800000);
    C.SetFillColor(0x00C000);
    C.Line(1.0, 5.0, 9.0, 5.0);
    C.Line(5.0, 1.0, 5.0, 9.0);
    C.Rectangle(6.0, 6.0, 8.0, 8.0);
    C.RectFrame(1.5, 6.5, 3.5, 8.5, fsRaised, clGray, clWhite);
    C.MarkErrorBar(2.0, 3.0, 1.0, 1.5, orVert, mkSquareFilled);
    C.CrossHairSetup(1, 0x0000FF, chBoth, psSolid, 3);
    C.CrossHairSetPos(1, 7.0, 2.5);
    C.CrossHairSetup(2, 0x00FF00, chCrossBox, psSolid, 1);
    C.CrossHairSetPos(2, 3.0, 7.0);
  };
  EXPECT_EQ(SmoothChangesPixels(Exact), 0);
  EXPECT_EQ(SmoothChangesPixels([](TRIrove& C) { C.SetGridStyle(gsLines); }), 0);
  // A slanted line does differ.
  EXPECT_GT(SmoothChangesPixels([](TRIrove& C) { C.Line(1.0, 1.0, 9.0, 7.0); }), 100);
}

TEST_F(PlottingAntialias, RasterOutputsFollowThePropertyAndVectorOutputsDoNot) {
  TRIrove C(nullptr);
  C.SetBounds(0, 0, 300, 220);
  C.SetRange(1, 0, 0, 10, 10);
  C.Line(1.0, 1.0, 9.0, 7.0);
  C.Ellipse(5.0, 5.0, 2.0, 1.5);
  TBitmap Out;
  std::string Svg[2];
  TBitmap Shown[2];
  for (const bool Smooth : {true, false}) {
    C.SetAntialiasing(Smooth);
    C.ShowGraf();
    Shown[Smooth].Assign(C.DataAreaBitmap());
    // The caller's bitmap draws as the chart says, and keeps its own setting.
    Out.Canvas().SetAntialiasing(!Smooth);
    C.CopyToBitmapDAOnly(Out, false);
    EXPECT_EQ(DifferingPixels(Out, Shown[Smooth]), 0) << Smooth;
    EXPECT_EQ(Out.Canvas().Antialiasing(), !Smooth);
    C.CopyToBitmap(Out, false);
    TBitmap Part(Shown[Smooth].Width(), Shown[Smooth].Height());
    Part.Canvas().CopyRect({0, 0, Part.Width(), Part.Height()}, Out.Canvas(),
                           {C.LRim(), C.TRim(), C.LRim() + Part.Width(), C.TRim() + Part.Height()});
    EXPECT_EQ(DifferingPixels(Part, Shown[Smooth]), 0) << Smooth;
    Svg[Smooth] = C.ChartAsSVG(false);
  }
  EXPECT_GT(DifferingPixels(Shown[true], Shown[false]), 100);
  EXPECT_EQ(Svg[true], Svg[false]);
}

} // namespace
} // namespace zef

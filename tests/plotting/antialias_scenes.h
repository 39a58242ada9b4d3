// Pictures of the plotting components with slanted lines, curves, marks and fills, for the
// anti-aliasing tests. Each scene hands every component it makes to Setup before drawing (the
// tests set the Antialiasing property there) and returns the picture and the part of it that
// counts. No scene draws text, so the fonts do not change the pixels.
//
// scripts/gen_aliased_references.sh draws the same scenes with the code of a commit before
// the components had the property (Setup then does nothing): their hashes are the aliased
// pictures the tests compare against.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "ZEF_ColorScale.h"
#include "ZEF_Gauge.h"
#include "ZEF_Rot3D.h"
#include "ZEF_Scale.h"
#include "ZEF_plot3d.h"
#include "ZEF_rirove.h"
#include "support/aa_pictures.h"

namespace zef::aa_scenes {

// A 240 x 180 chart showing 0..10 by 0..10, handed to Setup first.
template <class TSetup> void PrepareChart(TRIrove& C, TSetup& Setup) {
  Setup(C);
  C.SetBounds(0, 0, 240, 180);
  C.SetRange(1, 0, 0, 10, 10);
}

// The data area after ShowGraf.
inline void TakeDataArea(TRIrove& C, TPicture& Out) {
  C.ShowGraf();
  Out.Bmp.Assign(C.DataAreaBitmap());
  Out.WholeCounts();
}

// A chart's data area: grid, a sine line, marks over it, an ellipse, an arrow and a 3-D bar.
template <class TSetup> void ChartItems(TPicture& Out, TSetup Setup) {
  TRIrove C(nullptr);
  PrepareChart(C, Setup);
  C.SetGridStyle(gsLines);
  C.SetGridColor(0xC0C0C0);
  C.SetDataColor(0x800000);
  C.MoveTo(0.0, 5.0);
  for (int I = 1; I <= 80; ++I) C.DrawTo(I / 8.0, 5 + 4 * std::sin(I / 6.0));
  C.SetDataColor(0x0000C0);
  C.SetFillColor(0x00A000);
  const uint8_t Marks[] = {mkCircleFilled, mkTriangleUpFilled, mkCircle, mkDiamondFilled, mkStar,
                           mkCross};
  for (int I = 0; I < 6; ++I) {
    const double X = 1.0 + 1.4 * I;
    C.MarkAt(X, 5 + 4 * std::sin(X * 8 / 6), Marks[I]);
  }
  C.Ellipse(7.5, 8.0, 1.5, 1.0);
  C.Arrow(1.0, 9.0, 4.0, 7.5, 10);
  C.Bar3D(5.5, 0.5, 6.5, 3.0, 8, 30);
  TakeDataArea(C, Out);
}

// A series of 3,000 noisy points as a line with small marks.
template <class TSetup> void ChartSeries(TPicture& Out, TSetup Setup) {
  TRIrove C(nullptr);
  PrepareChart(C, Setup);
  std::vector<double> X, Y;
  uint64_t S = 12345;
  for (int I = 0; I < 3000; ++I) {
    S = S * 6364136223846793005ULL + 1442695040888963407ULL;
    X.push_back(I / 300.0);
    Y.push_back(5 + 3 * std::sin(I / 400.0) + double(S >> 40) / 16777216.0 - 0.5);
  }
  C.SetDataColor(0x804000);
  C.AddSeries(X, Y, sdLine);
  C.SetDataColor(0x0000C0);
  std::vector<double> MX, MY;
  for (int I = 0; I < 3000; I += 150) {
    MX.push_back(X[std::size_t(I)]);
    MY.push_back(Y[std::size_t(I)] - 2);
  }
  C.AddSeries(MX, MY, sdLineAndMarks, mkCircleFilledSmall);
  TakeDataArea(C, Out);
}

// A stand-alone scale whose render event draws a slanted line and a circle; the labels are
// left empty.
template <class TSetup> void ScaleWithDrawing(TPicture& Out, TSetup Setup) {
  TScale S(nullptr);
  Setup(S);
  S.SetBounds(0, 0, 200, 80);
  S.OnBeforeTickLabel = [](TObject*, TScaleType, double, std::string& Label) { Label.clear(); };
  S.OnAfterScaleRendered = [](TObject*, TCanvas& Cv) {
    Cv.Pen().SetColor(0x0000C0);
    Cv.MoveTo(30, 70);
    Cv.LineTo(170, 35);
    Cv.Brush().SetStyle(bsClear);
    Cv.Ellipse(90, 40, 110, 60);
  };
  Out.Bmp.SetSize(200, 80);
  S.UseForeignCanvas(&Out.Bmp.Canvas(), 0, 0);
  S.ForcePaint();
  S.UseForeignCanvas(nullptr, 0, 0);
  Out.WholeCounts();
}

// A colour scale whose render event draws a slanted line across the bar; no labels.
template <class TSetup> void ColorScaleWithDrawing(TPicture& Out, TSetup Setup) {
  TColorScale S(nullptr);
  Setup(S);
  S.Scale().OnBeforeTickLabel = [](TObject*, TScaleType, double, std::string& Label) {
    Label.clear();
  };
  S.OnDataRendered = [](TObject*, TCanvas& Cv) {
    Cv.Pen().SetColor(clBlack);
    Cv.MoveTo(20, 40);
    Cv.LineTo(280, 12);
  };
  S.SetColorSclBkgd(0xC0C0C1);  // paints (no form: at once)
  Out.Bmp.Assign(S.Picture());
  Out.WholeCounts();
}

// A gauge's triangle index; the part below the axis line, where the index stands.
template <class TSetup> void GaugeTriangle(TPicture& Out, TSetup Setup) {
  TScaleGauge G(nullptr);
  Setup(G);
  G.SetBackground(gbPlain);
  G.SetColorBg1(clWhite);
  G.SetColorIndex1(0x00AA00);
  G.SetColorIndex2(0xAA0000);
  G.SetIndexMode(gimThreadTwoTriangles);
  G.SetValue(3);
  G.DrawTo(Out.Bmp);
  // The index's rows in the window: the labels stand above the axis line (y 44).
  Out.Part = {20, 45, 290, 55};
}

// A 20 x 20 surface of a peak with its mesh, in its cube; no axes.
template <class TSetup> void SurfacePlot(TPicture& Out, TSetup Setup) {
  TPlot3D P(nullptr);
  Setup(P);
  P.SetBounds(0, 0, 300, 240);
  TMatrix& G = P.GridMat();
  G.Resize(20, 20);
  for (int R = 1; R <= 20; ++R)
    for (int C = 1; C <= 20; ++C) {
      const double X = (C - 10.5) / 4, Y = (R - 10.5) / 4;
      G.SetVal(C, R, std::exp(-(X * X + Y * Y) / 2));
    }
  P.SetRange(0, 1, 0, 1, 0, 1);
  P.SetColorScaleLow(0);
  P.SetColorScaleHigh(1);
  P.SetVisibleXCoords(false);
  P.SetVisibleYCoords(false);
  P.SetVisibleZCoords(false);
  P.DrawTo(Out.Bmp);
  Out.WholeCounts();
}

// A helix of lines with round marks in the rotatable scene; no axis names.
template <class TSetup> void Scene3D(TPicture& Out, TSetup Setup) {
  TRot3D S(nullptr);
  Setup(S);
  S.SetBounds(0, 0, 300, 240);
  S.SetAxNameX("");
  S.SetAxNameY("");
  S.SetAxNameZ("");
  S.SetColorData(0x800000);
  S.Moveto(1, 0, 0);
  for (int I = 1; I <= 60; ++I) S.Drawto(std::cos(I / 6.0), std::sin(I / 6.0), I / 30.0);
  S.SetColorData(0x0000C0);
  for (int I = 0; I <= 60; I += 10)
    S.MarkAt(std::cos(I / 6.0), std::sin(I / 6.0), I / 30.0, mkCircleFilled);
  S.MakeVisible();
  S.DrawTo(Out.Bmp, false);
  Out.WholeCounts();
}

} // namespace zef::aa_scenes

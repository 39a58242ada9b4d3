// The surface plot: a 200 x 200 grid of two Gaussian peaks in a 1000 x 700 control, colour
// coded, with the mesh drawn. One rotation step (the view angle around z by one degree) and
// the repaint it causes: projecting the grid, painting 39,601 cells back to front, the cube
// and the three axes, and copying the picture to the form; anti-aliased and aliased.
#include <benchmark/benchmark.h>

#include <cmath>

#include "bench_main.h"
#include "ZEF_plot3d.h"
#include "controls/forms.h"
#include "host/headless.h"

namespace {

constexpr int kW = 1000, kH = 700, kGrid = 200;

double TwoPeaks(double x, double y) {
  return std::exp(-((x - 1.5) * (x - 1.5) + (y - 1) * (y - 1)) / 2) -
         0.8 * std::exp(-((x + 2) * (x + 2) + (y + 1.5) * (y + 1.5)) / 3);
}

// The plot on a shown form, filled and drawn once.
struct TPlotOnForm {
  explicit TPlotOnForm(bool Mesh) {
    zef::SetHost(&Host);
    Form.SetBounds(0, 0, kW + 20, kH + 20);
    Plot = new zef::TPlot3D(&Form);
    Plot->SetParent(&Form);
    Plot->SetBounds(0, 0, kW, kH);
    zef::TMatrix& G = Plot->GridMat();
    G.BeginUpdate();
    G.Resize(kGrid, kGrid);
    for (int r = 1; r <= kGrid; ++r)
      for (int c = 1; c <= kGrid; ++c)
        G.SetVal(c, r,
                 TwoPeaks(-5 + 10.0 * (c - 1) / (kGrid - 1), -5 + 10.0 * (r - 1) / (kGrid - 1)));
    G.EndUpdate();
    Plot->SetRange(-5, 5, -5, 5, -1, 1);
    Plot->SetColorScaleLow(-1);
    Plot->SetColorScaleHigh(1);
    Plot->SetColorCodingMode(zef::ccmColorArray);
    Plot->SetMeshVisible(Mesh);
    Plot->SetMagnification(1.2);
    Form.Show();
    Form.UpdateSurface();
  }
  ~TPlotOnForm() { zef::SetHost(nullptr); }
  zef::THeadlessHost Host;
  zef::TForm Form{nullptr};
  zef::TPlot3D* Plot = nullptr;
};

// Arg 1 draws anti-aliased (the default), 0 aliased.
void Rotate(benchmark::State& State, bool Mesh) {
  TPlotOnForm F(Mesh);
  F.Plot->SetAntialiasing(State.range(0) != 0);
  State.SetLabel(F.Plot->Antialiasing() ? "anti-aliased" : "aliased");
  double Angle = 15;
  for (auto _ : State) {
    Angle = Angle >= 359 ? 0 : Angle + 1;
    F.Plot->SetViewAngleZ(Angle);
    F.Form.UpdateSurface();
    benchmark::DoNotOptimize(F.Form.Surface().Bits());
  }
  State.counters["cells"] = (kGrid - 1) * (kGrid - 1);
  State.counters["redraws/s"] =
      benchmark::Counter(double(State.iterations()), benchmark::Counter::kIsRate);
}

void SurfaceRotateRedraw(benchmark::State& State) { Rotate(State, true); }
void SurfaceRotateRedrawNoMesh(benchmark::State& State) { Rotate(State, false); }

} // namespace

BENCHMARK(SurfaceRotateRedraw)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(SurfaceRotateRedrawNoMesh)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
ZEF_BENCHMARK_MAIN();

// The contour plot over a 1000 x 700 data area in colour-surface mode (200 x 140 pivots of
// two Gaussian peaks, a trivial callback): one pan with the repaint it causes (sampling and
// drawing), and the two parts apart: sampling the pivots alone, and drawing the sampled pivots
// into the data-area picture.
#include <benchmark/benchmark.h>

#include <cmath>

#include "bench_main.h"
#include "ZEF_rirove.h"
#include "controls/forms.h"
#include "host/headless.h"

namespace {

constexpr int kDataW = 1000, kDataH = 700;

// Margins of the plot's standard layout: left 50, right 20, top 20, bottom 40.
constexpr int kW = kDataW + 70, kH = kDataH + 60;

double TwoPeaks(double x, double y) {
  return std::exp(-((x - 1.5) * (x - 1.5) + (y - 1) * (y - 1)) / 2) -
         0.8 * std::exp(-((x + 2) * (x + 2) + (y + 1.5) * (y + 1.5)) / 3);
}

// The plot on a shown form, reset at its size and drawn once.
struct TPlotOnForm {
  TPlotOnForm() {
    zef::SetHost(&Host);
    Form.SetBounds(0, 0, kW + 20, kH + 20);
    Plot = new zef::TContourPlot(&Form);
    Plot->SetParent(&Form);
    Plot->SetBounds(0, 0, kW, kH);
    Plot->ResetComp();
    Plot->OnEstimateZVal = [](zef::TObject*, double x, double y, int32_t, int32_t, double& z,
                              uint8_t&) { z = TwoPeaks(x, y); };
    Form.Show();
    Form.UpdateSurface();
  }
  ~TPlotOnForm() { zef::SetHost(nullptr); }
  zef::THeadlessHost Host;
  zef::TForm Form{nullptr};
  zef::TContourPlot* Plot = nullptr;
};

// A pan by a few pixels' worth of range, then the repaint it causes.
void ContourPanRepaint(benchmark::State& State) {
  TPlotOnForm F;
  double Shift = 0;
  for (auto _ : State) {
    Shift = Shift == 0 ? 0.05 : 0;
    F.Plot->SetRange(-5.2 + Shift, -5.2, 5.2 + Shift, 5.2);
    F.Form.UpdateSurface();
    benchmark::DoNotOptimize(F.Form.Surface().Bits());
  }
  State.counters["pivots"] = F.Plot->NumPivotsX() * F.Plot->NumPivotsY();
}

// Sampling alone: every pivot asked once.
void ContourSampling(benchmark::State& State) {
  TPlotOnForm F;
  for (auto _ : State) {
    F.Plot->CalculatePivotPoints(true);
    benchmark::DoNotOptimize(F.Plot->MaxPivot());
  }
}

// Drawing alone: the sampled pivots into a picture of the data area.
void ContourDrawing(benchmark::State& State) {
  TPlotOnForm F;
  F.Plot->CalculatePivotPoints(true);
  zef::TBitmap Picture(F.Plot->DataAreaWidth() + 1, F.Plot->DataAreaHeight() + 1);
  for (auto _ : State) {
    F.Plot->RenderPivots(Picture, 0, 0);
    benchmark::DoNotOptimize(Picture.Bits());
  }
}

} // namespace

BENCHMARK(ContourPanRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(ContourSampling)->Unit(benchmark::kMillisecond);
BENCHMARK(ContourDrawing)->Unit(benchmark::kMillisecond);

ZEF_BENCHMARK_MAIN();

// Series items of a 1000 x 700 chart: filling a copied series from arrays (with the bytes
// it owns a point), ShowGraf of the whole view and of a 1% window after the range changed
// (anti-aliased and aliased), and a live frame: 16,667 points appended to a full ring of 10^7
// and the chart repainted; the whole view also on a form of pixel ratio 1 and 2.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "bench_main.h"
#include "ZEF_rirove.h"
#include "controls/forms.h"
#include "host/headless.h"

namespace {

constexpr int kW = 1000, kH = 700;

// A chirp with noise and rare spikes: x = 0 .. N-1, y within about -10 .. 110.
struct TSignal {
  std::vector<double> X, Y;
};
const TSignal& Signal(int64_t N) {
  static std::vector<std::unique_ptr<TSignal>> Cache(10);
  auto& S = Cache[static_cast<std::size_t>(std::log10(static_cast<double>(N)))];
  if (!S) {
    S = std::make_unique<TSignal>();
    S->X.resize(static_cast<std::size_t>(N));
    S->Y.resize(static_cast<std::size_t>(N));
    uint64_t R = 987654321;
    for (int64_t I = 0; I < N; ++I) {
      R = R * 6364136223846793005ULL + 1442695040888963407ULL;
      const double T = static_cast<double>(I) / static_cast<double>(N);
      const double Noise = static_cast<double>((R >> 40) % 2001) / 200.0 - 5;
      S->X[static_cast<std::size_t>(I)] = static_cast<double>(I);
      S->Y[static_cast<std::size_t>(I)] = 50 + 40 * std::sin(6.283 * (20 + 2000 * T) * T) + Noise +
                                          ((R >> 20) % 100000 == 0 ? 50 : 0);
    }
  }
  return *S;
}

std::unique_ptr<zef::TRIrove> MakeChart() {
  auto C = std::make_unique<zef::TRIrove>(nullptr);
  C->SetBounds(0, 0, kW, kH);
  C->SetDataColor(zef::clNavy);
  return C;
}

// One fill a run, into a new chart and fresh memory.
void BM_FillFromArrays(benchmark::State& St) {
  const TSignal& S = Signal(St.range(0));
  zefbench::FreshMemory();
  std::unique_ptr<zef::TRIrove> C;
  int32_t Id = 0;
  for (auto _ : St) {
    C = MakeChart();
    Id = C->AddSeries(S.X, S.Y);
  }
  St.counters["bytes_per_point"] =
      static_cast<double>(C->SeriesBytes(Id)) / static_cast<double>(S.X.size());
}
BENCHMARK(BM_FillFromArrays)
    ->Arg(1000000)
    ->Arg(10000000)
    ->Arg(100000000)
    ->Unit(benchmark::kMillisecond)
    ->Apply(zefbench::OneRunEach);

// ShowGraf after the range changed: the whole series (Percent 100) or a window of 1%, drawn
// anti-aliased (the default) or aliased (Arg 1 = 0).
void Redraw(benchmark::State& St, double Percent) {
  const int64_t N = St.range(0);
  const TSignal& S = Signal(N);
  auto C = MakeChart();
  C->SetAntialiasing(St.range(1) != 0);
  St.SetLabel(C->Antialiasing() ? "anti-aliased" : "aliased");
  C->AddSeriesView(S.X, S.Y);
  const double Span = static_cast<double>(N) * Percent / 100;
  bool Flip = false;
  for (auto _ : St) {
    // Alternate between two ranges, so that every redraw follows a range change.
    const double Lo = (static_cast<double>(N) - Span) / 2 + (Flip ? Span / 1000 : 0);
    Flip = !Flip;
    C->SetRange(1, Lo, -20, Lo + Span, 120);
    C->ShowGraf();
  }
}
void BM_RedrawWholeView(benchmark::State& St) { Redraw(St, 100); }
void BM_RedrawOnePercent(benchmark::State& St) { Redraw(St, 1); }
BENCHMARK(BM_RedrawWholeView)
    ->ArgsProduct({{1000000, 10000000, 100000000}, {1, 0}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedrawOnePercent)
    ->ArgsProduct({{1000000, 10000000, 100000000}, {1, 0}})
    ->Unit(benchmark::kMillisecond);

// ShowGraf of a series of marks after the range changed, the whole view (marks visit every
// point within the x range).
void BM_RedrawMarksWholeView(benchmark::State& St) {
  const int64_t N = St.range(0);
  const TSignal& S = Signal(N);
  auto C = MakeChart();
  C->AddSeriesView(S.X, S.Y, zef::sdMarks, zef::mkCircleFilledSmall);
  bool Flip = false;
  for (auto _ : St) {
    C->SetRange(1, Flip ? 1 : 0, -20, static_cast<double>(N), 120);
    Flip = !Flip;
    C->ShowGraf();
  }
}
BENCHMARK(BM_RedrawMarksWholeView)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond);

// The chart on a form of pixel ratio R (a high-resolution screen: the chart's bitmaps have R x
// R pixels a unit) shown again after the range changed: ShowGraf and the form's repaint.
// Arguments: points, ratio.
void BM_RedrawWholeViewAtRatio(benchmark::State& St) {
  const int64_t N = St.range(0);
  const TSignal& S = Signal(N);
  zef::THeadlessHost Host;
  zef::SetHost(&Host);
  {
    zef::TForm Form(nullptr);
    Form.SetBounds(0, 0, kW, kH);
    Form.SetPixelRatio(static_cast<double>(St.range(1)));
    auto C = MakeChart();
    C->SetParent(&Form);
    C->AddSeriesView(S.X, S.Y);
    Form.Show();
    Form.UpdateSurface();
    bool Flip = false;
    for (auto _ : St) {
      C->SetRange(1, Flip ? 1 : 0, -20, static_cast<double>(N), 120);
      Flip = !Flip;
      C->ShowGraf();
      Form.UpdateSurface();
      benchmark::DoNotOptimize(Form.Surface().Bits());
    }
    St.counters["pixels"] = static_cast<double>(C->ChartBitmap().Width()) * C->ChartBitmap().Height();
    C->SetParent(nullptr);
  }
  zef::SetHost(nullptr);
}
BENCHMARK(BM_RedrawWholeViewAtRatio)
    ->Args({100000000, 1})
    ->Args({100000000, 2})
    ->Unit(benchmark::kMillisecond);

// A 1 MHz acquisition at 60 frames a second into a full ring of 10^7 points, the x range
// following the newest point (which repaints the chart).
void BM_LiveFrame(benchmark::State& St) {
  constexpr int64_t kRing = 10000000, kFrame = 16667;
  const TSignal& S = Signal(kRing);
  auto C = MakeChart();
  C->SetRange(1, 0, -20, 1, 120);
  const int32_t Id = C->AddRingSeries(kRing);
  C->AppendToSeries(Id, S.X, S.Y);
  C->SetSeriesFollow(Id, static_cast<double>(kRing));
  std::vector<double> X(kFrame), Y(kFrame);
  double Next = static_cast<double>(kRing);
  std::size_t From = 0;
  for (auto _ : St) {
    St.PauseTiming();
    for (int64_t I = 0; I < kFrame; ++I) {
      X[static_cast<std::size_t>(I)] = Next++;
      Y[static_cast<std::size_t>(I)] = S.Y[From];
      From = (From + 1) % static_cast<std::size_t>(kRing);
    }
    St.ResumeTiming();
    C->AppendToSeries(Id, X, Y);
    C->ShowGraf();
  }
}
BENCHMARK(BM_LiveFrame)->Unit(benchmark::kMillisecond);

} // namespace

ZEF_BENCHMARK_MAIN();

// ShowGraf of a 1000 x 700 chart holding a line of N points or N marks (also right after a
// range change), beside cairo drawing the same picture (same transform, aliased, 1-pixel
// line, 7-pixel round marks): the line stroked every 1,000 points as a cairo user would (one
// path of millions of points is cairo's slowest way), the marks as one filled path of
// circles and, as a cached-symbol renderer draws them, by painting a pre-drawn symbol
// surface at each mark; one step of panning such a chart with the mouse (the ranges move,
// the chart on its form repaints); appending such a series point by point against at once
// (PlotLine, PlotMarks); the redraw of a line of a million points anti-aliased beside
// aliased, as a series and as items (the charts of the other benchmarks draw aliased, as
// their peers do); and the chart redrawn on a form of pixel ratio 1 and 2.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "ZEF_rirove.h"
#include "bench_main.h"
#include "controls/forms.h"
#include "host/headless.h"

#ifdef ZEF_BENCH_WITH_QWT
#include "plotting_qwt_peer.h"
#endif

namespace {

constexpr int kW = 1000, kH = 700;

// A noisy signal with N points over x = 0..10, y within 0..100.
const std::vector<double>& Signal(int N) {
  static std::vector<std::vector<double>> Cache(8);
  const auto Slot = static_cast<std::size_t>(std::log10(N));
  std::vector<double>& Y = Cache[Slot];
  if (Y.empty()) {
    uint64_t S = 987654321;
    Y.resize(static_cast<std::size_t>(N));
    double V = 50;
    for (double& Out : Y) {
      S = S * 6364136223846793005ULL + 1442695040888963407ULL;
      V += (static_cast<int64_t>((S >> 40) % 2001) - 1000) / 1000.0;
      V = std::clamp(V, 5.0, 95.0);
      Out = V;
    }
  }
  return Y;
}

// Aliased, as the cairo peer draws.
std::unique_ptr<zef::TRIrove> MakeChart(int N, bool Marks) {
  auto C = std::make_unique<zef::TRIrove>(nullptr);
  C->SetAntialiasing(false);
  C->SetBounds(0, 0, kW, kH);
  C->SetRange(1, 0, 0, 10, 100);
  C->SetAllocSize(std::min(N, 1000000));
  C->SetDataColor(zef::clNavy);
  const std::vector<double>& Y = Signal(N);
  for (int I = 0; I < N; ++I) {
    const double X = 10.0 * I / N;
    if (Marks) C->MarkAt(X, Y[static_cast<std::size_t>(I)], 24);
    else if (I == 0) C->MoveTo(X, Y[0]);
    else C->DrawTo(X, Y[static_cast<std::size_t>(I)]);
  }
  C->ShowGraf();
  return C;
}

// NewRange: each redraw follows a change of the x range (alternately shifted by 1/1000).
void ZefShowGraf(benchmark::State& State, bool Marks, bool NewRange = false) {
  const int N = static_cast<int>(State.range(0));
  const auto C = MakeChart(N, Marks);
  bool Shifted = false;
  for (auto _ : State) {
    if (NewRange) {
      Shifted = !Shifted;
      const double O = Shifted ? 0.01 : 0;
      C->SetRange(1, O, 0, 10 + O, 100);
    }
    C->ShowGraf();
    benchmark::DoNotOptimize(C->DataAreaBitmap().Bits());
  }
  State.SetItemsProcessed(State.iterations() * N);
}

// The same data area with cairo: background, the line or the marks, the frame. Stamped:
// each mark paints a symbol surface drawn once beforehand.
void CairoShowGraf(benchmark::State& State, bool Marks, bool Stamped = false) {
  const int N = static_cast<int>(State.range(0));
  const auto C = MakeChart(N, Marks);
  const int W = C->DataAreaWidth() + 1, H = C->DataAreaHeight() + 1;
  double kx, dx, ky, dy;
  C->GetTransformParams(1, kx, dx, ky, dy);
  dx -= C->LRim();
  dy -= C->TRim();
  const std::vector<double>& Y = Signal(N);
  cairo_surface_t* S = cairo_image_surface_create(CAIRO_FORMAT_RGB24, W, H);
  cairo_t* Cr = cairo_create(S);
  cairo_set_antialias(Cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_line_width(Cr, 1);
  // The symbol: a 7-pixel filled circle on a transparent 8 x 8 surface.
  cairo_surface_t* Sym = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
  {
    cairo_t* SC = cairo_create(Sym);
    cairo_set_antialias(SC, CAIRO_ANTIALIAS_NONE);
    cairo_set_source_rgb(SC, 0, 0, 0.5);
    cairo_arc(SC, 4, 4, 3.5, 0, 2 * M_PI);
    cairo_fill(SC);
    cairo_destroy(SC);
  }
  constexpr int kStrokeEvery = 1000;
  for (auto _ : State) {
    cairo_set_source_rgb(Cr, 1, 1, 1);
    cairo_paint(Cr);
    cairo_set_source_rgb(Cr, 0, 0, 0.5);
    cairo_new_path(Cr);
    for (int I = 0; I < N; ++I) {
      const double PX = std::nearbyint(kx * (10.0 * I / N) + dx) + 0.5;
      const double PY = std::nearbyint(ky * Y[static_cast<std::size_t>(I)] + dy) + 0.5;
      if (Marks && Stamped) {
        cairo_set_source_surface(Cr, Sym, PX - 4.5, PY - 4.5);
        cairo_rectangle(Cr, PX - 4.5, PY - 4.5, 8, 8);
        cairo_fill(Cr);
      } else if (Marks) {
        cairo_new_sub_path(Cr);
        cairo_arc(Cr, PX, PY, 3.5, 0, 2 * M_PI);
      } else if (I == 0) {
        cairo_move_to(Cr, PX, PY);
      } else {
        cairo_line_to(Cr, PX, PY);
        if (I % kStrokeEvery == 0) {
          cairo_stroke(Cr);
          cairo_move_to(Cr, PX, PY);
        }
      }
    }
    if (Marks && !Stamped) cairo_fill(Cr);
    else if (!Marks) cairo_stroke(Cr);
    cairo_set_source_rgb(Cr, 0, 0, 0);
    cairo_rectangle(Cr, 0.5, 0.5, W - 1, H - 1);
    cairo_stroke(Cr);
    cairo_surface_flush(S);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(S));
  }
  State.SetItemsProcessed(State.iterations() * N);
  cairo_destroy(Cr);
  cairo_surface_destroy(S);
  cairo_surface_destroy(Sym);
}

#ifdef ZEF_BENCH_WITH_QWT
// The same data area with Qwt (see plotting_qwt_peer.h).
void QwtShowGraf(benchmark::State& State, bool Marks) {
  const int N = static_cast<int>(State.range(0));
  const auto C = MakeChart(N, Marks);
  double kx, dx, ky, dy;
  C->GetTransformParams(1, kx, dx, ky, dy);
  const std::vector<double>& Y = Signal(N);
  std::vector<double> X(static_cast<std::size_t>(N));
  for (int I = 0; I < N; ++I) X[static_cast<std::size_t>(I)] = 10.0 * I / N;
  TQwtPeer Peer(X.data(), Y.data(), N, Marks, kx, dx - C->LRim(), ky, dy - C->TRim(),
                C->DataAreaWidth() + 1, C->DataAreaHeight() + 1);
  for (auto _ : State) {
    Peer.Draw();
    benchmark::DoNotOptimize(Peer.Bits());
  }
  State.SetItemsProcessed(State.iterations() * N);
}
#endif

// A full redraw (ShowGraf) of the chart holding a line of N points, drawn aliased or
// anti-aliased (the chart's Antialiasing, Arg 1): as one series (PlotLine) or as MoveTo and
// DrawTo items. bench/peers/matplotlib_line.py draws the same line with matplotlib.
void LineRedraw(benchmark::State& State, bool AsSeries) {
  const int N = static_cast<int>(State.range(0));
  const bool Smooth = State.range(1) != 0;
  std::unique_ptr<zef::TRIrove> C;
  if (AsSeries) {
    C = std::make_unique<zef::TRIrove>(nullptr);
    C->SetBounds(0, 0, kW, kH);
    C->SetRange(1, 0, 0, 10, 100);
    C->SetDataColor(zef::clNavy);
    std::vector<double> X(static_cast<std::size_t>(N));
    for (int I = 0; I < N; ++I) X[static_cast<std::size_t>(I)] = 10.0 * I / N;
    const std::vector<double>& Y = Signal(N);
    C->PlotLine(X, std::span<const double>(Y.data(), static_cast<std::size_t>(N)));
  } else {
    C = MakeChart(N, false);
  }
  C->SetAntialiasing(Smooth);
  for (auto _ : State) {
    C->ShowGraf();
    benchmark::DoNotOptimize(C->DataAreaBitmap().Bits());
  }
  State.SetItemsProcessed(State.iterations() * N);
  State.SetLabel(Smooth ? "anti-aliased" : "aliased");
}
void LineRedrawItems(benchmark::State& S) { LineRedraw(S, false); }
void LineRedrawSeries(benchmark::State& S) { LineRedraw(S, true); }

// What matplotlib_line.py times: a new chart, the line of N points given as a series
// (PlotLine) and drawn (ShowGraf), aliased or anti-aliased (Arg 1).
void LinePlotAndDraw(benchmark::State& State) {
  const int N = static_cast<int>(State.range(0));
  std::vector<double> X(static_cast<std::size_t>(N));
  for (int I = 0; I < N; ++I) X[static_cast<std::size_t>(I)] = 10.0 * I / N;
  const std::vector<double>& Y = Signal(N);
  for (auto _ : State) {
    zef::TRIrove C(nullptr);
    C.SetAntialiasing(State.range(1) != 0);
    C.SetBounds(0, 0, kW, kH);
    C.SetRange(1, 0, 0, 10, 100);
    C.SetDataColor(zef::clNavy);
    C.PlotLine(X, std::span<const double>(Y.data(), static_cast<std::size_t>(N)));
    C.ShowGraf();
    benchmark::DoNotOptimize(C.DataAreaBitmap().Bits());
  }
  State.SetItemsProcessed(State.iterations() * N);
  State.SetLabel(State.range(1) != 0 ? "anti-aliased" : "aliased");
}

// Each iteration is one mouse move of a pan drag, alternately one pixel right and left.
void ZefPanStep(benchmark::State& State) {
  const int N = static_cast<int>(State.range(0));
  zef::THeadlessHost Host;
  zef::SetHost(&Host);
  {
    zef::TForm Form(nullptr);
    Form.SetBounds(0, 0, kW, kH);
    auto C = MakeChart(N, false);
    C->SetParent(&Form);
    C->SetMouseAction(zef::maPan);
    Form.Show();
    Form.UpdateSurface();
    Host.MouseDown(Form, 500, 350);
    Host.MouseMove(Form, 500, 350);
    int32_t X = 500;
    for (auto _ : State) {
      X = X == 500 ? 501 : 500;
      Host.MouseMove(Form, X, 350);
      benchmark::DoNotOptimize(Form.Surface().Bits());
    }
    Host.MouseUp(Form, X, 350);
    State.SetItemsProcessed(State.iterations() * N);
    C->SetParent(nullptr);
  }
  zef::SetHost(nullptr);
}

// The chart of N points (line, or marks when the second argument is 1) on a form of pixel
// ratio R (third argument): ShowGraf after a range change and the form's repaint, the chart's
// bitmaps having R x R pixels a unit.
void ZefAtRatio(benchmark::State& State) {
  const int N = static_cast<int>(State.range(0));
  zef::THeadlessHost Host;
  zef::SetHost(&Host);
  {
    zef::TForm Form(nullptr);
    Form.SetBounds(0, 0, kW, kH);
    Form.SetPixelRatio(static_cast<double>(State.range(2)));
    auto C = MakeChart(N, State.range(1) == 1);
    C->SetParent(&Form);
    Form.Show();
    Form.UpdateSurface();
    bool Shifted = false;
    for (auto _ : State) {
      Shifted = !Shifted;
      const double O = Shifted ? 0.01 : 0;
      C->SetRange(1, O, 0, 10 + O, 100);
      C->ShowGraf();
      Form.UpdateSurface();
      benchmark::DoNotOptimize(Form.Surface().Bits());
    }
    State.SetItemsProcessed(State.iterations() * N);
    C->SetParent(nullptr);
  }
  zef::SetHost(nullptr);
}

// Appending a series of N points to an empty chart with container growth step Alloc:
// point by point (MoveTo/DrawTo or MarkAt) or at once (PlotLine or PlotMarks). One series a
// run, into a new chart and fresh memory (a cleared chart would keep the room of the last).
void AppendSeries(benchmark::State& State, bool Marks, bool AtOnce) {
  const int N = static_cast<int>(State.range(0));
  const std::vector<double>& Y = Signal(N);
  std::vector<double> X(static_cast<std::size_t>(N));
  for (int I = 0; I < N; ++I) X[static_cast<std::size_t>(I)] = 10.0 * I / N;
  zef::TRIrove C(nullptr);
  C.SetAllocSize(static_cast<int32_t>(State.range(1)));
  zefbench::FreshMemory();
  for (auto _ : State) {
    if (AtOnce && Marks) {
      C.PlotMarks(X, Y, zef::mkCircleFilled);
    } else if (AtOnce) {
      C.PlotLine(X, Y);
    } else {
      for (std::size_t I = 0; I < X.size(); ++I) {
        if (Marks) C.MarkAt(X[I], Y[I], zef::mkCircleFilled);
        else if (I == 0) C.MoveTo(X[I], Y[I]);
        else C.DrawTo(X[I], Y[I]);
      }
    }
    benchmark::DoNotOptimize(C.NumItems());
  }
  State.SetItemsProcessed(State.iterations() * N);
}

// Arguments: points, container growth step (the default 1000, or the whole series).
void AppendArgs(benchmark::internal::Benchmark* B) {
  B->Args({100000, 1000})->Args({100000, 100000})->Args({1000000, 1000000});
  B->Unit(benchmark::kMillisecond)->Apply(zefbench::OneRunEach);
}

void LinePointByPoint(benchmark::State& S) { AppendSeries(S, false, false); }
void LineAtOnce(benchmark::State& S) { AppendSeries(S, false, true); }
void MarksPointByPoint(benchmark::State& S) { AppendSeries(S, true, false); }
void MarksAtOnce(benchmark::State& S) { AppendSeries(S, true, true); }

void ZefLine(benchmark::State& S) { ZefShowGraf(S, false); }
void ZefLineNewRange(benchmark::State& S) { ZefShowGraf(S, false, true); }
void CairoLine(benchmark::State& S) { CairoShowGraf(S, false); }
void ZefMarks(benchmark::State& S) { ZefShowGraf(S, true); }
void CairoMarks(benchmark::State& S) { CairoShowGraf(S, true); }
void CairoStampedMarks(benchmark::State& S) { CairoShowGraf(S, true, true); }
#ifdef ZEF_BENCH_WITH_QWT
void QwtLine(benchmark::State& S) { QwtShowGraf(S, false); }
void QwtMarks(benchmark::State& S) { QwtShowGraf(S, true); }
#endif

} // namespace

#ifdef ZEF_BENCH_WITH_QWT
BENCHMARK(QwtLine)->Arg(10000)->Arg(100000)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond);
BENCHMARK(QwtMarks)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
#endif

BENCHMARK(ZefLine)->Arg(10000)->Arg(100000)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond);
BENCHMARK(ZefLineNewRange)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond);
BENCHMARK(CairoLine)->Arg(10000)->Arg(100000)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond);
BENCHMARK(ZefMarks)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(CairoMarks)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(CairoStampedMarks)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(LinePointByPoint)->Apply(AppendArgs);
BENCHMARK(LineAtOnce)->Apply(AppendArgs);
BENCHMARK(MarksPointByPoint)->Apply(AppendArgs);
BENCHMARK(MarksAtOnce)->Apply(AppendArgs);
BENCHMARK(LineRedrawItems)->Args({1000000, 0})->Args({1000000, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(LineRedrawSeries)->Args({1000000, 0})->Args({1000000, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(LinePlotAndDraw)->Args({1000000, 0})->Args({1000000, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(ZefPanStep)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(ZefAtRatio)
    ->Args({1000000, 0, 1})
    ->Args({1000000, 0, 2})
    ->Args({1000000, 1, 1})
    ->Args({1000000, 1, 2})
    ->Unit(benchmark::kMillisecond);

ZEF_BENCHMARK_MAIN();

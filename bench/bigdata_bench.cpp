// Series of 10^6, 10^7 and 10^8 points in a 1000 x 700 chart: the bytes the chart owns a point,
// the time to fill a series from two arrays, ShowGraf of the full view and of a 1% x window
// after a range change; and a live frame: 16,667 points appended to a full ring of 10^7 (a
// 1 MHz acquisition at 60 frames a second) and the repaint of the strip chart following it.
// Beside Qwt (when Qwt and Qt 5 are installed): a QwtPlotCurve borrowing the arrays
// (setRawSamples) and one holding a copy (setSamples), drawn aliased into a QImage; its live
// frame moves the newest points into its borrowed arrays and redraws. matplotlib's figures
// come from scripts/time_matplotlib_bigdata.py.
//
// The signal: x is time in microseconds' steps (x = i / 10^6), y a noisy chirp within -1.2 ..
// 1.2. Only one size is held at a time (10^8 points are 1.6 GB of arrays).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "bench_main.h"
#include "ZEF_rirove.h"

#ifdef ZEF_BENCH_WITH_QWT
#include "bigdata_qwt_peer.h"
#endif

namespace {

constexpr int kW = 1000, kH = 700;
constexpr double kRate = 1e6;
constexpr int64_t kFrame = 16667;
constexpr int64_t kRing = 10000000;

struct TSignal {
  std::vector<double> xs, ys;
};

// A chirp from 1 to 200 Hz over the record with uniform noise of +-0.2.
void MakeSignal(int64_t First, int64_t N, int64_t Total, double* xs, double* ys) {
  uint64_t S = 0x9E3779B97F4A7C15ULL ^ static_cast<uint64_t>(First);
  const double Seconds = static_cast<double>(Total) / kRate;
  for (int64_t I = 0; I < N; ++I) {
    const double T = static_cast<double>(First + I) / kRate;
    S = S * 6364136223846793005ULL + 1442695040888963407ULL;
    const double Noise = (static_cast<double>(S >> 11) / 9007199254740992.0 - 0.5) * 0.4;
    xs[I] = T;
    ys[I] = std::sin(2 * M_PI * (T + 199.0 / 2 * T * T / Seconds)) + Noise;
  }
}

const TSignal& Signal(int64_t N) {
  static TSignal Held;
  if (static_cast<int64_t>(Held.xs.size()) != N) {
    Held = {};
    Held.xs.resize(static_cast<std::size_t>(N));
    Held.ys.resize(static_cast<std::size_t>(N));
    MakeSignal(0, N, N, Held.xs.data(), Held.ys.data());
  }
  return Held;
}

std::unique_ptr<zef::TRIrove> MakeChart() {
  auto C = std::make_unique<zef::TRIrove>(nullptr);
  C->SetBounds(0, 0, kW, kH);
  C->SetDataColor(zef::clNavy);
  return C;
}

// The full view of N points (its y range alternately nudged, so that it changes), and the 1%
// window number Step of it (at alternating places).
void FullRange(zef::TRIrove& C, int64_t N, int Step) {
  C.SetRange(1, 0, -1.5 - 0.01 * (Step % 2), static_cast<double>(N) / kRate, 1.5);
}
void WindowRange(zef::TRIrove& C, int64_t N, int Step) {
  const double Span = static_cast<double>(N) / kRate;
  const double Lo = Span * (0.3 + 0.01 * (Step % 2));
  C.SetRange(1, Lo, -1.5, Lo + Span / 100, 1.5);
}

// Filling: a copied series from the arrays (extremes and pyramid included), or a borrowed one.
// One fill a run, into a new chart and fresh memory, as a program's first fill finds them.
void ZefFill(benchmark::State& State, bool Borrow) {
  const int64_t N = State.range(0);
  const TSignal& D = Signal(N);
  auto C = MakeChart();
  zefbench::FreshMemory();
  int32_t Id = 0;
  for (auto _ : State) Id = Borrow ? C->AddSeriesView(D.xs, D.ys) : C->AddSeries(D.xs, D.ys);
  State.counters["bytes_per_point"] =
      static_cast<double>(C->SeriesBytes(Id)) / static_cast<double>(N);
  State.SetItemsProcessed(State.iterations() * N);
}

// ShowGraf after a range change: the full view or a 1% window.
void ZefRedraw(benchmark::State& State, bool Window) {
  const int64_t N = State.range(0);
  const TSignal& D = Signal(N);
  auto C = MakeChart();
  C->AddSeriesView(D.xs, D.ys);
  int Step = 0;
  for (auto _ : State) {
    if (Window) {
      WindowRange(*C, N, ++Step);
    } else {
      FullRange(*C, N, ++Step);
    }
    C->ShowGraf();
    benchmark::DoNotOptimize(C->DataAreaBitmap().Bits());
  }
}

// The acquisition: frame after frame of 16,667 points, their y taken from a 10^7-point
// signal made once (so that a frame costs what the chart does with it), their x counting on.
class TAcquisition {
public:
  TAcquisition() : FSignal(Signal(kRing)), FXs(kFrame), FYs(kFrame) {}
  void NextFrame() {
    for (int64_t I = 0; I < kFrame; ++I) {
      FXs[I] = static_cast<double>(FNext + I) / kRate;
      FYs[I] = FSignal.ys[static_cast<std::size_t>((FNext + I) % kRing)];
    }
    FNext += kFrame;
  }
  const std::vector<double>& xs() const { return FXs; }
  const std::vector<double>& ys() const { return FYs; }

private:
  const TSignal& FSignal;
  std::vector<double> FXs, FYs;
  int64_t FNext = 0;
};

// One live frame: 16,667 new points into a full ring of 10^7 that the x range follows.
void ZefLiveFrame(benchmark::State& State) {
  auto C = MakeChart();
  const int32_t Id = C->AddRingSeries(kRing);
  C->SetRange(1, 0, -1.5, 10, 1.5);
  C->SetSeriesFollow(Id, static_cast<double>(kRing) / kRate);
  TAcquisition A;
  int64_t Next = 0;
  const auto Append = [&] {
    A.NextFrame();
    C->AppendToSeries(Id, A.xs(), A.ys());
    Next += kFrame;
  };
  while (Next < kRing) Append();
  C->ShowGraf();
  for (auto _ : State) {
    Append();
    C->ShowGraf();
    benchmark::DoNotOptimize(C->DataAreaBitmap().Bits());
  }
  State.counters["bytes_per_point"] =
      static_cast<double>(C->SeriesBytes(Id)) / static_cast<double>(kRing);
}

#ifdef ZEF_BENCH_WITH_QWT
// One curve a run, in fresh memory.
void QwtFill(benchmark::State& State, bool Raw) {
  const int64_t N = State.range(0);
  const TSignal& D = Signal(N);
  zefbench::FreshMemory();
  std::unique_ptr<TQwtBigPeer> Peer;
  for (auto _ : State)
    Peer = std::make_unique<TQwtBigPeer>(D.xs.data(), D.ys.data(), static_cast<std::size_t>(N), Raw,
                                         kW, kH);
  State.counters["bytes_per_point"] =
      static_cast<double>(Peer->OwnedBytes()) / static_cast<double>(N);
}

void QwtRedraw(benchmark::State& State, bool Raw, bool Window) {
  const int64_t N = State.range(0);
  const TSignal& D = Signal(N);
  TQwtBigPeer Peer(D.xs.data(), D.ys.data(), static_cast<std::size_t>(N), Raw, kW, kH);
  const double Span = static_cast<double>(N) / kRate;
  int Step = 0;
  for (auto _ : State) {
    const double Lo = Window ? Span * (0.3 + 0.01 * (++Step % 2)) : 0;
    Peer.SetView(Lo, Window ? Lo + Span / 100 : Span, -1.5 - (Window ? 0 : 0.01 * (++Step % 2)),
                 1.5);
    Peer.Draw();
    benchmark::DoNotOptimize(Peer.Bits());
  }
}

// The application keeps the newest 10^7 points in two arrays the curve borrows: a frame moves
// them by 16,667 places, writes the new points at the end and redraws the following window.
void QwtLiveFrame(benchmark::State& State) {
  TAcquisition A;
  std::vector<double> xs(kRing), ys(kRing);
  const std::size_t Keep = static_cast<std::size_t>(kRing - kFrame);
  const auto Append = [&] {
    A.NextFrame();
    std::memmove(xs.data(), xs.data() + kFrame, Keep * sizeof(double));
    std::memmove(ys.data(), ys.data() + kFrame, Keep * sizeof(double));
    std::copy(A.xs().begin(), A.xs().end(), xs.begin() + Keep);
    std::copy(A.ys().begin(), A.ys().end(), ys.begin() + Keep);
  };
  for (int64_t Filled = 0; Filled < kRing; Filled += kFrame) Append();
  TQwtBigPeer Peer(xs.data(), ys.data(), kRing, true, kW, kH);
  for (auto _ : State) {
    Append();
    Peer.SetView(xs.back() - static_cast<double>(kRing) / kRate, xs.back(), -1.5, 1.5);
    Peer.Draw();
    benchmark::DoNotOptimize(Peer.Bits());
  }
}
#endif

void ZefFillCopy(benchmark::State& S) { ZefFill(S, false); }
void ZefFillBorrow(benchmark::State& S) { ZefFill(S, true); }
void ZefRedrawFull(benchmark::State& S) { ZefRedraw(S, false); }
void ZefRedrawWindow(benchmark::State& S) { ZefRedraw(S, true); }
#ifdef ZEF_BENCH_WITH_QWT
void QwtFillRaw(benchmark::State& S) { QwtFill(S, true); }
void QwtFillSamples(benchmark::State& S) { QwtFill(S, false); }
void QwtRedrawFullRaw(benchmark::State& S) { QwtRedraw(S, true, false); }
void QwtRedrawFullSamples(benchmark::State& S) { QwtRedraw(S, false, false); }
void QwtRedrawWindowRaw(benchmark::State& S) { QwtRedraw(S, true, true); }
void QwtRedrawWindowSamples(benchmark::State& S) { QwtRedraw(S, false, true); }
#endif

void Sizes(benchmark::internal::Benchmark* B) {
  B->Arg(1000000)->Arg(10000000)->Arg(100000000)->Unit(benchmark::kMillisecond);
}
#ifdef ZEF_BENCH_WITH_QWT
// Qwt's copy of 10^8 points and its drawing of them take seconds a run: 10^8 is drawn once,
// borrowed only.
void PeerSizes(benchmark::internal::Benchmark* B) {
  B->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond);
}
#endif

} // namespace

BENCHMARK(ZefFillCopy)->Apply(Sizes)->Apply(zefbench::OneRunEach);
BENCHMARK(ZefFillBorrow)->Apply(Sizes)->Apply(zefbench::OneRunEach);
BENCHMARK(ZefRedrawFull)->Apply(Sizes);
BENCHMARK(ZefRedrawWindow)->Apply(Sizes);
BENCHMARK(ZefLiveFrame)->Unit(benchmark::kMillisecond);
#ifdef ZEF_BENCH_WITH_QWT
BENCHMARK(QwtFillRaw)->Apply(PeerSizes)->Apply(zefbench::OneRunEach);
BENCHMARK(QwtFillSamples)->Apply(PeerSizes)->Apply(zefbench::OneRunEach);
BENCHMARK(QwtRedrawFullRaw)->Apply(PeerSizes);
BENCHMARK(QwtRedrawFullRaw)->Arg(100000000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(QwtRedrawFullSamples)->Apply(PeerSizes);
BENCHMARK(QwtRedrawWindowRaw)->Apply(PeerSizes);
BENCHMARK(QwtRedrawWindowRaw)->Arg(100000000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(QwtRedrawWindowSamples)->Apply(PeerSizes);
BENCHMARK(QwtLiveFrame)->Unit(benchmark::kMillisecond);
#endif

ZEF_BENCHMARK_MAIN();

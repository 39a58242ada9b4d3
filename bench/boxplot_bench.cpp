// The box plot recomputing its statistics over 20 columns of N values (AutoRange gathers each
// column and selects its percentiles), beside the same statistics from the table's block
// functions, which sort the column once per percentile. Both grow with N; the selection stays
// linear, the sorts add a log N factor and five passes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <memory>

#include "bench_main.h"
#include "ZEF_boxplot.h"
#include "ZEF_datatable.h"

namespace {

constexpr int32_t kColumns = 20;

// 20 columns of N pseudo-random values of different spreads, every 97th cell empty.
zef::TDataTable& Table(int32_t N) {
  static std::map<int32_t, std::unique_ptr<zef::TDataTable>> Cache;
  auto& T = Cache[N];
  if (!T) {
    T = std::make_unique<zef::TDataTable>(kColumns, N);
    uint64_t S = 12345;
    for (int32_t R = 1; R <= N; ++R)
      for (int32_t C = 1; C <= kColumns; ++C) {
        S = S * 6364136223846793005ULL + 1442695040888963407ULL;
        T->SetElem(C, R, C * 10.0 + static_cast<double>(S >> 40) / (1 << 20) * C);
        if ((R + C) % 97 == 0) T->SetCellState(C, R, zef::dtsEmpty);
      }
  }
  return *T;
}

void BoxPlotStatistics(benchmark::State& State) {
  const auto N = static_cast<int32_t>(State.range(0));
  zef::TDataTable& T = Table(N);
  zef::TBoxPlot Plot(nullptr); // without a parent: statistics and ranges, no drawing
  Plot.AssignAnotherDataTable(&T);
  for (auto _ : State) {
    Plot.AutoRange(5);
    benchmark::DoNotOptimize(Plot.Statistics(kColumns).Q2);
  }
  State.SetItemsProcessed(State.iterations() * kColumns * int64_t{N});
}

void TableBlockStatistics(benchmark::State& State) {
  const auto N = static_cast<int32_t>(State.range(0));
  const zef::TDataTable& T = Table(N);
  for (auto _ : State) {
    double Sum = 0;
    for (int32_t C = 1; C <= kColumns; ++C) {
      double Lo, Hi, Mean, Var, Q1, Q2, Q3;
      T.MinMaxOfNumCells(C, 1, C, N, Lo, Hi);
      T.MeanVarOfNumCells(C, 1, C, N, Mean, Var);
      T.QuartilesOfNumCells(C, 1, C, N, Q1, Q2, Q3);
      Sum += T.PercentileOfNumCells(10, C, 1, C, N) + T.PercentileOfNumCells(90, C, 1, C, N);
    }
    benchmark::DoNotOptimize(Sum);
  }
  State.SetItemsProcessed(State.iterations() * kColumns * int64_t{N});
}

} // namespace

BENCHMARK(BoxPlotStatistics)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(TableBlockStatistics)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);

ZEF_BENCHMARK_MAIN();

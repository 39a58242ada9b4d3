// The report list with 1,000,000 rows: sorting by a text column and by a column of numbers
// (sort kind rskNumber; the store sorts through its order table), each beside std::sort of the
// same strings or numbers; and the first paint of a 1280 x 800 view of the list, which should
// cost what the rows on screen cost and fit in a frame. Every sort starts from the rows in
// their stored (random) order.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ZEF_replist.h"
#include "bench_main.h"
#include "controls/forms.h"
#include "host/headless.h"
#include "host/host.h"
#include "rtl/numconv.h"
#include "rtl/strings.h"

namespace {

using namespace zef;

constexpr int32_t Rows = 1000000;

struct TSample {
  std::vector<std::string> Words;
  std::vector<std::string> NumberTexts;
  std::vector<double> Numbers;
  TRLData Store{nullptr};

  TSample() {
    uint64_t Seed = 12345;
    auto Next = [&] {
      Seed = Seed * 6364136223846793005ULL + 1442695040888963407ULL;
      return static_cast<uint32_t>(Seed >> 33);
    };
    Store.SetNrOfColumns(3);
    Store.SetNrOfRows(Rows);
    for (int32_t r = 1; r <= Rows; ++r) {
      std::string W;
      for (int i = 0; i < 8; ++i) W += static_cast<char>((i == 0 ? 'A' : 'a') + Next() % 26);
      const double V = (Next() % 2000000) / 1000.0 - 1000.0;
      Words.push_back(W);
      Numbers.push_back(V);
      NumberTexts.push_back(FixedStr(V, 1, 3));
      Store.SetElem(1, r, W);
      Store.SetElem(2, r, NumberTexts.back());
      Store.SetElem(3, r, "T-" + std::to_string(r % 977));
    }
    Store.SetColumnSortKind(2, rskNumber);
  }
};

TSample& Sample() {
  static TSample S;
  return S;
}

void StoreSort(benchmark::State& State, int32_t Col) {
  TRLData& D = Sample().Store;
  D.UnSort();
  zefbench::FreshMemory();
  for (auto _ : State) D.Sort(Col, -1, true);
  State.SetItemsProcessed(State.iterations() * Rows);
}

void SortTextColumn(benchmark::State& State) { StoreSort(State, 1); }
void SortNumberColumn(benchmark::State& State) { StoreSort(State, 2); }

// The peers: the same keys sorted by the standard library (the strings lower-cased first, as
// the store compares them).
void StdSortStrings(benchmark::State& State) {
  std::vector<std::string> V = Sample().Words;
  for (auto _ : State) {
    for (std::string& S : V) S = LowerCase(S);
    std::sort(V.begin(), V.end());
    benchmark::DoNotOptimize(V.data());
  }
  State.SetItemsProcessed(State.iterations() * Rows);
}

void StdSortNumbers(benchmark::State& State) {
  std::vector<double> V = Sample().Numbers;
  for (auto _ : State) {
    std::sort(V.begin(), V.end());
    benchmark::DoNotOptimize(V.data());
  }
  State.SetItemsProcessed(State.iterations() * Rows);
}

void FirstPaint(benchmark::State& State) {
  THeadlessHost Host;
  SetHost(&Host);
  for (auto _ : State) {
    State.PauseTiming();
    auto Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(0, 0, 1280, 800);
    auto* View = new TReportListView(Form.get());
    View->SetParent(Form.get());
    View->SetAlign(alClient);
    View->Data().Assign(Sample().Store);
    View->SetColumnCheckMode(3, cmBox);
    View->SetRowColPattern(2);
    State.ResumeTiming();
    Form->Show();
    Form->UpdateSurface();
    benchmark::DoNotOptimize(Form->Surface().Bits());
    State.PauseTiming();
    Form.reset();
    State.ResumeTiming();
  }
  SetHost(nullptr);
}

} // namespace

// One sort a run: each run (a new call) starts from the unsorted order and fresh memory.
BENCHMARK(SortTextColumn)->Unit(benchmark::kMillisecond)->Apply(zefbench::OneRunEach);
BENCHMARK(StdSortStrings)->Unit(benchmark::kMillisecond)->Apply(zefbench::OneRunEach);
BENCHMARK(SortNumberColumn)->Unit(benchmark::kMillisecond)->Apply(zefbench::OneRunEach);
BENCHMARK(StdSortNumbers)->Unit(benchmark::kMillisecond)->Apply(zefbench::OneRunEach);
BENCHMARK(FirstPaint)->Unit(benchmark::kMillisecond);
ZEF_BENCHMARK_MAIN();

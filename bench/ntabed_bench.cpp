// The numeric table editor with 1,000,000 rows x 20 columns in a 1600 x 1000 view: the first
// paint of the whole view, a page scroll (Page Down, then repainting), sorting the rows by one
// column, and copying a block of 10,000 x 20 cells to the clipboard as text. With Qt 6 the same
// numbers stand in a QAbstractTableModel shown by a QTableView of the same size, rendered
// offscreen, for the same four steps (the copy as tab-separated text of the selected cells); its
// sort runs once in the model itself and once through a QSortFilterProxyModel. Paint and scroll
// should fit in a 60 Hz frame (16.7 ms).
//
// The rows stand in a random order (the same in every run and for both): each sort run starts
// from a new table or model in that order and sorts it once, ascending by the first column.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numeric>
#include <vector>

#include "ZEF_ntabed.h"
#include "bench_main.h"
#include "controls/clipboard.h"
#include "controls/forms.h"
#include "host/headless.h"
#include "host/host.h"
#ifdef ZEF_BENCH_QT
#include "ntabed_qt_peer.h"
#endif

namespace {

using namespace zef;

constexpr int kCols = 20;
constexpr int kRows = 1'000'000;

double Value(int C, int R) { return std::sin(R * 0.37 + C) * 1000.0 + R * 1e-3; }

// The rows in a fixed random order: row k of the tables holds the numbers of row Shuffled()[k].
const std::vector<int>& Shuffled() {
  static const std::vector<int> Order = [] {
    std::vector<int> O(kRows);
    std::iota(O.begin(), O.end(), 1);
    uint64_t S = 20240917;
    for (std::size_t I = O.size() - 1; I > 0; --I) {
      S = S * 6364136223846793005ULL + 1442695040888963407ULL;
      std::swap(O[I], O[(S >> 33) % (I + 1)]);
    }
    return O;
  }();
  return Order;
}

// The numbers row after row (column from 1 in Value), the rows in the shuffled order.
std::vector<double> Values() {
  std::vector<double> V(std::size_t{kCols} * kRows);
  const std::vector<int>& Order = Shuffled();
  for (int R = 1; R <= kRows; ++R)
    for (int C = 1; C <= kCols; ++C)
      V[std::size_t(R - 1) * kCols + std::size_t(C - 1)] = Value(C, Order[std::size_t(R - 1)]);
  return V;
}

// A table of kCols x kRows numbers.
std::unique_ptr<TDataTable> Table() {
  auto T = std::make_unique<TDataTable>(kCols, kRows);
  const std::vector<double> V = Values();
  for (int R = 1; R <= kRows; ++R)
    for (int C = 1; C <= kCols; ++C)
      T->SetElem(C, R, V[std::size_t(R - 1) * kCols + std::size_t(C - 1)]);
  return T;
}

// An editor filling a 1600 x 1000 form, on its own table of the numbers or on Shared.
struct TEdView {
  THeadlessHost Host;
  std::unique_ptr<TDataTable> Own;
  std::unique_ptr<TForm> Form;
  TNTabEd* Ed;

  explicit TEdView(TDataTable* Shared = nullptr) {
    SetHost(&Host);
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(0, 0, 1600, 1000);
    Ed = new TNTabEd(Form.get());
    Ed->SetParent(Form.get());
    Ed->SetAlign(alClient);
    if (!Shared) {
      Own = Table();
      Shared = Own.get();
    }
    Ed->AssignAnotherDataMatrix(Shared);
    Form->Show();
  }
  ~TEdView() {
    Form.reset();
    SetHost(nullptr);
  }
};

// A new view on the table, painted once.
void NTabEdFirstPaint(benchmark::State& State) {
  const std::unique_ptr<TDataTable> T = Table();
  for (auto _ : State) {
    TEdView View(T.get());
    View.Form->UpdateSurface();
    benchmark::DoNotOptimize(View.Form->Surface().Bits());
  }
}

void NTabEdPageScroll(benchmark::State& State) {
  TEdView View;
  View.Form->UpdateSurface();
  View.Ed->SetTopRow(kRows / 2);
  View.Form->UpdateSurface();
  for (auto _ : State) {
    uint16_t Key = VK_NEXT;
    View.Ed->KeyDown(Key, {});
    View.Form->UpdateSurface();
    if (View.Ed->TopRow() > kRows - 1000) View.Ed->SetTopRow(kRows / 2);
    benchmark::DoNotOptimize(View.Form->Surface().Bits());
  }
}

// A new view on a new table in the shuffled order each run, sorted once.
void NTabEdSortRows(benchmark::State& State) {
  TEdView View;
  zefbench::FreshMemory();
  for (auto _ : State) View.Ed->SortRows(1, true, 1, 1, kCols, kRows, true);
  if (View.Ed->Data->GetElem(1, 1) > View.Ed->Data->GetElem(1, kRows))
    State.SkipWithError("not sorted");
}

// Data rows 1..kCopyRows of every column, copied with full precision.
constexpr int kCopyRows = 10'000;

void NTabEdCopyBlock(benchmark::State& State) {
  TEdView View;
  View.Ed->SetSelection({1 + 1, 1, kCols + 1, kCopyRows}); // the attribute column is grid column 1
  for (auto _ : State) {
    View.Ed->PopupMenuClickCopy();
    benchmark::DoNotOptimize(Clipboard().AsText().size());
  }
}

#ifdef ZEF_BENCH_QT
// A new view on the model, rendered once.
void QtTableFirstPaint(benchmark::State& State) {
  TQtTablePeer Peer(Values(), kCols, kRows, 1600, 1000, false);
  for (auto _ : State) Peer.NewViewRender();
}

void QtTablePageScroll(benchmark::State& State) {
  TQtTablePeer Peer(Values(), kCols, kRows, 1600, 1000, false);
  Peer.Render();
  for (auto _ : State) Peer.PageScroll();
}

// Proxy: through a QSortFilterProxyModel, else by the model's own sort. A new model in the
// shuffled order each run, sorted once.
void QtTableSortRows(benchmark::State& State) {
  TQtTablePeer Peer(Values(), kCols, kRows, 1600, 1000, State.range(0) != 0);
  zefbench::FreshMemory();
  for (auto _ : State) Peer.Sort(0, true);
}

void QtTableCopyBlock(benchmark::State& State) {
  TQtTablePeer Peer(Values(), kCols, kRows, 1600, 1000, false);
  for (auto _ : State) benchmark::DoNotOptimize(Peer.CopyBlock(kCols, kCopyRows));
}

BENCHMARK(QtTableFirstPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(QtTablePageScroll)->Unit(benchmark::kMillisecond);
BENCHMARK(QtTableSortRows)
    ->ArgName("Proxy")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(QtTableCopyBlock)->Unit(benchmark::kMillisecond);
#endif

BENCHMARK(NTabEdFirstPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(NTabEdPageScroll)->Unit(benchmark::kMillisecond);
BENCHMARK(NTabEdSortRows)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(NTabEdCopyBlock)->Unit(benchmark::kMillisecond);

} // namespace

ZEF_BENCHMARK_MAIN();

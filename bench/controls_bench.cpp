// A full-screen draw grid (1920 x 1080, 20 columns, every cell drawn with its text by
// OnDrawCell): painting the whole view and one scroll step (a row down, then repainting what
// changed), with 1,000 and with 10,000,000 rows. The cost should follow the cells on screen,
// not the rows of the grid, and a scroll step should fit in a 60 Hz frame (16.7 ms).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench_main.h"
#include "controls/forms.h"
#include "controls/grids.h"
#include "graphics/colors.h"
#include "host/headless.h"
#include "host/host.h"
#include "rtl/numconv.h"

namespace {

using namespace zef;

struct TGridView {
  THeadlessHost Host;
  std::unique_ptr<TForm> Form;
  TDrawGrid* Grid;

  explicit TGridView(int Rows) {
    SetHost(&Host);
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(0, 0, 1920, 1080);
    Grid = new TDrawGrid(Form.get());
    Grid->SetParent(Form.get());
    Grid->SetAlign(alClient);
    Grid->SetColCount(20);
    Grid->SetRowCount(Rows);
    Grid->SetDefaultColWidth(92);
    Grid->SetDefaultRowHeight(20);
    Grid->OnDrawCell = [this](TObject*, int ACol, int ARow, const TRect& R, TGridDrawState) {
      Grid->Canvas().TextRect(R, R.Left + 2, R.Top + 2, IntToStr(ARow) + ":" + IntToStr(ACol));
    };
    Form->Show();
    Form->UpdateSurface();
  }
  ~TGridView() {
    Form.reset();
    SetHost(nullptr);
  }
};

void GridFullPaint(benchmark::State& State) {
  TGridView View(static_cast<int>(State.range(0)));
  for (auto _ : State) {
    View.Grid->Invalidate();
    View.Form->UpdateSurface();
    benchmark::DoNotOptimize(View.Form->Surface().Bits());
  }
}

void GridScrollStep(benchmark::State& State) {
  const int Rows = static_cast<int>(State.range(0));
  TGridView View(Rows);
  // Start in the middle so that every step moves the view.
  View.Grid->SetTopRow(Rows / 2);
  View.Form->UpdateSurface();
  for (auto _ : State) {
    const int Top = View.Grid->TopRow();
    View.Grid->SetTopRow(Top + 1 < Rows - 60 ? Top + 1 : Rows / 2);
    View.Form->UpdateSurface();
    benchmark::DoNotOptimize(View.Form->Surface().Bits());
  }
}

BENCHMARK(GridFullPaint)->Arg(1000)->Arg(10'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(GridScrollStep)->Arg(1000)->Arg(10'000'000)->Unit(benchmark::kMillisecond);

} // namespace

ZEF_BENCHMARK_MAIN();

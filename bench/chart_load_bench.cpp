// Loading a chart data file of 100,000 items k times in a row, appending, into a chart that
// is shown (on a form, which the loop paints; or without a form, which also counts as shown)
// and into one hidden through SetVisible(false). Each repetition starts from a new, empty
// chart on a new form and ends with one pass of the loop, so that a repaint the loads asked
// for is timed too. A shown chart should cost what a hidden one does plus one picture of
// the k x 100,000 items, not k pictures of a growing chart. Every run starts from the same
// state (a new chart, fresh memory); the report gives the first run beside the median.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cstdio>
#include <memory>
#include <string>

#include "ZEF_rirove.h"
#include "bench_main.h"
#include "controls/application.h"
#include "controls/forms.h"
#include "host/headless.h"

namespace {

using namespace zef;

constexpr int32_t kItems = 100000;

// The data file's name once it was written (empty before).
std::string& DataFileName() {
  static std::string Name;
  return Name;
}

// A polyline of kItems points across the range, saved on first use.
const std::string& DataFile() {
  std::string& Name = DataFileName();
  if (Name.empty()) {
    const std::string F = "/tmp/zef-bench-chart-load-" + std::to_string(getpid()) + ".dat";
    TRIrove C(nullptr);
    C.SetAllocSize(kItems);
    C.MoveTo(0.0, 0.0);
    for (int32_t I = 1; I < kItems; ++I) C.DrawTo(double(I) / kItems, (I & 1) ? 0.5 : -0.5);
    C.SaveData(F);
    Name = F;
  }
  return Name;
}

enum class TShown { OnForm, NoForm, Hidden };

void BM_LoadDataAppend(benchmark::State& State, TShown Shown) {
  const auto K = static_cast<int32_t>(State.range(0));
  const std::string& File = DataFile();
  for (auto _ : State) {
    State.PauseTiming();
    auto Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(0, 0, 820, 620);
    Form->Show();
    auto C = std::make_unique<TRIrove>(nullptr);
    if (Shown == TShown::OnForm) C->SetParent(Form.get());
    C->SetBounds(0, 0, 800, 600);
    C->SetRange(1, 0, -1, 1, 1);
    if (Shown == TShown::Hidden) C->SetVisible(false);
    Application().ProcessMessages(); // the form's first paint
    State.ResumeTiming();

    for (int32_t I = 0; I < K; ++I)
      if (C->LoadData(File, true) != kItems) {
        State.SkipWithError("the data file did not load");
        break;
      }
    Application().ProcessMessages();
    benchmark::DoNotOptimize(C->NumItems());

    State.PauseTiming();
    C.reset();
    Form.reset();
    State.ResumeTiming();
  }
  State.SetItemsProcessed(State.iterations() * K * kItems);
}

void Rows(benchmark::internal::Benchmark* B) {
  B->ArgName("k")->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->Apply(zefbench::OneRunEach);
}

BENCHMARK_CAPTURE(BM_LoadDataAppend, shown_on_form, TShown::OnForm)->Apply(Rows);
BENCHMARK_CAPTURE(BM_LoadDataAppend, shown_without_form, TShown::NoForm)->Apply(Rows);
BENCHMARK_CAPTURE(BM_LoadDataAppend, hidden, TShown::Hidden)->Apply(Rows);

} // namespace

int main(int argc, char** argv) {
  THeadlessHost Host;
  SetHost(&Host);
  const int Result = zefbench::Main(argc, argv);
  if (!DataFileName().empty()) std::remove(DataFileName().c_str());
  SetHost(nullptr);
  return Result;
}

// The rotatable scene: a cloud of 100,000 marks (three gaussian clusters) in a 1000 x 700
// control on a shown form; one rotation step (az by one degree) and the repaint it causes,
// for a one-pixel mark, a 5 x 5 plus and a 5 x 5 filled circle. The counter "redraws" is
// the rate of repaints per second.
#include <benchmark/benchmark.h>

#include <random>

#include "bench_main.h"
#include "ZEF_Rot3D.h"
#include "controls/forms.h"
#include "host/headless.h"

namespace {

constexpr int kW = 1000, kH = 700;
constexpr int kMarks = 100000;

struct TSceneOnForm {
  explicit TSceneOnForm(uint8_t Mark) {
    zef::SetHost(&Host);
    Form.SetBounds(0, 0, kW + 20, kH + 20);
    Scene = new zef::TRot3D(&Form);
    Scene->SetParent(&Form);
    Scene->SetBounds(0, 0, kW, kH);
    Scene->SetCentX(kW / 2);
    Scene->SetCentY(kH / 2);
    Scene->SetMagnification(1.2);
    std::mt19937 Gen(7);
    std::normal_distribution<double> N(0, 1);
    const zef::TColor Colors[3] = {0x1E5AD2, 0x2E9A3C, 0xB05A1E};
    for (int i = 0; i < kMarks; ++i) {
      const int c = i % 3;
      Scene->SetColorData(Colors[c]);
      Scene->MarkAt(c + N(Gen), c * 0.5 + N(Gen), N(Gen), Mark);
    }
    Scene->MakeVisible();
    Form.Show();
    Form.UpdateSurface();
  }
  ~TSceneOnForm() { zef::SetHost(nullptr); }
  zef::THeadlessHost Host;
  zef::TForm Form{nullptr};
  zef::TRot3D* Scene = nullptr;
};

void Rot3DRotateRepaint(benchmark::State& State) {
  TSceneOnForm F(static_cast<uint8_t>(State.range(0)));
  double Az = F.Scene->ViewAngleZ();
  for (auto _ : State) {
    Az += 1;
    F.Scene->SetViewAngleZ(Az);
    F.Form.UpdateSurface();
    benchmark::DoNotOptimize(F.Form.Surface().Bits());
  }
  State.counters["redraws"] =
      benchmark::Counter(double(State.iterations()), benchmark::Counter::kIsRate);
  State.counters["marks"] = kMarks;
}

} // namespace

BENCHMARK(Rot3DRotateRepaint)
    ->ArgName("mark")
    ->Arg(zef::mkPixel)
    ->Arg(zef::mkPlus)
    ->Arg(zef::mkCircleFilledSmall)
    ->Unit(benchmark::kMillisecond);

ZEF_BENCHMARK_MAIN();

// The map view over a 10000 x 10000 map image in a 1280 x 800 view: one pan step (one mouse
// move with the left button held, then repainting the view) at magnification 1 and at 0.5
// with the scaled-image cache on and off, and zooming through the magnifications (setting
// one and painting, with the cache on and off). A pan step should fit in a 60 Hz frame
// (16.7 ms).
#include <benchmark/benchmark.h>

#include <memory>

#include "bench_main.h"
#include "ZEF_geomap.h"
#include "controls/forms.h"
#include "host/headless.h"
#include "host/host.h"

namespace {

using namespace zef;

constexpr int kSide = 10000;
constexpr double kMags[] = {0.08, 0.15, 0.3, 0.5, 1, 2, 4};

// The image is made once: a 400 MB picture of coloured gradients and a grid of lines.
const TBitmap& MapImage() {
  static std::unique_ptr<TBitmap> Img = [] {
    auto B = std::make_unique<TBitmap>(kSide, kSide);
    for (int y = 0; y < kSide; ++y) {
      uint32_t* Row = B->ScanLine(y);
      for (int x = 0; x < kSide; ++x)
        Row[x] = (x % 250 == 0 || y % 250 == 0)
                     ? 0
                     : static_cast<uint32_t>((x / 40) & 0xFF) |
                           static_cast<uint32_t>((y / 40) & 0xFF) << 8 |
                           static_cast<uint32_t>(((x + y) / 80) & 0xFF) << 16;
    }
    return B;
  }();
  return *Img;
}

struct TMapViewFixture {
  THeadlessHost Host;
  std::unique_ptr<TForm> Form;
  TGeoMap* Map;

  TMapViewFixture(double Mag, bool Cache) {
    SetHost(&Host);
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(0, 0, 1280, 800);
    Map = new TGeoMap(Form.get());
    Map->SetParent(Form.get());
    Map->SetAlign(alClient);
    Map->SetMaxMapImgPixels(int64_t{kSide} * kSide);
    Map->SetMapBitmap(MapImage());
    Map->SetCacheMagLimit(Cache ? 2.0 / 3.0 : 0);
    Map->SetMagnification(Mag);
    Map->SetTopLeft({4000, 4000});
    Form->Show();
    Form->UpdateSurface(); // builds the cache where it is used
  }
  ~TMapViewFixture() {
    Form.reset();
    SetHost(nullptr);
  }
};

// Args: magnification x 100, cache on (1) or off (0).
void PanStep(benchmark::State& State) {
  TMapViewFixture V(State.range(0) / 100.0, State.range(1) != 0);
  V.Host.MouseDown(*V.Form, 640, 400);
  V.Host.MouseMove(*V.Form, 640, 400);
  int X = 640, Dir = 7;
  for (auto _ : State) {
    X += Dir;
    if (X > 900 || X < 380) Dir = -Dir;
    V.Host.MouseMove(*V.Form, X, 400);
    V.Form->UpdateSurface();
    benchmark::DoNotOptimize(V.Form->Surface().Bits());
  }
  V.Host.MouseUp(*V.Form, X, 400);
}

// Every iteration shows the next magnification of kMags. Arg: cache on (1) or off (0).
void ZoomThroughMagnifications(benchmark::State& State) {
  TMapViewFixture V(1, State.range(0) != 0);
  std::size_t i = 0;
  for (auto _ : State) {
    V.Map->SetMagnification(kMags[i++ % std::size(kMags)]);
    V.Form->UpdateSurface();
    benchmark::DoNotOptimize(V.Form->Surface().Bits());
  }
}

} // namespace

BENCHMARK(PanStep)
    ->Args({100, 1})
    ->Args({50, 1})
    ->Args({50, 0})
    ->Args({15, 1})
    ->Args({15, 0})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ZoomThroughMagnifications)->Arg(1)->Arg(0)->Iterations(14)->Unit(benchmark::kMillisecond);

ZEF_BENCHMARK_MAIN();

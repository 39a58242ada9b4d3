// Large inputs for the platform containers and the raster canvas: sorted and unsorted string
// lists, name=value look-ups, thick-pen lines, flood fills and the text, glyph and mark caches.
// Each benchmark runs at sizes a decade apart, so the time per decade can be read directly.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench_main.h"
#include "ZEF_rirove.h"
#include "classes/stringlist.h"
#include "graphics/bitmap.h"
#include "graphics/canvas.h"

namespace {

// A small fixed pseudo-random sequence, so that every run draws the same figures.
struct TRandom {
  uint64_t S = 12345;
  uint32_t Next(uint32_t Range) {
    S = S * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<uint32_t>((S >> 33) % Range);
  }
};

std::vector<std::string> RandomKeys(int N) {
  TRandom R;
  std::vector<std::string> Keys;
  Keys.reserve(static_cast<std::size_t>(N));
  for (int I = 0; I < N; ++I) Keys.push_back("key" + std::to_string(R.Next(1000000000)));
  return Keys;
}

// ---- String lists ------------------------------------------------------------------------

void SortedAdd(benchmark::State& State) {
  const auto Keys = RandomKeys(static_cast<int>(State.range(0)));
  for (auto _ : State) {
    zef::TStringList L;
    L.SetSorted(true);
    L.SetDuplicates(zef::dupAccept);
    for (const std::string& K : Keys) L.Add(K);
    benchmark::DoNotOptimize(L.Count());
  }
}

void SortedAddStrings(benchmark::State& State) {
  const auto Keys = RandomKeys(static_cast<int>(State.range(0)));
  zef::TStringList Source;
  for (const std::string& K : Keys) Source.Add(K);
  for (auto _ : State) {
    zef::TStringList L;
    L.SetSorted(true);
    L.AddStrings(Source);
    benchmark::DoNotOptimize(L.Count());
  }
}

void SortedLoadFromFile(benchmark::State& State) {
  const auto Keys = RandomKeys(static_cast<int>(State.range(0)));
  const std::string Name = "/tmp/zef-scale-bench-lines.txt";
  {
    zef::TStringList Source;
    for (const std::string& K : Keys) Source.Add(K);
    Source.SaveToFile(Name);
  }
  for (auto _ : State) {
    zef::TStringList L;
    L.SetSorted(true);
    L.LoadFromFile(Name);
    benchmark::DoNotOptimize(L.Count());
  }
  std::remove(Name.c_str());
}

void InsertAtFront(benchmark::State& State) {
  const auto Keys = RandomKeys(static_cast<int>(State.range(0)));
  for (auto _ : State) {
    zef::TStringList L;
    for (const std::string& K : Keys) L.Insert(0, K);
    benchmark::DoNotOptimize(L.Count());
  }
}

void DeleteAtFront(benchmark::State& State) {
  const auto Keys = RandomKeys(static_cast<int>(State.range(0)));
  for (auto _ : State) {
    State.PauseTiming();
    zef::TStringList L;
    for (const std::string& K : Keys) L.Add(K);
    State.ResumeTiming();
    while (L.Count() > 0) L.Delete(0);
  }
}

// SetValues for N new names, then Values for each of them.
void NameValues(benchmark::State& State, bool Sorted) {
  const auto Keys = RandomKeys(static_cast<int>(State.range(0)));
  for (auto _ : State) {
    zef::TStringList L;
    L.SetSorted(Sorted);
    for (const std::string& K : Keys) L.SetValues(K, "v");
    std::size_t Total = 0;
    for (const std::string& K : Keys) Total += L.Values(K).size();
    benchmark::DoNotOptimize(Total);
  }
}
void NameValuesUnsorted(benchmark::State& S) { NameValues(S, false); }
void NameValuesSorted(benchmark::State& S) { NameValues(S, true); }

// ---- Canvas ------------------------------------------------------------------------------

std::vector<zef::TPoint> RandomPoints(int N, int Side) {
  TRandom R;
  std::vector<zef::TPoint> P;
  for (int I = 0; I < N; ++I)
    P.push_back({static_cast<int32_t>(R.Next(Side)), static_cast<int32_t>(R.Next(Side))});
  return P;
}

void ThickShape(benchmark::State& State, bool Closed) {
  const auto Points = RandomPoints(static_cast<int>(State.range(0)), 1000);
  zef::TBitmap B(1000, 1000);
  zef::TCanvas& C = B.Canvas();
  C.Pen().SetWidth(3);
  C.Pen().SetColor(zef::clNavy);
  for (auto _ : State) {
    if (Closed)
      C.Polygon(Points);
    else
      C.Polyline(Points);
  }
}
void ThickPolyline(benchmark::State& S) { ThickShape(S, false); }
void ThickPolygon(benchmark::State& S) { ThickShape(S, true); }

// A comb on a square of Side x Side pixels: a spine along the top and one-pixel teeth down
// every other column; the fill covers about half the pixels in Side / 2 separate columns.
void FloodFillComb(benchmark::State& State) {
  const auto Side = static_cast<int32_t>(State.range(0));
  zef::TBitmap B(Side, Side);
  zef::TCanvas& C = B.Canvas();
  for (auto _ : State) {
    State.PauseTiming();
    C.Brush().SetColor(zef::clWhite);
    C.FillRect({0, 0, Side, Side});
    C.Brush().SetColor(zef::clBlack);
    for (int32_t X = 1; X < Side; X += 2) C.FillRect({X, 1, X + 1, Side});
    C.Brush().SetColor(zef::clRed);
    State.ResumeTiming();
    C.FloodFill(0, 0, zef::clWhite, zef::fsSurface);
  }
  State.SetItemsProcessed(State.iterations() * int64_t(Side) * Side);
}

// A 10 x 10 fill inside a black frame on a Side x Side bitmap, per call.
void FloodFillSmall(benchmark::State& State) {
  const auto Side = static_cast<int32_t>(State.range(0));
  zef::TBitmap B(Side, Side);
  zef::TCanvas& C = B.Canvas();
  C.Brush().SetColor(zef::clWhite);
  C.FillRect({0, 0, Side, Side});
  C.Brush().SetColor(zef::clBlack);
  C.FillRect({9, 9, 21, 21});
  C.Brush().SetColor(zef::clWhite);
  C.FillRect({10, 10, 20, 20});
  bool Red = false;
  for (auto _ : State) {
    Red = !Red;
    C.Brush().SetColor(Red ? zef::clRed : zef::clWhite);
    C.FloodFill(15, 15, zef::clBlack, zef::fsBorder);
  }
}

// ---- Caches ------------------------------------------------------------------------------
// The font, glyph and mark caches live as long as the process: the first run of a row fills
// them and the later runs find them filled, so the report's first run is the cold figure and
// the median the warm one (the caches have no call that empties them).

// N texts, each in one of Sizes font sizes drawn at random.
void TextInManySizes(benchmark::State& State) {
  const auto N = static_cast<int>(State.range(0));
  zef::TBitmap B(400, 200);
  zef::TCanvas& C = B.Canvas();
  TRandom R;
  std::vector<int32_t> Heights;
  for (int I = 0; I < N; ++I) Heights.push_back(-8 - static_cast<int32_t>(R.Next(65)));
  for (auto _ : State)
    for (int32_t H : Heights) {
      C.Font().SetHeight(H);
      C.TextOut(10, 10, "Wq");
    }
}

// N texts whose sizes cycle strictly in turn through Sizes heights: the order that makes a
// cache of fewer faces than sizes miss every time.
void TextSizesInTurn(benchmark::State& State) {
  const auto N = static_cast<int>(State.range(0));
  const auto Sizes = static_cast<int32_t>(State.range(1));
  zef::TBitmap B(400, 200);
  zef::TCanvas& C = B.Canvas();
  for (auto _ : State)
    for (int I = 0; I < N; ++I) {
      C.Font().SetHeight(-8 - I % Sizes);
      C.TextOut(10, 10, "Wq");
    }
}

// N single glyphs drawn from 6000 distinct characters, commoner ones more often.
void ManyGlyphs(benchmark::State& State) {
  const auto N = static_cast<int>(State.range(0));
  zef::TBitmap B(100, 100);
  zef::TCanvas& C = B.Canvas();
  C.Font().SetHeight(-12);
  TRandom R;
  std::vector<std::string> Texts;
  for (int I = 0; I < N; ++I) {
    // The product of two uniform picks favours small offsets.
    const uint32_t Offset = R.Next(6000) * R.Next(6000) / 6000;
    const char32_t Cp = 0x4E00 + Offset;
    std::string U8;
    U8 += static_cast<char>(0xE0 | (Cp >> 12));
    U8 += static_cast<char>(0x80 | ((Cp >> 6) & 0x3F));
    U8 += static_cast<char>(0x80 | (Cp & 0x3F));
    Texts.push_back(std::move(U8));
  }
  for (auto _ : State)
    for (const std::string& T : Texts) C.TextOut(10, 10, T);
}

// N marks of a chart in 1000 colours (the colour of each mark drawn at random).
void MarksInManyColours(benchmark::State& State) {
  const auto N = static_cast<int>(State.range(0));
  zef::TRIrove Chart(nullptr);
  Chart.SetBounds(0, 0, 1000, 700);
  Chart.SetRange(1, 0, 0, 1, 1);
  Chart.SetAllocSize(N);
  TRandom R;
  for (int I = 0; I < N; ++I) {
    Chart.SetDataColor(static_cast<zef::TColor>(R.Next(1000) * 16411));
    Chart.MarkAt(R.Next(1000000) / 1e6, R.Next(1000000) / 1e6, 4);
  }
  for (auto _ : State) Chart.ShowGraf();
}

} // namespace

BENCHMARK(SortedAdd)->Arg(10000)->Arg(100000)->Arg(1000000)->Apply(zefbench::OneRunEach)->Unit(
    benchmark::kMillisecond);
BENCHMARK(SortedAddStrings)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Apply(zefbench::OneRunEach)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(SortedLoadFromFile)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Apply(zefbench::OneRunEach)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(InsertAtFront)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Apply(zefbench::OneRunEach)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(DeleteAtFront)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Apply(zefbench::OneRunEach)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(NameValuesUnsorted)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Apply(zefbench::OneRunEach)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(NameValuesSorted)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Apply(zefbench::OneRunEach)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ThickPolyline)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Apply(zefbench::OneRunEach)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ThickPolygon)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Apply(zefbench::OneRunEach)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(FloodFillComb)
    ->Arg(1000)
    ->Arg(3162)
    ->Arg(10000)
    ->Apply(zefbench::OneRunEach)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(FloodFillSmall)->Arg(1000)->Arg(3162)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(TextInManySizes)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Apply(zefbench::OneRunEach)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(TextSizesInTurn)
    ->ArgsProduct({{1000, 10000, 100000}, {65, 200}})
    ->Apply(zefbench::OneRunEach)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ManyGlyphs)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Apply(zefbench::OneRunEach)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(MarksInManyColours)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Apply(zefbench::OneRunEach)
    ->Unit(benchmark::kMillisecond);
ZEF_BENCHMARK_MAIN();

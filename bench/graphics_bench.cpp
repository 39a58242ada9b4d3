// Drawing into a 1000 x 700 picture: our raster canvas beside cairo (antialiasing off), on
// the same pseudo-random figures; and our canvas's one-pixel lines aliased beside
// anti-aliased, on a random walk of a million connected segments; and a million distinct
// lines of text shaped one after another, the shaped-line cache staying within its bounds.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "bench_main.h"
#include "graphics/canvas.h"
#include "graphics/fonts.h"
#include "graphics/textlayout.h"

namespace {

constexpr int kW = 1000, kH = 700;

struct TFigures {
  std::vector<zef::TPoint> Segments;               // pairs of points
  std::vector<std::array<zef::TPoint, 5>> Polygons;
  std::vector<zef::TPoint> TextAt;
  std::vector<zef::TPoint> Walk;  // steps of up to 10 pixels each way, kept inside the picture
  TFigures() {
    uint64_t S = 12345;
    const auto Next = [&S](int Range) {
      S = S * 6364136223846793005ULL + 1442695040888963407ULL;
      return static_cast<int>((S >> 33) % static_cast<uint64_t>(Range));
    };
    for (int I = 0; I < 1000000; ++I) {
      const zef::TPoint A{Next(kW), Next(kH)};
      Segments.push_back(A);
      Segments.push_back({A.X + Next(21) - 10, A.Y + Next(21) - 10});
    }
    for (int I = 0; I < 100000; ++I) {
      const int X = Next(kW - 30), Y = Next(kH - 30);
      Polygons.push_back({{{X, Y}, {X + 25, Y + 3}, {X + 28, Y + 20}, {X + 10, Y + 27}, {X + 2, Y + 15}}});
    }
    for (int I = 0; I < 10000; ++I) TextAt.push_back({Next(kW - 80), Next(kH - 16)});
    zef::TPoint P{kW / 2, kH / 2};
    for (int I = 0; I <= 1000000; ++I) {
      Walk.push_back(P);
      P = {std::clamp(P.X + Next(21) - 10, 0, kW - 1), std::clamp(P.Y + Next(21) - 10, 0, kH - 1)};
    }
  }
};

const TFigures& Figures() {
  static const TFigures F;
  return F;
}

void ZefLines(benchmark::State& State) {
  zef::TBitmap B(kW, kH);
  zef::TCanvas& C = B.Canvas();
  C.Pen().SetColor(zef::clNavy);
  const auto& Seg = Figures().Segments;
  for (auto _ : State) {
    for (std::size_t I = 0; I < Seg.size(); I += 2) {
      C.MoveTo(Seg[I].X, Seg[I].Y);
      C.LineTo(Seg[I + 1].X, Seg[I + 1].Y);
    }
    benchmark::DoNotOptimize(B.Bits());
  }
  State.SetItemsProcessed(State.iterations() * static_cast<int64_t>(Seg.size() / 2));
}

void CairoLines(benchmark::State& State) {
  cairo_surface_t* S = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kW, kH);
  cairo_t* Cr = cairo_create(S);
  cairo_set_antialias(Cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_line_width(Cr, 1);
  cairo_set_source_rgb(Cr, 0, 0, 0.5);
  const auto& Seg = Figures().Segments;
  for (auto _ : State) {
    for (std::size_t I = 0; I < Seg.size(); I += 2) {
      cairo_move_to(Cr, Seg[I].X + 0.5, Seg[I].Y + 0.5);
      cairo_line_to(Cr, Seg[I + 1].X + 0.5, Seg[I + 1].Y + 0.5);
      cairo_stroke(Cr);
    }
    cairo_surface_flush(S);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(S));
  }
  State.SetItemsProcessed(State.iterations() * static_cast<int64_t>(Seg.size() / 2));
  cairo_destroy(Cr);
  cairo_surface_destroy(S);
}

void ZefPolygons(benchmark::State& State) {
  zef::TBitmap B(kW, kH);
  zef::TCanvas& C = B.Canvas();
  C.Pen().SetColor(zef::clNavy);
  C.Brush().SetColor(zef::clYellow);
  const auto& Polys = Figures().Polygons;
  for (auto _ : State) {
    for (const auto& P : Polys) C.Polygon(P.data(), P.size());
    benchmark::DoNotOptimize(B.Bits());
  }
  State.SetItemsProcessed(State.iterations() * static_cast<int64_t>(Polys.size()));
}

void CairoPolygons(benchmark::State& State) {
  cairo_surface_t* S = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kW, kH);
  cairo_t* Cr = cairo_create(S);
  cairo_set_antialias(Cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_fill_rule(Cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_set_line_width(Cr, 1);
  const auto& Polys = Figures().Polygons;
  for (auto _ : State) {
    for (const auto& P : Polys) {
      cairo_move_to(Cr, P[0].X + 0.5, P[0].Y + 0.5);
      for (std::size_t K = 1; K < P.size(); ++K) cairo_line_to(Cr, P[K].X + 0.5, P[K].Y + 0.5);
      cairo_close_path(Cr);
      cairo_set_source_rgb(Cr, 1, 1, 0);
      cairo_fill_preserve(Cr);
      cairo_set_source_rgb(Cr, 0, 0, 0.5);
      cairo_stroke(Cr);
    }
    cairo_surface_flush(S);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(S));
  }
  State.SetItemsProcessed(State.iterations() * static_cast<int64_t>(Polys.size()));
  cairo_destroy(Cr);
  cairo_surface_destroy(S);
}

void ZefText(benchmark::State& State) {
  zef::TBitmap B(kW, kH);
  zef::TCanvas& C = B.Canvas();
  C.Font().SetName("DejaVu Sans");
  C.Font().SetHeight(-12);
  C.Font().SetColor(zef::clBlack);
  C.Brush().SetStyle(zef::bsClear);
  const auto& At = Figures().TextAt;
  for (auto _ : State) {
    for (const auto& P : At) C.TextOut(P.X, P.Y, "Sample 123.45");
    benchmark::DoNotOptimize(B.Bits());
  }
  State.SetItemsProcessed(State.iterations() * static_cast<int64_t>(At.size()));
}

void CairoText(benchmark::State& State) {
  cairo_surface_t* S = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kW, kH);
  cairo_t* Cr = cairo_create(S);
  cairo_select_font_face(Cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(Cr, 12);
  cairo_set_source_rgb(Cr, 0, 0, 0);
  const auto& At = Figures().TextAt;
  for (auto _ : State) {
    for (const auto& P : At) {
      cairo_move_to(Cr, P.X, P.Y + 11);
      cairo_show_text(Cr, "Sample 123.45");
    }
    cairo_surface_flush(S);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(S));
  }
  State.SetItemsProcessed(State.iterations() * static_cast<int64_t>(At.size()));
  cairo_destroy(Cr);
  cairo_surface_destroy(S);
}

// One run (one iteration): the walk drawn on a picture cleared to white, with the canvas
// aliased or anti-aliased (Arg 1), as a million LineTo calls or one Polyline. The picture and
// its canvas stay from run to run, as a chart's do from redraw to redraw, so the first run
// also pays for what the canvas allocates once. The time includes drawing the lines the
// anti-aliased canvas holds back (reading the pixels does that).
void WalkRun(benchmark::State& State, bool AsPolyline) {
  const auto& Walk = Figures().Walk;
  static zef::TBitmap Pictures[2] = {zef::TBitmap(kW, kH), zef::TBitmap(kW, kH)};
  zef::TBitmap& B = Pictures[State.range(0) != 0];
  zef::TCanvas& C = B.Canvas();
  C.SetAntialiasing(false);
  C.Brush().SetColor(zef::clWhite);
  C.FillRect({0, 0, kW, kH});
  C.Pen().SetColor(zef::clNavy);
  C.SetAntialiasing(State.range(0) != 0);
  for (auto _ : State) {
    if (AsPolyline) {
      C.Polyline(Walk);
    } else {
      C.MoveTo(Walk[0].X, Walk[0].Y);
      for (std::size_t I = 1; I < Walk.size(); ++I) C.LineTo(Walk[I].X, Walk[I].Y);
    }
    benchmark::DoNotOptimize(B.Bits());
  }
  State.SetItemsProcessed(State.iterations() * static_cast<int64_t>(Walk.size() - 1));
  State.SetLabel(State.range(0) != 0 ? "anti-aliased" : "aliased");
}
void WalkLineTo(benchmark::State& State) { WalkRun(State, false); }
void WalkPolyline(benchmark::State& State) { WalkRun(State, true); }

} // namespace

// A million distinct lines ("Row 0" ... "Row 999999", then mixed scripts) measured one after
// another in the FreeType engine: every line is shaped, and the cache of shaped lines holds
// at most its limits (its bytes after the run are reported).
void ShapeMillionDistinctLines(benchmark::State& State) {
  const auto Engine = zef::NewFreeTypeFontEngine(zef::TFontEngine::kGlyphCacheLimits);
  zef::SetFontEngine(Engine);
  zef::TFont Font;
  Font.SetName("DejaVu Sans");
  Font.SetHeight(-13);
  int64_t Sum = 0;
  for (auto _ : State)
    for (int I = 0; I < 1000000; ++I) {
      std::string Line = (I % 4 == 3 ? "\u0394t \u05D0\u05D1 " : "Row ") + std::to_string(I);
      Sum += zef::TextExtent(Font, Line).cx;
    }
  benchmark::DoNotOptimize(Sum);
  State.counters["cached_lines"] = static_cast<double>(Engine->SharedCache().LayoutCount());
  State.counters["cached_MiB"] = static_cast<double>(Engine->SharedCache().LayoutBytes()) / (1 << 20);
  zef::SetFontEngine(nullptr);
}

BENCHMARK(ShapeMillionDistinctLines)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(WalkLineTo)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(WalkPolyline)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(ZefLines)->Unit(benchmark::kMillisecond);
BENCHMARK(CairoLines)->Unit(benchmark::kMillisecond);
BENCHMARK(ZefPolygons)->Unit(benchmark::kMillisecond);
BENCHMARK(CairoPolygons)->Unit(benchmark::kMillisecond);
BENCHMARK(ZefText)->Unit(benchmark::kMillisecond);
BENCHMARK(CairoText)->Unit(benchmark::kMillisecond);
ZEF_BENCHMARK_MAIN();

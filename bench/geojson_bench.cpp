// GeoJSON reading speed on a generated file of about 100 MB, in MB/s of GeoJSON text:
//
//   parse items      ParseGeoJSONItems: the whole text checked and turned into item records
//                    (kind, name, fields, float points), what GeoJSONToGeoDB does before its
//                    Add calls; the database's own time for adding is not counted
//   parse landmarks  ParseGeoJSONLandMarks on a layer of points with every landmark property
//   write landmarks  LandMarksToGeoJSON of those landmarks
//
// The items file holds, in turn, a town (a point), a river (a line of 40 points) and a lake (a
// ring of 24 points), each with the properties our writer gives an item; coordinates are
// random floats written as their shortest text, as our writer writes them.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "bench_main.h"
#include "ZEF_GeoJSON.h"

namespace {

using namespace zef;

uint64_t NextRandom(uint64_t& S) {
  S = S * 6364136223846793005ULL + 1442695040888963407ULL;
  return S >> 11;
}
float Uniform(uint64_t& S, double Lo, double Hi) {
  return static_cast<float>(Lo + (Hi - Lo) * static_cast<double>(NextRandom(S)) * 0x1.0p-53);
}

void AppendFloat(std::string& Out, float V) {
  char Buf[32];
  Out.append(Buf, std::to_chars(Buf, Buf + sizeof Buf, V).ptr);
}

void AppendPosition(std::string& Out, float Long, float Lat) {
  Out += '[';
  AppendFloat(Out, Long);
  Out += ',';
  AppendFloat(Out, Lat);
  Out += ']';
}

const std::string& ItemsText() {
  static const std::string Text = [] {
    constexpr size_t kTarget = 100u << 20;
    std::string T = "{\"type\":\"FeatureCollection\",\"features\":[\n";
    T.reserve(kTarget + (1u << 20));
    uint64_t S = 42;
    for (int N = 1; T.size() < kTarget; ++N) {
      if (N > 1) T += ",\n";
      const float Lat = Uniform(S, -80, 80), Long = Uniform(S, -170, 170);
      const char* Kind = N % 3 == 1 ? "Town" : N % 3 == 2 ? "River" : "Lake";
      T += "{\"type\":\"Feature\",\"id\":" + std::to_string(N) + ",\"geometry\":{\"type\":\"";
      if (N % 3 == 1) {
        T += "Point\",\"coordinates\":";
        AppendPosition(T, Long, Lat);
      } else if (N % 3 == 2) {
        T += "LineString\",\"coordinates\":[";
        for (int i = 0; i < 40; ++i) {
          if (i) T += ',';
          AppendPosition(T, Long + Uniform(S, -0.5, 0.5), Lat + Uniform(S, -0.5, 0.5));
        }
        T += ']';
      } else {
        T += "Polygon\",\"coordinates\":[[";
        for (int i = 0; i <= 24; ++i) {
          if (i) T += ',';
          const double A = 2 * 3.14159265358979 * (i % 24) / 24;
          AppendPosition(T, Long + static_cast<float>(0.1 * std::cos(A)),
                         Lat + static_cast<float>(0.1 * std::sin(A)));
        }
        T += "]]";
      }
      T += "},\"properties\":{\"name\":\"";
      T += Kind;
      T += ' ' + std::to_string(N) + "\",\"kind\":\"" + Kind + "\",\"class\":" +
           std::to_string(N % 256) + ",\"tag\":" + std::to_string(N * 7) +
           ",\"state\":0,\"altitude\":";
      AppendFloat(T, Uniform(S, 0, 4000));
      T += ",\"date\":\"2024-05-01T12:30:00\"}}";
    }
    T += "\n]}\n";
    return T;
  }();
  return Text;
}

const std::vector<TLandMark>& LandMarks() {
  static const std::vector<TLandMark> L = [] {
    std::vector<TLandMark> V(300000);
    uint64_t S = 7;
    for (size_t i = 0; i < V.size(); ++i) {
      V[i].Latitude = Uniform(S, -90, 90);
      V[i].Longitude = Uniform(S, -180, 180);
      V[i].Altitude = Uniform(S, 0, 4000);
      V[i].Identifier = "LM" + std::to_string(i);
      V[i].Caption.Text = "Landmark " + std::to_string(i);
      V[i].SymbolProps.Kind = static_cast<TLandMarkElement>(i % 10);
    }
    return V;
  }();
  return L;
}

void BM_ParseItems(benchmark::State& State) {
  const std::string& Text = ItemsText();
  size_t Items = 0;
  for (auto _ : State) {
    TGeoJSONReport R;
    const auto V = ParseGeoJSONItems(Text, GeoDatumWGS84, R);
    Items = V.size();
    benchmark::DoNotOptimize(V.data());
  }
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * Text.size()));
  State.counters["items"] = static_cast<double>(Items);
  State.counters["MB"] = static_cast<double>(Text.size()) / 1e6;
}

void BM_ParseLandMarks(benchmark::State& State) {
  const std::string Text = LandMarksToGeoJSON(LandMarks());
  for (auto _ : State) {
    TGeoJSONReport R;
    const auto V = ParseGeoJSONLandMarks(Text, TLandMark{}, GeoDatumWGS84, R);
    benchmark::DoNotOptimize(V.data());
  }
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * Text.size()));
}

void BM_WriteLandMarks(benchmark::State& State) {
  size_t Size = 0;
  for (auto _ : State) {
    const std::string Text = LandMarksToGeoJSON(LandMarks());
    Size = Text.size();
    benchmark::DoNotOptimize(Text.data());
  }
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * Size));
}

BENCHMARK(BM_ParseItems)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(zefbench::OneRunEach);
BENCHMARK(BM_ParseLandMarks)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(zefbench::OneRunEach);
BENCHMARK(BM_WriteLandMarks)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(zefbench::OneRunEach);

} // namespace

ZEF_BENCHMARK_MAIN();

// Geodetic conversions on WGS 84: ours beside GeographicLib in the same program, on the same
// pseudo-random positions (inside the UTM area; heights -500..9000 m). Each iteration converts
// one position; the figures are per conversion.
//
//   geographic database   adding towns with lazy index writing (per item), and the
//                         closest-position search of the latitude index (per lookup)
//
//   UTM forward   LatLongToUTM (zone and band, then the TM series)
//                 vs UTMUPS::Forward (standard zone, Krueger series of order 6)
//   UTM reverse   UTMToLatLong vs UTMUPS::Reverse
//   geocentric    GeoToCartesian / CartesianToGeo vs Geocentric::WGS84() Forward / Reverse
#include <benchmark/benchmark.h>

#include <GeographicLib/Geocentric.hpp>
#include <GeographicLib/UTMUPS.hpp>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_main.h"
#include "ZEF_GeoDB.h"
#include "ZEF_geobasics.h"

namespace {

// A position with its UTM and geocentric forms, all worked out by our own conversions once, so
// that each reverse benchmark starts from inputs that match its forward one.
struct TPosition {
  double Lat, Lon, H;
  int Zone;
  bool North;
  double Easting, Northing;
  double X, Y, Z;
};

const std::vector<TPosition>& Positions() {
  // Built once, on the first call, and shared by every benchmark; the fixed seed gives the same
  // 4096 positions on every run.
  static const std::vector<TPosition> P = [] {
    std::vector<TPosition> V;
    uint64_t S = 20261211;
    auto Uniform = [&S](double Lo, double Hi) {
      S = S * 6364136223846793005ULL + 1442695040888963407ULL;
      // The top 53 bits of the state times 2^-53 give a fraction in [0, 1), which is scaled into
      // Lo .. Hi.
      return Lo + (Hi - Lo) * static_cast<double>(S >> 11) * 0x1.0p-53;
    };
    // 4096 is a power of two, which the wrap in OverPositions relies on.
    for (int i = 0; i < 4096; ++i) {
      TPosition T{};
      T.Lat = Uniform(-79.9, 83.9);
      T.Lon = Uniform(-180, 179.9);
      T.H = Uniform(-500, 9000);
      int32_t Zone;
      zef::LatLongToUTM(T.Lat, T.Lon, zef::gelWGS84, Zone, T.Easting, T.Northing);
      T.Zone = Zone;
      // The hemisphere follows the latitude's sign; UTMToLatLong is handed its negation,
      // GeographicLib's Reverse the flag itself.
      T.North = T.Lat >= 0;
      zef::GeoToCartesian(T.Lat, T.Lon, T.H, zef::gelWGS84, T.X, T.Y, T.Z);
      V.push_back(T);
    }
    return V;
  }();
  return P;
}

// Runs Body over the positions in turn, one per iteration.
template <typename F> void OverPositions(benchmark::State& State, F Body) {
  const auto& P = Positions();
  std::size_t i = 0;
  for (auto _ : State) {
    Body(P[i]);
    // Masking with size - 1 wraps only because the size is a power of two: after index 4095, 4096
    // & 4095 gives 0.
    i = (i + 1) & (P.size() - 1);
  }
  // One item per iteration, so the items-per-second figure counts conversions.
  State.SetItemsProcessed(State.iterations());
}

void BM_Zef_LatLongToUTM(benchmark::State& State) {
  OverPositions(State, [](const TPosition& T) {
    int32_t Zone;
    double E, N;
    zef::LatLongToUTM(T.Lat, T.Lon, zef::gelWGS84, Zone, E, N);
    benchmark::DoNotOptimize(E);
    benchmark::DoNotOptimize(N);
  });
}

void BM_GeographicLib_UTMForward(benchmark::State& State) {
  OverPositions(State, [](const TPosition& T) {
    int Zone;
    bool North;
    double E, N;
    GeographicLib::UTMUPS::Forward(T.Lat, T.Lon, Zone, North, E, N);
    benchmark::DoNotOptimize(E);
    benchmark::DoNotOptimize(N);
  });
}

void BM_Zef_UTMToLatLong(benchmark::State& State) {
  OverPositions(State, [](const TPosition& T) {
    double Lat, Lon;
    zef::UTMToLatLong(T.Easting, T.Northing, T.Zone, !T.North, zef::gelWGS84, Lat, Lon);
    benchmark::DoNotOptimize(Lat);
    benchmark::DoNotOptimize(Lon);
  });
}

void BM_GeographicLib_UTMReverse(benchmark::State& State) {
  OverPositions(State, [](const TPosition& T) {
    double Lat, Lon;
    GeographicLib::UTMUPS::Reverse(T.Zone, T.North, T.Easting, T.Northing, Lat, Lon);
    benchmark::DoNotOptimize(Lat);
    benchmark::DoNotOptimize(Lon);
  });
}

void BM_Zef_GeoToCartesian(benchmark::State& State) {
  OverPositions(State, [](const TPosition& T) {
    double X, Y, Z;
    zef::GeoToCartesian(T.Lat, T.Lon, T.H, zef::gelWGS84, X, Y, Z);
    benchmark::DoNotOptimize(X);
    benchmark::DoNotOptimize(Z);
  });
}

void BM_GeographicLib_GeocentricForward(benchmark::State& State) {
  // The shared WGS 84 instance is fetched before the timed loop, so the lookup is not part of any
  // conversion's time.
  const GeographicLib::Geocentric& G = GeographicLib::Geocentric::WGS84();
  OverPositions(State, [&G](const TPosition& T) {
    double X, Y, Z;
    G.Forward(T.Lat, T.Lon, T.H, X, Y, Z);
    benchmark::DoNotOptimize(X);
    benchmark::DoNotOptimize(Z);
  });
}

void BM_Zef_CartesianToGeo(benchmark::State& State) {
  OverPositions(State, [](const TPosition& T) {
    double Lat, Lon, H;
    zef::CartesianToGeo(T.X, T.Y, T.Z, zef::gelWGS84, Lat, Lon, H);
    benchmark::DoNotOptimize(Lat);
    benchmark::DoNotOptimize(H);
  });
}

void BM_GeographicLib_GeocentricReverse(benchmark::State& State) {
  const GeographicLib::Geocentric& G = GeographicLib::Geocentric::WGS84();
  OverPositions(State, [&G](const TPosition& T) {
    double Lat, Lon, H;
    G.Reverse(T.X, T.Y, T.Z, Lat, Lon, H);
    benchmark::DoNotOptimize(Lat);
    benchmark::DoNotOptimize(H);
  });
}

// A database of N towns in a fresh temporary directory, removed afterwards.
class TBenchDB {
public:
  // Removing the directory first clears whatever an earlier run left there, so each database
  // starts empty.
  TBenchDB() : FDir(std::filesystem::temp_directory_path() / "zef_bench_geodb") {
    std::filesystem::remove_all(FDir);
    std::filesystem::create_directories(FDir);
    DB.SetDBName((FDir / "towns").string());
  }
  ~TBenchDB() {
    DB.SetDBName("");
    std::filesystem::remove_all(FDir);
  }
  std::filesystem::path FDir;
  // Declared after FDir, so the path exists by the time the constructor's body names the database.
  zef::TGeoDB DB{nullptr};
};

void BM_Zef_GeoDBAddTownsLazy(benchmark::State& State) {
  const int N = static_cast<int>(State.range(0));
  for (auto _ : State) {
    // The database is made and removed inside the timed loop, so its directory work is counted
    // along with the adds.
    TBenchDB B;
    B.DB.SetLazyWrite(true);
    for (int i = 0; i < N; ++i)
      B.DB.AddTown("town", 0, 0, zef::TSCoords{static_cast<float>((i * 7919) % 18000) / 100 - 90, 0}, 0, 0, 0);
    // Lazy writing ends within the timed loop, so what it put off is timed with the adds.
    B.DB.SetLazyWrite(false);
  }
  State.SetItemsProcessed(State.iterations() * N);
}

void BM_Zef_GeoDBClosestLatLow(benchmark::State& State) {
  TBenchDB B;
  B.DB.SetLazyWrite(true);
  // The 5000 towns are added once, before timing, and the searches run on that one database.
  for (int i = 0; i < 5000; ++i)
    B.DB.AddTown("t", 0, 0, zef::TSCoords{static_cast<float>((i * 7919) % 18000) / 100 - 90, 0}, 0, 0, 0);
  double Q = -90;
  for (auto _ : State) {
    benchmark::DoNotOptimize(B.DB.GetClosestLatLowIx(Q));
    // The query climbs by 0.37 degrees from -90 and returns to -90 once past 90, so successive
    // lookups sweep the whole latitude range.
    Q = Q > 90 ? -90 : Q + 0.37;
  }
}

BENCHMARK(BM_Zef_LatLongToUTM);
BENCHMARK(BM_GeographicLib_UTMForward);
BENCHMARK(BM_Zef_UTMToLatLong);
BENCHMARK(BM_GeographicLib_UTMReverse);
BENCHMARK(BM_Zef_GeoToCartesian);
BENCHMARK(BM_GeographicLib_GeocentricForward);
BENCHMARK(BM_Zef_CartesianToGeo);
BENCHMARK(BM_GeographicLib_GeocentricReverse);
// 1000 towns per iteration; the item count multiplies by it, so the figures are per town.
BENCHMARK(BM_Zef_GeoDBAddTownsLazy)->Arg(1000);
BENCHMARK(BM_Zef_GeoDBClosestLatLow);

} // namespace

ZEF_BENCHMARK_MAIN();

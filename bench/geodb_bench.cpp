// The geographic database beside SQLite, in the same program, on the same 1,000,000 items:
// small boxes (0.002 to 0.1 degrees a side) with an identifier and a name, spread uniformly
// over the globe. Both stores live in files on disk in the same temporary folder.
//
//   load          TGeoDB: AddCity with the box's two corners as its polygon, lazy index
//                 writing, indexes written at the end (and, for reference, write-through on
//                 10,000 items, where every add rewrites the five index files);
//                 SQLite: one transaction, prepared statements, a table keyed by the
//                 identifier (INTEGER PRIMARY KEY, i.e. the rowid B-tree) holding name, kind
//                 and the two corners, and an R*Tree virtual table on the bounds;
//                 journal_mode=OFF, synchronous=OFF, locking_mode=EXCLUSIVE (no re-reading
//                 of the file between statements), a 256 MiB page cache (its best case:
//                 TGeoDB neither journals nor syncs either)
//   by id         random identifiers: SearchForItemID + Data vs SELECT ... WHERE id = ?
//   by box        random square windows of 0.1, 1 and 10 degrees, counting the items whose
//                 box meets the window: TGeoDB's SearchBox, the same query walked over the
//                 sorted longitude index through the public index accessors (what an
//                 application could do without SearchBox), and SQLite's R*Tree
//                 (SELECT count(*) FROM boxes WHERE minLat <= ? AND maxLat >= ? ...)
//
// Coordinates are floats, so that both stores keep them exactly (the R*Tree stores 32-bit
// floats); before the searches are timed, each window's hit count is checked to be the same in
// both stores, and the program stops when they differ.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench_main.h"
#include "ZEF_GeoDB.h"

namespace {

namespace fs = std::filesystem;

constexpr int kItems = 1000000;
constexpr int kWriteThroughItems = 10000;

struct TBox {
  float LatLow, LatHigh, LongLow, LongHigh;
};

uint64_t NextRandom(uint64_t& S) {
  S = S * 6364136223846793005ULL + 1442695040888963407ULL;
  return S >> 11;
}
double Uniform(uint64_t& S, double Lo, double Hi) {
  return Lo + (Hi - Lo) * static_cast<double>(NextRandom(S)) * 0x1.0p-53;
}

const std::vector<TBox>& Boxes() {
  static const std::vector<TBox> B = [] {
    std::vector<TBox> V(kItems);
    uint64_t S = 20261213;
    for (TBox& X : V) {
      const auto Lat = static_cast<float>(Uniform(S, -89.9, 89.9));
      const auto Lon = static_cast<float>(Uniform(S, -179.9, 179.9));
      X = {Lat, Lat + static_cast<float>(Uniform(S, 0.002, 0.1)), Lon,
           Lon + static_cast<float>(Uniform(S, 0.002, 0.1))};
    }
    return V;
  }();
  return B;
}

std::string ItemName(int i) { return "item" + std::to_string(i + 1); }

// A fresh temporary folder, removed at exit (after the stores opened in it are closed, since
// they are created later).
fs::path BenchDir() {
  struct TDir {
    fs::path P = fs::temp_directory_path() / "zef_bench_geodb_sqlite";
    TDir() {
      fs::remove_all(P);
      fs::create_directories(P);
    }
    ~TDir() { fs::remove_all(P); }
  };
  static const TDir D;
  return D.P;
}

[[noreturn]] void Die(const std::string& Text) {
  std::fprintf(stderr, "geodb bench: %s\n", Text.c_str());
  std::exit(1);
}

// ---- TGeoDB -------------------------------------------------------------------------------

void LoadZef(zef::TGeoDB& DB, int N) {
  const auto& B = Boxes();
  for (int i = 0; i < N; ++i) {
    const TBox& X = B[static_cast<size_t>(i)];
    const zef::TgdbPolygon P{{X.LatLow, X.LongLow}, {X.LatHigh, X.LongHigh}};
    DB.AddCity(ItemName(i), P, false, 0, 0, 0, 0, 0, 0, 0, 1, i);
  }
}

std::unique_ptr<zef::TGeoDB> OpenZef(const std::string& Base) {
  for (const char* Ext :
       {".zefgds", ".zefgdd", ".zefgi0", ".zefgi1", ".zefgi2", ".zefgi3", ".zefgi4"})
    fs::remove(Base + Ext);
  auto DB = std::make_unique<zef::TGeoDB>(nullptr);
  DB->SetDBName(Base);
  return DB;
}

// The loaded database shared by the search benchmarks.
zef::TGeoDB& ZefDB() {
  static const std::unique_ptr<zef::TGeoDB> DB = [] {
    auto D = OpenZef((BenchDir() / "search").string());
    D->SetLazyWrite(true);
    LoadZef(*D, kItems);
    D->SetLazyWrite(false);
    return D;
  }();
  return *DB;
}

// The box query walked over the longitude-low index with the public accessors: every item
// meeting the window has LongLow within [LongLow - widest extent, LongHigh].
int64_t ZefIndexWalkCount(zef::TGeoDB& DB, const TBox& W, double MaxLongExtent) {
  const int32_t N = DB.NumEntries();
  const double From = W.LongLow - MaxLongExtent;
  int32_t P = DB.GetClosestLongLowIx(From);
  while (P > 1 && DB.IxLongLow(P - 1).LLValue >= From) --P;
  int64_t Hits = 0;
  for (; P <= N; ++P) {
    const zef::TIxLLRec R = DB.IxLongLow(P);
    if (R.LLValue > W.LongHigh) break;
    if (R.LLValue < From) continue;
    const zef::TgdbData D = DB.Data(R.index);
    Hits += D.LatLow <= W.LatHigh && D.LatHigh >= W.LatLow && D.LongHigh >= W.LongLow;
  }
  return Hits;
}

double ZefMaxLongExtent() {
  static const double E = [] {
    zef::TGeoDB& DB = ZefDB();
    double M = 0;
    for (int32_t e = 1; e <= DB.NumEntries(); ++e) {
      const zef::TgdbData D = DB.Data(e);
      M = std::max(M, static_cast<double>(D.LongHigh) - D.LongLow);
    }
    return M;
  }();
  return E;
}

int64_t ZefSearchBoxCount(zef::TGeoDB& DB, const TBox& W, std::vector<int32_t>& Found) {
  DB.SearchBox(W.LatLow, W.LatHigh, W.LongLow, W.LongHigh, Found);
  return static_cast<int64_t>(Found.size());
}

// ---- SQLite -------------------------------------------------------------------------------

void Check(int Rc, sqlite3* Db, const char* What) {
  if (Rc != SQLITE_OK && Rc != SQLITE_DONE && Rc != SQLITE_ROW)
    Die(std::string(What) + ": " + sqlite3_errmsg(Db));
}

void Exec(sqlite3* Db, const char* Sql) {
  Check(sqlite3_exec(Db, Sql, nullptr, nullptr, nullptr), Db, Sql);
}

sqlite3_stmt* Prepare(sqlite3* Db, const char* Sql) {
  sqlite3_stmt* S = nullptr;
  Check(sqlite3_prepare_v2(Db, Sql, -1, &S, nullptr), Db, Sql);
  return S;
}

struct TSqlite {
  sqlite3* Db = nullptr;
  sqlite3_stmt* ById = nullptr;
  sqlite3_stmt* ByBox = nullptr;
  ~TSqlite() {
    sqlite3_finalize(ById);
    sqlite3_finalize(ByBox);
    sqlite3_close(Db);
  }
};

std::unique_ptr<TSqlite> OpenSqlite(const std::string& File) {
  fs::remove(File);
  auto S = std::make_unique<TSqlite>();
  if (sqlite3_open(File.c_str(), &S->Db) != SQLITE_OK) Die("cannot open " + File);
  Exec(S->Db, "PRAGMA journal_mode=OFF");
  Exec(S->Db, "PRAGMA synchronous=OFF");
  Exec(S->Db, "PRAGMA cache_size=-262144");
  Exec(S->Db, "PRAGMA locking_mode=EXCLUSIVE");
  Exec(S->Db, "CREATE TABLE items(id INTEGER PRIMARY KEY, name TEXT, kind INTEGER, points BLOB)");
  Exec(S->Db, "CREATE VIRTUAL TABLE boxes USING rtree(id, minLat, maxLat, minLon, maxLon)");
  return S;
}

void LoadSqlite(TSqlite& S, int N) {
  const auto& B = Boxes();
  Exec(S.Db, "BEGIN");
  sqlite3_stmt* Item = Prepare(S.Db, "INSERT INTO items VALUES(?, ?, ?, ?)");
  sqlite3_stmt* Box = Prepare(S.Db, "INSERT INTO boxes VALUES(?, ?, ?, ?, ?)");
  for (int i = 0; i < N; ++i) {
    const TBox& X = B[static_cast<size_t>(i)];
    const std::string Name = ItemName(i);
    const float Points[4] = {X.LatLow, X.LongLow, X.LatHigh, X.LongHigh};
    sqlite3_bind_int(Item, 1, i + 1);
    sqlite3_bind_text(Item, 2, Name.data(), static_cast<int>(Name.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(Item, 3, zef::gitCity);
    sqlite3_bind_blob(Item, 4, Points, sizeof Points, SQLITE_TRANSIENT);
    Check(sqlite3_step(Item), S.Db, "insert item");
    sqlite3_reset(Item);
    sqlite3_bind_int(Box, 1, i + 1);
    sqlite3_bind_double(Box, 2, X.LatLow);
    sqlite3_bind_double(Box, 3, X.LatHigh);
    sqlite3_bind_double(Box, 4, X.LongLow);
    sqlite3_bind_double(Box, 5, X.LongHigh);
    Check(sqlite3_step(Box), S.Db, "insert box");
    sqlite3_reset(Box);
  }
  sqlite3_finalize(Item);
  sqlite3_finalize(Box);
  Exec(S.Db, "COMMIT");
}

TSqlite& SqliteDB() {
  static const std::unique_ptr<TSqlite> S = [] {
    auto D = OpenSqlite((BenchDir() / "search.sqlite").string());
    LoadSqlite(*D, kItems);
    D->ById = Prepare(D->Db, "SELECT name, kind FROM items WHERE id = ?");
    D->ByBox = Prepare(D->Db,
                       "SELECT count(*) FROM boxes WHERE minLat <= ? AND maxLat >= ? AND "
                       "minLon <= ? AND maxLon >= ?");
    return D;
  }();
  return *S;
}

int64_t SqliteBoxCount(TSqlite& S, const TBox& W) {
  sqlite3_bind_double(S.ByBox, 1, W.LatHigh);
  sqlite3_bind_double(S.ByBox, 2, W.LatLow);
  sqlite3_bind_double(S.ByBox, 3, W.LongHigh);
  sqlite3_bind_double(S.ByBox, 4, W.LongLow);
  Check(sqlite3_step(S.ByBox), S.Db, "count boxes");
  const int64_t N = sqlite3_column_int64(S.ByBox, 0);
  sqlite3_reset(S.ByBox);
  return N;
}

// ---- Queries --------------------------------------------------------------------------------

constexpr int kQueries = 1024;

const std::vector<int32_t>& RandomIds() {
  static const std::vector<int32_t> V = [] {
    std::vector<int32_t> R(kQueries);
    uint64_t S = 77;
    for (int32_t& Id : R) Id = static_cast<int32_t>(NextRandom(S) % kItems) + 1;
    return R;
  }();
  return V;
}

// kQueries square windows of Side degrees, checked once to give the same counts in both stores.
const std::vector<TBox>& Windows(int Tenths) {
  static std::vector<TBox> Cache[1001];
  std::vector<TBox>& V = Cache[Tenths];
  if (V.empty()) {
    const double Side = Tenths / 10.0;
    uint64_t S = 1000 + static_cast<uint64_t>(Tenths);
    for (int q = 0; q < kQueries; ++q) {
      const auto Lat = static_cast<float>(Uniform(S, -90, 90 - Side));
      const auto Lon = static_cast<float>(Uniform(S, -180, 180 - Side));
      V.push_back({Lat, static_cast<float>(Lat + Side), Lon, static_cast<float>(Lon + Side)});
    }
    std::vector<int32_t> Found;
    for (const TBox& W : V) {
      const int64_t A = ZefSearchBoxCount(ZefDB(), W, Found);
      const int64_t B = SqliteBoxCount(SqliteDB(), W);
      const int64_t C = ZefIndexWalkCount(ZefDB(), W, ZefMaxLongExtent());
      if (A != B || A != C)
        Die("hit counts differ: SearchBox " + std::to_string(A) + ", index walk " +
            std::to_string(C) + ", SQLite " + std::to_string(B));
    }
  }
  return V;
}

// ---- Benchmarks -----------------------------------------------------------------------------

void BM_Zef_LoadLazy(benchmark::State& State) {
  for (auto _ : State) {
    auto DB = OpenZef((BenchDir() / "load").string());
    DB->SetLazyWrite(true);
    LoadZef(*DB, kItems);
    DB->SetLazyWrite(false);
    // The first box search builds the in-memory spatial index; it belongs to loading.
    std::vector<int32_t> Found;
    DB->SearchBox(0, 1, 0, 1, Found);
  }
  State.SetItemsProcessed(State.iterations() * kItems);
}

void BM_Zef_LoadWriteThrough(benchmark::State& State) {
  for (auto _ : State) {
    auto DB = OpenZef((BenchDir() / "load").string());
    LoadZef(*DB, kWriteThroughItems);
  }
  State.SetItemsProcessed(State.iterations() * kWriteThroughItems);
}

void BM_Sqlite_Load(benchmark::State& State) {
  for (auto _ : State) {
    auto S = OpenSqlite((BenchDir() / "load.sqlite").string());
    LoadSqlite(*S, kItems);
  }
  State.SetItemsProcessed(State.iterations() * kItems);
}

void BM_Zef_ById(benchmark::State& State) {
  zef::TGeoDB& DB = ZefDB();
  const auto& Ids = RandomIds();
  size_t i = 0;
  for (auto _ : State) {
    const int32_t E = DB.SearchForItemID(Ids[i]);
    const zef::TgdbData D = DB.Data(E);
    if (D.ItemId != Ids[i]) Die("identifier not found");
    benchmark::DoNotOptimize(D.Name.data());
    i = (i + 1) % Ids.size();
  }
  State.SetItemsProcessed(State.iterations());
}

void BM_Sqlite_ById(benchmark::State& State) {
  TSqlite& S = SqliteDB();
  const auto& Ids = RandomIds();
  size_t i = 0;
  for (auto _ : State) {
    sqlite3_bind_int(S.ById, 1, Ids[i]);
    if (sqlite3_step(S.ById) != SQLITE_ROW) Die("identifier not found");
    benchmark::DoNotOptimize(sqlite3_column_text(S.ById, 0));
    sqlite3_reset(S.ById);
    i = (i + 1) % Ids.size();
  }
  State.SetItemsProcessed(State.iterations());
}

template <class TCount>
void OverWindows(benchmark::State& State, TCount Count) {
  const auto& W = Windows(static_cast<int>(State.range(0)));
  size_t i = 0;
  int64_t Hits = 0;
  for (auto _ : State) {
    Hits += Count(W[i]);
    i = (i + 1) % W.size();
  }
  State.counters["hits/query"] =
      benchmark::Counter(static_cast<double>(Hits), benchmark::Counter::kAvgIterations);
  State.SetItemsProcessed(State.iterations());
}

void BM_Zef_BoxSearch(benchmark::State& State) {
  std::vector<int32_t> Found;
  OverWindows(State, [&Found](const TBox& W) { return ZefSearchBoxCount(ZefDB(), W, Found); });
}

void BM_Zef_BoxIndexWalk(benchmark::State& State) {
  OverWindows(State,
              [](const TBox& W) { return ZefIndexWalkCount(ZefDB(), W, ZefMaxLongExtent()); });
}

void BM_Sqlite_BoxSearch(benchmark::State& State) {
  OverWindows(State, [](const TBox& W) { return SqliteBoxCount(SqliteDB(), W); });
}

BENCHMARK(BM_Zef_LoadLazy)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Apply(zefbench::OneRunEach);
BENCHMARK(BM_Zef_LoadWriteThrough)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Apply(zefbench::OneRunEach);
BENCHMARK(BM_Sqlite_Load)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Apply(zefbench::OneRunEach);
BENCHMARK(BM_Zef_ById);
BENCHMARK(BM_Sqlite_ById);
// Window sides in tenths of a degree.
BENCHMARK(BM_Zef_BoxSearch)->Arg(1)->Arg(10)->Arg(100);
BENCHMARK(BM_Zef_BoxIndexWalk)->Arg(1)->Arg(10)->Arg(100);
BENCHMARK(BM_Sqlite_BoxSearch)->Arg(1)->Arg(10)->Arg(100);

} // namespace

ZEF_BENCHMARK_MAIN();

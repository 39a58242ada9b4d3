// Containers growing and shrinking one line at a time, as an application filling them from a
// stream does: the data table, vectors and matrices, the byte matrix, the colour array, the
// feature matrix, the chart's item containers and sorted string lists. Each row runs at sizes a
// decade apart; one iteration builds the whole container, so the time per decade shows how an
// operation scales (about ten times per decade when each call costs the same), and items_per_second
// (lines, elements or records per second) stays about the same from size to size.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "ZEF_datatable.h"
#include "ZEF_dstruct.h"
#include "ZEF_matrix.h"
#include "ZEF_rirove.h"
#include "ZEF_vector.h"
#include "ZEF_zefcolors.h"
#include "bench_main.h"
#include "classes/stringlist.h"

namespace {

using namespace zef;

// One build a run, each from fresh memory.
void Sizes(benchmark::internal::Benchmark* B) {
  B->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
  zefbench::OneRunEach(B);
}

// Grows a container made by Make to N lines, one call of Step (container, new count) at a
// time.
template <class TMake, class TStep>
void GrowByOne(benchmark::State& State, TMake Make, TStep Step) {
  const auto N = static_cast<int32_t>(State.range(0));
  for (auto _ : State) {
    const auto C = Make();
    for (int32_t I = 2; I <= N; ++I) Step(*C, I);
    benchmark::DoNotOptimize(C.get());
  }
  State.SetItemsProcessed(State.iterations() * State.range(0));
}

// ---- Data table ---------------------------------------------------------------------------

const auto NewTable = [](int32_t Cols) {
  return [Cols] { return std::make_unique<TDataTable>(Cols, 1); };
};

BENCHMARK_CAPTURE(GrowByOne, DataTable_InsertRowAtEnd, NewTable(5), [](TDataTable& T, int32_t N) {
  T.InsertRow(N);
})->Apply(Sizes);
BENCHMARK_CAPTURE(GrowByOne, DataTable_ResizeByOneRow, NewTable(5), [](TDataTable& T, int32_t N) {
  T.Resize(5, N);
})->Apply(Sizes);

// Columns added one at a time at the end of a table of some rows, by InsertColumn or by
// Resize(columns + 1, rows), up to the column count. Items are the cells of the final table.
void BM_DataTable_AddColumns(benchmark::State& State, bool ByResize) {
  const auto N = static_cast<int32_t>(State.range(0));
  const auto Rows = static_cast<int32_t>(State.range(1));
  for (auto _ : State) {
    TDataTable T(1, Rows);
    for (int32_t C = 2; C <= N; ++C) {
      if (ByResize)
        T.Resize(C, Rows);
      else
        T.InsertColumn(C);
    }
    benchmark::DoNotOptimize(T.GetElem(N, Rows));
  }
  State.SetItemsProcessed(State.iterations() * int64_t{N} * Rows);
}
// Columns x rows: a decade of columns for one, ten and a thousand rows.
void ColumnSizes(benchmark::internal::Benchmark* B) {
  B->ArgNames({"cols", "rows"});
  for (const int64_t Rows : {1, 10, 1000})
    for (const int64_t Cols : {1000, 10000, 100000})
      B->Args({Rows == 10 ? 2 * Cols : Rows == 1000 ? Cols / 10 : Cols, Rows});
  B->Unit(benchmark::kMillisecond)->Apply(zefbench::OneRunEach);
}
BENCHMARK_CAPTURE(BM_DataTable_AddColumns, insert_at_end, false)->Apply(ColumnSizes);
BENCHMARK_CAPTURE(BM_DataTable_AddColumns, resize_by_one, true)->Apply(ColumnSizes);

void BM_DataTable_RemoveFirstRow(benchmark::State& State) {
  const auto N = static_cast<int32_t>(State.range(0));
  for (auto _ : State) {
    State.PauseTiming();
    TDataTable T(5, N);
    State.ResumeTiming();
    while (T.NrOfRows() > 1) T.RemoveRow(1);
    benchmark::DoNotOptimize(T.GetElem(1, 1));
  }
  State.SetItemsProcessed(State.iterations() * State.range(0));
}
BENCHMARK(BM_DataTable_RemoveFirstRow)->Apply(Sizes);

void BM_DataTable_FindEveryRow(benchmark::State& State) {
  const auto N = static_cast<int32_t>(State.range(0));
  TDataTable T(2, N);
  for (int32_t R = 1; R <= N; ++R) T.SetRowName(R, "row " + std::to_string(R));
  for (auto _ : State) {
    int64_t Sum = 0;
    for (int32_t R = 1; R <= N; ++R) Sum += T.FindRowIndex("row " + std::to_string(R));
    benchmark::DoNotOptimize(Sum);
  }
  State.SetItemsProcessed(State.iterations() * State.range(0));
}
BENCHMARK(BM_DataTable_FindEveryRow)->Apply(Sizes)->Arg(1000000);

// ---- Vectors and matrices -----------------------------------------------------------------

BENCHMARK_CAPTURE(
    GrowByOne, Vector_ResizeByOne, [] { return std::make_unique<TVector>(1); },
    [](TVector& V, int32_t N) { V.Resize(N); })
    ->Apply(Sizes)
    ->Arg(1000000);
BENCHMARK_CAPTURE(
    GrowByOne, Matrix_ResizeByOneRow, [] { return std::make_unique<TMatrix>(3, 1); },
    [](TMatrix& M, int32_t N) { M.Resize(3, N); })
    ->Apply(Sizes);
BENCHMARK_CAPTURE(
    GrowByOne, IntMatrix_SetNRowsByOne, [] { return std::make_unique<TIntMatrix>(3, 1); },
    [](TIntMatrix& M, int32_t N) { M.SetNRows(N); })
    ->Apply(Sizes);

// ---- Byte matrix, colour array ------------------------------------------------------------

const auto NewByteMatrix = [](int32_t Cols, int32_t Rows) {
  return [=] {
    auto M = std::make_unique<TByteMatrix>(nullptr);
    M->Resize(Cols, Rows);
    return M;
  };
};
BENCHMARK_CAPTURE(GrowByOne, ByteMatrix_AddRows, NewByteMatrix(3, 1),
                  [](TByteMatrix& M, int32_t N) { M.SetNrOfRows(N); })
    ->Apply(Sizes);
BENCHMARK_CAPTURE(GrowByOne, ByteMatrix_AddColumns, NewByteMatrix(1, 3),
                  [](TByteMatrix& M, int32_t N) { M.SetNrOfColumns(N); })
    ->Apply(Sizes);
BENCHMARK_CAPTURE(
    GrowByOne, ColorArray_SetSizeByOne,
    [] {
      auto A = std::make_unique<TColorArray>(nullptr);
      A->SetSize(1);
      return A;
    },
    [](TColorArray& A, int32_t N) { A.SetSize(N); })
    ->Apply(Sizes);

// ---- Feature matrix -----------------------------------------------------------------------

const auto NewFeatureMatrix = [](int32_t Features) {
  return [=] {
    auto M = std::make_unique<TFeatureMatrix>(nullptr);
    M->Resize(Features, 1);
    return M;
  };
};
BENCHMARK_CAPTURE(GrowByOne, FeatureMatrix_SetNObjectsByOne, NewFeatureMatrix(3),
                  [](TFeatureMatrix& M, int32_t N) { M.SetNObjects(N); })
    ->Apply(Sizes);
BENCHMARK_CAPTURE(GrowByOne, FeatureMatrix_SetNFeaturesByOne, NewFeatureMatrix(1),
                  [](TFeatureMatrix& M, int32_t N) { M.SetNFeatures(N); })
    ->Apply(Sizes);
BENCHMARK_CAPTURE(GrowByOne, FeatureMatrix_InsertFirstObject, NewFeatureMatrix(3),
                  [](TFeatureMatrix& M, int32_t) { M.InsertObject(1); })
    ->Apply(Sizes);

// ---- Chart item containers ----------------------------------------------------------------

std::unique_ptr<TRIrove> MakeChart() {
  auto C = std::make_unique<TRIrove>(nullptr);
  C->SetBounds(0, 0, 600, 400);
  C->SetRange(1, 0, -1, 1, 1);
  return C;
}

enum class TAppend { Lines, AnnoLines, Texts };

// N items appended one at a time with the default AllocSize.
void BM_Chart_Append(benchmark::State& State, TAppend What) {
  const auto N = static_cast<int32_t>(State.range(0));
  for (auto _ : State) {
    const auto C = MakeChart();
    C->SetAnnoMode(What == TAppend::AnnoLines);
    for (int32_t I = 0; I < N; ++I) {
      const double X = double(I) / N;
      if (What == TAppend::Texts)
        C->Text(X, 0.5, 8, "T");
      else if (I == 0)
        C->MoveTo(X, 0.0);
      else
        C->DrawTo(X, (I & 1) ? 0.5 : -0.5);
    }
    benchmark::DoNotOptimize(C->DataAllocated() + C->AnnoAllocated());
  }
  State.SetItemsProcessed(State.iterations() * State.range(0));
}
BENCHMARK_CAPTURE(BM_Chart_Append, lines, TAppend::Lines)->Apply(Sizes)->Arg(1000000);
BENCHMARK_CAPTURE(BM_Chart_Append, anno_lines, TAppend::AnnoLines)->Apply(Sizes)->Arg(1000000);
BENCHMARK_CAPTURE(BM_Chart_Append, texts, TAppend::Texts)->Apply(Sizes)->Arg(1000000);

void FillLine(TRIrove& C, int32_t N) {
  C.SetAllocSize(1000000);
  C.MoveTo(0.0, 0.0);
  for (int32_t I = 1; I < N; ++I) C.DrawTo(double(I) / N, (I & 1) ? 0.5 : -0.5);
}

// RemoveFirstItem on a line of N points: until the container is empty, or as a window of N
// points rolling on by N new points (each new point drops the oldest).
void BM_Chart_RemoveFirst(benchmark::State& State, bool Rolling) {
  const auto N = static_cast<int32_t>(State.range(0));
  for (auto _ : State) {
    State.PauseTiming();
    const auto C = MakeChart();
    FillLine(*C, N);
    State.ResumeTiming();
    for (int32_t I = 0; I < N; ++I) {
      if (Rolling) C->DrawTo(double(I) / N, (I & 1) ? 0.25 : -0.25);
      C->RemoveFirstItem();
    }
    benchmark::DoNotOptimize(C->NumItems());
  }
  State.SetItemsProcessed(State.iterations() * State.range(0));
}
BENCHMARK_CAPTURE(BM_Chart_RemoveFirst, until_empty, false)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_Chart_RemoveFirst, rolling_window, true)->Apply(Sizes);

// A data file of N items loaded 100 times, appending to the chart.
void BM_Chart_LoadDataAppend100(benchmark::State& State) {
  const auto N = static_cast<int32_t>(State.range(0));
  const std::string FName =
      "/tmp/zef-bench-scale-" + std::to_string(getpid()) + "-" + std::to_string(N) + ".dat";
  {
    const auto C = MakeChart();
    FillLine(*C, N);
    C->SaveData(FName);
  }
  for (auto _ : State) {
    const auto C = MakeChart();
    for (int K = 0; K < 100; ++K) C->LoadData(FName, true);
    benchmark::DoNotOptimize(C->NumItems());
  }
  State.SetItemsProcessed(State.iterations() * 100 * State.range(0));
  std::remove(FName.c_str());
}
BENCHMARK(BM_Chart_LoadDataAppend100)->Apply(Sizes);

// ---- Sorted string list ------------------------------------------------------------------
// The rows of adding random keys one at a time are in scale_platform_bench.cpp; these take
// the search and the insertion apart.

// N distinct keys in random order.
std::vector<std::string> ShuffledKeys(int32_t N) {
  std::vector<std::string> Keys;
  Keys.reserve(static_cast<std::size_t>(N));
  for (int32_t I = 0; I < N; ++I)
    Keys.push_back("key" + std::to_string((static_cast<int64_t>(I) * 7919) % N));
  return Keys;
}

// Find for every key of a sorted list of N: the binary search alone.
void BM_StringList_SortedFindEvery(benchmark::State& State) {
  const auto Keys = ShuffledKeys(static_cast<int32_t>(State.range(0)));
  TStringList L;
  L.SetSorted(true);
  for (const std::string& K : Keys) L.Add(K);
  for (auto _ : State) {
    int64_t Total = 0;
    for (const std::string& K : Keys) {
      int At = 0;
      Total += L.Find(K, At) ? At : 0;
    }
    benchmark::DoNotOptimize(Total);
  }
  State.SetItemsProcessed(State.iterations() * State.range(0));
}
BENCHMARK(BM_StringList_SortedFindEvery)->Apply(Sizes)->Arg(1000000);

// Keys that arrive in order: every Add searches and then appends.
void BM_StringList_SortedAddAscending(benchmark::State& State) {
  const auto N = static_cast<int32_t>(State.range(0));
  for (auto _ : State) {
    TStringList L;
    L.SetSorted(true);
    for (int32_t I = 0; I < N; ++I) L.Add("key" + std::to_string(1000000000 + I));
    benchmark::DoNotOptimize(L.Count());
  }
  State.SetItemsProcessed(State.iterations() * State.range(0));
}
BENCHMARK(BM_StringList_SortedAddAscending)->Apply(Sizes)->Arg(1000000);

} // namespace

ZEF_BENCHMARK_MAIN();

// The main of the benchmark programs, and helpers that let every run of a benchmark start
// from the same state.
//
// Runs. Unless --benchmark_repetitions is given (or a benchmark sets its own), every
// benchmark runs five times. Google Benchmark calls the benchmark function afresh for each
// run, so the set-up before its timed loop is done again each time; what a run leaves behind
// in the process (freed memory kept for reuse, caches) is what OneRunEach and FreshMemory
// deal with.
//
// Report. On the console a repeated benchmark shows its first run ("_first") ahead of the
// mean, median, standard deviation and coefficient of variation over all runs, in place of a
// line per run: a first run much slower than the median is work that later runs found done.
// With --benchmark_format=json or csv the library's own reporter writes every run.
#pragma once

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace zefbench {

// Gives the memory that earlier runs freed back to the system, so that the next run touches
// its pages afresh as the first run did (the C library otherwise keeps freed blocks of up to
// 32 MB, and more after larger ones, for reuse).
inline void FreshMemory() { malloc_trim(0); }
inline void FreshMemorySetup(const benchmark::State&) { FreshMemory(); }

// For a benchmark whose run is one piece of work from a fixed start (filling, sorting,
// building a container): one iteration per run, each run from fresh memory.
inline void OneRunEach(benchmark::internal::Benchmark* B) {
  B->Iterations(1)->Setup(FreshMemorySetup);
}

// The console report described above.
class TFirstRunReporter : public benchmark::ConsoleReporter {
public:
  using ConsoleReporter::ConsoleReporter;
  void ReportRuns(const std::vector<Run>& Runs) override {
    std::vector<Run> Shown;
    for (const Run& R : Runs) {
      if (R.run_type == Run::RT_Iteration && R.repetitions > 1 && !R.error_occurred) {
        if (R.repetition_index == 0) FFirst.insert_or_assign(R.benchmark_name(), R);
        continue;
      }
      if (R.run_type == Run::RT_Aggregate) {
        if (const auto It = FFirst.find(R.run_name.str()); It != FFirst.end()) {
          Run First = It->second;
          First.run_type = Run::RT_Aggregate;
          First.aggregate_name = "first";
          First.aggregate_unit = benchmark::kTime;
          Shown.push_back(First);
          FFirst.erase(It);
        }
      }
      Shown.push_back(R);
    }
    if (!Shown.empty()) ConsoleReporter::ReportRuns(Shown);
  }

private:
  std::map<std::string, Run> FFirst;
};

inline bool HasFlag(int argc, char** argv, const char* Prefix) {
  for (int I = 1; I < argc; ++I)
    if (std::strncmp(argv[I], Prefix, std::strlen(Prefix)) == 0) return true;
  return false;
}

inline int Main(int argc, char** argv) {
  std::vector<char*> Args(argv, argv + argc);
  static char DefaultRuns[] = "--benchmark_repetitions=5";
  if (!HasFlag(argc, argv, "--benchmark_repetitions")) Args.insert(Args.begin() + 1, DefaultRuns);
  const bool Console = !HasFlag(argc, argv, "--benchmark_format=") ||
                       HasFlag(argc, argv, "--benchmark_format=console");
  const bool Tabular = HasFlag(argc, argv, "--benchmark_counters_tabular") &&
                       !HasFlag(argc, argv, "--benchmark_counters_tabular=false");
  int N = static_cast<int>(Args.size());
  Args.push_back(nullptr);
  benchmark::Initialize(&N, Args.data());
  if (benchmark::ReportUnrecognizedArguments(N, Args.data())) return 1;
  if (Console) {
    int Options = isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_Color
                                        : benchmark::ConsoleReporter::OO_None;
    if (Tabular) Options |= benchmark::ConsoleReporter::OO_Tabular;
    TFirstRunReporter Reporter(static_cast<benchmark::ConsoleReporter::OutputOptions>(Options));
    benchmark::RunSpecifiedBenchmarks(&Reporter);
  } else {
    benchmark::RunSpecifiedBenchmarks();
  }
  benchmark::Shutdown();
  return 0;
}

} // namespace zefbench

#define ZEF_BENCHMARK_MAIN()                                                                   \
  int main(int argc, char** argv) { return zefbench::Main(argc, argv); }

// The string containers and text functions of the foundation at sizes a decade apart: each
// row should cost about ten times more per tenfold input. One iteration per size; the time
// is the whole row (building the data inside the timed loop where the row is the building).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench_main.h"
#include "ZEF_dstruct.h"
#include "ZEF_filesys.h"
#include "ZEF_htmlsupport.h"
#include "ZEF_stringl.h"
#include "rtl/streams.h"

namespace {

using zef::TVariant;

// Field 7919 of a modulus of 1000003 spreads the keys out of order; because 1000003 is prime, they
// stay distinct for every i below it, which covers the largest size used here. For example, i = 1
// gives "Key_7919_x" and i = 200 gives 1583800 % 1000003 = 583797, so "Key_583797_x".
std::string Key(int64_t i) { return "Key_" + std::to_string(i * 7919 % 1000003) + "_x"; }

void BM_AssocArrayAdd(benchmark::State& State) {
  const int64_t N = State.range(0);
  // The array is built from nothing inside the timed loop, so the row measures N insertions
  // including growth.
  for (auto _ : State) {
    zef::TAssocArray A(nullptr);
    for (int64_t i = 0; i < N; ++i) A.Add(Key(i), TVariant(static_cast<int32_t>(i)));
    benchmark::DoNotOptimize(A.NumEntries());
  }
}

void BM_AssocArrayReadXML(benchmark::State& State) {
  const int64_t N = State.range(0);
  std::string Text;
  {
    zef::TAssocArray A(nullptr);
    for (int64_t i = 0; i < N; ++i) A.Add(Key(i), TVariant(static_cast<int32_t>(i)));
    zef::TStringStream S;
    A.WriteToXMLStream(S, true, "d");
    Text = S.DataString();
  }
  for (auto _ : State) {
    zef::TStringStream S(Text);
    zef::TAssocArray A(nullptr);
    benchmark::DoNotOptimize(A.ReadFromXMLStream(S, "d"));
  }
}

void BM_StringAccuAdd(benchmark::State& State) {
  const int64_t N = State.range(0);
  for (auto _ : State) {
    zef::TStringAccu A(nullptr);
    for (int64_t i = 0; i < N; ++i) A.Add(Key(i));
    benchmark::DoNotOptimize(A.Size());
  }
}

// range(1): AllocRowsBy (0 = default).
void BM_StringArrayAddRow(benchmark::State& State) {
  const int64_t N = State.range(0);
  // The loop starts at 1, so there are N - 1 AddRow calls. With range(1) at 0, SetAllocRowsBy is
  // left at its default, and that growth can be compared with a fixed step of 100000.
  for (auto _ : State) {
    zef::TStringArray A(nullptr);
    A.SetNrOfColumns(3);
    if (State.range(1) > 0) A.SetAllocRowsBy(static_cast<int32_t>(State.range(1)));
    for (int64_t i = 1; i < N; ++i) A.AddRow();
    benchmark::DoNotOptimize(A.NrOfRows());
  }
}

void BM_StringArrayAddColumn(benchmark::State& State) {
  const int64_t N = State.range(0);
  for (auto _ : State) {
    zef::TStringArray A(nullptr);
    // Each step widens the array by one column through SetNrOfColumns, so the cost of every
    // re-layout adds up over N - 1 calls.
    for (int64_t i = 1; i < N; ++i) A.SetNrOfColumns(A.NrOfColumns() + 1);
    benchmark::DoNotOptimize(A.NrOfColumns());
  }
}

// N rows inserted at the front one by one, then removed from the front.
void BM_StringArrayInsertRemoveFront(benchmark::State& State) {
  const int64_t N = State.range(0);
  for (auto _ : State) {
    zef::TStringArray A(nullptr);
    A.SetNrOfColumns(3);
    // Rows are numbered from 1, so InsertRow(1) and RemoveRow(1) always work at the front, where
    // every other row has to move.
    for (int64_t i = 1; i < N; ++i) A.InsertRow(1);
    for (int64_t i = 1; i < N; ++i) A.RemoveRow(1);
    benchmark::DoNotOptimize(A.NrOfRows());
  }
}

// N cells (10 columns) filled with distinct texts.
void BM_StringArrayFillCells(benchmark::State& State) {
  const int64_t N = State.range(0);
  for (auto _ : State) {
    zef::TStringArray A(nullptr);
    // The row count is N / 10. For N = 100000 that is 10000 rows and 100000 cells; SetString takes
    // the column first.
    A.Resize(10, static_cast<int32_t>(N / 10));
    for (int32_t r = 1; r <= A.NrOfRows(); ++r)
      for (int32_t c = 1; c <= 10; ++c) A.SetString(c, r, "cell " + std::to_string(r));
    benchmark::DoNotOptimize(A.NumBuffers());
  }
}

// N cells (10 columns) written twice (the second time longer), then compacted.
void BM_StringArrayGarbageCollection(benchmark::State& State) {
  const int64_t N = State.range(0);
  // The array is built and overwritten before the timing starts. Writing the longer "cell " texts
  // over the short "c" texts leaves space for GarbageCollection to reclaim.
  zef::TStringArray A(nullptr);
  A.Resize(10, static_cast<int32_t>(N / 10));
  for (int32_t r = 1; r <= A.NrOfRows(); ++r)
    for (int32_t c = 1; c <= 10; ++c) A.SetString(c, r, "c" + std::to_string(r));
  for (int32_t r = 1; r <= A.NrOfRows(); ++r)
    for (int32_t c = 1; c <= 10; ++c) A.SetString(c, r, "cell " + std::to_string(r));
  for (auto _ : State) {
    A.GarbageCollection();
    benchmark::DoNotOptimize(A.BufferFill(1));
  }
}

std::string FieldLine(int64_t N) {
  // Every field ends with a comma, so N = 3 gives "fld0,fld1,fld2,".
  std::string S;
  for (int64_t i = 0; i < N; ++i) S += "fld" + std::to_string(i) + ",";
  return S;
}

void BM_ExtractSubStringAllFields(benchmark::State& State) {
  const int64_t N = State.range(0);
  const std::string Line = FieldLine(N);
  for (auto _ : State) {
    std::size_t Total = 0;
    // Each field is fetched by its number on its own, rather than by carrying on from the previous
    // one. Compared with the one-pass rows below, this shows how the cost of reaching field i
    // grows with i.
    for (int32_t i = 0; i < N; ++i) Total += zef::ExtractSubString(Line, i, ",").size();
    benchmark::DoNotOptimize(Total);
  }
}

void BM_ExtractParamAllFields(benchmark::State& State) {
  const int64_t N = State.range(0);
  const std::string Line = FieldLine(N);
  for (auto _ : State) {
    std::size_t Total = 0;
    std::string P;
    for (int32_t i = 0; i < N; ++i) Total += zef::ExtractParam(Line, i, U',', U'"', P);
    benchmark::DoNotOptimize(Total);
  }
}

// The same walks with the one-pass forms.
void BM_ExtractSubStringsOnePass(benchmark::State& State) {
  // These rows reach a size ten times larger than the per-field walks, because the line is split
  // only once.
  const std::string Line = FieldLine(State.range(0));
  for (auto _ : State) {
    std::size_t Total = 0;
    for (const std::string& F : zef::ExtractSubStrings(Line, ",")) Total += F.size();
    benchmark::DoNotOptimize(Total);
  }
}

void BM_ExtractParamsOnePass(benchmark::State& State) {
  const std::string Line = FieldLine(State.range(0));
  for (auto _ : State) {
    std::size_t Total = 0;
    for (const std::string& F : zef::ExtractParams(Line, U',', U'"')) Total += F.size();
    benchmark::DoNotOptimize(Total);
  }
}

std::string WordText(int64_t Bytes) {
  // The 33-byte phrase is repeated until the text reaches Bytes and is then cut to exactly Bytes.
  // For 10000 bytes, 304 copies give 10032 bytes, which are cut back to 10000. Each copy holds one
  // "Abc" and one "dol".
  std::string S;
  while (static_cast<int64_t>(S.size()) < Bytes) S += "Lorem ipsum dolor sit amet, Abc. ";
  S.resize(static_cast<std::size_t>(Bytes));
  return S;
}

// range(1): IgnoreCase (then searching "abc", otherwise "Abc").
void BM_NumberedPosWalk(benchmark::State& State) {
  const std::string S = WordText(State.range(0));
  const bool IgnoreCase = State.range(1) != 0;
  const char* Sub = IgnoreCase ? "abc" : "Abc";
  for (auto _ : State) {
    int64_t Count = 0;
    // A P of 0 means that no match is left. The next search starts at P + 3, just past the
    // three-letter match, so each "Abc" is counted once. "abc" with case ignored finds the same
    // places.
    for (std::size_t P = zef::NumberedPos(Sub, S, 1, 1, IgnoreCase); P != 0;
         P = zef::NumberedPos(Sub, S, static_cast<std::ptrdiff_t>(P) + 3, 1, IgnoreCase))
      ++Count;
    benchmark::DoNotOptimize(Count);
  }
}

void BM_GrepEveryMatch(benchmark::State& State) {
  const std::string S = WordText(State.range(0));
  for (auto _ : State) {
    zef::TGrep G(nullptr);
    G.SetRegExp("d[aeiou]l");
    int64_t Count = 0;
    int32_t Pos = 0;
    while (G.MatchString(S, Pos)) {
      ++Count;
      // The loop moves forward only through SearchStartPos, which is set one past the end of the
      // last match.
      G.SearchStartPos = G.MatchEndPos() + 1;
    }
    benchmark::DoNotOptimize(Count);
  }
}

void BM_ConvertHTMLBodyNoTags(benchmark::State& State) {
  // The body holds plain text with no inner tags, so the row measures the scan alone.
  const std::string S = "<body>" + WordText(State.range(0)) + "</body>";
  for (auto _ : State) benchmark::DoNotOptimize(zef::ConvertHTMLBodyToText(S, true));
}

void BM_ResolveEntitiesBareAmp(benchmark::State& State) {
  std::string S;
  while (static_cast<int64_t>(S.size()) < State.range(0)) S += "a & b & c ";
  for (auto _ : State) benchmark::DoNotOptimize(zef::ResolveHTMLEntities(S));
}

void BM_RLEncodeDrain(benchmark::State& State) {
  const int64_t N = State.range(0);
  std::vector<uint8_t> In(static_cast<std::size_t>(N));
  // Each byte value repeats five times: i = 0..4 gives 0, 5..9 gives 37 and 10..14 gives 74, the
  // last cut to a byte.
  for (std::size_t i = 0; i < In.size(); ++i) In[i] = static_cast<uint8_t>((i / 5) * 37);
  for (auto _ : State) {
    zef::TRLEncoder E(nullptr);
    E.Encode(In, static_cast<int32_t>(In.size()));
    std::vector<uint8_t> Out(static_cast<std::size_t>(E.BufLeng()));
    int64_t Total = 0;
    // Finish is called again as long as the previous call filled the whole buffer. The first
    // shorter return ends the drain, and Total adds up every return.
    for (int32_t Got = E.BufLeng(); Got == E.BufLeng(); Total += Got) Got = E.Finish(Out);
    benchmark::DoNotOptimize(Total);
  }
}

void BM_FileDetectSiblings(benchmark::State& State) {
  const int64_t N = State.range(0);
  namespace fs = std::filesystem;
  const fs::path Root = fs::temp_directory_path() / ("zef-scale-bench-" + std::to_string(N));
  // The directory is emptied before use and removed afterwards, so files left over from another
  // run cannot change the count of N subdirectories.
  fs::remove_all(Root);
  fs::create_directories(Root);
  for (int64_t i = 0; i < N; ++i) fs::create_directory(Root / ("d" + std::to_string(i)));
  for (auto _ : State) benchmark::DoNotOptimize(zef::FileDetect((Root / "missing.txt").string()));
  fs::remove_all(Root);
}

// One build or walk a run, each from fresh memory.
void Decades(benchmark::internal::Benchmark* B, int64_t Low, int64_t High) {
  // Low 1000 and High 100000 give the three arguments 1000, 10000 and 100000.
  for (int64_t n = Low; n <= High; n *= 10) B->Arg(n);
  B->Unit(benchmark::kMillisecond)->Apply(zefbench::OneRunEach);
}

// Low and High are substituted as literals, so the lambda needs no capture and can be passed where
// Apply expects a plain function.
#define ZEF_SCALE(Fn, Low, High) \
  BENCHMARK(Fn)->Apply([](benchmark::internal::Benchmark* B) { Decades(B, Low, High); })

ZEF_SCALE(BM_AssocArrayAdd, 1000, 100000);
ZEF_SCALE(BM_AssocArrayReadXML, 1000, 100000);
ZEF_SCALE(BM_StringAccuAdd, 1000, 100000);
// The product of three sizes and two growth settings gives six rows.
BENCHMARK(BM_StringArrayAddRow)
    ->ArgsProduct({{1000, 10000, 100000}, {0, 100000}})
    ->Apply(zefbench::OneRunEach)
    ->Unit(benchmark::kMillisecond);
ZEF_SCALE(BM_StringArrayAddColumn, 1000, 100000);
ZEF_SCALE(BM_StringArrayInsertRemoveFront, 1000, 100000);
ZEF_SCALE(BM_StringArrayFillCells, 100000, 10000000);
ZEF_SCALE(BM_StringArrayGarbageCollection, 100000, 10000000);
ZEF_SCALE(BM_ExtractSubStringAllFields, 1000, 100000);
ZEF_SCALE(BM_ExtractParamAllFields, 1000, 100000);
ZEF_SCALE(BM_ExtractSubStringsOnePass, 1000, 1000000);
ZEF_SCALE(BM_ExtractParamsOnePass, 1000, 1000000);
// Each of the three text sizes runs with case respected and with case ignored.
BENCHMARK(BM_NumberedPosWalk)
    ->ArgsProduct({{10000, 100000, 1000000}, {0, 1}})
    ->Apply(zefbench::OneRunEach)
    ->Unit(benchmark::kMillisecond);
ZEF_SCALE(BM_GrepEveryMatch, 10000, 1000000);
ZEF_SCALE(BM_ConvertHTMLBodyNoTags, 10000, 1000000);
ZEF_SCALE(BM_ResolveEntitiesBareAmp, 10000, 1000000);
ZEF_SCALE(BM_RLEncodeDrain, 100000, 10000000);
ZEF_SCALE(BM_FileDetectSiblings, 1000, 100000);

} // namespace

ZEF_BENCHMARK_MAIN();

// Ring perception and substructure search of the connection table over a set of drug-sized
// structures (data/molecules/druglike.txt, made by scripts/gen_druglike_fixture.py), plus
// C60 and cubane, and reading and writing the structures' SMILES. scripts/time_rdkit_rings.py and
// bench/peers/rdkit_smiles.py time RDKit on the same structures; compare the "per_mol" counters
// with their figures.
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench_main.h"
#include "ZEF_cstruct.h"
#include "molecule_builder.h"

using namespace zef;

namespace {

// Reads the benchmark set: per structure a line "n m SMILES", a line of n symbols (charge
// after '/') and a line of m bonds "a b type". Structures that do not fit a table are skipped.
std::vector<std::unique_ptr<TCTab>> LoadSet() {
  std::vector<std::unique_ptr<TCTab>> Set;
  std::ifstream In(std::string(ZEF_BENCH_DATA_DIR) + "/molecules/druglike.txt");
  std::string Head, AtomLine, BondLine;
  while (std::getline(In, Head) && std::getline(In, AtomLine) && std::getline(In, BondLine)) {
    std::istringstream H(Head), A(AtomLine), B(BondLine);
    int32_t N = 0, M = 0;
    if (!(H >> N >> M) || N < 1 || N > MaxNAtoms) continue;
    auto Tab = std::make_unique<TCTab>(nullptr);
    bool Ok = true;
    for (int32_t I = 0; I < N && Ok; ++I) {
      std::string Tok;
      Ok = static_cast<bool>(A >> Tok);
      CTElem Rec;
      const auto Slash = Tok.find('/');
      Rec.AtNum = static_cast<uint8_t>(AtomicNumber(Tok.substr(0, Slash)));
      if (Slash != std::string::npos) Rec.Charge = static_cast<int8_t>(std::stoi(Tok.substr(Slash + 1)));
      Ok = Ok && Rec.AtNum != 0 && Tab->AddAtom(Rec);
    }
    for (int32_t I = 0; I < M && Ok; ++I) {
      int32_t X = 0, Y = 0, T = 0;
      Ok = (B >> X >> Y >> T) && Tab->MakeConnection(X, Y, static_cast<uint8_t>(T));
    }
    if (Ok) Set.push_back(std::move(Tab));
  }
  return Set;
}

const std::vector<std::unique_ptr<TCTab>>& Set() {
  static const auto S = LoadSet();
  return S;
}

void PerMolecule(benchmark::State& State, std::size_t Molecules) {
  State.SetItemsProcessed(static_cast<int64_t>(State.iterations() * Molecules));
  // Seconds per molecule (printed with an SI prefix: "4.1u" is 4.1 microseconds).
  State.counters["per_mol"] = benchmark::Counter(static_cast<double>(State.iterations() * Molecules),
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_FindSSSR_Set(benchmark::State& State) {
  const auto& S = Set();
  if (S.empty()) {
    State.SkipWithError("druglike.txt not found or empty");
    return;
  }
  RingListType L;
  int64_t Rings = 0;
  for (auto _ : State)
    for (const auto& Tab : S) Rings += Tab->FindSSSR(L);
  benchmark::DoNotOptimize(Rings);
  PerMolecule(State, S.size());
}
BENCHMARK(BM_FindSSSR_Set)->Unit(benchmark::kMillisecond);

void SubStruc(benchmark::State& State, const char* Atoms, const char* Bonds) {
  const auto& S = Set();
  if (S.empty()) {
    State.SkipWithError("druglike.txt not found or empty");
    return;
  }
  test::Molecule Query(Atoms, Bonds);
  AtFlagType Matched;
  int64_t Hits = 0;
  for (auto _ : State)
    for (const auto& Tab : S) Hits += Tab->SearchSubStruc(Query, Matched, true) ? 1 : 0;
  State.counters["hits"] = static_cast<double>(Hits) / static_cast<double>(State.iterations());
  PerMolecule(State, S.size());
}
BENCHMARK_CAPTURE(SubStruc, benzene, "C*6", "1:2:3:4:5:6:1")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SubStruc, carboxylic_acid, "C O O C", "1=2 1-3 1-4")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SubStruc, piperazine, "N C C N C C", "1-2-3-4-5-6-1")->Unit(benchmark::kMillisecond);

// The SMILES of the set, read one after the other into one table.
const std::vector<std::string>& SmilesSet() {
  static const std::vector<std::string> S = [] {
    std::vector<std::string> Out;
    std::ifstream In(std::string(ZEF_BENCH_DATA_DIR) + "/molecules/druglike.txt");
    std::string Head, AtomLine, BondLine;
    while (std::getline(In, Head) && std::getline(In, AtomLine) && std::getline(In, BondLine)) {
      const auto Second = Head.find(' ', Head.find(' ') + 1);
      if (Second != std::string::npos) Out.push_back(Head.substr(Second + 1));
    }
    return Out;
  }();
  return S;
}

// The structures of the set, read from their SMILES.
std::vector<std::unique_ptr<TCTab>> SmilesTables() {
  std::vector<std::unique_ptr<TCTab>> Tables;
  TSmilesError Error;
  for (const std::string& Smiles : SmilesSet()) {
    auto T = std::make_unique<TCTab>(nullptr);
    if (ReadSmiles(Smiles, *T, Error)) Tables.push_back(std::move(T));
  }
  return Tables;
}

void BM_ReadSmiles_Set(benchmark::State& State) {
  const auto& S = SmilesSet();
  if (S.empty()) {
    State.SkipWithError("druglike.txt not found or empty");
    return;
  }
  TCTab Tab(nullptr);
  TSmilesError Error;
  int64_t Read = 0;
  for (auto _ : State)
    for (const std::string& Smiles : S) Read += ReadSmiles(Smiles, Tab, Error) ? 1 : 0;
  State.counters["read"] = static_cast<double>(Read) / static_cast<double>(State.iterations());
  PerMolecule(State, S.size());
}
BENCHMARK(BM_ReadSmiles_Set)->Unit(benchmark::kMillisecond);

// The canonical SMILES of each structure of the set (read from its SMILES beforehand).
void BM_WriteSmiles_Set(benchmark::State& State) {
  const auto Tables = SmilesTables();
  if (Tables.empty()) {
    State.SkipWithError("druglike.txt not found or empty");
    return;
  }
  std::size_t Chars = 0;
  for (auto _ : State)
    for (const auto& T : Tables) Chars += WriteSmiles(*T).size();
  benchmark::DoNotOptimize(Chars);
  PerMolecule(State, Tables.size());
}
BENCHMARK(BM_WriteSmiles_Set)->Unit(benchmark::kMillisecond);

// 2-D coordinates for each structure of the set (read from its SMILES beforehand; the layout
// does not depend on the coordinates a table holds, so every pass starts alike).
void BM_Compute2DCoords_Set(benchmark::State& State) {
  const auto Tables = SmilesTables();
  if (Tables.empty()) {
    State.SkipWithError("druglike.txt not found or empty");
    return;
  }
  for (auto _ : State)
    for (const auto& T : Tables) T->Compute2DCoords();
  PerMolecule(State, Tables.size());
}
BENCHMARK(BM_Compute2DCoords_Set)->Unit(benchmark::kMillisecond);

// One symmetric structure: its ring set, and a search for the structure in itself.
void FindSSSROf(benchmark::State& State, const char* Atoms, const char* Bonds) {
  test::Molecule Tab(Atoms, Bonds);
  RingListType L;
  for (auto _ : State) benchmark::DoNotOptimize(Tab.FindSSSR(L));
  State.counters["rings"] = L.NrOfRings;
}
BENCHMARK_CAPTURE(FindSSSROf, C60, "C*60", test::kC60Bonds);
BENCHMARK_CAPTURE(FindSSSROf, cubane, "C*8", test::kCubaneBonds);

void SelfMatch(benchmark::State& State, const char* Atoms, const char* Bonds) {
  test::Molecule Tab(Atoms, Bonds);
  AtFlagType Matched;
  for (auto _ : State) benchmark::DoNotOptimize(Tab.SearchSubStruc(Tab, Matched, true));
}
BENCHMARK_CAPTURE(SelfMatch, C60, "C*60", test::kC60Bonds);
BENCHMARK_CAPTURE(SelfMatch, cubane, "C*8", test::kCubaneBonds);

} // namespace

ZEF_BENCHMARK_MAIN();

// TCTab substructure search, the element-composition test and the atom template filter.
#include <gtest/gtest.h>

#include <chrono>

#include "molecule_builder.h"

using namespace zef;
using namespace zef::test;

namespace {

// Atom and bond strings of a test structure, in the notation the Molecule constructor takes, kept
// as text so that each test builds fresh molecules from them.
struct TMol {
  std::string Atoms, Bonds;
};

const TMol kBenzene{"C*6", "1:2:3:4:5:6:1"};
const TMol kKekuleBenzene{"C*6", "1=2-3=4-5=6-1"};
const TMol kToluene{"C*7", "1-2 2:3:4:5:6:7:2"};
const TMol kCyclohexane{"C*6", "1-2-3-4-5-6-1"};
const TMol kPropylcyclopropane{"C*6", "1-2-3 3-4-5-6-4"};
// The sodium ion is atom 1 and has no bond, so this structure has two fragments and the benzoate
// atoms are numbered from 2.
const TMol kSodiumBenzoate{"Na+ O- C O C*6", "2-3=4 3-5 5:6:7:8:9:10:5"};
// Carboxyl query: a carbon with a double-bonded oxygen, a single-bonded oxygen and a carbon. No
// hydrogens are given, so the ester oxygen of methyl acetate matches too, as a case below expects.
const TMol kCarboxylicAcid{"C O O C", "1=2 1-3 1-4"};
const TMol kAceticAcid{"C C O O", "1-2=3 2-4"};
const TMol kMethylAcetate{"C C O O C", "1-2=3 2-4-5"};
const TMol kPiperazine{"N C C N C C", "1-2-3-4-5-6-1"};
// 1-phenylpiperazine.
const TMol kPhenylpiperazine{"C*6 N C C N C C", "1:2:3:4:5:6:1 1-7 7-8-9-10-11-12-7"};
const TMol kMorpholine{"N C C O C C", "1-2-3-4-5-6-1"};
const TMol kWater{"O", ""};
const TMol kEthanol{"C C O", "1-2-3"};
// Two atoms and no bonds: a query of two separate fragments, which the cases expect to be found in
// ethanol.
const TMol kMethaneAndWater{"C O", ""};
const TMol kCubane{"C*8", kCubaneBonds};
const TMol kC60{"C*60", kC60Bonds};
const TMol kCyclobutane{"C*4", "1-2-3-4-1"};

TEST(CTabSubStruc, HitsAndMisses) {
  struct TCase {
    const char* Name;
    TMol Query, Structure;
    bool CompareBonds, Found;
  };
  const std::vector<TCase> Cases = {
      {"benzene in toluene", kBenzene, kToluene, true, true},
      {"benzene in sodium benzoate (two fragments)", kBenzene, kSodiumBenzoate, true, true},
      {"cyclohexane is not in propylcyclopropane", kCyclohexane, kPropylcyclopropane, false, false},
      {"propylcyclopropane is not in cyclohexane", kPropylcyclopropane, kCyclohexane, false, false},
      {"aromatic benzene vs Kekule bonds, types compared", kBenzene, kKekuleBenzene, true, false},
      {"aromatic benzene vs Kekule bonds, skeleton only", kBenzene, kKekuleBenzene, false, true},
      {"carboxylic acid in acetic acid", kCarboxylicAcid, kAceticAcid, true, true},
      {"carboxylic acid in methyl acetate (the ester oxygen matches)", kCarboxylicAcid, kMethylAcetate, true, true},
      {"acetic acid is not in methyl acetate's skeleton twisted", kAceticAcid, kPiperazine, false, false},
      {"piperazine in phenylpiperazine", kPiperazine, kPhenylpiperazine, true, true},
      {"piperazine is not in morpholine", kPiperazine, kMorpholine, false, false},
      {"two fragments in one molecule", kMethaneAndWater, kEthanol, false, true},
      {"water is not in toluene", kWater, kToluene, false, false},
      {"cubane in cubane", kCubane, kCubane, true, true},
      {"C60 in C60", kC60, kC60, true, true},
      {"benzene skeleton in C60", kCyclohexane, kC60, false, true},
      {"cyclobutane is not in C60", kCyclobutane, kC60, false, false},
      {"cyclobutane in cubane", kCyclobutane, kCubane, false, true},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    Molecule Q(C.Query.Atoms, C.Query.Bonds);
    Molecule S(C.Structure.Atoms, C.Structure.Bonds);
    AtFlagType Matched;
    // Every flag starts at 7, so the sums below show that the search rewrites the whole array. A
    // miss must leave only zeros up to MaxNAtoms, and a hit must leave exactly one set flag per
    // query atom.
    Matched.Items.fill(7);
    const auto T0 = std::chrono::steady_clock::now();
    EXPECT_EQ(S.SearchSubStruc(Q, Matched, C.CompareBonds), C.Found);
    // Each search, the C60 cases included, must finish within two seconds.
    EXPECT_LT(std::chrono::steady_clock::now() - T0, std::chrono::seconds(2));
    EXPECT_EQ(S.SubStrucStatus(), C.Found ? TCTab::ssFound : TCTab::ssNotFound);
    // One structure atom per query atom, each of the query atom's element.
    int32_t Marked = 0;
    for (int32_t A = 1; A <= MaxNAtoms; ++A) Marked += Matched[A];
    EXPECT_EQ(Marked, C.Found ? Q.NAtoms : 0);
    for (int32_t A = 1; A <= S.NAtoms; ++A) {
      if (Matched[A]) {
        // This checks only that the query holds the matched atom's element somewhere. It does not
        // pair each structure atom with its own query atom.
        EXPECT_GT(Q.AtomCount(S.AtNum(A)), 0);
      }
    }
  }
}

TEST(CTabSubStruc, MatchedAtomsAreTheRingInToluene) {
  Molecule Q(kBenzene.Atoms, kBenzene.Bonds);
  Molecule S(kToluene.Atoms, kToluene.Bonds);
  AtFlagType Matched;
  ASSERT_TRUE(S.SearchSubStruc(Q, Matched, true));
  EXPECT_EQ(Matched[1], 0);
  for (int32_t A = 2; A <= 7; ++A) EXPECT_EQ(Matched[A], 1) << A;
  // Independent of the structure's atom order.
  for (uint32_t Seed = 1; Seed <= 4; ++Seed) {
    const auto Perm = RandomPermutation(S.NAtoms, Seed);
    Molecule P(S, Perm);
    ASSERT_TRUE(P.SearchSubStruc(Q, Matched, true));
    // Perm[0] is the 0-based new index of original atom 1, the methyl carbon. That atom must stay
    // unmatched whatever the numbering.
    EXPECT_EQ(Matched[Perm[0] + 1], 0);
  }
}

TEST(CTabSubStruc, RequiredAttributesRestrictTheAtoms) {
  // A C-C query whose atoms must be ring atoms: found in methylcyclohexane's ring only.
  Molecule Q("C C", "1-2");
  // A required attribute of 0x20 asks for ring atoms. The structures get their attributes from
  // CalcAttributes before each search, and butane's atoms carry none of this bit.
  Q.SetAttrib(1, 0x20);
  Q.SetAttrib(2, 0x20);
  Molecule Butane("C*4", "1-2-3-4");
  Molecule Methylcyclohexane("C*7", "1-2 2-3-4-5-6-7-2");
  AtFlagType Matched;
  Butane.CalcAttributes();
  EXPECT_FALSE(Butane.SearchSubStruc(Q, Matched, false));
  Methylcyclohexane.CalcAttributes();
  ASSERT_TRUE(Methylcyclohexane.SearchSubStruc(Q, Matched, false));
  // The methyl carbon, atom 1, is the only chain atom, so it is never part of the match.
  EXPECT_EQ(Matched[1], 0);
  // A chain end ($41) next to a branching ring atom ($10 | $20).
  Q.SetAttrib(1, 0x41);
  Q.SetAttrib(2, 0x30);
  ASSERT_TRUE(Methylcyclohexane.SearchSubStruc(Q, Matched, false));
  // Only the methyl carbon qualifies as the chain end and only ring atom 2 as its branching
  // partner, so both flags must be set.
  EXPECT_EQ(Matched[1] + Matched[2], 2);
}

TEST(CTabSubStruc, EarlyRejectionsAndEmptyQuery) {
  Molecule S(kAceticAcid.Atoms, kAceticAcid.Bonds);
  Molecule MoreOxygen("C O O O", "1-2 1-3 1-4");
  AtFlagType Matched;
  // The element count fails first: acetic acid has two oxygens and the query three, and the
  // substructure search rejects the query as well.
  EXPECT_FALSE(S.SumForContained(MoreOxygen));
  EXPECT_FALSE(S.SearchSubStruc(MoreOxygen, Matched, false));
  // Bonds play no part here. Any query whose element counts fit within C2O2 passes.
  EXPECT_TRUE(S.SumForContained(Molecule("O C O", "")));
  EXPECT_FALSE(S.SumForContained(Molecule("C C O O C", "")));  // more atoms
  // A ring query in an acyclic structure of enough atoms.
  Molecule Hexane("C*6", "1-2-3-4-5-6");
  // Both have six carbons, so only the ring in the query can make the search fail.
  EXPECT_FALSE(Hexane.SearchSubStruc(Molecule(kCyclohexane.Atoms, kCyclohexane.Bonds), Matched, false));
  // A table built from nullptr has no atoms. As a query it is reported as not found, and as a
  // structure it contains nothing.
  TCTab Empty(nullptr);
  EXPECT_FALSE(S.SearchSubStruc(Empty, Matched, false));
  EXPECT_EQ(S.SubStrucStatus(), TCTab::ssNotFound);
  EXPECT_FALSE(Empty.SearchSubStruc(S, Matched, false));
}

TEST(CTabSubStruc, ExhaustingTheWorkBoundIsReportedApart) {
  // A 20-carbon chain whose last atom must be a chain end, searched in C60: no atom of C60
  // qualifies, and the number of 19-bond paths is far beyond the bound.
  std::string Chain = "1";
  for (int32_t A = 2; A <= 20; ++A) Chain += "-" + std::to_string(A);
  Molecule Q("C*20", Chain);
  // Bit 0x40 marks a chain end, and no C60 atom has it. The search therefore tries 19-bond paths
  // until the work bound stops it, and it reports ssWorkLimit rather than ssNotFound.
  Q.SetAttrib(20, 0x40);
  Molecule S(kC60.Atoms, kC60.Bonds);
  S.CalcAttributes();
  AtFlagType Matched;
  const auto T0 = std::chrono::steady_clock::now();
  EXPECT_FALSE(S.SearchSubStruc(Q, Matched, false));
  EXPECT_EQ(S.SubStrucStatus(), TCTab::ssWorkLimit);
  EXPECT_LT(std::chrono::steady_clock::now() - T0, std::chrono::seconds(10));
  // The same chain without the requirement is found at once.
  Q.SetAttrib(20, 0);
  EXPECT_TRUE(S.SearchSubStruc(Q, Matched, false));
  EXPECT_EQ(S.SubStrucStatus(), TCTab::ssFound);
}

TEST(CTabTemplate, FiltersByElementBondsAndBondTypes) {
  // Acetic acid: C1 methyl, C2 carboxyl, O3 (=), O4 (-).
  Molecule Tab(kAceticAcid.Atoms, kAceticAcid.Bonds);
  // Fills TypB from index 1 with the wanted bond types. NrAtoms starts at 99 so that a count left
  // unset would show. The lambda returns the listed atoms in order.
  auto List = [&Tab](int8_t An, int8_t Nb, std::vector<uint8_t> Types) {
    BondListType TypB;
    for (std::size_t I = 0; I < Types.size(); ++I) TypB[I + 1] = Types[I];
    AtListType Out;
    Out.NrAtoms = 99;
    Tab.MatchAtomTemplate(An, Nb, TypB, Out);
    std::vector<int32_t> Atoms;
    for (int32_t I = 1; I <= Out.NrAtoms; ++I) Atoms.push_back(Out.AtList[I]);
    return Atoms;
  };
  using V = std::vector<int32_t>;
  // A negative element excludes that element: -6 leaves the two oxygens. -128 names no element
  // present, so all four atoms are listed.
  EXPECT_EQ(List(-6, 0, {}), (V{3, 4}));
  EXPECT_EQ(List(0, 0, {}), (V{1, 2, 3, 4}));
  EXPECT_EQ(List(6, 0, {}), (V{1, 2}));
  // With one bond required, the three terminal atoms are listed. With -1, only C2 is listed, whose
  // three bonds set it apart.
  EXPECT_EQ(List(0, 1, {}), (V{1, 3, 4}));
  EXPECT_EQ(List(0, -1, {}), (V{2}));
  // Type 2 lists both ends of the C=O bond. {1, 1} needs two single bonds of the atom's own, which
  // only C2 has, and no atom has two double bonds.
  EXPECT_EQ(List(0, 0, {2}), (V{2, 3}));
  EXPECT_EQ(List(0, 0, {1, 1}), (V{2}));       // two single bonds of its own
  EXPECT_EQ(List(0, 0, {2, 2}), (V{}));
  // Oxygen with one bond, which is single: only O4, since O3's bond is double.
  EXPECT_EQ(List(8, 1, {1}), (V{4}));
  EXPECT_EQ(List(-128, 0, {}), (V{1, 2, 3, 4}));
}

} // namespace

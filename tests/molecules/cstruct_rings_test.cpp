// TCTab ring perception: smallest rings through an atom, the symmetrised smallest set of
// smallest rings, atom attributes, chain stripping, fragment codes and group counts.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <set>

#include "molecule_builder.h"

using namespace zef;
using namespace zef::test;

namespace {

// The rings of a list as sorted atom sets, so lists can be compared as sets.
std::set<std::vector<int32_t>> RingSets(const RingListType& L, const std::vector<int32_t>* Perm = nullptr) {
  std::set<std::vector<int32_t>> Out;
  for (int32_t R = 1; R <= L.NrOfRings; ++R) {
    std::vector<int32_t> Atoms;
    for (int32_t I = 1; I <= L.RList[R].RingSize; ++I) {
      int32_t A = L.RList[R].AtList[I];
      // Map a permuted index back to the original one.
      if (Perm) A = static_cast<int32_t>(std::find(Perm->begin(), Perm->end(), A - 1) - Perm->begin()) + 1;
      Atoms.push_back(A);
    }
    std::sort(Atoms.begin(), Atoms.end());
    Out.insert(Atoms);
  }
  return Out;
}

// Ring sizes of a list, as size -> count.
std::map<int32_t, int32_t> Sizes(const RingListType& L) {
  std::map<int32_t, int32_t> Out;
  for (int32_t R = 1; R <= L.NrOfRings; ++R) ++Out[L.RList[R].RingSize];
  return Out;
}

// Every listed ring is a closed path of bonded, distinct atoms.
void ExpectRingsAreCycles(const TCTab& Tab, const RingListType& L) {
  for (int32_t R = 1; R <= L.NrOfRings; ++R) {
    const RingType& Ring = L.RList[R];
    std::set<int32_t> Seen;
    for (int32_t I = 1; I <= Ring.RingSize; ++I) {
      const int32_t A = Ring.AtList[I], B = Ring.AtList[I % Ring.RingSize + 1];
      EXPECT_NE(Tab.CheckConnect(A, B), 0) << "ring " << R << " atoms " << A << "-" << B;
      Seen.insert(A);
    }
    EXPECT_EQ(Seen.size(), Ring.RingSize) << "ring " << R;
  }
}

struct TRingCase {
  const char* Name;
  std::string Atoms, Bonds;
  int32_t CycleRank;
  std::map<int32_t, int32_t> RingSizes;
};

const std::vector<TRingCase>& RingCases() {
  static const std::vector<TRingCase> Cases = {
      {"butane", "C*4", "1-2-3-4", 0, {}},
      {"benzene", "C*6", "1:2:3:4:5:6:1", 1, {{6, 1}}},
      {"naphthalene", "C*10", "1:2:3:4:5:6:1 5:7:8:9:10:6", 2, {{6, 2}}},
      {"spiro[4.5]decane", "C*10", "1-2-3-4-5-1 1-6-7-8-9-10-1", 2, {{5, 1}, {6, 1}}},
      {"bicyclo[2.2.2]octane", "C*8", "1-2-3-4 1-5-6-4 1-7-8-4", 2, {{6, 3}}},
      {"cubane", "C*8", kCubaneBonds, 5, {{4, 6}}},
      {"prismane", "C*6", kPrismaneBonds, 4, {{3, 2}, {4, 3}}},
      {"cuneane", "C*8", kCuneaneBonds, 5, {{3, 2}, {4, 2}, {5, 2}}},
      {"C60", "C*60", kC60Bonds, 31, {{5, 12}, {6, 20}}},
      {"cyclotriacontane",
       "C*30",
       "1-2-3-4-5-6-7-8-9-10-11-12-13-14-15-16-17-18-19-20-21-22-23-24-25-26-27-28-29-30-1",
       1,
       {{30, 1}}},
      // Sodium benzoate as two fragments: the benzoate ion and a sodium ion.
      {"sodium benzoate", "C*7 O O- Na+", "1:2:3:4:5:6:1 1-7=8 7-9", 1, {{6, 1}}},
      // Two separate benzene rings and a methane: three fragments.
      {"benzene, benzene, methane", "C*13", "1:2:3:4:5:6:1 7:8:9:10:11:12:7", 2, {{6, 2}}},
  };
  return Cases;
}

TEST(CTabRings, SSSRHasTheExpectedRingsAndSpansTheCycleSpace) {
  for (const TRingCase& C : RingCases()) {
    SCOPED_TRACE(C.Name);
    Molecule Tab(C.Atoms, C.Bonds);
    for (int32_t A = 1; A <= Tab.NAtoms; ++A) Tab.SetAtFlag(A, 9);
    EXPECT_EQ(Tab.RingsInMolecule(), C.CycleRank);
    RingListType L;
    const int32_t N = Tab.FindSSSR(L);
    EXPECT_EQ(N, L.NrOfRings);
    EXPECT_EQ(Sizes(L), C.RingSizes);
    EXPECT_GE(N, C.CycleRank);
    EXPECT_FALSE(Tab.RingSearchTruncated());
    ExpectRingsAreCycles(Tab, L);
    for (int32_t A = 1; A <= Tab.NAtoms; ++A) EXPECT_EQ(Tab.AtFlag(A), 0);
    // Listed by size, each from its lowest atom.
    for (int32_t R = 1; R <= N; ++R) {
      const RingType& Ring = L.RList[R];
      EXPECT_EQ(Ring.AtList[1], *std::min_element(&Ring.AtList[1], &Ring.AtList[1] + Ring.RingSize));
      if (R > 1) {
        EXPECT_LE(L.RList[R - 1].RingSize, Ring.RingSize);
      }
    }
  }
}

TEST(CTabRings, SSSRDoesNotDependOnTheAtomOrder) {
  for (const TRingCase& C : RingCases()) {
    SCOPED_TRACE(C.Name);
    Molecule Tab(C.Atoms, C.Bonds);
    RingListType L;
    Tab.FindSSSR(L);
    const auto Expected = RingSets(L);
    for (uint32_t Seed = 1; Seed <= 5; ++Seed) {
      const std::vector<int32_t> Perm = RandomPermutation(Tab.NAtoms, Seed);
      Molecule P(Tab, Perm);
      RingListType PL;
      P.FindSSSR(PL);
      EXPECT_EQ(RingSets(PL, &Perm), Expected) << "seed " << Seed;
    }
  }
}

TEST(CTabRings, SSSRKeepsTheFacesOfCubane) {
  Molecule Tab("C*8", kCubaneBonds);
  RingListType L;
  ASSERT_EQ(Tab.FindSSSR(L), 6);
  const std::set<std::vector<int32_t>> Faces = {{1, 2, 3, 4}, {1, 4, 5, 6}, {1, 2, 6, 7},
                                                {2, 3, 7, 8}, {3, 4, 5, 8}, {5, 6, 7, 8}};
  EXPECT_EQ(RingSets(L), Faces);
  EXPECT_EQ(L.RList[1].RingSize, 4);
  // Ring order: from the lowest atom towards its lower ring partner.
  EXPECT_EQ((std::vector<int>{L.RList[1].AtList[1], L.RList[1].AtList[2], L.RList[1].AtList[3],
                              L.RList[1].AtList[4]}),
            (std::vector<int>{1, 2, 3, 4}));
}

// Atom 1 bonded to ten atoms 2..11, each bonded to the nine atoms 12..20: 405 four-rings
// through atom 1 and 2025 in all.
Molecule ManyFourRings() {
  std::string Bonds;
  for (int32_t M = 2; M <= 11; ++M) {
    Bonds += "1-" + std::to_string(M) + " ";
    for (int32_t B = 12; B <= 20; ++B) Bonds += std::to_string(M) + "-" + std::to_string(B) + " ";
  }
  return Molecule("C*20", Bonds);
}

TEST(CTabRings, RingListsStopAtTheirLimitOnAHostileGraph) {
  Molecule Tab = ManyFourRings();
  const auto T0 = std::chrono::steady_clock::now();
  RingListType L;
  EXPECT_EQ(Tab.FindShortestRings(1, L), MaxRings);
  EXPECT_TRUE(Tab.RingSearchTruncated());
  EXPECT_EQ(L.RList[MaxRings].RingSize, 4);
  EXPECT_EQ(L.RList[MaxRings].AtList[1], 1);
  EXPECT_EQ(Tab.FindSSSR(L), MaxRings);
  EXPECT_TRUE(Tab.RingSearchTruncated());
  EXPECT_EQ(Sizes(L), (std::map<int32_t, int32_t>{{4, MaxRings}}));
  ExpectRingsAreCycles(Tab, L);
  // The basis comes first: the listed rings span the cycle space (rank 81).
  EXPECT_EQ(Tab.RingsInMolecule(), 81);
  EXPECT_EQ(Tab.CalcAttributes(), MaxRings);
  EXPECT_EQ(Tab.AtAttrib(1), 0xB2);
  EXPECT_LT(std::chrono::steady_clock::now() - T0, std::chrono::seconds(5));
  // A complete search clears the flag again.
  Molecule Benzene("C*6", "1:2:3:4:5:6:1");
  Benzene.FindSSSR(L);
  EXPECT_FALSE(Benzene.RingSearchTruncated());
}

TEST(CTabRings, ShortestRingsThroughOneAtom) {
  struct TCase {
    const char* Name;
    std::string Atoms, Bonds;
    uint16_t Atom;
    int32_t Rings, Size;
  };
  const std::vector<TCase> Cases = {
      {"cyclohexane", "C*6", "1-2-3-4-5-6-1", 1, 1, 6},
      {"naphthalene fusion atom", "C*10", "1:2:3:4:5:6:1 5:7:8:9:10:6", 5, 2, 6},
      {"spiro centre: the five-ring only", "C*10", "1-2-3-4-5-1 1-6-7-8-9-10-1", 1, 1, 5},
      {"bicyclooctane bridgehead", "C*8", "1-2-3-4 1-5-6-4 1-7-8-4", 1, 3, 6},
      {"cubane corner", "C*8", kCubaneBonds, 1, 3, 4},
      {"chain atom", "C*7", "1-2-3-4-5-6-7-2", 1, 0, 0},
      {"index 0", "C*6", "1-2-3-4-5-6-1", 0, 0, 0},
      {"index beyond NAtoms", "C*6", "1-2-3-4-5-6-1", 7, 0, 0},
      {"C60 atom: one pentagon, two hexagons are larger", "C*60", kC60Bonds, 1, 1, 5},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    Molecule Tab(C.Atoms, C.Bonds);
    RingListType L;
    L.NrOfRings = 17;
    EXPECT_EQ(Tab.FindShortestRings(C.Atom, L), C.Rings);
    EXPECT_EQ(L.NrOfRings, C.Rings);
    ExpectRingsAreCycles(Tab, L);
    for (int32_t R = 1; R <= L.NrOfRings; ++R) {
      EXPECT_EQ(L.RList[R].RingSize, C.Size);
      EXPECT_EQ(L.RList[R].AtList[1], C.Atom);
    }
  }
  // Slot order decides the direction: cyclohexane from atom 1 goes 1-2-3-4-5-6.
  Molecule Tab("C*6", "1-2-3-4-5-6-1");
  RingListType L;
  Tab.FindShortestRings(1, L);
  for (int32_t I = 1; I <= 6; ++I) EXPECT_EQ(L.RList[1].AtList[I], I);
}

TEST(CTabRings, RingInRingListIsASubsetTest) {
  RingListType L;
  RingType Ring;
  Ring.RingSize = 3;
  Ring.AtList[1] = 1, Ring.AtList[2] = 2, Ring.AtList[3] = 3;
  EXPECT_FALSE(RingInRingList(Ring, L));
  L.NrOfRings = 1;
  L.RList[1].RingSize = 4;
  for (int32_t I = 1; I <= 4; ++I) L.RList[1].AtList[I] = static_cast<uint8_t>(5 - I);
  EXPECT_TRUE(RingInRingList(Ring, L));
  Ring.AtList[3] = 9;
  EXPECT_FALSE(RingInRingList(Ring, L));
  // A count beyond the list's capacity is read as full, not followed past the end.
  L.NrOfRings = 1000;
  EXPECT_FALSE(RingInRingList(Ring, L));
}

TEST(CTabRings, AttributesOfRingAndChainAtoms) {
  Molecule Naph("C*10", "1:2:3:4:5:6:1 5:7:8:9:10:6");
  EXPECT_EQ(Naph.CalcAttributes(), 2);
  for (int32_t A = 1; A <= 10; ++A) EXPECT_EQ(Naph.AtAttrib(A), (A == 5 || A == 6) ? 0xB8 : 0x28) << A;

  Molecule Hexane("C*6", "1-2-3-4-5-6-1");
  EXPECT_EQ(Hexane.CalcAttributes(), 1);
  for (int32_t A = 1; A <= 6; ++A) EXPECT_EQ(Hexane.AtAttrib(A), 0x28);

  Molecule Butane("C*4", "1-2-3-4");
  Butane.SetAttrib(2, 0xFF);
  EXPECT_EQ(Butane.CalcAttributes(), 0);
  EXPECT_EQ((std::vector<int>{Butane.AtAttrib(1), Butane.AtAttrib(2), Butane.AtAttrib(3), Butane.AtAttrib(4)}),
            (std::vector<int>{0x41, 0x01, 0x01, 0x41}));

  // Methylcyclopentane with a cyclopropyl: five-ring, three-ring, branch and chain atoms.
  Molecule Mixed("C*9", "1-2-3-4-5-1 1-6 3-7 7-8-9-7");
  EXPECT_EQ(Mixed.CalcAttributes(), 2);
  EXPECT_EQ(Mixed.AtAttrib(1), 0x34);  // five-ring, branch
  EXPECT_EQ(Mixed.AtAttrib(2), 0x24);
  EXPECT_EQ(Mixed.AtAttrib(6), 0x41);
  EXPECT_EQ(Mixed.AtAttrib(7), 0x32);  // three-ring, branch
  EXPECT_EQ(Mixed.AtAttrib(8), 0x22);

  // Benzene in sodium benzoate is a six-ring although the salt has two fragments.
  Molecule Salt("C*7 O O- Na+", "1:2:3:4:5:6:1 1-7=8 7-9");
  EXPECT_EQ(Salt.CalcAttributes(), 1);
  EXPECT_EQ(Salt.AtAttrib(1), 0x38);
  EXPECT_EQ(Salt.AtAttrib(2), 0x28);
  EXPECT_EQ(Salt.AtAttrib(10), 0x01);  // the lone sodium: no ring, no bond
}

TEST(CTabRings, StrippingChainsLeavesRingsAndTheirLinks) {
  Molecule Butane("C*4", "1-2-3-4");
  EXPECT_EQ(Butane.FindNextEndAtom(2), 4);
  EXPECT_EQ(Butane.FindNextEndAtom(0), 1);
  EXPECT_EQ(Butane.FindNextEndAtom(5), 0);
  EXPECT_EQ(Butane.StripfromChains(), 0);
  EXPECT_EQ(Butane.AtomEntries(1).AtNum, 0);

  // 1,2-diphenylethane with a propyl tail: the two rings and the link between them remain.
  Molecule Tab("C*17", "1:2:3:4:5:6:1 1-7-8-9 9:10:11:12:13:14:9 12-15-16-17");
  EXPECT_EQ(Tab.StripfromChains(), 14);
  EXPECT_EQ(Tab.RingsInMolecule(), 2);
  EXPECT_EQ(Tab.FindNextEndAtom(1), 0);
  RingListType L;
  EXPECT_EQ(Sizes((Tab.FindSSSR(L), L)), (std::map<int32_t, int32_t>{{6, 2}}));
}

TEST(CTabFragments, FragmentCodeAndText) {
  // Acetic acid: C1 methyl, C2 carboxyl, O3 double, O4 single.
  Molecule Acid("C C O O", "1-2=3 2-4");
  int32_t Outer = -1;
  const int32_t Code = Acid.FragmentCode(2, Outer);
  EXPECT_EQ(Code, 3 + (22 << 4) + (21 << 10) + (13 << 16));
  EXPECT_EQ(FragmentStr(Code), "C2O1O1C");
  EXPECT_EQ(Outer, 0);
  EXPECT_EQ(FragmentStr(Acid.FragmentCode(1, Outer)), "C1C");
  EXPECT_EQ(Outer, 2);

  Molecule Penta("C*6", "1-2 1-3 1-4 1-5 1-6");
  EXPECT_EQ(Penta.FragmentCode(1, Outer), -2);
  Molecule Iron("Fe C", "1-2");
  EXPECT_EQ(Iron.FragmentCode(1, Outer), -1);
  EXPECT_EQ(Iron.FragmentCode(2, Outer), -1);  // a partner outside the list
  EXPECT_EQ(Iron.FragmentCode(3, Outer), -1);  // no such atom
  EXPECT_EQ(FragmentStr(-2), "ERROR");
  EXPECT_EQ(FragmentStr(0), "");
  Molecule Benz("C*6 Cl", "1:2:3:4:5:6:1 1-7");
  EXPECT_EQ(FragmentStr(Benz.FragmentCode(1, Outer)), "C1Cl4C4C");
}

TEST(CTabFragments, FunctionalGroupCounts) {
  struct TCase {
    const char* Name;
    std::string Atoms, Bonds;
    std::map<FrgType, int32_t> Counts;  // kinds not named are expected 0 where listed below
  };
  const std::vector<TCase> Cases = {
      {"acetic acid", "C C O O", "1-2=3 2-4", {{COOH, 1}, {COO, 0}, {AnyCO, 1}, {AnyOH, 1}, {NSglBnd, 2}, {NDblBnd, 1}}},
      {"methyl acetate", "C C O O C", "1-2=3 2-4-5", {{COOH, 0}, {COO, 1}, {OCH3, 1}, {AnyOH, 0}}},
      {"nitromethane", "C N O O", "1-2=3 2=4", {{NO2, 1}}},
      {"nitromethane, charge-separated", "C N+ O O-", "1-2=3 2-4", {{NO2, 1}}},
      {"uncharged N(=O)O is no nitro group", "C N O O", "1-2=3 2-4", {{NO2, 0}}},
      {"benzene", "C*6", "1:2:3:4:5:6:1", {{NAroBnd, 6}, {NBranch, 0}, {NCCSgl, 0}}},
      {"chlorobenzene, bromoethane", "C*6 Cl C C Br", "1:2:3:4:5:6:1 1-7 8-9-10",
       {{AroCl, 1}, {AroBr, 0}, {XCnt, 2}, {NBranch, 1}}},
      {"phenol", "C*6 O", "1:2:3:4:5:6:1 1-7", {{PhOH, 1}, {AnyOH, 1}}},
      {"methylamine, dimethylamine, trimethylamine", "C N C N C C N C C C",
       "1-2 3-4-5 6-7-8 7-9 10", {{NH2, 1}, {NHR, 1}, {NR2, 1}}},
      {"acetamide", "C C O N", "1-2=3 2-4", {{CONR2, 1}, {NH2, 0}, {AnyCO, 1}}},
      {"urea", "C O N N", "1=2 1-3 1-4", {{NCON, 1}, {CONR2, 0}, {NH2, 0}}},
      {"acetonitrile", "C C N", "1-2#3", {{CN, 1}, {NTrplBnd, 1}, {NCCTrpl, 0}}},
      {"acetaldehyde", "C C O", "1-2=3", {{CHO, 1}, {AnyCO, 1}, {NCCDbl, 0}}},
      {"ketene is no aldehyde", "C C O", "1=2=3", {{CHO, 0}, {NCCDbl, 1}, {NDblBnd, 2}}},
      {"acetyl chloride", "C C O Cl", "1-2=3 2-4", {{COX, 1}, {XCnt, 1}}},
      {"dimethyl sulfoxide", "C S O C", "1-2=3 2-4", {{AnySO, 1}}},
      {"nitrosomethane", "C N O", "1-2=3", {{NO, 1}}},
      {"methylhydrazine", "C N N", "1-2-3", {{NNH2, 1}, {NH2, 0}, {NHR, 0}}},
      {"ethyne, ethene", "C C C C", "1#2 3=4", {{NCCTrpl, 1}, {NCCDbl, 1}}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    Molecule Tab(C.Atoms, C.Bonds);
    for (const auto& [Kind, Count] : C.Counts) EXPECT_EQ(Tab.FragmentCount(Kind), Count) << int(Kind);
  }
  TCTab Empty(nullptr);
  EXPECT_EQ(Empty.FragmentCount(COOH), 0);
  EXPECT_EQ(Empty.FragmentCount(static_cast<FrgType>(99)), 0);
}

} // namespace

namespace {

// Random structures from sparse (molecule-like) to dense: the ring set must be made of
// cycles, span the cycle space and not depend on the numbering, and the search must stay
// quick.
TEST(CTabRings, RandomStructures) {
  std::mt19937 Gen(4711);
  for (int32_t Round = 0; Round < 60; ++Round) {
    const int32_t N = 8 + static_cast<int32_t>(Gen() % 56);
    const int32_t MaxDeg = Round % 3 == 0 ? 10 : 4;
    const int32_t Extra = static_cast<int32_t>(Gen() % (Round % 3 == 0 ? 60 : 12));
    Molecule Tab("C*" + std::to_string(N), "");
    // A random tree, then extra bonds that close rings.
    for (int32_t A = 2; A <= N; ++A) {
      const int32_t B = 1 + static_cast<int32_t>(Gen() % static_cast<uint32_t>(A - 1));
      if (Tab.NBonds(B) < MaxDeg) Tab.MakeConnection(A, B, btSingle);
    }
    for (int32_t K = 0; K < Extra; ++K) {
      const int32_t A = 1 + static_cast<int32_t>(Gen() % static_cast<uint32_t>(N));
      const int32_t B = 1 + static_cast<int32_t>(Gen() % static_cast<uint32_t>(N));
      if (A != B && Tab.NBonds(A) < MaxDeg && Tab.NBonds(B) < MaxDeg) Tab.MakeConnection(A, B, btSingle);
    }
    SCOPED_TRACE("round " + std::to_string(Round) + ", " + std::to_string(N) + " atoms");
    const auto T0 = std::chrono::steady_clock::now();
    RingListType L;
    const int32_t NRings = Tab.FindSSSR(L);
    ExpectRingsAreCycles(Tab, L);
    const int32_t Rank = Tab.RingsInMolecule();
    EXPECT_GE(NRings, std::min(Rank, MaxRings));
    if (!Tab.RingSearchTruncated()) {
      const auto Perm = RandomPermutation(N, static_cast<uint32_t>(Round));
      Molecule P(Tab, Perm);
      RingListType PL;
      P.FindSSSR(PL);
      EXPECT_EQ(RingSets(PL, &Perm), RingSets(L));
    }
    // Every atom's smallest rings are among them (up to the list's limit).
    for (int32_t A = 1; A <= N && !Tab.RingSearchTruncated(); A += 7) {
      RingListType S;
      Tab.FindShortestRings(static_cast<uint16_t>(A), S);
      const auto All = RingSets(L);
      for (const auto& Ring : RingSets(S)) EXPECT_TRUE(All.count(Ring)) << "atom " << A;
    }
    EXPECT_LT(std::chrono::steady_clock::now() - T0, std::chrono::seconds(5));
  }
}

} // namespace

namespace {

// Bonds recorded on one atom only (as AddAtom and EnterConn leave them) still count, and a
// partner index beyond the atoms is passed over.
TEST(CTabRings, OneSidedBondsAndStrayIndexes) {
  Molecule Tab("C*7", "");
  for (int32_t A = 1; A <= 6; ++A) Tab.EnterConn(A, A % 6 + 1, btAromatic);
  Tab.EnterConn(7, 1, btSingle);
  Tab.SetAtConnTo(7, 2, 40);  // names no atom
  Tab.SetAtTypConn(7, 2, btSingle);
  EXPECT_EQ(Tab.RingsInMolecule(), 1);
  RingListType L;
  ASSERT_EQ(Tab.FindSSSR(L), 1);
  EXPECT_EQ(L.RList[1].RingSize, 6);
  EXPECT_EQ(Tab.FindShortestRings(4, L), 1);
  Molecule Benzene("C*6", "1:2:3:4:5:6:1");
  AtFlagType Matched;
  EXPECT_TRUE(Tab.SearchSubStruc(Benzene, Matched, true));
  EXPECT_EQ(Matched[7], 0);
  // As a query, the stray index is no bond: the ring with its substituent is in toluene.
  Molecule Toluene("C*7", "1-2 2:3:4:5:6:7:2");
  EXPECT_TRUE(Toluene.SearchSubStruc(Tab, Matched, true));
}

} // namespace

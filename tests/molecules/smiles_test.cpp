// ReadSmiles: drug-like molecules and hard cases read as RDKit reads them (formula, charge and
// hydrogens from data/molecules/smiles_reference.txt, made by scripts/gen_smiles_fixture.py),
// kekulized aromatics, what is kept and dropped, and every kind of error with its position.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <functional>
#include <numeric>
#include <random>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "ZEF_CData.h"
#include "ZEF_cstruct.h"

namespace zef {
namespace {

// The formula without mass numbers as RDKit's CalcMolFormula writes it: carbon, hydrogen, then
// the others alphabetically (hydrogen first without carbon).
std::string HillFormula(const TCTab& T) {
  std::map<std::string, int32_t> Count;
  const int32_t H = T.CalcMissingH();
  bool Carbon = false;  // whether there is carbon
  for (int32_t I = 1; I <= T.NAtoms; ++I) {
    if (T.AtNum(I) == 1) continue;
    Count[CElemSymb(T.AtNum(I))] += 1;
    Carbon = Carbon || T.AtNum(I) == 6;
  }
  if (H > 0) Count["H"] = H;
  std::string Out;
  const auto Put = [&](const std::string& Sym) {
    const auto It = Count.find(Sym);
    if (It == Count.end()) return;
    Out += Sym + (It->second > 1 ? std::to_string(It->second) : "");
    Count.erase(It);
  };
  if (Carbon) Put("C");
  Put("H");
  while (!Count.empty()) Put(Count.begin()->first);
  return Out;
}

int32_t TotalCharge(const TCTab& T) {
  int32_t Q = 0;
  for (int32_t I = 1; I <= T.NAtoms; ++I) Q += T.AtCharge(I);
  return Q;
}

TEST(Smiles, ReadsAsRDKitReads) {
  std::ifstream In(std::string(ZEF_TEST_DATA_DIR) + "/molecules/smiles_reference.txt");
  ASSERT_TRUE(In) << "smiles_reference.txt not found";
  std::string Line;
  int32_t Read = 0;
  std::vector<std::string> Failed;
  while (std::getline(In, Line)) {
    std::istringstream F(Line);
    std::string Smiles, Formula;
    int32_t Charge = 0, Hydrogens = 0;
    std::getline(F, Smiles, '\t');
    std::getline(F, Formula, '\t');
    F >> Charge >> Hydrogens;
    TCTab T(nullptr);
    TSmilesError E;
    if (!ReadSmiles(Smiles, T, E)) {
      Failed.push_back(Smiles + ": " + E.Message);
      continue;
    }
    ++Read;
    EXPECT_EQ(HillFormula(T), Formula) << Smiles;
    EXPECT_EQ(TotalCharge(T), Charge) << Smiles;
    EXPECT_EQ(T.CalcMissingH(), Hydrogens) << Smiles;
    // Kekulized: no aromatic bond type is stored.
    for (int32_t I = 1; I <= T.NAtoms; ++I)
      for (int32_t K = 1; K <= T.NBonds(I); ++K) ASSERT_LE(T.AtTypConn(I, K), btTriple) << Smiles;
  }
  EXPECT_GE(Read, 3040);
  for (const std::string& F : Failed) ADD_FAILURE() << F;
}

// The table with its atoms renumbered: atom I goes to Perm[I - 1] + 1; Type gives each bond
// I-J its type (the table's by default).
void Renumbered(const TCTab& T, const std::vector<int32_t>& Perm, TCTab& Out,
                const std::function<uint8_t(int32_t, int32_t)>& Type = nullptr) {
  Out.Clear();
  std::vector<int32_t> Back(Perm.size());
  for (std::size_t I = 0; I < Perm.size(); ++I) Back[std::size_t(Perm[I])] = int32_t(I) + 1;
  for (int32_t K = 0; K < T.NAtoms; ++K) {
    CTElem R = T.AtomEntries(Back[std::size_t(K)]);
    R.ConnTo = {};
    R.TypConn = {};
    Out.AddAtom(R);
  }
  for (int32_t I = 1; I <= T.NAtoms; ++I)
    for (int32_t J = I + 1; J <= T.NAtoms; ++J)
      if (T.CheckConnect(I, J) != 0)
        Out.MakeConnection(Perm[std::size_t(I - 1)] + 1, Perm[std::size_t(J - 1)] + 1,
                           Type ? Type(I, J) : T.CheckConnect(I, J));
}

// Written SMILES read back to the same formula, charge, hydrogens and bonds, and write again to
// the same string; the string does not depend on the atoms' numbering.
TEST(Smiles, CanonicalWriteReadsBackAndIgnoresNumbering) {
  std::ifstream In(std::string(ZEF_TEST_DATA_DIR) + "/molecules/smiles_reference.txt");
  ASSERT_TRUE(In) << "smiles_reference.txt not found";
  std::mt19937 Random(7);
  std::string Line;
  int32_t Checked = 0;
  while (std::getline(In, Line)) {
    const std::string Smiles = Line.substr(0, Line.find('\t'));
    TCTab T(nullptr), Back(nullptr), Shuffled(nullptr);
    TSmilesError E;
    ASSERT_TRUE(ReadSmiles(Smiles, T, E)) << Smiles << ": " << E.Message;
    const std::string Written = WriteSmiles(T), Kekule = WriteSmiles(T, sfKekule);
    for (const std::string& W : {Written, Kekule}) {
      ASSERT_TRUE(ReadSmiles(W, Back, E)) << Smiles << " -> " << W << ": " << E.Message;
      EXPECT_EQ(HillFormula(Back), HillFormula(T)) << Smiles << " -> " << W;
      EXPECT_EQ(TotalCharge(Back), TotalCharge(T)) << Smiles << " -> " << W;
      EXPECT_EQ(Back.CalcMissingH(), T.CalcMissingH()) << Smiles << " -> " << W;
      // Whatever Kekulé structure the reader chose, the strings are the same.
      EXPECT_EQ(WriteSmiles(Back), Written) << Smiles << " -> " << W;
      EXPECT_EQ(WriteSmiles(Back, sfKekule), Kekule) << Smiles << " -> " << W;
    }
    std::vector<int32_t> Perm(std::size_t(T.NAtoms));
    std::iota(Perm.begin(), Perm.end(), 0);
    for (int Round = 0; Round < 20; ++Round) {
      std::shuffle(Perm.begin(), Perm.end(), Random);
      Renumbered(T, Perm, Shuffled);
      ASSERT_EQ(WriteSmiles(Shuffled), Written) << Smiles << " renumbered";
      if (Round % 7 != 0) continue;
      // Read back from its Kekulé form, which the numbering changes, it is the same molecule.
      ASSERT_TRUE(ReadSmiles(WriteSmiles(Shuffled, sfKekule), Back, E));
      ASSERT_EQ(WriteSmiles(Back, sfKekule), Kekule) << Smiles << " renumbered";
    }
    ++Checked;
  }
  EXPECT_GE(Checked, 3046);
  TCTab Empty(nullptr);
  EXPECT_EQ(WriteSmiles(Empty), "");
}

// Atoms that refinement by neighbours alone cannot tell apart although no symmetry maps one
// onto the other (every atom of two three-rings and a six-ring has two CH2 neighbours): the
// string still does not depend on the numbering.
TEST(Smiles, LookAlikeAtomsThatAreNotSymmetricIgnoreNumbering) {
  std::mt19937 Random(11);
  for (const char* Smiles : {"C1CC1.C1CC1.C1CCCCC1", "C1CCCCC1.C1CC1.C1CC1", "C1CCC1.C1CCC1.C1CCCCCCC1",
                             "CC.CC.CCCC", "C1CC1C1CC1.C1CCCCC1C1CCCCC1", "c1ccccc1.C1=CC=CC=CC=C1.C=C"}) {
    TCTab T(nullptr), Shuffled(nullptr);
    TSmilesError E;
    ASSERT_TRUE(ReadSmiles(Smiles, T, E)) << Smiles;
    const std::string Written = WriteSmiles(T);
    std::vector<int32_t> Perm(std::size_t(T.NAtoms));
    std::iota(Perm.begin(), Perm.end(), 0);
    for (int Round = 0; Round < 30; ++Round) {
      std::shuffle(Perm.begin(), Perm.end(), Random);
      Renumbered(T, Perm, Shuffled);
      ASSERT_EQ(WriteSmiles(Shuffled), Written) << Smiles << " renumbered";
    }
  }
}

// Aromatic rings written in lower case, the same for every Kekulé structure and atom order.
TEST(Smiles, AromaticFormDoesNotDependOnTheKekuleStructure) {
  const struct {
    std::vector<const char*> Inputs;
    const char* Aromatic;
  } Cases[] = {
      {{"C1=CC=CC=C1", "c1ccccc1"}, "c1ccccc1"},
      {{"c1ccc2cc(C)ccc2c1", "Cc1ccc2ccccc2c1", "CC1=CC2=CC=CC=C2C=C1", "CC1=CC=C2C=CC=CC2=C1"}, nullptr},
      {{"c1cc[nH]c1", "N1C=CC=C1"}, "c1cc[nH]c1"},
      {{"O=c1cc[nH]cc1"}, nullptr},
      {{"C1=CC(=O)C=CC1=O", "O=C1C=CC(=O)C=C1"}, nullptr},  // a quinone: no aromatic ring
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Inputs[0]);
    std::string First;
    for (const char* In : C.Inputs) {
      SCOPED_TRACE(In);
      TCTab T(nullptr);
      TSmilesError E;
      ASSERT_TRUE(ReadSmiles(In, T, E)) << E.Message;
      const std::string W = WriteSmiles(T);
      if (First.empty()) First = W;
      EXPECT_EQ(W, First);
      if (std::string_view(C.Inputs[0]).starts_with("C1=CC(=O)")) {
        EXPECT_EQ(std::count_if(W.begin(), W.end(), [](char Ch) { return Ch >= 'a' && Ch <= 'z'; }), 0) << W;
      }
      if (C.Aromatic != nullptr) {
        EXPECT_EQ(W, C.Aromatic);
      }
    }
  }
}

// Every Kekulé structure of T, up to Limit, passed to Use as bond types: the double bonds
// between atoms that have one double bond each (and whose partner has one) paired anew in
// every way the bonds between such atoms allow.
void ForEachKekuleStructure(const TCTab& T, int32_t Limit,
                            const std::function<void(const std::function<uint8_t(int32_t, int32_t)>&)>& Use) {
  const int32_t N = T.NAtoms;
  const auto Doubles = [&](int32_t A, int32_t& Partner) {
    int32_t Count = 0;
    for (int32_t J = 1; J <= N; ++J)
      if (J != A && T.CheckConnect(A, J) == btDouble) {
        ++Count;
        Partner = J;
      }
    return Count;
  };
  std::vector<uint8_t> Movable(std::size_t(N + 1), 0);
  for (int32_t A = 1; A <= N; ++A) {
    int32_t P = 0, Q = 0;
    Movable[std::size_t(A)] = Doubles(A, P) == 1 && Doubles(P, Q) == 1;
  }
  std::vector<int32_t> Mate(std::size_t(N + 1), 0);
  int32_t Found = 0;
  const auto Pair = [&](auto& Self) -> void {
    if (Found >= Limit) return;
    int32_t A = 1;
    while (A <= N && (!Movable[std::size_t(A)] || Mate[std::size_t(A)] != 0)) ++A;
    if (A > N) {
      ++Found;
      Use([&](int32_t I, int32_t J) {
        if (!Movable[std::size_t(I)] || !Movable[std::size_t(J)]) return T.CheckConnect(I, J);
        return Mate[std::size_t(I)] == J ? btDouble : btSingle;
      });
      return;
    }
    for (int32_t B = 1; B <= N; ++B) {
      const uint8_t Type = T.CheckConnect(A, B);
      if (B == A || !Movable[std::size_t(B)] || Mate[std::size_t(B)] != 0 || (Type != btSingle && Type != btDouble))
        continue;
      Mate[std::size_t(A)] = B;
      Mate[std::size_t(B)] = A;
      Self(Self);
      Mate[std::size_t(A)] = Mate[std::size_t(B)] = 0;
    }
  };
  Pair(Pair);
}

// The aromatic atoms of a SMILES: lower-case symbols, in brackets or not.
int32_t LowerCaseAtoms(std::string_view Smiles) {
  int32_t Count = 0;
  for (std::size_t K = 0; K < Smiles.size(); ++K) {
    if (Smiles[K] == '[') {
      K = Smiles.find_first_not_of("0123456789", K + 1);
      Count += std::islower(static_cast<unsigned char>(Smiles[K])) != 0;
      K = Smiles.find(']', K);
    } else {
      Count += std::string_view("bcnops").find(Smiles[K]) != std::string_view::npos;
    }
  }
  return Count;
}

// Fused and strained ring systems: whichever Kekulé structure the table holds (each one, and
// the aromatic bond type of a molfile), and however its atoms are numbered, the strings are the
// same and read back to themselves, and the aromatic atoms are those RDKit (2022.09) finds.
// The first case was found by the fuzzer: perceiving aromatic rings from the double bonds the
// table held gave another string for the string's own reading.
TEST(Smiles, FusedSystemsGiveOneStringForEveryKekuleStructure) {
  const struct {
    const char* Smiles;
    int32_t RDKitAromatic;  // -1: RDKit refuses the input
  } Cases[] = {
      {"CCn1CncC1n1:cc0:cc1c0:c0c1:c0:cc1c10:ccc1c0c1:c0:cc1c10:cc1", -1},
      {"c1ccc2cccc2cc1", 10},                         // azulene: aromatic as a whole
      {"c1ccn2cccc2c1", 9},                           // indolizine
      {"c1ccn2nnnc2c1", 9},                           // tetrazolo[1,5-a]pyridine
      {"C1=CC2=C3C=CC=CC3=C2C=C1", 12},               // biphenylene, held with a quinoid core
      {"O=C1C=CC(=O)c2ccccc21", 6},                   // 1,4-naphthoquinone: the quinone ring is not
      {"O=C1C=CC(=Nc2ccc(O)c3ncccc23)c2cccnc21", 16}, // nor a quinone imine's
      {"O=c1oc(=O)c2cc3c(=O)oc(=O)c3cc12", 12},       // pyromellitic dianhydride: all three rings
      {"c1cc2cc3ccc(cc4ccc(cc5ccc(cc1n2)[nH]5)n4)[nH]3", 20},  // porphine
      {"Cc1cc2nc3c(=O)[nH]c(=O)nc-3n(C)c2cc1C", 14},  // an isoalloxazine
      {"O=c1cccccc1", 7},                             // tropone
      {"C=C1C=CC=CC=C1", 0},                          // heptafulvene
      {"c1ccc2c(c1)C=C2", 6},                         // benzocyclobutadiene
      {"c1ccc2c(c1)c1cccc3cccc2c31", 16},             // fluoranthene
      {"c1cc2ccc3ccc4ccc5ccc6ccc1c1c2c3c4c5c61", 24}, // coronene
  };
  std::mt19937 Random(11);
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Smiles);
    TCTab T(nullptr), Other(nullptr), Back(nullptr);
    TSmilesError E;
    ASSERT_TRUE(ReadSmiles(C.Smiles, T, E)) << E.Message;
    const std::string Aromatic = WriteSmiles(T), Kekule = WriteSmiles(T, sfKekule);
    if (C.RDKitAromatic >= 0) {
      EXPECT_EQ(LowerCaseAtoms(Aromatic), C.RDKitAromatic) << Aromatic;
    }
    for (const std::string& W : {Aromatic, Kekule}) {
      ASSERT_TRUE(ReadSmiles(W, Back, E)) << W << ": " << E.Message;
      EXPECT_EQ(Back.CalcMissingH(), T.CalcMissingH()) << W;
      EXPECT_EQ(WriteSmiles(Back), Aromatic) << W;
      EXPECT_EQ(WriteSmiles(Back, sfKekule), Kekule) << W;
    }
    std::vector<int32_t> Perm(std::size_t(T.NAtoms));
    std::iota(Perm.begin(), Perm.end(), 0);
    int32_t Structures = 0;
    // Bonds whose order differs between Kekulé structures, as a molfile's aromatic bonds.
    std::vector<uint8_t> Varies(std::size_t((T.NAtoms + 1) * (T.NAtoms + 1)), 0);
    ForEachKekuleStructure(T, 500, [&](const auto& Type) {
      ++Structures;
      std::shuffle(Perm.begin(), Perm.end(), Random);
      Renumbered(T, Perm, Other, Type);
      EXPECT_EQ(WriteSmiles(Other), Aromatic) << "Kekulé structure " << Structures;
      EXPECT_EQ(WriteSmiles(Other, sfKekule), Kekule) << "Kekulé structure " << Structures;
      for (int32_t I = 1; I <= T.NAtoms; ++I)
        for (int32_t J = 1; J <= T.NAtoms; ++J)
          if (T.CheckConnect(I, J) != 0 && Type(std::min(I, J), std::max(I, J)) != T.CheckConnect(I, J))
            Varies[std::size_t(I * (T.NAtoms + 1) + J)] = 1;
    });
    EXPECT_GE(Structures, 1);
    std::iota(Perm.begin(), Perm.end(), 0);
    Renumbered(T, Perm, Other, [&](int32_t I, int32_t J) {
      return Varies[std::size_t(I * (T.NAtoms + 1) + J)] ? btAromatic : T.CheckConnect(I, J);
    });
    ASSERT_EQ(Other.CalcMissingH(), T.CalcMissingH());
    EXPECT_EQ(WriteSmiles(Other), Aromatic) << "aromatic bond type";
    EXPECT_EQ(WriteSmiles(Other, sfKekule), Kekule) << "aromatic bond type";
  }
}

// A ring whose double bond goes to a ring that is not aromatic (found by the fuzzer) is not
// taken for aromatic on that bond's account: both forms read back.
TEST(Smiles, DoubleBondsOutOfAromaticRingsReadBack) {
  const char* In =
      "O=C1C(=C(c2cc=C1C(=C(c2ccc(O)c(SO)c2)c2ccccc2C(=O)O)C=C1SSSSSSc(O)c(SO)c2)c2ccccc2C(=O)O)C=C1SSSSSSS(=O)O";
  TCTab T(nullptr), Back(nullptr);
  TSmilesError E;
  ASSERT_TRUE(ReadSmiles(In, T, E)) << E.Message;
  for (const TSmilesForm Form : {sfAromatic, sfKekule}) {
    const std::string W = WriteSmiles(T, Form);
    ASSERT_TRUE(ReadSmiles(W, Back, E)) << W << ": " << E.Message;
    EXPECT_EQ(Back.CalcMissingH(), T.CalcMissingH()) << W;
    EXPECT_EQ(WriteSmiles(Back, Form), W);
  }
}

TEST(Smiles, AtomsBondsAndWhatIsDropped) {
  TCTab T(nullptr);
  TSmilesError E;
  // Pyrrole: the [nH] keeps two single bonds; the carbons alternate.
  ASSERT_TRUE(ReadSmiles("c1cc[nH]c1", T, E)) << E.Message;
  EXPECT_EQ(T.NAtoms, 5);
  EXPECT_EQ(T.CheckConnect(4, 3), btSingle);
  EXPECT_EQ(T.CheckConnect(4, 5), btSingle);
  EXPECT_EQ(T.CheckConnect(1, 2) + T.CheckConnect(2, 3), btSingle + btDouble);
  EXPECT_EQ(T.NrHAtoms(4), 1);
  // Isotopes, charges, two-digit ring numbers, dots and explicit hydrogen atoms.
  ASSERT_TRUE(ReadSmiles("[13CH3][NH3+].C%12CC%12.[2H]Cl", T, E)) << E.Message;
  EXPECT_EQ(T.NAtoms, 7);
  EXPECT_EQ(T.AtWeight(1), 13);
  EXPECT_EQ(T.AtCharge(2), 1);
  EXPECT_EQ(T.CheckConnect(3, 5), btSingle);
  EXPECT_EQ(T.AtNum(6), 1);
  EXPECT_EQ(T.AtWeight(6), 2);
  EXPECT_EQ(T.CheckConnect(6, 7), btSingle);
  EXPECT_TRUE(E.Warnings.empty());
  // Stereo marks and atom classes are read, dropped and reported.
  ASSERT_TRUE(ReadSmiles("F/C=C\\F.N[C@@H](C)C(=O)O.[CH4:7]", T, E)) << E.Message;
  EXPECT_EQ(T.CheckConnect(2, 3), btDouble);
  ASSERT_EQ(E.Warnings.size(), 4u);
  EXPECT_EQ(E.Warnings[2], "chirality \"@@\" dropped (the table holds no stereo) at position 12");
}

TEST(Smiles, ErrorsNameTheirKindAndPosition) {
  const struct {
    const char* Text;
    TSmilesErrorKind Kind;
    int32_t Position;
  } Cases[] = {
      {"", sekEmpty, 0},
      {"C1CC", sekUnclosedRing, 2},
      {"CC(C", sekBranch, 3},
      {"CC)C", sekBranch, 3},
      {"C()C", sekBranch, 3},
      {"CXC", sekUnknownElement, 2},
      {"C[Xx]", sekUnknownElement, 3},
      {"C[C+16]", sekBadCharge, 4},
      {"[0C]", sekBadIsotope, 2},
      {"[300C]", sekBadIsotope, 2},
      {"C[CH4", sekBracket, 2},
      {"C11", sekRingBond, 3},
      {"C12CC12", sekRingBond, 7},
      {"C=1CC-1", sekRingBond, 7},
      {"C$C", sekBond, 2},
      {"CC=", sekBond, 3},
      {"c1cccc1", sekKekule, 6},
      {"[CH2]C", sekValence, 1},
      {"C(C)(C)(C)(C)C", sekValence, 1},
      {"*C", sekUnknownElement, 1},
      {"C..C", sekSyntax, 3},
      {"C%1C", sekRingBond, 2},
  };
  for (const auto& K : Cases) {
    SCOPED_TRACE(K.Text);
    TCTab T(nullptr);
    TSmilesError Ok;
    ASSERT_TRUE(ReadSmiles("CCO", T, Ok));
    TSmilesError E;
    EXPECT_FALSE(ReadSmiles(K.Text, T, E));
    EXPECT_EQ(E.Kind, K.Kind) << E.Message;
    EXPECT_EQ(E.Position, K.Position) << E.Message;
    if (K.Position > 0) {
      EXPECT_NE(E.Message.find("position " + std::to_string(K.Position)), std::string::npos) << E.Message;
    }
    // The table is as it was.
    EXPECT_EQ(T.NAtoms, 3);
    EXPECT_EQ(T.AtNum(3), 8);
  }
  // Limits of the table: 64 atoms, eleven bonds on one atom.
  TCTab T(nullptr);
  TSmilesError E;
  EXPECT_FALSE(ReadSmiles(std::string(64, 'C'), T, E));
  EXPECT_EQ(E.Kind, sekTooManyAtoms);
  EXPECT_EQ(E.Position, 64);
  EXPECT_TRUE(ReadSmiles(std::string(63, 'C'), T, E)) << E.Message;
  EXPECT_FALSE(ReadSmiles("[S](F)(F)(F)(F)(F)(F)(F)(F)(F)(F)F", T, E));
  EXPECT_EQ(E.Kind, sekTooManyBonds);
}

} // namespace
} // namespace zef

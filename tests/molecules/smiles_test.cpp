// ReadSmiles: drug-like molecules and hard cases read as RDKit reads them (formula, charge and
// hydrogens from data/molecules/smiles_reference.txt, made by scripts/gen_smiles_fixture.py),
// kekulized aromatics, what is kept and dropped, and every kind of error with its position.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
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

// The table with its atoms renumbered: atom I goes to Perm[I - 1] + 1.
void Renumbered(const TCTab& T, const std::vector<int32_t>& Perm, TCTab& Out) {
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
      if (const uint8_t Type = T.CheckConnect(I, J))
        Out.MakeConnection(Perm[std::size_t(I - 1)] + 1, Perm[std::size_t(J - 1)] + 1, Type);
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

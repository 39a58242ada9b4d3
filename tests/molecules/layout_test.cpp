// Compute2DCoords: the bounds every drawing keeps (no atoms closer than half a bond, bonds
// within 10 % of their mean) over the reference molecules, the shapes of rings and chains, and
// what the call leaves alone. TChemGraph lays out a structure read without coordinates.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "ZEF_ChemGrph.h"
#include "ZEF_cstruct.h"
#include "controls/forms.h"
#include "graphics/fonts.h"
#include "host/headless.h"

namespace zef {
namespace {

// A table read from Smiles and laid out with the bond length given.
std::unique_ptr<TCTab> Laid(const std::string& Smiles, double BondLength = 1.0) {
  auto T = std::make_unique<TCTab>(nullptr);
  TSmilesError Error;
  EXPECT_TRUE(ReadSmiles(Smiles, *T, Error)) << Smiles << ": " << Error.Message;
  T->Compute2DCoords(BondLength);
  return T;
}

double Distance(const TCTab& T, int32_t A, int32_t B) {
  return std::hypot(T.AtCoords(A, 1) - T.AtCoords(B, 1), T.AtCoords(A, 2) - T.AtCoords(B, 2));
}

// The angle at B between the bonds to A and C, in degrees.
double Angle(const TCTab& T, int32_t A, int32_t B, int32_t C) {
  const double X1 = T.AtCoords(A, 1) - T.AtCoords(B, 1), Y1 = T.AtCoords(A, 2) - T.AtCoords(B, 2);
  const double X2 = T.AtCoords(C, 1) - T.AtCoords(B, 1), Y2 = T.AtCoords(C, 2) - T.AtCoords(B, 2);
  return std::acos(std::clamp((X1 * X2 + Y1 * Y2) / std::hypot(X1, Y1) / std::hypot(X2, Y2), -1.0, 1.0)) *
         180 / 3.14159265358979;
}

struct TBounds {
  double MinSeparation = 1e9;  // closest unbonded pair, in mean bond lengths
  double Spread = 0;           // largest |bond / mean - 1|
  double Mean = 0;
};

TBounds Measure(const TCTab& T) {
  TBounds B;
  double Sum = 0;
  int32_t Bonds = 0;
  for (int32_t I = 1; I <= T.NAtoms; ++I)
    for (int32_t J = I + 1; J <= T.NAtoms; ++J)
      if (T.CheckConnect(I, J)) {
        Sum += Distance(T, I, J);
        ++Bonds;
      }
  B.Mean = Bonds ? Sum / Bonds : 0;
  for (int32_t I = 1; I <= T.NAtoms; ++I)
    for (int32_t J = I + 1; J <= T.NAtoms; ++J) {
      const double D = Distance(T, I, J) / B.Mean;
      if (T.CheckConnect(I, J)) B.Spread = std::max(B.Spread, std::abs(D - 1));
      else B.MinSeparation = std::min(B.MinSeparation, D);
    }
  return B;
}

// Structures that cannot be drawn in the plane with even bonds and no clash, or that the layout
// does not yet manage.
const std::set<std::string> kKnownOutOfBounds = {
    // bicyclo[1.1.1]pentane: three one-atom bridges between two atoms, a cage in the plane
    "C12CC(C1)C2",
    // bicyclo[2.2.2]octanes: a third two-atom bridge across a hexagon meets its corners
    "CCOC(=O)C1C2CCC(CC2)C1C(=O)OCC",
    // metal centres closing four to six chelate rings
    "O=C1C[N+]23CC[N+]45CC(=O)O[Ni]24(O1)(OC(=O)C3)OC(=O)C5",
    "CC1=[O+][Th]234([O+]=C(C)C1)([O+]=C(C)CC(C)=[O+]2)([O+]=C(C)CC(C)=[O+]3)[O+]=C(C)CC(C)=[O+]4",
    "CC1=[O+][Zr]234([O+]=C(C)C1)([O+]=C(C)CC(C)=[O+]2)([O+]=C(C)CC(C)=[O+]3)[O+]=C(C)CC(C)=[O+]4",
    "C[N+]12CCCC1c1ccc[n+](c1)[Ni+2]213([n+]2cccc(c2)C2CCC[N+]21C)[n+]1cccc(c1)C1CCC[N+]13C.N#CS",
    // bridged polycycles
    "CC(=O)OCCC1=CCC2CC1C2(C)C",
    "CC(C)C1CCC2(C)C(CCC3C4(C)CCCC32OC4=O)C1",
    "CCC1(C)CCC2(C)C(CCC3C4(C)CCCC32OC4=O)C1",
    "CC(C)C1=CC23CCC4C(C)(C(=O)O)CCCC4(C)C2CC1C1C(=O)C=CC(=O)C13",
    "CC(=O)OC1CCC2(C)C3(C=CC4(C5C(=O)OC(=O)C53)C3CCC(C(C)=O)C3(C)CC3OC342)C1",
    "CC(=O)OC1CCC2(C)C3=CCC4(C)C(C(C)=O)CCC4C34C=CC2(C1)C1C(=O)OC(=O)C14",
    "CC1(O)CCC2C3CCC4=CC(=O)CCC4(C)C34OC4CC21C",
    "c1ccc2c(c1)CC1C3c4ccccc4C(c4ccccc43)C1C2",
    "O=C1C2=C(C(=O)c3ccccc31)C1c3ccccc3C2c2ccccc21",
};

TEST(Layout, ReferenceMoleculesKeepTheBounds) {
  std::ifstream In(std::string(ZEF_TEST_DATA_DIR) + "/molecules/smiles_reference.txt");
  ASSERT_TRUE(In) << "smiles_reference.txt not found";
  std::string Line;
  int32_t Laid = 0;
  std::vector<std::string> Broken;
  while (std::getline(In, Line)) {
    const std::string Smiles = Line.substr(0, Line.find('\t'));
    TCTab T(nullptr);
    TSmilesError Error;
    if (Smiles.empty() || !ReadSmiles(Smiles, T, Error)) continue;
    T.Compute2DCoords(1.5);
    ++Laid;
    const TBounds B = Measure(T);
    const bool Ok = B.MinSeparation >= 0.5 && B.Spread <= 0.1;
    const bool Known = kKnownOutOfBounds.count(Smiles) > 0;
    if (!Ok && !Known)
      Broken.push_back(Smiles + " (closest " + std::to_string(B.MinSeparation) + ", spread " + std::to_string(B.Spread) + ")");
    if (B.Mean > 0) {
      EXPECT_NEAR(B.Mean, 1.5, 0.15) << Smiles;
    }
  }
  EXPECT_GT(Laid, 3000);
  EXPECT_TRUE(Broken.empty()) << Broken.size() << " layouts out of bounds, the first: " << Broken.front();
}

TEST(Layout, RingsAreRegularPolygonsAndFusedRingsShareTheirBond) {
  // Benzene: six equal bonds, six angles of 120 degrees.
  const auto BenzeneTable = Laid("c1ccccc1");
  const TCTab& Benzene = *BenzeneTable;
  for (int32_t I = 1; I <= 6; ++I) {
    EXPECT_NEAR(Distance(Benzene, I, I % 6 + 1), 1.0, 1e-5);
    EXPECT_NEAR(Angle(Benzene, (I + 4) % 6 + 1, I, I % 6 + 1), 120, 1e-3);
  }
  // Naphthalene and an indole: every ring angle is its polygon's (120 in six-rings, 108 in the
  // five-ring), so the rings are regular and lie on either side of the shared bond.
  for (const char* Smiles : {"c1ccc2ccccc2c1", "c1ccc2[nH]ccc2c1"}) {
    auto Table = Laid(Smiles);
    TCTab& T = *Table;
    RingListType Rings;
    const int32_t NR = T.FindSSSR(Rings);
    ASSERT_EQ(NR, 2);
    for (int32_t R = 1; R <= NR; ++R) {
      const RingType& Ring = Rings.RList[R];
      const double Want = 180.0 * (Ring.RingSize - 2) / Ring.RingSize;
      for (int32_t K = 1; K <= Ring.RingSize; ++K)
        EXPECT_NEAR(Angle(T, Ring.AtList[(K + Ring.RingSize - 2) % Ring.RingSize + 1], Ring.AtList[K],
                          Ring.AtList[K % Ring.RingSize + 1]),
                    Want, 1e-3)
            << Smiles;
    }
    const TBounds B = Measure(T);
    EXPECT_LT(B.Spread, 1e-5) << Smiles;
    EXPECT_GT(B.MinSeparation, 0.99) << Smiles;
  }
  // Spiro[4.5]decane: the rings turn away from each other, the spiro atom between them.
  const auto SpiroTable = Laid("C1CCC2(CC1)CCCC2");
  const TCTab& Spiro = *SpiroTable;
  double C1x = 0, C1y = 0, C2x = 0, C2y = 0;
  for (const int32_t A : {1, 2, 3, 5, 6}) {
    C1x += Spiro.AtCoords(A, 1) / 5;
    C1y += Spiro.AtCoords(A, 2) / 5;
  }
  for (const int32_t A : {7, 8, 9, 10}) {
    C2x += Spiro.AtCoords(A, 1) / 4;
    C2y += Spiro.AtCoords(A, 2) / 4;
  }
  const double SpiroX = Spiro.AtCoords(4, 1), SpiroY = Spiro.AtCoords(4, 2);
  const double Turn = std::atan2(C1y - SpiroY, C1x - SpiroX) - std::atan2(C2y - SpiroY, C2x - SpiroX);
  EXPECT_NEAR(std::abs(std::remainder(Turn, 2 * 3.14159265358979)), 3.14159265358979, 0.05);
}

TEST(Layout, ChainsZigZagAndTripleBondsRunStraight) {
  // Hexane: every angle 120 degrees, every 1-4 pair trans (sqrt 7 bonds apart).
  const auto HexaneTable = Laid("CCCCCC");
  const TCTab& Hexane = *HexaneTable;
  for (int32_t I = 2; I <= 5; ++I) EXPECT_NEAR(Angle(Hexane, I - 1, I, I + 1), 120, 1e-3);
  for (int32_t I = 1; I <= 3; ++I) EXPECT_NEAR(Distance(Hexane, I, I + 3), std::sqrt(7.0), 1e-4);
  // The long axis of a chain lies along x.
  EXPECT_GT(std::abs(Hexane.AtCoords(1, 1) - Hexane.AtCoords(6, 1)), 4.0);
  // 2-butyne, an allene, an azide: straight through the triple bond and the cumulated atoms.
  for (const auto& [Smiles, A, B, C] : std::vector<std::tuple<const char*, int32_t, int32_t, int32_t>>{
           {"CC#CC", 1, 2, 3}, {"CC#CC", 2, 3, 4}, {"CC=C=CC", 2, 3, 4}, {"CN=[N+]=[N-]", 2, 3, 4}}) {
    EXPECT_NEAR(Angle(*Laid(Smiles), A, B, C), 180, 1e-3) << Smiles;
  }
  // A quaternary carbon spreads its partners at right angles.
  const auto NeopentaneTable = Laid("CC(C)(C)C");
  const TCTab& Neopentane = *NeopentaneTable;
  EXPECT_NEAR(Angle(Neopentane, 1, 2, 3), 90, 1e-3);
  EXPECT_NEAR(Angle(Neopentane, 1, 2, 5), 180, 1e-3);
}

TEST(Layout, FragmentsStandApartAndTheCallKeepsWhatIsNotCoordinates) {
  TCTab T(nullptr);
  TSmilesError Error;
  ASSERT_TRUE(ReadSmiles("CC(=O)[O-].[Na+].c1ccccc1", T, Error));
  T.SetAtFlag(2, 7);
  TCTab Before(nullptr);
  Before.CopyFrom(T);
  int32_t Changes = 0;
  T.OnChange = [&](TObject*) { ++Changes; };
  T.Compute2DCoords(2.0);
  EXPECT_EQ(Changes, 1);
  // Only x and y changed (z stays 0); flags, bonds, charges are as they were.
  EXPECT_EQ(T.CompareWith(Before) & ~uint16_t(0x0600), 0);
  // Each fragment's box lies to the right of the one before, at least a bond length apart.
  const auto Box = [&](std::initializer_list<int32_t> Atoms) {
    double Lo = 1e9, Hi = -1e9;
    for (const int32_t A : Atoms) {
      Lo = std::min(Lo, T.AtCoords(A, 1));
      Hi = std::max(Hi, T.AtCoords(A, 1));
    }
    return std::pair{Lo, Hi};
  };
  const auto Acetate = Box({1, 2, 3, 4}), Sodium = Box({5}), Benzene = Box({6, 7, 8, 9, 10, 11});
  EXPECT_GE(Sodium.first - Acetate.second, 2.0 - 1e-4);
  EXPECT_GE(Benzene.first - Sodium.second, 2.0 - 1e-4);
  const TBounds B = Measure(T);
  EXPECT_NEAR(B.Mean, 2.0, 1e-4);
  EXPECT_GE(B.MinSeparation, 0.5);
  // A bond length that is no length changes nothing.
  TCTab Again(nullptr);
  Again.CopyFrom(T);
  for (const double Bad : {0.0, -1.0, std::nan("")}) {
    T.Compute2DCoords(Bad);
    EXPECT_EQ(T.CompareWith(Again), 0);
  }
  // An empty table and a lone atom are no fault.
  TCTab Empty(nullptr);
  Empty.Compute2DCoords();
  EXPECT_EQ(Laid("[Na+]")->AtCoords(1, 1), 0.0);
}

TEST(Layout, ChemGraphDrawsASmilesStructureAtOnce) {
  SetFontEngine(BuiltinFontEngine());
  THeadlessHost Host;
  SetHost(&Host);
  {
    TForm Form(nullptr);
    Form.SetBounds(0, 0, 240, 200);
    auto* Graph = new TChemGraph(&Form);
    Graph->SetParent(&Form);
    Graph->SetBounds(0, 0, 240, 200);
    TSmilesError Error;
    ASSERT_TRUE(ReadSmiles("CC(=O)Oc1ccccc1C(=O)O", Graph->Structure, Error));
    EXPECT_TRUE(Graph->Structure.CoordinatesPresent());
    EXPECT_GE(Measure(Graph->Structure).MinSeparation, 0.5);
    EXPECT_GT(Graph->Transform().Scale, 0.0);
    // Without AutoLayout the table keeps what it was given.
    Graph->SetAutoLayout(false);
    ASSERT_TRUE(ReadSmiles("c1ccncc1", Graph->Structure, Error));
    EXPECT_FALSE(Graph->Structure.CoordinatesPresent());
    Graph->SetAutoLayout(true);
    EXPECT_TRUE(Graph->Structure.CoordinatesPresent());
  }
  SetHost(nullptr);
}

} // namespace
} // namespace zef

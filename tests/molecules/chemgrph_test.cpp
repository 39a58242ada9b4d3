// TChemGraph: labels, the drawing of known layouts (orientation, bond ends, multiple bonds,
// label colours), mouse tracking, ring and chain under a point, the layout relaxation, and
// robustness on degenerate input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "ZEF_ChemGrph.h"
#include "controls/forms.h"
#include "graphics/fonts.h"
#include "host/headless.h"
#include "molecule_builder.h"
#include "rtl/textfile.h"
#include "support/ratio_pictures.h"
#include "support/temp_dir.h"

using namespace zef;
using zef::test::BuildMolecule;

namespace {

constexpr TColor Paper = 0xFFFFFF;
constexpr TColor Ink = 0x000080;

// Places the atoms of Tab at the given (x, y) pairs.
void Place(TCTab& Tab, const std::vector<std::pair<double, double>>& XY) {
  for (std::size_t I = 0; I < XY.size(); ++I) {
    Tab.SetAtCoords(int32_t(I) + 1, 1, XY[I].first);
    Tab.SetAtCoords(int32_t(I) + 1, 2, XY[I].second);
  }
}

class ChemGraphTest : public ::testing::Test {
protected:
  void SetUp() override {
    SetFontEngine(BuiltinFontEngine());
    SetHost(&Host);
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(0, 0, 216, 216);
    Graph = new TChemGraph(Form.get());
    Graph->SetParent(Form.get());
    Graph->SetBounds(0, 0, 216, 216);
    Graph->SetFrameStyle(fsNone);
    Graph->SetColorBkg(Paper);
    Graph->SetMaxBondLeng(0);
  }
  void TearDown() override {
    Form.reset();
    SetHost(nullptr);
  }
  TColor Pixel(int32_t X, int32_t Y) {
    Host.PaintTo(*Form, Picture);
    return Picture.GetPixel(X, Y);
  }
  // Whether any pixel of colour C lies in the rectangle.
  bool AnyIn(TColor C, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
    Host.PaintTo(*Form, Picture);
    for (int32_t Y = Y1; Y < Y2; ++Y)
      for (int32_t X = X1; X < X2; ++X)
        if (Picture.GetPixel(X, Y) == C) return true;
    return false;
  }

  THeadlessHost Host;
  std::unique_ptr<TForm> Form;
  TChemGraph* Graph = nullptr;
  TBitmap Picture;
};

TEST(ChemGraphLabels, HydrogensAndChargesByElementAndBondOrders) {
  struct Case {
    const char* Atoms;
    const char* Bonds;
    int32_t At;
    const char* Label;
  };
  const Case Cases[] = {
      {"N C", "1-2", 1, "NH2"},   {"N+", "", 1, "NH4+"},     {"O- C", "1-2", 1, "O-"},
      {"C C", "1=2", 1, "C"},     {"O C", "1-2", 1, "OH"},   {"O C", "1=2", 1, "O"},
      {"N C", "1#2", 1, "N"},     {"N+ C*4", "1-2 1-3 1-4 1-5", 1, "N+"},
      {"S C C", "2-1-3", 1, "S"}, {"P", "", 1, "PH3"},       {"Cl- ", "", 1, "Cl-"},
      {"Na+", "", 1, "Na+"},      {"O+ C", "1=2", 1, "OH+"}, {"N- C", "1-2", 1, "NH-"},
  };
  for (const Case& C : Cases) {
    TChemGraph G(nullptr);
    BuildMolecule(G.Structure, C.Atoms, C.Bonds);
    std::string Text;
    EXPECT_EQ(G.ConstructElemSymb(C.At, Text), int32_t(std::string(C.Label).size())) << C.Atoms;
    EXPECT_EQ(Text, C.Label) << C.Atoms << " " << C.Bonds;
  }
  // A carbon with charge +2 shows no sign.
  TChemGraph G(nullptr);
  BuildMolecule(G.Structure, "C", "");
  G.Structure.SetCharge(1, 2);
  std::string Text;
  G.ConstructElemSymb(1, Text);
  EXPECT_EQ(Text, "C");
}

TEST(ChemGraphAttributes, ColourAndStyleBits) {
  TChemGraph G(nullptr);
  BuildMolecule(G.Structure, "C O", "1-2");
  EXPECT_EQ(G.Structure.AtomEntries(1).AtDispAtb, NoAtomColor);
  G.SetAtVisAttrib(1, 5);  // bold and italic
  G.SetAtColor(1, 0xFF00FF12);
  EXPECT_EQ(G.AtColor(1), 0x300FF12u);
  EXPECT_EQ(G.AtVisAttrib(1), 5);
  EXPECT_EQ(G.Structure.AtomEntries(1).AtDispAtb, 0x5300FF12u);  // bit 31 cleared
  G.SetAtVisAttrib(1, 8);  // bit 31: the atom loses its own colour
  EXPECT_EQ(G.Structure.AtomEntries(1).AtDispAtb, 0x8300FF12u);
  EXPECT_EQ(G.AtVisAttrib(1), 0);
  for (int32_t Out : {0, 3, -1}) {
    G.SetAtColor(Out, 0x123);
    G.SetAtVisAttrib(Out, 1);
    EXPECT_EQ(G.AtColor(Out), 0u);
    EXPECT_EQ(G.AtVisAttrib(Out), 0);
  }
}

// Three atoms: 1 at the origin, 2 to the right of it, 3 above it (molfile y points up). The
// fit puts them at (8, 208), (208, 208) and (8, 8).
TEST_F(ChemGraphTest, DrawsKnownLayoutTheRightWayUp) {
  Graph->SetAutoLayout(false);  // the atoms are placed here, one coordinate at a time
  BuildMolecule(Graph->Structure, "C C C", "1-2 1-3");
  Place(Graph->Structure, {{0, 0}, {100, 0}, {0, 100}});
  EXPECT_EQ(Graph->Transform().Scale, 2.0);
  EXPECT_EQ(Graph->StructureToCanvas(0, 100), (TPoint{8, 8}));
  EXPECT_EQ(Pixel(108, 208), Ink);  // bond 1-2 along the bottom
  EXPECT_EQ(Pixel(8, 108), Ink);    // bond 1-3 up the left side
  EXPECT_EQ(Pixel(108, 8), Paper);  // a mirrored drawing would put bond 1-2 here
  EXPECT_FALSE(AnyIn(Ink, 20, 20, 200, 200));

  // A double bond: two lines 2 pixels either side of the axis, none on it.
  Graph->Structure.MakeConnection(1, 2, btDouble);
  Graph->Structure.Changed();
  EXPECT_EQ(Pixel(108, 206), Ink);
  EXPECT_EQ(Pixel(108, 210), Ink);
  EXPECT_EQ(Pixel(108, 208), Paper);
  // Triple: the axis and 3 pixels either side; aromatic: dashed, so gaps along the axis.
  Graph->Structure.MakeConnection(1, 2, btTriple);
  Graph->Structure.Changed();
  EXPECT_EQ(Pixel(108, 205), Ink);
  EXPECT_EQ(Pixel(108, 208), Ink);
  EXPECT_EQ(Pixel(108, 211), Ink);
  Graph->Structure.MakeConnection(1, 2, btAromatic);
  Graph->Structure.Changed();
  int32_t Gaps = 0;
  for (int32_t X = 20; X < 190; ++X) Gaps += Pixel(X, 208) == Paper;
  EXPECT_GT(Gaps, 20);
  EXPECT_LT(Gaps, 150);
}

// Atom 2 becomes an oxygen: its label ("OH", coloured) sits on the atom and the bond stops at
// the label box, half-width 2 g with g = 20 div 2 + 1 at the largest font size.
TEST_F(ChemGraphTest, LabelsInTheirColourAndBondsShortenedToThem) {
  constexpr TColor Red = 0x0000FF;
  BuildMolecule(Graph->Structure, "C O C", "1-2 1-3");
  Place(Graph->Structure, {{0, 0}, {100, 0}, {0, 100}});
  Graph->SetAtColor(2, Red);
  Graph->SetDisplayMode(dmSkeleton);
  EXPECT_FALSE(AnyIn(Red, 0, 0, 216, 216));  // skeleton: no label for a bonded, neutral atom
  EXPECT_EQ(Pixel(207, 208), Ink);
  Graph->SetDisplayMode(dmHeteroOnly);
  EXPECT_TRUE(AnyIn(Red, 190, 196, 216, 216));
  EXPECT_FALSE(AnyIn(Red, 0, 0, 190, 196));
  EXPECT_EQ(Pixel(185, 208), Ink);    // the last pixel of the shortened bond
  EXPECT_NE(Pixel(186, 208), Ink);  // 208 - 2 * 11
  // Inverse: the label box is filled with the atom's colour.
  Graph->SetAtVisAttrib(2, 2);
  int32_t Filled = 0;
  Host.PaintTo(*Form, Picture);
  for (int32_t Y = 196; Y < 216; ++Y)
    for (int32_t X = 190; X < 216; ++X) Filled += Picture.GetPixel(X, Y) == Red;
  EXPECT_GT(Filled, 100);
  // Numbers: every atom labelled by its index, in the structure colour when it has none.
  Graph->SetAtVisAttrib(2, 8);
  Graph->SetDisplayMode(dmNumbers);
  EXPECT_TRUE(AnyIn(Ink, 190, 196, 216, 216));
  EXPECT_FALSE(AnyIn(Red, 0, 0, 216, 216));
}

TEST_F(ChemGraphTest, FreshControlSaysNoStructureAndKeepsAFrame) {
  Graph->SetFrameStyle(fsRaised);
  EXPECT_TRUE(AnyIn(Ink, 60, 90, 160, 126));
  EXPECT_FALSE(AnyIn(Ink, 0, 0, 216, 80));
  EXPECT_EQ(Pixel(1, 100), 0xFFFFFFu);  // raised: light left edge
  EXPECT_EQ(Pixel(215, 100), 0u);       // dark right edge
}

TEST_F(ChemGraphTest, MouseReportsNearestAtomInStructureCoordinates) {
  BuildMolecule(Graph->Structure, "C C C", "1-2 1-3");
  Place(Graph->Structure, {{0, 0}, {100, 0}, {0, 100}});
  Host.PaintTo(*Form, Picture);
  int32_t Atom = -1;
  double Dist = -1, X = 0, Y = 0;
  int32_t Moves = 0;
  Graph->OnMouseMove = [&](TObject*, TShiftState, int32_t, int32_t) { ++Moves; };
  Graph->OnMoveOverStruct = [&](TObject*, int32_t A, double D, TShiftState, double x, double y) {
    Atom = A;
    Dist = D;
    X = x;
    Y = y;
  };
  Host.MouseMove(*Form, 12, 14);
  EXPECT_EQ(Moves, 1);
  EXPECT_EQ(Atom, 3);
  EXPECT_DOUBLE_EQ(X, 2.0);
  EXPECT_DOUBLE_EQ(Y, 97.0);
  EXPECT_NEAR(Dist, std::hypot(2.0, 3.0), 1e-9);
  Host.MouseMove(*Form, 200, 200);
  EXPECT_EQ(Atom, 2);
}

// Nothing crashes, hangs or divides by zero on degenerate structures or control sizes; a
// lone atom sits at the centre with its label.
TEST_F(ChemGraphTest, DegenerateInputPaintsSafely) {
  const double NaN = std::numeric_limits<double>::quiet_NaN();
  BuildMolecule(Graph->Structure, "N", "");
  Host.PaintTo(*Form, Picture);
  EXPECT_TRUE(AnyIn(Ink, 96, 96, 120, 120));
  EXPECT_EQ(Graph->StructureToCanvas(0, 0), (TPoint{108, 108}));

  BuildMolecule(Graph->Structure, "C C C O", "1-2-3-4");
  Place(Graph->Structure, {{5, 5}, {5, 5}, {5, 5}, {5, 5}});  // all at one point
  Host.PaintTo(*Form, Picture);
  Graph->Structure.SetAtCoords(2, 1, NaN);
  Graph->Structure.SetAtCoords(3, 2, std::numeric_limits<double>::infinity());
  Host.PaintTo(*Form, Picture);
  Host.MouseMove(*Form, 50, 50);
  for (int32_t Size : {0, 1, 16, 17}) {
    Graph->SetBounds(0, 0, Size, Size);
    Host.PaintTo(*Form, Picture);
    Host.MouseMove(*Form, 0, 0);
    EXPECT_GT(Graph->Transform().Scale, 0) << Size;
  }
  TBitmap Box(50, 50);
  Graph->ShowMoleculeInABox(Box.Canvas(), dmAllAtoms, 40, 40, 10, 10, 0);  // corners swapped
  EXPECT_EQ(Box.Canvas().Font().Name(), "Courier New");
  RingType Ring;
  Graph->FindRingNextToCursor(float(NaN), 0, Ring);
  EXPECT_EQ(Ring.RingSize, 0);
  AtListType Chain;
  EXPECT_GE(Graph->FindChainNexttoCursor(0, 0, Chain), 1);
  Graph->Structure.Clear();
  EXPECT_EQ(Graph->FindChainNexttoCursor(0, 0, Chain), 1);
  EXPECT_EQ(Chain.AtList[1], 0);
  Graph->FindRingNextToCursor(0, 0, Ring);
  EXPECT_EQ(Ring.RingSize, 0);
  Graph->OptimizeMolShape(30);
  EXPECT_EQ(Graph->Structure.NAtoms, 0);
}

TEST(ChemGraphShowInBox, FitsIntoTheBox) {
  TChemGraph G(nullptr);
  BuildMolecule(G.Structure, "C C", "1-2");
  Place(G.Structure, {{0, 0}, {10, 10}});
  TBitmap Bmp(200, 100);
  Bmp.Canvas().Brush().SetColor(Paper);
  Bmp.Canvas().FillRect(Rect(0, 0, 200, 100));
  G.ShowMoleculeInABox(Bmp.Canvas(), dmSkeleton, 100, 0, 200, 100, 0);
  // Scale 10: atom 1 at (100, 100), atom 2 at (200, 0); the bond runs up to the right.
  EXPECT_DOUBLE_EQ(G.Transform().Scale, 10.0);
  EXPECT_EQ(Bmp.GetPixel(150, 50), Ink);
  EXPECT_EQ(Bmp.GetPixel(120, 80), Ink);
  EXPECT_EQ(Bmp.GetPixel(120, 20), Paper);
  EXPECT_EQ(Bmp.Canvas().Font().Size(), 20);
}

// The ring nearest to a point, on naphthalene read from its molfile: the point at the middle
// of either ring finds that ring, and a point at the shared bond one of the two.
TEST(ChemGraphSearch, RingNextToCursor) {
  TChemGraph G(nullptr);
  TTextFile F;
  AssignFile(F, std::string(ZEF_TEST_DATA_DIR) + "/molecules/naphthalene.mol");
  Reset(F);
  ASSERT_TRUE(G.Structure.ReadFromMDLMolFile(F));
  CloseFile(F);
  RingListType SSSR;
  ASSERT_EQ(G.Structure.FindSSSR(SSSR), 2);
  for (int32_t R = 1; R <= 2; ++R) {
    const RingType& Want = SSSR.RList[R];
    double x = 0, y = 0;
    for (int32_t K = 1; K <= Want.RingSize; ++K) {
      x += G.Structure.AtCoords(Want.AtList[K], 1) / Want.RingSize;
      y += G.Structure.AtCoords(Want.AtList[K], 2) / Want.RingSize;
    }
    RingType Got;
    G.FindRingNextToCursor(float(x), float(y), Got);
    ASSERT_EQ(Got.RingSize, 6);
    std::set<int32_t> A, B;
    for (int32_t K = 1; K <= 6; ++K) {
      A.insert(Want.AtList[K]);
      B.insert(Got.AtList[K]);
    }
    EXPECT_EQ(A, B) << "ring " << R;
  }
  // Far from any ring atom of a chain-only structure: nothing.
  BuildMolecule(G.Structure, "C C C", "1-2-3");
  RingType Got;
  G.FindRingNextToCursor(0, 0, Got);
  EXPECT_EQ(Got.RingSize, 0);
}

TEST(ChemGraphSearch, ChainNextToCursor) {
  TChemGraph G(nullptr);
  AtListType Chain;
  // A straight chain numbered from right to left: listed from the left end.
  BuildMolecule(G.Structure, "C*5", "1-2-3-4-5");
  Place(G.Structure, {{40, 0}, {30, 0}, {20, 0}, {10, 0}, {0, 0}});
  ASSERT_EQ(G.FindChainNexttoCursor(21, 1, Chain), 5);
  EXPECT_EQ(Chain.NrAtoms, 5);
  for (int32_t K = 1; K <= 5; ++K) EXPECT_EQ(Chain.AtList[K], 6 - K);

  // A ring of two-bond atoms: every atom once, and the walk ends.
  BuildMolecule(G.Structure, "C*6", "1-2-3-4-5-6-1");
  Place(G.Structure, {{0, 0}, {10, 0}, {15, 8}, {10, 16}, {0, 16}, {-5, 8}});
  ASSERT_EQ(G.FindChainNexttoCursor(0, 0, Chain), 6);
  std::set<int32_t> Seen(&Chain.AtList[1], &Chain.AtList[1] + 6);
  EXPECT_EQ(Seen.size(), 6u);

  // A side chain on a ring: the walk stops at the branching ring atom.
  BuildMolecule(G.Structure, "C*9", "1-2-3-4-5-6-1 1-7-8-9");
  Place(G.Structure, {{0, 0}, {10, 0}, {15, 8}, {10, 16}, {0, 16}, {-5, 8},
                      {-10, -8}, {-20, -8}, {-30, -8}});
  ASSERT_EQ(G.FindChainNexttoCursor(-20, -8, Chain), 4);
  const int32_t Want[] = {9, 8, 7, 1};
  for (int32_t K = 0; K < 4; ++K) EXPECT_EQ(Chain.AtList[K + 1], Want[K]);
}

// The relaxation only ever keeps layouts that score at least as well, ends with bonds close
// to the ideal length (a schedule that grew again would undo the fine steps) and keeps two
// separate fragments inside the starting box grown by the ideal distance.
TEST(ChemGraphRelax, ConvergesAndStaysInTheDrawing) {
  TChemGraph G(nullptr);
  BuildMolecule(G.Structure, "C*4 O", "1-2-3-4 3-5");
  Place(G.Structure, {{0, 0}, {5, 3}, {10, 0}, {12, 6}, {6, -5}});
  const double Before = G.LayoutScore(30);
  G.OptimizeMolShape(30);
  EXPECT_GT(G.LayoutScore(30), Before);
  for (int32_t I = 1; I <= 5; ++I)
    for (int32_t K = 1; K <= MaxConn; ++K) {
      const int32_t P = G.Structure.AtConnTo(I, K);
      if (P == 0) continue;
      const double d = std::hypot(G.Structure.AtCoords(I, 1) - G.Structure.AtCoords(P, 1),
                                  G.Structure.AtCoords(I, 2) - G.Structure.AtCoords(P, 2));
      EXPECT_NEAR(d, 30, 4) << I << "-" << P;
    }
  for (int32_t I = 1; I <= 5; ++I) EXPECT_EQ(G.Structure.AtCoords(I, 3), 0);

  BuildMolecule(G.Structure, "C C C C", "1-2 3-4");
  Place(G.Structure, {{0, 0}, {20, 0}, {40, 10}, {60, 10}});
  G.OptimizeMolShape(30);
  for (int32_t I = 1; I <= 4; ++I) {
    EXPECT_GE(G.Structure.AtCoords(I, 1), -30);
    EXPECT_LE(G.Structure.AtCoords(I, 1), 90);
    EXPECT_GE(G.Structure.AtCoords(I, 2), -30);
    EXPECT_LE(G.Structure.AtCoords(I, 2), 40);
  }
}

} // namespace

namespace {

// Clipped drawing holds bond ends 4 pixels inside ClipBoundary and leaves out labels closer
// than 40 pixels to it.
TEST(ChemGraphClip, BondEndsHeldInsideTheBoundary) {
  TChemGraph G(nullptr);
  BuildMolecule(G.Structure, "O C", "1-2");
  Place(G.Structure, {{0, 0}, {100, 0}});
  G.SetClipBoundary(TChemGraph::diLeft, 10);
  G.SetClipBoundary(TChemGraph::diRight, 60);
  EXPECT_EQ(G.ClipBoundary(TChemGraph::diBottom), 600);
  TBitmap Bmp(120, 100);
  Bmp.Canvas().Brush().SetColor(Paper);
  Bmp.Canvas().FillRect(Rect(0, 0, 120, 100));
  Bmp.Canvas().Font().SetSize(8);
  G.DrawMolRaw(dmAllAtoms, 1, 0, 50, true, Bmp.Canvas());
  EXPECT_EQ(Bmp.GetPixel(13, 50), Paper);
  EXPECT_EQ(Bmp.GetPixel(14, 50), Ink);
  EXPECT_EQ(Bmp.GetPixel(55, 50), Ink);
  EXPECT_EQ(Bmp.GetPixel(56, 50), Paper);
  for (int32_t Y = 0; Y < 100; ++Y)
    for (int32_t X = 0; X < 120; ++X)
      if (Y != 50) {
        ASSERT_EQ(Bmp.GetPixel(X, Y), Paper) << X << "," << Y;  // no label
      }
}

// Random tables with wild coordinates (NaN, infinities, huge values, all equal), every display
// mode, clipped and not: drawing and the searches stay within bounds (the sanitizers watch).
TEST(ChemGraphRobustness, RandomTablesDrawAndSearchSafely) {
  std::mt19937 Gen(7);
  const double Wild[] = {std::numeric_limits<double>::quiet_NaN(), 1e30, -1e30,
                         std::numeric_limits<double>::infinity(), 0, 3.5e38};
  TChemGraph G(nullptr);
  TBitmap Bmp(64, 48);
  for (int32_t Round = 0; Round < 60; ++Round) {
    G.Structure.Clear();
    const int32_t N = int32_t(Gen() % 64);
    for (int32_t I = 1; I <= N; ++I) {
      CTElem A;
      A.AtNum = uint8_t(1 + Gen() % 103);
      A.Charge = int8_t(int32_t(Gen() % 7) - 3);
      for (int32_t D = 1; D <= 3; ++D)
        A.Coords[D] = float(Gen() % 5 == 0 ? Wild[Gen() % 6] : double(Gen() % 1000) - 500);
      A.AtDispAtb = uint32_t(Gen());
      G.Structure.AddAtom(A);
    }
    for (int32_t B = 0; B < N * 2; ++B)
      G.Structure.MakeConnection(int32_t(1 + Gen() % 63), int32_t(1 + Gen() % 63),
                                 uint8_t(Gen() % 6));
    for (TCGDispMode M : {dmSkeleton, dmHeteroOnly, dmAllAtoms, dmNumbers}) {
      G.ShowMoleculeInABox(Bmp.Canvas(), M, 0, 0, 64, 48, int32_t(Gen() % 40));
      G.DrawMolRaw(M, 1e-3 + double(Gen() % 100), 30, 30, true, Bmp.Canvas());
    }
    RingType Ring;
    AtListType Chain;
    G.FindRingNextToCursor(float(Gen() % 1000) - 500, 0, Ring);
    EXPECT_LE(Ring.RingSize, MaxRingSize);
    const int32_t n = G.FindChainNexttoCursor(0, float(Gen() % 1000) - 500, Chain);
    EXPECT_GE(n, 1);
    EXPECT_LE(n, std::max(N, 1));
  }
}

// At pixel ratio 2 the structure is drawn at that resolution with the ratio-1 layout (bonds and
// outline labels not the ratio-1 picture enlarged), on the form and by SavePNG at 192 dpi.
TEST_F(ChemGraphTest, DrawsAtTheFormsRatioAndSavesAtAResolution) {
  SetFontEngine(FreeTypeFontEngine());
  Graph->SetDisplayMode(dmHeteroOnly);
  // Two carbons with a single- and a double-bonded oxygen, bent: slanted bonds and labels.
  BuildMolecule(Graph->Structure, "C C O O", "1-2 2-3 2=4");
  Place(Graph->Structure, {{0, 0}, {87, 50}, {174, 0}, {87, 150}});
  const auto Drawn = [this](double R) {
    TBitmap B;
    B.SetPixelRatio(R);
    Graph->DrawTo(B);
    return test::PixelsOf(B);
  };
  const std::vector<uint32_t> One = Drawn(1);
  Form->SetPixelRatio(2);
  TBitmap Shown;
  Shown.SetPixelRatio(2);
  Host.PaintTo(*Form, Shown);
  const std::vector<uint32_t> Two = Drawn(2);
  ASSERT_EQ(Two.size(), 432u * 432u);
  int Shows = 0;
  for (int Y = 0; Y < std::min(Shown.Height(), 432); ++Y)
    for (int X = 0; X < std::min(Shown.Width(), 432); ++X)
      Shows += Shown.GetPixel(X, Y) != TColor(Two[std::size_t(Y) * 432 + X]);
  EXPECT_GT(Shown.Width(), 400);
  EXPECT_EQ(Shows, 0);
  // The layout of the ratio-1 picture: its pixels are the averages of the 2 x 2 blocks but
  // for edges; and not that picture enlarged.
  EXPECT_LT(test::FarFromAverage(One, Two, 216, 216, 2, 96), 216 * 216 / 50);
  EXPECT_GT(test::Differing(Two, test::Enlarged(One, 216, 2)), 100);

  const std::filesystem::path Dir = test::MakeUniqueTempDir();
  ASSERT_FALSE(Dir.empty());
  const std::string File = (Dir / "mol.png").string();
  Graph->SavePNG(File, 192);
  TBitmap Back;
  Back.LoadFromFile(File);
  EXPECT_EQ(test::PixelsOf(Back), Two);
  EXPECT_EQ(test::PngDotsPerMetre(File), 7559);
  for (double Bad : {0.0, std::numeric_limits<double>::quiet_NaN(), 1e5})
    EXPECT_THROW(Graph->SavePNG((Dir / "bad.png").string(), Bad), EArgumentError);
  EXPECT_FALSE(std::filesystem::exists(Dir / "bad.png"));
  std::error_code Ec;
  std::filesystem::remove_all(Dir, Ec);
}

} // namespace

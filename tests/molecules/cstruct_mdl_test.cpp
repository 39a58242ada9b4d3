// TCTab: reading and writing MDL molfiles, bare connection tables and SD records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ZEF_cstruct.h"
#include "support/temp_dir.h"

using namespace zef;

namespace {

// The bond invariants every load keeps: partners inside the table, no self-bond, no partner
// twice, occupied slots at the front, nothing stored beyond NAtoms; with Symmetric, every
// bond recorded on both atoms with the same type.
void ExpectSoundBonds(const TCTab& Tab, bool Symmetric = true) {
  ASSERT_GE(Tab.NAtoms, 0);
  ASSERT_LE(Tab.NAtoms, MaxNAtoms);
  for (int32_t I = 1; I <= Tab.NAtoms; ++I) {
    std::set<int32_t> Seen;
    for (int32_t J = 1; J <= MaxConn; ++J) {
      const int32_t P = Tab.AtConnTo(I, J);
      if (P == 0) {
        EXPECT_EQ(J, Tab.NBonds(I) + 1) << "gap in the slots of atom " << I;
        break;
      }
      EXPECT_TRUE(P >= 1 && P <= Tab.NAtoms && P != I) << "atom " << I << " partner " << P;
      EXPECT_TRUE(Seen.insert(P).second) << "atom " << I << " lists " << P << " twice";
      if (Symmetric) {
        EXPECT_EQ(Tab.CheckConnect(P, I), Tab.AtTypConn(I, J)) << I << "-" << P;
      }
    }
  }
  for (int32_t I = Tab.NAtoms + 1; I <= MaxNAtoms; ++I)
    EXPECT_EQ(Tab.AtomEntries(I).AtNum, 0) << "record " << I << " beyond the table";
}

std::string Fixture(const std::string& Name) {
  std::ifstream In(std::string(ZEF_TEST_DATA_DIR) + "/molecules/" + Name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), {});
}

class MDLFiles : public test::TempDirTest {
protected:
  // Opens a file holding Content for reading.
  void Open(TTextFile& F, const std::string& Content) {
    Put("in.txt", Content);
    AssignFile(F, Path("in.txt"));
    Reset(F);
  }
  bool ReadMol(TCTab& Tab, const std::string& Content) {
    TTextFile F;
    Open(F, Content);
    return Tab.ReadFromMDLMolFile(F);
  }
  // The text WriteToMDLMolFile gives.
  std::string MolText(const TCTab& Tab, TCTab::TMDLFormat Format = TCTab::mfV2000) {
    TTextFile F;
    AssignFile(F, Path("out.mol"));
    Rewrite(F);
    Tab.WriteToMDLMolFile(F, "AB", "zeftest", 4711, "a comment", Format);
    CloseFile(F);
    return Get("out.mol");
  }
};

// A molfile of the given atom and bond lines (counts taken from the vectors).
std::string Molfile(const std::vector<std::string>& Atoms, const std::vector<std::string>& Bonds,
                    const std::string& Tail = "M  END\n") {
  char Counts[64];
  std::snprintf(Counts, sizeof Counts, "%3zu%3zu  0  0  0  0  0  0  0  0999 V2000\n", Atoms.size(),
                Bonds.size());
  std::string Text = "test\n  header\n\n" + std::string(Counts);
  for (const std::string& A : Atoms) Text += A + "\n";
  for (const std::string& B : Bonds) Text += B + "\n";
  return Text + Tail;
}

const std::string kC1 = "    0.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0";
const std::string kC2 = "    1.5000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0";
const std::string kO3 = "    1.5000    1.0000    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0";

// V3000 tables: caffeine as RDKit writes it in V3000 reads to the table of the V2000 file;
// charges and mass numbers come from CHG= and MASS=, atoms are named by their line's index,
// lines go on after "-", other blocks are passed over, and an SD record's data items follow.
TEST_F(MDLFiles, V3000TablesRead) {
  TCTab V2(nullptr), V3(nullptr);
  ASSERT_TRUE(ReadMol(V2, Fixture("caffeine.mol")));
  ASSERT_TRUE(ReadMol(V3, Fixture("caffeine_v3000.mol"))) << V3.FileError() << " line " << V3.FileErrorLine();
  EXPECT_EQ(V3.StrucName(), "caffeine");
  EXPECT_EQ(V3.CompareWith(V2) & ~0x0E00u, 0);  // coordinates aside: RDKit rounds them
  ExpectSoundBonds(V3);
  const std::string Acetate =
      "acetate\n  test\n\n  0  0  0     0  0            999 V3000\n"
      "M  V30 BEGIN CTAB\nM  V30 COUNTS 4 3 0 0 0\nM  V30 BEGIN ATOM\n"
      "M  V30 10 C 0 0 0 0 MASS=13\nM  V30 20 C 1.5 0 0 0\n"
      "M  V30 30 O 2 1 0 0 -\nM  V30 CHG=-1\nM  V30 40 O 2 -1 0 0\nM  V30 END ATOM\n"
      "M  V30 BEGIN BOND\nM  V30 1 1 10 20\nM  V30 2 1 20 30\nM  V30 3 2 20 40\nM  V30 END BOND\n"
      "M  V30 BEGIN COLLECTION\nM  V30 MDLV30/STEABS ATOMS=(1 2)\nM  V30 END COLLECTION\n"
      "M  V30 END CTAB\nM  END\n";
  TCTab Tab(nullptr);
  ASSERT_TRUE(ReadMol(Tab, Acetate)) << Tab.FileError() << " line " << Tab.FileErrorLine();
  EXPECT_EQ(Tab.NAtoms, 4);
  EXPECT_EQ(Tab.AtWeight(1), 13);
  EXPECT_EQ(Tab.AtCharge(3), -1);
  EXPECT_EQ(Tab.CheckConnect(2, 4), btDouble);
  EXPECT_EQ(Tab.CheckConnect(1, 2), btSingle);
  EXPECT_EQ(Tab.MolecularFormulaText(), "C 13CH3O2");
  // An SD record: the table, then its data items.
  TTextFile F;
  Open(F, Acetate + "> <CAS_RN>\n71-50-1\n\n$$$$\n");
  TProps Props;
  ASSERT_TRUE(Tab.ReadFromMDLSDFile(F, Props));
  EXPECT_EQ(Tab.CASNr(), "71-50-1");
  // Faults: a bond to an atom no line names, an atom named twice, too few atoms.
  const struct {
    const char* Title;
    std::string Text;
    TCTab::TFileError Error;
    int32_t Atoms;
  } Cases[] = {
      {"unknown atom", std::string(Acetate).replace(Acetate.find("3 2 20 40"), 9, "3 2 20 99"), TCTab::feBadAtomIndex, 4},
      {"atom twice", std::string(Acetate).replace(Acetate.find("40 O"), 4, "10 O"), TCTab::feBadAtomIndex, 3},
      {"count beyond the table", std::string(Acetate).replace(Acetate.find("COUNTS 4"), 8, "COUNTS 64"), TCTab::feAtomCount, 4},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Title);
    TCTab T(nullptr);
    T.CopyFrom(Tab);
    EXPECT_FALSE(ReadMol(T, C.Text));
    EXPECT_EQ(T.FileError(), C.Error);
    EXPECT_EQ(T.NAtoms, C.Atoms);
    ExpectSoundBonds(T);
  }
}

TEST_F(MDLFiles, FixturesReadWithFormulaNameAndScaledCoordinates) {
  const struct {
    const char* File;
    const char* Name;
    const char* Formula;
  } Cases[] = {
      {"caffeine.mol", "caffeine", "C8H10N4O2"},
      {"aspirin.mol", "aspirin", "C9H8O4"},
      {"ibuprofen.mol", "ibuprofen", "C13H18O2"},
      {"cholesterol.mol", "cholesterol", "C27H46O"},
      {"naphthalene.mol", "naphthalene", "C10H8"},
      {"cubane.mol", "cubane", "C8H8"},
      {"sodium_benzoate.mol", "sodium benzoate", "C7H5NaO2"},
      {"testosterone.mol", "testosterone", "C19H28O2"},
      {"paracetamol.mol", "paracetamol", "C8H9NO2"},
      {"chloroform_d.mol", "chloroform-d", "CHCl3"},
  };
  TCTab Tab(nullptr), Back(nullptr);
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.File);
    ASSERT_TRUE(ReadMol(Tab, Fixture(C.File))) << Tab.FileError() << " line " << Tab.FileErrorLine();
    EXPECT_EQ(Tab.StrucName(), C.Name);
    EXPECT_EQ(Tab.MolecularFormulaText(), C.Formula);
    ExpectSoundBonds(Tab);
    double MaxX = 0, MaxY = 0;
    for (int32_t I = 1; I <= Tab.NAtoms; ++I) {
      for (int32_t D = 1; D <= 3; ++D) EXPECT_GE(Tab.AtCoords(I, D), 0);
      MaxX = std::max(MaxX, Tab.AtCoords(I, 1));
      MaxY = std::max(MaxY, Tab.AtCoords(I, 2));
    }
    EXPECT_TRUE(MaxX == 800 || MaxY == 600) << MaxX << " x " << MaxY;
    // What the writer gives reads back to the same table.
    ASSERT_TRUE(ReadMol(Back, MolText(Tab)));
    EXPECT_EQ(Back.CompareWith(Tab), 0);
  }
  // Charges and isotopes come from the "M  CHG" and "M  ISO" lines.
  ASSERT_TRUE(ReadMol(Tab, Fixture("sodium_benzoate.mol")));
  EXPECT_EQ(Tab.AtCharge(1), 1);
  EXPECT_EQ(Tab.AtCharge(2), -1);
  ASSERT_TRUE(ReadMol(Tab, Fixture("chloroform_d.mol")));
  EXPECT_EQ(Tab.AtWeight(1), 2);
  EXPECT_EQ(Tab.AtWeight(2), 12);
}

TEST_F(MDLFiles, AtomFieldsChargeCodesAndScaling) {
  TCTab Tab(nullptr);
  // Charge codes 3, 4 and 8; a mass difference of 1; fields that touch in full columns.
  ASSERT_TRUE(ReadMol(Tab, Molfile({"    0.0000    0.0000    0.0000 C   1  3",
                                    "    1.5000    0.0000    0.0000 N   0  4",
                                    "-1234.5678-2345.6789-3456.7890 O   0  8"},
                                   {})));
  EXPECT_EQ(Tab.AtCharge(1), 1);
  EXPECT_EQ(Tab.AtWeight(1), 13);
  EXPECT_EQ(Tab.AtCharge(2), 0);
  EXPECT_EQ(Tab.AtWeight(2), 14);
  EXPECT_EQ(Tab.AtCharge(3), 8);
  EXPECT_EQ(Tab.AtNum(3), 8);
  // x from 0 to 1.5 with y equal: scale 800 / 1.5.
  ASSERT_TRUE(ReadMol(Tab, Molfile({kC1, kC2}, {"  1  2  1"})));
  EXPECT_EQ(Tab.AtCoords(1, 1), 0);
  EXPECT_EQ(Tab.AtCoords(2, 1), 800);
  EXPECT_EQ(Tab.AtCoords(2, 2), 0);
  // One atom lands at the origin; a z range that would exceed 32767 shrinks the scale.
  ASSERT_TRUE(ReadMol(Tab, Molfile({"    5.0000    7.0000   -3.0000 C"}, {})));
  EXPECT_EQ(Tab.AtCoords(1, 1) + Tab.AtCoords(1, 2) + Tab.AtCoords(1, 3), 0);
  ASSERT_TRUE(ReadMol(Tab, Molfile({kC1, "    0.0100    0.0000  100.0000 C"}, {})));
  EXPECT_EQ(Tab.AtCoords(2, 3), 32767);
  EXPECT_EQ(Tab.AtCoords(2, 1), 3);
}

TEST_F(MDLFiles, MalformedTablesAreReportedAndNeverLeaveBadBonds) {
  const std::string Sp = "    0.0000    0.0000    0.0000 C   0  0";
  std::vector<std::string> Star(12, Sp), StarBonds;
  for (int I = 2; I <= 12; ++I) {
    char B[32];
    std::snprintf(B, sizeof B, "  1%3d  1", I);
    StarBonds.push_back(B);
  }
  const struct {
    const char* Title;
    std::string Text;
    TCTab::TFileError Error;
    int32_t Line;
  } Cases[] = {
      {"partner beyond the atoms", Molfile({kC1, kC2, kO3}, {"  1  2  1", "  1  5  1"}),
       TCTab::feBadAtomIndex, 9},
      {"second atom above 255", Molfile({kC1, kC2, kO3}, {"  1300  1"}), TCTab::feBadAtomIndex, 8},
      {"self-bond", Molfile({kC1, kC2, kO3}, {"  2  2  1"}), TCTab::feBadAtomIndex, 8},
      {"duplicate bond", Molfile({kC1, kC2, kO3}, {"  1  2  1", "  2  1  2"}),
       TCTab::feDuplicateBond, 9},
      {"eleven bonds on one atom", Molfile(Star, StarBonds), TCTab::feTooManyBonds, 27},
      {"bond type 8", Molfile({kC1, kC2, kO3}, {"  1  2  8"}), TCTab::feBondType, 8},
      {"bond type 0", Molfile({kC1, kC2, kO3}, {"  1  2  0"}), TCTab::feBondType, 8},
      {"charge code beyond 8 bits", Molfile({kC1, Sp.substr(0, 36) + "999", kO3}, {}),
       TCTab::feBadValue, 6},
      {"mass beyond 8 bits", Molfile({kC1, "    0.0000    0.0000    0.0000 U  20  0"}, {}),
       TCTab::feBadValue, 6},
      {"NaN coordinate", Molfile({kC1, "       nan    0.0000    0.0000 C"}, {}), TCTab::feBadLine, 6},
      {"infinite coordinate", Molfile({kC1, "    1e+039    0.0000    0.0000 C"}, {}),
       TCTab::feBadValue, 6},
      {"short atom line", Molfile({kC1, "    0.0000    0.0000"}, {}), TCTab::feBadLine, 6},
      {"short bond line", Molfile({kC1, kC2}, {"  1  2"}), TCTab::feBadLine, 7},
      {"text in a bond line", Molfile({kC1, kC2}, {"  1  x  1"}), TCTab::feBadLine, 7},
      {"charge of an unknown atom index", Molfile({kC1, kC2}, {}, "M  CHG  1  42   1\nM  END\n"),
       TCTab::feBadAtomIndex, 7},
      {"huge bond count at the end of the file",
       "test\n\n\n  2999  0  0  0  0  0  0  0  0999 V2000\n" + kC1 + "\n" + kC2 + "\n  1  2  1\n",
       TCTab::feTruncated, 7},
      {"table shorter than its counts", "test\n\n\n  3  1\n" + kC1 + "\nM  END\n" + kC2 + "\n",
       TCTab::feTruncated, 6},
  };
  TCTab Tab(nullptr);
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Title);
    EXPECT_FALSE(ReadMol(Tab, C.Text));
    EXPECT_EQ(Tab.FileError(), C.Error);
    EXPECT_EQ(Tab.FileErrorLine(), C.Line);
    ExpectSoundBonds(Tab, C.Error != TCTab::feTruncated);
    EXPECT_EQ(Tab.StrucName(), "test");
  }
  // The eleventh bond of the star is left out; a bad bond type is stored as a single bond.
  ReadMol(Tab, Molfile(Star, StarBonds));
  EXPECT_EQ(Tab.NBonds(1), 10);
  EXPECT_EQ(Tab.NBonds(12), 0);
  ReadMol(Tab, Molfile({kC1, kC2, kO3}, {"  1  2  8", "  2  3  2"}));
  EXPECT_EQ(Tab.CheckConnect(2, 1), btSingle);
  EXPECT_EQ(Tab.CheckConnect(3, 2), btDouble);
  // A table that ends inside its bonds keeps them one-sided with coordinates unscaled.
  ReadMol(Tab, "x\n\n\n  2  5\n" + kC1 + "\n" + kC2 + "\n  1  2  1\n");
  EXPECT_EQ(Tab.CheckConnect(1, 2), btSingle);
  EXPECT_EQ(Tab.CheckConnect(2, 1), 0);
  EXPECT_EQ(Tab.AtCoords(2, 1), 1.5);
}

TEST_F(MDLFiles, RefusedTablesLeaveTheTableAlone) {
  TCTab Tab(nullptr), Before(nullptr);
  ASSERT_TRUE(ReadMol(Tab, Fixture("aspirin.mol")));
  Before.CopyFrom(Tab);
  std::vector<std::string> Many(64, kC1);
  const struct {
    const char* Title;
    std::string Text;
    TCTab::TFileError Error;
  } Cases[] = {
      {"no atoms", Molfile({}, {}), TCTab::feAtomCount},
      {"64 atoms", Molfile(Many, {}), TCTab::feAtomCount},
      {"counts not a number", "x\n\n\nabcdef\n", TCTab::feAtomCount},
      {"V3000", "x\n\n\n  0  0  0     0  0            999 V3000\nM  V30 BEGIN CTAB\n"
                "M  V30 COUNTS 1 0 0 0 0\nM  END\n",
       TCTab::feV3000},
      {"empty file", "", TCTab::feNoInput},
      {"header only", "x\n\n\n", TCTab::feTruncated},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Title);
    EXPECT_FALSE(ReadMol(Tab, C.Text));
    EXPECT_EQ(Tab.FileError(), C.Error);
    EXPECT_EQ(Tab.CompareWith(Before), 0);
  }
}

TEST_F(MDLFiles, ChargesAndIsotopesSurviveTheWriter) {
  TCTab Tab(nullptr), Back(nullptr);
  ASSERT_TRUE(ReadMol(Tab, Molfile({kC1, kC2, kO3}, {"  1  2  1", "  2  3  2"})));
  Tab.SetCharge(1, -1);   // in the atom line and in "M  CHG"
  Tab.SetCharge(3, 5);    // only "M  CHG" can say this
  Tab.SetAtWeight(2, 14); // a mass difference of 2
  Tab.SetAtWeight(3, 200);// only "M  ISO" can say this
  const std::string Text = MolText(Tab);
  EXPECT_NE(Text.find("M  CHG  2   1  -1   3   5"), std::string::npos) << Text;
  EXPECT_NE(Text.find("M  ISO  2   2  14   3 200"), std::string::npos) << Text;
  ASSERT_TRUE(ReadMol(Back, Text));
  EXPECT_EQ(Back.CompareWith(Tab), 0);
  // The order of each atom's bonds survives too, where a file can give it: a triangle bonded
  // 1-3, 1-2, 2-3 lists 3 before 2 on atom 1.
  ASSERT_TRUE(ReadMol(Tab, Molfile({kC1, kC2, kO3}, {})));
  Tab.MakeConnection(1, 3, 1);
  Tab.MakeConnection(1, 2, 1);
  Tab.MakeConnection(2, 3, 2);
  ASSERT_TRUE(ReadMol(Back, MolText(Tab)));
  EXPECT_EQ(Back.CompareWith(Tab), 0);
  // The header: name, then user, program and registry number in their columns, the comment.
  std::vector<std::string> Lines;
  for (std::size_t Start = 0, End; (End = Text.find("\r\n", Start)) != std::string::npos;
       Start = End + 2)
    Lines.push_back(Text.substr(Start, End - Start));
  ASSERT_GE(Lines.size(), 5u);
  EXPECT_EQ(Lines[0], "test");
  EXPECT_EQ(Lines[1].substr(0, 10), "ABzeftest ");
  EXPECT_EQ(Lines[1].substr(20, 2), "2D");
  EXPECT_EQ(Lines[1].substr(46), "  4711");
  EXPECT_EQ(Lines[2], "a comment");
  EXPECT_EQ(Lines[3], "  3  2  0  0  0  0  0  0  0  0999 V2000");
  EXPECT_EQ(Lines[4], "    0.0000    0.0000    0.0000 C   0  5  0  0  0  0  0  0  0  0  0  0");
}

// The lines of a text written with CR LF line ends.
std::vector<std::string> TextLines(const std::string& Text) {
  std::vector<std::string> Lines;
  for (std::size_t Start = 0, End; (End = Text.find("\r\n", Start)) != std::string::npos; Start = End + 2)
    Lines.push_back(Text.substr(Start, End - Start));
  return Lines;
}

// The types in the bond block of a V3000 text.
std::multiset<std::string> BondTypes(const std::string& Text) {
  std::multiset<std::string> Types;
  bool Block = false;
  for (const std::string& L : TextLines(Text)) {
    if (L == "M  V30 END BOND") break;
    if (Block) {
      std::istringstream Fields(L.substr(7));
      std::string Index, Type;
      Fields >> Index >> Type;
      Types.insert(Type);
    }
    Block = Block || L == "M  V30 BEGIN BOND";
  }
  return Types;
}

// The V3000 writer: the layout's lines with charges and mass numbers as CHG= and MASS=, every
// atom's bonds in their order, a line beyond 80 characters continued, and the table read back
// as it was; aromatic bonds written as a Kekulé structure (type 4 kept where there is none).
TEST_F(MDLFiles, V3000TablesWriteAndReadBack) {
  TCTab Tab(nullptr), Back(nullptr);
  ASSERT_TRUE(ReadMol(Tab, Fixture("caffeine.mol")));
  Tab.SetCharge(2, 1);
  Tab.SetCharge(3, -100);
  Tab.SetAtWeight(1, 13);
  Tab.SetAtWeight(4, 200);
  std::string Text = MolText(Tab, TCTab::mfV3000);
  std::vector<std::string> Lines = TextLines(Text);
  ASSERT_EQ(Lines.size(), 3 + 1 + 3 + 14 + 2 + 15 + 2 + 1u) << Text;
  EXPECT_EQ(Lines[0], "caffeine");
  EXPECT_EQ(Lines[3], "  0  0  0     0  0            999 V3000");
  EXPECT_EQ(Lines[4], "M  V30 BEGIN CTAB");
  EXPECT_EQ(Lines[5], "M  V30 COUNTS 14 15 0 0 0");
  EXPECT_EQ(Lines[6], "M  V30 BEGIN ATOM");
  char Expected[96];
  std::snprintf(Expected, sizeof Expected, "M  V30 1 C %.4f %.4f 0.0000 0 MASS=13", Tab.AtCoords(1, 1), Tab.AtCoords(1, 2));
  EXPECT_EQ(Lines[7], Expected);
  EXPECT_NE(Lines[8].find(" N "), std::string::npos);
  EXPECT_EQ(Lines[8].substr(Lines[8].size() - 6), " CHG=1");
  EXPECT_EQ(Lines[9].substr(Lines[9].size() - 9), " CHG=-100");
  EXPECT_EQ(Lines[10].substr(Lines[10].size() - 9), " MASS=200");
  EXPECT_EQ(Lines[21], "M  V30 END ATOM");
  EXPECT_EQ(Lines[22], "M  V30 BEGIN BOND");
  EXPECT_EQ(Lines[23].substr(0, 9), "M  V30 1 ");
  EXPECT_EQ(Lines[38], "M  V30 END BOND");
  EXPECT_EQ(Lines[39], "M  V30 END CTAB");
  EXPECT_EQ(Lines[40], "M  END");
  ASSERT_TRUE(ReadMol(Back, Text)) << Back.FileError() << " line " << Back.FileErrorLine();
  EXPECT_EQ(Back.CompareWith(Tab), 0);
  // A bare table through a stream, without bonds.
  TCTab Lone(nullptr);
  ASSERT_TRUE(ReadMol(Lone, Molfile({kO3}, {})));
  Lone.SetStrucName("");
  TMemoryStream Bare;
  Lone.WriteToMDLCTabStream(Bare, TCTab::mfV3000);
  Bare.SetPosition(0);
  ASSERT_TRUE(Back.ReadFromMDLCTabStream(Bare));
  EXPECT_EQ(Back.CompareWith(Lone), 0);
  // Each atom's bonds keep their order (1-3 before 1-2 on atom 1), and a line too long for 80
  // characters goes on in the next.
  ASSERT_TRUE(ReadMol(Tab, Molfile({kC1, kC2, kO3}, {})));
  Tab.MakeConnection(1, 3, 1);
  Tab.MakeConnection(1, 2, 1);
  Tab.MakeConnection(2, 3, 2);
  Tab.SetAtCoords(2, 1, -1.2345e30);
  Tab.SetAtCoords(2, 2, 6.789e30);
  Text = MolText(Tab, TCTab::mfV3000);
  bool Continued = false;
  for (const std::string& L : TextLines(Text)) {
    EXPECT_LE(L.size(), 80u) << L;
    Continued = Continued || L.back() == '-';
  }
  EXPECT_TRUE(Continued) << Text;
  ASSERT_TRUE(ReadMol(Back, Text)) << Back.FileError() << " line " << Back.FileErrorLine();
  EXPECT_EQ(Back.CompareWith(Tab) & ~0x0E00u, 0);  // the coordinates are scaled anew
  // Aromatic bonds: naphthalene's ring bonds typed aromatic come back single and double, each
  // atom with one double bond and its hydrogen; five aromatic carbons have no Kekulé structure
  // and keep type 4.
  ASSERT_TRUE(ReadMol(Tab, Fixture("naphthalene.mol")));
  for (int32_t I = 1; I <= Tab.NAtoms; ++I)
    for (int32_t J = I + 1; J <= Tab.NAtoms; ++J)
      if (Tab.CheckConnect(I, J) != 0) Tab.MakeConnection(I, J, btAromatic);
  Text = MolText(Tab, TCTab::mfV3000);
  EXPECT_EQ(BondTypes(Text), std::multiset<std::string>({"1", "1", "1", "1", "1", "1", "2", "2", "2", "2", "2"}));
  ASSERT_TRUE(ReadMol(Back, Text));
  EXPECT_EQ(Back.CompareWith(Tab) & ~0x2000u, 0);
  for (int32_t I = 1; I <= Tab.NAtoms; ++I) {
    int32_t Doubles = 0;
    for (int32_t K = 1; K <= Back.NBonds(I); ++K) Doubles += Back.AtTypConn(I, K) == btDouble;
    EXPECT_EQ(Doubles, 1) << "atom " << I;
    EXPECT_EQ(Back.NrHAtoms(I), Tab.NrHAtoms(I)) << "atom " << I;
  }
  ASSERT_TRUE(ReadMol(Tab, Molfile({kC1, kC1, kC1, kC1, kC1}, {"  1  2  4", "  2  3  4", "  3  4  4", "  4  5  4", "  5  1  4"})));
  Text = MolText(Tab, TCTab::mfV3000);
  EXPECT_EQ(BondTypes(Text), std::multiset<std::string>({"4", "4", "4", "4", "4"}));
  ASSERT_TRUE(ReadMol(Back, Text));
  EXPECT_EQ(Back.CompareWith(Tab), 0);
}

// RDKit reads the V3000 text of a table to the molecule it reads from the V2000 text
// (scripts/check_molfiles_rdkit.py): charged atoms, mass numbers, aromatic rings held
// kekulized and typed aromatic. Skipped where Debian's python3-rdkit is not installed.
TEST_F(MDLFiles, RDKitReadsV3000AsV2000) {
  if (std::system("/usr/bin/python3 -c 'import rdkit' >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "RDKit for /usr/bin/python3 is not installed (Debian: python3-rdkit)";
  std::deque<TCTab> Tables;
  for (const char* Smiles : {"C[n+]1ccccc1.[O-]C(=O)c1ccc(cc1)[N+](=O)[O-]", "[13CH3]C(=O)[O-].[NH4+]",
                             "[2H]C([2H])([2H])Cl", "Cn1cnc2c1c(=O)n(C)c(=O)n2C", "c1ccc2[nH]ccc2c1",
                             "O=c1cc[nH]cc1", "[Fe+2].[Cl-].[Cl-]", "C1CC1C#N"}) {
    Tables.emplace_back(nullptr);
    TSmilesError E;
    ASSERT_TRUE(ReadSmiles(Smiles, Tables.back(), E)) << Smiles << ": " << E.Message;
  }
  Tables.emplace_back(nullptr);
  ASSERT_TRUE(ReadMol(Tables.back(), Fixture("sodium_benzoate.mol")));
  TCTab& Aromatic = Tables.emplace_back(nullptr);
  ASSERT_TRUE(ReadMol(Aromatic, Fixture("naphthalene.mol")));
  for (int32_t I = 1; I <= Aromatic.NAtoms; ++I)
    for (int32_t J = I + 1; J <= Aromatic.NAtoms; ++J)
      if (Aromatic.CheckConnect(I, J) != 0) Aromatic.MakeConnection(I, J, btAromatic);
  std::string List;
  for (std::size_t K = 0; K < Tables.size(); ++K) {
    const std::string Name = "t" + std::to_string(K);
    Put(Name + "_v2000.mol", MolText(Tables[K]));
    Put(Name + "_v3000.mol", MolText(Tables[K], TCTab::mfV3000));
    List += Path(Name + "_v2000.mol") + "\t" + Path(Name + "_v3000.mol") + "\n";
  }
  Put("pairs.txt", List);
  const std::string Command = "/usr/bin/python3 '" + std::string(ZEF_TEST_DATA_DIR) +
                              "/../scripts/check_molfiles_rdkit.py' '" + Path("pairs.txt") + "' > '" +
                              Path("report.txt") + "' 2>&1";
  EXPECT_EQ(std::system(Command.c_str()), 0) << Get("report.txt");
}

TEST_F(MDLFiles, StreamsAndBareTables) {
  TCTab Tab(nullptr), Back(nullptr);
  ASSERT_TRUE(ReadMol(Tab, Fixture("caffeine.mol")));
  // Molfile and bare table through streams; the last line may lack its line end.
  TMemoryStream Out;
  Tab.WriteToMDLMolStream(Out, "", "", -1, "");
  std::string Text(static_cast<std::size_t>(Out.Size()), '\0');
  Out.SetPosition(0);
  Out.Read(Text.data(), Out.Size());
  Text.resize(Text.size() - 2);
  TMemoryStream In;
  In.Write(Text.data(), static_cast<int64_t>(Text.size()));
  In.SetPosition(0);
  ASSERT_TRUE(Back.ReadFromMDLMolStream(In));
  EXPECT_EQ(Back.CompareWith(Tab), 0);
  TMemoryStream Bare;
  Tab.WriteToMDLCTabStream(Bare);
  Bare.SetPosition(0);
  Back.Clear();
  ASSERT_TRUE(Back.ReadFromMDLCTabStream(Bare));
  Tab.SetStrucName("");
  EXPECT_EQ(Back.CompareWith(Tab), 0);
  // The bare-table file reader leaves the position behind "M  END".
  TTextFile F;
  AssignFile(F, Path("bare.txt"));
  Rewrite(F);
  Tab.WriteToMDLCTabFile(F);
  WriteLn(F, "after");
  CloseFile(F);
  Reset(F);
  ASSERT_TRUE(Back.ReadFromMDLCTabFile(F));
  EXPECT_EQ(Back.CompareWith(Tab), 0);
  std::string Rest;
  ReadLn(F, Rest);
  EXPECT_EQ(Rest, "after");
}

TEST_F(MDLFiles, SDRecordsOneCallEach) {
  TCTab Tab(nullptr);
  TProps Props;
  TTextFile F;
  Open(F, Fixture("sample.sdf"));
  const struct {
    const char* Name;
    const char* Formula;
    int32_t CAS;
    std::vector<std::pair<std::string, double>> Items;
  } Records[] = {
      {"caffeine", "C8H10N4O2", 58082, {{"MELTP", 235}}},
      {"paracetamol", "C8H9NO2", 103902, {{"MELTP", 169}, {"DENSI", 1.263}}},
      {"naphthalene", "C10H8", 91203, {{"MELTP", 80.26}, {"BOILP", 218}}},
  };
  for (const auto& R : Records) {
    SCOPED_TRACE(R.Name);
    ASSERT_TRUE(Tab.ReadFromMDLSDFile(F, Props)) << Tab.FileError();
    EXPECT_EQ(Tab.StrucName(), R.Name);
    EXPECT_EQ(Tab.MolecularFormulaText(), R.Formula);
    EXPECT_EQ(Tab.BinCASNr, R.CAS);
    for (std::size_t K = 0; K < R.Items.size(); ++K) {
      EXPECT_EQ(Props[static_cast<int32_t>(K) + 1].ID, R.Items[K].first);
      EXPECT_DOUBLE_EQ(Props[static_cast<int32_t>(K) + 1].Par, R.Items[K].second);
    }
    EXPECT_EQ(Props[static_cast<int32_t>(R.Items.size()) + 1].ID, "");
  }
  EXPECT_FALSE(Tab.ReadFromMDLSDFile(F, Props));
  EXPECT_EQ(Tab.FileError(), TCTab::feNoInput);
}

TEST_F(MDLFiles, SDRecordsThatGoWrongStillEndAtTheirEnd) {
  const std::string Two = Molfile({kC1, kC2}, {"  1  2  1"});
  std::vector<std::string> Seventy(70, kC1);
  std::string Text =
      // 70 atoms: refused, its data items still read past.
      Molfile(Seventy, {}) + "> <MELTP>\n12\n\n$$$$\n" +
      // The header forms in use, and an item whose value line is blank.
      Two + "> <MELTP>\n80.5\n\n>  <BOILP>\n90\n\n> <DENSI> (1)\n0.5\n\n> 7 <CAS_RN>\n108-88-3\n\n"
            "> <REFRX>\n\n\n$$$$\n" +
      // A value line that is the record's end.
      Two + "> <WSOLU>\n$$$$\n" +
      // A record that stops inside its atoms.
      "short\n\n\n  3  0\n" + kC1 + "\n$$$$\n" + Two + "$$$$\n";
  TCTab Tab(nullptr);
  TProps Props;
  Props[1].ID = "OLD";
  TTextFile F;
  Open(F, Text);
  Tab.SetStrucName("before");
  EXPECT_FALSE(Tab.ReadFromMDLSDFile(F, Props));
  EXPECT_EQ(Tab.FileError(), TCTab::feAtomCount);
  EXPECT_EQ(Tab.StrucName(), "before");
  EXPECT_EQ(Props[1].ID, "MELTP");
  EXPECT_DOUBLE_EQ(Props[1].Par, 12);

  EXPECT_FALSE(Tab.ReadFromMDLSDFile(F, Props));
  EXPECT_EQ(Tab.FileError(), TCTab::feBadValue);  // the blank REFRX value
  EXPECT_EQ(Tab.NAtoms, 2);
  EXPECT_EQ(Tab.BinCASNr, 108883);
  const std::pair<const char*, double> Items[] = {{"MELTP", 80.5}, {"BOILP", 90}, {"DENSI", 0.5}};
  for (int32_t K = 1; K <= 3; ++K) {
    EXPECT_EQ(Props[K].ID, Items[K - 1].first);
    EXPECT_DOUBLE_EQ(Props[K].Par, Items[K - 1].second);
  }
  EXPECT_EQ(Props[4].ID, "");

  EXPECT_FALSE(Tab.ReadFromMDLSDFile(F, Props));
  EXPECT_EQ(Tab.FileError(), TCTab::feBadValue);
  EXPECT_EQ(Props[1].ID, "");
  EXPECT_FALSE(Tab.ReadFromMDLSDFile(F, Props));
  EXPECT_EQ(Tab.FileError(), TCTab::feTruncated);
  ExpectSoundBonds(Tab, false);
  ASSERT_TRUE(Tab.ReadFromMDLSDFile(F, Props));
  EXPECT_EQ(Tab.CheckConnect(1, 2), btSingle);
  EXPECT_EQ(Tab.CheckConnect(2, 1), btSingle);
  EXPECT_FALSE(Tab.ReadFromMDLSDFile(F, Props));
}

} // namespace

// TCTab: the plain-text connection tables ("CONTAB", "CTABG") and the connectivity-program
// input.
#include <gtest/gtest.h>

#include <string>

#include "ZEF_cstruct.h"
#include "support/temp_dir.h"

using namespace zef;

namespace {

// Each helper writes its text to in.txt in the test's temporary directory and opens that file for
// reading, so one test can read several texts in turn, each replacing the last.
class PlainTextTables : public test::TempDirTest {
protected:
  // The content is written before Reset, so the file opened for reading holds exactly Content.
  void Open(TTextFile& F, const std::string& Content) {
    Put("in.txt", Content);
    AssignFile(F, Path("in.txt"));
    Reset(F);
  }
  // Returns only the reader's success flag; a test that needs the reason asks FileError
  // afterwards.
  bool ReadContab(TCTab& Tab, const std::string& Content) {
    TTextFile F;
    Open(F, Content);
    return Tab.ReadFromClearTextFile(F);
  }
  bool ReadCtabg(TCTab& Tab, const std::string& Content) {
    TTextFile F;
    Open(F, Content);
    return Tab.ReadFromClearTextFileCTABG(F);
  }
};

// Acetate drawn with all its fields in use: charge, isotope, attributes, 3-D coordinates
// that are not whole numbers.
void Acetate(TCTab& Tab) {
  // Clearing first makes the atoms 1 to 4 in insertion order: C, C, O, O. Each gets the mass
  // number IntAtWeight gives, and atom 1 is later set to 13.
  Tab.Clear();
  const uint8_t Z[] = {6, 6, 8, 8};
  for (uint8_t E : Z) {
    CTElem A;
    A.AtNum = E;
    A.AtWeight = static_cast<uint8_t>(IntAtWeight(E));
    Tab.AddAtom(A);
  }
  // Carbon 2 carries a single bond to 1, a double bond to 3 and a single bond to 4, the oxygen
  // that is given charge -1.
  Tab.MakeConnection(1, 2, 1);
  Tab.MakeConnection(2, 3, 2);
  Tab.MakeConnection(2, 4, 1);
  Tab.SetCharge(4, -1);
  Tab.SetAtWeight(1, 13);
  Tab.SetAttrib(2, 0x21);
  // Arguments are atom, axis and value. A fraction, a large negative value and 1e20 sit on three
  // different axes, and all must survive the text form for CompareWith to give 0.
  Tab.SetAtCoords(1, 1, 0.1);
  Tab.SetAtCoords(3, 2, -12345.678);
  Tab.SetAtCoords(4, 3, 1e20);
}

TEST_F(PlainTextTables, ContabRoundTripInsideOtherText) {
  TCTab Tab(nullptr), Back(nullptr);
  Acetate(Tab);
  // Names of length 0, 7 and 150 each go through a full write and read.
  for (const std::string& Name : {std::string(), std::string("acetate"), std::string(150, 'n')}) {
    SCOPED_TRACE(Name.size());
    Tab.SetStrucName(Name);
    TTextFile F;
    AssignFile(F, Path("out.txt"));
    Rewrite(F);
    // This line holds a slash and the marker's first letters, so the reader has to search past a
    // near match before it finds the table.
    WriteLn(F, "leading text with a / slash and /CONTA word");
    Tab.WriteToClearTextFile(F);
    WriteLn(F, "trailing text");
    CloseFile(F);
    Reset(F);
    int Changes = 0;
    // Counting OnChange calls shows that the reader reports its change to the table.
    Back.OnChange = [&Changes](TObject*) { ++Changes; };
    ASSERT_TRUE(Back.ReadFromClearTextFile(F)) << Back.FileError();
    EXPECT_EQ(Back.CompareWith(Tab), 0);
    EXPECT_GT(Changes, 0);
    std::string Rest;
    // The first ReadLn passes over what remains before the trailing line; the second must return
    // that line, which shows the reader took no more than the table.
    ReadLn(F, Rest);
    ReadLn(F, Rest);
    EXPECT_EQ(Rest, "trailing text");
  }
}

TEST_F(PlainTextTables, ContabMarkerWordsAndLayout) {
  TCTab Tab(nullptr);
  // "CONTABLE" holds the marker; the name lines lose their first character; the atoms'
  // partner lists are taken as written (one-sided here).
  ASSERT_TRUE(ReadContab(Tab, "x /CONTABLE 6 2\n:ethane\n-oxide\n"
                              "1 6 12 0 0 1.5 2.5 0 1\n 2 1\n"
                              "2 8 16 0 -1 3 4 0 0\n\n"));
  EXPECT_EQ(Tab.StrucName(), "ethaneoxide");
  EXPECT_EQ(Tab.NAtoms, 2);
  EXPECT_EQ(Tab.CheckConnect(1, 2), btSingle);
  EXPECT_EQ(Tab.CheckConnect(2, 1), 0);
  // In an atom line the fifth field is the charge and the sixth and seventh are x and y, so atom 2
  // gets -1 and atom 1 gets y = 2.5.
  EXPECT_EQ(Tab.AtCharge(2), -1);
  EXPECT_EQ(Tab.AtCoords(1, 2), 2.5);
  // The marker at the end of its line works like one followed by a blank.
  ASSERT_TRUE(ReadContab(Tab, "/CONTAB\n2 1\n1 6 12 0 0 0 0 0 0\n\n"));
  EXPECT_EQ(Tab.NAtoms, 1);
  // No marker, or one cut to eight characters before "CONTAB" is complete.
  Tab.SetStrucName("kept");
  EXPECT_FALSE(ReadContab(Tab, "/CONTAX 2 1\n1 6 12 0 0 0 0 0 0\n"));
  EXPECT_FALSE(ReadContab(Tab, "/XXXCONTAB 2 1\n1 6 12 0 0 0 0 0 0\n"));
  // feNoInput is the error after a search that finds no marker, and the unchanged name shows the
  // table is left alone.
  EXPECT_EQ(Tab.FileError(), TCTab::feNoInput);
  EXPECT_EQ(Tab.StrucName(), "kept");
}

TEST_F(PlainTextTables, CtabgLayout) {
  TCTab Tab(nullptr);
  // In the CTABG form atoms are numbered by line order. Each atom line holds element, mass, a
  // fourth field, charge, x and y, then eight partner slots and eight bond types, so atom 1 lists
  // partners 2 and 3 with types 2 and 1.
  ASSERT_TRUE(ReadCtabg(Tab, "/CTABG \n4 3\n formic\n"
                             "6 12 0 0 10 20 2 3 0 0 0 0 0 0 2 1 0 0 0 0 0 0\n"
                             "8 16 0 0 30 40 1 0 0 0 0 0 0 0 2 0 0 0 0 0 0 0\n"
                             "8 18 0 -1 50 60 1 0 0 0 0 0 0 0 1 0 0 0 0 0 0 0\n"));
  EXPECT_EQ(Tab.StrucName(), "formic");
  EXPECT_EQ(Tab.NAtoms, 3);
  EXPECT_EQ(Tab.CheckConnect(1, 2), btDouble);
  EXPECT_EQ(Tab.CheckConnect(3, 1), btSingle);
  EXPECT_EQ(Tab.AtWeight(3), 18);
  EXPECT_EQ(Tab.AtCharge(3), -1);
  EXPECT_EQ(Tab.AtCoords(3, 2), 60);
  // Only x and y are given, so z reads as 0.
  EXPECT_EQ(Tab.AtCoords(3, 3), 0);
}

TEST_F(PlainTextTables, MalformedTablesReportAndKeepSoundBonds) {
  const struct {
    const char* Title;
    std::string Text;
    TCTab::TFileError Error;
    int32_t Atoms;
  } Cases[] = {
      {"a word where a number belongs", "/CONTAB \n6 3\n1 6 12 0 0 0 0 0 0\n\n2 six\n",
       TCTab::feBadLine, 1},
      {"eleven bonds", "/CONTAB \n4 2\n1 6 12 0 0 0 0 0 0\n\n2 6 12 0 0 0 0 0 11\n",
       TCTab::feTooManyBonds, 1},
      {"partner beyond the atoms", "/CONTAB \n2 1\n1 6 12 0 0 0 0 0 1\n 9 1\n",
       TCTab::feBadAtomIndex, 1},
      {"partner above 255", "/CONTAB \n4 2\n1 6 12 0 0 0 0 0 1\n 300 1\n2 6 12 0 0 0 0 0 0\n\n",
       TCTab::feBadAtomIndex, 2},
      {"self-bond", "/CONTAB \n2 1\n1 6 12 0 0 0 0 0 1\n 1 1\n", TCTab::feBadAtomIndex, 1},
      {"partner twice", "/CONTAB \n4 2\n1 6 12 0 0 0 0 0 2\n 2 2 1 2\n2 6 12 0 0 0 0 0 0\n\n",
       TCTab::feDuplicateBond, 2},
      {"element beyond 103", "/CONTAB \n2 1\n1 300 12 0 0 0 0 0 0\n\n", TCTab::feBadValue, 1},
      {"charge beyond 8 bits", "/CONTAB \n2 1\n1 6 12 0 200 0 0 0 0\n\n", TCTab::feBadValue, 1},
      {"infinite coordinate", "/CONTAB \n2 1\n1 6 12 0 0 1e300 0 0 0\n\n", TCTab::feBadValue, 1},
      {"fewer atoms than declared", "/CONTAB \n6 3\n1 6 12 0 0 0 0 0 1\n 3 1\n",
       TCTab::feTruncated, 1},
      {"huge line count", "/CONTAB \n2000000000 1\n", TCTab::feTruncated, 0},
      {"CTABG type 0 for a partner",
       "/CTABG \n2 2\n6 12 0 0 0 0 2 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n"
       "6 12 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n",
       TCTab::feBondType, 2},
  };
  // One table is reused, and the expected counts show that each failed read still replaces it: the
  // huge line count leaves 0 atoms right after a case that left 1.
  TCTab Tab(nullptr);
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Title);
    TTextFile F;
    Open(F, C.Text);
    const bool Ctabg = C.Text.find("CTABG") != std::string::npos;
    // The reader is chosen by whether the text holds the CTABG marker.
    EXPECT_FALSE(Ctabg ? Tab.ReadFromClearTextFileCTABG(F) : Tab.ReadFromClearTextFile(F));
    EXPECT_EQ(Tab.FileError(), C.Error);
    // The atom count records how far each read got; when a partner is above 255 or listed twice,
    // the second atom is still read after the fault.
    EXPECT_EQ(Tab.NAtoms, C.Atoms);
    // Whatever the error, every stored partner must lie in 1..NAtoms, differ from the atom itself
    // and appear only once in its list.
    for (int32_t I = 1; I <= Tab.NAtoms; ++I)
      for (int32_t J = 1; J <= Tab.NBonds(I); ++J) {
        const int32_t P = Tab.AtConnTo(I, J);
        EXPECT_TRUE(P >= 1 && P <= Tab.NAtoms && P != I) << I << " lists " << P;
        for (int32_t K = 1; K < J; ++K) EXPECT_NE(Tab.AtConnTo(I, K), P);
      }
  }
  // More atoms than the table holds: the first 63 are kept.
  std::string Big = "/CONTAB \n128 64\n";
  // Each atom takes two lines, so 64 atoms fill the declared 128; the read fails but keeps
  // MaxNAtoms of them.
  for (int I = 1; I <= 64; ++I) Big += std::to_string(I) + " 6 12 0 0 0 0 0 0\n\n";
  EXPECT_FALSE(ReadContab(Tab, Big));
  EXPECT_EQ(Tab.NAtoms, MaxNAtoms);
}

TEST_F(PlainTextTables, MolConnXInputLeavesHydrogenAtomsOut) {
  TCTab Tab(nullptr);
  // Ethanol with its hydroxyl hydrogen drawn: H, C, C, O.
  ASSERT_TRUE(ReadContab(Tab, "/CONTAB \n9 4\n ethanol\n1 1 1 0 0 0 0 0 1\n 4 1\n"
                              "2 6 12 0 0 0 0 0 1\n 3 1\n3 6 12 0 0 0 0 0 2\n 2 4 1 1\n"
                              "4 8 16 0 0 0 0 0 2\n 3 1 1 1\n"));
  TTextFile F;
  AssignFile(F, Path("connx.txt"));
  Rewrite(F);
  // The header 17 3 2 ethanol holds the number passed, three atoms and two bonds. Hydrogen atom 1
  // is dropped and atoms 2, 3 and 4 become 1, 2 and 3. Each line gives index, symbol, hydrogen
  // count, bond count and partners, so the oxygen shows 1 hydrogen for its drawn one, and lines
  // end in CR LF.
  Tab.WriteToMolConnXFile(17, F);
  CloseFile(F);
  EXPECT_EQ(Get("connx.txt"), "17 3 2 ethanol\r\n1 C 3 1 2\r\n2 C 2 2 1 3\r\n3 O 1 1 2\r\n");
}

} // namespace

// Formulas without a control: the strict reader with its errors, the compact text in Hill
// order and the weights of a formula record.
#include <gtest/gtest.h>

#include <string>

#include "ZEF_cform.h"

using namespace zef;

namespace {

TFormulaRec Read(std::string_view Text) {
  TFormulaRec F;
  TFormulaError Error;
  EXPECT_TRUE(ReadFormula(Text, F, Error)) << Text << ": " << Error.Message;
  return F;
}

TEST(FormulaText, StrictReaderAsChemistsWrite) {
  struct TCase {
    std::string_view Text, Hill;
    int32_t Nominal;
  };
  for (const TCase& C : {
           TCase{"CO2", "CO2", 44},            // carbon dioxide
           {"Co2", "Co2", 118},                // two cobalt atoms
           {"CH4", "CH4", 16},                 // CH is no symbol of its own here
           {"CH3CH2OH", "C2H6O", 46},          // parts of one element add up
           {"Ca(OH)2", "CaH2O2", 74},          // no carbon: all alphabetical
           {"K4[Fe(CN)6]", "C6FeK4N6", 368},   // nested brackets
           {"CuSO4.5H2O", "CuH10O9S", 249},    // an adduct with its coefficient
           {"CuSO4\xC2\xB7" "5H2O", "CuH10O9S", 249},
           {"(CH3)3 N", "C3H9N", 59},          // blanks between parts
           {"D2O", "D2O", 20},
           {"13CH4", "13CH4", 17},             // a leading mass number
           {"CH3 13CH3", "C 13CH6", 31},       // a mass number after a blank
           {"C8H10N4O2", "C8H10N4O2", 194},    // caffeine
       }) {
    const TFormulaRec F = Read(C.Text);
    EXPECT_EQ(FormulaText(F), C.Hill) << C.Text;
    EXPECT_EQ(FormulaNominalWeight(F), C.Nominal) << C.Text;
    // The text reads back to the same formula.
    const TFormulaRec Back = Read(FormulaText(F));
    EXPECT_EQ(FormulaText(Back), C.Hill);
    EXPECT_EQ(FormulaNominalWeight(Back), C.Nominal);
  }
}

TEST(FormulaText, FaultsAreNamedWithTheirPosition) {
  struct TCase {
    std::string_view Text;
    TFormulaErrorKind Kind;
    int32_t Position;
    std::string_view Message;
  };
  for (const TCase& C : {
           TCase{"CXy2", fekUnknownSymbol, 2, "unknown element symbol \"Xy\" at position 2"},
           {"co2", fekBadCharacter, 1,
            "unexpected character \"c\" (element symbols begin with a capital letter) at "
            "position 1"},
           {"C2H5-OH", fekBadCharacter, 5, "unexpected character \"-\" at position 5"},
           {"C6H12O6)", fekBracket, 8, "a closing bracket without an opening one at position 8"},
           {"Ca(OH2", fekBracket, 3, "a bracket that is not closed at position 3"},
           {"Fe(CN]6", fekBracket, 6, "a bracket closed by the wrong kind at position 6"},
           {"H2()O", fekBracket, 3, "empty brackets at position 3"},
           {"C2 5", fekNoElement, 4, "a mass number without an element symbol at position 4"},
           {"CuSO4.", fekNoElement, 7, "an adduct without an element at position 7"},
           {"C0H4", fekTooLarge, 2, "a count of 0 at position 2"},
           {"C256", fekTooLarge, 1, "a count of 256 C atoms (at most 255) at position 1"},
           {"(CH2)200", fekTooLarge, 3, "a count of 400 H atoms (at most 255) at position 3"},
           {"C99999999999", fekTooLarge, 1,
            "a count of over a million C atoms (at most 255) at position 1"},
           {"300C", fekTooLarge, 1, "mass number 300 (1..255) at position 1"},
           {"HHeLiBeBCNOFNeNaMgAlSiPSClArKCaSc", fekTooLarge, 32,
            "more than 20 different parts at position 32"},
           {"  ", fekEmpty, 0, "the formula names no element"},
       }) {
    TFormulaRec F = Read("H2O");
    TFormulaError Error;
    EXPECT_FALSE(ReadFormula(C.Text, F, Error)) << C.Text;
    EXPECT_EQ(Error.Kind, C.Kind) << C.Text;
    EXPECT_EQ(Error.Position, C.Position) << C.Text;
    EXPECT_EQ(Error.Message, C.Message);
    EXPECT_EQ(FormulaText(F), "H2O"); // the record is kept
  }
}

TEST(FormulaText, WeightsAgreeWithTheControl) {
  TMolForm Control(nullptr);
  Control.SetVisible(false);
  Control.SetMolFormula("C8 H10 N4 O2");
  const TFormulaRec F = Read("C8H10N4O2");
  EXPECT_EQ(FormulaChemWeight(F), Control.ChemMolWgt());
  EXPECT_NEAR(FormulaChemWeight(F), 194.19, 0.01);
  EXPECT_NEAR(FormulaExactWeight(F), 194.080376, 1e-5);
  EXPECT_EQ(FormulaNominalWeight(F), Control.NominalMolWgt());
  // A record from outside with too many parts is read only as far as it holds parts.
  TFormulaRec Wild = F;
  Wild.FLeng = 1000;
  EXPECT_EQ(FormulaNominalWeight(Wild), 194);
  EXPECT_EQ(FormulaText(Wild), "C8H10N4O2");
}

} // namespace

// A molecular formula read from text with its weights, and ethanol built atom by atom as a
// connection table, from which the library derives the formula and the weights.
#include <cstdio>

#include "ZEF_cform.h"
#include "ZEF_cstruct.h"

using namespace zef;

// Reads a formula as chemists write it and prints its weights, or why it was refused.
void Weigh(const char* Text) {
  TFormulaRec Formula;
  TFormulaError Error;
  if (!ReadFormula(Text, Formula, Error)) {
    std::printf("\"%s\": %s\n", Text, Error.Message.c_str());
    return;
  }
  std::printf("%s: %.3f g/mol (average), %.5f u (monoisotopic), %d (nominal)\n",
              FormulaText(Formula).c_str(), FormulaChemWeight(Formula),
              FormulaExactWeight(Formula), FormulaNominalWeight(Formula));
}

int main() {
  Weigh("C8H10N4O2");  // caffeine
  Weigh("CO2");        // symbols are case-sensitive: carbon dioxide ...
  Weigh("Co2");        // ... and two cobalt atoms
  Weigh("C8H10Xy4O2"); // refused, with the position of the unknown symbol

  // Ethanol, CH3-CH2-OH: only the heavy atoms are entered; the hydrogens follow from the
  // valences of carbon and oxygen.
  TCTab Ethanol(nullptr);
  CTElem Atom;
  for (const uint8_t Element : {6, 6, 8}) {  // atomic numbers: C, C, O
    Atom.AtNum = Element;
    Ethanol.AddAtom(Atom);
  }
  Ethanol.MakeConnection(1, 2, btSingle);  // atoms are numbered from 1 in the order added
  Ethanol.MakeConnection(2, 3, btSingle);
  std::printf("ethanol %s: %d atoms drawn, %d hydrogens implied, %.3f g/mol, %.5f u\n",
              Ethanol.MolecularFormulaText().c_str(), Ethanol.NAtoms, Ethanol.CalcMissingH(),
              Ethanol.CalcChemMolWeight(), Ethanol.CalcExactMolWeight());
  return 0;
}

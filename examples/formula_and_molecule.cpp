// A molecular formula read from text with its weights, and ethanol built atom by atom as a
// connection table, from which the library derives the formula and the weight.
#include <cstdio>

#include "ZEF_cform.h"
#include "ZEF_cstruct.h"

using namespace zef;

int main() {
  // Caffeine. Parts are separated by counts or blanks; symbols are read in any letter case.
  TMolForm Caffeine(nullptr);
  Caffeine.SetMolFormula("C8 H10 N4 O2");
  std::printf("caffeine %s: %.3f g/mol (average), %.5f u (monoisotopic), %d (nominal)\n",
              Caffeine.AsString(0).c_str(), Caffeine.ChemMolWgt(), Caffeine.ExactMolWgt(),
              Caffeine.NominalMolWgt());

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

  TFormulaRec Parts;
  if (!Ethanol.CalcMolecularFormula(Parts)) return 1;
  // A formula control without a parent serves as the printer of the parts.
  TMolForm Formula(nullptr);
  Formula.SetNumAtoms(Parts.FLeng);
  for (int32_t I = 1; I <= Parts.FLeng; ++I) {
    Formula.SetAtNum(I, Parts.AtNum[I]);
    Formula.SetAtWgt(I, Parts.AtWgt[I]);
    Formula.SetAtCnt(I, Parts.AtCnt[I]);
  }
  std::printf("ethanol %s: %d atoms drawn, %d hydrogens implied, %.3f g/mol\n",
              Formula.AsString(0).c_str(), Ethanol.NAtoms, Ethanol.CalcMissingH(),
              Ethanol.CalcChemMolWeight());
  return 0;
}

// libFuzzer target for the SMILES reader and writer: a string that is read leaves a
// well-formed table (bonds on both atoms, no aromatic bond types, at most 63 atoms and ten bonds
// an atom) whose formula can be formed, and whose canonical SMILES, aromatic and Kekulé,
// reads back to the same elements and hydrogens and writes again to both strings; a refused string names a kind and a
// position inside it and leaves the table as it was.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "ZEF_cstruct.h"
#include "molecules_ctab_check.h"

using namespace zef;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string_view In(reinterpret_cast<const char*>(Data), Size);
  TCTab Tab(nullptr), Before(nullptr);
  TSmilesError Error;
  if (!ReadSmiles("OC(=O)c1ccccc1", Before, Error)) std::abort();
  Tab.CopyFrom(Before);
  if (ReadSmiles(In, Tab, Error)) {
    fuzzcheck::CheckTable(Tab, true);
    if (Tab.NAtoms < 1 || Error.Kind != sekNone) std::abort();
    for (int32_t I = 1; I <= Tab.NAtoms; ++I) {
      if (Tab.AtNum(I) < 1 || Tab.AtNum(I) > 103 || Tab.NrHAtoms(I) < 0) std::abort();
      for (int32_t K = 1; K <= Tab.NBonds(I); ++K)
        if (Tab.AtTypConn(I, K) < btSingle || Tab.AtTypConn(I, K) > btTriple) std::abort();
    }
    TFormulaRec Formula;
    Tab.CalcMolecularFormula(Formula);
    if (Tab.CalcMissingH() < 0) std::abort();
    const std::string Written = WriteSmiles(Tab);
    for (const TSmilesForm Form : {sfAromatic, sfKekule}) {
      const std::string W = Form == sfAromatic ? Written : WriteSmiles(Tab, sfKekule);
      TCTab Back(nullptr);
      if (!ReadSmiles(W, Back, Error)) std::abort();
      // (A mass number equal to the element's integer atomic weight is the table's default and
      // is not written: the formulas are compared without mass numbers.)
      if (Back.NAtoms != Tab.NAtoms || Back.CalcMissingH() != Tab.CalcMissingH() ||
          WriteSmiles(Back, Form) != W || WriteSmiles(Back) != Written)
        std::abort();
      for (int32_t I = 1; I <= Tab.NAtoms; ++I)
        if (Back.AtomCount(Tab.AtNum(I)) != Tab.AtomCount(Tab.AtNum(I))) std::abort();
    }
  } else {
    if (Error.Kind == sekNone || Error.Message.empty() || Error.Position < 0 ||
        static_cast<size_t>(Error.Position) > Size + 1)
      std::abort();
    if (Tab.CompareWith(Before) != 0) std::abort();
  }
  return 0;
}

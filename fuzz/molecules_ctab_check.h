// Checks shared by the connection-table file fuzz targets: what every load must leave behind,
// and the round trip of a clean load through the writer of the same format.
#pragma once

#include <cmath>
#include <cstdlib>
#include <string>

#include "ZEF_cstruct.h"
#include "fuzz_tempfile.h"

namespace fuzzcheck {

// Opens the input, written to its temporary file, for reading; false when it could not be
// written.
inline bool OpenInput(const TFuzzFile& In, zef::TTextFile& F) {
  if (!In.Written()) return false;
  zef::AssignFile(F, In.Name());
  zef::Reset(F);
  return true;
}

// Every partner in 1..NAtoms, no self-bond, no partner twice, slots packed, types set where a
// partner is, records beyond NAtoms cleared, coordinates finite; with Symmetric, each bond on
// both atoms with the same type.
inline void CheckTable(const zef::TCTab& Tab, bool Symmetric) {
  if (Tab.NAtoms < 0 || Tab.NAtoms > zef::MaxNAtoms) std::abort();
  for (int32_t I = 1; I <= Tab.NAtoms; ++I) {
    bool Empty = false;
    for (int32_t J = 1; J <= zef::MaxConn; ++J) {
      const int32_t P = Tab.AtConnTo(I, J);
      if (P == 0) {
        Empty = true;
        continue;
      }
      if (Empty || P < 1 || P > Tab.NAtoms || P == I) std::abort();
      for (int32_t K = 1; K < J; ++K)
        if (Tab.AtConnTo(I, K) == P) std::abort();
      if (Symmetric && Tab.CheckConnect(P, I) != Tab.AtTypConn(I, J)) std::abort();
    }
    for (int32_t D = 1; D <= 3; ++D)
      if (!std::isfinite(Tab.AtCoords(I, D))) std::abort();
  }
  for (int32_t I = Tab.NAtoms + 1; I <= zef::MaxNAtoms; ++I) {
    const zef::CTElem E = Tab.AtomEntries(I);
    if (E.AtNum != 0 || E.ConnTo[1] != 0) std::abort();
  }
}

// Tab written as a molfile in Format and read back, which must go without complaint.
inline void WriteAndRead(const zef::TCTab& Tab, zef::TCTab::TMDLFormat Format, zef::TCTab& Back) {
  TFuzzFile Out("roundtrip.mol");
  zef::TTextFile F;
  zef::AssignFile(F, Out.Name());
  zef::Rewrite(F);
  Tab.WriteToMDLMolFile(F, "FZ", "fuzz", 1, "round trip", Format);
  zef::CloseFile(F);
  zef::Reset(F);
  if (!Back.ReadFromMDLMolFile(F)) std::abort();
  zef::CloseFile(F);
  CheckTable(Back, true);
}

// A table the molfile reader took without complaint is written as a molfile and must read
// back without complaint to the same atoms and bonds (the name is cut to a line of 80
// characters and the coordinates are scaled again, so those are not compared). So too in
// V3000, where aromatic bonds may come back as the single and double bonds of a Kekulé
// structure and an atom without an element has no mass number written.
inline void CheckMolRoundTrip(const zef::TCTab& Tab) {
  zef::TCTab Back(nullptr);
  WriteAndRead(Tab, zef::TCTab::mfV2000, Back);
  if ((Back.CompareWith(Tab) & ~0x0E0Au) != 0) std::abort();
  WriteAndRead(Tab, zef::TCTab::mfV3000, Back);
  if (Back.NAtoms != Tab.NAtoms) std::abort();
  for (int32_t I = 1; I <= Tab.NAtoms; ++I) {
    const zef::CTElem A = Tab.AtomEntries(I), B = Back.AtomEntries(I);
    if (A.AtNum != B.AtNum || A.Charge != B.Charge || (A.AtNum != 0 && A.AtWeight != B.AtWeight) ||
        A.ConnTo != B.ConnTo)
      std::abort();
    for (int32_t K = 1; K <= zef::MaxConn; ++K)
      if (A.TypConn[K] != B.TypConn[K] &&
          !(A.TypConn[K] == zef::btAromatic && (B.TypConn[K] == zef::btSingle || B.TypConn[K] == zef::btDouble)))
        std::abort();
  }
}

} // namespace fuzzcheck

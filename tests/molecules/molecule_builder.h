// Builds small connection tables from a compact description, for the tests.
//
// Atoms: symbols separated by blanks, each with an optional charge suffix ("Na+", "O-") and
// an optional repeat count after '*' ("C*6" is six carbons). Bonds: chains of atom numbers
// joined by '-' single, '=' double, '#' triple or ':' aromatic, separated by blanks
// ("1:2:3:4:5:6:1 1-7" is toluene's skeleton). A description that does not fit throws
// std::invalid_argument. Used by the tests and the molecule benchmark.
#pragma once

#include <algorithm>
#include <cctype>
#include <numeric>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "ZEF_cstruct.h"

namespace zef::test {

inline void BuildMolecule(TCTab& Tab, const std::string& Atoms, const std::string& Bonds) {
  Tab.Clear();
  std::istringstream AtomText(Atoms);
  for (std::string Tok; AtomText >> Tok;) {
    int32_t Repeat = 1;
    if (const auto Star = Tok.find('*'); Star != std::string::npos) {
      Repeat = std::stoi(Tok.substr(Star + 1));
      Tok.resize(Star);
    }
    int8_t Charge = 0;
    while (!Tok.empty() && (Tok.back() == '+' || Tok.back() == '-')) {
      Charge = static_cast<int8_t>(Charge + (Tok.back() == '+' ? 1 : -1));
      Tok.pop_back();
    }
    CTElem Rec;
    Rec.AtNum = static_cast<uint8_t>(AtomicNumber(Tok));
    if (Rec.AtNum == 0) throw std::invalid_argument("no element " + Tok);
    Rec.Charge = Charge;
    for (int32_t I = 0; I < Repeat; ++I)
      if (!Tab.AddAtom(Rec)) throw std::invalid_argument("too many atoms");
  }
  std::istringstream BondText(Bonds);
  for (std::string Tok; BondText >> Tok;) {
    std::size_t Pos = 0;
    int32_t Prev = std::stoi(Tok, &Pos);
    while (Pos < Tok.size()) {
      const char Sym = Tok[Pos++];
      const uint8_t Type = Sym == '-' ? btSingle : Sym == '=' ? btDouble : Sym == '#' ? btTriple : btAromatic;
      std::size_t Used = 0;
      const int32_t Next = std::stoi(Tok.substr(Pos), &Used);
      Pos += Used;
      if (!Tab.MakeConnection(Prev, Next, Type)) throw std::invalid_argument("bad bond in " + Tok);
      Prev = Next;
    }
  }
}

// A table built from a description, or renumbered from another one: atom i of Tab becomes
// atom Perm[i-1] + 1.
struct Molecule : TCTab {
  Molecule(const std::string& Atoms, const std::string& Bonds) : TCTab(nullptr) {
    BuildMolecule(*this, Atoms, Bonds);
  }
  Molecule(const TCTab& Tab, const std::vector<int32_t>& Perm) : TCTab(nullptr) {
    std::vector<CTElem> Recs(static_cast<std::size_t>(Tab.NAtoms));
    for (int32_t I = 1; I <= Tab.NAtoms; ++I) {
      CTElem Rec = Tab.AtomEntries(I);
      for (int32_t J = 1; J <= MaxConn; ++J)
        if (Rec.ConnTo[J] != 0) Rec.ConnTo[J] = static_cast<uint8_t>(Perm[Rec.ConnTo[J] - 1] + 1);
      Recs[static_cast<std::size_t>(Perm[static_cast<std::size_t>(I - 1)])] = Rec;
    }
    for (const CTElem& Rec : Recs) AddAtom(Rec);
  }
};

inline std::vector<int32_t> RandomPermutation(int32_t N, uint32_t Seed) {
  std::vector<int32_t> Perm(static_cast<std::size_t>(N));
  std::iota(Perm.begin(), Perm.end(), 0);
  std::mt19937 Gen(Seed);
  std::shuffle(Perm.begin(), Perm.end(), Gen);
  return Perm;
}

// Some structures with many rings, as atoms and bonds.
inline const char* kC60Bonds =
    "1-2-3-4-5-6-7-8-9-10-11-12-13-14 13-15-16-17-18-19-20-21-22-23-24-25-26-27-28-29-30-31-32-"
    "33-34-35-36-37-38-39-40-41-42-43-44-45-46 44-47-48-49-50-51-52-53-54-55-56-57-58 57-59-60 "
    "6-1 28-10 48-29 58-49 14-1 34-16 60-35 15-2 36-17 54-37 60-55 18-3 38-19 53-39 20-4 40-21 "
    "46-41 56-51 23-5 45-25 24-7 47-26 27-8 58-30 14-9 46-22 31-11 59-32 33-12 52-42 50-43";
inline const char* kCubaneBonds = "1-2-3-4-5-6-7-8 4-1 6-1 7-2 8-3 8-5";
inline const char* kPrismaneBonds = "1-2-3-4-5-6 3-1 5-1 6-2 6-4";
inline const char* kCuneaneBonds = "1-2-3-4 1-5-6-7-8 7-1 5-2 8-3 8-4 6-4";

} // namespace zef::test

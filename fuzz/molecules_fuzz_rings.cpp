// libFuzzer target for ring perception, substructure search and the 2-D layout: the input
// builds a structure and a query, bonds written through the slot setters so that one-sided
// bonds, repeated partners and indexes beyond the atoms occur. Every ring listed must be a
// closed path of distinct bonded atoms, the ring set must span the cycle space (up to the
// list's limit), a match must mark one atom per query atom, a layout must give finite plane
// coordinates and change nothing else, and nothing may crash or run away.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <set>

#include "ZEF_cstruct.h"

using namespace zef;

namespace {

struct TReader {
  const uint8_t* Data;
  size_t Size, Pos = 0;
  uint8_t Next() { return Pos < Size ? Data[Pos++] : 0; }
  bool More() const { return Pos < Size; }
};

constexpr uint8_t kElements[8] = {6, 6, 6, 7, 8, 16, 17, 26};

void Fill(TCTab& Tab, TReader& In, int32_t MaxAtoms) {
  Tab.Clear();
  const int32_t N = In.Next() % (MaxAtoms + 1);
  for (int32_t I = 0; I < N; ++I) {
    CTElem Rec;
    const uint8_t B = In.Next();
    Rec.AtNum = kElements[B & 7];
    Rec.Attrib = (B & 0x80) ? In.Next() : 0;
    Tab.AddAtom(Rec);
  }
  const int32_t Bonds = In.Next();
  for (int32_t K = 0; K < Bonds && In.More(); ++K) {
    const uint8_t A = In.Next(), B = In.Next(), T = In.Next();
    if (T & 0x80) {
      // One side only, possibly naming no atom.
      Tab.SetAtConnTo(1 + A % 63, 1 + (T >> 4) % 10, static_cast<uint8_t>(B % 70));
      Tab.SetAtTypConn(1 + A % 63, 1 + (T >> 4) % 10, static_cast<uint8_t>(T & 7));
    } else if (N > 0) {
      Tab.MakeConnection(1 + A % N, 1 + B % N, static_cast<uint8_t>(1 + T % 4));
    }
  }
}

// Whether a slot of either atom names the other (a slot with a partner and type 0 counts).
bool Recorded(const TCTab& Tab, int32_t A, int32_t B) {
  for (int32_t J = 1; J <= MaxConn; ++J)
    if (Tab.AtConnTo(A, J) == B || Tab.AtConnTo(B, J) == A) return true;
  return false;
}

void CheckRings(const TCTab& Tab, const RingListType& L) {
  if (L.NrOfRings < 0 || L.NrOfRings > MaxRings) std::abort();
  for (int32_t R = 1; R <= L.NrOfRings; ++R) {
    const RingType& Ring = L.RList[static_cast<size_t>(R)];
    if (Ring.RingSize < 3 || Ring.RingSize > Tab.NAtoms) std::abort();
    std::set<int32_t> Seen;
    for (int32_t I = 1; I <= Ring.RingSize; ++I) {
      const int32_t A = Ring.AtList[static_cast<size_t>(I)];
      const int32_t B = Ring.AtList[static_cast<size_t>(I % Ring.RingSize + 1)];
      if (A == B || !Recorded(Tab, A, B)) std::abort();
      Seen.insert(A);
    }
    if (static_cast<int32_t>(Seen.size()) != Ring.RingSize) std::abort();
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TReader In{Data, Size};
  TCTab S(nullptr), Q(nullptr);
  Fill(S, In, MaxNAtoms);
  Fill(Q, In, 12);

  RingListType L;
  for (int32_t A = 0; A <= S.NAtoms + 1; ++A) {
    S.FindShortestRings(static_cast<uint16_t>(A), L);
    CheckRings(S, L);
  }
  const int32_t NRings = S.FindSSSR(L);
  CheckRings(S, L);
  const int32_t Rank = S.RingsInMolecule();
  if (NRings < (Rank < MaxRings ? Rank : MaxRings)) std::abort();
  for (int32_t A = 1; A <= S.NAtoms; ++A)
    if (S.AtFlag(A) != 0) std::abort();

  TCTab Laid(nullptr);
  Laid.CopyFrom(S);
  const bool Truncated = Laid.RingSearchTruncated();
  Laid.SetAtFlag(1, 5);
  Laid.Compute2DCoords(1.5);
  if ((Laid.CompareWith(S) & ~0x0640) != 0 || Laid.AtFlag(1) != (Laid.NAtoms > 0 ? 5 : 0) ||
      Laid.RingSearchTruncated() != Truncated)
    std::abort();
  for (int32_t A = 1; A <= Laid.NAtoms; ++A)
    if (!std::isfinite(Laid.AtCoords(A, 1)) || !std::isfinite(Laid.AtCoords(A, 2)) || Laid.AtCoords(A, 3) != 0)
      std::abort();

  for (int32_t A = 0; A <= S.NAtoms + 1; ++A) {
    int32_t Outer = 0;
    (void)FragmentStr(S.FragmentCode(A, Outer));
  }
  for (int32_t K = 0; K <= NNH2 + 1; ++K) (void)S.FragmentCount(static_cast<FrgType>(K));

  for (bool Compare : {false, true}) {
    AtFlagType Matched;
    const bool Found = S.SearchSubStruc(Q, Matched, Compare);
    int32_t Marked = 0;
    for (uint8_t F : Matched) Marked += F;
    if (Found != (S.SubStrucStatus() == TCTab::ssFound)) std::abort();
    if (Marked != (Found ? Q.NAtoms : 0)) std::abort();
  }
  AtListType Atoms;
  BondListType TypB;
  for (int32_t J = 1; J <= MaxConn; ++J) TypB[static_cast<size_t>(J)] = In.Next() % 5;
  S.MatchAtomTemplate(static_cast<int8_t>(In.Next()), static_cast<int8_t>(In.Next()), TypB, Atoms);
  if (Atoms.NrAtoms < 0 || Atoms.NrAtoms > S.NAtoms) std::abort();

  S.CalcAttributes();
  (void)S.FindNextEndAtom(1);
  S.StripfromChains();
  return 0;
}

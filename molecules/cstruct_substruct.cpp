// TCTab: the element-composition test, the substructure search and the atom template filter.
#include <algorithm>

#include "ZEF_cstruct.h"
#include "cstruct_graph.h"

namespace zef {

namespace {

using detail::TBondGraph;

constexpr uint8_t kCarbon = 6;

// The state of one substructure search: query atoms are taken in a fixed order in which each
// atom after the first of its fragment is bonded to an earlier one (its parent), so the
// candidates for it are the free partners of its parent's image.
struct TMatcher {
  const TBondGraph& S;  // structure
  const TBondGraph& Q;  // query
  const TCTab& STab;
  const TCTab& QTab;
  bool CompareBonds;
  int32_t Order[MaxNAtoms] = {};
  int32_t Parent[MaxNAtoms + 1] = {};   // query atom -> earlier bonded query atom, 0 = none
  int32_t Image[MaxNAtoms + 1] = {};    // query atom -> structure atom, 0 = unmatched
  uint8_t Used[MaxNAtoms + 1] = {};     // structure atom taken
  int64_t Work = 0;
  bool OutOfWork = false;

  TMatcher(const TBondGraph& AS, const TBondGraph& AQ, const TCTab& ASTab, const TCTab& AQTab,
           bool ACompareBonds)
      : S(AS), Q(AQ), STab(ASTab), QTab(AQTab), CompareBonds(ACompareBonds) {}

  // Breadth-first order from the first query atom that is not carbon (heteroatoms are rarer,
  // so fewer anchors are tried), then each further fragment from its lowest atom.
  void MakeOrder() {
    int32_t Anchor = 1;
    for (int32_t A = 1; A <= Q.N; ++A)
      if (QTab.AtNum(A) != kCarbon) {
        Anchor = A;
        break;
      }
    uint8_t Seen[MaxNAtoms + 1] = {};
    int32_t Len = 0;
    for (int32_t Root = Anchor, Next = 1; Len < Q.N;) {
      if (Seen[Root]) {
        while (Seen[Next]) ++Next;
        Root = Next;
      }
      Seen[Root] = 1;
      Parent[Root] = 0;
      int32_t Head = Len;
      Order[Len++] = Root;
      while (Head < Len) {
        const int32_t A = Order[Head++];
        for (int32_t K = 0; K < Q.Deg[A]; ++K) {
          const int32_t B = Q.Nb[A][K];
          if (!Seen[B]) {
            Seen[B] = 1;
            Parent[B] = A;
            Order[Len++] = B;
          }
        }
      }
    }
  }

  // Whether query atom QA may stand on structure atom SA given the atoms matched so far.
  bool Feasible(int32_t QA, int32_t SA) const {
    if (STab.AtNum(SA) != QTab.AtNum(QA)) return false;
    const uint8_t Need = QTab.AtAttrib(QA);
    if ((STab.AtAttrib(SA) & Need) != Need) return false;
    if (S.Deg[SA] < Q.Deg[QA]) return false;
    int32_t Open = 0;
    for (int32_t K = 0; K < Q.Deg[QA]; ++K) {
      const int32_t QB = Q.Nb[QA][K];
      const int32_t SB = Image[QB];
      if (SB == 0) {
        ++Open;
        continue;
      }
      const uint8_t T = S.Type[SA][SB];
      if (T == 0 || (CompareBonds && T != Q.Type[QA][QB])) return false;
    }
    // The query bonds still to place need free partners of SA.
    int32_t Free = 0;
    for (int32_t K = 0; K < S.Deg[SA] && Free < Open; ++K) Free += Used[S.Nb[SA][K]] ? 0 : 1;
    return Free >= Open;
  }

  bool Extend(int32_t Depth) {
    if (Depth == Q.N) return true;
    const int32_t QA = Order[Depth];
    auto Try = [&](int32_t SA) {
      if (Used[SA]) return false;
      if (++Work > TCTab::SubStrucWorkLimit) {
        OutOfWork = true;
        return false;
      }
      if (!Feasible(QA, SA)) return false;
      Image[QA] = SA;
      Used[SA] = 1;
      if (Extend(Depth + 1)) return true;
      Image[QA] = 0;
      Used[SA] = 0;
      return false;
    };
    if (Parent[QA] != 0) {
      const int32_t P = Image[Parent[QA]];
      for (int32_t K = 0; K < S.Deg[P] && !OutOfWork; ++K)
        if (Try(S.Nb[P][K])) return true;
    } else {
      for (int32_t SA = 1; SA <= S.N && !OutOfWork; ++SA)
        if (Try(SA)) return true;
    }
    return false;
  }
};

} // namespace

bool TCTab::SumForContained(const TCTab& CTabSmall) const {
  if (CTabSmall.Count() > Count()) return false;
  std::array<int32_t, 256> Tally{};
  for (int32_t A = 1; A <= Count(); ++A) ++Tally[AtNum(A)];
  for (int32_t A = 1; A <= CTabSmall.Count(); ++A)
    if (--Tally[CTabSmall.AtNum(A)] < 0) return false;
  return true;
}

bool TCTab::SearchSubStruc(const TCTab& CTabSmall, AtFlagType& MatchedAtoms, bool CompareBonds) {
  MatchedAtoms = {};
  FSubStrucStatus = ssNotFound;
  if (CTabSmall.Count() == 0 || !SumForContained(CTabSmall)) return false;
  TBondGraph S, Q;
  S.Build(*this);
  Q.Build(CTabSmall);
  // A query's cycle rank cannot exceed that of a structure holding it.
  if (S.NEdges - S.N + S.Fragments() < Q.NEdges - Q.N + Q.Fragments()) return false;
  TMatcher M(S, Q, *this, CTabSmall, CompareBonds);
  M.MakeOrder();
  if (!M.Extend(0)) {
    if (M.OutOfWork) FSubStrucStatus = ssWorkLimit;
    return false;
  }
  for (int32_t A = 1; A <= Q.N; ++A) MatchedAtoms[static_cast<std::size_t>(M.Image[A])] = 1;
  FSubStrucStatus = ssFound;
  return true;
}

void TCTab::MatchAtomTemplate(int8_t An, int8_t Nb, const BondListType& TypB,
                              AtListType& AtomsMatched) const {
  AtomsMatched = {};
  // How many bonds of each type the template asks for.
  std::array<int32_t, 256> Need{};
  for (uint8_t T : TypB)
    if (T != 0) ++Need[T];
  for (int32_t A = 1; A <= Count(); ++A) {
    const int32_t Z = AtNum(A);
    if (An > 0 && Z != An) continue;
    if (An < 0 && Z == -An) continue;
    const int32_t Bonds = NBonds(A);
    if (Nb > 0 && Bonds != Nb) continue;
    if (Nb < 0 && Bonds == -Nb) continue;
    std::array<int32_t, 256> Have{};
    for (int32_t J = 1; J <= Bonds; ++J) ++Have[AtTypConn(A, J)];
    bool Fits = true;
    for (uint8_t T : TypB)
      if (T != 0 && Have[T] < Need[T]) Fits = false;
    if (!Fits) continue;
    AtomsMatched.AtList[static_cast<std::size_t>(++AtomsMatched.NrAtoms)] = A;
  }
}

} // namespace zef

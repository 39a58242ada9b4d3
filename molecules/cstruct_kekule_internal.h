// Internal to the molecules library: Kekulé structures for aromatic atoms and bonds, shared by
// the SMILES reader and writer and the MDL writer. A maximum matching of the atoms that need a
// double bond, over the bonds that may carry one, gives every such atom exactly one.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "ZEF_cstruct.h"

namespace zef::detail {

// The valence of an aromatic atom with a charge, for deciding whether it takes a double bond:
// the nitrogen and oxygen groups and the halogens gain one a positive charge and lose one a
// negative one; boron and carbon act as the element with as many electrons more or fewer.
inline int32_t ChargedValence(uint8_t Z, int32_t Charge) {
  switch (Z) {
    case 5: return 3 - Charge;
    case 6: case 14: return 4 - (Charge < 0 ? -Charge : Charge);
    case 7: case 15: case 33: return 3 + Charge;
    case 8: case 16: case 34: case 52: return 2 + Charge;
    default: return -1;
  }
}

// A maximum matching of a general graph of at most 64 vertices (Edmonds' blossoms, O(V^3)).
class TMatching {
public:
  explicit TMatching(int32_t N) : N(N), Adj(std::size_t(N)), Match(std::size_t(N), -1) {}
  void AddEdge(int32_t A, int32_t B) {
    Adj[std::size_t(A)].push_back(B);
    Adj[std::size_t(B)].push_back(A);
  }
  // Starts from the edges given as already matched (a greedy start), then augments.
  void Seed(int32_t A, int32_t B) {
    if (Match[std::size_t(A)] < 0 && Match[std::size_t(B)] < 0) {
      Match[std::size_t(A)] = B;
      Match[std::size_t(B)] = A;
    }
  }
  void Solve() {
    for (int32_t V = 0; V < N; ++V)
      if (Match[std::size_t(V)] < 0) Augment(V);
  }
  // The same, trying the unmatched vertices in the order given.
  void Solve(const std::vector<int32_t>& Order) {
    for (const int32_t V : Order)
      if (Match[std::size_t(V)] < 0) Augment(V);
  }
  int32_t Mate(int32_t V) const { return Match[std::size_t(V)]; }

private:
  int32_t N;
  std::vector<std::vector<int32_t>> Adj;
  std::vector<int32_t> Match, Parent, Base, Queue;
  std::vector<uint8_t> Used, Blossom;

  int32_t Lca(int32_t A, int32_t B) {
    std::vector<uint8_t> Seen(std::size_t(N), 0);
    while (true) {
      A = Base[std::size_t(A)];
      Seen[std::size_t(A)] = 1;
      if (Match[std::size_t(A)] < 0) break;
      A = Parent[std::size_t(Match[std::size_t(A)])];
    }
    while (true) {
      B = Base[std::size_t(B)];
      if (Seen[std::size_t(B)]) return B;
      B = Parent[std::size_t(Match[std::size_t(B)])];
    }
  }
  void MarkPath(int32_t V, int32_t B, int32_t Child) {
    while (Base[std::size_t(V)] != B) {
      Blossom[std::size_t(Base[std::size_t(V)])] = Blossom[std::size_t(Base[std::size_t(Match[std::size_t(V)])])] = 1;
      Parent[std::size_t(V)] = Child;
      Child = Match[std::size_t(V)];
      V = Parent[std::size_t(Match[std::size_t(V)])];
    }
  }
  void Augment(int32_t Root) {
    Used.assign(std::size_t(N), 0);
    Parent.assign(std::size_t(N), -1);
    Base.resize(static_cast<std::size_t>(N));
    for (int32_t I = 0; I < N; ++I) Base[std::size_t(I)] = I;
    Queue.clear();
    Queue.push_back(Root);
    Used[std::size_t(Root)] = 1;
    for (std::size_t Head = 0; Head < Queue.size(); ++Head) {
      const int32_t V = Queue[Head];
      for (const int32_t To : Adj[std::size_t(V)]) {
        if (Base[std::size_t(V)] == Base[std::size_t(To)] || Match[std::size_t(V)] == To) continue;
        if (To == Root || (Match[std::size_t(To)] >= 0 && Parent[std::size_t(Match[std::size_t(To)])] >= 0)) {
          const int32_t Cur = Lca(V, To);
          Blossom.assign(std::size_t(N), 0);
          MarkPath(V, Cur, To);
          MarkPath(To, Cur, V);
          for (int32_t I = 0; I < N; ++I)
            if (Blossom[std::size_t(Base[std::size_t(I)])]) {
              Base[std::size_t(I)] = Cur;
              if (!Used[std::size_t(I)]) {
                Used[std::size_t(I)] = 1;
                Queue.push_back(I);
              }
            }
        } else if (Parent[std::size_t(To)] < 0) {
          Parent[std::size_t(To)] = V;
          if (Match[std::size_t(To)] < 0) {
            // An augmenting path ends at To: flip it.
            for (int32_t U = To; U >= 0;) {
              const int32_t P = Parent[std::size_t(U)], Next = Match[std::size_t(P)];
              Match[std::size_t(U)] = P;
              Match[std::size_t(P)] = U;
              U = Next;
            }
            return;
          }
          Used[std::size_t(Match[std::size_t(To)])] = 1;
          Queue.push_back(Match[std::size_t(To)]);
        }
      }
    }
  }
};

// A Kekulé structure for the aromatic bonds (btAromatic) of Tab: Mate[I] is the atom that atom
// I shares a double bond with among its aromatic bonds (atoms counted from 1, 0 for none,
// Mate[0] unused). An atom with aromatic bonds takes one when its valence (ChargedValence)
// leaves room for it beside its bonds (an aromatic one counted as single, types beyond triple
// too) and the hydrogens NrHAtoms gives it besides hydrogen atoms. False when some atom that
// needs a double bond is left without one; the double bonds found are given still.
inline bool KekulizeAromaticBonds(const TCTab& Tab, std::vector<int32_t>& Mate) {
  const int32_t N = Tab.NAtoms < 0 ? 0 : Tab.NAtoms > MaxNAtoms ? MaxNAtoms : Tab.NAtoms;
  Mate.assign(std::size_t(N) + 1, 0);
  std::vector<uint8_t> Needs(std::size_t(N) + 1, 0);
  bool Any = false;
  for (int32_t I = 1; I <= N; ++I) {
    int32_t Sum = 0, HAtoms = 0;
    bool Aromatic = false;
    for (int32_t K = 1; K <= MaxConn; ++K) {
      const int32_t P = Tab.AtConnTo(I, K);
      if (P == 0) continue;
      const uint8_t Type = Tab.AtTypConn(I, K);
      Sum += Type == btAromatic || Type > btTriple ? 1 : Type;
      HAtoms += Tab.AtNum(P) == 1;
      Aromatic = Aromatic || Type == btAromatic;
    }
    const int32_t H = Tab.AtNum(I) == 1 ? 0 : std::max(0, Tab.NrHAtoms(I) - HAtoms);
    Needs[std::size_t(I)] = Aromatic && ChargedValence(Tab.AtNum(I), Tab.AtCharge(I)) - Sum - H >= 1;
    Any = Any || Aromatic;
  }
  if (!Any) return true;
  TMatching M(N);
  for (int32_t I = 1; I <= N; ++I)
    for (int32_t J = I + 1; J <= N; ++J)
      if (Needs[std::size_t(I)] && Needs[std::size_t(J)] && Tab.CheckConnect(I, J) == btAromatic)
        M.AddEdge(I - 1, J - 1);
  M.Solve();
  bool Complete = true;
  for (int32_t I = 1; I <= N; ++I) {
    Mate[std::size_t(I)] = M.Mate(I - 1) + 1;
    Complete = Complete && (!Needs[std::size_t(I)] || Mate[std::size_t(I)] != 0);
  }
  return Complete;
}

} // namespace zef::detail

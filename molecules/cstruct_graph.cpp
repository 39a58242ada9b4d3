// The bond graph of a connection table, shared by the ring and substructure searches.
#include "cstruct_graph.h"

namespace zef::detail {

void TBondGraph::Build(const TCTab& Tab) {
  N = Tab.NAtoms < 0 ? 0 : (Tab.NAtoms > MaxNAtoms ? MaxNAtoms : Tab.NAtoms);
  NEdges = 0;
  for (int32_t A = 0; A <= N; ++A) {
    Deg[A] = 0;
    Type[A].fill(0);
  }
  // Each atom's own slots in order; then, per atom in index order, the bonds only its partner
  // records. Reading the lower atom first makes its type win where the two sides disagree.
  auto Add = [this](int32_t A, int32_t B, uint8_t T) {
    if (Type[A][B] != 0) return;
    // A recorded bond of type 0 still is a bond; keep it visible as "some bond".
    const uint8_t Stored = T == 0 ? uint8_t{0xFF} : T;
    Type[A][B] = Type[B][A] = Stored;
    ++NEdges;
  };
  for (int32_t A = 1; A <= N; ++A)
    for (int32_t J = 1; J <= MaxConn; ++J) {
      const int32_t B = Tab.AtConnTo(A, J);
      if (B == 0) break;
      if (B > N || B == A) continue;
      Add(A, B, Tab.AtTypConn(A, J));
    }
  for (int32_t A = 1; A <= N; ++A) {
    // Own slots first.
    for (int32_t J = 1; J <= MaxConn; ++J) {
      const int32_t B = Tab.AtConnTo(A, J);
      if (B == 0) break;
      if (B > N || B == A) continue;
      bool Seen = false;
      for (int32_t K = 0; K < Deg[A]; ++K) Seen = Seen || Nb[A][K] == B;
      if (!Seen) Nb[A][Deg[A]++] = static_cast<uint8_t>(B);
    }
  }
  // Bonds recorded on the partner's side only: present when the lists hold fewer entries than
  // both ends of every bond.
  int32_t Entries = 0;
  for (int32_t A = 1; A <= N; ++A) Entries += Deg[A];
  if (Entries == 2 * NEdges) return;
  for (int32_t A = 1; A <= N; ++A)
    for (int32_t B = 1; B <= N; ++B) {
      if (Type[A][B] == 0) continue;
      bool Seen = false;
      for (int32_t K = 0; K < Deg[A]; ++K) Seen = Seen || Nb[A][K] == B;
      if (!Seen) Nb[A][Deg[A]++] = static_cast<uint8_t>(B);
    }
}

int32_t TBondGraph::Fragments() const {
  std::array<uint8_t, MaxNAtoms + 1> Seen{};
  std::array<uint8_t, MaxNAtoms> Stack{};
  int32_t Count = 0;
  for (int32_t S = 1; S <= N; ++S) {
    if (Seen[S]) continue;
    ++Count;
    int32_t Top = 0;
    Stack[Top++] = static_cast<uint8_t>(S);
    Seen[S] = 1;
    while (Top > 0) {
      const int32_t A = Stack[--Top];
      for (int32_t K = 0; K < Deg[A]; ++K) {
        const int32_t B = Nb[A][K];
        if (!Seen[B]) {
          Seen[B] = 1;
          Stack[Top++] = static_cast<uint8_t>(B);
        }
      }
    }
  }
  return Count;
}

} // namespace zef::detail

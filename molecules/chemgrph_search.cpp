// TChemGraph searches near a point (ring, chain) and the random relaxation of the layout.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>

#include "ZEF_ChemGrph.h"
#include "ZEF_math1.h"

namespace zef {

// Finds the ring to pick at (x, y). With no atoms or no ring through the nearest atom,
// Ring.RingSize is set to 0. With one ring, that ring is taken. With several rings, the rings
// through the six nearest atoms are compared.
void TChemGraph::FindRingNextToCursor(float x, float y, RingType& Ring) {
  // The six atoms nearest to the point, nearest first.
  constexpr double Far = 2000000000.0;
  // Dist starts at Far so that any real squared distance sorts in. Zero entries in Nearest mark
  // unused slots and are skipped below.
  std::array<double, 6> Dist;
  std::array<int32_t, 6> Nearest{};
  Dist.fill(Far);
  const int32_t N = std::clamp(Structure.NAtoms, 0, MaxNAtoms);
  for (int32_t I = 1; I <= N; ++I) {
    const double ddx = Structure.AtCoords(I, 1) - x, ddy = Structure.AtCoords(I, 2) - y;
    const int32_t Slot = SortIntoArray(Dist, ddx * ddx + ddy * ddy, true, true);
    // Nearest follows Dist by inserting the atom at the slot SortIntoArray reports. A negative
    // slot means the atom is not among the six nearest.
    if (Slot >= 0) InsertIntoArray(Nearest, I, Slot);
  }
  RingListType List;
  // Nearest[0] is 0 only when no atom was seen, so FindShortestRings is never asked about atom 0.
  // RList counts from 1.
  const int32_t n = Nearest[0] > 0 ? Structure.FindShortestRings(uint16_t(Nearest[0]), List) : 0;
  if (n < 2) {
    if (n >= 1)
      Ring = List.RList[1];
    else
      Ring.RingSize = 0;
    return;
  }
  // Several rings through the nearest atom: gather the rings through all six and take the
  // one whose atoms lie closest to the point in sum.
  auto Candidates = std::make_unique<RingListType>();
  for (int32_t Atom : Nearest) {
    if (Atom == 0) continue;
    const int32_t Found = Structure.FindShortestRings(uint16_t(Atom), List);
    for (int32_t R = 1; R <= std::min(Found, MaxRings); ++R) {
      if (Candidates->NrOfRings >= MaxRings) break;
      // A ring that passes through several of the six atoms is listed once. The list stops growing
      // at MaxRings.
      if (RingInRingList(List.RList[R], *Candidates)) continue;
      Candidates->RList[++Candidates->NrOfRings] = List.RList[R];
    }
  }
  double Best = Far;
  for (int32_t C = 1; C <= Candidates->NrOfRings; ++C) {
    const RingType& R = Candidates->RList[C];
    double S = 0;
    // The score is the sum of |dx| + |dy| over the ring's atoms. For example, atoms at offsets (1,
    // 2) and (3, 0) give 6. The lowest sum wins. If no sum drops below Far, Ring keeps its
    // incoming value.
    for (int32_t K = 1; K <= std::min<int32_t>(R.RingSize, MaxRingSize); ++K)
      S += std::abs(Structure.AtCoords(R.AtList[K], 1) - x) +
           std::abs(Structure.AtCoords(R.AtList[K], 2) - y);
    if (S < Best) {
      Best = S;
      Ring = R;
    }
  }
}

// Returns the number of listed atoms. With no atom of at most two bonds, it lists the single entry
// 0 and returns 1.
int32_t TChemGraph::FindChainNexttoCursor(float x, float y, AtListType& ChainAtoms) const {
  const int32_t N = std::clamp(Structure.NAtoms, 0, MaxNAtoms);
  auto Partner = [&](int32_t At, int32_t Slot) {
    const int32_t P = Structure.AtConnTo(At, Slot);
    return P >= 1 && P <= N ? P : 0;
  };
  int32_t Start = 0;
  double Best = std::numeric_limits<double>::infinity();
  for (int32_t I = 1; I <= N; ++I) {
    if (Structure.NBonds(I) > 2) continue;
    const double ddx = Structure.AtCoords(I, 1) - x, ddy = Structure.AtCoords(I, 2) - y;
    const double d = ddx * ddx + ddy * ddy;
    if (d < Best) {  // an atom without finite coordinates never qualifies
      Best = d;
      Start = I;
    }
  }
  ChainAtoms.NrAtoms = 1;
  ChainAtoms.AtList[1] = 0;
  if (Start == 0) return 1;

  // Each walk follows atoms with two bonds and stops at an end, a branch, or an atom already
  // listed (a ring of two-bond atoms would go round for ever otherwise).
  AtFlagType Visited{};
  Visited[Start] = 1;
  // The end or branch atom where a walk stops is still listed. Visited is shared by both walks, so
  // in a ring the second walk ends at once.
  auto Walk = [&](int32_t First, int32_t (&Out)[MaxNAtoms], int32_t& Count) {
    Count = 0;
    int32_t Prev = Start, At = First;
    while (At != 0 && Visited[At] == 0) {
      Visited[At] = 1;
      Out[Count++] = At;
      if (Structure.NBonds(At) != 2) break;
      // This step takes whichever partner is not the atom just left. For example, after 3 -> 5, if
      // 5 holds partners 3 and 8, the walk goes on to 8.
      const int32_t Next = Partner(At, 1) == Prev ? Partner(At, 2) : Partner(At, 1);
      Prev = At;
      At = Next;
    }
  };
  int32_t Walk1[MaxNAtoms], Walk2[MaxNAtoms];
  int32_t N1 = 0, N2 = 0;
  Walk(Partner(Start, 1), Walk1, N1);
  Walk(Partner(Start, 2), Walk2, N2);

  int32_t Count = 0;
  // Walk1 is copied backwards so the chain reads from its far end, through Start, to the far end
  // of Walk2.
  for (int32_t K = N1 - 1; K >= 0; --K) ChainAtoms.AtList[++Count] = Walk1[K];
  ChainAtoms.AtList[++Count] = Start;
  for (int32_t K = 0; K < N2; ++K) ChainAtoms.AtList[++Count] = Walk2[K];
  const int32_t E1 = ChainAtoms.AtList[1], E2 = ChainAtoms.AtList[Count];
  // Orders the chain from smaller to larger x at its ends.
  if (Structure.AtCoords(E2, 1) < Structure.AtCoords(E1, 1))
    std::reverse(&ChainAtoms.AtList[1], &ChainAtoms.AtList[1] + Count);
  ChainAtoms.NrAtoms = Count;
  return Count;
}

// Higher scores mean better layouts. Unbonded pairs add their distance, which pushes them apart.
// Each bond subtracts half its squared deviation from IdealDist; for L = 10, a 12-long bond costs
// 2. Each neighbour k of one end also costs half the squared deviation of its distance to the
// other end from L13 (about L times the square root of 3, the span across a 120 degree angle).
double TChemGraph::LayoutScore(int32_t IdealDist) const {
  const int32_t N = std::clamp(Structure.NAtoms, 0, MaxNAtoms);
  const double L = IdealDist, L13 = 1.732 * IdealDist;
  auto D = [&](int32_t a, int32_t b) {
    double s = 0;
    for (int32_t k = 1; k <= 3; ++k) {
      const double d = Structure.AtCoords(a, k) - Structure.AtCoords(b, k);
      s += d * d;
    }
    return std::sqrt(s);
  };
  auto Sq = [](double v) { return v * v / 2; };
  double Score = 0;
  for (int32_t i = 1; i <= N; ++i)
    for (int32_t j = i + 1; j <= N; ++j) {
      if (Structure.CheckConnect(i, j) == 0) {
        Score += D(i, j);
        continue;
      }
      Score -= Sq(D(i, j) - L);
      for (int32_t s = 1; s <= MaxConn; ++s) {
        const int32_t k = Structure.AtConnTo(i, s);
        if (k >= 1 && k <= N && k != j) Score -= Sq(D(j, k) - L13);
      }
      for (int32_t s = 1; s <= MaxConn; ++s) {
        const int32_t k = Structure.AtConnTo(j, s);
        if (k >= 1 && k <= N && k != i) Score -= Sq(D(i, k) - L13);
      }
    }
  return Score;
}

void TChemGraph::OptimizeMolShape(int32_t IdealDist) {
  const int32_t N = std::clamp(Structure.NAtoms, 0, MaxNAtoms);
  if (N == 0 || IdealDist <= 0) return;
  const double L = IdealDist;
  // The box the atoms stay in: the starting layout's, grown by IdealDist on each side.
  double Lo[3] = {0, 0, 0}, Hi[3] = {0, 0, 0};
  bool Any = false;
  for (int32_t I = 1; I <= N; ++I)
    for (int32_t k = 1; k <= 2; ++k) {
      const double v = Structure.AtCoords(I, k);
      if (!std::isfinite(v)) continue;
      Lo[k] = Any ? std::min(Lo[k], v) : v;
      Hi[k] = Any ? std::max(Hi[k], v) : v;
      if (k == 2) Any = true;
    }
  for (int32_t k = 1; k <= 2; ++k) {
    Lo[k] -= L;
    Hi[k] += L;
  }

  auto Copy = std::make_unique<TCTab>(nullptr);
  Copy->CopyFrom(Structure);
  double Best = LayoutScore(IdealDist);
  std::uniform_int_distribution<int32_t> PickAtom(1, N);
  // After subtracting L, a move lies in [-L, L-1], scaled by f. For L = 10 and f = 1.1, that is
  // -11 to 9.9.
  std::uniform_int_distribution<int32_t> Step(0, 2 * IdealDist - 1);
  const int64_t Steps = int64_t{100} * N;
  auto Move = [&](double f) {
    const int32_t A = PickAtom(FRandom);
    for (int32_t k = 1; k <= 2; ++k) {
      const double v = Structure.AtCoords(A, k);
      if (!std::isfinite(v)) continue;
      const double Moved = v + (Step(FRandom) - L) * f;
      // The clamp keeps every move inside the grown box.
      Structure.SetAtCoords(A, k, std::clamp(Moved, Lo[k], Hi[k]));
    }
  };
  for (int64_t i = 1; i <= Steps; ++i) {
    // A cooling schedule from 1.1 down towards 0 that never reaches it: large moves first,
    // fine adjustment at the end.
    const double f = 1.1 * double(Steps + 1 - i) / double(Steps + 1);
    Move(f);
    if (i % 2 == 0) Move(f);
    const double Score = LayoutScore(IdealDist);
    // Equal scores are accepted too, so moves that cost nothing are kept. A lower score restores
    // the last accepted layout from Copy.
    if (Score >= Best) {
      Copy->CopyFrom(Structure);
      Best = Score;
    } else {
      Structure.CopyFrom(*Copy);
    }
  }
}

} // namespace zef

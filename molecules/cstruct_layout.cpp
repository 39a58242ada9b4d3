// TCTab::Compute2DCoords: a 2-D layout for a structure without coordinates.
//
// The layout is built from units: ring systems (rings of the SSSR that share two or more
// atoms) laid out once in a frame of their own, and single chain atoms. Starting from the
// largest ring system of each fragment (or from one end of its longest chain), every placed
// atom hands out directions to its unplaced partners: the free side of a ring atom is shared
// out evenly, a chain atom continues at 120 degrees on the side away from its grandparent
// (zig-zag), and a ring system hung on an atom turns its own free side towards that atom,
// mirrored or not as it crowds the atoms already placed less. Crowding left over is relieved
// by mirroring the smaller side of acyclic bonds, and a layout that still fails the quality
// bounds is relaxed by gradient steps on springs for bonds, for 1-3 distances and against
// close contacts.
#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <vector>

#include "ZEF_cstruct.h"
#include "cstruct_graph.h"

namespace zef {

namespace {

using detail::TBondGraph;

constexpr double kPi = 3.14159265358979323846;

struct TVec {
  double x = 0, y = 0;
};
TVec operator+(TVec A, TVec B) { return {A.x + B.x, A.y + B.y}; }
TVec operator-(TVec A, TVec B) { return {A.x - B.x, A.y - B.y}; }
TVec operator*(TVec A, double F) { return {A.x * F, A.y * F}; }
double Dot(TVec A, TVec B) { return A.x * B.x + A.y * B.y; }
double Cross(TVec A, TVec B) { return A.x * B.y - A.y * B.x; }
double Norm(TVec A) { return std::sqrt(A.x * A.x + A.y * A.y); }
double Dist2(TVec A, TVec B) { return (A.x - B.x) * (A.x - B.x) + (A.y - B.y) * (A.y - B.y); }
TVec Polar(double Angle) { return {std::cos(Angle), std::sin(Angle)}; }
double AngleOf(TVec A) { return std::atan2(A.y, A.x); }
TVec Rotate(TVec A, double Angle) {
  const double C = std::cos(Angle), S = std::sin(Angle);
  return {A.x * C - A.y * S, A.x * S + A.y * C};
}
// An angle in [0, 2 pi).
double Wrap(double A) {
  A = std::fmod(A, 2 * kPi);
  return A < 0 ? A + 2 * kPi : A;
}

// Atoms closer than this (in bond lengths) count as crowded when mirroring substituents, and
// the relaxation pushes non-bonded atoms apart up to it.
constexpr double kContact = 1.0;
// The bounds a finished layout is held to before the relaxation is skipped.
constexpr double kMinSeparation = 0.6;
constexpr double kBondTolerance = 0.08;

class TLayout {
public:
  TLayout(TCTab& Tab, double BondLength);
  // The coordinates, atoms 1..N (index 0 unused).
  std::vector<TVec> Run();

private:
  struct TRing {
    std::vector<int32_t> Atoms;  // in ring order
    int32_t System = -1;
  };
  struct TGap {
    double Start = 0, Width = 2 * kPi;
    bool HoldsRing = false;
  };
  // A frame change for placing a ring system's template: x -> Origin + R(Q[x] - Anchor),
  // mirrored across the line through Anchor along Axis first when Mirror.
  struct TFrame {
    TVec Origin, Anchor, Axis;
    double Turn = 0;
    bool Mirror = false;
    TVec Map(TVec Q) const {
      TVec D = Q - Anchor;
      if (Mirror) D = Axis * (2 * Dot(D, Axis)) - D;
      return Origin + Rotate(D, Turn);
    }
  };

  TCTab& T;
  double L;
  TBondGraph G;
  int32_t N = 0;
  std::vector<TRing> Rings;
  std::vector<std::vector<int32_t>> AtomRings;     // rings through each atom
  std::vector<std::vector<int32_t>> AtomSystems;   // ring systems through each atom
  std::vector<std::vector<int32_t>> SystemAtoms;
  std::vector<std::vector<int32_t>> SystemRings;
  std::vector<std::vector<TVec>> Template;          // each system in its own frame
  std::vector<std::vector<TVec>> AltTemplate;       // a bridged system drawn the other way
  std::vector<uint8_t> SystemPlaced;
  std::array<std::array<uint8_t, MaxNAtoms + 1>, MaxNAtoms + 1> RingBond{};
  std::vector<TVec> P;
  std::vector<uint8_t> Placed;
  std::vector<int32_t> Parent;
  std::vector<int32_t> Queue;

  void FindRingSystems();
  void LayOutSystem(int32_t S);
  void LayOutBridged(int32_t S, std::vector<TVec>& Q);
  double Strain(const std::vector<int32_t>& Atoms, const std::vector<TVec>& Q, bool Crossings) const;
  void Assemble(const std::vector<int32_t>& Atoms);
  void PlaceRing(const TRing& Ring, std::vector<TVec>& Q, std::vector<uint8_t>& Done);
  bool Arc(TVec A, TVec B, int32_t M, int32_t Side, std::vector<TVec>& Out) const;
  // The free side of atom A among its placed partners in Q (Known marks them): the widest
  // gap between partners that holds none of the rings through A, else the widest gap.
  TGap FreeGap(int32_t A, const std::vector<TVec>& Q, const std::vector<uint8_t>& Known) const;
  // The gaps between the placed partners of A in angular order, each marked when it holds
  // one of the rings through A.
  std::vector<TGap> Gaps(int32_t A, const std::vector<TVec>& Q, const std::vector<uint8_t>& Known) const;
  double Crowding(const std::vector<int32_t>& Atoms, const std::vector<TVec>& Pos) const;
  void PlaceSystem(int32_t S, const TFrame& Frame, int32_t From);
  void PlaceSystemAt(int32_t S, int32_t Anchor, TVec Origin, double Direction, int32_t From);
  void Expand(int32_t A);
  int32_t SideSize(int32_t From, int32_t Start, std::vector<int32_t>* Side) const;
  bool Linear(int32_t A) const;
  void LayOutFragment(const std::vector<int32_t>& Atoms);
  void Untangle(const std::vector<int32_t>& Atoms);
  bool Acceptable(const std::vector<int32_t>& Atoms) const;
  void Relax(const std::vector<int32_t>& Atoms);
  void Orient(const std::vector<int32_t>& Atoms);
};

TLayout::TLayout(TCTab& Tab, double BondLength) : T(Tab), L(BondLength) {
  G.Build(Tab);
  N = G.N;
  P.assign(std::size_t(N + 1), {});
  Placed.assign(std::size_t(N + 1), 0);
  Parent.assign(std::size_t(N + 1), 0);
  AtomRings.assign(std::size_t(N + 1), {});
  AtomSystems.assign(std::size_t(N + 1), {});
}

// ---- Rings --------------------------------------------------------------------------------

void TLayout::FindRingSystems() {
  RingListType List;
  const int32_t NR = T.FindSSSR(List);
  for (int32_t R = 1; R <= NR; ++R) {
    const RingType& Src = List.RList[R];
    TRing Ring;
    for (int32_t K = 1; K <= Src.RingSize; ++K) Ring.Atoms.push_back(Src.AtList[K]);
    bool Ok = Ring.Atoms.size() >= 3;
    for (std::size_t K = 0; K < Ring.Atoms.size() && Ok; ++K) {
      const int32_t A = Ring.Atoms[K], B = Ring.Atoms[(K + 1) % Ring.Atoms.size()];
      Ok = A >= 1 && A <= N && B >= 1 && B <= N && G.Bonded(A, B);
    }
    if (Ok) Rings.push_back(std::move(Ring));
  }
  const int32_t NRings = int32_t(Rings.size());
  // Rings sharing two atoms or more form one system (union-find).
  std::vector<int32_t> Root(static_cast<std::size_t>(NRings));
  std::iota(Root.begin(), Root.end(), 0);
  const auto Find = [&](int32_t X) {
    while (Root[std::size_t(X)] != X) X = Root[std::size_t(X)] = Root[std::size_t(Root[std::size_t(X)])];
    return X;
  };
  for (int32_t I = 0; I < NRings; ++I) {
    for (const int32_t A : Rings[std::size_t(I)].Atoms) AtomRings[std::size_t(A)].push_back(I);
    for (std::size_t K = 0; K < Rings[std::size_t(I)].Atoms.size(); ++K) {
      const int32_t A = Rings[std::size_t(I)].Atoms[K];
      const int32_t B = Rings[std::size_t(I)].Atoms[(K + 1) % Rings[std::size_t(I)].Atoms.size()];
      RingBond[std::size_t(A)][std::size_t(B)] = RingBond[std::size_t(B)][std::size_t(A)] = 1;
    }
  }
  for (int32_t I = 0; I < NRings; ++I)
    for (int32_t J = I + 1; J < NRings; ++J) {
      int32_t Shared = 0;
      for (const int32_t A : Rings[std::size_t(I)].Atoms)
        for (const int32_t B : Rings[std::size_t(J)].Atoms) Shared += A == B;
      if (Shared >= 2) Root[std::size_t(Find(I))] = Find(J);
    }
  std::vector<int32_t> SystemOfRoot(std::size_t(NRings), -1);
  for (int32_t I = 0; I < NRings; ++I) {
    int32_t& S = SystemOfRoot[std::size_t(Find(I))];
    if (S < 0) {
      S = int32_t(SystemRings.size());
      SystemRings.emplace_back();
      SystemAtoms.emplace_back();
    }
    Rings[std::size_t(I)].System = S;
    SystemRings[std::size_t(S)].push_back(I);
    for (const int32_t A : Rings[std::size_t(I)].Atoms) {
      auto& Atoms = SystemAtoms[std::size_t(S)];
      if (std::find(Atoms.begin(), Atoms.end(), A) == Atoms.end()) {
        Atoms.push_back(A);
        AtomSystems[std::size_t(A)].push_back(S);
      }
    }
  }
  Template.assign(SystemRings.size(), std::vector<TVec>(std::size_t(N + 1)));
  AltTemplate.assign(SystemRings.size(), {});
  SystemPlaced.assign(SystemRings.size(), 0);
  for (int32_t S = 0; S < int32_t(SystemRings.size()); ++S) LayOutSystem(S);
}

// The points of a path of M + 1 bonds of length L from A to B on a circular arc, bulging to
// the right of A -> B for Side 1 and to the left for Side -1 (straight when A and B lie too far
// apart for it; a closed loop when they coincide). False when the bonds had to be stretched.
bool TLayout::Arc(TVec A, TVec B, int32_t M, int32_t Side, std::vector<TVec>& Out) const {
  Out.clear();
  const int32_t C = M + 1;
  const double D = Norm(B - A);
  TVec U = D > 1e-9 * L ? (B - A) * (1 / D) : TVec{1, 0};
  double Theta;
  bool Exact = true;
  if (D >= C * L * (1 - 1e-12)) {
    Theta = 0;
    Exact = D <= C * L * 1.000001;
  } else {
    // sin(C t / 2) / sin(t / 2) falls from C to 0 as t runs from 0 to 2 pi / C.
    double Lo = 0, Hi = 2 * kPi / C;
    const double Want = D / L;
    for (int I = 0; I < 60; ++I) {
      const double Mid = (Lo + Hi) / 2;
      (std::sin(C * Mid / 2) / std::sin(Mid / 2) > Want ? Lo : Hi) = Mid;
    }
    Theta = (Lo + Hi) / 2;
  }
  TVec Q = A;
  const double Step = Theta == 0 ? D / C : L;
  for (int32_t J = 0; J < M; ++J) {
    Q = Q + Rotate(U, Side * (-M * Theta / 2 + J * Theta)) * Step;
    Out.push_back(Q);
  }
  return Exact;
}

void TLayout::PlaceRing(const TRing& Ring, std::vector<TVec>& Q, std::vector<uint8_t>& Done) {
  const int32_t Size = int32_t(Ring.Atoms.size());
  int32_t First = -1;
  for (int32_t K = 0; K < Size; ++K)
    if (Done[std::size_t(Ring.Atoms[std::size_t(K)])]) First = K;
  if (First < 0) {
    // A regular polygon with its first bond upright on the right.
    const double R = L / (2 * std::sin(kPi / Size));
    for (int32_t K = 0; K < Size; ++K) {
      const int32_t A = Ring.Atoms[std::size_t(K)];
      Q[std::size_t(A)] = Polar(-kPi / Size + 2 * kPi * K / Size) * R;
      Done[std::size_t(A)] = 1;
    }
    return;
  }
  // Each run of unplaced atoms closes as an arc between the placed atoms around it, on the
  // side where it crowds the placed atoms less.
  std::vector<int32_t> Known;
  for (std::size_t A = 1; A < Done.size(); ++A)
    if (Done[A]) Known.push_back(int32_t(A));
  std::vector<TVec> Best, Trial;
  for (int32_t K = 1; K <= Size; ++K) {
    const int32_t Start = (First + K) % Size;
    if (Done[std::size_t(Ring.Atoms[std::size_t(Start)])]) continue;
    int32_t M = 0;
    while (!Done[std::size_t(Ring.Atoms[std::size_t((Start + M) % Size)])]) ++M;
    const int32_t Before = Ring.Atoms[std::size_t((Start + Size - 1) % Size)];
    const int32_t After = Ring.Atoms[std::size_t((Start + M) % Size)];
    double BestScore = 0;
    for (const int32_t Side : {1, -1}) {
      Arc(Q[std::size_t(Before)], Q[std::size_t(After)], M, Side, Trial);
      double Score = 0;
      for (const TVec& V : Trial)
        for (const int32_t A : Known) Score += 1 / std::max(Dist2(V, Q[std::size_t(A)]), 1e-4 * L * L);
      if (Best.empty() || Score < BestScore) {
        Best = Trial;
        BestScore = Score;
      }
    }
    for (int32_t J = 0; J < M; ++J) {
      const int32_t A = Ring.Atoms[std::size_t((Start + J) % Size)];
      Q[std::size_t(A)] = Best[std::size_t(J)];
      Done[std::size_t(A)] = 1;
    }
    Best.clear();
    K += M - 1;
  }
}

// The rings of one system in their own frame: the ring fused to the most others first (the
// larger on a tie), then always the ring with the most atoms placed (the smaller on a tie).
void TLayout::LayOutSystem(int32_t S) {
  const std::vector<int32_t>& Members = SystemRings[std::size_t(S)];
  std::vector<TVec>& Q = Template[std::size_t(S)];
  std::vector<uint8_t> Done(std::size_t(N + 1), 0), RingDone(Rings.size(), 0);
  const auto Shared = [&](int32_t I, int32_t J) {
    int32_t Count = 0;
    for (const int32_t A : Rings[std::size_t(I)].Atoms)
      for (const int32_t B : Rings[std::size_t(J)].Atoms) Count += A == B;
    return Count;
  };
  int32_t First = Members.front(), FirstFused = -1;
  for (const int32_t I : Members) {
    int32_t Fused = 0;
    for (const int32_t J : Members) Fused += I != J && Shared(I, J) >= 2;
    const std::size_t Size = Rings[std::size_t(I)].Atoms.size();
    if (Fused > FirstFused || (Fused == FirstFused && Size > Rings[std::size_t(First)].Atoms.size())) {
      First = I;
      FirstFused = Fused;
    }
  }
  PlaceRing(Rings[std::size_t(First)], Q, Done);
  RingDone[std::size_t(First)] = 1;
  for (;;) {
    int32_t Next = -1, NextPlaced = 0;
    for (const int32_t I : Members) {
      if (RingDone[std::size_t(I)]) continue;
      int32_t Count = 0;
      for (const int32_t A : Rings[std::size_t(I)].Atoms) Count += Done[std::size_t(A)];
      const std::size_t Size = Rings[std::size_t(I)].Atoms.size();
      if (Count > NextPlaced || (Count == NextPlaced && Count > 0 && Size < Rings[std::size_t(Next)].Atoms.size())) {
        Next = I;
        NextPlaced = Count;
      }
    }
    if (Next < 0) break;
    PlaceRing(Rings[std::size_t(Next)], Q, Done);
    RingDone[std::size_t(Next)] = 1;
  }
  // A bridged system (two rings sharing three atoms or more) may come out better drawn
  // around its longest cycle.
  bool Bridged = false;
  for (const int32_t I : Members)
    for (const int32_t J : Members) Bridged = Bridged || (I < J && Shared(I, J) >= 3);
  if (!Bridged) return;
  std::vector<TVec>& Other = AltTemplate[std::size_t(S)];
  Other.assign(std::size_t(N + 1), {});
  LayOutBridged(S, Other);
  const std::vector<int32_t>& Atoms = SystemAtoms[std::size_t(S)];
  if (Strain(Atoms, Other, true) < Strain(Atoms, Q, true)) std::swap(Q, Other);
}

// How far the atoms are from the bounds of a finished layout: the squared excess of each bond
// beyond the tolerance and of each contact closer than kMinSeparation L (in bond lengths),
// and with Crossings 1 for each pair of bonds that cross.
double TLayout::Strain(const std::vector<int32_t>& Atoms, const std::vector<TVec>& Q, bool Crossings) const {
  double Sum = 0;
  for (const int32_t A : Atoms)
    for (const int32_t B : Atoms) {
      if (B <= A) continue;
      const double D = std::sqrt(Dist2(Q[std::size_t(A)], Q[std::size_t(B)])) / L;
      const double Excess = G.Bonded(A, B) ? std::max(0.0, std::abs(D - 1) - kBondTolerance) : std::max(0.0, kMinSeparation - D);
      Sum += Excess * Excess;
    }
  if (!Crossings) return Sum;
  // Each pair of crossing bonds counts 1.
  std::vector<std::pair<int32_t, int32_t>> Bonds;
  for (const int32_t A : Atoms)
    for (const int32_t B : Atoms)
      if (A < B && G.Bonded(A, B)) Bonds.push_back({A, B});
  for (std::size_t I = 0; I < Bonds.size(); ++I)
    for (std::size_t J = I + 1; J < Bonds.size(); ++J) {
      const auto [A, B] = Bonds[I];
      const auto [C, D] = Bonds[J];
      if (A == C || A == D || B == C || B == D) continue;
      const TVec PA = Q[std::size_t(A)], PB = Q[std::size_t(B)], PC = Q[std::size_t(C)], PD = Q[std::size_t(D)];
      const double S1 = Cross(PB - PA, PC - PA), S2 = Cross(PB - PA, PD - PA);
      const double S3 = Cross(PD - PC, PA - PC), S4 = Cross(PD - PC, PB - PC);
      if (S1 * S2 < 0 && S3 * S4 < 0) Sum += 1;
    }
  return Sum;
}

// The longest cycle of the system (within a bound on the search) as a regular polygon, then
// the paths of the atoms left, each as an arc between the placed atoms at its ends.
void TLayout::LayOutBridged(int32_t S, std::vector<TVec>& Q) {
  const std::vector<int32_t>& Atoms = SystemAtoms[std::size_t(S)];
  std::vector<uint8_t> InSystem(std::size_t(N + 1), 0), On(std::size_t(N + 1), 0);
  for (const int32_t A : Atoms) InSystem[std::size_t(A)] = 1;
  std::vector<int32_t> Path, Best;
  int64_t Work = 0;
  const auto Search = [&](const auto& Self, int32_t A) -> void {
    for (int32_t K = 0; K < G.Deg[std::size_t(A)] && Work < 200000; ++K) {
      const int32_t B = G.Nb[std::size_t(A)][std::size_t(K)];
      ++Work;
      if (!InSystem[std::size_t(B)] || !RingBond[std::size_t(A)][std::size_t(B)]) continue;
      if (B == Path.front()) {
        if (Path.size() >= 3 && Path.size() > Best.size()) Best = Path;
        continue;
      }
      if (On[std::size_t(B)] || B < Path.front() || Best.size() == Atoms.size()) continue;
      Path.push_back(B);
      On[std::size_t(B)] = 1;
      Self(Self, B);
      On[std::size_t(B)] = 0;
      Path.pop_back();
    }
  };
  for (const int32_t A : Atoms) {
    Path = {A};
    On[std::size_t(A)] = 1;
    Search(Search, A);
    On[std::size_t(A)] = 0;
  }
  std::vector<uint8_t> Done(std::size_t(N + 1), 0);
  PlaceRing(TRing{Best, S}, Q, Done);
  std::vector<TVec> Trial, Chosen;
  for (;;) {
    // The shortest path of unplaced atoms from a placed atom to another.
    std::vector<int32_t> From(std::size_t(N + 1), 0), Order;
    for (const int32_t A : Atoms)
      if (!Done[std::size_t(A)])
        for (int32_t K = 0; K < G.Deg[std::size_t(A)]; ++K) {
          const int32_t B = G.Nb[std::size_t(A)][std::size_t(K)];
          if (Done[std::size_t(B)] && InSystem[std::size_t(B)] && From[std::size_t(A)] == 0) {
            From[std::size_t(A)] = B;
            Order.push_back(A);
          }
        }
    if (Order.empty()) break;
    int32_t End = 0, EndAt = 0;
    for (std::size_t I = 0; I < Order.size() && End == 0; ++I) {
      const int32_t A = Order[I];
      for (int32_t K = 0; K < G.Deg[std::size_t(A)] && End == 0; ++K) {
        const int32_t B = G.Nb[std::size_t(A)][std::size_t(K)];
        if (!InSystem[std::size_t(B)] || !RingBond[std::size_t(A)][std::size_t(B)]) continue;
        if (Done[std::size_t(B)]) {
          // The path's other end: a placed atom other than the one it started from.
          int32_t Start = A;
          while (!Done[std::size_t(From[std::size_t(Start)])]) Start = From[std::size_t(Start)];
          if (From[std::size_t(Start)] != B) {
            End = A;
            EndAt = B;
          }
        } else if (From[std::size_t(B)] == 0) {
          From[std::size_t(B)] = A;
          Order.push_back(B);
        }
      }
    }
    if (End == 0) {
      // Only paths back to their own start are left; place the first atom on its own.
      const int32_t A = Order.front();
      Q[std::size_t(A)] = Q[std::size_t(From[std::size_t(A)])] + Polar(2.0 * A) * L;
      Done[std::size_t(A)] = 1;
      continue;
    }
    std::vector<int32_t> Chain{End};
    while (!Done[std::size_t(From[std::size_t(Chain.back())])]) Chain.push_back(From[std::size_t(Chain.back())]);
    const int32_t Begin = From[std::size_t(Chain.back())];
    std::reverse(Chain.begin(), Chain.end());
    double BestScore = 0;
    Chosen.clear();
    for (const int32_t Side : {1, -1}) {
      Arc(Q[std::size_t(Begin)], Q[std::size_t(EndAt)], int32_t(Chain.size()), Side, Trial);
      double Score = 0;
      for (const TVec& V : Trial)
        for (const int32_t A : Atoms)
          if (Done[std::size_t(A)]) Score += 1 / std::max(Dist2(V, Q[std::size_t(A)]), 1e-4 * L * L);
      if (Chosen.empty() || Score < BestScore) {
        Chosen = Trial;
        BestScore = Score;
      }
    }
    for (std::size_t I = 0; I < Chain.size(); ++I) {
      Q[std::size_t(Chain[I])] = Chosen[I];
      Done[std::size_t(Chain[I])] = 1;
    }
  }
}

std::vector<TLayout::TGap> TLayout::Gaps(int32_t A, const std::vector<TVec>& Q, const std::vector<uint8_t>& Known) const {
  std::vector<double> Angles, Inside;
  for (int32_t K = 0; K < G.Deg[std::size_t(A)]; ++K) {
    const int32_t B = G.Nb[std::size_t(A)][std::size_t(K)];
    if (Known[std::size_t(B)]) Angles.push_back(Wrap(AngleOf(Q[std::size_t(B)] - Q[std::size_t(A)])));
  }
  std::vector<TGap> Result;
  if (Angles.empty()) return {TGap{}};
  for (const int32_t R : AtomRings[std::size_t(A)]) {
    TVec C;
    bool All = true;
    for (const int32_t B : Rings[std::size_t(R)].Atoms) {
      All = All && Known[std::size_t(B)];
      C = C + Q[std::size_t(B)];
    }
    if (All) Inside.push_back(Wrap(AngleOf(C * (1.0 / Rings[std::size_t(R)].Atoms.size()) - Q[std::size_t(A)])));
  }
  std::sort(Angles.begin(), Angles.end());
  for (std::size_t K = 0; K < Angles.size(); ++K) {
    TGap Gap{Angles[K], K + 1 < Angles.size() ? Angles[K + 1] - Angles[K] : Angles.front() + 2 * kPi - Angles[K]};
    for (const double C : Inside) Gap.HoldsRing = Gap.HoldsRing || Wrap(C - Gap.Start) < Gap.Width;
    Result.push_back(Gap);
  }
  return Result;
}

TLayout::TGap TLayout::FreeGap(int32_t A, const std::vector<TVec>& Q, const std::vector<uint8_t>& Known) const {
  TGap Best, Any;
  Best.Width = Any.Width = -1;
  for (const TGap& Gap : Gaps(A, Q, Known)) {
    if (Gap.Width > Any.Width) Any = Gap;
    if (!Gap.HoldsRing && Gap.Width > Best.Width) Best = Gap;
  }
  return Best.Width > 1e-6 ? Best : Any;
}

// Sum of inverse squared distances between Atoms (at Pos) and the placed atoms not among them.
double TLayout::Crowding(const std::vector<int32_t>& Atoms, const std::vector<TVec>& Pos) const {
  double Score = 0;
  std::vector<uint8_t> Mine(std::size_t(N + 1), 0);
  for (const int32_t A : Atoms) Mine[std::size_t(A)] = 1;
  for (std::size_t I = 0; I < Atoms.size(); ++I)
    for (int32_t B = 1; B <= N; ++B)
      if (Placed[std::size_t(B)] && !Mine[std::size_t(B)])
        Score += 1 / std::max(Dist2(Pos[I], P[std::size_t(B)]), 1e-4 * L * L);
  return Score;
}

void TLayout::PlaceSystem(int32_t S, const TFrame& Frame, int32_t From) {
  for (const int32_t A : SystemAtoms[std::size_t(S)]) {
    if (Placed[std::size_t(A)]) continue;
    P[std::size_t(A)] = Frame.Map(Template[std::size_t(S)][std::size_t(A)]);
    Placed[std::size_t(A)] = 1;
    Parent[std::size_t(A)] = From;
    Queue.push_back(A);
  }
  SystemPlaced[std::size_t(S)] = 1;
}

// Places system S with its atom Anchor at Origin and the anchor's free side facing Direction
// (an angle), mirrored or not as it crowds the placed atoms less.
void TLayout::PlaceSystemAt(int32_t S, int32_t Anchor, TVec Origin, double Direction, int32_t From) {
  const std::vector<TVec>& Q = Template[std::size_t(S)];
  std::vector<uint8_t> Known(std::size_t(N + 1), 0);
  for (const int32_t A : SystemAtoms[std::size_t(S)]) Known[std::size_t(A)] = 1;
  const TGap Gap = FreeGap(Anchor, Q, Known);
  const double Out = Gap.Start + Gap.Width / 2;
  TFrame Frame{Origin, Q[std::size_t(Anchor)], Polar(Out), Direction - Out, false};
  std::vector<int32_t> New;
  for (const int32_t A : SystemAtoms[std::size_t(S)])
    if (!Placed[std::size_t(A)]) New.push_back(A);
  std::vector<TVec> Pos(New.size());
  double BestScore = 0;
  bool BestMirror = false;
  for (const bool Mirror : {false, true}) {
    Frame.Mirror = Mirror;
    for (std::size_t I = 0; I < New.size(); ++I) Pos[I] = Frame.Map(Q[std::size_t(New[I])]);
    const double Score = Crowding(New, Pos);
    if (!Mirror || Score < BestScore * 0.999) {
      BestScore = Score;
      BestMirror = Mirror;
    }
  }
  Frame.Mirror = BestMirror;
  PlaceSystem(S, Frame, From);
}

// The atoms reachable from Start without passing From; -1 when From is among them (the bond
// lies on a ring).
int32_t TLayout::SideSize(int32_t From, int32_t Start, std::vector<int32_t>* Side) const {
  std::vector<uint8_t> Seen(std::size_t(N + 1), 0);
  std::vector<int32_t> Stack{Start};
  Seen[std::size_t(Start)] = 1;
  int32_t Count = 0;
  if (Side) Side->clear();
  while (!Stack.empty()) {
    const int32_t A = Stack.back();
    Stack.pop_back();
    ++Count;
    if (Side) Side->push_back(A);
    for (int32_t K = 0; K < G.Deg[std::size_t(A)]; ++K) {
      const int32_t B = G.Nb[std::size_t(A)][std::size_t(K)];
      if (B == From && A != Start) return -1;
      if (B == From || Seen[std::size_t(B)]) continue;
      Seen[std::size_t(B)] = 1;
      Stack.push_back(B);
    }
  }
  return Count;
}

// A two-bond atom with a triple bond or two double bonds.
bool TLayout::Linear(int32_t A) const {
  if (G.Deg[std::size_t(A)] != 2) return false;
  const int32_t B = G.Nb[std::size_t(A)][0], C = G.Nb[std::size_t(A)][1];
  const uint8_t TB = G.Type[std::size_t(A)][std::size_t(B)], TC = G.Type[std::size_t(A)][std::size_t(C)];
  return TB == btTriple || TC == btTriple || (TB == btDouble && TC == btDouble);
}

// Hands out directions to the unplaced partners of the placed atom A and places them: chain
// atoms one by one, ring systems as a whole (through a partner, or through A itself when it is
// a spiro atom).
void TLayout::Expand(int32_t A) {
  struct TSlot {
    int32_t Atom = 0;    // the partner (0 for a spiro system through A)
    int32_t System = -1; // the ring system placed with it
    int32_t Weight = 1;  // directions it takes
    int32_t Size = 1;    // atoms behind it
  };
  std::vector<TSlot> Slots;
  for (int32_t K = 0; K < G.Deg[std::size_t(A)]; ++K) {
    const int32_t B = G.Nb[std::size_t(A)][std::size_t(K)];
    if (Placed[std::size_t(B)]) continue;
    int32_t Spiro = -1;
    for (const int32_t S : AtomSystems[std::size_t(A)])
      for (const int32_t SB : AtomSystems[std::size_t(B)])
        if (S == SB) Spiro = S;
    if (Spiro >= 0) {
      bool Listed = false;
      for (const TSlot& Slot : Slots) Listed = Listed || Slot.System == Spiro;
      if (!Listed) Slots.push_back({0, Spiro, 2, int32_t(SystemAtoms[std::size_t(Spiro)].size())});
      continue;
    }
    TSlot Slot{B, AtomSystems[std::size_t(B)].empty() ? -1 : AtomSystems[std::size_t(B)].front(), 1, 1};
    Slot.Size = std::max(1, SideSize(A, B, nullptr));
    Slots.push_back(Slot);
  }
  if (Slots.empty()) return;
  int32_t Weights = 0;
  for (const TSlot& Slot : Slots) Weights += Slot.Weight;

  std::vector<int32_t> PlacedNb;
  for (int32_t K = 0; K < G.Deg[std::size_t(A)]; ++K)
    if (Placed[std::size_t(G.Nb[std::size_t(A)][std::size_t(K)])]) PlacedNb.push_back(G.Nb[std::size_t(A)][std::size_t(K)]);

  // Directions, one per unit of weight, in order.
  std::vector<double> Dirs;
  if (PlacedNb.empty()) {
    for (int32_t J = 0; J < Weights; ++J) Dirs.push_back(-kPi / 6 + 2 * kPi * J / Weights);
  } else if (PlacedNb.size() == 1 && AtomRings[std::size_t(A)].empty()) {
    const int32_t From = PlacedNb.front();
    const double Back = AngleOf(P[std::size_t(From)] - P[std::size_t(A)]);
    if (Weights == 1 && Linear(A)) {
      Dirs.push_back(Back + kPi);
    } else {
      const int32_t Total = std::max(3, Weights + 1);
      for (int32_t J = 1; J <= Weights; ++J) Dirs.push_back(Back + 2 * kPi * J / Total);
      // The largest unit continues the chain away from the grandparent (zig-zag): of the two
      // directions at 120 degrees to the bond, the one across the bond's line from it.
      if (Weights <= 2) {
        const TVec V = P[std::size_t(A)] - P[std::size_t(From)];
        int32_t Grand = 0;
        for (int32_t K = 0; K < G.Deg[std::size_t(From)]; ++K) {
          const int32_t C = G.Nb[std::size_t(From)][std::size_t(K)];
          if (C != A && Placed[std::size_t(C)] && std::abs(Cross(V, P[std::size_t(C)] - P[std::size_t(From)])) > 1e-6 * L * L) {
            Grand = C;
            break;
          }
        }
        const double Plus = Back + 2 * kPi / 3, Minus = Back - 2 * kPi / 3;
        double Trans;
        if (Grand != 0) {
          const double GSide = Cross(V, P[std::size_t(Grand)] - P[std::size_t(From)]);
          Trans = Cross(V, Polar(Plus)) * GSide < 0 ? Plus : Minus;
        } else {
          Trans = std::cos(Plus) >= std::cos(Minus) ? Plus : Minus;
        }
        const double Cis = Trans == Plus ? Minus : Plus;
        std::stable_sort(Slots.begin(), Slots.end(), [](const TSlot& X, const TSlot& Y) { return X.Size > Y.Size; });
        Dirs = Weights == 1 ? std::vector<double>{Trans} : std::vector<double>{Trans, Cis};
      }
    }
  } else {
    const TGap Gap = FreeGap(A, P, Placed);
    if (!Gap.HoldsRing) {
      for (int32_t J = 1; J <= Weights; ++J) Dirs.push_back(Gap.Start + Gap.Width * J / (Weights + 1));
    } else {
      // An atom inside a ring system (a bridge across a ring) has no free side: its
      // substituents share out the gaps, each gap taking them in proportion to its width.
      const std::vector<TGap> All = Gaps(A, P, Placed);
      std::vector<int32_t> Taken(All.size(), 0);
      for (int32_t J = 0; J < Weights; ++J) {
        std::size_t Best = 0;
        for (std::size_t K = 1; K < All.size(); ++K)
          if (All[K].Width / (Taken[K] + 1) > All[Best].Width / (Taken[Best] + 1)) Best = K;
        ++Taken[Best];
      }
      for (std::size_t K = 0; K < All.size(); ++K)
        for (int32_t J = 1; J <= Taken[K]; ++J) Dirs.push_back(All[K].Start + All[K].Width * J / (Taken[K] + 1));
    }
  }

  std::size_t Next = 0;
  for (const TSlot& Slot : Slots) {
    double Dir = 0;
    for (int32_t J = 0; J < Slot.Weight; ++J) Dir += Dirs[Next + std::size_t(J)];
    Dir /= Slot.Weight;
    if (Slot.Weight == 2) {
      // The mean of two angles that may straddle the cut at pi.
      const double D0 = Dirs[Next], D1 = Dirs[Next + 1];
      Dir = D0 + std::remainder(D1 - D0, 2 * kPi) / 2;
    }
    Next += std::size_t(Slot.Weight);
    if (Slot.Atom == 0) {
      // A spiro system through A: its ring bonds at A open towards Dir.
      if (!SystemPlaced[std::size_t(Slot.System)]) PlaceSystemAt(Slot.System, A, P[std::size_t(A)], Dir + kPi, A);
      continue;
    }
    if (Placed[std::size_t(Slot.Atom)]) continue;
    const TVec Where = P[std::size_t(A)] + Polar(Dir) * L;
    if (Slot.System >= 0 && !SystemPlaced[std::size_t(Slot.System)]) {
      PlaceSystemAt(Slot.System, Slot.Atom, Where, Dir + kPi, A);
    } else {
      P[std::size_t(Slot.Atom)] = Where;
      Placed[std::size_t(Slot.Atom)] = 1;
      Parent[std::size_t(Slot.Atom)] = A;
      Queue.push_back(Slot.Atom);
    }
  }
}

// ---- Fragments ------------------------------------------------------------------------------

// Lays out the fragment; when it has a bridged ring system and the result is out of bounds or
// has crossing bonds, once more with those systems drawn the other way, keeping the better.
void TLayout::LayOutFragment(const std::vector<int32_t>& Atoms) {
  Assemble(Atoms);
  if (!Acceptable(Atoms)) Relax(Atoms);
  std::vector<int32_t> Swapped;
  for (int32_t S = 0; S < int32_t(SystemAtoms.size()); ++S)
    if (!AltTemplate[std::size_t(S)].empty() &&
        std::binary_search(Atoms.begin(), Atoms.end(), SystemAtoms[std::size_t(S)].front()))
      Swapped.push_back(S);
  if (Swapped.empty()) {
    Orient(Atoms);
    return;
  }
  const double Best = Strain(Atoms, P, true);
  if (Best > 0) {
    const std::vector<TVec> First = P;
    for (const int32_t S : Swapped) std::swap(Template[std::size_t(S)], AltTemplate[std::size_t(S)]);
    for (const int32_t A : Atoms) Placed[std::size_t(A)] = 0;
    for (int32_t S = 0; S < int32_t(SystemAtoms.size()); ++S)
      if (std::binary_search(Atoms.begin(), Atoms.end(), SystemAtoms[std::size_t(S)].front())) SystemPlaced[std::size_t(S)] = 0;
    Assemble(Atoms);
    if (!Acceptable(Atoms)) Relax(Atoms);
    if (Strain(Atoms, P, true) >= Best) P = First;
  }
  Orient(Atoms);
}

// Places the fragment from its largest ring system (or from one end of its longest chain) and
// mirrors crowded substituents.
void TLayout::Assemble(const std::vector<int32_t>& Atoms) {
  int32_t Start = -1;
  std::size_t StartSize = 0;
  for (int32_t S = 0; S < int32_t(SystemAtoms.size()); ++S) {
    const int32_t A = SystemAtoms[std::size_t(S)].front();
    if (std::find(Atoms.begin(), Atoms.end(), A) != Atoms.end() && SystemAtoms[std::size_t(S)].size() > StartSize) {
      Start = S;
      StartSize = SystemAtoms[std::size_t(S)].size();
    }
  }
  Queue.clear();
  if (Start >= 0) {
    PlaceSystem(Start, TFrame{{}, {}, {1, 0}, 0, false}, 0);
  } else {
    // One end of the longest chain: the atom farthest from the atom farthest from any.
    const auto Farthest = [&](int32_t From) {
      std::vector<int32_t> Depth(std::size_t(N + 1), -1);
      std::vector<int32_t> Order{From};
      Depth[std::size_t(From)] = 0;
      for (std::size_t I = 0; I < Order.size(); ++I) {
        const int32_t A = Order[I];
        for (int32_t K = 0; K < G.Deg[std::size_t(A)]; ++K) {
          const int32_t B = G.Nb[std::size_t(A)][std::size_t(K)];
          if (Depth[std::size_t(B)] < 0) {
            Depth[std::size_t(B)] = Depth[std::size_t(A)] + 1;
            Order.push_back(B);
          }
        }
      }
      return Order.back();
    };
    const int32_t Root = Farthest(Farthest(Atoms.front()));
    P[std::size_t(Root)] = {};
    Placed[std::size_t(Root)] = 1;
    Queue.push_back(Root);
  }
  for (std::size_t I = 0; I < Queue.size(); ++I) Expand(Queue[I]);
  Untangle(Atoms);
}

// Mirrors the smaller side of acyclic bonds across the bond while that lowers the crowding.
void TLayout::Untangle(const std::vector<int32_t>& Atoms) {
  const double Limit = kContact * L;
  const auto Penalty = [&](const std::vector<uint8_t>& Moved, const std::vector<TVec>& Pos) {
    double Sum = 0;
    for (const int32_t A : Atoms)
      for (const int32_t B : Atoms) {
        if (B <= A || (Moved.size() && Moved[std::size_t(A)] == Moved[std::size_t(B)]) || G.Bonded(A, B)) continue;
        const double D = std::sqrt(Dist2(Pos[std::size_t(A)], Pos[std::size_t(B)]));
        if (D < Limit) Sum += (Limit - D) * (Limit - D);
      }
    return Sum;
  };
  std::vector<uint8_t> None;
  if (Penalty(None, P) == 0) return;
  std::vector<int32_t> Side;
  std::vector<uint8_t> Moved(std::size_t(N + 1));
  for (int Pass = 0; Pass < 4; ++Pass) {
    bool Improved = false;
    for (const int32_t A : Atoms)
      for (int32_t K = 0; K < G.Deg[std::size_t(A)]; ++K) {
        const int32_t B = G.Nb[std::size_t(A)][std::size_t(K)];
        if (RingBond[std::size_t(A)][std::size_t(B)]) continue;
        const int32_t Size = SideSize(A, B, &Side);
        if (Size < 2 || Size * 2 > int32_t(Atoms.size())) continue;
        std::fill(Moved.begin(), Moved.end(), 0);
        for (const int32_t C : Side) Moved[std::size_t(C)] = 1;
        const double Before = Penalty(Moved, P);
        if (Before == 0) continue;
        std::vector<TVec> Trial = P;
        const TVec Axis = (P[std::size_t(B)] - P[std::size_t(A)]) * (1 / std::max(Norm(P[std::size_t(B)] - P[std::size_t(A)]), 1e-12));
        for (const int32_t C : Side) {
          const TVec D = P[std::size_t(C)] - P[std::size_t(A)];
          Trial[std::size_t(C)] = P[std::size_t(A)] + Axis * (2 * Dot(D, Axis)) - D;
        }
        if (Penalty(Moved, Trial) < Before * 0.999) {
          P = Trial;
          Improved = true;
        }
      }
    if (!Improved) break;
  }
}

bool TLayout::Acceptable(const std::vector<int32_t>& Atoms) const {
  const double Short = (1 - kBondTolerance) * (1 - kBondTolerance) * L * L;
  const double Long = (1 + kBondTolerance) * (1 + kBondTolerance) * L * L;
  const double Contact = kMinSeparation * kMinSeparation * L * L;
  for (std::size_t I = 0; I < Atoms.size(); ++I)
    for (std::size_t J = I + 1; J < Atoms.size(); ++J) {
      const int32_t A = Atoms[I], B = Atoms[J];
      const double D = Dist2(P[std::size_t(A)], P[std::size_t(B)]);
      if (G.Bonded(A, B) ? D < Short || D > Long : D < Contact) return false;
    }
  return true;
}

// Relaxation by springs, each atom moved at each step by the weighted mean of the moves its
// springs ask of it (so that atoms with many springs neither stall nor overshoot): bonds to L,
// 1-3 pairs to their distance in the constructed layout (weaker, keeps the angles), and other
// pairs apart up to kContact L.
void TLayout::Relax(const std::vector<int32_t>& Atoms) {
  struct TSpring {
    int32_t A, B;
    double Length, Weight;
  };
  std::vector<TSpring> Springs;
  std::vector<std::array<uint8_t, MaxNAtoms + 1>> Near(std::size_t(N + 1));
  for (const int32_t A : Atoms)
    for (int32_t K = 0; K < G.Deg[std::size_t(A)]; ++K) {
      const int32_t B = G.Nb[std::size_t(A)][std::size_t(K)];
      if (A < B) Springs.push_back({A, B, L, 1.0});
      Near[std::size_t(A)][std::size_t(B)] = 1;
      for (int32_t J = K + 1; J < G.Deg[std::size_t(A)]; ++J) {
        const int32_t C = G.Nb[std::size_t(A)][std::size_t(J)];
        if (G.Bonded(B, C) || Near[std::size_t(B)][std::size_t(C)]) continue;
        const double D = std::sqrt(Dist2(P[std::size_t(B)], P[std::size_t(C)]));
        Springs.push_back({B, C, std::clamp(D, 1.0 * L, 2 * L), 0.3});
        Near[std::size_t(B)][std::size_t(C)] = Near[std::size_t(C)][std::size_t(B)] = 1;
      }
    }
  std::vector<TVec> Move(std::size_t(N + 1));
  std::vector<double> Weight(std::size_t(N + 1));
  const auto Pull = [&](int32_t A, int32_t B, double Length, double W) {
    TVec D = P[std::size_t(B)] - P[std::size_t(A)];
    double R = Norm(D);
    if (R < 1e-9 * L) {
      D = Polar(A * 2.39996 + B);  // coincident atoms part in a fixed direction
      R = 1e-9 * L;
    }
    const TVec Half = D * ((R - Length) / (2 * Norm(D)));
    Move[std::size_t(A)] = Move[std::size_t(A)] + Half * W;
    Move[std::size_t(B)] = Move[std::size_t(B)] - Half * W;
    Weight[std::size_t(A)] += W;
    Weight[std::size_t(B)] += W;
  };
  // First the contacts are pushed out to a full bond length; then, with weak angle springs
  // and contacts only below 0.7 L, the bonds are drawn back to their length. Each phase ends
  // when the atoms stop moving; the second also as soon as the layout is within bounds. The
  // pairs near enough to touch are listed anew every few steps.
  std::vector<std::pair<int32_t, int32_t>> Close;
  for (int32_t Phase = 0; Phase < 2; ++Phase) {
    const double Contact = Phase == 0 ? kContact * L : 0.7 * L;
    const double Reach = (Contact + 0.3 * L) * (Contact + 0.3 * L);
    for (int Iter = 0; Iter < (Phase == 0 ? 300 : 600); ++Iter) {
      if (Iter % 5 == 0) {
        Close.clear();
        for (std::size_t I = 0; I < Atoms.size(); ++I)
          for (std::size_t J = I + 1; J < Atoms.size(); ++J) {
            const int32_t A = Atoms[I], B = Atoms[J];
            if (!Near[std::size_t(A)][std::size_t(B)] && Dist2(P[std::size_t(A)], P[std::size_t(B)]) < Reach) Close.push_back({A, B});
          }
      }
      std::fill(Move.begin(), Move.end(), TVec{});
      std::fill(Weight.begin(), Weight.end(), 0.0);
      for (const TSpring& S : Springs) Pull(S.A, S.B, S.Length, Phase == 1 && S.Weight < 1 ? 0.05 : S.Weight);
      for (const auto& [A, B] : Close)
        if (Dist2(P[std::size_t(A)], P[std::size_t(B)]) < Contact * Contact) Pull(A, B, Contact, 0.5);
      double Largest = 0;
      for (const int32_t A : Atoms)
        if (Weight[std::size_t(A)] > 0) {
          const TVec Step = Move[std::size_t(A)] * (1 / Weight[std::size_t(A)]);
          P[std::size_t(A)] = P[std::size_t(A)] + Step;
          Largest = std::max(Largest, Dot(Step, Step));
        }
      if (Largest < 1e-8 * L * L) break;
      if (Phase == 1 && Iter % 10 == 9 && Acceptable(Atoms)) return;
    }
  }
}

// Turns the fragment so its long axis runs along x, centred on the origin.
void TLayout::Orient(const std::vector<int32_t>& Atoms) {
  TVec C;
  for (const int32_t A : Atoms) C = C + P[std::size_t(A)];
  C = C * (1.0 / Atoms.size());
  double Sxx = 0, Syy = 0, Sxy = 0;
  for (const int32_t A : Atoms) {
    const TVec D = P[std::size_t(A)] - C;
    Sxx += D.x * D.x;
    Syy += D.y * D.y;
    Sxy += D.x * D.y;
  }
  const double Turn = -0.5 * std::atan2(2 * Sxy, Sxx - Syy);
  for (const int32_t A : Atoms) P[std::size_t(A)] = Rotate(P[std::size_t(A)] - C, Turn);
}

std::vector<TVec> TLayout::Run() {
  FindRingSystems();
  // Fragments in order of their lowest atom, each laid out and set to the right of the last.
  std::vector<uint8_t> Seen(std::size_t(N + 1), 0);
  double Right = 0;
  bool Any = false;
  for (int32_t First = 1; First <= N; ++First) {
    if (Seen[std::size_t(First)]) continue;
    std::vector<int32_t> Atoms{First};
    Seen[std::size_t(First)] = 1;
    for (std::size_t I = 0; I < Atoms.size(); ++I)
      for (int32_t K = 0; K < G.Deg[std::size_t(Atoms[I])]; ++K) {
        const int32_t B = G.Nb[std::size_t(Atoms[I])][std::size_t(K)];
        if (!Seen[std::size_t(B)]) {
          Seen[std::size_t(B)] = 1;
          Atoms.push_back(B);
        }
      }
    std::sort(Atoms.begin(), Atoms.end());
    LayOutFragment(Atoms);
    double MinX = 1e300, MaxX = -1e300;
    for (const int32_t A : Atoms) {
      MinX = std::min(MinX, P[std::size_t(A)].x);
      MaxX = std::max(MaxX, P[std::size_t(A)].x);
    }
    const double Shift = Any ? Right + 1.5 * L - MinX : -MinX;
    for (const int32_t A : Atoms) P[std::size_t(A)].x += Shift;
    Right = MaxX + Shift;
    Any = true;
  }
  return P;
}

} // namespace

void TCTab::Compute2DCoords(double BondLength) {
  if (!(BondLength > 0) || !std::isfinite(BondLength)) return;
  // The ring search clears the atoms' flags and sets its own; both are the caller's.
  std::array<uint8_t, MaxNAtoms> Flags{};
  for (int32_t A = 1; A <= Count(); ++A) Flags[std::size_t(A - 1)] = Atom(A).AtFlag;
  const bool Truncated = FRingsTruncated;
  TLayout Layout(*this, BondLength);
  const std::vector<TVec> P = Layout.Run();
  for (int32_t A = 1; A <= Count(); ++A) Atom(A).AtFlag = Flags[std::size_t(A - 1)];
  FRingsTruncated = Truncated;
  for (int32_t A = 1; A <= Count(); ++A) {
    const TVec V = A < int32_t(P.size()) ? P[std::size_t(A)] : TVec{};
    Atom(A).Coords[1] = static_cast<float>(V.x);
    Atom(A).Coords[2] = static_cast<float>(V.y);
    Atom(A).Coords[3] = 0;
  }
  Changed();
}

} // namespace zef

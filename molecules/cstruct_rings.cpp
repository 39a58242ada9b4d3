// TCTab: fragment codes and functional-group counts, ring perception, atom attributes and
// chain stripping.
#include <algorithm>
#include <bit>
#include <vector>

#include "ZEF_cstruct.h"
#include "ZEF_math1.h"
#include "cstruct_graph.h"

namespace zef {

namespace {

using detail::TBondGraph;

constexpr uint8_t kCarbon = 6;
constexpr uint8_t kNitrogen = 7;
constexpr uint8_t kOxygen = 8;
constexpr uint8_t kSulfur = 16;
constexpr uint8_t kChlorine = 17;
constexpr uint8_t kBromine = 35;
constexpr uint8_t kIodine = 53;

// The fragment element list: atomic number of index 1..15 and the symbols printed for them.
constexpr std::array<uint8_t, 16> kFrgAtNum = {0, 1, 5, 6, 7, 8, 9, 14, 15, 16, 17, 33, 35, 50, 53, 0};
constexpr std::array<const char*, 16> kFrgSymbol = {"",  "H",  "B",  "C",  "N",  "O",  "F",  "Si",
                                                    "P", "S",  "Cl", "As", "Br", "Sn", "I",  "RR"};

// The index of element Z in the fragment element list, -1 when it is not there.
int32_t FrgIndex(uint8_t Z) {
  for (int32_t I = 1; I <= 15; ++I)
    if (kFrgAtNum[static_cast<std::size_t>(I)] == Z) return I;
  return -1;
}

// Bounds on the work of one ring search; beyond them the answer is cut short and flagged.
constexpr int64_t kShortestRingWork = 4000000;
constexpr int64_t kSSSRPathWork = 4000000;
// Candidate rings of one size held at once (each some 150 bytes).
constexpr std::size_t kSSSRLevelRings = 100000;

constexpr int32_t kNoDist = 255;

// Breadth-first distances from Start over the atoms of Mask.
void Distances(const TBondGraph& G, int32_t Start, uint64_t Mask,
               std::array<uint8_t, MaxNAtoms + 1>& Dist) {
  Dist.fill(kNoDist);
  std::array<uint8_t, MaxNAtoms> Queue{};
  int32_t Head = 0, Tail = 0;
  Dist[Start] = 0;
  Queue[Tail++] = static_cast<uint8_t>(Start);
  while (Head < Tail) {
    const int32_t A = Queue[Head++];
    for (int32_t K = 0; K < G.Deg[A]; ++K) {
      const int32_t B = G.Nb[A][K];
      if (Dist[B] == kNoDist && (Mask >> (B - 1) & 1u)) {
        Dist[B] = static_cast<uint8_t>(Dist[A] + 1);
        Queue[Tail++] = static_cast<uint8_t>(B);
      }
    }
  }
}

// The atoms of the graph that lie on a cycle or between cycles: what is left after atoms
// with at most one partner are taken away, repeatedly.
uint64_t CoreMask(const TBondGraph& G) {
  std::array<uint8_t, MaxNAtoms + 1> Deg = G.Deg;
  uint64_t Mask = G.N == 64 ? ~0ull : ((1ull << G.N) - 1);
  std::array<uint8_t, MaxNAtoms> Stack{};
  int32_t Top = 0;
  for (int32_t A = 1; A <= G.N; ++A)
    if (Deg[A] <= 1) {
      Mask &= ~(1ull << (A - 1));
      Stack[Top++] = static_cast<uint8_t>(A);
    }
  while (Top > 0) {
    const int32_t A = Stack[--Top];
    for (int32_t K = 0; K < G.Deg[A]; ++K) {
      const int32_t B = G.Nb[A][K];
      if ((Mask >> (B - 1) & 1u) && --Deg[B] <= 1) {
        Mask &= ~(1ull << (B - 1));
        Stack[Top++] = static_cast<uint8_t>(B);
      }
    }
  }
  return Mask;
}

// The length (in atoms) of the shortest ring through Start: the least Dist[x] + Dist[y] + 1
// over bonds x-y whose breadth-first paths leave Start by different partners, which makes
// the two paths disjoint. kNoDist when Start is on no ring.
int32_t ShortestRingThrough(const TBondGraph& G, int32_t Start,
                            const std::array<uint8_t, MaxNAtoms + 1>& Dist) {
  // Branch[x]: the partner of Start through which the breadth-first search first reached x.
  std::array<uint8_t, MaxNAtoms + 1> Branch{};
  std::array<uint8_t, MaxNAtoms> Queue{};
  int32_t Head = 0, Tail = 0;
  std::array<uint8_t, MaxNAtoms + 1> Seen{};
  Seen[Start] = 1;
  for (int32_t K = 0; K < G.Deg[Start]; ++K) {
    const int32_t B = G.Nb[Start][K];
    Seen[B] = 1;
    Branch[B] = static_cast<uint8_t>(B);
    Queue[Tail++] = static_cast<uint8_t>(B);
  }
  while (Head < Tail) {
    const int32_t A = Queue[Head++];
    for (int32_t K = 0; K < G.Deg[A]; ++K) {
      const int32_t B = G.Nb[A][K];
      if (!Seen[B]) {
        Seen[B] = 1;
        Branch[B] = Branch[A];
        Queue[Tail++] = static_cast<uint8_t>(B);
      }
    }
  }
  int32_t Best = kNoDist;
  for (int32_t X = 1; X <= G.N; ++X) {
    if (X == Start || Dist[X] == kNoDist) continue;
    for (int32_t K = 0; K < G.Deg[X]; ++K) {
      const int32_t Y = G.Nb[X][K];
      if (Y == Start || Branch[Y] == Branch[X]) continue;
      Best = std::min(Best, Dist[X] + Dist[Y] + 1);
    }
  }
  return Best;
}

// Appends Ring to RingList unless a listed ring holds all its atoms; false when the list is
// full and the ring would have been new.
bool AddRing(const RingType& Ring, RingListType& RingList) {
  if (RingInRingList(Ring, RingList)) return true;
  if (RingList.NrOfRings >= MaxRings) return false;
  RingList.RList[static_cast<std::size_t>(++RingList.NrOfRings)] = Ring;
  return true;
}

// ---- Cycle space over GF(2) ----

constexpr int32_t kEdgeWords = (MaxNAtoms * MaxConn + 63) / 64;

// A set of bonds as a bit vector (bond numbers from the graph's edge numbering).
struct TEdgeSet {
  std::array<uint64_t, kEdgeWords> W{};
  bool Empty() const {
    for (uint64_t X : W)
      if (X) return false;
    return true;
  }
  int32_t Lowest() const {
    for (int32_t I = 0; I < kEdgeWords; ++I)
      if (W[static_cast<std::size_t>(I)])
        return I * 64 + std::countr_zero(W[static_cast<std::size_t>(I)]);
    return -1;
  }
  void Flip(int32_t E) { W[static_cast<std::size_t>(E / 64)] ^= 1ull << (E % 64); }
  TEdgeSet& operator^=(const TEdgeSet& O) {
    for (int32_t I = 0; I < kEdgeWords; ++I) W[static_cast<std::size_t>(I)] ^= O.W[static_cast<std::size_t>(I)];
    return *this;
  }
  auto operator<=>(const TEdgeSet&) const = default;
};

// An echelon basis of a subspace: each row's lowest bond is its pivot, no two rows share
// one, so reducing a vector walks its bits upwards once.
struct TBasis {
  std::vector<TEdgeSet> Rows;
  TEdgeSet Pivots;
  std::array<int16_t, kEdgeWords * 64> PivotRow{};
  // Reduces X by the rows; X ends empty when it lies in the span.
  void Reduce(TEdgeSet& X) const {
    for (std::size_t I = 0; I < static_cast<std::size_t>(kEdgeWords); ++I)
      for (uint64_t Bits = X.W[I] & Pivots.W[I]; Bits != 0; Bits = X.W[I] & Pivots.W[I]) {
        // A row only touches bits from its pivot up, so the lower bits of this word stay.
        const std::size_t P = I * 64 + static_cast<std::size_t>(std::countr_zero(Bits));
        X ^= Rows[static_cast<std::size_t>(PivotRow[P])];
      }
  }
  bool Independent(TEdgeSet X) const {
    Reduce(X);
    return !X.Empty();
  }
  // Adds X when it is independent of the rows; whether it was.
  bool Insert(TEdgeSet X) {
    Reduce(X);
    const int32_t P = X.Lowest();
    if (P < 0) return false;
    Pivots.Flip(P);
    PivotRow[static_cast<std::size_t>(P)] = static_cast<int16_t>(Rows.size());
    Rows.push_back(X);
    return true;
  }
  int32_t Rank() const { return static_cast<int32_t>(Rows.size()); }
};

// A ring found by the search: its atoms in ring order and its bonds.
struct TCycle {
  int32_t Size = 0;
  std::array<uint8_t, MaxNAtoms> Atoms;
  TEdgeSet Edges;
  // Puts the ring in its canonical form: starting at its lowest atom and going on towards
  // the lower of that atom's two ring partners.
  void Canonical() {
    const auto End = Atoms.begin() + Size;
    std::rotate(Atoms.begin(), std::min_element(Atoms.begin(), End), End);
    if (Size > 2 && Atoms[static_cast<std::size_t>(Size - 1)] < Atoms[1]) std::reverse(Atoms.begin() + 1, End);
  }
  // Smaller rings first, then by atoms.
  bool operator<(const TCycle& O) const {
    if (Size != O.Size) return Size < O.Size;
    return std::lexicographical_compare(Atoms.begin(), Atoms.begin() + Size, O.Atoms.begin(), O.Atoms.begin() + O.Size);
  }
};

// A candidate ring seen from its highest atom R: two shortest paths from R, within the atoms
// up to R, ending at the bond X-Y (odd size) or at X and Y, both bonded to Apex (even size).
struct TPrototype {
  uint8_t Size, R, X, Y, Apex;
};

} // namespace

// ---- Fragments ----

int32_t TCTab::FragmentCode(int32_t AtIx, int32_t& NOuterBonds) const {
  NOuterBonds = 0;
  if (!Valid(AtIx)) return -1;
  const int32_t Own = FrgIndex(AtNum(AtIx));
  if (Own < 0) return -1;
  std::array<int32_t, 8> Codes{};
  const int32_t Bonds = NBonds(AtIx);
  bool Error = false;
  for (int32_t J = 1; J <= Bonds; ++J) {
    const int32_t B = AtConnTo(AtIx, J);
    NOuterBonds += NBonds(B) - 1;
    const int32_t Ix = FrgIndex(AtNum(B));
    if (Ix < 0) Error = true;
    if (J <= 8) Codes[static_cast<std::size_t>(J - 1)] = 4 * Ix + AtTypConn(AtIx, J) % 4;
  }
  if (Error) return -1;
  if (Bonds > 4) return -2;
  SortArray(false, std::span<int32_t>(Codes));
  int32_t Code = Own;
  for (int32_t K = 1; K <= 4; ++K)
    Code += Codes[static_cast<std::size_t>(K - 1)] << (6 * K - 2);
  return Code;
}

std::string FragmentStr(int32_t code) {
  if (code < 0) return "ERROR";
  static constexpr const char* kBondChar[4] = {"4", "1", "2", "3"};
  std::string Text = kFrgSymbol[static_cast<std::size_t>(code & 15)];
  uint32_t Rest = static_cast<uint32_t>(code) >> 4;
  for (int32_t K = 0; K < 4 && Rest != 0; ++K) {
    Text += kBondChar[Rest & 3];
    Text += kFrgSymbol[(Rest >> 2) & 15];
    Rest >>= 6;
  }
  return Text;
}

int32_t TCTab::FragmentCount(FrgType FrgCode) const {
  const int32_t N = Count();
  auto Z = [this](int32_t A) { return AtNum(A); };
  auto Bonds = [this](int32_t A) { return NBonds(A); };
  auto Partner = [this](int32_t A, int32_t J) { return static_cast<int32_t>(AtConnTo(A, J)); };
  auto TypeOf = [this](int32_t A, int32_t J) { return AtTypConn(A, J); };
  // Whether A has a bond of type T to an atom of element E.
  auto HasBondTo = [&](int32_t A, uint8_t T, uint8_t E) {
    for (int32_t J = 1; J <= Bonds(A); ++J)
      if (TypeOf(A, J) == T && Z(Partner(A, J)) == E) return true;
    return false;
  };
  auto CountBondsTo = [&](int32_t A, uint8_t T, uint8_t E) {
    int32_t C = 0;
    for (int32_t J = 1; J <= Bonds(A); ++J)
      if (TypeOf(A, J) == T && Z(Partner(A, J)) == E) ++C;
    return C;
  };
  auto HasAromaticBond = [&](int32_t A) {
    for (int32_t J = 1; J <= Bonds(A); ++J)
      if (TypeOf(A, J) == btAromatic) return true;
    return false;
  };
  // A carbonyl carbon: a carbon with a double bond to oxygen.
  auto IsCarbonyl = [&](int32_t A) { return Z(A) == kCarbon && HasBondTo(A, btDouble, kOxygen); };
  // Whether some partner of A is nitrogen or a carbonyl carbon.
  auto AmineBlocked = [&](int32_t A) {
    for (int32_t J = 1; J <= Bonds(A); ++J) {
      const int32_t B = Partner(A, J);
      if (Z(B) == kNitrogen || IsCarbonyl(B)) return true;
    }
    return false;
  };
  auto AllSingle = [&](int32_t A) {
    for (int32_t J = 1; J <= Bonds(A); ++J)
      if (TypeOf(A, J) != btSingle) return false;
    return true;
  };

  // The bond kinds: each bond is seen from both atoms.
  auto BondCount = [&](uint8_t T, bool CarbonOnly) {
    int32_t Sum = 0;
    for (int32_t A = 1; A <= N; ++A) {
      if (CarbonOnly && Z(A) != kCarbon) continue;
      for (int32_t J = 1; J <= Bonds(A); ++J)
        if (TypeOf(A, J) == T && (!CarbonOnly || Z(Partner(A, J)) == kCarbon)) ++Sum;
    }
    return Sum / 2;
  };
  switch (FrgCode) {
    case NSglBnd: return BondCount(btSingle, false);
    case NCCSgl: return BondCount(btSingle, true);
    case NDblBnd: return BondCount(btDouble, false);
    case NCCDbl: return BondCount(btDouble, true);
    case NTrplBnd: return BondCount(btTriple, false);
    case NCCTrpl: return BondCount(btTriple, true);
    case NAroBnd: return BondCount(btAromatic, false);
    default: break;
  }

  int32_t Total = 0;
  for (int32_t A = 1; A <= N; ++A) {
    const uint8_t E = Z(A);
    const int32_t NB = Bonds(A);
    bool Hit = false;
    switch (FrgCode) {
      case NBranch: Hit = NB > 2; break;
      case XCnt: Hit = E == kChlorine || E == kBromine; break;
      case COOH:
      case COO:
        if (E == kCarbon && NB == 3 && HasBondTo(A, btDouble, kOxygen))
          for (int32_t J = 1; J <= NB; ++J) {
            const int32_t O = Partner(A, J);
            if (TypeOf(A, J) == btSingle && Z(O) == kOxygen &&
                (Bonds(O) == 1) == (FrgCode == COOH))
              Hit = true;
          }
        break;
      case NO2:
        if (E == kNitrogen && NB == 3) {
          const int32_t Dbl = CountBondsTo(A, btDouble, kOxygen);
          const int32_t Sgl = CountBondsTo(A, btSingle, kOxygen);
          // The charge-separated form N(+)(=O)O(-) carries the formal charge +1 on nitrogen.
          Hit = Dbl == 2 || (Dbl == 1 && Sgl >= 1 && AtCharge(A) == 1);
        }
        break;
      case AnyCO: Hit = E == kCarbon && NB <= 3 && HasBondTo(A, btDouble, kOxygen); break;
      case AroCl:
      case AroBr:
        Hit = E == (FrgCode == AroCl ? kChlorine : kBromine) && NB >= 1 &&
              HasAromaticBond(Partner(A, 1));
        break;
      case AnyOH: Hit = E == kOxygen && NB == 1 && TypeOf(A, 1) == btSingle; break;
      case PhOH:
        Hit = E == kOxygen && NB == 1 && TypeOf(A, 1) == btSingle && Z(Partner(A, 1)) == kCarbon &&
              HasAromaticBond(Partner(A, 1));
        break;
      case NH2:
        Hit = E == kNitrogen && NB == 1 && TypeOf(A, 1) == btSingle && !AmineBlocked(A);
        break;
      case NHR: Hit = E == kNitrogen && NB == 2 && AllSingle(A) && !AmineBlocked(A); break;
      case NR2: Hit = E == kNitrogen && NB == 3 && AllSingle(A) && !AmineBlocked(A); break;
      case NCON:
        Hit = E == kCarbon && NB == 3 && CountBondsTo(A, btDouble, kOxygen) == 1 &&
              CountBondsTo(A, btSingle, kNitrogen) == 2;
        break;
      case CN: Hit = E == kCarbon && NB == 2 && HasBondTo(A, btTriple, kNitrogen); break;
      case CONR2:
        Hit = E == kCarbon && NB == 3 && CountBondsTo(A, btDouble, kOxygen) == 1 &&
              CountBondsTo(A, btSingle, kNitrogen) == 1;
        break;
      case CHO:
        Hit = E == kCarbon && NB <= 2 && !(TypeOf(A, 1) == btDouble && TypeOf(A, 2) == btDouble) &&
              HasBondTo(A, btDouble, kOxygen);
        break;
      case COX:
        if (E == kCarbon && NB <= 3 && HasBondTo(A, btDouble, kOxygen))
          for (int32_t J = 1; J <= NB; ++J) {
            const uint8_t X = Z(Partner(A, J));
            Hit = Hit || X == kChlorine || X == kBromine || X == kIodine;
          }
        break;
      case AnySO: Hit = E == kSulfur && NB <= 3 && HasBondTo(A, btDouble, kOxygen); break;
      case OCH3:
        if (E == kOxygen && NB == 2)
          for (int32_t J = 1; J <= 2; ++J)
            Hit = Hit || (Z(Partner(A, J)) == kCarbon && Bonds(Partner(A, J)) == 1);
        break;
      case NO: Hit = E == kNitrogen && NB == 2 && HasBondTo(A, btDouble, kOxygen); break;
      case NNH2:
        if (E == kNitrogen && NB == 2)
          for (int32_t J = 1; J <= 2; ++J) {
            // The bond to one partner single, the other partner a terminal nitrogen.
            const int32_t Other = Partner(A, 3 - J);
            const uint8_t OtherType = TypeOf(A, 3 - J);
            if (TypeOf(A, J) == btSingle && Z(Other) == kNitrogen && Bonds(Other) == 1 &&
                (OtherType == btSingle || OtherType == btDouble))
              ++Total;
          }
        break;
      default: break;
    }
    if (Hit) ++Total;
  }
  return Total;
}

// ---- Rings ----

void TCTab::ClearAtFlags() {
  for (int32_t A = 1; A <= Count(); ++A) Atom(A).AtFlag = 0;
}

int32_t TCTab::RingsInMolecule() const {
  TBondGraph G;
  G.Build(*this);
  return G.NEdges - G.N + G.Fragments();
}

bool RingInRingList(const RingType& Ring, const RingListType& RingList) {
  const int32_t NRings = std::clamp<int32_t>(RingList.NrOfRings, 0, MaxRings);
  const int32_t Size = std::min<int32_t>(Ring.RingSize, MaxRingSize);
  for (int32_t R = 1; R <= NRings; ++R) {
    const RingType& Listed = RingList.RList[static_cast<std::size_t>(R)];
    const int32_t ListedSize = std::min<int32_t>(Listed.RingSize, MaxRingSize);
    bool All = true;
    for (int32_t I = 1; I <= Size && All; ++I) {
      bool Found = false;
      for (int32_t J = 1; J <= ListedSize && !Found; ++J)
        Found = Listed.AtList[static_cast<std::size_t>(J)] == Ring.AtList[static_cast<std::size_t>(I)];
      All = Found;
    }
    if (All) return true;
  }
  return false;
}

int32_t TCTab::FindShortestRings(uint16_t AtomIx, RingListType& RingList) {
  RingList.NrOfRings = 0;
  FRingsTruncated = false;
  ClearAtFlags();
  if (!Valid(AtomIx)) return 0;
  TBondGraph G;
  G.Build(*this);
  const int32_t Start = AtomIx;
  std::array<uint8_t, MaxNAtoms + 1> Dist{};
  Distances(G, Start, ~0ull, Dist);
  const int32_t Best = ShortestRingThrough(G, Start, Dist);
  if (Best == kNoDist) return 0;

  // Depth-first over simple paths from Start, in slot order, keeping only paths that can
  // still close into a ring of Best atoms: a path of n atoms ending at x needs at least
  // Dist[x] - 1 more atoms to get back.
  RingType Path;
  std::array<uint8_t, MaxNAtoms + 1> OnPath{};
  int64_t Work = 0;
  bool Stop = false;
  auto Visit = [&](auto& Self, int32_t Prev, int32_t Cur) -> void {
    Path.AtList[++Path.RingSize] = static_cast<uint8_t>(Cur);
    OnPath[Cur] = 1;
    const int32_t Len = Path.RingSize;
    for (int32_t K = 0; K < G.Deg[Cur] && !Stop; ++K) {
      const int32_t B = G.Nb[Cur][K];
      if (B == Prev) continue;
      if (B == Start) {
        if (Len == Best && !AddRing(Path, RingList)) {
          FRingsTruncated = true;
          Stop = true;
        }
        break;
      }
      if (OnPath[B] || Len + Dist[B] > Best) continue;
      if (++Work > kShortestRingWork) {
        FRingsTruncated = true;
        Stop = true;
        break;
      }
      Self(Self, Cur, B);
    }
    OnPath[Cur] = 0;
    --Path.RingSize;
  };
  Visit(Visit, 0, Start);
  return RingList.NrOfRings;
}

int32_t TCTab::FindSSSR(RingListType& RingList) {
  RingList.NrOfRings = 0;
  FRingsTruncated = false;
  ClearAtFlags();
  TBondGraph G;
  G.Build(*this);
  const int32_t Rank = G.NEdges - G.N + G.Fragments();
  if (Rank <= 0) return 0;

  // Bond numbers for the bit vectors; only bonded pairs are read.
  std::array<std::array<int16_t, MaxNAtoms + 1>, MaxNAtoms + 1> EdgeNo;
  for (int32_t A = 1, Next = 0; A <= G.N; ++A)
    for (int32_t K = 0; K < G.Deg[A]; ++K)
      if (const int32_t B = G.Nb[A][K]; B > A) EdgeNo[A][B] = EdgeNo[B][A] = static_cast<int16_t>(Next++);

  const uint64_t Core = CoreMask(G);
  auto InCore = [Core](int32_t A) { return (Core >> (A - 1) & 1u) != 0; };
  std::vector<int32_t> CoreAtoms;
  for (int32_t A = 1; A <= G.N; ++A)
    if (InCore(A)) CoreAtoms.push_back(A);

  // A ring that is not the sum of smaller rings has, between any two of its atoms, a
  // shortest path of the graph as one of its arcs. Seen from its highest atom R, it is two
  // shortest paths from R over the atoms up to R that meet only at R and end at the two ends
  // of a bond (odd size) or at two partners of one atom (even size). These candidates are
  // taken by increasing size; a ring of size L is kept when it is independent of all smaller
  // rings (the smaller kept rings span all smaller rings), and the search ends with the first
  // size at which the kept rings span the cycle space.
  std::array<std::array<uint8_t, MaxNAtoms + 1>, MaxNAtoms + 1> Dist;
  std::vector<TPrototype> Protos;
  for (int32_t R : CoreAtoms) {
    const uint64_t Upto = Core & (R == 64 ? ~0ull : ((1ull << R) - 1));
    auto& D = Dist[static_cast<std::size_t>(R)];
    Distances(G, R, Upto, D);
    for (int32_t X : CoreAtoms) {
      if (X >= R) break;
      if (D[X] == kNoDist) continue;
      for (int32_t K = 0; K < G.Deg[X]; ++K) {
        const int32_t Y = G.Nb[X][K];
        if (Y >= R || D[Y] == kNoDist) continue;
        if (D[Y] == D[X] && Y > X) {
          Protos.push_back({static_cast<uint8_t>(2 * D[X] + 1), static_cast<uint8_t>(R), static_cast<uint8_t>(X),
                            static_cast<uint8_t>(Y), 0});
        } else if (D[Y] == D[X] + 1) {
          for (int32_t K2 = 0; K2 < G.Deg[Y]; ++K2) {
            const int32_t X2 = G.Nb[Y][K2];
            if (X2 > X && X2 < R && D[X2] == D[X])
              Protos.push_back({static_cast<uint8_t>(2 * D[Y]), static_cast<uint8_t>(R), static_cast<uint8_t>(X),
                                static_cast<uint8_t>(X2), static_cast<uint8_t>(Y)});
          }
        }
      }
    }
  }
  std::stable_sort(Protos.begin(), Protos.end(),
                   [](const TPrototype& A, const TPrototype& B) { return A.Size < B.Size; });

  // All shortest paths from R to X within the atoms up to R, as atoms from R on and a mask.
  struct TPath {
    std::array<uint8_t, MaxNAtoms> At;
    uint64_t Mask;
  };
  int64_t Work = 0;
  bool OutOfWork = false;
  auto ShortestPaths = [&](int32_t R, int32_t X, std::vector<TPath>& Out) {
    Out.clear();
    const auto& D = Dist[static_cast<std::size_t>(R)];
    TPath P{};
    auto Walk = [&](auto& Self, int32_t Cur) -> void {
      if (OutOfWork) return;
      if (++Work > kSSSRPathWork) {
        OutOfWork = true;
        return;
      }
      P.At[D[Cur]] = static_cast<uint8_t>(Cur);
      P.Mask |= 1ull << (Cur - 1);
      if (Cur == R) {
        Out.push_back(P);
      } else {
        for (int32_t K = 0; K < G.Deg[Cur]; ++K) {
          const int32_t B = G.Nb[Cur][K];
          if (D[B] != kNoDist && D[B] + 1 == D[Cur]) Self(Self, B);
        }
      }
      P.Mask &= ~(1ull << (Cur - 1));
    };
    Walk(Walk, X);
  };
  // The ring R .. A's end [Apex] B's end .. back to R.
  auto MakeCycle = [&](const TPath& A, int32_t LenA, const TPath& B, int32_t LenB, int32_t Apex) {
    TCycle C;
    for (int32_t I = 0; I <= LenA; ++I) C.Atoms[static_cast<std::size_t>(C.Size++)] = A.At[static_cast<std::size_t>(I)];
    if (Apex != 0) C.Atoms[static_cast<std::size_t>(C.Size++)] = static_cast<uint8_t>(Apex);
    for (int32_t I = LenB; I >= 1; --I) C.Atoms[static_cast<std::size_t>(C.Size++)] = B.At[static_cast<std::size_t>(I)];
    for (int32_t I = 0; I < C.Size; ++I)
      C.Edges.Flip(EdgeNo[C.Atoms[static_cast<std::size_t>(I)]][C.Atoms[static_cast<std::size_t>((I + 1) % C.Size)]]);
    return C;
  };

  TBasis Smaller;
  std::vector<TCycle> Kept, Level;
  std::vector<TPath> PX, PY;
  for (std::size_t First = 0; First < Protos.size() && Smaller.Rank() < Rank && !OutOfWork;) {
    const int32_t L = Protos[First].Size;
    std::size_t Last = First;
    Level.clear();
    for (; Last < Protos.size() && Protos[Last].Size == L && !OutOfWork; ++Last) {
      const TPrototype& P = Protos[Last];
      const int32_t Len = Dist[P.R][P.X];
      ShortestPaths(P.R, P.X, PX);
      ShortestPaths(P.R, P.Y, PY);
      for (std::size_t I = 0; I < PX.size() && !OutOfWork; ++I)
        for (const TPath& B : PY)
          if ((PX[I].Mask & B.Mask) == (1ull << (P.R - 1))) {
            Level.push_back(MakeCycle(PX[I], Len, B, Len, P.Apex));
            if (Level.size() > kSSSRLevelRings) {
              OutOfWork = true;
              break;
            }
          }
    }
    if (OutOfWork) break;
    First = Last;
    for (TCycle& C : Level) C.Canonical();
    std::sort(Level.begin(), Level.end());
    Level.erase(std::unique(Level.begin(), Level.end(),
                            [](const TCycle& A, const TCycle& B) { return A.Edges == B.Edges; }),
                Level.end());
    // Rings independent of the smaller ones; those that extend the basis of this size come
    // first, so that a list cut at 100 entries keeps a basis as far as it can.
    TBasis Grown = Smaller;
    std::vector<TCycle> Rest;
    for (TCycle& C : Level) {
      if (!Smaller.Independent(C.Edges)) continue;
      if (Grown.Insert(C.Edges))
        Kept.push_back(C);
      else
        Rest.push_back(C);
    }
    Kept.insert(Kept.end(), Rest.begin(), Rest.end());
    Smaller = std::move(Grown);
  }

  if (OutOfWork) {
    // The path search gave up: complete the basis from one shortest path per atom and bond
    // (the candidates of a minimum cycle basis), smallest first.
    FRingsTruncated = true;
    std::vector<TCycle> Cand;
    for (int32_t R : CoreAtoms) {
      auto& D = Dist[static_cast<std::size_t>(R)];
      Distances(G, R, Core, D);
      auto PathTo = [&](int32_t X, TPath& P) {
        P.Mask = 0;
        for (int32_t Cur = X; Cur != 0;) {
          P.At[D[Cur]] = static_cast<uint8_t>(Cur);
          P.Mask |= 1ull << (Cur - 1);
          if (Cur == R) break;
          int32_t Next = 0;
          for (int32_t K = 0; K < G.Deg[Cur] && Next == 0; ++K) {
            const int32_t B = G.Nb[Cur][K];
            if (D[B] != kNoDist && D[B] + 1 == D[Cur]) Next = B;
          }
          Cur = Next;
        }
      };
      for (int32_t X : CoreAtoms)
        for (int32_t K = 0; K < G.Deg[X]; ++K) {
          const int32_t Y = G.Nb[X][K];
          if (Y <= X || D[X] == kNoDist || D[Y] == kNoDist) continue;
          TPath A{}, B{};
          PathTo(X, A);
          PathTo(Y, B);
          if ((A.Mask & B.Mask) == (1ull << (R - 1))) Cand.push_back(MakeCycle(A, D[X], B, D[Y], 0));
        }
    }
    std::stable_sort(Cand.begin(), Cand.end(), [](const TCycle& A, const TCycle& B) { return A.Size < B.Size; });
    for (TCycle& C : Cand) {
      if (Smaller.Rank() >= Rank) break;
      if (Smaller.Insert(C.Edges)) {
        C.Canonical();
        Kept.push_back(C);
      }
    }
    std::stable_sort(Kept.begin(), Kept.end(), [](const TCycle& A, const TCycle& B) { return A.Size < B.Size; });
  }

  for (const TCycle& C : Kept) {
    if (RingList.NrOfRings >= MaxRings) {
      FRingsTruncated = true;
      break;
    }
    RingType& Ring = RingList.RList[static_cast<std::size_t>(++RingList.NrOfRings)];
    Ring.RingSize = static_cast<uint8_t>(C.Size);
    Ring.AtList = {};
    for (int32_t I = 0; I < C.Size; ++I) Ring.AtList[static_cast<std::size_t>(I + 1)] = C.Atoms[static_cast<std::size_t>(I)];
  }
  return RingList.NrOfRings;
}

int32_t TCTab::CalcAttributes() {
  for (CTElem& E : FAtoms) E.Attrib = 0;
  RingListType Rings;
  const int32_t NRings = FindSSSR(Rings);
  for (int32_t R = 1; R <= NRings; ++R) {
    const RingType& Ring = Rings.RList[static_cast<std::size_t>(R)];
    const uint8_t Tag = Ring.RingSize == 5 ? 0x24 : Ring.RingSize == 6 ? 0x28 : 0x22;
    for (int32_t I = 1; I <= Ring.RingSize; ++I) {
      CTElem& E = Atom(Ring.AtList[static_cast<std::size_t>(I)]);
      E.Attrib = static_cast<uint8_t>(E.Attrib | Tag | ((E.Attrib & 0x2E) ? 0x80 : 0));
    }
  }
  for (int32_t A = 1; A <= Count(); ++A) {
    CTElem& E = Atom(A);
    if (E.Attrib == 0) E.Attrib = NBonds(A) == 1 ? 0x41 : 0x01;
    if (NBonds(A) > 2) E.Attrib |= 0x10;
  }
  return NRings;
}

int32_t TCTab::StripfromChains() {
  for (bool Deleted = true; Deleted;) {
    Deleted = false;
    for (int32_t A = 1; A <= Count(); ++A)
      if (NBonds(A) == 1) {
        DeleteAtom(A);
        Deleted = true;
      }
  }
  if (Count() == 1) DeleteAtom(1);
  return Count();
}

int32_t TCTab::FindNextEndAtom(int32_t AtIx) const {
  for (int32_t A = std::max(AtIx, 1); A <= Count(); ++A)
    if (NBonds(A) == 1) return A;
  return 0;
}

} // namespace zef

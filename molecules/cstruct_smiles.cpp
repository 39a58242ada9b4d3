// ReadSmiles: a SMILES string (OpenSMILES) into a connection table. The string is parsed into
// atoms and bonds, its aromatic atoms are kekulized (a perfect matching of the aromatic atoms
// that need a double bond, found by Edmonds' blossom algorithm), the hydrogens of organic-subset
// atoms are those of the lowest normal valence, and the table is built and checked against
// the hydrogens the string asks for.
#include <algorithm>
#include <array>
#include <bit>
#include <bitset>
#include <cctype>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ZEF_CData.h"
#include "ZEF_cstruct.h"
#include "cstruct_kekule_internal.h"

namespace zef {

namespace {

struct TParsedAtom {
  uint8_t Z = 0;
  int32_t Isotope = 0;     // 0 = none
  int32_t Charge = 0;
  int32_t Hydrogens = -1;  // from the brackets; -1 = implicit (organic subset)
  bool Aromatic = false;
  int32_t Position = 0;    // 1-based, where the atom starts
};

struct TParsedBond {
  int32_t A = 0, B = 0;   // atom indexes (0-based)
  uint8_t Order = 0;      // 1, 2, 3; 0 = not written (single, or aromatic between aromatic atoms)
  bool AromaticMark = false;  // ':'
  int32_t Position = 0;
};

// The normal valences of the organic subset, lowest first.
int32_t NormalValences(uint8_t Z, std::array<int32_t, 3>& V) {
  switch (Z) {
    case 5: V = {3, 0, 0}; return 1;
    case 6: V = {4, 0, 0}; return 1;
    case 7: case 15: V = {3, 5, 0}; return 2;
    case 8: V = {2, 0, 0}; return 1;
    case 16: V = {2, 4, 6}; return 3;
    case 9: case 17: case 35: case 53: V = {1, 0, 0}; return 1;
    default: return 0;
  }
}

using detail::ChargedValence;
using detail::TMatching;

class TSmilesParser {
public:
  TSmilesParser(std::string_view Text, TSmilesError& Error) : S(Text), E(Error) {}

  bool Parse();
  bool Kekulize();
  bool Build(TCTab& Table);

private:
  std::string_view S;
  TSmilesError& E;
  std::size_t I = 0;
  std::vector<TParsedAtom> Atoms;
  std::vector<TParsedBond> Bonds;

  bool Fail(TSmilesErrorKind Kind, std::size_t At, const std::string& What) {
    E.Kind = Kind;
    E.Position = int32_t(At) + 1;
    E.Message = What + " at position " + std::to_string(E.Position);
    return false;
  }
  bool FailEmpty() {
    E.Kind = sekEmpty;
    E.Position = 0;
    E.Message = "empty SMILES";
    return false;
  }
  void Warn(std::size_t At, const std::string& What) {
    E.Warnings.push_back(What + " at position " + std::to_string(At + 1));
  }
  bool AtEnd() const { return I >= S.size(); }
  char Peek(std::size_t Ahead = 0) const { return I + Ahead < S.size() ? S[I + Ahead] : '\0'; }
  static bool Digit(char C) { return C >= '0' && C <= '9'; }
  // Reads up to MaxDigits digits as a number; -1 when there are none.
  int32_t Number(int32_t MaxDigits) {
    int32_t V = -1;
    for (int32_t K = 0; K < MaxDigits && Digit(Peek()); ++K, ++I) V = (V < 0 ? 0 : V * 10) + (S[I] - '0');
    return V;
  }
  bool OrganicAtom(TParsedAtom& A);
  bool BracketAtom(TParsedAtom& A);
  bool AddAtom(const TParsedAtom& A, std::size_t At) {
    if (Atoms.size() >= std::size_t(MaxNAtoms))
      return Fail(sekTooManyAtoms, At, "more than " + std::to_string(MaxNAtoms) + " atoms for the table");
    Atoms.push_back(A);
    return true;
  }
  // The bond symbol at I, if any: its order, or ':' as aromatic; stereo marks are single bonds.
  bool BondSymbol(uint8_t& Order, bool& Aromatic, bool& Present);
};

bool TSmilesParser::OrganicAtom(TParsedAtom& A) {
  const char C = Peek();
  const char N = Peek(1);
  A.Position = int32_t(I) + 1;
  if (C == 'C' && N == 'l') { A.Z = 17; I += 2; return true; }
  if (C == 'B' && N == 'r') { A.Z = 35; I += 2; return true; }
  static constexpr std::pair<char, uint8_t> Upper[] = {{'B', 5}, {'C', 6}, {'N', 7}, {'O', 8},
                                                       {'P', 15}, {'S', 16}, {'F', 9}, {'I', 53}};
  for (const auto& [Sym, Z] : Upper)
    if (C == Sym) { A.Z = Z; ++I; return true; }
  static constexpr std::pair<char, uint8_t> Lower[] = {{'b', 5}, {'c', 6}, {'n', 7}, {'o', 8}, {'p', 15}, {'s', 16}};
  for (const auto& [Sym, Z] : Lower)
    if (C == Sym) { A.Z = Z; A.Aromatic = true; ++I; return true; }
  if (C == '*') return Fail(sekUnknownElement, I, "wildcard atom \"*\", which the table cannot hold");
  if (C >= 'A' && C <= 'Z') return Fail(sekUnknownElement, I, "element outside the organic subset without brackets");
  return Fail(sekSyntax, I, std::string("unexpected character \"") + C + "\"");
}

bool TSmilesParser::BracketAtom(TParsedAtom& A) {
  const std::size_t Open = I;
  A.Position = int32_t(I) + 1;
  ++I;  // '['
  const std::size_t IsoAt = I;
  const int32_t Iso = Number(4);
  if (Iso == 0 || Iso > 255) return Fail(sekBadIsotope, IsoAt, "mass number the table cannot hold (1 to 255)");
  if (Iso > 0) A.Isotope = Iso;
  // The element: a capital and maybe a small letter, or an aromatic symbol.
  const std::size_t SymAt = I;
  const char C = Peek();
  if (C >= 'A' && C <= 'Z') {
    const char N = Peek(1);
    int32_t Z = 0;
    if (N >= 'a' && N <= 'z') Z = AtomicNumber(S.substr(I, 2));
    if (Z > 0) {
      I += 2;
    } else {
      Z = AtomicNumber(S.substr(I, 1));
      if (Z <= 0) return Fail(sekUnknownElement, SymAt, "unknown element symbol");
      ++I;
    }
    if (Z > 103) return Fail(sekUnknownElement, SymAt, "element beyond the table's 103");
    A.Z = uint8_t(Z);
  } else if (C >= 'a' && C <= 'z') {
    static constexpr std::pair<std::string_view, uint8_t> Aro[] = {{"se", 34}, {"as", 33}, {"te", 52}, {"b", 5},
                                                                    {"c", 6},   {"n", 7},   {"o", 8},   {"p", 15},
                                                                    {"s", 16}};
    bool Found = false;
    for (const auto& [Sym, Z] : Aro)
      if (S.substr(I, Sym.size()) == Sym) {
        A.Z = Z;
        A.Aromatic = true;
        I += Sym.size();
        Found = true;
        break;
      }
    if (!Found) return Fail(sekUnknownElement, SymAt, "unknown aromatic symbol");
  } else if (C == '*') {
    return Fail(sekUnknownElement, SymAt, "wildcard atom \"*\", which the table cannot hold");
  } else {
    return Fail(sekSyntax, SymAt, "element symbol expected");
  }
  // Chirality: read and dropped.
  if (Peek() == '@') {
    const std::size_t At = I;
    ++I;
    if (Peek() == '@') {
      ++I;
    } else if (S.substr(I, 2) == "TH" || S.substr(I, 2) == "AL" || S.substr(I, 2) == "SP" ||
               S.substr(I, 2) == "TB" || S.substr(I, 2) == "OH") {
      I += 2;
      if (Number(2) < 0) return Fail(sekSyntax, I, "number of the chirality class expected");
    }
    Warn(At, "chirality \"" + std::string(S.substr(At, I - At)) + "\" dropped (the table holds no stereo)");
  }
  // Hydrogens.
  A.Hydrogens = 0;
  if (Peek() == 'H') {
    ++I;
    const int32_t H = Number(1);
    A.Hydrogens = H < 0 ? 1 : H;
  }
  // Charge.
  if (Peek() == '+' || Peek() == '-') {
    const std::size_t At = I;
    const char Sign = Peek();
    ++I;
    int32_t Q = Number(2);
    if (Q < 0) {
      Q = 1;
      while (Peek() == Sign) ++Q, ++I;
    }
    if (Q > 15) return Fail(sekBadCharge, At, "charge beyond 15");
    A.Charge = Sign == '+' ? Q : -Q;
  }
  // Atom class: read and dropped.
  if (Peek() == ':') {
    const std::size_t At = I;
    ++I;
    if (Number(9) < 0) return Fail(sekSyntax, I, "atom class number expected");
    Warn(At, "atom class dropped (the table holds none)");
  }
  if (Peek() != ']') return Fail(AtEnd() ? sekBracket : sekSyntax, AtEnd() ? Open : I,
                                 AtEnd() ? "unclosed bracket atom" : "unexpected character in a bracket atom");
  ++I;
  return true;
}

bool TSmilesParser::BondSymbol(uint8_t& Order, bool& Aromatic, bool& Present) {
  Order = 0;
  Aromatic = false;
  Present = true;
  switch (Peek()) {
    case '-': Order = 1; break;
    case '=': Order = 2; break;
    case '#': Order = 3; break;
    case '$': return Fail(sekBond, I, "quadruple bond, which the table cannot hold");
    case ':': Aromatic = true; break;
    case '/': case '\\':
      Order = 1;
      Warn(I, std::string("bond direction \"") + Peek() + "\" dropped (the table holds no stereo)");
      break;
    default: Present = false; return true;
  }
  ++I;
  return true;
}

bool TSmilesParser::Parse() {
  if (S.empty()) return FailEmpty();
  struct TRing {
    int32_t Atom = -1;
    uint8_t Order = 0;
    bool Aromatic = false;
    bool HasSymbol = false;
    std::size_t Position = 0;
  };
  std::array<TRing, 100> Rings;
  std::vector<std::pair<int32_t, std::size_t>> Branches;  // atom before '(' and where
  int32_t Prev = -1;
  bool AfterDot = false;
  while (!AtEnd()) {
    const char C = Peek();
    if (C == '(') {
      if (Prev < 0) return Fail(sekBranch, I, "branch without an atom before it");
      if (Branches.size() >= std::size_t(MaxNAtoms)) return Fail(sekBranch, I, "branches nested too deep");
      Branches.emplace_back(Prev, I);
      ++I;
      continue;
    }
    if (C == ')') {
      if (Branches.empty()) return Fail(sekBranch, I, "\")\" without \"(\"");
      if (S[I - 1] == '(') return Fail(sekBranch, I, "empty branch");
      Prev = Branches.back().first;
      Branches.pop_back();
      ++I;
      continue;
    }
    if (C == '.') {
      if (Prev < 0 || AfterDot) return Fail(sekSyntax, I, "\".\" without an atom before it");
      if (!Branches.empty() && S[I - 1] == '(') return Fail(sekSyntax, I, "\".\" opening a branch");
      Prev = -1;
      AfterDot = true;
      ++I;
      continue;
    }
    const std::size_t BondAt = I;
    uint8_t Order = 0;
    bool Aromatic = false, HasBond = false;
    if (!BondSymbol(Order, Aromatic, HasBond)) return false;
    if (HasBond && Prev < 0) return Fail(sekBond, BondAt, "bond without an atom before it");
    // A ring closure or opening.
    if (Digit(Peek()) || Peek() == '%') {
      if (Prev < 0) return Fail(sekRingBond, I, "ring bond without an atom before it");
      const std::size_t RingAt = I;
      int32_t N;
      if (Peek() == '%') {
        ++I;
        if (!(Digit(Peek()) && Digit(Peek(1)))) return Fail(sekRingBond, RingAt, "two digits expected after \"%\"");
        N = Number(2);
      } else {
        N = S[I] - '0';
        ++I;
      }
      TRing& R = Rings[std::size_t(N)];
      if (R.Atom < 0) {
        R = {Prev, Order, Aromatic, HasBond, RingAt};
        continue;
      }
      if (R.Atom == Prev) return Fail(sekRingBond, RingAt, "ring bond from an atom to itself");
      if (HasBond && R.HasSymbol && (R.Order != Order || R.Aromatic != Aromatic))
        return Fail(sekRingBond, RingAt, "ring bond written with two different symbols");
      for (const TParsedBond& B : Bonds)
        if ((B.A == R.Atom && B.B == Prev) || (B.A == Prev && B.B == R.Atom))
          return Fail(sekRingBond, RingAt, "second bond between the same two atoms");
      TParsedBond B;
      B.A = R.Atom;
      B.B = Prev;
      B.Order = HasBond ? Order : R.Order;
      B.AromaticMark = HasBond ? Aromatic : R.Aromatic;
      B.Position = int32_t(R.Position) + 1;
      Bonds.push_back(B);
      R = TRing{};
      continue;
    }
    // An atom.
    const std::size_t AtomAt = I;
    TParsedAtom A;
    if (Peek() == '[') {
      if (!BracketAtom(A)) return false;
    } else if (!AtEnd()) {
      if (!OrganicAtom(A)) return false;
    } else {
      return Fail(sekBond, BondAt, "bond without an atom after it");
    }
    if (!AddAtom(A, AtomAt)) return false;
    const int32_t Now = int32_t(Atoms.size()) - 1;
    if (Prev >= 0) {
      TParsedBond B;
      B.A = Prev;
      B.B = Now;
      B.Order = Order;
      B.AromaticMark = Aromatic;
      B.Position = int32_t(HasBond ? BondAt : AtomAt) + 1;
      Bonds.push_back(B);
    }
    Prev = Now;
    AfterDot = false;
  }
  if (AfterDot) return Fail(sekSyntax, S.size() - 1, "\".\" at the end");
  if (!Branches.empty()) return Fail(sekBranch, Branches.back().second, "unclosed branch");
  for (const TRing& R : Rings)
    if (R.Atom >= 0) return Fail(sekUnclosedRing, R.Position, "unclosed ring");
  return true;
}

bool TSmilesParser::Kekulize() {
  const int32_t N = int32_t(Atoms.size());
  // Whether a bond is aromatic: written ':' or unwritten between two aromatic atoms.
  std::vector<uint8_t> AromaticBond(Bonds.size(), 0);
  std::vector<int32_t> Sum(std::size_t(N), 0);
  for (std::size_t K = 0; K < Bonds.size(); ++K) {
    TParsedBond& B = Bonds[K];
    const bool BothAromatic = Atoms[std::size_t(B.A)].Aromatic && Atoms[std::size_t(B.B)].Aromatic;
    if (B.AromaticMark && !BothAromatic)
      return Fail(sekKekule, std::size_t(B.Position - 1), "aromatic bond to an atom that is not aromatic");
    AromaticBond[K] = B.AromaticMark || (B.Order == 0 && BothAromatic);
    if (!AromaticBond[K] && B.Order == 0) B.Order = 1;
    const int32_t O = AromaticBond[K] ? 1 : B.Order;
    Sum[std::size_t(B.A)] += O;
    Sum[std::size_t(B.B)] += O;
  }
  // Which aromatic atoms take a double bond: those with a free valence left.
  std::vector<uint8_t> Needs(std::size_t(N), 0);
  for (int32_t V = 0; V < N; ++V) {
    const TParsedAtom& A = Atoms[std::size_t(V)];
    if (!A.Aromatic) continue;
    int32_t Free;
    if (A.Hydrogens < 0) {
      std::array<int32_t, 3> Val{};
      NormalValences(A.Z, Val);
      Free = Val[0] - Sum[std::size_t(V)];
    } else {
      Free = ChargedValence(A.Z, A.Charge) - Sum[std::size_t(V)] - A.Hydrogens;
    }
    Needs[std::size_t(V)] = Free >= 1;
  }
  TMatching M(N);
  for (std::size_t K = 0; K < Bonds.size(); ++K)
    if (AromaticBond[K] && Needs[std::size_t(Bonds[K].A)] && Needs[std::size_t(Bonds[K].B)])
      M.AddEdge(Bonds[K].A, Bonds[K].B);
  for (std::size_t K = 0; K < Bonds.size(); ++K)
    if (AromaticBond[K] && Needs[std::size_t(Bonds[K].A)] && Needs[std::size_t(Bonds[K].B)]) M.Seed(Bonds[K].A, Bonds[K].B);
  M.Solve();
  for (int32_t V = 0; V < N; ++V)
    if (Needs[std::size_t(V)] && M.Mate(V) < 0)
      return Fail(sekKekule, std::size_t(Atoms[std::size_t(V)].Position - 1),
                  "aromatic atom that no alternation of single and double bonds reaches");
  for (std::size_t K = 0; K < Bonds.size(); ++K) {
    if (!AromaticBond[K]) continue;
    TParsedBond& B = Bonds[K];
    B.Order = M.Mate(B.A) == B.B ? 2 : 1;
  }
  return true;
}

bool TSmilesParser::Build(TCTab& Table) {
  const int32_t N = int32_t(Atoms.size());
  std::vector<int32_t> Sum(std::size_t(N), 0), HNeighbours(std::size_t(N), 0);
  for (const TParsedBond& B : Bonds) {
    Sum[std::size_t(B.A)] += B.Order;
    Sum[std::size_t(B.B)] += B.Order;
    HNeighbours[std::size_t(B.A)] += Atoms[std::size_t(B.B)].Z == 1;
    HNeighbours[std::size_t(B.B)] += Atoms[std::size_t(B.A)].Z == 1;
  }
  TCTab T(nullptr);
  for (const TParsedAtom& A : Atoms) {
    CTElem R;
    R.AtNum = A.Z;
    R.AtWeight = uint8_t(A.Isotope);
    R.Charge = int8_t(A.Charge);
    T.AddAtom(R);
  }
  for (const TParsedBond& B : Bonds)
    if (!T.MakeConnection(B.A + 1, B.B + 1, B.Order))
      return Fail(sekTooManyBonds, std::size_t(B.Position - 1),
                  "more than " + std::to_string(MaxConn) + " bonds on one atom");
  // The hydrogens the string gives each atom must be those the table's rule gives.
  for (int32_t V = 0; V < N; ++V) {
    const TParsedAtom& A = Atoms[std::size_t(V)];
    int32_t H = A.Hydrogens;
    if (A.Z == 1) {
      if (H > 0) return Fail(sekValence, std::size_t(A.Position - 1), "hydrogen atom with hydrogens of its own");
      continue;
    }
    if (H < 0) {
      std::array<int32_t, 3> Val{};
      const int32_t NV = NormalValences(A.Z, Val);
      if (Sum[std::size_t(V)] > Val[std::size_t(NV - 1)])
        return Fail(sekValence, std::size_t(A.Position - 1),
                    "bonds of order " + std::to_string(Sum[std::size_t(V)]) + " beyond the valence of " +
                        CElemSymb(A.Z));
      H = 0;
      for (int32_t K = 0; K < NV; ++K)
        if (Val[std::size_t(K)] >= Sum[std::size_t(V)]) {
          H = Val[std::size_t(K)] - Sum[std::size_t(V)];
          break;
        }
    }
    const int32_t Want = H + HNeighbours[std::size_t(V)];
    const int32_t Rule = T.NrHAtoms(V + 1);
    if (Want != Rule)
      return Fail(sekValence, std::size_t(A.Position - 1),
                  "atom with " + std::to_string(Want) + " hydrogens, where the table's hydrogen rule gives " +
                      std::to_string(Rule));
  }
  Table.CopyFrom(T);
  return true;
}

// ---- Writing ----------------------------------------------------------------------------------

// The table as a graph for writing: atoms 0..N-1, each with its neighbours and bond orders,
// aromatic bonds of the table kekulized.
//
// The string must not depend on which Kekulé structure the table holds. Two Kekulé structures
// differ by cycles of bonds that change between single and double, and a bond on a cycle is a
// ring bond, so whether an atom's double bond is a ring bond is the same in all of them. The
// aromatic rings are judged from that alone (Perceive); the ring bonds whose order can change
// outside the aromatic rings are found (FindVarying) and ranked like the aromatic bonds as one
// kind, and after ranking the double bonds of both are placed by rank (Kekulize).
struct TWriteGraph {
  int32_t N = 0;
  std::vector<std::vector<std::pair<int32_t, uint8_t>>> Adj;  // neighbour, order
  std::vector<int32_t> H;                                      // hydrogens not written as atoms
  std::vector<uint8_t> Aromatic;                               // aromatic atoms (Perceive)
  // Each atom's bonds as a bit per partner: the ring bonds (those on a cycle), the bonds of
  // aromatic rings (Perceive) and the other ring bonds whose order differs between Kekulé
  // structures (FindVarying).
  std::vector<uint64_t> RingBonds, AromaticBonds, VaryingBonds;
  static bool Has(const std::vector<uint64_t>& Bonds, int32_t A, int32_t B) {
    return (Bonds[std::size_t(A)] >> B) & 1;
  }
  bool AromaticBond(int32_t A, int32_t B) const { return Has(AromaticBonds, A, B); }
  bool VaryingBond(int32_t A, int32_t B) const { return Has(VaryingBonds, A, B); }
  // The partner of A's one double bond; -1 for none or more than one.
  int32_t DoublePartner(int32_t A) const {
    int32_t Partner = -1;
    for (const auto& [J, O] : Adj[std::size_t(A)])
      if (O == btDouble) {
        if (Partner >= 0) return -1;
        Partner = J;
      }
    return Partner;
  }
  // Sets of fused rings tried at one size before that size is given up (Perceive).
  static constexpr int32_t SetLimit = 20000;
  bool Build(const TCTab& T);
  void FindRingBonds();
  void Perceive(const TCTab& T);
  void FindVarying();
  bool Expressible(const TCTab& T) const;
  void Kekulize(const std::vector<int32_t>& Rank);
};

bool TWriteGraph::Build(const TCTab& T) {
  N = std::clamp(T.NAtoms, 0, MaxNAtoms);
  Adj.assign(std::size_t(N), {});
  H.assign(std::size_t(N), 0);
  bool AromaticTypes = false;
  // The bonds as CheckConnect(I, J) gives them for I < J (the lower atom's slots, the last slot
  // naming the partner winning), read from the slots once instead of pair by pair.
  std::array<uint8_t, MaxNAtoms + 1> Recorded{};
  for (int32_t I = 1; I <= N; ++I) {
    Recorded.fill(0);
    const int32_t Slots = T.NBonds(I);
    for (int32_t K = 1; K <= Slots; ++K) {
      const int32_t J = T.AtConnTo(I, K);
      if (J > I && J <= N) Recorded[std::size_t(J)] = T.AtTypConn(I, K);
    }
    for (int32_t J = I + 1; J <= N; ++J) {
      const uint8_t Type = Recorded[std::size_t(J)];
      if (Type == 0) continue;
      Adj[std::size_t(I - 1)].push_back({J - 1, Type});
      Adj[std::size_t(J - 1)].push_back({I - 1, Type});
      AromaticTypes = AromaticTypes || Type == btAromatic;
    }
  }
  for (int32_t I = 0; I < N; ++I) {
    int32_t HAtoms = 0;
    for (const auto& [J, Type] : Adj[std::size_t(I)]) HAtoms += T.AtNum(J + 1) == 1;
    H[std::size_t(I)] = T.AtNum(I + 1) == 1 ? 0 : std::max(0, T.NrHAtoms(I + 1) - HAtoms);
  }
  // Aromatic bonds of the table: a double bond for each atom with a free valence left.
  std::vector<int32_t> Mate;
  if (AromaticTypes) detail::KekulizeAromaticBonds(T, Mate);
  for (int32_t I = 0; I < N; ++I)
    for (auto& [J, Type] : Adj[std::size_t(I)])
      if (Type == btAromatic) Type = Mate[std::size_t(I + 1)] == J + 1 ? btDouble : btSingle;
      else if (Type > btTriple) Type = btSingle;
  FindRingBonds();
  return true;
}

// Ring bonds: every bond but the bridges, found by one depth-first search (a tree bond is a
// bridge when nothing below it reaches back above it).
void TWriteGraph::FindRingBonds() {
  RingBonds.assign(std::size_t(N), 0);
  std::vector<int32_t> Entered(std::size_t(N), -1), Low(std::size_t(N), 0);
  std::vector<int32_t> Parent(std::size_t(N), -1);
  int32_t Clock = 0;
  const auto Visit = [&](auto& Self, int32_t V) -> void {
    Entered[std::size_t(V)] = Low[std::size_t(V)] = Clock++;
    for (const auto& [J, O] : Adj[std::size_t(V)]) {
      if (Entered[std::size_t(J)] < 0) {
        Parent[std::size_t(J)] = V;
        Self(Self, J);
        Low[std::size_t(V)] = std::min(Low[std::size_t(V)], Low[std::size_t(J)]);
      } else if (J != Parent[std::size_t(V)]) {
        Low[std::size_t(V)] = std::min(Low[std::size_t(V)], Entered[std::size_t(J)]);
      }
    }
  };
  for (int32_t V = 0; V < N; ++V)
    if (Entered[std::size_t(V)] < 0) Visit(Visit, V);
  for (int32_t V = 0; V < N; ++V)
    for (const auto& [J, O] : Adj[std::size_t(V)]) {
      const auto Below = [&](int32_t Child, int32_t Up) {
        return Parent[std::size_t(Child)] == Up && Low[std::size_t(Child)] > Entered[std::size_t(Up)];
      };
      const bool Bridge = Below(J, V) || Below(V, J);
      if (!Bridge) RingBonds[std::size_t(V)] |= uint64_t(1) << J;
    }
}

// Whether an element draws electrons more strongly than carbon (Pauling's scale): N, O, S and
// the halogens.
bool MoreElectronegativeThanCarbon(int32_t Z) {
  return Z == 7 || Z == 8 || Z == 9 || Z == 16 || Z == 17 || Z == 35 || Z == 53;
}

// Aromatic rings. Each atom brings the ring electrons by its own bonds: a double bond in a ring 1;
// a carbon's double bond out of the rings 0 to a more electronegative atom (tropone's C=O) and 1 to
// another (heptafulvene's C=C, which is thus not aromatic); a lone pair 2 (pyrrole's NH, furan's O,
// [n-], [cH-]); an empty orbital 0 ([c+], b). Atoms with more than three partners and hydrogens,
// two double bonds or a triple bond bring none and keep their rings out, and so do atoms other than
// carbon with a double bond out of the rings. The rings of the smallest set whose atoms all bring
// electrons are tried one by one, then by fused sets of two to six (rings of up to 24 atoms that
// share one bond, connected through such bonds), as RDKit does: a set is aromatic when the atoms on
// one or two of its rings bring 4n + 2 electrons (azulene and indolizine as a whole, not ring by
// ring). Of an aromatic set the bonds on one of its rings are aromatic, with their atoms; a bond
// two rings of the set share stays as it is unless another set makes it aromatic. A fused system is
// left once all its bonds are aromatic, and a size of set is given up (with all larger ones) when
// more than SetLimit connected sets of it exist; the result thus depends on the molecule alone, not
// on the order of the search.
void TWriteGraph::Perceive(const TCTab& T) {
  Aromatic.assign(std::size_t(N), 0);
  AromaticBonds.assign(std::size_t(N), 0);
  std::vector<int32_t> Electrons(std::size_t(N), -1);
  for (int32_t A = 0; A < N; ++A) {
    const int32_t Z = T.AtNum(A + 1), Q = T.AtCharge(A + 1);
    if (Z != 5 && Z != 6 && Z != 7 && Z != 8 && Z != 15 && Z != 16 && Z != 33 && Z != 34 && Z != 52) continue;
    if (Adj[std::size_t(A)].size() + std::size_t(H[std::size_t(A)]) > 3) continue;
    int32_t Sum = H[std::size_t(A)], Doubles = 0, Partner = -1;
    bool Triple = false;
    for (const auto& [J, O] : Adj[std::size_t(A)]) {
      Sum += O;
      Triple = Triple || O == btTriple;
      if (O == btDouble) {
        ++Doubles;
        Partner = J;
      }
    }
    int32_t& E = Electrons[std::size_t(A)];
    if (Triple || Doubles > 1) continue;
    if (Doubles == 1 && Has(RingBonds, A, Partner)) E = 1;
    else if (Doubles == 1 && Z == 6) E = MoreElectronegativeThanCarbon(T.AtNum(Partner + 1)) ? 0 : 1;
    else if (Doubles == 1) continue;
    else if ((Z == 7 || Z == 15 || Z == 33) && Q == 0 && Sum == 3) E = 2;
    else if ((Z == 8 || Z == 16 || Z == 34 || Z == 52) && Q == 0 && Sum == 2) E = 2;
    else if (Z == 7 && Q == -1 && Sum == 2) E = 2;
    else if (Z == 6 && Q == -1 && Sum == 3) E = 2;
    else if ((Z == 6 && Q == 1 && Sum == 3) || (Z == 5 && Q == 0 && Sum == 3)) E = 0;
  }
  TCTab Copy(nullptr);
  Copy.CopyFrom(T);  // FindSSSR clears the atom flags of the table it searches
  RingListType Rings;
  const int32_t NR = Copy.FindSSSR(Rings);
  // The candidate rings as atoms and bonds; the bonds numbered as met (an atom of a candidate
  // ring has at most three bonds).
  using TBonds = std::bitset<MaxNAtoms * 3 / 2 + 1>;
  struct TRing {
    uint64_t Atoms = 0;
    TBonds Bonds;
    bool Fuses = false;
  };
  std::vector<TRing> Cand;
  std::vector<std::pair<int32_t, int32_t>> BondAtoms;
  std::vector<std::array<int32_t, 3>> BondNo(std::size_t(N), {-1, -1, -1});
  const auto Number = [&](int32_t A, int32_t B) {
    std::size_t K = 0;
    while (K + 1 < Adj[std::size_t(A)].size() && Adj[std::size_t(A)][K].first != B) ++K;
    int32_t& No = BondNo[std::size_t(A)][K];
    if (No < 0) {
      No = int32_t(BondAtoms.size());
      BondAtoms.push_back({A, B});
    }
    return std::size_t(No);
  };
  for (int32_t R = 1; R <= NR; ++R) {
    const RingType& Ring = Rings.RList[R];
    TRing C;
    bool Ok = Ring.RingSize >= 3;
    for (int32_t K = 1; K <= Ring.RingSize && Ok; ++K) {
      const int32_t A = Ring.AtList[K] - 1;
      Ok = A >= 0 && A < N && Electrons[std::size_t(A)] >= 0;
      if (Ok) C.Atoms |= uint64_t(1) << A;
    }
    if (!Ok) continue;
    for (int32_t K = 1; K <= Ring.RingSize; ++K) {
      const int32_t A = Ring.AtList[K] - 1, B = Ring.AtList[K % Ring.RingSize + 1] - 1;
      C.Bonds.set(Number(std::min(A, B), std::max(A, B)));
    }
    C.Fuses = Ring.RingSize <= 24;
    Cand.push_back(C);
  }
  const int32_t NC = int32_t(Cand.size());
  // Rings fused to each ring, as a bit per ring (fused sets only among at most 64 rings).
  std::vector<uint64_t> Fused(std::size_t(NC), 0);
  for (int32_t R = 0; R < NC && NC <= 64; ++R)
    for (int32_t S = R + 1; S < NC; ++S)
      if (Cand[std::size_t(R)].Fuses && Cand[std::size_t(S)].Fuses &&
          (Cand[std::size_t(R)].Bonds & Cand[std::size_t(S)].Bonds).count() == 1) {
        Fused[std::size_t(R)] |= uint64_t(1) << S;
        Fused[std::size_t(S)] |= uint64_t(1) << R;
      }
  // A connected set of rings: its rings, the rings fused to them, its atoms on at least one,
  // two and three of them, its bonds on at least one and two of them.
  struct TSet {
    uint64_t Rings = 0, Border = 0, In1 = 0, In2 = 0, In3 = 0;
    TBonds Once, More;
  };
  const auto Add = [&](TSet S, int32_t R) {
    const TRing& C = Cand[std::size_t(R)];
    S.Rings |= uint64_t(1) << R;
    S.Border |= Fused[std::size_t(R)];
    S.In3 |= S.In2 & C.Atoms;
    S.In2 |= S.In1 & C.Atoms;
    S.In1 |= C.Atoms;
    S.More |= S.Once & C.Bonds;
    S.Once |= C.Bonds;
    return S;
  };
  const auto Above = [](int32_t R) { return R >= 63 ? uint64_t(0) : ~uint64_t(0) << (R + 1); };
  TBonds Marked;
  std::vector<uint8_t> Taken(std::size_t(NC), 0);
  for (int32_t First = 0; First < NC; ++First) {
    if (Taken[std::size_t(First)]) continue;
    // The fused system of ring First.
    std::vector<int32_t> Members{First};
    Taken[std::size_t(First)] = 1;
    TBonds SystemBonds, Done;
    for (std::size_t K = 0; K < Members.size(); ++K) {
      SystemBonds |= Cand[std::size_t(Members[K])].Bonds;
      for (uint64_t M = Fused[std::size_t(Members[K])]; M != 0; M &= M - 1)
        if (const int32_t R = std::countr_zero(M); !Taken[std::size_t(R)]) {
          Taken[std::size_t(R)] = 1;
          Members.push_back(R);
        }
    }
    const int32_t MaxSize = std::min<int32_t>(int32_t(Members.size()), 6);
    for (int32_t Size = 1; Size <= MaxSize && Done != SystemBonds; ++Size) {
      const TBonds MarkedBefore = Marked, DoneBefore = Done;
      int32_t Sets = 0;
      // Each connected set of Size rings once: a set grows from its lowest ring by rings above
      // that one which border the ring just added but not the set before it.
      const auto Grow = [&](auto& Self, const TSet& S, uint64_t Extension, int32_t Count,
                            int32_t Lowest) -> void {
        if (Count == Size) {
          if (++Sets > SetLimit) return;
          int32_t Total = 0;
          for (uint64_t M = S.In1 & ~S.In3; M != 0; M &= M - 1)
            Total += Electrons[std::size_t(std::countr_zero(M))];
          if (Total % 4 == 2) {
            Marked |= S.Once & ~S.More;
            Done |= S.Once & ~S.More;
          }
          return;
        }
        while (Extension != 0 && Sets <= SetLimit) {
          const int32_t R = std::countr_zero(Extension);
          Extension &= Extension - 1;
          const uint64_t More = Fused[std::size_t(R)] & Above(Lowest) & ~S.Rings & ~S.Border;
          Self(Self, Add(S, R), Extension | More, Count + 1, Lowest);
        }
      };
      for (const int32_t R : Members)
        Grow(Grow, Add(TSet{}, R), Fused[std::size_t(R)] & Above(R), 1, R);
      if (Sets > SetLimit) {
        Marked = MarkedBefore;
        Done = DoneBefore;
        break;
      }
    }
  }
  for (std::size_t K = 0; K < BondAtoms.size(); ++K)
    if (Marked[K]) {
      const auto [A, B] = BondAtoms[K];
      Aromatic[std::size_t(A)] = Aromatic[std::size_t(B)] = 1;
      AromaticBonds[std::size_t(A)] |= uint64_t(1) << B;
      AromaticBonds[std::size_t(B)] |= uint64_t(1) << A;
    }
}

// The ring bonds outside the aromatic rings whose order differs between Kekulé structures. The
// double bonds that can move are those between two atoms with one double bond each, a ring
// bond; a single bond between two such atoms can be double, and a double bond single, when the
// others can pair up anew (a maximum matching with the bond taken or left out). Every bond on
// the cycle a successful try finds changes as well.
void TWriteGraph::FindVarying() {
  VaryingBonds.assign(std::size_t(N), 0);
  std::vector<int32_t> Mate(std::size_t(N), -1);
  for (int32_t A = 0; A < N; ++A) {
    const int32_t P = DoublePartner(A);
    if (P >= 0 && Has(RingBonds, A, P) && DoublePartner(P) == A) Mate[std::size_t(A)] = P;
  }
  const auto Movable = [&](int32_t A, int32_t B) {
    return Mate[std::size_t(A)] >= 0 && Mate[std::size_t(B)] >= 0 && Has(RingBonds, A, B);
  };
  for (int32_t A = 0; A < N; ++A)
    for (const auto& [B, O] : Adj[std::size_t(A)]) {
      if (B < A || !Movable(A, B) || AromaticBond(A, B) || VaryingBond(A, B)) continue;
      // The atoms taken out of the matching (A and B when the bond is tried as double), the
      // bond left out (when it is tried as single), and the atoms left to pair.
      const bool TryDouble = Mate[std::size_t(A)] != B;
      TMatching M(N);
      for (int32_t X = 0; X < N; ++X)
        for (const auto& [Y, Unused] : Adj[std::size_t(X)]) {
          if (Y < X || !Movable(X, Y)) continue;
          const bool XIn = X == A || X == B, YIn = Y == A || Y == B;
          const bool Touches = XIn || YIn, Same = XIn && YIn;
          if (TryDouble ? Touches : Same) continue;
          M.AddEdge(X, Y);
          if (Mate[std::size_t(X)] == Y) M.Seed(X, Y);
        }
      std::vector<int32_t> Free;
      if (TryDouble) Free = {Mate[std::size_t(A)], Mate[std::size_t(B)]};
      else Free = {A, B};
      M.Solve(Free);
      if (M.Mate(Free[0]) < 0 || M.Mate(Free[1]) < 0) continue;
      for (int32_t X = 0; X < N; ++X) {
        const bool Out = TryDouble && (X == A || X == B);
        const int32_t Y = Out ? (X == A ? B : A) : M.Mate(X);
        if (Y >= 0 && Y != Mate[std::size_t(X)]) {
          VaryingBonds[std::size_t(X)] |= uint64_t(1) << Y;
          VaryingBonds[std::size_t(Y)] |= uint64_t(1) << X;
          if (Mate[std::size_t(X)] >= 0) {
            VaryingBonds[std::size_t(X)] |= uint64_t(1) << Mate[std::size_t(X)];
            VaryingBonds[std::size_t(Mate[std::size_t(X)])] |= uint64_t(1) << X;
          }
        }
      }
    }
  for (int32_t A = 0; A < N; ++A) VaryingBonds[std::size_t(A)] &= ~AromaticBonds[std::size_t(A)];
}

// Whether a reader gives every aromatic atom, written as WriteAtom writes it, the double bond
// and the hydrogens it has: else the molecule is written in Kekulé form.
bool TWriteGraph::Expressible(const TCTab& T) const {
  for (int32_t A = 0; A < N; ++A) {
    if (!Aromatic[std::size_t(A)]) continue;
    int32_t SumAro = 0;
    bool AroDouble = false;
    for (const auto& [J, O] : Adj[std::size_t(A)]) {
      const bool Aro = AromaticBond(A, J);
      SumAro += Aro ? 1 : O;
      AroDouble = AroDouble || (Aro && O == btDouble);
    }
    const int32_t Z = T.AtNum(A + 1), Q = T.AtCharge(A + 1);
    const int32_t V = ChargedValence(uint8_t(Z), Q);
    if (V < 0 || (V - SumAro - H[std::size_t(A)] >= 1) != AroDouble) return false;
  }
  return true;
}

// The double bonds of the aromatic and the varying bonds placed again by rank, so that the
// Kekulé structure does not depend on the one the table holds: a matching of the atoms whose
// double bond is one of them, over the aromatic bonds first, tried in rank order (on the
// atoms' places in that order, so that it runs alike for every numbering), then over the
// varying bonds for atoms still without a partner.
void TWriteGraph::Kekulize(const std::vector<int32_t>& Rank) {
  std::vector<int32_t> ByRank(static_cast<std::size_t>(N)), Place(static_cast<std::size_t>(N));
  for (int32_t I = 0; I < N; ++I) ByRank[std::size_t(I)] = I;
  std::sort(ByRank.begin(), ByRank.end(), [&](int32_t A, int32_t B) { return Rank[std::size_t(A)] < Rank[std::size_t(B)]; });
  for (int32_t K = 0; K < N; ++K) Place[std::size_t(ByRank[std::size_t(K)])] = K;
  std::vector<uint8_t> Needs(std::size_t(N), 0);
  bool Any = false, AnyVarying = false;
  for (int32_t A = 0; A < N; ++A)
    for (const auto& [J, O] : Adj[std::size_t(A)])
      if (O == btDouble && (AromaticBond(A, J) || VaryingBond(A, J))) {
        Needs[std::size_t(A)] = 1;
        Any = true;
      }
  if (!Any) return;
  // The bonds between atoms that need a double bond, by the ranks of their atoms.
  std::vector<std::pair<int32_t, int32_t>> Bonds[2];
  for (const int32_t A : ByRank) {
    if (!Needs[std::size_t(A)]) continue;
    std::vector<int32_t> Partners;
    for (const auto& [J, O] : Adj[std::size_t(A)])
      if (Needs[std::size_t(J)] && Rank[std::size_t(J)] > Rank[std::size_t(A)] &&
          (AromaticBond(A, J) || VaryingBond(A, J)))
        Partners.push_back(J);
    std::sort(Partners.begin(), Partners.end(),
              [&](int32_t X, int32_t Y) { return Rank[std::size_t(X)] < Rank[std::size_t(Y)]; });
    for (const int32_t J : Partners) {
      const bool Varying = VaryingBond(A, J);
      Bonds[Varying].push_back({Place[std::size_t(A)], Place[std::size_t(J)]});
      AnyVarying = AnyVarying || Varying;
    }
  }
  std::vector<int32_t> Order(static_cast<std::size_t>(N));
  for (int32_t K = 0; K < N; ++K) Order[std::size_t(K)] = K;
  TMatching M(N);
  const auto Complete = [&] {
    for (int32_t A = 0; A < N; ++A)
      if (Needs[std::size_t(A)] && M.Mate(Place[std::size_t(A)]) < 0) return false;
    return true;
  };
  for (int32_t Pass = 0; Pass < (AnyVarying ? 2 : 1) && (Pass == 0 || !Complete()); ++Pass) {
    for (const auto& [A, B] : Bonds[Pass]) M.AddEdge(A, B);
    for (const auto& [A, B] : Bonds[Pass]) M.Seed(A, B);
    M.Solve(Order);
  }
  // (Should a double bond be missing, the table's own stand.)
  if (!Complete()) return;
  for (int32_t A = 0; A < N; ++A)
    for (auto& [J, O] : Adj[std::size_t(A)])
      if (AromaticBond(A, J) || VaryingBond(A, J))
        O = Needs[std::size_t(A)] && M.Mate(Place[std::size_t(A)]) == Place[std::size_t(J)] ? btDouble
                                                                                          : btSingle;
}

// Canonical ranks: classes of atoms refined by their neighbours' classes until stable, ties
// broken one atom at a time (the lowest tied class first) and refined again.
std::vector<int32_t> CanonicalRanks(const TCTab& T, const TWriteGraph& G) {
  const int32_t N = G.N;
  // A key: the atom's class and its neighbours' (any number of them: a bond recorded on one
  // side only can give an atom more than MaxConn), or its own features; keys
  // compare as sequences. Fixed storage: the refinement runs without allocating.
  struct TKey {
    std::array<int64_t, MaxNAtoms + 1> V{};
    uint8_t Len = 0;
    void Assign(std::initializer_list<int64_t> Values) {
      Len = 0;
      for (const int64_t X : Values) V[Len++] = X;
    }
    bool operator<(const TKey& O) const {
      return std::lexicographical_compare(V.begin(), V.begin() + Len, O.V.begin(), O.V.begin() + O.Len);
    }
    bool operator!=(const TKey& O) const {
      return Len != O.Len || !std::equal(V.begin(), V.begin() + Len, O.V.begin());
    }
  };
  std::vector<int32_t> Rank(std::size_t(N), 0);
  std::vector<int32_t> Order(static_cast<std::size_t>(N));
  const auto Classify = [&](const std::vector<TKey>& Keys) {
    for (int32_t I = 0; I < N; ++I) Order[std::size_t(I)] = I;
    std::sort(Order.begin(), Order.end(), [&](int32_t A, int32_t B) { return Keys[std::size_t(A)] < Keys[std::size_t(B)]; });
    int32_t Classes = 0, Distinct = 0;
    for (std::size_t K = 0; K < Order.size(); ++K) {
      if (K == 0 || Keys[std::size_t(Order[K])] != Keys[std::size_t(Order[K - 1])]) {
        Classes = int32_t(K) + 1;
        ++Distinct;
      }
      Rank[std::size_t(Order[K])] = Classes;
    }
    return Distinct;
  };
  // Besides the atom's own features, the size of its fragment and of the smallest ring through
  // it: refinement by neighbours alone cannot tell the atoms of two three-rings from those of a
  // six-ring, and breaking such a tie by atom number would make the string depend on the
  // numbering.
  std::vector<int32_t> Fragment(static_cast<std::size_t>(N), 0), SmallestRing(static_cast<std::size_t>(N), 0);
  {
    std::vector<int32_t> Depth(static_cast<std::size_t>(N)), Branch(static_cast<std::size_t>(N)), Queue;
    for (int32_t A = 0; A < N; ++A) {
      // Breadth first from A; an edge joining two branches out of A closes the shortest cycle.
      std::fill(Depth.begin(), Depth.end(), -1);
      Queue.assign(1, A);
      Depth[std::size_t(A)] = 0;
      Branch[std::size_t(A)] = -1;
      int32_t Best = 0;
      for (std::size_t K = 0; K < Queue.size(); ++K) {
        const int32_t U = Queue[K];
        for (const auto& [V, Order] : G.Adj[std::size_t(U)]) {
          if (Depth[std::size_t(V)] < 0) {
            Depth[std::size_t(V)] = Depth[std::size_t(U)] + 1;
            Branch[std::size_t(V)] = U == A ? V : Branch[std::size_t(U)];
            Queue.push_back(V);
          } else if (U != A && V != A && Branch[std::size_t(V)] != Branch[std::size_t(U)]) {
            const int32_t Cycle = Depth[std::size_t(U)] + Depth[std::size_t(V)] + 1;
            if (Best == 0 || Cycle < Best) Best = Cycle;
          }
        }
      }
      Fragment[std::size_t(A)] = int32_t(Queue.size());
      SmallestRing[std::size_t(A)] = Best;
    }
  }
  std::vector<TKey> Keys(static_cast<std::size_t>(N));
  for (int32_t I = 0; I < N; ++I) {
    const int32_t Z = T.AtNum(I + 1), W = T.AtWeight(I + 1);
    const int32_t Mass = W == 0 || W == IntAtWeight(Z) ? 0 : W;
    Keys[std::size_t(I)].Assign({Z, Mass, T.AtCharge(I + 1), int64_t(G.Adj[std::size_t(I)].size()), G.H[std::size_t(I)],
                                 Fragment[std::size_t(I)], SmallestRing[std::size_t(I)]});
  }
  int32_t Classes = Classify(Keys);
  while (true) {
    // Refine until the number of classes stops growing.
    while (true) {
      for (int32_t I = 0; I < N; ++I) {
        TKey& K = Keys[std::size_t(I)];
        K.Len = 1;
        K.V[0] = Rank[std::size_t(I)];
        for (const auto& [J, Bond] : G.Adj[std::size_t(I)])
          if (K.Len < K.V.size())
            K.V[K.Len++] = int64_t(Rank[std::size_t(J)]) * 8 +
                           (G.AromaticBond(I, J) ? 4 : G.VaryingBond(I, J) ? 5 : Bond);
        std::sort(K.V.begin() + 1, K.V.begin() + K.Len);
      }
      const int32_t More = Classify(Keys);
      if (More == Classes) break;
      Classes = More;
    }
    if (Classes == N) return Rank;
    // Break the lowest tie: one atom of the class goes before the others.
    // (Ranks run 1..N, a class of k atoms holding the rank of its first place.)
    std::vector<int32_t>& Members = Order;
    std::fill(Members.begin(), Members.end(), 0);
    for (int32_t I = 0; I < N; ++I) ++Members[std::size_t(Rank[std::size_t(I)] - 1)];
    int32_t Tied = INT32_MAX;
    for (int32_t R = 0; R < N && Tied == INT32_MAX; ++R)
      if (Members[std::size_t(R)] > 1) Tied = R + 1;
    bool Done = false;
    for (int32_t I = 0; I < N; ++I) {
      Keys[std::size_t(I)].Assign({int64_t(Rank[std::size_t(I)]) * 2 + (Rank[std::size_t(I)] == Tied && Done ? 1 : 0)});
      if (Rank[std::size_t(I)] == Tied) Done = true;
    }
    Classes = Classify(Keys);
  }
}

// The implicit hydrogens a reader gives an organic-subset atom with bonds of order Sum; -1
// for an element outside the subset.
int32_t ImplicitHydrogens(uint8_t Z, int32_t Sum) {
  std::array<int32_t, 3> Val{};
  const int32_t NV = NormalValences(Z, Val);
  if (NV == 0 || Sum > Val[std::size_t(NV - 1)]) return -1;
  for (int32_t K = 0; K < NV; ++K)
    if (Val[std::size_t(K)] >= Sum) return Val[std::size_t(K)] - Sum;
  return -1;
}

} // namespace

namespace {
std::string WriteSmilesOnce(const TCTab& Table, TSmilesForm Form);
}

// The aromatic form is checked by reading it: where a reader would not get the molecule back
// from it (an aromatic system the rules above judge wrongly), the Kekulé form is written.
std::string WriteSmiles(const TCTab& Table, TSmilesForm Form) {
  std::string Out = WriteSmilesOnce(Table, Form);
  if (Form != sfAromatic || Out.find_first_of("bcnops") == std::string::npos) return Out;
  TCTab Back(nullptr);
  TSmilesError Error;
  if (ReadSmiles(Out, Back, Error) && Back.NAtoms == Table.NAtoms && Back.CalcMissingH() == Table.CalcMissingH())
    return Out;
  return WriteSmilesOnce(Table, sfKekule);
}

namespace {
std::string WriteSmilesOnce(const TCTab& Table, TSmilesForm Form) {
  TWriteGraph G;
  G.Build(Table);
  const int32_t N = G.N;
  if (N == 0) return {};
  G.Perceive(Table);
  G.FindVarying();
  const std::vector<int32_t> Rank = CanonicalRanks(Table, G);
  // Kekulé: double bonds placed by rank. Aromatic: lower-case atoms and unwritten aromatic
  // bonds where a reader gives each atom back what it has, else Kekulé.
  G.Kekulize(Rank);
  const bool Lower = Form == sfAromatic && G.Expressible(Table);
  // Neighbours in rank order.
  std::vector<std::vector<std::pair<int32_t, uint8_t>>> Adj = G.Adj;
  for (auto& A : Adj)
    std::sort(A.begin(), A.end(), [&](const auto& X, const auto& Y) { return Rank[std::size_t(X.first)] < Rank[std::size_t(Y.first)]; });
  // First pass: the depth-first tree from each part's lowest-ranked atom; the bonds outside it
  // close rings.
  std::vector<int32_t> Parent(std::size_t(N), -2), Order;
  std::vector<int32_t> Starts(static_cast<std::size_t>(N));
  for (int32_t I = 0; I < N; ++I) Starts[std::size_t(I)] = I;
  std::sort(Starts.begin(), Starts.end(), [&](int32_t A, int32_t B) { return Rank[std::size_t(A)] < Rank[std::size_t(B)]; });
  std::vector<int32_t> Seen(std::size_t(N), -1);  // visiting order
  std::vector<std::pair<int32_t, int32_t>> RingBonds;
  for (const int32_t Start : Starts) {
    if (Seen[std::size_t(Start)] >= 0) continue;
    std::vector<std::pair<int32_t, std::size_t>> Stack{{Start, 0}};
    Parent[std::size_t(Start)] = -1;
    Seen[std::size_t(Start)] = int32_t(Order.size());
    Order.push_back(Start);
    while (!Stack.empty()) {
      auto& [V, Next] = Stack.back();
      if (Next >= Adj[std::size_t(V)].size()) {
        Stack.pop_back();
        continue;
      }
      const int32_t To = Adj[std::size_t(V)][Next++].first;
      if (To == Parent[std::size_t(V)]) continue;
      if (Seen[std::size_t(To)] >= 0) {
        // A ring bond, recorded once, at the atom met first.
        if (Seen[std::size_t(To)] < Seen[std::size_t(V)]) RingBonds.push_back({To, V});
        continue;
      }
      Parent[std::size_t(To)] = V;
      Seen[std::size_t(To)] = int32_t(Order.size());
      Order.push_back(To);
      Stack.push_back({To, 0});
    }
  }
  const auto BondOrder = [&](int32_t A, int32_t B) {
    for (const auto& [J, O] : Adj[std::size_t(A)])
      if (J == B) return O;
    return uint8_t(0);
  };
  const auto BondText = [&](int32_t A, int32_t B) -> std::string {
    const uint8_t O = BondOrder(A, B);
    if (Lower && G.Aromatic[std::size_t(A)] && G.Aromatic[std::size_t(B)]) {
      if (G.AromaticBond(A, B)) return "";
      return O == btDouble ? "=" : O == btTriple ? "#" : "-";
    }
    return O == btDouble ? "=" : O == btTriple ? "#" : "";
  };
  // Second pass: write. Ring numbers are the lowest free ones, opened in visiting order.
  std::string Out;
  std::array<bool, 100> InUse{};
  std::vector<std::vector<std::pair<int32_t, int32_t>>> Opens(static_cast<std::size_t>(N)), Closes(static_cast<std::size_t>(N));
  for (const auto& [A, B] : RingBonds) {
    Opens[std::size_t(A)].push_back({B, 0});
    Closes[std::size_t(B)].push_back({A, 0});
  }
  for (auto& O : Opens)
    std::sort(O.begin(), O.end(), [&](const auto& X, const auto& Y) { return Seen[std::size_t(X.first)] < Seen[std::size_t(Y.first)]; });
  for (auto& C : Closes)
    std::sort(C.begin(), C.end(), [&](const auto& X, const auto& Y) { return Seen[std::size_t(X.first)] < Seen[std::size_t(Y.first)]; });
  std::vector<int32_t> Digit(std::size_t(N) * std::size_t(N), -1);
  const auto RingDigit = [](int32_t D) { return D < 10 ? std::to_string(D) : "%" + std::to_string(D); };
  const auto WriteAtom = [&](int32_t V) {
    const int32_t Z = Table.AtNum(V + 1), W = Table.AtWeight(V + 1), Q = Table.AtCharge(V + 1);
    const int32_t Mass = W == 0 || W == IntAtWeight(Z) ? 0 : W;
    int32_t Sum = 0;
    for (const auto& [J, O] : Adj[std::size_t(V)]) Sum += O;
    const bool Aro = Lower && G.Aromatic[std::size_t(V)];
    std::string Sym = CElemSymb(Z);
    bool Organic = Q == 0 && Mass == 0 && Z != 1 && ImplicitHydrogens(uint8_t(Z), Sum) == G.H[std::size_t(V)];
    if (Aro) {
      for (char& C : Sym) C = char(std::tolower(static_cast<unsigned char>(C)));
      // An aromatic organic atom takes a double bond when its first valence leaves room.
      int32_t SumAro = 0;
      bool AroDouble = false;
      for (const auto& [J, O] : Adj[std::size_t(V)]) {
        SumAro += G.AromaticBond(V, J) ? 1 : O;
        AroDouble = AroDouble || (G.AromaticBond(V, J) && O == btDouble);
      }
      std::array<int32_t, 3> Val{};
      Organic = Organic && NormalValences(uint8_t(Z), Val) > 0 && (Val[0] - SumAro >= 1) == AroDouble &&
                (Z == 5 || Z == 6 || Z == 7 || Z == 8 || Z == 15 || Z == 16);
    }
    if (Organic) {
      Out += Sym;
    } else {
      Out += "[";
      if (Mass) Out += std::to_string(Mass);
      Out += Sym;
      if (G.H[std::size_t(V)] > 0) Out += "H" + (G.H[std::size_t(V)] > 1 ? std::to_string(G.H[std::size_t(V)]) : "");
      if (Q != 0) Out += (Q > 0 ? "+" : "-") + (std::abs(Q) > 1 ? std::to_string(std::abs(Q)) : "");
      Out += "]";
    }
    // Ring bonds closing here, then those opening.
    for (const auto& [A, Unused] : Closes[std::size_t(V)]) {
      const int32_t D = Digit[std::size_t(A) * std::size_t(N) + std::size_t(V)];
      Out += BondText(A, V);
      Out += RingDigit(D);
      InUse[std::size_t(D)] = false;
    }
    for (const auto& [B, Unused] : Opens[std::size_t(V)]) {
      int32_t D = 1;
      while (D < 100 && InUse[std::size_t(D)]) ++D;
      InUse[std::size_t(D)] = true;
      Digit[std::size_t(V) * std::size_t(N) + std::size_t(B)] = D;
      Out += RingDigit(D);
    }
  };
  // Depth first again (at most 63 deep), children in rank order, all but the last in branches.
  const std::function<void(int32_t)> Write = [&](int32_t V) {
    WriteAtom(V);
    std::vector<int32_t> Children;
    for (const auto& [J, O] : Adj[std::size_t(V)])
      if (Parent[std::size_t(J)] == V) Children.push_back(J);
    for (std::size_t K = 0; K < Children.size(); ++K) {
      const bool Branch = K + 1 < Children.size();
      if (Branch) Out += "(";
      Out += BondText(V, Children[K]);
      Write(Children[K]);
      if (Branch) Out += ")";
    }
  };
  for (const int32_t Start : Starts) {
    if (Parent[std::size_t(Start)] != -1) continue;
    if (!Out.empty()) Out += ".";
    Write(Start);
  }
  return Out;
}
} // namespace

bool ReadSmiles(std::string_view Text, TCTab& Table, TSmilesError& Error) {
  Error = TSmilesError{};
  TSmilesParser P(Text, Error);
  return P.Parse() && P.Kekulize() && P.Build(Table);
}

} // namespace zef

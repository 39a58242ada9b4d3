// ReadSmiles: a SMILES string (OpenSMILES) into a connection table. The string is parsed into
// atoms and bonds, its aromatic atoms are kekulized (a perfect matching of the aromatic atoms
// that need a double bond, found by Edmonds' blossom algorithm), the hydrogens of organic-subset
// atoms are those of the lowest normal valence, and the table is built and checked against
// the hydrogens the string asks for.
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ZEF_CData.h"
#include "ZEF_cstruct.h"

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

// The valence of an aromatic atom with a charge, for deciding whether it takes a double bond:
// the nitrogen and oxygen groups and the halogens gain one a positive charge and lose one a
// negative one; boron and carbon act as the element with as many electrons more or fewer.
int32_t ChargedValence(uint8_t Z, int32_t Charge) {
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
struct TWriteGraph {
  int32_t N = 0;
  std::vector<std::vector<std::pair<int32_t, uint8_t>>> Adj;  // neighbour, order
  std::vector<int32_t> H;                                      // hydrogens not written as atoms
  // Aromatic atoms, and each atom's aromatic bonds as a bit per partner (Perceive).
  std::vector<uint8_t> Aromatic;
  std::vector<uint64_t> AromaticBonds;
  bool AromaticBond(int32_t A, int32_t B) const { return (AromaticBonds[std::size_t(A)] >> B) & 1; }
  uint8_t Order(int32_t A, int32_t B) const {
    for (const auto& [J, O] : Adj[std::size_t(A)])
      if (J == B) return O;
    return 0;
  }
  void Perceive(const TCTab& T);
  bool Expressible(const TCTab& T) const;
  void Kekulize(const std::vector<int32_t>& Rank);
  bool Build(const TCTab& T) {
    N = std::clamp(T.NAtoms, 0, MaxNAtoms);
    Adj.assign(std::size_t(N), {});
    H.assign(std::size_t(N), 0);
    std::vector<int32_t> Sum(std::size_t(N), 0);
    for (int32_t I = 1; I <= N; ++I)
      for (int32_t J = I + 1; J <= N; ++J) {
        const uint8_t Type = T.CheckConnect(I, J);
        if (Type == 0) continue;
        Adj[std::size_t(I - 1)].push_back({J - 1, Type});
        Adj[std::size_t(J - 1)].push_back({I - 1, Type});
      }
    for (int32_t I = 0; I < N; ++I) {
      int32_t HAtoms = 0;
      for (const auto& [J, Type] : Adj[std::size_t(I)]) {
        Sum[std::size_t(I)] += Type == btAromatic || Type > btTriple ? 1 : Type;
        HAtoms += T.AtNum(J + 1) == 1;
      }
      H[std::size_t(I)] = T.AtNum(I + 1) == 1 ? 0 : std::max(0, T.NrHAtoms(I + 1) - HAtoms);
    }
    // Aromatic bonds of the table: a double bond for each atom with a free valence left.
    TMatching M(N);
    bool Any = false;
    std::vector<uint8_t> Needs(std::size_t(N), 0);
    for (int32_t I = 0; I < N; ++I) {
      const int32_t V = ChargedValence(T.AtNum(I + 1), T.AtCharge(I + 1));
      Needs[std::size_t(I)] = V - Sum[std::size_t(I)] - H[std::size_t(I)] >= 1;
    }
    for (int32_t I = 0; I < N; ++I)
      for (const auto& [J, Type] : Adj[std::size_t(I)])
        if (Type == btAromatic && I < J && Needs[std::size_t(I)] && Needs[std::size_t(J)]) {
          M.AddEdge(I, J);
          Any = true;
        }
    if (Any) M.Solve();
    for (int32_t I = 0; I < N; ++I)
      for (auto& [J, Type] : Adj[std::size_t(I)])
        if (Type == btAromatic) Type = Any && M.Mate(I) == J ? btDouble : btSingle;
        else if (Type > btTriple) Type = btSingle;
    return true;
  }
};

// Aromatic rings: the smallest rings whose atoms all have a symbol for it and each bring
// electrons to the ring (a double bond within a ring 1, a double bond out of the rings 0, a
// lone pair 2: pyrrole's NH, furan's O, [n-], [cH-]; an empty orbital 0: [c+], b) adding up to
// 4n + 2. Within a ring system the double bonds move from one Kekulé structure to another but
// stay ring bonds, so the rings found do not depend on the Kekulé structure the table holds.
void TWriteGraph::Perceive(const TCTab& T) {
  Aromatic.assign(std::size_t(N), 0);
  AromaticBonds.assign(std::size_t(N), 0);
  TCTab Copy(nullptr);
  Copy.CopyFrom(T);
  RingListType Rings;
  const int32_t NR = Copy.FindSSSR(Rings);
  std::vector<uint64_t> RingBond(std::size_t(N), 0);
  for (int32_t R = 1; R <= NR; ++R) {
    const RingType& Ring = Rings.RList[R];
    for (int32_t K = 1; K <= Ring.RingSize; ++K) {
      const int32_t A = Ring.AtList[K] - 1, B = Ring.AtList[K % Ring.RingSize + 1] - 1;
      if (A < 0 || B < 0 || A >= N || B >= N) continue;
      RingBond[std::size_t(A)] |= uint64_t(1) << B;
      RingBond[std::size_t(B)] |= uint64_t(1) << A;
    }
  }
  std::vector<uint8_t> Candidate(std::size_t(N), 1);
  const auto Electrons = [&](int32_t A) -> int32_t {
    const int32_t Z = T.AtNum(A + 1), Q = T.AtCharge(A + 1);
    if (Z != 5 && Z != 6 && Z != 7 && Z != 8 && Z != 15 && Z != 16 && Z != 33 && Z != 34 && Z != 52) return -1;
    int32_t Sum = H[std::size_t(A)];
    bool RingDouble = false, OtherDouble = false;
    for (const auto& [J, O] : Adj[std::size_t(A)]) {
      if (O == btTriple) return -1;
      Sum += O;
      if (O == btDouble) ((RingBond[std::size_t(A)] >> J) & 1 ? RingDouble : OtherDouble) = true;
    }
    // Within the rings still taken for aromatic, a double bond brings one electron; to an atom
    // out of them it is exocyclic.
    bool InnerDouble = false;
    for (const auto& [J, O] : Adj[std::size_t(A)])
      if (O == btDouble && ((RingBond[std::size_t(A)] >> J) & 1) && Candidate[std::size_t(J)]) InnerDouble = true;
    if (InnerDouble) return 1;
    if (RingDouble) return Z == 6 ? 0 : -1;
    if (OtherDouble) return Z == 6 ? 0 : -1;
    if ((Z == 7 || Z == 15 || Z == 33) && Q == 0 && Sum == 3) return 2;
    if ((Z == 8 || Z == 16 || Z == 34 || Z == 52) && Q == 0 && Sum == 2) return 2;
    if (Z == 7 && Q == -1 && Sum == 2) return 2;
    if (Z == 6 && Q == -1 && Sum == 3) return 2;
    if ((Z == 6 && Q == 1 && Sum == 3) || (Z == 5 && Q == 0 && Sum == 3)) return 0;
    return -1;
  };
  // Rings taken for aromatic until the set stops shrinking: a ring left out makes its double
  // bonds exocyclic to its neighbours.
  for (int Pass = 0; Pass <= NR + 1; ++Pass) {
  Aromatic.assign(std::size_t(N), 0);
  AromaticBonds.assign(std::size_t(N), 0);
  for (int32_t R = 1; R <= NR; ++R) {
    const RingType& Ring = Rings.RList[R];
    int32_t Total = 0;
    bool Ok = Ring.RingSize >= 3;
    for (int32_t K = 1; K <= Ring.RingSize && Ok; ++K) {
      const int32_t A = Ring.AtList[K] - 1;
      const int32_t E = A >= 0 && A < N ? Electrons(A) : -1;
      Ok = E >= 0;
      Total += E;
    }
    if (!Ok || Total % 4 != 2) continue;
    for (int32_t K = 1; K <= Ring.RingSize; ++K) {
      const int32_t A = Ring.AtList[K] - 1, B = Ring.AtList[K % Ring.RingSize + 1] - 1;
      Aromatic[std::size_t(A)] = 1;
      AromaticBonds[std::size_t(A)] |= uint64_t(1) << B;
      AromaticBonds[std::size_t(B)] |= uint64_t(1) << A;
    }
  }
  if (Candidate == Aromatic) break;
  Candidate = Aromatic;
  }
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

// The aromatic bonds' double bonds chosen again by rank (a matching tried in rank order), so
// that the Kekulé form does not depend on the one the table holds.
void TWriteGraph::Kekulize(const std::vector<int32_t>& Rank) {
  std::vector<int32_t> ByRank(static_cast<std::size_t>(N));
  for (int32_t I = 0; I < N; ++I) ByRank[std::size_t(I)] = I;
  std::sort(ByRank.begin(), ByRank.end(), [&](int32_t A, int32_t B) { return Rank[std::size_t(A)] < Rank[std::size_t(B)]; });
  std::vector<uint8_t> Needs(std::size_t(N), 0);
  for (int32_t A = 0; A < N; ++A)
    for (const auto& [J, O] : Adj[std::size_t(A)])
      if (AromaticBond(A, J) && O == btDouble) Needs[std::size_t(A)] = 1;
  std::vector<std::pair<int32_t, int32_t>> Edges;
  for (const int32_t A : ByRank)
    for (const int32_t B : ByRank)
      if (Rank[std::size_t(A)] < Rank[std::size_t(B)] && AromaticBond(A, B) && Needs[std::size_t(A)] && Needs[std::size_t(B)])
        Edges.push_back({A, B});
  TMatching M(N);
  for (const auto& [A, B] : Edges) M.AddEdge(A, B);
  for (const auto& [A, B] : Edges) M.Seed(A, B);
  M.Solve(ByRank);
  // (Should a double bond be missing, the table's own stand.)
  for (int32_t A = 0; A < N; ++A)
    if (Needs[std::size_t(A)] && M.Mate(A) < 0) return;
  for (int32_t A = 0; A < N; ++A)
    for (auto& [J, O] : Adj[std::size_t(A)])
      if (AromaticBond(A, J)) O = M.Mate(A) == J ? btDouble : btSingle;
}

// Canonical ranks: classes of atoms refined by their neighbours' classes until stable, ties
// broken one atom at a time (the lowest tied class first) and refined again.
std::vector<int32_t> CanonicalRanks(const TCTab& T, const TWriteGraph& G) {
  const int32_t N = G.N;
  using TKey = std::vector<int64_t>;
  std::vector<int32_t> Rank(std::size_t(N), 0);
  const auto Classify = [&](const std::vector<TKey>& Keys) {
    std::vector<int32_t> Order(static_cast<std::size_t>(N));
    for (int32_t I = 0; I < N; ++I) Order[std::size_t(I)] = I;
    std::sort(Order.begin(), Order.end(), [&](int32_t A, int32_t B) { return Keys[std::size_t(A)] < Keys[std::size_t(B)]; });
    int32_t Classes = 0;
    for (std::size_t K = 0; K < Order.size(); ++K) {
      if (K == 0 || Keys[std::size_t(Order[K])] != Keys[std::size_t(Order[K - 1])]) Classes = int32_t(K) + 1;
      Rank[std::size_t(Order[K])] = Classes;
    }
    std::vector<int32_t> Distinct(Rank);
    std::sort(Distinct.begin(), Distinct.end());
    return int32_t(std::unique(Distinct.begin(), Distinct.end()) - Distinct.begin());
  };
  std::vector<TKey> Keys(static_cast<std::size_t>(N));
  for (int32_t I = 0; I < N; ++I) {
    const int32_t Z = T.AtNum(I + 1), W = T.AtWeight(I + 1);
    const int32_t Mass = W == 0 || W == IntAtWeight(Z) ? 0 : W;
    Keys[std::size_t(I)] = {Z, Mass, T.AtCharge(I + 1), int64_t(G.Adj[std::size_t(I)].size()), G.H[std::size_t(I)]};
  }
  int32_t Classes = Classify(Keys);
  while (true) {
    // Refine until the number of classes stops growing.
    while (true) {
      for (int32_t I = 0; I < N; ++I) {
        TKey K = {Rank[std::size_t(I)]};
        std::vector<int64_t> Around;
        for (const auto& [J, Order] : G.Adj[std::size_t(I)])
          Around.push_back(int64_t(Rank[std::size_t(J)]) * 8 + (G.AromaticBond(I, J) ? 4 : Order));
        std::sort(Around.begin(), Around.end());
        K.insert(K.end(), Around.begin(), Around.end());
        Keys[std::size_t(I)] = std::move(K);
      }
      const int32_t More = Classify(Keys);
      if (More == Classes) break;
      Classes = More;
    }
    if (Classes == N) return Rank;
    // Break the lowest tie: one atom of the class goes before the others.
    int32_t Tied = INT32_MAX;
    for (int32_t I = 0; I < N; ++I)
      for (int32_t J = I + 1; J < N; ++J)
        if (Rank[std::size_t(I)] == Rank[std::size_t(J)]) Tied = std::min(Tied, Rank[std::size_t(I)]);
    bool Done = false;
    for (int32_t I = 0; I < N; ++I) {
      Keys[std::size_t(I)] = {int64_t(Rank[std::size_t(I)]) * 2 + (Rank[std::size_t(I)] == Tied && Done ? 1 : 0)};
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

// Formulas without a control: the strict reader, the compact text in Hill order and the
// weights of a formula record.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ZEF_cform.h"

namespace zef {

namespace {

constexpr int32_t MaxStored = 255; // counts and mass numbers are 8-bit
constexpr int32_t MaxDepth = 16;   // nested brackets
// Numbers are read up to this value; anything larger is refused as too large anyway, and
// products of counts and multipliers stay far inside 64 bits.
constexpr int64_t NumberCap = 1000000;

bool ValidElement(int32_t Z) { return Z >= 1 && Z <= 103; }

// One part being read: element, mass number, count, and where it first appeared.
struct TPart {
  int32_t Z;
  int32_t Mass;
  int64_t Count;
  int32_t Position;
};

// Adds the parts of a group (times Factor) to those of the enclosing one, joining parts of
// the same element and mass number.
void Merge(std::vector<TPart>& Into, const std::vector<TPart>& Parts, int64_t Factor) {
  for (const TPart& P : Parts) {
    auto It = std::find_if(Into.begin(), Into.end(),
                           [&](const TPart& Q) { return Q.Z == P.Z && Q.Mass == P.Mass; });
    const int64_t Count = std::min(P.Count * Factor, NumberCap);
    if (It == Into.end())
      Into.push_back(TPart{P.Z, P.Mass, Count, P.Position});
    else
      It->Count = std::min(It->Count + Count, NumberCap);
  }
}

class TFormulaReader {
public:
  explicit TFormulaReader(std::string_view Text) : FText(Text) {}

  bool Read(std::vector<TPart>& Parts, TFormulaError& Error) {
    FError = &Error;
    if (!ReadAdducts(Parts)) return false;
    if (Parts.empty()) return Fail(fekEmpty, 0, "the formula names no element");
    return true;
  }

private:
  bool AtEnd() const { return FPos >= FText.size(); }
  char Peek() const { return AtEnd() ? '\0' : FText[FPos]; }
  int32_t Position() const { return static_cast<int32_t>(FPos + 1); }
  static bool IsDigit(char C) { return C >= '0' && C <= '9'; }
  static bool IsUpper(char C) { return C >= 'A' && C <= 'Z'; }
  static bool IsLower(char C) { return C >= 'a' && C <= 'z'; }

  bool Fail(TFormulaErrorKind Kind, int32_t Position, std::string Message) {
    FError->Kind = Kind;
    FError->Position = Position;
    FError->Message = std::move(Message);
    if (Position > 0) FError->Message += " at position " + std::to_string(Position);
    return false;
  }

  void SkipBlanks() {
    while (Peek() == ' ' || Peek() == '\t')
      ++FPos;
  }

  // The length of an adduct dot at the position: "." and "*" are one byte, the middle dot
  // two; 0 when there is none.
  std::size_t DotLength() const {
    if (Peek() == '.' || Peek() == '*') return 1;
    if (FText.substr(FPos, 2) == "\xC2\xB7") return 2;
    return 0;
  }

  // Decimal digits at the position (there is at least one), capped at NumberCap.
  int64_t Number() {
    int64_t Value = 0;
    while (IsDigit(Peek())) {
      Value = std::min(Value * 10 + (Peek() - '0'), NumberCap);
      ++FPos;
    }
    return Value;
  }

  // adducts := group { dot [coefficient] group }
  bool ReadAdducts(std::vector<TPart>& Parts) {
    if (!ReadGroup(Parts, 0)) return false;
    while (std::size_t Dot = DotLength()) {
      FPos += Dot;
      SkipBlanks();
      const int32_t At = Position();
      const int64_t Coefficient = IsDigit(Peek()) ? Number() : 1;
      if (Coefficient == 0) return Fail(fekTooLarge, At, "a coefficient of 0");
      std::vector<TPart> Adduct;
      if (!ReadGroup(Adduct, 0)) return false;
      if (Adduct.empty()) return Fail(fekNoElement, At, "an adduct without an element");
      Merge(Parts, Adduct, Coefficient);
    }
    if (!AtEnd()) {
      if (Peek() == ')' || Peek() == ']')
        return Fail(fekBracket, Position(), "a closing bracket without an opening one");
      return Fail(fekBadCharacter, Position(), "unexpected character \"" + std::string(1, Peek()) + "\"");
    }
    return true;
  }

  // group := { blank | part | bracket [count] }, up to a closing bracket, a dot or the end.
  // MassAllowed tells whether digits at the position are a mass number (after a blank, an
  // opening bracket or at the start) rather than a stray count.
  bool ReadGroup(std::vector<TPart>& Parts, int32_t Depth) {
    bool MassAllowed = true;
    while (!AtEnd() && DotLength() == 0 && Peek() != ')' && Peek() != ']') {
      const char C = Peek();
      if (C == ' ' || C == '\t') {
        SkipBlanks();
        MassAllowed = true;
      } else if (C == '(' || C == '[') {
        if (!ReadBracket(Parts, Depth)) return false;
        MassAllowed = false;
      } else if (IsUpper(C) || (IsDigit(C) && MassAllowed)) {
        if (!ReadPart(Parts)) return false;
        MassAllowed = false;
      } else if (IsDigit(C)) {
        return Fail(fekBadCharacter, Position(), "a count without an element");
      } else if (IsLower(C)) {
        return Fail(fekBadCharacter, Position(),
                    "unexpected character \"" + std::string(1, C) +
                        "\" (element symbols begin with a capital letter)");
      } else {
        return Fail(fekBadCharacter, Position(), "unexpected character \"" + std::string(1, C) + "\"");
      }
    }
    return true;
  }

  bool ReadBracket(std::vector<TPart>& Parts, int32_t Depth) {
    const int32_t Open = Position();
    const char Close = Peek() == '(' ? ')' : ']';
    if (Depth >= MaxDepth)
      return Fail(fekBracket, Open, "brackets nested deeper than " + std::to_string(MaxDepth));
    ++FPos;
    std::vector<TPart> Inner;
    if (!ReadGroup(Inner, Depth + 1)) return false;
    if (Peek() != Close) {
      if (AtEnd() || DotLength() > 0)
        return Fail(fekBracket, Open, "a bracket that is not closed");
      return Fail(fekBracket, Position(), "a bracket closed by the wrong kind");
    }
    if (Inner.empty()) return Fail(fekBracket, Open, "empty brackets");
    ++FPos;
    const int32_t CountAt = Position();
    const int64_t Multiplier = IsDigit(Peek()) ? Number() : 1;
    if (Multiplier == 0) return Fail(fekTooLarge, CountAt, "a multiplier of 0");
    Merge(Parts, Inner, Multiplier);
    return true;
  }

  // part := [mass] symbol [count]
  bool ReadPart(std::vector<TPart>& Parts) {
    const int32_t Start = Position();
    int64_t Mass = 0;
    if (IsDigit(Peek())) {
      Mass = Number();
      if (!IsUpper(Peek()))
        return Fail(fekNoElement, Start, "a mass number without an element symbol");
      if (Mass == 0 || Mass > MaxStored)
        return Fail(fekTooLarge, Start, "mass number " + std::to_string(Mass) + " (1..255)");
    }
    const int32_t SymbolAt = Position();
    std::string Symbol(1, Peek());
    ++FPos;
    if (IsLower(Peek())) {
      Symbol.push_back(Peek());
      ++FPos;
    }
    int32_t Z = 0;
    int32_t Natural = 0;
    if (Symbol == "D") {
      Z = 1;
      Natural = 2;
    } else {
      Z = AtomicNumber(Symbol);
      Natural = IntAtWeight(Z);
    }
    if (Z == 0) return Fail(fekUnknownSymbol, SymbolAt, "unknown element symbol \"" + Symbol + "\"");
    const int32_t CountAt = Position();
    const int64_t Count = IsDigit(Peek()) ? Number() : 1;
    if (Count == 0) return Fail(fekTooLarge, CountAt, "a count of 0");
    Merge(Parts, {TPart{Z, Mass != 0 ? static_cast<int32_t>(Mass) : Natural, Count, Start}}, 1);
    return true;
  }

  std::string_view FText;
  std::size_t FPos = 0;
  TFormulaError* FError = nullptr;
};

// Parts in range of a record from outside.
int32_t PartCount(const TFormulaRec& F) { return std::clamp(F.FLeng, 0, MaxFormulaParts); }

} // namespace

bool ReadFormula(std::string_view Text, TFormulaRec& Formula, TFormulaError& Error) {
  Error = TFormulaError{};
  std::vector<TPart> Parts;
  TFormulaReader Reader(Text);
  if (!Reader.Read(Parts, Error)) return false;
  auto Refuse = [&](int32_t Position, const std::string& Message) {
    Error = TFormulaError{fekTooLarge, Position, Message + " at position " + std::to_string(Position)};
    return false;
  };
  if (Parts.size() > MaxFormulaParts)
    return Refuse(Parts[MaxFormulaParts].Position,
                  "more than " + std::to_string(MaxFormulaParts) + " different parts");
  TFormulaRec Result;
  for (const TPart& P : Parts) {
    if (P.Count > MaxStored)
      return Refuse(P.Position, "a count of " + (P.Count >= NumberCap ? "over a million" : std::to_string(P.Count)) +
                                    " " + CElemSymb(P.Z) + " atoms (at most 255)");
    ++Result.FLeng;
    Result.AtNum[Result.FLeng] = static_cast<uint8_t>(P.Z);
    Result.AtWgt[Result.FLeng] = static_cast<uint8_t>(P.Mass);
    Result.AtCnt[Result.FLeng] = static_cast<uint8_t>(P.Count);
  }
  Formula = Result;
  return true;
}

std::string FormulaText(const TFormulaRec& Formula) {
  struct TEntry {
    std::string Symbol;
    int32_t Mass; // 0 when the text leaves it out
    int32_t Count;
    int32_t Rank; // 0 carbon, 1 hydrogen, 2 the rest (Hill order)
  };
  std::vector<TEntry> Entries;
  bool HasCarbon = false;
  for (int32_t K = 1; K <= PartCount(Formula); ++K) {
    const int32_t Z = Formula.AtNum[K], Mass = Formula.AtWgt[K], Count = Formula.AtCnt[K];
    if (!ValidElement(Z) || Count < 1) continue;
    HasCarbon = HasCarbon || Z == 6;
    const bool Deuterium = Z == 1 && Mass == 2;
    const bool Written = !Deuterium && Mass != 0 && Mass != IntAtWeight(Z);
    Entries.push_back(TEntry{Deuterium ? "D" : CElemSymb(Z), Written ? Mass : 0, Count,
                             Z == 6 ? 0 : Z == 1 ? 1 : 2});
  }
  if (!HasCarbon)
    for (TEntry& E : Entries)
      E.Rank = 2;
  std::stable_sort(Entries.begin(), Entries.end(), [](const TEntry& A, const TEntry& B) {
    if (A.Rank != B.Rank) return A.Rank < B.Rank;
    if (A.Rank == 2 && A.Symbol != B.Symbol) return A.Symbol < B.Symbol;
    return A.Mass < B.Mass;
  });
  std::string Text;
  for (const TEntry& E : Entries) {
    if (E.Mass != 0) {
      if (!Text.empty()) Text += ' ';
      Text += std::to_string(E.Mass);
    }
    Text += E.Symbol;
    if (E.Count > 1) Text += std::to_string(E.Count);
  }
  return Text;
}

double FormulaChemWeight(const TFormulaRec& Formula) {
  double Sum = 0;
  for (int32_t K = 1; K <= PartCount(Formula); ++K)
    Sum += ChemAtWeight(Formula.AtNum[K]) * Formula.AtCnt[K];
  return Sum;
}

double FormulaExactWeight(const TFormulaRec& Formula) {
  double Sum = 0;
  for (int32_t K = 1; K <= PartCount(Formula); ++K)
    Sum += ExactAtWeight(Formula.AtNum[K]) * Formula.AtCnt[K];
  return Sum;
}

int32_t FormulaNominalWeight(const TFormulaRec& Formula) {
  int32_t Sum = 0;
  for (int32_t K = 1; K <= PartCount(Formula); ++K) {
    const int32_t Mass = Formula.AtWgt[K] != 0 ? Formula.AtWgt[K] : IntAtWeight(Formula.AtNum[K]);
    Sum += Mass * Formula.AtCnt[K];
  }
  return Sum;
}

} // namespace zef

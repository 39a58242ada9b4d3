// TMolForm: parts, parsing, printing, weights, comparison and the formula search. Drawing is
// in cform_paint.cpp.
#include "ZEF_cform.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "ZEF_math1.h"
#include "rtl/mathfn.h"

namespace zef {

namespace {

// The casts to uint8_t in the setters and in AppendPart rely on this bound being checked first, so
// a stored count or mass number never wraps.
constexpr int32_t kMaxStored = 255;  // counts and mass numbers are 8-bit

// Atomic numbers 1..103 are the range ElementOfSymbol searches and the one AsString will print.
bool ValidElement(int32_t Z) { return Z >= 1 && Z <= 103; }

// "D", or the symbol of Z compared ignoring case; 0 when none.
int32_t ElementOfSymbol(const std::string& UpperSymbol) {
  // The comparison upper-cases only the table's symbol, so the caller must pass an upper-cased
  // string: "CL" finds chlorine (Z 17), while "Cl" finds nothing. "D" stands for hydrogen; the
  // mass number 2 is set by ScanNextFormPart.
  if (UpperSymbol == "D") return 1;
  for (int32_t Z = 1; Z <= 103; ++Z) {
    const std::string Symbol = CElemSymb(Z);
    if (Symbol.size() == UpperSymbol.size() &&
        std::equal(Symbol.begin(), Symbol.end(), UpperSymbol.begin(), [](char A, char B) {
          return (A >= 'a' && A <= 'z' ? A - 'a' + 'A' : A) == B;
        }))
      return Z;
  }
  return 0;
}

} // namespace

// The control starts with two parts, Z 1 with mass number 1 and count 2, and Z 8 with mass number
// 16 and count 1. That is H2O, which AsString(0) prints as "H2 O ".
TMolForm::TMolForm(TComponent* AOwner) : TGraphicControl(AOwner) {
  FParts.FLeng = 2;
  FParts.AtNum[1] = 1;
  FParts.AtWgt[1] = 1;
  FParts.AtCnt[1] = 2;
  FParts.AtNum[2] = 8;
  FParts.AtWgt[2] = 16;
  FParts.AtCnt[2] = 1;
  SetBounds(Left(), Top(), 120, 28);
}

// Never returns. The message is prefixed with the component's name, so callers can build the text
// and rely on the throw to stop them.
void TMolForm::Fail(const std::string& Text) const {
  throw EZEFCFormError("Component \"" + Name() + "\": " + Text);
}

// ---- Looks ---------------------------------------------------------------------------------

void TMolForm::SetAlignment(TAlignment Value) {
  // An unchanged value returns before ShowIt, so setting the same look twice costs no repaint;
  // SetTransparent below repaints on every call.
  if (Value == FAlignment) return;
  FAlignment = Value;
  ShowIt();
}

void TMolForm::SetColorTxt(TColor Value) {
  if (Value == FColorTxt) return;
  FColorTxt = Value;
  ShowIt();
}

void TMolForm::SetColorBkg(TColor Value) {
  if (Value == FColorBkg) return;
  FColorBkg = Value;
  ShowIt();
}

void TMolForm::SetIsotopeVis(TIsotVisib Value) {
  if (Value == FIsotopeVis) return;
  FIsotopeVis = Value;
  ShowIt();
}

void TMolForm::SetUseDeuterium(bool Value) {
  if (Value == FUseDeuterium) return;
  FUseDeuterium = Value;
  ShowIt();
}

void TMolForm::SetShowAsText(bool Value) {
  if (Value == FShowAsText) return;
  FShowAsText = Value;
  ShowIt();
}

void TMolForm::SetTransparent(bool Value) {
  FTransparent = Value;
  ShowIt();
}

// A transparent control only invalidates and is drawn later; an opaque one is painted at once.
void TMolForm::ShowIt() {
  if (FTransparent)
    Invalidate();
  else
    Paint();
}

// ---- Parts ---------------------------------------------------------------------------------

void TMolForm::SetMolFormula(const std::string& Value) {
  // The text is stored before parsing and restored if ScanMolFormula throws. ScanMolFormula builds
  // its parts in a local record and assigns FParts only at the end, so a failed formula leaves
  // both text and parts as they were.
  const std::string Previous = std::exchange(FFormulaText, Value);
  try {
    ScanMolFormula(Value);
  } catch (...) {
    FFormulaText = Previous;
    throw;
  }
}

void TMolForm::SetNumAtoms(int32_t Value) {
  // An out-of-range value is ignored without error. Growing FLeng exposes whatever the record
  // holds in the new slots.
  if (Value >= 1 && Value <= MaxFormulaParts) FParts.FLeng = Value;
}

// Parts are numbered from 1; any index outside 1..FLeng reads as 0, as in AtWgt and AtCnt.
int32_t TMolForm::AtNum(int32_t Idx) const {
  return Idx >= 1 && Idx <= FParts.FLeng ? FParts.AtNum[Idx] : 0;
}

int32_t TMolForm::AtWgt(int32_t Idx) const {
  return Idx >= 1 && Idx <= FParts.FLeng ? FParts.AtWgt[Idx] : 0;
}

int32_t TMolForm::AtCnt(int32_t Idx) const {
  return Idx >= 1 && Idx <= FParts.FLeng ? FParts.AtCnt[Idx] : 0;
}

void TMolForm::SetAtNum(int32_t Idx, int32_t Value) {
  // An invalid index or element is silently ignored. SetAtWgt and SetAtCnt also ignore a bad
  // index, but throw for a value outside 0..255.
  if (Idx >= 1 && Idx <= FParts.FLeng && ValidElement(Value))
    FParts.AtNum[Idx] = static_cast<uint8_t>(Value);
}

void TMolForm::SetAtWgt(int32_t Idx, int32_t Value) {
  if (Idx < 1 || Idx > FParts.FLeng) return;
  if (Value < 0 || Value > kMaxStored)
    Fail("mass number " + std::to_string(Value) + " is outside 0..255");
  FParts.AtWgt[Idx] = static_cast<uint8_t>(Value);
}

void TMolForm::SetAtCnt(int32_t Idx, int32_t Value) {
  if (Idx < 1 || Idx > FParts.FLeng) return;
  if (Value < 0 || Value > kMaxStored) Fail("count " + std::to_string(Value) + " is outside 0..255");
  FParts.AtCnt[Idx] = static_cast<uint8_t>(Value);
}

// All checks run before FLeng is raised, so a failing part leaves Parts untouched. Count is 64-bit
// so that ScanMolFormula can pass an unreduced product.
void TMolForm::AppendPart(TFormulaRec& Parts, int32_t AtNr, int32_t AtWt, int64_t Count) const {
  const std::string Symbol = CElemSymb(AtNr);
  if (Parts.FLeng >= MaxFormulaParts)
    Fail("the formula has more than " + std::to_string(MaxFormulaParts) + " parts");
  if (AtWt > kMaxStored)
    Fail("mass number " + std::to_string(AtWt) + " of " + Symbol + " exceeds 255");
  if (Count < 0) Fail("negative count " + std::to_string(Count) + " of " + Symbol);
  if (Count > kMaxStored) Fail("count " + std::to_string(Count) + " of " + Symbol + " exceeds 255");
  ++Parts.FLeng;
  Parts.AtNum[Parts.FLeng] = static_cast<uint8_t>(AtNr);
  Parts.AtWgt[Parts.FLeng] = static_cast<uint8_t>(AtWt);
  Parts.AtCnt[Parts.FLeng] = static_cast<uint8_t>(Count);
}

// index is 1-based. On return it points at the character that ended the part, or one past the end,
// so the next call starts there. Every letter joins the symbol until a digit or separator ends it:
// "C H4" or "C1H4" gives C then H, but "CH4" reads the symbol "CH", which is no element, and the
// call returns false. Brackets stop the part; other characters are skipped.
bool TMolForm::ScanNextFormPart(std::string_view Instring, int32_t& index, int32_t& AtNr,
                                int32_t& AtWt, int32_t& AtNum) const {
  AtNr = AtWt = AtNum = 0;
  if (index < 1) return false;
  // Where the scan stands in one part such as "13C2": before anything, in the mass number,
  // after the mass number, in the element symbol, after the symbol, in the count.
  enum class TPartState : uint8_t { Start, Mass, AfterMass, Symbol, AfterSymbol, Count };
  TPartState State = TPartState::Start;
  std::string Symbol;
  int64_t Mass = 0;
  int64_t Count = 0;
  // The message names the position where this part's scan began, since index is captured before it
  // moves.
  auto AddDigit = [this, index](int64_t& Number, char Digit) {
    Number = Number * 10 + (Digit - '0');
    if (Number > std::numeric_limits<int32_t>::max())
      Fail("the number at position " + std::to_string(index) + " of the formula is too large");
  };
  // Trace of "13C2H6" from index 1: the digits give Mass 13, C starts the symbol, 2 gives Count 2,
  // and H ends the part. The call leaves index 5 on the H and yields AtNr 6, AtWt 13, AtNum 2.
  std::size_t Pos = static_cast<std::size_t>(index) - 1;
  for (; Pos < Instring.size(); ++Pos) {
    char C = Instring[Pos];
    if (C >= 'a' && C <= 'z') C = static_cast<char>(C - 'a' + 'A');
    if (C == '(' || C == ')') break;
    const bool Letter = C >= 'A' && C <= 'Z';
    const bool Digit = C >= '0' && C <= '9';
    const bool Separator = C == ' ' || C == ',' || C == '.';
    if (!Letter && !Digit && !Separator) continue;
    bool End = false;
    switch (State) {
      case TPartState::Start:
      case TPartState::Mass:
        if (Letter) {
          Symbol.push_back(C);
          State = TPartState::Symbol;
        } else if (Digit) {
          AddDigit(Mass, C);
          State = TPartState::Mass;
        } else if (State == TPartState::Mass) {
          State = TPartState::AfterMass;
        }
        break;
      case TPartState::AfterMass:
        if (Letter) {
          Symbol.push_back(C);
          State = TPartState::Symbol;
        } else if (Digit) {
          End = true;
        }
        break;
      case TPartState::Symbol:
      case TPartState::AfterSymbol:
        if (Letter && State == TPartState::Symbol) {
          Symbol.push_back(C);
        } else if (Letter) {
          End = true;
        } else if (Digit) {
          AddDigit(Count, C);
          State = TPartState::Count;
        } else {
          State = TPartState::AfterSymbol;
        }
        break;
      case TPartState::Count:
        if (Digit)
          AddDigit(Count, C);
        else
          End = true;
        break;
    }
    if (End) break;
  }
  index = static_cast<int32_t>(Pos + 1);
  if (Symbol.empty()) return false;
  AtNr = ElementOfSymbol(Symbol);
  if (AtNr == 0) return false;
  // A missing mass number takes 2 for D and the integer atomic weight otherwise; a count of 0 or
  // none gives 1.
  AtWt = Mass != 0 ? static_cast<int32_t>(Mass) : (Symbol == "D" ? 2 : IntAtWeight(AtNr));
  AtNum = Count != 0 ? static_cast<int32_t>(Count) : 1;
  return true;
}

// A "(" takes the multiplier from the number behind the first ")" at or after it, and each
// following part is multiplied by it until a ")" sets it back to 1 and skips that number. "(C
// H3)2" yields C with count 2 and H with count 6. Reading stops at the first part that cannot be
// read, and the rest of the text is ignored.
void TMolForm::ScanMolFormula(std::string_view mform) {
  TFormulaRec Parts;
  const auto Length = static_cast<int32_t>(std::min<std::size_t>(mform.size(), INT32_MAX - 1));
  int32_t Pos = 1;
  int64_t Multiplier = 1;
  // The first ")" at or after the position and the multiplier behind it, kept until the
  // position passes it, so that a run of "(" costs no search each.
  std::size_t Close = 0;
  int64_t CloseMultiplier = 1;
  bool CloseKnown = false;
  bool Read = true;
  while (Read && Pos <= Length) {
    const char C = mform[static_cast<std::size_t>(Pos - 1)];
    if (C == '(') {
      // A new search is needed only when no ")" is known yet or the known one lies behind the
      // position. A known npos stays valid, because no ")" lies further on.
      if (!CloseKnown || (Close != std::string_view::npos && Close < static_cast<std::size_t>(Pos - 1))) {
        Close = mform.find(')', static_cast<std::size_t>(Pos - 1));
        CloseKnown = true;
        if (Close != std::string_view::npos) {
          // Close is 0-based, so Close + 2 is the 1-based position just after the ")". If
          // ScanDecimal leaves NumberPos there, no digits followed.
          int32_t NumberPos = static_cast<int32_t>(Close) + 2;
          const int64_t Number = ScanDecimal(mform, NumberPos);
          // A bracket without a number behind it counts once.
          CloseMultiplier = NumberPos == static_cast<int32_t>(Close) + 2 ? 1 : Number;
        }
      }
      if (Close != std::string_view::npos) Multiplier = CloseMultiplier;
      ++Pos;
    } else if (C == ')') {
      Multiplier = 1;
      ++Pos;
      ScanDecimal(mform, Pos);
    } else {
      int32_t AtNr, AtWt, Count;
      Read = ScanNextFormPart(mform, Pos, AtNr, AtWt, Count);
      if (Read) {
        if (Multiplier < 0) Fail("negative multiplier " + std::to_string(Multiplier));
        // A multiplier above 255 is passed alone so that AppendPart fails on it with its own
        // message. Otherwise Count, which can reach INT32_MAX, times a multiplier of at most 255
        // still fits in 64 bits.
        AppendPart(Parts, AtNr, AtWt, Multiplier > kMaxStored ? Multiplier : Count * Multiplier);
      }
    }
  }
  FParts = Parts;
  ShowIt();
}

// Brackets are not handled here. A "(" or ")" makes ScanNextFormPart return false at once, so
// reading ends at the first bracket. FFormulaText is not changed.
void TMolForm::ReadFromString(std::string_view Instring) {
  TFormulaRec Parts;
  int32_t Pos = 1;
  int32_t AtNr, AtWt, Count;
  while (ScanNextFormPart(Instring, Pos, AtNr, AtWt, Count))
    if (Count > 0) AppendPart(Parts, AtNr, AtWt, Count);
  FParts = Parts;
  ShowIt();
}

// Format 1 puts the mass number before each symbol. Hydrogen with mass number 2 prints as D, and a
// count of 1 is left out. A space follows every part, including parts skipped for an invalid
// element or zero count: H2O gives "1H2 16O " with format 1.
std::string TMolForm::AsString(int32_t fmt) const {
  std::string Text;
  if (FParts.FLeng < 1 || FParts.FLeng > MaxFormulaParts) return Text;
  auto Printed = [this](int32_t K) { return ValidElement(FParts.AtNum[K]) && FParts.AtCnt[K] >= 1; };
  for (int32_t K = 1; K <= FParts.FLeng; ++K) {
    if (Printed(K)) {
      const int32_t Z = FParts.AtNum[K];
      const int32_t Count = FParts.AtCnt[K];
      if (fmt == 1) Text += std::to_string(FParts.AtWgt[K]);
      Text += Z == 1 && FParts.AtWgt[K] == 2 ? "D" : CElemSymb(Z);
      if (Count > 1) Text += std::to_string(Count);
    }
    Text += ' ';
  }
  return Text;
}

void TMolForm::Clear() {
  FFormulaText.clear();
  FParts = TFormulaRec();
  ShowIt();
}

// The search state is copied too, so a copy can continue a formula search where the source
// stopped.
void TMolForm::Assign(const TPersistent& Source) {
  const auto* Other = dynamic_cast<const TMolForm*>(&Source);
  if (!Other) {
    TGraphicControl::Assign(Source);
    return;
  }
  FAlignment = Other->FAlignment;
  FColorTxt = Other->FColorTxt;
  FColorBkg = Other->FColorBkg;
  FIsotopeVis = Other->FIsotopeVis;
  FUseDeuterium = Other->FUseDeuterium;
  FShowAsText = Other->FShowAsText;
  FTransparent = Other->FTransparent;
  FParts = Other->FParts;
  FFormulaText = Other->FFormulaText;
  FTargetMass = Other->FTargetMass;
  FTolerance = Other->FTolerance;
  FLowF = Other->FLowF;
  FHighF = Other->FHighF;
  FCounters = Other->FCounters;
  FSearchExhausted = Other->FSearchExhausted;
  FReachable = Other->FReachable;
  ShowIt();
}

// ---- Weights and comparison ------------------------------------------------------------------

double TMolForm::ChemMolWgt() const { return FormulaChemWeight(FParts); }

double TMolForm::ExactMolWgt() const { return FormulaExactWeight(FParts); }

// The sum of mass number times count over all parts; H2O gives 1*2 + 16*1 = 18.
int32_t TMolForm::NominalMolWgt() const {
  int32_t Sum = 0;
  for (int32_t K = 1; K <= FParts.FLeng; ++K) Sum += FParts.AtWgt[K] * FParts.AtCnt[K];
  return Sum;
}

// Counts are balanced per element and mass number, so repeated parts add up. The result is 0 for
// equal formulas, 1 when this one holds all of the other and more, 2 for the reverse, -1 when each
// has something the other lacks, and -2 when either is empty. H2O against H2 leaves O at +1 and
// gives 1.
int32_t TMolForm::CompareTo(const TMolForm& OtherFormula) const {
  if (FParts.FLeng == 0 || OtherFormula.FParts.FLeng == 0) return -2;
  struct TBalance {
    uint8_t AtNum, AtWgt;
    int32_t Amount;
  };
  std::vector<TBalance> Balance;
  auto Book = [&Balance](const TFormulaRec& Parts, int32_t Sign) {
    for (int32_t K = 1; K <= Parts.FLeng; ++K) {
      auto It = std::find_if(Balance.begin(), Balance.end(), [&](const TBalance& B) {
        return B.AtNum == Parts.AtNum[K] && B.AtWgt == Parts.AtWgt[K];
      });
      if (It == Balance.end()) It = Balance.insert(Balance.end(), {Parts.AtNum[K], Parts.AtWgt[K], 0});
      It->Amount += Sign * Parts.AtCnt[K];
    }
  };
  Book(FParts, 1);
  Book(OtherFormula.FParts, -1);
  const bool AnyPositive = std::any_of(Balance.begin(), Balance.end(), [](const TBalance& B) { return B.Amount > 0; });
  const bool AnyNegative = std::any_of(Balance.begin(), Balance.end(), [](const TBalance& B) { return B.Amount < 0; });
  if (!AnyPositive && !AnyNegative) return 0;
  if (!AnyPositive) return 2;
  if (!AnyNegative) return 1;
  return -1;
}

// ---- Formula search ----------------------------------------------------------------------------

bool TMolForm::InitFindFormula(double mass, double tol, const TFormulaRec& LowF,
                               const TFormulaRec& HighF) {
  // LowF is read at HighF's positions, so both records must list the same parts in the same order.
  // The counters start at the upper bounds because the search counts down. Empty bounds mark the
  // search exhausted at once.
  if (HighF.FLeng < 0 || HighF.FLeng > MaxFormulaParts)
    Fail("the search bounds have " + std::to_string(HighF.FLeng) + " parts (0..20 allowed)");
  FTargetMass = mass;
  FTolerance = tol;
  FLowF = LowF;
  FHighF = HighF;
  FCounters.fill(0);
  for (int32_t K = 1; K <= HighF.FLeng; ++K) FCounters[K - 1] = HighF.AtCnt[K];
  FSearchExhausted = HighF.FLeng == 0;
  PrepareNominalSearch();
  return true;
}

// FReachable[k][s] tells whether parts k..N, within their bounds, can add up to the nominal mass s
// exactly. Row N + 1 holds only the sum 0. When the rounded target lies outside 0..MaxSum, the
// table stays empty and FindFormula skips this test.
void TMolForm::PrepareNominalSearch() {
  const int32_t N = FHighF.FLeng;
  int64_t MaxSum = 0;
  for (int32_t K = 1; K <= N; ++K) MaxSum += FHighF.AtWgt[K] * FHighF.AtCnt[K];
  const int64_t Goal = Round(FTargetMass);
  FReachable.clear();
  if (Goal < 0 || Goal > MaxSum) return;  // no candidate can hit: the bounds rule all out
  const auto Size = static_cast<std::size_t>(Goal) + 1;
  FReachable.assign(static_cast<std::size_t>(N) + 2, std::vector<bool>(Size));
  FReachable[static_cast<std::size_t>(N) + 1][0] = true;
  // Row k from row k + 1: s is reachable when s - c * w is for a count c in Low..High. Along
  // each residue class of s modulo w a running count of reachable sums answers that for all
  // c at once.
  std::vector<int32_t> Running(Size);
  for (int32_t K = N; K >= 1; --K) {
    const std::vector<bool>& Next = FReachable[static_cast<std::size_t>(K) + 1];
    std::vector<bool>& Row = FReachable[static_cast<std::size_t>(K)];
    const int64_t W = FHighF.AtWgt[K];
    const int64_t High = FHighF.AtCnt[K];
    const int64_t Low = std::min<int64_t>(FLowF.AtCnt[K], High);
    if (W == 0) {
      Row = Next;
      continue;
    }
    // Running[S] counts the reachable sums among S, S - W, S - 2W, and so on. The difference at S
    // - Low*W and S - (High+1)*W then counts the reachable S - c*W for c in Low..High. With W 16,
    // Low 0, High 1 and only 0 reachable, S 16 gives 1 - 0, reachable; S 32 gives 1 - 1, not
    // reachable.
    for (std::size_t S = 0; S < Size; ++S)
      Running[S] = Next[S] + (S >= static_cast<std::size_t>(W) ? Running[S - static_cast<std::size_t>(W)] : 0);
    auto RunningAt = [&Running](int64_t S) { return S >= 0 ? Running[static_cast<std::size_t>(S)] : 0; };
    for (std::size_t S = 0; S < Size; ++S) {
      const auto Sum = static_cast<int64_t>(S);
      const int64_t Top = Sum - Low * W;
      Row[S] = Top >= 0 && RunningAt(Top) - RunningAt(Sum - (High + 1) * W) > 0;
    }
  }
}

bool TMolForm::FindFormulaNominalMass(bool CheckPlausibility) {
  return FindFormula(false, CheckPlausibility);
}

bool TMolForm::FindFormulaExactMass(bool CheckPlausibility) {
  return FindFormula(true, CheckPlausibility);
}

// The counters work like an odometer running down: positions after Position go back to their upper
// bounds, Position is lowered, and a counter falling below its lower bound wraps to the upper
// bound and borrows from the position before. A wrap at position 1 ends the search.
bool TMolForm::AdvanceCounters(int32_t Position) {
  for (int32_t K = Position + 1; K <= FHighF.FLeng; ++K) FCounters[K - 1] = FHighF.AtCnt[K];
  for (int32_t K = Position; K >= 1; --K) {
    if (--FCounters[K - 1] >= FLowF.AtCnt[K]) return true;
    FCounters[K - 1] = FHighF.AtCnt[K];
  }
  FSearchExhausted = true;
  return false;
}

// Parts keep the bounds' elements and mass numbers, including those whose count is 0.
void TMolForm::StoreSearchHit() {
  FParts = TFormulaRec();
  FParts.FLeng = FHighF.FLeng;
  for (int32_t K = 1; K <= FHighF.FLeng; ++K) {
    FParts.AtNum[K] = FHighF.AtNum[K];
    FParts.AtWgt[K] = FHighF.AtWgt[K];
    FParts.AtCnt[K] = static_cast<uint8_t>(FCounters[K - 1]);
  }
}

// The counters persist between calls, and each candidate is advanced past after it is tested.
// Repeated calls therefore return successive hits in descending counter order, the last position
// changing fastest, until the search is exhausted.
bool TMolForm::FindFormula(bool Exact, bool CheckPlausibility) {
  const int32_t N = FHighF.FLeng;
  // The mass of each element and, for the parts behind position k, the least and the most
  // they can still add: a candidate whose first k counters already rule out the target is
  // skipped with all that share them. The counters of position k run from HighF down to LowF
  // (or take only HighF's value when LowF's is above it).
  std::array<double, MaxFormulaParts + 1> Weight{};
  std::array<double, MaxFormulaParts + 2> RestMin{};
  std::array<double, MaxFormulaParts + 2> RestMax{};
  for (int32_t K = N; K >= 1; --K) {
    Weight[K] = Exact ? ExactAtWeight(FHighF.AtNum[K]) : FHighF.AtWgt[K];
    const int32_t Low = std::min(FLowF.AtCnt[K], FHighF.AtCnt[K]);
    RestMin[K] = RestMin[K + 1] + Weight[K] * Low;
    RestMax[K] = RestMax[K + 1] + Weight[K] * FHighF.AtCnt[K];
  }
  const double Goal = Exact ? FTargetMass : static_cast<double>(Round(FTargetMass));
  // Sums of whole mass numbers are exact; exact masses get a margin against rounding, the
  // final test below is the strict one.
  const double Slack = Exact ? FTolerance + 1e-9 : 0;
  bool Found = false;
  while (!Found && !FSearchExhausted) {
    double Partial = 0;
    int32_t RuledOut = 0;
    for (int32_t K = 1; K <= N && RuledOut == 0; ++K) {
      Partial += Weight[K] * FCounters[K - 1];
      // Once Partial exceeds Goal, this test rules the candidate out, so the reachability index
      // below is never negative.
      if (Partial + RestMin[K + 1] > Goal + Slack || Partial + RestMax[K + 1] < Goal - Slack)
        RuledOut = K;
      else if (!Exact && !FReachable.empty() &&
               !FReachable[static_cast<std::size_t>(K) + 1][static_cast<std::size_t>(Goal - Partial)])
        RuledOut = K;
    }
    if (RuledOut == 0) {
      Found = Exact ? std::fabs(Partial - FTargetMass) < FTolerance : Partial == Goal;
      if (Found && CheckPlausibility) {
        std::array<int32_t, 104> CountOf{};
        // Only the counters of hydrogen, carbon, nitrogen and the halogens matter here. They must
        // keep the monovalent atoms within 2C + N + 2.
        for (int32_t K = 1; K <= N; ++K) CountOf[FHighF.AtNum[K] <= 103 ? FHighF.AtNum[K] : 0] = FCounters[K - 1];
        Found = CountOf[7] + 2 * CountOf[6] + 2 >=
                CountOf[1] + CountOf[9] + CountOf[17] + CountOf[35] + CountOf[53];
      }
      if (Found) StoreSearchHit();
    }
    // Advancing at the ruled-out position skips every candidate sharing its first counters.
    // Advancing after a hit keeps the next call from returning the same formula.
    AdvanceCounters(RuledOut == 0 ? N : RuledOut);
  }
  // The control repaints even when nothing was found; FParts then holds what it held before.
  ShowIt();
  return Found;
}

} // namespace zef

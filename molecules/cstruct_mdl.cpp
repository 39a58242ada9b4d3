// TCTab: the MDL readers and writers (SD records, molfiles, bare connection tables; V2000 and
// V3000).
//
// Every line is taken whole and its fields by column, so numbers that touch each other in
// full 10-column fields read correctly, and a line that ends early or holds text where a
// number belongs is reported and skipped instead of misreading the lines after it.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "ZEF_cstruct.h"
#include "ZEF_streams.h"
#include "cstruct_kekule_internal.h"
#include "rtl/numconv.h"

namespace zef {

namespace {

// The 20 numeric data items an SD record can hand over in TProps.
constexpr std::array<std::string_view, 20> kPropIDs = {
    "MELTP", "BOILP", "DENSI", "REFRX", "LGKOC", "ACCOF", "WAALA", "WAALB", "WSOLU", "DHF0",
    "DFF0",  "LOGKF", "ENTR0", "LOGHY", "DIPOL", "HEATV", "MOLVL", "RETIX", "CRITT", "POLAR"};

// Lines of a text file or a stream, counted from the start of the read.
class TLineSource {
public:
  virtual ~TLineSource() = default;
  // The next line without its line end; false when nothing is left.
  virtual bool Next(std::string& Line) = 0;
  int32_t LineNo = 0;
};

class TFileLines : public TLineSource {
public:
  explicit TFileLines(TTextFile& F) : FFile(F) {}
  bool Next(std::string& Line) override {
    if (Eof(FFile)) return false;
    ReadLn(FFile, Line);
    ++LineNo;
    return true;
  }

private:
  TTextFile& FFile;
};

// A line that was read when the stream's end was signalled still counts, unless it is the
// empty remainder behind a final line end.
class TStreamLines : public TLineSource {
public:
  explicit TStreamLines(TStream& S) : FStream(S) {}
  bool Next(std::string& Line) override {
    if (FEnded) return false;
    Line = ReadLnStream(FStream, FEnded, 0);
    if (FEnded && Line.empty()) return false;
    ++LineNo;
    return true;
  }

private:
  TStream& FStream;
  bool FEnded = false;
};

std::string_view TrimField(std::string_view S) {
  while (!S.empty() && (S.front() == ' ' || S.front() == '\t')) S.remove_prefix(1);
  while (!S.empty() && (S.back() == ' ' || S.back() == '\t')) S.remove_suffix(1);
  return S;
}

// Columns First..Last (1-based) of Line, as far as the line reaches.
std::string_view Columns(std::string_view Line, std::size_t First, std::size_t Last) {
  if (Line.size() < First) return {};
  return Line.substr(First - 1, Last - First + 1);
}

// A decimal field; blanks around it are allowed, a blank field is not a number.
bool FieldInt(std::string_view Field, int32_t& Value) {
  Field = TrimField(Field);
  if (!Field.empty() && Field.front() == '+') Field.remove_prefix(1);
  return !Field.empty() && TryStrToInt(Field, Value);
}

// A field that may be left blank, meaning 0.
bool OptionalFieldInt(std::string_view Field, int32_t& Value) {
  Value = 0;
  return TrimField(Field).empty() || FieldInt(Field, Value);
}

bool FieldReal(std::string_view Field, double& Value) {
  Field = TrimField(Field);
  if (!Field.empty() && Field.front() == '+') Field.remove_prefix(1);
  return !Field.empty() && TryStrToFloat(Field, Value) && std::isfinite(Value);
}

bool StartsWith(std::string_view S, std::string_view Prefix) {
  return S.substr(0, Prefix.size()) == Prefix;
}

bool IsRecordEnd(std::string_view Line) { return TrimField(Line) == "$$$$"; }
bool IsTableEnd(std::string_view Line) { return StartsWith(Line, "M  END"); }

// The identifier of an SD data header: the text between the first "<" and the next ">" of a
// line that starts with ">" ("> <X>", ">  <X>", "> <X> (1)", "> 25 <X>"); empty otherwise.
std::string_view DataHeaderID(std::string_view Line) {
  if (Line.empty() || Line.front() != '>') return {};
  const std::size_t Open = Line.find('<', 1);
  if (Open == std::string_view::npos) return {};
  const std::size_t Close = Line.find('>', Open + 1);
  if (Close == std::string_view::npos) return {};
  return Line.substr(Open + 1, Close - Open - 1);
}

// Whitespace-separated tokens of a line.
std::vector<std::string_view> Tokens(std::string_view Line) {
  std::vector<std::string_view> Out;
  std::size_t I = 0;
  while (I < Line.size()) {
    while (I < Line.size() && (Line[I] == ' ' || Line[I] == '\t')) ++I;
    const std::size_t Start = I;
    while (I < Line.size() && Line[I] != ' ' && Line[I] != '\t') ++I;
    if (I > Start) Out.push_back(Line.substr(Start, I - Start));
  }
  return Out;
}

std::string Printf(const char* Fmt, auto... Args) {
  char Buf[128];
  const int N = std::snprintf(Buf, sizeof Buf, Fmt, Args...);
  return std::string(Buf, static_cast<std::size_t>(std::clamp(N, 0, static_cast<int>(sizeof Buf) - 1)));
}

// A coordinate in a 10-column field: four decimals where they fit, fewer for large values,
// and the field's limit for values it cannot hold at all.
std::string CoordField(float Value) {
  double V = std::isfinite(Value) ? Value : 0.0;
  V = std::clamp(V, -999999999.0, 9999999999.0);
  for (int Decimals = 4; Decimals > 0; --Decimals) {
    std::string S = Printf("%10.*f", Decimals, V);
    if (S.size() == 10) return S;
  }
  return Printf("%10.0f", V);
}

} // namespace

// ---- Reading -------------------------------------------------------------------------------------

// The MDL table reader shared by the SD, molfile and bare-table readers.
struct TMDLReader {
  TMDLReader(TCTab& ATab, TLineSource& ASrc) : Tab(ATab), Src(ASrc) {}
  TCTab& Tab;
  TLineSource& Src;
  // Set when the table block ran into the "$$$$" line, which ends an SD record.
  bool RecordEnded = false;
  // A line read behind the bonds that belongs to what follows the table (an SD data header
  // of a table without "M  END"); the SD reader takes it first.
  std::string Pending;
  bool HasPending = false;
  // The bonds seen so far, by pair, and each atom's number of bonds.
  std::array<std::array<bool, MaxNAtoms + 1>, MaxNAtoms + 1> Bonded{};
  std::array<int32_t, MaxNAtoms + 1> Degree{};

  void Fault(TCTab::TFileError Error) { Tab.FileFault(Error, Src.LineNo); }

  // Reads the table whose counts line is Counts. False when it is refused (the table is then
  // unchanged); true when it was loaded, even with faults (FileError says).
  bool Read(const std::string& Counts) {
    if (Counts.find("V3000") != std::string::npos) return ReadV3000();
    int32_t NAt = 0, NBd = 0;
    if (!FieldInt(Columns(Counts, 1, 3), NAt) || NAt < 1 || NAt > MaxNAtoms) {
      Fault(TCTab::feAtomCount);
      return false;
    }
    if (!FieldInt(Columns(Counts, 4, 6), NBd) || NBd < 0) {
      Fault(TCTab::feBadLine);
      NBd = 0;
    }
    Tab.Clear();
    Tab.NAtoms = NAt;
    bool Complete = true;
    std::string Line;
    for (int32_t I = 1; I <= NAt && Complete; ++I) {
      if (!NextTableLine(Line)) Complete = false;
      else AtomLine(I, Line);
    }
    for (int32_t K = 1; K <= NBd && Complete; ++K) {
      if (!NextTableLine(Line)) Complete = false;
      else BondLine(Line);
    }
    if (!Complete) {
      Fault(TCTab::feTruncated);
    } else {
      Properties();
      Tab.MakeSymmetricConnections();
      Tab.NormaliseCoordinates();
    }
    Tab.RemoveInvalidBonds();
    return true;
  }

  // The next line of the atom or bond block; false at the end of the input, of the record or
  // of the table (a table that claims more lines than it has).
  bool NextTableLine(std::string& Line) {
    if (!Src.Next(Line)) return false;
    if (IsRecordEnd(Line)) {
      RecordEnded = true;
      return false;
    }
    return !IsTableEnd(Line);
  }

  // x 1-10, y 11-20, z 21-30, symbol 32-34, mass difference 35-36, charge code 37-39.
  void AtomLine(int32_t I, std::string_view Line) {
    CTElem& A = Tab.Atom(I);
    for (int32_t D = 1; D <= 3; ++D) {
      double V = 0;
      const std::size_t First = static_cast<std::size_t>(D - 1) * 10 + 1;
      if (!FieldReal(Columns(Line, First, First + 9), V)) {
        Fault(TCTab::feBadLine);
        V = 0;
      } else if (!std::isfinite(static_cast<float>(V))) {
        Fault(TCTab::feBadValue);
        V = 0;
      }
      A.Coords[D] = static_cast<float>(V);
    }
    const std::string_view Symbol = TrimField(Columns(Line, 32, 34));
    if (Symbol.empty()) Fault(TCTab::feBadLine);
    A.AtNum = static_cast<uint8_t>(AtomicNumber(Symbol));
    const int32_t Mass = IntAtWeight(A.AtNum);
    A.AtWeight = Mass <= 255 ? static_cast<uint8_t>(Mass) : 0;
    int32_t Diff = 0, Code = 0;
    if (!OptionalFieldInt(Columns(Line, 35, 36), Diff)) {
      Fault(TCTab::feBadLine);
    } else if (Diff != 0) {
      if (A.AtNum == 0 || Mass + Diff < 1 || Mass + Diff > 255) Fault(TCTab::feBadValue);
      else A.AtWeight = static_cast<uint8_t>(Mass + Diff);
    }
    if (!OptionalFieldInt(Columns(Line, 37, 39), Code)) {
      Fault(TCTab::feBadLine);
    } else if (Code >= 1 && Code <= 7) {
      A.Charge = static_cast<int8_t>(4 - Code);
    } else if (Code >= -128 && Code <= 127) {
      A.Charge = static_cast<int8_t>(Code);
    } else {
      Fault(TCTab::feBadValue);
    }
  }

  // First atom 1-3, second atom 4-6, bond type 7-9.
  void BondLine(std::string_view Line) {
    int32_t A = 0, B = 0, Type = 0;
    if (!FieldInt(Columns(Line, 1, 3), A) || !FieldInt(Columns(Line, 4, 6), B) ||
        !FieldInt(Columns(Line, 7, 9), Type)) {
      Fault(TCTab::feBadLine);
      return;
    }
    AddBond(A, B, Type);
  }

  // A bond that cannot be stored as it stands (an atom outside the table, a self-bond, a
  // repeated pair, an eleventh bond) is skipped; a type outside 1..4 becomes a single bond.
  void AddBond(int32_t A, int32_t B, int32_t Type) {
    if (A < 1 || A > Tab.NAtoms || B < 1 || B > Tab.NAtoms || A == B) {
      Fault(TCTab::feBadAtomIndex);
      return;
    }
    if (Bonded[A][B]) {
      Fault(TCTab::feDuplicateBond);
      return;
    }
    if (Degree[A] >= MaxConn || Degree[B] >= MaxConn) {
      Fault(TCTab::feTooManyBonds);
      return;
    }
    if (Type < 1 || Type > 4) {
      Fault(TCTab::feBondType);
      Type = btSingle;
    }
    Bonded[A][B] = Bonded[B][A] = true;
    ++Degree[A];
    ++Degree[B];
    Tab.EnterConn(A, B, Type);
  }

  // The properties block up to "M  END". "M  CHG" and "M  ISO" replace the charges and mass
  // numbers of the atom lines; other properties are passed over. The block also ends at the
  // end of an SD record and at a data header (a table written without "M  END").
  void Properties() {
    bool ChargesReset = false, MassesReset = false;
    std::string Line;
    while (Src.Next(Line)) {
      if (IsTableEnd(Line)) return;
      if (IsRecordEnd(Line)) {
        RecordEnded = true;
        return;
      }
      if (!Line.empty() && Line.front() == '>') {
        Pending = Line;
        HasPending = true;
        return;
      }
      const bool Charges = StartsWith(Line, "M  CHG");
      if (!Charges && !StartsWith(Line, "M  ISO")) continue;
      bool& Reset = Charges ? ChargesReset : MassesReset;
      if (!Reset) {
        for (int32_t I = 1; I <= Tab.NAtoms; ++I) {
          CTElem& A = Tab.Atom(I);
          if (Charges) {
            A.Charge = 0;
          } else {
            const int32_t Mass = IntAtWeight(A.AtNum);
            A.AtWeight = Mass <= 255 ? static_cast<uint8_t>(Mass) : 0;
          }
        }
        Reset = true;
      }
      PropertyEntries(Line.substr(6), Charges);
    }
  }

  // "nn aaa vvv aaa vvv ...": the count, then pairs of atom index and value.
  void PropertyEntries(std::string_view Rest, bool Charges) {
    const std::vector<std::string_view> T = Tokens(Rest);
    int32_t Count = 0;
    if (T.empty() || !FieldInt(T[0], Count) || Count < 0 ||
        static_cast<std::size_t>(Count) * 2 + 1 > T.size()) {
      Fault(TCTab::feBadLine);
      return;
    }
    for (int32_t K = 0; K < Count; ++K) {
      int32_t Ix = 0, Value = 0;
      if (!FieldInt(T[2 * K + 1], Ix) || !FieldInt(T[2 * K + 2], Value)) {
        Fault(TCTab::feBadLine);
        continue;
      }
      if (Ix < 1 || Ix > Tab.NAtoms) {
        Fault(TCTab::feBadAtomIndex);
        continue;
      }
      CTElem& A = Tab.Atom(Ix);
      if (Charges && Value >= -128 && Value <= 127) A.Charge = static_cast<int8_t>(Value);
      else if (!Charges && Value >= 1 && Value <= 255) A.AtWeight = static_cast<uint8_t>(Value);
      else Fault(TCTab::feBadValue);
    }
  }

  // ---- V3000 ----

  // The table in the V3000 layout behind its counts line: the "M  V30" lines up to "M  END"
  // (a line ending in "-" goes on in the next), with the counts, the atom block and the bond
  // block of the first CTAB; other blocks (collections, S-groups, 3-D objects) are passed
  // over. Refused (feV3000, the table unchanged) without a CTAB and its atom block, and
  // (feAtomCount) for an atom count outside 1..63.
  bool ReadV3000() {
    std::vector<std::string> Lines;
    std::string Line, Joined;
    bool Continued = false;
    while (Src.Next(Line)) {
      if (IsRecordEnd(Line)) {
        RecordEnded = true;
        break;
      }
      if (IsTableEnd(Line)) break;
      if (!Line.empty() && Line.front() == '>') {
        Pending = Line;
        HasPending = true;
        break;
      }
      if (!StartsWith(Line, "M  V30")) continue;
      const std::string_view Body = std::string_view(Line).substr(std::min<std::size_t>(Line.size(), 7));
      if (Continued) Joined += Body;
      else Joined = Body;
      Continued = !Joined.empty() && Joined.back() == '-';
      if (Continued) {
        Joined.pop_back();
        continue;
      }
      Lines.push_back(Joined);
    }
    const auto Find = [&](std::string_view What, std::size_t From) {
      for (std::size_t K = From; K < Lines.size(); ++K)
        if (TrimField(Lines[K]) == What) return K;
      return Lines.size();
    };
    const std::size_t Ctab = Find("BEGIN CTAB", 0);
    const std::size_t AtomsAt = Find("BEGIN ATOM", Ctab);
    const std::size_t AtomsEnd = Find("END ATOM", AtomsAt);
    if (Ctab == Lines.size() || AtomsAt == Lines.size()) {
      Fault(TCTab::feV3000);
      return false;
    }
    int32_t NAt = 0, NBd = 0;
    bool CountsRead = false;
    for (std::size_t K = Ctab + 1; K < AtomsAt && !CountsRead; ++K) {
      const std::vector<std::string_view> T = Tokens(Lines[K]);
      if (T.size() >= 3 && T[0] == "COUNTS") {
        CountsRead = FieldInt(T[1], NAt) && FieldInt(T[2], NBd);
        if (!CountsRead) NAt = 0;
      }
    }
    if (NAt < 1 || NAt > MaxNAtoms) {
      Fault(TCTab::feAtomCount);
      return false;
    }
    Tab.Clear();
    Tab.NAtoms = NAt;
    // Atoms are named by their index on their line; bonds refer to those.
    std::vector<std::pair<int32_t, int32_t>> Ids;  // index on the line, atom number
    int32_t Read = 0;
    for (std::size_t K = AtomsAt + 1; K < AtomsEnd; ++K) {
      if (Read == NAt) {
        Fault(TCTab::feTableFull);
        break;
      }
      const int32_t Id = V3000Atom(Read + 1, Lines[K]);
      if (Id == 0) continue;
      if (std::any_of(Ids.begin(), Ids.end(), [Id](const auto& P) { return P.first == Id; })) {
        Fault(TCTab::feBadAtomIndex);
        ClearCTElem(Tab.Atom(Read + 1));
        continue;
      }
      Ids.emplace_back(Id, ++Read);
    }
    const auto AtomOf = [&](int32_t Id) {
      for (const auto& [Named, Number] : Ids)
        if (Named == Id) return Number;
      return 0;
    };
    const std::size_t BondsAt = Find("BEGIN BOND", AtomsEnd);
    const std::size_t BondsEnd = Find("END BOND", BondsAt);
    int32_t Bonds = 0;
    for (std::size_t K = BondsAt + 1; K < BondsEnd && K < Lines.size(); ++K) {
      const std::vector<std::string_view> T = Tokens(Lines[K]);
      int32_t Index = 0, Type = 0, A = 0, B = 0;
      if (T.size() < 4 || !FieldInt(T[0], Index) || !FieldInt(T[1], Type) || !FieldInt(T[2], A) ||
          !FieldInt(T[3], B)) {
        Fault(TCTab::feBadLine);
        continue;
      }
      ++Bonds;
      const int32_t FromAtom = AtomOf(A), ToAtom = AtomOf(B);
      if (FromAtom == 0 || ToAtom == 0) {
        Fault(TCTab::feBadAtomIndex);
        continue;
      }
      AddBond(FromAtom, ToAtom, Type);
    }
    if (Read < NAt || AtomsEnd == Lines.size() || Bonds < NBd ||
        (NBd > 0 && (BondsAt == Lines.size() || BondsEnd == Lines.size()))) {
      Fault(TCTab::feTruncated);
      Tab.NAtoms = Read;
    }
    Tab.MakeSymmetricConnections();
    Tab.NormaliseCoordinates();
    Tab.RemoveInvalidBonds();
    return true;
  }

  // One atom line of a V3000 atom block into atom I: "index type x y z aamap" and the
  // keywords; CHG= sets the charge, MASS= the mass number. The line's atom index; 0 for a line
  // that is passed over.
  int32_t V3000Atom(int32_t I, std::string_view Line) {
    const std::vector<std::string_view> T = Tokens(Line);
    int32_t Id = 0;
    if (T.size() < 5 || !FieldInt(T[0], Id) || Id < 1) {
      Fault(TCTab::feBadLine);
      return 0;
    }
    CTElem& A = Tab.Atom(I);
    A.AtNum = static_cast<uint8_t>(AtomicNumber(T[1]));
    const int32_t Mass = IntAtWeight(A.AtNum);
    A.AtWeight = Mass <= 255 ? static_cast<uint8_t>(Mass) : 0;
    for (int32_t D = 1; D <= 3; ++D) {
      double V = 0;
      if (!FieldReal(T[std::size_t(D) + 1], V) || !std::isfinite(static_cast<float>(V))) {
        Fault(TCTab::feBadLine);
        V = 0;
      }
      A.Coords[D] = static_cast<float>(V);
    }
    for (std::size_t K = 6; K < T.size(); ++K) {
      const std::string_view Word = T[K];
      const bool Charge = StartsWith(Word, "CHG="), MassNumber = StartsWith(Word, "MASS=");
      if (!Charge && !MassNumber) continue;
      int32_t Value = 0;
      if (!FieldInt(Word.substr(Charge ? 4 : 5), Value)) {
        Fault(TCTab::feBadLine);
      } else if (Charge && Value >= -128 && Value <= 127) {
        A.Charge = static_cast<int8_t>(Value);
      } else if (MassNumber && Value >= 1 && Value <= 255 && A.AtNum != 0) {
        A.AtWeight = static_cast<uint8_t>(Value);
      } else {
        Fault(TCTab::feBadValue);
      }
    }
    return Id;
  }

  // A molfile: three header lines, the first of which names the structure, then the table.
  static bool ReadMolFile(TCTab& Tab, TLineSource& Src) {
    Tab.FFileError = TCTab::feNone;
    Tab.FFileErrorLine = 0;
    std::string Header[3], Counts;
    for (std::string& Line : Header)
      if (!Src.Next(Line)) {
        Tab.FileFault(Tab.feNoInput, Src.LineNo);
        return false;
      }
    if (!Src.Next(Counts)) {
      Tab.FileFault(Tab.feTruncated, Src.LineNo);
      return false;
    }
    TMDLReader Reader{Tab, Src};
    if (!Reader.Read(Counts)) return false;
    Tab.SetStrucName(Header[0]);
    return Tab.FileError() == Tab.feNone;
  }

  static bool ReadCTab(TCTab& Tab, TLineSource& Src) {
    Tab.FFileError = TCTab::feNone;
    Tab.FFileErrorLine = 0;
    std::string Counts;
    if (!Src.Next(Counts)) {
      Tab.FileFault(Tab.feNoInput, Src.LineNo);
      return false;
    }
    TMDLReader Reader{Tab, Src};
    return Reader.Read(Counts) && Tab.FileError() == Tab.feNone;
  }
};

void TCTab::FileFault(TFileError Error, int32_t Line) {
  if (FFileError != feNone) return;
  FFileError = Error;
  FFileErrorLine = Line;
}

void TCTab::RemoveInvalidBonds() {
  for (int32_t I = 1; I <= Count(); ++I) {
    CTElem& A = Atom(I);
    BondListType Partners{}, Types{};
    int32_t N = 0;
    for (int32_t J = 1; J <= MaxConn; ++J) {
      const uint8_t P = A.ConnTo[J];
      if (P == 0 || P == I || P > Count()) continue;
      if (std::find(Partners.begin(), Partners.begin() + N, P) != Partners.begin() + N) continue;
      ++N;
      Partners[N] = P;
      Types[N] = A.TypConn[J];
    }
    A.ConnTo = Partners;
    A.TypConn = Types;
  }
}

void TCTab::NormaliseCoordinates() {
  const int32_t N = Count();
  std::array<double, 4> Min{0, 1e10, 1e10, 1e10}, Max{0, -1e10, -1e10, -1e10};
  for (int32_t I = 1; I <= N; ++I)
    for (int32_t D = 1; D <= 3; ++D) {
      Min[D] = std::min(Min[D], static_cast<double>(Atom(I).Coords[D]));
      Max[D] = std::max(Max[D], static_cast<double>(Atom(I).Coords[D]));
    }
  const double Sx = Max[1] - Min[1] > 1e-6 ? 800 / (Max[1] - Min[1]) : 0;
  const double Sy = Max[2] - Min[2] > 1e-6 ? 600 / (Max[2] - Min[2]) : 0;
  double Scale = std::max(Sx, Sy);
  for (int32_t I = 1; I <= N; ++I)
    for (int32_t D = 1; D <= 3; ++D) {
      const double Offset = Atom(I).Coords[D] - Min[D];
      if (Offset * Scale > 32767) Scale = 32767 / Offset;
    }
  for (int32_t I = 1; I <= N; ++I)
    for (int32_t D = 1; D <= 3; ++D)
      Atom(I).Coords[D] = static_cast<float>(std::nearbyint((Atom(I).Coords[D] - Min[D]) * Scale));
}


bool TCTab::ReadFromMDLSDFile(TTextFile& F, TProps& Props) {
  FFileError = feNone;
  FFileErrorLine = 0;
  TFileLines Src(F);
  TMDLReader Reader{*this, Src};
  std::string Head[4], Line;
  bool Loaded = false;
  int32_t Got = 0;
  while (Got < 4 && Src.Next(Head[Got])) {
    if (IsRecordEnd(Head[Got])) {
      Reader.RecordEnded = true;
      break;
    }
    ++Got;
  }
  if (Got < 4) {
    FileFault(Got == 0 && !Reader.RecordEnded ? feNoInput : feTruncated, Src.LineNo);
  } else {
    Loaded = Reader.Read(Head[3]);
    if (Loaded) FStrucName = Head[0];
  }
  for (TPropRec& P : Props) P.ID.clear();
  // The data items up to the end of the record. A value line that is "$$$$" ends the record
  // rather than being taken as a value.
  auto NextLine = [&](std::string& L) {
    if (Reader.HasPending) {
      L = Reader.Pending;
      Reader.HasPending = false;
      return true;
    }
    return Src.Next(L);
  };
  while (!Reader.RecordEnded && NextLine(Line)) {
    if (IsRecordEnd(Line)) break;
    const std::string_view ID = DataHeaderID(Line);
    if (ID.empty()) continue;
    const bool CAS = ID == "CAS_RN" || ID == "CASREGNR";
    const auto Known = std::find(kPropIDs.begin(), kPropIDs.end(), ID);
    if (!CAS && Known == kPropIDs.end()) continue;
    std::string Value;
    if (!NextLine(Value)) break;
    if (IsRecordEnd(Value)) {
      FileFault(feBadValue, Src.LineNo);
      break;
    }
    if (CAS) {
      if (Loaded) SetCASNr(Value);
      continue;
    }
    const std::vector<std::string_view> T = Tokens(Value);
    double Par = 0;
    if (T.empty() || !FieldReal(T[0], Par)) {
      FileFault(feBadValue, Src.LineNo);
      continue;
    }
    const auto Free = std::find_if(Props.begin(), Props.end(),
                                   [](const TPropRec& P) { return P.ID.empty(); });
    if (Free != Props.end()) {
      Free->ID = std::string(*Known);
      Free->Par = Par;
    }
  }
  Changed();
  return Loaded && FFileError == feNone;
}

bool TCTab::ReadFromMDLMolFile(TTextFile& F) {
  TFileLines Src(F);
  return TMDLReader::ReadMolFile(*this, Src);
}

bool TCTab::ReadFromMDLMolStream(TStream& InStream) {
  TStreamLines Src(InStream);
  return TMDLReader::ReadMolFile(*this, Src);
}

bool TCTab::ReadFromMDLCTabFile(TTextFile& F) {
  TFileLines Src(F);
  return TMDLReader::ReadCTab(*this, Src);
}

bool TCTab::ReadFromMDLCTabStream(TStream& InStream) {
  TStreamLines Src(InStream);
  return TMDLReader::ReadCTab(*this, Src);
}

// ---- Writing -------------------------------------------------------------------------------------

namespace {

struct TBondLine {
  int32_t A, B, Type;
};

// The bond lines of Tab, each bond once, in the order and direction that make the reader
// rebuild every atom's slot list as it stands. The reader records a line on its first atom,
// in file order, and then adds the other side of every bond behind, in order of the
// partner's number; so a list the reader can produce is a head of bonds the atom leads
// followed by an ascending tail of bonds its partners lead. The heads are chosen atom by atom
// (as short as possible, or else as long as possible) and the choice is checked by replaying
// the reader; a table that fits neither (one-sided bonds, lists no file could give) is
// written from the lower-numbered atom of each bond.
std::vector<TBondLine> BondLines(const TCTab& Tab) {
  const int32_t N = std::clamp(Tab.NAtoms, 0, MaxNAtoms);
  std::vector<std::vector<int32_t>> Slots(static_cast<std::size_t>(N) + 1);
  std::vector<std::vector<int32_t>> Types(static_cast<std::size_t>(N) + 1);
  for (int32_t I = 1; I <= N; ++I)
    for (int32_t J = 1; J <= MaxConn; ++J) {
      const int32_t P = Tab.AtConnTo(I, J);
      auto& S = Slots[static_cast<std::size_t>(I)];
      if (P < 1 || P > N || P == I || std::find(S.begin(), S.end(), P) != S.end()) continue;
      S.push_back(P);
      Types[static_cast<std::size_t>(I)].push_back(Tab.AtTypConn(I, J));
    }
  // Lead[i][p]: 1 when i leads the bond to p, -1 when p does, 0 not yet decided. The heads
  // are searched atom by atom, shortest first, backing up where an atom's list cannot be
  // split; the search gives up after a fixed number of trials.
  std::array<std::array<int8_t, MaxNAtoms + 1>, MaxNAtoms + 1> Lead{};
  std::vector<int32_t> HeadOf(static_cast<std::size_t>(N) + 1, 0);
  int32_t Trials = 20000;
  auto Splits = [&](int32_t I, int32_t K) {
    const auto& S = Slots[static_cast<std::size_t>(I)];
    for (int32_t J = 0; J < static_cast<int32_t>(S.size()); ++J) {
      const int8_t L = Lead[static_cast<std::size_t>(I)][static_cast<std::size_t>(S[J])];
      if (J < K ? L == -1 : L == 1 || (J > K && S[J] < S[J - 1])) return false;
    }
    return true;
  };
  auto Solve = [&](auto& Self, int32_t I) -> bool {
    if (I > N) return true;
    const auto& S = Slots[static_cast<std::size_t>(I)];
    const int32_t Len = static_cast<int32_t>(S.size());
    for (int32_t K = 0; K <= Len; ++K) {
      if (--Trials < 0) return false;
      if (!Splits(I, K)) continue;
      std::vector<int32_t> Set;  // the partners whose bond this choice decides
      for (int32_t J = 0; J < Len; ++J) {
        const auto P = static_cast<std::size_t>(S[J]);
        if (Lead[static_cast<std::size_t>(I)][P] != 0) continue;
        Lead[static_cast<std::size_t>(I)][P] = J < K ? 1 : -1;
        Lead[P][static_cast<std::size_t>(I)] = J < K ? -1 : 1;
        Set.push_back(S[J]);
      }
      HeadOf[static_cast<std::size_t>(I)] = K;
      if (Self(Self, I + 1)) return true;
      for (int32_t P : Set)
        Lead[static_cast<std::size_t>(I)][static_cast<std::size_t>(P)] =
            Lead[static_cast<std::size_t>(P)][static_cast<std::size_t>(I)] = 0;
    }
    return false;
  };
  {
    const bool Fits = Solve(Solve, 1);
    std::vector<TBondLine> Lines;
    for (int32_t I = 1; I <= N && Fits; ++I)
      for (int32_t J = 0; J < HeadOf[static_cast<std::size_t>(I)]; ++J)
        Lines.push_back({I, Slots[static_cast<std::size_t>(I)][static_cast<std::size_t>(J)],
                         Types[static_cast<std::size_t>(I)][static_cast<std::size_t>(J)]});
    // Replay the reader: EnterConn for each line, then the symmetric pass.
    std::array<std::array<std::pair<int32_t, int32_t>, MaxConn>, MaxNAtoms + 1> Got{};
    auto Enter = [&Got](int32_t A, int32_t B, int32_t T) {
      for (auto& Slot : Got[static_cast<std::size_t>(A)])
        if (Slot.first == B || Slot.first == 0) {
          Slot = {B, T};
          return;
        }
    };
    for (const TBondLine& L : Lines) Enter(L.A, L.B, L.Type);
    for (int32_t I = 1; I <= N; ++I)
      for (int32_t J = 0; J < MaxConn; ++J) {
        const auto [P, T] = Got[static_cast<std::size_t>(I)][static_cast<std::size_t>(J)];
        if (P != 0) Enter(P, I, T);
      }
    bool Same = true;
    for (int32_t I = 1; I <= N && Same; ++I)
      for (int32_t J = 1; J <= MaxConn && Same; ++J) {
        const auto [P, T] = Got[static_cast<std::size_t>(I)][static_cast<std::size_t>(J - 1)];
        Same = P == Tab.AtConnTo(I, J) && (P == 0 || T == Tab.AtTypConn(I, J));
      }
    if (Fits && Same) return Lines;
  }
  std::vector<TBondLine> Lines;
  for (int32_t I = 1; I <= N; ++I) {
    const auto& S = Slots[static_cast<std::size_t>(I)];
    for (std::size_t J = 0; J < S.size(); ++J) {
      const int32_t P = S[J];
      const auto& Other = Slots[static_cast<std::size_t>(P)];
      if (P < I && std::find(Other.begin(), Other.end(), I) != Other.end()) continue;
      Lines.push_back({std::min(I, P), std::max(I, P), Types[static_cast<std::size_t>(I)][J]});
    }
  }
  return Lines;
}

// The lines of the V2000 table of Tab.
std::vector<std::string> MDLTableLines(const TCTab& Tab) {
  const int32_t N = std::clamp(Tab.NAtoms, 0, MaxNAtoms);
  const std::vector<TBondLine> Bonds = BondLines(Tab);
  std::vector<std::string> Lines;
  Lines.push_back(Printf("%3d%3d  0  0  0  0  0  0  0  0999 V2000", N,
                         static_cast<int>(std::min<std::size_t>(Bonds.size(), 999))));
  std::vector<std::pair<int32_t, int32_t>> Charges, Masses;
  for (int32_t I = 1; I <= N; ++I) {
    const CTElem A = Tab.AtomEntries(I);
    const std::string Symbol = A.AtNum >= 1 && A.AtNum <= 103 ? CElemSymb(A.AtNum) : "*";
    // The mass number the reader gives without a mass difference (0 where it needs more
    // than 8 bits); others go into "M  ISO", small differences into the atom line as well.
    const int32_t Mass = IntAtWeight(A.AtNum) <= 255 ? IntAtWeight(A.AtNum) : 0;
    const int32_t Diff = A.AtWeight != 0 && Mass != 0 ? A.AtWeight - Mass : 0;
    const int32_t Code = A.Charge >= -3 && A.Charge <= 3 && A.Charge != 0 ? 4 - A.Charge : 0;
    if (A.Charge != 0) Charges.emplace_back(I, A.Charge);
    if (A.AtWeight != 0 && A.AtWeight != Mass) Masses.emplace_back(I, A.AtWeight);
    Lines.push_back(CoordField(A.Coords[1]) + CoordField(A.Coords[2]) + CoordField(A.Coords[3]) +
                    Printf(" %-3s%2d%3d  0  0  0  0  0  0  0  0  0  0", Symbol.c_str(),
                           Diff >= -3 && Diff <= 4 ? Diff : 0, Code));
  }
  for (const TBondLine& B : Bonds) Lines.push_back(Printf("%3d%3d%3d  0  0  0  0", B.A, B.B, B.Type));
  // Eight entries to a line, as the layout has them.
  auto PropertyLines = [&Lines](const char* Tag, const std::vector<std::pair<int32_t, int32_t>>& E) {
    for (std::size_t K = 0; K < E.size(); K += 8) {
      const std::size_t Count = std::min<std::size_t>(8, E.size() - K);
      std::string Line = Printf("M  %s%3d", Tag, static_cast<int>(Count));
      for (std::size_t L = K; L < K + Count; ++L) Line += Printf(" %3d %3d", E[L].first, E[L].second);
      Lines.push_back(Line);
    }
  };
  PropertyLines("CHG", Charges);
  PropertyLines("ISO", Masses);
  Lines.push_back("M  END");
  return Lines;
}

// The lines of the V3000 table of Tab. The bonds are those of the V2000 table, in the same
// order and direction, aromatic ones as single and double bonds where a Kekulé structure
// exists. A line longer than 80 characters is cut after 79 with "-" and goes on in the next.
std::vector<std::string> V3000TableLines(const TCTab& Tab) {
  const int32_t N = std::clamp(Tab.NAtoms, 0, MaxNAtoms);
  const std::vector<TBondLine> Bonds = BondLines(Tab);
  std::vector<int32_t> Mate;
  const bool Kekule = detail::KekulizeAromaticBonds(Tab, Mate);
  std::vector<std::string> Lines{"  0  0  0     0  0            999 V3000"};
  const auto Put = [&Lines](std::string_view Body) {
    constexpr std::size_t Width = 80 - 7;  // behind "M  V30 "
    while (Body.size() > Width) {
      Lines.push_back("M  V30 " + std::string(Body.substr(0, Width - 1)) + "-");
      Body.remove_prefix(Width - 1);
    }
    Lines.push_back("M  V30 " + std::string(Body));
  };
  const auto Coord = [](float Value) {
    return Printf(" %.4f", std::isfinite(Value) ? double(Value) : 0.0);
  };
  Put("BEGIN CTAB");
  Put(Printf("COUNTS %d %d 0 0 0", N, static_cast<int>(Bonds.size())));
  Put("BEGIN ATOM");
  for (int32_t I = 1; I <= N; ++I) {
    const CTElem A = Tab.AtomEntries(I);
    const bool Element = A.AtNum >= 1 && A.AtNum <= 103;
    std::string Line = Printf("%d ", I) + (Element ? CElemSymb(A.AtNum) : "*") + Coord(A.Coords[1]) +
                       Coord(A.Coords[2]) + Coord(A.Coords[3]) + " 0";
    // The mass number the reader gives the element without MASS= (an atom without an element,
    // "*", gets none and has none written).
    const int32_t Mass = IntAtWeight(A.AtNum) <= 255 ? IntAtWeight(A.AtNum) : 0;
    if (A.Charge != 0) Line += Printf(" CHG=%d", A.Charge);
    if (A.AtWeight != 0 && A.AtWeight != Mass && Element) Line += Printf(" MASS=%d", A.AtWeight);
    Put(Line);
  }
  Put("END ATOM");
  if (!Bonds.empty()) {
    Put("BEGIN BOND");
    for (std::size_t K = 0; K < Bonds.size(); ++K) {
      const TBondLine& B = Bonds[K];
      const int32_t Type = B.Type != btAromatic || !Kekule ? B.Type
                           : Mate[std::size_t(B.A)] == B.B   ? btDouble
                                                             : btSingle;
      Put(Printf("%d %d %d %d", static_cast<int>(K) + 1, Type, B.A, B.B));
    }
    Put("END BOND");
  }
  Put("END CTAB");
  Lines.push_back("M  END");
  return Lines;
}

std::vector<std::string> TableLines(const TCTab& Tab, TCTab::TMDLFormat Format) {
  return Format == TCTab::mfV3000 ? V3000TableLines(Tab) : MDLTableLines(Tab);
}

// Header line 2: user initials (2), program (8), date and time MMDDYYHHmm, "2D", then the
// registry number in columns 47-52.
std::vector<std::string> MolHeaderLines(const TCTab& Tab, const std::string& User,
                                        const std::string& ProgName, int32_t Regnum,
                                        const std::string& comment, TCTab::TMDLFormat Format) {
  auto Fit = [](std::string S, std::size_t Width) {
    for (char& C : S)
      if (C == '\r' || C == '\n') C = ' ';
    S.resize(std::min(S.size(), Width));
    return S;
  };
  const std::time_t Now = std::time(nullptr);
  std::tm T{};
  localtime_r(&Now, &T);
  std::string Line2 = Printf("%-2s%-8s%02d%02d%02d%02d%02d2D", Fit(User, 2).c_str(),
                             Fit(ProgName, 8).c_str(), T.tm_mon + 1, T.tm_mday, T.tm_year % 100,
                             T.tm_hour, T.tm_min);
  if (Regnum >= 0 && Regnum <= 999999) {
    Line2.resize(46, ' ');
    Line2 += Printf("%6d", Regnum);
  }
  std::vector<std::string> Lines{Fit(Tab.StrucName(), 80), Line2, Fit(comment, 80)};
  for (std::string& L : TableLines(Tab, Format)) Lines.push_back(std::move(L));
  return Lines;
}

void PutLines(TTextFile& F, const std::vector<std::string>& Lines) {
  for (const std::string& L : Lines) WriteLn(F, L);
}

void PutLines(TStream& S, const std::vector<std::string>& Lines) {
  for (const std::string& L : Lines) WriteLnStream(S, L);
}

} // namespace

void TCTab::WriteToMDLCTabFile(TTextFile& F, TMDLFormat Format) const {
  PutLines(F, TableLines(*this, Format));
}

void TCTab::WriteToMDLCTabStream(TStream& OutStream, TMDLFormat Format) const {
  PutLines(OutStream, TableLines(*this, Format));
}

void TCTab::WriteToMDLMolFile(TTextFile& F, const std::string& User, const std::string& ProgName,
                              int32_t Regnum, const std::string& comment, TMDLFormat Format) const {
  PutLines(F, MolHeaderLines(*this, User, ProgName, Regnum, comment, Format));
}

void TCTab::WriteToMDLMolStream(TStream& OutStream, const std::string& User,
                                const std::string& ProgName, int32_t Regnum,
                                const std::string& comment, TMDLFormat Format) const {
  PutLines(OutStream, MolHeaderLines(*this, User, ProgName, Regnum, comment, Format));
}

} // namespace zef

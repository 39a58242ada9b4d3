// TCTab: the plain-text connection tables behind the marker words "CONTAB" and "CTABG", and
// the input file of a connectivity-index program.
//
// The tables are read as tokens. A token that is not a number ends the read with false (the
// atoms read so far stay); a value that does not fit its field is reported and stored as 0;
// a bond that cannot be stored (a partner outside the table, the atom itself, a repeated
// partner) is reported and left out.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "ZEF_cstruct.h"
#include "rtl/exceptions.h"

namespace zef {

namespace {

// Reads characters up to a "/" followed by a word (ended by a blank, a tab or a line end, of
// which the first eight characters count) that holds Marker. False at the end of the file.
bool FindMarker(TTextFile& F, std::string_view Marker) {
  char32_t C = 0;
  while (!Eof(F)) {
    Read(F, C);
    if (C != U'/') continue;
    std::string Word;
    while (!Eof(F)) {
      Read(F, C);
      if (C == U' ' || C == U'\t' || C == U'\r' || C == U'\n') break;
      if (Word.size() < 8) Word += C < 128 ? static_cast<char>(C) : '?';
    }
    if (Word.find(Marker) != std::string::npos) return true;
  }
  return false;
}

std::string RealText(float Value) {
  char Buf[32];
  std::snprintf(Buf, sizeof Buf, "%.9g", std::isfinite(Value) ? static_cast<double>(Value) : 0.0);
  return Buf;
}

} // namespace

// Token reading of one plain-text table into a TCTab.
struct TPlainTextReader {
  TCTab& Tab;
  TTextFile& F;
  int32_t Declared = 0;  // the atom count the table declares

  void Fault(TCTab::TFileError Error) { Tab.FileFault(Error, 0); }

  int32_t Int() {
    int32_t V = 0;
    Read(F, V);
    return V;
  }
  double Real() {
    double V = 0;
    Read(F, V);
    return V;
  }
  template <class T>
  T Fit(int32_t V, int32_t Low, int32_t High) {
    if (V >= Low && V <= High) return static_cast<T>(V);
    Fault(TCTab::feBadValue);
    return 0;
  }
  float Coordinate(double V) {
    if (std::isfinite(static_cast<float>(V))) return static_cast<float>(V);
    Fault(TCTab::feBadValue);
    return 0;
  }

  // The counts and the name lines (Count - NameLinesPerAtom * N of them, as far as the file
  // goes); false when the table declares no lines.
  bool Head(int32_t LinesPerAtom) {
    const int32_t L = Int();
    Declared = Int();
    ReadLn(F);
    if (L <= 0) {
      Fault(TCTab::feNoInput);
      return false;
    }
    Tab.Clear();
    std::string Name, Line;
    for (int64_t K = static_cast<int64_t>(L) - static_cast<int64_t>(LinesPerAtom) * Declared;
         K > 0 && !Eof(F); --K) {
      ReadLn(F, Line);
      if (!Line.empty()) Name += Line.substr(1);
    }
    Tab.SetStrucName(Name);
    if (Declared < 0 || Declared > MaxNAtoms) Fault(TCTab::feAtomCount);
    return true;
  }

  // Adds partner P with type T to the record of atom Index.
  void Bond(CTElem& Rec, int32_t Index, int32_t P, int32_t T) {
    if (P == 0) return;
    if (P < 1 || P > std::min(Declared, MaxNAtoms) || P == Index) {
      Fault(TCTab::feBadAtomIndex);
      return;
    }
    if (T < 1 || T > 255) {
      Fault(TCTab::feBondType);
      return;
    }
    const auto End = Rec.ConnTo.begin() + MaxConn;
    const auto Slot = std::find(Rec.ConnTo.begin(), End, 0);
    if (std::find(Rec.ConnTo.begin(), End, P) != End) {
      Fault(TCTab::feDuplicateBond);
      return;
    }
    if (Slot == End) {
      Fault(TCTab::feTooManyBonds);
      return;
    }
    *Slot = static_cast<uint8_t>(P);
    Rec.TypConn[static_cast<int32_t>(Slot - Rec.ConnTo.begin()) + 1] = static_cast<uint8_t>(T);
  }

  // Adds the record; false (and reported) when the table is full.
  bool Add(const CTElem& Rec) {
    if (Tab.AddAtom(Rec)) return true;
    Fault(TCTab::feTableFull);
    return false;
  }

  // Atoms of the "CONTAB" layout, until N are read, the file ends or one cannot be read.
  void ContabAtoms() {
    for (int32_t I = 1; I <= Declared; ++I) {
      if (SeekEof(F)) {
        Fault(TCTab::feTruncated);
        return;
      }
      CTElem Rec;
      ClearCTElem(Rec);
      Int();  // the atom's number
      Rec.AtNum = Fit<uint8_t>(Int(), 0, 103);
      Rec.AtWeight = Fit<uint8_t>(Int(), 0, 255);
      Rec.Attrib = Fit<uint8_t>(Int(), 0, 255);
      Rec.Charge = Fit<int8_t>(Int(), -128, 127);
      for (int32_t D = 1; D <= 3; ++D) Rec.Coords[D] = Coordinate(Real());
      const int32_t N = Int();
      if (N < 0 || N > MaxConn) {
        Fault(TCTab::feTooManyBonds);  // the lists that follow cannot be told apart
        return;
      }
      int32_t Partners[MaxConn];
      for (int32_t K = 0; K < N; ++K) Partners[K] = Int();
      for (int32_t K = 0; K < N; ++K) Bond(Rec, Tab.NAtoms + 1, Partners[K], Int());
      if (!Add(Rec)) return;
    }
  }

  // Atoms of the "CTABG" layout.
  void CtabgAtoms() {
    for (int32_t I = 1; I <= Declared; ++I) {
      if (SeekEof(F)) {
        Fault(TCTab::feTruncated);
        return;
      }
      CTElem Rec;
      ClearCTElem(Rec);
      Rec.AtNum = Fit<uint8_t>(Int(), 0, 103);
      Rec.AtWeight = Fit<uint8_t>(Int(), 0, 255);
      Rec.Attrib = Fit<uint8_t>(Int(), 0, 255);
      Rec.Charge = Fit<int8_t>(Int(), -128, 127);
      Rec.Coords[1] = Coordinate(Real());
      Rec.Coords[2] = Coordinate(Real());
      int32_t Partners[8], Types[8];
      for (int32_t& P : Partners) P = Int();
      for (int32_t& T : Types) T = Int();
      for (int K = 0; K < 8; ++K) Bond(Rec, Tab.NAtoms + 1, Partners[K], Types[K]);
      if (!Add(Rec)) return;
    }
  }
};

bool TCTab::ReadConnTabBody(TTextFile& F) {
  FFileError = feNone;
  FFileErrorLine = 0;
  bool Result = false;
  if (Eof(F)) {
    FileFault(feNoInput, 0);
  } else {
    TPlainTextReader Reader{*this, F};
    try {
      Result = Reader.Head(2);
      if (Result) Reader.ContabAtoms();
    } catch (const EInOutError&) {
      FileFault(feBadLine, 0);
    }
    RemoveInvalidBonds();
  }
  Changed();
  return Result && FFileError == feNone;
}

bool TCTab::ReadFromClearTextFile(TTextFile& F) {
  FindMarker(F, "CONTAB");
  const bool Result = ReadConnTabBody(F);
  Changed();
  return Result;
}

bool TCTab::ReadFromClearTextFileCTABG(TTextFile& F) {
  FFileError = feNone;
  FFileErrorLine = 0;
  bool Result = false;
  if (!FindMarker(F, "CTABG") || Eof(F)) {
    FileFault(feNoInput, 0);
  } else {
    TPlainTextReader Reader{*this, F};
    try {
      Result = Reader.Head(1);
      if (Result) Reader.CtabgAtoms();
    } catch (const EInOutError&) {
      FileFault(feBadLine, 0);
    }
    RemoveInvalidBonds();
  }
  Changed();
  return Result && FFileError == feNone;
}

void TCTab::WriteToClearTextFile(TTextFile& F) const {
  const int32_t N = Count();
  // The name in lines of at most 70 characters behind a blank (the reader drops each line's
  // first character); at least one line, so that even an empty table declares a line.
  std::string Name = FStrucName;
  std::replace(Name.begin(), Name.end(), '\r', ' ');
  std::replace(Name.begin(), Name.end(), '\n', ' ');
  std::vector<std::string> NameLines;
  for (std::size_t K = 0; K < Name.size(); K += 70) NameLines.push_back(Name.substr(K, 70));
  if (NameLines.empty()) NameLines.emplace_back();
  WriteLn(F, "/CONTAB ");
  WriteLn(F, std::to_string(static_cast<int32_t>(NameLines.size()) + 2 * N) + " " +
                 std::to_string(N));
  for (const std::string& L : NameLines) WriteLn(F, " " + L);
  for (int32_t I = 1; I <= N; ++I) {
    const CTElem& A = Atom(I);
    const int32_t Bonds = NBonds(I);
    WriteLn(F, std::to_string(I) + " " + std::to_string(A.AtNum) + " " +
                   std::to_string(A.AtWeight) + " " + std::to_string(A.Attrib) + " " +
                   std::to_string(A.Charge) + " " + RealText(A.Coords[1]) + " " +
                   RealText(A.Coords[2]) + " " + RealText(A.Coords[3]) + " " +
                   std::to_string(Bonds));
    std::string Line;
    for (int32_t J = 1; J <= Bonds; ++J) Line += std::to_string(A.ConnTo[J]) + " ";
    for (int32_t J = 1; J <= Bonds; ++J) Line += std::to_string(A.TypConn[J]) + " ";
    WriteLn(F, Line);
  }
}

void TCTab::WriteToMolConnXFile(int32_t Id, TTextFile& F) const {
  const int32_t N = Count();
  // Numbers of the atoms other than hydrogen, 0 for hydrogen atoms.
  std::vector<int32_t> Heavy(static_cast<std::size_t>(N) + 1, 0);
  int32_t Atoms = 0;
  for (int32_t I = 1; I <= N; ++I)
    if (Atom(I).AtNum != 1) Heavy[static_cast<std::size_t>(I)] = ++Atoms;
  std::vector<std::string> Lines;
  int32_t Ends = 0;
  for (int32_t I = 1; I <= N; ++I) {
    if (Heavy[static_cast<std::size_t>(I)] == 0) continue;
    std::vector<int32_t> Partners;
    for (uint8_t P : Atom(I).ConnTo)
      if (Valid(P) && Heavy[P] != 0) Partners.push_back(Heavy[P]);
    Ends += static_cast<int32_t>(Partners.size());
    const int32_t Z = Atom(I).AtNum;
    std::string Line = std::to_string(Heavy[static_cast<std::size_t>(I)]) + " " +
                       (Z >= 1 && Z <= 103 ? CElemSymb(Z) : std::string("*")) + " " +
                       std::to_string(NrHAtoms(I)) + " " + std::to_string(Partners.size());
    for (int32_t P : Partners) Line += " " + std::to_string(P);
    Lines.push_back(Line);
  }
  std::string Name = FStrucName;
  std::replace(Name.begin(), Name.end(), '\r', ' ');
  std::replace(Name.begin(), Name.end(), '\n', ' ');
  WriteLn(F, std::to_string(Id) + " " + std::to_string(Atoms) + " " + std::to_string(Ends / 2) +
                 " " + Name);
  for (const std::string& L : Lines) WriteLn(F, L);
}

} // namespace zef

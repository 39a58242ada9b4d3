// TRLData: the tag file, CSV import and export, lines from a file and the HTML table.
#include <algorithm>

#include "ZEF_htmlsupport.h"
#include "ZEF_replist.h"
#include "ZEF_stringl.h"
#include "ZEF_streams.h"
#include "rtl/strings.h"

namespace zef {

namespace {

constexpr std::string_view RootTag = "replist";
// A file may ask for at most this many cells (columns 0..N times rows).
constexpr int64_t MaxFileCells = int64_t{1} << 24;

// These are the characters that may appear in a lower-cased attribute name. Upper-case letters are
// absent because LineId only sees lower-cased lines.
bool IsNameChar(char C) {
  return (C >= 'a' && C <= 'z') || (C >= '0' && C <= '9') || C == '_' || C == '-' || C == ':' ||
         C == '.';
}

// The value of the attribute id of a lower-cased line: the first "id" that is a whole
// attribute name, followed by "=" and a double quote, up to the next double quote, trimmed.
// False when the line has none.
bool LineId(const std::string& Line, std::string& Id) {
  // Each hit of "id=" is tried in turn, searching on from one past the previous hit, so a rejected
  // match does not end the scan.
  for (std::size_t P = Line.find("id="); P != std::string::npos; P = Line.find("id=", P + 1)) {
    // A hit preceded by a name character, as in "data-id=" or "myid=", is part of a longer name
    // and is skipped.
    if (P > 0 && IsNameChar(Line[P - 1])) continue;
    // The quote must come right after the "=", so id='x' or id=x does not count.
    if (P + 3 >= Line.size() || Line[P + 3] != '"') continue;
    // With no closing quote the value runs to the end of the line. For example, id=" ab " gives Id
    // "ab" after trimming.
    const std::size_t End = Line.find('"', P + 4);
    Id = StripLTBlanks(Line.substr(P + 4, End == std::string::npos ? std::string::npos : End - P - 4));
    return true;
  }
  // Id is cleared so that a caller never sees a leftover value when false is returned.
  Id.clear();
  return false;
}

// Both "<replist" and the signature text must stand on the same line, compared without case. An
// empty DataID accepts the first such line. Otherwise the id must equal DataID after both are
// lower-cased and trimmed.
bool IsReplistLine(std::string_view RawLine, const std::string& DataID) {
  const std::string Line = LowerCase(RawLine);
  if (Line.find("<replist") == std::string::npos || Line.find("zefcsuite") == std::string::npos)
    return false;
  if (DataID.empty()) return true;
  std::string Id;
  return LineId(Line, Id) && Id == LowerCase(StripLTBlanks(DataID));
}

// The stream is read line by line, and on success it is left just after the matching line, which
// is where the XML source goes on reading. The last line is still tested before End ends the loop.
bool FindReplistLine(TStream& S, const std::string& DataID) {
  bool End = false;
  while (!End)
    if (IsReplistLine(ReadLnStream(S, End, 0), DataID)) return true;
  return false;
}

// Text for the file: pure ASCII, markup characters and everything outside 32..126 as
// entities, so that the file reads back the same in any code page.
std::string Escape(std::string_view S) {
  // The text is walked by code point, so one multibyte UTF-8 character becomes one numeric entity.
  // For example, U+00E9 is written as "&#233;" and a tab as "&#9;".
  std::string R;
  for (char32_t C : Utf8ToUtf32(S)) {
    switch (C) {
    case '&': R += "&amp;"; break;
    case '<': R += "&lt;"; break;
    case '>': R += "&gt;"; break;
    case '"': R += "&quot;"; break;
    case 0: break; // not representable: a NUL is never written (and dropped when read)
    default:
      if (C < 32 || C > 126)
        R += "&#" + std::to_string(static_cast<uint32_t>(C)) + ";";
      else
        R += static_cast<char>(C);
    }
  }
  return R;
}

// This builds one indented element on its own CRLF-ended line, e.g. `  <cell c="2"
// r="5">x</cell>`. Attributes and content are inserted as given, so callers escape them first.
std::string Element(std::string_view Tag, std::string_view Attribs, std::string_view Content) {
  std::string S = "  <";
  S.append(Tag);
  if (!Attribs.empty()) S.append(" ").append(Attribs);
  S.append(">").append(Content).append("</").append(Tag).append(">\r\n");
  return S;
}

std::string ColAttr(int32_t c) { return "c=\"" + std::to_string(c) + "\""; }

// One field of a CSV line: quoted when it holds the delimiter, a quote or a line end.
std::string CSVField(const std::string& S, char Delim) {
  // A field with none of the special characters is written bare. Otherwise it is quoted and each
  // quote inside is doubled, so with ';' the text a"b becomes "a""b".
  if (S.find_first_of(std::string("\"\r\n") + Delim) == std::string::npos) return S;
  std::string R = "\"";
  for (char C : S) {
    if (C == '"') R += '"';
    R += C;
  }
  return R + "\"";
}

// The records of a CSV text: fields split at Delim outside quotes; a quoted field may hold
// delimiters, line ends and doubled quotes.
std::vector<std::vector<std::string>> ParseCSV(std::string_view Text, char Delim) {
  std::vector<std::vector<std::string>> Records;
  std::vector<std::string> Fields;
  std::string Field;
  // AnyInLine records that the current line produced a delimiter, a quote or a character. Because
  // of it, a line holding only "" still yields one empty field, while a truly blank line yields no
  // record.
  bool Quoted = false, AnyInLine = false;
  for (std::size_t i = 0; i < Text.size(); ++i) {
    const char C = Text[i];
    // Inside quotes, delimiters and line ends are ordinary text. A doubled quote adds one quote
    // character, and a single quote closes the section.
    if (Quoted) {
      if (C != '"')
        Field += C;
      else if (i + 1 < Text.size() && Text[i + 1] == '"')
        Field += '"', ++i;
      else
        Quoted = false;
    } else if (C == '"') {
      // A quote opens a section anywhere in a field, so the text around it joins. For example,
      // ab"c,d"e parses as the single field abc,de.
      Quoted = AnyInLine = true;
    } else if (C == Delim) {
      Fields.push_back(std::move(Field));
      Field.clear();
      AnyInLine = true;
    } else if (C == '\r' || C == '\n') {
      // CRLF counts as one line end, and a lone CR or LF ends a line too. So "a\r\n\r\nb" gives
      // two records, with the blank line between them dropped.
      if (C == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n') ++i;
      if (AnyInLine || !Field.empty()) {
        Fields.push_back(std::move(Field));
        Records.push_back(std::move(Fields));
      }
      Fields.clear();
      Field.clear();
      AnyInLine = false;
    } else {
      Field += C;
      AnyInLine = true;
    }
  }
  // A last line without a line end is still stored as a record.
  if (AnyInLine || !Field.empty()) {
    Fields.push_back(std::move(Field));
    Records.push_back(std::move(Fields));
  }
  return Records;
}

// The file is read through the Windows-1252 code page and its lines are rejoined with '\n' after
// each one, the last included. Quoted CSV fields spanning lines therefore still reach ParseCSV
// with their line breaks.
std::string ReadWholeTextFile(const std::string& FName) {
  TTextFile F;
  AssignFile(F, FName);
  SetTextCodePage(F, cpWindows1252);
  Reset(F);
  std::string Text, Line;
  while (!Eof(F)) {
    ReadLn(F, Line);
    Text += Line;
    Text += '\n';
  }
  CloseFile(F);
  return Text;
}

// This creates or replaces the file, writing through the Windows-1252 code page. It is used by the
// exports here that take a file name.
void WriteTextFile(const std::string& FName, std::string_view Text) {
  TTextFile F;
  AssignFile(F, FName);
  SetTextCodePage(F, cpWindows1252);
  Rewrite(F);
  Write(F, Text);
  CloseFile(F);
}

} // namespace

// This only reports whether a matching block start exists. The stream is left after the matched
// line, or at its end.
bool CheckIfValidReplist(TStream& InStream, const std::string& DataID) {
  return FindReplistLine(InStream, DataID);
}

bool CheckIfValidReplist(const std::string& FName, const std::string& DataID) {
  TFileStream S(FName, fmOpenRead);
  return FindReplistLine(S, DataID);
}

// ------------------------------------------------------------------------------- tag file

std::string TRLData::XMLText(bool CreateHeader, const std::string& DataID) const {
  // The whole block is built in memory. The signature and the id must stay on the start-tag line,
  // because IsReplistLine looks for them there.
  std::string S;
  if (CreateHeader) S.append(XMLHeaderLine).append("\r\n");
  S += "\r\n<!-- TRLData / ZEF Component Suite -->\r\n";
  S += "<replist sig=\"ZEFCSuite\" vers=\"1.0\" id=\"" + Escape(DataID) + "\">\r\n";
  // numcols and numrows come first so that ReadBlock can size its store before any column or cell
  // element arrives.
  S += Element("numcols", "", std::to_string(FNrOfColumns));
  S += Element("numrows", "", std::to_string(FNrOfRows));
  S += Element("commonheader", "", Escape(FCommonHeader));
  if (!Comment.empty()) S += Element("comment", "", Escape(Comment));
  // Columns are 1-based. A format or check mode is written only when set, and the mode is written
  // as its integer value.
  for (int32_t c = 1; c <= FNrOfColumns; ++c) {
    S += Element("colname", ColAttr(c), Escape(FCols[c].Name));
    if (!FCols[c].Format.empty()) S += Element("columnformat", ColAttr(c), Escape(FCols[c].Format));
    if (FCols[c].Mode != cmNone)
      S += Element("checkedcolumn", ColAttr(c), std::to_string(static_cast<int>(FCols[c].Mode)));
  }
  // Column 0 is included for cells. Only non-empty cells are written, each carrying both
  // coordinates, so a sparse list stays small.
  for (int32_t r = 1; r <= FNrOfRows; ++r)
    for (int32_t c = 0; c <= FNrOfColumns; ++c) {
      const std::string Cell = Raw(c, r);
      if (!Cell.empty())
        S += Element("cell", ColAttr(c) + " r=\"" + std::to_string(r) + "\"", Escape(Cell));
    }
  S += "</replist>\r\n";
  return S;
}

bool TRLData::ReadBlock(TXMLSource& Source) {
  // The block goes into a scratch store first, so that a broken one changes nothing.
  TRLData D(nullptr);
  // -1 means a count not yet seen. Sized becomes true once both counts are known and the scratch
  // store is sized, and check modes and cells are only taken after that.
  int32_t NCol = -1, NRow = -1;
  bool Sized = false;
  TXMLElement E;
  while (ReadXMLElement(Source, E)) {
    const auto Tag = static_cast<TRepListXmlTag>(XMLTagIndex(E.Name, RepListXmlTagTexts));
    std::size_t P = 1;
    const int32_t c = XMLAttribAsInt(E.Attributes, "c");
    // Entities are resolved and NULs removed, matching Escape, which never writes a NUL.
    std::string Text = ResolveHTMLEntities(E.Content);
    std::erase(Text, '\0');
    switch (Tag) {
    case xmlNumCols:
    case xmlNumRows: {
      // A second numcols or numrows after sizing rejects the whole block.
      if (Sized) return false;
      (Tag == xmlNumCols ? NCol : NRow) = ScanDecimal(E.Content, P);
      if (NCol >= 0 && NRow >= 0) {
        // There must be at least one column, and (columns + 1) × max(rows, 1) must stay within
        // MaxFileCells. For example, 10 columns and 2000 rows give 22000 cells and pass.
        if (NCol < 1 || (int64_t{NCol} + 1) * std::max(NRow, 1) > MaxFileCells) return false;
        D.SetNrOfColumns(NCol);
        D.SetNrOfRows(NRow);
        Sized = true;
      }
      break;
    }
    case xmlCommonHd: D.FCommonHeader = Text; break;
    case xmlComment: D.Comment = Text; break;
    case xmlColName: D.SetColName(c, Text); break;
    case xmlColumnFormat: D.SetColumnFormat(c, Text); break;
    case xmlCheckedColumn: {
      const int32_t Mode = ScanDecimal(E.Content, P);
      // The cells carry their own marks: the mode is set before any cell is read.
      if (Sized && c >= 1 && c <= NCol && Mode >= cmNone && Mode <= cmRadio)
        D.FCols[c].Mode = static_cast<TCheckMode>(Mode);
      break;
    }
    case xmlCell: {
      const int32_t r = XMLAttribAsInt(E.Attributes, "r");
      // Cells outside the declared size are ignored instead of failing the block. Column 0 is
      // accepted.
      if (Sized && c >= 0 && c <= NCol && r >= 1 && r <= NRow) D.SetRaw(c, r, Text);
      break;
    }
    // Only the closing tag commits the data. Input that ends before it leaves this object
    // unchanged.
    case xmlEndReplist: {
      if (!Sized) return false;
      // Marks of a column declared a check column after its cells, or a second mark in a
      // radio column, are put right so that the store's rules hold.
      for (int32_t col = 1; col <= NCol; ++col) {
        if (D.FCols[col].Mode == cmNone) continue;
        bool Seen = false;
        for (int32_t r = 1; r <= NRow; ++r) {
          const std::string S = D.Raw(col, r);
          // A cell starting with a blank or 'X' is taken to carry its mark already. Any other text
          // gets a leading blank (unchecked), so "abc" becomes " abc".
          if (S.empty() || S[0] == ' ' || S[0] == 'X') {
            // In a radio column only the first checked row keeps its mark, and every later checked
            // row is cleared.
            if (D.GetElemChecked(col, r) && D.FCols[col].Mode == cmRadio) {
              if (Seen) D.SetMark(col, r, false);
              Seen = true;
            }
            continue;
          }
          D.SetRaw(col, r, " " + S);
        }
      }
      // DataID and OnBeforeSortExchange are saved and put back around Assign, so the loaded block
      // does not replace them.
      const std::string KeepID = DataID;
      const TBeforeSortExchgEvent KeepHook = OnBeforeSortExchange;
      Assign(D);
      DataID = KeepID;
      OnBeforeSortExchange = KeepHook;
      return true;
    }
    default: break;
    }
  }
  // Input ran out before the closing tag, so nothing is changed.
  return false;
}

bool TRLData::ReadFromXMLString(const std::string& InString, const std::string& DataID) {
  std::size_t Pos = 0;
  // The string is scanned in '\n'-separated lines for the block start, and the XML source then
  // reads on past that line.
  while (Pos < InString.size()) {
    const std::size_t End = InString.find('\n', Pos);
    const std::size_t Next = End == std::string::npos ? InString.size() : End + 1;
    if (IsReplistLine(std::string_view(InString).substr(Pos, Next - Pos), DataID)) {
      TXMLStringSource Source(InString, Next + 1);
      return ReadBlock(Source);
    }
    Pos = Next;
  }
  return false;
}

bool TRLData::ReadFromXMLStream(TStream& InStream, const std::string& DataID) {
  // The XML source continues from wherever FindReplistLine left the stream.
  if (!FindReplistLine(InStream, DataID)) return false;
  TXMLStreamSource Source(InStream);
  return ReadBlock(Source);
}

// F must already be open for reading. Lines before the block start are consumed, and F stays open
// for the caller.
bool TRLData::ReadFromOpenXMLFile(TTextFile& F, const std::string& DataID) {
  std::string Line;
  while (!Eof(F)) {
    ReadLn(F, Line);
    if (IsReplistLine(Line, DataID)) {
      TXMLTextFileSource Source(F);
      return ReadBlock(Source);
    }
  }
  return false;
}

// The file is opened with the same code page the writers use, and it is closed whether or not a
// block was found.
bool TRLData::LoadFromXMLFile(const std::string& FName, const std::string& DataID) {
  TTextFile F;
  AssignFile(F, FName);
  SetTextCodePage(F, cpWindows1252);
  Reset(F);
  const bool Ok = ReadFromOpenXMLFile(F, DataID);
  CloseFile(F);
  return Ok;
}

void TRLData::WriteToXMLStream(TStream& OutStream, bool CreateHeader,
                               const std::string& DataID) const {
  WriteStringStream(OutStream, XMLText(CreateHeader, DataID));
}

// The block is written at F's current position, so several blocks with different ids can share one
// open file and each can be found again by its id.
void TRLData::WriteToOpenXMLFile(TTextFile& F, bool CreateHeader, const std::string& DataID) const {
  Write(F, XMLText(CreateHeader, DataID));
}

void TRLData::SaveAsXMLFile(const std::string& FName, const std::string& DataID) const {
  WriteTextFile(FName, XMLText(true, DataID));
}

// ------------------------------------------------------------------------------------ CSV

int32_t TRLData::ImportCSV(const std::string& FName, TCSVDelimiters Delimiter,
                           bool IncludeColHeaders) {
  const std::string Text = ReadWholeTextFile(FName);
  // Without a given delimiter, one is guessed from the first line only. If it is still unknown, a
  // comma is used.
  if (Delimiter == csvUnknown) Delimiter = DetectCSVDelimiter(Text.substr(0, Text.find('\n')));
  const char Delim = Delimiter == csvUnknown ? ',' : CSVDELIMITERS[Delimiter];
  const auto Records = ParseCSV(Text, Delim);
  std::size_t Cols = 1;
  // The widest record sets the column count, which is at least 1. Shorter records fill only their
  // own columns.
  for (const auto& R : Records) Cols = std::max(Cols, R.size());
  // With headers, the first record names the columns and is not a data row, so 11 records give 10
  // rows.
  const std::size_t First = IncludeColHeaders && !Records.empty() ? 1 : 0;
  const auto Rows = static_cast<int32_t>(Records.size() - First);
  // The cell limit is the same as for the tag file. It is checked before anything is cleared, so a
  // file that is too large leaves the list as it was.
  if ((int64_t{static_cast<int32_t>(Cols)} + 1) * std::max(Rows, 1) > MaxFileCells)
    throw EZEFRLDataError("Component \"" + Name() + "\": not enough memory on heap");
  // FQuiet holds back change notices during the rebuild, and Changed() is called once at the end.
  // Sorting is undone and the rows dropped to 0 before clearing and resizing.
  FQuiet = true;
  UnSort();
  SetNrOfRows(0);
  Clear();
  SetNrOfColumns(static_cast<int32_t>(Cols));
  SetNrOfRows(Rows);
  if (First == 1)
    for (std::size_t c = 0; c < Records[0].size(); ++c)
      SetColName(static_cast<int32_t>(c + 1), Records[0][c]);
  // The record r - 1 places after the header goes to row r, and field i goes to column i + 1.
  // Column 0 is never filled.
  for (int32_t r = 1; r <= Rows; ++r) {
    const auto& Rec = Records[First + static_cast<std::size_t>(r - 1)];
    for (std::size_t c = 0; c < Rec.size(); ++c) SetRaw(static_cast<int32_t>(c + 1), r, Rec[c]);
  }
  FQuiet = false;
  Changed();
  return Rows;
}

int32_t TRLData::ExportCSV(const std::string& FName, TCSVDelimiters Delimiter,
                           bool IncludeColHeaders, bool IncludeCommonHeader, int32_t FirstCol,
                           int32_t FirstRow, int32_t LastCol, int32_t LastRow) {
  // The bounds are clamped to the data, so FirstCol 0 and LastCol 99 on a 5-column list write
  // columns 1..5. An inverted row range writes no data lines and returns 0.
  const char Delim = Delimiter == csvUnknown ? ',' : CSVDELIMITERS[Delimiter];
  FirstCol = std::max(FirstCol, 1);
  LastCol = std::min(LastCol, FNrOfColumns);
  FirstRow = std::max(FirstRow, 1);
  LastRow = std::min(LastRow, FNrOfRows);
  std::string Text;
  // This writes one CSV line for columns FirstCol..LastCol, taking each cell's text from the
  // function passed in.
  auto Line = [&](auto&& Cell) {
    for (int32_t c = FirstCol; c <= LastCol; ++c) {
      if (c > FirstCol) Text += Delim;
      Text += CSVField(Cell(c), Delim);
    }
    Text += "\r\n";
  };
  // The common header becomes a single field on its own line, ahead of the column names.
  if (IncludeCommonHeader) Text += CSVField(FCommonHeader, Delim) + "\r\n";
  if (IncludeColHeaders) Line([&](int32_t c) { return GetColName(c); });
  for (int32_t r = FirstRow; r <= LastRow; ++r) Line([&](int32_t c) { return GetElem(c, r); });
  WriteTextFile(FName, Text);
  // Only data rows are counted, not header lines.
  return std::max(0, LastRow - FirstRow + 1);
}

int32_t TRLData::LoadLinesFromFile(int32_t Column, int32_t FirstRow, const std::string& FName) {
  // An invalid column reads nothing and returns 0. A FirstRow below 1 is raised to 1.
  if (!ValidCol(Column)) return 0;
  FirstRow = std::max(FirstRow, 1);
  TTextFile F;
  AssignFile(F, FName);
  SetTextCodePage(F, cpWindows1252);
  Reset(F);
  std::vector<std::string> Lines;
  std::string Line;
  while (!Eof(F)) {
    ReadLn(F, Line);
    Lines.push_back(Line);
  }
  CloseFile(F);
  const auto N = static_cast<int32_t>(Lines.size());
  FQuiet = true;
  // The list grows to hold every line but never shrinks. For example, 3 lines from row 9 on an
  // 8-row list give 11 rows, and any rows past the last line keep their cells.
  if (FirstRow + N - 1 > FNrOfRows) SetNrOfRows(FirstRow + N - 1);
  // Only the given column is overwritten, one line per row from FirstRow on.
  for (int32_t i = 0; i < N; ++i) SetElem(Column, FirstRow + i, Lines[static_cast<std::size_t>(i)]);
  FQuiet = false;
  Changed();
  return N;
}

// ----------------------------------------------------------------------------------- HTML

void TRLData::ExportHTMLTable(const std::string& FName, int32_t LoC, int32_t LoR, int32_t HiC,
                              int32_t HiR, std::span<const int32_t> ColumnSelection,
                              int32_t Border, int32_t CellSpacing, int32_t CellPadding,
                              bool IncludeHeader, const std::string& HeadClass,
                              const std::string& CellClass, const std::string& TableClass) {
  std::vector<int32_t> Cols;
  // Without a selection, columns LoC..HiC are clamped to 1..column count. With a selection, its
  // order and repeats are kept and out-of-range entries are dropped.
  if (ColumnSelection.empty()) {
    for (int32_t c = std::max(LoC, 1); c <= std::min(HiC, FNrOfColumns); ++c) Cols.push_back(c);
  } else {
    for (int32_t c : ColumnSelection)
      if (c >= 1 && c <= FNrOfColumns) Cols.push_back(c);
  }
  // A class attribute is written only when a class name is given. The name is escaped like cell
  // text.
  auto Class = [](const std::string& C) {
    return C.empty() ? std::string() : " class=\"" + MakeStringHTMLCompatible(C) + "\"";
  };
  // Empty text becomes &nbsp;, so an empty cell still has content in the table.
  auto CellText = [](const std::string& S) {
    return S.empty() ? std::string("&nbsp;") : MakeStringHTMLCompatible(S);
  };
  std::string H = "<table border=\"" + std::to_string(Border) + "\" cellspacing=\"" +
                  std::to_string(CellSpacing) + "\" cellpadding=\"" + std::to_string(CellPadding) +
                  "\"" + Class(TableClass) + ">\r\n";
  if (IncludeHeader) {
    H += "<tr>";
    for (int32_t c : Cols) H += "<th" + Class(HeadClass) + ">" + CellText(GetColName(c)) + "</th>";
    H += "</tr>\r\n";
  }
  // Rows LoR..HiR are clamped to 1..row count.
  for (int32_t r = std::max(LoR, 1); r <= std::min(HiR, FNrOfRows); ++r) {
    H += "<tr>";
    for (int32_t c : Cols) {
      std::string S = GetElem(c, r);
      // The hook may change each data cell's text before it is escaped. Header cells are not
      // passed to it.
      if (OnBeforeHTMLExport) OnBeforeHTMLExport(this, S, c, r);
      H += "<td" + Class(CellClass) + ">" + CellText(S) + "</td>";
    }
    H += "</tr>\r\n";
  }
  H += "</table>\r\n";
  WriteTextFile(FName, H);
}

} // namespace zef

// The report list: TRLData, a table of short texts with named columns, column formats and
// check columns, sorting through an indirection, a tag file and CSV/HTML exports.
//
// Contents
//   1. Types
//   2. TRLData: cells, columns and check marks, structure, files
//
// Cells. Rows are 1..NrOfRows, columns 1..NrOfColumns; column 0 is an invisible plain-text
// column that travels with its row. The texts live in a TStringArray (at most 255 characters
// of the Windows-1252 code page each). Row arguments are logical rows: after Sort, row r is
// the r-th row of the sort order while the physical rows stay where they are.
//
// Check columns. In a column of mode cmBox or cmRadio every non-empty stored text starts with
// a check character: "X" (checked) or a blank (unchecked); the value is the text after it. Elem
// shows the value, ElemChecked the mark. A cmRadio column has at most one mark.
//
// Column formats: "[" type "]" "[" width "]" default. The type is a letter, optionally after
// "#" (read-only in the row editor) and followed by parameters: a date format after "d", ":"
// and a drop-down count after "c" or "l". The width is the pixel width of the row editor's
// field. The default text (DefaultValue) depends on the type:
//   c, l   the first of the choices separated by "|"   ("[l]red|green|blue" gives "red")
//   d      the text itself
//   e, f   "rix<n>": the row number with n decimals       ("[f]rix1" gives "3.0" in row 3)
//   h      "rix<n>": the row in n hexadecimal digits      ("[h]rix2" gives "FF" in row 255)
//   i      "rix<n>": the row zero-padded to n digits      ("[i]rix4" gives "0007" in row 7)
//   s      "$pwd$<m>": an invented password of m letters; else the text
// ("rix" and "$pwd$" are found in any case anywhere in the text; n and m are read just after
// a leading "rix" or "$pwd$"). Any other type has no default.
//
// Tag file. A text whose root line is
//   <replist sig="ZEFCSuite" vers="1.0" id="DataID">
// followed by one element per line: numcols, numrows, commonheader, comment, colname c="i",
// columnformat c="i", checkedcolumn c="i" (1 box, 2 radio) and cell c="i" r="j" (the stored
// text, check character included, rows in the current sort order), ended by </replist>.
// Texts are written in ASCII: "&", "<", ">", '"' and every character outside 32..126 as
// entities. The readers accept any order of elements after the sizes, ignore unknown tags and
// elements that name cells outside the size, and change nothing unless the whole block up to
// </replist> was read.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ZEF_dstruct.h"
#include "ZEF_zefbase.h"
#include "controls/forms.h"
#include "controls/grids.h"
#include "rtl/streams.h"
#include "rtl/textfile.h"

namespace zef {

// ---- 1. Types -----------------------------------------------------------------------------

ZEF_DECLARE_EXCEPTION(EZEFRLDataError, EZEFError);
ZEF_DECLARE_EXCEPTION(EZEFRepListError, EZEFError);

enum TCheckMode : uint8_t { cmNone, cmBox, cmRadio };

// The elements of the tag file, in the order of RepListXmlTagTexts.
enum TRepListXmlTag : uint8_t {
  xmlNumCols,
  xmlNumRows,
  xmlColName,
  xmlCheckedColumn,
  xmlCommonHd,
  xmlColumnFormat,
  xmlCell,
  xmlComment,
  xmlEndReplist,
  xmlInvalid
};
inline constexpr std::string_view RepListXmlTagTexts[] = {
    "numcols", "numrows", "colname", "checkedcolumn", "commonheader",
    "columnformat", "cell", "comment", "/replist", "invalidtag"};

// fmSimple: the cell holds the text; fmBoolean: words joined by "&" (all must occur) and "|"
// (either side), "&" binding closer; fmGrep: the pattern matcher's expression.
enum TFilterMode : uint8_t { fmSimple, fmBoolean, fmGrep };

using TBeforeHTMLExportEvent =
    std::function<void(TObject* Sender, std::string& Text, int32_t Col, int32_t Row)>;
using TCheckStateChangeEvent =
    std::function<void(TObject* Sender, bool& State, int32_t Col, int32_t Row)>;
using TRenderCellEvent = std::function<void(
    TObject* Sender, int32_t ACol, int32_t ARow, TColor& PenColor, TColor& BrushColor,
    TColor& FontColor, TFontStyles& FontStyles, std::string& Text)>;
using TCursorKeyActionEvent = std::function<void(TObject* Sender, uint16_t Key)>;
using TRequestEditFormatEvent =
    std::function<void(TObject* Sender, int32_t Col, int32_t Row, std::string& Format)>;
// Asked for each row while filtering: Found starts as the row's own result; the handler sets
// its verdict and how it combines with the built-in search (loAND, loOR, ...).
using TBeforeFilterEvent = std::function<void(TObject* Sender, int32_t Row, bool& Found,
                                              TLogicOp& CombineWithInternalSearch)>;
using TReadCellEvent =
    std::function<void(TObject* Sender, int32_t ACol, int32_t ARow, std::string& Text)>;

// The default text of a column format of type Type (its first letter) with the default part
// P, in row Row (see the header comment); empty for other types.
std::string RLDefaultValue(char Type, std::string_view P, int32_t Row);

// Whether a text (file or stream, from its position) holds a report list: a line holding
// "<replist" and "zefcsuite" (case ignored) whose attribute id (the whole name, not the end
// of another) equals DataID, case ignored; any id when DataID is empty.
bool CheckIfValidReplist(const std::string& FName, const std::string& DataID);
bool CheckIfValidReplist(TStream& InStream, const std::string& DataID);

// ---- 2. TRLData ---------------------------------------------------------------------------

class TRLData : public TComponent {
public:
  // One column named "C-1", no rows, the common header "ZEF Report Listview", unsorted.
  explicit TRLData(TComponent* AOwner);
  ~TRLData() override;

  // The cells, their attribute bytes and the sort order.
  TStringArray& Cells() { return *FCells; }
  const TStringArray& Cells() const { return *FCells; }

  // ---- Size ----
  int32_t NrOfColumns() const { return FNrOfColumns; }
  // Values below 1 become 1; new columns are named "C-" + number, with no format and cmNone.
  void SetNrOfColumns(int32_t Value);
  int32_t NrOfRows() const { return FNrOfRows; }
  // Negative values become 0; 0 rows leave the one row kept beneath empty.
  void SetNrOfRows(int32_t Value);
  // Number of cells per percent of OnPercentDone (rows x (columns + 1) / 100 + 1).
  int32_t ProgressStep() const { return FProgressStep; }

  // ---- Cells (columns 0..NrOfColumns, rows 1..NrOfRows; others give "" / false / 0) ----
  std::string GetElem(int32_t ACol, int32_t ARow) const;
  std::string Elem(int32_t ACol, int32_t ARow) const { return GetElem(ACol, ARow); }
  // In a check column the check character stays (a blank for an empty cell).
  void SetElem(int32_t ACol, int32_t ARow, std::string_view Value);
  bool GetElemChecked(int32_t ACol, int32_t ARow) const;
  bool ElemChecked(int32_t ACol, int32_t ARow) const { return GetElemChecked(ACol, ARow); }
  // Only in check columns; in a cmRadio column the other marks are cleared first.
  void SetElemChecked(int32_t ACol, int32_t ARow, bool Value);
  // The value trimmed of blanks, "," read as "."; empty gives 0; anything else that is no
  // number raises EZEFDStructError
  // "Class TRLData: invalid numeric string: [c,r]: <stored text>".
  double GetAsNumber(int32_t ACol, int32_t ARow) const;
  double AsNumber(int32_t ACol, int32_t ARow) const { return GetAsNumber(ACol, ARow); }
  // The default of the column format for this row (see the header comment).
  std::string GetCellDefaultValue(int32_t ACol, int32_t ARow) const;
  std::string DefaultValue(int32_t ACol, int32_t ARow) const { return GetCellDefaultValue(ACol, ARow); }

  // ---- Columns ----
  // Names are cut to 50 characters, formats to 80.
  std::string GetColName(int32_t ColNr) const;
  void SetColName(int32_t ColNr, std::string_view HLine);
  std::string Header(int32_t ColNr) const { return GetColName(ColNr); }
  // Searching from the last column down, case ignored: the first whose name contains Head
  // (PartialMatch) or equals it; -1 when none.
  int32_t ColumnIndex(std::string_view Head, bool PartialMatch) const;
  std::string GetColumnFormat(int32_t ColNr) const;
  void SetColumnFormat(int32_t ColNr, std::string_view DefValue);
  std::string ColumnFormat(int32_t ColNr) const { return GetColumnFormat(ColNr); }
  TCheckMode GetColCheckMode(int32_t ColNr) const;
  // To a check mode: non-empty cells get an unchecked mark; to cmNone: they lose the mark;
  // cmBox to cmRadio clears all marks.
  void SetColCheckMode(int32_t ColNr, TCheckMode Value);
  TCheckMode ColumnCheckMode(int32_t ColNr) const { return GetColCheckMode(ColNr); }
  bool GetCheckedCol(int32_t ColNr) const { return GetColCheckMode(ColNr) == cmBox; }
  void SetCheckedCol(int32_t ColNr, bool Value) { SetColCheckMode(ColNr, Value ? cmBox : cmNone); }
  bool IsCheckedColumn(int32_t ColNr) const { return GetCheckedCol(ColNr); }

  // ---- Check marks ----
  // Setting only in cmBox columns, clearing in both check modes. SkipDisabled leaves the
  // rows whose attribute has bit 64 (disabled in the view) alone.
  void SetAllCheckmarksOfCol(int32_t Column, bool Checked, bool SkipDisabled = false);
  // Only in cmBox columns; an empty cell becomes "X".
  void InvertAllCheckmarksOfCol(int32_t Column, bool SkipDisabled = false);
  int32_t CountCheckedElemsInCol(int32_t Column) const;
  int32_t CountCheckedElemsInRow(int32_t Row) const;
  // 0 when none.
  int32_t FirstCheckedElemInCol(int32_t ColNr) const;
  int32_t FirstCheckedElemInRow(int32_t RowNr) const;

  // ---- Texts ----
  const std::string& CommonHeader() const { return FCommonHeader; }
  void SetCommonHeader(const std::string& Value);
  std::string Comment;
  std::string DataID;

  // ---- Structure ----
  // c in 1..NrOfColumns: an empty column at c with no name, no format and cmNone.
  void InsertColumn(int32_t c);
  // c in 1..NrOfColumns; the sort order is made physical first. The only column is emptied
  // and renamed "C-1" instead: a report list keeps at least one column.
  void RemoveColumn(int32_t c);
  // r in 1..NrOfRows: an empty row before r (the sort order is made physical first).
  void InsertRow(int32_t r);
  // r in 1..NrOfRows; the only row is emptied and NrOfRows becomes 0.
  void RemoveRow(int32_t r);
  // Removes the rows whose cells (columns 0..NrOfColumns) are all empty; a check mark
  // alone is content.
  void RemoveEmptyRows();
  // Columns 0..NrOfColumns as stored and the row attribute.
  void CopyRow(int32_t Source, int32_t Target);
  // Sorts by column Col, then ColSec (when >= 1), comparing the stored texts lower-cased.
  void Sort(int32_t Col, int32_t ColSec, bool Ascending);
  void UnSort();
  int32_t LastSortColumn() const { return FSortCol; }
  bool LastSortOrder() const { return FSortAscending; }
  int32_t SecondarySortColumn() const { return FSortColSec; }
  void SetSecondarySortColumn(int32_t Value) { FSortColSec = Value; }
  // Flipped by the view on each header click (true: the next sort is ascending).
  bool SortToggle() const { return FSortToggle; }
  void SetSortToggle(bool Value) { FSortToggle = Value; }
  // Every cell of columns 1..NrOfColumns becomes s; check cells keep their mark.
  void Fill(std::string_view s);
  // Empties the cells; names return to "C-" + number, formats to empty, modes to cmNone.
  void Clear();
  // From another TRLData: cells, attributes, sort order and state, columns, texts and the
  // sort-exchange handler (the other change handlers stay this store's own).
  void Assign(const TPersistent& Source) override;

  // The values (Elem) of columns LeftCol..RightCol and rows TopRow..BottomRow onto the
  // clipboard, joined by Separator, each row ended by LF; with AddHeader the column names
  // first, followed by LF LF.
  void CopyToClipBoard(int32_t LeftCol, int32_t TopRow, int32_t RightCol, int32_t BottomRow,
                       bool AddHeader, std::string_view Separator);
  void CopyToClipBoard(int32_t LeftCol, int32_t TopRow, int32_t RightCol, int32_t BottomRow,
                       bool AddHeader, const char* Separator) {
    CopyToClipBoard(LeftCol, TopRow, RightCol, BottomRow, AddHeader, std::string_view(Separator));
  }
  // UseTabs: as above with TAB. Otherwise each column is padded to one more than its longest
  // stored text (and name, with AddHeader) in the rows copied.
  void CopyToClipBoard(int32_t LeftCol, int32_t TopRow, int32_t RightCol, int32_t BottomRow,
                       bool AddHeader, bool UseTabs);

  // ---- Files ----
  // Replaces the content by the file's lines (Windows-1252). Fields are separated by the
  // delimiter (csvUnknown: the one DetectCSVDelimiter finds in the first line) and may be
  // quoted with '"' (a doubled quote stands for one; a quoted field may span lines). With
  // IncludeColHeaders the first line names the columns. Returns the number of rows read.
  int32_t ImportCSV(const std::string& FName, TCSVDelimiters Delimiter, bool IncludeColHeaders);
  // Writes the values of the block (clamped to the table) as CSV, quoting fields that hold
  // the delimiter, a quote or a line end; with IncludeCommonHeader a first line with the
  // common header, with IncludeColHeaders a line of names. Returns the number of rows written.
  int32_t ExportCSV(const std::string& FName, TCSVDelimiters Delimiter, bool IncludeColHeaders,
                    bool IncludeCommonHeader, int32_t FirstCol, int32_t FirstRow,
                    int32_t LastCol, int32_t LastRow);
  // Each line of the file into Column (0..NrOfColumns) from row FirstRow (at least 1) on,
  // adding rows as needed. Returns the number of lines read.
  int32_t LoadLinesFromFile(int32_t Column, int32_t FirstRow, const std::string& FName);

  // The readers find the first root line with DataID (any id when empty) and read its block;
  // true when a whole block was read, which replaces the content.
  bool ReadFromXMLString(const std::string& InString, const std::string& DataID);
  bool ReadFromXMLStream(TStream& InStream, const std::string& DataID);
  bool ReadFromOpenXMLFile(TTextFile& F, const std::string& DataID);
  bool LoadFromXMLFile(const std::string& FName, const std::string& DataID);
  void WriteToXMLStream(TStream& OutStream, bool CreateHeader, const std::string& DataID) const;
  void WriteToOpenXMLFile(TTextFile& F, bool CreateHeader, const std::string& DataID) const;
  void SaveAsXMLFile(const std::string& FName, const std::string& DataID) const;
  // An HTML table of rows LoR..HiR and columns LoC..HiC (or the columns of ColumnSelection,
  // when it is not empty), texts passed through OnBeforeHTMLExport and written as entities
  // where needed; empty classes are left out.
  void ExportHTMLTable(const std::string& FName, int32_t LoC, int32_t LoR, int32_t HiC,
                       int32_t HiR, std::span<const int32_t> ColumnSelection, int32_t Border,
                       int32_t CellSpacing, int32_t CellPadding, bool IncludeHeader,
                       const std::string& HeadClass, const std::string& CellClass,
                       const std::string& TableClass);

  // The content, the column setup or the common header changed.
  void Changed();

  TNotifyEvent OnChange;
  TBeforeSortExchgEvent OnBeforeSortExchange;
  TBeforeHTMLExportEvent OnBeforeHTMLExport;
  TOnPercentDoneEvent OnPercentDone;

private:
  struct TColumn {
    std::string Name;
    std::string Format;
    TCheckMode Mode = cmNone;
  };
  bool ValidCol(int32_t c) const { return c >= 0 && c <= FNrOfColumns; }
  bool ValidRow(int32_t r) const { return r >= 1 && r <= FNrOfRows; }
  bool IsCheckCol(int32_t c) const { return c >= 1 && c <= FNrOfColumns && FCols[c].Mode != cmNone; }
  std::string Raw(int32_t c, int32_t r) const { return FCells->GetString(c, r); }
  void SetRaw(int32_t c, int32_t r, std::string_view s) { FCells->SetString(c, r, s); }
  void ConnectCells();
  void ResizeColumns(int32_t Count);
  void UpdateProgressStep();
  // Sets the check character of a cell (an empty cell becomes just the character).
  void SetMark(int32_t c, int32_t r, bool Checked);
  bool SkipRow(int32_t r, bool SkipDisabled) const;
  // Reads the block from Source (positioned after the root line) into this store.
  bool ReadBlock(class TXMLSource& Source);
  // The whole file as lines, each ended by CR LF (the header line only with CreateHeader).
  std::string XMLText(bool CreateHeader, const std::string& DataID) const;

  std::unique_ptr<TStringArray> FCells;
  int32_t FNrOfColumns = 1;
  int32_t FNrOfRows = 0;
  // Index 0 unused; 1..NrOfColumns.
  std::vector<TColumn> FCols;
  std::string FCommonHeader = "ZEF Report Listview";
  int32_t FSortCol = -1;
  int32_t FSortColSec = -1;
  bool FSortAscending = true;
  bool FSortToggle = true;
  int32_t FProgressStep = 1;
  bool FQuiet = false;
};

} // namespace zef

// The report list: TRLData, a table of short texts with named columns, column formats and
// check columns, sorting through an indirection, a tag file and CSV/HTML exports; and
// TReportListView, the grid that shows a TRLData with its headers, check boxes, selection
// and a modal row editor.
//
// Contents
//   1. Types
//   2. TRLData: cells, columns and check marks, structure, files
//   3. TReportListView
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

// How a column's cells compare when the list is sorted by it (TRLData::Sort): as text, the
// default, or by the number or the date the text shows.
enum TRLSortKind : uint8_t { rskText, rskNumber, rskDate };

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

// The default text of a column format of type Type (its first letter) whose text after the
// brackets is P, in row Row (see the header comment); empty for other types.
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
  // Negative values become 0; 0 rows leave the one row kept beneath empty. Both setters keep
  // the rows in the order shown (it becomes their stored order).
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
  // rskText for an invalid column; setting one is ignored. New columns sort as text; Clear,
  // reading a tag file and importing CSV give every column rskText, as the kind is not part
  // of the files.
  TRLSortKind ColumnSortKind(int32_t ColNr) const;
  void SetColumnSortKind(int32_t ColNr, TRLSortKind Kind);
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
  // Sorts by column Col, then ColSec (when >= 1); rows with equal keys keep their order. Each
  // key is formed once per row and compared by the column's sort kind:
  //   rskText    the stored text (check character included) as OnBeforeSortExchange gives
  //              it, lower-cased in A to Z, compared byte by byte
  //   rskNumber  the value shown (Elem, without the check character) as OnBeforeSortExchange
  //              gives it, read as AsNumber reads it: blanks around it ignored, "," as "."
  //   rskDate    that value read by the column's date pattern (the text after "d" in a "[d...]"
  //              format, else yyyy-mm-dd) or in the form yyyy-mm-dd hh:nn:ss
  // In number and date columns a cell that shows no number or date (an empty one too) comes
  // after all that do, in ascending and descending sorts alike, and such cells keep their
  // order among themselves. OnPercentDone reports 0, 50 and 100.
  void Sort(int32_t Col, int32_t ColSec, bool Ascending);
  // The rows that are not disabled (row attribute bit 64) before the disabled ones, each group
  // ordered as Sort orders; the sort state (LastSortColumn, ...) stays as it was.
  void SortEnabledState(int32_t SortColumn1, int32_t SortColumn2, bool Ascending);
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
    TRLSortKind SortKind = rskText;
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
  // Orders the rows by Col and ColSec (see Sort), the enabled ones first with EnabledFirst.
  void SortRows(int32_t Col, int32_t ColSec, bool Ascending, bool EnabledFirst);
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

// ---- 3. TReportListView -------------------------------------------------------------------

// Layout. The grid has one fixed row per header line shown (the common header, then the
// column headers) and no fixed column (one with FixedFirstColumn). Grid column g (0-based)
// shows store column ColumnOrder(g + 1); the data rows show the store's rows in its sort
// order (only the rows that passed the filter while one is set). The grid has at least one
// data row, shown empty (with EmptyMessage) when the list has none.
//
// Row flags live in the string array's row attributes: bit 128 selected, 64 disabled, 32
// filtered out; bit 128 of a column attribute marks a selected column.
//
// Cells. The background is ColorBkgdNormal, or ColorBkgdShaded in every other band of
// RowColPattern rows; disabled rows, selected rows and columns and the highlighted row and
// column have their own colours (in that order of precedence, the highlight last).
// OnBeforeRenderCell may change everything. Texts wider than the column are abbreviated with
// "...". Check columns show a box (cmBox) or circle (cmRadio) 4 pixels in from the cell's
// top-left corner, 11 pixels wide, with a tick or dot when checked; the text starts 16
// pixels further right.
//
// Mouse. A click on a column header (5 pixels or more from its edges) sorts by that column:
// ascending on the first click, then alternating. A click within 18 pixels of the left edge
// of a check cell toggles its mark (OnBeforeCheckedChange may change the new state). Row
// selection follows RowSelectMode: 0 none, 1 the clicked row alone, 2 several rows (a plain
// click selects one row, Ctrl+click toggles, Shift+click copies the anchor's state to the rows
// in between; without UseCtrlForMultiSel a plain click toggles).
class TReportListView : public TCustomDrawGrid {
public:
  // Five columns, four rows; Options 31 plus column sizing, row selection and thumb tracking.
  explicit TReportListView(TComponent* AOwner);
  ~TReportListView() override;

  // The store shown (owned by the view).
  TRLData& Data() { return *FData; }
  const TRLData& Data() const { return *FData; }

  // ---- Size and structure ----
  int32_t NrOfColumns() const { return FData->NrOfColumns(); }
  // New columns take the width of the previously last one; the column order becomes the
  // identity and the view scrolls to the top.
  void SetNrOfColumns(int32_t Value);
  int32_t NrOfRows() const { return FData->NrOfRows(); }
  void SetNrOfRows(int32_t Value);
  // Before r, or appended when r is beyond the last row; returns the new row's number. The
  // rows keep the order shown, which becomes their stored order (the list is unsorted).
  int32_t InsertRow(int32_t r);
  int32_t AddRow() { return InsertRow(NrOfRows() + 1); }
  void RemoveRow(int32_t r);
  void RemoveEmptyRows();
  // Returns the new column's number (0 when c is outside 1..NrOfColumns).
  int32_t InsertColumn(int32_t c);
  void RemoveColumn(int32_t c);
  void Clear();
  void Sort(int32_t Col, int32_t ColSec, bool Ascending);
  void UnSort();
  // ColList must be a permutation of 1..NrOfColumns (grid column i shows store column
  // ColList[i - 1]); otherwise false and nothing changes.
  bool SetColumnOrder(std::span<const int32_t> ColList);
  int32_t ColumnOrder(int32_t GridCol) const;
  // Keeps the rows of the store (in logical order) that match FilterExp in one of
  // FilterColumns (all columns when empty) and sorts them by SortColumn (none when < 1). An
  // empty FilterExp shows all rows. OnBeforeFilter is asked for each row.
  void FilterAndSort(const std::string& FilterExp, std::span<const int32_t> FilterColumns,
                     bool IgnoreCase, TFilterMode FilterMode, int32_t SortColumn, bool Ascending);
  // Sorts the enabled rows before the disabled ones, each group by SortColumn1, then
  // SortColumn2, as the store's SortEnabledState does.
  void SortEnabledState(int32_t SortColumn1, int32_t SortColumn2, bool Ascending);
  // Rows shown (the filtered rows while a filter is set).
  int32_t NrOfShownRows() const;
  // The store row shown in data row k (1-based), 0 outside.
  int32_t ShownRow(int32_t k) const;

  // ---- Cells (store columns and rows; each setter repaints) ----
  std::string Elem(int32_t ACol, int32_t ARow) const { return FData->GetElem(ACol, ARow); }
  void SetElem(int32_t ACol, int32_t ARow, std::string_view Value) { FData->SetElem(ACol, ARow, Value); }
  bool ElemChecked(int32_t ACol, int32_t ARow) const { return FData->GetElemChecked(ACol, ARow); }
  void SetElemChecked(int32_t ACol, int32_t ARow, bool Value) { FData->SetElemChecked(ACol, ARow, Value); }
  double AsNumber(int32_t ACol, int32_t ARow) const { return FData->GetAsNumber(ACol, ARow); }
  std::string DefaultValue(int32_t ACol, int32_t ARow) const { return FData->GetCellDefaultValue(ACol, ARow); }
  std::string Header(int32_t ColNr) const { return FData->GetColName(ColNr); }
  void SetHeader(int32_t ColNr, std::string_view Value) { FData->SetColName(ColNr, Value); }
  std::string ColumnFormat(int32_t ColNr) const { return FData->GetColumnFormat(ColNr); }
  void SetColumnFormat(int32_t ColNr, std::string_view Value) { FData->SetColumnFormat(ColNr, Value); }
  TCheckMode ColumnCheckMode(int32_t ColNr) const { return FData->GetColCheckMode(ColNr); }
  void SetColumnCheckMode(int32_t ColNr, TCheckMode Value) { FData->SetColCheckMode(ColNr, Value); }
  // How a header click or Sort compares the column's cells (TRLData::Sort).
  TRLSortKind ColumnSortKind(int32_t ColNr) const { return FData->ColumnSortKind(ColNr); }
  void SetColumnSortKind(int32_t ColNr, TRLSortKind Kind) { FData->SetColumnSortKind(ColNr, Kind); }
  bool IsCheckedColumn(int32_t ColNr) const { return FData->GetCheckedCol(ColNr); }
  // AffectEnabledRowsOnly leaves disabled rows alone.
  void SetAllCheckmarksOfCol(int32_t Column, bool Checked, bool AffectEnabledRowsOnly = false) {
    FData->SetAllCheckmarksOfCol(Column, Checked, AffectEnabledRowsOnly);
  }
  void InvertAllCheckmarksOfCol(int32_t Column, bool AffectEnabledRowsOnly = false) {
    FData->InvertAllCheckmarksOfCol(Column, AffectEnabledRowsOnly);
  }
  void Fill(std::string_view s) { FData->Fill(s); }
  std::string Comment() const { return FData->Comment; }
  void SetComment(const std::string& Value) { FData->Comment = Value; }
  std::string DataID() const { return FData->DataID; }
  void SetDataID(const std::string& Value) { FData->DataID = Value; }
  int32_t LastSortColumn() const { return FData->LastSortColumn(); }
  bool LastSortOrder() const { return FData->LastSortOrder(); }
  int32_t SecondarySortColumn() const { return FData->SecondarySortColumn(); }
  void SetSecondarySortColumn(int32_t Value) { FData->SetSecondarySortColumn(Value); }

  // ---- Per-column settings (store columns) ----
  TAlignment ColumnAlignment(int32_t ColNr) const;
  void SetColumnAlignment(int32_t ColNr, TAlignment Value);
  bool ColumnEditable(int32_t ColNr) const;
  void SetColumnEditable(int32_t ColNr, bool Value);
  bool ColumnIsPwd(int32_t ColNr) const;
  void SetColumnIsPwd(int32_t ColNr, bool Value);
  int32_t GetColWidths(int32_t ColNr) const;
  void SetColWidths(int32_t ColNr, int32_t Value);
  // 10 + the widest stored text of the column (+16 in a check column, +2 italic) and, with
  // IncludeHeader, of its name (+13 in the sort column); 10 for an invalid column.
  int32_t DetermineMaxColWidth(int32_t ColNr, bool IncludeHeader);
  // DetermineMaxColWidth + Addon, at least 4 and at most MaxWidth (when MaxWidth > 0).
  void AutoColWidth(int32_t ColNr, bool IncludeHeader, int32_t Addon, int32_t MaxWidth = 0);
  // The column takes the client width less RightMargin and the other columns (at least 16).
  // Every column is followed by its grid line (GridLineWidth), so the lines count as well:
  // the columns with their lines then fill the client area less RightMargin exactly, and the
  // last column ends inside it instead of under its edge, where the view would have to
  // scroll sideways to show it whole.
  void ExpandColWidth(int32_t ColIx, int32_t RightMargin);
  // Sizes every column but ExpandColumn by AutoColWidth (with MaxWidth), then expands
  // ExpandColumn as ExpandColWidth does, painting once.
  void FitAllColWidths(int32_t ExpandColumn, bool IncludeHeader, int32_t Addon, int32_t MaxWidth,
                       int32_t RightMargin);

  // ---- Selection and enabled rows (store rows and columns) ----
  bool GetRowSelect(int32_t r) const;
  void SetRowSelect(int32_t r, bool Value);
  bool RowSelected(int32_t r) const { return GetRowSelect(r); }
  bool GetColSelect(int32_t c) const;
  void SetColSelect(int32_t c, bool Value);
  bool ColumnSelected(int32_t c) const { return GetColSelect(c); }
  bool GetRowEnabled(int32_t r) const;
  void SetRowEnabled(int32_t r, bool Value);
  bool RowEnabled(int32_t r) const { return GetRowEnabled(r); }
  void SelectRow(int32_t RowNr);
  void DeselectAllRows();
  void SelectAllRows();
  void SelectColumn(int32_t ColNr);
  void DeselectAllColumns();
  void SelectAllColumns();
  void EnableAllRows();
  void DisableAllRows();
  // The first selected row that is not disabled, else 0.
  int32_t FirstSelectedRow() const;
  int32_t FirstSelectedColumn() const;
  int32_t NumSelectedRows() const;
  int32_t NumSelectedColumns() const;
  int32_t NumEnabledRows() const;
  // Selects Row alone and scrolls it to the middle of the view.
  void CenterScrollAndSelect(int32_t Row);

  // ---- Looks ----
  bool AutoAdvance() const { return FAutoAdvance; }
  void SetAutoAdvance(bool Value) { FAutoAdvance = Value; }
  TColor ColorText() const { return FColors[clrText]; }
  void SetColorText(TColor Value) { SetLook(FColors[clrText], Value); }
  TColor ColorBkgdNormal() const { return FColors[clrBkgdNormal]; }
  void SetColorBkgdNormal(TColor Value) { SetLook(FColors[clrBkgdNormal], Value); }
  TColor ColorBkgdShaded() const { return FColors[clrBkgdShaded]; }
  void SetColorBkgdShaded(TColor Value) { SetLook(FColors[clrBkgdShaded], Value); }
  TColor ColorHigh() const { return FColors[clrHigh]; }
  void SetColorHigh(TColor Value) { SetLook(FColors[clrHigh], Value); }
  TColor ColorHighText() const { return FColors[clrHighText]; }
  void SetColorHighText(TColor Value) { SetLook(FColors[clrHighText], Value); }
  TColor ColorSelectedRow() const { return FColors[clrSelRow]; }
  void SetColorSelectedRow(TColor Value) { SetLook(FColors[clrSelRow], Value); }
  TColor ColorSelectedRowText() const { return FColors[clrSelRowText]; }
  void SetColorSelectedRowText(TColor Value) { SetLook(FColors[clrSelRowText], Value); }
  TColor ColorSelectedCol() const { return FColors[clrSelCol]; }
  void SetColorSelectedCol(TColor Value) { SetLook(FColors[clrSelCol], Value); }
  TColor ColorSelectedColText() const { return FColors[clrSelColText]; }
  void SetColorSelectedColText(TColor Value) { SetLook(FColors[clrSelColText], Value); }
  TColor ColorSelectedBoth() const { return FColors[clrSelBoth]; }
  void SetColorSelectedBoth(TColor Value) { SetLook(FColors[clrSelBoth], Value); }
  TColor ColorSelectedBothText() const { return FColors[clrSelBothText]; }
  void SetColorSelectedBothText(TColor Value) { SetLook(FColors[clrSelBothText], Value); }
  TColor ColorDisabledBkgd() const { return FColors[clrDisBkgd]; }
  void SetColorDisabledBkgd(TColor Value) { SetLook(FColors[clrDisBkgd], Value); }
  TColor ColorDisabledText() const { return FColors[clrDisText]; }
  void SetColorDisabledText(TColor Value) { SetLook(FColors[clrDisText], Value); }
  // Also the grid's FixedColor.
  TColor ColorColumnHd() const { return FColors[clrColumnHd]; }
  void SetColorColumnHd(TColor Value);
  TColor ColorColumnHdText() const { return FColors[clrColumnHdText]; }
  void SetColorColumnHdText(TColor Value) { SetLook(FColors[clrColumnHdText], Value); }
  TColor ColorCommonHd() const { return FColors[clrCommonHd]; }
  void SetColorCommonHd(TColor Value) { SetLook(FColors[clrCommonHd], Value); }
  TColor ColorCommonHdText() const { return FColors[clrCommonHdText]; }
  void SetColorCommonHdText(TColor Value) { SetLook(FColors[clrCommonHdText], Value); }
  TColor ColorEmptyMsg() const { return FColors[clrEmptyMsg]; }
  void SetColorEmptyMsg(TColor Value) { SetLook(FColors[clrEmptyMsg], Value); }
  TColor InterRowIndicatorColor() const { return FColors[clrIndicator]; }
  void SetInterRowIndicatorColor(TColor Value) { SetLook(FColors[clrIndicator], Value); }
  int32_t InterRowIndicatorWidth() const { return FIndicatorWidth; }
  void SetInterRowIndicatorWidth(int32_t Value) { SetLook(FIndicatorWidth, Value); }
  // The row whose top edge gets the indicator line (0: none).
  int32_t InterRowIndicatorPos() const { return FIndicatorPos; }
  void SetInterRowIndicatorPos(int32_t Value) { SetLook(FIndicatorPos, Value); }
  // Band height of the shading in rows (0: no shading).
  int32_t RowColPattern() const { return FRowColPattern; }
  void SetRowColPattern(int32_t Value) { SetLook(FRowColPattern, std::max(Value, 0)); }
  int32_t HighLightRow() const { return FHighLightRow; }
  void SetHighLightRow(int32_t Value) { SetLook(FHighLightRow, Value); }
  int32_t HighLightColumn() const { return FHighLightColumn; }
  void SetHighLightColumn(int32_t Value) { SetLook(FHighLightColumn, Value); }
  bool HighLightBold() const { return FHighLightBold; }
  void SetHighLightBold(bool Value) { SetLook(FHighLightBold, Value); }
  // Line feeds separate its lines.
  std::string CommonHeader() const { return FData->CommonHeader(); }
  void SetCommonHeader(const std::string& Value);
  TAlignment CommonHeaderAlignment() const { return FCommonHeaderAlignment; }
  void SetCommonHeaderAlignment(TAlignment Value) { SetLook(FCommonHeaderAlignment, Value); }
  bool CommonHeaderVisible() const { return FCommonHeaderVisible; }
  void SetCommonHeaderVisible(bool Value);
  int32_t CommonHeaderHeight() const { return FCommonHeaderHeight; }
  void SetCommonHeaderHeight(int32_t Value);
  bool ColumnHeadersVisible() const { return FColumnHeadersVisible; }
  void SetColumnHeadersVisible(bool Value);
  int32_t ColumnHeadersHeight() const { return FColumnHeadersHeight; }
  void SetColumnHeadersHeight(int32_t Value);
  // Shown when the list has no rows; "|" separates its lines.
  const std::string& EmptyMessage() const { return FEmptyMessage; }
  void SetEmptyMessage(const std::string& Value);
  // A disabled view draws its texts in clInactiveCaption and takes no input.
  void SetEnabled(bool Value) override;
  bool FixedFirstColumn() const { return FixedCols() == 1; }
  void SetFixedFirstColumn(bool Value);
  int32_t RowSelectMode() const { return FRowSelectMode; }
  void SetRowSelectMode(int32_t Value) { FRowSelectMode = std::clamp(Value, 0, 2); }
  bool ShowEmptyCheckBoxes() const { return FShowEmptyCheckBoxes; }
  void SetShowEmptyCheckBoxes(bool Value) { SetLook(FShowEmptyCheckBoxes, Value); }
  bool CheckMarksReadOnly() const { return FCheckMarksReadOnly; }
  void SetCheckMarksReadOnly(bool Value) { SetLook(FCheckMarksReadOnly, Value); }
  bool SortEnabled() const { return FSortEnabled; }
  void SetSortEnabled(bool Value) { FSortEnabled = Value; }
  bool UseCtrlForMultiSel() const { return FUseCtrlForMultiSel; }
  void SetUseCtrlForMultiSel(bool Value) { FUseCtrlForMultiSel = Value; }
  // Nothing is painted while set; clearing it repaints.
  bool SuppressPaint() const { return FSuppressPaint; }
  void SetSuppressPaint(bool Value);
  // The first store row shown (1-based, clamped) and the first scrolling grid column.
  int32_t TopRow() const { return TCustomGrid::TopRow() - HeadRows() + 1; }
  void SetTopRow(int32_t Value) { TCustomGrid::SetTopRow(Value + HeadRows() - 1); }
  int32_t CountHeadRows() const { return HeadRows(); }
  // The grid's default, keeping the heights of the header rows.
  void SetDefaultRowHeight(int32_t Value);

  // ---- Other ----
  // The store column and row under (X, Y): the row is the store row for data rows, -1 in the
  // column headers, -2 in the common header; both 0 outside the cells.
  TGridCoord MouseCell(int32_t X, int32_t Y) const;
  // The modal row editor of store row Row at (PosLeft, PosTop) with "OK" and "Cancel";
  // returns the modal result (mrOk stores the fields into the row).
  int EditRowEntries(int32_t Row, int32_t PosLeft, int32_t PosTop);
  int EditRowEntries(int32_t Row, int32_t PosLeft, int32_t PosTop, const std::string& Caption,
                     const std::string& OkCaption, const std::string& CancelCaption);
  // Places the fields of Row into ContainerForm (no buttons, no own form); the caller shows
  // the form modally, and StoreRowEntries writes the fields back.
  void EditRowEntries(int32_t Row, TForm& ContainerForm);
  void StoreRowEntries(int32_t Row, TForm& ContainerForm);
  // From another TReportListView: the store, the looks, the per-column settings and the
  // event handlers.
  void Assign(const TPersistent& Source) override;

  void Changed();
  void ChangedSetup();
  void ChangedSelection();
  void CursorKeyAction(uint16_t Key);

  // ---- Input ----
  void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;

  TNotifyEvent OnChange;
  TNotifyEvent OnChangeSetup;
  TNotifyEvent OnSelectedChange;
  TCheckStateChangeEvent OnCheckedChange;
  TCheckStateChangeEvent OnBeforeCheckedChange;
  TRenderCellEvent OnBeforeRenderCell;
  TCursorKeyActionEvent OnCursorKeyAction;
  TRequestEditFormatEvent OnRequestEditFormat;
  TBeforeFilterEvent OnBeforeFilter;
  TReadCellEvent OnReadCell;
  TBeforeSortExchgEvent OnBeforeSortExchange;
  TBeforeHTMLExportEvent OnBeforeHTMLExport;
  TOnPercentDoneEvent OnPercentDone;

protected:
  void DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) override;
  void Paint() override;
  // In-place editing shows the value without the check character; OnGetEditText and
  // OnSetEditText receive the store column and row. A stored edit keeps the cell's mark and
  // is cut to 255 characters.
  std::string GetEditText(int ACol, int ARow) override;
  void SetEditText(int ACol, int ARow, const std::string& Value) override;
  bool CanEditShow() const override;
  void AutoSizeColumn(int ACol) override;

private:
  enum TColorIx : uint8_t {
    clrText, clrBkgdNormal, clrBkgdShaded, clrHigh, clrHighText, clrSelRow, clrSelRowText,
    clrSelCol, clrSelColText, clrSelBoth, clrSelBothText, clrDisBkgd, clrDisText, clrColumnHd,
    clrColumnHdText, clrCommonHd, clrCommonHdText, clrEmptyMsg, clrIndicator, clrCount
  };
  template <class T> void SetLook(T& Field, T Value) {
    if (Field == Value) return;
    Field = Value;
    Invalidate();
  }
  int32_t HeadRows() const { return (FCommonHeaderVisible ? 1 : 0) + (FColumnHeadersVisible ? 1 : 0); }
  // The store column of grid column g, 0 outside.
  int32_t StoreCol(int g) const;
  // The grid column showing store column c, -1 when none.
  int GridCol(int32_t c) const;
  // The store row of grid row k, 0 for header rows and rows beyond the list.
  int32_t StoreRow(int k) const { return ShownRow(k - HeadRows() + 1); }
  uint8_t RowAttrib(int32_t r) const { return FData->Cells().GetRowAttrib(r); }
  void SetRowFlag(int32_t r, uint8_t Bit, bool Value);
  // The grid's size and header rows after a change of the store or the headers.
  void UpdateLayout();
  void ResetColumnSettings(int32_t From);
  void RebuildShownRows();
  void DrawDataCell(int32_t c, int32_t r, int ARow, TRect R, bool Fixed);
  void DrawColumnHeader(int32_t c, const TRect& R);
  void DrawCommonHeader(const TRect& R);
  // Text cut with "..." to fit Limit pixels (its beginning, or first char + "..." + end when
  // right-aligned); unchanged when it fits or Limit is 0 or less.
  std::string Abbreviated(const std::string& Text, int32_t Limit, bool RightAligned) const;
  void HeaderClick(int32_t c);
  void ToggleCheck(int32_t c, int32_t r);
  void SelectByClick(int32_t r, TShiftState Shift);
  void BuildEditor(int32_t Row, TForm& Form, int32_t Top, int32_t& Width);

  std::unique_ptr<TRLData> FData;
  std::vector<TAlignment> FAlign;  // per store column, index 0 unused
  std::vector<uint8_t> FEditable;
  std::vector<uint8_t> FPwd;
  std::vector<int32_t> FOrder;     // per grid column: the store column
  std::vector<int32_t> FShown;     // store rows shown while a filter is set
  bool FFiltered = false;
  TColor FColors[clrCount];
  int32_t FIndicatorWidth = 3;
  int32_t FIndicatorPos = 0;
  int32_t FRowColPattern = 1;
  int32_t FHighLightRow = 0;
  int32_t FHighLightColumn = 0;
  bool FHighLightBold = false;
  TAlignment FCommonHeaderAlignment = taCenter;
  bool FCommonHeaderVisible = false;
  int32_t FCommonHeaderHeight = 20;
  bool FColumnHeadersVisible = true;
  int32_t FColumnHeadersHeight = 20;
  std::string FEmptyMessage;
  int32_t FRowSelectMode = 1;
  bool FShowEmptyCheckBoxes = true;
  bool FCheckMarksReadOnly = false;
  bool FSortEnabled = true;
  bool FUseCtrlForMultiSel = true;
  bool FAutoAdvance = false;
  bool FSuppressPaint = false;
  // Set while the view changes the store itself and updates the grid afterwards.
  bool FHold = false;
  int32_t FAnchorRow = 0;
};

} // namespace zef

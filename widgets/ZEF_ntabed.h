// TNTabEd: a spreadsheet-like grid that edits a table of floating-point numbers held in an
// owned TDataTable (the public field Data): values with a state byte per cell, row and column
// names, row and column attributes, a measurement scale per column and a comment.
//
// Contents
//   1. Types
//   2. TNTabEd: setup, cells and headings, structure, marks, events
//
// Layout. Grid column 0 shows the row names, grid row 0 the column names. With
// AttribRowVisible (the default) grid column 1 is a fixed column with each row's attribute;
// with AttribColVisible grid row 1 is a fixed row with each column's attribute. Data cell
// (c, r), 1-based, is grid cell (c + column offset, r + row offset), the offsets being 1 while
// the attribute column (row) is shown, else 0. A new control has 3 columns and 4 rows of 0.
//
// Cell states (the bits of numerics' dts... constants): 1 not a number (shows "-nan-"),
// 2 empty (shows nothing), 16 locked (cannot be edited), 64 marked A, 128 marked B (text in
// ColorMarkedA, ColorMarkedB, both: ColorMarkedBoth; bold with BoldMarks). Other bits are
// kept as they are. Categorical columns (scale nominal or ordinal) show the identifier of
// their category number (the value rounded to the nearest integer, ties to even: 2.5 is
// category 2), or "<scale name>:<n>" when there is none.
//
// Numbers are shown with FormatData(value, NumWidth, decimal places of the column); the
// decimal places (-1..10, default 3) are kept per column and move with inserted, removed and
// exchanged columns.
//
// Editing. A second click on a data cell, or typing, opens the in-place editor, unless the
// cell is locked or DataReadOnly is set. A numeric cell takes "," or "." as decimal point and
// ignores surrounding blanks; text that is no number sets the not-a-number bit and keeps the
// value. A categorical cell takes an identifier of its column (from a drop-down list) or an
// integer. Editing changes the value and the not-a-number bit only. With AutoAdvance, Return
// moves down (AutoAdvanceDir orVert) or right (orHoriz).
//
// Events. Each Changed... method raises its event, unless SuppressPaint or a bulk operation
// holds the events back. Setters of indexes outside the table do nothing; getters give 0,
// false or empty text there.
//
// Menus and clipboard. A right click on a data cell opens the data menu (marks, Clear, Copy,
// Paste, read-only, extraction of numbers from clipboard text, Select All, the empty flag), on
// a heading the heading menu (edit the name or attribute, decimal places, select, insert or
// delete the column or row), on the top-left cell the comment editor; none of them opens while
// a PopupMenu is assigned or BlockInternalPopup is set. Each command is a public
// PopupMenuClick... method that acts on the selection (data menu) or on the heading cell last
// clicked (heading menu). Copy puts the selection on the clipboard as text, one line per row
// ended by CR LF, a blank before the first cell and a TAB before each further one, a cell that
// is no number as "####": with 1 decimal place " 1.0\t2.0\r\n ####\t4.0\r\n". Paste and
// Extract write from the selection's top-left cell, leave out cells past the table's edge and
// locked cells (and say so through OnPasteIncomplete), and clear the not-a-number flag of the
// cells they give a number. Clear, Paste and Extract do nothing while DataReadOnly is set, and
// leave locked cells as they are.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ZEF_datatable.h"
#include "ZEF_zefbase.h"
#include "controls/edits.h"
#include "controls/grids.h"
#include "controls/menus.h"

namespace zef {

// ---- 1. Types -----------------------------------------------------------------------------

ZEF_DECLARE_EXCEPTION(EZEFNTabedError, EZEFError);

// Called for every data cell (data indexes colix, rowix) before it is drawn; may change the
// text, its colour, the background and the font style.
using TBeforeRenderCellEvent =
    std::function<void(TObject* Sender, int32_t colix, int32_t rowix, std::string& Text,
                       TColor& ColorText, TColor& ColorBakg, TFontStyles& FontStyles)>;
using TOnPercentDoneEvent = std::function<void(TObject* Sender, int32_t PercentDone)>;
// How the fixed cells (headings) look: gdsClassic and gdsThemed raised, as the grid draws
// them; gdsGradient flat, filled from GradientStartColor at the top to GradientEndColor at the
// bottom.
enum TGridDrawingStyle : uint8_t { gdsClassic, gdsThemed, gdsGradient };
// Raised with the menu about to be shown; the handler may change its items.
using TBeforePopupEvent = std::function<void(TObject* Sender, TPopupMenu* PMenu)>;
// Raised after Paste or Extract when cells were left out: PastEdge cells beyond the last
// column or row, Locked cells with the lock bit.
using TPasteIncompleteEvent =
    std::function<void(TObject* Sender, int32_t PastEdge, int32_t Locked)>;
// The cells a mark command of the data menu works on: the selection, every row of the selected
// columns, every column of the selected rows, the whole table.
enum TMarkScope : uint8_t { mscRange, mscColumn, mscRow, mscAll };

// ---- 2. TNTabEd ---------------------------------------------------------------------------

class TNTabEd : public TCustomGrid {
public:
  explicit TNTabEd(TComponent* AOwner);
  ~TNTabEd() override;

  // The table the control edits: its own, or one given by AssignAnotherDataMatrix.
  TDataTable* Data = nullptr;

  // ---- Setup ----
  int32_t NrOfColumns() const { return Data->NrOfColumns(); }
  int32_t NrOfRows() const { return Data->NrOfRows(); }
  // EZEFError when the table refuses the size. New columns take the width and the decimal
  // places of the previously last column.
  void SetNrOfColumns(int32_t Value) { Redimension(Value, NrOfRows()); }
  void SetNrOfRows(int32_t Value) { Redimension(NrOfColumns(), Value); }
  void Redimension(int32_t NrCols, int32_t NrRows);
  bool AttribRowVisible() const { return FColOffset == 1; }
  void SetAttribRowVisible(bool Value);
  bool AttribColVisible() const { return FRowOffset == 1; }
  void SetAttribColVisible(bool Value);
  bool AutoAdvance() const { return FAutoAdvance; }
  void SetAutoAdvance(bool Value) { FAutoAdvance = Value; }
  TOrientation AutoAdvanceDir() const { return FAutoAdvanceDir; }
  void SetAutoAdvanceDir(TOrientation Value) { FAutoAdvanceDir = Value; }
  bool DataReadOnly() const { return FDataReadOnly; }
  // Also closes an open editor.
  void SetDataReadOnly(bool Value);
  // Field width given to FormatData, 1..20 (other values are ignored).
  int32_t NumWidth() const { return FNumWidth; }
  void SetNumWidth(int32_t Value);
  bool ShowCellCursor() const { return FShowCellCursor; }
  void SetShowCellCursor(bool Value);
  bool BoldMarks() const { return FBoldMarks; }
  void SetBoldMarks(bool Value);
  bool BoldSelHeads() const { return FBoldSelHeads; }
  void SetBoldSelHeads(bool Value);
  int32_t NomEditDropDownCount() const { return FNomEditDropDownCount; }
  void SetNomEditDropDownCount(int32_t Value);
  // Control characters are removed.
  std::string Comment() const { return Data->Comment(); }
  void SetComment(const std::string& Value);
  // Sets the grid default, then column 0 to 80 pixels and the attribute column to its width.
  void SetDefaultColWidth(int32_t Value);
  // The first data column (row) shown, clamped to the table.
  int32_t LeftCol() const { return TCustomGrid::LeftCol() - FColOffset; }
  void SetLeftCol(int32_t Value);
  int32_t TopRow() const { return TCustomGrid::TopRow() - FRowOffset; }
  void SetTopRow(int32_t Value);
  // Painting and all change events are skipped while set; clearing it repaints.
  bool SuppressPaint() const { return FSuppressPaint; }
  void SetSuppressPaint(bool Value);

  // ---- Colours ----
  TColor ColorBackground() const { return Color(); }
  void SetColorBackground(TColor Value) { SetColor(Value); }
  TColor ColorFixed() const { return FixedColor(); }
  void SetColorFixed(TColor Value) { SetFixedColor(Value); }
  TColor ColorNormal() const { return FColorNormal; }
  void SetColorNormal(TColor Value) { SetLayoutColor(FColorNormal, Value); }
  TColor ColorSelected() const { return FColorSelected; }
  void SetColorSelected(TColor Value) { SetLayoutColor(FColorSelected, Value); }
  TColor ColorMarkedA() const { return FColorMarkedA; }
  void SetColorMarkedA(TColor Value) { SetLayoutColor(FColorMarkedA, Value); }
  TColor ColorMarkedB() const { return FColorMarkedB; }
  void SetColorMarkedB(TColor Value) { SetLayoutColor(FColorMarkedB, Value); }
  TColor ColorMarkedBoth() const { return FColorMarkedBoth; }
  void SetColorMarkedBoth(TColor Value) { SetLayoutColor(FColorMarkedBoth, Value); }
  TColor ColorRangeSelFG() const { return FColorRangeSelFG; }
  void SetColorRangeSelFG(TColor Value) { SetLayoutColor(FColorRangeSelFG, Value); }
  TColor ColorRangeSelBG() const { return FColorRangeSelBG; }
  void SetColorRangeSelBG(TColor Value) { SetLayoutColor(FColorRangeSelBG, Value); }

  // ---- Looks of the headings ----
  // gdsThemed at first; the gradient runs from white to clBtnFace.
  TGridDrawingStyle DrawingStyle() const { return FDrawingStyle; }
  void SetDrawingStyle(TGridDrawingStyle Value);
  TColor GradientStartColor() const { return FGradientStartColor; }
  void SetGradientStartColor(TColor Value);
  TColor GradientEndColor() const { return FGradientEndColor; }
  void SetGradientEndColor(TColor Value);

  // ---- Cells and headings (data indexes from 1) ----
  double Elem(int32_t ACol, int32_t ARow) const { return Data->GetElem(ACol, ARow); }
  void SetElem(int32_t ACol, int32_t ARow, double Value) { Data->SetElem(ACol, ARow, Value); }
  // Every value (states untouched), without an event.
  void Fill(double Value);
  // Lets the table fill the cells whose state matches StateMask; returns their count.
  int32_t FillMarkedCells(double Value, uint8_t StateMask);
  uint8_t CellState(int32_t ACol, int32_t ARow) const { return Data->GetCellState(ACol, ARow); }
  // Stores the state byte; ChangedCellStates.
  void SetCellState(int32_t ACol, int32_t ARow, uint8_t Value);
  bool IsNumber(int32_t ACol, int32_t ARow) const { return Data->GetIsNumber(ACol, ARow); }
  bool IsEmpty(int32_t ACol, int32_t ARow) const;
  void SetIsEmpty(int32_t ACol, int32_t ARow, bool Value);
  bool ElemMarkedA(int32_t ACol, int32_t ARow) const;
  void SetElemMarkedA(int32_t ACol, int32_t ARow, bool Value);
  bool ElemMarkedB(int32_t ACol, int32_t ARow) const;
  void SetElemMarkedB(int32_t ACol, int32_t ARow, bool Value);
  // Names are cut to 50 characters; ChangedHeading.
  TDTNameStr ColName(int32_t ColNr) const { return Data->GetColName(ColNr); }
  void SetColName(int32_t ColNr, const TDTNameStr& HLine);
  TDTNameStr RowName(int32_t RowNr) const { return Data->GetRowName(RowNr); }
  void SetRowName(int32_t RowNr, const TDTNameStr& HLine);
  // ChangedAttrib.
  uint8_t ColAttrib(int32_t ColNr) const { return Data->GetColAttrib(ColNr); }
  void SetColAttrib(int32_t ColNr, uint8_t Value);
  uint8_t RowAttrib(int32_t RowNr) const { return Data->GetRowAttrib(RowNr); }
  void SetRowAttrib(int32_t RowNr, uint8_t Value);
  // Decimal places of a column: negative values are stored as -1, values above 10 as 10;
  // ChangedLayout. 0 outside the table.
  int8_t Precision(int32_t ColNr) const;
  void SetPrecision(int32_t ColNr, int32_t Dp);
  int8_t GetDecPlaces(int32_t ColNr) const { return Precision(ColNr); }
  void SetDecPlaces(int32_t ColNr, int32_t Dp) { SetPrecision(ColNr, Dp); }
  // The text a data cell shows (before OnBeforeRenderCell).
  std::string CellText(int32_t ACol, int32_t ARow) const;

  // ---- Sizes ----
  // Column widths by data index: Index > 0 a data column, 0 the row names, a negative Index
  // the attribute column (0 while it is hidden; its width is remembered for re-showing).
  // ColWidths reads by the same data index (the grid's own reading by grid column stays
  // reachable as TCustomGrid::ColWidths); RowHeights keeps the grid's row indexes.
  int32_t GetColWidths(int32_t Index) const;
  int32_t ColWidths(int32_t Index) const { return GetColWidths(Index); }
  void SetColWidths(int32_t Index, int32_t Value);
  // Sets the column (data index as above, -1 the attribute column) to its widest text plus
  // 8 + Addon pixels, at least 4, and returns that width. The row-name column is never
  // narrower than "999:9999"; IncludeHeader also measures the column's heading.
  int32_t AutoColWidth(int32_t ColNr, bool IncludeHeader, int32_t Addon);
  // The height of the font's tallest letters + Addon + 2, at least 8, given to row RowNr
  // (> 0 a data row, 0 the column names, negative the attribute row while shown) and
  // returned.
  int32_t AutoRowHeight(int32_t RowNr, int32_t Addon);
  // Each paint sets DefaultRowHeight to AutoRowHeight(-1, 2).
  bool OptimizeRowHeight() const { return FOptimizeRowHeight; }
  void SetOptimizeRowHeight(bool Value);

  // ---- Sorting and table exchange ----
  // The data table sorts within the range (see TDataTable); decimal places move with their
  // columns whenever the column headings move. False when the table sorted nothing.
  bool SortCols(int32_t SortRowIx, bool Ascending, int32_t LowCol, int32_t LowRow, int32_t HighCol,
                int32_t HighRow, bool IncludeHeaders);
  bool SortRows(int32_t SortColIx, bool Ascending, int32_t LowCol, int32_t LowRow, int32_t HighCol,
                int32_t HighRow, bool IncludeHeaders);
  bool SortRowAttributes(bool Ascending, int32_t LowCol, int32_t LowRow, int32_t HighCol,
                         int32_t HighRow);
  bool SortColAttributes(bool Ascending, int32_t LowCol, int32_t LowRow, int32_t HighCol,
                         int32_t HighRow);
  // Names compare by their bytes, or without regard to letter case with IgnoreCase.
  bool SortColNames(bool Ascending, int32_t LowCol, int32_t LowRow, int32_t HighCol,
                    int32_t HighRow) {
    return SortColNames(Ascending, false, LowCol, LowRow, HighCol, HighRow);
  }
  bool SortColNames(bool Ascending, bool IgnoreCase, int32_t LowCol, int32_t LowRow,
                    int32_t HighCol, int32_t HighRow);
  bool SortRowNames(bool Ascending, int32_t LowCol, int32_t LowRow, int32_t HighCol,
                    int32_t HighRow) {
    return SortRowNames(Ascending, false, LowCol, LowRow, HighCol, HighRow);
  }
  bool SortRowNames(bool Ascending, bool IgnoreCase, int32_t LowCol, int32_t LowRow,
                    int32_t HighCol, int32_t HighRow);
  // Makes NewDTab the control's table (the control's own one is freed). The control does not
  // free NewDTab and lets go of it when either of them is destroyed (it then takes a new
  // empty table of its own of the same size).
  void AssignAnotherDataMatrix(TDataTable* NewDTab);
  // Size, cells, headings, scales and comment of ExtTab's table, and its decimal places.
  void CopyContentsFrom(const TNTabEd& ExtTab);
  // The cell states of ExtTab, when its table has the same size (else false, nothing copied).
  bool CopyCellStatesFrom(const TNTabEd& ExtTab);

  // ---- Lookup ----
  // The first column (row) with that name, as the table finds it.
  int32_t FindColIndex(const TDTNameStr& ColID) const { return Data->FindColIndex(ColID); }
  int32_t FindRowIndex(const TDTNameStr& RowID) const { return Data->FindRowIndex(RowID); }

  // ---- Structure ----
  // Ix 1..count+1 (count+1 appends); otherwise nothing happens.
  void InsertRow(int32_t Ix);
  void InsertColumn(int32_t Ix);
  // Ix 1..count while the table has at least two lines; otherwise nothing happens.
  void RemoveRow(int32_t Ix);
  void RemoveColumn(int32_t Ix);
  void MirrorRows();
  void MirrorColumns();
  // Values 0, states 0 except the lock bit, names "C-i" and "R-j", attributes 0, scales
  // undefined, no comment, decimal places 3.
  void Clear();

  // ---- Marks ----
  void InvertCellStates(uint8_t StateMask);
  void ExchangeMarkings();
  void UnMarkAllElems();
  void MarkAllElemsA();
  void MarkAllElemsB();
  bool IfRowMarked(int32_t Row) const;
  bool IfColumnMarked(int32_t Col) const;
  bool IfAnyMarked() const;
  int32_t NrOfMarkedDataA() const { return CountStateBit(dtsMarkA); }
  int32_t NrOfMarkedDataB() const { return CountStateBit(dtsMarkB); }

  // ---- Change notification ----
  void ChangedData();
  void ChangedSetup();
  void ChangedHeading();
  void ChangedAttrib();
  void ChangedLayout();
  void ChangedCellStates();
  void ChangedSelection();

  TNotifyEvent OnChange;
  TNotifyEvent OnChangeSetup;
  TNotifyEvent OnHeadingChanged;
  TNotifyEvent OnAttributeChanged;
  TNotifyEvent OnLayoutChanged;
  TNotifyEvent OnCellStateChanged;
  TNotifyEvent OnSelectionChanged;
  TBeforeRenderCellEvent OnBeforeRenderCell;
  TOnPercentDoneEvent OnPercentDone;

  // ---- Input ----
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
  bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;
  // Asks for the Tab key as well. A font change goes to the canvas and repaints.
  void WndProc(TMessage& Message) override;

  // ==== Menus, editors and clipboard =======================================================

  // No built-in menu and no comment editor open on a right click.
  bool BlockInternalPopup() const { return FBlockInternalPopup; }
  void SetBlockInternalPopup(bool Value) { FBlockInternalPopup = Value; }
  // A right click on the top-left cell opens the comment editor (Return stores, Escape
  // cancels).
  bool CommentEditingAllowed() const { return FCommentEditingAllowed; }
  void SetCommentEditingAllowed(bool Value) { FCommentEditingAllowed = Value; }
  // Copy writes every number as strff(value, 22, -1) (the shortest text that reads back as the
  // same double, right-aligned in 22 characters) instead of with its column's decimal places.
  bool ClipboardUseFullPrec() const { return FClipboardUseFullPrec; }
  void SetClipboardUseFullPrec(bool Value) { FClipboardUseFullPrec = Value; }

  // Bit i-1 enables item i of the data menu (12 items) or of the heading menu (5 items); all
  // bits are set at first. ChangedSetup.
  int32_t PopupDMask() const { return FPopupDMask; }
  void SetPopupDMask(int32_t Value);
  int32_t PopupHMask() const { return FPopupHMask; }
  void SetPopupHMask(int32_t Value);
  // Item captions, cut to 50 characters; out of range the setters do nothing and the getters
  // give "". D: the 12 data menu items; H: the 5 heading menu items (items 3 to 5 are
  // renamed "Select/Insert/Delete Column" or "... Row" whenever the menu opens); M: the 4
  // entries ("Range", "Column", "Row", "All") of both mark submenus; U: those of both unmark
  // submenus (the getters read the type A submenu).
  std::string GetPopupDCaption(int32_t Ix) const;
  void SetPopupDCaption(int32_t Ix, const std::string& Caption);
  std::string GetPopupHCaption(int32_t Ix) const;
  void SetPopupHCaption(int32_t Ix, const std::string& Caption);
  std::string GetPopupMCaption(int32_t Ix) const;
  void SetPopupMCaption(int32_t Ix, const std::string& Caption);
  std::string GetPopupUCaption(int32_t Ix) const;
  void SetPopupUCaption(int32_t Ix, const std::string& Caption);

  // Data menu commands, on the selection.
  // Set (Value) or clear state bit Bit (dtsMarkA or dtsMarkB) of the cells of Scope.
  void PopupMenuClickMark(TMarkScope Scope, uint8_t Bit, bool Value);
  void PopupMenuClickUnmarkAll(TObject* Sender = nullptr);
  // OnClear when assigned (with Sender); else value 0 and state 0 for every selected cell
  // that is not locked.
  void PopupMenuClickClear(TObject* Sender = nullptr);
  // Copies values and states of the selection into the copy buffer and its text onto the
  // clipboard. EZEFNTabedError when the buffer cannot hold the block.
  void PopupMenuClickCopy(TObject* Sender = nullptr);
  // Writes the copy buffer's values and states from the selection's top-left cell on and
  // selects what it covers; OnPaste. Nothing before the first Copy.
  void PopupMenuClickPaste(TObject* Sender = nullptr);
  // Toggles DataReadOnly; ChangedSetup.
  void PopupMenuClickReadOnly(TObject* Sender = nullptr);
  // Reads the numbers of the clipboard text into the table from the selection's top-left cell
  // on: TAB, CR and "," separate numbers, a line feed starts the next row, other text is
  // skipped; numbers take "." as decimal point and may have an exponent ("1.5E-3"). A text
  // that starts like a number but is none ("-x", "1e x", a lone ".") gives nothing. A number
  // beyond the double range becomes +-the largest finite double; every other keeps its value.
  // Only values change (and the not-a-number flag clears); the selection then covers the rows
  // and columns read. OnPaste. Nothing when the clipboard holds no number.
  void PopupMenuClickExtract(TObject* Sender = nullptr);
  void PopupMenuClickSelectAll(TObject* Sender = nullptr);
  // Inverts the empty flag of every selected cell.
  void PopupMenuClickToggleEmpty(TObject* Sender = nullptr);
  // Heading menu commands, on the heading cell of the last click (nothing for a cell of the
  // top-left corner block).
  // Opens the one-line heading editor below the cell with the name or the attribute; Return
  // stores (a name cut to 50 characters; an attribute read as a number, rounded and clamped to
  // 0..255, text that is no number ignored) and raises ChangedHeading; Escape cancels.
  void PopupMenuClickEditHeading(TObject* Sender = nullptr);
  // One decimal place less for the column (after -1 comes 10), then the menu opens again so
  // that the command can be repeated; ChangedLayout.
  void PopupMenuClickPrecision(TObject* Sender = nullptr);
  // Selects the whole column or row.
  void PopupMenuClickSelectLine(TObject* Sender = nullptr);
  // Inserts a column or row named "(...)" in the place of the clicked one.
  void PopupMenuClickInsertLine(TObject* Sender = nullptr);
  // Removes the column or row (as RemoveColumn, RemoveRow).
  void PopupMenuClickDeleteLine(TObject* Sender = nullptr);
  // Whether a Copy has filled the copy buffer.
  bool HasCopy() const { return FHasCopy; }
  // The size of the number block in the clipboard text: NCols the most numbers of a line
  // (lines ended by a line feed), NRows one more than the line feeds after the first number.
  // TAB and CR separate numbers, "," is a decimal point here. False (NCols = NRows = 1) when
  // the clipboard holds no number.
  bool GetClipMatrixSize(int32_t& NCols, int32_t& NRows) const;
  // Whether the heading editor or the comment editor is open.
  bool HeadingEditorOpen() const;
  bool CommentEditorOpen() const;

  TBeforePopupEvent OnBeforePopup;
  // Replaces the built-in Clear command; the Sender is the menu item.
  TNotifyEvent OnClear;
  // After Paste and after Extract.
  TNotifyEvent OnPaste;
  TPasteIncompleteEvent OnPasteIncomplete;

protected:
  void DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) override;
  void Paint() override;
  void TopLeftChanged() override;
  std::string GetEditText(int ACol, int ARow) override;
  void SetEditText(int ACol, int ARow, const std::string& Value) override;
  TEditStyle GetEditStyle(int ACol, int ARow) override;
  TInplaceEdit* CreateEditor() override;
  // A double click on a column border fits the column to its texts and heading.
  void AutoSizeColumn(int ACol) override;

private:
  // Holds the internal suppression flag for a bulk operation.
  class TBulk;

  bool Quiet() const { return FSuppressPaint || FInternalSuppress; }
  bool IsCategorical(int32_t Col) const;
  void AttachTable();
  void DetachTable();
  // Grid counts and decimal places for a table of a new size, then the setup event.
  void AdoptTable(int32_t OldCols);
  // Ends a sort of the table (FSortSwapsDecimals was set before it): repaints, passes Done.
  bool Sorted(bool Done);
  // The table's resize notification: grid counts, widths and decimal places follow.
  void TableResized(int32_t OldCols, int32_t OldRows, int32_t NewCols, int32_t NewRows);
  void SetGridEditing(bool Value);
  // Whether data cell (c, r) of the grid cell at the cursor may be edited.
  bool CursorCellLocked() const;
  void DrawFixedCell(int ACol, int ARow, TRect R);
  // The gradient of a heading cell under gdsGradient.
  void DrawHeadingGradient(const TRect& R);
  void DrawCellCursor();
  void TrackSelection();
  void SetLayoutColor(TColor& Field, TColor Value);
  void SetLayoutFlag(bool& Field, bool Value);
  void SetAllMarks(uint8_t Bits);
  // Sets or clears one state bit of a cell without raising events.
  void SetStateBit(int32_t ACol, int32_t ARow, uint8_t Bit, bool Value);
  int32_t CountStateBit(uint8_t Bit) const;
  // After the wheel scrolled: the cursor text, the selection event and a repaint.
  void WheelScrolled();

  int32_t FColOffset = 1;
  int32_t FRowOffset = 0;
  std::vector<int8_t> FDecPlaces;
  std::unique_ptr<TDataTable> FOwnTable;
  // Set while a sort moves column headings: exchanged columns swap their decimal places.
  bool FSortSwapsDecimals = false;
  bool FAutoAdvance = true;
  TOrientation FAutoAdvanceDir = orVert;
  bool FDataReadOnly = false;
  int32_t FNumWidth = 1;
  bool FShowCellCursor = true;
  bool FBoldMarks = true;
  bool FBoldSelHeads = true;
  int32_t FNomEditDropDownCount = 8;
  int32_t FAttribColWidth = 32;
  bool FOptimizeRowHeight = false;
  bool FSuppressPaint = false;
  bool FInternalSuppress = false;
  TColor FColorNormal = 8192;
  TColor FColorSelected = 4210752;
  TColor FColorMarkedA;
  TColor FColorMarkedB;
  TColor FColorMarkedBoth = 13369531;
  TColor FColorRangeSelFG = 8410412;
  TColor FColorRangeSelBG = 16312544;
  TGridDrawingStyle FDrawingStyle = gdsThemed;
  TColor FGradientStartColor;
  TColor FGradientEndColor;
  TGridCoord FLastDownCell{-1, -1};
  TPoint FLastDownPos{-1, -1};
  TGridCoord FRememberedCell{-1, -1};
  TGridRect FLastSelection{-1, -1, -1, -1};

  // ==== Menus, editors and clipboard =======================================================
  void BuildMenus();
  // The right-click hook of MouseDown: the built-in menu or editor of the cell.
  void RightClicked(TGridCoord Cell, int32_t X, int32_t Y);
  // MouseDown while an editor is open; true when the click was handled here.
  bool MouseDownWithEditorOpen(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
  void OpenDataMenu(int32_t X, int32_t Y);
  void OpenHeadingMenu();
  void OpenCommentEditor();
  void CloseCommentEditor(bool Store);
  void CloseHeadingEditor(bool Store);
  // The top-left cell while the comment editor is open.
  void DrawCommentCaption(const TRect& R);
  void OutlineCell(TGridCoord Cell);
  // The data column (row) of the remembered heading cell, 0 when it is none.
  int32_t HeadingColumn() const;
  int32_t HeadingRow() const;
  void ReportIncomplete(int32_t PastEdge, int32_t Locked);

  bool FBlockInternalPopup = false;
  bool FCommentEditingAllowed = true;
  bool FClipboardUseFullPrec = true;
  int32_t FPopupDMask = -1;
  int32_t FPopupHMask = -1;
  TPopupMenu* FDataMenu = nullptr;    // owned as a component
  TPopupMenu* FHeadingMenu = nullptr; // owned as a component
  // The 12 data menu items, the 4 x 4 entries of the submenus (mark A, mark B, unmark A,
  // unmark B) and the 5 heading menu items; the menus own them.
  std::array<TMenuItem*, 12> FDataItems{};
  std::array<std::array<TMenuItem*, 4>, 4> FMarkItems{};
  std::array<TMenuItem*, 5> FHeadingItems{};
  std::unique_ptr<TDataTable> FCopyBuffer;
  bool FHasCopy = false;
  TEdit* FHeadingEditor = nullptr; // owned as a component, made at first use
  TMemo* FCommentEditor = nullptr; // owned as a component, made at first use
  TGridCoord FEditedHeading{-1, -1};
};

} // namespace zef

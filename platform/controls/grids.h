// The grid family: TCustomGrid (a table of cells with fixed rows and columns, scrolling,
// keyboard navigation, range selection, column and row sizing and in-place editing),
// TCustomDrawGrid/TDrawGrid (cells drawn by an event) and TStringGrid (cells holding text).
//
// Coordinates. Mouse positions and cell rectangles are in the control's own coordinates,
// origin at its outer top-left corner. The cells start inside the border: 2 pixels each side
// with BorderStyle bsSingle and Ctl3D, 1 pixel without Ctl3D, none with bsNone. ClientRect is
// the area inside the border, left of and above the scroll bars that are shown. Each cell is
// followed by its grid line, GridLineWidth pixels right of and below it, so with the defaults
// (Ctl3D border, one fixed column of width 64, line width 1) cell 1 of a row starts at
// x = 2 + 64 + 1 = 67. The fixed rows and columns stay put; the others scroll in whole rows
// and columns (TopRow, LeftCol).
//
// Scale. ColCount and RowCount may be in the tens of millions: widths and heights are kept as a
// default plus the sizes set one by one, and painting, scrolling, navigation, CellRect and
// MouseCoord walk only the cells on screen (and the sizes set one by one between them).
//
// Painting (Paint): the border and scroll bars, then, clipped to the cell area, the grid lines,
// the fixed cells and the data cells. Before each DrawCell the canvas brush is FixedColor
// (fixed cells) or Color (data cells; clHighlight with a clHighlightText font for selected
// cells), and the font is the grid's Font. With DefaultDrawing the grid fills the cell and
// raises the fixed cells (with Ctl3D) before DrawCell. DrawCell's output is not clipped to its
// cell, so a title may span several cells.
//
// Input. Arrows, Page Up/Down, Home/End (first/last column) and Ctrl+Home/End (first/last
// cell) move the current cell and scroll it into view; with goRowSelect, Left and Right scroll
// sideways. Shift with goRangeSelect extends the selection from its anchor, as do Shift+click
// and dragging. With goTabs, Tab and Shift+Tab walk the cells row by row. Each wheel notch
// moves the current row by one. With goColSizing a press within 4 pixels of a column's right
// edge in a fixed row drags that edge (the cursor shows crHSplit there) and a double click
// there sizes the column to its texts (AutoSizeColumn); goRowSizing does the same for rows in
// a fixed column. The scroll bars step by a row (column) and a page; their thumb scrolls
// while it is dragged with goThumbTracking, else when it is released.
//
// In-place editing (goEditing): a second click on the current cell, F2, Return or a typed
// character opens the editor on the current cell (a typed character replaces its text).
// Escape restores the text and closes it; moving to another cell, Return, or EditorMode set to
// false commits and closes it; goAlwaysShowEditor keeps it open. SetEditText runs on commit
// only, and only when the text differs from what GetEditText gave; it never runs after Escape.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "classes/tset.h"
#include "controls/controlpaint.h"
#include "controls/controls.h"
#include "controls/edits.h"
#include "controls/forms.h"

namespace zef {

// A grid operation was given counts that do not fit (more fixed rows than rows ...).
ZEF_DECLARE_EXCEPTION(EInvalidGridOperation, Exception);

// In this order, so that the value 31 is the first five (lines and range selection).
enum TGridOption : uint8_t {
  goFixedVertLine,
  goFixedHorzLine,
  goVertLine,
  goHorzLine,
  goRangeSelect,
  goDrawFocusSelected,
  goRowSizing,
  goColSizing,
  goRowMoving, // (kept for the numbering: rows and columns are not moved by dragging)
  goColMoving,
  goEditing,
  goTabs,
  goRowSelect,
  goAlwaysShowEditor,
  goThumbTracking
};
using TGridOptions = TSet<TGridOption, goThumbTracking + 1>;
// The options whose bits are set in Bits (bit n stands for the n-th option above).
TGridOptions GridOptionsFromInt(uint32_t Bits);

enum TGridDrawStateItem : uint8_t { gdSelected, gdFocused, gdFixed };
using TGridDrawState = TSet<TGridDrawStateItem, gdFixed + 1>;

// How the in-place editor of a cell looks: a plain box, or one with a drop-down pick list.
// (esEllipsis is accepted and edits as esSimple.)
enum TEditStyle : uint8_t { esSimple, esEllipsis, esPickList };

// A cell: column X, row Y.
struct TGridCoord {
  int32_t X = 0;
  int32_t Y = 0;
  friend bool operator==(const TGridCoord&, const TGridCoord&) = default;
};

// A block of cells, columns Left..Right and rows Top..Bottom (inclusive).
struct TGridRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
  friend bool operator==(const TGridRect&, const TGridRect&) = default;
};

class TCustomGrid;

// The sizes of a grid's columns (or rows): a default, and the sizes set one by one, kept in a
// map so that ten million rows cost nothing until one of them is given a size of its own.
class TGridAxis {
public:
  int32_t Count() const { return FCount; }
  // Drops the sizes set for indexes at or beyond Value.
  void SetCount(int32_t Value);
  int32_t DefaultSize() const { return FDefault; }
  // Every size returns to the default.
  void SetDefaultSize(int32_t Value);
  int32_t Size(int32_t Index) const;
  // Returns whether the size changed.
  bool SetSize(int32_t Index, int32_t Value);
  // The pixels of the cells From..To-1, each followed by a line of LineWidth (From <= To).
  int64_t Extent(int32_t From, int32_t To, int32_t LineWidth) const;

private:
  int32_t FCount = 0;
  int32_t FDefault = 0;
  std::map<int32_t, int32_t> FSizes;
};

// The editor a grid opens on its current cell: a border-less edit box over the cell. Up, Down,
// Page Up/Down (and Tab with goTabs) go to the grid, which moves on and so commits; Escape
// cancels; Return goes to the grid's KeyPress. With goAlwaysShowEditor, Left and Right at the
// ends of the text move to the next cell as well.
class TInplaceEdit : public TCustomEdit {
public:
  explicit TInplaceEdit(TComponent* AOwner);

  TCustomGrid* Grid() const { return FGrid; }
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;
  void DoExit() override;
  // Wants all keys, so that Return and Escape edit instead of pressing a form's buttons.
  void WndProc(TMessage& Message) override;

protected:
  friend class TCustomGrid;
  // Places the editor over R (the grid's cell rectangle) and shows it.
  virtual void Move(const TRect& R);
  // Called when the editor opens on a cell of the given style.
  virtual void SetEditStyle(TEditStyle) {}

private:
  TCustomGrid* FGrid = nullptr;
};

// An in-place editor with a drop button at its right (on the grid beside the editor): Alt+Down,
// F4 or a click on the button drops a list of DropDownRows rows filled by OnGetPickListItems;
// a choice sets the text. Cells of another edit style show no button.
class TInplaceEditList : public TInplaceEdit {
public:
  explicit TInplaceEditList(TComponent* AOwner);

  int DropDownRows() const { return FDropDownRows; }
  void SetDropDownRows(int Value) { FDropDownRows = std::max(Value, 1); }
  TEditStyle EditStyle() const { return FEditStyle; }
  // Drops the pick list now (with esPickList).
  virtual void DropDown();
  // The width of the drop button (0 unless the style is esPickList).
  int32_t ButtonWidth() const;

  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  // Hiding the editor hides its button.
  void SetVisible(bool Value) override;

  // Fills the pick list of the cell each time it drops down.
  std::function<void(int ACol, int ARow, std::vector<std::string>& Items)> OnGetPickListItems;

protected:
  // The editor takes the cell but the button's width at its right.
  void Move(const TRect& R) override;
  void SetEditStyle(TEditStyle Value) override;

private:
  int FDropDownRows = 8;
  TEditStyle FEditStyle = esSimple;
  // The drop button (owned by the editor, placed on the grid).
  TGraphicControl* FButton;
};

using TSelectCellEvent = std::function<void(TObject* Sender, int ACol, int ARow, bool& CanSelect)>;
using TGetEditEvent = std::function<void(TObject* Sender, int ACol, int ARow, std::string& Value)>;
using TSetEditEvent =
    std::function<void(TObject* Sender, int ACol, int ARow, const std::string& Value)>;
using TDrawCellEvent = std::function<void(TObject* Sender, int ACol, int ARow, const TRect& Rect,
                                          TGridDrawState State)>;

class TCustomGrid : public TCustomControl {
public:
  // 5 x 5 cells of 64 x 24 pixels, one fixed row and column, line width 1, Options 31,
  // a Ctl3D single border, both scroll bars, Color clWindow, FixedColor clBtnFace.
  explicit TCustomGrid(TComponent* AOwner);
  ~TCustomGrid() override;

  // ---- Cells ----
  // At least 1; fewer columns than fixed columns reduce the fixed columns.
  int ColCount() const { return FCols.Count(); }
  void SetColCount(int Value) { ChangeCount(FCols, FFixedCols, &TGridCoord::X, Value); }
  int RowCount() const { return FRows.Count(); }
  void SetRowCount(int Value) { ChangeCount(FRows, FFixedRows, &TGridCoord::Y, Value); }
  // Fewer than ColCount (RowCount), else EInvalidGridOperation.
  int FixedCols() const { return FFixedCols; }
  void SetFixedCols(int Value) { ChangeFixed(FCols, FFixedCols, &TGridCoord::X, Value); }
  int FixedRows() const { return FFixedRows; }
  void SetFixedRows(int Value) { ChangeFixed(FRows, FFixedRows, &TGridCoord::Y, Value); }
  // Setting a default returns every column (row) to it.
  int32_t DefaultColWidth() const { return FCols.DefaultSize(); }
  void SetDefaultColWidth(int32_t Value) { ChangeDefaultSize(FCols, Value); }
  int32_t DefaultRowHeight() const { return FRows.DefaultSize(); }
  void SetDefaultRowHeight(int32_t Value) { ChangeDefaultSize(FRows, Value); }
  int32_t ColWidths(int Index) const { return FCols.Size(Index); }
  void SetColWidths(int Index, int32_t Value) { ChangeSize(FCols, Index, Value); }
  int32_t RowHeights(int Index) const { return FRows.Size(Index); }
  void SetRowHeights(int Index, int32_t Value) { ChangeSize(FRows, Index, Value); }
  int32_t GridLineWidth() const { return FGridLineWidth; }
  void SetGridLineWidth(int32_t Value);

  // ---- Looks ----
  TGridOptions Options() const { return FOptions; }
  void SetOptions(TGridOptions Value);
  TColor FixedColor() const { return FFixedColor; }
  void SetFixedColor(TColor Value);
  // bsSingle or bsNone.
  TFormBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TFormBorderStyle Value);
  bool Ctl3D() const { return FCtl3D; }
  void SetCtl3D(bool Value);
  TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle Value);
  bool DefaultDrawing() const { return FDefaultDrawing; }
  void SetDefaultDrawing(bool Value);
  // The area inside the border, left of and above the scroll bars shown.
  TRect ClientRect() const override;

  // ---- Position and selection ----
  // The current cell (always a data cell). Setting it selects that cell alone.
  int Col() const { return FCurrent.X; }
  void SetCol(int Value) { FocusCell(Value, FCurrent.Y, true); }
  int Row() const { return FCurrent.Y; }
  void SetRow(int Value) { FocusCell(FCurrent.X, Value, true); }
  // Makes (ACol, ARow) the current cell (clamped to the data cells) if SelectCell allows, and
  // scrolls it into view; with MoveAnchor the selection shrinks to it, else it extends to it.
  void FocusCell(int ACol, int ARow, bool MoveAnchor);
  // The selected block; with goRowSelect it spans all data columns.
  TGridRect Selection() const;
  // The anchor becomes Value's top-left cell, the current cell its bottom-right one.
  void SetSelection(const TGridRect& Value);
  // The first scrollable column (row) shown; clamped so that the last cells fill the view.
  int LeftCol() const { return FTopLeft.X; }
  void SetLeftCol(int Value) { MoveTopLeft(Value, FTopLeft.Y); }
  int TopRow() const { return FTopLeft.Y; }
  void SetTopRow(int Value) { MoveTopLeft(FTopLeft.X, Value); }
  // The scrollable columns (rows) shown in full.
  int VisibleColCount() const;
  int VisibleRowCount() const;

  // ---- Geometry ----
  // The cell without its grid line, cut to the client area: every point of it is in the cell
  // for MouseCoord. An empty rectangle when the cell is not on screen. (DrawCell gets the
  // whole cell, clipped to the client area.)
  TRect CellRect(int ACol, int ARow) const;
  // The cell at (X, Y); -1 in X (Y) outside the columns (rows) shown.
  TGridCoord MouseCoord(int32_t X, int32_t Y) const;
  void MouseToCell(int32_t X, int32_t Y, int& ACol, int& ARow) const;
  // The pixels the cells shown take, at most the client width (height).
  int32_t GridWidth() const;
  int32_t GridHeight() const;

  // ---- Editing ----
  bool EditorMode() const { return FEditorMode; }
  // True opens the editor (with goEditing); false commits and closes it.
  void SetEditorMode(bool Value);
  // The editor (null until it was first opened).
  TInplaceEdit* InplaceEditor() const { return FInplaceEdit; }
  // ---- Input ----
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  // The wheel moves the current row by one (down towards the user), scrolling with it.
  bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
  bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;
  // Answers WM_GETDLGCODE: arrows always, Tab with goTabs, all keys with goEditing; closes
  // the editor when the grid is disabled.
  void WndProc(TMessage& Message) override;
  void DoEnter() override;
  void DoExit() override;
  void MouseLeave() override;

  TNotifyEvent OnTopLeftChanged;
  TSelectCellEvent OnSelectCell;
  TGetEditEvent OnGetEditText;
  TSetEditEvent OnSetEditText;

protected:
  // Draws one cell; the canvas brush and font are set (see the header comment).
  virtual void DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) = 0;
  void Paint() override;
  void Resize() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // Called after TopRow or LeftCol changed; fires OnTopLeftChanged.
  virtual void TopLeftChanged();
  // Whether the cell may become the current cell; fires OnSelectCell.
  virtual bool SelectCell(int ACol, int ARow);
  // The text the editor opens with (OnGetEditText may change it; empty by default).
  virtual std::string GetEditText(int ACol, int ARow);
  // Stores an edit (fires OnSetEditText).
  virtual void SetEditText(int ACol, int ARow, const std::string& Value);
  virtual TEditStyle GetEditStyle(int ACol, int ARow);
  // A new editor for the grid; the grid owns it.
  virtual TInplaceEdit* CreateEditor();
  // Whether the editor may open now (goEditing, no goRowSelect, a data cell).
  virtual bool CanEditShow() const;
  // Sets column ACol to the width of its widest text (GetEditText of the fixed rows and the
  // rows on screen) + 8 pixels. A double click on a column border in a fixed row calls it.
  virtual void AutoSizeColumn(int ACol);
  // The width AutoSizeColumn gives for these texts.
  int32_t MeasureColumn(const std::vector<std::string>& Texts);

  // Opens the editor on the current cell (if CanEditShow); commits and closes it.
  void ShowEditor();
  void HideEditor();
  // Hands the editor's text to SetEditText if it changed since the editor opened.
  void UpdateText();
  // Escape in the editor: the text it opened with comes back and the editor closes.
  void CancelEdit();
  void InvalidateCell(int ACol, int ARow);

private:
  friend class TInplaceEdit;
  friend class TInplaceEditList;
  enum TGridState : uint8_t { gsNormal, gsSelecting, gsColSizing, gsRowSizing, gsScrolling };

  // The setters of columns and rows, given the axis, its fixed count and the coordinate of a
  // cell along it.
  void ChangeCount(TGridAxis& Axis, int& Fixed, int TGridCoord::*Coord, int Value);
  void ChangeFixed(const TGridAxis& Axis, int& Fixed, int TGridCoord::*Coord, int Value);
  void ChangeDefaultSize(TGridAxis& Axis, int32_t Value);
  void ChangeSize(TGridAxis& Axis, int Index, int32_t Value);
  int32_t BorderWidth() const;
  // Scroll bars: which are shown, where, and their positions.
  void UpdateScrollBars();
  void OnScrollBar(TScrollBarKind Kind, TScrollCode Code, int32_t Pos);
  // The largest LeftCol (TopRow) that still fills the view.
  int MaxTopLeft(const TGridAxis& Axis, int Fixed, int32_t Space) const;
  // Pixels for scrollable cells along an axis: the client extent minus the fixed cells.
  int32_t ScrollSpace(const TGridAxis& Axis, int Fixed, int32_t ClientExtent) const;
  // The scrollable cells shown in full from First on.
  int FullyVisible(const TGridAxis& Axis, int First, int32_t Space) const;
  // The start of cell Index along an axis (relative to the client origin), or -1 if it is a
  // scrollable cell before the first shown.
  int64_t CellStart(const TGridAxis& Axis, int Fixed, int First, int Index) const;
  // The cell along an axis at Pos (control coordinates), or -1; a line counts to its cell.
  int CellAt(const TGridAxis& Axis, int Fixed, int First, int32_t Pos, int32_t ClientStart,
             int32_t ClientEnd) const;
  // A cell shown along one axis: its index and its start in control coordinates.
  struct TShownCell {
    int Index;
    int32_t Start;
  };
  // The cells shown between ClientStart and ClientEnd, fixed ones first.
  std::vector<TShownCell> ShownCells(const TGridAxis& Axis, int Fixed, int First,
                                     int32_t ClientStart, int32_t ClientEnd) const;
  void MoveTopLeft(int ALeft, int ATop);
  void ScrollIntoView(TGridCoord Cell);
  void MoveCurrent(TGridCoord Cell, bool MoveAnchor, bool Show);
  // The column (row) whose right (bottom) border lies within 4 pixels of X (Y) in a fixed row
  // (column), or -1.
  int SizingCol(int32_t X, int32_t Y) const;
  // The cell along an axis whose end lies within 4 pixels of Pos, or -1.
  int SizingBorder(const TGridAxis& Axis, int Fixed, int First, int32_t Pos, int32_t ClientStart,
                   int32_t ClientEnd) const;
  int SizingRow(int32_t X, int32_t Y) const;
  void UpdateSizingCursor(int32_t X, int32_t Y);
  void PaintLines(TCanvas& C, const std::vector<TShownCell>& Cols,
                  const std::vector<TShownCell>& Rows);
  void PaintCell(TCanvas& C, int ACol, int ARow, const TRect& R, TGridDrawState State);
  // Moves the open editor to its cell (hides it while the cell is scrolled away).
  void PlaceEditor();

  TGridAxis FCols;
  TGridAxis FRows;
  int FFixedCols = 1;
  int FFixedRows = 1;
  int32_t FGridLineWidth = 1;
  TGridOptions FOptions;
  TColor FFixedColor;
  TFormBorderStyle FBorderStyle = bsSingle;
  bool FCtl3D = true;
  TScrollStyle FScrollBars = ssBoth;
  bool FDefaultDrawing = true;
  TGridCoord FCurrent{1, 1};
  TGridCoord FAnchor{1, 1};
  TGridCoord FTopLeft{1, 1};
  TScrollBarArea FHorzBar{sbHorizontal};
  TScrollBarArea FVertBar{sbVertical};
  bool FHorzShown = false;
  bool FVertShown = false;
  TGridState FState = gsNormal;
  TScrollBarArea* FTrackedBar = nullptr;
  int FSizingIndex = -1;
  int32_t FSizingOffset = 0;
  bool FSizeCursorShown = false;
  int32_t FSavedCursor = 0;
  // The editor, its cell and the text it opened with.
  TInplaceEdit* FInplaceEdit = nullptr;
  bool FEditorMode = false;
  TGridCoord FEditCell{-1, -1};
  std::string FEditOriginal;
};

// A grid whose cells are drawn by OnDrawCell.
class TCustomDrawGrid : public TCustomGrid {
public:
  using TCustomGrid::TCustomGrid;
  TDrawCellEvent OnDrawCell;

protected:
  void DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) override;
};

class TDrawGrid : public TCustomDrawGrid {
public:
  using TCustomDrawGrid::TCustomDrawGrid;
};

// A draw grid whose cells hold text, drawn at (Left + 2, Top + 2) within the cell and edited
// in place. Only the cells given text take memory.
class TStringGrid : public TDrawGrid {
public:
  using TDrawGrid::TDrawGrid;

  std::string Cells(int ACol, int ARow) const;
  void SetCells(int ACol, int ARow, const std::string& Value);

protected:
  void DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) override;
  std::string GetEditText(int ACol, int ARow) override;
  void SetEditText(int ACol, int ARow, const std::string& Value) override;
  // Measures every text of the column.
  void AutoSizeColumn(int ACol) override;

private:
  static uint64_t Key(int ACol, int ARow) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(ARow)) << 32) | static_cast<uint32_t>(ACol);
  }
  std::unordered_map<uint64_t, std::string> FCells;
};

} // namespace zef

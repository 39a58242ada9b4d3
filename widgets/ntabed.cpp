// TNTabEd: setup, cells and headings, structure, marks and change events.
#include <algorithm>
#include <cmath>

#include "ZEF_ntabed.h"
#include "ZEF_stringl.h"
#include "graphics/canvas.h"
#include "ntabed_internal.h"

namespace zef {

TNTabEd::TNTabEd(TComponent* AOwner)
    : TCustomGrid(AOwner),
      FColorMarkedA(clRed),
      FColorMarkedB(clBlue),
      FGradientStartColor(clWhite),
      FGradientEndColor(clBtnFace) {
  // FInternalSuppress stays set for the whole setup and is cleared on the constructor's last line.
  FInternalSuppress = true;
  // At least three grid columns: row names, the attribute column and one data column.
  SetColCount(std::max(ColCount(), 3));
  SetFixedCols(2);
  SetFixedRows(1);
  TCustomGrid::SetColWidths(1, FAttribColWidth);
  TCustomGrid::SetColWidths(0, 80);
  try {
    // The owned table matches the grid, leaving out the two fixed columns and the fixed row.
    FOwnTable = std::make_unique<TDataTable>(ColCount() - 2, RowCount() - 1);
  } catch (const std::bad_alloc&) {
    // A failed allocation becomes an EZEFNTabedError that names the component.
    throw EZEFNTabedError("Component \"" + Name() +
                          "\": failed to initialize table editor (out of memory)");
  }
  // Data always points at the table in use: the owned one, or one handed in through
  // AssignAnotherDataMatrix.
  Data = FOwnTable.get();
  Data->Fill(0);
  // FDecPlaces holds one entry per data column, 3 by default. TableResized, InsertColumn,
  // RemoveColumn, MirrorColumns and the sort exchange keep its length and order in step with the
  // columns.
  FDecPlaces.assign(static_cast<std::size_t>(Data->NrOfColumns()), 3);
  // AttachTable needs Data already set.
  AttachTable();
  BuildMenus();
  SetColor(clWindow);
  SetFixedColor(clBtnFace);
  FInternalSuppress = false;
}

TNTabEd::~TNTabEd() {
  // An owned table dies with FOwnTable. An outside one outlives the control, so its callbacks,
  // which capture this, are removed first.
  if (!FOwnTable) DetachTable();
}

void TNTabEd::DetachTable() {
  Data->OnChange = nullptr;
  Data->OnChangeSetup = nullptr;
  Data->OnPercentDone = nullptr;
  Data->OnResize = nullptr;
  Data->OnSortExchange = nullptr;
  Data->RemoveFreeNotification(this);
}

void TNTabEd::AttachTable() {
  // Every callback set here captures this, so DetachTable must clear them before the control or
  // the binding goes away.
  Data->OnChange = [this](TObject*) {
    ChangedData();
    if (!Quiet()) Invalidate();
  };
  Data->OnChangeSetup = [this](TObject*) {
    ChangedSetup();
    if (!Quiet()) Invalidate();
  };
  Data->OnPercentDone = [this](TObject*, int32_t Percent) {
    if (OnPercentDone) OnPercentDone(this, Percent);
  };
  Data->OnResize = [this](TObject*, int32_t OldCols, int32_t OldRows, int32_t NewCols,
                          int32_t NewRows) { TableResized(OldCols, OldRows, NewCols, NewRows); };
  // Exchanged columns take their decimal places with them.
  Data->OnSortExchange = [this](TObject*, uint8_t What, int32_t Ix1, int32_t Ix2, int32_t,
                                int32_t) {
    // Decimals are swapped only for column exchanges (What == 1) while FSortSwapsDecimals is set.
    // Indices are 1-based, and any out of range are ignored.
    if (FSortSwapsDecimals && What == 1 && Ix1 >= 1 && Ix2 >= 1 && Ix1 <= NrOfColumns() &&
        Ix2 <= NrOfColumns())
      std::swap(FDecPlaces[static_cast<std::size_t>(Ix1 - 1)],
                FDecPlaces[static_cast<std::size_t>(Ix2 - 1)]);
  };
}

// ---------------------------------------------------------------------------------- events

void TNTabEd::ChangedData() {
  // Each Changed method raises its event only when Quiet() is false and a handler is set.
  if (!Quiet() && OnChange) OnChange(this);
}
void TNTabEd::ChangedSetup() {
  if (!Quiet() && OnChangeSetup) OnChangeSetup(this);
}
void TNTabEd::ChangedHeading() {
  if (!Quiet() && OnHeadingChanged) OnHeadingChanged(this);
}
void TNTabEd::ChangedAttrib() {
  if (!Quiet() && OnAttributeChanged) OnAttributeChanged(this);
}
void TNTabEd::ChangedLayout() {
  if (!Quiet() && OnLayoutChanged) OnLayoutChanged(this);
}
void TNTabEd::ChangedCellStates() {
  if (!Quiet() && OnCellStateChanged) OnCellStateChanged(this);
}
void TNTabEd::ChangedSelection() {
  if (!Quiet() && OnSelectionChanged) OnSelectionChanged(this);
}

// ----------------------------------------------------------------------------------- setup

void TNTabEd::TableResized(int32_t, int32_t, int32_t NewCols, int32_t NewRows) {
  TBulk Hold(*this);
  // The table calls this after changing size; the old sizes are not used. New grid columns copy
  // the width of the old last column, read before SetColCount.
  const int32_t LastWidth = TCustomGrid::ColWidths(ColCount() - 1);
  const int OldGridCols = ColCount();
  // Each grid count is the data count plus the heading column or row plus the attribute offset.
  SetColCount(NewCols + FColOffset + 1);
  SetRowCount(NewRows + FRowOffset + 1);
  for (int C = OldGridCols; C < ColCount(); ++C) TCustomGrid::SetColWidths(C, LastWidth);
  // New columns copy the last column's decimal places, or 3 if there were none, and shrinking
  // drops entries from the end. Example: [2, 4, 1] grown to five columns becomes [2, 4, 1, 1, 1].
  const int8_t LastDp = FDecPlaces.empty() ? int8_t{3} : FDecPlaces.back();
  try {
    FDecPlaces.resize(static_cast<std::size_t>(NewCols), LastDp);
  } catch (const std::bad_alloc&) {
    throw EZEFNTabedError("Component \"" + Name() + "\": not enough memory on heap");
  }
}

void TNTabEd::Redimension(int32_t NrCols, int32_t NrRows) {
  // Room for the decimal places first, so that a failure leaves the table as it was and the
  // table's resize notification cannot fail half-way.
  try {
    FDecPlaces.reserve(static_cast<std::size_t>(std::max(NrCols, 1)));
  } catch (const std::bad_alloc&) {
    throw EZEFNTabedError("Component \"" + Name() + "\": not enough memory on heap");
  }
  {
    TBulk Hold(*this);
    // Data->Resize calls back into TableResized, which adjusts the grid and FDecPlaces. On refusal
    // EZEFError is thrown, and the guard is released as it unwinds.
    if (!Data->Resize(NrCols, NrRows))
      throw EZEFError("Component \"" + Name() + "\": the table cannot be resized to " +
                      std::to_string(NrCols) + " x " + std::to_string(NrRows) + " cells");
  }
  // This runs after the guard is released, so the event reaches handlers.
  ChangedSetup();
  Invalidate();
}

void TNTabEd::SetAttribRowVisible(bool Value) {
  if (Value == AttribRowVisible()) return;
  const int OldCount = ColCount();
  // Widths are saved before the counts change, so every data column keeps its width through the
  // shift.
  std::vector<int32_t> Widths(static_cast<std::size_t>(OldCount));
  for (int C = 0; C < OldCount; ++C)
    Widths[static_cast<std::size_t>(C)] = TCustomGrid::ColWidths(C);
  {
    TBulk Hold(*this);
    // Showing inserts grid column 1 at FAttribColWidth and moves every later width one place to
    // the right.
    if (Value) {
      FColOffset = 1;
      SetColCount(OldCount + 1);
      SetFixedCols(2);
      TCustomGrid::SetColWidths(0, Widths[0]);
      TCustomGrid::SetColWidths(1, FAttribColWidth);
      for (int C = 1; C < OldCount; ++C)
        TCustomGrid::SetColWidths(C + 1, Widths[static_cast<std::size_t>(C)]);
    } else {
      FColOffset = 0;
      SetFixedCols(1);
      // Hiding moves the widths left before the last column is dropped, so no data width is lost.
      // Example: [80, 40, 50, 60] becomes [80, 50, 60].
      for (int C = 2; C < OldCount; ++C)
        TCustomGrid::SetColWidths(C - 1, Widths[static_cast<std::size_t>(C)]);
      SetColCount(OldCount - 1);
    }
  }
  ChangedLayout();
  Invalidate();
}

void TNTabEd::SetAttribColVisible(bool Value) {
  if (Value == AttribColVisible()) return;
  const int OldCount = RowCount();
  std::vector<int32_t> Heights(static_cast<std::size_t>(OldCount));
  // This is the same shift as in SetAttribRowVisible, applied to rows: the attribute row is grid
  // row 1, and FRowOffset moves the data rows down by one.
  for (int R = 0; R < OldCount; ++R) Heights[static_cast<std::size_t>(R)] = RowHeights(R);
  {
    TBulk Hold(*this);
    if (Value) {
      FRowOffset = 1;
      SetRowCount(OldCount + 1);
      SetFixedRows(2);
      // The new attribute row takes the height of the heading row.
      SetRowHeights(1, Heights[0]);
      for (int R = 1; R < OldCount; ++R) SetRowHeights(R + 1, Heights[static_cast<std::size_t>(R)]);
    } else {
      FRowOffset = 0;
      SetFixedRows(1);
      for (int R = 2; R < OldCount; ++R) SetRowHeights(R - 1, Heights[static_cast<std::size_t>(R)]);
      SetRowCount(OldCount - 1);
    }
  }
  ChangedLayout();
  Invalidate();
}

void TNTabEd::SetDataReadOnly(bool Value) {
  FDataReadOnly = Value;
  // Turning read-only off does not switch grid editing back on.
  if (Value) {
    HideEditor();
    SetGridEditing(false);
  }
}

void TNTabEd::SetNumWidth(int32_t Value) {
  // Values outside 1 to 20 are ignored, but the layout event still fires.
  if (Value >= 1 && Value <= 20) FNumWidth = Value;
  ChangedLayout();
  Invalidate();
}

void TNTabEd::SetLayoutFlag(bool& Field, bool Value) {
  Field = Value;
  ChangedLayout();
  Invalidate();
}

void TNTabEd::SetLayoutColor(TColor& Field, TColor Value) {
  Field = Value;
  ChangedLayout();
  Invalidate();
}

void TNTabEd::SetShowCellCursor(bool Value) {
  FShowCellCursor = Value;
  Invalidate();
}
void TNTabEd::SetBoldMarks(bool Value) { SetLayoutFlag(FBoldMarks, Value); }
void TNTabEd::SetBoldSelHeads(bool Value) { SetLayoutFlag(FBoldSelHeads, Value); }

void TNTabEd::SetNomEditDropDownCount(int32_t Value) {
  FNomEditDropDownCount = Value;
  // The change reaches the current editor at once only when that editor is a drop-down list.
  if (auto* E = dynamic_cast<TInplaceEditList*>(InplaceEditor())) E->SetDropDownRows(Value);
}

void TNTabEd::SetComment(const std::string& Value) {
  {
    TBulk Hold(*this); // the table's own change notification would raise ChangedData twice
    // Control characters are removed before storing.
    Data->SetFComment(RemoveControlChars(Value));
  }
  ChangedData();
}

void TNTabEd::SetDefaultColWidth(int32_t Value) {
  TCustomGrid::SetDefaultColWidth(Value);
  // Column 0 and the attribute column get their own widths back after the new default is applied.
  TCustomGrid::SetColWidths(0, 80);
  if (AttribRowVisible()) TCustomGrid::SetColWidths(1, FAttribColWidth);
  ChangedLayout();
}

void TNTabEd::SetLeftCol(int32_t Value) {
  // Value is a data column number, clamped to 1..NrOfColumns and then shifted by FColOffset to its
  // grid column.
  TCustomGrid::SetLeftCol(std::clamp(Value, 1, NrOfColumns()) + FColOffset);
}

void TNTabEd::SetTopRow(int32_t Value) {
  TCustomGrid::SetTopRow(std::clamp(Value, 1, NrOfRows()) + FRowOffset);
  Invalidate();
}

void TNTabEd::SetSuppressPaint(bool Value) {
  if (Value == FSuppressPaint) return;
  FSuppressPaint = Value;
  if (!Value) Invalidate();
}

// ---------------------------------------------------------------------- cells and headings

bool TNTabEd::IsCategorical(int32_t Col) const {
  const TMeasScaleType T = Data->GetMScaleType(Col);
  // Nominal and ordinal columns count as categorical.
  return T == mstNominal || T == mstOrdinal;
}

void TNTabEd::Fill(double Value) {
  TBulk Hold(*this);
  Data->Fill(Value);
  Invalidate();
}

int32_t TNTabEd::FillMarkedCells(double Value, uint8_t StateMask) {
  int32_t N;
  {
    TBulk Hold(*this);
    N = Data->FillMarkedCells(Value, StateMask);
  }
  Invalidate();
  return N;
}

void TNTabEd::SetCellState(int32_t ACol, int32_t ARow, uint8_t Value) {
  Data->SetCellState(ACol, ARow, Value);
  ChangedCellStates();
}

bool TNTabEd::IsEmpty(int32_t ACol, int32_t ARow) const {
  return (CellState(ACol, ARow) & dtsEmpty) != 0;
}

void TNTabEd::SetIsEmpty(int32_t ACol, int32_t ARow, bool Value) {
  SetStateBit(ACol, ARow, dtsEmpty, Value);
  ChangedCellStates();
}

void TNTabEd::SetStateBit(int32_t ACol, int32_t ARow, uint8_t Bit, bool Value) {
  // The state is read before the guard. Only Bit changes and the other bits are kept; callers
  // raise their event after the guard ends.
  const uint8_t S = CellState(ACol, ARow);
  TBulk Hold(*this);
  Data->SetCellState(ACol, ARow, static_cast<uint8_t>(Value ? S | Bit : S & ~Bit));
}

bool TNTabEd::ElemMarkedA(int32_t ACol, int32_t ARow) const {
  return (CellState(ACol, ARow) & dtsMarkA) != 0;
}
bool TNTabEd::ElemMarkedB(int32_t ACol, int32_t ARow) const {
  return (CellState(ACol, ARow) & dtsMarkB) != 0;
}

void TNTabEd::SetElemMarkedA(int32_t ACol, int32_t ARow, bool Value) {
  SetStateBit(ACol, ARow, dtsMarkA, Value);
  Invalidate();
  ChangedCellStates();
}

void TNTabEd::SetElemMarkedB(int32_t ACol, int32_t ARow, bool Value) {
  SetStateBit(ACol, ARow, dtsMarkB, Value);
  Invalidate();
  ChangedCellStates();
}

void TNTabEd::SetColName(int32_t ColNr, const TDTNameStr& HLine) {
  // A column number out of range is ignored, and no event fires.
  if (ColNr < 1 || ColNr > NrOfColumns()) return;
  {
    TBulk Hold(*this);
    Data->SetColName(ColNr, HLine);
  }
  ChangedHeading();
  Invalidate();
}

void TNTabEd::SetRowName(int32_t RowNr, const TDTNameStr& HLine) {
  if (RowNr < 1 || RowNr > NrOfRows()) return;
  {
    TBulk Hold(*this);
    Data->SetRowName(RowNr, HLine);
  }
  ChangedHeading();
  Invalidate();
}

void TNTabEd::SetColAttrib(int32_t ColNr, uint8_t Value) {
  if (ColNr < 1 || ColNr > NrOfColumns()) return;
  {
    TBulk Hold(*this);
    Data->SetColAttrib(ColNr, Value);
  }
  Invalidate();
  ChangedAttrib();
}

void TNTabEd::SetRowAttrib(int32_t RowNr, uint8_t Value) {
  if (RowNr < 1 || RowNr > NrOfRows()) return;
  {
    TBulk Hold(*this);
    Data->SetRowAttrib(RowNr, Value);
  }
  Invalidate();
  ChangedAttrib();
}

int8_t TNTabEd::Precision(int32_t ColNr) const {
  // A column out of range reports 0 decimal places.
  if (ColNr < 1 || ColNr > NrOfColumns()) return 0;
  return FDecPlaces[static_cast<std::size_t>(ColNr - 1)];
}

void TNTabEd::SetPrecision(int32_t ColNr, int32_t Dp) {
  if (ColNr < 1 || ColNr > NrOfColumns()) return;
  // The stored value is clamped to -1..10.
  FDecPlaces[static_cast<std::size_t>(ColNr - 1)] = static_cast<int8_t>(std::clamp(Dp, -1, 10));
  Invalidate();
  ChangedLayout();
}

std::string TNTabEd::CellText(int32_t ACol, int32_t ARow) const {
  // Empty wins over not-a-number, which wins over the value. A categorical column shows the
  // nominal ID for category numbers 1 to MaxNominalIDs, and otherwise the scale type's name, a
  // colon and the number.
  const uint8_t S = CellState(ACol, ARow);
  if (S & dtsEmpty) return "";
  if (S & dtsNotANumber) return "-nan-";
  const double V = Elem(ACol, ARow);
  if (IsCategorical(ACol)) {
    const int64_t N = CategoryNumber(V);
    if (N >= 1 && N <= MaxNominalIDs) {
      std::string ID = Data->GetNominalID(ACol, static_cast<int32_t>(N));
      if (!ID.empty()) return ID;
    }
    return std::string(MScaleTypeNames[Data->GetMScaleType(ACol)]) + ":" + std::to_string(N);
  }
  // A number is formatted at FNumWidth characters with the column's precision.
  return FormatData(V, FNumWidth, Precision(ACol));
}

// ------------------------------------------------------------------ sorting and exchange

bool TNTabEd::Sorted(bool Done) {
  // Clears FSortSwapsDecimals once the sort has finished, so exchanges outside a sort leave the
  // decimals alone, and passes the sort's result back.
  FSortSwapsDecimals = false;
  Invalidate();
  return Done;
}

bool TNTabEd::SortCols(int32_t SortRowIx, bool Ascending, int32_t LowCol, int32_t LowRow,
                       int32_t HighCol, int32_t HighRow, bool IncludeHeaders) {
  // Columns carry their decimals only when the headers move with them.
  FSortSwapsDecimals = IncludeHeaders;
  return Sorted(
      Data->SortCols(SortRowIx, Ascending, LowCol, LowRow, HighCol, HighRow, IncludeHeaders));
}

bool TNTabEd::SortRows(int32_t SortColIx, bool Ascending, int32_t LowCol, int32_t LowRow,
                       int32_t HighCol, int32_t HighRow, bool IncludeHeaders) {
  // A row sort never moves columns, so the decimals stay put.
  FSortSwapsDecimals = false;
  return Sorted(
      Data->SortRows(SortColIx, Ascending, LowCol, LowRow, HighCol, HighRow, IncludeHeaders));
}

bool TNTabEd::SortRowAttributes(bool Ascending, int32_t LowCol, int32_t LowRow, int32_t HighCol,
                                int32_t HighRow) {
  FSortSwapsDecimals = false;
  return Sorted(Data->SortRowAttributes(Ascending, LowCol, LowRow, HighCol, HighRow));
}

bool TNTabEd::SortColAttributes(bool Ascending, int32_t LowCol, int32_t LowRow, int32_t HighCol,
                                int32_t HighRow) {
  // Attribute sorts move whole columns, so the decimals go with them.
  FSortSwapsDecimals = true;
  return Sorted(Data->SortColAttributes(Ascending, LowCol, LowRow, HighCol, HighRow));
}

bool TNTabEd::SortColNames(bool Ascending, bool IgnoreCase, int32_t LowCol, int32_t LowRow,
                           int32_t HighCol, int32_t HighRow) {
  // Name sorts move whole columns, so the decimals go with them.
  FSortSwapsDecimals = true;
  return Sorted(Data->SortColNames(Ascending, IgnoreCase, LowCol, LowRow, HighCol, HighRow));
}

bool TNTabEd::SortRowNames(bool Ascending, bool IgnoreCase, int32_t LowCol, int32_t LowRow,
                           int32_t HighCol, int32_t HighRow) {
  FSortSwapsDecimals = false;
  return Sorted(Data->SortRowNames(Ascending, IgnoreCase, LowCol, LowRow, HighCol, HighRow));
}

void TNTabEd::AssignAnotherDataMatrix(TDataTable* NewDTab) {
  // A null table or the current one does nothing.
  if (!NewDTab || NewDTab == Data) return;
  HideEditor();
  // The old column count is kept for TableResized once the switch is made.
  const int32_t OldCols = NrOfColumns();
  // The owned table is destroyed, while an outside one is only detached.
  if (FOwnTable)
    FOwnTable.reset();
  else
    DetachTable();
  Data = NewDTab;
  AttachTable();
  // An outside table that goes away first leaves the control a new table of its own.
  Data->FreeNotification(this, [this](TObject*) {
    // Cols and Rows are read from the departing table before it is detached. The replacement is a
    // fresh owned table of that size.
    const int32_t Cols = NrOfColumns(), Rows = NrOfRows();
    DetachTable();
    FOwnTable = std::make_unique<TDataTable>(Cols, Rows);
    Data = FOwnTable.get();
    AttachTable();
    Invalidate();
  });
  AdoptTable(OldCols);
}

void TNTabEd::AdoptTable(int32_t OldCols) {
  // Fits the grid counts, widths and decimal places to the table in use, then raises the setup and
  // data events.
  TableResized(OldCols, 0, NrOfColumns(), NrOfRows());
  ChangedSetup();
  ChangedData();
  Invalidate();
}

void TNTabEd::CopyContentsFrom(const TNTabEd& ExtTab) {
  // Copying a control onto itself is skipped.
  if (&ExtTab == this) return;
  {
    TBulk Hold(*this);
    Data->CopyFrom(*ExtTab.Data);
    // The decimals travel with the data, so the columns format as in the source.
    FDecPlaces = ExtTab.FDecPlaces;
  }
  AdoptTable(NrOfColumns());
}

bool TNTabEd::CopyCellStatesFrom(const TNTabEd& ExtTab) {
  // The sizes must match; otherwise nothing changes and false is returned.
  if (ExtTab.NrOfColumns() != NrOfColumns() || ExtTab.NrOfRows() != NrOfRows()) return false;
  {
    TBulk Hold(*this);
    for (int32_t R = 1; R <= NrOfRows(); ++R)
      for (int32_t C = 1; C <= NrOfColumns(); ++C) Data->SetCellState(C, R, ExtTab.CellState(C, R));
  }
  Invalidate();
  ChangedCellStates();
  return true;
}

// ----------------------------------------------------------------------------------- sizes

int32_t TNTabEd::GetColWidths(int32_t Index) const {
  // Positive indices are data columns, 0 is the row-name column, and any negative index is the
  // attribute column, which reads 0 while hidden.
  if (Index > 0) return TCustomGrid::ColWidths(Index + FColOffset);
  if (Index == 0) return TCustomGrid::ColWidths(0);
  return AttribRowVisible() ? TCustomGrid::ColWidths(1) : 0;
}

void TNTabEd::SetColWidths(int32_t Index, int32_t Value) {
  if (Index > 0)
    TCustomGrid::SetColWidths(Index + FColOffset, Value);
  else if (Index == 0)
    TCustomGrid::SetColWidths(0, Value);
  else if (AttribRowVisible()) {
    // FAttribColWidth stores the width, so the attribute column gets it back when shown again.
    // While the column is hidden, a negative index changes nothing but still raises
    // OnLayoutChanged.
    FAttribColWidth = Value;
    TCustomGrid::SetColWidths(1, Value);
  }
  ChangedLayout();
}

int32_t TNTabEd::AutoColWidth(int32_t ColNr, bool IncludeHeader, int32_t Addon) {
  TCanvas& Cv = Canvas();
  Cv.SetFont(Font());
  int32_t Widest = 0;
  const auto Measure = [&](const std::string& T) { Widest = std::max(Widest, Cv.TextWidth(T)); };
  // -1 measures the attribute column, from "Attrib" or from the sample "255" without the header. 0
  // measures the row names plus a sample label. A data column measures its heading, its attribute
  // value and every cell text.
  if (ColNr == -1) {
    Measure(IncludeHeader ? "Attrib" : "255");
  } else if (ColNr == 0) {
    Measure("999:9999");
    for (int32_t R = 1; R <= NrOfRows(); ++R) Measure(RowName(R));
  } else if (ColNr >= 1 && ColNr <= NrOfColumns()) {
    if (IncludeHeader) Measure(ColName(ColNr));
    Measure(std::to_string(ColAttrib(ColNr)));
    for (int32_t R = 1; R <= NrOfRows(); ++R) Measure(CellText(ColNr, R));
  }
  // Adds 8 pixels of padding plus Addon, with a minimum of 4. Example: widest text 37 and Addon 0
  // give 45.
  const int32_t W = std::max(Widest + 8 + Addon, 4);
  // A number outside -1..NrOfColumns measures nothing; the width is only returned.
  if (ColNr >= -1 && ColNr <= NrOfColumns()) SetColWidths(ColNr, W);
  return W;
}

int32_t TNTabEd::AutoRowHeight(int32_t RowNr, int32_t Addon) {
  TCanvas& Cv = Canvas();
  Cv.SetFont(Font());
  // The height comes from a sample with tall and descending glyphs, plus Addon and 2, and is at
  // least 8.
  const int32_t H = std::max(Cv.TextHeight("9GMg\u00DC$\u00A7[{|") + Addon + 2, 8);
  // Data rows shift by FRowOffset, 0 is the heading row, and a negative number is the attribute
  // row while it is shown.
  if (RowNr > 0 && RowNr <= NrOfRows())
    SetRowHeights(RowNr + FRowOffset, H);
  else if (RowNr == 0)
    SetRowHeights(0, H);
  else if (RowNr < 0 && AttribColVisible())
    SetRowHeights(1, H);
  return H;
}

void TNTabEd::SetOptimizeRowHeight(bool Value) {
  FOptimizeRowHeight = Value;
  Invalidate();
}

// ------------------------------------------------------------------------------- structure

void TNTabEd::InsertRow(int32_t Ix) {
  // Ix may be NrOfRows() + 1, which appends a row.
  if (Ix < 1 || Ix > NrOfRows() + 1) return;
  {
    TBulk Hold(*this);
    Data->InsertRow(Ix);
  }
  ChangedSetup();
  Invalidate();
}

void TNTabEd::InsertColumn(int32_t Ix) {
  if (Ix < 1 || Ix > NrOfColumns() + 1) return;
  // A refused insert returns inside the guard, so neither the decimals nor the events change.
  const std::vector<int8_t> Old = FDecPlaces;
  {
    TBulk Hold(*this);
    if (!Data->InsertColumn(Ix)) return;
  }
  // The resize notification appended a column; the new one sits at Ix and takes its
  // left neighbour's decimal places (the default for a first column).
  std::vector<int8_t> Dp = Old;
  // Example: Old [2, 4] with Ix = 2 gives [2, 2, 4].
  const int8_t NewDp = Ix > 1 ? Old[static_cast<std::size_t>(Ix - 2)] : int8_t{3};
  Dp.insert(Dp.begin() + (Ix - 1), NewDp);
  FDecPlaces = std::move(Dp);
  ChangedSetup();
  Invalidate();
}

void TNTabEd::RemoveRow(int32_t Ix) {
  // The table keeps at least one row, and the editor is hidden before the removal.
  if (Ix < 1 || Ix > NrOfRows() || NrOfRows() < 2) return;
  HideEditor();
  {
    TBulk Hold(*this);
    Data->RemoveRow(Ix);
  }
  ChangedSetup();
  Invalidate();
}

void TNTabEd::RemoveColumn(int32_t Ix) {
  if (Ix < 1 || Ix > NrOfColumns() || NrOfColumns() < 2) return;
  HideEditor();
  // The copy is taken first because the resize notification trims FDecPlaces from the end. Erasing
  // the removed column's entry from the copy keeps the other entries in place. Example: [2, 4, 1]
  // with Ix = 1 becomes [4, 1].
  std::vector<int8_t> Dp = FDecPlaces;
  {
    TBulk Hold(*this);
    if (!Data->RemoveColumn(Ix)) return;
  }
  Dp.erase(Dp.begin() + (Ix - 1));
  FDecPlaces = std::move(Dp);
  ChangedSetup();
  Invalidate();
}

void TNTabEd::MirrorRows() {
  {
    TBulk Hold(*this);
    // Rows carry no decimals, so nothing else has to move.
    Data->MirrorRows();
  }
  ChangedSetup();
  Invalidate();
}

void TNTabEd::MirrorColumns() {
  {
    TBulk Hold(*this);
    Data->MirrorColumns();
  }
  // The table reports no exchanges for a mirror, so the decimals are mirrored here.
  std::reverse(FDecPlaces.begin(), FDecPlaces.end());
  ChangedSetup();
  Invalidate();
}

void TNTabEd::Clear() {
  {
    TBulk Hold(*this);
    const int32_t NC = NrOfColumns(), NR = NrOfRows();
    // The lock bits survive clearing.
    std::vector<uint8_t> Locks(static_cast<std::size_t>(NC) * static_cast<std::size_t>(NR));
    for (int32_t R = 1; R <= NR; ++R)
      for (int32_t C = 1; C <= NC; ++C)
        Locks[static_cast<std::size_t>(R - 1) * NC + (C - 1)] = CellState(C, R) & dtsLocked;
    Data->Clear();
    for (int32_t R = 1; R <= NR; ++R)
      for (int32_t C = 1; C <= NC; ++C)
        if (const uint8_t L = Locks[static_cast<std::size_t>(R - 1) * NC + (C - 1)])
          Data->SetCellState(C, R, L);
    // Headings are reset to "C-1", "C-2" and so on and "R-1" and so on, and every column's
    // decimals go back to 3.
    for (int32_t C = 1; C <= NC; ++C) Data->SetColName(C, "C-" + std::to_string(C));
    for (int32_t R = 1; R <= NR; ++R) Data->SetRowName(R, "R-" + std::to_string(R));
    std::fill(FDecPlaces.begin(), FDecPlaces.end(), int8_t{3});
  }
  // The data and setup events both fire after the guard is released.
  ChangedData();
  ChangedSetup();
  Invalidate();
}

// ----------------------------------------------------------------------------------- marks

void TNTabEd::InvertCellStates(uint8_t StateMask) {
  {
    TBulk Hold(*this);
    Data->InvertCellStates(StateMask);
  }
  Invalidate();
  ChangedCellStates();
}

void TNTabEd::ExchangeMarkings() {
  {
    TBulk Hold(*this);
    Data->ExchangeMarkings();
  }
  Invalidate();
  ChangedCellStates();
}

void TNTabEd::SetAllMarks(uint8_t Bits) {
  {
    TBulk Hold(*this);
    // ORs Bits into every cell and leaves the other bits as they are.
    for (int32_t R = 1; R <= NrOfRows(); ++R)
      for (int32_t C = 1; C <= NrOfColumns(); ++C)
        Data->SetCellState(C, R, static_cast<uint8_t>(CellState(C, R) | Bits));
  }
  Invalidate();
  ChangedCellStates();
}

void TNTabEd::UnMarkAllElems() {
  {
    TBulk Hold(*this);
    Data->UnmarkAllCells();
  }
  Invalidate();
  ChangedCellStates();
}
void TNTabEd::MarkAllElemsA() { SetAllMarks(dtsMarkA); }
void TNTabEd::MarkAllElemsB() { SetAllMarks(dtsMarkB); }

bool TNTabEd::IfRowMarked(int32_t Row) const {
  // A row counts as marked when any of its cells has mark A or B. A row out of range is never
  // marked.
  if (Row < 1 || Row > NrOfRows()) return false;
  for (int32_t C = 1; C <= NrOfColumns(); ++C)
    if (CellState(C, Row) & (dtsMarkA | dtsMarkB)) return true;
  return false;
}

bool TNTabEd::IfColumnMarked(int32_t Col) const {
  if (Col < 1 || Col > NrOfColumns()) return false;
  for (int32_t R = 1; R <= NrOfRows(); ++R)
    if (CellState(Col, R) & (dtsMarkA | dtsMarkB)) return true;
  return false;
}

bool TNTabEd::IfAnyMarked() const {
  // Scans row by row and stops at the first marked row.
  for (int32_t R = 1; R <= NrOfRows(); ++R)
    if (IfRowMarked(R)) return true;
  return false;
}

int32_t TNTabEd::CountStateBit(uint8_t Bit) const {
  int32_t N = 0;
  for (int32_t R = 1; R <= NrOfRows(); ++R)
    for (int32_t C = 1; C <= NrOfColumns(); ++C) N += (CellState(C, R) & Bit) != 0;
  return N;
}

} // namespace zef

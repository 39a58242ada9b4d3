// TReportListView: construction, layout, structure, per-column settings, widths, selection
// and filtering.
#include <algorithm>
#include <numeric>

#include "ZEF_replist.h"
#include "ZEF_stringl.h"
#include "graphics/canvas.h"
#include "rtl/strings.h"

namespace zef {

namespace {

// Flag bits of the attribute bytes the store keeps per row (all three) and per column
// (SelectedBit); rows are tested and changed through these masks.
constexpr uint8_t SelectedBit = 128;
constexpr uint8_t DisabledBit = 64;
constexpr uint8_t HiddenBit = 32;

// Merges the built-in filter verdict A with a handler's verdict B by Op; an Op outside the listed
// cases keeps A. Example: A true, B false and loORNot give true || !false, which is true.
bool Combine(bool A, bool B, TLogicOp Op) {
  switch (Op) {
  case loAND: return A && B;
  case loOR: return A || B;
  case loXOR: return A != B;
  case loANDNot: return A && !B;
  case loORNot: return A || !B;
  case loXORNot: return A == B;
  }
  return A;
}

} // namespace

TReportListView::TReportListView(TComponent* AOwner) : TCustomDrawGrid(AOwner) {
  // Painting stays off while the grid is set up below and is turned back on at the end.
  FSuppressPaint = true;
  try {
    FData = std::make_unique<TRLData>(nullptr);
    // The per-column vectors are indexed by store column 1..N and so hold N + 1 entries; entry 0
    // is unused, and these start with only that one.
    FAlign.assign(1, taLeftJustify);
    FEditable.assign(1, 0);
    FPwd.assign(1, 0);
  } catch (const std::bad_alloc&) {
    throw EZEFRepListError("Component \"" + Name() +
                           "\": failed to initialize table editor (out of memory)");
  }
  const TColor Defaults[clrCount] = {8192,     16777215, 15790056,  13408614, 16777215,
                                     9747181,  8388608,  0,         0,        0,
                                     0,        15790320, 12632256,  clBtnFace, clBlack,
                                     clBtnFace, clBlack, clGray,    clRed};
  std::copy(std::begin(Defaults), std::end(Defaults), FColors);
  // Each store change rebuilds the layout and reports OnChange, unless FHold is set. Methods that
  // change the store and the per-column vectors together raise FHold, so UpdateLayout does not
  // meet a column count that differs from FAlign's size and reset every column's settings halfway
  // through.
  FData->OnChange = [this](TObject*) {
    if (FHold) return;
    UpdateLayout();
    Changed();
    Invalidate();
  };
  // The store's progress, sort and export events are passed on with the view as sender, and only
  // when a handler is assigned.
  FData->OnPercentDone = [this](TObject*, int32_t Percent) {
    if (OnPercentDone) OnPercentDone(this, Percent);
  };
  FData->OnBeforeSortExchange = [this](TObject*, const std::string& In, std::string& Out) {
    if (OnBeforeSortExchange) OnBeforeSortExchange(this, In, Out);
  };
  FData->OnBeforeHTMLExport = [this](TObject*, std::string& Text, int32_t Col, int32_t Row) {
    if (OnBeforeHTMLExport) OnBeforeHTMLExport(this, Text, Col, Row);
  };
  TGridOptions Opt = GridOptionsFromInt(31);
  Opt.Include(goColSizing).Include(goRowSelect).Include(goThumbTracking);
  SetOptions(Opt);
  SetDefaultDrawing(false);
  SetFixedCols(0);
  // The column header colour is kept both in FColors and as the grid's fixed colour;
  // SetColorColumnHd and Assign set both.
  SetFixedColor(FColors[clrColumnHd]);
  SetNrOfColumns(5);
  SetNrOfRows(4);
  // Scrolls to the first row below the head rows.
  TCustomGrid::SetTopRow(HeadRows());
  FSuppressPaint = false;
}

// The OnChange lambda captures this; clearing it means nothing reached through FData calls back
// into the view being destroyed.
TReportListView::~TReportListView() { FData->OnChange = nullptr; }

// ---------------------------------------------------------------------------------- events

void TReportListView::Changed() {
  if (OnChange) OnChange(this);
}
void TReportListView::ChangedSetup() {
  if (OnChangeSetup) OnChangeSetup(this);
}
void TReportListView::ChangedSelection() {
  if (OnSelectedChange) OnSelectedChange(this);
}
void TReportListView::CursorKeyAction(uint16_t Key) {
  if (OnCursorKeyAction) OnCursorKeyAction(this, Key);
}

// ---------------------------------------------------------------------------------- layout

void TReportListView::RebuildShownRows() {
  // Unfiltered, FShown stays empty and ShownRow maps k to k. Filtered, it lists the store rows
  // without HiddenBit in store order, so FShown[k - 1] is the k-th visible row. Example: rows 1..5
  // with 2 and 4 hidden give {1, 3, 5}.
  if (!FFiltered) {
    FShown.clear();
    return;
  }
  FShown.clear();
  for (int32_t r = 1; r <= NrOfRows(); ++r)
    if ((RowAttrib(r) & HiddenBit) == 0) FShown.push_back(r);
}

int32_t TReportListView::NrOfShownRows() const {
  return FFiltered ? static_cast<int32_t>(FShown.size()) : NrOfRows();
}

int32_t TReportListView::ShownRow(int32_t k) const {
  // Returns 0 for k outside 1..NrOfShownRows(), the count of visible rows.
  if (k < 1 || k > NrOfShownRows()) return 0;
  return FFiltered ? FShown[static_cast<std::size_t>(k - 1)] : k;
}

void TReportListView::UpdateLayout() {
  const int32_t N = NrOfColumns();
  if (static_cast<int32_t>(FAlign.size()) != N + 1) {
    // The store changed its column count by itself (a file read, Assign): the per-column
    // settings start afresh.
    FAlign.assign(static_cast<std::size_t>(N) + 1, taLeftJustify);
    FEditable.assign(static_cast<std::size_t>(N) + 1, 0);
    FPwd.assign(static_cast<std::size_t>(N) + 1, 0);
    // FOrder returns to identity order, grid column g showing store column g + 1.
    FOrder.resize(static_cast<std::size_t>(N));
    std::iota(FOrder.begin(), FOrder.end(), 1);
  }
  // The shown rows are gathered first because the row count below depends on them.
  RebuildShownRows();
  const int H = HeadRows();
  if (ColCount() != N) SetColCount(N);
  // At least one body row stays even when nothing is shown. Example: two head rows and three of
  // ten rows visible give 5 grid rows; none visible gives 3.
  const int Rows = H + std::max(NrOfShownRows(), 1);
  // Growing before and shrinking after setting the fixed rows keeps RowCount above the fixed count
  // at each step, since Rows is at least H + 1.
  if (Rows > RowCount()) SetRowCount(Rows);
  if (FixedRows() != H) SetFixedRows(H);
  if (Rows < RowCount()) SetRowCount(Rows);
  // Row 0 is the common header when that is visible, otherwise the column header row.
  if (H >= 1) SetRowHeights(0, FCommonHeaderVisible ? FCommonHeaderHeight : FColumnHeadersHeight);
  // Row 1 takes the column header height only when there are two head rows; otherwise it is a body
  // row.
  if (RowCount() >= 2)
    SetRowHeights(1, H == 2 ? FColumnHeadersHeight : DefaultRowHeight());
  if (H == 0) SetRowHeights(0, DefaultRowHeight());
}

void TReportListView::ResetColumnSettings(int32_t From) {
  // Restores defaults for store columns From..N, starting at 1 when From is lower; the vectors
  // must already hold NrOfColumns() + 1 entries.
  for (int32_t c = std::max(From, 1); c <= NrOfColumns(); ++c) {
    FAlign[c] = taLeftJustify;
    FEditable[c] = 0;
    FPwd[c] = 0;
  }
}

void TReportListView::SetNrOfColumns(int32_t Value) {
  const int32_t Old = NrOfColumns();
  // Taken before the change: grid columns added below get the width of the former last column.
  // Example: five columns with the last 80 wide, set to 7, give grid columns 5 and 6 a width of
  // 80.
  const int32_t LastWidth = ColWidths(ColCount() - 1);
  try {
    // FHold keeps the store's OnChange from running UpdateLayout while FAlign and the others still
    // have the old size.
    FHold = true;
    FData->SetNrOfColumns(Value);
    const auto N = static_cast<std::size_t>(NrOfColumns()) + 1;
    FAlign.resize(N, taLeftJustify);
    FEditable.resize(N, 0);
    FPwd.resize(N, 0);
    FOrder.resize(N - 1);
  } catch (const std::bad_alloc&) {
    // FHold is cleared on each exit path, or later store changes would stop updating the view.
    FHold = false;
    throw EZEFRepListError("Component \"" + Name() + "\": not enough memory on heap");
  } catch (...) {
    FHold = false;
    throw;
  }
  FHold = false;
  // Only the added columns are reset and existing ones keep their settings, but the column order
  // returns to identity.
  ResetColumnSettings(Old + 1);
  std::iota(FOrder.begin(), FOrder.end(), 1);
  // ColCount is read before UpdateLayout so the loop below touches only the grid columns it adds.
  const int OldGrid = ColCount();
  UpdateLayout();
  for (int g = OldGrid; g < ColCount(); ++g) TCustomGrid::SetColWidths(g, LastWidth);
  TCustomGrid::SetTopRow(HeadRows());
  ChangedSetup();
  Invalidate();
}

void TReportListView::SetNrOfRows(int32_t Value) {
  FData->SetNrOfRows(Value);
  // The grid selection collapses to column 0 of the first row below the head rows before the row
  // count changes.
  SetSelection(TGridRect{0, HeadRows(), 0, HeadRows()});
  UpdateLayout();
  Invalidate();
  ChangedSetup();
}

int32_t TReportListView::InsertRow(int32_t r) {
  HideEditor();
  // The rows keep the order shown, which becomes their stored order: the list is unsorted.
  FData->Cells().CommitSorting();
  FData->UnSort();
  // An r outside 1..NrOfRows() appends a row and returns its number. Example: ten rows and r = 0
  // give row 11.
  if (r >= 1 && r <= NrOfRows()) {
    FData->InsertRow(r);
  } else {
    r = NrOfRows() + 1;
    FData->SetNrOfRows(r);
  }
  UpdateLayout();
  return r;
}

void TReportListView::RemoveRow(int32_t r) {
  HideEditor();
  FData->RemoveRow(r);
}

void TReportListView::RemoveEmptyRows() {
  HideEditor();
  FData->RemoveEmptyRows();
}

int32_t TReportListView::InsertColumn(int32_t c) {
  // Only an existing column can be inserted before; anything else returns 0 and changes nothing.
  if (c < 1 || c > NrOfColumns()) return 0;
  FHold = true;
  FData->InsertColumn(c);
  FAlign.insert(FAlign.begin() + c, taLeftJustify);
  FEditable.insert(FEditable.begin() + c, 0);
  FPwd.insert(FPwd.begin() + c, 0);
  // Store columns from c on move one to the right; the new one is shown where c was.
  for (int32_t& o : FOrder)
    if (o >= c) ++o;
  // c + 1 is where old column c now sits, so the new column lands just left of it in the grid.
  // Example: order {3, 1, 2} with c = 2 becomes {4, 1, 3}, then {4, 1, 2, 3}.
  FOrder.insert(std::find(FOrder.begin(), FOrder.end(), c + 1), c);
  FHold = false;
  UpdateLayout();
  ChangedSetup();
  Invalidate();
  return c;
}

void TReportListView::RemoveColumn(int32_t c) {
  if (c < 1 || c > NrOfColumns()) return;
  // Removing the only column goes to the store alone, without FHold; the next UpdateLayout then
  // sees the size mismatch and resets the per-column vectors and the order.
  if (NrOfColumns() == 1) {
    FData->RemoveColumn(c);
    return;
  }
  FHold = true;
  FData->RemoveColumn(c);
  FAlign.erase(FAlign.begin() + c);
  FEditable.erase(FEditable.begin() + c);
  FPwd.erase(FPwd.begin() + c);
  // The column leaves the order and the higher store columns close the gap. Example: {3, 1, 2}
  // without 1 becomes {3, 2}, then {2, 1}.
  std::erase(FOrder, c);
  for (int32_t& o : FOrder)
    if (o > c) --o;
  FHold = false;
  UpdateLayout();
  ChangedSetup();
  Invalidate();
}

void TReportListView::Clear() {
  // Cleared before the store so any layout built afterwards counts every row instead of a filtered
  // list.
  FFiltered = false;
  FData->Clear();
}

void TReportListView::Sort(int32_t Col, int32_t ColSec, bool Ascending) {
  FData->Sort(Col, ColSec, Ascending);
  // FShown holds store row numbers, so after rows move it has to be gathered again.
  RebuildShownRows();
  Invalidate();
}

void TReportListView::UnSort() {
  FData->UnSort();
  RebuildShownRows();
  Invalidate();
}

bool TReportListView::SetColumnOrder(std::span<const int32_t> ColList) {
  const int32_t N = NrOfColumns();
  // ColList must be a permutation of 1..N; a wrong length, an out-of-range entry or a repeat
  // returns false with nothing changed. Example: N = 3 accepts {2, 3, 1} and rejects {1, 1, 3}.
  if (static_cast<int32_t>(ColList.size()) != N) return false;
  std::vector<uint8_t> Seen(static_cast<std::size_t>(N) + 1, 0);
  for (int32_t c : ColList) {
    if (c < 1 || c > N || Seen[c]) return false;
    Seen[c] = 1;
  }
  // The widths belong to the store columns and move with them.
  std::vector<int32_t> Widths(static_cast<std::size_t>(N) + 1);
  // Widths are read through the old FOrder and set again through the new one, so each lands on its
  // column's new grid position.
  for (int32_t c = 1; c <= N; ++c) Widths[c] = GetColWidths(c);
  FOrder.assign(ColList.begin(), ColList.end());
  for (int32_t c = 1; c <= N; ++c) SetColWidths(c, Widths[c]);
  Invalidate();
  ChangedSetup();
  return true;
}

// Takes a 1-based grid column and returns its store column, or 0 out of range.
int32_t TReportListView::ColumnOrder(int32_t GridCol) const {
  return GridCol >= 1 && GridCol <= static_cast<int32_t>(FOrder.size())
             ? FOrder[static_cast<std::size_t>(GridCol - 1)]
             : 0;
}

// Takes a 0-based grid column index.
int32_t TReportListView::StoreCol(int g) const { return ColumnOrder(g + 1); }

// The inverse: the 0-based grid index showing store column c, or -1 when c is not in the order.
int TReportListView::GridCol(int32_t c) const {
  const auto It = std::find(FOrder.begin(), FOrder.end(), c);
  return It == FOrder.end() ? -1 : static_cast<int>(It - FOrder.begin());
}

// ------------------------------------------------------------------------------- filtering

void TReportListView::FilterAndSort(const std::string& FilterExp,
                                    std::span<const int32_t> FilterColumns, bool IgnoreCase,
                                    TFilterMode FilterMode, int32_t SortColumn, bool Ascending) {
  // A SortColumn below 1 keeps the current order; the store's secondary sort column is reused.
  if (SortColumn >= 1) FData->Sort(SortColumn, FData->SecondarySortColumn(), Ascending);
  std::vector<int32_t> Cols;
  for (int32_t c : FilterColumns)
    if (c >= 0 && c <= NrOfColumns()) Cols.push_back(c);
  // An empty column list filters on every column.
  if (FilterColumns.empty())
    for (int32_t c = 1; c <= NrOfColumns(); ++c) Cols.push_back(c);
  // Case is folded on the expression and on each cell text, except in grep mode, where TGrep gets
  // the raw expression and the ignore-case flag.
  auto Norm = [&](std::string_view S) { return IgnoreCase ? LowerCase(S) : std::string(S); };
  const std::string Exp = Norm(FilterExp);
  // fmBoolean: alternatives separated by "|", each a list of terms joined by "&".
  std::vector<std::vector<std::string>> Alternatives;
  if (FilterMode == fmBoolean) {
    // Example: "a & b | c" gives {{"a", "b"}, {"c"}}, so a row passes with both a and b or with c.
    // Blank terms and empty alternatives are dropped, so "|" alone leaves none and the test fails
    // for each row.
    for (std::size_t P = 0; P <= Exp.size();) {
      // A missing bar is clamped to the string's end, so the piece after the last bar is taken
      // too.
      const std::size_t Bar = std::min(Exp.find('|', P), Exp.size());
      std::vector<std::string> Terms;
      const std::string Alt = Exp.substr(P, Bar - P);
      for (std::size_t Q = 0; Q <= Alt.size();) {
        const std::size_t Amp = std::min(Alt.find('&', Q), Alt.size());
        if (std::string T = StripLTBlanks(Alt.substr(Q, Amp - Q)); !T.empty()) Terms.push_back(T);
        Q = Amp + 1;
      }
      if (!Terms.empty()) Alternatives.push_back(std::move(Terms));
      P = Bar + 1;
    }
  }
  TGrep Grep(nullptr);
  Grep.StopOnError = false;
  if (FilterMode == fmGrep) {
    Grep.SetIgnoreCase(IgnoreCase);
    Grep.SetRegExp(FilterExp);
  }
  // Cell texts pass through OnReadCell first, so a handler can change the text that is tested.
  auto Matches = [&](int32_t r) {
    std::vector<std::string> Texts;
    for (int32_t c : Cols) {
      std::string T = FData->GetElem(c, r);
      if (OnReadCell) OnReadCell(this, c, r, T);
      Texts.push_back(FilterMode == fmGrep ? T : Norm(T));
    }
    auto Holds = [&](const std::string& Term) {
      return std::any_of(Texts.begin(), Texts.end(),
                         [&](const std::string& T) { return T.find(Term) != std::string::npos; });
    };
    switch (FilterMode) {
    // The whole expression is one substring; an empty one matches any row with at least one
    // filtered column.
    case fmSimple: return Holds(Exp);
    case fmBoolean:
      return std::any_of(Alternatives.begin(), Alternatives.end(),
                         [&](const auto& Terms) { return std::all_of(Terms.begin(), Terms.end(), Holds); });
    case fmGrep:
      return std::any_of(Texts.begin(), Texts.end(), [&](const std::string& T) {
        int32_t Pos = 0;
        // Each text is searched from position 1.
        Grep.SearchStartPos = 1;
        return Grep.MatchString(T, Pos);
      });
    }
    return true;
  };
  TStringArray& A = FData->Cells();
  // With a blank expression and no OnBeforeFilter handler each row is shown and the view is left
  // unfiltered.
  const bool All = StripLTBlanks(FilterExp).empty() && !OnBeforeFilter;
  for (int32_t r = 1; r <= NrOfRows(); ++r) {
    bool Found = All || Matches(r);
    // The handler gets the built-in verdict in Own and may change it and Op; left alone, loAND
    // gives Found && Found and the verdict stands.
    if (!All && OnBeforeFilter) {
      bool Own = Found;
      TLogicOp Op = loAND;
      OnBeforeFilter(this, r, Own, Op);
      Found = Combine(Found, Own, Op);
    }
    const uint8_t B = A.GetRowAttrib(r);
    // Only HiddenBit changes; the selected and disabled bits stay.
    A.SetRowAttrib(r, Found ? B & ~HiddenBit : B | HiddenBit);
  }
  FFiltered = !All;
  UpdateLayout();
  // The view scrolls back to the first body row, since the visible rows changed.
  TCustomGrid::SetTopRow(HeadRows());
  Invalidate();
  ChangedSetup();
}

void TReportListView::SortEnabledState(int32_t SortColumn1, int32_t SortColumn2, bool Ascending) {
  FData->SortEnabledState(SortColumn1, SortColumn2, Ascending);
  RebuildShownRows();
  Invalidate();
}

// ----------------------------------------------------------------------- column settings

TAlignment TReportListView::ColumnAlignment(int32_t ColNr) const {
  // Store columns 1..NrOfColumns() have settings; any other number reads as the defaults.
  return ColNr >= 1 && ColNr <= NrOfColumns() ? FAlign[ColNr] : taLeftJustify;
}
void TReportListView::SetColumnAlignment(int32_t ColNr, TAlignment Value) {
  if (ColNr >= 1 && ColNr <= NrOfColumns()) SetLook(FAlign[ColNr], Value);
}
bool TReportListView::ColumnEditable(int32_t ColNr) const {
  return ColNr >= 1 && ColNr <= NrOfColumns() && FEditable[ColNr] != 0;
}
void TReportListView::SetColumnEditable(int32_t ColNr, bool Value) {
  if (ColNr >= 1 && ColNr <= NrOfColumns()) FEditable[ColNr] = Value ? 1 : 0;
}
bool TReportListView::ColumnIsPwd(int32_t ColNr) const {
  return ColNr >= 1 && ColNr <= NrOfColumns() && FPwd[ColNr] != 0;
}
void TReportListView::SetColumnIsPwd(int32_t ColNr, bool Value) {
  if (ColNr >= 1 && ColNr <= NrOfColumns()) SetLook(FPwd[ColNr], uint8_t{Value});
}

// Widths belong to grid columns, so the store column is mapped through the order first; one not in
// the order reads as 0.
int32_t TReportListView::GetColWidths(int32_t ColNr) const {
  const int g = GridCol(ColNr);
  return g < 0 ? 0 : ColWidths(g);
}

void TReportListView::SetColWidths(int32_t ColNr, int32_t Value) {
  const int g = GridCol(ColNr);
  if (g < 0) return;
  TCustomGrid::SetColWidths(g, Value);
  ChangedSetup();
}

int32_t TReportListView::DetermineMaxColWidth(int32_t ColNr, bool IncludeHeader) {
  // An invalid column gets only the 10 pixel padding.
  if (ColNr < 1 || ColNr > NrOfColumns()) return 10;
  TCanvas& Cv = Canvas();
  Cv.SetFont(Font());
  const int32_t Italic = Font().Style().Contains(fsItalic) ? 2 : 0;
  // Radio columns indent their text like box columns.
  const int32_t Check = ColumnCheckMode(ColNr) != cmNone ? 16 : 0;
  int32_t W = 0;
  for (int32_t r = 1; r <= NrOfRows(); ++r)
    W = std::max(W, Cv.TextWidth(FData->Cells().GetString(ColNr, r)) + Check + Italic);
  if (IncludeHeader)
    W = std::max(W, Cv.TextWidth(Header(ColNr)) + (LastSortColumn() == ColNr ? 13 : 0) + Italic);
  return 10 + W;
}

void TReportListView::AutoColWidth(int32_t ColNr, bool IncludeHeader, int32_t Addon,
                                   int32_t MaxWidth) {
  // Never narrower than 4; a MaxWidth of 0 or less sets no cap. Example: 76 with Addon 4 and
  // MaxWidth 60 gives 60.
  int32_t W = std::max(DetermineMaxColWidth(ColNr, IncludeHeader) + Addon, 4);
  if (MaxWidth > 0) W = std::min(W, MaxWidth);
  SetColWidths(ColNr, W);
}

// ACol is a grid index, turned into its store column.
void TReportListView::AutoSizeColumn(int ACol) { AutoColWidth(StoreCol(ACol), true, 0); }

void TReportListView::ExpandColWidth(int32_t ColIx, int32_t RightMargin) {
  const int g = GridCol(ColIx);
  if (g < 0) return;
  int64_t Others = 0;
  for (int i = 0; i < ColCount(); ++i)
    if (i != g) Others += ColWidths(i) + GridLineWidth();
  // The column takes the client width left after every other column with its grid line, the margin
  // and its own grid line, at least 16. Example: client width 500, no margin, two others 100 wide
  // with 1 pixel lines: 500 - 202 - 1 = 297.
  const int64_t W = ClientRect().Right - ClientRect().Left - RightMargin - Others - GridLineWidth();
  TCustomGrid::SetColWidths(g, static_cast<int32_t>(std::max<int64_t>(W, 16)));
  ChangedSetup();
}

void TReportListView::FitAllColWidths(int32_t ExpandColumn, bool IncludeHeader, int32_t Addon,
                                      int32_t MaxWidth, int32_t RightMargin) {
  const bool Old = FSuppressPaint;
  // Painting is held off over the many width changes, the earlier state is restored, and one
  // repaint follows.
  FSuppressPaint = true;
  for (int32_t c = 1; c <= NrOfColumns(); ++c)
    if (c != ExpandColumn) AutoColWidth(c, IncludeHeader, Addon, MaxWidth);
  ExpandColWidth(ExpandColumn, RightMargin);
  FSuppressPaint = Old;
  Invalidate();
}

// ------------------------------------------------------------------------------- selection

void TReportListView::SetRowFlag(int32_t r, uint8_t Bit, bool Value) {
  TStringArray& A = FData->Cells();
  const uint8_t B = A.GetRowAttrib(r);
  // Only Bit changes in the row's attribute byte.
  A.SetRowAttrib(r, Value ? B | Bit : B & ~Bit);
}

bool TReportListView::GetRowSelect(int32_t r) const {
  return r >= 1 && r <= NrOfRows() && (RowAttrib(r) & SelectedBit) != 0;
}

void TReportListView::SetRowSelect(int32_t r, bool Value) {
  if (r < 1 || r > NrOfRows()) return;
  SetRowFlag(r, SelectedBit, Value);
  Invalidate();
  ChangedSelection();
}

bool TReportListView::GetColSelect(int32_t c) const {
  return c >= 1 && c <= NrOfColumns() && (FData->Cells().GetColAttrib(c) & SelectedBit) != 0;
}

void TReportListView::SetColSelect(int32_t c, bool Value) {
  if (c < 1 || c > NrOfColumns()) return;
  TStringArray& A = FData->Cells();
  const uint8_t B = A.GetColAttrib(c);
  A.SetColAttrib(c, Value ? B | SelectedBit : B & ~SelectedBit);
  Invalidate();
  ChangedSelection();
}

bool TReportListView::GetRowEnabled(int32_t r) const {
  return r >= 1 && r <= NrOfRows() && (RowAttrib(r) & DisabledBit) == 0;
}

void TReportListView::SetRowEnabled(int32_t r, bool Value) {
  if (r < 1 || r > NrOfRows()) return;
  // The flag is stored inverted: a set DisabledBit means disabled, so a row with a cleared byte
  // reads as enabled.
  SetRowFlag(r, DisabledBit, !Value);
  Invalidate();
}

void TReportListView::SelectRow(int32_t RowNr) {
  if (RowNr < 1 || RowNr > NrOfRows()) return;
  for (int32_t r = 1; r <= NrOfRows(); ++r) SetRowFlag(r, SelectedBit, r == RowNr);
  // The anchor is set to the one selected row.
  FAnchorRow = RowNr;
  Invalidate();
  ChangedSelection();
}

void TReportListView::DeselectAllRows() {
  for (int32_t r = 1; r <= NrOfRows(); ++r) SetRowFlag(r, SelectedBit, false);
  Invalidate();
  ChangedSelection();
}

void TReportListView::SelectAllRows() {
  for (int32_t r = 1; r <= NrOfRows(); ++r) SetRowFlag(r, SelectedBit, true);
  Invalidate();
  ChangedSelection();
}

void TReportListView::SelectColumn(int32_t ColNr) {
  if (ColNr < 1 || ColNr > NrOfColumns()) return;
  for (int32_t c = 1; c <= NrOfColumns(); ++c)
    FData->Cells().SetColAttrib(c, c == ColNr ? SelectedBit : 0);
  Invalidate();
  ChangedSelection();
}

void TReportListView::DeselectAllColumns() {
  for (int32_t c = 1; c <= NrOfColumns(); ++c) FData->Cells().SetColAttrib(c, 0);
  Invalidate();
  ChangedSelection();
}

void TReportListView::SelectAllColumns() {
  for (int32_t c = 1; c <= NrOfColumns(); ++c) FData->Cells().SetColAttrib(c, SelectedBit);
  Invalidate();
  ChangedSelection();
}

void TReportListView::EnableAllRows() {
  for (int32_t r = 1; r <= NrOfRows(); ++r) SetRowFlag(r, DisabledBit, false);
  Invalidate();
}

void TReportListView::DisableAllRows() {
  for (int32_t r = 1; r <= NrOfRows(); ++r) SetRowFlag(r, DisabledBit, true);
  Invalidate();
}

int32_t TReportListView::FirstSelectedRow() const {
  for (int32_t r = 1; r <= NrOfRows(); ++r)
    if (GetRowSelect(r) && GetRowEnabled(r)) return r;
  return 0;
}

int32_t TReportListView::FirstSelectedColumn() const {
  for (int32_t c = 1; c <= NrOfColumns(); ++c)
    if (GetColSelect(c)) return c;
  return 0;
}

int32_t TReportListView::NumSelectedRows() const {
  int32_t N = 0;
  for (int32_t r = 1; r <= NrOfRows(); ++r) N += GetRowSelect(r) ? 1 : 0;
  return N;
}

int32_t TReportListView::NumSelectedColumns() const {
  int32_t N = 0;
  for (int32_t c = 1; c <= NrOfColumns(); ++c) N += GetColSelect(c) ? 1 : 0;
  return N;
}

int32_t TReportListView::NumEnabledRows() const {
  int32_t N = 0;
  for (int32_t r = 1; r <= NrOfRows(); ++r) N += GetRowEnabled(r) ? 1 : 0;
  return N;
}

void TReportListView::CenterScrollAndSelect(int32_t Row) {
  if (Row < 1 || Row > NrOfRows()) return;
  SelectRow(Row);
  int32_t k = Row;
  // In a filtered view the store row becomes its visible position; a hidden row is selected but
  // not scrolled to.
  if (FFiltered) {
    const auto It = std::find(FShown.begin(), FShown.end(), Row);
    if (It == FShown.end()) return;
    k = static_cast<int32_t>(It - FShown.begin()) + 1;
  }
  // Example: visible position 40 with 20 rows in view sets the top to 30; the focused grid row is
  // the position plus the head rows less one, so with two head rows it is 41.
  SetTopRow(std::max(1, k - VisibleRowCount() / 2));
  FocusCell(std::max(Col(), FixedCols()), k + HeadRows() - 1, true);
}

// ---------------------------------------------------------------------------------- looks

void TReportListView::SetColorColumnHd(TColor Value) {
  SetFixedColor(Value);
  SetLook(FColors[clrColumnHd], Value);
}

void TReportListView::SetCommonHeader(const std::string& Value) { FData->SetCommonHeader(Value); }

void TReportListView::SetCommonHeaderVisible(bool Value) {
  if (Value == FCommonHeaderVisible) return;
  FCommonHeaderVisible = Value;
  UpdateLayout();
  Invalidate();
  Changed();
}

void TReportListView::SetColumnHeadersVisible(bool Value) {
  if (Value == FColumnHeadersVisible) return;
  FColumnHeadersVisible = Value;
  UpdateLayout();
  Invalidate();
  Changed();
}

void TReportListView::SetCommonHeaderHeight(int32_t Value) {
  // Heights stay at least 1.
  FCommonHeaderHeight = std::max(Value, 1);
  UpdateLayout();
}

void TReportListView::SetColumnHeadersHeight(int32_t Value) {
  FColumnHeadersHeight = std::max(Value, 1);
  UpdateLayout();
}

void TReportListView::SetDefaultRowHeight(int32_t Value) {
  TCustomGrid::SetDefaultRowHeight(Value);
  UpdateLayout();
}

void TReportListView::SetEmptyMessage(const std::string& Value) {
  if (Value == FEmptyMessage) return;
  FEmptyMessage = Value;
  Invalidate();
  ChangedSetup();
}

void TReportListView::SetEnabled(bool Value) {
  TCustomDrawGrid::SetEnabled(Value);
  Invalidate();
}

void TReportListView::SetFixedFirstColumn(bool Value) {
  // A fixed first column needs at least one other grid column beside it.
  if (Value == FixedFirstColumn() || (Value && ColCount() < 2)) return;
  SetFixedCols(Value ? 1 : 0);
  Invalidate();
}

void TReportListView::SetSuppressPaint(bool Value) {
  FSuppressPaint = Value;
  // Turning painting back on repaints at once.
  if (!Value) Invalidate();
}

// ----------------------------------------------------------------------------------- copy

void TReportListView::Assign(const TPersistent& Source) {
  // Other sources go to the grid's own Assign; assigning a view to itself does nothing.
  const auto* S = dynamic_cast<const TReportListView*>(&Source);
  if (!S) {
    TCustomDrawGrid::Assign(Source);
    return;
  }
  if (S == this) return;
  // The store is copied first; the per-column vectors, order and filter flag copied below match
  // its column count by the time UpdateLayout runs at the end.
  FData->Assign(S->Data());
  std::copy(std::begin(S->FColors), std::end(S->FColors), FColors);
  FIndicatorWidth = S->FIndicatorWidth;
  FIndicatorPos = S->FIndicatorPos;
  FRowColPattern = S->FRowColPattern;
  FHighLightRow = S->FHighLightRow;
  FHighLightColumn = S->FHighLightColumn;
  FHighLightBold = S->FHighLightBold;
  FCommonHeaderAlignment = S->FCommonHeaderAlignment;
  FCommonHeaderVisible = S->FCommonHeaderVisible;
  FCommonHeaderHeight = S->FCommonHeaderHeight;
  FColumnHeadersVisible = S->FColumnHeadersVisible;
  FColumnHeadersHeight = S->FColumnHeadersHeight;
  FEmptyMessage = S->FEmptyMessage;
  FRowSelectMode = S->FRowSelectMode;
  FAnchorRow = S->FAnchorRow;
  FShowEmptyCheckBoxes = S->FShowEmptyCheckBoxes;
  FCheckMarksReadOnly = S->FCheckMarksReadOnly;
  FSortEnabled = S->FSortEnabled;
  FUseCtrlForMultiSel = S->FUseCtrlForMultiSel;
  FAutoAdvance = S->FAutoAdvance;
  FAlign = S->FAlign;
  FEditable = S->FEditable;
  FPwd = S->FPwd;
  FOrder = S->FOrder;
  FFiltered = S->FFiltered;
  // Event handlers are copied too, so both views call the same ones.
  OnChange = S->OnChange;
  OnChangeSetup = S->OnChangeSetup;
  OnSelectedChange = S->OnSelectedChange;
  OnCheckedChange = S->OnCheckedChange;
  OnBeforeCheckedChange = S->OnBeforeCheckedChange;
  OnBeforeRenderCell = S->OnBeforeRenderCell;
  OnCursorKeyAction = S->OnCursorKeyAction;
  OnRequestEditFormat = S->OnRequestEditFormat;
  OnBeforeFilter = S->OnBeforeFilter;
  OnReadCell = S->OnReadCell;
  OnBeforeSortExchange = S->OnBeforeSortExchange;
  OnBeforeHTMLExport = S->OnBeforeHTMLExport;
  OnPercentDone = S->OnPercentDone;
  // State the grid keeps itself goes through its setters, after the fields are in place.
  SetFixedColor(FColors[clrColumnHd]);
  if (S->FixedFirstColumn() != FixedFirstColumn()) SetFixedFirstColumn(S->FixedFirstColumn());
  SetEnabled(S->Enabled());
  UpdateLayout();
  Invalidate();
}

} // namespace zef

// The grid's layout, scrolling, painting and mouse and keyboard input; the draw grid and the
// string grid.
#include "controls/grids.h"

#include <algorithm>

#include "controls/screen.h"
#include "graphics/colors.h"

namespace zef {

namespace {

// Pixels either side of a column (row) border where a press starts sizing it.
constexpr int32_t kSizingZone = 4;
// AutoSizeColumn's room around the widest text.
constexpr int32_t kAutoSizeMargin = 8;

// Returns the overlap of two rectangles, or an empty TRect when they only touch or do not meet at
// all: {0,0,10,10} and {10,0,20,10} give Right 10 <= Left 10, so the result is empty.
TRect Intersect(const TRect& A, const TRect& B) {
  TRect R{std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right),
          std::min(A.Bottom, B.Bottom)};
  if (R.Right <= R.Left || R.Bottom <= R.Top) return TRect{};
  return R;
}

} // namespace

TGridOptions GridOptionsFromInt(uint32_t Bits) {
  TGridOptions Result;
  for (int I = 0; I <= goThumbTracking; ++I)
    if (Bits & (1U << I)) Result.Include(static_cast<TGridOption>(I));
  return Result;
}

// ---------------------------------------------------------------------------- TGridAxis

void TGridAxis::SetCount(int32_t Value) {
  FCount = Value;
  // Stored sizes at indexes >= the new count are dropped, so lines that are removed and later
  // added back start at the default size.
  FSizes.erase(FSizes.lower_bound(Value), FSizes.end());
}

void TGridAxis::SetDefaultSize(int32_t Value) {
  FDefault = Value;
  // Every custom size is dropped, so after a new default all lines share it. This also keeps
  // FSizes holding only sizes that differ from the default.
  FSizes.clear();
}

int32_t TGridAxis::Size(int32_t Index) const {
  const auto It = FSizes.find(Index);
  // A line with no stored entry has the default size.
  return It == FSizes.end() ? FDefault : It->second;
}

// Returns true only when the size really changes. A size equal to the default is erased rather
// than stored, which keeps FSizes sparse, so Extent walks only customised lines.
bool TGridAxis::SetSize(int32_t Index, int32_t Value) {
  if (Size(Index) == Value) return false;
  if (Value == FDefault)
    FSizes.erase(Index);
  else
    FSizes[Index] = Value;
  return true;
}

int64_t TGridAxis::Extent(int32_t From, int32_t To, int32_t LineWidth) const {
  int64_t Result = int64_t{To - From} * (FDefault + LineWidth);
  for (auto It = FSizes.lower_bound(From); It != FSizes.end() && It->first < To; ++It)
    Result += It->second - FDefault;
  return Result;
}

// ---------------------------------------------------------------------------- TCustomGrid

TCustomGrid::TCustomGrid(TComponent* AOwner)
    : TCustomControl(AOwner), FOptions(GridOptionsFromInt(31)), FFixedColor(clBtnFace) {
  FCols.SetDefaultSize(64);
  FCols.SetCount(5);
  FRows.SetDefaultSize(24);
  FRows.SetCount(5);
  SetColor(clWindow);
  // Both bar callbacks capture this and pass their own bar kind to OnScrollBar, which turns the
  // scroll code into a new top-left.
  FHorzBar.OnScroll = [this](TScrollCode Code, int32_t Pos) {
    OnScrollBar(sbHorizontal, Code, Pos);
  };
  FVertBar.OnScroll = [this](TScrollCode Code, int32_t Pos) { OnScrollBar(sbVertical, Code, Pos); };
  SetBounds(0, 0, 320, 120);
}

TCustomGrid::~TCustomGrid() = default;

// ---- Counts and sizes

void TCustomGrid::ChangeCount(TGridAxis& Axis, int& Fixed, int TGridCoord::*Coord, int Value) {
  // Columns and rows share this code. Coord picks the X or Y member of each TGridCoord. The count
  // stays at least 1. Fixed drops to Value - 1 at most, so one scrolling line is kept. Example: 5
  // rows with 2 fixed, set to 2, gives 1 fixed and current and anchor clamped to row 1.
  Value = std::max(Value, 1);
  if (Value == Axis.Count()) return;
  // The editor is hidden while its cell still exists, before the axis shrinks.
  if (FEditCell.*Coord >= Value) HideEditor();
  Fixed = std::min(Fixed, Value - 1);
  Axis.SetCount(Value);
  FCurrent.*Coord = std::clamp(FCurrent.*Coord, Fixed, Value - 1);
  FAnchor.*Coord = std::clamp(FAnchor.*Coord, Fixed, Value - 1);
  UpdateScrollBars();
  Invalidate();
}

void TCustomGrid::ChangeFixed(const TGridAxis& Axis, int& Fixed, int TGridCoord::*Coord,
                              int Value) {
  // The fixed count must leave at least one non-fixed line. Afterwards current, anchor and
  // top-left are pushed out of the new fixed area.
  if (Value < 0 || Value >= Axis.Count())
    throw EInvalidGridOperation(&Axis == &FCols
                                    ? "Fixed column count must be less than column count"
                                    : "Fixed row count must be less than row count");
  if (Value == Fixed) return;
  Fixed = Value;
  FCurrent.*Coord = std::max(FCurrent.*Coord, Value);
  FAnchor.*Coord = std::max(FAnchor.*Coord, Value);
  FTopLeft.*Coord = std::max(FTopLeft.*Coord, Value);
  UpdateScrollBars();
  Invalidate();
}

// Defaults stay at least 1 pixel so that walking the cells on screen always ends.
void TCustomGrid::ChangeDefaultSize(TGridAxis& Axis, int32_t Value) {
  Value = std::max(Value, 1);
  if (Value == Axis.DefaultSize()) return;
  // The new default also wipes every custom size on the axis.
  Axis.SetDefaultSize(Value);
  UpdateScrollBars();
  Invalidate();
}

void TCustomGrid::ChangeSize(TGridAxis& Axis, int Index, int32_t Value) {
  // An index outside the axis is ignored. A negative size becomes 0, which collapses the line to
  // just its grid line. An unchanged size returns early with no repaint.
  if (Index < 0 || Index >= Axis.Count()) return;
  if (!Axis.SetSize(Index, std::max(Value, 0))) return;
  UpdateScrollBars();
  Invalidate();
}

void TCustomGrid::SetGridLineWidth(int32_t Value) {
  // A width of 0 leaves no gap between cells, and PaintLines then draws nothing.
  Value = std::max(Value, 0);
  if (Value == FGridLineWidth) return;
  FGridLineWidth = Value;
  UpdateScrollBars();
  Invalidate();
}

// ---- Looks

void TCustomGrid::SetOptions(TGridOptions Value) {
  if (Value == FOptions) return;
  FOptions = Value;
  // After any option change, the editor is closed when CanEditShow reports false, or opened when
  // goAlwaysShowEditor is set.
  if (!CanEditShow())
    HideEditor();
  else if (Value.Contains(goAlwaysShowEditor))
    ShowEditor();
  Invalidate();
}

void TCustomGrid::SetFixedColor(TColor Value) {
  if (Value == FFixedColor) return;
  FFixedColor = Value;
  Invalidate();
}

void TCustomGrid::SetBorderStyle(TFormBorderStyle Value) {
  // Any style other than bsNone is stored as bsSingle, since BorderWidth and Paint know only these
  // two.
  Value = Value == bsNone ? bsNone : bsSingle;
  if (Value == FBorderStyle) return;
  FBorderStyle = Value;
  UpdateScrollBars();
  Invalidate();
}

void TCustomGrid::SetCtl3D(bool Value) {
  if (Value == FCtl3D) return;
  FCtl3D = Value;
  UpdateScrollBars();
  Invalidate();
}

void TCustomGrid::SetScrollBars(TScrollStyle Value) {
  if (Value == FScrollBars) return;
  FScrollBars = Value;
  UpdateScrollBars();
  Invalidate();
}

void TCustomGrid::SetDefaultDrawing(bool Value) {
  if (Value == FDefaultDrawing) return;
  FDefaultDrawing = Value;
  Invalidate();
}

// 0 without a border, 1 for a flat one, 2 for a 3D one.
int32_t TCustomGrid::BorderWidth() const {
  if (FBorderStyle == bsNone) return 0;
  return FCtl3D ? 2 : 1;
}

TRect TCustomGrid::ClientRect() const {
  // The cell area lies inside the border, less the strip of each shown scroll bar. Right and
  // Bottom are clamped so the rectangle never inverts when the control is smaller than its border
  // plus bars.
  const int32_t B = BorderWidth();
  TRect R{B, B, Width() - B, Height() - B};
  if (FVertShown) R.Right -= TScrollBarArea::Size;
  if (FHorzShown) R.Bottom -= TScrollBarArea::Size;
  R.Right = std::max(R.Right, R.Left);
  R.Bottom = std::max(R.Bottom, R.Top);
  return R;
}

// ---- Axis arithmetic (shared by columns and rows)

int32_t TCustomGrid::ScrollSpace(const TGridAxis& Axis, int Fixed, int32_t ClientExtent) const {
  // The room left for scrolling lines after the fixed ones. It is 0 when the fixed lines fill or
  // overflow the client.
  const int64_t FixedExtent = Axis.Extent(0, Fixed, FGridLineWidth);
  return static_cast<int32_t>(std::max<int64_t>(0, ClientExtent - FixedExtent));
}

int TCustomGrid::FullyVisible(const TGridAxis& Axis, int First, int32_t Space) const {
  // Counts the lines from First that fit in Space whole. A line's trailing grid line is added only
  // after the line is counted, so it may overhang. With sizes 64, width 1 and Space 200, ends at
  // 64, 129, 194 fit and 259 does not, giving 3.
  int Count = 0;
  int64_t Pos = 0;
  for (int I = First; I < Axis.Count(); ++I) {
    Pos += Axis.Size(I);
    if (Pos > Space) break;
    ++Count;
    Pos += FGridLineWidth;
  }
  return Count;
}

int TCustomGrid::MaxTopLeft(const TGridAxis& Axis, int Fixed, int32_t Space) const {
  int I = Axis.Count() - 1;
  int64_t Pos = 0;
  for (; I >= Fixed; --I) {
    Pos += Axis.Size(I);
    if (Pos > Space) break;
    Pos += FGridLineWidth;
  }
  // When every scrolling line fits, the loop ends at Fixed - 1 and the result is Fixed, so nothing
  // scrolls. When even the last line is too big, I + 1 is Count and the clamp gives Count - 1.
  return std::clamp(I + 1, Fixed, std::max(Fixed, Axis.Count() - 1));
}

int64_t TCustomGrid::CellStart(const TGridAxis& Axis, int Fixed, int First, int Index) const {
  // The offset from the client's start. Fixed lines are measured from 0. Scrolled-off lines before
  // First give -1. Others follow the fixed block plus the lines between First and Index. A result
  // past the client end is left for the caller to reject.
  if (Index < Fixed) return Axis.Extent(0, Index, FGridLineWidth);
  if (Index < First) return -1;
  return Axis.Extent(0, Fixed, FGridLineWidth) + Axis.Extent(First, Index, FGridLineWidth);
}

int TCustomGrid::CellAt(const TGridAxis& Axis, int Fixed, int First, int32_t Pos,
                        int32_t ClientStart, int32_t ClientEnd) const {
  // Each cell owns its trailing grid line, so a point on a line maps to the cell before it. A
  // point past the last shown cell gives -1.
  if (Pos < ClientStart || Pos >= ClientEnd) return -1;
  for (const TShownCell& Cell : ShownCells(Axis, Fixed, First, ClientStart, ClientEnd))
    if (Pos < Cell.Start + Axis.Size(Cell.Index) + FGridLineWidth) return Cell.Index;
  return -1;
}

std::vector<TCustomGrid::TShownCell> TCustomGrid::ShownCells(const TGridAxis& Axis, int Fixed,
                                                             int First, int32_t ClientStart,
                                                             int32_t ClientEnd) const {
  // Starts are absolute, since Pos begins at ClientStart. Fixed lines come first, then lines from
  // First. The walk stops once a start reaches ClientEnd, so the last cell may be only partly
  // inside.
  std::vector<TShownCell> Result;
  int64_t Pos = ClientStart;
  auto Walk = [&](int From, int To) {
    for (int I = From; I < To && Pos < ClientEnd; ++I) {
      Result.push_back({I, static_cast<int32_t>(Pos)});
      Pos += Axis.Size(I) + FGridLineWidth;
    }
  };
  Walk(0, Fixed);
  Walk(First, Axis.Count());
  return Result;
}

// ---- Scroll bars and scrolling

void TCustomGrid::UpdateScrollBars() {
  // W and H are the inner sizes before any bar is taken off.
  const int32_t B = BorderWidth();
  const int32_t W = std::max(0, Width() - 2 * B), H = std::max(0, Height() - 2 * B);
  const bool AllowHorz = FScrollBars == ssHorizontal || FScrollBars == ssBoth;
  const bool AllowVert = FScrollBars == ssVertical || FScrollBars == ssBoth;
  // An axis needs a bar when its furthest top-left lies past Fixed, that is when not every
  // scrolling line fits.
  auto Overflows = [this](const TGridAxis& Axis, int Fixed, int32_t Extent) {
    return MaxTopLeft(Axis, Fixed, ScrollSpace(Axis, Fixed, Extent)) > Fixed;
  };
  bool Horz = false, Vert = false;
  // Each bar takes room from the other direction; two rounds settle it.
  for (int Round = 0; Round < 2; ++Round) {
    Horz = AllowHorz && Overflows(FCols, FFixedCols, W - (Vert ? TScrollBarArea::Size : 0));
    Vert = AllowVert && Overflows(FRows, FFixedRows, H - (Horz ? TScrollBarArea::Size : 0));
  }
  // A repaint is asked for only when a bar appears or disappears.
  if (Horz != FHorzShown || Vert != FVertShown) {
    FHorzShown = Horz;
    FVertShown = Vert;
    Invalidate();
  }
  const int32_t Bar = TScrollBarArea::Size;
  // The bars run along the bottom and right inside the border. When both are shown, each is
  // shortened by the other's thickness, leaving the corner square that Paint fills.
  FHorzBar.SetBounds(
      Horz ? TRect{B, Height() - B - Bar, Width() - B - (Vert ? Bar : 0), Height() - B} : TRect{});
  FVertBar.SetBounds(
      Vert ? TRect{Width() - B - Bar, B, Width() - B, Height() - B - (Horz ? Bar : 0)} : TRect{});
  const TRect Client = ClientRect();
  const int MaxLeft = MaxTopLeft(FCols, FFixedCols, ScrollSpace(FCols, FFixedCols, Client.Width()));
  const int MaxTop = MaxTopLeft(FRows, FFixedRows, ScrollSpace(FRows, FFixedRows, Client.Height()));
  // Bar ranges run from the first non-fixed line to the last. The fourth value counts the lines
  // from the furthest top-left to the end: 5 - 2 = 3 in the MaxTopLeft example.
  FHorzBar.SetParams(FTopLeft.X, FFixedCols, ColCount() - 1, ColCount() - MaxLeft);
  FVertBar.SetParams(FTopLeft.Y, FFixedRows, RowCount() - 1, RowCount() - MaxTop);
  // A resize or size change can leave the old top-left beyond the new maximum, so it is clamped
  // again here.
  MoveTopLeft(FTopLeft.X, FTopLeft.Y);
  PlaceEditor();
}

void TCustomGrid::MoveTopLeft(int ALeft, int ATop) {
  const TRect Client = ClientRect();
  // The top-left is kept between the first scrolling line and the furthest one that still fills
  // the view.
  ALeft = std::clamp(ALeft, FFixedCols,
                     MaxTopLeft(FCols, FFixedCols, ScrollSpace(FCols, FFixedCols, Client.Width())));
  ATop = std::clamp(ATop, FFixedRows,
                    MaxTopLeft(FRows, FFixedRows, ScrollSpace(FRows, FFixedRows, Client.Height())));
  // Returning early on no change means TopLeftChanged and OnTopLeftChanged fire only on real
  // moves.
  if (ALeft == FTopLeft.X && ATop == FTopLeft.Y) return;
  // FTopLeft is set before the bars, PlaceEditor and TopLeftChanged run, so all of them see the
  // new value.
  FTopLeft = {ALeft, ATop};
  FHorzBar.SetPosition(ALeft);
  FVertBar.SetPosition(ATop);
  Invalidate();
  PlaceEditor();
  TopLeftChanged();
}

void TCustomGrid::TopLeftChanged() {
  if (OnTopLeftChanged) OnTopLeftChanged(this);
}

void TCustomGrid::OnScrollBar(TScrollBarKind Kind, TScrollCode Code, int32_t Pos) {
  const bool Vert = Kind == sbVertical;
  const int First = Vert ? FTopLeft.Y : FTopLeft.X;
  // The page is at least 1, so page keys always move even when no whole line fits.
  const int Page = std::max(1, Vert ? VisibleRowCount() : VisibleColCount());
  int Target = First;
  switch (Code) {
  case scLineUp: Target = First - 1; break;
  case scLineDown: Target = First + 1; break;
  case scPageUp: Target = First - Page; break;
  case scPageDown: Target = First + Page; break;
  case scTrack:
    // Without thumb tracking only the thumb moves until it is released.
    if (!FOptions.Contains(goThumbTracking)) {
      Invalidate();
      return;
    }
    Target = Pos;
    break;
  case scPosition: Target = Pos; break;
  // 0 and the last line rely on MoveTopLeft's clamp, which turns them into Fixed and the furthest
  // valid top-left.
  case scTop: Target = 0; break;
  case scBottom: Target = Vert ? RowCount() - 1 : ColCount() - 1; break;
  case scEndScroll: Invalidate(); return;
  }
  if (Vert)
    MoveTopLeft(FTopLeft.X, Target);
  else
    MoveTopLeft(Target, FTopLeft.Y);
}

void TCustomGrid::ScrollIntoView(TGridCoord Cell) {
  const TRect Client = ClientRect();
  // The first cell to show so that Index is shown in full: Index itself when it lies before
  // the view, else the earliest start that still fits Index.
  auto FirstFor = [this](const TGridAxis& Axis, int Fixed, int First, int Index, int32_t Space) {
    if (Index < First) return Index;
    if (Index < First + FullyVisible(Axis, First, Space)) return First;
    int I = Index;
    int64_t Pos = Axis.Size(I);
    while (I > Fixed && Pos + FGridLineWidth + Axis.Size(I - 1) <= Space) {
      --I;
      Pos += FGridLineWidth + Axis.Size(I);
    }
    return I;
  };
  // Each axis is settled on its own. An Index among the fixed lines gives a start below Fixed,
  // which MoveTopLeft clamps.
  MoveTopLeft(FirstFor(FCols, FFixedCols, FTopLeft.X, Cell.X,
                       ScrollSpace(FCols, FFixedCols, Client.Width())),
              FirstFor(FRows, FFixedRows, FTopLeft.Y, Cell.Y,
                       ScrollSpace(FRows, FFixedRows, Client.Height())));
}

int TCustomGrid::VisibleColCount() const {
  // Only whole columns from the top-left count; a partly shown last column does not.
  return FullyVisible(FCols, FTopLeft.X, ScrollSpace(FCols, FFixedCols, ClientRect().Width()));
}

int TCustomGrid::VisibleRowCount() const {
  return FullyVisible(FRows, FTopLeft.Y, ScrollSpace(FRows, FFixedRows, ClientRect().Height()));
}

void TCustomGrid::Resize() {
  UpdateScrollBars();
  TCustomControl::Resize();
}

// ---- Geometry

TRect TCustomGrid::CellRect(int ACol, int ARow) const {
  // An index out of range gives an empty rect. So does a cell scrolled off (CellStart -1) or one
  // starting past the client's end. The rect leaves out the cell's grid line.
  if (ACol < 0 || ACol >= ColCount() || ARow < 0 || ARow >= RowCount()) return {};
  const int64_t X = CellStart(FCols, FFixedCols, FTopLeft.X, ACol);
  const int64_t Y = CellStart(FRows, FFixedRows, FTopLeft.Y, ARow);
  const TRect Client = ClientRect();
  if (X < 0 || Y < 0 || X >= Client.Width() || Y >= Client.Height()) return {};
  const TRect Whole =
      Bounds(Client.Left + static_cast<int32_t>(X), Client.Top + static_cast<int32_t>(Y),
             FCols.Size(ACol), FRows.Size(ARow));
  // A cell cut by the client edge gives its visible part, where MouseCoord finds it.
  return {Whole.Left, Whole.Top, std::min(Whole.Right, Client.Right),
          std::min(Whole.Bottom, Client.Bottom)};
}

TGridCoord TCustomGrid::MouseCoord(int32_t X, int32_t Y) const {
  const TRect Client = ClientRect();
  // Both axes must hit a cell; otherwise both parts are -1. Fixed cells are returned like any
  // other.
  TGridCoord Result{CellAt(FCols, FFixedCols, FTopLeft.X, X, Client.Left, Client.Right),
                    CellAt(FRows, FFixedRows, FTopLeft.Y, Y, Client.Top, Client.Bottom)};
  if (Result.X < 0 || Result.Y < 0) Result = {-1, -1};
  return Result;
}

void TCustomGrid::MouseToCell(int32_t X, int32_t Y, int& ACol, int& ARow) const {
  const TGridCoord C = MouseCoord(X, Y);
  ACol = C.X;
  ARow = C.Y;
}

int32_t TCustomGrid::GridWidth() const {
  const TRect Client = ClientRect();
  // Measured from the client's left edge, so the value is a width. It spans the shown columns with
  // their trailing lines, capped at the client width. It is 0 only when no column is shown.
  const auto Cols = ShownCells(FCols, FFixedCols, FTopLeft.X, 0, Client.Width());
  if (Cols.empty()) return 0;
  return std::min(Client.Width(),
                  Cols.back().Start + FCols.Size(Cols.back().Index) + FGridLineWidth);
}

int32_t TCustomGrid::GridHeight() const {
  const TRect Client = ClientRect();
  const auto Rows = ShownCells(FRows, FFixedRows, FTopLeft.Y, 0, Client.Height());
  if (Rows.empty()) return 0;
  return std::min(Client.Height(),
                  Rows.back().Start + FRows.Size(Rows.back().Index) + FGridLineWidth);
}

// ---- Selection and the current cell

TGridRect TCustomGrid::Selection() const {
  // The rectangle spanned by the anchor and the current cell, in either order. With goRowSelect it
  // covers every non-fixed column of those rows.
  TGridRect R{std::min(FAnchor.X, FCurrent.X), std::min(FAnchor.Y, FCurrent.Y),
              std::max(FAnchor.X, FCurrent.X), std::max(FAnchor.Y, FCurrent.Y)};
  if (FOptions.Contains(goRowSelect)) {
    R.Left = FFixedCols;
    R.Right = ColCount() - 1;
  }
  return R;
}

void TCustomGrid::SetSelection(const TGridRect& Value) {
  auto ClampCell = [this](int X, int Y) {
    return TGridCoord{std::clamp(X, FFixedCols, ColCount() - 1),
                      std::clamp(Y, FFixedRows, RowCount() - 1)};
  };
  // Left/Top becomes the anchor and Right/Bottom the current cell, both clamped into the non-fixed
  // cells. OnSelectCell is not asked and nothing scrolls.
  FAnchor = ClampCell(Value.Left, Value.Top);
  const TGridCoord Current = ClampCell(Value.Right, Value.Bottom);
  if (Current != FCurrent) HideEditor();
  FCurrent = Current;
  Invalidate();
}

bool TCustomGrid::SelectCell(int ACol, int ARow) {
  bool CanSelect = true;
  // Selection is allowed unless an OnSelectCell handler clears CanSelect.
  if (OnSelectCell) OnSelectCell(this, ACol, ARow, CanSelect);
  return CanSelect;
}

void TCustomGrid::FocusCell(int ACol, int ARow, bool MoveAnchor) {
  // This always scrolls the target into view.
  MoveCurrent({ACol, ARow}, MoveAnchor, true);
}

void TCustomGrid::MoveCurrent(TGridCoord Cell, bool MoveAnchor, bool Show) {
  // Targets are clamped into the non-fixed cells, so callers may pass one past either end.
  Cell.X = std::clamp(Cell.X, FFixedCols, ColCount() - 1);
  Cell.Y = std::clamp(Cell.Y, FFixedRows, RowCount() - 1);
  if (Cell != FCurrent) {
    // OnSelectCell is asked only when the current cell changes. A refusal leaves the current cell,
    // anchor and scroll position as they were. HideEditor runs while FCurrent still names the old
    // cell.
    if (!SelectCell(Cell.X, Cell.Y)) return;
    HideEditor();
  }
  // A repaint also follows when only the anchor collapses onto an unchanged current cell.
  if (Cell != FCurrent || (MoveAnchor && FAnchor != Cell)) {
    FCurrent = Cell;
    if (MoveAnchor) FAnchor = Cell;
    Invalidate();
  }
  if (Show) ScrollIntoView(Cell);
  if (FOptions.Contains(goAlwaysShowEditor)) ShowEditor();
}

// ---- Painting

void TCustomGrid::Paint() {
  // Paints in this order: border, bars, bar corner, then cells clipped to the client, then the
  // focus rectangle, and finally the old clip is restored.
  TCanvas& C = Canvas();
  if (FBorderStyle == bsSingle) {
    const TRect Outer{0, 0, Width(), Height()};
    if (FCtl3D)
      DrawSunkenBorder(C, Outer);
    else
      DrawFlatBorder(C, Outer);
  }
  if (FHorzShown) FHorzBar.Paint(C);
  if (FVertShown) FVertBar.Paint(C);
  const TRect Client = ClientRect();
  if (FHorzShown && FVertShown) {
    C.Brush().SetStyle(bsSolid);
    C.Brush().SetColor(clBtnFace);
    C.FillRect({Client.Right, Client.Bottom, FVertBar.Bounds().Right, FHorzBar.Bounds().Bottom});
  }
  const TRect OldClip = C.ClipRect();
  // Clipping stops partly shown cells and lines from spilling over the bars and the border.
  C.SetClipRect(Intersect(OldClip, Client));
  const auto Cols = ShownCells(FCols, FFixedCols, FTopLeft.X, Client.Left, Client.Right);
  const auto Rows = ShownCells(FRows, FFixedRows, FTopLeft.Y, Client.Top, Client.Bottom);
  PaintLines(C, Cols, Rows);
  const TGridRect Sel = Selection();
  const bool HasFocus = Focused();
  for (bool FixedPass : {true, false}) {
    for (const TShownCell& R : Rows) {
      for (const TShownCell& Cl : Cols) {
        // A cell is fixed when its row or column is fixed. gdSelected and gdFocused are set only
        // on non-fixed cells, and gdFocused only while the control has focus.
        const bool Fixed = R.Index < FFixedRows || Cl.Index < FFixedCols;
        if (Fixed != FixedPass) continue;
        TGridDrawState State;
        if (Fixed) {
          State.Include(gdFixed);
        } else {
          if (Cl.Index >= Sel.Left && Cl.Index <= Sel.Right && R.Index >= Sel.Top &&
              R.Index <= Sel.Bottom)
            State.Include(gdSelected);
          if (HasFocus && Cl.Index == FCurrent.X && R.Index == FCurrent.Y) State.Include(gdFocused);
        }
        PaintCell(C, Cl.Index, R.Index,
                  Bounds(Cl.Start, R.Start, FCols.Size(Cl.Index), FRows.Size(R.Index)), State);
      }
    }
  }
  if (HasFocus && FDefaultDrawing) {
    TRect Focus = CellRect(FCurrent.X, FCurrent.Y);
    // CellRect is empty when the current row is off screen. With goRowSelect the rectangle spans
    // from the end of the fixed columns to the end of the drawn grid, less the last grid line.
    if (FOptions.Contains(goRowSelect) && Focus.Bottom > Focus.Top) {
      Focus.Left = Client.Left + static_cast<int32_t>(FCols.Extent(0, FFixedCols, FGridLineWidth));
      Focus.Right = Client.Left + GridWidth() - FGridLineWidth;
    }
    // Nothing is drawn when the current cell is not on screen.
    if (Focus.Right > Focus.Left) DrawFocusRect(C, Focus);
  }
  C.SetClipRect(OldClip);
}

void TCustomGrid::PaintLines(TCanvas& C, const std::vector<TShownCell>& Cols,
                             const std::vector<TShownCell>& Rows) {
  // Every shown cell's trailing line starts at its Start + Size. Lines stop at the end of the
  // drawn grid, not at the client edge.
  if (FGridLineWidth <= 0 || Cols.empty() || Rows.empty()) return;
  const TRect Client = ClientRect();
  const int32_t Right = Client.Left + GridWidth();
  const int32_t Bottom = Client.Top + GridHeight();
  const int32_t FixedRight =
      Client.Left + static_cast<int32_t>(FCols.Extent(0, FFixedCols, FGridLineWidth));
  const int32_t FixedBottom =
      Client.Top + static_cast<int32_t>(FRows.Extent(0, FFixedRows, FGridLineWidth));
  const TColor FixedLine = cl3DDkShadow;
  // Data lines take a colour that differs from the background, with clBtnShadow used when the
  // background is clBtnFace.
  const TColor DataLine = Color() == clBtnFace ? clBtnShadow : clBtnFace;
  C.Brush().SetStyle(bsSolid);
  auto Fill = [&C](TColor Colour, const TRect& R) {
    // Empty bands are skipped. Without fixed rows FixedBottom equals Client.Top, so the upper
    // segment vanishes.
    if (R.Right <= R.Left || R.Bottom <= R.Top) return;
    C.Brush().SetColor(Colour);
    C.FillRect(R);
  };
  // A line beside a fixed cell, or one crossing the fixed rows (columns), is a fixed line.
  for (const TShownCell& Cl : Cols) {
    const int32_t X = Cl.Start + FCols.Size(Cl.Index);
    const bool FixedCol = Cl.Index < FFixedCols;
    // The part of a vertical line that crosses the fixed rows is always a fixed line.
    if (FOptions.Contains(goFixedVertLine))
      Fill(FixedLine, {X, Client.Top, X + FGridLineWidth, FixedBottom});
    // Below the fixed rows, a fixed column's line follows goFixedVertLine and uses the fixed
    // colour. Any other column's line follows goVertLine and uses the data colour. Rows mirror
    // this below.
    if (FOptions.Contains(FixedCol ? goFixedVertLine : goVertLine))
      Fill(FixedCol ? FixedLine : DataLine, {X, FixedBottom, X + FGridLineWidth, Bottom});
  }
  for (const TShownCell& R : Rows) {
    const int32_t Y = R.Start + FRows.Size(R.Index);
    const bool FixedRow = R.Index < FFixedRows;
    if (FOptions.Contains(goFixedHorzLine))
      Fill(FixedLine, {Client.Left, Y, FixedRight, Y + FGridLineWidth});
    if (FOptions.Contains(FixedRow ? goFixedHorzLine : goHorzLine))
      Fill(FixedRow ? FixedLine : DataLine, {FixedRight, Y, Right, Y + FGridLineWidth});
  }
}

void TCustomGrid::PaintCell(TCanvas& C, int ACol, int ARow, const TRect& R, TGridDrawState State) {
  const bool Fixed = State.Contains(gdFixed);
  const bool Enabled = IsEnabledChain();
  // The focused cell of a selection is left unhighlighted unless goDrawFocusSelected or
  // goRowSelect is set. Nothing is highlighted without default drawing or while the control or a
  // parent is disabled.
  const bool Highlight = FDefaultDrawing && Enabled && State.Contains(gdSelected) &&
                         (!State.Contains(gdFocused) || FOptions.Contains(goDrawFocusSelected) ||
                          FOptions.Contains(goRowSelect));
  const TColor Brush = Fixed ? FFixedColor : Highlight ? clHighlight : Color();
  C.SetFont(Font());
  C.Brush().SetStyle(bsSolid);
  C.Brush().SetColor(Brush);
  if (FDefaultDrawing) {
    C.FillRect(R);
    if (Fixed && FCtl3D) {
      DrawBevel(C, R, bvRaised);
      // The brush is set back after the bevel, so DrawCell starts with the cell's own colour.
      C.Brush().SetColor(Brush);
    }
    if (Highlight) C.Font().SetColor(clHighlightText);
    if (!Enabled) C.Font().SetColor(clGrayText);
  }
  // DrawCell always runs. Without default drawing it gets only the font and brush set, and the
  // cell is not filled.
  DrawCell(ACol, ARow, R, State);
}

// ---- Sizing

int TCustomGrid::SizingBorder(const TGridAxis& Axis, int Fixed, int First, int32_t Pos,
                              int32_t ClientStart, int32_t ClientEnd) const {
  // Picks the shown cell whose far edge, Start + Size, lies nearest Pos within kSizingZone. Ties
  // keep the earlier cell. Start 2 and size 64 give edge 66, so Pos 69 is at distance 3 and
  // qualifies.
  int Best = -1;
  int32_t BestDistance = kSizingZone + 1;
  for (const TShownCell& Cell : ShownCells(Axis, Fixed, First, ClientStart, ClientEnd)) {
    const int32_t Distance = std::abs(Pos - (Cell.Start + Axis.Size(Cell.Index)));
    if (Distance < BestDistance) {
      Best = Cell.Index;
      BestDistance = Distance;
    }
  }
  return Best;
}

int TCustomGrid::SizingCol(int32_t X, int32_t Y) const {
  const TRect Client = ClientRect();
  const int Row = CellAt(FRows, FFixedRows, FTopLeft.Y, Y, Client.Top, Client.Bottom);
  // Columns can be sized only from within the fixed rows; SizingRow likewise needs a point within
  // the fixed columns.
  if (Row < 0 || Row >= FFixedRows) return -1;
  return SizingBorder(FCols, FFixedCols, FTopLeft.X, X, Client.Left, Client.Right);
}

int TCustomGrid::SizingRow(int32_t X, int32_t Y) const {
  const TRect Client = ClientRect();
  const int Col = CellAt(FCols, FFixedCols, FTopLeft.X, X, Client.Left, Client.Right);
  if (Col < 0 || Col >= FFixedCols) return -1;
  return SizingBorder(FRows, FFixedRows, FTopLeft.Y, Y, Client.Top, Client.Bottom);
}

void TCustomGrid::UpdateSizingCursor(int32_t X, int32_t Y) {
  int32_t Shape = crDefault;
  // Column sizing wins over row sizing where a fixed row and a fixed column meet.
  if (FOptions.Contains(goColSizing) && SizingCol(X, Y) >= 0)
    Shape = crHSplit;
  else if (FOptions.Contains(goRowSizing) && SizingRow(X, Y) >= 0)
    Shape = crVSplit;
  if (Shape != crDefault) {
    // The cursor is saved only on the first switch to a sizing shape, so a sizing cursor never
    // overwrites the one to restore.
    if (!FSizeCursorShown) FSavedCursor = Cursor();
    FSizeCursorShown = true;
    SetCursor(Shape);
  } else if (FSizeCursorShown) {
    FSizeCursorShown = false;
    SetCursor(FSavedCursor);
  }
}

int32_t TCustomGrid::MeasureColumn(const std::vector<std::string>& Texts) {
  TCanvas& C = Canvas();
  C.SetFont(Font());
  int32_t Widest = 0;
  for (const std::string& T : Texts)
    Widest = std::max(Widest, C.TextWidth(T));
  // An empty list gives just the margin, 8.
  return Widest + kAutoSizeMargin;
}

void TCustomGrid::AutoSizeColumn(int ACol) {
  std::vector<std::string> Texts;
  const TRect Client = ClientRect();
  // Only rows now on screen are measured, fixed ones included. Text comes through GetEditText, so
  // handlers and subclasses decide it.
  for (const TShownCell& R : ShownCells(FRows, FFixedRows, FTopLeft.Y, Client.Top, Client.Bottom))
    Texts.push_back(GetEditText(ACol, R.Index));
  SetColWidths(ACol, MeasureColumn(Texts));
}

// ---- Input

void TCustomGrid::WndProc(TMessage& Message) {
  // The base handler runs first. A disable then closes the editor, and WM_GETDLGCODE gets flags
  // added to the base result.
  TCustomControl::WndProc(Message);
  if (Message.Msg == CM_ENABLEDCHANGED && !Enabled()) HideEditor();
  // With goEditing, Return and Escape edit rather than press the form's buttons.
  if (Message.Msg == WM_GETDLGCODE)
    Message.Result |= DLGC_WANTARROWS | (FOptions.Contains(goTabs) ? DLGC_WANTTAB : 0) |
                      (FOptions.Contains(goEditing) ? DLGC_WANTCHARS | DLGC_WANTALLKEYS : 0);
}

void TCustomGrid::KeyDown(uint16_t& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  const bool Ctrl = Shift.Contains(ssCtrl);
  const bool RowSelect = FOptions.Contains(goRowSelect);
  // Targets may run past the grid; MoveCurrent clamps them.
  TGridCoord Target = FCurrent;
  switch (Key) {
  case VK_UP: --Target.Y; break;
  case VK_DOWN: ++Target.Y; break;
  case VK_LEFT:
  case VK_RIGHT:
    // Whole rows are selected: the keys scroll sideways instead.
    if (RowSelect) {
      SetLeftCol(LeftCol() + (Key == VK_LEFT ? -1 : 1));
      return;
    }
    Target.X += Key == VK_LEFT ? -1 : 1;
    break;
  case VK_PRIOR:
  case VK_NEXT: {
    // Current and top row move by the same page, so the current row keeps its place on screen
    // until clamping stops either one.
    const int Page = std::max(1, VisibleRowCount()) * (Key == VK_PRIOR ? -1 : 1);
    Target.Y += Page;
    SetTopRow(TopRow() + Page);
    break;
  }
  case VK_HOME:
    Target.X = FFixedCols;
    // Ctrl moves to the first or last row as well.
    if (Ctrl) Target.Y = FFixedRows;
    break;
  case VK_END:
    Target.X = ColCount() - 1;
    if (Ctrl) Target.Y = RowCount() - 1;
    break;
  case VK_F2:
    ShowEditor();
    // After F2 the caret goes to the end of the text. This is skipped when the editor did not
    // open.
    if (FEditorMode) FInplaceEdit->SetSelStart(static_cast<int32_t>(FInplaceEdit->Text().size()));
    return;
  case VK_TAB:
    // Without goTabs, and for Alt or Ctrl with Tab, the key is left to others.
    if (!FOptions.Contains(goTabs) || Shift.Contains(ssAlt) || Ctrl) return;
    // Across the row, then on to the next (previous) row; the last (first) cell stays.
    if (Shift.Contains(ssShift)) {
      // Shift+Tab from the first non-fixed column of row 3 goes to the last column of row 2. On
      // the last cell, Tab gives X = ColCount, which MoveCurrent clamps back.
      if (--Target.X < FFixedCols && Target.Y > FFixedRows) Target = {ColCount() - 1, Target.Y - 1};
    } else if (++Target.X >= ColCount() && Target.Y < RowCount() - 1) {
      Target = {FFixedCols, Target.Y + 1};
    }
    MoveCurrent(Target, true, true);
    return;
  default: return;
  }
  // Shift keeps the anchor and extends the range only with goRangeSelect; otherwise the anchor
  // follows.
  const bool Extend = Shift.Contains(ssShift) && FOptions.Contains(goRangeSelect);
  MoveCurrent(Target, !Extend, true);
}

void TCustomGrid::KeyPress(char32_t& Key) {
  TCustomControl::KeyPress(Key);
  if (!FOptions.Contains(goEditing)) return;
  // With goAlwaysShowEditor, Return commits the text through UpdateText. Otherwise it toggles the
  // editor. Key is set to 0 so nothing else acts on it.
  if (Key == U'\r') {
    if (FOptions.Contains(goAlwaysShowEditor))
      UpdateText();
    else if (FEditorMode)
      HideEditor();
    else
      ShowEditor();
    Key = 0;
  } else if (Key >= U' ' && Key != 127 && !FEditorMode) {
    // A typed character opens the editor and replaces the text.
    ShowEditor();
    // ShowEditor may decline; then the key is not forwarded.
    if (!FEditorMode) return;
    FInplaceEdit->SelectAll();
    FInplaceEdit->KeyPress(Key);
  }
}

void TCustomGrid::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  if (Button == mbLeft) {
    const TPoint P{X, Y};
    // A press is tried in this order: scroll bars, column border, row border, then a non-fixed
    // cell. Presses on fixed cells do nothing.
    if (FVertShown && FVertBar.MouseDown(P)) {
      FTrackedBar = &FVertBar;
      FState = gsScrolling;
    } else if (FHorzShown && FHorzBar.MouseDown(P)) {
      FTrackedBar = &FHorzBar;
      FState = gsScrolling;
    } else if (const int SizeCol = FOptions.Contains(goColSizing) ? SizingCol(X, Y) : -1;
               SizeCol >= 0) {
      // A double-click on a column border sizes the column to its texts.
      if (Shift.Contains(ssDouble)) {
        AutoSizeColumn(SizeCol);
      } else {
        FState = gsColSizing;
        FSizingIndex = SizeCol;
        // The offset is the press point less the width, so the width later follows the pointer.
        // Width 64 pressed at X 70 gives offset 6, and moving to X 100 makes it 94.
        FSizingOffset = X - ColWidths(SizeCol);
      }
    } else if (const int SizeRow = FOptions.Contains(goRowSizing) ? SizingRow(X, Y) : -1;
               SizeRow >= 0) {
      FState = gsRowSizing;
      FSizingIndex = SizeRow;
      FSizingOffset = Y - RowHeights(SizeRow);
    } else if (const TGridCoord Cell = MouseCoord(X, Y);
               Cell.X >= FFixedCols && Cell.Y >= FFixedRows) {
      const bool Extend = Shift.Contains(ssShift) && FOptions.Contains(goRangeSelect);
      // A second click on the current cell opens the editor.
      if (Cell == FCurrent && !Extend && FOptions.Contains(goEditing)) {
        ShowEditor();
      } else {
        MoveCurrent(Cell, !Extend, true);
        FState = gsSelecting;
      }
    }
  }
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TCustomGrid::MouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  switch (FState) {
  // gsScrolling is set only together with FTrackedBar, so the pointer is valid here.
  case gsScrolling: FTrackedBar->MouseMove({X, Y}); break;
  case gsColSizing: SetColWidths(FSizingIndex, X - FSizingOffset); break;
  case gsRowSizing: SetRowHeights(FSizingIndex, Y - FSizingOffset); break;
  case gsSelecting: {
    // A point beyond the cells counts as the edge cell, so that dragging out scrolls.
    const TRect Client = ClientRect();
    const TGridCoord Cell =
        MouseCoord(std::clamp(X, Client.Left, std::max(Client.Left, Client.Right - 1)),
                   std::clamp(Y, Client.Top, std::max(Client.Top, Client.Bottom - 1)));
    if (Cell.X >= FFixedCols && Cell.Y >= FFixedRows)
      MoveCurrent(Cell, !FOptions.Contains(goRangeSelect), true);
    break;
  }
  case gsNormal: UpdateSizingCursor(X, Y); break;
  }
  TCustomControl::MouseMove(Shift, X, Y);
}

void TCustomGrid::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  if (Button == mbLeft) {
    // Releasing the left button ends any drag. Only a tracking bar gets the release.
    if (FState == gsScrolling) FTrackedBar->MouseUp({X, Y});
    FTrackedBar = nullptr;
    FState = gsNormal;
  }
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

bool TCustomGrid::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  // Only when the base handler leaves the wheel unused is the current row moved by one with the
  // anchor. The event is reported as handled either way.
  if (TCustomControl::DoMouseWheelDown(Shift, MousePos)) return true;
  MoveCurrent({FCurrent.X, FCurrent.Y + 1}, true, true);
  return true;
}

bool TCustomGrid::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  if (TCustomControl::DoMouseWheelUp(Shift, MousePos)) return true;
  MoveCurrent({FCurrent.X, FCurrent.Y - 1}, true, true);
  return true;
}

void TCustomGrid::InvalidateCell(int ACol, int ARow) {
  // Nothing happens for a cell off screen. CellRect is in control coordinates, so it is shifted by
  // the control's origin before the form's area is invalidated.
  const TRect R = CellRect(ACol, ARow);
  if (R.Right <= R.Left || R.Bottom <= R.Top) return;
  const TPoint O = OriginInForm();
  InvalidateRectInForm({R.Left + O.X, R.Top + O.Y, R.Right + O.X, R.Bottom + O.Y});
}

void TCustomGrid::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  // Once the in-place editor goes away, the pointer is dropped and editor mode is cleared, so
  // later code does not reach it.
  if (Operation == opRemove && AComponent == FInplaceEdit) {
    FInplaceEdit = nullptr;
    FEditorMode = false;
  }
}

// The focus rectangle and the highlight of the current cell follow the focus.
void TCustomGrid::DoEnter() {
  Invalidate();
  TCustomControl::DoEnter();
  // While the editor is open, the focus the grid gets goes on to it.
  if (FEditorMode && FInplaceEdit->Visible() && FInplaceEdit->CanFocus()) FInplaceEdit->SetFocus();
}

void TCustomGrid::DoExit() {
  Invalidate();
  TCustomControl::DoExit();
}

void TCustomGrid::MouseLeave() {
  // During a drag the sizing cursor stays; it is restored only when the pointer leaves while idle.
  if (FState == gsNormal && FSizeCursorShown) {
    FSizeCursorShown = false;
    SetCursor(FSavedCursor);
  }
  TCustomControl::MouseLeave();
}

// ---- Edit texts

std::string TCustomGrid::GetEditText(int ACol, int ARow) {
  // Empty unless an OnGetEditText handler fills it.
  std::string Value;
  if (OnGetEditText) OnGetEditText(this, ACol, ARow, Value);
  return Value;
}

void TCustomGrid::SetEditText(int ACol, int ARow, const std::string& Value) {
  if (OnSetEditText) OnSetEditText(this, ACol, ARow, Value);
}

// Every cell uses the simple edit style.
TEditStyle TCustomGrid::GetEditStyle(int, int) { return esSimple; }

// ---------------------------------------------------------------------------- draw and string
// grids

void TCustomDrawGrid::DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) {
  // Cell contents come only from the OnDrawCell handler, when one is set.
  if (OnDrawCell) OnDrawCell(this, ACol, ARow, ARect, AState);
}

std::string TStringGrid::Cells(int ACol, int ARow) const {
  // A cell with no entry reads as empty.
  const auto It = FCells.find(Key(ACol, ARow));
  return It == FCells.end() ? std::string() : It->second;
}

void TStringGrid::SetCells(int ACol, int ARow, const std::string& Value) {
  // Out-of-range cells are ignored. Empty strings are erased, so FCells holds only non-empty
  // texts. An unchanged value causes no repaint, and only the one cell is repainted.
  if (ACol < 0 || ACol >= ColCount() || ARow < 0 || ARow >= RowCount()) return;
  if (Cells(ACol, ARow) == Value) return;
  if (Value.empty())
    FCells.erase(Key(ACol, ARow));
  else
    FCells[Key(ACol, ARow)] = Value;
  InvalidateCell(ACol, ARow);
}

void TStringGrid::DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) {
  // The text sits 2 pixels in and is clipped to the cell. OnDrawCell then runs after it and can
  // paint over it.
  if (DefaultDrawing()) Canvas().TextRect(ARect, ARect.Left + 2, ARect.Top + 2, Cells(ACol, ARow));
  TDrawGrid::DrawCell(ACol, ARow, ARect, AState);
}

std::string TStringGrid::GetEditText(int ACol, int ARow) {
  // The stored text is the start value, which an OnGetEditText handler may change.
  std::string Value = Cells(ACol, ARow);
  if (OnGetEditText) OnGetEditText(this, ACol, ARow, Value);
  return Value;
}

void TStringGrid::SetEditText(int ACol, int ARow, const std::string& Value) {
  // The text is stored first, then OnSetEditText is told.
  SetCells(ACol, ARow, Value);
  TDrawGrid::SetEditText(ACol, ARow, Value);
}

void TStringGrid::AutoSizeColumn(int ACol) {
  std::vector<std::string> Texts;
  // Unlike the base version, all stored texts of the column are measured, shown or not. The low 32
  // bits of each key are taken as the column. Empty cells are not stored, so they add nothing.
  for (const auto& [K, Text] : FCells)
    if (static_cast<int>(K & 0xFFFFFFFFU) == ACol) Texts.push_back(Text);
  SetColWidths(ACol, MeasureColumn(Texts));
}

} // namespace zef

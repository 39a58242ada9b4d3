// TReportListView: painting the cells and headers, the mouse and keyboard rules and in-place
// editing.
#include <algorithm>
#include <cmath>

#include "ZEF_replist.h"
#include "controls/screen.h"
#include "graphics/canvas.h"
#include "rtl/strings.h"

namespace zef {

namespace {

// This is the bit of a row's attribute byte that marks the row selected. Setting or clearing it
// keeps the other bits.
constexpr uint8_t SelectedBit = 128;

// Every Sep splits, and empty pieces are kept: "a||b" with '|' gives "a", "", "b". An empty string
// gives one empty line, so callers always get at least one line.
std::vector<std::string> SplitLines(std::string_view S, char Sep) {
  std::vector<std::string> Lines;
  for (std::size_t P = 0;;) {
    const std::size_t E = S.find(Sep, P);
    Lines.emplace_back(S.substr(P, E == std::string_view::npos ? std::string_view::npos : E - P));
    if (E == std::string_view::npos) return Lines;
    P = E + 1;
  }
}

// The line is drawn to X2 + 1 so that X2 itself is painted, because LineTo stops short of its end
// point.
void HLine(TCanvas& Cv, int32_t X1, int32_t X2, int32_t Y) {
  Cv.MoveTo(X1, Y);
  Cv.LineTo(X2 + 1, Y);
}

} // namespace

// ---------------------------------------------------------------------------------- cells

std::string TReportListView::Abbreviated(const std::string& Text, int32_t Limit,
                                         bool RightAligned) const {
  // Text that is empty, already fits, or has a Limit of zero or less is returned unchanged.
  if (Text.empty() || Limit <= 0) return Text;
  const int32_t W = const_cast<TReportListView*>(this)->Canvas().TextWidth(Text);
  if (W <= Limit) return Text;
  const std::u32string U = Utf8ToUtf32(Text);
  const auto Len = static_cast<double>(U.size());
  // The characters that fit are estimated by scaling the length by Limit / W, less 4 for the dots,
  // clamped to 1..length. For example, 40 characters 200 px wide with Limit 100 keep 16.
  const auto N = static_cast<std::size_t>(
      std::clamp(std::nearbyint(Limit / static_cast<double>(W) * Len - 4), 1.0, Len));
  if (!RightAligned) return Utf32ToUtf8(U.substr(0, N)) + "...";
  // Right-aligned text keeps its first character and its last N characters around the dots, so its
  // end stays visible.
  return Utf32ToUtf8(U.substr(0, 1)) + "..." + Utf32ToUtf8(U.substr(U.size() - N));
}

void TReportListView::DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState) {
  // Rows above HeadRows are headers. Row 0 is the common header when that is shown, and any other
  // header row is the column header. A StoreRow of 0 means no data lies behind the grid row.
  const int H = HeadRows();
  if (ARow < H) {
    if (FCommonHeaderVisible && ARow == 0)
      DrawCommonHeader(ARect);
    else
      DrawColumnHeader(StoreCol(ACol), ARect);
    return;
  }
  const int32_t r = StoreRow(ARow);
  if (r == 0) {
    // The empty line of an empty list.
    TCanvas& Cv = Canvas();
    Cv.Brush().SetStyle(bsSolid);
    Cv.Brush().SetColor(Color());
    Cv.FillRect(ARect);
    return;
  }
  // Columns below FixedCols are drawn in the header colour with a raised bevel.
  DrawDataCell(StoreCol(ACol), r, ARow, ARect, ACol < FixedCols());
}

void TReportListView::DrawDataCell(int32_t c, int32_t r, int ARow, TRect R, bool Fixed) {
  TCanvas& Cv = Canvas();
  // k is the 1-based position among the shown data rows and drives the shading bands. With
  // FRowColPattern 3, rows 1-3 are normal, 4-6 shaded and 7-9 normal.
  const int32_t k = ARow - HeadRows() + 1;
  const TCheckMode Mode = ColumnCheckMode(c);
  std::string Text = FData->Cells().GetString(c, r);
  // Password columns show a fixed mask. Check columns keep their text, so the mark character can
  // still be read.
  if (ColumnIsPwd(c) && Mode == cmNone) Text = "******";
  TColor FontColor = FColors[clrText];
  TColor Back = FRowColPattern > 0 && ((k - 1) / FRowColPattern) % 2 == 1 ? FColors[clrBkgdShaded]
                                                                          : FColors[clrBkgdNormal];
  TFontStyles Styles = Font().Style();
  const bool RowOn = GetRowEnabled(r);
  // Colours take precedence in this order: disabled row first, then selection (row and column,
  // column only, row only), then highlight over selection. Afterwards a fixed column overrides the
  // background, and a disabled control overrides the font colour.
  if (Enabled()) {
    if (!RowOn) {
      Back = FColors[clrDisBkgd];
      FontColor = FColors[clrDisText];
    } else {
      const bool SelR = GetRowSelect(r), SelC = GetColSelect(c);
      if (SelR && SelC) {
        Back = FColors[clrSelBoth];
        FontColor = FColors[clrSelBothText];
      } else if (SelC) {
        Back = FColors[clrSelCol];
        FontColor = FColors[clrSelColText];
      } else if (SelR) {
        Back = FColors[clrSelRow];
        FontColor = FColors[clrSelRowText];
      }
      if (r == FHighLightRow || c == FHighLightColumn) {
        Back = FColors[clrHigh];
        FontColor = FColors[clrHighText];
        if (FHighLightBold) Styles.Include(fsBold);
      }
    }
  }
  if (Fixed) Back = FColors[clrColumnHd];
  if (!Enabled()) FontColor = clInactiveCaption;
  TColor PenColor = Back, BrushColor = Back;
  // The hook sees the final colours, styles and text, with the mark character still in place, and
  // may change any of them.
  if (OnBeforeRenderCell) OnBeforeRenderCell(this, c, r, PenColor, BrushColor, FontColor, Styles, Text);

  // The background, one pixel larger where the grid draws no lines.
  const bool Lines = Options().Contains(goVertLine) || Options().Contains(goHorzLine);
  Cv.Pen().SetWidth(1);
  Cv.Pen().SetColor(PenColor);
  Cv.Brush().SetStyle(bsSolid);
  Cv.Brush().SetColor(BrushColor);
  Cv.Rectangle(R.Left, R.Top, R.Right + (Lines ? 0 : 1), R.Bottom + (Lines ? 0 : 1));

  // A check-column cell's first character is its mark: a blank means unchecked and anything else
  // checked. The box shows when text follows the mark, or when FShowEmptyCheckBoxes is set.
  const bool ShowBox = Mode != cmNone && (Text.size() > 1 || FShowEmptyCheckBoxes);
  const bool Checked = Mode != cmNone && !Text.empty() && Text[0] != ' ';
  if (Mode != cmNone && !Text.empty()) Text.erase(0, 1);
  Cv.Font().Assign(Font());
  Cv.Font().SetColor(FontColor);
  Cv.Font().SetStyle(Styles);
  const TAlignment Align = ColumnAlignment(c);
  // The text limit is the column width less 25 px, with 16 px given back when no box is needed. A
  // 100 px column leaves 75 px for a check column and 91 px otherwise.
  const int32_t Limit = ColWidths(GridCol(c)) - 25 + (Mode == cmNone ? 16 : 0);
  Text = Abbreviated(Text, Limit, Align == taRightJustify);
  TRect TR{R.Left + 4 + (ShowBox ? 16 : 0), R.Top + 2, R.Right - 6, R.Bottom};
  // Italic text counts 2 px wider, which moves right-aligned and centred text slightly left.
  const int32_t W = Cv.TextWidth(Text) + (Styles.Contains(fsItalic) ? 2 : 0);
  int32_t X = TR.Left;
  if (Align == taRightJustify) X = TR.Right - W;
  if (Align == taCenter) X = (TR.Left + TR.Right - W) / 2;
  Cv.Brush().SetStyle(bsClear);
  Cv.TextRect(TR, X, TR.Top, Text);

  if (ShowBox) {
    const int32_t L = R.Left, T = R.Top;
    // With read-only marks no frame is drawn, only the mark. The frame is gray for a disabled
    // control, the shadow colour for enabled rows, and the background colour for disabled rows.
    if (!FCheckMarksReadOnly) {
      Cv.Pen().SetColor(!Enabled() ? clInactiveCaption : RowOn ? clBtnShadow : Back);
      if (Mode == cmBox)
        Cv.Rectangle(L + 4, T + 4, L + 15, T + 15);
      else
        Cv.Ellipse(L + 4, T + 4, L + 15, T + 15);
    }
    if (Checked) {
      Cv.Pen().SetColor(FontColor);
      if (Mode == cmBox) {
        // The tick is two strokes, drawn three times one pixel lower each, making it 3 px thick.
        for (int32_t i = 0; i <= 2; ++i) {
          Cv.MoveTo(L + 6, T + 8 + i);
          Cv.LineTo(L + 9, T + 11 + i);
          Cv.MoveTo(L + 8, T + 10 + i);
          Cv.LineTo(L + 13, T + 5 + i);
        }
      } else {
        // The radio dot is drawn as rows 4 px wide at the top and bottom and 6 px wide in between.
        HLine(Cv, L + 8, L + 11, T + 7);
        for (int32_t y = 8; y <= 10; ++y) HLine(Cv, L + 7, L + 12, T + y);
        HLine(Cv, L + 8, L + 11, T + 11);
      }
    }
  }
  Cv.Brush().SetStyle(bsSolid);
  if (Fixed) DrawBevel(Cv, R, bvRaised);
}

void TReportListView::DrawColumnHeader(int32_t c, const TRect& R) {
  TCanvas& Cv = Canvas();
  Cv.Brush().SetStyle(bsSolid);
  Cv.Brush().SetColor(FColors[clrColumnHd]);
  Cv.FillRect(R);
  // A column number below 1 gets only the filled background.
  if (c < 1) return;
  Cv.Font().Assign(Font());
  Cv.Font().SetColor(FColors[clrColumnHdText]);
  const bool SortCol = c == LastSortColumn();
  const TAlignment Align = ColumnAlignment(c);
  const int32_t Width = R.Right - R.Left;
  // Header text may have several '\n'-separated lines. They are centred vertically as a block,
  // starting at least 1 px below the top.
  const std::vector<std::string> Lines = SplitLines(Header(c), '\n');
  const int32_t LineH = Cv.TextHeight("Xg");
  int32_t Y = R.Top + std::max(1, (R.Bottom - R.Top - LineH * static_cast<int32_t>(Lines.size())) / 2);
  int32_t FirstX = R.Left + 4, FirstW = 0;
  Cv.Brush().SetStyle(bsClear);
  for (std::size_t i = 0; i < Lines.size(); ++i) {
    // The sort column reserves 13 px more for the triangle.
    const std::string S = Abbreviated(Lines[i], Width - 9 - (SortCol ? 13 : 0), Align == taRightJustify);
    const int32_t W = Cv.TextWidth(S);
    int32_t X = R.Left + 4;
    if (Align == taRightJustify) X = R.Right - 6 - W;
    if (Align == taCenter) X = (R.Left + R.Right - W) / 2;
    Cv.TextRect(R, X, Y, S);
    // The triangle is placed from the first line's position and width.
    if (i == 0) FirstX = X, FirstW = W;
    Y += LineH;
  }
  Cv.Brush().SetStyle(bsSolid);
  DrawBevel(Cv, R, bvRaised);
  if (!SortCol) return;
  // The sort triangle, 8 x 6 pixels, after the text (before it unless left-aligned).
  int32_t TX = Align == taLeftJustify ? FirstX + FirstW + 10 : FirstX - 18;
  // The triangle is kept inside the cell. If a left-aligned first line ends near the right edge,
  // the triangle is pulled back to 12 px from that edge.
  TX = std::clamp(TX, R.Left + 2, R.Left + Width - 12);
  const int32_t TY = (R.Top + R.Bottom - 6) / 2;
  Cv.Pen().SetWidth(1);
  // A true LastSortOrder draws the triangle pointing up. Gray and white strokes give it a raised
  // look.
  if (LastSortOrder()) { // pointing up
    Cv.Pen().SetColor(clGray);
    Cv.MoveTo(TX, TY + 5);
    Cv.LineTo(TX + 4, TY - 1);
    Cv.Pen().SetColor(clWhite);
    Cv.MoveTo(TX + 4, TY);
    Cv.LineTo(TX + 8, TY + 6);
    Cv.MoveTo(TX, TY + 5);
    Cv.LineTo(TX + 8, TY + 5);
  } else { // pointing down
    Cv.Pen().SetColor(clGray);
    Cv.MoveTo(TX, TY);
    Cv.LineTo(TX + 8, TY);
    Cv.MoveTo(TX, TY);
    Cv.LineTo(TX + 4, TY + 6);
    Cv.Pen().SetColor(clWhite);
    Cv.MoveTo(TX + 4, TY + 5);
    Cv.LineTo(TX + 8, TY - 1);
  }
}

void TReportListView::DrawCommonHeader(const TRect& Cell) {
  TCanvas& Cv = Canvas();
  const TRect CR = ClientRect();
  // The band spans the whole grid width, not just the cell, and reaches over the grid line below
  // it.
  const TRect R{CR.Left, Cell.Top, CR.Left + GridWidth(), Cell.Bottom + GridLineWidth()};
  Cv.Brush().SetStyle(bsSolid);
  Cv.Brush().SetColor(FColors[clrCommonHd]);
  Cv.FillRect(R);
  Cv.Font().Assign(Font());
  Cv.Font().SetColor(FColors[clrCommonHdText]);
  Cv.Brush().SetStyle(bsClear);
  int32_t Y = R.Top + 2;
  for (const std::string& Line : SplitLines(CommonHeader(), '\n')) {
    const int32_t W = Cv.TextWidth(Line);
    int32_t X = R.Left + 4;
    if (FCommonHeaderAlignment == taRightJustify) X = R.Right - 6 - W;
    if (FCommonHeaderAlignment == taCenter) X = (R.Left + R.Right - W) / 2;
    Cv.TextRect(R, X, Y, Line);
    // Empty lines still advance by the height of "X", so blank lines keep their space.
    Y += Cv.TextHeight(Line.empty() ? "X" : Line);
  }
  Cv.Brush().SetStyle(bsSolid);
  // Gray inner lines and black outer lines are drawn along the bottom and right edges.
  Cv.Pen().SetWidth(1);
  Cv.Pen().SetColor(clGray);
  Cv.MoveTo(R.Left, R.Bottom - 2);
  Cv.LineTo(R.Right - 2, R.Bottom - 2);
  Cv.LineTo(R.Right - 2, R.Top - 1);
  Cv.Pen().SetColor(clBlack);
  Cv.MoveTo(R.Left, R.Bottom - 1);
  Cv.LineTo(R.Right - 1, R.Bottom - 1);
  Cv.LineTo(R.Right - 1, R.Top - 1);
}

void TReportListView::Paint() {
  // This is set while MouseDown runs, and MouseDown invalidates once it has finished.
  if (FSuppressPaint) return;
  TCustomDrawGrid::Paint();
  TCanvas& Cv = Canvas();
  const TRect CR = ClientRect();
  int32_t HeadBottom = CR.Top;
  // HeadBottom is the top of the first data row: the header row heights plus their grid lines.
  for (int i = 0; i < HeadRows(); ++i) HeadBottom += RowHeights(i) + GridLineWidth();
  // An empty list fills the area below the headers and centres FEmptyMessage there, one line per
  // '|'-separated piece.
  if (NrOfShownRows() == 0) {
    Cv.Brush().SetStyle(bsSolid);
    Cv.Brush().SetColor(Color());
    Cv.FillRect(TRect{CR.Left, HeadBottom, CR.Right, CR.Bottom});
    const std::vector<std::string> Lines = SplitLines(FEmptyMessage, '|');
    Cv.Font().Assign(Font());
    Cv.Font().SetColor(FColors[clrEmptyMsg]);
    Cv.Brush().SetStyle(bsClear);
    const int32_t LineH = Cv.TextHeight("Xg");
    int32_t Y = (HeadBottom + CR.Bottom - LineH * static_cast<int32_t>(Lines.size())) / 2;
    for (const std::string& Line : Lines) {
      Cv.TextOut((CR.Left + CR.Right - Cv.TextWidth(Line)) / 2, Y, Line);
      Y += LineH;
    }
    Cv.Brush().SetStyle(bsSolid);
  }
  // The indicator is a line at the top edge of position FIndicatorPos, counted from TopRow with
  // the default row height plus 1 px. Positions up to one past the last row allow a line below it.
  if (FIndicatorPos >= TopRow() && FIndicatorPos <= NrOfRows() + 1) {
    const int32_t Y = HeadBottom + (FIndicatorPos - TopRow()) * (DefaultRowHeight() + 1);
    Cv.Pen().SetColor(FColors[clrIndicator]);
    Cv.Pen().SetWidth(FIndicatorWidth);
    Cv.MoveTo(CR.Left, Y);
    Cv.LineTo(CR.Right, Y);
    Cv.Pen().SetWidth(1);
  }
}

// ---------------------------------------------------------------------------------- mouse

TGridCoord TReportListView::MouseCell(int32_t X, int32_t Y) const {
  // The result is in store coordinates. Outside the cells, or on a row with no data, it is {0, 0}.
  // In the headers, Y is -2 for the common header and -1 for the column header row.
  const TGridCoord G = MouseCoord(X, Y);
  if (G.X < 0 || G.Y < 0) return {0, 0};
  const int H = HeadRows();
  if (G.Y < H) return {StoreCol(G.X), FCommonHeaderVisible && G.Y == 0 ? -2 : -1};
  const int32_t r = StoreRow(G.Y);
  return r == 0 ? TGridCoord{0, 0} : TGridCoord{StoreCol(G.X), r};
}

void TReportListView::HeaderClick(int32_t c) {
  TScreen& Scr = Screen();
  const TCursor OldCursor = Scr.Cursor();
  Scr.SetCursor(crHourGlass);
  TStringArray& A = FData->Cells();
  // The physical row behind the first selected row is remembered, so the same data row can be
  // found, scrolled to and selected after sorting.
  const int32_t Before = FirstSelectedRow();
  const int32_t Phys = Before > 0 ? A.GetSortOrder(Before) : 0;
  // A new column starts ascending; the same column again flips the order.
  const bool Ascending = c == LastSortColumn() ? !FData->SortToggle() : true;
  FData->SetSortToggle(Ascending);
  // The secondary sort column stays as it was.
  FData->Sort(c, FData->SecondarySortColumn(), Ascending);
  RebuildShownRows();
  if (Phys > 0)
    for (int32_t r = 1; r <= NrOfRows(); ++r)
      if (A.GetSortOrder(r) == Phys) {
        CenterScrollAndSelect(r);
        break;
      }
  Scr.SetCursor(OldCursor);
  Invalidate();
}

void TReportListView::ToggleCheck(int32_t c, int32_t r) {
  bool State = !ElemChecked(c, r);
  if (OnBeforeCheckedChange) OnBeforeCheckedChange(this, State, c, r);
  FData->SetElemChecked(c, r, State);
  if (OnCheckedChange) OnCheckedChange(this, State, c, r);
}

void TReportListView::SelectByClick(int32_t r, TShiftState Shift) {
  // FRowSelectMode 0 means no mouse selection, 1 means a single row, and any other value means
  // multiple rows.
  if (FRowSelectMode == 0) return;
  TStringArray& A = FData->Cells();
  auto Set = [&](int32_t Row, bool V) {
    const uint8_t B = A.GetRowAttrib(Row);
    A.SetRowAttrib(Row, V ? B | SelectedBit : B & ~SelectedBit);
  };
  if (FRowSelectMode == 1) {
    for (int32_t i = 1; i <= NrOfRows(); ++i) Set(i, i == r);
    FAnchorRow = r;
  } else if (Shift.Contains(ssShift) && FAnchorRow >= 1 && FAnchorRow <= NrOfRows()) {
    const bool State = GetRowSelect(FAnchorRow);
    int32_t KA = 0, KR = 0;
    for (int32_t k = 1; k <= NrOfShownRows(); ++k) {
      if (ShownRow(k) == FAnchorRow) KA = k;
      if (ShownRow(k) == r) KR = k;
    }
    // If the anchor is not among the shown rows, only the clicked row is set.
    if (KA == 0) KA = KR;
    for (int32_t k = std::min(KA, KR); k <= std::max(KA, KR); ++k) Set(ShownRow(k), State);
  } else {
    FAnchorRow = r;
    // A Shift-click without a valid anchor also arrives here. Ctrl, or any click when
    // FUseCtrlForMultiSel is off, toggles the row; a plain click otherwise selects only that row.
    if (Shift.Contains(ssCtrl) || !FUseCtrlForMultiSel)
      Set(r, !GetRowSelect(r));
    else
      for (int32_t i = 1; i <= NrOfRows(); ++i) Set(i, i == r);
  }
  Invalidate();
  ChangedSelection();
}

void TReportListView::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  const TGridCoord G = MouseCoord(X, Y);
  // Only a left click on a cell of an enabled control gets the list's own handling.
  if (Button != mbLeft || G.X < 0 || G.Y < 0 || !Enabled()) {
    TCustomDrawGrid::MouseDown(Button, Shift, X, Y);
    return;
  }
  const TRect R = CellRect(G.X, G.Y);
  if (G.Y < HeadRows()) {
    const bool ColumnHeaders = FColumnHeadersVisible && G.Y == HeadRows() - 1;
    // Clicks within 5 px of a header's edges are not sort clicks and go to the grid.
    if (ColumnHeaders && FSortEnabled && X >= R.Left + 5 && X < R.Right - 5) {
      HeaderClick(StoreCol(G.X));
      return;
    }
    TCustomDrawGrid::MouseDown(Button, Shift, X, Y);
    return;
  }
  const int32_t r = StoreRow(G.Y), c = StoreCol(G.X);
  if (r == 0) {
    TCustomDrawGrid::MouseDown(Button, Shift, X, Y);
    return;
  }
  // Painting is held while the options, checks and selection change, and a single Invalidate
  // repaints at the end.
  FSuppressPaint = true;
  TGridOptions Opt = Options();
  // goEditing is set per click, so the grid's editor opens only on editable columns of enabled
  // rows.
  if (ColumnEditable(c) && GetRowEnabled(r))
    Opt.Include(goEditing);
  else
    Opt.Exclude(goEditing);
  SetOptions(Opt);
  const bool Empty = FData->Cells().GetString(c, r).empty();
  // A click within 18 px of the cell's left edge hits the check box. The toggle happens before the
  // selection changes.
  if (ColumnCheckMode(c) != cmNone && X - R.Left < 18 && !FCheckMarksReadOnly && GetRowEnabled(r) &&
      (!Empty || FShowEmptyCheckBoxes))
    ToggleCheck(c, r);
  SelectByClick(r, Shift);
  TCustomDrawGrid::MouseDown(Button, Shift, X, Y);
  FSuppressPaint = false;
  Invalidate();
}

void TReportListView::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  if (FRowSelectMode == 2 && Enabled()) {
    const TRect CR = ClientRect();
    // In multi-select mode, releasing to the right of the grid, or a left release below it, clears
    // the selection.
    if (X > CR.Left + GridWidth() || (Button == mbLeft && Y > CR.Top + GridHeight()))
      DeselectAllRows();
  }
  TCustomDrawGrid::MouseUp(Button, Shift, X, Y);
}

// ------------------------------------------------------------------------------- keyboard

void TReportListView::KeyDown(uint16_t& Key, TShiftState Shift) {
  const uint16_t K = Key;
  // K keeps the original key code, because the grid's handler may change Key.
  TCustomDrawGrid::KeyDown(Key, Shift);
  // Only key codes 33..40 (PageUp, PageDown, End, Home and the arrows) replace the selection with
  // the new current row.
  if (K < 33 || K > 40) return;
  TStringArray& A = FData->Cells();
  for (int32_t r = 1; r <= NrOfRows(); ++r) A.SetRowAttrib(r, A.GetRowAttrib(r) & ~SelectedBit);
  const int32_t r = StoreRow(Row());
  if (r > 0) {
    A.SetRowAttrib(r, A.GetRowAttrib(r) | SelectedBit);
    FAnchorRow = r;
  }
  Invalidate();
  CursorKeyAction(K);
  ChangedSelection();
}

void TReportListView::KeyPress(char32_t& Key) {
  // With FAutoAdvance, Enter or a key already set to 0 is swallowed and handled as a Down-arrow
  // press.
  if (FAutoAdvance && (Key == U'\r' || Key == 0)) {
    Key = 0;
    uint16_t Down = VK_DOWN;
    KeyDown(Down, {});
    return;
  }
  TCustomDrawGrid::KeyPress(Key);
}

// -------------------------------------------------------------------------------- editing

bool TReportListView::CanEditShow() const {
  const int32_t c = StoreCol(Col()), r = StoreRow(Row());
  // The editor needs goEditing, which MouseDown sets per click, and a data row in an editable
  // column of an enabled row.
  return Options().Contains(goEditing) && r > 0 && ColumnEditable(c) && GetRowEnabled(r);
}

std::string TReportListView::GetEditText(int ACol, int ARow) {
  const int32_t c = StoreCol(ACol), r = StoreRow(ARow);
  std::string S = FData->GetElem(c, r);
  // The hook may replace the text the editor starts with.
  if (OnGetEditText) OnGetEditText(this, c, r, S);
  return S;
}

void TReportListView::SetEditText(int ACol, int ARow, const std::string& Value) {
  const int32_t c = StoreCol(ACol), r = StoreRow(ARow);
  const std::u32string U = Utf8ToUtf32(Value);
  // Values are cut to 255 code points, not bytes, so no multibyte character is split. The hook
  // sees the cut value.
  const std::string Cut = U.size() > 255 ? Utf32ToUtf8(U.substr(0, 255)) : Value;
  FData->SetElem(c, r, Cut);
  if (OnSetEditText) OnSetEditText(this, c, r, Cut);
}

} // namespace zef

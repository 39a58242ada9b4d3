// The grid family driven through the headless host: cell geometry with borders, lines and
// scroll bars, the painting order, navigation, range selection, the wheel, scroll bars,
// column sizing, ten million rows, and the string grid.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "controls/application.h"
#include "controls/forms.h"
#include "controls/grids.h"
#include "controls/screen.h"
#include "graphics/colors.h"
#include "host/headless.h"

using namespace zef;

namespace {

// The fill colour the OnDrawCell handler in DrawCellOutputIsClippedToTheCellAreaNotToTheCell
// paints with, and the value that test then looks for in the painted bitmap.
constexpr TColor Red = 0x0000FF;

// A grid that records its DrawCell calls as "c,r" with the brush and font colour it saw.
class TRecordingGrid : public TDrawGrid {
public:
  using TDrawGrid::TDrawGrid;
  // One record per DrawCell call. Brush and FontColor are read on entry, so they show the colours
  // the grid chose before any drawing. Rect is later compared with CellRect for the same cell.
  struct TCall {
    int Col, Row;
    TGridDrawState State;
    TColor Brush, FontColor;
    TRect Rect;
  };
  // Appended in call order and never cleared by the grid itself, so a test that paints twice must
  // clear it in between, as FocusedCurrentCellIsNotHighlightedAndWithoutDefaultDrawingKeepsColor
  // does.
  std::vector<TCall> Calls;
  // The surface pixel at this control point when the first cell was drawn.
  TPoint Probe{-1, -1};
  // Stays clNone unless Probe has been given a non-negative X before painting.
  TColor ProbeAtFirstCell = clNone;
  using TCustomGrid::CellRect;

protected:
  // Samples the probe only while Calls is still empty, so it sees the surface after everything the
  // grid paints before its first cell (the grid lines) and before any cell drawing.
  void DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) override {
    if (Calls.empty() && Probe.X >= 0) ProbeAtFirstCell = Canvas().Pixels(Probe.X, Probe.Y);
    Calls.push_back({ACol, ARow, AState, Canvas().Brush().Color(), Canvas().Font().Color(), ARect});
    // Forwarding keeps the base behaviour, so OnDrawCell handlers and default drawing still run;
    // the tests that set OnDrawCell on this grid depend on it.
    TDrawGrid::DrawCell(ACol, ARow, ARect, AState);
  }
};

// A form of 400 x 300 with a grid at (10, 10); grid defaults: 5 x 5 cells of 64 x 24, one fixed
// row and column, line width 1, a 2-pixel border.
class GridTest : public ::testing::Test {
protected:
  // The fixture's Host is installed before the form is shown, and the grid goes at (10, 10) of the
  // form, which is the offset At adds.
  void SetUp() override {
    SetHost(&Host);
    Form.SetBounds(0, 0, 400, 300);
    // 300 x 200 less the 2-pixel border leaves a 296 x 196 client area before any scroll bar, the
    // numbers used in ScrollBarsAppearOnlyWhenTheCellsDoNotFit.
    Grid.SetBounds(10, 10, 300, 200);
    Grid.SetParent(&Form);
    Form.Show();
  }
  // Host is a fixture member and dies with the fixture, so the global host pointer is cleared
  // here.
  void TearDown() override { SetHost(nullptr); }
  // A point of the grid in form coordinates.
  TPoint At(int32_t X, int32_t Y) const { return {X + 10, Y + 10}; }
  // The centre of a cell in form coordinates.
  TPoint CentreOf(int ACol, int ARow) {
    // CellRect is in grid coordinates. For cell (1, 1) with the default border it is {67, 27, 131,
    // 51}, giving centre (99, 39) and form point (109, 49).
    const TRect R = Grid.CellRect(ACol, ARow);
    return At((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2);
  }
  // Clicks the cell's centre on the form, so hit testing goes through the form down to the grid.
  void ClickCell(int ACol, int ARow, TShiftState Shift = {}) {
    const TPoint P = CentreOf(ACol, ARow);
    Host.Click(Form, P.X, P.Y, mbLeft, Shift);
  }
  // Keys go to the form; the focused control receives them.
  void Press(uint16_t Key, TShiftState Shift = {}) { Host.PressKey(Form, Key, Shift); }

  // Declaration order matters: Host is built first and destroyed last, and Form exists before Grid
  // is constructed with a pointer to it.
  THeadlessHost Host;
  TForm Form{nullptr};
  TRecordingGrid Grid{&Form};
};

// ---- Geometry

TEST_F(GridTest, CellRectCountsBorderFixedCellsAndLines) {
  // Name labels failures; Border, Ctl3D and Line set the frame and line width; Expected is the
  // rect of cell (Col, Row).
  struct Case {
    const char* Name;
    TFormBorderStyle Border;
    bool Ctl3D;
    int32_t Line;
    int Col, Row;
    TRect Expected;
  } Cases[] = {
      // Ctl3D border 2: cell (0, 0) starts at 2; cell 1 after 64 pixels and a 1-pixel line.
      {"3d origin", bsSingle, true, 1, 0, 0, {2, 2, 66, 26}},
      {"3d next", bsSingle, true, 1, 1, 1, {67, 27, 131, 51}},
      {"3d third", bsSingle, true, 1, 2, 2, {132, 52, 196, 76}},
      {"flat border 1", bsSingle, false, 1, 1, 1, {66, 26, 130, 50}},
      {"no border", bsNone, true, 1, 1, 1, {65, 25, 129, 49}},
      {"wide lines", bsSingle, true, 3, 2, 1, {2 + 2 * 67, 2 + 27, 2 + 2 * 67 + 64, 2 + 27 + 24}},
      {"no lines", bsSingle, true, 0, 2, 0, {130, 2, 194, 26}},
  };
  // The settings carry over from case to case, so every case sets all three before measuring.
  for (const Case& C : Cases) {
    Grid.SetBorderStyle(C.Border);
    Grid.SetCtl3D(C.Ctl3D);
    Grid.SetGridLineWidth(C.Line);
    // Worked example, "wide lines": column 2 starts at 2 + 2 * (64 + 3) = 136 and row 1 at 2 + 24
    // + 3 = 29.
    EXPECT_EQ(Grid.CellRect(C.Col, C.Row), C.Expected) << C.Name;
    // The way back: the cell's corners and its line belong to it.
    const TRect R = C.Expected;
    // The way back from the top-left pixel.
    EXPECT_EQ(Grid.MouseCoord(R.Left, R.Top), (TGridCoord{C.Col, C.Row})) << C.Name;
    // Right and Bottom are exclusive, so R.Right - 1 is the last cell pixel and adding Line
    // reaches the last pixel of the line after it. For "3d next" that is (131, 51), still cell (1,
    // 1).
    EXPECT_EQ(Grid.MouseCoord(R.Right - 1 + C.Line, R.Bottom - 1 + C.Line),
              (TGridCoord{C.Col, C.Row}))
        << C.Name;
  }
}

// LeftCol 3 scrolls columns 1 and 2 out, while the fixed column 0 stays at the left.
TEST_F(GridTest, ScrolledAwayAndOffScreenCellsHaveEmptyRects) {
  Grid.SetColCount(20);
  Grid.SetLeftCol(3);
  EXPECT_EQ(Grid.CellRect(1, 1), TRect{}) << "scrolled out to the left";
  // 2 (border) + 64 (fixed column) + 1 (line) = 67.
  EXPECT_EQ(Grid.CellRect(3, 1).Left, 67) << "the first scrollable column follows the fixed one";
  EXPECT_EQ(Grid.CellRect(0, 1).Left, 2) << "fixed columns stay";
  EXPECT_EQ(Grid.CellRect(19, 1), TRect{}) << "beyond the right edge";
  // Columns run from 0 to 19, so 20 does not exist.
  EXPECT_EQ(Grid.CellRect(20, 1), TRect{}) << "no such column";
  // x = 1 lies in the 2-pixel border, which belongs to no cell.
  EXPECT_EQ(Grid.MouseCoord(1, 30), (TGridCoord{-1, -1})) << "on the border";
}

TEST_F(GridTest, ACellCutByTheClientEdgeGivesItsVisiblePartWhereTheMouseFindsIt) {
  // 5 x 10 cells of 64 x 24 do not fit the 300 x 200 grid: the last column shown and the last
  // row shown are cut by the client edge (inside the scroll bars).
  Grid.SetRowCount(10);
  // Making one row taller means the position of the cut row depends on each row's own height
  // rather than on a multiple of the default.
  Grid.SetRowHeights(3, 30);
  const TRect Client = Grid.ClientRect();
  // TopRow + VisibleRowCount is the first row that is not fully visible, which is the row the
  // client edge cuts.
  const TRect Corner = Grid.CellRect(4, Grid.TopRow() + Grid.VisibleRowCount());
  // Four 65-pixel columns after the 2-pixel border.
  EXPECT_EQ(Corner.Left, 2 + 4 * 65);
  EXPECT_EQ(Corner.Right, Client.Right);
  EXPECT_EQ(Corner.Bottom, Client.Bottom);
  // Each cell with a non-empty rect must lie inside the client area, and each of its four corner
  // pixels must map back to that same cell.
  int Shown = 0;
  for (int Col = 0; Col < Grid.ColCount(); ++Col)
    for (int Row = 0; Row < Grid.RowCount(); ++Row) {
      const TRect R = Grid.CellRect(Col, Row);
      if (R == TRect{}) continue;
      ++Shown;
      EXPECT_TRUE(R.Left < R.Right && R.Top < R.Bottom && R.Right <= Client.Right &&
                  R.Bottom <= Client.Bottom)
          << Col << "," << Row;
      for (const TPoint P : {TPoint{R.Left, R.Top}, TPoint{R.Right - 1, R.Top},
                             TPoint{R.Left, R.Bottom - 1}, TPoint{R.Right - 1, R.Bottom - 1}}) {
        // Seeded with -2 so that an output MouseToCell never writes fails the comparison.
        int C = -2, Rw = -2;
        Grid.MouseToCell(P.X, P.Y, C, Rw);
        EXPECT_EQ((TGridCoord{C, Rw}), (TGridCoord{Col, Row})) << P.X << "," << P.Y;
      }
    }
  // Per column: the fixed row, VisibleRowCount full rows and the one cut row.
  EXPECT_EQ(Shown, 5 * (Grid.VisibleRowCount() + 2));
}

TEST_F(GridTest, ScrollBarsAppearOnlyWhenTheCellsDoNotFit) {
  // 5 columns of 65 = 325 pixels do not fit into 296: a horizontal bar, which takes 17 pixels
  // of height; 5 rows of 25 = 125 still fit into 196 - 17.
  EXPECT_EQ(Grid.ClientRect(), (TRect{2, 2, 298, 198 - TScrollBarArea::Size}));
  // Four columns need 4 * 65 = 260 pixels, which fits 296, so the horizontal bar goes.
  Grid.SetColCount(4);
  EXPECT_EQ(Grid.ClientRect(), (TRect{2, 2, 298, 198}));
  // 50 rows do not fit 196 pixels, so a vertical bar takes 17 pixels of width.
  Grid.SetRowCount(50);
  EXPECT_EQ(Grid.ClientRect(), (TRect{2, 2, 298 - TScrollBarArea::Size, 198}));
  // ssNone removes the bars even though the rows still do not fit.
  Grid.SetScrollBars(ssNone);
  EXPECT_EQ(Grid.ClientRect(), (TRect{2, 2, 298, 198}));
  // 196 pixels hold the fixed row and 6 full rows (25 + 6 * 25 = 175; a 7th ends at 199).
  EXPECT_EQ(Grid.VisibleRowCount(), 6);
  // GridHeight is the client height here, while GridWidth is the 260 pixels the columns and their
  // lines actually use, less than the client width.
  EXPECT_EQ(Grid.GridHeight(), 196);
  EXPECT_EQ(Grid.GridWidth(), 4 * 65);
}

// ---- Painting

TEST_F(GridTest, PaintsLinesThenFixedCellsThenDataCellsWithTheirBrushes) {
  // 3 x 3 cells give exactly 9 DrawCell calls: 5 fixed and 4 data cells.
  Grid.SetColCount(3);
  Grid.SetRowCount(3);
  Grid.SetFixedColor(clBtnFace);
  // The line right of cell (1, 1).
  Grid.Probe = {131, 30};
  // Taking focus away makes the current cell draw highlighted, as the brush check below expects.
  Form.SetActiveControl(nullptr);
  TBitmap Bmp;
  Host.PaintTo(Form, Bmp);
  // Had the cells been drawn first, the probe would still show the window background.
  EXPECT_NE(Grid.ProbeAtFirstCell, ColorToRGB(clWindow)) << "the grid lines come first";
  ASSERT_EQ(Grid.Calls.size(), 9U);
  // Fixed cells first: row 0 and column 0 (5 cells), then the 4 data cells.
  for (std::size_t I = 0; I < Grid.Calls.size(); ++I) {
    const auto& Call = Grid.Calls[I];
    const bool Fixed = Call.Col == 0 || Call.Row == 0;
    EXPECT_EQ(Call.State.Contains(gdFixed), Fixed);
    // Fixed cells must all come before data cells, that is the first 5 calls.
    EXPECT_EQ(Fixed, I < 5) << "call " << I;
    EXPECT_EQ(Call.Rect, Grid.CellRect(Call.Col, Call.Row));
  }
  // The current cell (1, 1) of an unfocused grid shows as selected.
  for (const auto& Call : Grid.Calls) {
    // Unfocused, the current cell gets clHighlight and clHighlightText; other data cells get
    // clWindow and fixed cells the fixed colour.
    const bool Current = Call.Col == 1 && Call.Row == 1;
    const TColor Expected = Call.State.Contains(gdFixed) ? clBtnFace
                            : Current                    ? clHighlight
                                                         : clWindow;
    EXPECT_EQ(Call.Brush, Expected) << Call.Col << "," << Call.Row;
    if (Current) {
      EXPECT_EQ(Call.FontColor, clHighlightText);
    }
  }
}

// Focused, the current cell carries gdFocused and gdSelected but keeps the window brush.
TEST_F(GridTest, FocusedCurrentCellIsNotHighlightedAndWithoutDefaultDrawingKeepsColor) {
  Grid.SetFocus();
  TBitmap Bmp;
  Host.PaintTo(Form, Bmp);
  for (const auto& Call : Grid.Calls)
    if (Call.Col == 1 && Call.Row == 1) {
      EXPECT_TRUE(Call.State.Contains(gdFocused));
      EXPECT_TRUE(Call.State.Contains(gdSelected));
      EXPECT_EQ(Call.Brush, clWindow);
    }
  // Cleared so the second paint is recorded on its own.
  Grid.Calls.clear();
  // Without default drawing the unfocused current cell is no longer given the highlight brush.
  Grid.SetDefaultDrawing(false);
  Form.SetActiveControl(nullptr);
  Host.PaintTo(Form, Bmp);
  for (const auto& Call : Grid.Calls) {
    if (!Call.State.Contains(gdFixed)) {
      EXPECT_EQ(Call.Brush, clWindow) << Call.Col << "," << Call.Row;
    }
  }
}

// The handler paints outside its cell; what survives shows where the clip lies.
TEST_F(GridTest, DrawCellOutputIsClippedToTheCellAreaNotToTheCell) {
  Grid.SetDefaultDrawing(false);
  Grid.OnDrawCell = [this](TObject*, int ACol, int ARow, const TRect& R, TGridDrawState) {
    if (ACol != 1 || ARow != 1) return;
    // A title spanning three cells, reaching left over the border as well.
    Grid.Canvas().Brush().SetColor(Red);
    // From x = -5, over the border, to R.Left + 195 = 262, which covers column 3 ({197, ..., 261,
    // ...}).
    Grid.Canvas().FillRect({-5, R.Top, R.Left + 3 * 65, R.Bottom});
  };
  TBitmap Bmp;
  Host.PaintTo(Form, Bmp);
  const TRect Cell3 = Grid.CellRect(3, 1);
  // Red inside cell (3, 1) proves drawing is not clipped to cell (1, 1).
  EXPECT_EQ(Bmp.GetPixel(At(Cell3.Left + 5, Cell3.Top + 5).X, At(0, Cell3.Top + 5).Y), Red);
  // Grid x = 1 is inside the 2-pixel border, which stays unpainted, so the clip is the cell area.
  EXPECT_NE(Bmp.GetPixel(At(1, 0).X, At(0, Cell3.Top + 5).Y), Red) << "the border stays";
}

// ---- Navigation and selection

TEST_F(GridTest, KeysMoveTheCurrentCellAndKeepItVisible) {
  // With a horizontal bar the client area is 179 pixels high.
  Grid.SetColCount(30);
  Grid.SetRowCount(100);
  Grid.SetFocus();
  // 179 pixels below the horizontal bar hold the fixed row and 6 full rows.
  ASSERT_EQ(Grid.VisibleRowCount(), 6);
  // True when the current cell's rect is non-empty and lies fully inside the client area.
  auto Shown = [this] {
    const TRect R = Grid.CellRect(Grid.Col(), Grid.Row());
    const TRect Client = Grid.ClientRect();
    return R.Right > R.Left && R.Right <= Client.Right && R.Bottom <= Client.Bottom;
  };
  // Key, shift state, and the current cell expected after the key. Page keys move by
  // VisibleRowCount (6); Home and End work within the row; Ctrl goes to the corners; keys never
  // enter the fixed row or column.
  struct Step {
    uint16_t Key;
    TShiftState Shift;
    int Col, Row;
  } Steps[] = {
      {VK_DOWN, {}, 1, 2},   {VK_RIGHT, {}, 2, 2},       {VK_END, {}, 29, 2},
      {VK_HOME, {}, 1, 2},   {VK_NEXT, {}, 1, 2 + 6},    {VK_END, {ssCtrl}, 29, 99},
      {VK_DOWN, {}, 29, 99}, {VK_PRIOR, {}, 29, 99 - 6}, {VK_HOME, {ssCtrl}, 1, 1},
      {VK_UP, {}, 1, 1},     {VK_LEFT, {}, 1, 1},
  };
  for (const Step& S : Steps) {
    Press(S.Key, S.Shift);
    EXPECT_EQ(Grid.Col(), S.Col) << S.Key;
    EXPECT_EQ(Grid.Row(), S.Row) << S.Key;
    EXPECT_TRUE(Shown()) << S.Key;
  }
  // Returning to (1, 1) has also scrolled back to the origin.
  EXPECT_EQ(Grid.TopRow(), 1);
  EXPECT_EQ(Grid.LeftCol(), 1);
}

TEST_F(GridTest, TabWalksTheCellsOnlyWithGoTabs) {
  Grid.SetFocus();
  // Without goTabs the current column stays 1.
  Press(VK_TAB);
  EXPECT_EQ(Grid.Col(), 1) << "without goTabs Tab leaves the grid alone";
  Grid.SetOptions(Grid.Options() + TGridOptions{goTabs});
  // With goTabs the grid reports through WM_GETDLGCODE that it wants Tab.
  EXPECT_NE(Grid.Perform(WM_GETDLGCODE) & DLGC_WANTTAB, 0);
  // Focus is set again before walking the cells with Tab.
  Grid.SetFocus();
  // From (1, 1): 2, 3 and 4, and the fourth Tab wraps to the first data column of row 2.
  for (int I = 0; I < 4; ++I)
    Press(VK_TAB);
  EXPECT_EQ(Grid.Col(), 1) << "wrapped to the next row";
  EXPECT_EQ(Grid.Row(), 2);
  // Shift+Tab wraps backwards, from (1, 2) to the last column of row 1.
  Press(VK_TAB, {ssShift});
  EXPECT_EQ(Grid.Col(), 4);
  EXPECT_EQ(Grid.Row(), 1);
  EXPECT_TRUE(Grid.Focused());
}

TEST_F(GridTest, ShiftKeysAndDraggingExtendTheSelectionWithGoRangeSelect) {
  Grid.SetColCount(10);
  Grid.SetRowCount(10);
  Grid.SetFocus();
  // The default options allow range selection: the anchor stays at (1, 1) as the current cell
  // moves to (2, 2).
  Press(VK_RIGHT, {ssShift});
  Press(VK_DOWN, {ssShift});
  EXPECT_EQ(Grid.Selection(), (TGridRect{1, 1, 2, 2}));
  Press(VK_DOWN);
  // TGridRect reads Left, Top, Right, Bottom in columns and rows: after Down from (2, 2) the
  // current cell is (2, 3).
  EXPECT_EQ(Grid.Selection(), (TGridRect{2, 3, 2, 3})) << "a plain key collapses it";

  const TPoint From = CentreOf(3, 3), To = CentreOf(1, 2);
  Host.MouseDown(Form, From.X, From.Y);
  Host.MouseMove(Form, To.X, To.Y);
  Host.MouseUp(Form, To.X, To.Y);
  // The drag starts at (3, 3) and ends at (1, 2); the selection is normalised to {1, 2, 3, 3}, and
  // (3, 3) becomes the anchor.
  EXPECT_EQ(Grid.Selection(), (TGridRect{1, 2, 3, 3}));
  ClickCell(2, 4, {ssShift});
  EXPECT_EQ(Grid.Selection(), (TGridRect{2, 3, 3, 4})) << "Shift+click extends from the anchor";

  // CountsAndFixedCountsStayConsistent shows 31 as the four line options plus goRangeSelect. 15
  // leaves goRangeSelect out, as the message below says.
  Grid.SetOptions(GridOptionsFromInt(15));
  // The current cell was (2, 4), so Shift+Right moves to (3, 4) and the selection collapses there.
  Press(VK_RIGHT, {ssShift});
  EXPECT_EQ(Grid.Selection(), (TGridRect{3, 4, 3, 4})) << "without goRangeSelect Shift only moves";
  // goRowSelect widens the selection to every data column, 1 to 9, of the current row 4.
  Grid.SetOptions(Grid.Options() + TGridOptions{goRowSelect});
  EXPECT_EQ(Grid.Selection(), (TGridRect{1, 4, 9, 4})) << "whole rows";
}

TEST_F(GridTest, SelectCellCanRefuseAMove) {
  // Refuses column 2 only, so Right from column 1 is blocked, while a click may jump over it to
  // column 3.
  Grid.OnSelectCell = [](TObject*, int ACol, int, bool& CanSelect) { CanSelect = ACol != 2; };
  Grid.SetFocus();
  Press(VK_RIGHT);
  EXPECT_EQ(Grid.Col(), 1);
  ClickCell(3, 1);
  EXPECT_EQ(Grid.Col(), 3);
}

TEST_F(GridTest, WheelMovesTheCurrentRowUnlessTheEventTakesIt) {
  Grid.SetRowCount(50);
  int Scrolled = 0;
  Grid.OnTopLeftChanged = [&](TObject*) { ++Scrolled; };
  const TPoint P = CentreOf(1, 1);
  // Each -120 step moves the current row down by one: 1 + 10 = 11.
  for (int I = 0; I < 10; ++I)
    Host.MouseWheel(Form, P.X, P.Y, -120);
  EXPECT_EQ(Grid.Row(), 11);
  EXPECT_GT(Grid.TopRow(), 1) << "the row stays visible";
  EXPECT_GT(Scrolled, 0);
  Host.MouseWheel(Form, P.X, P.Y, 120);
  EXPECT_EQ(Grid.Row(), 10);
  // Setting Handled stops the grid's own handling, so the row stays 10.
  Grid.OnMouseWheelUp = [](TObject*, TShiftState, TPoint, bool& Handled) { Handled = true; };
  Host.MouseWheel(Form, P.X, P.Y, 120);
  EXPECT_EQ(Grid.Row(), 10);
}

// ---- Scroll bars

TEST_F(GridTest, ScrollBarArrowsPagesAndThumb) {
  Grid.SetScrollBars(ssVertical);
  Grid.SetRowCount(100);
  const TRect Client = Grid.ClientRect();
  // Horizontally in the middle of the vertical bar, which lies just right of the client area.
  const int32_t BarX = Client.Right + TScrollBarArea::Size / 2;
  // 5 pixels above the client bottom is on the down arrow, which moves the top row by one.
  Host.Click(Form, At(BarX, 0).X, At(0, Client.Bottom - 5).Y);
  EXPECT_EQ(Grid.TopRow(), 2) << "the down arrow";
  // 25 pixels above the bottom is on the track below the thumb, which moves the top row by a page.
  Host.Click(Form, At(BarX, 0).X, At(0, Client.Bottom - 25).Y);
  EXPECT_EQ(Grid.TopRow(), 2 + Grid.VisibleRowCount()) << "the track below the thumb";

  // Dragging the thumb to the end scrolls on release only, unless thumb tracking is on.
  Grid.SetTopRow(1);
  // With TopRow back at 1 the thumb sits just below the up arrow.
  const int32_t ThumbY = Client.Top + TScrollBarArea::Size + 3;
  for (bool Tracking : {false, true}) {
    // The first pass uses the options as they are; the second adds goThumbTracking, which stays
    // set.
    Grid.SetOptions(Tracking ? Grid.Options() + TGridOptions{goThumbTracking} : Grid.Options());
    Host.MouseDown(Form, At(BarX, 0).X, At(0, ThumbY).Y);
    Host.MouseMove(Form, At(BarX, 0).X, At(0, Client.Bottom).Y);
    // While the thumb is still held, the top row moves only with tracking.
    EXPECT_EQ(Grid.TopRow() > 1, Tracking);
    Host.MouseUp(Form, At(BarX, 0).X, At(0, Client.Bottom).Y);
    // Dropping the thumb at the end shows the last page, VisibleRowCount rows ending with row 99.
    EXPECT_EQ(Grid.TopRow(), 100 - Grid.VisibleRowCount());
    EXPECT_FALSE(Grid.CellRect(1, 99) == TRect{});
    Grid.SetTopRow(1);
  }
}

// ---- Sizing

TEST_F(GridTest, DraggingAColumnBorderInAFixedRowSizesTheColumn) {
  Grid.SetOptions(Grid.Options() + TGridOptions{goColSizing});
  // The right edge of column 1 in the fixed row, where goColSizing allows a drag.
  const int32_t Border = Grid.CellRect(1, 0).Right;
  const TPoint P = At(Border + 3, 10);
  Host.MouseMove(Form, P.X, P.Y);
  EXPECT_EQ(Grid.Cursor(), crHSplit);
  Host.MouseMove(Form, At(Border + 6, 10).X, P.Y);
  EXPECT_EQ(Grid.Cursor(), crDefault) << "5 pixels away is outside the grab zone";
  Host.MouseDown(Form, P.X, P.Y);
  Host.MouseMove(Form, P.X + 30, P.Y);
  // 64 + 30 = 94.
  Host.MouseUp(Form, P.X + 30, P.Y);
  EXPECT_EQ(Grid.ColWidths(1), 94);
  // The drag resizes and does not select, so the current column stays 1.
  EXPECT_EQ(Grid.Col(), 1) << "no cell was clicked";
  // In a data row the border is no grab zone.
  const TPoint Q = At(Grid.CellRect(1, 2).Right, Grid.CellRect(1, 2).Top + 5);
  Host.MouseDown(Form, Q.X, Q.Y);
  Host.MouseMove(Form, Q.X + 30, Q.Y);
  Host.MouseUp(Form, Q.X + 30, Q.Y);
  EXPECT_EQ(Grid.ColWidths(1), 94);
}

TEST_F(GridTest, RowSizingInAFixedColumn) {
  Grid.SetOptions(Grid.Options() + TGridOptions{goRowSizing});
  // 2 pixels above the bottom of row 2, inside the fixed column 0.
  const TPoint P = At(10, Grid.CellRect(0, 2).Bottom - 2);
  Host.MouseMove(Form, P.X, P.Y);
  EXPECT_EQ(Grid.Cursor(), crVSplit);
  Host.MouseDown(Form, P.X, P.Y);
  Host.MouseMove(Form, P.X, P.Y - 10);
  Host.MouseUp(Form, P.X, P.Y - 10);
  // 24 - 10 = 14.
  EXPECT_EQ(Grid.RowHeights(2), 14);
}

// ---- Scale

TEST_F(GridTest, TenMillionRowsScrollAndPaintOnlyWhatIsShown) {
  Grid.SetRowCount(10'000'000);
  // One row of a different height near the end keeps CellRect from computing the last rows with
  // one uniform height.
  Grid.SetRowHeights(9'999'998, 40);
  Grid.SetFocus();
  // Ctrl+End goes to the last row and the last column.
  Press(VK_END, {ssCtrl});
  EXPECT_EQ(Grid.Row(), 9'999'999);
  EXPECT_EQ(Grid.Col(), 4);
  const TRect Last = Grid.CellRect(4, 9'999'999);
  ASSERT_FALSE(Last == TRect{});
  EXPECT_EQ(Last.Height(), 24);
  EXPECT_EQ(Grid.CellRect(4, 9'999'998).Height(), 40);
  EXPECT_LE(Last.Bottom, Grid.ClientRect().Bottom);
  TBitmap Bmp;
  Host.PaintTo(Form, Bmp);
  // DrawCell runs only for the cells shown, not for all ten million rows.
  EXPECT_LT(Grid.Calls.size(), 60U);
  const int Page = Grid.VisibleRowCount();
  Press(VK_PRIOR);
  // Page Up moves the current row back by VisibleRowCount rows.
  EXPECT_EQ(Grid.Row(), 9'999'999 - Page);
}

TEST_F(GridTest, CountsAndFixedCountsStayConsistent) {
  // With the default 5 rows, 5 fixed rows would leave no data row, so the grid throws.
  EXPECT_THROW(Grid.SetFixedRows(5), EInvalidGridOperation);
  // Shrinking to one row forces the fixed rows to 0 and the current row to 0.
  Grid.SetRowCount(1);
  EXPECT_EQ(Grid.FixedRows(), 0);
  EXPECT_EQ(Grid.Row(), 0);
  Grid.SetRowCount(10);
  // The current and top rows move to the first data row, 3.
  Grid.SetFixedRows(3);
  EXPECT_EQ(Grid.Row(), 3);
  EXPECT_EQ(Grid.TopRow(), 3);
  Grid.SetColWidths(2, 100);
  // The new default replaces the custom 100-pixel width of column 2 as well.
  Grid.SetDefaultColWidth(50);
  EXPECT_EQ(Grid.ColWidths(2), 50) << "a new default replaces every width";
  EXPECT_EQ(GridOptionsFromInt(31), (TGridOptions{goFixedVertLine, goFixedHorzLine, goVertLine,
                                                  goHorzLine, goRangeSelect}));
  EXPECT_EQ(Grid.Options(), GridOptionsFromInt(31));
}

// ---- String grid

class StringGridTest : public GridTest {
protected:
  // Strings is parented after Grid on the same rectangle; the tests in this fixture only look at
  // Strings.
  void SetUp() override {
    GridTest::SetUp();
    Strings.SetBounds(10, 10, 300, 200);
    Strings.SetParent(&Form);
  }
  TStringGrid Strings{&Form};
};

TEST_F(StringGridTest, DrawsItsCellsAndAutoSizesAColumnOnADoubleClick) {
  Strings.SetCells(1, 1, "WWWWWWWWWWWWWWWWWWWW");
  Strings.SetCells(1, 3, "x");
  EXPECT_EQ(Strings.Cells(1, 1), "WWWWWWWWWWWWWWWWWWWW");
  EXPECT_EQ(Strings.Cells(2, 2), "");
  TBitmap Bmp;
  Host.PaintTo(Form, Bmp);
  // Row 1 lies just above row 2: its top is 25 pixels higher (24 plus a 1-pixel line). The scan
  // covers row 1 of column 1 from the 2-pixel text inset down to just before that line.
  const TRect R = Strings.CellRect(1, 2);
  // Some text pixel of row 1 within the cell (text starts at Left + 2).
  bool Ink = false;
  for (int32_t X = R.Left + 2; X < R.Right; ++X)
    for (int32_t Y = R.Top - 25 + 2; Y < R.Top - 1; ++Y)
      Ink = Ink || ColorToRGB(Bmp.GetPixel(X + 10, Y + 10)) != 0xFFFFFF;
  EXPECT_TRUE(Ink);

  Strings.SetOptions(Strings.Options() + TGridOptions{goColSizing});
  // Two pixels right of column 1's border in the fixed row, at grid y = 10.
  const TPoint P{10 + Strings.CellRect(1, 0).Right + 2, 20};
  Host.DoubleClick(Form, P.X, P.Y);
  // The double-click gives column 1 the width of its longest text plus 8.
  EXPECT_EQ(Strings.ColWidths(1), Strings.Canvas().TextWidth("WWWWWWWWWWWWWWWWWWWW") + 8);
}

// ---- In-place editing

// A string grid with editing; column 2 edits through a pick list of three names.
class TPickGrid : public TStringGrid {
public:
  using TStringGrid::TStringGrid;
  // Counts SetEditText calls, one for each commit of editor text to a cell.
  int Stores = 0;

protected:
  // Only column 2 shows the pick list; every other cell edits as plain text.
  TEditStyle GetEditStyle(int ACol, int) override { return ACol == 2 ? esPickList : esSimple; }
  // One editor serves every cell. Its style follows GetEditStyle for the current cell, so
  // PickListChoiceSetsTheEditorText sees the same object lose its button in column 1.
  TInplaceEdit* CreateEditor() override {
    auto* E = new TInplaceEditList(this);
    E->SetDropDownRows(5);
    // The same three names are offered for any cell.
    E->OnGetPickListItems = [](int, int, std::vector<std::string>& Items) {
      Items = {"alpha", "beta", "gamma"};
    };
    return E;
  }
  // Counts first and then forwards, so cells still receive the text.
  void SetEditText(int ACol, int ARow, const std::string& Value) override {
    ++Stores;
    TStringGrid::SetEditText(ACol, ARow, Value);
  }
};

class EditingTest : public GridTest {
protected:
  void SetUp() override {
    GridTest::SetUp();
    Edits.SetBounds(10, 10, 300, 200);
    Edits.SetParent(&Form);
    // Editing on, cell (1, 1) seeded with "abc", and focus on the grid so keys and typed text
    // reach it.
    Edits.SetOptions(Edits.Options() + TGridOptions{goEditing});
    Edits.SetCells(1, 1, "abc");
    Edits.SetFocus();
  }
  // Shadows GridTest::CentreOf so helpers measure Edits rather than Grid; the form offset of 10 is
  // added here directly.
  TPoint CentreOf(int ACol, int ARow) {
    const TRect R = Edits.CellRect(ACol, ARow);
    return {10 + (R.Left + R.Right) / 2, 10 + (R.Top + R.Bottom) / 2};
  }
  void ClickCell(int ACol, int ARow) {
    const TPoint P = CentreOf(ACol, ARow);
    Host.Click(Form, P.X, P.Y);
  }
  // All four conditions are needed: editor mode alone stays true while the editor is hidden, as in
  // AnEditorScrolledAwayComesBackWithItsCell.
  bool EditorShown() const {
    return Edits.EditorMode() && Edits.InplaceEditor() && Edits.InplaceEditor()->Visible() &&
           Edits.InplaceEditor()->Focused();
  }
  TPickGrid Edits{&Form};
};

TEST_F(EditingTest, EachWayOfOpeningPutsTheEditorOnTheCurrentCell) {
  struct Case {
    const char* Name;
    std::function<void()> Open;
    std::string Text;
  } Cases[] = {
      {"second click", [this] { ClickCell(1, 1); }, "abc"},
      {"F2", [this] { Press(VK_F2); }, "abc"},
      {"Return", [this] { Host.TypeText(Form, "\r"); }, "abc"},
      {"typed characters replace the text", [this] { Host.TypeText(Form, "xy"); }, "xy"},
  };
  for (const Case& C : Cases) {
    // Each case starts from a closed editor with the focus on the grid and (1, 1) current.
    Edits.SetEditorMode(false);
    Edits.SetFocus();
    C.Open();
    ASSERT_TRUE(EditorShown()) << C.Name;
    EXPECT_EQ(Edits.InplaceEditor()->BoundsRect(), Edits.CellRect(1, 1)) << C.Name;
    EXPECT_EQ(Edits.InplaceEditor()->Text(), C.Text) << C.Name;
  }
  // Stores stays 0 although three editors were closed with their text unchanged.
  EXPECT_EQ(Edits.Stores, 0) << "nothing was committed yet";
  ClickCell(2, 2);
  // The editor from the last case is closed, and the click moves to (2, 2) without opening a new
  // one.
  EXPECT_FALSE(Edits.EditorMode()) << "a first click on another cell only moves";
}

TEST_F(EditingTest, MovingReturnAndEditorModeCommitAndClose) {
  struct Case {
    const char* Name;
    std::function<void()> Leave;
  } Cases[] = {
      {"arrow key", [this] { Press(VK_DOWN); }},
      {"click on another cell", [this] { ClickCell(3, 3); }},
      {"Return", [this] { Host.TypeText(Form, "\r"); }},
      {"EditorMode false", [this] { Edits.SetEditorMode(false); }},
  };
  for (const Case& C : Cases) {
    Edits.SetRow(1);
    Edits.SetCol(1);
    // Typing opens the editor and replaces the cell text with the case name.
    Host.TypeText(Form, C.Name);
    C.Leave();
    EXPECT_FALSE(Edits.EditorMode()) << C.Name;
    EXPECT_FALSE(Edits.InplaceEditor()->Visible()) << C.Name;
    EXPECT_TRUE(Edits.Focused()) << C.Name;
    EXPECT_EQ(Edits.Cells(1, 1), C.Name);
  }
  // One commit per case, 4 in all.
  EXPECT_EQ(Edits.Stores, 4);
}

TEST_F(EditingTest, EscapeRestoresTheTextAndStoresNothing) {
  Host.TypeText(Form, "zzz");
  EXPECT_EQ(Edits.InplaceEditor()->Text(), "zzz");
  // Escape closes the editor and puts back the cell's "abc".
  Press(VK_ESCAPE);
  EXPECT_FALSE(Edits.EditorMode());
  EXPECT_EQ(Edits.InplaceEditor()->Text(), "abc");
  // Moving afterwards must not store the discarded text.
  Press(VK_DOWN);
  EXPECT_EQ(Edits.Cells(1, 1), "abc");
  EXPECT_EQ(Edits.Stores, 0);
}

TEST_F(EditingTest, AlwaysShowEditorFollowsTheCurrentCellAndEditingCanBeSwitchedOff) {
  Edits.SetOptions(Edits.Options() + TGridOptions{goAlwaysShowEditor});
  EXPECT_TRUE(EditorShown());
  Host.TypeText(Form, "q");
  // Down commits "q" to (1, 1) and, with goAlwaysShowEditor, the editor opens again on (1, 2).
  Press(VK_DOWN);
  EXPECT_TRUE(EditorShown());
  EXPECT_EQ(Edits.InplaceEditor()->BoundsRect(), Edits.CellRect(1, 2));
  EXPECT_EQ(Edits.Cells(1, 1), "q");
  // Removing goEditing closes the editor even though goAlwaysShowEditor is still set.
  Edits.SetOptions(Edits.Options() - TGridOptions{goEditing});
  EXPECT_FALSE(Edits.EditorMode());
  Host.TypeText(Form, "w\r");
  EXPECT_FALSE(Edits.EditorMode()) << "without goEditing keys do not open it";
}

TEST_F(EditingTest, AnEditorScrolledAwayComesBackWithItsCell) {
  Edits.SetRowCount(50);
  Host.TypeText(Form, "kept");
  // Scrolling the edited cell out of view hides the editor but keeps editor mode and the grid's
  // focus.
  Edits.SetTopRow(20);
  EXPECT_TRUE(Edits.EditorMode());
  EXPECT_FALSE(Edits.InplaceEditor()->Visible());
  EXPECT_TRUE(Edits.Focused());
  // F2 scrolls the current cell back in and shows the editor with the text typed earlier.
  Press(VK_F2);
  EXPECT_EQ(Edits.TopRow(), 1) << "the cell scrolls back into view";
  EXPECT_TRUE(EditorShown());
  EXPECT_EQ(Edits.InplaceEditor()->Text(), "kept");
}

TEST_F(EditingTest, LeavingByTabStoresTheTextAndComingBackReturnsToTheEditor) {
  TStringGrid Other(&Form);
  Other.SetParent(&Form);
  Edits.SetFocus();
  Host.TypeText(Form, "tab");
  // Without goTabs, Tab moves focus to Other, and leaving commits "tab".
  Press(VK_TAB);
  EXPECT_TRUE(Other.Focused());
  EXPECT_EQ(Edits.Cells(1, 1), "tab");
  EXPECT_EQ(Edits.Stores, 1);
  // Coming back reopens the editor with the text "tab", and typing adds to the end instead of
  // replacing it.
  Press(VK_TAB, {ssShift});
  EXPECT_TRUE(EditorShown());
  Host.TypeText(Form, "!");
  EXPECT_EQ(Edits.InplaceEditor()->Text(), "tab!");
}

TEST_F(EditingTest, DisablingClosesTheEditorAndGreysTheText) {
  Host.TypeText(Form, "new");
  // Disabling commits "new" and closes the editor.
  Edits.SetEnabled(false);
  EXPECT_FALSE(Edits.EditorMode());
  EXPECT_EQ(Edits.Cells(1, 1), "new");
  std::vector<TColor> Fonts;
  Edits.OnDrawCell = [&](TObject*, int, int, const TRect&, TGridDrawState) {
    Fonts.push_back(Edits.Canvas().Font().Color());
  };
  TBitmap Bmp;
  Host.PaintTo(Form, Bmp);
  ASSERT_FALSE(Fonts.empty());
  // Each cell of the disabled grid is drawn with clGrayText.
  for (TColor C : Fonts) EXPECT_EQ(C, clGrayText);
}

TEST_F(EditingTest, AnEditorOnACellWiderThanTheGridStaysInsideIt) {
  Edits.SetColWidths(1, 500);
  Press(VK_F2);
  ASSERT_TRUE(EditorShown());
  const TRect R = Edits.InplaceEditor()->BoundsRect();
  EXPECT_EQ(R, Edits.CellRect(1, 1));
  // The 500-pixel cell is cut at the client edge, so the editor stays clear of the border and the
  // scroll bar.
  EXPECT_EQ(R.Right, Edits.ClientRect().Right) << "not over the border or the scroll bar";
}

TEST_F(EditingTest, PickListChoiceSetsTheEditorText) {
  Edits.SetCol(2);
  Press(VK_F2);
  auto* List = dynamic_cast<TInplaceEditList*>(Edits.InplaceEditor());
  ASSERT_TRUE(List);
  EXPECT_EQ(List->EditStyle(), esPickList);
  // The drop button is as wide as a scroll bar, and the editor's text part is narrower by that
  // width.
  EXPECT_EQ(List->ButtonWidth(), TScrollBarArea::Size);
  EXPECT_EQ(List->Width(), Edits.CellRect(2, 1).Width() - TScrollBarArea::Size)
      << "the text stays clear of the button";
  // Alt+Down drops it; Down twice and Return choose "beta" (nothing is highlighted at first).
  Host.PushModalAnswer([&](TForm& Popup) {
    Host.PressKey(Popup, VK_DOWN);
    Host.PressKey(Popup, VK_DOWN);
    Host.PressKey(Popup, VK_RETURN);
    return Popup.ModalResult();
  });
  // Alt+Down drops the list; nothing is highlighted at first, so two Downs reach "beta".
  Press(VK_DOWN, {ssAlt});
  EXPECT_EQ(List->Text(), "beta");
  EXPECT_TRUE(Edits.EditorMode());
  // A click on the drop button drops it again; Escape there keeps the text.
  Host.PushModalAnswer([&](TForm& Popup) {
    Host.PressKey(Popup, VK_ESCAPE);
    return Popup.ModalResult();
  });
  const TRect Cell = Edits.CellRect(2, 1);
  // 4 pixels left of the cell's right edge is on the drop button; the added 10 converts to form
  // coordinates.
  Host.Click(Form, 10 + Cell.Right - 4, 10 + Cell.Top + 5);
  EXPECT_EQ(List->Text(), "beta");
  // Down commits "beta" to (2, 1) and makes row 2 current.
  Press(VK_DOWN);
  EXPECT_EQ(Edits.Cells(2, 1), "beta");
  // A plain cell opens the same editor without the button.
  Edits.SetCol(1);
  // The current cell is now (1, 2), an esSimple cell, so the same editor opens there with no
  // button.
  Press(VK_F2);
  EXPECT_EQ(List->ButtonWidth(), 0);
  EXPECT_EQ(List->BoundsRect(), Edits.CellRect(1, 2));
}

} // namespace

// TNTabEd: painting the cells, in-place editing and the mouse and keyboard rules that switch
// editing on and off.
#include <algorithm>
#include <cmath>

#include "ZEF_math1.h"
#include "ZEF_ntabed.h"
#include "ZEF_stringl.h"
#include "ZEF_zefcolors.h"
#include "graphics/canvas.h"
#include "ntabed_internal.h"
#include "rtl/numconv.h"

namespace zef {

// ---------------------------------------------------------------------------------- paint

void TNTabEd::Paint() {
  // Nothing is drawn while Quiet() holds. After the grid paints, the row height is recomputed when
  // FOptimizeRowHeight is on. The default height is set only when it differs, so an unchanged
  // height is not set again on every paint.
  if (Quiet()) return;
  TCustomGrid::Paint();
  if (FOptimizeRowHeight) {
    const int32_t H = AutoRowHeight(-1, 2);
    if (H != DefaultRowHeight()) SetDefaultRowHeight(H);
  }
}

void TNTabEd::AutoSizeColumn(int ACol) {
  // Grid columns map to the column numbers AutoColWidth takes: column 0 stays 0, column 1 becomes
  // -1 when FColOffset is 1, and any other column loses the offset; with FColOffset 1, grid column
  // 3 becomes 2.
  AutoColWidth(ACol == 0 ? 0 : (ACol == 1 && FColOffset == 1 ? -1 : ACol - FColOffset), true, 0);
}

void TNTabEd::DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) {
  // Any cell with ACol <= FColOffset or ARow <= FRowOffset is a fixed cell; the rest are data
  // cells at ACol - FColOffset, ARow - FRowOffset.
  if (ACol <= FColOffset || ARow <= FRowOffset) {
    DrawFixedCell(ACol, ARow, ARect);
    return;
  }
  TCanvas& Cv = Canvas();
  const int32_t C = ACol - FColOffset, R = ARow - FRowOffset;
  std::string Text = CellText(C, R);
  const bool Selected = AState.Contains(gdSelected);
  TFontStyles Style = Font().Style();
  TColor TextColor = Selected ? FColorRangeSelFG : FColorNormal;
  // Marks override the text colour the selection chose: mark A, mark B and both marks each have
  // their own colour, while the background stays the selection or control colour.
  switch (CellState(C, R) & (dtsMarkA | dtsMarkB)) {
    case dtsMarkA: TextColor = FColorMarkedA; break;
    case dtsMarkB: TextColor = FColorMarkedB; break;
    case dtsMarkA | dtsMarkB: TextColor = FColorMarkedBoth; break;
    default: break;
  }
  if ((CellState(C, R) & (dtsMarkA | dtsMarkB)) && FBoldMarks) Style.Include(fsBold);
  TColor Back = Selected ? FColorRangeSelBG : Color();
  // The handler may change the text, both colours and the style before anything is drawn.
  if (OnBeforeRenderCell) OnBeforeRenderCell(this, C, R, Text, TextColor, Back, Style);
  Cv.Font().SetColor(TextColor);
  Cv.Font().SetStyle(Style);
  Cv.Brush().SetStyle(bsSolid);
  Cv.Brush().SetColor(Back);
  Cv.TextRect(ARect, ARect.Left + 2, ARect.Top + 1, Text);
  // The control's own style is restored so that a bold mark does not carry over to the next cell
  // drawn.
  Cv.Font().SetStyle(Font().Style());
}

void TNTabEd::SetDrawingStyle(TGridDrawingStyle Value) {
  FDrawingStyle = Value;
  Invalidate();
}

void TNTabEd::SetGradientStartColor(TColor Value) {
  FGradientStartColor = Value;
  Invalidate();
}

void TNTabEd::SetGradientEndColor(TColor Value) {
  FGradientEndColor = Value;
  Invalidate();
}

void TNTabEd::DrawHeadingGradient(const TRect& R) {
  TCanvas& Cv = Canvas();
  const TColor From = ColorToRGB(FGradientStartColor), To = ColorToRGB(FGradientEndColor);
  // One colour per pixel row; dividing by Height - 1 puts the end colour on the last row, and the
  // floor of 1 avoids dividing by zero for a one-pixel cell. A 5-pixel cell gets fractions 0,
  // 0.25, 0.5, 0.75 and 1.
  const int32_t Steps = std::max(1, R.Height() - 1);
  for (int32_t Y = R.Top; Y < R.Bottom; ++Y) {
    Cv.Brush().SetColor(InterpolateColor(From, To, double(Y - R.Top) / Steps));
    Cv.FillRect({R.Left, Y, R.Right, Y + 1});
  }
}

void TNTabEd::DrawFixedCell(int ACol, int ARow, TRect R) {
  TCanvas& Cv = Canvas();
  // The gradient replaces the grid's raised face; the texts then leave it showing.
  const bool Gradient = FDrawingStyle == gdsGradient;
  if (Gradient) DrawHeadingGradient(R);
  Cv.Brush().SetStyle(Gradient ? bsClear : bsSolid);
  // The top-left cell shows the comment caption while the comment editor is open, otherwise the
  // cursor position in data coordinates as column:row, or nothing when FShowCellCursor is off.
  if (ACol == 0 && ARow == 0) {
    if (CommentEditorOpen()) return DrawCommentCaption(R);
    if (!FShowCellCursor) return;
    const TGridRect Sel = Selection();
    Cv.Brush().SetStyle(bsSolid);
    Cv.Brush().SetColor(clWindow);
    Cv.Font().SetColor(FColorNormal);
    Cv.TextRect(R, R.Left + 3, R.Top + 2,
                std::to_string(Sel.Left - FColOffset) + ":" + std::to_string(Sel.Top - FRowOffset));
    return;
  }
  // The attribute corner is row 0 of the attribute column, which exists only when FColOffset is 1.
  const bool AttribCorner = ARow == 0 && ACol == 1 && FColOffset == 1;
  // The text rectangle shrinks one pixel on each side where the cell has room, and two more on the
  // right except in the attribute corner.
  if (R.Right > R.Left) ++R.Left, --R.Right;
  if (R.Bottom > R.Top) ++R.Top, --R.Bottom;
  if (!AttribCorner) R.Right -= 2;
  std::string Text;
  bool Highlight = false;
  int32_t Y = R.Top + 1;
  const TGridRect Sel = Selection();
  // Column headings: row 0 holds the name, the attribute row the attribute number; the heading of
  // the selection's left column is highlighted.
  if (ACol > FColOffset) {
    const int32_t C = ACol - FColOffset;
    Text = ARow == 0 ? ColName(C) : std::to_string(ColAttrib(C));
    Highlight = ACol == Sel.Left;
  } else if (ARow > FRowOffset) {
    const int32_t Rw = ARow - FRowOffset;
    Text = ACol == 0 ? RowName(Rw) : std::to_string(RowAttrib(Rw));
    if (ACol == 0) Y = R.Top;
    Highlight = ARow == Sel.Top;
  } else if (AttribCorner) {
    Text = "Attrib";
  } else if (ACol == 0) {
    Text = "Attribute";
  } else {
    return; // attribute column x attribute row
  }
  // Only line headings take the normal or highlight colour and, with FBoldSelHeads, bold; the
  // corner labels keep the canvas's current font colour.
  if (ACol > FColOffset || ARow > FRowOffset) {
    Cv.Font().SetColor(Highlight ? FColorSelected : FColorNormal);
    if (Highlight && FBoldSelHeads) {
      TFontStyles Bold = Font().Style();
      Cv.Font().SetStyle(Bold.Include(fsBold));
    }
  }
  Cv.TextRect(R, R.Left + 2, Y, Text);
  Cv.Font().SetStyle(Font().Style());
}

// Redraws the cursor text in the top-left cell after the cursor moved.
void TNTabEd::DrawCellCursor() { InvalidateCell(0, 0); }

// ChangedSelection fires only when the selection differs from the last one seen, so calls from
// mouse moves, scrolling and commands do not repeat it.
void TNTabEd::TrackSelection() {
  const TGridRect S = Selection();
  if (S == FLastSelection) return;
  FLastSelection = S;
  ChangedSelection();
}

void TNTabEd::TopLeftChanged() {
  TrackSelection();
  TCustomGrid::TopLeftChanged();
}

// -------------------------------------------------------------------------------- editing

void TNTabEd::SetGridEditing(bool Value) {
  TGridOptions O = Options();
  if (O.Contains(goEditing) == Value) return;
  if (Value)
    O.Include(goEditing);
  else
    O.Exclude(goEditing);
  SetOptions(O);
}

bool TNTabEd::CursorCellLocked() const {
  // The cursor's grid position is turned into data coordinates before the lock bit is read.
  return (CellState(Col() - FColOffset, Row() - FRowOffset) & dtsLocked) != 0;
}

std::string TNTabEd::GetEditText(int ACol, int ARow) {
  const int32_t C = ACol - FColOffset, R = ARow - FRowOffset;
  std::string Text;
  // A categorical cell is edited as the nominal ID of its category number; a number outside
  // 1..MaxNominalIDs, or one without an ID, is shown as the integer, so 2.6 with no ID for
  // category 3 reads "3".
  if (IsCategorical(C)) {
    const int64_t N = CategoryNumber(Elem(C, R));
    if (N >= 1 && N <= MaxNominalIDs) Text = Data->GetNominalID(C, static_cast<int32_t>(N));
    if (Text.empty()) Text = std::to_string(N);
  } else {
    Text = FormatData(Elem(C, R), FNumWidth, Precision(C));
  }
  if (OnGetEditText) OnGetEditText(this, ACol, ARow, Text);
  return Text;
}

void TNTabEd::SetEditText(int ACol, int ARow, const std::string& Value) {
  const int32_t C = ACol - FColOffset, R = ARow - FRowOffset;
  const uint8_t S = CellState(C, R);
  double V = 0;
  bool Valid;
  // A categorical entry is first looked up as a nominal ID; when that gives no positive ordinal,
  // it must pass both IsValidDecInt and TryStrToInt to count as valid.
  if (IsCategorical(C)) {
    const int32_t N = Data->OrdinalOfNominalID(C, Value, true);
    if (N > 0) {
      V = N;
      Valid = true;
    } else {
      int32_t I = 0;
      Valid = IsValidDecInt(Value) && TryStrToInt(Value, I);
      V = I;
    }
  } else {
    // Numeric entries take a comma as the decimal point: " 1,5" reads as 1.5 once the comma
    // becomes a point and the outer blanks are stripped.
    Valid = TryStrToFloat(StripLTBlanks(ReplaceCharInString(Value, U',', U'.')), V);
  }
  // Only the value and the not-a-number bit change: marks, the empty flag and the lock stay.
  if (Valid) {
    Data->SetElem(C, R, V);
    if (S & dtsNotANumber) Data->SetCellState(C, R, S & ~dtsNotANumber);
  } else {
    Data->SetCellState(C, R, S | dtsNotANumber);
  }
  // The grid's own handler runs last, after the table holds the new value or flag.
  TCustomGrid::SetEditText(ACol, ARow, Value);
}

TEditStyle TNTabEd::GetEditStyle(int ACol, int) {
  return IsCategorical(ACol - FColOffset) ? esPickList : esSimple;
}

TInplaceEdit* TNTabEd::CreateEditor() {
  auto* E = new TInplaceEditList(this);
  E->SetDropDownRows(FNomEditDropDownCount);
  // The list is rebuilt on each request from IDs 1..MaxNominalIDs, skipping empty ones, so where
  // IDs have gaps an item's position is not its ordinal.
  E->OnGetPickListItems = [this](int ACol, int, std::vector<std::string>& Items) {
    Items.clear();
    const int32_t C = ACol - FColOffset;
    for (int32_t N = 1; N <= MaxNominalIDs; ++N) {
      std::string ID = Data->GetNominalID(C, N);
      if (!ID.empty()) Items.push_back(std::move(ID));
    }
  };
  return E;
}

// ---------------------------------------------------------------------------------- input

void TNTabEd::KeyPress(char32_t& Key) {
  // Escape with an in-place editor cancels any edit in progress and turns editing off.
  if (Key == U'\x1b' && InplaceEditor()) {
    if (EditorMode()) CancelEdit();
    SetGridEditing(false);
    return;
  }
  // A locked cursor cell or a read-only table turns editing off, and the key never reaches the
  // grid.
  if (CursorCellLocked() || FDataReadOnly) {
    SetGridEditing(false);
    return;
  }
  SetGridEditing(true);
  // The grid consumes typed characters as well (Key becomes 0), so only Return advances.
  const bool Return = Key == U'\r';
  TCustomGrid::KeyPress(Key);
  // With FAutoAdvance, Return moves the cursor down or right by passing the matching arrow key to
  // KeyDown, so the lock rules there still apply.
  if (FAutoAdvance && Return && (Key == 0 || Key == U'\r')) {
    uint16_t Arrow = FAutoAdvanceDir == orVert ? VK_DOWN : VK_RIGHT;
    KeyDown(Arrow, {});
  }
}

void TNTabEd::KeyDown(uint16_t& Key, TShiftState Shift) {
  // On a locked cursor cell every key except Return and the arrow keys (codes 37 to 40) is
  // swallowed, so the cell cannot be typed into.
  if (CursorCellLocked() && Key != 0 && Key != VK_RETURN && (Key < 37 || Key > 40)) {
    SetGridEditing(false);
    Key = 0;
    return;
  }
  TCustomGrid::KeyDown(Key, Shift);
  // Every key that reaches the grid raises ChangedSelection and redraws the cursor text, whether
  // or not the cursor moved.
  ChangedSelection();
  DrawCellCursor();
  Invalidate();
}

void TNTabEd::WndProc(TMessage& Message) {
  TCustomGrid::WndProc(Message);
  // Asking for Tab keeps the Tab key in the grid instead of moving the focus on; a font change is
  // copied to the canvas that paints the cells.
  if (Message.Msg == WM_GETDLGCODE) Message.Result |= DLGC_WANTTAB;
  if (Message.Msg == CM_FONTCHANGED) {
    Canvas().SetFont(Font());
    Invalidate();
  }
}

void TNTabEd::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  if (MouseDownWithEditorOpen(Button, Shift, X, Y)) return;
  const TGridCoord Cell = MouseCoord(X, Y);
  const bool DataCell = Cell.X > FColOffset && Cell.Y > FRowOffset;
  // A left or right click on the data cell clicked last turns editing on for a writable table; a
  // click on any other cell turns it off, so a first click only moves the cursor.
  if (DataCell && (Button == mbLeft || Button == mbRight)) {
    if (!(Cell == FLastDownCell))
      SetGridEditing(false);
    else if (!FDataReadOnly)
      SetGridEditing(true);
  }
  TCustomGrid::MouseDown(Button, Shift, X, Y);
  // Checked again after the grid's own handling, since the cursor may now stand on a locked cell.
  if (DataCell && (FDataReadOnly || CursorCellLocked())) SetGridEditing(false);
  // The last click is remembered only when it falls inside the grid's drawn area.
  if (X > 0 && X < GridWidth() && Y > 0 && Y < GridHeight()) {
    FLastDownCell = Cell;
    FLastDownPos = {X, Y};
  }
  if (DataCell && Button == mbLeft) DrawCellCursor();
  if (Button == mbRight) RightClicked(Cell, X, Y);
}

void TNTabEd::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  TCustomGrid::MouseUp(Button, Shift, X, Y);
  // The cell under the release is remembered for the heading commands; releasing on a data cell
  // turns editing on only when the table is writable and the cell unlocked.
  FRememberedCell = MouseCoord(X, Y);
  const int32_t C = FRememberedCell.X - FColOffset, R = FRememberedCell.Y - FRowOffset;
  if (C >= 1 && R >= 1) SetGridEditing(!FDataReadOnly && (CellState(C, R) & dtsLocked) == 0);
}

void TNTabEd::MouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  TCustomGrid::MouseMove(Shift, X, Y);
  // Dragging changes the selection, so it is checked on each move.
  TrackSelection();
}

bool TNTabEd::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  // The grid scrolls first; the cursor text, the selection event and a repaint follow in
  // WheelScrolled.
  const bool Done = TCustomGrid::DoMouseWheelDown(Shift, MousePos);
  WheelScrolled();
  return Done;
}

bool TNTabEd::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  const bool Done = TCustomGrid::DoMouseWheelUp(Shift, MousePos);
  WheelScrolled();
  return Done;
}

void TNTabEd::WheelScrolled() {
  DrawCellCursor();
  ChangedSelection();
  Invalidate();
}

} // namespace zef

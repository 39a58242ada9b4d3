// TNTabEd: the data and heading menus a right click opens, their masks and commands, and the
// heading and comment editors.
#include <algorithm>
#include <cmath>

#include "ZEF_ntabed.h"
#include "ZEF_stringl.h"
#include "graphics/canvas.h"
#include "ntabed_internal.h"
#include "rtl/numconv.h"
#include "rtl/strings.h"

namespace zef {

namespace {

constexpr int32_t kMaxCaption = 50;
constexpr const char* kScopeCaptions[4] = {"Range", "Column", "Row", "All"};

// Data menu items by number (1-based, as the mask bits count them).
enum TDataItem : uint8_t {
  // The order must match FDataItems in BuildMenus: an item's value minus 1 is its index there, and
  // its value is its bit number in the mask.
  diMarkA = 1,
  diMarkB,
  diUnmarkA,
  diUnmarkB,
  diUnmarkAll,
  diClear,
  diCopy,
  diPaste,
  diReadOnly,
  diExtract,
  diSelectAll,
  diToggleEmpty
};
// The same rule holds for FHeadingItems and the heading mask.
enum THeadingItem : uint8_t { hiEdit = 1, hiPrecision, hiSelect, hiInsert, hiDelete };

std::string CutCaption(const std::string& S) {
  // Cutting the UTF-32 form counts characters, not bytes, and never splits a multibyte character;
  // a 60-character caption keeps its first 50.
  return Utf32ToUtf8(Utf8ToUtf32(S).substr(0, kMaxCaption));
}

bool MaskBit(int32_t Mask, int Item) {
  // Item 1 is bit 0; the unsigned cast makes the shift logical for negative masks, so -1 enables
  // every item, and 5 (binary 101) enables items 1 and 3.
  return ((static_cast<uint32_t>(Mask) >> (Item - 1)) & 1) != 0;
}

// The 16 x 16 glyph of the read-only item: a box, with a tick while the table is read-only.
void DrawCheckBox(TBitmap& B, bool Checked) {
  B.SetSize(16, 16);
  TCanvas& C = B.Canvas();
  C.Brush().SetStyle(bsSolid);
  C.Brush().SetColor(clWhite);
  C.Pen().SetColor(clGray);
  C.Rectangle(1, 1, 15, 15);
  if (!Checked) return;
  C.Pen().SetColor(clBlack);
  // The tick is drawn twice, one pixel apart, to make it two pixels thick.
  for (int Dy = 0; Dy < 2; ++Dy) {
    C.MoveTo(4, 7 + Dy);
    C.LineTo(7, 10 + Dy);
    C.LineTo(12, 5 + Dy);
  }
}

} // namespace

// ------------------------------------------------------------------------- building menus

void TNTabEd::BuildMenus() {
  // Wraps a member handler into a menu callback bound to this grid.
  const auto Command = [this](void (TNTabEd::*Handler)(TObject*)) {
    return [this, Handler](TObject* Sender) { (this->*Handler)(Sender); };
  };
  static constexpr const char* kSubNames[4] = {"M1It", "M2It", "U1It", "U2It"};
  // Submenus 0 and 1 set marks A and B, 2 and 3 clear them (S < 2 gives the value); each holds one
  // item per scope, named M1It1 through U2It4.
  static constexpr uint8_t kSubBits[4] = {dtsMarkA, dtsMarkB, dtsMarkA, dtsMarkB};
  std::array<std::vector<TMenuItem*>, 4> Subs;
  for (int S = 0; S < 4; ++S) {
    for (int I = 0; I < 4; ++I) {
      TMenuItem* It = NewItem(kScopeCaptions[I], [this, S, I](TObject*) {
        PopupMenuClickMark(static_cast<TMarkScope>(I), kSubBits[S], S < 2);
      });
      It->SetName(kSubNames[S] + std::to_string(I + 1));
      // FMarkItems[S][I] is what the mark and unmark caption accessors read and write.
      FMarkItems[static_cast<std::size_t>(S)][static_cast<std::size_t>(I)] = It;
      Subs[static_cast<std::size_t>(S)].push_back(It);
    }
  }
  // This order is the TDataItem order, on which the mask bits, the caption index and OpenDataMenu
  // all rely.
  FDataItems = {NewSubMenu("Mark as type A", Subs[0]),
                NewSubMenu("Mark as type B", Subs[1]),
                NewSubMenu("Unmark type A", Subs[2]),
                NewSubMenu("Unmark type B", Subs[3]),
                NewItem("Unmark All", Command(&TNTabEd::PopupMenuClickUnmarkAll)),
                NewItem("Clear", Command(&TNTabEd::PopupMenuClickClear)),
                NewItem("Copy", Command(&TNTabEd::PopupMenuClickCopy)),
                NewItem("Paste", Command(&TNTabEd::PopupMenuClickPaste), false, false),
                NewItem("Data Read-Only", Command(&TNTabEd::PopupMenuClickReadOnly)),
                NewItem("Extract from Clipboard", Command(&TNTabEd::PopupMenuClickExtract)),
                NewItem("Select All", Command(&TNTabEd::PopupMenuClickSelectAll)),
                NewItem("Toggle Empty State", Command(&TNTabEd::PopupMenuClickToggleEmpty))};
  for (std::size_t I = 0; I < FDataItems.size(); ++I)
    FDataItems[I]->SetName("DIt" + std::to_string(I + 1));
  FDataMenu = NewPopupMenu(this, "PopupDTAction",
                           std::vector<TMenuItem*>(FDataItems.begin(), FDataItems.end()));
  FHeadingItems = {NewItem("Edit Heading", Command(&TNTabEd::PopupMenuClickEditHeading)),
                   NewItem("Change Precision", Command(&TNTabEd::PopupMenuClickPrecision)),
                   NewItem("Select..", Command(&TNTabEd::PopupMenuClickSelectLine)),
                   NewItem("Insert..", Command(&TNTabEd::PopupMenuClickInsertLine)),
                   NewItem("Delete..", Command(&TNTabEd::PopupMenuClickDeleteLine))};
  for (std::size_t I = 0; I < FHeadingItems.size(); ++I)
    FHeadingItems[I]->SetName("HIt" + std::to_string(I + 1));
  FHeadingMenu = NewPopupMenu(this, "PopupHTAction",
                              std::vector<TMenuItem*>(FHeadingItems.begin(), FHeadingItems.end()));
}

// -------------------------------------------------------------------------- masks, captions

void TNTabEd::SetPopupDMask(int32_t Value) {
  FPopupDMask = Value;
  for (std::size_t I = 0; I < FDataItems.size(); ++I)
    FDataItems[I]->SetEnabled(MaskBit(Value, static_cast<int>(I + 1)));
  ChangedSetup();
}

void TNTabEd::SetPopupHMask(int32_t Value) {
  FPopupHMask = Value;
  for (std::size_t I = 0; I < FHeadingItems.size(); ++I)
    FHeadingItems[I]->SetEnabled(MaskBit(Value, static_cast<int>(I + 1)));
  ChangedSetup();
}

std::string TNTabEd::GetPopupDCaption(int32_t Ix) const {
  // Indexes outside 1..12 read as an empty string, and the setter ignores them.
  return Ix >= 1 && Ix <= 12 ? FDataItems[static_cast<std::size_t>(Ix - 1)]->Caption() : "";
}
void TNTabEd::SetPopupDCaption(int32_t Ix, const std::string& Caption) {
  if (Ix >= 1 && Ix <= 12)
    FDataItems[static_cast<std::size_t>(Ix - 1)]->SetCaption(CutCaption(Caption));
}
std::string TNTabEd::GetPopupHCaption(int32_t Ix) const {
  return Ix >= 1 && Ix <= 5 ? FHeadingItems[static_cast<std::size_t>(Ix - 1)]->Caption() : "";
}
void TNTabEd::SetPopupHCaption(int32_t Ix, const std::string& Caption) {
  if (Ix >= 1 && Ix <= 5)
    FHeadingItems[static_cast<std::size_t>(Ix - 1)]->SetCaption(CutCaption(Caption));
}
std::string TNTabEd::GetPopupMCaption(int32_t Ix) const {
  // Only the Mark A submenu is read; the setter writes the same caption to both mark submenus, so
  // the two stay alike.
  return Ix >= 1 && Ix <= 4 ? FMarkItems[0][static_cast<std::size_t>(Ix - 1)]->Caption() : "";
}
void TNTabEd::SetPopupMCaption(int32_t Ix, const std::string& Caption) {
  if (Ix < 1 || Ix > 4) return;
  for (int S : {0, 1})
    FMarkItems[static_cast<std::size_t>(S)][static_cast<std::size_t>(Ix - 1)]->SetCaption(
        CutCaption(Caption));
}
std::string TNTabEd::GetPopupUCaption(int32_t Ix) const {
  // The two unmark submenus are paired the same way.
  return Ix >= 1 && Ix <= 4 ? FMarkItems[2][static_cast<std::size_t>(Ix - 1)]->Caption() : "";
}
void TNTabEd::SetPopupUCaption(int32_t Ix, const std::string& Caption) {
  if (Ix < 1 || Ix > 4) return;
  for (int S : {2, 3})
    FMarkItems[static_cast<std::size_t>(S)][static_cast<std::size_t>(Ix - 1)]->SetCaption(
        CutCaption(Caption));
}

// --------------------------------------------------------------------------- opening menus

void TNTabEd::RightClicked(TGridCoord Cell, int32_t X, int32_t Y) {
  // Clicks outside any cell, or while the internal menu is blocked, do nothing. The cell is
  // remembered for the heading commands, and the top-left cell opens the comment editor when that
  // is allowed.
  if (FBlockInternalPopup || Cell.X < 0 || Cell.Y < 0) return;
  FRememberedCell = Cell;
  if (Cell.X == 0 && Cell.Y == 0) {
    if (FCommentEditingAllowed) OpenCommentEditor();
    return;
  }
  // An assigned menu (here or on a parent) opens on its own.
  for (const TControl* C = this; C; C = C->Parent())
    if (C->PopupMenu()) return;
  // Data cells open the data menu; every other cell opens the heading menu.
  if (Cell.X > FColOffset && Cell.Y > FRowOffset)
    OpenDataMenu(X, Y);
  else
    OpenHeadingMenu();
}

void TNTabEd::OpenDataMenu(int32_t X, int32_t Y) {
  // The read-only glyph is redrawn from the current state on each opening.
  DrawCheckBox(FDataItems[diReadOnly - 1]->Bitmap(), FDataReadOnly);
  // Commands that write need a writable table, Paste a copy as well.
  for (int I : {diClear, diPaste, diExtract})
    FDataItems[static_cast<std::size_t>(I - 1)]->SetEnabled(
        MaskBit(FPopupDMask, I) && !FDataReadOnly && (I != diPaste || FHasCopy));
  // OnBeforePopup runs after the enabling above, so it sees the final state of the items.
  if (OnBeforePopup) OnBeforePopup(this, FDataMenu);
  // The menu opens 10 pixels right of and 20 pixels above the click.
  const TPoint P = ClientToScreen({X + 10, Y - 20});
  FDataMenu->Popup(P.X, P.Y);
}

int32_t TNTabEd::HeadingColumn() const {
  const TGridCoord C = FRememberedCell;
  // Nonzero only for a column heading, a cell in rows 0 up to FRowOffset right of the fixed
  // columns: with both offsets 1, cell (4,1) gives column 3.
  return C.X > FColOffset && C.Y >= 0 && C.Y <= FRowOffset ? C.X - FColOffset : 0;
}

int32_t TNTabEd::HeadingRow() const {
  const TGridCoord C = FRememberedCell;
  // The row counterpart: a cell in columns 0 up to FColOffset below the fixed rows.
  return C.Y > FRowOffset && C.X >= 0 && C.X <= FColOffset ? C.Y - FRowOffset : 0;
}

void TNTabEd::OutlineCell(TGridCoord Cell) {
  TCanvas& Cv = Canvas();
  // The pen inverts the pixels so that the outline shows on any background; pen mode and brush
  // style are set back afterwards.
  Cv.Pen().SetMode(pmNot);
  Cv.Brush().SetStyle(bsClear);
  Cv.Rectangle(CellRect(Cell.X, Cell.Y));
  Cv.Pen().SetMode(pmCopy);
  Cv.Brush().SetStyle(bsSolid);
}

void TNTabEd::OpenHeadingMenu() {
  const bool Column = HeadingColumn() > 0, Line = Column || HeadingRow() > 0;
  // Precision applies to columns only; with its mask bit clear, the item keeps the state
  // SetPopupHMask gave it.
  if (MaskBit(FPopupHMask, hiPrecision)) FHeadingItems[hiPrecision - 1]->SetEnabled(Column);
  FHeadingItems[hiSelect - 1]->SetEnabled(MaskBit(FPopupHMask, hiSelect) && Line);
  for (int I : {hiInsert, hiDelete})
    FHeadingItems[static_cast<std::size_t>(I - 1)]->SetEnabled(MaskBit(FPopupHMask, I) && Line &&
                                                               !FDataReadOnly);
  // For a line heading the Select, Insert and Delete captions are rewritten on each opening,
  // naming Column or Row, which replaces any caption set through SetPopupHCaption.
  if (Line) {
    const std::string What = Column ? " Column" : " Row";
    FHeadingItems[hiSelect - 1]->SetCaption("Select" + What);
    FHeadingItems[hiInsert - 1]->SetCaption("Insert" + What);
    FHeadingItems[hiDelete - 1]->SetCaption("Delete" + What);
  }
  const TRect R = CellRect(FRememberedCell.X, FRememberedCell.Y);
  OutlineCell(FRememberedCell);
  if (OnBeforePopup) OnBeforePopup(this, FHeadingMenu);
  const TPoint P = ClientToScreen({R.Left + 20, R.Top + 20});
  FHeadingMenu->Popup(P.X, P.Y);
  // Invalidating the cell lets the next repaint remove the inverted outline.
  InvalidateCell(FRememberedCell.X, FRememberedCell.Y);
}

// ---------------------------------------------------------------------- data menu commands

void TNTabEd::PopupMenuClickMark(TMarkScope Scope, uint8_t Bit, bool Value) {
  const TGridRect Sel = Selection();
  int32_t C1 = Sel.Left - FColOffset, R1 = Sel.Top - FRowOffset;
  int32_t C2 = Sel.Right - FColOffset, R2 = Sel.Bottom - FRowOffset;
  // Column scope widens to all rows of the selected columns, row scope to all columns of the
  // selected rows, All to both: with columns 2 to 3 selected, Column covers rows 1 to NrOfRows of
  // those two columns.
  if (Scope == mscColumn || Scope == mscAll) R1 = 1, R2 = NrOfRows();
  if (Scope == mscRow || Scope == mscAll) C1 = 1, C2 = NrOfColumns();
  {
    // TBulk keeps the suppression flag set for the loop, and a single ChangedCellStates follows
    // it; locks and read-only are not checked here.
    TBulk Hold(*this);
    for (int32_t R = R1; R <= R2; ++R)
      for (int32_t C = C1; C <= C2; ++C) SetStateBit(C, R, Bit, Value);
  }
  Invalidate();
  ChangedCellStates();
}

void TNTabEd::PopupMenuClickUnmarkAll(TObject*) { UnMarkAllElems(); }

void TNTabEd::PopupMenuClickClear(TObject* Sender) {
  // An assigned OnClear replaces the built-in clear entirely and is called even when the table is
  // read-only.
  if (OnClear) {
    OnClear(Sender);
    return;
  }
  if (FDataReadOnly) return;
  const TGridRect Sel = Selection();
  {
    TBulk Hold(*this);
    for (int32_t R = Sel.Top - FRowOffset; R <= Sel.Bottom - FRowOffset; ++R)
      for (int32_t C = Sel.Left - FColOffset; C <= Sel.Right - FColOffset; ++C)
        if (!(CellState(C, R) & dtsLocked)) {
          Data->SetElem(C, R, 0);
          Data->SetCellState(C, R, 0);
        }
  }
  Invalidate();
  ChangedData();
  ChangedCellStates();
}

void TNTabEd::PopupMenuClickReadOnly(TObject*) {
  SetDataReadOnly(!FDataReadOnly);
  ChangedSetup();
}

void TNTabEd::PopupMenuClickSelectAll(TObject*) {
  // Selects every data cell and leaves the fixed rows and columns out.
  SetSelection({FColOffset + 1, FRowOffset + 1, ColCount() - 1, RowCount() - 1});
  Invalidate();
  TrackSelection();
}

void TNTabEd::PopupMenuClickToggleEmpty(TObject*) {
  const TGridRect Sel = Selection();
  {
    TBulk Hold(*this);
    for (int32_t R = Sel.Top - FRowOffset; R <= Sel.Bottom - FRowOffset; ++R)
      for (int32_t C = Sel.Left - FColOffset; C <= Sel.Right - FColOffset; ++C)
        SetStateBit(C, R, dtsEmpty, !IsEmpty(C, R));
  }
  Invalidate();
  ChangedCellStates();
}

// ------------------------------------------------------------------- heading menu commands

void TNTabEd::PopupMenuClickPrecision(TObject*) {
  const int32_t C = HeadingColumn();
  if (C == 0) return;
  {
    TBulk Hold(*this);
    // Each click shows one decimal fewer; below -1 it wraps to 10, so 0 goes to -1 and -1 goes to
    // 10.
    const int32_t Dp = Precision(C) - 1;
    SetPrecision(C, Dp < -1 ? 10 : Dp);
  }
  // The heading menu opens again, so the precision can be stepped by repeated clicks.
  OpenHeadingMenu();
  ChangedLayout();
}

void TNTabEd::PopupMenuClickSelectLine(TObject*) {
  // Selects the whole data column or row of the remembered heading; for any other cell the
  // selection stays as it is.
  if (const int32_t C = HeadingColumn())
    SetSelection({C + FColOffset, FRowOffset + 1, C + FColOffset, RowCount() - 1});
  else if (const int32_t R = HeadingRow())
    SetSelection({FColOffset + 1, R + FRowOffset, ColCount() - 1, R + FRowOffset});
  else
    return;
  Invalidate();
  TrackSelection();
}

void TNTabEd::PopupMenuClickInsertLine(TObject*) {
  if (const int32_t C = HeadingColumn()) {
    // The new line gets the placeholder name "(...)", written straight to the table while TBulk
    // keeps the suppression flag set.
    InsertColumn(C);
    TBulk Hold(*this);
    Data->SetColName(C, "(...)");
  } else if (const int32_t R = HeadingRow()) {
    InsertRow(R);
    TBulk Hold(*this);
    Data->SetRowName(R, "(...)");
  }
}

void TNTabEd::PopupMenuClickDeleteLine(TObject*) {
  if (const int32_t C = HeadingColumn())
    RemoveColumn(C);
  else if (const int32_t R = HeadingRow())
    RemoveRow(R);
}

// ---------------------------------------------------------------------------------- editors

bool TNTabEd::HeadingEditorOpen() const { return FHeadingEditor && FHeadingEditor->Visible(); }
bool TNTabEd::CommentEditorOpen() const { return FCommentEditor && FCommentEditor->Visible(); }

bool TNTabEd::MouseDownWithEditorOpen(TMouseButton Button, TShiftState Shift, int32_t X,
                                      int32_t Y) {
  // With the heading editor open, a click on the grid only gives the focus back to the editor; the
  // grid's own handling is skipped.
  if (HeadingEditorOpen()) {
    // The click took the focus; the editor keeps it until Return or Escape.
    if (FHeadingEditor->CanFocus()) FHeadingEditor->SetFocus();
    return true;
  }
  if (!CommentEditorOpen()) return false;
  // With the comment editor open, the grid handles the click, and a click on the top-left cell
  // closes the editor without storing; true tells MouseDown to skip its own handling.
  TCustomGrid::MouseDown(Button, Shift, X, Y);
  FRememberedCell = MouseCoord(X, Y);
  if (FRememberedCell.X == 0 && FRememberedCell.Y == 0) CloseCommentEditor(false);
  return true;
}

void TNTabEd::PopupMenuClickEditHeading(TObject*) {
  const int32_t C = HeadingColumn(), R = HeadingRow();
  // Only line headings can be edited; a corner cell yields 0 for both.
  if (C == 0 && R == 0) return;
  // The editor is created once, with this grid as its parent, and reused; Return stores, Escape
  // discards, and both keys are consumed.
  if (!FHeadingEditor) {
    FHeadingEditor = new TEdit(this);
    FHeadingEditor->Hide();
    FHeadingEditor->SetParent(this);
    FHeadingEditor->OnKeyPress = [this](TObject*, char32_t& Key) {
      if (Key != U'\r' && Key != U'\x1b') return;
      const bool Store = Key == U'\r';
      Key = 0;
      CloseHeadingEditor(Store);
    };
  }
  // Row 0 and column 0 hold names; the attribute row and column hold numbers.
  const bool NameLine = FRememberedCell.X == 0 || FRememberedCell.Y == 0;
  std::string Text;
  if (NameLine)
    Text = C ? ColName(C) : RowName(R);
  else
    Text = std::to_string(C ? ColAttrib(C) : RowAttrib(R));
  const TRect Cell = CellRect(FRememberedCell.X, FRememberedCell.Y);
  // The edited cell is kept apart from FRememberedCell, which later mouse events overwrite.
  FEditedHeading = FRememberedCell;
  // The editor opens 30 pixels right of and 5 pixels below the heading cell, keeping its own size.
  FHeadingEditor->SetBounds(Cell.Left + 30, Cell.Bottom + 5, FHeadingEditor->Width(),
                            FHeadingEditor->Height());
  FHeadingEditor->SetText(Text);
  FHeadingEditor->Show();
  if (FHeadingEditor->CanFocus()) FHeadingEditor->SetFocus();
}

void TNTabEd::CloseHeadingEditor(bool Store) {
  FHeadingEditor->Hide();
  const TGridCoord Cell = FEditedHeading;
  InvalidateCell(Cell.X, Cell.Y);
  if (!Store) return;
  const std::string Text = FHeadingEditor->Text();
  // A cell right of the fixed columns is a column heading; any other cell is a row heading.
  const bool Column = Cell.X > FColOffset;
  const int32_t Ix = Column ? Cell.X - FColOffset : Cell.Y - FRowOffset;
  if (Cell.X == 0 || Cell.Y == 0) {
    // The name setters cut to 50 characters and raise ChangedHeading.
    if (Column)
      SetColName(Ix, Text);
    else
      SetRowName(Ix, Text);
    return;
  }
  double V = 0;
  // Text that is not a finite number is dropped without a change; the rest is clamped to 0..255
  // and rounded, so "300" gives 255, "-4" gives 0 and "7.6" gives 8.
  if (!TryStrToFloat(StripLTBlanks(Text), V) || !std::isfinite(V)) return;
  const auto Attrib = static_cast<uint8_t>(Round(std::clamp(V, 0.0, 255.0)));
  {
    TBulk Hold(*this);
    if (Column)
      Data->SetColAttrib(Ix, Attrib);
    else
      Data->SetRowAttrib(Ix, Attrib);
  }
  ChangedHeading();
}

void TNTabEd::OpenCommentEditor() {
  // The memo is created once and reused; Return stores, Escape discards, and both keys are
  // consumed.
  if (!FCommentEditor) {
    FCommentEditor = new TMemo(this);
    FCommentEditor->Hide();
    FCommentEditor->SetParent(this);
    FCommentEditor->SetColor(clTeal);
    FCommentEditor->Font().SetColor(clWhite);
    FCommentEditor->OnKeyPress = [this](TObject*, char32_t& Key) {
      if (Key != U'\r' && Key != U'\x1b') return;
      const bool Store = Key == U'\r';
      Key = 0;
      CloseCommentEditor(Store);
    };
  }
  // The memo spans from the right edge of column 0 to 20 pixels short of the control's right side
  // and is 80 pixels high.
  const int32_t Left = TCustomGrid::ColWidths(0);
  FCommentEditor->SetBounds(Left, 0, Width() - Left - 20, 80);
  FCommentEditor->SetText(Comment());
  FCommentEditor->Show();
  if (FCommentEditor->CanFocus()) FCommentEditor->SetFocus();
  // The top-left cell is redrawn, so DrawFixedCell shows the comment caption there.
  InvalidateCell(0, 0);
}

void TNTabEd::CloseCommentEditor(bool Store) {
  FCommentEditor->Hide();
  // Only Return stores the text; the top-left cell is then redrawn to show the cursor position
  // again.
  if (Store) SetComment(FCommentEditor->Text());
  DrawCellCursor();
}

void TNTabEd::DrawCommentCaption(const TRect& R) {
  TCanvas& Cv = Canvas();
  Cv.Brush().SetStyle(bsSolid);
  Cv.Brush().SetColor(clTeal);
  Cv.Font().SetColor(clWhite);
  Cv.TextRect(R, R.Left + 3, R.Top + 2, "Comment:");
}

} // namespace zef

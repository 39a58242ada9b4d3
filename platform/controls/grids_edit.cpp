// In-place editing of a grid's cells: opening, committing and cancelling the editor, and the
// editors themselves (the plain one and the one with a pick list).
#include <algorithm>

#include "controls/droplist.h"
#include "controls/grids.h"
#include "graphics/colors.h"

namespace zef {

// ---------------------------------------------------------------------------- TCustomGrid

bool TCustomGrid::CanEditShow() const {
  return FOptions.Contains(goEditing) && !FOptions.Contains(goRowSelect) &&
         FCurrent.X >= FFixedCols && FCurrent.Y >= FFixedRows;
}

TInplaceEdit* TCustomGrid::CreateEditor() { return new TInplaceEdit(this); }

void TCustomGrid::SetEditorMode(bool Value) {
  if (Value)
    ShowEditor();
  else
    HideEditor();
}

void TCustomGrid::ShowEditor() {
  if (!CanEditShow()) return;
  // An editor already open on the current cell is only brought back into view.
  if (!FEditorMode || FEditCell != FCurrent) {
    HideEditor();
    if (!FInplaceEdit) {
      FInplaceEdit = CreateEditor();
      FInplaceEdit->FGrid = this;
      FInplaceEdit->SetParent(this);
    }
    FEditCell = FCurrent;
    FEditOriginal = GetEditText(FEditCell.X, FEditCell.Y);
    FInplaceEdit->SetEditStyle(GetEditStyle(FEditCell.X, FEditCell.Y));
    FInplaceEdit->SetText(FEditOriginal);
    FInplaceEdit->SelectAll();
    FEditorMode = true;
    Invalidate();
  }
  ScrollIntoView(FEditCell);
  PlaceEditor();
}

void TCustomGrid::HideEditor() {
  if (!FEditorMode) return;
  UpdateText();
  FEditorMode = false;
  FEditCell = {-1, -1};
  // The focus the editor had comes back to the grid.
  const bool HadFocus = FInplaceEdit->Focused();
  FInplaceEdit->Hide();
  if (HadFocus && CanFocus()) SetFocus();
  Invalidate();
}

void TCustomGrid::UpdateText() {
  if (!FEditorMode) return;
  const std::string Text = FInplaceEdit->Text();
  if (Text == FEditOriginal) return;
  FEditOriginal = Text;
  SetEditText(FEditCell.X, FEditCell.Y, Text);
}

void TCustomGrid::CancelEdit() {
  if (!FEditorMode) return;
  FInplaceEdit->SetText(FEditOriginal);
  if (FOptions.Contains(goAlwaysShowEditor))
    FInplaceEdit->SelectAll();
  else
    HideEditor();
}

void TCustomGrid::PlaceEditor() {
  if (!FEditorMode) return;
  const TRect R = CellRect(FEditCell.X, FEditCell.Y);
  // A cell scrolled out of view hides the editor and the grid keeps the focus; the editor
  // comes back, with the focus, when its cell does.
  if (R.Right <= R.Left) {
    const bool HadFocus = FInplaceEdit->Focused();
    FInplaceEdit->Hide();
    if (HadFocus && CanFocus()) SetFocus();
  } else {
    FInplaceEdit->Move(R);
    if (Focused() && FInplaceEdit->CanFocus()) FInplaceEdit->SetFocus();
  }
}

// ---------------------------------------------------------------------------- TInplaceEdit

TInplaceEdit::TInplaceEdit(TComponent* AOwner) : TCustomEdit(AOwner) {
  SetBorderStyle(bsNone);
  SetTabStop(false);
  // The grid selects the text when it opens the editor; coming back keeps the caret.
  SetAutoSelect(false);
  SetVisible(false);
}

void TInplaceEdit::Move(const TRect& R) {
  SetBoundsRect(R);
  Show();
}

void TInplaceEdit::KeyDown(uint16_t& Key, TShiftState Shift) {
  auto ToGrid = [&] {
    FGrid->KeyDown(Key, Shift);
    Key = 0;
  };
  const bool Moving = FGrid->Options().Contains(goAlwaysShowEditor);
  switch (Key) {
  case VK_ESCAPE:
    FGrid->CancelEdit();
    Key = 0;
    return;
  case VK_UP:
  case VK_DOWN:
  case VK_PRIOR:
  case VK_NEXT: ToGrid(); return;
  // Tab walks the cells with goTabs; otherwise the form moves the focus on.
  case VK_TAB:
    if (FGrid->Options().Contains(goTabs)) ToGrid();
    return;
  // With the editor always shown, the arrows leave the text at its ends.
  case VK_LEFT:
    if (Moving && SelLength() == 0 && SelStart() == 0) return ToGrid();
    break;
  case VK_RIGHT:
    if (Moving && SelLength() == 0 && SelStart() == static_cast<int32_t>(Text().size()))
      return ToGrid();
    break;
  default: break;
  }
  TCustomEdit::KeyDown(Key, Shift);
}

void TInplaceEdit::KeyPress(char32_t& Key) {
  if (Key == U'\r') {
    FGrid->KeyPress(Key);
    return;
  }
  TCustomEdit::KeyPress(Key);
}

void TInplaceEdit::WndProc(TMessage& Message) {
  TCustomEdit::WndProc(Message);
  if (Message.Msg != WM_GETDLGCODE) return;
  Message.Result |= DLGC_WANTALLKEYS;
  if (FGrid && FGrid->Options().Contains(goTabs)) Message.Result |= DLGC_WANTTAB;
}

void TInplaceEdit::DoExit() {
  // The focus went elsewhere than to the grid: the text is stored, the editor stays.
  FGrid->UpdateText();
  TCustomEdit::DoExit();
}

// ---------------------------------------------------------------------------- TInplaceEditList

namespace {

// The drop button of a pick-list editor: a button beside the editor on the grid, so that the
// editor's text never runs under it.
class TPickButton : public TGraphicControl {
public:
  explicit TPickButton(TInplaceEditList& Editor) : TGraphicControl(&Editor), FEditor(Editor) {
    SetVisible(false);
  }
  void SetPressed(bool Value) {
    FPressed = Value;
    Invalidate();
  }
  void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override {
    TGraphicControl::MouseDown(Button, Shift, X, Y);
    if (Button == mbLeft) FEditor.DropDown();
  }

protected:
  void Paint() override {
    TButtonFace Face;
    Face.Pressed = FPressed;
    const TRect Content = DrawButtonFace(Canvas(), ClientRect(), Face);
    DrawArrow(Canvas(), Content, adDown, clBtnText);
  }

private:
  TInplaceEditList& FEditor;
  bool FPressed = false;
};

} // namespace

TInplaceEditList::TInplaceEditList(TComponent* AOwner)
    : TInplaceEdit(AOwner), FButton(new TPickButton(*this)) {}

int32_t TInplaceEditList::ButtonWidth() const {
  return FEditStyle == esPickList ? TScrollBarArea::Size : 0;
}

void TInplaceEditList::SetEditStyle(TEditStyle Value) { FEditStyle = Value; }

void TInplaceEditList::Move(const TRect& R) {
  const int32_t Button = ButtonWidth();
  TInplaceEdit::Move({R.Left, R.Top, R.Right - Button, R.Bottom});
  FButton->SetParent(Parent());
  FButton->SetBoundsRect({R.Right - Button, R.Top, R.Right, R.Bottom});
  FButton->SetVisible(Button > 0);
}

void TInplaceEditList::SetVisible(bool Value) {
  TInplaceEdit::SetVisible(Value);
  if (!Value) FButton->Hide();
}

void TInplaceEditList::DropDown() {
  if (FEditStyle != esPickList) return;
  TDropDownRequest Request;
  if (OnGetPickListItems) OnGetPickListItems(Grid()->Col(), Grid()->Row(), Request.Items);
  const auto Found = std::find(Request.Items.begin(), Request.Items.end(), Text());
  Request.ItemIndex =
      Found == Request.Items.end() ? -1 : static_cast<int>(Found - Request.Items.begin());
  Request.DropDownCount = FDropDownRows;
  Request.Width = Width() + ButtonWidth();
  auto* Button = static_cast<TPickButton*>(FButton);
  Button->SetPressed(true);
  const int Chosen = DropDownList(*this, Request);
  Button->SetPressed(false);
  if (Chosen < 0) return;
  SetText(Request.Items[static_cast<std::size_t>(Chosen)]);
  SetModified(true);
  SelectAll();
}

void TInplaceEditList::KeyDown(uint16_t& Key, TShiftState Shift) {
  if (FEditStyle == esPickList && (Key == VK_F4 || (Key == VK_DOWN && Shift.Contains(ssAlt)))) {
    Key = 0;
    DropDown();
    return;
  }
  TInplaceEdit::KeyDown(Key, Shift);
}

} // namespace zef

// The combo box: the closed box, its keys and the drop-down list it opens.
#include "controls/combobox.h"

#include <algorithm>
#include <vector>

#include "controls/controlpaint.h"
#include "controls/droplist.h"
#include "controls/edits.h"
#include "graphics/colors.h"
#include "rtl/strings.h"

namespace zef {

TCustomComboBox::TCustomComboBox(TComponent* AOwner) : TCustomControl(AOwner) {
  SetColor(clWindow);
  SetBounds(0, 0, 145, 21);
  // Every change of the items runs ItemsChanged, which revalidates ItemIndex.
  FItems.OnChange = [this](TObject*) { ItemsChanged(); };
  FStyle = csDropDownList; // SetStyle builds the edit of the default style
  SetStyle(csDropDown);
}

TCustomComboBox::~TCustomComboBox() {
  // Detached first, so that no later change of the items calls back into the box while it is being
  // destroyed.
  FItems.OnChange = nullptr;
  delete FEdit;
}

// ---- Properties ----

void TCustomComboBox::SetStyle(TComboBoxStyle Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  if (FStyle == csDropDown && !FEdit) {
    FEdit = new TEdit(this);
    FEdit->SetBorderStyle(bsNone);
    FEdit->SetParent(this);
    FEdit->SetText(FText);
    FEdit->SetEnabled(Enabled());
    // The edit's text changes reach EditChanged, and its keys go to StepKey, so the arrows step
    // the items while the edit has the focus.
    FEdit->OnChange = [this](TObject*) { EditChanged(); };
    FEdit->OnKeyDown = [this](TObject*, uint16_t& Key, TShiftState Shift) { StepKey(Key, Shift); };
    PlaceEdit();
  } else if (FStyle != csDropDown && FEdit) {
    delete FEdit;
    FEdit = nullptr;
    // Leaving csDropDown re-matches the text against the items; a typed text that is not an item
    // becomes empty with ItemIndex -1.
    StoreIndex(FItems.IndexOf(FText));
  }
  // Tab reaches the edit of csDropDown directly, and the box itself in the other styles.
  SetTabStop(FStyle != csDropDown);
  FitOwnerDrawHeight();
  Invalidate();
}

void TCustomComboBox::SetSorted(bool Value) {
  if (Value == FItems.Sorted()) return;
  // The chosen text is kept across the reorder; the list styles find its new index, while
  // csDropDown keeps FItemIndex as it is here.
  const std::string Chosen = FText;
  FItems.SetSorted(Value);
  if (ListStyle()) StoreIndex(FItems.IndexOf(Chosen));
}

void TCustomComboBox::SetItemIndex(int Value) {
  // Repaints only when the index or its text changed.
  if (StoreIndex(Value)) Invalidate();
}

void TCustomComboBox::SetText(const std::string& Value) {
  if (ListStyle()) {
    StoreIndex(FItems.IndexOf(Value));
  } else {
    StoreText(Value);
    FItemIndex = FItems.IndexOf(Value);
  }
  Invalidate();
}

void TCustomComboBox::SetDropDownCount(int Value) { FDropDownCount = std::max(1, Value); }

void TCustomComboBox::SetItemHeight(int32_t Value) {
  Value = std::max(1, Value);
  if (Value == FItemHeight) return;
  FItemHeight = Value;
  FitOwnerDrawHeight();
  Invalidate();
}

void TCustomComboBox::FitOwnerDrawHeight() {
  // The box becomes ItemHeight + 6 pixels high: 16 gives 22.
  if (FStyle == csOwnerDrawFixed) SetHeight(FItemHeight + 6);
}

void TCustomComboBox::SetDroppedDown(bool Value) {
  // A request while the list is already open, or a false value, is ignored.
  if (Value && !FDroppedDown) OpenList();
}

TCanvas& TCustomComboBox::Canvas() { return FListCanvas ? *FListCanvas : TCustomControl::Canvas(); }

bool TCustomComboBox::StoreIndex(int Index) {
  // Any out-of-range index becomes -1 with an empty text.
  if (Index < 0 || Index >= FItems.Count()) Index = -1;
  const std::string Shown = Index >= 0 ? FItems.Strings(Index) : std::string();
  // Both are compared, so the same index counts as a change when the item's text differs from the
  // shown one.
  const bool Changed = Index != FItemIndex || Shown != FText;
  FItemIndex = Index;
  StoreText(Shown);
  return Changed;
}

void TCustomComboBox::StoreText(const std::string& Value) {
  FText = Value;
  if (FEdit && FEdit->Text() != Value) {
    // FSettingEdit makes EditChanged ignore this change, so a text set by the box fires no Change.
    FSettingEdit = true;
    FEdit->SetText(Value);
    FEdit->SelectAll();
    FSettingEdit = false;
  }
}

void TCustomComboBox::ItemsChanged() {
  if (FItemIndex >= FItems.Count()) FItemIndex = -1;
  // A list style shows the text of its item again, since the items may have been edited.
  if (ListStyle()) StoreIndex(FItemIndex);
  Invalidate();
}

void TCustomComboBox::EditChanged() {
  if (FSettingEdit) return;
  // Typing stores the text, matches an item to it or gives -1, and runs Change but not Select.
  FText = FEdit->Text();
  FItemIndex = FItems.IndexOf(FText);
  Change();
}

// ---- Events ----

void TCustomComboBox::DropDown() {
  if (OnDropDown) OnDropDown(this);
}

void TCustomComboBox::CloseUp() {
  if (OnCloseUp) OnCloseUp(this);
}

void TCustomComboBox::Select() {
  if (OnSelect) OnSelect(this);
}

void TCustomComboBox::Change() {
  if (OnChange) OnChange(this);
}

void TCustomComboBox::DrawItem(int Index, const TRect& Rect, TOwnerDrawState State) {
  if (OnDrawItem) {
    OnDrawItem(this, Index, Rect, State);
    return;
  }
  // Without a handler, an index of -1, or any out of range, draws nothing.
  if (Index < 0 || Index >= FItems.Count()) return;
  TCanvas& C = Canvas();
  const std::string& S = FItems.Strings(Index);
  C.Brush().SetStyle(bsClear);
  C.TextOut(Rect.Left + 2, Rect.Top + (Rect.Height() - C.TextHeight(S)) / 2, S);
}

void TCustomComboBox::Choose(int Index) {
  const bool Changed = StoreIndex(Index);
  Invalidate();
  // Select runs on every choice, and Change only when StoreIndex reports a change.
  Select();
  if (Changed) Change();
}

void TCustomComboBox::OpenList() {
  // DropDown runs before the items are copied, so a handler may still change them and the list
  // shows the new ones.
  DropDown();
  TDropDownRequest R;
  R.Items.reserve(static_cast<std::size_t>(FItems.Count()));
  for (int I = 0; I < FItems.Count(); ++I) R.Items.push_back(FItems.Strings(I));
  R.ItemIndex = FItemIndex;
  R.DropDownCount = FDropDownCount;
  R.Font = &Font();
  if (FStyle == csOwnerDrawFixed) {
    R.ItemHeight = FItemHeight;
    R.DrawItem = [this](TCanvas& C, int Index, const TRect& Rect, bool Selected) {
      TOwnerDrawState State;
      if (Selected) State = {odSelected, odFocused};
      // Canvas() answers with the list's canvas only while this row is drawn, and is reset even
      // when DrawItem throws.
      FListCanvas = &C;
      try {
        DrawItem(Index, Rect, State);
      } catch (...) {
        FListCanvas = nullptr;
        throw;
      }
      FListCanvas = nullptr;
    };
  }
  // FDroppedDown stays true while the list runs, so Paint shows the button pressed and no
  // highlight, and a second open is refused.
  FDroppedDown = true;
  Invalidate();
  int Chosen = -1;
  try {
    Chosen = DropDownList(*this, R);
  } catch (...) {
    FDroppedDown = false;
    throw;
  }
  FDroppedDown = false;
  Invalidate();
  // A negative result leaves the choice as it was. CloseUp runs after any Select and Change.
  if (Chosen >= 0) Choose(Chosen);
  if (FEdit && FEdit->CanFocus()) FEdit->SelectAll();
  CloseUp();
}

// ---- Input ----

void TCustomComboBox::WndProc(TMessage& Message) {
  TCustomControl::WndProc(Message);
  // The box claims the arrow keys and the characters, so the dialog does not use them to move the
  // focus.
  if (Message.Msg == WM_GETDLGCODE) Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
  else if (Message.Msg == CM_FONTCHANGED) PlaceEdit();
}

void TCustomComboBox::StepKey(uint16_t& Key, TShiftState Shift) {
  if ((Key == VK_DOWN && Shift.Contains(ssAlt)) || Key == VK_F4) {
    Key = 0;
    OpenList();
    return;
  }
  const int Last = FItems.Count() - 1;
  // One row less than the list shows, at least 1: DropDownCount 8 steps by 7.
  const int Page = std::max(1, FDropDownCount - 1);
  int To = FItemIndex;
  switch (Key) {
    // From no choice, Up and Page Down go to the first item, and Down goes from -1 to 0.
    case VK_UP: To = FItemIndex < 0 ? 0 : FItemIndex - 1; break;
    case VK_DOWN: To = FItemIndex + 1; break;
    case VK_PRIOR: To = FItemIndex - Page; break;
    case VK_NEXT: To = FItemIndex < 0 ? 0 : FItemIndex + Page; break;
    // In csDropDown Home and End move the edit's caret.
    case VK_HOME:
      if (FEdit) return;
      To = 0;
      break;
    case VK_END:
      if (FEdit) return;
      To = Last;
      break;
    default: return;
  }
  // Taken keys are consumed even when there are no items. Clamping and the check below mean Up on
  // the first item fires nothing.
  Key = 0;
  if (Last < 0) return;
  To = std::clamp(To, 0, Last);
  if (To != FItemIndex) Choose(To);
}

void TCustomComboBox::KeyDown(uint16_t& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  // Only keys that the inherited handler, such as OnKeyDown, left non-zero are stepped.
  if (Key != 0) StepKey(Key, Shift);
}

void TCustomComboBox::KeyPress(char32_t& Key) {
  TCustomControl::KeyPress(Key);
  // Only the list styles search, and only for printable characters (not control characters or
  // 127). The character is consumed even without a match.
  if (!ListStyle() || Key < U' ' || Key == 127) return;
  const int Found = NextStartingWith(Key);
  Key = 0;
  if (Found >= 0 && Found != FItemIndex) Choose(Found);
}

int TCustomComboBox::NextStartingWith(char32_t Key) const {
  std::string Prefix;
  AppendUtf8(Prefix, Key);
  Prefix = AnsiLowerCase(Prefix);
  const int N = FItems.Count();
  for (int Step = 1; Step <= N; ++Step) {
    // The search starts after the current item and wraps, so the current item is checked last:
    // with 3 items and index 1, it checks 2, 0, 1. With no items the loop is empty and the result
    // is -1.
    const int I = ((FItemIndex < 0 ? -1 : FItemIndex) + Step) % N;
    if (AnsiLowerCase(FItems.Strings(I)).compare(0, Prefix.size(), Prefix) == 0) return I;
  }
  return -1;
}

void TCustomComboBox::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (CanFocus()) SetFocus();
  // In csDropDown only the drop button opens the list; in the list styles the whole box does.
  if (Button != mbLeft || (FEdit && !PtInRect(ButtonRect(), {X, Y}))) return;
  // FButtonDown holds the pressed look for as long as the list runs.
  FButtonDown = true;
  OpenList();
  FButtonDown = false;
  Invalidate();
}

void TCustomComboBox::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  if (!FButtonDown) return;
  FButtonDown = false;
  Invalidate();
}

void TCustomComboBox::SetFocus() {
  // In csDropDown the focus goes to the edit when it can take it.
  if (FEdit && FEdit->CanFocus()) FEdit->SetFocus();
  else TCustomControl::SetFocus();
}

void TCustomComboBox::DoEnter() {
  TCustomControl::DoEnter();
  if (FEdit && FEdit->CanFocus()) FEdit->SetFocus();
  Invalidate();
}

void TCustomComboBox::DoExit() {
  TCustomControl::DoExit();
  Invalidate();
}

void TCustomComboBox::SetEnabled(bool Value) {
  TCustomControl::SetEnabled(Value);
  if (FEdit) FEdit->SetEnabled(Value);
}

// ---- Looks ----

TRect TCustomComboBox::InnerRect() const {
  // Inside the 2-pixel border; the max keeps the rectangle from inverting in a tiny box. A 145 x
  // 21 box gives {2, 2, 143, 19}.
  return {2, 2, std::max(2, Width() - 2), std::max(2, Height() - 2)};
}

TRect TCustomComboBox::ButtonRect() const {
  const TRect In = InnerRect();
  // The button spans the scroll-bar width at the right and never starts left of the inner area.
  return {std::max(In.Left, In.Right - TScrollBarArea::Size), In.Top, In.Right, In.Bottom};
}

TRect TCustomComboBox::TextRect() const {
  const TRect In = InnerRect();
  return {In.Left + 1, In.Top + 1, std::max(In.Left + 1, ButtonRect().Left - 1), In.Bottom - 1};
}

void TCustomComboBox::PlaceEdit() {
  if (FEdit) FEdit->SetBoundsRect(TextRect());
}

void TCustomComboBox::Resize() {
  TCustomControl::Resize();
  PlaceEdit();
}

void TCustomComboBox::Paint() {
  // The box's own canvas, even while a list row is drawn.
  TCanvas& C = TCustomControl::Canvas();
  const TRect In = DrawSunkenBorder(C, ClientRect());
  const bool Enabled = IsEnabledChain();
  C.Brush().SetStyle(bsSolid);
  C.Brush().SetColor(Enabled ? Color() : clBtnFace);
  C.FillRect(In);

  TButtonFace Face;
  Face.Pressed = FDroppedDown || FButtonDown;
  Face.Enabled = Enabled;
  const TRect Arrow = DrawButtonFace(C, ButtonRect(), Face);
  DrawArrow(C, Arrow, adDown, Enabled ? clBtnText : clGrayText);
  // In csDropDown the edit draws the text itself.
  if (FEdit) return;

  // The chosen item; highlighted while the box has the focus and its list is closed.
  const TRect T = TextRect();
  const bool Highlight = Focused() && !FDroppedDown;
  C.Font().Assign(Font());
  C.Font().SetColor(!Enabled ? clGrayText : Highlight ? clHighlightText : Font().Color());
  C.Brush().SetStyle(bsSolid);
  C.Brush().SetColor(Highlight ? clHighlight : Enabled ? Color() : clBtnFace);
  C.FillRect(T);
  {
    // Clipped to the text area, so an owner-drawn item cannot paint over the border or the button.
    const TClipScope Clip(C, T);
    if (FStyle == csOwnerDrawFixed) {
      TOwnerDrawState State{odComboBoxEdit};
      if (Highlight) State = {odComboBoxEdit, odSelected, odFocused};
      if (!Enabled) State.Include(odDisabled);
      DrawItem(FItemIndex, T, State);
    } else {
      C.Brush().SetStyle(bsClear);
      C.TextOut(T.Left + 1, T.Top + (T.Height() - C.TextHeight(FText)) / 2, FText);
    }
  }
  if (Highlight) DrawFocusRect(C, T);
}

} // namespace zef

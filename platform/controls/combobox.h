// The combo box: a sunken box with a drop button whose list of items drops down under it
// (see controls/droplist.h).
//
// Styles:
// - csDropDown: an editable text (a borderless TEdit inside the box) with the list beside it.
// - csDropDownList: the text is always one of the items (or empty).
// - csOwnerDrawFixed: like csDropDownList, but DrawItem draws every row (of ItemHeight
//   pixels) in the list and the chosen item in the box.
//
// Keys on the closed box: Up/Down, Page Up/Page Down and Home/End (not in csDropDown, where
// they move the caret) step ItemIndex; Alt+Down and F4 drop the list; in the list styles a
// typed character jumps to the next item starting with it (case-insensitive). A click on the
// drop button, or anywhere on a box of the list styles, drops the list.
//
// Events: a choice by the user (from the list or by the keys) runs Select (OnSelect), then
// Change (OnChange) when ItemIndex or Text changed; typing in csDropDown runs Change. Setting
// ItemIndex or Text from the program fires neither. DropDown (OnDropDown) runs just before the
// list opens, CloseUp (OnCloseUp) just after it closed, after any Select and Change.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "classes/stringlist.h"
#include "classes/tset.h"
#include "controls/controls.h"

namespace zef {

class TEdit;

enum TComboBoxStyle : uint8_t { csDropDown, csDropDownList, csOwnerDrawFixed };

// The state of an owner-drawn row: odSelected for the highlighted row of the list (and for
// the box's item while the box has the focus), odFocused with it while the control has the
// focus, odDisabled in a disabled control, odComboBoxEdit for the item shown in the box.
enum TOwnerDrawStateFlag : uint8_t { odSelected, odDisabled, odFocused, odComboBoxEdit };
using TOwnerDrawState = TSet<TOwnerDrawStateFlag, odComboBoxEdit + 1>;

using TDrawItemEvent =
    std::function<void(TWinControl* Control, int Index, const TRect& Rect, TOwnerDrawState State)>;

class TCustomComboBox : public TCustomControl {
public:
  // A 145 x 21 box of style csDropDown, clWindow background, DropDownCount 8, ItemHeight 16.
  explicit TCustomComboBox(TComponent* AOwner);
  ~TCustomComboBox() override;

  TComboBoxStyle Style() const { return FStyle; }
  void SetStyle(TComboBoxStyle Value);

  // The items. The combo box keeps Items().OnChange for itself: after a change an ItemIndex
  // past the end becomes -1 and a list style shows the text of its item again.
  TStringList& Items() { return FItems; }
  const TStringList& Items() const { return FItems; }
  // Keeps the items in sort order (Items().Sorted).
  bool Sorted() const { return FItems.Sorted(); }
  void SetSorted(bool Value);

  // The chosen item, -1 for none. Setting it (out-of-range values give -1) shows the item's
  // text (an empty text for -1).
  int ItemIndex() const { return FItemIndex; }
  void SetItemIndex(int Value);
  // The text in the box. In csDropDown any text, and ItemIndex becomes the index of an item
  // equal to it (or -1); in the list styles setting it chooses the item equal to it (or none).
  const std::string& Text() const { return FText; }
  void SetText(const std::string& Value);

  // Rows the list shows at most (at least 1; default 8).
  int DropDownCount() const { return FDropDownCount; }
  void SetDropDownCount(int Value);
  // The height of an owner-drawn row in pixels (at least 1; default 16); the other styles
  // take their rows' height from the font. Setting it, or switching to csOwnerDrawFixed, makes
  // an owner-drawn box ItemHeight + 6 pixels high, so that the chosen item fits its border.
  int32_t ItemHeight() const { return FItemHeight; }
  void SetItemHeight(int32_t Value);

  // Whether the list is open. Setting it true opens the list (and returns when it closed);
  // false does nothing: the open list belongs to the user.
  bool DroppedDown() const { return FDroppedDown; }
  void SetDroppedDown(bool Value);

  // While DrawItem draws a row of the list this is the list's canvas; otherwise the box's.
  TCanvas& Canvas();

  TNotifyEvent OnChange;
  TNotifyEvent OnSelect;
  TNotifyEvent OnDropDown;
  TNotifyEvent OnCloseUp;
  TDrawItemEvent OnDrawItem;

  void WndProc(TMessage& Message) override;
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void SetFocus() override;
  void DoEnter() override;
  void DoExit() override;
  void SetEnabled(bool Value) override;

protected:
  // Called just before the list opens; fires OnDropDown.
  virtual void DropDown();
  // Called after the list closed; fires OnCloseUp.
  virtual void CloseUp();
  // Called when the user chose an item; fires OnSelect.
  virtual void Select();
  // Called after the user changed ItemIndex or Text; fires OnChange.
  virtual void Change();
  // Draws item Index (-1 in the box when nothing is chosen) in Rect of Canvas(), whose brush
  // and font colours are set for State and whose Rect is already filled. Fires OnDrawItem,
  // or draws the item's text when it is not assigned.
  virtual void DrawItem(int Index, const TRect& Rect, TOwnerDrawState State);

  void Paint() override;
  void Resize() override;

private:
  bool ListStyle() const { return FStyle != csDropDown; }
  TRect InnerRect() const;
  TRect ButtonRect() const;
  // The area of the text (or of the edit box) inside the border, left of the button.
  TRect TextRect() const;
  void PlaceEdit();
  void FitOwnerDrawHeight();
  // Runs the list and applies the user's choice.
  void OpenList();
  // A choice by the user: stores it, then Select and, when something changed, Change.
  void Choose(int Index);
  // Stores Index and its text; returns whether either changed.
  bool StoreIndex(int Index);
  void StoreText(const std::string& Value);
  void ItemsChanged();
  void EditChanged();
  // The item after ItemIndex (cycling) whose text starts with Key, or -1.
  int NextStartingWith(char32_t Key) const;
  // Handles the keys that step the items or open the list; sets Key to 0 when it took it.
  void StepKey(uint16_t& Key, TShiftState Shift);

  TComboBoxStyle FStyle = csDropDown;
  TStringList FItems;
  int FItemIndex = -1;
  std::string FText;
  int FDropDownCount = 8;
  int32_t FItemHeight = 16;
  bool FDroppedDown = false;
  bool FButtonDown = false;
  // Set while the box changes the edit's text itself (the edit's OnChange is not the user's).
  bool FSettingEdit = false;
  TCanvas* FListCanvas = nullptr;
  TEdit* FEdit = nullptr; // owned as a child; present in csDropDown only
};

class TComboBox : public TCustomComboBox {
public:
  explicit TComboBox(TComponent* AOwner) : TCustomComboBox(AOwner) {}
};

} // namespace zef

// The drop-down list of combo boxes and pick lists: a borderless popup form under a control
// that shows a list of texts, lets the user highlight one with the mouse or the keys and
// returns the chosen index.
//
// Inside the popup: a one-pixel frame, then the rows. The highlighted row follows the mouse;
// a click chooses; Up/Down, Page Up/Page Down and Home/End move the highlight; Return (also
// F4 and Alt+Up, which close a list the way they open it) chooses; Escape or a click outside
// dismisses. With more items than DropDownCount a vertical scroll bar appears at the right
// and the wheel scrolls three rows a notch.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "controls/controls.h"

namespace zef {

struct TDropDownRequest {
  std::vector<std::string> Items;
  int ItemIndex = -1;          // the row highlighted when the list opens
  int DropDownCount = 8;       // rows shown; more items get a vertical scroll bar
  int32_t ItemHeight = 0;      // 0: from the font
  int32_t Width = 0;           // 0: the width of the control it drops under
  const TFont* Font = nullptr; // null: the control's font
  // Owner drawing of one row; null draws the text (clWindowText, or clHighlightText on
  // clHighlight for the highlighted row). It is called with the brush and font colours set
  // for the row, the row already filled and the canvas clipped to Rect.
  std::function<void(TCanvas& Canvas, int Index, const TRect& Rect, bool Selected)> DrawItem;
};

// Drops the list down under Control (above it when the screen has no room below) and runs
// it modally; returns the chosen index, or -1 when the user dismissed it. An empty list does
// not open and returns -1.
int DropDownList(TControl& Control, const TDropDownRequest& Request);

} // namespace zef

// TColorButton: a panel showing a colour that the user changes through a colour dialog.
//
// While the mouse is over it the button shows a lighter colour: the HSL lightness L becomes
// L + 0.2 when L <= 0.3, else (L + 1) / 2, at most 1. Leaving shows the button's colour again.
// A click (after OnClick) with a ColorDialog opens it with the colour; on OK the button takes
// the chosen colour (kept when the mouse leaves), its font colour becomes clWindowText with
// ParentBackground, else white on dark colours (gray level <= 96) and black on light ones,
// and OnChange fires.
#pragma once

#include "controls/dialogs.h"
#include "controls/panels.h"

namespace zef {

class TColorButton : public TCustomPanel {
public:
  // A panel with ParentBackground off.
  explicit TColorButton(TComponent* AOwner);

  // The dialog a click opens (the application's; cleared when it is destroyed). Null: a
  // click only fires OnClick.
  TColorDialog* ColorDialog() const { return FColorDialog; }
  void SetColorDialog(TColorDialog* Value);
  // The colour without the hover look (Color() shows the lighter one while hovered).
  TColor ButtonColor() const { return FHovered ? FRemembered : Color(); }

  // The lighter colour the button shows while hovered.
  static TColor HoverColor(TColor Col);

  // Fires after a colour was chosen in the dialog.
  TNotifyEvent OnChange;

  void Click() override;
  void MouseEnter() override;
  void MouseLeave() override;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  TColorDialog* FColorDialog = nullptr;
  TColor FRemembered = 0;
  bool FHovered = false;
};

} // namespace zef

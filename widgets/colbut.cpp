// TColorButton: the hover look and the colour dialog.
#include <algorithm>

#include "ZEF_Colbut.h"
#include "ZEF_zefcolors.h"
#include "graphics/colors.h"

namespace zef {

// Turning the parent background off lets the panel show its own Color, which the hover tint and
// the chosen colour change.
TColorButton::TColorButton(TComponent* AOwner) : TCustomPanel(AOwner) {
  SetParentBackground(false);
}

void TColorButton::SetColorDialog(TColorDialog* Value) {
  if (Value == FColorDialog) return;
  // Registration moves to the new dialog, so Notification clears FColorDialog when that dialog is
  // freed rather than leaving it dangling.
  if (FColorDialog) RemoveFreeNotification(FColorDialog);
  FColorDialog = Value;
  if (Value) FreeNotification(Value);
}

void TColorButton::Notification(TComponent* AComponent, TOperation Operation) {
  if (Operation == opRemove && AComponent == FColorDialog) FColorDialog = nullptr;
  TCustomPanel::Notification(AComponent, Operation);
}

TColor TColorButton::HoverColor(TColor Col) {
  double H, S, L;
  ColorToHSL(ColorToRGB(Col), H, S, L);
  L = L <= 0.3 ? L + 0.2 : (L + 1) / 2;
  return HSLtoColor(H, S, std::min(L, 1.0));
}

void TColorButton::MouseEnter() {
  TCustomPanel::MouseEnter();
  // The guard keeps a repeated enter from remembering the tint itself as the colour to restore.
  if (FHovered) return;
  FRemembered = Color();
  FHovered = true;
  SetColor(HoverColor(FRemembered));
}

void TColorButton::MouseLeave() {
  TCustomPanel::MouseLeave();
  if (!FHovered) return;
  FHovered = false;
  SetColor(FRemembered);
}

void TColorButton::Click() {
  TCustomPanel::Click();
  if (!FColorDialog) return;
  FColorDialog->SetColor(ButtonColor());
  if (!FColorDialog->Execute()) return;
  const TColor Chosen = FColorDialog->Color();
  // The choice replaces the colour remembered on entering, so leaving keeps it.
  FRemembered = Chosen;
  // The ParentBackground setting read before SetColor is applied again afterwards and also picks
  // the font colour.
  const bool ParentBack = ParentBackground();
  SetColor(Chosen);
  if (ParentBack) SetParentBackground(true);
  // Text turns white when the chosen colour's grey is 96 or darker, e.g. grey 50, and black above
  // that.
  Font().SetColor(ParentBack                              ? clWindowText
                  : ColorToGray(ColorToRGB(Chosen)) <= 96 ? clWhite
                                                          : clBlack);
  if (OnChange) OnChange(this);
}

} // namespace zef

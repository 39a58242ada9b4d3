/*
 * Turns the input a host delivers into control events for one top-level form, and keeps the form's
 * invalid area, painting surface and modal state. A mouse press picks a target (the capture if one
 * exists, otherwise the hit-tested control), and that target stays the capture until every button
 * is up, so moves and releases during a drag reach one control. Keys go to the active control, or
 * to the form when none is active; KeyPreview lets the form's own handlers see them first.
 * Invalidations grow one bounding rectangle, which UpdateSurface paints and hands to the host.
 * ControlRemoved clears the focus, capture and hover pointers into a control that is going away.
 */
#include "controls/forms.h"

#include <algorithm>
#include <functional>

#include "controls/application.h"
#include "controls/menus.h"
#include "controls/screen.h"
#include "host/host.h"

namespace zef {

namespace {

// Whether C is Ancestor or lies inside it.
bool IsWithin(const TControl* C, const TControl* Ancestor) {
  // A null C gives false, so callers may pass an unset pointer.
  for (; C; C = C->Parent())
    if (C == Ancestor) return true;
  return false;
}

// Any button other than right or middle maps to ssLeft.
TShiftStateFlag ButtonFlag(TMouseButton Button) {
  switch (Button) {
    case mbRight: return ssRight;
    case mbMiddle: return ssMiddle;
    case mbLeft: break;
  }
  return ssLeft;
}

// Offers a dialog key to the controls under Parent until one takes it.
bool SendDialogKey(TWinControl* Parent, uint16_t Key) {
  // Depth first in index order: a control is asked, then its own children, before its next
  // sibling; the first non-zero Result ends the search.
  for (int I = 0; I < Parent->ControlCount(); ++I) {
    TControl* C = Parent->Controls(I);
    if (C->Perform(CM_DIALOGKEY, Key) != 0) return true;
    if (auto* W = dynamic_cast<TWinControl*>(C); W && SendDialogKey(W, Key)) return true;
  }
  return false;
}

} // namespace

TForm::TForm(TComponent* AOwner) : TWinControl(AOwner) {
  // Set directly rather than through SetVisible, so construction makes no host call and fires no
  // OnHide.
  FVisible = false;
  SetBounds(0, 0, 320, 240);
  Application().RegisterForm(this);
}

TForm::~TForm() {
  Destroying();
  DestroyComponents();
  Application().UnregisterForm(this);
  if (FVisible) Host().HideForm(*this);
}

void TForm::SetVisible(bool Value) {
  // An unchanged value returns early, so OnShow and OnHide fire only on a real change.
  if (Value == Visible()) return;
  TWinControl::SetVisible(Value);
  if (Value) {
    // A newly shown form repaints its whole client area on the next UpdateSurface.
    FInvalid = ClientRect();
    Host().ShowForm(*this);
    if (OnShow) OnShow(this);
  } else {
    Host().HideForm(*this);
    if (OnHide) OnHide(this);
  }
}

int TForm::ShowModal() {
  // FModal is already set while ShowModal runs for this form, so a nested call throws.
  if (FModal) throw EInvalidOperation("Cannot make a visible window modal");
  FModal = true;
  FModalResult = mrNone;
  int Result = mrCancel;
  try {
    Show();
    Result = Host().ShowModal(*this);
  } catch (...) {
    // On any exception the form is hidden and unmarked before rethrowing, so it never stays modal.
    Hide();
    FModal = false;
    throw;
  }
  // Hidden while still modal, so that the host hands the keyboard back to the form below.
  FModalResult = Result;
  Hide();
  FModal = false;
  return Result;
}

void TForm::SetModalResult(int Value) {
  FModalResult = Value;
  if (FModal) Host().WakeUp();
}

void TForm::Close() {
  // A result that is already set is kept; only mrNone becomes mrCancel.
  if (FModal && FModalResult == mrNone) FModalResult = mrCancel;
  Hide();
  if (Application().MainForm() == this) Application().Terminate();
}

void TForm::SetActiveControl(TWinControl* Value) {
  if (Value == FActiveControl) return;
  // The form itself, or a control whose parent form is another form, counts as null, so the form
  // keeps the focus.
  if (Value && (Value == this || Value->ParentForm() != this)) Value = nullptr;
  TWinControl* Old = FActiveControl;
  FActiveControl = Value;
  if (Old) Old->DoExit();
  // Old's DoExit may choose another active control; DoEnter runs only if Value is still the active
  // one.
  if (Value && FActiveControl == Value) Value->DoEnter();
}

void TForm::InvalidateFormRect(const TRect& R) {
  const TRect C = ClientRect();
  // R is clipped to the client area: R {-5,10,50,30} in a client area {0,0,100,80} gives
  // {0,10,50,30}.
  const TRect A{std::max(R.Left, C.Left), std::max(R.Top, C.Top), std::min(R.Right, C.Right),
                std::min(R.Bottom, C.Bottom)};
  if (A.Right <= A.Left || A.Bottom <= A.Top) return;
  // An empty invalid area takes A as it is and wakes the host; a non-empty one grows without
  // waking the host again.
  if (FInvalid.Width() <= 0 || FInvalid.Height() <= 0) {
    FInvalid = A;
    Host().WakeUp();
    return;
  }
  // The union is a bounding box: {0,0,10,10} and {20,5,30,15} give {0,0,30,15}, which also covers
  // pixels in neither.
  FInvalid = {std::min(FInvalid.Left, A.Left), std::min(FInvalid.Top, A.Top), std::max(FInvalid.Right, A.Right),
              std::max(FInvalid.Bottom, A.Bottom)};
}

void TForm::SurfaceDrawn() {
  FSurfaceDrawn = true;
  Host().WakeUp();
}

void TForm::SetPixelRatio(double Value) {
  CheckPixelRatio(Value);
  if (Value == FPixelRatio) return;
  FPixelRatio = Value;
  InvalidateFormRect(ClientRect());
  // Text measures in units change with the ratio: the controls fit themselves again.
  const std::function<void(TWinControl&)> Tell = [&Tell](TWinControl& Parent) {
    for (int I = 0; I < Parent.ControlCount(); ++I) {
      TControl* C = Parent.Controls(I);
      C->Perform(CM_FONTCHANGED);
      if (auto* W = dynamic_cast<TWinControl*>(C)) Tell(*W);
    }
  };
  Tell(*this);
}

void TForm::UpdateSurface() {
  // The surface is resized when the ratio or the device size differs, and then the whole client
  // area is invalid.
  if (FSurface.PixelRatio() != FPixelRatio || FSurface.Width() != DevicePixels(ClientWidth(), FPixelRatio) ||
      FSurface.Height() != DevicePixels(ClientHeight(), FPixelRatio)) {
    FSurface.SetLogicalSize(ClientWidth(), ClientHeight(), FPixelRatio);
    FInvalid = ClientRect();
  }
  // The drawn flag is read and cleared before the early return, so drawing done outside a paint
  // cycle is shown even when nothing is invalid.
  const bool Drawn = FSurfaceDrawn;
  FSurfaceDrawn = false;
  if (FInvalid.Width() <= 0 || FInvalid.Height() <= 0) {
    if (Drawn) Host().SurfaceChanged(*this);
    return;
  }
  // FInvalid is cleared before painting, so anything invalidated during the paint stays for the
  // next turn.
  const TRect Area = FInvalid;
  FInvalid = TRect{};
  PaintControl(FSurface, {0, 0}, Area);
  Host().SurfaceChanged(*this);
}

void TForm::PaintTo(TBitmap& Target) {
  // Target keeps its own pixel ratio; only its logical size follows the client size.
  Target.SetLogicalSize(ClientWidth(), ClientHeight(), Target.PixelRatio());
  PaintControl(Target, {0, 0}, ClientRect());
}

TControl* TForm::HitTest(TPoint P) {
  TControl* C = ControlAtPos(P);
  return C ? C : this;
}

TPoint TForm::ToControl(TControl* AControl, int32_t X, int32_t Y) const {
  const TPoint O = AControl->OriginInForm();
  return {X - O.X, Y - O.Y};
}

void TForm::SetMouseControl(TControl* AControl) {
  if (AControl == FMouseControl) return;
  TControl* Old = FMouseControl;
  FMouseControl = AControl;
  if (Old) Old->MouseLeave();
  if (AControl && FMouseControl == AControl) AControl->MouseEnter();
  UpdateCursor();
}

void TForm::UpdateCursor() {
  const int32_t C = Screen().EffectiveCursor(FCapture ? FCapture : FMouseControl);
  if (C == FShownCursor) return;
  FShownCursor = C;
  if (Visible()) Host().CursorChanged(*this, C);
}

void TForm::DispatchMouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  Application().Guarded(this, [&] {
    // While a button is held, another press goes to the capture, and the control under the mouse
    // does not change.
    TControl* Target = FCapture ? FCapture : HitTest({X, Y});
    if (!FCapture) SetMouseControl(Target);
    FCapture = Target;
    FButtonsDown.Include(Button);
    Shift.Include(ButtonFlag(Button));
    if (Button == mbLeft) FDoublePress = Shift.Contains(ssDouble);
    if (auto* W = dynamic_cast<TWinControl*>(Target); W && W != this && W->CanFocus()) W->SetFocus();
    // SetFocus runs DoExit and DoEnter handlers that may move or clear the capture; if they do,
    // the press is dropped.
    if (FCapture != Target) return;
    // A double click calls DblClick before MouseDown, and that handler too can end the dispatch by
    // changing the capture.
    if (Button == mbLeft && Shift.Contains(ssDouble)) {
      Target->DblClick();
      if (FCapture != Target) return;
    }
    const TPoint P = ToControl(Target, X, Y);
    Target->MouseDown(Button, Shift, P.X, P.Y);
  });
}

void TForm::DispatchMouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  Application().Guarded(this, [&] {
    TControl* Target = FCapture;
    if (!Target) {
      Target = HitTest({X, Y});
      SetMouseControl(Target);
      // MouseLeave or MouseEnter may have changed the mouse control; if so, this move is not
      // delivered.
      if (FMouseControl != Target) return;
    }
    // The host's Shift gains a flag for every button still recorded as held.
    for (TMouseButton B : {mbLeft, mbRight, mbMiddle})
      if (FButtonsDown.Contains(B)) Shift.Include(ButtonFlag(B));
    const TPoint P = ToControl(Target, X, Y);
    Target->MouseMove(Shift, P.X, P.Y);
  });
}

void TForm::DispatchMouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  Application().Guarded(this, [&] {
    // The capture is held through the handlers so that a control deleted by them is noticed.
    TControl* Target = FCapture ? FCapture : HitTest({X, Y});
    FCapture = Target;
    FButtonsDown.Exclude(Button);
    const TPoint P = ToControl(Target, X, Y);
    // A click needs a left release inside the target's client area, and not the release of a press
    // that began as a double click.
    const bool Clicks = Button == mbLeft && !FDoublePress && PtInRect(Target->ClientRect(), P);
    if (Button == mbLeft) FDoublePress = false;
    if (Clicks) Target->Click();
    if (FCapture == Target) Target->MouseUp(Button, Shift, P.X, P.Y);
    // A right click over the control opens its popup menu (or the nearest parent's).
    TControl* MenuOwner = nullptr;
    // The menu owner is found while the capture is still held, but the menu opens only after the
    // capture and hover state are settled.
    if (Button == mbRight && FCapture == Target && PtInRect(Target->ClientRect(), P))
      for (TControl* C = Target; C && !MenuOwner; C = C->Parent())
        if (C->PopupMenu()) MenuOwner = C;
    // The capture ends only when no button is held; the control under the mouse is then hit-tested
    // again.
    if (FButtonsDown.Empty()) FCapture = nullptr;
    if (!FCapture) SetMouseControl(HitTest({X, Y}));
    if (MenuOwner) {
      TPopupMenu* Menu = MenuOwner->PopupMenu();
      Menu->SetPopupComponent(MenuOwner);
      const TPoint S = ClientToScreen({X, Y});
      Menu->Popup(S.X, S.Y);
    }
  });
}

bool TForm::DispatchMouseWheel(TShiftState Shift, int32_t WheelDelta, int32_t X, int32_t Y) {
  bool Handled = false;
  Application().Guarded(this, [&] {
    const TPoint Screen = ClientToScreen({X, Y});
    // The walk stops after the form itself is asked, so parents above the form are never offered
    // the wheel.
    for (TControl* C = FCapture ? FCapture : HitTest({X, Y}); C; C = C->Parent()) {
      if (C->DoMouseWheel(Shift, WheelDelta, Screen)) {
        Handled = true;
        return;
      }
      if (C == this) return;
    }
  });
  return Handled;
}

void TForm::DispatchMouseExit() {
  // While a control holds the capture, leaving the form keeps the current mouse control.
  if (!FCapture) Application().Guarded(this, [&] { SetMouseControl(nullptr); });
}

TWinControl* TForm::KeyTarget() const {
  return FActiveControl ? FActiveControl : const_cast<TForm*>(this);
}

void TForm::DispatchKeyDown(uint16_t Key, TShiftState Shift) {
  Application().Guarded(this, [&] {
    TWinControl* Target = KeyTarget();
    // With KeyPreview the form's KeyDown runs first; a key set to 0 stops here, and the target is
    // read again because the handler may move the focus.
    if (FKeyPreview && Target != this) {
      KeyDown(Key, Shift);
      if (Key == 0) return;
      Target = KeyTarget();
    }
    // The dialog code is asked before KeyDown; when the form itself is the target, the code is 0.
    const intptr_t Code = Target != this ? Target->Perform(WM_GETDLGCODE) : 0;
    Target->KeyDown(Key, Shift);
    // With Ctrl or Alt held, neither Tab nor the dialog keys are acted on.
    if (Shift.Contains(ssCtrl) || Shift.Contains(ssAlt)) return;
    if (Key == VK_TAB && !(Code & DLGC_WANTTAB))
      SelectNext(FActiveControl, !Shift.Contains(ssShift), true);
    else if ((Key == VK_RETURN || Key == VK_ESCAPE) && !(Code & DLGC_WANTALLKEYS))
      SendDialogKey(this, Key);
  });
}

void TForm::DispatchKeyUp(uint16_t Key, TShiftState Shift) {
  Application().Guarded(this, [&] {
    TWinControl* Target = KeyTarget();
    if (FKeyPreview && Target != this) {
      KeyUp(Key, Shift);
      if (Key == 0) return;
      Target = KeyTarget();
    }
    Target->KeyUp(Key, Shift);
  });
}

void TForm::DispatchKeyPress(char32_t Key) {
  Application().Guarded(this, [&] {
    TWinControl* Target = KeyTarget();
    if (FKeyPreview && Target != this) {
      KeyPress(Key);
      if (Key == 0) return;
      Target = KeyTarget();
    }
    Target->KeyPress(Key);
  });
}

void TForm::ControlRemoved(TControl* AControl) {
  // IsWithin also clears pointers to children of the removed control.
  if (IsWithin(FActiveControl, AControl)) FActiveControl = nullptr;
  if (IsWithin(FCapture, AControl)) {
    FCapture = nullptr;
    // The held buttons are cleared with the capture, so the next press starts with no capture.
    FButtonsDown = {};
  }
  if (IsWithin(FMouseControl, AControl)) FMouseControl = nullptr;
  // When the form itself is removed, the cursor is not updated.
  if (AControl != this) UpdateCursor();
}

int MessageDlg(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons) {
  return Host().MessageDlg(Msg, DlgType, Buttons);
}

} // namespace zef

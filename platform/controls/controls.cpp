/*
 * Builds the control tree that forms paint and route input through. TControl holds a control's
 * bounds, visibility, font and parent link; TWinControl keeps the child list, the tab list and the
 * alignment of aligned children. Positions are turned into form coordinates by summing Left and
 * Top up to the form. Invalidation goes to the form as a form-relative rectangle clipped by every
 * ancestor's client area. Painting starts at a form's surface and recurses through PaintControl,
 * passing each child its offset and clip. The child list order is the z-order: painting runs it
 * front to back, so later children cover earlier ones, and hit testing runs it in reverse.
 */
#include "controls/controls.h"

#include <algorithm>

#include "controls/application.h"
#include "controls/forms.h"
#include "controls/menus.h"
#include "host/host.h"

namespace zef {

namespace {

// Returns the default TRect when the rectangles do not overlap, so callers can test Width() <= 0
// for "nothing visible".
TRect Intersect(const TRect& A, const TRect& B) {
  TRect R{std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right),
          std::min(A.Bottom, B.Bottom)};
  if (R.Right <= R.Left || R.Bottom <= R.Top) return TRect{};
  return R;
}

TRect Offset(const TRect& R, TPoint P) { return {R.Left + P.X, R.Top + P.Y, R.Right + P.X, R.Bottom + P.Y}; }

} // namespace

// ---------------------------------------------------------------------------- TControl

TControl::TControl(TComponent* AOwner) : TComponent(AOwner), FCanvas(std::make_unique<TCanvas>()) {
  // Any change to the font, direct or inherited, goes through FontChanged.
  FFont.OnChange = [this](TObject*) { FontChanged(); };
}

TControl::~TControl() {
  // The handler is dropped first, so font changes made while tearing down do not run FontChanged
  // on a half-destroyed control. Detaching then removes this control from its parent's child and
  // tab lists.
  FFont.OnChange = nullptr;
  SetParent(nullptr);
}

void TControl::SetParent(TWinControl* NewParent) {
  if (NewParent == FParent) return;
  // Walks up from the new parent, so making a control a child of its own descendant throws before
  // anything has changed.
  for (TWinControl* P = NewParent; P; P = P->Parent())
    if (P == this) throw EInvalidOperation("A control cannot have itself as a parent");
  if (FParent) {
    // The old place is invalidated while the control is still attached, because Invalidate needs
    // the parent chain to find the form.
    Invalidate();
    FParent->RemoveControl(this);
  }
  if (NewParent) {
    NewParent->InsertControl(this);
    // An inherited font is copied as soon as the new parent is known.
    if (FParentFont) ParentFontChanged();
    Invalidate();
  }
}

void TControl::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) {
  // Negative sizes become zero. The equality test runs after this clamping, so a call that only
  // repeats a negative size does nothing.
  AWidth = std::max(AWidth, 0);
  AHeight = std::max(AHeight, 0);
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
  const bool Resized = AWidth != FWidth || AHeight != FHeight;
  // Invalidated before and after the move, so both the old and the new area repaint.
  Invalidate();
  FLeft = ALeft;
  FTop = ATop;
  FWidth = AWidth;
  FHeight = AHeight;
  Invalidate();
  // The parent's Realign guard (FAligning) makes this a no-op when the parent itself is placing
  // this control.
  if (FParent && FAlign != alNone) FParent->Realign();
  if (Resized) {
    // Children are in place before OnResize sees them.
    if (auto* W = dynamic_cast<TWinControl*>(this)) W->Realign();
    Resize();
  }
}

void TControl::SetAlign(TAlign Value) {
  if (Value == FAlign) return;
  FAlign = Value;
  if (FParent) FParent->Realign();
}

TPoint TControl::OriginInForm() const {
  TPoint P{0, 0};
  // Stops before the form, so a form's own origin counts as (0, 0). A control with no form gets
  // its offset from its topmost ancestor.
  for (const TControl* C = this; C && !dynamic_cast<const TForm*>(C); C = C->FParent) {
    P.X += C->FLeft;
    P.Y += C->FTop;
  }
  return P;
}

TPoint TControl::ClientToScreen(TPoint P) const {
  TPoint O = OriginInForm();
  if (const TForm* F = ParentForm()) {
    // Without a form, the result is only relative to the topmost ancestor.
    const TPoint Origin = Host().FormScreenOrigin(*F);
    O.X += Origin.X;
    O.Y += Origin.Y;
  }
  return {P.X + O.X, P.Y + O.Y};
}

TPoint TControl::ScreenToClient(TPoint P) const {
  // The inverse of ClientToScreen. For example, a control whose client origin is on screen at
  // (300, 200) maps screen (310, 215) to (10, 15).
  const TPoint O = ClientToScreen({0, 0});
  return {P.X - O.X, P.Y - O.Y};
}

TForm* TControl::ParentForm() const {
  for (const TControl* C = this; C; C = C->FParent)
    if (auto* F = dynamic_cast<const TForm*>(C)) return const_cast<TForm*>(F);
  return nullptr;
}

double TControl::PixelRatio() const {
  const TForm* F = ParentForm();
  return F != nullptr ? F->PixelRatio() : 1.0;
}

void TControl::SetVisible(bool Value) {
  if (Value == FVisible) return;
  // Invalidate does nothing for hidden controls. So it runs before hiding, while the control still
  // shows, and after showing, once it does.
  if (!Value) Invalidate();
  FVisible = Value;
  if (Value) Invalidate();
  // The form is told when any control other than itself is hidden. The same happens in SetEnabled
  // when a control is disabled.
  if (TForm* F = ParentForm(); F && !Value && F != this) F->ControlRemoved(this);
  if (FParent && FAlign != alNone) FParent->Realign();
  Perform(CM_VISIBLECHANGED, Value);
}

void TControl::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  FEnabled = Value;
  if (TForm* F = ParentForm(); F && !Value && F != this) F->ControlRemoved(this);
  Invalidate();
  Perform(CM_ENABLEDCHANGED, Value);
}

void TControl::SetCursor(int32_t Value) {
  if (Value == FCursor) return;
  FCursor = Value;
  Perform(CM_CURSORCHANGED);
  if (TForm* F = ParentForm()) F->UpdateCursor();
}

void TControl::SetPopupMenu(TPopupMenu* Value) {
  if (Value == FPopupMenu) return;
  if (FPopupMenu) FPopupMenu->RemoveFreeNotification(this);
  FPopupMenu = Value;
  // Registers for a free notification, so Notification clears FPopupMenu if the menu is destroyed
  // first.
  if (Value) Value->FreeNotification(this);
}

void TControl::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FPopupMenu) FPopupMenu = nullptr;
}

bool TControl::IsShowing() const {
  // True only when this control and every ancestor up the parent chain are visible.
  for (const TControl* C = this; C; C = C->FParent)
    if (!C->FVisible) return false;
  return true;
}

bool TControl::IsEnabledChain() const {
  for (const TControl* C = this; C; C = C->FParent)
    if (!C->FEnabled) return false;
  return true;
}

void TControl::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  Invalidate();
  Perform(CM_COLORCHANGED);
}

void TControl::SetParentFont(bool Value) {
  // Turning the flag off keeps the current font as it is.
  FParentFont = Value;
  if (Value) ParentFontChanged();
}

void TControl::FontChanged() {
  // FSettingFont is set only while ParentFontChanged copies the parent's font. A change made at
  // any other time therefore ends font inheritance.
  if (!FSettingFont) FParentFont = false;
  Invalidate();
  Perform(CM_FONTCHANGED);
  // Children that inherit get the new font. Their own OnChange then runs FontChanged, which
  // carries the change on to their children in turn.
  if (auto* W = dynamic_cast<TWinControl*>(this))
    for (TControl* C : W->FControls)
      if (C->FParentFont) C->ParentFontChanged();
}

void TControl::ParentFontChanged() {
  if (!FParent || !FParentFont) return;
  FSettingFont = true;
  FFont.Assign(FParent->Font());
  FSettingFont = false;
}

TRect TControl::VisibleRectInForm() const {
  const TPoint O = OriginInForm();
  // Starts from the control's bounds in form coordinates and cuts them by each ancestor's client
  // rectangle, up to and including the form. For example, a 50x50 child at (10, 10) in a panel
  // whose client area is (0, 0, 40, 40) yields (10, 10, 40, 40).
  TRect R = Bounds(O.X, O.Y, FWidth, FHeight);
  for (const TControl* C = FParent; C; C = C->FParent) {
    const TPoint PO = C->OriginInForm();
    R = Intersect(R, Offset(C->ClientRect(), PO));
    if (dynamic_cast<const TForm*>(C)) break;
  }
  return R;
}

void TControl::InvalidateRectInForm(const TRect& R) const {
  if (TForm* F = ParentForm()) F->InvalidateFormRect(R);
}

void TControl::Invalidate() {
  // A form invalidates itself even when it is not showing; any other hidden control does nothing.
  if (!IsShowing() && !dynamic_cast<TForm*>(this)) return;
  InvalidateRectInForm(VisibleRectInForm());
}

void TControl::Update() {
  if (TForm* F = ParentForm()) F->UpdateSurface();
}

void TControl::Repaint() {
  Invalidate();
  Update();
}

void TControl::PrepareCanvas(TBitmap* Surface, TPoint Offset, const TRect& Clip) {
  TCanvas& C = *FCanvas;
  C.SetTarget(Surface);
  C.SetOrigin(Offset);
  // Clip arrives in surface coordinates. Subtracting Offset turns it into the control's own
  // coordinates, matching the origin set just above.
  C.SetClipRect(::zef::Offset(Clip, {-Offset.X, -Offset.Y}));
  C.SetFont(FFont);
  C.Brush().SetColor(FColor);
}

TCanvas& TControl::Canvas() {
  // While Paint runs, the canvas stays as PrepareCanvas set it. Outside Paint it is aimed at the
  // form's surface at the control's current place, and the form is told the surface changed. A
  // control that is not showing gets no target.
  if (!FInPaint) {
    TForm* F = ParentForm();
    if (F && IsShowing()) {
      const TPoint O = OriginInForm();
      FCanvas->SetTarget(&F->Surface());
      FCanvas->SetOrigin(O);
      FCanvas->SetClipRect(Offset(VisibleRectInForm(), {-O.X, -O.Y}));
      F->SurfaceDrawn();
    } else {
      FCanvas->SetTarget(nullptr);
    }
  }
  return *FCanvas;
}

void TControl::PaintControl(TBitmap& Surface, TPoint Offset, const TRect& Clip) {
  // A Paint that processes messages (a long rebuild showing its progress) may meet a paint of
  // its form meanwhile: this control is left out of it, so that its canvas stays on the
  // surface its running Paint draws on, and is painted there on the next turn of the loop.
  if (FInPaint) {
    Invalidate();
    return;
  }
  PrepareCanvas(&Surface, Offset, Clip);
  FInPaint = true;
  // FInPaint is reset whether Paint returns or throws. Without this, one exception would keep the
  // control out of every later paint.
  try {
    Paint();
  } catch (...) {
    FInPaint = false;
    throw;
  }
  FInPaint = false;
}

intptr_t TControl::Perform(uint32_t Msg, intptr_t WParam, intptr_t LParam) {
  // Dispatches synchronously through the virtual WndProc; Result stays 0 unless a handler sets it.
  TMessage M{Msg, WParam, LParam, 0};
  WndProc(M);
  return M.Result;
}

void TControl::WndProc(TMessage&) {}

void TControl::Resize() {
  if (OnResize) OnResize(this);
}

void TControl::Click() {
  if (OnClick) OnClick(this);
}

void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}

bool TControl::DoMouseWheel(TShiftState Shift, int32_t WheelDelta, TPoint MousePos) {
  bool Handled = false;
  if (OnMouseWheel) OnMouseWheel(this, Shift, WheelDelta, MousePos, Handled);
  // OnMouseWheel gets the first say. Otherwise the sign picks the direction: a negative delta
  // means down, and zero goes nowhere.
  if (Handled || WheelDelta == 0) return Handled;
  return WheelDelta < 0 ? DoMouseWheelDown(Shift, MousePos) : DoMouseWheelUp(Shift, MousePos);
}

bool TControl::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  bool Handled = false;
  if (OnMouseWheelDown) OnMouseWheelDown(this, Shift, MousePos, Handled);
  return Handled;
}

bool TControl::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  bool Handled = false;
  if (OnMouseWheelUp) OnMouseWheelUp(this, Shift, MousePos, Handled);
  return Handled;
}

bool TControl::ShowHint() const {
  // While ParentShowHint holds, the value is taken from the parent chain. SetShowHint ends that.
  return FParentShowHint && FParent ? static_cast<const TControl*>(FParent)->ShowHint() : FShowHint;
}

void TControl::SetShowHint(bool Value) {
  FShowHint = Value;
  FParentShowHint = false;
}

void TControl::MouseEnter() {
  FMouseInClient = true;
  Perform(CM_MOUSEENTER);
  if (OnMouseEnter) OnMouseEnter(this);
}

void TControl::MouseLeave() {
  FMouseInClient = false;
  Perform(CM_MOUSELEAVE);
  if (OnMouseLeave) OnMouseLeave(this);
}

// ---------------------------------------------------------------------------- TWinControl

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {}

TWinControl::~TWinControl() {
  // Owned children still talk to this parent while they die.
  Destroying();
  // Owned components are destroyed first. Children that remain are then detached from the back,
  // each SetParent call removing one entry from FControls until the list is empty.
  DestroyComponents();
  while (!FControls.empty()) FControls.back()->SetParent(nullptr);
}

TControl* TWinControl::Controls(int Index) const {
  if (Index < 0 || Index >= ControlCount())
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return FControls[static_cast<std::size_t>(Index)];
}

void TWinControl::InsertControl(TControl* AControl) {
  if (!AControl || AControl->FParent == this) return;
  // A new child goes last, which puts it on top in z-order. Only windowed children join the tab
  // list, also at its end.
  FControls.push_back(AControl);
  AControl->FParent = this;
  if (auto* W = dynamic_cast<TWinControl*>(AControl)) FTabList.push_back(W);
  if (AControl->FAlign != alNone) Realign();
}

void TWinControl::RemoveControl(TControl* AControl) {
  auto It = std::find(FControls.begin(), FControls.end(), AControl);
  if (It == FControls.end()) return;
  // The form hears of the removal while the child is still in the list and still has its parent.
  if (TForm* F = ParentForm()) F->ControlRemoved(AControl);
  FControls.erase(It);
  std::erase(FTabList, AControl);
  AControl->FParent = nullptr;
  // Skips Realign while csDestroying is set on this control, so no layout runs during teardown.
  if (AControl->FAlign != alNone && !ComponentState().Contains(csDestroying)) Realign();
}

void TWinControl::BringToFront(TControl* AControl) {
  auto It = std::find(FControls.begin(), FControls.end(), AControl);
  if (It == FControls.end()) return;
  // Moves the control to the end (topmost) and keeps the others in order. For example, bringing A
  // to front in [A, B, C] gives [B, C, A]; SendToBack does the reverse.
  std::rotate(It, It + 1, FControls.end());
  AControl->Invalidate();
}

void TWinControl::SendToBack(TControl* AControl) {
  auto It = std::find(FControls.begin(), FControls.end(), AControl);
  if (It == FControls.end()) return;
  std::rotate(FControls.begin(), It, It + 1);
  AControl->Invalidate();
}

TControl* TWinControl::ControlAtPos(TPoint P) const {
  // Runs from topmost to bottom, so overlapping siblings resolve to the one drawn last. Invisible
  // and disabled controls are skipped.
  for (auto It = FControls.rbegin(); It != FControls.rend(); ++It) {
    TControl* C = *It;
    if (!C->Visible() || !C->Enabled() || !PtInRect(C->BoundsRect(), P)) continue;
    if (auto* W = dynamic_cast<TWinControl*>(C)) {
      const TPoint Inner{P.X - C->Left(), P.Y - C->Top()};
      // A point on a windowed child's frame, outside its client rectangle, hits the child itself.
      // Otherwise the search goes deeper, shifted by the child's Left and Top.
      if (!PtInRect(W->ClientRect(), Inner)) return C;
      if (TControl* Deeper = W->ControlAtPos(Inner)) return Deeper;
    }
    return C;
  }
  return nullptr;
}

void TWinControl::Broadcast(TMessage& Message) {
  for (std::size_t I = 0; I < FControls.size(); ++I) {
    FControls[I]->WndProc(Message);
    // Stops at the first child that sets a nonzero Result.
    if (Message.Result != 0) return;
  }
}

void TWinControl::Realign() {
  // SetBounds on an aligned child calls back into its parent's Realign. The flag ends that
  // recursion.
  if (FAligning) return;
  FAligning = true;
  // R is the space still free. Every alTop child is placed first, then alBottom, alLeft and
  // alRight, each taking its current size capped at what is left, and alClient gets the rest. For
  // example, a client 100 pixels tall with a 30-pixel top panel and a 20-pixel bottom panel leaves
  // 50 rows for alClient.
  TRect R = ClientRect();
  auto Place = [&](TAlign Kind) {
    for (std::size_t I = 0; I < FControls.size(); ++I) {
      TControl* C = FControls[I];
      if (C->Align() != Kind || !C->Visible()) continue;
      const int32_t W = std::max(R.Width(), 0), H = std::max(R.Height(), 0);
      switch (Kind) {
        case alTop:
          C->SetBounds(R.Left, R.Top, W, std::min(C->Height(), H));
          R.Top += C->Height();
          break;
        case alBottom:
          C->SetBounds(R.Left, R.Bottom - std::min(C->Height(), H), W, std::min(C->Height(), H));
          R.Bottom -= C->Height();
          break;
        case alLeft:
          C->SetBounds(R.Left, R.Top, std::min(C->Width(), W), H);
          R.Left += C->Width();
          break;
        case alRight:
          C->SetBounds(R.Right - std::min(C->Width(), W), R.Top, std::min(C->Width(), W), H);
          R.Right -= C->Width();
          break;
        case alClient:
          // Several alClient children would all receive the same remaining rectangle.
          C->SetBounds(R.Left, R.Top, W, H);
          break;
        case alNone:
          break;
      }
    }
  };
  for (TAlign Kind : {alTop, alBottom, alLeft, alRight, alClient}) Place(Kind);
  FAligning = false;
}

bool TWinControl::CanFocus() const {
  const TForm* F = ParentForm();
  // A control that is not on a form can never take focus. Otherwise this control and every
  // ancestor must be visible and enabled.
  if (!F) return false;
  for (const TControl* C = this; C; C = C->Parent())
    if (!C->Visible() || !C->Enabled()) return false;
  return true;
}

bool TWinControl::Focused() const {
  const TForm* F = ParentForm();
  return F && F->ActiveControl() == this;
}

void TWinControl::SetFocus() {
  if (!CanFocus()) throw EInvalidOperation("Cannot focus a disabled or invisible window");
  TForm* F = ParentForm();
  // Called on a form, SetFocus leaves the active control unchanged.
  if (F != this) F->SetActiveControl(this);
}

int TWinControl::TabOrder() const {
  if (!Parent()) return -1;
  const auto& L = Parent()->FTabList;
  // The index in the parent's tab list, or -1 without a parent.
  return static_cast<int>(std::find(L.begin(), L.end(), this) - L.begin());
}

void TWinControl::SetTabOrder(int Value) {
  if (!Parent()) return;
  auto& L = Parent()->FTabList;
  std::erase(L, this);
  // Out-of-range values are clamped. For example, 99 with three siblings puts the control last,
  // and -5 puts it first.
  const auto Pos = static_cast<std::size_t>(std::clamp(Value, 0, static_cast<int>(L.size())));
  L.insert(L.begin() + static_cast<std::ptrdiff_t>(Pos), this);
}

std::vector<TWinControl*> TWinControl::TabOrderList() const {
  std::vector<TWinControl*> Result;
  for (TWinControl* W : FTabList) {
    Result.push_back(W);
    // Depth-first, with a parent before its own children, so tabbing walks into containers.
    const auto Inner = W->TabOrderList();
    Result.insert(Result.end(), Inner.begin(), Inner.end());
  }
  return Result;
}

TWinControl* TWinControl::FindNextControl(TWinControl* Current, bool GoForward, bool CheckTabStop) const {
  const auto List = TabOrderList();
  const auto N = static_cast<std::ptrdiff_t>(List.size());
  if (N == 0) return nullptr;
  std::ptrdiff_t Start = std::find(List.begin(), List.end(), Current) - List.begin();
  // When Current is not in the list, the first step lands on the first control going forward, or
  // on the last going back.
  if (Start == N) Start = GoForward ? N - 1 : 0;
  for (std::ptrdiff_t Step = 1; Step <= N; ++Step) {
    // Double modulo keeps the index in [0, N) for both directions. Current itself comes up only at
    // Step N, so it is returned when nothing else qualifies.
    const std::ptrdiff_t I = ((GoForward ? Start + Step : Start - Step) % N + N) % N;
    TWinControl* W = List[static_cast<std::size_t>(I)];
    if (W->CanFocus() && (!CheckTabStop || W->TabStop())) return W;
  }
  return nullptr;
}

void TWinControl::SelectNext(TWinControl* Current, bool GoForward, bool CheckTabStop) {
  if (TWinControl* Next = FindNextControl(Current, GoForward, CheckTabStop)) Next->SetFocus();
}

void TWinControl::KeyDown(uint16_t& Key, TShiftState Shift) {
  if (OnKeyDown) OnKeyDown(this, Key, Shift);
}

void TWinControl::KeyUp(uint16_t& Key, TShiftState Shift) {
  if (OnKeyUp) OnKeyUp(this, Key, Shift);
}

void TWinControl::KeyPress(char32_t& Key) {
  if (OnKeyPress) OnKeyPress(this, Key);
}

void TWinControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
  if (OnExit) OnExit(this);
}

void TWinControl::PaintControl(TBitmap& Surface, TPoint Offset, const TRect& Clip) {
  if (InPaint()) {  // as in TControl::PaintControl
    Invalidate();
    return;
  }
  PrepareCanvas(&Surface, Offset, Clip);
  TCanvas& C = *FCanvas;
  C.Brush().SetColor(Color());
  C.Brush().SetStyle(bsSolid);
  // The client area is filled with Color before Paint runs, so a control's Paint draws on its own
  // background.
  C.FillRect(ClientRect());
  TControl::PaintControl(Surface, Offset, Clip);
  // Children are painted in list order, from the bottom of the z-order to the top.
  for (std::size_t I = 0; I < FControls.size(); ++I) {
    TControl* Child = FControls[I];
    if (!Child->Visible()) continue;
    const TPoint ChildOffset{Offset.X + Child->Left(), Offset.Y + Child->Top()};
    // A child's clip is the parent's clip, cut by the parent's client area on the surface and by
    // the child's bounds. Children scrolled out of view get an empty clip and are skipped.
    const TRect ChildClip = Intersect(Intersect(Clip, ::zef::Offset(ClientRect(), Offset)),
                                      Bounds(ChildOffset.X, ChildOffset.Y, Child->Width(), Child->Height()));
    if (ChildClip.Width() <= 0) continue;
    Child->PaintControl(Surface, ChildOffset, ChildClip);
  }
}

// ---------------------------------------------------------------------------- TCustomControl

TCustomControl::TCustomControl(TComponent* AOwner) : TWinControl(AOwner) { SetTabStop(true); }

// The argument is ignored: every call makes the host's single beep.
void MessageBeep(uint32_t) { Host().Beep(); }

} // namespace zef

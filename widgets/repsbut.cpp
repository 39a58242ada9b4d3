// TRepSpeedButton: the two timer phases.
#include <algorithm>

#include "ZEF_repsbut.h"

namespace zef {

namespace {
constexpr uintptr_t kTimerId = 1;
}

TRepSpeedButton::TRepSpeedButton(TComponent* AOwner) : TSpeedButton(AOwner) {
  // A hidden window receives the timer messages; only this button's timer id is acted on, and Tick
  // runs through Application().Guarded.
  FWnd = Application().AllocateHWnd([this](TMessage& M) {
    if (M.Msg == WM_TIMER && static_cast<uintptr_t>(M.WParam) == kTimerId)
      Application().Guarded(this, [this] { Tick(); });
  });
}

TRepSpeedButton::~TRepSpeedButton() { Application().DeallocateHWnd(FWnd); }

// The start phase waits FStartClickInterval before the first repeat, then Tick switches to
// FRepeatClickInterval for the rest. If no timer can be had, the button stops and throws.
void TRepSpeedButton::StartPhase(bool Start) {
  FStartPhase = Start;
  const int32_t Interval = Start ? FStartClickInterval : FRepeatClickInterval;
  if (!Application().SetTimer(FWnd, kTimerId, static_cast<uint32_t>(Interval))) {
    Stop();
    throw EZEFRepSpeedButton("Component \"" + Name() + "\": no timer available");
  }
}

void TRepSpeedButton::Stop() {
  FHeld = false;
  Application().KillTimer(FWnd, kTimerId);
}

void TRepSpeedButton::Tick() {
  // A tick arriving after release does nothing.
  if (!FHeld) return;
  if (FStartPhase) StartPhase(false);
  if (FOnRepeatClick) FOnRepeatClick(this);
}

void TRepSpeedButton::SetStartClickInterval(int32_t Value) {
  // Intervals are at least 10; the running timer restarts only when it is in the phase this
  // interval belongs to.
  FStartClickInterval = std::max(Value, 10);
  if (FHeld && FStartPhase && !Designing()) StartPhase(true);
}

void TRepSpeedButton::SetRepeatClickInterval(int32_t Value) {
  FRepeatClickInterval = std::max(Value, 10);
  if (FHeld && !FStartPhase && !Designing()) StartPhase(false);
}

void TRepSpeedButton::SetOnRepeatClick(TNotifyEvent Value) {
  FOnRepeatClick = std::move(Value);
  // Assigning a handler while held moves straight to the repeat phase.
  if (FHeld && !Designing()) StartPhase(false);
}

void TRepSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  TSpeedButton::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || !Enabled() || Designing()) return;
  FHeld = true;
  StartPhase(true);
}

void TRepSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  // Only the left button started the timer, so only its release stops it.
  if (Button == mbLeft) Stop();
  TSpeedButton::MouseUp(Button, Shift, X, Y);
}

void TRepSpeedButton::MouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  // The held button keeps the mouse captured, so leaving it shows as a move outside.
  if (FHeld && !PtInRect(ClientRect(), {X, Y})) Stop();
  TSpeedButton::MouseMove(Shift, X, Y);
}

void TRepSpeedButton::MouseLeave() {
  Stop();
  TSpeedButton::MouseLeave();
}

} // namespace zef

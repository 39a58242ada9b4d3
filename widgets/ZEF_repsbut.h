// TRepSpeedButton: a speed button that keeps clicking while the left mouse button holds it.
//
// Pressing the left button starts the start phase: a timer of StartClickInterval ms. Its
// first tick switches to the repeat phase (RepeatClickInterval ms); every tick fires
// OnRepeatClick. Releasing the left button, or the mouse leaving the button, stops the
// timer. Exceptions of OnRepeatClick go to the application's exception handler.
#pragma once

#include <cstdint>

#include "ZEF_zefbase.h"
#include "controls/application.h"
#include "controls/buttons.h"

namespace zef {

ZEF_DECLARE_EXCEPTION(EZEFRepSpeedButton, EZEFError);

class TRepSpeedButton : public TSpeedButton {
public:
  explicit TRepSpeedButton(TComponent* AOwner);
  ~TRepSpeedButton() override;

  // Milliseconds, at least 10 (smaller values become 10). Defaults 500 and 200. Setting one
  // while the button is held (not in the designer) restarts the matching phase.
  int32_t StartClickInterval() const { return FStartClickInterval; }
  void SetStartClickInterval(int32_t Value);
  int32_t RepeatClickInterval() const { return FRepeatClickInterval; }
  void SetRepeatClickInterval(int32_t Value);

  // Fires on every tick while held. Assigning it while the button is held restarts the
  // repeat phase.
  const TNotifyEvent& OnRepeatClick() const { return FOnRepeatClick; }
  void SetOnRepeatClick(TNotifyEvent Value);

  // Whether the timer runs (the button is held).
  bool Repeating() const { return FHeld; }

  // A refused timer raises EZEFRepSpeedButton "Component \"<Name>\": no timer available".
  void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  // Moving off the held button stops the timer like a release.
  void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseLeave() override;

private:
  bool Designing() const { return ComponentState().Contains(csDesigning); }
  void StartPhase(bool Start);
  void Stop();
  void Tick();

  HWND FWnd;
  int32_t FStartClickInterval = 500;
  int32_t FRepeatClickInterval = 200;
  TNotifyEvent FOnRepeatClick;
  bool FHeld = false;
  bool FStartPhase = false;
};

} // namespace zef

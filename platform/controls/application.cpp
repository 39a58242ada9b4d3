/*
 * Implements the message loop. Post puts actions into a queue numbered by serial, and each pass of
 * DoProcessMessages polls host input, fires due timers, runs the actions queued before the pass
 * and then repaints forms. Hidden windows map handles to methods, and timers keyed by window and
 * id deliver WM_TIMER through those methods. Every handler runs through Guarded, so its exceptions
 * reach HandleException and the loop goes on. TTimer owns one hidden window and resets its timer,
 * id 1, whenever a setting changes.
 */
#include "controls/application.h"

#include <algorithm>

#include "controls/forms.h"
#include "host/host.h"

namespace zef {

TApplication::TApplication() : TComponent(nullptr) {}

TApplication::~TApplication() = default;

void TApplication::Post(std::function<void()> Action) {
  if (!Action) return;
  // Serials only grow, which lets a pass stop at the ones queued before it; WakeUp lets a waiting
  // host return.
  FQueue.push_back({FNextSerial++, std::move(Action)});
  Host().WakeUp();
}

void TApplication::PostMessage(HWND Wnd, uint32_t Msg, intptr_t WParam, intptr_t LParam) {
  // The lambda captures the handle, not the method, so the look-up happens when the message runs.
  Post([this, Wnd, Msg, WParam, LParam] {
    auto It = FWindows.find(Wnd);
    if (It == FWindows.end()) return;
    // A copy: the window may be deallocated while its method runs.
    const TWndMethod Method = It->second;
    TMessage M{Msg, WParam, LParam, 0};
    Method(M);
  });
}

bool TApplication::DoProcessMessages() {
  // Input the host has waiting is dispatched first, then the timers that are due.
  bool Worked = Host().PollInput();
  if (RunTimers()) Worked = true;
  // Only the messages queued before this pass run now; what they post (even through a nested
  // pass) waits for the next one.
  const uint64_t Limit = FNextSerial;
  while (!FQueue.empty() && FQueue.front().first < Limit) {
    // The action is moved out and popped before it runs, so a nested pass cannot run it a second
    // time.
    std::function<void()> Action = std::move(FQueue.front().second);
    FQueue.pop_front();
    Guarded(this, Action);
    Worked = true;
  }
  RepaintForms();
  return Worked;
}

void TApplication::ProcessMessages() { DoProcessMessages(); }

void TApplication::HandleMessage() {
  // The idle step and the wait happen only when the pass did nothing.
  if (DoProcessMessages()) return;
  bool Done = true;
  // Done starts true; OnIdle can clear it to loop again without waiting.
  if (OnIdle) Guarded(this, [&] { OnIdle(this, Done); });
  if (Done && !FTerminated) Host().WaitMessage();
}

void TApplication::Run() {
  while (!FTerminated) HandleMessage();
}

void TApplication::HandleException(TObject* Sender) {
  auto Report = [&](const Exception& E) {
    if (OnException)
      OnException(Sender, E);
    else
      Host().ShowException(E.Message());
  };
  try {
    // This rethrows the exception being handled; called outside a catch block it ends the program
    // through std::terminate.
    throw;
  } catch (const Exception& E) {
    Report(E);
  } catch (const std::exception& E) {
    Report(Exception(E.what()));
  } catch (...) {
    Report(Exception("Unknown exception"));
  }
}

void TApplication::Guarded(TObject* Sender, const std::function<void()>& Action) {
  try {
    Action();
  } catch (...) {
    HandleException(Sender);
  }
}

HWND TApplication::AllocateHWnd(TWndMethod Method) {
  const HWND Wnd = FNextWnd++;
  FWindows[Wnd] = std::move(Method);
  return Wnd;
}

void TApplication::DeallocateHWnd(HWND Wnd) {
  FWindows.erase(Wnd);
  // A timer key starts with its window, so this drops every timer of Wnd.
  std::erase_if(FTimers, [Wnd](const auto& T) { return T.first.first == Wnd; });
}

bool TApplication::SetTimer(HWND Wnd, uintptr_t Id, uint32_t Interval) {
  if (!FWindows.contains(Wnd) || !Host().AcceptTimer()) return false;
  // An interval of 0 becomes 1 ms.
  Interval = std::max<uint32_t>(Interval, 1);
  FTimers[{Wnd, Id}] = TTimerRec{Interval, Host().TickCount() + Interval};
  Host().WakeUp();
  return true;
}

bool TApplication::KillTimer(HWND Wnd, uintptr_t Id) { return FTimers.erase({Wnd, Id}) > 0; }

// This is a linear scan over all timers.
bool TApplication::NextTimerDue(uint64_t& Due) const {
  if (FTimers.empty()) return false;
  Due = UINT64_MAX;
  for (const auto& T : FTimers) Due = std::min(Due, T.second.Due);
  return true;
}

bool TApplication::RunTimers() {
  const uint64_t Now = Host().TickCount();
  // Due keys are collected first because handlers may add, kill or replace timers while the map is
  // being used.
  std::vector<std::pair<HWND, uintptr_t>> Keys;
  for (const auto& T : FTimers)
    if (T.second.Due <= Now) Keys.push_back(T.first);
  for (const auto& Key : Keys) {
    // A handler may have killed or replaced this timer meanwhile.
    auto It = FTimers.find(Key);
    if (It == FTimers.end() || It->second.Due > Now) continue;
    // Ticks missed while the loop was busy collapse into this one.
    It->second.Due += It->second.Interval;
    // With Interval 10, Due 100 and Now 135, Due becomes 110, which is still ≤ 135, so it is set
    // to 145. With Now 105, Due stays 110.
    if (It->second.Due <= Now) It->second.Due = Now + It->second.Interval;
    auto W = FWindows.find(Key.first);
    if (W == FWindows.end()) continue;
    const TWndMethod Method = W->second;
    Guarded(this, [&] {
      TMessage M{WM_TIMER, static_cast<intptr_t>(Key.second), 0, 0};
      Method(M);
    });
  }
  // This is true whenever a timer was due, even if its window had gone.
  return !Keys.empty();
}

void TApplication::RepaintForms() {
  const std::vector<TForm*> Forms = FForms;
  for (TForm* F : Forms) {
    // A form unregistered by an earlier repaint in this loop is skipped.
    if (std::find(FForms.begin(), FForms.end(), F) == FForms.end()) continue;
    if (F->Visible() && (F->InvalidRect().Width() > 0 || F->SurfaceDrawnPending())) Guarded(F, [F] { F->UpdateSurface(); });
  }
}

namespace {

// The control is handled before its children, depth first.
void SendToAll(TControl& Control, uint32_t Msg) {
  Control.Perform(Msg);
  if (auto* W = dynamic_cast<TWinControl*>(&Control))
    for (int I = 0; I < W->ControlCount(); ++I) SendToAll(*W->Controls(I), Msg);
}

} // namespace

void TApplication::SystemColorsChanged() {
  const std::vector<TForm*> Forms = FForms;
  for (TForm* F : Forms) {
    Guarded(F, [F] { SendToAll(*F, CM_SYSCOLORCHANGE); });
    // Only the invalid area is marked here; RepaintForms draws it on a later pass.
    F->InvalidateFormRect(F->ClientRect());
  }
}

void TApplication::RegisterForm(TForm* Form) {
  if (!Form || std::find(FForms.begin(), FForms.end(), Form) != FForms.end()) return;
  FForms.push_back(Form);
  if (!FMainForm) FMainForm = Form;
}

void TApplication::UnregisterForm(TForm* Form) {
  std::erase(FForms, Form);
  if (Form == FMainForm) FMainForm = nullptr;
}

TApplication& Application() {
  // The object is built on the first call.
  static TApplication App;
  return App;
}

// ---------------------------------------------------------------------------- TTimer

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner) {
  // The method captures this; the destructor deallocates the window, so it stops being called.
  FWnd = Application().AllocateHWnd([this](TMessage& M) {
    if (M.Msg != WM_TIMER || !FEnabled || !FOnTimer) return;
    // A copy keeps the handler alive if it replaces OnTimer.
    const TNotifyEvent Handler = FOnTimer;
    Handler(this);
  });
}

TTimer::~TTimer() { Application().DeallocateHWnd(FWnd); }

void TTimer::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  FEnabled = Value;
  UpdateTimer();
}

void TTimer::SetInterval(uint32_t Value) {
  if (Value == FInterval) return;
  FInterval = Value;
  UpdateTimer();
}

void TTimer::SetOnTimer(TNotifyEvent Value) {
  FOnTimer = std::move(Value);
  UpdateTimer();
}

void TTimer::UpdateTimer() {
  // The old timer is always killed first, so disabling the timer, setting Interval to 0 or
  // clearing OnTimer stops it.
  Application().KillTimer(FWnd, 1);
  if (FEnabled && FInterval > 0 && FOnTimer && !Application().SetTimer(FWnd, 1, FInterval))
    throw EOutOfResources("Not enough timers available");
}

} // namespace zef

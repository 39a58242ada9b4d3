// The message loop and timers through the headless host's virtual clock.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "controls/application.h"
#include "controls/forms.h"
#include "host/headless.h"

using namespace zef;

namespace {

class LoopTest : public ::testing::Test {
protected:
  void SetUp() override {
    SetHost(&Host);
    Application().ResetTerminated();
  }
  void TearDown() override {
    Application().OnException = nullptr;
    Application().OnIdle = nullptr;
    SetHost(nullptr);
  }
  // Advances the clock in steps, letting the loop run after each.
  void Run(uint64_t Ms, uint64_t Step) {
    for (uint64_t T = 0; T < Ms; T += Step) {
      Host.AdvanceTime(Step);
      Application().ProcessMessages();
    }
  }
  THeadlessHost Host;
};

TEST_F(LoopTest, TimerTicksOnlyInsideProcessMessages) {
  TTimer Timer(nullptr);
  int Ticks = 0;
  Timer.SetInterval(500);
  Timer.SetOnTimer([&](TObject* Sender) {
    EXPECT_EQ(Sender, &Timer);
    ++Ticks;
  });
  Run(1000, 100);
  EXPECT_EQ(Ticks, 2);

  // Time passing alone delivers nothing; a late loop gets one tick, not a burst.
  Host.AdvanceTime(2000);
  EXPECT_EQ(Ticks, 2);
  Application().ProcessMessages();
  EXPECT_EQ(Ticks, 3);
  Application().ProcessMessages();
  EXPECT_EQ(Ticks, 3);

  Timer.SetEnabled(false);
  Run(1000, 100);
  EXPECT_EQ(Ticks, 3);
}

TEST_F(LoopTest, SetTimerReplacesAndKillTimerStops) {
  std::string Seen;
  const HWND Wnd = Application().AllocateHWnd([&](TMessage& M) {
    if (M.Msg == WM_TIMER) Seen += std::to_string(M.WParam) + " ";
  });
  ASSERT_TRUE(Application().SetTimer(Wnd, 7, 100));
  ASSERT_TRUE(Application().SetTimer(Wnd, 7, 300));  // replaces the 100 ms timer
  ASSERT_TRUE(Application().SetTimer(Wnd, 8, 250));
  Run(600, 50);
  EXPECT_EQ(Seen, "8 7 8 7 ");
  EXPECT_TRUE(Application().KillTimer(Wnd, 7));
  EXPECT_FALSE(Application().KillTimer(Wnd, 7));
  Seen.clear();
  Run(500, 50);
  EXPECT_EQ(Seen, "8 8 ");
  Application().DeallocateHWnd(Wnd);
  Run(500, 50);
  EXPECT_EQ(Seen, "8 8 ");
  EXPECT_FALSE(Application().SetTimer(Wnd, 1, 100));  // the window is gone
}

TEST_F(LoopTest, RefusedTimerIsReported) {
  const HWND Wnd = Application().AllocateHWnd([](TMessage&) {});
  Host.FailNextTimer();
  EXPECT_FALSE(Application().SetTimer(Wnd, 1, 100));
  EXPECT_TRUE(Application().SetTimer(Wnd, 1, 100));
  Application().DeallocateHWnd(Wnd);

  TTimer Timer(nullptr);
  Host.FailNextTimer();
  EXPECT_THROW(Timer.SetOnTimer([](TObject*) {}), EOutOfResources);
}

TEST_F(LoopTest, ExceptionInTickReachesHandleExceptionAndLoopGoesOn) {
  std::vector<std::string> Caught;
  Application().OnException = [&](TObject*, const Exception& E) { Caught.push_back(E.Message()); };
  TTimer Timer(nullptr);
  int Ticks = 0;
  Timer.SetInterval(100);
  Timer.SetOnTimer([&](TObject*) {
    ++Ticks;
    throw EConvertError("bad tick " + std::to_string(Ticks));
  });
  bool PostedRan = false;
  Application().Post([&] { PostedRan = true; });
  Run(200, 100);
  EXPECT_EQ(Ticks, 2);
  EXPECT_TRUE(PostedRan);
  EXPECT_EQ(Caught, (std::vector<std::string>{"bad tick 1", "bad tick 2"}));

  // Without OnException the host reports it; other exception types are wrapped.
  Application().OnException = nullptr;
  Application().Post([] { throw std::runtime_error("plain"); });
  Application().ProcessMessages();
  EXPECT_EQ(Host.Exceptions(), std::vector<std::string>{"plain"});
}

TEST_F(LoopTest, ProcessMessagesIsReentrant) {
  std::string Order;
  Application().Post([&] {
    Order += "a(";
    Application().ProcessMessages();  // runs b, queued behind a
    Order += ")";
  });
  Application().Post([&] { Order += "b"; });
  Application().Post([&] {
    Order += "c";
    Application().Post([&] { Order += "d"; });  // waits for the next pass
  });
  Application().ProcessMessages();
  EXPECT_EQ(Order, "a(bc)");
  Application().ProcessMessages();
  EXPECT_EQ(Order, "a(bc)d");
}

TEST_F(LoopTest, RunHandlesMessagesUntilTerminate) {
  TTimer Timer(nullptr);
  int Ticks = 0;
  int Idles = 0;
  Application().OnIdle = [&](TObject*, bool& Done) {
    ++Idles;
    Done = true;
  };
  Timer.SetInterval(250);
  Timer.SetOnTimer([&](TObject*) {
    if (++Ticks == 3) Application().Terminate();
  });
  Application().Run();
  EXPECT_EQ(Ticks, 3);
  EXPECT_EQ(Host.TickCount(), 750u);  // the headless host waits by moving its clock
  EXPECT_GE(Idles, 3);
  EXPECT_TRUE(Application().Terminated());

  // With nothing that could ever happen, Run returns at once.
  Timer.SetEnabled(false);
  Application().ResetTerminated();
  Application().Run();
  EXPECT_TRUE(Application().Terminated());
}

TEST_F(LoopTest, ClosingTheMainFormEndsRun) {
  ASSERT_EQ(Application().MainForm(), nullptr) << "a form of an earlier test is still alive";
  auto Main = std::make_unique<TForm>(nullptr);
  TForm Other(nullptr);
  EXPECT_EQ(Application().MainForm(), Main.get());
  Main->Show();
  Other.Show();
  // Closing another form leaves the loop running; closing the main form ends it.
  TTimer Timer(nullptr);
  int Ticks = 0;
  Timer.SetInterval(100);
  Timer.SetOnTimer([&](TObject*) {
    ++Ticks;
    if (Ticks == 1) Other.Close();
    if (Ticks == 3) Main->Close();
  });
  Application().Run();
  EXPECT_EQ(Ticks, 3);
  EXPECT_FALSE(Main->Visible());
  EXPECT_TRUE(Application().Terminated());

  // A destroyed main form is not replaced by an older form, but by the next one created.
  Main.reset();
  EXPECT_EQ(Application().MainForm(), nullptr);
  TForm Next(nullptr);
  EXPECT_EQ(Application().MainForm(), &Next);
}

// A host inside another toolkit's loop learns of new work from WakeUp, after the change: each
// case records what the loop would find on the notice (a pending message, the next timer due,
// the form's invalid area, the modal result).
class WakingHost : public THeadlessHost {
public:
  std::function<std::string()> Look;
  std::vector<std::string> Seen;
  void WakeUp() override { Seen.push_back(Look ? Look() : ""); }
};

TEST(LoopWakeUp, HostIsToldAfterEachChange) {
  WakingHost Host;
  SetHost(&Host);
  Host.AdvanceTime(1000);
  TForm Form(nullptr);
  Form.SetBounds(0, 0, 40, 30);
  Form.Show();
  Application().ProcessMessages();
  const HWND Wnd = Application().AllocateHWnd([](TMessage&) {});
  struct Case {
    const char* Name;
    std::function<void()> Change;
    std::function<std::string()> Look;
    std::string Expected;
  };
  const std::vector<Case> Cases = {
      {"post", [] { Application().Post([] {}); },
       [] { return std::string(Application().HasPendingMessages() ? "queued" : "empty"); }, "queued"},
      {"timer", [&] { Application().SetTimer(Wnd, 1, 250); },
       [] {
         uint64_t Due = 0;
         return Application().NextTimerDue(Due) ? std::to_string(Due) : std::string("none");
       },
       "1250"},
      {"invalidate", [&] { Form.Invalidate(); },
       [&] { return std::to_string(Form.InvalidRect().Width()) + "x" + std::to_string(Form.InvalidRect().Height()); },
       "40x30"},
      {"drawn", [&] { Form.SurfaceDrawn(); },
       [&] { return std::string(Form.SurfaceDrawnPending() ? "pending" : "shown"); }, "pending"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Host.Seen.clear();
    Host.Look = C.Look;
    C.Change();
    EXPECT_EQ(Host.Seen, std::vector<std::string>{C.Expected});
    Host.Look = nullptr;
    Application().ProcessMessages();
  }
  Application().DeallocateHWnd(Wnd);

  // A modal form's result wakes the host while the modal loop still runs.
  TForm Dialog(nullptr);
  Host.PushModalAnswer([&](TForm& Shown) {
    Host.Seen.clear();
    Host.Look = [&] { return std::to_string(Shown.ModalResult()); };
    Shown.SetModalResult(mrYes);
    Host.Look = nullptr;
    return Shown.ModalResult();
  });
  EXPECT_EQ(Dialog.ShowModal(), mrYes);
  EXPECT_EQ(Host.Seen, std::vector<std::string>{std::to_string(mrYes)});
  SetHost(nullptr);
}

} // namespace

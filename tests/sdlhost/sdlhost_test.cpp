// The SDL windowed host on a virtual X server: a form with a control is shown in a real
// window, a click and a key are injected through XTest, and the window's pixels are read
// back. Skipped where Xvfb, XTest or the windowed host is missing.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "controls/application.h"
#include "controls/forms.h"
#include "host/host.h"

// After our headers: Xlib defines macros (KeyPress, None, Bool) that clash with their names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

// SDL opens D-Bus and loads X11 helper libraries with dlopen; what they keep until the end
// of the process shows as leaks once they are unloaded, with no frames of ours to tell them
// apart. Under the sanitizers this program therefore checks memory errors, not leaks (every
// other test program checks both).
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_options() {
  return "detect_leaks=0";
}

namespace zef {
namespace {

// A control that fills itself red and records the mouse presses and keys it receives.
class TProbe : public TCustomControl {
public:
  explicit TProbe(TComponent* AOwner) : TCustomControl(AOwner) {}
  std::vector<TPoint> Presses;
  std::vector<uint16_t> Keys;

protected:
  void Paint() override {
    Canvas().Brush().SetColor(clRed);
    Canvas().FillRect(ClientRect());
  }
  void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override {
    if (Button == mbLeft) Presses.push_back({X, Y});
    TCustomControl::MouseDown(Button, Shift, X, Y);
  }
  void KeyDown(uint16_t& Key, TShiftState Shift) override {
    Keys.push_back(Key);
    TCustomControl::KeyDown(Key, Shift);
  }
};

// A control that counts its clicks, its releases and the presses that came as the second of
// a double click.
class TClickCounter : public TCustomControl {
public:
  explicit TClickCounter(TComponent* AOwner) : TCustomControl(AOwner) {}
  int Clicks = 0;
  int Doubles = 0;
  int Ups = 0;

protected:
  void Paint() override {
    Canvas().Brush().SetColor(clBlue);
    Canvas().FillRect(ClientRect());
  }
  void MouseDown(TMouseButton, TShiftState Shift, int32_t, int32_t) override {
    if (Shift.Contains(ssDouble)) ++Doubles;
  }
  void MouseUp(TMouseButton, TShiftState, int32_t, int32_t) override { ++Ups; }
  void Click() override { ++Clicks; }
};

// The path of an executable found on PATH, or empty.
std::string FindProgram(const std::string& Name) {
  const char* Path = std::getenv("PATH");
  std::string Dirs = Path ? Path : "/usr/bin:/bin";
  for (std::size_t Start = 0; Start <= Dirs.size();) {
    const std::size_t End = std::min(Dirs.find(':', Start), Dirs.size());
    const std::string Candidate = Dirs.substr(Start, End - Start) + "/" + Name;
    if (End > Start && ::access(Candidate.c_str(), X_OK) == 0) return Candidate;
    Start = End + 1;
  }
  return {};
}

// A virtual X server on a display number it picks itself (-displayfd), stopped on
// destruction.
class TVirtualServer {
public:
  // Starts Xvfb; on failure Error says why and Display() is empty.
  explicit TVirtualServer(std::string& Error) {
    const std::string Program = FindProgram("Xvfb");
    if (Program.empty()) {
      Error = "Xvfb is not installed";
      return;
    }
    int Pipe[2];
    if (::pipe(Pipe) != 0) {
      Error = "cannot make a pipe";
      return;
    }
    FPid = ::fork();
    if (FPid == 0) {
      ::close(Pipe[0]);
      const int Null = ::open("/dev/null", O_WRONLY);
      if (Null >= 0) {
        ::dup2(Null, STDOUT_FILENO);
        ::dup2(Null, STDERR_FILENO);
      }
      const std::string Fd = std::to_string(Pipe[1]);
      ::execl(Program.c_str(), "Xvfb", "-displayfd", Fd.c_str(), "-screen", "0", "640x480x24",
              "-nolisten", "tcp", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(Pipe[1]);
    if (FPid < 0) {
      ::close(Pipe[0]);
      Error = "cannot start Xvfb";
      return;
    }
    // Xvfb writes its display number once it accepts connections.
    std::string Number;
    pollfd P{Pipe[0], POLLIN, 0};
    while (::poll(&P, 1, 10000) > 0) {
      char C;
      if (::read(Pipe[0], &C, 1) != 1 || C == '\n') break;
      Number += C;
    }
    ::close(Pipe[0]);
    if (Number.empty()) {
      Error = "Xvfb did not report a display";
      return;
    }
    FDisplay = ":" + Number;
  }
  ~TVirtualServer() {
    if (FPid > 0) {
      ::kill(FPid, SIGTERM);
      ::waitpid(FPid, nullptr, 0);
    }
  }
  TVirtualServer(const TVirtualServer&) = delete;
  TVirtualServer& operator=(const TVirtualServer&) = delete;

  const std::string& Display() const { return FDisplay; }

private:
  pid_t FPid = -1;
  std::string FDisplay;
};

class SdlHostTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::string Error;
    Server = std::make_unique<TVirtualServer>(Error);
    if (Server->Display().empty()) GTEST_SKIP() << Error;
    ::setenv("DISPLAY", Server->Display().c_str(), 1);
    // The X11 driver with the software renderer: the window's pixels are then exactly the
    // surface's, whatever GL the machine has.
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
    ::setenv("SDL_RENDER_DRIVER", "software", 1);
    Display = XOpenDisplay(Server->Display().c_str());
    ASSERT_NE(Display, nullptr) << "cannot connect to " << Server->Display();
    int Event, ErrorBase, Major, Minor;
    if (!XTestQueryExtension(Display, &Event, &ErrorBase, &Major, &Minor))
      GTEST_SKIP() << "the X server has no XTest extension";
    Windowed = CreateWindowedHost(Error);
    if (!Windowed) GTEST_SKIP() << "no windowed host: " << Error;
    SetHost(Windowed.get());
    Application().ResetTerminated();
  }
  void TearDown() override {
    Form.reset();
    SetHost(nullptr);
    Windowed.reset();
    if (Display) XCloseDisplay(Display);
    Server.reset();
  }

  // Runs the application's loop until Done holds or five seconds have passed.
  bool LoopUntil(const std::function<bool()>& Done) {
    const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!Done()) {
      if (std::chrono::steady_clock::now() > Deadline) return false;
      Application().ProcessMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
  }

  // Makes Form: a window with a fixed border at (40, 30), 200 x 150.
  void MakeForm(const std::string& Caption) {
    Form = std::make_unique<TForm>(nullptr);
    Form->SetCaption(Caption);
    Form->SetBorderStyle(bsSingle);
    Form->SetBounds(40, 30, 200, 150);
  }

  // Runs the application's loop for Ms milliseconds.
  void LoopFor(int Ms) {
    const auto End = std::chrono::steady_clock::now() + std::chrono::milliseconds(Ms);
    LoopUntil([&] { return std::chrono::steady_clock::now() >= End; });
  }

  // The top-level window titled Title, or 0.
  Window FindWindow(const std::string& Title) {
    Window Root = DefaultRootWindow(Display), Parent = 0, *Children = nullptr;
    unsigned Count = 0;
    Window Found = 0;
    if (!XQueryTree(Display, Root, &Root, &Parent, &Children, &Count)) return 0;
    for (unsigned I = 0; I < Count && !Found; ++I) {
      char* Name = nullptr;
      if (XFetchName(Display, Children[I], &Name) && Name) {
        if (Title == Name) Found = Children[I];
        XFree(Name);
      }
    }
    if (Children) XFree(Children);
    return Found;
  }

  // A left click at (X, Y) of Win, found on the screen (no window manager moves it, but ask
  // anyway).
  void Click(Window Win, int X, int Y) {
    int RootX = 0, RootY = 0;
    Window Child = 0;
    XTranslateCoordinates(Display, Win, DefaultRootWindow(Display), 0, 0, &RootX, &RootY, &Child);
    XTestFakeMotionEvent(Display, -1, RootX + X, RootY + Y, CurrentTime);
    XTestFakeButtonEvent(Display, 1, True, CurrentTime);
    XTestFakeButtonEvent(Display, 1, False, CurrentTime);
    XSync(Display, False);
  }

  // The colour the X server shows at (X, Y) of Win, as a TColor.
  TColor WindowPixel(Window Win, int X, int Y) {
    XImage* Image = XGetImage(Display, Win, X, Y, 1, 1, AllPlanes, ZPixmap);
    if (!Image) return clNone;
    const unsigned long P = XGetPixel(Image, 0, 0);
    XDestroyImage(Image);
    return RGB(static_cast<uint8_t>((P >> 16) & 255), static_cast<uint8_t>((P >> 8) & 255),
               static_cast<uint8_t>(P & 255));
  }

  std::unique_ptr<TVirtualServer> Server;
  ::Display* Display = nullptr;
  std::unique_ptr<THost> Windowed;
  std::unique_ptr<TForm> Form;
};

TEST_F(SdlHostTest, AControlSeesInjectedInputAndItsPaintingShows) {
  MakeForm("zef sdl host test");
  auto* Probe = new TProbe(Form.get());
  Probe->SetParent(Form.get());
  Probe->SetBounds(50, 40, 60, 50);
  Form->Show();
  Form->SetActiveControl(Probe);

  Window Win = 0;
  ASSERT_TRUE(LoopUntil([&] { return (Win = FindWindow(Form->Caption())) != 0; }))
      << "the form's window did not appear";
  // The control's red shows in the window, the form's own colour around it.
  EXPECT_TRUE(LoopUntil([&] { return WindowPixel(Win, 80, 65) == clRed; }))
      << std::hex << WindowPixel(Win, 80, 65);
  EXPECT_NE(WindowPixel(Win, 20, 20), clRed);

  Click(Win, 60, 45);
  ASSERT_TRUE(LoopUntil([&] { return !Probe->Presses.empty(); })) << "the click did not arrive";
  EXPECT_EQ(Probe->Presses.front(), (TPoint{10, 5}));  // in the control's coordinates

  // Keys go to the window with the X input focus, as a window manager would hand it over.
  XSetInputFocus(Display, Win, RevertToParent, CurrentTime);
  const KeyCode A = XKeysymToKeycode(Display, XK_a);
  ASSERT_NE(A, 0);
  XTestFakeKeyEvent(Display, A, True, CurrentTime);
  XTestFakeKeyEvent(Display, A, False, CurrentTime);
  XSync(Display, False);
  ASSERT_TRUE(LoopUntil([&] { return !Probe->Keys.empty(); })) << "the key did not arrive";
  EXPECT_EQ(Probe->Keys.front(), 'A');

  // The window's close button (WM_DELETE_WINDOW, as a window manager sends it) closes the
  // main form, which ends Run although another window stays open; a timer stops a loop that
  // would not end.
  ASSERT_EQ(Application().MainForm(), Form.get());
  TForm Other(nullptr);
  Other.SetCaption("zef sdl host test, second window");
  Other.SetBounds(300, 30, 100, 100);
  Other.Show();
  XEvent Close{};
  Close.xclient.type = ClientMessage;
  Close.xclient.window = Win;
  Close.xclient.message_type = XInternAtom(Display, "WM_PROTOCOLS", False);
  Close.xclient.format = 32;
  Close.xclient.data.l[0] = static_cast<long>(XInternAtom(Display, "WM_DELETE_WINDOW", False));
  Close.xclient.data.l[1] = CurrentTime;
  XSendEvent(Display, Win, False, NoEventMask, &Close);
  XSync(Display, False);
  bool TimedOut = false;
  TTimer Guard(nullptr);
  Guard.SetInterval(5000);
  Guard.SetOnTimer([&](TObject*) {
    TimedOut = true;
    Application().Terminate();
  });
  Application().Run();
  EXPECT_FALSE(TimedOut) << "closing the main form's window did not end Run";
  EXPECT_FALSE(Form->Visible());
  EXPECT_TRUE(Other.Visible());
}

// With ZEF_SCALE=2 (an X server gives no pixel ratio of its own) the window is twice the form's
// size in pixels, the form draws at ratio 2, and the mouse comes back in the form's units.
TEST_F(SdlHostTest, ScaledWindowsDrawAtTheirRatioAndTakeTheMouseInUnits) {
  SetHost(nullptr);
  Windowed.reset();
  ::setenv("ZEF_SCALE", "2", 1);
  std::string Error;
  Windowed = CreateWindowedHost(Error);
  ::unsetenv("ZEF_SCALE");
  ASSERT_TRUE(Windowed) << Error;
  SetHost(Windowed.get());
  MakeForm("zef sdl host test, scaled");
  auto* Probe = new TProbe(Form.get());
  Probe->SetParent(Form.get());
  Probe->SetBounds(50, 40, 60, 50);
  Form->Show();
  Window Win = 0;
  ASSERT_TRUE(LoopUntil([&] { return (Win = FindWindow(Form->Caption())) != 0; }));
  XWindowAttributes A{};
  ASSERT_TRUE(LoopUntil([&] { return XGetWindowAttributes(Display, Win, &A) && A.width == 400; })) << A.width;
  EXPECT_EQ(A.height, 300);
  EXPECT_EQ(Form->PixelRatio(), 2);
  EXPECT_EQ(Form->Width(), 200);
  // The control's red covers its place at twice the size, edges included.
  EXPECT_TRUE(LoopUntil([&] { return WindowPixel(Win, 100, 80) == clRed; })) << std::hex << WindowPixel(Win, 100, 80);
  EXPECT_EQ(WindowPixel(Win, 219, 179), clRed);
  EXPECT_NE(WindowPixel(Win, 99, 79), clRed);
  EXPECT_NE(WindowPixel(Win, 220, 180), clRed);
  Click(Win, 121, 91);
  ASSERT_TRUE(LoopUntil([&] { return !Probe->Presses.empty(); })) << "the click did not arrive";
  EXPECT_EQ(Probe->Presses.front(), (TPoint{10, 5}));
}

// Quick clicks (press and release at one instant, as a touchpad tap gives them) pair into a
// double click only at one spot; each other press is a click of its own.
TEST_F(SdlHostTest, QuickClicksPairIntoDoubleClicksOnlyAtOneSpot) {
  MakeForm("zef sdl host clicks");
  auto* Counter = new TClickCounter(Form.get());
  Counter->SetParent(Form.get());
  Counter->SetBounds(20, 20, 160, 110);
  Form->Show();
  Window Win = 0;
  ASSERT_TRUE(LoopUntil([&] { return (Win = FindWindow(Form->Caption())) != 0; }));
  ASSERT_TRUE(LoopUntil([&] { return WindowPixel(Win, 100, 75) == clBlue; }));
  int RootX = 0, RootY = 0;
  Window Child = 0;
  XTranslateCoordinates(Display, Win, DefaultRootWindow(Display), 0, 0, &RootX, &RootY, &Child);

  struct TPress {
    int DX, DY;  // from the first press of the case
    int PauseMs; // before this press
    bool Double; // expected: the second press of a double click
  };
  struct TCase {
    const char* Name;
    std::vector<TPress> Presses;
  };
  const TCase Cases[] = {
      {"two at one spot", {{0, 0, 0, false}, {0, 0, 0, true}}},
      {"a few pixels apart", {{0, 0, 0, false}, {3, -3, 0, true}}},
      {"on the next row, 20 pixels down", {{0, 0, 0, false}, {0, 20, 0, false}}},
      {"four in a row make two pairs",
       {{0, 0, 0, false}, {0, 0, 0, true}, {0, 0, 0, false}, {0, 0, 0, true}}},
      {"after a pause longer than the double-click time", {{0, 0, 0, false}, {0, 0, 700, false}}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    LoopFor(700); // the case before is over
    for (const TPress& P : C.Presses) {
      LoopFor(P.PauseMs);
      const int Clicks = Counter->Clicks, Doubles = Counter->Doubles, Ups = Counter->Ups;
      XTestFakeMotionEvent(Display, -1, RootX + 60 + P.DX, RootY + 50 + P.DY, CurrentTime);
      XTestFakeButtonEvent(Display, 1, True, CurrentTime);
      XTestFakeButtonEvent(Display, 1, False, CurrentTime);
      XSync(Display, False);
      ASSERT_TRUE(LoopUntil([&] { return Counter->Ups > Ups; })) << "the press did not arrive";
      EXPECT_EQ(Counter->Doubles - Doubles, P.Double ? 1 : 0);
      // The second press of a double click fires DblClick in place of Click.
      EXPECT_EQ(Counter->Clicks - Clicks, P.Double ? 0 : 1);
    }
  }
}

} // namespace
} // namespace zef

// Our controls inside Qt widgets on Qt's offscreen platform: Qt mouse events zoom a chart, Qt
// key events reach a focused edit box and Tab crosses between our controls and Qt's, the wheel
// our controls leave goes on to Qt's parents, a widget shows a form that exists already, our
// timers, posted work and modal forms run on Qt's event loop, menus, message boxes and the
// common dialogs are Qt's, the clipboard goes through QClipboard, the widget shows exactly
// what we render, and a program ends cleanly in every order (each ending in a child process).
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ZEF_rirove.h"
#include "controls/application.h"
#include "controls/buttons.h"
#include "controls/clipboard.h"
#include "controls/combobox.h"
#include "controls/dialogs.h"
#include "controls/edits.h"
#include "controls/menus.h"
#include "controls/panels.h"
#include "controls/screen.h"
#include "zef_qt.h"

using namespace zef;

namespace {

// Lets Qt deliver what is queued, our passes among it.
void Settle() {
  for (int I = 0; I < 5; ++I) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void SendMouse(QWidget& W, QEvent::Type Type, QPoint P, Qt::MouseButton Button, Qt::MouseButtons Held) {
  QMouseEvent E(Type, QPointF(P), QPointF(W.mapToGlobal(P)), Button, Held, Qt::NoModifier);
  QCoreApplication::sendEvent(&W, &E);
}

// A key press and release sent where Qt sends keys: the focused widget.
void SendKey(int Key, Qt::KeyboardModifiers Mods, const QString& Text) {
  QWidget* Focus = QApplication::focusWidget();
  ASSERT_NE(Focus, nullptr);
  QKeyEvent Down(QEvent::KeyPress, Key, Mods, Text);
  QCoreApplication::sendEvent(Focus, &Down);
  QKeyEvent Up(QEvent::KeyRelease, Key, Mods, Text);
  QCoreApplication::sendEvent(QApplication::focusWidget(), &Up);
}

// A top-level Qt window holding ZefWidgets and Qt widgets side by side.
struct Window {
  QWidget Top;
  QHBoxLayout* Layout = new QHBoxLayout(&Top);
  explicit Window(QSize Size) {
    Layout->setContentsMargins(7, 5, 7, 5);
    Top.resize(Size);
    Top.move(40, 30);
  }
  void Show() {
    Top.show();
    Top.activateWindow();
    Settle();
  }
};

// A chart of ours filling a ZefWidget in a Qt window, 0..10 on both axes of layer 1.
struct ChartWindow : Window {
  ZefWidget* View = new ZefWidget;
  TRIrove* Chart = new TRIrove(&View->Form());
  explicit ChartWindow(QSize Size) : Window(Size) {
    View->SetControl(Chart);
    Layout->addWidget(View);
    Chart->SetRange(1, 0, 0, 10, 10);
  }
};

TEST(QtWidget, ChartZoomsWithQtMouseEvents) {
  ChartWindow Win(QSize(414, 310));
  ZefWidget* View = Win.View;
  TRIrove* Chart = Win.Chart;
  int ZoomPans = 0;
  Chart->OnZoomPan = [&](TObject*) { ++ZoomPans; };
  Chart->SetMouseAction(maZoomWindPos);
  Win.Show();
  ASSERT_EQ(View->size(), QSize(400, 300));
  EXPECT_EQ(Chart->Width(), 400);

  double X1, Y1, X2, Y2;
  Chart->M2R(1, 100, 50, X1, Y1);
  Chart->M2R(1, 200, 150, X2, Y2);
  SendMouse(*View, QEvent::MouseButtonPress, {100, 50}, Qt::LeftButton, Qt::LeftButton);
  SendMouse(*View, QEvent::MouseMove, {150, 100}, Qt::NoButton, Qt::LeftButton);
  SendMouse(*View, QEvent::MouseMove, {200, 150}, Qt::NoButton, Qt::LeftButton);
  SendMouse(*View, QEvent::MouseButtonRelease, {200, 150}, Qt::LeftButton, Qt::NoButton);
  Settle();
  EXPECT_EQ(ZoomPans, 1);
  EXPECT_DOUBLE_EQ(Chart->Scale1X().RangeLow(), X1);
  EXPECT_DOUBLE_EQ(Chart->Scale1X().RangeHigh(), X2);
  EXPECT_DOUBLE_EQ(Chart->Scale1Y().RangeLow(), Y2);
  EXPECT_DOUBLE_EQ(Chart->Scale1Y().RangeHigh(), Y1);
  EXPECT_EQ(View->Form().InvalidRect().Width(), 0) << "the zoomed chart was repainted";

  // The widget's resize reaches the form and the aligned chart.
  View->setFixedSize(300, 200);
  Settle();
  EXPECT_EQ(Chart->Width(), 300);
  EXPECT_EQ(Chart->Height(), 200);
}

TEST(QtWidget, DoubleClicksWheelEnterAndLeaveReachOurControl) {
  Window Win(QSize(214, 110));
  auto* View = new ZefWidget;
  Win.Layout->addWidget(View);
  auto* Panel = new TPanel(&View->Form());
  Panel->SetParent(&View->Form());
  Panel->SetBounds(20, 10, 100, 60);
  std::vector<std::string> Log;
  Panel->OnMouseEnter = [&](TObject*) { Log.push_back("enter"); };
  Panel->OnMouseLeave = [&](TObject*) { Log.push_back("leave"); };
  Panel->OnClick = [&](TObject*) { Log.push_back("click"); };
  Panel->OnDblClick = [&](TObject*) { Log.push_back("double"); };
  Panel->OnMouseWheel = [&](TObject*, TShiftState Shift, int32_t Delta, TPoint At, bool& Handled) {
    Log.push_back("wheel " + std::to_string(Delta) + (Shift.Contains(ssCtrl) ? " ctrl" : "") + " at " +
                  std::to_string(At.X) + "," + std::to_string(At.Y));
    Handled = true;
  };
  Win.Show();

  // Qt's double click comes as press, release, double-click press, release.
  const QPoint P(30, 20);
  QEnterEvent Enter{QPointF(P), QPointF(P), QPointF(View->mapToGlobal(P))};
  QCoreApplication::sendEvent(View, &Enter);
  SendMouse(*View, QEvent::MouseButtonPress, P, Qt::LeftButton, Qt::LeftButton);
  SendMouse(*View, QEvent::MouseButtonRelease, P, Qt::LeftButton, Qt::NoButton);
  SendMouse(*View, QEvent::MouseButtonDblClick, P, Qt::LeftButton, Qt::LeftButton);
  SendMouse(*View, QEvent::MouseButtonRelease, P, Qt::LeftButton, Qt::NoButton);
  QWheelEvent Wheel{QPointF(P), QPointF(View->mapToGlobal(P)), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::ControlModifier, Qt::NoScrollPhase, false};
  QCoreApplication::sendEvent(View, &Wheel);
  QEvent Leave(QEvent::Leave);
  QCoreApplication::sendEvent(View, &Leave);
  const QPoint Screen = View->mapToGlobal(P);
  const std::vector<std::string> Expected = {
      "enter", "click", "double",
      "wheel -120 ctrl at " + std::to_string(Screen.x()) + "," + std::to_string(Screen.y()), "leave"};
  EXPECT_EQ(Log, Expected);
}

TEST(QtWidget, KeysReachTheFocusedEditAndTabCrossesIntoQt) {
  Window Win(QSize(400, 60));
  auto* View = new ZefWidget;
  auto* First = new TEdit(&View->Form());
  auto* Second = new TEdit(&View->Form());
  First->SetParent(&View->Form());
  Second->SetParent(&View->Form());
  First->SetBounds(0, 0, 120, 24);
  Second->SetBounds(130, 0, 120, 24);
  View->setMinimumSize(260, 30);
  auto* Before = new QLineEdit;
  auto* After = new QLineEdit;
  Win.Layout->addWidget(Before);
  Win.Layout->addWidget(View);
  Win.Layout->addWidget(After);
  Win.Show();
  View->setFocus(Qt::OtherFocusReason);
  First->SetFocus();
  Settle();
  ASSERT_EQ(QApplication::focusWidget(), View);

  SendKey(Qt::Key_A, Qt::NoModifier, "a");
  SendKey(Qt::Key_B, Qt::ShiftModifier, "B");
  SendKey(Qt::Key_1, Qt::NoModifier, "1");
  SendKey(Qt::Key_Backspace, Qt::NoModifier, "\b");
  SendKey(Qt::Key_Home, Qt::NoModifier, "");
  SendKey(Qt::Key_Z, Qt::NoModifier, "z");
  EXPECT_EQ(First->Text(), "zaB");

  // Tab walks our edits, then leaves for the Qt widget after ours; Shift+Tab comes back to
  // the last of ours, and Tab from the Qt widget before ours enters at the first.
  SendKey(Qt::Key_Tab, Qt::NoModifier, "\t");
  EXPECT_EQ(View->Form().ActiveControl(), Second);
  EXPECT_EQ(QApplication::focusWidget(), View);
  SendKey(Qt::Key_Tab, Qt::NoModifier, "\t");
  EXPECT_EQ(QApplication::focusWidget(), After);
  EXPECT_EQ(View->Form().ActiveControl(), nullptr) << "our edit lost the focus with the widget";
  SendKey(Qt::Key_Backtab, Qt::ShiftModifier, "");
  EXPECT_EQ(QApplication::focusWidget(), View);
  EXPECT_EQ(View->Form().ActiveControl(), Second);
  SendKey(Qt::Key_Backtab, Qt::ShiftModifier, "");
  EXPECT_EQ(View->Form().ActiveControl(), First);
  SendKey(Qt::Key_Backtab, Qt::ShiftModifier, "");
  EXPECT_EQ(QApplication::focusWidget(), Before);
  SendKey(Qt::Key_Tab, Qt::NoModifier, "\t");
  EXPECT_EQ(QApplication::focusWidget(), View);
  EXPECT_EQ(View->Form().ActiveControl(), First);
  EXPECT_EQ(First->SelText(), "zaB") << "entering an edit by Tab selects its text";
  SendKey(Qt::Key_X, Qt::NoModifier, "x");
  QInputMethodEvent Composed;
  Composed.setCommitString(QString::fromUtf8("é€"));
  QCoreApplication::sendEvent(View, &Composed);
  EXPECT_EQ(First->Text(), "xé€");
  EXPECT_EQ(Second->Text(), "");
}

// Before a key becomes a Qt shortcut, the focused widget may claim it: our edit box claims
// its editing keys and typing, so an application's Ctrl+C copies from the edit; keys it does
// not use, and every key while a button of ours has the focus, stay shortcuts.
TEST(QtWidget, OurEditClaimsItsEditingKeysFromQtShortcuts) {
  Window Win(QSize(300, 60));
  auto* View = new ZefWidget;
  auto* Edit = new TEdit(&View->Form());
  Edit->SetParent(&View->Form());
  Edit->SetBounds(0, 0, 120, 24);
  auto* Button = new TButton(&View->Form());
  Button->SetParent(&View->Form());
  Button->SetBounds(130, 0, 80, 24);
  View->setMinimumSize(220, 30);
  Win.Layout->addWidget(View);
  Win.Show();
  View->setFocus(Qt::OtherFocusReason);
  const auto Claimed = [&](int Key, Qt::KeyboardModifiers Mods, const QString& Text) {
    QKeyEvent E(QEvent::ShortcutOverride, Key, Mods, Text);
    E.setAccepted(false);
    QCoreApplication::sendEvent(View, &E);
    return E.isAccepted();
  };
  struct Case {
    int Key;
    Qt::KeyboardModifiers Mods;
    const char* Text;
    bool ByEdit;
  };
  const Case Cases[] = {
      {Qt::Key_C, Qt::ControlModifier, "\x03", true},
      {Qt::Key_V, Qt::ControlModifier, "\x16", true},
      {Qt::Key_Z, Qt::ControlModifier, "\x1a", true},
      {Qt::Key_A, Qt::ControlModifier, "\x01", true},
      {Qt::Key_Q, Qt::NoModifier, "q", true},
      {Qt::Key_Delete, Qt::NoModifier, "", true},
      {Qt::Key_S, Qt::ControlModifier, "\x13", false},
      {Qt::Key_F5, Qt::NoModifier, "", false},
  };
  Edit->SetFocus();
  Settle();
  for (const Case& C : Cases)
    EXPECT_EQ(Claimed(C.Key, C.Mods, QString::fromLatin1(C.Text)), C.ByEdit)
        << "edit, key " << C.Key;
  Button->SetFocus();
  Settle();
  for (const Case& C : Cases)
    EXPECT_FALSE(Claimed(C.Key, C.Mods, QString::fromLatin1(C.Text))) << "button, key " << C.Key;
}

// Qt offers the wheel a widget leaves (ignores) to its parents, as a mouse delivers it: the
// wheel our control uses stays with it, any other scrolls the QScrollArea around the widget.
TEST(QtWidget, WheelOurControlsLeaveScrollsTheQtParent) {
  QScrollArea Area;
  Area.resize(200, 120);
  auto* Content = new QWidget;
  Content->setFixedSize(600, 600);
  auto* View = new ZefWidget(Content);
  View->setGeometry(0, 0, 160, 80);
  auto* Panel = new TPanel(&View->Form());
  Panel->SetParent(&View->Form());
  Panel->SetBounds(0, 0, 80, 80);
  bool Takes = false;
  int Seen = 0;
  Panel->OnMouseWheel = [&](TObject*, TShiftState, int32_t, TPoint, bool& Handled) {
    ++Seen;
    Handled = Takes;
  };
  Area.setWidget(Content);
  Area.show();
  Settle();

  struct Case {
    const char* What;
    QPoint At;
    QPoint Delta;
    bool PanelTakes;
    bool Scrolls;
  };
  const Case Cases[] = {
      {"over a panel that takes it", {40, 40}, {0, -120}, true, false},
      {"over a panel that leaves it", {40, 40}, {0, -120}, false, true},
      {"over the bare form", {120, 40}, {0, -120}, false, true},
      {"sideways over the bare form", {120, 40}, {-120, 0}, false, true},
  };
  for (const Case& C : Cases) {
    Area.verticalScrollBar()->setValue(0);
    Area.horizontalScrollBar()->setValue(0);
    Takes = C.PanelTakes;
    Seen = 0;
    QWheelEvent Wheel{QPointF(C.At), QPointF(View->mapToGlobal(C.At)), QPoint(), C.Delta, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false};
    // As from the window system (sendEvent would mark it as sent by the program, which Qt
    // does not propagate).
    QSpontaneKeyEvent::setSpontaneous(&Wheel);
    qApp->notify(View, &Wheel);
    const bool Scrolled = Area.verticalScrollBar()->value() != 0 || Area.horizontalScrollBar()->value() != 0;
    EXPECT_EQ(Scrolled, C.Scrolls) << C.What;
    EXPECT_EQ(Seen, C.At.x() < 80 ? 1 : 0) << C.What;
  }
}

// A form that exists already, given to a widget, is shown in that widget and nowhere else: no
// window of its own, whether it was hidden or shown in a window before; it takes the widget's
// size, input and painting, and leaves the widget cleanly whichever of the two goes first.
TEST(QtWidget, ShowsAFormThatExistsInsideItAndNowhereElse) {
  const auto Windows = [] {
    int N = 0;
    for (QWidget* W : QApplication::topLevelWidgets()) N += W->isVisible() ? 1 : 0;
    return N;
  };
  for (const bool ShownBefore : {false, true}) {
    SCOPED_TRACE(ShownBefore ? "the form had a window of its own" : "the form was hidden");
    Window Win(QSize(214, 110));
    auto* View = new ZefWidget;
    Win.Layout->addWidget(View);
    Win.Show();
    auto Existing = std::make_unique<TForm>(nullptr);
    Existing->SetCaption("Existing");
    Existing->SetColor(clYellow);
    auto* Panel = new TPanel(Existing.get());
    Panel->SetParent(Existing.get());
    Panel->SetBounds(10, 10, 50, 40);
    Panel->SetColor(clBlue);
    int Clicks = 0;
    Panel->OnClick = [&](TObject*) { ++Clicks; };
    if (ShownBefore) {
      Existing->Show();
      Settle();
      ASSERT_EQ(Windows(), 2);
    }

    View->SetControl(Existing.get());
    Settle();
    EXPECT_EQ(&View->Form(), Existing.get());
    EXPECT_TRUE(Existing->Visible());
    EXPECT_EQ(QtHost::Instance().WidgetOf(*Existing), View);
    EXPECT_EQ(Windows(), 1) << "no window of its own";
    EXPECT_EQ(Existing->Width(), View->width());
    EXPECT_EQ(Existing->Height(), View->height());
    // Hiding and showing the form again opens no window either.
    Existing->Hide();
    Existing->Show();
    Settle();
    EXPECT_EQ(Windows(), 1);

    TBitmap Expected;
    Existing->PaintTo(Expected);
    const QImage Shown = View->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(Shown.width(), Expected.Width() * static_cast<int>(View->devicePixelRatio()));
    const int Dpr = static_cast<int>(View->devicePixelRatio());
    EXPECT_EQ(Shown.pixelColor(30 * Dpr, 30 * Dpr), QColor(0, 0, 255)) << "the panel";
    EXPECT_EQ(Shown.pixelColor(150 * Dpr, 30 * Dpr), QColor(255, 255, 0)) << "the form";
    SendMouse(*View, QEvent::MouseButtonPress, {30, 30}, Qt::LeftButton, Qt::LeftButton);
    SendMouse(*View, QEvent::MouseButtonRelease, {30, 30}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(Clicks, 1);

    // The widget goes first: the form stays, hidden and free to be shown on its own.
    delete View;
    Settle();
    EXPECT_FALSE(Existing->Visible());
    EXPECT_EQ(QtHost::Instance().WidgetOf(*Existing), nullptr);
    Existing->Show();
    Settle();
    EXPECT_EQ(Windows(), 2) << "shown on its own again";
    Existing->Hide();
    Settle();

    // The form goes first: the widget shows its own form again.
    auto* Again = new ZefWidget;
    Win.Layout->addWidget(Again);
    Again->SetControl(Existing.get());
    Settle();
    EXPECT_EQ(&Again->Form(), Existing.get());
    Existing.reset();
    Settle();
    EXPECT_NE(QtHost::Instance().WidgetOf(Again->Form()), nullptr) << "its own form";
    Again->resize(120, 60);
    Again->grab();
    SendMouse(*Again, QEvent::MouseButtonPress, {30, 30}, Qt::LeftButton, Qt::LeftButton);
    SendMouse(*Again, QEvent::MouseButtonRelease, {30, 30}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(Clicks, 1);
  }

  // A form placed on a control of ours is drawn by that control's form, in no window.
  Window Win(QSize(214, 110));
  auto* View = new ZefWidget;
  Win.Layout->addWidget(View);
  Win.Show();
  auto* Inner = new TForm(&View->Form());
  Inner->SetParent(&View->Form());
  Inner->SetBounds(0, 0, 100, 50);
  Inner->Show();
  Settle();
  EXPECT_EQ(QtHost::Instance().WidgetOf(*Inner), nullptr);
  EXPECT_EQ(Windows(), 1);
}

TEST(QtHostLoop, TimersPostedWorkAndModalFormsRunOnQtsLoop) {
  ZefWidget View;  // installs the host
  QEventLoop Loop;
  QElapsedTimer Clock;
  Clock.start();
  QTimer::singleShot(5000, &Loop, [&] { Loop.exit(1); });

  // A timer of ours ticks while only Qt's loop runs; its third tick posts work that ends it.
  TTimer Timer(nullptr);
  int Ticks = 0;
  Timer.SetInterval(40);
  Timer.SetOnTimer([&](TObject*) {
    if (++Ticks == 3) Application().Post([&] { Loop.exit(0); });
  });
  EXPECT_EQ(Loop.exec(), 0) << "timed out";
  EXPECT_EQ(Ticks, 3);
  EXPECT_GE(Clock.elapsed(), 100);  // three 40 ms ticks, counted in whole ms
  Timer.SetEnabled(false);

  // A modal form runs in a loop of its own until a timer gives it its result.
  TForm Dialog(nullptr);
  Dialog.SetBorderStyle(bsDialog);
  Dialog.SetBounds(0, 0, 200, 100);
  TTimer Answer(nullptr);
  Answer.SetInterval(30);
  Answer.SetOnTimer([&](TObject*) {
    Answer.SetEnabled(false);
    EXPECT_NE(QtHost::Instance().WidgetOf(Dialog), nullptr) << "the dialog has a window";
    Dialog.SetModalResult(mrYes);
  });
  EXPECT_EQ(Dialog.ShowModal(), mrYes);
  EXPECT_FALSE(Dialog.Visible());
  Settle();
  EXPECT_EQ(QtHost::Instance().WidgetOf(Dialog), nullptr);
}

// A form's window stands on the window active when it was shown. Hiding a form of ours leaves
// the forms whose windows stand on it shown (Qt would delete child windows with theirs); a Qt
// window deleted by the program takes the windows standing on it, and their forms are hidden,
// free to be shown again.
TEST(QtHostLoop, WindowsOfFormsStandingOnOthers) {
  QtHost& Host = QtHost::Instance();
  const auto DeleteLaterNow = [] { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); };
  TForm First(nullptr), Second(nullptr);
  First.Show();
  const QPointer<QWidget> FirstWindow = Host.WidgetOf(First);
  FirstWindow->activateWindow();
  Settle();
  Second.Show();
  ASSERT_EQ(Host.WidgetOf(Second)->parentWidget(), FirstWindow);
  First.Hide();
  Settle();
  DeleteLaterNow();
  EXPECT_TRUE(FirstWindow.isNull());
  EXPECT_TRUE(Second.Visible());
  ASSERT_NE(Host.WidgetOf(Second), nullptr);
  EXPECT_TRUE(Host.WidgetOf(Second)->isVisible());

  auto* Theirs = new QWidget;
  Theirs->show();
  Theirs->activateWindow();
  Settle();
  TForm Third(nullptr);
  Third.Show();
  ASSERT_EQ(Host.WidgetOf(Third)->parentWidget(), Theirs);
  delete Theirs;
  EXPECT_FALSE(Third.Visible());
  EXPECT_EQ(Host.WidgetOf(Third), nullptr);
  Third.Show();
  ASSERT_NE(Host.WidgetOf(Third), nullptr);
  EXPECT_TRUE(Host.WidgetOf(Third)->isVisible());
  Third.Hide();
  Second.Hide();
  DeleteLaterNow();
}

TEST(QtHostLoop, OurOwnWaitingLoopsTakeQtsInput) {
  ChartWindow Win(QSize(414, 310));
  ZefWidget* View = Win.View;
  TRIrove* Chart = Win.Chart;
  Win.Show();
  // The chart's mouse box waits in a loop of ours (HandleMessage) for the user's rectangle,
  // which Qt delivers meanwhile.
  QTimer::singleShot(20, View, [View] {
    SendMouse(*View, QEvent::MouseButtonPress, {200, 150}, Qt::LeftButton, Qt::LeftButton);
    SendMouse(*View, QEvent::MouseMove, {100, 50}, Qt::NoButton, Qt::LeftButton);
    SendMouse(*View, QEvent::MouseButtonRelease, {100, 50}, Qt::LeftButton, Qt::NoButton);
  });
  double XLo = 0, YLo = 0, XHi = 0, YHi = 0;
  ASSERT_TRUE(Chart->MouseBox(XLo, YLo, XHi, YHi));
  double X1, Y1, X2, Y2;
  Chart->M2R(1, 200, 150, X1, Y1);
  Chart->M2R(1, 100, 50, X2, Y2);
  EXPECT_DOUBLE_EQ(XLo, X2);
  EXPECT_DOUBLE_EQ(XHi, X1);
  EXPECT_DOUBLE_EQ(YLo, Y1);
  EXPECT_DOUBLE_EQ(YHi, Y2);
}

// Runs Answer on the next Qt popup or modal window once it shows (the menus and dialogs run in
// loops of their own, so the answer comes from a timer).
void AnswerNext(std::function<void(QWidget& Shown)> Answer) {
  auto* Poll = new QTimer;
  QObject::connect(Poll, &QTimer::timeout, [Poll, Answer] {
    QWidget* Shown = QApplication::activePopupWidget();
    if (!Shown) Shown = QApplication::activeModalWidget();
    if (!Shown || !Shown->isVisible()) return;
    Poll->stop();
    Poll->deleteLater();
    Answer(*Shown);
  });
  Poll->start(10);
}

void PressKeyIn(QWidget& W, int Key) {
  QKeyEvent Down(QEvent::KeyPress, Key, Qt::NoModifier);
  QCoreApplication::sendEvent(&W, &Down);
}

TEST(QtHostDialogs, MenusMessageBoxesAndCommonDialogsAreQts) {
  Window Win(QSize(200, 120));
  auto* View = new ZefWidget;
  Win.Layout->addWidget(View);
  auto* Box = new TEdit(&View->Form());
  Box->SetParent(&View->Form());
  Box->SetBounds(10, 10, 100, 24);
  std::string Clicked;
  TPopupMenu* Menu = NewPopupMenu(&View->Form(), "Menu",
                                  {NewItem("Cut", [&](TObject*) { Clicked = "Cut"; }, false, false),
                                   NewItem("Copy", [&](TObject*) { Clicked = "Copy"; }), NewLine(),
                                   NewSubMenu("More", {NewItem("Paste", [&](TObject*) { Clicked = "Paste"; })})});
  Box->SetPopupMenu(Menu);
  Win.Show();

  // A right click opens a QMenu at the click's screen position; the disabled item is skipped.
  QPoint MenuAt;
  AnswerNext([&](QWidget& Shown) {
    auto* M = qobject_cast<QMenu*>(&Shown);
    ASSERT_NE(M, nullptr);
    MenuAt = M->pos();
    EXPECT_EQ(M->actions().size(), 4);
    PressKeyIn(Shown, Qt::Key_Down);
    PressKeyIn(Shown, Qt::Key_Return);
  });
  SendMouse(*View, QEvent::MouseButtonPress, {30, 20}, Qt::RightButton, Qt::RightButton);
  SendMouse(*View, QEvent::MouseButtonRelease, {30, 20}, Qt::RightButton, Qt::NoButton);
  EXPECT_EQ(Clicked, "Copy");
  EXPECT_EQ(MenuAt, View->mapToGlobal(QPoint(30, 20)));

  AnswerNext([](QWidget& Shown) {
    auto* M = qobject_cast<QMessageBox*>(&Shown);
    ASSERT_NE(M, nullptr);
    EXPECT_EQ(M->text(), "Save the changes?");
    M->button(QMessageBox::No)->click();
  });
  EXPECT_EQ(MessageDlg("Save the changes?", mtConfirmation, {mbYes, mbNo, mbCancel}), mrNo);

  TSaveDialog Save(nullptr);
  Save.SetFilter("Chart files|*.rcd|All files|*");
  Save.SetDefaultExt("rcd");
  const std::string Folder = QDir::tempPath().toStdString();
  AnswerNext([&](QWidget& Shown) {
    auto* D = qobject_cast<QFileDialog*>(&Shown);
    ASSERT_NE(D, nullptr);
    D->selectFile(QString::fromStdString(Folder + "/spectrum"));
    static_cast<QDialog*>(D)->accept();  // QFileDialog::accept, public through the base
  });
  ASSERT_TRUE(Save.Execute());
  EXPECT_EQ(Save.FileName(), Folder + "/spectrum.rcd");

  TColorDialog Color(nullptr);
  Color.SetColor(clRed);
  AnswerNext([](QWidget& Shown) {
    auto* D = qobject_cast<QColorDialog*>(&Shown);
    ASSERT_NE(D, nullptr);
    EXPECT_EQ(D->currentColor(), QColor(255, 0, 0));
    D->setCurrentColor(QColor(10, 20, 30));
    D->accept();
  });
  ASSERT_TRUE(Color.Execute());
  EXPECT_EQ(Color.Color(), RGB(10, 20, 30));
}

TEST(QtHostDialogs, OurDropDownListRunsAsAQtPopupUnderItsBox) {
  Window Win(QSize(220, 80));
  auto* View = new ZefWidget;
  Win.Layout->addWidget(View);
  auto* Combo = new TComboBox(&View->Form());
  Combo->SetParent(&View->Form());
  Combo->SetStyle(csDropDownList);
  Combo->SetBounds(10, 10, 150, 21);
  for (const char* Item : {"alpha", "beta", "gamma"}) Combo->Items().Add(Item);
  Combo->SetItemIndex(0);
  Win.Show();
  View->setFocus(Qt::OtherFocusReason);
  Combo->SetFocus();
  Settle();

  QPoint ListAt;
  bool Popup = false;
  AnswerNext([&](QWidget& Shown) {
    ASSERT_NE(qobject_cast<ZefWidget*>(&Shown), nullptr);
    Popup = Shown.windowType() == Qt::Popup;
    ListAt = Shown.pos();
    PressKeyIn(Shown, Qt::Key_Down);
    PressKeyIn(Shown, Qt::Key_Return);
  });
  SendKey(Qt::Key_F4, Qt::NoModifier, "");
  EXPECT_TRUE(Popup);
  EXPECT_EQ(ListAt, View->mapToGlobal(QPoint(10, 31)));
  EXPECT_EQ(Combo->ItemIndex(), 1);
  Settle();
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

TEST(QtHostClipboard, TextAndPicturesRoundTripThroughQClipboard) {
  QtHost::Instance();
  QClipboard* Qt = QGuiApplication::clipboard();
  Clipboard().SetAsText("Größe\t12.5");
  EXPECT_EQ(Qt->text(), QString::fromUtf8("Größe\t12.5"));
  Qt->setText("from Qt");
  EXPECT_EQ(Clipboard().AsText(), "from Qt");
  EXPECT_FALSE(Clipboard().HasFormat(CF_BITMAP));

  TBitmap Ours;
  Ours.SetSize(3, 2);
  const TColor Colors[] = {clRed, clLime, clBlue, RGB(10, 20, 30), clWhite, clBlack};
  for (int I = 0; I < 6; ++I) Ours.Canvas().SetPixels(I % 3, I / 3, Colors[I]);
  Clipboard().Assign(Ours);
  const QImage Image = Qt->image();
  ASSERT_EQ(Image.size(), QSize(3, 2));
  EXPECT_EQ(Image.pixelColor(0, 0), QColor(255, 0, 0));
  EXPECT_EQ(Image.pixelColor(0, 1), QColor(10, 20, 30));

  QImage Theirs(2, 1, QImage::Format_ARGB32);
  Theirs.setPixelColor(0, 0, QColor(1, 2, 3));
  Theirs.setPixelColor(1, 0, QColor(200, 100, 50));
  Qt->setImage(Theirs);
  TBitmap Back;
  ASSERT_TRUE(Clipboard().GetBitmap(Back));
  ASSERT_EQ(Back.Width(), 2);
  EXPECT_EQ(Back.Canvas().Pixels(0, 0), RGB(1, 2, 3));
  EXPECT_EQ(Back.Canvas().Pixels(1, 0), RGB(200, 100, 50));
  Clipboard().SetAsText("text again");
  EXPECT_TRUE(Qt->image().isNull());
}

TEST(QtWidget, GrabEqualsOurRenderingAndScreenPositionsComeFromQt) {
  ChartWindow Win(QSize(334, 250));
  ZefWidget* View = Win.View;
  TRIrove* Chart = Win.Chart;
  Chart->SetRange(1, -1, -1, 1, 1);
  Chart->SetDataColor(clRed);
  Chart->MoveTo(-0.8, -0.5);
  Chart->DrawTo(0.7, 0.6);
  Chart->SetCursor(crHandPoint);
  Win.Show();
  Chart->ShowGraf();  // draws on the surface outside a paint cycle; the next pass shows it
  Settle();

  // At another device pixel ratio (the program run with QT_SCALE_FACTOR=2, 1.25 or 1.5) the form
  // is drawn at that resolution: the grab is our own rendering of the form at that ratio, pixel
  // for pixel.
  const QPixmap Grab = View->grab();
  const double Dpr = Grab.devicePixelRatio();
  EXPECT_EQ(View->Form().PixelRatio(), Dpr);
  TBitmap Expected;
  Expected.SetPixelRatio(Dpr);
  View->Form().PaintTo(Expected);
  const QImage Shown = Grab.toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(Shown.size(), QSize(Expected.Width(), Expected.Height()));
  int Different = 0, Red = 0;
  for (int Y = 0; Y < Shown.height(); ++Y)
    for (int X = 0; X < Shown.width(); ++X) {
      const QRgb P = Shown.pixel(X, Y);
      const TColor C = RGB(static_cast<uint8_t>(qRed(P)), static_cast<uint8_t>(qGreen(P)), static_cast<uint8_t>(qBlue(P)));
      if (C != Expected.GetPixel(X, Y)) ++Different;
      // The line is anti-aliased: its pixels are red blended with the background.
      if (qRed(P) - std::max(qGreen(P), qBlue(P)) >= 64) ++Red;
    }
  EXPECT_EQ(Different, 0);
  EXPECT_GT(Red, 100 * Dpr) << "the red line is shown";

  // Screen positions follow the widget wherever its Qt ancestors move it.
  const QPoint At = View->mapToGlobal(QPoint(5, 6));
  EXPECT_EQ(Chart->ClientToScreen({5, 6}), TPoint(At.x(), At.y()));
  Win.Top.move(300, 200);
  Settle();
  const QPoint Moved = View->mapToGlobal(QPoint(5, 6));
  EXPECT_NE(Moved, At);
  EXPECT_EQ(Chart->ClientToScreen({5, 6}), TPoint(Moved.x(), Moved.y()));

  // The control's cursor shows over the widget.
  SendMouse(*View, QEvent::MouseMove, {50, 50}, Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(View->cursor().shape(), Qt::PointingHandCursor);
}

// ---- How a program ends ----
//
// Each ending is a program of its own (below), run as this test program started again with
// "--ending Name": it makes its own QApplication, shows forms, ends one way and returns from
// main. It must exit with 0: a fault, a failed check or a leak (the sanitizers) gives another
// code, a hang is killed after a while. A failing ending takes down only its child.

int CheckFailed(const char* What) {
  std::fprintf(stderr, "check failed: %s\n", What);
  return 1;
}

// Runs Qt's loop for a while in a loop of its own (the application is not told to quit).
void RunFor(int Ms) {
  QEventLoop Loop;
  QTimer::singleShot(Ms, &Loop, &QEventLoop::quit);
  Loop.exec();
}

std::unique_ptr<TForm> ShownForm(TFormBorderStyle Style) {
  auto Form = std::make_unique<TForm>(nullptr);
  Form->SetBorderStyle(Style);
  Form->SetBounds(20, 20, 160, 100);
  Form->Show();
  return Form;
}

bool HasWindow(const TForm& Form) { return QtHost::Instance().WidgetOf(Form) != nullptr; }

// main returns while forms are shown in their windows: forms made before the application
// outlive it (and are hidden with it), a form on main's stack goes before it (without Qt's
// loop running again).
int FormsShownWhenMainReturns(int& Argc, char** Argv) {
  std::unique_ptr<TForm> Outliving[2];
  {
    QApplication App(Argc, Argv);
    QtHost::Instance();
    Outliving[0] = ShownForm(bsSizeable);
    Outliving[1] = ShownForm(bsDialog);
    const std::unique_ptr<TForm> Dying = ShownForm(bsSizeable);
    RunFor(100);
    for (const TForm* Form : {Outliving[0].get(), Outliving[1].get(), Dying.get()})
      if (!HasWindow(*Form)) return CheckFailed("the forms have windows");
  }
  if (Outliving[0]->Visible() || Outliving[1]->Visible()) return CheckFailed("no window shows the forms now");
  return 0;
}

// Many Qt programs never delete their main window.
ZefWidget* KeptMainWindow = nullptr;

// main returns while ZefWidgets are the main windows, each with a form of ours in a window
// that stands on it: one widget on main's stack, one never deleted.
int ZefWidgetMainWindowsWhenMainReturns(int& Argc, char** Argv) {
  std::unique_ptr<TForm> Forms[2];
  QApplication App(Argc, Argv);
  ZefWidget OnStack;
  KeptMainWindow = new ZefWidget;
  ZefWidget* const Mains[] = {&OnStack, KeptMainWindow};
  for (int I = 0; I < 2; ++I) {
    Mains[I]->SetControl(new TRIrove(&Mains[I]->Form()));
    Mains[I]->resize(300, 200);
    Mains[I]->show();
    Mains[I]->activateWindow();
    RunFor(50);
    Forms[I] = ShownForm(bsSizeable);
    if (QtHost::Instance().WidgetOf(*Forms[I])->parentWidget() != Mains[I])
      return CheckFailed("the form's window stands on the main window");
  }
  RunFor(100);
  return 0;
}

// QApplication::quit while two forms are shown in their windows, the second's standing on the
// first's: Qt closes the windows, which closes the forms, and the loop ends.
int QuitWithTwoFormsShown(int& Argc, char** Argv) {
  QApplication App(Argc, Argv);
  QtHost::Instance();
  const std::unique_ptr<TForm> First = ShownForm(bsSizeable);
  QWidget* FirstWindow = QtHost::Instance().WidgetOf(*First);
  FirstWindow->activateWindow();
  RunFor(50);
  const std::unique_ptr<TForm> Second = ShownForm(bsSizeable);
  if (QtHost::Instance().WidgetOf(*Second)->parentWidget() != FirstWindow)
    return CheckFailed("the second window stands on the first");
  QTimer::singleShot(100, &App, &QCoreApplication::quit);
  App.exec();
  if (First->Visible() || Second->Visible()) return CheckFailed("the forms were closed");
  return 0;
}

// The user closes the window of our only form: the form closes and, as the last window has
// gone, the loop ends.
int ClosingTheOnlyFormsWindow(int& Argc, char** Argv) {
  QApplication App(Argc, Argv);
  QtHost::Instance();
  const std::unique_ptr<TForm> Form = ShownForm(bsSizeable);
  int Hidden = 0;
  Form->OnHide = [&](TObject*) { ++Hidden; };
  QTimer::singleShot(100, &App, [&] { QtHost::Instance().WidgetOf(*Form)->windowHandle()->close(); });
  App.exec();
  if (Form->Visible() || Hidden != 1) return CheckFailed("the form was closed once");
  return HasWindow(*Form) ? CheckFailed("its window went") : 0;
}

// QApplication::quit while a form is modal: the modal form ends with mrCancel, then the loop.
int QuitWhileAFormIsModal(int& Argc, char** Argv) {
  QApplication App(Argc, Argv);
  QtHost::Instance();
  TForm Owner(nullptr);  // the main form, shown
  Owner.Show();
  TForm Dialog(nullptr);
  Dialog.SetBorderStyle(bsDialog);
  int Result = -1;
  QTimer::singleShot(0, &App, [&] {
    QTimer::singleShot(150, &App, &QCoreApplication::quit);
    Result = Dialog.ShowModal();
  });
  App.exec();
  if (Result != mrCancel) return CheckFailed("the modal form ended with mrCancel");
  return Dialog.Visible() ? CheckFailed("the modal form was hidden") : 0;
}

struct TEnding {
  const char* Name;
  int (*Run)(int& Argc, char** Argv);
};

const TEnding Endings[] = {
    {"FormsShownWhenMainReturns", FormsShownWhenMainReturns},
    {"ZefWidgetMainWindowsWhenMainReturns", ZefWidgetMainWindowsWhenMainReturns},
    {"QuitWithTwoFormsShown", QuitWithTwoFormsShown},
    {"ClosingTheOnlyFormsWindow", ClosingTheOnlyFormsWindow},
    {"QuitWhileAFormIsModal", QuitWhileAFormIsModal},
};

void PrintTo(const TEnding& E, std::ostream* Out) { *Out << E.Name; }

struct TChildEnd {
  int Status = 0;
  bool Hung = false;
  std::string Output;
  bool Clean() const { return !Hung && WIFEXITED(Status) && WEXITSTATUS(Status) == 0; }
  std::string How() const {
    if (Hung) return "hung";
    if (WIFSIGNALED(Status)) return "killed by signal " + std::to_string(WTERMSIG(Status));
    return "exited with " + std::to_string(WEXITSTATUS(Status));
  }
};

// Runs this program again with "--ending Name", collecting what it writes; a child still
// running after TimeoutMs is killed and counts as hung.
TChildEnd RunEnding(const char* Name, int TimeoutMs) {
  TChildEnd End;
  int Pipe[2];
  if (::pipe(Pipe) != 0) {
    End.Output = "no pipe";
    End.Status = 1 << 8;
    return End;
  }
  const pid_t Child = ::fork();
  if (Child == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // no orphan if this program is killed
    ::dup2(Pipe[1], STDOUT_FILENO);
    ::dup2(Pipe[1], STDERR_FILENO);
    ::close(Pipe[0]);
    ::close(Pipe[1]);
    ::execl("/proc/self/exe", "zef_qt_tests", "--ending", Name, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(Pipe[1]);
  ::fcntl(Pipe[0], F_SETFL, O_NONBLOCK);
  QElapsedTimer Clock;
  Clock.start();
  const auto Drain = [&] {
    char Buffer[4096];
    ssize_t N;
    while ((N = ::read(Pipe[0], Buffer, sizeof Buffer)) > 0) End.Output.append(Buffer, static_cast<std::size_t>(N));
  };
  for (;;) {
    pollfd P{Pipe[0], POLLIN, 0};
    ::poll(&P, 1, 50);
    Drain();
    if (::waitpid(Child, &End.Status, WNOHANG) == Child) break;
    if (Clock.elapsed() > TimeoutMs) {
      ::kill(Child, SIGKILL);
      ::waitpid(Child, &End.Status, 0);
      End.Hung = true;
      break;
    }
  }
  Drain();
  ::close(Pipe[0]);
  return End;
}

class QtEnding : public ::testing::TestWithParam<TEnding> {};

TEST_P(QtEnding, EndsWithoutFaultHangOrLeak) {
  const TChildEnd End = RunEnding(GetParam().Name, 30000);
  EXPECT_TRUE(End.Clean()) << GetParam().Name << " " << End.How() << ":\n" << End.Output;
}

INSTANTIATE_TEST_SUITE_P(Program, QtEnding, ::testing::ValuesIn(Endings),
                         [](const ::testing::TestParamInfo<TEnding>& Info) { return std::string(Info.param.Name); });

} // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  ::setenv("ZEF_HOST", "headless", 0);
  if (argc == 3 && std::strcmp(argv[1], "--ending") == 0) {
    for (const TEnding& E : Endings)
      if (std::strcmp(argv[2], E.Name) == 0) return E.Run(argc, argv);
    std::fprintf(stderr, "no ending %s\n", argv[2]);
    return 2;
  }
  ::testing::InitGoogleTest(&argc, argv);
  QApplication App(argc, argv);
  return RUN_ALL_TESTS();
}

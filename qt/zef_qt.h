// Our controls and forms inside Qt 6 widget applications.
//
// QtHost is the host of the controls layer (host/host.h) on Qt's event loop: our timers run on
// one QTimer armed for the next tick due, posted work and repaints run in a pass queued as a Qt
// event when the controls layer wakes the host, and nothing of ours polls. Modal forms run in a
// QEventLoop of their own; message boxes, file and colour dialogs and popup menus are Qt's
// (QMessageBox, QFileDialog, QColorDialog, QMenu); the clipboard is QClipboard (text and
// pictures); cursors are QCursor shapes or pictures of the screen's cursor table.
//
// ZefWidget shows one form of ours in a QWidget: the form takes the widget's size (in Qt's
// logical pixels) and its pixel ratio is the widget's devicePixelRatioF (followed when the
// widget moves to a screen of another ratio), so our controls draw at the screen's own
// resolution; the surface is painted through one QImage that wraps its pixels without a copy,
// and Qt's mouse, wheel, enter and leave, key and focus events become the form's
// dispatch calls. A wheel turn that none of our controls handles is left to Qt, which offers it
// to the widget's parents (a QScrollArea around the widget scrolls). Tab moves through our tab
// order and hands the focus back to Qt at its ends; losing the focus to another Qt widget takes
// it from our focused control (OnExit runs), and getting it back returns it there.
//
//   auto* View = new zef::ZefWidget;            // installs the Qt host on first use
//   auto* Chart = new zef::TRIrove(&View->Form());
//   View->SetControl(Chart);                    // the chart fills the widget
//   Dock->setWidget(View);
//
// A program may end in any order: returning from main with forms of ours shown (the host
// goes at the start of QApplication's destructor, while Qt's widgets still work),
// QApplication::quit (Qt closes every window, which closes its form, a modal one with
// mrCancel), or the user closing the last window.
#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "controls/forms.h"
#include "host/host.h"

class QEventLoop;
class QObject;
class QTimer;

namespace zef {

class ZefWidget;

class QtHost : public THost {
public:
  // The process's Qt host, made and installed (SetHost) on first use; a QApplication must
  // exist (std::logic_error otherwise). It is removed when the QApplication is destroyed, at
  // the start of its destructor: the windows it made go, the forms they showed are hidden,
  // and the default host is current again.
  static QtHost& Instance();
  ~QtHost() override;
  QtHost(const QtHost&) = delete;
  QtHost& operator=(const QtHost&) = delete;

  // Milliseconds since the host was made.
  uint64_t TickCount() override;
  bool AcceptTimer() override { return true; }
  // Our own loops (a mouse box, a progress loop) wait on Qt's event dispatcher.
  void WaitMessage() override;
  // Lets Qt dispatch its waiting events, except inside the pass the host runs itself.
  bool PollInput() override;
  // Queues one pass of our loop on Qt's loop (several notices before it share the pass).
  void WakeUp() override;
  // Where the form's widget is on the screen.
  TPoint FormScreenOrigin(const TForm& Form) override;

  // Forms shown in a ZefWidget follow its visibility, and a form placed on a control of ours
  // is drawn by that control's form: showing or hiding them does nothing here. Any other form
  // gets a top-level window of its own (a popup for bsNone), standing on the window active at
  // the time (Qt keeps it above that one); closing that window closes the form, and hiding the
  // form removes the window. Hiding a form leaves the windows of other forms standing on it;
  // a Qt window the program deletes takes those standing on it, and their forms are hidden.
  void ShowForm(TForm& Form) override;
  void HideForm(TForm& Form) override;
  // Runs a QEventLoop until the form is hidden or has its modal result; the other windows
  // take no input meanwhile.
  int ShowModal(TForm& Form) override;
  int MessageDlg(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons) override;
  // Writes the message to stderr and shows it in a message box.
  void ShowException(const std::string& Message) override;
  void SurfaceChanged(TForm& Form) override;
  void CursorChanged(TForm& Form, int32_t Cursor) override;
  bool ExecuteDialog(TCommonDialog& Dialog) override;
  TMenuItem* TrackPopupMenu(TPopupMenu& Menu, TPoint ScreenPos) override;
  void Beep() override;
  TSize ScreenSize() override;

  std::string ClipboardText() override;
  void SetClipboardText(const std::string& Text) override;
  bool ClipboardBitmap(TBitmap& Target) override;
  void SetClipboardBitmap(const TBitmap& Source) override;

  // The widget showing Form (its ZefWidget or the host's window for it), or null.
  ZefWidget* WidgetOf(const TForm& Form) const;

private:
  friend class ZefWidget;
  class TLoop;
  struct TModal {
    TForm* Form;
    QEventLoop* Loop;
  };

  QtHost();
  // The installed Qt host, or null (before the first use and after the QApplication ended).
  static QtHost* Existing();
  // Deletes the host; a post routine of the QApplication.
  static void Remove();
  void Attach(TForm& Form, ZefWidget* Widget);
  void Detach(const TForm* Form);
  // Takes the form out of the window the host made for it: the window is hidden and deleted
  // on a later turn of Qt's loop (it may be handling the event that hid the form), or with
  // the host. Windows of other forms standing on it stay, as top-level windows.
  void RetireWindow(const TForm& Form);
  // Runs ProcessMessages, ends the modal loops whose forms are done and arms the timer.
  void Pass();
  void ArmTimer();
  void EndModalLoops();

  QElapsedTimer FClock;
  TLoop* FLoop;  // owned; the timer is its child
  QTimer* FTimer;
  bool FPassQueued = false;
  bool FInPass = false;
  // Set while the host is being deleted: no form gets a new window.
  bool FRemoving = false;
  std::map<const TForm*, ZefWidget*> FWidgets;
  // The windows the host made for forms shown on their own.
  std::map<const TForm*, ZefWidget*> FWindows;
  // Windows whose forms left them, until Qt deletes them.
  std::vector<QPointer<ZefWidget>> FRetired;
  std::vector<TModal> FModal;
};

class ZefWidget : public QWidget {
  Q_OBJECT

public:
  // A widget with a form of its own (owned by the widget, sized with it); put our controls on
  // Form(). Installs the Qt host when it is not installed yet.
  explicit ZefWidget(QWidget* Parent = nullptr);
  // A form given to SetControl leaves the widget hidden; it is not destroyed.
  ~ZefWidget() override;

  // The form shown in the widget: its own, or the form given to SetControl.
  TForm& Form() { return *FForm; }
  // Places Control on the widget's own form, filling it (alClient), and proposes its present
  // size as the widget's size hint. A form (one that exists already, made by the program) is
  // shown instead in place of the widget's own form: it takes the widget's size, visibility
  // and input, and has no window of its own meanwhile (a window it had goes, a parent
  // control it had is left). It leaves the widget, hidden, when another control is set or
  // the widget is destroyed; when the form is destroyed first, the widget shows its own form
  // again.
  void SetControl(TControl* Control);
  QSize sizeHint() const override;

protected:
  bool event(QEvent* E) override;
  void paintEvent(QPaintEvent* E) override;
  // Gives the form the widget's device pixel ratio.
  void FollowPixelRatio();
  void resizeEvent(QResizeEvent* E) override;
  void showEvent(QShowEvent* E) override;
  void hideEvent(QHideEvent* E) override;
  void closeEvent(QCloseEvent* E) override;
  void mousePressEvent(QMouseEvent* E) override;
  void mouseDoubleClickEvent(QMouseEvent* E) override;
  void mouseMoveEvent(QMouseEvent* E) override;
  void mouseReleaseEvent(QMouseEvent* E) override;
  void wheelEvent(QWheelEvent* E) override;
  void enterEvent(QEnterEvent* E) override;
  void leaveEvent(QEvent* E) override;
  void keyPressEvent(QKeyEvent* E) override;
  void keyReleaseEvent(QKeyEvent* E) override;
  // Text composed by an input method (accents, other scripts) is typed as key presses.
  void inputMethodEvent(QInputMethodEvent* E) override;
  void focusInEvent(QFocusEvent* E) override;
  void focusOutEvent(QFocusEvent* E) override;

private:
  friend class QtHost;
  class TFormWatch;
  // The host's top-level window for a form shown on its own (the form is not owned).
  ZefWidget(TForm& AForm, QWidget* Parent, Qt::WindowFlags Flags);
  // Focus, mouse tracking and painting attributes shared by both kinds.
  void Setup();
  // Whether Tab (or Shift+Tab) stays inside our form rather than moving to the next Qt widget.
  bool KeepsTab(bool Forward) const;
  // Whether a key Qt would take as a shortcut goes to our focused control instead.
  bool TakesShortcutKey(const QKeyEvent& K) const;
  void SurfaceChanged();
  // Shows Form (the widget's own form or a form given to SetControl) in place of the form
  // shown so far.
  void Present(TForm& Form);
  // A form given to SetControl leaves the widget: nothing shows it now, so it is hidden; the
  // widget's own form is current again (not yet shown).
  void ReleaseGivenForm();
  // The form given to SetControl is being destroyed: the widget shows its own form again.
  void GivenFormDestroyed();

  std::unique_ptr<TForm> FOwnedForm;
  TForm* FForm;
  // Tells the widget when a form given to SetControl is destroyed.
  std::unique_ptr<TFormWatch> FWatch;
  bool FWindow = false;
  bool FPainting = false;
  QSize FHint;
  // The control that had the focus when the widget lost it to another Qt widget.
  TWinControl* FLastActive = nullptr;
};

} // namespace zef

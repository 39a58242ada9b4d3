/*
 * Implements the zef host on a Qt QApplication, driving zef's message processing from Qt's event
 * loop and bridging forms, dialogs, popup menus, cursors, clipboard and screen size to Qt.
 * Instance lazily creates the one QtHost, registers it with SetHost and schedules its deletion as
 * a Qt post routine. zef work runs in Pass, which a posted custom event (WakeUp) or a single-shot
 * timer armed for zef's next timer triggers. Modal forms run nested QEventLoops that EndModalLoops
 * quits. Forms shown as top-level windows are kept in FWindows, forms attached to existing
 * ZefWidgets in FWidgets, and windows being deleted in FRetired.
 */
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QCursor>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QFileDialog>
#include <QImage>
#include <QMenu>
#include <QMessageBox>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "controls/application.h"
#include "controls/dialogs.h"
#include "controls/menus.h"
#include "controls/screen.h"
#include "graphics/colors.h"
#include "qtimage.h"
#include "zef_qt.h"

namespace zef {

namespace {

// Set by Instance and cleared by the destructor. TLoop::event checks it, so a pass event delivered
// after teardown does nothing.
QtHost* TheHost = nullptr;

// The size is passed explicitly, so the whole std::string is converted, not just up to a first NUL
// byte.
QString ToQt(const std::string& S) { return QString::fromUtf8(S.data(), static_cast<qsizetype>(S.size())); }

std::string FromQt(const QString& S) { return S.toStdString(); }

// Message box captions and icons by type.
const char* DialogCaption(TMsgDlgType Type) {
  // mtCustom, and any value not listed, falls through to an empty caption.
  switch (Type) {
    case mtWarning: return "Warning";
    case mtError: return "Error";
    case mtInformation: return "Information";
    case mtConfirmation: return "Confirm";
    case mtCustom: break;
  }
  return "";
}

QMessageBox::Icon DialogIcon(TMsgDlgType Type) {
  switch (Type) {
    case mtWarning: return QMessageBox::Warning;
    case mtError: return QMessageBox::Critical;
    case mtInformation: return QMessageBox::Information;
    case mtConfirmation: return QMessageBox::Question;
    case mtCustom: break;
  }
  return QMessageBox::NoIcon;
}

// One row ties a zef button flag to the Qt standard button shown for it and the modal result
// returned when it is clicked. MessageDlg scans the table both to add buttons and to map the
// clicked button back.
struct TButtonMap {
  TMsgDlgBtn Button;
  QMessageBox::StandardButton Qt;
  int Result;
};
// Buttons are added in this table's order, whatever order the caller's set implies.
constexpr TButtonMap Buttons[] = {
    {mbYes, QMessageBox::Yes, mrYes},          {mbNo, QMessageBox::No, mrNo},
    {mbOK, QMessageBox::Ok, mrOk},             {mbCancel, QMessageBox::Cancel, mrCancel},
    {mbAbort, QMessageBox::Abort, mrAbort},    {mbRetry, QMessageBox::Retry, mrRetry},
    {mbIgnore, QMessageBox::Ignore, mrIgnore},
};

// May be null when no window of the application is active; the dialogs are then parentless.
QWidget* DialogParent() { return QApplication::activeWindow(); }

bool RunFileDialog(TOpenDialog& Dialog) {
  QFileDialog D(DialogParent(), ToQt(Dialog.Title()), ToQt(Dialog.InitialDir()));
  const TOpenOptions Options = Dialog.Options();
  if (Dialog.IsSaveDialog()) {
    D.setAcceptMode(QFileDialog::AcceptSave);
    D.setFileMode(QFileDialog::AnyFile);
    // Qt asks before overwriting by default, so that prompt is switched off unless
    // ofOverwritePrompt is set.
    if (!Options.Contains(ofOverwritePrompt)) D.setOption(QFileDialog::DontConfirmOverwrite);
  } else {
    D.setFileMode(Options.Contains(ofAllowMultiSelect) ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
  }
  if (Options.Contains(ofForceShowHidden)) D.setFilter(D.filter() | QDir::Hidden);
  QStringList Filters;
  for (const TFileFilter& F : Dialog.Filters()) {
    QStringList Patterns;
    for (const std::string& P : F.Patterns) Patterns << ToQt(P);
    // A filter with description "Text" and patterns *.txt and *.log becomes "Text (*.txt *.log)".
    Filters << ToQt(F.Description) + " (" + Patterns.join(' ') + ")";
  }
  if (!Filters.empty()) {
    D.setNameFilters(Filters);
    // FilterIndex is 1-based: index 1 selects Filters[0], and 0 or an out-of-range index leaves
    // Qt's default selection.
    const int Index = Dialog.FilterIndex() - 1;
    if (Index >= 0 && Index < Filters.size()) D.selectNameFilter(Filters[Index]);
  }
  if (!Dialog.FileName().empty()) D.selectFile(ToQt(Dialog.FileName()));
  if (Dialog.OnShow) Dialog.OnShow(&Dialog);
  // An accepted dialog with no selected file counts as cancelled, so Accept never receives an
  // empty list.
  const bool Confirmed = D.exec() == QDialog::Accepted && !D.selectedFiles().empty();
  if (Confirmed) {
    std::vector<std::string> Names;
    for (const QString& Name : D.selectedFiles()) Names.push_back(FromQt(Name));
    // The chosen filter string is looked up in the same list to store it back as a 1-based index.
    const auto Chosen = Filters.indexOf(D.selectedNameFilter());
    if (Chosen >= 0) Dialog.SetFilterIndex(static_cast<int>(Chosen) + 1);
    Dialog.Accept(Names);
  }
  // OnClose fires whether or not the dialog was confirmed.
  if (Dialog.OnClose) Dialog.OnClose(&Dialog);
  return Confirmed;
}

QColor ToQColor(TColor Color) {
  const TColor C = ColorToRGB(Color);
  // The low byte of the resolved colour is red, so 0x0000FF becomes QColor(255, 0, 0).
  return QColor(static_cast<int>(C & 0xFF), static_cast<int>((C >> 8) & 0xFF), static_cast<int>((C >> 16) & 0xFF));
}

bool RunColorDialog(TColorDialog& Dialog) {
  const std::vector<TColor>& Custom = Dialog.CustomColors();
  // Only as many colours as Qt has custom slots are copied, and they go into Qt's application-wide
  // custom colour table.
  for (std::size_t I = 0; I < Custom.size() && static_cast<int>(I) < QColorDialog::customCount(); ++I)
    QColorDialog::setCustomColor(static_cast<int>(I), ToQColor(Custom[I]));
  QColorDialog D(ToQColor(Dialog.Color()), DialogParent());
  D.setWindowTitle(ToQt(Dialog.Title()));
  if (Dialog.OnShow) Dialog.OnShow(&Dialog);
  const bool Confirmed = D.exec() == QDialog::Accepted;
  if (Confirmed) {
    const QColor C = D.selectedColor();
    // Packs the choice back with red in the low byte, so pure blue becomes 0xFF0000.
    Dialog.SetColor(static_cast<TColor>(C.red() | (C.green() << 8) | (C.blue() << 16)));
  }
  if (Dialog.OnClose) Dialog.OnClose(&Dialog);
  return Confirmed;
}

// Builds Menu from the visible items under Parent; Chosen maps each action to its leaf item.
void FillMenu(QMenu& Menu, TMenuItem& Parent, std::map<QAction*, TMenuItem*>& Chosen) {
  // Hidden items are skipped with their whole subtree. Only leaf items are entered in Chosen, so a
  // submenu title can never be returned as a choice.
  for (int I = 0; I < Parent.Count(); ++I) {
    TMenuItem* Item = Parent.Items(I);
    if (!Item->Visible()) continue;
    if (Item->IsLine()) {
      Menu.addSeparator();
    } else if (Item->Count() > 0) {
      QMenu* Sub = Menu.addMenu(ToQt(Item->Caption()));
      Sub->setEnabled(Item->Enabled());
      FillMenu(*Sub, *Item, Chosen);
    } else {
      QAction* A = Menu.addAction(ToQt(Item->Caption()));
      A->setEnabled(Item->Enabled());
      // An action is made checkable only when its item is checked, so unchecked items show no
      // check box.
      if (Item->Checked()) {
        A->setCheckable(true);
        A->setChecked(true);
      }
      Chosen[A] = Item;
    }
  }
}

// A Qt cursor for a TCursor number: a picture of the screen's cursor table, else the nearest
// shape.
QCursor QtCursor(int32_t Cursor) {
  // A non-empty picture in the screen's cursor table takes precedence over any standard shape for
  // the same number.
  if (const TCursorImage* Image = Screen().CursorImage(Cursor); Image && !Image->Image.Empty()) {
    const TBitmap& B = Image->Image;
    QImage Picture(B.Width(), B.Height(), QImage::Format_ARGB32);
    // The top byte is masked on both sides, so transparency matches on RGB alone.
    const uint32_t Transparent = ColorToRGB(Image->TransparentColor) & 0xFFFFFF;
    for (int Y = 0; Y < B.Height(); ++Y) {
      const uint32_t* Line = B.ScanLine(Y);
      auto* Target = reinterpret_cast<QRgb*>(Picture.scanLine(Y));
      for (int X = 0; X < B.Width(); ++X) {
        const uint32_t P = Line[X] & 0xFFFFFF;
        // Pixels matching the transparent colour become fully transparent (0). The rest become
        // opaque, with red taken from the low byte.
        Target[X] = P == Transparent ? 0 : qRgb(static_cast<int>(P & 0xFF), static_cast<int>((P >> 8) & 0xFF),
                                                static_cast<int>((P >> 16) & 0xFF));
      }
    }
    return QCursor(QPixmap::fromImage(Picture), Image->HotSpot.X, Image->HotSpot.Y);
  }
  // Numbers without a picture or a listed case fall back to the arrow.
  switch (Cursor) {
    case crNone: return Qt::BlankCursor;
    case crCross: return Qt::CrossCursor;
    case crIBeam: return Qt::IBeamCursor;
    case crSizeNESW: return Qt::SizeBDiagCursor;
    case crSizeNS: return Qt::SizeVerCursor;
    case crVSplit: return Qt::SplitVCursor;
    case crSizeNWSE: return Qt::SizeFDiagCursor;
    case crSizeWE: return Qt::SizeHorCursor;
    case crHSplit: return Qt::SplitHCursor;
    case crUpArrow: return Qt::UpArrowCursor;
    case crHourGlass: return Qt::WaitCursor;
    case crAppStart: return Qt::BusyCursor;
    case crNo: case crNoDrop: return Qt::ForbiddenCursor;
    case crHandPoint: return Qt::PointingHandCursor;
    case crHelp: return Qt::WhatsThisCursor;
    case crDrag: case crMultiDrag: return Qt::DragMoveCursor;
    case crSizeAll: return Qt::SizeAllCursor;
    default: return Qt::ArrowCursor;
  }
}

} // namespace

// The host's QObject on Qt's loop: it receives the queued passes.
class QtHost::TLoop : public QObject {
public:
  static QEvent::Type PassEvent() {
    // The static local registers the type once, so every call returns the same event type.
    static const auto Type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return Type;
  }
  bool event(QEvent* E) override {
    // Events other than the pass event keep QObject's normal handling.
    if (E->type() != PassEvent()) return QObject::event(E);
    if (TheHost) TheHost->Pass();
    return true;
  }
};

QtHost& QtHost::Instance() {
  if (!TheHost) {
    // A QCoreApplication or QGuiApplication is rejected, because the host creates widgets and
    // dialogs.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
      throw std::logic_error("zef::QtHost needs a QApplication");
    TheHost = new QtHost;
    SetHost(TheHost);
    // QApplication's destructor runs its post routines first, while its widgets still work;
    // the children of the QApplication are deleted only after Qt has torn its widgets down.
    qAddPostRoutine(&QtHost::Remove);
  }
  return *TheHost;
}

QtHost* QtHost::Existing() { return TheHost; }

// The destructor resets TheHost, so a later Instance call would build a fresh host.
void QtHost::Remove() { delete TheHost; }

// The timer is a child of FLoop, so deleting FLoop in the destructor also deletes the timer.
QtHost::QtHost() : FLoop(new TLoop), FTimer(new QTimer(FLoop)) {
  FClock.start();
  FTimer->setSingleShot(true);
  FTimer->setTimerType(Qt::PreciseTimer);
  QObject::connect(FTimer, &QTimer::timeout, FLoop, [this] { Pass(); });
}

QtHost::~QtHost() {
  // While set, ShowForm refuses to create windows, so forms shown from Hide handlers during
  // teardown get none.
  FRemoving = true;
  // The forms shown in windows of ours are hidden (no window shows them any more) and their
  // windows go; forms in ZefWidgets stay with their widgets.
  while (!FWindows.empty()) {
    // RetireWindow erases this entry before Hide runs, so each iteration shrinks FWindows.
    auto* Form = const_cast<TForm*>(FWindows.begin()->first);
    RetireWindow(*Form);
    Application().Guarded(Form, [Form] { Form->Hide(); });
  }
  // A window deleted with its Qt parent before its turn is null here.
  for (const QPointer<ZefWidget>& W : FRetired) delete W.data();
  FRetired.clear();
  FWidgets.clear();
  // Unregisters only if this object is still the registered host.
  if (&Host() == this) SetHost(nullptr);
  TheHost = nullptr;
  delete FLoop;
}

// Time since the constructor started FClock.
uint64_t QtHost::TickCount() { return static_cast<uint64_t>(FClock.elapsed()); }

void QtHost::WaitMessage() {
  // Arming first bounds the blocking wait by zef's next timer.
  ArmTimer();
  if (QAbstractEventDispatcher* D = QAbstractEventDispatcher::instance()) D->processEvents(QEventLoop::WaitForMoreEvents);
}

bool QtHost::PollInput() {
  // Only the first poll inside a pass is skipped; the flag is cleared here, so later polls in the
  // same pass process events.
  if (FInPass) {
    // The pass runs from Qt's own dispatch: Qt's waiting events follow it anyway.
    FInPass = false;
    return false;
  }
  QAbstractEventDispatcher* D = QAbstractEventDispatcher::instance();
  // Returns false when there is no dispatcher, otherwise whatever processEvents reports.
  return D && D->processEvents(QEventLoop::AllEvents);
}

void QtHost::WakeUp() {
  // Repeated wake-ups collapse into one posted event until Pass clears FPassQueued.
  if (FPassQueued || !FLoop) return;
  FPassQueued = true;
  QCoreApplication::postEvent(FLoop, new QEvent(TLoop::PassEvent()));
}

void QtHost::Pass() {
  // Cleared before processing, so a WakeUp made during ProcessMessages queues another pass.
  FPassQueued = false;
  FInPass = true;
  Application().ProcessMessages();
  FInPass = false;
  // After zef's messages run, modal loops whose forms closed are quit, then the timer is re-armed
  // for the new next due time.
  EndModalLoops();
  ArmTimer();
}

void QtHost::ArmTimer() {
  uint64_t Due = 0;
  // With no zef timer pending, the timer is stopped so no idle pass fires.
  if (!Application().NextTimerDue(Due)) {
    FTimer->stop();
    return;
  }
  const uint64_t Now = TickCount();
  // With Due 1500 and Now 1200 the timer fires in 300 ms. An overdue timer gets 0, and the wait is
  // clamped because start takes an int.
  FTimer->start(static_cast<int>(Due > Now ? std::min<uint64_t>(Due - Now, INT32_MAX) : 0));
}

void QtHost::EndModalLoops() {
  // A loop ends when its form is hidden, has a modal result, or the application is terminating.
  for (const TModal& M : FModal)
    if (!M.Form->Visible() || M.Form->ModalResult() != mrNone || Application().Terminated()) M.Loop->quit();
}

TPoint QtHost::FormScreenOrigin(const TForm& Form) {
  // A form with a widget reports the widget's global position; otherwise it reports its own Left
  // and Top.
  if (const ZefWidget* W = WidgetOf(Form)) {
    const QPoint P = W->mapToGlobal(QPoint(0, 0));
    return {P.x(), P.y()};
  }
  return {Form.Left(), Form.Top()};
}

ZefWidget* QtHost::WidgetOf(const TForm& Form) const {
  // Embedded widgets are looked up before top-level windows.
  if (const auto It = FWidgets.find(&Form); It != FWidgets.end()) return It->second;
  if (const auto It = FWindows.find(&Form); It != FWindows.end()) return It->second;
  return nullptr;
}

void QtHost::Attach(TForm& Form, ZefWidget* Widget) { FWidgets[&Form] = Widget; }

void QtHost::Detach(const TForm* Form) { FWidgets.erase(Form); }

void QtHost::RetireWindow(const TForm& Form) {
  const auto It = FWindows.find(&Form);
  if (It == FWindows.end()) return;
  ZefWidget* W = It->second;
  FWindows.erase(It);
  // The widget drops its form pointer, so it no longer reaches a form that is going away.
  W->FForm = nullptr;
  // Qt would delete the windows of other forms made while this one was active with it.
  for (QObject* Child : W->children())
    if (auto* Other = qobject_cast<ZefWidget*>(Child); Other && Other->FWindow && Other->FForm) {
      const bool Shown = Other->isVisible();
      Other->setParent(nullptr, Other->windowFlags());
      if (Shown) Other->show();
    }
  W->hide();
  // Deferred deletion, as this may run inside one of the widget's own event handlers.
  W->deleteLater();
  // Entries whose widgets Qt already deleted are pruned; the rest stay so the destructor can
  // delete those still pending.
  std::erase_if(FRetired, [](const QPointer<ZefWidget>& P) { return P.isNull(); });
  FRetired.emplace_back(W);
}

void QtHost::ShowForm(TForm& Form) {
  // Ignores forms with a parent control, forms already owning a widget, and any request during
  // teardown.
  if (FRemoving || Form.Parent() || FWidgets.contains(&Form) || FWindows.contains(&Form)) return;
  Qt::WindowFlags Flags = Qt::Window;
  switch (Form.BorderStyle()) {
    // A borderless form becomes a frameless popup.
    case bsNone: Flags = Qt::Popup | Qt::FramelessWindowHint; break;
    case bsDialog: Flags = Qt::Dialog; break;
    case bsSingle: Flags = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint; break;
    case bsSizeable: break;
  }
  QWidget* Parent = QApplication::activeWindow();
  auto* W = new ZefWidget(Form, Parent, Flags);
  FWindows[&Form] = W;
  W->setWindowTitle(ToQt(Form.Caption()));
  // Sizes are clamped to at least 1×1; every style except bsSizeable is then fixed at that size.
  W->resize(std::max(1, Form.Width()), std::max(1, Form.Height()));
  if (Form.BorderStyle() != bsSizeable) W->setFixedSize(W->size());
  // A 0,0 position counts as unset: the window is centred on the active window. With parent centre
  // (500, 400) and size 200×100 it moves to (400, 350).
  if (Form.Left() != 0 || Form.Top() != 0)
    W->move(Form.Left(), Form.Top());
  else if (Parent)
    W->move(Parent->geometry().center() - QPoint(W->width() / 2, W->height() / 2));
  if (Form.Modal()) W->setWindowModality(Qt::ApplicationModal);
  W->show();
  // Modal forms and popups take activation and focus at once.
  if (Form.Modal() || Form.BorderStyle() == bsNone) {
    W->activateWindow();
    W->setFocus(Qt::PopupFocusReason);
  }
}

void QtHost::HideForm(TForm& Form) {
  RetireWindow(Form);
  // A form hidden while modal has its loop quit here, rather than waiting for the next pass.
  EndModalLoops();
}

int QtHost::ShowModal(TForm& Form) {
  QEventLoop Loop;
  // The loop lives on this stack frame; FModal lets EndModalLoops reach it.
  FModal.push_back({&Form, &Loop});
  // A form already closed, or an application already terminating, returns without entering the
  // loop.
  if (Form.Visible() && Form.ModalResult() == mrNone && !Application().Terminated()) {
    ArmTimer();
    Loop.exec(QEventLoop::DialogExec);
  }
  FModal.pop_back();
  // With no result set the call returns mrCancel.
  return Form.ModalResult() != mrNone ? Form.ModalResult() : mrCancel;
}

int QtHost::MessageDlg(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons ButtonSet) {
  QMessageBox Box(DialogIcon(DlgType), DialogCaption(DlgType), ToQt(Msg), QMessageBox::NoButton, DialogParent());
  for (const TButtonMap& B : Buttons)
    if (ButtonSet.Contains(B.Button)) Box.addButton(B.Qt);
  // An empty button set still shows OK so the box can be dismissed.
  if (ButtonSet.Empty()) Box.addButton(QMessageBox::Ok);
  const int Chosen = Box.exec();
  // exec returns the clicked standard button. Anything not in the table, such as a box closed
  // without a button, maps to mrCancel.
  for (const TButtonMap& B : Buttons)
    if (Chosen == B.Qt) return B.Result;
  return mrCancel;
}

void QtHost::ShowException(const std::string& Message) {
  // The message is also written to stderr, so it is kept even if the box cannot be seen.
  std::fprintf(stderr, "%s\n", Message.c_str());
  MessageDlg(Message, mtError, {mbOK});
}

void QtHost::SurfaceChanged(TForm& Form) {
  if (ZefWidget* W = WidgetOf(Form)) W->SurfaceChanged();
}

void QtHost::CursorChanged(TForm& Form, int32_t Cursor) {
  ZefWidget* W = WidgetOf(Form);
  // Forms without a widget ignore cursor changes.
  if (!W) return;
  W->setCursor(QtCursor(Cursor));
}

bool QtHost::ExecuteDialog(TCommonDialog& Dialog) {
  if (auto* File = dynamic_cast<TOpenDialog*>(&Dialog)) return RunFileDialog(*File);
  if (auto* Color = dynamic_cast<TColorDialog*>(&Dialog)) return RunColorDialog(*Color);
  // Only file and colour dialogs are supported; any other dialog reports not executed.
  return false;
}

TMenuItem* QtHost::TrackPopupMenu(TPopupMenu& Menu, TPoint ScreenPos) {
  QMenu M;
  std::map<QAction*, TMenuItem*> Chosen;
  FillMenu(M, Menu.Items(), Chosen);
  // An empty menu is never shown and yields null.
  if (M.isEmpty()) return nullptr;
  const auto It = Chosen.find(M.exec(QPoint(ScreenPos.X, ScreenPos.Y)));
  // A dismissed menu yields a null action, which is not in Chosen, so null is returned.
  return It == Chosen.end() ? nullptr : It->second;
}

void QtHost::Beep() { QApplication::beep(); }

TSize QtHost::ScreenSize() {
  const QScreen* S = QGuiApplication::primaryScreen();
  // Without a primary screen a 1024×768 size is reported.
  if (!S) return {1024, 768};
  return {S->size().width(), S->size().height()};
}

std::string QtHost::ClipboardText() { return FromQt(QGuiApplication::clipboard()->text()); }

void QtHost::SetClipboardText(const std::string& Text) { QGuiApplication::clipboard()->setText(ToQt(Text)); }

bool QtHost::ClipboardBitmap(TBitmap& Target) {
  const QImage Image = QGuiApplication::clipboard()->image();
  if (Image.isNull()) return false;
  // Bytes R, G, B, X are $XXBBGGRR on a little-endian machine; the surface keeps 0 on top.
  const QImage Rgb = Image.convertToFormat(QImage::Format_RGB32);
  Target.SetSize(Rgb.width(), Rgb.height());
  for (int Y = 0; Y < Rgb.height(); ++Y) {
    const auto* Source = reinterpret_cast<const QRgb*>(Rgb.constScanLine(Y));
    uint32_t* Line = Target.ScanLine(Y);
    // Red goes to the low byte and the top byte stays zero, matching the TColor layout used
    // elsewhere in this file.
    for (int X = 0; X < Rgb.width(); ++X)
      Line[X] = static_cast<uint32_t>(qRed(Source[X])) | (static_cast<uint32_t>(qGreen(Source[X])) << 8) |
                (static_cast<uint32_t>(qBlue(Source[X])) << 16);
  }
  return true;
}

// The conversion to QImage is done by ToQImage.
void QtHost::SetClipboardBitmap(const TBitmap& Source) { QGuiApplication::clipboard()->setImage(ToQImage(Source)); }

} // namespace zef

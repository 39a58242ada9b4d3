#include <QCloseEvent>
#include <QEnterEvent>
#include <QFocusEvent>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <bit>
#include <cmath>

#include "controls/application.h"
#include "qtimage.h"
#include "zef_qt.h"

namespace zef {

namespace {

// Virtual-key codes by Qt's key (keypad keys by the keypad modifier); 0 when none fits.
uint16_t VirtualKey(const QKeyEvent& E) {
  const int K = E.key();
  const bool Keypad = E.modifiers() & Qt::KeypadModifier;
  if (Keypad) {
    if (K >= Qt::Key_0 && K <= Qt::Key_9) return static_cast<uint16_t>(VK_NUMPAD0 + (K - Qt::Key_0));
    switch (K) {
      case Qt::Key_Asterisk: return VK_MULTIPLY;
      case Qt::Key_Plus: return VK_ADD;
      case Qt::Key_Minus: return VK_SUBTRACT;
      case Qt::Key_Period: case Qt::Key_Comma: return VK_DECIMAL;
      case Qt::Key_Slash: return VK_DIVIDE;
      default: break;
    }
  }
  if ((K >= Qt::Key_A && K <= Qt::Key_Z) || (K >= Qt::Key_0 && K <= Qt::Key_9)) return static_cast<uint16_t>(K);
  if (K >= Qt::Key_F1 && K <= Qt::Key_F12) return static_cast<uint16_t>(VK_F1 + (K - Qt::Key_F1));
  switch (K) {
    case Qt::Key_Return: case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab: case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    // Punctuation by the US layout's key, shifted or not.
    case Qt::Key_Semicolon: case Qt::Key_Colon: return VK_OEM_1;
    case Qt::Key_Equal: case Qt::Key_Plus: return VK_OEM_PLUS;
    case Qt::Key_Comma: case Qt::Key_Less: return VK_OEM_COMMA;
    case Qt::Key_Minus: case Qt::Key_Underscore: return VK_OEM_MINUS;
    case Qt::Key_Period: case Qt::Key_Greater: return VK_OEM_PERIOD;
    case Qt::Key_Slash: case Qt::Key_Question: return VK_OEM_2;
    case Qt::Key_QuoteLeft: case Qt::Key_AsciiTilde: return VK_OEM_3;
    case Qt::Key_BracketLeft: case Qt::Key_BraceLeft: return VK_OEM_4;
    case Qt::Key_Backslash: case Qt::Key_Bar: return VK_OEM_5;
    case Qt::Key_BracketRight: case Qt::Key_BraceRight: return VK_OEM_6;
    case Qt::Key_Apostrophe: case Qt::Key_QuoteDbl: return VK_OEM_7;
    default: return 0;
  }
}

TShiftState ModifierShift(Qt::KeyboardModifiers M) {
  TShiftState S;
  if (M & Qt::ShiftModifier) S.Include(ssShift);
  if (M & Qt::ControlModifier) S.Include(ssCtrl);
  if (M & Qt::AltModifier) S.Include(ssAlt);
  return S;
}

bool MouseButton(Qt::MouseButton Qt, TMouseButton& Button) {
  switch (Qt) {
    case Qt::LeftButton: Button = mbLeft; return true;
    case Qt::RightButton: Button = mbRight; return true;
    case Qt::MiddleButton: Button = mbMiddle; return true;
    default: return false;
  }
}

// The client pixel under a Qt position (logical pixels).
TPoint Pixel(const QPointF& P) {
  return {static_cast<int32_t>(std::floor(P.x())), static_cast<int32_t>(std::floor(P.y()))};
}

// The focusable Tab stops of the form in Tab order.
std::vector<TWinControl*> TabStops(const TForm& Form) {
  std::vector<TWinControl*> Stops = Form.TabOrderList();
  std::erase_if(Stops, [](TWinControl* W) { return !W->CanFocus() || !W->TabStop(); });
  return Stops;
}

} // namespace

// Calls the widget back when the form given to SetControl is destroyed (from the form's
// TComponent destructor: nothing of the form may be used then but its address).
class ZefWidget::TFormWatch : public TComponent {
public:
  explicit TFormWatch(ZefWidget& AWidget) : TComponent(nullptr), FWidget(AWidget) {}

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FWidget.FForm) FWidget.GivenFormDestroyed();
  }

private:
  ZefWidget& FWidget;
};

ZefWidget::ZefWidget(QWidget* Parent)
    : QWidget(Parent), FOwnedForm(std::make_unique<TForm>(nullptr)), FForm(FOwnedForm.get()),
      FWatch(std::make_unique<TFormWatch>(*this)) {
  FForm->SetBorderStyle(bsNone);
  Setup();
  QtHost::Instance().Attach(*FForm, this);
}

ZefWidget::ZefWidget(TForm& AForm, QWidget* Parent, Qt::WindowFlags Flags)
    : QWidget(Parent, Flags), FForm(&AForm), FWindow(true) {
  Setup();
}

void ZefWidget::Setup() {
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  // The surface covers the whole widget.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_InputMethodEnabled);
}

ZefWidget::~ZefWidget() {
  QtHost* Host = QtHost::Existing();
  if (FOwnedForm) {
    ReleaseGivenForm();
    if (Host) Host->Detach(FOwnedForm.get());
    FOwnedForm.reset();
  } else if (Host && FForm && Host->WidgetOf(*FForm) == this) {
    // A host window deleted with its Qt parent, or by the program: no window shows the form
    // any more, so it is hidden (a modal one ends with mrCancel).
    Host->FWindows.erase(FForm);
    TForm* Form = FForm;
    FForm = nullptr;
    Application().Guarded(Form, [Form] { Form->Hide(); });
  }
}

void ZefWidget::SetControl(TControl* Control) {
  if (!FForm || !Control) return;
  auto* Form = dynamic_cast<TForm*>(Control);
  // The host's window shows its own form only.
  if (FWindow && Form) return;
  FHint = QSize(Control->Width(), Control->Height());
  if (!FWindow) Present(Form ? *Form : *FOwnedForm);
  if (!Form) {
    Control->SetParent(FForm);
    Control->SetAlign(alClient);
  }
  updateGeometry();
}

void ZefWidget::ReleaseGivenForm() {
  if (!FOwnedForm || FForm == FOwnedForm.get()) return;
  TForm* Given = FForm;
  FForm = FOwnedForm.get();
  FLastActive = nullptr;
  FWatch->RemoveFreeNotification(Given);
  if (QtHost* Host = QtHost::Existing()) Host->Detach(Given);
  Application().Guarded(Given, [Given] { Given->Hide(); });
}

void ZefWidget::Present(TForm& Form) {
  if (&Form == FForm) return;
  ReleaseGivenForm();
  if (&Form != FOwnedForm.get()) {
    QtHost& Host = QtHost::Instance();
    // The widget's own form stays attached to the widget, hidden, so that nothing shows it
    // in a window of its own.
    Application().Guarded(FForm, [this] { FForm->Hide(); });
    if (ZefWidget* Other = Host.WidgetOf(Form); Other && !Other->FWindow) Other->Present(*Other->FOwnedForm);
    Host.RetireWindow(Form);
    Form.SetParent(nullptr);
    Host.Attach(Form, this);
    FWatch->FreeNotification(&Form);
    FForm = &Form;
    FLastActive = nullptr;
  }
  FForm->SetBounds(FForm->Left(), FForm->Top(), width(), height());
  if (isVisible()) FForm->Show();
  FForm->Invalidate();
  update();
}

void ZefWidget::GivenFormDestroyed() {
  if (QtHost* Host = QtHost::Existing()) Host->Detach(FForm);
  FForm = FOwnedForm.get();
  FLastActive = nullptr;
  FForm->SetBounds(FForm->Left(), FForm->Top(), width(), height());
  if (isVisible()) Application().Guarded(FForm, [this] { FForm->Show(); });
  FForm->Invalidate();
  update();
}

QSize ZefWidget::sizeHint() const {
  if (FHint.isValid() && !FHint.isEmpty()) return FHint;
  return FForm ? QSize(FForm->Width(), FForm->Height()) : QWidget::sizeHint();
}

void ZefWidget::SurfaceChanged() {
  if (FWindow && FForm && windowTitle() != QString::fromStdString(FForm->Caption()))
    setWindowTitle(QString::fromStdString(FForm->Caption()));
  if (!FPainting) update();
}

// ---- Painting and size ----

void ZefWidget::paintEvent(QPaintEvent*) {
  QPainter P(this);
  if (!FForm) return;
  // The form is drawn at the resolution of the screen the widget is on now.
  FollowPixelRatio();
  // What is invalid is painted first, so that Qt's own repaints show the present state.
  if (FForm->Visible() && (FForm->InvalidRect().Width() > 0 || FForm->SurfaceDrawnPending())) {
    FPainting = true;
    Application().Guarded(FForm, [this] { FForm->UpdateSurface(); });
    FPainting = false;
  }
  const TBitmap& S = FForm->Surface();
  if (S.Empty()) {
    P.fillRect(rect(), palette().window());
    return;
  }
  // The surface's pixels go to the screen's pixels one to one when their ratios agree.
  if constexpr (std::endian::native == std::endian::little) {
    // $00BBGGRR in memory is R, G, B, X: the surface is wrapped, not copied.
    QImage Image(reinterpret_cast<const uchar*>(S.Bits()), S.Width(), S.Height(), S.Width() * 4,
                 QImage::Format_RGBX8888);
    Image.setDevicePixelRatio(S.PixelRatio());
    P.drawImage(QPointF(0, 0), Image);
  } else {
    P.drawImage(QPointF(0, 0), ToQImage(S));
  }
  // A hidden form keeps an older, smaller surface: the rest shows the window colour.
  const QColor Back = palette().window().color();
  const qreal SW = S.Width() / S.PixelRatio(), SH = S.Height() / S.PixelRatio();
  if (SW < width()) P.fillRect(QRectF(SW, 0, width() - SW, height()), Back);
  if (SH < height()) P.fillRect(QRectF(0, SH, std::min<qreal>(SW, width()), height() - SH), Back);
}

void ZefWidget::FollowPixelRatio() {
  if (!FForm) return;
  const double Ratio = std::clamp<double>(devicePixelRatioF(), kMinPixelRatio, kMaxPixelRatio);
  if (Ratio != FForm->PixelRatio()) FForm->SetPixelRatio(Ratio);
}

void ZefWidget::resizeEvent(QResizeEvent*) {
  if (FForm) FForm->SetBounds(FForm->Left(), FForm->Top(), width(), height());
}

void ZefWidget::showEvent(QShowEvent*) {
  if (FForm && !FWindow) FForm->Show();
}

void ZefWidget::hideEvent(QHideEvent*) {
  if (FForm && !FWindow) FForm->Hide();
}

void ZefWidget::closeEvent(QCloseEvent* E) {
  if (!FWindow || !FForm) {
    QWidget::closeEvent(E);
    return;
  }
  // The form closes (a modal one with mrCancel): hiding it takes it out of this window, and
  // Qt goes on closing the window (the last window closed ends the application's loop).
  TForm* Form = FForm;
  Application().Guarded(Form, [Form] { Form->Close(); });
  E->setAccepted(FForm == nullptr);
}

// ---- Mouse ----

void ZefWidget::mousePressEvent(QMouseEvent* E) {
  TMouseButton Button;
  if (!FForm || !MouseButton(E->button(), Button)) return;
  const TPoint P = Pixel(E->position());
  FForm->DispatchMouseDown(Button, ModifierShift(E->modifiers()), P.X, P.Y);
}

void ZefWidget::mouseDoubleClickEvent(QMouseEvent* E) {
  TMouseButton Button;
  if (!FForm || !MouseButton(E->button(), Button)) return;
  TShiftState Shift = ModifierShift(E->modifiers());
  if (Button == mbLeft) Shift.Include(ssDouble);
  const TPoint P = Pixel(E->position());
  FForm->DispatchMouseDown(Button, Shift, P.X, P.Y);
}

void ZefWidget::mouseMoveEvent(QMouseEvent* E) {
  if (!FForm) return;
  const TPoint P = Pixel(E->position());
  FForm->DispatchMouseMove(ModifierShift(E->modifiers()), P.X, P.Y);
}

void ZefWidget::mouseReleaseEvent(QMouseEvent* E) {
  TMouseButton Button;
  if (!FForm || !MouseButton(E->button(), Button)) return;
  const TPoint P = Pixel(E->position());
  FForm->DispatchMouseUp(Button, ModifierShift(E->modifiers()), P.X, P.Y);
}

void ZefWidget::wheelEvent(QWheelEvent* E) {
  // 120 per notch, as Qt counts; positive away from the user. A turn our controls leave is
  // ignored, so that Qt offers it to the parents, as with its own widgets.
  const int Delta = E->angleDelta().y();
  bool Handled = false;
  if (FForm && Delta != 0) {
    const TPoint P = Pixel(E->position());
    Handled = FForm->DispatchMouseWheel(ModifierShift(E->modifiers()), Delta, P.X, P.Y);
  }
  E->setAccepted(Handled);
}

void ZefWidget::enterEvent(QEnterEvent* E) {
  if (!FForm) return;
  const TPoint P = Pixel(E->position());
  FForm->DispatchMouseMove(ModifierShift(E->modifiers()), P.X, P.Y);
}

void ZefWidget::leaveEvent(QEvent*) {
  if (FForm) FForm->DispatchMouseExit();
}

// ---- Keys and focus ----

bool ZefWidget::KeepsTab(bool Forward) const {
  TWinControl* Active = FForm->ActiveControl();
  if (Active && (Active->Perform(WM_GETDLGCODE) & DLGC_WANTTAB)) return true;
  const std::vector<TWinControl*> Stops = TabStops(*FForm);
  if (Stops.empty()) return false;
  const auto It = std::find(Stops.begin(), Stops.end(), Active);
  if (It == Stops.end()) return true;
  return Forward ? Active != Stops.back() : Active != Stops.front();
}

// Whether a key Qt is about to take as a shortcut belongs to our focused control instead: a
// control that types text (an edit box, a grid's cell editor) keeps the editing keys (copy,
// cut, paste, undo, redo, select all, delete, moving the cursor) and keys that type text, as
// Qt's own line edit does; application shortcuts on other keys still work.
bool ZefWidget::TakesShortcutKey(const QKeyEvent& K) const {
  TWinControl* Active = FForm ? FForm->ActiveControl() : nullptr;
  if (!Active || !(Active->Perform(WM_GETDLGCODE) & (DLGC_WANTCHARS | DLGC_WANTALLKEYS)))
    return false;
  for (const QKeySequence::StandardKey Editing :
       {QKeySequence::Copy, QKeySequence::Cut, QKeySequence::Paste, QKeySequence::Undo,
        QKeySequence::Redo, QKeySequence::SelectAll, QKeySequence::Delete,
        QKeySequence::MoveToStartOfLine, QKeySequence::MoveToEndOfLine,
        QKeySequence::MoveToNextWord, QKeySequence::MoveToPreviousWord,
        QKeySequence::SelectStartOfLine, QKeySequence::SelectEndOfLine})
    if (K.matches(Editing)) return true;
  const Qt::KeyboardModifiers Mods = K.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
  if (Mods != Qt::NoModifier) return false;
  if (K.key() == Qt::Key_Backspace || K.key() == Qt::Key_Delete || K.key() == Qt::Key_Home ||
      K.key() == Qt::Key_End || K.key() == Qt::Key_Left || K.key() == Qt::Key_Right)
    return true;
  const QString Text = K.text();
  return !Text.isEmpty() && Text.at(0).isPrint();
}

bool ZefWidget::event(QEvent* E) {
  // Moved to a screen of another pixel ratio: the whole form is drawn again at that one.
  if (E->type() == QEvent::ScreenChangeInternal
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
      || E->type() == QEvent::DevicePixelRatioChange
#endif
  ) {
    FollowPixelRatio();
    update();
  }
  if (FForm && E->type() == QEvent::ShortcutOverride &&
      TakesShortcutKey(*static_cast<QKeyEvent*>(E))) {
    E->accept();
    return true;
  }
  // Tab goes to our form while it has a control to move to (or a control that takes Tab),
  // and to Qt's focus chain at the ends of our tab order.
  if (FForm && E->type() == QEvent::KeyPress) {
    auto* K = static_cast<QKeyEvent*>(E);
    const bool Tab = K->key() == Qt::Key_Tab || K->key() == Qt::Key_Backtab;
    if (Tab && !(K->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
      const bool Forward = K->key() == Qt::Key_Tab && !(K->modifiers() & Qt::ShiftModifier);
      if (!KeepsTab(Forward)) return QWidget::event(E);
      keyPressEvent(K);
      return true;
    }
  }
  return QWidget::event(E);
}

void ZefWidget::keyPressEvent(QKeyEvent* E) {
  if (!FForm) return;
  const uint16_t Key = VirtualKey(*E);
  TShiftState Shift = ModifierShift(E->modifiers());
  if (E->key() == Qt::Key_Backtab) Shift.Include(ssShift);
  if (Key) FForm->DispatchKeyDown(Key, Shift);
  // Keys that make no text still type a control character, as on every desktop.
  if (Key == VK_RETURN || Key == VK_BACK || Key == VK_TAB || Key == VK_ESCAPE) {
    if (FForm) FForm->DispatchKeyPress(static_cast<char32_t>(Key));
  } else if (Shift.Contains(ssCtrl) && !Shift.Contains(ssAlt) && Key >= 'A' && Key <= 'Z') {
    if (FForm) FForm->DispatchKeyPress(static_cast<char32_t>(Key - 'A' + 1));
  } else {
    for (const char32_t Ch : E->text().toUcs4())
      if (Ch >= 0x20 && Ch != 0x7F && FForm) FForm->DispatchKeyPress(Ch);
  }
  E->accept();
}

void ZefWidget::keyReleaseEvent(QKeyEvent* E) {
  // Held keys repeat as key-downs only.
  if (!FForm || E->isAutoRepeat()) return;
  const uint16_t Key = VirtualKey(*E);
  if (Key) FForm->DispatchKeyUp(Key, ModifierShift(E->modifiers()));
  E->accept();
}

void ZefWidget::inputMethodEvent(QInputMethodEvent* E) {
  if (FForm)
    for (const char32_t Ch : E->commitString().toUcs4())
      if (FForm) FForm->DispatchKeyPress(Ch);
  E->accept();
}

void ZefWidget::focusInEvent(QFocusEvent* E) {
  QWidget::focusInEvent(E);
  if (!FForm) return;
  switch (E->reason()) {
    case Qt::TabFocusReason: FForm->SelectNext(nullptr, true, true); break;
    case Qt::BacktabFocusReason: FForm->SelectNext(nullptr, false, true); break;
    default: {
      const std::vector<TWinControl*> Stops = FForm->TabOrderList();
      if (FLastActive && std::find(Stops.begin(), Stops.end(), FLastActive) != Stops.end() && FLastActive->CanFocus())
        FLastActive->SetFocus();
      break;
    }
  }
  FLastActive = nullptr;
}

void ZefWidget::focusOutEvent(QFocusEvent* E) {
  QWidget::focusOutEvent(E);
  // A popup or another window taking the keyboard for a while leaves our focus in place.
  if (!FForm || E->reason() == Qt::PopupFocusReason || E->reason() == Qt::ActiveWindowFocusReason) return;
  FLastActive = FForm->ActiveControl();
  FForm->SetActiveControl(nullptr);
}

} // namespace zef

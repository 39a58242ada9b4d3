/*
 * Answers every platform request from in-memory state, so code under test runs without a display.
 * Time is a counter that moves only through AdvanceTime or WaitMessage's jump to the next due
 * timer. Modal forms, message boxes, common dialogs and popup menus each take the oldest entry of
 * their own first-in, first-out script, and fall back to cancel (or mrOk for message boxes) when
 * the script is empty. The script therefore has to be pushed before the code under test asks. The
 * host records message texts, dialog titles and menus shown, keeps either text or a bitmap on the
 * clipboard, and injects mouse and key input by calling the form's Dispatch methods directly, in
 * order.
 */
#include "host/headless.h"

#include "controls/application.h"
#include "controls/dialogs.h"
#include "controls/menus.h"
#include "rtl/strings.h"

namespace zef {

bool THeadlessHost::AcceptTimer() {
  // The refusal is one-shot: the flag is cleared, so only the next request fails.
  if (!FFailNextTimer) return true;
  FFailNextTimer = false;
  return false;
}

void THeadlessHost::WaitMessage() {
  uint64_t Due = 0;
  if (Application().NextTimerDue(Due)) {
    // The clock only moves forward: a timer already overdue leaves it unchanged, and the loop then
    // finds that timer ready.
    if (Due > FNow) FNow = Due;
  } else if (!Application().HasPendingMessages()) {
    // With no timer and no message pending nothing could ever wake the loop, so the application
    // terminates instead of hanging.
    Application().Terminate();
  }
}

void THeadlessHost::ShowForm(TForm&) {}

void THeadlessHost::HideForm(TForm&) {}

int THeadlessHost::ShowModal(TForm& Form) {
  if (FModalAnswers.empty()) return mrCancel;
  // The answer is taken off the queue before it runs, so a modal form it opens takes the next
  // answer. An empty function queued as an answer also yields mrCancel.
  const std::function<int(TForm&)> Answer = std::move(FModalAnswers.front());
  FModalAnswers.pop_front();
  return Answer ? Answer(Form) : mrCancel;
}

void THeadlessHost::PushModalResult(int Result) {
  FModalAnswers.push_back([Result](TForm&) { return Result; });
}

int THeadlessHost::MessageDlg(const std::string& Msg, TMsgDlgType, TMsgDlgButtons) {
  // The text is recorded even when no result is scripted.
  FMessageTexts.push_back(Msg);
  if (FDlgAnswers.empty()) return mrOk;
  const int Result = FDlgAnswers.front();
  FDlgAnswers.pop_front();
  return Result;
}

bool THeadlessHost::ExecuteDialog(TCommonDialog& Dialog) {
  // The title is recorded before the script is checked, so cancelled dialogs are listed too.
  FDialogTitles.push_back(Dialog.Title());
  if (FDialogAnswers.empty()) return false;
  const std::function<bool(TCommonDialog&)> Answer = std::move(FDialogAnswers.front());
  FDialogAnswers.pop_front();
  return Answer && Answer(Dialog);
}

void THeadlessHost::PushFileDialogAnswer(const std::string& FileName) {
  PushFileDialogAnswer(std::vector<std::string>{FileName});
}

void THeadlessHost::PushFileDialogAnswer(const std::vector<std::string>& FileNames) {
  PushDialogAnswer([FileNames](TCommonDialog& Dialog) {
    // Any dialog other than a file dialog is cancelled without touching it.
    auto* File = dynamic_cast<TOpenDialog*>(&Dialog);
    if (!File) return false;
    File->Accept(FileNames);
    return true;
  });
}

void THeadlessHost::PushColorDialogAnswer(TColor Color) {
  PushDialogAnswer([Color](TCommonDialog& Dialog) {
    auto* ColorDialog = dynamic_cast<TColorDialog*>(&Dialog);
    if (!ColorDialog) return false;
    ColorDialog->SetColor(Color);
    return true;
  });
}

void THeadlessHost::PushDialogCancel() {
  PushDialogAnswer([](TCommonDialog&) { return false; });
}

namespace {

// Searches depth first in item order. Hidden, disabled and separator items are skipped together
// with their submenus, and only leaves match, so a submenu with that caption is searched but never
// returned.
TMenuItem* FindMenuItem(TMenuItem& Parent, const std::string& Caption) {
  for (int I = 0; I < Parent.Count(); ++I) {
    TMenuItem* Item = Parent.Items(I);
    if (!Item->Visible() || !Item->Enabled() || Item->IsLine()) continue;
    if (Item->Count() == 0 && Item->Caption() == Caption) return Item;
    if (TMenuItem* Found = FindMenuItem(*Item, Caption)) return Found;
  }
  return nullptr;
}

} // namespace

TMenuItem* THeadlessHost::TrackPopupMenu(TPopupMenu& Menu, TPoint ScreenPos) {
  // The position and count are recorded even when nothing is scripted. A caption that is not found
  // still uses up its script entry and returns null.
  FLastMenuPos = ScreenPos;
  ++FMenusShown;
  if (FMenuChoices.empty()) return nullptr;
  const std::string Caption = std::move(FMenuChoices.front());
  FMenuChoices.pop_front();
  return FindMenuItem(Menu.Items(), Caption);
}

void THeadlessHost::SetClipboardText(const std::string& Text) {
  FClipboard = Text;
  FClipboardHasBitmap = false;
  // Setting text drops any bitmap; SetClipboardBitmap likewise clears the text.
  FClipboardBitmap.SetSize(0, 0);
}

bool THeadlessHost::ClipboardBitmap(TBitmap& Target) {
  if (!FClipboardHasBitmap) return false;
  Target.Assign(FClipboardBitmap);
  return true;
}

void THeadlessHost::SetClipboardBitmap(const TBitmap& Source) {
  FClipboard.clear();
  FClipboardBitmap.Assign(Source);
  FClipboardHasBitmap = true;
}

void THeadlessHost::MouseDown(TForm& Form, int32_t X, int32_t Y, TMouseButton Button, TShiftState Shift) {
  Form.DispatchMouseDown(Button, Shift, X, Y);
}

void THeadlessHost::MouseMove(TForm& Form, int32_t X, int32_t Y, TShiftState Shift) {
  Form.DispatchMouseMove(Shift, X, Y);
}

void THeadlessHost::MouseUp(TForm& Form, int32_t X, int32_t Y, TMouseButton Button, TShiftState Shift) {
  Form.DispatchMouseUp(Button, Shift, X, Y);
}

void THeadlessHost::Click(TForm& Form, int32_t X, int32_t Y, TMouseButton Button, TShiftState Shift) {
  MouseDown(Form, X, Y, Button, Shift);
  MouseUp(Form, X, Y, Button, Shift);
}

void THeadlessHost::DoubleClick(TForm& Form, int32_t X, int32_t Y, TShiftState Shift) {
  Click(Form, X, Y, mbLeft, Shift);
  TShiftState Second = Shift;
  Second.Include(ssDouble);
  MouseDown(Form, X, Y, mbLeft, Second);
  // Only the second down carries ssDouble; the final up gets the caller's plain Shift.
  MouseUp(Form, X, Y, mbLeft, Shift);
}

void THeadlessHost::MouseWheel(TForm& Form, int32_t X, int32_t Y, int32_t WheelDelta, TShiftState Shift) {
  Form.DispatchMouseWheel(Shift, WheelDelta, X, Y);
}

void THeadlessHost::PressKey(TForm& Form, uint16_t Key, TShiftState Shift) {
  KeyDown(Form, Key, Shift);
  KeyUp(Form, Key, Shift);
}

namespace {

// The virtual key that types Ch (0 when none does), and whether Shift is held for it.
uint16_t KeyOfChar(char32_t Ch, bool Numpad, bool& Shifted) {
  Shifted = false;
  // Only digits and the listed operators use the keypad; every other character falls through to
  // the main keyboard, and both '.' and ',' give VK_DECIMAL.
  if (Numpad) {
    if (Ch >= U'0' && Ch <= U'9') return static_cast<uint16_t>(VK_NUMPAD0 + (Ch - U'0'));
    switch (Ch) {
      case U'+': return VK_ADD;
      case U'-': return VK_SUBTRACT;
      case U'*': return VK_MULTIPLY;
      case U'/': return VK_DIVIDE;
      case U'.':
      case U',': return VK_DECIMAL;
      default: break;
    }
  }
  // Digit and letter key codes equal their upper-case ASCII codes: 'q' gives 'Q' unshifted, while
  // 'Q' gives 'Q' with Shifted set.
  if (Ch >= U'0' && Ch <= U'9') return static_cast<uint16_t>(Ch);
  if (Ch >= U'a' && Ch <= U'z') return static_cast<uint16_t>(Ch - U'a' + 'A');
  if (Ch >= U'A' && Ch <= U'Z') {
    Shifted = true;
    return static_cast<uint16_t>(Ch);
  }
  switch (Ch) {
    case U' ': return VK_SPACE;
    case U'\b': return VK_BACK;
    case U'\r': return VK_RETURN;
    case U'\x1b': return VK_ESCAPE;
    // '+' is the shifted '=' key, and '*' is the shifted '8' key.
    case U'+': Shifted = true; return VK_OEM_PLUS;
    case U'=': return VK_OEM_PLUS;
    case U'-': return VK_OEM_MINUS;
    case U',': return VK_OEM_COMMA;
    case U'.': return VK_OEM_PERIOD;
    case U'*': Shifted = true; return '8';
    case U'/': return VK_OEM_2;
    default: return 0;
  }
}

} // namespace

void THeadlessHost::TypeText(TForm& Form, const std::string& Text, bool Numpad) {
  for (std::size_t I = 0; I < Text.size();) {
    const char32_t Ch = NextCodePoint(Text, I);
    bool Shifted = false;
    const uint16_t Key = KeyOfChar(Ch, Numpad, Shifted);
    TShiftState Shift;
    if (Shifted) Shift.Include(ssShift);
    // A character with key 0 gets only the key press, with no down or up.
    if (Key) Form.DispatchKeyDown(Key, Shift);
    Form.DispatchKeyPress(Ch);
    if (Key) Form.DispatchKeyUp(Key, Shift);
  }
}

} // namespace zef

// The windowed host on SDL2: one window per shown form, the form's surface blitted on every
// repaint, SDL input turned into the form's dispatch calls, the real clock, the clipboard,
// cursors, and dialog forms of ours for message boxes, file and colour dialogs and menus.
//
// Windows ask for a high-resolution drawable: where the system gives one (Wayland, macOS) the
// form's pixel ratio is the drawable's pixels per window unit, and the form draws at that
// resolution. Where it does not (X11), the environment variable ZEF_SCALE (a number from 1/16
// to 64, as GDK_SCALE for GTK programs) makes every window that many times larger in pixels
// and the form's pixel ratio that number; mouse positions are divided back to the form's units.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "controls/application.h"
#include "controls/dialogforms.h"
#include "controls/dialogs.h"
#include "controls/screen.h"
#include "host/host.h"
#include "rtl/strings.h"

namespace zef {

namespace {

// Virtual-key codes by the physical key (scan codes follow the US layout).
uint16_t VirtualKey(SDL_Scancode S) {
  if (S >= SDL_SCANCODE_A && S <= SDL_SCANCODE_Z) return static_cast<uint16_t>('A' + (S - SDL_SCANCODE_A));
  if (S >= SDL_SCANCODE_1 && S <= SDL_SCANCODE_9) return static_cast<uint16_t>('1' + (S - SDL_SCANCODE_1));
  if (S >= SDL_SCANCODE_F1 && S <= SDL_SCANCODE_F12) return static_cast<uint16_t>(VK_F1 + (S - SDL_SCANCODE_F1));
  // Keypad 1–9 get the consecutive codes 97 to 105 and keypad 0 gets 96, so the keypad digits keep
  // their own codes apart from the top-row digits.
  if (S >= SDL_SCANCODE_KP_1 && S <= SDL_SCANCODE_KP_9) return static_cast<uint16_t>(97 + (S - SDL_SCANCODE_KP_1));
  switch (S) {
    case SDL_SCANCODE_0: return '0';
    case SDL_SCANCODE_RETURN: case SDL_SCANCODE_KP_ENTER: return VK_RETURN;
    case SDL_SCANCODE_ESCAPE: return VK_ESCAPE;
    case SDL_SCANCODE_BACKSPACE: return VK_BACK;
    case SDL_SCANCODE_TAB: return VK_TAB;
    case SDL_SCANCODE_SPACE: return VK_SPACE;
    case SDL_SCANCODE_PAGEUP: return VK_PRIOR;
    case SDL_SCANCODE_PAGEDOWN: return VK_NEXT;
    case SDL_SCANCODE_END: return VK_END;
    case SDL_SCANCODE_HOME: return VK_HOME;
    case SDL_SCANCODE_LEFT: return VK_LEFT;
    case SDL_SCANCODE_UP: return VK_UP;
    case SDL_SCANCODE_RIGHT: return VK_RIGHT;
    case SDL_SCANCODE_DOWN: return VK_DOWN;
    case SDL_SCANCODE_INSERT: return VK_INSERT;
    case SDL_SCANCODE_DELETE: return VK_DELETE;
    case SDL_SCANCODE_LSHIFT: case SDL_SCANCODE_RSHIFT: return VK_SHIFT;
    case SDL_SCANCODE_LCTRL: case SDL_SCANCODE_RCTRL: return VK_CONTROL;
    case SDL_SCANCODE_LALT: case SDL_SCANCODE_RALT: return VK_MENU;
    case SDL_SCANCODE_KP_0: return 96;
    case SDL_SCANCODE_KP_MULTIPLY: return 106;
    case SDL_SCANCODE_KP_PLUS: return 107;
    case SDL_SCANCODE_KP_MINUS: return 109;
    case SDL_SCANCODE_KP_PERIOD: return 110;
    case SDL_SCANCODE_KP_DIVIDE: return 111;
    case SDL_SCANCODE_SEMICOLON: return 186;
    case SDL_SCANCODE_EQUALS: return 187;
    case SDL_SCANCODE_COMMA: return 188;
    case SDL_SCANCODE_MINUS: return 189;
    case SDL_SCANCODE_PERIOD: return 190;
    case SDL_SCANCODE_SLASH: return 191;
    case SDL_SCANCODE_GRAVE: return 192;
    case SDL_SCANCODE_LEFTBRACKET: return 219;
    case SDL_SCANCODE_BACKSLASH: return 220;
    case SDL_SCANCODE_RIGHTBRACKET: return 221;
    case SDL_SCANCODE_APOSTROPHE: return 222;
    default: return 0;
  }
}

// Only Shift, Ctrl and Alt are read; either the left or the right key sets the flag.
TShiftState ModifierShift(uint16_t Mod) {
  TShiftState S;
  if (Mod & KMOD_SHIFT) S.Include(ssShift);
  if (Mod & KMOD_CTRL) S.Include(ssCtrl);
  if (Mod & KMOD_ALT) S.Include(ssAlt);
  return S;
}

// The keyboard modifiers come from SDL's current state when the event is handled, while the mouse
// buttons come from the event's own mask.
TShiftState ButtonShift(uint32_t Buttons) {
  TShiftState S = ModifierShift(static_cast<uint16_t>(SDL_GetModState()));
  if (Buttons & SDL_BUTTON_LMASK) S.Include(ssLeft);
  if (Buttons & SDL_BUTTON_RMASK) S.Include(ssRight);
  if (Buttons & SDL_BUTTON_MMASK) S.Include(ssMiddle);
  return S;
}

bool MouseButton(uint8_t SdlButton, TMouseButton& Button) {
  switch (SdlButton) {
    case SDL_BUTTON_LEFT: Button = mbLeft; return true;
    case SDL_BUTTON_RIGHT: Button = mbRight; return true;
    case SDL_BUTTON_MIDDLE: Button = mbMiddle; return true;
    default: return false;
  }
}

// Cursors with no SDL match, and crDefault among them, fall back to the arrow.
SDL_SystemCursor SystemCursor(int32_t Cursor) {
  switch (Cursor) {
    case crCross: return SDL_SYSTEM_CURSOR_CROSSHAIR;
    case crIBeam: return SDL_SYSTEM_CURSOR_IBEAM;
    case crSizeNESW: return SDL_SYSTEM_CURSOR_SIZENESW;
    case crSizeNS: case crVSplit: return SDL_SYSTEM_CURSOR_SIZENS;
    case crSizeNWSE: return SDL_SYSTEM_CURSOR_SIZENWSE;
    case crSizeWE: case crHSplit: return SDL_SYSTEM_CURSOR_SIZEWE;
    case crHourGlass: return SDL_SYSTEM_CURSOR_WAIT;
    case crAppStart: return SDL_SYSTEM_CURSOR_WAITARROW;
    case crNo: case crNoDrop: return SDL_SYSTEM_CURSOR_NO;
    case crHandPoint: return SDL_SYSTEM_CURSOR_HAND;
    case crSizeAll: case crDrag: case crMultiDrag: return SDL_SYSTEM_CURSOR_SIZEALL;
    default: return SDL_SYSTEM_CURSOR_ARROW;
  }
}

// Turns SDL events into calls on the form that owns the event's window, and keeps one SDL window,
// renderer and texture for each shown form. Modal forms and menus run nested message loops on a
// stack, FModal; while that stack is non-empty, only its top form receives input.
class TSdlHost : public THost {
public:
  TSdlHost() {
    SDL_StartTextInput();
    // An empty or missing ZEF_SCALE leaves FScale at 1. Trailing text such as "2x" is rejected,
    // and so is any value CheckPixelRatio throws on; each rejection is printed and leaves FScale
    // at 1.
    if (const char* Text = std::getenv("ZEF_SCALE"); Text != nullptr && *Text != 0) {
      char* End = nullptr;
      const double Value = std::strtod(Text, &End);
      try {
        if (*End != 0) throw EArgumentError(std::string("not a number: ") + Text);
        CheckPixelRatio(Value);
        FScale = Value;
      } catch (const Exception& E) {
        std::fprintf(stderr, "zef: ZEF_SCALE ignored: %s\n", E.what());
      }
    }
  }
  // Windows go first, since each owns its renderer and texture. The cached cursors follow, and the
  // video subsystem that CreateSdlHost started is quit last.
  ~TSdlHost() override {
    for (auto& W : FWindows) DestroyWindow(W.second);
    for (auto& C : FSystemCursors) SDL_FreeCursor(C.second);
    for (auto& C : FCustomCursors) SDL_FreeCursor(C.second.Cursor);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  uint64_t TickCount() override { return SDL_GetTicks64(); }
  bool AcceptTimer() override { return true; }

  // Drains the whole queue and reports whether anything arrived.
  bool PollInput() override {
    bool Any = false;
    SDL_Event E;
    while (SDL_PollEvent(&E)) {
      Handle(E);
      Any = true;
    }
    return Any;
  }

  // Sleeps up to 100 ms, or until the next timer is due if that is sooner: a timer due in 30 ms
  // waits 30, and an overdue one waits 0. Only the one event that ends the wait is handled here;
  // any others are left for PollInput.
  void WaitMessage() override {
    if (Application().HasPendingMessages()) return;
    int Timeout = 100;
    uint64_t Due = 0;
    if (Application().NextTimerDue(Due)) {
      const uint64_t Now = TickCount();
      Timeout = Due <= Now ? 0 : static_cast<int>(std::min<uint64_t>(Due - Now, 100));
    }
    SDL_Event E;
    if (SDL_WaitEventTimeout(&E, Timeout)) Handle(E);
  }

  // ---- Forms ----
  void ShowForm(TForm& Form) override {
    // Showing an already shown form does nothing.
    if (FWindows.contains(&Form)) return;
    uint32_t Flags = SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI;
    switch (Form.BorderStyle()) {
      // Forms without a border, such as menus, get a borderless popup window that stays off the
      // taskbar.
      case bsNone: Flags |= SDL_WINDOW_BORDERLESS | SDL_WINDOW_SKIP_TASKBAR | SDL_WINDOW_POPUP_MENU; break;
      case bsSizeable: Flags |= SDL_WINDOW_RESIZABLE; break;
      case bsSingle: case bsDialog: break;
    }
    // Left and Top both 0 counts as never placed, so the window is centred instead.
    const bool Placed = Form.Left() != 0 || Form.Top() != 0;
    const int X = Placed ? ToWindow(Form.Left()) : static_cast<int>(SDL_WINDOWPOS_CENTERED);
    const int Y = Placed ? ToWindow(Form.Top()) : static_cast<int>(SDL_WINDOWPOS_CENTERED);
    TWindow W;
    W.Window = SDL_CreateWindow(Form.Caption().c_str(), X, Y, ToWindow(std::max(1, Form.Width())),
                                ToWindow(std::max(1, Form.Height())), Flags);
    if (!W.Window) {
      std::fprintf(stderr, "zef: cannot open a window: %s\n", SDL_GetError());
      return;
    }
    W.Renderer = SDL_CreateRenderer(W.Window, -1, 0);
    // If creating the default renderer fails, a software renderer is tried. If that fails too,
    // Renderer stays null and SurfaceChanged draws nothing.
    if (!W.Renderer) W.Renderer = SDL_CreateRenderer(W.Window, -1, SDL_RENDERER_SOFTWARE);
    W.Caption = Form.Caption();
    FByID[SDL_GetWindowID(W.Window)] = &Form;
    FWindows[&Form] = W;
    int WX = 0, WY = 0;
    SDL_GetWindowPosition(W.Window, &WX, &WY);
    // The position the system actually chose, such as the centred one, is written back in form
    // units.
    Form.SetBounds(ToUnits(WX), ToUnits(WY), Form.Width(), Form.Height());
    FollowPixelRatio(Form, FWindows[&Form]);
    // A window opened above a modal form, and any menu, takes the keyboard at once.
    if (!FModal.empty() || Form.BorderStyle() == bsNone) Activate(W.Window);
  }

  void HideForm(TForm& Form) override {
    const auto It = FWindows.find(&Form);
    if (It == FWindows.end()) return;
    // The ID is removed first, so events still queued for the destroyed window find no form and
    // are dropped.
    FByID.erase(SDL_GetWindowID(It->second.Window));
    DestroyWindow(It->second);
    FWindows.erase(It);
    // The keyboard goes back to the form below a closed dialog or menu.
    const bool Popup = Form.Modal() || Form.BorderStyle() == bsNone;
    // The next focus goes to the modal form below this one. Failing that, it goes to the last form
    // in Application().Forms() that still has a window.
    TForm* Next = !FModal.empty() && FModal.back() != &Form ? FModal.back() : nullptr;
    if (Popup && !Next)
      for (TForm* F : Application().Forms())
        if (F != &Form && FWindows.contains(F)) Next = F;
    if (Popup && Next) Activate(FWindows[Next].Window);
  }

  // Nested calls stack up in FModal. The loop ends when the form is hidden, gets a result or the
  // application terminates, and closing without a result gives mrCancel.
  int ShowModal(TForm& Form) override {
    FModal.push_back(&Form);
    while (Form.Visible() && Form.ModalResult() == mrNone && !Application().Terminated()) Application().HandleMessage();
    FModal.pop_back();
    return Form.ModalResult() != mrNone ? Form.ModalResult() : mrCancel;
  }

  int MessageDlg(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons) override {
    return RunMessageForm(Msg, DlgType, Buttons);
  }

  void ShowException(const std::string& Message) override {
    std::fprintf(stderr, "%s\n", Message.c_str());
    RunMessageForm(Message, mtError, {mbOK});
  }

  // This is the repaint path. It updates the title only when it changed, and resizes the window to
  // the surface's logical size in window units. The texture is rebuilt only when the surface's
  // pixel size changes; then the pixels are uploaded and stretched over the whole drawable.
  void SurfaceChanged(TForm& Form) override {
    const auto It = FWindows.find(&Form);
    if (It == FWindows.end()) return;
    TWindow& W = It->second;
    TBitmap& S = Form.Surface();
    if (S.Empty() || !W.Renderer) return;
    if (W.Caption != Form.Caption()) {
      W.Caption = Form.Caption();
      SDL_SetWindowTitle(W.Window, W.Caption.c_str());
    }
    int WW = 0, WH = 0;
    SDL_GetWindowSize(W.Window, &WW, &WH);
    const int FW = ToWindow(S.LogicalWidth()), FH = ToWindow(S.LogicalHeight());
    if (WW != FW || WH != FH) SDL_SetWindowSize(W.Window, FW, FH);
    if (!W.Texture || W.TextureWidth != S.Width() || W.TextureHeight != S.Height()) {
      if (W.Texture) SDL_DestroyTexture(W.Texture);
      // The surface's pixels are $00BBGGRR: red in the lowest byte.
      W.Texture = SDL_CreateTexture(W.Renderer, SDL_PIXELFORMAT_XBGR8888, SDL_TEXTUREACCESS_STREAMING, S.Width(),
                                    S.Height());
      W.TextureWidth = S.Width();
      W.TextureHeight = S.Height();
    }
    if (!W.Texture) return;
    // Rows are taken as packed, four bytes per pixel with no padding.
    SDL_UpdateTexture(W.Texture, nullptr, S.Bits(), S.Width() * 4);
    Present(W);
  }

  void CursorChanged(TForm&, int32_t Cursor) override {
    if (Cursor == crNone) {
      SDL_ShowCursor(SDL_DISABLE);
      return;
    }
    SDL_ShowCursor(SDL_ENABLE);
    if (SDL_Cursor* C = CustomCursor(Cursor)) {
      SDL_SetCursor(C);
      return;
    }
    const SDL_SystemCursor Id = SystemCursor(Cursor);
    auto It = FSystemCursors.find(Id);
    // System cursors are made on first use and cached. A failed creation is cached as null, so
    // later requests for it leave the current cursor unchanged.
    if (It == FSystemCursors.end()) It = FSystemCursors.emplace(Id, SDL_CreateSystemCursor(Id)).first;
    if (It->second) SDL_SetCursor(It->second);
  }

  bool ExecuteDialog(TCommonDialog& Dialog) override {
    // Open dialogs go to the file dialog form and colour dialogs to the colour form. Any other
    // dialog type reports false, as if it were cancelled.
    if (auto* File = dynamic_cast<TOpenDialog*>(&Dialog)) return RunFileDialogForm(*File);
    if (auto* Color = dynamic_cast<TColorDialog*>(&Dialog)) return RunColorDialogForm(*Color);
    return false;
  }

  TMenuItem* TrackPopupMenu(TPopupMenu& Menu, TPoint ScreenPos) override { return RunPopupMenuForm(Menu, ScreenPos); }

  // No sound device is used: a beep has no effect.
  void Beep() override {}

  TSize ScreenSize() override {
    SDL_DisplayMode M;
    // Only the first display is asked. If that query fails, 1024×768 is assumed.
    if (SDL_GetDesktopDisplayMode(0, &M) != 0) return {1024, 768};
    return {ToUnits(M.w), ToUnits(M.h)};
  }

  // ---- Clipboard: text through SDL, pictures inside the process ----
  std::string ClipboardText() override {
    std::string Text;
    if (char* T = SDL_GetClipboardText()) {
      Text = T;
      SDL_free(T);
    }
    // Text copied by another program replaces our picture.
    if (!Text.empty()) FHasBitmap = false;
    return Text;
  }
  void SetClipboardText(const std::string& Text) override {
    FHasBitmap = false;
    SDL_SetClipboardText(Text.c_str());
  }
  bool ClipboardBitmap(TBitmap& Target) override {
    // Reading the text first clears FHasBitmap when another program has put text on the clipboard
    // since.
    ClipboardText();
    if (!FHasBitmap) return false;
    Target.Assign(FBitmap);
    return true;
  }
  void SetClipboardBitmap(const TBitmap& Source) override {
    // The system clipboard's text is emptied; the picture itself stays only in FBitmap, inside
    // this process.
    SDL_SetClipboardText("");
    FBitmap.Assign(Source);
    FHasBitmap = true;
  }

private:
  // One per shown form. The texture size is kept so SurfaceChanged can tell when to rebuild it,
  // and the caption so the title is set only on change.
  struct TWindow {
    SDL_Window* Window = nullptr;
    SDL_Renderer* Renderer = nullptr;
    SDL_Texture* Texture = nullptr;
    int TextureWidth = 0;
    int TextureHeight = 0;
    std::string Caption;
  };
  // Image records which entry of the screen's table the cursor was made from, so a replaced
  // picture leads to a new cursor.
  struct TCustomCursor {
    const TCursorImage* Image;
    SDL_Cursor* Cursor;
  };

  // Resources are freed in the reverse order of creation, and W is reset so nothing can be freed
  // twice.
  static void DestroyWindow(TWindow& W) {
    if (W.Texture) SDL_DestroyTexture(W.Texture);
    if (W.Renderer) SDL_DestroyRenderer(W.Renderer);
    if (W.Window) SDL_DestroyWindow(W.Window);
    W = TWindow{};
  }

  // Brings the window up with the keyboard (menus and dialogs take it at once, also where
  // no window manager hands it over).
  static void Activate(SDL_Window* W) {
    SDL_RaiseWindow(W);
    SDL_SetWindowInputFocus(W);
  }

  // Window units (SDL's window coordinates) and the forms' units.
  int ToWindow(int Units) const { return static_cast<int>(DevicePixels(Units, FScale)); }
  // Floor division: with FScale 2, window coordinate 801 is form unit 400.
  int ToUnits(int WindowUnits) const {
    return FScale == 1 ? WindowUnits : static_cast<int>(std::floor(WindowUnits / FScale));
  }

  // The form's pixel ratio: the drawable's pixels per window unit, times the scale.
  void FollowPixelRatio(TForm& Form, TWindow& W) {
    if (!W.Renderer) return;
    int WW = 0, WH = 0, PW = 0, PH = 0;
    SDL_GetWindowSize(W.Window, &WW, &WH);
    if (SDL_GetRendererOutputSize(W.Renderer, &PW, &PH) != 0 || WW <= 0 || PW <= 0) return;
    // Take FScale 1, a window 800 units wide and a drawable 1601 pixels wide: the ratio is
    // 2.00125. Times 8 that is 16.01, within 0.02 of 16, so it snaps to 2. Ratios close to a
    // multiple of 1/8 are snapped the same way. The form is told only when the value differs from
    // its current ratio.
    const double Ratio = std::clamp(FScale * PW / WW, kMinPixelRatio, kMaxPixelRatio);
    // Rounding of the window's size must not make 2 into 2.003.
    const double Snapped = std::abs(Ratio * 8 - std::round(Ratio * 8)) < 0.02 ? std::round(Ratio * 8) / 8 : Ratio;
    if (Snapped != Form.PixelRatio()) Form.SetPixelRatio(Snapped);
  }

  static void Present(TWindow& W) {
    // The whole output is cleared before the texture is copied over it.
    SDL_RenderClear(W.Renderer);
    if (W.Texture) SDL_RenderCopy(W.Renderer, W.Texture, nullptr, nullptr);
    SDL_RenderPresent(W.Renderer);
  }

  // An SDL cursor made from a picture of the screen's cursor table (made once per picture).
  SDL_Cursor* CustomCursor(int32_t Cursor) {
    const TCursorImage* Image = Screen().CursorImage(Cursor);
    if (!Image || Image->Image.Empty()) return nullptr;
    auto It = FCustomCursors.find(Cursor);
    if (It != FCustomCursors.end() && It->second.Image == Image) return It->second.Cursor;
    const TBitmap& B = Image->Image;
    std::vector<uint32_t> Argb(static_cast<std::size_t>(B.Width()) * static_cast<std::size_t>(B.Height()));
    const uint32_t Transparent = Image->TransparentColor & 0xFFFFFF;
    for (std::size_t I = 0; I < Argb.size(); ++I) {
      const uint32_t P = B.Bits()[I] & 0xFFFFFF;
      // Red and blue swap from the surface's $00BBGGRR layout to ARGB. Pixels equal to the
      // transparent colour, compared on the low 24 bits only, become fully transparent; all others
      // are opaque.
      const uint32_t Rgb = ((P & 0xFF) << 16) | (P & 0xFF00) | ((P >> 16) & 0xFF);
      Argb[I] = P == Transparent ? 0 : 0xFF000000u | Rgb;
    }
    SDL_Surface* S = SDL_CreateRGBSurfaceWithFormatFrom(Argb.data(), B.Width(), B.Height(), 32, B.Width() * 4,
                                                        SDL_PIXELFORMAT_ARGB8888);
    SDL_Cursor* C = S ? SDL_CreateColorCursor(S, Image->HotSpot.X, Image->HotSpot.Y) : nullptr;
    if (S) SDL_FreeSurface(S);
    if (It != FCustomCursors.end()) {
      if (It->second.Cursor) SDL_FreeCursor(It->second.Cursor);
      FCustomCursors.erase(It);
    }
    // A failed cursor is stored as null too, so the same picture is not tried again, and the
    // caller then falls back to a system cursor.
    FCustomCursors[Cursor] = {Image, C};
    return C;
  }

  TForm* FormOf(uint32_t WindowID) const {
    const auto It = FByID.find(WindowID);
    return It == FByID.end() ? nullptr : It->second;
  }

  // While a modal form runs, only it takes input.
  bool TakesInput(const TForm* Form) const { return Form && (FModal.empty() || FModal.back() == Form); }

  // A click outside an open menu closes every open menu.
  void DismissMenus() {
    // Every open menu in the stack is cancelled, not only the top one, so each of their ShowModal
    // loops ends.
    for (TForm* F : FModal)
      if (F->BorderStyle() == bsNone && F->ModalResult() == mrNone) F->SetModalResult(mrCancel);
  }

  // Whether a press is the second left press of a double click: within the double-click
  // time of the first, a few pixels from it, in the same window. A third quick press starts
  // a new pair. SDL's own count accepts presses up to 32 pixels apart, which made quick
  // clicks on neighbouring rows or check boxes one double click on the second of them.
  bool DoublePress(const SDL_MouseButtonEvent& B) {
    constexpr uint32_t DoubleClickTime = 500; // ms
    constexpr int DoubleClickSlop = 4;        // pixels each way
    if (B.button != SDL_BUTTON_LEFT) {
      FLastPress.Valid = false;
      return false;
    }
    const TPress& L = FLastPress;
    const bool Double = L.Valid && !L.Double && L.WindowID == B.windowID &&
                        B.timestamp - L.Time <= DoubleClickTime &&
                        std::abs(B.x - L.X) <= DoubleClickSlop &&
                        std::abs(B.y - L.Y) <= DoubleClickSlop;
    FLastPress = {true, Double, B.windowID, B.timestamp, B.x, B.y};
    return Double;
  }

  void Handle(const SDL_Event& E) {
    switch (E.type) {
      case SDL_QUIT: Application().Terminate(); break;
      case SDL_WINDOWEVENT: HandleWindow(E.window); break;
      case SDL_MOUSEMOTION: {
        TForm* F = FormOf(E.motion.windowID);
        if (TakesInput(F)) F->DispatchMouseMove(ButtonShift(E.motion.state), ToUnits(E.motion.x), ToUnits(E.motion.y));
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        TForm* F = FormOf(E.button.windowID);
        TMouseButton Button;
        // Buttons other than left, right and middle, such as SDL's extra buttons X1 and X2, are
        // ignored.
        if (!F || !MouseButton(E.button.button, Button)) break;
        if (!TakesInput(F)) {
          // A press outside the form that has input closes the open menus when the top modal is a
          // menu. The press itself reaches no form.
          if (E.type == SDL_MOUSEBUTTONDOWN && !FModal.empty() && FModal.back()->BorderStyle() == bsNone) DismissMenus();
          break;
        }
        TShiftState Shift = ModifierShift(static_cast<uint16_t>(SDL_GetModState()));
        if (E.type == SDL_MOUSEBUTTONDOWN) {
          if (DoublePress(E.button)) Shift.Include(ssDouble);
          // Capturing keeps motion and release arriving while a drag leaves the window. Capture
          // ends only when no button remains down.
          SDL_CaptureMouse(SDL_TRUE);
          F->DispatchMouseDown(Button, Shift, ToUnits(E.button.x), ToUnits(E.button.y));
        } else {
          F->DispatchMouseUp(Button, Shift, ToUnits(E.button.x), ToUnits(E.button.y));
          if (SDL_GetMouseState(nullptr, nullptr) == 0) SDL_CaptureMouse(SDL_FALSE);
        }
        break;
      }
      case SDL_MOUSEWHEEL: {
        TForm* F = FormOf(E.wheel.windowID);
        if (!TakesInput(F)) break;
        int X = 0, Y = 0;
        SDL_GetMouseState(&X, &Y);
        // Each notch is 120, so one notch up gives 120. With a flipped direction the sign is
        // reversed, so the form sees a consistent direction.
        const int Delta = (E.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -E.wheel.y : E.wheel.y) * 120;
        if (Delta != 0)
          F->DispatchMouseWheel(ModifierShift(static_cast<uint16_t>(SDL_GetModState())), Delta, ToUnits(X), ToUnits(Y));
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        TForm* F = FormOf(E.key.windowID);
        const uint16_t Key = VirtualKey(E.key.keysym.scancode);
        // Keys with no virtual code are dropped; their text still arrives through SDL_TEXTINPUT.
        if (!TakesInput(F) || Key == 0) break;
        const TShiftState Shift = ModifierShift(E.key.keysym.mod);
        if (E.type == SDL_KEYUP) {
          F->DispatchKeyUp(Key, Shift);
          break;
        }
        F->DispatchKeyDown(Key, Shift);
        // Keys that make no text still type a control character, as Return, Backspace, Tab,
        // Escape and Ctrl+letter do on every desktop.
        if (Key == VK_RETURN || Key == VK_BACK || Key == VK_TAB || Key == VK_ESCAPE)
          F->DispatchKeyPress(static_cast<char32_t>(Key));
        else if (Shift.Contains(ssCtrl) && !Shift.Contains(ssAlt) && Key >= 'A' && Key <= 'Z')
          F->DispatchKeyPress(static_cast<char32_t>(Key - 'A' + 1));
        break;
      }
      case SDL_TEXTINPUT: {
        TForm* F = FormOf(E.text.windowID);
        if (!TakesInput(F)) break;
        const std::string Text = E.text.text;
        for (std::size_t I = 0; I < Text.size();) F->DispatchKeyPress(NextCodePoint(Text, I));
        break;
      }
      default: break;
    }
  }

  void HandleWindow(const SDL_WindowEvent& E) {
    TForm* F = FormOf(E.windowID);
    if (!F) return;
    switch (E.event) {
      case SDL_WINDOWEVENT_EXPOSED: {
        const auto It = FWindows.find(F);
        // Exposure shows the last uploaded texture again without asking the form to redraw.
        if (It != FWindows.end() && It->second.Renderer) Present(It->second);
        break;
      }
      case SDL_WINDOWEVENT_SIZE_CHANGED: {
        const int W = ToUnits(E.data1), H = ToUnits(E.data2);
        // Bounds are set only when the size in form units really changed. The pixel ratio is
        // checked next, because the drawable's size may now be different.
        if (W != F->Width() || H != F->Height()) F->SetBounds(F->Left(), F->Top(), W, H);
        if (const auto It = FWindows.find(F); It != FWindows.end()) FollowPixelRatio(*F, It->second);
        break;
      }
#if SDL_VERSION_ATLEAST(2, 0, 18)
      case SDL_WINDOWEVENT_DISPLAY_CHANGED:
        if (const auto It = FWindows.find(F); It != FWindows.end()) FollowPixelRatio(*F, It->second);
        break;
#endif
      case SDL_WINDOWEVENT_MOVED: F->SetBounds(ToUnits(E.data1), ToUnits(E.data2), F->Width(), F->Height()); break;
      case SDL_WINDOWEVENT_LEAVE:
        if (TakesInput(F)) F->DispatchMouseExit();
        break;
      case SDL_WINDOWEVENT_CLOSE:
        // While a modal form runs, only the top one can be closed from its window.
        if (!FModal.empty() && FModal.back() != F) break;
        F->Close();
        // The application ends with its last window.
        if (std::none_of(Application().Forms().begin(), Application().Forms().end(),
                         [](TForm* Other) { return Other->Visible(); }))
          Application().Terminate();
        break;
      default: break;
    }
  }

  // The last press that DoublePress saw, with Double marking that it already finished a pair.
  struct TPress {
    bool Valid = false;
    bool Double = false;
    uint32_t WindowID = 0;
    uint32_t Time = 0;
    int X = 0;
    int Y = 0;
  };

  // Maps each shown form to its SDL resources; this map is the form's entry only while its window
  // exists.
  std::map<TForm*, TWindow> FWindows;
  double FScale = 1;  // window units per unit of the forms (ZEF_SCALE)
  // Maps an SDL window ID back to its form, so that events can find their form.
  std::map<uint32_t, TForm*> FByID;
  // The running ShowModal calls, with the innermost one last.
  std::vector<TForm*> FModal;
  std::map<SDL_SystemCursor, SDL_Cursor*> FSystemCursors;
  std::map<int32_t, TCustomCursor> FCustomCursors;
  bool FHasBitmap = false;
  TBitmap FBitmap;
  TPress FLastPress;
};

} // namespace

// Starts SDL's video subsystem, which the host's destructor stops again. On failure it returns
// null and leaves SDL's message in Error.
std::unique_ptr<THost> CreateSdlHost(std::string& Error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    Error = SDL_GetError();
    return nullptr;
  }
  return std::make_unique<TSdlHost>();
}

} // namespace zef

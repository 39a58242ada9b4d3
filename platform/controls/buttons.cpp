// Push buttons and speed buttons: pressing, clicking, dialog keys, groups and glyphs.
#include "controls/buttons.h"

#include <algorithm>

#include "controls/controlpaint.h"
#include "controls/forms.h"
#include "graphics/colors.h"

namespace zef {

// ---------------------------------------------------------------------------- TButton

TButton::TButton(TComponent* AOwner) : TCustomControl(AOwner) { SetBounds(0, 0, 75, 25); }

void TButton::SetCaption(const std::string& Value) {
  if (Value == FCaption) return;
  FCaption = Value;
  Invalidate();
}

// Equal values return early, so setting the same Default twice queues no repaint.
void TButton::SetDefault(bool Value) {
  if (Value == FDefault) return;
  FDefault = Value;
  Invalidate();
}

// The form's ModalResult is set before the inherited Click runs. A button with no parent form, or
// with mrNone, only runs the inherited Click.
void TButton::Click() {
  if (TForm* F = ParentForm(); F && FModalResult != mrNone) F->SetModalResult(FModalResult);
  TCustomControl::Click();
}

void TButton::WndProc(TMessage& Message) {
  TCustomControl::WndProc(Message);
  // Entering or leaving repaints the face, because Paint draws the hot frame from MouseInClient.
  if (Message.Msg == CM_MOUSEENTER || Message.Msg == CM_MOUSELEAVE) Invalidate();
  // Dialog keys are answered only while the button is showing and it and its parents are enabled.
  if (Message.Msg != CM_DIALOGKEY || !IsShowing() || !IsEnabledChain()) return;
  if ((Message.WParam == VK_RETURN && FDefault) || (Message.WParam == VK_ESCAPE && FCancel)) {
    Click();
    // A non-zero Result marks the dialog key as taken, so the key goes no further.
    Message.Result = 1;
  }
}

void TButton::KeyDown(uint16_t& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  // Space only presses the face; the click comes from KeyUp. Zeroing Key stops further handling of
  // the key.
  if (Key == VK_SPACE) {
    Key = 0;
    SetPressed(FHeld, FInside, true);
  } else if (Key == VK_RETURN) {
    Key = 0;
    Click();
  }
}

void TButton::KeyUp(uint16_t& Key, TShiftState Shift) {
  TCustomControl::KeyUp(Key, Shift);
  // Only the release of a Space that pressed this button clicks. DoExit clears FSpaceDown, so a
  // Space released after the focus moved away does nothing.
  if (Key != VK_SPACE || !FSpaceDown) return;
  Key = 0;
  SetPressed(FHeld, FInside, false);
  Click();
}

void TButton::KeyPress(char32_t& Key) {
  TCustomControl::KeyPress(Key);
  // The characters that Space and Return produce are swallowed too, since KeyDown already acted on
  // those keys.
  if (Key == U' ' || Key == U'\r') Key = 0;
}

void TButton::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  if (Button == mbLeft) SetPressed(true, true, FSpaceDown);
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TButton::MouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  // While held, FInside follows the pointer, so dragging off the button shows it raised and
  // dragging back shows it pressed.
  if (FHeld) SetPressed(true, PtInRect(ClientRect(), {X, Y}), FSpaceDown);
  TCustomControl::MouseMove(Shift, X, Y);
}

void TButton::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  // Releasing clears both the held and the inside state and keeps FSpaceDown.
  if (Button == mbLeft) SetPressed(false, false, FSpaceDown);
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

// The default button's frame depends on which control has the focus: the whole form
// repaints when a button gains or loses it.
void TButton::DoEnter() {
  if (TForm* F = ParentForm()) F->Invalidate();
  TCustomControl::DoEnter();
}

void TButton::DoExit() {
  // Cancels a Space press in progress; see KeyUp.
  FSpaceDown = false;
  if (TForm* F = ParentForm()) F->Invalidate();
  TCustomControl::DoExit();
}

void TButton::SetPressed(bool Held, bool Inside, bool SpaceDown) {
  // Repaints only when one of the three states actually changes.
  if (Held == FHeld && Inside == FInside && SpaceDown == FSpaceDown) return;
  FHeld = Held;
  FInside = Inside;
  FSpaceDown = SpaceDown;
  Invalidate();
}

// A focused button always shows the default frame. Otherwise only the Default button shows it, and
// only while the form's active control is not a TButton. With the focus on an edit, the default
// button is framed; with the focus on another button, that button is framed instead.
bool TButton::ShowsDefault() const {
  if (Focused()) return true;
  const TForm* F = ParentForm();
  return FDefault && !(F && dynamic_cast<const TButton*>(F->ActiveControl()));
}

void TButton::Paint() {
  TCanvas& C = Canvas();
  TButtonFace Face;
  // The face looks pressed while the mouse holds it with the pointer inside, or while Space is
  // held.
  Face.Pressed = (FHeld && FInside) || FSpaceDown;
  Face.Hot = MouseInClient();
  Face.Default = ShowsDefault();
  Face.Enabled = IsEnabledChain();
  const TRect R = DrawButtonFace(C, ClientRect(), Face);
  // Under the mouse the face gets a frame in the highlight colour just inside its edges.
  if (Face.Hot && Face.Enabled && !Face.Pressed) {
    C.Brush().SetStyle(bsClear);
    C.Pen().SetColor(clHighlight);
    C.Rectangle(R);
  }
  const TSize T = C.TextExtent(FCaption);
  // Centred inside the face rectangle: for a face 71 wide and a caption 31 wide, the caption
  // starts 20 pixels in.
  DrawCaption(C, R.Left + (R.Width() - T.cx) / 2, R.Top + (R.Height() - T.cy) / 2, FCaption,
              Face.Enabled);
  if (Focused()) DrawFocusRect(C, {R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1});
}

// ---------------------------------------------------------------------------- TSpeedButton

TSpeedButton::TSpeedButton(TComponent* AOwner) : TGraphicControl(AOwner) {
  SetBounds(0, 0, 23, 22);
  // Any change of the glyph sheet runs GlyphChanged, which may reset NumGlyphs and repaints.
  FGlyph.OnChange = [this](TObject*) { GlyphChanged(); };
}

void TSpeedButton::SetCaption(const std::string& Value) {
  if (Value == FCaption) return;
  FCaption = Value;
  Invalidate();
}

void TSpeedButton::SetFlat(bool Value) {
  if (Value == FFlat) return;
  FFlat = Value;
  Invalidate();
}

void TSpeedButton::SetGroupIndex(int32_t Value) {
  // Negative indexes become 0. Leaving a group drops the latched state, and joining one while down
  // raises the rest of the new group.
  Value = std::max(Value, 0);
  if (Value == FGroupIndex) return;
  FGroupIndex = Value;
  if (Value == 0) {
    FDown = false;
    Invalidate();
  } else if (FDown) {
    RaiseOthers();
  }
}

void TSpeedButton::RaiseOthers() {
  if (!Parent()) return;
  // WParam carries the group and LParam this button as a TControl*; receivers compare LParam with
  // themselves to skip the sender.
  TMessage M{CM_BUTTONPRESSED, FGroupIndex,
             reinterpret_cast<intptr_t>(static_cast<TControl*>(this)), 0};
  Parent()->Broadcast(M);
}

void TSpeedButton::SetDown(bool Value) {
  // Ungrouped buttons never latch: Value is forced to false.
  if (FGroupIndex == 0) Value = false;
  if (Value == FDown) return;
  // Raising the down button is refused unless AllowAllUp, from code as well as from a click.
  if (!Value && !FAllowAllUp) return;
  FDown = Value;
  Invalidate();
  if (Value) RaiseOthers();
}

void TSpeedButton::SetNumGlyphs(int32_t Value) {
  Value = std::clamp(Value, 1, 4);
  if (Value == FNumGlyphs) return;
  FNumGlyphs = Value;
  Invalidate();
}

void TSpeedButton::SetMargin(int32_t Value) {
  Value = std::max(Value, -1);
  if (Value == FMargin) return;
  FMargin = Value;
  Invalidate();
}

void TSpeedButton::SetSpacing(int32_t Value) {
  Value = std::max(Value, 0);
  if (Value == FSpacing) return;
  FSpacing = Value;
  Invalidate();
}

void TSpeedButton::GlyphChanged() {
  const int32_t W = FGlyph.Width(), H = FGlyph.Height();
  // Only a sheet whose width is an exact multiple of its height, between 1 and 4 times it, sets
  // the count: 64 x 16 gives 4, 40 x 16 leaves NumGlyphs unchanged. H > 0 keeps the division
  // defined.
  if (H > 0 && W % H == 0 && W / H >= 1 && W / H <= 4) FNumGlyphs = W / H;
  Invalidate();
}

// A click of the mouse latches a group button (the form calls Click before MouseUp).
void TSpeedButton::Click() {
  // FHeld limits the toggle to mouse clicks, so a Click from the keyboard or from code does not
  // latch.
  if (FHeld && FGroupIndex > 0) SetDown(!FDown);
  TGraphicControl::Click();
}

void TSpeedButton::WndProc(TMessage& Message) {
  TGraphicControl::WndProc(Message);
  if (Message.Msg == CM_MOUSEENTER || Message.Msg == CM_MOUSELEAVE) Invalidate();
  if (Message.Msg != CM_BUTTONPRESSED || Message.WParam != FGroupIndex || FGroupIndex == 0) return;
  // The sender ignores its own broadcast, and buttons already up are not repainted.
  if (Message.LParam == reinterpret_cast<intptr_t>(static_cast<TControl*>(this)) || !FDown) return;
  // FDown is cleared directly rather than through SetDown, which would refuse when AllowAllUp is
  // off.
  FDown = false;
  Invalidate();
}

void TSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  if (Button == mbLeft) {
    FHeld = FInside = true;
    Invalidate();
  }
  TGraphicControl::MouseDown(Button, Shift, X, Y);
}

void TSpeedButton::MouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  if (FHeld && PtInRect(ClientRect(), {X, Y}) != FInside) {
    FInside = !FInside;
    Invalidate();
  }
  TGraphicControl::MouseMove(Shift, X, Y);
}

void TSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  if (Button == mbLeft && FHeld) {
    FHeld = FInside = false;
    Invalidate();
  }
  TGraphicControl::MouseUp(Button, Shift, X, Y);
}

void TSpeedButton::DrawGlyph(TCanvas& C, int32_t X, int32_t Y) const {
  // FNumGlyphs is at least 1, so the division is defined: a 64-pixel sheet with 4 images gives
  // 16-pixel images.
  const int32_t W = FGlyph.Width() / FNumGlyphs, H = FGlyph.Height();
  const bool Enabled = IsEnabledChain();
  // The image for the state; without a disabled image the up image is embossed.
  int32_t Index = 0;
  // Disabled is checked first, then clicked, then down. Each falls back to image 0 when the sheet
  // has too few images: with 3 images, a down button that is not held uses image 0.
  if (!Enabled && FNumGlyphs >= 2)
    Index = 1;
  else if (FHeld && FInside && FNumGlyphs >= 3)
    Index = 2;
  else if (FDown && FNumGlyphs >= 4)
    Index = 3;
  const bool Emboss = !Enabled && Index == 0;
  // The sheet's lower-left pixel, which belongs to the up image, is the transparent colour for
  // every image.
  const TColor Transparent = FGlyph.GetPixel(0, H - 1);
  // Embossing takes two passes: a highlight copy one pixel down and right, then the shadow copy on
  // top at the true place. Otherwise a single pass copies the pixels.
  for (int32_t Pass = Emboss ? 0 : 1; Pass < 2; ++Pass)
    for (int32_t GY = 0; GY < H; ++GY)
      for (int32_t GX = 0; GX < W; ++GX) {
        const TColor P = FGlyph.GetPixel(Index * W + GX, GY);
        if (P == Transparent) continue;
        if (!Emboss)
          C.SetPixels(X + GX, Y + GY, P);
        else if (Pass == 0)
          C.SetPixels(X + GX + 1, Y + GY + 1, ColorToRGB(clBtnHighlight));
        else
          C.SetPixels(X + GX, Y + GY, ColorToRGB(clBtnShadow));
      }
}

void TSpeedButton::Paint() {
  TCanvas& C = Canvas();
  TButtonFace Face;
  Face.Pressed = (FHeld && FInside) || FDown;
  Face.Hot = MouseInClient();
  Face.Flat = FFlat;
  Face.Enabled = IsEnabledChain();
  const TRect R = DrawButtonFace(C, ClientRect(), Face);
  // A latched button that is not held shows a light dither, as a pushed-in switch.
  if (FDown && !(FHeld && FInside))
    for (int32_t Y = R.Top - 1; Y < R.Bottom - 1; ++Y)
      for (int32_t X = R.Left - 1 + (Y + R.Top) % 2; X < R.Right - 1; X += 2)
        C.SetPixels(X, Y, ColorToRGB(clBtnHighlight));

  const bool HasGlyph = !FGlyph.Empty();
  const int32_t GW = HasGlyph ? FGlyph.Width() / FNumGlyphs : 0,
                GH = HasGlyph ? FGlyph.Height() : 0;
  const TSize T = FCaption.empty() ? TSize{0, 0} : C.TextExtent(FCaption);
  // The spacing applies only when there is both a glyph and a caption.
  const int32_t Gap = HasGlyph && !FCaption.empty() ? FSpacing : 0;
  const int32_t Total = GW + Gap + T.cx;
  // Margin -1 centres glyph, gap and caption together: in a face 60 wide with a 16-pixel glyph,
  // gap 4 and caption 20, Total is 40 and X is Left + 10.
  const int32_t X = FMargin < 0 ? R.Left + (R.Width() - Total) / 2 : R.Left + FMargin;
  if (HasGlyph) DrawGlyph(C, X, R.Top + (R.Height() - GH) / 2);
  if (!FCaption.empty())
    DrawCaption(C, X + GW + Gap, R.Top + (R.Height() - T.cy) / 2, FCaption, Face.Enabled);
}

} // namespace zef

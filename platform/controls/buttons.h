// Buttons: TButton (a focusable push button that can close a modal form and answer Return
// or Escape for it) and TSpeedButton (a button without focus that can latch down alone or
// as one of a group, with an optional glyph).
#pragma once

#include <cstdint>
#include <string>

#include "controls/controls.h"
#include "graphics/bitmap.h"

namespace zef {

class TButton : public TCustomControl {
public:
  // 75 x 25, TabStop on.
  explicit TButton(TComponent* AOwner);

  // Centred on the face.
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& Value);
  // A click sets the form's ModalResult to this (mrNone: nothing), before OnClick.
  int ModalResult() const { return FModalResult; }
  void SetModalResult(int Value) { FModalResult = Value; }
  // Return clicks the default button and Escape the cancel button of the form when the
  // focused control does not take the key (another focused button takes Return itself).
  // The default button shows a dark frame while no other button has the focus.
  bool Default() const { return FDefault; }
  void SetDefault(bool Value);
  bool Cancel() const { return FCancel; }
  void SetCancel(bool Value) { FCancel = Value; }

  void Click() override;
  void WndProc(TMessage& Message) override;
  // Return clicks the focused button; Space presses it and clicks on its release.
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void KeyUp(uint16_t& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void DoEnter() override;
  void DoExit() override;

protected:
  // The face (pressed while held, framed in clHighlight under the mouse), the caption, the
  // focus rectangle.
  void Paint() override;

private:
  bool ShowsDefault() const;
  void SetPressed(bool Held, bool Inside, bool SpaceDown);

  std::string FCaption;
  int FModalResult = 0;
  bool FDefault = false;
  bool FCancel = false;
  bool FHeld = false;      // the left button went down on it and is not released yet
  bool FInside = false;    // the pointer is over it while held
  bool FSpaceDown = false; // Space is held while it has the focus
};

// A speed button. With GroupIndex 0 it is a plain button; with GroupIndex > 0 a click latches
// it down and raises the other buttons of the same parent with that GroupIndex (through the
// parent's Broadcast of CM_BUTTONPRESSED). OnClick fires once per click, after Down changed.
// MouseDown, MouseUp and MouseLeave may be overridden; overrides call the inherited ones,
// which keep the pressed and hot looks and fire the events.
class TSpeedButton : public TGraphicControl {
public:
  // 23 x 22, not flat, no group.
  explicit TSpeedButton(TComponent* AOwner);

  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& Value);
  // A flat button shows its frame only while the mouse is over it or it is down.
  bool Flat() const { return FFlat; }
  void SetFlat(bool Value);
  int32_t GroupIndex() const { return FGroupIndex; }
  // Joining a group while down raises the others of the group.
  void SetGroupIndex(int32_t Value);
  // Off (the default): the down button of a group stays down when clicked, so a group that
  // had a button down always keeps exactly one. On: a click raises it.
  bool AllowAllUp() const { return FAllowAllUp; }
  void SetAllowAllUp(bool Value) { FAllowAllUp = Value; }
  // Only buttons of a group latch down; setting Down raises the others of the group, and
  // raising the down button is refused unless AllowAllUp.
  bool Down() const { return FDown; }
  void SetDown(bool Value);
  // The glyph sheet: NumGlyphs images side by side (up, disabled, clicked, down); its
  // lower-left pixel's colour is transparent. Missing images fall back to the up image (the
  // disabled look embosses it). Loading a sheet whose width is 1 to 4 times its height sets
  // NumGlyphs to that ratio.
  TBitmap& Glyph() { return FGlyph; }
  const TBitmap& Glyph() const { return FGlyph; }
  void SetGlyph(const TBitmap& Value) { FGlyph.Assign(Value); }
  int32_t NumGlyphs() const { return FNumGlyphs; }
  // Clamped into 1..4.
  void SetNumGlyphs(int32_t Value);
  // The glyph's distance from the left edge (-1: glyph and caption centred together) and the
  // gap between glyph and caption.
  int32_t Margin() const { return FMargin; }
  void SetMargin(int32_t Value);
  int32_t Spacing() const { return FSpacing; }
  void SetSpacing(int32_t Value);

  void Click() override;
  void WndProc(TMessage& Message) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;

protected:
  void Paint() override;

private:
  void GlyphChanged();
  // Tells the other buttons of the group (through the parent) that this one went down.
  void RaiseOthers();
  // The image of the present state with its top-left corner at (X, Y).
  void DrawGlyph(TCanvas& C, int32_t X, int32_t Y) const;

  std::string FCaption;
  bool FFlat = false;
  int32_t FGroupIndex = 0;
  bool FAllowAllUp = false;
  bool FDown = false;
  TBitmap FGlyph;
  int32_t FNumGlyphs = 1;
  int32_t FMargin = -1;
  int32_t FSpacing = 4;
  bool FHeld = false;
  bool FInside = false;
};

} // namespace zef

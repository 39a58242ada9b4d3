// TOnOffBut: a two-state switch drawn as a picture (the glyph) from a set of built-in image
// sheets (check box, radio button, slide switches, LEDs, arrows, a pedestrian light, smileys,
// a bulb, a lamp button, rocker switches and five more), with up to four captions left of,
// right of, above and below the glyph. Buttons with the same non-zero GroupIndex on one
// parent behave like radio buttons.
//
// Geometry (W x H the control, LS = LeftSpace, TS = TopSpace, GW x GH the glyph): the glyph's
// top-left pixel is (LS + 1, TS + 1). A mouse press and release count for the glyph when
// LS < X < LS + GW and TS < Y < TS + GH (MouseAction oomaFocused), anywhere on the control
// with oomaPlain, and never with oomaNone. Only the left button counts.
//
// Glyph sheets hold the four pictures in quadrants: top left on, top right off, bottom left
// on and disabled, bottom right off and disabled. Glyph pixels of kOnOffKeyColor are
// background: painted in ColorBackgnd, or see-through when Transparent.
//
// Group rules: switching a grouped button on (by SetOnOff or the mouse), and setting its
// GroupIndex or AllowAllOff, sends CM_BUTTONPRESSED through the parent to its children; every
// other button of the group that is on goes off (without events) and every member takes the
// sender's AllowAllOff. With AllowAllOff false a grouped button that is on cannot be switched
// off, neither by the mouse nor by SetOnOff. Programmatic changes fire no event; OnClick
// fires once per complete left click that counts (on release).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "ZEF_zefbase.h"
#include "controls/controls.h"
#include "graphics/bitmap.h"

namespace zef {

enum TOnOffButStyle : uint8_t {
  oobsUser,           // the user images (SetUserGlyph, LoadUserGlyph)
  oobsCheckbox,       // "CHECKBOX"     16 x 16
  oobsRadioBut,       // "RADIOBUT"     14 x 14
  oobsSlideTB,        // "SLIDETOPBOT"  18 x 30
  oobsSlideLR,        // "SLIDELFTRGT"  30 x 18
  oobsColSlideTB,     // "COLSLIDETB"   18 x 30
  oobsColSlideLR,     // "COLSLIDELR"   30 x 18
  oobsLedRedGreen,    // "LEDREDGREEN"  14 x 14
  oobsArrowTopRgt,    // "ARROWTR"      25 x 25
  oobsArrowUpDown,    // "ARROWUD"      25 x 25
  oobsArrowLeftRight, // "ARROWLR"      25 x 25
  oobsTrafficLPed,    // "TRAFFICLGT"   31 x 31
  oobsBeveledLed,     // "BEVELEDLED"   17 x 17
  oobsSmileyYellow,   // "SMILEYS"      18 x 18
  oobsSmileyRedGrn,   // "SMILEYRG"     18 x 18
  oobsBulb,           // "BULB"         39 x 49
  oobsButLamp,        // "BUTLAMP"      49 x 24
  oobsHDLeft,         // "HDLEFT"       48 x 16
  oobsHDRight,        // "HDRIGHT"      48 x 16
  oobsUser1,          // "USER1" .. "USER5"  24 x 24
  oobsUser2,
  oobsUser3,
  oobsUser4,
  oobsUser5
};
enum TOOButMouseAction : uint8_t { oomaNone, oomaFocused, oomaPlain };
// oobmSpeedBut: the button shows "on" only while it is held down.
enum TOOButMode : uint8_t { oobmNormalBut, oobmSpeedBut };

// Glyph pixels of this colour (red 235, green 190, blue 235) are background.
constexpr TColor kOnOffKeyColor = 15449835;

// The name of the resource sheet of a built-in style; empty for oobsUser.
std::string OnOffSheetName(TOnOffButStyle Style);

class TOnOffBut : public TGraphicControl {
public:
  // A 100 x 50 button, style oobsColSlideLR, on, centred glyph; defaults at each setter.
  explicit TOnOffBut(TComponent* AOwner);
  ~TOnOffBut() override;

  // Every setter repaints when the value changes.

  // ---- State and behaviour ----
  bool OnOff() const { return FOnOff; }
  // Ignored when unchanged, or when it would switch off a grouped button whose AllowAllOff
  // is false. Switching on notifies the group. Default true.
  void SetOnOff(bool Value);
  int32_t GroupIndex() const { return FGroupIndex; }
  // 0 (default): no group. A negative index never matches another button's.
  void SetGroupIndex(int32_t Value);
  // Whether a group may have all its buttons off; shared by the whole group. Default true.
  bool AllowAllOff() const { return FAllowAllOff; }
  void SetAllowAllOff(bool Value);
  TOOButMouseAction MouseAction() const { return FMouseAction; }
  void SetMouseAction(TOOButMouseAction Value); // default oomaFocused
  TOOButMode Mode() const { return FMode; }
  // Setting oobmSpeedBut also switches the button off (no group notice, no event).
  void SetMode(TOOButMode Value); // default oobmNormalBut

  // ---- Glyph ----
  TOnOffButStyle ButtonStyle() const { return FButtonStyle; }
  // Loads the style's sheet (the glyph takes half its width and height); oobsUser copies the
  // user images and keeps the glyph size. Re-centres with AutoCenter. Default oobsColSlideLR.
  void SetButtonStyle(TOnOffButStyle Value);
  int32_t GlyphWidth() const { return FGlyphWidth; }
  int32_t GlyphHeight() const { return FGlyphHeight; }
  // When switched on (default), centres the glyph at once: LeftSpace = (W - GW) div 2,
  // TopSpace = (H - GH) div 2; it is re-centred after every style change and resize.
  bool AutoCenter() const { return FAutoCenter; }
  void SetAutoCenter(bool Value);
  // Glyph offsets, defaults 35 and 18. Negative values are ignored; with AutoCenter the
  // glyph is re-centred instead; otherwise limited to Width (Height).
  int32_t LeftSpace() const { return FLeftSpace; }
  int32_t TopSpace() const { return FTopSpace; }
  void SetLeftSpace(int32_t Value);
  void SetTopSpace(int32_t Value);
  // The user images (oobsUser) from a picture: a sheet of the built-in quadrant layout (on,
  // off; enabled above, disabled below). The glyph size becomes half the picture's; a
  // picture narrower or lower than 2 pixels is ignored. The images are copied.
  void SetUserGlyph(const TBitmap& Img);
  // SetUserGlyph from a bitmap file; the file's errors reach the caller.
  void LoadUserGlyph(const std::string& FName);
  // The image shown for a state: index 2 * OnOff + Enabled.
  const TBitmap& StateImage(int Index) const { return *FStateImages[Index & 3]; }

  // ---- Captions ----
  const std::string& LeftText() const { return FTexts[0]; }
  const std::string& RightText() const { return FTexts[1]; }
  const std::string& TopText() const { return FTexts[2]; }
  const std::string& BottomText() const { return FTexts[3]; }
  void SetLeftText(const std::string& Value) { SetField(FTexts[0], Value); }
  void SetRightText(const std::string& Value) { SetField(FTexts[1], Value); }
  void SetTopText(const std::string& Value) { SetField(FTexts[2], Value); }
  void SetBottomText(const std::string& Value) { SetField(FTexts[3], Value); }
  // Defaults: left taRightJustify, right taLeftJustify, top and bottom taCenter.
  TAlignment LeftTextAlignment() const { return FAligns[0]; }
  TAlignment RightTextAlignment() const { return FAligns[1]; }
  TAlignment TopTextAlignment() const { return FAligns[2]; }
  TAlignment BottomTextAlignment() const { return FAligns[3]; }
  void SetLeftTextAlignment(TAlignment Value) { SetField(FAligns[0], Value); }
  void SetRightTextAlignment(TAlignment Value) { SetField(FAligns[1], Value); }
  void SetTopTextAlignment(TAlignment Value) { SetField(FAligns[2], Value); }
  void SetBottomTextAlignment(TAlignment Value) { SetField(FAligns[3], Value); }

  // ---- Looks ----
  TColor ColorText() const { return FColorText; }
  void SetColorText(TColor Value) { SetField(FColorText, Value); } // default clBlack
  TColor ColorBackgnd() const { return FColorBackgnd; }
  void SetColorBackgnd(TColor Value) { SetField(FColorBackgnd, Value); } // default clBtnFace
  TFrameStyle FrameStyle() const { return FFrameStyle; }
  void SetFrameStyle(TFrameStyle Value) { SetField(FFrameStyle, Value); } // default fsLowered
  // csBWG (default): frame lines gray 8421504 and white; csSystem: clBtnShadow and
  // clBtnHighlight; the dark line is black. The frame itself is drawn in fixed colours:
  // white, silver, gray, black.
  TColorScheme ColorScheme() const { return FColorScheme; }
  void SetColorScheme(TColorScheme Value);
  // When set, glyph background, captions' background and the fill show the parent through
  // a mask. Default false.
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value) { SetField(FTransparent, Value); }
  // Disabled: the glyph shows its disabled images and the captions are drawn embossed.
  void SetEnabled(bool Value) override;

  // From another TOnOffBut: spaces, AutoCenter, captions and alignments, frame and colours,
  // OnOff, the state and user images (copied), ButtonStyle, MouseAction, the glyph size,
  // Transparent and Enabled; not GroupIndex, AllowAllOff or Mode. Another class raises
  // EConvertError.
  void Assign(const TPersistent& Source) override;
  // Does nothing: OnClick fires from the button-up handler only.
  void Click() override;

  // Draws the button onto Bmp (sized to the control at Bmp's pixel ratio, painting using the
  // screen's) as painting does without Transparent, and the mask onto Mask, at the same
  // ratio: white where the parent shows through. The glyph images are enlarged to their size
  // in units, the captions and the frame drawn at the ratio.
  void DrawTo(TBitmap& Bmp, TBitmap& Mask);

protected:
  void Paint() override;
  void Resize() override;
  void WndProc(TMessage& Message) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;

private:
  template <class T>
  void SetField(T& Field, const T& Value) {
    if (Field == Value) return;
    Field = Value;
    Invalidate();
  }
  bool Counts(int32_t X, int32_t Y) const;
  void Center();
  void NotifyGroup();
  void LoadStyle();
  void DrawUserDefaults();

  bool FOnOff = true;
  TOnOffButStyle FButtonStyle = oobsColSlideLR;
  int32_t FGroupIndex = 0;
  bool FAllowAllOff = true;
  TOOButMouseAction FMouseAction = oomaFocused;
  TOOButMode FMode = oobmNormalBut;
  bool FAutoCenter = true;
  int32_t FLeftSpace = 35;
  int32_t FTopSpace = 18;
  std::array<std::string, 4> FTexts;
  std::array<TAlignment, 4> FAligns = {taRightJustify, taLeftJustify, taCenter, taCenter};
  TColor FColorText = clBlack;
  TColor FColorBackgnd = clBtnFace;
  TFrameStyle FFrameStyle = fsLowered;
  TColorScheme FColorScheme = csBWG;
  TColor FColorBlackLine = clBlack;
  TColor FColorGrayLine = clGray;
  TColor FColorWhiteLine = clWhite;
  bool FTransparent = false;
  int32_t FGlyphWidth = 0;
  int32_t FGlyphHeight = 0;
  std::array<std::unique_ptr<TBitmap>, 4> FStateImages;
  std::array<std::unique_ptr<TBitmap>, 4> FUserImages;
  TBitmap FBmp;
  TBitmap FMask;
};

} // namespace zef

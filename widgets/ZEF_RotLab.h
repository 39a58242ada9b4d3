// TRotLab: a framed label whose caption is written at an angle about an anchor point.
//
// The caption is drawn with the font turned counter-clockwise by TextAngle degrees. With
// m = TextWidth div 2, t = TextHeight div 2 and a = TextAngle in radians, the text starts at
// (PosX + dx, PosY + dy) where, with s = 0 (taLeftJustify), m (taCenter) or 2m
// (taRightJustify) along the baseline,
//   dx = round(-s cos a - t sin a),  dy = round(s sin a - t cos a),
// so the anchor is the left end, the middle or the right end of the text's centre line.
// Painting fills the background in Color (unless Transparent), writes the text (a disabled
// label writes it in clBtnHighlight one pixel right and down, then in clBtnShadow) and draws
// the frame of FrameStyle over (0, 0, W - 1, H - 1).
#pragma once

#include <cstdint>

#include "ZEF_zefbase.h"
#include "controls/panels.h"

namespace zef {

class TRotLab : public TCustomLabel {
public:
  // A 200 x 200 label (AutoSize off) in clBtnFace with an Arial 11 font and the defaults
  // listed at each setter.
  explicit TRotLab(TComponent* AOwner);

  // Every setter ignores an unchanged value; otherwise it stores the value and repaints.

  // Degrees, counter-clockwise. Default 0.
  int32_t TextAngle() const { return FTextAngle; }
  void SetTextAngle(int32_t Value) { SetField(FTextAngle, Value); }
  // The anchor point. Default (10, 10); with AutoCenter it is kept at the centre.
  int32_t PosX() const { return FPosX; }
  void SetPosX(int32_t Value);
  int32_t PosY() const { return FPosY; }
  void SetPosY(int32_t Value);
  // The anchor follows the centre (Width div 2, Height div 2) on resizes and ignores PosX
  // and PosY. Default true.
  bool AutoCenter() const { return FAutoCenter; }
  void SetAutoCenter(bool Value);
  // Stored for the font's quality; the platform's text rendering is always smoothed.
  // Default true.
  bool AntiAlias() const { return FAntiAlias; }
  void SetAntiAlias(bool Value) { SetField(FAntiAlias, Value); }
  TFrameStyle FrameStyle() const { return FFrameStyle; } // default fsLowered
  void SetFrameStyle(TFrameStyle Value) { SetField(FFrameStyle, Value); }
  // Alignment (default taCenter), Caption, Font, Color, Transparent and Enabled are the
  // label's.

  // Where the caption's text starts (the anchor plus the offsets above).
  TPoint TextOrigin();

protected:
  void Paint() override;
  void Resize() override;

private:
  template <class T, class V>
  void SetField(T& Field, const V& Value) {
    if (Field == Value) return;
    Field = Value;
    Invalidate();
  }
  void Center();

  int32_t FTextAngle = 0;
  int32_t FPosX = 10;
  int32_t FPosY = 10;
  bool FAutoCenter = true;
  bool FAntiAlias = true;
  TFrameStyle FFrameStyle = fsLowered;
};

} // namespace zef

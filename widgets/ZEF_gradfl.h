// TGradFill: a rectangle filled with colour bands that run from ColorFirst to ColorLast.
//
// Geometry (W x H pixels, N = NrColors). Band k = 0..N - 1 spans the rows MulDiv(k, H, N) to
// MulDiv(k + 1, H, N) over the full width (gtHoriz, gtMidBandHoriz), or the columns
// MulDiv(k, W, N) to MulDiv(k + 1, W, N) over the full height (gtVert, gtMidBandVert).
// MulDiv (graphics/drawtools.h) rounds halves away from zero.
//
// Band colours, with the RGB parts of the shown first colour (r1, g1, b1) and their
// differences to the shown last colour (dr, dg, db):
//   gtHoriz, gtVert: (r1 + MulDiv(k, dr, N), ...), the first colour when N = 1;
//   mid-band types, h = N div 2: the same with k and h for k <= h, with N - k - 1 and h for
//   k > h, so the colours reach ColorLast in the middle band and run back. With N = 1 there
//   is no middle to reach and the one band shows the first colour.
// The grid (GridMode) draws one-pixel lines in GridColor on the band borders: gmHoriz on the
// row borders of horizontal bands (every H / 8 rows for vertical bands), gmVert likewise on
// the columns, gmBoth both. Then the frame of FrameStyle over (0, 0, W - 1, H - 1).
#pragma once

#include <cstdint>

#include "ZEF_zefbase.h"
#include "controls/controls.h"
#include "graphics/bitmap.h"

namespace zef {

enum TGradType : uint8_t { gtHoriz, gtVert, gtMidBandHoriz, gtMidBandVert };
enum TGridMode : uint8_t { gmNone, gmHoriz, gmVert, gmBoth };

class TGradFill : public TGraphicControl {
public:
  // A 121 x 121 fill with the defaults listed at each setter.
  explicit TGradFill(TComponent* AOwner);

  // Every setter ignores an unchanged value; otherwise it stores the value and repaints.

  // The shown ends of the gradient. With ColorFlipped the two stored colours change places:
  // ColorFirst then reads (and writes) the stored last colour and vice versa.
  // Defaults 128 (maroon) and 65535 (yellow).
  TColor ColorFirst() const { return FColorFlipped ? FColorLast : FColorFirst; }
  void SetColorFirst(TColor Value);
  TColor ColorLast() const { return FColorFlipped ? FColorFirst : FColorLast; }
  void SetColorLast(TColor Value);
  bool ColorFlipped() const { return FColorFlipped; } // default false
  void SetColorFlipped(bool Value) { SetField(FColorFlipped, Value); }
  TGradType FillType() const { return FFillType; } // default gtHoriz
  void SetFillType(TGradType Value) { SetField(FFillType, Value); }
  // The number of bands, clamped into 1..255. Default 16.
  int32_t NrColors() const { return FNrColors; }
  void SetNrColors(int32_t Value);
  TFrameStyle FrameStyle() const { return FFrameStyle; } // default fsNone
  void SetFrameStyle(TFrameStyle Value) { SetField(FFrameStyle, Value); }
  TGridMode GridMode() const { return FGridMode; } // default gmNone
  void SetGridMode(TGridMode Value) { SetField(FGridMode, Value); }
  TColor GridColor() const { return FGridColor; } // default 8388608 (navy)
  void SetGridColor(TColor Value) { SetField(FGridColor, Value); }

  // The colour of band K (0..NrColors - 1) as painted; out-of-range K is clamped.
  TColor BandColor(int32_t K) const;
  // Draws the fill onto Bmp, sized to the control at Bmp's pixel ratio (what painting copies to
  // the screen, drawn at the screen's ratio: lines and text set at its resolution).
  void DrawTo(TBitmap& Bmp);

  // Fires after each paint.
  TNotifyEvent OnPaint;

protected:
  void Paint() override;

private:
  template <class T, class V>
  void SetField(T& Field, const V& Value) {
    if (Field == Value) return;
    Field = Value;
    Invalidate();
  }

  TBitmap FBmp;
  TColor FColorFirst = 128;
  TColor FColorLast = 65535;
  bool FColorFlipped = false;
  TGradType FFillType = gtHoriz;
  int32_t FNrColors = 16;
  TFrameStyle FFrameStyle = fsNone;
  TGridMode FGridMode = gmNone;
  TColor FGridColor = 8388608;
};

} // namespace zef

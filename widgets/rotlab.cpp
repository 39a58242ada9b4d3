// TRotLab: anchor, text offsets and painting.
#include <cmath>

#include "ZEF_RotLab.h"
#include "graphics/colors.h"
#include "rtl/mathfn.h"

namespace zef {

TRotLab::TRotLab(TComponent* AOwner) : TCustomLabel(AOwner) {
  SetAutoSize(false);
  SetAlignment(taCenter);
  SetColor(clBtnFace);
  Font().SetName("Arial");
  Font().SetSize(11);
  SetBounds(Left(), Top(), 200, 200);
  Center();
}

void TRotLab::Center() {
  // With auto-centre on, the anchor is the control's middle and any value set by SetPosX or
  // SetPosY is overwritten.
  if (!FAutoCenter) return;
  FPosX = Width() / 2;
  FPosY = Height() / 2;
}

void TRotLab::SetPosX(int32_t Value) {
  FPosX = Value;
  Center();
  Invalidate();
}

void TRotLab::SetPosY(int32_t Value) {
  FPosY = Value;
  Center();
  Invalidate();
}

void TRotLab::SetAutoCenter(bool Value) {
  if (Value == FAutoCenter) return;
  FAutoCenter = Value;
  Center();
  Invalidate();
}

void TRotLab::Resize() {
  Center();
  TCustomLabel::Resize();
}

TPoint TRotLab::TextOrigin() {
  TCanvas& C = Canvas();
  C.SetFont(Font());
  // Orientation is in tenths of a degree, so the font turns by FTextAngle degrees.
  C.Font().SetOrientation(FTextAngle * 10);
  const TSize Ext = C.TextExtent(Caption());
  const long double M = Ext.cx / 2, T = Ext.cy / 2;
  const long double A = FTextAngle / 180.0L * 3.14159265358979323846L;
  // Returns where TextOut must start so the anchor sits on the text's left end, middle or right
  // end, halfway up, after turning by FTextAngle. Example: 80 by 20 text, centred, angle 0: M =
  // 40, T = 10, origin (PosX - 40, PosY - 10); at 90 degrees, (PosX - 10, PosY + 40).
  const long double Along = Alignment() == taLeftJustify ? 0 : Alignment() == taCenter ? M : 2 * M;
  return {FPosX + RoundInt(-Along * std::cos(A) - T * std::sin(A)),
          FPosY + RoundInt(Along * std::sin(A) - T * std::cos(A))};
}

void TRotLab::Paint() {
  TCanvas& C = Canvas();
  if (!Transparent()) {
    C.Brush().SetStyle(bsSolid);
    C.Brush().SetColor(Color());
    C.FillRect(ClientRect());
  }
  const TPoint P = TextOrigin(); // also sets the canvas's turned font
  C.Brush().SetStyle(bsClear);
  if (Enabled()) {
    C.TextOut(P.X, P.Y, Caption());
  } else {
    // A disabled caption is drawn twice, the highlight one pixel down and right, the shadow over
    // it.
    C.Font().SetColor(clBtnHighlight);
    C.TextOut(P.X + 1, P.Y + 1, Caption());
    C.Font().SetColor(clBtnShadow);
    C.TextOut(P.X, P.Y, Caption());
  }
  C.Brush().SetStyle(bsSolid);
  DrawFrame(C, FFrameStyle, 0, 0, Width() - 1, Height() - 1, clWhite, clSilver, clGray, clBlack,
            clBlack);
}

} // namespace zef

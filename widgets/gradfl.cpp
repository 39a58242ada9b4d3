// TGradFill: band colours and painting.
#include <algorithm>

#include "ZEF_gradfl.h"
#include "graphics/colors.h"
#include "graphics/drawtools.h"
#include "paint_internal.h"

namespace zef {

namespace {

// Returns the byte of C that starts at bit Shift, as a value from 0 to 255.
int32_t Part(TColor C, int Shift) { return static_cast<int32_t>((C >> Shift) & 255); }

} // namespace

TGradFill::TGradFill(TComponent* AOwner) : TGraphicControl(AOwner) {
  // Keeps the current position and sets the default size of 121 by 121 pixels.
  SetBounds(Left(), Top(), 121, 121);
}

void TGradFill::SetColorFirst(TColor Value) {
  // When FColorFlipped is set, the first colour is stored in FColorLast, so ColorFirst() and
  // ColorLast() must read the swapped fields to give back what was set.
  SetField(FColorFlipped ? FColorLast : FColorFirst, Value);
}

void TGradFill::SetColorLast(TColor Value) {
  SetField(FColorFlipped ? FColorFirst : FColorLast, Value);
}

// The band count is held in the range 1 to 255, so BandColor and DrawTo never divide by zero.
void TGradFill::SetNrColors(int32_t Value) { SetField(FNrColors, std::clamp(Value, 1, 255)); }

TColor TGradFill::BandColor(int32_t K) const {
  const int32_t N = FNrColors;
  K = std::clamp(K, 0, N - 1);
  const TColor First = ColorToRGB(ColorFirst()), Last = ColorToRGB(ColorLast());
  // Step S of D steps from the first colour towards the last.
  int32_t S = K, D = N;
  // Mid-band fills run from the first colour to the last at the middle and back again. With N = 5,
  // D = 2, and K = 0..4 gives S = 0, 1, 2, 1, 0.
  if (FFillType == gtMidBandHoriz || FFillType == gtMidBandVert) {
    D = N / 2;
    if (K > D) S = N - K - 1;
  }
  // D is 0 only for a mid-band fill with one band.
  if (D == 0 || N == 1) return First;
  TColor Result = 0;
  for (int Shift = 0; Shift <= 16; Shift += 8) {
    const int32_t P1 = Part(First, Shift);
    // Each channel moves S/D of the way from the first colour to the last. With channel values 0
    // and 200, S = 1 and D = 2, the result is 100.
    const int32_t V = P1 + MulDiv(S, Part(Last, Shift) - P1, D);
    Result |= static_cast<TColor>(std::clamp(V, 0, 255)) << Shift;
  }
  return Result;
}

void TGradFill::DrawTo(TBitmap& Bmp) {
  const int32_t W = Width(), H = Height(), N = FNrColors;
  TCanvas* Cv = BeginPicture(Bmp, W, H, clBtnFace);
  if (!Cv) return;
  const bool Horiz = FFillType == gtHoriz || FFillType == gtMidBandHoriz;
  // Band edges are placed at K*H/N. With H = 120 and N = 4 the edges are 0, 30, 60, 90 and 120, so
  // the last band always ends at the full extent.
  for (int32_t K = 0; K < N; ++K) {
    Cv->Brush().SetColor(BandColor(K));
    if (Horiz)
      Cv->FillRect({0, MulDiv(K, H, N), W, MulDiv(K + 1, H, N)});
    else
      Cv->FillRect({MulDiv(K, W, N), 0, MulDiv(K + 1, W, N), H});
  }
  if (FGridMode != gmNone) {
    Cv->Pen().SetColor(FGridColor);
    // Lines across the bands follow the band borders; lines along them come every eighth
    // of the extent, so a vertical grid on horizontal bands still shows columns.
    const auto Lines = [&](bool Rows) {
      const int32_t Ext = Rows ? H : W;
      const int32_t Count = Rows == Horiz ? N : 8;
      for (int32_t K = 1; K < Count; ++K) {
        const int32_t P = MulDiv(K, Ext, Count);
        if (Rows) {
          Cv->MoveTo(0, P);
          Cv->LineTo(W, P);
        } else {
          Cv->MoveTo(P, 0);
          Cv->LineTo(P, H);
        }
      }
    };
    if (FGridMode == gmHoriz || FGridMode == gmBoth) Lines(true);
    if (FGridMode == gmVert || FGridMode == gmBoth) Lines(false);
  }
  DrawFrame(*Cv, FFrameStyle, 0, 0, W - 1, H - 1, clWhite, clSilver, clGray, clBlack, clBlack);
}

void TGradFill::Paint() {
  // The picture is built in FBmp at the canvas pixel ratio and then copied, so OnPaint sees the
  // finished picture on the canvas.
  UsePixelRatio(FBmp, Canvas().PixelRatio());
  DrawTo(FBmp);
  Canvas().SetCopyMode(cmSrcCopy);
  Canvas().Draw(0, 0, FBmp);
  if (OnPaint) OnPaint(this);
}

} // namespace zef

// Internal painting steps shared by the widgets: the start of an off-screen picture and the
// frame line colours of a colour scheme.
#pragma once

#include <algorithm>
#include <cstdint>

#include "ZEF_zefbase.h"
#include "graphics/bitmap.h"
#include "graphics/canvas.h"
#include "graphics/colors.h"

namespace zef {

// Gives a control's retained picture the pixel ratio of the canvas it is painted on. A change of
// ratio starts the picture afresh, so that no pixel of the old resolution stays where the
// drawing leaves the background untouched.
inline void UsePixelRatio(TBitmap& Bmp, double Ratio) {
  if (Bmp.PixelRatio() != Ratio) Bmp.SetLogicalSize(0, 0, Ratio);
}

// Sizes Bmp to W x H units at its pixel ratio (negative sizes count as 0), resets its canvas (no clip rectangle, a
// solid one-pixel pen, a solid brush, copy mode) and fills it with Background. Null when the
// picture is empty.
inline TCanvas* BeginPicture(TBitmap& Bmp, int32_t W, int32_t H, TColor Background) {
  Bmp.SetLogicalSize(std::max(W, 0), std::max(H, 0), Bmp.PixelRatio());
  if (Bmp.Empty()) return nullptr;
  TCanvas& Cv = Bmp.Canvas();
  Cv.ResetClipRect();
  Cv.SetCopyMode(cmSrcCopy);
  Cv.Pen().SetStyle(psSolid);
  Cv.Pen().SetWidth(1);
  Cv.Brush().SetStyle(bsSolid);
  Cv.Brush().SetColor(Background);
  Cv.FillRect({0, 0, W, H});
  return &Cv;
}

// The three frame line colours of a colour scheme: csBWG gives clGray and clWhite, csSystem
// the button shadow and highlight colours. The dark line is always black.
inline void SelectFrameLines(TColorScheme Scheme, TColor& Black, TColor& Gray, TColor& White) {
  Black = clBlack;
  Gray = Scheme == csSystem ? clBtnShadow : clGray;
  White = Scheme == csSystem ? clBtnHighlight : clWhite;
}

// A frame of Style around (Left, Top) - (Right, Bottom), both inclusive: csBWG draws white and
// grey lines, csSystem the system button highlight and shadow; the dark line is black.
inline void DrawSchemeFrame(TCanvas& Cv, TFrameStyle Style, TColorScheme Scheme, int32_t Left,
                            int32_t Top, int32_t Right, int32_t Bottom) {
  TColor Black, Gray, White;
  SelectFrameLines(Scheme, Black, Gray, White);
  DrawFrame(Cv, Style, Left, Top, Right, Bottom, White, clSilver, Gray, Black, Black);
}

} // namespace zef

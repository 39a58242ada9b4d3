// Painting steps shared by the display widgets (numeric label, meter, seven-segment display):
// the start of an off-screen picture and the frame in the colour scheme's lines. Internal.
#pragma once

#include <algorithm>
#include <cstdint>

#include "ZEF_zefbase.h"
#include "graphics/bitmap.h"
#include "graphics/canvas.h"

namespace zef {

// Sizes Bmp to W x H (negative sizes count as 0), resets its canvas (no clip rectangle, a
// solid one-pixel pen, a solid brush, copy mode) and fills it with Background. Null when the
// picture is empty.
inline TCanvas* BeginPicture(TBitmap& Bmp, int32_t W, int32_t H, TColor Background) {
  Bmp.SetSize(std::max(W, 0), std::max(H, 0));
  if (Bmp.Empty()) return nullptr;
  TCanvas& Cv = Bmp.Canvas();
  Cv.ResetClipRect();
  Cv.SetCopyMode(cmSrcCopy);
  Cv.Pen().SetStyle(psSolid);
  Cv.Pen().SetWidth(1);
  Cv.Brush().SetStyle(bsSolid);
  Cv.Brush().SetColor(Background);
  Cv.FillRect({0, 0, Bmp.Width(), Bmp.Height()});
  return &Cv;
}

// A frame of Style around (Left, Top) - (Right, Bottom), both inclusive: csBWG draws white and
// grey lines, csSystem the system button highlight and shadow; the dark line is black.
inline void DrawSchemeFrame(TCanvas& Cv, TFrameStyle Style, TColorScheme Scheme, int32_t Left,
                            int32_t Top, int32_t Right, int32_t Bottom) {
  const bool Sys = Scheme == csSystem;
  DrawFrame(Cv, Style, Left, Top, Right, Bottom, Sys ? clBtnHighlight : clWhite, clSilver,
            Sys ? clBtnShadow : clGray, clBlack, clBlack);
}

} // namespace zef

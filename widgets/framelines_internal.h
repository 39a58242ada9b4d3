// Internal: the three frame line colours that the switch, progress bar and raster label
// draw their own frames with, and how a colour scheme selects them.
#pragma once

#include "ZEF_zefbase.h"
#include "graphics/colors.h"

namespace zef {

struct TFrameLines {
  TColor Black = clBlack;
  TColor Gray = clGray;
  TColor White = clWhite;
  // csBWG: clGray and clWhite; csSystem: the button shadow and highlight colours. The dark
  // line stays black.
  void Select(TColorScheme Scheme) {
    Black = clBlack;
    Gray = Scheme == csSystem ? clBtnShadow : clGray;
    White = Scheme == csSystem ? clBtnHighlight : clWhite;
  }
};

} // namespace zef

// Internal: how a colour scheme selects the three frame line colours that the switch, the
// progress bar and the raster label keep for their frames.
#pragma once

#include "ZEF_zefbase.h"
#include "graphics/colors.h"

namespace zef {

// csBWG: clGray and clWhite; csSystem: the button shadow and highlight colours. The dark line
// is always black.
inline void SelectFrameLines(TColorScheme Scheme, TColor& Black, TColor& Gray, TColor& White) {
  Black = clBlack;
  Gray = Scheme == csSystem ? clBtnShadow : clGray;
  White = Scheme == csSystem ? clBtnHighlight : clWhite;
}

} // namespace zef

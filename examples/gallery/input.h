// The "Input" page: numeric fields, a calendar with holidays, a thumbnail strip and the small
// controls, each group built by its own function inside a cell of the page.
#pragma once

#include "controls/controls.h"
#include "rtl/types.h"

namespace gallery {

// Creates the mini calendar and the thumbnail strip as children of Parent inside Cell
// (Parent's client coordinates). The controls belong to Parent.
void BuildCalendarAndThumbnails(zef::TWinControl& Parent, const zef::TRect& Cell);

// Creates the small controls (mark selector, rotated labels, colour selector and button,
// folder tree, repeating speed buttons, gradient fills) as children of Parent inside Cell.
void BuildSmallControls(zef::TWinControl& Parent, const zef::TRect& Cell);

} // namespace gallery

// The "3-D" page shows a surface plot and a rotatable scene side by side; each half is
// built by its own function so that the page can place it in a cell.
#pragma once

#include "controls/controls.h"
#include "rtl/types.h"

namespace gallery {

// Creates the rotatable scene (a helix and a point cloud) as a child of Parent inside Cell
// (Parent's client coordinates). The controls belong to Parent.
void BuildScene3D(zef::TWinControl& Parent, const zef::TRect& Cell);

} // namespace gallery

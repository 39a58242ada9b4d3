// The "Instruments" page is a dashboard: displays (meters, seven-segment read-outs, numeric
// labels) and controls (switches, progress bars, a raster label), each group built by its
// own function inside a cell of the page.
#pragma once

#include "controls/controls.h"
#include "rtl/types.h"

namespace gallery {

// Creates the switches, progress bars and the raster label as children of Parent inside
// Cell (Parent's client coordinates). The controls belong to Parent.
void BuildInstrumentControls(zef::TWinControl& Parent, const zef::TRect& Cell);

} // namespace gallery

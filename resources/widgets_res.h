// The resource generator of the widgets library is split by family: each function draws the
// bitmaps of its widgets and adds them to the writer under the names the widgets load.
#pragma once

#include "graphics/resgen.h"

// Seven-segment digit cells and other display bitmaps.
void DrawDisplayResources(zef::TResourceWriter& W);
// On/off button sheets and masks, and the dot-matrix font of the raster label.
void DrawSwitchResources(zef::TResourceWriter& W);

#include "widgets_res.h"

void DrawSwitchResources(zef::TResourceWriter&) {}

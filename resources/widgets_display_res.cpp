#include "widgets_res.h"

void DrawDisplayResources(zef::TResourceWriter&) {}

#include "page3d.h"

namespace gallery {

void BuildScene3D(zef::TWinControl&, const zef::TRect&) {}

} // namespace gallery

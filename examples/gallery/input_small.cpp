#include "input.h"

namespace gallery {

void BuildSmallControls(zef::TWinControl&, const zef::TRect&) {}

} // namespace gallery

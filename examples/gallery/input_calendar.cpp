#include "input.h"

namespace gallery {

void BuildCalendarAndThumbnails(zef::TWinControl&, const zef::TRect&) {}

} // namespace gallery

#include "instruments.h"

namespace gallery {

void BuildInstrumentControls(zef::TWinControl&, const zef::TRect&) {}

} // namespace gallery

// The Antialiasing property of the meter: on by default, where pixels are
// blended along slanted lines and curves; off, the very picture drawn before the property
// existed.
#include <gtest/gtest.h>

#include "antialias_scenes.h"
#include "support/aa_cases.h"

namespace zef {
namespace {

using aa_scenes::Drawing;
using aa_scenes::TPicture;

using WidgetsAntialias = aa_scenes::TAntialiasTest;

TEST_F(WidgetsAntialias, OffDrawsThePictureOfBeforeAndOnBlendsItsEdges) {
  // The aliased hash: scripts/gen_aliased_references.sh.
  aa_scenes::ExpectOffIsAliasedAndOnBlends(
      {"meter", Drawing([](TPicture& P, auto Setup) { aa_scenes::Meter(P, Setup); }),
       0x5a9b9911a9086815ULL});
}

} // namespace
} // namespace zef

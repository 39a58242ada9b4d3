// The Antialiasing property of the map view's overlays: on by default, where pixels are
// blended along slanted lines and curves; off, the very picture drawn before the property
// existed.
#include <gtest/gtest.h>

#include "antialias_scenes.h"
#include "support/aa_cases.h"

namespace zef {
namespace {

using aa_scenes::Drawing;
using aa_scenes::TPicture;

using MapAntialias = aa_scenes::TAntialiasTest;

TEST_F(MapAntialias, OffDrawsThePictureOfBeforeAndOnBlendsItsEdges) {
  // The aliased hash: scripts/gen_aliased_references.sh.
  aa_scenes::ExpectOffIsAliasedAndOnBlends(
      {"map overlays", Drawing([](TPicture& P, auto Setup) { aa_scenes::MapOverlays(P, Setup); }),
       0xa4dd4e4b3ffe6dc8ULL});
}

} // namespace
} // namespace zef

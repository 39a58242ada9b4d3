// The Antialiasing property of the structure diagram: on by default, where pixels are
// blended along slanted lines and curves; off, the very picture drawn before the property
// existed.
#include <gtest/gtest.h>

#include "antialias_scenes.h"
#include "support/aa_cases.h"

namespace zef {
namespace {

using aa_scenes::Drawing;
using aa_scenes::TPicture;

using ChemGraphAntialias = aa_scenes::TAntialiasTest;

TEST_F(ChemGraphAntialias, OffDrawsThePictureOfBeforeAndOnBlendsItsEdges) {
  // The aliased hash: scripts/gen_aliased_references.sh.
  aa_scenes::ExpectOffIsAliasedAndOnBlends(
      {"structure", Drawing([](TPicture& P, auto Setup) { aa_scenes::Structure(P, Setup); }),
       0x7c910bc2a2fd7824ULL});
}

} // namespace
} // namespace zef

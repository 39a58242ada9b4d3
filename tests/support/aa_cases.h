// The table test of the components' Antialiasing property: each case draws a scene of
// tests/<library>/antialias_scenes.h with the property off, where the picture must be the
// aliased reference (the hash scripts/gen_aliased_references.sh printed from the code before
// the property existed), and left at its default, which must be on and blend the edges.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "graphics/fonts.h"
#include "support/aa_pictures.h"

namespace zef::aa_scenes {

// A scene drawn with the components' Antialiasing left at its default (Set false) or set.
using TDraw = std::function<void(TPicture&, bool Set, bool Value)>;

// Scene: a generic lambda (TPicture&, auto Setup) calling one scene.
template <class TScene> TDraw Drawing(TScene Scene) {
  return [Scene](TPicture& Out, bool Set, bool Value) {
    Scene(Out, [&](auto& Component) {
      EXPECT_TRUE(Component.Antialiasing());  // the default
      if (Set) Component.SetAntialiasing(Value);
    });
  };
}

struct TCase {
  const char* Name;
  TDraw Draw;
  uint64_t Aliased;     // the hash of the aliased picture
  int MinBlended = 30;  // pixels in colours the aliased picture does not have
};

// The fixture of the cases: the built-in font engine (the scenes write no text, but the
// components measure some).
class TAntialiasTest : public ::testing::Test {
protected:
  void SetUp() override { SetFontEngine(BuiltinFontEngine()); }
  void TearDown() override { SetFontEngine(nullptr); }
};

inline void ExpectOffIsAliasedAndOnBlends(const TCase& C) {
  SCOPED_TRACE(C.Name);
  TPicture Aliased, Smooth;
  C.Draw(Aliased, true, false);
  EXPECT_EQ(PictureHash(Aliased), C.Aliased) << std::hex << PictureHash(Aliased);
  C.Draw(Smooth, false, false);
  ASSERT_TRUE(Smooth.Part == Aliased.Part);
  EXPECT_GE(BlendedPixels(Smooth, Aliased), C.MinBlended);
}

} // namespace zef::aa_scenes

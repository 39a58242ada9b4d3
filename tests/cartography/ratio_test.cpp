// The map view at pixel ratios other than 1: its surface follows the form's ratio, and SavePNG
// draws the view at a resolution.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "ZEF_geomap.h"
#include "graphics/fonts.h"
#include "support/font_engine_scope.h"
#include "support/form_fixture.h"
#include "support/ratio_pictures.h"
#include "support/temp_dir.h"

namespace zef {
namespace {

std::vector<uint32_t> PixelsOf(const TBitmap& B, int W, int H) {
  std::vector<uint32_t> R;
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X) R.push_back(B.GetPixel(X, Y));
  return R;
}

using MapRatio = test::FormTest;

TEST_F(MapRatio, DrawsAtTheFormsRatioAndSavesAtAResolution) {
  const test::EngineScope Fonts(FreeTypeFontEngine());
  auto* Map = Add<TGeoMap>({0, 0, 200, 100});
  Map->CreateEmptyMapInMemory(40, 0, 50, 20, 1, 1, 400, 200, false, nullptr);
  Map->SetEmptyMsg("");
  Form->UpdateSurface();
  const std::vector<uint32_t> One = PixelsOf(Map->Surface(), 200, 100);
  Form->SetPixelRatio(2);
  Form->UpdateSurface();
  EXPECT_EQ(Map->Surface().PixelRatio(), 2);
  ASSERT_GE(Map->Surface().Width(), 400);
  const std::vector<uint32_t> Two = PixelsOf(Map->Surface(), 400, 200);
  // The same layout: every unit pixel is about the average of its 2 x 2 block.
  EXPECT_LT(test::FarFromAverage(One, Two, 200, 100, 2, 96), 200 * 100 / 40);

  const std::filesystem::path Dir = test::MakeUniqueTempDir();
  ASSERT_FALSE(Dir.empty());
  const std::string File = (Dir / "map.png").string();
  Map->SavePNG(File, 192);
  TBitmap Back;
  Back.LoadFromFile(File);
  EXPECT_EQ(Back.Width(), 400);
  EXPECT_EQ(Back.Height(), 200);
  EXPECT_EQ(test::PngDotsPerMetre(File), 7559);
  for (double Bad : {-5.0, std::numeric_limits<double>::infinity(), 1.0})
    EXPECT_THROW(Map->SavePNG((Dir / "bad.png").string(), Bad), EArgumentError);
  EXPECT_FALSE(std::filesystem::exists(Dir / "bad.png"));
  std::error_code Ec;
  std::filesystem::remove_all(Dir, Ec);
}

} // namespace
} // namespace zef

// The atlas: registering maps by their calibration files, the choice of the finer and the
// coarser map, unregistering, clicking through with the zoom button and the outlines.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ZEF_geoatlas.h"
#include "rtl/files.h"
#include "rtl/textfile.h"
#include "support/form_fixture.h"
#include "support/temp_dir.h"

namespace zef {
namespace {

constexpr TColor kOutline = 0x00FF00;

// An atlas of 480 x 320 at the top-left corner of a 500 x 400 form, and a folder of maps.
class Atlas : public test::FormTest {
protected:
  void SetUp() override {
    FormTest::SetUp();
    Form->SetBounds(0, 0, 500, 400);
    A = Add<TGeoAtlas>({0, 0, 480, 320});
    A->CurrentMap()->SetName("Map1");
    Dir = test::MakeUniqueTempDir("zef_atlas_");
    ASSERT_FALSE(Dir.empty());
  }
  void TearDown() override {
    std::error_code Ec;
    std::filesystem::remove_all(Dir, Ec);
    FormTest::TearDown();
  }
  std::string Path(const std::string& Name) const { return (Dir / Name).string(); }

  // A W x H image Name.bmp and its calibration Name.xml: an equirectangular map of the
  // rectangle with the given resolution. The calibration names the image without folder.
  std::string MakeMap(const std::string& Name, double LatLow, double LongLow, double LatHigh,
                      double LongHigh, double Resolution, const std::string& Caption = "",
                      int32_t W = 400, int32_t H = 200) {
    TBitmap Img(W, H);
    Img.SaveToFile(Path(Name + ".bmp"));
    TCalibData D;
    D.MapFName = Name + ".bmp";
    D.Caption = Caption;
    D.Resolution = Resolution;
    D.Corners = {TCoords{LatHigh, LongLow}, TCoords{LatLow, LongLow}, TCoords{LatLow, LongHigh},
                 TCoords{LatHigh, LongHigh}};
    D.NumCalQuads = 3;
    D.CalQuads[0] = {LatHigh, LongLow, 0, 0};
    D.CalQuads[1] = {LatHigh, LongHigh, W, 0};
    D.CalQuads[2] = {LatLow, LongLow, 0, H};
    TTextFile F;
    AssignFile(F, Path(Name + ".xml"));
    Rewrite(F);
    WriteRawCalDataToOpenXMLFile(F, true, "", D, cmEquiRect);
    CloseFile(F);
    return Path(Name + ".xml");
  }

  TGeoAtlas* A = nullptr;
  std::filesystem::path Dir;
};

// Maps of resolution 100, 50, 48 and 20 cover (45, 10); a map of 10 lies elsewhere.
TEST_F(Atlas, FinerAndCoarserMaps) {
  ASSERT_TRUE(A->RegisterMap(MakeMap("r100", 40, 0, 50, 20, 100)));
  ASSERT_TRUE(A->RegisterMap(MakeMap("r10", 20, 0, 30, 20, 10)));
  ASSERT_TRUE(A->RegisterMap(MakeMap("r50", 42, 5, 48, 15, 50)));
  ASSERT_TRUE(A->RegisterMap(MakeMap("r48", 43, 6, 47, 14, 48)));
  ASSERT_TRUE(A->RegisterMap(MakeMap("r20", 44, 9, 46, 11, 20)));
  ASSERT_TRUE(A->RegisterMap(MakeMap("r20b", 44, 9, 46, 11, 20)));
  EXPECT_TRUE(A->ZoomIn(45, 10, 100));
  EXPECT_EQ(A->CurrentMapIndex(), 3);
  EXPECT_TRUE(A->ZoomIn(45, 10, 50));
  EXPECT_EQ(A->CurrentMapIndex(), 5); // 48 differs by only 4 %; the first of equals
  EXPECT_TRUE(A->ZoomOut(45, 10, 20));
  EXPECT_EQ(A->CurrentMapIndex(), 4);
  EXPECT_TRUE(A->ZoomOut(45, 10, 50));
  EXPECT_EQ(A->CurrentMapIndex(), 1);
  EXPECT_FALSE(A->ZoomOut(45, 10, 100));
  EXPECT_FALSE(A->ZoomIn(45, 10, 20));
  EXPECT_FALSE(A->ZoomIn(45, 10, 0));
  EXPECT_FALSE(A->ZoomIn(35, 10, 1000)); // no map covers it
  EXPECT_EQ(A->CurrentMapIndex(), 1);
  // The selected map is loaded with its image from the calibration file's folder, and the
  // position is centred (kept within the image).
  EXPECT_EQ(A->CurrentMap()->MapImgWidth(), 400);
  EXPECT_EQ(A->MapSelector()->ItemIndex(), 0);
  A->SetMinResDiff(1);
  EXPECT_TRUE(A->ZoomIn(45, 10, 50));
  EXPECT_EQ(A->CurrentMapIndex(), 4);
}

TEST_F(Atlas, Registration) {
  const std::string Alps = MakeMap("Alps", 40, 0, 50, 20, 100, "The Alps");
  EXPECT_TRUE(A->RegisterMap(Alps));
  EXPECT_TRUE(A->RegisterMap(MakeMap("Jura", 46, 5, 48, 8, 30)));
  // The same file again: one entry, updated.
  MakeMap("Alps", 40, 0, 50, 20, 80, "Alps again");
  EXPECT_TRUE(A->RegisterMap(Alps));
  EXPECT_EQ(A->NumRegMaps(), 2);
  EXPECT_EQ(A->Maps(1).Resolution, 80);
  EXPECT_EQ(A->Maps(1).Caption, "Alps again");
  EXPECT_EQ(A->Maps(1).Corners[gcoBottomRight].Longit, 20);
  // Names keep their case and are compared exactly: another case names another file.
  EXPECT_FALSE(A->RegisterMap(Path("ALPS.xml")));
  EXPECT_EQ(A->Maps(2).MapFName, Path("Jura.xml"));
  // The selector lists captions, or file names.
  ASSERT_EQ(A->MapSelector()->Items().Count(), 2);
  EXPECT_EQ(A->MapSelector()->Items()[0], "Alps again");
  EXPECT_EQ(A->MapSelector()->Items()[1], Path("Jura.xml"));
  // Nothing registered from a file that holds no calibration or does not parse.
  std::ofstream(Path("bad.xml")) << "<geomap><corners>nan</corners></geomap>";
  EXPECT_FALSE(A->RegisterMap(Path("bad.xml")));
  EXPECT_FALSE(A->RegisterMap(Path("none.xml")));
  EXPECT_EQ(A->NumRegMaps(), 2);
  EXPECT_EQ(A->Maps(3).MapFName, "");
  EXPECT_EQ(A->Maps(0).Resolution, 0);
}

TEST_F(Atlas, Unregistering) {
  for (const char* N : {"m1", "m2", "m3", "m4"}) A->RegisterMap(MakeMap(N, 40, 0, 50, 20, 10));
  ASSERT_TRUE(A->SelectMap(3));
  A->UnregisterMap(3);
  EXPECT_EQ(A->NumRegMaps(), 3);
  EXPECT_EQ(A->CurrentMapIndex(), 3);
  EXPECT_EQ(A->Maps(3).MapFName, Path("m4.xml"));
  EXPECT_EQ(A->MapSelector()->ItemIndex(), 2);
  // An entry before the selected one: the selection stays on the same map.
  A->UnregisterMap(1);
  EXPECT_EQ(A->CurrentMapIndex(), 2);
  EXPECT_EQ(A->Maps(2).MapFName, Path("m4.xml"));
  EXPECT_EQ(A->MapSelector()->ItemIndex(), 1);
  A->UnregisterMap(0);
  A->UnregisterMap(3);
  EXPECT_EQ(A->NumRegMaps(), 2);
  // The selected last entry: nothing moves into its place.
  A->UnregisterMap(2);
  EXPECT_EQ(A->CurrentMapIndex(), 0);
  EXPECT_EQ(A->CurrentMap()->MapImgWidth(), 0);
}

// Maps made by the map itself and control-point maps are selected alike.
TEST_F(Atlas, SelectsGeneratedMaps) {
  TGeoMap Maker(nullptr);
  Maker.CreateAndLoadEmptyMap(Path("gen"), 40, 0, 50, 20, 1, 2, 300, 200, nullptr);
  ASSERT_TRUE(A->RegisterMap(Path("gen.xml")));
  ASSERT_TRUE(A->RegisterMap(MakeMap("cp", 40, 0, 50, 20, 10)));
  EXPECT_TRUE(A->SelectMap(1));
  EXPECT_EQ(A->CurrentMap()->CalibModel(), cmBiquadraticPn);
  EXPECT_EQ(A->CurrentMap()->MapImgWidth(), 300);
  EXPECT_TRUE(A->SelectMap(2));
  EXPECT_EQ(A->CurrentMap()->CalibModel(), cmEquiRect);
  EXPECT_FALSE(A->SelectMap(3));
  // Choosing in the selector loads the map too.
  int32_t Changes = 0;
  A->OnCBoxMapsChange = [&](TObject*) { ++Changes; };
  A->MapSelector()->SetItemIndex(0);
  A->MapSelector()->OnChange(A->MapSelector());
  EXPECT_EQ(Changes, 1);
  EXPECT_EQ(A->CurrentMapIndex(), 1);
  EXPECT_EQ(A->CurrentMap()->CalibModel(), cmBiquadraticPn);
}

// With the zoom button down a left click opens the finer map at the clicked place and a
// right click the coarser one; the other maps are outlined.
TEST_F(Atlas, ClickingThroughWithTheZoomButton) {
  // The coarse map: 20 pixels a degree over latitudes 40..50, longitudes 0..20.
  A->RegisterMap(MakeMap("coarse", 40, 0, 50, 20, 100, "Coarse"));
  A->RegisterMap(MakeMap("fine", 44, 8, 46, 12, 20, "Fine", 800, 400));
  A->SetMapOutlineColor(kOutline);
  ASSERT_TRUE(A->SelectMap(1));
  TGeoMap* M = A->CurrentMap();
  ASSERT_EQ(M->Top(), 33);
  // The fine map's outline: top edge at latitude 46 (map row 80), from longitude 8 (x 160).
  EXPECT_EQ(Pixel(200, 33 + 80), kOutline);
  EXPECT_EQ(Pixel(160, 33 + 100), kOutline);
  A->SetMapOutlineVisible(false);
  EXPECT_NE(Pixel(200, 33 + 80), kOutline);

  int32_t ZoomClicks = 0, Downs = 0;
  A->OnZoomButClick = [&](TObject*) { ++ZoomClicks; };
  A->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int32_t, int32_t) { ++Downs; };
  const TPoint ZB = A->ZoomButton()->ClientOrigin();
  Host.Click(*Form, ZB.X + 5, ZB.Y + 5);
  EXPECT_TRUE(A->ZoomButton()->Down());
  EXPECT_FALSE(M->AllowPan());
  EXPECT_EQ(A->Cursor(), crGeoZoom);
  EXPECT_EQ(ZoomClicks, 1);
  // A left click at latitude 45, longitude 10: map pixel (200, 100).
  Host.Click(*Form, 200, 33 + 100);
  EXPECT_EQ(Downs, 1);
  EXPECT_EQ(A->CurrentMapIndex(), 2);
  EXPECT_EQ(M->MapImgWidth(), 800);
  // The clicked place is centred on the fine map: (45, 10) is its pixel (400, 200).
  const TPoint Centre = M->MapImageToControl({400, 200});
  EXPECT_NEAR(Centre.X, M->Width() / 2, 1);
  EXPECT_NEAR(Centre.Y, M->Height() / 2, 1);
  Host.Click(*Form, 100, 33 + 100, mbRight);
  EXPECT_EQ(A->CurrentMapIndex(), 1);
  // The pointer button brings panning back.
  const TPoint PB = A->PointerButton()->ClientOrigin();
  Host.Click(*Form, PB.X + 5, PB.Y + 5);
  EXPECT_TRUE(M->AllowPan());
  EXPECT_EQ(A->Cursor(), crHandPoint);
}

} // namespace
} // namespace zef

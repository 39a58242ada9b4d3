// Georeferenced images: world files, WKT and EPSG coordinate systems, GeoTIFF keys, and maps
// calibrated from them, against the fixtures GDAL made (data/cartography/georef,
// scripts/gen_georef_fixtures.sh): gdalinfo's corner coordinates and GDAL's WKT texts.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ZEF_georef.h"
#include "support/temp_dir.h"

namespace zef {
namespace {

using test::TempDirTest;

// The data directory comes from the ZEF_TEST_DATA_DIR macro. The trailing slash lets fixture names
// be appended directly.
const std::string kDir = std::string(ZEF_TEST_DATA_DIR) + "/cartography/georef/";

// The file is read whole in binary mode, so bytes and line ends arrive unchanged. A file that
// cannot be opened gives an empty string.
std::string Slurp(const std::string& File) {
  std::ifstream In(File, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), {});
}

// The message of the EZEFGeoMapError F raises; "(no error)" when it raises none.
template <class F>
std::string ErrorOf(F&& Fn) {
  // Only EZEFGeoMapError is caught. Any other exception escapes and fails the test that called
  // ErrorOf.
  try {
    Fn();
  } catch (const EZEFGeoMapError& E) {
    return E.Message();
  }
  return "(no error)";
}

// ---- World files ----------------------------------------------------------------------------

TEST(WorldFile, CentreOfTheFirstPixelIsHalfAPixelInside) {
  // 20 m pixels, C and F the centre of the top-left pixel: its corner lies 10 m further out.
  const TGeoTransform T = ParseWorldFile("20\n0\n0\n-20\n600010\n5299990\n");
  // Half a 20 m pixel back from the centre of the first pixel: 600010 - 10 = 600000 and 5299990 +
  // 10 = 5300000.
  EXPECT_DOUBLE_EQ(T.X0, 600000);
  EXPECT_DOUBLE_EQ(T.Y0, 5300000);
  // Corner plus whole pixels: 600000 + 64 * 20 = 601280 and 5300000 - 48 * 20 = 5299040.
  EXPECT_DOUBLE_EQ(T.X(64, 48), 601280);
  EXPECT_DOUBLE_EQ(T.Y(64, 48), 5299040);
  // The rotation terms: D goes with the column, B with the row.
  const TGeoTransform R = ParseWorldFile("2\n0.5\n0.25\n-3\n100\n200");
  EXPECT_DOUBLE_EQ(R.X(1, 0) - R.X(0, 0), 2);
  EXPECT_DOUBLE_EQ(R.Y(1, 0) - R.Y(0, 0), 0.5);
  EXPECT_DOUBLE_EQ(R.X(0, 1) - R.X(0, 0), 0.25);
  // At the centre of the first pixel, (0.5, 0.5), the transform gives C and F back exactly, as it
  // must because the corner was derived from them.
  EXPECT_DOUBLE_EQ(R.X(0.5, 0.5), 100);
  EXPECT_DOUBLE_EQ(R.Y(0.5, 0.5), 200);
}

TEST(WorldFile, LineEndsAndBlanksOfAnySystemAreRead) {
  for (const char* Text :
       {"1\r\n0\r\n0\r\n-1\r\n5\r\n6\r\n", "  1 \n0\n0\n-1\n5\n6", "1\r0\r0\r-1\r5\r6\r",
        "1\n0\n0\n-1\n5\n6\n\n\n", "1.0e0\n+0\n-0\n-1.\n5\n6\n"}) {
    const TGeoTransform T = ParseWorldFile(Text);
    // With A = 1 and E = -1 every variant gives X0 = 5 - 0.5 = 4.5 and Y0 = 6 + 0.5 = 6.5.
    EXPECT_DOUBLE_EQ(T.X0, 4.5) << Text;
    EXPECT_DOUBLE_EQ(T.Y0, 6.5) << Text;
  }
}

// A blank line inside the six numbers ("gap") is refused, although blank lines after them are
// read. "no area" has A * E - B * D = 1 * 1 - 1 * 1 = 0, and "zero size" has 0 * -1 - 0 * 0 = 0.
TEST(WorldFile, MalformedFilesAreRefusedWithTheReason) {
  struct TCase {
    const char* What;
    std::string Text;
    const char* Message;
  };
  const TCase Cases[] = {
      {"empty", "", "world file: only 0 of six numbers (a world file has six, one a line)"},
      {"truncated", "20\n0\n0\n-20\n6000", "world file: only 5 of six numbers"},
      {"seven numbers", "1\n0\n0\n-1\n5\n6\n7\n", "world file: line 7: more than six numbers"},
      {"gap", "1\n0\n\n0\n-1\n5\n6\n", "world file: line 3 is empty"},
      {"comma", "12,5\n0\n0\n-1\n5\n6\n", "world file: line 1: \"12,5\" is not a number"},
      {"two on a line", "1 0\n0\n-1\n5\n6\n7\n", "world file: line 1: \"1 0\" is not a number"},
      {"nan", "nan\n0\n0\n-1\n5\n6\n", "world file: line 1: \"nan\" is not a number"},
      {"overflow", "1e999\n0\n0\n-1\n5\n6\n", "world file: line 1: \"1e999\" is not a number"},
      {"binary", std::string("\x89PNG\r\n\x1a\n", 8),
       "world file: line 1: \"?PNG\" is not a number"},
      {"no area", "1\n1\n1\n1\n5\n6\n", "world file: the pixel's axes span no area"},
      {"zero size", "0\n0\n0\n-1\n5\n6\n", "world file: the pixel's axes span no area"},
  };
  // rfind(Message, 0) == 0 checks that the error starts with the expected text, so messages may go
  // on after it. The second ErrorOf call only prints the actual message when the check fails.
  for (const TCase& C : Cases)
    EXPECT_EQ(ErrorOf([&] { ParseWorldFile(C.Text); }).rfind(C.Message, 0), 0u)
        << C.What << ": " << ErrorOf([&] { ParseWorldFile(C.Text); });
}

class WorldFileBeside : public TempDirTest {};

// The search prefers the short form (first and last letter of the extension plus w), then the full
// extension plus w, then .wld. The case of the extension is ignored, and the file name comes back
// spelled as it is on disk.
TEST_F(WorldFileBeside, ShortFormThenLongFormThenWld) {
  Put("a.tif", "x");
  EXPECT_EQ(FindWorldFile(Path("a.tif")), "");
  Put("a.wld", "x");
  EXPECT_EQ(FindWorldFile(Path("a.tif")), Path("a.wld"));
  Put("a.TIFW", "x");
  EXPECT_EQ(FindWorldFile(Path("a.tif")), Path("a.TIFW"));
  Put("a.tfw", "x");
  EXPECT_EQ(FindWorldFile(Path("a.tif")), Path("a.tfw"));
  Put("b.jpeg", "x");
  Put("b.JGW", "x");
  EXPECT_EQ(FindWorldFile(Path("b.jpeg")), Path("b.JGW"));
  // A name without an extension finds nothing and gives an empty string.
  EXPECT_EQ(FindWorldFile(Path("c")), "");
}

// ---- Coordinate systems ---------------------------------------------------------------------

void ExpectSameSystem(const TGeoRefCRS& A, const TGeoRefCRS& B, const std::string& What) {
  // Every field except Name is compared. Angles and scale must agree to 1e-12 and the false
  // offsets to 1e-6 m.
  EXPECT_EQ(A.System, B.System) << What;
  EXPECT_EQ(A.Datum, B.Datum) << What;
  EXPECT_EQ(A.Ellipsoid, B.Ellipsoid) << What;
  EXPECT_EQ(A.UTMZone, B.UTMZone) << What;
  EXPECT_EQ(A.UTMSouth, B.UTMSouth) << What;
  EXPECT_NEAR(A.CentralMeridian, B.CentralMeridian, 1e-12) << What;
  EXPECT_NEAR(A.LatitudeOfOrigin, B.LatitudeOfOrigin, 1e-12) << What;
  EXPECT_NEAR(A.ScaleFactor, B.ScaleFactor, 1e-12) << What;
  EXPECT_NEAR(A.FalseEasting, B.FalseEasting, 1e-6) << What;
  EXPECT_NEAR(A.FalseNorthing, B.FalseNorthing, 1e-6) << What;
}

TEST(CoordinateSystems, EpsgCodesGiveTheirSystems) {
  const TGeoRefCRS U = CRSFromEPSG(32733);
  EXPECT_EQ(U.System, grsUTM);
  EXPECT_EQ(U.UTMZone, 33);
  EXPECT_TRUE(U.UTMSouth);
  EXPECT_EQ(U.Datum, GeoDatumWGS84);
  EXPECT_EQ(U.Name, "WGS 84 / UTM zone 33S");
  const TGeoRefCRS E = CRSFromEPSG(23031);
  EXPECT_EQ(E.Datum, GeoDatumED50);
  EXPECT_EQ(E.Ellipsoid, gelInt24);
  EXPECT_EQ(E.UTMZone, 31);
  const TGeoRefCRS G = CRSFromEPSG(31469);
  EXPECT_EQ(G.System, grsTransverseMercator);
  EXPECT_EQ(G.CentralMeridian, 15);
  EXPECT_EQ(G.FalseEasting, 5500000);
  EXPECT_EQ(G.Ellipsoid, gelBess41);
  EXPECT_EQ(CRSFromEPSG(4269).Datum, GeoDatumNAD83);
  // The second argument, the file name, leads the message, which the check finds anywhere in the
  // error.
  for (int32_t Code : {3857, 2154, 4979, 32661, 0, -1})
    EXPECT_NE(ErrorOf([&] { CRSFromEPSG(Code, "x.prj"); })
                  .find("x.prj: EPSG:" + std::to_string(Code) +
                        " is not a coordinate system the map supports"),
              std::string::npos)
        << Code;
}

// Every WKT GDAL writes for a recognised code (with and without codes, version 1 and 2)
// gives the system the code gives: the ESRI form has no codes, so it is read from its datum's
// name and its projection's parameters.
TEST(CoordinateSystems, GdalWktReadsToTheSystemOfItsCode) {
  // Each line of wkt.txt holds the EPSG code, the form name and then the WKT text up to the end of
  // the line.
  std::ifstream In(kDir + "wkt.txt");
  std::string Line;
  int32_t Count = 0;
  std::set<std::string> Forms;
  while (std::getline(In, Line)) {
    std::istringstream S(Line);
    int32_t Code = 0;
    std::string Form;
    S >> Code >> Form;
    // tellg points just after the form word, so the WKT passed on starts with the blank that
    // separated them.
    const std::string Wkt = Line.substr(static_cast<std::size_t>(S.tellg()));
    const std::string What = std::to_string(Code) + " " + Form;
    TGeoRefCRS Read;
    // ErrorOf parses the text again only to print the reason when parsing throws.
    ASSERT_NO_THROW(Read = ParseWKT(Wkt)) << What << ": " << ErrorOf([&] { ParseWKT(Wkt); });
    ExpectSameSystem(Read, CRSFromEPSG(Code), What);
    Forms.insert(Form);
    ++Count;
  }
  // Exactly 25 lines and all three forms must be present, so a truncated or partly read fixture
  // fails here.
  EXPECT_EQ(Count, 25);
  EXPECT_EQ(Forms, (std::set<std::string>{"wkt1", "wkt2", "wkt_esri"}));
}

// Scale 0.9996 and false easting 500000 on meridian -69 make this a UTM zone: (-69 + 183) / 6 =
// 19. The false northing of 10000000 marks the south.
TEST(CoordinateSystems, TransverseMercatorWithAZonesParametersIsThatZone) {
  const TGeoRefCRS C =
      ParseWKT(R"(PROJCS["x",GEOGCS["g",DATUM["D_WGS_1984",SPHEROID["s",6378137,298.257223563]],)"
               R"(PRIMEM["Greenwich",0],UNIT["Degree",0.0174532925199433]],)"
               R"(PROJECTION["Transverse_Mercator"],PARAMETER["central_meridian",-69],)"
               R"(PARAMETER["scale_factor",0.9996],PARAMETER["false_easting",500000],)"
               R"(PARAMETER["false_northing",10000000],UNIT["metre",1]])");
  EXPECT_EQ(C.System, grsUTM);
  EXPECT_EQ(C.UTMZone, 19);
  EXPECT_TRUE(C.UTMSouth);
}

TEST(CoordinateSystems, UnsupportedSystemsAreRefusedWithTheReason) {
  const std::string Geog = R"(GEOGCS["g",DATUM["D_WGS_1984",SPHEROID["s",6378137,298.257223563]],)"
                           R"(PRIMEM["Greenwich",0],UNIT["Degree",0.0174532925199433]])";
  // Proj wraps the shared geographic system into a PROJCS with the given method and linear unit,
  // so each case changes one thing.
  auto Proj = [&](const std::string& Method, const std::string& Unit) {
    return "PROJCS[\"p\"," + Geog + ",PROJECTION[\"" + Method +
           "\"],PARAMETER[\"central_meridian\",3],UNIT[" + Unit + "]]";
  };
  struct TCase {
    std::string Wkt;
    const char* Message;
  };
  const TCase Cases[] = {
      {Proj("Lambert_Conformal_Conic_2SP", "\"metre\",1"),
       "p.prj: the projection \"Lambert_Conformal_Conic_2SP\" is not one the map supports"},
      {Proj("Transverse_Mercator", "\"US survey foot\",0.304800609601219"),
       "p.prj: the linear unit is not the metre"},
      {R"(GEOGCS["g",DATUM["D_WGS_1984",SPHEROID["s",6378137,298.257223563]],PRIMEM["Greenwich",0],UNIT["grad",0.015707963267949]])",
       "p.prj: the angular unit is not degrees"},
      {R"(GEOGCS["g",DATUM["Mars_2000",SPHEROID["s",3396190,169.8]],PRIMEM["Greenwich",0],UNIT["Degree",0.0174532925199433]])",
       "p.prj: the datum \"Mars_2000\" is not one of the built-in datums"},
      {R"(GEOGCS["NTF Paris",DATUM["D_NTF",SPHEROID["s",6378249.2,293.46]],PRIMEM["Paris",2.33722917],UNIT["Degree",0.0174532925199433]])",
       "p.prj: the prime meridian \"Paris\" is not Greenwich"},
      {R"(GEOCCS["WGS 84",DATUM["WGS_1984",SPHEROID["s",6378137,298.257223563]],PRIMEM["Greenwich",0],UNIT["metre",1]])",
       "p.prj: a geocentric system cannot georeference an image"},
      {R"(LOCAL_CS["plan",UNIT["metre",1]])",
       "p.prj: \"LOCAL_CS\" is not a coordinate system the map supports"},
      {Geog.substr(0, 60), "p.prj: WKT at character 61: the text ends inside SPHEROID"},
      {Geog + "]", "p.prj: WKT at character 124: text after the end of the coordinate system"},
      {R"(GEOGCS["g",DATUM["x",SPHEROID["s",6378137,1e999]]])",
       "p.prj: WKT at character 43: \"1e999\" is not a number"},
      {std::string(40, '['), "p.prj: WKT at character 1: a keyword is expected"},
      {[] {
         std::string S;
         for (int i = 0; i < 40; ++i) S += "A[";
         return S;
       }(),
       "p.prj: WKT at character 65: nested more than 32 deep"},
      {"", "p.prj: the coordinate system is empty"},
  };
  // WKT positions count from 1: the text cut to 60 characters fails at 61, just past its end, and
  // 40 bare brackets fail at the first character.
  for (const TCase& C : Cases)
    EXPECT_EQ(ErrorOf([&] { ParseWKT(C.Wkt, "p.prj"); }).rfind(C.Message, 0), 0u)
        << ErrorOf([&] { ParseWKT(C.Wkt, "p.prj"); });
}

// ---- Maps calibrated from the files, against gdalinfo ---------------------------------------

struct TGdalCorners {
  std::string Name;
  int32_t Width = 0, Height = 0;
  // The corners are listed in the order upper-left, lower-left, upper-right, lower-right, matching
  // PX and PY below.
  double X[4], Y[4]; // upper-left, lower-left, upper-right, lower-right
};

// Blank lines and lines starting with '#' are skipped. Each other line gives the name, width and
// height, then four x y pairs. Read errors are not checked, so the count and name assertions in
// the caller catch a bad file.
std::vector<TGdalCorners> GdalCorners() {
  std::vector<TGdalCorners> R;
  std::ifstream In(kDir + "corners.txt");
  std::string Line;
  while (std::getline(In, Line)) {
    if (Line.empty() || Line[0] == '#') continue;
    std::istringstream S(Line);
    TGdalCorners C;
    S >> C.Name >> C.Width >> C.Height;
    for (int i = 0; i < 4; ++i) S >> C.X[i] >> C.Y[i];
    R.push_back(C);
  }
  return R;
}

class GeoreferencedMap : public TempDirTest {
protected:
  // The map is built with a null owner for each test, so each test starts with an uncalibrated
  // map.
  std::unique_ptr<TGeoMap> Map = std::make_unique<TGeoMap>(nullptr);
};

// Each fixture opened on a map: the model and system the file gives, and gdalinfo's corner
// coordinates at the image's corners to a tenth of a pixel. Projected corners go through the
// file's own projection to latitude and longitude, then through the map's calibration.
TEST_F(GeoreferencedMap, CornersAgreeWithGdalinfoToATenthOfAPixel) {
  struct TExpect {
    const char* Name;
    TCalibModel Model;
    int32_t Zone;
    bool South;
    int32_t Datum;
    // This is the largest RMS residual of the calibration allowed, in pixels. osgb.tif alone
    // allows 0.01.
    double MaxResidual; // pixels
  };
  const TExpect Expected[] = {
      {"utm32n.tif", cmUTM, 32, false, GeoDatumWGS84, 1e-6},
      {"utm33s_point.tif", cmUTM, 33, true, GeoDatumWGS84, 1e-6},
      {"geo4326_tiled.tif", cmEquiRect, -1, false, GeoDatumWGS84, 1e-6},
      {"palette_etrs.tif", cmEquiRect, -1, false, GeoDatumETRS89, 1e-6},
      {"gk3_dhdn.tif", cmUTM, 32, false, GeoDatumDHDN, 1e-6},
      {"osgb.tif", cmUTM, 30, false, GeoDatumOSGB36, 0.01},
      {"etrs_utm32.png", cmUTM, 32, false, GeoDatumETRS89, 1e-6},
      {"rotated.png", cmEquiRect, -1, false, GeoDatumWGS84, 1e-6},
  };
  const std::vector<TGdalCorners> Gdal = GdalCorners();
  // The expectations are matched to corners.txt by position, and the name check below guards that
  // order.
  ASSERT_EQ(Gdal.size(), std::size(Expected));
  for (std::size_t k = 0; k < Gdal.size(); ++k) {
    const TGdalCorners& G = Gdal[k];
    const TExpect& E = Expected[k];
    ASSERT_EQ(G.Name, E.Name);
    TGeoReference Ref;
    ASSERT_NO_THROW(Ref = OpenGeoreferencedImage(*Map, kDir + G.Name))
        << ErrorOf([&] { OpenGeoreferencedImage(*Map, kDir + G.Name); });
    EXPECT_EQ(Map->MapImgWidth(), G.Width) << G.Name;
    EXPECT_EQ(Map->CalibModel(), E.Model) << G.Name;
    EXPECT_EQ(Map->UTMZone(), E.Zone) << G.Name;
    EXPECT_EQ(Map->UTMHemisphere() == hemiSouth, E.South) << G.Name;
    EXPECT_EQ(Map->Datum(), E.Datum) << G.Name;
    EXPECT_EQ(Map->CalibData().Ellipsoid, GeoDatumInfo(E.Datum).Ellipsoid) << G.Name;
    EXPECT_TRUE(Map->IsCalibrated()) << G.Name << ": " << Map->CalibProblem();
    const TGeoMap::TResiduals Res = Map->CalibResiduals();
    EXPECT_LE(std::max(Res.RMSX, Res.RMSY), E.MaxResidual) << G.Name;
    // gdalinfo reports the outer corners of the image, so they map to pixel edges such as (Width,
    // Height), not to pixel centres.
    const double PX[4] = {0, 0, double(G.Width), double(G.Width)};
    const double PY[4] = {0, double(G.Height), 0, double(G.Height)};
    for (int i = 0; i < 4; ++i) {
      double Lat = G.Y[i], Lon = G.X[i];
      const TGeoRefCRS& C = Ref.CRS;
      // A projected corner is inverted by hand: remove the false offsets, divide by the scale, add
      // the meridian arc at the latitude of origin, then convert with TMToLatLong in radians and
      // back to degrees.
      if (C.System != grsGeographic) {
        const double Rad = M_PI / 180;
        const double x = (G.X[i] - C.FalseEasting) / C.ScaleFactor;
        const double y = (G.Y[i] - C.FalseNorthing) / C.ScaleFactor +
                         ArcLengthOfMeridian(C.LatitudeOfOrigin * Rad, C.Ellipsoid);
        TMToLatLong(x, y, C.CentralMeridian * Rad, C.Ellipsoid, Lat, Lon);
        Lat /= Rad;
        Lon /= Rad;
      }
      double x = 0, y = 0;
      ASSERT_TRUE(Map->GeoToPixel(Lat, Lon, x, y)) << G.Name;
      EXPECT_NEAR(x, PX[i], 0.1) << G.Name << " corner " << i;
      EXPECT_NEAR(y, PY[i], 0.1) << G.Name << " corner " << i;
    }
  }
}

TEST_F(GeoreferencedMap, AWorldFileWithoutPrjIsTakenAsLongitudeAndLatitude) {
  // No .prj lies beside rotated.png, so the world file alone is used and the assumed system is
  // reported in Assumption. etrs_utm32.png has a .prj, so nothing is assumed.
  const TGeoReference Ref = OpenGeoreferencedImage(*Map, kDir + "rotated.png");
  EXPECT_EQ(Ref.Source, "rotated.pgw");
  EXPECT_NE(Ref.Assumption.find("WGS 84 longitude and latitude"), std::string::npos);
  EXPECT_EQ(OpenGeoreferencedImage(*Map, kDir + "etrs_utm32.png").Assumption, "");
  // Projected coordinates without a .prj say nothing of their projection.
  std::filesystem::copy_file(kDir + "etrs_utm32.png", Path("plan.png"));
  std::filesystem::copy_file(kDir + "etrs_utm32.pgw", Path("plan.pgw"));
  EXPECT_NE(ErrorOf([&] { OpenGeoreferencedImage(*Map, Path("plan.png")); })
                .find("plan.pgw: the image's corners lie beyond +-90 degrees of latitude or "
                      "+-540 of longitude: its coordinates are not longitude and latitude, and "
                      "no .prj says which projection they are in"),
            std::string::npos);
}

TEST_F(GeoreferencedMap, OpeningWritesNothingBesideTheImage) {
  for (const char* F : {"etrs_utm32.png", "etrs_utm32.pgw", "etrs_utm32.prj", "utm32n.tif"})
    std::filesystem::copy_file(kDir + F, Path(F));
  // The listing holds file names only, so before and after can be compared as sets.
  auto Listing = [&] {
    std::set<std::string> Names;
    for (const auto& E : std::filesystem::directory_iterator(Dir))
      Names.insert(E.path().filename().string());
    return Names;
  };
  const std::set<std::string> Before = Listing();
  OpenGeoreferencedImage(*Map, Path("etrs_utm32.png"));
  OpenGeoreferencedImage(*Map, Path("utm32n.tif"));
  EXPECT_EQ(Listing(), Before);
}

// Fixture bytes with one change: From replaced by To at its first place.
std::string Patched(const std::string& File, const std::string& From, const std::string& To) {
  std::string B = Slurp(kDir + File);
  const std::size_t At = B.find(From);
  EXPECT_NE(At, std::string::npos) << File;
  if (At != std::string::npos) B.replace(At, From.size(), To);
  return B;
}

std::string Bytes(std::initializer_list<int> L) {
  std::string S;
  for (int b : L) S += static_cast<char>(b);
  return S;
}

// Refused files name the reason and leave a calibrated map as it was: its image, model,
// calibration data and datum.
TEST_F(GeoreferencedMap, RefusedFilesLeaveTheMapAsItWas) {
  // The map is first calibrated from a good file. Each refused case must leave this image, this
  // model, this datum and these calibration points in place.
  OpenGeoreferencedImage(*Map, kDir + "etrs_utm32.png");
  const TCalibData Before = Map->CalibData();
  const std::string Image = Map->MapImgFile();
  // Tags as libtiff writes them little-endian: the GeoKey directory 34735 (AF 87), the tie
  // point tag 33922 (82 84) with type DOUBLE (12) and 6 values; ProjectedCSType key 3072 with
  // the value 32632 (78 7F).
  const std::string KeyDirTag = Bytes({0xAF, 0x87, 3, 0});
  const std::string TieTag = Bytes({0x82, 0x84, 12, 0, 6, 0, 0, 0});
  const std::string PcsKey = Bytes({0x00, 0x0C, 0, 0, 1, 0, 0x78, 0x7F});
  struct TCase {
    const char* What;
    std::string Bytes;
    const char* Message;
  };
  const std::string Utm = Slurp(kDir + "utm32n.tif");
  // Each byte case patches a valid GeoTIFF in one place, so only the named defect causes the
  // refusal.
  const TCase Cases[] = {
      {"truncated", Utm.substr(0, 7), "f.tif: not a TIFF file (it ends early)"},
      {"header only", Utm.substr(0, 16), "f.tif: not a TIFF file"},
      {"not a TIFF", std::string(100, 'x'), "f.tif: not a TIFF file"},
      {"no keys", Patched("utm32n.tif", KeyDirTag, Bytes({0xB0, 0x87, 3, 0})),
       "f.tif: the TIFF file has no GeoTIFF keys"},
      {"keys of the wrong type", Patched("utm32n.tif", KeyDirTag, Bytes({0xAF, 0x87, 2, 0})),
       "f.tif: the TIFF file has no GeoTIFF keys"},
      {"huge tie point count",
       Patched("utm32n.tif", TieTag, Bytes({0x82, 0x84, 12, 0, 0xFF, 0xFF, 0xFF, 0x0F})),
       "f.tif: the file has neither tie point"},
      {"no tie point", Patched("utm32n.tif", TieTag, Bytes({0x83, 0x84, 12, 0, 6, 0, 0, 0})),
       "f.tif: the file has neither tie point and pixel scale nor a model transformation"},
      {"unknown system", Patched("utm32n.tif", PcsKey, Bytes({0x00, 0x0C, 0, 0, 1, 0, 0x11, 0x0F})),
       "f.tif: EPSG:3857 is not a coordinate system the map supports"},
  };
  for (const TCase& C : Cases) {
    // f.tif is overwritten for each case, so every case is read from a fresh file of the same
    // name.
    Put("f.tif", C.Bytes);
    EXPECT_EQ(ErrorOf([&] { OpenGeoreferencedImage(*Map, Path("f.tif")); }).rfind(C.Message, 0), 0u)
        << C.What << ": " << ErrorOf([&] { OpenGeoreferencedImage(*Map, Path("f.tif")); });
    EXPECT_EQ(Map->MapImgFile(), Image) << C.What;
    EXPECT_EQ(Map->CalibModel(), cmUTM) << C.What;
    EXPECT_EQ(Map->Datum(), GeoDatumETRS89) << C.What;
    EXPECT_EQ(Map->CalibData().NumCalQuads, Before.NumCalQuads) << C.What;
    EXPECT_EQ(Map->CalibData().CalQuads[0].Latitude, Before.CalQuads[0].Latitude) << C.What;
  }
  // World-file images: a malformed world file, an unknown system in the .prj, no georeference.
  std::filesystem::copy_file(kDir + "etrs_utm32.png", Path("w.png"));
  // The world file error is repeated with the name of the world file, not the image, and must
  // match exactly.
  Put("w.pgw", "20\n0\n0\n-20\n600010\n");
  EXPECT_EQ(ErrorOf([&] { OpenGeoreferencedImage(*Map, Path("w.png")); }),
            "w.pgw: only 5 of six numbers (a world file has six, one a line)");
  Put("w.pgw", Slurp(kDir + "etrs_utm32.pgw"));
  // A .prj with an unsupported projection is refused even though its world file is valid.
  Put("w.prj",
      R"(PROJCS["p",GEOGCS["g",DATUM["D_WGS_1984",SPHEROID["s",6378137,298.257223563]],)"
      R"(PRIMEM["Greenwich",0],UNIT["Degree",0.0174532925199433]],PROJECTION["Mercator"]])");
  EXPECT_EQ(ErrorOf([&] {
              OpenGeoreferencedImage(*Map, Path("w.png"));
            }).rfind("w.prj: the projection \"Mercator\"", 0),
            0u);
  std::filesystem::copy_file(kDir + "etrs_utm32.png", Path("bare.png"));
  // An image with neither GeoTIFF keys nor a world file is refused outright.
  EXPECT_EQ(ErrorOf([&] { OpenGeoreferencedImage(*Map, Path("bare.png")); }),
            "bare.png: no georeference: neither GeoTIFF keys nor a world file beside the image");
  EXPECT_EQ(Map->MapImgFile(), Image);
  EXPECT_EQ(Map->CalibData().CalQuads[4].Longitude, Before.CalQuads[4].Longitude);
}

// A system built by the caller is checked before the map is touched.
TEST_F(GeoreferencedMap, SystemsBuiltByTheCallerAreChecked) {
  // The map starts calibrated from utm32n.tif in zone 32. That calibration must survive each
  // refusal.
  OpenGeoreferencedImage(*Map, kDir + "utm32n.tif");
  TGeoReference Ref;
  Ref.Source = "mine";
  Ref.Transform = ParseWorldFile(Slurp(kDir + "etrs_utm32.pgw"));
  struct TCase {
    TGeoRefCRS CRS;
    const char* Message;
  };
  TCase Cases[] = {
      {CRSFromEPSG(32632), "mine: the UTM zone 0 is not one of 1 to 60"},
      {CRSFromEPSG(31467), "mine: the transverse Mercator's parameters are out of range"},
      {CRSFromEPSG(4326), "mine: the datum or ellipsoid is not one of the built-in ones"}};
  // Each case starts from a valid EPSG system and breaks one field, so only that field can cause
  // the refusal.
  Cases[0].CRS.UTMZone = 0;
  Cases[1].CRS.ScaleFactor = 0;
  // GeoDatumCount + 1 lies beyond the built-in datums.
  Cases[2].CRS.Datum = GeoDatumCount + 1;
  for (const TCase& C : Cases) {
    Ref.CRS = C.CRS;
    // CalibrateFromGeoReference checks the system before touching the map. The zone and the first
    // calibration point keep their utm32n.tif values.
    EXPECT_EQ(ErrorOf([&] { CalibrateFromGeoReference(*Map, Ref); }), C.Message);
    EXPECT_EQ(Map->UTMZone(), 32);
    EXPECT_EQ(Map->CalibData().CalQuads[0].Longitude, 499990.5);
  }
}

// The map keeps the file's datum: a WGS 84 position, and a landmark there, land on the pixel
// of its ED50 form.
TEST_F(GeoreferencedMap, PositionsOfAnotherDatumAreConvertedToTheMapsDatum) {
  OpenGeoreferencedImage(*Map, kDir + "utm32n.tif");
  TGeoReference Ref;
  Ref.CRS = CRSFromEPSG(23032);
  Ref.Transform = ParseWorldFile(Slurp(kDir + "etrs_utm32.pgw"));
  Ref.Source = "ed50";
  // The map is recalibrated from an ED50 system on the same image transform, so its datum becomes
  // ED50.
  CalibrateFromGeoReference(*Map, Ref);
  ASSERT_EQ(Map->Datum(), GeoDatumED50);
  double LatED = 0, LonED = 0, Lat = 0, Lon = 0, h = 0;
  ASSERT_TRUE(Map->PixelToGeo(32, 24, LatED, LonED));
  // HelmertTransform returns 0 when the conversion to WGS 84 succeeds.
  ASSERT_EQ(HelmertTransform(GeoDatumED50, LatED, LonED, 0, GeoDatumWGS84, Lat, Lon, h), 0);
  double x = 0, y = 0;
  // GeoToPixelOn converts the WGS 84 position to the datum of the map first, so the round trip
  // lands back on (32, 24) within 0.01.
  ASSERT_TRUE(Map->GeoToPixelOn(GeoDatumWGS84, Lat, Lon, x, y));
  EXPECT_NEAR(x, 32, 0.01);
  EXPECT_NEAR(y, 24, 0.01);
  // The datums differ by about 100 m here: five pixels of 20 m.
  double xw = 0, yw = 0;
  // GeoToPixel takes the position as ED50, so the WGS 84 values land more than three pixels away.
  ASSERT_TRUE(Map->GeoToPixel(Lat, Lon, xw, yw));
  EXPECT_GT(std::hypot(x - xw, y - yw), 3);
  // Datum 0 is refused: the call returns false.
  EXPECT_FALSE(Map->GeoToPixelOn(0, Lat, Lon, x, y));
  // Landmarks are WGS 84 positions.
  Map->AddLandMark(Lat, Lon, 0);
  TPoint Seen{-1, -1};
  Map->OnDrawLandmark = [&](TObject*, bool& Handled, TCanvas&, TPoint P, const TLandMark&) {
    Seen = P;
    Handled = true;
  };
  TBitmap Out(64, 48);
  // CopyToBMP draws the 64 x 48 view, and the handler receives the pixel of the landmark after its
  // WGS 84 position is converted to ED50.
  Map->CopyToBMP(Out, TPoint{0, 0}, 1, 0, 0, 64, 48);
  EXPECT_EQ(Seen.X, 32);
  EXPECT_EQ(Seen.Y, 24);
}

// The calibration file keeps the map's datum; a file without one is WGS 84.
TEST_F(GeoreferencedMap, TheCalibrationFileKeepsTheDatum) {
  OpenGeoreferencedImage(*Map, kDir + "gk3_dhdn.tif");
  Map->SaveCalDataAsXML(Path("gk.xml"), "gk");
  const std::string Text = Get("gk.xml");
  const std::size_t At = Text.find("<datum>217</datum>");
  ASSERT_NE(At, std::string::npos);
  // The closing '>' is found from inside the datum element. The next character that is not a line
  // end must start </geomap>, so the datum is written last.
  EXPECT_EQ(Text.find("</geomap>"), Text.find_first_not_of("\r\n", Text.find('>', At + 8) + 1));
  TGeoMap Other(nullptr);
  Other.LoadCalDataFromXML(Path("gk.xml"), "gk");
  EXPECT_EQ(Other.Datum(), GeoDatumDHDN);
  EXPECT_EQ(Other.CalibData().Ellipsoid, gelBess41);
  // 18 is the length of "<datum>217</datum>". Cutting it out makes a file without a datum, which
  // loads as WGS 84 even onto a map set to ED50.
  const std::string Without = Text.substr(0, At) + Text.substr(At + 18);
  Put("wgs.xml", Without);
  TGeoMap Plain(nullptr);
  Plain.SetDatum(GeoDatumED50);
  Plain.LoadCalDataFromXML(Path("wgs.xml"), "gk");
  EXPECT_EQ(Plain.Datum(), GeoDatumWGS84);
  Put("bad.xml", Text.substr(0, At) + "<datum>272</datum>" + Text.substr(At + 18));
  // An unknown datum number is refused, and the map that tried to load it keeps DHDN.
  EXPECT_NE(ErrorOf([&] {
              Other.LoadCalDataFromXML(Path("bad.xml"), "gk");
            }).find("unknown datum \"272\""),
            std::string::npos);
  EXPECT_EQ(Other.Datum(), GeoDatumDHDN);
}

// ---- The rasters ----------------------------------------------------------------------------

// The fixtures' pattern: (4x, 5y, 255 - 2x), dark on the diagonal; at pixel (10, 30) it is
// (40, 150, 235), grey 141, palette index 4 = (144, 135, 80).
TEST(GeoTiffRaster, StripsTilesGreyAndPaletteDecodeToThePattern) {
  struct TCase {
    const char* File;
    TColor At10_30;
  };
  const TCase Cases[] = {
      {"utm32n.tif", 0xEB9628}, {"geo4326_tiled.tif", 0x8D8D8D}, {"palette_etrs.tif", 0x508790}};
  for (const TCase& C : Cases) {
    TBitmap B;
    B.LoadFromFile(kDir + C.File);
    ASSERT_EQ(B.Width(), 64) << C.File;
    ASSERT_EQ(B.Height(), 48) << C.File;
    EXPECT_EQ(B.Canvas().Pixels(10, 30), C.At10_30) << C.File;
    // (24, 18) lies on the diagonal of the 64 x 48 image, where the pattern is dark.
    EXPECT_EQ(B.Canvas().Pixels(24, 18) & 0xFF, C.At10_30 == 0x508790 ? 0u : 20u) << C.File;
  }
}

TEST(GeoTiffRaster, JpegCompressedColourDecodesToThePatternWithinItsLoss) {
  TBitmap B;
  B.LoadFromFile(kDir + "ycbcr_jpeg.tif");
  ASSERT_EQ(B.Width(), 64);
  const TColor P = B.Canvas().Pixels(10, 30);
  // The channels are taken from the low byte upward as red, green and blue. Each may differ by 12
  // to allow for JPEG loss.
  EXPECT_NEAR(int(P & 0xFF), 40, 12);
  EXPECT_NEAR(int(P >> 8 & 0xFF), 150, 12);
  EXPECT_NEAR(int(P >> 16 & 0xFF), 235, 12);
}

TEST(GeoTiffRaster, SamplesOtherThanEightBitIntegersAreRefusedWithTheReason) {
  struct TCase {
    const char* File;
    const char* Message;
  };
  const TCase Cases[] = {
      {"uint16.tif", "Invalid TIFF file: 16-bit samples are not read (1, 2, 4 or 8 bits only)"},
      {"float32.tif",
       "Invalid TIFF file: samples of format 3 are not read (unsigned integer samples only)"},
  };
  for (const TCase& C : Cases) {
    // The bitmap starts at 3 x 2. A refused load must throw EInvalidGraphic and leave its size as
    // it was, while a load that succeeds is reported by ADD_FAILURE.
    TBitmap B(3, 2);
    try {
      B.LoadFromFile(kDir + C.File);
      ADD_FAILURE() << C.File << " was read";
    } catch (const EInvalidGraphic& E) {
      EXPECT_EQ(E.Message(), C.Message);
    }
    EXPECT_EQ(B.Width(), 3);
  }
}

} // namespace
} // namespace zef

// GeoJSON in and out: database and landmark round trips, refused texts, skipped features,
// datum conversion, and files written by GDAL (data/cartography, made by
// scripts/gen_geojson_fixtures.sh).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>

#include "ZEF_GeoJSON.h"
#include "support/temp_dir.h"

namespace zef {
namespace {

// Reads the fixture whole in binary mode. If the file is missing, the stream fails and the result
// is empty, which the GDAL test reports as a missing fixture.
std::string ReadData(const std::string& Name) {
  std::ifstream In(std::string(ZEF_TEST_DATA_DIR) + "/cartography/" + Name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), {});
}

// One item as the database answers it, without identifier and block offset.
struct TItemView {
  TgdbData D;
  TgdbPolygon Points;
  // Filled only for BLOB items and left default for every other kind, so comparing it across two
  // databases is harmless for non-BLOB items.
  TMetaInfo Meta;
  // The BLOB's raw bytes, copied out of the memory stream; empty for non-BLOB items.
  std::string Blob;
};

// Each test gets a temporary directory and a source database DB inside it. Round trips read into a
// second database from Fresh, so the source file is only written by the test that fills it.
class GeoJSON : public test::TempDirTest {
protected:
  void SetUp() override {
    TempDirTest::SetUp();
    // The source is named GDB1, which is the component name refused texts must quote in their
    // error message.
    DB = std::make_unique<TGeoDB>(nullptr);
    DB->SetName("GDB1");
    DB->SetDBName(Path("src.x"));
  }
  // Gives each caller a database on its own file under the temporary directory, so the two
  // fixtures read in one test never share storage.
  std::unique_ptr<TGeoDB> Fresh(const std::string& Base) {
    auto D = std::make_unique<TGeoDB>(nullptr);
    D->SetName("GDB2");
    D->SetDBName(Path(Base + ".x"));
    return D;
  }
  static std::vector<TItemView> Items(TGeoDB& From) {
    std::vector<TItemView> V;
    // Entries are numbered from 1 up to and including NumEntries.
    for (int32_t e = 1; e <= From.NumEntries(); ++e) {
      TItemView I;
      I.D = From.Data(e);
      From.RetrievePolygon(e, I.Points);
      if (I.D.ItemKind == gitBLOB) {
        TMemoryStream S;
        From.RetrieveBLOB(e, I.Meta, S);
        // The stream's size is copied as a byte count into a std::string, so embedded zero bytes
        // survive the comparison.
        I.Blob.assign(static_cast<const char*>(S.Memory()), static_cast<size_t>(S.Size()));
      }
      V.push_back(std::move(I));
    }
    return V;
  }
  // Every field but the identifier and the block offset, points and BLOBs exactly.
  static void ExpectSameItems(TGeoDB& A, TGeoDB& B, double DateTolerance = 0) {
    // Both databases are read in full first; any ASSERT below returns from this helper as a whole,
    // so a size mismatch stops the checks for the remaining items too.
    const auto X = Items(A), Y = Items(B);
    ASSERT_EQ(X.size(), Y.size());
    for (size_t i = 0; i < X.size(); ++i) {
      SCOPED_TRACE("item " + std::to_string(i + 1) + " " + X[i].D.Name);
      const TgdbData &P = X[i].D, &Q = Y[i].D;
      EXPECT_EQ(P.Name, Q.Name);
      EXPECT_EQ(P.ItemKind, Q.ItemKind);
      EXPECT_EQ(P.Closed, Q.Closed);
      EXPECT_EQ(P.Altitude, Q.Altitude);
      EXPECT_EQ(P.ClassFlag, Q.ClassFlag);
      EXPECT_EQ(P.Tag, Q.Tag);
      EXPECT_EQ(P.StateFlag, Q.StateFlag);
      // Dates are the only field compared with a tolerance; the default of 0 demands the same
      // double.
      EXPECT_NEAR(P.Date, Q.Date, DateTolerance);
      EXPECT_EQ(P.NumPoints, Q.NumPoints);
      EXPECT_EQ(P.LatLow, Q.LatLow);
      EXPECT_EQ(P.LatHigh, Q.LatHigh);
      EXPECT_EQ(P.LongLow, Q.LongLow);
      EXPECT_EQ(P.LongHigh, Q.LongHigh);
      ASSERT_EQ(X[i].Points.size(), Y[i].Points.size());
      for (size_t k = 0; k < X[i].Points.size(); ++k) {
        // Coordinates are floats compared with ==, so a round trip must reproduce every bit, not
        // merely come close.
        EXPECT_EQ(X[i].Points[k].Latit, Y[i].Points[k].Latit) << "point " << k;
        EXPECT_EQ(X[i].Points[k].Longit, Y[i].Points[k].Longit) << "point " << k;
      }
      EXPECT_EQ(X[i].Meta.Keywords, Y[i].Meta.Keywords);
      EXPECT_EQ(X[i].Meta.Caption, Y[i].Meta.Caption);
      EXPECT_EQ(X[i].Meta.FilePath, Y[i].Meta.FilePath);
      EXPECT_EQ(X[i].Meta.Descriptor, Y[i].Meta.Descriptor);
      EXPECT_EQ(X[i].Meta.Comment, Y[i].Meta.Comment);
      EXPECT_EQ(X[i].Blob, Y[i].Blob);
    }
  }

  // Items of every kind and shape the mapping distinguishes (the GDAL fixtures hold these).
  void AddEveryKind() {
    // Ccw runs counter-clockwise in (long, lat) order; Cw is the same ring reversed, so the writer
    // must mark one of them as clockwise.
    const TgdbPolygon Ccw = {{47.0f, 8.0f}, {47.0f, 8.5f}, {47.5f, 8.5f}, {47.5f, 8.0f}};
    const TgdbPolygon Cw(Ccw.rbegin(), Ccw.rend());
    const TgdbPolygon Line = {{46.2f, 7.1f}, {46.25f, 7.3f}, {46.31f, 7.2999f}};
    // Field values at the edges of their types, such as 255, -1, INT32_MIN and INT32_MAX, check
    // that no integer is narrowed on the way out or in.
    DB->AddTown("Zürich", 45000.5, 3, {47.3769f, 8.5417f}, 408.5f, 2, -7);
    DB->AddRiver("Aare", Line, 44000.25, 0, 0, 0, 0, 0, 0, 1, 11);
    DB->AddRoad("A1", Line, 0, -1, 0, 0, 0, 0, 0, 255, INT32_MIN);
    DB->AddRoute("Via", Line, 1.5, INT32_MAX, 0, 0, 0, 0, -12.75f, 0, 0);
    DB->AddLake("Counter-clockwise lake", Ccw, 2, 0, 0, 0, 0, 0, 0, 0, 0);
    DB->AddLake("Clockwise lake", Cw, 2, 0, 0, 0, 0, 0, 0, 0, 0);
    DB->AddBorder("Closed border, clockwise", Cw, true, 3, 0, 0, 0, 0, 0, 0, 0, 0);
    DB->AddBorder("Open border", Line, false, 3, 0, 0, 0, 0, 0, 0, 0, 0);
    // A ring whose last point repeats its first, which the reader must not mistake for the closing
    // position GeoJSON adds.
    TgdbPolygon Repeated = Ccw;
    Repeated.push_back(Ccw[0]);
    DB->AddCity("City ending at its start", Repeated, true, 4, 0, 0, 0, 0, 0, 0, 0, 0);
    DB->AddBorder("Closed with two points", {{1, 2}, {3, 4}}, true, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    DB->AddRiver("One point", {{-33.9f, 151.2f}}, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    DB->AddBorder("No points", {}, false, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    TMetaInfo M{"key; words", "A \"caption\"", "C:\\data\\scan.tif", "descriptor", "comment"};
    // The length is passed explicitly because the literal starts with a zero byte; without it the
    // std::string would stop there and be empty.
    const std::string Bytes("\0\x01\xff{\"x\":1}\n", 11);
    DB->AddBLOB("Scan", 5, 6, -10.5f, 20.25f, 100, 120.5f, 7, 8, 9, M, Bytes.data(),
                static_cast<int32_t>(Bytes.size()));
    // A BLOB with no bytes and empty metadata, so an absent payload must round-trip as well as a
    // full one.
    DB->AddBLOB("Scan at a point", 5, 6, 1, 1, 2, 2, 0, 0, 0, {}, nullptr, 0);
  }

  std::unique_ptr<TGeoDB> DB;
};

// Features, Added and Skipped are all checked, so every item must map to exactly one feature and
// back.
TEST_F(GeoJSON, DatabaseRoundTripKeepsEveryItem) {
  AddEveryKind();
  auto Back = Fresh("back");
  const TGeoJSONReport R = GeoJSONToGeoDB(*Back, GeoDBToGeoJSON(*DB));
  EXPECT_EQ(R.Features, DB->NumEntries());
  EXPECT_EQ(R.Added, DB->NumEntries());
  EXPECT_EQ(R.Skipped, 0);
  // A day holds 86,400,000 milliseconds, so the tolerance is half a millisecond expressed in days.
  ExpectSameItems(*DB, *Back, 0.5 / 86400000); // dates travel to the millisecond
}

TEST_F(GeoJSON, RandomFloatCoordinatesAndDatesComeBackExactly) {
  // The fixed seed makes the 2000 random points the same on every run.
  std::mt19937 Rng(7);
  std::uniform_real_distribution<float> Lat(-90, 90), Long(-180, 180);
  TgdbPolygon P(2000);
  for (TSCoords& C : P) C = {Lat(Rng), Long(Rng)};
  // An exact corner of the coordinate range and values far smaller than any printed decimal would
  // keep, so the writer must emit enough digits to restore each float exactly.
  P.push_back({-90, 180});
  P.push_back({1e-30f, -1e-30f});
  DB->AddRiver("random", P, 45123.125, 0, 0, 0, 0, 0, 0, 0, 0);
  // The altitudes are close to the largest finite float and the negative of the smallest normal
  // float, the extremes of the float range.
  DB->AddTown("far past", -693593.0, 0, {0, 0}, 3.4e38f, 0, 0);   // 0001-01-01
  DB->AddTown("day count", 1e9, 0, {0, 0}, -1.17549435e-38f, 0, 0); // no calendar text
  auto Back = Fresh("back");
  GeoJSONToGeoDB(*Back, GeoDBToGeoJSON(*DB));
  // No date tolerance here: 45123.125 and the other dates must come back as the same double.
  ExpectSameItems(*DB, *Back);
}

// GeoJSON has no NaN: the writer names the item instead of writing a text the reader refuses.
TEST_F(GeoJSON, PositionsThatAreNotNumbersAreNotWritten) {
  // A NaN altitude is allowed and written as null, whereas a NaN inside a position makes the whole
  // write fail.
  const float NaN = std::numeric_limits<float>::quiet_NaN();
  DB->AddTown("Good", 0, 0, {1, 2}, NaN, 0, 0);
  auto Back = Fresh("back");
  GeoJSONToGeoDB(*Back, GeoDBToGeoJSON(*DB));
  EXPECT_TRUE(std::isnan(Back->Data(1).Altitude)); // written as null
  DB->AddRiver("Bad", {{0, 0}, {NaN, 1}}, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  try {
    // The error names the entry by number and name, here entry 2, "Bad".
    GeoDBToGeoJSON(*DB);
    ADD_FAILURE() << "written";
  } catch (const EZEFGeoDBError& E) {
    EXPECT_NE(E.Message().find("entry 2 (\"Bad\") has a position that is not a finite number"),
              std::string::npos)
        << E.Message();
  }
  std::vector<TLandMark> L(1);
  // Landmarks keep double coordinates; an infinite longitude is refused with the map's error type
  // rather than the database's.
  L[0].Longitude = std::numeric_limits<double>::infinity();
  EXPECT_THROW(LandMarksToGeoJSON(L), EZEFGeoMapError);
}

TEST_F(GeoJSON, OutputFollowsTheRfc) {
  DB->AddTown("T", 0, 0, {47.5f, 8.25f}, 0, 0, 0);
  DB->AddBorder("CW", {{0, 0}, {1, 0}, {1, 1}}, true, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  // The town and the clockwise border give one Point and one Polygon feature in the text.
  const std::string J = GeoDBToGeoJSON(*DB);
  // Longitude first.
  EXPECT_NE(J.find(R"("type":"Point","coordinates":[8.25,47.5])"), std::string::npos) << J;
  // Points (lat, long) (0,0), (1,0), (1,1) run clockwise in (long, lat): written backwards,
  // closed, and marked.
  EXPECT_NE(J.find(R"("coordinates":[[[1,1],[0,1],[0,0],[1,1]]])"), std::string::npos) << J;
  EXPECT_NE(J.find(R"("clockwise":true)"), std::string::npos);
  // rfind with start position 0 returns 0 only if J begins with the collection header.
  EXPECT_EQ(J.rfind(R"({"type":"FeatureCollection","features":[)", 0), 0u);
}

// Every case must throw and leave the database untouched: one entry and an unchanged data file.
TEST_F(GeoJSON, TextsThatAreNotGeoJSONAreRefusedWholeAndChangeNothing) {
  DB->AddTown("Kept", 0, 0, {1, 2}, 0, 0, 0);
  const std::string Good =
      R"({"type":"Feature","geometry":{"type":"Point","coordinates":[1,2]},"properties":{}})";
  struct TCase {
    const char* Name;
    std::string Text;
    const char* Message;
  };
  // Each case pairs a text with a fragment that must appear in the error message; the fragment is
  // matched with find, not as the whole message.
  const TCase Cases[] = {
      {"empty", "", "broken JSON"},
      {"truncated", R"({"type":"FeatureCollection","features":[)" + Good, "broken JSON"},
      {"not an object", "[1,2]", "not a JSON object"},
      {"trailing text", R"({"type":"FeatureCollection","features":[]} x)", "broken JSON"},
      {"no type", R"({"features":[]})", "no GeoJSON type"},
      {"unknown type", R"({"type":"Thing"})", "unknown GeoJSON type \"Thing\""},
      {"features not array", R"({"type":"FeatureCollection","features":{}})",
       "features must be an array"},
      {"feature type", R"({"type":"FeatureCollection","features":[{"type":"Feat","geometry":null,"properties":null}]})",
       "feature 1: a feature's type must be \"Feature\""},
      {"no geometry member", R"({"type":"Feature","properties":{}})", "without geometry member"},
      {"string coordinate", R"({"type":"FeatureCollection","features":[)" + Good + "," +
                                R"({"type":"Feature","geometry":{"type":"Point","coordinates":[1,"2"]},"properties":{}}]})",
       "feature 2: coordinates must be numbers or arrays"},
      {"point nested", R"({"type":"Point","coordinates":[[1,2]]})", "nested 1 deep, not 2"},
      {"short position", R"({"type":"Point","coordinates":[1]})", "two numbers"},
      {"mixed nesting", R"({"type":"LineString","coordinates":[[1,2],3]})", "mix numbers"},
      {"uneven nesting", R"({"type":"MultiLineString","coordinates":[[[1,2],[3,4]],[1,2]]})",
       "nested unevenly"},
      {"short line", R"({"type":"LineString","coordinates":[[1,2]]})", "two positions"},
      {"open ring", R"({"type":"Polygon","coordinates":[[[0,0],[1,0],[1,1],[0,1]]]})",
       "end at its first position"},
      {"short ring", R"({"type":"Polygon","coordinates":[[[0,0],[1,0],[0,0]]]})",
       "four positions"},
      {"geometry type", R"({"type":"Feature","geometry":{"type":"Circle","coordinates":[1,2]},"properties":{}})",
       "unknown geometry type \"Circle\""},
      {"properties array", R"({"type":"Feature","geometry":null,"properties":[]})",
       "properties must be an object or null"},
      {"broken inside a foreign member",
       R"({"type":"Feature","geometry":null,"properties":{},"x":[1,}})", "broken JSON"},
      {"not UTF-8", "{\"type\":\"Feature\",\"geometry\":null,\"properties\":{\"name\":\"\xff\"}}",
       "broken JSON"},
      {"deep nesting",
       R"({"type":"Feature","geometry":null,"properties":{},"x":)" + std::string(3000, '[') +
           std::string(3000, ']') + "}",
       "values nested deeper than 100"},
  };
  // Snapshots are taken before any case runs, so a partial write by any case would show up below.
  const auto Before = Items(*DB);
  // The size of the database's data file is recorded so any bytes appended by a refused text are
  // caught.
  const auto DataSize = std::filesystem::file_size(Path("src.zefgdd"));
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    try {
      GeoJSONToGeoDB(*DB, C.Text);
      ADD_FAILURE() << "not refused";
    } catch (const EZEFGeoDBError& E) {
      const std::string M = E.Message();
      // Each message starts with the component name and the function name ahead of the GeoJSON
      // reason.
      EXPECT_EQ(M.rfind("Component \"GDB1\": GeoJSONToGeoDB: GeoJSON: ", 0), 0u) << M;
      EXPECT_NE(M.find(C.Message), std::string::npos) << M;
    }
    // Checked after every case, so a case that added an item before failing is pinned to its own
    // name by the trace.
    EXPECT_EQ(DB->NumEntries(), 1);
  }
  EXPECT_EQ(std::filesystem::file_size(Path("src.zefgdd")), DataSize);
  EXPECT_EQ(Items(*DB).size(), Before.size());
  TGeoDB Closed(nullptr);
  // A database that was never given a name or file refuses even a valid feature.
  EXPECT_THROW(GeoJSONToGeoDB(Closed, Good), EZEFGeoDBError);
}

TEST_F(GeoJSON, FeaturesTheDatabaseCannotHoldAreSkippedWithTheirReason) {
  // Builds one Feature from raw geometry and properties text, so each case differs from a valid
  // feature in a single respect.
  const auto Feature = [](const std::string& Geometry, const std::string& Props) {
    return R"({"type":"Feature","geometry":)" + Geometry + R"(,"properties":)" + Props + "}";
  };
  const std::string Pt = R"({"type":"Point","coordinates":[8,47]})";
  const std::string Square = R"([[0,0],[1,0],[1,1],[0,1],[0,0]])";
  const std::string Hole = R"([[0.2,0.2],[0.4,0.2],[0.4,0.4],[0.2,0.2]])";
  struct TCase {
    std::string Feature;
    const char* Reason;
  };
  const TCase Cases[] = {
      {Feature(R"({"type":"Polygon","coordinates":[)" + Square + "," + Hole + "]}", "{}"),
       "polygon with 1 hole: an item holds one ring"},
      {Feature(R"({"type":"MultiPolygon","coordinates":[[)" + Square + "],[" + Square + "," +
                   Hole + "," + Hole + "]]}",
               "{}"),
       "polygon with 2 holes"},
      {Feature(R"({"type":"LineString","coordinates":[[0,0],[1,1]]})", R"({"kind":"Town"})"),
       "a Town must be a Point, not a LineString"},
      {Feature(R"({"type":"Polygon","coordinates":[)" + Square + "]}", R"({"kind":"river"})"),
       "a River is an open line, not a Polygon"},
      {Feature(Pt, R"({"kind":"Undefined"})"), "kind Undefined cannot be added"},
      {Feature(Pt, R"({"kind":"Canal"})"), "unknown kind \"Canal\""},
      {Feature(R"({"type":"Point","coordinates":[8,91]})", "{}"), "latitude 91 outside -90..90"},
      {Feature(R"({"type":"Point","coordinates":[-180.5,0]})", "{}"),
       "longitude -180.5 outside -180..180"},
      {Feature(Pt, R"({"name":"Łódź"})"), "the name \"Łódź\" cannot be stored whole"},
      {Feature(Pt, "{\"name\":\"" + std::string(60, 'x') + "\"}"), "cannot be stored whole"},
      {Feature(Pt, R"({"name":7})"), "property \"name\" must be text"},
      {Feature(Pt, R"({"class":256})"), "property \"class\" 256 is outside 0..255"},
      {Feature(Pt, R"({"tag":1.5})"), "property \"tag\" must be a whole number"},
      {Feature(Pt, R"({"altitude":1e39})"), "beyond single precision"},
      {Feature(Pt, R"({"date":"2024-02-30"})"), "\"2024-02-30\" is not a date"},
      {Feature("null", "{}"), "without geometry and kind"},
      {Feature("null", R"({"kind":"Town"})"), "a Town without a position"},
      {Feature(Pt, R"({"kind":"BLOB","data":"abc"})"), "property \"data\" is not Base64"},
  };
  // Feature 1 is valid and placed before the cases, so case i becomes feature i+2; with 18 cases
  // the collection holds 20 features, and the last one, named "last", is also valid.
  std::string Text = R"({"type":"FeatureCollection","features":[)" + Feature(Pt, "{}");
  for (const TCase& C : Cases) Text += ",\n" + C.Feature;
  Text += "," + Feature(R"({"type":"Point","coordinates":[9,48]})", R"({"name":"last"})") + "]}";
  const TGeoJSONReport R = GeoJSONToGeoDB(*DB, Text);
  const int32_t N = static_cast<int32_t>(std::size(Cases));
  // Skips are counted per feature, not per part, so a skipped multipolygon counts once.
  EXPECT_EQ(R.Features, N + 2);
  EXPECT_EQ(R.Skipped, N);
  EXPECT_EQ(R.Added, 2);
  ASSERT_EQ(R.Skips.size(), std::size(Cases));
  for (int32_t i = 0; i < N; ++i) {
    // Skips are listed in feature order with the feature's 1-based position in the collection.
    EXPECT_EQ(R.Skips[i].Feature, i + 2);
    EXPECT_NE(R.Skips[i].Reason.find(Cases[i].Reason), std::string::npos)
        << "feature " << i + 2 << ": " << R.Skips[i].Reason;
  }
  ASSERT_EQ(DB->NumEntries(), 2); // the multipolygon's good part was not added either
  EXPECT_EQ(DB->Data(2).Name, "last");
}

TEST_F(GeoJSON, MultiPartFeaturesGiveOneItemPerPart) {
  // Three features: two lines, then a point plus a one-polygon multipolygon, then an empty
  // multipoint, which give 2 + 2 + 1 = 5 items.
  const std::string Text = R"({"type":"FeatureCollection","features":[
    {"type":"Feature","geometry":{"type":"MultiLineString","coordinates":[[[1,2],[3,4]],[[5,6],[7,8],[9,10]]]},
     "properties":{"name":"Delta","kind":"River","class":4}},
    {"type":"Feature","geometry":{"type":"GeometryCollection","geometries":[
       {"type":"Point","coordinates":[8,47]},
       {"type":"MultiPolygon","coordinates":[[[[0,0],[1,0],[1,1],[0,0]]]]}]},
     "properties":{"name":"Mixed","date":"2024-05-01 12:30Z"}},
    {"type":"Feature","geometry":{"type":"MultiPoint","coordinates":[]},"properties":{"kind":"Lake"}}]})";
  const TGeoJSONReport R = GeoJSONToGeoDB(*DB, Text);
  EXPECT_EQ(R.Features, 3);
  EXPECT_EQ(R.Added, 5);
  ASSERT_EQ(DB->NumEntries(), 5);
  TgdbPolygon P;
  // Entry 2 is the second line of Delta; its third position [9,10] is read longitude first, giving
  // Latit 10 and Longit 9.
  ASSERT_TRUE(DB->RetrievePolygon(2, P));
  ASSERT_EQ(P.size(), 3u);
  EXPECT_EQ(P[2].Latit, 10);
  EXPECT_EQ(P[2].Longit, 9);
  // Each part gets the feature's properties: both Delta items carry the name and class 4.
  EXPECT_EQ(DB->Data(2).Name, "Delta");
  EXPECT_EQ(DB->Data(2).ClassFlag, 4);
  EXPECT_EQ(DB->Data(3).ItemKind, gitTown); // a point without kind
  EXPECT_EQ(DB->Data(4).ItemKind, gitBorder);
  EXPECT_TRUE(DB->Data(4).Closed);
  // The ring has four positions with the last equal to the first; the repeated closing position is
  // dropped, leaving 3 points.
  EXPECT_EQ(DB->Data(4).NumPoints, 3);
  // The date of the Mixed feature, including its time with a Z suffix, applies to the polygon part
  // as well as to the point.
  EXPECT_EQ(DB->Data(4).Date, EncodeDateTime(2024, 5, 1, 12, 30, 0, 0));
  EXPECT_EQ(DB->Data(5).ItemKind, gitLake); // empty coordinates: a lake without points
  EXPECT_EQ(DB->Data(5).NumPoints, 0);
}

TEST_F(GeoJSON, OtherDatumsAreConvertedOnTheWayOutAndIn) {
  const float Lat = 47.3769f, Long = 8.5417f;
  DB->AddTown("Zürich", 0, 0, {Lat, Long}, 0, 0, 0);
  // The database's points are taken as ED50 and written converted, so the text holds WGS84
  // positions.
  const std::string J = GeoDBToGeoJSON(*DB, GeoDatumED50);
  double WLat, WLong, H;
  HelmertTransform(GeoDatumED50, Lat, Long, 0, GeoDatumWGS84, WLat, WLong, H);
  ASSERT_GT(std::fabs(WLong - Long), 1e-4); // ED50 lies about a hundred metres away
  TGeoJSONReport R;
  // Parsing with WGS84 as the target applies no further conversion, so the float of the Helmert
  // result must match exactly.
  const auto Wgs = ParseGeoJSONItems(J, GeoDatumWGS84, R);
  ASSERT_EQ(Wgs.size(), 1u);
  EXPECT_EQ(Wgs[0].Points[0].Latit, static_cast<float>(WLat));
  EXPECT_EQ(Wgs[0].Points[0].Longit, static_cast<float>(WLong));
  // Back on ED50: the transformation and its inverse agree far below a float's step.
  const auto Ed = ParseGeoJSONItems(J, GeoDatumED50, R);
  EXPECT_NEAR(Ed[0].Points[0].Latit, Lat, 1e-6);
  EXPECT_NEAR(Ed[0].Points[0].Longit, Long, 1e-6);
  // Neither 0 nor 272 is accepted as a datum, on writing or on reading.
  EXPECT_THROW(GeoDBToGeoJSON(*DB, 0), EZEFGeoDBError);
  EXPECT_THROW(ParseGeoJSONItems(J, 272, R), EZEFGeoDBError);
}

// The fixture written by our writer and the same layer converted by GDAL's ogr2ogr read back
// to the items they came from.
TEST_F(GeoJSON, FilesWrittenByGdalReadBackToTheSameItems) {
  // The same items as the fixtures, so both files, ours and GDAL's, must read back to them field
  // by field.
  AddEveryKind();
  for (const char* Name : {"geojson_items.geojson", "geojson_items_gdal.geojson"}) {
    SCOPED_TRACE(Name);
    const std::string Text = ReadData(Name);
    ASSERT_FALSE(Text.empty()) << "missing fixture";
    // Each fixture reads into its own file, named after the fixture.
    auto Back = Fresh(std::string("from_") + Name);
    const TGeoJSONReport R = GeoJSONToGeoDB(*Back, Text);
    // Zero skips means GDAL's rewriting of the layer lost nothing the reader needs.
    EXPECT_EQ(R.Skipped, 0);
    ExpectSameItems(*DB, *Back, 0.5 / 86400000);
  }
}

TEST_F(GeoJSON, LandMarksRoundTripWithEveryField) {
  // Entry 0 sets every field; entry 1 is default apart from its symbol; entry 2 sits at the corner
  // latitude -90, longitude 180.
  std::vector<TLandMark> L(3);
  // Landmark coordinates are doubles with more digits than a float holds, and they must still come
  // back with EXPECT_EQ.
  L[0].Latitude = 47.123456789012345;
  L[0].Longitude = -122.987654321;
  L[0].Altitude = 1234.5;
  L[0].ClassFlag = 200;
  L[0].Tag = -5;
  L[0].Identifier = "Gipfel ÄÖÜ";
  L[0].Time = EncodeDateTime(2020, 2, 29, 23, 59, 59, 999);
  L[0].SymbolProps = {lmUserDef, 12, 0xFF00000F, 0x00123456, true, -45, 30};
  L[0].Caption.Text = "Caption \"quoted\"\n";
  L[0].Caption.Size = 9;
  L[0].Caption.FontName = "DejaVu Sans";
  L[0].Caption.FontStyles = {fsBold, fsStrikeOut};
  L[0].Caption.FGColor = 0xABCDEF;
  L[0].Caption.BGColor = 1;
  L[0].Caption.Transparent = true;
  L[0].Caption.dx = -3;
  L[0].Caption.dy = 8;
  L[0].Caption.Direction = 90;
  L[0].Caption.HAlignment = taCenter;
  L[0].Caption.VAlignment = vaBottom;
  L[1].SymbolProps.Kind = lmPlus;
  L[2].Latitude = -90;
  L[2].Longitude = 180;
  L[2].SymbolProps.Kind = lmSpade;
  TGeoJSONReport R;
  // The default landmark passed to the parser is all default, so any field the writer left out
  // would show up as a mismatch.
  const auto Back = ParseGeoJSONLandMarks(LandMarksToGeoJSON(L), TLandMark{}, GeoDatumWGS84, R);
  ASSERT_EQ(Back.size(), L.size());
  for (size_t i = 0; i < L.size(); ++i) {
    SCOPED_TRACE(i);
    const TLandMark &A = L[i], &B = Back[i];
    EXPECT_EQ(A.Latitude, B.Latitude);
    EXPECT_EQ(A.Longitude, B.Longitude);
    EXPECT_EQ(A.Altitude, B.Altitude);
    EXPECT_EQ(A.ClassFlag, B.ClassFlag);
    EXPECT_EQ(A.Tag, B.Tag);
    EXPECT_EQ(A.Identifier, B.Identifier);
    // Same half-millisecond tolerance as for database dates; 2020-02-29 23:59:59.999 checks a leap
    // day at its last millisecond.
    EXPECT_NEAR(A.Time, B.Time, 0.5 / 86400000);
    EXPECT_EQ(A.SymbolProps.Kind, B.SymbolProps.Kind);
    EXPECT_EQ(A.SymbolProps.Size, B.SymbolProps.Size);
    EXPECT_EQ(A.SymbolProps.FGColor, B.SymbolProps.FGColor);
    EXPECT_EQ(A.SymbolProps.BGColor, B.SymbolProps.BGColor);
    EXPECT_EQ(A.SymbolProps.Transparent, B.SymbolProps.Transparent);
    EXPECT_EQ(A.SymbolProps.Direction, B.SymbolProps.Direction);
    EXPECT_EQ(A.SymbolProps.Length, B.SymbolProps.Length);
    EXPECT_EQ(A.Caption.Text, B.Caption.Text);
    EXPECT_EQ(A.Caption.Size, B.Caption.Size);
    EXPECT_EQ(A.Caption.FontName, B.Caption.FontName);
    EXPECT_TRUE(A.Caption.FontStyles == B.Caption.FontStyles);
    EXPECT_EQ(A.Caption.FGColor, B.Caption.FGColor);
    EXPECT_EQ(A.Caption.BGColor, B.Caption.BGColor);
    EXPECT_EQ(A.Caption.Transparent, B.Caption.Transparent);
    EXPECT_EQ(A.Caption.dx, B.Caption.dx);
    EXPECT_EQ(A.Caption.dy, B.Caption.dy);
    EXPECT_EQ(A.Caption.Direction, B.Caption.Direction);
    EXPECT_EQ(A.Caption.HAlignment, B.Caption.HAlignment);
    EXPECT_EQ(A.Caption.VAlignment, B.Caption.VAlignment);
  }
}

TEST_F(GeoJSON, MapLoadsLandMarksOrKeepsThemOnRefusal) {
  TGeoMap Map(nullptr);
  Map.SetName("Map1");
  Map.AddLandMark(1, 2, 3);
  int32_t Asked = 0;
  // The handler refuses every action and counts calls; Asked staying 0 below shows that loading
  // does not consult it.
  Map.OnLandMarkAction = [&](TObject*, bool& Allowed, TLandMarkAction, const TLandMark&) {
    ++Asked;
    Allowed = false;
  };
  // A feature without a geometry member makes the whole file fail, and the landmark already on the
  // map stays.
  Put("bad.geojson", R"({"type":"FeatureCollection","features":[{"type":"Feature"}]})");
  EXPECT_THROW(LoadLandMarksGeoJSON(Map, Path("bad.geojson")), EZEFGeoMapError);
  ASSERT_EQ(Map.NumLandMarks(), 1);
  // The MultiPoint gives two landmarks; the LineString and the 16-character identifier are
  // skipped.
  Put("marks.geojson", R"({"type":"FeatureCollection","features":[
    {"type":"Feature","geometry":{"type":"MultiPoint","coordinates":[[8,47],[9,48]]},"properties":{"captext":"x"}},
    {"type":"Feature","geometry":{"type":"LineString","coordinates":[[8,47],[9,48]]},"properties":{}},
    {"type":"Feature","geometry":{"type":"Point","coordinates":[8,47]},"properties":{"identifier":"sixteen chars..."}}]})");
  const TGeoJSONReport R = LoadLandMarksGeoJSON(Map, Path("marks.geojson"));
  EXPECT_EQ(R.Added, 2);
  ASSERT_EQ(R.Skipped, 2);
  EXPECT_NE(R.Skips[0].Reason.find("a landmark must be a Point, not a LineString"),
            std::string::npos);
  EXPECT_NE(R.Skips[1].Reason.find("longer than 15 characters"), std::string::npos);
  // Two landmarks after adding two shows that a successful load replaces the earlier landmark
  // instead of appending to it.
  ASSERT_EQ(Map.NumLandMarks(), 2);
  EXPECT_EQ(Asked, 0);
  // Landmark 2 is the MultiPoint's second position [9,48], so its latitude is 48.
  EXPECT_EQ(Map.GetLandMarkData(2).Latitude, 48);
  EXPECT_EQ(Map.GetLandMarkData(2).Caption.Text, "x");
  // What the file leaves out comes from LandMarkDefault.
  EXPECT_EQ(Map.GetLandMarkData(2).SymbolProps.Kind, Map.LandMarkDefault().SymbolProps.Kind);
  // Writes the map's two landmarks, which must parse back to exactly two.
  SaveLandMarksGeoJSON(Map, Path("out.geojson"));
  TGeoJSONReport R2;
  EXPECT_EQ(ParseGeoJSONLandMarks(Get("out.geojson"), TLandMark{}, GeoDatumWGS84, R2).size(), 2u);
}

} // namespace
} // namespace zef

// Geodetic conversions against reference fixtures made with an independent implementation
// (data/geodesy, scripts/gen_geodesy_fixtures.sh), plus the rules of zones, datums and the
// ellipsoid quantities.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "ZEF_geobasics.h"

namespace zef {
namespace {

constexpr double Deg = 0.017453292519943295769;

// The rows of a fixture file as numbers; "n"/"s" columns become 0/1, "#" lines are comments.
std::vector<std::vector<double>> ReadFixture(const std::string& Name) {
  std::ifstream In(std::string(ZEF_TEST_DATA_DIR) + "/geodesy/" + Name);
  EXPECT_TRUE(In.good()) << Name;
  std::vector<std::vector<double>> Rows;
  std::string Line;
  while (std::getline(In, Line)) {
    if (Line.empty() || Line[0] == '#') continue;
    std::istringstream S(Line);
    std::vector<double> Row;
    std::string Field;
    while (S >> Field) {
      if (Field == "n" || Field == "s")
        Row.push_back(Field == "s" ? 1 : 0);
      else
        Row.push_back(std::stod(Field));
    }
    Rows.push_back(Row);
  }
  return Rows;
}

// Distance in metres between two nearby positions (degrees), on a sphere of 6371 km.
double GroundDistance(double Lat1, double Lon1, double Lat2, double Lon2) {
  const double dN = (Lat2 - Lat1) * Deg * 6371000;
  const double dE = (Lon2 - Lon1) * Deg * 6371000 * std::cos(Lat1 * Deg);
  return std::hypot(dN, dE);
}

TEST(GeoEllipsoids, DerivedQuantities) {
  EXPECT_NEAR(RecipFlattening(gelWGS84), 298.2572236, 1e-6);
  EXPECT_NEAR(GeoEllEccSquared(gelWGS84), 0.00669437999, 1e-11);
  for (TGeoEllipsoid Sphere : {gelSphere, gelAuthSph, gelInt24AuthSph, gelPopVisSphere}) {
    EXPECT_EQ(RecipFlattening(Sphere), 0) << GeoEllipsoidId[Sphere];
    EXPECT_EQ(GeoEllEccSquared(Sphere), 0) << GeoEllipsoidId[Sphere];
  }
  EXPECT_EQ(GeoEllEccSquared(6378137.0, 6356752.314245),
            GeoEllEccSquared(6356752.314245, 6378137.0));
  EXPECT_EQ(EllipsoidMinAxFlat(6378137.0, 0), 6378137.0);
  EXPECT_EQ(RecipFlattening(0.0), 0);
  // The three ways to 1/f and e^2 agree for every ellipsoid.
  for (int32_t i = 0; i < GeoEllipsoidCount; ++i) {
    const auto E = static_cast<TGeoEllipsoid>(i);
    const double a = GeoEllipsoidData[i][0], b = GeoEllipsoidData[i][1];
    EXPECT_EQ(GeoEllEccSquared(E), GeoEllEccSquared(a, b)) << GeoEllipsoidId[i];
    if (a == b) continue;
    EXPECT_NEAR(RecipFlattening(GeoEllEccSquared(E)), RecipFlattening(E), 1e-6);
    EXPECT_NEAR(GeoEllEccSquared(RecipFlattening(E)), GeoEllEccSquared(E), 1e-15);
    EXPECT_NEAR(EllipsoidMinAxFlat(a, RecipFlattening(a, b)), b, 1e-6);
    EXPECT_NEAR(EllipsoidMinAxEcc(a, GeoEllEccSquared(E)), b, 1e-6);
  }
  EXPECT_STREQ(GeoEllipsoidId[gelNahrwan29], "gelNahrwan29");
  EXPECT_STREQ(GeoEllipsoidName[gelClrk80intfoot], "Clarke 1880 (international foot)");
}

TEST(GeoEllipsoids, InvalidArgumentsRaise) {
  auto Message = [](auto F) {
    try {
      F();
    } catch (const EZEFGeoBasicsError& E) {
      return std::string(E.Message());
    }
    return std::string("no exception");
  };
  EXPECT_EQ(Message([] { EllipsoidMinAxFlat(6378137.0, -1); }), "invalid reciprocal flattening");
  EXPECT_EQ(Message([] { EllipsoidMinAxEcc(6378137.0, -0.1); }), "invalid eccentricity");
  EXPECT_EQ(Message([] { RecipFlattening(-0.01); }), "invalid eccentricity");
  EXPECT_EQ(Message([] { RecipFlattening(1.01); }), "invalid eccentricity");
  double x, y;
  EXPECT_EQ(Message([&] { LatLongToTM(0, 0, 0, static_cast<TGeoEllipsoid>(61), x, y); }),
            "invalid ellipsoid");
}

TEST(GeoCountries, TableShape) {
  std::set<std::string_view> Codes;
  for (std::size_t i = 0; i < CountryData.size(); ++i) {
    const TCountryData& C = CountryData[i];
    if (i > 0) {
      EXPECT_LT(CountryData[i - 1].Name, C.Name);
    }
    EXPECT_LE(C.Name.size(), 40u);
    EXPECT_EQ(C.Fips10.size(), 2u);
    EXPECT_EQ(C.ISO3166_2.size(), 2u);
    EXPECT_EQ(C.ISO3166_3.size(), 3u);
    EXPECT_LE(C.Capital.size(), 31u);
    EXPECT_TRUE(Codes.insert(C.ISO3166_3).second) << C.Name;
    EXPECT_LE(std::fabs(C.CapLat), 90.0);
    EXPECT_LE(std::fabs(C.CapLong), 180.0);
  }
  const TCountryData& Germany = CountryData[79];
  EXPECT_EQ(Germany.Name, "Germany");
  EXPECT_EQ(Germany.Fips10, "gm");
  EXPECT_EQ(Germany.Capital, "Berlin");
  EXPECT_EQ(Germany.CapLat, 52.5163);
  EXPECT_EQ(Germany.CapAlt, 34);
  EXPECT_EQ(CountryData[7].Capital, ""); // Antarctica
  EXPECT_EQ(CountryData.back().ISO3166_3, "zwe");
}

TEST(GeoUTMZone, BandsAndExceptions) {
  struct Case {
    double Lat, Lon;
    int32_t Zone;
    char Letter;
    const char* Text;
  };
  const Case Cases[] = {
      {60, 5, 32, 'V', "32V"},     {78, 10, 33, 'X', "33X"},
      {78, 40, 37, 'X', "37X"},    {84, 0, 31, 'X', "31X"},
      {84.5, 0, 0, ' ', ""},       {-80.5, 0, 0, ' ', ""},
      {10, 180, 0, ' ', ""},       {-80, 0, 31, 'C', "31C"},
      {0, -180, 1, 'N', "1N"},     {-0.001, 179.999, 60, 'M', "60M"},
      {56, 2.999, 31, 'V', "31V"}, {64, 5, 31, 'W', "31W"},
      {72, 8.999, 31, 'X', "31X"}, {72, 9, 33, 'X', "33X"},
      {72, 42, 38, 'X', "38X"},    {47.5, 8.5, 32, 'T', "32T"},
      {NAN, 0, 0, ' ', ""},
  };
  for (const Case& C : Cases) {
    int32_t Zone;
    char Letter;
    GeoToUTMZone(C.Lat, C.Lon, Zone, Letter);
    EXPECT_EQ(Zone, C.Zone) << C.Lat << " " << C.Lon;
    EXPECT_EQ(Letter, C.Letter) << C.Lat << " " << C.Lon;
    EXPECT_EQ(GeoToUTMZone(C.Lat, C.Lon), C.Text);
  }
  EXPECT_DOUBLE_EQ(UTMCentralMeridian(33), 0.2617993877991494);
  EXPECT_EQ(UTMCentralMeridian(0), 0);
  EXPECT_EQ(UTMCentralMeridian(61), 0);
}

TEST(GeoUTM, EquatorAndCentralMeridian) {
  int32_t Zone;
  double E, N;
  LatLongToUTM(0, 15, gelWGS84, Zone, E, N);
  EXPECT_EQ(Zone, 33);
  EXPECT_NEAR(E, 500000, 1e-9);
  EXPECT_NEAR(N, 0, 1e-9);
  LatLongToUTM(-1e-7, 15, gelWGS84, Zone, E, N);
  EXPECT_LT(N, 10000000);
  EXPECT_GT(N, 10000000 - 0.1);
  double Lat, Lon;
  UTMToLatLong(E, N, Zone, true, gelWGS84, Lat, Lon);
  EXPECT_NEAR(Lat, -1e-7, 1e-12);
  EXPECT_NEAR(Lon, 15, 1e-12);
}

// Every fixture position: easting and northing within 1 mm of exact TM, and the inverse of
// the exact coordinates within 1 mm of the position.
TEST(GeoUTM, MatchesExactTransverseMercatorInsideZones) {
  const auto Rows = ReadFixture("utm_wgs84.txt");
  ASSERT_GT(Rows.size(), 10000u);
  double WorstForward = 0, WorstInverse = 0;
  for (const auto& R : Rows) {
    ASSERT_EQ(R.size(), 6u);
    int32_t Zone;
    double E, N;
    LatLongToUTM(R[0], R[1], gelWGS84, Zone, E, N);
    ASSERT_EQ(Zone, static_cast<int32_t>(R[2])) << R[0] << " " << R[1];
    WorstForward = std::max({WorstForward, std::fabs(E - R[4]), std::fabs(N - R[5])});
    double Lat, Lon;
    UTMToLatLong(R[4], R[5], Zone, R[3] == 1, gelWGS84, Lat, Lon);
    WorstInverse = std::max(WorstInverse, GroundDistance(R[0], R[1], Lat, Lon));
  }
  EXPECT_LT(WorstForward, 1e-3);
  EXPECT_LT(WorstInverse, 1e-3);
}

TEST(GeoUTM, ForcedZoneAcrossTheEdge) {
  // 1 degree beyond zone 32's eastern edge, on both hemispheres.
  double E, N, Lat, Lon;
  LatLongToUTMInZone(-10, 13, 32, true, gelWGS84, E, N);
  EXPECT_GT(E, 500000 + 3 * 111000 * 0.98);
  UTMToLatLong(E, N, 32, true, gelWGS84, Lat, Lon);
  EXPECT_NEAR(Lat, -10, 1e-9);
  EXPECT_NEAR(Lon, 13, 1e-9);
  LatLongToUTMInZone(10, 13, 32, false, gelWGS84, E, N);
  int32_t Zone;
  double E33, N33;
  LatLongToUTM(10, 13, gelWGS84, Zone, E33, N33);
  EXPECT_EQ(Zone, 33);
  EXPECT_GT(E, E33);
}

TEST(GeoTM, OtherEllipsoidsMatchExactTM) {
  const auto Rows = ReadFixture("tm_ellipsoids.txt");
  ASSERT_GT(Rows.size(), 200u);
  for (const auto& R : Rows) {
    ASSERT_EQ(R.size(), 6u);
    const auto Ell = static_cast<TGeoEllipsoid>(R[0]);
    double x, y;
    LatLongToTM(R[1] * Deg, R[2] * Deg, R[3] * Deg, Ell, x, y);
    EXPECT_NEAR(x, R[4], 1e-3) << R[0] << " " << R[1] << " " << R[2];
    EXPECT_NEAR(y, R[5], 1e-3) << R[0] << " " << R[1] << " " << R[2];
    double Phi, Lambda;
    TMToLatLong(R[4], R[5], R[3] * Deg, Ell, Phi, Lambda);
    EXPECT_LT(GroundDistance(R[1], R[2], Phi / Deg, Lambda / Deg), 1e-3);
  }
  EXPECT_NEAR(ArcLengthOfMeridian(90 * Deg, gelWGS84), 10001965.729, 1e-3);
}

TEST(GeoUPS, MatchesReferenceAndInverts) {
  const auto Rows = ReadFixture("ups_wgs84.txt");
  ASSERT_GT(Rows.size(), 60u);
  for (const auto& R : Rows) {
    ASSERT_EQ(R.size(), 5u);
    double E, N, Lat, Lon;
    LatLongToUPS(R[0], R[1], gelWGS84, E, N);
    EXPECT_NEAR(E, R[3], 1e-3) << R[0] << " " << R[1];
    EXPECT_NEAR(N, R[4], 1e-3) << R[0] << " " << R[1];
    UPSToLatLong(R[3], R[4], R[2] == 1, gelWGS84, Lat, Lon);
    EXPECT_LT(GroundDistance(R[0], R[1], Lat, Lon), 1e-6) << R[0] << " " << R[1];
  }
  double E, N;
  LatLongToUPS(90, 0, gelWGS84, E, N);
  EXPECT_NEAR(E, 2000000, 1e-9);
  EXPECT_NEAR(N, 2000000, 1e-9);
  LatLongToUPS(-90, 77, gelWGS84, E, N);
  EXPECT_NEAR(E, 2000000, 1e-9);
  EXPECT_NEAR(N, 2000000, 1e-9);
  double Lat, Lon;
  UPSToLatLong(E, N, true, gelWGS84, Lat, Lon);
  EXPECT_DOUBLE_EQ(Lat, -90);
  // Longitudes are brought into -180..180 first; the exact special angles stay exact.
  LatLongToUPS(85, 270, gelWGS84, E, N);
  EXPECT_EQ(N, 2000000);
  EXPECT_LT(E, 2000000);
  LatLongToUPS(85, -180, gelWGS84, E, N);
  EXPECT_EQ(E, 2000000);
  LatLongToUPS(85, 30, gelSphere, E, N);
  UPSToLatLong(E, N, false, gelSphere, Lat, Lon);
  EXPECT_NEAR(Lat, 85, 1e-12);
  EXPECT_NEAR(Lon, 30, 1e-10);
}

TEST(GeoCartesian, MatchesReferenceBothWays) {
  const auto Rows = ReadFixture("geocentric.txt");
  ASSERT_GT(Rows.size(), 600u);
  for (const auto& R : Rows) {
    ASSERT_EQ(R.size(), 7u);
    const auto Ell = static_cast<TGeoEllipsoid>(R[0]);
    double X, Y, Z;
    GeoToCartesian(R[1], R[2], R[3], Ell, X, Y, Z);
    EXPECT_NEAR(X, R[4], 1e-5);
    EXPECT_NEAR(Y, R[5], 1e-5);
    EXPECT_NEAR(Z, R[6], 1e-5);
    double Lat, Lon, H;
    CartesianToGeo(R[4], R[5], R[6], Ell, Lat, Lon, H);
    EXPECT_LT(GroundDistance(R[1], R[2], Lat, Lon), 1e-4) << R[0] << " " << R[1] << " " << R[2];
    EXPECT_NEAR(H, R[3], 1e-4);
  }
}

TEST(GeoCartesian, PolarAxis) {
  const double b = GeoEllipsoidData[gelWGS84][1];
  double Lat, Lon, H;
  CartesianToGeo(0, 0, b + 250, gelWGS84, Lat, Lon, H);
  EXPECT_EQ(Lat, 90);
  EXPECT_EQ(Lon, 0);
  EXPECT_NEAR(H, 250, 1e-9);
  CartesianToGeo(0, 0, -b + 10, gelWGS84, Lat, Lon, H);
  EXPECT_EQ(Lat, -90);
  EXPECT_NEAR(H, -10, 1e-9);
  double X, Y, Z;
  GeoToCartesian(-90, 0, 123, gelWGS84, X, Y, Z);
  CartesianToGeo(0, 0, Z, gelWGS84, Lat, Lon, H);
  EXPECT_NEAR(H, 123, 1e-6);
}

TEST(GeoHelmert, StatusCodesAndIdentity) {
  double Lat, Lon, H;
  EXPECT_EQ(HelmertTransform(269, 47.5, 8.25, 500, 269, Lat, Lon, H), 0);
  EXPECT_NEAR(Lat, 47.5, 1e-9); // Bowring's closed form: well below 0.1 mm
  EXPECT_NEAR(Lon, 8.25, 1e-12);
  EXPECT_NEAR(H, 500, 1e-6);
  EXPECT_EQ(HelmertTransform(269, 91, 8, 0, 269, Lat, Lon, H), -3);
  EXPECT_TRUE(std::isfinite(Lat)); // converted all the same
  EXPECT_EQ(HelmertTransform(269, 10, 180.5, 0, 269, Lat, Lon, H), -4);
  EXPECT_EQ(HelmertTransform(0, 91, 8, 0, 269, Lat, Lon, H), -3);
  // No datum entry: nothing is converted, the position comes back as given.
  for (auto [Src, Dst, Status] : {std::tuple{0, 269, -1}, {269, 272, -2}, {-5, 300, -2}}) {
    Lat = Lon = H = -1;
    EXPECT_EQ(HelmertTransform(Src, 12.5, 45.5, 77, Dst, Lat, Lon, H), Status);
    EXPECT_EQ(Lat, 12.5);
    EXPECT_EQ(Lon, 45.5);
    EXPECT_EQ(H, 77);
  }
}

TEST(GeoHelmert, KnownShiftAndRoundTrips) {
  // ED50 (mean for Europe) to WGS 84, reference from GeographicLib's CartConvert with the same
  // three translations.
  double Lat, Lon, H;
  EXPECT_EQ(HelmertTransform(59, 50, 10, 100, 269, Lat, Lon, H), 0);
  EXPECT_NEAR(Lat, 49.99919860413662, 1e-9);
  EXPECT_NEAR(Lon, 9.99886463780998, 1e-9);
  EXPECT_NEAR(H, 138.755475523, 1e-4);
  // Table entries against the published transformations, evaluated with the published method
  // (coordinate-frame sets with their own rotation matrix), so a rotation kept in the wrong
  // sense shows as metres. Points lie in each set's area; the EPSG code ends each row.
  struct TPublished {
    int32_t Datum;
    double Lat, Lon, H, WLat, WLon, WH;
  };
  for (const auto& C :
       {TPublished{253, 45.5, 25.0, 200, 45.4997097055, 24.9984605289, 237.8091},    // 15995
        TPublished{106, 22.3, 114.15, 50, 22.2984696461, 114.1524525384, 47.2060},   // 1825
        TPublished{66, 39.6, 2.9, 100, 39.5988219619, 2.8989089958, 163.3046},       // 1631
        TPublished{102, 44.8, 20.45, 120, 44.8000609415, 20.4445844686, 154.4555},   // 3962
        TPublished{33, 33.85, 35.9, 900, 33.8499210246, 35.9010280375, 925.6601}}) { // 6911
    ASSERT_EQ(HelmertTransform(C.Datum, C.Lat, C.Lon, C.H, 269, Lat, Lon, H), 0);
    EXPECT_LT(GroundDistance(C.WLat, C.WLon, Lat, Lon), 0.01) << C.Datum;
    EXPECT_NEAR(H, C.WH, 0.01) << C.Datum;
  }
  // Every datum to WGS 84 and back, and through a seven-parameter datum. Reversing a set by
  // negating its values is exact to first order only: with rotations of a few arc seconds the
  // round trip closes to a few centimetres (a wrong sign would leave metres).
  for (int32_t D = 1; D <= GeoDatumCount; ++D) {
    double Lat1, Lon1, H1, Lat2, Lon2, H2;
    ASSERT_EQ(HelmertTransform(D, 48.25, 16.5, 300, 269, Lat1, Lon1, H1), 0);
    ASSERT_EQ(HelmertTransform(269, Lat1, Lon1, H1, D, Lat2, Lon2, H2), 0);
    EXPECT_LT(GroundDistance(48.25, 16.5, Lat2, Lon2), 0.05) << D;
    EXPECT_NEAR(H2, 300, 0.05) << D;
    ASSERT_EQ(HelmertTransform(D, -33.5, -70.75, 0, 13, Lat1, Lon1, H1), 0);
    ASSERT_EQ(HelmertTransform(13, Lat1, Lon1, H1, D, Lat2, Lon2, H2), 0);
    EXPECT_LT(GroundDistance(-33.5, -70.75, Lat2, Lon2), 0.05) << D;
  }
}

TEST(GeoDatums, FoundByNameAreaAndEPSGCode) {
  struct TCase {
    std::string_view Name, Area;
    int32_t Number;
  };
  for (const TCase& C : {TCase{"WGS 84", "", GeoDatumWGS84}, {"wgs84", "", 269},
                         {"World Geodetic System 1984", "", 269}, {"ED50", "", GeoDatumED50},
                         {"ED 50", "greece", 74}, {"European Datum 1950", "Spain NW", 68},
                         {"CH1903", "", 37}, {"CH1903+", "", 49}, {"OSGB36", "", 183},
                         {"nad83", "Mexico", 157}, {"Berne (1898)", "", 37},
                         {"TOKYO", "Japan - Okinawa", 264},
                         // Not found: an unknown name or area, an empty name.
                         {"WGS 85", "", 0}, {"ED50", "Atlantis", 0}, {"", "Europe", 0},
                         {" - ", "", 0}})
    EXPECT_EQ(FindDatum(C.Name, C.Area), C.Number) << C.Name << " / " << C.Area;
  // Every entry is found again by its own name and area (or the first entry that shares both,
  // blanks aside: "TIMBALAI 1968,Adj of 1948" and "TIMBALAI 1968, Adj of 1948").
  auto NoBlanks = [](std::string_view Text) {
    std::string Result(Text);
    std::erase(Result, ' ');
    return Result;
  };
  for (int32_t n = 1; n <= GeoDatumCount; ++n) {
    const TGeoDatumInfo D = GeoDatumInfo(n);
    const TGeoDatumInfo Found = GeoDatumInfo(FindDatum(D.Name, D.Area));
    EXPECT_EQ(NoBlanks(Found.Name), NoBlanks(D.Name));
    EXPECT_EQ(Found.Area, D.Area);
    EXPECT_LE(Found.Number, n);
  }
  for (auto [Code, Number] : {std::pair{6326, 269}, {4326, 269}, {4230, 59}, {6258, 86},
                              {4277, 183}, {4150, 49}, {2154, 0}, {6999, 0}, {-1, 0}})
    EXPECT_EQ(FindDatumByEPSG(Code), Number) << Code;
  // Every area of a datum shares its code; the parameters are those HelmertTransform applies.
  const TGeoDatumInfo Greece = GeoDatumInfo(74);
  EXPECT_EQ(Greece.EPSG, 6230);
  EXPECT_EQ(Greece.Ellipsoid, gelInt24);
  EXPECT_EQ(Greece.dZ, -130);
  EXPECT_EQ(GeoDatumInfo(GeoDatumDHDN).rZ, -3.08);
  EXPECT_EQ(GeoDatumInfo(100).EPSG, 0);
  EXPECT_THROW(GeoDatumInfo(0), EZEFGeoBasicsError);
  EXPECT_THROW(GeoDatumInfo(GeoDatumCount + 1), EZEFGeoBasicsError);
  // A shift by name is the shift by number.
  double Lat1, Lon1, H1, Lat2, Lon2, H2;
  HelmertTransform(FindDatum("ED50"), 50, 10, 100, FindDatumByEPSG(4326), Lat1, Lon1, H1);
  HelmertTransform(59, 50, 10, 100, 269, Lat2, Lon2, H2);
  EXPECT_EQ(Lat1, Lat2);
  EXPECT_EQ(Lon1, Lon2);
}

} // namespace
} // namespace zef

// A position converted to UTM and back, and moved from one geodetic datum to another.
#include <cmath>
#include <cstdio>
#include <numbers>

#include "ZEF_geobasics.h"

using namespace zef;

int main() {
  // The base of the Eiffel Tower on WGS 84, in decimal degrees (north and east positive).
  const double Lat = 48.858222, Lon = 2.294500;

  // UTM: the zone follows from the position; eastings and northings are in metres.
  int32_t Zone = 0;
  double Easting = 0, Northing = 0;
  LatLongToUTM(Lat, Lon, gelWGS84, Zone, Easting, Northing);
  std::printf("UTM %s: E %.3f m, N %.3f m\n", GeoToUTMZone(Lat, Lon).c_str(), Easting, Northing);

  // And back; the round trip is good to far better than a millimetre inside the zone.
  double Lat2 = 0, Lon2 = 0;
  UTMToLatLong(Easting, Northing, Zone, Lat < 0, gelWGS84, Lat2, Lon2);
  const double MetresPerDegree = 111320;  // near enough for the size of a small difference
  const double Off = MetresPerDegree *
                     std::hypot(Lat2 - Lat, (Lon2 - Lon) * std::cos(Lat * std::numbers::pi / 180));
  std::printf("back: %.8f, %.8f (off by %.1e m)\n", Lat2, Lon2, Off);

  // The same point on the European Datum 1950, found by name: an old French map would show
  // it about 100 m away. Heights are ellipsoidal, so the height changes with the ellipsoid.
  const int32_t WGS84 = FindDatum("WGS 84"), ED50 = FindDatum("ED50");
  double EdLat = 0, EdLon = 0, EdHeight = 0;
  if (HelmertTransform(WGS84, Lat, Lon, 0, ED50, EdLat, EdLon, EdHeight) != 0) {
    std::fprintf(stderr, "datum shift failed\n");
    return 1;
  }
  std::printf("ED50: %.6f, %.6f, height %.1f m\n", EdLat, EdLon, EdHeight);
  return 0;
}

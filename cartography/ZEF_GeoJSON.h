// GeoJSON (RFC 7946) in and out for the geographic database's items and for landmarks.
//
// Coordinates in the files are WGS 84 longitude, latitude (degrees, in that order), as the RFC
// demands. The database and the landmark list carry no datum of their own: every function
// takes the datum their coordinates are on (a number of ZEF_geobasics' table, GeoDatumWGS84
// by default) and converts with HelmertTransform on the way out and in (height 0; the
// altitude is passed through unconverted, it is in the application's unit). On WGS 84 nothing
// is converted and a database's single-precision coordinates are written as the shortest
// text that reads back to the same float, so database -> GeoJSON -> database is exact; with
// another datum the round trip agrees to the transformation's own consistency (well below
// 1 mm).
//
// Contents
//   1. The read report
//   2. Database items: how an item maps to a feature
//   3. Database functions
//   4. Landmarks
//
// ---- Refused and skipped ---------------------------------------------------------------
// A text that is not GeoJSON is refused whole: broken JSON or text that is not UTF-8, a top
// level that is neither a FeatureCollection, a Feature nor a geometry, a "type" that is
// missing or not one of the RFC's, "features" or "geometries" that are not arrays,
// "coordinates" that are not arrays of numbers nested as the geometry type says (a position
// of fewer than two numbers, a line string of fewer than two positions, a ring of fewer than
// four or whose ends differ, mixed nesting), "properties" that is neither an object nor null,
// values nested deeper than 100 arrays or objects.
// The reader raises the component's exception (EZEFGeoDBError for the database,
// EZEFGeoMapError for landmarks) naming the source, the feature (1-based) and what is wrong,
// and the database or landmark list is left as it was: the whole text is read and checked
// before anything is added.
// A valid feature that cannot become items is skipped, counted and its reason reported: a
// polygon with holes (an item holds one ring), a geometry the kind cannot carry (a town that
// is not a point, a river given as a polygon), a latitude outside -90..90 or longitude outside
// -180..180, a name the database's files cannot hold whole (see GdbStoredName), a property of
// the wrong type or range ("class": 300, a date that is not one), the kind "Undefined" (no
// Add method makes one). Nothing is cut, rounded into range or simplified. A skipped feature
// adds none of its parts.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ZEF_GeoDB.h"
#include "ZEF_geobasics.h"
#include "ZEF_geomap.h"

namespace zef {

// ---- 1. The read report -----------------------------------------------------------------

// A feature left out, with its 1-based position among the file's features and the reason
// ("polygon with 1 hole: an item holds one ring").
struct TGeoJSONSkip {
  int32_t Feature = 0;
  std::string Reason;
};

// What a read did: Features read, Added items or landmarks made of them (a multi-part
// feature gives one per part), Skipped features; Skips holds the reasons of the first
// MaxGeoJSONSkips skipped features in file order (Skipped counts them all).
struct TGeoJSONReport {
  int32_t Features = 0;
  int32_t Added = 0;
  int32_t Skipped = 0;
  std::vector<TGeoJSONSkip> Skips;
};
inline constexpr std::size_t MaxGeoJSONSkips = 1000;

// ---- 2. Database items ------------------------------------------------------------------
//
// One feature per item, "id" the item identifier, properties:
//   "name"       the item name (text)
//   "kind"       GDB_ITEMNAMES of the kind: "Border", "Town", ... (text, case ignored on
//                reading)
//   "class"      ClassFlag 0..255; "tag" Tag and "state" StateFlag (32-bit integers)
//   "altitude"   Altitude (number; null for NaN and infinities, which reads back as NaN)
//   "date"       Date as local date and time "2024-05-01T12:30:00.250" (ms; read also with
//                a blank for "T", without seconds or milliseconds, and with a zone suffix,
//                which is dropped), or the day count since 1899-12-30 as a number where the
//                date has no such text (not finite, outside the years 1..9999)
//   "closed"     borders and cities: Closed
//   "clockwise"  true on a polygon written reversed: the item's points run clockwise and the
//                RFC wants the exterior ring counter-clockwise; reading reverses it back
// Geometry by kind:
//   Town                           Point (LatLow, LongLow)
//   Lake, closed Border and City   Polygon of one ring, closed by repeating the first point
//                                  (always, so an item whose last point equals its first
//                                  keeps both); counter-clockwise
//   River, Road, Route, open       LineString
//   Border and City
//   a polygon kind with 0 points   null; with 1 point a Point; closed with 2 points a
//                                  LineString ("closed": true)
//   BLOB                           its box: a Polygon, a Point when the box is a point, null
//                                  when it is empty; properties "keywords", "caption",
//                                  "filepath", "descriptor", "comment" (meta information)
//                                  and "data" (the bytes, Base64)
//   Undefined                      its box as for a BLOB, written for other programs; not
//                                  read back
// Reading: the kind comes from "kind"; without it a Point is a Town, a LineString an open
// Border, a Polygon a closed Border. Multi-geometries (MultiPoint, MultiLineString,
// MultiPolygon, GeometryCollection) become one item per part, each with the feature's name
// and properties: the database has no multi-part item, and parts kept whole are the data as
// given, where a merge would invent lines between them. The feature's "id" is not used (Add
// gives new identifiers); unknown properties and members are passed over. A missing property
// leaves its field 0 (name empty, date 0).

// A BLOB's meta information and bytes as read.
struct TGeoJSONBlob {
  TMetaInfo Meta;
  std::string Bytes;
};

// One item as read, ready for the Add method of its kind: Data holds kind, name, Closed and
// the descriptive fields (and a BLOB's box); Points the polygon points (a town's location is
// Points[0]); Blob a BLOB's meta information and bytes (null for other kinds, so that an item
// of a point layer costs about 150 bytes of memory).
struct TGeoJSONItem {
  TgdbData Data;
  TgdbPolygon Points;
  std::shared_ptr<const TGeoJSONBlob> Blob;
};

// ---- 3. Database functions --------------------------------------------------------------

// Every item of the open database as a FeatureCollection, one feature per line, in entry
// order. A closed database gives an empty collection. Datum: the database's (1..271; another
// number raises EZEFGeoDBError). An item with a NaN or infinite coordinate raises
// EZEFGeoDBError naming its entry: GeoJSON has no such numbers, and a text our reader would
// refuse whole is not written.
std::string GeoDBToGeoJSON(TGeoDB& DB, int32_t Datum = GeoDatumWGS84);
// The same written to FName (created or overwritten through the platform's file stream).
void SaveGeoJSON(TGeoDB& DB, const std::string& FName, int32_t Datum = GeoDatumWGS84);

// Reads a GeoJSON text into item records without touching a database: the parse and
// conversion step of GeoJSONToGeoDB. Source names the text in messages. Raises
// EZEFGeoDBError for a text that is not GeoJSON (see the top of this header).
std::vector<TGeoJSONItem> ParseGeoJSONItems(std::string_view Text, int32_t Datum,
                                            TGeoJSONReport& Report,
                                            const std::string& Source = "GeoJSON");
// Adds the items of a GeoJSON text to the open database, in file order. The text is read
// and checked whole first, so a refused text adds nothing; a platform file error while
// adding (disk full) propagates with the items before it added. A closed database raises
// EZEFGeoDBError before reading.
TGeoJSONReport GeoJSONToGeoDB(TGeoDB& DB, std::string_view Text, int32_t Datum = GeoDatumWGS84);
// The same for the file FName (read through the platform's file stream; EFOpenError when it
// cannot be opened).
TGeoJSONReport LoadGeoJSON(TGeoDB& DB, const std::string& FName, int32_t Datum = GeoDatumWGS84);

// ---- 4. Landmarks -----------------------------------------------------------------------
//
// A layer of points, one feature per landmark, "id" its 1-based number. Properties: the
// attributes of the suite's landmark file under the same names: "altitude", "class", "tag",
// "identifier", "time" (as "date" above), "element" (LMTypeNames), "size", "colorfg",
// "colorbg" (TColor as 8 hexadecimal digits), "transp", "dir", "leng", "captext", "capsize",
// "capfnm", "capfst" (four "0"/"1": bold, italic, underline, strike-out), "capfgcol",
// "capbgcol", "captransp", "capdx", "capdy", "capdir", "caphal", "capval" (ordinals).
// Reading takes what a feature lacks from a template (the map's LandMarkDefault); a
// MultiPoint gives one landmark per point; other geometries, texts longer than their limits
// (caption 80, identifier 15 characters) and values of the wrong type or range are skipped
// with the reason.

// A landmark with a NaN or infinite position raises EZEFGeoMapError naming it.
std::string LandMarksToGeoJSON(const std::vector<TLandMark>& LandMarks,
                               int32_t Datum = GeoDatumWGS84);
// Raises EZEFGeoMapError for a text that is not GeoJSON.
std::vector<TLandMark> ParseGeoJSONLandMarks(std::string_view Text, const TLandMark& Template,
                                             int32_t Datum, TGeoJSONReport& Report,
                                             const std::string& Source = "GeoJSON");
// Writes every landmark of the map to FName.
void SaveLandMarksGeoJSON(const TGeoMap& Map, const std::string& FName,
                          int32_t Datum = GeoDatumWGS84);
// Replaces the map's landmarks with those of the file (as LoadLandMarks does, without asking
// OnLandMarkAction); a refused file leaves them as they were.
TGeoJSONReport LoadLandMarksGeoJSON(TGeoMap& Map, const std::string& FName,
                                    int32_t Datum = GeoDatumWGS84);

} // namespace zef

// GeoJSON reader: simdjson's On-Demand parser walks the text once; each feature is checked
// and turned into item records or landmarks before anything is added.
#include <algorithm>
#include <charconv>
#include <deque>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>

#include <simdjson.h>

#include "ZEF_GeoJSON.h"
#include "ZEF_dstruct.h"
#include "geodb_internal.h"
#include "geojson_internal.h"
#include "rtl/streams.h"

namespace zef {

namespace {

namespace od = simdjson::ondemand;

// A text that is not GeoJSON: why, and where.
struct TRefusal {
  // The reason without a closing period. Read adds the source, the feature number and the period.
  std::string Text;
};

// Arrays of positions as read: the geometry's coordinates flattened. Depth is the number of
// array levels above the numbers (1 a position, 2 a line, 3 a polygon, 4 a multipolygon; 0
// for an empty top-level array). Lines holds the position count of each array of depth 2,
// Rings the line count of each array of depth 3.
struct TCoords {
  // -1 until ReadCoords records a depth. GeometryMember turns it into 0 when the coordinates array
  // is empty.
  int Depth = -1;
  // Only the first two numbers of each position are kept. Further numbers, such as an altitude,
  // are checked and dropped.
  std::vector<double> XY; // longitude, latitude
  // Lines and Rings are filled in reading order. AddParts walks them in that order to slice XY.
  std::vector<int32_t> Lines;
  std::vector<int32_t> Rings;
  void Clear() {
    Depth = -1;
    XY.clear();
    Lines.clear();
    Rings.clear();
  }
};

// The order must match GeomTypeNames and the Wanted table in AddParts. gtNone has no name.
enum TGeomType : uint8_t {
  gtPoint,
  gtMultiPoint,
  gtLineString,
  gtMultiLineString,
  gtPolygon,
  gtMultiPolygon,
  gtCollection,
  gtNone
};
constexpr std::string_view GeomTypeNames[] = {"Point",      "MultiPoint",   "LineString",
                                              "MultiLineString", "Polygon", "MultiPolygon",
                                              "GeometryCollection"};

// Exact, case-sensitive match over the seven named types.
std::optional<TGeomType> GeomTypeOf(std::string_view T) {
  for (int i = 0; i < 7; ++i)
    if (T == GeomTypeNames[i]) return static_cast<TGeomType>(i);
  return std::nullopt;
}

// One simple part of a geometry: a point, a line, or a polygon with its rings (positions in
// a flat list; RingSizes the position count of each ring, the exterior first).
struct TPart {
  TGeomType Type = gtPoint; // gtPoint, gtLineString or gtPolygon
  std::vector<double> XY;
  std::vector<int32_t> RingSizes;
};

// A property value as read; objects and arrays are checked and kept only as their kind.
struct TProp {
  std::string Key;
  od::json_type Type = od::json_type::null;
  double Number = 0;
  bool Bool = false;
  std::string Text;
};

// The parts of a feature's geometry and its properties.
struct TFeature {
  bool HasGeometry = false;
  bool HasProperties = false;
  std::vector<TPart> Parts;
  std::vector<TProp> Props;
  // Props is reused across features. Only the first NumProps entries belong to the current one, so
  // Clear resets the count and keeps the strings' storage. If a key appears twice, Find returns
  // the first occurrence.
  size_t NumProps = 0;
  const TProp* Find(std::string_view Key) const {
    for (size_t i = 0; i < NumProps; ++i)
      if (Props[i].Key == Key) return &Props[i];
    return nullptr;
  }
  void Clear() {
    HasGeometry = HasProperties = false;
    Parts.clear();
    NumProps = 0;
  }
};

// The members of a geometry object besides its type, as read.
struct TGeomMembers {
  // Coords refers to a TCoords owned elsewhere: the FCoords entry of the nesting level, or the
  // root's local in Run.
  explicit TGeomMembers(TCoords& C) : Coords(C) {}
  bool HasCoords = false;
  bool HasGeometries = false;
  TCoords& Coords;
  // Parts of a GeometryCollection's members, gathered here and moved to the feature by
  // FinishGeometry.
  TFeature Inner; // the parts of a collection's geometries, in order
};

// A feature that cannot become items: the reason.
struct TSkip {
  std::string Reason;
};

// Parses one text and calls OnFeature for each feature it reads, while the read is still going. A
// refusal stops the read at once by throwing TRefusal.
class TReader {
public:
  TReader(const simdjson::padded_string& Text, std::function<void(TFeature&)> OnFeature)
      : FText(Text), FOnFeature(std::move(OnFeature)) {}
  void Run(int32_t& Features);
  int32_t FeatureNo() const { return FFeatureNo; }

private:
  [[noreturn]] void Refuse(const std::string& What, simdjson::error_code E = simdjson::SUCCESS);
  // Unwraps a simdjson result, or refuses with What and the library's error code.
  template <class T>
  T Take(simdjson::simdjson_result<T>&& R, const char* What) {
    T V;
    if (auto E = std::move(R).get(V); E) Refuse(What, E);
    return V;
  }
  void Walk(od::value V, int Depth = 0);
  void ReadFeature(od::object Obj);
  bool FeatureMember(std::string_view Key, od::value V, TFeature& F, std::string& Type);
  void ReadGeometry(od::value V, TFeature& F, int Level);
  bool GeometryMember(std::string_view Key, od::value V, TGeomMembers& M, int Level);
  void FinishGeometry(TGeomType Type, TGeomMembers& M, TFeature& F);
  int ReadCoords(od::array A, TCoords& C, int Level);
  void ReadProperties(od::object Obj, TFeature& F);
  void AddParts(TGeomType Type, const TCoords& C, TFeature& F);

  // Only a reference is held: the caller's text must outlive Run.
  const simdjson::padded_string& FText;
  std::function<void(TFeature&)> FOnFeature;
  od::parser FParser;
  od::document FDoc;
  int32_t FFeatureNo = 0;
  // A deque, because resize appends without moving existing elements. A ReadGeometry call at level
  // L keeps a reference to its entry while nested collections grow the deque.
  std::deque<TCoords> FCoords; // one per geometry nesting level, reused
  // Reused for every feature of a "features" array, so its vectors keep their capacity.
  TFeature FFeature;
  bool FIterating = false; // the document exists and knows its location
};

void TReader::Refuse(const std::string& What, simdjson::error_code E) {
  std::string Text = What;
  // For a type mismatch or a missing field the library's message adds nothing to What.
  if (E == simdjson::INCORRECT_TYPE || E == simdjson::NO_SUCH_FIELD || E == simdjson::SUCCESS) {
    // The message says it all.
  } else {
    Text += std::string(" (") + simdjson::error_message(E) + ")";
  }
  const char* At = nullptr;
  // The location is only asked for once iterate has succeeded. The byte offset is counted from the
  // start of the text.
  if (FIterating && FDoc.current_location().get(At) == simdjson::SUCCESS && At)
    Text += " near byte " + std::to_string(At - FText.data());
  throw TRefusal{Text};
}

// Deepest nesting of values passed over (members we do not read), bounding the recursion.
constexpr int MaxDepth = 100;

// Visits every value so that the whole text is checked, also where nothing is taken from it.
void TReader::Walk(od::value V, int Depth) {
  // Recursion is bounded, so deeply nested input cannot exhaust the stack.
  if (Depth > MaxDepth) Refuse("values nested deeper than " + std::to_string(MaxDepth));
  const od::json_type T = Take(V.type(), "broken JSON");
  switch (T) {
  case od::json_type::object:
    for (auto Field : Take(V.get_object(), "broken JSON")) {
      od::field F = Take(std::move(Field), "broken JSON");
      // The key is unescaped even though it is not used, so broken escapes in names are refused
      // too.
      Take(F.unescaped_key(), "broken JSON in a member name");
      Walk(F.value(), Depth + 1);
    }
    break;
  case od::json_type::array:
    for (auto Elem : Take(V.get_array(), "broken JSON"))
      Walk(Take(std::move(Elem), "broken JSON"), Depth + 1);
    break;
  case od::json_type::string:
    Take(V.get_string(), "broken JSON in a string");
    break;
  case od::json_type::number:
    Take(V.get_double(), "broken JSON in a number");
    break;
  case od::json_type::boolean:
    Take(V.get_bool(), "broken JSON: expected true or false");
    break;
  case od::json_type::null:
    // is_null confirms the literal itself. A damaged literal that was typed as null is refused.
    if (!Take(V.is_null(), "broken JSON")) Refuse("broken JSON: expected null");
    break;
  }
}

// Reads an array of coordinates; the result is its depth (1 for a position).
int TReader::ReadCoords(od::array A, TCoords& C, int Level) {
  // The outermost coordinates array is level 1, so a MultiPolygon's position arrays sit at level
  // 4. A fifth level is refused.
  if (Level > 4) Refuse("coordinates nested deeper than a MultiPolygon's");
  // Depth -1 means no element has been seen yet. Count counts the elements of this array.
  int Depth = -1;
  int32_t Count = 0;
  for (auto Elem : A) {
    od::value V = Take(std::move(Elem), "broken JSON in coordinates");
    const od::json_type T = Take(V.type(), "broken JSON in coordinates");
    if (T == od::json_type::number) {
      if (Depth > 1) Refuse("coordinates mix numbers and arrays");
      Depth = 1;
      const double X = Take(V.get_double(), "coordinates must be numbers");
      // Numbers beyond the second still advance Count, so [1,2,3] is a valid position with XY
      // gaining 1 and 2.
      if (Count < 2) C.XY.push_back(X);
    } else if (T == od::json_type::array) {
      if (Depth == 1) Refuse("coordinates mix numbers and arrays");
      const int D = ReadCoords(Take(V.get_array(), "broken JSON in coordinates"), C, Level + 1);
      // Only the outermost array may be empty. [[]] is refused.
      if (D == 0) Refuse("an empty array inside coordinates");
      // Sibling arrays must have equal depth. [[1,2],[[1,2]]] fails because the second element has
      // depth 2, not 1.
      if (Depth != -1 && D + 1 != Depth) Refuse("coordinates nested unevenly");
      Depth = D + 1;
    } else {
      Refuse("coordinates must be numbers or arrays");
    }
    ++Count;
  }
  // An empty array records nothing and reports depth 0.
  if (Depth == -1) return 0;
  if (Depth == 1 && Count < 2) Refuse("a position needs two numbers");
  // Worked case: in [[[0,0],[1,0],[1,1],[0,0]]] the ring has depth 2, so Lines gains 4. The outer
  // array has depth 3, so Rings gains 1. C.Depth ends at 3.
  if (Depth == 2) C.Lines.push_back(Count);
  if (Depth == 3) C.Rings.push_back(Count);
  // C.Depth keeps the deepest depth seen, which is the outermost array's depth.
  if (Depth > C.Depth) C.Depth = Depth;
  return Depth;
}

// Checks coordinates against the geometry type and appends the parts.
void TReader::AddParts(TGeomType Type, const TCoords& C, TFeature& F) {
  // Empty coordinates give no parts, so the feature may end up with no geometry at all.
  if (C.Depth == 0) return; // empty coordinates: an empty geometry
  // Indexed by TGeomType for the six simple types. Collections never get here because
  // FinishGeometry handles them.
  static constexpr int Wanted[] = {1, 2, 2, 3, 3, 4};
  if (C.Depth != Wanted[Type])
    Refuse("coordinates of a " + std::string(GeomTypeNames[Type]) + " must be nested " +
           std::to_string(Wanted[Type]) + " deep, not " + std::to_string(C.Depth));
  // Copies N positions, starting at position index First, from the flat XY list.
  const auto Positions = [&](size_t First, size_t N) {
    return std::vector<double>(C.XY.begin() + 2 * First, C.XY.begin() + 2 * (First + N));
  };
  switch (Type) {
  case gtPoint:
    F.Parts.push_back({gtPoint, Positions(0, 1), {}});
    break;
  case gtMultiPoint:
    // Each position becomes its own point. The Lines entry recorded for a MultiPoint is not used.
    for (size_t i = 0; i < C.XY.size() / 2; ++i) F.Parts.push_back({gtPoint, Positions(i, 1), {}});
    break;
  case gtLineString:
  case gtMultiLineString: {
    size_t First = 0;
    // A LineString has one Lines entry and a MultiLineString has one per line.
    for (int32_t N : C.Lines) {
      if (N < 2) Refuse("a line string needs two positions or more");
      F.Parts.push_back({gtLineString, Positions(First, N), {}});
      First += N;
    }
    break;
  }
  case gtPolygon:
  case gtMultiPolygon: {
    // First is a position index into XY. Line indexes Lines and runs on across the polygons of a
    // MultiPolygon.
    size_t First = 0, Line = 0;
    for (int32_t R : C.Rings) {
      TPart P{gtPolygon, {}, {}};
      size_t Start = First;
      for (int32_t k = 0; k < R; ++k, ++Line) {
        const int32_t N = C.Lines[Line];
        if (N < 4) Refuse("a polygon ring needs four positions or more");
        // L is the ring's last position. With 4 positions from First 0, position 3 is compared
        // with position 0.
        const size_t L = First + N - 1;
        if (C.XY[2 * First] != C.XY[2 * L] || C.XY[2 * First + 1] != C.XY[2 * L + 1])
          Refuse("a polygon ring must end at its first position");
        P.RingSizes.push_back(N);
        First += N;
      }
      // P.XY holds all rings of the polygon back to back, and RingSizes splits them.
      P.XY = Positions(Start, First - Start);
      F.Parts.push_back(std::move(P));
    }
    break;
  }
  default:
    break;
  }
}

// Reads a geometry object (or null) into the feature's parts.
void TReader::ReadGeometry(od::value V, TFeature& F, int Level) {
  // Bounds the recursion through nested geometry collections.
  if (Level > 16) Refuse("geometry collections nested deeper than 16");
  const od::json_type T = Take(V.type(), "broken JSON in a geometry");
  // A null geometry is consumed and gives no parts. FeatureMember still marks the feature as
  // having a geometry.
  if (T == od::json_type::null) {
    Walk(V);
    return;
  }
  if (T != od::json_type::object) Refuse("a geometry must be an object or null");
  // One TCoords per nesting level, created on first use and then reused.
  if (FCoords.size() <= static_cast<size_t>(Level)) FCoords.resize(Level + 1);
  TCoords& C = FCoords[Level];
  C.Clear();
  TGeomMembers M(C);
  std::optional<TGeomType> Type;
  for (auto Field : Take(V.get_object(), "broken JSON in a geometry")) {
    od::field Fd = Take(std::move(Field), "broken JSON in a geometry");
    const std::string_view Key = Take(Fd.unescaped_key(), "broken JSON in a geometry");
    // "type" may come after "coordinates", so the type is only checked against the coordinates
    // once the loop has ended.
    if (Key == "type") {
      const std::string_view S = Take(Fd.value().get_string(), "a geometry's type must be text");
      Type = GeomTypeOf(S);
      if (!Type) Refuse("unknown geometry type \"" + std::string(S) + "\"");
    } else if (!GeometryMember(Key, Fd.value(), M, Level)) {
      Walk(Fd.value());
    }
  }
  if (!Type) Refuse("a geometry without type");
  FinishGeometry(*Type, M, F);
  F.HasGeometry = true;
}

// "coordinates" and "geometries"; false for other members.
bool TReader::GeometryMember(std::string_view Key, od::value V, TGeomMembers& M, int Level) {
  if (Key == "coordinates") {
    M.HasCoords = true;
    // Starts at level 1. An empty array leaves Depth at -1, which becomes 0 so that AddParts sees
    // an empty geometry.
    ReadCoords(Take(V.get_array(), "coordinates must be an array"), M.Coords, 1);
    if (M.Coords.Depth < 0) M.Coords.Depth = 0;
  } else if (Key == "geometries") {
    M.HasGeometries = true;
    for (auto Elem : Take(V.get_array(), "geometries must be an array")) {
      od::value G = Take(std::move(Elem), "broken JSON in geometries");
      // Unlike a feature's geometry, a member of "geometries" may not be null.
      if (Take(G.type(), "broken JSON in geometries") != od::json_type::object)
        Refuse("each of geometries must be a geometry object");
      // Each member appends its parts to M.Inner at the next level, using its own FCoords entry.
      ReadGeometry(G, M.Inner, Level + 1);
    }
  } else {
    return false;
  }
  return true;
}

// Checks that the geometry has the members its type needs and appends its parts.
void TReader::FinishGeometry(TGeomType Type, TGeomMembers& M, TFeature& F) {
  const std::string Name(GeomTypeNames[Type]);
  if (Type == gtCollection) {
    if (!M.HasGeometries) Refuse("a GeometryCollection without geometries");
    // The members' parts are moved in their order of appearance.
    for (TPart& P : M.Inner.Parts) F.Parts.push_back(std::move(P));
  } else {
    if (!M.HasCoords) Refuse("a " + Name + " without coordinates");
    AddParts(Type, M.Coords, F);
  }
}

void TReader::ReadProperties(od::object Obj, TFeature& F) {
  for (auto Field : Obj) {
    od::field Fd = Take(std::move(Field), "broken JSON in properties");
    const std::string_view Key = Take(Fd.unescaped_key(), "broken JSON in properties");
    // A new slot is added only when every reused slot is taken.
    if (F.NumProps == F.Props.size()) F.Props.emplace_back();
    TProp& P = F.Props[F.NumProps++];
    P.Key.assign(Key);
    od::value V = Fd.value();
    P.Type = Take(V.type(), "broken JSON in properties");
    switch (P.Type) {
    // Only text, numbers and booleans are stored. Objects, arrays and null are checked by Walk and
    // kept only as their type.
    case od::json_type::string:
      P.Text.assign(Take(V.get_string(), "broken JSON in a string"));
      break;
    case od::json_type::number:
      P.Number = Take(V.get_double(), "broken JSON in a number");
      break;
    case od::json_type::boolean:
      P.Bool = Take(V.get_bool(), "broken JSON: expected true or false");
      break;
    default:
      Walk(V);
    }
  }
}

// A member of a Feature; false for members that are not a Feature's.
bool TReader::FeatureMember(std::string_view Key, od::value V, TFeature& F, std::string& Type) {
  // Serves both the features of a "features" array and the root object when it is itself a
  // Feature.
  if (Key == "type") {
    Type.assign(Take(V.get_string(), "a type must be text"));
  } else if (Key == "geometry") {
    ReadGeometry(V, F, 0);
    // Set here as well because ReadGeometry returns early for null without setting it.
    F.HasGeometry = true;
  } else if (Key == "properties") {
    const od::json_type T = Take(V.type(), "broken JSON in properties");
    if (T == od::json_type::object)
      ReadProperties(Take(V.get_object(), "broken JSON in properties"), F);
    else if (T == od::json_type::null)
      Walk(V);
    else
      Refuse("properties must be an object or null");
    // Set even when properties are null, since the member is present.
    F.HasProperties = true;
  } else {
    return false;
  }
  return true;
}

void TReader::ReadFeature(od::object Obj) {
  TFeature& F = FFeature;
  // The members may come in any order, so type, geometry and properties are checked only after the
  // loop.
  F.Clear();
  std::string Type;
  for (auto Field : Obj) {
    od::field Fd = Take(std::move(Field), "broken JSON in a feature");
    const std::string_view Key = Take(Fd.unescaped_key(), "broken JSON in a feature");
    if (!FeatureMember(Key, Fd.value(), F, Type)) Walk(Fd.value());
  }
  if (Type != "Feature") Refuse("a feature's type must be \"Feature\", not \"" + Type + "\"");
  if (!F.HasGeometry) Refuse("a feature without geometry member");
  if (!F.HasProperties) Refuse("a feature without properties member");
  FOnFeature(F);
}

void TReader::Run(int32_t& Features) {
  // FIterating is set only after iterate succeeds, so Refuse does not ask a document for its
  // location before it exists.
  if (auto E = FParser.iterate(FText).get(FDoc); E) Refuse("broken JSON", E);
  FIterating = true;
  od::object Root;
  if (auto E = FDoc.get_object().get(Root); E)
    Refuse(E == simdjson::INCORRECT_TYPE ? "the text is not a JSON object" : "broken JSON", E);
  std::string Type;
  bool HasFeatures = false;
  TFeature RootFeature;
  TCoords RootCoords;
  TGeomMembers M(RootCoords);
  // Root members may be features, Feature members or geometry members. The Type decides afterwards
  // which of them are allowed.
  for (auto Field : Root) {
    od::field Fd = Take(std::move(Field), "broken JSON");
    const std::string_view Key = Take(Fd.unescaped_key(), "broken JSON");
    if (Key == "features") {
      HasFeatures = true;
      for (auto Elem : Take(Fd.value().get_array(), "features must be an array")) {
        // Counted as each feature starts, so a refusal or skip names the 1-based number of the
        // feature being read.
        ++FFeatureNo;
        od::value V = Take(std::move(Elem), "broken JSON in features");
        ReadFeature(Take(V.get_object(), "each of features must be an object"));
      }
      Features = FFeatureNo;
      // Reset so that refusals after the array are not attributed to its last feature.
      FFeatureNo = 0;
    } else if (!FeatureMember(Key, Fd.value(), RootFeature, Type) &&
               !GeometryMember(Key, Fd.value(), M, 0)) {
      Walk(Fd.value());
    }
  }
  // Past the root object the document has no location unless more text follows.
  const char* After = nullptr;
  if (FDoc.current_location().get(After) == simdjson::SUCCESS)
    Refuse("text after the end of the JSON object");
  if (Type.empty()) Refuse("the text has no GeoJSON type");
  const auto Only = [&](bool Ok, const char* What) {
    if (!Ok) Refuse(std::string("a ") + Type + " with " + What);
  };
  // A collection may not carry coordinates or geometries of its own.
  if (Type == "FeatureCollection") {
    if (!HasFeatures) Refuse("a FeatureCollection without features");
    Only(!M.HasCoords && !M.HasGeometries, "coordinates");
    return;
  }
  Only(!HasFeatures, "features");
  // A root Feature is handed over as feature 1.
  if (Type == "Feature") {
    Only(!M.HasCoords && !M.HasGeometries, "coordinates");
    if (!RootFeature.HasGeometry) Refuse("a feature without geometry member");
    if (!RootFeature.HasProperties) Refuse("a feature without properties member");
    FFeatureNo = Features = 1;
    FOnFeature(RootFeature);
    return;
  }
  // A bare geometry: one feature without properties.
  const auto G = GeomTypeOf(Type);
  if (!G) Refuse("unknown GeoJSON type \"" + Type + "\"");
  if (RootFeature.HasGeometry || RootFeature.HasProperties)
    Refuse("a " + Type + " with geometry or properties");
  TFeature F;
  FinishGeometry(*G, M, F);
  // Both flags are set so that the builders treat it like a feature whose properties are all
  // absent.
  F.HasGeometry = F.HasProperties = true;
  FFeatureNo = Features = 1;
  FOnFeature(F);
}

// ---- Properties ---------------------------------------------------------------------------

std::string NumberText(double V) {
  // to_chars writes the shortest text that reads back as the same double, and 32 bytes are enough
  // for any of them.
  char Buf[32];
  const auto R = std::to_chars(Buf, Buf + sizeof Buf, V);
  return std::string(Buf, R.ptr);
}

// A property that is present and not null.
const TProp* Present(const TFeature& F, std::string_view Key) {
  // A null property counts as absent, so the caller's default applies.
  const TProp* P = F.Find(Key);
  return P && P->Type != od::json_type::null ? P : nullptr;
}

// Throws TSkip, which drops only this feature. The read goes on with the next one.
[[noreturn]] void WrongProp(std::string_view Key, const std::string& What) {
  throw TSkip{"property \"" + std::string(Key) + "\" " + What};
}

std::string TextProp(const TFeature& F, std::string_view Key, std::string Default) {
  const TProp* P = Present(F, Key);
  if (!P) return Default;
  if (P->Type != od::json_type::string) WrongProp(Key, "must be text");
  return P->Text;
}

int64_t IntProp(const TFeature& F, std::string_view Key, int64_t Lo, int64_t Hi,
                int64_t Default) {
  const TProp* P = Present(F, Key);
  if (!P) return Default;
  // Accepts a whole number in any notation: 1e3 gives 1000 and 2.5 is refused. The range check
  // compares the doubles, so both int32 bounds are exact.
  if (P->Type != od::json_type::number || P->Number != std::floor(P->Number))
    WrongProp(Key, "must be a whole number");
  if (!(P->Number >= double(Lo) && P->Number <= double(Hi)))
    WrongProp(Key, NumberText(P->Number) + " is outside " + std::to_string(Lo) + ".." +
                       std::to_string(Hi));
  return static_cast<int64_t>(P->Number);
}

float SingleProp(const TFeature& F, std::string_view Key, float Default) {
  const TProp* P = Present(F, Key);
  if (!P) return Default;
  if (P->Type != od::json_type::number) WrongProp(Key, "must be a number");
  // Magnitudes above the float maximum are refused, and 1e39 fails. Tiny values are accepted and
  // may round to 0.
  if (std::fabs(P->Number) > std::numeric_limits<float>::max())
    WrongProp(Key, NumberText(P->Number) + " is beyond single precision");
  return static_cast<float>(P->Number);
}

double DoubleProp(const TFeature& F, std::string_view Key, double Default) {
  const TProp* P = Present(F, Key);
  if (!P) return Default;
  if (P->Type != od::json_type::number) WrongProp(Key, "must be a number");
  return P->Number;
}

bool BoolProp(const TFeature& F, std::string_view Key, bool Default) {
  const TProp* P = Present(F, Key);
  if (!P) return Default;
  if (P->Type != od::json_type::boolean) WrongProp(Key, "must be true or false");
  return P->Bool;
}

TDateTime DateProp(const TFeature& F, std::string_view Key, TDateTime Default) {
  const TProp* P = Present(F, Key);
  if (!P) return Default;
  // A number is taken directly as a day count.
  if (P->Type == od::json_type::number) return P->Number;
  if (P->Type != od::json_type::string) WrongProp(Key, "must be a date text or a day count");
  const auto D = geojson::ParseDateText(P->Text);
  if (!D) WrongProp(Key, "\"" + P->Text + "\" is not a date");
  return *D;
}

// Compares ASCII letters case-insensitively. Non-ASCII bytes must match exactly.
bool SameLetters(std::string_view A, std::string_view B) {
  return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(), [](char X, char Y) {
           return std::tolower(static_cast<unsigned char>(X)) ==
                  std::tolower(static_cast<unsigned char>(Y));
         });
}

// Converts a position of the file to the data's datum, refusing positions outside the globe.
void CheckPosition(double Long, double Lat) {
  // Both bounds are inclusive: 90 and -180 are accepted.
  if (!(Lat >= -90 && Lat <= 90))
    throw TSkip{"latitude " + NumberText(Lat) + " outside -90..90"};
  if (!(Long >= -180 && Long <= 180))
    throw TSkip{"longitude " + NumberText(Long) + " outside -180..180"};
}

// Checked in WGS84 before conversion. The result is narrowed to float, latitude first.
TSCoords ItemPoint(double Long, double Lat, int32_t Datum) {
  CheckPosition(Long, Lat);
  geojson::ConvertDatum(GeoDatumWGS84, Datum, Lat, Long);
  return {static_cast<float>(Lat), static_cast<float>(Long)};
}

// ---- Items --------------------------------------------------------------------------------

bool PolygonKind(TgdbItem K) { return K != gitTown && K != gitBLOB && K != gitUndefined; }

std::string PartName(TGeomType T) { return std::string(GeomTypeNames[T]); }

// The items of one feature (all or none).
void FeatureItems(const TFeature& F, int32_t Datum, std::vector<TGeoJSONItem>& Out) {
  TgdbData D;
  // With no "date" property an item gets 0, not the current time.
  D.Date = 0;
  D.ItemKind = gitUndefined;
  D.Name = TextProp(F, "name", "");
  // The name must survive storage unchanged. Too many characters, or a character outside
  // Windows-1252 that would become "?", skips the feature.
  if (GdbStoredName(D.Name) != D.Name)
    throw TSkip{"the name \"" + D.Name +
                "\" cannot be stored whole (at most 59 characters of Windows-1252)"};
  std::optional<TgdbItem> Kind;
  if (const TProp* P = Present(F, "kind")) {
    if (P->Type != od::json_type::string) WrongProp("kind", "must be text");
    // Every name is tried. The names are distinct, so at most one can match.
    for (int k = 0; k <= gitUndefined; ++k)
      if (SameLetters(P->Text, GDB_ITEMNAMES[k])) Kind = static_cast<TgdbItem>(k);
    if (!Kind) throw TSkip{"unknown kind \"" + P->Text + "\""};
    if (*Kind == gitUndefined) throw TSkip{"items of kind Undefined cannot be added"};
  }
  D.ClassFlag = static_cast<uint8_t>(IntProp(F, "class", 0, 255, 0));
  D.Tag = static_cast<int32_t>(IntProp(F, "tag", INT32_MIN, INT32_MAX, 0));
  D.StateFlag = static_cast<int32_t>(IntProp(F, "state", INT32_MIN, INT32_MAX, 0));
  D.Altitude = SingleProp(F, "altitude", 0);
  // Our writer gives a NaN or infinite altitude as null: no number.
  if (const TProp* A = F.Find("altitude"); A && A->Type == od::json_type::null)
    D.Altitude = std::numeric_limits<float>::quiet_NaN();
  D.Date = DateProp(F, "date", 0);
  const bool ClosedProp = BoolProp(F, "closed", false);
  const bool Clockwise = BoolProp(F, "clockwise", false);

  if (Kind == gitBLOB) {
    TGeoJSONItem It;
    It.Data = D;
    It.Data.ItemKind = gitBLOB;
    // The box starts inverted so that the first position sets both bounds. Positions of every part
    // and geometry type count.
    It.Data.LatLow = 90;
    It.Data.LatHigh = -90;
    It.Data.LongLow = 180;
    It.Data.LongHigh = -180;
    for (const TPart& P : F.Parts)
      for (size_t i = 0; i < P.XY.size(); i += 2) {
        const TSCoords C = ItemPoint(P.XY[i], P.XY[i + 1], Datum);
        It.Data.LatLow = std::min(It.Data.LatLow, C.Latit);
        It.Data.LatHigh = std::max(It.Data.LatHigh, C.Latit);
        It.Data.LongLow = std::min(It.Data.LongLow, C.Longit);
        It.Data.LongHigh = std::max(It.Data.LongHigh, C.Longit);
      }
    auto Blob = std::make_shared<TGeoJSONBlob>();
    const struct {
      const char* Key;
      std::string* Field;
      size_t Cap;
    } Meta[] = {{"keywords", &Blob->Meta.Keywords, 255},
                {"caption", &Blob->Meta.Caption, 127},
                {"filepath", &Blob->Meta.FilePath, 127},
                {"descriptor", &Blob->Meta.Descriptor, 255},
                {"comment", &Blob->Meta.Comment, 255}};
    // Each metadata text must fit its field in PackMetaInfo's layout unchanged.
    for (const auto& M : Meta) {
      *M.Field = TextProp(F, M.Key, "");
      if (geodb::FitShortString(*M.Field, M.Cap) != *M.Field)
        WrongProp(M.Key, "cannot be stored whole (at most " + std::to_string(M.Cap) +
                             " characters of Windows-1252)");
    }
    const std::string Data = TextProp(F, "data", "");
    TStringStream In(Data), Bytes;
    // Text whose length is not a multiple of 4 is refused even if it decodes.
    if (DecodeBase64(In, Bytes) != 0 || Data.size() % 4 != 0)
      WrongProp("data", "is not Base64");
    // The length must fit AddBLOB's int32 size parameter.
    if (Bytes.DataString().size() > size_t(INT32_MAX)) WrongProp("data", "is too long");
    Blob->Bytes = Bytes.DataString();
    It.Blob = std::move(Blob);
    Out.push_back(std::move(It));
    return;
  }

  // No parts means a null geometry or empty coordinates. Such a feature needs a kind.
  if (F.Parts.empty()) {
    if (!Kind) throw TSkip{"a feature without geometry and kind"};
    // Only Town can reach this refusal, because BLOB and Undefined were handled above.
    if (!PolygonKind(*Kind)) throw TSkip{"a Town without a position"};
    TGeoJSONItem It;
    It.Data = D;
    It.Data.ItemKind = *Kind;
    // A Lake is always closed. A Border or City is closed only when the feature says "closed":
    // true.
    It.Data.Closed = *Kind == gitLake || ((*Kind == gitBorder || *Kind == gitCity) && ClosedProp);
    Out.push_back(std::move(It));
    return;
  }

  for (const TPart& P : F.Parts) {
    // One item per part. Without a kind, a point becomes a Town and any other part becomes a
    // Border.
    const TgdbItem K = Kind ? *Kind : P.Type == gtPoint ? gitTown : gitBorder;
    // Throwing here also drops items made from earlier parts, because ItemsOf removes everything
    // this feature appended.
    if (P.Type == gtPolygon && P.RingSizes.size() > 1) {
      const size_t Holes = P.RingSizes.size() - 1;
      throw TSkip{"polygon with " + std::to_string(Holes) + (Holes == 1 ? " hole" : " holes") +
                  ": an item holds one ring"};
    }
    if (K == gitTown && P.Type != gtPoint)
      throw TSkip{"a Town must be a Point, not a " + PartName(P.Type)};
    if ((K == gitRiver || K == gitRoad || K == gitRoute) && P.Type == gtPolygon)
      throw TSkip{std::string("a ") + GDB_ITEMNAMES[K] + " is an open line, not a Polygon"};
    TGeoJSONItem It;
    It.Data = D;
    It.Data.ItemKind = K;
    size_t N = P.XY.size() / 2;
    // A 5-position ring gives 4 points, since the last position repeats the first.
    if (P.Type == gtPolygon) --N; // the ring's closing position
    It.Points.reserve(N);
    for (size_t i = 0; i < N; ++i) It.Points.push_back(ItemPoint(P.XY[2 * i], P.XY[2 * i + 1], Datum));
    // Only polygon parts are reversed, so an item's points follow the reverse of the file's ring
    // order when "clockwise" is true.
    if (P.Type == gtPolygon && Clockwise) std::reverse(It.Points.begin(), It.Points.end());
    if (K == gitLake)
      It.Data.Closed = true;
    else if (K == gitBorder || K == gitCity)
      It.Data.Closed = P.Type == gtPolygon || ClosedProp;
    if (K == gitTown) {
      // A Town's box collapses to its single point.
      It.Data.LatLow = It.Data.LatHigh = It.Points[0].Latit;
      It.Data.LongLow = It.Data.LongHigh = It.Points[0].Longit;
    }
    Out.push_back(std::move(It));
  }
}

// ---- Landmarks ----------------------------------------------------------------------------

uint32_t HexProp(const TFeature& F, std::string_view Key, uint32_t Default) {
  const TProp* P = Present(F, Key);
  if (!P) return Default;
  if (P->Type != od::json_type::string) WrongProp(Key, "must be hexadecimal text");
  uint32_t V = 0;
  const std::string& T = P->Text;
  // Base 16 without a prefix. "FF00FF" gives 0xFF00FF, and "0x10" is refused because parsing stops
  // at the "x".
  const auto R = std::from_chars(T.data(), T.data() + T.size(), V, 16);
  if (T.empty() || T.size() > 8 || R.ptr != T.data() + T.size() || R.ec != std::errc())
    WrongProp(Key, "\"" + T + "\" is not up to 8 hexadecimal digits");
  return V;
}

size_t CodePoints(std::string_view S) {
  size_t N = 0;
  for (char C : S)
    if ((static_cast<uint8_t>(C) & 0xC0) != 0x80) ++N;
  return N;
}

std::string LimitedText(const TFeature& F, std::string_view Key, const std::string& Default,
                        size_t Limit) {
  std::string T = TextProp(F, Key, Default);
  if (CodePoints(T) > Limit)
    WrongProp(Key, "is longer than " + std::to_string(Limit) + " characters");
  return T;
}

void FeatureLandMarks(const TFeature& F, const TLandMark& Template, int32_t Datum,
                      std::vector<TLandMark>& Out) {
  // Each Point part gives a landmark. All of them share the properties read here, which start from
  // Template's values.
  if (F.Parts.empty()) throw TSkip{"a landmark without a position"};
  for (const TPart& P : F.Parts)
    if (P.Type != gtPoint) throw TSkip{"a landmark must be a Point, not a " + PartName(P.Type)};
  TLandMark L = Template;
  constexpr int64_t I32Lo = INT32_MIN, I32Hi = INT32_MAX;
  L.Altitude = DoubleProp(F, "altitude", L.Altitude);
  L.ClassFlag = static_cast<uint8_t>(IntProp(F, "class", 0, 255, L.ClassFlag));
  L.Tag = static_cast<int32_t>(IntProp(F, "tag", I32Lo, I32Hi, L.Tag));
  L.Identifier = LimitedText(F, "identifier", L.Identifier, MaxLMIdentifierLength);
  L.Time = DateProp(F, "time", L.Time);
  TSymbolProperties& S = L.SymbolProps;
  if (const TProp* E = Present(F, "element")) {
    if (E->Type != od::json_type::string) WrongProp("element", "must be text");
    bool Found = false;
    for (int k = 0; k <= lmUserDef; ++k)
      if (SameLetters(E->Text, LMTypeNames[k])) {
        S.Kind = static_cast<TLandMarkElement>(k);
        Found = true;
      }
    if (!Found) WrongProp("element", "\"" + E->Text + "\" is not a symbol shape");
  }
  S.Size = static_cast<int32_t>(IntProp(F, "size", I32Lo, I32Hi, S.Size));
  S.FGColor = HexProp(F, "colorfg", S.FGColor);
  S.BGColor = HexProp(F, "colorbg", S.BGColor);
  S.Transparent = BoolProp(F, "transp", S.Transparent);
  S.Direction = static_cast<int32_t>(IntProp(F, "dir", I32Lo, I32Hi, S.Direction));
  S.Length = static_cast<int32_t>(IntProp(F, "leng", I32Lo, I32Hi, S.Length));
  TLMTextProperties& C = L.Caption;
  C.Text = LimitedText(F, "captext", C.Text, MaxLMTextLength);
  C.Size = static_cast<int32_t>(IntProp(F, "capsize", I32Lo, I32Hi, C.Size));
  C.FontName = TextProp(F, "capfnm", C.FontName);
  if (const TProp* St = Present(F, "capfst")) {
    // Each character selects the font style of the same index: "1010" includes styles 0 and 2.
    if (St->Type != od::json_type::string || St->Text.size() != 4 ||
        St->Text.find_first_not_of("01") != std::string::npos)
      WrongProp("capfst", "must be four of \"0\" and \"1\"");
    C.FontStyles = {};
    for (int i = 0; i < 4; ++i)
      if (St->Text[i] == '1') C.FontStyles.Include(static_cast<TFontStyle>(i));
  }
  C.FGColor = HexProp(F, "capfgcol", C.FGColor);
  C.BGColor = HexProp(F, "capbgcol", C.BGColor);
  C.Transparent = BoolProp(F, "captransp", C.Transparent);
  C.dx = static_cast<int32_t>(IntProp(F, "capdx", I32Lo, I32Hi, C.dx));
  C.dy = static_cast<int32_t>(IntProp(F, "capdy", I32Lo, I32Hi, C.dy));
  C.Direction = static_cast<int32_t>(IntProp(F, "capdir", I32Lo, I32Hi, C.Direction));
  // Alignments must be 0, 1 or 2.
  C.HAlignment = static_cast<TAlignment>(IntProp(F, "caphal", 0, 2, C.HAlignment));
  C.VAlignment = static_cast<TVerticalAlignment>(IntProp(F, "capval", 0, 2, C.VAlignment));
  for (const TPart& P : F.Parts) {
    // Positions are kept as doubles after conversion, unlike items, which store floats.
    double Lat = P.XY[1], Long = P.XY[0];
    CheckPosition(Long, Lat);
    geojson::ConvertDatum(GeoDatumWGS84, Datum, Lat, Long);
    L.Latitude = Lat;
    L.Longitude = Long;
    Out.push_back(L);
  }
}

// ---- Running a read -----------------------------------------------------------------------

// Copies the text into simdjson's padded buffer.
simdjson::padded_string Padded(std::string_view Text) {
  // simdjson needs padding bytes after the text, so the text is copied.
  return simdjson::padded_string(Text.data(), Text.size());
}

// Reads Text, handing each feature to Build, which appends what it makes and throws TSkip.
// A refusal raises the exception type E with the message "Source: feature n: reason".
template <class E, class TBuild>
void Read(const simdjson::padded_string& Text, const std::string& Prefix,
          const std::string& Source, TGeoJSONReport& Report, TBuild&& Build) {
  Report = {};
  // The callback is built before R exists, so it reaches the reader through Self. It only runs
  // inside Run, after Self has been set.
  TReader* Self = nullptr;
  TReader R(Text, [&](TFeature& F) {
    try {
      Build(F);
    } catch (const TSkip& S) {
      // Every skip is counted, but only the first MaxGeoJSONSkips are recorded with their feature
      // number.
      ++Report.Skipped;
      if (Report.Skips.size() < MaxGeoJSONSkips)
        Report.Skips.push_back({Self->FeatureNo(), S.Reason});
    }
  });
  Self = &R;
  try {
    R.Run(Report.Features);
  } catch (const TRefusal& Refusal) {
    std::string Where = Source + ": ";
    // For example: Prefix + "GeoJSON: feature 3: a polygon ring must end at its first position."
    if (R.FeatureNo() > 0) Where += "feature " + std::to_string(R.FeatureNo()) + ": ";
    throw E(Prefix + Where + Refusal.Text + ".");
  }
}

std::vector<TGeoJSONItem> ItemsOf(const simdjson::padded_string& Text, int32_t Datum,
                                  TGeoJSONReport& Report, const std::string& Prefix,
                                  const std::string& Source) {
  // The datum is checked before parsing, so an invalid number fails with no feature read.
  if (!geojson::ValidDatum(Datum))
    throw EZEFGeoDBError(Prefix + "invalid datum number " + std::to_string(Datum) + ".");
  std::vector<TGeoJSONItem> Items;
  Read<EZEFGeoDBError>(Text, Prefix, Source, Report, [&](const TFeature& F) {
    const size_t Before = Items.size();
    try {
      FeatureItems(F, Datum, Items);
    } catch (...) {
      // Whatever the exception, the items this feature appended are removed, keeping each feature
      // all or none.
      Items.resize(Before);
      throw;
    }
  });
  // Counts items. A MultiPoint feature gives several, so Added may exceed Features.
  Report.Added = static_cast<int32_t>(Items.size());
  return Items;
}

TGeoJSONReport AddItems(TGeoDB& DB, const simdjson::padded_string& Text, int32_t Datum,
                        const std::string& Who, const std::string& Source) {
  const std::string Prefix = ComponentMessage(DB.Name(), Who + ": ");
  if (DB.DBName().empty()) throw EZEFGeoDBError(Prefix + "no database is open.");
  TGeoJSONReport Report;
  // The whole text is parsed and checked before any item is added. A refused text leaves the
  // database unchanged.
  const std::vector<TGeoJSONItem> Items = ItemsOf(Text, Datum, Report, Prefix, Source);
  // Bulk loading: the indexes are merged and written once at the end.
  const bool Lazy = DB.LazyWrite();
  // The caller's setting is restored on both the normal and the exception path. If it was already
  // on, it stays on.
  DB.SetLazyWrite(true);
  try {
    for (const TGeoJSONItem& It : Items) {
      const TgdbData& D = It.Data;
      switch (D.ItemKind) {
      case gitTown:
        // A Town item always holds exactly its one point.
        DB.AddTown(D.Name, D.Date, D.StateFlag, It.Points[0], D.Altitude, D.ClassFlag, D.Tag);
        break;
      case gitBorder:
        DB.AddBorder(D.Name, It.Points, D.Closed, D.Date, D.StateFlag, 0, 0, 0, 0, D.Altitude,
                     D.ClassFlag, D.Tag);
        break;
      case gitCity:
        DB.AddCity(D.Name, It.Points, D.Closed, D.Date, D.StateFlag, 0, 0, 0, 0, D.Altitude,
                   D.ClassFlag, D.Tag);
        break;
      case gitLake:
      case gitRiver:
      case gitRoad:
      case gitRoute: {
        using TAddLine = int32_t (TGeoDB::*)(const TgdbName&, const TgdbPolygon&, TDateTime,
                                             int32_t, float, float, float, float, float, uint8_t,
                                             int32_t);
        // The four line adders share one signature, so a member pointer picks the right one.
        const TAddLine Add = D.ItemKind == gitLake    ? &TGeoDB::AddLake
                             : D.ItemKind == gitRiver ? &TGeoDB::AddRiver
                             : D.ItemKind == gitRoad  ? &TGeoDB::AddRoad
                                                      : &TGeoDB::AddRoute;
        (DB.*Add)(D.Name, It.Points, D.Date, D.StateFlag, 0, 0, 0, 0, D.Altitude, D.ClassFlag,
                  D.Tag);
        break;
      }
      case gitBLOB:
        // A BLOB gives its bounding box instead of points.
        DB.AddBLOB(D.Name, D.Date, D.StateFlag, D.LatLow, D.LatHigh, D.LongLow, D.LongHigh,
                   D.Altitude, D.ClassFlag, D.Tag, It.Blob->Meta, It.Blob->Bytes.data(),
                   static_cast<int32_t>(It.Blob->Bytes.size()));
        break;
      default:
        break;
      }
    }
  } catch (...) {
    if (!Lazy) DB.SetLazyWrite(false);
    throw;
  }
  if (!Lazy) DB.SetLazyWrite(false);
  return Report;
}

simdjson::padded_string ReadFile(const std::string& FName) {
  TFileStream F(FName, fmOpenRead);
  const int64_t Size = F.Size();
  // The buffer has the file's size, and padded_string adds simdjson's padding after it.
  simdjson::padded_string Text(static_cast<size_t>(Size));
  F.ReadBuffer(Text.data(), Size);
  return Text;
}

} // namespace

std::vector<TGeoJSONItem> ParseGeoJSONItems(std::string_view Text, int32_t Datum,
                                            TGeoJSONReport& Report, const std::string& Source) {
  return ItemsOf(Padded(Text), Datum, Report, "ParseGeoJSONItems: ", Source);
}

TGeoJSONReport GeoJSONToGeoDB(TGeoDB& DB, std::string_view Text, int32_t Datum) {
  return AddItems(DB, Padded(Text), Datum, "GeoJSONToGeoDB", "GeoJSON");
}

TGeoJSONReport LoadGeoJSON(TGeoDB& DB, const std::string& FName, int32_t Datum) {
  return AddItems(DB, ReadFile(FName), Datum, "LoadGeoJSON", FName);
}

std::vector<TLandMark> ParseGeoJSONLandMarks(std::string_view Text, const TLandMark& Template,
                                             int32_t Datum, TGeoJSONReport& Report,
                                             const std::string& Source) {
  if (!geojson::ValidDatum(Datum))
    throw EZEFGeoMapError("ParseGeoJSONLandMarks: invalid datum number " +
                          std::to_string(Datum) + ".");
  std::vector<TLandMark> Marks;
  Read<EZEFGeoMapError>(Padded(Text), "ParseGeoJSONLandMarks: ", Source, Report,
                        [&](const TFeature& F) {
                          // The landmarks are collected separately so that a skipped feature adds
                          // nothing to Marks.
                          std::vector<TLandMark> Some;
                          FeatureLandMarks(F, Template, Datum, Some);
                          Marks.insert(Marks.end(), Some.begin(), Some.end());
                        });
  Report.Added = static_cast<int32_t>(Marks.size());
  return Marks;
}

TGeoJSONReport LoadLandMarksGeoJSON(TGeoMap& Map, const std::string& FName, int32_t Datum) {
  // The map's landmark defaults serve as the template. Parsing finishes before anything is
  // removed, so a refused file leaves the landmarks in place.
  const simdjson::padded_string Text = ReadFile(FName);
  TGeoJSONReport Report;
  std::vector<TLandMark> Marks = ParseGeoJSONLandMarks(
      std::string_view(Text.data(), Text.size()), Map.LandMarkDefault(), Datum, Report, FName);
  // The list is replaced without asking the application, as LoadLandMarks does.
  TLandMarkActionEvent Handler = std::move(Map.OnLandMarkAction);
  // The handler is detached while the list is replaced and restored on both paths.
  Map.OnLandMarkAction = nullptr;
  try {
    Map.RemoveAllLandMarks();
    for (const TLandMark& L : Marks) {
      Map.AddLandMark(L.Latitude, L.Longitude, L.Altitude);
      // AddLandMark takes only the position. SetLandMarkData then copies the rest of L, using the
      // count that NumLandMarks() returns as the index.
      Map.SetLandMarkData(Map.NumLandMarks(), L);
    }
  } catch (...) {
    Map.OnLandMarkAction = std::move(Handler);
    throw;
  }
  Map.OnLandMarkAction = std::move(Handler);
  return Report;
}

} // namespace zef

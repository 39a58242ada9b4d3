// Georeferenced images: world files, coordinate systems by EPSG code and from WKT text.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ZEF_georef.h"
#include "georef_internal.h"
#include "rtl/files.h"
#include "rtl/numconv.h"
#include "rtl/strings.h"

namespace zef {

// Turns georeference side data into a coordinate system and an affine transform, and raises the
// module's errors: GeoRefFail prefixes the source's name and throws EZEFGeoMapError.
// ParseWorldFile reads a world file's six numbers into a TGeoTransform, and FindWorldFile looks
// for that file beside an image. CRSFromEPSG maps a listed code to a geographic, UTM or transverse
// Mercator TGeoRefCRS. ParseWKT parses WKT 1 or WKT 2 into a TWktNode tree with TWktParser,
// prefers an EPSG code it knows, and otherwise reads the datum, units and projection parameters.
// TransverseMercatorCRS turns a transverse Mercator with a UTM zone's exact parameters into that
// zone.
[[noreturn]] void GeoRefFail(const std::string& Name, const std::string& Why) {
  throw EZEFGeoMapError(Name + ": " + Why);
}

namespace {

// Trims white space at both ends by narrowing the view, without copying.
std::string_view TrimView(std::string_view S) {
  while (!S.empty() && std::isspace(static_cast<unsigned char>(S.front()))) S.remove_prefix(1);
  while (!S.empty() && std::isspace(static_cast<unsigned char>(S.back()))) S.remove_suffix(1);
  return S;
}

// Shown in messages: at most 40 characters, control characters and bytes beyond ASCII as
// '?' (the text may be any binary file).
std::string Shown(std::string_view S) {
  // Example: a 50-character line becomes its first 40 characters, control bytes shown as '?',
  // followed by "...".
  std::string R(S.substr(0, 40));
  for (char& c : R)
    if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) >= 127) c = '?';
  if (S.size() > 40) R += "...";
  return R;
}

// Lower case letters and digits only: "D_WGS_1984" and "d wgs 1984" compare equal.
std::string Folded(std::string_view S) {
  // Every character that is not a letter or digit is dropped, so spacing, underscores and
  // punctuation never affect a match.
  std::string R;
  for (char c : S)
    if (std::isalnum(static_cast<unsigned char>(c)))
      R += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return R;
}

TGeoRefCRS DatumCRS(int32_t Datum) {
  TGeoRefCRS C;
  C.Datum = Datum;
  // The ellipsoid comes from the datum's table entry; the rest keeps the type's defaults.
  C.Ellipsoid = GeoDatumInfo(Datum).Ellipsoid;
  return C;
}

TGeoRefCRS UTMCRS(int32_t Datum, int32_t Zone, bool South) {
  TGeoRefCRS C = DatumCRS(Datum);
  C.System = grsUTM;
  C.UTMZone = Zone;
  C.UTMSouth = South;
  // Zones are 6 degrees wide: zone 32 gives 6 * 32 - 183 = 9 degrees.
  C.CentralMeridian = 6.0 * Zone - 183;
  C.ScaleFactor = 0.9996;
  C.FalseEasting = 500000;
  // Southern zones use a false northing of ten million metres so northings stay positive.
  C.FalseNorthing = South ? 10000000 : 0;
  return C;
}

TGeoRefCRS TMCRS(int32_t Datum, double CM, double Lat0, double K, double FE, double FN) {
  TGeoRefCRS C = DatumCRS(Datum);
  C.System = grsTransverseMercator;
  C.CentralMeridian = CM;
  C.LatitudeOfOrigin = Lat0;
  C.ScaleFactor = K;
  C.FalseEasting = FE;
  C.FalseNorthing = FN;
  return C;
}

} // namespace

// A transverse Mercator whose parameters are those of a UTM zone is that zone.
TGeoRefCRS TransverseMercatorCRS(int32_t Datum, double CM, double Lat0, double K, double FE,
                                 double FN) {
  // The inverse of UTMCRS's meridian: CM 9 gives (9 + 183) / 6 = 32, while CM 10 gives 32.1666...,
  // not a whole zone, so it stays a general transverse Mercator.
  const double Zone = (CM + 183) / 6;
  // All parameters must match exactly except the scale factor, which allows for rounding in text;
  // a false northing of ten million marks the south.
  if (Lat0 == 0 && std::fabs(K - 0.9996) < 1e-12 && FE == 500000 && (FN == 0 || FN == 10000000) &&
      Zone == std::round(Zone) && Zone >= 1 && Zone <= 60)
    return UTMCRS(Datum, static_cast<int32_t>(Zone), FN != 0);
  return TMCRS(Datum, CM, Lat0, K, FE, FN);
}

// ---- EPSG codes -----------------------------------------------------------------------------

TGeoRefCRS CRSFromEPSG(int32_t Code, const std::string& Name) {
  // Each row covers consecutive codes, so Code - First + FirstZone is the zone.
  struct TUTMRange {
    int32_t First, Last; // codes of the zones FirstZone.. in order
    int32_t FirstZone;
    int32_t Datum;
    bool South;
    const char* DatumName;
  };
  static const TUTMRange UTMRanges[] = {
      {32601, 32660, 1, GeoDatumWGS84, false, "WGS 84"},
      {32701, 32760, 1, GeoDatumWGS84, true, "WGS 84"},
      {32201, 32260, 1, GeoDatumWGS72, false, "WGS 72"},
      {32301, 32360, 1, GeoDatumWGS72, true, "WGS 72"},
      {25828, 25838, 28, GeoDatumETRS89, false, "ETRS89"},
      {26901, 26923, 1, GeoDatumNAD83, false, "NAD83"},
      {26701, 26722, 1, GeoDatumNAD27, false, "NAD27"},
      {23028, 23038, 28, GeoDatumED50, false, "ED50"},
  };
  // Example: 32633 falls in the first row and gives WGS 84 zone 1 + (32633 - 32601) = 33, named
  // "WGS 84 / UTM zone 33N"; 25832 gives ETRS89 zone 28 + 4 = 32.
  for (const TUTMRange& R : UTMRanges)
    if (Code >= R.First && Code <= R.Last) {
      const int32_t Zone = R.FirstZone + (Code - R.First);
      TGeoRefCRS C = UTMCRS(R.Datum, Zone, R.South);
      C.EPSG = Code;
      C.Name =
          std::string(R.DatumName) + " / UTM zone " + std::to_string(Zone) + (R.South ? "S" : "N");
      return C;
    }
  if (Code >= 31466 && Code <= 31469) { // DHDN / 3-degree Gauss-Krueger zones 2 to 5
    // 31467 gives zone 3: central meridian 9, scale 1 and false easting 3,500,000, the zone number
    // in the millions.
    const int32_t Zone = Code - 31464;
    TGeoRefCRS C = TMCRS(GeoDatumDHDN, 3.0 * Zone, 0, 1, Zone * 1000000.0 + 500000, 0);
    C.EPSG = Code;
    C.Name = "DHDN / 3-degree Gauss-Kruger zone " + std::to_string(Zone);
    return C;
  }
  if (Code == 27700) {
    // A fixed transverse Mercator with central meridian -2, latitude of origin 49, its own scale
    // factor and a false origin of (400000, -100000).
    TGeoRefCRS C = TMCRS(GeoDatumOSGB36, -2, 49, 0.9996012717, 400000, -100000);
    C.EPSG = Code;
    C.Name = "OSGB36 / British National Grid";
    return C;
  }
  // Codes in this range count as geographic systems only when the datum table knows them; any
  // other falls through to the failure below.
  if (Code >= 4001 && Code <= 4999) {
    const int32_t Datum = FindDatumByEPSG(Code);
    if (Datum > 0) {
      TGeoRefCRS C = DatumCRS(Datum);
      C.EPSG = Code;
      C.Name = std::string(GeoDatumInfo(Datum).Name);
      return C;
    }
  }
  // GeoRefFail never returns, so no return follows it.
  GeoRefFail(Name, "EPSG:" + std::to_string(Code) +
                       " is not a coordinate system the map supports (geographic on a built-in "
                       "datum, UTM and transverse Mercator)");
}

// ---- World files ----------------------------------------------------------------------------

TGeoTransform ParseWorldFile(std::string_view Text, const std::string& Name) {
  // The file's order is A, D, B, E, C, F; the numbers are stored as read and named below.
  double V[6];
  int32_t Count = 0, LineNo = 0;
  std::size_t Pos = 0;
  while (Pos < Text.size()) {
    std::size_t End = Text.find_first_of("\r\n", Pos);
    if (End == std::string_view::npos) End = Text.size();
    const std::string_view Line = TrimView(Text.substr(Pos, End - Pos));
    ++LineNo;
    // A CR LF pair ends one line.
    Pos = End + (End + 1 < Text.size() && Text[End] == '\r' && Text[End + 1] == '\n' ? 2 : 1);
    // Blank lines are allowed only after the sixth number; an earlier one fails with its line
    // number.
    if (Line.empty()) {
      if (Count < 6)
        GeoRefFail(Name, "line " + std::to_string(LineNo) +
                             " is empty (a world file has six numbers, one a line)");
      continue;
    }
    // A seventh non-blank line fails at once, before it is converted.
    if (Count == 6)
      GeoRefFail(Name, "line " + std::to_string(LineNo) +
                           ": more than six numbers (a world file has six, one a line)");
    double X = 0;
    // Infinite and NaN values are refused even if the conversion accepts them.
    if (!TryStrToFloat(Line, X) || !std::isfinite(X))
      GeoRefFail(Name,
                 "line " + std::to_string(LineNo) + ": \"" + Shown(Line) + "\" is not a number");
    V[Count++] = X;
  }
  if (Count < 6)
    GeoRefFail(Name, "only " + std::to_string(Count) +
                         " of six numbers (a world file has six, one a line)");
  const double A = V[0], D = V[1], B = V[2], E = V[3], C = V[4], F = V[5];
  // The determinant of the pixel's two axes; the negated test also refuses NaN.
  const double Area = A * E - B * D;
  if (!(std::fabs(Area) > 0) || !std::isfinite(Area))
    GeoRefFail(Name, "the pixel's axes span no area (A E - B D = 0): the image would be a line");
  // C and F belong to the centre of the top-left pixel, map position (0.5, 0.5).
  TGeoTransform T;
  T.XPerCol = A;
  T.XPerRow = B;
  T.YPerCol = D;
  T.YPerRow = E;
  // Half a column and half a row back from the centre gives the corner: with A = 0.5, B = D = 0, E
  // = -0.5, C = 100.25 and F = 200.75, X0 = 100 and Y0 = 201.
  T.X0 = C - 0.5 * A - 0.5 * B;
  T.Y0 = F - 0.5 * D - 0.5 * E;
  if (!std::isfinite(T.X0) || !std::isfinite(T.Y0))
    GeoRefFail(Name, "the position of the top-left corner is not finite");
  return T;
}

std::string FindWorldFile(const std::string& ImageFile) {
  const std::string Ext = LowerCase(ExtractFileExt(ImageFile));
  // An extension that is empty or just "." gives no candidates.
  if (Ext.size() < 2) return {};
  // ".tif" -> ".tfw": the extension's first and last letters and "w"; then ".tifw", ".wld".
  const std::string Short = Ext.substr(0, 2) + Ext.back() + "w";
  for (const std::string& Cand : {Short, Ext + "w", std::string(".wld")}) {
    for (const std::string& E : {Cand, UpperCase(Cand)}) {
      const std::string F = ChangeFileExt(ImageFile, E);
      if (FileExists(F)) return F;
    }
  }
  return {};
}

// ---- WKT ------------------------------------------------------------------------------------

namespace {

// One node of WKT: KEYWORD[item, item, ...]; an item is a quoted text, a number, a bare word
// (WKT 2's enumerations: AXIS["x", east]) or a node.
struct TWktNode {
  std::string Keyword;            // upper case
  std::vector<std::string> Texts; // quoted texts and bare words, in order
  std::vector<double> Numbers;    // numbers, in order
  std::vector<std::unique_ptr<TWktNode>> Children;

  // Returns the first child in document order whose keyword is any of Keys; keywords are stored
  // upper-cased, so Keys must be upper case.
  const TWktNode* Child(std::initializer_list<const char*> Keys) const {
    for (const auto& C : Children)
      for (const char* K : Keys)
        if (C->Keyword == K) return C.get();
    return nullptr;
  }
  // The first quoted text or bare word, which for most nodes is the name; empty when there is
  // none.
  std::string Text() const { return Texts.empty() ? std::string() : Texts.front(); }
};

// Depth and node count bound the recursion and the tree's size whatever the text holds.
constexpr int32_t kMaxWktDepth = 32;
constexpr std::size_t kMaxWktNodes = 10000;

class TWktParser {
public:
  TWktParser(std::string_view Text, const std::string& Name) : S(Text), FName(Name) {}

  // Parses one root node and fails if anything but blanks follows it.
  std::unique_ptr<TWktNode> Parse() {
    auto Root = Node(0);
    SkipBlanks();
    if (P != S.size()) Fail("text after the end of the coordinate system");
    return Root;
  }

private:
  [[noreturn]] void Fail(const std::string& Why) const {
    // P + 1 is the one-based position where parsing stopped.
    GeoRefFail(FName, "WKT at character " + std::to_string(P + 1) + ": " + Why);
  }
  void SkipBlanks() {
    while (P < S.size() && std::isspace(static_cast<unsigned char>(S[P]))) ++P;
  }
  // Letters, digits and underscores; an empty result means no word starts at P.
  std::string Word() {
    const std::size_t From = P;
    while (P < S.size() && (std::isalnum(static_cast<unsigned char>(S[P])) || S[P] == '_')) ++P;
    return std::string(S.substr(From, P - From));
  }
  std::unique_ptr<TWktNode> Node(int32_t Depth) {
    if (Depth >= kMaxWktDepth) Fail("nested more than " + std::to_string(kMaxWktDepth) + " deep");
    // Nodes counts every node of the whole parse, not only this branch.
    if (++Nodes > kMaxWktNodes) Fail("more than " + std::to_string(kMaxWktNodes) + " elements");
    SkipBlanks();
    auto N = std::make_unique<TWktNode>();
    // Keywords are upper-cased, so "geogcs[" and "GEOGCS[" parse alike.
    N->Keyword = UpperCase(Word());
    if (N->Keyword.empty()) Fail("a keyword is expected");
    SkipBlanks();
    if (P >= S.size() || (S[P] != '[' && S[P] != '('))
      Fail("\"[\" is expected after " + N->Keyword);
    // The closing bracket must match the opening one, so "GEOGCS(...]" fails.
    const char Close = S[P] == '[' ? ']' : ')';
    ++P;
    for (;;) {
      SkipBlanks();
      if (P >= S.size()) Fail("the text ends inside " + N->Keyword);
      const char c = S[P];
      if (c == '"') {
        std::string T;
        ++P;
        for (;;) {
          if (P >= S.size()) Fail("a quoted text does not end");
          if (S[P] == '"') {
            if (P + 1 < S.size() && S[P + 1] == '"') { // "" stands for one quote
              T += '"';
              P += 2;
              continue;
            }
            ++P;
            break;
          }
          T += S[P++];
        }
        N->Texts.push_back(std::move(T));
      } else if (c == '-' || c == '+' || c == '.' || std::isdigit(static_cast<unsigned char>(c))) {
        const std::size_t From = P;
        // Scans the longest run of characters a number may contain; the whole run must then
        // convert.
        while (P < S.size() && (std::isdigit(static_cast<unsigned char>(S[P])) || S[P] == '.' ||
                                S[P] == '-' || S[P] == '+' || S[P] == 'e' || S[P] == 'E'))
          ++P;
        double X = 0;
        const std::string_view Token = S.substr(From, P - From);
        if (!TryStrToFloat(Token, X) || !std::isfinite(X)) {
          // P returns to the token's start so the message points at it.
          P = From;
          Fail("\"" + Shown(Token) + "\" is not a number");
        }
        N->Numbers.push_back(X);
      } else if (std::isalpha(static_cast<unsigned char>(c))) {
        const std::size_t From = P;
        std::string W = Word();
        SkipBlanks();
        // A bare word followed by a bracket is a child node: P goes back to the word so the
        // recursive Node reads it again as its keyword.
        if (P < S.size() && (S[P] == '[' || S[P] == '(')) {
          P = From;
          N->Children.push_back(Node(Depth + 1));
        } else {
          // Otherwise the word is an enumeration value such as east and joins the texts.
          N->Texts.push_back(std::move(W));
        }
      } else {
        // A control character is shown as '?' in the message.
        Fail(std::string("unexpected character '") +
             (static_cast<unsigned char>(c) < 32 ? '?' : c) + "'");
      }
      SkipBlanks();
      if (P >= S.size()) Fail("the text ends inside " + N->Keyword);
      if (S[P] == ',') {
        ++P;
        continue;
      }
      if (S[P] == Close) {
        ++P;
        return N;
      }
      Fail(std::string("\",\" or \"") + Close + "\" is expected");
    }
  }

  std::string_view S;
  // Holds a reference to the caller's name, so the parser must not outlive it; ParseWKT uses it as
  // a temporary.
  const std::string& FName;
  std::size_t P = 0;
  std::size_t Nodes = 0;
};

// The EPSG code of a node's AUTHORITY["EPSG","4326"] or ID["EPSG",4326]; 0 when none.
int32_t EPSGOf(const TWktNode& N) {
  for (const auto& C : N.Children) {
    if (C->Keyword != "AUTHORITY" && C->Keyword != "ID") continue;
    // The authority name is compared in upper case; nodes of other authorities are skipped.
    if (C->Texts.empty() || UpperCase(C->Texts[0]) != "EPSG") continue;
    double Code = 0;
    // WKT 1 writes the code as text and WKT 2 as a number; a code text that does not convert ends
    // the search with 0.
    if (!C->Numbers.empty())
      Code = C->Numbers[0];
    else if (C->Texts.size() > 1 && !TryStrToFloat(C->Texts[1], Code))
      return 0;
    // Only whole codes from 1 to 1e9 are taken; anything else moves on to the next authority node.
    if (Code >= 1 && Code <= 1e9 && Code == std::trunc(Code)) return static_cast<int32_t>(Code);
  }
  return 0;
}

// The conversion factor of a unit node (UNIT, ANGLEUNIT, LENGTHUNIT), or Default without one.
double UnitFactor(const TWktNode& N, std::initializer_list<const char*> Keys, double Default) {
  const TWktNode* U = N.Child(Keys);
  // The first matching unit node's first number, e.g. 0.0174532925199433 for
  // UNIT["degree",0.0174532925199433].
  return U && !U->Numbers.empty() ? U->Numbers[0] : Default;
}

constexpr double kDegree = 0.0174532925199433;

// The datum of a geographic node (WKT 1 GEOGCS, WKT 2 GEOGCRS / BASEGEOGCRS).
int32_t DatumOf(const TWktNode& Geog, const std::string& Name) {
  // Codes come first: an EPSG code on the geographic node, then on its datum, each used only if
  // the datum table knows it.
  if (const int32_t Code = EPSGOf(Geog); Code > 0)
    if (const int32_t D = FindDatumByEPSG(Code); D > 0) return D;
  const TWktNode* Datum = Geog.Child({"DATUM", "GEODETICDATUM", "TRF", "ENSEMBLE"});
  if (!Datum) GeoRefFail(Name, "the geographic system names no datum");
  if (const int32_t Code = EPSGOf(*Datum); Code > 0)
    if (const int32_t D = FindDatumByEPSG(Code); D > 0) return D;
  std::string DName = Datum->Text();
  // ESRI writes "D_WGS_1984".
  if (DName.size() > 2 && (DName[0] == 'D' || DName[0] == 'd') && DName[1] == '_')
    DName.erase(0, 2);
  // Names as WKT writes them, with underscores: "North_American_Datum_1983". Looked up
  // before the table's names, whose first entry of a datum may be a regional one.
  static const std::pair<const char*, int32_t> Aliases[] = {
      {"worldgeodeticsystem1984", GeoDatumWGS84},
      {"worldgeodeticsystem1984ensemble", GeoDatumWGS84},
      {"wgs1984", GeoDatumWGS84},
      {"worldgeodeticsystem1972", GeoDatumWGS72},
      {"wgs1972", GeoDatumWGS72},
      {"europeanterrestrialreferencesystem1989", GeoDatumETRS89},
      {"europeanterrestrialreferencesystem1989ensemble", GeoDatumETRS89},
      {"etrs1989", GeoDatumETRS89},
      {"northamericandatum1983", GeoDatumNAD83},
      {"northamerican1983", GeoDatumNAD83},
      {"northamericandatum1927", GeoDatumNAD27},
      {"northamerican1927", GeoDatumNAD27},
      {"europeandatum1950", GeoDatumED50},
      {"european1950", GeoDatumED50},
      {"deutscheshauptdreiecksnetz", GeoDatumDHDN},
      {"osgb1936", GeoDatumOSGB36},
  };
  // Example: "D_WGS_1984" loses its prefix, folds to "wgs1984" and matches WGS 84.
  const std::string F = Folded(DName);
  for (const auto& [Alias, D] : Aliases)
    if (F == Alias) return D;
  // Last, the name as written, prefix removed but not folded, goes to the table's own lookup.
  if (const int32_t D = FindDatum(DName); D > 0) return D;
  GeoRefFail(Name, "the datum \"" + Shown(Datum->Text()) + "\" is not one of the built-in datums");
}

void CheckGeographicUnits(const TWktNode& Geog, const std::string& Name) {
  // Only the prime meridian is checked: a nonzero longitude is refused, and one without a number
  // passes.
  if (const TWktNode* PM = Geog.Child({"PRIMEM", "PRIMEMERIDIAN"}))
    if (!PM->Numbers.empty() && PM->Numbers[0] != 0)
      GeoRefFail(Name, "the prime meridian \"" + Shown(PM->Text()) + "\" is not Greenwich");
}

TGeoRefCRS Geographic(const TWktNode& Geog, const std::string& Name) {
  CheckGeographicUnits(Geog, Name);
  // WKT 1 gives the unit in the node, WKT 2 in the node or its axes; degrees by default.
  const double Unit = UnitFactor(Geog, {"UNIT", "ANGLEUNIT"}, kDegree);
  // A relative tolerance of one part in a billion, so a degree factor written with slightly
  // different digits still passes.
  if (std::fabs(Unit / kDegree - 1) > 1e-9)
    GeoRefFail(Name, "the angular unit is not degrees (its factor is " + FloatToStr(Unit) + ")");
  const int32_t Datum = DatumOf(Geog, Name);
  TGeoRefCRS C = DatumCRS(Datum);
  // Name and code come from the geographic node itself, not from its datum.
  C.Name = Geog.Text();
  C.EPSG = EPSGOf(Geog);
  return C;
}

// The value of the parameter of the given folded names, or Default.
double Parameter(const TWktNode& Holder, std::initializer_list<const char*> Names, double Default) {
  // Names are folded before comparison, so "Central_Meridian" and "central meridian" both match
  // "centralmeridian"; the first match in document order wins.
  for (const auto& C : Holder.Children) {
    if (C->Keyword != "PARAMETER" || C->Numbers.empty()) continue;
    const std::string F = Folded(C->Text());
    for (const char* N : Names)
      if (F == N) return C->Numbers[0];
  }
  return Default;
}

TGeoRefCRS Projected(const TWktNode& Proj, const std::string& Name) {
  const TWktNode* Geog = Proj.Child({"GEOGCS", "BASEGEOGCRS", "BASEGEODCRS", "GEOGCRS"});
  if (!Geog) GeoRefFail(Name, "the projected system names no geographic system");
  // Unlike Geographic, only the prime meridian of the base system is checked here, not its angular
  // unit.
  CheckGeographicUnits(*Geog, Name);
  const int32_t Datum = DatumOf(*Geog, Name);
  // WKT 1: PROJECTION and PARAMETERs in the node; WKT 2: CONVERSION with METHOD and PARAMETERs.
  const TWktNode* Holder = &Proj;
  std::string Method;
  if (const TWktNode* Conv = Proj.Child({"CONVERSION"})) {
    Holder = Conv;
    // In WKT 2 the method sits inside CONVERSION; a PROJECTION there is accepted as well.
    if (const TWktNode* M = Conv->Child({"METHOD", "PROJECTION"})) Method = M->Text();
  } else if (const TWktNode* M = Proj.Child({"PROJECTION"})) {
    Method = M->Text();
  }
  const std::string F = Folded(Method);
  // "Transverse_Mercator" folds to "transversemercator"; any other method fails here.
  if (F != "transversemercator" && F != "gausskruger")
    GeoRefFail(Name,
               "the projection \"" + Shown(Method) +
                   "\" is not one the map supports (geographic, UTM and transverse Mercator)");
  // Linear unit: WKT 1 UNIT in the node; WKT 2 LENGTHUNIT in the node or in CS axes.
  double Unit = UnitFactor(Proj, {"UNIT", "LENGTHUNIT"}, 1);
  // A unit on the first AXIS overrides the node's, with the node's as its default.
  if (const TWktNode* Axis = Proj.Child({"AXIS"}))
    Unit = UnitFactor(*Axis, {"LENGTHUNIT", "UNIT"}, Unit);
  // Only the metre passes, within 1e-12.
  if (std::fabs(Unit - 1) > 1e-12)
    GeoRefFail(Name, "the linear unit is not the metre (its factor is " + FloatToStr(Unit) + ")");
  // Each parameter is looked up under its WKT 1 and WKT 2 names; missing ones default to 0, and
  // the scale factor to 1.
  const double CM =
      Parameter(*Holder, {"centralmeridian", "longitudeofnaturalorigin", "longitudeofcenter"}, 0);
  const double Lat0 =
      Parameter(*Holder, {"latitudeoforigin", "latitudeofnaturalorigin", "latitudeofcenter"}, 0);
  const double K = Parameter(*Holder, {"scalefactor", "scalefactoratnaturalorigin"}, 1);
  const double FE = Parameter(*Holder, {"falseeasting"}, 0);
  const double FN = Parameter(*Holder, {"falsenorthing"}, 0);
  // The same bounds as the GeoTIFF reader applies to its keys.
  if (!(std::fabs(CM) <= 180) || !(std::fabs(Lat0) < 90) || !(K > 0 && K < 10) ||
      !(std::fabs(FE) < 1e8) || !(std::fabs(FN) < 1e8))
    GeoRefFail(Name, "the transverse Mercator's parameters are out of range");
  // Comes back as a UTM system when the parameters match a zone exactly.
  TGeoRefCRS C = TransverseMercatorCRS(Datum, CM, Lat0, K, FE, FN);
  C.Name = Proj.Text();
  C.EPSG = EPSGOf(Proj);
  return C;
}

} // namespace

TGeoRefCRS ParseWKT(std::string_view Text, const std::string& Name) {
  Text = TrimView(Text);
  // A UTF-8 byte-order mark, as some programs write it.
  if (Text.substr(0, 3) == "\xEF\xBB\xBF") Text.remove_prefix(3);
  // Blanks or a lone mark are refused here; blanks after the mark are skipped by the parser.
  if (Text.empty()) GeoRefFail(Name, "the coordinate system is empty");
  std::unique_ptr<TWktNode> Root = TWktParser(Text, Name).Parse();
  const TWktNode* N = Root.get();
  // A compound system (horizontal + vertical): its horizontal part.
  if (N->Keyword == "COMPD_CS" || N->Keyword == "COMPOUNDCRS") {
    // Only the first horizontal child of a listed kind is used.
    const TWktNode* H =
        N->Child({"PROJCS", "PROJCRS", "PROJECTEDCRS", "GEOGCS", "GEOGCRS", "GEOGRAPHICCRS"});
    if (!H) GeoRefFail(Name, "the compound system has no horizontal part the map supports");
    N = H;
  }
  const std::string& K = N->Keyword;
  // A code we know gives the system whatever the parameters say of it.
  if (const int32_t Code = EPSGOf(*N); Code > 0) {
    try {
      TGeoRefCRS C = CRSFromEPSG(Code, Name);
      // The name written in the text replaces the one CRSFromEPSG built.
      C.Name = N->Text();
      return C;
    } catch (const EZEFGeoMapError&) {
      // Not one of ours by code; the parameters may still be.
    }
  }
  if (K == "GEOGCS" || K == "GEOGCRS" || K == "GEOGRAPHICCRS") return Geographic(*N, Name);
  if (K == "PROJCS" || K == "PROJCRS" || K == "PROJECTEDCRS") return Projected(*N, Name);
  // Geocentric systems are recognised so they get their own message.
  if (K == "GEOCCS" || K == "GEODCRS" || K == "GEODETICCRS")
    GeoRefFail(Name, "a geocentric system cannot georeference an image");
  GeoRefFail(Name, "\"" + Shown(K) +
                       "\" is not a coordinate system the map supports "
                       "(geographic, UTM and transverse Mercator)");
}

} // namespace zef

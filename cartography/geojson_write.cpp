// GeoJSON writer for database items and landmarks, and the helpers both directions share.
#include <charconv>
#include <cmath>
#include <cstdio>

#include "ZEF_GeoJSON.h"
#include "ZEF_dstruct.h"
#include "geojson_internal.h"
#include "rtl/streams.h"

namespace zef {

namespace geojson {

// Datum numbers run from 1; both exported writers reject anything outside 1..GeoDatumCount before
// any text is built.
bool ValidDatum(int32_t Datum) { return Datum >= 1 && Datum <= GeoDatumCount; }

// Coordinates are converted in place. When both datums match they are left untouched, so WGS 84
// data goes through no transform. The height starts at zero and the converted height is dropped.
void ConvertDatum(int32_t From, int32_t To, double& Lat, double& Long) {
  if (From == To) return;
  double H = 0;
  HelmertTransform(From, Lat, Long, 0, To, Lat, Long, H);
}

// Returns an empty string for dates the calendar functions cannot render. WriteDate then writes
// the raw day count instead.
std::string DateText(TDateTime Date) {
  // Outside these bounds (years 1..9999) the calendar functions have no text for a date.
  if (!(Date >= -693593.0 && Date < 2958466.0)) return {};
  uint16_t Y, Mo, D, H, Mi, S, Ms;
  DecodeDateTime(Date, Y, Mo, D, H, Mi, S, Ms);
  char Buf[40];
  int N = std::snprintf(Buf, sizeof Buf, "%04u-%02u-%02uT%02u:%02u:%02u", unsigned(Y),
                        unsigned(Mo), unsigned(D), unsigned(H), unsigned(Mi), unsigned(S));
  // Milliseconds are appended only when nonzero. A whole-second value ends at the seconds, and one
  // 250 ms past the second gains ".250".
  if (Ms != 0) N += std::snprintf(Buf + N, sizeof Buf - N, ".%03u", unsigned(Ms));
  return std::string(Buf, N);
}

namespace {

// Reads exactly Count decimal digits starting at At. It fails when the text is too short or any of
// those characters is not a digit.
bool Digits(std::string_view T, size_t At, size_t Count, int& Value) {
  if (At + Count > T.size()) return false;
  Value = 0;
  for (size_t i = At; i < At + Count; ++i) {
    if (T[i] < '0' || T[i] > '9') return false;
    Value = Value * 10 + (T[i] - '0');
  }
  return true;
}

// A zone suffix: "Z", "+hh", "+hh:mm", "+hhmm" (or "-").
bool ZoneSuffix(std::string_view T) {
  // Text with no zone counts as valid. The suffix is only checked for shape: its offset is never
  // applied, so the parsed value is the written clock time.
  if (T.empty()) return true;
  if (T == "Z" || T == "z") return true;
  if (T[0] != '+' && T[0] != '-') return false;
  int V;
  // "+hh" is three characters, "+hhmm" five and "+hh:mm" six; any other length is rejected.
  if (T.size() == 3) return Digits(T, 1, 2, V);
  if (T.size() == 5) return Digits(T, 1, 4, V);
  return T.size() == 6 && T[3] == ':' && Digits(T, 1, 2, V) && Digits(T, 4, 2, V);
}

} // namespace

// Accepts "YYYY-MM-DD" or "YYYY/MM/DD", but a mix of separators is rejected. An optional 'T', 't'
// or space may follow with hh:mm, then optional :ss and a fraction, then the zone suffix.
std::optional<TDateTime> ParseDateText(std::string_view T) {
  int Y, Mo, D, H = 0, Mi = 0, S = 0, Ms = 0;
  if (T.size() < 10 || !Digits(T, 0, 4, Y) || !Digits(T, 5, 2, Mo) || !Digits(T, 8, 2, D))
    return std::nullopt;
  if (!((T[4] == '-' && T[7] == '-') || (T[4] == '/' && T[7] == '/'))) return std::nullopt;
  size_t P = 10;
  if (P < T.size() && (T[P] == 'T' || T[P] == 't' || T[P] == ' ')) {
    // Reading the hour proves the text reaches P+3. The length test then ensures that the ':' at
    // P+3 and both minute digits exist.
    if (!Digits(T, P + 1, 2, H) || T.size() < P + 6 || T[P + 3] != ':' ||
        !Digits(T, P + 4, 2, Mi))
      return std::nullopt;
    P += 6;
    if (P < T.size() && T[P] == ':') {
      if (!Digits(T, P + 1, 2, S)) return std::nullopt;
      P += 3;
      if (P < T.size() && T[P] == '.') {
        ++P;
        const size_t First = P;
        // Any number of fraction digits is read, but at least one is required. ".5" gives 0.5 and
        // thus 500 ms, while ".1234" gives 123 ms after rounding.
        double Frac = 0, Scale = 0.1;
        while (P < T.size() && T[P] >= '0' && T[P] <= '9') {
          Frac += (T[P] - '0') * Scale;
          Scale /= 10;
          ++P;
        }
        if (P == First) return std::nullopt;
        // ".9996" gives 999.6, which rounds to 1000. That case is handled by the carry below.
        Ms = static_cast<int>(std::nearbyint(Frac * 1000));
      }
    }
  }
  if (!ZoneSuffix(T.substr(P))) return std::nullopt;
  // 999.6 ms rounds to the next second: carried through the day count.
  const int Carry = Ms == 1000 ? 1 : 0;
  if (Carry) Ms = 0;
  // The carry is added after encoding because a millisecond value of 1000 would fail to encode.
  // Adding one second to the seconds field could likewise reach 60.
  TDateTime Value;
  if (!TryEncodeDateTime(Y, Mo, D, H, Mi, S, Ms, Value)) return std::nullopt;
  // One second is 1/86400 of a day. For negative values it is subtracted, so the magnitude grows
  // by one second.
  if (Carry) Value += (Value >= 0 ? 1.0 : -1.0) / 86400.0;
  return Value;
}

} // namespace geojson

namespace {

using geojson::DateText;

// Appends JSON text: numbers in their shortest round-trip form, strings escaped.
class TJsonOut {
public:
  // The whole document accumulates here; the exported functions move it out at the end.
  std::string Text;

  void Raw(std::string_view S) { Text.append(S); }
  void Char(char C) { Text.push_back(C); }
  void Int(int64_t V) {
    char Buf[24];
    // An int64_t needs at most 20 characters, sign included, so the buffer cannot overflow.
    const auto R = std::to_chars(Buf, Buf + sizeof Buf, V);
    Text.append(Buf, R.ptr);
  }
  // Shortest text that reads back to the same float (JSON has no NaN or infinity: null).
  void Single(float V) {
    if (!std::isfinite(V)) return Raw("null");
    char Buf[32];
    // std::to_chars with no format gives the shortest text that parses back to the same value.
    const auto R = std::to_chars(Buf, Buf + sizeof Buf, V);
    Text.append(Buf, R.ptr);
  }
  void Double(double V) {
    if (!std::isfinite(V)) return Raw("null");
    char Buf[32];
    const auto R = std::to_chars(Buf, Buf + sizeof Buf, V);
    Text.append(Buf, R.ptr);
  }
  void Bool(bool V) { Raw(V ? "true" : "false"); }
  // A JSON string. Bytes that are not UTF-8 become U+FFFD, since a GeoJSON text must be.
  void String(std::string_view S);
  // ,"Key":
  void Key(std::string_view K) {
    // Key always writes a leading comma, so it can only follow an earlier member of the same
    // object. For that reason the first member of each properties object ("name", "altitude") is
    // written inline by Raw.
    Text.push_back(',');
    String(K);
    Text.push_back(':');
  }
  // ,"Key":value
  void Field(std::string_view K, int64_t V) {
    Key(K);
    Int(V);
  }
  void Field(std::string_view K, std::string_view V) {
    Key(K);
    String(V);
  }
  void BoolField(std::string_view K, bool V) {
    Key(K);
    Bool(V);
  }
};

// Length of the valid UTF-8 sequence at S[i], 0 when there is none.
size_t Utf8Length(std::string_view S, size_t i) {
  // Cont checks the bound, so a sequence cut off at the end of S yields 0. C0, C1, F5 and above,
  // and stray continuation bytes all fall through to 0.
  const auto B = [&](size_t k) { return static_cast<uint8_t>(S[k]); };
  const uint8_t C = B(i);
  const auto Cont = [&](size_t k) { return k < S.size() && (B(k) & 0xC0) == 0x80; };
  if (C < 0x80) return 1;
  if (C >= 0xC2 && C <= 0xDF) return Cont(i + 1) ? 2 : 0;
  if (C >= 0xE0 && C <= 0xEF) {
    if (!Cont(i + 1) || !Cont(i + 2)) return 0;
    // E0 needs a second byte from A0 upward. Lower values would encode a code point that fits in
    // two bytes.
    if (C == 0xE0 && B(i + 1) < 0xA0) return 0;  // overlong
    if (C == 0xED && B(i + 1) >= 0xA0) return 0; // surrogate
    return 3;
  }
  if (C >= 0xF0 && C <= 0xF4) {
    if (!Cont(i + 1) || !Cont(i + 2) || !Cont(i + 3)) return 0;
    // F0 below 90 would be overlong. F4 from 90 upward would pass U+10FFFF.
    if (C == 0xF0 && B(i + 1) < 0x90) return 0;
    if (C == 0xF4 && B(i + 1) >= 0x90) return 0;
    return 4;
  }
  return 0;
}

void TJsonOut::String(std::string_view S) {
  static const char Hex[] = "0123456789abcdef";
  Text.push_back('"');
  for (size_t i = 0; i < S.size();) {
    const auto C = static_cast<uint8_t>(S[i]);
    if (C == '"' || C == '\\') {
      Text.push_back('\\');
      Text.push_back(static_cast<char>(C));
      ++i;
    } else if (C < 0x20) {
      const char* Esc = C == '\n' ? "\\n" : C == '\r' ? "\\r" : C == '\t' ? "\\t" : nullptr;
      if (Esc) {
        Text.append(Esc);
      } else {
        Text.append("\\u00");
        Text.push_back(Hex[C >> 4]);
        Text.push_back(Hex[C & 15]);
      }
      ++i;
    } else {
      const size_t L = Utf8Length(S, i);
      if (L == 0) {
        // Each invalid byte gets its own replacement and the scan moves on by one byte. A
        // truncated "E2 82" at the end therefore yields two replacement characters.
        Text.append("\xEF\xBF\xBD");
        ++i;
      } else {
        Text.append(S.substr(i, L));
        i += L;
      }
    }
  }
  Text.push_back('"');
}

// Writes positions, converting from the data's datum to WGS 84. On WGS 84 the floats are
// written as they are, so that they read back exactly.
// A position GeoJSON cannot hold: a coordinate that is NaN or infinite.
struct TNotFinite {};

// Writes GeoJSON positions, longitude first, into a shared TJsonOut.
class TPositionWriter {
public:
  TPositionWriter(TJsonOut& Out, int32_t Datum) : FOut(Out), FDatum(Datum) {}
  void Position(float Lat, float Long) {
    // The throw comes before anything is written. The exported functions then discard the whole
    // partial document.
    if (!std::isfinite(Lat) || !std::isfinite(Long)) throw TNotFinite{};
    FOut.Char('[');
    // Floats on WGS 84 go through Single for their shortest float text. Other datums are converted
    // in double precision and written with Double.
    if (FDatum == GeoDatumWGS84) {
      FOut.Single(Long);
      FOut.Char(',');
      FOut.Single(Lat);
    } else {
      double La = Lat, Lo = Long;
      geojson::ConvertDatum(FDatum, GeoDatumWGS84, La, Lo);
      FOut.Double(Lo);
      FOut.Char(',');
      FOut.Double(La);
    }
    FOut.Char(']');
  }
  void PositionD(double Lat, double Long) {
    if (!std::isfinite(Lat) || !std::isfinite(Long)) throw TNotFinite{};
    // ConvertDatum does nothing on WGS 84, so this is the same as writing the doubles directly.
    geojson::ConvertDatum(FDatum, GeoDatumWGS84, Lat, Long);
    FOut.Char('[');
    FOut.Double(Long);
    FOut.Char(',');
    FOut.Double(Lat);
    FOut.Char(']');
  }
  template <class TGet>
  void Line(size_t N, TGet&& Get) {
    FOut.Char('[');
    for (size_t i = 0; i < N; ++i) {
      if (i) FOut.Char(',');
      const TSCoords P = Get(i);
      Position(P.Latit, P.Longit);
    }
    FOut.Char(']');
  }

private:
  // Held by reference, so the writer must not outlive the TJsonOut it writes to.
  TJsonOut& FOut;
  int32_t FDatum;
};

// Twice the signed area of the ring (longitude as x, latitude as y): positive when it runs
// counter-clockwise.
double RingArea2(const TgdbPolygon& P) {
  // j starts at the last point, so the closing edge is included. For the square
  // (0,0),(1,0),(1,1),(0,1) only the edge from (1,1) to (0,1) adds 1×2, giving 2. WriteItem calls
  // this only for rings of three or more points.
  double A = 0;
  for (size_t i = 0, j = P.size() - 1; i < P.size(); j = i++)
    A += (double(P[j].Longit) - P[i].Longit) * (double(P[j].Latit) + P[i].Latit);
  return A;
}

void WriteDate(TJsonOut& Out, std::string_view Key, TDateTime Date) {
  Out.Key(Key);
  const std::string T = DateText(Date);
  if (T.empty())
    Out.Double(Date);
  else
    Out.String(T);
}

// A box as a geometry: a Polygon, a Point when it has no extent, null when it is empty.
void WriteBox(TJsonOut& Out, TPositionWriter& W, const TgdbData& D) {
  // An inverted box, or a NaN bound, fails these comparisons and gives a null geometry rather than
  // an exception.
  if (!(D.LatLow <= D.LatHigh && D.LongLow <= D.LongHigh)) return Out.Raw("null");
  if (D.LatLow == D.LatHigh && D.LongLow == D.LongHigh) {
    Out.Raw(R"({"type":"Point","coordinates":)");
    W.Position(D.LatLow, D.LongLow);
    return Out.Char('}');
  }
  // With longitude as x this ring runs counter-clockwise and repeats its first corner to close.
  const TSCoords Ring[5] = {{D.LatLow, D.LongLow},
                            {D.LatLow, D.LongHigh},
                            {D.LatHigh, D.LongHigh},
                            {D.LatHigh, D.LongLow},
                            {D.LatLow, D.LongLow}};
  Out.Raw(R"({"type":"Polygon","coordinates":[)");
  W.Line(5, [&](size_t i) { return Ring[i]; });
  Out.Raw("]}");
}

// Points is a scratch buffer passed in so its storage is reused across entries. Towns become a
// Point at the low corner. Other kinds except BLOB and undefined use their stored points, and the
// rest fall back to their bounding box.
void WriteItem(TJsonOut& Out, TGeoDB& DB, int32_t Entry, int32_t Datum, TgdbPolygon& Points) {
  const TgdbData D = DB.Data(Entry);
  TPositionWriter W(Out, Datum);
  const bool PolygonKind = D.ItemKind != gitTown && D.ItemKind != gitBLOB &&
                           D.ItemKind != gitUndefined;
  bool Reversed = false;
  Out.Raw(R"({"type":"Feature","id":)");
  Out.Int(D.ItemId);
  Out.Raw(R"(,"geometry":)");
  if (D.ItemKind == gitTown) {
    Out.Raw(R"({"type":"Point","coordinates":)");
    W.Position(D.LatLow, D.LongLow);
    Out.Char('}');
  } else if (PolygonKind) {
    Points.clear();
    // A failed retrieval is treated as having no points, which gives a null geometry.
    if (D.NumPoints > 0 && !DB.RetrievePolygon(Entry, Points)) Points.clear();
    const size_t N = Points.size();
    if (N == 0) {
      Out.Raw("null");
    } else if (N == 1) {
      Out.Raw(R"({"type":"Point","coordinates":)");
      W.Position(Points[0].Latit, Points[0].Longit);
      Out.Char('}');
    } else if (!D.Closed || N == 2) {
      Out.Raw(R"({"type":"LineString","coordinates":)");
      W.Line(N, [&](size_t i) { return Points[i]; });
      Out.Char('}');
    } else {
      // The ring repeats its first point at the end; a clockwise item is written backwards.
      Reversed = RingArea2(Points) < 0;
      Out.Raw(R"({"type":"Polygon","coordinates":[)");
      if (Reversed)
        W.Line(N + 1, [&](size_t i) { return Points[i < N ? N - 1 - i : N - 1]; });
      else
        W.Line(N + 1, [&](size_t i) { return Points[i < N ? i : 0]; });
      Out.Raw("]}");
    }
  } else {
    WriteBox(Out, W, D);
  }
  Out.Raw(R"(,"properties":{"name":)");
  Out.String(D.Name);
  // Kinds beyond gitUndefined take its name.
  Out.Field("kind", GDB_ITEMNAMES[D.ItemKind <= gitUndefined ? D.ItemKind : gitUndefined]);
  Out.Field("class", D.ClassFlag);
  Out.Field("tag", D.Tag);
  Out.Field("state", D.StateFlag);
  Out.Key("altitude");
  Out.Single(D.Altitude);
  WriteDate(Out, "date", D.Date);
  if (D.ItemKind == gitBorder || D.ItemKind == gitCity) {
    Out.BoolField("closed", D.Closed);
  }
  if (Reversed) {
    // Records that the stored order was clockwise and was written reversed.
    Out.BoolField("clockwise", true);
  }
  if (D.ItemKind == gitBLOB) {
    TMetaInfo M;
    TMemoryStream Bytes;
    DB.RetrieveBLOB(Entry, M, Bytes);
    Out.Field("keywords", M.Keywords);
    Out.Field("caption", M.Caption);
    Out.Field("filepath", M.FilePath);
    Out.Field("descriptor", M.Descriptor);
    Out.Field("comment", M.Comment);
    TStringStream Encoded;
    // Rewinds so that encoding starts at the first retrieved byte.
    Bytes.SetPosition(0);
    EncodeBase64(Bytes, Encoded, false);
    Out.Field("data", Encoded.DataString());
  }
  Out.Raw("}}");
}

// Eight upper-case, zero-padded hex digits: 255 gives "000000FF".
std::string Hex8(uint32_t V) {
  char Buf[12];
  std::snprintf(Buf, sizeof Buf, "%08X", V);
  return Buf;
}

void WriteLandMark(TJsonOut& Out, const TLandMark& L, int32_t Number, int32_t Datum) {
  TPositionWriter W(Out, Datum);
  Out.Raw(R"({"type":"Feature","id":)");
  Out.Int(Number);
  Out.Raw(R"(,"geometry":{"type":"Point","coordinates":)");
  // Checked here as well because the WGS 84 branch writes the doubles without PositionD.
  if (!std::isfinite(L.Latitude) || !std::isfinite(L.Longitude)) throw TNotFinite{};
  if (Datum == GeoDatumWGS84) {
    Out.Char('[');
    Out.Double(L.Longitude);
    Out.Char(',');
    Out.Double(L.Latitude);
    Out.Char(']');
  } else {
    W.PositionD(L.Latitude, L.Longitude);
  }
  Out.Raw(R"(},"properties":{"altitude":)");
  Out.Double(L.Altitude);
  Out.Field("class", L.ClassFlag);
  Out.Field("tag", L.Tag);
  Out.Field("identifier", L.Identifier);
  WriteDate(Out, "time", L.Time);
  const TSymbolProperties& S = L.SymbolProps;
  // Kinds beyond lmUserDef are written with the name for lmCross.
  Out.Field("element", LMTypeNames[S.Kind <= lmUserDef ? S.Kind : lmCross]);
  Out.Field("size", S.Size);
  Out.Field("colorfg", Hex8(S.FGColor));
  Out.Field("colorbg", Hex8(S.BGColor));
  Out.BoolField("transp", S.Transparent);
  Out.Field("dir", S.Direction);
  Out.Field("leng", S.Length);
  const TLMTextProperties& C = L.Caption;
  Out.Field("captext", C.Text);
  Out.Field("capsize", C.Size);
  Out.Field("capfnm", C.FontName);
  // One character per style 0..3. Styles 0 and 2 give "1010".
  std::string Styles = "0000";
  for (int i = 0; i < 4; ++i)
    if (C.FontStyles.Contains(static_cast<TFontStyle>(i))) Styles[i] = '1';
  Out.Field("capfst", Styles);
  Out.Field("capfgcol", Hex8(C.FGColor));
  Out.Field("capbgcol", Hex8(C.BGColor));
  Out.BoolField("captransp", C.Transparent);
  Out.Field("capdx", C.dx);
  Out.Field("capdy", C.dy);
  Out.Field("capdir", C.Direction);
  Out.Field("caphal", C.HAlignment);
  Out.Field("capval", C.VAlignment);
  Out.Raw("}}");
}

void SaveText(const std::string& FName, const std::string& Text) {
  // The text is complete before this runs, so a bad datum or non-finite position throws before the
  // file is created.
  TFileStream F(FName, fmCreate);
  F.WriteBuffer(Text.data(), static_cast<int64_t>(Text.size()));
}

} // namespace

// Entries are numbered from 1, and each feature goes on its own line. A non-finite position is
// rethrown with the entry number and name.
std::string GeoDBToGeoJSON(TGeoDB& DB, int32_t Datum) {
  if (!geojson::ValidDatum(Datum))
    throw EZEFGeoDBError(ComponentMessage(DB.Name(), "GeoDBToGeoJSON: invalid datum number " +
                                                         std::to_string(Datum) + "."));
  TJsonOut Out;
  Out.Raw("{\"type\":\"FeatureCollection\",\"features\":[");
  TgdbPolygon Points;
  for (int32_t E = 1; E <= DB.NumEntries(); ++E) {
    Out.Raw(E == 1 ? "\n" : ",\n");
    try {
      WriteItem(Out, DB, E, Datum, Points);
    } catch (const TNotFinite&) {
      throw EZEFGeoDBError(ComponentMessage(
          DB.Name(), "GeoDBToGeoJSON: entry " + std::to_string(E) + " (\"" + DB.Data(E).Name +
                         "\") has a position that is not a finite number, which GeoJSON "
                         "cannot hold."));
    }
  }
  Out.Raw("\n]}\n");
  // Moving out avoids copying what may be a large document.
  return std::move(Out.Text);
}

void SaveGeoJSON(TGeoDB& DB, const std::string& FName, int32_t Datum) {
  SaveText(FName, GeoDBToGeoJSON(DB, Datum));
}

std::string LandMarksToGeoJSON(const std::vector<TLandMark>& LandMarks, int32_t Datum) {
  if (!geojson::ValidDatum(Datum))
    throw EZEFGeoMapError("LandMarksToGeoJSON: invalid datum number " + std::to_string(Datum) +
                          ".");
  TJsonOut Out;
  Out.Raw("{\"type\":\"FeatureCollection\",\"features\":[");
  for (size_t i = 0; i < LandMarks.size(); ++i) {
    Out.Raw(i == 0 ? "\n" : ",\n");
    try {
      // The landmark's id is its 1-based position in the vector.
      WriteLandMark(Out, LandMarks[i], static_cast<int32_t>(i + 1), Datum);
    } catch (const TNotFinite&) {
      throw EZEFGeoMapError("LandMarksToGeoJSON: landmark " + std::to_string(i + 1) +
                            " has a position that is not a finite number, which GeoJSON "
                            "cannot hold.");
    }
  }
  Out.Raw("\n]}\n");
  return std::move(Out.Text);
}

void SaveLandMarksGeoJSON(const TGeoMap& Map, const std::string& FName, int32_t Datum) {
  std::vector<TLandMark> All;
  All.reserve(Map.NumLandMarks());
  // Landmarks are fetched by 1-based number and copied into the vector before any text is written.
  for (int32_t i = 1; i <= Map.NumLandMarks(); ++i) All.push_back(Map.GetLandMarkData(i));
  SaveText(FName, LandMarksToGeoJSON(All, Datum));
}

} // namespace zef

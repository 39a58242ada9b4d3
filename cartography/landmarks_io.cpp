// Attribute reading and writing shared by the landmark file and the symbol repository file.
#include <algorithm>
#include <charconv>
#include <cmath>

#include "ZEF_htmlsupport.h"
#include "ZEF_math1.h"
#include "ZEF_streams.h"
#include "zefbase_xml.h"
#include "landmarks_internal.h"
#include "rtl/files.h"
#include "rtl/strings.h"

namespace zef::landmarks {

namespace {
// Listed in the order of TLMTag, so that NextTag's result compares directly with the enum values;
// inserting or moving a name here shifts the meaning of every tag after it.
constexpr std::string_view Tags[] = {"geomap",     "/geomap",     "calline",      "corners",
                                     "resolution", "gmlandmarks", "/gmlandmarks", "landmark",
                                     "calquads",   "lmsymbols",   "/lmsymbols",   "symbol",
                                     "utmzone",    "utmsouth",    "ellipsoid",    "invalidtag"};

// The trimmed text between the first two double quotes after Key (" id=") of the line.
std::string QuotedAfter(const std::string& Line, const std::string& Lower, std::string_view Key) {
  // Key is searched in Lower so the attribute name's case is ignored, while the quotes are
  // searched in Line so the value keeps its case; Lower must therefore be Line with only its
  // letter case changed. For `vers="1.1" id=" Map A "` with Key " id=" the result is "Map A".
  const std::size_t At = Lower.find(Key);
  if (At == std::string::npos) return {};
  const std::size_t Open = Line.find('"', At + Key.size());
  if (Open == std::string::npos) return {};
  const std::size_t Close = Line.find('"', Open + 1);
  if (Close == std::string::npos) return {};
  return Trim(std::string_view(Line).substr(Open + 1, Close - Open - 1));
}

// "major.minor" from 1.1 on names all shapes; a missing or unreadable version is 1.0.
TShapeNames NamesOfVersion(std::string_view Vers) {
  // Traced: "1.1" gives Major 1 and Minor 1, so all names; "2" gives all names; "1.0", "1.x"
  // (Minor stays 0), "-1" and "" give seven names.
  int32_t Major = 0, Minor = 0;
  const char* End = Vers.data() + Vers.size();
  auto [P, Ec] = std::from_chars(Vers.data(), End, Major);
  if (Ec != std::errc()) return snSevenNamed;
  if (P != End && *P == '.') std::from_chars(P + 1, End, Minor);
  return Major > 1 || (Major == 1 && Minor >= 1) ? snAllNamed : snSevenNamed;
}
} // namespace

// The index of the matched name in Tags, which is why Tags follows the order of TLMTag.
int32_t NextTag(TTextFile& F, std::string& Attributes, std::string& Content) {
  return ReadNextTagInTextFile(F, Tags, Attributes, Content);
}

// A missing file and a failing Reset both give false without raising; an exception from Read still
// propagates, after the file is closed.
bool ReadFile(const std::string& FName, const std::function<bool(TTextFile&)>& Read) {
  if (!FileExists(FName)) return false;
  TTextFile F;
  AssignFile(F, FName);
  try {
    Reset(F);
  } catch (const EInOutError&) {
    return false;
  }
  bool Result = false;
  try {
    Result = Read(F);
  } catch (...) {
    CloseFile(F);
    throw;
  }
  CloseFile(F);
  return Result;
}

// Rewrite stays outside the try block: if it raises, the file was never opened, so there is
// nothing to close.
void WriteFile(const std::string& FName, const std::function<void(TTextFile&)>& Write) {
  TTextFile F;
  AssignFile(F, FName);
  Rewrite(F);
  try {
    Write(F);
  } catch (...) {
    CloseFile(F);
    throw;
  }
  CloseFile(F);
}

// A line matches when it holds both Element and "zefcsuite" anywhere, case ignored (e.g.
// sig="ZEFCSuite"). Names is set only on a match, and F is left just after that line, so NextTag
// continues inside the block.
bool FindOpeningLine(TTextFile& F, std::string_view Element, const std::string& DataID,
                     TShapeNames& Names) {
  const std::string Wanted = LowerCase(Trim(DataID));
  std::string Line;
  while (!Eof(F)) {
    ReadLn(F, Line);
    const std::string Lower = LowerCase(Line);
    if (Lower.find(Element) == std::string::npos || Lower.find("zefcsuite") == std::string::npos)
      continue;
    // The writers put the id through Escaped, so entities are resolved before comparing: a stored
    // "A&amp;B" matches DataID "a&b".
    if (Wanted.empty() || LowerCase(ResolveHTMLEntities(QuotedAfter(Line, Lower, " id="))) == Wanted) {
      Names = NamesOfVersion(QuotedAfter(Line, Lower, " vers="));
      return true;
    }
  }
  return false;
}

// Resolving entities only when an '&' occurs keeps plain text exactly as written.
std::string Attribute(std::string_view Attributes, std::string_view Name) {
  std::string Value = XMLAttribute(Attributes, Name);
  if (Value.find('&') != std::string::npos) Value = ResolveHTMLEntities(Value);
  // Texts hold no NUL characters (no entity could write one back).
  std::erase(Value, '\0');
  return Value;
}

// Walks Text one code point at a time. A character from 0x20 to 0xFF is copied as the bytes
// NextCodePoint consumed; others become numeric entities, e.g. a tab gives "&#9;" and U+20AC gives
// "&#8364;". NUL is dropped, as Attribute drops it on reading.
std::string Escaped(std::string_view Text) {
  std::string Out;
  Out.reserve(Text.size());
  std::size_t I = 0;
  while (I < Text.size()) {
    const std::size_t Start = I;
    const char32_t C = NextCodePoint(Text, I);
    switch (C) {
    case '&': Out += "&amp;"; break;
    case '<': Out += "&lt;"; break;
    case '>': Out += "&gt;"; break;
    case '"': Out += "&quot;"; break;
    case 0: break;
    default:
      if (C > 0xFF || C < 0x20)
        Out += "&#" + std::to_string(static_cast<uint32_t>(C)) + ";";
      else
        Out.append(Text.substr(Start, I - Start));
    }
    if (I == Start) ++I; // never stall on a malformed byte
  }
  return Out;
}

// Counts code points with NextCodePoint, and a byte it does not consume counts as one character,
// so the loop always ends; MaxChars 0 gives an empty string.
std::string FirstChars(std::string_view Text, std::size_t MaxChars) {
  std::size_t I = 0;
  for (std::size_t N = 0; N < MaxChars && I < Text.size(); ++N) {
    const std::size_t Before = I;
    NextCodePoint(Text, I);
    if (I == Before) ++I;
  }
  return std::string(Text.substr(0, std::min(I, Text.size())));
}

int32_t IntAttr(std::string_view Attributes, std::string_view Name) {
  const std::string Value = XMLAttribute(Attributes, Name);
  std::size_t Pos = 1;
  return ScanDecimal(Value, Pos);
}

// For example size="5000" read with Hi = MaxSymbolSize gives 1000; std::clamp needs Lo <= Hi.
int32_t IntAttr(std::string_view Attributes, std::string_view Name, int32_t Lo, int32_t Hi) {
  return std::clamp(IntAttr(Attributes, Name), Lo, Hi);
}

// Going through uint32_t lets eight hexadecimal digits such as "FF00FF00" fill all 32 bits of the
// colour.
TColor HexAttr(std::string_view Attributes, std::string_view Name) {
  return static_cast<TColor>(static_cast<uint32_t>(ScanHex(XMLAttribute(Attributes, Name))));
}

// A substring test: "TRUE", "true" and "untrue" all give true, and an absent attribute gives
// false.
bool TrueAttr(std::string_view Attributes, std::string_view Name) {
  return LowerCase(XMLAttribute(Attributes, Name)).find("true") != std::string::npos;
}

// Infinite or NaN values read as 0.
double FloatAttr(std::string_view Attributes, std::string_view Name) {
  const std::string Value = XMLAttribute(Attributes, Name);
  std::size_t Pos = 1;
  const double X = ScanFPNum(Value, Pos, true, dsepBoth);
  return std::isfinite(X) ? X : 0;
}

// Relies on the shapes from lmPlus to lmUserDef being contiguous and on LMTypeNames being indexed
// by them. In seven-name mode "plus" and "user-defined" are skipped, so they fall through to
// lmCross like any unknown text.
TLandMarkElement ElementAttr(std::string_view Attributes, TShapeNames Names) {
  const std::string Kind = LowerCase(Trim(XMLAttribute(Attributes, "element")));
  for (int32_t E = lmPlus; E <= lmUserDef; ++E) {
    if (Names == snSevenNamed && (E == lmPlus || E == lmUserDef)) continue;
    if (Kind == LowerCase(LMTypeNames[static_cast<std::size_t>(E)]))
      return static_cast<TLandMarkElement>(E);
  }
  return lmCross;
}

// The element must stay the first attribute: StoreOnFile splits this text after the element
// value's closing quote. A Kind beyond lmUserDef is written with lmCross's name.
std::string SymbolAttributes(const TSymbolProperties& P) {
  const int32_t Kind = P.Kind <= lmUserDef ? P.Kind : lmCross;
  return std::string("element=\"") + LMTypeNames[Kind] + "\" colorfg=\"" + Hex(P.FGColor, 8) +
         "\" colorbg=\"" + Hex(P.BGColor, 8) + "\" size=\"" + std::to_string(P.Size) +
         "\" transp=\"" + (P.Transparent ? "TRUE" : "FALSE") + "\" dir=\"" +
         std::to_string(P.Direction) + "\" leng=\"" + std::to_string(P.Length) + "\"";
}

// Size and length are clamped to the sane ranges, while the direction is kept as read.
void ReadSymbolAttributes(std::string_view Attributes, TShapeNames Names, TSymbolProperties& P) {
  P.Kind = ElementAttr(Attributes, Names);
  P.FGColor = HexAttr(Attributes, "colorfg");
  P.BGColor = HexAttr(Attributes, "colorbg");
  P.Size = IntAttr(Attributes, "size", 0, MaxSymbolSize);
  P.Transparent = TrueAttr(Attributes, "transp");
  P.Direction = IntAttr(Attributes, "dir");
  P.Length = IntAttr(Attributes, "leng", -MaxSymbolLength, MaxSymbolLength);
}

} // namespace zef::landmarks

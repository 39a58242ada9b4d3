// Reading and writing helpers shared by the landmark file and the symbol repository file.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "ZEF_geomap.h"
#include "rtl/textfile.h"

namespace zef::landmarks {

// The element names both files are read with (those of the calibration file).
enum TLMTag : int32_t {
  ltGeomap, ltGeomapEnd, ltCalLine, ltCorners, ltResolution, ltLandmarks, ltLandmarksEnd,
  ltLandmark, ltCalQuads, ltSymbols, ltSymbolsEnd, ltSymbol, ltUTMZone, ltUTMSouth,
  ltEllipsoid, ltInvalid
};
int32_t NextTag(TTextFile& F, std::string& Attributes, std::string& Content);

// Opens the existing file FName and runs Read on it, closing it afterwards (also when Read
// raises). False when the file is missing or cannot be opened, otherwise Read's result.
bool ReadFile(const std::string& FName, const std::function<bool(TTextFile&)>& Read);

// Creates or overwrites FName and runs Write on it, closing it afterwards (also when Write
// raises). A file that cannot be created raises EInOutError.
void WriteFile(const std::string& FName, const std::function<void(TTextFile&)>& Write);

// How a file names the symbol shapes. Files of version 1.0 (and those without a version)
// carry all ten names of LMTypeNames but are read with seven of them: "Plus",
// "User-Defined" and any other text give lmCross, as such files have always been read.
// From version 1.1, which both writers put in the opening line, every name gives its shape.
enum TShapeNames { snSevenNamed, snAllNamed };
inline constexpr const char* FileVersion = "1.1";

// Reads lines up to one holding Element (such as "<gmlandmarks") and "zefcsuite" whose id
// equals DataID (case ignored; any id when DataID is empty); Names tells how its vers
// attribute says the shapes are named. False at the end of the file.
bool FindOpeningLine(TTextFile& F, std::string_view Element, const std::string& DataID,
                     TShapeNames& Names);

// An attribute value with its entities resolved ("&lt;", "&#321;", ...); text written
// without entities reads as it stands. NUL characters are dropped.
std::string Attribute(std::string_view Attributes, std::string_view Name);
// An attribute value for writing: & < > " as entities, control characters and characters
// beyond Latin-1 as numeric entities, so that the single-byte file keeps them.
std::string Escaped(std::string_view Text);

// The first MaxChars characters (code points) of Text.
std::string FirstChars(std::string_view Text, std::size_t MaxChars);

// Attribute conversions: an absent attribute gives 0, false or lmCross.
int32_t IntAttr(std::string_view Attributes, std::string_view Name);
int32_t IntAttr(std::string_view Attributes, std::string_view Name, int32_t Lo, int32_t Hi);
TColor HexAttr(std::string_view Attributes, std::string_view Name);
bool TrueAttr(std::string_view Attributes, std::string_view Name);
double FloatAttr(std::string_view Attributes, std::string_view Name);
TLandMarkElement ElementAttr(std::string_view Attributes, TShapeNames Names);

// Sane ranges of the sizes and lengths read from files.
inline constexpr int32_t MaxSymbolSize = 1000;
inline constexpr int32_t MaxSymbolLength = 10000;
inline constexpr int32_t MaxCaptionSize = 500;
inline constexpr int32_t MaxCaptionOffset = 10000;

// The symbol attributes shared by both files: element, colorfg, colorbg (8 hexadecimal
// digits), size, transp ("TRUE" or "FALSE"), dir and leng, as one attribute text.
std::string SymbolAttributes(const TSymbolProperties& P);
// Reads the symbol attributes shared by both files into P.
void ReadSymbolAttributes(std::string_view Attributes, TShapeNames Names, TSymbolProperties& P);

} // namespace zef::landmarks

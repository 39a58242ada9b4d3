// The landmarks of TGeoMap: adding, removing, finding, classes, highlight, thinning, drawing
// one landmark and the landmark file.
#include <algorithm>
#include <cmath>
#include <new>

#include "ZEF_geomap.h"
#include "ZEF_math1.h"
#include "landmarks_internal.h"
#include "rtl/datetime.h"
#include "rtl/files.h"
#include "rtl/numconv.h"
#include "rtl/strings.h"

namespace zef {

// Ten names, indexed from zero; the last entry names the user-defined symbol.
const std::array<const char*, 10> LMTypeNames = {"Plus",      "Square",  "Triangle", "Circle",
                                                 "ArrowFrom", "ArrowTo", "CrossBox", "Spade",
                                                 "Cross",     "User-Defined"};

namespace {
// Reserved by InitLandMarks, ResetLandMarks and the file reader, so an emptied or freshly read
// list starts with room for this many landmarks.
constexpr std::size_t InitialCapacity = 1000;

// ClassFlag arguments outside -1..255 mean any class (-1).
int32_t ClassArg(int32_t ClassFlag) { return ClassFlag < -1 || ClassFlag > 255 ? -1 : ClassFlag; }
// A negative flag matches every landmark and any other flag needs an exact match. Callers pass the
// flag through ClassArg first, so ClassArg(300) gives -1 (all classes) and ClassArg(5) matches
// only class 5.
bool OfClass(const TLandMark& LM, int32_t ClassFlag) {
  return ClassFlag < 0 || LM.ClassFlag == ClassFlag;
}
// Latitude and longitude are treated as plane coordinates in degrees, with no wrap at 180 and no
// cosine scaling. The result stays squared so callers compare it with a squared radius and skip
// the root. Example: a landmark at (10, 20) against (13, 24) gives 9 + 16 = 25.
double SquaredDistance(const TLandMark& LM, double Lat, double Long) {
  const double DLat = LM.Latitude - Lat, DLong = LM.Longitude - Long;
  return DLat * DLat + DLong * DLong;
}
} // namespace

// ---- State --------------------------------------------------------------------------------

void TGeoMap::InitLandMarks() {
  FLandMarks.reserve(InitialCapacity);
  // Every class starts out visible.
  FClassVisible.fill(true);
  // These defaults seed every landmark added through DefaultLandMarkAt; the full AddLandMark
  // overload takes only the caption from here.
  TLandMark& D = FLandMarkDefault;
  D = TLandMark{};
  D.SymbolProps = TSymbolProperties{lmCross, 7, 0xFF0000, 0xFFFFFF, false, 0, 10};
  D.Caption.Size = 8;
  D.Caption.FontName = "MS Sans Serif";
  D.Caption.FGColor = 0;
  D.Caption.BGColor = 0xFFFFFF;
  D.Caption.Transparent = true;
  D.Caption.dy = 8;
  D.Caption.VAlignment = vaTop;
  D.Caption.HAlignment = taCenter;
}

// Swapping with a freshly reserved vector releases the old storage when Fresh goes out of scope,
// not just its elements. If the reserve cannot be met, the list is still left empty before Fail is
// called.
void TGeoMap::ResetLandMarks() {
  try {
    std::vector<TLandMark> Fresh;
    Fresh.reserve(InitialCapacity);
    FLandMarks.swap(Fresh);
  } catch (const std::bad_alloc&) {
    FLandMarks.clear();
    Fail("insufficient memory");
  }
}

void TGeoMap::AppendLandMark(const TLandMark& LM) {
  // The vector grows geometrically, so long lists load in linear time.
  try {
    FLandMarks.push_back(LM);
  } catch (const std::bad_alloc&) {
    Fail("insufficient memory");
  }
}

// Adding or removing goes ahead unless the OnLandMarkAction handler clears Allowed. With no
// handler, everything is allowed.
bool TGeoMap::LandMarkAllowed(TLandMarkAction Action, const TLandMark& LM) {
  bool Allowed = true;
  if (OnLandMarkAction) OnLandMarkAction(this, Allowed, Action, LM);
  return Allowed;
}

// ---- Adding -------------------------------------------------------------------------------

TLandMark TGeoMap::DefaultLandMarkAt(double Lat, double Long, double Altitude) const {
  // Only the position differs from the default landmark; symbol, caption, class and identifier are
  // copied unchanged.
  TLandMark LM = FLandMarkDefault;
  LM.Latitude = Lat;
  LM.Longitude = Long;
  LM.Altitude = Altitude;
  return LM;
}

// Every AddLandMark overload ends here. A vetoed add appends nothing and fires no Changed.
void TGeoMap::AddLandMarkRecord(const TLandMark& LM) {
  if (!LandMarkAllowed(lmaAdd, LM)) return;
  AppendLandMark(LM);
  Changed();
}

void TGeoMap::AddLandMark(double Lat, double Long, double Altitude) {
  AddLandMarkRecord(DefaultLandMarkAt(Lat, Long, Altitude));
}

void TGeoMap::AddLandMark(double Lat, double Long, double Altitude, const std::string& Identifier,
                          TDateTime Time) {
  TLandMark LM = DefaultLandMarkAt(Lat, Long, Altitude);
  // Identifiers longer than MaxLMIdentifierLength are cut; captions are cut to MaxLMTextLength in
  // the same way.
  LM.Identifier = landmarks::FirstChars(Identifier, MaxLMIdentifierLength);
  LM.Time = Time;
  AddLandMarkRecord(LM);
}

void TGeoMap::AddLandMark(double Lat, double Long, double Altitude, const std::string& CaptionText,
                          int32_t CaptionSize, TColor CaptionColor) {
  TLandMark LM = DefaultLandMarkAt(Lat, Long, Altitude);
  LM.Caption.Text = landmarks::FirstChars(CaptionText, MaxLMTextLength);
  LM.Caption.Size = CaptionSize;
  LM.Caption.FGColor = CaptionColor;
  AddLandMarkRecord(LM);
}

void TGeoMap::AddLandMark(double Lat, double Long, double Altitude, const std::string& Identifier,
                          TDateTime Time, const std::string& CaptionText, int32_t CaptionSize,
                          TColor CaptionColor) {
  TLandMark LM = DefaultLandMarkAt(Lat, Long, Altitude);
  LM.Identifier = landmarks::FirstChars(Identifier, MaxLMIdentifierLength);
  LM.Time = Time;
  LM.Caption.Text = landmarks::FirstChars(CaptionText, MaxLMTextLength);
  LM.Caption.Size = CaptionSize;
  LM.Caption.FGColor = CaptionColor;
  AddLandMarkRecord(LM);
}

void TGeoMap::AddLandMark(double Lat, double Long, double Altitude, TLandMarkElement Element,
                          uint8_t ClassFlag, const std::string& Identifier, TDateTime Time,
                          int32_t Tag, TColor ColorFG, TColor ColorBG, int32_t Size,
                          bool Transparent, int32_t Direction, int32_t Length) {
  // Starts from an empty record rather than the default, so symbol, class and tag all come from
  // the arguments. Only the caption style is copied from FLandMarkDefault.
  TLandMark LM;
  LM.Latitude = Lat;
  LM.Longitude = Long;
  LM.Altitude = Altitude;
  LM.ClassFlag = ClassFlag;
  LM.Identifier = landmarks::FirstChars(Identifier, MaxLMIdentifierLength);
  LM.Time = Time;
  LM.Tag = Tag;
  LM.SymbolProps = TSymbolProperties{Element, Size, ColorFG, ColorBG, Transparent, Direction, Length};
  LM.Caption = FLandMarkDefault.Caption;
  AddLandMarkRecord(LM);
}

// ---- Removing -----------------------------------------------------------------------------

int32_t TGeoMap::RemoveLandMark(int32_t LmIndex) {
  // Indices are 1-based; 0 means nothing was removed.
  if (FLandMarks.empty()) return 0;
  // The highlight is cleared even when the removal is refused or the index is bad.
  FHighLightLM = 0;
  int32_t Result = 0;
  if (LmIndex >= 1 && LmIndex <= NumLandMarks() &&
      LandMarkAllowed(lmaRemove, FLandMarks[LmIndex - 1])) {
    // The last landmark moves into the freed slot, so removal costs constant time but changes
    // order. Example: removing 2 of 5 moves landmark 5 to index 2 and leaves 4.
    FLandMarks[LmIndex - 1] = std::move(FLandMarks.back());
    FLandMarks.pop_back();
    if (FLandMarks.empty()) ResetLandMarks();
    Result = LmIndex;
  }
  // Changed fires whether or not anything was removed.
  Changed();
  return Result;
}

int32_t TGeoMap::RemoveLandMark(double Lat, double Long, int32_t ClassFlag) {
  if (FLandMarks.empty()) return 0;
  const int32_t Nearest = FindLandMark(Lat, Long, ClassFlag);
  // Zero only happens when no landmark of the requested class exists.
  if (Nearest == 0) {
    FHighLightLM = 0;
    Changed();
    return 0;
  }
  return RemoveLandMark(Nearest);
}

// Marked must have one entry per landmark. Order is not kept, and callers handle the highlight and
// Changed. Trace with A B C D E, B and E marked: at i = 1, Last drops past E to 4, D moves into
// slot 1 and Last becomes 3. C stays, the loop ends and the result is A D C with 2 removed.
int32_t TGeoMap::RemoveMarked(const std::vector<bool>& Marked) {
  // Each marked position, in ascending order, takes the last unmarked landmark behind it.
  int32_t Removed = 0;
  std::size_t Last = FLandMarks.size();
  for (std::size_t i = 0; i < Last; ++i) {
    if (!Marked[i]) continue;
    while (Last > i + 1 && Marked[Last - 1]) --Last;
    if (Last > i + 1) {
      FLandMarks[i] = std::move(FLandMarks[Last - 1]);
      --Last;
    } else {
      // No unmarked landmark remains behind i, so everything from i onward goes; setting Last to i
      // also ends the loop.
      Last = i;
    }
  }
  // Everything at or beyond the final Last is surplus, and that count is what was removed.
  Removed = static_cast<int32_t>(FLandMarks.size() - Last);
  FLandMarks.resize(Last);
  if (FLandMarks.empty()) ResetLandMarks();
  return Removed;
}

int32_t TGeoMap::RemoveLandMark(double Lat, double Long, int32_t ClassFlag, double Radius) {
  if (FLandMarks.empty()) return 0;
  FHighLightLM = 0;
  ClassFlag = ClassArg(ClassFlag);
  std::vector<bool> Marked(FLandMarks.size());
  // Because of short-circuiting, the handler is asked only about landmarks of the class that lie
  // strictly inside the radius. A negative radius acts like its absolute value.
  for (std::size_t i = 0; i < FLandMarks.size(); ++i)
    Marked[i] = OfClass(FLandMarks[i], ClassFlag) &&
                SquaredDistance(FLandMarks[i], Lat, Long) < Radius * Radius &&
                LandMarkAllowed(lmaRemove, FLandMarks[i]);
  const int32_t Result = RemoveMarked(Marked);
  Changed();
  return Result;
}

int32_t TGeoMap::RemoveLandMark(const TRectDouble& Rect, int32_t ClassFlag) {
  if (FLandMarks.empty()) return 0;
  FHighLightLM = 0;
  ClassFlag = ClassArg(ClassFlag);
  std::vector<bool> Marked(FLandMarks.size());
  for (std::size_t i = 0; i < FLandMarks.size(); ++i) {
    const TLandMark& LM = FLandMarks[i];
    // All bounds are strict, so landmarks exactly on an edge stay. Top must be the larger
    // latitude; with Top below Bottom nothing matches.
    Marked[i] = OfClass(LM, ClassFlag) && Rect.Left < LM.Longitude && LM.Longitude < Rect.Right &&
                Rect.Bottom < LM.Latitude && LM.Latitude < Rect.Top &&
                LandMarkAllowed(lmaRemove, LM);
  }
  const int32_t Result = RemoveMarked(Marked);
  Changed();
  return Result;
}

// The class must match exactly; unlike the other removers, there is no "any class" value here.
void TGeoMap::RemoveAllLandMarks(uint8_t ClassFlag) {
  if (FLandMarks.empty()) return;
  FHighLightLM = 0;
  std::vector<bool> Marked(FLandMarks.size());
  for (std::size_t i = 0; i < FLandMarks.size(); ++i)
    Marked[i] = FLandMarks[i].ClassFlag == ClassFlag && LandMarkAllowed(lmaRemove, FLandMarks[i]);
  RemoveMarked(Marked);
  Changed();
}

void TGeoMap::RemoveLastLandMark() {
  FHighLightLM = 0;
  if (!FLandMarks.empty() && LandMarkAllowed(lmaRemove, FLandMarks.back())) {
    FLandMarks.pop_back();
    if (FLandMarks.empty()) ResetLandMarks();
  }
  Changed();
}

// Clears everything without consulting OnLandMarkAction.
void TGeoMap::RemoveAllLandMarks() {
  ResetLandMarks();
  Changed();
}

// Returns the 1-based index of the nearest landmark of the class, or 0 when none qualifies. Ties
// keep the earlier index. A squared distance not below 1e10 is never reported.
int32_t TGeoMap::FindLandMark(double Lat, double Long, int32_t ClassFlag) const {
  ClassFlag = ClassArg(ClassFlag);
  double Best = 1e10;
  int32_t Result = 0;
  for (std::size_t i = 0; i < FLandMarks.size(); ++i) {
    if (!OfClass(FLandMarks[i], ClassFlag)) continue;
    const double D = SquaredDistance(FLandMarks[i], Lat, Long);
    if (D < Best) {
      Best = D;
      Result = static_cast<int32_t>(i + 1);
    }
  }
  return Result;
}

// ---- Properties ---------------------------------------------------------------------------

const TLandMark& TGeoMap::GetLandMarkData(int32_t Index) const {
  // Unlike SetLandMarkData, a bad index raises through Fail instead of being ignored.
  if (Index < 1 || Index > NumLandMarks())
    Fail("landmark index " + std::to_string(Index) + " out of range");
  return FLandMarks[Index - 1];
}

// Out-of-range indices are ignored silently. Stored text is cut to the same limits as when adding.
void TGeoMap::SetLandMarkData(int32_t Index, const TLandMark& Value) {
  if (Index < 1 || Index > NumLandMarks()) return;
  TLandMark& LM = FLandMarks[Index - 1];
  LM = Value;
  LM.Caption.Text = landmarks::FirstChars(LM.Caption.Text, MaxLMTextLength);
  LM.Identifier = landmarks::FirstChars(LM.Identifier, MaxLMIdentifierLength);
  Changed();
}

bool TGeoMap::GetClassVisibility(int32_t ClassFlag) const {
  // Flags outside 0..255 read as invisible.
  return ClassFlag >= 0 && ClassFlag <= 255 && FClassVisible[ClassFlag];
}

void TGeoMap::SetClassVisibility(int32_t ClassFlag, bool Value) {
  if (ClassFlag < 0 || ClassFlag > 255) return;
  FClassVisible[ClassFlag] = Value;
  Changed();
}

void TGeoMap::SetLandMarkDefault(const TLandMark& Value) {
  FLandMarkDefault = Value;
  FLandMarkDefault.Caption.Text = landmarks::FirstChars(Value.Caption.Text, MaxLMTextLength);
  FLandMarkDefault.Identifier = landmarks::FirstChars(Value.Identifier, MaxLMIdentifierLength);
}

void TGeoMap::SetHighLM(int32_t Value) {
  // Values outside 0..count fall back to 0, meaning no highlight. Changed fires only when the
  // value actually changes.
  if (Value < 0 || Value > NumLandMarks()) Value = 0;
  if (Value == FHighLightLM) return;
  FHighLightLM = Value;
  Changed();
}

void TGeoMap::SetHighLightProperties(TColor ColorFG, TColor ColorBG, bool Transparent) {
  FHighLightFG = ColorFG;
  FHighLightBG = ColorBG;
  FHighLightTransp = Transparent;
  Changed();
}

void TGeoMap::SetLMRandomDisplayThreshold(int32_t Value) {
  // Values of 1000 or less are ignored and the old threshold stays.
  if (Value <= 1000 || Value == FLMRandomThreshold) return;
  FLMRandomThreshold = Value;
  Changed();
}

// ---- Thinning and drawing -----------------------------------------------------------------

double TGeoMap::LandMarkDisplayProbability(const TCornerArray& ViewCorners) const {
  // Thinning applies only when the whole list exceeds the threshold; even then, only visible
  // landmarks inside the view corners are counted. Example: threshold 2000 with 5000 in view gives
  // 0.4.
  if (NumLandMarks() <= FLMRandomThreshold) return 1;
  int64_t InView = 0;
  for (const TLandMark& LM : FLandMarks)
    if (FClassVisible[LM.ClassFlag] && PositionInMap(LM.Latitude, LM.Longitude, ViewCorners))
      ++InView;
  return InView > FLMRandomThreshold ? static_cast<double>(FLMRandomThreshold) / InView : 1;
}

// Returns 1-based indices of landmarks in visible classes, not clipped to the view. When P is
// below 1, each one must also pass its own BRandom(P) draw.
std::vector<int32_t> TGeoMap::LandMarksToDraw(const TCornerArray& ViewCorners) const {
  const double P = LandMarkDisplayProbability(ViewCorners);
  std::vector<int32_t> Result;
  for (std::size_t i = 0; i < FLandMarks.size(); ++i)
    if (FClassVisible[FLandMarks[i].ClassFlag] && (P >= 1 || BRandom(P)))
      Result.push_back(static_cast<int32_t>(i + 1));
  return Result;
}

namespace {
// The caption placed by its alignment and rotated by its direction about (X + dx, Y + dy).
void DrawCaption(TCanvas& Canvas, int32_t X, int32_t Y, const TLMTextProperties& C) {
  Canvas.Brush().SetColor(C.BGColor);
  Canvas.Brush().SetStyle(C.Transparent ? bsClear : bsSolid);
  TFont& F = Canvas.Font();
  F.SetColor(C.FGColor);
  F.SetSize(C.Size);
  F.SetStyle(C.FontStyles);
  F.SetName(C.FontName);
  // The font orientation is in tenths of a degree, taken modulo 3600. It is widened to 64 bits
  // first so large directions cannot overflow. Example: 370 gives 3700 % 3600 = 100.
  F.SetOrientation(C.Direction == 0 ? 0 : static_cast<int32_t>((int64_t{C.Direction} * 10) % 3600));
  const TSize Ext = Canvas.TextExtent(C.Text);
  // A and B shift the text by none, half or all of its extent, depending on alignment. Example: 40
  // x 12 text, centred and top-aligned, gives A = 20 and B = 0.
  const int64_t W = Ext.cx / 2, H = Ext.cy / 2;
  const int64_t A = C.HAlignment == taCenter ? W : C.HAlignment == taRightJustify ? 2 * W : 0;
  const int64_t B = C.VAlignment == vaCenter ? H : C.VAlignment == vaBottom ? 2 * H : 0;
  const double Phi = (C.Direction % 360) * M_PI / 180;
  const auto Sat = [](double V) {
    return static_cast<int32_t>(std::clamp(V, -2147483648.0, 2147483647.0));
  };
  // The alignment offset is rotated by the caption direction; at 0 degrees this reduces to X + dx
  // - A and Y + dy - B. Sat clamps the result so the conversion to int32 cannot overflow.
  const double Px = double(X) + C.dx + std::round(-A * std::cos(Phi) - B * std::sin(Phi));
  const double Py = double(Y) + C.dy + std::round(A * std::sin(Phi) - B * std::cos(Phi));
  Canvas.TextOut(Sat(Px), Sat(Py), C.Text);
  // Resetting the orientation keeps later text on the same canvas unrotated.
  F.SetOrientation(0);
}
} // namespace

void TGeoMap::DrawLandMark(TCanvas& Canvas, int32_t Index, int32_t X, int32_t Y,
                           bool Highlighted) {
  if (Index < 1 || Index > NumLandMarks()) return;
  const TLandMark& LM = FLandMarks[Index - 1];
  bool Handled = false;
  // A handler that sets Handled replaces the built-in symbol and caption entirely.
  if (OnDrawLandmark) OnDrawLandmark(this, Handled, Canvas, TPoint{X, Y}, LM);
  if (Handled) return;
  const TSymbolProperties& S = LM.SymbolProps;
  DrawLandMarkSymbolOnCanvas(Canvas, X, Y, S.Kind, Highlighted ? FHighLightFG : S.FGColor,
                             Highlighted ? FHighLightBG : S.BGColor, S.Size, S.Direction, S.Length,
                             Highlighted ? FHighLightTransp : S.Transparent);
  // A highlighted landmark shows only its symbol, in the highlight colours, with no caption.
  if (!Highlighted && !LM.Caption.Text.empty()) DrawCaption(Canvas, X, Y, LM.Caption);
}

// ---- Landmark file ------------------------------------------------------------------------

namespace {
using namespace landmarks;

TLandMark ReadLandMarkElement(std::string_view A, TShapeNames Names) {
  TLandMark LM;
  LM.Latitude = FloatAttr(A, "lat");
  LM.Longitude = FloatAttr(A, "long");
  LM.Altitude = FloatAttr(A, "alti");
  // Only the low byte of the class is kept; for example, 300 becomes 44.
  LM.ClassFlag = static_cast<uint8_t>(IntAttr(A, "class") & 0xFF);
  LM.Tag = IntAttr(A, "usertag");
  ReadSymbolAttributes(A, Names, LM.SymbolProps);
  LM.Identifier = FirstChars(Attribute(A, "id"), MaxLMIdentifierLength);
  LM.Time = ScanDateTime(XMLAttribute(A, "date"), "yyyymmddHHMMSS", 0);
  TLMTextProperties& C = LM.Caption;
  C.Text = FirstChars(Attribute(A, "captext"), MaxLMTextLength);
  // Size and offsets are limited to the ranges given to IntAttr. Text is cut to the same limits
  // used when adding.
  C.Size = IntAttr(A, "capsize", 0, MaxCaptionSize);
  C.Direction = IntAttr(A, "capdir");
  C.dx = IntAttr(A, "capdx", -MaxCaptionOffset, MaxCaptionOffset);
  C.dy = IntAttr(A, "capdy", -MaxCaptionOffset, MaxCaptionOffset);
  C.FontName = Attribute(A, "capfnm");
  C.FGColor = HexAttr(A, "capfgcol");
  C.BGColor = HexAttr(A, "capbgcol");
  C.Transparent = TrueAttr(A, "captransp");
  // Ordinals outside the enumerations read as the first value.
  const int32_t HAl = IntAttr(A, "caphal"), VAl = IntAttr(A, "capval");
  C.HAlignment = HAl >= 0 && HAl <= taCenter ? static_cast<TAlignment>(HAl) : taLeftJustify;
  C.VAlignment = VAl >= 0 && VAl <= vaBottom ? static_cast<TVerticalAlignment>(VAl) : vaTop;
  const std::string Styles = XMLAttribute(A, "capfst");
  constexpr TFontStyle Order[] = {fsBold, fsItalic, fsUnderline, fsStrikeOut};
  // Each of the first four characters of capfst switches on one style, in the order bold, italic,
  // underline, strikeout. Example: "0101" gives italic and strikeout; a shorter string leaves the
  // remaining styles off.
  for (std::size_t k = 0; k < 4 && k < Styles.size(); ++k)
    if (Styles[k] == '1') C.FontStyles.Include(Order[k]);
  return LM;
}

// Non-finite values are written as 0 so the attribute stays a plain number.
std::string Num(double V) { return std::isfinite(V) ? FloatToStr(V) : "0"; }
// The time as yyyymmddHHMMSS; empty for a time outside the years 1..9999.
std::string DateText(TDateTime T) {
  // A non-finite time also gives an empty date.
  if (!std::isfinite(T) || T < -693593 || T > 2958465) return {};
  return FormatDateTime("yyyymmddhhnnss", T);
}
} // namespace

// Returns false, leaving the list untouched, when no opening element with this DataID is found.
// Tags other than landmark and the end markers are skipped.
bool TGeoMap::ReadLandMarksFromOpenXMLFile(TTextFile& F, const std::string& DataID) {
  TShapeNames Names;
  if (!FindOpeningLine(F, "<gmlandmarks", DataID, Names)) return false;
  // Everything is read aside first, so that an exception leaves the list as it was.
  std::vector<TLandMark> Read;
  Read.reserve(InitialCapacity);
  std::string Attributes, Content;
  for (;;) {
    const int32_t Tag = NextTag(F, Attributes, Content);
    if (Tag == ltLandmark) {
      try {
        Read.push_back(ReadLandMarkElement(Attributes, Names));
      } catch (const std::bad_alloc&) {
        Fail("insufficient memory");
      }
    } else if (Tag == ltLandmarksEnd || Tag == ltGeomapEnd || Tag == ltInvalid) {
      // The block ends at its own closing element: later blocks with other ids stay out.
      break;
    }
  }
  // Indices refer to the new list from here on, so any old highlight would point at the wrong
  // landmark.
  FHighLightLM = 0;
  FLandMarks.swap(Read);
  if (FLandMarks.empty()) ResetLandMarks();
  return true;
}

// False for a missing file or an unmatched block. Changed fires whenever the file was opened, even
// if no block was found.
bool TGeoMap::LoadLandMarks(const std::string& FName, const std::string& DataID) {
  if (!FileExists(FName)) return false;
  bool Opened = false;
  const bool Result = ReadFile(FName, [&](TTextFile& F) {
    Opened = true;
    return ReadLandMarksFromOpenXMLFile(F, DataID);
  });
  if (Opened) Changed();
  return Result;
}

// Attribute names and the style order match ReadLandMarkElement, so a saved list reads back.
// Leaving out the header lets the block be written inside a larger file.
void TGeoMap::WriteLandMarksToOpenXMLFile(TTextFile& F, bool WriteHeader, const std::string& DataID) {
  if (WriteHeader) {
    WriteLn(F, "<?xml version=\"1.0\"?>");
    WriteLn(F, "");
  }
  WriteLn(F, "<!-- TGeoMap Landmarks / ZEF Component Suite -->");
  WriteLn(F, std::string("<gmlandmarks sig=\"ZEFCSuite\" vers=\"") + FileVersion + "\" id=\"" +
                 Escaped(DataID) + "\">");
  for (const TLandMark& LM : FLandMarks) {
    const TSymbolProperties& S = LM.SymbolProps;
    const TLMTextProperties& C = LM.Caption;
    const TFontStyle Order[] = {fsBold, fsItalic, fsUnderline, fsStrikeOut};
    std::string Styles;
    // One character per style in reading order; bold plus underline gives "1010".
    for (TFontStyle St : Order) Styles += C.FontStyles.Contains(St) ? '1' : '0';
    const auto Bool = [](bool B) { return B ? "TRUE" : "FALSE"; };
    // Alignments are written as ordinals; on reading, ordinals outside the enumerations fall back
    // to the first value.
    WriteLn(F, "<landmark lat=\"" + Num(LM.Latitude) + "\" long=\"" + Num(LM.Longitude) +
                   "\" alti=\"" + Num(LM.Altitude) + "\" class=\"" + std::to_string(LM.ClassFlag) +
                   "\" usertag=\"" + std::to_string(LM.Tag) + "\" " + SymbolAttributes(S) +
                   " id=\"" + Escaped(LM.Identifier) +
                   "\" date=\"" + DateText(LM.Time) + "\" captext=\"" +
                   Escaped(C.Text) + "\" capsize=\"" + std::to_string(C.Size) + "\" capdir=\"" +
                   std::to_string(C.Direction) + "\" capdx=\"" + std::to_string(C.dx) +
                   "\" capdy=\"" + std::to_string(C.dy) + "\" capfnm=\"" + Escaped(C.FontName) +
                   "\" capfgcol=\"" + Hex(C.FGColor, 8) + "\" capbgcol=\"" + Hex(C.BGColor, 8) +
                   "\" captransp=\"" + Bool(C.Transparent) + "\" caphal=\"" +
                   std::to_string(C.HAlignment) + "\" capval=\"" + std::to_string(C.VAlignment) +
                   "\" capfst=\"" + Styles + "\" />");
  }
  WriteLn(F, "</gmlandmarks>");
}

void TGeoMap::SaveLandmarks(const std::string& FName, const std::string& DataID) {
  // Always writes a stand-alone file with the XML header.
  WriteFile(FName, [&](TTextFile& F) { WriteLandMarksToOpenXMLFile(F, true, DataID); });
}

} // namespace zef

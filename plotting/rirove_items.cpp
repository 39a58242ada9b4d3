// The item record's byte form and the drawing commands that append items.
#include <cmath>
#include <cstring>
#include <new>
#include <numbers>

#include "ZEF_rirove.h"
#include "rirove_internal.h"
#include "rtl/mathfn.h"
#include "rtl/strings.h"

namespace zef {

namespace {

// Writes the low Bytes bytes of V, least significant first; with Bytes = 4 and V = 0x01020304 the
// output is 04 03 02 01. Any higher bytes of V are dropped.
void PutLE(uint8_t* Out, uint64_t V, int Bytes) {
  for (int I = 0; I < Bytes; ++I) Out[I] = static_cast<uint8_t>(V >> (8 * I));
}

// Reads Bytes little-endian bytes back into the low end of a 64-bit value and leaves the upper
// bits zero, so it undoes PutLE for the same width.
uint64_t GetLE(const uint8_t* In, int Bytes) {
  uint64_t V = 0;
  for (int I = 0; I < Bytes; ++I) V |= static_cast<uint64_t>(In[I]) << (8 * I);
  return V;
}

// The double's bit pattern is moved into an integer with memcpy, not through a pointer cast, and
// then stored little-endian, so the record's byte order does not depend on the host.
void PutDouble(uint8_t* Out, double D) {
  uint64_t Bits;
  std::memcpy(&Bits, &D, 8);
  PutLE(Out, Bits, 8);
}

// Reverses PutDouble by reading eight little-endian bytes and reinterpreting the bits, so the
// exact bit pattern written comes back.
double GetDouble(const uint8_t* In) {
  const uint64_t Bits = GetLE(In, 8);
  double D;
  std::memcpy(&D, &Bits, 8);
  return D;
}

// Reads four bytes as unsigned and converts them to int32_t. A stored 0xFFFFFFFF becomes -1, which
// matches the static_cast<uint32_t> writes of signed fields in ChartItemToBytes.
int32_t GetInt(const uint8_t* In) { return static_cast<int32_t>(static_cast<uint32_t>(GetLE(In, 4))); }

// Kinds whose FillColor and Transp are stamped from the chart.
bool TakesFill(TrcItem K) {
  // Markers, moves, relative moves and error-bar markers keep the item's default fill colour in
  // NewItem; every other kind takes the chart's fill colour.
  return K != tkMarkAt && K != tkMoveTo && K != tkMoveRelPix && K != tkMarkEBar;
}
// Only these six shape kinds take the chart's transparency flag; all other kinds keep the item's
// default.
bool TakesTransp(TrcItem K) {
  return K == tkRect || K == tkEllipse || K == tkArrow || K == tkDoubleArrow ||
         K == tkRectRelPix || K == tkArc;
}

} // namespace

// The layout is fixed. The memset zeroes the gaps (bytes 49 to 51 and 62 to 63) and anything after
// byte 100, so equal items always give equal bytes.
void ChartItemToBytes(const TrcChartItem& It, uint8_t* Out) {
  std::memset(Out, 0, kChartItemSize);
  PutDouble(Out + 0, It.x);
  PutDouble(Out + 8, It.y);
  PutDouble(Out + 16, It.x2);
  PutDouble(Out + 24, It.y2);
  PutLE(Out + 32, It.Color, 4);
  PutLE(Out + 36, It.FillColor, 4);
  PutLE(Out + 40, It.ShadowColor, 4);
  PutLE(Out + 44, It.HiLightColor, 4);
  Out[48] = It.PenStyle;
  PutLE(Out + 52, static_cast<uint32_t>(It.Tag), 4);
  PutLE(Out + 56, static_cast<uint32_t>(It.LWid), 4);
  Out[60] = It.ItemClass;
  Out[61] = It.ItemKind;
  PutLE(Out + 64, static_cast<uint32_t>(It.Layer), 4);
  Out[68] = It.Transp ? 1 : 0;
  Out[69] = It.FrameStyle;
  // Copies the first 18 bytes of Text as they are: a length byte and then up to 17 character
  // bytes.
  std::memcpy(Out + 70, It.Text.data(), 18);
  PutLE(Out + 88, static_cast<uint32_t>(It.Param1), 4);
  PutLE(Out + 92, static_cast<uint32_t>(It.Param2), 4);
  PutLE(Out + 96, static_cast<uint32_t>(It.Param3), 4);
  Out[100] = It.CoordMode;
}

// The reader checks each enumerated byte against its range and falls back to psSolid, tkNone,
// fsNone or cmAllWorld when the byte is out of range, so the returned item holds only valid enum
// values whatever bytes it reads.
TrcChartItem ChartItemFromBytes(const uint8_t* In) {
  TrcChartItem It;
  It.x = GetDouble(In + 0);
  It.y = GetDouble(In + 8);
  It.x2 = GetDouble(In + 16);
  It.y2 = GetDouble(In + 24);
  It.Color = static_cast<TColor>(GetLE(In + 32, 4));
  It.FillColor = static_cast<TColor>(GetLE(In + 36, 4));
  It.ShadowColor = static_cast<TColor>(GetLE(In + 40, 4));
  It.HiLightColor = static_cast<TColor>(GetLE(In + 44, 4));
  It.PenStyle = In[48] <= psInsideFrame ? static_cast<TPenStyle>(In[48]) : psSolid;
  It.Tag = GetInt(In + 52);
  It.LWid = GetInt(In + 56);
  It.ItemClass = In[60];
  It.ItemKind = In[61] < kNumItemKinds ? static_cast<TrcItem>(In[61]) : tkNone;
  It.Layer = GetInt(In + 64);
  It.Transp = In[68] != 0;
  It.FrameStyle = In[69] <= fsEngraved ? static_cast<TFrameStyle>(In[69]) : fsNone;
  std::memcpy(It.Text.data(), In + 70, 18);
  // Caps the length byte at 17 so that later readers stay inside the character bytes; a stored 200
  // becomes 17.
  It.Text[0] = std::min<uint8_t>(It.Text[0], 17);
  It.Param1 = GetInt(In + 88);
  It.Param2 = GetInt(In + 92);
  It.Param3 = GetInt(In + 96);
  It.CoordMode = In[100] <= cmXWorldYScreen ? static_cast<TCoordMode>(In[100]) : cmAllWorld;
  return It;
}

// Reads the length-prefixed bytes, capping the length at 17 again in case Text was set directly,
// and passes them through Cp1252ToUtf8.
std::string ChartItemText(const TrcChartItem& Item) {
  const std::size_t N = std::min<std::size_t>(Item.Text[0], 17);
  return Cp1252ToUtf8(std::string_view(reinterpret_cast<const char*>(Item.Text.data() + 1), N));
}

// Zeroes Text before filling it, so every byte after the stored length is zero and the serialized
// form stays deterministic.
void SetChartItemText(TrcChartItem& Item, const std::string& Text, int MaxChars) {
  // Cut to whole code points first, so a multi-byte character is never split.
  std::size_t I = 0;
  for (int N = 0; N < MaxChars && I < Text.size(); ++N) NextCodePoint(Text, I);
  const std::string Bytes = Utf8ToCp1252(std::string_view(Text).substr(0, I));
  // MaxChars can allow more than the field holds, so the converted bytes are cut to 17 here, after
  // the code-point cut.
  const std::size_t Len = std::min<std::size_t>(Bytes.size(), 17);
  Item.Text.fill(0);
  Item.Text[0] = static_cast<uint8_t>(Len);
  std::memcpy(Item.Text.data() + 1, Bytes.data(), Len);
}

// ---- Appending ----------------------------------------------------------------------------

TrcChartItem TCustomRIrove::NewItem(TrcItem Kind, double x, double y, double x2,
                                    double y2) const {
  // Copies the chart's current drawing state (active layer, default class, data colour, pen, tag
  // and line width) into a new item. Callers set the Param fields or override attributes before
  // they pass the item to Append.
  TrcChartItem It;
  It.ItemKind = Kind;
  It.Layer = FActiveLayer;
  It.ItemClass = FClassDefault;
  It.x = x;
  It.y = y;
  It.x2 = x2;
  It.y2 = y2;
  It.Color = FDataColor;
  It.PenStyle = FPenStyle;
  It.Tag = FDataTag;
  It.LWid = FLineWidth;
  if (TakesFill(Kind)) It.FillColor = FFillColor;
  if (TakesTransp(Kind)) It.Transp = FTransparentItems;
  return It;
}

// The item goes into whatever store Target() returns. The Mode argument is kept only in annotation
// mode; otherwise every item is stored as cmAllWorld, so a pixel overload then stores its values
// as world coordinates.
void TCustomRIrove::Append(TrcChartItem Item, TCoordMode Mode) {
  TStore& S = Target();
  Item.CoordMode = FAnnoMode ? Mode : cmAllWorld;
  // Capacity is requested before push_back, passing FAllocSize. The count is widened to 64 bits so
  // that Count() + 1 cannot overflow.
  S.Reserve(int64_t{S.Count()} + 1, FAllocSize);
  S.Items.push_back(Item);
  // Per-kind counts are kept only for items added outside annotation mode.
  if (!FAnnoMode) ++S.KindCount[Item.ItemKind];
}

void TCustomRIrove::TwoPoint(TrcItem Kind, double x1, double y1, double x2, double y2,
                             TCoordMode Mode) {
  // This is the common path for items that need only a kind and two points with no Param fields.
  Append(NewItem(Kind, x1, y1, x2, y2), Mode);
}

// The overloads differ only in argument types: int32_t marks a pixel coordinate and double a world
// coordinate, and the mix of the two chooses the coordinate mode stored by Append.
void TCustomRIrove::MoveTo(double x, double y) { TwoPoint(tkMoveTo, x, y, 0, 0, cmAllWorld); }
void TCustomRIrove::MoveTo(int32_t x, int32_t y) { TwoPoint(tkMoveTo, x, y, 0, 0, cmAllScreen); }
void TCustomRIrove::MoveTo(int32_t x, double y) { TwoPoint(tkMoveTo, x, y, 0, 0, cmXScreenYWorld); }
void TCustomRIrove::MoveTo(double x, int32_t y) { TwoPoint(tkMoveTo, x, y, 0, 0, cmXWorldYScreen); }
// Follows the same type-to-mode mapping as MoveTo but appends tkLineto.
void TCustomRIrove::DrawTo(double x, double y) { TwoPoint(tkLineto, x, y, 0, 0, cmAllWorld); }
void TCustomRIrove::DrawTo(int32_t x, int32_t y) { TwoPoint(tkLineto, x, y, 0, 0, cmAllScreen); }
void TCustomRIrove::DrawTo(int32_t x, double y) { TwoPoint(tkLineto, x, y, 0, 0, cmXScreenYWorld); }
void TCustomRIrove::DrawTo(double x, int32_t y) { TwoPoint(tkLineto, x, y, 0, 0, cmXWorldYScreen); }

// The pixel offsets are stored in x and y; the mode is cmAllWorld whatever the values mean.
void TCustomRIrove::MoveToRelPix(int32_t dx, int32_t dy) {
  TwoPoint(tkMoveRelPix, dx, dy, 0, 0, cmAllWorld);
}
void TCustomRIrove::DrawToRelPix(int32_t dx, int32_t dy) {
  TwoPoint(tkLineRelPix, dx, dy, 0, 0, cmAllWorld);
}
// Stores the world start point in x and y and the pixel offset in x2 and y2.
void TCustomRIrove::DrawToRelPix(double x, double y, int32_t dx, int32_t dy) {
  TwoPoint(tkLineRelPixOrig, x, y, dx, dy, cmAllWorld);
}

// The mark number is stored in Param3.
void TCustomRIrove::MarkAt(double x, double y, uint8_t mk) {
  TrcChartItem It = NewItem(tkMarkAt, x, y, 0, 0);
  It.Param3 = mk;
  Append(It, cmAllWorld);
}
void TCustomRIrove::MarkAt(int32_t x, int32_t y, uint8_t mk) {
  TrcChartItem It = NewItem(tkMarkAt, x, y, 0, 0);
  It.Param3 = mk;
  Append(It, cmAllScreen);
}

// Stores the lower and upper distances in x2 and y2, the orientation in Param1 and the mark in
// Param3.
void TCustomRIrove::MarkErrorBar(double x, double y, double dlower, double dupper,
                                 TOrientation Dir, uint8_t mk) {
  TrcChartItem It = NewItem(tkMarkEBar, x, y, dlower, dupper);
  It.Param1 = Dir;
  It.Param3 = mk;
  Append(It, cmAllWorld);
}

void TCustomRIrove::Line(double x1, double y1, double x2, double y2) {
  TwoPoint(tkLine, x1, y1, x2, y2, cmAllWorld);
}
void TCustomRIrove::Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  TwoPoint(tkLine, x1, y1, x2, y2, cmAllScreen);
}
// Mixed form: the first point is in world units and the second in pixels.
void TCustomRIrove::Line(double x1, double y1, int32_t x2, int32_t y2) {
  TwoPoint(tkLine, x1, y1, x2, y2, cmWorldMainScreenSec);
}
// Mixed form: the first point is in pixels and the second in world units.
void TCustomRIrove::Line(int32_t x1, int32_t y1, double x2, double y2) {
  TwoPoint(tkLine, x1, y1, x2, y2, cmScreenMainWorldSec);
}

// The endpoints are in world units; the pixel shift dx, dy is stored in Param1 and Param2.
void TCustomRIrove::LineOffset(double x1, double y1, double x2, double y2, int32_t dx,
                               int32_t dy) {
  TrcChartItem It = NewItem(tkLineOffs, x1, y1, x2, y2);
  It.Param1 = dx;
  It.Param2 = dy;
  Append(It, cmAllWorld);
}

void TCustomRIrove::Rectangle(double x1, double y1, double x2, double y2) {
  TwoPoint(tkRect, x1, y1, x2, y2, cmAllWorld);
}
void TCustomRIrove::Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  TwoPoint(tkRect, x1, y1, x2, y2, cmAllScreen);
}
void TCustomRIrove::Rectangle(int32_t x1, int32_t y1, double x2, double y2) {
  TwoPoint(tkRect, x1, y1, x2, y2, cmScreenMainWorldSec);
}
void TCustomRIrove::Rectangle(double x1, double y1, int32_t x2, int32_t y2) {
  TwoPoint(tkRect, x1, y1, x2, y2, cmWorldMainScreenSec);
}

// The world centre is stored in x and y and the pixel sizes in Param1 and Param2; x2 and y2 stay
// zero.
void TCustomRIrove::RectangleRelPix(double centx, double centy, int32_t dx, int32_t dy) {
  TrcChartItem It = NewItem(tkRectRelPix, centx, centy, 0, 0);
  It.Param1 = dx;
  It.Param2 = dy;
  Append(It, cmAllWorld);
}

void TCustomRIrove::RectFrameItem(double x1, double y1, double x2, double y2,
                                  TFrameStyle FrameStyle, TColor ShadowColor,
                                  TColor HiLightColor, TCoordMode Mode) {
  // Shared by the four RectFrame overloads. LWid is forced to 1 below, replacing the chart's
  // FLineWidth.
  TrcChartItem It = NewItem(tkRectFrame, x1, y1, x2, y2);
  It.FrameStyle = FrameStyle;
  It.ShadowColor = ShadowColor;
  It.HiLightColor = HiLightColor;
  It.LWid = 1;
  Append(It, Mode);
}

void TCustomRIrove::RectFrame(double x1, double y1, double x2, double y2, TFrameStyle FrameStyle,
                              TColor ShadowColor, TColor HiLightColor) {
  RectFrameItem(x1, y1, x2, y2, FrameStyle, ShadowColor, HiLightColor, cmAllWorld);
}
void TCustomRIrove::RectFrame(int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                              TFrameStyle FrameStyle, TColor ShadowColor, TColor HiLightColor) {
  RectFrameItem(x1, y1, x2, y2, FrameStyle, ShadowColor, HiLightColor, cmAllScreen);
}
void TCustomRIrove::RectFrame(int32_t x1, int32_t y1, double x2, double y2,
                              TFrameStyle FrameStyle, TColor ShadowColor, TColor HiLightColor) {
  RectFrameItem(x1, y1, x2, y2, FrameStyle, ShadowColor, HiLightColor, cmScreenMainWorldSec);
}
void TCustomRIrove::RectFrame(double x1, double y1, int32_t x2, int32_t y2,
                              TFrameStyle FrameStyle, TColor ShadowColor, TColor HiLightColor) {
  RectFrameItem(x1, y1, x2, y2, FrameStyle, ShadowColor, HiLightColor, cmWorldMainScreenSec);
}

// Expands to six overloads per method. Their argument types choose the coordinate mode as in Line,
// plus the two per-axis mixes, and the head size is stored in Param1 by ArrowItem.
#define ZEF_ARROW_OVERLOADS(Method, Kind)                                                   \
  void TCustomRIrove::Method(double x1, double y1, double x2, double y2, int32_t HeadSize) { \
    ArrowItem(Kind, x1, y1, x2, y2, HeadSize, cmAllWorld);                                   \
  }                                                                                         \
  void TCustomRIrove::Method(int32_t x1, int32_t y1, int32_t x2, int32_t y2,                \
                             int32_t HeadSize) {                                            \
    ArrowItem(Kind, x1, y1, x2, y2, HeadSize, cmAllScreen);                                  \
  }                                                                                         \
  void TCustomRIrove::Method(int32_t x1, int32_t y1, double x2, double y2, int32_t HeadSize) { \
    ArrowItem(Kind, x1, y1, x2, y2, HeadSize, cmScreenMainWorldSec);                         \
  }                                                                                         \
  void TCustomRIrove::Method(double x1, double y1, int32_t x2, int32_t y2, int32_t HeadSize) { \
    ArrowItem(Kind, x1, y1, x2, y2, HeadSize, cmWorldMainScreenSec);                         \
  }                                                                                         \
  void TCustomRIrove::Method(int32_t x1, double y1, int32_t x2, double y2, int32_t HeadSize) { \
    ArrowItem(Kind, x1, y1, x2, y2, HeadSize, cmXScreenYWorld);                              \
  }                                                                                         \
  void TCustomRIrove::Method(double x1, int32_t y1, double x2, int32_t y2, int32_t HeadSize) { \
    ArrowItem(Kind, x1, y1, x2, y2, HeadSize, cmXWorldYScreen);                              \
  }

void TCustomRIrove::ArrowItem(TrcItem Kind, double x1, double y1, double x2, double y2,
                              int32_t HeadSize, TCoordMode Mode) {
  TrcChartItem It = NewItem(Kind, x1, y1, x2, y2);
  It.Param1 = HeadSize;
  Append(It, Mode);
}

// The macro is undefined right after its two uses, so the name does not reach any later code in
// this file.
ZEF_ARROW_OVERLOADS(Arrow, tkArrow)
ZEF_ARROW_OVERLOADS(DoubleArrow, tkDoubleArrow)
#undef ZEF_ARROW_OVERLOADS

void TCustomRIrove::Bar3D(double llx, double lly, double urx, double ury, int32_t Depth,
                          int32_t Angle) {
  // The angle is clamped to 0..180 before it is stored, so 200 becomes 180 and -5 becomes 0; Depth
  // is stored unchanged.
  TrcChartItem It = NewItem(tk3DBar, llx, lly, urx, ury);
  It.Param1 = std::clamp(Angle, 0, 180);
  It.Param2 = Depth;
  Append(It, cmAllWorld);
}

void TCustomRIrove::Ellipse(double cx, double cy, double HorizAxLeng, double VertAxLeng) {
  // Stores the centre in x and y and the two axis lengths in x2 and y2.
  TwoPoint(tkEllipse, cx, cy, HorizAxLeng, VertAxLeng, cmAllWorld);
}

void TCustomRIrove::Arc(double cx, double cy, double HorizAxLeng, double VertAxLeng,
                        double Angle1, double Angle2) {
  TrcChartItem It = NewItem(tkArc, cx, cy, HorizAxLeng, VertAxLeng);
  const auto Store = [](double A) {
    // NaN is taken as 0 so the stored parameter is always defined.
    const double C = std::isnan(A) ? 0.0 : std::clamp(A, -std::numbers::pi, std::numbers::pi);
    // Clamping to ±pi keeps the scaled value inside int32_t: pi × 1e8 rounds to 314159265, far
    // below 2147483647. An angle of 1.5 is stored as 150000000.
    return static_cast<int32_t>(Round(C * 1e8));
  };
  It.Param1 = Store(Angle1);
  It.Param2 = Store(Angle2);
  Append(It, cmAllWorld);
}

void TCustomRIrove::AppendText(double x, double y, int32_t Size, const std::string& Txt,
                               int32_t dx, int32_t dy, TAlignment Align, TCoordMode Mode) {
  const bool Offset = dx != 0 || dy != 0;
  // A non-zero offset selects tkTextOfs with the offset in x2 and y2; otherwise the kind is tkText
  // with zeros there.
  TrcChartItem It = NewItem(Offset ? tkTextOfs : tkText, x, y, Offset ? dx : 0, Offset ? dy : 0);
  It.Param1 = Size;
  It.Param2 = FTextBkStyle;
  It.Param3 = Align;
  // LWid is reused for text: 0 means only the inline text exists, and a positive value is a
  // 1-based index into LongTexts.
  It.LWid = 0;
  SetChartItemText(It, Txt);
  TStore& S = Target();
  // A text longer than 15 code points is also kept whole in LongTexts, with at most 50 per store;
  // beyond that only the truncated inline copy remains. The first long text gets LWid 1 and sits
  // in LongTexts[0].
  if (Utf8Length(Txt) > 15 && S.NumLongTexts < 50) {
    S.LongTexts[S.NumLongTexts] = Txt;
    It.LWid = ++S.NumLongTexts;
  }
  Append(It, Mode);
}

void TCustomRIrove::Text(double x, double y, int32_t size, const std::string& txt) {
  // The four plain Text overloads use the chart's FTextAlignment; only the offset form takes an
  // explicit alignment.
  AppendText(x, y, size, txt, 0, 0, FTextAlignment, cmAllWorld);
}
void TCustomRIrove::Text(int32_t x, int32_t y, int32_t size, const std::string& txt) {
  AppendText(x, y, size, txt, 0, 0, FTextAlignment, cmAllScreen);
}
void TCustomRIrove::Text(int32_t x, double y, int32_t size, const std::string& txt) {
  AppendText(x, y, size, txt, 0, 0, FTextAlignment, cmXScreenYWorld);
}
void TCustomRIrove::Text(double x, int32_t y, int32_t size, const std::string& txt) {
  AppendText(x, y, size, txt, 0, 0, FTextAlignment, cmXWorldYScreen);
}
void TCustomRIrove::Text(double x, double y, int32_t size, const std::string& txt, int32_t dx,
                         int32_t dy, TAlignment Alignment) {
  AppendText(x, y, size, txt, dx, dy, Alignment, cmAllWorld);
}

// A cursor item carries a single coordinate; the other one is stored as zero.
void TCustomRIrove::CursorVert(double x) { TwoPoint(tkCursorVert, x, 0, 0, 0, cmAllWorld); }
void TCustomRIrove::CursorVert(int32_t x) { TwoPoint(tkCursorVert, x, 0, 0, 0, cmAllScreen); }
void TCustomRIrove::CursorHoriz(double y) { TwoPoint(tkCursorHoriz, 0, y, 0, 0, cmAllWorld); }
void TCustomRIrove::CursorHoriz(int32_t y) { TwoPoint(tkCursorHoriz, 0, y, 0, 0, cmAllScreen); }

} // namespace zef

// Draws the glyph sheets of the on/off button and the dot-matrix font of the raster label.
//
// A sheet holds four glyphs in its quadrants: top left on, top right off (both enabled),
// bottom left on, bottom right off (both disabled). The disabled glyphs are washed-out grey
// copies of the enabled ones. Pixels of the key colour $EBBEEB are background: the button
// paints them in its background colour or leaves them see-through, so the key colour is the
// glyph's mask.
//
// The font sheet "RASTERFONT" holds the 224 characters 32..255 in 16 columns of 8 x 13
// pixel cells (code 32 top left, row by row). In a cell, rows 0..11 of columns 0..6 are the
// character's dots (black on white) and row 12 is black over the character's used columns,
// from its first to its last column.
#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "graphics/canvas.h"
#include "graphics/colors.h"
#include "graphics/fonts.h"
#include "rtl/strings.h"
#include "widgets_res.h"

using namespace zef;

namespace {

constexpr TColor kKey = 0xEBBEEB;
constexpr TColor kDark = 0x303030;
constexpr TColor kShadow = 0x808080;
constexpr TColor kFace = 0xD4D0C8;
constexpr TColor kLight = 0xFFFFFF;
constexpr TColor kGreenOn = 0x20D020;
constexpr TColor kRedOn = 0x2020E0;
constexpr TColor kYellow = 0x20E0FF;

// Draws one glyph with its top-left corner at (X, Y); On selects the picture.
using TGlyphPainter = std::function<void(TCanvas& C, int X, int Y, bool On)>;

void Solid(TCanvas& C, TColor Pen, TColor Brush) {
  C.Pen().SetColor(Pen);
  C.Brush().SetStyle(bsSolid);
  C.Brush().SetColor(Brush);
}

void Line(TCanvas& C, int X1, int Y1, int X2, int Y2) {
  C.MoveTo(X1, Y1);
  C.LineTo(X2, Y2);
}

// A filled arrow of size S x S at (X, Y) pointing in direction Dx, Dy (one of them 0).
void Arrow(TCanvas& C, int X, int Y, int S, int Dx, int Dy, TColor Color) {
  const int M = S / 2, Q = S / 4;
  // Pointing right in local coordinates, then turned.
  const std::array<TPoint, 7> Local = {{{1, M - Q / 2 - 1},
                                        {M, M - Q / 2 - 1},
                                        {M, 1},
                                        {S - 2, M},
                                        {M, S - 2},
                                        {M, M + Q / 2 + 1},
                                        {1, M + Q / 2 + 1}}};
  std::vector<TPoint> P;
  for (TPoint L : Local) {
    TPoint T = L;
    if (Dx < 0) T = {S - 1 - L.X, L.Y};
    if (Dy < 0) T = {L.Y, S - 1 - L.X};
    if (Dy > 0) T = {L.Y, L.X};
    P.push_back({X + T.X, Y + T.Y});
  }
  Solid(C, kDark, Color);
  C.Polygon(P);
}

// A raised 3-D block.
void Raised(TCanvas& C, int X1, int Y1, int X2, int Y2, TColor Face) {
  Solid(C, kDark, Face);
  C.Rectangle(X1, Y1, X2, Y2);
  C.Pen().SetColor(kLight);
  Line(C, X1 + 1, Y2 - 2, X1 + 1, Y1 + 1);
  C.LineTo(X2 - 1, Y1 + 1);
  C.Pen().SetColor(kShadow);
  Line(C, X1 + 1, Y2 - 2, X2 - 2, Y2 - 2);
  C.LineTo(X2 - 2, Y1);
}

// A sunken slot.
void Slot(TCanvas& C, int X1, int Y1, int X2, int Y2, TColor Inside) {
  Solid(C, kShadow, Inside);
  C.Rectangle(X1, Y1, X2, Y2);
  C.Pen().SetColor(kLight);
  Line(C, X1, Y2 - 1, X2 - 1, Y2 - 1);
  C.LineTo(X2 - 1, Y1 - 1);
}

// A round lamp with a small highlight.
void Lamp(TCanvas& C, int X1, int Y1, int X2, int Y2, TColor Color) {
  Solid(C, kDark, Color);
  C.Ellipse(X1, Y1, X2, Y2);
  const int D = std::max(2, (X2 - X1) / 5);
  Solid(C, Color == kDark ? kShadow : kLight, Color == kDark ? kShadow : kLight);
  C.Ellipse(X1 + D, Y1 + D, X1 + 2 * D, Y1 + 2 * D);
}

TColor Blend(TColor A, TColor B, int Percent) {
  auto Mix = [&](int Shift) {
    const int a = (A >> Shift) & 255, b = (B >> Shift) & 255;
    return static_cast<TColor>(a + (b - a) * Percent / 100) << Shift;
  };
  return Mix(0) | Mix(8) | Mix(16);
}

void CheckBox(TCanvas& C, int X, int Y, bool On) {
  Slot(C, X + 1, Y + 1, X + 15, Y + 15, kLight);
  C.Pen().SetColor(kDark);
  Line(C, X + 2, Y + 2, X + 14, Y + 2);
  Line(C, X + 2, Y + 2, X + 2, Y + 14);
  if (!On) return;
  C.Pen().SetColor(clBlack);
  C.Pen().SetWidth(2);
  Line(C, X + 4, Y + 8, X + 7, Y + 11);
  C.LineTo(X + 12, Y + 5);
  C.Pen().SetWidth(1);
}

void RadioBut(TCanvas& C, int X, int Y, bool On) {
  Solid(C, kShadow, kLight);
  C.Ellipse(X + 1, Y + 1, X + 13, Y + 13);
  if (!On) return;
  Solid(C, clBlack, clBlack);
  C.Ellipse(X + 5, Y + 5, X + 9, Y + 9);
}

// A slide switch of W x H: a slot along the long side and a ribbed knob at the "on" end (top
// or right) or the "off" end. Colour slides tint the slot green (on) or red (off).
void Slide(TCanvas& C, int X, int Y, int W, int H, bool On, bool Colored) {
  const bool Vertical = H > W;
  const TColor Inside = Colored ? (On ? kGreenOn : kRedOn) : kShadow;
  Slot(C, X + 2, Y + 2, X + W - 2, Y + H - 2, Inside);
  const int K = (Vertical ? H : W) * 2 / 5;
  if (Vertical) {
    const int KY = On ? Y + 3 : Y + H - 3 - K;
    Raised(C, X + 3, KY, X + W - 3, KY + K, kFace);
    C.Pen().SetColor(kShadow);
    for (int R = KY + 3; R < KY + K - 3; R += 2) Line(C, X + 6, R, X + W - 6, R);
  } else {
    const int KX = On ? X + W - 3 - K : X + 3;
    Raised(C, KX, Y + 3, KX + K, Y + H - 3, kFace);
    C.Pen().SetColor(kShadow);
    for (int Col = KX + 3; Col < KX + K - 3; Col += 2) Line(C, Col, Y + 6, Col, Y + H - 6);
  }
}

void LedRedGreen(TCanvas& C, int X, int Y, bool On) {
  Lamp(C, X + 1, Y + 1, X + 13, Y + 13, On ? kGreenOn : kRedOn);
}

void BeveledLed(TCanvas& C, int X, int Y, bool On) {
  Raised(C, X, Y, X + 17, Y + 17, kFace);
  const TColor Color = On ? 0x40FF80 : 0x205020;
  Solid(C, kDark, Color);
  C.Rectangle(X + 4, Y + 4, X + 13, Y + 13);
  if (On) {
    Solid(C, kLight, kLight);
    C.Rectangle(X + 6, Y + 6, X + 8, Y + 8);
  }
}

// A face: yellow or the state's colour, smiling when on and frowning when off.
void Smiley(TCanvas& C, int X, int Y, bool On, bool RedGreen) {
  const TColor Face = RedGreen ? (On ? kGreenOn : kRedOn) : kYellow;
  Solid(C, kDark, Face);
  C.Ellipse(X + 1, Y + 1, X + 17, Y + 17);
  Solid(C, clBlack, clBlack);
  C.Rectangle(X + 5, Y + 5, X + 7, Y + 8);
  C.Rectangle(X + 11, Y + 5, X + 13, Y + 8);
  C.Pen().SetColor(clBlack);
  if (On) {
    Line(C, X + 4, Y + 10, X + 6, Y + 13);
    C.LineTo(X + 12, Y + 13);
    C.LineTo(X + 14, Y + 9);
  } else {
    Line(C, X + 4, Y + 14, X + 6, Y + 11);
    C.LineTo(X + 12, Y + 11);
    C.LineTo(X + 14, Y + 15);
  }
}

void Bulb(TCanvas& C, int X, int Y, bool On) {
  const TColor Glass = On ? 0x60F0FF : 0xE8E8E8;
  if (On) {
    C.Pen().SetColor(0x00C0FF);
    Line(C, X + 19, Y + 0, X + 19, Y + 4);
    Line(C, X + 2, Y + 16, X + 6, Y + 16);
    Line(C, X + 32, Y + 16, X + 37, Y + 16);
    Line(C, X + 6, Y + 4, X + 9, Y + 7);
    Line(C, X + 32, Y + 4, X + 29, Y + 7);
  }
  Solid(C, kShadow, Glass);
  C.Ellipse(X + 7, Y + 5, X + 32, Y + 30);
  C.Rectangle(X + 13, Y + 26, X + 26, Y + 35);
  C.Pen().SetColor(Glass);
  Line(C, X + 14, Y + 26, X + 25, Y + 26);
  Line(C, X + 14, Y + 27, X + 25, Y + 27);
  // Filament.
  C.Pen().SetColor(On ? 0x0080FF : kShadow);
  Line(C, X + 16, Y + 34, X + 16, Y + 20);
  C.LineTo(X + 19, Y + 16);
  C.LineTo(X + 22, Y + 20);
  C.LineTo(X + 22, Y + 35);
  // Screw base.
  Solid(C, kDark, 0xA0A0A0);
  C.Rectangle(X + 13, Y + 35, X + 26, Y + 45);
  C.Pen().SetColor(kDark);
  for (int R = Y + 37; R < Y + 45; R += 3) Line(C, X + 13, R, X + 26, R);
  Solid(C, kDark, kDark);
  C.Rectangle(X + 16, Y + 45, X + 23, Y + 48);
}

// A push button with a lamp window in its middle.
void ButLamp(TCanvas& C, int X, int Y, bool On) {
  Raised(C, X + 1, Y + 1, X + 48, Y + 23, kFace);
  const TColor Window = On ? 0x00A0FF : 0x204060;
  Solid(C, kDark, Window);
  C.Rectangle(X + 8, Y + 7, X + 41, Y + 17);
  if (On) {
    C.Pen().SetColor(0x80E0FF);
    Line(C, X + 10, Y + 9, X + 39, Y + 9);
  }
}

// A rocker switch: the pressed half (left for Left, right otherwise, when on) sits low and
// dark, the other half stands up bright; "I" marks the left half and "O" the right one.
void Rocker(TCanvas& C, int X, int Y, bool On, bool Left) {
  Solid(C, kDark, kDark);
  C.Rectangle(X, Y, X + 48, Y + 16);
  const bool LeftDown = On == Left;
  const TColor Up = On ? kGreenOn : 0xB0B0B0, Down = Blend(Up, clBlack, 45);
  Raised(C, X + 2, Y + 2, X + 24, Y + 14, LeftDown ? Down : Up);
  Raised(C, X + 24, Y + 2, X + 46, Y + 14, LeftDown ? Up : Down);
  C.Pen().SetColor(clBlack);
  Line(C, X + 13, Y + 5, X + 13, Y + 11);
  Solid(C, clBlack, LeftDown ? Up : Down);
  C.Brush().SetStyle(bsClear);
  C.Ellipse(X + 32, Y + 5, X + 38, Y + 11);
}

// The pedestrian light: a dark housing with a red lamp (standing figure) above a green lamp
// (walking figure); on lights the green lamp, off the red one.
void TrafficLight(TCanvas& C, int X, int Y, bool On) {
  Solid(C, clBlack, 0x404040);
  C.RoundRect(X + 7, Y, X + 24, Y + 31, 6, 6);
  Lamp(C, X + 9, Y + 1, X + 22, Y + 14, On ? 0x000040 : kRedOn);
  Lamp(C, X + 9, Y + 17, X + 22, Y + 30, On ? kGreenOn : 0x003000);
  C.Pen().SetColor(clBlack);
  // Standing: head, body, legs together.
  Solid(C, clBlack, clBlack);
  C.Rectangle(X + 15, Y + 3, X + 17, Y + 5);
  Line(C, X + 15, Y + 5, X + 15, Y + 12);
  Line(C, X + 16, Y + 5, X + 16, Y + 12);
  // Walking: head, body, legs apart.
  C.Rectangle(X + 15, Y + 19, X + 17, Y + 21);
  Line(C, X + 15, Y + 21, X + 15, Y + 25);
  Line(C, X + 15, Y + 25, X + 12, Y + 28);
  Line(C, X + 16, Y + 25, X + 19, Y + 28);
  Line(C, X + 15, Y + 22, X + 18, Y + 24);
}

void PowerSymbol(TCanvas& C, int X, int Y, bool On) {
  Solid(C, kDark, On ? kGreenOn : 0x909090);
  C.Ellipse(X + 1, Y + 1, X + 23, Y + 23);
  C.Pen().SetColor(kLight);
  C.Pen().SetWidth(2);
  C.Arc(X + 6, Y + 6, X + 18, Y + 18, X + 9, Y + 6, X + 15, Y + 6);
  Line(C, X + 12, Y + 4, X + 12, Y + 12);
  C.Pen().SetWidth(1);
}

// A toggle switch: a nut seen from the front and a lever thrown up (on) or down (off).
void Toggle(TCanvas& C, int X, int Y, bool On) {
  Solid(C, kDark, 0xB0B0B0);
  C.Ellipse(X + 4, Y + 4, X + 20, Y + 20);
  Solid(C, kDark, 0x707070);
  C.Ellipse(X + 8, Y + 8, X + 16, Y + 16);
  Solid(C, kDark, 0xE0E0E0);
  if (On)
    C.Polygon(
        std::vector<TPoint>{{X + 10, Y + 12}, {X + 14, Y + 12}, {X + 15, Y + 1}, {X + 9, Y + 1}});
  else
    C.Polygon(
        std::vector<TPoint>{{X + 10, Y + 12}, {X + 14, Y + 12}, {X + 15, Y + 22}, {X + 9, Y + 22}});
}

void Padlock(TCanvas& C, int X, int Y, bool On) {
  C.Pen().SetColor(kDark);
  C.Pen().SetWidth(2);
  C.Brush().SetStyle(bsClear);
  if (On)
    C.Arc(X + 6, Y + 2, X + 18, Y + 16, X + 18, Y + 9, X + 6, Y + 9);
  else
    C.Arc(X + 11, Y + 0, X + 23, Y + 14, X + 23, Y + 7, X + 11, Y + 7);
  if (On) {
    Line(C, X + 7, Y + 9, X + 7, Y + 11);
  }
  Line(C, X + 17, Y + 9, X + 17, Y + 11);
  C.Pen().SetWidth(1);
  Solid(C, kDark, On ? 0x00B0E0 : 0xA0A0A0);
  C.Rectangle(X + 4, Y + 11, X + 20, Y + 23);
  Solid(C, clBlack, clBlack);
  C.Rectangle(X + 11, Y + 14, X + 13, Y + 19);
}

void Star(TCanvas& C, int X, int Y, bool On) {
  const std::vector<TPoint> P = {
      {X + 12, Y + 1},  {X + 15, Y + 9}, {X + 23, Y + 9}, {X + 17, Y + 14}, {X + 19, Y + 22},
      {X + 12, Y + 17}, {X + 5, Y + 22}, {X + 7, Y + 14}, {X + 1, Y + 9},   {X + 9, Y + 9}};
  Solid(C, kDark, On ? kYellow : kLight);
  C.Polygon(P);
}

// A square push button, raised when off and pressed in with a lit centre when on.
void PushButton(TCanvas& C, int X, int Y, bool On) {
  if (On) {
    Slot(C, X + 2, Y + 2, X + 22, Y + 22, 0xA8A8A8);
    Solid(C, kDark, kGreenOn);
    C.Ellipse(X + 8, Y + 8, X + 16, Y + 16);
  } else {
    Raised(C, X + 2, Y + 2, X + 22, Y + 22, kFace);
    Solid(C, kDark, 0x306030);
    C.Ellipse(X + 8, Y + 8, X + 16, Y + 16);
  }
}

// Turns an enabled glyph grey and pale; the key colour stays.
TColor Disabled(TColor C) {
  if (C == kKey) return kKey;
  const int Grey = ((C & 255) + ((C >> 8) & 255) + ((C >> 16) & 255)) / 3;
  const TColor G = static_cast<TColor>(96 + Grey * 5 / 8);
  return G | G << 8 | G << 16;
}

void AddSheet(TResourceWriter& W, const std::string& Name, int GW, int GH, const TGlyphPainter& P) {
  TBitmap Sheet;
  Sheet.SetSize(2 * GW, 2 * GH);
  for (bool On : {true, false}) {
    // Each glyph is drawn on a bitmap of its own size, which cuts it to its quadrant.
    TBitmap G;
    G.SetSize(GW, GH);
    TCanvas& C = G.Canvas();
    Solid(C, kKey, kKey);
    C.FillRect({0, 0, GW, GH});
    P(C, 0, 0, On);
    const int X0 = On ? 0 : GW;
    for (int Y = 0; Y < GH; ++Y)
      for (int X = 0; X < GW; ++X) {
        const TColor Pixel = C.Pixels(X, Y);
        Sheet.Canvas().SetPixels(X0 + X, Y, Pixel);
        Sheet.Canvas().SetPixels(X0 + X, GH + Y, Disabled(Pixel));
      }
  }
  W.AddBitmap(Name, Sheet);
}

// ---- Dot-matrix font ----------------------------------------------------------------------

constexpr int kCellW = 8, kCellH = 13, kFontCols = 16, kDotCols = 7, kDotRows = 12;

using TDotGlyph = std::array<const char*, kDotRows>;

// Hand-made glyphs: "A" with its serifs, and "W" and "Æ", which are too wide elsewhere.
const TDotGlyph kGlyphA = {"       ", "   #   ", "   #   ", "  # #  ", "  # #  ", " #   # ",
                           " ##### ", " #   # ", " #   # ", "### ###", "       ", "       "};
const TDotGlyph kGlyphW = {"       ", "       ", "#     #", "#     #", "#     #", "#  #  #",
                           "#  #  #", "# # # #", "##   ##", "#     #", "       ", "       "};
const TDotGlyph kGlyphAE = {"       ", "       ", "  #####", " # #   ", "#  #   ", "#  ####",
                            "#####  ", "#  #   ", "#  #   ", "#  ####", "       ", "       "};

using TDotRows = std::array<uint32_t, kDotRows>;

TDotRows FromPattern(const TDotGlyph& G) {
  TDotRows R{};
  for (int Row = 0; Row < kDotRows; ++Row)
    for (int Col = 0; Col < kDotCols; ++Col)
      if (G[Row][Col] == '#') R[Row] |= 1u << Col;
  return R;
}

// The character as the built-in bitmap font draws it at its design size (rows 1..12 of its
// 14-row cell, so that the baseline falls on dot row 9), centred in the seven dot columns.
// Accents above capitals (cell row 0) are folded into the top dot row.
TDotRows Sampled(char32_t Code) {
  TBitmap B;
  B.SetSize(16, 14);
  TCanvas& C = B.Canvas();
  Solid(C, kLight, kLight);
  C.FillRect({0, 0, 16, 14});
  C.Font().SetName(std::string(kBuiltinFontName));
  C.Font().SetHeight(-11);
  C.Font().SetColor(clBlack);
  C.Brush().SetStyle(bsClear);
  C.TextOut(0, 0, Utf8Encode(Code));
  std::array<uint32_t, 14> Cell{};
  for (int Y = 0; Y < 14; ++Y)
    for (int X = 0; X < 16; ++X)
      if ((C.Pixels(X, Y) & 0xFFFFFF) != 0xFFFFFF) Cell[Y] |= 1u << X;
  uint32_t Used = 0;
  for (uint32_t R : Cell) Used |= R;
  TDotRows R{};
  if (!Used) return R;
  int First = 0, Last = 15;
  while (!(Used >> First & 1)) ++First;
  while (!(Used >> Last & 1)) --Last;
  const int Shift = First - (kDotCols - std::min(kDotCols, Last - First + 1)) / 2;
  for (int Row = 0; Row < kDotRows; ++Row) {
    const uint32_t Src = Cell[Row + 1] | (Row == 0 ? Cell[0] : 0);
    R[Row] = (Shift >= 0 ? Src >> Shift : Src << -Shift) & ((1u << kDotCols) - 1);
  }
  return R;
}

void AddFont(TResourceWriter& W) {
  SetFontEngine(BuiltinFontEngine());
  TBitmap B;
  B.SetSize(kFontCols * kCellW, (224 / kFontCols) * kCellH);
  TCanvas& C = B.Canvas();
  Solid(C, kLight, kLight);
  C.FillRect({0, 0, B.Width(), B.Height()});
  for (int Code = 32; Code < 256; ++Code) {
    TDotRows Rows{};
    if (Code == 'A')
      Rows = FromPattern(kGlyphA);
    else if (Code == 'W')
      Rows = FromPattern(kGlyphW);
    else if (Code == 0xC6)
      Rows = FromPattern(kGlyphAE);
    else if (Code < 0x7F || Code >= 0xA0)
      Rows = Sampled(static_cast<char32_t>(Code));
    uint32_t Used = 0;
    for (uint32_t R : Rows) Used |= R;
    // Blank characters (the space and the unprintable codes) take all seven columns.
    int First = 0, Last = kDotCols - 1;
    if (Used) {
      while (!(Used >> First & 1)) ++First;
      while (!(Used >> Last & 1)) --Last;
    }
    const int CX = (Code - 32) % kFontCols * kCellW, CY = (Code - 32) / kFontCols * kCellH;
    for (int Row = 0; Row < kDotRows; ++Row)
      for (int Col = 0; Col < kDotCols; ++Col)
        if (Rows[Row] >> Col & 1) C.SetPixels(CX + Col, CY + Row, clBlack);
    for (int Col = First; Col <= Last; ++Col) C.SetPixels(CX + Col, CY + kDotRows, clBlack);
  }
  W.AddBitmap("RASTERFONT", B);
}

} // namespace

void DrawSwitchResources(TResourceWriter& W) {
  AddSheet(W, "CHECKBOX", 16, 16, CheckBox);
  AddSheet(W, "RADIOBUT", 14, 14, RadioBut);
  AddSheet(W, "SLIDETOPBOT", 18, 30,
           [](TCanvas& C, int X, int Y, bool On) { Slide(C, X, Y, 18, 30, On, false); });
  AddSheet(W, "SLIDELFTRGT", 30, 18,
           [](TCanvas& C, int X, int Y, bool On) { Slide(C, X, Y, 30, 18, On, false); });
  AddSheet(W, "COLSLIDETB", 18, 30,
           [](TCanvas& C, int X, int Y, bool On) { Slide(C, X, Y, 18, 30, On, true); });
  AddSheet(W, "COLSLIDELR", 30, 18,
           [](TCanvas& C, int X, int Y, bool On) { Slide(C, X, Y, 30, 18, On, true); });
  AddSheet(W, "LEDREDGREEN", 14, 14, LedRedGreen);
  // Arrows: up when on, right (ARROWTR), down (ARROWUD) or left (ARROWLR) when off.
  AddSheet(W, "ARROWTR", 25, 25, [](TCanvas& C, int X, int Y, bool On) {
    Arrow(C, X, Y, 25, On ? 0 : 1, On ? -1 : 0, On ? kGreenOn : kRedOn);
  });
  AddSheet(W, "ARROWUD", 25, 25, [](TCanvas& C, int X, int Y, bool On) {
    Arrow(C, X, Y, 25, 0, On ? -1 : 1, On ? kGreenOn : kRedOn);
  });
  AddSheet(W, "ARROWLR", 25, 25, [](TCanvas& C, int X, int Y, bool On) {
    Arrow(C, X, Y, 25, On ? 1 : -1, 0, On ? kGreenOn : kRedOn);
  });
  AddSheet(W, "TRAFFICLGT", 31, 31, TrafficLight);
  AddSheet(W, "BEVELEDLED", 17, 17, BeveledLed);
  AddSheet(W, "SMILEYS", 18, 18,
           [](TCanvas& C, int X, int Y, bool On) { Smiley(C, X, Y, On, false); });
  AddSheet(W, "SMILEYRG", 18, 18,
           [](TCanvas& C, int X, int Y, bool On) { Smiley(C, X, Y, On, true); });
  AddSheet(W, "BULB", 39, 49, Bulb);
  AddSheet(W, "BUTLAMP", 49, 24, ButLamp);
  AddSheet(W, "HDLEFT", 48, 16,
           [](TCanvas& C, int X, int Y, bool On) { Rocker(C, X, Y, On, true); });
  AddSheet(W, "HDRIGHT", 48, 16,
           [](TCanvas& C, int X, int Y, bool On) { Rocker(C, X, Y, On, false); });
  AddSheet(W, "USER1", 24, 24, PowerSymbol);
  AddSheet(W, "USER2", 24, 24, Toggle);
  AddSheet(W, "USER3", 24, 24, Padlock);
  AddSheet(W, "USER4", 24, 24, Star);
  AddSheet(W, "USER5", 24, 24, PushButton);
  AddFont(W);
}

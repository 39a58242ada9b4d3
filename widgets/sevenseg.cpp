// TSevenSeg: the caption's cells, the glyph cache composed from the segment bitmaps, and
// painting.
#include <algorithm>
#include <array>
#include <span>

#include "ZEF_sevenseg.h"
#include "paint_internal.h"
#include "graphics/canvas.h"
#include "graphics/resources.h"

namespace zef {

namespace {

// Each glyph is composed at this size from the segment bitmaps and then shrunk to the cell.
constexpr int32_t kMasterW = 312, kMasterH = 432;
// The composition's key: pure white is "no segment here".
constexpr uint32_t kWhite = 0xFFFFFF;
// Used as the lit colour when the text colour is pure white, which would otherwise read as no
// segment.
constexpr TColor kWhiteSubstitute = 16711422;

// The segment bitmaps, by the names the library's resources give them.
enum TSegImage : uint8_t { siHorz, siVert, siDot, siPlus, siColon, siDeg, siCount };
// Indexed by TSegImage.
constexpr std::array<const char*, siCount> kImageNames = {"SEGHORZ", "SEGVERT",  "SEGDOT",
                                                          "SEGPLUS", "SEGCOLON", "SEGDEG"};

// Where an image's top-left corner goes on the master canvas.
struct TPlacement {
  TSegImage Image;
  int32_t X, Y;
};
// Segments 1..7 and the whole-image glyphs on the master canvas.
constexpr std::array<TPlacement, 8> kSegments = {{{siHorz, 0, 0},
                                                  {siHorz, 94, 0},
                                                  {siVert, 37, 23},
                                                  {siVert, 244, 23},
                                                  {siHorz, 57, 197},
                                                  {siVert, 0, 220},
                                                  {siVert, 207, 220},
                                                  {siHorz, 20, 394}}};
constexpr TPlacement kDot = {siDot, 269, 394};
constexpr TPlacement kPlus = {siPlus, 57, 120};
constexpr TPlacement kColon = {siColon, 122, 121};
constexpr TPlacement kDegree = {siDeg, 150, 0};

// Lit segments of the glyphs "0".."9", "-" as bits 1..7; the others are whole images.
constexpr std::array<uint8_t, 11> kDigitSegments = {
    0b11101110, // 0: 1 2 3 5 6 7
    0b01001000, // 1: 3 6
    0b10111010, // 2: 1 3 4 5 7
    0b11011010, // 3: 1 3 4 6 7
    0b01011100, // 4: 2 3 4 6
    0b11010110, // 5: 1 2 4 6 7
    0b11110110, // 6: 1 2 4 5 6 7
    0b01001010, // 7: 1 3 6
    0b11111110, // 8: 1..7
    0b11011110, // 9: 1 2 3 4 6 7
    0b00010000, // -: 4
};
// "A".."F"
constexpr std::array<uint8_t, 6> kLetterSegments = {
    0b01111110, // A: 1 2 3 4 5 6
    0b11110100, // B: 2 4 5 6 7
    0b10100110, // C: 1 2 5 7
    0b11111000, // D: 3 4 5 6 7
    0b10110110, // E: 1 2 4 5 7
    0b00110110, // F: 1 2 4 5
};

// The glyph index of a code point, or -1.
int32_t GlyphOf(char32_t C) {
  // Glyph indices: digits 0..9, '-' 10, '+' 11, ':' 12, degree sign 13, 'A'..'F' 14..19,
  // kSevenSegDot for '.'. Example: 'c' is raised to 'C' and gives 16.
  if (C >= '0' && C <= '9') return int32_t(C - '0');
  if (C >= 'a' && C <= 'f') C -= 'a' - 'A';
  if (C >= 'A' && C <= 'F') return 14 + int32_t(C - 'A');
  switch (C) {
    case '-': return 10;
    case '+': return 11;
    case ':': return 12;
    case U'\u00B0': return 13;
    case '.': return kSevenSegDot;
    default: return -1;
  }
}

// The code points of a UTF-8 text; a malformed byte stands for itself.
std::vector<char32_t> CodePoints(const std::string& S) {
  std::vector<char32_t> Out;
  for (size_t I = 0; I < S.size();) {
    const auto B = static_cast<unsigned char>(S[I]);
    // The lead byte gives the length: below 0x80 one byte, 110xxxxx two, 1110xxxx three, 11110xxx
    // four, anything else one. Its payload is kept by 0x7F >> N and each continuation adds six
    // bits. Example: C2 B0 gives 0x02, then (0x02 << 6) | 0x30 = 0xB0, the degree sign.
    const int32_t N = B < 0x80         ? 1
                      : (B >> 5) == 6  ? 2
                      : (B >> 4) == 14 ? 3
                      : (B >> 3) == 30 ? 4
                                       : 1;
    char32_t C = N == 1 ? B : B & (0x7F >> N);
    // A sequence cut off by the end, or with a byte lacking the 10xxxxxx pattern, yields the lead
    // byte itself and moves on one byte.
    bool Ok = I + N <= S.size();
    for (int32_t K = 1; Ok && K < N; ++K) {
      const auto T = static_cast<unsigned char>(S[I + K]);
      Ok = (T & 0xC0) == 0x80;
      C = (C << 6) | (T & 0x3F);
    }
    Out.push_back(Ok ? C : B);
    I += Ok ? N : 1;
  }
  return Out;
}

// Both full stop and comma light the decimal point.
bool IsPoint(char32_t C) { return C == '.' || C == ','; }

// A copy of the segment bitmap whose every lit (not white) pixel has the colour Lit.
void Recolour(const TBitmap& Source, TBitmap& Dest, uint32_t Lit) {
  Dest.SetSize(Source.Width(), Source.Height());
  const size_t N = size_t(Source.Width()) * size_t(Source.Height());
  const uint32_t* S = Source.Bits();
  uint32_t* D = Dest.Bits();
  // Only the low 24 bits are tested, so the result holds pure white or Lit and nothing else.
  for (size_t I = 0; I < N; ++I) D[I] = (S[I] & 0xFFFFFF) == kWhite ? kWhite : Lit;
}

// Combines Image into the master canvas at P by AND, which keeps both images' lit pixels.
void AndInto(TBitmap& Master, const TBitmap& Image, const TPlacement& P) {
  // Clipped to the master's edge. White has every colour bit set, so ANDing leaves the other
  // image's pixel, and two lit pixels give Lit again since both share it.
  const int32_t W = std::min(Image.Width(), kMasterW - P.X);
  const int32_t H = std::min(Image.Height(), kMasterH - P.Y);
  for (int32_t Y = 0; Y < H; ++Y) {
    uint32_t* D = Master.ScanLine(P.Y + Y) + P.X;
    const uint32_t* S = Image.ScanLine(Y);
    for (int32_t X = 0; X < W; ++X) D[X] &= S[X];
  }
}

} // namespace

// One cell per digit: a point after a glyph joins its cell, a point with nothing before it fills a
// cell alone, and text past the last cell is dropped. Example: ".5," with three digits gives a
// dot-only cell, then 5 with a dot; the third cell is left as constructed.
std::vector<TSevenSegCell> SevenSegCells(const std::string& Caption, int32_t NumDigits) {
  std::vector<TSevenSegCell> Cells(size_t(std::max(NumDigits, 0)));
  const std::vector<char32_t> Text = CodePoints(Caption);
  size_t I = 0;
  for (TSevenSegCell& Cell : Cells) {
    if (I >= Text.size()) break;
    const char32_t C = Text[I++];
    if (IsPoint(C)) {
      Cell.Dot = true;
      continue;
    }
    // An unknown character gives -1 and draws nothing, but still takes its cell.
    Cell.Glyph = GlyphOf(C);
    if (I < Text.size() && IsPoint(Text[I])) {
      Cell.Dot = true;
      ++I;
    }
  }
  return Cells;
}

TSevenSeg::TSevenSeg(TComponent* AOwner) : TGraphicControl(AOwner) {
  TGraphicControl::SetBounds(0, 0, 216, 76);
}

TSevenSeg::~TSevenSeg() = default;

// ---- Settings -----------------------------------------------------------------------------

void TSevenSeg::CacheChanged() {
  // The glyph bitmaps depend on the cell size and the colours; the caption is laid out at paint
  // time, so SetCaption only repaints.
  FCacheValid = false;
  Invalidate();
}

void TSevenSeg::SetCaption(const std::string& Value) {
  if (Value == FCaption) return;
  FCaption = Value;
  Invalidate();
}

void TSevenSeg::SetNumDigits(int32_t Value) {
  // Values outside 1..32 are ignored.
  if (Value < 1 || Value > 32 || Value == FNumDigits) return;
  FNumDigits = Value;
  CacheChanged();
}

void TSevenSeg::SetColorText(TColor Value) {
  if (Value == FColorText) return;
  FColorText = Value;
  CacheChanged();
}

void TSevenSeg::SetColorBackGnd(TColor Value) {
  if (Value == FColorBackGnd) return;
  FColorBackGnd = Value;
  CacheChanged();
}

void TSevenSeg::SetMargin(int32_t Value) {
  // The margin is capped so the cells keep some height. Example: height 76 allows at most 37,
  // leaving cells 2 high.
  Value = std::max(0, std::min(Value, Height() / 2 - 1));
  if (Value == FMargin) return;
  FMargin = Value;
  CacheChanged();
}

void TSevenSeg::SetInterDigDist(int32_t Value) {
  Value = std::clamp(Value, 0, 255);
  if (Value == FInterDigDist) return;
  FInterDigDist = Value;
  CacheChanged();
}

void TSevenSeg::SetFrameStyle(TFrameStyle Value) {
  if (Value == FFrameStyle) return;
  FFrameStyle = Value;
  // The frame is drawn outside the cache, so a repaint is enough.
  Invalidate();
}

void TSevenSeg::SetColorScheme(TColorScheme Value) {
  if (Value == FColorScheme) return;
  FColorScheme = Value;
  Invalidate();
}

void TSevenSeg::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) {
  const bool Resized = AWidth != Width() || AHeight != Height();
  TGraphicControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  // A move alone keeps the cache; a new size changes the cell size.
  if (Resized) FCacheValid = false;
}

int32_t TSevenSeg::CellWidth() const {
  // Example: width 216, margin 2, four digits 4 apart: (216 - 4) / 4 - 4 = 49.
  return (Width() - 2 * FMargin) / FNumDigits - FInterDigDist;
}

int32_t TSevenSeg::CellHeight() const { return Height() - 2 * FMargin; }

// ---- The glyph cache ----------------------------------------------------------------------

void TSevenSeg::BuildCache(double Ratio) {
  // Builds two bitmaps per glyph: row 0 the glyph alone, row 1 with the decimal point added.
  const int32_t W = CellWidth(), H = CellHeight();
  FCacheRatio = Ratio;
  const TColor TextRGB = ColorToRGB(FColorText) & 0xFFFFFF;
  const uint32_t Lit = TextRGB == kWhite ? kWhiteSubstitute : TextRGB;
  const uint32_t Back = ColorToRGB(FColorBackGnd) & 0xFFFFFF;
  std::array<TBitmap, siCount> Images;
  for (int32_t K = 0; K < siCount; ++K) {
    TBitmap Source;
    // An image whose resource fails to load stays empty and is left out by Put.
    if (LoadResourceBitmap(kImageNames[K], Source)) Recolour(Source, Images[K], Lit);
  }
  TBitmap Master(kMasterW, kMasterH);
  const auto Put = [&](const TPlacement& P) {
    if (!Images[P.Image].Empty()) AndInto(Master, Images[P.Image], P);
  };
  for (int32_t G = 0; G < kSevenSegGlyphCount; ++G)
    for (int32_t Row = 0; Row < 2; ++Row) {
      // Each composition starts from an all-white master.
      std::fill(Master.Bits(), Master.Bits() + size_t(kMasterW) * kMasterH, kWhite);
      if (G <= 10) {
        // Bit S of the mask stands for segment S.
        for (int32_t S = 1; S <= 7; ++S)
          if (kDigitSegments[G] & (1 << S)) Put(kSegments[S]);
      } else if (G >= 14 && G < kSevenSegDot) {
        for (int32_t S = 1; S <= 7; ++S)
          if (kLetterSegments[G - 14] & (1 << S)) Put(kSegments[S]);
      } else if (G == 11) {
        Put(kPlus);
      } else if (G == 12) {
        Put(kColon);
      } else if (G == 13) {
        Put(kDegree);
      }
      // The dot glyph itself is the dot alone.
      if (Row == 1 || G == kSevenSegDot) Put(kDot);
      // Everything the segments left white is background, enclosed areas included.
      for (uint32_t& Px : std::span(Master.Bits(), size_t(kMasterW) * kMasterH))
        if (Px == kWhite) Px = Back;
      TBitmap& Glyph = FGlyphs[Row][G];
      // The glyph has the picture's pixel ratio: the master is shrunk straight to its pixels.
      Glyph.SetLogicalSize(W, H, Ratio);
      Glyph.Canvas().SetStretchMode(smAreaAverage);
      Glyph.Canvas().StretchDraw({0, 0, W, H}, Master);
    }
  FCacheValid = true;
}

// ---- Painting -----------------------------------------------------------------------------

void TSevenSeg::DrawTo(TBitmap& Bmp) {
  TCanvas* Picture = BeginPicture(Bmp, Width(), Height(), FColorBackGnd);
  // Nothing is drawn when BeginPicture gives no canvas.
  if (Picture == nullptr) return;
  TCanvas& Cv = *Picture;
  const int32_t CW = CellWidth(), CH = CellHeight();
  // Cells with no width or height are skipped, but the frame is still drawn.
  if (CW > 0 && CH > 0) {
    // The cache is rebuilt when a setting changed or the bitmap's pixel ratio differs from the one
    // it was built for.
    if (!FCacheValid || FCacheRatio != Bmp.PixelRatio()) BuildCache(Bmp.PixelRatio());
    const std::vector<TSevenSegCell> Cells = SevenSegCells(FCaption, FNumDigits);
    for (size_t J = 0; J < Cells.size(); ++J) {
      const TSevenSegCell& C = Cells[J];
      // A glyph cell draws its glyph, a dot-only cell the dot glyph; other cells stay background.
      const int32_t Glyph = C.Glyph >= 0 ? C.Glyph : C.Dot ? kSevenSegDot : -1;
      if (Glyph < 0) continue;
      const int32_t Row = C.Dot && C.Glyph >= 0 ? 1 : 0;
      // Example: margin 2, cells 49 wide and 4 apart put cell 3 at 2 + 53 * 3 = 161.
      Cv.Draw(FMargin + (CW + FInterDigDist) * int32_t(J), FMargin, FGlyphs[Row][Glyph]);
    }
  }
  // The frame goes last, over the glyphs.
  DrawSchemeFrame(Cv, FFrameStyle, FColorScheme, 0, 0, Width() - 1, Height() - 1);
}

void TSevenSeg::Paint() {
  // The control is drawn into FBmp at the canvas's pixel ratio and copied over in one step.
  UsePixelRatio(FBmp, Canvas().PixelRatio());
  DrawTo(FBmp);
  Canvas().Draw(0, 0, FBmp);
}

} // namespace zef

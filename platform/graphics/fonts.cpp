/*
 * Measures and draws UTF-8 text through one process-wide font engine, and caches faces, glyph
 * images, advances and shaped line layouts. Each public entry point takes one recursive lock and
 * asks the current engine for a face matching the font's name, clamped height and bold/italic
 * style. It then uses the face's shaped layout when the face shapes, or else sums per-character
 * advances. Glyph images are cached per face under a packed character, angle and phase key:
 * quarter turns come from the upright image, and other angles are rendered at a quarter-pixel
 * phase. DrawText rotates each glyph's pen position, blends coverage through a clipped painter,
 * and fills the background and decoration rectangles in the rotated cell.
 */
#include "graphics/fonts.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <numbers>

#include "graphics/textlayout.h"
#include "rtl/strings.h"

namespace zef {

namespace {

// One lock serialises the current-engine slot, the engines and their faces: engines and
// faces cache freely and need no locks of their own.
std::recursive_mutex& TextLock() {
  // A function-local static, built on first use; it is recursive because locked entry points such
  // as GetTextMetrics call CurrentFontEngine, which locks again.
  static std::recursive_mutex M;
  return M;
}

// C0 controls plus DEL and the C1 range 0x7F..0x9F; callers give these neither a glyph nor an
// advance.
bool IsControl(char32_t C) { return C < 0x20 || (C >= 0x7F && C < 0xA0); }

// Angles are tenths of a degree and % keeps the sign of Angle, so negatives are shifted up: -900
// gives 2700, and 3600 gives 0.
int32_t NormalAngle(int32_t Angle) {
  const int32_t A = Angle % 3600;
  return A < 0 ? A + 3600 : A;
}

// Coverage is one byte per pixel, row-major with stride Width, so every reader relies on its size
// being exactly Width * Height.
bool ImageIsSound(const TGlyphImage& G) {
  return G.Width >= 0 && G.Height >= 0 &&
         G.Coverage.size() == static_cast<std::size_t>(G.Width) * static_cast<std::size_t>(G.Height);
}

// The upright image turned by Quarters * 90 degrees counter-clockwise. A pixel (a, b) from
// the pen position goes to (b, -a - 1), (-a - 1, -b - 1) or (-b - 1, a).
TGlyphImage QuarterTurn(const TGlyphImage& S, int32_t Quarters) {
  TGlyphImage R;
  const int32_t W = S.Width, H = S.Height;
  // Odd turns (1 or 3) swap width and height; the buffer size is unchanged because W * H == H * W.
  const bool Swap = Quarters % 2 == 1;
  R.Width = Swap ? H : W;
  R.Height = Swap ? W : H;
  R.Coverage.resize(S.Coverage.size());
  // Callers pass only 1..3, so the default branch is the three-quarter turn.
  switch (Quarters) {
    // E.g. Left 1 and Width 4 cover columns a = 1..4, which go to rows -a - 1 = -2..-5, so Top
    // becomes -5.
    case 1: R.Left = S.Top; R.Top = -S.Left - W; break;
    case 2: R.Left = -S.Left - W; R.Top = -S.Top - H; break;
    default: R.Left = -S.Top - H; R.Top = S.Left; break;
  }
  for (int32_t GY = 0; GY < H; ++GY)
    for (int32_t GX = 0; GX < W; ++GX) {
      int32_t DX, DY;
      switch (Quarters) {
        // For one quarter, source row GY becomes column GY, and the source's last column becomes
        // row 0.
        case 1: DX = GY; DY = W - 1 - GX; break;
        case 2: DX = W - 1 - GX; DY = H - 1 - GY; break;
        default: DX = H - 1 - GY; DY = GX; break;
      }
      R.Coverage[static_cast<std::size_t>(DY) * R.Width + DX] =
          S.Coverage[static_cast<std::size_t>(GY) * W + GX];
    }
  return R;
}

// The rotation of the text: a point (u, v) of the upright cell (u along the text, v down)
// lies at (X + u Cos + v Sin, Y - u Sin + v Cos). Multiples of 90 degrees are exact.
struct TRotation {
  double Cos = 1;
  double Sin = 0;
  int32_t Quarters = 0;  // 0..3 for multiples of 90 degrees, -1 otherwise

  // Callers pass a normalised angle in [0, 3600), so Quarters is 0..3 and indexes the tables;
  // exact 0/±1 values let quarter angles take the integer paths. E.g. 900 gives Quarters 1, Cos 0,
  // Sin 1.
  explicit TRotation(int32_t Angle) {
    if (Angle % 900 == 0) {
      Quarters = Angle / 900;
      static constexpr int kCos[4] = {1, 0, -1, 0};
      static constexpr int kSin[4] = {0, 1, 0, -1};
      Cos = kCos[Quarters];
      Sin = kSin[Quarters];
    } else {
      Quarters = -1;
      // Tenths of a degree to radians: 450 gives pi/4.
      const double T = Angle * std::numbers::pi / 1800.0;
      Cos = std::cos(T);
      Sin = std::sin(T);
    }
  }
};

int64_t Clamp64(int64_t V, int64_t Lo, int64_t Hi) { return std::min(std::max(V, Lo), Hi); }

// Drawing into one bitmap inside one clip (already within the bitmap).
class TTextPainter {
public:
  // The quantise decision and pixel format are read once, so every fill and blend made through one
  // painter converts colours the same way.
  TTextPainter(TBitmap& Target, const TRect& Clip)
      : FTarget(Target), FClip(Clip), FFormat(Target.PixelFormat()),
        FQuantize(FormatQuantizes(Target.PixelFormat())) {}

  bool ClipEmpty() const { return FClip.Left >= FClip.Right || FClip.Top >= FClip.Bottom; }
  const TRect& Clip() const { return FClip; }

  // Fills the surface pixels [X0, X1) x [Y0, Y1).
  void FillBox(int64_t X0, int64_t Y0, int64_t X1, int64_t Y1, TColor Color) {
    // Half-open intersection with the clip; rows and columns are then written without further
    // checks.
    const int64_t L = std::max<int64_t>(X0, FClip.Left), R = std::min<int64_t>(X1, FClip.Right);
    const int64_t T = std::max<int64_t>(Y0, FClip.Top), B = std::min<int64_t>(Y1, FClip.Bottom);
    if (L >= R || T >= B) return;
    const uint32_t P = FQuantize ? QuantizeColor(Color, FFormat) : Color;
    for (int64_t Y = T; Y < B; ++Y) {
      uint32_t* Row = FTarget.ScanLine(static_cast<int32_t>(Y));
      std::fill(Row + L, Row + R, P);
    }
  }

  // Fills the pixels whose centres lie in the upright rectangle [U0, U1) x [V0, V1) of the
  // cell turned by Rot about (X, Y).
  void FillCellRect(int64_t X, int64_t Y, const TRotation& Rot, int64_t U0, int64_t V0,
                    int64_t U1, int64_t V1, TColor Color) {
    if (U0 >= U1 || V0 >= V1) return;
    // A quarter turn maps the rectangle onto an axis-aligned box exactly. E.g. Quarters 1 with X
    // 10, Y 20, U 0..5 and V 0..2 fills x 10..12 and y 15..20.
    switch (Rot.Quarters) {
      case 0: FillBox(X + U0, Y + V0, X + U1, Y + V1, Color); return;
      case 1: FillBox(X + V0, Y - U1, X + V1, Y - U0, Color); return;
      case 2: FillBox(X - U1, Y - V1, X - U0, Y - V0, Color); return;
      case 3: FillBox(X - V1, Y + U0, X - V0, Y + U1, Color); return;
      default: break;
    }
    // Rows of the bounding box of the turned rectangle, each cut by the four edges: for
    // the pixel centre (px + 0.5, py + 0.5), u = dx Cos - dy Sin and v = dx Sin + dy Cos
    // with dx = px + 0.5 - X, dy = py + 0.5 - Y.
    const double C = Rot.Cos, S = Rot.Sin;
    // The pixel rows come from the y of the four turned corners, y = Y - u Sin + v Cos.
    double MinY = 1e300, MaxY = -1e300;
    for (const auto& [U, V] : {std::pair{U0, V0}, std::pair{U1, V0}, std::pair{U0, V1}, std::pair{U1, V1}}) {
      const double Py = static_cast<double>(Y) - static_cast<double>(U) * S + static_cast<double>(V) * C;
      MinY = std::min(MinY, Py);
      MaxY = std::max(MaxY, Py);
    }
    // Floor and ceil widen to whole rows, which are then clipped; rows holding no centre are
    // emptied by the cuts below.
    const int64_t T = std::max<int64_t>(static_cast<int64_t>(std::floor(MinY)), FClip.Top);
    const int64_t B = std::min<int64_t>(static_cast<int64_t>(std::ceil(MaxY)), FClip.Bottom);
    const uint32_t P = FQuantize ? QuantizeColor(Color, FFormat) : Color;
    for (int64_t Py = T; Py < B; ++Py) {
      const double Dy = static_cast<double>(Py) + 0.5 - static_cast<double>(Y);
      // Lo <= A * px + K < Hi for u and for v, px real; px integer from the intersection.
      double From = static_cast<double>(FClip.Left), To = static_cast<double>(FClip.Right);
      // Narrows [From, To) to the columns whose centre satisfies the bound. When A is about 0 the
      // coordinate is constant along the row, so the row is either all in or emptied by setting To
      // = From.
      const auto Cut = [&](double A, double K, double Lo, double Hi) {
        if (std::abs(A) < 1e-12) {
          if (K < Lo || K >= Hi) To = From;
          return;
        }
        if (A > 0) {  // (Lo - K) / A <= px < (Hi - K) / A
          From = std::max(From, std::ceil((Lo - K) / A));
          To = std::min(To, std::ceil((Hi - K) / A));
        } else {      // (Hi - K) / A < px <= (Lo - K) / A
          // floor(t) + 1 is the smallest integer above t. E.g. A -1, K 0, Lo 0, Hi 5 gives -5 < px
          // <= 0, so From -4 and To 1.
          From = std::max(From, std::floor((Hi - K) / A) + 1);
          To = std::min(To, std::floor((Lo - K) / A) + 1);
        }
      };
      // u = px C + (0.5 - X) C - Dy S and v = px S + (0.5 - X) S + Dy C, which gives the slopes
      // and offsets passed to the two cuts.
      const double X0 = 0.5 - static_cast<double>(X);
      Cut(C, X0 * C - Dy * S, static_cast<double>(U0), static_cast<double>(U1));
      Cut(S, X0 * S + Dy * C, static_cast<double>(V0), static_cast<double>(V1));
      // A row outside either band after both cuts draws nothing.
      if (From >= To) continue;
      uint32_t* Row = FTarget.ScanLine(static_cast<int32_t>(Py));
      std::fill(Row + static_cast<int64_t>(From), Row + static_cast<int64_t>(To), P);
    }
  }

  // Blends Color into the pixels under G, whose top-left pixel is at (X0, Y0).
  void BlendGlyph(int64_t X0, int64_t Y0, const TGlyphImage& G, TColor Color) {
    // Clipped to both the image and the clip. Cov starts at the image column of L in the image row
    // of Y.
    const int64_t L = std::max<int64_t>(X0, FClip.Left);
    const int64_t R = std::min<int64_t>(X0 + G.Width, FClip.Right);
    const int64_t T = std::max<int64_t>(Y0, FClip.Top);
    const int64_t B = std::min<int64_t>(Y0 + G.Height, FClip.Bottom);
    if (L >= R || T >= B) return;
    const uint32_t Solid = FQuantize ? QuantizeColor(Color, FFormat) : Color;
    for (int64_t Y = T; Y < B; ++Y) {
      uint32_t* Row = FTarget.ScanLine(static_cast<int32_t>(Y));
      const uint8_t* Cov =
          G.Coverage.data() + static_cast<std::size_t>(Y - Y0) * G.Width + static_cast<std::size_t>(L - X0);
      for (int64_t X = L; X < R; ++X) {
        const uint32_t A = Cov[X - L];
        // Zero coverage leaves the pixel; full coverage writes the precomputed solid colour with
        // no blend.
        if (A == 0) continue;
        if (A == 255) {
          Row[X] = Solid;
          continue;
        }
        // Blends the unquantised Color, then quantises the mix, so rounding happens once per
        // pixel.
        const uint32_t Mixed = Blend(Row[X], Color, A);
        Row[X] = FQuantize ? QuantizeColor(Mixed, FFormat) : Mixed;
      }
    }
  }

private:
  // (D (255 - A) + S A) / 255 per channel, rounded; red and blue share one multiply, each
  // in its own 16-bit lane (at most 255 * 255 + 128 + 254 < 65536, so no carries cross).
  static uint32_t Blend(uint32_t D, uint32_t S, uint32_t A) {
    const uint32_t InvA = 255 - A;
    // 0x800080 adds the rounding 128 to both lanes at once.
    uint32_t RB = (D & 0xFF00FF) * InvA + (S & 0xFF00FF) * A + 0x800080;
    // (x + (x >> 8)) >> 8 divides by 255. E.g. D 0, S 255, A 128: 32640 + 128 = 32768, then 32768
    // + 128 = 32896 >> 8 gives 128.
    RB = ((RB + ((RB >> 8) & 0xFF00FF)) >> 8) & 0xFF00FF;
    uint32_t G = ((D >> 8) & 255) * InvA + ((S >> 8) & 255) * A + 128;
    G = (G + (G >> 8)) >> 8;
    // Both lanes are masked and G is at most 255, so the top byte of the result is always zero.
    return RB | (G << 8);
  }

  // A reference: the painter must not outlive the bitmap it draws into.
  TBitmap& FTarget;
  TRect FClip;
  TPixelFormat FFormat;
  bool FQuantize;
};

// The sum of the advances of the printable characters of Text.
int64_t TextAdvance(TFontFace& Face, std::string_view Text) {
  int64_t W = 0;
  for (std::size_t I = 0; I < Text.size();) {
    const char32_t C = NextCodePoint(Text, I);
    // Controls are skipped exactly as DrawText skips them, so the measured width matches the drawn
    // one.
    if (!IsControl(C)) W += Face.Advance(C);
  }
  return W;
}

int32_t SaturatedInt(int64_t V) {
  // Wide texts saturate at the int32 limits instead of wrapping.
  return static_cast<int32_t>(Clamp64(V, INT32_MIN, INT32_MAX));
}

// 1/64 pixels to whole pixels, halves up.
int64_t Round26(int64_t V) { return (V + 32) >> 6; }

// A layout's memory with its key, for the cache's byte budget.
std::size_t LayoutEntryBytes(const TLineLayout& L, std::string_view Text) {
  // A fixed 64 bytes per entry is added to the layout's own bytes and the key text.
  return L.Bytes() + Text.size() + 64;
}

} // namespace

// ---- TGlyphCache ----------------------------------------------------------------------------

TGlyphCache::TGlyphCache(const TGlyphCacheLimits& Limits)
    : FLimits(Limits), FGlyphs(Limits.Glyphs), FAdvances(Limits.Advances),
      FLayouts(Limits.Layouts) {}

std::size_t TGlyphCache::TKeyHash::operator()(const TKey& K) const {
  // The face id is multiplied by an odd 64-bit constant, so equal glyph keys of different faces
  // hash apart.
  return std::hash<uint64_t>{}(K.Glyph ^ (K.Face * 0x9E3779B97F4A7C15ULL));
}

uint64_t TGlyphCache::NewFaceId() {
  static std::atomic<uint64_t> Next{1};
  // Ids start at 1 and only need to be distinct, so relaxed ordering is enough.
  return Next.fetch_add(1, std::memory_order_relaxed);
}

const TGlyphImage* TGlyphCache::FindGlyph(uint64_t Face, uint64_t Key) {
  return FGlyphs.Find({Face, Key});
}

const int32_t* TGlyphCache::FindAdvance(uint64_t Face, char32_t C) {
  return FAdvances.Find({Face, C});
}

const TGlyphImage& TGlyphCache::InsertGlyph(uint64_t Face, uint64_t Key, TGlyphImage Image) {
  // Drops the oldest images until both the count and the byte budget allow the new one, but stops
  // at empty; an image larger than the whole budget is still inserted into the emptied cache.
  // FGlyphBytes must track exactly the coverage bytes held.
  while (!FGlyphs.Empty() && (FGlyphs.Size() >= FGlyphs.Capacity() ||
                              FGlyphBytes + Image.Coverage.size() > FLimits.GlyphBytes)) {
    FGlyphBytes -= FGlyphs.Oldest().Coverage.size();
    FGlyphs.DropOldest();
  }
  FGlyphBytes += Image.Coverage.size();
  return FGlyphs.Insert({Face, Key}, std::move(Image));
}

int32_t TGlyphCache::InsertAdvance(uint64_t Face, char32_t C, int32_t Advance) {
  return FAdvances.Insert({Face, C}, Advance);
}

std::size_t TGlyphCache::TLayoutKeyHash::operator()(const TLayoutKey& K) const {
  return std::hash<std::string_view>{}(K.Text) ^ (K.Face * 0x9E3779B97F4A7C15ULL);
}

std::shared_ptr<const TLineLayout> TGlyphCache::FindLayout(uint64_t Face, std::string_view Text) {
  FProbe.Face = Face;
  // A member probe key is reused, because the map's key owns its text and a view cannot be looked
  // up directly.
  FProbe.Text.assign(Text);
  const TLayoutEntry* E = FLayouts.Find(FProbe);
  return E ? E->Layout : nullptr;
}

void TGlyphCache::InsertLayout(uint64_t Face, std::string_view Text,
                               std::shared_ptr<const TLineLayout> Layout) {
  // Null layouts are never cached.
  if (!Layout) return;
  const std::size_t Bytes = LayoutEntryBytes(*Layout, Text);
  // A line too big for the whole budget is not kept; it would only push out all the others.
  if (Bytes > FLimits.LayoutBytes) return;
  while (!FLayouts.Empty() &&
         (FLayouts.Size() >= FLayouts.Capacity() || FLayoutBytes + Bytes > FLimits.LayoutBytes)) {
    // Subtracts the recorded size of the dropped entry, so FLayoutBytes stays the sum of the held
    // entries.
    FLayoutBytes -= FLayouts.Oldest().Bytes;
    FLayouts.DropOldest();
  }
  FLayoutBytes += Bytes;
  FLayouts.Insert({Face, std::string(Text)}, {std::move(Layout), Bytes});
}

// ---- TFontFace -----------------------------------------------------------------------------

TGlyphCache& TFontFace::Cache() {
  // A face still without a cache when first used gets a private default one; engines hand their
  // shared cache to new faces in Face.
  if (!FCache) FCache = std::make_shared<TGlyphCache>();
  return *FCache;
}

int32_t TFontFace::Advance(char32_t C) {
  if (C < 256) {
    // Latin-1 advances sit in a 256-entry table where -1 means unmeasured; measurements are
    // clamped to 0, so a stored value is never taken for unmeasured.
    if (FLatin1Advances.empty()) FLatin1Advances.assign(256, -1);
    int32_t& A = FLatin1Advances[C];
    if (A < 0) A = std::max(0, MeasureAdvance(C));
    return A;
  }
  // Other characters go through the cache's advance map under this face's id.
  if (const int32_t* A = Cache().FindAdvance(FId, C)) return *A;
  return Cache().InsertAdvance(FId, C, std::max(0, MeasureAdvance(C)));
}

const TGlyphImage& TFontFace::Glyph(char32_t C, int32_t Angle, int32_t Phase) {
  return CachedGlyph(false, 0, C, Angle, Phase);
}

const TGlyphImage& TFontFace::SourceGlyph(int32_t Source, uint32_t Glyph, int32_t Angle,
                                          int32_t Phase) {
  return CachedGlyph(true, Source, Glyph, Angle, Phase);
}

const TGlyphImage& TFontFace::CachedGlyph(bool BySource, int32_t Source, uint32_t Code,
                                          int32_t Angle, int32_t Phase) {
  Angle = NormalAngle(Angle);
  // Phase matters only at non-quarter angles, so quarter turns share one image per angle; only 4
  // phase bits are kept.
  Phase = Angle % 900 == 0 ? 0 : (Phase & 15);
  // Bits 0..20 the character or glyph, 21..32 the angle, 33..36 the phase; glyphs of sources
  // set bit 37 and keep the source above it.
  uint64_t Key = static_cast<uint64_t>(Code & 0x1FFFFF) | (static_cast<uint64_t>(Angle) << 21) |
                 (static_cast<uint64_t>(Phase) << 33);
  if (BySource) Key |= (uint64_t(1) << 37) | (static_cast<uint64_t>(Source & 0xFFFFF) << 38);
  if (const TGlyphImage* Cached = Cache().FindGlyph(FId, Key)) return *Cached;
  TGlyphImage Image;
  // A nonzero quarter turn is derived from the cached upright image through a recursive call, so
  // the outline is rendered once per character.
  if (Angle % 900 == 0 && Angle != 0)
    Image = QuarterTurn(CachedGlyph(BySource, Source, Code, 0, 0), Angle / 900);
  else if (BySource)
    Image = RenderSourceGlyph(Source, Code, Angle, Phase);
  else
    Image = RenderGlyph(Code, Angle, Phase);
  // A malformed render is cached as an empty image, so painters can index coverage by Width *
  // Height.
  if (!ImageIsSound(Image)) Image = TGlyphImage{};
  return Cache().InsertGlyph(FId, Key, std::move(Image));
}

std::shared_ptr<const TLineLayout> TFontFace::Layout(std::string_view Text) {
  if (auto Cached = Cache().FindLayout(FId, Text)) return Cached;
  auto L = LayOutText(*this, Text);
  Cache().InsertLayout(FId, Text, L);
  return L;
}

TGlyphImage TFontFace::RotateGlyphImage(const TGlyphImage& S, int32_t Angle, int32_t Phase) {
  const TRotation Rot(NormalAngle(Angle));
  const double C = Rot.Cos, Sn = Rot.Sin;
  // Phase bits 0..1 give the x offset and bits 2..3 the y offset, in quarters; phase 6 gives PX
  // 0.5 and PY 0.25, matching DrawText's (QX & 3) + 4 * (QY & 3).
  const double PX = (Phase & 3) / 4.0, PY = ((Phase >> 2) & 3) / 4.0;
  TGlyphImage R;
  // An empty or malformed source yields an empty image.
  if (S.Width <= 0 || S.Height <= 0 || !ImageIsSound(S)) return R;
  // Bounding box of the turned source rectangle.
  double MinX = 1e300, MinY = 1e300, MaxX = -1e300, MaxY = -1e300;
  for (const double U : {double(S.Left), double(S.Left + S.Width)})
    for (const double V : {double(S.Top), double(S.Top + S.Height)}) {
      const double X = U * C + V * Sn + PX, Y = -U * Sn + V * C + PY;
      MinX = std::min(MinX, X);
      MaxX = std::max(MaxX, X);
      MinY = std::min(MinY, Y);
      MaxY = std::max(MaxY, Y);
    }
  // Floor and ceil make the box cover every pixel the turned source touches.
  R.Left = static_cast<int32_t>(std::floor(MinX));
  R.Top = static_cast<int32_t>(std::floor(MinY));
  R.Width = static_cast<int32_t>(std::ceil(MaxX)) - R.Left;
  R.Height = static_cast<int32_t>(std::ceil(MaxY)) - R.Top;
  R.Coverage.assign(static_cast<std::size_t>(R.Width) * R.Height, 0);
  for (int32_t Y = 0; Y < R.Height; ++Y)
    for (int32_t X = 0; X < R.Width; ++X) {
      // Samples 16 points per output pixel (4 x 4), maps each back into the source by the inverse
      // rotation after removing the phase, and averages with rounding. E.g. 8 fully covered
      // samples: (2040 + 8) / 16 gives 128.
      uint32_t Sum = 0;
      for (int J = 0; J < 4; ++J)
        for (int I = 0; I < 4; ++I) {
          const double Px = R.Left + X + (I + 0.5) / 4 - PX;
          const double Py = R.Top + Y + (J + 0.5) / 4 - PY;
          const int32_t SX = static_cast<int32_t>(std::floor(Px * C - Py * Sn)) - S.Left;
          const int32_t SY = static_cast<int32_t>(std::floor(Px * Sn + Py * C)) - S.Top;
          if (SX >= 0 && SX < S.Width && SY >= 0 && SY < S.Height)
            Sum += S.Coverage[static_cast<std::size_t>(SY) * S.Width + SX];
        }
      R.Coverage[static_cast<std::size_t>(Y) * R.Width + X] = static_cast<uint8_t>((Sum + 8) / 16);
    }
  return R;
}

// ---- TFontEngine ---------------------------------------------------------------------------

std::size_t TFontEngine::TFaceKeyHash::operator()(const TFaceKey& K) const {
  std::size_t H = std::hash<std::string>{}(K.Family);
  // Combines the family and height hashes, then folds in the two style bits.
  H ^= std::hash<int32_t>{}(K.Height) + 0x9E3779B97F4A7C15ULL + (H << 6) + (H >> 2);
  return H ^ (static_cast<std::size_t>(K.Bold) << 1) ^ (static_cast<std::size_t>(K.Italic) << 2);
}

std::shared_ptr<TFontFace> TFontEngine::Face(const TFont& Font) {
  int32_t Height = Font.Height();
  // Height 0 selects -11; every height is clamped to ±kMaxFontPixels before keying, so fonts that
  // clamp alike share one face.
  if (Height == 0) Height = -11;
  Height = std::clamp(Height, -kMaxFontPixels, kMaxFontPixels);
  const bool Bold = Font.Style().Contains(fsBold);
  const bool Italic = Font.Style().Contains(fsItalic);
  // Fast path for repeated requests with the same font, avoiding the hash lookup.
  if (FLastFace && FLastKey.Height == Height && FLastKey.Bold == Bold &&
      FLastKey.Italic == Italic && FLastKey.Family == Font.Name())
    return FLastFace;
  TFaceKey Key{Font.Name(), Height, Bold, Italic};
  const std::shared_ptr<TFontFace>* Cached = FFaces.Find(Key);
  if (Cached) {
    FLastFace = *Cached;
  } else {
    FLastFace = CreateFace(Font.Name(), Height, Bold, Italic);
    // A face another engine lent (a substitute) keeps the cache it already has.
    if (FLastFace && !FLastFace->FCache) FLastFace->FCache = FGlyphCache;
    FFaces.Insert(Key, FLastFace);
  }
  FLastKey = std::move(Key);
  return FLastFace;
}

// ---- Engine selection ----------------------------------------------------------------------

namespace {

std::shared_ptr<TFontEngine>& EngineSlot() {
  static std::shared_ptr<TFontEngine> Engine;
  return Engine;
}

std::shared_ptr<TFontEngine> DefaultEngine() {
  // The environment variable set to builtin forces the built-in engine.
  if (const char* Choice = std::getenv("ZEF_FONT_ENGINE"); Choice && SameText(Choice, "builtin"))
    return BuiltinFontEngine();
  auto FreeType = FreeTypeFontEngine();
  // A FreeType engine that finds no families falls back to the built-in engine.
  if (FreeType->Families().empty()) return BuiltinFontEngine();
  return FreeType;
}

} // namespace

std::shared_ptr<TFontEngine> CurrentFontEngine() {
  std::lock_guard Lock(TextLock());
  auto& Slot = EngineSlot();
  // The engine is chosen lazily on first use, under the lock.
  if (!Slot) Slot = DefaultEngine();
  return Slot;
}

void SetFontEngine(std::shared_ptr<TFontEngine> Engine) {
  std::lock_guard Lock(TextLock());
  // Callers already holding the old engine keep it alive through their shared_ptr; passing null
  // makes the next CurrentFontEngine choose the default again.
  EngineSlot() = std::move(Engine);
}

TFontFile FallbackFontFile(const std::string& Family, bool Bold, bool Italic, char32_t C) {
  std::lock_guard Lock(TextLock());
  // Asks the FreeType engine whatever engine is current.
  return FreeTypeFontEngine()->FallbackFile(Family, Bold, Italic, C);
}

// ---- Text ----------------------------------------------------------------------------------

TTextMetrics GetTextMetrics(const TFont& Font) {
  std::lock_guard Lock(TextLock());
  return CurrentFontEngine()->Face(Font)->Metrics();
}

TSize TextExtent(const TFont& Font, std::string_view Utf8Text) {
  std::lock_guard Lock(TextLock());
  auto Face = CurrentFontEngine()->Face(Font);
  // The width comes from the shaped layout, or else from summed advances; the height comes from
  // the face's metrics.
  const int64_t Width = Face->Shapes() ? Face->Layout(Utf8Text)->Width : TextAdvance(*Face, Utf8Text);
  return {SaturatedInt(Width), Face->Metrics().Height};
}

TPoint DrawText(TBitmap& Target, const TRect& DeviceClip, int32_t X, int32_t Y,
                std::string_view Utf8Text, const TFont& Font, const TColor* OpaqueBackground) {
  std::lock_guard Lock(TextLock());
  auto Face = CurrentFontEngine()->Face(Font);
  const TTextMetrics& M = Face->Metrics();
  const TRotation Rot(NormalAngle(Font.Orientation()));
  std::shared_ptr<const TLineLayout> Layout;
  if (Face->Shapes()) Layout = Face->Layout(Utf8Text);
  const int64_t Width = Layout ? Layout->Width : TextAdvance(*Face, Utf8Text);
  // The pen movement to the end of the text, turned. y is negated because screen y grows downward:
  // Width 100 at 900 gives (0, -100).
  const TPoint Advance{SaturatedInt(std::llround(static_cast<double>(Width) * Rot.Cos)),
                       SaturatedInt(std::llround(-static_cast<double>(Width) * Rot.Sin))};

  // The clip is intersected with the bitmap, because the painter writes rows and columns without
  // bounds checks.
  const TRect Clip{std::max(DeviceClip.Left, 0), std::max(DeviceClip.Top, 0),
                   std::min(DeviceClip.Right, Target.Width()),
                   std::min(DeviceClip.Bottom, Target.Height())};
  TTextPainter Painter(Target, Clip);
  if (Painter.ClipEmpty()) return Advance;
  // Skip texts far outside the clip. Glyphs may overhang their cell (slants, accents), so
  // the cell is widened by its height on every side.
  {
    // E.g. Width 100 and Height 20 give Reach 140 and Margin 160, so text at X -200 with the
    // clip's left edge at 0 is skipped.
    const double Reach = static_cast<double>(Width) + 2.0 * M.Height;
    const double Margin = M.Height + Reach;
    if (X + Margin < Clip.Left || X - Margin > Clip.Right || Y + Margin < Clip.Top ||
        Y - Margin > Clip.Bottom)
      return Advance;
  }

  // The background fills the whole advance and cell height before any glyph, so glyphs blend over
  // it.
  if (OpaqueBackground)
    Painter.FillCellRect(X, Y, Rot, 0, 0, Width, M.Height, ColorToRGB(*OpaqueBackground));

  const TColor Color = ColorToRGB(Font.Color());
  const int32_t Angle = NormalAngle(Font.Orientation());
  // Draws the image Image(Angle, Phase) of a glyph whose origin lies U pixels along the
  // baseline and V pixels below the top of the cell (U, V in 1/64 pixels).
  const auto Place = [&](int64_t U, int64_t V, const auto& Image) {
    if (Rot.Quarters >= 0) {
      // Exact quarter turns: the pen is rounded to whole pixels, and the image is taken at
      // Quarters * 900 with phase 0. E.g. Quarters 1 gives OX = X + PV and OY = Y - PU.
      const int64_t C0 = static_cast<int64_t>(Rot.Cos), S0 = static_cast<int64_t>(Rot.Sin);
      const int64_t PU = Round26(U), PV = Round26(V);
      const int64_t OX = X + PU * C0 + PV * S0;
      const int64_t OY = Y - PU * S0 + PV * C0;
      const TGlyphImage& G = Image(Rot.Quarters * 900, 0);
      Painter.BlendGlyph(OX + G.Left, OY + G.Top, G, Color);
    } else {
      // The pen position to a quarter pixel: whole pixels place the image, the quarters
      // pick the image drawn with that offset.
      const double DU = static_cast<double>(U) / 64, DV = static_cast<double>(V) / 64;
      const double FX = X + DU * Rot.Cos + DV * Rot.Sin;
      const double FY = Y - DU * Rot.Sin + DV * Rot.Cos;
      // E.g. FX 10.3 gives QX 41, OX 10 and x phase 1; FX -0.3 gives QX -1, OX -1 and x phase 3,
      // that is -0.25.
      const int64_t QX = std::llround(FX * 4), QY = std::llround(FY * 4);
      const int64_t OX = QX >> 2, OY = QY >> 2;  // arithmetic shifts: floor division
      const TGlyphImage& G = Image(Angle, static_cast<int32_t>((QX & 3) + 4 * (QY & 3)));
      Painter.BlendGlyph(OX + G.Left, OY + G.Top, G, Color);
    }
  };
  if (Layout) {
    // Layout positions are relative to the baseline; adding the ascent measures them from the top
    // of the cell, as Place expects.
    const int64_t Ascent = int64_t(M.Ascent) * 64;
    for (const TPlacedGlyph& P : Layout->Glyphs)
      Place(P.X, Ascent + P.Y, [&](int32_t A, int32_t Phase) -> const TGlyphImage& {
        return Face->SourceGlyph(P.Source, P.Glyph, A, Phase);
      });
  } else {
    int64_t U = 0;
    for (std::size_t I = 0; I < Utf8Text.size();) {
      const char32_t C = NextCodePoint(Utf8Text, I);
      // Controls get no glyph and no advance, as in TextAdvance.
      if (IsControl(C)) continue;
      Place(U * 64, int64_t(M.Ascent) * 64, [&](int32_t A, int32_t Phase) -> const TGlyphImage& {
        return Face->Glyph(C, A, Phase);
      });
      // U counts whole pixels and is scaled to 1/64 for Place.
      U += Face->Advance(C);
    }
  }

  const TTextDecorations& D = Face->Decorations();
  // Decorations span the full advance at the face's offsets within the rotated cell, and are drawn
  // over the glyphs.
  if (Font.Style().Contains(fsUnderline))
    Painter.FillCellRect(X, Y, Rot, 0, D.UnderlineTop, Width,
                         D.UnderlineTop + D.UnderlineThickness, Color);
  if (Font.Style().Contains(fsStrikeOut))
    Painter.FillCellRect(X, Y, Rot, 0, D.StrikeOutTop, Width,
                         D.StrikeOutTop + D.StrikeOutThickness, Color);
  return Advance;
}

// ---- Layout ------------------------------------------------------------------------------

TCaretStops::TCaretStops(const TFont& Font, std::string_view Utf8Text)
    : FSize(Utf8Text.size()) {
  std::lock_guard Lock(TextLock());
  auto Face = CurrentFontEngine()->Face(Font);
  // Faces that do not shape still get a layout, but it is built fresh on each call and not cached.
  FLayout = Face->Shapes() ? Face->Layout(Utf8Text) : LayOutText(*Face, Utf8Text);
}

TGlyphRunText ShapedGlyphs(const TFont& Font, std::string_view Utf8Text) {
  std::lock_guard Lock(TextLock());
  auto Face = CurrentFontEngine()->Face(Font);
  TGlyphRunText R;
  // Unshaped faces report only the width; Shaped stays false and there are no runs.
  if (!Face->Shapes()) {
    R.Width = SaturatedInt(TextAdvance(*Face, Utf8Text));
    return R;
  }
  const auto Layout = Face->Layout(Utf8Text);
  R.Shaped = true;
  R.Width = Layout->Width;
  R.EmPixels = Face->EmPixels();
  // Maps each distinct source, in first-seen order, to its index in R.Files, so each file is
  // listed once: runs from sources 3, 0, 3 get file indices 0, 1, 0.
  std::vector<int32_t> SourceOfFile;
  for (const TGlyphRun& Run : Layout->Runs) {
    if (Run.Count == 0) continue;
    // A run's source is taken from its first glyph.
    const int32_t Source = Layout->Glyphs[Run.First].Source;
    auto It = std::find(SourceOfFile.begin(), SourceOfFile.end(), Source);
    if (It == SourceOfFile.end()) {
      R.Files.push_back(Face->SourceFile(Source));
      SourceOfFile.push_back(Source);
      It = std::prev(SourceOfFile.end());
    }
    TGlyphRunText::TRun Out{static_cast<uint32_t>(It - SourceOfFile.begin()), Run.RightToLeft, Run.TextStart,
                            Run.TextEnd, {}};
    Out.Glyphs.reserve(Run.Count);
    for (std::size_t I = Run.First; I < Run.First + Run.Count; ++I) {
      const TPlacedGlyph& G = Layout->Glyphs[I];
      // Positions are turned from 1/64 pixels into fractional pixels.
      Out.Glyphs.push_back({G.Glyph, G.Cluster, static_cast<double>(G.X) / 64, static_cast<double>(G.Y) / 64});
    }
    R.Runs.push_back(std::move(Out));
  }
  return R;
}

// ---- Installed fonts -----------------------------------------------------------------------

std::vector<std::string> InstalledFonts() {
  std::lock_guard Lock(TextLock());
  std::vector<std::string> Names = CurrentFontEngine()->Families();
  // The built-in family is always listed.
  Names.emplace_back(kBuiltinFontName);
  // Orders without regard to case, with an exact comparison as tie-break so the order is
  // deterministic; adjacent names that SameText treats as equal are then dropped, keeping the
  // first.
  std::sort(Names.begin(), Names.end(), [](const std::string& A, const std::string& B) {
    const int R = CompareText(A, B);
    return R != 0 ? R < 0 : A < B;
  });
  Names.erase(std::unique(Names.begin(), Names.end(),
                          [](const std::string& A, const std::string& B) { return SameText(A, B); }),
              Names.end());
  return Names;
}

bool FontIsInstalled(const std::string& Name) {
  // Builds the full list on every call; the lock is taken inside InstalledFonts.
  const auto Names = InstalledFonts();
  return std::any_of(Names.begin(), Names.end(), [&](const std::string& N) { return SameText(N, Name); });
}

bool FontIsScalable(const std::string& Name) {
  std::lock_guard Lock(TextLock());
  return CurrentFontEngine()->FamilyIsScalable(Name);
}

} // namespace zef

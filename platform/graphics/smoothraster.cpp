// Anti-aliased drawing on a bitmap's pixels through a cairo image surface.
#include "graphics/smoothraster.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "graphics/cairopaths.h"

namespace zef::raster {

namespace vs = vectorshapes;
namespace cp = cairopaths;

namespace {

// Our $00BBGGRR pixels are cairo's 0x00RRGGBB with red and blue exchanged.
void SetPixelColor(cairo_t* Cr, TColor C) {
  cairo_set_source_rgb(Cr, GetBValue(C) / 255.0, GetGValue(C) / 255.0, GetRValue(C) / 255.0);
}

void SetFillSource(cairo_t* Cr, const TSmoothFill& Fill) {
  if (Fill.Style == bsSolid) {
    SetPixelColor(Cr, Fill.Color);
    return;
  }
  // The pattern's pixels go into ours unconverted, so the colour keeps our channel order.
  cairo_pattern_t* Pattern = cp::HatchPattern(Fill.Style, 0xFF000000u | (Fill.Color & 0xFFFFFF));
  cairo_set_source(Cr, Pattern);
  cairo_pattern_destroy(Pattern);
}

// How far a stroke of Width reaches beyond its centre line: half the width, or the mitre of a
// one-pixel pen (at most 4 half widths), and a pixel for the coverage at the edges.
double StrokeReach(int32_t Width) { return Width <= 1 ? 3.0 : Width / 2.0 + 1.0; }

void Stroke(cairo_t* Cr, const TSmoothStroke& S, double Phase) {
  cp::StrokePath(Cr, SetPixelColor, S.Color, S.Gap, S.Width, S.Style, Phase);
  cairo_new_path(Cr);
}

bool Dashed(const TSmoothStroke& S) { return !vs::DashLengths(S.Style).empty(); }

// The largest grid of line cover kept from one drawing of lines to the next (cells, a byte
// each); a larger clip gets a grid of each drawing's lines.
constexpr int64_t kMaxWaitingCells = int64_t(1) << 24;

// floor(X) for the finite values of the coverage grid, without a library call.
inline int64_t Floor(double X) {
  const auto F = static_cast<int64_t>(X);
  return double(F) > X ? F - 1 : F;
}

// The box of device pixels a grid of coverage covers.
class TCells {
protected:
  void Cover(const TRect& Box) {
    FBox = Box;
    FWidth = int64_t(Box.Right) - Box.Left;
    FHeight = int64_t(Box.Bottom) - Box.Top;
  }
  TRect FBox;
  int64_t FWidth = 0, FHeight = 0;
};

// The part of Clip the box L..R by T..B (device pixels, within kSmoothReach and then some)
// covers, whole pixels.
TRect BoxWithin(const TRect& Clip, double L, double T, double R, double B) {
  const auto Within = [](int64_t V, int32_t Lo, int32_t Hi) {
    return int32_t(std::clamp<int64_t>(V, Lo, Hi));
  };
  TRect Box;
  Box.Left = Within(Floor(L), Clip.Left, Clip.Right);
  Box.Top = Within(Floor(T), Clip.Top, Clip.Bottom);
  Box.Right = Within(-Floor(-R), Box.Left, Clip.Right);
  Box.Bottom = Within(-Floor(-B), Box.Top, Clip.Bottom);
  return Box;
}

// The bounds of the points added.
struct TExtent {
  double L = HUGE_VAL, T = HUGE_VAL, R = -HUGE_VAL, B = -HUGE_VAL;
  void Add(const vs::TPointD& Q) {
    L = std::min(L, Q.X);
    R = std::max(R, Q.X);
    T = std::min(T, Q.Y);
    B = std::max(B, Q.Y);
  }
  template <class TPoints>
  TExtent& AddAll(const TPoints& P) {
    for (const vs::TPointD& Q : P) Add(Q);
    return *this;
  }
  // The part of Clip the bounds cover, whole pixels.
  TRect Within(const TRect& Clip) const { return BoxWithin(Clip, L, T, R, B); }
};

} // namespace

// ---- One-pixel lines by coverage ------------------------------------------------------------------
//
// cairo strokes a path of a million crossing segments in many seconds (every scan line meets
// thousands of its edges) and a million separate one-segment paths in about 1.5 s; a chart
// redraws such lines in a tenth of that aliased. Solid one-pixel lines are therefore drawn by
// coverage here, in the manner of Wu's lines: each segment adds, for each pixel column (row for
// steep segments) it crosses, the exact area its one-pixel-wide band covers in each pixel of
// that column, the band's ends cut square to its major axis. The coverage of a whole run is
// summed in a grid and blended once, so a vertex split between two segments is covered once
// and crossings are not blended twice (the sum is held at full coverage). Against cairo's
// stroke of the same path the pixels differ where cairo's butt ends and mitres differ from
// the square cuts: at the ends and the vertices of a run (canvas.h gives the figures).
class TSmoothPainter::TCoverage : TCells {
public:
  // Starts an empty grid over Box (device pixels, not empty). Blend leaves the cells it used
  // empty, so the cells kept from earlier grids need no clearing.
  void Reset(const TRect& Box) {
    Cover(Box);
    const auto Cells = std::size_t(FWidth * FHeight);
    if (FCover.size() < Cells) FCover.assign(Cells, 0);
  }

  // Adds the band of the segment A-B (device pixels), Thickness pixels thick.
  void AddSegment(vs::TPointD A, vs::TPointD B, double Thickness = 1) {
    // Cut to a square around the grid with a margin, so that far segments cost nothing.
    const double Cx = FWidth / 2.0, Cy = FHeight / 2.0, R = std::max(Cx, Cy) + 2;
    const vs::TPointD P{A.X - FBox.Left - Cx, A.Y - FBox.Top - Cy};
    const vs::TPointD Q{B.X - FBox.Left - Cx, B.Y - FBox.Top - Cy};
    const double Dx = Q.X - P.X, Dy = Q.Y - P.Y;
    double T0 = 0, T1 = 1;
    const auto Near = [R](const vs::TPointD& Z) { return std::fabs(Z.X) <= R && std::fabs(Z.Y) <= R; };
    if (!(Near(P) && Near(Q)) && !cp::ClipSegment(P, Q, R, T0, T1)) return;
    const double X0 = Cx + P.X + T0 * Dx, Y0 = Cy + P.Y + T0 * Dy;
    const double X1 = Cx + P.X + T1 * Dx, Y1 = Cy + P.Y + T1 * Dy;
    // Vertical and horizontal segments (grid lines, the columns of dense data) lie across whole
    // cells: a plain run of additions.
    if (Dx == 0) Straight(Y0, Y1, X0, FWidth, 1, FHeight, FWidth, Thickness);
    else if (Dy == 0) Straight(X0, X1, Y0, 1, FWidth, FWidth, FHeight, Thickness);
    else if (std::fabs(Dx) >= std::fabs(Dy)) Band(X0, Y0, X1, Y1, 1, FWidth, FWidth, FHeight, Thickness);
    else Band(Y0, X0, Y1, X1, FWidth, 1, FHeight, FWidth, Thickness);
  }

  const TRect& Box() const { return FBox; }

  // Blends Ink into the pixels of Region (device pixels, within the grid's box) by the
  // coverage, and empties those cells.
  void Blend(uint32_t* Bits, int32_t Stride, TColor Ink, TPixelFormat Format, const TRect& Region) {
    const bool Quantize = FormatQuantizes(Format);
    // Red and blue are blended together in one word (with room for the products between
    // them), green on its own.
    const uint32_t InkRB = Ink & 0xFF00FF, InkG = Ink & 0x00FF00;
    const uint32_t Full = Quantize ? QuantizeColor(Ink & 0xFFFFFF, Format) : Ink & 0xFFFFFF;
    const int64_t X0 = int64_t(Region.Left) - FBox.Left, X1 = int64_t(Region.Right) - FBox.Left;
    for (int64_t Y = int64_t(Region.Top) - FBox.Top; Y < int64_t(Region.Bottom) - FBox.Top; ++Y) {
      uint8_t* C = FCover.data() + Y * FWidth;
      uint32_t* Row = Bits + (Y + FBox.Top) * Stride + FBox.Left;
      const auto Pixel = [&](int64_t X) {
        const uint32_t A = C[X];
        if (A == 0) return;
        C[X] = 0;
        if (A >= kCovered) {
          Row[X] = Full;
          return;
        }
        const uint32_t Keep = kFull - A, P = Row[X];
        const uint32_t RB = (((P & 0xFF00FF) * Keep + InkRB * A + 0x800080) >> 8) & 0xFF00FF;
        const uint32_t G = (((P & 0x00FF00) * Keep + InkG * A + 0x008000) >> 8) & 0x00FF00;
        Row[X] = Quantize ? QuantizeColor(RB | G, Format) : RB | G;
      };
      // Eight cells at a time: most of a grid is empty.
      int64_t X = X0;
      for (; X + 8 <= X1; X += 8) {
        uint64_t Eight;
        std::memcpy(&Eight, C + X, sizeof Eight);
        if (Eight == 0) continue;
        for (int64_t K = X; K < X + 8; ++K) Pixel(K);
      }
      for (; X < X1; ++X) Pixel(X);
    }
  }

private:
  // Coverage in 256ths of a pixel; a cell holds at most kCovered, which counts as covered
  // (a 256th short of it does not show).
  static constexpr uint32_t kFull = 256;
  static constexpr uint32_t kCovered = 255;

  static void Add(uint8_t& Cell, uint32_t Area) {
    Cell = static_cast<uint8_t>(std::min<uint32_t>(kCovered, Cell + Area));
  }

  // The band of a segment along axis u from U0 to U1 at V across it (V0 == V1 in Band's
  // terms), Thickness cells wide: every cell it crosses is covered across the band's width, the
  // end cells by the part of them the segment reaches.
  void Straight(double U0, double U1, double V, int64_t USize, int64_t VSize, int64_t ULimit,
                int64_t VLimit, double Thickness) {
    if (U1 < U0) std::swap(U0, U1);
    if (!(U1 > U0)) return;
    // Across: the band V - Thickness/2 .. V + Thickness/2 meets one cell or more, the first and
    // the last in parts.
    const double Lo = V - 0.5 * Thickness, Hi = V + 0.5 * Thickness;
    const int64_t First = Floor(U0), Last = -Floor(-U1) - 1;
    const auto Run = [&](int64_t Cell, double Across) {
      if (Cell < 0 || Cell >= VLimit || Across <= 0) return;
      uint8_t* const Base = FCover.data() + Cell * VSize;
      const auto Put = [&](int64_t U, double Along) {
        if (U >= 0 && U < ULimit) Add(Base[U * USize], uint32_t(Along * Across * kFull + 0.5));
      };
      if (First == Last) {
        Put(First, U1 - U0);
        return;
      }
      Put(First, double(First + 1) - U0);
      const uint32_t Whole = uint32_t(Across * kFull + 0.5);
      const int64_t From = std::max<int64_t>(First + 1, 0), To = std::min<int64_t>(Last, ULimit);
      if (Whole >= kCovered) {
        // Whole cells (the band on pixel centres): covered whatever they held.
        for (int64_t U = From; U < To; ++U) Base[U * USize] = kCovered;
      } else {
        for (int64_t U = From; U < To; ++U) Add(Base[U * USize], Whole);
      }
      Put(Last, U1 - double(Last));
    };
    const int64_t CellLo = std::max<int64_t>(Floor(Lo), -1), CellHi = std::min<int64_t>(Floor(Hi), VLimit);
    for (int64_t Cell = CellLo; Cell <= CellHi; ++Cell)
      Run(Cell, std::min(Hi, double(Cell + 1)) - std::max(Lo, double(Cell)));
  }

  // The band along the major axis u from (U0, V0) to (U1, V1), |dv| <= |du|; a step of u or v
  // moves USize or VSize cells in the grid, which has ULimit by VLimit cells.
  void Band(double U0, double V0, double U1, double V1, int64_t USize, int64_t VSize,
            int64_t ULimit, int64_t VLimit, double Thickness) {
    if (U1 < U0) {
      std::swap(U0, U1);
      std::swap(V0, V1);
    }
    if (!(U1 > U0)) return;
    const double Slope = (V1 - V0) / (U1 - U0);
    // A one-pixel band is 1 / cos(angle) thick across its major axis.
    const double Half = 0.5 * Thickness * std::sqrt(1 + Slope * Slope);
    uint8_t* const Cells = FCover.data();
    const auto Put = [](uint8_t& Cell, double Area) { Add(Cell, uint32_t(Area * kFull + 0.5)); };
    // Column U's part of the band is W wide; Mid is the band's centre across its middle.
    const auto Column = [&](int64_t U, double W, double Mid) {
      if (U < 0 || U >= ULimit) return;
      const double Lo = Mid - Half, Hi = Mid + Half;
      const int64_t VFirst = Floor(Lo), VLast = Floor(Hi);
      uint8_t* const Base = Cells + U * USize;
      if (VFirst >= 0 && VLast < VLimit) {  // the usual case: the whole column in the grid
        if (VFirst == VLast) {
          Put(Base[VFirst * VSize], W * (Hi - Lo));
          return;
        }
        Put(Base[VFirst * VSize], W * (double(VFirst + 1) - Lo));
        for (int64_t V = VFirst + 1; V < VLast; ++V) Put(Base[V * VSize], W);
        Put(Base[VLast * VSize], W * (Hi - double(VLast)));
        return;
      }
      for (int64_t V = std::max<int64_t>(VFirst, 0); V <= std::min(VLast, VLimit - 1); ++V)
        Put(Base[V * VSize], W * (std::min(Hi, double(V + 1)) - std::max(Lo, double(V))));
    };
    const auto MidAt = [&](double U) { return V0 + Slope * (U - U0); };
    const int64_t First = Floor(U0), Last = -Floor(-U1) - 1;
    // The centres of the columns lie between V0 and V1 (give or take the rounding of the sum
    // below, which the margin of a cell covers). When the band stays a cell inside the grid,
    // its columns are written without bounds checks and without a branch on the number of
    // cells: a column is 2 Half (1 to 1.42) cells tall, so it meets two or three cells (one
    // when rounding leaves it a hair short of a cell), and the three cells from its first are
    // all written, the third with nothing when the column ends in the second.
    if (Thickness == 1 && First >= 0 && Last < ULimit && std::min(V0, V1) - Half >= 1.0 &&
        std::max(V0, V1) + Half < double(VLimit - 1)) {
      const auto Inner = [&](uint8_t* Col, double W, double Mid) {
        const double Lo = Mid - Half, Hi = Mid + Half;
        const int64_t VFirst = Floor(Lo), VLast = Floor(Hi);
        uint8_t* const Cell = Col + VFirst * VSize;
        if (VFirst == VLast) {
          Put(*Cell, W * (Hi - Lo));
          return;
        }
        const uint32_t Head = uint32_t(W * (double(VFirst + 1) - Lo) * kFull + 0.5);
        const uint32_t Whole = uint32_t(W * kFull + 0.5);
        const uint32_t Tail = uint32_t(W * (Hi - double(VLast)) * kFull + 0.5);
        // 1 when the column meets three cells, 0 for two; multiplied in, as a branch on it
        // would be mispredicted for lines near the diagonal.
        const auto Three = static_cast<uint32_t>(VLast - VFirst - 1);
        Add(Cell[0], Head);
        Add(Cell[VSize], Tail + Three * (Whole - Tail));
        Add(Cell[2 * VSize], Three * Tail);
      };
      if (First == Last) {
        Inner(Cells + First * USize, U1 - U0, MidAt(0.5 * (U0 + U1)));
        return;
      }
      Inner(Cells + First * USize, double(First + 1) - U0, MidAt(0.5 * (U0 + double(First + 1))));
      // Whole columns: the centre moves by Slope from one to the next. They are stepped in
      // fixed point with 32 fraction bits (the band lies within 32767 cells, so the values fit
      // easily), which spares each column four conversions between integers and doubles. A
      // cell's share rounds to 1/256 as with doubles, except where it lies within the fixed
      // point's error (well under 2^-16 of a cell) of a rounding tie: then by 1/256 either way.
      constexpr double kOne = 4294967296.0;
      const int64_t HalfF = std::llrint(Half * kOne), SlopeF = std::llrint(Slope * kOne);
      int64_t MidF = std::llrint(MidAt(double(First + 1) + 0.5) * kOne);
      uint8_t* Col = Cells + (First + 1) * USize;
      for (int64_t U = First + 1; U < Last; ++U, MidF += SlopeF, Col += USize) {
        const int64_t LoF = MidF - HalfF, HiF = MidF + HalfF;
        const int64_t VFirst = LoF >> 32;
        // HiF - LoF is at least one cell (Half >= 0.5), at most 1.42: two or three cells.
        const auto Three = static_cast<uint32_t>((HiF >> 32) - VFirst - 1);
        const auto Head =
            static_cast<uint32_t>(((int64_t(1) << 32) - (LoF & 0xFFFFFFFF) + (1 << 23)) >> 24);
        const auto Tail = static_cast<uint32_t>(((HiF & 0xFFFFFFFF) + (1 << 23)) >> 24);
        uint8_t* const Cell = Col + VFirst * VSize;
        Add(Cell[0], Head);
        Add(Cell[VSize], Tail + Three * (kFull - Tail));
        Add(Cell[2 * VSize], Three * Tail);
      }
      Inner(Cells + Last * USize, U1 - double(Last), MidAt(0.5 * (double(Last) + U1)));
      return;
    }
    if (First == Last) {
      Column(First, U1 - U0, MidAt(0.5 * (U0 + U1)));
      return;
    }
    Column(First, double(First + 1) - U0, MidAt(0.5 * (U0 + double(First + 1))));
    const int64_t From = std::max<int64_t>(First + 1, 0), To = std::min<int64_t>(Last - 1, ULimit - 1);
    double Mid = MidAt(double(From) + 0.5);
    for (int64_t U = From; U <= To; ++U, Mid += Slope) Column(U, 1.0, Mid);
    Column(Last, U1 - double(Last), MidAt(0.5 * (double(Last) + U1)));
  }

  std::vector<uint8_t> FCover;
};

// ---- Convex polygons by exact area coverage --------------------------------------------------
//
// cairo spends about ten microseconds on the fill and stroke of a polygon of a few pixels (the
// set-up of a path, its scan conversion and its stroker), a hundred times what the aliased
// canvas spends: a surface plot of 40,000 cells took seconds. A convex polygon with a solid
// brush and a solid one-pixel pen (or without either) is therefore drawn here: the fill covers
// each pixel by the exact area of the polygon in it, the pen by the area of the band between
// the polygon's outline moved half a pixel outwards and half a pixel inwards, its corners
// mitred as cairo mitres them (limit 4, bevelled beyond). Fill and pen are blended one after
// the other, as cairo does; a pen of the brush's colour (cells that meet without a seam) adds
// the area up to its outer edge, blended once with the inside. The area is exact (within a
// level of the area sampled on a 32 x 32 grid); cairo samples a few rows of each pixel, which
// puts its pixels up to 16 levels (of 255) from the area. About 0.3 microseconds a cell of a
// surface plot, where the aliased canvas takes 0.2.
class TSmoothPainter::TAreaCoverage : TCells {
public:
  // Starts empty sums over Box (device pixels, not empty), the pen's only WithPen.
  void Reset(const TRect& Box, bool WithPen) {
    Cover(Box);
    FStride = FWidth + 2;
    FFill.assign(std::size_t(FStride * FHeight), 0.0f);
    FWithPen = WithPen;
    if (WithPen) FPen.assign(std::size_t(FStride * FHeight), 0.0f);
  }

  // Adds the closed polygon P (device pixels) with Weight to the fill's or the pen's sums.
  void AddPolygon(const std::vector<vs::TPointD>& P, float Weight, bool ToPen) {
    float* A = (ToPen ? FPen : FFill).data();
    for (std::size_t I = 0; I < P.size(); ++I) {
      const vs::TPointD& From = P[I];
      const vs::TPointD& To = P[I + 1 < P.size() ? I + 1 : 0];
      AddEdge(A, From.X - FBox.Left, From.Y - FBox.Top, To.X - FBox.Left, To.Y - FBox.Top, Weight);
    }
  }

  // How Blend reads the fill's and the pen's sums. FillThenPen: the fill is blended and then
  // the pen over it. PenOverFill: the pen's area lies within the fill's, and the fill is
  // blended only in the part of each pixel the pen leaves (a pixel then keeps its old colour in
  // the part neither covers, as a fill and a pen in one colour would leave it, rather than the
  // fill taking its share of what the pen then covers again). PenAroundFill: likewise, but the
  // pen's sums hold the area of both, which contains the fill's.
  enum class TLayers : uint8_t { FillThenPen, PenOverFill, PenAroundFill };

  // Blends the fill (where Fill is not clNone) and the pen into the pixels, as Layers says.
  void Blend(uint32_t* Bits, int32_t Stride, TColor Fill, TColor Pen, TPixelFormat Format,
             TLayers Layers = TLayers::FillThenPen) const {
    const bool PenOnTop = Layers == TLayers::PenOverFill, PenAround = Layers == TLayers::PenAroundFill;
    const uint32_t QFill = FormatQuantizes(Format) ? QuantizeColor(Fill & 0xFFFFFF, Format) : Fill;
    const bool Quantize = FormatQuantizes(Format);
    for (int64_t Y = 0; Y < FHeight; ++Y) {
      const float* F = FFill.data() + Y * FStride;
      const float* P = FWithPen ? FPen.data() + Y * FStride : nullptr;
      uint32_t* Row = Bits + (Y + FBox.Top) * Stride + FBox.Left;
      float SumF = 0, SumP = 0;
      for (int64_t X = 0; X < FWidth; ++X) {
        SumF += F[X];
        const uint32_t AF = Fill == clNone ? 0 : Alpha(SumF);
        uint32_t AP = 0;
        if (P != nullptr) {
          SumP += P[X];
          AP = Alpha(SumP);
        }
        if (AF == 0 && AP == 0) continue;
        uint32_t V = Row[X];
        if (PenAround) {
          // The pen's sums hold the area of fill and pen together: the pen has what the fill
          // leaves of it.
          if (AF == 256) {
            Row[X] = QFill;
            continue;
          }
          const uint32_t Ring = AP > AF ? AP - AF : 0;
          V = Ring == 256 ? Pen : AF == 256 ? Fill : Mix3(V, Fill, AF, Pen, Ring);
          Row[X] = Quantize ? QuantizeColor(V, Format) : V;
          continue;
        }
        if (PenOnTop && AP != 0) {
          const uint32_t Rest = AF > AP ? AF - AP : 0;  // the fill beside the pen
          V = AP == 256 ? Pen : Mix3(V, Fill, Rest, Pen, AP);
          Row[X] = Quantize ? QuantizeColor(V, Format) : V;
          continue;
        }
        if (AF != 0) V = AF == 256 ? Fill : Mix(V, Fill, AF);
        if (AP != 0) V = AP == 256 ? Pen : Mix(V, Pen, AP);
        Row[X] = Quantize ? QuantizeColor(V, Format) : V;
      }
    }
  }

private:
  // A coverage sum (either sign, from either orientation) in 256ths, 0..256.
  static uint32_t Alpha(float Sum) {
    const float A = std::min(std::fabs(Sum), 1.0f);
    return uint32_t(A * 256.0f + 0.5f);
  }
  // P blended with C by A and with D by B 256ths (A + B at most 256), channels as in Mix.
  static uint32_t Mix3(uint32_t P, TColor C, uint32_t A, TColor D, uint32_t B) {
    const uint32_t Keep = 256 - A - B;
    const uint32_t RB =
        (((P & 0xFF00FF) * Keep + (C & 0xFF00FF) * A + (D & 0xFF00FF) * B + 0x800080) >> 8) & 0xFF00FF;
    const uint32_t G =
        (((P & 0x00FF00) * Keep + (C & 0x00FF00) * A + (D & 0x00FF00) * B + 0x008000) >> 8) & 0x00FF00;
    return RB | G;
  }
  // P blended with C by A 256ths (below 256); red and blue together, green on its own.
  static uint32_t Mix(uint32_t P, TColor C, uint32_t A) {
    const uint32_t Keep = 256 - A;
    const uint32_t RB = (((P & 0xFF00FF) * Keep + (C & 0xFF00FF) * A + 0x800080) >> 8) & 0xFF00FF;
    const uint32_t G = (((P & 0x00FF00) * Keep + (C & 0x00FF00) * A + 0x008000) >> 8) & 0x00FF00;
    return RB | G;
  }

  // The signed area the edge (X0, Y0)-(X1, Y1) (box coordinates) adds to each cell right of
  // it in the rows it crosses, the rest of each row's cells getting the remainder: summed
  // along a row, the cells hold the winding-weighted area of the polygons in them. The parts
  // of an edge left of the box count as lying on its left edge; the parts right of it cover
  // nothing of it.
  void AddEdge(float* A, double X0, double Y0, double X1, double Y1, float Weight) {
    if (Y0 == Y1) return;
    const double W = double(FWidth);
    if (X0 >= 0 && X1 >= 0 && X0 <= W && X1 <= W) {  // the usual case: within the box's width
      Piece(A, X0, Y0, X1, Y1, Weight);
      return;
    }
    // Split at x = 0 and x = W, so that each piece lies left of, within or right of the box.
    double T[4] = {0, 1, 1, 1};
    int N = 1;
    for (const double Edge : {0.0, W})
      if ((X0 < Edge) != (X1 < Edge)) {
        const double Cut = (Edge - X0) / (X1 - X0);
        if (Cut > 0 && Cut < 1) T[N++] = Cut;
      }
    if (N == 3 && T[2] < T[1]) std::swap(T[1], T[2]);
    T[N] = 1;
    for (int K = 0; K < N; ++K) {
      const double XA = X0 + T[K] * (X1 - X0), YA = Y0 + T[K] * (Y1 - Y0);
      const double XB = X0 + T[K + 1] * (X1 - X0), YB = Y0 + T[K + 1] * (Y1 - Y0);
      const double Mid = 0.5 * (XA + XB);
      if (Mid >= W) continue;
      if (Mid <= 0)
        Piece(A, 0, YA, 0, YB, Weight);
      else
        Piece(A, std::clamp(XA, 0.0, W), YA, std::clamp(XB, 0.0, W), YB, Weight);
    }
  }

  // An edge piece within 0..W in x.
  void Piece(float* A, double X0, double Y0, double X1, double Y1, float Weight) {
    if (Y0 == Y1) return;
    float Dir = Weight;
    if (Y1 < Y0) {
      std::swap(X0, X1);
      std::swap(Y0, Y1);
      Dir = -Weight;
    }
    const double DxDy = (X1 - X0) / (Y1 - Y0);
    const double Top = std::max(Y0, 0.0), Bottom = std::min(Y1, double(FHeight));
    if (Top >= Bottom) return;
    // The steps along the piece are held within 0..W, which rounding could leave.
    const double W = double(FWidth);
    double X = std::clamp(X0 + (Top - Y0) * DxDy, 0.0, W);
    for (int64_t Row = Floor(Top); double(Row) < Bottom; ++Row) {
      const double Dy = std::min(double(Row + 1), Bottom) - std::max(double(Row), Top);
      const double XNext = std::clamp(X + DxDy * Dy, 0.0, W);
      const float D = float(Dy) * Dir;
      float* Cells = A + Row * FStride;
      const double L = std::min(X, XNext), R = std::max(X, XNext);
      const int64_t LI = Floor(L), RI = -Floor(-R);
      const double LFloor = double(LI);
      if (RI <= LI + 1) {
        // Within one cell: the part right of the piece's middle goes to the cell, the rest
        // to the next.
        const float Right = float(0.5 * (X + XNext) - LFloor);
        Cells[LI] += D - D * Right;
        Cells[LI + 1] += D * Right;
      } else {
        const double S = 1.0 / (R - L), LF = L - LFloor, RF = R - double(RI) + 1.0;
        const double A0 = 0.5 * S * (1 - LF) * (1 - LF), Am = 0.5 * S * RF * RF;
        Cells[LI] += float(D * A0);
        if (RI == LI + 2) {
          Cells[LI + 1] += float(D * (1 - A0 - Am));
        } else {
          const double A1 = S * (1.5 - LF);
          Cells[LI + 1] += float(D * (A1 - A0));
          for (int64_t C = LI + 2; C < RI - 1; ++C) Cells[C] += float(D * S);
          const double A2 = A1 + double(RI - LI - 3) * S;
          Cells[RI - 1] += float(D * (1 - A2 - Am));
        }
        Cells[RI] += float(D * Am);
      }
      X = XNext;
    }
  }

  int64_t FStride = 0;
  bool FWithPen = false;
  std::vector<float> FFill, FPen;
};

namespace {

// Twice the signed area of P.
double Area2(const std::vector<vs::TPointD>& P) {
  double A = 0;
  for (std::size_t I = 0; I < P.size(); ++I) {
    const vs::TPointD& U = P[I];
    const vs::TPointD& V = P[I + 1 < P.size() ? I + 1 : 0];
    A += U.X * V.Y - V.X * U.Y;
  }
  return A;
}

// Whether P (no two neighbours equal) turns one way at every corner, with some area, and goes
// round once: then its edges' directions in x (and in y) change sign twice at most.
bool Convex(const std::vector<vs::TPointD>& P) {
  const std::size_t N = P.size();
  if (N < 3) return false;
  if (N == 4) {
    // Four turns of one sign make a convex quadrilateral (a crossed one turns both ways): the
    // cells of a surface are mostly such.
    const auto Turn = [&](std::size_t I) {
      const vs::TPointD &A = P[I], &B = P[(I + 1) & 3], &C = P[(I + 2) & 3];
      return (B.X - A.X) * (C.Y - B.Y) - (B.Y - A.Y) * (C.X - B.X);
    };
    const double T0 = Turn(0), T1 = Turn(1), T2 = Turn(2), T3 = Turn(3);
    if ((T0 > 0 && T1 > 0 && T2 > 0 && T3 > 0) || (T0 < 0 && T1 < 0 && T2 < 0 && T3 < 0)) return true;
  }
  int Sign = 0, FlipsX = 0, FlipsY = 0;
  double LastX = 0, LastY = 0;  // the last direction that was not 0
  for (std::size_t I = 0; I < N + 1; ++I) {
    const vs::TPointD& A = P[I % N];
    const vs::TPointD& B = P[(I + 1) % N];
    const vs::TPointD& C = P[(I + 2) % N];
    const double Dx = B.X - A.X, Dy = B.Y - A.Y;
    if (I < N) {
      const double Cross = Dx * (C.Y - B.Y) - Dy * (C.X - B.X);
      if (Cross != 0) {
        const int S = Cross > 0 ? 1 : -1;
        if (Sign != 0 && S != Sign) return false;
        Sign = S;
      }
    }
    // The first edge is taken twice, so that the turn back to it is counted.
    if (Dx != 0) {
      FlipsX += LastX * Dx < 0;
      LastX = Dx;
    }
    if (Dy != 0) {
      FlipsY += LastY * Dy < 0;
      LastY = Dy;
    }
  }
  return Sign != 0 && FlipsX <= 2 && FlipsY <= 2;
}

// The unit normal of P's edge from corner I to the next, outwards for Sign the sign of P's
// area (Area2).
vs::TPointD EdgeNormal(const std::vector<vs::TPointD>& P, std::size_t I, double Sign) {
  const vs::TPointD& A = P[I];
  const vs::TPointD& B = P[(I + 1) % P.size()];
  const double Dx = B.X - A.X, Dy = B.Y - A.Y, L = std::sqrt(Dx * Dx + Dy * Dy);
  return vs::TPointD{Sign * Dy / L, -Sign * Dx / L};
}

// Out: P's outward edge normals, one an edge.
void EdgeNormals(const std::vector<vs::TPointD>& P, std::vector<vs::TPointD>& Out) {
  const double Sign = Area2(P) > 0 ? 1 : -1;
  Out.resize(P.size());
  for (std::size_t I = 0; I < P.size(); ++I) Out[I] = EdgeNormal(P, I, Sign);
}

// Out: the outline of a convex polygon P moved by Offset along its normals, outwards or
// inwards (by P's orientation), corners mitred; outwards, a corner whose mitre would reach
// more than four half widths is bevelled, as cairo's joins are.
// Normals: P's outward edge normals (EdgeNormal, one an edge).
void OffsetOutline(const std::vector<vs::TPointD>& P, const std::vector<vs::TPointD>& Normals, double Offset,
                   bool Outwards, std::vector<vs::TPointD>& Out) {
  const std::size_t N = P.size();
  Out.clear();
  const double D = Outwards ? Offset : -Offset;
  for (std::size_t I = 0; I < N; ++I) {
    const vs::TPointD N1 = Normals[(I + N - 1) % N];  // the edge before the corner
    const vs::TPointD N2 = Normals[I];
    const double C = 1 + N1.X * N2.X + N1.Y * N2.Y;  // 2 sin^2 of half the inner angle
    if (Outwards && C < 2.0 / 16) {
      Out.push_back({P[I].X + D * N1.X, P[I].Y + D * N1.Y});
      Out.push_back({P[I].X + D * N2.X, P[I].Y + D * N2.Y});
    } else {
      Out.push_back({P[I].X + D * (N1.X + N2.X) / C, P[I].Y + D * (N1.Y + N2.Y) / C});
    }
  }
}

// Whether the inner outline Q of P (one point a corner) keeps every edge's direction: else
// the band of the pen covers the whole polygon.
bool KeepsItsEdges(const std::vector<vs::TPointD>& P, const std::vector<vs::TPointD>& Q) {
  for (std::size_t I = 0; I < P.size(); ++I) {
    const std::size_t J = (I + 1) % P.size();
    const double Along = (P[J].X - P[I].X) * (Q[J].X - Q[I].X) + (P[J].Y - P[I].Y) * (Q[J].Y - Q[I].Y);
    if (Along <= 0) return false;
  }
  return true;
}

} // namespace

bool TSmoothPainter::StartArea(const TRect& Box, bool WithPen) {
  if (Box.Left >= Box.Right || Box.Top >= Box.Bottom) return false;
  if (!FArea) FArea = std::make_unique<TAreaCoverage>();
  FArea->Reset(Box, WithPen);
  return true;
}

bool TSmoothPainter::FillConvex(TBitmap* Target, const TRect& Clip,
                                const std::vector<vs::TPointD>& Points, const TSmoothFill* Fill,
                                const TSmoothStroke* Pen) {
  if (Fill != nullptr && Fill->Style != bsSolid) return false;
  if (Pen != nullptr && (Pen->Width > 1 || Dashed(*Pen))) return false;
  if (!CanDraw(Target)) return false;
  // The corners without repeats (the last may repeat the first).
  std::vector<vs::TPointD>& P = FCorners;
  P.clear();
  for (const vs::TPointD& Q : Points)
    if (P.empty() || Q.X != P.back().X || Q.Y != P.back().Y) P.push_back(Q);
  while (P.size() > 1 && P.back().X == P.front().X && P.back().Y == P.front().Y) P.pop_back();
  if (!Convex(P)) return false;
  // The corners come in units of the bitmap's pixel ratio: in pixels, the pen is the ratio wide.
  const double S = Target->PixelRatio();
  if (S != 1)
    for (vs::TPointD& Q : P) Q = {Q.X * S, Q.Y * S};
  // A pen of the brush's colour only moves the edge out (see above).
  const bool OneColour = Fill != nullptr && Pen != nullptr && Fill->Color == Pen->Color;
  std::vector<vs::TPointD>& Outer = FOuter;
  std::vector<vs::TPointD>& Inner = FInner;
  if (Pen != nullptr) EdgeNormals(P, FNormals);
  if (Pen != nullptr) OffsetOutline(P, FNormals, 0.5 * S, true, Outer);
  if (Pen != nullptr && !OneColour) OffsetOutline(P, FNormals, 0.5 * S, false, Inner);
  if (!StartArea(TExtent().AddAll(Pen != nullptr ? Outer : P).Within(Clip), Pen != nullptr && !OneColour))
    return true;
  if (OneColour) {
    // Outline and inside in one colour (cells that meet without a seam): the area within the
    // outline's outer edge, blended once.
    FArea->AddPolygon(Outer, 1.0f, false);
    FArea->Blend(Target->Bits(), Target->Width(), Fill->Color, clNone, Target->PixelFormat());
    return true;
  }
  if (Fill != nullptr) FArea->AddPolygon(P, 1.0f, false);
  if (Pen != nullptr) {
    FArea->AddPolygon(Outer, Area2(Outer) > 0 ? 1.0f : -1.0f, true);
    if (KeepsItsEdges(P, Inner)) FArea->AddPolygon(Inner, Area2(Inner) > 0 ? -1.0f : 1.0f, true);
  }
  FArea->Blend(Target->Bits(), Target->Width(), Fill != nullptr ? Fill->Color : clNone,
               Pen != nullptr ? Pen->Color : clNone, Target->PixelFormat());
  return true;
}

namespace {

// The corners of P without repeats (the last may repeat the first), into Out, with the bit of
// each kept corner's edge in Edges (bit I of EdgesIn is the edge from P[I] on) in OutEdges:
// where corners repeat, the edge leaving the place is the last one leaving it.
void DistinctCorners(const std::vector<vs::TPointD>& P, uint32_t EdgesIn, std::vector<vs::TPointD>& Out,
                     std::vector<uint8_t>& OutEdges) {
  Out.clear();
  OutEdges.clear();
  for (std::size_t I = 0; I < P.size(); ++I) {
    const uint8_t Bit = I < 32 ? uint8_t((EdgesIn >> I) & 1) : 0;
    if (!Out.empty() && P[I].X == Out.back().X && P[I].Y == Out.back().Y) {
      OutEdges.back() = Bit;
      continue;
    }
    Out.push_back(P[I]);
    OutEdges.push_back(Bit);
  }
  while (Out.size() > 1 && Out.back().X == Out.front().X && Out.back().Y == Out.front().Y) {
    Out.pop_back();
    OutEdges.pop_back();
  }
}

// Out: the convex polygon P (outward edge normals Normals) with its chosen edges (Chosen[I]
// for the edge from P[I]) moved in by H and the others out by H, corners where the moved
// edges' lines meet. False where that is not the inside of the chosen edges' bands: at a
// corner sharper than the mitre limit, where a chosen and an unchosen edge run on in one
// line, or where an edge shorter than the pen is wide turns round.
bool RestOutline(const std::vector<vs::TPointD>& P, const std::vector<vs::TPointD>& Normals,
                 const std::vector<uint8_t>& Chosen, double H, std::vector<vs::TPointD>& Out) {
  const std::size_t N = P.size();
  Out.resize(N);
  for (std::size_t I = 0; I < N; ++I) {
    const vs::TPointD N1 = Normals[(I + N - 1) % N];  // the edge before corner I
    const vs::TPointD N2 = Normals[I];                // and after it
    const double C = 1 + N1.X * N2.X + N1.Y * N2.Y;
    if (C < 2.0 / 16) return false;
    const double D1 = Chosen[(I + N - 1) % N] ? -H : H, D2 = Chosen[I] ? -H : H;
    if (D1 == D2) {
      Out[I] = {P[I].X + D1 * (N1.X + N2.X) / C, P[I].Y + D1 * (N1.Y + N2.Y) / C};
      continue;
    }
    // The point D1 from the one edge's line and D2 from the other's.
    const double Det = N1.X * N2.Y - N1.Y * N2.X;
    if (std::fabs(Det) < 1e-3) return false;
    Out[I] = {P[I].X + (D1 * N2.Y - N1.Y * D2) / Det, P[I].Y + (N1.X * D2 - D1 * N2.X) / Det};
  }
  return KeepsItsEdges(P, Out);
}

} // namespace

bool TSmoothPainter::PolygonEdges(TBitmap* Target, const TRect& Clip, const std::vector<vs::TPointD>& Points,
                                  TColor Fill, const TSmoothStroke& Pen, uint32_t Edges) {
  if (Pen.Width > 1 || Dashed(Pen) || !CanDraw(Target)) return false;
  if (!(Clip.Left < Clip.Right && Clip.Top < Clip.Bottom)) return true;
  DistinctCorners(Points, Edges, FCorners, FCornerEdges);
  if (Convex(FCorners)) {
    ConvexEdges(Target, Clip, Fill, Pen);
    return true;
  }
  if (FlatEdges(Target, Clip, Fill, Pen)) return true;
  // A quadrilateral that is not convex (a surface's cell seen from the side) is drawn as the
  // two triangles its fill covers, each with its parts of the chosen edges.
  if (FCorners.size() != 4) return false;
  const std::array<vs::TPointD, 4> Q = {FCorners[0], FCorners[1], FCorners[2], FCorners[3]};
  const std::array<uint8_t, 4> E = {FCornerEdges[0], FCornerEdges[1], FCornerEdges[2], FCornerEdges[3]};
  struct TTriangle {
    std::array<vs::TPointD, 3> P;
    std::array<uint8_t, 3> Edges;  // from P[I] to the next
  };
  std::array<TTriangle, 2> Parts;
  const auto Turn = [&](std::size_t I) {  // at corner I + 1
    const vs::TPointD &A = Q[I], &B = Q[(I + 1) & 3], &C = Q[(I + 2) & 3];
    return (B.X - A.X) * (C.Y - B.Y) - (B.Y - A.Y) * (C.X - B.X);
  };
  int Positive = 0, Negative = 0;
  for (std::size_t I = 0; I < 4; ++I) {
    const double T = Turn(I);
    Positive += T > 0;
    Negative += T < 0;
  }
  if (Positive + Negative != 4) {
    // A corner that turns back on its edge (a spike): the two triangles either side of the
    // diagonal from corner 0, each convex or flat.
    Parts[0] = {{Q[0], Q[1], Q[2]}, {E[0], E[1], 0}};
    Parts[1] = {{Q[2], Q[3], Q[0]}, {E[2], E[3], 0}};
  } else if (Positive == 3 || Negative == 3) {
    // One reflex corner R: the diagonal from it to the opposite corner splits the cell.
    std::size_t R = 0;
    for (std::size_t I = 0; I < 4; ++I)
      if ((Turn(I) > 0) == (Positive == 1)) R = (I + 1) & 3;
    const std::size_t R1 = (R + 1) & 3, R2 = (R + 2) & 3, R3 = (R + 3) & 3;
    Parts[0] = {{Q[R], Q[R1], Q[R2]}, {E[R], E[R1], 0}};
    Parts[1] = {{Q[R2], Q[R3], Q[R]}, {E[R2], E[R3], 0}};
  } else {
    // Crossed: two edges meet at X, and the fill is the two triangles on either side of it.
    const auto Cross = [&](std::size_t A, std::size_t B, vs::TPointD& X) {
      const vs::TPointD &P0 = Q[A], &P1 = Q[(A + 1) & 3], &P2 = Q[B], &P3 = Q[(B + 1) & 3];
      const double D1x = P1.X - P0.X, D1y = P1.Y - P0.Y, D2x = P3.X - P2.X, D2y = P3.Y - P2.Y;
      const double Den = D1x * D2y - D1y * D2x;
      if (Den == 0) return false;
      const double T = ((P2.X - P0.X) * D2y - (P2.Y - P0.Y) * D2x) / Den;
      const double U = ((P2.X - P0.X) * D1y - (P2.Y - P0.Y) * D1x) / Den;
      if (!(T > 0 && T < 1 && U > 0 && U < 1)) return false;
      X = {P0.X + T * D1x, P0.Y + T * D1y};
      return true;
    };
    vs::TPointD X;
    std::size_t A = 0;
    if (Cross(0, 2, X)) A = 0;
    else if (Cross(1, 3, X)) A = 1;
    else return false;
    // Edges A and A + 2 cross at X.
    const std::size_t A1 = (A + 1) & 3, A2 = (A + 2) & 3, A3 = (A + 3) & 3;
    Parts[0] = {{X, Q[A1], Q[A2]}, {E[A], E[A1], E[A2]}};
    Parts[1] = {{X, Q[A3], Q[A]}, {E[A2], E[A3], E[A]}};
  }
  for (const TTriangle& T : Parts) {
    FCorners.assign(T.P.begin(), T.P.end());
    FCornerEdges.assign(T.Edges.begin(), T.Edges.end());
    if (Convex(FCorners)) ConvexEdges(Target, Clip, Fill, Pen);
    else FlatEdges(Target, Clip, Fill, Pen);
  }
  return true;
}

bool TSmoothPainter::FlatEdges(TBitmap* Target, const TRect& Clip, TColor Fill, const TSmoothStroke& Pen) {
  std::vector<vs::TPointD>& P = FCorners;
  if (P.empty() || std::fabs(Area2(P)) > 1e-9) return false;
  // Every corner on one line (a cell seen edge-on, its corners rounded to the same pixels):
  // the outline in the fill's colour is the band around the stretch of line the corners span,
  // the chosen edges bands of the pen over it, all with square ends.
  const double S = Target->PixelRatio(), H = 0.5 * S;
  for (vs::TPointD& Q : P) Q = {Q.X * S, Q.Y * S};
  std::size_t Far = 0;
  double FarD = 0;
  for (std::size_t I = 1; I < P.size(); ++I) {
    const double D = std::hypot(P[I].X - P[0].X, P[I].Y - P[0].Y);
    if (D > FarD) FarD = D, Far = I;
  }
  const vs::TPointD U = Far == 0 ? vs::TPointD{1, 0} : vs::TPointD{(P[Far].X - P[0].X) / FarD, (P[Far].Y - P[0].Y) / FarD};
  double Lo = 0, Hi = 0;
  for (const vs::TPointD& Q : P) {
    const double T = (Q.X - P[0].X) * U.X + (Q.Y - P[0].Y) * U.Y;
    Lo = std::min(Lo, T);
    Hi = std::max(Hi, T);
  }
  // The band from A to B (along U), H either side and H beyond each end.
  const auto Band = [&](const vs::TPointD& A, const vs::TPointD& B, std::vector<vs::TPointD>& Out) {
    const double Ax = A.X - H * U.X, Ay = A.Y - H * U.Y, Bx = B.X + H * U.X, By = B.Y + H * U.Y;
    Out = {{Ax - H * U.Y, Ay + H * U.X}, {Bx - H * U.Y, By + H * U.X}, {Bx + H * U.Y, By - H * U.X},
           {Ax + H * U.Y, Ay - H * U.X}};
  };
  std::vector<vs::TPointD>& Outer = FOuter;
  Band({P[0].X + Lo * U.X, P[0].Y + Lo * U.Y}, {P[0].X + Hi * U.X, P[0].Y + Hi * U.Y}, Outer);
  if (!StartArea(TExtent().AddAll(Outer).Within(Clip), true)) return true;
  FArea->AddPolygon(Outer, 1.0f, false);
  bool Any = false;
  std::vector<vs::TPointD>& Piece = FInner;
  for (std::size_t I = 0; I < P.size(); ++I) {
    if (!FCornerEdges[I] || P.size() < 2) continue;
    const vs::TPointD &A = P[I], &Z = P[(I + 1) % P.size()];
    const bool Forward = (Z.X - A.X) * U.X + (Z.Y - A.Y) * U.Y >= 0;
    Band(Forward ? A : Z, Forward ? Z : A, Piece);
    FArea->AddPolygon(Piece, Area2(Piece) > 0 ? 1.0f : -1.0f, true);
    Any = true;
  }
  FArea->Blend(Target->Bits(), Target->Width(), Fill, Any ? Pen.Color : clNone, Target->PixelFormat(),
               TAreaCoverage::TLayers::PenOverFill);
  return true;
}

void TSmoothPainter::ConvexEdges(TBitmap* Target, const TRect& Clip, TColor Fill, const TSmoothStroke& Pen) {
  std::vector<vs::TPointD>& P = FCorners;
  // The corners come in units of the bitmap's pixel ratio: in pixels, the pen is the ratio wide.
  const double S = Target->PixelRatio(), H = 0.5 * S;
  if (S != 1)
    for (vs::TPointD& Q : P) Q = {Q.X * S, Q.Y * S};
  std::vector<vs::TPointD>& Outer = FOuter;
  EdgeNormals(P, FNormals);
  OffsetOutline(P, FNormals, H, true, Outer);
  const std::size_t N = P.size();
  const double Sign = Area2(P) > 0 ? 1 : -1;
  // Usually fill and pen together cover the outline moved out by H, and the fill alone the
  // polygon whose chosen edges are moved in by H (the others out): two polygons, the pen's
  // bands between them, each ending on the line of the unchosen edge beside it, moved out.
  const bool AnyChosen = std::any_of(FCornerEdges.begin(), FCornerEdges.end(), [](uint8_t E) { return E != 0; });
  std::vector<vs::TPointD>& Rest = FInner;
  if (AnyChosen && RestOutline(P, FNormals, FCornerEdges, H, Rest)) {
    if (!StartArea(TExtent().AddAll(Outer).Within(Clip), true)) return;
    FArea->AddPolygon(Rest, 1.0f, false);
    FArea->AddPolygon(Outer, 1.0f, true);
    FArea->Blend(Target->Bits(), Target->Width(), Fill, Pen.Color, Target->PixelFormat(),
                 TAreaCoverage::TLayers::PenAroundFill);
    return;
  }
  // Else each chosen edge's band on its own: from H outside the edge to H inside, its ends
  // mitred where the chosen edge beside it meets it at a corner that is not too sharp (the
  // bands then meet without a seam or an overlap), cut at the corner and bevelled where the
  // corner is sharper (as cairo joins them), else squared H beyond the corner.
  const auto Normal = [&](std::size_t I) { return FNormals[I]; };
  // The offset of the mitre at corner I (between edges I - 1 and I) for a half width of 1;
  // false when the corner is too sharp for a mitre.
  const auto Mitre = [&](std::size_t I, vs::TPointD& M) {
    const vs::TPointD N1 = Normal((I + N - 1) % N), N2 = Normal(I);
    const double C = 1 + N1.X * N2.X + N1.Y * N2.Y;
    if (C < 2.0 / 16) return false;
    M = {(N1.X + N2.X) / C, (N1.Y + N2.Y) / C};
    return true;
  };
  std::vector<std::array<vs::TPointD, 4>>& Bands = FBands;
  Bands.clear();
  for (std::size_t I = 0; I < N; ++I) {
    if (!FCornerEdges[I]) continue;
    const std::size_t J = (I + 1) % N;
    const vs::TPointD A = P[I], B = P[J], Nm = Normal(I);
    const vs::TPointD D{-Sign * Nm.Y, Sign * Nm.X};  // along the edge, from A to B
    vs::TPointD MA, MB;
    const bool NextToA = FCornerEdges[(I + N - 1) % N] != 0, NextToB = FCornerEdges[J] != 0;
    const bool JoinA = NextToA && Mitre(I, MA);
    const bool JoinB = NextToB && Mitre(J, MB);
    // Along: -1 or 1 squares an end, 0 cuts it at the corner.
    const auto Square = [&](const vs::TPointD& Q, double Out, double Along) {
      return vs::TPointD{Q.X + H * (Out * Nm.X + Along * D.X), Q.Y + H * (Out * Nm.Y + Along * D.Y)};
    };
    const double EndA = NextToA ? 0 : -1, EndB = NextToB ? 0 : 1;
    std::array<vs::TPointD, 4> Q = {
        JoinA ? vs::TPointD{A.X + H * MA.X, A.Y + H * MA.Y} : Square(A, 1, EndA),
        JoinB ? vs::TPointD{B.X + H * MB.X, B.Y + H * MB.Y} : Square(B, 1, EndB),
        JoinB ? vs::TPointD{B.X - H * MB.X, B.Y - H * MB.Y} : Square(B, -1, EndB),
        JoinA ? vs::TPointD{A.X - H * MA.X, A.Y - H * MA.Y} : Square(A, -1, EndA)};
    // The bevel of a corner too sharp for a mitre, once (at the edge's start).
    if (NextToA && !JoinA) {
      const vs::TPointD N1 = Normal((I + N - 1) % N);
      Bands.push_back({A, {A.X + H * N1.X, A.Y + H * N1.Y}, {A.X + H * Nm.X, A.Y + H * Nm.Y}, A});
    }
    // Mitres whose inner ends pass each other (an edge shorter than the pen is wide) would
    // twist the band: it is squared at both ends then.
    if ((Q[2].X - Q[3].X) * D.X + (Q[2].Y - Q[3].Y) * D.Y <= 0)
      Q = {Square(A, 1, -1), Square(B, 1, 1), Square(B, -1, 1), Square(A, -1, -1)};
    Bands.push_back(Q);
  }
  TExtent Extent;
  Extent.AddAll(Outer);
  for (const auto& Band : Bands) Extent.AddAll(Band);
  if (!StartArea(Extent.Within(Clip), !Bands.empty())) return;
  FArea->AddPolygon(Outer, 1.0f, false);
  std::vector<vs::TPointD>& Quad = FInner;
  for (const auto& Band : Bands) {
    Quad.assign(Band.begin(), Band.end());
    FArea->AddPolygon(Quad, Area2(Quad) > 0 ? 1.0f : -1.0f, true);
  }
  FArea->Blend(Target->Bits(), Target->Width(), Fill, Bands.empty() ? clNone : Pen.Color, Target->PixelFormat(),
               TAreaCoverage::TLayers::PenOverFill);
}

namespace {

// Adds the line of a pen through the device points P to the path. A solid pen's lines are
// stroked together afterwards (where they cross, their union is covered once); a dashed pen's
// pieces are stroked here, each from its own dash position.
void TraceLine(cairo_t* Cr, const std::vector<TDevicePoint>& P, const TSmoothStroke& S, double Phase,
               double Reach) {
  cp::LinePieces(Cr, vs::PenPath(P, S.Width), Reach, Phase, [&](double PiecePhase) {
    if (Dashed(S)) Stroke(Cr, S, PiecePhase);
  });
}

} // namespace

TSmoothPainter::TSmoothPainter() = default;
TSmoothPainter::~TSmoothPainter() { Release(); }

void TSmoothPainter::Release() {
  if (FCr != nullptr) cairo_destroy(FCr);
  if (FSurface != nullptr) cairo_surface_destroy(FSurface);
  FCr = nullptr;
  FSurface = nullptr;
  FBits = nullptr;
}

double TSmoothPainter::ReachOf(const TBitmap* Target) {
  return kSmoothReach / std::max(1.0, Target->PixelRatio());
}

bool TSmoothPainter::CanDraw(const TBitmap* Target) {
  return Target != nullptr && !Target->Empty() && Target->Width() <= 32767 &&
         Target->Height() <= 32767;
}

cairo_t* TSmoothPainter::Begin(TBitmap* Target, const TRect& Clip) {
  if (!CanDraw(Target) || Clip.Left >= Clip.Right || Clip.Top >= Clip.Bottom) return nullptr;
  uint32_t* Bits = Target->Bits();
  const int32_t W = Target->Width(), H = Target->Height();
  if (FSurface == nullptr || Bits != FBits || W != FWidth || H != FHeight ||
      cairo_status(FCr) != CAIRO_STATUS_SUCCESS) {
    Release();
    // Rows of 32-bit pixels without padding: what RGB24 asks for at this width.
    const int Stride = W * 4;
    if (cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, W) != Stride) return nullptr;
    FSurface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(Bits),
                                                   CAIRO_FORMAT_RGB24, W, H, Stride);
    FCr = cairo_create(FSurface);
    if (cairo_status(FCr) != CAIRO_STATUS_SUCCESS) {
      Release();
      return nullptr;
    }
    FBits = Bits;
    FWidth = W;
    FHeight = H;
    FClip = TRect{0, 0, -1, -1};
  }
  // Our own code writes these pixels between cairo's drawings.
  cairo_surface_mark_dirty(FSurface);
  // The clip is in pixels; the geometry in units of the bitmap's pixel ratio.
  cairo_identity_matrix(FCr);
  if (!(Clip == FClip)) {
    cairo_reset_clip(FCr);
    cairo_rectangle(FCr, Clip.Left, Clip.Top, double(Clip.Right) - Clip.Left,
                    double(Clip.Bottom) - Clip.Top);
    cairo_clip(FCr);
    FClip = Clip;
  }
  FScale = Target->PixelRatio();
  if (FScale != 1) cairo_scale(FCr, FScale, FScale);
  cairo_new_path(FCr);
  return FCr;
}

void TSmoothPainter::End(TBitmap* Target, double L, double T, double R, double B) {
  cairo_new_path(FCr);
  cairo_surface_flush(FSurface);
  if (FScale != 1) L *= FScale, T *= FScale, R *= FScale, B *= FScale;
  const int64_t X0 = std::max<int64_t>(FClip.Left, int64_t(std::floor(std::max(L, -kSmoothReach))));
  const int64_t X1 = std::min<int64_t>(FClip.Right, int64_t(std::ceil(std::min(R, kSmoothReach))));
  const int64_t Y0 = std::max<int64_t>(FClip.Top, int64_t(std::floor(std::max(T, -kSmoothReach))));
  const int64_t Y1 = std::min<int64_t>(FClip.Bottom, int64_t(std::ceil(std::min(B, kSmoothReach))));
  const TPixelFormat Format = Target->PixelFormat();
  const bool Quantize = FormatQuantizes(Format);
  uint32_t* Bits = Target->Bits();
  for (int64_t Y = Y0; Y < Y1; ++Y) {
    uint32_t* Row = Bits + Y * FWidth;
    if (Quantize) {
      for (int64_t X = X0; X < X1; ++X) Row[X] = QuantizeColor(Row[X] & 0xFFFFFF, Format);
    } else {
      for (int64_t X = X0; X < X1; ++X) Row[X] &= 0xFFFFFF;
    }
  }
}

void TSmoothPainter::FillAndStroke(cairo_t* Cr, int Rule, uint8_t Corners, const TSmoothFill* Fill,
                                   const TSmoothStroke* Pen) {
  if (Fill != nullptr) {
    cairo_set_fill_rule(Cr, static_cast<cairo_fill_rule_t>(Rule));
    SetFillSource(Cr, *Fill);
    cairo_fill_preserve(Cr);
  }
  if (Pen != nullptr)
    cp::StrokePath(Cr, SetPixelColor, Pen->Color, Pen->Gap, Pen->Width, Pen->Style, 0,
                   static_cast<cp::TCorners>(Corners));
}

// ---- Lines -------------------------------------------------------------------------------------

bool TSmoothPainter::Continues(TDevicePoint, const TSmoothStroke& Stroke, const TRect& Clip) const {
  return Stroke == FStroke && Clip == FLinesClip && FPoints.size() < kMaxKeptPoints;
}

void TSmoothPainter::AddLine(TDevicePoint A, TDevicePoint B, const TSmoothStroke& Stroke,
                             const TRect& Clip, double Phase) {
  if (FPoints.empty()) {
    // Cover waiting to be blended belongs to the same stroke and clip (the canvas asks
    // Continues first).
    FStroke = Stroke;
    FLinesClip = Clip;
    FMinX = FMaxX = A.X;
    FMinY = FMaxY = A.Y;
  }
  if (FPoints.empty() || !(FPoints.back() == A)) {
    FSubpaths.push_back({FPoints.size(), Phase});
    FPoints.push_back(A);
  }
  FPoints.push_back(B);
  FMinX = std::min({FMinX, A.X, B.X});
  FMaxX = std::max({FMaxX, A.X, B.X});
  FMinY = std::min({FMinY, A.Y, B.Y});
  FMaxY = std::max({FMaxY, A.Y, B.Y});
}

void TSmoothPainter::DrawLines(TBitmap* Target) {
  if (FStroke.Width <= 1 && !Dashed(FStroke)) {
    CoverLines(Target);
    if (FWaiting) BlendWaiting(Target, FWaitingBox);
  } else if (cairo_t* Cr = Begin(Target, FLinesClip)) {
    std::vector<TDevicePoint> Run;
    for (std::size_t K = 0; K < FSubpaths.size(); ++K) {
      const std::size_t First = FSubpaths[K].First;
      const std::size_t Last = K + 1 < FSubpaths.size() ? FSubpaths[K + 1].First : FPoints.size();
      Run.assign(FPoints.begin() + std::ptrdiff_t(First), FPoints.begin() + std::ptrdiff_t(Last));
      TraceLine(Cr, Run, FStroke, FSubpaths[K].Phase, ReachOf(Target));
    }
    if (!Dashed(FStroke)) Stroke(Cr, FStroke, 0);
    const double Margin = StrokeReach(FStroke.Width);
    End(Target, double(FMinX) - Margin, double(FMinY) - Margin, double(FMaxX) + Margin,
        double(FMaxY) + Margin);
  }
  FPoints.clear();
  FSubpaths.clear();
}

void TSmoothPainter::DrawLinesWithin(TBitmap* Target, const TRect& Region) {
  if (!(FStroke.Width <= 1 && !Dashed(FStroke))) {
    DrawLines(Target);
    return;
  }
  CoverLines(Target);
  if (!FWaiting) return;
  // Blended where Region (the part of the clip something else will draw on) meets the waiting
  // cover; when that is all of it, nothing waits.
  const TRect& W = FWaitingBox;
  const TRect Part{std::max(Region.Left, W.Left), std::max(Region.Top, W.Top),
                   std::min(Region.Right, W.Right), std::min(Region.Bottom, W.Bottom)};
  if (Part.Left >= Part.Right || Part.Top >= Part.Bottom) return;
  if (Part == FWaitingBox) {
    BlendWaiting(Target, FWaitingBox);
    return;
  }
  FCoverage->Blend(Target->Bits(), Target->Width(), FStroke.Color, Target->PixelFormat(), Part);
}

void TSmoothPainter::BlendWaiting(TBitmap* Target, const TRect& Region) {
  FCoverage->Blend(Target->Bits(), Target->Width(), FStroke.Color, Target->PixelFormat(), Region);
  FWaiting = false;
}


void TSmoothPainter::CoverLines(TBitmap* Target) {
  if (FPoints.empty() || !CanDraw(Target)) {
    FPoints.clear();
    FSubpaths.clear();
    return;
  }
  // The lines' bounds with a margin for the band, within the clip (itself within the picture).
  // At a pixel ratio other than 1 the points are in units: the bounds are scaled to pixels and
  // the band is the ratio thick.
  const double S = Target->PixelRatio();
  const TRect Bounds = BoxWithin(FLinesClip, double(FMinX - 2) * S, double(FMinY - 2) * S,
                                 double(FMaxX + 3) * S, double(FMaxY + 3) * S);
  if (Bounds.Left >= Bounds.Right || Bounds.Top >= Bounds.Bottom) {
    FPoints.clear();
    FSubpaths.clear();
    return;
  }
  if (!FCoverage) FCoverage = std::make_unique<TCoverage>();
  // The grid spans the clip, where that is not too large, so that cover can wait in it from
  // one drawing of lines to the next; else it spans the lines.
  const bool WholeClip = int64_t(FLinesClip.Right - FLinesClip.Left) *
                             int64_t(FLinesClip.Bottom - FLinesClip.Top) <= kMaxWaitingCells;
  if (!FWaiting) FCoverage->Reset(WholeClip ? FLinesClip : Bounds);
  if (FWaiting)
    FWaitingBox = {std::min(FWaitingBox.Left, Bounds.Left), std::min(FWaitingBox.Top, Bounds.Top),
                   std::max(FWaitingBox.Right, Bounds.Right), std::max(FWaitingBox.Bottom, Bounds.Bottom)};
  else
    FWaitingBox = Bounds;
  FWaiting = true;
  // The centre line vectorshapes::PenPath gives a one-pixel pen, segment by segment: through
  // the pixel centres, the ends of each subpath half a step short of them.
  for (std::size_t K = 0; K < FSubpaths.size(); ++K) {
    const std::size_t First = FSubpaths[K].First;
    const std::size_t Last = (K + 1 < FSubpaths.size() ? FSubpaths[K + 1].First : FPoints.size()) - 1;
    for (std::size_t I = First; I < Last; ++I) {
      const TDevicePoint A = FPoints[I], B = FPoints[I + 1];
      vs::TPointD P{double(A.X) + 0.5, double(A.Y) + 0.5}, Q{double(B.X) + 0.5, double(B.Y) + 0.5};
      if (I == First || I + 1 == Last) {
        const double Steps = double(std::max(std::llabs(B.X - A.X), std::llabs(B.Y - A.Y)));
        const double Hx = 0.5 * double(B.X - A.X) / Steps, Hy = 0.5 * double(B.Y - A.Y) / Steps;
        if (I == First) P = {P.X - Hx, P.Y - Hy};
        if (I + 1 == Last) Q = {Q.X - Hx, Q.Y - Hy};
      }
      if (S != 1) {
        // In pixels. Where two segments meet, each reaches (S - 1) / 2 of a step past the vertex,
        // so that their bands cover the vertex's unit as the halves of a one-pixel vertex cover it.
        P = {P.X * S, P.Y * S}, Q = {Q.X * S, Q.Y * S};
        const double Steps = double(std::max(std::llabs(B.X - A.X), std::llabs(B.Y - A.Y)));
        const double Ex = 0.5 * (S - 1) * double(B.X - A.X) / Steps, Ey = 0.5 * (S - 1) * double(B.Y - A.Y) / Steps;
        if (I != First) P = {P.X - Ex, P.Y - Ey};
        if (I + 1 != Last) Q = {Q.X + Ex, Q.Y + Ey};
      }
      FCoverage->AddSegment(P, Q, S);
    }
  }
  FPoints.clear();
  FSubpaths.clear();
  // A grid of the lines alone cannot keep cover waiting.
  if (!WholeClip) BlendWaiting(Target, FWaitingBox);
}

void TSmoothPainter::Polyline(TBitmap* Target, const TRect& Clip, const std::vector<TDevicePoint>& P,
                              const TSmoothStroke& Pen, double Phase) {
  if (P.size() < 2) return;
  cairo_t* Cr = Begin(Target, Clip);
  if (Cr == nullptr) return;
  TraceLine(Cr, P, Pen, Phase, ReachOf(Target));
  if (!Dashed(Pen)) Stroke(Cr, Pen, 0);
  int64_t L = P[0].X, R = L, T = P[0].Y, B = T;
  for (const TDevicePoint& Q : P) {
    L = std::min(L, Q.X);
    R = std::max(R, Q.X);
    T = std::min(T, Q.Y);
    B = std::max(B, Q.Y);
  }
  const double Margin = StrokeReach(Pen.Width);
  End(Target, double(L) - Margin, double(T) - Margin, double(R) + Margin, double(B) + Margin);
}

// ---- Shapes ------------------------------------------------------------------------------------

void TSmoothPainter::Polygon(TBitmap* Target, const TRect& Clip, std::vector<vs::TPointD>& P,
                             const TSmoothFill* Fill, const TSmoothStroke* Pen) {
  const double Reach = CanDraw(Target) ? ReachOf(Target) : kSmoothReach;
  if (std::any_of(P.begin(), P.end(), [Reach](const vs::TPointD& Q) {
        return std::fabs(Q.X) > Reach || std::fabs(Q.Y) > Reach;
      }))
    P = cp::ClipPolygon(std::move(P), Reach);
  if (P.empty()) return;
  if (Clip.Left < Clip.Right && Clip.Top < Clip.Bottom && FillConvex(Target, Clip, P, Fill, Pen))
    return;
  cairo_t* Cr = Begin(Target, Clip);
  if (Cr == nullptr) return;
  double L = P[0].X, R = L, T = P[0].Y, B = T;
  for (const vs::TPointD& Q : P) {
    cairo_line_to(Cr, Q.X, Q.Y);
    L = std::min(L, Q.X);
    R = std::max(R, Q.X);
    T = std::min(T, Q.Y);
    B = std::max(B, Q.Y);
  }
  cairo_close_path(Cr);
  FillAndStroke(Cr, CAIRO_FILL_RULE_EVEN_ODD, cp::crRound, Fill, Pen);
  const double Margin = Pen != nullptr ? StrokeReach(Pen->Width) : 1.0;
  End(Target, L - Margin, T - Margin, R + Margin, B + Margin);
}

void TSmoothPainter::Box(TBitmap* Target, const TRect& Clip, const vs::TBoxGeometry& G,
                         bool IsEllipse, const TSmoothFill* Fill, const TSmoothStroke* Pen) {
  cairo_t* Cr = Begin(Target, Clip);
  if (Cr == nullptr) return;
  cp::BoxPath(Cr, G.L, G.T, G.R, G.B, G.Rx, G.Ry, IsEllipse);
  FillAndStroke(Cr, CAIRO_FILL_RULE_WINDING, cp::crSquare, Fill, Pen);
  const double Margin = Pen != nullptr ? StrokeReach(Pen->Width) : 1.0;
  End(Target, G.L - Margin, G.T - Margin, G.R + Margin, G.B + Margin);
}

void TSmoothPainter::Arc(TBitmap* Target, const TRect& Clip, const vs::TArcGeometry& A, bool Pie,
                         bool Close, const TSmoothFill* Fill, const TSmoothStroke* Pen) {
  cairo_t* Cr = Begin(Target, Clip);
  if (Cr == nullptr) return;
  cp::ArcPath(Cr, A, Pie, Close);
  FillAndStroke(Cr, CAIRO_FILL_RULE_WINDING, cp::crRound, Fill, Pen);
  const double Margin = Pen != nullptr ? StrokeReach(Pen->Width) : 1.0;
  End(Target, A.Cx - A.Rx - Margin, A.Cy - A.Ry - Margin, A.Cx + A.Rx + Margin,
      A.Cy + A.Ry + Margin);
}

void TSmoothPainter::PenBox(TBitmap* Target, const TRect& Clip, int64_t L, int64_t T, int64_t R,
                            int64_t B, TColor Color) {
  cairo_t* Cr = Begin(Target, Clip);
  if (Cr == nullptr) return;
  const double Reach = ReachOf(Target);
  const auto Near = [Reach](int64_t V) { return std::clamp<double>(double(V), -Reach, Reach); };
  cairo_rectangle(Cr, Near(L), Near(T), Near(R) - Near(L), Near(B) - Near(T));
  SetPixelColor(Cr, Color);
  cairo_fill(Cr);
  End(Target, Near(L), Near(T), Near(R), Near(B));
}

} // namespace zef::raster

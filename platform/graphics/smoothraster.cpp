// Anti-aliased drawing on a bitmap's pixels through a cairo image surface.
#include "graphics/smoothraster.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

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

// floor(X) for the finite values of the coverage grid, without a library call.
inline int64_t Floor(double X) {
  const auto F = static_cast<int64_t>(X);
  return double(F) > X ? F - 1 : F;
}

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
class TSmoothPainter::TCoverage {
public:
  // Starts an empty grid over Box (device pixels, not empty).
  void Reset(const TRect& Box) {
    FBox = Box;
    FWidth = int64_t(Box.Right) - Box.Left;
    FHeight = int64_t(Box.Bottom) - Box.Top;
    FCover.assign(std::size_t(FWidth * FHeight), 0);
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
    if (std::fabs(Dx) >= std::fabs(Dy)) Band(X0, Y0, X1, Y1, 1, FWidth, FWidth, FHeight, Thickness);
    else Band(Y0, X0, Y1, X1, FWidth, 1, FHeight, FWidth, Thickness);
  }

  // Blends Ink into the pixels by the coverage.
  void Blend(uint32_t* Bits, int32_t Stride, TColor Ink, TPixelFormat Format) const {
    const bool Quantize = FormatQuantizes(Format);
    const uint32_t Ir = GetRValue(Ink), Ig = GetGValue(Ink), Ib = GetBValue(Ink);
    for (int64_t Y = 0; Y < FHeight; ++Y) {
      const uint16_t* C = FCover.data() + Y * FWidth;
      uint32_t* Row = Bits + (Y + FBox.Top) * Stride + FBox.Left;
      for (int64_t X = 0; X < FWidth; ++X) {
        if (C[X] == 0) continue;
        const uint32_t A = std::min<uint32_t>(C[X], kFull), Keep = kFull - A;
        const uint32_t P = Row[X];
        const uint32_t Rr = ((P & 0xFF) * Keep + Ir * A + kFull / 2) / kFull;
        const uint32_t Gg = (((P >> 8) & 0xFF) * Keep + Ig * A + kFull / 2) / kFull;
        const uint32_t Bb = (((P >> 16) & 0xFF) * Keep + Ib * A + kFull / 2) / kFull;
        const uint32_t V = Rr | (Gg << 8) | (Bb << 16);
        Row[X] = Quantize ? QuantizeColor(V, Format) : V;
      }
    }
  }

private:
  static constexpr uint32_t kFull = 256;  // full coverage in the grid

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
    uint16_t* const Cells = FCover.data();
    const auto Put = [](uint16_t& Cell, double Area) {
      Cell = static_cast<uint16_t>(std::min<uint32_t>(65535, Cell + uint32_t(Area * kFull + 0.5)));
    };
    // Column U's part of the band is W wide; Mid is the band's centre across its middle.
    const auto Column = [&](int64_t U, double W, double Mid) {
      if (U < 0 || U >= ULimit) return;
      const double Lo = Mid - Half, Hi = Mid + Half;
      const int64_t VFirst = Floor(Lo), VLast = Floor(Hi);
      uint16_t* const Base = Cells + U * USize;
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
      const auto Add = [](uint16_t& Cell, uint32_t Area) {
        Cell = static_cast<uint16_t>(std::min<uint32_t>(65535, Cell + Area));
      };
      const auto Inner = [&](uint16_t* Col, double W, double Mid) {
        const double Lo = Mid - Half, Hi = Mid + Half;
        const int64_t VFirst = Floor(Lo), VLast = Floor(Hi);
        uint16_t* const Cell = Col + VFirst * VSize;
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
      uint16_t* Col = Cells + (First + 1) * USize;
      for (int64_t U = First + 1; U < Last; ++U, MidF += SlopeF, Col += USize) {
        const int64_t LoF = MidF - HalfF, HiF = MidF + HalfF;
        const int64_t VFirst = LoF >> 32;
        // HiF - LoF is at least one cell (Half >= 0.5), at most 1.42: two or three cells.
        const auto Three = static_cast<uint32_t>((HiF >> 32) - VFirst - 1);
        const auto Head =
            static_cast<uint32_t>(((int64_t(1) << 32) - (LoF & 0xFFFFFFFF) + (1 << 23)) >> 24);
        const auto Tail = static_cast<uint32_t>(((HiF & 0xFFFFFFFF) + (1 << 23)) >> 24);
        uint16_t* const Cell = Col + VFirst * VSize;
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

  TRect FBox;
  int64_t FWidth = 0, FHeight = 0;
  std::vector<uint16_t> FCover;
};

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

void TSmoothPainter::CoverLines(TBitmap* Target) {
  if (!CanDraw(Target)) return;
  // The lines' bounds with a margin for the band, within the clip (itself within the picture).
  // At a pixel ratio other than 1 the points are in units: the band is the ratio thick.
  const double S = Target->PixelRatio();
  TRect Box = FLinesClip;
  const auto Within = [](double V, int32_t Lo, int32_t Hi) { return int32_t(std::clamp<double>(V, Lo, Hi)); };
  Box.Left = Within(std::floor(double(FMinX - 2) * S), Box.Left, Box.Right);
  Box.Top = Within(std::floor(double(FMinY - 2) * S), Box.Top, Box.Bottom);
  Box.Right = Within(std::ceil(double(FMaxX + 3) * S), Box.Left, Box.Right);
  Box.Bottom = Within(std::ceil(double(FMaxY + 3) * S), Box.Top, Box.Bottom);
  if (Box.Left >= Box.Right || Box.Top >= Box.Bottom) return;
  if (!FCoverage) FCoverage = std::make_unique<TCoverage>();
  FCoverage->Reset(Box);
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
  FCoverage->Blend(Target->Bits(), Target->Width(), FStroke.Color, Target->PixelFormat());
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

void TSmoothPainter::Polygon(TBitmap* Target, const TRect& Clip, std::vector<vs::TPointD> P,
                             const TSmoothFill* Fill, const TSmoothStroke* Pen) {
  const double Reach = CanDraw(Target) ? ReachOf(Target) : kSmoothReach;
  if (std::any_of(P.begin(), P.end(), [Reach](const vs::TPointD& Q) {
        return std::fabs(Q.X) > Reach || std::fabs(Q.Y) > Reach;
      }))
    P = cp::ClipPolygon(std::move(P), Reach);
  if (P.empty()) return;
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

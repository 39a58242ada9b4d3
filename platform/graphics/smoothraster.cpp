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

// Adds the line of a pen through the device points P to the path. A solid pen's lines are
// stroked together afterwards (where they cross, their union is covered once); a dashed pen's
// pieces are stroked here, each from its own dash position.
void TraceLine(cairo_t* Cr, const std::vector<TDevicePoint>& P, const TSmoothStroke& S, double Phase) {
  cp::LinePieces(Cr, vs::PenPath(P, S.Width), kSmoothReach, Phase, [&](double PiecePhase) {
    if (Dashed(S)) Stroke(Cr, S, PiecePhase);
  });
}

} // namespace

TSmoothPainter::~TSmoothPainter() { Release(); }

void TSmoothPainter::Release() {
  if (FCr != nullptr) cairo_destroy(FCr);
  if (FSurface != nullptr) cairo_surface_destroy(FSurface);
  FCr = nullptr;
  FSurface = nullptr;
  FBits = nullptr;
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
  if (!(Clip == FClip)) {
    cairo_reset_clip(FCr);
    cairo_rectangle(FCr, Clip.Left, Clip.Top, double(Clip.Right) - Clip.Left,
                    double(Clip.Bottom) - Clip.Top);
    cairo_clip(FCr);
    FClip = Clip;
  }
  cairo_new_path(FCr);
  return FCr;
}

void TSmoothPainter::End(TBitmap* Target, double L, double T, double R, double B) {
  cairo_new_path(FCr);
  cairo_surface_flush(FSurface);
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
  if (cairo_t* Cr = Begin(Target, FLinesClip)) {
    std::vector<TDevicePoint> Run;
    for (std::size_t K = 0; K < FSubpaths.size(); ++K) {
      const std::size_t First = FSubpaths[K].First;
      const std::size_t Last = K + 1 < FSubpaths.size() ? FSubpaths[K + 1].First : FPoints.size();
      Run.assign(FPoints.begin() + std::ptrdiff_t(First), FPoints.begin() + std::ptrdiff_t(Last));
      TraceLine(Cr, Run, FStroke, FSubpaths[K].Phase);
    }
    if (!Dashed(FStroke)) Stroke(Cr, FStroke, 0);
    const double Margin = StrokeReach(FStroke.Width);
    End(Target, double(FMinX) - Margin, double(FMinY) - Margin, double(FMaxX) + Margin,
        double(FMaxY) + Margin);
  }
  FPoints.clear();
  FSubpaths.clear();
}

void TSmoothPainter::Polyline(TBitmap* Target, const TRect& Clip, const std::vector<TDevicePoint>& P,
                              const TSmoothStroke& Pen, double Phase) {
  if (P.size() < 2) return;
  cairo_t* Cr = Begin(Target, Clip);
  if (Cr == nullptr) return;
  TraceLine(Cr, P, Pen, Phase);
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
  if (std::any_of(P.begin(), P.end(), [](const vs::TPointD& Q) {
        return std::fabs(Q.X) > kSmoothReach || std::fabs(Q.Y) > kSmoothReach;
      }))
    P = cp::ClipPolygon(std::move(P), kSmoothReach);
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
  const auto Near = [](int64_t V) { return std::clamp<double>(double(V), -kSmoothReach, kSmoothReach); };
  cairo_rectangle(Cr, Near(L), Near(T), Near(R) - Near(L), Near(B) - Near(T));
  SetPixelColor(Cr, Color);
  cairo_fill(Cr);
  End(Target, Near(L), Near(T), Near(R), Near(B));
}

} // namespace zef::raster

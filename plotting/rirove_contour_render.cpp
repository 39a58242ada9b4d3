// TContourPlot's picture: the rebuild around the pivots (events, sampling, items, labels,
// frame) and the pivots themselves, written straight into the rows of a 32-bit bitmap.
#include <algorithm>
#include <cmath>
#include <typeinfo>
#include <utility>
#include <vector>

#include "ZEF_rirove.h"
#include "rtl/mathfn.h"

namespace zef {

namespace {

// World to target pixel along one axis of layer 1, as the chart maps it (control pixels),
// moved by Shift into the target's coordinates.
struct TPixMap {
  double k = 1, d = 0;
  bool Log = false;
  int32_t Below = 0;
  int32_t Shift = 0;
  // Pixels of the target per unit: at a ratio other than 1 the unit coordinate is mapped
  // onto the target's pixels (the pixel edge nearest to it), so the picture is drawn at the
  // target's resolution.
  double Ratio = 1;
  int32_t operator()(double v) const {
    double P;
    if (Log) {
      if (!(v > 1e-100)) return ToPixel(Below + Shift);
      P = k * std::log(v) + d;
    } else {
      P = k * v + d;
    }
    // Held far inside int32, so that the sums of pixel arithmetic never overflow.
    P = P > -1e9 ? std::min(P, 1e9) : -1e9;
    if (Ratio != 1) return static_cast<int32_t>(std::floor((P + Shift) * Ratio + 0.5));
    return static_cast<int32_t>(std::nearbyint(P)) + Shift;
  }
  int32_t ToPixel(int32_t Unit) const {
    return Ratio == 1 ? Unit : static_cast<int32_t>(std::floor(Unit * Ratio + 0.5));
  }
};

// The pixels of the target's data area, reached through its rows. Every write is clamped
// into the clip rectangle, so coordinates far outside land on its edge.
class TPixelTarget {
public:
  TPixelTarget(TBitmap& Bmp, const TRect& Clip) : FClip(Clip) {
    FRow0 = Bmp.ScanLine(0);
    FStride = Bmp.Height() > 1 ? Bmp.ScanLine(1) - FRow0 : Bmp.Width();
  }
  uint32_t* Row(int32_t Y) const { return FRow0 + static_cast<std::ptrdiff_t>(Y) * FStride; }
  int32_t ClampX(int32_t X) const { return std::clamp(X, FClip.Left, FClip.Right - 1); }
  int32_t ClampY(int32_t Y) const { return std::clamp(Y, FClip.Top, FClip.Bottom - 1); }
  void Dot(int32_t X, int32_t Y, uint32_t C) const { Row(ClampY(Y))[ClampX(X)] = C; }
  // The rectangle between two pixel corners, both ends included.
  void Fill(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, uint32_t C) const {
    X1 = ClampX(X1);
    X2 = ClampX(X2);
    Y1 = ClampY(Y1);
    Y2 = ClampY(Y2);
    if (X1 > X2) std::swap(X1, X2);
    if (Y1 > Y2) std::swap(Y1, Y2);
    for (int32_t Y = Y1; Y <= Y2; ++Y) std::fill(Row(Y) + X1, Row(Y) + X2 + 1, C);
  }
  const TRect& Clip() const { return FClip; }

private:
  TRect FClip;
  uint32_t* FRow0 = nullptr;
  std::ptrdiff_t FStride = 0;
};

// The colours as the target stores them (a bitmap of a lower format holds fewer colours).
std::vector<uint32_t> TargetColors(const TColorArray& A, TPixelFormat Format) {
  std::vector<uint32_t> Out(A.Colors().begin(), A.Colors().end());
  if (FormatQuantizes(Format))
    for (uint32_t& C : Out) C = QuantizeColor(C, Format);
  return Out;
}

} // namespace

// ---- The rebuild --------------------------------------------------------------------------

void TContourPlot::ConstructDataBmp(TBitmap& Bmp, int32_t XOffs, int32_t YOffs, bool BlkWhite,
                                    int32_t) {
  const bool Own = &Bmp == &DataBmp();
  if (!Own || PictureStale()) {
    RebuildPicture(Bmp.Canvas(), &Bmp, XOffs, YOffs, BlkWhite);
    if (Own) RememberPicture();
  }
  FinishPicture(Bmp.Canvas(), XOffs, YOffs);
  FInvalid = false;
}

void TContourPlot::ConstructDataBmpCanvas(TCanvas& Canvas, int32_t XOffs, int32_t YOffs,
                                          bool BlkWhite, int32_t FirstElem) {
  // A plain raster canvas without origin takes the pixels directly; any other target (vector
  // outputs, printer) gets them as a picture of the data area.
  TBitmap* Direct = Canvas.Target();
  if (typeid(Canvas) != typeid(TCanvas) || Canvas.Origin().X != 0 || Canvas.Origin().Y != 0)
    Direct = nullptr;
  if (Direct == &DataBmp()) {
    ConstructDataBmp(*Direct, XOffs, YOffs, BlkWhite, FirstElem);
    return;
  }
  RebuildPicture(Canvas, Direct, XOffs, YOffs, BlkWhite);
  FinishPicture(Canvas, XOffs, YOffs);
}

void TContourPlot::RebuildPicture(TCanvas& Canvas, TBitmap* Direct, int32_t XOffs,
                                  int32_t YOffs, bool BlkWhite) {
  // Marks the rebuild (paints that arrive meanwhile are skipped) until it ends, also by an
  // exception from a handler.
  struct TBuilding {
    bool& Flag;
    std::shared_ptr<bool> Alive;
    TBuilding(bool& F, std::shared_ptr<bool> A) : Flag(F), Alive(std::move(A)) { Flag = true; }
    ~TBuilding() {
      if (*Alive) Flag = false;
    }
  } Building(FBuilding, FAlive);
  RaiseBeforeRenderData(Canvas, XOffs, YOffs);
  const std::shared_ptr<bool> Alive = FAlive;
  CalculatePivotPoints(false);
  if (!*Alive) return;
  if (Direct != nullptr) {
    RenderPivots(*Direct, XOffs, YOffs);
  } else {
    TBitmap Picture;
    Picture.SetLogicalSize(DataAreaWidth() + 1, DataAreaHeight() + 1, Canvas.PixelRatio());
    TCustomRIrove::InitGraf(Picture.Canvas(), 0, 0, DataAreaWidth() + 1, DataAreaHeight() + 1);
    RenderPivots(Picture, 0, 0);
    Canvas.Draw(XOffs, YOffs, Picture);
  }
  ReplayItemsAndLabels(Canvas, XOffs, YOffs, BlkWhite, false);
}

void TContourPlot::FinishPicture(TCanvas& Canvas, int32_t XOffs, int32_t YOffs) {
  // The kept picture is copied without a replay, so the frame's pen is set here.
  Canvas.Pen().SetWidth(1);
  Canvas.Pen().SetMode(pmCopy);
  FinishDataArea(Canvas, XOffs, YOffs);
}

// ---- The pivots ---------------------------------------------------------------------------

void TContourPlot::RenderPivots(TBitmap& Bmp, int32_t XOffs, int32_t YOffs) {
  const int32_t NX = FNumPivotsX, NY = FNumPivotsY;
  if (FPivots.NrOfColumns() != NX || FPivots.NrOfRows() != NY) return;
  // Everything below is in the target's pixels: unit coordinates go through DevicePixels.
  const double Ratio = Bmp.PixelRatio();
  const auto Dev = [Ratio](int32_t U) { return static_cast<int32_t>(DevicePixels(U, Ratio)); };
  const TRect Clip{Dev(std::max(XOffs, 0)), Dev(std::max(YOffs, 0)),
                   std::min(Dev(XOffs + DataAreaWidth() + 1), Bmp.Width()),
                   std::min(Dev(YOffs + DataAreaHeight() + 1), Bmp.Height())};
  const double IsoSpan = FIsoHigh - FIsoLow;
  if (Clip.Left >= Clip.Right || Clip.Top >= Clip.Bottom || !(IsoSpan > 0)) return;
  const TPixelTarget Px(Bmp, Clip);

  TPixMap MX, MY;
  GetTransformParams(1, MX.k, MX.d, MY.k, MY.d);
  const TScaleProps& SX = ScalePropsX(1);
  const TScaleProps& SY = ScalePropsY(1);
  MX.Log = SX.Logarithmic();
  MY.Log = SY.Logarithmic();
  MX.Below = SX.RangeHigh() >= SX.RangeLow() ? 0 : Width();
  MY.Below = SY.RangeHigh() >= SY.RangeLow() ? Height() : 0;
  MX.Shift = XOffs - LRim();
  MY.Shift = YOffs - TRim();
  MX.Ratio = MY.Ratio = Ratio;

  // The grid, column by column: z, whether a pivot serves its neighbours' corners (mask 0
  // and a number) and whether its own cell is drawn (mask 0 or 255 and a number).
  const auto At = [NY](int32_t ix, int32_t iy) {
    return static_cast<std::size_t>(ix - 1) * static_cast<std::size_t>(NY) +
           static_cast<std::size_t>(iy - 1);
  };
  const std::size_t Count = static_cast<std::size_t>(NX) * static_cast<std::size_t>(NY);
  std::vector<double> Z(Count);
  std::vector<uint8_t> Masks(Count), Serves(Count);
  bool AnyMask = false;
  for (int32_t ix = 1; ix <= NX; ++ix)
    for (int32_t iy = 1; iy <= NY; ++iy) {
      const std::size_t I = At(ix, iy);
      Z[I] = FPivots.GetVal(ix, iy);
      Masks[I] = FMask.GetByte(ix, iy);
      Serves[I] = Masks[I] == 0 && std::isfinite(Z[I]);
      AnyMask = AnyMask || Masks[I] > 1;
    }
  // The pivot's value averaged with those of its three neighbours towards (ax, ay) that serve.
  const auto Corner = [&](int32_t ix, int32_t iy, int32_t ax, int32_t ay) {
    double Sum = Z[At(ix, iy)];
    int32_t N = 1;
    const auto Add = [&](int32_t jx, int32_t jy) {
      if (jx < 1 || jx > NX || jy < 1 || jy > NY || !Serves[At(jx, jy)]) return;
      Sum += Z[At(jx, jy)];
      ++N;
    };
    Add(ix + ax, iy);
    Add(ix + ax, iy + ay);
    Add(ix, iy + ay);
    return Sum / N;
  };

  const std::vector<uint32_t> Colors = TargetColors(*FIsoColors, Bmp.PixelFormat());
  const int32_t Size = static_cast<int32_t>(Colors.size());
  const double PerValue = Size / IsoSpan;
  // Element round(min(Size (v - IsoLow) / span, Size)), at least 1; IsoLow and below: 1.
  const auto SurfaceColor = [&](double v) {
    if (!(v > FIsoLow)) return Colors[0];
    const double T = std::min(PerValue * (v - FIsoLow), static_cast<double>(Size));
    return Colors[static_cast<std::size_t>(std::max(1, static_cast<int32_t>(std::nearbyint(T))) - 1)];
  };

  // Iso levels of the dot modes; past kMaxIsoLevels the levels spread over the interval.
  std::vector<double> Levels;
  std::vector<uint32_t> LevelColors;
  double LevelDist = FIsoDist;
  if (FPlotMode == cpmDots || FPlotMode == cpmMonoDots) {
    const double Wanted = std::nearbyint(IsoSpan / FIsoDist);
    int32_t N = Wanted > kMaxIsoLevels ? kMaxIsoLevels : static_cast<int32_t>(std::max(Wanted, 0.0));
    if (Wanted > kMaxIsoLevels) LevelDist = IsoSpan / N;
    for (int32_t K = 1; K <= N; ++K) {
      const double L = FIsoLow + (K - 1) * LevelDist;
      Levels.push_back(L);
      int32_t Ix = static_cast<int32_t>(std::nearbyint(Size * (L - FIsoLow) / IsoSpan));
      Ix = std::clamp(Ix, 1, Size);
      LevelColors.push_back(FPlotMode == cpmMonoDots ? Colors[0] : Colors[static_cast<std::size_t>(Ix - 1)]);
    }
  }
  const int32_t NL = static_cast<int32_t>(Levels.size());
  // Calls Dot(level index, fraction of the way from A to B) for each level strictly between
  // A and B; only the few levels near that interval are tested.
  const auto Crossings = [&](double A, double B, auto&& Dot) {
    const double Lo = std::min(A, B), Hi = std::max(A, B);
    if (!(Lo < Hi) || NL == 0) return;
    const double First = std::floor((Lo - FIsoLow) / LevelDist), Last = std::ceil((Hi - FIsoLow) / LevelDist);
    if (!(Last >= 0) || !(First < NL)) return;
    const int32_t K0 = static_cast<int32_t>(std::max(First, 0.0));
    const int32_t K1 = static_cast<int32_t>(std::min(Last, static_cast<double>(NL - 1)));
    for (int32_t K = K0; K <= K1; ++K)
      if (Lo < Levels[static_cast<std::size_t>(K)] && Levels[static_cast<std::size_t>(K)] < Hi)
        Dot(K, (Levels[static_cast<std::size_t>(K)] - A) / (B - A));
  };

  const double xLo = SX.RangeLow(), xHi = SX.RangeHigh();
  const double yLo = SY.RangeLow(), yHi = SY.RangeHigh();
  const double dx = (xHi - xLo) / (NX - 1), dy = (yHi - yLo) / (NY - 1);
  const int32_t Step = std::max(1, NX / 100);
  const int32_t Nsub = 5 * NX <= 500 ? 500 / NX : 5;
  std::vector<int32_t> SubX, SubY;

  for (int32_t ix = 1; ix <= NX; ++ix) {
    if (ix % Step == 0 && OnProgress) OnProgress(this, 70 + RoundInt(15.0L * ix / NX));
    const double x0 = xLo + (xHi - xLo) * (ix - 1) / (NX - 1) - dx / 2;
    for (int32_t iy = 1; iy <= NY; ++iy) {
      const std::size_t I = At(ix, iy);
      if ((Masks[I] != 0 && Masks[I] != 255) || !std::isfinite(Z[I])) continue;
      const double y0 = yLo + (yHi - yLo) * (iy - 1) / (NY - 1) - dy / 2;
      const int32_t X1 = Px.ClampX(MX(x0)), X2 = Px.ClampX(MX(x0 + dx));
      const int32_t Y1 = Px.ClampY(MY(y0)), Y2 = Px.ClampY(MY(y0 + dy));
      if (FPlotMode == cpmColorSurfNoIp || FPlotMode == cpmColorSurfNoIpTransp) {
        const double z = Z[I];
        int32_t K = 0;
        if (!(z < FIsoLow))
          K = static_cast<int32_t>(std::nearbyint(std::min(PerValue * (z - FIsoLow), static_cast<double>(Size))));
        if (K == 0 && FPlotMode == cpmColorSurfNoIpTransp) continue;
        Px.Fill(X1, Y1, X2, Y2, Colors[static_cast<std::size_t>(std::max(K, 1) - 1)]);
        continue;
      }
      const double P = Corner(ix, iy, -1, -1), Q = Corner(ix, iy, -1, 1);
      const double R = Corner(ix, iy, 1, 1), S = Corner(ix, iy, 1, -1);
      if (FPlotMode == cpmColorSurface) {
        const uint32_t CP = SurfaceColor(P);
        if (CP == SurfaceColor(Q) && CP == SurfaceColor(R) && CP == SurfaceColor(S)) {
          Px.Fill(X1, Y1, X2, Y2, CP);
          continue;
        }
        const int32_t cx = std::max(1, std::min(Nsub, std::abs(X2 - X1)));
        const int32_t cy = std::max(1, std::min(Nsub, std::abs(Y2 - Y1)));
        SubX.resize(static_cast<std::size_t>(cx) + 1);
        SubY.resize(static_cast<std::size_t>(cy) + 1);
        for (int32_t i = 0; i <= cx; ++i) SubX[static_cast<std::size_t>(i)] = MX(x0 + dx * i / cx);
        for (int32_t j = 0; j <= cy; ++j) SubY[static_cast<std::size_t>(j)] = MY(y0 + dy * j / cy);
        for (int32_t i = 0; i < cx; ++i) {
          const double b = P + (S - P) * i / cx, t = Q + (R - Q) * i / cx;
          for (int32_t j = 0; j < cy; ++j)
            Px.Fill(SubX[static_cast<std::size_t>(i)], SubY[static_cast<std::size_t>(j)],
                    SubX[static_cast<std::size_t>(i) + 1], SubY[static_cast<std::size_t>(j) + 1],
                    SurfaceColor(b + (t - b) * j / cy));
        }
        continue;
      }
      // Iso-dots: vertical scan lines from the bottom edge (P to S) to the top edge (Q to
      // R), then horizontal ones (one more) from the left edge (P to Q) to the right (S to R).
      for (int32_t r = 0; r < Nsub; ++r) {
        const double X = x0 + dx * r / Nsub;
        const double b = P + (S - P) * r / Nsub, t = Q + (R - Q) * r / Nsub;
        const int32_t PX = MX(X);
        Crossings(b, t, [&](int32_t K, double F) {
          Px.Dot(PX, MY(y0 + dy * F), LevelColors[static_cast<std::size_t>(K)]);
        });
      }
      for (int32_t r = 0; r <= Nsub; ++r) {
        const double Y = y0 + dy * r / Nsub;
        const double l = P + (Q - P) * r / Nsub, q = S + (R - S) * r / Nsub;
        const int32_t PY = MY(Y);
        Crossings(l, q, [&](int32_t K, double F) {
          Px.Dot(MX(x0 + dx * F), PY, LevelColors[static_cast<std::size_t>(K)]);
        });
      }
    }
  }

  // Masks: a stencil clears masked cells, a colour layer fills them (colours of overlapping
  // cells combine bitwise), an inversion layer turns the cells of mask 255 to their
  // complement; the layers apply in that order.
  const int32_t CW = Clip.Right - Clip.Left, CH = Clip.Bottom - Clip.Top;
  std::vector<uint8_t> Cleared, Inverted;
  std::vector<uint32_t> Fills;
  const std::vector<uint32_t> MaskColors = TargetColors(*FMaskPalette, Bmp.PixelFormat());
  const auto Layer = [&](auto& V, int32_t X, int32_t Y) -> auto& {
    return V[static_cast<std::size_t>(Y - Clip.Top) * static_cast<std::size_t>(CW) +
             static_cast<std::size_t>(X - Clip.Left)];
  };
  for (int32_t ix = 1; ix <= NX; ++ix) {
    if (ix % Step == 0 && OnProgress) OnProgress(this, 85 + RoundInt(15.0L * ix / NX));
    if (!AnyMask) continue;
    if (Cleared.empty()) {
      const std::size_t N = static_cast<std::size_t>(CW) * static_cast<std::size_t>(CH);
      Cleared.assign(N, 0);
      Inverted.assign(N, 0);
      Fills.assign(N, 0);
    }
    const double x0 = xLo + (xHi - xLo) * (ix - 1) / (NX - 1) - dx / 2;
    for (int32_t iy = 1; iy <= NY; ++iy) {
      const uint8_t M = Masks[At(ix, iy)];
      if (M <= 1) continue;
      const double y0 = yLo + (yHi - yLo) * (iy - 1) / (NY - 1) - dy / 2;
      int32_t X1 = Px.ClampX(MX(x0)), X2 = Px.ClampX(MX(x0 + dx));
      int32_t Y1 = Px.ClampY(MY(y0)), Y2 = Px.ClampY(MY(y0 + dy));
      if (X1 > X2) std::swap(X1, X2);
      if (Y1 > Y2) std::swap(Y1, Y2);
      const uint32_t C = M == 255 ? 0 : MaskColors[std::min<std::size_t>(M, MaskColors.size()) - 1];
      for (int32_t Y = Y1; Y <= Y2; ++Y)
        for (int32_t X = X1; X <= X2; ++X) {
          if (M == 255) {
            Layer(Inverted, X, Y) = 1;
          } else {
            Layer(Cleared, X, Y) = 1;
            Layer(Fills, X, Y) |= C;
          }
        }
    }
  }
  if (Cleared.empty()) return;
  for (int32_t Y = Clip.Top; Y < Clip.Bottom; ++Y) {
    uint32_t* Row = Px.Row(Y);
    for (int32_t X = Clip.Left; X < Clip.Right; ++X) {
      uint32_t V = Layer(Cleared, X, Y) ? 0 : Row[X];
      V |= Layer(Fills, X, Y);
      if (Layer(Inverted, X, Y)) V ^= 0xFFFFFF;
      Row[X] = V;
    }
  }
}

} // namespace zef

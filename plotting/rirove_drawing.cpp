// Drawing one item: colours and line widths through the renderer's caches, the polyline
// buffer of line-to items, pre-drawn mark stamps, duplicate-mark suppression and text items.
#include <cmath>
#include <numbers>
#include <typeinfo>

#include "ZEF_rirove.h"
#include "rirove_internal.h"
#include "rtl/mathfn.h"

namespace zef {

namespace {

using rirove_internal::ClampPix;
using rirove_internal::kClampPix;
using rirove_internal::ScreenX;
using rirove_internal::ScreenY;

constexpr std::size_t kPolyMax = 200;
// Marks up to kLastStampedMark are stamped from cached pixels; a stamp holds the pixels
// within kStampRadius of the mark's centre (the cache's bounds are in rirove_internal.h).
constexpr uint8_t kLastStampedMark = 51;
constexpr int32_t kStampRadius = 24;

bool InRange(double V, double A, double B) { return (V >= A && V <= B) || (V >= B && V <= A); }
bool Overlaps(double Lo, double Hi, double A, double B) {
  return Hi >= std::min(A, B) && Lo <= std::max(A, B);
}

} // namespace

TCustomRIrove::TTargetPoint TCustomRIrove::MapTarget(const TrcChartItem& It, bool Second,
                                                     bool IsAnno) const {
  const TPrivate::TReplayState& Rs = FPriv->Replay;
  const std::size_t L = It.Layer >= 2 ? 1 : 0;
  const double X = Second ? It.x2 : It.x, Y = Second ? It.y2 : It.y;
  const TCoordMode M = IsAnno ? It.CoordMode : cmAllWorld;
  // One coordinate: a data-area pixel as it is, or a world value through the layer's map.
  const auto Axis = [](bool Screen, double V, const TAxisMap& Map, int32_t Shift, double& Exact,
                       int64_t& Pixel) {
    if (Screen) {
      Pixel = static_cast<int64_t>(RoundInt(V)) + Shift;
      Exact = static_cast<double>(Pixel);
    } else {
      const double E = Map.Exact(V);
      Pixel = static_cast<int64_t>(TAxisMap::ToPixel(E)) + Shift;
      Exact = E + Shift;
    }
  };
  TTargetPoint P;
  const bool SX = ScreenX(M, Second), SY = ScreenY(M, Second);
  Axis(SX, X, Rs.MapX[L], SX ? Rs.XOffs : Rs.XOffs - FLRim, P.X, P.PX);
  Axis(SY, Y, Rs.MapY[L], SY ? Rs.YOffs : Rs.YOffs - FTRim, P.Y, P.PY);
  return P;
}

TPoint TCustomRIrove::MapPoint(const TrcChartItem& It, bool Second, bool IsAnno) const {
  return MapTarget(It, Second, IsAnno).Clamped();
}

void TCustomRIrove::SetPenCached(TCanvas& Canvas, TColor C, TPenStyle S) {
  TPrivate::TReplayState& Rs = FPriv->Replay;
  if (C != Rs.PenColor) {
    Canvas.Pen().SetColor(C);
    Rs.PenColor = C;
  }
  if (S != Rs.PenStyle) {
    Canvas.Pen().SetStyle(S);
    Rs.PenStyle = S;
  }
}

void TCustomRIrove::SetBrushCached(TCanvas& Canvas, TColor C) {
  TPrivate::TReplayState& Rs = FPriv->Replay;
  if (C != Rs.BrushColor) {
    Canvas.Brush().SetColor(C);
    Rs.BrushColor = C;
  }
}

namespace {

// Replaces every run of consecutive points sharing one column (Axis 0: equal X) or one row
// (Axis 1: equal Y) by at most three points that cover exactly the same pixels and end at
// the same point. A line segment a -> b covers a up to b, b itself excluded; the union of a
// run's segments is therefore the interval between its extremes, less the run's last point
// when no segment covers it. Only valid for a solid one-pixel pen in copy mode, where the
// order and number of touches of a pixel do not matter. Out receives the result.
void ReduceRuns(const std::vector<TPoint>& In, std::vector<TPoint>& Out, int Axis) {
  const auto Along = [Axis](const TPoint& P) { return Axis == 0 ? P.Y : P.X; };
  const auto Across = [Axis](const TPoint& P) { return Axis == 0 ? P.X : P.Y; };
  const auto Make = [Axis](int32_t Line, int32_t V) { return Axis == 0 ? TPoint{Line, V} : TPoint{V, Line}; };
  Out.clear();
  Out.push_back(In[0]);
  std::size_t I = 1;
  while (I < In.size()) {
    const TPoint Q0 = Out.back();
    std::size_t J = I;
    while (J < In.size() && Across(In[J]) == Across(Q0)) ++J;
    if (J - I < 2) {
      Out.push_back(In[I]);
      I = std::max(J, I + 1);
      continue;
    }
    int32_t Lo = Along(Q0), Hi = Lo;
    const int32_t Last = Along(In[J - 1]);
    bool LastCovered = false;
    int32_t Prev = Along(Q0);
    for (std::size_t K = I; K < J; ++K) {
      const int32_t V = Along(In[K]);
      Lo = std::min(Lo, V);
      Hi = std::max(Hi, V);
      if ((Prev < V && Last >= Prev && Last < V) || (Prev > V && Last <= Prev && Last > V)) LastCovered = true;
      Prev = V;
    }
    int32_t Path[3];
    int N = 0;
    if (Lo == Hi) {
      N = 0;
    } else if (LastCovered) {
      const bool LowFirst = Last < Hi || Along(Q0) == Hi;
      Path[0] = LowFirst ? Lo : Hi;
      Path[1] = LowFirst ? Hi : Lo;
      Path[2] = Last;
      N = 3;
    } else if (Last == Hi || Last == Lo) {
      Path[0] = Last == Hi ? Lo : Hi;
      Path[1] = Last;
      N = 2;
    } else {
      Out.insert(Out.end(), In.begin() + static_cast<std::ptrdiff_t>(I), In.begin() + static_cast<std::ptrdiff_t>(J));
      I = J;
      continue;
    }
    int32_t At = Along(Q0);
    for (int K = 0; K < N; ++K) {
      if (Path[K] == At) continue;  // zero-length segments draw nothing
      Out.push_back(Make(Across(Q0), Path[K]));
      At = Path[K];
    }
    I = J;
  }
}

// Reduces a stream of polyline points column by column as it arrives, with the same
// result as ReduceRuns along columns: the points a run within one pixel column adds after
// the point before it become at most three points covering exactly the same pixels and
// ending at the same point. Out must end with the point the stream continues from; Finish
// emits the pending run, after which Out ends with the last point added.
class TColumnReducer {
public:
  explicit TColumnReducer(std::vector<TPoint>& Out) : FOut(Out) { Restart(Out.back()); }
  // Continues after Q0, the point Out now ends with.
  void Restart(TPoint Q0) {
    FQ0 = FPrev = Q0;
    FCount = 0;
    FLo = FHi = Q0.Y;
    FLoCount = FHiCount = 1;
  }

  void Add(TPoint P) {
    if (P == FPrev) return;  // a zero-length segment draws nothing
    FPrev = P;
    if (P.X != FQ0.X) {
      Finish();
      FOut.push_back(P);
      Restart(P);
      return;
    }
    ++FCount;
    FLast = P.Y;
    if (P.Y < FLo) {
      FLo = P.Y;
      FLoCount = 1;
    } else if (P.Y == FLo) {
      ++FLoCount;
    }
    if (P.Y > FHi) {
      FHi = P.Y;
      FHiCount = 1;
    } else if (P.Y == FHi) {
      ++FHiCount;
    }
  }

  void Finish() {
    if (FCount == 1) {
      FOut.push_back({FQ0.X, FLast});
    } else if (FCount > 1) {
      // Without zero-length segments every point but the last starts a segment, which
      // covers it: the last point is covered when it lies strictly between the extremes
      // or another point of the run shares its value.
      const bool LastCovered = (FLo < FLast && FLast < FHi) || (FLast == FHi && FHiCount >= 2) ||
                               (FLast == FLo && FLoCount >= 2);
      int32_t Path[3];
      int N;
      if (LastCovered) {
        const bool LowFirst = FLast < FHi || FQ0.Y == FHi;
        Path[0] = LowFirst ? FLo : FHi;
        Path[1] = LowFirst ? FHi : FLo;
        Path[2] = FLast;
        N = 3;
      } else {
        Path[0] = FLast == FHi ? FLo : FHi;
        Path[1] = FLast;
        N = 2;
      }
      int32_t At = FQ0.Y;
      for (int K = 0; K < N; ++K) {
        if (Path[K] == At) continue;
        FOut.push_back({FQ0.X, Path[K]});
        At = Path[K];
      }
    }
    Restart(FPrev);
  }

private:
  std::vector<TPoint>& FOut;
  TPoint FQ0{0, 0}, FPrev{0, 0};
  int32_t FCount = 0, FLast = 0, FLo = 0, FHi = 0, FLoCount = 0, FHiCount = 0;
};

// What a run of plain line-to items must share to extend the current polyline.
struct TLineRun {
  int32_t Layer;
  TColor PenColor, BrushColor;
  TPenStyle PenStyle;
  int32_t LineWidth;
  bool AnyColor;  // black and white: every colour draws black
  const std::array<bool, 256>* Visible;
  double kx, dx, ky, dy;  // the layer's linear transform
  int32_t OffsX, OffsY;   // control pixels to target pixels
};

// Extends the polyline Poly (non-empty, ending at Pen) by the items from index I on while
// they are visible line-to items of Run's layer and pen whose pixels lie inside the clamp
// window; Flush draws a full buffer. Returns the index of the first item left over and
// leaves Pen at the last point added. Reducing: runs within a pixel column are reduced as
// they arrive.
template <bool Reducing, class TFlush>
int32_t ExtendLine(const TrcChartItem* Items, int32_t I, int32_t N, const TLineRun& Run,
                   std::vector<TPoint>& Poly, TPoint& Pen, TFlush&& Flush) {
  // Within this bound the rounding below cannot overflow.
  constexpr double kLimit = 1e9;
  constexpr double kRoundingBias = 6755399441055744.0;
  const std::array<bool, 256>& Visible = *Run.Visible;
  TColumnReducer Reducer(Poly);
  for (; I < N; ++I) {
    const TrcChartItem& It = Items[I];
    if (It.ItemKind != tkLineto || It.Layer != Run.Layer || !Visible[It.ItemClass] ||
        It.LWid != Run.LineWidth || It.PenStyle != Run.PenStyle ||
        It.FillColor != Run.BrushColor || (!Run.AnyColor && It.Color != Run.PenColor))
      break;
    const double EX = Run.kx * It.x + Run.dx, EY = Run.ky * It.y + Run.dy;
    if (!(std::abs(EX) < kLimit && std::abs(EY) < kLimit)) break;  // far away, or NaN
    // Nearest pixel, ties to even, as TAxisMap::ToPixel.
    const TPoint P{static_cast<int32_t>((EX + kRoundingBias) - kRoundingBias) + Run.OffsX,
                   static_cast<int32_t>((EY + kRoundingBias) - kRoundingBias) + Run.OffsY};
    if (!rirove_internal::InClampWindow(P.X, P.Y)) break;
    Pen = P;
    if constexpr (Reducing) {
      Reducer.Add(P);
      if (Poly.size() < kPolyMax) continue;
      Reducer.Finish();
    } else {
      Poly.push_back(P);
      if (Poly.size() < kPolyMax) continue;
    }
    Flush();
    Poly.push_back(P);
    if constexpr (Reducing) Reducer.Restart(P);
  }
  if constexpr (Reducing) Reducer.Finish();
  return I;
}

} // namespace

int32_t TCustomRIrove::ReplayLineRun(TCanvas& Canvas, const TStore& S, int32_t I, bool BlkWhite,
                                     int32_t OffsX, int32_t OffsY) {
  TPrivate::TReplayState& Rs = FPriv->Replay;
  const TrcChartItem& First = S.Items[static_cast<std::size_t>(I)];
  const std::size_t L = First.Layer == 2 ? 1 : 0;
  const TAxisMap& MX = Rs.MapX[L];
  const TAxisMap& MY = Rs.MapY[L];
  if (MX.Log || MY.Log || Rs.PenLost || !Rs.PenInside) return I;
  const TLineRun Run{First.Layer, Rs.PenColor, Rs.BrushColor, Rs.PenStyle, Rs.LineWidth, BlkWhite,
                     &FClassVisible, MX.k, MX.d, MY.k, MY.d, OffsX, OffsY};
  const TPen& Pen = Canvas.Pen();
  const bool Reducing = Rs.Stamping && Pen.Mode() == pmCopy && Pen.Style() == psSolid && Pen.Width() <= 1;
  if (Rs.Poly.empty()) Rs.Poly.push_back(Rs.PenPos);
  const auto Flush = [&] { FlushPolyline(Canvas, true); };
  TPoint End = Rs.PenPos;
  const int32_t Next = Reducing ? ExtendLine<true>(S.Items.data(), I, S.Count(), Run, Rs.Poly, End, Flush)
                                : ExtendLine<false>(S.Items.data(), I, S.Count(), Run, Rs.Poly, End, Flush);
  Rs.PenPos = End;
  Rs.PenX = End.X;
  Rs.PenY = End.Y;
  return Next;
}

void TCustomRIrove::FlushPolyline(TCanvas& Canvas, bool Continued) {
  TPrivate::TReplayState& Rs = FPriv->Replay;
  if (Rs.Poly.empty()) return;
  const TPen& Pen = Canvas.Pen();
  if (Pen.Width() <= 1 && (Pen.Style() == psDash || Pen.Style() == psDot ||
                           Pen.Style() == psDashDot || Pen.Style() == psDashDotDot)) {
    // A thin dashed pen: line by line from the canvas's pen, whose dash position carries
    // from one line to the next, so the pattern runs on across a full buffer.
    if (Canvas.PenPos() != Rs.Poly.front()) Canvas.MoveTo(Rs.Poly.front().X, Rs.Poly.front().Y);
    for (std::size_t I = 1; I < Rs.Poly.size(); ++I) Canvas.LineTo(Rs.Poly[I].X, Rs.Poly[I].Y);
    if (!Continued) Canvas.MoveTo(Rs.Poly.back().X, Rs.Poly.back().Y);
    Rs.Poly.clear();
    return;
  }
  if (Rs.Stamping && Rs.Poly.size() > 3 && Pen.Mode() == pmCopy && Pen.Style() == psSolid &&
      Pen.Width() <= 1) {
    // Dense data puts many consecutive points into one pixel column (or row); drawing
    // only their extremes gives the same pixels at a fraction of the cost.
    ReduceRuns(Rs.Poly, Rs.PolyOut, 0);
    ReduceRuns(Rs.PolyOut, Rs.Poly, 1);
  }
  Canvas.Polyline(Rs.Poly.data(), Rs.Poly.size());
  Canvas.MoveTo(Rs.Poly.back().X, Rs.Poly.back().Y);
  Rs.Poly.clear();
}

bool TCustomRIrove::BreaksLine(TCanvas& Canvas, const TrcChartItem& It) {
  TPrivate::TReplayState& Rs = FPriv->Replay;
  if (!std::isnan(It.x) && !std::isnan(It.y)) return false;
  FlushPolyline(Canvas);
  Rs.PenLost = true;
  return true;
}

void TCustomRIrove::SetPenAt(TCanvas& Canvas, const TTargetPoint& P) {
  TPrivate::TReplayState& Rs = FPriv->Replay;
  Rs.PenLost = false;
  Rs.PenInside = P.InWindow();
  Rs.PenPos = P.Clamped();
  // Inside the window the pen sits on its pixel, so that lines start where they did.
  Rs.PenX = Rs.PenInside ? static_cast<double>(P.PX) : P.X;
  Rs.PenY = Rs.PenInside ? static_cast<double>(P.PY) : P.Y;
  Canvas.MoveTo(Rs.PenPos.X, Rs.PenPos.Y);
}

void TCustomRIrove::AddPolylinePoint(TCanvas& Canvas, const TTargetPoint& P) {
  TPrivate::TReplayState& Rs = FPriv->Replay;
  if (Rs.PenLost) {
    SetPenAt(Canvas, P);
    return;
  }
  TPoint End;
  if (Rs.PenInside && P.InWindow()) {
    End = {static_cast<int32_t>(P.PX), static_cast<int32_t>(P.PY)};
    if (Rs.Poly.empty()) Rs.Poly.push_back(Rs.PenPos);
    Rs.PenPos = End;
    Rs.PenX = End.X;
    Rs.PenY = End.Y;
  } else {
    // Clip the exact segment, so that what is drawn lies on the true line. A segment
    // entering the window starts a new polyline.
    const TTargetPoint Pen = TTargetPoint::At(Rs.PenX, Rs.PenY);
    Rs.PenInside = P.InWindow();
    Rs.PenPos = P.Clamped();
    Rs.PenX = Rs.PenInside ? static_cast<double>(P.PX) : P.X;
    Rs.PenY = Rs.PenInside ? static_cast<double>(P.PY) : P.Y;
    TPoint Begin;
    if (!TTargetPoint::Clip(Pen, P, Begin, End)) {
      FlushPolyline(Canvas);
      return;
    }
    if (!Rs.Poly.empty() && Rs.Poly.back() != Begin) FlushPolyline(Canvas);
    if (Rs.Poly.empty()) Rs.Poly.push_back(Begin);
  }
  Rs.Poly.push_back(End);
  if (Rs.Poly.size() >= kPolyMax) {
    FlushPolyline(Canvas, true);
    Rs.Poly.push_back(End);
  }
}

// Marks 0..kLastStampedMark are stamped from a cached copy of DrawMarkOnCanvas's pixels when
// the target is a plain raster canvas: a million marks then cost a few pixel writes each.
void TCustomRIrove::DrawMark(TCanvas& Canvas, uint8_t Mark, int32_t X, int32_t Y) {
  TMarkStamp* St = StampFor(Canvas, Mark);
  if (St == nullptr) DrawMarkOnCanvas(Canvas, Mark, X, Y);
  else Stamp(Canvas, *St, X, Y);
}

TCustomRIrove::TMarkStamp* TCustomRIrove::StampFor(TCanvas& Canvas, uint8_t Mark) {
  TPrivate::TReplayState& Rs = FPriv->Replay;
  const TPen& Pen = Canvas.Pen();
  if (Rs.StampScale == 0 || Mark > kLastStampedMark || Pen.Mode() != pmCopy || Pen.Width() > 8)
    return nullptr;
  const int32_t Scale = Rs.StampScale;
  const TColor BrushC = Canvas.Brush().Color();
  const TBrushStyle BrushS = Canvas.Brush().Style();
  const bool Smooth = Canvas.Antialiasing();
  const rirove_internal::TStampKey Key{Mark, Pen.Color(), BrushC, BrushS, Pen.Width(), Smooth};
  if (TMarkStamp* Cached = Rs.Stamps.Find(Key)) return Cached;
  // Draw the mark on two backgrounds: pixels that agree belong to the mark, pixels black on
  // the one and white on the other are not touched, and the others (anti-aliased edges) show
  // per channel what the mark adds (on black) and how much of the background stays (the
  // difference to white). At a pixel ratio the mark is drawn at the target's ratio, its
  // offsets in pixels from the centre unit's top left pixel.
  constexpr int32_t R = kStampRadius, Size = 2 * R + 1;
  TBitmap A, B;
  A.SetLogicalSize(Size, Size, Scale);
  B.SetLogicalSize(Size, Size, Scale);
  const auto Render = [&](TBitmap& Bmp, TColor Back) {
    TCanvas& C = Bmp.Canvas();
    C.Brush().SetColor(Back);
    C.FillRect({0, 0, Size, Size});
    C.SetAntialiasing(Smooth);
    C.SetPen(Pen);
    C.Brush().SetColor(BrushC);
    C.Brush().SetStyle(BrushS);
    C.SetFont(Canvas.Font());
    DrawMarkOnCanvas(C, Mark, R, R);
  };
  Render(A, 0x000000);
  Render(B, 0xFFFFFF);
  TMarkStamp S;
  S.BrushAfter = A.Canvas().Brush().Style();
  for (int32_t Y0 = 0; Y0 < A.Height(); ++Y0) {
    const uint32_t* RA = A.ScanLine(Y0);
    const uint32_t* RB = B.ScanLine(Y0);
    for (int32_t X0 = 0; X0 < A.Width(); ++X0) {
      if (RA[X0] == RB[X0]) {
        S.Set.Add(X0 - R * Scale, Y0 - R * Scale);
        S.Value.push_back(RA[X0]);
      } else if (Smooth && (RA[X0] != 0x000000 || RB[X0] != 0xFFFFFF)) {
        S.Edge.Add(X0 - R * Scale, Y0 - R * Scale);
        S.Ink.push_back(RA[X0]);
        uint32_t Keep = 0;
        for (int Shift = 0; Shift <= 16; Shift += 8)
          Keep |= uint32_t(std::max(0, int32_t((RB[X0] >> Shift) & 0xFF) - int32_t((RA[X0] >> Shift) & 0xFF)))
                  << Shift;
        S.Keep.push_back(Keep);
      }
    }
  }
  // One value, and edges that blend that colour (within the rounding of 8-bit channels).
  const uint32_t V0 = S.Value.empty() ? 0 : S.Value.front();
  const auto EdgeOfV0 = [&](std::size_t I) {
    for (int Shift = 0; Shift <= 16; Shift += 8) {
      const int32_t C = (V0 >> Shift) & 0xFF, K = (S.Keep[I] >> Shift) & 0xFF;
      const int32_t Ink = (S.Ink[I] >> Shift) & 0xFF;
      if (std::abs(Ink * 255 - C * (255 - K)) > 2 * 255) return false;
    }
    return true;
  };
  S.OneValue = std::all_of(S.Value.begin(), S.Value.end(), [&](uint32_t V) { return V == V0; });
  for (std::size_t I = 0; S.OneValue && I < S.Edge.Size(); ++I) S.OneValue = EdgeOfV0(I);
  // The stamps used least recently make room.
  while (!Rs.Stamps.Empty() && (Rs.Stamps.Size() >= Rs.Stamps.Capacity() ||
                                Rs.StampPixels + S.Pixels() > rirove_internal::kMaxStampPixels)) {
    Rs.StampPixels -= Rs.Stamps.Oldest().Pixels();
    Rs.Stamps.DropOldest();
  }
  Rs.StampPixels += S.Pixels();
  return &Rs.Stamps.Insert(Key, std::move(S));
}

namespace {

// Where stamps go: the target's pixels, its origin, its pixels per unit (a whole number; 1 at
// ratio 1), its clip in pixels and its pixel format.
struct TStampTarget {
  uint32_t* Bits;
  std::size_t Stride;
  TPoint O;
  int32_t Scale;
  // The clip in the target's pixels, within the bitmap.
  TRect PixClip;
  TPixelFormat Format;
  TStampTarget(TCanvas& Canvas, int32_t AScale)
      : Bits(Canvas.Target()->Bits()), Stride(static_cast<std::size_t>(Canvas.Target()->Width())),
        O(Canvas.Origin()), Scale(AScale), Format(Canvas.Target()->PixelFormat()) {
    const TBitmap& B = *Canvas.Target();
    const TRect Clip = Canvas.ClipRect();
    PixClip = {std::max((Clip.Left + O.X) * Scale, 0), std::max((Clip.Top + O.Y) * Scale, 0),
               std::min((Clip.Right + O.X) * Scale, B.Width()),
               std::min((Clip.Bottom + O.Y) * Scale, B.Height())};
  }
};

// Pixel P blended by an edge pixel of a stamp: channel by channel Ink + Keep * P / 255.
inline uint32_t BlendEdge(uint32_t P, uint32_t Ink, uint32_t Keep) {
  uint32_t Out = 0;
  for (int Shift = 0; Shift <= 16; Shift += 8) {
    const uint32_t V = ((P >> Shift) & 0xFF) * ((Keep >> Shift) & 0xFF) + 128;
    Out |= std::min<uint32_t>(255, ((Ink >> Shift) & 0xFF) + ((V + (V >> 8)) >> 8)) << Shift;
  }
  return Out;
}

// Draws stamp St (a TMarkStamp with offsets for T's stride) about logical unit (X, Y), within
// the clip: its set pixels take their value, its edge pixels are blended (and quantised for
// the lower pixel formats).
template <class TStamp>
void StampPixels(const TStampTarget& T, const TStamp& St, int32_t X, int32_t Y) {
  const TRect& P = T.PixClip;
  const std::size_t NS = St.Set.Size(), NE = St.Edge.Size();
  const uint32_t* V = St.Value.data();
  const bool Quantize = NE > 0 && FormatQuantizes(T.Format);
  const auto Blend = [&](uint32_t& Px, std::size_t I) {
    const uint32_t B = BlendEdge(Px, St.Ink[I], St.Keep[I]);
    Px = Quantize ? QuantizeColor(B, T.Format) : B;
  };
  const int64_t CX = int64_t(X + T.O.X) * T.Scale, CY = int64_t(Y + T.O.Y) * T.Scale;
  // Stamps lie within +-kStampRadius units; a mark that far inside the clip needs no tests.
  const int64_t Lo = int64_t(kStampRadius) * T.Scale, Hi = int64_t(kStampRadius + 1) * T.Scale;
  if (CX - Lo >= P.Left && CX + Hi <= P.Right && CY - Lo >= P.Top && CY + Hi <= P.Bottom) {
    uint32_t* Centre = T.Bits + static_cast<std::size_t>(CY) * T.Stride + static_cast<std::size_t>(CX);
    const std::ptrdiff_t* Off = St.Set.Offset.data();
    for (std::size_t I = 0; I < NS; ++I) Centre[Off[I]] = V[I];
    const std::ptrdiff_t* EOff = St.Edge.Offset.data();
    for (std::size_t I = 0; I < NE; ++I) Blend(Centre[EOff[I]], I);
    return;
  }
  const auto At = [&](const auto& Px, std::size_t I) -> uint32_t* {
    const int64_t PX = CX + Px.DX[I], PY = CY + Px.DY[I];
    if (PX < P.Left || PX >= P.Right || PY < P.Top || PY >= P.Bottom) return nullptr;
    return T.Bits + static_cast<std::size_t>(PY) * T.Stride + static_cast<std::size_t>(PX);
  };
  for (std::size_t I = 0; I < NS; ++I)
    if (uint32_t* Px = At(St.Set, I)) *Px = V[I];
  for (std::size_t I = 0; I < NE; ++I)
    if (uint32_t* Px = At(St.Edge, I)) Blend(*Px, I);
}

} // namespace

void TCustomRIrove::Stamp(TCanvas& Canvas, TMarkStamp& St, int32_t X, int32_t Y) {
  // A stamp exists only for a whole pixel ratio: its pixels per unit.
  const TStampTarget T(Canvas, static_cast<int32_t>(Canvas.PixelRatio()));
  St.OffsetsFor(T.Stride);
  StampPixels(T, St, X, Y);
  Canvas.Brush().SetStyle(St.BrushAfter);
}

int32_t TCustomRIrove::ReplayMarkRun(TCanvas& Canvas, const TStore& S, int32_t I, bool BlkWhite,
                                     int32_t OffsX, int32_t OffsY) {
  TPrivate::TReplayState& Rs = FPriv->Replay;
  const TrcChartItem& First = S.Items[static_cast<std::size_t>(I)];
  const std::size_t L = First.Layer == 2 ? 1 : 0;
  const TAxisMap& MX = Rs.MapX[L];
  const TAxisMap& MY = Rs.MapY[L];
  // The run keeps the canvas's pen as it is: the first item must already match it.
  if (!Rs.Stamping || MX.Log || MY.Log || First.LWid != Rs.LineWidth || First.PenStyle != Rs.PenStyle ||
      (BlkWhite ? clBlack : First.Color) != Rs.PenColor || First.Param3 < 0 || First.Param3 > 255)
    return I;
  TMarkStamp* St = StampFor(Canvas, static_cast<uint8_t>(First.Param3));
  if (St == nullptr) return I;
  const double XMin = std::min(FScaleX[L]->RangeLow(), FScaleX[L]->RangeHigh());
  const double XMax = std::max(FScaleX[L]->RangeLow(), FScaleX[L]->RangeHigh());
  const double YMin = std::min(FScaleY[L]->RangeLow(), FScaleY[L]->RangeHigh());
  const double YMax = std::max(FScaleY[L]->RangeLow(), FScaleY[L]->RangeHigh());
  // Stamps of one value may go in any order, so a place stamped before in this run needs
  // no second stamp; other stamps skip only a repeat of the one just drawn.
  const TBitmap& T = *Canvas.Target();
  const TPoint O = Canvas.Origin();
  const int32_t W = T.Width(), H = T.Height();
  uint16_t Gen = 0;
  if (St->OneValue) {
    std::vector<uint16_t>& Seen = FPriv->Stamped;
    const std::size_t Need = static_cast<std::size_t>(W) * static_cast<std::size_t>(H);
    if (Seen.size() != Need || FPriv->Generation == UINT16_MAX) {
      Seen.assign(Need, 0);
      FPriv->Generation = 0;
    }
    Gen = ++FPriv->Generation;
  }
  uint16_t* Seen = FPriv->Stamped.data();
  const TStampTarget Target(Canvas, Rs.StampScale);
  St->OffsetsFor(Target.Stride);
  const std::array<bool, 256>& Visible = FClassVisible;
  const TrcChartItem* Items = S.Items.data();
  const int32_t N = S.Count();
  TPoint Last{INT32_MIN, INT32_MIN};
  bool Drawn = false;
  for (; I < N; ++I) {
    const TrcChartItem& It = Items[I];
    if (It.ItemKind != tkMarkAt || It.Layer != First.Layer || !Visible[It.ItemClass] ||
        It.LWid != First.LWid || It.PenStyle != First.PenStyle || It.Param3 != First.Param3 ||
        (!BlkWhite && It.Color != First.Color))
      break;
    if (!(It.x >= XMin && It.x <= XMax && It.y >= YMin && It.y <= YMax)) continue;
    const TPoint P{ClampPix(int64_t(TAxisMap::ToPixel(MX.k * It.x + MX.d)) + OffsX),
                   ClampPix(int64_t(TAxisMap::ToPixel(MY.k * It.y + MY.d)) + OffsY)};
    if (Rs.DupOn && Rs.SuppressDuplicate(P, It.Param3)) continue;
    Drawn = true;  // below, only repeats the picture already has are left out
    if (P == Last) continue;
    Last = P;
    if (Gen != 0) {
      const int32_t SX = P.X + O.X, SY = P.Y + O.Y;
      if (SX >= 0 && SY >= 0 && SX < W && SY < H) {
        uint16_t& Mark = Seen[static_cast<std::size_t>(SY) * static_cast<std::size_t>(W) + static_cast<std::size_t>(SX)];
        if (Mark == Gen) continue;
        Mark = Gen;
      }
    }
    StampPixels(Target, *St, P.X, P.Y);
  }
  if (Drawn) Canvas.Brush().SetStyle(St->BrushAfter);
  return I;
}

int32_t TCustomRIrove::CalcTextExtents(const std::string& Text, TCanvas& Canvas,
                                       int32_t& LineHeight, int32_t& TotalHeight,
                                       int32_t& MaxWidth) const {
  int32_t Lines = 0;
  MaxWidth = 0;
  std::size_t Start = 0;
  while (true) {
    const std::size_t End = Text.find('\n', Start);
    const std::string_view Part = std::string_view(Text).substr(Start, End == std::string::npos ? std::string::npos : End - Start);
    MaxWidth = std::max(MaxWidth, Canvas.TextWidth(Part));
    ++Lines;
    if (End == std::string::npos) break;
    Start = End + 1;
  }
  if (MaxWidth == 0) MaxWidth = Canvas.TextWidth(Text);
  LineHeight = Canvas.TextHeight(Text) + 1;
  TotalHeight = LineHeight * Lines;
  return Lines;
}

void TCustomRIrove::DrawTextItem(TCanvas& Canvas, const TrcChartItem& It, int32_t Index,
                                 bool IsAnno, TPoint P, TColor TextColor, TColor Background) {
  TPrivate::TReplayState& Rs = FPriv->Replay;
  TFont& F = Canvas.Font();
  F.SetName(FTextFont.Name());
  F.SetStyle(FTextFont.Style());
  SetPrinterFont(Canvas, F);
  // Sizes come from the item (or a file): kept to what a font can sensibly render.
  F.SetSize(std::clamp(It.Param1, 1, 1000));
  F.SetColor(TextColor);
  Rs.FontColor = TextColor;
  SetBrushCached(Canvas, Background);
  const bool Solid = It.Param2 != 0;
  Canvas.Brush().SetStyle(Solid ? bsSolid : bsClear);
  const TStore& S = IsAnno ? FPriv->Annos : *FData;
  std::string Txt = S.TextOf(It);
  if (OnBeforeRenderText) OnBeforeRenderText(this, Txt, Index, IsAnno);
  int32_t LH = 0, TH = 0, MW = 0;
  const int32_t N = CalcTextExtents(Txt, Canvas, LH, TH, MW);
  int32_t X = P.X, Y = P.Y - LH / 2;
  if (It.Param3 == taRightJustify) X -= MW;
  else if (It.Param3 == taCenter) X -= MW / 2;
  if (N == 1) {
    Canvas.TextOut(X, Y, Txt);
  } else {
    if (Solid) {
      SetPenCached(Canvas, Background, psSolid);
      Canvas.Rectangle(X - 4, Y - 2, X + MW + 4, Y + N * LH + 2);
    }
    std::size_t Start = 0;
    for (int32_t K = 0; K < N; ++K) {
      const std::size_t End = std::min(Txt.find('\n', Start), Txt.size());
      const std::string_view Line = std::string_view(Txt).substr(Start, End - Start);
      const int32_t W = Canvas.TextWidth(Line);
      const int32_t DX = It.Param3 == taRightJustify ? MW - W : It.Param3 == taCenter ? (MW - W) / 2 : 0;
      Canvas.TextOut(X + DX, Y + K * LH, Line);
      Start = End + 1;
    }
  }
  Canvas.Brush().SetStyle(bsSolid);
}

void TCustomRIrove::ReplayStore(TCanvas& Canvas, const TStore& S, const TReplayOptions& Options) {
  TPrivate::TReplayState& Rs = FPriv->Replay;
  using rirove_internal::TTextPass;
  const bool IsAnno = Options.Annotations, BlkWhite = Options.BlkWhite;
  const int32_t XOffs = Options.XOffs, YOffs = Options.YOffs;
  Rs.XOffs = XOffs;
  Rs.YOffs = YOffs;
  const std::array<bool, 256>& Visible = IsAnno ? FAnnoClassVisible : FClassVisible;
  const int32_t N = S.Count();
  const int32_t DX = XOffs - FLRim, DY = YOffs - FTRim;
  for (int32_t I = 0; I < N; ++I) {
    const TrcChartItem& It = S.Items[static_cast<std::size_t>(I)];
    if (!Visible[It.ItemClass] || It.Layer < 1 || It.Layer > 2 || !FLayerVisible[static_cast<std::size_t>(It.Layer - 1)])
      continue;
    const bool IsText = It.ItemKind == tkText || It.ItemKind == tkTextOfs;
    if ((Options.Texts == TTextPass::TextsOnly && !IsText) ||
        (Options.Texts == TTextPass::SkipTexts && IsText))
      continue;
    if (OnBeforeRenderIroveItem) {
      TrcChartItem Copy = It;
      OnBeforeRenderIroveItem(this, Copy, I, IsAnno);
      DrawContainerItemOnCanvas(Canvas, Copy, I, IsAnno, XOffs, YOffs, BlkWhite);
      continue;
    }
    // The hot path of line charts: a line-to in the current pen only extends the polyline.
    if (It.ItemKind == tkLineto && It.LWid == Rs.LineWidth && It.PenStyle == Rs.PenStyle &&
        It.FillColor == Rs.BrushColor && (BlkWhite ? clBlack : It.Color) == Rs.PenColor) {
      if (!IsAnno) {
        // Long runs of such items go through a tight loop.
        const int32_t Next = ReplayLineRun(Canvas, S, I, BlkWhite, DX, DY);
        if (Next > I) {
          I = Next - 1;
          continue;
        }
      }
      if (BreaksLine(Canvas, It)) continue;
      if (IsAnno && It.CoordMode != cmAllWorld) {
        AddPolylinePoint(Canvas, MapTarget(It, false, IsAnno));
      } else {
        const std::size_t L = It.Layer == 2 ? 1 : 0;
        const double EX = Rs.MapX[L].Exact(It.x), EY = Rs.MapY[L].Exact(It.y);
        AddPolylinePoint(Canvas, {EX + DX, EY + DY, int64_t(TAxisMap::ToPixel(EX)) + DX,
                                  int64_t(TAxisMap::ToPixel(EY)) + DY});
      }
      continue;
    }
    if (It.ItemKind == tkMarkAt && !IsAnno) {
      // Long runs of marks in one pen go through a tight loop.
      FlushPolyline(Canvas);
      const int32_t Next = ReplayMarkRun(Canvas, S, I, BlkWhite, DX, DY);
      if (Next > I) {
        I = Next - 1;
        continue;
      }
    }
    DrawContainerItemOnCanvas(Canvas, It, I, IsAnno, XOffs, YOffs, BlkWhite);
  }
  FlushPolyline(Canvas);
}

// Draws one item of a replay: one small step per kind. A nested class, so it reaches the
// chart's renderer state and transforms.
struct TCustomRIrove::TItemPainter {
  TCustomRIrove& Chart;
  TCanvas& Canvas;
  TPrivate::TReplayState& Rs;
  const TrcChartItem& It;
  bool IsAnno, BlkWhite;
  int32_t XOffs, YOffs;
  TColor C, F;      // pen and fill colour after the black-and-white rule
  std::size_t L;    // layer index

  TPoint Map(bool Second) const { return Chart.MapPoint(It, Second, IsAnno); }
  TTargetPoint Target(bool Second) const { return Chart.MapTarget(It, Second, IsAnno); }
  // The pen moved by the item's x and y, rounded to whole pixels.
  TTargetPoint PenShifted() const {
    return TTargetPoint{Rs.PenX, Rs.PenY, TAxisMap::ToPixel(Rs.PenX), TAxisMap::ToPixel(Rs.PenY)}
        .Shifted(RoundInt(It.x), RoundInt(It.y));
  }
  TPoint MapWorld(const TrcChartItem& Item, bool Second) const { return Chart.MapPoint(Item, Second, false); }
  TPoint Shifted(TPoint P, int64_t DX, int64_t DY) const {
    return {ClampPix(int64_t(P.X) + DX), ClampPix(int64_t(P.Y) + DY)};
  }
  void Pen(TColor Color, TPenStyle Style) { Chart.SetPenCached(Canvas, Color, Style); }
  void Brush(TColor Color) { Chart.SetBrushCached(Canvas, Color); }
  // A figure whose corners fall on one pixel is that pixel.
  bool OnePixelIfDegenerate(TPoint A, TPoint B) {
    if (A.X != B.X || A.Y != B.Y) return false;
    Canvas.SetPixels(A.X, A.Y, C);
    return true;
  }
  // Corners ordered, the larger ones widened by 1 so both corners lie inside the shape.
  static TRect Box(TPoint A, TPoint B) {
    return TRect{std::min(A.X, B.X), std::min(A.Y, B.Y), std::max(A.X, B.X) + 1, std::max(A.Y, B.Y) + 1};
  }

  void Mark() {
    const TCoordMode M = IsAnno ? It.CoordMode : cmAllWorld;
    const bool Inside =
        M == cmAllScreen
            ? InRange(It.x, 0, Chart.Width() - Chart.FLRim - Chart.FRRim) &&
                  InRange(It.y, 0, Chart.Height() - Chart.FTRim - Chart.FBRim)
            : InRange(It.x, Chart.FScaleX[L]->RangeLow(), Chart.FScaleX[L]->RangeHigh()) &&
                  InRange(It.y, Chart.FScaleY[L]->RangeLow(), Chart.FScaleY[L]->RangeHigh());
    if (!Inside) return;
    Pen(C, It.PenStyle);
    const TPoint P = Map(false);
    if (Rs.DupOn && Rs.SuppressDuplicate(P, It.Param3)) return;
    Chart.DrawMark(Canvas, static_cast<uint8_t>(It.Param3), P.X, P.Y);
  }

  void Line() {
    TTargetPoint A = Target(false), B = Target(true);
    if (It.ItemKind == tkLineOffs) {
      A = A.Shifted(It.Param1, It.Param2);
      B = B.Shifted(It.Param1, It.Param2);
    }
    Pen(C, It.PenStyle);
    if (A.InWindow() && B.InWindow()) {
      if (OnePixelIfDegenerate(A.Clamped(), B.Clamped())) return;
      Canvas.MoveTo(int32_t(A.PX), int32_t(A.PY));
      Canvas.LineTo(int32_t(B.PX), int32_t(B.PY));
      return;
    }
    // Reaching far outside: the part within the clamp window, on the true line.
    TPoint From, To;
    if (!TTargetPoint::Clip(A, B, From, To)) return;
    Canvas.MoveTo(From.X, From.Y);
    Canvas.LineTo(To.X, To.Y);
  }

  void LineTo() {
    if (Chart.BreaksLine(Canvas, It)) return;
    if (C != Rs.PenColor || It.PenStyle != Rs.PenStyle || F != Rs.BrushColor) {
      Chart.FlushPolyline(Canvas);
      Pen(C, It.PenStyle);
      Brush(F);
    }
    Chart.AddPolylinePoint(Canvas, It.ItemKind == tkLineto ? Target(false) : PenShifted());
  }

  void Move() {
    if (Chart.BreaksLine(Canvas, It)) return;
    Chart.SetPenAt(Canvas, It.ItemKind == tkMoveTo ? Target(false) : PenShifted());
  }

  // Rectangles, ellipses (centre and half axes) and rectangles of pixel half sizes.
  void Shape() {
    TPoint A, B;
    if (It.ItemKind == tkRect) {
      A = Map(false);
      B = Map(true);
    } else if (It.ItemKind == tkEllipse) {
      TrcChartItem Corners = It;
      Corners.x = It.x - It.x2, Corners.y = It.y + It.y2;
      Corners.x2 = It.x + It.x2, Corners.y2 = It.y - It.y2;
      A = MapWorld(Corners, false);
      B = MapWorld(Corners, true);
    } else {
      const TPoint M = Map(false);
      A = Shifted(M, -int64_t(It.Param1), -int64_t(It.Param2));
      B = Shifted(M, It.Param1, It.Param2);
    }
    Pen(C, It.PenStyle);
    if (OnePixelIfDegenerate(A, B)) return;
    Brush(F);
    Canvas.Brush().SetStyle(It.Transp ? bsClear : bsSolid);
    const TRect R = Box(A, B);
    if (It.ItemKind == tkEllipse) Canvas.Ellipse(R);
    else Canvas.Rectangle(R);
    Canvas.Brush().SetStyle(bsSolid);
  }

  void RectFrame() {
    const TPoint A = Map(false), B = Map(true);
    Pen(F, It.PenStyle);
    if (A.X == B.X && A.Y == B.Y) {
      Canvas.SetPixels(A.X, A.Y, C);
      return;
    }
    Brush(F);
    Canvas.Brush().SetStyle(bsSolid);
    Canvas.Rectangle(Box(A, B));
    const int32_t Lf = std::min(A.X, B.X), Rt = std::max(A.X, B.X);
    const int32_t Tp = std::min(A.Y, B.Y), Bt = std::max(A.Y, B.Y);
    const TColor Sh = BlkWhite ? clBlack : It.ShadowColor;
    const TColor Hi = BlkWhite ? clWhite : It.HiLightColor;
    const auto Outline = [&](TColor Col, std::initializer_list<TPoint> Pts) {
      Pen(Col, psSolid);
      Canvas.Polyline(Pts.begin(), Pts.size());
    };
    switch (It.FrameStyle) {
      case fsLowered:
      case fsRaised: {
        const TColor First = It.FrameStyle == fsLowered ? Sh : Hi;
        const TColor Second = It.FrameStyle == fsLowered ? Hi : Sh;
        Outline(First, {{Lf, Bt}, {Lf, Tp}, {Rt + 1, Tp}});
        Outline(Second, {{Rt, Tp + 1}, {Rt, Bt}, {Lf, Bt}});
        break;
      }
      case fsEmbossed:
      case fsEngraved: {
        const TColor First = It.FrameStyle == fsEmbossed ? Sh : Hi;
        const TColor Second = It.FrameStyle == fsEmbossed ? Hi : Sh;
        Outline(First, {{Lf + 1, Bt}, {Lf + 1, Tp + 1}, {Rt, Tp + 1}, {Rt, Bt}, {Lf + 1, Bt}});
        Outline(Second, {{Lf, Bt - 1}, {Lf, Tp}, {Rt - 1, Tp}, {Rt - 1, Bt - 1}, {Lf, Bt - 1}});
        break;
      }
      default: break;
    }
  }

  void Bar3D() {
    const TPoint A = MapWorld(It, false), B = MapWorld(It, true);
    int32_t X1 = std::min(A.X, B.X), X2 = std::max(A.X, B.X);
    const int32_t Top = std::min(A.Y, B.Y), Bottom = std::max(A.Y, B.Y);
    const double Ang = It.Param1 * std::numbers::pi / 180;
    // Depths from a file may be anything; the faces stay within the clamped plane.
    const int32_t EX = ClampPix(RoundInt(std::cos(Ang) * It.Param2));
    const int32_t EY = ClampPix(RoundInt(std::sin(Ang) * It.Param2));
    if (It.Param1 > 90) std::swap(X1, X2);
    Pen(C, It.PenStyle);
    Brush(F);
    Canvas.Brush().SetStyle(bsSolid);
    const TPoint TopFace[] = {{X1, Top}, {X1 + EX, Top - EY}, {X2 + EX, Top - EY}, {X2, Top}};
    const TPoint SideFace[] = {{X2 + EX, Top - EY}, {X2, Top}, {X2, Bottom}, {X2 + EX, Bottom - EY}};
    Canvas.Polygon(TopFace, 4);
    Canvas.Polygon(SideFace, 4);
    Canvas.Rectangle(std::min(X1, X2), Top, std::max(X1, X2) + 1, Bottom + 1);
  }

  void Text(int32_t Index) {
    TPoint P = Map(false);
    if (It.ItemKind == tkTextOfs) P = Shifted(P, RoundInt(It.x2), RoundInt(It.y2));
    Chart.DrawTextItem(Canvas, It, Index, IsAnno, P, C, BlkWhite ? clWhite : It.FillColor);
  }

  void Arrow() {
    const TPoint A = Map(false), B = Map(true);
    Pen(C, It.PenStyle);
    if (OnePixelIfDegenerate(A, B)) return;
    Brush(F);
    Canvas.Brush().SetStyle(It.Transp ? bsClear : bsSolid);
    Canvas.MoveTo(A.X, A.Y);
    Canvas.LineTo(B.X, B.Y);
    const int32_t S = std::min(It.Param1, kClampPix);
    if (S >= 1) {
      const double DX = B.X - A.X, DY = B.Y - A.Y;
      double Phi;
      if (DX > 0) Phi = std::atan(DY / DX) + std::numbers::pi / 2;
      else if (DX < 0) Phi = std::atan(DY / DX) + 3 * std::numbers::pi / 2;
      else Phi = DY > 0 ? std::numbers::pi : 2 * std::numbers::pi;
      const double W = 20 * std::numbers::pi / 180;
      const auto Head = [&](TPoint Tip, int Sign) {
        const TPoint W1{Tip.X - Sign * RoundInt(S * std::sin(Phi + W)), Tip.Y + Sign * RoundInt(S * std::cos(Phi + W))};
        const TPoint W2{Tip.X - Sign * RoundInt(S * std::sin(Phi - W)), Tip.Y + Sign * RoundInt(S * std::cos(Phi - W))};
        if (It.Transp) {
          Canvas.MoveTo(Tip.X, Tip.Y);
          Canvas.LineTo(W1.X, W1.Y);
          Canvas.MoveTo(Tip.X, Tip.Y);
          Canvas.LineTo(W2.X, W2.Y);
        } else {
          const TPoint Tri[] = {Tip, W1, W2};
          Canvas.Polygon(Tri, 3);
        }
      };
      Head(B, 1);
      if (It.ItemKind == tkDoubleArrow) Head(A, -1);
    }
    Canvas.Brush().SetStyle(bsSolid);
  }

  void MarkErrorBar() {
    const double Lo = std::abs(It.x2), Hi = std::abs(It.y2);
    if (!Overlaps(It.x - Lo, It.x + Hi, Chart.FScaleX[L]->RangeLow(), Chart.FScaleX[L]->RangeHigh()) ||
        !Overlaps(It.y - Lo, It.y + Hi, Chart.FScaleY[L]->RangeLow(), Chart.FScaleY[L]->RangeHigh()))
      return;
    Pen(C, It.PenStyle);
    const TPoint P = MapWorld(It, false);
    const bool Horiz = It.Param1 != 0;
    for (const double End : {-Lo, Hi}) {
      TrcChartItem E = It;
      if (Horiz) E.x = It.x + End;
      else E.y = It.y + End;
      const TPoint Q = MapWorld(E, false);
      Canvas.MoveTo(P.X, P.Y);
      Canvas.LineTo(Q.X, Q.Y);
      if (Horiz) {
        Canvas.MoveTo(Q.X, Q.Y - 3);
        Canvas.LineTo(Q.X, Q.Y + 4);
      } else {
        Canvas.MoveTo(Q.X - 3, Q.Y);
        Canvas.LineTo(Q.X + 4, Q.Y);
      }
    }
    Chart.DrawMark(Canvas, static_cast<uint8_t>(It.Param3), P.X, P.Y);
  }

  void Arc() {
    TrcChartItem Corners = It;
    Corners.x = It.x - It.x2, Corners.y = It.y - It.y2;
    Corners.x2 = It.x + It.x2, Corners.y2 = It.y + It.y2;
    const TPoint A = MapWorld(Corners, false), B = MapWorld(Corners, true);
    Pen(C, It.PenStyle);
    if (OnePixelIfDegenerate(A, B)) return;
    const TPoint M = MapWorld(It, false);
    const double A1 = It.Param1 / 1e8, A2 = It.Param2 / 1e8;
    const TRect R = Box(A, B);
    Canvas.Arc(R.Left, R.Top, R.Right, R.Bottom, M.X + RoundInt(1e8 * std::cos(A1)),
               M.Y - RoundInt(1e8 * std::sin(A1)), M.X + RoundInt(1e8 * std::cos(A2)),
               M.Y - RoundInt(1e8 * std::sin(A2)));
  }

  void LineRelPixOrig() {
    const TTargetPoint O = Chart.MapTarget(It, false, false);
    const TTargetPoint E = O.Shifted(RoundInt(It.x2), RoundInt(It.y2));
    Pen(C, It.PenStyle);
    Brush(F);
    Chart.SetPenAt(Canvas, O);
    if (OnePixelIfDegenerate(O.Clamped(), E.Clamped())) return;
    Chart.AddPolylinePoint(Canvas, E);
  }

  // A line across the whole data area through the item's x (Vertical) or y.
  void Cursor(bool Vertical) {
    const TPoint P = Map(false);
    Pen(C, It.PenStyle);
    if (Vertical) {
      Canvas.MoveTo(P.X, YOffs);
      Canvas.LineTo(P.X, YOffs + Chart.Height() - Chart.FBRim - Chart.FTRim);
    } else {
      Canvas.MoveTo(XOffs, P.Y);
      Canvas.LineTo(XOffs + Chart.Width() - Chart.FLRim - Chart.FRRim, P.Y);
    }
  }
};

void TCustomRIrove::DrawContainerItemOnCanvas(TCanvas& Canvas, const TrcChartItem& It,
                                              int32_t Index, bool IsAnno, int32_t XOffs,
                                              int32_t YOffs, bool BlkWhite) {
  TPrivate::TReplayState& Rs = FPriv->Replay;
  Rs.XOffs = XOffs;
  Rs.YOffs = YOffs;
  const TrcItem K = It.ItemKind;
  const bool Text = K == tkText || K == tkTextOfs;
  const bool LineTo = K == tkLineto || K == tkLineRelPix;
  const bool FilledShape = K == tkRect || K == tkRectFrame || K == tk3DBar || K == tkEllipse ||
                           K == tkArrow || K == tkDoubleArrow || K == tkRectRelPix;
  if (!Text && It.LWid != Rs.LineWidth) {
    FlushPolyline(Canvas);
    Rs.LineWidth = It.LWid;
    Canvas.Pen().SetWidth(It.LWid);
  }
  if (!LineTo) FlushPolyline(Canvas);

  TItemPainter P{*this, Canvas, Rs, It, IsAnno, BlkWhite, XOffs, YOffs,
                 BlkWhite ? clBlack : It.Color, BlkWhite && FilledShape ? 0xC0C0C0 : It.FillColor,
                 static_cast<std::size_t>(It.Layer >= 2 ? 1 : 0)};
  switch (K) {
    case tkMarkAt: P.Mark(); break;
    case tkLine:
    case tkLineOffs: P.Line(); break;
    case tkLineto:
    case tkLineRelPix: P.LineTo(); break;
    case tkMoveTo:
    case tkMoveRelPix: P.Move(); break;
    case tkRect:
    case tkEllipse:
    case tkRectRelPix: P.Shape(); break;
    case tkRectFrame: P.RectFrame(); break;
    case tk3DBar: P.Bar3D(); break;
    case tkText:
    case tkTextOfs: P.Text(Index); break;
    case tkArrow:
    case tkDoubleArrow: P.Arrow(); break;
    case tkMarkEBar: P.MarkErrorBar(); break;
    case tkArc: P.Arc(); break;
    case tkLineRelPixOrig: P.LineRelPixOrig(); break;
    case tkCursorVert: P.Cursor(true); break;
    case tkCursorHoriz: P.Cursor(false); break;
    case tkSeries:
      if (!IsAnno) DrawSeries(Canvas, It, Index, XOffs, YOffs, BlkWhite);
      break;
    default: break;
  }
}

} // namespace zef

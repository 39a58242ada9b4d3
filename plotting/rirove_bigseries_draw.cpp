// Drawing a series: the points go through the same steps as the line and mark items they
// equal, so the pixels are those items' pixels. When x never decreases, only the points
// the target's clip needs are visited, and a one-pixel solid line is drawn column by
// column through each column's first and last point and the extremes between them.
#include <algorithm>
#include <cmath>

#include "ZEF_rirove.h"
#include "rirove_internal.h"

namespace zef {

namespace {

using rirove_internal::TExtent;

// Points are handed to the item steps in batches of this many records.
constexpr std::size_t kBatch = 4096;

// The first index in [Lo, Hi) for which Pred is false, Pred being true before it and false
// from it on.
template <class TPred>
std::size_t FirstFalse(std::size_t Lo, std::size_t Hi, TPred Pred) {
  while (Lo < Hi) {
    const std::size_t Mid = Lo + (Hi - Lo) / 2;
    if (Pred(Mid))
      Lo = Mid + 1;
    else
      Hi = Mid;
  }
  return Lo;
}

} // namespace

void TCustomRIrove::DrawSeries(TCanvas& Canvas, const TrcChartItem& It, int32_t Index,
                               int32_t XOffs, int32_t YOffs, bool BlkWhite) {
  const TSeriesData* D = FData->SeriesOf(It);
  if (D == nullptr || D->Count == 0) return;
  if (TSeriesData::DrawsLine(It)) DrawSeriesLine(Canvas, It, *D, Index, XOffs, YOffs, BlkWhite);
  if (TSeriesData::DrawsMarks(It)) DrawSeriesMarks(Canvas, It, *D, Index, XOffs, YOffs, BlkWhite);
}

void TCustomRIrove::DrawSeriesLine(TCanvas& Canvas, const TrcChartItem& It, const TSeriesData& D,
                                   int32_t Index, int32_t XOffs, int32_t YOffs, bool BlkWhite) {
  TPrivate::TReplayState& Rs = FPriv->Replay;
  const std::size_t L = It.Layer >= 2 ? 1 : 0;
  const TAxisMap MX = Rs.MapX[L], MY = Rs.MapY[L];
  const int32_t DX = XOffs - FLRim, DY = YOffs - FTRim;
  const auto Target = [&](double X, double Y) {
    const double EX = MX.Exact(X), EY = MY.Exact(Y);
    return TTargetPoint{EX + DX, EY + DY, int64_t(TAxisMap::ToPixel(EX)) + DX,
                        int64_t(TAxisMap::ToPixel(EY)) + DY};
  };
  // A logarithmic axis maps values at or below its floor to an edge, out of order.
  const auto Ordered = [](const TAxisMap& M, double Min) {
    return std::isfinite(M.k) && M.k != 0 && (!M.Log || Min > rirove_internal::kLogFloor);
  };
  const bool Columns = D.Monotone() && Rs.Stamping && It.PenStyle == psSolid && It.LWid <= 1 &&
                       Canvas.Pen().Mode() == pmCopy && Ordered(MX, It.x) && Ordered(MY, It.y);
  if (!Columns) {
    // Every point, as the items would be replayed: the move, then the line-tos through the
    // replay's fast run where it applies.
    DrawContainerItemOnCanvas(Canvas, TSeriesData::PointItem(It, tkMoveTo, D.XAt(0), D.YAt(0)),
                              Index, false, XOffs, YOffs, BlkWhite);
    TStore Batch;
    const TrcChartItem Tmpl = TSeriesData::PointItem(It, tkLineto, 0, 0);
    for (std::size_t Base = 1; Base < D.Count; Base += kBatch) {
      const std::size_t N = std::min(kBatch, D.Count - Base);
      Batch.Items.resize(N, Tmpl);
      for (std::size_t K = 0; K < N; ++K) {
        Batch.Items[K].x = D.XAt(Base + K);
        Batch.Items[K].y = D.YAt(Base + K);
      }
      for (int32_t I = 0; I < static_cast<int32_t>(N);) {
        const TrcChartItem& P = Batch.Items[static_cast<std::size_t>(I)];
        if (P.LWid != Rs.LineWidth || P.PenStyle != Rs.PenStyle || P.FillColor != Rs.BrushColor ||
            (BlkWhite ? clBlack : P.Color) != Rs.PenColor) {
          DrawContainerItemOnCanvas(Canvas, P, Index, false, XOffs, YOffs, BlkWhite);
          ++I;
          continue;
        }
        const int32_t Next = ReplayLineRun(Canvas, Batch, I, BlkWhite, DX, DY);
        if (Next > I) {
          I = Next;
          continue;
        }
        if (!BreaksLine(Canvas, P)) AddPolylinePoint(Canvas, Target(P.x, P.y));
        ++I;
      }
    }
    return;
  }

  // The pixel column of point I; columns run one way along the points.
  const auto Col = [&](std::size_t I) {
    return int64_t(TAxisMap::ToPixel(MX.Exact(D.XAt(I)))) + DX;
  };
  const TRect Clip = Canvas.ClipRect();
  const bool Rising = MX.k > 0;
  // Points before the clip (on the side the line comes from) and after it draw nothing
  // between themselves: the line starts at the last point before and ends at the first
  // point after.
  const std::size_t FirstIn = FirstFalse(0, D.Count, [&](std::size_t I) {
    return Rising ? Col(I) < Clip.Left : Col(I) >= Clip.Right;
  });
  const std::size_t First = FirstIn > 0 ? FirstIn - 1 : 0;
  const std::size_t AfterAll = FirstFalse(FirstIn, D.Count, [&](std::size_t I) {
    return Rising ? Col(I) < Clip.Right : Col(I) >= Clip.Left;
  });
  const std::size_t Last = std::min(AfterAll, D.Count - 1);

  DrawContainerItemOnCanvas(Canvas,
                            TSeriesData::PointItem(It, tkMoveTo, D.XAt(First), D.YAt(First)), Index,
                            false, XOffs, YOffs, BlkWhite);
  // The pen of the line-to items, which the first of them with a y that is a number sets.
  const TColor C = BlkWhite ? clBlack : It.Color;
  if (D.Count > 1 && !D.ExtentY(1, D.Count - 1).Empty() &&
      (C != Rs.PenColor || It.PenStyle != Rs.PenStyle || It.FillColor != Rs.BrushColor)) {
    FlushPolyline(Canvas);
    SetPenCached(Canvas, C, It.PenStyle);
    SetBrushCached(Canvas, It.FillColor);
  }
  const auto Add = [&](std::size_t I) {
    TrcChartItem P;
    P.x = D.XAt(I);
    P.y = D.YAt(I);
    if (!BreaksLine(Canvas, P)) AddPolylinePoint(Canvas, Target(P.x, P.y));
  };
  // Each column run I..J (points sharing one pixel column) covers, on a one-pixel solid
  // pen, the pixels of the path from its first point through the least and the greatest y
  // of I..J-1 to its last point J: the vertical span the run's segments cover, less J
  // when only J reaches beyond it, as they do.
  std::size_t I = First;
  while (I < Last) {
    const int64_t Column = Col(I);
    std::size_t J = I;
    if (Col(I + 1) == Column) {
      std::size_t Step = 1;
      while (J + Step <= Last && Col(J + Step) == Column) {
        J += Step;
        Step *= 2;
      }
      J = FirstFalse(J + 1, std::min(J + Step, Last + 1),
                     [&](std::size_t K) { return Col(K) == Column; }) -
          1;
    }
    if (J - I < 4) {
      for (std::size_t K = I + 1; K <= J; ++K) Add(K);
    } else {
      const TExtent E = D.ExtentY(I, J - 1);
      if (E.NaN || std::isnan(D.YAt(J))) {
        for (std::size_t K = I + 1; K <= J; ++K) Add(K);
      } else {
        const TTargetPoint F = Target(D.XAt(I), D.YAt(I));
        for (const double V : {E.Min, E.Max}) {
          const double EY = MY.Exact(V);
          AddPolylinePoint(Canvas, {F.X, EY + DY, F.PX, int64_t(TAxisMap::ToPixel(EY)) + DY});
        }
        Add(J);
      }
    }
    if (J >= Last) break;
    I = J + 1;
    Add(I);
  }
  // The points after the clip draw nothing visible; the pen ends where theirs would.
  if (Last + 1 < D.Count) Add(D.Count - 1);
}

void TCustomRIrove::DrawSeriesMarks(TCanvas& Canvas, const TrcChartItem& It, const TSeriesData& D,
                                    int32_t Index, int32_t XOffs, int32_t YOffs, bool BlkWhite) {
  const std::size_t L = It.Layer >= 2 ? 1 : 0;
  const int32_t DX = XOffs - FLRim, DY = YOffs - FTRim;
  // A mark is drawn only within the layer's x range: with x never decreasing, the points
  // there are found by binary search.
  std::size_t Begin = 0, End = D.Count;
  if (D.Monotone()) {
    const double XMin = std::min(FScaleX[L]->RangeLow(), FScaleX[L]->RangeHigh());
    const double XMax = std::max(FScaleX[L]->RangeLow(), FScaleX[L]->RangeHigh());
    Begin = FirstFalse(0, D.Count, [&](std::size_t I) { return D.XAt(I) < XMin; });
    End = FirstFalse(Begin, D.Count, [&](std::size_t I) { return D.XAt(I) <= XMax; });
  }
  TStore Batch;
  const TrcChartItem Tmpl = TSeriesData::PointItem(It, tkMarkAt, 0, 0);
  for (std::size_t Base = Begin; Base < End; Base += kBatch) {
    const std::size_t N = std::min(kBatch, End - Base);
    Batch.Items.resize(N, Tmpl);
    for (std::size_t K = 0; K < N; ++K) {
      Batch.Items[K].x = D.XAt(Base + K);
      Batch.Items[K].y = D.YAt(Base + K);
    }
    // As the replay draws mark items: runs in one stamp, the others one by one.
    for (int32_t I = 0; I < static_cast<int32_t>(N);) {
      FlushPolyline(Canvas);
      const int32_t Next = ReplayMarkRun(Canvas, Batch, I, BlkWhite, DX, DY);
      if (Next > I) {
        I = Next;
        continue;
      }
      DrawContainerItemOnCanvas(Canvas, Batch.Items[static_cast<std::size_t>(I)], Index, false,
                                XOffs, YOffs, BlkWhite);
      ++I;
    }
  }
}

} // namespace zef

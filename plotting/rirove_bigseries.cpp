// Series: many points in one item. The compact point store (copied, borrowed or a ring),
// the min/max pyramid over blocks of points, and the calls that make and feed series.
#include <algorithm>
#include <cmath>

#include "ZEF_rirove.h"
#include "rirove_internal.h"

namespace zef {

namespace rirove_internal {

// Level sizes come from dividing the slot count by kFan, rounding up, until one entry is left. For
// a fan of 4, 100 slots give levels of 25, 7, 2 and 1 entries, and one slot or none gives no
// level. The result is true only when the number of levels changed; callers then refresh every
// slot.
bool TMinMaxPyramid::Resize(std::size_t Slots) {
  std::vector<std::size_t> Sizes;
  for (std::size_t N = Slots; N > 1;) {
    N = (N + kFan - 1) / kFan;
    Sizes.push_back(N);
  }
  const bool Changed = Sizes.size() != FLevels.size();
  FLevels.resize(Sizes.size());
  // Growing by appends, the levels grow geometrically as the points do.
  for (std::size_t L = 0; L < Sizes.size(); ++L) FLevels[L].resize(Sizes[L]);
  return Changed;
}

// Recomputes the level-0 blocks holding slots First..Last, then their ancestors level by level,
// narrowing the block range by kFan each time. Y is read only below Used, so the unwritten slots
// of a ring that is not yet full are left out. An empty pyramid or First > Last changes nothing.
void TMinMaxPyramid::Update(const double* Y, std::size_t Used, std::size_t First,
                            std::size_t Last) {
  if (FLevels.empty() || First > Last) return;
  std::size_t Lo = First / kFan, Hi = Last / kFan;
  std::vector<TExtent>& L0 = FLevels[0];
  for (std::size_t B = Lo; B <= Hi && B < L0.size(); ++B) {
    TExtent E;
    const std::size_t End = std::min((B + 1) * kFan, Used);
    for (std::size_t I = B * kFan; I < End; ++I) E.Take(Y[I]);
    L0[B] = E;
  }
  for (std::size_t L = 1; L < FLevels.size(); ++L) {
    const std::vector<TExtent>& Below = FLevels[L - 1];
    Lo /= kFan;
    Hi /= kFan;
    for (std::size_t B = Lo; B <= Hi && B < FLevels[L].size(); ++B) {
      TExtent E;
      const std::size_t End = std::min((B + 1) * kFan, Below.size());
      for (std::size_t I = B * kFan; I < End; ++I) E.Take(Below[I]);
      FLevels[L][B] = E;
    }
  }
}

// Returns the extent of slots First..Last inclusive. Each level takes the values at the ragged
// ends one by one and passes the whole blocks between them up. It stops where no whole block
// remains or no level is left. For a fan of 4 and slots 2..13, Y[2..3] and Y[12..13] are taken,
// then level-0 entries 1 and 2 cover slots 4..11.
TExtent TMinMaxPyramid::Query(const double* Y, std::size_t First, std::size_t Last) const {
  TExtent E;
  // Half-open ranges: slots [A, B) of Y at the bottom, then entries of level L.
  const auto Take = [&E](const auto* Values, std::size_t From, std::size_t To) {
    for (std::size_t I = From; I < To; ++I) E.Take(Values[I]);
  };
  std::size_t A = First, B = Last + 1;
  for (std::size_t L = 0;; ++L) {
    // A2 is the first whole block at or after A, and B2 the end of the last whole block before B,
    // both counted in entries of the next level.
    const std::size_t A2 = (A + kFan - 1) / kFan, B2 = B / kFan;
    const bool Top = L == FLevels.size() || A2 >= B2;
    const auto Entries = [&](std::size_t From, std::size_t To) {
      if (L == 0)
        Take(Y, From, To);
      else
        Take(FLevels[L - 1].data(), From, To);
    };
    if (Top) {
      Entries(A, B);
      return E;
    }
    Entries(A, A2 * kFan);
    Entries(B2 * kFan, B);
    A = A2;
    B = B2;
  }
}

// Capacity, not size, is counted, so the figure is what the levels have allocated.
std::size_t TMinMaxPyramid::Bytes() const {
  std::size_t N = 0;
  for (const std::vector<TExtent>& L : FLevels) N += L.capacity() * sizeof(TExtent);
  return N;
}

} // namespace rirove_internal

using rirove_internal::TExtent;

// ---- The point store ------------------------------------------------------------------------

void TCustomRIrove::TSeriesData::Rebuild() {
  // The descents are counted again from nothing, because the points may have been changed in
  // place. The first point is tested against -HUGE_VAL.
  Descents = 0;
  for (std::size_t I = 0; I < Count; ++I)
    if (Descends(I == 0 ? -HUGE_VAL : XAt(I - 1), XAt(I))) ++Descents;
  Pyramid.Resize(Slots);
  // Until a ring fills, its points sit in slots 0..Count-1, because Head moves only once it is
  // full. Passing Count keeps the unused slots out of the extents.
  if (Slots > 0) Pyramid.Update(Y, Count == Slots ? Slots : Count, 0, Slots - 1);
}

// Logical indices become slots. A range that wraps past a ring's last slot is queried as two
// pieces, A to the end and 0 to B, and their extents are merged.
TExtent TCustomRIrove::TSeriesData::ExtentY(std::size_t First, std::size_t Last) const {
  const std::size_t A = Slot(First), B = Slot(Last);
  if (A <= B) return Pyramid.Query(Y, A, B);
  TExtent E = Pyramid.Query(Y, A, Slots - 1);
  E.Take(Pyramid.Query(Y, 0, B));
  return E;
}

void TCustomRIrove::TSeriesData::Append(const double* Xs, const double* Ys, std::size_t N) {
  if (N == 0) return;
  if (Kind == Copy) {
    const std::size_t Old = Count;
    OwnX.insert(OwnX.end(), Xs, Xs + N);
    OwnY.insert(OwnY.end(), Ys, Ys + N);
    // Insert may reallocate the owned vectors, so X and Y are taken from them again.
    X = OwnX.data();
    Y = OwnY.data();
    // Only the new points are tested, each against its predecessor; the very first point of the
    // series is tested against -HUGE_VAL.
    for (std::size_t I = 0; I < N; ++I)
      if (Descends(Old + I == 0 ? -HUGE_VAL : X[Old + I - 1], X[Old + I])) ++Descents;
    Slots = Count = Old + N;
    // If the level count is unchanged, only the blocks from the first new point on are refreshed,
    // since older blocks still hold the same values.
    if (Pyramid.Resize(Slots))
      Pyramid.Update(Y, Count, 0, Slots - 1);
    else
      Pyramid.Update(Y, Count, Old, Slots - 1);
    return;
  }
  // A ring: only the newest Slots points can remain.
  if (N > Slots) {
    // With 5 slots and 8 new points, the first 3 are skipped and the last 5 fill the ring.
    Xs += N - Slots;
    Ys += N - Slots;
    N = Slots;
  }
  double* WX = OwnX.data();
  double* WY = OwnY.data();
  // This is where the first new point lands: the next free slot, or, in a full ring, the head slot
  // whose point it replaces.
  const std::size_t FirstSlot = Slot(Count < Slots ? Count : 0);
  for (std::size_t I = 0; I < N; ++I) {
    if (Count == Slots) {
      // The oldest point goes; the one after it becomes the first.
      if (Descends(-HUGE_VAL, WX[Head])) --Descents;
      // These steps keep Descents equal to a fresh count. The dropped point had been counted
      // against -HUGE_VAL. The next point had been counted against the dropped one, and it is now
      // counted against -HUGE_VAL as the new first point.
      if (Count > 1) {
        const double Next = WX[Slot(1)];
        if (Descends(WX[Head], Next)) --Descents;
        if (Descends(-HUGE_VAL, Next)) ++Descents;
      }
      Head = Head + 1 == Slots ? 0 : Head + 1;
      --Count;
    }
    const std::size_t S = Slot(Count);
    // Each new point is tested against the newest point already held.
    if (Descends(Count == 0 ? -HUGE_VAL : WX[Slot(Count - 1)], Xs[I])) ++Descents;
    WX[S] = Xs[I];
    WY[S] = Ys[I];
    ++Count;
  }
  const std::size_t LastSlot = Slot(Count - 1);
  const std::size_t Used = Count == Slots ? Slots : Count;
  // When every slot was written, the whole pyramid is refreshed. Otherwise only the written slots
  // are, as two ranges when they wrap. For 10 slots with new points in slots 8, 9, 0 and 1, the
  // ranges 8..9 and 0..1 are updated.
  if (N == Slots) {
    Pyramid.Update(Y, Used, 0, Slots - 1);
  } else if (FirstSlot <= LastSlot) {
    Pyramid.Update(Y, Used, FirstSlot, LastSlot);
  } else {
    Pyramid.Update(Y, Used, FirstSlot, Slots - 1);
    Pyramid.Update(Y, Used, 0, LastSlot);
  }
}

// Owned buffers are counted by capacity together with the pyramid. A view owns no buffers, so its
// arrays add nothing here.
int64_t TCustomRIrove::TSeriesData::Bytes() const {
  return static_cast<int64_t>((OwnX.capacity() + OwnY.capacity()) * sizeof(double) +
                              Pyramid.Bytes());
}

// The point data stays while any series item still names this Id in Param1.
void TCustomRIrove::TStore::ForgetSeries(int32_t Id) {
  for (const TrcChartItem& It : Items)
    if (It.ItemKind == tkSeries && It.Param1 == Id) return;
  Series.erase(Id);
}

// ---- Making and feeding series --------------------------------------------------------------

void TCustomRIrove::CheckSpans(std::size_t NX, std::size_t NY, const char* Command) const {
  // The exception text names the calling command and both lengths.
  if (NX != NY)
    throw EZEFRIroveError(ComponentMessage(
        Name(), std::string(Command) + ": " + std::to_string(NX) + " x values but " +
                    std::to_string(NY) + " y values; both spans need the same length"));
}

// Throws with the command's name when the Id is unknown. The reference returned is to the store's
// series object.
TCustomRIrove::TSeriesData& TCustomRIrove::SeriesOf(int32_t Id, const char* Command) const {
  const auto F = FData->Series.find(Id);
  if (F == FData->Series.end())
    throw EZEFRIroveError(ComponentMessage(
        Name(), std::string(Command) + ": there is no series " + std::to_string(Id)));
  return *F->second;
}

// The new item holds the series Id in Param1, the draw style in Param2 and the mark in Param3.
// ItemHint is the index the item will get, the store's count just before the push.
int32_t TCustomRIrove::AddSeriesItem(std::shared_ptr<TSeriesData> D, TSeriesDraw Draw, uint8_t Mark,
                                     int32_t Width) {
  TStore& S = *FData;
  const int32_t Id = S.NextSeriesId;
  TrcChartItem It = NewItem(tkSeries, 0, 0, 0, 0);
  It.LWid = Width;
  It.Param1 = Id;
  It.Param2 = Draw;
  It.Param3 = Mark;
  S.Reserve(int64_t{S.Count()} + 1, FAllocSize);
  D->ItemHint = S.Count();
  S.Items.push_back(It);
  ++S.KindCount[tkSeries];
  S.Series[Id] = std::move(D);
  ++S.NextSeriesId;
  UpdateSeriesItem(Id, *S.Series[Id], 0);
  return Id;
}

// Sets the item's box from the series. For a Monotone series, x comes from the first and last
// points; otherwise it comes from a scan. y always comes from the pyramid over all points. Added
// counts the points just appended, and 0 means a full recomputation. A series whose item is gone
// is left alone.
void TCustomRIrove::UpdateSeriesItem(int32_t Id, TSeriesData& D, std::size_t Added) {
  const int32_t Ix = SeriesItemIndex(Id);
  if (Ix < 0) return;
  D.ItemHint = Ix;
  TrcChartItem& It = FData->Items[static_cast<std::size_t>(Ix)];
  double MinX = HUGE_VAL, MaxX = -HUGE_VAL;
  if (D.Count > 0 && D.Monotone()) {
    MinX = D.XAt(0);
    MaxX = D.XAt(D.Count - 1);
  } else if (Added > 0 && Added < D.Count && It.x <= It.x2) {
    // x going back and forth: the box widens by the new points (a scan of every point on
    // each append would cost what the buffer holds), so a ring's box may still include
    // points it dropped.
    MinX = It.x;
    MaxX = It.x2;
    // For example, a box of 0..10 and new points at 12 and -3 widen the box to -3..12.
    for (std::size_t I = D.Count - Added; I < D.Count; ++I) {
      const double V = D.XAt(I);
      if (V < MinX) MinX = V;
      if (V > MaxX) MaxX = V;
    }
  } else {
    for (std::size_t I = 0; I < D.Count; ++I) {
      const double V = D.XAt(I);
      if (V < MinX) MinX = V;
      if (V > MaxX) MaxX = V;
    }
  }
  const TExtent E = D.Count > 0 ? D.ExtentY(0, D.Count - 1) : TExtent();
  // If every x is NaN, every comparison fails and MinX stays above MaxX. That case, or a y extent
  // with no value, gives a box of zeros.
  if (MinX <= MaxX && !E.Empty()) {
    It.x = MinX;
    It.x2 = MaxX;
    It.y = E.Min;
    It.y2 = E.Max;
  } else {
    It.x = It.y = It.x2 = It.y2 = 0;
  }
}

// Both spans are copied, so the caller's arrays may change afterwards without affecting the
// series.
int32_t TCustomRIrove::AddSeries(std::span<const double> xs, std::span<const double> ys,
                                 TSeriesDraw Draw, uint8_t Mark) {
  CheckSpans(xs.size(), ys.size(), "AddSeries");
  auto D = std::make_shared<TSeriesData>();
  D->Kind = TSeriesData::Copy;
  D->OwnX.assign(xs.begin(), xs.end());
  D->OwnY.assign(ys.begin(), ys.end());
  D->X = D->OwnX.data();
  D->Y = D->OwnY.data();
  D->Slots = D->Count = xs.size();
  D->Rebuild();
  return AddSeriesItem(std::move(D), Draw, Mark, FLineWidth);
}

// Only pointers to the caller's arrays are kept. Changes to those arrays reach the box and the
// pyramid only through SeriesChanged.
int32_t TCustomRIrove::AddSeriesView(std::span<const double> xs, std::span<const double> ys,
                                     TSeriesDraw Draw, uint8_t Mark) {
  CheckSpans(xs.size(), ys.size(), "AddSeriesView");
  auto D = std::make_shared<TSeriesData>();
  D->Kind = TSeriesData::View;
  D->X = xs.data();
  D->Y = ys.data();
  D->Slots = D->Count = xs.size();
  D->Rebuild();
  return AddSeriesItem(std::move(D), Draw, Mark, FLineWidth);
}

int32_t TCustomRIrove::AddRingSeries(int64_t Capacity, TSeriesDraw Draw, uint8_t Mark) {
  if (Capacity < 1)
    throw EZEFRIroveError(ComponentMessage(Name(), "AddRingSeries: a capacity of " +
                                                       std::to_string(Capacity) +
                                                       " points; a ring holds at least 1"));
  auto D = std::make_shared<TSeriesData>();
  D->Kind = TSeriesData::Ring;
  // Resize fills both buffers with zeros. Rebuild then builds a pyramid of the full capacity up
  // front.
  D->OwnX.resize(static_cast<std::size_t>(Capacity));
  D->OwnY.resize(static_cast<std::size_t>(Capacity));
  D->X = D->OwnX.data();
  D->Y = D->OwnY.data();
  D->Slots = static_cast<std::size_t>(Capacity);
  D->Rebuild();
  return AddSeriesItem(std::move(D), Draw, Mark, FLineWidth);
}

void TCustomRIrove::AppendToSeries(int32_t Id, std::span<const double> xs,
                                   std::span<const double> ys) {
  CheckSpans(xs.size(), ys.size(), "AppendToSeries");
  TSeriesData& D = SeriesOf(Id, "AppendToSeries");
  if (D.Kind == TSeriesData::View)
    throw EZEFRIroveError(ComponentMessage(
        Name(), "AppendToSeries: series " + std::to_string(Id) +
                    " borrows the application's arrays; change them and call SeriesChanged"));
  // An empty append returns only after the span check, the Id lookup and the view refusal, so
  // those still throw.
  if (xs.empty()) return;
  D.Append(xs.data(), ys.data(), xs.size());
  UpdateSeriesItem(Id, D, xs.size());
  const double Newest = D.XAt(D.Count - 1);
  const int32_t Ix = SeriesItemIndex(Id);
  // With a follow span, the x range is moved so it ends at the newest x and is Follow wide, and
  // the y range is kept. For example, Follow 10 with a newest x of 125 gives an x range of
  // 115..125. A newest x that is not finite moves nothing.
  if (D.Follow > 0 && std::isfinite(Newest) && Ix >= 0) {
    const int32_t Layer = FData->Items[static_cast<std::size_t>(Ix)].Layer;
    const TScaleProps& SY = ScalePropsY(Layer);
    ForceRange(Layer, Newest - D.Follow, SY.RangeLow(), Newest, SY.RangeHigh(), false, false);
  }
}

void TCustomRIrove::SeriesChanged(int32_t Id) {
  TSeriesData& D = SeriesOf(Id, "SeriesChanged");
  D.Rebuild();
  UpdateSeriesItem(Id, D, 0);
}

void TCustomRIrove::ScaleSeriesPoints(int32_t Id, double kx, double dx, double ky, double dy) {
  const auto F = FData->Series.find(Id);
  // Unlike the other calls, an unknown Id or a view is ignored without an error.
  if (F == FData->Series.end() || F->second->Kind == TSeriesData::View) return;
  TSeriesData& D = *F->second;
  for (std::size_t I = 0; I < D.Count; ++I) {
    const std::size_t S = D.Slot(I);
    // Each x becomes dx + kx*x and each y becomes dy + ky*y. Scaling can reorder x and changes
    // every extent, which is why Rebuild follows.
    D.OwnX[S] = dx + kx * D.OwnX[S];
    D.OwnY[S] = dy + ky * D.OwnY[S];
  }
  D.Rebuild();
  UpdateSeriesItem(Id, D, 0);
}

void TCustomRIrove::SetSeriesFollow(int32_t Id, double XSpan) {
  // A span of zero or less turns following off.
  SeriesOf(Id, "SetSeriesFollow").Follow = XSpan > 0 ? XSpan : 0;
}

double TCustomRIrove::SeriesFollow(int32_t Id) const { return SeriesOf(Id, "SeriesFollow").Follow; }

// ItemHint is tried first. If the hinted item is not this series, the search goes back from the
// hint, since removing earlier items shifts the item down, and then forward. Returns -1 when no
// item names the series.
int32_t TCustomRIrove::SeriesItemIndex(int32_t Id) const {
  const TStore& S = *FData;
  const auto F = S.Series.find(Id);
  if (F == S.Series.end()) return -1;
  const int32_t Hint = F->second->ItemHint;
  const auto Is = [&](int32_t I) {
    const TrcChartItem& It = S.Items[static_cast<std::size_t>(I)];
    return It.ItemKind == tkSeries && It.Param1 == Id;
  };
  if (Hint >= 0 && Hint < S.Count() && Is(Hint)) return Hint;
  // Items before it were removed (or it moved): look nearby first, then everywhere.
  for (int32_t I = std::min(Hint, S.Count() - 1); I >= 0; --I)
    if (Is(I)) return I;
  for (int32_t I = std::max(Hint, 0); I < S.Count(); ++I)
    if (Is(I)) return I;
  return -1;
}

int64_t TCustomRIrove::SeriesLength(int32_t Id) const {
  const auto F = FData->Series.find(Id);
  // An unknown Id reads as a series with no points.
  return F == FData->Series.end() ? 0 : static_cast<int64_t>(F->second->Count);
}

bool TCustomRIrove::SeriesPoint(int32_t Id, int64_t Index, double& x, double& y) const {
  const auto F = FData->Series.find(Id);
  if (F == FData->Series.end() || Index < 0 || Index >= static_cast<int64_t>(F->second->Count))
    return false;
  x = F->second->XAt(static_cast<std::size_t>(Index));
  y = F->second->YAt(static_cast<std::size_t>(Index));
  return true;
}

// Copies, from logical index First on, as many points as both spans and the series allow, and
// returns that count. An unknown Id, a negative First or a First past the end gives 0.
int64_t TCustomRIrove::CopySeriesPoints(int32_t Id, int64_t First, std::span<double> xs,
                                        std::span<double> ys) const {
  const auto F = FData->Series.find(Id);
  if (F == FData->Series.end() || First < 0) return 0;
  const TSeriesData& D = *F->second;
  if (First >= static_cast<int64_t>(D.Count)) return 0;
  const std::size_t From = static_cast<std::size_t>(First);
  const std::size_t N = std::min({xs.size(), ys.size(), D.Count - From});
  // At most two runs of slots: up to the ring's end, then from its start.
  for (std::size_t Done = 0; Done < N;) {
    const std::size_t S = D.Slot(From + Done);
    const std::size_t Run = std::min(N - Done, D.Slots - S);
    std::copy_n(D.X + S, Run, xs.begin() + static_cast<std::ptrdiff_t>(Done));
    std::copy_n(D.Y + S, Run, ys.begin() + static_cast<std::ptrdiff_t>(Done));
    Done += Run;
  }
  return static_cast<int64_t>(N);
}

bool TCustomRIrove::SeriesMonotone(int32_t Id) const {
  return SeriesOf(Id, "SeriesMonotone").Monotone();
}

bool TCustomRIrove::SeriesExtremes(int32_t Id, int64_t First, int64_t Last, double& MinY,
                                   double& MaxY) const {
  const TSeriesData& D = SeriesOf(Id, "SeriesExtremes");
  // The range is clipped to the points held. The result is false when nothing of the range is left
  // or its extent is empty, and MinY and MaxY are then left untouched.
  First = std::max<int64_t>(First, 0);
  Last = std::min<int64_t>(Last, static_cast<int64_t>(D.Count) - 1);
  if (First > Last) return false;
  const TExtent E = D.ExtentY(static_cast<std::size_t>(First), static_cast<std::size_t>(Last));
  if (E.Empty()) return false;
  MinY = E.Min;
  MaxY = E.Max;
  return true;
}

int64_t TCustomRIrove::SeriesBytes(int32_t Id) const { return SeriesOf(Id, "SeriesBytes").Bytes(); }

} // namespace zef

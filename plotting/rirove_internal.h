// Internal to the chart library (not installed): the item containers, the renderer's state,
// the pixel clamp and the coordinate-mode rules shared by the renderer and the hit tests.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "ZEF_rirove.h"
#include "graphics/canvas.h"
#include "graphics/lrucache.h"

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace zef::rirove_internal {

// Drawn coordinates are kept within -kClampPix..kClampPix, so huge zoom factors never
// overflow the canvas: line segments are clipped to that window, every other coordinate is
// clamped into it. Hit tests use the same clamped pixels to find items where they are drawn.
constexpr int32_t kClampPix = 30000;
inline int32_t ClampPix(int64_t V) {
  return static_cast<int32_t>(std::clamp<int64_t>(V, -kClampPix, kClampPix));
}
inline bool InClampWindow(int64_t X, int64_t Y) {
  return X >= -kClampPix && X <= kClampPix && Y >= -kClampPix && Y <= kClampPix;
}

// Clips the segment (X0, Y0)-(X1, Y1) to the square -kClampPix..kClampPix (Liang-Barsky,
// in doubles): T0 and T1 receive the parameters (0 at the first end, 1 at the second) of
// the part inside. False when no part lies inside or a coordinate is not a number.
// Infinite coordinates count as very far away.
inline bool ClipToClampWindow(double X0, double Y0, double X1, double Y1, double& T0, double& T1) {
  constexpr double kFar = 1e18;
  if (X0 != X0 || Y0 != Y0 || X1 != X1 || Y1 != Y1) return false;
  X0 = std::clamp(X0, -kFar, kFar);
  Y0 = std::clamp(Y0, -kFar, kFar);
  X1 = std::clamp(X1, -kFar, kFar);
  Y1 = std::clamp(Y1, -kFar, kFar);
  const double DX = X1 - X0, DY = Y1 - Y0;
  T0 = 0;
  T1 = 1;
  // Each edge: the part with P t <= Q lies on the window's side of it.
  const double P[4] = {-DX, DX, -DY, DY};
  const double Q[4] = {X0 + kClampPix, kClampPix - X0, Y0 + kClampPix, kClampPix - Y0};
  for (int I = 0; I < 4; ++I) {
    if (P[I] == 0) {
      if (Q[I] < 0) return false;
      continue;
    }
    const double T = Q[I] / P[I];
    if (P[I] < 0) T0 = std::max(T0, T);
    else T1 = std::min(T1, T);
    if (T0 > T1) return false;
  }
  return true;
}

// Which values of an annotation item are data-area pixels (the others are world values):
// the x (ScreenX) or y (ScreenY) of its first or Second point, by its coordinate mode.
inline bool ScreenX(TCoordMode M, bool Second) {
  return M == cmAllScreen || M == cmXScreenYWorld ||
         (Second ? M == cmWorldMainScreenSec : M == cmScreenMainWorldSec);
}
inline bool ScreenY(TCoordMode M, bool Second) {
  return M == cmAllScreen || M == cmXWorldYScreen ||
         (Second ? M == cmWorldMainScreenSec : M == cmScreenMainWorldSec);
}

// Puts a canvas's pen and brush style back as they were when the scope ends.
class TPenScope {
public:
  explicit TPenScope(TCanvas& Canvas) : FCanvas(Canvas), FBrushStyle(Canvas.Brush().Style()) {
    FPen.Assign(Canvas.Pen());
  }
  ~TPenScope() {
    FCanvas.Pen().Assign(FPen);
    FCanvas.Brush().SetStyle(FBrushStyle);
  }
  TPenScope(const TPenScope&) = delete;
  TPenScope& operator=(const TPenScope&) = delete;

private:
  TCanvas& FCanvas;
  TPen FPen;
  TBrushStyle FBrushStyle;
};

// Values at or below this count as zero on a logarithmic axis.
constexpr double kLogFloor = 1e-100;

// The number of long-text slots of one container.
constexpr int32_t kMaxLongTexts = 50;

// Which items one pass of the replay draws.
enum class TTextPass : uint8_t { All, SkipTexts, TextsOnly };

// The records of a container, used like a std::vector. Records removed at the front stay in
// the buffer until they outnumber the others, so that removing the first record (a rolling
// window, or emptying a container from the front) does not move the rest each time.
class TItemList {
public:
  using iterator = std::vector<TrcChartItem>::iterator;
  using const_iterator = std::vector<TrcChartItem>::const_iterator;

  std::size_t size() const { return FBuf.size() - FFront; }
  bool empty() const { return size() == 0; }
  std::size_t capacity() const { return FBuf.capacity() - FFront; }
  TrcChartItem& operator[](std::size_t I) { return FBuf[FFront + I]; }
  const TrcChartItem& operator[](std::size_t I) const { return FBuf[FFront + I]; }
  TrcChartItem* data() { return FBuf.data() + FFront; }
  const TrcChartItem* data() const { return FBuf.data() + FFront; }
  const TrcChartItem& front() const { return (*this)[0]; }
  const TrcChartItem& back() const { return FBuf.back(); }
  iterator begin() { return FBuf.begin() + Front(); }
  iterator end() { return FBuf.end(); }
  const_iterator begin() const { return FBuf.begin() + Front(); }
  const_iterator end() const { return FBuf.end(); }

  void reserve(std::size_t N) { FBuf.reserve(FFront + N); }
  void push_back(const TrcChartItem& It) {
    // A full buffer whose removed records make up a third of it is compacted instead of
    // grown; otherwise it grows geometrically as a vector does.
    if (FBuf.size() == FBuf.capacity() && FFront > 0 && FFront >= size() / 2) Compact();
    FBuf.push_back(It);
  }
  void resize(std::size_t N, const TrcChartItem& Value = TrcChartItem()) {
    FBuf.resize(FFront + N, Value);
  }
  void clear() {
    FBuf.clear();
    FFront = 0;
  }
  void shrink_to_fit() {
    Compact();
    FBuf.shrink_to_fit();
  }
  iterator erase(iterator First, iterator Last) {
    if (First != begin() || First == Last) return FBuf.erase(First, Last);
    FFront += static_cast<std::size_t>(Last - First);
    if (FFront > size()) Compact();
    return begin();
  }
  iterator erase(iterator Pos) { return erase(Pos, Pos + 1); }

private:
  std::ptrdiff_t Front() const { return static_cast<std::ptrdiff_t>(FFront); }
  void Compact() {
    FBuf.erase(FBuf.begin(), FBuf.begin() + Front());
    FFront = 0;
  }
  std::vector<TrcChartItem> FBuf; // FFront removed records, then the container's
  std::size_t FFront = 0;
};

// Allocates big arrays (the points of series) on the system's huge pages where it offers
// them: filling 10^8 points then costs a few hundred page faults instead of 400,000.
template <class T> struct TBigAllocator {
  using value_type = T;
  static constexpr std::size_t kHugePage = std::size_t(2) << 20;
  TBigAllocator() = default;
  template <class U> TBigAllocator(const TBigAllocator<U>&) {}
  static bool Big(std::size_t N) { return N * sizeof(T) >= 4 * kHugePage; }
  T* allocate(std::size_t N) {
    if (!Big(N)) return std::allocator<T>().allocate(N);
    const std::size_t Bytes = (N * sizeof(T) + kHugePage - 1) / kHugePage * kHugePage;
    void* P = std::aligned_alloc(kHugePage, Bytes);
    if (P == nullptr) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    madvise(P, Bytes, MADV_HUGEPAGE);
#endif
    return static_cast<T*>(P);
  }
  void deallocate(T* P, std::size_t N) {
    if (!Big(N)) std::allocator<T>().deallocate(P, N);
    else std::free(P);
  }
  friend bool operator==(const TBigAllocator&, const TBigAllocator&) { return true; }
};

// The least and greatest of some values, NaN left out, and whether a NaN was among them.
struct TExtent {
  double Min = std::numeric_limits<double>::infinity();
  double Max = -std::numeric_limits<double>::infinity();
  bool NaN = false;
  void Take(double V) {
    if (V < Min) Min = V;
    if (V > Max) Max = V;
    if (V != V) NaN = true;
  }
  void Take(const TExtent& E) {
    if (E.Min < Min) Min = E.Min;
    if (E.Max > Max) Max = E.Max;
    NaN = NaN || E.NaN;
  }
  bool Empty() const { return !(Min <= Max); }
};

// The extremes of the values in a row of slots, by blocks: level 0 holds one TExtent per
// kFan slots, each further level one per kFan entries of the level below, up to a level of
// one entry. A range query combines whole blocks where it can, so it reads O(kFan log N)
// entries; an update recomputes only the blocks over the changed slots.
class TMinMaxPyramid {
public:
  static constexpr std::size_t kFan = 16;
  // Sizes the levels for Slots slots; keeps the entries of blocks that remain. True when
  // the number of levels changed (then every entry must be computed again).
  bool Resize(std::size_t Slots);
  // Recomputes the blocks over slots First..Last of Y, of which slots 0..Used-1 hold values.
  void Update(const double* Y, std::size_t Used, std::size_t First, std::size_t Last);
  // The extent of slots First..Last (inclusive, all holding values).
  TExtent Query(const double* Y, std::size_t First, std::size_t Last) const;
  std::size_t Bytes() const;
  void Clear() { FLevels.clear(); }

private:
  std::vector<std::vector<TExtent>> FLevels;
};

} // namespace zef::rirove_internal

namespace zef {

// The points of one series: slots of x and y (owned, or the application's arrays for a
// view), used as a ring from Head, and the pyramid of their y extremes.
struct TCustomRIrove::TSeriesData {
  enum TKind : uint8_t { Copy, View, Ring };
  TKind Kind = Copy;
  std::vector<double, rirove_internal::TBigAllocator<double>> OwnX, OwnY;  // a copy's or ring's slots
  const double* X = nullptr;        // the slots in use (OwnX or the application's)
  const double* Y = nullptr;
  std::size_t Slots = 0;            // a ring's capacity; the point count otherwise
  std::size_t Head = 0;             // slot of the oldest point (0 until a ring is full)
  std::size_t Count = 0;            // points held
  // Points whose x is NaN or below the x before them: none means the level of detail applies.
  std::size_t Descents = 0;
  double Follow = 0;                // x span of a strip chart, 0 = off
  int32_t ItemHint = 0;             // where the series' item was last found
  rirove_internal::TMinMaxPyramid Pyramid;

  std::size_t Slot(std::size_t I) const {
    const std::size_t P = Head + I;
    return P >= Slots ? P - Slots : P;
  }
  double XAt(std::size_t I) const { return X[Slot(I)]; }
  double YAt(std::size_t I) const { return Y[Slot(I)]; }
  bool Monotone() const { return Descents == 0; }
  // Whether point I (> 0) would count as a descent after point I - 1, or as the first.
  static bool Descends(double Prev, double Next) { return !(Next >= Prev); }
  // The item that draws point I as Kind (tkMoveTo, tkLineto or tkMarkAt) with the series
  // item's attributes, as the single drawing commands would have made it.
  static TrcChartItem PointItem(const TrcChartItem& Series, TrcItem Kind, double X, double Y) {
    TrcChartItem P;
    P.ItemKind = Kind;
    P.x = X;
    P.y = Y;
    P.Color = Series.Color;
    P.FillColor = Kind == tkLineto ? Series.FillColor : 0;
    P.PenStyle = Series.PenStyle;
    P.Tag = Series.Tag;
    P.LWid = Series.LWid;
    P.ItemClass = Series.ItemClass;
    P.Layer = Series.Layer;
    if (Kind == tkMarkAt) P.Param3 = Series.Param3;
    return P;
  }
  // How many items the series equals, and item K of them: the line (a tkMoveTo, then
  // tkLineto items), then the marks.
  static bool DrawsLine(const TrcChartItem& Series) { return Series.Param2 != sdMarks; }
  static bool DrawsMarks(const TrcChartItem& Series) {
    return Series.Param2 == sdMarks || Series.Param2 == sdLineAndMarks;
  }
  std::size_t ItemCount(const TrcChartItem& Series) const {
    return Count * ((DrawsLine(Series) ? 1 : 0) + (DrawsMarks(Series) ? 1 : 0));
  }
  TrcChartItem ItemAt(const TrcChartItem& Series, std::size_t K) const {
    if (DrawsLine(Series)) {
      if (K < Count) return PointItem(Series, K == 0 ? tkMoveTo : tkLineto, XAt(K), YAt(K));
      K -= Count;
    }
    return PointItem(Series, tkMarkAt, XAt(K), YAt(K));
  }
  // Recounts the descents and rebuilds the pyramid from the slots.
  void Rebuild();
  // The y extent of points First..Last (inclusive, within the points held).
  rirove_internal::TExtent ExtentY(std::size_t First, std::size_t Last) const;
  // Adds N points, dropping the oldest of a full ring, and brings the pyramid up to date.
  void Append(const double* Xs, const double* Ys, std::size_t N);
  int64_t Bytes() const;
};

// One item container with its allocated length and long-text table.
struct TCustomRIrove::TStore {
  rirove_internal::TItemList Items;
  int32_t Alloc = 0;
  std::array<int32_t, kNumStoredKinds> KindCount{};
  int32_t LastShown = 0;
  std::array<std::string, rirove_internal::kMaxLongTexts> LongTexts;
  int32_t NumLongTexts = 0;
  // The points of the container's series by id (the Param1 of their tkSeries items).
  std::unordered_map<int32_t, std::shared_ptr<TSeriesData>> Series;
  int32_t NextSeriesId = 1;
  const TSeriesData* SeriesOf(const TrcChartItem& It) const {
    if (It.ItemKind != tkSeries) return nullptr;
    const auto F = Series.find(It.Param1);
    return F == Series.end() ? nullptr : F->second.get();
  }
  // Drops the points of series Id once no item refers to it any more.
  void ForgetSeries(int32_t Id);
  int32_t Count() const { return static_cast<int32_t>(Items.size()); }
  // The full text of a text item: its long-text slot, or the short text in the record.
  std::string TextOf(const TrcChartItem& It) const {
    if (It.LWid >= 1 && It.LWid <= rirove_internal::kMaxLongTexts)
      return LongTexts[static_cast<std::size_t>(It.LWid - 1)];
    return ChartItemText(It);
  }
  void Clear();
  // Makes room for Adding more records and makes the allocated length the count they give.
  // Geometric (for appending to records held) grows the storage geometrically, so that
  // appending again and again does not copy the records each time.
  void PrepareAppend(std::size_t Adding, bool Geometric);
  // Makes room for Needed records: the allocated length grows by whole Step records (as
  // AllocSize promises), the storage beneath it geometrically, so that appending stays
  // linear whatever the step.
  void Reserve(int64_t Needed, int32_t Step);
};

// One axis of a layer transform: pixel = round(k v + d), or round(k ln v + d) on a
// logarithmic axis where values <= kLogFloor give the pixel Below.
// The factors are the transform's extended-precision values rounded to double, which
// keeps the replay's hot path in SSE arithmetic.
struct TCustomRIrove::TAxisMap {
  double k = 1, d = 0;
  bool Log = false;
  int32_t Below = 0;
  int32_t Map(double v) const { return ToPixel(Exact(v)); }
  // The unrounded pixel coordinate of v (Below on a logarithmic axis for v <= kLogFloor).
  double Exact(double v) const {
    if (!Log) return k * v + d;
    if (v <= rirove_internal::kLogFloor) return Below;
    return k * std::log(v) + d;
  }
  // Nearest pixel, ties to even, saturating at +-2147483647 (NaN gives 0). Adding and
  // subtracting 1.5 * 2^52 rounds in the FPU's nearest-even mode, far faster than a
  // library call on the replay's hot path.
  static int32_t ToPixel(double P) {
    if (!(P >= -2147483647.0)) return P != P ? 0 : -2147483647;
    if (P > 2147483647.0) return 2147483647;
    constexpr double kRoundingBias = 6755399441055744.0;
    const double Sum = P + kRoundingBias;
    return static_cast<int32_t>(Sum - kRoundingBias);
  }
};

// A point in target pixels: its exact position and its nearest pixel (not clamped).
struct TCustomRIrove::TTargetPoint {
  double X = 0, Y = 0;
  int64_t PX = 0, PY = 0;
  bool InWindow() const { return rirove_internal::InClampWindow(PX, PY); }
  TPoint Clamped() const { return {rirove_internal::ClampPix(PX), rirove_internal::ClampPix(PY)}; }
  // Moved by whole pixels.
  TTargetPoint Shifted(int64_t DX, int64_t DY) const {
    return {X + static_cast<double>(DX), Y + static_cast<double>(DY), PX + DX, PY + DY};
  }
  // The point at exact position (X, Y).
  static TTargetPoint At(double X, double Y) {
    return {X, Y, TAxisMap::ToPixel(X), TAxisMap::ToPixel(Y)};
  }
  // The part of the segment A-B within the clamp window, From-To on the true line (an end
  // inside the window keeps its pixel); false when no part of it lies inside.
  static bool Clip(const TTargetPoint& A, const TTargetPoint& B, TPoint& From, TPoint& To) {
    double T0 = 0, T1 = 1;
    if (!rirove_internal::ClipToClampWindow(A.X, A.Y, B.X, B.Y, T0, T1)) return false;
    const auto At = [&](const TTargetPoint& End, double T) {
      if (End.InWindow() && (T == 0 || T == 1)) return End.Clamped();
      return TPoint{rirove_internal::ClampPix(TAxisMap::ToPixel(A.X + T * (B.X - A.X))),
                    rirove_internal::ClampPix(TAxisMap::ToPixel(A.Y + T * (B.Y - A.Y)))};
    };
    From = At(A, T0);
    To = At(B, T1);
    return true;
  }
};

namespace rirove_internal {

// What a mark stamp is drawn with; stamps are cached by it.
struct TStampKey {
  uint8_t Mark = 0;
  TColor PenColor = 0, BrushColor = 0;
  TBrushStyle BrushStyle = bsSolid;
  int32_t PenWidth = 1;
  bool Antialiased = false;
  friend bool operator==(const TStampKey&, const TStampKey&) = default;
};
struct TStampKeyHash {
  std::size_t operator()(const TStampKey& K) const {
    const uint64_t A = (uint64_t(K.PenColor) << 32) | K.BrushColor;
    const uint64_t B =
        (uint64_t(K.Antialiased) << 48) | (uint64_t(K.Mark) << 40) | (uint64_t(K.BrushStyle) << 32) |
        uint32_t(K.PenWidth);
    return std::hash<uint64_t>{}(A * 0x9E3779B97F4A7C15ULL ^ B);
  }
};
// A replay keeps the stamps used last: at most this many, of at most kMaxStampPixels pixels
// in all.
constexpr std::size_t kMaxStamps = 4096;
constexpr std::size_t kMaxStampPixels = std::size_t(1) << 20;

} // namespace rirove_internal

// A pre-drawn mark: the pixels (offsets from the centre, raw surface values) that
// DrawMarkOnCanvas sets for one mark with one pen and brush, and, drawn anti-aliased, the
// pixels it covers in part (its edges).
struct TCustomRIrove::TMarkStamp {
  // Offsets from the centre, and the same in a surface of Stride pixels a row (OffsetsFor).
  struct TPixels {
    std::vector<int32_t> DX, DY;
    std::vector<std::ptrdiff_t> Offset;
    void Add(int32_t X, int32_t Y) {
      DX.push_back(X);
      DY.push_back(Y);
    }
    std::size_t Size() const { return DX.size(); }
  };
  TPixels Set;
  std::vector<uint32_t> Value;
  // An edge pixel's channels become Ink + Keep * channel / 255 (channel by channel): Ink is
  // what the mark adds (its colour times its cover), Keep 255 times what stays uncovered.
  TPixels Edge;
  std::vector<uint32_t> Ink, Keep;
  // Every pixel is set to one value or blended with that colour: stamps of it may be drawn
  // in any order, and a second one at the same place changes nothing that matters.
  bool OneValue = false;
  // The brush style DrawMarkOnCanvas leaves on the canvas (open marks leave it solid,
  // character marks clear): a stamp leaves it so too, so that the marks after it are drawn
  // as they would be.
  TBrushStyle BrushAfter = bsSolid;
  std::size_t Stride = 0;
  void OffsetsFor(std::size_t RowStride) {
    if (Stride == RowStride && Set.Offset.size() == Set.Size() && Edge.Offset.size() == Edge.Size())
      return;
    Stride = RowStride;
    for (TPixels* P : {&Set, &Edge}) {
      P->Offset.resize(P->Size());
      for (std::size_t I = 0; I < P->Size(); ++I)
        P->Offset[I] =
            static_cast<std::ptrdiff_t>(P->DY[I]) * static_cast<std::ptrdiff_t>(RowStride) + P->DX[I];
    }
  }
  std::size_t Pixels() const { return Set.Size() + Edge.Size(); }
};

// How ReplayStore draws one container: the annotation container maps by each item's
// coordinate mode; XOffs, YOffs place the data area's top left corner on the target.
struct TCustomRIrove::TReplayOptions {
  bool Annotations = false;
  int32_t XOffs = 0, YOffs = 0;
  bool BlkWhite = false;
  rirove_internal::TTextPass Texts = rirove_internal::TTextPass::All;
};

// The chart's state that the installed header does not show: the annotation container, the
// replay under way and the colours saved by BackupColorsAndMakeBW.
struct TCustomRIrove::TPrivate {
  // What one replay of the items remembers; reset by every ConstructDataBmpCanvas.
  struct TReplayState {
    TColor PenColor = 0, BrushColor = 0, FontColor = 0;
    TPenStyle PenStyle = psSolid;
    int32_t LineWidth = 1;
    // The pen: its pixel (clamped), and its exact position in target pixels, a whole number
    // while it lies inside the clamp window (PenInside).
    TPoint PenPos;
    double PenX = 0, PenY = 0;
    bool PenInside = true;
    // The last move or line point was not a number: the next finite point starts a new line.
    bool PenLost = false;
    std::vector<TPoint> Poly, PolyOut;
    std::vector<int16_t> DupMap;
    int32_t DupW = 0, DupH = 0, DupD = 1;
    bool DupOn = false;
    int32_t XOffs = 0, YOffs = 0;
    bool BlkWhite = false;
    // A plain raster target: marks may be stamped straight into its pixels, and runs of
    // polyline points within one pixel column or row may be reduced to their extremes.
    bool Stamping = false;
    // The target's pixels per unit when marks may be stamped: its pixel ratio when that is a
    // whole number (a unit is then a block of StampScale x StampScale pixels and a stamp moved
    // by whole units moves by whole blocks), 0 otherwise (marks are drawn on the canvas).
    int32_t StampScale = 0;
    std::array<TAxisMap, 2> MapX, MapY;  // the layers' transforms, fixed for the replay
    TLruCache<rirove_internal::TStampKey, TMarkStamp, rirove_internal::TStampKeyHash> Stamps{
        rirove_internal::kMaxStamps};
    std::size_t StampPixels = 0; // pixels held by Stamps

    // With duplicate marks avoided: whether a mark Mark at target pixel P repeats one drawn
    // within the minimum distance (then it is not drawn); otherwise records it.
    bool SuppressDuplicate(TPoint P, int32_t Mark) {
      const int32_t D = DupD, CX = P.X + D, CY = P.Y + D;
      if (CX < 0 || CY < 0 || CX >= DupW || CY >= DupH) return false;
      if (DupMap[static_cast<std::size_t>(CY) * DupW + CX] == Mark) return true;
      for (int32_t YY = std::max(0, CY - D); YY <= std::min(DupH - 1, CY + D); ++YY)
        for (int32_t XX = std::max(0, CX - D); XX <= std::min(DupW - 1, CX + D); ++XX)
          DupMap[static_cast<std::size_t>(YY) * DupW + XX] = static_cast<int16_t>(Mark & 0xFF);
      return false;
    }
  };

  // The colours BackupColorsAndMakeBW replaces and ReloadBackupColors puts back.
  struct TSavedColors {
    TColor Wind, Frame, Chart, FontColor, Shadow, ShadowBak;
    std::array<TColor, 4> Scale, ScaleFont;
  };

  TStore Annos;
  TReplayState Replay;
  TSavedColors Saved{};
  // Target pixels a run of one-coloured stamps has stamped: those equal to Generation.
  // Kept from replay to replay, so that it is not allocated for each.
  std::vector<uint16_t> Stamped;
  uint16_t Generation = 0;
};

template <class TMeasure>
double TCustomRIrove::NearestOfSeries(const TrcChartItem& It, TMeasure& Measure) const {
  double Best = std::sqrt(std::numeric_limits<double>::max());
  const TSeriesData* D = FData->SeriesOf(It);
  if (D == nullptr) return Best;
  TrcChartItem P = It;
  for (std::size_t I = 0; I < D->Count; ++I) {
    P.x = D->XAt(I);
    P.y = D->YAt(I);
    const double M = Measure(P);
    if (M < Best) Best = M;
  }
  return Best;
}

} // namespace zef

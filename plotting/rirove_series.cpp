// Whole series at once: PlotLine and PlotMarks make one series item in the data container,
// and append one item per point in a single pass to the annotations.
#include <algorithm>
#include <new>

#include "ZEF_rirove.h"
#include "rirove_internal.h"

namespace zef {

// Appends one item per point: First for the first point and Rest for each later one, every item
// taking its point's x and y. The spans are checked before anything changes, and empty spans add
// nothing.
void TCustomRIrove::AppendSeries(const TrcChartItem& First, const TrcChartItem& Rest,
                                 std::span<const double> xs, std::span<const double> ys,
                                 const char* Command) {
  CheckSpans(xs.size(), ys.size(), Command);
  if (xs.empty()) return;
  TStore& S = Target();
  const int64_t Needed = static_cast<int64_t>(S.Count()) + static_cast<int64_t>(xs.size());
  S.Reserve(Needed, FAllocSize);
  const std::size_t Base = S.Items.size(), N = xs.size();
  // Every new slot starts as a copy of Rest, and only the first is then replaced by First. So
  // three points give First, Rest, Rest.
  S.Items.resize(Base + N, Rest);
  S.Items[Base] = First;
  TrcChartItem* Out = S.Items.data() + Base;
  for (std::size_t I = 0; I < N; ++I) {
    Out[I].x = xs[I];
    Out[I].y = ys[I];
  }
}

void TCustomRIrove::PlotLine(std::span<const double> xs, std::span<const double> ys) {
  if (!FAnnoMode) {
    CheckSpans(xs.size(), ys.size(), "PlotLine");
    if (!xs.empty()) AddSeries(xs, ys, sdLine);
    return;
  }
  // In annotation mode a line becomes a move to the first point followed by a line to each later
  // point.
  AppendSeries(NewItem(tkMoveTo, 0, 0, 0, 0), NewItem(tkLineto, 0, 0, 0, 0), xs, ys, "PlotLine");
}

void TCustomRIrove::PlotMarks(std::span<const double> xs, std::span<const double> ys,
                              uint8_t Mark, int32_t Size) {
  if (!FAnnoMode) {
    CheckSpans(xs.size(), ys.size(), "PlotMarks");
    if (xs.empty()) return;
    const int32_t Id = AddSeries(xs, ys, sdMarks, Mark);
    // Size is kept within 1 to 255, so 0 becomes 1 and 300 becomes 255. The width goes on the
    // series item that belongs to Id.
    FData->Items[static_cast<std::size_t>(SeriesItemIndex(Id))].LWid = std::clamp(Size, 1, 255);
    return;
  }
  TrcChartItem It = NewItem(tkMarkAt, 0, 0, 0, 0);
  It.Param3 = Mark;
  It.LWid = std::clamp(Size, 1, 255);
  // The same item serves as First and Rest, so every point gets the same mark.
  AppendSeries(It, It, xs, ys, "PlotMarks");
}

} // namespace zef

// Whole series at once: PlotLine and PlotMarks append one item per point in a single pass.
#include <algorithm>
#include <new>

#include "ZEF_rirove.h"
#include "rirove_internal.h"

namespace zef {

void TCustomRIrove::AppendSeries(const TrcChartItem& First, const TrcChartItem& Rest,
                                 std::span<const double> xs, std::span<const double> ys,
                                 const char* Command) {
  if (xs.size() != ys.size())
    throw EZEFRIroveError(ComponentMessage(
        Name(), std::string(Command) + ": " + std::to_string(xs.size()) + " x values but " +
                    std::to_string(ys.size()) + " y values; both spans need the same length"));
  if (xs.empty()) return;
  TStore& S = Target();
  const int64_t Needed = static_cast<int64_t>(S.Count()) + static_cast<int64_t>(xs.size());
  S.Reserve(Needed, FAllocSize);
  const std::size_t Base = S.Items.size(), N = xs.size();
  S.Items.resize(Base + N, Rest);
  S.Items[Base] = First;
  TrcChartItem* Out = S.Items.data() + Base;
  for (std::size_t I = 0; I < N; ++I) {
    Out[I].x = xs[I];
    Out[I].y = ys[I];
  }
  if (!FAnnoMode) {
    ++S.KindCount[First.ItemKind];
    S.KindCount[Rest.ItemKind] += static_cast<int32_t>(N - 1);
  }
}

void TCustomRIrove::PlotLine(std::span<const double> xs, std::span<const double> ys) {
  AppendSeries(NewItem(tkMoveTo, 0, 0, 0, 0), NewItem(tkLineto, 0, 0, 0, 0), xs, ys, "PlotLine");
}

void TCustomRIrove::PlotMarks(std::span<const double> xs, std::span<const double> ys,
                              uint8_t Mark, int32_t Size) {
  TrcChartItem It = NewItem(tkMarkAt, 0, 0, 0, 0);
  It.Param3 = Mark;
  It.LWid = std::clamp(Size, 1, 255);
  AppendSeries(It, It, xs, ys, "PlotMarks");
}

} // namespace zef

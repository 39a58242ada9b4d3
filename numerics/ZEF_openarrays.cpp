#include "ZEF_openarrays.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace zef {
namespace {

// Orders a before b: by value in the requested direction, NaN after every number.
template <class T>
bool Precedes(T A, T B, bool Ascending) {
  if constexpr (std::is_floating_point_v<T>) {
    if (std::isnan(A)) return false;
    if (std::isnan(B)) return true;
  }
  return Ascending ? A < B : B < A;
}

template <class T>
void SortWithPermutation(bool Ascending, std::span<T> Values, std::vector<int32_t>& Permutation) {
  std::vector<std::size_t> Order(Values.size());
  std::iota(Order.begin(), Order.end(), std::size_t(0));
  std::stable_sort(Order.begin(), Order.end(), [&](std::size_t I, std::size_t J) {
    return Precedes(Values[I], Values[J], Ascending);
  });
  const std::vector<T> Old(Values.begin(), Values.end());
  Permutation.resize(Values.size());
  for (std::size_t K = 0; K < Order.size(); ++K) {
    Values[K] = Old[Order[K]];
    Permutation[K] = static_cast<int32_t>(Order[K] + 1);
  }
}

} // namespace

void SortArray(bool Ascending, std::span<double> Values, std::vector<int32_t>& Permutation) {
  SortWithPermutation(Ascending, Values, Permutation);
}

void SortArray(bool Ascending, std::span<int32_t> Values, std::vector<int32_t>& Permutation) {
  SortWithPermutation(Ascending, Values, Permutation);
}

namespace {

// Where the Percent-th percentile of N sorted values lies: v[Lo] + Frac * (v[Lo + 1] - v[Lo]).
struct TPercentilePos {
  std::size_t Lo;
  double Frac;
};

TPercentilePos PercentilePos(double Percent, std::size_t N) {
  const double P = std::isnan(Percent) ? 0 : std::clamp(Percent, 0.0, 100.0);
  const double H = static_cast<double>(N - 1) * P / 100;
  const auto Lo = static_cast<std::size_t>(std::floor(H));
  return {Lo, H - static_cast<double>(Lo)};
}

} // namespace

double PercentileOfArray(double Percent, std::span<double> Values) {
  std::sort(Values.begin(), Values.end(),
            [](double A, double B) { return Precedes(A, B, true); });
  const auto N = static_cast<std::size_t>(
      std::find_if(Values.begin(), Values.end(), [](double V) { return std::isnan(V); }) -
      Values.begin());
  if (N == 0) return 0;
  const auto [Lo, F] = PercentilePos(Percent, N);
  if (F == 0 || Lo + 1 >= N) return Values[std::min(Lo, N - 1)];
  return Values[Lo] + F * (Values[Lo + 1] - Values[Lo]);
}

void PercentilesOfArray(std::span<const double> Percents, std::span<double> Values,
                        std::span<double> Results) {
  const auto NaNs = std::partition(Values.begin(), Values.end(),
                                   [](double V) { return !std::isnan(V); });
  const auto N = static_cast<std::size_t>(NaNs - Values.begin());
  const std::size_t K = std::min(Percents.size(), Results.size());
  if (N == 0) {
    std::fill_n(Results.begin(), K, 0.0);
    return;
  }
  std::vector<TPercentilePos> Pos(K);
  std::vector<std::size_t> Needed;  // the order statistics the results interpolate between
  for (std::size_t I = 0; I < K; ++I) {
    Pos[I] = PercentilePos(Percents[I], N);
    Needed.push_back(Pos[I].Lo);
    if (Pos[I].Frac != 0 && Pos[I].Lo + 1 < N) Needed.push_back(Pos[I].Lo + 1);
  }
  std::sort(Needed.begin(), Needed.end());
  Needed.erase(std::unique(Needed.begin(), Needed.end()), Needed.end());
  // Selects the middle one of the positions wanted, then the others on either side within
  // their part only: after nth_element at k every value before k is <= v[k] and every value
  // after it >= v[k]. Each level of this halving touches the values once, so the work stays
  // linear (about 2.5 passes for the five percentiles of a box).
  const auto Select = [&](auto& Self, std::size_t First, std::size_t Last, std::size_t From,
                          std::size_t To) -> void {
    if (From >= To) return;
    const std::size_t Mid = From + (To - From) / 2;
    const std::size_t At = Needed[Mid];
    std::nth_element(Values.begin() + static_cast<std::ptrdiff_t>(First),
                     Values.begin() + static_cast<std::ptrdiff_t>(At),
                     Values.begin() + static_cast<std::ptrdiff_t>(Last));
    Self(Self, First, At, From, Mid);
    Self(Self, At + 1, Last, Mid + 1, To);
  };
  Select(Select, 0, N, 0, Needed.size());
  for (std::size_t I = 0; I < K; ++I) {
    const auto [Lo, F] = Pos[I];
    Results[I] = F == 0 || Lo + 1 >= N ? Values[std::min(Lo, N - 1)]
                                       : Values[Lo] + F * (Values[Lo + 1] - Values[Lo]);
  }
}

} // namespace zef

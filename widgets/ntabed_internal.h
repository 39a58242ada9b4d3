// TNTabEd internals shared by its source files.
#pragma once

#include <cmath>
#include <cstdint>

#include "ZEF_ntabed.h"
#include "rtl/mathfn.h"

namespace zef {

// The category number a categorical cell's value stands for: the value rounded to the nearest
// integer, ties to even (2.5 is category 2) as everywhere in the suite; 0 for a value that is
// not finite or lies beyond +-9e18.
inline int64_t CategoryNumber(double V) {
  return std::isfinite(V) && std::fabs(V) < 9e18 ? Round(V) : 0;
}

// Holds the internal suppression flag for the lifetime of a bulk operation (restoring the
// previous value, so that bulk operations may nest).
class TNTabEd::TBulk {
public:
  explicit TBulk(TNTabEd& E) : FEd(E), FOld(E.FInternalSuppress) { E.FInternalSuppress = true; }
  ~TBulk() { FEd.FInternalSuppress = FOld; }
  TBulk(const TBulk&) = delete;
  TBulk& operator=(const TBulk&) = delete;

private:
  TNTabEd& FEd;
  bool FOld;
};

} // namespace zef

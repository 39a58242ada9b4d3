// TNTabEd internals shared by its source files.
#pragma once

#include "ZEF_ntabed.h"

namespace zef {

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

// libFuzzer target for the plain-text connection table behind the marker "CTABG": after the
// load the table must be sound (its bonds may be one-sided, as the file lists them).
#include <cstdint>
#include <cstdlib>

#include "molecules_ctab_check.h"

using namespace zef;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TFuzzFile In("ctabg", Data, Size);
  TTextFile F;
  if (!fuzzcheck::OpenInput(In, F)) return 0;
  TCTab Tab(nullptr);
  const bool Ok = Tab.ReadFromClearTextFileCTABG(F);
  if (Ok != (Tab.FileError() == TCTab::feNone)) std::abort();
  fuzzcheck::CheckTable(Tab, false);
  return 0;
}

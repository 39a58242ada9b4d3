// libFuzzer target for the plain-text connection table behind the marker "CONTAB": after the
// load the table must be sound (its bonds may be one-sided, as the file lists them).
#include <cstdint>
#include <cstdlib>

#include "molecules_ctab_check.h"

using namespace zef;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TFuzzFile In("contab", Data, Size);
  TTextFile F;
  if (!fuzzcheck::OpenInput(In, F)) return 0;
  TCTab Tab(nullptr);
  const bool Ok = Tab.ReadFromClearTextFile(F);
  if (Ok != (Tab.FileError() == TCTab::feNone)) std::abort();
  fuzzcheck::CheckTable(Tab, false);
  // A clean load reads back from the writer's text unchanged (names of characters the text
  // file cannot carry aside).
  if (Ok) {
    TFuzzFile Out("contab_out");
    TTextFile W;
    AssignFile(W, Out.Name());
    Rewrite(W);
    Tab.WriteToClearTextFile(W);
    CloseFile(W);
    Reset(W);
    TCTab Back(nullptr);
    if (!Back.ReadFromClearTextFile(W) || (Back.CompareWith(Tab) & ~0x0002u) != 0) std::abort();
  }
  return 0;
}

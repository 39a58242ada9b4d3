// libFuzzer target for the SD file reader: the input is walked record by record as an SD
// file. After every call the table must be sound, a record that read without complaint must
// survive the molfile writer, and the props must name only known items.
#include <cstdint>
#include <cstdlib>

#include "molecules_ctab_check.h"

using namespace zef;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TFuzzFile In("sdfile", Data, Size);
  TTextFile F;
  if (!fuzzcheck::OpenInput(In, F)) return 0;
  TCTab Tab(nullptr);
  TProps Props;
  // Every call reads at least one line, so the walk ends; the cap only bounds the time.
  for (int Record = 0; Record < 1000 && !Eof(F); ++Record) {
    const bool Ok = Tab.ReadFromMDLSDFile(F, Props);
    if (Ok != (Tab.FileError() == TCTab::feNone)) std::abort();
    fuzzcheck::CheckTable(Tab, Ok);
    if (Ok) fuzzcheck::CheckMolRoundTrip(Tab);
    for (const TPropRec& P : Props)
      if (P.ID.size() > 5 || !std::isfinite(P.Par)) std::abort();
  }
  return 0;
}

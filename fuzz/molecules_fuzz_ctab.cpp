// libFuzzer target for the bare connection-table readers (text file and stream): after each
// load the table must be sound, and the file reader's clean loads must survive the writer.
#include <cstdint>
#include <cstdlib>

#include "molecules_ctab_check.h"

using namespace zef;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TFuzzFile In("ctab", Data, Size);
  TTextFile F;
  if (!fuzzcheck::OpenInput(In, F)) return 0;
  TCTab Tab(nullptr);
  const bool Ok = Tab.ReadFromMDLCTabFile(F);
  if (Ok != (Tab.FileError() == TCTab::feNone)) std::abort();
  fuzzcheck::CheckTable(Tab, Ok);
  if (Ok) fuzzcheck::CheckMolRoundTrip(Tab);
  TMemoryStream S;
  S.Write(Data, static_cast<int64_t>(Size));
  S.SetPosition(0);
  TCTab FromStream(nullptr);
  fuzzcheck::CheckTable(FromStream, FromStream.ReadFromMDLCTabStream(S));
  return 0;
}

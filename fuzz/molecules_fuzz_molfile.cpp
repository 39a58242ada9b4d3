// libFuzzer target for the molfile readers: the input is read as a molfile from a text file
// and from a stream, which must agree. The table must be sound after each load, and one that
// read without complaint must survive the writer.
#include <cstdint>
#include <cstdlib>

#include "molecules_ctab_check.h"

using namespace zef;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TFuzzFile In("molfile", Data, Size);
  TTextFile F;
  if (!fuzzcheck::OpenInput(In, F)) return 0;
  TCTab FromFile(nullptr), FromStream(nullptr);
  const bool Ok = FromFile.ReadFromMDLMolFile(F);
  if (Ok != (FromFile.FileError() == TCTab::feNone)) std::abort();
  fuzzcheck::CheckTable(FromFile, Ok);
  if (Ok) fuzzcheck::CheckMolRoundTrip(FromFile);
  TMemoryStream S;
  S.Write(Data, static_cast<int64_t>(Size));
  S.SetPosition(0);
  const bool StreamOk = FromStream.ReadFromMDLMolStream(S);
  fuzzcheck::CheckTable(FromStream, StreamOk);
  // The two media split lines alike except at a lone CR and at a Ctrl-Z, which only the text
  // file takes as a line end and the end of the text.
  bool Plain = true;
  for (size_t K = 0; K < Size; ++K)
    if (Data[K] == 26 || (Data[K] == '\r' && (K + 1 == Size || Data[K + 1] != '\n'))) Plain = false;
  if (Plain && (StreamOk != Ok || (Ok && FromStream.CompareWith(FromFile) != 0))) std::abort();
  return 0;
}

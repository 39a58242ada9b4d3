// libFuzzer target for TStringList's loaders with code-page decoding. The first byte picks
// the code page; the rest is loaded from a stream and from a file, which must give the same
// items. Items from a single-byte code page are valid UTF-8, no item holds a line end, and
// saving as UTF-8 and loading again gives the items back.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "classes/stringlist.h"
#include "fuzz_tempfile.h"
#include "rtl/streams.h"
#include "rtl/strings.h"

using namespace zef;

namespace {

void Check(bool Condition) {
  if (!Condition) std::abort();
}

bool SameItems(const TStringList& A, const TStringList& B) {
  if (A.Count() != B.Count()) return false;
  for (int I = 0; I < A.Count(); ++I)
    if (A[I] != B[I]) return false;
  return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size == 0) return 0;
  const TCodePage Pages[] = {cpLatin1, cpWindows1252, cpUtf8};
  const TCodePage Page = Pages[Data[0] % 3];
  const std::string Bytes(reinterpret_cast<const char*>(Data + 1), Size - 1);

  TStringList FromStream;
  TStringStream In(Bytes);
  FromStream.LoadFromStream(In, Page);
  Check(FromStream.Count() <= static_cast<int>(Bytes.size()));
  for (int I = 0; I < FromStream.Count(); ++I) {
    Check(FromStream[I].find_first_of("\r\n") == std::string::npos);
    Check(Page == cpUtf8 || Bytes.starts_with("\xEF\xBB\xBF") || IsValidUtf8(FromStream[I]));
  }

  const TFuzzFile File("stringlist.txt", Data + 1, Size - 1);
  if (File.Written()) {
    TStringList FromFile;
    FromFile.LoadFromFile(File.Name(), Page);
    Check(SameItems(FromFile, FromStream));
  }

  TStringStream Utf8;
  FromStream.SaveToStream(Utf8, cpUtf8);
  Utf8.SetPosition(0);
  TStringList Again;
  Again.LoadFromStream(Utf8, cpLatin1); // the byte-order mark decides
  Check(SameItems(Again, FromStream));
  return 0;
}

// libFuzzer target for the ASC header reader, in its stream and file forms: any input gives
// one of the documented results with the counts positive, and within the bytes after the
// header, whenever they were read; both forms agree.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ZEF_filesys.h"
#include "fuzz_tempfile.h"

using namespace zef;

namespace {

struct THeader {
  int32_t Result = 0;
  std::string Text;
  int32_t A = -7, B = -7;
  bool F1 = true, F2 = true, F3 = true, F4 = true;
  bool operator==(const THeader&) const = default;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TStringStream S(std::string(reinterpret_cast<const char*>(Data), Size));
  THeader H;
  H.Result = ReadHeaderOfASC(S, H.Text, H.A, H.B, H.F1, H.F2, H.F3, H.F4);
  if (H.Result < -3 || H.Result > 0) std::abort();
  if (H.Result == 0 && (H.A < 1 || H.B < 1)) std::abort();
  if (H.Result == 0 && int64_t(H.A) * H.B > static_cast<int64_t>(Size)) std::abort();
  if (H.Result == -1 && (H.F1 || H.F2 || H.F3 || H.F4)) std::abort();
  if (H.Text.size() > 2 * Size + 2) std::abort();

  const TFuzzFile File("ascheader.asc", Data, Size);
  if (!File.Written()) return 0;
  THeader FromFile;
  FromFile.Result = ReadHeaderOfASC(File.Name(), FromFile.Text, FromFile.A, FromFile.B,
                                    FromFile.F1, FromFile.F2, FromFile.F3, FromFile.F4);
  if (!(FromFile == H)) std::abort();
  return 0;
}

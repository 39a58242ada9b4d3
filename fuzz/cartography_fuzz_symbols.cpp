// libFuzzer target for the symbol repository file: the input is loaded with no id and with
// the id "a". Whatever is read must keep its sizes and lengths within their ranges and its
// names within 40 characters, draw without crashing, and write and read back unchanged (the
// file written is of the current version, whose element names give all ten shapes).
#include <cstdint>
#include <cstdlib>

#include "ZEF_geomap.h"
#include "fuzz_tempfile.h"
#include "rtl/strings.h"

using namespace zef;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TFuzzFile In("symbols_in", Data, Size);
  if (!In.Written()) return 0;
  for (const char* Id : {"", "a"}) {
    TSymbolRepository R(nullptr);
    R.SetNumEntries(1);
    if (!R.LoadFromFile(In.Name(), Id)) {
      if (R.NumEntries() != 1) std::abort();
      continue;
    }
    TBitmap B;
    B.SetSize(64, 64);
    for (int32_t i = 1; i <= R.NumEntries(); ++i) {
      const TSymbol S = R.Symbols(i);
      const TSymbolProperties& P = S.Properties;
      if (P.Kind > lmUserDef || P.Size < 0 || P.Size > 1000 || P.Length < -10000 ||
          P.Length > 10000 || Utf8Length(S.Name) > 40)
        std::abort();
      if (i <= 50)
        DrawLandMarkSymbolOnCanvas(B.Canvas(), 32, 32, P.Kind, P.FGColor, P.BGColor, P.Size,
                                   P.Direction, P.Length, P.Transparent);
    }
    TFuzzFile Out("symbols_out");
    R.StoreOnFile(Out.Name(), "x\"<id>\"");
    TSymbolRepository Back(nullptr);
    if (!Back.LoadFromFile(Out.Name(), "X\"<ID>\"") || Back.NumEntries() != R.NumEntries())
      std::abort();
    for (int32_t i = 1; i <= R.NumEntries(); ++i) {
      const TSymbol A = R.Symbols(i), C = Back.Symbols(i);
      const TSymbolProperties &P = A.Properties, &Q = C.Properties;
      if (A.Name != C.Name || A.Category != C.Category || P.Kind != Q.Kind || P.Size != Q.Size ||
          P.FGColor != Q.FGColor || P.BGColor != Q.BGColor || P.Transparent != Q.Transparent ||
          P.Direction != Q.Direction || P.Length != Q.Length)
        std::abort();
    }
  }
  return 0;
}

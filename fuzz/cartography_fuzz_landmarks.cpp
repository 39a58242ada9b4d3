// libFuzzer target for the landmark file reader: the input is loaded as a landmark file with
// no id and with the id "a". Whatever is read must keep its sizes, lengths and offsets within
// their ranges and its texts within their lengths, draw without crashing, and write and read
// back to the same landmarks (the file written is of the current version, whose element names
// give all ten shapes, Plus and User-Defined included).
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "ZEF_geomap.h"
#include "fuzz_tempfile.h"
#include "rtl/strings.h"

using namespace zef;

namespace {

void Check(const TLandMark& LM) {
  const TSymbolProperties& S = LM.SymbolProps;
  const TLMTextProperties& C = LM.Caption;
  if (S.Kind > lmUserDef || S.Size < 0 || S.Size > 1000 || std::abs(S.Length) > 10000 ||
      C.Size < 0 || C.Size > 500 || std::abs(C.dx) > 10000 || std::abs(C.dy) > 10000 ||
      C.HAlignment > taCenter || C.VAlignment > vaBottom || Utf8Length(C.Text) > 80 ||
      Utf8Length(LM.Identifier) > 15 || !std::isfinite(LM.Latitude) ||
      !std::isfinite(LM.Longitude) || !std::isfinite(LM.Altitude))
    std::abort();
}

bool Same(const TLandMark& A, const TLandMark& B) {
  const auto Near = [](double X, double Y) { return std::fabs(X - Y) <= 1e-9 * (1 + std::fabs(X)); };
  const TSymbolProperties &SA = A.SymbolProps, &SB = B.SymbolProps;
  const TLMTextProperties &CA = A.Caption, &CB = B.Caption;
  return Near(A.Latitude, B.Latitude) && Near(A.Longitude, B.Longitude) &&
         Near(A.Altitude, B.Altitude) && A.ClassFlag == B.ClassFlag && A.Tag == B.Tag &&
         SA.Kind == SB.Kind && SA.Size == SB.Size && SA.FGColor == SB.FGColor &&
         SA.BGColor == SB.BGColor && SA.Transparent == SB.Transparent &&
         SA.Direction == SB.Direction && SA.Length == SB.Length && A.Identifier == B.Identifier &&
         std::fabs(A.Time - B.Time) < 2e-5 && CA.Text == CB.Text && CA.Size == CB.Size &&
         CA.FontName == CB.FontName && CA.FontStyles == CB.FontStyles &&
         CA.FGColor == CB.FGColor && CA.BGColor == CB.BGColor &&
         CA.Transparent == CB.Transparent && CA.dx == CB.dx && CA.dy == CB.dy &&
         CA.Direction == CB.Direction && CA.HAlignment == CB.HAlignment &&
         CA.VAlignment == CB.VAlignment;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TFuzzFile In("landmarks_in", Data, Size);
  if (!In.Written()) return 0;
  for (const char* Id : {"", "a"}) {
    TGeoMap Map(nullptr);
    Map.AddLandMark(1, 2, 3);
    bool Found = false;
    try {
      Found = Map.LoadLandMarks(In.Name(), Id);
    } catch (const EZEFGeoMapError&) {
      std::abort(); // no content is refused by raising
    }
    if (!Found) {
      if (Map.NumLandMarks() != 1) std::abort();
      continue;
    }
    TBitmap B;
    B.SetSize(64, 64);
    const int32_t N = Map.NumLandMarks();
    for (int32_t i = 1; i <= N && i <= 50; ++i) {
      Check(Map.GetLandMarkData(i));
      Map.DrawLandMark(B.Canvas(), i, 32, 32, i % 2 == 0);
    }
    TFuzzFile Out("landmarks_out");
    Map.SaveLandmarks(Out.Name(), "round trip");
    TGeoMap Back(nullptr);
    if (!Back.LoadLandMarks(Out.Name(), "Round Trip") || Back.NumLandMarks() != N) std::abort();
    for (int32_t i = 1; i <= N; ++i)
      if (!Same(Map.GetLandMarkData(i), Back.GetLandMarkData(i))) std::abort();
  }
  return 0;
}

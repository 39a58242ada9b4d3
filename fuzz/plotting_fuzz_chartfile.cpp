// libFuzzer target for the chart data and annotation file readers. The input is loaded as a
// data file (appending to a chart that already holds items) and as an annotation file
// (replacing). A failed load must leave the chart byte for byte as it was; a successful one
// must add exactly the items it reports. Whatever was loaded is then drawn, at the loaded range
// and zoomed far in, so that arbitrary items go through the renderer's clipping and its line
// and mark loops. Every temporary file is removed after each input.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ZEF_rirove.h"
#include "graphics/bitmap.h"
#include "fuzz_tempfile.h"
#include "host/headless.h"

using namespace zef;

namespace {

// The chart's data and annotation files as they are now.
std::string Snapshot(TRIrove& C) {
  const TFuzzFile D("chartfile.snapd"), A("chartfile.snapa");
  C.SaveData(D.Name());
  C.SaveAnno(A.Name());
  return D.Read() + A.Read();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static THeadlessHost Host;
  SetHost(&Host);
  const TFuzzFile File("chartfile.in", Data, Size);
  if (!File.Written()) return 0;
  const std::string& In = File.Name();
  TRIrove C(nullptr);
  C.SetBounds(0, 0, 200, 150);
  C.SetRange(1, 0, 0, 10, 10);
  C.Line(1.0, 1.0, 9.0, 9.0);
  C.Text(5.0, 5.0, 10, "a long text that needs a slot");
  C.SetAnnoMode(true);
  C.MarkAt(2.0, 2.0, 1);
  C.SetAnnoMode(false);

  std::string Before = Snapshot(C);
  int32_t R = C.LoadData(In, true);
  if (R < 0) {
    if (R != -1 && R != -2) std::abort();
    if (Snapshot(C) != Before) std::abort();
  } else if (C.NumItems() != 2 + R) {
    std::abort();
  }
  Before = Snapshot(C);
  const int32_t Annos = C.NumAnnos();
  R = C.LoadAnno(In, false);
  if (R < 0) {
    if (Snapshot(C) != Before || C.NumAnnos() != Annos) std::abort();
  } else if (C.NumAnnos() != R) {
    std::abort();
  }
  TBitmap Picture;
  C.CopyToBitmap(Picture, false);
  C.SetRange(1, 4.999, 4.999, 5.001, 5.001);
  C.CopyToBitmap(Picture, true);
  return 0;
}

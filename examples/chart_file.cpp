// Loading a chart file with its errors handled: the program saves a small chart, makes a
// damaged copy of the file (cut off in the middle) and loads both, and a file that is not
// there. A load that fails leaves the chart as it was, so the program can report the reason
// and carry on.
#include <cstdio>
#include <string>

#include "ZEF_rirove.h"
#include "rtl/files.h"
#include "rtl/streams.h"

using namespace zef;

// Loads FileName into Chart and says what happened. LoadData gives the number of items read,
// or a negative code with the reason (file name and cause) in LastFileError.
void Load(TRIrove& Chart, const std::string& FileName) {
  const int32_t Items = Chart.LoadData(FileName, false);
  if (Items >= 0)
    std::printf("%s: %d items loaded\n", FileName.c_str(), Items);
  else
    std::printf("not loaded (the chart keeps its %d items): %s\n", Chart.NumItems(),
                Chart.LastFileError().c_str());
}

int main(int argc, char** argv) {
  const std::string Dir = IncludeTrailingPathDelimiter(argc > 1 ? argv[1] : ".");
  ForceDirectories(Dir);
  const std::string Good = Dir + "spectrum.rcd", Damaged = Dir + "spectrum-damaged.rcd";

  // A chart with a short polyline, saved to a file.
  TRIrove Chart(nullptr);
  Chart.MoveTo(0.0, 0.0);
  for (int I = 1; I <= 10; ++I) Chart.DrawTo(double(I), double(I * I));
  try {
    Chart.SaveData(Good);
  } catch (const Exception& E) {
    std::fprintf(stderr, "not saved: %s\n", E.Message().c_str());
    return 1;
  }

  // The damaged copy: the first half of the file.
  {
    TFileStream In(Good, fmOpenRead);
    TFileStream Out(Damaged, fmCreate);
    Out.CopyFrom(In, In.Size() / 2);
  }

  TRIrove Reader(nullptr);
  Load(Reader, Good);
  Load(Reader, Damaged);
  Load(Reader, Dir + "no-such-file.rcd");
  return 0;
}

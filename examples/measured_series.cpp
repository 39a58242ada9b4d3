// A measured series on a chart (a 1 m steel rod heated from 20 to 100 deg C): the measurements as marks, the least-squares line through
// them and captions on both axes. The chart is saved as PNG, SVG and PDF into the folder
// named by the first argument (default: the current folder) and then, when a display is
// there, shown in a window: drag a window with the left button to zoom into it; P switches
// the mouse to panning, Z back to zooming, Home shows the whole series again.
//
// Without a display (or with ZEF_HOST=headless) the program only writes the files.
#include <cstdio>
#include <string>

#include "ZEF_curvefit.h"
#include "ZEF_rirove.h"
#include "controls/application.h"
#include "controls/forms.h"
#include "graphics/printer.h"
#include "host/headless.h"
#include "rtl/files.h"

using namespace zef;

int main(int argc, char** argv) {
  const std::string Dir = IncludeTrailingPathDelimiter(argc > 1 ? argv[1] : ".");
  ForceDirectories(Dir);

  // The chart lives on a form, so the same object can be saved and shown.
  TForm Form(nullptr);
  Form.SetCaption("Thermal expansion of a steel rod");
  Form.SetBounds(0, 0, 640, 420);
  TRIrove Chart(&Form);
  Chart.SetParent(&Form);
  Chart.SetAlign(alClient);
  Chart.SetCaption("Thermal expansion of a steel rod");
  Chart.Scale1X().SetCaption("temperature [deg C]");
  Chart.Scale1Y().SetCaption("elongation [mm]");

  // The measurements: one mark per point, and each point goes into the fit.
  const double Temperature[] = {20, 30, 40, 50, 60, 70, 80, 90, 100};
  const double Elongation[] = {0.02, 0.13, 0.25, 0.35, 0.49, 0.60, 0.69, 0.83, 0.93};
  TCurveFit Fit;
  Chart.SetDataColor(RGB(30, 90, 180));
  for (int I = 0; I < 9; ++I) {
    Chart.MarkAt(Temperature[I], Elongation[I], 9);  // mark 9: a filled square of 7 pixels
    Fit.EnterStatValue(Temperature[I], Elongation[I]);
  }

  // The fitted line y = k x + d across the measured range.
  double K = 0, D = 0, Quality = 0;
  if (!Fit.CalcLinFit(K, D, Quality)) {
    std::fprintf(stderr, "the line is not determined by these points\n");
    return 1;
  }
  Chart.SetDataColor(RGB(200, 40, 40));
  Chart.Line(20.0, K * 20 + D, 100.0, K * 100 + D);
  std::printf("fit: elongation = %.5f mm/K * T %+.3f mm\n", K, D);

  Chart.AutoRange(1, 5);  // the data range plus 5 percent on each side

  // The three files: a picture, a vector drawing and a printed page.
  try {
    Chart.CopyToBMP(Dir + "expansion.png", false);  // the format follows the extension
    Chart.CopyToWMF(Dir + "expansion.svg", false);
    Printer().SetFileName(Dir + "expansion.pdf");
    Printer().SetTitle("Thermal expansion of a steel rod");
    Chart.PrintIt(1, false);
  } catch (const Exception& E) {
    std::fprintf(stderr, "not saved: %s\n", E.Message().c_str());
    return 1;
  }
  std::printf("wrote %sexpansion.png, .svg and .pdf\n", Dir.c_str());

  // The window, when the default host has one.
  if (dynamic_cast<THeadlessHost*>(&Host())) return 0;
  Chart.SetMouseAction(maZoomWindPos);
  Chart.ClearZoomHistory();
  Form.SetKeyPreview(true);
  Form.OnKeyDown = [&Chart](TObject*, uint16_t& Key, TShiftState) {
    if (Key == 'P') Chart.SetMouseAction(maPan);
    if (Key == 'Z') Chart.SetMouseAction(maZoomWindPos);
    if (Key == VK_HOME) Chart.AutoRange(1, 5);
  };
  Form.Show();
  Application().Run();  // until the window is closed
  return 0;
}

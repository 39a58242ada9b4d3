// A measured series on a chart (a 1 m steel rod heated from 20 to 100 deg C): the
// measurements as marks, the least-squares line through them, a legend and captions on both
// axes. The chart is saved as PNG, SVG and PDF into the folder
// named by the first argument (default: the current folder) and then, when a display is
// there, shown in a window: drag a window with the left button to zoom into it; P switches
// the mouse to panning, Z back to zooming, Home shows the whole series again.
//
// Without a display (or with ZEF_HOST=headless) the program only writes the files.
#include <cstdio>
#include <string>
#include <vector>

#include "ZEF_curvefit.h"
#include "ZEF_rirove.h"
#include "controls/application.h"
#include "controls/forms.h"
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

  // The measurements: one mark per point, drawn as a whole series.
  const std::vector<double> Temperature = {20, 30, 40, 50, 60, 70, 80, 90, 100};
  const std::vector<double> Elongation = {0.02, 0.13, 0.25, 0.35, 0.49, 0.60, 0.69, 0.83, 0.93};
  const TColor MeasuredColor = RGB(30, 90, 180), FitColor = RGB(200, 40, 40);
  Chart.SetDataColor(MeasuredColor);
  Chart.PlotMarks(Temperature, Elongation, mkSquareFilledLarge);

  // The least-squares line y = k x + d, drawn across the measured range.
  TCurveFit Fit;
  for (std::size_t I = 0; I < Temperature.size(); ++I)
    Fit.EnterStatValue(Temperature[I], Elongation[I]);
  double K = 0, D = 0, Quality = 0;
  if (!Fit.CalcLinFit(K, D, Quality)) {
    std::fprintf(stderr, "the line is not determined by these points\n");
    return 1;
  }
  Chart.SetDataColor(FitColor);
  Chart.Line(20.0, K * 20 + D, 100.0, K * 100 + D);
  std::printf("fit: elongation = %.5f mm/K * T %+.3f mm\n", K, D);

  // A legend in the top left corner: a mark sample and a line sample.
  Chart.ShowLegend({{"measured", MeasuredColor, mkSquareFilledLarge},
                    {"least-squares line", FitColor}},
                   TRIrove::lcTopLeft);

  Chart.AutoRange(1, 5);  // the data range plus 5 percent on each side

  // The three files: a picture, a vector drawing, and a PDF page of the chart's size with
  // the texts as text.
  try {
    Chart.SavePNG(Dir + "expansion.png");
    Chart.SaveSVG(Dir + "expansion.svg");
    Chart.SavePDF(Dir + "expansion.pdf");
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

// TPlot3D output: pictures in files and on the clipboard, vector drawing and printing.
#include "ZEF_plot3d.h"
#include "controls/clipboard.h"
#include "graphics/dotsperinch.h"
#include "graphics/printer.h"
#include "graphics/svgcanvas.h"
#include "rtl/streams.h"

namespace zef {

void TPlot3D::CopyToBMP(const std::string& FName, bool IncludeFrame) {
  // The bitmap is the size of the control and is rendered in colour.
  TBitmap Bmp(Width(), Height());
  RenderWhole(Bmp.Canvas(), IncludeFrame, false);
  Bmp.SaveToFile(FName);
}

void TPlot3D::SavePNG(const std::string& FileName, double DotsPerInch, bool IncludeFrame) {
  TBitmap Bmp;
  // The logical size stays that of the control while the pixel ratio follows the DPI, so a higher
  // DPI gives more pixels.
  Bmp.SetLogicalSize(Width(), Height(), PixelRatioForDpi(DotsPerInch));
  RenderWhole(Bmp.Canvas(), IncludeFrame, false);
  // fmCreate creates the file, or replaces an existing one.
  TFileStream F(FileName, fmCreate);
  Bmp.SaveToStream(F, ifPNG);
}

void TPlot3D::CopyToClipboard(bool IncludeFrame) {
  TBitmap Bmp(Width(), Height());
  RenderWhole(Bmp.Canvas(), IncludeFrame, false);
  Clipboard().Assign(Bmp);
}

void TPlot3D::CopyToWMF(const std::string& FName, bool IncludeFrame) {
  // The picture is drawn onto an SVG canvas, so the saved file holds vector drawing commands.
  TSvgCanvas C(Width(), Height());
  RenderWhole(C, IncludeFrame, false);
  C.SaveToFile(FName);
}

void TPlot3D::CopyToClipboardWMF(bool IncludeFrame) {
  TSvgCanvas C(Width(), Height());
  RenderWhole(C, IncludeFrame, false);
  // The SVG text is put on the clipboard as plain text.
  Clipboard().SetAsText(C.SvgText());
}

void TPlot3D::CopyToOpenPrinter(int32_t& x, int32_t& y, double ScaleF, bool BlkWhite,
                                bool IncludeFrame) {
  // x and y are passed by reference to PrintPicture; the black-and-white choice goes through to
  // RenderWhole.
  PrintPicture(x, y, ScaleF, Width(), Height(),
               [&](TCanvas& Canvas) { RenderWhole(Canvas, IncludeFrame, BlkWhite); });
}

void TPlot3D::PrintIt(double ScaleF, bool BlkWhite, bool IncludeFrame) {
  // Renders the plot into a whole print document at the given scale.
  PrintPictureDocument(ScaleF, Width(), Height(),
                       [&](TCanvas& Canvas) { RenderWhole(Canvas, IncludeFrame, BlkWhite); });
}

} // namespace zef

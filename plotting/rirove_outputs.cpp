// The chart's outputs: bitmaps and image files, the clipboard, vector drawings (SVG, PDF)
// and the printer. Each renders with the same steps as the screen, onto its own target.
#include "ZEF_rirove.h"
#include "controls/clipboard.h"
#include "graphics/canvasscope.h"
#include "graphics/dotsperinch.h"
#include "graphics/pdfcanvas.h"
#include "graphics/printer.h"
#include "graphics/svgcanvas.h"
#include "rtl/streams.h"
#include "rtl/mathfn.h"

namespace zef {

namespace {
// Runs BackupColorsAndMakeBW for the guard's lifetime when BlkWhite is set.
class TBWScope {
public:
  // The colours switch before any drawing starts. The destructor restores them when the guard
  // leaves scope, including when rendering throws, because destructors run during stack unwinding.
  TBWScope(TCustomRIrove& Chart, bool BlkWhite) : FChart(Chart), FOn(BlkWhite) {
    if (FOn) FChart.BackupColorsAndMakeBW();
  }
  ~TBWScope() {
    if (FOn) FChart.ReloadBackupColors();
  }
  TBWScope(const TBWScope&) = delete;
  TBWScope& operator=(const TBWScope&) = delete;

private:
  TCustomRIrove& FChart;
  bool FOn;
};
} // namespace

// Draws the whole control in control coordinates onto any canvas. The chart bitmap comes first,
// then the data-area steps shifted to (FLRim, FTRim), and the cross-hairs last with zero offsets
// because they are already placed in control coordinates.
void TCustomRIrove::RenderWhole(TCanvas& Canvas, bool BlkWhite, bool IncludeCrossHairs) {
  const TBWScope BW(*this, BlkWhite);
  const TAntialiasScope Smooth(Canvas, FAntialiasing);
  ConstructChartBmp(Canvas);
  // The data area is one pixel wider and higher than DataAreaWidth/DataAreaHeight, so the frame
  // drawn at those extents falls on its last column and row.
  const int32_t W = DataAreaWidth() + 1, H = DataAreaHeight() + 1;
  // The data-area steps draw with offsets, clipped to the data area as on its own bitmap.
  Canvas.SetClipRect({FLRim, FTRim, FLRim + W, FTRim + H});
  InitGraf(Canvas, FLRim, FTRim, W, H);
  ConstructDataBmpCanvas(Canvas, FLRim, FTRim, BlkWhite, 0);
  DrawMouseTrace(Canvas, FLRim, FTRim);
  Canvas.ResetClipRect();
  if (IncludeCrossHairs) DrawCrossHairs(Canvas, 0, 0);
}

// The target's origin is the data area's top left corner. AdjustScaling runs here because
// ConstructChartBmp, which calls it in RenderWhole, is skipped. Passing the rims as cross-hair
// offsets moves their control coordinates into data-area coordinates.
void TCustomRIrove::RenderDataAreaOnly(TCanvas& Canvas, bool BlkWhite, bool IncludeCrossHairs) {
  const TBWScope BW(*this, BlkWhite);
  const TAntialiasScope Smooth(Canvas, FAntialiasing);
  AdjustScaling();
  InitGraf(Canvas, 0, 0, DataAreaWidth() + 1, DataAreaHeight() + 1);
  ConstructDataBmpCanvas(Canvas, 0, 0, BlkWhite, 0);
  DrawMouseTrace(Canvas, 0, 0);
  if (IncludeCrossHairs) DrawCrossHairs(Canvas, FLRim, FTRim);
}

void TCustomRIrove::CopyToBitmap(TBitmap& ABitmap, bool BlkWhite, bool IncludeCrossHairs) {
  // The bitmap keeps its own pixel ratio, so a caller can set a higher ratio first and get more
  // device pixels for the same logical size.
  ABitmap.SetLogicalSize(Width(), Height(), ABitmap.PixelRatio());
  RenderWhole(ABitmap.Canvas(), BlkWhite, IncludeCrossHairs);
}

void TCustomRIrove::CopyToBitmapDAOnly(TBitmap& ABitmap, bool BlkWhite, bool IncludeCrossHairs) {
  ABitmap.SetLogicalSize(DataAreaWidth() + 1, DataAreaHeight() + 1, ABitmap.PixelRatio());
  RenderDataAreaOnly(ABitmap.Canvas(), BlkWhite, IncludeCrossHairs);
}

void TCustomRIrove::CopyToBMP(const std::string& FName, bool BlkWhite) {
  TBitmap B;
  CopyToBitmap(B, BlkWhite);
  B.SaveToFile(FName);
}

void TCustomRIrove::SavePNG(const std::string& FileName, double DotsPerInch) {
  TBitmap B;
  // The resolution is set as a pixel ratio before sizing, so CopyToBitmap keeps it.
  B.SetPixelRatio(PixelRatioForDpi(DotsPerInch));
  CopyToBitmap(B, false);
  TFileStream F(FileName, fmCreate);
  B.SaveToStream(F, ifPNG);
}

// Renders in colour through the SVG canvas of CopyToWMF.
void TCustomRIrove::SaveSVG(const std::string& FileName) { CopyToWMF(FileName, false); }

void TCustomRIrove::CopyToClipboard(bool BlkWhite, bool IncludeCrossHairs) {
  TBitmap B;
  CopyToBitmap(B, BlkWhite, IncludeCrossHairs);
  Clipboard().Assign(B);
}

void TCustomRIrove::CopyToClipboardDAOnly(bool BlkWhite, bool IncludeCrossHairs) {
  TBitmap B;
  CopyToBitmapDAOnly(B, BlkWhite, IncludeCrossHairs);
  Clipboard().Assign(B);
}

std::string TCustomRIrove::ChartAsSVG(bool BlkWhite) {
  TSvgCanvas C(Width(), Height());
  RenderWhole(C, BlkWhite, false);
  return C.SvgText();
}

// The clipboard receives the SVG markup as plain text.
void TCustomRIrove::CopyToClipboardWMF(bool BlkWhite) { Clipboard().SetAsText(ChartAsSVG(BlkWhite)); }

void TCustomRIrove::CopyToWMF(const std::string& FName, bool BlkWhite) {
  TSvgCanvas C(Width(), Height());
  RenderWhole(C, BlkWhite, false);
  C.SaveToFile(FName);
}

// The printer and PDF methods hand RenderWhole to the printing helper as a callback, together with
// the picture's logical size Width() by Height(). Cross-hairs are never included.
void TCustomRIrove::CopyToOpenPrinter(int32_t& x, int32_t& y, double ScaleF, bool BlkWhite) {
  PrintPicture(x, y, ScaleF, Width(), Height(),
               [&](TCanvas& Canvas) { RenderWhole(Canvas, BlkWhite, false); });
}

void TCustomRIrove::SavePDF(const std::string& FileName, bool BlkWhite) {
  SavePdfPicture(FileName, Width(), Height(),
                 [&](TCanvas& Canvas) { RenderWhole(Canvas, BlkWhite, false); });
}

void TCustomRIrove::PrintIt(double ScaleF, bool BlkWhite) {
  PrintPictureDocument(ScaleF, Width(), Height(),
                       [&](TCanvas& Canvas) { RenderWhole(Canvas, BlkWhite, false); });
}

} // namespace zef

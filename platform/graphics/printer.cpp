/*
 * TPrinter prints into a PDF file: paper size, orientation and resolution set the page size in
 * pixels, and FCanvas, a TPdfCanvas, draws the pages into FFile. The settings can change only
 * between documents. BeginDoc must come before NewPage and EndDoc. If any step fails, the document
 * is closed and its file deleted. Printer() gives one lazily created printer shared by the
 * process, and PrintPicture draws a picture onto the printing page through a scaled view.
 */
#include "graphics/printer.h"

#include <algorithm>
#include <cmath>

#include "rtl/files.h"
#include "rtl/mathfn.h"
#include "rtl/streams.h"

namespace zef {

namespace {

constexpr double kMmPerInch = 25.4;
constexpr int32_t kMaxResolution = 9600;
constexpr double kMaxPaperMm = 10000;

// Millimetres become pixels rounded to the nearest, at least 1: 210 mm at 300 dpi is 210 / 25.4 *
// 300 = 2480.3, so 2480.
int32_t PixelsOf(double Mm, int32_t Dpi) { return std::max(1, RoundInt(Mm / kMmPerInch * Dpi)); }

// The size is read before the resolution changes and set again afterwards, so it is applied anew
// at the new pixels per inch.
void SetFontResolution(TFont& Font, int32_t Dpi) {
  const int32_t Size = Font.Size();
  Font.SetPixelsPerInch(Dpi);
  Font.SetSize(Size);
}

} // namespace

TPrinter::TPrinter() {
  FCanvas.SetPrinterCanvas(true);
  SetFontResolution(FCanvas.Font(), FResolution);
}

TPrinter::~TPrinter() {
  // A document still in progress is given up and its file deleted.
  if (Printing()) CloseDocument(false);
}

void TPrinter::CheckPrinting(bool Expected) const {
  if (Printing() == Expected) return;
  throw EPrinter(Expected ? "Printing not in progress" : "Printing in progress");
}

int32_t TPrinter::PageWidth() const {
  return PixelsOf(FOrientation == poLandscape ? FPaperHeight : FPaperWidth, FResolution);
}

int32_t TPrinter::PageHeight() const {
  return PixelsOf(FOrientation == poLandscape ? FPaperWidth : FPaperHeight, FResolution);
}

void TPrinter::SetResolution(int32_t Dpi) {
  CheckPrinting(false);
  if (Dpi < 1 || Dpi > kMaxResolution)
    throw EPrinter("Invalid printer resolution " + std::to_string(Dpi) + " (1.." +
                   std::to_string(kMaxResolution) + " dpi)");
  FResolution = Dpi;
  SetFontResolution(FCanvas.Font(), Dpi);
}

void TPrinter::SetPaperSize(double WidthMm, double HeightMm) {
  CheckPrinting(false);
  const auto Valid = [](double V) { return std::isfinite(V) && V >= 1 && V <= kMaxPaperMm; };
  if (!Valid(WidthMm) || !Valid(HeightMm))
    throw EPrinter("Invalid paper size (each side 1..10000 mm)");
  FPaperWidth = WidthMm;
  FPaperHeight = HeightMm;
}

void TPrinter::SetOrientation(TPrinterOrientation Value) {
  CheckPrinting(false);
  FOrientation = Value;
}

void TPrinter::BeginDoc() {
  CheckPrinting(false);
  // FOpenFileName keeps the name that was opened, so CloseDocument deletes that file even if
  // FFileName has changed since.
  FFile = std::make_unique<TFileStream>(FFileName, fmCreate);
  FOpenFileName = FFileName;
  const bool Landscape = FOrientation == poLandscape;
  // Millimetres become points (1/72 inch): 210 mm is 595.3 points.
  const double WidthPt = (Landscape ? FPaperHeight : FPaperWidth) * 72 / kMmPerInch;
  const double HeightPt = (Landscape ? FPaperWidth : FPaperHeight) * 72 / kMmPerInch;
  try {
    FCanvas.BeginDocument(*FFile, FTitle, PageWidth(), PageHeight(), WidthPt, HeightPt);
  } catch (...) {
    // A failed start closes the file and deletes it, and FPageNumber goes back to 0.
    CloseDocument(false);
    throw;
  }
  FPageNumber = 1;
  FAborted = false;
}

// Runs Action on the document in progress; when it fails, the document is given up.
template <class TAction> void TPrinter::Guarded(TAction&& Action) {
  try {
    Action();
  } catch (...) {
    CloseDocument(false);
    throw;
  }
}

void TPrinter::NewPage() {
  CheckPrinting(true);
  Guarded([this] { FCanvas.NewPage(); });
  // The count goes up only after the canvas started the page.
  ++FPageNumber;
}

void TPrinter::EndDoc() {
  CheckPrinting(true);
  Guarded([this] { FCanvas.EndDocument(); });
  // Passing true keeps the completed file.
  CloseDocument(true);
}

void TPrinter::Abort() {
  CheckPrinting(true);
  CloseDocument(false);
  // FAborted is set after CloseDocument, which does not touch it.
  FAborted = true;
}

void TPrinter::CloseDocument(bool Complete) {
  FCanvas.CloseDocument();
  FFile.reset(); // closes the file
  FPageNumber = 0;
  if (!Complete) DeleteFile(FOpenFileName);
  FOpenFileName.clear();
}

// ---- The current printer ------------------------------------------------------------------

namespace {

std::unique_ptr<TPrinter>& CurrentPrinter() {
  static std::unique_ptr<TPrinter> P;
  return P;
}

} // namespace

TPrinter& Printer() {
  auto& P = CurrentPrinter();
  // The printer is created on the first call.
  if (!P) P = std::make_unique<TPrinter>();
  return *P;
}

std::unique_ptr<TPrinter> SetPrinter(std::unique_ptr<TPrinter> NewPrinter) {
  auto& P = CurrentPrinter();
  // Returns the previous printer, possibly null, to the caller.
  std::swap(P, NewPrinter);
  return NewPrinter;
}

void PrintPicture(int32_t& X, int32_t& Y, double ScaleF, int32_t Width, int32_t Height,
                  const std::function<void(TCanvas& Canvas)>& Draw) {
  TPrinter& P = Printer();
  if (!P.Printing()) throw EPrinter("Printing not in progress");
  // A scale that is not positive, is NaN or is above 100 becomes 1.
  if (!(ScaleF > 0) || ScaleF > 100) ScaleF = 1;
  // Screen pixels to printer pixels: the same size on paper as on a 96 dpi screen. The
  // picture is drawn in its own pixels onto a view of the page.
  const double F = ScaleF * P.Resolution() / ScreenPixelsPerInch();
  // At 300 dpi, scale 1 and 96 screen pixels per inch, F is 3.125, so a picture 200 pixels wide
  // takes 625 printer pixels.
  const int32_t W = RoundInt(Width * F), H = RoundInt(Height * F);
  TPdfCanvas View(P.Canvas(), {X, Y, X + W, Y + H}, Width, Height);
  Draw(View);
  // X and Y move past the picture, so the next one can be placed after it.
  X += W;
  Y += H;
}

void PrintPictureDocument(double ScaleF, int32_t Width, int32_t Height,
                          const std::function<void(TCanvas& Canvas)>& Draw) {
  TPrinter& P = Printer();
  P.BeginDoc();
  try {
    // The picture starts half an inch from the page's corner, which is 150 pixels at 300 dpi.
    int32_t X = P.Resolution() / 2, Y = P.Resolution() / 2;
    PrintPicture(X, Y, ScaleF, Width, Height, Draw);
    P.EndDoc();
  } catch (...) {
    // Abort runs only while printing, because a failing EndDoc has already closed the document
    // through Guarded.
    if (P.Printing()) P.Abort();
    throw;
  }
}

} // namespace zef

// Pages of the foundation's drawing helpers: every mark symbol and every frame style.
#include <string>

#include "ZEF_zefbase.h"
#include "gallery.h"
#include "graphics/canvas.h"
#include "rtl/numconv.h"

using namespace zef;

namespace {

// Draws every mark in a 16-column grid of 58 by 34 cells. Each cell holds its number at the top
// left and the mark centred at offset (38, 16). A second block below draws marks 0 to 51 again in
// printer form.
void DrawMarks(TBitmap& Bmp) {
  const int Top = gallery::DrawPageFrame(Bmp, "Mark symbols 0 to 255 (screen form, then printer form of 0 to 51)");
  TCanvas& C = Bmp.Canvas();
  constexpr int Cols = 16, CellW = 58, CellH = 34, Left = 20;
  C.Font().SetHeight(-10);
  for (int M = 0; M < 256; ++M) {
    // Cell position from the mark number: mark 37 is in column 5 and row 2, so X = 20 + 5 * 58 =
    // 310 and Y = Top + 68.
    const int X = Left + (M % Cols) * CellW, Y = Top + (M / Cols) * CellH;
    C.Brush().SetStyle(bsSolid);
    C.Brush().SetColor(clWhite);
    C.Pen().SetColor(RGB(215, 218, 224));
    // The cell is 4 pixels smaller than its pitch, which leaves a gap between neighbours.
    C.Rectangle(X, Y, X + CellW - 4, Y + CellH - 4);
    C.Font().SetColor(RGB(120, 125, 135));
    C.Brush().SetStyle(bsClear);
    C.TextOut(X + 3, Y + 2, IntToStr(M));
    C.Brush().SetStyle(bsSolid);
    C.Brush().SetColor(RGB(255, 200, 120));
    C.Pen().SetColor(RGB(20, 60, 160));
    // The mark is drawn at height -12 and the height is set back to -10 after it, so each cell's
    // number uses the smaller font.
    C.Font().SetHeight(-12);
    DrawMarkOnCanvas(C, static_cast<uint8_t>(M), X + 38, Y + 16);
    C.Font().SetHeight(-10);
  }
  // The printer forms differ for the pattern marks and mark 25.
  const int PY = Top + 16 * CellH + 10;
  C.Font().SetColor(RGB(30, 40, 60));
  C.Brush().SetStyle(bsClear);
  C.TextOut(Left, PY, "Printer forms of 0 to 51:");
  TBitmap Paper;
  // Gives the sheet room for four rows of 16 cells (928 by 136). It uses the page's pixel ratio so
  // it matches when drawn onto Bmp.
  Paper.SetLogicalSize(Cols * CellW, 4 * CellH, Bmp.PixelRatio());
  Paper.Canvas().Brush().SetColor(clWhite);
  Paper.Canvas().FillRect({0, 0, Cols * CellW, 4 * CellH});
  // Must be set before the loop, so that every following DrawMarkOnCanvas call uses the printer
  // form.
  Paper.Canvas().SetPrinterCanvas(true);
  // Marks 0 to 51 take three full rows and 4 cells of a fourth, within the sheet's 4 * CellH.
  for (int M = 0; M < 52; ++M) {
    const int X = (M % Cols) * CellW, Y = (M / Cols) * CellH;
    Paper.Canvas().Pen().SetColor(RGB(160, 30, 30));
    DrawMarkOnCanvas(Paper.Canvas(), static_cast<uint8_t>(M), X + 38, Y + 16);
    Paper.Canvas().Font().SetColor(RGB(120, 125, 135));
    Paper.Canvas().Brush().SetStyle(bsClear);
    Paper.Canvas().Font().SetHeight(-10);
    Paper.Canvas().TextOut(X + 3, Y + 2, IntToStr(M));
  }
  // Placed 20 pixels below its caption at PY.
  C.Draw(Left, PY + 20, Paper);
}

void DrawFrames(TBitmap& Bmp) {
  const int Top = gallery::DrawPageFrame(Bmp, "Frame styles and canvas primitives");
  TCanvas& C = Bmp.Canvas();
  const TFrameStyle Styles[] = {fsNone, fsSimple, fsLowered, fsRaised, fsEmbossed, fsEngraved};
  // Six samples 150 pixels apart, so X runs from 30 to 780.
  for (int I = 0; I < 6; ++I) {
    const int X = 30 + I * 150, Y = Top + 20;
    C.Brush().SetColor(ColorToRGB(clBtnFace));
    C.Pen().SetColor(ColorToRGB(clBtnFace));
    // A button-face background behind each sample, drawn before the frame.
    C.Rectangle(X - 10, Y - 10, X + 130, Y + 90);
    DrawFrame(C, Styles[I], X, Y, X + 120, Y + 60, clWhite, clSilver, clGray, clBlack, clNavy);
    C.Brush().SetStyle(bsClear);
    C.Font().SetColor(clBlack);
    // The style's name is looked up in xmlFrameStyle by its enum value.
    C.TextOut(X, Y + 66, xmlFrameStyle[Styles[I]]);
    C.Brush().SetStyle(bsSolid);
  }
  // The primitives of the canvas, as a test sheet of its pixel rules.
  const int Y = Top + 140;
  C.Pen().SetColor(RGB(20, 60, 160));
  C.Brush().SetColor(RGB(160, 200, 255));
  C.Rectangle(30, Y, 130, Y + 70);
  C.Ellipse(150, Y, 250, Y + 70);
  C.RoundRect(270, Y, 370, Y + 70, 24, 24);
  C.Pie(390, Y, 490, Y + 70, 490, Y, 390, Y);
  C.Chord(510, Y, 610, Y + 70, 610, Y + 35, 510, Y);
  C.Brush().SetColor(RGB(255, 230, 140));
  C.Polygon({{690, Y}, {720, Y + 70}, {640, Y + 25}, {740, Y + 25}, {660, Y + 70}});
  C.Brush().SetStyle(bsCross);
  C.Brush().SetColor(RGB(0, 140, 70));
  C.Rectangle(770, Y, 880, Y + 70);
  // Resets the brush before the line samples.
  C.Brush().SetStyle(bsSolid);
  C.Brush().SetColor(clWhite);
  const TPenStyle PenStyles[] = {psSolid, psDash, psDot, psDashDot, psDashDotDot};
  for (int I = 0; I < 5; ++I) {
    C.Pen().SetStyle(PenStyles[I]);
    C.MoveTo(30, Y + 100 + I * 12);
    C.LineTo(430, Y + 100 + I * 12);
  }
  C.Pen().SetStyle(psSolid);
  // Widths 1 to 6, each line rising 20 pixels from left to right.
  for (int W = 1; W <= 6; ++W) {
    C.Pen().SetWidth(W);
    C.Pen().SetColor(RGB(160, 40, 40));
    C.MoveTo(470, Y + 90 + W * 12);
    C.LineTo(880, Y + 90 + W * 12 - 20);
  }
  C.Pen().SetWidth(1);
  C.Font().SetColor(RGB(30, 40, 60));
  C.Brush().SetStyle(bsClear);
  // Orientation is given in tenths of a degree (45 becomes 450). All eight labels start at the
  // same point, and the leading blanks keep them apart from the centre.
  for (int A = 0; A < 360; A += 45) {
    C.Font().SetOrientation(A * 10);
    C.TextOut(120, Y + 260, "  rotated " + IntToStr(A));
  }
  // Set back to horizontal so the text below is drawn upright.
  C.Font().SetOrientation(0);
  C.Font().SetHeight(-16);
  C.TextOut(300, Y + 200, "Latin-1: J\u00e4nner, F\u00e9vrier, \u00a9 \u00b1 \u00b5 \u00df");
  C.Font().SetStyle({fsBold});
  C.TextOut(300, Y + 230, "Bold text");
  C.Font().SetStyle({fsItalic, fsUnderline});
  C.TextOut(420, Y + 230, "Italic underlined");
  C.Font().SetStyle({});
}

// Because of &&, the Frames page is added only if adding Marks returns true.
const bool Registered = gallery::AddPage({"marks", "Marks", 980, 820, DrawMarks}) &&
                        gallery::AddPage({"frames", "Frames", 920, 640, DrawFrames});

} // namespace

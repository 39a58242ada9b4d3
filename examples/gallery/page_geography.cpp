// Geography: the landmark symbols in every shape, size, fill and direction, and captions at
// each alignment and at several angles.
#include <string>

#include "ZEF_geomap.h"
#include "gallery.h"
#include "graphics/canvas.h"

using namespace zef;

namespace {

constexpr int kPageW = 940, kPageH = 700;
constexpr TColor kInk = 0x3C281E; // $00BBGGRR: dark blue-grey

void Label(TCanvas& C, int X, int Y, const std::string& Text) {
  C.Brush().SetStyle(bsClear);
  C.Font().SetName("Tahoma");
  C.Font().SetSize(8);
  C.Font().SetStyle(TFontStyles{});
  C.Font().SetOrientation(0);
  C.Font().SetColor(kInk);
  C.TextOut(X, Y, Text);
  C.Brush().SetStyle(bsSolid);
}

// Rows of shapes, columns of sizes, outline and filled.
int DrawShapes(TCanvas& C, int Top) {
  const int Sizes[] = {3, 6, 10};
  Label(C, 20, Top, "Shape");
  for (int k = 0; k < 6; ++k)
    Label(C, 150 + k * 60, Top,
          std::string(k < 3 ? "open " : "filled ") + std::to_string(Sizes[k % 3]));
  for (int Kind = lmPlus; Kind < lmUserDef; ++Kind) {
    const int Y = Top + 35 + Kind * 32;
    Label(C, 20, Y - 7, LMTypeNames[Kind]);
    for (int k = 0; k < 6; ++k)
      DrawLandMarkSymbolOnCanvas(C, 170 + k * 60, Y, static_cast<TLandMarkElement>(Kind), 0x8B3A1E,
                                 0x7FD7FF, Sizes[k % 3], 30, 22, k < 3);
  }
  return Top + 35 + lmUserDef * 32;
}

// The directed shapes turned in steps of 45 degrees.
void DrawDirections(TCanvas& C, int Left, int Top) {
  Label(C, Left, Top, "Direction (degrees clockwise from up)");
  const TLandMarkElement Kinds[] = {lmTriangle, lmArrowFrom, lmArrowTo};
  for (int d = 0; d < 8; ++d) Label(C, Left + 72 + d * 42, Top + 20, std::to_string(d * 45));
  for (int r = 0; r < 3; ++r) {
    const int Y = Top + 70 + r * 60;
    Label(C, Left, Y - 7, LMTypeNames[Kinds[r]]);
    for (int d = 0; d < 8; ++d)
      DrawLandMarkSymbolOnCanvas(C, Left + 80 + d * 42, Y, Kinds[r], 0x2020B0, 0x90EE90, 7, d * 45,
                                 20, false);
  }
}

// A landmark with its caption at each horizontal and vertical alignment, then at angles.
void DrawCaptions(TCanvas& C, int Left, int Top) {
  Label(C, Left, Top, "Captions: alignment (dx 0, dy 0) and direction");
  TGeoMap Map(nullptr);
  const TAlignment H[] = {taLeftJustify, taCenter, taRightJustify};
  const TVerticalAlignment V[] = {vaTop, vaCenter, vaBottom};
  const char* HName[] = {"left", "centre", "right"};
  const char* VName[] = {"top", "centre", "bottom"};
  for (int v = 0; v < 3; ++v)
    for (int h = 0; h < 3; ++h) {
      Map.AddLandMark(0, 0, 0, lmCross, 0, "", 0, 0, 0x0000C0, 0xFFFFFF, 4, false, 0, 0);
      TLandMark LM = Map.GetLandMarkData(Map.NumLandMarks());
      LM.Caption.Text = std::string(HName[h]) + "/" + VName[v];
      LM.Caption.HAlignment = H[h];
      LM.Caption.VAlignment = V[v];
      LM.Caption.dy = 0;
      LM.Caption.FontName = "Tahoma";
      LM.Caption.FGColor = kInk;
      Map.SetLandMarkData(Map.NumLandMarks(), LM);
      Map.DrawLandMark(C, Map.NumLandMarks(), Left + 80 + h * 140, Top + 50 + v * 50, false);
    }
  const int Angles[] = {0, 30, 60, 90, 135, 180, 270};
  for (int a = 0; a < 7; ++a) {
    Map.AddLandMark(0, 0, 0, lmCircle, 0, "", 0, 0, 0x006000, 0xC0FFC0, 4, false, 0, 0);
    TLandMark LM = Map.GetLandMarkData(Map.NumLandMarks());
    LM.Caption.Text = std::to_string(Angles[a]) + " deg";
    LM.Caption.Direction = Angles[a];
    LM.Caption.HAlignment = taLeftJustify;
    LM.Caption.VAlignment = vaCenter;
    LM.Caption.dx = 8;
    LM.Caption.dy = 0;
    LM.Caption.FontName = "Tahoma";
    LM.Caption.Size = 9;
    LM.Caption.FontStyles = TFontStyles{fsBold};
    LM.Caption.FGColor = 0x800000;
    LM.Caption.Transparent = a % 2 == 0;
    LM.Caption.BGColor = 0xE0FFFF;
    Map.SetLandMarkData(Map.NumLandMarks(), LM);
    Map.DrawLandMark(C, Map.NumLandMarks(), Left + 520 + (a % 4) * 100,
                     Top + 70 + (a / 4) * 110, false);
  }
}

void DrawGeography(TBitmap& Bmp) {
  const int Top = gallery::DrawPageFrame(Bmp, "Geography: landmark symbols and captions");
  TCanvas& C = Bmp.Canvas();
  DrawShapes(C, Top + 10);
  DrawDirections(C, 512, Top + 10);
  DrawCaptions(C, 20, Top + 380);
}

} // namespace

const bool Registered = gallery::AddPage({"geography", "Geography", kPageW, kPageH, DrawGeography});

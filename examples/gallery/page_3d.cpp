// The "3-D" page: on the left a measured surface (two peaks on a 100 x 100 grid, colour-coded
// by a palette of the colours unit) in a TPlot3D, on the right the rotatable scene
// (page3d_scene.cpp). In the window the surface turns with a left drag, zooms with a right
// drag or the wheel and pans with a shift drag; the cell under the mouse is shown below it.
#include <cmath>
#include <string>

#include "ZEF_plot3d.h"
#include "ZEF_stringl.h"
#include "ZEF_zefcolors.h"
#include "controls/forms.h"
#include "controls/panels.h"
#include "gallery.h"
#include "graphics/colors.h"
#include "page3d.h"

using namespace zef;

namespace gallery {

namespace {

constexpr int kPageW = 1300, kPageH = 700;
constexpr int kMargin = 16, kGap = 16, kTitleH = 22, kStatusH = 20;
constexpr int kCellW = (kPageW - 2 * kMargin - kGap) / 2;
constexpr int kCellH = kPageH - 50 - 8 - kTitleH - kStatusH - 8;

// A profilometer scan of a 10 x 10 mm patch: two bumps of 1.0 and 0.6 um on a slightly
// tilted base, with a little reading noise.
constexpr int kGrid = 100;
constexpr double kPatch = 10;

double Height(int I, int J) {
  const double x = kPatch * (I - 1) / (kGrid - 1), y = kPatch * (J - 1) / (kGrid - 1);
  const double Peak1 = 1.0 * std::exp(-((x - 3.2) * (x - 3.2) + (y - 3.5) * (y - 3.5)) / 2.2);
  const double Peak2 = 0.6 * std::exp(-((x - 7.0) * (x - 7.0) + (y - 6.6) * (y - 6.6)) / 1.3);
  const double Tilt = 0.01 * x;
  const double Noise = 0.008 * std::sin(13.0 * I + 7.0 * J * J);
  return Peak1 + Peak2 + Tilt + Noise;
}

TRect CellRect(int Col) {
  const int Left = kMargin + Col * (kCellW + kGap);
  const int Top = 8 + kTitleH;
  return {Left, Top, Left + kCellW, Top + kCellH};
}

void AddTitle(TWinControl& Area, const TRect& Cell, const std::string& Text) {
  auto* Title = new TLabel(&Area);
  Title->SetParent(&Area);
  Title->SetCaption(Text);
  Title->Font().SetStyle({fsBold});
  Title->SetBounds(Cell.Left, Cell.Top - kTitleH + 2, Cell.Width(), kTitleH - 4);
}

void BuildSurface(TWinControl& Area, const TRect& Cell) {
  auto* Plot = new TPlot3D(&Area);
  Plot->SetParent(&Area);
  Plot->SetBoundsRect(Cell);
  Plot->Font().SetName("DejaVu Sans");
  TMatrix& G = Plot->GridMat();
  G.BeginUpdate();
  G.Resize(kGrid, kGrid);
  for (int J = 1; J <= kGrid; ++J)
    for (int I = 1; I <= kGrid; ++I) G.SetVal(I, J, Height(I, J));
  G.EndUpdate();
  Plot->SetRange(0, kPatch, 0, kPatch, 0, 1.2);
  Plot->SetCaptionX("x / mm");
  Plot->SetCaptionY("y / mm");
  Plot->SetCaptionZ("height / um");
  Plot->SetDecPlaceX(0);
  Plot->SetDecPlaceY(0);
  Plot->SetDecPlaceZ(1);
  Plot->SetMinTickX(4);
  Plot->SetMinTickY(4);
  Plot->SetColorCodingMode(ccmColorArray);
  Plot->IsoColors().FillByInterpolation(0, ColorArray_Geo1);
  Plot->SetColorScaleLow(0);
  Plot->SetColorScaleHigh(1.1);
  Plot->SetColorCodeAvg(true);
  Plot->SetMeshVisible(false);
  Plot->SetColorBakGnd(RGB(250, 250, 248));
  Plot->SetFrameStyle(fsSimple);
  Plot->SetColorFrame(RGB(180, 185, 195));
  Plot->SetViewAngles(62, 30);
  Plot->SetMagnification(1.05);
  Plot->SetMouseAction(maRotAndZoom);

  auto* Status = new TLabel(&Area);
  Status->SetParent(&Area);
  Status->SetBounds(Cell.Left, Cell.Bottom + 4, Cell.Width(), kStatusH);
  Status->SetCaption("Drag: rotate.  Right drag or wheel: zoom.  Shift + drag: pan.");
  // A shift drag pans; other drags rotate (left) or zoom (right).
  Plot->OnMouseDown = [Plot](TObject*, TMouseButton, TShiftState Shift, int32_t, int32_t) {
    Plot->SetMouseAction(Shift.Contains(ssShift) ? maPan : maRotAndZoom);
  };
  Plot->OnMouseWheel = [Plot](TObject*, TShiftState, int32_t Delta, TPoint, bool& Handled) {
    Plot->SetMagnification(Plot->Magnification() * (Delta > 0 ? 1.1 : 1 / 1.1));
    Handled = true;
  };
  Plot->OnMouseMoveOverPlot = [Plot, Status](TObject*, bool Over, TShiftState, int32_t c,
                                             int32_t r) {
    if (!Over) return;
    const double Step = kPatch / (kGrid - 1);
    Status->SetCaption("x " + strff((c - 1) * Step, 1, 2) + " mm, y " +
                       strff((r - 1) * Step, 1, 2) + " mm: height " +
                       strff(Plot->GridMat().GetVal(c, r), 1, 3) + " um");
  };
}

void BuildPage(TWinControl& Area) {
  const TRect Left = CellRect(0), Right = CellRect(1);
  AddTitle(Area, Left, "Surface plot: a measured height map, 100 x 100 points");
  BuildSurface(Area, Left);
  AddTitle(Area, Right, "Rotatable scene: a helix and a point cloud");
  BuildScene3D(Area, Right);
}

void DrawPage(TBitmap& Bmp) {
  DrawLivePage(Bmp, "3-D: surface plot and rotatable scene", BuildPage);
}

const bool Registered = AddPage({"3d", "3-D", kPageW, kPageH, DrawPage, BuildPage});

} // namespace

} // namespace gallery

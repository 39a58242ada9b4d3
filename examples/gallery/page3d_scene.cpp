// The rotatable scene of the "3-D" page: a helix of three turns drawn as a line with a mark at
// every tenth point, and a point cloud of two clusters around it, with labels at the helix's
// ends. Left drag turns the scene, right drag zooms, Shift + left drag pans.
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <random>

#include "ZEF_Rot3D.h"
#include "page3d.h"

using namespace zef;

namespace gallery {

namespace {

constexpr int kHelixPoints = 900;    // along three turns
constexpr int kMarkEvery = 10;       // a mark on every tenth helix point
constexpr int kClusterPoints = 1500; // in each of the two clusters
constexpr double kTurns = 3;

constexpr TColor kHelixLine = 0xB05A1E;  // blue
constexpr TColor kHelixMarks = 0x6E2A0A; // dark blue
constexpr TColor kClusterA = 0x1E5AD2;   // orange-red
constexpr TColor kClusterB = 0x2E9A3C;   // green
constexpr TColor kEnds = 0x0000C0;       // red

// The helix: radius 1 around the z axis, rising from z = -1 to 1. Entries counts the display
// entries added so far; FirstEnd and LastEnd receive those of the two end marks.
void AddHelix(TRot3D& S, int32_t& Entries, int32_t& FirstEnd, int32_t& LastEnd) {
  const auto At = [](int i) {
    const double t = double(i) / (kHelixPoints - 1);
    const double a = 2 * std::numbers::pi * kTurns * t;
    return std::array<double, 3>{std::cos(a), std::sin(a), 2 * t - 1};
  };
  S.SetColorData(kHelixLine);
  S.SetLineWidth(2);
  for (int i = 0; i < kHelixPoints; ++i) {
    const auto P = At(i);
    if (i == 0)
      S.Moveto(P[0], P[1], P[2]);
    else
      S.Drawto(P[0], P[1], P[2]);
    ++Entries;
  }
  S.SetLineWidth(1);
  S.SetColorData(kHelixMarks);
  for (int i = 0; i < kHelixPoints; i += kMarkEvery) {
    const auto P = At(i);
    S.MarkAt(P[0], P[1], P[2], mkCircleFilledSmall);
    ++Entries;
  }
  // The two ends, marked larger; their display entries carry the labels.
  S.SetColorData(kEnds);
  const auto P0 = At(0), P1 = At(kHelixPoints - 1);
  S.MarkAt(P0[0], P0[1], P0[2], mkCircleFilled);
  FirstEnd = Entries++;
  S.MarkAt(P1[0], P1[1], P1[2], mkCircleFilled);
  LastEnd = Entries++;
}

// Two gaussian clusters, one inside the helix and one beside it, each with a vertical stalk
// (a single line segment, two display entries) from the floor of the scene to its centre.
void AddCloud(TRot3D& S, int32_t& Entries) {
  std::mt19937 Gen(4242);
  std::normal_distribution<double> N(0, 1);
  struct Cluster {
    double x, y, z, Spread;
    TColor Color;
  };
  for (const Cluster C :
       {Cluster{0, 0, 0.2, 0.22, kClusterA}, {0.9, -0.9, -0.5, 0.15, kClusterB}}) {
    S.SetColorData(C.Color);
    for (int i = 0; i < kClusterPoints; ++i)
      S.MarkAt(C.x + C.Spread * N(Gen), C.y + C.Spread * N(Gen), C.z + C.Spread * N(Gen), mkPixel);
    S.Line(C.x, C.y, -1, C.x, C.y, C.z);
    Entries += kClusterPoints + 2;
  }
}

} // namespace

void BuildScene3D(TWinControl& Parent, const TRect& Cell) {
  auto* S = new TRot3D(&Parent);
  S->SetName("Scene3D");
  S->SetParent(&Parent);
  S->SetBounds(Cell.Left, Cell.Top, Cell.Width(), Cell.Height());
  S->SetCentX(Cell.Width() / 2);
  S->SetCentY(Cell.Height() / 2);
  // The data span 1000 scene units; the cube of 1100 holds them with a little room, the
  // axes reach beyond it, and the names at 800 stay inside the control.
  S->SetIsoMetric(true);
  S->SetBoundBoxSize(1100);
  S->SetAxSize(750);
  S->SetMagnification(4 * 0.45 * std::min(Cell.Width(), Cell.Height()) / 800.0);
  S->SetViewAngles(118, 0, 205);
  S->SetAxNameX("x");
  S->SetAxNameY("y");
  S->SetAxNameZ("z");
  S->Font().SetStyle({fsBold});
  S->SetMouseAction(maRotAndZoom);
  // Shift + left drag pans; the mode returns to rotation when the button is released.
  S->OnMouseDown = [S](TObject*, TMouseButton Button, TShiftState Shift, int32_t, int32_t) {
    if (Button == mbLeft && Shift.Contains(ssShift)) S->SetMouseAction(maPan);
  };
  S->OnMouseUp = [S](TObject*, TMouseButton, TShiftState, int32_t, int32_t) {
    S->SetMouseAction(maRotAndZoom);
  };

  int32_t Entries = 0, FirstEnd = -1, LastEnd = -1;
  // The cloud first, so that the helix is drawn over it.
  AddCloud(*S, Entries);
  AddHelix(*S, Entries, FirstEnd, LastEnd);
  S->OnLblRequest = [FirstEnd, LastEnd](TObject*, int32_t obj, std::string& Text, int32_t& dx,
                                        int32_t&, TAlignment& HAlign, TVerticalAlignment&,
                                        TFont& Font) {
    if (obj != FirstEnd && obj != LastEnd) return;
    // Seen from above both ends coincide: the start is labelled on the left, the end on the
    // right.
    const bool First = obj == FirstEnd;
    Text = First ? "t = 0" : "t = 3 turns";
    dx = First ? -8 : 8;
    HAlign = First ? taRightJustify : taLeftJustify;
    Font.SetColor(kEnds);
  };
  S->MakeVisible();
}

} // namespace gallery

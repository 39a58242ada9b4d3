// The surface plot: setter rules, the projection of grid points, the back-to-front order of
// the cells, the cube's shading, where the axes lie as the view turns, the cell under the
// mouse and the mouse drags.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "ZEF_plot3d.h"
#include "controls/clipboard.h"
#include "graphics/printer.h"
#include "support/form_fixture.h"
#include "support/pdf_tools.h"
#include "support/temp_dir.h"

using namespace zef;

namespace {

// A 400 x 400 plot on a 400 x 400 form: the cube's centre is the pixel (200, 200). With the
// default ranges a data value z lies at 150 z in the model.
class Plot3D : public test::FormTest {
protected:
  void SetUp() override {
    FormTest::SetUp();
    Form->SetBounds(0, 0, 400, 400);
    P = Add<TPlot3D>({0, 0, 400, 400});
  }
  const TBitmap& Drawn() {
    P->DrawTo(B);
    return B;
  }
  TColor At(int32_t X, int32_t Y) { return B.Canvas().Pixels(X, Y); }
  void SetGrid(int32_t NC, int32_t NR, double (*F)(int32_t c, int32_t r)) {
    TMatrix& G = P->GridMat();
    G.BeginUpdate();
    G.Resize(NC, NR);
    for (int32_t r = 1; r <= NR; ++r)
      for (int32_t c = 1; c <= NC; ++c) G.SetVal(c, r, F(c, r));
    G.EndUpdate();
  }
  TPoint Projected(int32_t c, int32_t r) const {
    return {P->ProjMapX().GetVal(c, r), P->ProjMapY().GetVal(c, r)};
  }
  TPlot3D* P = nullptr;
  TBitmap B;
};

TEST_F(Plot3D, SetterRules) {
  EXPECT_EQ(P->GetRotMat(1, 3), 0);
  EXPECT_NEAR(P->GetRotMat(3, 3), 0.5, 1e-12);
  EXPECT_EQ(P->GetRotMat(0, 1), 0);
  EXPECT_EQ(P->GetRotMat(1, 4), 0);
  struct AngleCase {
    double Set, Stored;
  };
  for (const AngleCase& C : {AngleCase{725, 5}, {-30, 330}, {360, 360}, {-720, 360}, {90, 90}}) {
    P->SetViewAngleX(C.Set);
    EXPECT_NEAR(P->ViewAngleX(), C.Stored, 1e-9) << C.Set;
  }
  P->SetMinTickX(1);
  EXPECT_EQ(P->MinTickX(), 2);
  P->SetMinTickX(50);
  EXPECT_EQ(P->MinTickX(), 20);
  P->SetMagnification(10);
  EXPECT_EQ(P->Magnification(), 5);
  P->SetMagnification(0);
  EXPECT_EQ(P->Magnification(), 0.1);
  P->SetDecPlaceZ(-5);
  EXPECT_EQ(P->DecPlaceZ(), -2);
  // Equal range ends are moved apart; the z mapping follows.
  P->SetRangeZHigh(1);
  P->SetRangeZLow(1);
  EXPECT_EQ(P->RangeZLow(), 0);
  P->SetRangeXHigh(-1);
  EXPECT_EQ(P->RangeXHigh(), 0);
  // The colour scale keeps low below high.
  P->SetColorScaleLow(100);
  P->SetColorScaleHigh(-5);
  EXPECT_EQ(P->ColorScaleLow(), 0);
  EXPECT_EQ(P->ColorScaleHigh(), 100);
  // With AutoCenter the centre stays in the middle; without it, it is clamped.
  P->SetCentX(7);
  EXPECT_EQ(P->CentX(), 200);
  P->SetAutoCenter(false);
  P->SetCentX(1000);
  EXPECT_EQ(P->CentX(), 800);
  P->SetBounds(0, 0, 300, 300);
  EXPECT_EQ(P->CentX(), 800);
  P->SetAutoCenter(true);
  EXPECT_EQ(P->CentX(), 150);
}

TEST_F(Plot3D, AutoScaleAndReset) {
  SetGrid(4, 2, [](int32_t c, int32_t r) { return c == 4 && r == 2 ? 4.0 : 0.0; });
  P->AutoScale();
  EXPECT_EQ(P->ScaleFactX(), 1);
  EXPECT_EQ(P->ScaleFactY(), 2);
  EXPECT_EQ(P->ScaleFactZ(), 0.5); // the z range (2) over the data's (4)
  // Values that are not finite are holes in the surface and stay out of the data range.
  for (const double Bad : {std::numeric_limits<double>::quiet_NaN(),
                           std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity()}) {
    P->GridMat().SetVal(1, 2, Bad);
    P->AutoScale();
    EXPECT_EQ(P->ScaleFactZ(), 0.5) << Bad;
  }
  SetGrid(2, 2, [](int32_t, int32_t) { return std::numeric_limits<double>::infinity(); });
  P->AutoScale();
  EXPECT_EQ(P->ScaleFactZ(), 1);
  P->Clear();
  P->AutoScale();
  EXPECT_EQ(P->ScaleFactZ(), 1);
  P->SetViewAngles(10, 20);
  P->SetMagnification(3);
  P->Reset();
  EXPECT_EQ(P->ScaleFactY(), 1);
  EXPECT_EQ(P->ViewAngleX(), 66);
  EXPECT_EQ(P->ViewAngleZ(), 135);
  EXPECT_EQ(P->Magnification(), 1);
}

TEST_F(Plot3D, ColorCoding) {
  P->SetColorLow(0x000000);
  P->SetColorMid(0xFF0000);
  P->SetColorHigh(0x00FFFF);
  EXPECT_EQ(P->ValueColor(-50), 0x000000u);
  EXPECT_EQ(P->ValueColor(100), 0x00FFFFu);
  EXPECT_EQ(P->ValueColor(50), 0x008080u); // 127.5 rounds to the even 128
  P->SetColorCodingMode(ccmThreeColors);
  EXPECT_EQ(P->ValueColor(50), 0xFF0000u);
  EXPECT_EQ(P->ValueColor(25), 0x800000u);
  EXPECT_EQ(P->ValueColor(75), 0x808080u);
  P->SetColorCodingMode(ccmColorArray);
  P->IsoColors().Resize(4);
  const TColor Palette[] = {0x111111, 0x222222, 0x333333, 0x444444};
  for (int32_t i = 1; i <= 4; ++i) P->IsoColors().SetColorElem(i, Palette[i - 1]);
  EXPECT_EQ(P->ValueColor(0), 0x111111u); // index 0 reads element 1
  EXPECT_EQ(P->ValueColor(50), 0x222222u);
  EXPECT_EQ(P->ValueColor(100), 0x444444u);
}

// A 2 x 2 grid spans the cube: its corners lie at x, y = -150 and 150, and the value z at
// 150 z. Projected: (R1.p * Magnification + 200, R2.p * Magnification + 200), rounded.
TEST_F(Plot3D, ProjectsGridPointsByTheViewAngles) {
  SetGrid(2, 2, [](int32_t c, int32_t r) { return c == 2 && r == 1 ? 0.5 : 0.0; });
  struct Case {
    double Ax, Az, Mag;
    int32_t c, r;
    TPoint Expected;
  };
  const Case Cases[] = {
      {0, 0, 1, 1, 1, {50, 50}},       // top view: x to the right, y down
      {0, 0, 1, 2, 2, {350, 350}},     //
      {90, 0, 1, 2, 1, {350, 125}},    // side view: z = 75 up the screen
      {90, 0, 1, 1, 2, {50, 200}},     //
      {60, 90, 1, 2, 1, {350, 210}},   // y to the left; 0.5 * 150 - 0.866 * 75 = 10.05
      {60, 90, 0.5, 1, 1, {275, 163}}, // (150, -75) * 0.5: 162.5 rounds to 162 or 163
  };
  for (const Case& C : Cases) {
    P->SetViewAngles(C.Ax, C.Az);
    P->SetMagnification(C.Mag);
    Drawn();
    const TPoint Got = Projected(C.c, C.r);
    EXPECT_EQ(Got.X, C.Expected.X) << C.Ax << "/" << C.Az << " point " << C.c << "," << C.r;
    EXPECT_NEAR(Got.Y, C.Expected.Y, C.Mag < 1 ? 1 : 0) << C.Ax << "/" << C.Az;
  }
}

// A 3 x 3 grid with z = 0.5 on the middle row and column and -0.5 elsewhere. Seen from the
// side (ViewAngleX 90 or 270), the cells (1, 1) and (1, 2) cover the same triangle, and so do
// (1, 1) and (2, 1) when seen along x: the nearer one must be painted last and be the one
// under the mouse.
TEST_F(Plot3D, NearerCellsCoverFartherOnes) {
  SetGrid(3, 3, [](int32_t c, int32_t r) { return c == 2 || r == 2 ? 0.5 : -0.5; });
  const TColor CellColors[3][3] = {{0x0000C0, 0x00C000, 0xC00000},
                                   {0x00C0C0, 0xC000C0, 0xC0C000},
                                   {0x404040, 0x808080, 0x4080C0}};
  P->OnBeforeRenderPolygon = [&](TObject*, TCanvas&, bool&, int32_t c, int32_t r, const TQuad&,
                                 TColor& Color) { Color = CellColors[r - 1][c - 1]; };
  struct Case {
    double Ax, Az;
    int32_t NearC, NearR; // the nearer of the two cells
  };
  const Case Cases[] = {
      {90, 0, 1, 2},   // depth = y: (1, 2) before (1, 1)
      {90, 180, 1, 1}, // depth = -y
      {270, 0, 1, 1},  // from below: depth = -y
      {90, 90, 2, 1},  // depth = x: (2, 1) before (1, 1)
      {90, 270, 1, 1}, // depth = -x
  };
  for (const Case& C : Cases) {
    P->SetViewAngles(C.Ax, C.Az);
    Drawn();
    // The middle of the near cell's corners lies inside both cells.
    int32_t X = 0, Y = 0;
    for (auto [dc, dr] : {std::pair{0, 0}, {1, 0}, {1, 1}, {0, 1}}) {
      X += Projected(C.NearC + dc, C.NearR + dr).X;
      Y += Projected(C.NearC + dc, C.NearR + dr).Y;
    }
    X /= 4;
    Y /= 4;
    int32_t CellX = 0, CellY = 0;
    EXPECT_TRUE(P->CellAt(X, Y, CellX, CellY));
    const std::string View = std::to_string(C.Ax) + "/" + std::to_string(C.Az);
    EXPECT_EQ(At(X, Y), CellColors[C.NearR - 1][C.NearC - 1]) << View;
    EXPECT_EQ(CellX, C.NearC) << View;
    EXPECT_EQ(CellY, C.NearR) << View;
  }
}

// One cell seen from the top, corners (50, 50), (350, 50), (350, 350), (50, 350), in green
// with a red mesh: which lines each mesh kind draws over the cell.
TEST_F(Plot3D, MeshKinds) {
  constexpr TColor Cell = 0x00C000, Mesh = 0x0000FF;
  SetGrid(2, 2, [](int32_t, int32_t) { return 0.0; });
  P->SetViewAngles(0, 0);
  P->SetBoundBoxStyle(bbNone);
  P->SetVisibleXCoords(false);
  P->SetVisibleYCoords(false);
  P->SetVisibleZCoords(false);
  P->SetColorLow(Cell);
  P->SetColorMesh(Mesh);
  struct Case {
    TMeshKind Kind;
    bool MeshVisible;
    TColor Centre, TopEdge, LeftEdge, Corner2; // Corner2 = (350, 350)
  };
  const Case Cases[] = {
      {mkMesh, true, Cell, Mesh, Mesh, Mesh},
      {mkMesh, false, Cell, Cell, Cell, Cell},
      {mkWaterfallHorz, true, Cell, Cell, Mesh, Mesh},
      {mkWaterfallVert, true, Cell, Mesh, Cell, Mesh},
      {mkWaterfallDiag, true, Mesh, Cell, Cell, Cell},
      {mkGrid, true, Cell, Cell, Cell, Mesh},
  };
  for (const Case& C : Cases) {
    P->SetMeshKind(C.Kind);
    P->SetMeshVisible(C.MeshVisible);
    Drawn();
    EXPECT_EQ(At(200, 200), C.Centre) << int(C.Kind);
    EXPECT_EQ(At(200, 50), C.TopEdge) << int(C.Kind);
    EXPECT_EQ(At(50, 200), C.LeftEdge) << int(C.Kind);
    EXPECT_EQ(At(350, 350), C.Corner2) << int(C.Kind);
  }
}

// A 1 x 1 grid draws the cube and the axes only. Viewed at (60, 0) the depth of a corner is
// 0.866 y + 0.5 z; the faces at the nearest corner are shaded by A = round(50 * their corner
// depths): the top (A = 100) halfway from $C0C0C0 to $FEEFEE, the front (A = 173) further.
TEST_F(Plot3D, SingleValueDrawsTheShadedCube) {
  P->SetViewAngles(60, 0);
  P->SetMagnification(0.5);
  Drawn();
  EXPECT_EQ(At(200, 200 - 65), 0xDFD7D7u);
  EXPECT_EQ(At(200, 200 + 37), 0xF5E8E7u);
  // Straight from the top the top face alone is seen, in the high shade.
  P->SetViewAngles(0, 0);
  Drawn();
  EXPECT_EQ(At(200, 200), 0xFEEFEEu);
  P->SetBoundBoxStyle(bbNone);
  Drawn();
  EXPECT_EQ(At(200, 200), 0xFFFFFFu);
}

// The axes lie on the cube edges through the nearest corner's vertical neighbour (x and y)
// and on the vertical edge furthest right (z). Corners as signs of (x, y, z), model 150 each.
TEST_F(Plot3D, AxesFollowTheVisibleEdges) {
  struct Tick {
    TP3ScaleKind Kind;
    std::string Label;
    TPoint At;
  };
  std::vector<Tick> Ticks;
  P->OnBeforeDrawScaleLabel = [&](TObject*, TCanvas&, TP3ScaleKind Kind, std::string& Label,
                                  int32_t X, int32_t Y) {
    Ticks.push_back({Kind, Label, {X, Y}});
  };
  const auto Corner = [&](int32_t sx, int32_t sy, int32_t sz) {
    double x = 150.0 * sx, y = 150.0 * sy, z = 150.0 * sz;
    const auto R = [&](int32_t i, int32_t j) { return P->GetRotMat(i, j); };
    return TPoint{int32_t(std::nearbyint(R(1, 1) * x + R(1, 2) * y + R(1, 3) * z + 200)),
                  int32_t(std::nearbyint(R(2, 1) * x + R(2, 2) * y + R(2, 3) * z + 200))};
  };
  struct Signs {
    int32_t x, y, z;
  };
  struct Case {
    double Ax, Az;
    Signs XFrom, XTo, YFrom, YTo, ZFrom, ZTo;
  };
  const Case Cases[] = {
      {60, 15, {-1, 1, -1}, {1, 1, -1}, {1, -1, -1}, {1, 1, -1}, {1, -1, -1}, {1, -1, 1}},
      {66, 135, {-1, -1, -1}, {1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, -1, -1}, {-1, -1, 1}},
      {240, 15, {-1, -1, 1}, {1, -1, 1}, {-1, -1, 1}, {-1, 1, 1}, {1, -1, -1}, {1, -1, 1}},
  };
  for (const Case& C : Cases) {
    P->SetViewAngles(C.Ax, C.Az);
    Ticks.clear();
    Drawn();
    const std::string View = std::to_string(C.Ax) + "/" + std::to_string(C.Az);
    const Signs Ends[3][2] = {{C.XFrom, C.XTo}, {C.YFrom, C.YTo}, {C.ZFrom, C.ZTo}};
    for (TP3ScaleKind Kind : {p3skX, p3skY, p3skZ}) {
      std::vector<TPoint> Points;
      for (const Tick& T : Ticks)
        if (T.Kind == Kind) Points.push_back(T.At);
      ASSERT_EQ(Points.size(), 5u) << View; // -1, -0.5, 0, 0.5, 1
      const Signs& F = Ends[Kind][0];
      const Signs& T = Ends[Kind][1];
      EXPECT_EQ(Points.front(), Corner(F.x, F.y, F.z)) << View << " axis " << int(Kind);
      EXPECT_EQ(Points.back(), Corner(T.x, T.y, T.z)) << View << " axis " << int(Kind);
    }
  }
  std::vector<std::string> XLabels, ZLabels;
  for (const Tick& T : Ticks) {
    if (T.Kind == p3skX) XLabels.push_back(T.Label);
    if (T.Kind == p3skZ) ZLabels.push_back(T.Label);
  }
  EXPECT_EQ(XLabels, (std::vector<std::string>{"-1.0", "-0.5", "0.0", "0.5", "1.0"}));
  EXPECT_EQ(ZLabels, (std::vector<std::string>{"-1.00", "-0.50", "0.00", "0.50", "1.00"}));
}

// A reversed range gives no positive tick step: that axis is drawn without ticks (and the
// drawing ends), the others keep theirs.
TEST_F(Plot3D, ReversedRangeDrawsNoTicks) {
  int32_t XTicks = 0, YTicks = 0;
  P->OnBeforeDrawScaleLabel = [&](TObject*, TCanvas&, TP3ScaleKind Kind, std::string&, int32_t,
                                  int32_t) { ++(Kind == p3skX ? XTicks : YTicks); };
  P->SetRangeXLow(5);
  EXPECT_EQ(P->RangeXLow(), 5);
  Drawn();
  EXPECT_EQ(XTicks, 0);
  EXPECT_GT(YTicks, 0);
}

// Seen from the top, a 3 x 3 grid lies at x, y = 50, 200, 350: cell (1, 1) covers 50..200.
TEST_F(Plot3D, ReportsTheCellUnderTheMouse) {
  SetGrid(3, 3, [](int32_t, int32_t) { return 0.0; });
  P->SetViewAngles(0, 0);
  Form->PaintTo(Bmp);
  struct Report {
    bool Over;
    int32_t c, r;
  };
  Report Last{};
  P->OnMouseMoveOverPlot = [&](TObject*, bool Over, TShiftState, int32_t c, int32_t r) {
    Last = {Over, c, r};
  };
  struct Case {
    int32_t X, Y;
    Report Expected;
  };
  const Case Cases[] = {
      {100, 100, {true, 1, 1}}, {300, 120, {true, 2, 1}}, {120, 300, {true, 1, 2}},
      {349, 349, {true, 2, 2}}, {10, 10, {false, 0, 0}},  {200, 380, {false, 0, 0}},
  };
  for (const Case& C : Cases) {
    Host.MouseMove(*Form, C.X, C.Y);
    EXPECT_EQ(Last.Over, C.Expected.Over) << C.X << "," << C.Y;
    EXPECT_EQ(Last.c, C.Expected.c) << C.X << "," << C.Y;
    EXPECT_EQ(Last.r, C.Expected.r) << C.X << "," << C.Y;
  }
  // A missing value leaves a hole: the four cells around it are neither drawn nor found.
  P->GridMat().SetVal(2, 2, std::numeric_limits<double>::quiet_NaN());
  P->SetColorBakGnd(0x123456);
  P->SetBoundBoxStyle(bbNone);
  Form->PaintTo(Bmp);
  Host.MouseMove(*Form, 100, 100);
  EXPECT_FALSE(Last.Over);
  EXPECT_EQ(Bmp.Canvas().Pixels(100, 100), 0x123456u);
}

// A drag on the 400 x 400 plot: 1 pixel turns by 0.9 degrees; zoom moves the magnification
// by 4.9 / 2 per control height.
TEST_F(Plot3D, MouseDragsRotateZoomAndPan) {
  struct Case {
    TMouseActMode Mode;
    TPoint From, To;
    double Ax, Az, Mag;
    int32_t CentX;
  };
  const Case Cases[] = {
      {maRotate, {200, 200}, {100, 150}, 105, 105, 1, 200},
      {maRotate, {100, 100}, {300, 100}, 60, 195, 1, 200}, // 15 - 180 wraps to 195
      {maRotXOnly, {200, 200}, {200, 100}, 330, 15, 1, 200},
      {maRotZOnly, {200, 200}, {150, 100}, 60, 60, 1, 200},
      {maZoom, {200, 200}, {250, 100}, 60, 15, 1.6125, 200},
      {maPan, {200, 200}, {230, 180}, 60, 15, 1, 230},
  };
  int32_t ZoomPans = 0;
  P->OnZoomPan = [&](TObject*) { ++ZoomPans; };
  for (const Case& C : Cases) {
    P->SetViewAngles(60, 15);
    P->SetMagnification(1);
    P->SetAutoCenter(true);
    P->SetMouseAction(C.Mode);
    Host.MouseMove(*Form, C.From.X, C.From.Y);
    Host.MouseDown(*Form, C.From.X, C.From.Y);
    Host.MouseMove(*Form, (C.From.X + C.To.X) / 2, (C.From.Y + C.To.Y) / 2, {ssLeft});
    Host.MouseMove(*Form, C.To.X, C.To.Y, {ssLeft});
    Host.MouseUp(*Form, C.To.X, C.To.Y);
    EXPECT_NEAR(P->ViewAngleX(), C.Ax, 1e-9) << int(C.Mode);
    EXPECT_NEAR(P->ViewAngleZ(), C.Az, 1e-9) << int(C.Mode);
    EXPECT_NEAR(P->Magnification(), C.Mag, 1e-9) << int(C.Mode);
    EXPECT_EQ(P->CentX(), C.CentX) << int(C.Mode);
  }
  EXPECT_EQ(ZoomPans, 4); // two moves each for zoom and pan
  // After the button is up, moves only set the anchors.
  Host.MouseMove(*Form, 10, 10);
  EXPECT_EQ(P->CentX(), 230);
  // The handler sees the new values and may change them; the plot still clamps them.
  P->SetMouseAction(maRotAndZoom);
  P->OnMouseAction = [](TObject*, int32_t&, int32_t&, double& Ax, double&, double& Mag,
                        TShiftState) {
    Ax = 400;
    Mag = 10;
  };
  Host.MouseDown(*Form, 10, 10, mbRight);
  Host.MouseMove(*Form, 10, 20, {ssRight});
  Host.MouseUp(*Form, 10, 20, mbRight);
  EXPECT_NEAR(P->ViewAngleX(), 40, 1e-9);
  EXPECT_EQ(P->Magnification(), 5);
}

class Plot3DOutputs : public test::TempDirTest {
protected:
  void SetUp() override {
    TempDirTest::SetUp();
    SetHost(&Host);
    P.SetBounds(0, 0, 240, 200);
    P.GridMat().Resize(10, 10);
    P.GridMat().SetVal(5, 5, 1);
    P.SetColorHigh(0x00C000);
    P.SetColorScaleHigh(1);
    P.SetMagnification(0.3);
  }
  void TearDown() override {
    SetHost(nullptr);
    TempDirTest::TearDown();
  }
  THeadlessHost Host;
  TPlot3D P{nullptr};
};

TEST_F(Plot3DOutputs, FilesClipboardAndPrinter) {
  TBitmap Back;
  P.CopyToBMP(Path("plot.png"), true);
  Back.LoadFromFile(Path("plot.png"));
  EXPECT_EQ(Back.Width(), 240);
  EXPECT_EQ(Back.Height(), 200);
  EXPECT_NE(Back.Canvas().Pixels(0, 0), 0xFFFFFFu); // the frame
  P.CopyToBMP(Path("plot.png"), false);
  Back.LoadFromFile(Path("plot.png"));
  EXPECT_EQ(Back.Canvas().Pixels(0, 0), 0xFFFFFFu);
  P.CopyToClipboard(false);
  TBitmap Clip;
  ASSERT_TRUE(Clipboard().GetBitmap(Clip));
  EXPECT_EQ(Clip.Width(), 240);
  P.CopyToWMF(Path("plot.svg"), true);
  EXPECT_NE(Get("plot.svg").find("<svg"), std::string::npos);
  P.CopyToClipboardWMF(false);
  EXPECT_NE(Clipboard().AsText().find("<svg"), std::string::npos);
  int32_t X = 0, Y = 0;
  EXPECT_THROW(P.CopyToOpenPrinter(X, Y, 1, false, true), EPrinter);
  // In black and white no pixel of the printed page has a colour.
  Printer().SetFileName(Path("plot.pdf"));
  P.PrintIt(1, true, true);
  EXPECT_EQ(Get("plot.pdf").substr(0, 5), "%PDF-");
  TBitmap Page;
  if (!test::HaveTool("pdftoppm") || !test::RenderPdfPage(Path("plot.pdf"), 1, 72, Page))
    GTEST_SKIP() << "pdftoppm is not installed";
  int32_t Coloured = 0, Dark = 0;
  for (int32_t y = 0; y < Page.Height(); ++y)
    for (int32_t x = 0; x < Page.Width(); ++x) {
      const TColor C = Page.Canvas().Pixels(x, y);
      const int32_t R = C & 0xFF, G = (C >> 8) & 0xFF, B = (C >> 16) & 0xFF;
      Coloured += std::max({R, G, B}) - std::min({R, G, B}) > 16;
      Dark += R < 128;
    }
  EXPECT_EQ(Coloured, 0);
  EXPECT_GT(Dark, 100);
}

} // namespace

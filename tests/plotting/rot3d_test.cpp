// The rotatable scene: settings rules, MakeVisible's origin and scaling, the projection of
// known points for several views (positions and drawn pixels), the nearest-item queries, the
// label requests, the cube, and the mouse drags.
#include <gtest/gtest.h>

#include <array>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <limits>
#include <numbers>
#include <vector>

#include "ZEF_Rot3D.h"
#include "controls/clipboard.h"
#include "rtl/mathfn.h"
#include "support/form_fixture.h"

using namespace zef;

namespace {

constexpr TColor kRed = 0x0000FF, kGreen = 0x00AA00;
const double kNothingFound = std::sqrt(std::numeric_limits<double>::max());

// A 450 x 300 scene at (0, 0) of a form large enough to take the mouse anywhere on it. The
// centre is (225, 150) and the divisor m = 5000, so with the origin at 0 and unit scales a
// data point is its own scene point and lands on (225 + (X R11 + Y R12 + Z R13) div 5000,
// 150 + (X R21 + Y R22 + Z R23) div 5000).
class Rot3D : public test::FormTest {
protected:
  void SetUp() override {
    FormTest::SetUp();
    Form->SetBounds(0, 0, 500, 400);
    S = Add<TRot3D>({0, 0, 450, 300});
    S->SetAntialiasing(false);  // the exact pixels of the symbol drawing
  }
  // Data coordinates become scene coordinates unchanged.
  void IdentityMapping() {
    S->SetAutoOrigin(false);
    S->SetAutoScale(false);
  }
  // Only the data are drawn: no cube, no axes, no frame.
  void DataOnly() {
    S->SetBoundBoxStyle(bbNone);
    S->SetShowAxes(false);
    S->SetFrameStyle(fsNone);
  }
  const TBitmap& Drawn() {
    S->DrawTo(B);
    return B;
  }
  TColor At(int32_t X, int32_t Y) { return Drawn().GetPixel(X, Y); }
  int CountColor(TColor C) {
    const TBitmap& D = Drawn();
    int N = 0;
    for (int32_t y = 0; y < D.Height(); ++y)
      for (int32_t x = 0; x < D.Width(); ++x) N += D.GetPixel(x, y) == C;
    return N;
  }
  TRot3D* S = nullptr;
  TBitmap B;
};

TEST_F(Rot3D, SettersClampAndIgnoreAsDocumented) {
  EXPECT_DOUBLE_EQ(S->Magnification(), 0.8);
  EXPECT_EQ(S->BoundBoxSize(), 800);
  EXPECT_EQ(S->GetRotMat(1, 3), 0);
  EXPECT_DOUBLE_EQ(S->GetRotMat(3, 3), -0.342);
  EXPECT_EQ(S->GetRotMat(0, 1), 0);
  EXPECT_EQ(S->GetRotMat(1, 4), 0);
  EXPECT_EQ(S->CentX(), 225);
  EXPECT_EQ(S->CentY(), 150);

  struct MagCase {
    double Set, Reads;
  };
  for (const MagCase C : {MagCase{10, 5}, {0.05, 0.1}, {3, 4000.0 / 1333}, {1, 1}}) {
    S->SetMagnification(C.Set);
    EXPECT_DOUBLE_EQ(S->Magnification(), C.Reads) << C.Set;
  }
  S->SetBoundBoxSize(5001);
  EXPECT_EQ(S->BoundBoxSize(), 4000);
  S->SetBoundBoxSize(801);
  EXPECT_EQ(S->BoundBoxSize(), 800);
  S->SetAxSize(-5);
  EXPECT_EQ(S->AxSize(), 0);
  S->SetLineWidth(0);
  EXPECT_EQ(S->LineWidth(), 1);
  S->SetLineWidth(50);
  EXPECT_EQ(S->LineWidth(), 32);
  S->SetAllocSize(0);
  EXPECT_EQ(S->AllocSize(), 1000);
  S->SetAllocSize(1000001);
  EXPECT_EQ(S->AllocSize(), 1000);
  S->SetCentX(9999);
  EXPECT_EQ(S->CentX(), 450);
  S->SetCentY(-3);
  EXPECT_EQ(S->CentY(), 0);
  S->SetColorData(0xFF123456);
  EXPECT_EQ(S->ColorData(), 0x123456u);
  // Set angles are not wrapped.
  S->SetViewAngleX(725);
  EXPECT_EQ(S->ViewAngleX(), 725);
}

TEST_F(Rot3D, ItemListAndIndexChecks) {
  EXPECT_EQ(S->TypeOfFirstItem(), Tr3Item::tkNone);
  S->SetColorData(kRed);
  S->SetDataTag(7);
  S->SetLineWidth(3);
  S->MarkAt(1, 2, 3, mkCircle);
  S->Line(0, 0, 0, 4, 5, 6);
  S->Moveto(1, 1, 1);
  S->Drawto(2, 2, 2);
  ASSERT_EQ(S->NumItems(), 4);
  EXPECT_EQ(S->TypeOfFirstItem(), Tr3Item::tkMarkAt);
  EXPECT_EQ(S->TypeOfLastItem(), Tr3Item::tkLineto);
  const Tr3ChartItem L = S->GetChartItem(1);
  EXPECT_EQ(L.ItemKind, Tr3Item::tkLine);
  EXPECT_EQ(L.z2, 6);
  EXPECT_EQ(L.marklw, 3);
  EXPECT_EQ(L.color, kRed);
  EXPECT_EQ(L.tag, 7);
  EXPECT_EQ(S->GetChartItem(0).marklw, mkCircle);

  // Out of range: tkNone records and ignored writes, for both accessor pairs.
  for (const int32_t Bad : {-1, 4, 1000}) {
    EXPECT_EQ(S->GetChartItem(Bad).ItemKind, Tr3Item::tkNone);
    EXPECT_EQ(S->GetItemParams(Bad).ItemKind, Tr3Item::tkNone);
    S->SetChartitem(Bad, L);
    S->SetItemParams(Bad, L);
  }
  EXPECT_EQ(S->NumItems(), 4);
  Tr3ChartItem Empty;
  S->SetItemParams(0, Empty);
  EXPECT_EQ(S->GetItemParams(0).ItemKind, Tr3Item::tkMarkAt);
  S->SetItemParams(0, L);
  EXPECT_EQ(S->GetItemParams(0).ItemKind, Tr3Item::tkLine);

  S->RemoveItem(9);
  S->RemoveFirstItem();
  EXPECT_EQ(S->NumItems(), 3);
  S->RemoveLastItem();
  EXPECT_EQ(S->TypeOfLastItem(), Tr3Item::tkMoveto);
  S->Clear();
  EXPECT_EQ(S->NumItems(), 0);
  EXPECT_EQ(S->TypeOfLastItem(), Tr3Item::tkNone);
}

TEST_F(Rot3D, MakeVisibleCentresOnTheMeanAndScalesEachSpanTo1000) {
  S->MarkAt(0, 0, 0, 0);
  S->Line(10, 100, 1000, 5, 50, 500);
  S->MarkAt(5, 50, 500, 0);
  S->MakeVisible();
  // Four points: x 0, 10, 5, 5.
  EXPECT_DOUBLE_EQ(S->OriginX(), 5);
  EXPECT_DOUBLE_EQ(S->OriginY(), 50);
  EXPECT_DOUBLE_EQ(S->OriginZ(), 500);
  EXPECT_DOUBLE_EQ(S->ScaleFactX(), 100);
  EXPECT_DOUBLE_EQ(S->ScaleFactY(), 10);
  EXPECT_DOUBLE_EQ(S->ScaleFactZ(), 1);

  S->SetIsoMetric(true); // rebuilds at once: all take the smallest factor
  EXPECT_DOUBLE_EQ(S->ScaleFactX(), 1);
  EXPECT_DOUBLE_EQ(S->ScaleFactY(), 1);

  S->SetScaleFactors(3, 4, 5);
  S->SetAutoScale(false); // with IsoMetric every axis takes ScaleFactX
  EXPECT_DOUBLE_EQ(S->ScaleFactY(), 3);
  EXPECT_DOUBLE_EQ(S->ScaleFactZ(), 3);

  S->SetOrigins(1, 2, 3);
  S->SetAutoOrigin(false);
  EXPECT_DOUBLE_EQ(S->OriginY(), 2);

  // Items that share one x value keep the x factor 1.
  S->Clear();
  S->SetAutoScale(true);
  S->SetIsoMetric(false);
  S->MarkAt(2, 0, 0, 0);
  S->MarkAt(2, 4, 8, 0);
  S->MakeVisible();
  EXPECT_DOUBLE_EQ(S->ScaleFactX(), 1);
  EXPECT_DOUBLE_EQ(S->ScaleFactY(), 250);
  EXPECT_DOUBLE_EQ(S->ScaleFactZ(), 125);
}

TEST_F(Rot3D, KnownPointsLandOnKnownPixels) {
  struct Case {
    const char* View;
    double ax, ay, az;
    bool ThreeAxes;
    TAxDir Dir;
    double x, y, z;
    TPoint Expected;
  };
  // Default view: R = [[-866, 500, 0], [171, 296, -940], [-470, -814, -342]]; the second
  // case needs division toward zero (-86100 div 5000 = -17, not -18).
  const Case Cases[] = {
      {"default", 110, 150, 210, false, adLeftHanded, 1000, 0, 0, {52, 184}},
      {"default", 110, 150, 210, false, adLeftHanded, -300, 200, 100, {296, 133}},
      {"default", 110, 150, 210, false, adLeftHanded, 0, 0, 500, {225, 56}},
      {"right-handed", 110, 150, 210, false, adRightHanded, 1000, 0, 0, {325, 209}},
      {"zero angles", 0, 0, 0, false, adLeftHanded, -300, 200, 100, {165, 190}},
      {"ax 90 az 90", 90, 0, 90, false, adLeftHanded, -300, 200, 100, {185, 130}},
      {"three axes ay 90", 0, 90, 0, true, adLeftHanded, -300, 200, 100, {245, 190}},
  };
  IdentityMapping();
  DataOnly();
  S->SetColorData(kRed);
  for (const Case& C : Cases) {
    S->Clear();
    S->MarkAt(C.x, C.y, C.z, mkPixel);
    S->MakeVisible();
    S->SetMouseRot3Axes(C.ThreeAxes);
    S->SetAxDir(C.Dir);
    S->SetViewAngles(C.ax, C.ay, C.az);
    EXPECT_EQ(S->DataToScreen(C.x, C.y, C.z), C.Expected) << C.View;
    EXPECT_EQ(At(C.Expected.X, C.Expected.Y), kRed) << C.View;
    EXPECT_EQ(CountColor(kRed), 1) << C.View;
  }
}

TEST_F(Rot3D, RightHandedAxesSwapTheScreenDirectionsOfXAndY) {
  const double Xx = S->GetRotMat(1, 1), Xy = S->GetRotMat(2, 1);
  const double Yx = S->GetRotMat(1, 2), Yy = S->GetRotMat(2, 2);
  S->SetAxDir(adRightHanded);
  EXPECT_EQ(S->GetRotMat(1, 1), Yx);
  EXPECT_EQ(S->GetRotMat(2, 1), Yy);
  EXPECT_EQ(S->GetRotMat(1, 2), Xx);
  EXPECT_EQ(S->GetRotMat(2, 2), Xy);
}

TEST_F(Rot3D, LinesAndMarksAreDrawnInTheirColours) {
  IdentityMapping();
  DataOnly();
  S->SetViewAngles(0, 0, 0); // screen = (225 + X / 5, 150 + Y / 5)
  S->SetColorData(kGreen);
  S->Line(-500, 0, 0, 500, 0, 0); // pixels 125 .. 324 of row 150
  S->SetColorData(kRed);
  S->MarkAt(0, 250, 0, mkSquareFilled); // 5 x 5 around (225, 200)
  S->MakeVisible();
  EXPECT_EQ(At(125, 150), kGreen);
  EXPECT_EQ(At(324, 150), kGreen);
  EXPECT_EQ(At(325, 150), clWhite);
  EXPECT_EQ(CountColor(kRed), 25);
}

// Every geometric mark, after a thin and a wide line, and cut by the control's edge, looks
// exactly as DrawMarkOnCanvas draws it; anti-aliased, within three levels a channel, the
// rounding of blending a stamp's cover in one step where the canvas blends fill and outline
// one after the other.
TEST_F(Rot3D, MarksLookAsTheSymbolDrawingMakesThem) {
  IdentityMapping();
  DataOnly();
  S->SetViewAngles(0, 0, 0);
  S->SetColorData(kRed);
  const std::pair<bool, int32_t> Cases[] = {{false, 1}, {false, 3}, {true, 1}, {true, 3}};
  for (const auto& [Smooth, Width] : Cases) {
    S->SetAntialiasing(Smooth);
    for (int Mark = 0; Mark <= 51; ++Mark) {
      S->Clear();
      S->SetLineWidth(Width);
      S->Moveto(-500, -500, 0); // (125, 50) - (145, 50)
      S->Drawto(-400, -500, 0);
      S->MarkAt(0, 0, 0, uint8_t(Mark));    // (225, 150)
      S->MarkAt(1125, 0, 0, uint8_t(Mark)); // (450, 150), on the edge
      S->MakeVisible();
      TBitmap Expected;
      Expected.SetSize(450, 300);
      TCanvas& C = Expected.Canvas();
      C.SetAntialiasing(Smooth);
      C.Pen().SetColor(kRed);
      C.Pen().SetWidth(Width);
      C.MoveTo(125, 50);
      C.LineTo(145, 50);
      C.Brush().SetColor(kRed);
      DrawMarkOnCanvas(C, uint8_t(Mark), 225, 150);
      DrawMarkOnCanvas(C, uint8_t(Mark), 450, 150);
      const TBitmap& D = Drawn();
      int Differ = 0, Worst = 0;
      for (int32_t y = 0; y < 300; ++y)
        for (int32_t x = 0; x < 450; ++x) {
          const TColor P = D.GetPixel(x, y), Q = Expected.GetPixel(x, y);
          int Channel = 0;
          for (int Shift = 0; Shift <= 16; Shift += 8)
            Channel = std::max(Channel, std::abs(int((P >> Shift) & 0xFF) - int((Q >> Shift) & 0xFF)));
          Differ += Channel > (Smooth ? 3 : 0);
          Worst = std::max(Worst, Channel);
        }
      EXPECT_EQ(Differ, 0) << "mark " << Mark << ", pen width " << Width << ", smooth " << Smooth
                           << ": " << Worst << " levels";
    }
  }
}

// Nothing to draw must not read a display entry: the first paint, and a paint after
// MakeVisible found no items (the list was emptied, the old entries are gone).
TEST_F(Rot3D, EmptyDisplayListsPaintOnlyTheScene) {
  DataOnly();
  EXPECT_EQ(CountColor(clWhite), 450 * 300);
  S->SetColorData(kRed);
  S->MarkAt(0, 0, 0, mkSquareFilled);
  S->MakeVisible();
  EXPECT_EQ(CountColor(kRed), 25);
  S->Clear();
  S->MakeVisible();
  EXPECT_EQ(CountColor(kRed), 0);
}

// Scale factors far beyond the data's span saturate in the scene space; the projection runs
// in 64 bits (the sanitizer build would stop at a 32-bit overflow) and drawing is clamped.
TEST_F(Rot3D, LargeScaleFactorsDoNotOverflow) {
  S->SetAutoOrigin(false);
  S->SetAutoScale(false);
  S->SetScaleFactors(1e12, 1e12, 1e12);
  S->SetViewAngles(0, 0, 0);
  S->MarkAt(1000, 1000, 1000, mkPlus);
  S->MarkAt(-1000, 0, 0, mkPlus);
  S->Line(-1000, -1000, -1000, 1000, 1000, 1000);
  S->MakeVisible();
  EXPECT_EQ(S->DataToScreen(1000, 0, 0).X, 225 + int64_t(2147483647) * 1000 / 5000);
  EXPECT_EQ(S->DataToScreen(-1000, 0, 0).X, 225 + int64_t(-2147483648LL) * 1000 / 5000);
  // Item 0 and the line's end project to about (429496954, 429496954).
  double Dist = 0;
  EXPECT_EQ(S->FindNearestItemScreen(2000000000, 2000000000, Tr3Item::tkEverything, Dist), 0);
  S->SetViewAngles(110, 150, 210);
  Drawn();
}

// A point with a coordinate that is not finite is left out of the mean and the spans and
// draws nothing: the scene looks as it does without it, a poly-line breaks there (the next
// point starts a new line), a Line with such an end is not drawn, and a mark there is
// neither labelled nor found on the screen.
TEST_F(Rot3D, PointsThatAreNotFiniteAreLeftOutAndDrawNothing) {
  DataOnly();
  S->SetColorData(kRed);
  constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double Inf = std::numeric_limits<double>::infinity();
  struct Bad {
    const char* Name;
    double x, y, z;
  };
  const Bad Cases[] = {
      {"NaN x", NaN, 5, 5}, {"+inf y", 5, Inf, 5}, {"-inf z", 5, 5, -Inf}, {"all NaN", NaN, NaN, NaN}};
  int Labels = 0;
  S->OnLblRequest = [&](TObject*, int32_t, std::string&, int32_t&, int32_t&, TAlignment&,
                        TVerticalAlignment&, TFont&) { ++Labels; };
  // The scene with the bad items (B given), or the same scene without them, where the line
  // that the bad point breaks restarts with a move.
  const auto Build = [&](const Bad* B) {
    S->Clear();
    S->MarkAt(0, 0, 0, mkCircle);
    if (B) S->MarkAt(B->x, B->y, B->z, mkCircle);
    S->Moveto(-10, 10, 0);
    S->Drawto(-5, 10, 5);
    if (B) S->Drawto(B->x, B->y, B->z);
    if (B) S->Drawto(10, 10, 10);
    else S->Moveto(10, 10, 10);
    S->Drawto(10, 20, 10);
    if (B) S->Line(B->x, B->y, B->z, 40, -40, 40);
    S->MakeVisible();
    Labels = 0;
    const TBitmap& D = Drawn();
    std::vector<TColor> Picture;
    for (int32_t y = 0; y < D.Height(); ++y)
      for (int32_t x = 0; x < D.Width(); ++x) Picture.push_back(D.GetPixel(x, y));
    return Picture;
  };
  const std::vector<TColor> Expected = Build(nullptr);
  const int ExpectedLabels = Labels;
  const std::array<double, 6> Mapping{S->OriginX(),     S->OriginY(),     S->OriginZ(),
                                      S->ScaleFactX(), S->ScaleFactY(), S->ScaleFactZ()};
  ASSERT_GT(CountColor(kRed), 0);
  for (const Bad& C : Cases) {
    const std::vector<TColor> Picture = Build(&C);
    EXPECT_EQ(Labels, ExpectedLabels) << C.Name;
    EXPECT_EQ((std::array<double, 6>{S->OriginX(), S->OriginY(), S->OriginZ(), S->ScaleFactX(),
                                     S->ScaleFactY(), S->ScaleFactZ()}),
              Mapping)
        << C.Name;
    EXPECT_TRUE(Picture == Expected) << C.Name;
    // The scene's origin lands on the centre, where a bad point would have been put.
    double Dist = 0;
    EXPECT_EQ(S->FindNearestItemScreen(225, 150, Tr3Item::tkMarkAt, Dist), 0) << C.Name;
  }

  // With no finite point the stored origin stays and the factors are 1.
  S->Clear();
  S->SetOrigins(1, 2, 3);
  S->MarkAt(NaN, 0, 0, mkCircle);
  S->Line(0, 0, 0, Inf, 0, 0);
  S->MakeVisible();
  EXPECT_EQ((std::array<double, 6>{S->OriginX(), S->OriginY(), S->OriginZ(), S->ScaleFactX(),
                                   S->ScaleFactY(), S->ScaleFactZ()}),
            (std::array<double, 6>{1, 2, 3, 1, 1, 1}));
  EXPECT_EQ(CountColor(kRed), 0);
}

TEST_F(Rot3D, NearestItemInDataSpace) {
  S->MarkAt(0, 0, 0, 0);
  S->Line(3, 0, 0, 100, 100, 100); // only the first point counts
  S->MarkAt(0, 4, 0, 0);
  S->MarkAt(-4, 0, 0, 0); // as near as item 2: the first wins
  double Dist = 0;
  EXPECT_EQ(S->FindNearestItemReal(2.9, 0, 0, Tr3Item::tkEverything, Dist), 1);
  EXPECT_NEAR(Dist, 0.1, 1e-12);
  EXPECT_EQ(S->FindNearestItemReal(100, 100, 100, Tr3Item::tkMarkAt, Dist), 2);
  EXPECT_EQ(S->FindNearestItemReal(0, 0, 0.5, Tr3Item::tkLine, Dist), 1);
  EXPECT_EQ(S->FindNearestItemReal(0, 0, 0, Tr3Item::tkLineto, Dist), -1);
  EXPECT_EQ(Dist, kNothingFound);
  EXPECT_EQ(S->FindNearestItemReal(0, 0, 0, Tr3Item::tkNone, Dist), -1);
  EXPECT_EQ(Dist, kNothingFound);
}

TEST_F(Rot3D, NearestItemOnTheScreen) {
  IdentityMapping();
  S->SetViewAngles(0, 0, 0);       // screen = (225 + X / 5, 150 + Y / 5)
  S->MarkAt(0, 0, 0, 0);           // (225, 150)
  S->Line(500, 0, 0, 500, 500, 0); // (325, 150) - (325, 250)
  S->MarkAt(-500, 0, 0, 0);        // (125, 150)
  S->MakeVisible();
  double Dist = 0;
  EXPECT_EQ(S->FindNearestItemScreen(325, 245, Tr3Item::tkEverything, Dist), 1);
  EXPECT_DOUBLE_EQ(Dist, 5);
  EXPECT_EQ(S->FindNearestItemScreen(325, 245, Tr3Item::tkMarkAt, Dist), 0);
  EXPECT_EQ(S->FindNearestItemScreen(130, 150, Tr3Item::tkEverything, Dist), 2);
  EXPECT_EQ(S->FindNearestItemScreen(130, 150, Tr3Item::tkMoveto, Dist), -1);
  EXPECT_EQ(Dist, kNothingFound);
  // The view counts: magnified twice, the line's end moves to (425, 350).
  S->SetMagnification(1.6);
  EXPECT_EQ(S->FindNearestItemScreen(425, 350, Tr3Item::tkEverything, Dist), 1);
  EXPECT_DOUBLE_EQ(Dist, 0);

  // Removed items leave stale entries until the next MakeVisible; those past the end of the
  // item list are skipped.
  S->SetMagnification(0.8);
  S->RemoveLastItem();
  EXPECT_EQ(S->FindNearestItemScreen(125, 150, Tr3Item::tkEverything, Dist), 0);
  S->RemoveFirstItem();
  S->RemoveFirstItem();
  EXPECT_EQ(S->FindNearestItemScreen(125, 150, Tr3Item::tkEverything, Dist), -1);
}

// The label request names the display entry: a tkLine before a mark adds one entry.
TEST_F(Rot3D, LabelRequestsCarryTheDisplayIndexAndPlaceTheText) {
  IdentityMapping();
  DataOnly();
  S->SetViewAngles(0, 0, 0);
  S->Font().SetColor(kGreen);
  S->SetColorData(kRed);
  S->MarkAt(0, 0, 0, mkPlus);
  S->Line(-500, -500, 0, -400, -500, 0);
  S->MarkAt(500, 0, 0, mkPlus); // display entry 3, at (325, 150)
  S->MarkAt(0, 250, 0, 'A');    // a character mark: no request
  S->MakeVisible();
  std::vector<int32_t> Seen;
  S->OnLblRequest = [&](TObject*, int32_t obj, std::string& Text, int32_t& dx, int32_t& dy,
                        TAlignment& HAlign, TVerticalAlignment& VAlign, TFont&) {
    Seen.push_back(obj);
    EXPECT_EQ(HAlign, taCenter);
    EXPECT_EQ(VAlign, vaCenter);
    if (obj != 3) return;
    Text = "W";
    dx = 10;
    dy = -20;
    HAlign = taLeftJustify;
    VAlign = vaTop;
  };
  const TBitmap& D = Drawn();
  EXPECT_EQ(Seen, (std::vector<int32_t>{0, 3}));
  // The label's top left corner is at (335, 130): its pixels lie right of and below it.
  int Ink = 0;
  for (int32_t y = 120; y < 160; ++y)
    for (int32_t x = 320; x < 360; ++x)
      if (D.GetPixel(x, y) == kGreen) {
        ++Ink;
        EXPECT_GE(x, 335);
        EXPECT_GE(y, 130);
      }
  EXPECT_GT(Ink, 0);
}

TEST_F(Rot3D, CubeShowsItsNearFacesShadedAndItsFrame) {
  S->SetShowAxes(false);
  S->SetViewAngles(0, 0, 0); // looking down the z axis: the z- face faces the viewer
  // Corners at (225 -+ 80, 150 -+ 80); only the z- face and edge-on faces show.
  EXPECT_EQ(At(225, 150), 0xEEEEEEu);
  EXPECT_EQ(At(145, 150), 0x404040u);
  EXPECT_EQ(At(140, 150), clWhite);
  S->SetBoundBoxStyle(bbFrame);
  EXPECT_EQ(At(225, 150), clWhite);
  EXPECT_EQ(At(145, 150), 0x404040u);
  S->SetBoundBoxStyle(bbNone);
  EXPECT_EQ(At(145, 150), clWhite);
}

TEST_F(Rot3D, OutputsShowThePaintedScene) {
  S->SetColorData(kRed);
  S->Line(0, 0, 0, 1, 1, 1);
  S->MarkAt(1, 0, 0, mkCircleFilled);
  S->MakeVisible();
  const std::string Png = testing::TempDir() + "rot3d_output.png";
  const std::string Svg = testing::TempDir() + "rot3d_output.svg";
  S->CopyToBMP(Png, false);
  TBitmap Loaded;
  Loaded.LoadFromFile(Png);
  TBitmap Painted;
  S->DrawTo(Painted, false);
  ASSERT_EQ(Loaded.Width(), 450);
  ASSERT_EQ(Loaded.Height(), 300);
  int Differ = 0;
  for (int32_t y = 0; y < 300; ++y)
    for (int32_t x = 0; x < 450; ++x) Differ += Loaded.GetPixel(x, y) != Painted.GetPixel(x, y);
  EXPECT_EQ(Differ, 0);

  S->CopyToWMF(Svg, true);
  std::ifstream In(Svg);
  const std::string Text((std::istreambuf_iterator<char>(In)), {});
  EXPECT_NE(Text.find("<svg"), std::string::npos);
  S->CopyToClipboardWMF(true);
  EXPECT_EQ(Clipboard().AsText(), Text);
  std::remove(Png.c_str());
  std::remove(Svg.c_str());
}

class Rot3DMouse : public Rot3D {
protected:
  // Anchors at (From) with no button, presses, drags to (To) and releases.
  void Drag(TPoint From, TPoint To, TMouseButton Button = mbLeft) {
    TShiftState Held;
    Held.Include(Button == mbLeft ? ssLeft : ssRight);
    Host.MouseMove(*Form, From.X, From.Y);
    Host.MouseDown(*Form, From.X, From.Y, Button, Held);
    Host.MouseMove(*Form, To.X, To.Y, Held);
    Host.MouseUp(*Form, To.X, To.Y, Button);
  }
};

TEST_F(Rot3DMouse, RotationAddsTheDragDistanceAndWrapsTheAngles) {
  // 45 pixels left of 450 turn az by 36 degrees; 30 pixels down of 300 turn ax by 36.
  Drag({200, 100}, {155, 130});
  EXPECT_DOUBLE_EQ(S->ViewAngleZ(), 246);
  EXPECT_DOUBLE_EQ(S->ViewAngleX(), 146);
  EXPECT_DOUBLE_EQ(S->ViewAngleY(), 150);
  // No drag distance, no turn.
  Drag({200, 100}, {200, 100});
  EXPECT_DOUBLE_EQ(S->ViewAngleZ(), 246);
  EXPECT_DOUBLE_EQ(S->ViewAngleX(), 146);
  // Past a full turn the angles wrap into 0 .. 360.
  S->SetViewAngles(350, 150, 5);
  Drag({200, 100}, {245, 130});
  EXPECT_DOUBLE_EQ(S->ViewAngleZ(), 329);
  EXPECT_DOUBLE_EQ(S->ViewAngleX(), 26);
  EXPECT_DOUBLE_EQ(S->GetRotMat(3, 3),
                   std::round(std::cos(26 * std::numbers::pi / 180) * 1000) / 1000);

  S->SetMouseRot3Axes(true);
  S->SetViewAngles(10, 20, 30);
  Drag({200, 100}, {155, 130});
  EXPECT_DOUBLE_EQ(S->ViewAngleX(), 46);
  EXPECT_DOUBLE_EQ(S->ViewAngleY(), 56);
  EXPECT_DOUBLE_EQ(S->ViewAngleZ(), 30);

  // The right button does not rotate; a drag leaving the control stops following.
  Drag({200, 100}, {100, 100}, mbRight);
  EXPECT_DOUBLE_EQ(S->ViewAngleX(), 46);
  Drag({200, 100}, {460, 100});
  EXPECT_DOUBLE_EQ(S->ViewAngleX(), 46);
}

TEST_F(Rot3DMouse, ZoomAndPanDrags) {
  S->SetMouseAction(maZoom);
  Drag({200, 100}, {200, 70}); // up by a tenth of the height: + 0.49
  EXPECT_DOUBLE_EQ(S->Magnification(), 4000.0 / 3101);
  Drag({200, 290}, {200, 0}); // clamped at 5
  EXPECT_DOUBLE_EQ(S->Magnification(), 5);

  S->SetMouseAction(maRotAndZoom);
  Drag({200, 290}, {200, 0}, mbRight);
  EXPECT_DOUBLE_EQ(S->Magnification(), 5);
  Drag({200, 0}, {200, 300}, mbRight);
  EXPECT_DOUBLE_EQ(S->Magnification(), 4000.0 / RoundInt(4000 / 0.1));

  S->SetMouseAction(maPan);
  Drag({200, 100}, {260, 50});
  EXPECT_EQ(S->CentX(), 285);
  EXPECT_EQ(S->CentY(), 100);
}

} // namespace

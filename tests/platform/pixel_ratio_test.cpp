// Pixel ratios other than 1: the canvas draws in units mapped onto the pixels, and forms are
// laid out and hit-tested in units but painted at the screen's resolution.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "controls/buttons.h"
#include "controls/combobox.h"
#include "controls/datetimepicker.h"
#include "controls/edits.h"
#include "controls/grids.h"
#include "controls/panels.h"
#include "controls/treeview.h"
#include "graphics/canvas.h"
#include "graphics/fonts.h"
#include "rtl/streams.h"
#include "support/font_engine_scope.h"
#include "support/form_fixture.h"

namespace zef {
namespace {

constexpr int kW = 48, kH = 32;
constexpr TColor kBack = RGB(250, 245, 240);
constexpr TColor kInk = RGB(200, 30, 60);
constexpr TColor kFill = RGB(40, 160, 90);

using TDraw = std::function<void(TCanvas&)>;

// The pixels of a kW x kH unit picture drawn at Ratio on kBack.
std::vector<uint32_t> Render(double Ratio, const TDraw& Draw, bool Antialiased = false) {
  TBitmap B;
  B.SetLogicalSize(kW, kH, Ratio);
  TCanvas& C = B.Canvas();
  C.Brush().SetColor(kBack);
  C.FillRect({0, 0, kW, kH});
  C.SetAntialiasing(Antialiased);
  C.Pen().SetColor(kInk);
  C.Brush().SetColor(kFill);
  C.Font().SetColor(kInk);
  Draw(C);
  C.Flush();
  return {B.Bits(), B.Bits() + std::size_t(B.Width()) * B.Height()};
}

// Picture P (W pixels wide) with every pixel made K x K.
std::vector<uint32_t> Enlarged(const std::vector<uint32_t>& P, int W, int K) {
  const int H = int(P.size()) / W;
  std::vector<uint32_t> Out(P.size() * K * K);
  for (int Y = 0; Y < H * K; ++Y)
    for (int X = 0; X < W * K; ++X) Out[std::size_t(Y) * W * K + X] = P[std::size_t(Y / K) * W + X / K];
  return Out;
}

// "" when the pictures (W pixels wide) agree, else how many pixels differ and the first.
std::string Differences(const std::vector<uint32_t>& A, const std::vector<uint32_t>& B, int W) {
  if (A.size() != B.size()) return "sizes differ";
  std::size_t N = 0, First = 0;
  for (std::size_t I = A.size(); I-- > 0;)
    if (A[I] != B[I]) ++N, First = I;
  if (N == 0) return "";
  return std::to_string(N) + " pixels differ, first at (" + std::to_string(First % W) + ", " +
         std::to_string(First / W) + "): " + std::to_string(A[First]) + " vs " + std::to_string(B[First]);
}

// How much ink a picture holds: the sum over its pixels of how far each lies from kBack
// towards the ink, in pixels of full ink.
double Weight(const std::vector<uint32_t>& P, TColor Ink = kInk) {
  double Sum = 0;
  const double Full = std::abs(int(GetGValue(Ink)) - int(GetGValue(kBack)));
  for (uint32_t V : P) Sum += std::abs(int(GetGValue(V)) - int(GetGValue(kBack))) / Full;
  return Sum;
}

class BuiltinFont : public ::testing::Test {
  test::EngineScope Scope{BuiltinFontEngine()};
};

using CanvasRatio = BuiltinFont;

// At a whole ratio, whatever lies on the unit grid (boxes, frames, axis-aligned lines of any
// pen and dash, pixels, bitmaps, the clip and origin, the built-in font at multiples of its
// design size) comes out as the ratio-1 picture with every pixel enlarged.
TEST_F(CanvasRatio, GridAlignedDrawingAtAWholeRatioIsTheUnitPictureEnlarged) {
  TBitmap Small(5, 4);
  for (int Y = 0; Y < 4; ++Y)
    for (int X = 0; X < 5; ++X) Small.SetPixel(X, Y, RGB(uint8_t(40 * X), uint8_t(60 * Y), 90));
  const struct {
    const char* Name;
    TDraw Draw;
  } Cases[] = {
      {"FillRect", [](TCanvas& C) { C.FillRect({3, 4, 20, 11}); }},
      {"Rectangle", [](TCanvas& C) { C.Rectangle(3, 4, 20, 11); }},
      {"Rectangle, pen 3", [](TCanvas& C) { C.Pen().SetWidth(3); C.Rectangle(5, 6, 30, 20); }},
      {"Rectangle, dashed",
       [](TCanvas& C) { C.Pen().SetStyle(psDash); C.Rectangle(2, 2, 44, 28); }},
      {"FrameRect", [](TCanvas& C) { C.FrameRect({3, 4, 20, 11}); }},
      {"Lines across and down",
       [](TCanvas& C) { C.MoveTo(2, 5); C.LineTo(40, 5); C.LineTo(40, 25); C.LineTo(7, 25); }},
      {"Dotted line", [](TCanvas& C) { C.Pen().SetStyle(psDot); C.MoveTo(1, 9); C.LineTo(45, 9); }},
      {"Dash-dot lines", [](TCanvas& C) {
         C.Pen().SetStyle(psDashDot);
         C.MoveTo(3, 3);
         C.LineTo(3, 30);
         C.LineTo(40, 30);
       }},
      {"Pixels", [](TCanvas& C) { C.SetPixels(0, 0, kInk); C.SetPixels(47, 31, kFill); C.SetPixels(9, 9, kInk); }},
      {"Bitmap", [&Small](TCanvas& C) { C.Draw(7, 3, Small); C.StretchDraw({20, 10, 35, 22}, Small); }},
      {"Clip and origin", [](TCanvas& C) {
         C.SetOrigin({5, 3});
         C.SetClipRect({0, 0, 20, 12});
         C.FillRect({-10, -10, 100, 100});
         C.Rectangle(4, 4, 30, 30);
       }},
      {"Text", [](TCanvas& C) { C.Brush().SetStyle(bsClear); C.TextOut(2, 3, "Axis 12.5 kg"); }},
      {"Text on a brush, clipped", [](TCanvas& C) { C.TextRect({4, 10, 30, 22}, 6, 12, "Gwq[]|"); }},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const std::vector<uint32_t> One = Render(1, Case.Draw);
    for (int K : {2, 3}) {
      SCOPED_TRACE(K);
      EXPECT_EQ(Differences(Render(K, Case.Draw), Enlarged(One, kW, K), kW * K), "");
    }
  }
}

// Off the grid the picture is not an enlargement, but every shape keeps its place and its
// weight grows with the area.
TEST_F(CanvasRatio, SlantedLinesAndCurvesKeepTheirPlaceAndWeight) {
  const struct {
    const char* Name;
    TDraw Draw;
    double Tolerance;  // of the weight, relative
  } Cases[] = {
      {"Diagonal", [](TCanvas& C) { C.MoveTo(2, 2); C.LineTo(40, 21); }, 0.02},
      {"Steep", [](TCanvas& C) { C.MoveTo(30, 1); C.LineTo(22, 30); }, 0.02},
      {"Wide lines (round ends)", [](TCanvas& C) {
         C.Pen().SetWidth(4);
         C.MoveTo(6, 12);
         C.LineTo(36, 12);
         C.LineTo(20, 28);
       }, 0.06},
      {"Ellipse", [](TCanvas& C) { C.Ellipse(4, 3, 40, 29); }, 0.06},
      {"Polygon", [](TCanvas& C) {
         const TPoint P[] = {{3, 3}, {44, 8}, {20, 29}};
         C.Polygon(P, 3);
       }, 0.08},
      {"Pie", [](TCanvas& C) { C.Pie(4, 2, 44, 30, 40, 2, 4, 30); }, 0.08},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const std::vector<uint32_t> One = Render(1, Case.Draw);
    const std::vector<uint32_t> Two = Render(2, Case.Draw);
    const double W1 = Weight(One) + Weight(One, kFill), W2 = Weight(Two) + Weight(Two, kFill);
    EXPECT_NEAR(W2 / (4 * W1), 1.0, Case.Tolerance);
    // Every drawn pixel lies within a pixel of an enlarged drawn pixel of the unit picture.
    const std::vector<uint32_t> Big = Enlarged(One, kW, 2);
    const auto Drawn = [](uint32_t V) { return V != uint32_t(kBack); };
    for (int Y = 0; Y < 2 * kH; ++Y)
      for (int X = 0; X < 2 * kW; ++X) {
        if (!Drawn(Two[std::size_t(Y) * 2 * kW + X])) continue;
        bool Near = false;
        for (int Dy = -1; Dy <= 1 && !Near; ++Dy)
          for (int Dx = -1; Dx <= 1 && !Near; ++Dx) {
            const int U = X + Dx, V = Y + Dy;
            Near = U >= 0 && V >= 0 && U < 2 * kW && V < 2 * kH && Drawn(Big[std::size_t(V) * 2 * kW + U]);
          }
        ASSERT_TRUE(Near) << X << "," << Y;
      }
  }
}

// At ratios between whole numbers the units' pixel edges are rounded: adjacent boxes share
// their edges (no gap, no overlap), and a one-unit line stays at least one pixel wide.
TEST_F(CanvasRatio, FractionalRatiosTileTheUnitsAndKeepThinLinesVisible) {
  for (double R : {1.25, 1.5, 1.75, 2.5}) {
    SCOPED_TRACE(R);
    TBitmap B;
    B.SetLogicalSize(kW, kH, R);
    TCanvas& C = B.Canvas();
    const auto CellColor = [](int X, int Y) { return RGB(uint8_t(X * 5), uint8_t(Y * 7), uint8_t((X + Y) % 2 * 200)); };
    for (int Y = 0; Y < kH; ++Y)
      for (int X = 0; X < kW; ++X) {
        C.Brush().SetColor(CellColor(X, Y));
        C.FillRect({X, Y, X + 1, Y + 1});
      }
    // Pixel P lies in the unit whose edges enclose it.
    const auto UnitOf = [R](int P) {
      int U = int(std::floor(P / R));
      while (DevicePixels(U + 1, R) <= P) ++U;
      while (DevicePixels(U, R) > P) --U;
      return U;
    };
    ASSERT_EQ(B.Width(), DevicePixels(kW, R));
    for (int Y = 0; Y < B.Height(); ++Y)
      for (int X = 0; X < B.Width(); ++X)
        ASSERT_EQ(B.GetPixel(X, Y), CellColor(UnitOf(X), UnitOf(Y))) << X << "," << Y;
    // A one-unit line on every row of units: each leaves ink on its rows.
    C.Brush().SetColor(clWhite);
    C.FillRect({0, 0, kW, kH});
    C.Pen().SetColor(clBlack);
    for (int Y = 0; Y < kH; Y += 2) {
      C.MoveTo(0, Y);
      C.LineTo(kW, Y);
    }
    for (int Y = 0; Y < kH; Y += 2) {
      int Ink = 0;
      for (int P = int(DevicePixels(Y, R)); P < DevicePixels(Y + 1, R); ++P) Ink += B.GetPixel(5, P) == clBlack;
      EXPECT_GE(Ink, 1) << "row " << Y;
    }
  }
}

// Anti-aliased drawing maps its continuous geometry: at ratio 2 the unit grid falls on pixel
// edges, so grid-aligned shapes and lines are as crisp as the aliased ones, and slanted ones
// carry four times the ink.
TEST_F(CanvasRatio, AntialiasedGeometryScalesWithTheRatio) {
  const TDraw Grid = [](TCanvas& C) {
    C.Rectangle(3, 4, 20, 11);
    C.MoveTo(2, 20);
    C.LineTo(40, 20);
    C.LineTo(40, 30);
    C.Pen().SetWidth(3);
    C.Rectangle(25, 3, 44, 15);
  };
  EXPECT_EQ(Differences(Render(2, Grid, true), Render(2, Grid, false), 2 * kW), "");
  const struct {
    const char* Name;
    TDraw Draw;
  } Slanted[] = {
      {"One-unit lines", [](TCanvas& C) { C.MoveTo(2, 2); C.LineTo(40, 21); C.LineTo(10, 29); }},
      {"Wide line", [](TCanvas& C) { C.Pen().SetWidth(3); C.MoveTo(2, 25); C.LineTo(44, 6); }},
      {"Ellipse", [](TCanvas& C) { C.Brush().SetStyle(bsClear); C.Ellipse(4, 3, 40, 29); }},
      {"Polygon", [](TCanvas& C) {
         const TPoint P[] = {{3, 3}, {44, 8}, {20, 29}};
         C.Pen().SetStyle(psClear);
         C.Polygon(P, 3);
       }},
  };
  for (const auto& Case : Slanted) {
    SCOPED_TRACE(Case.Name);
    const std::vector<uint32_t> One = Render(1, Case.Draw, true);
    const std::vector<uint32_t> Two = Render(2, Case.Draw, true);
    const double W1 = Weight(One) + Weight(One, kFill), W2 = Weight(Two) + Weight(Two, kFill);
    EXPECT_NEAR(W2 / (4 * W1), 1.0, 0.03);
  }
}

TEST_F(CanvasRatio, TextIsSetAtTheDeviceSizeAndMeasuredInUnits) {
  TBitmap B;
  B.SetLogicalSize(10, 10, 2);
  TBitmap One(10, 10);
  for (const char* S : {"", "Wide text", "ÄÖÜ µ"})
    EXPECT_EQ(B.Canvas().TextExtent(S), One.Canvas().TextExtent(S)) << S;
  // A height that is no multiple of the ratio is rounded up to whole units.
  B.SetPixelRatio(1.5);
  B.Canvas().Font().SetHeight(-11);
  const TSize E = B.Canvas().TextExtent("Wide text");
  TFont Device;
  Device.Assign(B.Canvas().Font());
  Device.SetHeight(-17);
  const TSize D = TextExtent(Device, "Wide text");
  EXPECT_EQ(E.cx, int(std::ceil(D.cx / 1.5)));
  EXPECT_EQ(E.cy, int(std::ceil(D.cy / 1.5)));
  // The pen moves on in units.
  B.Canvas().TextOut(1, 1, "Wide text");
  EXPECT_EQ(B.Canvas().PenPos(), (TPoint{1 + E.cx, 1}));
}

TEST(BitmapRatio, SizesAndBadRatios) {
  TBitmap B;
  B.SetLogicalSize(101, 7, 1.25);
  EXPECT_EQ(B.Width(), 126);  // 101 x 1.25 = 126.25
  EXPECT_EQ(B.Height(), 9);   // 8.75
  EXPECT_EQ(B.LogicalWidth(), 101);
  EXPECT_EQ(B.LogicalHeight(), 8);
  EXPECT_EQ(B.Canvas().ClipRect(), (TRect{0, 0, 101, 8}));
  for (double Bad : {0.0, -1.0, std::nan(""), std::numeric_limits<double>::infinity(), 1e-3, 100.0}) {
    SCOPED_TRACE(Bad);
    try {
      B.SetPixelRatio(Bad);
      ADD_FAILURE() << "accepted";
    } catch (const EArgumentError& E) {
      EXPECT_NE(std::string(E.what()).find("Pixel ratio"), std::string::npos) << E.what();
    }
    EXPECT_THROW(B.SetLogicalSize(10, 10, Bad), EArgumentError);
    EXPECT_EQ(B.PixelRatio(), 1.25);
    EXPECT_EQ(B.Width(), 126);
  }
  // A bitmap of another ratio is drawn at its size in units.
  TBitmap Hi;
  Hi.SetLogicalSize(4, 4, 2);
  Hi.Canvas().Brush().SetColor(clRed);
  Hi.Canvas().FillRect({0, 0, 4, 4});
  TBitmap Plain(10, 10);
  Plain.Canvas().Draw(1, 1, Hi);
  EXPECT_EQ(Plain.GetPixel(4, 4), clRed);
  EXPECT_EQ(Plain.GetPixel(5, 5), clWhite);
}

using FormRatio = test::FormTest;

// The form painted into a bitmap of ratio R.
std::vector<uint32_t> Paint(TForm& Form, double R) {
  TBitmap B;
  B.SetPixelRatio(R);
  Form.PaintTo(B);
  return {B.Bits(), B.Bits() + std::size_t(B.Width()) * B.Height()};
}

// With the built-in font the standard controls draw on the unit grid (frames, bevels, fills,
// text at multiples of its design size), so at ratio 2 a form is its ratio-1 picture with
// every pixel doubled: nothing moves, nothing is cut, text is as wide as before.
TEST_F(FormRatio, StandardControlsAtRatioTwoAreTheirUnitPictureDoubled) {
  auto* Button = Add<TButton>({10, 10, 90, 35});
  Button->SetCaption("Apply");
  auto* Edit = Add<TEdit>({100, 10, 200, 31});
  Edit->SetText("12.5 mm");
  auto* Label = Add<TLabel>({10, 50, 120, 64});
  Label->SetCaption("Depth (m)");
  auto* Panel = Add<TPanel>({130, 45, 290, 110});
  Panel->SetCaption("Panel");
  auto* Grid = Add<TStringGrid>({10, 120, 200, 190});
  Grid->SetCells(1, 1, "x");
  auto* Memo = Add<TMemo>({210, 120, 290, 190});
  Memo->SetText("one\ntwo");
  Form->SetActiveControl(Edit);
  Edit->SetSelStart(2);
  Edit->SetSelLength(3);
  const std::vector<uint32_t> One = Paint(*Form, 1);
  EXPECT_EQ(Differences(Paint(*Form, 2), Enlarged(One, 300, 2), 600), "");
  EXPECT_EQ(Differences(Paint(*Form, 3), Enlarged(One, 300, 3), 900), "");
}

// Controls that draw figures off the grid (ticks, arrows, circles) differ at the figures' edges
// only: a few pixels of the figures' edges.
TEST_F(FormRatio, FiguresOffTheGridDifferOnlyAtTheirEdges) {
  const std::function<void()> Makers[] = {
      [this] { Add<TComboBox>({10, 10, 150, 31})->SetText("Metres"); },
      [this] { Add<TDateTimePicker>({10, 10, 150, 31}); },
      [this] {
        auto* Tree = Add<TTreeView>({10, 10, 200, 150});
        TTreeNode* Root = Tree->Items().Add(nullptr, "Root");
        Tree->Items().AddChild(Root, "Leaf");
        Root->Expand(false);
      },
  };
  for (std::size_t I = 0; I < std::size(Makers); ++I) {
    SCOPED_TRACE(I);
    TearDown();
    SetUp();
    Makers[I]();
    const std::vector<uint32_t> One = Paint(*Form, 1);
    const std::vector<uint32_t> Two = Paint(*Form, 2);
    std::size_t N = 0;
    const std::vector<uint32_t> Big = Enlarged(One, 300, 2);
    ASSERT_EQ(Two.size(), Big.size());
    for (std::size_t K = 0; K < Big.size(); ++K) N += Two[K] != Big[K];
    EXPECT_LT(N, 200u);
  }
}

TEST_F(FormRatio, SurfaceSizeInputAndRefusedRatios) {
  auto* Button = Add<TButton>({10, 10, 90, 35});
  int Clicks = 0;
  Button->OnClick = [&Clicks](TObject*) { ++Clicks; };
  Form->SetPixelRatio(1.5);
  Form->UpdateSurface();
  EXPECT_EQ(Form->Surface().Width(), 450);
  EXPECT_EQ(Form->Surface().Height(), 300);
  EXPECT_EQ(Form->Surface().PixelRatio(), 1.5);
  // The mouse is in units whatever the ratio.
  EXPECT_EQ(Form->HitTest({50, 20}), Button);
  Form->DispatchMouseDown(mbLeft, {}, 50, 20);
  Form->DispatchMouseUp(mbLeft, {}, 50, 20);
  EXPECT_EQ(Clicks, 1);
  for (double Bad : {0.0, -2.0, std::nan(""), std::numeric_limits<double>::infinity()})
    EXPECT_THROW(Form->SetPixelRatio(Bad), EArgumentError);
  EXPECT_EQ(Form->PixelRatio(), 1.5);
  // Back at 1 the whole form is painted again at the new size.
  Form->SetPixelRatio(1);
  Form->UpdateSurface();
  EXPECT_EQ(Form->Surface().Width(), 300);
  EXPECT_EQ(Form->InvalidRect().Width(), 0);
}

// At ratios between whole numbers text set at the device size is not the unit-size text
// enlarged; controls measure it at their form's ratio, so a label fits its text whole, before
// and after the ratio changes.
TEST_F(FormRatio, LabelsFitTheirTextAtEveryRatio) {
  const std::string Text = "Wavelength W/m\xC2\xB2 = 12.5 Hz";
  auto* Label = Add<TLabel>({10, 10, 20, 20});
  Label->SetCaption(Text);
  for (double R : {1.25, 1.5, 1.75, 2.5, 1.0}) {
    SCOPED_TRACE(R);
    Form->SetPixelRatio(R);
    TBitmap Shown;
    Shown.SetPixelRatio(R);
    Form->PaintTo(Shown);
    // The same text drawn freely on the form's colour.
    TBitmap Free;
    Free.SetLogicalSize(300, 200, R);
    TCanvas& C = Free.Canvas();
    C.Brush().SetColor(Form->Color());
    C.FillRect({0, 0, 300, 200});
    C.SetFont(Label->Font());
    C.Brush().SetStyle(bsClear);
    C.TextOut(10, 10, Text);
    ASSERT_EQ(Shown.Width(), Free.Width());
    EXPECT_EQ(Differences({Shown.Bits(), Shown.Bits() + std::size_t(Shown.Width()) * Shown.Height()},
                          {Free.Bits(), Free.Bits() + std::size_t(Free.Width()) * Free.Height()}, Free.Width()),
              "");
    EXPECT_EQ(Label->Width(), C.TextWidth(Text));
  }
}

// Saved files record the resolution the ratio stands for.
TEST(BitmapRatio, FilesRecordTheirDotsPerInch) {
  const auto Saved = [](double Ratio, TImageFormat Format) {
    TBitmap B;
    B.SetLogicalSize(3, 2, Ratio);
    TMemoryStream S;
    B.SaveToStream(S, Format);
    const auto* P = static_cast<const uint8_t*>(S.Memory());
    return std::vector<uint8_t>(P, P + S.Size());
  };
  const auto Big32 = [](const uint8_t* P) { return uint32_t(P[0]) << 24 | uint32_t(P[1]) << 16 | uint32_t(P[2]) << 8 | P[3]; };
  const auto Little32 = [](const uint8_t* P) { return uint32_t(P[3]) << 24 | uint32_t(P[2]) << 16 | uint32_t(P[1]) << 8 | P[0]; };
  for (const auto& [Ratio, Dpi, PerMetre] : {std::tuple{1.0, 96, 3780u}, {2.0, 192, 7559u}, {3.125, 300, 11811u}}) {
    SCOPED_TRACE(Dpi);
    const std::vector<uint8_t> Png = Saved(Ratio, ifPNG);
    const std::string Text(Png.begin(), Png.end());
    const std::size_t At = Text.find("pHYs");
    ASSERT_NE(At, std::string::npos);
    EXPECT_EQ(Big32(&Png[At + 4]), PerMetre);
    EXPECT_EQ(Big32(&Png[At + 8]), PerMetre);
    EXPECT_EQ(Png[At + 12], 1);  // per metre
    const std::vector<uint8_t> Bmp = Saved(Ratio, ifBMP);
    EXPECT_EQ(Little32(&Bmp[38]), PerMetre);
    const std::vector<uint8_t> Jpeg = Saved(Ratio, ifJPEG);
    ASSERT_GT(Jpeg.size(), 20u);
    EXPECT_EQ(std::string(Jpeg.begin() + 6, Jpeg.begin() + 10), "JFIF");
    EXPECT_EQ(Jpeg[13], 1);  // dots per inch
    EXPECT_EQ(Jpeg[14] << 8 | Jpeg[15], Dpi);
  }
}

} // namespace
} // namespace zef

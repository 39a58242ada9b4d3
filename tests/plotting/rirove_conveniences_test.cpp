// Whole series at once, saving charts and scales to PNG and SVG, and the legend.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "ZEF_Scale.h"
#include "ZEF_rirove.h"
#include "graphics/fonts.h"
#include "host/headless.h"
#include "support/temp_dir.h"

using namespace zef;

namespace {

class ChartConveniences : public test::TempDirTest {
protected:
  void SetUp() override {
    TempDirTest::SetUp();
    SetHost(&Host);
    SetFontEngine(BuiltinFontEngine());
    for (TRIrove* X : {&A, &B}) {
      X->SetBounds(0, 0, 280, 200);
      X->SetRange(1, 0, 0, 10, 100);
    }
  }
  void TearDown() override {
    SetFontEngine(nullptr);
    SetHost(nullptr);
    TempDirTest::TearDown();
  }
  // Both charts stamp the same non-default attributes into new items.
  void StampBoth() {
    for (TRIrove* X : {&A, &B}) {
      X->SetDataColor(0x123456);
      X->SetPenStyle(psDash);
      X->SetFillColor(0x00FF00);
      X->SetDataTag(77);
      X->SetClassDefault(5);
      X->SetActiveLayer(2);
      X->SetAllocSize(3);
    }
  }
  static std::vector<std::array<uint8_t, kChartItemSize>> Bytes(const TRIrove& X, bool Anno) {
    std::vector<std::array<uint8_t, kChartItemSize>> Out;
    const int32_t N = Anno ? X.NumAnnos() : X.NumItems();
    for (int32_t I = 0; I < N; ++I) {
      Out.emplace_back();
      ChartItemToBytes(Anno ? X.AnnoContainer(I) : X.DataContainer(I), Out.back().data());
    }
    return Out;
  }
  THeadlessHost Host;
  TRIrove A{nullptr};
  TRIrove B{nullptr};
  const std::vector<double> Xs{1, 2, 3, 4, 5, 6, 7};
  const std::vector<double> Ys{10, 40, 20, 80, 30, 60, 50};
};

// In annotation mode a series appended at once gives byte for byte the items of the single
// commands, with the same allocation steps. In the data container each call makes one
// series item carrying the stamped attributes (its pixels are those of the same items).
TEST_F(ChartConveniences, SeriesEqualTheSingleCommands) {
  StampBoth();
  A.SetAnnoMode(true);
  B.SetAnnoMode(true);
  A.PlotLine(Xs, Ys);
  A.PlotMarks(Xs, Ys, mkCircleFilled, 3);
  B.MoveTo(Xs[0], Ys[0]);
  for (std::size_t I = 1; I < Xs.size(); ++I) B.DrawTo(Xs[I], Ys[I]);
  B.SetLineWidth(3);
  for (std::size_t I = 0; I < Xs.size(); ++I) B.MarkAt(Xs[I], Ys[I], mkCircleFilled);
  B.SetLineWidth(1);
  EXPECT_EQ(Bytes(A, true), Bytes(B, true));
  EXPECT_EQ(A.AnnoAllocated(), B.AnnoAllocated());

  A.SetAnnoMode(false);
  A.PlotLine(Xs, Ys);
  A.PlotMarks(Xs, Ys, mkCircleFilled, 3);
  EXPECT_EQ(A.NumItems(), 2);
  EXPECT_EQ(A.ItemCount(tkSeries), 2);
  for (const int32_t I : {0, 1}) {
    const TrcChartItem It = A.DataContainer(I);
    EXPECT_EQ(It.ItemKind, tkSeries);
    EXPECT_EQ(It.Color, 0x123456u);
    EXPECT_EQ(It.PenStyle, psDash);
    EXPECT_EQ(It.Tag, 77);
    EXPECT_EQ(It.ItemClass, 5);
    EXPECT_EQ(It.Layer, 2);
    EXPECT_EQ(It.LWid, I == 0 ? 1 : 3);
    EXPECT_EQ(It.Param2, I == 0 ? sdLine : sdMarks);
    EXPECT_EQ(A.SeriesLength(It.Param1), 7);
  }
  EXPECT_EQ(A.DataContainer(1).Param3, mkCircleFilled);
}

TEST_F(ChartConveniences, SeriesOfDifferentLengthsAreRefused) {
  A.SetName("Plot");
  A.MarkAt(1.0, 1.0, mkPlus);
  const std::vector<double> Short{1, 2};
  try {
    A.PlotMarks(Xs, Short, mkPlus);
    FAIL() << "no exception";
  } catch (const EZEFRIroveError& E) {
    EXPECT_EQ(E.Message(), "Component \"Plot\": PlotMarks: 7 x values but 2 y values; both "
                           "spans need the same length");
  }
  EXPECT_THROW(A.PlotLine(Short, Ys), EZEFRIroveError);
  A.PlotLine({}, {});
  EXPECT_EQ(A.NumItems(), 1);
  EXPECT_EQ(A.ItemCount(tkMoveTo), 0);
}

TEST_F(ChartConveniences, ChartSavesPngAndSvgOfItsPicture) {
  A.PlotLine(Xs, Ys);
  A.SetCaption("Signal");
  TBitmap Expected;
  A.CopyToBitmap(Expected, false);
  A.SavePNG(Path("chart.img"));  // PNG whatever the extension
  EXPECT_EQ(Get("chart.img").substr(0, 8), "\x89PNG\r\n\x1A\n");
  TBitmap Back;
  Back.LoadFromFile(Path("chart.img"));
  ASSERT_EQ(Back.Width(), 280);
  ASSERT_EQ(Back.Height(), 200);
  for (int32_t Y = 0; Y < 200; ++Y)
    for (int32_t X = 0; X < 280; ++X) ASSERT_EQ(Back.GetPixel(X, Y), Expected.GetPixel(X, Y));
  A.SaveSVG(Path("chart.svg"));
  EXPECT_EQ(Get("chart.svg"), A.ChartAsSVG(false));
  EXPECT_NE(Get("chart.svg").find("Signal"), std::string::npos);
}

// A stand-alone scale saves without a form: its labels are in the SVG as text, and the PNG
// shows its background and a tick-coloured axis.
TEST_F(ChartConveniences, ScaleSavesPngAndSvgWithoutAForm) {
  TScale S(nullptr);
  S.SetBounds(0, 0, 300, 60);
  S.SetRange(0, 50);
  S.SetColorBackGnd(clWhite);
  S.SetColorScale(clRed);
  S.SaveSVG(Path("scale.svg"));
  const std::string Svg = Get("scale.svg");
  EXPECT_NE(Svg.find("<svg"), std::string::npos);
  EXPECT_NE(Svg.find(">50<"), std::string::npos) << Svg.substr(0, 400);
  S.SavePNG(Path("scale.png"));
  TBitmap P;
  P.LoadFromFile(Path("scale.png"));
  ASSERT_EQ(P.Width(), 300);
  ASSERT_EQ(P.Height(), 60);
  EXPECT_EQ(P.GetPixel(150, 30), clWhite);
  int32_t Red = 0;
  for (int32_t Y = 0; Y < 60; ++Y)
    for (int32_t X = 0; X < 300; ++X) Red += P.GetPixel(X, Y) == clRed ? 1 : 0;
  EXPECT_GT(Red, 260);  // at least the base line
  TScale Empty(nullptr);
  Empty.SetBounds(0, 0, 0, 0);
  EXPECT_THROW(Empty.SavePNG(Path("empty.png")), EInvalidGraphic);
}

// The legend: a box in the asked corner of the data area holding each sample in its
// colour, and text labels with the entries' texts.
TEST_F(ChartConveniences, LegendSitsInItsCornerAndShowsItsEntries) {
  A.SetChartColor(clWhite);
  const std::vector<TCustomRIrove::TLegendEntry> Entries = {
      {"measured", clRed, mkSquareFilledLarge},
      {"fit", clBlue, -1, psSolid, 2},
  };
  EXPECT_EQ(A.ShowLegend(Entries, TCustomRIrove::lcBottomRight), 2);
  const TRect R = A.LegendBounds();
  const int32_t DaRight = A.LRim() + A.DataAreaWidth(), DaBottom = A.TRim() + A.DataAreaHeight();
  EXPECT_EQ(DaRight - R.Right, 5);  // 6 pixels inside the data area's last pixel
  EXPECT_EQ(DaBottom - R.Bottom, 5);
  EXPECT_GT(R.Width(), 30);
  EXPECT_EQ(A.TextLabels(1).Caption(), "measured");
  EXPECT_EQ(A.TextLabels(2).Caption(), "fit");
  EXPECT_EQ(A.TextLabels(1).AttachToData(), tlamNone);
  EXPECT_EQ(A.CountAnnoByClass({TCustomRIrove::kDefaultLegendClass}), 3);

  TBitmap Bmp;
  A.CopyToBitmap(Bmp, false);
  int32_t Red = 0, Blue = 0;
  for (int32_t Y = R.Top; Y < R.Bottom; ++Y)
    for (int32_t X = R.Left; X < R.Right; ++X) {
      Red += Bmp.GetPixel(X, Y) == clRed ? 1 : 0;
      Blue += Bmp.GetPixel(X, Y) == clBlue ? 1 : 0;
    }
  EXPECT_EQ(Red, 49);   // the 7 x 7 filled square
  EXPECT_GE(Blue, 40);  // the 20-pixel line, 2 pixels wide (a wide pen adds its ends)

  // A resize keeps the corner; removing takes everything away.
  A.SetBounds(0, 0, 400, 300);
  EXPECT_EQ(A.LRim() + A.DataAreaWidth() - A.LegendBounds().Right, 5);
  EXPECT_EQ(A.CountAnnoByClass({TCustomRIrove::kDefaultLegendClass}), 3);
  A.RemoveLegend();
  EXPECT_EQ(A.NumAnnos(), 0);
  EXPECT_EQ(A.TextLabels(1).Mode(), tlOff);
  EXPECT_EQ(A.TextLabels(2).Mode(), tlOff);
  EXPECT_EQ(A.LegendBounds().Width(), 0);
}

TEST_F(ChartConveniences, LegendShowsWhatTheFreeTextLabelsAllow) {
  for (int32_t I = 0; I < 29; ++I) A.AddTextLabel(1, 1, clBlack, "taken", 0);
  EXPECT_EQ(A.ShowLegend({{"one", clRed, mkPlus}, {"two", clBlue, mkCross}},
                         TCustomRIrove::lcTopLeft),
            1);
  EXPECT_EQ(A.TextLabels(30).Caption(), "one");
  EXPECT_EQ(A.LegendBounds().Left, A.LRim() + 6);
  EXPECT_EQ(A.LegendBounds().Top, A.TRim() + 6);
  // Showing again replaces the legend rather than adding a second one.
  A.ShowLegend({{"three", clRed, mkPlus}}, TCustomRIrove::lcTopLeft);
  EXPECT_EQ(A.TextLabels(30).Caption(), "three");
  EXPECT_EQ(A.NumAnnos(), 2);
}

} // namespace

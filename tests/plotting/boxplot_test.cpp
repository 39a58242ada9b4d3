// The box plot: column statistics, the display list built from them, labels, ranges, the
// data table it follows and the listing.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "ZEF_boxplot.h"
#include "support/form_fixture.h"

using namespace zef;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// Fills column Col with Values from row 1 and sizes the table to hold them.
void FillColumn(TDataTable& T, int32_t Col, const std::vector<double>& Values) {
  if (T.NrOfRows() < static_cast<int32_t>(Values.size()) || T.NrOfColumns() < Col)
    T.Resize(std::max(T.NrOfColumns(), Col),
             std::max(T.NrOfRows(), static_cast<int32_t>(Values.size())));
  for (std::size_t R = 0; R < Values.size(); ++R)
    T.SetElem(Col, static_cast<int32_t>(R + 1), Values[R]);
}

void EmptyColumn(TDataTable& T, int32_t Col) {
  for (int32_t R = 1; R <= T.NrOfRows(); ++R) T.SetCellState(Col, R, dtsEmpty);
}

// A 300 x 200 box plot on the test form (so it computes and draws), showing a table of the
// test's own.
class BoxPlot : public test::FormTest {
protected:
  void SetUp() override {
    FormTest::SetUp();
    P = Add<TBoxPlot>({0, 0, 300, 200});
    P->AssignAnotherDataTable(&T);
  }
  // The data items of one kind, in drawing order.
  std::vector<TrcChartItem> Items(TrcItem Kind) const {
    std::vector<TrcChartItem> R;
    for (int32_t I = 0; I < P->NumItems(); ++I)
      if (P->DataContainer(I).ItemKind == Kind) R.push_back(P->DataContainer(I));
    return R;
  }
  TDataTable T{1, 1};
  TBoxPlot* P = nullptr;
};

TEST_F(BoxPlot, StatisticsMatchHandComputedValues) {
  // Column 1: 7 1 3 9 5, h = 4 p / 100. Column 2: 2 4 4 10 with a cell that is not a number,
  // an empty one and an infinite value among them, h = 3 p / 100. Column 3 has no numbers.
  T.Resize(3, 7);
  FillColumn(T, 1, {7, 1, 3, 9, 5});
  for (int32_t R = 6; R <= 7; ++R) T.SetCellState(1, R, dtsEmpty);
  FillColumn(T, 2, {4, 99, 2, kInf, 10, 4, -99});
  T.SetCellState(2, 2, dtsNotANumber);
  T.SetCellState(2, 7, dtsEmpty);
  EmptyColumn(T, 3);
  struct Case {
    int32_t Col, Count;
    double Min, P10, Q1, Q2, Q3, P90, Max, Mean;
  };
  const Case Cases[] = {
      {1, 5, 1, 1.8, 3, 5, 7, 8.2, 9, 5},
      {2, 4, 2, 2.6, 3.5, 4, 5.5, 8.2, 10, 5},
      {3, 0, 0, 0, 0, 0, 0, 0, 0, 0},
  };
  ASSERT_EQ(P->NumColumns(), 3);
  for (const Case& C : Cases) {
    const TBoxStatistics S = P->Statistics(C.Col);
    SCOPED_TRACE("column " + std::to_string(C.Col));
    EXPECT_EQ(S.Count, C.Count);
    EXPECT_DOUBLE_EQ(S.Min, C.Min);
    EXPECT_DOUBLE_EQ(S.P10, C.P10);
    EXPECT_DOUBLE_EQ(S.Q1, C.Q1);
    EXPECT_DOUBLE_EQ(S.Q2, C.Q2);
    EXPECT_DOUBLE_EQ(S.Q3, C.Q3);
    EXPECT_DOUBLE_EQ(S.P90, C.P90);
    EXPECT_DOUBLE_EQ(S.Max, C.Max);
    EXPECT_DOUBLE_EQ(S.Mean, C.Mean);
  }
  EXPECT_EQ(P->Statistics(4).Count, 0);
  EXPECT_EQ(P->Statistics(0).Count, 0);
}

TEST_F(BoxPlot, StatisticsEqualTheTablesBlockStatistics) {
  // Many columns (more than one pass gathers) of random values with repeats and gaps.
  std::mt19937 Gen(3);
  std::normal_distribution<double> Normal(10, 3);
  T.BeginUpdate();
  T.Resize(11, 257);
  for (int32_t C = 1; C <= 11; ++C)
    for (int32_t R = 1; R <= 257; ++R) {
      T.SetElem(C, R, C % 2 ? std::round(Normal(Gen)) : Normal(Gen));
      if ((R * C) % 13 == 0) T.SetCellState(C, R, dtsNotANumber);
    }
  T.EndUpdate();
  for (int32_t C = 1; C <= 11; ++C) {
    const TBoxStatistics S = P->Statistics(C);
    double Lo, Hi, Mean, Var, Q1, Q2, Q3;
    T.MinMaxOfNumCells(C, 1, C, 257, Lo, Hi);
    T.MeanVarOfNumCells(C, 1, C, 257, Mean, Var);
    EXPECT_EQ(S.Count, T.QuartilesOfNumCells(C, 1, C, 257, Q1, Q2, Q3));
    EXPECT_EQ(S.Min, Lo);
    EXPECT_EQ(S.Max, Hi);
    EXPECT_EQ(S.Mean, Mean);
    EXPECT_EQ(S.Q1, Q1);
    EXPECT_EQ(S.Q2, Q2);
    EXPECT_EQ(S.Q3, Q3);
    EXPECT_EQ(S.P10, T.PercentileOfNumCells(10, C, 1, C, 257));
    EXPECT_EQ(S.P90, T.PercentileOfNumCells(90, C, 1, C, 257));
  }
}

TEST_F(BoxPlot, EachColumnWithNumbersGetsABoxInItsPlace) {
  // Column 1: 1 2 3 4 5 (Q1 2, median 3, Q3 4, mean 3); column 2 without numbers; column 3:
  // 10 20 (Q1 12.5, Q3 17.5).
  T.Resize(3, 5);
  FillColumn(T, 1, {1, 2, 3, 4, 5});
  EmptyColumn(T, 2);
  FillColumn(T, 3, {10, 20});
  for (int32_t R = 3; R <= 5; ++R) T.SetCellState(3, R, dtsEmpty);
  std::vector<TrcChartItem> Boxes = Items(tkRect);
  ASSERT_EQ(Boxes.size(), 2u);
  EXPECT_DOUBLE_EQ(Boxes[0].x, 0.75);
  EXPECT_DOUBLE_EQ(Boxes[0].y, 2);
  EXPECT_DOUBLE_EQ(Boxes[0].x2, 1.25);
  EXPECT_DOUBLE_EQ(Boxes[0].y2, 4);
  EXPECT_DOUBLE_EQ(Boxes[1].x, 2.75);
  EXPECT_DOUBLE_EQ(Boxes[1].y, 12.5);
  EXPECT_EQ(Boxes[1].FillColor, P->ColorBody());
  // Whiskers and median line per box; the mean is a mark (symbol 5), like min and max.
  EXPECT_EQ(Items(tkLine).size(), 2u * 3);
  const std::vector<TrcChartItem> Marks = Items(tkMarkAt);
  ASSERT_EQ(Marks.size(), 2u * 3);
  EXPECT_DOUBLE_EQ(Marks[2].y, 3); // the mean of column 1
  EXPECT_EQ(Marks[2].Color, P->ColorMean());

  // Horizontal boxes: the same with the coordinates exchanged.
  P->SetOrientation(bpltHorizontal);
  Boxes = Items(tkRect);
  ASSERT_EQ(Boxes.size(), 2u);
  EXPECT_DOUBLE_EQ(Boxes[0].x, 2);
  EXPECT_DOUBLE_EQ(Boxes[0].y, 0.75);
  EXPECT_DOUBLE_EQ(Boxes[0].x2, 4);
  EXPECT_DOUBLE_EQ(Boxes[0].y2, 1.25);

  // A data change rebuilds at once: column 2 gets a number, hence a box.
  T.SetCellState(2, 1, 0);
  EXPECT_EQ(Items(tkRect).size(), 3u);
}

TEST_F(BoxPlot, SettingsShapeTheBoxes) {
  FillColumn(T, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
  P->SetBoxWidth(1.5);
  EXPECT_EQ(P->BoxWidth(), 1);
  P->SetBoxWidth(-1);
  EXPECT_EQ(P->BoxWidth(), 0); // the box becomes a line
  EXPECT_DOUBLE_EQ(Items(tkRect)[0].x, Items(tkRect)[0].x2);
  P->SetBoxWidth(0.8);
  P->SetSymbolMedian(52);
  EXPECT_EQ(P->SymbolMedian(), 0);
  // Percentile lines a quarter of the box wide on each side, the median as a mark.
  P->SetShow90Perc(true);
  P->SetSymbolMedian(3);
  P->SetShowMean(false);
  P->SetShowMinMax(false);
  const std::vector<TrcChartItem> Lines = Items(tkLine);
  ASSERT_EQ(Lines.size(), 4u); // two whiskers, P10 and P90
  EXPECT_DOUBLE_EQ(Lines[2].x, 0.8);
  EXPECT_DOUBLE_EQ(Lines[2].x2, 1.2);
  EXPECT_DOUBLE_EQ(Lines[2].y, 2); // P10: h = 1
  EXPECT_DOUBLE_EQ(Lines[3].y, 10);
  ASSERT_EQ(Items(tkMarkAt).size(), 1u);
  EXPECT_DOUBLE_EQ(Items(tkMarkAt)[0].y, 6);

  // The handler recolours one column only.
  FillColumn(T, 2, {1, 2});
  P->OnBeforeBoxDraw = [](TObject*, int32_t Col, TColor&, TColor& Body, TColor&, TColor&, TColor&,
                          TColor&) {
    if (Col == 2) Body = 0x00FF00;
  };
  P->SetColorBody(0x123456);
  EXPECT_EQ(Items(tkRect)[0].FillColor, 0x123456u);
  EXPECT_EQ(Items(tkRect)[1].FillColor, 0x00FF00u);

  P->SetGridStyle(bpgsDotLines);
  EXPECT_EQ(P->TCustomRIrove::GridStyle(), gsHorizDotLines);
  P->SetOrientation(bpltHorizontal);
  EXPECT_EQ(P->TCustomRIrove::GridStyle(), gsVertDotLines);
}

TEST_F(BoxPlot, AutoRangeUsesTheColumnsThatHaveNumbersNow) {
  FillColumn(T, 1, {0, 10, 4});
  P->AutoRange(10);
  EXPECT_DOUBLE_EQ(P->Scale1X().RangeLow(), 0);
  EXPECT_DOUBLE_EQ(P->Scale1X().RangeHigh(), 2);
  EXPECT_DOUBLE_EQ(P->Scale1Y().RangeLow(), -1);
  EXPECT_DOUBLE_EQ(P->Scale1Y().RangeHigh(), 11);
  // A second column far away widens the range; emptied, it no longer counts.
  FillColumn(T, 2, {100, 200});
  P->AutoRange(0);
  EXPECT_DOUBLE_EQ(P->Scale1Y().RangeHigh(), 200);
  EmptyColumn(T, 2);
  P->AutoRange(10);
  EXPECT_DOUBLE_EQ(P->Scale1X().RangeHigh(), 3);
  EXPECT_DOUBLE_EQ(P->Scale1Y().RangeLow(), -1);
  EXPECT_DOUBLE_EQ(P->Scale1Y().RangeHigh(), 11);
  // Horizontal boxes put the values on x.
  P->SetOrientation(bpltHorizontal);
  P->AutoRange(10);
  EXPECT_DOUBLE_EQ(P->Scale1X().RangeLow(), -1);
  EXPECT_DOUBLE_EQ(P->Scale1X().RangeHigh(), 11);
  EXPECT_DOUBLE_EQ(P->Scale1Y().RangeHigh(), 3);
}

TEST_F(BoxPlot, OrientationExchangesRangesScalesAndLabelPlaces) {
  FillColumn(T, 1, {1, 2, 3});
  P->SetRange(0, -5, 4, 50);
  P->SetOrientation(bpltHorizontal);
  EXPECT_DOUBLE_EQ(P->Scale1X().RangeLow(), -5);
  EXPECT_DOUBLE_EQ(P->Scale1X().RangeHigh(), 50);
  EXPECT_DOUBLE_EQ(P->Scale1Y().RangeHigh(), 4);
  EXPECT_TRUE(P->Scale1X().Visible());
  EXPECT_FALSE(P->Scale1Y().Visible());
  TTextLabel& L = P->TextLabels(1);
  EXPECT_EQ(L.AttachToData(), tlamYOnly);
  EXPECT_DOUBLE_EQ(L.PosY(), 1);
  EXPECT_DOUBLE_EQ(L.PosX(), 300 - 8 - P->MarginRight());
  EXPECT_EQ(L.Alignment(), taRightJustify);
  P->Labels().SetPosition(-5);
  EXPECT_DOUBLE_EQ(L.PosX(), P->MarginLeft() + 5);
  EXPECT_EQ(L.Alignment(), taLeftJustify);

  P->SetOrientation(bpltVertical);
  EXPECT_DOUBLE_EQ(P->Scale1X().RangeLow(), 0);
  EXPECT_DOUBLE_EQ(P->Scale1X().RangeHigh(), 4);
  EXPECT_DOUBLE_EQ(P->Scale1Y().RangeLow(), -5);
  EXPECT_DOUBLE_EQ(P->Scale1Y().RangeHigh(), 50);
  EXPECT_FALSE(P->Scale1X().Visible());
  EXPECT_EQ(L.AttachToData(), tlamXOnly);
  EXPECT_DOUBLE_EQ(L.PosY(), P->MarginTop() + 5);
  EXPECT_EQ(L.VerticalAlignment(), vaTop);
  P->Labels().SetPosition(8);
  P->SetBounds(0, 0, 300, 180); // a resize places the labels again
  EXPECT_DOUBLE_EQ(L.PosY(), 180 - 8 - P->MarginBottom());
  EXPECT_EQ(L.VerticalAlignment(), vaBottom);
}

TEST_F(BoxPlot, LabelsCarryTheFirstThirtyColumnNames) {
  T.BeginUpdate();
  T.Resize(35, 3);
  for (int32_t C = 1; C <= 35; ++C) {
    FillColumn(T, C, {double(C), double(C + 1)});
    T.SetColName(C, "c" + std::to_string(C));
  }
  T.SetColName(2, "T\\#b0C"); // "\#b0" is the degree sign
  T.EndUpdate();
  EXPECT_EQ(Items(tkRect).size(), 35u);
  EXPECT_EQ(P->TextLabels(1).Caption(), "c1");
  EXPECT_EQ(P->TextLabels(2).Caption(), "T\u00B0C");
  EXPECT_EQ(P->TextLabels(30).Caption(), "c30");
  EXPECT_TRUE(P->TextLabels(30).Visible());
  EXPECT_EQ(P->TextLabels(30).Mode(), P->Labels().Mode());
  // Fewer columns hide the labels after the last one; the template's looks reach the rest.
  T.Resize(3, 3);
  TBoxPlotLabel Look;
  Look.SetTxtLblColorBkg(0x00FFFF);
  Look.SetTxtLblMode(tlShadow);
  Look.SetPosition(20);
  P->SetLabels(Look);
  EXPECT_TRUE(P->TextLabels(3).Visible());
  EXPECT_FALSE(P->TextLabels(4).Visible());
  EXPECT_EQ(P->TextLabels(3).ColorBkg(), 0x00FFFFu);
  EXPECT_EQ(P->TextLabels(3).Mode(), tlShadow);
  EXPECT_DOUBLE_EQ(P->TextLabels(3).PosY(), 200 - 20 - P->MarginBottom());
}

TEST_F(BoxPlot, ForeignTablesAreFollowedAndLetGo) {
  FillColumn(T, 1, {1, 2, 3});
  EXPECT_FALSE(P->OwnsData());
  EXPECT_EQ(&P->Data(), &T);
  EXPECT_TRUE(static_cast<bool>(T.OnChange));

  // Back to an own table: the foreign one is unhooked.
  P->AssignAnotherDataTable(nullptr);
  EXPECT_TRUE(P->OwnsData());
  EXPECT_FALSE(static_cast<bool>(T.OnChange));
  EXPECT_FALSE(static_cast<bool>(T.OnChangeSetup));
  EXPECT_EQ(P->Data().NrOfColumns(), 1);
  EXPECT_EQ(P->Statistics(1).Count, 100);
  T.SetElem(1, 1, 50); // no longer followed
  EXPECT_EQ(P->Statistics(1).Count, 100);

  // A foreign table destroyed while assigned: the plot falls back and keeps working.
  auto Gone = std::make_unique<TDataTable>(2, 4);
  P->AssignAnotherDataTable(Gone.get());
  EXPECT_EQ(P->NumColumns(), 2);
  Gone.reset();
  EXPECT_TRUE(P->OwnsData());
  EXPECT_EQ(P->NumColumns(), 1);
  P->Data().SetElem(1, 1, 1e6);
  EXPECT_EQ(P->Statistics(1).Max, 1e6);

  // A plot destroyed first leaves the table without its handlers, and the table's own
  // destruction calls nobody.
  auto Kept = std::make_unique<TDataTable>(1, 3);
  auto* Other = Add<TBoxPlot>({0, 0, 300, 200});
  Other->AssignAnotherDataTable(Kept.get());
  delete Other;
  EXPECT_FALSE(static_cast<bool>(Kept->OnChange));
  Kept->SetElem(1, 1, 2);
  Kept.reset();
}

TEST_F(BoxPlot, NothingIsComputedWhilePaintingIsSuppressed) {
  FillColumn(T, 1, {1, 2});
  P->SetSuppressPaint(true);
  FillColumn(T, 1, {1, 2, 30});
  EXPECT_EQ(P->Statistics(1).Max, 2);
  P->SetSuppressPaint(false);
  EXPECT_EQ(P->Statistics(1).Max, 30);
  EXPECT_EQ(Items(tkRect).size(), 1u);
}

TEST_F(BoxPlot, ListingAppendsTheBoxParameters) {
  const std::string Name = ::testing::TempDir() + "zef_boxplot_listing.asc";
  T.Resize(2, 4);
  FillColumn(T, 1, {1, 2, 3, 4});
  FillColumn(T, 2, {10, 20, 30, 40});
  T.SetColName(1, "Tensile strength");
  T.SetColName(2, "B");
  P->SaveDataASC(Name);
  std::ifstream In(Name, std::ios::binary);
  const std::string Text{std::istreambuf_iterator<char>(In), {}};
  In.close();
  std::filesystem::remove(Name);
  std::vector<std::string> Lines;
  for (std::size_t Start = 0, End; (End = Text.find("\r\n", Start)) != std::string::npos;
       Start = End + 2)
    Lines.push_back(Text.substr(Start, End - Start));
  ASSERT_GE(Lines.size(), 12u);
  const std::size_t B = Lines.size() - 12; // the block follows the table's own lines
  EXPECT_EQ(Lines[B - 1], "\"\" 0 4.00000000000000E+00 4.00000000000000E+01");
  EXPECT_EQ(Lines[B], "");
  EXPECT_EQ(Lines[B + 1], std::string(30, '-') + " Box Parameters " + std::string(30, '-'));
  EXPECT_EQ(Lines[B + 2], "");
  EXPECT_EQ(Lines[B + 3], "      Tensile st..      B       ");
  EXPECT_EQ(Lines[B + 4], "Mean:  2.50000E+00  2.50000E+01 ");
  EXPECT_EQ(Lines[B + 5], " Min:  1.00000E+00  1.00000E+01 ");
  EXPECT_EQ(Lines[B + 7], "  Q1:  1.75000E+00  1.75000E+01 ");
  EXPECT_EQ(Lines[B + 11], " Max:  4.00000E+00  4.00000E+01 ");
}

} // namespace

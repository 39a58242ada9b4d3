// Series items: the pixels of the equivalent line and mark items in every view, the
// pyramid's extremes against a plain scan, rings, borrowed arrays, queries, removal, files.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "ZEF_rirove.h"
#include "graphics/fonts.h"
#include "support/temp_dir.h"

using namespace zef;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct TPoints {
  std::vector<double> X, Y;
};

// A random walk with x never decreasing (steps of 0 included) and some NaN y values, or a
// scatter whose x goes back and forth.
TPoints RandomPoints(std::mt19937& Rng, std::size_t N, bool Monotone, bool WithNaN) {
  std::uniform_real_distribution<double> U(0, 1);
  TPoints P;
  double X = 0, Y = 50;
  for (std::size_t I = 0; I < N; ++I) {
    if (Monotone)
      X += U(Rng) < 0.1 ? 0 : U(Rng) * 20.0 / static_cast<double>(N);
    else
      X = U(Rng) * 10;
    Y = std::clamp(Y + (U(Rng) - 0.5) * 8, -20.0, 120.0);
    if (U(Rng) < 0.001) Y += 300; // spikes far outside
    P.X.push_back(X);
    P.Y.push_back(WithNaN && U(Rng) < 0.002 ? kNaN : Y);
  }
  return P;
}

// Views: the whole series, zoomed in (many points per pixel column and few), reversed
// axes, a logarithmic y axis, and a view so deep that the line reaches far outside.
struct TView {
  const char* Name;
  double XLo, YLo, XHi, YHi;
  bool LogY;
};
const std::vector<TView> kViews = {
    {"whole", 0, -30, 20, 130, false},         {"zoomed in", 4, 30, 4.5, 70, false},
    {"one column", 5, 0, 5.0004, 100, false},  {"x reversed", 12, -30, 2, 130, false},
    {"y reversed", 0, 130, 20, -30, false},    {"log y", 0, 1, 20, 500, true},
    {"deep", 7, 49.99, 7.00001, 50.01, false},
};

class BigSeries : public test::TempDirTest {
protected:
  void SetUp() override {
    TempDirTest::SetUp();
    SetFontEngine(BuiltinFontEngine());
    for (TRIrove* X : {&A, &B}) {
      X->SetAntialiasing(false);  // series and items draw the same aliased pixels
      X->SetBounds(0, 0, 320, 220);
      X->SetRange(1, 0, 0, 10, 100);
    }
  }
  void TearDown() override {
    SetFontEngine(nullptr);
    TempDirTest::TearDown();
  }
  // The same settings on both charts.
  template <class F>
  void Both(F Fn) {
    Fn(A);
    Fn(B);
  }
  // B gets the items a series of the points equals: the line, then the marks.
  void AddItems(TRIrove& C, const TPoints& P, TSeriesDraw Draw, uint8_t Mark) {
    if (Draw != sdMarks)
      for (std::size_t I = 0; I < P.X.size(); ++I) {
        if (I == 0)
          C.MoveTo(P.X[I], P.Y[I]);
        else
          C.DrawTo(P.X[I], P.Y[I]);
      }
    if (Draw != sdLine)
      for (std::size_t I = 0; I < P.X.size(); ++I) C.MarkAt(P.X[I], P.Y[I], Mark);
  }
  // Both data areas rendered, compared pixel by pixel; the first difference is reported.
  void ExpectSamePixels() {
    A.ShowGraf();
    B.ShowGraf();
    const TBitmap& PA = A.DataAreaBitmap();
    const TBitmap& PB = B.DataAreaBitmap();
    ASSERT_EQ(PA.Width(), PB.Width());
    ASSERT_EQ(PA.Height(), PB.Height());
    int Differ = 0;
    for (int32_t Y = 0; Y < PA.Height(); ++Y)
      for (int32_t X = 0; X < PA.Width(); ++X)
        if (PA.GetPixel(X, Y) != PB.GetPixel(X, Y) && Differ++ == 0)
          ADD_FAILURE() << "pixel (" << X << ", " << Y << "): series " << std::hex
                        << PA.GetPixel(X, Y) << ", items " << PB.GetPixel(X, Y);
    EXPECT_EQ(Differ, 0);
  }
  // Both charts in each view, their pixels compared.
  void ExpectSamePixelsInViews(const std::vector<TView>& Views, const std::string& Case) {
    for (const TView& V : Views) {
      SCOPED_TRACE(Case + ", " + V.Name);
      Both([&](TRIrove& C) {
        C.Scale1Y().SetLogarithmic(false);
        C.SetRange(1, V.XLo, V.YLo, V.XHi, V.YHi);
        C.Scale1Y().SetLogarithmic(V.LogY);
      });
      ExpectSamePixels();
    }
  }
  int CountPixels(const TBitmap& Bmp, TColor C) {
    int N = 0;
    for (int32_t Y = 0; Y < Bmp.Height(); ++Y)
      for (int32_t X = 0; X < Bmp.Width(); ++X) N += Bmp.GetPixel(X, Y) == C;
    return N;
  }
  TRIrove A{nullptr};
  TRIrove B{nullptr};
  std::mt19937 Rng{29};
};

struct TPenCase {
  const char* Name;
  TPenStyle Style;
  uint8_t Width;
};
// The one-pixel solid pen takes the column path; the others draw every point.
const TPenCase kPens[] = {{"solid 1", psSolid, 1}, {"solid 3", psSolid, 3}, {"dash", psDash, 1}};

TEST_F(BigSeries, LineDrawsThePixelsOfItsItemsInEveryView) {
  for (const bool Monotone : {true, false}) {
    const TPoints P = RandomPoints(Rng, Monotone ? 30000 : 3000, Monotone, true);
    for (const TPenCase& Pen : kPens) {
      A.ClearGraf();
      B.ClearGraf();
      Both([&](TRIrove& C) {
        C.SetDataColor(0x3366CC);
        C.SetPenStyle(Pen.Style);
        C.SetLineWidth(Pen.Width);
      });
      EXPECT_EQ(A.SeriesMonotone(A.AddSeries(P.X, P.Y)), Monotone);
      AddItems(B, P, sdLine, 0);
      ExpectSamePixelsInViews(kViews,
                              std::string(Monotone ? "monotone, " : "back and forth, ") + Pen.Name);
    }
  }
}

// Over positive values logarithmic axes keep the order of the points, so the column path
// applies there too.
TEST_F(BigSeries, LineOnLogarithmicAxesDrawsThePixelsOfItsItems) {
  TPoints P = RandomPoints(Rng, 30000, true, true);
  for (std::size_t I = 0; I < P.X.size(); ++I) {
    P.X[I] += 1;
    P.Y[I] += 25;
  }
  A.AddSeries(P.X, P.Y);
  AddItems(B, P, sdLine, 0);
  for (const bool LogX : {false, true}) {
    SCOPED_TRACE(LogX ? "log x and y" : "log y");
    Both([&](TRIrove& C) {
      C.SetRange(1, 4, 2, LogX ? 21 : 5, 200);
      C.Scale1X().SetLogarithmic(LogX);
      C.Scale1Y().SetLogarithmic(true);
    });
    ExpectSamePixels();
  }
}

TEST_F(BigSeries, MarksAndBothDrawThePixelsOfTheirItems) {
  const TPoints P = RandomPoints(Rng, 4000, true, true);
  struct TCase {
    TSeriesDraw Draw;
    uint8_t Mark, Width;
    bool AvoidDuplicates;
  };
  const TCase Cases[] = {{sdMarks, mkPlus, 1, false},
                         {sdMarks, mkCircleFilled, 2, true},
                         {sdLineAndMarks, mkSquare, 1, false},
                         {sdMarks, 'A', 1, false}};
  for (const TCase& K : Cases) {
    A.ClearGraf();
    B.ClearGraf();
    Both([&](TRIrove& C) {
      C.SetDataColor(0x208040);
      C.SetFillColor(0x4080FF);
      C.SetLineWidth(K.Width);
      C.SetAvoidDuplicateMarks(K.AvoidDuplicates);
    });
    A.AddSeries(P.X, P.Y, K.Draw, K.Mark);
    AddItems(B, P, K.Draw, K.Mark);
    ExpectSamePixelsInViews({kViews[0], kViews[1], kViews[3], kViews[5]},
                            "mark " + std::to_string(K.Mark));
  }
}

// A series keeps its place among items: a line before it and a mark after it draw as with
// the items in its place, the line continuing from the series' last point.
TEST_F(BigSeries, SeriesTakesItsPlaceInTheItemOrder) {
  const TPoints P = RandomPoints(Rng, 2000, true, false);
  Both([&](TRIrove& C) {
    C.SetRange(1, 0, -30, 20, 130);
    C.SetDataColor(clRed);
    C.SetLineWidth(4);
    C.MoveTo(1.0, 100.0);
    C.DrawTo(15.0, 0.0);
    C.SetLineWidth(1);
    C.SetDataColor(clBlue);
  });
  A.PlotLine(P.X, P.Y);
  AddItems(B, P, sdLine, 0);
  Both([&](TRIrove& C) {
    C.SetDataColor(clGreen);
    C.DrawTo(1.0, 50.0);
    C.MarkAt(5.0, 50.0, mkSquareFilledLarge);
  });
  EXPECT_EQ(A.NumItems(), 5);
  EXPECT_EQ(A.ItemCount(tkSeries), 1);
  // Zoomed in, most points lie outside the view: the line after the series still starts at
  // its last point.
  ExpectSamePixelsInViews({kViews[0], kViews[1], kViews[3]}, "in order");
}

// The pyramid's extremes equal a plain scan over random ranges, for a copied series, a
// ring whose appends wrapped around many times and a copied series grown by appends; the
// ring keeps the newest points in order.
TEST_F(BigSeries, ExtremesMatchAPlainScanAndRingsKeepTheNewestPoints) {
  const TPoints P = RandomPoints(Rng, 50000, false, true);
  const int32_t Copy = A.AddSeries(P.X, P.Y);
  const int32_t Ring = A.AddRingSeries(7777);
  const int32_t Grown = A.AddSeries({}, {}); // a copied series grown by appends
  std::vector<double> RX, RY;                // everything appended to the ring
  std::uniform_int_distribution<std::size_t> Batch(1, 3000);
  for (std::size_t At = 0; At < P.X.size();) {
    const std::size_t N = std::min(Batch(Rng), P.X.size() - At);
    for (const int32_t Id : {Ring, Grown})
      A.AppendToSeries(Id, std::span(P.X).subspan(At, N), std::span(P.Y).subspan(At, N));
    RX.insert(RX.end(), P.X.begin() + At, P.X.begin() + At + N);
    RY.insert(RY.end(), P.Y.begin() + At, P.Y.begin() + At + N);
    At += N;
  }
  ASSERT_EQ(A.SeriesLength(Ring), 7777);
  const std::size_t Dropped = RX.size() - 7777;
  for (const int64_t I : {int64_t{0}, int64_t{1}, int64_t{4000}, int64_t{7776}}) {
    double X = 0, Y = 0;
    ASSERT_TRUE(A.SeriesPoint(Ring, I, X, Y));
    EXPECT_EQ(X, RX[Dropped + I]);
    EXPECT_TRUE(Y == RY[Dropped + I] || (std::isnan(Y) && std::isnan(RY[Dropped + I])));
  }
  double X = 0, Y = 0;
  EXPECT_FALSE(A.SeriesPoint(Ring, 7777, X, Y));
  std::vector<double> CX(8000), CY(8000);
  ASSERT_EQ(A.CopySeriesPoints(Ring, 77, CX, CY), 7700);
  EXPECT_TRUE(std::equal(CX.begin(), CX.begin() + 7700, RX.begin() + Dropped + 77));
  for (const int32_t Id : {Copy, Ring, Grown}) {
    const std::size_t Len = static_cast<std::size_t>(A.SeriesLength(Id));
    const double* Ys = Id == Ring ? RY.data() + Dropped : P.Y.data();
    std::uniform_int_distribution<std::size_t> Pos(0, Len - 1);
    for (int K = 0; K < 300; ++K) {
      std::size_t Lo = Pos(Rng), Hi = K % 3 == 0 ? Lo + K % 40 : Pos(Rng);
      if (Lo > Hi) std::swap(Lo, Hi);
      Hi = std::min(Hi, Len - 1);
      double Min = HUGE_VAL, Max = -HUGE_VAL;
      for (std::size_t I = Lo; I <= Hi; ++I)
        if (!std::isnan(Ys[I])) Min = std::min(Min, Ys[I]), Max = std::max(Max, Ys[I]);
      double GotMin = 0, GotMax = 0;
      const bool Found = A.SeriesExtremes(Id, int64_t(Lo), int64_t(Hi), GotMin, GotMax);
      ASSERT_EQ(Found, Min <= Max) << Lo << ".." << Hi;
      if (Found) {
        ASSERT_EQ(GotMin, Min) << Lo << ".." << Hi;
        ASSERT_EQ(GotMax, Max) << Lo << ".." << Hi;
      }
    }
  }
}

// A ring draws the pixels of its newest points as items, also with x never decreasing
// (the column path) while the ring wraps; it becomes monotone again once the points that
// went back are dropped.
TEST_F(BigSeries, RingDrawsItsNewestPointsAfterWrapping) {
  const TPoints P = RandomPoints(Rng, 26000, true, true);
  const int32_t Ring = A.AddRingSeries(9000);
  const std::vector<double> Back{-5}, BackY{50};
  A.AppendToSeries(Ring, std::span(P.X).first(5000), std::span(P.Y).first(5000));
  A.AppendToSeries(Ring, Back, BackY);
  A.AppendToSeries(Ring, std::span(P.X).subspan(5000, 5000), std::span(P.Y).subspan(5000, 5000));
  EXPECT_FALSE(A.SeriesMonotone(Ring));
  A.AppendToSeries(Ring, std::span(P.X).subspan(10000), std::span(P.Y).subspan(10000));
  EXPECT_TRUE(A.SeriesMonotone(Ring));
  const TPoints Newest{{P.X.end() - 9000, P.X.end()}, {P.Y.end() - 9000, P.Y.end()}};
  AddItems(B, Newest, sdLine, 0);
  ExpectSamePixelsInViews({kViews[0], kViews[1], kViews[2]}, "ring");
}

// A borrowed series reads the application's arrays: changed data shows after SeriesChanged.
TEST_F(BigSeries, ViewShowsChangedArraysAfterSeriesChanged) {
  TPoints P = RandomPoints(Rng, 5000, true, false);
  const int32_t Id = A.AddSeriesView(P.X, P.Y);
  EXPECT_LT(A.SeriesBytes(Id), 5000 * 2); // the pyramid only
  for (double& Y : P.Y) Y = 100 - Y;
  P.X[10] = 1e9; // x now goes back after point 10
  A.SeriesChanged(Id);
  EXPECT_FALSE(A.SeriesMonotone(Id));
  double MinY = 0, MaxY = 0;
  ASSERT_TRUE(A.SeriesExtremes(Id, 0, 4999, MinY, MaxY));
  EXPECT_EQ(MinY, *std::min_element(P.Y.begin(), P.Y.end()));
  AddItems(B, P, sdLine, 0);
  Both([&](TRIrove& C) { C.SetRange(1, 0, -30, 20, 130); });
  ExpectSamePixels();
  try {
    A.AppendToSeries(Id, P.X, P.Y);
    FAIL() << "no exception";
  } catch (const EZEFRIroveError& E) {
    EXPECT_NE(E.Message().find("SeriesChanged"), std::string::npos);
  }
}

TEST_F(BigSeries, CopiedSeriesOwnsAboutSixteenBytesAPoint) {
  const TPoints P = RandomPoints(Rng, 100000, true, false);
  const int32_t Id = A.AddSeries(P.X, P.Y);
  EXPECT_LE(A.SeriesBytes(Id), 100000 * 18);
  EXPECT_GE(A.SeriesBytes(Id), 100000 * 16);
}

// The series item is an item: class and layer visibility, nearest-item queries, the
// description, removal and AutoRange treat it as one.
TEST_F(BigSeries, SeriesIsAnItemForQueriesVisibilityAndRemoval) {
  A.SetRange(1, 0, 0, 10, 100);
  A.MarkAt(9.0, 90.0, mkPlus);
  A.SetClassDefault(7);
  A.SetDataColor(clRed);
  const std::vector<double> X{1, 2, 3, 4}, Y{10, 30, 20, 40};
  const int32_t Id = A.AddSeries(X, Y, sdLineAndMarks, mkPlus);
  EXPECT_EQ(A.SeriesItemIndex(Id), 1);
  double Dist = 0;
  EXPECT_EQ(A.FindNearestItemReal(3.0, 21.0, tkEverything, 255, Dist), 1);
  EXPECT_DOUBLE_EQ(Dist, 1.0);
  EXPECT_EQ(A.FindNearestItemScreen(8.9, 88.0, tkEverything, 255, Dist), 0);
  EXPECT_EQ(A.FindNearestItemReal(3.0, 21.0, tkMarkAt, 255, Dist), 0);
  const std::string Text = ItemDescription(A.DataContainer(1), -1);
  EXPECT_NE(Text.find("elemtype: tkSeries"), std::string::npos);
  EXPECT_NE(Text.find("startpnt: [1"), std::string::npos); // the box: least x and y
  double MinX = 0, MinY = 0, MaxX = 0, MaxY = 0;
  A.FindMinMax(0, 1.5, 0, 10, 35, MinX, MinY, MaxX, MaxY); // points 2 and 3 of the series
  EXPECT_EQ(MinX, 2);
  EXPECT_EQ(MaxX, 3);
  EXPECT_EQ(MinY, 20);
  EXPECT_EQ(MaxY, 30);
  A.AutoRange(1, 0);
  EXPECT_EQ(A.Scale1X().RangeLow(), 1);
  EXPECT_EQ(A.Scale1Y().RangeHigh(), 90);

  A.ShowGraf();
  EXPECT_GT(CountPixels(A.DataAreaBitmap(), clRed), 20);
  A.SetClassVisible(7, false);
  A.ShowGraf();
  EXPECT_EQ(CountPixels(A.DataAreaBitmap(), clRed), 0);
  A.SetClassVisible(7, true);
  A.SetLayerVisible(1, false);
  A.ShowGraf();
  EXPECT_EQ(CountPixels(A.DataAreaBitmap(), clRed), 0);
  A.SetLayerVisible(1, true);

  A.ScaleSelectedItems(-1, 10, 2, 0, 7); // x := 10 - x, y := 2 y for the series' points
  double PX = 0, PY = 0;
  ASSERT_TRUE(A.SeriesPoint(Id, 1, PX, PY));
  EXPECT_EQ(PX, 8);
  EXPECT_EQ(PY, 60);
  EXPECT_FALSE(A.SeriesMonotone(Id));
  EXPECT_EQ(A.DataContainer(1).x2, 9); // the box follows
  EXPECT_EQ(A.DataContainer(1).y2, 80);
  A.RemoveItemsByClass(7);
  EXPECT_EQ(A.NumItems(), 1);
  EXPECT_EQ(A.ItemCount(tkSeries), 0);
  EXPECT_EQ(A.SeriesLength(Id), 0);
  EXPECT_EQ(A.SeriesItemIndex(Id), -1);
  EXPECT_THROW(A.AppendToSeries(Id, X, Y), EZEFRIroveError);
  const int32_t Next = A.AddSeries(X, Y);
  EXPECT_GT(Next, Id); // ids are not reused
  A.RemoveItem(0);
  EXPECT_EQ(A.SeriesItemIndex(Next), 0);
  A.RemoveItem(0);
  EXPECT_EQ(A.SeriesLength(Next), 0);
}

TEST_F(BigSeries, RefusesMismatchedSpansAndEmptyRings) {
  A.SetName("Plot");
  const std::vector<double> X{1, 2, 3}, Y{1, 2};
  try {
    A.AddSeries(X, Y);
    FAIL() << "no exception";
  } catch (const EZEFRIroveError& E) {
    EXPECT_EQ(E.Message(),
              "Component \"Plot\": AddSeries: 3 x values but 2 y values; both spans "
              "need the same length");
  }
  EXPECT_THROW(A.AddSeriesView(X, Y), EZEFRIroveError);
  EXPECT_THROW(A.AddRingSeries(0), EZEFRIroveError);
  const int32_t Ring = A.AddRingSeries(5);
  EXPECT_THROW(A.AppendToSeries(Ring, X, Y), EZEFRIroveError);
  EXPECT_THROW(A.SeriesChanged(Ring + 1), EZEFRIroveError);
  EXPECT_EQ(A.NumItems(), 1);
}

// SaveData writes a series as the items it equals: the file loads into any chart as them.
TEST_F(BigSeries, SaveDataWritesTheEquivalentItems) {
  const TPoints P = RandomPoints(Rng, 3000, true, true);
  Both([&](TRIrove& C) {
    C.SetDataColor(0x123456);
    C.SetFillColor(0x00FF00);
    C.SetDataTag(77);
    C.SetClassDefault(5);
    C.SetActiveLayer(2);
    C.SetLineWidth(2);
    C.Line(0.0, 0.0, 1.0, 1.0);
  });
  A.AddSeries(P.X, P.Y, sdLineAndMarks, mkCircle);
  AddItems(B, P, sdLineAndMarks, mkCircle);
  A.SaveData(Path("a.dat"));
  B.SaveData(Path("b.dat"));
  EXPECT_EQ(Get("a.dat"), Get("b.dat"));
}

// A strip chart: the x range follows the newest point of the ring.
TEST_F(BigSeries, FollowingRingMovesTheXRangeWithTheNewestPoint) {
  const int32_t Ring = A.AddRingSeries(1000);
  A.SetSeriesFollow(Ring, 2.5);
  EXPECT_EQ(A.SeriesFollow(Ring), 2.5);
  A.SetRange(1, 0, -1, 1, 1);
  std::vector<double> X(300), Y(300);
  for (int Frame = 0; Frame < 5; ++Frame) {
    for (std::size_t I = 0; I < X.size(); ++I) {
      X[I] = (Frame * 300.0 + I) * 0.01;
      Y[I] = std::sin(X[I]);
    }
    A.AppendToSeries(Ring, X, Y);
    EXPECT_DOUBLE_EQ(A.Scale1X().RangeHigh(), X.back());
    EXPECT_DOUBLE_EQ(A.Scale1X().RangeLow(), X.back() - 2.5);
    EXPECT_EQ(A.Scale1Y().RangeLow(), -1);
  }
  A.SetSeriesFollow(Ring, 0);
  A.AppendToSeries(Ring, std::vector<double>{100}, std::vector<double>{0});
  EXPECT_DOUBLE_EQ(A.Scale1X().RangeHigh(), X.back());
}

} // namespace

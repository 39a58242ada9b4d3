// The mini calendar: Easter dates, holiday lookup, the month layout, ISO week numbers, the
// sizing rule, navigation, the mouse and the painted cells.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "ZEF_MiniCal.h"
#include "ZEF_zefcolors.h"
#include "rtl/exceptions.h"
#include "support/form_fixture.h"

using namespace zef;

namespace {

TEST(EasterSunday, GaussFormulaDates) {
  struct Case {
    int32_t Year, Day, Month;
  };
  const Case Cases[] = {{2024, 31, 3}, {2025, 20, 4}, {2000, 23, 4}, {2019, 21, 4},
                        {2038, 25, 4}, {1818, 22, 3}, {2011, 24, 4}, {1943, 25, 4}};
  for (const Case& C : Cases) {
    int32_t Day = 0, Month = 0;
    CalcEasterSunday(C.Year, Day, Month);
    EXPECT_EQ(Day, C.Day) << C.Year;
    EXPECT_EQ(Month, C.Month) << C.Year;
  }
}

// A 300 x 180 calendar at the form's origin showing 15 March 2024 (1 March is a Friday).
class MiniCal : public test::FormTest {
protected:
  // The OnChange counter is attached only after SetDate, so setting up 15 March 2024 leaves
  // Changes at 0 and each test counts only its own change events.
  void SetUp() override {
    FormTest::SetUp();
    C = Add<TMiniCal>({0, 0, 300, 180});
    C->SetDate(EncodeDate(2024, 3, 15));
    C->OnChange = [this](TObject*) { ++Changes; };
  }
  // The caption is preset to "stale", so a lookup that finds nothing must also clear it to give
  // "-"; one that left the text alone would give "-stale".
  std::string Holiday(int32_t Y, int32_t M, int32_t D) {
    std::string Caption = "stale";
    return C->CheckHoliday(Y, M, D, Caption) ? Caption : "-" + Caption;
  }
  // Clicks the centre of the cell's rectangle; the calendar sits at the form's origin, so control
  // and form coordinates agree.
  void ClickCell(int Col, int Row) {
    const TRect R = C->CellRect(Col, Row);
    Host.Click(*Form, (R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2);
  }
  TMiniCal* C = nullptr;
  int Changes = 0;
};

// Easter 2025 is 20 April: Pentecost Sunday is +49 (8 June), Ascension +39 (29 May), Corpus
// Christi +60 (19 June); lgUnknown gets the English captions.
TEST_F(MiniCal, FindsFixedAndMovableHolidaysByLanguage) {
  C->SetLanguage(lgGerman);
  EXPECT_EQ(Holiday(2025, 6, 19), "Fronleichnam"); // Easter + 60
  EXPECT_EQ(Holiday(2025, 12, 26), "Stephanitag");
  EXPECT_EQ(Holiday(2024, 4, 1), "Ostermontag");    // across the month: Easter 31 March
  EXPECT_EQ(Holiday(2025, 6, 8), "Pfingstsonntag"); // Easter + 49
  EXPECT_EQ(Holiday(2025, 6, 20), "-");             // caption cleared when none is found
  C->SetLanguage(lgSpanish);
  EXPECT_EQ(Holiday(2025, 1, 1), "D\u00EDa de A\u00F1o Nuevo");
  C->SetLanguage(lgUnknown);
  EXPECT_EQ(Holiday(2025, 5, 29), "Ascension Day");
  EXPECT_EQ(C->NumHolidays(), 8);
}

TEST_F(MiniCal, HolidayListOrderClearAndLanguageReset) {
  // User entries are appended after the eight built-in ones, so the dated one is index 9 and the
  // repeating one index 10; indexes start at 1, so 0 and 11 fail.
  C->AddHoliday(26, 12, 2025, "Party");
  C->AddRepeatHoliday(3, 10, "Unity Day");
  EXPECT_EQ(C->NumHolidays(), 10);
  // The lookup returns the first match in list order, so the built-in 26 December hides "Party".
  EXPECT_EQ(Holiday(2025, 12, 26), "Boxing Day"); // the built-in row comes first
  EXPECT_EQ(Holiday(2031, 10, 3), "Unity Day");

  int32_t D = 0, M = 0, Y = 0;
  bool Repeat = true;
  std::string Text;
  ASSERT_TRUE(C->RetrieveHoliday(9, D, M, Y, Repeat, Text));
  // Checks day and month at once: 26 * 10000 + 12 * 100 = 261200.
  EXPECT_EQ(D * 10000 + M * 100, 261200);
  EXPECT_EQ(Y, 2025);
  EXPECT_FALSE(Repeat);
  EXPECT_EQ(Text, "Party");
  ASSERT_TRUE(C->RetrieveHoliday(1, D, M, Y, Repeat, Text));
  EXPECT_EQ(Y, TMiniCal::kRepeatYear);
  EXPECT_TRUE(Repeat);
  EXPECT_FALSE(C->RetrieveHoliday(0, D, M, Y, Repeat, Text));
  EXPECT_FALSE(C->RetrieveHoliday(11, D, M, Y, Repeat, Text));

  // Clearing drops only the listed holidays; Easter-based ones are computed and stay until movable
  // holidays are switched off.
  C->ClearHolidayList();
  EXPECT_EQ(C->NumHolidays(), 0);
  EXPECT_EQ(Holiday(2025, 12, 25), "-");
  EXPECT_EQ(Holiday(2025, 4, 20), "Easter Day");
  C->SetShowMovableHolidays(false);
  EXPECT_EQ(Holiday(2025, 4, 20), "-");

  // SetLanguage reloads the eight built-in holidays and drops both user entries.
  C->SetLanguage(lgEnglish); // even the same language restores the built-in list alone
  EXPECT_EQ(C->NumHolidays(), 8);
}

// A cell's day is 7 * (Row - 2) + Col - 1 + MonthOffset, so day 1 sits in column 2 - MonthOffset:
// Friday 1 March is column 5 with Monday first.
TEST_F(MiniCal, LaysTheMonthFromTheFirstDayOfWeek) {
  EXPECT_EQ(C->MonthOffset(), -3); // 1 March 2024 in column 5
  C->SetFirstDayOfWeek(dwSun);
  EXPECT_EQ(C->MonthOffset(), -4); // column 6
  // A real change of the first weekday fires OnChange once; setting the same value again fires
  // nothing.
  EXPECT_EQ(Changes, 1);
  C->SetFirstDayOfWeek(dwSun);
  EXPECT_EQ(Changes, 1);
  C->SetFirstDayOfWeek(dwFri);
  EXPECT_EQ(C->MonthOffset(), 1); // column 1
  C->SetFirstDayOfWeek(dwSat);
  // The offset ranges from -5 to 1, so day 1 falls in column 7 rather than column 0, which holds
  // the week numbers.
  EXPECT_EQ(C->MonthOffset(), -5); // column 7, the last day of a week from Saturday
}

// Rows 2 to 7 are weeks starting Monday. In December 2024 the 1st is a Sunday in row 2, so row 7
// runs from 30 December to 5 January 2025, ISO week 1.
TEST_F(MiniCal, WeekNumbersAcrossYearBoundaries) {
  struct Case {
    int32_t Y, M, Row, Week;
  };
  const Case Cases[] = {
      {2021, 1, 2, 53}, // 1 January 2021 is a Friday of week 53 of 2020
      {2021, 1, 3, 1},  {2024, 12, 6, 52}, {2024, 12, 7, 1}, // 5 January 2025
      {2026, 1, 2, 1},  {2015, 12, 7, 1},  {2020, 12, 6, 53},
  };
  for (const Case& K : Cases) {
    C->SetDate(EncodeDate(K.Y, K.M, 1));
    EXPECT_EQ(C->WeekOfRow(K.Row), K.Week) << K.Y << "-" << K.M << " row " << K.Row;
  }
}

TEST_F(MiniCal, SizesColumnsAndRowsToTheControl) {
  // Client 296 x 176 inside the Ctl3D border: columns (296 - 7) / 8, rows (176 - 7) / 8.
  EXPECT_EQ(C->DefaultColWidth(), 36);
  // Column 0 takes what is left: (300 + 2) - 7 * (36 + 2) = 36, and for rows (180 + 2) - 7 * (21 +
  // 2) = 21.
  EXPECT_EQ(C->DefaultRowHeight(), 21);
  EXPECT_EQ(C->ColWidths(0), 300 + 2 - 7 * 38);
  EXPECT_EQ(C->RowHeights(0), 180 + 2 - 7 * 23);
  EXPECT_EQ(C->ColWidths(3), 36);
  C->SetBounds(0, 0, 250, 150); // client 246 x 146
  // (246 - 7) / 8 = 29 and (146 - 7) / 8 = 17, both rounded down.
  EXPECT_EQ(C->DefaultColWidth(), 29);
  EXPECT_EQ(C->DefaultRowHeight(), 17);
  EXPECT_EQ(C->ColWidths(0), 252 - 7 * 31);
  EXPECT_EQ(C->RowHeights(0), 152 - 7 * 19);
  C->SetCtl3D(false); // a one-pixel border: client 248 x 148, allowance 5
  // (248 - 5) / 8 = 30 and (148 - 5) / 8 = 17; column 0 becomes 255 - 224 = 31.
  EXPECT_EQ(C->DefaultColWidth(), 30);
  EXPECT_EQ(C->DefaultRowHeight(), 17);
  EXPECT_EQ(C->ColWidths(0), 255 - 7 * 32);
  EXPECT_EQ(C->RowHeights(0), 155 - 7 * 19);
}

// Moving by month or year clamps the day to the target month's length. Example: 31 March 2024
// minus one month gives 29 February. PrevYear from 28 February 2025 keeps day 28 even though 2024
// has a 29th.
TEST_F(MiniCal, NavigationKeepsTheDayWithinTheMonth) {
  C->SetDate(EncodeDate(2024, 2, 29));
  C->NextYear();
  EXPECT_EQ(C->Date(), EncodeDate(2025, 2, 28));
  C->SetDate(EncodeDate(2024, 3, 31));
  C->PrevMonth();
  EXPECT_EQ(C->Date(), EncodeDate(2024, 2, 29));
  C->SetDate(EncodeDate(2024, 12, 31));
  C->NextMonth();
  EXPECT_EQ(C->Date(), EncodeDate(2025, 1, 31));
  C->SetDate(EncodeDate(2025, 2, 3));
  C->LastDayOfMonth();
  EXPECT_EQ(C->Date(), EncodeDate(2025, 2, 28));
  C->PrevYear();
  EXPECT_EQ(C->Date(), EncodeDate(2024, 2, 28));
}

// Zero day or year, or a day the new month lacks (31 February), throws and fires no OnChange.
// Month 13, year -4 and day 32 are dropped without an error.
TEST_F(MiniCal, ImpossibleDatesRaiseAndKeepTheDate) {
  C->SetDate(EncodeDate(2024, 1, 31));
  const int Before = Changes;
  EXPECT_THROW(C->SetMonth(2), EConvertError);
  EXPECT_THROW(C->SetDay(0), EConvertError);
  EXPECT_THROW(C->SetYear(0), EConvertError);
  EXPECT_EQ(C->Date(), EncodeDate(2024, 1, 31));
  EXPECT_EQ(Changes, Before);
  C->SetMonth(13); // out of range: ignored
  C->SetYear(-4);
  C->SetDay(32);
  EXPECT_EQ(C->Date(), EncodeDate(2024, 1, 31));
  C->SetYear(2023);
  EXPECT_EQ(C->Date(), EncodeDate(2023, 1, 31));
}

TEST_F(MiniCal, ValuesThatAreNoDateRaiseAndKeepTheDate) {
  const double Inf = std::numeric_limits<double>::infinity();
  // Covers too large, too small, NaN, both infinities and the day after 31 December 9999; the
  // date, month and painting must all survive.
  const double Refused[] = {3e6, std::nan(""), Inf, -Inf, -1e6, EncodeDate(9999, 12, 31) + 1};
  for (const double V : Refused) {
    EXPECT_THROW(C->SetDate(V), EConvertError) << V;
    EXPECT_EQ(C->Date(), EncodeDate(2024, 3, 15)) << V;
  }
  EXPECT_EQ(Changes, 0);
  EXPECT_EQ(C->Month(), 3);
  EXPECT_NO_THROW(Form->PaintTo(Bmp));
}

// December 9999 has offset -1, so cell (1, 7) is day 35 + 0 - 1 = 34, that is 3 January 10000. The
// cells that day and the next-month and next-year buttons would reach must leave the date
// unchanged.
TEST_F(MiniCal, FirstAndLastMonthsPaintAndClicksStayInside) {
  // December 9999: the 1st is a Wednesday (column 3), row 7 holds 3 to 9 January 10000.
  C->SetDate(EncodeDate(9999, 12, 31));
  EXPECT_NO_THROW(Form->PaintTo(Bmp));
  EXPECT_EQ(C->WeekOfRow(6), 52);
  EXPECT_EQ(C->WeekOfRow(7), 1); // 6 January 10000 is the first Thursday of that year
  Changes = 0;
  for (const TGridCoord Cell : {TGridCoord{1, 7}, TGridCoord{6, 0}, TGridCoord{7, 0}})
    EXPECT_NO_THROW(ClickCell(Cell.X, Cell.Y)) << Cell.X << "," << Cell.Y;
  EXPECT_EQ(C->Date(), EncodeDate(9999, 12, 31));
  EXPECT_EQ(Changes, 0);
  EXPECT_THROW(C->NextMonth(), EConvertError);

  C->SetDate(EncodeDate(1, 1, 1));
  EXPECT_NO_THROW(Form->PaintTo(Bmp));
  for (const TGridCoord Cell : {TGridCoord{1, 0}, TGridCoord{2, 0}})
    EXPECT_NO_THROW(ClickCell(Cell.X, Cell.Y)) << Cell.X << "," << Cell.Y;
  EXPECT_EQ(C->Date(), EncodeDate(1, 1, 1));
  // At 1 January 1 the previous-year and previous-month buttons do nothing, but next month works.
  ClickCell(6, 0);
  EXPECT_EQ(C->Date(), EncodeDate(1, 2, 1));
}

TEST_F(MiniCal, MouseSelectsDaysAndNavigates) {
  ClickCell(3, 4); // 7 * 2 + 3 - 1 - 3 = 13 March
  EXPECT_EQ(C->Date(), EncodeDate(2024, 3, 13));
  EXPECT_EQ(Changes, 1);

  C->SetAutoSwitch(false);
  // Cell (1, 2) is day 0 + 1 - 1 - 3 = -3, that is 26 February. With AutoSwitch off, a grey day
  // from another month is ignored.
  ClickCell(1, 2); // 26 February, grey
  EXPECT_EQ(C->Date(), EncodeDate(2024, 3, 13));
  EXPECT_EQ(Changes, 1);
  C->SetAutoSwitch(true);
  ClickCell(1, 2);
  EXPECT_EQ(C->Date(), EncodeDate(2024, 2, 26));
  // February 2024 begins on a Thursday, offset -2.
  ClickCell(7, 7); // 7 * 5 + 7 - 1 - 2 = 39 of February 2024 = 10 March
  EXPECT_EQ(C->Date(), EncodeDate(2024, 3, 10));
  C->SetDate(EncodeDate(2024, 3, 15));

  struct Case {
    int Col, Row;
    TDateTime Expected;
  };
  // Row 0 holds the buttons: 1 is previous year, 2 previous month, 6 next month, 7 next year.
  // Column 4 of row 0 and the weekday names in row 1 change nothing.
  const Case Buttons[] = {{6, 0, EncodeDate(2024, 4, 15)}, {7, 0, EncodeDate(2025, 4, 15)},
                          {2, 0, EncodeDate(2025, 3, 15)}, {1, 0, EncodeDate(2024, 3, 15)},
                          {4, 0, EncodeDate(2024, 3, 15)}, {3, 1, EncodeDate(2024, 3, 15)}};
  for (const Case& B : Buttons) {
    ClickCell(B.Col, B.Row);
    EXPECT_EQ(C->Date(), B.Expected) << B.Col << "," << B.Row;
  }
  // Compares whole days only, so the time of day in Now() is ignored.
  ClickCell(0, 1); // "#": today
  EXPECT_EQ(static_cast<int64_t>(C->Date()), static_cast<int64_t>(Now()));
}

TEST_F(MiniCal, HintShowsTheSelectedHoliday) {
  C->SetDate(EncodeDate(2024, 12, 25));
  EXPECT_EQ(C->Hint(), "Christmas Day");
  C->SetIndicateHolidays(false);
  EXPECT_EQ(C->Hint(), "");
  C->SetIndicateHolidays(true);
  C->SetShowHolidayHint(false);
  EXPECT_EQ(C->Hint(), "");
  // With holiday hints off, a hint set by SetHint survives a date change.
  C->SetHint("mine");
  C->SetDate(EncodeDate(2024, 12, 26));
  EXPECT_EQ(C->Hint(), "mine");
}

// Today's circle is switched off so it cannot cover the sampled pixels. Each sample is taken one
// pixel inside the cell to miss its border.
TEST_F(MiniCal, PaintsSelectedHolidayAndWeekdayCells) {
  C->SetMarkToday(false);
  C->SetDate(EncodeDate(2024, 5, 1)); // Labor Day, selected, column 3 of row 2
  const auto Background = [&](int Col, int Row) {
    const TRect R = C->CellRect(Col, Row);
    return Pixel(R.Left + 1, R.Top + 1);
  };
  // The selected holiday is painted in the mean of two colours; the second is the holiday
  // background also checked on Ascension Day (Easter 31 March + 39 = 9 May 2024).
  EXPECT_EQ(Background(3, 2), MeanColor(13672512, 10213617));
  EXPECT_EQ(Background(4, 2), TColor(16316664)); // 2 May, a Thursday
  EXPECT_EQ(Background(7, 3), TColor(13430527)); // 12 May, a Sunday
  EXPECT_EQ(Background(4, 3), TColor(10213617)); // 9 May 2024: Ascension Day
  EXPECT_EQ(Background(2, 1), TColor(clSilver)); // weekday names
  EXPECT_EQ(Background(0, 4), TColor(clSilver)); // week numbers
  C->SetDayColors(dwSun, clYellow);
  EXPECT_EQ(Background(7, 3), TColor(clYellow));
}

TEST_F(MiniCal, CirclesTodayInTodaysMonthOnly) {
  C->SetDate(Now());
  // d is today's 1-based slot counted from column 1 of row 2. Example: d = 10 gives column 3 of
  // row 3.
  const int32_t d = C->Day() - C->MonthOffset() + 1; // 7 (Row - 2) + Col
  const TRect R = C->CellRect((d - 1) % 7 + 1, (d - 1) / 7 + 2);
  const auto RedPixels = [&] {
    Form->PaintTo(Bmp);
    int N = 0;
    for (int32_t Y = R.Top; Y < R.Bottom; ++Y)
      for (int32_t X = R.Left; X < R.Right; ++X) N += Bmp.Canvas().Pixels(X, Y) == clRed;
    return N;
  };
  EXPECT_GT(RedPixels(), 8);
  C->SetMarkToday(false);
  EXPECT_EQ(RedPixels(), 0);
  C->SetMarkToday(true);
  // The same day one year on is a different month, so no cell is circled.
  C->NextYear();
  EXPECT_EQ(RedPixels(), 0);
}

} // namespace

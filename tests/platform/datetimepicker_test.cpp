// The date-time picker: field stepping by keys, wheel and spin button, typed digits, the
// 12-hour clock, limits and the disabled state.
#include <gtest/gtest.h>

#include <string>

#include "controls/datetimepicker.h"
#include "graphics/colors.h"
#include "graphics/fonts.h"
#include "support/form_fixture.h"

using namespace zef;

namespace {

// A focused picker at (10, 10), 186 x 21, showing 2024-01-31 10:59:30 as "dd.mm.yyyy".
class DateTimePickerTest : public test::FormTest {
protected:
  void SetUp() override {
    FormTest::SetUp();
    Picker = Add<TDateTimePicker>(Bounds(10, 10, 186, 21));
    Picker->SetFormat("dd.mm.yyyy");
    Picker->SetDateTime(EncodeDateTime(2024, 1, 31, 10, 59, 30, 0));
    Picker->OnChange = [this](TObject*) { ++Changes; };
    Picker->SetFocus();
  }
  TDateTimePicker* Picker = nullptr;
  int Changes = 0;
};

TEST_F(DateTimePickerTest, ArrowsAndTheWheelStepTheCurrentField) {
  EXPECT_EQ(Picker->Text(), "31.01.2024");
  struct Step {
    uint16_t Key;  // 0: the wheel one notch up
    const char* Text;
  };
  const Step Steps[] = {
      {VK_UP, "01.01.2024"},     // the day wraps inside January
      {VK_DOWN, "31.01.2024"},
      {VK_RIGHT, "31.01.2024"},  // to the month
      {VK_UP, "29.02.2024"},     // February cuts the day
      {VK_RIGHT, "29.02.2024"},  // to the year
      {VK_DOWN, "28.02.2023"},
      {VK_RIGHT, "28.02.2023"},  // the last field stays current
      {VK_HOME, "28.02.2023"},
      {0, "01.02.2023"},
      {VK_LEFT, "01.02.2023"},   // the first field stays current
      {VK_DOWN, "28.02.2023"},
  };
  for (const Step& S : Steps) {
    if (S.Key != 0) Key(S.Key);
    else Host.MouseWheel(*Form, 50, 20, 120);
    EXPECT_EQ(Picker->Text(), S.Text) << S.Key;
  }
  EXPECT_EQ(Changes, 6);
  // The time of day is kept.
  EXPECT_EQ(FormatDateTime("hh:nn:ss", Picker->DateTime()), "10:59:30");
}

TEST_F(DateTimePickerTest, DigitsTypeAFieldAndMoveOnWhenItIsComplete) {
  Type("05");     // two digits complete the day
  Type("4");      // 4 cannot take a second digit: April, complete
  Type("2025");
  EXPECT_EQ(Picker->Text(), "05.04.2025");
  Key(VK_HOME);
  Type("39");     // 39 is no day: the 9 starts anew
  EXPECT_EQ(Picker->Text(), "09.04.2025");
  // Too large for the new month: the day is cut.
  Picker->SetDateTime(EncodeDate(2025, 3, 31));
  Key(VK_HOME);
  Key(VK_RIGHT);
  Type("6");
  EXPECT_EQ(Picker->Text(), "30.06.2025");
}

TEST_F(DateTimePickerTest, ClicksChooseTheFieldAndTheSpinButtonStepsIt) {
  // The text starts at x = 10 + 4; a click on the year's digits chooses the year.
  const int32_t YearX = 14 + TextExtent(Picker->Font(), "31.01.20").cx;
  Host.Click(*Form, YearX, 20);
  Host.Click(*Form, 10 + 186 - 8, 14);  // the upper half of the spin button
  EXPECT_EQ(Picker->Text(), "31.01.2025");
  Host.Click(*Form, 10 + 186 - 8, 27);
  Host.Click(*Form, 10 + 186 - 8, 27);
  EXPECT_EQ(Picker->Text(), "31.01.2023");
}

TEST_F(DateTimePickerTest, TimeFieldsAndTheTwelveHourClock) {
  Picker->SetKind(dtkTime);
  Picker->SetFormat("");
  EXPECT_EQ(Picker->Text(), "10:59:30");
  Key(VK_RIGHT);
  Key(VK_UP);  // minutes wrap without carrying into the hour
  EXPECT_EQ(Picker->Text(), "10:00:30");
  Picker->SetFormat("h:nn am/pm");
  Picker->SetTime(EncodeTime(13, 5, 0, 0));
  EXPECT_EQ(Picker->Text(), "1:05 pm");
  Key(VK_END);
  Key(VK_UP);
  EXPECT_EQ(Picker->Text(), "1:05 am");
  Key(VK_HOME);
  Type("12");
  EXPECT_EQ(Picker->Text(), "12:05 am");
  EXPECT_EQ(FormatDateTime("hh:nn", Picker->Time()), "00:05");
  // "m" after an hour means minutes.
  Picker->SetFormat("hh:mm");
  EXPECT_EQ(Picker->Text(), "00:05");
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd", Picker->Date()), "2024-01-31");
}

TEST_F(DateTimePickerTest, LimitsHoldTheValue) {
  Picker->SetMinDate(EncodeDate(2024, 1, 10));
  Picker->SetMaxDate(EncodeDate(2024, 2, 10));
  Key(VK_RIGHT);
  Key(VK_UP);
  EXPECT_EQ(Picker->Text(), "10.02.2024");
  Picker->SetDate(EncodeDate(2000, 1, 1));
  EXPECT_EQ(Picker->Text(), "10.01.2024");
  Picker->SetMinDate(0);
  Picker->SetDate(EncodeDate(2000, 1, 1));
  EXPECT_EQ(Picker->Text(), "01.01.2000");
}

TEST_F(DateTimePickerTest, DisabledPickerIsGreyAndTakesNoInput) {
  Picker->SetEnabled(false);
  EXPECT_FALSE(Picker->CanFocus());
  Key(VK_UP);
  Host.Click(*Form, 10 + 186 - 8, 14);
  EXPECT_EQ(Picker->Text(), "31.01.2024");
  EXPECT_EQ(Changes, 0);
  EXPECT_EQ(Pixel(12 + 100, 13), ColorToRGB(clBtnFace));
}

} // namespace

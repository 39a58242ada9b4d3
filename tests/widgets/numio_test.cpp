// The numeric input fields: the text rules of every format, typing and pasting through the
// headless host's keys, the spin buttons and the gauge, the caret timer, leaving a field with
// an incomplete text, and the box as painted.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "ZEF_NumIO.h"
#include "controls/application.h"
#include "controls/clipboard.h"
#include "support/form_fixture.h"

using namespace zef;

namespace {

// NumTextState sorts a text into valid, a prefix that may still become valid, or invalid, for a
// format and a separator. The last argument acts as the fixed-point decimal count: "3.14" is
// valid, "3.1" a prefix and "3.145" invalid.
TEST(NumText, StatesOfEveryFormat) {
  struct Case {
    TInFormat Format;
    const char* Text;
    TNumTextState Expected;
  };
  // In the dynamic format, "$", "%" and "&" introduce hexadecimal, binary and octal, so "%102" and
  // "&18" hold a digit outside their base. An exponent of 4200 is still valid but 4201 is not.
  const Case Cases[] = {
      {itDynamic, "", ntsPrefix},        {itDynamic, "$", ntsPrefix},
      {itDynamic, "-$", ntsPrefix},      {itDynamic, "%", ntsPrefix},
      {itDynamic, "&", ntsPrefix},       {itDynamic, "$fF", ntsValid},
      {itDynamic, "%102", ntsInvalid},   {itDynamic, "&18", ntsInvalid},
      {itDynamic, "1$", ntsInvalid},     {itDynamic, "1.5E-3", ntsValid},
      {itDynamic, "AB", ntsInvalid},     {itExp, "1E", ntsValid},
      {itExp, "1E+", ntsValid},          {itExp, "-", ntsPrefix},
      {itExp, "1E4200", ntsValid},       {itExp, "1E4201", ntsInvalid},
      {itExp, "1E+-2", ntsInvalid},      {itExp, "1-", ntsInvalid},
      {itFloat, "-", ntsPrefix},         {itFloat, "3.", ntsPrefix},
      {itFloat, ".5", ntsValid},         {itFloat, "1.5.", ntsInvalid},
      {itFloat, "1,5", ntsInvalid},      {itFixPoint, "3", ntsPrefix},
      {itFixPoint, "3.1", ntsPrefix},    {itFixPoint, "3.14", ntsValid},
      {itFixPoint, "3.145", ntsInvalid}, {itFixPoint, ".14", ntsPrefix},
      {itInt, "+", ntsPrefix},           {itInt, "-12", ntsValid},
      {itInt, "1-", ntsInvalid},         {itHex, "", ntsPrefix},
      {itHex, "0aF9", ntsValid},         {itHex, "G", ntsInvalid},
      {itOct, "78", ntsInvalid},         {itBin, "0110", ntsValid},
  };
  for (const Case& C : Cases)
    EXPECT_EQ(NumTextState(C.Text, C.Format, ".", 2), C.Expected)
        << int(C.Format) << " \"" << C.Text << "\"";
  // The separator argument decides which character is the decimal point.
  EXPECT_EQ(NumTextState("1,5", itFloat, ",", 2), ntsValid);
  EXPECT_EQ(NumTextState("1.5", itFloat, ",", 2), ntsInvalid);
}

TEST(NumText, ValuesOfEveryFormat) {
  struct Case {
    TInFormat Format;
    const char* Text;
    double Expected;
  };
  // Reading stops at the first character the base cannot use: "$ 1fz" gives 31 and "1012" in
  // binary gives 5. "12x" in the integer format gives 0. Integers are clamped to the signed 32-bit
  // range, and hexadecimal to the unsigned one.
  const Case Cases[] = {
      {itDynamic, "$ff", 255},
      {itDynamic, "%101", 5},
      {itDynamic, "&17", 15},
      {itDynamic, "-$10", -16},
      {itDynamic, "$", 0},
      {itDynamic, "", 0},
      {itDynamic, "$ 1fz", 31},
      {itDynamic, "2.5E2", 250},
      {itFloat, "3,5", 3.5},
      {itFixPoint, "-0.25", -0.25},
      {itExp, "1E", 1},
      {itInt, "99999999999", 2147483647},
      {itInt, "-99999999999", -2147483648.0},
      {itInt, "12x", 0},
      {itHex, "FFFFFFFFF", 4294967295.0},
      {itOct, "777", 511},
      {itBin, "1012", 5},
  };
  for (const Case& C : Cases)
    EXPECT_DOUBLE_EQ(NumTextValue(C.Text, C.Format), C.Expected)
        << int(C.Format) << " \"" << C.Text << "\"";
}

// A 160 x 40 TNumIO2 at the origin with beeps on: the box covers x 35..114, the spin buttons
// (when shown) x 118..135 over the full height.
class NumIO2 : public test::FormTest {
protected:
  // Each test gets a focused 160 x 40 TNumIO2 that counts its change events, plus a second field
  // to move the focus to.
  void SetUp() override {
    FormTest::SetUp();
    F = Add<TNumIO2>({0, 0, 160, 40});
    F->SetBeep(true);
    F->OnChange = [this](TObject*) { ++Changes; };
    Other = Add<TNumIO2>({0, 100, 160, 28});
    F->SetFocus();
  }
  // Presses each key in turn with the same shift state.
  void Keys(std::initializer_list<uint16_t> Ks, TShiftState Shift = {}) {
    for (uint16_t K : Ks) Key(K, Shift);
  }
  TNumIO2* F = nullptr;
  TNumIO2* Other = nullptr;
  int Changes = 0;
};

TEST_F(NumIO2, TypesPrefixedNumbersInDynamicFormat) {
  F->SetInputFormat(itDynamic);
  // Shift+4 types "$" and Shift+5 types "%". The three accepted keys raised three change events.
  Key('4', {ssShift});
  Keys({'F', 'F'});
  EXPECT_EQ(F->Text(), "$FF");
  EXPECT_EQ(F->Value(), 255);
  EXPECT_EQ(Changes, 3);

  F->SetText("");
  Key('5', {ssShift});
  Keys({'1', VK_NUMPAD0, '1'});
  EXPECT_EQ(F->Value(), 5);
  Key('2'); // not a binary digit
  Key('G'); // no key of the field
  EXPECT_EQ(F->Text(), "%101");
  // Each refused key beeps once.
  EXPECT_EQ(Host.BeepCount(), 2);

  F->SetText("");
  // A minus key in front of the prefix makes the hexadecimal value negative.
  Keys({VK_OEM_MINUS});
  Key('4', {ssShift});
  Keys({'1', '0'});
  EXPECT_EQ(F->Value(), -16);
}

TEST_F(NumIO2, FixPointAcceptsAFirstDigitAndOverwritesDecimals) {
  F->SetInputFormat(itFixPoint);
  Keys({'3', VK_OEM_PERIOD, '1', '4'});
  EXPECT_EQ(F->Text(), "3.14");
  Key('5'); // a third decimal
  EXPECT_EQ(F->Text(), "3.14");
  EXPECT_EQ(Host.BeepCount(), 1);
  Keys({VK_HOME, VK_RIGHT, VK_RIGHT, '7'}); // the caret before "1": the "1" is overwritten
  EXPECT_EQ(F->Text(), "3.74");
  EXPECT_EQ(F->SelBegin(), 3); // the next decimal is selected
  EXPECT_EQ(F->SelEnd(), 4);
  // The selected decimal is replaced, not pushed aside.
  Key('9');
  EXPECT_EQ(F->Text(), "3.79");
}

TEST_F(NumIO2, EditingKeysAndSeparators) {
  Keys({VK_SUBTRACT}); // a lone sign is a start
  EXPECT_EQ(F->Text(), "-");
  // With the default separator, the comma key types the decimal comma.
  Keys({'1', VK_OEM_COMMA, '5'});
  EXPECT_EQ(F->Text(), "-1,5");
  EXPECT_EQ(F->Value(), -1.5);
  // Backspace removes the "5", and Home then Delete removes the sign, leaving "1,".
  Keys({VK_BACK, VK_HOME, VK_DELETE});
  EXPECT_EQ(F->Text(), "1,");
  // Switching the separator rewrites the existing text.
  F->SetDecPlaceSep(dsDot);
  EXPECT_EQ(F->Text(), "1.");
  Key(VK_DECIMAL); // a second separator
  EXPECT_EQ(F->Text(), "1.");
  // A read-only field ignores typed digits.
  F->SetReadOnly(true);
  Key('2');
  EXPECT_EQ(F->Text(), "1.");
}

TEST_F(NumIO2, PastingIsCheckedLikeTyping) {
  F->SetInputFormat(itDynamic);
  // Blanks and the line end around the pasted text are stripped before it is checked.
  Clipboard().SetAsText("  $1f\r\n");
  Key('V', {ssCtrl});
  EXPECT_EQ(F->Text(), "$1f");
  EXPECT_EQ(F->Value(), 31);
  // "12xyz" fails the check, so the text stays as it was and one beep sounds.
  Clipboard().SetAsText("12xyz");
  Key('V', {ssCtrl});
  EXPECT_EQ(F->Text(), "$1f");
  EXPECT_EQ(Host.BeepCount(), 1);
  // The selection 1..3 covers "1f", which Ctrl+X moves to the clipboard.
  F->SetSelection(1, 3);
  Key('X', {ssCtrl});
  EXPECT_EQ(Clipboard().AsText(), "1f");
  EXPECT_EQ(F->Text(), "$");
}

TEST_F(NumIO2, MouseSelectsAndReadOnlyStillCopies) {
  F->SetValue(123.45);
  Host.MouseDown(*Form, 40, 10); // left of the centred text: before its first character
  // Dragging across the whole text selects all six characters of "123.45".
  Host.MouseMove(*Form, 110, 10, {ssLeft});
  Host.MouseUp(*Form, 110, 10);
  EXPECT_EQ(F->SelBegin(), 0);
  EXPECT_EQ(F->SelEnd(), 6);
  EXPECT_EQ(F->MouseAreaCode(), 1);
  F->SetReadOnly(true);
  // A read-only field still copies, but cutting leaves its text unchanged.
  Key('C', {ssCtrl});
  EXPECT_EQ(Clipboard().AsText(), "123.45");
  Key('X', {ssCtrl});
  EXPECT_EQ(F->Text(), "123.45");
  F->SetAutoSize(true); // the text height of "E0" + 6
  EXPECT_EQ(F->Height(), 20);
}

TEST_F(NumIO2, LeavingCompletesAnIncompleteText) {
  F->SetInputFormat(itFixPoint);
  // "3" is only a prefix in the fixed-point format; leaving the field pads it to two decimals.
  Key('3');
  Other->SetFocus();
  EXPECT_EQ(F->Text(), "3.00");
  F->SetInputFormat(itDynamic);
  F->SetFocus();
  F->SetText("");
  // A lone "$" is incomplete, and leaving the field turns it into "0".
  Key('4', {ssShift});
  Other->SetFocus();
  EXPECT_EQ(F->Text(), "0");
}

TEST_F(NumIO2, WritesTheValueInEachFormat) {
  struct Case {
    TInFormat Format;
    double Value;
    const char* Expected;
  };
  // Float shows two decimals, and the integer format writes 2.5 as "2". Hexadecimal, octal and
  // binary are padded to 8, 11 and 32 digits. -1 is written as the 32-bit two's complement.
  const Case Cases[] = {
      {itFloat, 3.14159, "3.14"},
      {itFixPoint, -2, "-2.00"},
      {itInt, 2.5, "2"},
      {itDynamic, 255, "255"},
      {itHex, 255, "000000FF"},
      {itOct, 8, "00000000010"},
      {itBin, 5, "00000000000000000000000000000101"},
      {itHex, -1, "FFFFFFFF"},
  };
  for (const Case& C : Cases) {
    F->SetInputFormat(C.Format);
    F->SetValue(C.Value);
    EXPECT_EQ(F->Text(), C.Expected) << int(C.Format);
  }
  // The exponent format's exact text is not fixed here. The check is that the text is valid and
  // reads back exactly.
  F->SetInputFormat(itExp);
  F->SetValue(1234.5);
  EXPECT_TRUE(F->CheckValidity(F->Text())) << F->Text();
  EXPECT_DOUBLE_EQ(F->Value(), 1234.5);
}

TEST_F(NumIO2, SettersKeepTheirLimits) {
  // The button width is clamped to 8..50, and the button height to the field height of 40.
  F->SetButWidth(5);
  EXPECT_EQ(F->ButWidth(), 8);
  F->SetButWidth(60);
  EXPECT_EQ(F->ButWidth(), 50);
  F->SetButHeight(100);
  EXPECT_EQ(F->ButHeight(), 40);
  // A field is at least 18 high, and the button height shrinks with it.
  F->SetBounds(0, 0, 160, 10); // at least 18 high; the buttons follow
  EXPECT_EQ(F->Height(), 18);
  EXPECT_EQ(F->ButHeight(), 18);
  // The gauge gets what is left below its top margin and the box. At 60 high that is 60 - 3 - 18 =
  // 39, and at 18 high it gets 3.
  F->SetGaugeHeight(50);
  EXPECT_EQ(F->GaugeHeight(), 3);
  F->SetBounds(0, 0, 160, 60);
  F->SetGaugeHeight(50);
  EXPECT_EQ(F->GaugeHeight(), 60 - 3 - 18);
  // The gauge width is capped at the width to the right of x 35, which is 125 here.
  F->SetGaugeWidth(500);
  EXPECT_EQ(F->GaugeWidth(), 160 - 35);
  F->SetRangeHigh(-5); // the low value follows
  EXPECT_EQ(F->RangeLow(), -5);
  // Fixed-point decimals are clamped to 2..15.
  F->SetFixPointDecPlaces(0);
  EXPECT_EQ(F->FixPointDecPlaces(), 2);
  F->SetFixPointDecPlaces(20);
  EXPECT_EQ(F->FixPointDecPlaces(), 15);
  F->SetText("12x"); // invalid texts are refused
  EXPECT_EQ(F->Text(), "");

  TNumIO2* Copy = Add<TNumIO2>({0, 150, 160, 28});
  // Assign copies range, decimals and gauge settings. Assigning from a plain TNumIO raises
  // EConvertError.
  Copy->Assign(*F);
  EXPECT_EQ(Copy->RangeLow(), -5);
  EXPECT_EQ(Copy->FixPointDecPlaces(), 15);
  EXPECT_EQ(Copy->GaugeWidth(), 125);
  EXPECT_THROW(Copy->Assign(*Add<TNumIO>({0, 0, 10, 10})), EConvertError);
}

TEST_F(NumIO2, WrittenTextsReadBackAsTheValueAndValuesBeyondTheFormatAreClamped) {
  const double Inf = std::numeric_limits<double>::infinity();
  const double Max = std::numeric_limits<double>::max();
  struct Case {
    TInFormat Format;
    double Value, Shown;
  };
  // Each format has a largest magnitude. Integer and hexadecimal use the 32-bit bounds, and float,
  // fixed-point and dynamic use fifteen nines. Exp uses 9.99999e99, so 9.999996e99, which would
  // round up past it, is clamped too. 1e-150 lies below the smallest exponent and becomes 0.
  const Case Cases[] = {
      {itInt, 1e300, 2147483647.0},
      {itInt, -Inf, -2147483648.0},
      {itInt, 3e9, 2147483647.0},
      {itInt, -2147483648.4, -2147483648.0},
      {itFloat, 1e300, 999999999999999.0},
      {itFloat, -Max, -999999999999999.0},
      {itFloat, 123456789012345.0, 123456789012345.0},
      {itFixPoint, -1e20, -999999999999999.0},
      {itDynamic, Inf, 999999999999999.0},
      {itExp, 1e300, 9.99999e99},
      {itExp, -Inf, -9.99999e99},
      {itExp, 1.75e308, 9.99999e99},
      {itExp, 9.999996e99, 9.99999e99},
      {itExp, 1.5e99, 1.5e99},
      {itExp, -2.5e-99, -2.5e-99},
      {itExp, 1e-150, 0},
      {itHex, 1e300, 4294967295.0},
  };
  for (const Case& C : Cases) {
    F->SetInputFormat(C.Format);
    F->SetValue(C.Value);
    const std::string T = F->Text();
    EXPECT_TRUE(F->CheckValidity(T)) << int(C.Format) << " " << C.Value << ": " << T;
    EXPECT_DOUBLE_EQ(F->Value(), C.Shown) << int(C.Format) << " " << C.Value << ": " << T;
    // The text means the value read back, for an independent reader too.
    if (C.Format != itHex) {
      EXPECT_EQ(std::strtod(T.c_str(), nullptr), F->Value()) << T;
    }
  }
  F->SetInputFormat(itExp);
  // The clamp follows the significant digits: three give 9.99E+99, and one still keeps a digit
  // after the point.
  F->SetSignificantDigits(3);
  F->SetValue(1e200);
  EXPECT_EQ(F->Text(), "9.99E+99");
  F->SetSignificantDigits(1); // still a digit after the point
  F->SetValue(-1e200);
  EXPECT_EQ(F->Text(), "-9.9E+99");
}

TEST_F(NumIO2, NaNShowsAsNaNInTheWarningColoursUntilItIsReplaced) {
  for (const TInFormat Format : {itExp, itFloat, itFixPoint, itInt, itDynamic, itBin}) {
    F->SetInputFormat(Format);
    // Every listed format shows NaN, keeps NaN as its value and reports it as out of range.
    F->SetValue(std::nan(""));
    EXPECT_EQ(F->Text(), "NaN") << int(Format);
    EXPECT_TRUE(std::isnan(F->Value())) << int(Format);
    EXPECT_TRUE(F->OutOfRange()) << int(Format);
  }
  // Switching the format keeps the NaN.
  F->SetInputFormat(itFloat);
  EXPECT_EQ(F->Text(), "NaN");
  F->SetGaugeVisible(true);
  TBitmap B;
  F->DrawTo(B);
  // The box uses the same colour as the out-of-range box in the painting test.
  EXPECT_EQ(B.Canvas().Pixels(38, 4), TColor(1619591152 & 0xFFFFFF));
  EXPECT_EQ(B.Canvas().Pixels(37, 40 - F->GaugeHeight() - 1 + 3), clSilver) << "no gauge fill";

  // Leaving keeps it and changes nothing; typing into it is refused, deleting is not.
  Other->SetFocus();
  F->SetFocus();
  EXPECT_EQ(F->Text(), "NaN");
  EXPECT_EQ(Changes, 0);
  F->SetSelection(3, 3);
  Key('5');
  EXPECT_EQ(F->Text(), "NaN");
  Key(VK_BACK);
  EXPECT_EQ(F->Text(), "Na");
  // "Na" is no number, so leaving the field replaces it with zero in the float format's two
  // decimals.
  Other->SetFocus();
  EXPECT_EQ(F->Text(), "0.00");
  F->SetValue(std::nan(""));
  F->SetFocus();
  // Typing over the whole selected "NaN" is accepted and gives a normal value.
  F->SetSelection(0, 3);
  Key('7');
  EXPECT_EQ(F->Text(), "7");
  EXPECT_EQ(F->Value(), 7);
}

TEST_F(NumIO2, IntegerValueRaisesOutsideThe32BitRange) {
  F->SetValue(-2.5);
  // -2.5 yields -2.
  EXPECT_EQ(F->IntegerValue(), -2);
  F->SetName("Field");
  F->SetInputFormat(itExp);
  // 3e9 is outside the 32-bit range. The message names the component by the name set above.
  F->SetValue(3e9);
  try {
    F->IntegerValue();
    FAIL() << "no overflow";
  } catch (const EZEFNumIO2Error& E) {
    EXPECT_STREQ(E.what(), "Component \"Field\": integer overflow");
  }
}

TEST_F(NumIO2, SpinButtonsStepAndSnapToPivots) {
  F->SetButVisible(true);
  F->SetValue(999.5);
  // The upper half of the buttons steps up: 999.5 stops at the range top of 1000, and the lower
  // half then steps to 999.
  Host.Click(*Form, 125, 5); // upper half: clamped to the range
  EXPECT_EQ(F->Value(), 1000);
  Host.Click(*Form, 125, 20); // lower half
  EXPECT_EQ(F->Value(), 999);

  // With pivots, a click jumps to the next pivot above or below and stays put at either end. 14
  // goes up to 20 or down to 10, and 9.999 counts as lying on 10. Each click raises one change
  // event, even when the value is unchanged.
  F->SetButtonPivots({0, 10, 20});
  struct Case {
    double From;
    bool Up;
    double Expected;
  };
  const Case Cases[] = {{10, true, 20}, {10, false, 0},  {20, true, 20}, {0, false, 0},
                        {14, true, 20}, {14, false, 10}, {4, true, 10},  {9.999, true, 20}};
  for (const Case& C : Cases) {
    F->SetValue(C.From);
    Changes = 0;
    Host.Click(*Form, 125, C.Up ? 5 : 20);
    EXPECT_EQ(F->Value(), C.Expected) << C.From << (C.Up ? " up" : " down");
    EXPECT_EQ(Changes, 1);
  }
}

TEST_F(NumIO2, GaugeClicksAndDrags) {
  EXPECT_LE(F->GaugeHeight(), 28 - F->GaugeTopMargin() - 18); // the default fits the default height
  F->SetGaugeVisible(true);
  const int32_t GY = 40 - F->GaugeHeight() - 1 + 2; // inside the bar
  double Dragged = -1;
  F->OnGaugeChange = [&](TObject*, TShiftState, double V) { Dragged = V; };
  // Offsets from x 35 map linearly over 82 pixels onto 0..1000: 41 gives 500, and 82 or more gives
  // 1000.
  Host.Click(*Form, 35 + 82, GY);
  EXPECT_EQ(F->Value(), 1000);
  Host.MouseDown(*Form, 35 + 41, GY);
  EXPECT_EQ(F->Value(), 500);
  Host.MouseMove(*Form, 35 + 82 + 1, GY, {ssLeft});
  Host.MouseUp(*Form, 35 + 82 + 1, GY);
  // The drag reports its final value through OnGaugeChange.
  EXPECT_EQ(Dragged, 1000);
  F->SetButtonPivots({100, 400, 900});
  Host.Click(*Form, 35 + 30, GY); // 365.85...: the nearest pivot
  // 30 / 82 of 1000 is 365.85, and the nearest of 100, 400 and 900 is 400.
  EXPECT_EQ(F->Value(), 400);
}

TEST_F(NumIO2, CaretBlinksWhileFocused) {
  Key('1');
  EXPECT_TRUE(F->CaretShown());
  // The caret toggles every 500 ms, once the timer message is processed.
  Host.AdvanceTime(500);
  Application().ProcessMessages();
  EXPECT_FALSE(F->CaretShown());
  Host.AdvanceTime(500);
  Application().ProcessMessages();
  EXPECT_TRUE(F->CaretShown());
  // Losing the focus hides the caret.
  Other->SetFocus();
  EXPECT_FALSE(F->CaretShown());
  // When the caret timer cannot start, taking the focus raises EZEFNumIO2Error.
  Host.FailNextTimer();
  EXPECT_THROW(F->SetFocus(), EZEFNumIO2Error);
}

TEST_F(NumIO2, PaintsWarningBoxAndGaugeFill) {
  TBitmap B;
  F->SetGaugeVisible(true);
  F->SetValue(500);
  F->DrawTo(B);
  const int32_t GY = 40 - F->GaugeHeight() - 1 + 3;
  EXPECT_EQ(B.Canvas().Pixels(38, 4), clWhite);
  // 500 in the range 0..1000 fills the left half of the gauge: x 55 is navy and x 105 is still
  // silver.
  EXPECT_EQ(B.Canvas().Pixels(35 + 20, GY), clNavy);
  EXPECT_EQ(B.Canvas().Pixels(35 + 70, GY), clSilver);
  F->SetValue(2000);
  F->DrawTo(B);
  EXPECT_EQ(B.Canvas().Pixels(38, 4), TColor(1619591152 & 0xFFFFFF)); // the pale warning yellow
}

// TNumIO, an edit box typed into through key presses.
class NumIO : public test::FormTest {
protected:
  // Each test gets a focused 121 x 21 TNumIO that counts its change events, plus a second field to
  // move the focus to.
  void SetUp() override {
    FormTest::SetUp();
    E = Add<TNumIO>({0, 0, 121, 21});
    E->SetBeep(true);
    E->OnChange = [this](TObject*) { ++Changes; };
    Other = Add<TNumIO>({0, 50, 121, 21});
    E->SetFocus();
  }
  TNumIO* E = nullptr;
  TNumIO* Other = nullptr;
  int Changes = 0;
};

TEST_F(NumIO, CreatedInCodeAcceptsNumbersAndPrefixes) {
  // Typed characters go through the same checks as key presses.
  Type("-123.5");
  EXPECT_EQ(E->Value(), -123.5);
  E->SetText("");
  Type("$ff");
  EXPECT_EQ(E->Value(), 255);
  E->SetText("");
  Type("-$1");
  EXPECT_EQ(E->Value(), -1);
  EXPECT_EQ(Host.BeepCount(), 0);
  Type("g");
  EXPECT_EQ(E->Text(), "-$1");
  EXPECT_EQ(E->SelStart(), 3); // one to the left of where the refused key went
  EXPECT_EQ(Host.BeepCount(), 1);
}

TEST_F(NumIO, RefusesTextsOutOfRangeButZero) {
  E->SetRangeLow(1);
  E->SetRangeHigh(10);
  // Zero is accepted even though it lies outside 1..10.
  Type("0");
  EXPECT_EQ(E->Text(), "0");
  E->SetText("");
  Changes = 0;
  // The second "1" would make 11, above the range, so it is refused.
  Type("11");
  EXPECT_EQ(E->Text(), "1");
  EXPECT_EQ(Changes, 1); // only the accepted text
  E->SetRangeLow(20);    // above the high value: the range becomes 10..20
  EXPECT_EQ(E->RangeLow(), 10);
  EXPECT_EQ(E->RangeHigh(), 20);
}

TEST_F(NumIO, TypesANumberWhoseFirstDigitsLieBelowTheRange) {
  E->SetRangeLow(10);
  E->SetRangeHigh(20);
  Type("15");
  EXPECT_EQ(E->Text(), "15");
  E->SetText("");
  Type("25"); // "2" may still become 20, "25" is past the range
  EXPECT_EQ(E->Text(), "2");
  Other->SetFocus(); // leaving with a number short of the range restores the last complete one
  EXPECT_EQ(E->Text(), "");
  E->SetRangeLow(-20);
  E->SetRangeHigh(-10);
  E->SetFocus();
  // In a negative range, "-" and "-1" are accepted while they can still reach a value inside it.
  Type("-12");
  EXPECT_EQ(E->Text(), "-12");
}

TEST_F(NumIO, CommaSeparatorReadsAsDecimal) {
  E->SetDecPlaceSep(dsComma);
  E->SetInputFormat(itFloat);
  Type("3,5");
  EXPECT_EQ(E->Value(), 3.5);
  // With the comma as separator, a dot is refused.
  Type(".");
  EXPECT_EQ(E->Text(), "3,5");
}

TEST_F(NumIO, FixPointKeepsItsDecimalPoint) {
  E->SetInputFormat(itFixPoint);
  Type("3"); // the first digit of an empty field
  EXPECT_EQ(E->Text(), "3.00");
  // The caret sits right after the typed digit, before the point.
  EXPECT_EQ(E->SelStart(), 1);
  Type(".");
  EXPECT_EQ(E->Text(), "3.00");
  Key(VK_DELETE); // deleting the point restores it, the caret before it
  EXPECT_EQ(E->Text(), "3.00");
  EXPECT_EQ(E->SelStart(), 1);
  E->SetSelStart(4);
  Type("7"); // surplus decimals are cut
  EXPECT_EQ(E->Text(), "3.00");
  // With the caret after the point, the typed digit overwrites the first decimal.
  E->SetSelStart(2);
  Type("5");
  EXPECT_EQ(E->Text(), "3.50");
  EXPECT_EQ(E->Value(), 3.5);
}

TEST_F(NumIO, PastingAndLeavingAreChecked) {
  E->SetInputFormat(itInt);
  Clipboard().SetAsText("12a");
  Key('V', {ssCtrl});
  // An invalid paste leaves the empty field unchanged.
  EXPECT_EQ(E->Text(), "");
  Clipboard().SetAsText("42");
  Key('V', {ssCtrl});
  EXPECT_EQ(E->Value(), 42);
  E->SelectAll();
  // A lone minus replacing the selection is an incomplete text.
  Type("-");
  EXPECT_EQ(E->Text(), "-");
  Other->SetFocus(); // an incomplete text gives way to the last complete one
  EXPECT_EQ(E->Text(), "42");
}

TEST_F(NumIO, WritesTheValueInEachFormat) {
  struct Case {
    TInFormat Format;
    double Value;
    const char* Expected;
  };
  const Case Cases[] = {
      {itFloat, 1.5, "1.50000000"}, {itFixPoint, 2, "2.00"}, {itInt, 2.5, "2"},
      {itHex, 255, "000000FF"},     {itBin, 5, "00000101"},  {itOct, 8, "00000010"}};
  for (const Case& C : Cases) {
    E->SetInputFormat(C.Format);
    E->SetValue(C.Value);
    EXPECT_EQ(E->Text(), C.Expected) << int(C.Format);
    EXPECT_DOUBLE_EQ(E->Value(), C.Format == itInt ? 2 : C.Value);
  }
}

} // namespace

// TDateTimePicker: a date or a time shown by a FormatDateTime pattern in an edit-like box,
// changed field by field with the keyboard, the wheel or its spin button.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "controls/controls.h"
#include "rtl/datetime.h"

namespace zef {

enum TDateTimeKind : uint8_t { dtkDate, dtkTime };

// The fields of the shown text are its day, month, year, hour, minute, second, millisecond
// and am/pm parts (weekday names and literal text are not fields). With the focus, one field
// is current and highlighted: Left and Right (or a click) choose it, Up and Down, the wheel
// and the spin button at the right step it with wrap-around inside its range (the year does
// not wrap), and digits type it (a field is complete when it has its digits or a further
// digit could not fit, and the next field becomes current). A day past the end of the month
// is cut to its last day.
class TDateTimePicker : public TCustomControl {
public:
  // 186 x 21, today at 00:00, dtkDate, empty Format.
  explicit TDateTimePicker(TComponent* AOwner);

  TDateTime DateTime() const { return FDateTime; }
  // A value outside MinDate..MaxDate is moved to the nearer limit; a different value is
  // stored and fires OnChange.
  void SetDateTime(TDateTime Value);
  // The day part (the time set to 00:00) and the time of day; setting one keeps the other.
  TDateTime Date() const;
  void SetDate(TDateTime Value);
  TDateTime Time() const;
  void SetTime(TDateTime Value);
  // Limits of DateTime; 0 means no limit.
  TDateTime MinDate() const { return FMinDate; }
  void SetMinDate(TDateTime Value);
  TDateTime MaxDate() const { return FMaxDate; }
  void SetMaxDate(TDateTime Value);

  // The FormatDateTime pattern of the text; empty means "yyyy-mm-dd" for dtkDate and
  // "hh:nn:ss" for dtkTime.
  const std::string& Format() const { return FFormat; }
  void SetFormat(const std::string& Value);
  TDateTimeKind Kind() const { return FKind; }
  void SetKind(TDateTimeKind Value);
  // The shown text.
  std::string Text() const;

  TNotifyEvent OnChange;

  void WndProc(TMessage& Message) override;
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  bool DoMouseWheel(TShiftState Shift, int32_t WheelDelta, TPoint MousePos) override;
  void DoExit() override;

protected:
  // Fires OnChange.
  virtual void Change();
  void Paint() override;

private:
  enum TFieldKind : uint8_t {
    fkLiteral,
    fkDay,
    fkMonth,
    fkYear,
    fkHour,
    fkMinute,
    fkSecond,
    fkMSec,
    fkAmPm
  };
  // A part of the shown text: its bytes [Start, End) and what it shows.
  struct TPart {
    TFieldKind Kind;
    std::size_t Start;
    std::size_t End;
    int Digits; // the digits that complete the field when typed (0: not typed into)
  };
  // The shown text and its parts.
  std::string Render(std::vector<TPart>& Parts) const;
  std::vector<TPart> Fields() const;
  // Applies Delta steps to a field (with wrap-around) or sets it to Value (Delta 0).
  void ChangeField(TFieldKind Kind, int Delta, int Value = 0);
  void StepCurrent(int Delta);
  void TypeDigit(int Digit);
  void SelectField(int Index);
  TRect SpinRect() const;

  TDateTime FDateTime = 0;
  TDateTime FMinDate = 0;
  TDateTime FMaxDate = 0;
  std::string FFormat;
  TDateTimeKind FKind = dtkDate;
  int FCurrent = 0; // index of the current field among Fields()
  int FTyped = 0;   // the value typed into the current field so far
  int FTypedCount = 0;
};

} // namespace zef

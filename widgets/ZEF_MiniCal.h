// TMiniCal: one month in a compact 8 x 8 grid, with ISO week numbers and holidays.
//
// Contents
//   1. Types and free functions
//   2. TMiniCal
//
// Layout. Row 0 is the navigation row: "#" (today, drawn over rows 0 and 1 of column 0), "<<"
// (previous year), "<" (previous month), the title "month year" over columns 3 to 5, ">" (next
// month) and ">>" (next year). Row 1 names the weekdays, starting with FirstDayOfWeek. Rows 2
// to 7 hold six weeks; column 0 shows the ISO 8601 week number of the week's first cell
// (1st of the month + 7 (row - 2) days), columns 1 to 7 the day numbers, days of the
// neighbouring months in ColorInactiveMonth.
//
// Sizing. On every resize, with the client width w and height h and the grid line width g,
// the default column width is (w - 7g) div 8 and the default row height (h - 7g) div 8; row 0
// and column 0 take the rest: height of row 0 = Height + k - 7 (row height + g + 1) and width
// of column 0 = Width + k - 7 (column width + g + 1), k = 2 with Ctl3D, else 5.
//
// Holidays. A list of (day, month, year) rows with captions, searched in order; the year
// kRepeatYear marks a holiday of every year. Setting Language (always, even to the same
// value) replaces the list by eight built-in fixed holidays captioned in that language:
// 25.12, 26.12, 1.1, 6.1, 15.8, 1.11, 8.12 and 1.5. With ShowMovableHolidays the feasts that
// follow Easter Sunday E are found as well: E, E + 1, E + 39, E + 49, E + 50 and E + 60.
// lgUnknown uses the English captions.
//
// Mouse (left button inside the cells): a day cell selects that day; with AutoSwitch a day of
// a neighbouring month switches to that month first, without it such a click changes nothing.
// The navigation buttons step by month or year, "#" goes to today. A click that would leave
// the calendar's range (years 1 to 9999) changes nothing.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ZEF_matrix.h"
#include "ZEF_zefbase.h"
#include "controls/grids.h"
#include "rtl/datetime.h"

namespace zef {

// ---- 1. Types and free functions ----------------------------------------------------------

enum TDayOfWeek : uint8_t { dwMon, dwTue, dwWed, dwThu, dwFri, dwSat, dwSun };
using TDayColors = std::array<TColor, 7>;

// Easter Sunday of a Gregorian year (Gauss's formula): 2024 gives 31 March, 2025 20 April.
void CalcEasterSunday(int32_t Year, int32_t& Day, int32_t& Month);

// ---- 2. TMiniCal --------------------------------------------------------------------------

class TMiniCal : public TCustomDrawGrid {
public:
  // The year of a holiday that repeats every year.
  static constexpr int32_t kRepeatYear = -99999;

  // A 300 x 180 calendar showing today, with the English built-in holidays.
  explicit TMiniCal(TComponent* AOwner);
  ~TMiniCal() override;

  // ---- The date ----
  // Setting the date re-lays the month, repaints and fires OnChange. A value that is no date
  // (NaN, infinite, before 0001-01-01 or after 9999-12-31) raises EConvertError and leaves
  // the date unchanged, as the setters below do.
  TDateTime Date() const { return FDate; }
  void SetDate(TDateTime Value);
  // Each setter replaces one part of the date and encodes it anew; a date that does not
  // exist (year 0, month 0, day 0, 31 February ...) raises EConvertError and leaves the date
  // unchanged. Negative years, months outside 0..12 and days outside 0..length of the month
  // are ignored.
  int32_t Year() const;
  void SetYear(int32_t Value);
  int32_t Month() const;
  void SetMonth(int32_t Value);
  int32_t Day() const;
  void SetDay(int32_t Value);
  // Keep the day of the month, limited to the length of the target month.
  void PrevMonth();
  void NextMonth();
  // On 29 February the day first becomes 28.
  void PrevYear();
  void NextYear();
  // Moves to the last day of the shown month.
  void LastDayOfMonth();

  // ---- Layout and behaviour ----
  // Re-lays the month; fires OnChange when changed. Default dwMon.
  TDayOfWeek FirstDayOfWeek() const { return FFirstDayOfWeek; }
  void SetFirstDayOfWeek(TDayOfWeek Value);
  // Texts of weekdays, months and holidays; resets the holiday list. Default lgEnglish.
  TLanguage Language() const { return FLanguage; }
  void SetLanguage(TLanguage Value);
  // Short or long month name in the title. Default true.
  bool ShowMonthShort() const { return FShowMonthShort; }
  void SetShowMonthShort(bool Value) { SetField(FShowMonthShort, Value); }
  // Clicks on days of the neighbouring months switch the month. Default true.
  bool AutoSwitch() const { return FAutoSwitch; }
  void SetAutoSwitch(bool Value) { FAutoSwitch = Value; }
  // Holiday colouring (and the holiday hint). Default true.
  bool IndicateHolidays() const { return FIndicateHolidays; }
  void SetIndicateHolidays(bool Value);
  // Include the feasts that follow Easter. Default true.
  bool ShowMovableHolidays() const { return FShowMovableHolidays; }
  void SetShowMovableHolidays(bool Value);
  // The hint shows the caption of the selected day's holiday. Switching it clears the hint;
  // switching it on also switches ShowHint on. Default true.
  bool ShowHolidayHint() const { return FShowHolidayHint; }
  void SetShowHolidayHint(bool Value);
  // A circle around today. Default true.
  bool MarkToday() const { return FMarkToday; }
  void SetMarkToday(bool Value) { SetField(FMarkToday, Value); }
  // Button frames, and the size allowance of the sizing rule. Default true.
  void SetCtl3D(bool Value);

  // ---- Colours (each setter stores and repaints) ----
  TColor ColorActiveMonth() const { return FColorActiveMonth; } // clBlack
  void SetColorActiveMonth(TColor Value) { SetField(FColorActiveMonth, Value); }
  TColor ColorInactiveMonth() const { return FColorInactiveMonth; } // clSilver
  void SetColorInactiveMonth(TColor Value) { SetField(FColorInactiveMonth, Value); }
  TColor ColorWeekNoBg() const { return FColorWeekNoBg; } // clSilver
  void SetColorWeekNoBg(TColor Value) { SetField(FColorWeekNoBg, Value); }
  TColor ColorWeekNoFg() const { return FColorWeekNoFg; } // clBlack
  void SetColorWeekNoFg(TColor Value) { SetField(FColorWeekNoFg, Value); }
  TColor ColorDayIdBg() const { return FColorDayIdBg; } // clSilver
  void SetColorDayIdBg(TColor Value) { SetField(FColorDayIdBg, Value); }
  TColor ColorDayIdFg() const { return FColorDayIdFg; } // clBlack
  void SetColorDayIdFg(TColor Value) { SetField(FColorDayIdFg, Value); }
  TColor ColorSelectedBg() const { return FColorSelectedBg; } // 13672512
  void SetColorSelectedBg(TColor Value) { SetField(FColorSelectedBg, Value); }
  TColor ColorSelectedFg() const { return FColorSelectedFg; } // clWhite
  void SetColorSelectedFg(TColor Value) { SetField(FColorSelectedFg, Value); }
  TColor ColorHolidayBg() const { return FColorHolidayBg; } // 10213617
  void SetColorHolidayBg(TColor Value) { SetField(FColorHolidayBg, Value); }
  TColor ColorHolidayFg() const { return FColorHolidayFg; } // 192
  void SetColorHolidayFg(TColor Value) { SetField(FColorHolidayFg, Value); }
  TColor ColorToday() const { return FColorToday; } // clRed
  void SetColorToday(TColor Value) { SetField(FColorToday, Value); }
  // The background of the day cells by weekday: Monday to Friday 16316664, Saturday
  // 12312046, Sunday 13430527. Setting one re-lays the month and fires OnChange.
  TColor GetDayColors(TDayOfWeek Day) const { return FDayColors[Day]; }
  void SetDayColors(TDayOfWeek Day, TColor Value);

  // ---- Holidays ----
  int32_t NumHolidays() const { return static_cast<int32_t>(FCaptions.size()); }
  // Append a holiday of one year, or of every year; repaint.
  void AddHoliday(int32_t Day, int32_t Mon, int32_t Year, const std::string& Caption);
  void AddRepeatHoliday(int32_t Day, int32_t Mon, const std::string& Caption);
  // Removes every holiday, the built-in ones too (the movable feasts stay); repaint.
  void ClearHolidayList();
  // Holiday HDIndex (from 1); false when there is none. A repeating holiday gives Year
  // kRepeatYear and IsRepeatHDay true.
  bool RetrieveHoliday(int32_t HDIndex, int32_t& Day, int32_t& Month, int32_t& Year,
                       bool& IsRepeatHDay, std::string& Description) const;
  // Whether the date is a holiday: the first row of the list with this day and month and
  // this year (or kRepeatYear), else a movable feast; Caption gets its caption ("" if none).
  bool CheckHoliday(int32_t Year, int32_t Month, int32_t Day, std::string& Caption) const;

  // ---- Layout, as laid out for the shown month ----
  // Day number of column 1 in row 2, minus 1: the cell (Col 1..7, Row 2..7) shows day
  // 7 (Row - 2) + Col - 1 + MonthOffset (below 1 or beyond the month's length: a day of a
  // neighbouring month).
  int32_t MonthOffset() const { return FMonOfs; }
  // The ISO 8601 week number shown in row Row (2..7): that of the 1st of the month plus
  // 7 (Row - 2) days.
  int32_t WeekOfRow(int32_t Row) const;

  void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;

  // Fired after the date or the week layout changed.
  TNotifyEvent OnChange;

protected:
  void DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) override;
  void Resize() override;

private:
  template <class T>
  void SetField(T& Field, const T& Value) {
    if (Field == Value) return;
    Field = Value;
    Invalidate();
  }
  // Encodes Y-M-D (raising for a date that does not exist) and makes it the date.
  void ChangeDate(int32_t Y, int32_t M, int32_t D);
  // What a left click on Cell does (MouseDown); raises EConvertError for a step beyond the
  // calendar's range.
  void ClickCell(TGridCoord Cell);
  // Recomputes the month offset and the holiday hint, and repaints.
  void LayMonth();
  void Changed();
  void FillBuiltinHolidays();
  void DrawButton(TCanvas& Cv, const TRect& R, const std::string& Text);
  void DrawCentred(TCanvas& Cv, const TRect& R, const std::string& Text);
  TColor TextColor() const;

  TDateTime FDate = 0;
  int32_t FMonOfs = 0;
  TDayOfWeek FFirstDayOfWeek = dwMon;
  TLanguage FLanguage = lgEnglish;
  bool FShowMonthShort = true;
  bool FAutoSwitch = true;
  bool FIndicateHolidays = true;
  bool FShowMovableHolidays = true;
  bool FShowHolidayHint = true;
  bool FMarkToday = true;
  TColor FColorActiveMonth = clBlack;
  TColor FColorInactiveMonth = clSilver;
  TColor FColorWeekNoBg = clSilver;
  TColor FColorWeekNoFg = clBlack;
  TColor FColorDayIdBg = clSilver;
  TColor FColorDayIdFg = clBlack;
  TColor FColorSelectedBg = 13672512;
  TColor FColorSelectedFg = clWhite;
  TColor FColorHolidayBg = 10213617;
  TColor FColorHolidayFg = 192;
  TColor FColorToday = clRed;
  TDayColors FDayColors{16316664, 16316664, 16316664, 16316664, 16316664, 12312046, 13430527};
  // Rows of (day, month, year), and the captions in the same order.
  std::unique_ptr<TIntMatrix> FHolidays;
  std::vector<std::string> FCaptions;
};

} // namespace zef

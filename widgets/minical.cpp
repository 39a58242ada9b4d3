// TMiniCal: date arithmetic, holidays, the month layout, sizing, painting and the mouse.
#include <algorithm>

#include "ZEF_MiniCal.h"
#include "ZEF_zefcolors.h"
#include "controls/screen.h"
#include "graphics/canvas.h"
#include "rtl/exceptions.h"

namespace zef {

namespace {

// Captions by language: lgUnknown (English), lgEnglish, lgGerman, lgFrench, lgSpanish.
using TCaptions = std::array<const char*, 5>;

struct TFixedHoliday {
  int32_t Day, Month;
  TCaptions Caption;
};

const std::array<TFixedHoliday, 8> kFixedHolidays = {{
    {25, 12, {"Christmas Day", "Christmas Day", "Weihnachten", "No\u00EBl", "Navidad"}},
    {26,
     12,
     {"Boxing Day", "Boxing Day", "Stephanitag", "Jour de boxe", "D\u00EDa de San Esteban"}},
    {1,
     1,
     {"New Year's Day", "New Year's Day", "Neujahrstag", "Nouvel An Jour",
      "D\u00EDa de A\u00F1o Nuevo"}},
    {6, 1, {"Epiphany", "Epiphany", "Hl. Drei K\u00F6nige", "\u00C9piphanie", "Epifan\u00EDa"}},
    {15,
     8,
     {"Assumption of Mary", "Assumption of Mary", "Maria Himmelfahrt", "Assomption",
      "Asunci\u00F3n"}},
    {1,
     11,
     {"All Saints", "All Saints", "Allerheiligen", "La Toussaint", "D\u00EDa de Todos los Santos"}},
    {8,
     12,
     {"Immaculate Conception", "Immaculate Conception", "Maria Empf\u00E4ngnis",
      "Immacul\u00E9e Conception", "Inmaculada Concepci\u00F3n"}},
    {1,
     5,
     {"Labor Day", "Labor Day", "Tag der Arbeit", "F\u00EAte du Travail", "D\u00EDa del Trabajo"}},
}};

struct TMovableFeast {
  int32_t DaysAfterEaster;
  TCaptions Caption;
};

const std::array<TMovableFeast, 6> kMovableFeasts = {{
    {0,
     {"Easter Day", "Easter Day", "Ostersonntag", "Le jour de P\u00E2ques",
      "Domingo de Resurrecci\u00F3n"}},
    {1,
     {"Easter Monday", "Easter Monday", "Ostermontag", "Lundi de P\u00E2ques", "Lunes de Pascua"}},
    {39,
     {"Ascension Day", "Ascension Day", "Christi Himmelfahrt", "Ascension du Christ",
      "Ascensi\u00F3n de Cristo"}},
    {49,
     {"Pentecost", "Pentecost", "Pfingstsonntag", "Dimanche de Pentec\u00F4te",
      "Domingo de Pentecost\u00E9s"}},
    {50,
     {"Whit Monday", "Whit Monday", "Pfingstmontag", "Lundi de Pentec\u00F4te",
      "Lunes de Pentecost\u00E9s"}},
    {60, {"Corpus Christi", "Corpus Christi", "Fronleichnam", "Corpus Christi", "Corpus Cristi"}},
}};

// Frame colours of the navigation buttons.
constexpr TColor kButtonDark = 6842472;
constexpr TColor kButtonShadow = 10264741;
constexpr TColor kButtonLight = 15131362;

// Day of the year counted from 1 March: March d is d, April d + 31, May d + 61, June d + 92.
constexpr std::array<int32_t, 4> kMarchDayOffset = {0, 31, 61, 92};

} // namespace

// Computes Gregorian Easter Sunday with Gauss's Easter formula: G ends as a day of March, and a
// value past 31 is carried into April. Example for 2024: K = 20, b = 15, A = 10, D = 4 and the
// first G = 25; the weekday term (2024 + 506 - 15 + 2) % 7 is 4, so G = 25 + 7 - (25 + 4 - 7) % 7
// = 31, which gives 31 March.
void CalcEasterSunday(int32_t Year, int32_t& Day, int32_t& Month) {
  const int32_t K = Year / 100;
  const int32_t b = (3 * K + 3) / 4;
  const int32_t A = Year % 19;
  const int32_t D = (19 * A + b - (8 * K + 13) / 25 + 15) % 30;
  int32_t G = D + 21 - (A / 11 + D) / 29;
  // Moves G forward by 1 to 7 days, onto the Sunday.
  G = G + 7 - (G + (Year + Year / 4 - b + 2) % 7 - 7) % 7;
  if (G >= 32) {
    Month = 4;
    Day = G - 31;
  } else {
    Month = 3;
    Day = G;
  }
}

// ---- Construction -------------------------------------------------------------------------

TMiniCal::TMiniCal(TComponent* AOwner)
    : TCustomDrawGrid(AOwner), FHolidays(std::make_unique<TIntMatrix>(3, 1)) {
  // The grid is 8 x 8. Column 0 holds week numbers and columns 1 to 7 the weekdays. Row 0 holds
  // the navigation buttons and the title, row 1 the weekday names, and rows 2 to 7 six weeks of
  // dates.
  SetColCount(8);
  SetRowCount(8);
  SetFixedCols(1);
  SetFixedRows(2);
  SetGridLineWidth(1);
  SetScrollBars(ssNone);
  SetBorderStyle(bsSingle);
  TGridOptions O = Options();
  // With range selection off, a click picks a single day.
  O.Exclude(goRangeSelect);
  SetOptions(O);
  // DrawCell paints every cell.
  SetDefaultDrawing(false);
  FillBuiltinHolidays();
  // FDate must be set before LayMonth, which decodes it.
  FDate = Now();
  SetShowHint(true);
  // Resize shares this size out among the cells.
  SetBounds(Left(), Top(), 300, 180);
  LayMonth();
}

TMiniCal::~TMiniCal() = default;

// ---- The date -----------------------------------------------------------------------------

int32_t TMiniCal::Year() const {
  uint16_t Y, M, D;
  // Year, Month and Day each decode FDate afresh, so they always agree with the last SetDate.
  DecodeDate(FDate, Y, M, D);
  return Y;
}

int32_t TMiniCal::Month() const {
  uint16_t Y, M, D;
  DecodeDate(FDate, Y, M, D);
  return M;
}

int32_t TMiniCal::Day() const {
  uint16_t Y, M, D;
  DecodeDate(FDate, Y, M, D);
  return D;
}

void TMiniCal::SetDate(TDateTime Value) {
  // Decoding raises EConvertError for NaN and for values outside the calendar, before
  // anything is stored.
  uint16_t Y, M, D;
  DecodeDate(Value, Y, M, D);
  // Once the value has passed the check, the layout and hint are recomputed for its month and
  // OnChange is raised, even when the date equals the old one.
  FDate = Value;
  LayMonth();
  Changed();
}

// Every setter and navigation step goes through here. EncodeDate raises EConvertError for a day
// the target month lacks, so FDate keeps its old value.
void TMiniCal::ChangeDate(int32_t Y, int32_t M, int32_t D) { SetDate(EncodeDate(Y, M, D)); }

void TMiniCal::SetYear(int32_t Value) {
  if (Value >= 0) ChangeDate(Value, Month(), Day());
}

void TMiniCal::SetMonth(int32_t Value) {
  if (Value >= 0 && Value <= 12) ChangeDate(Year(), Value, Day());
}

void TMiniCal::SetDay(int32_t Value) {
  // The upper bound is the length of the current month.
  if (Value >= 0 && Value <= DaysInAMonth(Year(), Month())) ChangeDate(Year(), Month(), Value);
}

void TMiniCal::PrevMonth() {
  int32_t Y = Year(), M = Month() - 1;
  if (M < 1) {
    M = 12;
    --Y;
  }
  // Keeps the day where the target month has it and clamps it otherwise: 31 March 2024 becomes 29
  // February 2024, and 31 January moves to 31 December of the previous year.
  ChangeDate(Y, M, std::min(Day(), DaysInAMonth(Y, M)));
}

void TMiniCal::NextMonth() {
  int32_t Y = Year(), M = Month() + 1;
  if (M > 12) {
    M = 1;
    ++Y;
  }
  ChangeDate(Y, M, std::min(Day(), DaysInAMonth(Y, M)));
}

void TMiniCal::PrevYear() {
  const int32_t M = Month();
  // Only February can lose a day on a year step. It is clamped to 28, so 29 February 2024 becomes
  // 28 February 2023.
  ChangeDate(Year() - 1, M, M == 2 ? std::min(Day(), 28) : Day());
}

void TMiniCal::NextYear() {
  const int32_t M = Month();
  ChangeDate(Year() + 1, M, M == 2 ? std::min(Day(), 28) : Day());
}

// Selects the month's last day, e.g. 29 in February 2024.
void TMiniCal::LastDayOfMonth() { ChangeDate(Year(), Month(), DaysInAMonth(Year(), Month())); }

void TMiniCal::Changed() {
  if (OnChange) OnChange(this);
}

// ---- Settings -----------------------------------------------------------------------------

void TMiniCal::SetFirstDayOfWeek(TDayOfWeek Value) {
  // The layout is redone every time, but OnChange fires only when the first weekday really
  // changes.
  const bool Different = Value != FFirstDayOfWeek;
  FFirstDayOfWeek = Value;
  LayMonth();
  if (Different) Changed();
}

void TMiniCal::SetLanguage(TLanguage Value) {
  FLanguage = Value;
  // Re-reads the built-in captions in the new language. FillBuiltinHolidays empties the whole list
  // first, so holidays the caller added are dropped as well.
  FillBuiltinHolidays();
  LayMonth();
}

void TMiniCal::SetIndicateHolidays(bool Value) {
  FIndicateHolidays = Value;
  LayMonth();
}

void TMiniCal::SetShowMovableHolidays(bool Value) {
  FShowMovableHolidays = Value;
  LayMonth();
}

void TMiniCal::SetShowHolidayHint(bool Value) {
  // Toggling empties the hint. LayMonth below fills it with the selected day's holiday caption
  // when the holiday hint is on.
  if (Value != FShowHolidayHint) SetHint("");
  FShowHolidayHint = Value;
  // Turning the holiday hint on also enables hints, while turning it off leaves ShowHint as it
  // was.
  if (Value) SetShowHint(true);
  LayMonth();
}

void TMiniCal::SetCtl3D(bool Value) {
  TCustomGrid::SetCtl3D(Value);
  // The cell sizes depend on Ctl3D (see Resize), so they are worked out again.
  Resize();
}

void TMiniCal::SetDayColors(TDayOfWeek Day, TColor Value) {
  FDayColors[Day] = Value;
  LayMonth();
  Changed();
}

// ---- Holidays -----------------------------------------------------------------------------

void TMiniCal::FillBuiltinHolidays() {
  // Empties the matrix and the captions, then adds the eight fixed holidays with kRepeatYear in
  // the current language.
  ClearHolidayList();
  for (const TFixedHoliday& H : kFixedHolidays)
    AddRepeatHoliday(H.Day, H.Month, H.Caption[FLanguage]);
}

void TMiniCal::AddHoliday(int32_t Day, int32_t Mon, int32_t Year, const std::string& Caption) {
  // FHolidays rows are 1-based, with columns 1 to 3 holding day, month and year, while FCaptions
  // is 0-based, so row R pairs with FCaptions[R - 1]. Duplicates are kept, and CheckHoliday
  // reports the first match.
  const int32_t Row = NumHolidays() + 1;
  FHolidays->SetNRows(Row);
  FHolidays->SetVal(1, Row, Day);
  FHolidays->SetVal(2, Row, Mon);
  FHolidays->SetVal(3, Row, Year);
  FCaptions.push_back(Caption);
  Invalidate();
}

void TMiniCal::AddRepeatHoliday(int32_t Day, int32_t Mon, const std::string& Caption) {
  // kRepeatYear in the year column makes CheckHoliday match this day and month in every year.
  AddHoliday(Day, Mon, kRepeatYear, Caption);
}

void TMiniCal::ClearHolidayList() {
  FHolidays->SetNRows(0);
  FCaptions.clear();
  Invalidate();
}

bool TMiniCal::RetrieveHoliday(int32_t HDIndex, int32_t& Day, int32_t& Month, int32_t& Year,
                               bool& IsRepeatHDay, std::string& Description) const {
  // HDIndex is 1-based. An index out of range returns false and leaves the out parameters
  // untouched.
  if (HDIndex <= 0 || HDIndex > NumHolidays()) return false;
  Day = FHolidays->GetVal(1, HDIndex);
  Month = FHolidays->GetVal(2, HDIndex);
  Year = FHolidays->GetVal(3, HDIndex);
  IsRepeatHDay = Year == kRepeatYear;
  Description = FCaptions[static_cast<std::size_t>(HDIndex - 1)];
  return true;
}

bool TMiniCal::CheckHoliday(int32_t Year, int32_t Month, int32_t Day, std::string& Caption) const {
  // Caption is emptied first, so it is empty whenever false is returned.
  Caption.clear();
  // Listed holidays are searched in insertion order, and they win over a movable feast on the same
  // date.
  for (int32_t Row = 1; Row <= NumHolidays(); ++Row) {
    if (FHolidays->GetVal(1, Row) != Day || FHolidays->GetVal(2, Row) != Month) continue;
    const int32_t Y = FHolidays->GetVal(3, Row);
    if (Y != kRepeatYear && Y != Year) continue;
    Caption = FCaptions[static_cast<std::size_t>(Row - 1)];
    return true;
  }
  // Every movable feast falls 0 to 60 days after Easter Sunday, which stays within March to June,
  // so other months skip the Easter computation.
  if (!FShowMovableHolidays || Month < 3 || Month > 6) return false;
  int32_t ED, EM;
  CalcEasterSunday(Year, ED, EM);
  // Both dates become a count of days from 1 March. Example for 2024: Easter is 31 March, so
  // Easter = 31, and Corpus Christi is 31 + 60 = 91, which 30 May matches because 30 + 61 = 91.
  const int32_t Easter = EM == 4 ? ED + 31 : ED;
  const int32_t Asked = Day + kMarchDayOffset[static_cast<std::size_t>(Month - 3)];
  for (const TMovableFeast& F : kMovableFeasts) {
    if (Asked != Easter + F.DaysAfterEaster) continue;
    Caption = F.Caption[FLanguage];
    return true;
  }
  return false;
}

// ---- Layout and sizing --------------------------------------------------------------------

void TMiniCal::LayMonth() {
  const int32_t Y = Year(), M = Month();
  // LayMonth places the 1st so that DrawCell and ClickCell can map a cell to a day with d = 7 *
  // (row - 2) + col - 1 + FMonOfs.
  const int32_t First = DayOfTheWeek(EncodeDate(Y, M, 1));
  const int32_t a = (First - static_cast<int32_t>(FFirstDayOfWeek) + 7) % 7;
  // a is the column of the 1st counted from the first weekday, with 0 standing for column 7.
  // FMonOfs = 2 - a puts day 1 in that column of row 2, and -5 does the same for column 7.
  // Example: a = 3 gives FMonOfs = -1, so row 2 column 3 shows 1 and columns 1 and 2 show days of
  // the previous month.
  FMonOfs = a == 0 ? -5 : 2 - a;
  if (FShowHolidayHint) {
    std::string Caption;
    // The hint carries the selected day's holiday only while holidays are indicated; otherwise it
    // is emptied.
    if (!FIndicateHolidays || !CheckHoliday(Y, M, Day(), Caption)) Caption.clear();
    SetHint(Caption);
  }
  Invalidate();
}

void TMiniCal::Resize() {
  TCustomDrawGrid::Resize();
  const int32_t g = GridLineWidth();
  const int32_t k = Ctl3D() ? 2 : 5;
  // The client area is split into eight equal cells per direction after seven grid lines. Column 0
  // and row 0 get what is left of the outer size, and k allows for the border, which differs with
  // Ctl3D. Example: with ClientWidth 296, Width 300, g = 1 and Ctl3D on, ColW = (296 - 7) / 8 = 36
  // and column 0 = 300 + 2 - 7 * 38 = 36.
  const int32_t ColW = std::max((ClientWidth() - 7 * g) / 8, 0);
  const int32_t RowH = std::max((ClientHeight() - 7 * g) / 8, 0);
  SetDefaultColWidth(ColW);
  SetDefaultRowHeight(RowH);
  SetRowHeights(0, std::max(Height() + k - 7 * (RowH + g + 1), 0));
  SetColWidths(0, std::max(Width() + k - 7 * (ColW + g + 1), 0));
}

int32_t TMiniCal::WeekOfRow(int32_t Row) const {
  // Row 2 starts at the 1st of the month and each further row is one week later. The week number
  // is that of the day picked, which may fall in a neighbour month.
  TDateTime Day = EncodeDate(Year(), Month(), 1) + 7 * (Row - 2);
  // The last rows of December 9999 lie past the last date the runtime decodes. The calendar
  // repeats every 400 years (146097 days, a whole number of weeks), so such a week has the
  // number of the same week 400 years earlier.
  if (Day > EncodeDate(9999, 12, 31)) Day -= 146097;
  return WeekOfTheYear(Day);
}

// ---- Painting -----------------------------------------------------------------------------

TColor TMiniCal::TextColor() const {
  return StyleServices().Enabled() ? StyleServices().PanelTextColor() : clBlack;
}

// The whole rectangle is filled with the current brush, so callers set the brush colour first.
// TextRect clips the centred text to R.
void TMiniCal::DrawCentred(TCanvas& Cv, const TRect& R, const std::string& Text) {
  Cv.Brush().SetStyle(bsSolid);
  Cv.FillRect(R);
  const int32_t X = R.Left + (R.Width() - Cv.TextWidth(Text)) / 2;
  const int32_t Y = R.Top + (R.Height() - Cv.TextHeight(Text)) / 2;
  Cv.TextRect(R, X, Y, Text);
}

void TMiniCal::DrawButton(TCanvas& Cv, const TRect& R, const std::string& Text) {
  Cv.Brush().SetColor(StyleServices().Enabled() ? StyleServices().ButtonColor() : clBtnFace);
  DrawCentred(Cv, R, Text);
  // Without Ctl3D the button is just a filled cell.
  if (!Ctl3D()) return;
  const int32_t L = R.Left, T = R.Top, Rt = R.Right, B = R.Bottom;
  // The frame is two pixels deep: white outside and kButtonLight inside on the top and left,
  // kButtonDark outside and kButtonShadow inside on the bottom and right.
  Cv.Pen().SetColor(clWhite);
  Cv.MoveTo(L, B - 1);
  Cv.LineTo(L, T);
  Cv.LineTo(Rt, T);
  Cv.Pen().SetColor(kButtonDark);
  Cv.MoveTo(L, B);
  Cv.LineTo(Rt, B);
  Cv.LineTo(Rt, T);
  Cv.Pen().SetColor(kButtonShadow);
  Cv.MoveTo(L + 1, B - 1);
  Cv.LineTo(Rt - 1, B - 1);
  Cv.LineTo(Rt - 1, T);
  Cv.Pen().SetColor(kButtonLight);
  Cv.MoveTo(L + 1, B - 2);
  Cv.LineTo(L + 1, T + 1);
  Cv.LineTo(Rt - 1, T + 1);
}

void TMiniCal::DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState) {
  TCanvas& Cv = Canvas();
  Cv.Font().SetColor(TextColor());
  // FLanguage indexes the MonthShort, MonthLong and WeekDayShort tables.
  const std::size_t Lang = FLanguage;
  const int32_t Y = Year(), M = Month();
  if (ARow == 0) {
    // Columns 1, 2, 6 and 7 are the buttons ClickCell acts on. No text is drawn for column 0,
    // which the "#" button of row 1 covers, or for columns 3 and 4, which the title covers.
    static const char* const kNavigation[8] = {nullptr, "<<",    "<", nullptr,
                                               nullptr, nullptr, ">", ">>"};
    if (ACol == 5) {
      // The title spans columns 3 to 5: drawn once, from the left edge of column 3.
      TRect R = ARect;
      R.Left -= 2 * (DefaultColWidth() + GridLineWidth());
      const std::string Name = FShowMonthShort ? MonthShort[Lang][M] : MonthLong[Lang][M];
      Cv.Brush().SetColor(FixedColor());
      DrawCentred(Cv, R, Name + " " + std::to_string(Y));
    } else if (kNavigation[ACol] != nullptr) {
      DrawButton(Cv, ARect, kNavigation[ACol]);
    }
    return;
  }
  if (ARow == 1) {
    if (ACol == 0) {
      // "#" covers rows 0 and 1 of column 0; row 1 is drawn after row 0.
      TRect R = ARect;
      R.Top -= RowHeights(0) + GridLineWidth();
      DrawButton(Cv, R, "#");
      return;
    }
    // Column c is headed by weekday (FFirstDayOfWeek + c - 1) % 7 + 1. That is the weekday of the
    // 1st in the column LayMonth chose for it.
    Cv.Brush().SetColor(FColorDayIdBg);
    Cv.Font().SetColor(FColorDayIdFg);
    DrawCentred(Cv, ARect,
                WeekDayShort[Lang][(static_cast<int32_t>(FFirstDayOfWeek) + ACol - 1) % 7 + 1]);
    return;
  }
  if (ACol == 0) {
    Cv.Brush().SetColor(FColorWeekNoBg);
    Cv.Font().SetColor(FColorWeekNoFg);
    DrawCentred(Cv, ARect, std::to_string(WeekOfRow(ARow)));
    return;
  }
  // This is the same mapping as in ClickCell. A d below 1 or past the month's length is a day of a
  // neighbour month.
  const int32_t d = 7 * (ARow - 2) + ACol - 1 + FMonOfs;
  const int32_t Length = DaysInAMonth(Y, M);
  // The brush comes from FDayColors by weekday position, and the holiday and selection colours
  // below override it.
  Cv.Brush().SetColor(FDayColors[(ACol + FFirstDayOfWeek - 1) % 7]);
  if (d < 1 || d > Length) {
    // Days before the 1st count back from the previous month's length, using 31 when the month is
    // January. Days after the end restart at 1. Example: in March 2024, d = -1 shows -1 + 29 = 28.
    const int32_t Shown = d < 1 ? d + (M == 1 ? 31 : DaysInAMonth(Y, M - 1)) : d - Length;
    Cv.Font().SetColor(FColorInactiveMonth);
    DrawCentred(Cv, ARect, std::to_string(Shown));
    return;
  }
  Cv.Font().SetColor(FColorActiveMonth);
  std::string Caption;
  // The holiday colours apply only when FIndicateHolidays is set; the caption is not drawn.
  const bool Holiday = FIndicateHolidays && CheckHoliday(Y, M, d, Caption);
  if (Holiday) {
    Cv.Brush().SetColor(FColorHolidayBg);
    Cv.Font().SetColor(FColorHolidayFg);
  }
  // The selected day's background is blended with the holiday background when that day is also a
  // holiday.
  if (d == Day()) {
    Cv.Font().SetColor(FColorSelectedFg);
    Cv.Brush().SetColor(Holiday ? MeanColor(FColorSelectedBg, FColorHolidayBg) : FColorSelectedBg);
  }
  DrawCentred(Cv, ARect, std::to_string(d));
  if (!FMarkToday) return;
  uint16_t TY, TM, TD;
  DecodeDate(Now(), TY, TM, TD);
  if (TY != Y || TM != M || TD != d) return;
  Cv.Pen().SetColor(FColorToday);
  // Today's circle is drawn with a clear brush so the number stays visible, and the brush goes
  // back to solid for the next cell.
  Cv.Brush().SetStyle(bsClear);
  Cv.Ellipse(ARect.Left + 2, ARect.Top + 2, ARect.Right - 2, ARect.Bottom - 2);
  Cv.Brush().SetStyle(bsSolid);
}

// ---- Mouse --------------------------------------------------------------------------------

void TMiniCal::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  TCustomDrawGrid::MouseDown(Button, Shift, X, Y);
  // Only left clicks at positive coordinates count, and a negative cell coordinate means the click
  // hit no cell.
  if (Button != mbLeft || X <= 0 || Y <= 0) return;
  const TGridCoord Cell = MouseCoord(X, Y);
  if (Cell.X < 0 || Cell.Y < 0) return;
  // A click that would step before 1 January 1 or after 31 December 9999 changes nothing.
  try {
    ClickCell(Cell);
  } catch (const EConvertError&) {
    // SetDate raised before storing, so the date is unchanged and the month is only laid out
    // again.
    LayMonth();
  }
}

void TMiniCal::ClickCell(TGridCoord Cell) {
  if (Cell.X >= 1 && Cell.Y >= 2) {
    int32_t Yr = Year(), M = Month();
    // This is DrawCell's mapping 7 * (Y - 2) + X - 1 + FMonOfs, folded into one sum.
    int32_t d = Cell.X + FMonOfs + 7 * Cell.Y - 15;
    // With FAutoSwitch, a click on a neighbour month's day selects that day in that month.
    // Example: with FMonOfs = -2, a click on row 2 column 1 gives d = 1 - 2 + 14 - 15 = -2, which
    // after a 29-day February becomes 27 February.
    if (FAutoSwitch && d <= 0) {
      if (M == 1) {
        --Yr;
        M = 12;
      } else {
        --M;
      }
      d += DaysInAMonth(Yr, M);
    } else if (FAutoSwitch && d > DaysInAMonth(Yr, M)) {
      d -= DaysInAMonth(Yr, M);
      if (M == 12) {
        ++Yr;
        M = 1;
      } else {
        ++M;
      }
    }
    // Without FAutoSwitch, a day outside the month changes nothing and the grid is only laid out
    // again.
    if (d >= 1 && d <= DaysInAMonth(Yr, M))
      SetDate(EncodeDate(Yr, M, d));
    else
      LayMonth();
    return;
  }
  // Covers row 0 plus column 0 of row 1, the lower half of the "#" button. Column 0 jumps to
  // today, and the title columns 3 to 5 do nothing.
  if (Cell.Y == 0 || (Cell.Y == 1 && Cell.X == 0)) {
    switch (Cell.X) {
      case 0: SetDate(Now()); break;
      case 1: PrevYear(); break;
      case 2: PrevMonth(); break;
      case 6: NextMonth(); break;
      case 7: NextYear(); break;
      default: break;
    }
  }
}

} // namespace zef

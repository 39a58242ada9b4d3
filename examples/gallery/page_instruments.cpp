// The "Instruments" page: the dashboard of a small process lab. Needle meters in each scale
// layout, seven-segment read-outs (an oven temperature, a run clock, a sample counter) and
// numeric labels in several formats on the left; switches, progress bars and a raster label
// (built by BuildInstrumentControls) on the right. In the window the readings move on a timer.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ZEF_Meter.h"
#include "ZEF_NumLab.h"
#include "ZEF_sevenseg.h"
#include "controls/application.h"
#include "controls/forms.h"
#include "controls/panels.h"
#include "gallery.h"
#include "instruments.h"
#include "rtl/numconv.h"

using namespace zef;

namespace gallery {

namespace {

constexpr int kPageW = 1300;
constexpr int kPageH = 760;
constexpr int kMargin = 16;
constexpr int kMeterW = 280, kMeterH = 200, kGap = 10;
constexpr int kTitleH = 20;
// The displays take the left part of the page, the controls the cell right of it.
constexpr int kDisplaysW = 3 * kMeterW + 2 * kGap;
constexpr TColor kPanelText = 0x3C2A1E;

// The instruments the timer drives.
struct TDashboard {
  TMeter* Pressure = nullptr;
  TMeter* Flow = nullptr;
  TMeter* Voltage = nullptr;
  TMeter* Vacuum = nullptr;
  TMeter* Speed = nullptr;
  TMeter* Wind = nullptr;
  TSevenSeg* Oven = nullptr;
  TSevenSeg* Clock = nullptr;
  TSevenSeg* Counter = nullptr;
  std::vector<TNumLab*> Labels;
  double Seconds = 0;
};

void Title(TWinControl& Parent, int X, int Y, int W, const std::string& Text) {
  auto* L = new TLabel(&Parent);
  L->SetParent(&Parent);
  L->SetCaption(Text);
  L->Font().SetStyle({fsBold});
  L->Font().SetColor(kPanelText);
  L->SetBounds(X, Y, W, kTitleH - 4);
}

// The thresholds start at the scale ends, so no band lies inside the scale until a caller narrows
// them.
TMeter* AddMeter(TWinControl& Parent, int X, int Y, TMeterLayout Layout, const std::string& Caption,
                 double Min, double Max) {
  auto* M = new TMeter(&Parent);
  M->SetParent(&Parent);
  M->SetBounds(X, Y, kMeterW, kMeterH);
  M->SetMeterLayout(Layout);
  M->SetMeterMaxValue(Max);
  M->SetMeterMinValue(Min);
  M->SetThresholdLow(Min);
  M->SetThresholdHigh(Max);
  M->SetCaption(Caption);
  M->FontCaption().SetStyle({fsBold});
  M->FontCaption().SetColor(0x606060);
  M->SetColorCover(0xD8D4D0);
  M->SetMeterDecPlaces(0);
  return M;
}

void BuildMeters(TWinControl& Parent, int Left, int Top, TDashboard& D) {
  const int X1 = Left, X2 = Left + kMeterW + kGap, X3 = Left + 2 * (kMeterW + kGap);
  // Y2 = Top + 250. The second-row titles at Y2 - 20 start 10 pixels below the first-row meters,
  // which end at Top + 220.
  const int Y1 = Top + kTitleH, Y2 = Top + 2 * kTitleH + kMeterH + kGap;
  Title(Parent, X1, Top, kMeterW, "Reactor pressure (90\u00B0)");
  Title(Parent, X2, Top, kMeterW, "Coolant flow (120\u00B0)");
  Title(Parent, X3, Top, kMeterW, "Heater supply (180\u00B0)");
  Title(Parent, X1, Y2 - kTitleH, kMeterW, "Chamber vacuum (270\u00B0, log)");
  Title(Parent, X2, Y2 - kTitleH, kMeterW, "Stirrer speed (300\u00B0)");
  Title(Parent, X3, Y2 - kTitleH, kMeterW, "Wind direction (360\u00B0)");

  // Pressure with coloured bands: normal between 2 and 8 bar, both lamps watching.
  D.Pressure = AddMeter(Parent, X1, Y1, mlCirc90, "bar", 0, 10);
  D.Pressure->SetMeterNrTicks(5);
  D.Pressure->SetScaleBkVisible(true);
  D.Pressure->SetScaleBkWidth(8);
  D.Pressure->SetThresholdLow(2);
  D.Pressure->SetThresholdHigh(8);
  D.Pressure->SetColorSclBkLow(0xE0C080);
  D.Pressure->SetColorSclBkNorm(0x80D080);
  D.Pressure->SetColorSclBkHigh(0x6060F0);
  D.Pressure->NeedleLayout().SetColorBody(0x2020C0);
  D.Pressure->NeedleLayout().SetThickness(3);
  D.Pressure->NeedleLayout().SetShadowDx(3);
  D.Pressure->NeedleLayout().SetShadowDy(3);
  D.Pressure->NeedleLayout().SetShadowColor(0xC8C8C8);
  D.Pressure->SetValue(5.6);

  // Only the high limit at 35 is watched, because the low lamp is switched off.
  D.Flow = AddMeter(Parent, X2, Y1, mlCirc120, "l/min", 0, 40);
  D.Flow->SetMeterNrTicks(4);
  D.Flow->SetThresholdHigh(35);
  D.Flow->SetLimWatchLowOn(false);
  D.Flow->NeedleLayout().SetHeadSize(14);
  D.Flow->NeedleLayout().SetHeadMidLeng(10);
  D.Flow->NeedleLayout().SetColorBody(0x303030);
  D.Flow->SetValue(22);

  // Supply voltage with its set point as the second needle.
  D.Voltage = AddMeter(Parent, X3, Y1, mlCirc180, "V", 200, 250);
  D.Voltage->SetMeterNrTicks(5);
  D.Voltage->SetThresholdLow(207);
  D.Voltage->SetThresholdHigh(244);
  D.Voltage->SetScaleBkVisible(true);
  D.Voltage->SetScaleBkWidth(6);
  D.Voltage->SetColorSclBkLow(0x30A0F0);
  D.Voltage->SetColorSclBkNorm(0x60C060);
  D.Voltage->SetColorSclBkHigh(0x3030E0);
  D.Voltage->NeedleLayoutSec().SetVisible(true);
  D.Voltage->NeedleLayoutSec().SetColorBody(0x00A000);
  D.Voltage->NeedleLayoutSec().SetPercentNeedleLength(80);
  D.Voltage->NeedleLayoutSec().SetHeadSize(12);
  D.Voltage->NeedleLayoutSec().SetHeadMidLeng(12);
  // The second needle shows the set point at 230 and the main needle the reading at 228.
  D.Voltage->SetValueSec(230);
  D.Voltage->SetValue(228);
  D.Voltage->SetAnchorSize(18);

  // Vacuum over five decades on a logarithmic scale.
  D.Vacuum = AddMeter(Parent, X1, Y2, mlCirc270, "mbar", 1e-3, 100);
  D.Vacuum->SetLogarithmic(true);
  D.Vacuum->SetThresholdHigh(10);
  D.Vacuum->SetLimWatchLowOn(false);
  D.Vacuum->SetColorBakG(0xF0FAFF);
  D.Vacuum->SetAnchorSize(12);
  D.Vacuum->NeedleLayout().SetColorBody(0x0060C0);
  D.Vacuum->SetValue(0.02);

  D.Speed = AddMeter(Parent, X2, Y2, mlCirc300, "rpm", 0, 1200);
  D.Speed->SetMeterNrTicks(6);
  D.Speed->SetThresholdHigh(1000);
  D.Speed->SetScaleBkVisible(true);
  D.Speed->SetScaleBkWidth(5);
  // The low and normal bands share one colour, so only the band above 1000 differs.
  D.Speed->SetColorSclBkLow(0xF0F0F0);
  D.Speed->SetColorSclBkNorm(0xF0F0F0);
  D.Speed->SetThresholdLow(0);
  D.Speed->SetColorScale(0x202020);
  D.Speed->SetColorBakG(0x303030);
  D.Speed->SetColorScale(0xF0F0F0);
  D.Speed->FontCaption().SetColor(0xF0F0F0);
  D.Speed->SetAnchorSize(14);
  D.Speed->NeedleLayout().SetColorBody(0x00A0FF);
  D.Speed->NeedleLayout().SetColorOutline(0x00A0FF);
  D.Speed->SetValue(640);

  // A compass card: 0 and 360 degrees meet at the bottom.
  D.Wind = AddMeter(Parent, X3, Y2, mlCirc360, "deg", 0, 360);
  D.Wind->SetMeterNrTicks(8);
  // A direction has no limits, so both lamps are off.
  D.Wind->SetLimWatchHighOn(false);
  D.Wind->SetLimWatchLowOn(false);
  D.Wind->SetAnchorSize(8);
  D.Wind->NeedleLayout().SetColorBody(0x2020C0);
  D.Wind->NeedleLayout().SetThickness(4);
  D.Wind->SetValue(250);
}

TSevenSeg* AddReadout(TWinControl& Parent, int X, int Y, int W, int Digits, TColor Color,
                      const std::string& Caption) {
  auto* S = new TSevenSeg(&Parent);
  S->SetParent(&Parent);
  S->SetBounds(X, Y, W, 64);
  S->SetNumDigits(Digits);
  S->SetMargin(7);
  S->SetColorText(Color);
  S->SetColorBackGnd(0x1A1A1A);
  S->SetCaption(Caption);
  return S;
}

void BuildReadouts(TWinControl& Parent, int Left, int Top, TDashboard& D) {
  Title(Parent, Left, Top, 260, "Oven temperature");
  // The oven display is 260 wide. The clock (150) and the counter at Left + 160 (100) end at the
  // same right edge.
  D.Oven = AddReadout(Parent, Left, Top + kTitleH, 260, 6, 0x2020FF, "-12.5\u00B0");
  Title(Parent, Left, Top + kTitleH + 72, 260, "Run time, sample counter");
  D.Clock = AddReadout(Parent, Left, Top + 2 * kTitleH + 72, 150, 5, 0x40FF40, "00:00");
  D.Counter = AddReadout(Parent, Left + 160, Top + 2 * kTitleH + 72, 100, 3, 0x00C0FF, "0A7");
}

// Of the 280-pixel width, 94 goes to the caption and 112 to the value box, leaving 74 for the
// unit.
TNumLab* AddLabel(TWinControl& Parent, int X, int Y, const std::string& Left, TDisplay Type,
                  int32_t Precision, const std::string& Right) {
  auto* L = new TNumLab(&Parent);
  L->SetParent(&Parent);
  L->SetBounds(X, Y, 280, 26);
  L->SetLeftSpace(94);
  L->SetLabelWidth(112);
  L->SetLeftText(Left);
  L->SetRightText(Right);
  L->SetDisplayType(Type);
  L->SetPrecision(Precision);
  L->SetAlignment(taRightJustify);
  L->SetColorLabBakG(0xFFFFFF);
  L->SetColorOutBakG(RGB(250, 250, 248));
  return L;
}

void BuildLabels(TWinControl& Parent, int Left, int Top, TDashboard& D) {
  constexpr int kColumnW = 280, kRowH = 29;
  Title(Parent, Left, Top, 2 * kColumnW, "Process values");
  int Row = 0;
  // Two columns of five rows.
  const auto Add = [&](const std::string& Caption, TDisplay Type, int32_t Precision,
                       const std::string& Unit) {
    // Row / 5 picks the column and Row % 5 the line. For example, Row 6 gives X = Left + 290 and Y
    // = Top + 20 + 29.
    const int X = Left + (Row / 5) * (kColumnW + kGap), Y = Top + kTitleH + (Row % 5) * kRowH;
    ++Row;
    return AddLabel(Parent, X, Y, Caption, Type, Precision, Unit);
  };
  // Braced-list elements are evaluated left to right, so these six take Rows 0..5 in order. Step
  // relies on the indices 0, 1 and 3 given here.
  D.Labels = {
      Add("Pressure", dtFixP, 2, "bar"),         Add("Sample count", dtInt, 6, ""),
      Add("Leak rate", dtExp, 3, "mbar l/s"),    Add("Heater power", dtEEng, 2, "W"),
      Add("Site latitude", dtDegMinSec, 1, "N"), Add("Status word", dtHex, 4, "hex"),
  };
  D.Labels[0]->SetValue(5.6);
  D.Labels[1]->SetValue(167);
  D.Labels[2]->SetValue(2.4e-7);
  D.Labels[3]->SetValue(1843);
  D.Labels[4]->SetValue(47.37694);
  D.Labels[5]->SetValue(0x1C42);
  // Mode, Flux, Ratio and Calib take Rows 6..9, completing the two columns of five.
  auto* Mode = Add("Mode", dtState, 0, "");
  Mode->SetStateText("ramping");
  Mode->SetAlignment(taCenter);
  Mode->SetColorLabBakG(0xD0F0FF);
  auto* Flux = Add("Heat flux", dtFixP, 1, "W/m\u00B2");
  Flux->SetValue(1.2e15); // too wide for the box: the overflow text
  auto* Ratio = Add("Mixing ratio", dtFloat, 4, "");
  Ratio->SetValue(0.0012345);
  Ratio->SetComma(true);
  auto* Calib = Add("Calibrated", dtDateTime, 0, "");
  Calib->SetValue(46300); // 2026-10-05
  Calib->SetEnabled(false);
}

// Moves every reading one step: slow drifts, a noisy pressure and a running clock.
void Step(TDashboard& D, double Dt) {
  D.Seconds += Dt;
  const double T = D.Seconds;
  // 5 ± 3.6 ± 0.15 spans 1.25..8.75, so the needle crosses both thresholds at 2 and 8.
  const double P = 5 + 3.6 * std::sin(T * 0.31) + 0.15 * std::sin(T * 7.3);
  D.Pressure->SetValue(P);
  // 22 ± 14 spans 8..36, which reaches past the high limit of 35.
  D.Flow->SetValue(22 + 14 * std::sin(T * 0.23 + 1));
  D.Voltage->SetValue(229 + 9 * std::sin(T * 0.5) + 2 * std::sin(T * 3.1));
  // The exponent runs over -1.7 ± 2.4, that is -4.1..0.7.
  D.Vacuum->SetValue(std::pow(10.0, -1.7 + 2.4 * std::sin(T * 0.12)));
  // 600 ± 520 spans 80..1120, crossing the 1000 threshold.
  D.Speed->SetValue(600 + 520 * std::sin(T * 0.17));
  // Adding 360 keeps the argument of fmod positive. The result stays within 210..290.
  D.Wind->SetValue(std::fmod(250 + 40 * std::sin(T * 0.4) + 360, 360));
  const double Oven = 180 + 60 * std::sin(T * 0.05);
  // %6.1f pads to six characters: 182.4 becomes " 182.4".
  D.Oven->SetCaption(Format("%6.1f", {Oven}) + "\u00B0");
  const int Secs = int(T);
  // Minutes wrap modulo 100 to stay two digits. For example, T = 125.3 gives Secs 125 and "02:05".
  D.Clock->SetCaption(Format("%.2d:%.2d", {Secs / 60 % 100, Secs % 60}));
  // At least three hex digits: Secs = 10 gives 167 + 5 = 172, shown as "0ac".
  D.Counter->SetCaption(Format("%.3x", {167 + Secs / 2}));
  D.Labels[0]->SetValue(P);
  D.Labels[1]->SetValue(167 + Secs / 2);
  D.Labels[3]->SetValue(1843 + 400 * std::sin(T * 0.5));
}

// Builds the page on Area; with Live the readings move on a timer.
void Build(TWinControl& Area, bool Live) {
  // Shared so the timer's handler keeps the dashboard alive after Build returns. Without a timer
  // it is released at the end of Build, while the controls stay on Area.
  auto D = std::make_shared<TDashboard>();
  BuildMeters(Area, kMargin, 8, *D);
  // 8 + 2 * (20 + 200) + 10 + 16 = 474, just below the second meter row.
  const int Bottom = 8 + 2 * (kTitleH + kMeterH) + kGap + 16;
  BuildReadouts(Area, kMargin, Bottom, *D);
  // At x = 306 the labels clear the 260-wide read-outs. Their second column ends at 876, the right
  // edge of the displays.
  BuildLabels(Area, kMargin + 290, Bottom, *D);
  // The oven read-out shows a setting at the start.
  D->Oven->SetCaption(" 182.4\u00B0");
  const int CellLeft = kMargin + kDisplaysW + 16;
  // The cell spans {892, 8, 1284, 702}.
  BuildInstrumentControls(Area, {CellLeft, 8, kPageW - kMargin, kPageH - 50 - 8});
  if (!Live) return;
  auto* Timer = new TTimer(&Area);
  // The 100 ms interval matches the Dt of 0.1 passed to Step, so Seconds follows the time the page
  // has been shown.
  Timer->SetInterval(100);
  Timer->SetOnTimer([D](TObject*) { Step(*D, 0.1); });
}

void DrawPage(TBitmap& Bmp) {
  DrawLivePage(Bmp, "Instruments: needle meters, seven-segment read-outs, numeric labels, switches",
               [](TWinControl& Area) { Build(Area, false); });
}

const bool Registered = AddPage({"instruments", "Instruments", kPageW, kPageH, DrawPage,
                                 [](TWinControl& Area) { Build(Area, true); }});

} // namespace

} // namespace gallery

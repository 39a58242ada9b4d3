// The controls of the "Instruments" page: a channel selector with a switch of every style (one
// exclusive group), independent switches, progress bars and two raster labels, one scrolling
// and one blinking an alarm.
#include <string>
#include <vector>

#include "ZEF_ProgBar.h"
#include "ZEF_RasterLab.h"
#include "ZEF_onoffbut.h"
#include "ZEF_stringl.h"
#include "controls/application.h"
#include "controls/panels.h"
#include "graphics/colors.h"
#include "instruments.h"

using namespace zef;

namespace gallery {

namespace {

constexpr int kTitleH = 18;
constexpr int kGap = 8;
constexpr int kSelectorCols = 5;
constexpr int kSelectorRowH = 66;
constexpr TColor kPanelColor = 0xD8E0E4;

struct TStyleName {
  TOnOffButStyle Style;
  const char* Name;
};

const TStyleName kStyles[] = {
    {oobsCheckbox, "Check"},      {oobsRadioBut, "Radio"},    {oobsSlideTB, "Slide"},
    {oobsSlideLR, "Slide"},       {oobsColSlideTB, "Colour"}, {oobsColSlideLR, "Colour"},
    {oobsLedRedGreen, "LED"},     {oobsArrowTopRgt, "Arrow"}, {oobsArrowUpDown, "Up/down"},
    {oobsArrowLeftRight, "L/R"},  {oobsTrafficLPed, "Walk"},  {oobsBeveledLed, "Bevel"},
    {oobsSmileyYellow, "Smiley"}, {oobsSmileyRedGrn, "Mood"}, {oobsBulb, "Bulb"},
    {oobsButLamp, "Lamp"},        {oobsHDLeft, "Rocker L"},   {oobsHDRight, "Rocker R"},
    {oobsUser1, "Power"},         {oobsUser2, "Toggle"},      {oobsUser3, "Lock"},
    {oobsUser4, "Star"},          {oobsUser5, "Push"},
};

int SectionTitle(TWinControl& Parent, const std::string& Text, int Left, int Top, int Width) {
  auto* Title = new TLabel(&Parent);
  Title->SetParent(&Parent);
  Title->SetCaption(Text);
  Title->Font().SetStyle({fsBold});
  Title->SetBounds(Left, Top, Width, kTitleH - 2);
  return Top + kTitleH;
}

// A frameless switch that lets its parent show around the glyph. The glyph sits above the
// bottom caption, its lower edge at Baseline, so that the captions of a row line up.
TOnOffBut* Switch(TWinControl& Parent, const TRect& R, TOnOffButStyle Style,
                  const std::string& Caption, int Baseline) {
  auto* B = new TOnOffBut(&Parent);
  B->SetParent(&Parent);
  B->SetBoundsRect(R);
  B->SetButtonStyle(Style);
  B->SetFrameStyle(fsNone);
  B->SetTransparent(true);
  B->SetAutoCenter(false);
  B->SetLeftSpace((R.Width() - B->GlyphWidth()) / 2);
  B->SetTopSpace(Baseline - B->GlyphHeight());
  B->SetBottomText(Caption);
  return B;
}

TProgBar* Bar(TWinControl& Parent, int Left, int Top, int Width) {
  auto* P = new TProgBar(&Parent);
  P->SetParent(&Parent);
  P->SetBounds(Left, Top, Width, 28);
  P->SetShowColorGradient(true);
  P->SetColorBackGnd(0xF4F4F4);
  P->SetColorMargin(kPanelColor);
  P->SetTextPosX(Width / 2);
  P->Font().SetStyle({fsBold});
  return P;
}

} // namespace

void BuildInstrumentControls(TWinControl& Parent, const TRect& Cell) {
  const int Left = Cell.Left, W = Cell.Width();
  int Y = Cell.Top;

  // Channel selector: one switch of each style, all in one group that always has one on.
  Y = SectionTitle(Parent, "Channel (one at a time)", Left, Y, W);
  const int Rows = (static_cast<int>(std::size(kStyles)) + kSelectorCols - 1) / kSelectorCols;
  auto* Selector = new TPanel(&Parent);
  Selector->SetParent(&Parent);
  Selector->SetBevelOuter(bvLowered);
  Selector->SetColor(kPanelColor);
  Selector->SetBounds(Left, Y, W, Rows * kSelectorRowH + 6);
  const int ColW = (W - 6) / kSelectorCols;
  for (int I = 0; I < static_cast<int>(std::size(kStyles)); ++I) {
    const TRect R = Bounds(3 + I % kSelectorCols * ColW, 3 + I / kSelectorCols * kSelectorRowH,
                           ColW, kSelectorRowH);
    TOnOffBut* B = Switch(*Selector, R, kStyles[I].Style, kStyles[I].Name, 49);
    B->SetOnOff(I == 0);
    B->SetGroupIndex(1);
    B->SetAllowAllOff(false);
  }
  Y += Rows * kSelectorRowH + 6 + kGap;

  // Independent switches; "Purge" is momentary and shows on only while held down.
  Y = SectionTitle(Parent, "Plant", Left, Y, W);
  const struct {
    TOnOffButStyle Style;
    const char* Caption;
    bool On;
  } Plant[] = {{oobsHDLeft, "Pump", true},
               {oobsButLamp, "Heater", true},
               {oobsUser2, "Vent", false},
               {oobsUser5, "Purge", false}};
  const int PlantW = W / static_cast<int>(std::size(Plant));
  for (int I = 0; I < static_cast<int>(std::size(Plant)); ++I) {
    TOnOffBut* B = Switch(Parent, Bounds(Left + I * PlantW, Y, PlantW, 48), Plant[I].Style,
                          Plant[I].Caption, 30);
    B->SetOnOff(Plant[I].On);
    if (I == 3) B->SetMode(oobmSpeedBut);
  }
  Y += 48 + kGap;

  // Progress bars: a ramp squeezed into the bar, a fill level over a fixed scale with a grid,
  // and a scan that runs by itself and starts over at the end.
  Y = SectionTitle(Parent, "Progress", Left, Y, W);
  TProgBar* Ramp = Bar(Parent, Left, Y, W);
  Ramp->SetValue(64);
  Ramp->Font().SetColor(clWhite);
  Ramp->OnShowValue = [](TObject*, std::string& Text) { Text = "Ramp " + Text + " %"; };
  TProgBar* Fill = Bar(Parent, Left, Y + 32, W);
  Fill->SetColorMin(0x30A030);
  Fill->SetColorMax(0x20C0F0);
  Fill->SetColorMapMode(cgmCover);
  Fill->SetGridDist(W / 20);
  Fill->SetColorGrid(0xB0B0B0);
  Fill->SetValue(41.5);
  Fill->SetTextDecPlaces(1);
  Fill->OnShowValue = [](TObject*, std::string& Text) { Text = "Tank " + Text + " l"; };
  TProgBar* Scan = Bar(Parent, Left, Y + 64, W);
  Scan->SetColorMin(0x402000);
  Scan->SetColorMax(0xFFC040);
  Scan->SetColorMapMode(cgmMove);
  Scan->SetValue(35);
  Scan->OnShowValue = [](TObject*, std::string& Text) { Text = "Scan " + Text + " %"; };
  Scan->SetAutoIncStep(1);
  Scan->SetStartInterval(300);
  Scan->SetRepeatInterval(60);
  Scan->SetOnAutoInc([Scan](TObject*) {
    if (Scan->Value() > Scan->Max()) Scan->SetValue(Scan->Min());
  });
  Scan->SetAutoInc(true);
  Y += 96 + kGap;

  // Raster labels: a status line scrolling to the left, and an alarm that blinks.
  Y = SectionTitle(Parent, "Status", Left, Y, W);
  auto* Ticker = new TRasterLab(&Parent);
  Ticker->SetParent(&Parent);
  Ticker->SetBounds(Left, Y, W, 49);
  Ticker->SetAutoHeight(true);
  Ticker->SetText(
      "LAB 3 \xC2\xB7 OVEN 182.4\xC2\xB0"
      "C \xC2\xB7 VACUUM 2.1E-3 mbar \xC2\xB7 RUN 17 OF 40");
  Ticker->SetScrollIncrement(2);
  Ticker->SetScrollInterval(40);
  Ticker->SetScrollMode(rdsmLeft);
  Y += Ticker->Height() + 6;

  auto* Alarm = new TRasterLab(&Parent);
  Alarm->SetParent(&Parent);
  Alarm->SetBounds(Left, Y, W, 37);
  Alarm->SetDotSize(2);
  Alarm->SetAutoHeight(true);
  Alarm->SetColorDotOn(0x3030FF);
  Alarm->SetColorDotOff(0x10104A);
  Alarm->SetText("DOOR OPEN");
  Alarm->SetAutoCenter(true);
  auto* Blink = new TTimer(&Parent);
  Blink->SetInterval(500);
  Blink->SetOnTimer([Alarm](TObject*) {
    Alarm->SetColorDotOn(Alarm->ColorDotOn() == 0x3030FF ? 0x18186A : 0x3030FF);
  });
}

} // namespace gallery

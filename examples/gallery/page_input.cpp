// The "Input" page: numeric input fields of every format in the left column (owner-drawn
// fields with captions, spin buttons and gauges, and checked edit boxes whose values are
// echoed below them); the mini calendar with the thumbnail strip and the small controls,
// built by their own functions, in the two cells of the right column.
#include <string>

#include "ZEF_NumIO.h"
#include "controls/forms.h"
#include "controls/panels.h"
#include "gallery.h"
#include "input.h"
#include "rtl/numconv.h"

using namespace zef;

namespace gallery {

namespace {

constexpr int kPageW = 1300;
constexpr int kPageH = 900;
constexpr int kMargin = 16;
constexpr int kTitleH = 20;
// kRowH leaves 6 pixels between rows of kFieldH 28. A field is 380 wide: 120 for the caption, 120
// for the box, and the remaining 140 for the unit text.
constexpr int kFieldW = 380, kFieldH = 28, kRowH = 34;
constexpr int kCaptionW = 120, kBoxW = 120;
// The right column: the calendar and thumbnails above, the small controls below.
constexpr int kCellLeft = 700, kCellW = 560, kCellH = 420;
constexpr TColor kPanelText = 0x3C2A1E;

// The label is kTitleH - 4 = 16 high, so it sits inside the kTitleH + 4 step that Build advances
// after each title.
void Title(TWinControl& Parent, int X, int Y, const std::string& Text) {
  auto* L = new TLabel(&Parent);
  L->SetParent(&Parent);
  L->SetCaption(Text);
  L->Font().SetStyle({fsBold});
  L->Font().SetColor(kPanelText);
  L->SetBounds(X, Y, 600, kTitleH - 4);
}

// Returns the label so Build can hand it on as an echo target. It is one 16-pixel line, 640 wide.
TLabel* Note(TWinControl& Parent, int X, int Y, const std::string& Text) {
  auto* L = new TLabel(&Parent);
  L->SetParent(&Parent);
  L->SetCaption(Text);
  L->SetBounds(X, Y, 640, 16);
  return L;
}

// An owner-drawn field at (X, Y) with its caption left of the box and a unit right of it.
TNumIO2* AddField(TWinControl& Parent, int X, int Y, const std::string& Caption, TInFormat InFormat,
                  const std::string& Unit, int Height = kFieldH) {
  // The range of ±1e12 accepts nearly any typed value. Gain, Dilution, Level and the "Limit" field
  // narrow it afterwards.
  auto* F = new TNumIO2(&Parent);
  F->SetParent(&Parent);
  F->SetBounds(X, Y, kFieldW, Height);
  // Gives the area outside the box the page's colour, so only the box stands out.
  F->SetColorOutBG(Parent.Color());
  F->SetLeftSpace(kCaptionW);
  F->SetTextBoxWidth(kBoxW);
  F->SetLeftText(Caption);
  F->SetRightText(Unit);
  F->SetInputFormat(InFormat);
  F->SetRangeLow(-1e12);
  F->SetRangeHigh(1e12);
  F->SetBeep(true);
  return F;
}

// Echo receives every field's caption, text and value. With Y = 32, Row(I) = 32 + 34 * I, so
// Row(3) = 134.
void BuildOwnerDrawn(TWinControl& Area, int X, int Y, TLabel* Echo) {
  auto Show = [Echo](TObject* Sender) {
    auto* F = static_cast<TNumIO2*>(Sender);
    Echo->SetCaption(F->LeftText() + ": \"" + F->Text() + "\" = " + Format("%g", {F->Value()}));
  };
  auto Row = [&](int I) { return Y + I * kRowH; };

  // The later setup addresses the fields by index 0..14, so inserting a row here shifts every
  // index below it. The two 40-high fields are 46 apart, which keeps the same 6-pixel gap. The
  // rows after them carry the extra 92 pixels.
  TNumIO2* Fields[] = {
      AddField(Area, X, Row(0), "Voltage", itFloat, "V"),
      AddField(Area, X, Row(1), "Pressure", itFixPoint, "bar"),
      AddField(Area, X, Row(2), "Frequency", itExp, "Hz"),
      AddField(Area, X, Row(3), "Samples", itInt, "per run"),
      AddField(Area, X, Row(4), "Port", itHex, "hex"),
      AddField(Area, X, Row(5), "Mask", itBin, "binary"),
      AddField(Area, X, Row(6), "Mode", itOct, "octal"),
      AddField(Area, X, Row(7), "Any base", itDynamic, "$ff, %101, &17"),
      AddField(Area, X, Row(8), "Length", itFloat, "m (comma)"),
      AddField(Area, X, Row(9), "Gain", itFixPoint, "dB (buttons)"),
      AddField(Area, X, Row(10), "Dilution", itFixPoint, "(steps)", 40),
      AddField(Area, X, Row(10) + 46, "Level", itFloat, "%", 40),
      AddField(Area, X, Row(10) + 92, "Limit 0..10", itFloat, "out of range"),
      AddField(Area, X, Row(11) + 92, "Read only", itFixPoint, ""),
      AddField(Area, X, Row(12) + 92, "Disabled", itFloat, ""),
  };
  Fields[0]->SetValue(12.5);
  Fields[1]->SetFixPointDecPlaces(3);
  Fields[1]->SetValue(1.013);
  Fields[2]->SetSignificantDigits(4);
  Fields[2]->SetValue(1.4204e9);
  Fields[3]->SetValue(250);
  Fields[3]->SetAlignment(taRightJustify);
  // 0x3F8 is 1016 in decimal.
  Fields[4]->SetValue(0x3F8);
  // Widened so the eight binary digits of 0xB5 (10110101) fit once the unit is dropped.
  Fields[5]->SetTextBoxWidth(250);
  Fields[5]->SetRightText("");
  Fields[5]->SetValue(0xB5);
  // A C++ literal with a leading zero is octal: 0755 is 493.
  Fields[6]->SetValue(0755);
  // Set through its text rather than a value, so the field starts with the prefixed form.
  Fields[7]->SetText("$ff");
  Fields[7]->SetAlignment(taLeftJustify);
  Fields[8]->SetDecPlaceSep(dsComma);
  Fields[8]->SetValue(3.5);

  // One decimal place is enough to show the 0.5 spin steps across -20..20. The unit text then
  // drops the "(buttons)" hint it was created with.
  TNumIO2* Gain = Fields[9];
  Gain->SetFixPointDecPlaces(1);
  Gain->SetRangeLow(-20);
  Gain->SetRangeHigh(20);
  Gain->SetButVisible(true);
  Gain->SetButIncrem(0.5);
  Gain->SetValue(6);
  Gain->SetRightText("dB");

  // Buttons and gauge snap to the dilution steps.
  TNumIO2* Dilution = Fields[10];
  Dilution->SetRangeLow(0);
  Dilution->SetRangeHigh(100);
  Dilution->SetButVisible(true);
  Dilution->SetButHeight(24);
  // The left margin and width equal the caption and box widths, which puts the gauge directly
  // under the box.
  Dilution->SetGaugeLeftMargin(kCaptionW);
  Dilution->SetGaugeWidth(kBoxW);
  Dilution->SetGaugeVisible(true);
  Dilution->SetButtonPivots({1, 2, 5, 10, 20, 50, 100});
  Dilution->SetValue(10);

  TNumIO2* Level = Fields[11];
  Level->SetFixPointDecPlaces(1);
  Level->SetRangeLow(0);
  Level->SetRangeHigh(100);
  Level->SetGaugeLeftMargin(kCaptionW);
  Level->SetGaugeWidth(kBoxW);
  Level->SetGaugeHeight(10);
  Level->SetGaugeColor(RGB(40, 140, 60));
  Level->SetGaugeVisible(true);
  Level->SetValue(65);
  // Dragging the gauge reports through this handler. Typing still reports through Show, which the
  // loop below also assigns to Level.
  Level->OnGaugeChange = [Echo](TObject*, TShiftState, double V) {
    Echo->SetCaption("Level dragged to " + Format("%.1f", {V}) + " %");
  };

  Fields[12]->SetRangeLow(0);
  Fields[12]->SetRangeHigh(10);
  // Deliberately beyond RangeHigh 10, matching the "out of range" unit text.
  Fields[12]->SetValue(12.5);
  Fields[13]->SetReadOnly(true);
  Fields[13]->SetValue(42);
  Fields[13]->SetFrameStyle(fsSimple);
  Fields[14]->SetValue(7);
  Fields[14]->SetEnabled(false);
  // Only fields without a handler get Show. None of these 15 set OnChange earlier, so every one
  // reports to Echo.
  for (TNumIO2* F : Fields)
    if (!F->OnChange) F->OnChange = Show;
}

// A checked edit box with its caption, echoing its value into Echo.
TNumIO* AddEdit(TWinControl& Area, int X, int Y, const std::string& Caption, TInFormat InFormat,
                TLabel* Echo) {
  // The caption is lowered 3 pixels to line up with the text inside the 22-high box to its right.
  Note(Area, X, Y + 3, Caption);
  auto* E = new TNumIO(&Area);
  E->SetParent(&Area);
  E->SetBounds(X + kCaptionW, Y, kBoxW, 22);
  E->SetInputFormat(InFormat);
  E->SetBeep(true);
  // Caption is captured by copy because the parameter only refers to the caller's string. E is
  // captured so the handler reads this box.
  E->OnChange = [Echo, Caption, E](TObject*) {
    Echo->SetCaption(Caption + ": \"" + E->Text() + "\" = " + Format("%g", {E->Value()}));
  };
  return E;
}

// The boxes form a 2×2 grid: columns at X and X + 270, rows at Y and Y + 28.
void BuildEdits(TWinControl& Area, int X, int Y, TLabel* Echo) {
  AddEdit(Area, X, Y, "Any base", itDynamic, Echo)->SetText("$ff");
  TNumIO* Fix = AddEdit(Area, X, Y + 28, "Fixed point", itFixPoint, Echo);
  Fix->SetFixPointDecPlaces(2);
  Fix->SetValue(2.5);
  TNumIO* Range = AddEdit(Area, X + 270, Y, "Range 1..10", itInt, Echo);
  Range->SetRangeLow(1);
  Range->SetRangeHigh(10);
  Range->SetValue(7);
  TNumIO* Comma = AddEdit(Area, X + 270, Y + 28, "Comma", itFloat, Echo);
  Comma->SetDecPlaceSep(dsComma);
  // The comma separator is set first, so "0,5" is read with it.
  Comma->SetText("0,5");
}

void Build(TWinControl& Area) {
  const int X = kMargin;
  int Y = 8;
  Title(Area, X, Y, "Numeric fields: type, paste (Ctrl+V), spin or drag the gauges");
  Y += kTitleH + 4;
  // Created before the fields so it can be passed to them. With Y = 32 its top is 32 + 408 + 92 +
  // 36 = 568, 8 pixels below the last field, which ends at 560.
  TLabel* FieldEcho =
      Note(Area, X, Y + 12 * kRowH + 92 + 36, "Type into a field: its text and value show here.");
  BuildOwnerDrawn(Area, X, Y, FieldEcho);
  // Moves 30 pixels past the echo's top, which leaves 14 pixels below the 16-high echo line.
  Y += 12 * kRowH + 92 + 66;
  Title(Area, X, Y, "Checked edit boxes: refused keys beep and leave the text as it was");
  Y += kTitleH + 4;
  // Placed at Y + 60, below the second row of boxes, which ends at Y + 50.
  TLabel* EditEcho = Note(Area, X, Y + 60, "");
  BuildEdits(Area, X, Y, EditEcho);
  // Set only after BuildEdits, so this text is what remains even if the boxes' handlers wrote to
  // the echo during their setup.
  EditEcho->SetCaption("Edit a box: its text and value show here.");

  // Rectangles are {left, top, right, bottom}: the cells span y 8..428 and 444..864 with a
  // 16-pixel gap. Both fit the 1300 × 900 page.
  BuildCalendarAndThumbnails(Area, {kCellLeft, 8, kCellLeft + kCellW, 8 + kCellH});
  BuildSmallControls(Area, {kCellLeft, 8 + kCellH + 16, kCellLeft + kCellW, 8 + 2 * kCellH + 16});
}

void DrawPage(TBitmap& Bmp) {
  // The still picture uses the same Build as the live page.
  DrawLivePage(Bmp, "Input: numeric fields, calendar, thumbnails and small controls", Build);
}

// AddPage runs during static initialisation because it initialises this namespace-scope constant.
const bool Registered =
    AddPage({"input", "Input", kPageW, kPageH, DrawPage, [](TWinControl& Area) { Build(Area); }});

} // namespace

} // namespace gallery

// The report list page: 300 instrument readings with a check-box column ("Valid"), a radio
// column ("Ref."), disabled rows, a filter through the pattern matcher and the other filter
// modes, sorting by a header click and the row editor (the "Edit row" button or a double click
// on a row). In the window everything is live; the PNG file shows the list sorted and filtered
// once.
#include <array>
#include <string>

#include "ZEF_replist.h"
#include "ZEF_stringl.h"
#include "controls/buttons.h"
#include "controls/combobox.h"
#include "controls/edits.h"
#include "controls/forms.h"
#include "controls/panels.h"
#include "gallery.h"
#include "graphics/colors.h"
#include "rtl/datetime.h"
#include "rtl/numconv.h"

using namespace zef;

namespace {

// The instrument and unit tables run in parallel: FillReadings reads both at the same index, so
// entry k of one belongs with entry k of the other.
const std::array<const char*, 6> kInstruments = {"Spectrometer", "Oscilloscope", "Thermocouple",
                                                 "Flow meter",   "pH probe",     "Manometer"};
const std::array<const char*, 6> kUnits = {"nm", "mV", "degC", "l/min", "pH", "kPa"};
const std::array<const char*, 4> kSites = {"Lab North", "Lab South", "Pilot plant", "Field"};

// Columns: 1 tag, 2 instrument, 3 site, 4 time, 5 reading, 6 unit, 7 valid (box), 8 reference
// (radio), 9 note (editable in place).
void FillReadings(TReportListView& V) {
  V.SetNrOfColumns(9);
  V.SetNrOfRows(300);
  static const char* const Heads[] = {"Tag", "Instrument", "Site", "Time", "Reading",
                                      "Unit", "Valid", "Ref.", "Note"};
  // Each entry goes with the heading of the same index in Heads, and column c uses entry c - 1.
  static const char* const Formats[] = {"[#s][90]",        "[l][140]Spectrometer|Oscilloscope|Thermocouple|Flow meter|pH probe|Manometer",
                                        "[c:4][120]Lab North|Lab South|Pilot plant|Field",
                                        "[dhh:nn:ss][100]08:00:00", "[f][100]0.0",
                                        "[s][60]",          "[l][60]yes|no", "[s][60]",
                                        "[s][200]"};
  for (int32_t c = 1; c <= 9; ++c) {
    V.SetHeader(c, Heads[c - 1]);
    V.SetColumnFormat(c, Formats[c - 1]);
  }
  for (int32_t r = 1; r <= 300; ++r) {
    // Because 7 % 6 is 1, this equals r % 6. For example, r = 8 gives 56 % 6 = 2, which is
    // Thermocouple with degC, because columns 2 and 6 share I.
    const std::size_t I = static_cast<std::size_t>(r * 7 % 6);
    V.SetElem(1, r, "T-" + IntToStr(1000 + r));
    V.SetElem(2, r, kInstruments[I]);
    // Since 5 % 4 is 1, the site is r % 4. For example, r = 3 gives 15 % 4 = 3, which is Field.
    V.SetElem(3, r, kSites[static_cast<std::size_t>(r * 5 % 4)]);
    // The hour runs from 8 to 13 over the 300 rows. For example, r = 75 gives hour 9, minute 15
    // and second 975 % 60 = 15, so 09:15:15.
    V.SetElem(4, r, FormatDateTime("hh:nn:ss", EncodeTime(8 + r / 60, r % 60, r * 13 % 60, 0)));
    // Readings range from 10.0 to 109.9. For example, r = 30 gives 1110 % 1000 = 110, so 10.0 +
    // 11.0 = 21.00.
    V.SetElem(5, r, FloatToStrF(10.0 + (r * 37 % 1000) / 10.0, ffFixed, 8, 2));
    V.SetElem(6, r, kUnits[I]);
    // The text "no" falls on every ninth row, the same rows whose box is left unchecked by the
    // loop below, so the text and the check mark agree.
    V.SetElem(7, r, r % 9 == 0 ? "no" : "yes");
    V.SetElem(9, r, r % 23 == 0 ? "recalibrate" : "");
  }
  // Readings sort by value ("9.5" before "10.2"), the other columns by their text.
  V.SetColumnSortKind(5, rskNumber);
  V.SetColumnCheckMode(7, cmBox);
  V.SetColumnCheckMode(8, cmRadio);
  for (int32_t r = 1; r <= 300; ++r) V.SetElemChecked(7, r, r % 9 != 0);
  // The radio column starts with a single checked row, row 12.
  V.SetElemChecked(8, 12, true);
  // This disables rows 17, 48, 79 and so on up to 296, ten rows in all.
  for (int32_t r = 17; r <= 300; r += 31) V.SetRowEnabled(r, false);
  V.SetColumnAlignment(5, taRightJustify);
  V.SetColumnEditable(9, true);
  V.SetCommonHeaderVisible(true);
  V.SetCommonHeader("Instrument readings, shift of 13 December\nclick a header to sort; a double click edits the row");
  V.SetCommonHeaderHeight(36);
  V.SetEmptyMessage("No reading matches the filter|change or clear it above");
  V.SetRowColPattern(1);
  V.SetRowSelectMode(2);
  V.SetDefaultRowHeight(20);
  V.FitAllColWidths(9, true, 6, 160, 2);
}

struct TReportPage {
  TReportListView* List = nullptr;
  TEdit* Filter = nullptr;
  TComboBox* Mode = nullptr;
  TLabel* Status = nullptr;
};

TReportPage BuildPage(TWinControl& Area) {
  TReportPage P;
  const int32_t W = Area.Width(), H = Area.Height();
  // Puts a new control on the area.
  auto Put = [&Area](auto* C, const TRect& R) {
    C->SetParent(&Area);
    C->SetBoundsRect(R);
    return C;
  };
  auto* FilterLabel = Put(new TLabel(&Area), Bounds(12, 18, 44, 17));
  FilterLabel->SetCaption("Filter:");
  P.Filter = Put(new TEdit(&Area), Bounds(60, 14, 220, 23));
  P.Mode = Put(new TComboBox(&Area), Bounds(290, 14, 150, 23));
  P.Mode->SetStyle(csDropDownList);
  for (const char* M : {"Simple text", "Words with & and |", "Pattern (grep)"}) P.Mode->Items().Add(M);
  P.Mode->SetItemIndex(0);
  auto* Edit = Put(new TButton(&Area), Bounds(452, 12, 96, 27));
  Edit->SetCaption("Edit row...");
  auto* Invert = Put(new TButton(&Area), Bounds(556, 12, 120, 27));
  Invert->SetCaption("Invert \"Valid\"");
  // The list is 36 pixels shorter than the rest of the area, which leaves room for the status
  // label placed at H - 26.
  P.List = Put(new TReportListView(&Area), Bounds(12, 48, W - 24, H - 48 - 36));
  FillReadings(*P.List);
  P.Status = Put(new TLabel(&Area), Bounds(12, H - 26, W - 24, 17));
  P.Status->SetCaption("300 readings; Ctrl+click and Shift+click select several rows.");

  // These are plain pointer copies, so the handlers capture them by value and do not depend on P,
  // which BuildPage returns by value.
  TReportListView* List = P.List;
  TLabel* Status = P.Status;
  TEdit* Filter = P.Filter;
  TComboBox* Mode = P.Mode;
  auto ApplyFilter = [List, Status, Filter, Mode](TObject*) {
    // The filter searches only tag, instrument, site, unit and note; time, reading and the two
    // check columns are not matched.
    const int32_t Cols[] = {1, 2, 3, 6, 9};
    // A combo box with no selection reports -1, so the index is clamped to 0. The mode indexes
    // follow the order of the items, and the last sort column and order are passed back so that
    // filtering keeps the current sorting.
    List->FilterAndSort(Filter->Text(), Cols, true, static_cast<TFilterMode>(std::max(Mode->ItemIndex(), 0)),
                        List->LastSortColumn(), List->LastSortOrder());
    Status->SetCaption(IntToStr(List->NrOfShownRows()) + " of 300 readings shown");
  };
  Filter->OnChange = ApplyFilter;
  Mode->OnSelect = ApplyFilter;
  auto EditRow = [List, Status](TObject*) {
    const int32_t Row = List->FirstSelectedRow();
    // A row value of 0 stands for no usable selection, so the editor is not opened.
    if (Row == 0) {
      Status->SetCaption("Select an enabled row to edit it.");
      return;
    }
    const int Result = List->EditRowEntries(Row, 200, 120);
    Status->SetCaption(Result == mrOk ? "Row " + IntToStr(Row) + " stored" : "Editing cancelled");
  };
  Edit->OnClick = EditRow;
  // The button and a double click on the list run the same handler.
  List->OnDblClick = EditRow;
  Invert->OnClick = [List](TObject*) { List->InvertAllCheckmarksOfCol(7, true); };
  List->OnCheckedChange = [Status, List](TObject*, bool& State, int32_t Col, int32_t Row) {
    // The message names the column by its heading and the row by its tag in column 1.
    Status->SetCaption(List->Header(Col) + " of " + List->Elem(1, Row) + (State ? " set" : " cleared"));
  };
  return P;
}

// The returned pointers are dropped, because the handlers already hold their own copies.
void BuildLive(TWinControl& Area) { BuildPage(Area); }

void DrawPage(TBitmap& Bmp) {
  const int Top = gallery::DrawPageFrame(Bmp, "Report list: sorting, check columns, filter and row editor (live in the window)");
  // The form lives on the stack, so the controls built into it are painted once and go away when
  // DrawPage returns.
  TForm Form(nullptr);
  Form.SetPixelRatio(Bmp.PixelRatio());
  // The height leaves out the frame's title band, so the form fits below Top.
  Form.SetBounds(0, 0, Bmp.LogicalWidth(), Bmp.LogicalHeight() - Top);
  TReportPage P = BuildPage(Form);
  P.List->Sort(5, -1, false);
  // Column widths are fitted again after sorting, before the picture is painted.
  P.List->FitAllColWidths(9, true, 6, 160, 2);
  // The mode is chosen before the text is set, so a filter run on the text change uses the words
  // mode.
  P.Mode->SetItemIndex(1);
  P.Filter->SetText("lab & o | field");
  P.List->SelectRow(P.List->ShownRow(3));
  P.List->SetHighLightRow(P.List->ShownRow(6));
  TBitmap Page;
  Page.SetPixelRatio(Bmp.PixelRatio());
  // The form paints into its own bitmap, which is then placed below the frame at Top.
  Form.PaintTo(Page);
  Bmp.Canvas().Draw(0, Top, Page);
}

// The page registers itself while statics are initialised, through this otherwise unused flag.
const bool Registered = gallery::AddPage({"report", "Report", 1280, 720, DrawPage, BuildLive});

} // namespace

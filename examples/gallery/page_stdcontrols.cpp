// A page of the standard controls: edit boxes and a memo, push buttons, a tool bar of grouped
// speed buttons, combo boxes of each style, a date field, a folder-like tree whose branches are
// listed when they first open, and a string grid of 1,000 x 20 cells with fixed rows and
// columns, editing in place and a pick-list column. In the window every control is live; the
// PNG file shows them painted once in a few of their states.
#include <array>
#include <string>
#include <vector>

#include "controls/buttons.h"
#include "controls/combobox.h"
#include "controls/datetimepicker.h"
#include "controls/edits.h"
#include "controls/forms.h"
#include "controls/grids.h"
#include "controls/panels.h"
#include "controls/treeview.h"
#include "gallery.h"
#include "graphics/colors.h"
#include "rtl/datetime.h"
#include "rtl/numconv.h"
#include "rtl/strings.h"

using namespace zef;

namespace {

const std::array<const char*, 5> kInstruments = {"Spectrometer", "Oscilloscope", "Thermocouple",
                                                 "Flow meter", "pH probe"};
const std::array<const char*, 4> kStatus = {"valid", "check", "rejected", "repeat"};

// A measurement log: a fixed header row and a fixed row-number column; column 4 ("Status")
// is edited through a pick list, the others as text.
class TLogGrid : public TStringGrid {
public:
  explicit TLogGrid(TComponent* Owner) : TStringGrid(Owner) {
    SetColCount(20);
    SetRowCount(1000);
    SetDefaultRowHeight(20);
    SetOptions(GridOptionsFromInt(31) + TGridOptions{goEditing, goColSizing, goThumbTracking});
    static const char* const Heads[] = {"#", "Time", "Instrument", "Reading", "Status"};
    for (int C = 0; C < ColCount(); ++C)
      SetCells(C, 0, C < 5 ? Heads[C] : "Channel " + IntToStr(C - 4));
    SetColWidths(0, 44);
    SetColWidths(2, 100);
    for (int R = 1; R < RowCount(); ++R) {
      SetCells(0, R, IntToStr(R));
      SetCells(1, R, FormatDateTime("hh:nn:ss", EncodeTime(8 + R / 3600 % 12, R / 60 % 60, R % 60, 0)));
      SetCells(2, R, kInstruments[static_cast<std::size_t>(R) % kInstruments.size()]);
      SetCells(3, R, FloatToStrF(20.0 + (R * 37 % 1000) / 100.0, ffFixed, 8, 2));
      SetCells(4, R, kStatus[static_cast<std::size_t>(R * 7 % 11 == 0 ? 1 + R % 3 : 0)]);
      for (int C = 5; C < ColCount(); ++C) SetCells(C, R, IntToStr((R * 131 + C * 17) % 997));
    }
  }

protected:
  TEditStyle GetEditStyle(int ACol, int ARow) override {
    return ACol == 4 ? esPickList : TStringGrid::GetEditStyle(ACol, ARow);
  }
  TInplaceEdit* CreateEditor() override {
    auto* E = new TInplaceEditList(this);
    E->OnGetPickListItems = [](int, int, std::vector<std::string>& Items) {
      Items.assign(kStatus.begin(), kStatus.end());
    };
    return E;
  }
};

// Places a control on Parent at R and returns it.
template <typename T>
T* Place(TWinControl& Parent, const TRect& R) {
  auto* C = new T(&Parent);
  C->SetParent(&Parent);
  C->SetBoundsRect(R);
  return C;
}

TLabel* Caption(TWinControl& Parent, int32_t X, int32_t Y, const std::string& Text) {
  auto* L = Place<TLabel>(Parent, Bounds(X, Y, 10, 10));
  L->SetAutoSize(true);
  L->SetCaption(Text);
  return L;
}

// A folder-like tree: the top folders exist at once; the children of each folder are listed
// when it is first expanded (HasChildren shows its button before that).
void FillTree(TTreeView& Tree) {
  Tree.OnExpanding = [](TObject*, TTreeNode* Node, bool&) {
    if (Node->Count() > 0 || Node->Level() >= 3) return;
    TTreeNodes& Items = Node->TreeView().Items();
    const int Depth = Node->Level();
    for (int I = 1; I <= (Depth == 0 ? 4 : 6); ++I) {
      TTreeNode* Child =
          Items.AddChild(Node, Depth == 0 ? "Series " + IntToStr(I) : Depth == 1 ? "Run " + IntToStr(I * 10) : "spectrum_" + IntToStr(I) + ".dat");
      Child->SetHasChildren(Depth < 2);
    }
  };
  for (const char* Top : {"Measurements", "Calibrations", "Reports", "Archive"}) {
    TTreeNode* N = Tree.Items().Add(nullptr, Top);
    N->SetHasChildren(true);
  }
  Tree.Items().GetFirstNode()->Expand(false);
  Tree.Items().GetFirstNode()->getFirstChild()->Expand(false);
}

struct TControlsPage {
  TEdit* Name = nullptr;
  TMemo* Notes = nullptr;
  TButton* Ok = nullptr;
  std::vector<TSpeedButton*> Tools;
  TComboBox* Instrument = nullptr;
  TComboBox* Unit = nullptr;
  TComboBox* Colour = nullptr;
  TDateTimePicker* Date = nullptr;
  TTreeView* Tree = nullptr;
  TLogGrid* Grid = nullptr;
  TLabel* Status = nullptr;
};

TControlsPage BuildPage(TWinControl& Area) {
  TControlsPage P;
  const int32_t W = Area.Width();
  const int32_t H = Area.Height();

  // A tool bar: a panel with a latching group (exactly one down) and two plain buttons.
  auto* Bar = Place<TPanel>(Area, Bounds(0, 0, W, 33));
  Bar->SetAlign(alTop);
  static const char* const ToolNames[] = {"Pointer", "Pan", "Zoom", "Measure"};
  for (int I = 0; I < 4; ++I) {
    auto* B = Place<TSpeedButton>(*Bar, Bounds(4 + I * 74, 4, 72, 25));
    B->SetCaption(ToolNames[I]);
    B->SetFlat(true);
    B->SetGroupIndex(1);
    P.Tools.push_back(B);
  }
  P.Tools.front()->SetDown(true);
  auto* Refresh = Place<TSpeedButton>(*Bar, Bounds(320, 4, 72, 25));
  Refresh->SetCaption("Refresh");
  auto* Locked = Place<TSpeedButton>(*Bar, Bounds(396, 4, 72, 25));
  Locked->SetCaption("Locked");
  Locked->SetEnabled(false);

  // The left column: a small form of fields.
  const int32_t X0 = 12, LabelW = 84, FieldX = X0 + LabelW, FieldW = 200;
  int32_t Y = 46;
  Caption(Area, X0, Y + 3, "Sample:");
  P.Name = Place<TEdit>(Area, Bounds(FieldX, Y, FieldW, 23));
  P.Name->SetText("Buffer solution B-7");
  Y += 32;
  Caption(Area, X0, Y + 3, "Instrument:");
  P.Instrument = Place<TComboBox>(Area, Bounds(FieldX, Y, FieldW, 23));
  P.Instrument->SetStyle(csDropDown);
  for (const char* I : kInstruments) P.Instrument->Items().Add(I);
  P.Instrument->SetItemIndex(0);
  Y += 32;
  Caption(Area, X0, Y + 3, "Unit:");
  P.Unit = Place<TComboBox>(Area, Bounds(FieldX, Y, FieldW, 23));
  P.Unit->SetStyle(csDropDownList);
  for (const char* U : {"mV", "V", "mA", "\u00B0C", "K", "pH", "mol/L"}) P.Unit->Items().Add(U);
  P.Unit->SetItemIndex(5);
  Y += 32;
  Caption(Area, X0, Y + 3, "Trace colour:");
  P.Colour = Place<TComboBox>(Area, Bounds(FieldX, Y, FieldW, 23));
  P.Colour->SetStyle(csOwnerDrawFixed);
  P.Colour->SetItemHeight(18);
  static const std::pair<const char*, TColor> Colours[] = {
      {"Navy", clNavy}, {"Teal", clTeal}, {"Maroon", clMaroon}, {"Olive", clOlive},
      {"Purple", clPurple}, {"Red", clRed}, {"Green", clGreen}, {"Blue", clBlue}};
  for (const auto& C : Colours) P.Colour->Items().Add(C.first);
  P.Colour->OnDrawItem = [Combo = P.Colour](TWinControl*, int Index, const TRect& R, TOwnerDrawState) {
    if (Index < 0) return;
    TCanvas& C = Combo->Canvas();
    const TColor Saved = C.Brush().Color();
    C.Brush().SetColor(Colours[Index].second);
    C.Pen().SetColor(clBlack);
    C.Rectangle(R.Left + 3, R.Top + 2, R.Left + 33, R.Bottom - 2);
    C.Brush().SetColor(Saved);
    C.Brush().SetStyle(bsClear);
    C.TextOut(R.Left + 40, R.Top + (R.Height() - C.TextHeight("Ag")) / 2, Combo->Items().Strings(Index));
    C.Brush().SetStyle(bsSolid);
  };
  P.Colour->SetItemIndex(1);
  Y += 36;
  Caption(Area, X0, Y + 3, "Taken on:");
  P.Date = Place<TDateTimePicker>(Area, Bounds(FieldX, Y, 120, 23));
  P.Date->SetDateTime(EncodeDate(2026, 12, 13));
  Y += 32;
  Caption(Area, X0, Y, "Notes:");
  P.Notes = Place<TMemo>(Area, Bounds(FieldX, Y, FieldW, 96));
  P.Notes->SetScrollBars(ssVertical);
  P.Notes->SetText("Calibrated against the reference cell before the run.\nTemperature held at 25 \u00B0C "
                   "within 0.1 K.\nThree repeats, mean taken.");
  Y += 106;
  P.Ok = Place<TButton>(Area, Bounds(FieldX, Y, 96, 27));
  P.Ok->SetCaption("Save");
  P.Ok->SetDefault(true);
  auto* Cancel = Place<TButton>(Area, Bounds(FieldX + 104, Y, 96, 27));
  Cancel->SetCaption("Revert");
  Cancel->SetCancel(true);
  Y += 34;
  auto* Disabled = Place<TButton>(Area, Bounds(FieldX, Y, 96, 27));
  Disabled->SetCaption("Export");
  Disabled->SetEnabled(false);
  auto* Off = Place<TEdit>(Area, Bounds(FieldX + 104, Y + 2, 96, 23));
  Off->SetText("read only");
  Off->SetEnabled(false);

  // The middle column: the tree.
  const int32_t TreeX = FieldX + FieldW + 16;
  Caption(Area, TreeX, 46, "Data folders:");
  P.Tree = Place<TTreeView>(Area, Bounds(TreeX, 66, 230, H - 66 - 40));
  FillTree(*P.Tree);

  // The right column: the grid.
  const int32_t GridX = TreeX + 230 + 16;
  Caption(Area, GridX, 46, "Readings (1,000 x 20; F2, a second click or typing edits; Status has a pick list):");
  P.Grid = Place<TLogGrid>(Area, Bounds(GridX, 66, W - GridX - 12, H - 66 - 40));

  // A status line that reports what the controls do.
  P.Status = Caption(Area, X0, H - 28, "Tab and Shift+Tab walk the controls; the focused one shows it.");
  TLabel* Status = P.Status;
  TLogGrid* Grid = P.Grid;
  P.Grid->OnSelectCell = [Status, Grid](TObject*, int ACol, int ARow, bool&) {
    Status->SetCaption("Cell " + IntToStr(ACol) + ", " + IntToStr(ARow) + ": " + Grid->Cells(ACol, ARow));
  };
  P.Instrument->OnChange = [Status, Combo = P.Instrument](TObject*) {
    Status->SetCaption("Instrument: " + Combo->Text());
  };
  P.Unit->OnSelect = [Status, Combo = P.Unit](TObject*) { Status->SetCaption("Unit: " + Combo->Text()); };
  P.Tree->OnChange = [Status](TObject*, TTreeNode* Node) {
    if (Node) Status->SetCaption("Folder: " + Node->Text());
  };
  for (TSpeedButton* B : P.Tools)
    B->OnClick = [Status, B](TObject*) { Status->SetCaption("Tool: " + B->Caption()); };
  P.Ok->OnClick = [Status, Name = P.Name](TObject*) { Status->SetCaption("Saved \"" + Name->Text() + "\""); };
  P.Name->SetTabOrder(0);
  return P;
}

void BuildLive(TWinControl& Area) {
  const TControlsPage P = BuildPage(Area);
  if (P.Name->CanFocus()) P.Name->SetFocus();
}

void DrawPage(TBitmap& Bmp) {
  const int Top = gallery::DrawPageFrame(Bmp, "Standard controls: edits, buttons, combo boxes, tree and grid (live in the window)");
  TForm Form(nullptr);
  Form.SetPixelRatio(Bmp.PixelRatio());
  Form.SetBounds(0, 0, Bmp.LogicalWidth(), Bmp.LogicalHeight() - Top);
  TControlsPage P = BuildPage(Form);
  // A few states for the picture: a selection in the edit (focused), a range in the grid.
  Form.SetActiveControl(P.Name);
  P.Name->SetSelStart(0);
  P.Name->SetSelLength(6);
  P.Tools[2]->SetDown(true);
  P.Grid->SetSelection({2, 3, 3, 5});
  P.Tree->SetSelected(P.Tree->Items().GetFirstNode()->getFirstChild()->getFirstChild());
  TBitmap Page;
  Page.SetPixelRatio(Bmp.PixelRatio());
  Form.PaintTo(Page);
  Bmp.Canvas().Draw(0, Top, Page);
}

const bool Registered =
    gallery::AddPage({"stdcontrols", "Standard controls", 1280, 720, DrawPage, BuildLive});

} // namespace

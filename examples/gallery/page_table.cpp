// The "Table" page: two numeric table editors. Left, the water samples of a treatment plant
// (a few hundred rows): the sampling point and the shift are categorical columns edited with a
// pick list, values outside their limits are marked A (red), re-measured ones marked B (blue),
// samples not taken are empty, the rows of the reference standards are locked, and the headings
// are shaded by a gradient. A right click opens the data menu, on a heading the heading menu,
// on the top-left cell the comment.
// Right, a table of 1,000,000 rows x 20 columns, shown half-way down, that scrolls as fast as
// the small one.
#include <cmath>
#include <random>
#include <string>

#include "ZEF_ntabed.h"
#include "controls/panels.h"
#include "gallery.h"
#include "rtl/numconv.h"

using namespace zef;

namespace gallery {

namespace {

constexpr int kPageW = 1400;
constexpr int kPageH = 860;
constexpr int kMargin = 16;
constexpr int kTitleH = 20;
constexpr int kSmallW = 680, kBigLeft = kMargin + kSmallW + 24;
constexpr int kTableTop = 8 + kTitleH, kTableH = 700;
constexpr TColor kPanelText = 0x3C2A1E;

constexpr int32_t kSamples = 360;
constexpr int32_t kBigCols = 20, kBigRows = 1'000'000;

TLabel* Text(TWinControl& Parent, int X, int Y, int W, const std::string& Caption,
             bool Bold = false) {
  auto* L = new TLabel(&Parent);
  L->SetParent(&Parent);
  L->SetCaption(Caption);
  L->Font().SetColor(kPanelText);
  if (Bold) L->Font().SetStyle({fsBold});
  L->SetBounds(X, Y, W, kTitleH - 4);
  return L;
}

// Columns of the sample table: two categorical ones, then the measured values with their
// limits (a value outside them is marked A) and decimal places.
struct TQuantity {
  const char* Name;
  double Mean, Spread, Low, High;
  int Decimals;
};
constexpr TQuantity kQuantities[] = {
    {"Temp/C", 14.0, 3.0, 5.0, 25.0, 1},      {"pH", 7.4, 0.5, 6.5, 8.5, 2},
    {"O2 mg/l", 8.2, 1.1, 6.0, 14.0, 2},      {"Cond uS/cm", 540, 90, 200, 800, 0},
    {"Turbidity NTU", 1.2, 0.9, 0.0, 4.0, 2}, {"Nitrate mg/l", 18, 7, 0.0, 50.0, 1},
};
constexpr int32_t kFirstValueCol = 3;
const char* const kSites[] = {"Inlet", "Basin 1", "Basin 2", "Filter", "Outlet"};
const char* const kShifts[] = {"early", "late", "night"};

void FillSamples(TNTabEd& E) {
  TDataTable& T = *E.Data;
  const int32_t Cols = kFirstValueCol - 1 + static_cast<int32_t>(std::size(kQuantities));
  E.Redimension(Cols, kSamples);
  std::mt19937 Gen(2026);
  std::normal_distribution<double> Z(0, 1);
  T.BeginUpdate();
  T.SetColName(1, "Site");
  T.SetMScaleType(1, mstNominal);
  for (int32_t N = 1; N <= static_cast<int32_t>(std::size(kSites)); ++N)
    T.SetNominalID(1, N, kSites[N - 1]);
  T.SetColName(2, "Shift");
  T.SetMScaleType(2, mstOrdinal);
  for (int32_t N = 1; N <= static_cast<int32_t>(std::size(kShifts)); ++N)
    T.SetNominalID(2, N, kShifts[N - 1]);
  for (int32_t C = kFirstValueCol; C <= Cols; ++C) {
    const TQuantity& Q = kQuantities[C - kFirstValueCol];
    T.SetColName(C, Q.Name);
    T.SetMScaleType(C, mstRatio);
  }
  for (int32_t R = 1; R <= kSamples; ++R) {
    // Every twelfth sample is a reference standard: its row is locked and attributed 1.
    const bool Standard = R % 12 == 0;
    T.SetRowName(R, (Standard ? "STD-" : "S-") + std::to_string(1000 + R));
    T.SetRowAttrib(R, Standard ? 1 : 0);
    T.SetElem(1, R, 1 + (R * 7 / 3) % 5);
    T.SetElem(2, R, 1 + (R / 8) % 3);
    for (int32_t C = kFirstValueCol; C <= Cols; ++C) {
      const TQuantity& Q = kQuantities[C - kFirstValueCol];
      const double V = std::max(0.0, Q.Mean + Q.Spread * (Standard ? 0.0 : 1.3 * Z(Gen)));
      T.SetElem(C, R, V);
      uint8_t S = Standard ? dtsLocked : 0;
      if (V < Q.Low || V > Q.High) S |= dtsMarkA;
      if (!Standard && R % 29 == 5 && C == kFirstValueCol + 1) S |= dtsMarkB;
      if (!Standard && R % 37 == 11 && C >= Cols - 1) S |= dtsEmpty;
      T.SetCellState(C, R, S);
    }
    if (Standard) {
      T.SetCellState(1, R, dtsLocked);
      T.SetCellState(2, R, dtsLocked);
    }
  }
  T.SetFComment("Plant sampling, weeks 1-15");
  T.EndUpdate();
  for (int32_t C = kFirstValueCol; C <= Cols; ++C)
    E.SetDecPlaces(C, kQuantities[C - kFirstValueCol].Decimals);
}

void BuildSamples(TWinControl& Area) {
  Text(Area, kMargin, 8, kSmallW,
       "Water samples: pick lists, marks, locked standards (right click for the menus)", true);
  auto* E = new TNTabEd(&Area);
  E->SetParent(&Area);
  E->SetBounds(kMargin, kTableTop, kSmallW, kTableH);
  E->SetSuppressPaint(true);
  FillSamples(*E);
  E->SetDefaultRowHeight(20);
  E->SetDrawingStyle(gdsGradient);
  E->SetGradientStartColor(clWhite);
  E->SetGradientEndColor(0xE6D8C8);
  E->SetColWidths(0, 76);
  E->AutoColWidth(-1, true, 0);
  for (int32_t C = 1; C <= E->NrOfColumns(); ++C) E->AutoColWidth(C, true, 6);
  E->SetSuppressPaint(false);

  TLabel* Status = Text(Area, kMargin, kTableTop + kTableH + 8, kSmallW,
                        "Type a number (\",\" or \".\"), pick a site; standards are locked");
  TLabel* Marks = Text(Area, kMargin, kTableTop + kTableH + 28, kSmallW, "");
  auto ShowMarks = [E, Marks](TObject*) {
    Marks->SetCaption("Out of limits (A): " + IntToStr(E->NrOfMarkedDataA()) +
                      "   re-measured (B): " + IntToStr(E->NrOfMarkedDataB()));
  };
  ShowMarks(nullptr);
  E->OnCellStateChanged = ShowMarks;
  E->OnChange = [E, Status](TObject*) {
    const TGridRect S = E->Selection();
    Status->SetCaption("Changed at row " + IntToStr(S.Top) + ", column " + IntToStr(S.Left - 1) +
                       ": " + E->CellText(S.Left - 1, S.Top));
  };
  E->OnPasteIncomplete = [Status](TObject*, int32_t PastEdge, int32_t Locked) {
    Status->SetCaption("Not pasted: " + IntToStr(PastEdge) + " cells past the edge, " +
                       IntToStr(Locked) + " locked cells");
  };
}

void BuildMillion(TWinControl& Area) {
  const int W = kPageW - kBigLeft - kMargin;
  Text(Area, kBigLeft, 8, W, "1,000,000 rows x 20 columns (wheel, Page Down, scroll bar)", true);
  auto* E = new TNTabEd(&Area);
  E->SetParent(&Area);
  E->SetBounds(kBigLeft, kTableTop, W, kTableH);
  E->SetSuppressPaint(true);
  E->SetAttribRowVisible(false);
  E->Redimension(kBigCols, kBigRows);
  TDataTable& T = *E->Data;
  T.BeginUpdate();
  for (int32_t C = 1; C <= kBigCols; ++C) T.SetColName(C, "X" + std::to_string(C));
  for (int32_t R = 1; R <= kBigRows; ++R) {
    T.SetRowName(R, std::to_string(R));
    for (int32_t C = 1; C <= kBigCols; ++C) T.SetElem(C, R, 100 * std::sin(R * 1e-3 * C) + C);
  }
  T.EndUpdate();
  E->SetDefaultRowHeight(20);
  E->SetDefaultColWidth(64);
  E->SetColWidths(0, 64);
  for (int32_t C = 1; C <= kBigCols; ++C) E->SetDecPlaces(C, 2);
  E->SetTopRow(654'321);
  E->SetSelection({3, 654'325, 3, 654'325}); // no attribute column: grid = data indexes
  E->SetSuppressPaint(false);
  TLabel* Where = Text(Area, kBigLeft, kTableTop + kTableH + 8, W, "");
  auto ShowTop = [E, Where](TObject*) {
    Where->SetCaption("Rows " + IntToStr(E->TopRow()) + " to " +
                      IntToStr(E->TopRow() + E->VisibleRowCount() - 1) + " of " +
                      IntToStr(E->NrOfRows()));
  };
  ShowTop(nullptr);
  E->OnTopLeftChanged = ShowTop;
}

void Build(TWinControl& Area) {
  BuildSamples(Area);
  BuildMillion(Area);
}

void DrawPage(TBitmap& Bmp) { DrawLivePage(Bmp, "Table", Build); }

const bool Registered = AddPage({"table", "Table", kPageW, kPageH, DrawPage, Build});

} // namespace

} // namespace gallery

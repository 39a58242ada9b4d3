// TBoxPlot: the column statistics, the display list built from them, the column labels and
// the data table the plot shows.
#include <algorithm>
#include <array>
#include <cmath>

#include "ZEF_boxplot.h"
#include "ZEF_math1.h"
#include "ZEF_openarrays.h"
#include "ZEF_stringl.h"
#include "rtl/exceptions.h"
#include "rtl/textfile.h"

namespace zef {

namespace {

// Computes box statistics for each column of a data table and turns them into the chart's display
// list of whisker lines, box rectangles, marks and up to kNumLabels column labels. The plot either
// owns a generated table or hooks a borrowed table's change handlers and free notification. Table
// and label changes reach DataChanged, which recomputes FStats and rebuilds with painting
// suppressed. Update indexes FStats by column, so ComputeStatistics must have run for the current
// table first; AutoRange and SaveDataASC recompute before reading it. Column C is drawn at
// position C on the category axis.
constexpr int32_t kNumLabels = 30;
// SetSymbol ignores any value above this; a symbol of 0 makes MarkOrLine draw a line instead of a
// mark.
constexpr uint8_t kMaxSymbol = 51;
// The percentiles of a box, in the order of the fields they fill.
constexpr std::array<double, 5> kBoxPercents = {10, 25, 50, 75, 90};
// Columns gathered per pass over the table: the table is stored row after row, so a few
// neighbouring columns share the cache lines one pass reads.
constexpr int32_t kColumnsPerPass = 8;

// Runs Body with painting suppressed, then restores the previous state; a chart that was
// painting repaints once.
template <class TBody>
void WithoutPainting(TCustomRIrove& Chart, TBody Body) {
  const bool Old = Chart.SuppressPaint();
  Chart.SetSuppressPaint(true);
  try {
    Body();
  } catch (...) {
    // Restored on the failing path as well, otherwise an exception in Body would leave the chart
    // suppressed.
    Chart.SetSuppressPaint(Old);
    throw;
  }
  Chart.SetSuppressPaint(Old);
}

// Min, max, mean and the percentiles of the values of one column (reordered on the way).
TBoxStatistics StatisticsOf(std::vector<double>& Values) {
  TBoxStatistics S;
  // An empty column returns the default statistics, and Update draws no box for it.
  if (Values.empty()) return S;
  S.Count = static_cast<int32_t>(Values.size());
  double Sum = 0;
  // Seeding with the first value keeps one-signed data right: {-3, -1} gives Min -3 and Max -1,
  // not 0.
  S.Min = S.Max = Values.front();
  for (double V : Values) {
    Sum += V;
    S.Min = std::min(S.Min, V);
    S.Max = std::max(S.Max, V);
  }
  S.Mean = Sum / static_cast<double>(Values.size());
  std::array<double, kBoxPercents.size()> P{};
  // P is filled in kBoxPercents order, which the five assignments below rely on.
  PercentilesOfArray(kBoxPercents, Values, P);
  S.P10 = P[0];
  S.Q1 = P[1];
  S.Q2 = P[2];
  S.Q3 = P[3];
  S.P90 = P[4];
  return S;
}

} // namespace

// ---- TBoxPlotLabel ------------------------------------------------------------------------

TBoxPlotLabel::TBoxPlotLabel() {
  SetTxtLblColorBkg(0xC0C0C0);
  SetTxtLblColorBrd(clBlack);
  SetTxtLblColorShadow(0x808080);
  SetTxtLblShadowDx(3);
  SetTxtLblShadowDy(2);
  SetTxtLblTranspar(false);
  Font().SetColor(clBlack);
}

void TBoxPlotLabel::SetPosition(int32_t Value) {
  // An equal value raises no Changed, so it causes no rebuild through the plot's OnChange handler.
  if (Value == FPosition) return;
  FPosition = Value;
  Changed();
}

void TBoxPlotLabel::Assign(const TPersistent& Source) {
  // Position is copied only from another TBoxPlotLabel; any other Source leaves it as it is.
  if (const auto* L = dynamic_cast<const TBoxPlotLabel*>(&Source)) FPosition = L->FPosition;
  TCustomTextLabel::Assign(Source);
}

// ---- Creation and the data table ----------------------------------------------------------

TBoxPlot::TBoxPlot(TComponent* AOwner)
    : TCustomRIrove(AOwner), FLabels(std::make_unique<TBoxPlotLabel>()) {
  // Every label change rebuilds the plot through DataChanged.
  FLabels->OnChange = [this](TObject*) { DataChanged(); };
  // The table must exist before the loop below, which reads its column names.
  UseOwnTable();
  SetMarginBottom(24);
  SetCaption("BoxPlot");
  Scale1X().SetVisible(false);
  TCustomRIrove::SetRange(1, 0, -1, 2, 1);
  for (int32_t C = 1; C <= kNumLabels; ++C) {
    TTextLabel& L = TextLabels(C);
    L.SetTxtLblPosX(C);
    L.SetTxtLblPosY(Height() - MarginBottom() - 8);
    L.SetTxtLblCaption(ProcessHexChars(FData->GetColName(C)));
    L.SetTxtLblScreenPos(tlamXOnly);
    L.SetTxtLblAlignment(taCenter);
    L.SetTxtLblVertAlignment(vaBottom);
    L.SetTxtLblColorBkg(FLabels->ColorBkg());
    L.SetTxtLblColorBrd(FLabels->ColorBorder());
    L.SetTxtLblColorShadow(FLabels->ColorShadow());
    L.SetTxtLblVisible(FLabels->Visible());
    L.SetTxtLblTranspar(FLabels->Transparent());
  }
  // SetBounds repositions the labels only once this is set.
  FCreated = true;
}

TBoxPlot::~TBoxPlot() {
  // An owned table goes with FOwned; a borrowed one is unhooked so it stops calling into this
  // plot.
  if (FOwned == nullptr && FData != nullptr) Unhook(*FData);
}

void TBoxPlot::Hook(TDataTable& Table) {
  // A TTableHook carrying this plot lets Unhook recognise its own handlers later.
  Table.OnChange = TTableHook{this};
  Table.OnChangeSetup = TTableHook{this};
  // Only a borrowed table needs a free notification; the owned one lives exactly as long as
  // FOwned.
  if (&Table != FOwned.get()) Table.FreeNotification(this, [this](TObject*) { TableDestroyed(); });
}

void TBoxPlot::Unhook(TDataTable& Table) {
  // Only the plot's own handlers go: another plot may have taken the table over since.
  for (TNotifyEvent* E : {&Table.OnChange, &Table.OnChangeSetup}) {
    // target yields null when the handler now holds something other than a TTableHook.
    const TTableHook* H = E->target<TTableHook>();
    if (H != nullptr && H->Plot == this) *E = nullptr;
  }
  Table.RemoveFreeNotification(this);
}

void TBoxPlot::UseOwnTable() {
  // A previously borrowed table is unhooked; a previously owned one is freed when FOwned is
  // replaced.
  if (FData != nullptr && FOwned == nullptr) Unhook(*FData);
  // One column of 100 rows, filled with random values below.
  FOwned = std::make_unique<TDataTable>(1, 100);
  for (int32_t R = 1; R <= 100; ++R) FOwned->SetElem(1, R, GRandom());
  FData = FOwned.get();
  Hook(*FData);
}

void TBoxPlot::AssignAnotherDataTable(TDataTable* DTab) {
  if (DTab == FData) return;
  if (DTab == nullptr) {
    UseOwnTable();
  } else {
    // Only a borrowed table is unhooked; an owned one is freed by the reset below.
    if (FOwned == nullptr) Unhook(*FData);
    FData = DTab;
    FOwned.reset();
    Hook(*FData);
  }
  DataChanged();
}

void TBoxPlot::TableDestroyed() {
  // The table is going away: its handlers are no longer the plot's business.
  FData = nullptr;
  UseOwnTable();
  DataChanged();
}

// ---- Statistics ---------------------------------------------------------------------------

TBoxStatistics TBoxPlot::Statistics(int32_t Col) const {
  // Columns are 1-based; an out-of-range column gives default statistics.
  if (Col < 1 || Col > NumColumns()) return {};
  return FStats[static_cast<std::size_t>(Col - 1)];
}

void TBoxPlot::ComputeStatistics() {
  const TDataTable& T = *FData;
  const int32_t NC = T.NrOfColumns(), NR = T.NrOfRows();
  FStats.assign(static_cast<std::size_t>(NC), TBoxStatistics{});
  // Needs at most kColumnsPerPass buffers; each pass reuses them.
  std::vector<std::vector<double>> Buf(static_cast<std::size_t>(std::min(NC, kColumnsPerPass)));
  for (int32_t First = 1; First <= NC; First += kColumnsPerPass) {
    // With 19 columns the passes cover 1–8, 9–16 and 17–19.
    const int32_t Last = std::min(NC, First + kColumnsPerPass - 1);
    for (auto& B : Buf) B.clear();
    for (int32_t R = 1; R <= NR; ++R)
      for (int32_t C = First; C <= Last; ++C) {
        const double V = T.GetElem(C, R);
        // Non-number cells, NaN and infinities are skipped, so Count holds only usable values and
        // a column without any gets no box.
        if (T.GetIsNumber(C, R) && std::isfinite(V))
          Buf[static_cast<std::size_t>(C - First)].push_back(V);
      }
    for (int32_t C = First; C <= Last; ++C)
      FStats[static_cast<std::size_t>(C - 1)] =
          StatisticsOf(Buf[static_cast<std::size_t>(C - First)]);
  }
}

void TBoxPlot::DataChanged() {
  // Nothing happens while suppressed; SetSuppressPaint(false) rebuilds at that point.
  if (SuppressPaint()) return;
  WithoutPainting(*this, [this] { RecomputeAndRebuild(); });
}

void TBoxPlot::RecomputeAndRebuild() {
  ComputeStatistics();
  // Captions are refreshed only for the first kNumLabels columns.
  const int32_t N = std::min(FData->NrOfColumns(), kNumLabels);
  for (int32_t C = 1; C <= N; ++C)
    TextLabels(C).SetTxtLblCaption(ProcessHexChars(FData->GetColName(C)));
  Update();
}

// ---- Ranges -------------------------------------------------------------------------------

void TBoxPlot::AutoRange(double Margin) {
  ComputeStatistics();
  double Lo = 0, Hi = 0;
  bool Any = false;
  for (const TBoxStatistics& S : FStats) {
    // Columns without values do not widen the range.
    if (S.Count == 0) continue;
    Lo = Any ? std::min(Lo, S.Min) : S.Min;
    Hi = Any ? std::max(Hi, S.Max) : S.Max;
    Any = true;
  }
  // The category axis runs from 0 to columns plus one, leaving a step of margin: 3 columns give 0
  // to 4.
  const double PosHi = NumColumns() + 1;
  // With no values at all, the value axis keeps its current range.
  if (!Any) {
    if (FOrientation == bpltVertical)
      SetRange(0, Scale1Y().RangeLow(), PosHi, Scale1Y().RangeHigh());
    else
      SetRange(Scale1X().RangeLow(), 0, Scale1X().RangeHigh(), PosHi);
    return;
  }
  // Margin is a percentage of the span: Lo 2, Hi 12, Margin 10 gives E 1 and an axis from 1 to 13.
  const double E = std::abs(Hi - Lo) * Margin / 100;
  if (FOrientation == bpltVertical)
    SetRange(0, Lo - E, PosHi, Hi + E);
  else
    SetRange(Lo - E, 0, Hi + E, PosHi);
}

void TBoxPlot::SetRange(double xLo, double yLo, double xHi, double yHi) {
  TCustomRIrove::SetRange(1, xLo, yLo, xHi, yHi);
}

// ---- The display list ---------------------------------------------------------------------

void TBoxPlot::Point(double Pos, double Value, double& x, double& y) const {
  // In a vertical plot Pos is x and Value is y; a horizontal plot swaps them.
  x = FOrientation == bpltVertical ? Pos : Value;
  y = FOrientation == bpltVertical ? Value : Pos;
}

void TBoxPlot::DrawBox(int32_t Col, const TBoxStatistics& S) {
  TColor Lines = FColorLines, Body = FColorBody, MinMax = FColorMinMax, Perc = FColor90Perc,
         Mean = FColorMean, Median = FColorMedian;
  // The handler may change any of the colours for this box alone.
  if (OnBeforeBoxDraw) OnBeforeBoxDraw(this, Col, Lines, Body, MinMax, Perc, Mean, Median);
  const double p = Col, w = FBoxWidth;
  const auto LineAt = [this](double Pos1, double V1, double Pos2, double V2) {
    double x1, y1, x2, y2;
    Point(Pos1, V1, x1, y1);
    Point(Pos2, V2, x2, y2);
    Line(x1, y1, x2, y2);
  };
  const auto MarkAtValue = [this, p](double V, uint8_t Mark) {
    double x, y;
    Point(p, V, x, y);
    MarkAt(x, y, Mark);
  };
  // A mark on the axis of the box, or a line across it of half width HalfW.
  const auto MarkOrLine = [&](double V, uint8_t Mark, double HalfW) {
    if (Mark != 0)
      MarkAtValue(V, Mark);
    else
      LineAt(p - HalfW, V, p + HalfW, V);
  };
  SetDataColor(MinMax);
  // Whiskers run from Min to Q1 and from Q3 to Max.
  LineAt(p, S.Min, p, S.Q1);
  LineAt(p, S.Max, p, S.Q3);
  if (FShowMinMax) {
    MarkAtValue(S.Min, FSymbolMin);
    MarkAtValue(S.Max, FSymbolMax);
  }
  SetFillColor(Body);
  SetDataColor(Lines);
  double x1, y1, x2, y2;
  // The box spans Q1 to Q3 and is w wide, centred on the column; w is at most 1, so neighbouring
  // boxes at most touch.
  Point(p - w / 2, S.Q1, x1, y1);
  Point(p + w / 2, S.Q3, x2, y2);
  Rectangle(x1, y1, x2, y2);
  if (FShow90Perc) {
    SetDataColor(Perc);
    // Percentile lines are half the box width, w/4 on each side.
    MarkOrLine(S.P10, FSymbol90Perc, w / 4);
    MarkOrLine(S.P90, FSymbol90Perc, w / 4);
  }
  if (FShowMedian) {
    SetDataColor(Median);
    MarkOrLine(S.Q2, FSymbolMedian, w / 2);
  }
  if (FShowMean) {
    SetDataColor(Mean);
    MarkOrLine(S.Mean, FSymbolMean, w / 2);
  }
}

void TBoxPlot::Update() {
  WithoutPainting(*this, [this] {
    ClearGraf();
    const bool Vert = FOrientation == bpltVertical;
    GridStyleType G = gsNone;
    // Grid lines run across the value axis: horizontal in a vertical plot, vertical in a
    // horizontal one.
    if (FGridStyle == bpgsLines) G = Vert ? gsHorizLines : gsVertLines;
    if (FGridStyle == bpgsDotLines) G = Vert ? gsHorizDotLines : gsVertDotLines;
    TCustomRIrove::SetGridStyle(G);
    for (int32_t C = 1; C <= NumColumns(); ++C) {
      const TBoxStatistics& S = FStats[static_cast<std::size_t>(C - 1)];
      if (S.Count > 0) DrawBox(C, S);
    }
    PlaceLabels();
    // Labels beyond the table's column count are hidden; a missing table hides them all.
    const int32_t N = std::min(FData != nullptr ? FData->NrOfColumns() : 0, kNumLabels);
    const TBoxPlotLabel& T = *FLabels;
    for (int32_t C = 1; C <= kNumLabels; ++C) {
      TTextLabel& L = TextLabels(C);
      if (C > N) {
        L.SetTxtLblVisible(false);
        continue;
      }
      L.SetTxtLblVisible(T.Visible());
      L.SetTxtLblTranspar(T.Transparent());
      L.SetTxtLblShadowDx(T.ShadowDx());
      L.SetTxtLblShadowDy(T.ShadowDy());
      L.SetTxtLblMode(T.Mode());
      L.SetTxtLblFont(T.Font());
      L.SetTxtLblColorBkg(T.ColorBkg());
      L.SetTxtLblColorBrd(T.ColorBorder());
      L.SetTxtLblColorShadow(T.ColorShadow());
    }
  });
}

void TBoxPlot::PlaceLabels() {
  const int32_t Pos = FLabels->Position();
  for (int32_t C = 1; C <= kNumLabels; ++C) {
    TTextLabel& L = TextLabels(C);
    if (FOrientation == bpltVertical) {
      L.SetTxtLblPosX(C);
      // A non-negative Pos is measured up from the bottom margin, a negative one down from the top
      // margin: Height 300, MarginBottom 24, Pos 8 gives 268; Pos -5 with MarginTop 10 gives 15.
      L.SetTxtLblPosY(Pos >= 0 ? Height() - Pos - MarginBottom() : MarginTop() - Pos);
      L.SetTxtLblVertAlignment(Pos >= 0 ? vaBottom : vaTop);
      L.SetTxtLblScreenPos(tlamXOnly);
      L.SetTxtLblAlignment(taCenter);
    } else {
      L.SetTxtLblPosY(C);
      // The same rule along x: from the right margin for Pos >= 0, from the left margin otherwise.
      L.SetTxtLblPosX(Pos >= 0 ? Width() - Pos - MarginRight() : MarginLeft() - Pos);
      L.SetTxtLblAlignment(Pos >= 0 ? taRightJustify : taLeftJustify);
      L.SetTxtLblScreenPos(tlamYOnly);
      L.SetTxtLblVertAlignment(vaCenter);
    }
  }
}

// ---- Settings -----------------------------------------------------------------------------

void TBoxPlot::SetSymbol(uint8_t& Field, uint8_t Value) {
  // Values out of range are ignored silently.
  if (Value > kMaxSymbol) return;
  SetAndRebuild(Field, Value);
}

void TBoxPlot::SetBoxWidth(double Value) {
  // Rejected because std::clamp returns NaN unchanged, which would reach the drawing.
  if (std::isnan(Value)) return;
  SetAndRebuild(FBoxWidth, std::clamp(Value, 0.0, 1.0));
}

void TBoxPlot::SetOrientation(TBoxPlotOrientation Value) {
  if (Value == FOrientation) return;
  FOrientation = Value;
  WithoutPainting(*this, [this] {
    const double xLo = Scale1X().RangeLow(), xHi = Scale1X().RangeHigh();
    const double yLo = Scale1Y().RangeLow(), yHi = Scale1Y().RangeHigh();
    // The ranges are swapped between axes, so the value range follows the value axis to its new
    // side.
    TCustomRIrove::SetRange(1, yLo, xLo, yHi, xHi);
    // Only the value axis shows its scale.
    Scale1X().SetVisible(FOrientation == bpltHorizontal);
    Scale1Y().SetVisible(FOrientation == bpltVertical);
    Update();
  });
}

void TBoxPlot::SetLabels(const TBoxPlotLabel& Value) {
  const TNotifyEvent Handler = FLabels->OnChange;
  // Detached so change notifications raised while copying do not each reach DataChanged; one
  // DataChanged follows.
  FLabels->OnChange = nullptr;
  FLabels->Assign(Value);
  FLabels->OnChange = Handler;
  DataChanged();
}

void TBoxPlot::SetSuppressPaint(bool Value) {
  if (Value == SuppressPaint()) return;
  if (Value) {
    TCustomRIrove::SetSuppressPaint(true);
    return;
  }
  // Rebuilt while still suppressed, then shown once.
  RecomputeAndRebuild();
  TCustomRIrove::SetSuppressPaint(false);
}

void TBoxPlot::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) {
  TCustomRIrove::SetBounds(ALeft, ATop, AWidth, AHeight);
  if (FCreated) WithoutPainting(*this, [this] { PlaceLabels(); });
}

void TBoxPlot::SetParent(TWinControl* NewParent) {
  const bool WasSuppressed = SuppressPaint();
  TCustomRIrove::SetParent(NewParent);
  // The plot rebuilds if setting the parent lifted the suppression.
  if (WasSuppressed && !SuppressPaint()) DataChanged();
}

// ---- Listing ------------------------------------------------------------------------------

void TBoxPlot::SaveDataASC(const std::string& FName) {
  // The table is written first and the box section is appended after it.
  FData->ExportAsASC(FName, -2);
  // Recomputed so the listing matches the table as it is now.
  ComputeStatistics();
  TTextFile F;
  AssignFile(F, FName);
  try {
    zef::Append(F);
  } catch (const EInOutError&) {
    // If appending fails, the file is started afresh and holds only the box section.
    zef::Rewrite(F);
  }
  WriteLn(F);
  WriteLn(F, std::string(30, '-') + " Box Parameters " + std::string(30, '-'));
  WriteLn(F);
  std::string Row = "      ";
  for (int32_t C = 1; C <= NumColumns(); ++C)
    Row += CenterString(AbbrevString(FData->GetColName(C), 12), 12) + " ";
  WriteLn(F, Row);
  using TField = double TBoxStatistics::*;
  // Each entry gives one output row: a heading and the statistic read through a member pointer.
  const std::pair<const char*, TField> Rows[] = {
      {"Mean: ", &TBoxStatistics::Mean}, {" Min: ", &TBoxStatistics::Min},
      {" P10: ", &TBoxStatistics::P10},  {"  Q1: ", &TBoxStatistics::Q1},
      {"  Q2: ", &TBoxStatistics::Q2},   {"  Q3: ", &TBoxStatistics::Q3},
      {" P90: ", &TBoxStatistics::P90},  {" Max: ", &TBoxStatistics::Max}};
  for (const auto& [Head, Field] : Rows) {
    Row = Head;
    // One value per column, 12 wide, in FStats order.
    for (const TBoxStatistics& S : FStats) Row += strff(S.*Field, 12, -2) + " ";
    WriteLn(F, Row);
  }
  CloseFile(F);
}

} // namespace zef

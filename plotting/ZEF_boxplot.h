// TBoxPlot: a chart that shows one box-and-whisker plot per column of a data table — the
// minimum and maximum (whiskers and marks), the quartiles (the box), the median, the mean and
// optionally the 10 % and 90 % percentiles — with the column names as labels below the boxes.
//
// Contents
//   1. Types: orientation, grid style, the per-column statistics, the box event
//   2. TBoxPlotLabel: the template of the column labels
//   3. TBoxPlot
//
// Statistics. Over the numeric cells of a column (cells that are numbers with a finite value,
// as the table's block statistics count them): minimum, maximum, mean, and the percentiles
// 10, 25, 50, 75 and 90 by linear interpolation between order statistics (PercentileOfArray,
// ZEF_openarrays.h): with the n values sorted as v[0] .. v[n-1] and h = (n - 1) p / 100, the
// p-th percentile is v[floor h] + (h - floor h) (v[floor h + 1] - v[floor h]). They are found
// by selection, in time linear in the size of the table, whenever the data change.
//
// Geometry. Column c sits at position c of the position axis (x for vertical boxes, y for
// horizontal ones); the value axis is the other one. Text labels 1..30 of the chart carry the
// names of columns 1..30; the plot rewrites them on every rebuild.
//
// Data. The plot owns a table until AssignAnotherDataTable gives it a foreign one, which it
// uses without owning; it hooks the table's OnChange and OnChangeSetup (replacing handlers the
// application had there) and registers for its free notification, so that a foreign table
// destroyed while assigned makes the plot fall back to a new table of its own. Every change
// of the table recomputes and redraws the plot: wrap bulk changes in the table's
// BeginUpdate / EndUpdate.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ZEF_datatable.h"
#include "ZEF_rirove.h"

namespace zef {

// ---- 1. Types -----------------------------------------------------------------------------

// bpltHorizontal: one horizontal box per column at y = column number, values along x;
// bpltVertical: one vertical box per column at x = column number, values along y.
enum TBoxPlotOrientation : uint8_t { bpltHorizontal, bpltVertical };
// Grid lines across the value axis: none, solid or dotted.
enum TBoxPlotGridStyle : uint8_t { bpgsNone, bpgsLines, bpgsDotLines };

// The statistics of one column. Count is the number of numeric cells; a column without any
// has Count 0 and every other field 0, and gets no box.
struct TBoxStatistics {
  int32_t Count = 0;
  double Min = 0, Max = 0;
  double P10 = 0, Q1 = 0, Q2 = 0, Q3 = 0, P90 = 0; // Q2 is the median
  double Mean = 0;
};

// Before column Column (from 1) is drawn, with its six colours, which the handler may change
// for this column.
using TOnBeforeBoxDrawEvent = std::function<void(
    TObject* Sender, int32_t Column, TColor& ColorLines, TColor& ColorBody, TColor& ColorMinMax,
    TColor& Color90Perc, TColor& ColorMean, TColor& ColorMedian)>;

// ---- 2. TBoxPlotLabel ---------------------------------------------------------------------

// The template that all column labels copy: the text label settings (defaults: background
// $C0C0C0, border black, shadow $808080 offset by 3, 2 pixels, opaque, black font, mode
// tlsimple, visible) and Position.
class TBoxPlotLabel : public TCustomTextLabel {
public:
  TBoxPlotLabel();

  // Where the labels sit, in pixels inside the data area. >= 0: Position pixels above its
  // lower edge (vertical boxes) or left of its right edge (horizontal boxes); negative:
  // |Position| pixels below its upper edge or right of its left edge. Default 8.
  int32_t Position() const { return FPosition; }
  void SetPosition(int32_t Value);

  // From another TCustomTextLabel as the base class copies (change handler included), and
  // Position from another TBoxPlotLabel.
  void Assign(const TPersistent& Source) override;

private:
  int32_t FPosition = 8;
};

// ---- 3. TBoxPlot --------------------------------------------------------------------------

class TBoxPlot : public TCustomRIrove {
public:
  // A 400 x 300 chart with its own table of 1 column x 100 rows of Gaussian random numbers
  // (mean 0, standard deviation 1), layer 1 ranging x 0..2 and y -1..1 with the x scale
  // hidden, MarginBottom 24 and Caption "BoxPlot". Nothing is drawn before the plot is put
  // on a parent (or SuppressPaint is switched off).
  explicit TBoxPlot(TComponent* AOwner);
  ~TBoxPlot() override;

  // ---- Data ----
  // The table the plot shows: its own, or the one given to AssignAnotherDataTable.
  TDataTable& Data() { return *FData; }
  const TDataTable& Data() const { return *FData; }
  // Makes DTab the data source without taking ownership (the own table is freed) and
  // redraws. Null falls back to an own table as on creation. DTab's OnChange and
  // OnChangeSetup are taken over by the plot; they are cleared again when the plot lets go of
  // the table. When DTab is destroyed while assigned, the plot falls back in the same way.
  void AssignAnotherDataTable(TDataTable* DTab);
  // Whether the plot uses its own table.
  bool OwnsData() const { return FOwned != nullptr; }

  // The statistics of column Col (from 1) as last computed; all zero outside the table.
  TBoxStatistics Statistics(int32_t Col) const;
  // The number of columns the statistics were computed for.
  int32_t NumColumns() const { return static_cast<int32_t>(FStats.size()); }

  // ---- Ranges ----
  // Recomputes the statistics and sets the ranges of layer 1: the value axis from the
  // smallest column minimum to the largest column maximum, widened by Margin percent of
  // that span on each side; the position axis 0 .. number of columns + 1. Only columns with
  // numeric cells count; without any, the value axis keeps its range.
  void AutoRange(double Margin);
  // The chart's SetRange for layer 1.
  void SetRange(double xLo, double yLo, double xHi, double yHi);
  using TCustomRIrove::SetRange;

  // ---- Drawing ----
  // Rebuilds the display list from the current statistics and repaints.
  void Update();
  // Writes the table as an ASC file (ExportAsASC, scientific form) and appends a block of
  // the box parameters: a title line, the abbreviated column names and one line each for
  // Mean, Min, P10, Q1, Q2, Q3, P90 and Max. File errors raise EInOutError. (Replaces the
  // chart's listing of its items, which holds nothing a box plot's user needs.)
  void SaveDataASC(const std::string& FName);

  // While set nothing paints. Switching it off recomputes the statistics, rewrites the
  // labels and rebuilds the plot, then repaints.
  void SetSuppressPaint(bool Value);
  // The chart's resizing, then the labels are placed again.
  void SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) override;
  // The first parent ends the paint suppression of creation and builds the plot.
  void SetParent(TWinControl* NewParent) override;

  // ---- Settings: each setter ignores an unchanged value, else stores it and rebuilds ----
  TBoxPlotOrientation Orientation() const { return FOrientation; }
  // Default bpltVertical. Exchanges the x and y ranges of layer 1 and which scale is shown.
  void SetOrientation(TBoxPlotOrientation Value);
  // Width of a box in world units of the position axis, clamped into 0..1; default 0.5.
  double BoxWidth() const { return FBoxWidth; }
  void SetBoxWidth(double Value);

  // Defaults: body $E9E9E9, lines black, median black, mean $FF0000, percentiles $FF0000,
  // min/max black.
  TColor ColorBody() const { return FColorBody; }
  TColor ColorLines() const { return FColorLines; }
  TColor ColorMedian() const { return FColorMedian; }
  TColor ColorMean() const { return FColorMean; }
  TColor Color90Perc() const { return FColor90Perc; }
  TColor ColorMinMax() const { return FColorMinMax; }
  void SetColorBody(TColor Value) { SetAndRebuild(FColorBody, Value); }
  void SetColorLines(TColor Value) { SetAndRebuild(FColorLines, Value); }
  void SetColorMedian(TColor Value) { SetAndRebuild(FColorMedian, Value); }
  void SetColorMean(TColor Value) { SetAndRebuild(FColorMean, Value); }
  void SetColor90Perc(TColor Value) { SetAndRebuild(FColor90Perc, Value); }
  void SetColorMinMax(TColor Value) { SetAndRebuild(FColorMinMax, Value); }

  // Defaults true, true, true, false.
  bool ShowMinMax() const { return FShowMinMax; }
  bool ShowMedian() const { return FShowMedian; }
  bool ShowMean() const { return FShowMean; }
  bool Show90Perc() const { return FShow90Perc; }
  void SetShowMinMax(bool Value) { SetAndRebuild(FShowMinMax, Value); }
  void SetShowMedian(bool Value) { SetAndRebuild(FShowMedian, Value); }
  void SetShowMean(bool Value) { SetAndRebuild(FShowMean, Value); }
  void SetShow90Perc(bool Value) { SetAndRebuild(FShow90Perc, Value); }

  // Mark symbols (0..51, ZEF_zefbase.h); values above 51 are ignored. For the median, the
  // mean and the percentiles 0 draws a line across the box instead of a mark. Defaults 26,
  // 26, 5, 0, 0.
  uint8_t SymbolMin() const { return FSymbolMin; }
  uint8_t SymbolMax() const { return FSymbolMax; }
  uint8_t SymbolMean() const { return FSymbolMean; }
  uint8_t SymbolMedian() const { return FSymbolMedian; }
  uint8_t Symbol90Perc() const { return FSymbol90Perc; }
  void SetSymbolMin(uint8_t Value) { SetSymbol(FSymbolMin, Value); }
  void SetSymbolMax(uint8_t Value) { SetSymbol(FSymbolMax, Value); }
  void SetSymbolMean(uint8_t Value) { SetSymbol(FSymbolMean, Value); }
  void SetSymbolMedian(uint8_t Value) { SetSymbol(FSymbolMedian, Value); }
  void SetSymbol90Perc(uint8_t Value) { SetSymbol(FSymbol90Perc, Value); }

  // Grid lines across the value axis; default bpgsNone. (Replaces the chart's own grid
  // setting, which the plot derives from this one.)
  TBoxPlotGridStyle GridStyle() const { return FGridStyle; }
  void SetGridStyle(TBoxPlotGridStyle Value) { SetAndRebuild(FGridStyle, Value); }

  // The column label template; a change of it redraws the plot. Assigning copies the given
  // template's settings (not its change handler).
  TBoxPlotLabel& Labels() { return *FLabels; }
  void SetLabels(const TBoxPlotLabel& Value);

  TOnBeforeBoxDrawEvent OnBeforeBoxDraw;

private:
  // The table notifications the plot installs; recognisable, so that the plot clears only
  // its own handlers when it lets go of a table.
  struct TTableHook {
    TBoxPlot* Plot;
    void operator()(TObject*) const { Plot->DataChanged(); }
  };
  template <class T>
  void SetAndRebuild(T& Field, const T& Value) {
    if (Field == Value) return;
    Field = Value;
    Update();
  }
  void SetSymbol(uint8_t& Field, uint8_t Value);
  void Hook(TDataTable& Table);
  void Unhook(TDataTable& Table);
  // Lets go of a foreign table (if any) and uses a new own table.
  void UseOwnTable();
  void TableDestroyed();
  // The table's and the template's change handling: RecomputeAndRebuild and repaint,
  // nothing while painting is suppressed.
  void DataChanged();
  // Recomputes the statistics, rewrites the label captions and rebuilds the display list.
  void RecomputeAndRebuild();
  void ComputeStatistics();
  // Positions, alignments and attachment of the 30 labels for the current orientation.
  void PlaceLabels();
  void DrawBox(int32_t Col, const TBoxStatistics& S);
  // A chart point from a position along the position axis and a value.
  void Point(double Pos, double Value, double& x, double& y) const;

  std::unique_ptr<TDataTable> FOwned;
  TDataTable* FData = nullptr;
  std::vector<TBoxStatistics> FStats;
  std::unique_ptr<TBoxPlotLabel> FLabels;
  TBoxPlotOrientation FOrientation = bpltVertical;
  double FBoxWidth = 0.5;
  TColor FColorBody = 0xE9E9E9, FColorLines = clBlack, FColorMedian = clBlack;
  TColor FColorMean = 0xFF0000, FColor90Perc = 0xFF0000, FColorMinMax = clBlack;
  bool FShowMinMax = true, FShowMedian = true, FShowMean = true, FShow90Perc = false;
  uint8_t FSymbolMin = 26, FSymbolMax = 26, FSymbolMean = 5, FSymbolMedian = 0, FSymbol90Perc = 0;
  TBoxPlotGridStyle FGridStyle = bpgsNone;
  bool FCreated = false; // the constructor has finished
};

} // namespace zef

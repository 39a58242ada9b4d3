// The legend: a framed box of samples (annotation items) and texts (text labels) placed in a
// corner of the data area.
#include <algorithm>

#include "ZEF_rirove.h"
#include "rirove_internal.h"

namespace zef {

namespace {
constexpr int32_t kPad = 4;       // inside the box, around the rows
constexpr int32_t kSampleW = 20;  // length of a line sample
constexpr int32_t kGap = 6;       // between sample and text
constexpr int32_t kInset = 6;     // from the data area's edges
} // namespace

int32_t TCustomRIrove::ShowLegend(const std::vector<TLegendEntry>& Entries, TLegendCorner Corner,
                                  uint8_t LegendClass) {
  const bool WasSuppressed = FSuppressPaint;
  FSuppressPaint = true;
  TakeLegendAway();
  FLegend.Entries = Entries;
  FLegend.Corner = Corner;
  FLegend.Class = LegendClass;
  PlaceLegend();
  FSuppressPaint = WasSuppressed;
  ShowGraf();
  return static_cast<int32_t>(FLegend.Labels.size());
}

void TCustomRIrove::RemoveLegend() {
  const bool WasSuppressed = FSuppressPaint;
  FSuppressPaint = true;
  TakeLegendAway();
  FLegend.Entries.clear();
  FSuppressPaint = WasSuppressed;
  ShowGraf();
}

void TCustomRIrove::TakeLegendAway() {
  for (int32_t I = NumAnnos() - 1; I >= 0; --I)
    if (FPriv->Annos.Items[static_cast<std::size_t>(I)].ItemClass == FLegend.Class)
      RemoveFrom(FPriv->Annos, I, false);
  for (const int32_t Ix : FLegend.Labels) TextLabels(Ix).SetTxtLblMode(tlOff);
  FLegend.Labels.clear();
  FLegend.Bounds = TRect{0, 0, 0, 0};
}

// Builds the box, samples and labels for the current data-area size. Entries beyond the
// free text labels are left out, and the box is sized for the entries shown.
void TCustomRIrove::PlaceLegend() {
  int32_t Free = 0;
  for (int32_t Ix = 1; Ix <= 30; ++Ix) Free += TextLabels(Ix).Mode() == tlOff ? 1 : 0;
  const std::size_t N = std::min(FLegend.Entries.size(), static_cast<std::size_t>(Free));
  if (N == 0) return;

  TBitmap Measure(1, 1);
  TCanvas& MC = Measure.Canvas();
  MC.SetFont(FTextFont);
  int32_t TextW = 0;
  for (std::size_t I = 0; I < N; ++I) TextW = std::max(TextW, MC.TextWidth(FLegend.Entries[I].Text));
  const int32_t RowH = std::max(MC.TextHeight("Ag"), 9) + 2;
  const int32_t BoxW = 2 * kPad + kSampleW + kGap + TextW + 4;
  const int32_t BoxH = 2 * kPad + RowH * static_cast<int32_t>(N);
  const bool Right = FLegend.Corner == lcTopRight || FLegend.Corner == lcBottomRight;
  const bool Bottom = FLegend.Corner == lcBottomLeft || FLegend.Corner == lcBottomRight;
  // Data-area pixels, as the annotation items store them.
  const int32_t Left = Right ? DataAreaWidth() - kInset - BoxW : kInset;
  const int32_t Top = Bottom ? DataAreaHeight() - kInset - BoxH : kInset;

  // Appended to the annotations whatever AnnoMode says, with the stamped attributes.
  const auto Add = [&](TrcChartItem It) {
    It.ItemClass = FLegend.Class;
    It.CoordMode = cmAllScreen;
    FPriv->Annos.Reserve(int64_t{FPriv->Annos.Count()} + 1, FAllocSize);
    FPriv->Annos.Items.push_back(It);
  };
  TrcChartItem Box = NewItem(tkRect, Left, Top, Left + BoxW, Top + BoxH);
  Box.Color = FChartFrameColor;
  Box.FillColor = FChartColor;
  Box.Transp = false;
  Box.PenStyle = psSolid;
  Box.LWid = 1;
  Add(Box);
  for (std::size_t I = 0; I < N; ++I) {
    const TLegendEntry& E = FLegend.Entries[I];
    const int32_t CY = Top + kPad + RowH * static_cast<int32_t>(I) + RowH / 2;
    const int32_t SX = Left + kPad;
    TrcChartItem S = E.Mark >= 0 && E.Mark <= 255
                         ? NewItem(tkMarkAt, SX + kSampleW / 2, CY, 0, 0)
                         : NewItem(tkLine, SX, CY, SX + kSampleW, CY);
    if (S.ItemKind == tkMarkAt) S.Param3 = E.Mark;
    S.Color = E.Color;
    S.PenStyle = S.ItemKind == tkMarkAt ? psSolid : E.PenStyle;
    S.LWid = std::clamp(E.LineWidth, 1, 255);
    Add(S);

    const int32_t Ix = AddTextLabel(FLRim + SX + kSampleW + kGap, FTRim + CY,
                                    FTextFont.Color(), E.Text, 0);
    TTextLabel& Lb = TextLabels(Ix);
    Lb.SetTxtLblScreenPos(tlamNone);
    Lb.SetTxtLblFont(FTextFont);
    Lb.SetTxtLblAlignment(taLeftJustify);
    Lb.SetTxtLblVertAlignment(vaCenter);
    Lb.SetTxtLblTranspar(true);
    FLegend.Labels.push_back(Ix);
  }
  FLegend.Bounds = TRect{FLRim + Left, FTRim + Top, FLRim + Left + BoxW + 1, FTRim + Top + BoxH + 1};
}

} // namespace zef

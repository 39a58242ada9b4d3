// TMarkSel: a grid of the 52 geometric mark symbols 0..51 from which the user picks one.
//
// Geometry (W x H pixels). Cells are dx = (W - 4) div NrOfColumns wide and
// dy = (H - 4) div NrOfRows high. The k-th visible mark (counting only visible marks, in
// symbol order) has its centre at (cx, cy) = (dx div 2 + dx (k mod NrOfColumns),
// dy div 2 + dy (k div NrOfColumns)) and is drawn at (cx + 2, cy + 2). The selected mark's
// cell is the rectangle (cx - dx div 2 + 3, cy - dy div 2 + 3, cx + dx div 2 + 3,
// cy + dy div 2 + 3), filled in ColorSelBG, its mark in ColorSelFG; the cell under the mouse
// is (cx - dx div 2 + 4, cy - dy div 2 + 4, cx + dx div 2 + 2, cy + dy div 2 + 2) in
// ColorHiLiteBG with its mark in ColorHiLiteSymbol. Mark 0 with ShowZeroAsCross is the two
// lines (4, 4) - (dx + 1, dy + 1) and (4, dy) - (dx + 1, 3). The frame of FrameStyle lies
// over (0, 0, W - 1, H - 1).
//
// Only the first NrOfColumns x NrOfRows visible marks have a cell; the others are not shown
// and cannot be picked (the default 8 x 6 grid shows marks 0..47 while all are visible; hide
// marks or give the grid more cells to reach the rest).
//
// Picking: the mark under a point is the shown mark whose centre is nearest (squared
// distance, the first one wins a tie). Releasing a mouse button selects it, fires
// OnMarkClick and repaints; a double click does the same with OnMarkDblClick.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "ZEF_zefbase.h"
#include "controls/controls.h"
#include "graphics/bitmap.h"

namespace zef {

using TMarkClickEvent = std::function<void(TObject* Sender, int32_t X, int32_t Y, int32_t Mark)>;

class TMarkSel : public TGraphicControl {
public:
  static constexpr int32_t kNumMarks = 52;

  // A 236 x 178 selector with the defaults listed at each setter.
  explicit TMarkSel(TComponent* AOwner);

  // Every setter ignores an unchanged or refused value; otherwise it stores it and repaints.

  // Cells across and down, accepted in 1..51. Defaults 8 and 6.
  int32_t NrOfColumns() const { return FNrOfColumns; }
  void SetNrOfColumns(int32_t Value);
  int32_t NrOfRows() const { return FNrOfRows; }
  void SetNrOfRows(int32_t Value);
  // -1 (none) or 0..51; other values are ignored. Default -1.
  int32_t Selected() const { return FSelected; }
  void SetSelected(int32_t Value);
  // Mark 0 (a single pixel) is shown as a cross over its cell. Default true.
  bool ShowZeroAsCross() const { return FShowZeroAsCross; }
  void SetShowZeroAsCross(bool Value) { SetField(FShowZeroAsCross, Value); }
  // Defaults clBtnFace and clBlack.
  TColor ColorBackGnd() const { return FColorBackGnd; }
  void SetColorBackGnd(TColor Value) { SetField(FColorBackGnd, Value); }
  TColor ColorMarks() const { return FColorMarks; }
  void SetColorMarks(TColor Value) { SetField(FColorMarks, Value); }
  // The selected cell: defaults clWhite and clNavy.
  TColor ColorSelBG() const { return FColorSelBG; }
  void SetColorSelBG(TColor Value) { SetField(FColorSelBG, Value); }
  TColor ColorSelFG() const { return FColorSelFG; }
  void SetColorSelFG(TColor Value) { SetField(FColorSelFG, Value); }
  // The cell under the mouse: defaults clRed and clWhite.
  TColor ColorHiLiteBG() const { return FColorHiLiteBG; }
  void SetColorHiLiteBG(TColor Value) { SetField(FColorHiLiteBG, Value); }
  TColor ColorHiLiteSymbol() const { return FColorHiLiteSymbol; }
  void SetColorHiLiteSymbol(TColor Value) { SetField(FColorHiLiteSymbol, Value); }
  TFrameStyle FrameStyle() const { return FFrameStyle; } // default fsEngraved
  void SetFrameStyle(TFrameStyle Value) { SetField(FFrameStyle, Value); }
  // A disabled selector draws gray marks on silver, its selected cell in 14606046, and
  // neither highlights nor picks.
  void SetEnabled(bool Value) override;

  // Whether mark Ix is shown (all by default). Mark 0 and indexes outside 0..51 cannot be
  // hidden; reading outside 0..51 gives false.
  bool MarkVisible(int32_t Ix) const;
  void SetMarkVisible(int32_t Ix, bool Value);
  // Show or hide marks 1..51.
  void ShowAllMarks();
  void HideAllMarks();

  // ---- Layout ----
  int32_t CellWidth() const;
  int32_t CellHeight() const;
  // The centre of mark Mark's cell, false when the mark has no cell (hidden, or beyond the
  // grid's cells).
  bool MarkCenter(int32_t Mark, TPoint& Center) const;
  // The shown mark nearest to (X, Y), -1 when none is shown.
  int32_t MarkAt(int32_t X, int32_t Y) const;
  // The mark highlighted under the mouse, -1 for none.
  int32_t HighLighted() const { return FHighLighted; }

  // Draws the selector onto Bmp, sized to the control at Bmp's pixel ratio (what painting copies to
  // the screen, drawn at the screen's ratio: lines and text set at its resolution).
  void DrawTo(TBitmap& Bmp);

  TMarkClickEvent OnMarkClick;
  TMarkClickEvent OnMarkDblClick;
  // Fires after each paint.
  TNotifyEvent OnPaint;

  void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void DblClick() override;
  void MouseLeave() override;

protected:
  void Paint() override;

private:
  template <class T, class V>
  void SetField(T& Field, const V& Value) {
    if (Field == Value) return;
    Field = Value;
    Invalidate();
  }
  // Selects the mark under (X, Y) and fires Event; nothing for (-1, -1) or no mark.
  void Pick(int32_t X, int32_t Y, const TMarkClickEvent& Event);
  void DrawCell(TCanvas& Cv, int32_t Mark, const TPoint& C, int32_t Inset0, int32_t Inset1,
                TColor Back, TColor Fore);

  TBitmap FBmp;
  int32_t FNrOfColumns = 8;
  int32_t FNrOfRows = 6;
  int32_t FSelected = -1;
  bool FShowZeroAsCross = true;
  TColor FColorBackGnd = clBtnFace, FColorMarks = clBlack;
  TColor FColorSelBG = clWhite, FColorSelFG = clNavy;
  TColor FColorHiLiteBG = clRed, FColorHiLiteSymbol = clWhite;
  TFrameStyle FFrameStyle = fsEngraved;
  std::array<bool, kNumMarks> FVisible;
  int32_t FHighLighted = -1;
  TPoint FDownPos{-1, -1};
};

} // namespace zef

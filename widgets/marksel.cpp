// TMarkSel: the mark grid, picking and painting.
#include <algorithm>

#include "ZEF_marksel.h"
#include "graphics/colors.h"
#include "paint_internal.h"

namespace zef {

namespace {
// Background of the selected cell while the control is disabled.
constexpr TColor kDisabledSelBG = 14606046;
}

TMarkSel::TMarkSel(TComponent* AOwner) : TGraphicControl(AOwner) {
  // Every mark starts visible. SetMarkVisible, ShowAllMarks and HideAllMarks never change index 0,
  // so mark 0 stays visible.
  FVisible.fill(true);
  SetBounds(Left(), Top(), 236, 178);
}

void TMarkSel::SetNrOfColumns(int32_t Value) {
  // Values outside 1 to 51 are ignored rather than clamped.
  if (Value >= 1 && Value <= 51) SetField(FNrOfColumns, Value);
}

void TMarkSel::SetNrOfRows(int32_t Value) {
  if (Value >= 1 && Value <= 51) SetField(FNrOfRows, Value);
}

void TMarkSel::SetSelected(int32_t Value) {
  // -1 means no selection; other out-of-range values are ignored.
  if (Value >= -1 && Value < kNumMarks) SetField(FSelected, Value);
}

void TMarkSel::SetEnabled(bool Value) {
  // A disabled control keeps no hover highlight.
  if (!Value) FHighLighted = -1;
  TGraphicControl::SetEnabled(Value);
  Invalidate();
}

bool TMarkSel::MarkVisible(int32_t Ix) const { return Ix >= 0 && Ix < kNumMarks && FVisible[Ix]; }

void TMarkSel::SetMarkVisible(int32_t Ix, bool Value) {
  if (Ix >= 1 && Ix < kNumMarks) SetField(FVisible[Ix], Value);
}

void TMarkSel::ShowAllMarks() {
  std::fill(FVisible.begin() + 1, FVisible.end(), true);
  Invalidate();
}

void TMarkSel::HideAllMarks() {
  std::fill(FVisible.begin() + 1, FVisible.end(), false);
  Invalidate();
}

// ---- Layout -------------------------------------------------------------------------------

int32_t TMarkSel::CellWidth() const { return (Width() - 4) / FNrOfColumns; }
// Both cell sizes share out the client area less 4 pixels evenly, and integer division drops the
// remainder.
int32_t TMarkSel::CellHeight() const { return (Height() - 4) / FNrOfRows; }

bool TMarkSel::MarkCenter(int32_t Mark, TPoint& Center) const {
  if (!MarkVisible(Mark)) return false;
  // K counts the visible marks before this one. Visible marks are packed row by row, so hidden
  // marks leave no gaps.
  const int32_t K =
      static_cast<int32_t>(std::count(FVisible.begin(), FVisible.begin() + Mark, true));
  // Marks beyond the grid's capacity are neither drawn nor picked.
  if (K >= FNrOfColumns * FNrOfRows) return false;
  const int32_t Dx = CellWidth(), Dy = CellHeight();
  // With 3 columns, marks 1, 3 and 4 hidden, and Dx = 20, mark 5 has K = 2, so it lands in column
  // 2 of row 0 at X = 10 + 40 = 50.
  Center = {Dx / 2 + Dx * (K % FNrOfColumns), Dy / 2 + Dy * (K / FNrOfColumns)};
  return true;
}

// Returns the placed mark whose centre is nearest, by squared distance in 64 bits. It returns -1
// only when no mark is placed, and a tie keeps the lower index.
int32_t TMarkSel::MarkAt(int32_t X, int32_t Y) const {
  int32_t Best = -1;
  int64_t BestDist = 0;
  TPoint C;
  for (int32_t M = 0; M < kNumMarks; ++M) {
    if (!MarkCenter(M, C)) continue;
    const int64_t DX = C.X - X, DY = C.Y - Y, D = DX * DX + DY * DY;
    if (Best < 0 || D < BestDist) {
      Best = M;
      BestDist = D;
    }
  }
  return Best;
}

// ---- Painting -----------------------------------------------------------------------------

void TMarkSel::DrawCell(TCanvas& Cv, int32_t Mark, const TPoint& C, int32_t Inset0, int32_t Inset1,
                        TColor Back, TColor Fore) {
  const int32_t Dx = CellWidth(), Dy = CellHeight();
  Cv.Brush().SetColor(Back);
  Cv.Pen().SetColor(Back);
  // The cell's background rectangle around the centre. Unequal insets (4, 2) shift it one way
  // relative to equal ones (3, 3).
  Cv.Rectangle(C.X - Dx / 2 + Inset0, C.Y - Dy / 2 + Inset0, C.X + Dx / 2 + Inset1,
               C.Y + Dy / 2 + Inset1);
  Cv.Pen().SetColor(Fore);
  if (Mark == 0 && FShowZeroAsCross) {
    // Mark 0 always holds the first cell.
    Cv.MoveTo(4, 4);
    // The cross uses fixed coordinates rather than C. This works because mark 0 is always visible
    // and so always has K = 0.
    Cv.LineTo(Dx + 1, Dy + 1);
    Cv.MoveTo(4, Dy);
    Cv.LineTo(Dx + 1, 3);
  } else {
    // The symbol is drawn 2 pixels right of and below the cell centre.
    DrawMarkOnCanvas(Cv, static_cast<uint8_t>(Mark), C.X + 2, C.Y + 2);
  }
}

void TMarkSel::DrawTo(TBitmap& Bmp) {
  const bool On = Enabled();
  // A disabled control is painted on silver with grey marks.
  TCanvas* Cv = BeginPicture(Bmp, Width(), Height(), On ? FColorBackGnd : clSilver);
  if (!Cv) return;
  const TColor Back = On ? FColorBackGnd : clSilver;
  const TColor Fore = On ? FColorMarks : clGray;
  TPoint C;
  for (int32_t M = 0; M < kNumMarks; ++M) {
    if (!MarkCenter(M, C)) continue;
    // The selected cell wins over the highlighted one. A highlight is drawn only while the control
    // is enabled.
    if (M == FSelected)
      DrawCell(*Cv, M, C, 3, 3, On ? FColorSelBG : kDisabledSelBG, On ? FColorSelFG : clGray);
    else if (M == FHighLighted && On)
      DrawCell(*Cv, M, C, 4, 2, FColorHiLiteBG, FColorHiLiteSymbol);
    else {
      Cv->Pen().SetColor(Fore);
      Cv->Brush().SetColor(Back);
      if (M == 0 && FShowZeroAsCross)
        DrawCell(*Cv, M, C, 3, 3, Back, Fore);
      else
        DrawMarkOnCanvas(*Cv, static_cast<uint8_t>(M), C.X + 2, C.Y + 2);
    }
  }
  // The last frame colour follows Fore, so it turns grey when the control is disabled.
  DrawFrame(*Cv, FFrameStyle, 0, 0, Width() - 1, Height() - 1, clWhite, clSilver, clGray, clBlack,
            Fore);
}

void TMarkSel::Paint() {
  UsePixelRatio(FBmp, Canvas().PixelRatio());
  DrawTo(FBmp);
  Canvas().SetCopyMode(cmSrcCopy);
  Canvas().Draw(0, 0, FBmp);
  if (OnPaint) OnPaint(this);
}

// ---- Mouse --------------------------------------------------------------------------------

void TMarkSel::Pick(int32_t X, int32_t Y, const TMarkClickEvent& Event) {
  // Picks are ignored while disabled and at the position (-1, -1).
  if (!Enabled() || (X == -1 && Y == -1)) return;
  const int32_t M = MarkAt(X, Y);
  if (M < 0) return;
  // FSelected is written directly, not through SetSelected. The event runs before the highlight
  // moves, and a single Invalidate follows.
  FSelected = M;
  if (Event) Event(this, X, Y, M);
  FHighLighted = M;
  Invalidate();
}

void TMarkSel::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  // The press position is kept because DblClick receives no coordinates; the double click picks
  // the mark at this point.
  FDownPos = {X, Y};
  TGraphicControl::MouseDown(Button, Shift, X, Y);
}

void TMarkSel::MouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  TGraphicControl::MouseMove(Shift, X, Y);
  if (!Enabled()) return;
  const int32_t M = MarkAt(X, Y);
  // A repaint happens only when the mark under the pointer changes.
  if (M == FHighLighted) return;
  FHighLighted = M;
  Invalidate();
}

void TMarkSel::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  TGraphicControl::MouseUp(Button, Shift, X, Y);
  Pick(X, Y, OnMarkClick);
}

void TMarkSel::DblClick() {
  TGraphicControl::DblClick();
  Pick(FDownPos.X, FDownPos.Y, OnMarkDblClick);
}

void TMarkSel::MouseLeave() {
  TGraphicControl::MouseLeave();
  if (FHighLighted < 0) return;
  FHighLighted = -1;
  Invalidate();
}

} // namespace zef

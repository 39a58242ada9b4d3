// TRasterLab: the bit fonts, the scroll timer and painting of the dot matrix.
#include <algorithm>
#include <cctype>

#include "ZEF_RasterLab.h"
#include "paint_internal.h"
#include "graphics/colors.h"
#include "graphics/resources.h"
#include "rtl/strings.h"

namespace zef {

namespace {

// Timer identifier: the window handler calls Tick only for WM_TIMER messages with this WParam.
constexpr uintptr_t kTimerId = 1;
constexpr char kBuiltinName[] = "default";
// The built-in font's sheet: 16 cells of 8 x 13 pixels per row for the codes 32..255; rows
// 0..11 of columns 0..6 are the dots, row 12 marks the used columns.
constexpr char kFontSheet[] = "RASTERFONT";
// Cell size and cells per row of the sheet; the built-in glyphs use 7 × 12 of each cell.
constexpr int32_t kSheetCellW = 8, kSheetCellH = 13, kSheetCols = 16;
constexpr int32_t kBuiltinWidth = 7, kBuiltinHeight = 12;

// The lengths must match, and each character of Name, in lower case, must equal the constant;
// "Default" therefore matches.
bool IsBuiltinName(const std::string& Name) {
  return Name.size() == sizeof(kBuiltinName) - 1 &&
         std::equal(Name.begin(), Name.end(), kBuiltinName, [](char A, char B) {
           return std::tolower(static_cast<unsigned char>(A)) == B;
         });
}

// FirstColumn starts at 31 for every code, so a glyph with no marker stays at 31. If the sheet
// cannot be loaded, the matrix has the built-in size but no bits.
TRDCharMatrix BuiltinFont() {
  TRDCharMatrix M;
  M.CharWidth = kBuiltinWidth;
  M.CharHeight = kBuiltinHeight;
  M.FirstColumn.fill(31);
  TBitmap Sheet;
  if (!LoadResourceBitmap(kFontSheet, Sheet)) return M;
  // Pixels outside the sheet count as light. A pixel is dark when its low 24 bits are all zero.
  const auto Dark = [&Sheet](int32_t X, int32_t Y) {
    return X < Sheet.Width() && Y < Sheet.Height() && (Sheet.GetPixel(X, Y) & 0xFFFFFF) == 0;
  };
  for (int32_t Code = 32; Code < 256; ++Code) {
    // Example: code 65 is cell 33, which lies at x = 8 and y = 26.
    const int32_t CX = (Code - 32) % kSheetCols * kSheetCellW;
    const int32_t CY = (Code - 32) / kSheetCols * kSheetCellH;
    for (int32_t Row = 0; Row < kBuiltinHeight; ++Row)
      for (int32_t Col = 0; Col < kBuiltinWidth; ++Col)
        if (Dark(CX + Col, CY + Row)) M.Bits[Code][Row] |= 1u << Col;
    // The downward loop leaves the lowest marked column in FirstColumn, and the upward loop below
    // leaves the highest marked column in LastColumn.
    for (int32_t Col = kBuiltinWidth - 1; Col >= 0; --Col)
      if (Dark(CX + Col, CY + kBuiltinHeight)) M.FirstColumn[Code] = static_cast<uint8_t>(Col);
    for (int32_t Col = 0; Col < kBuiltinWidth; ++Col)
      if (Dark(CX + Col, CY + kBuiltinHeight)) M.LastColumn[Code] = static_cast<uint8_t>(Col);
  }
  return M;
}

// Each code is drawn at (0, 0) and the top-left 32 × 32 pixels are scanned; any pixel that is not
// pure white counts as a dot, greys included. CharWidth becomes the widest used span, and
// CharHeight the lowest used row + 1.
TRDCharMatrix SampledFont(const TFont& Font) {
  TRDCharMatrix M;
  M.FirstColumn.fill(31);
  TBitmap B;
  B.SetSize(65, 65);
  TCanvas& C = B.Canvas();
  C.SetFont(Font);
  // Black on white whatever the font's colour, so that every character leaves its pixels.
  C.Font().SetColor(clBlack);
  int32_t LowestRow = -1;
  for (int32_t Code = 32; Code < 256; ++Code) {
    C.Pen().SetColor(clWhite);
    C.Brush().SetStyle(bsSolid);
    C.Brush().SetColor(clWhite);
    // The rectangle reaches beyond the 65 × 65 bitmap, so the whole bitmap is cleared before each
    // character.
    C.Rectangle(0, 0, 100, 100);
    C.Pen().SetColor(clBlack);
    C.TextOut(0, 0, Utf8Encode(static_cast<char32_t>(Code)));
    for (int32_t Row = 0; Row < 32; ++Row) {
      const uint32_t* Line = B.ScanLine(Row);
      for (int32_t Col = 0; Col < 32; ++Col) {
        if ((Line[Col] & 0xFFFFFF) == 0xFFFFFF) continue;
        M.Bits[Code][Row] |= 1u << Col;
        M.FirstColumn[Code] = std::min<uint8_t>(M.FirstColumn[Code], static_cast<uint8_t>(Col));
        M.LastColumn[Code] = std::max<uint8_t>(M.LastColumn[Code], static_cast<uint8_t>(Col));
        LowestRow = std::max(LowestRow, Row);
      }
    }
    if (M.FirstColumn[Code] <= M.LastColumn[Code])
      M.CharWidth = std::max(M.CharWidth, M.LastColumn[Code] - M.FirstColumn[Code] + 1);
  }
  M.CharHeight = LowestRow + 1;
  // A space leaves no pixels, so it gets columns 0..CharWidth / 2. Example: CharWidth 9 gives a
  // 5-column space.
  M.FirstColumn[32] = 0;
  M.LastColumn[32] = static_cast<uint8_t>(M.CharWidth / 2);
  return M;
}

} // namespace

TRDCharMatrix TRasterLab::CreateBitFont(const TFont& Font) {
  return IsBuiltinName(Font.Name()) ? BuiltinFont() : SampledFont(Font);
}

// Starts with the built-in sheet font at size 8 and a default size of 400 × 68.
TRasterLab::TRasterLab(TComponent* AOwner) : TGraphicControl(AOwner) {
  Font().SetName(kBuiltinName);
  Font().SetSize(8);
  FMatrix = CreateBitFont(Font());
  FWnd = Application().AllocateHWnd([this](TMessage& M) {
    if (M.Msg == WM_TIMER && static_cast<uintptr_t>(M.WParam) == kTimerId)
      Application().Guarded(this, [this] { Tick(); });
  });
  SetBounds(Left(), Top(), 400, 68);
}

TRasterLab::~TRasterLab() { Application().DeallocateHWnd(FWnd); }

// A font change rebuilds the matrix from the new font. This replaces any matrix set through
// SetCharMatrix, then refits and repaints.
void TRasterLab::WndProc(TMessage& Message) {
  TGraphicControl::WndProc(Message);
  if (Message.Msg != CM_FONTCHANGED) return;
  FMatrix = CreateBitFont(Font());
  Refit();
  Invalidate();
}

// ---- Measures -----------------------------------------------------------------------------

int32_t TRasterLab::FrameAllowance() const {
  switch (FFrameStyle) {
    case fsNone: return 0;
    case fsEmbossed:
    case fsEngraved: return 2;
    default: return 1;
  }
}

// Fixed pitch gives every glyph CharWidth columns from column 0. Proportional gives the glyph's
// own span, and an empty span counts as 0.
int32_t TRasterLab::GlyphColumns(uint8_t Code, int32_t& First) const {
  if (!FProportional) {
    First = 0;
    return std::max(FMatrix.CharWidth, 0);
  }
  First = FMatrix.FirstColumn[Code];
  return std::max(FMatrix.LastColumn[Code] - First + 1, 0);
}

// Code points outside 32..255 are skipped. Each glyph counts its columns plus one gap column,
// times Pitch(). Example: 5 columns at a Pitch() of 3 give 18.
int64_t TRasterLab::CalcTextBitLength(const std::string& Text) const {
  int64_t Length = 0;
  std::size_t I = 0;
  while (I < Text.size()) {
    const char32_t C = NextCodePoint(Text, I);
    if (C < 32 || C > 255) continue;
    int32_t First = 0;
    Length += int64_t(GlyphColumns(static_cast<uint8_t>(C), First) + 1) * Pitch();
  }
  return Length;
}

void TRasterLab::Refit() {
  if (FAutoHeight) SetHeight(FrameAllowance() + Pitch() * FMatrix.CharHeight);
  if (FAutoCenter) {
    // Example: width 400, text length 180 and frame allowance 1 give 110 + 1 + 1 = 112. The clamp
    // keeps the position in 32 bits.
    const int64_t X = (Width() - CalcTextBitLength(FText)) / 2 + FrameAllowance() + 1;
    FPosX = static_cast<int32_t>(std::clamp<int64_t>(X, INT32_MIN, INT32_MAX));
  }
}

// ---- Setters ------------------------------------------------------------------------------

void TRasterLab::SetText(const std::string& Value) {
  if (Value == FText) return;
  FText = Value;
  Refit();
  Invalidate();
}

void TRasterLab::SetDotSize(int32_t Value) {
  // Dot size is limited to 1..32, and each change refits the height and the centring.
  Value = std::clamp(Value, 1, 32);
  if (Value == FDotSize) return;
  FDotSize = Value;
  Refit();
  Invalidate();
}

void TRasterLab::SetDotSpacing(int32_t Value) {
  Value = std::clamp(Value, 0, 3);
  if (Value == FDotSpacing) return;
  FDotSpacing = Value;
  Refit();
  Invalidate();
}

void TRasterLab::SetProportional(bool Value) {
  if (Value == FProportional) return;
  FProportional = Value;
  Refit();
  Invalidate();
}

void TRasterLab::SetColorScheme(TColorScheme Value) {
  FColorScheme = Value;
  SelectFrameLines(Value, FColorBlackLine, FColorGrayLine, FColorWhiteLine);
  Invalidate();
}

void TRasterLab::SetAutoHeight(bool Value) {
  if (Value == FAutoHeight) return;
  FAutoHeight = Value;
  Refit();
  Invalidate();
}

void TRasterLab::SetAutoCenter(bool Value) {
  if (Value == FAutoCenter) return;
  FAutoCenter = Value;
  // Switching centring off puts the text back at x = 1.
  if (!Value) FPosX = 1;
  Refit();
  Invalidate();
}

// Unlike the other setters, this one does not call Refit.
void TRasterLab::SetCharMatrix(const TRDCharMatrix& Value) {
  FMatrix = Value;
  Invalidate();
}

// ---- Scrolling ----------------------------------------------------------------------------

void TRasterLab::RestartTimer() {
  // The old timer is always killed first. A new one starts only with a positive interval, a mode
  // other than off and the timer enabled. If SetTimer fails, an exception is thrown.
  Application().KillTimer(FWnd, kTimerId);
  if (FScrollInterval <= 0 || FScrollMode == rdsmOff || !FTimerEnabled) return;
  if (!Application().SetTimer(FWnd, kTimerId, static_cast<uint32_t>(FScrollInterval)))
    throw EZEFRasterLabError("Component \"" + Name() + "\": no timer available");
}

// At design time only the mode is stored. On failure the old mode comes back with the timer
// disabled, and the exception is passed on. Switching off resets both scroll offsets.
void TRasterLab::SetScrollMode(TRDScrollMode Value) {
  if (Value == FScrollMode) return;
  const TRDScrollMode Old = FScrollMode;
  FScrollMode = Value;
  if (Designing()) return;
  FTimerEnabled = Value != rdsmOff;
  try {
    RestartTimer();
  } catch (...) {
    // Without a timer the label keeps its previous mode (and the timer is gone).
    FScrollMode = Old;
    FTimerEnabled = false;
    throw;
  }
  if (Value == rdsmOff) {
    FScrollPosX = FScrollPosY = 0;
    Invalidate();
  }
}

void TRasterLab::SetScrollInterval(int32_t Value) {
  FScrollInterval = std::max(Value, 10);
  RestartTimer();
}

void TRasterLab::SetScrollIncrement(int32_t Value) {
  // The magnitude of INT32_MIN does not fit: it becomes INT32_MAX.
  FScrollIncrement = Value == 0 ? 1 : Value == INT32_MIN ? INT32_MAX : std::abs(Value);
  RestartTimer();
}

void TRasterLab::SetScrollLoop(bool Value) {
  FScrollLoop = Value;
  Invalidate();
}

void TRasterLab::SetOnScrollTimer(TNotifyEvent Value) {
  FOnScrollTimer = std::move(Value);
  RestartTimer();
}

// Offsets are 64-bit. When looping, text that has left one side restarts just outside the other
// side: at -FTextLength horizontally, or at -TextHeight vertically. FTextLength comes from the
// latest DrawTo.
void TRasterLab::Tick() {
  const int64_t Step = FScrollIncrement;
  const int64_t TextHeight = int64_t(Pitch()) * FMatrix.CharHeight;
  bool Restarted = false;
  switch (FScrollMode) {
    case rdsmOff:
      FTimerEnabled = false;
      Application().KillTimer(FWnd, kTimerId);
      FScrollPosX = FScrollPosY = 0;
      break;
    case rdsmRight:
      FScrollPosX += Step;
      if (FScrollLoop && FScrollPosX > Width()) {
        FScrollPosX = -FTextLength;
        Restarted = true;
      }
      break;
    case rdsmLeft:
      FScrollPosX -= Step;
      if (FScrollLoop && FScrollPosX < -FTextLength) {
        FScrollPosX = Width();
        Restarted = true;
      }
      break;
    case rdsmDown:
      FScrollPosY += Step;
      if (FScrollLoop && FScrollPosY > Height()) {
        FScrollPosY = -TextHeight;
        Restarted = true;
      }
      break;
    case rdsmUp:
      FScrollPosY -= Step;
      if (FScrollLoop && FScrollPosY < -TextHeight) {
        FScrollPosY = Height();
        Restarted = true;
      }
      break;
  }
  // The loop event fires before the repaint request and the timer callback.
  if (Restarted && OnScrollLoopRestart) OnScrollLoopRestart(this);
  Invalidate();
  if (FOnScrollTimer) FOnScrollTimer(this);
}

// Copies only the frame, text, background, lit colour, line colours and scheme. Dot geometry,
// unlit colour, font and scroll settings stay as they are, and there is no Refit.
void TRasterLab::Assign(const TPersistent& Source) {
  const auto* S = dynamic_cast<const TRasterLab*>(&Source);
  if (S == nullptr) {
    TGraphicControl::Assign(Source);
    return;
  }
  FFrameStyle = S->FFrameStyle;
  FText = S->FText;
  FColorLabBakG = S->FColorLabBakG;
  FColorDotOn = S->FColorDotOn;
  FColorBlackLine = S->FColorBlackLine;
  FColorGrayLine = S->FColorGrayLine;
  FColorWhiteLine = S->FColorWhiteLine;
  FColorScheme = S->FColorScheme;
  Invalidate();
}

// ---- Painting -----------------------------------------------------------------------------

void TRasterLab::DrawFrameLines(TCanvas& C, int32_t W, int32_t H) {
  // The first point is a MoveTo and each later point a LineTo.
  const auto Path = [&C](TColor Color, std::initializer_list<TPoint> Points) {
    C.Pen().SetColor(Color);
    auto P = Points.begin();
    C.MoveTo(P->X, P->Y);
    for (++P; P != Points.end(); ++P) C.LineTo(P->X, P->Y);
  };
  const auto InnerBox = [&](TColor Color) {
    Path(Color, {{0, 0}, {W - 2, 0}, {W - 2, H - 2}, {0, H - 2}, {0, 0}});
  };
  switch (FFrameStyle) {
    case fsNone: break;
    case fsSimple:
      Path(FColorGrayLine, {{0, 0}, {W - 1, 0}, {W - 1, H - 1}, {0, H - 1}, {0, 0}});
      break;
    case fsLowered:
      Path(FColorBlackLine, {{1, H - 3}, {1, 1}, {W - 2, 1}});
      Path(FColorWhiteLine, {{2, H - 1}, {W - 1, H - 1}, {W - 1, 0}});
      InnerBox(FColorGrayLine);
      break;
    case fsRaised:
      Path(FColorWhiteLine, {{1, H - 3}, {1, 1}, {W - 2, 1}});
      Path(FColorBlackLine, {{0, H - 1}, {W - 1, H - 1}, {W - 1, 0}});
      InnerBox(FColorGrayLine);
      break;
    case fsEmbossed:
      Path(FColorGrayLine, {{1, 1}, {W - 1, 1}, {W - 1, H - 1}, {1, H - 1}, {1, 1}});
      InnerBox(FColorWhiteLine);
      break;
    case fsEngraved:
      Path(FColorWhiteLine, {{1, 1}, {W - 1, 1}, {W - 1, H - 1}, {1, H - 1}, {1, 1}});
      InnerBox(FColorGrayLine);
      break;
  }
}

void TRasterLab::DrawTo(TBitmap& Bmp) {
  const int32_t W = std::max(Width(), 0), H = std::max(Height(), 0);
  Bmp.SetLogicalSize(W, H, Bmp.PixelRatio());
  if (W == 0 || H == 0) return;
  TCanvas& C = Bmp.Canvas();
  const int64_t P = Pitch();
  // Text origin: the set position plus the scroll offset.
  const int64_t X0 = FPosX + FScrollPosX, Y0 = FPosY + FScrollPosY;
  const bool Raster = FCharBlockMode != rdbmOff;

  // 1. Background: unlit dots, or the label's background without a raster.
  const TColor Fill = Raster ? FColorDotOff : FColorLabBakG;
  C.Pen().SetColor(Fill);
  C.Brush().SetStyle(bsSolid);
  C.Brush().SetColor(Fill);
  // With a frame, the fill leaves a one-pixel border for the frame lines.
  if (FFrameStyle == fsNone)
    C.Rectangle(0, 0, W, H);
  else
    C.Rectangle(1, 1, W - 1, H - 1);

  // 2. The raster: DotSpacing lines of background after every dot row and column.
  C.Pen().SetColor(FColorLabBakG);
  if (Raster && FDotSpacing > 0) {
    for (int64_t B = 0; B <= H / P + 1; ++B)
      for (int64_t I = 1; I <= FDotSpacing; ++I) {
        // DotSpacing lines sit just before each cell boundary. Example: Y0 % P = 0, P = 4 and
        // spacing 1 put lines at -1, 3, 7 and so on. Y0 % P is negative for a negative Y0, which
        // starts the lines above the top edge. H / P + 2 cells cover partial cells at both ends.
        const auto Y = static_cast<int32_t>(Y0 % P + B * P + I - FDotSpacing - 1);
        C.MoveTo(0, Y);
        C.LineTo(W, Y);
      }
    for (int64_t B = 0; B <= W / P + 1; ++B)
      for (int64_t I = 1; I <= FDotSpacing; ++I) {
        const auto X = static_cast<int32_t>(X0 % P + B * P + I - FDotSpacing - 1);
        C.MoveTo(X, 0);
        C.LineTo(X, H);
      }
  }

  // 3. The text. Only dots that touch the bitmap are drawn; the rest is arithmetic.
  const bool Blank = FCharBlockMode == rdbmOn;
  // Paints the P-wide gap strip ending at X - 1 in the background colour, clamped to -1..W + 1
  // before the 32-bit cast. The strip is skipped when it lies wholly off the bitmap.
  const auto BlankColumn = [&](int64_t X) {
    if (X - P >= W || X - 1 <= 0) return;
    C.Pen().SetColor(FColorLabBakG);
    C.Brush().SetColor(FColorLabBakG);
    C.Rectangle(static_cast<int32_t>(std::max<int64_t>(X - P, -1)), 0,
                static_cast<int32_t>(std::min<int64_t>(X - 1, W + 1)), H);
  };
  C.Pen().SetColor(FColorDotOn);
  C.Brush().SetColor(FColorDotOn);
  // Keeps the row index within 0..31.
  const int32_t Rows = std::clamp(FMatrix.CharHeight, 0, 32);
  int64_t X = X0;
  if (Blank) BlankColumn(X);
  std::size_t Pos = 0;
  while (Pos < FText.size()) {
    const char32_t Code = NextCodePoint(FText, Pos);
    if (Code < 32 || Code > 255) continue;
    int32_t First = 0;
    // Limits the column index K to below 32, the width of a sampled glyph row.
    const int32_t Columns = std::min(GlyphColumns(static_cast<uint8_t>(Code), First), 32 - First);
    // Glyphs wholly off the bitmap only move X forward.
    if (X < W && X + Columns * P > 0) {
      C.Pen().SetColor(FColorDotOn);
      C.Brush().SetColor(FColorDotOn);
      const auto& Bits = FMatrix.Bits[static_cast<uint8_t>(Code)];
      for (int32_t R = 0; R < Rows; ++R) {
        const int64_t Py = Y0 + R * P;
        if (Py >= H || Py + FDotSize <= 0) continue;
        for (int32_t K = First; K < First + Columns; ++K) {
          if (!(Bits[R] >> K & 1)) continue;
          const int64_t Px = X + (K - First) * P;
          // Dots are tested in 64 bits and cast to 32 bits only once they touch the bitmap.
          if (Px >= W || Px + FDotSize <= 0) continue;
          const auto Dx = static_cast<int32_t>(Px), Dy = static_cast<int32_t>(Py);
          if (FDotSize == 1)
            C.SetPixels(Dx, Dy, FColorDotOn);
          else
            C.Rectangle(Dx, Dy, Dx + FDotSize, Dy + FDotSize);
        }
      }
    }
    // Glyph columns plus one gap column.
    X += int64_t(Columns) * P + P;
    if (Blank) BlankColumn(X);
  }
  // Total advance + 1, which Tick uses to wrap horizontal scrolling.
  FTextLength = X - X0 + 1;

  // 4. The frame.
  DrawFrameLines(C, W, H);
}

// Hidden labels are painted only at design time. The retained bitmap follows the canvas's pixel
// ratio, is redrawn completely and then copied.
void TRasterLab::Paint() {
  if (!Visible() && !Designing()) return;
  UsePixelRatio(FBmp, Canvas().PixelRatio());
  DrawTo(FBmp);
  Canvas().SetCopyMode(cmSrcCopy);
  Canvas().Draw(0, 0, FBmp);
}

} // namespace zef

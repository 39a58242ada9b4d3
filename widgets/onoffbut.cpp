// TOnOffBut: glyph sheets, group messages, mouse handling and painting through a mask.
#include <algorithm>

#include "ZEF_onoffbut.h"
#include "paint_internal.h"
#include "graphics/colors.h"
#include "graphics/resources.h"

namespace zef {

namespace {

// Sheet resource names indexed by style value; the empty first entry is never loaded, and the
// static_assert makes the build fail if the table and the style list differ in length.
constexpr const char* kSheetNames[] = {
    "",           "CHECKBOX",    "RADIOBUT", "SLIDETOPBOT", "SLIDELFTRGT", "COLSLIDETB",
    "COLSLIDELR", "LEDREDGREEN", "ARROWTR",  "ARROWUD",     "ARROWLR",     "TRAFFICLGT",
    "BEVELEDLED", "SMILEYS",     "SMILEYRG", "BULB",        "BUTLAMP",     "HDLEFT",
    "HDRIGHT",    "USER1",       "USER2",    "USER3",       "USER4",       "USER5"};
static_assert(std::size(kSheetNames) == oobsUser5 + 1);

// Side of the blank state and user images made in the constructor; DrawUserDefaults draws from 0
// to 20 to match it.
constexpr int32_t kUserImageSize = 20;
// The state images by index 2 * OnOff + Enabled and where each lies on a sheet, in glyphs:
// off and disabled bottom right, off and enabled top right, on and disabled bottom left, on
// and enabled top left.
constexpr int32_t kQuadrantX[4] = {1, 1, 0, 0};
// Example: on and enabled gives index 2 * 1 + 1 = 3, and entry 3 is glyph column 0, row 0, the top
// left quadrant.
constexpr int32_t kQuadrantY[4] = {1, 0, 1, 0};

// Only sized; nothing here sets its pixels.
std::unique_ptr<TBitmap> Blank(int32_t W, int32_t H) {
  auto B = std::make_unique<TBitmap>();
  B->SetSize(W, H);
  return B;
}

// Copies the four quadrants of Sheet into Images.
void SplitSheet(const TBitmap& Sheet, std::array<std::unique_ptr<TBitmap>, 4>& Images) {
  // Glyph size is half the sheet, rounded down: a 41 x 30 sheet gives 20 x 15 glyphs, and its last
  // column is never copied. Every entry of Images must already exist, because each one is
  // dereferenced.
  const int32_t GW = Sheet.Width() / 2, GH = Sheet.Height() / 2;
  for (int I = 0; I < 4; ++I) {
    Images[I]->SetSize(GW, GH);
    const int32_t X0 = kQuadrantX[I] * GW, Y0 = kQuadrantY[I] * GH;
    for (int32_t Y = 0; Y < GH; ++Y)
      std::copy_n(Sheet.ScanLine(Y0 + Y) + X0, GW, Images[I]->ScanLine(Y));
  }
}

} // namespace

// Any style past oobsUser5 gives an empty name instead of reading beyond the table.
std::string OnOffSheetName(TOnOffButStyle Style) {
  return Style <= oobsUser5 ? kSheetNames[Style] : "";
}

// The images are created before DrawUserDefaults and LoadStyle run, because both dereference them.
TOnOffBut::TOnOffBut(TComponent* AOwner) : TGraphicControl(AOwner) {
  for (int I = 0; I < 4; ++I) {
    FStateImages[I] = Blank(kUserImageSize, kUserImageSize);
    FUserImages[I] = Blank(kUserImageSize, kUserImageSize);
  }
  DrawUserDefaults();
  // Sized first, so that the default glyph is centred in the default size.
  SetBounds(Left(), Top(), 100, 50);
  // Runs after SetBounds, so Center works from the 100 x 50 size.
  LoadStyle();
}

TOnOffBut::~TOnOffBut() = default;

// The default user images: a cross for off, a circle for on (both enabled), drawn with the
// bitmap's own pen and brush.
void TOnOffBut::DrawUserDefaults() {
  // Indices follow 2 * OnOff + Enabled: 1 is off and enabled, 3 is on and enabled.
  TCanvas& Off = FUserImages[1]->Canvas();
  Off.MoveTo(0, 0);
  Off.LineTo(20, 20);
  Off.MoveTo(0, 20);
  Off.LineTo(20, 0);
  FUserImages[3]->Canvas().Ellipse(5, 5, 15, 15);
}

// The user style only copies the user images; its glyph size comes from SetUserGlyph. If the sheet
// fails to load, the previous images and glyph size stay and no centring is done.
void TOnOffBut::LoadStyle() {
  if (FButtonStyle == oobsUser) {
    for (int I = 0; I < 4; ++I) FStateImages[I]->Assign(*FUserImages[I]);
  } else {
    TBitmap Sheet;
    if (!LoadResourceBitmap(kSheetNames[FButtonStyle], Sheet)) return;
    SplitSheet(Sheet, FStateImages);
    FGlyphWidth = Sheet.Width() / 2;
    FGlyphHeight = Sheet.Height() / 2;
  }
  if (FAutoCenter) Center();
}

// Integer halving, so a glyph larger than the control gives a negative space: width 20 and glyph
// 30 give -5.
void TOnOffBut::Center() {
  FLeftSpace = (Width() - FGlyphWidth) / 2;
  FTopSpace = (Height() - FGlyphHeight) / 2;
}

// Group 0 means no group. The message goes to the parent's controls and carries the group in
// WParam and the sender in LParam.
void TOnOffBut::NotifyGroup() {
  if (FGroupIndex == 0 || Parent() == nullptr) return;
  TMessage M;
  M.Msg = CM_BUTTONPRESSED;
  M.WParam = FGroupIndex;
  M.LParam = reinterpret_cast<intptr_t>(static_cast<TControl*>(this));
  Parent()->Broadcast(M);
}

// Handled here and not passed to the base: the sender itself, other groups and negative groups are
// skipped. A member that is on switches off only when the sender is on, so at most one stays on;
// every member also takes the sender's AllowAllOff, so that setting spreads through the group.
void TOnOffBut::WndProc(TMessage& Message) {
  if (Message.Msg == CM_BUTTONPRESSED) {
    const auto* Sender =
        dynamic_cast<const TOnOffBut*>(reinterpret_cast<TControl*>(Message.LParam));
    if (Sender == nullptr || Sender == this || FGroupIndex < 0 || Message.WParam != FGroupIndex)
      return;
    if (Sender->FOnOff && FOnOff) {
      FOnOff = false;
      Invalidate();
    }
    FAllowAllOff = Sender->FAllowAllOff;
    return;
  }
  TGraphicControl::WndProc(Message);
}

// ---- Setters ------------------------------------------------------------------------------

void TOnOffBut::SetOnOff(bool Value) {
  if (Value == FOnOff) return;
  // In a group without AllowAllOff a button cannot be switched off directly, only by another
  // member switching on.
  if (!Value && FGroupIndex != 0 && !FAllowAllOff) return;
  FOnOff = Value;
  Invalidate();
  // Only switching on is announced; switching off leaves the rest of the group alone.
  if (FOnOff) NotifyGroup();
}

void TOnOffBut::SetGroupIndex(int32_t Value) {
  FGroupIndex = Value;
  // Announcing at once makes the new group adopt this button's AllowAllOff and, if it is on,
  // switch the others off.
  NotifyGroup();
  Invalidate();
}

void TOnOffBut::SetAllowAllOff(bool Value) {
  FAllowAllOff = Value;
  NotifyGroup();
  Invalidate();
}

void TOnOffBut::SetMouseAction(TOOButMouseAction Value) { SetField(FMouseAction, Value); }

void TOnOffBut::SetMode(TOOButMode Value) {
  FMode = Value;
  // Forced off directly, with no group message and no check of AllowAllOff.
  if (FMode == oobmSpeedBut) FOnOff = false;
  Invalidate();
}

void TOnOffBut::SetButtonStyle(TOnOffButStyle Value) {
  // Out-of-range styles are rejected so that LoadStyle's table lookup stays in bounds.
  if (Value > oobsUser5) return;
  FButtonStyle = Value;
  LoadStyle();
  Invalidate();
}

void TOnOffBut::SetAutoCenter(bool Value) {
  if (Value == FAutoCenter) return;
  FAutoCenter = Value;
  if (FAutoCenter) Center();
  Invalidate();
}

void TOnOffBut::SetLeftSpace(int32_t Value) {
  if (Value == FLeftSpace || Value < 0) return;
  // With auto centring on, the given value is ignored and the centred position is recomputed.
  if (FAutoCenter)
    Center();
  else
    FLeftSpace = std::min(Value, Width());
  Invalidate();
}

void TOnOffBut::SetTopSpace(int32_t Value) {
  if (Value == FTopSpace || Value < 0) return;
  if (FAutoCenter)
    Center();
  else
    FTopSpace = std::min(Value, Height());
  Invalidate();
}

void TOnOffBut::SetUserGlyph(const TBitmap& Img) {
  // At least 2 x 2, so each quadrant has at least one pixel.
  if (Img.Width() < 2 || Img.Height() < 2) return;
  SplitSheet(Img, FUserImages);
  FGlyphWidth = Img.Width() / 2;
  FGlyphHeight = Img.Height() / 2;
  // The user images reach the state images only while the user style is selected.
  if (FButtonStyle == oobsUser) LoadStyle();
  Invalidate();
}

void TOnOffBut::LoadUserGlyph(const std::string& FName) {
  TBitmap Img;
  Img.LoadFromFile(FName);
  SetUserGlyph(Img);
}

void TOnOffBut::SetColorScheme(TColorScheme Value) {
  FColorScheme = Value;
  SelectFrameLines(Value, FColorBlackLine, FColorGrayLine, FColorWhiteLine);
  Invalidate();
}

void TOnOffBut::SetEnabled(bool Value) {
  TGraphicControl::SetEnabled(Value);
  Invalidate();
}

void TOnOffBut::Assign(const TPersistent& Source) {
  const auto* S = dynamic_cast<const TOnOffBut*>(&Source);
  if (S == nullptr) {
    TGraphicControl::Assign(Source);
    return;
  }
  FLeftSpace = S->FLeftSpace;
  FTopSpace = S->FTopSpace;
  FAutoCenter = S->FAutoCenter;
  FTexts = S->FTexts;
  FAligns = S->FAligns;
  FFrameStyle = S->FFrameStyle;
  FColorBackgnd = S->FColorBackgnd;
  FColorBlackLine = S->FColorBlackLine;
  FColorGrayLine = S->FColorGrayLine;
  FColorWhiteLine = S->FColorWhiteLine;
  FColorScheme = S->FColorScheme;
  FOnOff = S->FOnOff;
  for (int I = 0; I < 4; ++I) {
    FStateImages[I]->Assign(*S->FStateImages[I]);
    FUserImages[I]->Assign(*S->FUserImages[I]);
  }
  FButtonStyle = S->FButtonStyle;
  FMouseAction = S->FMouseAction;
  FColorText = S->FColorText;
  FGlyphWidth = S->FGlyphWidth;
  FGlyphHeight = S->FGlyphHeight;
  FTransparent = S->FTransparent;
  TGraphicControl::SetEnabled(S->Enabled());
  Invalidate();
}

// ---- Mouse --------------------------------------------------------------------------------

bool TOnOffBut::Counts(int32_t X, int32_t Y) const {
  switch (FMouseAction) {
    case oomaFocused:
      // Strict bounds leave out the glyph's edge: with LS 10 and GW 20, only X 11 to 29 counts.
      return FLeftSpace < X && X < FLeftSpace + FGlyphWidth && FTopSpace < Y &&
             Y < FTopSpace + FGlyphHeight;
    case oomaPlain: return true;
    default: return false;
  }
}

// Left empty; OnClick is fired from MouseUp.
void TOnOffBut::Click() {}

void TOnOffBut::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || !Counts(X, Y)) return;
  // The toggle happens on press. A grouped button that is on and may not leave the group all off
  // ignores the press.
  if (FGroupIndex != 0 && !FAllowAllOff && FOnOff) return;
  FOnOff = !FOnOff;
  Invalidate();
  if (FOnOff) NotifyGroup();
}

void TOnOffBut::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  TGraphicControl::MouseUp(Button, Shift, X, Y);
  if (Button != mbLeft || !Counts(X, Y)) return;
  // A speed button is on from press to release, then off again.
  if (FMode == oobmSpeedBut) {
    FOnOff = false;
    Invalidate();
  }
  // Fires on every counted left release, even when the press changed nothing.
  if (OnClick) OnClick(this);
}

void TOnOffBut::Resize() {
  if (Parent() != nullptr && FAutoCenter) Center();
  Invalidate();
  TGraphicControl::Resize();
}

// ---- Painting -----------------------------------------------------------------------------

void TOnOffBut::DrawTo(TBitmap& Bmp, TBitmap& Mask) {
  // Negative sizes become 0, and both bitmaps are resized before the early return, so they always
  // match the control.
  const int32_t W = std::max(Width(), 0), H = std::max(Height(), 0);
  const double Ratio = Bmp.PixelRatio();
  Bmp.SetLogicalSize(W, H, Ratio);
  Mask.SetLogicalSize(W, H, Ratio);
  if (W == 0 || H == 0) return;
  TCanvas& B = Bmp.Canvas();
  TCanvas& M = Mask.Canvas();
  // The mask starts white; captions, glyph and frame are then drawn on it in black. Paint ANDs the
  // mask, so white keeps the screen and black clears it.
  M.Pen().SetColor(clWhite);
  M.Brush().SetStyle(bsSolid);
  M.Brush().SetColor(clWhite);
  M.Rectangle(0, 0, W, H);
  M.SetFont(Font());
  M.Font().SetColor(clBlack);
  B.SetFont(Font());
  // In transparent mode the background is black so that Paint's OR adds nothing outside the drawn
  // parts.
  const TColor Fill = FTransparent ? clBlack : FColorBackgnd;
  B.Pen().SetColor(Fill);
  B.Brush().SetStyle(bsSolid);
  B.Brush().SetColor(Fill);
  B.Rectangle(0, 0, W, H);

  // Captions.
  const int32_t Th = B.TextHeight("(8g]}\xC3\x9C\xC3\x84\xC2\xA7");
  const int32_t LS = FLeftSpace, TS = FTopSpace, GW = FGlyphWidth, GH = FGlyphHeight;
  const bool On = Enabled();
  // Disabled text is drawn twice, offset by one pixel; a clear brush keeps the second pass from
  // boxing over the first.
  if (!On) {
    B.Brush().SetStyle(bsClear);
    M.Brush().SetStyle(bsClear);
  }
  // Texts 0 to 3 are left, right, top and bottom. Centred right text with W 100, LS 40, GW 20 and
  // Tw 10 lands at (100 - 10 - 60) / 2 + 61 = 76.
  for (int I = 0; I < 4; ++I) {
    const std::string& Text = FTexts[I];
    if (Text.empty()) continue;
    const int32_t Tw = B.TextWidth(Text);
    const TAlignment A = FAligns[I];
    int32_t X = 4, Y = 0;
    switch (I) {
      case 0: // left
        X = A == taLeftJustify ? 4 : A == taRightJustify ? LS - Tw - 3 : (LS - Tw) / 2;
        Y = TS + (GH - Th) / 2;
        break;
      case 1: // right
        X = A == taLeftJustify    ? LS + GW + 4
            : A == taRightJustify ? W - Tw - 4
                                  : (W - Tw - LS - GW) / 2 + LS + GW + 1;
        Y = TS + (GH - Th) / 2;
        break;
      default: // top, bottom
        X = A == taLeftJustify ? 4 : A == taRightJustify ? W - Tw - 4 : LS + (GW - Tw) / 2;
        // Top text sits Th + 4 above the glyph and can start above the control when TS is small.
        Y = I == 2 ? TS - Th - 4 : TS + GH + 4;
        break;
    }
    if (On) {
      B.Font().SetColor(FColorText);
      B.TextOut(X, Y, Text);
      M.TextOut(X, Y, Text);
    } else {
      B.Font().SetColor(clWhite);
      B.TextOut(X + 1, Y + 1, Text);
      B.Font().SetColor(clGray);
      B.TextOut(X, Y, Text);
      M.TextOut(X + 1, Y + 1, Text);
      M.TextOut(X, Y, Text);
    }
  }

  // Glyph: key-coloured pixels become background and stay see-through on the mask.
  const TBitmap& Img = *FStateImages[2 * FOnOff + On];
  B.SetCopyMode(cmSrcCopy);
  B.Draw(LS + 1, TS + 1, Img);
  // Key pixels become 0 when transparent, so the OR leaves the screen there; otherwise they take
  // the background colour.
  const TColor KeyFill = FTransparent ? 0 : ColorToRGB(FColorBackgnd);
  // A scaled glyph no longer lines up pixel for pixel with Img, so keys cannot be tested on the
  // bitmap directly.
  if (Ratio != 1) {
    // The glyph was scaled onto the bitmap's pixels: a layer of the same size receives the
    // glyph's key pixels (white) and its other pixels (red) drawn the same way, and tells
    // which of the bitmap's pixels are which.
    TBitmap Keys(Img.Width(), Img.Height());
    for (int32_t Y = 0; Y < Img.Height(); ++Y) {
      const uint32_t* Src = Img.ScanLine(Y);
      uint32_t* Dst = Keys.ScanLine(Y);
      for (int32_t X = 0; X < Img.Width(); ++X)
        Dst[X] = (Src[X] & 0xFFFFFF) == kOnOffKeyColor ? 0xFFFFFF : 0x0000FF;
    }
    TBitmap Layer;
    Layer.SetLogicalSize(W, H, Ratio);
    Layer.Canvas().Brush().SetColor(clBlack);
    Layer.Canvas().FillRect({0, 0, W, H});
    Layer.Canvas().Draw(LS + 1, TS + 1, Keys);
    // Layer has the same logical size and ratio as Bmp and Mask, so their rows and columns match.
    // The 0x80 thresholds settle pixels that scaling blended at the glyph's edges.
    for (int32_t Y = 0; Y < Layer.Height(); ++Y) {
      const uint32_t* LRow = Layer.ScanLine(Y);
      uint32_t* BRow = Bmp.ScanLine(Y);
      uint32_t* MRow = Mask.ScanLine(Y);
      for (int32_t X = 0; X < Layer.Width(); ++X) {
        if ((LRow[X] & 0xFF) < 0x80) continue;  // outside the glyph
        const bool Key = ((LRow[X] >> 8) & 0xFF) >= 0x80;
        if (Key) BRow[X] = KeyFill;
        MRow[X] = Key ? 0xFFFFFF : 0;
      }
    }
  }
  // The Ratio test in the condition makes this loop run only on the unscaled path; pixels outside
  // the control are skipped.
  for (int32_t Y = 0; Y < Img.Height() && Ratio == 1; ++Y) {
    const int32_t Py = TS + 1 + Y;
    if (Py < 0 || Py >= H) continue;
    uint32_t* BRow = Bmp.ScanLine(Py);
    uint32_t* MRow = Mask.ScanLine(Py);
    const uint32_t* Src = Img.ScanLine(Y);
    for (int32_t X = 0; X < Img.Width(); ++X) {
      const int32_t Px = LS + 1 + X;
      if (Px < 0 || Px >= W) continue;
      const bool Key = (Src[X] & 0xFFFFFF) == kOnOffKeyColor;
      if (Key) BRow[Px] = KeyFill;
      MRow[Px] = Key ? 0xFFFFFF : 0;
    }
  }

  DrawFrame(B, FFrameStyle, 0, 0, W - 1, H - 1, clWhite, 12632256, 8421504, clBlack, clBlack);
  // The frame is black on the mask, so it stays visible in transparent mode.
  DrawFrame(M, FFrameStyle, 0, 0, W - 1, H - 1, clBlack, clBlack, clBlack, clBlack, clBlack);
}

void TOnOffBut::Paint() {
  // A hidden control is still painted while being designed.
  if (!Visible() && !ComponentState().Contains(csDesigning)) return;
  UsePixelRatio(FBmp, Canvas().PixelRatio());
  DrawTo(FBmp, FMask);
  TCanvas& C = Canvas();
  if (!FTransparent) {
    C.SetCopyMode(cmSrcCopy);
    C.Draw(0, 0, FBmp);
    return;
  }
  C.SetCopyMode(cmSrcAnd);
  C.Draw(0, 0, FMask);
  C.SetCopyMode(cmSrcPaint);
  C.Draw(0, 0, FBmp);
  // Copy mode goes back to cmSrcCopy, as on the opaque path.
  C.SetCopyMode(cmSrcCopy);
}

} // namespace zef

// Labels and panels: text layout by alignment, auto-sizing, bevels and the client area.
#include "controls/panels.h"

#include <algorithm>

#include "graphics/colors.h"
#include "graphics/fonts.h"
#include "rtl/strings.h"

namespace zef {

namespace {

// The x of a line of width W in [Left, Right) by the alignment.
int32_t AlignedX(TAlignment A, int32_t Left, int32_t Right, int32_t W) {
  // Centring halves the spare room with integer division: Left 0, Right 100 and W 30 give 35. A
  // line wider than the range starts left of Left when right-justified or centred.
  switch (A) {
    case taRightJustify: return Right - W;
    case taCenter: return Left + (Right - Left - W) / 2;
    case taLeftJustify: break;
  }
  return Left;
}

// The colour a parent shows behind its children: a panel's background, or the Color of other
// controls.
TColor ShownColor(const TWinControl& Parent) {
  // A panel answers with BackgroundColor, which with ParentBackground asks its own parent in turn,
  // so nested panels resolve to the first control up the chain that is not a panel with
  // ParentBackground on.
  if (const auto* P = dynamic_cast<const TCustomPanel*>(&Parent)) return P->BackgroundColor();
  return Parent.Color();
}

} // namespace

// ---------------------------------------------------------------------------- TCustomLabel

TCustomLabel::TCustomLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
  // With AutoSize on, AdjustBounds at once replaces the 65 x 17 start with the caption's extent;
  // an empty caption still gets one line's height.
  SetBounds(0, 0, 65, 17);
  AdjustBounds();
}

void TCustomLabel::SetCaption(const std::string& Value) {
  if (Value == FCaption) return;
  FCaption = Value;
  // The size is fitted before the repaint is asked for, so the new text is painted in its new
  // bounds.
  AdjustBounds();
  Invalidate();
}

void TCustomLabel::SetAlignment(TAlignment Value) {
  if (Value == FAlignment) return;
  // Only a repaint: AdjustBounds reads the alignment on its next call to decide which edge stays
  // fixed.
  FAlignment = Value;
  Invalidate();
}

void TCustomLabel::SetLayout(TTextLayout Value) {
  if (Value == FLayout) return;
  FLayout = Value;
  Invalidate();
}

void TCustomLabel::SetAutoSize(bool Value) {
  if (Value == FAutoSize) return;
  // Turning AutoSize off keeps the current size, since AdjustBounds then returns at once.
  FAutoSize = Value;
  AdjustBounds();
}

void TCustomLabel::SetWordWrap(bool Value) {
  if (Value == FWordWrap) return;
  FWordWrap = Value;
  // Line breaks depend on the width, so the height is refitted.
  AdjustBounds();
  Invalidate();
}

void TCustomLabel::SetTransparent(bool Value) {
  if (Value == FTransparent) return;
  FTransparent = Value;
  Invalidate();
}

void TCustomLabel::SetParentColor(bool Value) {
  if (Value == FParentColor) return;
  FParentColor = Value;
  Invalidate();
}

void TCustomLabel::WndProc(TMessage& Message) {
  TGraphicControl::WndProc(Message);
  // The base class handles the message first. A font change alters every line's extent, and a
  // colour change means Color was set, which ends ParentColor.
  if (Message.Msg == CM_FONTCHANGED) AdjustBounds();
  if (Message.Msg == CM_COLORCHANGED) FParentColor = false;
}

void TCustomLabel::Resize() {
  // With WordWrap a new width can change the number of lines and so the height; without it the
  // size does not depend on the width.
  if (FWordWrap) AdjustBounds();
  TGraphicControl::Resize();
}

std::vector<std::string> TCustomLabel::TextLines() const {
  std::vector<std::string> Lines;
  // Each paragraph is either one line or, with WordWrap, is cut by WrapText into spans that fit
  // the current Width at the control's pixel ratio.
  for (const std::string& Paragraph : SplitString(FCaption, '\n')) {
    if (!FWordWrap) {
      Lines.push_back(Paragraph);
      continue;
    }
    for (const TTextSpan& L : WrapText(Font(), Paragraph, Width(), PixelRatio()))
      Lines.push_back(Paragraph.substr(L.Start, L.End - L.Start));
  }
  return Lines;
}

void TCustomLabel::AdjustBounds() {
  if (!FAutoSize) return;
  const std::vector<std::string> Lines = TextLines();
  int32_t W = 0;
  const double Ratio = PixelRatio();
  for (const std::string& L : Lines) W = std::max(W, TextExtentAt(Font(), L, Ratio).cx);
  // The height is the line count times the height of "Ag", so lines without ascenders or
  // descenders still get full spacing.
  const int32_t H =
      static_cast<int32_t>(std::max<std::size_t>(Lines.size(), 1)) * TextExtentAt(Font(), "Ag", Ratio).cy;
  // With WordWrap the width stays as set and only the height follows the text.
  if (FWordWrap) W = Width();
  // At Left 100 with Width 65 and a 40-pixel text, X is 100 + 65 - 40 = 125, so the right edge
  // stays at 165.
  const int32_t X = FAlignment == taRightJustify ? Left() + Width() - W : Left();
  SetBounds(X, Top(), W, H);
}

void TCustomLabel::Paint() {
  TCanvas& C = Canvas();
  if (!FTransparent) {
    C.Brush().SetStyle(bsSolid);
    // ParentColor without a parent falls back to the label's own Color.
    C.Brush().SetColor(FParentColor && Parent() ? ShownColor(*Parent()) : Color());
    C.FillRect(ClientRect());
  }
  const std::vector<std::string> Lines = TextLines();
  // Lines are spaced by the height of "Ag", the same step AdjustBounds uses.
  const int32_t LH = C.TextHeight("Ag");
  const int32_t TextH = static_cast<int32_t>(Lines.size()) * LH;
  // With Height 40 and two 15-pixel lines, tlCenter gives Y 5 and tlBottom gives Y 10; a text
  // taller than the label gives a negative Y.
  int32_t Y = FLayout == tlBottom   ? Height() - TextH
              : FLayout == tlCenter ? (Height() - TextH) / 2
                                    : 0;
  for (const std::string& L : Lines) {
    // Each line is aligned on its own within the full width.
    DrawCaption(C, AlignedX(FAlignment, 0, Width(), C.TextWidth(L)), Y, L, IsEnabledChain());
    Y += LH;
  }
}

// ---------------------------------------------------------------------------- TCustomPanel

TCustomPanel::TCustomPanel(TComponent* AOwner) : TCustomControl(AOwner) {
  // Kept out of the tab order, in line with CanFocus returning false.
  SetTabStop(false);
  SetBounds(0, 0, 185, 41);
}

void TCustomPanel::SetCaption(const std::string& Value) {
  if (Value == FCaption) return;
  FCaption = Value;
  Invalidate();
}

void TCustomPanel::SetAlignment(TAlignment Value) {
  if (Value == FAlignment) return;
  FAlignment = Value;
  Invalidate();
}

void TCustomPanel::SetBevelInner(TBevelCut Value) {
  if (Value == FBevelInner) return;
  FBevelInner = Value;
  FrameChanged();
}

void TCustomPanel::SetBevelOuter(TBevelCut Value) {
  if (Value == FBevelOuter) return;
  FBevelOuter = Value;
  FrameChanged();
}

void TCustomPanel::SetBevelWidth(int32_t Value) {
  // Clamping comes before the equality test, so setting 0 on a width of 1 changes nothing.
  Value = std::max(Value, 1);
  if (Value == FBevelWidth) return;
  FBevelWidth = Value;
  FrameChanged();
}

void TCustomPanel::SetBorderWidth(int32_t Value) {
  Value = std::max(Value, 0);
  if (Value == FBorderWidth) return;
  FBorderWidth = Value;
  FrameChanged();
}

void TCustomPanel::FrameChanged() {
  // The inset of ClientRect depends on the bevels and border, so aligned children are moved into
  // the new client area before the repaint.
  Realign();
  Invalidate();
}

void TCustomPanel::SetParentBackground(bool Value) {
  if (Value == FParentBackground) return;
  FParentBackground = Value;
  Invalidate();
}

TColor TCustomPanel::BackgroundColor() const {
  return FParentBackground && Parent() ? ShownColor(*Parent()) : Color();
}

TRect TCustomPanel::ClientRect() const {
  // Outer bevel raised with width 2, border 3 and inner bevel lowered give 2 + 3 + 2 = 7, so a 185
  // x 41 panel has the client rect {7, 7, 178, 34}.
  const int32_t Inset = (FBevelOuter != bvNone ? FBevelWidth : 0) + FBorderWidth +
                        (FBevelInner != bvNone ? FBevelWidth : 0);
  // The max keeps Right and Bottom at least Inset, so a panel smaller than its frame gets an empty
  // client rect rather than an inverted one.
  return {Inset, Inset, std::max(Width() - Inset, Inset), std::max(Height() - Inset, Inset)};
}

void TCustomPanel::WndProc(TMessage& Message) {
  TCustomControl::WndProc(Message);
  // A colour change means Color was set, so the panel stops showing its parent's background.
  if (Message.Msg == CM_COLORCHANGED) FParentBackground = false;
}

void TCustomPanel::Paint() {
  TCanvas& C = Canvas();
  TRect R{0, 0, Width(), Height()};
  C.Brush().SetStyle(bsSolid);
  C.Brush().SetColor(BackgroundColor());
  // Each DrawBevel call returns the rect inside what it drew. The loop runs BevelWidth times,
  // matching the inset ClientRect reports.
  C.FillRect(R);
  for (int32_t I = 0; I < FBevelWidth && FBevelOuter != bvNone; ++I)
    R = DrawBevel(C, R, FBevelOuter);
  // The border gap is only skipped, so it keeps the background colour filled above.
  R = {R.Left + FBorderWidth, R.Top + FBorderWidth, R.Right - FBorderWidth,
       R.Bottom - FBorderWidth};
  for (int32_t I = 0; I < FBevelWidth && FBevelInner != bvNone; ++I)
    R = DrawBevel(C, R, FBevelInner);
  if (FCaption.empty()) return;
  const TSize T = C.TextExtent(FCaption);
  // Two pixels are kept clear at each side so a left- or right-justified caption does not touch
  // the bevel; vertically the caption is centred in the area inside the inner bevel.
  const TRect Inner{R.Left + 2, R.Top, R.Right - 2, R.Bottom};
  DrawCaption(C, AlignedX(FAlignment, Inner.Left, Inner.Right, T.cx),
              R.Top + (R.Height() - T.cy) / 2, FCaption, IsEnabledChain());
}

} // namespace zef

// Labels and panels: TCustomLabel/TLabel (a caption drawn on the parent's pixels) and
// TCustomPanel/TPanel (a container with bevels and a centred caption).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "controls/controlpaint.h"
#include "controls/controls.h"

namespace zef {

// Where a label's text sits vertically.
enum TTextLayout : uint8_t { tlTop, tlCenter, tlBottom };

class TCustomLabel : public TGraphicControl {
public:
  // AutoSize on, WordWrap and Transparent off, taLeftJustify, tlTop, ParentColor on.
  explicit TCustomLabel(TComponent* AOwner);

  // The text; "\n" starts a new line.
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& Value);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  TTextLayout Layout() const { return FLayout; }
  void SetLayout(TTextLayout Value);
  // The label takes the size of its text (with WordWrap only the height follows, the width
  // stays). A right-justified label keeps its right edge.
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);
  // Lines wider than the label break at blanks.
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);
  // Without Transparent the label fills its area with its background first.
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  // On, the background is the parent's (as the parent shows it); setting Color turns it off.
  bool ParentColor() const { return FParentColor; }
  void SetParentColor(bool Value);

  void WndProc(TMessage& Message) override;

protected:
  // The background (unless Transparent), then the text, embossed when disabled.
  void Paint() override;
  void Resize() override;
  // Fits the size to the text when AutoSize is on.
  void AdjustBounds();
  // The caption's lines as shown (broken to the width with WordWrap).
  std::vector<std::string> TextLines() const;

private:
  std::string FCaption;
  TAlignment FAlignment = taLeftJustify;
  TTextLayout FLayout = tlTop;
  bool FAutoSize = true;
  bool FWordWrap = false;
  bool FTransparent = false;
  bool FParentColor = true;
};

class TLabel : public TCustomLabel {
public:
  explicit TLabel(TComponent* AOwner) : TCustomLabel(AOwner) {}
};

// A container with an outer and an inner bevel, a border between them, and a caption.
// ClientRect lies inside the bevels and the border, so aligned children sit within them.
// Panels take no focus themselves; their children do.
class TCustomPanel : public TCustomControl {
public:
  // 185 x 41, BevelOuter bvRaised, BevelInner bvNone, BevelWidth 1, BorderWidth 0, taCenter,
  // ParentBackground on.
  explicit TCustomPanel(TComponent* AOwner);

  // Drawn in the client area, vertically centred, placed by Alignment.
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& Value);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  TBevelCut BevelInner() const { return FBevelInner; }
  void SetBevelInner(TBevelCut Value);
  TBevelCut BevelOuter() const { return FBevelOuter; }
  void SetBevelOuter(TBevelCut Value);
  // The width of each bevel in pixels (at least 1).
  int32_t BevelWidth() const { return FBevelWidth; }
  void SetBevelWidth(int32_t Value);
  // The gap between the outer and the inner bevel in pixels (at least 0).
  int32_t BorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(int32_t Value);
  // On, the panel paints its parent's background instead of Color. Setting Color turns it
  // off, so that a panel given a colour shows it.
  bool ParentBackground() const { return FParentBackground; }
  void SetParentBackground(bool Value);
  // The colour the panel's background shows (Color, or the parent's with ParentBackground).
  TColor BackgroundColor() const;

  TRect ClientRect() const override;
  bool CanFocus() const override { return false; }
  void WndProc(TMessage& Message) override;

protected:
  // Background, outer bevel, border, inner bevel, caption.
  void Paint() override;

private:
  void FrameChanged();

  std::string FCaption;
  TAlignment FAlignment = taCenter;
  TBevelCut FBevelInner = bvNone;
  TBevelCut FBevelOuter = bvRaised;
  int32_t FBevelWidth = 1;
  int32_t FBorderWidth = 0;
  bool FParentBackground = true;
};

class TPanel : public TCustomPanel {
public:
  explicit TPanel(TComponent* AOwner) : TCustomPanel(AOwner) {}
};

} // namespace zef

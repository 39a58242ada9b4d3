// How the standard controls draw: bevels and sunken borders, button faces, focus rectangles,
// arrows, check marks, embossed (disabled) text and scroll bars. Everything is drawn in the
// system colours (clBtnFace, clBtnHighlight, clBtnShadow, cl3DDkShadow, cl3DLight,
// clWindowFrame ...), so a change of the colour scheme reaches every control that uses these.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "graphics/canvas.h"
#include "rtl/types.h"

namespace zef {

// ---- Frames ----

// One line of a bevel: bvLowered has the shadow at the top and left, bvRaised the highlight;
// bvSpace draws a line in the face colour; bvNone nothing.
enum TBevelCut : uint8_t { bvNone, bvLowered, bvRaised, bvSpace };

// A one-pixel bevel just inside R; returns R shrunk by one pixel (R itself for bvNone).
TRect DrawBevel(TCanvas& C, const TRect& R, TBevelCut Cut);
// The two-pixel sunken border of an edit box, list, tree or grid (shadow and highlight
// outside, dark shadow and light inside); returns R shrunk by two pixels.
TRect DrawSunkenBorder(TCanvas& C, const TRect& R);
// A one-pixel flat frame in clWindowFrame; returns R shrunk by one pixel.
TRect DrawFlatBorder(TCanvas& C, const TRect& R);
// A dotted rectangle just inside R, drawn by inverting pixels (drawing it twice removes it).
void DrawFocusRect(TCanvas& C, const TRect& R);

// Narrows a canvas's clip rectangle to R (within the current clip) while the scope lives, so
// that a row or cell cannot draw over its neighbours.
class TClipScope {
public:
  TClipScope(TCanvas& C, const TRect& R);
  ~TClipScope() { FCanvas.SetClipRect(FSaved); }
  TClipScope(const TClipScope&) = delete;
  TClipScope& operator=(const TClipScope&) = delete;

private:
  TCanvas& FCanvas;
  TRect FSaved;
};

// ---- Buttons ----

// The looks of a button face.
struct TButtonFace {
  bool Pressed = false;   // held down or latched down
  bool Hot = false;       // the mouse is over it
  bool Flat = false;      // flat buttons show a frame only when hot or pressed
  bool Default = false;   // the default button of a form: an extra dark frame
  bool Enabled = true;
};

// Fills R with clBtnFace (a flat face that is up is not filled, so the parent's background
// shows through) and draws the frame of the face; returns the content rectangle
// (shifted one pixel right and down while pressed, as the caption moves on a real button).
TRect DrawButtonFace(TCanvas& C, const TRect& R, const TButtonFace& Face);

// ---- Small figures ----

enum TArrowDirection : uint8_t { adUp, adDown, adLeft, adRight };

// A filled triangle centred in R, pointing in Direction, about a third of R's smaller side.
void DrawArrow(TCanvas& C, const TRect& R, TArrowDirection Direction, TColor Color);
// A check mark (a bold tick) centred in R.
void DrawCheckMark(TCanvas& C, const TRect& R, TColor Color);
// A plus or minus in a small square box, as tree views show before expandable nodes.
void DrawExpandButton(TCanvas& C, const TRect& R, bool Expanded);
// Text drawn as disabled controls show it: in clBtnHighlight one pixel right and down, then
// in clBtnShadow at (X, Y). The brush is left clear.
void DrawDisabledText(TCanvas& C, int32_t X, int32_t Y, std::string_view Text);
// A caption at (X, Y): in the canvas font's colour when Enabled, else as DrawDisabledText.
// The brush is left clear.
void DrawCaption(TCanvas& C, int32_t X, int32_t Y, std::string_view Text, bool Enabled);

// ---- Text layout ----

// A line of laid-out text: the bytes [Start, End) of the text it was cut from.
struct TTextSpan {
  std::size_t Start;
  std::size_t End;
};

// Breaks one paragraph of UTF-8 text (no line breaks) into lines no wider than Width units
// in Font set at pixel ratio Ratio: after the last blank that fits (blanks at a break stay at the end of their line);
// a word wider than a line breaks before its first character that does not fit, keeping at
// least one character a line. Always at least one line; Width <= 0 gives the whole text.
std::vector<TTextSpan> WrapText(const TFont& Font, std::string_view Text, int32_t Width, double Ratio = 1);

// ---- Scroll bars ----

enum TScrollBarKind : uint8_t { sbHorizontal, sbVertical };
// Which scroll bars a scrolling control shows.
enum TScrollStyle : uint8_t { ssNone, ssHorizontal, ssVertical, ssBoth };
// What a scroll bar asks of its owner.
enum TScrollCode : uint8_t {
  scLineUp,     // the arrow at the start
  scLineDown,   // the arrow at the end
  scPageUp,     // the track before the thumb
  scPageDown,   // the track after the thumb
  scPosition,   // the thumb was released at Pos
  scTrack,      // the thumb is being dragged to Pos
  scTop,
  scBottom,
  scEndScroll   // the mouse button was released
};
// Parts of a scroll bar under a point.
enum TScrollBarPart : uint8_t { spNone, spLineUp, spLineDown, spPageUp, spPageDown, spThumb };

// A scroll bar a control draws inside its own client area and feeds with its mouse events.
// Positions run from Min to Max - PageSize + 1 (Max is the last unit of the content, PageSize
// the units shown at once), so that the thumb covers PageSize / (Max - Min + 1) of the track.
// The arithmetic is 64-bit: ten million rows of a grid scroll exactly.
class TScrollBarArea {
public:
  explicit TScrollBarArea(TScrollBarKind Kind) : FKind(Kind) {}
  ~TScrollBarArea();
  // Not copied: a bar holding an arrow down has a timer that refers to it.
  TScrollBarArea(const TScrollBarArea&) = delete;
  TScrollBarArea& operator=(const TScrollBarArea&) = delete;

  // The width of a vertical bar (the height of a horizontal one) and the smallest thumb.
  static constexpr int32_t Size = 17;
  static constexpr int32_t MinThumb = 8;
  // Holding an arrow or the track down repeats its code after RepeatDelay ms, then every
  // RepeatInterval ms, while the mouse stays over the part it pressed (a timer of the
  // application's message loop).
  static constexpr uint32_t RepeatDelay = 400;
  static constexpr uint32_t RepeatInterval = 50;

  TScrollBarKind Kind() const { return FKind; }
  const TRect& Bounds() const { return FBounds; }
  void SetBounds(const TRect& R) { FBounds = R; }
  // Positions are clamped into the range; a range without room to scroll disables the bar.
  void SetParams(int32_t Position, int32_t Min, int32_t Max, int32_t PageSize);
  int32_t Position() const { return FPosition; }
  void SetPosition(int32_t Value);
  int32_t Min() const { return FMin; }
  int32_t Max() const { return FMax; }
  int32_t PageSize() const { return FPage; }
  // The last position the thumb can reach.
  int32_t MaxPosition() const;
  bool Enabled() const { return MaxPosition() > FMin; }

  TRect ThumbRect() const;
  TScrollBarPart PartAt(TPoint P) const;
  // The position that puts the thumb's start at pixel offset Offset along the track.
  int32_t PositionAtOffset(int64_t Offset) const;

  // Mouse input in the owner's client coordinates. MouseDown returns whether P lies on the
  // bar; it then reports the part's code through OnScroll (and starts tracking on the thumb).
  // While tracking, MouseMove reports scTrack with the new position (ThumbTracking is the
  // owner's business: it may scroll on scTrack or wait for scPosition); MouseUp reports
  // scPosition after tracking, then scEndScroll.
  bool MouseDown(TPoint P);
  void MouseMove(TPoint P);
  void MouseUp(TPoint P);
  bool Tracking() const { return FTracking; }
  TScrollBarPart PressedPart() const { return FPressed; }
  // Called with the code and, for scTrack and scPosition, the thumb's position.
  std::function<void(TScrollCode Code, int32_t Pos)> OnScroll;

  void Paint(TCanvas& C) const;
  // Where a reported code moves the position: Line steps by LineStep, Page by PageSize,
  // scTrack and scPosition go to Pos; the result is clamped (scEndScroll keeps Position).
  int32_t ScrolledPosition(TScrollCode Code, int32_t Pos, int32_t LineStep = 1) const;

private:
  int64_t TrackLength() const;
  int64_t ThumbLength() const;
  int64_t ThumbOffset() const;
  TRect ButtonRect(bool AtStart) const;
  // The code a pressed arrow or track part stands for.
  static TScrollCode PartCode(TScrollBarPart Part);
  void StartRepeat(uint32_t Interval);
  void StopRepeat();
  void RepeatTick();

  TScrollBarKind FKind;
  TRect FBounds;
  int32_t FPosition = 0;
  int32_t FMin = 0;
  int32_t FMax = 0;
  int32_t FPage = 1;
  bool FTracking = false;
  TScrollBarPart FPressed = spNone;
  int64_t FGrabOffset = 0;
  int32_t FTrackPos = 0;
  // The last mouse position while a part is held, and the repeat timer's window (0: none).
  TPoint FMouse;
  uintptr_t FRepeatWnd = 0;
  bool FRepeatStarted = false;
};

} // namespace zef

// TThumbnails: a scrollable grid of numbered slides whose pictures the application supplies
// while the control paints.
//
// Contents
//   1. Types
//   2. TThumbnails
//
// Layout (W x H the control). The slide pitch is P = SlideSize + SlideDistance +
// 2 SlideMargin. NumSlidesHoriz = max(1, (W + SlideDistance - 20) div P) columns; the slide in
// column i and row j (from 1) has the number trunc(FirstThumbIdx) + (j - 1) NumSlidesHoriz +
// i - 1 and its box runs from x = (i - 1) P + 10, y = (j - 1) P + SlideDistance -
// round(frac(FirstThumbIdx) P) + 10 to x + SlideSize + 2 SlideMargin, y + SlideSize +
// 2 SlideMargin. The fraction of FirstThumbIdx scrolls the view by part of a row; every row
// that is at least partly visible between y = 10 and H - 10 is painted (NumSlidesVert
// counts them), so a slide that a click can reach is always on screen.
//
// Pictures. For each slide of Min..Max on screen OnImageRequest is asked how to show it. Its
// ImgBuffer starts as the control's own scratch bitmap; the handler may draw into it, or point
// it to a bitmap of its own, which the control copies and never keeps or frees. The picture
// is fitted into the SlideSize square, keeping its aspect ratio.
//
// Mouse. Moving over the slides draws a highlight of FocusLinewidth pixels around the slide
// under the mouse (FocusedSlide), kept through repaints and removed when the mouse leaves the
// control; a click selects by SlideSelectMode and fires OnImageClick with the slide under the
// mouse, 0 outside all slides.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "ZEF_dstruct.h"
#include "ZEF_zefbase.h"
#include "controls/controls.h"
#include "graphics/bitmap.h"

namespace zef {

// ---- 1. Types -----------------------------------------------------------------------------

// ssmSingle: a click selects the slide clicked alone; ssmMultiple: a click toggles it;
// ssmDisabled: clicks never change the selection.
enum TSlideSelectMode : uint8_t { ssmDisabled, ssmSingle, ssmMultiple };

// irpShowEmpty: the slide with its number in a white field; irpShowSlide: the picture in
// ImgBuffer; irpShowFrameOnly: the slide face and frame alone; irpShowNothing: nothing.
enum TImageRequestProcessing : uint8_t {
  irpShowEmpty,
  irpShowSlide,
  irpShowFrameOnly,
  irpShowNothing
};

// Asked for slide ThumbID while painting. HowToProcess starts as irpShowEmpty, MarkIt as -1
// (no mark; else its low byte is the mark drawn in the slide's top-left corner), ImgBuffer as
// the control's scratch bitmap.
using TImageRequestEvent =
    std::function<void(TObject* Sender, int32_t ThumbID, TImageRequestProcessing& HowToProcess,
                       int32_t& MarkIt, TBitmap*& ImgBuffer)>;
using TImageClickEvent =
    std::function<void(TObject* Sender, int32_t X, int32_t Y, int32_t ThumbID)>;
// After slide ThumbID was drawn with its top-left corner at (X, Y) of Canvas.
using TSlideRenderedEvent =
    std::function<void(TObject* Sender, TCanvas& Canvas, int32_t X, int32_t Y, int32_t ThumbID)>;

// ---- 2. TThumbnails -----------------------------------------------------------------------

class TThumbnails : public TGraphicControl {
public:
  // A 260 x 400 strip of slides 1..100.
  explicit TThumbnails(TComponent* AOwner);
  ~TThumbnails() override;

  // Every setter ignores an unchanged value; otherwise it stores the value and repaints.

  // ---- Slides ----
  // The slide numbers; Max values below 1 become 1. The selection keeps Max - Min + 1 slides.
  // Defaults 1 and 100.
  int32_t Min() const { return FMin; }
  void SetMin(int32_t Value);
  int32_t Max() const { return FMax; }
  void SetMax(int32_t Value);
  // The slide at the top left, limited to Min..Max and aligned to its row: the stored index
  // is the first slide of that row plus the fraction of a row that the slide's place within
  // it represents (with 2 columns, 4 gives 3.5). Default 1.
  double FirstThumbIdx() const { return FFirstThumbIdx; }
  void SetFirstThumbIdx(double Value);
  // Edge of the square picture area, limited to 50..Width. Default 120.
  int32_t SlideSize() const { return FSlideSize; }
  void SetSlideSize(int32_t Value);
  // Gap between slides, 0..100. Default 2.
  int32_t SlideDistance() const { return FSlideDistance; }
  void SetSlideDistance(int32_t Value);
  // Margin around the picture inside a slide, 0..100. Default 7.
  int32_t SlideMargin() const { return FSlideMargin; }
  void SetSlideMargin(int32_t Value);
  // The slide pitch SlideSize + SlideDistance + 2 SlideMargin.
  int32_t Pitch() const { return FSlideSize + FSlideDistance + 2 * FSlideMargin; }
  // Columns and rows of the last paint (2 and 0 before the first).
  int32_t NumSlidesHoriz() const { return FNumSlidesHoriz; }
  int32_t NumSlidesVert() const { return FNumSlidesVert; }

  // ---- Selection and hovering ----
  // A change clears the selection. Default ssmSingle.
  TSlideSelectMode SlideSelectMode() const { return FSlideSelectMode; }
  void SetSlideSelectMode(TSlideSelectMode Value);
  // Slides outside Min..Max read false and are not stored.
  bool SlideSelected(int32_t SldNum) const;
  void SetSlideSelected(int32_t SldNum, bool Value);
  void ResetAllSelections();
  // Min - 1 when nothing is selected.
  int32_t FirstSelectedSlide() const;
  int32_t NumSlidesSelected() const;
  // Thickness of the hover highlight, 0..10; 0 switches hovering off. Default 1.
  int32_t FocusLinewidth() const { return FFocusLinewidth; }
  void SetFocusLinewidth(int32_t Value);
  // The slide under the mouse, 0 for none.
  int32_t FocusedSlide() const { return FFocusedSlide; }

  // ---- Geometry ----
  // The slide under (X, Y), 0 in gaps and margins, outside the slide area (10 pixels from
  // each edge) and outside Min..Max.
  int32_t CalcSlideIndex(int32_t XPos, int32_t YPos) const;
  // The top-left corner of slide SldNum's box.
  void CalcSlidePos(int32_t SldNum, int32_t& XPos, int32_t& YPos) const;

  // ---- Looks ----
  TColor ColorBackGnd() const { return FColorBackGnd; } // clBtnFace
  void SetColorBackGnd(TColor Value) { SetField(FColorBackGnd, Value); }
  TColor ColorCover() const { return FColorCover; } // clSilver: slide face
  void SetColorCover(TColor Value) { SetField(FColorCover, Value); }
  TColor ColorSelected() const { return FColorSelected; } // clNavy: face of a selected slide
  void SetColorSelected(TColor Value) { SetField(FColorSelected, Value); }
  TColor ColorFocus() const { return FColorFocus; } // clBlue: hover highlight
  void SetColorFocus(TColor Value) { SetField(FColorFocus, Value); }
  TColor ColorMark() const { return FColorMark; } // clBlack
  void SetColorMark(TColor Value) { SetField(FColorMark, Value); }
  // Frames of the control (fsLowered), of each slide (fsRaised) and of a shown picture
  // (fsLowered).
  TFrameStyle FrameStyle() const { return FFrameStyle; }
  void SetFrameStyle(TFrameStyle Value) { SetField(FFrameStyle, Value); }
  TFrameStyle OuterFrameStyle() const { return FOuterFrameStyle; }
  void SetOuterFrameStyle(TFrameStyle Value) { SetField(FOuterFrameStyle, Value); }
  TFrameStyle InnerFrameStyle() const { return FInnerFrameStyle; }
  void SetInnerFrameStyle(TFrameStyle Value) { SetField(FInnerFrameStyle, Value); }
  // The grey and white frame lines: 8421504 and 16777215 (csBWG, the default), or the button
  // shadow and highlight colours (csSystem).
  TColorScheme ColorScheme() const { return FColorScheme; }
  void SetColorScheme(TColorScheme Value);
  // Pictures are scaled by averaging (true) or by the nearest pixel (false, the default).
  bool AntiAlias() const { return FAntiAlias; }
  void SetAntiAlias(bool Value) { SetField(FAntiAlias, Value); }

  // From another TThumbnails: frames and colours, the slide range, layout and index, the
  // events, AntiAlias, the hovered slide and FocusLinewidth; then repaints.
  void Assign(const TPersistent& Source) override;

  // Paints into Bmp (W x H units at Bmp's pixel ratio) what Paint shows (at the screen's ratio);
  // false (and nothing drawn) while a paint runs.
  bool DrawTo(TBitmap& Bmp);

  void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseLeave() override;
  void DblClick() override;

  TImageRequestEvent OnImageRequest;
  TSlideRenderedEvent OnSlideRendered;
  // Before the first and after the last image request of a paint.
  TNotifyEvent OnFirstImageRequest;
  TNotifyEvent OnLastImageRequest;
  TImageClickEvent OnImageClick;
  TImageClickEvent OnImageDblClick;
  TNotifyEvent OnFocusChange;

protected:
  void Paint() override;

private:
  template <class T>
  void SetField(T& Field, const T& Value) {
    if (Field == Value) return;
    Field = Value;
    Invalidate();
  }
  // FirstThumbIdx for Value with the current column count.
  double AlignedIndex(double Value) const;
  void DrawSlide(TCanvas& Cv, TBitmap& Scratch, int32_t n, int32_t x, int32_t y);
  // The hover rectangles of slide SldNum in Color (nothing outside Min..Max), then the bands
  // above and below the slide area in the background colour.
  void DrawFocus(TCanvas& Cv, int32_t SldNum, TColor Color);
  void ChangeFocus(int32_t SldNum);

  int32_t FMin = 1;
  int32_t FMax = 100;
  double FFirstThumbIdx = 1.0;
  int32_t FSlideSize = 120;
  int32_t FSlideDistance = 2;
  int32_t FSlideMargin = 7;
  int32_t FNumSlidesHoriz = 2;
  int32_t FNumSlidesVert = 0;
  TSlideSelectMode FSlideSelectMode = ssmSingle;
  int32_t FFocusLinewidth = 1;
  int32_t FFocusedSlide = 0;
  TColor FColorBackGnd = clBtnFace;
  TColor FColorCover = clSilver;
  TColor FColorSelected = clNavy;
  TColor FColorFocus = clBlue;
  TColor FColorMark = clBlack;
  TFrameStyle FFrameStyle = fsLowered;
  TFrameStyle FOuterFrameStyle = fsRaised;
  TFrameStyle FInnerFrameStyle = fsLowered;
  TColorScheme FColorScheme = csBWG;
  TColor FColorGrayLines = 8421504;
  TColor FColorWhiteLines = 16777215;
  bool FAntiAlias = false;
  bool FPainting = false;
  TPoint FMouseDownPos{-1, -1};
  std::unique_ptr<TBitFld> FSelection;
  TBitmap FBmp;
};

} // namespace zef

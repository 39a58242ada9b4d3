// TProgBar: a progress bar. It shows Value between Min and Max as a bar growing rightward
// or upward inside a margin, solid or as a gradient from a 1024-entry colour table, over an
// optional background picture, with grid lines, two frames of its own drawing and a
// rotatable value text. A timer can raise the value by itself (first after StartInterval,
// then every RepeatInterval ms), which makes the bar a self-running activity indicator.
//
// Geometry (W x H the control): the inner area is L = MarginLeft, T = MarginTop,
// R = W - MarginRight, B = H - MarginBottom; p = (Value - Min) / (Max - Min).
//   dirRightward, dirLeftward  the bar spans x = L .. E - 1 with E = L + round((R - L) p)
//                              (mirrored for dirLeftward), y = T .. B - 1;
//   dirUpward, dirDownward     the bar spans y = S .. B - 1 with S = B - round((B - T) p)
//                              (mirrored for dirDownward), x = L .. R - 1.
// The defaults (300 x 28, margins 4, Value 10 of 0..100) give the bar x = 4..32, y = 4..23.
// Value is not limited to the range: above Max the bar runs past the inner area (only what
// falls on the control is drawn, so any value costs at most one line per pixel), below Min
// or with Min = Max there is no bar, and a NaN value draws none either.
//
// Gradient colours (k = 0 .. n - 1 the line from the bar's start, n its length, D the inner
// length): cgmCover entry round(k 1023 / D), the bar uncovers a gradient over the whole
// area; cgmStretch round(k 1023 / n), the whole gradient squeezed into the bar; cgmMove
// round(k 1023 / D) - round((n - 1) 1023 / D) + 1023, the tip always showing entry 1023.
// Entries are limited to 0..1023.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "ZEF_zefbase.h"
#include "controls/application.h"
#include "controls/controls.h"
#include "graphics/bitmap.h"

namespace zef {

ZEF_DECLARE_EXCEPTION(EZEFProgBar, EZEFError);

enum TColorMapping : uint8_t { cgmCover, cgmStretch, cgmMove };
// Fired before the value text is drawn; the handler may replace it.
using TBeforeShowValueEvent = std::function<void(TObject* Sender, std::string& ValueText)>;

class TProgBar : public TGraphicControl {
public:
  static constexpr int32_t kColorCount = 1024;

  // A 300 x 28 bar with the defaults listed at each setter; the colour table runs from blue
  // to red.
  explicit TProgBar(TComponent* AOwner);
  ~TProgBar() override;

  // Setters store the value and repaint, unless noted.

  // ---- Value ----
  double Value() const { return FValue; }
  double Min() const { return FMin; }
  double Max() const { return FMax; }
  // Defaults 10, 0 and 100; each repaints only when it changes.
  void SetValue(double Value);
  void SetMin(double Value);
  void SetMax(double Value);
  // Min becomes the smaller, Max the larger of the two.
  void SetRange(double AMin, double AMax);
  TDirection Direction() const { return FDirection; }
  void SetDirection(TDirection Value); // default dirRightward

  // ---- Automatic increment ----
  // Switching on starts the timer with StartInterval; each tick then adds AutoIncStep to
  // Value (without limit), repaints and fires OnAutoInc; after the first tick the timer runs
  // at RepeatInterval. Nothing happens at design time. A refused timer raises EZEFProgBar
  // "Component \"<Name>\": no timer available" and leaves AutoInc false. Default false.
  bool AutoInc() const { return FAutoInc; }
  void SetAutoInc(bool Value);
  // 0 is ignored; no repaint. Default 1.
  double AutoIncStep() const { return FAutoIncStep; }
  void SetAutoIncStep(double Value);
  // Milliseconds, at least 10; defaults 1500 and 700. Setting StartInterval restarts the
  // start phase, setting RepeatInterval (or the OnAutoInc handler) the repeat phase.
  int32_t StartInterval() const { return FStartInterval; }
  int32_t RepeatInterval() const { return FRepeatInterval; }
  void SetStartInterval(int32_t Value);
  void SetRepeatInterval(int32_t Value);
  const TNotifyEvent& OnAutoInc() const { return FOnAutoInc; }
  void SetOnAutoInc(TNotifyEvent Value);

  // ---- Colours ----
  // Colour table entries 0 and 1023; setting either recomputes entries 1..1022 as the
  // byte-wise interpolation trunc(a + (b - a) i / 1023) between them. Defaults clBlue, clRed.
  TColor ColorMin() const { return FColors[0]; }
  TColor ColorMax() const { return FColors[kColorCount - 1]; }
  void SetColorMin(TColor Value);
  void SetColorMax(TColor Value);
  // One table entry; an index outside 0..1023 reads 0 and writes nothing. No repaint.
  TColor BarColors(int32_t Ix) const;
  void SetBarColors(int32_t Ix, TColor Value);
  bool ShowColorGradient() const { return FShowColorGradient; }
  void SetShowColorGradient(bool Value) { SetField(FShowColorGradient, Value); } // default false
  TColorMapping ColorMapMode() const { return FColorMapMode; }
  void SetColorMapMode(TColorMapping Value) {
    SetField(FColorMapMode, Value);
  } // default cgmStretch
  TColor ColorBackGnd() const { return FColorBackGnd; }
  void SetColorBackGnd(TColor Value) { SetField(FColorBackGnd, Value); } // default clSilver
  TColor ColorMargin() const { return FColorMargin; }
  void SetColorMargin(TColor Value) { SetField(FColorMargin, Value); } // default silver
  TColor ColorGrid() const { return FColorGrid; }
  void SetColorGrid(TColor Value) { SetField(FColorGrid, Value); } // default clBlack
  // Grid spacing in pixels, drawn only when greater than 1. Default 0.
  int32_t GridDist() const { return FGridDist; }
  void SetGridDist(int32_t Value) { SetField(FGridDist, Value); }
  // A bitmap file stretched over the inner area. A file that cannot be loaded is ignored and
  // the name stays as it was; an empty name removes the picture. Default empty.
  const std::string& BackGroundImg() const { return FBackGroundImg; }
  void SetBackGroundImg(const std::string& Value);

  // ---- Margins and frames ----
  int32_t MarginLeft() const { return FMargins[0]; }
  int32_t MarginRight() const { return FMargins[1]; }
  int32_t MarginTop() const { return FMargins[2]; }
  int32_t MarginBottom() const { return FMargins[3]; }
  void SetMarginLeft(int32_t Value) { SetField(FMargins[0], Value); } // each default 4
  void SetMarginRight(int32_t Value) { SetField(FMargins[1], Value); }
  void SetMarginTop(int32_t Value) { SetField(FMargins[2], Value); }
  void SetMarginBottom(int32_t Value) { SetField(FMargins[3], Value); }
  TFrameStyle FrameStyleOuter() const { return FFrameStyleOuter; }
  TFrameStyle FrameStyleInner() const { return FFrameStyleInner; }
  void SetFrameStyleOuter(TFrameStyle Value) { SetField(FFrameStyleOuter, Value); } // fsRaised
  void SetFrameStyleInner(TFrameStyle Value) { SetField(FFrameStyleInner, Value); } // fsLowered
  // The frames' grey and white lines: csBWG (default) clGray and clWhite, csSystem
  // clBtnShadow and clBtnHighlight; the dark line is black.
  TColorScheme ColorScheme() const { return FColorScheme; }
  void SetColorScheme(TColorScheme Value);

  // ---- Value text ----
  // Always repaints. Default true.
  bool TextVisible() const { return FTextVisible; }
  void SetTextVisible(bool Value);
  // The text's anchor, limited to 0..Width and 0..Height; defaults 14, 14.
  int32_t TextPosX() const { return FTextPosX; }
  int32_t TextPosY() const { return FTextPosY; }
  void SetTextPosX(int32_t Value);
  void SetTextPosY(int32_t Value);
  // Which point of the text lies at the anchor: the vertical middle of its left end, centre
  // (default) or right end, along the rotated baseline.
  TAlignment TextAlignment() const { return FTextAlignment; }
  void SetTextAlignment(TAlignment Value) { SetField(FTextAlignment, Value); }
  // Degrees counter-clockwise, limited to 0..360. Default 0.
  int32_t TextAngle() const { return FTextAngle; }
  void SetTextAngle(int32_t Value);
  // Limited to -2..10: 0..10 decimals, -1 a scientific form, -2 the shortest scientific
  // form. Default 0.
  int32_t TextDecPlaces() const { return FTextDecPlaces; }
  void SetTextDecPlaces(int32_t Value);
  // The text for the current value, before OnShowValue.
  std::string ValueText() const;
  TBeforeShowValueEvent OnShowValue;

  // From another TProgBar: everything but the timer settings, OnAutoInc and the font; the
  // background picture is copied. Another class raises EConvertError.
  void Assign(const TPersistent& Source) override;
  // Draws the bar onto Bmp, sized to the control at Bmp's pixel ratio (what painting copies to
  // the screen, drawn at the screen's ratio: lines and text set at its resolution).
  void DrawTo(TBitmap& Bmp);

protected:
  void Paint() override;

private:
  template <class T>
  void SetField(T& Field, const T& Value) {
    if (Field == Value) return;
    Field = Value;
    Invalidate();
  }
  void Interpolate();
  void RestartTimer(bool StartPhase);
  void Tick();
  bool Designing() const { return ComponentState().Contains(csDesigning); }
  void DrawFrameRect(TCanvas& C, TFrameStyle Style, int32_t L, int32_t T, int32_t R, int32_t B);
  void DrawBar(TBitmap& Bmp, int32_t L, int32_t T, int32_t R, int32_t B);

  double FValue = 10;
  double FMin = 0;
  double FMax = 100;
  TDirection FDirection = dirRightward;
  bool FAutoInc = false;
  double FAutoIncStep = 1;
  int32_t FStartInterval = 1500;
  int32_t FRepeatInterval = 700;
  TNotifyEvent FOnAutoInc;
  std::array<TColor, kColorCount> FColors;
  bool FShowColorGradient = false;
  TColorMapping FColorMapMode = cgmStretch;
  TColor FColorBackGnd = clSilver;
  TColor FColorMargin = 12632256;
  TColor FColorGrid = clBlack;
  int32_t FGridDist = 0;
  std::string FBackGroundImg;
  TBitmap FBackGround;
  std::array<int32_t, 4> FMargins = {4, 4, 4, 4};
  TFrameStyle FFrameStyleOuter = fsRaised;
  TFrameStyle FFrameStyleInner = fsLowered;
  TColorScheme FColorScheme = csBWG;
  TColor FColorBlackLine = clBlack;
  TColor FColorGrayLine = clGray;
  TColor FColorWhiteLine = clWhite;
  bool FTextVisible = true;
  int32_t FTextPosX = 14;
  int32_t FTextPosY = 14;
  TAlignment FTextAlignment = taCenter;
  int32_t FTextAngle = 0;
  int32_t FTextDecPlaces = 0;
  HWND FWnd = 0;
  bool FStartPhase = false;
  TBitmap FBmp;
};

} // namespace zef

// TGeoMap as a view: the view settings, coordinates between control and image, the view
// operations with the zoom history, and rendering (image, overlays, landmarks, trace, frame).
#include <algorithm>
#include <cmath>

#include "ZEF_curvefit.h"
#include "ZEF_geomap.h"
#include "ZEF_math1.h"
#include "ZEF_sline.h"
#include "controls/clipboard.h"
#include "graphics/canvasscope.h"
#include "graphics/dotsperinch.h"
#include "graphics/printer.h"
#include "rtl/streams.h"
#include "rtl/mathfn.h"

namespace zef {

namespace {

// Restores a canvas's pen, brush and copy mode when it goes out of scope.
class TCanvasStateScope {
public:
  // Captures the pen's colour, style, mode and width and the brush's colour and style at
  // construction, so a drawing step can change them freely within its block.
  explicit TCanvasStateScope(TCanvas& C)
      : FC(C),
        FPen(C.Pen().Color()),
        FBrush(C.Brush().Color()),
        FPenStyle(C.Pen().Style()),
        FPenMode(C.Pen().Mode()),
        FBrushStyle(C.Brush().Style()),
        FPenWidth(C.Pen().Width()) {}
  // Writes the captured values back when the scope ends, including when the block is left by an
  // exception.
  ~TCanvasStateScope() {
    FC.Pen().SetColor(FPen);
    FC.Pen().SetStyle(FPenStyle);
    FC.Pen().SetMode(FPenMode);
    FC.Pen().SetWidth(FPenWidth);
    FC.Brush().SetColor(FBrush);
    FC.Brush().SetStyle(FBrushStyle);
  }
  // Copying is deleted because a copy would hold the same canvas reference and restore the same
  // state a second time.
  TCanvasStateScope(const TCanvasStateScope&) = delete;
  TCanvasStateScope& operator=(const TCanvasStateScope&) = delete;

private:
  TCanvas& FC;
  TColor FPen, FBrush;
  TPenStyle FPenStyle;
  TPenMode FPenMode;
  TBrushStyle FBrushStyle;
  int32_t FPenWidth;
};

// Control pixels beyond which points are not drawn: keeps the integer arithmetic of the
// canvas far from overflow at extreme magnifications.
constexpr double kFarOutside = 1e6;

// Both coordinates must be strictly inside ±kFarOutside; a point exactly at 1e6 is already treated
// as far out.
bool Drawable(TPoint P) { return std::abs(P.X) < kFarOutside && std::abs(P.Y) < kFarOutside; }

// Continues a polyline to P, or breaks it where a point is missing (Ok false) or far out.
void ContinueLine(TCanvas& C, bool& Started, bool Ok, TPoint P) {
  // A missing or far point ends the current run, so the next good point starts with MoveTo and no
  // stray line is drawn across the gap.
  if (!Ok || !Drawable(P)) {
    Started = false;
    return;
  }
  if (Started)
    C.LineTo(P.X, P.Y);
  else
    C.MoveTo(P.X, P.Y);
  Started = true;
}

// The automatic graticule step: 1/k for the smallest power of ten k >= 1 with Range * k >= 1.
// Zero for a range that is not positive and finite, or too small for any step.
double AutoGratStep(double Range) {
  // NaN fails the first test and returns 0. Range 0.035 runs k through 1, 10 and 100; at k 100,
  // 3.5 >= 1, so the step is 0.01. Range 5 gives step 1. After 15 tries k is 1e15, so a range
  // below 1e-15 returns 0.
  if (!(Range > 0) || !std::isfinite(Range)) return 0;
  double k = 1;
  for (int32_t i = 0; i < 15 && Range * k < 1; ++i) k *= 10;
  return Range * k >= 1 ? 1 / k : 0;
}

// A step that gives at most MaxLines lines over Range: Step, or coarser by factors of ten.
double BoundedStep(double Step, double Range, int32_t MaxLines) {
  // Worked case with MaxLines 100: Step 0.01 over Range 3.5 gives 350 lines, so the step becomes
  // 0.1, which gives 35 lines and is returned. A negative range returns Step unchanged; a NaN or
  // infinite step returns 0.
  if (!(Step > 0) || !std::isfinite(Step) || !std::isfinite(Range)) return 0;
  while (Range / Step > MaxLines) Step *= 10;
  return Step;
}

} // namespace

// ---- Settings -----------------------------------------------------------------------------

void TGeoMap::SetColorBackGnd(TColor Value) {
  // The colour and message setters call Changed() even when the value is unchanged, unlike the
  // frame style and graticule setters.
  FColorBackGnd = Value;
  Changed();
}
void TGeoMap::SetColorFrame(TColor Value) {
  FColorFrame = Value;
  Changed();
}
void TGeoMap::SetColorGraticule(TColor Value) {
  FColorGraticule = Value;
  Changed();
}
void TGeoMap::SetColorCalibPoints(TColor Value) {
  FColorCalibPoints = Value;
  Changed();
}
void TGeoMap::SetEmptyMsg(const std::string& Value) {
  FEmptyMsg = Value;
  Changed();
}

void TGeoMap::SetFrameStyle(TFrameStyle Value) {
  // An unchanged value returns early, so no Changed() call is made.
  if (Value == FFrameStyle) return;
  FFrameStyle = Value;
  Changed();
}

void TGeoMap::SetShowGraticule(TShowGrat Value) {
  if (Value == FShowGraticule) return;
  FShowGraticule = Value;
  Changed();
}

void TGeoMap::SetGratLineDist(double Value) {
  // NaN becomes 0 and other values are held to 0..60; 0 makes DrawGraticule pick its step with
  // AutoGratStep.
  FGratLineDist = std::isnan(Value) ? 0 : std::clamp(Value, 0.0, 60.0);
  Changed();
}

void TGeoMap::SetUTMGridDist(int32_t Value) {
  // Held to 0..10,000,000 metres; below 1, DrawUTMGrid derives the spacing from the map's northing
  // span.
  FUTMGridDist = std::clamp(Value, 0, 10000000);
  Changed();
}

// FAntiAlias selects area-average or nearest stretching for the map image and its cache.
void TGeoMap::SetAntiAlias(bool Value) {
  FAntiAlias = Value;
  Changed();
}

// FAntialiasing is the flag that Render passes to its TAntialiasScope, separate from the image
// stretch setting above.
void TGeoMap::SetAntialiasing(bool Value) {
  if (Value == FAntialiasing) return;
  FAntialiasing = Value;
  Changed();
}

void TGeoMap::SetCacheMagLimit(double Value) {
  // DrawImage uses the cache only when the magnification is below this limit, and the limit is at
  // most 2/3. At FMag >= 2/3 the new limit cannot change what is drawn, so no repaint is
  // requested.
  FCacheMagLimit = std::isnan(Value) ? 0 : std::clamp(Value, 0.0, 2.0 / 3.0);
  if (FMag < 2.0 / 3.0) Changed();
}

void TGeoMap::SetConfinePanToMapImage(bool Value) {
  // Switching confinement on clamps the current top-left at once; no Changed() call is made here.
  FConfinePan = Value;
  if (Value) PanMapToFillWindow();
}

void TGeoMap::SetMagnification(double Value) {
  // A zero, negative, NaN or infinite value is ignored, but Changed() still runs.
  if (Value > 0 && std::isfinite(Value)) FMag = Value;
  Changed();
}

void TGeoMap::SetTopLeft(TPoint Value) {
  FTopLeft = Value;
  Changed();
}

void TGeoMap::SetSuppressPaint(bool Value) {
  // A repaint is requested only when suppression is lifted, so changes made while painting was
  // suppressed become visible.
  const bool Was = FSuppressPaint;
  FSuppressPaint = Value;
  if (Was && !Value) Changed();
}

// ---- Coordinates and view operations ------------------------------------------------------

TPoint TGeoMap::ControlToMapImage(const TPoint& APoint) const {
  // Divides by the magnification and rounds first, then adds the top-left, so the result is a
  // whole image pixel. Control X 30 at Mag 2 with TopLeft.X 100 gives 15 + 100 = 115. Because of
  // this rounding it inverts ToControl only approximately.
  return {RoundInt(static_cast<double>(RoundInt(APoint.X / FMag)) + FTopLeft.X),
          RoundInt(static_cast<double>(RoundInt(APoint.Y / FMag)) + FTopLeft.Y)};
}

TPoint TGeoMap::MapImageToControl(const TPoint& APoint) const {
  return ToControl(CurrentView(), APoint.X, APoint.Y);
}

TPoint TGeoMap::ToControl(const TViewPort& V, double x, double y) const {
  // Image coordinates relative to the view's top-left, scaled by its magnification. x 115 with
  // TopLeft.X 100 at Mag 2 gives 30.
  return {RoundInt((x - V.TopLeft.X) * V.Mag), RoundInt((y - V.TopLeft.Y) * V.Mag)};
}

void TGeoMap::ViewChanged() {
  // Used by the mouse handlers; the programmatic view setters call only Changed() and do not fire
  // OnZoomPan.
  Changed();
  if (OnZoomPan) OnZoomPan(this);
}

void TGeoMap::PanMapToFillWindow() {
  // MaxX is the largest top-left at which the image still reaches the right edge: the image width
  // minus the window width in image pixels. With an image 1000 wide, a window 400 wide and Mag 2,
  // MaxX is 800.
  const int32_t MaxX = RoundInt(FMapImgWidth - Width() / FMag);
  const int32_t MaxY = RoundInt(FMapImgHeight - Height() / FMag);
  if (FTopLeft.X > MaxX) FTopLeft.X = MaxX;
  if (FTopLeft.Y > MaxY) FTopLeft.Y = MaxY;
  // The clamp to 0 comes last, so an image smaller than the window is pinned to the left and top
  // edges.
  FTopLeft.X = std::max(FTopLeft.X, 0);
  FTopLeft.Y = std::max(FTopLeft.Y, 0);
}

void TGeoMap::BringMapPixelToCenter(TPoint APoint) {
  // Subtracts half the window's size in image pixels, then always confines the view, whatever
  // SetConfinePanToMapImage chose.
  FTopLeft = {APoint.X - RoundInt(Width() / FMag / 2), APoint.Y - RoundInt(Height() / FMag / 2)};
  PanMapToFillWindow();
  Changed();
}

void TGeoMap::BringLocationToCenter(double Latitude, double Longitude) {
  int32_t px = 0, py = 0;
  // A location that CalcPixelCoords cannot convert leaves the view unchanged and requests no
  // repaint.
  if (!CalcPixelCoords(Latitude, Longitude, px, py)) return;
  const int32_t h = RoundInt(Width() / FMag / 2), v = RoundInt(Height() / FMag / 2);
  // Clamps to the image size minus the full window size (2 * h) and then to 0, so the view stays
  // on the image whatever FConfinePan says.
  FTopLeft.X = std::max(std::min(px - h, FMapImgWidth - 2 * h), 0);
  FTopLeft.Y = std::max(std::min(py - v, FMapImgHeight - 2 * v), 0);
  Changed();
}

void TGeoMap::ZoomFitPage() {
  // An image with no pixels leaves the view untouched.
  if (FMapImgWidth < 1 || FMapImgHeight < 1) return;
  // The smaller ratio fits the whole image. A window of 800 × 600 and an image of 2000 × 1000 give
  // min(0.6, 0.4) = 0.4.
  FMag = std::min(static_cast<double>(Height()) / FMapImgHeight,
                  static_cast<double>(Width()) / FMapImgWidth);
  // A control with no area gives 0, which would break later divisions, so 1 is used instead.
  if (!(FMag > 0)) FMag = 1;
  FTopLeft = {0, 0};
  Changed();
}

// ---- Zoom history -------------------------------------------------------------------------

void TGeoMap::PushZoomHistory() {
  // Nothing is recorded while properties are loading.
  if (ComponentState().Contains(csLoading)) return;
  // FZoomStack is a ring of ZoomStackSize entries. FZoomStackPtr is the 1-based slot to write
  // next; after the write it wraps from ZoomStackSize to 1. With a size of 10, a pointer of 10
  // becomes 10 % 10 + 1 = 1.
  FZoomStack[FZoomStackPtr - 1] = {FTopLeft.X, FTopLeft.Y, FMag};
  FZoomStackPtr = FZoomStackPtr % ZoomStackSize + 1;
}

TgmZoomStackEntry TGeoMap::GetZoomStackEntry(int32_t StackIx) const {
  // Index 0 is the newest entry and negative indices are older ones, down to 1 - ZoomStackSize.
  // Any other index returns a default-constructed entry.
  if (StackIx < 1 - ZoomStackSize || StackIx > 0) return {};
  int32_t Ix = FZoomStackPtr + StackIx - 1;
  // With the pointer at 1, index 0 gives Ix 0, which wraps to ZoomStackSize: the last slot written
  // before the wrap.
  if (Ix < 1) Ix += ZoomStackSize;
  return FZoomStack[Ix - 1];
}

void TGeoMap::ZoomHistory(int32_t Index) {
  const TgmZoomStackEntry E = GetZoomStackEntry(Index);
  // An entry whose three fields are all zero is treated as a slot never written, and the view is
  // left alone.
  if (E.Left == 0 && E.Top == 0 && E.MagF == 0) return;
  FTopLeft = {E.Left, E.Top};
  if (E.MagF > 0) FMag = E.MagF;
  Changed();
}

void TGeoMap::ClearZoomHistory() {
  // Empties the ring and records the current view again, so slot 1 holds it and the pointer
  // becomes 2, except while loading.
  FZoomStack = {};
  FZoomStackPtr = 1;
  PushZoomHistory();
}

// ---- Rendering ----------------------------------------------------------------------------

void TGeoMap::Paint() {
  // Renders into the off-screen FSurface, then copies it to the control in one step.
  if (FSuppressPaint) return;
  // The surface has the canvas's pixel ratio: the map is drawn at the screen's resolution.
  const double Ratio = Canvas().PixelRatio();
  // Resetting to size 0 at the new ratio is enough, because Render enlarges the target to the
  // view's size.
  if (FSurface->PixelRatio() != Ratio) FSurface->SetLogicalSize(0, 0, Ratio);
  Render(*FSurface, CurrentView(), true, true);
  TCanvas& C = Canvas();
  C.SetCopyMode(cmSrcCopy);
  C.CopyRect(Rect(0, 0, Width(), Height()), FSurface->Canvas(), Rect(0, 0, Width(), Height()));
}

void TGeoMap::Render(TBitmap& Target, const TViewPort& V, bool UseCache, bool Frame) {
  // Negative view sizes count as 0. The target is only ever enlarged, so a reused surface keeps
  // any larger size it already had.
  const int32_t W = std::max(V.Width, 0), H = std::max(V.Height, 0);
  if (Target.LogicalWidth() < W || Target.LogicalHeight() < H)
    Target.SetLogicalSize(std::max(Target.LogicalWidth(), W), std::max(Target.LogicalHeight(), H),
                          Target.PixelRatio());
  if (Target.PixelFormat() != pf24bit) Target.SetPixelFormat(pf24bit);
  TCanvas& C = Target.Canvas();
  const TAntialiasScope Smooth(C, FAntialiasing);
  // Pen and brush are reset before the background fill, because a reused surface's canvas may
  // still hold settings from an earlier render.
  C.Pen().SetStyle(psSolid);
  C.Pen().SetMode(pmCopy);
  C.Pen().SetWidth(1);
  C.SetCopyMode(cmSrcCopy);
  C.Brush().SetStyle(bsSolid);
  C.Brush().SetColor(FColorBackGnd);
  C.FillRect(Rect(0, 0, W, H));
  // With no image file, or in design mode, only the background and FEmptyMsg are drawn; the frame
  // is still added below.
  if (FMapImgFile.empty() || ComponentState().Contains(csDesigning)) {
    C.Brush().SetStyle(bsClear);
    C.Font().SetColor(FColorFrame);
    C.TextOut(10, 10, FEmptyMsg);
  } else if (Visible()) {
    DrawImage(C, V, UseCache);
    if (OnBeforeRenderData) OnBeforeRenderData(this, C);
    if (FShowGraticule != sgNone) {
      // Restores the pen and brush after the graticule, so landmark drawing starts from the state
      // set above.
      const TCanvasStateScope Keep(C);
      if (FCalibModel == cmParabolicIp)
        DrawParabolicGraticule(C, V);
      else if (FCalibModel < cmUndefined)
        DrawGraticule(C, V);
      // The UTM grid is drawn in addition to whatever the branch above drew.
      if (FCalibModel == cmUTM) DrawUTMGrid(C, V);
    }
    DrawLandMarks(C, V);
    if (OnDataRendered) OnDataRendered(this, C);
    DrawHighlight(C, V);
    DrawMouseTrace(C, V);
  }
  // The frame is drawn last over everything, with inclusive bounds up to W - 1 and H - 1.
  if (Frame)
    DrawFrame(C, FFrameStyle, 0, 0, W - 1, H - 1, clWhite, 0xC0C0C0, clGray, clBlack, FColorFrame);
}

// The image: copied 1:1 from the scaled-image cache below CacheMagLimit, otherwise the part
// in view stretched onto the window.
void TGeoMap::DrawImage(TCanvas& C, const TViewPort& V, bool UseCache) {
  // With an empty bitmap only the background shows.
  if (FMapBitmap->Empty()) return;
  const double m = V.Mag;
  // Set before either path so that a cache rebuild can copy the same stretch mode.
  C.SetStretchMode(FAntiAlias ? smAreaAverage : smNearest);
  // Only Paint passes UseCache; the exports stretch from the source every time. A limit of 0
  // disables the cache, since m is always positive.
  if (UseCache && m < FCacheMagLimit) {
    // The cache holds the scaled image at the target's pixel ratio, copied pixel for pixel.
    if (FCacheMag != m || FCacheAA != FAntiAlias || FCache->PixelRatio() != C.PixelRatio()) {
      const int32_t CW = RoundInt(FMapImgWidth * m), CH = RoundInt(FMapImgHeight * m);
      // The cache is cleared and marked stale before the size check, so a size that rounds to 0
      // leaves no stale image and forces a retry on the next paint. An image 1000 wide at m 0.0004
      // gives CW 0, and nothing is drawn.
      FCache->SetSize(0, 0);
      FCacheMag = -1;
      if (CW < 1 || CH < 1) return;
      FCache->SetPixelFormat(pf24bit);
      FCache->SetLogicalSize(CW, CH, C.PixelRatio());
      TCanvas& CC = FCache->Canvas();
      CC.SetCopyMode(cmSrcCopy);
      CC.SetStretchMode(C.StretchMode());
      CC.StretchDraw(Rect(0, 0, CW, CH), *FMapBitmap);
      FCacheMag = m;
      FCacheAA = FAntiAlias;
    }
    // The window's top-left in cache pixels: TopLeft.X 500 at m 0.5 starts at cache column 250.
    const int32_t SX = RoundInt(m * V.TopLeft.X), SY = RoundInt(m * V.TopLeft.Y);
    C.CopyRect(Rect(0, 0, V.Width, V.Height), FCache->Canvas(),
               Rect(SX, SY, SX + V.Width, SY + V.Height));
    return;
  }
  // The source rectangle is the window's size divided by the magnification. A window 800 wide at
  // Mag 2 from X0 100 takes image columns 100..500, and CopyRect stretches these 400 pixels to
  // 800.
  const int32_t X0 = V.TopLeft.X, Y0 = V.TopLeft.Y;
  C.CopyRect(Rect(0, 0, V.Width, V.Height), FMapBitmap->Canvas(),
             Rect(X0, Y0, RoundInt(V.Width / m + X0), RoundInt(V.Height / m + Y0)));
}

void TGeoMap::DrawCalibMark(TCanvas& C, TPoint P) const {
  // Far marks are skipped.
  if (!Drawable(P)) return;
  // Each diamond repeats its first corner as a fifth point to close the outline.
  auto Diamond = [&](int32_t r, TColor Color) {
    C.Pen().SetColor(Color);
    const TPoint Pts[] = {
        {P.X - r, P.Y}, {P.X, P.Y - r}, {P.X + r, P.Y}, {P.X, P.Y + r}, {P.X - r, P.Y}};
    C.Polyline(Pts, 5);
  };
  C.Pen().SetStyle(psSolid);
  C.Pen().SetMode(pmCopy);
  C.Pen().SetColor(FColorCalibPoints);
  C.MoveTo(P.X - 8, P.Y);
  C.LineTo(P.X + 9, P.Y);
  C.MoveTo(P.X, P.Y - 8);
  C.LineTo(P.X, P.Y + 9);
  // Three nested diamonds put a white ring between two in the mark colour.
  Diamond(8, FColorCalibPoints);
  Diamond(9, clWhite);
  Diamond(10, FColorCalibPoints);
}

// cmParabolicIp: each graticule line's parabola, drawn in control-pixel steps across the
// window, and the marks of its points.
void TGeoMap::DrawParabolicGraticule(TCanvas& C, const TViewPort& V) {
  const bool Lines = FShowGraticule == sgLines || FShowGraticule == sgPointsAndLines;
  const bool Points = FShowGraticule == sgPoints || FShowGraticule == sgPointsAndLines;
  C.Pen().SetMode(pmCopy);
  // Counts are held to the array bounds, so corrupt calibration data cannot index past them.
  const int32_t Count = std::clamp(FCalibData.NumCalLines, 0, MaxCalLines);
  for (int32_t L = 0; L < Count; ++L) {
    const TCalibLine& Line = FCalibData.CalLines[L];
    const int32_t N = std::clamp(Line.NumPoints, 0, MaxCalLinePoints);
    // Parallels are fitted as y over x and meridians as x over y, so each curve is single-valued
    // along the direction it runs.
    const bool Parallel = Line.LineType == gtlParallel;
    // A parabola needs at least three points; shorter lines get only their marks.
    if (Lines && N >= 3) {
      TCurveFit Fit;
      Fit.Init();
      for (int32_t i = 0; i < N; ++i) {
        const TPoint& P = Line.CalPoints[i];
        if (Parallel)
          Fit.EnterStatValue(P.X, P.Y);
        else
          Fit.EnterStatValue(P.Y, P.X);
      }
      double c0, c1, c2, Q;
      // When the fit fails the curve is skipped, but the marks below are still drawn.
      if (Fit.CalcParabolFit(c0, c1, c2, Q)) {
        C.Pen().SetColor(FColorGraticule);
        C.Pen().SetStyle(psSolid);
        // One sample per control pixel across the window's width for a parallel, or its height for
        // a meridian.
        const int32_t Span = Parallel ? V.Width : V.Height;
        bool Started = false;
        for (int32_t s = 0; s <= Span; ++s) {
          // The sample's image coordinate: at Mag 2 with top-left 100, s 10 gives 105.
          const double Along = (Parallel ? V.TopLeft.X : V.TopLeft.Y) + s / V.Mag;
          const double Across = c0 + c1 * Along + c2 * Along * Along;
          const TPoint P = Parallel ? ToControl(V, Along, Across) : ToControl(V, Across, Along);
          ContinueLine(C, Started, std::isfinite(Across), P);
        }
      }
    }
    if (Points)
      for (int32_t i = 0; i < N; ++i)
        DrawCalibMark(C, ToControl(V, Line.CalPoints[i].X, Line.CalPoints[i].Y));
  }
}

// The control-point models: parallels and meridians over the corners' range, each a polyline
// of 101 converted points, and the marks of the control points.
void TGeoMap::DrawGraticule(TCanvas& C, const TViewPort& V) {
  const int32_t NQ = std::clamp(FCalibData.NumCalQuads, 0, MaxCalQuads);
  // Too few control points draws nothing, not even marks: the biquadratic model needs more than 5
  // and the others more than 2.
  if (NQ <= (FCalibModel == cmBiquadraticPn ? 5 : 2)) return;
  const bool Lines = FShowGraticule == sgLines || FShowGraticule == sgPointsAndLines;
  // In UTM mode with sgPointsAndUTMGrid the marks appear together with the grid.
  const bool Points = FShowGraticule == sgPoints || FShowGraticule == sgPointsAndLines ||
                      (FCalibModel == cmUTM && FShowGraticule == sgPointsAndUTMGrid);
  if (Lines) {
    const TCornerArray& K = FCalibData.Corners;
    // Latitudes span from the lower of the bottom corners to the higher of the top corners, and
    // longitudes from the lesser left corner to the greater right corner.
    const double LatLow = std::min(K[gcoBottomLeft].Latit, K[gcoBottomRight].Latit);
    const double LatHigh = std::max(K[gcoTopLeft].Latit, K[gcoTopRight].Latit);
    const double LongLow = std::min(K[gcoTopLeft].Longit, K[gcoBottomLeft].Longit);
    const double LongHigh = std::max(K[gcoTopRight].Longit, K[gcoBottomRight].Longit);
    C.Pen().SetColor(FColorGraticule);
    C.Pen().SetStyle(psSolid);
    C.Pen().SetMode(pmCopy);
    // One family: lines at Low.. (below High) of the one coordinate, each running over
    // From..To of the other.
    auto Family = [&](double Low, double High, double From, double To, bool Parallels) {
      const double Range = High - Low;
      double Step = FGratLineDist > 0 ? FGratLineDist : AutoGratStep(Range);
      Step = BoundedStep(Step, Range, MaxGridLines);
      if (Step <= 0 || !(Range > 0) || !std::isfinite(From) || !std::isfinite(To)) return;
      // Low is truncated to a multiple of Step so that lines fall on round values: Low 47.23 with
      // Step 0.1 gives 47.2. The loop allows at most MaxGridLines + 2 lines.
      const double First = std::trunc(Low / Step) * Step;
      for (int32_t i = 0; i <= MaxGridLines + 1; ++i) {
        const double Value = First + i * Step;
        if (!(Value < High)) break;
        bool Started = false;
        // Each line is 101 samples from From to To, converted to image pixels.
        for (int32_t k = 0; k <= 100; ++k) {
          const double Other = From + (To - From) * k / 100;
          int32_t px = 0, py = 0;
          // For parallels Value is the latitude and Other the longitude; for meridians the roles
          // swap.
          const bool Ok = Parallels ? CalcPixelCoords(Value, Other, px, py)
                                    : CalcPixelCoords(Other, Value, px, py);
          ContinueLine(C, Started, Ok, ToControl(V, px, py));
        }
      }
    };
    Family(LatLow, LatHigh, LongLow, LongHigh, true);
    Family(LongLow, LongHigh, LatLow, LatHigh, false);
  }
  if (Points)
    for (int32_t i = 0; i < NQ; ++i)
      DrawCalibMark(C, ToControl(V, FCalibData.CalQuads[i].MapX, FCalibData.CalQuads[i].MapY));
}

// cmUTM: lines of constant northing and easting every UTMGridDist metres, clipped to the
// image as it lies in the window.
void TGeoMap::DrawUTMGrid(TCanvas& C, const TViewPort& V) {
  if (FShowGraticule != sgUTMGrid && FShowGraticule != sgPointsAndUTMGrid) return;
  // A failed fit or a zone outside 1..60 draws no grid.
  if (FitFailed() || FCalibData.UTMZone < 1 || FCalibData.UTMZone > 60) return;
  const TCornerArray& K = FCalibData.Corners;
  std::array<double, 4> E{}, N{};
  // The corners are converted to easting and northing in the map's own zone and hemisphere, even
  // when they lie outside it.
  for (int32_t i = 0; i < 4; ++i)
    LatLongToUTMInZone(K[i].Latit, K[i].Longit, FCalibData.UTMZone, FCalibData.UTMSouth,
                       FCalibData.Ellipsoid, E[i], N[i]);
  // Without a set spacing, a tenth of the left edge's northing span is passed through Round125.
  // Anything below 1 metre, or NaN, becomes 1.
  double s =
      FUTMGridDist >= 1 ? FUTMGridDist : Round125(std::abs(N[gcoTopLeft] - N[gcoBottomLeft]) / 10);
  if (!(s >= 1)) s = 1;
  const double NLow = std::min(N[gcoBottomLeft], N[gcoTopLeft]);
  const double NHigh = std::max(N[gcoBottomLeft], N[gcoTopLeft]);
  const double ELow = std::min(E[gcoBottomLeft], E[gcoBottomRight]);
  const double EHigh = std::max(E[gcoBottomLeft], E[gcoBottomRight]);
  // The image's corners in control pixels; each grid line is clipped to this box, so lines stop at
  // the image's edge.
  const TPoint B1 = ToControl(V, 0, 0), B2 = ToControl(V, FMapImgWidth, FMapImgHeight);
  C.Pen().SetColor(FColorGraticule);
  C.Pen().SetStyle(psSolid);
  C.Pen().SetMode(pmCopy);
  auto Draw = [&](double x1, double y1, double x2, double y2) {
    const TPoint P1 = ToControl(V, x1, y1), P2 = ToControl(V, x2, y2);
    TSLine L;
    L.LineFrom2Points(P1.X, P1.Y, P2.X, P2.Y);
    double X1, Y1, X2, Y2;
    // When ClipBox returns false, nothing is drawn for that line.
    if (!L.ClipBox(B1.X, B1.Y, B2.X, B2.Y, X1, Y1, X2, Y2)) return;
    C.MoveTo(RoundInt(X1), RoundInt(Y1));
    C.LineTo(RoundInt(X2), RoundInt(Y2));
  };
  auto Family = [&](double Low, double High, bool Northings) {
    const double Step = BoundedStep(s, High - Low, MaxGridLines);
    if (Step <= 0 || !std::isfinite(Low)) return;
    const double First = std::trunc(Low / Step) * Step;
    for (int32_t i = 0; i <= MaxGridLines + 1; ++i) {
      const double v = First + i * Step;
      if (!(v < High)) break;
      // A northing line joins its image y at the left and right edges; an easting line joins its
      // image x at the top and bottom edges.
      if (Northings)
        Draw(0, CalcUTMyFromNorthingX(v, 0), FMapImgWidth, CalcUTMyFromNorthingX(v, FMapImgWidth));
      else
        Draw(CalcUTMxFromEastingY(v, 0), 0, CalcUTMxFromEastingY(v, FMapImgHeight), FMapImgHeight);
    }
  };
  // The upper bound is raised by one step, so a northing line at or just above NHigh is still
  // tried.
  Family(NLow, NHigh + s, true);
  Family(ELow, EHigh, false);
}

// The landmarks chosen for the view, each at the pixel its position converts to.
void TGeoMap::DrawLandMarks(TCanvas& C, const TViewPort& V) {
  if (FLandMarks.empty()) return;
  TCornerArray Corners{};
  // The window's corners in the order top-left, bottom-left, bottom-right, top-right, converted to
  // geographic coordinates for LandMarksToDraw to choose from.
  const TPoint Pts[4] = {{0, 0}, {0, V.Height}, {V.Width, V.Height}, {V.Width, 0}};
  for (int32_t i = 0; i < 4; ++i) {
    const double x = Pts[i].X / V.Mag + V.TopLeft.X, y = Pts[i].Y / V.Mag + V.TopLeft.Y;
    PixelToGeo(x, y, Corners[i].Latit, Corners[i].Longit);
  }
  const TCanvasStateScope Keep(C);
  for (int32_t Ix : LandMarksToDraw(Corners)) {
    // LandMarksToDraw yields 1-based indices.
    const TLandMark& LM = FLandMarks[Ix - 1];
    int32_t px = 0, py = 0;
    if (!LandMarkPixel(LM, px, py)) continue;
    const TPoint P = ToControl(V, px, py);
    if (Drawable(P)) DrawLandMark(C, Ix, P.X, P.Y, false);
  }
}

void TGeoMap::DrawHighlight(TCanvas& C, const TViewPort& V) {
  // FHighLightLM is 1-based; 0 or an index beyond the list means nothing is highlighted. It is
  // drawn after the other landmarks, so it lies on top of them.
  if (FHighLightLM < 1 || FHighLightLM > NumLandMarks()) return;
  const TLandMark& LM = FLandMarks[FHighLightLM - 1];
  int32_t px = 0, py = 0;
  if (!LandMarkPixel(LM, px, py)) return;
  const TPoint P = ToControl(V, px, py);
  const TCanvasStateScope Keep(C);
  if (Drawable(P)) DrawLandMark(C, FHighLightLM, P.X, P.Y, true);
}

void TGeoMap::DrawMouseTrace(TCanvas& C, const TViewPort& V) const {
  // At least two points are needed for a segment.
  if (FMTrace.size() < 2) return;
  const TCanvasStateScope Keep(C);
  // The trace shows the pixels the mouse went over, as its exclusive-or drawing did.
  const TAntialiasScope Exact(C, false);
  C.Pen().SetStyle(psSolid);
  C.Pen().SetWidth(1);
  for (std::size_t i = 1; i < FMTrace.size(); ++i) {
    const TColoredPoint& A = FMTrace[i - 1];
    const TColoredPoint& B = FMTrace[i];
    // Bit 1 marks the last point of a stroke, set when the button is released, so no segment joins
    // it to the next stroke's first point.
    if (A.Flag & 1) continue;
    const TPoint P1 = ToControl(V, A.X, A.Y), P2 = ToControl(V, B.X, B.Y);
    if (!Drawable(P1) || !Drawable(P2)) continue;
    // Colour and XOR mode (bit 2) are taken from the segment's end point.
    C.Pen().SetColor(B.Color);
    C.Pen().SetMode(B.Flag & 2 ? pmXor : pmCopy);
    C.MoveTo(P1.X, P1.Y);
    C.LineTo(P2.X, P2.Y);
  }
}

// ---- Output -------------------------------------------------------------------------------

void TGeoMap::CopyToClipboard() {
  const int32_t W = Width(), H = Height();
  if (W < 1 || H < 1) return;
  TBitmap B(W, H);
  TCanvas& C = B.Canvas();
  // Copies what the last Paint left on FSurface, without rendering again, and leaves a two-pixel
  // border that the black rectangle then outlines one pixel in.
  C.CopyRect(Rect(2, 2, W - 2, H - 2), FSurface->Canvas(), Rect(2, 2, W - 2, H - 2));
  C.Pen().SetColor(clBlack);
  C.Pen().SetStyle(psSolid);
  C.Pen().SetMode(pmCopy);
  DrawRectangle(C, 1, 1, W - 2, H - 2);
  Clipboard().Assign(B);
}

void TGeoMap::SavePNG(const std::string& FileName, double DotsPerInch) {
  // The bitmap is rendered at the pixel ratio that matches the requested resolution, while its
  // logical size stays the control's size.
  const double Ratio = PixelRatioForDpi(DotsPerInch);
  const int32_t W = Width(), H = Height();
  if (W < 1 || H < 1) throw EInvalidGraphic("Cannot save \"" + FileName + "\": the map view has no area");
  TBitmap B;
  B.SetPixelRatio(Ratio);
  Render(B, CurrentView(), false, true);
  // Fixes the logical size to the control's size before saving, whatever size Render left.
  B.SetLogicalSize(W, H, Ratio);
  TFileStream F(FileName, fmCreate);
  B.SaveToStream(F, ifPNG);
}

void TGeoMap::CopyEntireMapToClipboard() {
  if (FMapImgWidth < 1 || FMapImgHeight < 1) return;
  TBitmap B;
  // The whole image from the origin at magnification 1, without a frame.
  Render(B, {FMapImgWidth, FMapImgHeight, {0, 0}, 1.0}, false, false);
  Clipboard().Assign(B);
}

void TGeoMap::CopyToBMP(TBitmap& DestBmp, TPoint ATopLeft, double MagFact, int32_t PosHoriz,
                        int32_t PosVert, int32_t Width, int32_t Height) {
  if (Width < 1 || Height < 1 || !(MagFact > 0) || !std::isfinite(MagFact)) return;
  TBitmap B;
  B.SetPixelRatio(DestBmp.PixelRatio());
  Render(B, {Width, Height, ATopLeft, MagFact}, false, false);
  TCanvas& C = DestBmp.Canvas();
  C.SetCopyMode(cmSrcCopy);
  // The render is placed with its top-left at PosHoriz, PosVert on the destination.
  C.CopyRect(Bounds(PosHoriz, PosVert, Width, Height), B.Canvas(), Rect(0, 0, Width, Height));
}

// ---- Printing -------------------------------------------------------------------------------

void TGeoMap::CalcExtentsOfPrint(const TRect& MapWindow, int32_t Scale, int32_t& Width,
                                 int32_t& Height) const {
  // Scale is in percent, and negative values count as 0: a window 200 wide at Scale 150 gives 300.
  const double f = std::max(Scale, 0) / 100.0;
  Width = RoundInt(std::abs(static_cast<double>(MapWindow.Right) - MapWindow.Left) * f);
  Height = RoundInt(std::abs(static_cast<double>(MapWindow.Bottom) - MapWindow.Top) * f);
}

void TGeoMap::CopyToOpenPrinter(const TRect& MapWindow, int32_t Scale, int32_t PosHoriz,
                                int32_t PosVert) {
  int32_t W = 0, H = 0;
  CalcExtentsOfPrint(MapWindow, Scale, W, H);
  // The smaller coordinates form the top-left, so reversed rectangles print the same area.
  CopyToOpenPrinter(
      TPoint{std::min(MapWindow.Left, MapWindow.Right), std::min(MapWindow.Top, MapWindow.Bottom)},
      Scale, PosHoriz, PosVert, W, H);
}

void TGeoMap::CopyToOpenPrinter(TPoint ATopLeft, int32_t Scale, int32_t PosHoriz, int32_t PosVert,
                                int32_t Width, int32_t Height) {
  if (Scale < 1 || Width < 1 || Height < 1) return;
  TBitmap B;
  // Scale / 100 is used directly as the magnification from image pixels to printed pixels.
  Render(B, {Width, Height, ATopLeft, Scale / 100.0}, false, false);
  B.SetSize(Width, Height);
  PrintBitmap(B, PosHoriz, PosVert);
}

void TGeoMap::CopyToOpenPrinter(int32_t& x, int32_t& y, double ScaleF) {
  if (!(ScaleF > 0) || !std::isfinite(ScaleF)) return;
  // Both the size and the magnification are scaled by ScaleF, so the same part of the map is
  // printed ScaleF times larger. A control 400 wide at ScaleF 2 gives 800 pixels at twice FMag.
  const int32_t W = RoundInt(Width() * ScaleF), H = RoundInt(Height() * ScaleF);
  if (W < 1 || H < 1) return;
  TBitmap B;
  Render(B, {W, H, FTopLeft, FMag * ScaleF}, false, false);
  B.SetSize(W, H);
  PrintBitmap(B, x, y);
  // x and y are moved past the printed bitmap, so a following call can place output beside or
  // below it.
  x += W;
  y += H;
}

void TGeoMap::PrintIt(double ScaleF) {
  TPrinter& P = Printer();
  P.BeginDoc();
  try {
    int32_t x = 0, y = 0;
    CopyToOpenPrinter(x, y, ScaleF);
  } catch (...) {
    // On any exception the print job is aborted and the exception rethrown; EndDoc runs only on
    // success.
    P.Abort();
    throw;
  }
  P.EndDoc();
}

} // namespace zef

// TScale as a control: settings, the painting frame around the tick drawing, the
// foreign-canvas mode, rescaling with the mouse, and Rescale.
#include <algorithm>
#include <cmath>

#include "ZEF_Scale.h"
#include "controls/forms.h"
#include "graphics/bitmap.h"
#include "graphics/canvasscope.h"
#include "graphics/colors.h"
#include "graphics/dotsperinch.h"
#include "graphics/pdfcanvas.h"
#include "graphics/svgcanvas.h"
#include "rtl/mathfn.h"
#include "rtl/streams.h"

namespace zef {

namespace {

// Ranges must stay finite: a NaN or infinite end would poison every later transform.
bool Usable(double V) { return std::isfinite(V); }

} // namespace

// Runs a scale control: it holds the settings, paints onto its own canvas, a foreign canvas or an
// exported file, and turns mouse drags into a pan or zoom of its range. Most setters store their
// value, call CalcTransform when the range or geometry changes, then call UpdateScale, which
// either invalidates a transparent scale, repaints through the parent form, or paints directly.
// FSuppressPaint holds painting back until SetParent clears it on the first parent, and also while
// a drag sets a new range. PaintScale picks the target canvas and draws the background, the axis
// through DrawAxisOn and the frame, either onto a bitmap copied to the target or straight onto a
// vector canvas. Mouse moves record anchor values on the first move and hand them to the free
// function Rescale, which computes the new range.
TScale::TScale(TComponent* AOwner) : TCustomControl(AOwner) {
  SetDefaults();
  // Changes to the date format repaint the scale through Changed; the destructor clears this
  // handler so it no longer refers to this object.
  FDateFormat.OnChange = [this](TObject* Sender) { Changed(Sender); };
  SetBounds(0, 0, 400, 400);
}

TScale::~TScale() { FDateFormat.OnChange = nullptr; }

void TScale::SetDefaults() {
  FRangeLow = 0;
  FRangeHigh = 100;
  FLogarithmic = false;
  FScaleType = sctXB;
  FLabelType = ftNum;
  FDecPlaces = -2;
  FMinTicks = 3;
  FShortTicks = true;
  FShowBaseLine = true;
  FScaleInscript.clear();
  FUserTickText.clear();
  FCaption.clear();
  FCaptionPosX = 4;
  FCaptionPosY = 4;
  FCaptionAlignment = taCenter;
  FCaptionAnchor = uaSclTopLft;
  FMarginTop = FMarginBottom = FMarginLeft = FMarginRight = 20;
  FColorScale = clBlack;
  FColorBackGnd = clBtnFace;
  FColorScheme = csBWG;
  FFrameColorLight = clWhite;
  FFrameColorGray = clGray;
  FFrameColorDark = clBlack;
  FFrameStyle = fsLowered;
  FTransparent = false;
  FAntialiasing = true;
  FMouseAction = maNone;
  // The date format's own setters would notify; the fields are set quietly here.
  const TNotifyEvent Handler = FDateFormat.OnChange;
  FDateFormat.OnChange = nullptr;
  FDateFormat.SetTimeFormat(tfHHMMSS);
  FDateFormat.SetDateSeparator('-');
  FDateFormat.SetTimeSeparator(':');
  FDateFormat.SetYearLength(ylYYYY);
  FDateFormat.SetMonthName(true);
  FDateFormat.SetDateForTime(dtOnePerDay);
  FDateFormat.SetDateOrder(doDDMMYY);
  // The handler is put back, so later changes to the date format notify again.
  FDateFormat.OnChange = Handler;
}

// ---- Setters ------------------------------------------------------------------------------

void TScale::SetRangeLow(double Value) {
  // Non-finite ends are refused silently; a low end equal to the high end pushes the high end up
  // by one, so SetRangeLow(100) with high 100 gives 100 .. 101.
  if (!Usable(Value)) return;
  FRangeLow = Value;
  if (Value == FRangeHigh) FRangeHigh = Value + 1;
  CalcTransform();
  UpdateScale();
}

void TScale::SetRangeHigh(double Value) {
  if (!Usable(Value)) return;
  FRangeHigh = Value;
  if (Value == FRangeLow) FRangeLow = Value + 1;
  CalcTransform();
  UpdateScale();
}

void TScale::SetRange(double LowVal, double HighVal) {
  if (!Usable(LowVal) || !Usable(HighVal)) return;
  FRangeLow = LowVal;
  // Equal ends give a range one unit wide above LowVal.
  FRangeHigh = LowVal == HighVal ? LowVal + 1 : HighVal;
  CalcTransform();
  UpdateScale();
}

void TScale::SetLogarithmic(bool Value) {
  // Turning logarithmic on is refused while either end is below 1e-100 or the labels are
  // date-times; this test is skipped while loading, and turning logarithmic off goes through in
  // every case.
  if (Value && !IsLoading() &&
      (FRangeLow < 1e-100 || FRangeHigh < 1e-100 || FLabelType == ftDateTime))
    return;
  FLogarithmic = Value;
  CalcTransform();
  UpdateScale();
}

void TScale::SetScaleType(TScaleType Value) {
  FScaleType = Value;
  CalcTransform();
  UpdateScale();
}

void TScale::SetLabelType(TFigType Value) {
  FLabelType = Value;
  // Date-time labels force a linear scale, in line with the refusal in SetLogarithmic; time labels
  // set 4 decimal places.
  if (Value == ftDateTime) FLogarithmic = false;
  if (Value == ftTime) FDecPlaces = 4;
  CalcTransform();
  UpdateScale();
}

void TScale::SetDecPlaces(int32_t Value) {
  // The decimal places are kept within -3 .. 12.
  FDecPlaces = std::clamp(Value, -3, 12);
  CalcTransform();
  UpdateScale();
}

void TScale::SetMinTicks(int32_t Value) {
  // 0 is kept as it is; any other value is brought into 2..10, so 1 becomes 2 and 15 becomes 10.
  FMinTicks = Value == 0 ? 0 : std::clamp(Value, 2, 10);
  UpdateScale();
}

void TScale::SetShortTicks(bool Value) {
  if (Value == FShortTicks) return;
  FShortTicks = Value;
  UpdateScale();
}

void TScale::SetAntialiasing(bool Value) {
  if (Value == FAntialiasing) return;
  FAntialiasing = Value;
  UpdateScale();
}

void TScale::SetShowBaseLine(bool Value) {
  FShowBaseLine = Value;
  UpdateScale();
}

void TScale::SetScaleInscript(const std::string& Value) {
  FScaleInscript = Value;
  UpdateScale();
}

void TScale::SetUserTickText(const std::string& Value) {
  FUserTickText = Value;
  UpdateScale();
}

void TScale::SetDateFormat(const TDTLabel& Value) {
  FDateFormat.Assign(Value);
  UpdateScale();
}

void TScale::SetCaption(const std::string& Value) {
  FCaption = Value;
  UpdateScale();
}

void TScale::SetCaptionPosX(int32_t Value) {
  FCaptionPosX = Value;
  UpdateScale();
}

void TScale::SetCaptionPosY(int32_t Value) {
  FCaptionPosY = Value;
  UpdateScale();
}

void TScale::SetCaptionAlignment(TAlignment Value) {
  FCaptionAlignment = Value;
  UpdateScale();
}

void TScale::SetCaptionAnchor(TScaleUnitAnchor Value) {
  FCaptionAnchor = Value;
  UpdateScale();
}

void TScale::SetMarginTop(int32_t Value) {
  // A margin below 0 becomes 0; margins shape the drawing area, so the transform is recomputed.
  FMarginTop = std::max(Value, 0);
  CalcTransform();
  UpdateScale();
}

void TScale::SetMarginBottom(int32_t Value) {
  FMarginBottom = std::max(Value, 0);
  CalcTransform();
  UpdateScale();
}

void TScale::SetMarginLeft(int32_t Value) {
  FMarginLeft = std::max(Value, 0);
  CalcTransform();
  UpdateScale();
}

void TScale::SetMarginRight(int32_t Value) {
  FMarginRight = std::max(Value, 0);
  CalcTransform();
  UpdateScale();
}

void TScale::SetColorScale(TColor Value) {
  if (Value == FColorScale) return;
  FColorScale = Value;
  UpdateScale();
}

void TScale::SetColorBackGnd(TColor Value) {
  if (Value == FColorBackGnd) return;
  FColorBackGnd = Value;
  UpdateScale();
}

void TScale::SetColorScheme(TColorScheme Value) {
  FColorScheme = Value;
  // The system scheme takes the frame's light and gray from the system button colours, any other
  // scheme uses white and gray, and both use black for the dark edge.
  FFrameColorLight = Value == csSystem ? clBtnHighlight : clWhite;
  FFrameColorGray = Value == csSystem ? clBtnShadow : clGray;
  FFrameColorDark = clBlack;
  UpdateScale();
}

void TScale::SetFrameStyle(TFrameStyle Value) {
  if (Value == FFrameStyle) return;
  FFrameStyle = Value;
  UpdateScale();
}

void TScale::SetTransparent(bool Value) {
  FTransparent = Value;
  UpdateScale();
}

void TScale::SetIsHelperComponent(bool Value) {
  if (Value == FIsHelperComponent) return;
  FIsHelperComponent = Value;
  UpdateScale();
}

// Only stores the canvas and offset, which the next paint uses; passing nullptr sends painting
// back to the control's own canvas.
void TScale::UseForeignCanvas(TCanvas* ForeignCv, int32_t x, int32_t y) {
  FForeignCanvas = ForeignCv;
  FForeignCanvasPosX = x;
  FForeignCanvasPosY = y;
}

void TScale::SetParent(TWinControl* NewParent) {
  TCustomControl::SetParent(NewParent);
  // Painting is switched on the first time the control gets a parent; later parent changes leave
  // FSuppressPaint as it is.
  if (NewParent != nullptr && !FHadParent) {
    FHadParent = true;
    FSuppressPaint = false;
  }
}

void TScale::ResetComp() {
  SetDefaults();
  CalcTransform();
  UpdateScale();
}

void TScale::Changed(TObject*) { UpdateScale(); }

// Copies settings, the transform coefficients FK and FD and the event handlers from another scale
// without recomputing the transform, then repaints once; the foreign canvas pointer and the mouse
// mode are not copied, only the foreign offset. Any other source goes to the base class.
void TScale::Assign(const TPersistent& Source) {
  const auto* S = dynamic_cast<const TScale*>(&Source);
  if (S == nullptr) {
    TCustomControl::Assign(Source);
    return;
  }
  FFrameStyle = S->FFrameStyle;
  FColorScale = S->FColorScale;
  FColorBackGnd = S->FColorBackGnd;
  FFrameColorLight = S->FFrameColorLight;
  FFrameColorGray = S->FFrameColorGray;
  FFrameColorDark = S->FFrameColorDark;
  FColorScheme = S->FColorScheme;
  OnScaleTickDrawn = S->OnScaleTickDrawn;
  OnBeforeTickLabel = S->OnBeforeTickLabel;
  FLogarithmic = S->FLogarithmic;
  FK = S->FK;
  FD = S->FD;
  FRangeLow = S->FRangeLow;
  FRangeHigh = S->FRangeHigh;
  FShortTicks = S->FShortTicks;
  FMinTicks = S->FMinTicks;
  FDecPlaces = S->FDecPlaces;
  FShowBaseLine = S->FShowBaseLine;
  FTransparent = S->FTransparent;
  FAntialiasing = S->FAntialiasing;
  FLabelType = S->FLabelType;
  FDateFormat.Assign(S->FDateFormat);
  FMarginTop = S->FMarginTop;
  FMarginBottom = S->FMarginBottom;
  FMarginLeft = S->FMarginLeft;
  FMarginRight = S->FMarginRight;
  FCaptionPosX = S->FCaptionPosX;
  FCaptionPosY = S->FCaptionPosY;
  FUserTickText = S->FUserTickText;
  FScaleInscript = S->FScaleInscript;
  FTickPos = S->FTickPos;
  FCaption = S->FCaption;
  FCaptionAnchor = S->FCaptionAnchor;
  FCaptionAlignment = S->FCaptionAlignment;
  FForeignCanvasPosX = S->FForeignCanvasPosX;
  FForeignCanvasPosY = S->FForeignCanvasPosY;
  FScaleType = S->FScaleType;
  FIsHelperComponent = S->FIsHelperComponent;
  OnBeforeScaleRendered = S->OnBeforeScaleRendered;
  OnAfterScaleRendered = S->OnAfterScaleRendered;
  FSuppressPaint = S->FSuppressPaint;
  UpdateScale();
}

// ---- Painting -----------------------------------------------------------------------------

void TScale::UpdateScale() {
  // A transparent scale that is not a helper only invalidates, so it is drawn in the paint cycle
  // over its parent's pixels.
  if (FTransparent && !FIsHelperComponent) {
    Invalidate();
    return;
  }
  if (FSuppressPaint) return;
  // A stand-alone scale on a form paints through the form's cycle, so that the host shows it.
  if (FForeignCanvas == nullptr && !FIsHelperComponent && ParentForm() != nullptr)
    Repaint();
  else
    PaintScale();
}

void TScale::ForcePaint() {
  // Paints once even while painting is suppressed, then restores the flag.
  const bool Old = FSuppressPaint;
  FSuppressPaint = false;
  PaintScale();
  FSuppressPaint = Old;
}

void TScale::SavePDF(const std::string& FileName) {
  // The current foreign canvas and offset are saved and restored afterwards, also when painting
  // throws, so a PDF export leaves any foreign-canvas setup as it found it.
  TCanvas* const OldCanvas = FForeignCanvas;
  const int32_t OldX = FForeignCanvasPosX, OldY = FForeignCanvasPosY;
  SavePdfPicture(FileName, Width(), Height(), [&](TCanvas& Canvas) {
    UseForeignCanvas(&Canvas, 0, 0);
    try {
      ForcePaint();
    } catch (...) {
      UseForeignCanvas(OldCanvas, OldX, OldY);
      throw;
    }
    UseForeignCanvas(OldCanvas, OldX, OldY);
  });
}

void TScale::Paint() {
  if (!FSuppressPaint) PaintScale();
}

void TScale::PaintControl(TBitmap& Surface, TPoint Offset, const TRect& Clip) {
  // A transparent scale leaves its parent's pixels under it instead of filling its area.
  if (FTransparent)
    TControl::PaintControl(Surface, Offset, Clip);
  else
    TCustomControl::PaintControl(Surface, Offset, Clip);
}

void TScale::DrawAxisOn(TCanvas& Cv, int32_t OffX, int32_t OffY) {
  const int32_t W = Width(), H = Height();
  Cv.Pen().SetColor(FColorScale);
  Cv.Pen().SetStyle(psSolid);
  Cv.Pen().SetWidth(1);
  if (IsHoriz()) {
    // The axis sits on the bottom margin for sctXB and on the top margin otherwise; the -1 keeps a
    // bottom line inside the last pixel row, and the sum is formed in 64 bits before rounding.
    const int32_t y0 =
        RoundInt(int64_t{OffY} + (FScaleType == sctXB ? H - FMarginBottom - 1 : FMarginTop));
    DrawHorizScale(Cv, y0);
    if (FShowBaseLine) {
      Cv.MoveTo(FMarginLeft, y0);
      Cv.LineTo(RoundInt(int64_t{W} - FMarginRight), y0);
    }
  } else {
    // A vertical scale sits on the left margin for sctYL and on the right margin otherwise.
    const int32_t x0 =
        RoundInt(int64_t{OffX} + (FScaleType == sctYL ? FMarginLeft : W - FMarginRight - 1));
    DrawVertScale(Cv, x0);
    if (FShowBaseLine) {
      Cv.MoveTo(x0, FMarginTop);
      Cv.LineTo(x0, RoundInt(int64_t{H} - FMarginBottom));
    }
  }
}

void TScale::DrawOpaque(TCanvas& Cv) {
  const int32_t W = Width(), H = Height();
  Cv.SetFont(Font());
  Cv.Pen().SetColor(FColorBackGnd);
  Cv.Brush().SetColor(FColorBackGnd);
  Cv.Brush().SetStyle(bsSolid);
  // Pen and brush both take the background colour, so the rectangle shows no outline; the frame is
  // drawn last, over whatever the after-render hook drew.
  Cv.Rectangle(0, 0, W, H);
  DrawAxisOn(Cv, 0, 0);
  if (OnAfterScaleRendered) OnAfterScaleRendered(this, Cv);
  DrawFrame(Cv, FFrameStyle, 0, 0, W - 1, H - 1, FFrameColorLight, clSilver, FFrameColorGray,
            FFrameColorDark, clBlack);
}

void TScale::PaintScale() {
  const bool Designing = ComponentState().Contains(csDesigning);
  // A hidden scale is not painted, except at design time when it is not a helper.
  if (!Visible() && (!Designing || FIsHelperComponent)) return;
  if (IsLoading() || FSuppressPaint) return;
  if (FForeignCanvas == nullptr && ParentForm() == nullptr) return;  // nowhere to paint
  TCanvas& Target = FForeignCanvas != nullptr ? *FForeignCanvas : Canvas();
  const int32_t PosX = FForeignCanvas != nullptr ? FForeignCanvasPosX : 0;
  const int32_t PosY = FForeignCanvas != nullptr ? FForeignCanvasPosY : 0;
  const int32_t W = Width(), H = Height();
  const TAntialiasScope Smooth(Target, FAntialiasing);
  Target.SetFont(Font());
  if (OnBeforeScaleRendered) OnBeforeScaleRendered(this, Target);
  // A transparent scale draws only the axis at its offset, with no background, no size check and
  // no frame.
  if (FTransparent) {
    DrawAxisOn(Target, PosX, PosY);
    if (OnAfterScaleRendered) OnAfterScaleRendered(this, Target);
    return;
  }
  if (W <= 0 || H <= 0) return;
  if (Target.Target() == nullptr) {
    // A vector canvas (SVG, PDF) keeps no pixels to copy a picture onto: the scale draws
    // straight onto it, moved to its place and clipped to its rectangle, and stays vector.
    const TPoint Origin = Target.Origin();
    const bool HadClip = Target.HasClipRect();
    const TRect Clip = Target.ClipRect();
    // The origin shift and the clip are undone after drawing; a clip that did not exist before is
    // reset rather than set to the saved rectangle.
    Target.SetOrigin({Origin.X + PosX, Origin.Y + PosY});
    Target.SetClipRect({0, 0, W, H});
    DrawOpaque(Target);
    Target.SetOrigin(Origin);
    if (HadClip)
      Target.SetClipRect(Clip);
    else
      Target.ResetClipRect();
    return;
  }
  // The picture has the target's pixel ratio, so that it is drawn at its resolution.
  TBitmap Bmp;
  Bmp.SetLogicalSize(W, H, Target.PixelRatio());
  Bmp.Canvas().SetAntialiasing(FAntialiasing);
  DrawOpaque(Bmp.Canvas());
  Target.Draw(PosX, PosY, Bmp);
}

// A transparent scale is drawn on its background colour, without the frame.
void TScale::RenderStandAlone(TCanvas& Cv) {
  // Unlike PaintScale, this checks neither visibility, loading nor FSuppressPaint, so it renders
  // for files at any time.
  const TAntialiasScope Smooth(Cv, FAntialiasing);
  Cv.SetFont(Font());
  if (OnBeforeScaleRendered) OnBeforeScaleRendered(this, Cv);
  if (!FTransparent) {
    DrawOpaque(Cv);
    return;
  }
  Cv.Pen().SetColor(FColorBackGnd);
  Cv.Brush().SetColor(FColorBackGnd);
  Cv.Brush().SetStyle(bsSolid);
  Cv.Rectangle(0, 0, Width(), Height());
  DrawAxisOn(Cv, 0, 0);
  if (OnAfterScaleRendered) OnAfterScaleRendered(this, Cv);
}

void TScale::SavePNG(const std::string& FileName, double DotsPerInch) {
  // The ratio from DotsPerInch sets how many pixels the bitmap has for the control's logical size.
  const double Ratio = PixelRatioForDpi(DotsPerInch);
  // An empty control is refused before the file is opened, so no file is written for it.
  if (Width() <= 0 || Height() <= 0)
    throw EInvalidGraphic("Cannot save \"" + FileName + "\": the scale has no area");
  TBitmap Bmp;
  Bmp.SetLogicalSize(Width(), Height(), Ratio);
  RenderStandAlone(Bmp.Canvas());
  TFileStream F(FileName, fmCreate);
  Bmp.SaveToStream(F, ifPNG);
}

void TScale::SaveSVG(const std::string& FileName) {
  // The SVG canvas is a vector canvas, so the file keeps the scale as vector drawing.
  TSvgCanvas Cv(Width(), Height());
  RenderStandAlone(Cv);
  Cv.SaveToFile(FileName);
}

void TScale::Resize() {
  // The transform depends on the size, so it is recomputed before the repaint.
  CalcTransform();
  UpdateScale();
  TCustomControl::Resize();
}

void TScale::Loaded() {
  // PaintScale does nothing while loading, so the transform and the picture are made here, once
  // all properties have been read.
  TCustomControl::Loaded();
  CalcTransform();
  UpdateScale();
}

// ---- Mouse --------------------------------------------------------------------------------

void TScale::MouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  if (!Shift.Contains(ssLeft)) return;
  // Along the scale the pointer must lie between the margins; across the scale, any point inside
  // the control counts. A move outside is ignored without ending the drag.
  const bool Inside = IsHoriz() ? FMarginLeft < X && X < Width() - FMarginRight && 0 < Y &&
                                      Y < Height()
                                : 0 < X && X < Width() && FMarginTop < Y &&
                                      Y < Height() - FMarginBottom;
  if (!Inside) return;
  // The first move with the left button held records the anchor, that is the position and the
  // range at that moment; later moves work out the range from the anchor, so the result depends
  // only on the total drag.
  if (!FLeftButtonDown) {
    FAnchorX = X;
    FAnchorY = Y;
    FAnchorLow = FRangeLow;
    FAnchorHigh = FRangeHigh;
  } else {
    double Lo = 0, Hi = 0;
    // Only the anchor coordinate along the scale is passed; FRangeHigh and FRangeLow are the
    // current range, and FAnchorLow and FAnchorHigh are the range at the anchor.
    if (Rescale(X, Y, IsHoriz() ? FAnchorX : FAnchorY, FRangeHigh, FRangeLow, FLogarithmic,
                FScaleType, FMouseAction, FAnchorLow, FAnchorHigh, FMarginLeft, FMarginRight,
                FMarginTop, FMarginBottom, Width(), Height(), Lo, Hi)) {
      const bool Old = FSuppressPaint;
      // SetRange is kept from painting, so that the scale is painted once, by the UpdateScale
      // after the flag is restored.
      FSuppressPaint = true;
      SetRange(Lo, Hi);
      FSuppressPaint = Old;
      UpdateScale();
      if (OnZoomPan) OnZoomPan(this);
    }
  }
  FLeftButtonDown = true;
}

void TScale::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  // Releasing any button ends the drag, so the next left-button move sets a new anchor.
  FLeftButtonDown = false;
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TScale::DblClick() {
  // A double click toggles between pan and zoom; other modes are left as they are.
  if (FMouseAction == maPan)
    FMouseAction = maZoom;
  else if (FMouseAction == maZoom)
    FMouseAction = maPan;
  TCustomControl::DblClick();
}

// ---- Rescale ------------------------------------------------------------------------------

bool Rescale(int32_t X, int32_t Y, int32_t AnchorPos, double RangeHigh, double RangeLow,
             bool Logarithmic, TScaleType ScaleType, TMouseActMode MouseAction, double Lo,
             double Hi, int32_t LRim, int32_t RRim, int32_t TRim, int32_t BRim, int32_t Width,
             int32_t Height, double& NewLo, double& NewHi) {
  // Works out a range from a drag going from AnchorPos to (X, Y), starting from the anchor range
  // Lo..Hi; when the mode, the geometry or the result cannot be used it returns false and leaves
  // NewLo and NewHi untouched.
  const bool Horiz = ScaleType == sctXB || ScaleType == sctXT;
  // Pixel arithmetic in doubles: differences of 32-bit coordinates may overflow int.
  const double x = X, y = Y, a = AnchorPos, L = LRim, R = RRim, T = TRim, B = BRim;
  const double W = Width, H = Height;
  // G and F are the lengths of the drawing area between the margins, along x and along y.
  const double G = W - L - R, F = H - T - B;
  double NLo = 0, NHi = 0;
  switch (MouseAction) {
    case maPan:
      if ((Horiz ? G : F) == 0) return false;
      if (Logarithmic) {
        // A log pan turns the drag's share of the area times the log of the current range into a
        // factor: for 1..100 on a 400-pixel area, a 200-pixel drag to the left gives exp(ln 100 *
        // 0.5) = 10, so 1..100 becomes 10..1000.
        const double Ratio = std::log(RangeHigh / RangeLow);
        const double g = std::exp(Horiz ? Ratio * (a - x) / G : Ratio * (y - a) / F);
        NLo = Lo * g;
        NHi = Hi * g;
      } else if (Horiz) {
        // A linear pan moves both ends by the drag's share of the range: 0..100 on 400 pixels
        // dragged 100 pixels right gives d = 25 and the range -25..75; the vertical case flips the
        // sign because screen y grows downward.
        const double d = (x - a) * (Hi - Lo) / G;
        NLo = Lo - d;
        NHi = Hi - d;
      } else {
        const double e = (y - a) * (Hi - Lo) / F;
        NLo = Lo + e;
        NHi = Hi + e;
      }
      break;
    case maZoom:
      if ((Horiz ? G : F) == 0) return false;
      if (Logarithmic) {
        const double m = std::sqrt(Lo * Hi), s = std::log(Hi / m);
        // Grabbing in the high half (right half, or top half on a vertical scale) moves the high
        // end and keeps the low end fixed; grabbing in the low half does the reverse.
        const bool HighHalf = Horiz ? a >= L + G / 2 : a <= T + F / 2;
        const double Drag = Horiz ? (HighHalf ? (a - x) / G : (x - a) / G)
                                  : (HighHalf ? (y - a) / F : (a - y) / F);
        // Drag is positive toward the fixed end; the moved end is placed s*(Drag+1) away in log
        // from the geometric middle m, so with no drag it stays put. For 1..100 (m = 10, s = ln
        // 10) and Drag = 0.5, the high end becomes 10^2.5, about 316.
        NLo = HighHalf ? Lo : m / std::exp(s * (Drag + 1));
        NHi = HighHalf ? m * std::exp(s * (Drag + 1)) : Hi;
      } else if (Horiz) {
        NLo = Lo;
        NHi = Hi;
        // The grabbed value stays under the cursor: 0..100 on 400 pixels with L = 20, grabbed at a
        // = 320 (value 75) and dragged to x = 220, gives NHi = 100*300/200 = 150, and 75 now sits
        // at 220.
        if (a >= L + G / 2)
          NHi = Lo + (Hi - Lo) * (a - L) / (x - L);
        else
          NLo = Hi - (Hi - Lo) * (W - a - R) / (W - x - R);
      } else {
        NLo = Lo;
        NHi = Hi;
        // This mirrors the horizontal case, with positions measured up from the bottom margin
        // instead of right from the left margin.
        if (a <= T + F / 2)
          NHi = Lo + (Hi - Lo) * (H - a - B) / (H - y - B);
        else
          NLo = Hi - (Hi - Lo) * (a - T) / (y - T);
      }
      break;
    case maZoomDrag: {
      if ((Horiz ? W : H) == 0) return false;
      // The range is scaled about its middle by f, which is 1 minus the drag's share of the whole
      // control: dragging right by a quarter of the width gives f = 0.75, so 0..100 becomes
      // 12.5..87.5; dragging up on a vertical scale shrinks the range the same way.
      const double f = Horiz ? 1 - (x - a) / W : 1 + (y - a) / H;
      if (Logarithmic) {
        // In log mode it is the log half-width about the geometric middle that is scaled by f.
        const double m = std::sqrt(Lo * Hi), k = std::exp(std::log(Hi / m) * f);
        NLo = m / k;
        NHi = m * k;
      } else {
        const double c = (Lo + Hi) / 2;
        NLo = c - (Hi - Lo) * f / 2;
        NHi = c + (Hi - Lo) * f / 2;
      }
      break;
    }
    default:
      return false;
  }
  // A drag onto the fixed end divides by zero; a collapsed range is no range.
  if (!std::isfinite(NLo) || !std::isfinite(NHi) || NLo == NHi) return false;
  // A logarithmic result is refused unless both ends are positive.
  if (Logarithmic && !(NLo > 0 && NHi > 0)) return false;
  NewLo = NLo;
  NewHi = NHi;
  return true;
}

} // namespace zef

// TMeter and TNeedleLayout: settings, geometry, the value/angle conversions, limit watching
// and painting (background, bands, scale, caption, needles, rims, anchor, lamps, frame).
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "ZEF_Meter.h"
#include "ZEF_math1.h"
#include "ZEF_stringl.h"
#include "paint_internal.h"
#include "graphics/canvas.h"
#include "graphics/canvasscope.h"
#include "rtl/mathfn.h"
#include "rtl/numconv.h"

namespace zef {

namespace {

// Values at or below this are refused on a logarithmic scale.
constexpr double kLogFloor = 1e-100;
// Degrees to radians.
constexpr double kRad = std::numbers::pi / 180;
// Far points for the radial rays of Arc and Pie, so that the rounding to pixels does not
// bend the ray.
constexpr double kFarRay = 10000;

bool Finite(double V) { return std::isfinite(V); }

TPoint FarPoint(int32_t CX, int32_t CY, double Degrees) {
  // Screen Y grows downward, so the sine is subtracted; angles turn counter-clockwise on screen
  // from the positive X axis.
  return {CX + RoundInt(std::cos(Degrees * kRad) * kFarRay),
          CY - RoundInt(std::sin(Degrees * kRad) * kFarRay)};
}

// The scale angle of each layout, degrees.
constexpr std::array<double, 6> kScaleAngles = {90, 120, 180, 270, 300, 360};

} // namespace

// ---- TNeedleLayout ------------------------------------------------------------------------

void TNeedleLayout::Assign(const TPersistent& Source) {
  // Sources that are not needle layouts are handed to the base class.
  const auto* N = dynamic_cast<const TNeedleLayout*>(&Source);
  if (N == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  FHeadSize = N->FHeadSize;
  FHeadAngle = N->FHeadAngle;
  FHeadMidLeng = N->FHeadMidLeng;
  FThickness = N->FThickness;
  FColorBody = N->FColorBody;
  FColorOutline = N->FColorOutline;
  FPercentNeedleLength = N->FPercentNeedleLength;
  FShadowDx = N->FShadowDx;
  FShadowDy = N->FShadowDy;
  FShadowColor = N->FShadowColor;
  FVisible = N->FVisible;
  // The change handler is copied from Source as well, and the copied handler is then called once.
  OnChange = N->OnChange;
  if (OnChange) OnChange(this);
}

// ---- TMeter: settings ---------------------------------------------------------------------

TMeter::TMeter(TComponent* AOwner)
    : TGraphicControl(AOwner),
      FNeedle(std::make_unique<TNeedleLayout>()),
      FNeedleSec(std::make_unique<TNeedleLayout>()) {
  // Only the main needle is visible at first.
  FNeedleSec->SetVisible(false);
  // Both needles share one handler, which repaints the meter on any layout change.
  FNeedle->OnChange = [this](TObject*) { Invalidate(); };
  FNeedleSec->OnChange = FNeedle->OnChange;
  FFontCaption.Assign(Font());
  FFontCaption.OnChange = [this](TObject*) { Invalidate(); };
  // Calls the base SetBounds directly, so CalcGeometry runs explicitly on the next line.
  TGraphicControl::SetBounds(0, 0, 297, 209);
  CalcGeometry();
}

TMeter::~TMeter() = default;

// The upper bound is max(FMin, FMax) so that std::clamp never gets a high bound below its low
// bound.
double TMeter::Clamped(double V) const { return std::clamp(V, FMin, std::max(FMin, FMax)); }

void TMeter::SetValue(double Value) {
  if (!Finite(Value)) return;
  // While loading, values are stored unclamped, because the range may not be read yet; Loaded
  // later clamps them through RangeChanged.
  if (!Loading()) Value = Clamped(Value);
  if (Value == FValue) return;
  FValue = Value;
  if (Loading()) return;
  // Limit events fire on each change of the main value, and only while the main needle is visible.
  if (FNeedle->Visible()) CheckLimits();
  Invalidate();
}

void TMeter::SetValueSec(double Value) {
  if (!Finite(Value)) return;
  if (!Loading()) Value = Clamped(Value);
  if (Value == FValueSec) return;
  FValueSec = Value;
  if (!Loading()) Invalidate();
}

void TMeter::CheckLimits() {
  FHighFlag = FLowFlag = false;
  // With thresholds 20 and 80, a value of 80 raises OnOverFlow, 20 raises OnUnderFlow, and 50
  // raises OnNormalRange.
  if (FValue >= FThresholdHigh) {
    FHighFlag = true;
    if (OnOverFlow) OnOverFlow(this);
  } else if (FValue > FThresholdLow) {
    if (OnNormalRange) OnNormalRange(this);
  } else {
    FLowFlag = true;
    if (OnUnderFlow) OnUnderFlow(this);
  }
}

// Keeps all values and thresholds inside the range after a bound changes, and resets the flags
// without firing any event.
void TMeter::RangeChanged() {
  FValue = Clamped(FValue);
  FValueSec = Clamped(FValueSec);
  FThresholdLow = Clamped(FThresholdLow);
  FThresholdHigh = Clamped(FThresholdHigh);
  FHighFlag = FValue >= FThresholdHigh;
  FLowFlag = !FHighFlag && FValue <= FThresholdLow;
  Invalidate();
}

void TMeter::SetMeterMinValue(double Value) {
  if (!Finite(Value) || (FLogarithmic && Value <= kLogFloor) || Value == FMin) return;
  FMin = Value;
  // A minimum at or above the maximum pushes the maximum up: minimum 10 with maximum 5 gives
  // maximum 11.
  if (FMin >= FMax) FMax = FMin + 1;
  RangeChanged();
}

void TMeter::SetMeterMaxValue(double Value) {
  if (!Finite(Value) || (FLogarithmic && Value <= kLogFloor) || Value == FMax) return;
  FMax = Value;
  if (FMax <= FMin) {
    FMin = FMax - 1;
    // On a log scale the minimum must stay above kLogFloor. A maximum of 0.5 first gives a minimum
    // of -0.5, which is then replaced by 0.05.
    if (FLogarithmic && FMin <= kLogFloor) FMin = FMax / 10;
  }
  RangeChanged();
}

void TMeter::SetLogarithmic(bool Value) {
  // A log scale is accepted only when both bounds lie above kLogFloor, since Fraction takes their
  // logarithms.
  if (Value == FLogarithmic || (Value && (FMin <= kLogFloor || FMax <= kLogFloor))) return;
  FLogarithmic = Value;
  RangeChanged();
}

void TMeter::SetThresholdLow(double Value) {
  if (!Finite(Value) || (FLogarithmic && Value <= kLogFloor)) return;
  Value = Clamped(Value);
  if (Value == FThresholdLow) return;
  FThresholdLow = Value;
  // Raising the low threshold above the high one drags the high threshold up with it.
  if (FThresholdHigh < FThresholdLow) FThresholdHigh = FThresholdLow;
  FHighFlag = FValue >= FThresholdHigh;
  // Only the underflow event can fire here; the high flag is recomputed silently.
  if (!Loading() && FValue <= FThresholdLow) {
    FLowFlag = true;
    FHighFlag = false;
    if (OnUnderFlow) OnUnderFlow(this);
  }
  Invalidate();
}

void TMeter::SetThresholdHigh(double Value) {
  if (!Finite(Value) || (FLogarithmic && Value <= kLogFloor)) return;
  Value = Clamped(Value);
  if (Value == FThresholdHigh) return;
  FThresholdHigh = Value;
  if (FThresholdLow > FThresholdHigh) FThresholdLow = FThresholdHigh;
  FHighFlag = FValue >= FThresholdHigh;
  // Both flags are recomputed, but no event fires.
  FLowFlag = !FHighFlag && FValue <= FThresholdLow;
  Invalidate();
}

void TMeter::SetMeterLayout(TMeterLayout Value) {
  if (Value == FMeterLayout) return;
  FMeterLayout = Value;
  CalcGeometry();
  Invalidate();
}

// The tick count is clamped to 2 to 21 before it reaches CalcScalePars.
void TMeter::SetMeterNrTicks(int32_t Value) { SetField(FMeterNrTicks, std::clamp(Value, 2, 21)); }

void TMeter::SetMeterDecPlaces(int32_t Value) {
  SetField(FMeterDecPlaces, std::clamp(Value, 0, 4));
}

void TMeter::SetScaleBkWidth(double Value) {
  // NaN is rejected explicitly because std::clamp would pass it through unchanged.
  if (std::isnan(Value)) return;
  SetField(FScaleBkWidth, std::clamp(Value, 0.0, 100.0));
}

void TMeter::SetRimTop(int32_t Value) {
  // Negative rim widths are stored as 0.
  if (std::max(Value, 0) == FRimTop) return;
  FRimTop = std::max(Value, 0);
  CalcGeometry();
  Invalidate();
}

void TMeter::SetRimBottom(int32_t Value) {
  if (std::max(Value, 0) == FRimBottom) return;
  FRimBottom = std::max(Value, 0);
  CalcGeometry();
  Invalidate();
}

void TMeter::SetRimSide(int32_t Value) {
  if (std::max(Value, 0) == FRimSide) return;
  FRimSide = std::max(Value, 0);
  CalcGeometry();
  Invalidate();
}

// An empty name gives an empty bitmap and true. If loading throws a std::exception, the name is
// cleared so the property no longer names the file, the bitmap stays empty, and false is returned.
bool TMeter::LoadImage(std::string& Name, TBitmap& Bmp) {
  Bmp.SetSize(0, 0);
  if (Name.empty()) return true;
  try {
    Bmp.LoadFromFile(Name);
    return true;
  } catch (const std::exception&) {
    Name.clear();
    Bmp.SetSize(0, 0);
    return false;
  }
}

void TMeter::SetAnchorImage(const std::string& Value) {
  if (Value == FAnchorImage) return;
  FAnchorImage = Value;
  // While loading, the file is read in Loaded instead, after all properties are set.
  if (!Loading()) LoadImage(FAnchorImage, FAnchorBmp);
  FAnchorBmp.SetTransparent(true);
  Invalidate();
}

void TMeter::SetBackGroundImg(const std::string& Value) {
  if (Value == FBackGroundImg) return;
  FBackGroundImg = Value;
  if (!Loading()) LoadImage(FBackGroundImg, FBackBmp);
  Invalidate();
}

void TMeter::Loaded() {
  TGraphicControl::Loaded();
  LoadImage(FAnchorImage, FAnchorBmp);
  FAnchorBmp.SetTransparent(true);
  LoadImage(FBackGroundImg, FBackBmp);
  // Clamps the values read during loading to the now-complete range.
  RangeChanged();
}

void TMeter::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) {
  TGraphicControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  // The centre and radius depend on the size, so they are recomputed on every resize.
  CalcGeometry();
}

// ---- Geometry -----------------------------------------------------------------------------

double TMeter::ScaleAngle() const { return kScaleAngles[FMeterLayout]; }

void TMeter::CalcGeometry() {
  const int32_t W = Width(), H = Height();
  // Vert is the height between the rims less an 8-pixel margin at each end; Side is half the width
  // less a rim and 8 pixels.
  const double Vert = H - FRimBottom - FRimTop - 16;
  const double Side = W / 2 - FRimSide - 8;
  double R = Vert;
  bool Centred = true; // the centre lies R below the top rim instead of above the bottom rim
  switch (FMeterLayout) {
    case mlCirc90: Centred = false; break;
    case mlCirc120:
      // For 120 degrees the arc's ends lie R*cos 30° to each side of the centre, so R may be up to
      // half-width / 0.866, that is half-width * 1.1547.
      R = std::min(Vert, (W / 2.0 - FRimSide - 8) * 1.1547);
      Centred = false;
      break;
    case mlCirc180:
      R = std::min(Vert, Side);
      Centred = false;
      break;
    // From 270 degrees up, the arc reaches R*sin 45° below the centre, so R + 0.7071R must fit in
    // Vert. For 300 degrees this is R + 0.866R; for 360 degrees it is 2R.
    case mlCirc270: R = std::min(Side, Vert / 1.7071); break;
    case mlCirc300: R = std::min(Side, Vert / 1.866); break;
    case mlCirc360: R = std::min(Side, Vert / 2); break;
  }
  // A control smaller than its rims and margins gives radius 0 rather than a negative one.
  FRadius = std::max(0, RoundInt(R));
  FOriginX = W / 2;
  // The three smaller layouts put the centre 8 pixels above the bottom rim. With H = 209, W = 297,
  // no rims and mlCirc180: R = min(193, 140) = 140, and the origin is (148, 201).
  FOriginY = Centred ? RoundInt(FRimTop + 8 + R) : H - FRimBottom - 8;
}

// Gives the value's position along the scale, from 0 at the minimum to 1 at the maximum; a log
// scale uses logarithms, so with range 1 to 100, the value 10 gives 0.5.
long double TMeter::Fraction(double V) const {
  V = Clamped(V);
  if (FLogarithmic) {
    const long double Span =
        std::log(static_cast<long double>(FMax)) - std::log(static_cast<long double>(FMin));
    return Span > 0 ? (std::log(static_cast<long double>(V)) -
                       std::log(static_cast<long double>(FMin))) /
                          Span
                    : 0;
  }
  const long double Span = static_cast<long double>(FMax) - FMin;
  // An empty or non-finite span puts every value at the minimum.
  return Span > 0 && std::isfinite(Span) ? (static_cast<long double>(V) - FMin) / Span : 0;
}

double TMeter::CalcNeedleAngle(double Value) const {
  const double A = ScaleAngle();
  // The minimum lies at 90 + A/2 degrees and the maximum at 90 - A/2. For A = 180 that is left
  // (180), up (90) at mid-range, and right (0).
  return 90 + A / 2 - A * static_cast<double>(Fraction(Value));
}

void TMeter::ConvertToPixelCoords(int32_t& X, int32_t& Y, double PctRadius, double Value) const {
  const double T = CalcNeedleAngle(Value) * kRad, Dist = FRadius * PctRadius / 100;
  X = FOriginX + RoundInt(std::cos(T) * Dist);
  Y = FOriginY - RoundInt(std::sin(T) * Dist);
}

bool TMeter::ConvertPixelToValue(int32_t XPos, int32_t YPos, double& MeterValue) const {
  const double A = ScaleAngle();
  // The point's direction from the origin in degrees, counter-clockwise, with screen Y flipped.
  const double Phi = std::atan2(double(FOriginY - YPos), double(XPos - FOriginX)) / kRad;
  // Degrees clockwise from the minimum's direction.
  double D = std::fmod(90 + A / 2 - Phi, 360.0);
  // fmod can return a negative value, which is moved into 0 to 360.
  if (D < 0) D += 360;
  // A point outside the scale's sweep gives 0 and false. On a 180-degree scale, a point straight
  // below the centre has D = 270.
  if (D > A + 1e-9) {
    MeterValue = 0;
    return false;
  }
  // For A = 180, a point straight above the centre has D = 90, F = 0.5, and yields mid-range, or
  // the geometric mean on a log scale.
  const long double F = D / A;
  if (FLogarithmic)
    MeterValue = double(std::exp(
        std::log(static_cast<long double>(FMin)) +
        F * (std::log(static_cast<long double>(FMax)) - std::log(static_cast<long double>(FMin)))));
  else
    MeterValue = double(FMin + F * (static_cast<long double>(FMax) - FMin));
  MeterValue = Clamped(MeterValue);
  return true;
}

void TMeter::TickParameters(double& FirstTick, double& TickDist, int32_t& MinorIntervals) const {
  long double First = 0, Dist = 0;
  uint16_t Sub = 1;
  // CalcScalePars chooses the first tick, the spacing and the number of minor intervals for the
  // requested tick count and the range.
  CalcScalePars(FMeterNrTicks, FMin, FMax, First, Dist, Sub);
  FirstTick = double(First);
  TickDist = double(Dist);
  MinorIntervals = Sub;
}

// ---- Mouse --------------------------------------------------------------------------------

void TMeter::MouseMoveInMeter(TShiftState Shift, int32_t X, int32_t Y) {
  double V = 0;
  const bool Within = ConvertPixelToValue(X, Y, V);
  // When the pointer is outside the sweep, the handler gets Within false and the value 0.
  if (OnMouseMoveInMeter) OnMouseMoveInMeter(this, Within, Shift, V);
}

void TMeter::MouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  TGraphicControl::MouseMove(Shift, X, Y);
  MouseMoveInMeter(Shift, X, Y);
}

// ---- Painting -----------------------------------------------------------------------------

void TMeter::Paint() {
  UsePixelRatio(FBmp, Canvas().PixelRatio());
  DrawTo(FBmp);
  Canvas().Draw(0, 0, FBmp);
}

void TMeter::DrawTo(TBitmap& Bmp) {
  TCanvas* Picture = BeginPicture(Bmp, Width(), Height(), FColorBakG);
  if (Picture == nullptr) return;
  TCanvas& Cv = *Picture;
  const TAntialiasScope Smooth(Cv, FAntialiasing);
  const int32_t W = Width(), H = Height();
  // The background image goes over FColorBakG, and everything after paints over it.
  if (!FBackBmp.Empty()) {
    switch (FBkgndFillMode) {
      case bfSimple: Cv.Draw(0, 0, FBackBmp); break;
      case bfStretch: Cv.StretchDraw({0, 0, W, H}, FBackBmp); break;
      case bfTile:
        for (int32_t Y = 0; Y < H; Y += FBackBmp.Height())
          for (int32_t X = 0; X < W; X += FBackBmp.Width()) Cv.Draw(X, Y, FBackBmp);
        break;
    }
  }
  // The order of layers matters: bands, scale, caption and needles are drawn first, so the rims
  // drawn later cover any part of them outside the dial opening.
  if (FScaleBkVisible) DrawBands(Cv);
  if (FScaleVisible) DrawScale(Cv);
  if (!FCaption.empty()) {
    Cv.SetFont(FFontCaption);
    Cv.Brush().SetStyle(bsClear);
    const TSize S = Cv.TextExtent(FCaption);
    // The caption is centred a third of the radius above the origin.
    Cv.TextOut(FOriginX - S.cx / 2, FOriginY - FRadius / 3 - S.cy / 2, FCaption);
    Cv.Brush().SetStyle(bsSolid);
  }
  bool NeedleDrawn = false;
  // The handler can set NeedleDrawn to replace both default needles.
  if (OnBeforeDrawNeedle) OnBeforeDrawNeedle(this, Cv, NeedleDrawn);
  if (!NeedleDrawn) {
    // The secondary needle is drawn first, so the main needle lies on top of it.
    if (FNeedleSec->Visible()) DrawNeedle(Cv, *FNeedleSec, FValueSec);
    if (FNeedle->Visible()) DrawNeedle(Cv, *FNeedle, FValue);
  }
  DrawRims(Cv);
  if (FAnchorCovered) DrawAnchor(Cv);
  // 10-pixel lamps inside the top rim: the high-limit lamp on the right, the low-limit lamp on the
  // left.
  if (FLimWatchHighOn) DrawLamp(Cv, W - FRimSide - 18, FRimTop + 8, FHighFlag);
  if (FLimWatchLowOn) DrawLamp(Cv, FRimSide + 8, FRimTop + 8, FLowFlag);
  if (OnMeterRendered) OnMeterRendered(this, Cv);
  DrawSchemeFrame(Cv, FFrameStyle, FColorScheme, 0, 0, W - 1, H - 1);
}

void TMeter::DrawBands(TCanvas& Cv) {
  // The bands reach 4 pixels beyond the scale radius.
  const int32_t CX = FOriginX, CY = FOriginY, R = FRadius + 4;
  const auto Segment = [&](double From, double To, TColor Color) {
    // Angles fall as values rise, so the segment's upper value gives the start angle.
    const double A1 = CalcNeedleAngle(To), A2 = CalcNeedleAngle(From);
    // Empty segments are skipped, for example the low band when ThresholdLow equals the minimum.
    if ((A2 - A1) * kRad < 1e-6) return;
    Cv.Pen().SetColor(Color);
    Cv.Brush().SetColor(Color);
    // A 360-degree band is drawn as a whole disc.
    if (A2 - A1 >= 360 - 1e-9) {
      Cv.Ellipse(CX - R, CY - R, CX + R + 1, CY + R + 1);
      return;
    }
    if (FAntialiasing) {
      // Smooth: the exact sector; a polygon through whole pixels would show its corners.
      const TPoint From = FarPoint(CX, CY, A1), To = FarPoint(CX, CY, A2);
      Cv.Pie(CX - R, CY - R, CX + R + 1, CY + R + 1, From.X, From.Y, To.X, To.Y);
      return;
    }
    // The sector as a polygon: the centre and its arc in steps of about two pixels, which
    // fills far faster than a pie shape of the canvas.
    const int32_t Steps = std::max(2, RoundInt((A2 - A1) * kRad * R / 2));
    std::vector<TPoint> Sector{{CX, CY}};
    for (int32_t I = 0; I <= Steps; ++I) {
      const double T = (A1 + (A2 - A1) * I / Steps) * kRad;
      Sector.push_back({CX + RoundInt(std::cos(T) * R), CY - RoundInt(std::sin(T) * R)});
    }
    Cv.Polygon(Sector);
  };
  Segment(FMin, FThresholdLow, FColorSclBkLow);
  Segment(FThresholdLow, FThresholdHigh, FColorSclBkNorm);
  Segment(FThresholdHigh, FMax, FColorSclBkHigh);
  // A disc in the background colour cuts the bands down to a ring. For radius 100 and a width of
  // 20 percent, the disc has radius 80.
  const int32_t Inner = RoundInt(FRadius * (100 - FScaleBkWidth) / 100);
  Cv.Pen().SetColor(FColorBakG);
  Cv.Brush().SetColor(FColorBakG);
  Cv.Ellipse(CX - Inner, CY - Inner, CX + Inner + 1, CY + Inner + 1);
}

void TMeter::DrawTick(TCanvas& Cv, long double Frac, int32_t Inner) {
  const double A = ScaleAngle();
  // The same angle that CalcNeedleAngle gives, taken straight from a fraction, so log and linear
  // ticks share one path.
  const double T = (90 + A / 2 - A * double(Frac)) * kRad;
  const double C = std::cos(T), S = std::sin(T);
  Cv.MoveTo(FOriginX + RoundInt(C * Inner), FOriginY - RoundInt(S * Inner));
  Cv.LineTo(FOriginX + RoundInt(C * FRadius), FOriginY - RoundInt(S * FRadius));
}

void TMeter::DrawLabel(TCanvas& Cv, long double Frac, double Value) {
  // Decades read best in their shortest form ("0.001", "1", "1E-5"); linear ticks all get
  // MeterDecPlaces decimals.
  std::string Label = FLogarithmic ? FloatToStr(Value) : strff(Value, 1, FMeterDecPlaces);
  const double A = ScaleAngle();
  const double T = (90 + A / 2 - A * double(Frac)) * kRad;
  const double C = std::cos(T), S = std::sin(T);
  const TSize Ext = Cv.TextExtent(Label);
  // Half the label's extent along the radius, so that labels keep clear of the ticks.
  const double Dist = FRadius - 14 - (std::abs(C) * Ext.cx + std::abs(S) * Ext.cy) / 2;
  const int32_t X = FOriginX + RoundInt(C * Dist), Y = FOriginY - RoundInt(S * Dist);
  // The handler may change the text and the position, so the text is measured again before it is
  // centred.
  if (OnBeforeDrawScaleLabel) OnBeforeDrawScaleLabel(this, Cv, Label, X, Y);
  const TSize E = Cv.TextExtent(Label);
  Cv.TextOut(X - E.cx / 2, Y - E.cy / 2, Label);
}

void TMeter::DrawScale(TCanvas& Cv) {
  const int32_t CX = FOriginX, CY = FOriginY, R = FRadius;
  Cv.Pen().SetColor(FColorScale);
  Cv.SetFont(Font());
  Cv.Font().SetColor(FColorScale);
  Cv.Brush().SetStyle(bsClear);
  if (FMeterScaleLine) {
    const double A = ScaleAngle();
    if (A >= 360) {
      Cv.Ellipse(CX - R, CY - R, CX + R + 1, CY + R + 1);
    } else {
      // The arc spans the directions from 90 - A/2 to 90 + A/2 degrees, which are the maximum's
      // and the minimum's.
      const TPoint P1 = FarPoint(CX, CY, 90 - A / 2), P2 = FarPoint(CX, CY, 90 + A / 2);
      Cv.Arc(CX - R, CY - R, CX + R + 1, CY + R + 1, P1.X, P1.Y, P2.X, P2.Y);
    }
  }
  const auto Major = [&](long double Frac, double V) {
    DrawTick(Cv, Frac, R - 8);
    DrawLabel(Cv, Frac, V);
  };
  const auto Minor = [&](long double Frac) {
    if (FMeterShortTicks) DrawTick(Cv, Frac, R - 4);
  };
  // A 360-degree scale would draw the maximum's label on top of the minimum's.
  const auto Labelled = [&](long double Frac) { return ScaleAngle() < 360 || Frac < 1 - 1e-9; };

  if (FLogarithmic) {
    const double LMin = std::log10(FMin), LMax = std::log10(FMax);
    // Whole powers of ten inside the range. For 0.5 to 2000, K1 = 0 and K2 = 3 give 1, 10, 100 and
    // 1000.
    const int32_t K1 = int32_t(std::ceil(LMin - 1e-9)), K2 = int32_t(std::floor(LMax + 1e-9));
    if (K1 <= K2) {
      const int32_t Decades = K2 - K1;
      // Many decades are thinned out: with 5 ticks requested and 12 decades, every third decade is
      // labelled.
      const int32_t Step =
          Decades > 2 * FMeterNrTicks ? (Decades + FMeterNrTicks - 1) / FMeterNrTicks : 1;
      for (int32_t K = K1; K <= K2; K += Step) {
        const double V = std::pow(10.0, K);
        if (Labelled(Fraction(V))) Major(Fraction(V), V);
      }
      // Minor ticks at 2 to 9 times each decade are drawn only when no decade is skipped. Starting
      // one decade below K1 covers the part of the range under the first power of ten, such as 0.5
      // to 0.9 for a minimum of 0.5.
      if (Step == 1)
        for (int32_t K = K1 - 1; K <= K2; ++K)
          for (int32_t M = 2; M <= 9; ++M) {
            const double V = M * std::pow(10.0, K);
            if (V >= FMin && V <= FMax) Minor(Fraction(V));
          }
      Cv.Brush().SetStyle(bsSolid);
      return;
    }
  }
  // A log range holding no whole power of ten falls through to evenly spaced ticks, placed by
  // Fraction in FracOf.
  double First = 0, Dist = 0;
  int32_t Sub = 1;
  TickParameters(First, Dist, Sub);
  const long double Span = static_cast<long double>(FMax) - FMin;
  // One tick for an empty range, or where the distance cannot separate two ticks.
  if (!(Dist > 0) || !std::isfinite(Dist) || !(Span > 0) || First + Dist == First) {
    Major(0, FMin);
    Cv.Brush().SetStyle(bsSolid);
    return;
  }
  // The ticks from First up to the maximum, capped at kMaxMeterTicks. First 0, spacing 20 and
  // maximum 100 give 6 ticks.
  const long double Count = std::min<long double>(
      std::floor((static_cast<long double>(FMax) - First) / Dist + 1e-9) + 1, kMaxMeterTicks);
  const auto FracOf = [&](long double V) {
    if (FLogarithmic) return Fraction(double(V));
    return (V - FMin) / Span;
  };
  for (int32_t I = 0; I < int32_t(Count); ++I) {
    long double V = First + static_cast<long double>(I) * Dist;
    if (std::abs(V) < Dist * 1e-9) V = 0; // no "-0.0" from rounding near zero
    if (Labelled(FracOf(V))) Major(FracOf(V), double(V));
  }
  // I = -1 fills the gap between the minimum and First. With First 20, spacing 20, 4 intervals and
  // minimum 5, this adds 5, 10 and 15.
  for (int32_t I = -1; I < int32_t(Count); ++I)
    for (int32_t J = 1; J < Sub; ++J) {
      const long double V = First + (I + static_cast<long double>(J) / Sub) * Dist;
      if (V >= FMin && V <= FMax) Minor(FracOf(V));
    }
  Cv.Brush().SetStyle(bsSolid);
}

void TMeter::DrawNeedle(TCanvas& Cv, const TNeedleLayout& N, double Value) {
  const double T = CalcNeedleAngle(Value) * kRad;
  const double DX = std::cos(T), DY = -std::sin(T); // the needle's direction on the screen
  const double NX = -DY, NY = DX;                   // perpendicular to it
  // The length is a percentage of the radius less 4, so a needle at 100 percent stops short of the
  // scale line.
  const double L = (FRadius - 4) * N.PercentNeedleLength() / 100.0;
  const double CX = FOriginX, CY = FOriginY;
  const double TX = CX + L * DX, TY = CY + L * DY;
  const double HalfHead = N.HeadAngle() / 2.0 * kRad;
  // M is where the shaft meets the head, HeadMidLeng back from the tip.
  const double MX = TX - N.HeadMidLeng() * DX, MY = TY - N.HeadMidLeng() * DY;
  // The head's back points: HeadSize back from the tip, HeadAngle/2 off the axis on either
  // side (+ on the side of the perpendicular).
  const double Back = N.HeadSize() * std::cos(HalfHead), Off = N.HeadSize() * std::sin(HalfHead);
  const double Half = N.Thickness() / 2.0;
  // The outline runs from the tip, down one side of the head and shaft to the centre, and back up
  // the other side.
  const std::array<std::pair<double, double>, 7> Corners = {{
      {TX, TY},
      {TX - Back * DX + Off * NX, TY - Back * DY + Off * NY},
      {MX + Half * NX, MY + Half * NY},
      {CX + Half * NX, CY + Half * NY},
      {CX - Half * NX, CY - Half * NY},
      {MX - Half * NX, MY - Half * NY},
      {TX - Back * DX - Off * NX, TY - Back * DY - Off * NY},
  }};
  const auto Draw = [&](int32_t OX, int32_t OY, TColor Body, TColor Outline) {
    std::vector<TPoint> P;
    for (const auto& [X, Y] : Corners) P.push_back({RoundInt(X) + OX, RoundInt(Y) + OY});
    Cv.Pen().SetColor(Outline);
    Cv.Brush().SetColor(Body);
    Cv.Brush().SetStyle(bsSolid);
    Cv.Polygon(P);
  };
  // The shadow is drawn first, offset and in one colour, so the needle body covers it.
  if (N.ShadowDx() != 0 || N.ShadowDy() != 0)
    Draw(N.ShadowDx(), N.ShadowDy(), N.ShadowColor(), N.ShadowColor());
  Draw(0, 0, N.ColorBody(), N.ColorOutline());
}

void TMeter::DrawRims(TCanvas& Cv) {
  const int32_t W = Width(), H = Height();
  // L, R, T and B bound the dial opening inside the rims.
  const int32_t L = FRimSide, R = W - FRimSide, T = FRimTop, B = H - FRimBottom;
  Cv.Brush().SetStyle(bsSolid);
  Cv.Brush().SetColor(FColorCover);
  // These fills paint the cover over everything outside the opening, including needle tips and
  // labels that reach past it.
  Cv.FillRect({0, 0, L, H});
  Cv.FillRect({R, 0, W, H});
  Cv.FillRect({0, 0, W, T});
  Cv.FillRect({0, B, W, H});
  // The dial's opening looks sunk into the cover: grey above and left, white below and right.
  Cv.Pen().SetColor(clGray);
  Cv.MoveTo(L - 1, B);
  Cv.LineTo(L - 1, T - 1);
  Cv.LineTo(R + 1, T - 1);
  Cv.Pen().SetColor(clWhite);
  Cv.MoveTo(R, T);
  Cv.LineTo(R, B);
  Cv.LineTo(L - 1, B);
}

void TMeter::DrawAnchor(TCanvas& Cv) {
  const int32_t CX = FOriginX, CY = FOriginY, A = FAnchorSize;
  // An anchor image, centred on the origin, replaces the drawn anchor even when FAnchorSize is not
  // positive.
  if (!FAnchorBmp.Empty()) {
    Cv.Draw(CX - FAnchorBmp.Width() / 2, CY - FAnchorBmp.Height() / 2, FAnchorBmp);
    return;
  }
  if (A <= 0) return;
  Cv.Brush().SetStyle(bsSolid);
  Cv.Brush().SetColor(FColorCover);
  Cv.Pen().SetColor(FColorCover);
  const TPoint Right = FarPoint(CX, CY, 0), Left = FarPoint(CX, CY, 180);
  const TPoint UpperLeft = FarPoint(CX, CY, 135), LowerRight = FarPoint(CX, CY, 315);
  // Relies on the layout order: from mlCirc270 on, the centre lies inside the dial, so the anchor
  // is a full disc. Its rim is split along the 135/315-degree diagonal, one half white and one
  // half grey.
  if (FMeterLayout >= mlCirc270) {
    Cv.Ellipse(CX - A, CY - A, CX + A + 1, CY + A + 1);
    Cv.Pen().SetColor(clWhite);
    Cv.Arc(CX - A, CY - A, CX + A + 1, CY + A + 1, LowerRight.X, LowerRight.Y, UpperLeft.X,
           UpperLeft.Y);
    Cv.Pen().SetColor(clGray);
    Cv.Arc(CX - A, CY - A, CX + A + 1, CY + A + 1, UpperLeft.X, UpperLeft.Y, LowerRight.X,
           LowerRight.Y);
    return;
  }
  // A half disc above the centre, joined to the bottom rim.
  const int32_t B = Height() - FRimBottom;
  // For the bottom-centred layouts, a half disc above the centre plus a bar down to the bottom
  // rim.
  Cv.Pie(CX - A, CY - A, CX + A + 1, CY + A + 1, Right.X, Right.Y, Left.X, Left.Y);
  Cv.FillRect({CX - A, CY, CX + A + 1, B});
  const TPoint Top = FarPoint(CX, CY, 90);
  Cv.Pen().SetColor(clWhite);
  // The left half of the outline is white and the right half is grey.
  Cv.Arc(CX - A, CY - A, CX + A + 1, CY + A + 1, Top.X, Top.Y, Left.X, Left.Y);
  Cv.MoveTo(CX - A, CY);
  Cv.LineTo(CX - A, B);
  Cv.Pen().SetColor(clGray);
  Cv.Arc(CX - A, CY - A, CX + A + 1, CY + A + 1, Right.X, Right.Y, Top.X, Top.Y);
  Cv.MoveTo(CX + A, CY);
  Cv.LineTo(CX + A, B);
}

void TMeter::DrawLamp(TCanvas& Cv, int32_t X, int32_t Y, bool Lit) {
  Cv.Brush().SetStyle(bsSolid);
  Cv.Brush().SetColor(Lit ? FLimWatchActColor : FLimWatchPsvColor);
  // A 10 by 10 lamp in the active or passive colour, set by Lit.
  Cv.FillRect({X, Y, X + 10, Y + 10});
  // Black outline inside a sunken bevel.
  DrawFrame(Cv, fsLowered, X - 2, Y - 2, X + 11, Y + 11, clWhite, clSilver, clGray, clBlack,
            clBlack);
}

} // namespace zef

// The rendering pipeline: chart bitmap (background, shadow, caption, scales), data-area
// background, grid, item replay, text labels, frame, mouse trace and cross-hairs, the
// repaint rule and the black-and-white mode.
#include <cmath>
#include <typeinfo>

#include "ZEF_rirove.h"
#include "rirove_internal.h"
#include "controls/forms.h"
#include "graphics/canvasscope.h"
#include "graphics/printer.h"
#include "rtl/mathfn.h"
#include "rtl/strings.h"

namespace zef {

namespace {
int32_t Clamp30k(int32_t V) { return rirove_internal::ClampPix(V); }
constexpr int kMaxGridLines = 1000;
} // namespace

// ---- Settings that repaint ----------------------------------------------------------------

void TCustomRIrove::SetGridDx(double Value) {
  // Values below -3 are ignored. 0 and -1 to -3 select the tick-based and logarithmic grid modes
  // handled by GridPositions.
  if (Value >= -3) SetAndRepaint(FGridDx, Value);
}

void TCustomRIrove::SetGridDy(double Value) {
  if (Value >= -3) SetAndRepaint(FGridDy, Value);
}

void TCustomRIrove::SetCaptionTrim(int32_t Value) {
  // 0 turns trimming off. Any other value is a percentage kept in 5..100, so 3 becomes 5 and 250
  // becomes 100.
  SetAndRepaint(FCaptionTrim, Value == 0 ? 0 : std::clamp(Value, 5, 100));
}

void TCustomRIrove::SetMinDupMarkDist(int32_t Value) {
  // The duplicate-mark distance is kept in 1..3, which also bounds the margin of the duplicate map
  // built in ReplayItemsAndLabels.
  SetAndRepaint(FMinDupMarkDist, std::clamp(Value, 1, 3));
}

void TCustomRIrove::SetAnnoBelowChart(bool Value) {
  FAnnoBelowChart = Value;
  RepaintNow();
}

void TCustomRIrove::SetAnnoTextOnTop(bool Value) {
  FAnnoTextOnTop = Value;
  RepaintNow();
}

void TCustomRIrove::SetAnnosVisible(bool Value) {
  FAnnosVisible = Value;
  RepaintNow();
}

void TCustomRIrove::SetAntialiasing(bool Value) {
  FAntialiasing = Value;
  // Both retained bitmaps take the new setting at once; the scales get it during the next
  // ConstructChartBmp.
  ApplyAntialiasing();
  StyleChanged(this);
}

void TCustomRIrove::ApplyAntialiasing() {
  FChartBmp.Canvas().SetAntialiasing(FAntialiasing);
  FDataBmp.Canvas().SetAntialiasing(FAntialiasing);
}

void TCustomRIrove::SetSuppressPaint(bool Value) {
  FSuppressPaint = Value;
  // Only turning suppression off repaints, catching up on changes made while painting was held
  // back.
  if (!Value) RepaintNow();
}

void TCustomRIrove::SetCrossHair(int32_t Ix, const TCrossHair& Value) {
  // Out-of-range indices 1..4 are ignored. OnChange is detached during Assign, so the copy raises
  // no change events and the single StyleChanged below triggers at most one repaint.
  if (Ix < 1 || Ix > 4) return;
  TCrossHair& C = *FCrossHair[static_cast<std::size_t>(Ix - 1)];
  const TNotifyEvent Handler = C.OnChange;
  C.OnChange = nullptr;
  C.Assign(Value);
  C.OnChange = Handler;
  StyleChanged(this);
}

void TCustomRIrove::SetParent(TWinControl* NewParent) {
  // The base class runs first so the control is parented before the flags change.
  TCustomControl::SetParent(NewParent);
  // Being placed in a window is what ends the initial paint suppression (without painting).
  if (NewParent != nullptr && !FWindowCreated) {
    FWindowCreated = true;
    FSuppressPaint = false;
  }
}

void TCustomRIrove::Loaded() {
  TCustomControl::Loaded();
  // Both layers' scales leave loading mode before the settings are applied, so ApplyScaleSettings
  // and AdjustScaling see the complete streamed values.
  for (std::size_t L = 0; L < 2; ++L) {
    FScaleX[L]->SetLoading(false);
    FScaleY[L]->SetLoading(false);
  }
  ApplyScaleSettings();
  AdjustScaling();
  RepaintNow();
}

// ---- Repainting ---------------------------------------------------------------------------

void TCustomRIrove::StyleChanged(TObject*) {
  // While designing, every style change repaints even when AutoRedraw is off.
  if (FAutoRedraw || Designing()) RepaintNow();
}

void TCustomRIrove::RepaintNow() {
  // Hidden charts do no work unless designing. With a parent form the window repaint goes through
  // Paint; without one only the retained bitmaps are rebuilt, so outputs and later ShowDataArea
  // calls still find current content.
  if (FSuppressPaint || LoadingNow() || (!Visible() && !Designing())) return;
  if (ParentForm() != nullptr) Repaint();
  else PaintBitmaps();
}

void TCustomRIrove::Paint() {
  if (FSuppressPaint || LoadingNow() || (!Visible() && !Designing())) return;
  // Both bitmaps are rebuilt on every paint before the chart bitmap is copied to the control.
  PaintBitmaps();
  Canvas().Draw(0, 0, FChartBmp);
}

// The chart and data-area bitmaps have the pixel ratio of the control's canvas, so that the
// picture is drawn at the screen's resolution and shown pixel for pixel.
void TCustomRIrove::SizeChartBmp() { FChartBmp.SetLogicalSize(Width(), Height(), Canvas().PixelRatio()); }

void TCustomRIrove::SizeDataBmp() {
  // One pixel larger than the data-area extents, matching the InitGraf region and the frame drawn
  // by FinishDataArea.
  FDataBmp.SetLogicalSize(DataAreaWidth() + 1, DataAreaHeight() + 1, Canvas().PixelRatio());
}

bool TCustomRIrove::DataBmpSized() {
  const double R = Canvas().PixelRatio();
  // Compares device pixels, so a change of screen pixel ratio alone also counts as unsized.
  return FDataBmp.PixelRatio() == R && FDataBmp.Width() == DevicePixels(DataAreaWidth() + 1, R) &&
         FDataBmp.Height() == DevicePixels(DataAreaHeight() + 1, R);
}

void TCustomRIrove::PaintBitmaps() {
  // Order matters here: the chart bitmap is filled first, then the data area is drawn and copied
  // over it at (FLRim, FTRim), and the cross-hairs go on last so they never become part of
  // FDataBmp.
  SizeChartBmp();
  ConstructChartBmp(FChartBmp.Canvas());
  SizeDataBmp();
  InitGraf(FDataBmp.Canvas(), 0, 0, DataAreaWidth() + 1, DataAreaHeight() + 1);
  ConstructDataBmp(FDataBmp, 0, 0, false, 0);
  // The mouse trace goes into the data bitmap only when PaintsMouseTrace allows it.
  if (PaintsMouseTrace()) DrawMouseTrace(FDataBmp.Canvas(), 0, 0);
  FChartBmp.Canvas().Draw(FLRim, FTRim, FDataBmp);
  DrawCrossHairs(FChartBmp.Canvas(), 0, 0);
}

// Copies the retained data area into the chart bitmap, draws the cross-hairs there and
// shows the result; the data-area bitmap itself never receives cross-hairs.
void TCustomRIrove::ShowDataArea() {
  const double R = Canvas().PixelRatio();
  // The chart bitmap is rebuilt only when its pixel ratio or device size no longer matches the
  // control. Otherwise its frame, caption and scales are reused, and copying the data bitmap over
  // it replaces the previous cross-hairs inside the data area.
  if (FChartBmp.PixelRatio() != R || FChartBmp.Width() != DevicePixels(Width(), R) ||
      FChartBmp.Height() != DevicePixels(Height(), R)) {
    SizeChartBmp();
    ConstructChartBmp(FChartBmp.Canvas());
  }
  FChartBmp.Canvas().Draw(FLRim, FTRim, FDataBmp);
  DrawCrossHairs(FChartBmp.Canvas(), 0, 0);
  // With no parent form or while suppressed, the result stays in FChartBmp only.
  if (!FSuppressPaint && ParentForm() != nullptr) Canvas().Draw(0, 0, FChartBmp);
}

void TCustomRIrove::ShowGraf() {
  if (Visible()) {
    // Marks every stored item as shown, so a later ShowGrafNewOnly starts from the last item. An
    // empty store gives 0.
    FData->LastShown = std::max(0, FData->Count() - 1);
    // With AutoRedraw the data area is rebuilt and shown directly. Otherwise RepaintNow applies
    // the usual suppression rules.
    if (FAutoRedraw) {
      SizeDataBmp();
      InitGraf(FDataBmp.Canvas(), 0, 0, DataAreaWidth() + 1, DataAreaHeight() + 1);
      ConstructDataBmp(FDataBmp, 0, 0, false, 0);
      ShowDataArea();
    } else {
      RepaintNow();
    }
  }
  // Charts showing the same container follow.
  ForEachSharer([this](TCustomRIrove& C) { C.StyleChanged(this); });
}

void TCustomRIrove::ForEachSharer(const std::function<void(TCustomRIrove&)>& Action) {
  // Runs Action on every chart that shares the data container except this one: the owner when this
  // chart is a user, and each registered user of the owner.
  TCustomRIrove* Owner = FDataOwner != nullptr ? FDataOwner : this;
  if (Owner != this) Action(*Owner);
  for (TCustomRIrove* U : Owner->FDataUsers)
    if (U != this) Action(*U);
}

void TCustomRIrove::ShowGrafNewOnly() {
  if (!Visible()) return;
  // The data bitmap is cleared only when its size or ratio changed. Otherwise it keeps its
  // contents and the new items are drawn over them.
  if (!DataBmpSized()) {
    SizeDataBmp();
    InitGraf(FDataBmp.Canvas(), 0, 0, DataAreaWidth() + 1, DataAreaHeight() + 1);
  }
  // Passing LastShown as FirstElem keeps ConstructDataBmpCanvas from drawing the grid again over
  // items already on the bitmap, except when LastShown is 0.
  ConstructDataBmp(FDataBmp, 0, 0, false, FData->LastShown);
  ShowDataArea();
  FData->LastShown = std::max(0, FData->Count() - 1);
}

// ---- Chart bitmap -------------------------------------------------------------------------

void TCustomRIrove::SetPrinterFont(TCanvas& Canvas, TFont& Font) const {
  // Only printer canvases are touched. The point size is read before the resolution changes and
  // then set again, so text keeps its physical size at the printer's pixels per inch.
  if (!Canvas.IsPrinterCanvas()) return;
  const int32_t Size = Font.Size();
  Font.SetPixelsPerInch(Printer().Resolution());
  Font.SetSize(Size);
}

void TCustomRIrove::ConstructChartBmp(TCanvas& Canvas) {
  const int32_t W = Width(), H = Height(), S = FShadowWidth;
  Canvas.Pen().SetStyle(psSolid);
  Canvas.Pen().SetMode(pmCopy);
  Canvas.Pen().SetWidth(1);
  Canvas.Pen().SetColor(FWindColor);
  Canvas.Brush().SetColor(FWindColor);
  Canvas.Brush().SetStyle(bsSolid);
  // Fills the whole control with the window colour, using the same colour for pen and brush so no
  // outline shows.
  Canvas.Rectangle(0, 0, W, H);
  if (S > 0) {
    Canvas.Pen().SetColor(FShadowBakColor);
    Canvas.Brush().SetColor(FShadowBakColor);
    // With a shadow, the two corners outside the shadow get the shadow background colour.
    Canvas.Rectangle(W - S, 0, W, S);
    Canvas.Rectangle(0, H - S, S, H);
    Canvas.Brush().SetColor(FShadowColor);
    // In the flying style the shadow polygons start S-1 pixels in and are outlined in the shadow
    // colour. Otherwise they reach the edge and get a black outline.
    const int32_t O = FShadowStyle == ssFlying ? S - 1 : 0;
    Canvas.Pen().SetColor(FShadowStyle == ssFlying ? FShadowColor : clBlack);
    const TPoint Bottom[] = {{O, H - S}, {S - 1, H - 1}, {W - 1, H - 1}, {W - S, H - S}};
    const TPoint Right[] = {{W - S, H - S}, {W - 1, H - 1}, {W - 1, S - 1}, {W - S, O}};
    Canvas.Polygon(Bottom, 4);
    Canvas.Polygon(Right, 4);
    Canvas.Pen().SetColor(clBlack);
    const TPoint Body[] = {{0, 0}, {W - S, 0}, {W - S, H - S}, {0, H - S}, {0, 0}};
    // The black outline marks the chart body, which is the control minus the shadow strip.
    Canvas.Polyline(Body, 5);
  }
  if (!FCaption.empty()) {
    Canvas.Pen().SetColor(FChartFrameColor);
    Canvas.Brush().SetStyle(bsClear);
    Canvas.SetFont(Font());
    SetPrinterFont(Canvas, Canvas.Font());
    std::string Cap = FCaption;
    int32_t TW = Canvas.TextWidth(Cap);
    if (FCaptionTrim != 0) {
      // The caption may use FCaptionTrim percent of the width between the rims, excluding the
      // shadow. For example, a trim of 50 with W=400, S=0 and rims 50 and 30 gives Avail=160.
      const int32_t Avail = RoundInt(0.01L * FCaptionTrim * (W - S - FLRim - FRRim));
      if (TW > Avail && TW > 0) {
        // The kept code points scale with the available share, minus two to leave room for the
        // dots. A 30-code-point caption 240 pixels wide with Avail=160 keeps round(30*160/240)-2 =
        // 18 code points. A Keep of 0 or less leaves only "...".
        const int64_t Keep = Round(static_cast<long double>(Utf8Length(Cap)) * Avail / TW) - 2;
        std::size_t I = 0;
        // NextCodePoint advances by whole UTF-8 sequences, so the cut never splits a character.
        for (int64_t N = 0; N < Keep && I < Cap.size(); ++N) NextCodePoint(Cap, I);
        Cap = Cap.substr(0, I) + "...";
        TW = Canvas.TextWidth(Cap);
      }
    }
    int32_t X = 0, Y = 0;
    switch (FCaptionAnchorHoriz) {
      case cahControlLeft: X = 0; break;
      case cahChartLeft: X = FLRim; break;
      case cahChartCenter: X = FLRim + (W - FLRim - FRRim - S) / 2; break;
      case cahChartRight: X = W - FRRim - S; break;
      case cahControlRight: X = W; break;
    }
    switch (FCaptionAnchorVert) {
      case cavControlTop: Y = 0; break;
      case cavChartTop: Y = FTRim; break;
      case cavChartCenter: Y = FTRim + (H - FTRim - FBRim - S) / 2; break;
      case cavChartBottom: Y = H - FBRim; break;
      case cavControlBottom: Y = H; break;
    }
    X += FCaptionPosX;
    Y += FCaptionPosY;
    // The anchor plus FCaptionPos offsets is the caption's left, right or centre point depending
    // on the alignment. For example, cahControlRight with taRightJustify puts the text's right
    // edge at W.
    if (FCaptionAlignment == taRightJustify) X -= TW;
    else if (FCaptionAlignment == taCenter) X -= TW / 2;
    Canvas.TextOut(X, Y, Cap);
    Canvas.Brush().SetStyle(bsSolid);
  }
  // The scales must be laid out for the current size before they are painted onto this canvas.
  AdjustScaling();
  const auto PaintScale = [&](TScale& P) {
    P.SetColorBackGnd(FWindColor);
    P.SetAntialiasing(FAntialiasing);
    // Each scale paints onto the borrowed canvas and is detached again at once, so no scale keeps
    // a pointer to a canvas that may be short-lived.
    P.UseForeignCanvas(&Canvas, 0, 0);
    P.ForcePaint();
    P.UseForeignCanvas(nullptr, 0, 0);
  };
  for (std::size_t L = 0; L < 2; ++L) PaintScale(*FPainterX[L]);
  for (std::size_t L = 0; L < 2; ++L) PaintScale(*FPainterY[L]);
  // The handler gets zero offsets because this canvas uses control coordinates.
  if (OnScalesRendered) OnScalesRendered(this, Canvas, 0, 0);
}

// ---- Data-area background -----------------------------------------------------------------

void TCustomRIrove::InitGraf(TCanvas& Canvas, int32_t XOffs, int32_t YOffs, int32_t AWidth,
                             int32_t AHeight) {
  Canvas.Pen().SetStyle(psSolid);
  Canvas.Pen().SetMode(pmCopy);
  Canvas.Brush().SetStyle(bsSolid);
  Canvas.Brush().SetColor(FChartColor);
  Canvas.Pen().SetColor(FChartFrameColor);
  const TRect Region{XOffs, YOffs, XOffs + AWidth, YOffs + AHeight};
  TBakGndImg& B = *FBackGroundImg;
  // A named background image replaces both the plain fill and the area mode.
  if (!B.Name().empty()) {
    bool Loaded = false;
    try {
      FImageBmp.LoadFromFile(B.Name());
      // A file that loads as an empty bitmap is treated as a failed load.
      Loaded = !FImageBmp.Empty();
    } catch (const std::exception&) {
      Loaded = false;
    }
    if (!Loaded) {
      Canvas.FillRect(Region);
      // Cleared without notification so the failed load is not retried on every paint.
      const TNotifyEvent Handler = B.OnChange;
      B.OnChange = nullptr;
      B.SetName("");
      B.OnChange = Handler;
      return;
    }
    // The image goes to the region's corner (the data area's top left on any target).
    const int32_t IW = FImageBmp.Width(), IH = FImageBmp.Height();
    switch (B.FillMode()) {
      case bfSimple:
        Canvas.FillRect(Region);
        Canvas.Draw(XOffs, YOffs, FImageBmp);
        break;
      case bfStretch: Canvas.StretchDraw(Region, FImageBmp); break;
      case bfTile:
        // Columns and rows round up so the region is covered. For example, AWidth=250 with IW=100
        // gives (249/100)+1 = 3 columns, and the last one is clipped.
        for (int32_t C = 0; C < (AWidth - 1) / IW + 1; ++C)
          for (int32_t R = 0; R < (AHeight - 1) / IH + 1; ++R)
            Canvas.Draw(XOffs + C * IW, YOffs + R * IH, FImageBmp);
        break;
    }
    return;
  }
  Canvas.FillRect(Region);
  if (B.AreaMode() == bamNone) return;
  Canvas.Pen().SetColor(B.AreaColor());
  Canvas.Brush().SetColor(B.AreaColor());
  int32_t XL, YT, XR, YB;
  // The area corners are world values of the active layer. R2M gives control pixels, which are
  // clamped and then shifted from the control origin to this target's data-area origin.
  R2M(FActiveLayer, B.AreaLeft(), B.AreaTop(), XL, YT);
  R2M(FActiveLayer, B.AreaRight(), B.AreaBottom(), XR, YB);
  XL = Clamp30k(XL) - FLRim + XOffs;
  XR = Clamp30k(XR) - FLRim + XOffs;
  YT = Clamp30k(YT) - FTRim + YOffs;
  YB = Clamp30k(YB) - FTRim + YOffs;
  const TRect& R = Region;
  const auto Fill = [&](int32_t L, int32_t T, int32_t Rt, int32_t Bt) { Canvas.FillRect({L, T, Rt, Bt}); };
  switch (B.AreaMode()) {
    case bamLeft: Fill(R.Left, R.Top, XL, R.Bottom); break;
    case bamRight: Fill(XR, R.Top, R.Right, R.Bottom); break;
    case bamTop: Fill(R.Left, R.Top, R.Right, YT); break;
    case bamBottom: Fill(R.Left, YB, R.Right, R.Bottom); break;
    case bamVStripe: Fill(XL, R.Top, XR, R.Bottom); break;
    case bamHStripe: Fill(R.Left, YT, R.Right, YB); break;
    case bamRect: Fill(XL, YT, XR, YB); break;
    // The inverse modes fill around the area. Overlapping strips are harmless because they use the
    // same colour.
    case bamRectInv:
      Fill(R.Left, R.Top, R.Right, YT);
      Fill(R.Left, YB, R.Right, R.Bottom);
      Fill(R.Left, R.Top, XL, R.Bottom);
      Fill(XR, R.Top, R.Right, R.Bottom);
      break;
    case bamVStripeInv:
      Fill(R.Left, R.Top, XL, R.Bottom);
      Fill(XR, R.Top, R.Right, R.Bottom);
      break;
    case bamHStripeInv:
      Fill(R.Left, R.Top, R.Right, YT);
      Fill(R.Left, YB, R.Right, R.Bottom);
      break;
    default: break;
  }
}

// ---- Grid ---------------------------------------------------------------------------------

namespace {

// log10 snapped to the nearest integer when within 1e-14 of it.
double SnappedLog10(double P) {
  const double L = std::log10(P);
  // Exact decades such as 1000 can come out slightly below 3 from log10. Without snapping, the
  // floor would land one decade low and the mantissa would round to 10, so the 1-2-5 and 1..9
  // steps would skip values.
  return std::abs(L - std::round(L)) < 1e-14 ? std::round(L) : L;
}

// Grid positions of one axis in ascending order (at most kMaxGridLines).
std::vector<double> GridPositions(const TScaleProps& S, const TScale& Painter, double G) {
  const double Lo = std::min(S.RangeLow(), S.RangeHigh());
  const double Hi = std::max(S.RangeLow(), S.RangeHigh());
  std::vector<double> Out;
  // G == 0 follows the painter's ticks, sorted and cut at the first tick at or above Hi. Without
  // ticks, a single line at Lo is used.
  if (G == 0) {
    std::vector<double> Ticks;
    for (int32_t I = 1; I <= Painter.NumTicks(); ++I) Ticks.push_back(Painter.TickPos(I));
    std::sort(Ticks.begin(), Ticks.end());
    if (Ticks.empty()) Ticks.push_back(Lo);
    for (double T : Ticks) {
      if (T >= Hi || static_cast<int>(Out.size()) >= kMaxGridLines) break;
      Out.push_back(T);
    }
    return Out;
  }
  // Negative steps select decades (-1), 1-2-5 steps (-2) or every mantissa 1..9 (-3), but only on
  // a logarithmic scale with a positive low end. On a linear scale the step is |G|.
  const bool Log = S.Logarithmic() && G < 0;
  if (Log && !(Lo > 0)) return Out;
  double P;
  if (!Log) {
    // The first linear line is a multiple of G, so Lo=0.3 with G=0.5 starts at 0.5 and continues
    // 1.0, 1.5 and so on below Hi.
    P = std::ceil(Lo / G) * G;
  } else if (G == -1) {
    P = std::pow(10.0, std::ceil(std::log10(Lo)));
  } else if (G == -2 || G == -3) {
    const double L = std::log10(Lo), E = std::floor(L);
    const double M = std::round(std::pow(10.0, L - E));
    // For Lo=30 the mantissa is 3: the -3 mode starts at 30, and the -2 mode rounds up to the next
    // 1-2-5 value, 50.
    P = G == -3 ? std::pow(10.0, E) * M
                : std::pow(10.0, E) * (M <= 2 ? 2 : M <= 5 ? 5 : 10);
  } else {
    P = Lo;
  }
  while (P < Hi && std::isfinite(P) && static_cast<int>(Out.size()) < kMaxGridLines) {
    Out.push_back(P);
    double Next;
    if (!Log) {
      Next = P + std::abs(G);
    } else if (G == -1) {
      Next = 10 * P;
    } else {
      const double L = SnappedLog10(P), E = std::floor(L);
      const double M = std::round(std::pow(10.0, L - E));
      // Continuing from 50, the -2 mode steps to 100, 200, 500 and 1000, while the -3 mode from 30
      // goes 40 to 90 and then 100, 200 and so on.
      if (G == -2) Next = std::pow(10.0, E) * (M < 2 ? 2 : M < 5 ? 5 : 10);
      else Next = std::pow(10.0, E) * (M + 1);
    }
    if (!(Next > P)) break;  // a step lost in rounding would never end the loop
    P = Next;
  }
  return Out;
}

} // namespace

void TCustomRIrove::DrawGrid(TCanvas& Canvas, int32_t XOffs, int32_t YOffs) {
  // FActiveLayer is 1-based, and only the active layer's scales and painters define the grid.
  const std::size_t L = static_cast<std::size_t>(FActiveLayer - 1);
  const TScaleProps& SX = *FScaleX[L];
  const TScaleProps& SY = *FScaleY[L];
  const std::vector<double> XS = GridPositions(SX, *FPainterX[L], FGridDx);
  const std::vector<double> YS = GridPositions(SY, *FPainterY[L], FGridDy);
  const auto PX = [&](double X) { return Clamp30k(WorldToPixX(L, X)) - FLRim + XOffs; };
  const auto PY = [&](double Y) { return Clamp30k(WorldToPixY(L, Y)) - FTRim + YOffs; };
  Canvas.Pen().SetColor(FGridColor);
  Canvas.Brush().SetColor(FChartColor);
  // One pen style covers every line; only the three dotted styles use psDot.
  const bool Dotted = FGridStyle == gsHorizDotLines || FGridStyle == gsVertDotLines || FGridStyle == gsDotLines;
  Canvas.Pen().SetStyle(Dotted ? psDot : psSolid);
  const double YLo = std::min(SY.RangeLow(), SY.RangeHigh()), YHi = std::max(SY.RangeLow(), SY.RangeHigh());
  const double XLo = std::min(SX.RangeLow(), SX.RangeHigh()), XHi = std::max(SX.RangeLow(), SX.RangeHigh());
  if (FGridStyle == gsPoints) {
    int Count = 0;
    for (double X : XS)
      for (double Y : YS) {
        // The points style stops drawing after kMaxGridLines points in total across both axes.
        if (++Count > kMaxGridLines) break;
        Canvas.SetPixels(PX(X), PY(Y), FGridColor);
      }
  }
  const bool Vert = FGridStyle == gsVertLines || FGridStyle == gsVertDotLines ||
                    FGridStyle == gsLines || FGridStyle == gsDotLines;
  const bool Horiz = FGridStyle == gsHorizLines || FGridStyle == gsHorizDotLines ||
                     FGridStyle == gsLines || FGridStyle == gsDotLines;
  if (Vert)
    for (double X : XS) {
      // Lines span the full value range of the other axis, so they reach the data-area edges
      // whatever the direction of the scale.
      Canvas.MoveTo(PX(X), PY(YLo));
      Canvas.LineTo(PX(X), PY(YHi));
    }
  if (Horiz)
    for (double Y : YS) {
      Canvas.MoveTo(PX(XLo), PY(Y));
      Canvas.LineTo(PX(XHi), PY(Y));
    }
  Canvas.Pen().SetStyle(psSolid);
}

// ---- Item replay --------------------------------------------------------------------------

void TCustomRIrove::ConstructDataBmp(TBitmap& Bmp, int32_t XOffs, int32_t YOffs, bool BlkWhite,
                                     int32_t FirstElem) {
  ConstructDataBmpCanvas(Bmp.Canvas(), XOffs, YOffs, BlkWhite, FirstElem);
}

void TCustomRIrove::ConstructDataBmpCanvas(TCanvas& Canvas, int32_t XOffs, int32_t YOffs,
                                           bool BlkWhite, int32_t FirstElem) {
  RaiseBeforeRenderData(Canvas, XOffs, YOffs);
  // The grid is drawn only when the replay starts from the first element, so incremental updates
  // leave it alone.
  if (FGridStyle != gsNone && FirstElem == 0) DrawGrid(Canvas, XOffs, YOffs);
  ReplayItemsAndLabels(Canvas, XOffs, YOffs, BlkWhite, true);
  FinishDataArea(Canvas, XOffs, YOffs);
}

void TCustomRIrove::RaiseBeforeRenderData(TCanvas& Canvas, int32_t XOffs, int32_t YOffs) {
  if (!OnBeforeRenderData) return;
  const TColor P = Canvas.Pen().Color(), B = Canvas.Brush().Color();
  // The handler gets the data area's top and left in this canvas's coordinates, in that order:
  // FTRim and FLRim on the retained bitmap, 0 and 0 when RenderWhole draws at the rims. The pen
  // and brush colours it may change are restored afterwards.
  OnBeforeRenderData(this, Canvas, FTRim - YOffs, FLRim - XOffs);
  Canvas.Pen().SetColor(P);
  Canvas.Brush().SetColor(B);
}

void TCustomRIrove::FinishDataArea(TCanvas& Canvas, int32_t XOffs, int32_t YOffs) {
  if (OnDataRendered) OnDataRendered(this, Canvas, FTRim - YOffs, FLRim - XOffs);
  const int32_t W = DataAreaWidth(), H = DataAreaHeight();
  Canvas.Pen().SetColor(FChartFrameColor);
  Canvas.Pen().SetStyle(psSolid);
  // The frame reaches W and H, the last column and row of the W+1 by H+1 area, so it is drawn
  // after the items and lies on top of them.
  const TPoint Frame[] = {{XOffs, YOffs}, {XOffs + W, YOffs}, {XOffs + W, YOffs + H},
                          {XOffs, YOffs + H}, {XOffs, YOffs}};
  Canvas.Polyline(Frame, 5);
}

void TCustomRIrove::ReplayItemsAndLabels(TCanvas& Canvas, int32_t XOffs, int32_t YOffs,
                                         bool BlkWhite, bool AvoidDuplicates) {
  TPrivate::TReplayState& Rs = FPriv->Replay;
  // The shared replay state is reset on every call, so nothing carries over from an earlier
  // target.
  FPriv->Replay = TPrivate::TReplayState();
  Rs.XOffs = XOffs;
  Rs.YOffs = YOffs;
  Rs.BlkWhite = BlkWhite;
  // Stamping applies only to a plain TCanvas with a drawing target. Derived canvas types and
  // printer canvases fail the exact typeid test.
  Rs.Stamping = Canvas.Target() != nullptr && typeid(Canvas) == typeid(TCanvas) &&
                 !Canvas.IsPrinterCanvas();
  const double Ratio = Canvas.PixelRatio();
  // Only whole pixel ratios from 1 to 16 give a stamp scale. Fractional ratios such as 1.5 leave
  // it at 0.
  Rs.StampScale = Rs.Stamping && Ratio >= 1 && Ratio <= 16 && Ratio == std::floor(Ratio)
                      ? static_cast<int32_t>(Ratio)
                      : 0;
  Rs.Poly.reserve(200);
  Rs.MapX = {AxisMapX(0), AxisMapX(1)};
  Rs.MapY = {AxisMapY(0), AxisMapY(1)};
  if (FAvoidDuplicateMarks && AvoidDuplicates) {
    Rs.DupD = FMinDupMarkDist;
    // The duplicate-mark map covers the control plus a DupD margin on each side, with -1 marking
    // an empty cell. For example, a 400 by 300 control with a distance of 2 needs 404*304 = 122816
    // entries.
    Rs.DupW = Width() + 2 * Rs.DupD;
    Rs.DupH = Height() + 2 * Rs.DupD;
    Rs.DupMap.assign(static_cast<std::size_t>(Rs.DupW) * static_cast<std::size_t>(Rs.DupH), -1);
    Rs.DupOn = true;
  }
  Canvas.Pen().SetWidth(FLineWidth);
  Canvas.Pen().SetMode(pmCopy);
  Canvas.MoveTo(XOffs, YOffs);
  Canvas.Pen().SetColor(FChartColor);
  Canvas.Brush().SetColor(FChartColor);
  Canvas.Brush().SetStyle(bsSolid);
  Canvas.Font().SetColor(FChartColor);
  Canvas.Pen().SetStyle(psSolid);
  Rs.PenPos = {XOffs, YOffs};
  Rs.PenX = XOffs;
  Rs.PenY = YOffs;
  // The tracked pen state mirrors what was just set on the canvas, so the replay starts from known
  // values.
  Rs.PenInside = rirove_internal::InClampWindow(XOffs, YOffs);
  Rs.PenColor = Rs.BrushColor = Rs.FontColor = FChartColor;
  Rs.PenStyle = psSolid;
  Rs.LineWidth = FLineWidth;

  using rirove_internal::TTextPass;
  const TReplayOptions Data{.XOffs = XOffs, .YOffs = YOffs, .BlkWhite = BlkWhite};
  TReplayOptions Annos = Data;
  Annos.Annotations = true;
  // By default the data goes first and the annotations over it. AnnoBelowChart swaps the order.
  if (!FAnnoBelowChart) ReplayStore(Canvas, *FData, Data);
  if (FAnnosVisible) {
    if (FAnnoTextOnTop) {
      // Annotation texts go over every other annotation.
      Annos.Texts = TTextPass::SkipTexts;
      ReplayStore(Canvas, FPriv->Annos, Annos);
      Annos.Texts = TTextPass::TextsOnly;
      ReplayStore(Canvas, FPriv->Annos, Annos);
    } else {
      ReplayStore(Canvas, FPriv->Annos, Annos);
    }
  }
  if (FAnnoBelowChart) ReplayStore(Canvas, *FData, Data);
  Canvas.Pen().SetWidth(1);
  DrawTextLabels(Canvas, XOffs, YOffs);
  // Assigning an empty vector releases the map's memory instead of only clearing it. The stamps
  // are dropped as well, so the next replay starts empty.
  Rs.DupMap = std::vector<int16_t>();
  Rs.Stamps.Clear();
  Rs.StampPixels = 0;
}

// ---- Text labels --------------------------------------------------------------------------

void TCustomRIrove::DrawTextLabels(TCanvas& Canvas, int32_t XOffs, int32_t YOffs) {
  // Labels are drawn from 30 down to 1, so label 1 ends up on top.
  for (int32_t Ix = 30; Ix >= 1; --Ix) {
    const TTextLabel& Lb = *FTextLabels[static_cast<std::size_t>(Ix - 1)];
    if (Lb.Mode() == tlOff || !Lb.Visible() || !LayerVisible(Lb.Layer())) continue;
    const TPoint Anchor = TextLabelAnchor(Lb);
    int32_t X = Anchor.X, Y = Anchor.Y;
    Canvas.SetFont(Lb.Font());
    SetPrinterFont(Canvas, Canvas.Font());
    Canvas.Pen().SetColor(Lb.ColorBorder());
    Canvas.Pen().SetStyle(psSolid);
    Canvas.Brush().SetColor(Lb.ColorBkg());
    Canvas.Brush().SetStyle(Lb.Transparent() ? bsClear : bsSolid);
    const std::string& Cap = Lb.Caption();
    std::vector<std::string_view> Lines;
    for (std::size_t Start = 0;;) {
      const std::size_t End = Cap.find('\n', Start);
      // Each '\n' starts a new line. A trailing newline yields an empty last line that still adds
      // one line height.
      Lines.push_back(std::string_view(Cap).substr(Start, End == std::string::npos ? std::string::npos : End - Start));
      if (End == std::string::npos) break;
      Start = End + 1;
    }
    const int32_t N = static_cast<int32_t>(Lines.size());
    int32_t W = 0;
    for (std::string_view S : Lines) W = std::max(W, Canvas.TextWidth(S));
    if (W == 0) W = Canvas.TextWidth(Cap);
    // H is the height of one text line. Y is taken as the bottom of the text block, so vaTop moves
    // it down by the block height: H=16 and N=3 give 48 for vaTop and 24 for vaCenter.
    const int32_t H = Canvas.TextHeight(Cap);
    if (Lb.VerticalAlignment() == vaTop) Y += H * N;
    else if (Lb.VerticalAlignment() == vaCenter) Y += (H * N) / 2;
    if (Lb.Alignment() == taRightJustify) X -= W;
    else if (Lb.Alignment() == taCenter) X -= W / 2;
    // Control coordinates to the target's.
    X = X - FLRim + XOffs;
    Y = Y - FTRim + YOffs;
    // The box extends 4 pixels left and right of the widest line and 2 pixels above and below the
    // block.
    const TRect B{X - 4, Y - H * N - 2, X + W + 4, Y + 2};
    const auto FillBox = [&] {
      if (Lb.Transparent()) return;
      Canvas.Pen().SetColor(Lb.ColorBkg());
      Canvas.Rectangle(B);
      Canvas.Pen().SetColor(Lb.ColorBorder());
    };
    switch (Lb.Mode()) {
      case tlsimple: FillBox(); break;
      // tlBox also fills with the label's brush, so a transparent label gets only the border.
      case tlBox: Canvas.Rectangle(B); break;
      case tlUnderline:
        FillBox();
        Canvas.MoveTo(X, Y);
        Canvas.LineTo(X + W, Y);
        break;
      case tlShadow: {
        const TBrushStyle BS = Canvas.Brush().Style();
        Canvas.Pen().SetColor(Lb.ColorShadow());
        Canvas.Brush().SetColor(Lb.ColorShadow());
        Canvas.Brush().SetStyle(bsSolid);
        // The shadow is the box shifted by ShadowDx/ShadowDy and always filled solid. The box is
        // then drawn over it with the label's own brush style.
        Canvas.Rectangle(B.Left + Lb.ShadowDx(), B.Top + Lb.ShadowDy(), B.Right + Lb.ShadowDx(), B.Bottom + Lb.ShadowDy());
        Canvas.Pen().SetColor(Lb.ColorBorder());
        Canvas.Brush().SetColor(Lb.ColorBkg());
        Canvas.Brush().SetStyle(BS);
        Canvas.Rectangle(B);
        break;
      }
      default: break;
    }
    Canvas.Brush().SetStyle(bsClear);
    if (N == 1) {
      Canvas.TextOut(X, Y - H, Cap);
    } else {
      for (int32_t K = 0; K < N; ++K) {
        const int32_t LW = Canvas.TextWidth(Lines[static_cast<std::size_t>(K)]);
        // In multi-line labels each line is aligned inside the widest line's width W.
        const int32_t DX = Lb.Alignment() == taRightJustify ? W - LW : Lb.Alignment() == taCenter ? (W - LW) / 2 : 0;
        Canvas.TextOut(X + DX, Y - H * (N - K), Lines[static_cast<std::size_t>(K)]);
      }
    }
    Canvas.Brush().SetStyle(bsSolid);
  }
}

// ---- Cross-hairs and mouse trace ----------------------------------------------------------

void TCustomRIrove::DrawCrossHairs(TCanvas& Canvas, int32_t XOffs, int32_t YOffs) {
  // If every cross-hair is off, the method returns before touching the canvas.
  if (std::all_of(FCrossHair.begin(), FCrossHair.end(), [](const auto& C) { return C->Mode() == chOff; }))
    return;
  // The pen is restored when the method returns, and the brush style is restored after each
  // cross-hair.
  const rirove_internal::TPenScope Keep(Canvas);
  // Cross-hairs mark exact pixels (a wide one would get round ends anti-aliased).
  const TAntialiasScope Exact(Canvas, false);
  const TBrushStyle SavedBrush = Canvas.Brush().Style();
  const int32_t W = Width(), H = Height(), S = FShadowWidth;
  // Cross-hairs are drawn from 4 down to 1, so cross-hair 1 is on top.
  for (int32_t Ix = 4; Ix >= 1; --Ix) {
    const TCrossHair& C = *FCrossHair[static_cast<std::size_t>(Ix - 1)];
    if (C.Mode() == chOff) continue;
    int32_t X = 0, Y = 0;
    R2M(C.Layer(), C.PosX(), C.PosY(), X, Y);
    Canvas.Pen().SetColor(C.Color());
    Canvas.Pen().SetWidth(C.LineWid());
    Canvas.Pen().SetStyle(C.LineType());
    Canvas.Pen().SetMode(pmCopy);
    Canvas.Brush().SetColor(FChartColor);
    const int32_t HW = C.LineWid() / 2;
    // A cross-hair is drawn only when its position lies strictly inside the data area, inset by
    // half the line width. Its lines stop HW pixels short of the rims, so a wide pen never paints
    // over the frame or the scales.
    const bool InY = FTRim + HW < Y && Y < H - FBRim - S - HW;
    const bool InX = FLRim + HW < X && X < W - FRRim - S - HW;
    const auto Seg = [&](int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
      Canvas.MoveTo(Clamp30k(X1) - XOffs, Clamp30k(Y1) - YOffs);
      Canvas.LineTo(Clamp30k(X2) - XOffs, Clamp30k(Y2) - YOffs);
    };
    const auto Square = [&](int32_t D1, int32_t D2) {
      Canvas.Rectangle(X - D1 - XOffs, Y - D1 - YOffs, X + D2 - XOffs, Y + D2 - YOffs);
    };
    switch (C.Mode()) {
      case chHoriz:
      case chVert:
      case chBoth:
        if (C.Mode() != chVert && InY) Seg(FLRim + HW + 1, Y, W - FRRim - S - HW, Y);
        if (C.Mode() != chHoriz && InX) Seg(X, FTRim + HW + 1, X, H - FBRim - S - HW);
        break;
      case chCrossBox:
        if (InX && InY) {
          // The cross-box draws a 27-pixel cross, then a white and a black square one pixel apart,
          // so the box stays visible on any background.
          Seg(X - 13, Y, X + 14, Y);
          Seg(X, Y - 13, X, Y + 14);
          Canvas.Brush().SetStyle(bsClear);
          Canvas.Pen().SetStyle(psSolid);
          Canvas.Pen().SetWidth(1);
          Canvas.Pen().SetColor(clWhite);
          Square(3, 4);
          Canvas.Pen().SetColor(clBlack);
          Square(2, 3);
        }
        break;
      case chBox:
        if (InX && InY) {
          Canvas.Brush().SetStyle(bsClear);
          Square(4, 5);
        }
        break;
      default: break;
    }
    Canvas.Brush().SetStyle(SavedBrush);
  }
}

void TCustomRIrove::CrossHairSetPos(int32_t chnum, double x, double y) {
  if (chnum < 1 || chnum > 4) return;
  TCrossHair& C = *FCrossHair[static_cast<std::size_t>(chnum - 1)];
  const TNotifyEvent Handler = C.OnChange;
  C.OnChange = nullptr;
  // The position is set silently. The picture is refreshed through ShowDataArea only when the
  // cross-hair is visible, which avoids rebuilding the data bitmap.
  C.SetPos(x, y);
  C.OnChange = Handler;
  if (C.Mode() != chOff) ShowDataArea();
}

void TCustomRIrove::CrossHairSetup(int32_t ch, TColor chColor, TCrossHMode Mode,
                                   TPenStyle LineType, int32_t LineWidth) {
  if (ch < 1 || ch > 4) return;
  TCrossHair& C = *FCrossHair[static_cast<std::size_t>(ch - 1)];
  const TNotifyEvent Handler = C.OnChange;
  C.OnChange = nullptr;
  C.SetColor(chColor);
  C.SetMode(Mode);
  C.SetLineType(LineType);
  C.SetLineWid(LineWidth);
  C.OnChange = Handler;
  // The data area is always refreshed, because switching a cross-hair off also changes the
  // picture.
  ShowDataArea();
}

void TCustomRIrove::DrawMouseTrace(TCanvas& Canvas, int32_t XOffs, int32_t YOffs) {
  // At least two points are needed to make a segment.
  if (FMTrace.size() < 2) return;
  const rirove_internal::TPenScope Keep(Canvas);
  // The trace shows the pixels the mouse went over, as the exclusive-or drawing did.
  const TAntialiasScope Exact(Canvas, false);
  for (std::size_t I = 1; I < FMTrace.size(); ++I)
    if (!(FMTrace[I - 1].Flag & 1)) DrawTraceSegment(Canvas, FMTrace[I - 1], FMTrace[I], XOffs, YOffs);
}

// The segment to trace point B from the point before it, in B's colour and mode.
void TCustomRIrove::DrawTraceSegment(TCanvas& Canvas, const TColoredPoint& A,
                                     const TColoredPoint& B, int32_t XOffs, int32_t YOffs) {
  // Layers 2 and above use the second pair of axis maps.
  const std::size_t L = FActiveLayer >= 2 ? 1 : 0;
  const TAxisMap MX = AxisMapX(L), MY = AxisMapY(L);
  const auto Target = [&](const TColoredPoint& P) {
    const double EX = MX.Exact(P.X), EY = MY.Exact(P.Y);
    // Each end carries both the exact position and the rounded pixel, shifted from control
    // coordinates to the target. Clip returns false when nothing of the segment is to be drawn.
    return TTargetPoint{EX - FLRim + XOffs, EY - FTRim + YOffs,
                        int64_t(TAxisMap::ToPixel(EX)) - FLRim + XOffs,
                        int64_t(TAxisMap::ToPixel(EY)) - FTRim + YOffs};
  };
  TPoint From, To;
  if (!TTargetPoint::Clip(Target(A), Target(B), From, To)) return;
  Canvas.Pen().SetColor(B.Color);
  Canvas.Pen().SetStyle(psSolid);
  Canvas.Pen().SetWidth(1);
  // Bit 1 of the point's Flag draws the segment in exclusive-or mode. The mode is reset to copy
  // afterwards for the following drawing.
  Canvas.Pen().SetMode(B.Flag & 2 ? pmXor : pmCopy);
  Canvas.MoveTo(From.X, From.Y);
  Canvas.LineTo(To.X, To.Y);
  Canvas.Pen().SetMode(pmCopy);
}

// ---- Black and white ----------------------------------------------------------------------

void TCustomRIrove::BackupColorsAndMakeBW() {
  // FPriv->Saved holds only one set of colours, so each call must be followed by
  // ReloadBackupColors before the next one.
  FPriv->Saved.Wind = FWindColor;
  FPriv->Saved.Frame = FChartFrameColor;
  FPriv->Saved.Chart = FChartColor;
  FPriv->Saved.FontColor = Font().Color();
  FPriv->Saved.Shadow = FShadowColor;
  FPriv->Saved.ShadowBak = FShadowBakColor;
  FWindColor = FChartColor = 0xFFFFFF;
  FChartFrameColor = clBlack;
  FShadowColor = 0xC0C0C0;
  FShadowBakColor = 0xFFFFFF;
  Font().SetColor(clBlack);
  for (std::size_t I = 0; I < 4; ++I) {
    TScaleProps& S = I < 2 ? static_cast<TScaleProps&>(*FScaleX[I]) : *FScaleY[I - 2];
    FPriv->Saved.Scale[I] = S.ColorScale();
    FPriv->Saved.ScaleFont[I] = S.Font().Color();
    // Each scale's OnChange is detached while its colours change, so the four scales raise no
    // repaints. ApplyScaleSettings then pushes all the changes at once.
    const TNotifyEvent Handler = S.OnChange;
    S.OnChange = nullptr;
    S.SetColorScale(clBlack);
    S.Font().SetColor(clBlack);
    S.OnChange = Handler;
  }
  ApplyScaleSettings();
}

// Restores exactly the fields saved by BackupColorsAndMakeBW, again without scale change events.
void TCustomRIrove::ReloadBackupColors() {
  FWindColor = FPriv->Saved.Wind;
  FChartFrameColor = FPriv->Saved.Frame;
  FChartColor = FPriv->Saved.Chart;
  Font().SetColor(FPriv->Saved.FontColor);
  FShadowColor = FPriv->Saved.Shadow;
  FShadowBakColor = FPriv->Saved.ShadowBak;
  for (std::size_t I = 0; I < 4; ++I) {
    TScaleProps& S = I < 2 ? static_cast<TScaleProps&>(*FScaleX[I]) : *FScaleY[I - 2];
    const TNotifyEvent Handler = S.OnChange;
    S.OnChange = nullptr;
    S.SetColorScale(FPriv->Saved.Scale[I]);
    S.Font().SetColor(FPriv->Saved.ScaleFont[I]);
    S.OnChange = Handler;
  }
  ApplyScaleSettings();
}

} // namespace zef

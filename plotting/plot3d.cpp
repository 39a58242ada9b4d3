// TPlot3D: settings, the rotation matrix, painting and pictures, and the mouse (rotation,
// zoom, pan and the cell under the mouse).
#include <algorithm>
#include <cmath>
#include <limits>

#include "ZEF_plot3d.h"
#include "graphics/canvasscope.h"
#include "rtl/mathfn.h"

namespace zef {

namespace {

// Angles outside 0..360 are folded back: above 360 to frac(v/360) * 360, below 0 to
// frac(v/360) * 360 + 360.
double WrapAngle(double v) {
  // Folds an angle above 360 by its fractional number of turns: 450 gives Frac(1.25) * 360 = 90
  // and 720 gives 0, while exactly 360 is kept, so results include both 0 and 360.
  if (v > 360) return static_cast<double>(Frac(v / 360)) * 360;
  if (v < 0) return static_cast<double>(Frac(v / 360)) * 360 + 360;
  return v;
}

// Rounded to the nearest pixel or channel value (ties to even), saturating; in double
// precision, as it runs for every grid point and cell.
int32_t RoundPixel(double v) { return SaturatingCast<int32_t>(std::nearbyint(v)); }

// These bounds apply to SetMagnification, to ApplyMouseAction and to the zoom drag in MouseMove,
// where a drag over the full height adds (5 - 0.1) / 2 = 2.45.
constexpr double kMinMagnification = 0.1;
constexpr double kMaxMagnification = 5;

} // namespace

// The order matters: the size is set before Recenter so the centre starts at 325, 250, and the
// rotation matrix is built from the initial angles before anything projects.
TPlot3D::TPlot3D(TComponent* AOwner)
    : TCustomControl(AOwner),
      FGridMat(std::make_unique<TMatrix>(1, 1)),
      FProjMapX(std::make_unique<TIntMatrix>(1, 1)),
      FProjMapY(std::make_unique<TIntMatrix>(1, 1)),
      FProjMapZ(std::make_unique<TIntMatrix>(1, 1)),
      FIsoColors(std::make_unique<TColorArray>(nullptr)) {
  FAxis[0].Caption = "X";
  FAxis[1].Caption = "Y";
  FAxis[2].Caption = "Z";
  FAxis[0].Color = 0x0000FF;
  FAxis[1].Color = 0xFF0000;
  FAxis[2].Color = 0x000000;
  // DecPlace -2 selects automatic decimals in DrawAxis, which are chosen from the span of the
  // range.
  FAxis[2].DecPlace = -2;
  FAxis[2].LabDist = 20;
  // This calls the base SetBounds directly, so the override's conditional Recenter does not run;
  // Recenter follows explicitly.
  TCustomControl::SetBounds(0, 0, 650, 500);
  Recenter();
  CalcRotMat();
  // The grid's change hook is installed before FSuppressPaint is cleared, so the GridChanged call
  // after it runs fully and sizes the projection maps to the grid.
  FGridMat->OnChange = [this](TObject*) { GridChanged(); };
  FSuppressPaint = false;
  GridChanged();
}

TPlot3D::~TPlot3D() = default;

// This only invalidates the control; the drawing happens later in Paint.
void TPlot3D::Changed() { Invalidate(); }

void TPlot3D::GridChanged() {
  if (FSuppressPaint) return;
  // Only the size is taken over here: a change costs no pass over the data, so that filling
  // the matrix value by value stays linear.
  FitProjMaps();
  // CellAt reports no cell until DrawCells has projected the grid again.
  FProjected = false;
}

// Keeps all three projection maps the same size as the grid. Only the X map is compared, because
// the three are always resized together here.
void TPlot3D::FitProjMaps() {
  const int32_t NC = FGridMat->NrOfColumns(), NR = FGridMat->NrOfRows();
  if (FProjMapX->NrOfColumns() == NC && FProjMapX->NrOfRows() == NR) return;
  FProjMapX->Resize(NC, NR);
  FProjMapY->Resize(NC, NR);
  FProjMapZ->Resize(NC, NR);
}

// Turning suppression off catches up on grid changes that GridChanged skipped meanwhile, then
// repaints. Turning it on only sets the flag.
void TPlot3D::SetSuppressPaint(bool Value) {
  if (Value == FSuppressPaint) return;
  FSuppressPaint = Value;
  if (Value) return;
  GridChanged();
  Changed();
}

// ---- Ranges -------------------------------------------------------------------------------

void TPlot3D::SetRangeLow(int32_t Axis, double Value) {
  TRange& R = FRange[Axis];
  // Non-finite or unchanged values are ignored.
  if (!std::isfinite(Value) || Value == R.Low) return;
  // A low end equal to the high end is moved down by 1, so the span is never zero: with High 5,
  // SetRangeLow(5) stores 4. Low is not otherwise required to stay below High.
  R.Low = Value == R.High ? Value - 1 : Value;
  UpdateZMapping();
  Changed();
}

void TPlot3D::SetRangeHigh(int32_t Axis, double Value) {
  TRange& R = FRange[Axis];
  if (!std::isfinite(Value) || Value == R.High) return;
  // The high end mirrors the low end: with Low 5, a high end of 5 is stored as 6.
  R.High = Value == R.Low ? Value + 1 : Value;
  UpdateZMapping();
  Changed();
}

void TPlot3D::SetRange(double xLow, double xHigh, double yLow, double yHigh, double zLow,
                       double zHigh) {
  // Each end goes through its setter, so each one gets the same checks, Z remapping and redraw as
  // a single call.
  const double Ends[3][2] = {{xLow, xHigh}, {yLow, yHigh}, {zLow, zHigh}};
  for (int32_t a = 0; a < 3; ++a) {
    SetRangeLow(a, Ends[a][0]);
    SetRangeHigh(a, Ends[a][1]);
  }
}

void TPlot3D::UpdateZMapping() {
  // Maps the Z range onto -150..150 for GridPoint: with Low 0 and High 10, Zk is 30 and Zd is
  // -150, so 0 maps to -150 and 10 maps to 150.
  FZk = 300 / (FRange[2].High - FRange[2].Low);
  FZd = -150 - FRange[2].Low * FZk;
}

// ---- View ---------------------------------------------------------------------------------

void TPlot3D::CalcRotMat() {
  // The matrix turns by ViewAngleZ about z and then by ViewAngleX about x. ProjectF uses the first
  // two rows as screen x and y, and UnitDepth uses the third row as depth.
  constexpr double kDeg = M_PI / 180;
  const double ax = FViewAngleX * kDeg, az = FViewAngleZ * kDeg;
  const double cx = std::cos(ax), sx = std::sin(ax), cz = std::cos(az), sz = std::sin(az);
  FRotMat = {{{cz, -sz, 0}, {cx * sz, cx * cz, -sx}, {sx * sz, sx * cz, cx}}};
  // Values below 1e-6 are zeroed so that, for example, cos 90° gives an exact 0 instead of a tiny
  // residue.
  for (auto& Row : FRotMat)
    for (double& v : Row)
      if (std::abs(v) < 1e-6) v = 0;
}

double TPlot3D::GetRotMat(int32_t ix, int32_t iy) const {
  // Indices are 1-based; any index outside 1..3 gives 0.
  if (ix < 1 || ix > 3 || iy < 1 || iy > 3) return 0;
  return FRotMat[ix - 1][iy - 1];
}

void TPlot3D::SetViewAngleX(double Value) { SetViewAngles(Value, FViewAngleZ); }

void TPlot3D::SetViewAngleZ(double Value) { SetViewAngles(FViewAngleX, Value); }

// A non-finite angle keeps the current one. Both angles are wrapped, and the matrix is rebuilt and
// the control repainted only when one of them differs.
void TPlot3D::SetViewAngles(double vax, double vaz) {
  if (std::isfinite(vax))
    vax = WrapAngle(vax);
  else
    vax = FViewAngleX;
  if (std::isfinite(vaz))
    vaz = WrapAngle(vaz);
  else
    vaz = FViewAngleZ;
  if (vax == FViewAngleX && vaz == FViewAngleZ) return;
  FViewAngleX = vax;
  FViewAngleZ = vaz;
  CalcRotMat();
  Changed();
}

void TPlot3D::SetMagnification(double Value) {
  if (std::isnan(Value)) return;
  // NaN is ignored and other values are clamped: 10 becomes 5 and -inf becomes 0.1.
  SetField(FMagnification, std::clamp(Value, kMinMagnification, kMaxMagnification));
}

void TPlot3D::Recenter() {
  // Integer halves: a width of 650 gives 325, and 651 also gives 325.
  FCentX = Width() / 2;
  FCentY = Height() / 2;
}

void TPlot3D::SetCentX(int32_t Value) {
  // While AutoCenter is on, the given value is ignored and the centre returns to the middle.
  if (FAutoCenter) {
    Recenter();
    return;
  }
  // The centre may lie up to one width outside the control: a width of 650 allows -650..1300.
  SetField(FCentX, std::clamp(Value, -Width(), 2 * Width()));
}

void TPlot3D::SetCentY(int32_t Value) {
  if (FAutoCenter) {
    Recenter();
    return;
  }
  SetField(FCentY, std::clamp(Value, -Height(), 2 * Height()));
}

void TPlot3D::SetAutoCenter(bool Value) {
  if (Value == FAutoCenter) return;
  FAutoCenter = Value;
  if (Value) Recenter();
  Changed();
}

// The centre follows a resize only in auto-centre mode; otherwise it keeps its pixel position.
void TPlot3D::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) {
  TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  if (FAutoCenter) Recenter();
}

// ---- Axes and colours ---------------------------------------------------------------------

void TPlot3D::SetMinTick(int32_t Axis, int32_t Value) {
  // Clamped to 2..20, so 1 becomes 2.
  SetField(FAxis[Axis].MinTick, std::clamp(Value, 2, 20));
}

void TPlot3D::SetDecPlace(int32_t Axis, int32_t Value) {
  // Clamped to -2..12, where -2 means automatic in DrawAxis.
  SetField(FAxis[Axis].DecPlace, std::clamp(Value, -2, 12));
}

void TPlot3D::SetColorScaleLow(double Value) {
  // The negated comparison also rejects NaN. Together with the infinity check, this keeps Low
  // finite and strictly below High, so ValueColor never divides by zero.
  if (!(Value < FColorScaleHigh) || std::isinf(Value)) return;
  SetField(FColorScaleLow, Value);
}

void TPlot3D::SetColorScaleHigh(double Value) {
  // This is the mirror of the low-end check: High stays finite and strictly above Low.
  if (!(Value > FColorScaleLow) || std::isinf(Value)) return;
  SetField(FColorScaleHigh, Value);
}

TColor TPlot3D::ValueColor(double v) const {
  const double Low = FColorScaleLow, High = FColorScaleHigh;
  // t runs from 0 to 1 and NaN maps to the low end: with a scale of 0..10, a value of 2.5 gives t
  // = 0.25 and 15 gives 1.
  const double t = std::isnan(v) ? 0 : (std::clamp(v, Low, High) - Low) / (High - Low);
  // Channel by channel from A to B at fraction f, rounded.
  const auto Blend = [](TColor A, TColor B, double f) {
    TColor C = 0;
    for (int32_t Shift = 0; Shift <= 16; Shift += 8) {
      const double a = (A >> Shift) & 0xFF, b = (B >> Shift) & 0xFF;
      // Each of the three low bytes is interpolated and rounded: channel values 100 and 200 at f =
      // 0.25 give 125.
      C |= static_cast<TColor>(std::clamp(RoundPixel(a + f * (b - a)), 0, 255)) << Shift;
    }
    return C;
  };
  switch (FColorCodingMode) {
    case ccmTwoColors: return Blend(FColorLow, FColorHigh, t);
    case ccmThreeColors:
      // Each half of the scale blends one pair of colours: t = 0.75 blends Mid to High at 0.5, and
      // t = 0.25 blends Low to Mid at 0.5.
      return t >= 0.5 ? Blend(FColorMid, FColorHigh, 2 * (t - 0.5))
                      : Blend(FColorLow, FColorMid, 2 * t);
    // The index is t times the array size, rounded: for 10 colours, t = 0.34 gives 3.
    case ccmColorArray: return FIsoColors->ColorElem(RoundPixel(t * FIsoColors->Size()));
  }
  // Any other mode falls back to the low colour.
  return FColorLow;
}

// ---- Operations ---------------------------------------------------------------------------

void TPlot3D::Reset() {
  // Restores the default view and scale factors without touching the ranges or the data. The
  // angles are assigned directly, so the matrix must be rebuilt here.
  Recenter();
  FScaleFact = {1, 1, 1};
  FViewAngleX = 66;
  FViewAngleZ = 135;
  FMagnification = 1;
  CalcRotMat();
  Changed();
}

void TPlot3D::Clear() {
  FGridMat->Fill(0);
  Changed();
}

void TPlot3D::AutoScale() {
  const double NC = FGridMat->NrOfColumns(), NR = FGridMat->NrOfRows();
  if (NC < 1 || NR < 1) return;
  // The longer side gets factor 1 and the shorter side is stretched: 20 columns by 10 rows give X
  // 1 and Y 2, a square footprint.
  FScaleFact[0] = std::max(NC, NR) / NC;
  FScaleFact[1] = std::max(NC, NR) / NR;
  // Over the values a cell can show: NaN and infinite values are holes in the surface.
  double DataMin = std::numeric_limits<double>::infinity(), DataMax = -DataMin;
  for (int32_t r = 1; r <= FGridMat->NrOfRows(); ++r)
    for (int32_t c = 1; c <= FGridMat->NrOfColumns(); ++c)
      if (const double V = FGridMat->GetVal(c, r); std::isfinite(V)) {
        DataMin = std::min(DataMin, V);
        DataMax = std::max(DataMax, V);
      }
  // In long double: finite values near the limits of double span more than a double holds.
  const long double DataSpan = static_cast<long double>(DataMax) - DataMin;
  const auto Factor = static_cast<double>(
      (static_cast<long double>(FRange[2].High) - FRange[2].Low) / DataSpan);
  // The Z factor fits the data into the Z range: a range of 0..10 over data 0..5 gives 2. With no
  // finite values the span is -inf, and with all values equal it is 0; both give 1.
  FScaleFact[2] = DataSpan > 0 && std::isfinite(Factor) ? Factor : 1;
  Changed();
}

// ---- Painting and pictures ----------------------------------------------------------------

void TPlot3D::Paint() {
  // A hidden control is skipped at run time but still painted in the designer.
  if (FSuppressPaint || (!Visible() && !ComponentState().Contains(csDesigning))) return;
  // The kept bitmap takes the canvas's pixel ratio so that it renders at device resolution before
  // being copied out.
  FBmp.SetPixelRatio(Canvas().PixelRatio());
  DrawTo(FBmp);
  Canvas().Draw(0, 0, FBmp);
}

void TPlot3D::DrawTo(TBitmap& Bmp) {
  Bmp.SetLogicalSize(Width(), Height(), Bmp.PixelRatio());
  RenderWhole(Bmp.Canvas(), true, false);
}

void TPlot3D::RenderWhole(TCanvas& Cv, bool IncludeFrame, bool BlkWhite) {
  const int32_t W = Width(), H = Height();
  const TAntialiasScope Smooth(Cv, FAntialiasing);
  // Back to colour when done, also when a handler raises.
  struct TColorMode {
    bool& BlackWhite;
    ~TColorMode() { BlackWhite = false; }
  } Mode{FBlackWhite};
  FBlackWhite = BlkWhite;
  Cv.Brush().SetStyle(bsSolid);
  Cv.Brush().SetColor(Paper(FColorBakGnd));
  Cv.FillRect(Rect(0, 0, W, H));
  if (ComponentState().Contains(csDesigning)) {
    const TColor Bg = ColorToRGB(FColorBakGnd);
    const int32_t R = Bg & 0xFF, G = (Bg >> 8) & 0xFF, B = (Bg >> 16) & 0xFF;
    // The placeholder text contrasts with the background by the sum of squared channels: white
    // gives 3 × 255² = 195075, above 50000, so the text is black.
    Cv.Font().SetColor(R * R + G * G + B * B > 50000 ? clBlack : clWhite);
    Cv.Brush().SetStyle(bsClear);
    Cv.TextOut(10, 10, "Plot3D");
  } else {
    // Draws the cube, the cells and the axes in that order.
    ConstructDataBmp(Cv);
    const bool System = FColorScheme == csSystem;
    // The frame is drawn last so it lies over everything else. The system scheme uses the system's
    // button colours for its light and dark edges.
    if (IncludeFrame)
      DrawFrame(Cv, FFrameStyle, 0, 0, W - 1, H - 1, System ? clBtnHighlight : clWhite, clSilver,
                System ? clBtnShadow : clGray, clBlack, Ink(FColorFrame));
  }
}

// Draws only the data, with no background or frame, onto a canvas the caller owns. While it draws,
// Paint and GridChanged return early, and the earlier suppression state is restored afterwards.
void TPlot3D::DrawOnForeignCanvas(TCanvas& Cv) {
  const bool Suppressed = FSuppressPaint;
  FSuppressPaint = true;
  const TAntialiasScope Smooth(Cv, FAntialiasing);
  ConstructDataBmp(Cv);
  FSuppressPaint = Suppressed;
}

// ---- Mouse --------------------------------------------------------------------------------

bool TPlot3D::CellAt(int32_t X, int32_t Y, int32_t& CellX, int32_t& CellY) const {
  // Both outputs are 0 whenever no cell is found.
  CellX = CellY = 0;
  const int32_t NC = FProjMapX->NrOfColumns(), NR = FProjMapX->NrOfRows();
  // This relies on the projection from the last DrawCells and needs a grid of at least 2 by 2.
  if (!FProjected || NC < 2 || NR < 2) return false;
  const TIntMatrix &PX = *FProjMapX, &PY = *FProjMapY;
  const TMatrix& G = *FGridMat;
  int64_t Best = -1;
  for (int32_t r = 1; r < NR; ++r) {
    for (int32_t c = 1; c < NC; ++c) {
      // Corners are taken in the same order as the quad in DrawCells.
      const int32_t Cs[4] = {c, c + 1, c + 1, c}, Rs[4] = {r, r, r + 1, r + 1};
      const double V[4] = {G.GetVal(c, r), G.GetVal(c + 1, r), G.GetVal(c + 1, r + 1),
                           G.GetVal(c, r + 1)};
      if (!HasAllValues(V)) continue;
      int32_t Signs = 0;
      for (int32_t k = 0; k < 4; ++k) {
        const int32_t k1 = (k + 1) % 4;
        // In double precision: pixels of far-off points may lie anywhere in 32 bits, and
        // their products would overflow 64-bit integers.
        const double Ax = PX.GetVal(Cs[k], Rs[k]), Ay = PY.GetVal(Cs[k], Rs[k]);
        const double Ex = PX.GetVal(Cs[k1], Rs[k1]) - Ax, Ey = PY.GetVal(Cs[k1], Rs[k1]) - Ay;
        const double Cross = Ex * (Y - Ay) - Ey * (X - Ax);
        // Each edge adds the sign of its cross product with the point. Inside a convex cell all
        // four agree (±4); on an edge one of them is zero (±3). Outside, the signs split (±2 or
        // less).
        Signs += (Cross > 0) - (Cross < 0);
      }
      if (std::abs(Signs) < 3) continue;
      // Where cells overlap on screen, the one with the highest draw order wins, which is the one
      // painted last and so on top. This uses the row and column directions stored by DrawCells.
      const int64_t Order = DrawOrder(c, r);
      if (Order > Best) {
        Best = Order;
        CellX = c;
        CellY = r;
      }
    }
  }
  // Any found cell has an order of at least 1, so this is true exactly when a cell contains the
  // point.
  return Best >= 0;
}

void TPlot3D::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  // The drag is measured from the press, whatever moves came before it.
  if (!FLeftDown && !FRightDown) StoreAnchors(X, Y);
  if (Button == mbLeft) FLeftDown = true;
  if (Button == mbRight) FRightDown = true;
}

void TPlot3D::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  if (Button == mbLeft) FLeftDown = false;
  if (Button == mbRight) FRightDown = false;
}

// A drag is computed from these snapshots, not step by step, so repeated moves never accumulate
// rounding.
void TPlot3D::StoreAnchors(int32_t X, int32_t Y) {
  FAnchorX = X;
  FAnchorY = Y;
  FAnchorCentX = FCentX;
  FAnchorCentY = FCentY;
  FAnchorMag = FMagnification;
  FAnchorAx = FViewAngleX;
  FAnchorAz = FViewAngleZ;
}

void TPlot3D::MouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  const bool Inside = X >= 0 && X < Width() && Y >= 0 && Y < Height();
  if (!FLeftDown && !FRightDown) {
    StoreAnchors(X, Y);
  } else if (Inside && Width() > 0 && Height() > 0) {
    const double W = Width(), H = Height();
    // A drag across the full width turns 360°: at width 650, moving 325 px left adds 180° to the Z
    // angle.
    const double TurnZ = FAnchorAz + (FAnchorX - X) * 360 / W;
    const double TurnX = FAnchorAx + (FAnchorY - Y) * 360 / H;
    // Dragging up increases the zoom and dragging down decreases it, at 2.45 per full height.
    const double Zoom =
        FAnchorMag + (kMaxMagnification - kMinMagnification) * (FAnchorY - Y) / H / 2;
    const bool Left = FLeftDown;
    switch (FMouseAction) {
      case maRotate:
        if (Left)
          ApplyMouseAction(FCentX, FCentY, std::clamp(WrapAngle(TurnX), 0.0, 360.0),
                           std::clamp(WrapAngle(TurnZ), 0.0, 360.0), FMagnification, Shift, false);
        break;
      case maRotXOnly:
        // The sign here is the reverse of TurnX: dragging down increases the X angle.
        if (Left)
          ApplyMouseAction(FCentX, FCentY, WrapAngle(FAnchorAx + (Y - FAnchorY) * 360 / H),
                           FViewAngleZ, FMagnification, Shift, false);
        break;
      case maRotZOnly:
        if (Left)
          ApplyMouseAction(FCentX, FCentY, FViewAngleX, WrapAngle(TurnZ), FMagnification, Shift,
                           false);
        break;
      case maZoom:
        if (Left) ApplyMouseAction(FCentX, FCentY, FViewAngleX, FViewAngleZ, Zoom, Shift, true);
        break;
      case maPan:
        if (Left)
          ApplyMouseAction(FAnchorCentX + X - FAnchorX, FAnchorCentY + Y - FAnchorY, FViewAngleX,
                           FViewAngleZ, FMagnification, Shift, true);
        break;
      case maRotAndZoom:
        // With maRotAndZoom, the left button rotates and the right button alone zooms.
        if (Left)
          ApplyMouseAction(FCentX, FCentY, WrapAngle(TurnX), WrapAngle(TurnZ), FMagnification,
                           Shift, false);
        else
          ApplyMouseAction(FCentX, FCentY, FViewAngleX, FViewAngleZ, Zoom, Shift, true);
        break;
      default: break;
    }
  }
  int32_t CellX = 0, CellY = 0;
  // The cell under the pointer is reported on every move, whether or not a button is pressed.
  const bool Over = CellAt(X, Y, CellX, CellY);
  if (OnMouseMoveOverPlot) OnMouseMoveOverPlot(this, Over, Shift, CellX, CellY);
}

void TPlot3D::ApplyMouseAction(int32_t CX, int32_t CY, double Ax, double Az, double Mag,
                               TShiftState Shift, bool ZoomPan) {
  // The handler receives the requested values before they are wrapped or clamped and before any
  // field changes.
  if (OnMouseAction) OnMouseAction(this, CX, CY, Ax, Az, Mag, Shift);
  // The centre is stored directly, bypassing the clamping and the AutoCenter check of SetCentX and
  // SetCentY.
  FCentX = CX;
  FCentY = CY;
  if (std::isfinite(Ax)) FViewAngleX = WrapAngle(Ax);
  if (std::isfinite(Az)) FViewAngleZ = WrapAngle(Az);
  if (!std::isnan(Mag)) FMagnification = std::clamp(Mag, kMinMagnification, kMaxMagnification);
  CalcRotMat();
  // OnZoomPan fires only for zoom and pan, after the new view is stored.
  if (ZoomPan && OnZoomPan) OnZoomPan(this);
  Changed();
}

} // namespace zef

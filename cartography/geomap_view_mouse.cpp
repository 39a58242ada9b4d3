// TGeoMap: the mouse. Panning, drag zooming and the zoom window change the view; the
// selection rectangle, the rubber band and MouseBox report positions; the trace records a
// freehand line. Figures that follow the mouse are drawn in XOR mode straight onto the
// control, so that drawing them again erases them.
#include <algorithm>
#include <cmath>

#include "ZEF_geomap.h"
#include "controls/application.h"
#include "rtl/mathfn.h"

namespace zef {

namespace {

// Drag zooming stops here, where a window of any size still holds whole map coordinates.
constexpr double kMinDragMag = 1e-5;

// The three panning modes share all the drag handling.
bool IsPanMode(TMouseActMode M) { return M == maPan || M == maPanHoriz || M == maPanVert; }

} // namespace

TPoint TGeoMap::ClampToControl(int32_t X, int32_t Y) const {
  // A control with no area clamps every point to 0, 0.
  return {std::clamp(X, 0, std::max(Width() - 1, 0)), std::clamp(Y, 0, std::max(Height() - 1, 0))};
}

// A white XOR pen is used, so drawing the same rectangle a second time restores the pixels
// underneath; the pen's mode, style and colour are put back afterwards.
void TGeoMap::XorRect(TPoint A, TPoint B, bool Dotted) {
  TCanvas& C = Canvas();
  const TPenMode Mode = C.Pen().Mode();
  const TPenStyle Style = C.Pen().Style();
  const TColor Color = C.Pen().Color();
  C.Pen().SetMode(pmXor);
  C.Pen().SetStyle(Dotted ? psDot : psSolid);
  C.Pen().SetColor(clWhite);
  DrawRectangle(C, std::min(A.X, B.X), std::min(A.Y, B.Y), std::max(A.X, B.X), std::max(A.Y, B.Y));
  C.Pen().SetMode(Mode);
  C.Pen().SetStyle(Style);
  C.Pen().SetColor(Color);
}

void TGeoMap::XorLine(TPoint A, TPoint B) {
  TCanvas& C = Canvas();
  const TPenMode Mode = C.Pen().Mode();
  const TColor Color = C.Pen().Color();
  C.Pen().SetMode(pmXor);
  C.Pen().SetColor(clWhite);
  C.MoveTo(A.X, A.Y);
  C.LineTo(B.X, B.Y);
  C.Pen().SetMode(Mode);
  C.Pen().SetColor(Color);
}

// ---- Press ----------------------------------------------------------------------------------

void TGeoMap::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  // Each press records the click in image and geographic coordinates; a geographic value that
  // cannot be computed is stored as 0.
  FLastClickPos = ControlToMapImage({X, Y});
  bool Valid = false;
  FLastClickLat = CalcLatitude(FLastClickPos, Valid);
  if (!Valid) FLastClickLat = 0;
  FLastClickLong = CalcLongitude(FLastClickPos, Valid);
  if (!Valid) FLastClickLong = 0;
  // While MouseBox runs, every press goes to it, whatever button and mouse action.
  if (FMBoxState != msNormal) {
    MouseBoxEvent(true, false, Button, X, Y);
  } else if (Button == mbLeft) {
    const TPoint P = ClampToControl(X, Y);
    // Only the zoom window uses Inside: a press outside the control does not start one.
    const bool Inside = X >= 0 && X < Width() && Y >= 0 && Y < Height();
    switch (FMouseAction) {
      case maPan:
      case maPanHoriz:
      case maPanVert:
      case maZoomDrag:
        FDragging = false; // the first move sets the anchor
        break;
      case maZoomWind:
        if (Inside) {
          FZoomState = zsDrawWin;
          // Nothing is shown until the first move draws the rectangle.
          FWinAnchor = FWinOld = P;
          FWinShown = false;
        }
        break;
      case maSelectRect:
        FWinAnchor = FWinOld = P;
        FWinShown = true;
        XorRect(FWinAnchor, FWinOld, true);
        if (OnBeginRubberBand) OnBeginRubberBand(this, ControlToMapImage(P));
        break;
      case maRubberBand:
        // With the band active, Ctrl-click starts a new segment at the click and leaves the
        // previous segment on screen. The first click starts the band; a plain click while active
        // erases the live segment and ends it.
        if (FBandOn && Shift.Contains(ssCtrl)) {
          if (OnContinueRubberBand) OnContinueRubberBand(this, ControlToMapImage(P));
          FWinAnchor = FWinOld = P; // the segment drawn so far stays
          FWinShown = false;
        } else if (!FBandOn) {
          FBandOn = true;
          FWinAnchor = FWinOld = P;
          FWinShown = false;
          if (OnBeginRubberBand) OnBeginRubberBand(this, ControlToMapImage(P));
        } else {
          if (FWinShown) XorLine(FWinAnchor, FWinOld);
          FWinShown = false;
          FBandOn = false;
          if (OnEndRubberBand) OnEndRubberBand(this, ControlToMapImage(P));
        }
        break;
      default: break;
    }
  }
  // The base handler runs after the map's own handling, for every press.
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

// ---- Move -----------------------------------------------------------------------------------

void TGeoMap::MouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  // The last mouse position is updated on every move, whatever the mode.
  FLastMousePos = ControlToMapImage({X, Y});
  const bool Left = Shift.Contains(ssLeft);
  const bool Inside = X >= 0 && X < Width() && Y >= 0 && Y < Height();
  const TPoint P = ClampToControl(X, Y);
  if (FMBoxState != msNormal) {
    MouseBoxEvent(false, false, mbLeft, X, Y);
  } else if (IsPanMode(FMouseAction) || FMouseAction == maZoomDrag) {
    // Moving without the left button ends the drag, so the next drag sets a fresh anchor.
    if (!Left) {
      FDragging = false;
    } else if (!FDragging) {
      // The drag offsets are measured from this anchor and the top-left it started with, not
      // summed move by move, so rounding does not build up.
      FAnchor = {X, Y};
      FAnchorTopLeft = FTopLeft;
      FDragging = true;
    } else if (Inside && FMouseAction == maZoomDrag) {
      // The factor of this step comes from the way moved since the last move: to the right
      // or upwards zooms in, by 5 % for a whole window's width or height.
      const double W = std::max(Width(), 1), H = std::max(Height(), 1);
      const double f =
          std::clamp(1 - 0.05 * (FAnchor.X - X) / W + 0.05 * (FAnchor.Y - Y) / H, 0.5, 2.0);
      // The view's centre in image pixels is taken before the magnification changes, and the
      // top-left is worked out again from it, so zooming keeps that centre.
      const double Cx = FTopLeft.X + std::nearbyint(W / FMag / 2);
      const double Cy = FTopLeft.Y + std::nearbyint(H / FMag / 2);
      FMag = std::max(FMag * f, kMinDragMag);
      FTopLeft = {RoundInt(Cx - std::nearbyint(W / FMag / 2)),
                  RoundInt(Cy - std::nearbyint(H / FMag / 2))};
      // The anchor moves with each step, so the next factor measures only the new movement.
      FAnchor = {X, Y};
      ViewChanged();
    } else if (Inside) {
      // Dragging right moves the view left: at Mag 2, a drag of 40 pixels lowers TopLeft.X by 20
      // from its value at the anchor.
      if (FMouseAction != maPanVert)
        FTopLeft.X = FAnchorTopLeft.X + RoundInt((FAnchor.X - X) / FMag);
      if (FMouseAction != maPanHoriz)
        FTopLeft.Y = FAnchorTopLeft.Y + RoundInt((FAnchor.Y - Y) / FMag);
      if (FConfinePan) PanMapToFillWindow();
      ViewChanged();
    }
  } else if (FMouseAction == maZoomWind || FMouseAction == maSelectRect) {
    // The zoom window is active from a press inside the control; the selection is active while it
    // is shown and the left button is held.
    const bool Active = FMouseAction == maZoomWind ? FZoomState == zsDrawWin : FWinShown && Left;
    if (Active) {
      const bool Dotted = FMouseAction == maSelectRect;
      // The old figure is erased before the new one is drawn, so only one stays on screen.
      if (FWinShown) XorRect(FWinAnchor, FWinOld, Dotted);
      FWinOld = P;
      XorRect(FWinAnchor, FWinOld, Dotted);
      FWinShown = true;
    }
  } else if (FMouseAction == maRubberBand) {
    if (FBandOn) {
      if (FWinShown) XorLine(FWinAnchor, FWinOld);
      FWinOld = P;
      XorLine(FWinAnchor, FWinOld);
      FWinShown = true;
    }
  } else if (FMouseAction == maDrawMTrace) {
    // Points are added only while the left button is held, no zoom window is being drawn and the
    // limit of MaxMTracePoints is not reached. They are stored in image pixels.
    if (Left && FZoomState == zsNormal && NumMTracePoints() < MaxMTracePoints) {
      const TPoint M = ControlToMapImage(P);
      const uint16_t Flag = FMouseTraceInvert ? 2 : 0;
      FMTrace.push_back(
          {static_cast<double>(M.X), static_cast<double>(M.Y), Flag, FMouseTraceColor});
      // The segment is drawn at once by the same rule DrawMouseTrace uses, so no line is drawn
      // from a point that ended a stroke.
      if (FMTrace.size() >= 2 && !(FMTrace[FMTrace.size() - 2].Flag & 1)) {
        const TColoredPoint& A = FMTrace[FMTrace.size() - 2];
        TCanvas& C = Canvas();
        const TPenMode Mode = C.Pen().Mode();
        const TColor Color = C.Pen().Color();
        C.Pen().SetMode(Flag & 2 ? pmXor : pmCopy);
        C.Pen().SetColor(FMouseTraceColor);
        const TPoint From = MapImageToControl({RoundInt(A.X), RoundInt(A.Y)});
        const TPoint To = MapImageToControl(M);
        C.MoveTo(From.X, From.Y);
        C.LineTo(To.X, To.Y);
        C.Pen().SetMode(Mode);
        C.Pen().SetColor(Color);
      }
    }
  }
  TCustomControl::MouseMove(Shift, X, Y);
}

// ---- Release --------------------------------------------------------------------------------

void TGeoMap::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  const TPoint P = ClampToControl(X, Y);
  if (FMBoxState != msNormal) {
    MouseBoxEvent(false, true, Button, X, Y);
  } else if (IsPanMode(FMouseAction) || FMouseAction == maZoomDrag) {
    // Only a drag that actually moved records the view in the zoom history; a click without
    // movement does not.
    if (Button == mbLeft && FDragging) PushZoomHistory();
    if (Button == mbLeft) FDragging = false;
  } else if (FMouseAction == maZoomWind && FZoomState == zsDrawWin) {
    // The rectangle is erased whether the zoom is confirmed or cancelled; the right button
    // cancels.
    if (FWinShown) XorRect(FWinAnchor, FWinOld, false);
    FWinShown = false;
    if (Button == mbRight) {
      FZoomState = zsNormal;
    } else if (Button == mbLeft) {
      FZoomState = zsNormal;
      const TPoint A =
          ControlToMapImage({std::min(FWinAnchor.X, P.X), std::min(FWinAnchor.Y, P.Y)});
      const TPoint B =
          ControlToMapImage({std::max(FWinAnchor.X, P.X), std::max(FWinAnchor.Y, P.Y)});
      const int32_t Dx = B.X - A.X, Dy = B.Y - A.Y;
      // A rectangle with no width or height in image pixels leaves the view unchanged.
      if (Dx > 0 && Dy > 0) {
        // The longer side of the selection decides the fit, and the top-left centres the
        // selection. A window of 800 × 600 with a selection 200 × 100 image pixels gives Mag 4;
        // the 150 visible rows put the top 25 pixels above the selection.
        FMag = Dy < Dx ? static_cast<double>(Width()) / Dx : static_cast<double>(Height()) / Dy;
        FTopLeft = {A.X + RoundInt((Dx - Width() / FMag) / 2),
                    A.Y + RoundInt((Dy - Height() / FMag) / 2)};
        ViewChanged();
      }
    }
  } else if (FMouseAction == maSelectRect && FWinShown && Button == mbLeft) {
    XorRect(FWinAnchor, FWinOld, true);
    FWinShown = false;
    const TPoint A = ControlToMapImage(FWinAnchor), R = ControlToMapImage(P);
    bool V1 = false, V2 = false, V3 = false, V4 = false;
    const double ALat = CalcLatitude(A, V1), ALong = CalcLongitude(A, V2);
    const double RLat = CalcLatitude(R, V3), RLong = CalcLongitude(R, V4);
    // Mode 1 passes longitude and latitude for both corners when all four conversions succeed;
    // otherwise mode 0 passes image pixels.
    if (OnSelectRect) {
      if (V1 && V2 && V3 && V4)
        OnSelectRect(this, 1, ALong, ALat, RLong, RLat);
      else
        OnSelectRect(this, 0, A.X, A.Y, R.X, R.Y);
    }
  } else if (FMouseAction == maDrawMTrace && Button == mbLeft && !FMTrace.empty()) {
    // Marks the stroke's last point so that the next stroke is not joined to it.
    FMTrace.back().Flag |= 1;
  }
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

// ---- MouseBox -------------------------------------------------------------------------------

void TGeoMap::MouseBoxEvent(bool Down, bool Up, TMouseButton Button, int32_t X, int32_t Y) {
  const TPoint P = ClampToControl(X, Y);
  // A right press or release cancels the box at any stage.
  if ((Down || Up) && Button == mbRight) {
    MouseBoxAbort();
    return;
  }
  if (FMBoxState == msFirstCorner) {
    // The first left press fixes both corners and shows the rectangle.
    if (Down && Button == mbLeft) {
      FMBoxFirst = FMBoxSecond = P;
      XorRect(FMBoxFirst, FMBoxSecond, false);
      FMBoxShown = true;
      FMBoxState = msRectDraw;
    }
  } else if (FMBoxState == msRectDraw) {
    if (FMBoxShown) XorRect(FMBoxFirst, FMBoxSecond, false);
    FMBoxSecond = P;
    FMBoxShown = false;
    // The left release finishes with the rectangle erased; every other event redraws it at the new
    // point.
    if (Up && Button == mbLeft) {
      FMBoxState = msFinished;
    } else {
      XorRect(FMBoxFirst, FMBoxSecond, false);
      FMBoxShown = true;
    }
  }
}

bool TGeoMap::MouseBox(int32_t& xLo, int32_t& yLo, int32_t& xHi, int32_t& yHi) {
  // Holds its own reference to the shared flag so it can still be read after message handling.
  // When the flag reads false the method returns at once, without restoring the mouse action.
  const std::shared_ptr<bool> Alive = FAlive;
  const TMouseActMode Saved = FMouseAction;
  // The normal mouse action is switched off while the box is drawn and restored afterwards.
  FMouseAction = maNone;
  FMBoxState = msFirstCorner;
  // A modal loop that handles messages until the box is finished or cancelled; a terminating
  // application cancels it.
  while (FMBoxState == msFirstCorner || FMBoxState == msRectDraw) {
    Application().HandleMessage();
    if (!*Alive) return false;
    if (Application().Terminated()) MouseBoxAbort();
  }
  FMouseAction = Saved;
  const bool Finished = FMBoxState == msFinished;
  FMBoxState = msNormal;
  if (!Finished) return false;
  // The corners come back sorted, in control pixels, each clamped to the control.
  xLo = std::min(FMBoxFirst.X, FMBoxSecond.X);
  xHi = std::max(FMBoxFirst.X, FMBoxSecond.X);
  yLo = std::min(FMBoxFirst.Y, FMBoxSecond.Y);
  yHi = std::max(FMBoxFirst.Y, FMBoxSecond.Y);
  return true;
}

void TGeoMap::MouseBoxAbort() {
  if (FMBoxShown) XorRect(FMBoxFirst, FMBoxSecond, false);
  FMBoxShown = false;
  FMBoxState = msNormal;
}

// ---- Mouse trace ----------------------------------------------------------------------------

TColoredPoint TGeoMap::GetMTracePoint(int32_t idx) const {
  TColoredPoint R;
  // A Flag of 0xFFFF marks a failed result: an index outside the 1-based range or a point that
  // cannot be converted.
  R.Flag = 0xFFFF;
  if (idx < 1 || idx > NumMTracePoints()) return R;
  const TColoredPoint& P = FMTrace[idx - 1];
  double Lat = 0, Long = 0;
  if (!PixelToGeo(P.X, P.Y, Lat, Long)) return R;
  // The result holds the longitude in X and the latitude in Y.
  return {Long, Lat, P.Flag, P.Color};
}

void TGeoMap::ClearMouseTrace() {
  FMTrace.clear();
  Changed();
}

} // namespace zef

// TPlot3D: a colour-coded surface of a regular grid of values z(column, row), drawn inside a
// rotatable bounding cube with three labelled axes. The application fills GridMat and sets
// ranges, view angles and colours; the plot projects the grid orthographically, paints the
// cells back to front and lets the user rotate, zoom and pan with the mouse.
//
// Contents
//   1. Types and events
//   2. TPlot3D
//
// Geometry. The model space is the cube -150..150 in x, y and z, each axis stretched by its
// ScaleFact. Grid column c of NC columns lies at x = ScaleFactX * 300 / (NC - 1) *
// (c - NC/2 - 1/2), row r likewise in y; a value z lies at ScaleFactZ * (k z + d), where
// k = 300 / (RangeZHigh - RangeZLow) and d = -150 - RangeZLow * k, so that the z range fills
// -150..150. A dimension of a single point uses the spacing 1.
//
// The rotation matrix is R = Rx(ViewAngleX) * Rz(ViewAngleZ):
//   R11 = cos az        R12 = -sin az       R13 = 0
//   R21 = cos ax sin az R22 = cos ax cos az R23 = -sin ax
//   R31 = sin ax sin az R32 = sin ax cos az R33 = cos ax
// (entries below 1e-6 in magnitude are 0). A model point p is drawn at the pixel
// (round(R1.p * Magnification + CentX), round(R2.p * Magnification + CentY)); its depth R3.p
// is larger the nearer it lies to the viewer. With the default angles (60, 15) the z axis
// points up the screen and the corner (+x, +y, +z) is the nearest.
//
// Painting order: the cube's three faces at the nearest corner (shaded by their depth from
// ColorCubeFaceLow to ColorCubeFaceHigh) and its three hidden edges at the farthest corner,
// then the cells row by row and column by column from the far side to the near side, then
// the three edges at the nearest corner, then the axes. Each axis lies on a cube edge the
// surface does not hide: x and y on the bottom edges through the nearest corner's bottom
// (top, when viewed from below), z on the vertical edge whose bottom lies furthest right.
//
// Only the output methods throw (file and printer errors). Invalid settings are clamped or
// ignored as each setter says; equal range ends are moved apart, so no mapping divides by
// zero. A reversed axis range draws its axis line without ticks; an axis never gets more than
// kMaxTicks ticks. Grids with fewer than two columns or rows draw only the cube and the axes.
// A cell with a corner value that is NaN or infinite is left out: a hole in the surface,
// never under the mouse.
//
// GridMat's OnChange is bound to the plot: after a change the plot takes the new size but
// does not repaint; call Invalidate or Repaint when done. A change costs no pass over the
// data, but each SetVal notifies: fill large grids between GridMat().BeginUpdate() and
// EndUpdate().
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ZEF_matrix.h"
#include "ZEF_zefbase.h"
#include "ZEF_zefcolors.h"
#include "controls/controls.h"
#include "graphics/bitmap.h"

namespace zef {

// ---- 1. Types and events ------------------------------------------------------------------

// How a cell's value becomes its colour, over ColorScaleLow..ColorScaleHigh: from ColorLow
// to ColorHigh; from ColorLow over ColorMid (at the middle) to ColorHigh; or by IsoColors.
enum TColorCodingMode : uint8_t { ccmTwoColors, ccmThreeColors, ccmColorArray };
// How a cell is drawn: mkMesh a polygon outlined in ColorMesh; the waterfalls a polygon in
// the cell colour with lines in ColorMesh from corner 0 to 3 and 2 to 1 (horizontal), 0 to 1
// and 2 to 3 (vertical) or 0 to 2 (diagonal); mkGrid a polygon in the cell colour and its
// four corner pixels in ColorMesh. The corners run (c, r), (c+1, r), (c+1, r+1), (c, r+1).
enum TMeshKind : uint8_t { mkMesh, mkWaterfallHorz, mkWaterfallVert, mkWaterfallDiag, mkGrid };
enum TP3ScaleKind : uint8_t { p3skX, p3skY, p3skZ };

// Before a cell is painted: CellX, CellY are the column and row of its first corner. A
// handler that paints the cell itself sets Handled; it may also change Color.
using TBeforeRenderPolygonEvent =
    std::function<void(TObject* Sender, TCanvas& Canvas, bool& Handled, int32_t CellX,
                       int32_t CellY, const TQuad& Quad, TColor& Color)>;
// Before a tick label is measured and written; (ChartX, ChartY) is the tick's pixel on the
// axis. The handler may change the text.
using Tp3BeforeDrawScaleLabelEvent =
    std::function<void(TObject* Sender, TCanvas& Canvas, TP3ScaleKind ScaleType,
                       std::string& CurrentTickLabel, int32_t ChartX, int32_t ChartY)>;
// After the data and the axes are drawn. (The chart's TRenderEvent carries offsets; the
// plot draws at the canvas origin and passes none.)
using TPlot3DRenderEvent = std::function<void(TObject* Sender, TCanvas& Canvas)>;
// During a mouse rotation, zoom or pan: the new values, before they are applied. The
// handler may change them; the plot then wraps the angles and clamps the magnification.
using TMouseActionEvent =
    std::function<void(TObject* Sender, int32_t& CenterX, int32_t& CenterY, double& RotXAngle,
                       double& RotZAngle, double& Magnification, TShiftState Shift)>;
// On every mouse move: whether a cell lies under the mouse, and its column and row (0 and 0
// when none).
using TMouseMoveOverPlotEvent = std::function<void(
    TObject* Sender, bool OverPlot, TShiftState Shift, int32_t MouseCellX, int32_t MouseCellY)>;

// ---- 2. TPlot3D ---------------------------------------------------------------------------

class TPlot3D : public TCustomControl {
public:
  // The most ticks drawn on one axis.
  static constexpr int32_t kMaxTicks = 200;

  // A 650 x 500 plot of a 1 x 1 grid with the defaults listed at each setter.
  explicit TPlot3D(TComponent* AOwner);
  ~TPlot3D() override;

  // ---- Data ----
  // The values, (column, row) from 1; columns run along x, rows along y.
  TMatrix& GridMat() { return *FGridMat; }
  const TMatrix& GridMat() const { return *FGridMat; }
  // Filled by each rendering: every grid point's pixel ((0, 0) for a value that is NaN or
  // infinite, which no cell uses), and the drawing-order number the last cell painted with
  // that corner gave it: (row step - 1) * NC + column step of the cell, + 1 for the corners
  // of the next column, + NC for those of the next row (larger numbers were drawn later,
  // nearer to the viewer).
  const TIntMatrix& ProjMapX() const { return *FProjMapX; }
  const TIntMatrix& ProjMapY() const { return *FProjMapY; }
  const TIntMatrix& ProjMapZ() const { return *FProjMapZ; }
  // The palette of ccmColorArray (1000 rainbow colours at first).
  TColorArray& IsoColors() { return *FIsoColors; }

  // Every setter ignores an unchanged or refused value; otherwise it stores the value and
  // repaints, unless it says otherwise.

  // ---- Ranges (defaults -1 and 1) ----
  // The axis labels run over the ranges; the z range also maps the data into the cube.
  // Setting an end to the other end's value moves it: a low end becomes value - 1, a high
  // end value + 1. Values that are not finite are ignored; a reversed range is kept.
  double RangeXLow() const { return FRange[0].Low; }
  double RangeXHigh() const { return FRange[0].High; }
  double RangeYLow() const { return FRange[1].Low; }
  double RangeYHigh() const { return FRange[1].High; }
  double RangeZLow() const { return FRange[2].Low; }
  double RangeZHigh() const { return FRange[2].High; }
  void SetRangeXLow(double Value) { SetRangeLow(0, Value); }
  void SetRangeXHigh(double Value) { SetRangeHigh(0, Value); }
  void SetRangeYLow(double Value) { SetRangeLow(1, Value); }
  void SetRangeYHigh(double Value) { SetRangeHigh(1, Value); }
  void SetRangeZLow(double Value) { SetRangeLow(2, Value); }
  void SetRangeZHigh(double Value) { SetRangeHigh(2, Value); }
  // All six at once, each pair by the rules above (the low end first).
  void SetRange(double xLow, double xHigh, double yLow, double yHigh, double zLow, double zHigh);

  // ---- View (degrees; defaults 60 and 15) ----
  // Values above 360 become frac(v/360) * 360, negative values frac(v/360) * 360 + 360.
  double ViewAngleX() const { return FViewAngleX; }
  double ViewAngleZ() const { return FViewAngleZ; }
  void SetViewAngleX(double Value);
  void SetViewAngleZ(double Value);
  void SetViewAngles(double vax, double vaz);
  // Entry (ix, iy) of the rotation matrix, 1..3; 0 outside.
  double GetRotMat(int32_t ix, int32_t iy) const;
  double RotMat(int32_t ix, int32_t iy) const { return GetRotMat(ix, iy); }
  // Clamped to 0.1..5. Default 1.
  double Magnification() const { return FMagnification; }
  void SetMagnification(double Value);
  // The pixel of the cube's centre. With AutoCenter the value is ignored and the centre is
  // reset to (Width div 2, Height div 2) without repaint; otherwise clamped to
  // -Width..2 Width (-Height..2 Height).
  int32_t CentX() const { return FCentX; }
  int32_t CentY() const { return FCentY; }
  void SetCentX(int32_t Value);
  void SetCentY(int32_t Value);
  // Keeps the centre in the middle of the control when it is resized; switching it on
  // recentres. Default true. (A mouse pan moves the centre all the same, until the next
  // resize.)
  bool AutoCenter() const { return FAutoCenter; }
  void SetAutoCenter(bool Value);
  // Stretch of each axis of the cube; no checks. Default 1.
  double ScaleFactX() const { return FScaleFact[0]; }
  double ScaleFactY() const { return FScaleFact[1]; }
  double ScaleFactZ() const { return FScaleFact[2]; }
  void SetScaleFactX(double Value) { SetField(FScaleFact[0], Value); }
  void SetScaleFactY(double Value) { SetField(FScaleFact[1], Value); }
  void SetScaleFactZ(double Value) { SetField(FScaleFact[2], Value); }

  // ---- Axes ----
  // Ticks come from the range by CalcScalePars (ZEF_math1.h): 8-pixel marks, down from the x
  // and y axes (up, with the labels above, when ViewAngleX lies in (90, 180] or (270, 360])
  // and to the right of the z axis. Labels are strff(value, 1, decimals), cut to 14
  // characters; OnBeforeDrawScaleLabel may change them. The x and y captions stand beside
  // the middle of their edge, the z caption above the top of its axis.
  // The least number of ticks; clamped to 2..20. Default 3.
  int32_t MinTickX() const { return FAxis[0].MinTick; }
  int32_t MinTickY() const { return FAxis[1].MinTick; }
  int32_t MinTickZ() const { return FAxis[2].MinTick; }
  void SetMinTickX(int32_t Value) { SetMinTick(0, Value); }
  void SetMinTickY(int32_t Value) { SetMinTick(1, Value); }
  void SetMinTickZ(int32_t Value) { SetMinTick(2, Value); }
  // Decimal places of the tick labels, clamped to -2..12; -2 chooses by the range: scientific
  // when it spans at least 1e6 or at most 1e-4, none from 100, else 2 - round(ln span / 2.5).
  // Defaults 1, 1, -2.
  int32_t DecPlaceX() const { return FAxis[0].DecPlace; }
  int32_t DecPlaceY() const { return FAxis[1].DecPlace; }
  int32_t DecPlaceZ() const { return FAxis[2].DecPlace; }
  void SetDecPlaceX(int32_t Value) { SetDecPlace(0, Value); }
  void SetDecPlaceY(int32_t Value) { SetDecPlace(1, Value); }
  void SetDecPlaceZ(int32_t Value) { SetDecPlace(2, Value); }
  // Defaults "X", "Y", "Z".
  const std::string& CaptionX() const { return FAxis[0].Caption; }
  const std::string& CaptionY() const { return FAxis[1].Caption; }
  const std::string& CaptionZ() const { return FAxis[2].Caption; }
  void SetCaptionX(const std::string& Value) { SetField(FAxis[0].Caption, Value); }
  void SetCaptionY(const std::string& Value) { SetField(FAxis[1].Caption, Value); }
  void SetCaptionZ(const std::string& Value) { SetField(FAxis[2].Caption, Value); }
  // Distance of the caption in pixels: x and y from the middle of their edge, outwards; z to
  // the right of the axis, its text ending 8 pixels above the axis top. Defaults 40, 40, 20.
  int32_t LabDistX() const { return FAxis[0].LabDist; }
  int32_t LabDistY() const { return FAxis[1].LabDist; }
  int32_t LabDistZ() const { return FAxis[2].LabDist; }
  void SetLabDistX(int32_t Value) { SetField(FAxis[0].LabDist, Value); }
  void SetLabDistY(int32_t Value) { SetField(FAxis[1].LabDist, Value); }
  void SetLabDistZ(int32_t Value) { SetField(FAxis[2].LabDist, Value); }
  // Defaults true.
  bool VisibleXCoords() const { return FAxis[0].Visible; }
  bool VisibleYCoords() const { return FAxis[1].Visible; }
  bool VisibleZCoords() const { return FAxis[2].Visible; }
  void SetVisibleXCoords(bool Value) { SetField(FAxis[0].Visible, Value); }
  void SetVisibleYCoords(bool Value) { SetField(FAxis[1].Visible, Value); }
  void SetVisibleZCoords(bool Value) { SetField(FAxis[2].Visible, Value); }
  // Axis line and label colours; defaults red, blue, black.
  TColor ColorXCoords() const { return FAxis[0].Color; }
  TColor ColorYCoords() const { return FAxis[1].Color; }
  TColor ColorZCoords() const { return FAxis[2].Color; }
  void SetColorXCoords(TColor Value) { SetField(FAxis[0].Color, Value); }
  void SetColorYCoords(TColor Value) { SetField(FAxis[1].Color, Value); }
  void SetColorZCoords(TColor Value) { SetField(FAxis[2].Color, Value); }

  // ---- Background, frame and cube ----
  TColor ColorBakGnd() const { return FColorBakGnd; }
  void SetColorBakGnd(TColor Value) { SetField(FColorBakGnd, Value); } // default white
  // The colour of the fsSimple frame; default black.
  TColor ColorFrame() const { return FColorFrame; }
  void SetColorFrame(TColor Value) { SetField(FColorFrame, Value); }
  TFrameStyle FrameStyle() const { return FFrameStyle; }
  void SetFrameStyle(TFrameStyle Value) { SetField(FFrameStyle, Value); } // default fsLowered
  // The frame's light and grey lines: csBWG white and gray, csSystem the system button
  // highlight and shadow colours. Default csSystem.
  TColorScheme ColorScheme() const { return FColorScheme; }
  void SetColorScheme(TColorScheme Value) { SetField(FColorScheme, Value); }
  // bbNone: no cube; bbFrame: its edges; bbFaces: edges and shaded faces. Default bbFaces.
  TBoundingBox BoundBoxStyle() const { return FBoundBoxStyle; }
  void SetBoundBoxStyle(TBoundingBox Value) { SetField(FBoundBoxStyle, Value); }
  // Defaults $404040, $B0B0B0, $C0C0C0, $FEEFEE.
  TColor ColorCubeFrame() const { return FColorCubeFrame; }
  TColor ColorCubeHidLin() const { return FColorCubeHidLin; }
  TColor ColorCubeFaceLow() const { return FColorCubeFaceLow; }
  TColor ColorCubeFaceHigh() const { return FColorCubeFaceHigh; }
  void SetColorCubeFrame(TColor Value) { SetField(FColorCubeFrame, Value); }
  void SetColorCubeHidLin(TColor Value) { SetField(FColorCubeHidLin, Value); }
  void SetColorCubeFaceLow(TColor Value) { SetField(FColorCubeFaceLow, Value); }
  void SetColorCubeFaceHigh(TColor Value) { SetField(FColorCubeFaceHigh, Value); }

  // ---- Cells ----
  TMeshKind MeshKind() const { return FMeshKind; }
  void SetMeshKind(TMeshKind Value) { SetField(FMeshKind, Value); } // default mkMesh
  // False: the cell outlines take the cell colour. Default true.
  bool MeshVisible() const { return FMeshVisible; }
  void SetMeshVisible(bool Value) { SetField(FMeshVisible, Value); }
  TColor ColorMesh() const { return FColorMesh; }
  void SetColorMesh(TColor Value) { SetField(FColorMesh, Value); } // default black
  // Anti-aliasing (default on; the canvas's setting, see graphics/canvas.h) of what is drawn
  // on the plot's bitmap, on DrawTo's and CopyToBMP's, on the clipboard's picture and on a
  // foreign canvas (whose own setting comes back afterwards): the cells' edges and mesh, the
  // cube's faces and edges and the axes are smooth. Each cell is outlined in its own colour,
  // so that neighbours meet without a seam, and an mkMesh mesh is drawn over them as lines,
  // each edge once (unless OnBeforeRenderPolygon is set: then the cells are outlined in the
  // mesh colour, as aliased, and inner edges come out darker). Texts, the background, the
  // frame and the mkGrid points stay exact; off, every pixel is the aliased one. Vector
  // outputs do not depend on it.
  bool Antialiasing() const { return FAntialiasing; }
  void SetAntialiasing(bool Value) { SetField(FAntialiasing, Value); }
  TColorCodingMode ColorCodingMode() const { return FColorCodingMode; }
  void SetColorCodingMode(TColorCodingMode Value) { SetField(FColorCodingMode, Value); }
  // Defaults black, blue ($FF0000), yellow ($00FFFF).
  TColor ColorLow() const { return FColorLow; }
  TColor ColorMid() const { return FColorMid; }
  TColor ColorHigh() const { return FColorHigh; }
  void SetColorLow(TColor Value) { SetField(FColorLow, Value); }
  void SetColorMid(TColor Value) { SetField(FColorMid, Value); }
  void SetColorHigh(TColor Value) { SetField(FColorHigh, Value); }
  // The values mapped to the ends of the colour coding; a new low must stay below the high
  // and a new high above the low. Defaults 0 and 100.
  double ColorScaleLow() const { return FColorScaleLow; }
  double ColorScaleHigh() const { return FColorScaleHigh; }
  void SetColorScaleLow(double Value);
  void SetColorScaleHigh(double Value);
  // True: a cell's value is the mean of its four corners; false: their maximum. Default false.
  bool ColorCodeAvg() const { return FColorCodeAvg; }
  void SetColorCodeAvg(bool Value) { SetField(FColorCodeAvg, Value); }
  // The colour of the value v by the colour coding (v clamped to the colour scale; NaN counts
  // as the low end).
  TColor ValueColor(double v) const;

  // What a drag with the left button does: maRotate, maRotXOnly, maRotZOnly, maZoom, maPan,
  // or maRotAndZoom (rotate with the left button without the angle limits, zoom with the
  // right one). Other values do nothing. Default maRotate.
  TMouseActMode MouseAction() const { return FMouseAction; }
  void SetMouseAction(TMouseActMode Value) { FMouseAction = Value; }
  // While true nothing is painted and GridMat changes are not taken over; switching it off
  // takes them over and repaints.
  bool SuppressPaint() const { return FSuppressPaint; }
  void SetSuppressPaint(bool Value);

  // ---- Operations ----
  // Centre in the middle, scale factors 1, view angles 66 and 135, magnification 1.
  void Reset();
  // Fills GridMat with 0 and repaints.
  void Clear();
  // ScaleFactX = max(NC, NR)/NC, ScaleFactY = max(NC, NR)/NR, ScaleFactZ = z range / data
  // range, the data range taken over the finite values (1 when they are all equal or there
  // are none); repaints.
  void AutoScale();
  // Renders cube, cells and axes onto Canvas at its origin, without background and frame.
  void DrawOnForeignCanvas(TCanvas& Cv);
  // Draws the whole plot (background, data, frame) onto Bmp, sized to the control at Bmp's
  // pixel ratio: what painting copies to the screen (at the screen's ratio).
  void DrawTo(TBitmap& Bmp);
  // ---- Output: the plot with or without its frame ----
  // As a picture in a file (.bmp, .png or .jpg by the name's extension) or on the clipboard.
  void CopyToBMP(const std::string& FName, bool IncludeFrame);
  void CopyToClipboard(bool IncludeFrame);
  // The picture as a PNG file (whatever the name's extension) drawn at DotsPerInch: pixel ratio
  // DotsPerInch / 96, the same layout with lines and text set at that resolution; the file
  // records it. A resolution that is not a number, not above zero or beyond the pixel-ratio
  // limits raises EArgumentError naming it; file errors raise the stream's exceptions.
  void SavePNG(const std::string& FileName, double DotsPerInch = 96, bool IncludeFrame = true);
  // As vector drawing (SVG) in a file, or as SVG text on the clipboard.
  void CopyToWMF(const std::string& FName, bool IncludeFrame);
  void CopyToClipboardWMF(bool IncludeFrame);
  // Onto the page being printed with its top-left corner at printer pixel (x, y), ScaleF
  // times its screen size on paper (ScaleF outside 0..100 counts as 1); x and y then point
  // past its bottom-right corner. BlkWhite draws lines and text in black on white: the cells
  // become white with black outlines. Raises EPrinter when no document is being printed.
  void CopyToOpenPrinter(int32_t& x, int32_t& y, double ScaleF, bool BlkWhite, bool IncludeFrame);
  // A document of one page with the plot half an inch from the paper's top-left corner.
  void PrintIt(double ScaleF, bool BlkWhite, bool IncludeFrame);
  // The cell under the pixel (X, Y) as last drawn: true with its column and row, or false
  // with 0 and 0. Of overlapping cells the one drawn last wins.
  bool CellAt(int32_t X, int32_t Y, int32_t& CellX, int32_t& CellY) const;

  void SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) override;

  TBeforeRenderPolygonEvent OnBeforeRenderPolygon;
  Tp3BeforeDrawScaleLabelEvent OnBeforeDrawScaleLabel;
  TPlot3DRenderEvent OnDataRendered;
  TMouseActionEvent OnMouseAction;
  TZoomPanEvent OnZoomPan;
  TMouseMoveOverPlotEvent OnMouseMoveOverPlot;

protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  // Renders the data onto Cv: cube faces and hidden edges, the cells, the front edges, the
  // axes, then OnDataRendered.
  virtual void ConstructDataBmp(TCanvas& Cv);

private:
  struct TRange {
    double Low = -1, High = 1;
  };
  struct TAxisSettings {
    int32_t MinTick = 3;
    int32_t DecPlace = 1;
    std::string Caption;
    int32_t LabDist = 40;
    bool Visible = true;
    TColor Color = 0;
  };
  struct TPointF {
    double X, Y;
  };

  void Changed();
  template <class T, class V>
  void SetField(T& Field, const V& Value) {
    if (Field == Value) return;
    Field = Value;
    Changed();
  }
  void SetRangeLow(int32_t Axis, double Value);
  void SetRangeHigh(int32_t Axis, double Value);
  void UpdateZMapping();
  void SetMinTick(int32_t Axis, int32_t Value);
  void SetDecPlace(int32_t Axis, int32_t Value);
  void CalcRotMat();
  // Takes over GridMat's size after a change.
  void GridChanged();
  // Sizes the ProjMap matrices like GridMat.
  void FitProjMaps();
  void Recenter();
  // The model point of grid point (c, r) and the pixel of a model point.
  std::array<double, 3> GridPoint(int32_t c, int32_t r) const;
  TPointF ProjectF(const std::array<double, 3>& P) const;
  TPoint Project(const std::array<double, 3>& P) const;
  // The depth of cube corner i with unit coordinates (x, y, z = +-1 by bits 2, 1, 0).
  double UnitDepth(int32_t i) const;
  // Cube corner i in model coordinates (each axis stretched by its scale factor).
  std::array<double, 3> CubeCorner(int32_t i) const;
  // The corner of the smallest depth (the first on ties); 7 - it is the nearest.
  int32_t FarCorner() const;
  // The directions of the back-to-front traversal in the current view.
  bool ViewRowsAscending() const;
  bool ViewColsAscending() const;
  void DrawCubeBack(TCanvas& Cv);
  void DrawCells(TCanvas& Cv);
  void DrawCubeEdges(TCanvas& Cv, int32_t Corner, TColor Color);
  void DrawAxis(TCanvas& Cv, TP3ScaleKind Kind);
  void DrawTickLabel(TCanvas& Cv, TP3ScaleKind Kind, double Value, double Span, int32_t Dec,
                     TPointF At, TPointF Outward);
  // Applies the values of a mouse drag: OnMouseAction, then wrap, clamp and repaint.
  void ApplyMouseAction(int32_t CX, int32_t CY, double Ax, double Az, double Mag, TShiftState Shift,
                        bool ZoomPan);
  void StoreAnchors(int32_t X, int32_t Y);
  // Background, data and (optionally) the frame onto Cv, in colour or black and white.
  void RenderWhole(TCanvas& Cv, bool IncludeFrame, bool BlkWhite);
  // Colours of a black-and-white rendering: lines and text black, fills white.
  TColor Ink(TColor C) const { return FBlackWhite ? clBlack : C; }
  TColor Paper(TColor C) const { return FBlackWhite ? clWhite : C; }
  // Whether all four corner values of a cell are finite (else the cell is a hole).
  static bool HasAllValues(const double (&V)[4]) {
    return std::isfinite(V[0]) && std::isfinite(V[1]) && std::isfinite(V[2]) && std::isfinite(V[3]);
  }
  // The drawing-order number of cell (c, r) in the last rendering (larger: painted later).
  int64_t DrawOrder(int32_t c, int32_t r) const;

  std::unique_ptr<TMatrix> FGridMat;
  std::unique_ptr<TIntMatrix> FProjMapX, FProjMapY, FProjMapZ;
  std::unique_ptr<TColorArray> FIsoColors;
  TBitmap FBmp;
  std::array<TRange, 3> FRange;
  double FZk = 150, FZd = 0;
  double FViewAngleX = 60, FViewAngleZ = 15;
  std::array<std::array<double, 3>, 3> FRotMat{};
  double FMagnification = 1;
  int32_t FCentX = 325, FCentY = 250;
  bool FAutoCenter = true;
  std::array<double, 3> FScaleFact{1, 1, 1};
  std::array<TAxisSettings, 3> FAxis;
  TColor FColorBakGnd = 0xFFFFFF, FColorFrame = 0;
  TFrameStyle FFrameStyle = fsLowered;
  TColorScheme FColorScheme = csSystem;
  TBoundingBox FBoundBoxStyle = bbFaces;
  TColor FColorCubeFrame = 0x404040, FColorCubeHidLin = 0xB0B0B0;
  TColor FColorCubeFaceLow = 0xC0C0C0, FColorCubeFaceHigh = 0xFEEFEE;
  TMeshKind FMeshKind = mkMesh;
  bool FMeshVisible = true;
  bool FAntialiasing = true;
  TColor FColorMesh = 0;
  TColorCodingMode FColorCodingMode = ccmTwoColors;
  TColor FColorLow = 0, FColorMid = 0xFF0000, FColorHigh = 0x00FFFF;
  double FColorScaleLow = 0, FColorScaleHigh = 100;
  bool FColorCodeAvg = false;
  TMouseActMode FMouseAction = maRotate;
  bool FSuppressPaint = true;
  // Set while a black-and-white rendering runs.
  bool FBlackWhite = false;
  // Whether ProjMapX/Y hold the pixels of the current grid (false until the first rendering),
  // and the directions in which that rendering traversed the rows and the columns.
  bool FProjected = false;
  bool FRowsAscending = true, FColsAscending = true;
  // Mouse anchors: where the drag started and the values then.
  int32_t FAnchorX = 0, FAnchorY = 0, FAnchorCentX = 0, FAnchorCentY = 0;
  double FAnchorMag = 1, FAnchorAx = 0, FAnchorAz = 0;
  bool FLeftDown = false, FRightDown = false;
};

} // namespace zef

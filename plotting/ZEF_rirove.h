// The chart engine: a two-layer display list of fixed-size item records, drawn through
// world-to-pixel transforms with scales, grid, annotations, text labels and cross-hairs.
//
// The application draws into a chart with pen-plotter commands (MoveTo, DrawTo, MarkAt,
// Line, Text ...); each appends one 104-byte TrcChartItem to the data container (or, in
// AnnoMode, to the annotation container). ShowGraf replays the containers through each
// item's layer transform onto an off-screen data-area bitmap and copies it to the control.
//
// Contents
//   1. Enumerations and the item record (TrcChartItem, its byte form)
//   2. Settings objects: TScaleProps, TBakGndImg, TJointLayers, TTextLabel
//   3. TCustomRIrove: items, container, layers and sharing, scales and transforms,
//      rendering and outputs
//   4. TRIrove
//   5. TSmithChart, the reflection-plane chart (rirove_smith.h, included at the end)
//
// Pixel ratio: the retained bitmaps have the pixel ratio of the control's canvas, so that on a
// screen of ratio 2 the chart is drawn with twice the pixels each way (lines, marks and text set
// at that resolution, not enlarged); every coordinate of the interface (pixels, mouse, margins)
// stays in units. CopyToBitmap draws at the ratio of the bitmap it is given, SavePNG at a
// resolution.
//
// Coordinates: world coordinates are the scale units of a layer; pixel coordinates of R2M
// and M2R are control pixels (top left of the control is (0, 0)); pixel values stored in
// annotation items count from the top left corner of the data area. Drawn coordinates stay
// within -30000..30000, so huge zoom factors never overflow the canvas: lines are clipped to
// that window (what is drawn lies on the true line), other coordinates are clamped into it.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "ZEF_Scale.h"
#include "ZEF_zefbase.h"
#include "classes/tset.h"
#include "controls/controls.h"
#include "graphics/bitmap.h"
#include "graphics/canvas.h"

namespace zef {

class TCustomRIrove;

ZEF_DECLARE_EXCEPTION(EZEFRIroveError, EZEFError);

// ---- 1. Enumerations and the item record --------------------------------------------------

// Item kinds; tkEverything and tkNotMoveTo are never stored, they select in queries.
enum TrcItem : uint8_t {
  tkNone, tkMarkAt, tkLine, tkLineto, tkRect, tkRectFrame, tk3DBar, tkText, tkMoveTo,
  tkEllipse, tkEverything, tkNotMoveTo, tkMoveRelPix, tkLineRelPix, tkArrow, tkDoubleArrow,
  tkTextOfs, tkRectRelPix, tkMarkEBar, tkLineOffs, tkArc, tkLineRelPixOrig, tkCursorVert,
  tkCursorHoriz, tkSeries
};
// The kinds of the chart files (tkNone .. tkCursorHoriz). tkSeries lives only in a chart:
// SaveData writes a series as line or mark items, and no file yields one.
constexpr int kNumItemKinds = tkCursorHoriz + 1;
// Every kind a container can hold, the chart's own tkSeries included.
constexpr int kNumStoredKinds = tkSeries + 1;

// How a series (tkSeries) draws: its line, its marks, or the line with the marks over it.
enum TSeriesDraw : uint8_t { sdLine, sdMarks, sdLineAndMarks };

// Which values of an annotation item are world coordinates and which are data-area pixels.
enum TCoordMode : uint8_t {
  cmAllWorld, cmAllScreen, cmWorldMainScreenSec, cmScreenMainWorldSec, cmXScreenYWorld,
  cmXWorldYScreen
};

enum TTextBkg : uint8_t { tbClear, tbSolid };
enum GridStyleType : uint8_t {
  gsNone, gsPoints, gsVertLines, gsHorizLines, gsLines, gsHorizDotLines, gsVertDotLines,
  gsDotLines
};
enum TBGAreaMode : uint8_t {
  bamNone, bamLeft, bamRight, bamTop, bamBottom, bamVStripe, bamHStripe, bamRect, bamRectInv,
  bamVStripeInv, bamHStripeInv
};
enum TCaptionAnchorHoriz : uint8_t {
  cahControlLeft, cahChartLeft, cahChartCenter, cahChartRight, cahControlRight
};
enum TCaptionAnchorVert : uint8_t {
  cavControlTop, cavChartTop, cavChartCenter, cavChartBottom, cavControlBottom
};
// The five standard arrangements of margins, caption and scales.
enum TrcLayout : uint8_t {
  rcl_X1Bottom_Y1Left, rcl_X1Bottom_Y2Left, rcl_X1Bottom_Y2Both, rcl_X2Bottom_Y2Left,
  rcl_X2Both_Y2Both
};
enum TScaleLocationHoriz : uint8_t { slTop, slBottom };
enum TScaleLocationVert : uint8_t { slLeft, slRight };

// A set of layer numbers: TLayerSet{liLayer1, liLayer2}.
enum TLayerIndex : uint8_t { liNone, liLayer1, liLayer2 };
using TLayerSet = TSet<TLayerIndex, 3>;

// One chart item: exactly 104 bytes, the record of the chart files. The explicit padding
// members are kept zero; ChartItemToBytes and ChartItemFromBytes give the byte form.
struct TrcChartItem {
  double x = 0;
  double y = 0;
  double x2 = 0;
  double y2 = 0;
  TColor Color = 0;
  TColor FillColor = 0;
  TColor ShadowColor = 0;
  TColor HiLightColor = 0;
  TPenStyle PenStyle = psSolid;
  uint8_t Pad49[3] = {0, 0, 0};
  int32_t Tag = 0;
  int32_t LWid = 0;  // line width; long-text slot (0 = none) for text kinds
  uint8_t ItemClass = 0;
  TrcItem ItemKind = tkNone;
  uint8_t Pad62[2] = {0, 0};
  int32_t Layer = 1;
  bool Transp = false;
  TFrameStyle FrameStyle = fsNone;
  // Short string: length byte, then up to 17 single-byte (Windows-1252) characters.
  std::array<uint8_t, 18> Text{};
  int32_t Param1 = 0;
  int32_t Param2 = 0;
  int32_t Param3 = 0;
  TCoordMode CoordMode = cmAllWorld;
  uint8_t Pad101[3] = {0, 0, 0};
};
static_assert(sizeof(TrcChartItem) == 104, "TrcChartItem must be 104 bytes");

constexpr std::size_t kChartItemSize = 104;
// Writes the record little-endian with zero padding into Out (104 bytes).
void ChartItemToBytes(const TrcChartItem& Item, uint8_t* Out);
// Reads a record written by ChartItemToBytes. Out-of-range enumeration bytes become tkNone
// (kind), psSolid, fsNone and cmAllWorld; a length byte above 17 is cut to 17.
TrcChartItem ChartItemFromBytes(const uint8_t* In);
// The Text field as UTF-8.
std::string ChartItemText(const TrcChartItem& Item);
// Stores at most MaxChars characters of Text (UTF-8) into the Text field as Windows-1252;
// characters the code page cannot hold are lost.
void SetChartItemText(TrcChartItem& Item, const std::string& Text, int MaxChars = 15);

// ---- 2. Settings objects -----------------------------------------------------------------

// The settings of one chart axis. Every setter fires OnChange; the chart re-applies them
// to its painter, re-forces both layers' ranges and repaints.
class TScaleProps : public TPersistent {
public:
  TScaleProps();
  ~TScaleProps() override;

  double RangeLow() const { return FRangeLow; }
  double RangeHigh() const { return FRangeHigh; }
  // Setting one end closer than MinRange to the other moves the other end to exactly
  // MinRange away; otherwise a value below 1e-100 is ignored on a logarithmic axis.
  void SetRangeLow(double Value);
  void SetRangeHigh(double Value);
  double MinRange() const { return FMinRange; }
  // Values <= 1e-100 are ignored; a narrower current span is widened about its midpoint.
  void SetMinRange(double Value);
  bool Logarithmic() const { return FLogarithmic; }
  // Switching on (after loading) needs both ends >= 1e-100 and a label type other than
  // ftDateTime; otherwise it is refused.
  void SetLogarithmic(bool Value);
  TFigType LabelType() const { return FLabelType; }
  // ftDateTime switches Logarithmic off; ftTime sets DecPlaces to 4.
  void SetLabelType(TFigType Value);
  int32_t DecPlaces() const { return FDecPlaces; }
  void SetDecPlaces(int32_t Value);  // clamped into -3..12
  TDTLabel& DateFormat() { return FDateFormat; }
  const TDTLabel& DateFormat() const { return FDateFormat; }
  void SetDateFormat(const TDTLabel& Value);
  int32_t MinTicks() const { return FMinTicks; }
  void SetMinTicks(int32_t Value);
  bool ShortTicks() const { return FShortTicks; }
  void SetShortTicks(bool Value);
  const std::string& ScaleInscript() const { return FScaleInscript; }
  void SetScaleInscript(const std::string& Value);
  const std::string& UserTickText() const { return FUserTickText; }
  void SetUserTickText(const std::string& Value);
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& Value);
  int32_t CaptionPosX() const { return FCaptionPosX; }
  int32_t CaptionPosY() const { return FCaptionPosY; }
  void SetCaptionPosX(int32_t Value);
  void SetCaptionPosY(int32_t Value);
  TAlignment CaptionAlignment() const { return FCaptionAlignment; }
  void SetCaptionAlignment(TAlignment Value);
  TScaleUnitAnchor CaptionAnchor() const { return FCaptionAnchor; }
  void SetCaptionAnchor(TScaleUnitAnchor Value);
  TColor ColorScale() const { return FColorScale; }
  void SetColorScale(TColor Value);
  // A change of the font fires OnChange.
  TFont& Font() { return FFont; }
  const TFont& Font() const { return FFont; }
  void SetFont(const TFont& Value);
  int32_t ScalePos() const { return FScalePos; }
  void SetScalePos(int32_t Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  TMouseActMode MouseAction() const { return FMouseAction; }
  void SetMouseAction(TMouseActMode Value);
  TScaleType ScaleType() const { return FScaleType; }
  void SetScaleType(TScaleType Value);
  double Center() const { return (FRangeLow + FRangeHigh) / 2; }

  // While loading, Logarithmic is taken as stored; EndLoading starts checking it.
  bool Loading() const { return FLoading; }
  void SetLoading(bool Value) { FLoading = Value; }
  // Stores both ends directly, without the setters' rules and without OnChange.
  void StoreRange(double Low, double High) { FRangeLow = Low; FRangeHigh = High; }

  void Changed();
  // Copies every field including the change handler.
  void Assign(const TPersistent& Source) override;

  TNotifyEvent OnChange;

private:
  double FRangeLow = 0;
  double FRangeHigh = 1;
  double FMinRange = 1e-10;
  bool FLogarithmic = false;
  TFigType FLabelType = ftNum;
  int32_t FDecPlaces = -2;
  TDTLabel FDateFormat;
  int32_t FMinTicks = 3;
  bool FShortTicks = true;
  std::string FScaleInscript;
  std::string FUserTickText;
  std::string FCaption;
  int32_t FCaptionPosX = 0;
  int32_t FCaptionPosY = 0;
  TAlignment FCaptionAlignment = taCenter;
  TScaleUnitAnchor FCaptionAnchor = uaSclTopLft;
  TColor FColorScale = clBlack;
  TFont FFont;
  int32_t FScalePos = 0;
  bool FVisible = false;
  TMouseActMode FMouseAction = maNone;
  TScaleType FScaleType = sctXT;
  bool FLoading = false;
};

// A horizontal axis: slTop puts the axis line at the painter's bottom edge (sctXB),
// slBottom at its top edge (sctXT).
class TScalePropsHoriz : public TScaleProps {
public:
  TScaleLocationHoriz ScaleLocation() const { return ScaleType() == sctXB ? slTop : slBottom; }
  void SetScaleLocation(TScaleLocationHoriz Value) { SetScaleType(Value == slTop ? sctXB : sctXT); }
};

// A vertical axis: slLeft is scale type sctYR, slRight sctYL.
class TScalePropsVert : public TScaleProps {
public:
  TScalePropsVert() { SetScaleType(sctYR); }
  TScaleLocationVert ScaleLocation() const { return ScaleType() == sctYL ? slRight : slLeft; }
  void SetScaleLocation(TScaleLocationVert Value) { SetScaleType(Value == slRight ? sctYL : sctYR); }
};

// The background of the data area: an image file, or a coloured area in world coordinates
// of the active layer. Every setter fires OnChange.
class TBakGndImg : public TPersistent {
public:
  const std::string& Name() const { return FName; }
  // Without IncludePath only the file-name part is stored.
  void SetName(const std::string& Value);
  bool IncludePath() const { return FIncludePath; }
  // Switching it off strips the directory from the stored Name.
  void SetIncludePath(bool Value);
  TBkgFill FillMode() const { return FFillMode; }
  void SetFillMode(TBkgFill Value);
  TBGAreaMode AreaMode() const { return FAreaMode; }
  void SetAreaMode(TBGAreaMode Value);
  TColor AreaColor() const { return FAreaColor; }
  void SetAreaColor(TColor Value);
  double AreaLeft() const { return FAreaLeft; }
  double AreaRight() const { return FAreaRight; }
  double AreaTop() const { return FAreaTop; }
  double AreaBottom() const { return FAreaBottom; }
  void SetAreaLeft(double Value);
  void SetAreaRight(double Value);
  void SetAreaTop(double Value);
  void SetAreaBottom(double Value);

  void Changed();
  void Assign(const TPersistent& Source) override;

  TNotifyEvent OnChange;

private:
  std::string FName;
  bool FIncludePath = false;
  TBkgFill FFillMode = bfStretch;
  TBGAreaMode FAreaMode = bamNone;
  TColor FAreaColor = 0xDDDDDD;
  double FAreaLeft = -1;
  double FAreaRight = 1;
  double FAreaTop = 1;
  double FAreaBottom = -1;
};

// Couples the scales of the two layers: per layer and axis, the layer whose range it
// follows (initially itself). The setters raise EZEFRIroveError for an invalid coupling.
class TJointLayers : public TPersistent {
public:
  // Chart may be null (a free-standing object that forces no ranges).
  explicit TJointLayers(TCustomRIrove* Chart = nullptr) : FChart(Chart) {}

  int32_t L01xControlledBy() const { return FBy[0][0]; }
  int32_t L01yControlledBy() const { return FBy[0][1]; }
  int32_t L02xControlledBy() const { return FBy[1][0]; }
  int32_t L02yControlledBy() const { return FBy[1][1]; }
  void SetL01xControlledBy(int32_t Value) { SetControlledBy(1, 0, Value); }
  void SetL01yControlledBy(int32_t Value) { SetControlledBy(1, 1, Value); }
  void SetL02xControlledBy(int32_t Value) { SetControlledBy(2, 0, Value); }
  void SetL02yControlledBy(int32_t Value) { SetControlledBy(2, 1, Value); }
  // The layer controlling Layer's axis (0 = x, 1 = y); Layer is clamped into 1..2.
  int32_t ControlledBy(int32_t Layer, int Axis) const;
  // Every layer controls itself again (no range change, no event).
  void Reset();

  void Changed();
  // Copies the four values (not the chart link).
  void Assign(const TPersistent& Source) override;

  TNotifyEvent OnChange;

private:
  void SetControlledBy(int32_t Layer, int Axis, int32_t Value);

  TCustomRIrove* FChart;
  int32_t FBy[2][2] = {{1, 1}, {2, 2}};
};

// A chart's text label: its position is in world coordinates of its layer or in control
// pixels, by AttachToData.
class TTextLabel : public TCustomTextLabel {};

// ---- Events ----

// Top and Left: what a handler subtracts from R2M results to draw on Canvas.
using TRenderEvent =
    std::function<void(TObject* Sender, TCanvas& Canvas, int32_t Top, int32_t Left)>;
// A copy of the item about to be drawn; changes affect this drawing only.
using TBeforeRenderCItemEvent = std::function<void(TObject* Sender, TrcChartItem& ChartItem,
                                                   int32_t Index, bool IsAnnotation)>;
// The text of a text item about to be drawn; the handler may replace it.
using TBeforeRenderTextEvent = std::function<void(TObject* Sender, std::string& Text,
                                                  int32_t Index, bool IsAnnotation)>;

// The mouse moved: whether it is inside the data area and its world position (active layer).
using TMouseMoveInChartEvent = std::function<void(TObject* Sender, bool InChart, TShiftState Shift,
                                                  double rMousePosX, double rMousePosY)>;
// A cross-hair drag is about to start dx, dy pixels from the cross-hair; clearing
// AllowMove refuses it.
using TBeforeCrossHMoveEvent = std::function<void(TObject* Sender, TCrossHair& WhichCrossHair,
                                                  int32_t dx, int32_t dy, bool& AllowMove)>;
using TCrossHairMoveEvent = std::function<void(TObject* Sender, TCrossHair& WhichCrossHair)>;
using TTextLabelMoveEvent = std::function<void(TObject* Sender, TTextLabel& WhichTextLabel)>;

// ---- 3. TCustomRIrove --------------------------------------------------------------------

class TCustomRIrove : public TCustomControl {
public:
  explicit TCustomRIrove(TComponent* AOwner);
  ~TCustomRIrove() override;
  TCustomRIrove(const TCustomRIrove&) = delete;
  TCustomRIrove& operator=(const TCustomRIrove&) = delete;

  // Restores every default (containers emptied, layout rcl_X1Bottom_Y1Left applied).
  void ResetComp();
  // From another TCustomRIrove: the complete state (settings, containers, labels, scales,
  // zoom history, handlers); the chart does not join the other's data sharing.
  void Assign(const TPersistent& Source) override;

  // ==== Drawing commands: each appends one item to the container chosen by AnnoMode ====
  // Integer arguments are data-area pixels in annotation items and plain world values in
  // data items.
  void MoveTo(double x, double y);
  void MoveTo(int32_t x, int32_t y);
  void MoveTo(int32_t x, double y);
  void MoveTo(double x, int32_t y);
  void DrawTo(double x, double y);
  void DrawTo(int32_t x, int32_t y);
  void DrawTo(int32_t x, double y);
  void DrawTo(double x, int32_t y);
  void MoveToRelPix(int32_t dx, int32_t dy);
  void DrawToRelPix(int32_t dx, int32_t dy);
  // A line from world point (x, y) to dx, dy pixels from it.
  void DrawToRelPix(double x, double y, int32_t dx, int32_t dy);
  void MarkAt(double x, double y, uint8_t mk);
  void MarkAt(int32_t x, int32_t y, uint8_t mk);
  // A mark with an error bar from position - dlower to position + dupper.
  void MarkErrorBar(double x, double y, double dlower, double dupper, TOrientation Dir,
                    uint8_t mk);
  void Line(double x1, double y1, double x2, double y2);
  void Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  void Line(double x1, double y1, int32_t x2, int32_t y2);
  void Line(int32_t x1, int32_t y1, double x2, double y2);
  // A line between two world points, both shifted by dx, dy pixels.
  void LineOffset(double x1, double y1, double x2, double y2, int32_t dx, int32_t dy);
  void Rectangle(double x1, double y1, double x2, double y2);
  void Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  void Rectangle(int32_t x1, int32_t y1, double x2, double y2);
  void Rectangle(double x1, double y1, int32_t x2, int32_t y2);
  // A rectangle of half width dx and half height dy pixels around a world point.
  void RectangleRelPix(double centx, double centy, int32_t dx, int32_t dy);
  void RectFrame(double x1, double y1, double x2, double y2, TFrameStyle FrameStyle,
                 TColor ShadowColor, TColor HiLightColor);
  void RectFrame(int32_t x1, int32_t y1, int32_t x2, int32_t y2, TFrameStyle FrameStyle,
                 TColor ShadowColor, TColor HiLightColor);
  void RectFrame(int32_t x1, int32_t y1, double x2, double y2, TFrameStyle FrameStyle,
                 TColor ShadowColor, TColor HiLightColor);
  void RectFrame(double x1, double y1, int32_t x2, int32_t y2, TFrameStyle FrameStyle,
                 TColor ShadowColor, TColor HiLightColor);
  void Arrow(double x1, double y1, double x2, double y2, int32_t HeadSize);
  void Arrow(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t HeadSize);
  void Arrow(int32_t x1, int32_t y1, double x2, double y2, int32_t HeadSize);
  void Arrow(double x1, double y1, int32_t x2, int32_t y2, int32_t HeadSize);
  void Arrow(int32_t x1, double y1, int32_t x2, double y2, int32_t HeadSize);
  void Arrow(double x1, int32_t y1, double x2, int32_t y2, int32_t HeadSize);
  void DoubleArrow(double x1, double y1, double x2, double y2, int32_t HeadSize);
  void DoubleArrow(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t HeadSize);
  void DoubleArrow(int32_t x1, int32_t y1, double x2, double y2, int32_t HeadSize);
  void DoubleArrow(double x1, double y1, int32_t x2, int32_t y2, int32_t HeadSize);
  void DoubleArrow(int32_t x1, double y1, int32_t x2, double y2, int32_t HeadSize);
  void DoubleArrow(double x1, int32_t y1, double x2, int32_t y2, int32_t HeadSize);
  // A bar with a top and side face of Depth pixels at Angle degrees (clamped into 0..180).
  void Bar3D(double llx, double lly, double urx, double ury, int32_t Depth, int32_t Angle);
  void Ellipse(double cx, double cy, double HorizAxLeng, double VertAxLeng);
  // Angles in radians, clamped into [-pi, pi], counter-clockwise from Angle1 to Angle2.
  void Arc(double cx, double cy, double HorizAxLeng, double VertAxLeng, double Angle1,
           double Angle2);
  void Text(double x, double y, int32_t size, const std::string& txt);
  void Text(int32_t x, int32_t y, int32_t size, const std::string& txt);
  void Text(int32_t x, double y, int32_t size, const std::string& txt);
  void Text(double x, int32_t y, int32_t size, const std::string& txt);
  // tkTextOfs, or tkText when dx and dy are both 0.
  void Text(double x, double y, int32_t size, const std::string& txt, int32_t dx, int32_t dy,
            TAlignment Alignment);
  void CursorVert(double x);
  void CursorVert(int32_t x);
  void CursorHoriz(double y);
  void CursorHoriz(int32_t y);
  // A whole series at once, in world coordinates. In the data container each makes one
  // series (below): PlotLine with sdLine, PlotMarks with sdMarks and mark symbol Mark (a
  // TMarkSymbol or a character code) drawn with a pen Size pixels wide (the item's LWid,
  // clamped into 1..255; LineWidth is not used): the pixels of the single commands at 16
  // bytes a point. In AnnoMode they append the items themselves: PlotLine a tkMoveTo to the
  // first point and a tkLineto to each further one, PlotMarks one tkMarkAt per point, with
  // the stamped attributes exactly as the single commands would give them, the container
  // growing once for the whole series. Spans of different lengths raise EZEFRIroveError and
  // append nothing; empty spans append nothing.
  void PlotLine(std::span<const double> xs, std::span<const double> ys);
  void PlotMarks(std::span<const double> xs, std::span<const double> ys, uint8_t Mark,
                 int32_t Size = 1);

  // ==== Series: many points in one item ====
  // A series is one data item of kind tkSeries whose points live in a compact store of the
  // data container (16 bytes a point, or none for a borrowed view) instead of one 104-byte
  // record each. Series always go to the data container, whatever AnnoMode says. The item
  // takes the stamped attributes like any other (DataColor, PenStyle, LineWidth, FillColor,
  // DataTag, ClassDefault, ActiveLayer), keeps its place in the item order, obeys class and
  // layer visibility, is found by the nearest-item queries (measured to its nearest point,
  // which visits every point) and goes with RemoveItem, RemoveItemsByClass/ByLayer and
  // ClearGraf like any item. Its record holds the extremes of its points in x, y (minima)
  // and x2, y2 (maxima), which AutoRange uses (appending to a series whose x goes back and
  // forth widens them by the new points and never narrows them, so a ring's may still
  // include dropped points), the series id in Param1, its TSeriesDraw in Param2 and the
  // mark symbol in Param3; ItemCount(tkSeries) counts series. The ids start at 1 and are not reused
  // within a container; a call naming no series of the data container raises
  // EZEFRIroveError. Charts sharing a container (UseDataOf) share its series; a chart made
  // by Assign shares the points of the source's series (appending shows in both).
  //
  // Pixels: a series draws exactly what the equivalent items draw, with its own pen:
  // sdLine the tkMoveTo to its first point and a tkLineto to each further one; sdMarks one
  // tkMarkAt per point (mark symbol Param3, a pen LWid wide); sdLineAndMarks the line, then
  // the marks. A point with a NaN coordinate breaks the line and draws no mark, as those
  // items do. OnBeforeRenderIroveItem sees the series item once, not one item per point.
  // Anti-aliased (see Antialiasing), the line's cover may differ by a few levels of 255 in
  // pixels where the two reduce dense points to a column's extremes at different places.
  //
  // Level of detail: when x never decreases from one point to the next (x NaN counts as a
  // decrease), the drawing visits only what the view needs, with the same pixels. The
  // points within the target's clip are found by binary search; a one-pixel solid line on
  // a raster target draws each pixel column through its first and last point and the
  // extremes of the points between (a min/max pyramid over blocks of 16 points answers
  // those in O(log N) and costs a tenth of the points' own memory); marks draw only
  // the points within the x range. Other pens, other targets (printer, vector outputs),
  // logarithmic axes over values <= 1e-100 and series whose x goes back and forth draw
  // every point.
  //
  // AddSeries copies the two spans (equal lengths, else EZEFRIroveError and nothing is
  // added). AddSeriesView borrows them without a copy: the arrays must outlive the series
  // and stay unchanged until SeriesChanged(id) is called or the item is removed (the
  // chart reads them while it draws, answers queries and saves). AddRingSeries holds at
  // most Capacity points (>= 1, else EZEFRIroveError): AppendToSeries adds points in
  // constant time each and drops the oldest ones once it is full. Each returns the new
  // series id; empty spans make an empty series. None of them repaints; call ShowGraf.
  int32_t AddSeries(std::span<const double> xs, std::span<const double> ys,
                    TSeriesDraw Draw = sdLine, uint8_t Mark = 0);
  int32_t AddSeriesView(std::span<const double> xs, std::span<const double> ys,
                        TSeriesDraw Draw = sdLine, uint8_t Mark = 0);
  int32_t AddRingSeries(int64_t Capacity, TSeriesDraw Draw = sdLine, uint8_t Mark = 0);
  // Appends points to a ring (dropping the oldest when full) or to a copied series (which
  // grows); a view refuses (EZEFRIroveError). The series' extremes and pyramid are brought
  // up to date for the new points only. With SeriesFollow set, the x range of the series'
  // layer then ends at the newest x, which repaints a shown chart as any range change does;
  // otherwise call ShowGraf. Either repaint costs what the view needs where the level of
  // detail applies, not what the series holds.
  void AppendToSeries(int32_t Id, std::span<const double> xs, std::span<const double> ys);
  // The application changed the borrowed arrays (same length and place): extremes, level
  // of detail and pyramid are computed again from them. Any kind of series accepts it.
  void SeriesChanged(int32_t Id);
  // A strip chart: after each AppendToSeries the x range of the series' layer becomes
  // newest x - XSpan .. newest x (the y range stays; no zoom-history entry). XSpan <= 0 or
  // NaN switches it off (the default).
  void SetSeriesFollow(int32_t Id, double XSpan);
  double SeriesFollow(int32_t Id) const;
  // The data-container index of the series' item, or -1 when there is no such series.
  int32_t SeriesItemIndex(int32_t Id) const;
  // The number of points held (0 for an unknown id), and point Index (0 = the oldest);
  // false outside 0..SeriesLength-1.
  int64_t SeriesLength(int32_t Id) const;
  bool SeriesPoint(int32_t Id, int64_t Index, double& x, double& y) const;
  // Copies points from index First on into xs and ys, as many as both spans hold and the
  // series has from there (none for an unknown id); returns how many were copied.
  int64_t CopySeriesPoints(int32_t Id, int64_t First, std::span<double> xs,
                           std::span<double> ys) const;
  // Whether x never decreases over the points held, so the level of detail applies.
  bool SeriesMonotone(int32_t Id) const;
  // The least and greatest y of points First..Last (inclusive, clipped to the points
  // held), NaN values left out, from the pyramid; false when no such value exists.
  bool SeriesExtremes(int32_t Id, int64_t First, int64_t Last, double& MinY,
                      double& MaxY) const;
  // The bytes the chart owns for the series: its points (none for a view) and pyramid.
  int64_t SeriesBytes(int32_t Id) const;

  // ==== Series point files ====
  // ExportSeriesNpy and ExportSeriesCsv write the points of series Id, oldest first, as the
  // .npy file of shape (N, 2) or the CSV text described in ZEF_SeriesFiles.h, a block of
  // 4,096 points at a time (CopySeriesPoints), so that a big series needs no copy of its
  // own. ImportSeriesNpy and ImportSeriesCsv read such a file and add its points as a new
  // copied series (AddSeries with Draw and Mark), returning its id; while that runs, the
  // file's points are held twice (32 bytes a point). A refused file leaves the chart
  // unchanged. They raise EZEFRIroveError for an unknown series and for a refused file (its
  // name and the reason), and the stream's EFCreateError or EFOpenError when the file cannot
  // be created or opened.
  void ExportSeriesNpy(int32_t Id, const std::string& FileName) const;
  void ExportSeriesCsv(int32_t Id, const std::string& FileName) const;
  int32_t ImportSeriesNpy(const std::string& FileName, TSeriesDraw Draw = sdLine, uint8_t Mark = 0);
  int32_t ImportSeriesCsv(const std::string& FileName, TSeriesDraw Draw = sdLine, uint8_t Mark = 0);

  // ==== Attributes stamped into new items ====
  TColor DataColor() const { return FDataColor; }
  void SetDataColor(TColor Value) { FDataColor = Value; }
  TPenStyle PenStyle() const { return FPenStyle; }
  void SetPenStyle(TPenStyle Value) { FPenStyle = Value; }
  uint8_t LineWidth() const { return FLineWidth; }
  void SetLineWidth(uint8_t Value) { FLineWidth = Value; }
  TColor FillColor() const { return FFillColor; }
  void SetFillColor(TColor Value) { FFillColor = Value; }
  TColor TextBkColor() const { return FFillColor; }
  void SetTextBkColor(TColor Value) { FFillColor = Value; }
  bool TransparentItems() const { return FTransparentItems; }
  void SetTransparentItems(bool Value) { FTransparentItems = Value; }
  int32_t DataTag() const { return FDataTag; }
  void SetDataTag(int32_t Value) { FDataTag = Value; }
  uint8_t ClassDefault() const { return FClassDefault; }
  void SetClassDefault(uint8_t Value);  // 255 is ignored
  TTextBkg TextBkStyle() const { return FTextBkStyle; }
  void SetTextBkStyle(TTextBkg Value) { FTextBkStyle = Value; }
  TAlignment TextAlignment() const { return FTextAlignment; }
  void SetTextAlignment(TAlignment Value) { FTextAlignment = Value; }
  bool AnnoMode() const { return FAnnoMode; }
  void SetAnnoMode(bool Value);
  int32_t AllocSize() const { return FAllocSize; }
  void SetAllocSize(int32_t Value);  // 1..1,000,000; other values are ignored

  // ==== Containers ====
  int32_t NumItems() const;
  int32_t NumAnnos() const;
  // Reading outside 0..count-1 gives a tkNone record; writing outside is ignored. Writing
  // copies all fields and leaves the per-kind counters alone.
  TrcChartItem DataContainer(int32_t Idx) const;
  void SetDataContainer(int32_t Idx, const TrcChartItem& Item);
  TrcChartItem AnnoContainer(int32_t Idx) const;
  void SetAnnoContainer(int32_t Idx, const TrcChartItem& Item);
  // The allocated lengths (they grow by AllocSize records).
  int32_t DataAllocated() const;
  int32_t AnnoAllocated() const;
  // The records the storage beneath each container has room for (at least the allocated
  // length). It grows geometrically whatever AllocSize says, so appending stays linear;
  // 104 bytes a record tell the memory a container holds.
  int64_t DataStorage() const;
  int64_t AnnoStorage() const;
  // Data item Item (a tkNone record outside the container).
  TrcChartItem GetItemParams(int32_t Item) const { return DataContainer(Item); }
  // Ignores kinds tkNone and tkEverything and indices outside the container; otherwise
  // replaces the item and moves one count from the old kind to the new.
  void SetItemParams(int32_t Item, const TrcChartItem& ItParams);
  int32_t ItemCount(TrcItem Kind) const;
  TrcItem TypeOfFirstItem() const;
  TrcItem TypeOfLastItem() const;
  // The full text of a text item; empty outside the container or for other kinds.
  std::string DataLongText(int32_t Idx) const;
  std::string AnnoLongText(int32_t Idx) const;
  void SetDataLongText(int32_t Idx, const std::string& Value);
  void SetAnnoLongText(int32_t Idx, const std::string& Value);

  void RemoveItem(int32_t Index);
  void RemoveFirstItem() { RemoveItem(0); }
  // Does nothing on an empty container.
  void RemoveLastItem();
  void RemoveAnnoItem(int32_t Index);
  // Both return the number of items removed.
  int32_t RemoveItemsByClass(uint8_t ClassNumber);
  int32_t RemoveItemsByLayer(int32_t Layer);
  // Drops all data items, their long texts and the mouse trace.
  void ClearGraf();
  // Drops all annotation items and their long texts, then repaints.
  void ClearAnnotations();

  // The first item at or after StartIx passing the tag, kind and class tests, or -1.
  // TagMask 0 passes every tag; tkEverything every kind; class 255 every class.
  int32_t SearchDataItem(int32_t StartIx, int32_t Tag, uint32_t TagMask, int32_t ItemClass,
                         TrcItem ItemKind) const;
  int32_t SearchAnnoItem(int32_t StartIx, int32_t Tag, uint32_t TagMask, int32_t ItemClass,
                         TrcItem ItemKind) const;
  int32_t CountAnnos(int32_t Tag, uint32_t TagMask, int32_t ItemClass, TrcItem ItemKind) const;
  // The sum over the listed classes of their annotation counts (listed twice counts twice).
  int32_t CountAnnoByClass(const std::vector<uint8_t>& ClList) const;
  // Extremes of the data points of Layer (0 = all) lying strictly inside the window (the
  // points of series included); the outputs start at the largest double (minima) and its
  // negative (maxima).
  void FindMinMax(int32_t Layer, double RangeLoX, double RangeLoY, double RangeHiX,
                  double RangeHiY, double& MinX, double& MinY, double& MaxX, double& MaxY) const;
  // The layers that hold at least one data item.
  TLayerSet FindUsedLayers() const;

  void MarkAllItems(TrcItem ItemID, uint8_t ClassNumber);
  int32_t MarkItemsInWindow(double xLo, double YLo, double XHi, double YHi, TrcItem ItemID,
                            uint8_t ClassNumber);
  // Class 255 recolours every data item.
  void NewColorOfClassItems(TColor Newcol, uint8_t ClassNumber);
  // x := dx + kx x, y := dy + ky y (and the second pair of two-point kinds; every point of
  // a copied or ring series, whose borrowed arrays a view cannot change); an index outside
  // the container is ignored.
  void ScaleItem(int32_t Item, double kx, double dx, double ky, double dy);
  void ScaleAllItems(double kx, double dx, double ky, double dy);
  void ScaleSelectedItems(double kx, double dx, double ky, double dy, uint8_t ClassNumber);

  // ==== Nearest items ====
  // The data item nearest to (mx, my) (world units of the active layer) passing the kind
  // and class tests (tkEverything every kind, tkNotMoveTo all but tkMoveTo, class 255 every
  // class), skipping hidden layers when VisLayersOnly; the first of equals wins. The result
  // is its index or -1; Dist the distance (sqrt of the largest double when none is found).
  // Real measures in world units; Screen and AlongAxis in pixels, each item mapped with
  // its own layer's transform and the mouse point with the active layer's.
  int32_t FindNearestItemReal(double mx, double my, TrcItem ItemID, uint8_t ClassNumber,
                              bool VisLayersOnly, double& Dist) const;
  int32_t FindNearestItemScreen(double mx, double my, TrcItem ItemID, uint8_t ClassNumber,
                                bool VisLayersOnly, double& Dist) const;
  // atXAxis compares pixel x only, atYAxis pixel y only; atZAxis finds nothing.
  int32_t FindNearestItemAlongAxis(double pos, TAxis Axis, TrcItem ItemID, uint8_t ClassNumber,
                                   bool VisLayersOnly, double& Dist) const;
  // The forms without VisLayersOnly search every layer.
  int32_t FindNearestItemReal(double mx, double my, TrcItem ItemID, uint8_t ClassNumber,
                              double& Dist) const {
    return FindNearestItemReal(mx, my, ItemID, ClassNumber, false, Dist);
  }
  int32_t FindNearestItemScreen(double mx, double my, TrcItem ItemID, uint8_t ClassNumber,
                                double& Dist) const {
    return FindNearestItemScreen(mx, my, ItemID, ClassNumber, false, Dist);
  }
  int32_t FindNearestItemAlongAxis(double pos, TAxis Axis, TrcItem ItemID, uint8_t ClassNumber,
                                   double& dist) const {
    return FindNearestItemAlongAxis(pos, Axis, ItemID, ClassNumber, false, dist);
  }
  // The annotation item nearest to (mx, my) (world units of the active layer), measured in
  // control pixels after mapping each item by its coordinate mode; tkNotMoveTo also skips
  // tkMoveRelPix, and tkMoveTo, tkMoveRelPix and tkLineRelPix never match. Text boxes are
  // measured with the data-area bitmap's canvas (OnBeforeRenderText is raised). Result and
  // Dist as for the data items.
  int32_t FindNearestAnnoElem(double mx, double my, TrcItem ItemID, uint8_t ClassNumber,
                              bool VisLayersOnly, double& Dist);

  // ==== Mouse interaction ====
  // A drag in the data area does what MouseAction says (pan, zoom, rubber band, selection,
  // dragging cross-hairs or text labels, drawing a mouse trace) for the layers the mouse
  // affects; a drag in the band outside an axis rescales that axis by the axis's own
  // MouseAction, and a double click there toggles it between maPan and maZoom. Transient
  // figures are drawn straight onto the control in exclusive-or mode.
  //
  // The chart's modes (SetMouseAction), each with the left button:
  //   maNone         nothing (the cursor is a cross when MouseCursorFixed is off).
  //   maPan          the ranges follow the mouse; maPanHoriz only x, maPanVert only y;
  //                  maPanGrid snaps as below. One zoom-history entry per drag.
  //   maZoomDrag     dragging right (up) narrows the x (y) range about its centre, left
  //                  (down) widens it; isometric charts take x's factor for both.
  //   maZoomWind     the dragged rectangle becomes the new ranges as dragged: the point
  //                  where the drag began becomes (RangeLow, RangeLow) of both axes. A drag
  //                  from top left to bottom right therefore puts the low y at the top,
  //                  which flips the y axis; a drag from right to left flips the x axis.
  //   maZoomWindPos  the dragged rectangle becomes the new ranges with the axes' directions
  //                  kept, whichever way it was dragged.
  //   maRubberBand   a line from the press to the mouse; on release OnRubberBand gets both
  //                  ends in world units, nothing else changes.
  //   maSelectRect   a rectangle; on release OnSelectRect gets its corners (in the axes'
  //                  directions), nothing else changes.
  //   maDragCrossH   drags the nearest cross-hair (OnBeforeCrossHairMove may refuse).
  //   maDragLabel    drags the nearest visible text label.
  //   maDrawMTrace   records the mouse path as the mouse trace (see MouseTrace).
  // The other values of TMouseActMode (maZoom, maRotate ... maZoomPanColors) belong to other
  // components and do nothing in the data area; maPan, maZoom and maZoomDrag are the axis
  // modes of the bands outside the axes. Window zooms and the window modes need a drag of
  // at least one pixel in each direction; a click does nothing.
  //
  // With WheelZoom on, each wheel notch (WheelDelta 120) over the data area zooms the
  // layers the mouse affects about the point under the mouse by kWheelZoomStep: away from
  // the user narrows the ranges, towards the user widens them (logarithmic axes zoom in
  // their logarithms). The point under the mouse stays where it is, one zoom-history entry
  // is recorded per notch, and OnZoomPan fires. An OnMouseWheel handler that sets Handled
  // comes first; outside the data area, or with WheelZoom off (the default), the wheel only
  // raises the control's wheel events.
  bool WheelZoom() const { return FMouseOpts.WheelZoom; }
  void SetWheelZoom(bool Value) { FMouseOpts.WheelZoom = Value; }
  static constexpr double kWheelZoomStep = 1.25;
  //
  // maPanGrid snaps the lower ends to multiples of PanGridDx/Dy plus the offsets (a step
  // <= 0 switches snapping off for that axis); it works on linear axes only.
  double PanGridDx() const { return FMouseOpts.PanGridDx; }
  double PanGridDy() const { return FMouseOpts.PanGridDy; }
  double PanGridOffsX() const { return FMouseOpts.PanGridOffsX; }
  double PanGridOffsY() const { return FMouseOpts.PanGridOffsY; }
  void SetPanGridDx(double Value) { FMouseOpts.PanGridDx = Value; }
  void SetPanGridDy(double Value) { FMouseOpts.PanGridDy = Value; }
  void SetPanGridOffsX(double Value) { FMouseOpts.PanGridOffsX = Value; }
  void SetPanGridOffsY(double Value) { FMouseOpts.PanGridOffsY = Value; }
  // New mouse-trace points get this colour, drawn in exclusive-or mode when Invert is set.
  TColor MouseTraceColor() const { return FMouseOpts.MouseTraceColor; }
  void SetMouseTraceColor(TColor Value) { FMouseOpts.MouseTraceColor = Value; }
  bool MouseTraceInvert() const { return FMouseOpts.MouseTraceInvert; }
  void SetMouseTraceInvert(bool Value) { FMouseOpts.MouseTraceInvert = Value; }
  // The recorded trace (at most kMaxMouseTracePoints): points from 1, in world coordinates
  // of the active layer; Flag bit 0 = pen lifted after the point, bit 1 = exclusive-or. An
  // index outside 1..NumMTracePoints gives a point with Flag $FFFF.
  static constexpr int32_t kMaxMouseTracePoints = 5000;
  int32_t NumMTracePoints() const { return static_cast<int32_t>(FMTrace.size()); }
  TColoredPoint MouseTrace(int32_t Idx) const;
  void ClearMouseTrace();
  // World position (active layer) of the last mouse move inside the data area.
  double MousePosX() const { return FMousePosX; }
  double MousePosY() const { return FMousePosY; }
  // When true the chart always shows the default cursor; otherwise the cursor tells the
  // mouse mode (cursors 1-4 are the chart's hand and zoom cursors).
  bool MouseCursorFixed() const { return FMouseOpts.MouseCursorFixed; }
  void SetMouseCursorFixed(bool Value) { FMouseOpts.MouseCursorFixed = Value; }
  // zsDrawWin while a rubber band, zoom window or selection rectangle is being dragged.
  TZoomState ZoomState() const { return FZoomState; }
  TMouseBoxState MouseBoxState() const { return FMBoxState; }
  // Lets the user drag a rectangle (the right button aborts) while the application's
  // messages are processed. True with the box in world units of the active layer, ends in
  // ascending order; false when it was aborted (or the application terminated, or the
  // chart was destroyed meanwhile: then the arguments are not touched).
  bool MouseBox(double& xLo, double& yLo, double& xHi, double& yHi);
  void MouseBoxAbort();
  // The axis whose mouse band holds the control pixel: a layer number (1, 2) for its y
  // axis, minus the layer number for its x axis, 0 for none. Hidden axes are not hit.
  int32_t DetectScale(int32_t CoordX, int32_t CoordY) const;

  void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void DblClick() override;
  void MouseLeave() override;
  bool DoMouseWheel(TShiftState Shift, int32_t WheelDelta, TPoint MousePos) override;

  // After every mouse move, after everything else the move did.
  TMouseMoveInChartEvent OnMouseMoveInChart;
  // After a pan, drag zoom, axis drag or window zoom changed ranges.
  TZoomPanEvent OnZoomPan;
  // On release of a rubber band or selection rectangle, once per affected layer, with the
  // two corners in world units (rubber band: start and end as dragged).
  TSelectRectEvent OnRubberBand;
  TSelectRectEvent OnSelectRect;
  TBeforeCrossHMoveEvent OnBeforeCrossHairMove;
  // After each move of a dragged cross-hair or text label.
  TCrossHairMoveEvent OnCrossHairMove;
  TTextLabelMoveEvent OnTextLabelMove;

  // ==== Chart files ====
  // Write the data (annotation) container as a chart data (annotation) file: a header
  // record, the 104-byte item records and the long texts as CR LF lines. File errors
  // propagate as exceptions. SaveData writes a series as the items it equals (a tkMoveTo
  // and tkLineto items, then tkMarkAt items for the marks), so every reader of the format
  // loads the chart; a big series costs 104 bytes a point (208 with line and marks) in the
  // file (records are written in batches, so no copy is held in memory) and reads back as
  // items, 104 bytes a point in memory.
  void SaveData(const std::string& FName);
  void SaveAnno(const std::string& FName);
  // Read such a file, replacing the container or appending to it. The result is the number
  // of items read, -2 for an unrecognised header and -1 when the file cannot be opened or
  // is shorter than its header announces; on -2 and -1 the chart is unchanged and
  // LastFileError tells why. A load does not draw at once: it invalidates the chart, which
  // its form then paints (Paint) on the loop's next pass, so that loading many files one
  // after the other costs one picture. LoadData invalidates the charts sharing its data too,
  // those whose repaint rule (StyleChanged) asks for it. A chart without a parent is not
  // painted (see SuppressPaint): ShowGraf draws it.
  int32_t LoadData(const std::string& FName, bool AppendIt);
  int32_t LoadAnno(const std::string& FName, bool AppendIt);
  // The text listing of the data items (ItemDescription with all flags), as Latin-1. True
  // when it was written; false when the file could not be created or written (LastFileError
  // tells why; a partly written file may remain).
  bool SaveDataASC(const std::string& FName);
  // Why the last LoadData, LoadAnno or SaveDataASC failed, naming the file and the cause
  // ("missing", "not a chart data file", "truncated at byte N", "count too large" ...);
  // empty after one that succeeded.
  const std::string& LastFileError() const { return FLastFileError; }
  //
  // Limits of the file format on text:
  //   - The short text of an item (its Text field) is 8-bit: Windows-1252, at most 17 bytes
  //     in the record, of which the drawing commands fill the first 15 characters.
  //     Characters outside that code page are lost when the item is made.
  //   - A text of more than 15 characters is kept whole (UTF-8) in the container's
  //     long-text table, which holds 50 texts per container (data and annotations each).
  //     Further text items keep only their short text, in the chart and in the files.
  //   - Long texts are written one byte per UTF-16 unit (its low byte) and read back as
  //     Latin-1, so only Latin-1 text survives a save and load; a CR LF inside a text ends
  //     it there, and what follows is read as the next long text.
  // Copies the annotation items of SrcChart whose class is listed (all when ClassFilter is
  // empty), with their long texts; invalidates the chart as LoadAnno does.
  void CopyAnnoFrom(const TCustomRIrove& SrcChart, const std::vector<uint8_t>& ClassFilter,
                    bool AppendIt);

  // ==== Classes, layers and sharing ====
  bool ClassVisible(uint8_t Cnum) const { return FClassVisible[Cnum]; }
  void SetClassVisible(uint8_t Cnum, bool Value);
  bool AnnoClassVisible(uint8_t Cnum) const { return FAnnoClassVisible[Cnum]; }
  void SetAnnoClassVisible(uint8_t Cnum, bool Value);
  // Layers outside 1..2 read false and are ignored.
  bool LayerVisible(int32_t Layer) const;
  void SetLayerVisible(int32_t Layer, bool Value);
  bool MouseAffectsLayer(int32_t Layer) const;
  void SetMouseAffectsLayer(int32_t Layer, bool Value);
  int32_t ActiveLayer() const { return FActiveLayer; }
  void SetActiveLayer(int32_t Value);  // values other than 1 and 2 are ignored

  // The chart whose data container this chart shows (null for its own). Refusals are
  // reported in information message boxes. When the data owner is destroyed, its users
  // fall back to their own containers.
  TCustomRIrove* UseDataOf() const { return FDataOwner; }
  void SetUseDataOf(TCustomRIrove* Value);
  int32_t NumDataUsers() const { return static_cast<int32_t>(FDataUsers.size()); }

  TJointLayers& JointLayers() { return *FJointLayers; }
  void SetJointLayers(const TJointLayers& Value) { FJointLayers->Assign(Value); }

  // Labels 1..30; another index raises EZEFRIroveError. Writing copies the settings.
  TTextLabel& TextLabels(int32_t Ix);
  void SetTextLabels(int32_t Ix, const TTextLabel& Value);
  // Takes the first free label (Mode tlOff) and returns its index, 0 when none is free.
  // PropertyTemplate 1..30 copies that label's looks; any other value takes the defaults.
  int32_t AddTextLabel(double PosX, double PosY, TColor TxtColor, const std::string& Txt,
                       int32_t PropertyTemplate);
  void SetTextLabel(int32_t Idx, double PosX, double PosY, TColor TxtColor,
                    const std::string& Txt, int32_t PropertyTemplate);
  void HideAllTextLabels();
  void ClearAllTextLabels();

  // ==== Legend ====
  // A small legend in a corner of the data area, built from the chart's own parts: a box
  // (an annotation rectangle in ChartColor framed in ChartFrameColor), per entry a sample
  // (an annotation mark, or a 20-pixel line) and its text (a free text label in control
  // pixels, in the chart's TextFont, left aligned). The items are appended to the
  // annotations in data-area pixels with class LegendClass, whatever AnnoMode says, so
  // they show while AnnosVisible is on. The box sits 6 pixels inside the corner and is
  // placed again when the chart is resized. ShowLegend replaces a legend shown before and
  // returns the number of entries shown, which is smaller than asked when the free text
  // labels run out. RemoveLegend frees the labels and removes every annotation of
  // LegendClass.
  enum TLegendCorner : uint8_t { lcTopLeft, lcTopRight, lcBottomLeft, lcBottomRight };
  struct TLegendEntry {
    std::string Text;
    TColor Color = clBlack;
    int32_t Mark = -1;             // a mark symbol 0..255, or -1 for a line sample
    TPenStyle PenStyle = psSolid;  // of the line sample
    int32_t LineWidth = 1;         // of the line sample, or the mark's pen
  };
  static constexpr uint8_t kDefaultLegendClass = 254;
  int32_t ShowLegend(const std::vector<TLegendEntry>& Entries, TLegendCorner Corner,
                     uint8_t LegendClass = kDefaultLegendClass);
  void RemoveLegend();
  // The box of the legend shown, in control pixels (empty when none is shown).
  TRect LegendBounds() const { return FLegend.Bounds; }

  // ==== Scales, ranges and transforms ====
  // Index 1 or 2; other indices read scale 1 and are ignored for writing.
  TScalePropsHoriz& ScalePropsX(int32_t Ix);
  TScalePropsVert& ScalePropsY(int32_t Ix);
  void SetScalePropsX(int32_t Ix, const TScalePropsHoriz& Value);
  void SetScalePropsY(int32_t Ix, const TScalePropsVert& Value);
  TScalePropsHoriz& Scale1X() { return *FScaleX[0]; }
  TScalePropsHoriz& Scale2X() { return *FScaleX[1]; }
  TScalePropsVert& Scale1Y() { return *FScaleY[0]; }
  TScalePropsVert& Scale2Y() { return *FScaleY[1]; }
  // The axis painters (helper scales drawing onto the chart bitmap).
  TScale& PainterX(int32_t Ix) { return *FPainterX[Ix == 2 ? 1 : 0]; }
  TScale& PainterY(int32_t Ix) { return *FPainterY[Ix == 2 ? 1 : 0]; }

  // World to control pixels (Layer clamped into 1..2), and back.
  void R2M(int32_t Layer, double xin, double yin, int32_t& xout, int32_t& yout) const;
  void M2R(int32_t Layer, int32_t xin, int32_t yin, double& xout, double& yout) const;
  void GetTransformParams(int32_t Layer, double& kx, double& dx, double& ky, double& dy) const;
  // Recomputes the transform of both layers; raises EZEFRIroveError "Logarithmic axis must
  // not be negative." for a logarithmic axis with an end <= 0.
  virtual void AdjustScaling();
  // Layer 0 sets both layers; equal ends are moved apart; records the zoom history.
  void SetRange(int32_t Layer, long double xLo, long double yLo, long double xHi,
                long double yHi);
  // Margin and MinRange are percentages.
  void AutoRange(int32_t Layer, double Margin) { AutoRange(Layer, Margin, 0); }
  void AutoRange(int32_t Layer, double Margin, double MinRange);
  void AutoRangeXOnly(int32_t Layer, double Margin) { AutoRangeXOnly(Layer, Margin, 0); }
  void AutoRangeXOnly(int32_t Layer, double Margin, double MinRange);
  void AutoRangeYOnly(int32_t Layer, double Margin) { AutoRangeYOnly(Layer, Margin, 0); }
  void AutoRangeYOnly(int32_t Layer, double Margin, double MinRange);
  void SetEqualRange(TLayerSet Layers);
  void SetEqualRangeXOnly(TLayerSet Layers);
  void SetEqualRangeYOnly(TLayerSet Layers);
  // All zero switches the confinement off.
  void ConfineZoomRange(double xLo, double yLo, double xHi, double yHi);
  // The central forcing routine: applies a range to Layer (and to layers it controls).
  void ForceRange(int32_t Layer, double xLo, double yLo, double xHi, double yHi, bool Record,
                  bool Confine);
  // Restores recorded state Index (0 = latest .. -15); other values do nothing.
  void ZoomHistory(int32_t Index);
  void ClearZoomHistory();
  TRectDouble GetZoomStackEntry(int32_t Layer, int32_t StackIx) const;
  TRectDouble ZoomStack(int32_t Layer, int32_t StackIx) const { return GetZoomStackEntry(Layer, StackIx); }
  bool Isometric() const { return FIsometric; }
  void SetIsometric(bool Value);
  TrcLayout StandardLayout() const { return FLayout; }
  void SetStandardLayout(TrcLayout Value);
  // The chart's mouse mode (used by zoom confinement: pan modes shift instead of clip).
  TMouseActMode MouseAction() const { return FMouseAction; }
  void SetMouseAction(TMouseActMode Value) { FMouseAction = Value; }

  int32_t MarginLeft() const { return FLRim; }
  int32_t MarginRight() const { return FRRim; }
  int32_t MarginTop() const { return FTRim; }
  int32_t MarginBottom() const { return FBRim; }
  void SetMarginLeft(int32_t Value) { SetMargin(FLRim, Value); }
  void SetMarginRight(int32_t Value) { SetMargin(FRRim, Value); }
  void SetMarginTop(int32_t Value) { SetMargin(FTRim, Value); }
  void SetMarginBottom(int32_t Value) { SetMargin(FBRim, Value); }
  int32_t LRim() const { return FLRim; }
  int32_t RRim() const { return FRRim; }
  int32_t TRim() const { return FTRim; }
  int32_t BRim() const { return FBRim; }
  int32_t ShadowWidth() const { return FShadowWidth; }
  void SetShadowWidth(int32_t Value);  // clamped into 0..32
  // Enforces the minimum size (data area at least 80 x 20 pixels).
  void SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) override;

  // Tick positions of the active layer's painters, from 1; reversed axes read backwards.
  double TickPosX(int32_t Ix) const;
  double TickPosY(int32_t Ix) const;
  int32_t TickNumX() const;
  int32_t TickNumY() const;

  // ==== Rendering ====
  TColor WindColor() const { return FWindColor; }
  void SetWindColor(TColor Value) { SetAndRepaint(FWindColor, Value); }
  TColor ChartColor() const { return FChartColor; }
  void SetChartColor(TColor Value) { SetAndRepaint(FChartColor, Value); }
  TColor ChartFrameColor() const { return FChartFrameColor; }
  void SetChartFrameColor(TColor Value) { SetAndRepaint(FChartFrameColor, Value); }
  GridStyleType GridStyle() const { return FGridStyle; }
  void SetGridStyle(GridStyleType Value) { SetAndRepaint(FGridStyle, Value); }
  TColor GridColor() const { return FGridColor; }
  void SetGridColor(TColor Value) { SetAndRepaint(FGridColor, Value); }
  double GridDx() const { return FGridDx; }
  double GridDy() const { return FGridDy; }
  void SetGridDx(double Value);  // values below -3 are ignored
  void SetGridDy(double Value);
  TShadowStyle ShadowStyle() const { return FShadowStyle; }
  void SetShadowStyle(TShadowStyle Value) { SetAndRepaint(FShadowStyle, Value); }
  TColor ShadowColor() const { return FShadowColor; }
  void SetShadowColor(TColor Value) { SetAndRepaint(FShadowColor, Value); }
  TColor ShadowBakColor() const { return FShadowBakColor; }
  void SetShadowBakColor(TColor Value) { SetAndRepaint(FShadowBakColor, Value); }
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& Value) { SetAndRepaint(FCaption, Value); }
  int32_t CaptionPosX() const { return FCaptionPosX; }
  int32_t CaptionPosY() const { return FCaptionPosY; }
  void SetCaptionPosX(int32_t Value) { SetAndRepaint(FCaptionPosX, Value); }
  void SetCaptionPosY(int32_t Value) { SetAndRepaint(FCaptionPosY, Value); }
  TAlignment CaptionAlignment() const { return FCaptionAlignment; }
  void SetCaptionAlignment(TAlignment Value) { SetAndRepaint(FCaptionAlignment, Value); }
  TCaptionAnchorHoriz CaptionAnchorHoriz() const { return FCaptionAnchorHoriz; }
  void SetCaptionAnchorHoriz(TCaptionAnchorHoriz Value) { SetAndRepaint(FCaptionAnchorHoriz, Value); }
  TCaptionAnchorVert CaptionAnchorVert() const { return FCaptionAnchorVert; }
  void SetCaptionAnchorVert(TCaptionAnchorVert Value) { SetAndRepaint(FCaptionAnchorVert, Value); }
  int32_t CaptionTrim() const { return FCaptionTrim; }
  void SetCaptionTrim(int32_t Value);  // 0 = never shorten, else clamped into 5..100
  TBakGndImg& BackGroundImg() { return *FBackGroundImg; }
  void SetBackGroundImg(const TBakGndImg& Value) { FBackGroundImg->Assign(Value); }
  bool AnnoBelowChart() const { return FAnnoBelowChart; }
  void SetAnnoBelowChart(bool Value);
  bool AnnoTextOnTop() const { return FAnnoTextOnTop; }
  void SetAnnoTextOnTop(bool Value);
  bool AnnosVisible() const { return FAnnosVisible; }
  void SetAnnosVisible(bool Value);
  bool AutoRedraw() const { return FAutoRedraw; }
  void SetAutoRedraw(bool Value) { FAutoRedraw = Value; }
  // While true nothing paints; it is cleared when the chart is placed on a parent.
  bool SuppressPaint() const { return FSuppressPaint; }
  void SetSuppressPaint(bool Value);
  bool AvoidDuplicateMarks() const { return FAvoidDuplicateMarks; }
  void SetAvoidDuplicateMarks(bool Value) { SetAndRepaint(FAvoidDuplicateMarks, Value); }
  int32_t MinDupMarkDist() const { return FMinDupMarkDist; }
  void SetMinDupMarkDist(int32_t Value);  // clamped into 1..3
  TFont& TextFont() { return FTextFont; }
  void SetTextFont(const TFont& Value) { FTextFont.Assign(Value); }
  TFontStyles TextFontStyle() const { return FTextFont.Style(); }
  void SetTextFontStyle(TFontStyles Value) { FTextFont.SetStyle(Value); }
  // Anti-aliasing (default on): lines, marks, shapes and fills of the items, series, legend
  // samples and the derived charts' diagrams are drawn with sub-pixel coverage on the chart's
  // bitmaps and on the bitmaps CopyToBitmap, CopyToClipboard, CopyToBMP and SavePNG fill (the
  // canvas's setting, see graphics/canvas.h). What must hit exact pixels stays exact: grid
  // lines, ticks, frames and other horizontal and vertical one-pixel lines come out as
  // aliased, cross-hairs, mouse traces and the exclusive-or figures of the mouse are drawn
  // aliased, and text, background fills and images are unchanged. Off, every pixel is the
  // aliased one. Vector outputs (SVG, PDF, printer) do not depend on it. Setting it repaints.
  bool Antialiasing() const { return FAntialiasing; }
  void SetAntialiasing(bool Value);

  // Cross-hairs 1..4.
  TCrossHair& CrossHair(int32_t Ix) { return *FCrossHair[std::clamp(Ix, 1, 4) - 1]; }
  void SetCrossHair(int32_t Ix, const TCrossHair& Value);
  // Moves / restyles cross-hair chnum (1..4, others ignored) and redraws it over the
  // retained data-area picture without replaying any item.
  void CrossHairSetPos(int32_t chnum, double x, double y);
  void CrossHairSetup(int32_t ch, TColor chColor, TCrossHMode Mode, TPenStyle LineType,
                      int32_t LineWidth);

  // Full redraw into the bitmaps and onto the control.
  void Paint() override;
  // Rebuilds the data area after items changed and shows it.
  void ShowGraf();
  // Draws over the existing data area (no background, no grid once items were shown).
  void ShowGrafNewOnly();
  // The repaint rule of settings objects: repaints when AutoRedraw is set or in design mode.
  void StyleChanged(TObject* Sender);
  // The retained bitmaps: the whole control, and the data area (W+1) x (H+1) units, at the
  // pixel ratio of the control's canvas.
  const TBitmap& ChartBitmap() const { return FChartBmp; }
  const TBitmap& DataAreaBitmap() const { return FDataBmp; }
  // Data-area width and height (W, H): the data area has W+1 by H+1 pixels.
  int32_t DataAreaWidth() const;
  int32_t DataAreaHeight() const;
  int32_t LastShownIndex() const;

  // ==== Outputs ====
  // The whole chart (or only its data area) into ABitmap, sized to fit at ABitmap's pixel ratio
  // (the same layout in units, drawn at that resolution).
  void CopyToBitmap(TBitmap& ABitmap, bool BlkWhite, bool IncludeCrossHairs = false);
  void CopyToBitmapDAOnly(TBitmap& ABitmap, bool BlkWhite, bool IncludeCrossHairs = false);
  // A BMP, PNG or JPEG file by the name's extension.
  void CopyToBMP(const std::string& FName, bool BlkWhite);
  void CopyToClipboard(bool BlkWhite, bool IncludeCrossHairs = false);
  void CopyToClipboardDAOnly(bool BlkWhite, bool IncludeCrossHairs = false);
  // The chart as vector drawing (SVG); the clipboard receives the SVG text.
  void CopyToClipboardWMF(bool BlkWhite);
  void CopyToWMF(const std::string& FName, bool BlkWhite);
  // The SVG text of the chart.
  std::string ChartAsSVG(bool BlkWhite);
  // The chart as a one-page PDF of its own size (a pixel is one screen pixel, 1/96 inch by
  // default): vector drawing with the texts as text, a background image as an image, and
  // xor-drawn mouse traces in their plain colours. Raises the stream's error when the file
  // cannot be written.
  void SavePDF(const std::string& FileName, bool BlkWhite = false);
  // Draws the chart onto the printer's open page with its top left corner at (x, y), in
  // printer pixels, ScaleF times its size on paper at screen resolution (ScaleF outside
  // 0..100 counts as 1), as vector drawing like SavePDF; returns the bottom right corner in
  // x and y. Raises EPrinter when no document is open.
  void CopyToOpenPrinter(int32_t& x, int32_t& y, double ScaleF, bool BlkWhite);
  // Prints a one-page document with the chart at the top left of the page.
  void PrintIt(double ScaleF, bool BlkWhite);
  // The whole chart as a PNG file (whatever the name's extension) and as an SVG file; file
  // errors raise the stream's exceptions. The PNG is drawn at DotsPerInch (pixel ratio
  // DotsPerInch / 96: a 600 x 400 chart at 300 dpi has 1875 x 1250 pixels, its lines and text
  // set at that resolution) and records it; a resolution that is not a number, not above zero
  // or beyond the pixel-ratio limits raises EArgumentError naming it.
  void SavePNG(const std::string& FileName, double DotsPerInch = 96);
  void SaveSVG(const std::string& FileName);

  // ==== Events ====
  TRenderEvent OnBeforeRenderData;
  TRenderEvent OnDataRendered;
  TRenderEvent OnScalesRendered;
  TBeforeRenderCItemEvent OnBeforeRenderIroveItem;
  TBeforeRenderTextEvent OnBeforeRenderText;

  // ==== Rendering steps (overridable by derived charts) ====
  // Data-area background (image or colour with background area).
  virtual void InitGraf(TCanvas& Canvas, int32_t XOffs, int32_t YOffs, int32_t AWidth,
                        int32_t AHeight);
  virtual void ConstructDataBmp(TBitmap& Bmp, int32_t XOffs, int32_t YOffs, bool BlkWhite,
                                int32_t FirstElem);
  // Grid, items, annotations, text labels and frame.
  virtual void ConstructDataBmpCanvas(TCanvas& Canvas, int32_t XOffs, int32_t YOffs,
                                      bool BlkWhite, int32_t FirstElem);
  // Draws one item (Index in its container) with the renderer state of the replay.
  virtual void DrawContainerItemOnCanvas(TCanvas& Canvas, const TrcChartItem& Item,
                                         int32_t Index, bool IsAnnotation, int32_t XOffs,
                                         int32_t YOffs, bool BlkWhite);
  // Window background, shadow, caption and the four scales.
  virtual void ConstructChartBmp(TCanvas& Canvas);
  // Splits at line feeds; returns the number of lines with the line height (text height
  // + 1), the total height and the widest line (the whole text when all lines measure 0).
  int32_t CalcTextExtents(const std::string& Text, TCanvas& Canvas, int32_t& LineHeight,
                          int32_t& TotalHeight, int32_t& MaxWidth) const;
  void BackupColorsAndMakeBW();
  void ReloadBackupColors();

  // Placing the chart on a parent ends the initial paint suppression (without painting).
  void SetParent(TWinControl* NewParent) override;

protected:
  void Loaded() override;
  // Whether Paint draws the recorded mouse trace over the data area (true here); a chart
  // whose data area shows a diagram of its own may leave the trace off the screen.
  virtual bool PaintsMouseTrace() const { return true; }
  // ---- For derived charts that build their own data area ----
  // The retained bitmaps (see ChartBitmap and DataAreaBitmap), writable.
  TBitmap& ChartBmp() { return FChartBmp; }
  TBitmap& DataBmp() { return FDataBmp; }
  // Size the chart and data-area bitmaps at the pixel ratio of the control's canvas (the
  // picture is drawn at the screen's resolution); DataBmpSized tells whether it has that size.
  void SizeChartBmp();
  void SizeDataBmp();
  bool DataBmpSized();
  // Draws the cross-hairs onto a target of the chart's size (offsets are subtracted).
  void DrawCrossHairsOn(TCanvas& Canvas, int32_t XOffs, int32_t YOffs) {
    DrawCrossHairs(Canvas, XOffs, YOffs);
  }
  // The first and last steps of ConstructDataBmpCanvas, for derived charts that build their
  // own data area: OnBeforeRenderData (the canvas's pen and brush colours kept), and
  // OnDataRendered followed by the data-area frame in ChartFrameColor.
  void RaiseBeforeRenderData(TCanvas& Canvas, int32_t XOffs, int32_t YOffs);
  void FinishDataArea(TCanvas& Canvas, int32_t XOffs, int32_t YOffs);
  // The replay step of ConstructDataBmpCanvas without its events, grid and frame: resets the
  // renderer (pen LineWidth at (XOffs, YOffs), colours ChartColor, solid), replays the data
  // items and annotations in their order and draws the text labels. AvoidDuplicates uses
  // the duplicate-mark map when AvoidDuplicateMarks is set.
  void ReplayItemsAndLabels(TCanvas& Canvas, int32_t XOffs, int32_t YOffs, bool BlkWhite,
                            bool AvoidDuplicates);
  // The recorded mouse trace (points in world coordinates of the active layer), drawn by
  // Paint; mouse interaction fills it.
  std::vector<TColoredPoint> FMTrace;

private:
  // The item containers and the renderer's state are defined in the library's internal
  // header; the chart holds them through FPriv (and the shared data container).
  struct TStore;
  struct TLayerTransform {
    long double kx = 1, dx = 0, ky = 1, dy = 0;
  };
  struct TAxisMap;
  struct TTargetPoint;
  struct TReplayOptions;
  struct TItemPainter;
  struct TMarkStamp;
  struct TPrivate;
  struct TSeriesData;
  TAxisMap AxisMapX(std::size_t L) const;
  TAxisMap AxisMapY(std::size_t L) const;
  // World to control pixel along one axis of layer index L (0 or 1), as R2M.
  int32_t WorldToPixX(std::size_t L, double x) const;
  int32_t WorldToPixY(std::size_t L, double y) const;
  // An item's first (or Second) point in the replay's target pixels, by the item's layer
  // and (for annotations) coordinate mode; MapPoint clamps it.
  TTargetPoint MapTarget(const TrcChartItem& It, bool Second, bool IsAnno) const;
  TPoint MapPoint(const TrcChartItem& It, bool Second, bool IsAnno) const;
  void DrawMark(TCanvas& Canvas, uint8_t Mark, int32_t X, int32_t Y);
  // The pre-drawn pixels of Mark in the canvas's pen and brush (made on first use), or
  // nullptr when the mark is drawn by DrawMarkOnCanvas instead. Valid until the next call.
  TMarkStamp* StampFor(TCanvas& Canvas, uint8_t Mark);
  // Sets the stamp's pixels about target pixel (X, Y), within the canvas's clip.
  static void Stamp(TCanvas& Canvas, TMarkStamp& St, int32_t X, int32_t Y);
  void SetPenCached(TCanvas& Canvas, TColor C, TPenStyle S);
  void SetBrushCached(TCanvas& Canvas, TColor C);

  // ---- items ----
  TrcChartItem NewItem(TrcItem Kind, double x, double y, double x2, double y2) const;
  void Append(TrcChartItem Item, TCoordMode Mode);
  void AppendText(double x, double y, int32_t Size, const std::string& Txt, int32_t dx,
                  int32_t dy, TAlignment Align, TCoordMode Mode);
  void RectFrameItem(double x1, double y1, double x2, double y2, TFrameStyle FrameStyle,
                     TColor ShadowColor, TColor HiLightColor, TCoordMode Mode);
  void ArrowItem(TrcItem Kind, double x1, double y1, double x2, double y2, int32_t HeadSize,
                 TCoordMode Mode);
  void TwoPoint(TrcItem Kind, double x1, double y1, double x2, double y2, TCoordMode Mode);
  TStore& Target();
  static std::string LongTextOf(const TStore& S, int32_t Idx);
  static void SetLongTextOf(TStore& S, int32_t Idx, const std::string& Value);
  static void RemoveFrom(TStore& S, int32_t Index, bool Counted);
  template <class TPred> int32_t RemoveWhere(TPred Pred);
  static int32_t Search(const TStore& S, int32_t StartIx, int32_t Tag, uint32_t TagMask,
                        int32_t ItemClass, TrcItem ItemKind);
  void DetachFromOwner(bool KeepCopy);
  // ---- nearest items ----
  template <class TMeasure>
  int32_t FindNearest(TrcItem ItemID, uint8_t ClassNumber, bool VisLayersOnly, double& Dist,
                      TMeasure Measure) const;
  // ---- mouse ----
  static void LoadChartCursors();
  bool InDataArea(int32_t X, int32_t Y) const;
  TPoint ClampToDataArea(int32_t X, int32_t Y) const;
  void StoreDragAnchors(int32_t X, int32_t Y);
  bool DragAxes(int32_t X, int32_t Y);
  void PanLayers(int32_t X, int32_t Y);
  void DragCrossHair(TShiftState Shift, int32_t X, int32_t Y);
  void DragTextLabel(TShiftState Shift, int32_t X, int32_t Y);
  void AddTracePoint(int32_t X, int32_t Y);
  void FinishWindow(TMouseButton Button);
  void EraseWindow();
  void EraseMouseBox();
  void XorRect(TPoint A, TPoint B);
  void XorLine(TPoint A, TPoint B);
  void ShowModeCursor(int32_t X, int32_t Y);
  // Whether the control pixel lies in the mouse band of an axis: Band pixels outside its
  // line, within the data area's extent along it.
  bool InScaleBand(const TScaleProps& S, int32_t X, int32_t Y, int32_t Band) const;
  // A layer's current ranges in the zoom history's form (left, top, right, bottom).
  TRectDouble CurrentRanges(std::size_t L) const;
  // The label's anchor in control pixels: its position, mapped where it is attached to data.
  TPoint TextLabelAnchor(const TTextLabel& Lb) const;
  // ---- files ----
  static void SaveStore(const TStore& S, const std::string& FName, const char* FormatTag);
  int32_t LoadStore(TStore& S, const std::string& FName, const char* FormatTag, bool AppendIt,
                    bool Counted);
  static void AddLongTextSlot(TStore& S, TrcChartItem& It);
  void OwnerGone();
  // A failed load or save: records the reason and gives Result back.
  int32_t FileFailure(int32_t Result, const std::string& FName, const std::string& Cause);
  std::string FLastFileError;
  // ---- series and legend ----
  // Appends one item per point: First for the first point, Rest for the others.
  void AppendSeries(const TrcChartItem& First, const TrcChartItem& Rest,
                    std::span<const double> xs, std::span<const double> ys,
                    const char* Command);
  // Raises EZEFRIroveError naming Command unless both spans have the same length.
  void CheckSpans(std::size_t NX, std::size_t NY, const char* Command) const;
  // The series Id of the data container; EZEFRIroveError naming Command when none.
  TSeriesData& SeriesOf(int32_t Id, const char* Command) const;
  // Appends the item of a new series holding D; returns its id.
  int32_t AddSeriesItem(std::shared_ptr<TSeriesData> D, TSeriesDraw Draw, uint8_t Mark,
                        int32_t Width);
  // x := dx + kx x, y := dy + ky y for every point of a copied or ring series.
  void ScaleSeriesPoints(int32_t Id, double kx, double dx, double ky, double dy);
  // ScaleItem's step for one item: the item's values, or a series' points.
  void ScaleAny(TrcChartItem& It, double kx, double dx, double ky, double dy);
  // Writes the series' extremes into its item (found from D's hint); Added > 0: only that
  // many newest points came since the last update.
  void UpdateSeriesItem(int32_t Id, TSeriesData& D, std::size_t Added);
  // Draws a series item as the items it equals (see AddSeries).
  void DrawSeries(TCanvas& Canvas, const TrcChartItem& It, int32_t Index, int32_t XOffs,
                  int32_t YOffs, bool BlkWhite);
  void DrawSeriesLine(TCanvas& Canvas, const TrcChartItem& It, const TSeriesData& D,
                      int32_t Index, int32_t XOffs, int32_t YOffs, bool BlkWhite);
  void DrawSeriesMarks(TCanvas& Canvas, const TrcChartItem& It, const TSeriesData& D,
                       int32_t Index, int32_t XOffs, int32_t YOffs, bool BlkWhite);
  // The smallest Measure of the series' points, each measured as the item at that point.
  template <class TMeasure>
  double NearestOfSeries(const TrcChartItem& It, TMeasure& Measure) const;
  struct TLegendState {
    std::vector<TLegendEntry> Entries;
    TLegendCorner Corner = lcTopRight;
    uint8_t Class = kDefaultLegendClass;
    std::vector<int32_t> Labels;
    TRect Bounds{0, 0, 0, 0};
  };
  void PlaceLegend();
  void TakeLegendAway();
  TLegendState FLegend;

  // ---- scales ----
  void ScalePropsChanged(TObject* Sender);
  void ApplyScaleSettings();
  void ApplyToPainter(TScale& Painter, const TScaleProps& Props, bool Horizontal);
  void ApplyOneLayer(int32_t Layer, double xLo, double yLo, double xHi, double yHi, bool Record,
                     bool Confine);
  void RecordZoomState();
  void SetMargin(int32_t& Field, int32_t Value);
  void MakeIsometric();
  void LayerExtents(int32_t Layer, double& MinX, double& MinY, double& MaxX, double& MaxY) const;
  void AutoRangeAxes(int32_t Layer, double Margin, double MinRange, bool DoX, bool DoY);
  void SetEqualRangeAxes(TLayerSet Layers, bool DoX, bool DoY);
  double IsoSpanY(double SpanX) const;

  // ---- rendering ----
  void RepaintNow();
  // Gives the canvases of the chart's own bitmaps the Antialiasing setting.
  void ApplyAntialiasing();
  // Runs Action on the data owner and on every other chart that shows the same container.
  void ForEachSharer(const std::function<void(TCustomRIrove&)>& Action);
  template <class T> void SetAndRepaint(T& Field, const T& Value) {
    Field = Value;
    StyleChanged(this);
  }
  void PaintBitmaps();
  void ShowDataArea();
  void DrawGrid(TCanvas& Canvas, int32_t XOffs, int32_t YOffs);
  void DrawTextLabels(TCanvas& Canvas, int32_t XOffs, int32_t YOffs);
  void DrawCrossHairs(TCanvas& Canvas, int32_t XOffs, int32_t YOffs);
  void DrawMouseTrace(TCanvas& Canvas, int32_t XOffs, int32_t YOffs);
  void DrawTraceSegment(TCanvas& Canvas, const TColoredPoint& A, const TColoredPoint& B,
                        int32_t XOffs, int32_t YOffs);
  void ReplayStore(TCanvas& Canvas, const TStore& S, const TReplayOptions& Options);
  // Draws the buffered polyline. Continued: the line goes on from its last point (the
  // buffer was full), so a dash pattern carries on instead of restarting.
  void FlushPolyline(TCanvas& Canvas, bool Continued = false);
  // Extends the polyline to P; segments reaching outside the clamp window are clipped to it.
  void AddPolylinePoint(TCanvas& Canvas, const TTargetPoint& P);
  // Extends the polyline by the run of line-to items from index I on that need no clipping
  // and share the current pen; returns the index of the first item it did not draw.
  int32_t ReplayLineRun(TCanvas& Canvas, const TStore& S, int32_t I, bool BlkWhite, int32_t OffsX,
                        int32_t OffsY);
  // Draws the run of mark items from index I on that share one stamp and the current pen;
  // returns the index of the first item it did not draw.
  int32_t ReplayMarkRun(TCanvas& Canvas, const TStore& S, int32_t I, bool BlkWhite, int32_t OffsX,
                        int32_t OffsY);
  // Places the pen at P without drawing.
  void SetPenAt(TCanvas& Canvas, const TTargetPoint& P);
  // Whether a move or line item has a coordinate that is not a number; such a point breaks
  // the line (what was drawn is flushed, the next finite point starts anew) instead of being
  // drawn at pixel 0.
  bool BreaksLine(TCanvas& Canvas, const TrcChartItem& It);
  void DrawTextItem(TCanvas& Canvas, const TrcChartItem& It, int32_t Index, bool IsAnno,
                    TPoint P, TColor TextColor, TColor Background);
  void RenderWhole(TCanvas& Canvas, bool BlkWhite, bool IncludeCrossHairs);
  void RenderDataAreaOnly(TCanvas& Canvas, bool BlkWhite, bool IncludeCrossHairs);
  void SetPrinterFont(TCanvas& Canvas, TFont& Font) const;
  bool Designing() const { return ComponentState().Contains(csDesigning); }
  bool LoadingNow() const { return ComponentState().Contains(csLoading); }

  // The annotation container, the state of the replay under way and the colours saved by
  // BackupColorsAndMakeBW.
  std::unique_ptr<TPrivate> FPriv;
  // Containers: FData points at FOwnData or at the data owner's container.
  std::shared_ptr<TStore> FOwnData;
  std::shared_ptr<TStore> FData;
  int32_t FAllocSize = 1000;
  TCustomRIrove* FDataOwner = nullptr;
  std::vector<TCustomRIrove*> FDataUsers;

  // Stamped attributes.
  TColor FDataColor = clBlack;
  TPenStyle FPenStyle = psSolid;
  uint8_t FLineWidth = 1;
  TColor FFillColor = 0xC0C0C0;
  bool FTransparentItems = false;
  int32_t FDataTag = 0;
  uint8_t FClassDefault = 0;
  TTextBkg FTextBkStyle = tbClear;
  TAlignment FTextAlignment = taCenter;
  bool FAnnoMode = false;
  int32_t FActiveLayer = 1;

  std::array<bool, 256> FClassVisible;
  std::array<bool, 256> FAnnoClassVisible;
  std::array<bool, 2> FLayerVisible{true, true};
  std::array<bool, 2> FMouseAffectsLayer{true, false};
  std::unique_ptr<TJointLayers> FJointLayers;
  std::array<std::unique_ptr<TTextLabel>, 30> FTextLabels;

  // Scales and transforms.
  std::array<std::unique_ptr<TScalePropsHoriz>, 2> FScaleX;
  std::array<std::unique_ptr<TScalePropsVert>, 2> FScaleY;
  std::array<std::unique_ptr<TScale>, 2> FPainterX;
  std::array<std::unique_ptr<TScale>, 2> FPainterY;
  std::array<TLayerTransform, 2> FTrans;
  std::array<std::array<TRectDouble, 16>, 2> FZoomRing;
  int32_t FZoomPos = 1;
  TRectDouble FConfine;
  bool FIsometric = false;
  TrcLayout FLayout = rcl_X1Bottom_Y1Left;
  TMouseActMode FMouseAction = maNone;
  int32_t FLRim = 50, FRRim = 10, FTRim = 16, FBRim = 32;
  int32_t FShadowWidth = 0;
  bool FApplyingScales = false;

  // Rendering.
  TColor FWindColor = clBtnFace;
  TColor FChartColor = 0xFFFFFF;
  TColor FChartFrameColor = 0x000000;
  GridStyleType FGridStyle = gsNone;
  TColor FGridColor = 0x000000;
  double FGridDx = 0, FGridDy = 0;
  TShadowStyle FShadowStyle = ssFlying;
  TColor FShadowColor = clGrayText;
  TColor FShadowBakColor = clBtnFace;
  std::string FCaption;
  int32_t FCaptionPosX = 0, FCaptionPosY = -15;
  TAlignment FCaptionAlignment = taRightJustify;
  TCaptionAnchorHoriz FCaptionAnchorHoriz = cahChartRight;
  TCaptionAnchorVert FCaptionAnchorVert = cavChartTop;
  int32_t FCaptionTrim = 100;
  std::unique_ptr<TBakGndImg> FBackGroundImg;
  bool FAntialiasing = true;
  bool FAnnoBelowChart = false, FAnnoTextOnTop = true, FAnnosVisible = true;
  bool FAutoRedraw = true;
  bool FSuppressPaint = true;
  bool FWindowCreated = false;
  bool FAvoidDuplicateMarks = false;
  int32_t FMinDupMarkDist = 1;
  TFont FTextFont;
  std::array<std::unique_ptr<TCrossHair>, 4> FCrossHair;
  // Mouse interaction: the settings (reset and copied as a whole) and the drag state.
  struct TMouseOptions {
    double PanGridDx = 1, PanGridDy = 1, PanGridOffsX = 0, PanGridOffsY = 0;
    TColor MouseTraceColor = 0xFFFFFF;
    bool MouseTraceInvert = true;
    bool MouseCursorFixed = true;
    bool WheelZoom = false;
  };
  // A layer's drag anchor: the pixel where the drag began and the ranges at that moment.
  struct TDragAnchor {
    int32_t X = 0, Y = 0;
    double xLo = 0, yLo = 0, xHi = 0, yHi = 0;
  };
  TMouseOptions FMouseOpts;
  std::array<TDragAnchor, 2> FAnchor;
  TPoint FLastMouse{0, 0};
  bool FLeftDown = false;
  bool FDoubleClicked = false;
  bool FInMouseMove = false;
  bool FCursorShown = false;
  TZoomState FZoomState = zsNormal;
  // The figures of a window and of the mouse box, and whether they are on the screen (so
  // that exclusive-or drawing takes off only what it put there).
  TPoint FWinAnchor{0, 0}, FWinOld{0, 0};
  bool FWinShown = false;
  TMouseBoxState FMBoxState = msNormal;
  TPoint FMBoxFirst{0, 0}, FMBoxOld{0, 0}, FMBoxSecond{0, 0};
  bool FMBoxShown = false;
  int32_t FDragCrossH = 1;
  int32_t FDragLabel = 1;
  double FMousePosX = 0, FMousePosY = 0;
  // Cleared by the destructor: a nested MouseBox loop notices that the chart went away.
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);

  TBitmap FChartBmp, FDataBmp, FImageBmp;
};

// ---- 4. TRIrove --------------------------------------------------------------------------

// The general chart: the engine with every property public.
class TRIrove : public TCustomRIrove {
public:
  explicit TRIrove(TComponent* AOwner) : TCustomRIrove(AOwner) {}
};

// The item as text: bit 0 of Flags the kind, bit 1 the points, bit 3 the tag, bit 2 the
// colour and pen style, bit 4 the class, Flags -1 everything including the kind's details.
// Parts are joined by CR LF; without bit 0 the text starts with CR LF.
std::string ItemDescription(const TrcChartItem& Item, int32_t Flags);

} // namespace zef

#include "rirove_smith.h"
#include "rirove_contour.h"

// TRot3D: a control that shows a three-dimensional scene of marks, poly-lines and single line
// segments inside a bounding cube with three axes, and lets the user rotate, zoom and pan it
// with the mouse.
//
// Contents
//   1. Types
//   2. TRot3D
//
// How a scene is made and shown
//   The application adds items in data coordinates (MarkAt, Moveto, Drawto, Line) and calls
//   MakeVisible. MakeVisible centres the items on the origin (by default their mean), scales
//   each axis so that the data span 1000 scene units (or by the user's scale factors) and
//   builds the display list: one entry per point, in integer scene coordinates, with its
//   drawing command (move, line to, mark), colour, mark type or pen width and the index of
//   the item it came from. Items added, replaced or removed later show after the next
//   MakeVisible; view changes (angles, magnification, centre, cube, axes, colours) repaint at
//   once from the current display list.
//   A point with a coordinate that is NaN or infinite is left out of the mean and the spans
//   and draws nothing: its entry gets the command "nothing", a mark there is not drawn (and
//   asks for no label), a poly-line breaks there (the next Drawto point starts a new line)
//   and a Line with such an end draws nothing.
//
// Projection (orthographic, integer arithmetic)
//   R is the rotation matrix with entries round(1000 x trigonometric value) (GetRotMat gives
//   R / 1000), m the magnification divisor (Magnification = 4000 / m). A scene point
//   (X, Y, Z) lands on pixel
//     sx = (X R11 + Y R12 + Z R13) div m + CentX,   sy = (X R21 + Y R22 + Z R23) div m + CentY
//   with division truncating toward zero; its depth is X R31 + Y R32 + Z R33, smaller is
//   nearer to the viewer. Example: the default view (angles 110, 150, 210) has
//   R = [[-866, 500, 0], [171, 296, -940], [-470, -814, -342]]; with m = 5000 and the centre
//   (225, 150) scene (1000, 0, 0) lands on (225 - 173, 150 + 34) = (52, 184).
//   Two-axis rotation (MouseRot3Axes false, the default) uses ax and az only:
//     R = [[cz, -sz, 0], [cx sz, cx cz, -sx], [sx sz, sx cz, cx]];
//   three-axis rotation is R = Rz(az) Ry(ay) Rx(ax). With adRightHanded the first two
//   columns are exchanged, which swaps the screen directions of the x and y axes.
//
// Range of the scene space
//   Scene coordinates are 32-bit integers: round((value - origin) x scale), saturated at the
//   limits of int32 when a large scale factor from the user would overflow them. Products
//   with R and depths are computed in 64 bits, so no scene point overflows the projection;
//   screen positions are clamped to -30000 .. 30000 for drawing.
//
// Painting
//   Into an off-screen bitmap of the control's size: background, the three cube faces
//   nearest the viewer (shaded by their orientation), the axes (hidden part in
//   ColorCubeHidLin), the cube edges at the far corner, the display list, the cube edges at
//   the near corner, the axis names; then the frame; the bitmap is copied to the control.
//   Geometric marks (0 .. 51) are drawn with DrawMarkOnCanvas and each fires OnLblRequest,
//   so the application may write a label beside it; marks 52 .. 255 are drawn as one
//   character (200 .. 209 as the digits "0" .. "9"). On a bitmap the pixels of each symbol
//   are recorded once per pen width and then set directly: the same picture, about ten
//   times faster (a 100,000-mark scene of 1000 x 700 pixels repaints some 200 times a
//   second in a release build).
//
// Mouse (by MouseAction; anchors are taken on every move without a button and on press)
//   maRotate, maRotAndZoom, left button: a drag across the whole width turns az (three axes:
//     ax) by 360 degrees, a drag over the whole height turns ax (three axes: ay) by 360
//     degrees; the angles are kept in 0 .. 360.
//   maZoom left button, maRotAndZoom right button: dragging up by the whole height adds 4.9
//     to the magnification (clamped to 0.1 .. 5).
//   maPan, left button: the centre follows the mouse.
//
// Errors: invalid property values are clamped or ignored as each setter says. MakeVisible
// raises EZEFRot3DError "Component \"<Name>\": insufficient memory" when the display list
// cannot be allocated; the control then keeps its previous display list.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ZEF_zefbase.h"
#include "controls/controls.h"
#include "graphics/bitmap.h"

namespace zef {

// ---- 1. Types -----------------------------------------------------------------------------

// Kinds of scene items. tkNone marks an empty record (GetChartItem out of range) and
// tkEverything selects every kind in the nearest-item queries; neither is stored. A scoped
// enumeration, since the chart engine's item kinds use the same value names.
enum class Tr3Item : uint8_t { tkNone, tkMarkAt, tkLineto, tkLine, tkMoveto, tkEverything };
enum TAxDir : uint8_t { adLeftHanded, adRightHanded };

ZEF_DECLARE_EXCEPTION(EZEFRot3DError, EZEFError);

// One scene item in data coordinates.
struct Tr3ChartItem {
  double x = 0, y = 0, z = 0; // the point (first point of a tkLine item)
  TColor color = 0;           // drawing colour
  int32_t tag = 0;            // free value of the application
  Tr3Item ItemKind = Tr3Item::tkNone;
  double x2 = 0, y2 = 0, z2 = 0; // second point of a tkLine item
  uint8_t marklw = 0;            // mark type (tkMarkAt) or pen width (tkLineto, tkLine)
};

// Fired after each geometric mark is drawn. obj is the mark's position in the display list
// (not its item index: every tkLine item before it adds one entry). The handler may set a
// text, an offset (dx, dy) from the mark, the alignments of the text at that point, and
// change LblFont, the canvas font, whose changes stay in effect for later labels.
using TLblRequestEvent =
    std::function<void(TObject* Sender, int32_t obj, std::string& LblText, int32_t& dx, int32_t& dy,
                       TAlignment& HAlign, TVerticalAlignment& VAlign, TFont& LblFont)>;

// ---- 2. TRot3D ----------------------------------------------------------------------------

class TRot3D : public TCustomControl {
public:
  // At the start and at the end of every rendering, with the canvas drawn on.
  using TRenderEvent = std::function<void(TObject* Sender, TCanvas& Canvas)>;

  // A 450 x 300 control with the defaults listed at each setter.
  explicit TRot3D(TComponent* AOwner);
  ~TRot3D() override;

  // ---- Items (data coordinates; shown after the next MakeVisible) ----
  // Appends a mark of type mk (a TMarkSymbol, or a character code).
  void MarkAt(double x, double y, double z, uint8_t mk);
  // Starts a poly-line at the point.
  void Moveto(double x, double y, double z);
  // Continues the poly-line to the point with pen width LineWidth.
  void Drawto(double x, double y, double z);
  // A single segment with pen width LineWidth.
  void Line(double x1, double y1, double z1, double x2, double y2, double z2);
  int32_t NumItems() const { return static_cast<int32_t>(FItems.size()); }
  // tkNone when the list is empty.
  Tr3Item TypeOfFirstItem() const;
  Tr3Item TypeOfLastItem() const;
  // Item idx (0-based); a tkNone record outside 0 .. NumItems - 1.
  Tr3ChartItem GetChartItem(int32_t idx) const;
  // Replaces item idx; ignored outside the range.
  void SetChartitem(int32_t idx, const Tr3ChartItem& item);
  // As GetChartItem and SetChartitem; SetItemParams also ignores records of kind tkNone or
  // tkEverything.
  Tr3ChartItem GetItemParams(int32_t Item) const;
  void SetItemParams(int32_t Item, const Tr3ChartItem& ItParams);
  // Removes item Index and moves the later ones down; ignored outside the range. The display
  // list keeps its entries until the next MakeVisible (FindNearestItemScreen skips those
  // linked to items that no longer exist).
  void RemoveItem(int32_t Index);
  void RemoveFirstItem() { RemoveItem(0); }
  void RemoveLastItem();
  // Fills the off-screen bitmap with ColorIrove and empties the item list; no repaint.
  void Clear();
  // Builds the display list from the items and repaints. With no items the display list
  // becomes empty and nothing else changes. With no finite point the origin stays as it is
  // and the automatic scale factors are 1.
  void MakeVisible();

  // Colour (low 24 bits kept), tag and pen width (clamped to 1 .. 32, default 1) of new
  // items. No repaint.
  TColor ColorData() const { return FColorData; }
  void SetColorData(TColor Value) { FColorData = Value & 0xFFFFFF; }
  int32_t DataTag() const { return FDataTag; }
  void SetDataTag(int32_t Value) { FDataTag = Value; }
  int32_t LineWidth() const { return FLineWidth; }
  void SetLineWidth(int32_t Value);
  // Growth step of the item list; values outside 1 .. 1000000 are ignored. Default 1000.
  int32_t AllocSize() const { return FAllocSize; }
  void SetAllocSize(int32_t Value);

  // ---- Mapping data to the scene (used by MakeVisible) ----
  // Subtract the mean of all finite points (default), or the stored origin.
  bool AutoOrigin() const { return FAutoOrigin; }
  // Scale each axis to 1000 / span of the finite points (span 0 gives 1; default), or use
  // the stored factors.
  bool AutoScale() const { return FAutoScale; }
  // All three axes take the smallest automatic factor, or ScaleFactX with AutoScale off.
  bool IsoMetric() const { return FIsoMetric; }
  // These three rebuild the display list at once when changed.
  void SetAutoOrigin(bool Value);
  void SetAutoScale(bool Value);
  void SetIsoMetric(bool Value);
  // The origin in data coordinates (default 0); after MakeVisible with AutoOrigin, the mean.
  double OriginX() const { return FOrigin[0]; }
  double OriginY() const { return FOrigin[1]; }
  double OriginZ() const { return FOrigin[2]; }
  void SetOriginX(double Value) { SetStored(FOrigin[0], Value); }
  void SetOriginY(double Value) { SetStored(FOrigin[1], Value); }
  void SetOriginZ(double Value) { SetStored(FOrigin[2], Value); }
  void SetOrigins(double vax, double vay, double vaz);
  // Scene units per data unit (default 1); MakeVisible stores the factors it used. A factor
  // that maps data beyond the 32-bit scene range saturates there (see the top of the file).
  double ScaleFactX() const { return FScale[0]; }
  double ScaleFactY() const { return FScale[1]; }
  double ScaleFactZ() const { return FScale[2]; }
  void SetScaleFactX(double Value) { SetStored(FScale[0], Value); }
  void SetScaleFactY(double Value) { SetStored(FScale[1], Value); }
  void SetScaleFactZ(double Value) { SetStored(FScale[2], Value); }
  void SetScaleFactors(double sfx, double sfy, double sfz);

  // ---- View ----
  // Degrees, defaults 110, 150, 210; not wrapped when set. Each also becomes the angle's
  // mouse anchor.
  double ViewAngleX() const { return FAngle[0]; }
  double ViewAngleY() const { return FAngle[1]; }
  double ViewAngleZ() const { return FAngle[2]; }
  void SetViewAngleX(double Value) { SetAngle(0, Value); }
  void SetViewAngleY(double Value) { SetAngle(1, Value); }
  void SetViewAngleZ(double Value) { SetAngle(2, Value); }
  void SetViewAngles(double vax, double vay, double vaz);
  // R[ix, iy] / 1000 for ix, iy in 1 .. 3, else 0.
  double GetRotMat(int32_t ix, int32_t iy) const;
  // Rotation about three axes (ax, ay, az) instead of two (ax, az). Default false.
  bool MouseRot3Axes() const { return FRot3Axes; }
  void SetMouseRot3Axes(bool Value);
  // Default adLeftHanded.
  TAxDir AxDir() const { return FAxDir; }
  void SetAxDir(TAxDir Value);
  // Clamped to 0.1 .. 5 and stored as the divisor m = round(4000 / value); reads 4000 / m.
  // Default 0.8.
  double Magnification() const { return 4000.0 / FMagDiv; }
  void SetMagnification(double Value);
  // The screen position of the scene origin, clamped to 0 .. Width (Height). Defaults: the
  // middle of the control at creation.
  int32_t CentX() const { return FCentX; }
  int32_t CentY() const { return FCentY; }
  void SetCentX(int32_t Value);
  void SetCentY(int32_t Value);
  TMouseActMode MouseAction() const { return FMouseAction; }
  // maRotate (default), maRotAndZoom, maZoom or maPan; other modes do nothing.
  void SetMouseAction(TMouseActMode Value) { FMouseAction = Value; }

  // ---- Cube and axes (scene units) ----
  // bbFaces (default), bbFrame or bbNone.
  TBoundingBox BoundBoxStyle() const { return FBoundBoxStyle; }
  void SetBoundBoxStyle(TBoundingBox Value) { SetField(FBoundBoxStyle, Value); }
  // The cube's edge, clamped to 0 .. 4000 and kept even (half size = value div 2). Default
  // 800.
  int32_t BoundBoxSize() const { return 2 * FHalfSize; }
  void SetBoundBoxSize(int32_t Value);
  // Length of each axis from the centre, clamped to 0 .. 4000. Default 700.
  int32_t AxSize() const { return FAxSize; }
  void SetAxSize(int32_t Value);
  bool ShowAxes() const { return FShowAxes; }
  void SetShowAxes(bool Value) { SetField(FShowAxes, Value); } // default true
  // Written at AxSize + 50 along each axis in the control's Font. Defaults "X", "Y", "Z".
  const std::string& AxNameX() const { return FAxName[0]; }
  const std::string& AxNameY() const { return FAxName[1]; }
  const std::string& AxNameZ() const { return FAxName[2]; }
  void SetAxNameX(const std::string& Value) { SetField(FAxName[0], Value); }
  void SetAxNameY(const std::string& Value) { SetField(FAxName[1], Value); }
  void SetAxNameZ(const std::string& Value) { SetField(FAxName[2], Value); }

  // ---- Looks ----
  TColor ColorIrove() const { return FColorIrove; }
  void SetColorIrove(TColor Value) { SetField(FColorIrove, Value); } // background, white
  TColor ColorFrame() const { return FColorFrame; }
  void SetColorFrame(TColor Value) { SetField(FColorFrame, Value); } // fsSimple frame, black
  // Cube edges in front ($404040), hidden lines ($B0B0B0), and the face shades from the
  // face turned most away ($C0C0C0) to the one facing the viewer ($EEEEEE).
  TColor ColorCubeFrame() const { return FColorCubeFrame; }
  TColor ColorCubeHidLin() const { return FColorCubeHidLin; }
  TColor ColorCubeFaceLow() const { return FColorCubeFaceLow; }
  TColor ColorCubeFaceHigh() const { return FColorCubeFaceHigh; }
  void SetColorCubeFrame(TColor Value) { SetField(FColorCubeFrame, Value); }
  void SetColorCubeHidLin(TColor Value) { SetField(FColorCubeHidLin, Value); }
  void SetColorCubeFaceLow(TColor Value) { SetField(FColorCubeFaceLow, Value); }
  void SetColorCubeFaceHigh(TColor Value) { SetField(FColorCubeFaceHigh, Value); }
  // Stored only; the frame keeps white, silver, gray and black. Default csSystem.
  TColorScheme ColorScheme() const { return FColorScheme; }
  void SetColorScheme(TColorScheme Value) { SetField(FColorScheme, Value); }
  TFrameStyle FrameStyle() const { return FFrameStyle; }
  void SetFrameStyle(TFrameStyle Value) { SetField(FFrameStyle, Value); } // default fsLowered
  // Anti-aliasing (default on; the canvas's setting, see graphics/canvas.h) of the scene on
  // the control's bitmap, DrawTo's and CopyToBMP's bitmaps and the clipboard's picture: lines,
  // marks (their pre-drawn pixels carry their cover), the cube's faces and edges and the axes
  // are smooth. Texts, the background and the frame stay exact; off, every pixel is the
  // aliased one. Vector outputs do not depend on it.
  bool Antialiasing() const { return FAntialiasing; }
  void SetAntialiasing(bool Value) { SetField(FAntialiasing, Value); }
  // Style and size (points, default 8) of character marks (52 .. 255).
  TFontStyles TextFontStyle() const { return FTextFontStyle; }
  void SetTextFontStyle(TFontStyles Value) { SetField(FTextFontStyle, Value); }
  uint8_t TextMarkSize() const { return FTextMarkSize; }
  void SetTextMarkSize(uint8_t Value) { SetField(FTextMarkSize, Value); }

  // ---- Queries ----
  // The item of kind ItemID (every kind for tkEverything, none for tkNone) whose first point
  // lies nearest to (mx, my, mz) in data coordinates; the first of equal candidates wins.
  // Returns its index and the distance in dist, or -1 and sqrt(DBL_MAX).
  int32_t FindNearestItemReal(double mx, double my, double mz, Tr3Item ItemID, double& dist) const;
  // The item of kind ItemID whose display entry (either point of a tkLine) lies nearest to
  // the pixel (mx, my) in the current view; entries of items removed since the last
  // MakeVisible are skipped. Returns the item index and the pixel distance, or -1 and
  // sqrt(DBL_MAX).
  int32_t FindNearestItemScreen(int32_t mx, int32_t my, Tr3Item ItemID, double& dist) const;
  // The pixel of a data point in the current view, with the origin and scale factors of the
  // last MakeVisible (not clamped).
  TPoint DataToScreen(double x, double y, double z) const;

  // ---- Output ----
  // The scene as painted (with or without the frame) into Bmp, sized to the control at Bmp's
  // pixel ratio (painting draws at the screen's ratio).
  void DrawTo(TBitmap& Bmp, bool IncludeFrame = true);
  // A BMP, PNG or JPEG file by the name's extension.
  void CopyToBMP(const std::string& FName, bool IncludeFrame);
  // The picture as a PNG file (whatever the name's extension) drawn at DotsPerInch: pixel ratio
  // DotsPerInch / 96, the same layout with lines and text set at that resolution; the file
  // records it. A resolution that is not a number, not above zero or beyond the pixel-ratio
  // limits raises EArgumentError naming it; file errors raise the stream's exceptions.
  void SavePNG(const std::string& FileName, double DotsPerInch = 96, bool IncludeFrame = true);
  // Vector drawing as SVG (the file, or the clipboard's text).
  void CopyToWMF(const std::string& FName, bool IncludeFrame);
  void CopyToClipboardWMF(bool IncludeFrame);
  void CopyToClipboard(bool IncludeFrame);
  // Draws onto the printer's open page at (x, y) printer pixels, ScaleF times its size at
  // screen resolution (ScaleF outside 0 .. 100 counts as 1), in black on white when
  // BlkWhite; returns the bottom right corner in x and y. Raises EPrinter without an open
  // document.
  void CopyToOpenPrinter(int32_t& x, int32_t& y, double ScaleF, bool BlkWhite, bool IncludeFrame);
  // A one-page document with the scene half an inch from the paper's top left corner.
  void PrintIt(double ScaleF, bool BlkWhite, bool IncludeFrame);

  TRenderEvent OnBeforeRenderData;
  TRenderEvent OnDataRendered;
  TLblRequestEvent OnLblRequest;

protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;

private:
  // Drawing commands of the display list (the top byte of an entry's colour word).
  enum TDrawCommand : uint8_t { dcNothing = 0, dcMove = 1, dcLineTo = 2, dcMark = 3 };
  // One entry per point, as parallel arrays so that the drawing loop reads only what it
  // needs.
  struct TDisplayList {
    std::vector<int32_t> X, Y, Z;
    std::vector<uint32_t> ColorCmd; // colour in the low 24 bits, TDrawCommand in the top byte
    std::vector<uint8_t> Mark;
    std::vector<uint8_t> Width;
    std::vector<int32_t> Link; // index of the item the entry came from
    std::size_t Size() const { return X.size(); }
    void Resize(std::size_t N);
  };
  using TMatrix3 = std::array<std::array<int32_t, 3>, 3>;

  void AddItem(Tr3ChartItem Item);
  void BuildRotationMatrix();
  void BuildCube();
  void Changed() { Invalidate(); }
  void SetAngle(int Axis, double Value);
  void SetStored(double& Field, double Value);
  template <class T, class V>
  void SetField(T& Field, const V& Value) {
    if (Field == Value) return;
    Field = Value;
    Changed();
  }
  // Stores the mouse position, centre, magnification and angles as drag anchors.
  void Anchor(int32_t X, int32_t Y);
  // 64-bit projection of a scene point (no clamping).
  int64_t ScreenX(int64_t X, int64_t Y, int64_t Z) const;
  int64_t ScreenY(int64_t X, int64_t Y, int64_t Z) const;
  int64_t Depth(int64_t X, int64_t Y, int64_t Z) const;
  // The whole scene (background, cube, axes, display list, names, frame) onto Canvas of the
  // control's size; BlkWhite draws everything in black on white.
  void Render(TCanvas& Canvas, bool BlkWhite, bool IncludeFrame);
  void RenderCube(TCanvas& Canvas, int Near, bool BlkWhite);
  void RenderAxes(TCanvas& Canvas, TColor Hidden, TColor Front);
  void RenderCubeEdges(TCanvas& Canvas, int Corner, TColor Color);
  void RenderDisplayList(TCanvas& Canvas, bool BlkWhite);
  void RenderLabel(TCanvas& Canvas, std::size_t Entry, int32_t X, int32_t Y);
  void RenderAxisNames(TCanvas& Canvas, bool BlkWhite);

  std::vector<Tr3ChartItem> FItems;
  TDisplayList FDisplay;
  TBitmap FBmp;
  int32_t FAllocSize = 1000;
  TColor FColorData = 0;
  int32_t FDataTag = 0;
  int32_t FLineWidth = 1;
  bool FAutoOrigin = true, FAutoScale = true, FIsoMetric = false;
  std::array<double, 3> FOrigin{0, 0, 0};
  std::array<double, 3> FScale{1, 1, 1};
  std::array<double, 3> FAngle{110, 150, 210};
  TMatrix3 FRot{};
  bool FRot3Axes = false;
  TAxDir FAxDir = adLeftHanded;
  int32_t FMagDiv = 5000;
  int32_t FCentX = 0, FCentY = 0;
  TMouseActMode FMouseAction = maRotate;
  TBoundingBox FBoundBoxStyle = bbFaces;
  int32_t FHalfSize = 400;
  std::array<std::array<int32_t, 3>, 8> FCorners{};
  int32_t FAxSize = 700;
  bool FShowAxes = true;
  bool FAntialiasing = true;
  std::array<std::string, 3> FAxName{"X", "Y", "Z"};
  TColor FColorIrove = clWhite, FColorFrame = clBlack;
  TColor FColorCubeFrame = 0x404040, FColorCubeHidLin = 0xB0B0B0;
  TColor FColorCubeFaceLow = 0xC0C0C0, FColorCubeFaceHigh = 0xEEEEEE;
  TColorScheme FColorScheme = csSystem;
  TFrameStyle FFrameStyle = fsLowered;
  TFontStyles FTextFontStyle{};
  uint8_t FTextMarkSize = 8;
  // Drag anchors.
  TPoint FAnchorMouse{0, 0};
  int32_t FAnchorCentX = 0, FAnchorCentY = 0;
  double FAnchorMag = 0.8;
  std::array<double, 3> FAnchorAngle{110, 150, 210};
};

} // namespace zef

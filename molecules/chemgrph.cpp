// TChemGraph: construction, properties, the fit, painting with the frame, mouse tracking.
#include <algorithm>
#include <cmath>
#include <limits>

#include "ZEF_ChemGrph.h"
#include "graphics/bitmap.h"
#include "graphics/canvasscope.h"
#include "graphics/dotsperinch.h"
#include "rtl/streams.h"
#include "rtl/mathfn.h"

namespace zef {

// FSuppressPaint stays true while the size is set and the change handler is hooked, so Paint
// returns at once if it is called during setup. It is then cleared by direct assignment, which
// does not go through SetSuppressPaint, so no repaint follows.
TChemGraph::TChemGraph(TComponent* AOwner) : TGraphicControl(AOwner) {
  FSuppressPaint = true;
  SetWidth(300);
  SetHeight(200);
  // Every change to Structure goes through StructureHasChanged, which may lay out coordinates
  // first and then repaints.
  Structure.OnChange = [this](TObject* Sender) { StructureHasChanged(Sender); };
  FSuppressPaint = false;
}

// The handler captures this, so clearing it keeps Structure from calling back into a control that
// is being destroyed.
TChemGraph::~TChemGraph() { Structure.OnChange = nullptr; }

// ---- Properties --------------------------------------------------------------------------

namespace {

// Assigns only when the value differs and reports whether it did, so the setters below skip the
// repaint when the current value is set again.
template <class T>
bool Store(T& Field, T Value) {
  if (Field == Value) return false;
  Field = Value;
  return true;
}

} // namespace

void TChemGraph::SetColorBkg(TColor Value) {
  if (Store(FColorBakG, Value)) Paint();
}

void TChemGraph::SetColorStructure(TColor Value) {
  if (Store(FMolColor, Value)) Paint();
}

// With csSystem the gray and white frame lines follow the system button colours; any other scheme
// uses fixed mid-gray 0x808080 and white. DrawFrame reads these fields.
void TChemGraph::SetColorScheme(TColorScheme Value) {
  if (!Store(FColorScheme, Value)) return;
  if (Value == csSystem) {
    FColGrayLine = clBtnShadow;
    FColWhiteLine = clBtnHighlight;
  } else {
    FColGrayLine = 0x808080;
    FColWhiteLine = 0xFFFFFF;
  }
  Paint();
}

void TChemGraph::SetDisplayMode(TCGDispMode Value) {
  if (Store(FDispMode, Value)) Paint();
}

void TChemGraph::SetFrameStyle(TFrameStyle Value) {
  if (Store(FFrameStyle, Value)) Paint();
}

void TChemGraph::SetMaxBondLeng(int32_t Value) {
  if (Store(FMaxBondLeng, Value)) Paint();
}

void TChemGraph::SetDrawUnscaled(bool Value) {
  if (Store(FDrawAsIs, Value)) Paint();
}

void TChemGraph::SetAntialiasing(bool Value) {
  if (Store(FAntialiasing, Value)) Paint();
}

// Repaints only on the change from suppressed to not suppressed; turning suppression on draws
// nothing.
void TChemGraph::SetSuppressPaint(bool Value) {
  if (Store(FSuppressPaint, Value) && !Value) Paint();
}

// The atom's own colour is stored in the bits of AtDispAtb under 0x3FFFFFF. An index outside
// 1..NAtoms gives 0.
TColor TChemGraph::AtColor(int32_t AtIx) const {
  if (AtIx < 1 || AtIx > Structure.NAtoms) return 0;
  return Structure.AtomEntries(AtIx).AtDispAtb & 0x3FFFFFFu;
}

void TChemGraph::SetAtColor(int32_t AtIx, TColor Value) {
  if (AtIx < 1 || AtIx > Structure.NAtoms) return;
  CTElem E = Structure.AtomEntries(AtIx);
  // Keeps bits 28..30 (the visual attributes) and replaces the colour bits. Bit 31 is cleared, so
  // the atom's label is then drawn in this colour rather than in FMolColor.
  E.AtDispAtb = (E.AtDispAtb & 0x70000000u) | (Value & 0x3FFFFFFu);
  Structure.SetAtomEntries(AtIx, E);
  Paint();
}

uint8_t TChemGraph::AtVisAttrib(int32_t AtIx) const {
  if (AtIx < 1 || AtIx > Structure.NAtoms) return 0;
  // Returns bits 28..30 as 0..7. The drawing code reads bit 28 as bold, 29 as inverse and 30 as
  // italic, so 5 means bold italic.
  return static_cast<uint8_t>((Structure.AtomEntries(AtIx).AtDispAtb >> 28) & 7u);
}

void TChemGraph::SetAtVisAttrib(int32_t AtIx, uint8_t Value) {
  if (AtIx < 1 || AtIx > Structure.NAtoms) return;
  CTElem E = Structure.AtomEntries(AtIx);
  // Mask 0x8FFFFFFF keeps bit 31 and the colour bits and clears the three attribute bits before
  // the new value is shifted in.
  E.AtDispAtb = (E.AtDispAtb & 0x8FFFFFFFu) | static_cast<uint32_t>(uint32_t{Value} << 28);
  Structure.SetAtomEntries(AtIx, E);
  Paint();
}

// Directions after diBottom read as 0 and are ignored on write. The bounds only take effect when
// drawing is asked to clip.
int32_t TChemGraph::ClipBoundary(TDirection ix) const {
  return ix <= diBottom ? FClipBounds[ix] : 0;
}

void TChemGraph::SetClipBoundary(TDirection ix, int32_t ClipVal) {
  if (ix <= diBottom) FClipBounds[ix] = ClipVal;
}

// Switching auto layout on runs the layout check at once; switching it off only stores the flag.
void TChemGraph::SetAutoLayout(bool Value) {
  if (Store(FAutoLayout, Value) && Value) StructureHasChanged(nullptr);
}

// Coordinates are computed only when auto layout is on, there are at least two atoms and none have
// coordinates yet. If OnChange fires while Compute2DCoords runs, FLayingOut makes the nested call
// return without layout or paint, and the outer call paints once afterwards.
void TChemGraph::StructureHasChanged(TObject*) {
  if (FLayingOut) return;
  if (FAutoLayout && Structure.NAtoms >= 2 && !Structure.CoordinatesPresent()) {
    FLayingOut = true;
    Structure.Compute2DCoords();
    FLayingOut = false;
  }
  Paint();
}

// ---- Transformation ----------------------------------------------------------------------

TPoint TChemGraph::StructureToCanvas(double x, double y) const {
  // The y axis is flipped because canvas rows grow downward. Example: Scale 20, XOffset 150,
  // YOffset 100 and point (1, 2) give pixel (170, 60).
  return {RoundInt(x * FTransForm.Scale + FTransForm.XOffset),
          RoundInt(FTransForm.YOffset - y * FTransForm.Scale)};
}

// Inverse of StructureToCanvas, so pixel (170, 60) with the same transform gives (1, 2). A scale
// that is not positive (including NaN) or any non-finite part makes it return false and leave x
// and y untouched.
bool TChemGraph::CanvasToStructure(int32_t px, int32_t py, double& x, double& y) const {
  const TChemTransform& T = FTransForm;
  if (!(T.Scale > 0) || !std::isfinite(T.Scale) || !std::isfinite(T.XOffset) ||
      !std::isfinite(T.YOffset))
    return false;
  x = (px - T.XOffset) / T.Scale;
  y = (T.YOffset - py) / T.Scale;
  return true;
}

// Atoms whose coordinates are not finite report false, and callers skip them.
bool TChemGraph::AtomPoint(int32_t AtIx, int32_t& px, int32_t& py) const {
  const double x = Structure.AtCoords(AtIx, 1), y = Structure.AtCoords(AtIx, 2);
  if (!std::isfinite(x) || !std::isfinite(y)) return false;
  const TPoint P = StructureToCanvas(x, y);
  px = P.X;
  py = P.Y;
  return true;
}

// ---- Fit ---------------------------------------------------------------------------------

TChemGraph::TFit TChemGraph::FitInto(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom,
                                     int32_t MaxBond) const {
  // The box of the atoms with finite coordinates and the mean length of their bonds (each
  // bond counted from both ends, as the table's own extents do).
  const int32_t N = std::clamp(Structure.NAtoms, 0, MaxNAtoms);
  // The box starts at the first placed atom instead of at infinities. With no placed atoms it
  // stays at 0, and the origin becomes the centre.
  double MinX = 0, MaxX = 0, MinY = 0, MaxY = 0, SumLength = 0;
  int32_t Placed = 0, Bonds = 0;
  auto Finite = [&](int32_t I) {
    return std::isfinite(Structure.AtCoords(I, 1)) && std::isfinite(Structure.AtCoords(I, 2));
  };
  for (int32_t I = 1; I <= N; ++I) {
    if (!Finite(I)) continue;
    const double x = Structure.AtCoords(I, 1), y = Structure.AtCoords(I, 2);
    MinX = Placed == 0 ? x : std::min(MinX, x);
    MaxX = Placed == 0 ? x : std::max(MaxX, x);
    MinY = Placed == 0 ? y : std::min(MinY, y);
    MaxY = Placed == 0 ? y : std::max(MaxY, y);
    ++Placed;
    // A neighbour counts only if its index is in 1..N and its position is finite. A bond between
    // two placed atoms is added from both ends, which doubles the sum and the count alike.
    for (int32_t K = 1; K <= MaxConn; ++K) {
      const int32_t P = Structure.AtConnTo(I, K);
      if (P < 1 || P > N || !Finite(P)) continue;
      SumLength += std::hypot(x - Structure.AtCoords(P, 1), y - Structure.AtCoords(P, 2));
      ++Bonds;
    }
  }
  // L is the mean bond length in structure units, or 0 when no bond was counted.
  const double L = Bonds > 0 ? SumLength / Bonds : 0;
  const double cx = (MinX + MaxX) / 2, cy = (MinY + MaxY) / 2;
  // A box narrower than the margins still gets a positive scale, so that the mouse can be
  // converted back.
  const double BoxW = std::max(std::abs(double(Right) - Left), 1.0);
  const double BoxH = std::max(std::abs(double(Bottom) - Top), 1.0);
  // When all atoms share one x (or y), that axis falls back to the box size itself. Example: a
  // span of 4 by 2 units in a 284 by 184 box gives sx 71 and sy 92, so Scale is 71.
  const double sx = MaxX > MinX ? BoxW / (MaxX - MinX) : BoxW;
  const double sy = MaxY > MinY ? BoxH / (MaxY - MinY) : BoxH;
  double Scale = std::min(sx, sy);
  // MaxBond caps the mean bond length on screen. Example: MaxBond 30 and L 1.5 give sb 20, which
  // replaces a larger fit scale. Without bonds, sb is MaxBond itself.
  if (MaxBond > 0) {
    const double sb = L > 0 ? MaxBond / L : MaxBond;
    if (sb < Scale) Scale = sb;
  }
  // A NaN, infinite or zero scale becomes the smallest positive double, so CanvasToStructure still
  // accepts the transform.
  if (!std::isfinite(Scale) || Scale <= 0) Scale = std::numeric_limits<double>::min();
  TFit Fit;
  Fit.Tf.Scale = Scale;
  // These offsets place the box centre (cx, cy) at the rectangle's middle; the y offset adds
  // because y is flipped. The sums are taken in 64 bits, and the division truncates, so Left 8 and
  // Right 292 give 150.
  Fit.Tf.XOffset = (int64_t{Left} + Right) / 2 - Scale * cx;
  Fit.Tf.YOffset = (int64_t{Top} + Bottom) / 2 + Scale * cy;
  // The font size is a fifth of the mean bond in pixels plus 4, held to 8..20. Example: Scale 20
  // and L 1.5 give a 30-pixel bond, so size 10.
  Fit.FontSize = std::clamp(RoundInt(Scale * L / 5) + 4, 8, 20);
  return Fit;
}

// Draws into a caller's canvas fitted to the given corners. FitInto uses absolute widths and
// midpoints, so the corner order does not change the fit. DrawMolRaw stores this transform in
// FTransForm, so mouse conversion afterwards follows this box.
void TChemGraph::ShowMoleculeInABox(TCanvas& Canvas, TCGDispMode DispMode, int32_t llx,
                                    int32_t lly, int32_t urx, int32_t ury,
                                    int32_t MaxBondLeng) {
  const TFit Fit = FitInto(llx, lly, urx, ury, MaxBondLeng);
  const TAntialiasScope Smooth(Canvas, FAntialiasing);
  Canvas.Font().SetName("Courier New");
  Canvas.Font().SetSize(Fit.FontSize);
  DrawMolRaw(DispMode, Fit.Tf.Scale, Fit.Tf.XOffset, Fit.Tf.YOffset, false, Canvas);
}

// ---- Painting ----------------------------------------------------------------------------

void TChemGraph::DrawFrame(TCanvas& Cv, int32_t W, int32_t H) const {
  // With fsNone the border is drawn in the background colour, with fsEmbossed in white, and
  // otherwise in gray. The rectangle is filled with the background in every case.
  TColor Pen = FColGrayLine;
  if (FFrameStyle == fsNone) Pen = FColorBakG;
  if (FFrameStyle == fsEmbossed) Pen = FColWhiteLine;
  Cv.Pen().SetColor(Pen);
  Cv.Pen().SetStyle(psSolid);
  Cv.Pen().SetWidth(1);
  Cv.Brush().SetColor(FColorBakG);
  Cv.Brush().SetStyle(bsSolid);
  if (FFrameStyle == fsNone || FFrameStyle == fsSimple) {
    Cv.Rectangle(0, 0, W, H);
    return;
  }
  // The styles with 3-D edges fill one pixel less, then draw a C1 edge on the left and top and a
  // C2 edge on the bottom and right. Raised puts white top-left, and lowered swaps the two
  // colours.
  Cv.Rectangle(0, 0, W - 1, H - 1);
  TColor C1 = FColWhiteLine, C2 = FColBlackLine;  // raised
  switch (FFrameStyle) {
  case fsLowered: C1 = FColBlackLine; C2 = FColWhiteLine; break;
  case fsEmbossed: C1 = FColGrayLine; C2 = FColGrayLine; break;
  case fsEngraved: C1 = FColWhiteLine; C2 = FColWhiteLine; break;
  default: break;
  }
  Cv.Pen().SetColor(C1);
  Cv.MoveTo(1, H - 3);
  Cv.LineTo(1, 1);
  Cv.LineTo(W - 2, 1);
  Cv.Pen().SetColor(C2);
  Cv.MoveTo(1, H - 1);
  Cv.LineTo(W - 1, H - 1);
  Cv.LineTo(W - 1, 0);
}

// The picture is built in an off-screen bitmap and copied in one step. Nothing is drawn while
// suppressed, when hidden outside design time, when the control has no area, or when it is neither
// inside a paint cycle nor on a form.
void TChemGraph::Paint() {
  if (FSuppressPaint) return;
  if (!Visible() && !ComponentState().Contains(csDesigning)) return;
  const int32_t W = Width(), H = Height();
  if (W <= 0 || H <= 0) return;
  TCanvas& Target = Canvas();
  if (!InPaint() && ParentForm() == nullptr) return;  // nowhere to show it
  Target.SetFont(Font());
  // The picture has the canvas's pixel ratio: bonds and labels at the screen's resolution.
  TBitmap Bmp;
  Bmp.SetPixelRatio(Target.PixelRatio());
  DrawTo(Bmp);
  Target.Draw(0, 0, Bmp);
}

// The same picture as on screen is rendered at the pixel ratio for DotsPerInch. The area check
// comes before the stream is created, so a view with no area throws and leaves no file behind.
void TChemGraph::SavePNG(const std::string& FileName, double DotsPerInch) {
  const double Ratio = PixelRatioForDpi(DotsPerInch);
  if (Width() <= 0 || Height() <= 0)
    throw EInvalidGraphic("Cannot save \"" + FileName + "\": the structure view has no area");
  TBitmap Bmp;
  Bmp.SetPixelRatio(Ratio);
  DrawTo(Bmp);
  TFileStream F(FileName, fmCreate);
  Bmp.SaveToStream(F, ifPNG);
}

// Negative sizes are clamped to 0, and a zero-size bitmap is left undrawn. After the background
// and the frame, exactly one of three branches runs: the message, the unscaled drawing or the
// fitted drawing.
void TChemGraph::DrawTo(TBitmap& Bmp) {
  const int32_t W = std::max(Width(), 0), H = std::max(Height(), 0);
  Bmp.SetLogicalSize(W, H, Bmp.PixelRatio());
  if (W == 0 || H == 0) return;
  TCanvas& Cv = Bmp.Canvas();
  Cv.SetAntialiasing(FAntialiasing);
  Cv.SetFont(Font());
  Cv.Pen().SetColor(FColorBakG);
  Cv.Brush().SetColor(FColorBakG);
  Cv.Brush().SetStyle(bsSolid);
  Cv.Rectangle(0, 0, W, H);
  Cv.Font().SetColor(FMolColor);
  DrawFrame(Cv, W, H);
  if (Structure.NAtoms <= 0) {
    const std::string Text = "no structure loaded";
    Cv.Brush().SetStyle(bsClear);
    // The message is centred, shifted 2 pixels to the right, on a transparent brush so the
    // background shows through.
    Cv.TextOut((W - Cv.TextWidth(Text)) / 2 + 2, (H - Cv.TextHeight(Text)) / 2, Text);
  } else if (FDrawAsIs) {
    // Pixels with y up from the bottom row.
    FTransForm = {1.0, 0.0, double(H - 1)};
    // FTransForm is set before this handler runs, so the handler can map structure points with the
    // same transform the drawing uses.
    if (OnBeforeDrawStructure) OnBeforeDrawStructure(this, Cv);
    DrawMolRaw(FDispMode, 1.0, 0.0, double(H - 1), false, Cv);
  } else {
    // 8 pixels of margin; the centre stays at W div 2, H div 2.
    const TFit Fit = FitInto(8, 8, W - 8, H - 8, FMaxBondLeng);
    const TChemTransform Tf = Fit.Tf;
    Cv.Font().SetSize(Fit.FontSize);
    FTransForm = Tf;
    // As in the unscaled branch, the handler sees the fitted transform before any bond or label is
    // drawn.
    if (OnBeforeDrawStructure) OnBeforeDrawStructure(this, Cv);
    DrawMolRaw(FDispMode, Tf.Scale, Tf.XOffset, Tf.YOffset, false, Cv);
  }
}

// ---- Mouse -------------------------------------------------------------------------------

void TChemGraph::MouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  // The pixel is converted with the transform of the last drawing. When that transform is unusable
  // no event is raised.
  TGraphicControl::MouseMove(Shift, X, Y);
  double x = 0, y = 0;
  if (!CanvasToStructure(X, Y, x, y)) return;
  int32_t Closest = 0;
  double Dist = 0;
  Structure.FindClosestAtom(x, y, 0, Closest, Dist);
  MoveOverStruct(Closest, Dist, Shift, x, y);
}

// Only forwards to OnMoveOverStruct when it is assigned.
void TChemGraph::MoveOverStruct(int32_t ClosestAtom, double Dist, TShiftState Shift,
                                double rMousePosX, double rMousePosY) {
  if (OnMoveOverStruct) OnMoveOverStruct(this, ClosestAtom, Dist, Shift, rMousePosX, rMousePosY);
}

} // namespace zef

// TVectorCanvas: device coordinates, clip, shape and picture geometry for the vector canvases.
#include "graphics/vectorcanvas.h"

#include <algorithm>
#include <cstdlib>

#include "graphics/vectorshapes.h"

namespace zef {

namespace vs = vectorshapes;

// Passes null to TCanvas and sets the size through SetPictureSize, so a negative width or height
// becomes 0 here as well.
TVectorCanvas::TVectorCanvas(int32_t Width, int32_t Height) : TCanvas(nullptr) {
  SetPictureSize(Width, Height);
}

// Negative sizes are clamped to 0: SetPictureSize(-5, 10) gives a picture 0 pixels wide and 10
// high.
void TVectorCanvas::SetPictureSize(int32_t Width, int32_t Height) {
  FWidth = std::max(0, Width);
  FHeight = std::max(0, Height);
}

// ---- Clip --------------------------------------------------------------------------------------

void TVectorCanvas::SetClipRect(const TRect& R) {
  // Only the logical rectangle is stored. The origin is added later in WantedClip, so moving the
  // origin after SetClipRect moves the clip with it.
  TCanvas::SetClipRect(R);
  FVectorHasClip = true;
  FVectorClip = R;
}

void TVectorCanvas::ResetClipRect() {
  // Only the flag is cleared. FVectorClip keeps its old value, but WantedClip does not read it
  // while the flag is false.
  TCanvas::ResetClipRect();
  FVectorHasClip = false;
}

// Edges are computed in int64_t, so adding the origin cannot overflow. Right and bottom are
// clamped from the already clamped left and top, so the box is never inverted. Example: a 100x50
// picture, origin (0,0) and clip (-10,20,200,10) give L=0, T=20, R=100, B=20, an empty box.
TVectorCanvas::TClipBox TVectorCanvas::WantedClip() const {
  TClipBox C;
  C.R = FWidth;
  C.B = FHeight;
  if (!FVectorHasClip) return C;
  const TPoint O = Origin();
  C.L = std::clamp<int64_t>(int64_t(FVectorClip.Left) + O.X, 0, FWidth);
  C.T = std::clamp<int64_t>(int64_t(FVectorClip.Top) + O.Y, 0, FHeight);
  C.R = std::clamp<int64_t>(int64_t(FVectorClip.Right) + O.X, C.L, FWidth);
  C.B = std::clamp<int64_t>(int64_t(FVectorClip.Bottom) + O.Y, C.T, FHeight);
  return C;
}

// Converts the device box back to logical coordinates by subtracting the origin. Example: with
// origin (10,0), no clip and a width of 100, the result runs from -10 to 90.
TRect TVectorCanvas::ClipRect() const {
  const TClipBox C = WantedClip();
  const TPoint O = Origin();
  return {static_cast<int32_t>(C.L - O.X), static_cast<int32_t>(C.T - O.Y),
          static_cast<int32_t>(C.R - O.X), static_cast<int32_t>(C.B - O.Y)};
}

// ---- Paint -------------------------------------------------------------------------------------

bool TVectorCanvas::PenVisible() const {
  return Pen().Style() != psClear && Pen().Mode() != pmNop;
}

bool TVectorCanvas::BrushVisible() const {
  // Fill visibility also depends on the pen mode: with pmNop no fill is recorded, whatever the
  // brush style.
  return Brush().Style() != bsClear && Pen().Mode() != pmNop;
}

TColor TVectorCanvas::PenDrawColor() const {
  if (Pen().Mode() == pmBlack) return clBlack;
  if (Pen().Mode() == pmWhite) return clWhite;
  // Any pen mode other than pmBlack and pmWhite draws in the pen's own colour.
  return Pen().Color();
}

bool TVectorCanvas::DeviceBox(const TRect& R, int64_t& L, int64_t& T, int64_t& Rt,
                              int64_t& B) const {
  const TPoint O = Origin();
  // The corners are ordered, so a rectangle given right to left yields the same box. A zero width
  // or height returns false: (10,5,10,20) gives L == Rt.
  L = int64_t(std::min(R.Left, R.Right)) + O.X;
  Rt = int64_t(std::max(R.Left, R.Right)) + O.X;
  T = int64_t(std::min(R.Top, R.Bottom)) + O.Y;
  B = int64_t(std::max(R.Top, R.Bottom)) + O.Y;
  return L < Rt && T < B;
}

void TVectorCanvas::MoveTo(int32_t X, int32_t Y) {
  TCanvas::MoveTo(X, Y);
  // Resets the dash phase, so the dash pattern of the next LineTo starts afresh.
  FPhase = 0;
}

// ---- Boxes and ellipses -----------------------------------------------------------------------

// Rectangle (EW = EH = 0), RoundRect or Ellipse with the device pixel box X1..X2-1, Y1..Y2-1.
void TVectorCanvas::DrawBox(int64_t X1, int64_t Y1, int64_t X2, int64_t Y2, int64_t EW,
                            int64_t EH, bool IsEllipse) {
  // Empty boxes return before BeginElement, so no element is opened for them. Geometry fields
  // start at zero and are filled from BoxGeometry.
  if (X2 < X1) std::swap(X1, X2);
  if (Y2 < Y1) std::swap(Y1, Y2);
  if (X1 >= X2 || Y1 >= Y2) return;
  TBoxShape S{0, 0, 0, 0, 0, 0, IsEllipse, PenVisible(), BrushVisible()};
  if ((!S.HasPen && !S.HasFill) || !BeginElement()) return;
  vs::TBoxGeometry G;
  vs::TPenOutline O;
  // Without a pen, a width of 0 is passed, so the geometry is the pixel box itself.
  if (!vs::BoxGeometry(X1, Y1, X2, Y2, EW, EH, IsEllipse, S.HasPen ? Pen().Width() : 0,
                       Pen().Style() == psInsideFrame, G, O)) {
    // BoxGeometry returned false: the shape is too small to have an inside, so only the box its
    // pen covers is recorded, filled in the pen colour.
    RecordPenBox(O.CoverLeft, O.CoverTop, O.CoverRight, O.CoverBottom);
    return;
  }
  S.L = G.L;
  S.T = G.T;
  S.R = G.R;
  S.B = G.B;
  S.Rx = G.Rx;
  S.Ry = G.Ry;
  RecordBox(S);
}

void TVectorCanvas::Rectangle(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  const TPoint O = Origin();
  // The origin is added in int64_t before DrawBox, so extreme int32 coordinates cannot overflow.
  DrawBox(int64_t(X1) + O.X, int64_t(Y1) + O.Y, int64_t(X2) + O.X, int64_t(Y2) + O.Y, 0, 0, false);
}

void TVectorCanvas::RoundRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3,
                              int32_t Y3) {
  const TPoint O = Origin();
  // The sign of the corner ellipse size is dropped: RoundRect with X3 = -8 rounds like X3 = 8.
  DrawBox(int64_t(X1) + O.X, int64_t(Y1) + O.Y, int64_t(X2) + O.X, int64_t(Y2) + O.Y,
          std::llabs(X3), std::llabs(Y3), false);
}

void TVectorCanvas::Ellipse(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  const TPoint O = Origin();
  DrawBox(int64_t(X1) + O.X, int64_t(Y1) + O.Y, int64_t(X2) + O.X, int64_t(Y2) + O.Y, 0, 0, true);
}

// ---- Arcs, pies and chords ----------------------------------------------------------------------

void TVectorCanvas::DrawArc(TArcKind Kind, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2,
                            int32_t X3, int32_t Y3, int32_t X4, int32_t Y4) {
  const TPoint O = Origin();
  // The bounding box is ordered here. The two radial points X3,Y3 and X4,Y4 are moved to device
  // coordinates as they are.
  const int64_t L = int64_t(std::min(X1, X2)) + O.X, R = int64_t(std::max(X1, X2)) + O.X;
  const int64_t T = int64_t(std::min(Y1, Y2)) + O.Y, B = int64_t(std::max(Y1, Y2)) + O.Y;
  if (L >= R || T >= B) return;
  const bool HasPen = PenVisible();
  // An akArc is an open curve, so it is never filled, whatever the brush style.
  const bool HasFill = Kind != akArc && BrushVisible();
  if ((!HasPen && !HasFill) || !BeginElement()) return;
  vs::TArcGeometry A;
  vs::TPenOutline Ol;
  if (!vs::ArcShape(L, T, R, B, int64_t(X3) + O.X, int64_t(Y3) + O.Y, int64_t(X4) + O.X,
                    int64_t(Y4) + O.Y, HasPen ? Pen().Width() : 0, Pen().Style() == psInsideFrame,
                    A, Ol)) {
    // Same fallback as in DrawBox: a degenerate arc records only the box its pen covers.
    RecordPenBox(Ol.CoverLeft, Ol.CoverTop, Ol.CoverRight, Ol.CoverBottom);
    return;
  }
  RecordArc(Kind, A, HasPen, HasFill);
}

void TVectorCanvas::Arc(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3,
                        int32_t X4, int32_t Y4) {
  DrawArc(akArc, X1, Y1, X2, Y2, X3, Y3, X4, Y4);
}
void TVectorCanvas::Pie(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3,
                        int32_t X4, int32_t Y4) {
  DrawArc(akPie, X1, Y1, X2, Y2, X3, Y3, X4, Y4);
}
void TVectorCanvas::Chord(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3,
                          int32_t X4, int32_t Y4) {
  DrawArc(akChord, X1, Y1, X2, Y2, X3, Y3, X4, Y4);
}

// ---- Flood fill and pixels --------------------------------------------------------------------

void TVectorCanvas::FloodFill(int32_t, int32_t, TColor, TFillStyle) {}

// A vector picture has no pixels to read, so every position reads clNone.
TColor TVectorCanvas::Pixels(int32_t, int32_t) const { return clNone; }

// ---- Text --------------------------------------------------------------------------------------

void TVectorCanvas::TextOut(int32_t X, int32_t Y, std::string_view Text) {
  // If BeginElement refuses, nothing is recorded, but the pen position is still advanced by
  // TextWidth in logical coordinates.
  if (BeginElement()) {
    const TPoint O = Origin();
    RecordText(int64_t(X) + O.X, int64_t(Y) + O.Y, Text, nullptr);
  }
  SetPenPos({X + TextWidth(Text), Y});
}

// The text rectangle is intersected with the effective clip, and an empty intersection records
// nothing. Unlike TextOut, the pen position is left where it was.
void TVectorCanvas::TextRect(const TRect& R, int32_t X, int32_t Y, std::string_view Text) {
  const TPoint O = Origin();
  TClipBox Box = WantedClip();
  Box.L = std::max<int64_t>(Box.L, int64_t(R.Left) + O.X);
  Box.T = std::max<int64_t>(Box.T, int64_t(R.Top) + O.Y);
  Box.R = std::min<int64_t>(Box.R, int64_t(R.Right) + O.X);
  Box.B = std::min<int64_t>(Box.B, int64_t(R.Bottom) + O.Y);
  if (Box.L >= Box.R || Box.T >= Box.B || !BeginElement()) return;
  RecordText(int64_t(X) + O.X, int64_t(Y) + O.Y, Text, &Box);
}

// ---- Pictures ----------------------------------------------------------------------------------

void TVectorCanvas::Draw(int32_t X, int32_t Y, const TBitmap& Picture) {
  if (Picture.Empty()) return;
  const TPoint O = Origin();
  // Drawn at 1:1 scale from the whole picture, so the far corner is the near one plus the
  // picture's width and height.
  const double L = double(int64_t(X) + O.X), T = double(int64_t(Y) + O.Y);
  RecordImage(Picture,
              {0, 0, Picture.Width(), Picture.Height(), L, T, L + Picture.Width(),
               T + Picture.Height(), false},
              Picture.Transparent());
}

void TVectorCanvas::StretchDraw(const TRect& R, const TBitmap& Picture) {
  if (Picture.Empty()) return;
  const TPoint O = Origin();
  // PlaceStretch maps the whole picture onto the device rectangle according to StretchMode.
  RecordImage(Picture,
              vs::PlaceStretch(Picture.Width(), Picture.Height(), double(int64_t(R.Left) + O.X),
                               double(int64_t(R.Top) + O.Y), double(int64_t(R.Right) + O.X),
                               double(int64_t(R.Bottom) + O.Y), StretchMode()),
              Picture.Transparent());
}

// Source coordinates use the source canvas's own origin, and the destination uses this canvas's
// origin. Nothing is recorded when PlaceCopy returns false, and the copy never uses transparency.
void TVectorCanvas::CopyRect(const TRect& Dest, const TCanvas& Source, const TRect& SourceRect) {
  const TBitmap* Src = Source.Target();
  if (Src == nullptr || Src->Empty()) return;
  const TPoint SO = Source.Origin(), O = Origin();
  vs::TImagePlacement P;
  if (vs::PlaceCopy(
          double(int64_t(SourceRect.Left) + SO.X), double(int64_t(SourceRect.Top) + SO.Y),
          double(int64_t(SourceRect.Right) + SO.X), double(int64_t(SourceRect.Bottom) + SO.Y),
          double(int64_t(Dest.Left) + O.X), double(int64_t(Dest.Top) + O.Y),
          double(int64_t(Dest.Right) + O.X), double(int64_t(Dest.Bottom) + O.Y), Src->Width(),
          Src->Height(), StretchMode(), P))
    RecordImage(*Src, P, false);
}

} // namespace zef

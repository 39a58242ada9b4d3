// TVectorCanvas: the common base of the canvases that record drawing as vector graphics
// (TSvgCanvas, TPdfCanvas). It does what both do before they record a call: logical to device
// coordinates, the clip rectangle within the picture, the pixel boxes and pen outlines of
// shapes, the arcs and the placing of pictures as the raster canvas draws them, and the
// calls a picture without pixels cannot record (FloodFill draws nothing, Pixels reads
// clNone). A derived canvas records the resulting geometry (device pixels) in its own format.
// The types of that geometry are internal to the graphics layer (vectorshapes.h, not
// installed): the recording steps are for the layer's own canvases, and a program uses the
// canvases through TCanvas.
#pragma once

#include <cstdint>
#include <string_view>

#include "graphics/canvas.h"

namespace zef {

namespace vectorshapes {
struct TPointD;
struct TArcGeometry;
struct TImagePlacement;
} // namespace vectorshapes

class TVectorCanvas : public TCanvas {
public:
  // The picture in pixels.
  int32_t Width() const { return FWidth; }
  int32_t Height() const { return FHeight; }

  // The clip rectangle in logical coordinates, as on TCanvas; ClipRect() is the effective
  // clip (the clip rectangle within the picture).
  void SetClipRect(const TRect& R) override;
  void ResetClipRect() override;
  TRect ClipRect() const override;

  // Restarts the dash pattern of the following LineTo calls.
  void MoveTo(int32_t X, int32_t Y) override;
  void Rectangle(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) override;
  using TCanvas::Rectangle;
  void RoundRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3) override;
  void Ellipse(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) override;
  using TCanvas::Ellipse;
  void Arc(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3, int32_t X4,
           int32_t Y4) override;
  void Pie(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3, int32_t X4,
           int32_t Y4) override;
  void Chord(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3, int32_t X4,
             int32_t Y4) override;
  // Not representable: draws nothing.
  void FloodFill(int32_t X, int32_t Y, TColor Color, TFillStyle FillStyle) override;
  TColor Pixels(int32_t X, int32_t Y) const override;
  // The pen position moves to the end of the text, also when nothing can be drawn.
  void TextOut(int32_t X, int32_t Y, std::string_view Text) override;
  void TextRect(const TRect& R, int32_t X, int32_t Y, std::string_view Text) override;
  using TCanvas::TextRect;
  // A transparent bitmap leaves the pixels of its transparent colour out.
  void Draw(int32_t X, int32_t Y, const TBitmap& Picture) override;
  void StretchDraw(const TRect& R, const TBitmap& Picture) override;
  // Copies from a canvas with a target bitmap; other sources draw nothing.
  void CopyRect(const TRect& Dest, const TCanvas& Source, const TRect& SourceRect) override;

protected:
  // A picture of Width x Height pixels (negative sizes count as 0).
  TVectorCanvas(int32_t Width, int32_t Height);
  void SetPictureSize(int32_t Width, int32_t Height);

  // The effective clip in device pixels (the whole picture without a clip rectangle).
  struct TClipBox {
    int64_t L = 0, T = 0, R = 0, B = 0;
    friend bool operator==(const TClipBox&, const TClipBox&) = default;
  };
  TClipBox WantedClip() const;
  bool HasVectorClip() const { return FVectorHasClip; }

  bool PenVisible() const;
  bool BrushVisible() const;
  // The pen colour as drawn: black or white for those pen modes.
  TColor PenDrawColor() const;
  // The device box of R with its corners ordered; false when it is empty.
  bool DeviceBox(const TRect& R, int64_t& L, int64_t& T, int64_t& Rt, int64_t& B) const;

  // A Rectangle, RoundRect or Ellipse to record: the stroke's centre line (or the pixel box
  // without a pen) and the corner radii of a rounded rectangle.
  struct TBoxShape {
    double L, T, R, B;
    double Rx, Ry; // > 0 for a rounded rectangle
    bool IsEllipse;
    bool HasPen;
    bool HasFill;
  };
  enum TArcKind : uint8_t { akArc, akPie, akChord };

  // Called before anything is recorded; false when nothing can be drawn now.
  virtual bool BeginElement() = 0;
  // A box of device pixels filled in the pen colour: the outline of a shape too small to
  // have an inside.
  virtual void RecordPenBox(int64_t L, int64_t T, int64_t R, int64_t B) = 0;
  virtual void RecordBox(const TBoxShape& Shape) = 0;
  virtual void RecordArc(TArcKind Kind, const vectorshapes::TArcGeometry& Arc, bool HasPen,
                         bool HasFill) = 0;
  // Text with its cell's top-left corner at device (X, Y), rotated about that point by the
  // font's orientation; with a solid brush the cell is filled first. TextRect passes its
  // rectangle within the clip as Clip: the text is clipped to it and it is filled with a
  // solid brush instead of the cell.
  virtual void RecordText(int64_t X, int64_t Y, std::string_view Text, const TClipBox* Clip) = 0;
  // Source pixels SL..SR-1 by ST..SB-1 of Picture (within it) stretched from (X0, Y0) to
  // (X1, Y1); a far corner left of or above the near one mirrors the picture.
  virtual void RecordImage(const TBitmap& Picture, const vectorshapes::TImagePlacement& Place,
                           bool UseTransparency) = 0;

  double FPhase = 0; // dash position after the last LineTo, in pixels

private:
  void DrawBox(int64_t X1, int64_t Y1, int64_t X2, int64_t Y2, int64_t EW, int64_t EH,
               bool IsEllipse);
  void DrawArc(TArcKind Kind, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3,
               int32_t Y3, int32_t X4, int32_t Y4);

  int32_t FWidth = 0;
  int32_t FHeight = 0;
  bool FVectorHasClip = false;
  TRect FVectorClip;
};

} // namespace zef

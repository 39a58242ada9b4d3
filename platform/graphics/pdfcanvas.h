// TPdfCanvas: a canvas that draws into the pages of a PDF document as vector graphics.
// Components draw on it as on a bitmap's canvas; lines, shapes and fills become PDF paths,
// text becomes PDF text in an embedded subset of an outline font, pictures become images.
// TPrinter draws its pages through one; SavePdfPicture writes a one-page picture.
//
// Units. Coordinates are pixels of the page, which BeginDocument maps onto the paper. A view
// (the second constructor) draws a picture of its own pixels scaled onto a rectangle of
// another canvas's page, as a chart is placed on a printed page.
//
// The mapping onto vector graphics is the one TSvgCanvas makes (see svgcanvas.h): pixel
// (x, y) is the unit square [x, x+1) x [y, y+1); one-pixel lines run through pixel centres
// and leave out their end pixel; wide pens have round caps and joins; shapes keep the raster
// canvas's pixel boxes; one-pixel styled pens get the raster dash lengths (continued from
// LineTo to LineTo until MoveTo), over the brush colour when the brush is solid; hatches are
// 8 x 8 patterns aligned to the page (or view). Pictures become images of their own pixels
// (a transparent bitmap's transparent colour left out), shown without smoothing unless
// StretchDraw or CopyRect shrinks them in smAreaAverage mode.
//
// Text is laid out by the current font engine, so it ends where TextWidth says. Text of the
// FreeType engine is drawn as the engine shaped it (see textlayout.h): the same glyphs of the
// same font files (fallback fonts included), at the same positions and em size, right-to-left
// runs in visual order. Text of an engine that does not shape (the built-in bitmap font) is
// drawn in the outline font fontconfig finds for the font's name and style (the default
// sans-serif face for the built-in font) at the font's character height, every character at
// the engine's advance, characters that font lacks from the font the FreeType engine falls
// back to for them. Copied text gives the original characters.
//
// What a PDF page cannot do: FloodFill draws nothing and Pixels reads clNone (the page has no
// pixels to read); the pen modes draw as pmCopy, except pmBlack and pmWhite (black and white)
// and pmNop (nothing); copy modes draw as cmSrcCopy, except cmNotSrcCopy (inverted picture),
// cmBlackness and cmWhiteness (black and white boxes). CopyRect copies only from a canvas
// with a target bitmap. PDF numbers cannot hold coordinates of any size: drawing is kept
// within about 2 million points of the page (2e6 / points per pixel, in pixels). Lines and
// polygons are cut there as the raster canvas clips them; boxes and ellipses are clamped to
// it (an ellipse larger than that is drawn flattened); arcs, texts and pictures reaching
// beyond it are left out.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/vectorcanvas.h"

namespace zef {

class TStream;
struct TGlyphRunText;

class TPdfCanvas : public TVectorCanvas {
public:
  // A canvas without a document: it draws nothing and measures text with its font.
  TPdfCanvas();
  // A view onto Page's current page: a picture of Width x Height pixels of its own, scaled
  // onto Dest (pixels of Page, Page's origin not applied). The view starts with a default
  // pen, brush and font and is not a printer canvas. It must be destroyed before Page's page
  // or document ends; without a document on Page it draws nothing.
  TPdfCanvas(TPdfCanvas& Page, const TRect& Dest, int32_t Width, int32_t Height);
  ~TPdfCanvas() override;
  TPdfCanvas(const TPdfCanvas&) = delete;
  TPdfCanvas& operator=(const TPdfCanvas&) = delete;

  // ---- Documents ----
  // Starts a document written to Stream (not owned; it must outlive the document) with an
  // empty first page of WidthPt x HeightPt points (1/72 inch) showing Width x Height pixels
  // (at least 1); Title goes into the document information (UTF-8, empty for none). A
  // document in progress is closed first as by CloseDocument.
  void BeginDocument(TStream& Stream, const std::string& Title, int32_t Width, int32_t Height,
                     double WidthPt, double HeightPt);
  // Ends the current page and starts an empty one of the same size.
  void NewPage();
  // Ends the last page and completes the file.
  void EndDocument();
  // Ends the document without completing it (the stream keeps what was written).
  void CloseDocument();
  // NewPage and EndDocument pass on the stream's write error (the document is closed then);
  // both do nothing without a document.
  bool HasDocument() const;
  // Width() and Height() are the page's (or view's) in its own pixels; 0 x 0 without a
  // document.

  void LineTo(int32_t X, int32_t Y) override;
  void Polyline(const TPoint* Points, std::size_t Count) override;
  using TCanvas::Polyline;
  void Polygon(const TPoint* Points, std::size_t Count) override;
  using TCanvas::Polygon;
  void FillRect(const TRect& R) override;
  void FrameRect(const TRect& R) override;
  // A 1 x 1 square in the colour.
  void SetPixels(int32_t X, int32_t Y, TColor Color) override;

private:
  struct TDocument;
  struct TPt {
    int64_t X, Y;
    friend bool operator==(const TPt&, const TPt&) = default;
  };

  // What a pen stroke needs, taken from the pen (and brush) when the stroke is made.
  struct TStroke {
    TColor Color = clBlack;
    TColor Gap = clNone; // under the dash gaps (a solid brush), else clNone
    int32_t Width = 1;
    TPenStyle Style = psSolid; // psSolid unless the stroke is dashed
    friend bool operator==(const TStroke&, const TStroke&) = default;
  };

  bool BeginElement() override; // false without a document; else ends the run, sets up cairo
  void RecordPenBox(int64_t L, int64_t T, int64_t R, int64_t B) override;
  void RecordBox(const TBoxShape& Shape) override;
  void RecordArc(TArcKind Kind, const vectorshapes::TArcGeometry& Arc, bool HasPen,
                 bool HasFill) override;
  void RecordText(int64_t X, int64_t Y, std::string_view Text, const TClipBox* Clip) override;
  void RecordImage(const TBitmap& Picture, const vectorshapes::TImagePlacement& Place,
                   bool UseTransparency) override;
  // Puts this canvas's transform and the clip C (within the page or view) on the context.
  void Select(const TClipBox& C);
  void FlushRun();
  TStroke CurrentStroke(bool Dashed) const;
  void SetBrushSource(bool UsePenMode);
  // Strokes the current path, keeping it; Phase is the dash position where it starts.
  void StrokePath(const TStroke& Stroke, double Phase);
  void StrokeLine(const std::vector<vectorshapes::TPointD>& Points, const TStroke& Stroke,
                  double Phase);
  double Reach() const;
  void BoxPath(double L, double T, double R, double B);
  void PaintPath(bool Fill, bool Stroke, bool EvenOdd);
  // Ends the page; the last one also completes the file and closes the document.
  void EndPage(bool Last);
  void EmitText(int64_t X, int64_t Y, std::string_view Text, bool Background);
  double ShowRun(std::string_view Run, double PenX, double Baseline);
  void ShowShaped(const std::string& Text, const TGlyphRunText& Shaped, double Baseline);
  void DrawDecorations(int32_t Width);

  std::unique_ptr<TDocument> FOwnDocument; // the document this canvas began
  TDocument* FDocument = nullptr;          // its own, or the page's for a view
  double FScaleX = 1, FScaleY = 1;         // view pixels to page pixels
  double FOffsetX = 0, FOffsetY = 0;       // where the view's (0, 0) lies on the page
  std::vector<TPt> FRun; // consecutive LineTo points, stroked as one path
  TStroke FRunStroke;
  TClipBox FRunClip;
  double FRunPhase = 0;  // dash position where the run starts
};

// Writes a one-page PDF file of Width x Height pixels at the screen's resolution (96 pixels
// per inch, so a pixel is 0.75 point) with what Draw draws on the canvas it is given.
// Raises the stream's error (EFCreateError, EWriteError) when the file cannot be written.
void SavePdfPicture(const std::string& FileName, int32_t Width, int32_t Height,
                    const std::function<void(TCanvas& Canvas)>& Draw);

} // namespace zef

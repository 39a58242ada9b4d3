// TRot3D: rendering the scene (cube, axes, display list, labels), painting and the outputs.
#include <algorithm>
#include <array>
#include <memory>
#include <typeinfo>
#include <vector>

#include "ZEF_Rot3D.h"
#include "controls/clipboard.h"
#include "graphics/canvasscope.h"
#include "graphics/colors.h"
#include "graphics/dotsperinch.h"
#include "graphics/printer.h"
#include "graphics/svgcanvas.h"
#include "rtl/streams.h"
#include "rtl/mathfn.h"

namespace zef {

namespace {

// Screen positions handed to the canvas stay within this range.
constexpr int64_t kMaxScreen = 30000;

// Faces as polygons of cube corners, and the three faces meeting at each corner.
enum TFace : uint8_t { fZPlus, fYPlus, fZMinus, fYMinus, fXPlus, fXMinus };
constexpr int kFaceCorners[6][4] = {{1, 5, 7, 3}, {2, 3, 7, 6}, {2, 6, 4, 0},
                                    {0, 4, 5, 1}, {4, 5, 7, 6}, {0, 1, 3, 2}};
constexpr TFace kCornerFaces[8][3] = {{fXMinus, fYMinus, fZMinus}, {fZPlus, fYMinus, fXMinus},
                                      {fYPlus, fZMinus, fXMinus},  {fZPlus, fYPlus, fXMinus},
                                      {fYMinus, fXPlus, fZMinus},  {fZPlus, fYMinus, fXPlus},
                                      {fYPlus, fZMinus, fXPlus},   {fXPlus, fZPlus, fYPlus}};

int32_t Clamped(int64_t V) { return static_cast<int32_t>(std::clamp(V, -kMaxScreen, kMaxScreen)); }

// Low + Shade / 400 x (High - Low), channel by channel. Faces turned towards the viewer
// have shades 0 .. 400; channels are kept within 0 .. 255 for the rest.
TColor FaceColor(TColor Low, TColor High, int32_t Shade) {
  TColor Result = 0;
  for (int Shift = 0; Shift <= 16; Shift += 8) {
    const int32_t L = (Low >> Shift) & 0xFF, H = (High >> Shift) & 0xFF;
    const int32_t C = std::clamp(L + Shade * (H - L) / 400, 0, 255);
    Result |= TColor(C) << Shift;
  }
  return Result;
}

// The pixels DrawMarkOnCanvas sets for a geometric mark (0 .. 51) centred on (0, 0), drawn
// with a copy-mode solid pen and a brush of the pen's colour, aliased or anti-aliased, each
// with the part of it the mark covers (255: all of it; always so aliased). A scene repeats
// one symbol thousands of times; setting its recorded pixels costs a fraction of rasterising
// it anew, and gives the same picture because the symbols are drawn in one colour and do not
// depend on their position.
class TMarkStamps {
public:
  struct TOffset {
    int16_t Dx, Dy;
    uint8_t Cover;
  };
  static constexpr int kMaxMark = 51;
  // The widest pen a scene's lines leave for the marks after them.
  static constexpr int kMaxPen = 32;

  // Mark 0 .. kMaxMark, PenWidth 1 .. kMaxPen.
  const std::vector<TOffset>& Get(uint8_t Mark, int32_t PenWidth, bool Smooth) {
    TEntry& E = FStamps[Smooth][Mark][PenWidth];
    if (!E.Built) {
      Build(E.Pixels, Mark, PenWidth, Smooth);
      E.Built = true;
    }
    return E.Pixels;
  }

private:
  // Large enough for the widest symbol (9 pixels) with the widest pen on all sides.
  static constexpr int kHalf = 4 + kMaxPen / 2 + 2;
  struct TEntry {
    bool Built = false;
    std::vector<TOffset> Pixels;
  };
  // White on black: a pixel's cover is its brightness.
  static void Build(std::vector<TOffset>& Out, uint8_t Mark, int32_t PenWidth, bool Smooth) {
    TBitmap B;
    B.SetSize(2 * kHalf + 1, 2 * kHalf + 1);
    TCanvas& C = B.Canvas();
    C.Brush().SetStyle(bsSolid);
    C.Brush().SetColor(clBlack);
    C.FillRect({0, 0, B.Width(), B.Height()});
    C.SetAntialiasing(Smooth);
    C.Pen().SetMode(pmCopy);
    C.Pen().SetStyle(psSolid);
    C.Pen().SetWidth(PenWidth);
    C.Pen().SetColor(clWhite);
    C.Brush().SetColor(clWhite);
    DrawMarkOnCanvas(C, Mark, kHalf, kHalf);
    for (int32_t y = 0; y < B.Height(); ++y)
      for (int32_t x = 0; x < B.Width(); ++x)
        if (const TColor P = B.GetPixel(x, y); P != clBlack)
          Out.push_back({int16_t(x - kHalf), int16_t(y - kHalf), Smooth ? uint8_t(GetGValue(P)) : uint8_t(255)});
  }
  std::array<std::array<std::array<TEntry, kMaxPen + 1>, kMaxMark + 1>, 2> FStamps;
};

// One set per thread: the user interface runs on one thread, tests and tools may run others.
TMarkStamps& MarkStamps() {
  thread_local auto Stamps = std::make_unique<TMarkStamps>();
  return *Stamps;
}

// Whether Cv is a plain raster canvas whose marks can be stamped straight into its bitmap:
// no origin shift, no clip rectangle, a solid copy-mode pen.
TBitmap* StampTarget(TCanvas& Cv) {
  if (typeid(Cv) != typeid(TCanvas) || Cv.IsPrinterCanvas() || Cv.Target() == nullptr)
    return nullptr;
  if (Cv.Origin() != TPoint{0, 0} || Cv.HasClipRect()) return nullptr;
  // The stamps are pixels of a ratio-1 picture: at other ratios the canvas draws the marks.
  if (Cv.PixelRatio() != 1) return nullptr;
  if (Cv.Pen().Mode() != pmCopy || Cv.Pen().Style() != psSolid) return nullptr;
  return Cv.Target();
}

// Sets the stamp's pixels about (X, Y) to Color, blending those it covers in part.
void Stamp(TBitmap& B, const std::vector<TMarkStamps::TOffset>& Pixels, int32_t X, int32_t Y,
           TColor Color) {
  const int32_t W = B.Width(), H = B.Height();
  const TPixelFormat Format = B.PixelFormat();
  const TColor Stored = QuantizeColor(Color, Format);
  uint32_t* Bits = B.Bits();
  for (const TMarkStamps::TOffset O : Pixels) {
    const int32_t x = X + O.Dx, y = Y + O.Dy;
    if (x < 0 || y < 0 || x >= W || y >= H) continue;
    uint32_t& P = Bits[std::size_t(y) * std::size_t(W) + x];
    if (O.Cover == 255) {
      P = Stored;
      continue;
    }
    uint32_t Out = 0;
    for (int Shift = 0; Shift <= 16; Shift += 8) {
      const uint32_t V = ((P >> Shift) & 0xFF) * (255u - O.Cover) + ((Color >> Shift) & 0xFF) * O.Cover;
      Out |= ((V + 127) / 255) << Shift;
    }
    P = QuantizeColor(Out, Format);
  }
}

} // namespace

// ---- Rendering ----------------------------------------------------------------------------

void TRot3D::Render(TCanvas& Cv, bool BlkWhite, bool IncludeFrame) {
  const int32_t W = Width(), H = Height();
  const TAntialiasScope Smooth(Cv, FAntialiasing);
  const TColor Back = BlkWhite ? clWhite : FColorIrove;
  Cv.Pen().SetMode(pmCopy);
  Cv.Pen().SetStyle(psSolid);
  Cv.Pen().SetWidth(1);
  Cv.Pen().SetColor(Back);
  Cv.Brush().SetStyle(bsSolid);
  Cv.Brush().SetColor(Back);
  Cv.Rectangle(0, 0, W, H);

  if (OnBeforeRenderData) OnBeforeRenderData(this, Cv);
  const TColor Front = BlkWhite ? clBlack : FColorCubeFrame;
  const TColor Hidden = BlkWhite ? clBlack : FColorCubeHidLin;
  // The near corner of the cube: the unit corner of smallest depth, the first on ties.
  int Near = 0;
  int64_t NearDepth = 0;
  for (int i = 0; i < 8; ++i) {
    const int64_t D = Depth((i & 4) ? 1 : -1, (i & 2) ? 1 : -1, (i & 1) ? 1 : -1);
    if (i == 0 || D < NearDepth) Near = i, NearDepth = D;
  }
  const bool Box = FBoundBoxStyle != bbNone;
  if (Box) RenderCube(Cv, Near, BlkWhite);
  if (FShowAxes) RenderAxes(Cv, Hidden, Front);
  if (Box) RenderCubeEdges(Cv, 7 - Near, Hidden);
  RenderDisplayList(Cv, BlkWhite);
  Cv.Pen().SetWidth(1);
  if (Box) RenderCubeEdges(Cv, Near, Front);
  if (FShowAxes) RenderAxisNames(Cv, BlkWhite);
  if (OnDataRendered) OnDataRendered(this, Cv);

  if (IncludeFrame)
    DrawFrame(Cv, FFrameStyle, 0, 0, W - 1, H - 1, clWhite, clSilver, clGray, clBlack,
              BlkWhite ? clBlack : FColorFrame);
}

void TRot3D::RenderCube(TCanvas& Cv, int Near, bool BlkWhite) {
  Cv.Pen().SetColor(BlkWhite ? clBlack : FColorCubeFrame);
  Cv.Brush().SetStyle(FBoundBoxStyle == bbFaces ? bsSolid : bsClear);
  for (const TFace F : kCornerFaces[Near]) {
    std::array<TPoint, 4> P;
    int64_t DepthSum = 0;
    for (int k = 0; k < 4; ++k) {
      const auto& C = FCorners[kFaceCorners[F][k]];
      P[k] = {Clamped(ScreenX(C[0], C[1], C[2])), Clamped(ScreenY(C[0], C[1], C[2]))};
      const int c = kFaceCorners[F][k];
      DepthSum += Depth((c & 4) ? 1 : -1, (c & 2) ? 1 : -1, (c & 1) ? 1 : -1);
    }
    const auto Shade = static_cast<int32_t>(-DepthSum / 10);
    Cv.Brush().SetColor(BlkWhite ? clWhite
                                 : FaceColor(FColorCubeFaceLow, FColorCubeFaceHigh, Shade));
    if (FAntialiasing) {
      // Smooth: the faces without outlines (the cube's outline follows as one line).
      if (FBoundBoxStyle != bbFaces) continue;
      Cv.Pen().SetColor(Cv.Brush().Color());
    }
    Cv.Polygon(P.data(), P.size());
  }
  Cv.Brush().SetStyle(bsSolid);
  if (FAntialiasing) {
    // The outline of the three faces, each edge drawn once: the hexagon of the corners next to
    // the nearest one and next but one (the edges at the nearest corner come with the front
    // edges). Outlined one by one, the faces would draw their shared edges twice as dark.
    Cv.Pen().SetColor(BlkWhite ? clBlack : FColorCubeFrame);
    const auto At = [&](int Corner) {
      const auto& C = FCorners[Corner];
      return TPoint{Clamped(ScreenX(C[0], C[1], C[2])), Clamped(ScreenY(C[0], C[1], C[2]))};
    };
    const TPoint Start = At(Near ^ 2);
    Cv.MoveTo(Start.X, Start.Y);
    for (const int Mask : {3, 1, 5, 4, 6, 2}) {
      const TPoint Q = At(Near ^ Mask);
      Cv.LineTo(Q.X, Q.Y);
    }
  }
}

void TRot3D::RenderAxes(TCanvas& Cv, TColor Hidden, TColor Front) {
  const int32_t Inside = std::min(FAxSize, FHalfSize);
  // z, y, x: the axis's column of R gives its screen direction.
  for (int Axis = 2; Axis >= 0; --Axis) {
    const auto At = [&](int64_t d) {
      return TPoint{Clamped(d * FRot[0][Axis] / FMagDiv + FCentX),
                    Clamped(d * FRot[1][Axis] / FMagDiv + FCentY)};
    };
    Cv.MoveTo(FCentX, FCentY);
    Cv.Pen().SetColor(Hidden);
    const TPoint Mid = At(Inside), End = At(FAxSize);
    Cv.LineTo(Mid.X, Mid.Y);
    Cv.Pen().SetColor(Front);
    Cv.LineTo(End.X, End.Y);
  }
}

void TRot3D::RenderCubeEdges(TCanvas& Cv, int Corner, TColor Color) {
  Cv.Pen().SetColor(Color);
  const auto& From = FCorners[Corner];
  const TPoint P{Clamped(ScreenX(From[0], From[1], From[2])),
                 Clamped(ScreenY(From[0], From[1], From[2]))};
  // The three neighbours (one bit different), in increasing order.
  std::array<int, 3> Next{Corner ^ 1, Corner ^ 2, Corner ^ 4};
  std::sort(Next.begin(), Next.end());
  for (const int c : Next) {
    const auto& To = FCorners[c];
    Cv.MoveTo(P.X, P.Y);
    Cv.LineTo(Clamped(ScreenX(To[0], To[1], To[2])), Clamped(ScreenY(To[0], To[1], To[2])));
  }
}

void TRot3D::RenderDisplayList(TCanvas& Cv, bool BlkWhite) {
  const std::size_t N = FDisplay.Size();
  if (N == 0) return;
  const auto EntryColor = [&](std::size_t e) {
    return BlkWhite ? clBlack : TColor(FDisplay.ColorCmd[e] & 0xFFFFFF);
  };
  Cv.Brush().SetStyle(bsSolid);
  Cv.Pen().SetColor(EntryColor(0));
  Cv.Font().Assign(Font());
  SetCanvasFontSizeScaled(Cv, Font().Size());
  // The projection as row factors, so the loop does three products per coordinate.
  const int64_t R00 = FRot[0][0], R01 = FRot[0][1], R02 = FRot[0][2];
  const int64_t R10 = FRot[1][0], R11 = FRot[1][1], R12 = FRot[1][2];
  const int64_t M = FMagDiv;
  TBitmap* Target = StampTarget(Cv);
  for (std::size_t e = 0; e < N; ++e) {
    const int64_t X = FDisplay.X[e], Y = FDisplay.Y[e], Z = FDisplay.Z[e];
    const int32_t sx = Clamped((X * R00 + Y * R01 + Z * R02) / M + FCentX);
    const int32_t sy = Clamped((X * R10 + Y * R11 + Z * R12) / M + FCentY);
    switch (static_cast<TDrawCommand>(FDisplay.ColorCmd[e] >> 24)) {
      case dcMove: Cv.MoveTo(sx, sy); break;
      case dcLineTo:
        Cv.Pen().SetColor(EntryColor(e));
        Cv.Pen().SetWidth(FDisplay.Width[e]);
        Cv.LineTo(sx, sy);
        break;
      case dcMark: {
        const TColor C = EntryColor(e);
        const uint8_t Mark = FDisplay.Mark[e];
        Cv.Pen().SetColor(C);
        Cv.Brush().SetColor(C);
        if (Mark <= TMarkStamps::kMaxMark) {
          Cv.Brush().SetStyle(bsSolid);
          if (Target && Cv.Pen().Width() >= 1 && Cv.Pen().Width() <= TMarkStamps::kMaxPen)
            Stamp(*Target, MarkStamps().Get(Mark, Cv.Pen().Width(), Cv.Antialiasing()), sx, sy,
                  ColorToRGB(C));
          else
            DrawMarkOnCanvas(Cv, Mark, sx, sy);
          if (OnLblRequest) RenderLabel(Cv, e, sx, sy);
        } else {
          Cv.Font().SetName(Font().Name());
          Cv.Font().SetStyle(FTextFontStyle);
          SetCanvasFontSizeScaled(Cv, FTextMarkSize);
          DrawMarkOnCanvas(Cv, Mark, sx, sy);
        }
        // A poly-line continued after a mark starts at the mark, not where the symbol's
        // strokes ended.
        Cv.MoveTo(sx, sy);
        break;
      }
      case dcNothing: break;
    }
  }
}

void TRot3D::RenderLabel(TCanvas& Cv, std::size_t Entry, int32_t X, int32_t Y) {
  std::string Text;
  int32_t dx = 0, dy = 0;
  TAlignment HAlign = taCenter;
  TVerticalAlignment VAlign = vaCenter;
  OnLblRequest(this, static_cast<int32_t>(Entry), Text, dx, dy, HAlign, VAlign, Cv.Font());
  if (Text.empty()) return;
  const int32_t TW = Cv.TextWidth(Text), TH = Cv.TextHeight(Text);
  const int32_t AdjX = HAlign == taRightJustify ? TW : HAlign == taCenter ? TW / 2 : 0;
  const int32_t AdjY = VAlign == vaCenter ? TH / 2 : VAlign == vaBottom ? TH : 0;
  Cv.Brush().SetStyle(bsClear);
  Cv.TextOut(X + dx - AdjX, Y + dy - AdjY, Text);
  Cv.Brush().SetStyle(bsSolid);
}

void TRot3D::RenderAxisNames(TCanvas& Cv, bool BlkWhite) {
  Cv.Font().Assign(Font());
  SetCanvasFontSizeScaled(Cv, Font().Size());
  if (BlkWhite) Cv.Font().SetColor(clBlack);
  Cv.Brush().SetStyle(bsClear);
  const int64_t d = int64_t(FAxSize) + 50;
  for (int Axis = 2; Axis >= 0; --Axis) {
    const std::string& Name = FAxName[Axis];
    if (Name.empty()) continue;
    const int32_t X = Clamped(d * FRot[0][Axis] / FMagDiv + FCentX);
    const int32_t Y = Clamped(d * FRot[1][Axis] / FMagDiv + FCentY);
    Cv.TextOut(X - Cv.TextWidth(Name) / 2, Y - Cv.TextHeight(Name) / 2, Name);
  }
  Cv.Brush().SetStyle(bsSolid);
}

// ---- Painting and outputs -----------------------------------------------------------------

void TRot3D::DrawTo(TBitmap& Bmp, bool IncludeFrame) {
  Bmp.SetLogicalSize(std::max(Width(), 0), std::max(Height(), 0), Bmp.PixelRatio());
  Render(Bmp.Canvas(), false, IncludeFrame);
}

void TRot3D::Paint() {
  FBmp.SetPixelRatio(Canvas().PixelRatio());
  DrawTo(FBmp, true);
  Canvas().Draw(0, 0, FBmp);
}

void TRot3D::CopyToBMP(const std::string& FName, bool IncludeFrame) {
  TBitmap B;
  DrawTo(B, IncludeFrame);
  B.SaveToFile(FName);
}

void TRot3D::SavePNG(const std::string& FileName, double DotsPerInch, bool IncludeFrame) {
  TBitmap B;
  B.SetPixelRatio(PixelRatioForDpi(DotsPerInch));
  DrawTo(B, IncludeFrame);
  TFileStream F(FileName, fmCreate);
  B.SaveToStream(F, ifPNG);
}

void TRot3D::CopyToClipboard(bool IncludeFrame) {
  TBitmap B;
  DrawTo(B, IncludeFrame);
  Clipboard().Assign(B);
}

void TRot3D::CopyToWMF(const std::string& FName, bool IncludeFrame) {
  TSvgCanvas C(Width(), Height());
  Render(C, false, IncludeFrame);
  C.SaveToFile(FName);
}

void TRot3D::CopyToClipboardWMF(bool IncludeFrame) {
  TSvgCanvas C(Width(), Height());
  Render(C, false, IncludeFrame);
  Clipboard().SetAsText(C.SvgText());
}

void TRot3D::CopyToOpenPrinter(int32_t& x, int32_t& y, double ScaleF, bool BlkWhite,
                               bool IncludeFrame) {
  PrintPicture(x, y, ScaleF, Width(), Height(),
               [&](TCanvas& Canvas) { Render(Canvas, BlkWhite, IncludeFrame); });
}

void TRot3D::PrintIt(double ScaleF, bool BlkWhite, bool IncludeFrame) {
  PrintPictureDocument(ScaleF, Width(), Height(),
                       [&](TCanvas& Canvas) { Render(Canvas, BlkWhite, IncludeFrame); });
}

} // namespace zef

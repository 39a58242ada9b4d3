// Thick lines, polygons and flood fills over many segments and large areas: the pixels must
// be exactly those of the reference pictures recorded below, whatever the inputs' size.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "graphics/bitmap.h"
#include "graphics/canvas.h"
#include "graphics/raster.h"

namespace zef {
namespace {

struct TRandom {
  uint64_t S;
  int32_t Next(int32_t Range) {
    S = S * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<int32_t>((S >> 33) % static_cast<uint64_t>(Range));
  }
};

// FNV-1a over the picture's pixels, row by row.
uint64_t PictureHash(const TBitmap& B) {
  uint64_t H = 1469598103934665603ULL;
  for (int32_t Y = 0; Y < B.Height(); ++Y) {
    const uint32_t* Row = B.ScanLine(Y);
    for (int32_t X = 0; X < B.Width(); ++X)
      for (int K = 0; K < 4; ++K) {
        H ^= (Row[X] >> (8 * K)) & 0xFF;
        H *= 1099511628211ULL;
      }
  }
  return H;
}

struct TShapeCase {
  const char* Name;
  int Points;    // random points within the picture (and a little beyond it)
  int32_t Width; // pen width
  TPenMode Mode;
  TBrushStyle Brush;
  bool Closed;  // Polygon instead of Polyline
  bool Clipped; // a clip rectangle and a shifted origin
  uint64_t Hash;
};

// Many overlapping segments: every pixel of the union is painted once (xor would show twice).
const TShapeCase kShapes[] = {
    {"few segments", 6, 3, pmCopy, bsSolid, false, false, 0xd91fbc4d827fee43ULL},
    {"thousands of segments", 3000, 3, pmCopy, bsSolid, false, false, 0x4481013324eacb83ULL},
    {"xor pen", 3000, 3, pmXor, bsSolid, false, false, 0x1c77ab98606a9883ULL},
    {"even width", 800, 4, pmXor, bsSolid, false, false, 0x5435219e97f46073ULL},
    {"wide pen", 500, 9, pmNot, bsSolid, false, true, 0x64a142f73307af0bULL},
    {"polygon", 7, 3, pmCopy, bsSolid, true, false, 0xe4898c0724e81d73ULL},
    {"big polygon", 2000, 3, pmXor, bsSolid, true, false, 0x5e001cc243229043ULL},
    {"hatched polygon", 1500, 5, pmCopy, bsDiagCross, true, true, 0xf1fd7f33a5c5dd83ULL},
};

TEST(ScaleCanvas, ThickShapesPaintTheRecordedPixels) {
  for (const TShapeCase& Case : kShapes) {
    SCOPED_TRACE(Case.Name);
    TBitmap B(230, 170);
    TCanvas& C = B.Canvas();
    C.Brush().SetColor(0x336699);
    C.FillRect({0, 0, 230, 170});
    TRandom R{77};
    std::vector<TPoint> P;
    for (int I = 0; I < Case.Points; ++I) P.push_back({R.Next(260) - 15, R.Next(200) - 15});
    C.Pen().SetWidth(Case.Width);
    C.Pen().SetColor(0xC01020);
    C.Pen().SetMode(Case.Mode);
    C.Brush().SetColor(0x20E040);
    C.Brush().SetStyle(Case.Brush);
    if (Case.Clipped) {
      C.SetOrigin({7, -5});
      C.SetClipRect({10, 12, 200, 150});
    }
    if (Case.Closed)
      C.Polygon(P);
    else
      C.Polyline(P);
    EXPECT_EQ(PictureHash(B), Case.Hash);
  }
}

// A comb: a spine along the top and teeth every Pitch columns; the rest is a wall colour.
void DrawComb(TCanvas& C, int32_t W, int32_t H, int32_t Pitch) {
  C.Brush().SetStyle(bsSolid);
  C.Brush().SetColor(clWhite);
  C.FillRect({0, 0, W, H});
  C.Brush().SetColor(clBlack);
  for (int32_t X = 1; X < W; X += Pitch) C.FillRect({X, 1, X + Pitch - 1, H - (X % 7)});
}

struct TFillCase {
  const char* Name;
  TFillStyle Style;
  TBrushStyle Brush;
  TColor BrushColor;
  int32_t X, Y;
  uint64_t Hash;
};

const TFillCase kFills[] = {
    {"surface", fsSurface, bsSolid, clRed, 0, 0, 0xc98c04fd5e2dd653ULL},
    // Filling with the surface colour itself, and with a hatch that leaves fillable pixels.
    {"same colour", fsSurface, bsSolid, clWhite, 5, 0, 0x7579c294e390c3b3ULL},
    {"hatched surface", fsSurface, bsCross, clGreen, 0, 3, 0xf4f396d972bde44eULL},
    {"border", fsBorder, bsSolid, clBlue, 3, 50, 0xd718c2cf7a1a03d3ULL},
    {"from inside the ring", fsSurface, bsSolid, clYellow, 105, 35, 0xeaa772e6e9fede5fULL},
    {"hatched border", fsBorder, bsDiagCross, clBlack, 200, 0, 0xa22dd54141c1370eULL},
};

TEST(ScaleCanvas, FloodFillsPaintTheRecordedPixels) {
  for (const TFillCase& Case : kFills) {
    SCOPED_TRACE(Case.Name);
    TBitmap B(301, 120);
    TCanvas& C = B.Canvas();
    DrawComb(C, 301, 120, 3);
    // A ring in the middle makes an enclosed area and a hole.
    C.Brush().SetColor(clWhite);
    C.FillRect({100, 30, 180, 100});
    C.Brush().SetColor(clBlack);
    C.FillRect({120, 50, 160, 80});
    C.Brush().SetColor(Case.BrushColor);
    C.Brush().SetStyle(Case.Brush);
    C.FloodFill(Case.X, Case.Y, Case.Style == fsSurface ? clWhite : clBlack, Case.Style);
    EXPECT_EQ(PictureHash(B), Case.Hash);
  }
}

// A million overlapping runs over a few rows: the set keeps about as many runs as their union
// has, and its union is exact.
TEST(ScaleCanvas, RowSetHoldsAboutItsUnion) {
  raster::TRowSet Set(0, 10);
  std::size_t Largest = 0;
  for (int64_t I = 0; I < 1000000; ++I) {
    const int64_t Y = I % 10, X = (I / 10 * 7919) % 5000;
    Set.Add(Y, 3 * X, 3 * X + (I % 3)); // runs of 1..3 pixels, some touching, some apart
    Largest = std::max(Largest, Set.Spans.size());
  }
  EXPECT_LE(Largest, 2 * raster::TRowSet::kMinNormalizeAt + 2 * 50000);
  Set.Normalize();
  for (std::size_t I = 1; I < Set.Spans.size(); ++I) {
    const raster::TSpan& A = Set.Spans[I - 1];
    const raster::TSpan& B = Set.Spans[I];
    ASSERT_TRUE(A.Y < B.Y || (A.Y == B.Y && A.X1 + 1 < B.X0)) << I;
  }
  int64_t Pixels = 0;
  for (const raster::TSpan& S : Set.Spans) Pixels += S.X1 - S.X0 + 1;
  EXPECT_EQ(Pixels, 10 * 15000); // each row: every X, each once with 3 pixels
}

} // namespace
} // namespace zef

// The "Maps" page: an atlas of three nested maps of a synthetic mountain country, with a
// graticule, the outlines of the other maps and a few towns as landmarks, beside a map view
// of the finest map in its UTM grid. Below the atlas, a GeoTIFF of the test fixtures (a small
// synthetic picture georeferenced in WGS 84) opened and calibrated from its own keys, with a
// lake, a river and two towns imported from GeoJSON drawn over it. In the window the maps pan with the left mouse button;
// with the zoom button down a left click opens the next finer map there, a right click the
// next coarser one.
//
// The maps are drawn here, at the first use in a run, into a folder of the system's
// temporary directory: a shaded relief computed from the geographic position alone (the
// same terrain on every map, in more detail on the finer ones), each map saved as a JPEG
// image with its calibration file.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "ZEF_GeoJSON.h"
#include "ZEF_geoatlas.h"
#include "ZEF_geobasics.h"
#include "ZEF_geomap.h"
#include "ZEF_georef.h"
#include "controls/forms.h"
#include "controls/panels.h"
#include "gallery.h"
#include "rtl/exceptions.h"
#include "rtl/files.h"

using namespace zef;

namespace gallery {

namespace {

constexpr int kMargin = 16;
constexpr int kAtlasW = 760, kAtlasH = 560;
constexpr int kViewW = 480, kViewH = 380;
constexpr int kPageW = 3 * kMargin + kAtlasW + kViewW;
constexpr int kGeoRefH = 300;
constexpr int kPageH = 50 + 30 + kAtlasH + 20 + 40 + kGeoRefH;
constexpr int kUTMZone = 33;

// ---- Terrain ----------------------------------------------------------------------------

// A repeatable pseudo-random value in 0..1 for a lattice point.
double Lattice(int64_t i, int64_t j, uint32_t Seed) {
  uint64_t h = static_cast<uint64_t>(i) * 0x9E3779B97F4A7C15ull ^
               static_cast<uint64_t>(j) * 0xC2B2AE3D27D4EB4Full ^ Seed * 0x165667B19E3779F9ull;
  h ^= h >> 29;
  h *= 0xBF58476D1CE4E5B9ull;
  h ^= h >> 32;
  return static_cast<double>(h & 0xFFFFFF) / 0xFFFFFF;
}

// Smoothly interpolated lattice noise at (x, y) in lattice units.
double Noise(double x, double y, uint32_t Seed) {
  const double fx = std::floor(x), fy = std::floor(y);
  const auto i = static_cast<int64_t>(fx), j = static_cast<int64_t>(fy);
  double u = x - fx, v = y - fy;
  u = u * u * (3 - 2 * u);
  v = v * v * (3 - 2 * v);
  const double a = Lattice(i, j, Seed), b = Lattice(i + 1, j, Seed);
  const double c = Lattice(i, j + 1, Seed), d = Lattice(i + 1, j + 1, Seed);
  return (a + (b - a) * u) + ((c + (d - c) * u) - (a + (b - a) * u)) * v;
}

// Height in metres: a main ridge running east-north-east, broad valleys and detail down to
// some 50 metres; a lowland with lakes in the north-west.
double Elevation(double Lat, double Long) {
  const double x = Long * 0.68, y = Lat; // roughly equal distances
  double h = 0, Amp = 1, Cell = 1.2;
  for (int o = 0; o < 10; ++o) {
    h += Amp * (Noise(x / Cell, y / Cell, 17 + o) - 0.5);
    Amp *= 0.5;
    Cell *= 0.5;
  }
  const double Ridge = std::exp(-std::pow((y - 47.0 - 0.25 * (x - 6.8)) / 0.9, 2));
  return 400 + 3200 * Ridge * (0.6 + h) + 900 * h - 350 * std::max(0.0, y - 48.0);
}

TColor Tint(double h) {
  struct Stop {
    double H;
    int R, G, B;
  };
  static const Stop Stops[] = {{0, 96, 140, 80},      {700, 150, 175, 100},  {1400, 200, 185, 120},
                               {2100, 165, 140, 110}, {2700, 150, 145, 140}, {3200, 245, 245, 250}};
  if (h <= Stops[0].H) return RGB(Stops[0].R, Stops[0].G, Stops[0].B);
  for (std::size_t k = 1; k < std::size(Stops); ++k)
    if (h < Stops[k].H) {
      const Stop &A = Stops[k - 1], &B = Stops[k];
      const double t = (h - A.H) / (B.H - A.H);
      return RGB(static_cast<uint8_t>(A.R + t * (B.R - A.R)),
                 static_cast<uint8_t>(A.G + t * (B.G - A.G)),
                 static_cast<uint8_t>(A.B + t * (B.B - A.B)));
    }
  const Stop& L = Stops[std::size(Stops) - 1];
  return RGB(L.R, L.G, L.B);
}

// Shades the relief into Bmp; Geo gives the position of a pixel, MetresPerPixel the ground
// distance of one pixel (for the slopes).
template <class F>
void DrawRelief(TBitmap& Bmp, F Geo, double MetresPerPixel) {
  const int W = Bmp.Width(), H = Bmp.Height();
  std::vector<double> Z(static_cast<std::size_t>(W + 1) * (H + 1));
  for (int y = 0; y <= H; ++y)
    for (int x = 0; x <= W; ++x) {
      double Lat, Long;
      Geo(x, y, Lat, Long);
      Z[static_cast<std::size_t>(y) * (W + 1) + x] = Elevation(Lat, Long);
    }
  const double Lx = -0.6, Ly = -0.6, Lz = 0.55; // light from the north-west
  const double Exaggerate = 2.5 / MetresPerPixel;
  for (int y = 0; y < H; ++y) {
    uint32_t* Row = Bmp.ScanLine(y);
    for (int x = 0; x < W; ++x) {
      const double z = Z[static_cast<std::size_t>(y) * (W + 1) + x];
      if (z < 250) { // lakes
        Row[x] = RGB(120, 165, 215);
        continue;
      }
      const double dx = (Z[static_cast<std::size_t>(y) * (W + 1) + x + 1] - z) * Exaggerate;
      const double dy = (Z[static_cast<std::size_t>(y + 1) * (W + 1) + x] - z) * Exaggerate;
      const double n = std::sqrt(dx * dx + dy * dy + 1);
      const double Shade = std::clamp((-dx * Lx - dy * Ly + Lz) / n / 0.95 + 0.25, 0.35, 1.15);
      const TColor T = Tint(z);
      auto Ch = [&](int s) {
        return static_cast<uint8_t>(std::clamp(((T >> s) & 0xFF) * Shade, 0.0, 255.0));
      };
      Row[x] = RGB(Ch(0), Ch(8), Ch(16));
    }
  }
}

// ---- The three maps ---------------------------------------------------------------------

struct TMapFiles {
  std::string Folder;
  std::array<std::string, 3> Cal; // coarse, medium, fine (UTM)
};

// A map of the rectangle in degrees, calibrated equirectangularly at its corners.
void MakeGeoMap(const std::string& File, const std::string& Caption, double LatLow, double LongLow,
                double LatHigh, double LongHigh, int W, int H) {
  TGeoMap M(nullptr);
  TBitmap Img(W, H);
  DrawRelief(
      Img,
      [&](double x, double y, double& Lat, double& Long) {
        Lat = LatHigh - y / H * (LatHigh - LatLow);
        Long = LongLow + x / W * (LongHigh - LongLow);
      },
      (LatHigh - LatLow) * 111000 / H);
  M.SetMapBitmap(Img);
  M.SetCalibModel(cmEquiRect);
  M.AddCalibPoint(LatHigh, LongLow, 0, 0);
  M.AddCalibPoint(LatHigh, LongHigh, W, 0);
  M.AddCalibPoint(LatLow, LongLow, 0, H);
  M.AddCalibPoint(LatLow, LongHigh, W, H);
  TCalibData D = M.CalibData();
  D.Caption = Caption;
  M.SetCalibData(D);
  M.RecalcCalibration();
  M.SaveMap(File, "");
}

// A map of W x H pixels of Size metres each in UTM zone 33, centred on (Lat, Long), with
// control points a tenth in from its corners.
void MakeUTMMap(const std::string& File, const std::string& Caption, double Lat, double Long,
                double Size, int W, int H) {
  double E0, N0;
  LatLongToUTMInZone(Lat, Long, kUTMZone, false, gelWGS84, E0, N0);
  E0 = std::round(E0 / 1000) * 1000 - W / 2 * Size;
  N0 = std::round(N0 / 1000) * 1000 + H / 2 * Size;
  TGeoMap M(nullptr);
  TBitmap Img(W, H);
  DrawRelief(
      Img,
      [&](double x, double y, double& La, double& Lo) {
        UTMToLatLong(E0 + x * Size, N0 - y * Size, kUTMZone, false, gelWGS84, La, Lo);
      },
      Size);
  M.SetMapBitmap(Img);
  M.SetCalibModel(cmUTM);
  M.SetUTMZone(kUTMZone);
  for (int i = 0; i < 4; ++i) {
    const int x = i % 2 ? W - W / 10 : W / 10, y = i / 2 ? H - H / 10 : H / 10;
    M.AddCalibPoint(N0 - y * Size, E0 + x * Size, kUTMZone, hemiNorth, x, y);
  }
  TCalibData D = M.CalibData();
  D.Caption = Caption;
  M.SetCalibData(D);
  M.RecalcCalibration();
  M.SaveMap(File, "");
}

const TMapFiles& Maps() {
  static TMapFiles F;
  if (!F.Folder.empty() && FileExists(F.Cal[2])) return F;
  const std::filesystem::path Dir = std::filesystem::temp_directory_path() / "zef-gallery-maps";
  std::filesystem::create_directories(Dir);
  F.Folder = Dir.string();
  F.Cal = {(Dir / "region.xml").string(), (Dir / "valley.xml").string(),
           (Dir / "summit.xml").string()};
  MakeGeoMap((Dir / "region").string(), "Region", 45.2, 6.0, 48.8, 14.0, 880, 600);
  MakeGeoMap((Dir / "valley").string(), "Upper valley", 46.7, 11.0, 47.7, 13.2, 880, 600);
  MakeUTMMap((Dir / "summit").string(), "Summit area (UTM zone 33 north)", 47.0, 12.1, 25, 880,
             600);
  return F;
}

// ---- Landmarks --------------------------------------------------------------------------

struct TTown {
  const char* Name;
  double Lat, Long;
  TLandMarkElement Kind;
};
constexpr TTown Towns[] = {
    {"Aldental", 46.96, 12.0, lmSquare},  {"Brunnfeld", 46.92, 11.55, lmCircle},
    {"Corvazza", 46.05, 8.2, lmCircle},   {"Dornegg", 47.9, 10.3, lmSquare},
    {"Esterhal", 48.3, 7.4, lmCircle},    {"Felsjoch", 47.04, 12.15, lmTriangle},
    {"Gamsalp", 47.0, 12.19, lmTriangle}, {"Hinterau", 47.52, 12.85, lmSquare}};

void AddTowns(TGeoMap& M) {
  for (const TTown& T : Towns)
    M.AddLandMark(T.Lat, T.Long, 0, T.Kind, 1, T.Name, 0, 0, RGB(150, 20, 20), RGB(255, 240, 200),
                  T.Kind == lmTriangle ? 6 : 5, false, 0, 0);
  for (int i = 1; i <= M.NumLandMarks(); ++i) {
    TLandMark LM = M.GetLandMarkData(i);
    LM.Caption.Text = LM.Identifier;
    LM.Caption.Size = 8;
    LM.Caption.FontName = "DejaVu Sans";
    LM.Caption.FGColor = RGB(60, 20, 20);
    LM.Caption.dx = 9;
    LM.Caption.dy = 0;
    LM.Caption.HAlignment = taLeftJustify;
    LM.Caption.VAlignment = vaCenter;
    LM.Caption.Transparent = true;
    M.SetLandMarkData(i, LM);
  }
}

// ---- The page ---------------------------------------------------------------------------

void Caption(TWinControl& Area, int X, int Y, int W, const std::string& Text, bool Bold) {
  auto* L = new TLabel(&Area);
  L->SetParent(&Area);
  L->SetCaption(Text);
  if (Bold) L->Font().SetStyle({fsBold});
  L->SetBounds(X, Y, W, 18);
}

void BuildGeoRefPanel(TWinControl& Area, int X, int Y);

void BuildPage(TWinControl& Area) {
  const TMapFiles& F = Maps();
  const int Top = 8;
  Caption(Area, kMargin, Top, kAtlasW,
          "Atlas of three nested maps (graticule, outlines of the other maps, towns)", true);
  auto* A = new TGeoAtlas(&Area);
  A->SetParent(&Area);
  A->SetBounds(kMargin, Top + 22, kAtlasW, kAtlasH);
  for (const std::string& Cal : F.Cal) A->RegisterMap(Cal);
  A->SetMapOutlineColor(RGB(220, 30, 30));
  TGeoMap& M = *A->CurrentMap();
  M.SetShowGraticule(sgLines);
  M.SetColorGraticule(RGB(30, 60, 160));
  AddTowns(M);
  A->SelectMap(1);
  M.ZoomFitPage();

  const int X = 2 * kMargin + kAtlasW;
  Caption(Area, X, Top, kViewW, "The summit area in its UTM grid (1 km) with its control points",
          true);
  auto* V = new TGeoMap(&Area);
  V->SetParent(&Area);
  V->SetBounds(X, Top + 22, kViewW, kViewH);
  V->LoadCalDataFromXML(F.Cal[2], "");
  V->SetShowGraticule(sgPointsAndUTMGrid);
  V->SetUTMGridDist(1000);
  V->SetColorGraticule(RGB(40, 40, 200));
  AddTowns(*V);
  V->ZoomFitPage();

  const char* Help[] = {"Left button: pan the map.",
                        "Zoom button down: left click opens the next finer map at the place,",
                        "right click the next coarser one.",
                        "The selector lists every registered map; outlines show the others.",
                        "Maps are drawn by the gallery: a shaded relief computed from the",
                        "position alone, so every map shows the same terrain."};
  int Y = Top + 22 + kViewH + 16;
  for (const char* Line : Help) {
    Caption(Area, X, Y, kViewW, Line, false);
    Y += 20;
  }
  BuildGeoRefPanel(Area, kMargin, Top + 22 + kAtlasH + 20);
}

// ---- A georeferenced image with GeoJSON items over it -------------------------------------

// Items within the fixture's 9.5..9.82 E, 47.96..48.2 N, as another program would export them.
constexpr const char* kItemsGeoJSON = R"({"type":"FeatureCollection","features":[
{"type":"Feature","geometry":{"type":"Polygon","coordinates":[[[9.57,48.02],[9.63,48.01],[9.66,48.05],
[9.62,48.08],[9.56,48.06],[9.57,48.02]]]},"properties":{"name":"Moorsee","kind":"Lake"}},
{"type":"Feature","geometry":{"type":"LineString","coordinates":[[9.5,48.17],[9.56,48.14],[9.6,48.1],
[9.66,48.06],[9.72,48.05],[9.82,47.99]]},"properties":{"name":"Riss","kind":"River"}},
{"type":"Feature","geometry":{"type":"Point","coordinates":[9.7,48.15]},"properties":{"name":"Oberried","kind":"Town"}},
{"type":"Feature","geometry":{"type":"Point","coordinates":[9.76,48.0]},"properties":{"name":"Unterau","kind":"Town"}}]})";

// Draws the items in the map's control coordinates: lakes filled, rivers as lines, towns as
// dots with their names.
void DrawItems(const TGeoMap& M, const std::vector<TGeoJSONItem>& Items, TCanvas& C) {
  const auto At = [&M](const TSCoords& P) {
    int32_t x = 0, y = 0;
    M.CalcPixelCoords(P.Latit, P.Longit, x, y);
    return M.MapImageToControl({x, y});
  };
  C.Pen().SetWidth(2);
  for (const TGeoJSONItem& I : Items) {
    std::vector<TPoint> Points;
    for (const TSCoords& P : I.Points) Points.push_back(At(P));
    if (Points.empty()) continue;
    if (I.Data.ItemKind == gitLake) {
      C.Pen().SetColor(RGB(20, 60, 160));
      C.Brush().SetColor(RGB(120, 170, 235));
      C.Brush().SetStyle(bsSolid);
      C.Polygon(Points);
    } else if (I.Data.ItemKind == gitRiver) {
      C.Pen().SetColor(RGB(30, 90, 210));
      C.Polyline(Points);
    } else {
      C.Pen().SetColor(RGB(120, 20, 20));
      C.Brush().SetColor(RGB(200, 40, 40));
      C.Brush().SetStyle(bsSolid);
      C.Ellipse(Points[0].X - 5, Points[0].Y - 5, Points[0].X + 6, Points[0].Y + 6);
      C.Brush().SetStyle(bsClear);
      C.Font().SetColor(RGB(60, 20, 20));
      C.TextOut(Points[0].X + 9, Points[0].Y - 8, I.Data.Name);
    }
  }
  C.Pen().SetWidth(1);
}

void BuildGeoRefPanel(TWinControl& Area, int X, int Y) {
  const std::string File = DataDir() + "/cartography/georef/geo4326_tiled.tif";
  Caption(Area, X, Y, kAtlasW,
          "A GeoTIFF calibrated from its own keys, with a lake, a river and towns imported from GeoJSON",
          true);
  auto* M = new TGeoMap(&Area);
  M->SetParent(&Area);
  M->SetBounds(X, Y + 22, kAtlasW / 2, kGeoRefH);
  std::string Status;
  try {
    const TGeoReference Ref = OpenGeoreferencedImage(*M, File);
    TGeoJSONReport Report;
    auto Items = std::make_shared<std::vector<TGeoJSONItem>>(ParseGeoJSONItems(kItemsGeoJSON, GeoDatumWGS84, Report));
    M->OnDataRendered = [M, Items](TObject*, TCanvas& C) { DrawItems(*M, *Items, C); };
    M->SetShowGraticule(sgLines);
    M->SetColorGraticule(RGB(40, 40, 40));
    M->ZoomFitPage();
    Status = "Opened: " + std::to_string(Ref.Width) + " x " + std::to_string(Ref.Height) +
             " pixels, " + std::to_string(Report.Added) + " items read from GeoJSON.";
  } catch (const Exception& E) {
    Status = "Cannot open " + File + ": " + E.Message();
  }
  const char* Help[] = {"The picture is a fixture of the tests: 64 x 48 pixels, tiled,",
                        "georeferenced in WGS 84 (9.5 to 9.82 E, 47.96 to 48.2 N).",
                        "OpenGeoreferencedImage reads its keys, loads it and calibrates",
                        "the map (equirectangular model, five control points).",
                        "The items come from a GeoJSON text, drawn where the calibration",
                        "puts their positions."};
  int HY = Y + 22;
  for (const char* Line : Help) {
    Caption(Area, X + kAtlasW / 2 + 16, HY, kAtlasW / 2, Line, false);
    HY += 20;
  }
  Caption(Area, X + kAtlasW / 2 + 16, HY + 10, kAtlasW / 2, Status, false);
}

void DrawPage(TBitmap& Bmp) {
  DrawLivePage(Bmp, "Maps: atlas, map view, and a GeoTIFF with GeoJSON items over it", BuildPage);
}

const bool Registered = AddPage({"maps", "Maps", kPageW, kPageH, DrawPage, BuildPage});

} // namespace

} // namespace gallery

// Geography: the landmark symbols in every shape, size, fill and direction, and captions at
// each alignment and at several angles; below them a map of Europe drawn from a geographic
// database.
//
// The map's towns, rivers and coast outlines are read from the text files of data/geography
// ($ZEF_DATA_DIR first) into a database in a temporary folder when the page is first drawn;
// each map panel then asks the database for the items whose bounding box meets its window and
// draws them in a plain equirectangular projection.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <unistd.h>

#include "ZEF_GeoDB.h"
#include "ZEF_geomap.h"
#include "gallery.h"
#include "graphics/canvas.h"

using namespace zef;

namespace {

constexpr int kSymbolsH = 700;
constexpr int kPageW = 940, kPageH = kSymbolsH + 620;
constexpr TColor kInk = 0x3C281E; // $00BBGGRR: dark blue-grey

void Label(TCanvas& C, int X, int Y, const std::string& Text) {
  C.Brush().SetStyle(bsClear);
  C.Font().SetName("Tahoma");
  C.Font().SetSize(8);
  C.Font().SetStyle(TFontStyles{});
  C.Font().SetOrientation(0);
  C.Font().SetColor(kInk);
  C.TextOut(X, Y, Text);
  C.Brush().SetStyle(bsSolid);
}

// Rows of shapes, columns of sizes, outline and filled.
int DrawShapes(TCanvas& C, int Top) {
  const int Sizes[] = {3, 6, 10};
  Label(C, 20, Top, "Shape");
  for (int k = 0; k < 6; ++k)
    Label(C, 150 + k * 60, Top,
          std::string(k < 3 ? "open " : "filled ") + std::to_string(Sizes[k % 3]));
  for (int Kind = lmPlus; Kind < lmUserDef; ++Kind) {
    const int Y = Top + 35 + Kind * 32;
    Label(C, 20, Y - 7, LMTypeNames[Kind]);
    for (int k = 0; k < 6; ++k)
      DrawLandMarkSymbolOnCanvas(C, 170 + k * 60, Y, static_cast<TLandMarkElement>(Kind), 0x8B3A1E,
                                 0x7FD7FF, Sizes[k % 3], 30, 22, k < 3);
  }
  return Top + 35 + lmUserDef * 32;
}

// The directed shapes turned in steps of 45 degrees.
void DrawDirections(TCanvas& C, int Left, int Top) {
  Label(C, Left, Top, "Direction (degrees clockwise from up)");
  const TLandMarkElement Kinds[] = {lmTriangle, lmArrowFrom, lmArrowTo};
  for (int d = 0; d < 8; ++d) Label(C, Left + 72 + d * 42, Top + 20, std::to_string(d * 45));
  for (int r = 0; r < 3; ++r) {
    const int Y = Top + 70 + r * 60;
    Label(C, Left, Y - 7, LMTypeNames[Kinds[r]]);
    for (int d = 0; d < 8; ++d)
      DrawLandMarkSymbolOnCanvas(C, Left + 80 + d * 42, Y, Kinds[r], 0x2020B0, 0x90EE90, 7, d * 45,
                                 20, false);
  }
}

// A landmark with its caption at each horizontal and vertical alignment, then at angles.
void DrawCaptions(TCanvas& C, int Left, int Top) {
  Label(C, Left, Top, "Captions: alignment (dx 0, dy 0) and direction");
  TGeoMap Map(nullptr);
  const TAlignment H[] = {taLeftJustify, taCenter, taRightJustify};
  const TVerticalAlignment V[] = {vaTop, vaCenter, vaBottom};
  const char* HName[] = {"left", "centre", "right"};
  const char* VName[] = {"top", "centre", "bottom"};
  for (int v = 0; v < 3; ++v)
    for (int h = 0; h < 3; ++h) {
      Map.AddLandMark(0, 0, 0, lmCross, 0, "", 0, 0, 0x0000C0, 0xFFFFFF, 4, false, 0, 0);
      TLandMark LM = Map.GetLandMarkData(Map.NumLandMarks());
      LM.Caption.Text = std::string(HName[h]) + "/" + VName[v];
      LM.Caption.HAlignment = H[h];
      LM.Caption.VAlignment = V[v];
      LM.Caption.dy = 0;
      LM.Caption.FontName = "Tahoma";
      LM.Caption.FGColor = kInk;
      Map.SetLandMarkData(Map.NumLandMarks(), LM);
      Map.DrawLandMark(C, Map.NumLandMarks(), Left + 80 + h * 140, Top + 50 + v * 50, false);
    }
  const int Angles[] = {0, 30, 60, 90, 135, 180, 270};
  for (int a = 0; a < 7; ++a) {
    Map.AddLandMark(0, 0, 0, lmCircle, 0, "", 0, 0, 0x006000, 0xC0FFC0, 4, false, 0, 0);
    TLandMark LM = Map.GetLandMarkData(Map.NumLandMarks());
    LM.Caption.Text = std::to_string(Angles[a]) + " deg";
    LM.Caption.Direction = Angles[a];
    LM.Caption.HAlignment = taLeftJustify;
    LM.Caption.VAlignment = vaCenter;
    LM.Caption.dx = 8;
    LM.Caption.dy = 0;
    LM.Caption.FontName = "Tahoma";
    LM.Caption.Size = 9;
    LM.Caption.FontStyles = TFontStyles{fsBold};
    LM.Caption.FGColor = 0x800000;
    LM.Caption.Transparent = a % 2 == 0;
    LM.Caption.BGColor = 0xE0FFFF;
    Map.SetLandMarkData(Map.NumLandMarks(), LM);
    Map.DrawLandMark(C, Map.NumLandMarks(), Left + 520 + (a % 4) * 100,
                     Top + 70 + (a / 4) * 110, false);
  }
}

// ---- The map ------------------------------------------------------------------------------

std::string DataDir() {
  if (const char* Env = std::getenv("ZEF_DATA_DIR"); Env != nullptr && *Env != 0) return Env;
#ifdef ZEF_GALLERY_DATA_DIR
  return ZEF_GALLERY_DATA_DIR;
#else
  return "data";
#endif
}

// The lines of a data file without comments and blank lines.
std::vector<std::string> DataLines(const std::string& Name) {
  std::ifstream In(DataDir() + "/geography/" + Name);
  std::vector<std::string> Lines;
  for (std::string L; std::getline(In, L);)
    if (!L.empty() && L[0] != '#' && L.find_first_not_of(" \t\r") != std::string::npos)
      Lines.push_back(L);
  return Lines;
}

// Shapes of a file of "> name" headers each followed by "latitude longitude" lines.
struct TShape {
  std::string Name;
  TgdbPolygon Points;
};
std::vector<TShape> ReadShapes(const std::string& Name) {
  std::vector<TShape> Shapes;
  for (const std::string& L : DataLines(Name)) {
    if (L[0] == '>') {
      Shapes.push_back({L.substr(L.find_first_not_of("> ")), {}});
    } else if (!Shapes.empty()) {
      std::istringstream P(L);
      TSCoords C;
      if (P >> C.Latit >> C.Longit) Shapes.back().Points.push_back(C);
    }
  }
  return Shapes;
}

// The database of the map, built once in a temporary folder that is removed at exit. Towns
// keep their population in the user tag. The database holds names as Windows-1252 text, so
// each item is stored under GdbStoredName of its name ("Łódź" as "?ód?") and the map keeps
// the full town names aside, by item identifier.
class TMapDB {
public:
  TMapDB()
      : FDir(std::filesystem::temp_directory_path() /
             ("zef_gallery_geography_" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(FDir);
    DB.SetDBName((FDir / "europe").string());
    DB.SetLazyWrite(true);
    for (const TShape& S : ReadShapes("coasts.txt"))
      DB.AddBorder(GdbStoredName(S.Name), S.Points, true, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    for (const TShape& S : ReadShapes("rivers.txt"))
      DB.AddRiver(GdbStoredName(S.Name), S.Points, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    for (const std::string& L : DataLines("towns.txt")) {
      std::vector<std::string> F;
      std::istringstream In(L);
      for (std::string Field; std::getline(In, Field, '|');) F.push_back(Field);
      if (F.size() < 5) continue;
      const int32_t E = DB.AddTown(GdbStoredName(F[0]), 0, 0, {std::stof(F[2]), std::stof(F[3])},
                                   0, 0, std::stoi(F[4]));
      TownNames[DB.Data(E).ItemId] = F[0];
    }
    DB.SetLazyWrite(false);
  }
  ~TMapDB() {
    DB.SetDBName("");
    std::error_code Ec;
    std::filesystem::remove_all(FDir, Ec);
  }
  std::filesystem::path FDir;
  TGeoDB DB{nullptr};
  std::unordered_map<int32_t, std::string> TownNames;
};

TMapDB& Map() {
  static TMapDB M;
  return M;
}
TGeoDB& MapDB() { return Map().DB; }

constexpr TColor kSea = 0xF4E6D2;  // $00BBGGRR: pale blue
constexpr TColor kLand = 0xDCF0F4; // pale sand
constexpr TColor kCoast = 0x8CA0A8;
constexpr TColor kRiver = 0xC06420;
constexpr TColor kGrid = 0xE0D0BC;
constexpr TColor kTown = 0x1E28A0; // dark red

// A map panel: the window Lat0..Lat1, Long0..Long1 drawn into Box in an equirectangular
// projection whose scale is true at the window's middle latitude.
struct TMapPanel {
  TRect Box;
  double Lat0, Lat1, Long0, Long1;
  int32_t MarkFrom;  // towns with at least this many inhabitants are drawn
  int32_t LabelFrom; // and with at least this many get their names
  int RiverWidth;

  TPoint At(double Lat, double Long) const {
    const double Kx = (Box.Right - Box.Left) / (Long1 - Long0);
    const double Ky = (Box.Bottom - Box.Top) / (Lat1 - Lat0);
    return {Box.Left + static_cast<int32_t>(std::lround((Long - Long0) * Kx)),
            Box.Top + static_cast<int32_t>(std::lround((Lat1 - Lat) * Ky))};
  }
};

// The height that keeps a panel of width W true to scale at the window's middle latitude.
int PanelHeight(int W, double Lat0, double Lat1, double Long0, double Long1) {
  const double Mid = (Lat0 + Lat1) / 2 * M_PI / 180;
  return static_cast<int>(std::lround(W * (Lat1 - Lat0) / ((Long1 - Long0) * std::cos(Mid))));
}

int TownRadius(int32_t Population) {
  return std::clamp(
      static_cast<int>(std::lround(1.2 * std::log10(std::max(Population, 10000)) - 3.3)), 1, 6);
}

// Draws the items the database finds in the panel's window; returns how many it found.
int DrawMap(TCanvas& C, const TMapPanel& M) {
  TGeoDB& DB = MapDB();
  std::vector<int32_t> Found;
  DB.SearchBox(M.Lat0, M.Lat1, M.Long0, M.Long1, Found);
  std::sort(Found.begin(), Found.end());

  C.SetClipRect(M.Box);
  C.Brush().SetStyle(bsSolid);
  C.Brush().SetColor(kSea);
  C.FillRect(M.Box);
  C.Pen().SetWidth(1);
  C.Pen().SetColor(kGrid);
  const double Step = M.Long1 - M.Long0 > 20 ? 10 : 1;
  for (double L = std::ceil(M.Long0 / Step) * Step; L <= M.Long1; L += Step) {
    C.MoveTo(M.At(M.Lat0, L).X, M.Box.Top);
    C.LineTo(M.At(M.Lat0, L).X, M.Box.Bottom);
  }
  for (double L = std::ceil(M.Lat0 / Step) * Step; L <= M.Lat1; L += Step) {
    C.MoveTo(M.Box.Left, M.At(L, M.Long0).Y);
    C.LineTo(M.Box.Right, M.At(L, M.Long0).Y);
  }

  auto Points = [&M](const TgdbPolygon& P) {
    std::vector<TPoint> V;
    for (const TSCoords& S : P) V.push_back(M.At(S.Latit, S.Longit));
    return V;
  };
  std::vector<TgdbData> Towns;
  for (const int32_t e : Found) {
    const TgdbData D = DB.Data(e);
    TgdbPolygon P;
    if (D.ItemKind == gitBorder && DB.RetrievePolygon(e, P)) {
      C.Pen().SetColor(kCoast);
      C.Brush().SetColor(kLand);
      C.Polygon(Points(P));
    } else if (D.ItemKind == gitTown && D.Tag >= M.MarkFrom) {
      Towns.push_back(D);
    }
  }
  C.Pen().SetColor(kRiver);
  C.Pen().SetWidth(M.RiverWidth);
  for (const int32_t e : Found) {
    TgdbPolygon P;
    if (DB.Data(e).ItemKind == gitRiver && DB.RetrievePolygon(e, P)) C.Polyline(Points(P));
  }
  C.Pen().SetWidth(1);

  // Towns, largest first, so that their names win the places where labels would collide.
  std::sort(Towns.begin(), Towns.end(),
            [](const TgdbData& A, const TgdbData& B) { return A.Tag > B.Tag; });
  C.Font().SetName("DejaVu Sans");
  C.Font().SetColor(kInk);
  C.Font().SetStyle(TFontStyles{});
  C.Font().SetHeight(-10);
  std::vector<TRect> Taken;
  auto Free = [&Taken](const TRect& R) {
    return std::none_of(Taken.begin(), Taken.end(), [&R](const TRect& T) {
      return R.Left < T.Right && T.Left < R.Right && R.Top < T.Bottom && T.Top < R.Bottom;
    });
  };
  for (const TgdbData& T : Towns) {
    const TPoint P = M.At(T.LatLow, T.LongLow);
    const int R = TownRadius(T.Tag);
    C.Pen().SetColor(kTown);
    C.Brush().SetStyle(bsSolid);
    C.Brush().SetColor(T.Tag >= 1000000 ? kTown : 0xFFFFFF);
    C.Ellipse(P.X - R, P.Y - R, P.X + R + 1, P.Y + R + 1);
    // Names keep off the marks of the towns that are named, not off every small mark.
    if (T.Tag >= M.LabelFrom) Taken.push_back({P.X - R, P.Y - R, P.X + R + 1, P.Y + R + 1});
  }
  C.Brush().SetStyle(bsClear);
  for (const TgdbData& T : Towns) {
    if (T.Tag < M.LabelFrom) break;
    const TPoint P = M.At(T.LatLow, T.LongLow);
    const int R = TownRadius(T.Tag);
    const std::string& Name = Map().TownNames.at(T.ItemId);
    const int W = C.TextWidth(Name), H = C.TextHeight(Name);
    // Right of the mark, else left of it.
    for (const TRect L : {TRect{P.X + R + 2, P.Y - H / 2, P.X + R + 2 + W, P.Y + H - H / 2},
                          TRect{P.X - R - 2 - W, P.Y - H / 2, P.X - R - 2, P.Y + H - H / 2}}) {
      if (L.Left < M.Box.Left || L.Right > M.Box.Right || L.Top < M.Box.Top ||
          L.Bottom > M.Box.Bottom || !Free(L))
        continue;
      // A pale halo keeps the name readable over coasts, rivers and other marks.
      C.Font().SetColor(0xFFFFFF);
      for (const auto& [Dx, Dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}})
        C.TextOut(L.Left + Dx, L.Top + Dy, Name);
      C.Font().SetColor(kInk);
      C.TextOut(L.Left, L.Top, Name);
      Taken.push_back(L);
      break;
    }
  }
  C.Brush().SetStyle(bsSolid);
  C.ResetClipRect();
  C.Pen().SetColor(kCoast);
  C.Brush().SetStyle(bsClear);
  C.Rectangle(M.Box.Left - 1, M.Box.Top - 1, M.Box.Right + 1, M.Box.Bottom + 1);
  C.Brush().SetStyle(bsSolid);
  return static_cast<int>(Found.size());
}

void DrawMapSection(TCanvas& C, int Top) {
  Label(C, 20, Top,
        "A map from a geographic database: towns, rivers and coasts found by bounding box");
  const int MapW = 600;
  const TMapPanel Main{{20, Top + 24, 20 + MapW, Top + 24 + PanelHeight(MapW, 34, 71.5, -25, 40)},
                       34,
                       71.5,
                       -25,
                       40,
                       150000,
                       1000000,
                       1};
  const TMapPanel Inset{{640, Top + 40, 920, Top + 40 + PanelHeight(280, 49, 53.8, 2.5, 10.5)},
                        49,
                        53.8,
                        2.5,
                        10.5,
                        0,
                        200000,
                        2};
  const int InMain = DrawMap(C, Main);
  const int InInset = DrawMap(C, Inset);
  // Where the inset lies on the main map.
  C.Pen().SetColor(kTown);
  C.Brush().SetStyle(bsClear);
  const TPoint A = Main.At(Inset.Lat1, Inset.Long0), B = Main.At(Inset.Lat0, Inset.Long1);
  C.Rectangle(A.X, A.Y, B.X + 1, B.Y + 1);
  C.Brush().SetStyle(bsSolid);
  Label(C, 640, Top + 24, "Inset: the lower Rhine and the Low Countries");

  // Legend and the answers of the two queries.
  int Y = Inset.Box.Bottom + 20;
  for (const int32_t Pop : {50000, 300000, 1000000, 5000000}) {
    const int R = TownRadius(Pop);
    C.Pen().SetColor(kTown);
    C.Brush().SetColor(Pop >= 1000000 ? kTown : 0xFFFFFF);
    C.Ellipse(656 - R, Y + 7 - R, 656 + R + 1, Y + 7 + R + 1);
    Label(C, 672, Y,
          (Pop >= 1000000 ? std::to_string(Pop / 1000000) + " million"
                          : std::to_string(Pop / 1000) + " thousand") +
              " inhabitants");
    Y += 20;
  }
  C.Pen().SetColor(kRiver);
  C.Pen().SetWidth(2);
  C.MoveTo(646, Y + 7);
  C.LineTo(666, Y + 7);
  C.Pen().SetWidth(1);
  Label(C, 672, Y, "river, source to mouth");
  Y += 20;
  C.Pen().SetColor(kCoast);
  C.Brush().SetColor(kLand);
  C.Rectangle(646, Y + 2, 667, Y + 13);
  Label(C, 672, Y, "coast outline");
  Y += 34;
  TGeoDB& DB = MapDB();
  Label(C, 640, Y, "Database: " + std::to_string(DB.NumEntries()) + " items");
  Label(C, 640, Y + 18, "Main window 34..71.5 N, 25 W..40 E: " + std::to_string(InMain) + " found");
  Label(C, 640, Y + 36,
        "Inset window 49..53.8 N, 2.5..10.5 E: " + std::to_string(InInset) + " found");
  Label(C, 640, Y + 62, "Towns, rivers and coasts: approximate");
  Label(C, 640, Y + 78, "public-domain coordinates, data/geography.");
}

void DrawGeography(TBitmap& Bmp) {
  const int Top = gallery::DrawPageFrame(Bmp, "Geography: landmark symbols, captions and a map");
  TCanvas& C = Bmp.Canvas();
  DrawShapes(C, Top + 10);
  DrawDirections(C, 512, Top + 10);
  DrawCaptions(C, 20, Top + 380);
  DrawMapSection(C, kSymbolsH - 10);
}

} // namespace

const bool Registered = gallery::AddPage({"geography", "Geography", kPageW, kPageH, DrawGeography});

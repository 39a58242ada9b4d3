// TGeoAtlas: the command panel and map, the registry of maps, choosing finer and coarser
// maps, and the outlines of the other maps.
#include "ZEF_geoatlas.h"

#include <cmath>

#include "graphics/resources.h"
#include "rtl/files.h"

namespace zef {

namespace {

// Largest resolution a map may have to count as coarser.
constexpr double kMaxResolution = 1e10;

// Both buttons get the same 26-pixel square at top 3 and group index 999. The glyph and its count
// are set only when the resource bitmap loads; otherwise the button keeps no glyph.
void SetUpButton(TSpeedButton& B, int32_t Left, const char* GlyphName) {
  B.SetBounds(Left, 3, 26, 26);
  B.SetFlat(true);
  B.SetGroupIndex(999);
  TBitmap Glyph;
  if (LoadResourceBitmap(GlyphName, Glyph)) {
    B.SetGlyph(Glyph);
    B.SetNumGlyphs(2);
  }
}

} // namespace

TGeoAtlas::TGeoAtlas(TComponent* AOwner) : TCustomControl(AOwner) {
  SetBounds(100, 50, 480, 320);
  Screen().LoadCursor(crGeoZoom, "CURGEOZOOM");
  Screen().LoadCursor(crGeoHand, "CURGEOHAND");

  FCmdPanel = new TPanel(this);
  FCmdPanel->SetParent(this);
  FCmdPanel->SetHeight(33);
  FCmdPanel->SetAlign(alTop);

  FPointerButton = new TSpeedButton(this);
  FPointerButton->SetParent(FCmdPanel);
  SetUpButton(*FPointerButton, 3, "POINTR");
  // The pointer button starts down, which matches the hand cursor set on the map below, so the
  // atlas opens in pan mode.
  FPointerButton->SetDown(true);
  FPointerButton->SetHint("Pan the map");
  FPointerButton->OnClick = [this](TObject*) { ButtonClicked(false); };

  FZoomButton = new TSpeedButton(this);
  FZoomButton->SetParent(FCmdPanel);
  // Each control sits just right of the previous one. The pointer button spans 3 to 29, so the
  // zoom button starts at 32 and the selector at 32 + 26 + 10 = 68.
  SetUpButton(*FZoomButton, FPointerButton->Left() + FPointerButton->Width() + 3, "ZOOMIN");
  FZoomButton->SetHint("Left click: finer map, right click: coarser map");
  FZoomButton->OnClick = [this](TObject*) { ButtonClicked(true); };

  FMapSelector = new TComboBox(this);
  FMapSelector->SetParent(FCmdPanel);
  FMapSelector->SetStyle(csDropDownList);
  FMapSelector->SetBounds(FZoomButton->Left() + FZoomButton->Width() + 10, 5, 300,
                          FMapSelector->Height());
  FMapSelector->OnChange = [this](TObject*) { SelectorChanged(); };

  FMap = new TGeoMap(this);
  FMap->SetParent(this);
  FMap->SetAlign(alClient);
  FMap->SetEmptyMsg("TGeoAtlas: Empty");
  FMap->SetCursor(crGeoHand);
  // The map's input and painting events come to the atlas.
  FMap->OnMouseDown = [this](TObject*, TMouseButton B, TShiftState S, int32_t X, int32_t Y) {
    MapMouseDown(B, S, X, Y);
  };
  FMap->OnMouseMove = [this](TObject*, TShiftState S, int32_t X, int32_t Y) {
    if (OnMouseMove) OnMouseMove(this, S, X, Y);
  };
  FMap->OnMouseUp = [this](TObject*, TMouseButton B, TShiftState S, int32_t X, int32_t Y) {
    if (OnMouseUp) OnMouseUp(this, B, S, X, Y);
  };
  FMap->OnClick = [this](TObject*) { Click(); };
  FMap->OnDblClick = [this](TObject*) { DblClick(); };
  FMap->OnDataRendered = [this](TObject*, TCanvas& C) { DrawOutlines(C); };
  FMap->OnMapImageRequest = [this](TObject*, std::string& FileName) {
    // While a registered map is current, a requested image name keeps only its file name and takes
    // the folder of that map's calibration file. With no current map the name is left as it came.
    if (FCurrentIx >= 1 && FCurrentIx <= NumRegMaps())
      FileName = ExtractFilePath(FMaps[FCurrentIx - 1].MapFName) + ExtractFileName(FileName);
  };
}

TGeoAtlas::~TGeoAtlas() {
  // The map may repaint or report while its owner goes; nothing reaches the atlas then.
  FMap->OnDataRendered = nullptr;
  FMap->OnMapImageRequest = nullptr;
  FMap->OnMouseDown = nullptr;
  FMap->OnMouseMove = nullptr;
  FMap->OnMouseUp = nullptr;
  FMap->OnClick = nullptr;
  FMap->OnDblClick = nullptr;
}

// ---- Registry -------------------------------------------------------------------------------

bool TGeoAtlas::RegisterMap(const std::string& MapFName) {
  TCalibData D;
  TCalibModel Model = cmUndefined;
  try {
    // A parse failure and the library's map error both end in false, leaving the registry and the
    // selector untouched.
    if (!ParseCalibData(MapFName, std::string(), D, Model)) return false;
  } catch (const EZEFGeoMapError&) {
    return false;
  }
  TMapDefinition Def{MapFName, D.Caption, D.Resolution, D.Corners};
  auto Same = std::find_if(FMaps.begin(), FMaps.end(),
                           [&](const TMapDefinition& M) { return M.MapFName == MapFName; });
  // Registering a file name again replaces its entry in place, so it keeps its index and is not
  // held to MaxRegMaps. Only a new name is refused when the registry is full.
  if (Same != FMaps.end()) {
    *Same = std::move(Def);
  } else {
    if (NumRegMaps() >= MaxRegMaps) return false;
    FMaps.push_back(std::move(Def));
  }
  RebuildSelector();
  return true;
}

void TGeoAtlas::RebuildSelector() {
  // The selector row is kept by position, not by map, so callers that shift entries set the row
  // again themselves.
  const int Shown = FMapSelector->ItemIndex();
  TStringList& Items = FMapSelector->Items();
  Items.BeginUpdate();
  Items.Clear();
  // An empty caption falls back to the file name, so every entry has visible text.
  for (const TMapDefinition& M : FMaps) Items.Add(M.Caption.empty() ? M.MapFName : M.Caption);
  Items.EndUpdate();
  FMapSelector->SetItemIndex(Shown < Items.Count() ? Shown : -1);
}

void TGeoAtlas::UnregisterMap(int32_t index) {
  if (index < 1 || index > NumRegMaps()) return;
  FMaps.erase(FMaps.begin() + (index - 1));
  const bool WasSelected = index == FCurrentIx;
  if (index < FCurrentIx) --FCurrentIx;
  RebuildSelector();
  if (!WasSelected) {
    // When no map was current, FCurrentIx is 0 and the row becomes -1.
    FMapSelector->SetItemIndex(FCurrentIx - 1);
    FMap->Invalidate();
  } else if (index <= NumRegMaps()) {
    SelectMap(index);
  } else {
    FCurrentIx = 0;
    FMapSelector->SetItemIndex(-1);
    // Removing the current map when it was the last entry leaves nothing selected and empties the
    // map.
    FMap->Clear();
  }
}

TMapDefinition TGeoAtlas::GetMapDef(int32_t ix) const {
  // An index outside 1..NumRegMaps gives a default definition, not an error.
  if (ix < 1 || ix > NumRegMaps()) return {};
  return FMaps[ix - 1];
}

bool TGeoAtlas::LoadEntry(int32_t Index) {
  // FCurrentIx is set before the load and stays set whatever the load returns. Any image request
  // raised during the load is therefore resolved against this entry.
  FCurrentIx = Index;
  return FMap->LoadCalDataFromXML(FMaps[Index - 1].MapFName, std::string());
}

bool TGeoAtlas::SelectMap(int32_t Index) {
  if (Index < 1 || Index > NumRegMaps()) return false;
  const bool Ok = LoadEntry(Index);
  // The selector row moves only after a successful load.
  if (Ok) FMapSelector->SetItemIndex(Index - 1);
  return Ok;
}

void TGeoAtlas::SelectorChanged() {
  const int32_t Index = FMapSelector->ItemIndex() + 1;
  // Row -1 gives index 0, so nothing loads, but OnCBoxMapsChange still fires.
  if (Index >= 1 && Index <= NumRegMaps()) LoadEntry(Index);
  if (OnCBoxMapsChange) OnCBoxMapsChange(this);
}

// ---- Finer and coarser maps -----------------------------------------------------------------

// The registered map covering the position that is next finer (largest resolution more
// than MinResDiff percent below R) or next coarser (smallest above R, below kMaxResolution)
// than R; the first of equals; 0 when there is none.
int32_t TGeoAtlas::NextMap(double Lat, double Long, double R, bool Finer) const {
  int32_t Best = 0;
  double BestRes = Finer ? 0 : kMaxResolution;
  for (int32_t i = 1; i <= NumRegMaps(); ++i) {
    const TMapDefinition& M = FMaps[i - 1];
    if (!PositionInMap(Lat, Long, M.Corners)) continue;
    const double r = M.Resolution;
    // (R - r) / R is the fractional drop; for example, R = 10 and r = 7 give 0.3. For coarser maps
    // with R = 10 and resolutions 8, 25, 15, 15, the first 15 wins, because both tests are strict.
    const bool Better =
        Finer ? r > 0 && (R - r) / R > FMinResDiff / 100 && r > BestRes : r > R && r < BestRes;
    if (Better) {
      Best = i;
      BestRes = r;
    }
  }
  return Best;
}

bool TGeoAtlas::OpenMapAt(int32_t Index, double Lat, double Long) {
  // Index 0 is NextMap's "none found" result. Once a map is found, the position is centred and
  // true is returned without checking what SelectMap returned.
  if (Index == 0) return false;
  SelectMap(Index);
  FMap->BringLocationToCenter(Lat, Long);
  return true;
}

bool TGeoAtlas::ZoomIn(double CurrentLat, double CurrentLong, double CurrentResolution) {
  // The negated test also rejects NaN. NextMap's finer test divides by this value.
  if (!(CurrentResolution > 0)) return false;
  return OpenMapAt(NextMap(CurrentLat, CurrentLong, CurrentResolution, true), CurrentLat,
                   CurrentLong);
}

bool TGeoAtlas::ZoomOut(double CurrentLat, double CurrentLong, double CurrentResolution) {
  return OpenMapAt(NextMap(CurrentLat, CurrentLong, CurrentResolution, false), CurrentLat,
                   CurrentLong);
}

// ---- Input and painting ---------------------------------------------------------------------

void TGeoAtlas::MapMouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  // The atlas's own mouse-down handling runs first. Zooming happens only in zoom mode: the left
  // button asks for a finer map, and any other button asks for a coarser one, around the clicked
  // point at the current map's resolution.
  MouseDown(Button, Shift, X, Y);
  if (!FZoomButton->Down()) return;
  const double Lat = FMap->LastClickLatitude(), Long = FMap->LastClickLongitude();
  const double Res = FMap->CalibData().Resolution;
  if (Button == mbLeft)
    ZoomIn(Lat, Long, Res);
  else
    ZoomOut(Lat, Long, Res);
}

void TGeoAtlas::ButtonClicked(bool Zoom) {
  // Cursors and panning follow the zoom button's actual state. Zoom only chooses which event
  // fires. Panning is off in zoom mode so clicks are not taken as drags.
  const bool ZoomDown = FZoomButton->Down();
  const TCursor C = ZoomDown ? crGeoZoom : crHandPoint;
  SetCursor(C);
  FMap->SetCursor(ZoomDown ? crGeoZoom : crGeoHand);
  FMap->SetAllowPan(!ZoomDown);
  Click();
  if (Zoom) {
    if (OnZoomButClick) OnZoomButClick(this);
  } else if (OnPointerButClick) {
    OnPointerButClick(this);
  }
}

void TGeoAtlas::SetMapOutlineColor(TColor Value) {
  FMapOutlineColor = Value;
  // Invalidating the map repaints it, and DrawOutlines runs from its OnDataRendered event.
  FMap->Invalidate();
}

void TGeoAtlas::SetMapOutlineVisible(bool Value) {
  FMapOutlineVisible = Value;
  FMap->Invalidate();
}

// Every other registered map's outline: top-right, top-left, bottom-left, bottom-right and
// back to top-right, through the corners the current map can convert.
void TGeoAtlas::DrawOutlines(TCanvas& Canvas) {
  if (!FMapOutlineVisible) return;
  // The map left out is the one shown in the selector row, not FCurrentIx.
  const int32_t Shown = FMapSelector->ItemIndex() + 1;
  Canvas.Pen().SetColor(FMapOutlineColor);
  Canvas.Pen().SetStyle(psSolid);
  Canvas.Pen().SetMode(pmCopy);
  Canvas.Pen().SetWidth(1);
  for (int32_t i = 1; i <= NumRegMaps(); ++i) {
    if (i == Shown) continue;
    const TCornerArray& K = FMaps[i - 1].Corners;
    bool Started = false;
    // Top-right is listed twice so the outline closes. A corner that fails to convert is skipped,
    // and the line continues from the last point drawn.
    for (TCorners c : {gcoTopRight, gcoTopLeft, gcoBottomLeft, gcoBottomRight, gcoTopRight}) {
      int32_t x = 0, y = 0;
      if (!FMap->CalcPixelCoords(K[c].Latit, K[c].Longit, x, y)) continue;
      const TPoint P = FMap->MapImageToControl({x, y});
      // Points more than a million pixels off are dropped like unconvertible corners, keeping
      // far-off coordinates out of the line calls.
      if (std::abs(P.X) > 1000000 || std::abs(P.Y) > 1000000) continue;
      if (Started)
        Canvas.LineTo(P.X, P.Y);
      else
        Canvas.MoveTo(P.X, P.Y);
      // Only the first usable corner starts with MoveTo; each later one draws with LineTo.
      Started = true;
    }
  }
}

} // namespace zef

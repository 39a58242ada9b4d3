// TGeoAtlas: a map browser over a set of calibrated maps. A command panel on top holds a
// pointer button and a zoom button (one of the two is down) and a selector listing the
// registered maps by caption; below it a TGeoMap shows the selected map. With the pointer
// button down the mouse pans the map; with the zoom button down a left press opens the next
// finer registered map that covers the pressed position, any other press the next coarser
// one, centred on that position. The outlines of the other registered maps are drawn on the
// current map.
//
// Maps are registered by their calibration files. A map's image is looked up in the folder of
// its calibration file, under the file name part the calibration gives, so a folder of maps
// can be moved as a whole. File names are compared exactly, letter case included, as the
// file systems this runs on do.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "ZEF_geomap.h"
#include "controls/buttons.h"
#include "controls/combobox.h"
#include "controls/panels.h"
#include "controls/screen.h"

namespace zef {

// A registered map: its calibration file, caption, resolution (metres per pixel) and corners
// (in TCorners order) as the calibration file gives them.
struct TMapDefinition {
  std::string MapFName;
  std::string Caption;
  double Resolution = 0;
  TCornerArray Corners{};
};

inline constexpr int32_t MaxRegMaps = 200;
// The atlas's cursors: zooming and panning.
inline constexpr TCursor crGeoZoom = 1000;
inline constexpr TCursor crGeoHand = 1001;

class TGeoAtlas : public TCustomControl {
public:
  // 480 x 320 at (100, 50); the panel (33 pixels high, on top) with the pointer button (down),
  // the zoom button and the selector; the map fills the rest.
  explicit TGeoAtlas(TComponent* AOwner);
  ~TGeoAtlas() override;

  // Parses the calibration file and registers its map, replacing an entry of the same file
  // name; false, with nothing changed, when the file gives no calibration or MaxRegMaps maps
  // are registered. The selector lists each map by its caption, or by its file name when
  // the caption is empty.
  bool RegisterMap(const std::string& MapFName);
  // Removes entry index (1..NumRegMaps; others do nothing). Removing the selected map selects
  // the one that moves into its place (the map is cleared when there is none).
  void UnregisterMap(int32_t index);
  // Loads entry Index into the map (its calibration and image); the result is the load's.
  bool SelectMap(int32_t Index);
  // Selects the registered map that covers the position with the largest resolution below
  // CurrentResolution by more than MinResDiff percent (ZoomIn) or with the smallest above it
  // (ZoomOut), the first on ties, and centres the position. False when there is none, and
  // for a CurrentResolution of 0 or less (ZoomIn).
  bool ZoomIn(double CurrentLat, double CurrentLong, double CurrentResolution);
  bool ZoomOut(double CurrentLat, double CurrentLong, double CurrentResolution);

  int32_t NumRegMaps() const { return static_cast<int32_t>(FMaps.size()); }
  // Entry ix (1..NumRegMaps); an empty record for other indexes.
  TMapDefinition GetMapDef(int32_t ix) const;
  TMapDefinition Maps(int32_t ix) const { return GetMapDef(ix); }
  // The entry shown in the map, 0 for none.
  int32_t CurrentMapIndex() const { return FCurrentIx; }

  // Minimum resolution step for zooming in, percent (default 10).
  double MinResDiff() const { return FMinResDiff; }
  void SetMinResDiff(double Value) { FMinResDiff = Value; }
  TColor MapOutlineColor() const { return FMapOutlineColor; }
  void SetMapOutlineColor(TColor Value);
  bool MapOutlineVisible() const { return FMapOutlineVisible; }
  void SetMapOutlineVisible(bool Value);
  bool CmdPanelVisible() const { return FCmdPanel->Visible(); }
  void SetCmdPanelVisible(bool Value) { FCmdPanel->SetVisible(Value); }

  TPanel* CmdPanel() const { return FCmdPanel; }
  TSpeedButton* PointerButton() const { return FPointerButton; }
  TSpeedButton* ZoomButton() const { return FZoomButton; }
  TComboBox* MapSelector() const { return FMapSelector; }
  TGeoMap* CurrentMap() const { return FMap; }

  TNotifyEvent OnZoomButClick;
  TNotifyEvent OnPointerButClick;
  TNotifyEvent OnCBoxMapsChange;

private:
  void RebuildSelector();
  int32_t NextMap(double Lat, double Long, double R, bool Finer) const;
  bool OpenMapAt(int32_t Index, double Lat, double Long);
  bool LoadEntry(int32_t Index);
  void ButtonClicked(bool Zoom);
  void SelectorChanged();
  void MapMouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
  void DrawOutlines(TCanvas& Canvas);

  std::vector<TMapDefinition> FMaps;
  int32_t FCurrentIx = 0;
  double FMinResDiff = 10;
  TColor FMapOutlineColor = 0xFF0000;
  bool FMapOutlineVisible = true;
  TPanel* FCmdPanel = nullptr;
  TSpeedButton* FPointerButton = nullptr;
  TSpeedButton* FZoomButton = nullptr;
  TComboBox* FMapSelector = nullptr;
  TGeoMap* FMap = nullptr;
};

} // namespace zef

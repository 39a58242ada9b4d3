// The "Chart family" page is assembled from parts, one per component, each in its own file
// (family_*.cpp). A part builds its controls inside a cell of the page; the same function
// serves the window (live controls) and the PNG file (built on an off-screen form and
// painted once).
#pragma once

#include <functional>
#include <string>

#include "controls/controls.h"
#include "rtl/types.h"

namespace gallery {

// The page's cells, three across and two down, each kFamilyCellW x kFamilyCellH pixels.
enum TFamilySlot {
  fsColorScale = 0,      // a colour-coded measurement with its colour scale
  fsContourDots = 1,     // contour plot as iso-dots
  fsContourSurface = 2,  // contour plot as a colour surface with its colour scale
  fsBoxPlot = 3,         // box plots of a few table columns
  fsGauges = 4,          // a linear and a logarithmic gauge
  fsSmith = 5,           // Smith chart with an impedance sweep
};
constexpr int kFamilyCellW = 440;
constexpr int kFamilyCellH = 400;

struct TFamilyPart {
  TFamilySlot Slot;
  std::string Title;  // written above the cell
  // Creates the part's controls as children of Parent, inside Cell (Parent's client
  // coordinates). The controls belong to Parent.
  std::function<void(zef::TWinControl& Parent, const zef::TRect& Cell)> Build;
};

// Registers a part at start-up: static const bool X = gallery::AddFamilyPart({...});
bool AddFamilyPart(TFamilyPart Part);

} // namespace gallery

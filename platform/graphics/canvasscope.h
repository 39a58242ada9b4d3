// TAntialiasScope: a canvas's anti-aliasing setting for the length of a scope. Components with
// an Antialiasing property draw their raster outputs through it onto bitmaps they are handed
// (the caller's setting comes back afterwards), and turn the setting off around what must hit
// exact pixels (cross-hairs, mouse traces). On a vector canvas the setting changes nothing.
#pragma once

#include "graphics/canvas.h"

namespace zef {

class TAntialiasScope {
public:
  TAntialiasScope(TCanvas& Canvas, bool On) : FCanvas(Canvas), FOld(Canvas.Antialiasing()) {
    Canvas.SetAntialiasing(On);
  }
  ~TAntialiasScope() { FCanvas.SetAntialiasing(FOld); }
  TAntialiasScope(const TAntialiasScope&) = delete;
  TAntialiasScope& operator=(const TAntialiasScope&) = delete;

private:
  TCanvas& FCanvas;
  bool FOld;
};

} // namespace zef

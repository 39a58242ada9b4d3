// Prints the hash of every anti-aliasing test scene (tests/<library>/antialias_scenes.h) drawn
// by the libraries it is linked with, the components' Antialiasing left alone: built and run
// by gen_aliased_references.sh against the code of a commit before the property existed.
#include <cstdio>
#include <functional>

#include "cartography/antialias_scenes.h"
#include "graphics/fonts.h"
#include "molecules/antialias_scenes.h"
#include "plotting/antialias_scenes.h"
#include "widgets/antialias_scenes.h"

int main() {
  using namespace zef::aa_scenes;
  zef::SetFontEngine(zef::BuiltinFontEngine());
  const auto Keep = [](auto&) {};
  const struct {
    const char* Name;
    std::function<void(TPicture&)> Draw;
  } Scenes[] = {
      {"chart items", [&](TPicture& P) { ChartItems(P, Keep); }},
      {"chart series", [&](TPicture& P) { ChartSeries(P, Keep); }},
      {"scale", [&](TPicture& P) { ScaleWithDrawing(P, Keep); }},
      {"colour scale", [&](TPicture& P) { ColorScaleWithDrawing(P, Keep); }},
      {"gauge", [&](TPicture& P) { GaugeTriangle(P, Keep); }},
      {"surface plot", [&](TPicture& P) { SurfacePlot(P, Keep); }},
      {"3-D scene", [&](TPicture& P) { Scene3D(P, Keep); }},
      {"meter", [&](TPicture& P) { Meter(P, Keep); }},
      {"map overlays", [&](TPicture& P) { MapOverlays(P, Keep); }},
      {"structure", [&](TPicture& P) { Structure(P, Keep); }},
  };
  for (const auto& S : Scenes) {
    TPicture P;
    S.Draw(P);
    std::printf("%-14s 0x%016llxULL\n", S.Name, static_cast<unsigned long long>(PictureHash(P)));
  }
  zef::SetFontEngine(nullptr);
}

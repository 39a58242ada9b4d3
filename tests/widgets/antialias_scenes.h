// A picture of the meter with slanted ticks, bands, needles and the hub, for the
// anti-aliasing tests: the meter is handed to Setup before drawing (the tests set the
// Antialiasing property there). No text is drawn (the labels are left empty), so the fonts
// do not change the pixels. scripts/gen_aliased_references.sh draws it with the code of a
// commit before the property existed: its hash is the aliased picture the test compares
// against.
#pragma once

#include <cstdint>

#include "ZEF_Meter.h"
#include "support/aa_pictures.h"

namespace zef::aa_scenes {

// A 240 x 160 half-circle meter at 0.62 with its bands and both needles.
template <class TSetup> void Meter(TPicture& Out, TSetup Setup) {
  TMeter M(nullptr);
  Setup(M);
  M.SetBounds(0, 0, 240, 160);
  M.SetMeterLayout(mlCirc180);
  M.SetScaleBkVisible(true);
  M.SetScaleBkWidth(15);
  M.SetThresholdLow(0.3);
  M.SetThresholdHigh(0.8);
  M.NeedleLayoutSec().SetVisible(true);
  M.SetValueSec(0.2);
  M.SetValue(0.62);
  M.OnBeforeDrawScaleLabel = [](TObject*, TCanvas&, std::string& Label, int32_t, int32_t) {
    Label.clear();
  };
  M.DrawTo(Out.Bmp);
  Out.WholeCounts();
}

} // namespace zef::aa_scenes

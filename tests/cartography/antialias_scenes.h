// A picture of the map view with landmark symbols drawn over the image, for the
// anti-aliasing tests: the map is handed to Setup before drawing (the tests set the
// Antialiasing property there). No text is drawn. scripts/gen_aliased_references.sh draws it
// with the code of a commit before the property existed: its hash is the aliased picture the
// test compares against.
#pragma once

#include "ZEF_geomap.h"
#include "support/aa_pictures.h"

namespace zef::aa_scenes {

// A 200 x 100 view of a generated map (latitudes 40..50, longitudes 0..20 on 400 x 200
// pixels) with a circle, a triangle, a spade, a cross and an arrow, through CopyToBMP.
template <class TSetup> void MapOverlays(TPicture& Out, TSetup Setup) {
  TGeoMap M(nullptr);
  Setup(M);
  M.SetBounds(0, 0, 200, 100);
  M.SetFrameStyle(fsNone);
  M.CreateEmptyMapInMemory(40, 0, 50, 20, 1, 1, 400, 200, false, nullptr);
  const struct {
    double Lat, Long;
    TLandMarkElement Kind;
    int32_t Size, Direction, Length;
  } Marks[] = {{48, 2, lmCircle, 12, 0, 0},   {48, 4, lmTriangle, 12, 0, 0},
               {48, 6, lmSpade, 12, 0, 0},    {46, 3, lmCross, 10, 0, 0},
               {46, 7, lmArrowFrom, 8, 30, 30}};
  for (const auto& L : Marks)
    M.AddLandMark(L.Lat, L.Long, 0, L.Kind, 0, "", 0, 0, 0x0000C0, 0xF0F0F0, L.Size, false,
                  L.Direction, L.Length);
  Out.Bmp.SetSize(200, 100);
  M.CopyToBMP(Out.Bmp, TPoint{0, 0}, 1.0, 0, 0, 200, 100);
  Out.WholeCounts();
}

} // namespace zef::aa_scenes

// A picture of a structure diagram (a ring with alternating double bonds, an aromatic ring,
// a chain with a triple bond), for the anti-aliasing tests: the control is handed to Setup
// before drawing (the tests set the Antialiasing property there). Drawn as a skeleton, so no
// labels are written. scripts/gen_aliased_references.sh draws it with the code of a commit
// before the property existed: its hash is the aliased picture the test compares against.
#pragma once

#include <cmath>

#include "ZEF_ChemGrph.h"
#include "molecules/molecule_builder.h"
#include "support/aa_pictures.h"

namespace zef::aa_scenes {

// The structure fitted into 200 x 160 on white by ShowMoleculeInABox.
template <class TSetup> void Structure(TPicture& Out, TSetup Setup) {
  TChemGraph G(nullptr);
  Setup(G);
  test::BuildMolecule(G.Structure, "C*6 C*6 C*3",
                      "1=2-3=4-5=6-1 7:8:9:10:11:12:7 4-7 1-13#14-15");
  const double Pi = std::acos(-1.0);
  for (int32_t I = 0; I < 6; ++I) {
    G.Structure.SetAtCoords(I + 1, 1, std::cos(I * Pi / 3));
    G.Structure.SetAtCoords(I + 1, 2, std::sin(I * Pi / 3));
    G.Structure.SetAtCoords(I + 7, 1, -2.5 + std::cos(I * Pi / 3 + Pi / 6));
    G.Structure.SetAtCoords(I + 7, 2, std::sin(I * Pi / 3 + Pi / 6));
  }
  for (int32_t I = 0; I < 3; ++I) {
    G.Structure.SetAtCoords(13 + I, 1, 2 + I * 0.9);
    G.Structure.SetAtCoords(13 + I, 2, 0.5 + I * 0.4);
  }
  Out.Bmp.SetSize(200, 160);
  TCanvas& C = Out.Bmp.Canvas();
  C.Brush().SetColor(clWhite);
  C.FillRect({0, 0, 200, 160});
  G.ShowMoleculeInABox(C, dmSkeleton, 10, 150, 190, 10, 0);
  Out.WholeCounts();
}

} // namespace zef::aa_scenes

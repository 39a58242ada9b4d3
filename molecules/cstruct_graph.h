// The bond graph of a connection table as the ring and substructure searches walk it: each
// valid atom's partners, those of its own slots first in slot order, then the atoms that
// record a bond to it on their side only. A bond recorded on either atom counts; its type is
// the one on the lower-numbered atom's side when both record it, as MakeSymmetricConnections
// would settle it. Partner indexes outside 1..NAtoms and bonds of an atom to itself are left
// out. Internal to the molecules library.
#pragma once

#include <array>
#include <cstdint>

#include "ZEF_cstruct.h"

namespace zef::detail {

struct TBondGraph {
  int32_t N = 0;                                     // atoms 1..N
  int32_t NEdges = 0;                                // distinct bonds
  std::array<uint8_t, MaxNAtoms + 1> Deg{};          // partners of each atom
  std::array<std::array<uint8_t, MaxNAtoms>, MaxNAtoms + 1> Nb{};  // partners, Deg[a] of them
  std::array<std::array<uint8_t, MaxNAtoms + 1>, MaxNAtoms + 1> Type{};  // bond type, 0 = none

  // Reads the bonds of Tab's valid atoms.
  void Build(const TCTab& Tab);
  bool Bonded(int32_t A, int32_t B) const { return Type[A][B] != 0; }
  // The number of connected fragments (an atom without bonds is a fragment of its own).
  int32_t Fragments() const;
};

} // namespace zef::detail

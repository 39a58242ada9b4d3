#!/usr/bin/python3
"""Times RDKit's Compute2DCoords on the molecules of data/molecules/druglike.txt (read from
their SMILES beforehand), per molecule, for comparison with BM_Compute2DCoords_Set of
zef-bench-molecules; the first pass and the median of the passes are printed. Then counts the
layouts that break the bounds the suite's own layout keeps: two unbonded atoms closer than half
the mean bond length, or a bond beyond 10 % of the mean.

Run with Debian's RDKit (package python3-rdkit):
    /usr/bin/python3 bench/peers/rdkit_depict.py
"""
import math
import os
import statistics
import time

from rdkit import Chem, RDLogger
from rdkit.Chem import rdDepictor

SET = os.path.join(os.path.dirname(__file__), "..", "..", "data", "molecules", "druglike.txt")
PASSES = 5


def within_bounds(mol):
    conf = mol.GetConformer()
    pos = [conf.GetAtomPosition(i) for i in range(mol.GetNumAtoms())]
    bonded = {(b.GetBeginAtomIdx(), b.GetEndAtomIdx()) for b in mol.GetBonds()}
    bonded |= {(j, i) for i, j in bonded}
    lengths = [math.dist((pos[i].x, pos[i].y), (pos[j].x, pos[j].y)) for i, j in bonded if i < j]
    if not lengths:
        return True
    mean = sum(lengths) / len(lengths)
    if any(abs(d - mean) > 0.1 * mean for d in lengths):
        return False
    n = len(pos)
    for i in range(n):
        for j in range(i + 1, n):
            if (i, j) not in bonded and math.dist((pos[i].x, pos[i].y), (pos[j].x, pos[j].y)) < 0.5 * mean:
                return False
    return True


def main():
    RDLogger.DisableLog("rdApp.*")
    with open(SET) as f:
        lines = f.read().splitlines()
    smiles = [lines[i].split(" ", 2)[2] for i in range(0, len(lines), 3)]
    mols = [m for m in (Chem.MolFromSmiles(s) for s in smiles) if m is not None]
    times = []
    for _ in range(PASSES):
        start = time.perf_counter()
        for m in mols:
            rdDepictor.Compute2DCoords(m)
        times.append((time.perf_counter() - start) / len(mols))
    print("Compute2DCoords: first %.2f us, median %.2f us per molecule (%d molecules)"
          % (times[0] * 1e6, statistics.median(times) * 1e6, len(mols)))
    bad = sum(1 for m in mols if not within_bounds(m))
    print("layouts out of bounds: %d of %d (%.1f %%)" % (bad, len(mols), 100.0 * bad / len(mols)))


if __name__ == "__main__":
    main()

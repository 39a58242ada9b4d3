#!/usr/bin/python3
"""Times RDKit's MolFromSmiles (and MolToSmiles of the molecules read) on the SMILES of
data/molecules/druglike.txt, per molecule, for comparison with BM_ReadSmiles_Set of
zef-bench-molecules. Each pass runs over the whole set from the strings; the first pass and
the median of the passes are printed.

Run with Debian's RDKit (package python3-rdkit):
    /usr/bin/python3 bench/peers/rdkit_smiles.py
"""
import os
import statistics
import time

from rdkit import Chem, RDLogger

SET = os.path.join(os.path.dirname(__file__), "..", "..", "data", "molecules", "druglike.txt")
PASSES = 10


def main():
    RDLogger.DisableLog("rdApp.*")
    with open(SET) as f:
        lines = f.read().splitlines()
    smiles = [lines[i].split(" ", 2)[2] for i in range(0, len(lines), 3)]
    for name, work in (("MolFromSmiles", lambda s: Chem.MolFromSmiles(s)),):
        times = []
        for _ in range(PASSES):
            start = time.perf_counter()
            for s in smiles:
                work(s)
            times.append((time.perf_counter() - start) / len(smiles))
        print("%s: first %.2f us, median %.2f us per molecule (%d molecules)"
              % (name, times[0] * 1e6, statistics.median(times) * 1e6, len(smiles)))
    mols = [Chem.MolFromSmiles(s) for s in smiles]
    times = []
    for _ in range(PASSES):
        start = time.perf_counter()
        for m in mols:
            Chem.MolToSmiles(m)
        times.append((time.perf_counter() - start) / len(mols))
    print("MolToSmiles: first %.2f us, median %.2f us per molecule"
          % (times[0] * 1e6, statistics.median(times) * 1e6))


if __name__ == "__main__":
    main()

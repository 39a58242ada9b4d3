#!/usr/bin/python3
"""Times RDKit's ring perception (Chem.GetSymmSSSR) and substructure test
(Mol.HasSubstructMatch) on the benchmark set data/molecules/druglike.txt, for comparison with
bench/molecules_bench.cpp (zef-bench-molecules). Only for reference figures; nothing in the
build or the tests runs it.

Run with Debian's RDKit (package python3-rdkit):  /usr/bin/python3 scripts/time_rdkit_rings.py

The molecules are read from the SMILES on each header line of the set and parsed once before
timing. Each figure is the best of five passes over the whole set, in microseconds per
molecule; the Python call adds its own overhead of well under a microsecond per call.

Ring perception is timed on unsanitised copies of the molecules (read with sanitize=False):
a sanitised molecule carries its ring information already and GetSymmSSSR would only hand it
back. Fresh copies are made outside the timed loop before every pass.
"""
import os
import time

from rdkit import Chem

SET = os.path.join(os.path.dirname(__file__), "..", "data", "molecules", "druglike.txt")
QUERIES = [
    ("benzene", "c1ccccc1"),
    # As SMARTS, the same as the benchmark's query: elements and bond orders only.
    ("carboxylic_acid", "[#6](=[#8])(-[#8])-[#6]"),
    ("piperazine", "N1CCNCC1"),
]


def load(sanitize=True):
    mols = []
    with open(SET) as f:
        lines = f.read().splitlines()
    for i in range(0, len(lines) - 2, 3):
        smiles = lines[i].split(None, 2)[2]
        mol = Chem.MolFromSmiles(smiles, sanitize=sanitize)
        if mol is not None:
            mols.append(mol)
    return mols


def ring_time(mols, passes=5):
    """Best time of a pass of GetSymmSSSR over fresh copies of mols."""
    best = None
    for _ in range(passes):
        copies = [Chem.Mol(m) for m in mols]
        t0 = time.perf_counter()
        for c in copies:
            Chem.GetSymmSSSR(c)
        t = time.perf_counter() - t0
        best = t if best is None or t < best else best
    return best


def best_of(passes, fn):
    best = None
    for _ in range(passes):
        t0 = time.perf_counter()
        fn()
        t = time.perf_counter() - t0
        best = t if best is None or t < best else best
    return best


def main():
    mols = load()
    n = len(mols)
    print("%d molecules" % n)

    raw = load(sanitize=False)
    print("GetSymmSSSR        %8.2f us/molecule" % (ring_time(raw) / len(raw) * 1e6))

    for name, smarts in QUERIES:
        query = Chem.MolFromSmarts(smarts) if name == "carboxylic_acid" else Chem.MolFromSmiles(smarts)
        hits = sum(1 for m in mols if m.HasSubstructMatch(query))
        t = best_of(5, lambda: [m.HasSubstructMatch(query) for m in mols])
        print("HasSubstructMatch %-16s %8.2f us/molecule  (%d hits)" % (name, t / n * 1e6, hits))

    for name, smiles in [("C60", "C12=C3C4=C5C6=C1C7=C8C9=C1C%10=C%11C(=C29)C3=C2C3=C4C4=C5C5=C9C6=C7"
                                 "C6=C7C8=C1C1=C8C%10=C%10C%11=C2C2=C3C3=C4C4=C5C5=C%11C%12=C(C6=C95)"
                                 "C7=C1C1=C%12C5=C%11C4=C3C3=C5C(=C81)C%10=C23"),
                         ("cubane", "C12C3C4C1C5C2C3C45")]:
        mol = Chem.MolFromSmiles(smiles)
        reps = 200
        t = ring_time([Chem.MolFromSmiles(smiles, sanitize=False)] * reps)
        sub = best_of(5, lambda: [mol.HasSubstructMatch(mol) for _ in range(reps)])
        print("%-8s GetSymmSSSR %8.2f us   HasSubstructMatch(self) %8.2f us" % (
            name, t / reps * 1e6, sub / reps * 1e6))


if __name__ == "__main__":
    main()

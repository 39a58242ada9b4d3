#!/usr/bin/python3
"""Checks that RDKit reads the V3000 molfile our writer wrote for a table to the molecule it
reads from our V2000 molfile of the same table.

Input: a file of lines "v2000-file<TAB>v3000-file" (as the test MDLFiles.RDKitReadsV3000AsV2000
writes them). For each line RDKit must read both files, and its canonical SMILES of the two
must be equal. Prints the mismatches and a summary; exit status 1 when there is one or when
nothing was checked.

Run with Debian's RDKit (package python3-rdkit):
    /usr/bin/python3 scripts/check_molfiles_rdkit.py FILE
"""
import sys

from rdkit import Chem, RDLogger


def canonical(path):
    mol = Chem.MolFromMolFile(path)
    return None if mol is None else Chem.MolToSmiles(mol)


def main():
    RDLogger.DisableLog("rdApp.*")
    with open(sys.argv[1]) as f:
        pairs = [line.rstrip("\n").split("\t") for line in f if line.count("\t") == 1]
    failed = 0
    for v2000_file, v3000_file in pairs:
        v2000, v3000 = canonical(v2000_file), canonical(v3000_file)
        if v2000 is None or v2000 != v3000:
            failed += 1
            print("differs: %s (%s) and %s (%s)" % (v2000_file, v2000, v3000_file, v3000))
    print("%d pairs checked, %d read by RDKit as different molecules" % (len(pairs), failed))
    sys.exit(1 if failed or not pairs else 0)


if __name__ == "__main__":
    main()

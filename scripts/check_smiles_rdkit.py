#!/usr/bin/python3
"""Checks that RDKit reads the SMILES our writer wrote to the molecule it reads from the
original string.

Input: a file of lines "original<TAB>written<TAB>written..." (as the test
SmilesRDKit.WrittenStringsReadBackInRDKit writes them). For each line, RDKit's canonical SMILES
of the original, without stereo marks and atom classes (our tables hold neither), must equal
RDKit's canonical SMILES of every written string. An isotope equal to the element's integer
atomic weight ("[12C]") is the table's default and is written as the plain element; such lines
are compared with that isotope taken off. Prints the mismatches and a summary; exit status 1
when there is one.

Run with Debian's RDKit (package python3-rdkit):
    /usr/bin/python3 scripts/check_smiles_rdkit.py FILE
"""
import sys

from rdkit import Chem, RDLogger


def canonical(smiles, strip_default_isotopes):
    mol = Chem.MolFromSmiles(smiles)
    if mol is None:
        return None
    Chem.RemoveStereochemistry(mol)
    table = Chem.GetPeriodicTable()
    for atom in mol.GetAtoms():
        atom.SetAtomMapNum(0)
        if strip_default_isotopes and atom.GetIsotope() == round(table.GetAtomicWeight(atom.GetAtomicNum())):
            atom.SetIsotope(0)
    return Chem.MolToSmiles(mol)


def main():
    RDLogger.DisableLog("rdApp.*")
    checked = failed = 0
    with open(sys.argv[1]) as f:
        for line in f:
            fields = line.rstrip("\n").split("\t")
            if len(fields) < 2:
                continue
            want = canonical(fields[0], True)
            if want is None:
                continue
            checked += 1
            for written in fields[1:]:
                got = canonical(written, True)
                if got != want:
                    failed += 1
                    print("differs: %s -> %s (RDKit: %s, not %s)" % (fields[0], written, got, want))
                    break
    print("%d molecules checked, %d read back by RDKit as another molecule" % (checked, failed))
    sys.exit(1 if failed or not checked else 0)


if __name__ == "__main__":
    main()

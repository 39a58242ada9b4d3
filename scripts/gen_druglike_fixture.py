#!/usr/bin/python3
"""Writes data/molecules/druglike.txt, the molecule set of the ring and substructure
benchmark: drug-sized structures from the NCI sample that Debian's rdkit-data package ships
(/usr/share/RDKit/Data/NCI/first_5K.smi). Only for making the fixture; nothing in the build or
the tests runs it.

Run with Debian's RDKit (packages python3-rdkit, rdkit-data):
    /usr/bin/python3 scripts/gen_druglike_fixture.py

Kept: structures that RDKit reads, with 12..63 atoms other than hydrogen, a molecular weight
of at most 700, no atom with more than ten bonds and at least one ring; at most 3000 of them,
in the order of the source. Hydrogens stay implicit.

Format, per molecule, three lines:
    n m SMILES                 atom and bond counts; the SMILES the molecule came from
    Sym[/charge] ...           n element symbols, a formal charge after '/' ("O/-1")
    a b t a b t ...            m bonds: atom numbers (1-based) and type 1, 2, 3 or 4 (aromatic)
"""
import os

from rdkit import Chem, RDLogger
from rdkit.Chem import Descriptors

SOURCE = "/usr/share/RDKit/Data/NCI/first_5K.smi"
OUT = os.path.join(os.path.dirname(__file__), "..", "data", "molecules", "druglike.txt")
LIMIT = 3000


def bond_type(bond):
    if bond.GetIsAromatic():
        return 4
    return {Chem.BondType.SINGLE: 1, Chem.BondType.DOUBLE: 2, Chem.BondType.TRIPLE: 3}.get(
        bond.GetBondType())


def main():
    RDLogger.DisableLog("rdApp.*")
    lines = []
    kept = 0
    with open(SOURCE) as src:
        for row in src:
            parts = row.split()
            if not parts:
                continue
            mol = Chem.MolFromSmiles(parts[0])
            if mol is None:
                continue
            n = mol.GetNumAtoms()
            if not 12 <= n <= 63 or Descriptors.MolWt(mol) > 700:
                continue
            if mol.GetRingInfo().NumRings() == 0:
                continue
            if any(a.GetDegree() > 10 for a in mol.GetAtoms()):
                continue
            types = [bond_type(b) for b in mol.GetBonds()]
            if None in types:
                continue
            atoms = []
            for a in mol.GetAtoms():
                sym = a.GetSymbol()
                if a.GetFormalCharge():
                    sym += "/%d" % a.GetFormalCharge()
                atoms.append(sym)
            bonds = []
            for b, t in zip(mol.GetBonds(), types):
                bonds.append("%d %d %d" % (b.GetBeginAtomIdx() + 1, b.GetEndAtomIdx() + 1, t))
            lines.append("%d %d %s" % (n, mol.GetNumBonds(), Chem.MolToSmiles(mol)))
            lines.append(" ".join(atoms))
            lines.append(" ".join(bonds))
            kept += 1
            if kept >= LIMIT:
                break
    with open(OUT, "w") as out:
        out.write("\n".join(lines) + "\n")
    print("%d molecules written to %s" % (kept, os.path.normpath(OUT)))


if __name__ == "__main__":
    main()

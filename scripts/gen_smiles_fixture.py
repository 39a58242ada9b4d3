#!/usr/bin/python3
"""Writes data/molecules/smiles_reference.txt: for each SMILES of data/molecules/druglike.txt and
for a list of hand-made hard cases, the molecular formula (Hill order, RDKit's CalcMolFormula
without the charge), the total formal charge and the number of hydrogens RDKit gives when it
reads the string. Only for making the fixture; nothing in the build or the tests runs it.

Run with Debian's RDKit (package python3-rdkit):
    /usr/bin/python3 scripts/gen_smiles_fixture.py

Format, one molecule a line, tab-separated:
    SMILES  formula  charge  hydrogens
"""
import os
import re

from rdkit import Chem, RDLogger
from rdkit.Chem import rdMolDescriptors

HERE = os.path.dirname(__file__)
DRUGLIKE = os.path.join(HERE, "..", "data", "molecules", "druglike.txt")
OUT = os.path.join(HERE, "..", "data", "molecules", "smiles_reference.txt")

# Charged aromatics, pyrrole-type nitrogen, fused, spiro and bridged rings, isotopes, several
# fragments, explicit hydrogens and every bond symbol.
HARD = [
    "c1ccccc1", "c1cc[nH]c1", "Cn1cccc1", "c1ccncc1", "c1cc[n+](C)cc1", "[n-]1cccc1",
    "c1ccc2[nH]ccc2c1", "O=c1cc[nH]cc1", "c1ccc2ccccc2c1", "c1ccc2cc3ccccc3cc2c1",
    "C1CC2CCC1C2", "C12CC(C1)C2", "C1CCC2(CC1)CCCC2", "[cH-]1cccc1", "c1cc[o+]cc1",
    "[13CH4]", "[2H]C([2H])([2H])Cl", "[H][H]", "[H+]", "[Na+].[Cl-]", "CC(=O)[O-].[NH4+]",
    "C#N", "C=C=C", "C/C=C/C", "C/C=C\\C", "N[C@@H](C)C(=O)O", "N[C@H](C)C(=O)O",
    "OS(=O)(=O)O", "CS(C)=O", "O=P(O)(O)O", "[O-][N+](=O)c1ccccc1", "C%10CCCCC%10",
    "c1ccc(-c2ccccc2)cc1", "C1=CC=CC=C1", "c1ccsc1", "c1ccoc1", "c1cnc[nH]1",
    "Cc1nc2ccccc2s1", "[Fe+2].[Cl-].[Cl-]", "B(O)(O)O", "c1ccc2c(c1)[nH]c1ccccc12",
    "OC(=O)C1=CC=CC=C1", "C1CC1", "N#N", "[C-]#[O+]", "c1cc2ccc3cccc4ccc(c1)c2c34",
]


def main():
    RDLogger.DisableLog("rdApp.*")
    smiles = []
    with open(DRUGLIKE) as f:
        lines = f.read().splitlines()
    for i in range(0, len(lines), 3):
        smiles.append(lines[i].split(" ", 2)[2])
    out = []
    for s in smiles + HARD:
        mol = Chem.MolFromSmiles(s)
        if mol is None:
            raise SystemExit("RDKit does not read " + s)
        formula = rdMolDescriptors.CalcMolFormula(mol)
        # CalcMolFormula appends the charge ("+", "-2"): the charge is a column of its own.
        formula = re.sub(r"[+-][0-9]*$", "", formula)
        charge = Chem.GetFormalCharge(mol)
        hydrogens = sum(a.GetTotalNumHs() for a in mol.GetAtoms()) + sum(
            1 for a in mol.GetAtoms() if a.GetAtomicNum() == 1)
        out.append("%s\t%s\t%d\t%d" % (s, formula, charge, hydrogens))
    with open(OUT, "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""Writes the molfile fixtures of data/molecules/ (one V2000 molfile per structure, 2-D
coordinates from RDKit's Compute2DCoords, Kekule bonds, charges and isotopes in "M  CHG" and
"M  ISO" lines) and data/molecules/sample.sdf, a small SD file whose records carry numeric data
items and CAS numbers. Only for making the fixtures; nothing in the build or the tests runs it.

Run with Debian's RDKit (package python3-rdkit):  /usr/bin/python3 scripts/gen_molfiles.py
"""
import os

from rdkit import Chem
from rdkit.Chem import AllChem

# (file name, structure name, SMILES)
MOLECULES = [
    ("caffeine", "caffeine", "Cn1cnc2c1c(=O)n(C)c(=O)n2C"),
    ("aspirin", "aspirin", "CC(=O)Oc1ccccc1C(=O)O"),
    ("ibuprofen", "ibuprofen", "CC(C)Cc1ccc(cc1)C(C)C(=O)O"),
    ("cholesterol", "cholesterol",
     "C[C@H](CCCC(C)C)[C@H]1CC[C@@H]2[C@@]1(CC[C@H]3[C@H]2CC=C4[C@@]3(CC[C@@H](C4)O)C)C"),
    ("naphthalene", "naphthalene", "c1ccc2ccccc2c1"),
    ("cubane", "cubane", "C12C3C4C1C5C2C3C45"),
    ("sodium_benzoate", "sodium benzoate", "[Na+].[O-]C(=O)c1ccccc1"),
    ("testosterone", "testosterone",
     "C[C@]12CC[C@H]3[C@H]([C@@H]1CC[C@@H]2O)CCC4=CC(=O)CC[C@]34C"),
    ("paracetamol", "paracetamol", "CC(=O)Nc1ccc(O)cc1"),
    ("chloroform_d", "chloroform-d", "[2H]C(Cl)(Cl)Cl"),
]

# (structure name, SMILES, data items in the order written)
SD_RECORDS = [
    ("caffeine", "Cn1cnc2c1c(=O)n(C)c(=O)n2C",
     [("MELTP", "235"), ("CAS_RN", "58-08-2"), ("SOURCE", "fixture")]),
    ("paracetamol", "CC(=O)Nc1ccc(O)cc1",
     [("MELTP", "169"), ("DENSI", "1.263"), ("CASREGNR", "103-90-2")]),
    ("naphthalene", "c1ccc2ccccc2c1",
     [("MELTP", "80.26"), ("BOILP", "218"), ("CAS_RN", "91-20-3")]),
]


def molecule(name, smiles):
    mol = Chem.MolFromSmiles(smiles)
    AllChem.Compute2DCoords(mol)
    mol.SetProp("_Name", name)
    return mol


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "molecules")
    os.makedirs(out, exist_ok=True)
    for file_name, name, smiles in MOLECULES:
        block = Chem.MolToMolBlock(molecule(name, smiles), forceV3000=False)
        with open(os.path.join(out, file_name + ".mol"), "w", newline="\n") as f:
            f.write(block)
    with open(os.path.join(out, "sample.sdf"), "w", newline="\n") as f:
        for name, smiles, items in SD_RECORDS:
            f.write(Chem.MolToMolBlock(molecule(name, smiles)))
            for key, value in items:
                f.write(">  <%s>  (1)\n%s\n\n" % (key, value))
            f.write("$$$$\n")


if __name__ == "__main__":
    main()

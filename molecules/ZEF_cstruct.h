// TCTab, the connection table of one chemical structure: up to 63 atoms, each with element,
// mass number, charge, up to ten bonds and a 3-D position, plus a name and a CAS registry
// number. It is edited atom by atom, answers geometric queries and computes hydrogen counts,
// the molecular formula and the molecular weight.
//
// Atom indexes run from 1 to NAtoms. Every accessor checks its index; a getter outside gives
// 0 (or a cleared record), a setter outside does nothing. A partner index stored in a bond
// slot is only followed when it names a valid atom. No operation raises.
//
// Change notification: Clear, CopyFrom, the array setters, SetCASNr and
// SetCoordinatesPresent(false) call Changed; the structural edits (AddAtom, DeleteAtom,
// RemoveHydrogen, MakeConnection, EnterConn, MakeSymmetricConnections, JoinFragment,
// LinkFragment), RotateWithPCA and writes of NAtoms do not, so code that edits through them
// calls Changed itself.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ZEF_CData.h"
#include "ZEF_cform.h"
#include "classes/object.h"
#include "rtl/streams.h"
#include "rtl/textfile.h"

namespace zef {

// ---- Limits and records ----------------------------------------------------------------------

constexpr int32_t MaxNAtoms = 63;      // atoms of a table
constexpr int32_t MaxConn = 10;        // bonds of an atom
constexpr int32_t MaxRings = 100;      // rings of a ring list
constexpr int32_t MaxRingSize = 64;    // atoms of a ring

// Bond types of TypConn.
constexpr uint8_t btSingle = 1;
constexpr uint8_t btDouble = 2;
constexpr uint8_t btTriple = 3;
constexpr uint8_t btAromatic = 4;

// AtDispAtb of an atom without a colour of its own.
constexpr uint32_t NoAtomColor = 0x80000000u;

// Partner indexes (0 = empty slot; occupied slots stand at the front) or bond types.
using BondListType = TOneBasedArray<uint8_t, MaxConn>;

// One atom.
struct CTElem {
  uint8_t AtNum = 0;     // atomic number 1..103, 0 = no element
  uint8_t AtWeight = 0;  // mass number, 0 = not set
  uint8_t AtFlag = 0;    // free marker; the join label of JoinFragment and LinkFragment
  uint8_t Attrib = 0;    // structural attribute bits (or a query's required attributes)
  int8_t Charge = 0;     // formal charge
  BondListType ConnTo;   // partner indexes
  BondListType TypConn;  // bond type of the slot of the same number (btSingle ... btAromatic)
  TOneBasedArray<float, 3> Coords;  // x, y, z
  // Display attributes: bits 0..25 the colour, bits 28..30 a visibility 0..7, bit 31 set when
  // no colour is set.
  uint32_t AtDispAtb = NoAtomColor;
};

// Sets every field to 0 and AtDispAtb to NoAtomColor.
void ClearCTElem(CTElem& Elem);

// One flag per atom index.
using AtFlagType = TOneBasedArray<uint8_t, MaxNAtoms>;

struct AtListType {
  int32_t NrAtoms = 0;
  TOneBasedArray<int32_t, MaxNAtoms> AtList;
};

// A ring as its atom indexes in ring order.
struct RingType {
  uint8_t RingSize = 0;
  TOneBasedArray<uint8_t, MaxRingSize> AtList;
};

struct RingListType {
  int32_t NrOfRings = 0;
  TOneBasedArray<RingType, MaxRings> RList;
};

// A numeric data item of a structure record: a name of at most 15 single-byte characters and
// its value.
struct TPropRec {
  std::string ID;
  double Par = 0;
};
using TProps = TOneBasedArray<TPropRec, 20>;

// The unit of the coordinates; the table only stores it.
enum CoordUnitType : uint8_t { cuUnknown, cuPixel, cuNanoM, cuPicoM, cuAngstrom };

// Kinds of structural fragments that can be counted in a table.
enum FrgType : uint8_t {
  NSglBnd, NCCSgl, NDblBnd, NCCDbl, NTrplBnd, NCCTrpl, NAroBnd, NBranch, XCnt, COOH,
  COO, NO2, AnyCO, AroCl, AroBr, AnyOH, PhOH, NH2, NHR, NR2,
  NCON, CN, CONR2, CHO, COX, AnySO, OCH3, NO, NNH2
};

// Modes of a substructure comparison, for applications.
enum SSSMode : uint8_t { smSkeleton, smAtoms, smBonds, smAtomAndBonds };

// ---- The connection table ----------------------------------------------------------------------

class TCTab : public TComponent {
public:
  explicit TCTab(TComponent* AOwner);

  // CAS registry number without dashes; 0 = none.
  int32_t BinCASNr = 0;
  // Number of valid atoms (0..63). Values outside are read as the nearest of 0 and 63.
  int32_t NAtoms = 0;
  CoordUnitType CoordUnits = cuUnknown;
  TNotifyEvent OnChange;

  const std::string& StrucName() const { return FStrucName; }
  void SetStrucName(const std::string& Value) { FStrucName = Value; }
  // BinCASNr as "7732-18-5" ("0-00-0" for none). Setting takes a well-formed number with a
  // correct check digit (blanks around it allowed) and keeps BinCASNr otherwise; Changed is
  // called either way.
  std::string CASNr() const { return FormatCASNr(BinCASNr); }
  void SetCASNr(const std::string& Value);
  // The check-digit rule of CAS numbers applied to n.
  bool CheckCASNr(int32_t n) const { return zef::CheckCASNr(n); }
  // Whether any coordinate of a valid atom is non-zero. Setting false zeroes all of them and
  // calls Changed; setting true does nothing.
  bool CoordinatesPresent() const;
  void SetCoordinatesPresent(bool Value);

  // ---- Atom fields (AtIx 1..NAtoms; setters store and call Changed, even unchanged) ----
  uint8_t AtNum(int32_t AtIx) const;
  // Only 1..103 is taken.
  void SetAtNum(int32_t AtIx, uint8_t Value);
  uint8_t AtWeight(int32_t AtIx) const;
  void SetAtWeight(int32_t AtIx, uint8_t Value);
  uint8_t AtFlag(int32_t AtIx) const;
  void SetAtFlag(int32_t AtIx, uint8_t Value);
  uint8_t AtAttrib(int32_t AtIx) const;
  void SetAttrib(int32_t AtIx, uint8_t Value);
  int8_t AtCharge(int32_t AtIx) const;
  void SetCharge(int32_t AtIx, int8_t Value);
  // Bond slot ConnIx (1..10): partner index and bond type.
  uint8_t AtConnTo(int32_t AtIx, int32_t ConnIx) const;
  void SetAtConnTo(int32_t AtIx, int32_t ConnIx, uint8_t Value);
  uint8_t AtTypConn(int32_t AtIx, int32_t ConnIx) const;
  void SetAtTypConn(int32_t AtIx, int32_t ConnIx, uint8_t Value);
  // Coordinate DimIx (1..3 for x, y, z), stored as a 32-bit float.
  double AtCoords(int32_t AtIx, int32_t DimIx) const;
  void SetAtCoords(int32_t AtIx, int32_t DimIx, double Value);
  // The whole record, display attributes included.
  CTElem AtomEntries(int32_t AtIx) const;
  void SetAtomEntries(int32_t AtIx, const CTElem& Value);
  // The number of occupied bond slots.
  int32_t NBonds(int32_t AtIx) const;

  // ---- Whole table ----
  // Empties the table as after construction, then Changed.
  void Clear();
  // Attrib := 0 for every valid atom (no Changed).
  void ClearAttributes();
  // Fires OnChange.
  void Changed();
  // Takes NAtoms, the name, CoordUnits, BinCASNr and every field of all 63 records except the
  // display attributes, which stay this table's own; then Changed.
  void CopyFrom(const TCTab& CTabSource);
  // Difference flags, 0 when equal: $0001 NAtoms, $0002 name (letter case ignored), $0004
  // CoordUnits, $0008 BinCASNr; over all 63 records (those beyond NAtoms read as cleared):
  // $0010 AtNum, $0020 AtWeight, $0040 AtFlag, $0080 Attrib, $0100 Charge, $0200 x, $0400 y,
  // $0800 z, $1000 a partner slot, $2000 a bond type slot. Display attributes are not compared.
  uint16_t CompareWith(const TCTab& CTabSource) const;

  // ---- Editing (no Changed) ----
  // Appends an atom with the element, mass number, flag, attributes, charge and coordinates
  // of AtomRec (not its display attributes) and records its bonds on the new atom only (see
  // EnterConn); MakeSymmetricConnections completes the partners. False when the table is full.
  bool AddAtom(const CTElem& AtomRec);
  // Removes an atom: every atom bonded to it is bonded instead to its other partners (with the
  // type of the removed atom's bond to them, as far as its ten slots allow), so deleting the
  // middle of a chain joins the ends and deleting a terminal atom just drops it; then the last
  // atom moves into the freed index.
  void DeleteAtom(int32_t AtomNr);
  // Deletes every hydrogen atom.
  void RemoveHydrogen();
  // CType 1..255 bonds At1 and At2 on both atoms, or retypes their bond; CType 0 removes it.
  // False for an invalid index, At1 = At2, a new bond that either atom has no free slot for
  // (nothing changes then), or a removal of atoms that are not bonded.
  bool MakeConnection(int32_t At1, int32_t At2, uint8_t CType);
  // Records one side of a bond on the valid atom AtIx: the slot already naming Connto is
  // retyped, otherwise the first empty slot takes it. Nothing happens when Connto is outside
  // 1..63 or equals AtIx, TypConn is outside 0..255, or all ten slots name other atoms.
  void EnterConn(int32_t AtIx, int32_t Connto, int32_t TypConn);
  // Records every bond on its partner as well; where the two sides disagree on the type, the
  // lower-numbered atom's type wins.
  void MakeSymmetricConnections();
  // The bond type between At1 and At2, 0 when not bonded.
  uint8_t CheckConnect(int32_t At1, int32_t At2) const;
  // The largest number of bonds of an atom, with AtIx the first atom that has it; 0 and AtIx
  // unchanged for an empty table.
  int32_t MaxNBonds(int32_t& AtIx) const;
  // The number of valid atoms of element AtNum.
  int32_t AtomCount(uint8_t AtNum) const;
  // Whether some valid atom has no bond.
  bool ContainsUnconnectedAtom() const;

  // ---- Geometry ----
  // The mean position of the atoms; 0, 0, 0 for an empty table.
  void CalcMolCenter(double& spx, double& spy, double& spz) const;
  // The 2-D box, the mean x and y, and (the result) the mean bond length in x and y. The box
  // starts as MinX 10000, MaxX 0, MinY 7000, MaxY 0 and grows with the atoms; with at most
  // one atom it is 1..10000 x 1..7000 around (5000, 3500) and the result is 0.
  double CalcMolExtents(double& MinX, double& MinY, double& MaxX, double& MaxY, double& CentX,
                        double& CentY) const;
  // The highest atom index within the given distance of (x, y, z) on every axis; -1 when none.
  int32_t FindAtomInBox(double x, double y, double z, double XRange, double YRange,
                        double ZRange) const;
  // The atom nearest to (x, y, z) in space (the lower index on ties) and its distance;
  // ClosestAtom 0 and Dist the largest double for an empty table.
  void FindClosestAtom(double x, double y, double z, int32_t& ClosestAtom, double& Dist) const;
  // Rotates the structure onto the principal axes of its x-y positions (taken about their
  // mean): the major axis becomes x, the minor one y. z stays out of the analysis but turns
  // with the structure, so a 3-D structure keeps its shape and handedness. The coordinates
  // are rounded to whole numbers (the table's pixel-like convention). Nothing changes for
  // fewer than two atoms.
  void RotateWithPCA();
  // Lays the structure out in the plane (z := 0), replacing any coordinates, for a table read
  // without them (a SMILES string, a table built atom by atom). Rings are regular polygons,
  // fused rings share their bond, perifused and bridged rings close with arcs of equal bonds
  // (a bridged system is also tried drawn around its longest cycle, its bridges inside, and
  // the better drawing kept), spiro rings turn away from each other; chains zig-zag at 120 degrees (straight through a
  // triple bond or an allene), the longest branch going on in the chain's direction;
  // substituents spread over the free side of their atom. Crowding is then relieved by
  // mirroring substituents across their bond, and where atoms still come within
  // 0.6 BondLength of each other or a bond strays beyond 8 % of BondLength, by a relaxation
  // that keeps bond lengths. Each fragment is turned so its long axis runs along x, and the
  // fragments stand side by side. With more than 99 % of drug-like molecules no two atoms
  // end closer than half a bond length and every bond within 10 % of BondLength; cages
  // (cubane, C60, bicyclo[2.2.2]octane), some bridged polycycles and metals closing four or
  // more chelate rings cannot be drawn so in the plane or are not yet. BondLength (default 1.5, the molfile
  // convention in angstrom) <= 0 or not finite does nothing. CoordUnits is not changed;
  // Changed is called once.
  void Compute2DCoords(double BondLength = 1.5);

  // ---- Hydrogens, formula, weight ----
  // The hydrogens atom AtIx carries, bonded hydrogen atoms and implicit ones; 0 for a hydrogen
  // atom. The implicit ones fill the element's standard valence (B 3, C 4, N 3, O 2, F 1,
  // Si 4, P 3, S 2, Cl 1, Ge 4, Br 1, I 1; none for other elements) after its bond orders,
  // an aromatic bond (or one of a type beyond 4) counting 1 and any aromatic bond one more.
  // A charge adds to the valence of N, O, P, S and the halogens (N+ like C, O- like F); on
  // boron and the carbon group, with fewer than four outer electrons, it acts as for the
  // element with that many electrons fewer or more (C+ like B, C- like N, B- like C), and a
  // charged carbon-group atom gets no aromatic extra (a tropylium carbon carries one
  // hydrogen). A neutral nitrogen with a partner besides the carbon of its triple bond gives -1 when that
  // carbon has no other bond (it compensates the hydrogen counted on the carbon of an
  // isocyanide R-N#C); a neutral phosphorus with bond orders summing to 4 carries one
  // hydrogen more than it has bonded (P(V) as in H-phosphonates), a charged one (phosphonium)
  // does not.
  int32_t NrHAtoms(int32_t AtIx) const;
  // All hydrogens of the structure: NrHAtoms summed over the atoms, plus each hydrogen atom
  // bonded to no other element (H2, a lone H+).
  int32_t CalcMissingH() const;
  // The formula: (1, 1, CalcMissingH) first when there are hydrogens, then each element and
  // mass number of the other atoms with its count, ordered C, H, N, O, S, P, F, Cl, Br, I and
  // the rest as they first occur. False, with BForm untouched, when more than 20 parts or a
  // hydrogen count beyond 255 would be needed.
  bool CalcMolecularFormula(TFormulaRec& BForm) const;
  // CalcMissingH times hydrogen's average weight plus the average weights of the other atoms;
  // mass numbers are not looked at.
  double CalcChemMolWeight() const;
  // The formula as compact text in Hill order (FormulaText of CalcMolecularFormula): "C2H6O"
  // for ethanol; empty when the formula cannot be formed.
  std::string MolecularFormulaText() const;
  // CalcMissingH times hydrogen's exact mass plus the exact masses of the other atoms (each
  // element's most abundant isotope; mass numbers are not looked at).
  double CalcExactMolWeight() const;
  // CalcMissingH plus the mass numbers of the other atoms, an atom without one counting its
  // element's integer atomic weight.
  int32_t CalcNominalMolWeight() const;

  // ---- Fragments (AtFlag as join label; no Changed) ----
  // Merges CTabSource (left unchanged): its atoms with label 0 are appended, an atom with a
  // label takes the place of this table's atom with the same label (the highest index when
  // several have it), taking over its element, mass number and charge and adding its bonds.
  // A labelled atom no atom here carries is dropped with its bonds, and so are atoms beyond
  // the 63rd.
  void JoinFragment(const TCTab& CTabSource);
  // Appends CtabSource's atoms (whole records) and bonds each labelled atom of this table by a
  // single bond to every appended atom with the same label. Nothing when the atoms would not
  // fit.
  void LinkFragment(const TCTab& CtabSource);

  // ---- Rings and substructures ----
  // None of these calls Changed. The ring searches keep their marks in local arrays and leave
  // AtFlag 0 on every valid atom. A bond recorded on either of its atoms counts (with the
  // lower-numbered atom's type where the sides disagree); each atom's own slots are followed
  // first, in slot order. Partner indexes outside 1..NAtoms are ignored. FragmentCode,
  // FragmentCount, StripfromChains, FindNextEndAtom and MatchAtomTemplate read the slots as
  // they are.

  // The fragment code of atom AtIx: bits 0..3 its index in the fragment element list
  // (H B C N O F Si P S Cl As Br Sn I, 15 = element 0), then for its k-th neighbour
  // (k = 1..4, neighbours by descending neighbour code) bits 6k-2..6k+3 hold
  // 4 * (neighbour's element index) + (bond type mod 4). NOuterBonds is the sum over the
  // partners of their bonds minus one. -1 when the atom or a partner is of an element outside
  // the list (or AtIx is invalid), -2 when the atom has more than four bonds.
  int32_t FragmentCode(int32_t AtIx, int32_t& NOuterBonds) const;
  // How often the fragment kind FrgCode occurs (bond kinds count bonds, the others atoms).
  int32_t FragmentCount(FrgType FrgCode) const;
  // The cycle rank: bonds - atoms + connected fragments (0 for an empty table). Bonds are
  // counted from both ends and halved.
  int32_t RingsInMolecule() const;
  // Every smallest ring through atom AtomIx, each as its atoms in ring order starting with
  // AtomIx; the result is the number of rings (0 for an invalid index or no ring). Rings with
  // the same atoms as a listed one are not listed again. A search that fills the 100 entries
  // of the list (or reaches its work bound) stops there and sets RingSearchTruncated.
  int32_t FindShortestRings(uint16_t AtomIx, RingListType& RingList);
  // The symmetrised smallest set of smallest rings: every ring that is not the sum (in the
  // cycle space) of smaller rings. This contains the smallest rings through each atom and a
  // minimum cycle basis, so there are never fewer rings than RingsInMolecule, and it does not
  // depend on the atom numbering (cubane gives its six faces, bicyclo[2.2.2]octane its three
  // six-rings, C60 its 12 pentagons and 20 hexagons). Rings are listed by size, each starting
  // with its lowest atom index. A result that would exceed the 100 entries keeps the smallest
  // rings (the basis first at each size) and sets RingSearchTruncated.
  int32_t FindSSSR(RingListType& RingList);
  // Whether the last FindShortestRings, FindSSSR or CalcAttributes stopped short of the
  // complete answer (ring list full or work bound reached).
  bool RingSearchTruncated() const { return FRingsTruncated; }
  // Rewrites Attrib from FindSSSR: $20 ring atom with $02 (ring of 3, 4 or more than 6 atoms),
  // $04 (five-ring) or $08 (six-ring), $80 in more than one ring, $01 in no ring, $40 chain end
  // (with $01), $10 more than two bonds. Result: the number of rings.
  int32_t CalcAttributes();
  // Deletes atoms with exactly one bond until none is left (a single remaining atom goes as
  // well); what remains are the ring atoms and the links between ring systems. Result NAtoms.
  int32_t StripfromChains();
  // The first index from AtIx on whose atom has exactly one bond; 0 when none.
  int32_t FindNextEndAtom(int32_t AtIx) const;
  // Whether this table has at least as many atoms of each element as CTabSmall.
  bool SumForContained(const TCTab& CTabSmall) const;
  // Whether the query CTabSmall occurs in this structure: a one-to-one map of query atoms to
  // structure atoms of the same element, carrying every query bond onto a structure bond (of
  // the same type with CompareBonds), each structure atom having at least the bonds of its
  // query atom and, where the query atom's Attrib is non-zero, all its bits. MatchedAtoms
  // marks the structure atoms of the match found (all 0 otherwise). An empty query is not
  // found. The search does at most SubStrucWorkLimit steps; beyond that it answers false
  // and SubStrucStatus tells the difference.
  bool SearchSubStruc(const TCTab& CTabSmall, AtFlagType& MatchedAtoms, bool CompareBonds);
  enum TSubStrucStatus : uint8_t { ssFound, ssNotFound, ssWorkLimit };
  TSubStrucStatus SubStrucStatus() const { return FSubStrucStatus; }
  static constexpr int64_t SubStrucWorkLimit = 2000000;
  // The atoms fitting a template, in ascending order: An > 0 only element An, An < 0 all but
  // element -An; Nb > 0 only atoms with exactly Nb bonds, Nb < 0 all but those; each non-zero
  // entry of TypB needs a bond of its own of that type on the atom (0 = no filter).
  void MatchAtomTemplate(int8_t An, int8_t Nb, const BondListType& TypB,
                         AtListType& AtomsMatched) const;

  // ---- Files ----
  // Readers and writers of the MDL formats (SD records with their numeric data items,
  // molfiles, bare connection tables; read in the V2000 and the V3000 layout, written in
  // either) and of the two plain-text tables behind the marker words "CONTAB" and "CTABG".
  // A V3000 table is read from its "M  V30" lines (a line ending in "-" goes on in the next):
  // the counts, the atom block (element, coordinates, CHG= and MASS=; atoms named by the index
  // on their line) and the bond block of its CTAB; other blocks (collections, S-groups, 3-D
  // objects) and the other keywords are passed over without a fault. The caller opens and closes the file or
  // stream; a reader stops right behind what it used, so an SD file is walked record by record
  // by calling ReadFromMDLSDFile again.
  //
  // Every reader returns false when something in its input was wrong, and FileError and
  // FileErrorLine then say what and where (the first problem of that read). No reader raises
  // on bad input, none writes outside the 63 atom records or the ten bond slots, and after
  // each load no atom names a partner outside 1..NAtoms, itself, or one partner twice.
  // A refused MDL table (atom count outside 1..63, or a V3000 table without a CTAB and its
  // atom block) leaves the table as it was; a table that was read with faults keeps what
  // could be read, with the faulty lines skipped.
  enum TFileError : uint8_t {
    feNone,
    feNoInput,      // nothing (or no marker) to read
    feTruncated,    // the table ended before all its atoms or bonds
    feAtomCount,    // atom count outside 1..63
    feV3000,        // a V3000 table without a CTAB and its atom block
    feBadLine,      // a field that does not convert (short lines, touching numbers, NaN)
    feBadValue,     // a value beyond its field: mass number, charge, coordinate, data item
    feBadAtomIndex, // a bond to an atom outside the table or to the atom itself
    feBondType,     // a bond type outside 1..4 (kept as a single bond)
    feDuplicateBond,
    feTooManyBonds, // more than ten bonds on one atom
    feTableFull,    // more atoms than the table holds
  };
  // The first problem of the last read, and the line of the input it was found on (counted
  // from where that read started; 0 where the reader reads tokens rather than lines).
  TFileError FileError() const { return FFileError; }
  int32_t FileErrorLine() const { return FFileErrorLine; }

  // One SD record: the connection table, then its data items up to the "$$$$" line. Props
  // receives the values of the known numeric items (MELTP, BOILP, DENSI, ... in the order
  // met, at most 20; the other entries get an empty ID), and "CAS_RN" or "CASREGNR" sets
  // CASNr. Data headers are taken in the forms "> <X>", ">  <X>" and "> <X> (1)". A record
  // whose table is refused is still read to its end. Calls Changed.
  bool ReadFromMDLSDFile(TTextFile& F, TProps& Props);
  // A molfile: three header lines (the first becomes StrucName), then the table.
  bool ReadFromMDLMolFile(TTextFile& F);
  bool ReadFromMDLMolStream(TStream& InStream);
  // A bare connection table from its counts line through "M  END" (charges of "M  CHG" and
  // mass numbers of "M  ISO" lines replace those of the atom lines). Coordinates are scaled
  // to whole numbers 0..32767 filling 800 x 600 (the larger of the two scales, z alike).
  bool ReadFromMDLCTabFile(TTextFile& F);
  bool ReadFromMDLCTabStream(TStream& InStream);
  // Searches "/" followed by a word holding "CONTAB", then reads the table behind it with
  // ReadConnTabBody. Calls Changed.
  bool ReadFromClearTextFile(TTextFile& F);
  // The plain-text table: the counts L and N, L - 2N name lines, then N atoms as tokens
  // (number, AtNum, AtWeight, Attrib, Charge, x, y, z, bond count n <= 10, n partners,
  // n bond types). Calls Changed.
  bool ReadConnTabBody(TTextFile& F);
  // Searches "/" followed by a word holding "CTABG": counts L and N, L - N name lines, then
  // N atoms of AtNum, AtWeight, Attrib, Charge, x, y, eight partners (0 = none) and eight
  // bond types. Calls Changed.
  bool ReadFromClearTextFileCTABG(TTextFile& F);

  // The layouts the MDL writers write.
  enum TMDLFormat : uint8_t { mfV2000, mfV3000 };
  // The table, in V2000 by default: counts line, atom and bond blocks (the bond types as the
  // table holds them, 4 for aromatic), "M  CHG" and "M  ISO" where needed, "M  END". In V3000:
  // the counts line "  0  0  0     0  0            999 V3000", then "M  V30" lines: BEGIN
  // CTAB, COUNTS (atoms, bonds, 0 0 0), the atom block (index, symbol, x y z, 0, CHG= and MASS=
  // where needed), the bond block (index, type, both atoms; left out without bonds), END CTAB;
  // then "M  END". A V3000 line longer than 80 characters goes on in the next after a "-".
  // V3000 gives the table's aromatic bonds as single and double bonds, so that other programs
  // read them as bonds, not as a query: a Kekulé structure in which each atom whose valence
  // (less its bonds, aromatic ones as single, and its hydrogens) leaves room for a double bond
  // has one; a table whose aromatic bonds allow none keeps type 4. Both layouts read back
  // (ReadFromMDLCTabFile) to the same atoms and bonds, each atom's bonds in the same order,
  // V3000's aromatic bonds aside.
  void WriteToMDLCTabFile(TTextFile& F, TMDLFormat Format = mfV2000) const;
  void WriteToMDLCTabStream(TStream& OutStream, TMDLFormat Format = mfV2000) const;
  // A molfile: StrucName, a line with User (two characters kept), ProgName (eight), the date
  // and Regnum (when 0..999999), a line with comment, then the table.
  void WriteToMDLMolFile(TTextFile& F, const std::string& User, const std::string& ProgName,
                         int32_t Regnum, const std::string& comment,
                         TMDLFormat Format = mfV2000) const;
  void WriteToMDLMolStream(TStream& OutStream, const std::string& User,
                           const std::string& ProgName, int32_t Regnum,
                           const std::string& comment, TMDLFormat Format = mfV2000) const;
  // The "CONTAB" plain-text table, introduced by a line "/CONTAB ".
  void WriteToClearTextFile(TTextFile& F) const;
  // The hydrogen-suppressed graph for a connectivity-index program: a line "<Id> <atoms>
  // <bonds> <name>", then one line per atom other than hydrogen: its number, symbol, the
  // hydrogens it carries (NrHAtoms), its number of partners and their numbers (hydrogen
  // atoms left out and the others renumbered).
  void WriteToMolConnXFile(int32_t Id, TTextFile& F) const;

private:
  // NAtoms read as 0..63.
  int32_t Count() const;
  bool Valid(int32_t AtIx) const { return AtIx >= 1 && AtIx <= Count(); }
  CTElem& Atom(int32_t AtIx) { return FAtoms[static_cast<std::size_t>(AtIx - 1)]; }
  const CTElem& Atom(int32_t AtIx) const { return FAtoms[static_cast<std::size_t>(AtIx - 1)]; }
  // A field of a valid atom (0 otherwise), and the setter that stores and calls Changed.
  template <class T>
  T GetField(int32_t AtIx, T CTElem::*Field) const;
  template <class T>
  void SetField(int32_t AtIx, T CTElem::*Field, T Value);
  // Drops the slots of AtIx that name Partner, packing the rest; whether any was found.
  bool RemoveSlots(int32_t AtIx, int32_t Partner);
  // Whether atom AtIx can record a bond to Partner (a slot names it or one is empty).
  bool HasRoomFor(int32_t AtIx, int32_t Partner) const;

  std::string FStrucName;
  std::array<CTElem, MaxNAtoms> FAtoms{};

  // ---- Rings and substructures ----
  // The ring list of the last ring search was cut short.
  bool FRingsTruncated = false;
  TSubStrucStatus FSubStrucStatus = ssNotFound;
  // AtFlag := 0 on every valid atom, as the ring searches leave it.
  void ClearAtFlags();

  // ---- Files ----
  // Records the first problem of a read.
  void FileFault(TFileError Error, int32_t Line);
  // Drops partners outside 1..NAtoms, self-bonds and repeated partners, packing the slots.
  void RemoveInvalidBonds();
  // Scales the coordinates to whole numbers 0..32767 (see ReadFromMDLCTabFile).
  void NormaliseCoordinates();
  friend struct TMDLReader;
  friend struct TPlainTextReader;
  TFileError FFileError = feNone;
  int32_t FFileErrorLine = 0;
};

// ---- SMILES ----

// Why ReadSmiles refused a string.
enum TSmilesErrorKind : uint8_t {
  sekNone,
  sekEmpty,           // nothing to read
  sekSyntax,          // a character that cannot stand there
  sekUnknownElement,  // no element of the table ("Xx", "*", an aromatic symbol without one)
  sekBadIsotope,      // a mass number of 0 or beyond 255
  sekBadCharge,       // a charge beyond 15
  sekBracket,         // a bracket atom not closed
  sekBranch,          // an unbalanced or empty branch
  sekRingBond,        // a ring bond to the atom itself, doubling a bond, or with two symbols
  sekUnclosedRing,    // a ring number opened and never closed
  sekBond,            // a bond with no atom on one side, or one the table cannot hold ("$")
  sekKekule,          // aromatic atoms that single and double bonds cannot alternate over
  sekValence,         // hydrogens the table's hydrogen rule cannot give ("[CH3]", a radical)
  sekTooManyAtoms,    // more than MaxNAtoms atoms
  sekTooManyBonds,    // more than MaxConn bonds on one atom
};

struct TSmilesError {
  TSmilesErrorKind Kind = sekNone;
  int32_t Position = 0;  // 1-based byte position where the fault begins; 0 for sekNone, sekEmpty
  std::string Message;   // such as "unclosed ring at position 2"
  // What was read but not kept, even when the string was read: chirality, bond directions and
  // atom classes, each with its position, as: chirality "@@" dropped (the table holds no
  // stereo) at position 3.
  std::vector<std::string> Warnings;
};

// Reads a SMILES string (OpenSMILES) into Table, replaced only on success; false with Error
// filled in otherwise. Atoms are numbered as they are written; every part of a dotted string
// goes into the one table. Aromatic atoms and bonds (lower-case symbols, ":") are stored
// kekulized: single and double bonds alternating, so that the table's hydrogen rule (see
// NrHAtoms) gives each atom its hydrogens; the hydrogens of organic-subset atoms are those of
// their lowest normal valence that the bonds do not exceed, those of bracket atoms are as
// written, and a string whose hydrogens the rule cannot give is refused (sekValence). Explicit
// hydrogen atoms ("[H]", "[2H]") are atoms of the table. The table holds no stereo and no atom
// classes: they are read and dropped with a warning. Coordinates are left 0.
bool ReadSmiles(std::string_view Text, TCTab& Table, TSmilesError& Error);

// The forms WriteSmiles writes: aromatic rings in lower case with their ring bonds unwritten,
// or every bond single, double or triple (Kekulé).
enum TSmilesForm : uint8_t { sfAromatic, sfKekule };

// The table as a canonical SMILES: the same molecule, its atoms numbered in any order and held
// in any Kekulé structure (its double bonds moved around any ring of alternating bonds), gives
// the same string. Aromaticity is judged much as RDKit judges it, from what each atom brings to
// a ring, which no Kekulé structure changes: a double bond in a ring 1, a carbon's double bond
// out of the rings 0 to N, O, S or a halogen and 1 to another atom, the lone pair of
// pyrrole's NH, furan's O, [n-] or [cH-] 2, the empty orbital of [c+] or b 0. A ring of the
// smallest set whose atoms have an aromatic symbol is aromatic when they bring 4n + 2
// electrons, and so are sets of up to six fused rings whose atoms do together (azulene,
// indolizine; a bond two such rings share keeps its bond symbol unless a ring of its own is
// aromatic). Atoms are ranked by element, mass number, charge, bonds (aromatic ones as such,
// and the other ring bonds whose order differs between Kekulé structures as one kind),
// hydrogens, the size of their part and of the smallest ring through them, refined by their
// neighbours' ranks (ties broken one at a time); each part starts at its lowest-ranked atom
// and goes on to the neighbours in rank order. Ties that remain are between symmetric atoms
// in drug-like molecules; in contrived graphs whose atoms none of this tells apart without
// being symmetric, the tie break (and so the string) can still follow the numbering. The
// double bonds of both kinds of bond are placed by rank, within the aromatic rings where they
// can be. Atoms outside the organic subset, charged atoms, atoms with a mass number other than their
// element's integer atomic weight (which, like 0, is the table's default and is not written:
// "[12C]" comes back as "C") and atoms whose hydrogens a reader would not give them ("[nH]")
// are written in brackets with their hydrogens; hydrogen atoms of the table are written as
// atoms. Where a reader could not give an aromatic atom back its bonds and hydrogens, the
// molecule is written in Kekulé form.
// ReadSmiles reads the string back to a table with the same graph, charges, mass numbers and
// hydrogens. Empty for an empty table.
std::string WriteSmiles(const TCTab& Table, TSmilesForm Form = sfAromatic);

// ---- Rings and substructures ----

// A fragment code as text: the atom's symbol, then bond character and symbol of each
// neighbour ("C2O1O1C" for a carboxyl carbon); "ERROR" for a negative code.
std::string FragmentStr(int32_t code);
// Whether some ring of RingList contains every atom of Ring (sizes are not compared).
bool RingInRingList(const RingType& Ring, const RingListType& RingList);

} // namespace zef

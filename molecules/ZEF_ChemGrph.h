// TChemGraph: a control that owns one connection table (TCTab) and draws it as a 2-D
// structure diagram. Bonds are drawn as one, two or three parallel lines or a dashed line
// (aromatic); atom labels carry implicit hydrogens and charge signs and are shown according
// to a display mode, each in its own colour and style. The structure is scaled to fit the
// control inside a 3-D frame, or fitted into a box of any canvas with ShowMoleculeInABox. The
// control reports the atom nearest to the mouse, finds the ring or the unbranched chain
// nearest to a point, and relaxes the 2-D layout by a random search.
//
// Coordinates. Structure coordinates follow the molfile convention: x to the right and
// y UP. The drawing turns y round, so a structure looks on screen as it was drawn in the
// editor that wrote it. The transformation of the last drawing is
//   canvas x = round(x * Scale + XOffset),  canvas y = round(YOffset - y * Scale),
// and mouse positions are converted back with it (CanvasToStructure).
//
// Fit. The box of the atoms with finite coordinates is centred in the control (8 pixels of
// margin on each side) and scaled to fill it, the mean bond length on screen held at most
// MaxBondLeng pixels (0 or less: no limit). The label font size follows the bond length:
// round(Scale * meanbond / 5) + 4, held within 8..20. Atoms with a non-finite coordinate
// and their bonds are not drawn.
//
// Layout. With AutoLayout (the default), a structure of two or more atoms without coordinates
// (all of them 0, as read from a SMILES string) is laid out with TCTab::Compute2DCoords as
// soon as it changes, so it draws at once. Code that places the atoms of such a table itself
// through the coordinate setters turns AutoLayout off first: its first write of a 0 would
// otherwise find the table still without coordinates and lay it out.
//
// Painting. Every paint goes to an off-screen bitmap that is copied to the control in one
// step. The control repaints on each change of Structure (its OnChange is the control's),
// on each changed property and on AtColor and AtVisAttrib writes, unless SuppressPaint is set.
#pragma once

#include <cstdint>
#include <functional>
#include <random>
#include <string>

#include "ZEF_cstruct.h"
#include "ZEF_zefbase.h"
#include "controls/controls.h"
#include "graphics/canvas.h"

namespace zef {

// What the labels show:
//   dmSkeleton    bond lines; labels only for atoms without bonds or with a charge
//   dmHeteroOnly  labels for every atom that is not carbon, and for carbon without bonds or
//                 with a charge
//   dmAllAtoms    labels for every atom
//   dmNumbers     every atom shown by its index number
enum TCGDispMode : uint8_t { dmSkeleton, dmHeteroOnly, dmAllAtoms, dmNumbers };

// Fired when the mouse moves over the control: the atom nearest to the mouse (0 for an
// empty structure), its distance and the mouse position, both in structure coordinates.
using TMoveOverStructEvent =
    std::function<void(TObject* Sender, int32_t ClosestAtom, double Dist, TShiftState Shift,
                       double rMousePosX, double rMousePosY)>;

// Fired while painting, after background and frame and before the structure is drawn: lets
// an application mark atoms or bonds underneath the drawing (Transform and
// StructureToCanvas already hold the transformation of this drawing).
using TChemGraphDrawEvent = std::function<void(TObject* Sender, TCanvas& Canvas)>;

// The transformation of the last drawing (see the head of this file).
struct TChemTransform {
  double Scale = 1.0;
  double XOffset = 0.0;
  double YOffset = 0.0;
};

class TChemGraph : public TGraphicControl {
public:
  // The sides of ClipBoundary.
  enum TDirection : uint8_t { diLeft, diTop, diRight, diBottom };

  // A 300 x 200 control with an empty structure.
  explicit TChemGraph(TComponent* AOwner);
  ~TChemGraph() override;

  // The structure; owned by the control. Edits that call Changed repaint the control.
  TCTab Structure{nullptr};

  // ---- Looks (a changed value repaints; an unchanged one does nothing) ----
  TColor ColorBkg() const { return FColorBakG; }
  void SetColorBkg(TColor Value);  // default clBtnFace
  // Bond lines and the labels of atoms without a colour of their own.
  TColor ColorStructure() const { return FMolColor; }
  void SetColorStructure(TColor Value);  // default $000080 (maroon)
  // csBWG: frame lines gray $808080 and white; csSystem: the button shadow and highlight
  // system colours.
  TColorScheme ColorScheme() const { return FColorScheme; }
  void SetColorScheme(TColorScheme Value);  // default csBWG
  TCGDispMode DisplayMode() const { return FDispMode; }
  void SetDisplayMode(TCGDispMode Value);  // default dmSkeleton
  TFrameStyle FrameStyle() const { return FFrameStyle; }
  void SetFrameStyle(TFrameStyle Value);  // default fsRaised
  // Upper limit of the mean bond length on screen in pixels; 0 or less = none. Default 30.
  int32_t MaxBondLeng() const { return FMaxBondLeng; }
  void SetMaxBondLeng(int32_t Value);
  // Draws the coordinates as pixels: scale 1, x from the left edge, y up from the bottom row.
  bool DrawUnscaled() const { return FDrawAsIs; }
  void SetDrawUnscaled(bool Value);
  // Anti-aliasing of the structure (default on; the canvas's setting, see graphics/canvas.h),
  // on the control and by ShowMoleculeInABox (the canvas's own setting comes back afterwards):
  // bonds, ring lines, the dashes of aromatic bonds and the atom marks are smooth. Labels,
  // their boxes, the background and the frame stay exact; off, every pixel is the aliased
  // one. DrawMolRaw draws with the setting the canvas has.
  bool Antialiasing() const { return FAntialiasing; }
  void SetAntialiasing(bool Value);
  // Lays out a changed structure without coordinates (see the head of this file); default
  // true. Switching it on lays out at once when needed.
  bool AutoLayout() const { return FAutoLayout; }
  void SetAutoLayout(bool Value);
  // No painting while true; switching it off paints at once.
  bool SuppressPaint() const { return FSuppressPaint; }
  void SetSuppressPaint(bool Value);

  // ---- Per-atom display attributes (AtDispAtb of the atom record) ----
  // The atom's own colour (bits 0..25); 0 outside 1..NAtoms. Writing sets the colour and
  // clears bit 31 (no own colour), keeping the style bits; writes outside are ignored.
  TColor AtColor(int32_t AtIx) const;
  void SetAtColor(int32_t AtIx, TColor Value);
  // The label style bits 28..30 as 0..7: 1 bold, 2 inverse (box filled with the atom's
  // colour, text in the background colour), 4 italic; 0 outside 1..NAtoms. Writing stores
  // Value shifted to bit 28 (so 8 sets bit 31: the atom loses its own colour).
  uint8_t AtVisAttrib(int32_t AtIx) const;
  void SetAtVisAttrib(int32_t AtIx, uint8_t Value);
  // Limits for clipped drawing (DrawMolRaw with Clip); default 0, 0, 800, 600. Writing does
  // not repaint.
  int32_t ClipBoundary(TDirection ix) const;
  void SetClipBoundary(TDirection ix, int32_t ClipVal);

  // ---- Drawing ----
  // Paints the picture DrawTo draws, at the pixel ratio of the control's canvas (the screen's).
  void Paint() override;
  // Draws the control's picture (background, frame, structure fitted as Paint does) onto Bmp,
  // sized to the control at Bmp's pixel ratio: the same layout in units, bonds and labels set
  // at that resolution.
  void DrawTo(TBitmap& Bmp);
  // The picture as a PNG file (whatever the name's extension) drawn at DotsPerInch (pixel
  // ratio DotsPerInch / 96); the file records it. A resolution that is not a number, not
  // above zero or beyond the pixel-ratio limits raises EArgumentError naming it; a control
  // without area raises EInvalidGraphic, file errors the stream's exceptions.
  void SavePNG(const std::string& FileName, double DotsPerInch = 96);
  // Draws the structure fitted into the box llx..urx x lly..ury of any canvas (no margin),
  // mean bond length at most MaxBondLeng pixels when that is positive. The canvas font
  // becomes "Courier New" at the size of the fit and stays so. The box may be given in either
  // corner order.
  void ShowMoleculeInABox(TCanvas& Canvas, TCGDispMode DispMode, int32_t llx, int32_t lly,
                          int32_t urx, int32_t ury, int32_t MaxBondLeng);
  // Bonds and labels with the given transformation (stored as Transform); with Clip, bond
  // ends are held 4 pixels inside ClipBoundary and labels closer than 40 pixels to it are
  // left out. The canvas's brush style, pen colour and mode, brush colour and font colour
  // are restored afterwards.
  void DrawMolRaw(TCGDispMode DispMode, double Scale, double XOffset, double YOffset, bool Clip,
                  TCanvas& Canvas);
  // The label of atom AtIx: element symbol, implicit hydrogens and charge sign ("NH2",
  // "NH4+", "O-"); the result is its length.
  int32_t ConstructElemSymb(int32_t AtIx, std::string& Text) const;

  // ---- Transformation ----
  const TChemTransform& Transform() const { return FTransForm; }
  // A structure point on the canvas of the last drawing (saturated to 32 bits).
  TPoint StructureToCanvas(double x, double y) const;
  // A canvas point in structure coordinates; false (x, y untouched) while the last drawing
  // had no usable scale.
  bool CanvasToStructure(int32_t px, int32_t py, double& x, double& y) const;

  // ---- Searches in structure coordinates ----
  // The smallest ring nearest to (x, y): the rings through the atom nearest to the point
  // when there is only one, otherwise the ring through one of the six nearest atoms whose
  // atoms lie closest to the point in sum. Ring.RingSize 0 when there is none.
  void FindRingNextToCursor(float x, float y, RingType& Ring);
  // The unbranched chain nearest to (x, y): from the atom with at most two bonds nearest to
  // the point, the walks along atoms with two bonds in both directions up to an atom with one
  // or more than two bonds (or an atom already listed, so a ring of two-bond atoms is
  // listed once). The list starts at the end with the smaller x. Result = the number of
  // atoms listed; 1 with the single entry 0 when no atom qualifies.
  int32_t FindChainNexttoCursor(float x, float y, AtListType& ChainAtoms) const;
  // Relaxes x and y by a random search: 100 steps per atom, each moving one atom (two on
  // even steps) by up to IdealDist times a factor that falls from 1.1 towards 0 and stays
  // positive, kept when the layout scores at least as well. The score rewards distance
  // between unbonded atoms and penalises bonds away from IdealDist and 1-3 distances away
  // from 1.732 IdealDist. Atoms stay within the box of the starting layout grown by
  // IdealDist on each side, so separate fragments do not drift apart. z is not changed.
  // Nothing happens for an empty structure or IdealDist <= 0. Painting is not suppressed:
  // set SuppressPaint around the call to avoid repaints on every step.
  void OptimizeMolShape(int32_t IdealDist);
  // The score OptimizeMolShape maximises, for IdealDist.
  double LayoutScore(int32_t IdealDist) const;

  // ---- Events ----
  TMoveOverStructEvent OnMoveOverStruct;
  TChemGraphDrawEvent OnBeforeDrawStructure;

protected:
  // Runs the inherited handling (OnMouseMove), then fires OnMoveOverStruct.
  void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
  void MoveOverStruct(int32_t ClosestAtom, double Dist, TShiftState Shift, double rMousePosX,
                      double rMousePosY);
  void StructureHasChanged(TObject* Sender);

private:
  // The bonds of atom AtIx (only those to partners of higher index with HigherOnly).
  void DrawConnections(int32_t AtIx, bool HigherOnly, TCGDispMode DispMode, bool Clip,
                       TCanvas& Canvas);
  // The label of atom AtIx.
  void DispElemSymb(int32_t AtIx, TCGDispMode DispMode, bool Clip, TCanvas& Canvas);
  // The length of the label of atom AtIx that shortens its bonds in DispMode.
  int32_t LabelLength(int32_t AtIx, TCGDispMode DispMode) const;
  // The canvas point of atom AtIx; false for a non-finite coordinate.
  bool AtomPoint(int32_t AtIx, int32_t& px, int32_t& py) const;
  // Scale, offsets and font size that fit the structure into the box L..R x T..B.
  struct TFit {
    TChemTransform Tf;
    int32_t FontSize = 8;
  };
  TFit FitInto(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom,
               int32_t MaxBond) const;
  void DrawFrame(TCanvas& Cv, int32_t W, int32_t H) const;

  TColor FColorBakG = clBtnFace;
  TColor FMolColor = 0x000080;
  TColor FColBlackLine = 0;
  TColor FColGrayLine = 0x808080;
  TColor FColWhiteLine = 0xFFFFFF;
  TColorScheme FColorScheme = csBWG;
  TChemTransform FTransForm;
  int32_t FMaxBondLeng = 30;
  TFrameStyle FFrameStyle = fsRaised;
  int32_t FClipBounds[4] = {0, 0, 800, 600};
  TCGDispMode FDispMode = dmSkeleton;
  bool FSuppressPaint = false;
  bool FDrawAsIs = false;
  bool FAutoLayout = true;
  bool FLayingOut = false;  // Compute2DCoords is running on Structure
  bool FAntialiasing = true;
  std::mt19937 FRandom{20261213u};
};

} // namespace zef

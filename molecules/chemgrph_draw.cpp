// TChemGraph drawing: bonds shortened to the label boxes, labels with hydrogens and charges.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "ZEF_ChemGrph.h"
#include "rtl/mathfn.h"

namespace zef {

namespace {

// AtDispAtb layout: the own colour sits under 0x3FFFFFF, bit 28 is bold, bit 29 inverse, bit 30
// italic, and bit 31 selects the structure colour instead of the own colour.
constexpr uint32_t OwnColorMask = 0x3FFFFFFu;
constexpr uint32_t BoldBit = 1u << 28;
constexpr uint32_t InverseBit = 1u << 29;
constexpr uint32_t ItalicBit = 1u << 30;
constexpr uint32_t NoColorBit = 1u << 31;

int32_t Sign(int64_t v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

} // namespace

// v is ten times the charge plus the sum of the atom's bond type values, and it selects the
// hydrogen and charge suffix. Example: N with charge +1 and bond types summing to 2 gives v 12 and
// "NH2+". The length returned is what LabelLength uses as the label width in characters.
int32_t TChemGraph::ConstructElemSymb(int32_t AtIx, std::string& Text) const {
  const int32_t Z = Structure.AtNum(AtIx);
  const int32_t Charge = Structure.AtCharge(AtIx);
  int32_t v = Charge * 10;
  for (int32_t K = 1; K <= MaxConn; ++K)
    if (Structure.AtConnTo(AtIx, K) != 0) v += Structure.AtTypConn(AtIx, K);
  const char* Suffix = "";
  if (Z == 7 || Z == 15) {
    switch (v) {
    case 0: Suffix = "H3"; break;
    case 1: Suffix = "H2"; break;
    case 2: Suffix = "H"; break;
    case 10: Suffix = "H4+"; break;
    case 11: Suffix = "H3+"; break;
    case 12: Suffix = "H2+"; break;
    case 13: Suffix = "H+"; break;
    case 14: Suffix = "+"; break;
    case -9: Suffix = "H-"; break;
    case -8: case -7: Suffix = "-"; break;
    default: break;
    }
  } else if (Z == 8 || Z == 16) {
    switch (v) {
    case 1: Suffix = "H"; break;
    case 11: Suffix = "H2+"; break;
    case 12: Suffix = "H+"; break;
    case -9: case -8: Suffix = "-"; break;
    default: break;
    }
  } else if (Charge == -1) {
    Suffix = "-";
  } else if (Charge == 1) {
    Suffix = "+";
  }
  Text = CElemSymb(Z) + Suffix;
  return static_cast<int32_t>(Text.size());
}

// Gives the width in characters of the label a mode shows, or 0 where the mode shows none.
// DrawConnections uses it to stop bonds at the label. Numbers count as 1 below index 10 and as 2
// otherwise.
int32_t TChemGraph::LabelLength(int32_t AtIx, TCGDispMode DispMode) const {
  std::string Text;
  switch (DispMode) {
  case dmSkeleton:
    return Structure.AtCharge(AtIx) != 0 ? ConstructElemSymb(AtIx, Text) : 0;
  case dmHeteroOnly:
    return Structure.AtNum(AtIx) != 6 || Structure.AtCharge(AtIx) != 0
               ? ConstructElemSymb(AtIx, Text)
               : 0;
  case dmAllAtoms: return ConstructElemSymb(AtIx, Text);
  case dmNumbers: return AtIx < 10 ? 1 : 2;
  }
  return 0;
}

// Bonds are drawn before labels so that labels lie on top. Pen, brush and font colours, the brush
// style and the pen mode are saved first and restored at the end.
void TChemGraph::DrawMolRaw(TCGDispMode DispMode, double Scale, double XOffset, double YOffset,
                            bool Clip, TCanvas& Canvas) {
  FTransForm = {Scale, XOffset, YOffset};
  const TBrushStyle OldBrushStyle = Canvas.Brush().Style();
  const TColor OldPen = Canvas.Pen().Color(), OldBrush = Canvas.Brush().Color();
  const TColor OldFont = Canvas.Font().Color();
  const TPenMode OldMode = Canvas.Pen().Mode();
  Canvas.Pen().SetColor(FMolColor);
  Canvas.Pen().SetMode(pmCopy);
  Canvas.Brush().SetStyle(bsClear);
  Canvas.Font().SetColor(FMolColor);

  const int32_t N = std::clamp(Structure.NAtoms, 0, MaxNAtoms);
  // Atoms without bonds or with a charge. In skeleton mode their bonds are shortened as in hetero
  // mode, and their labels are drawn as in all-atoms mode.
  auto Lone = [&](int32_t I) { return Structure.NBonds(I) == 0 || Structure.AtCharge(I) != 0; };
  switch (DispMode) {
  case dmSkeleton:
    for (int32_t I = 1; I <= N; ++I)
      DrawConnections(I, true, Lone(I) ? dmHeteroOnly : dmSkeleton, Clip, Canvas);
    for (int32_t I = 1; I <= N; ++I)
      if (Lone(I)) DispElemSymb(I, dmAllAtoms, Clip, Canvas);
    break;
  case dmHeteroOnly:
    for (int32_t I = 1; I <= N; ++I) DrawConnections(I, true, dmHeteroOnly, Clip, Canvas);
    // Labels go on non-carbon atoms and also on lone or charged carbons.
    for (int32_t I = 1; I <= N; ++I)
      if (Structure.AtNum(I) != 6 || Lone(I)) DispElemSymb(I, dmAllAtoms, Clip, Canvas);
    break;
  case dmAllAtoms:
  case dmNumbers:
    for (int32_t I = 1; I <= N; ++I) DrawConnections(I, true, DispMode, Clip, Canvas);
    for (int32_t I = 1; I <= N; ++I) DispElemSymb(I, DispMode, Clip, Canvas);
    break;
  }

  Canvas.Brush().SetStyle(OldBrushStyle);
  Canvas.Pen().SetColor(OldPen);
  Canvas.Brush().SetColor(OldBrush);
  Canvas.Font().SetColor(OldFont);
  Canvas.Pen().SetMode(OldMode);
}

// For each connection slot of AtIx, the bond runs from the lower-indexed end, is shortened around
// the labels, is optionally held inside the clip bounds and is drawn by its type. g is half a
// character: font size 10 gives g 6, so "OH" gets a box of half-width 12 and half-height 6.
void TChemGraph::DrawConnections(int32_t AtIx, bool HigherOnly, TCGDispMode DispMode, bool Clip,
                                 TCanvas& Canvas) {
  const int32_t N = std::clamp(Structure.NAtoms, 0, MaxNAtoms);
  const int32_t g = Canvas.Font().Size() / 2 + 1;
  for (int32_t K = 1; K <= MaxConn; ++K) {
    const int32_t P = Structure.AtConnTo(AtIx, K);
    if (P < 1 || P > N || P == AtIx) continue;
    // Skipping lower-indexed neighbours draws each bond once when DrawMolRaw walks every atom.
    if (HigherOnly && P < AtIx) continue;
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    if (!AtomPoint(AtIx, x1, y1) || !AtomPoint(P, x2, y2)) continue;
    const int32_t nA = LabelLength(AtIx, DispMode), nB = LabelLength(P, DispMode);
    const int64_t dx = int64_t{x2} - x1, dy = int64_t{y2} - y1;
    // Coincident ends are not shortened.
    if (dx != 0 || dy != 0) {
      // Shorten the segment to the edges of the label boxes, half-width n * g and half-height
      // g around each atom; the direction towards the other end is that of the whole bond.
      const int64_t wA = int64_t{nA} * g, hA = nA > 0 ? g : 0;
      const int64_t wB = int64_t{nB} * g, hB = nB > 0 ? g : 0;
      const int32_t sx = Sign(dx), sy = Sign(dy);
      if (dx == 0) {
        y1 = RoundInt(y1 + hA * sy);
        y2 = RoundInt(y2 - hB * sy);
      } else if (dy == 0) {
        x1 = RoundInt(x1 + wA * sx);
        x2 = RoundInt(x2 - wB * sx);
      } else if (wA != 0 || hA != 0 || wB != 0 || hB != 0) {
        // The bond leaves box A through its top or bottom edge when |dx|·hA < |dy|·wA, and
        // otherwise through a side. Example: dx 30, dy 10, wA 12, hA 6 give 180 < 120, which is
        // false, so the side is used: x1 moves by 12 and y1 by 4.
        if (std::llabs(dx) * hA < std::llabs(dy) * wA) {
          const double m = double(hA * sy);
          x1 = RoundInt(x1 + double(dx) / double(dy) * m);
          y1 = RoundInt(y1 + m);
        } else {
          const double m = double(wA * sx);
          y1 = RoundInt(y1 + double(dy) / double(dx) * m);
          x1 = RoundInt(x1 + m);
        }
        // The B end is cut along the already shortened segment. The zero checks avoid dividing by
        // a zero component.
        const int64_t ex = int64_t{x2} - x1, ey = int64_t{y2} - y1;
        if (std::llabs(ex) * hB < std::llabs(ey) * wB) {
          if (ey != 0) {
            const double m = double(-hB * sy);
            x2 = RoundInt(x2 + double(ex) / double(ey) * m);
            y2 = RoundInt(y2 + m);
          }
        } else if (ex != 0) {
          const double m = double(-wB * sx);
          y2 = RoundInt(y2 + double(ey) / double(ex) * m);
          x2 = RoundInt(x2 + m);
        }
      }
    }
    // Each end is held 4 pixels inside the clip bounds, computed in 64 bits. If the bounds are
    // closer than 8 pixels apart, the low bound wins.
    if (Clip) {
      const int32_t L = FClipBounds[diLeft], T = FClipBounds[diTop];
      const int32_t R = FClipBounds[diRight], B = FClipBounds[diBottom];
      auto Hold = [](int32_t v, int32_t Lo, int32_t Hi) {
        return std::max(std::min<int64_t>(v, int64_t{Hi} - 4), int64_t{Lo} + 4);
      };
      x1 = static_cast<int32_t>(std::clamp<int64_t>(Hold(x1, L, R), INT32_MIN, INT32_MAX));
      x2 = static_cast<int32_t>(std::clamp<int64_t>(Hold(x2, L, R), INT32_MIN, INT32_MAX));
      y1 = static_cast<int32_t>(std::clamp<int64_t>(Hold(y1, T, B), INT32_MIN, INT32_MAX));
      y2 = static_cast<int32_t>(std::clamp<int64_t>(Hold(y2, T, B), INT32_MIN, INT32_MAX));
    }
    const double fx = double(x2) - x1, fy = double(y2) - y1;
    const double Len = std::sqrt(fx * fx + fy * fy);
    auto Offset = [&](double k, int32_t& ox, int32_t& oy) {
      ox = Len > 0 ? RoundInt(k * fy / Len) : 0;
      oy = Len > 0 ? RoundInt(-k * fx / Len) : 0;
    };
    auto Segment = [&](int32_t ox, int32_t oy) {
      Canvas.MoveTo(RoundInt(int64_t{x1} + ox), RoundInt(int64_t{y1} + oy));
      Canvas.LineTo(RoundInt(int64_t{x2} + ox), RoundInt(int64_t{y2} + oy));
    };
    int32_t ox = 0, oy = 0;
    switch (Structure.AtTypConn(AtIx, K)) {
    case btSingle: Segment(0, 0); break;
    case btDouble:
      Offset(1.65, ox, oy);
      Segment(ox, oy);
      Segment(-ox, -oy);
      break;
    case btTriple:
      Offset(3.0, ox, oy);
      Segment(0, 0);
      Segment(ox, oy);
      Segment(-ox, -oy);
      break;
    case btAromatic:
      Canvas.Pen().SetWidth(1);
      Canvas.Pen().SetStyle(psDash);
      Segment(0, 0);
      Canvas.Pen().SetStyle(psSolid);
      Canvas.Pen().SetWidth(1);
      break;
    default: break;
    }
  }
}

// With clipping, atoms within 40 pixels of any clip edge get no label. When the inverse bit is
// set, the label is a block in its colour with text in the background colour. Only all-atoms mode,
// numbers mode and non-carbons in hetero mode write text, though the font style is set in every
// case.
void TChemGraph::DispElemSymb(int32_t AtIx, TCGDispMode DispMode, bool Clip, TCanvas& Canvas) {
  int32_t x = 0, y = 0;
  if (!AtomPoint(AtIx, x, y)) return;
  if (Clip && !(FClipBounds[diLeft] + 40 < x && x < FClipBounds[diRight] - 40 &&
                FClipBounds[diTop] + 40 < y && y < FClipBounds[diBottom] - 40))
    return;
  std::string Text;
  if (DispMode == dmNumbers)
    Text = std::to_string(AtIx);
  else
    ConstructElemSymb(AtIx, Text);
  const uint32_t Atb = Structure.AtomEntries(AtIx).AtDispAtb;
  TColor FontColor = (Atb & NoColorBit) != 0 ? FMolColor : (Atb & OwnColorMask);
  TFontStyles Style;
  if ((Atb & BoldBit) != 0) Style.Include(fsBold);
  if ((Atb & ItalicBit) != 0) Style.Include(fsItalic);
  Canvas.Font().SetStyle(Style);
  if ((Atb & InverseBit) != 0) {
    Canvas.Brush().SetColor(FontColor);
    FontColor = FColorBakG;
    Canvas.Brush().SetStyle(bsSolid);
  } else {
    Canvas.Brush().SetStyle(bsClear);
  }
  Canvas.Font().SetColor(FontColor);
  const bool Written = DispMode == dmAllAtoms || DispMode == dmNumbers ||
                       (DispMode == dmHeteroOnly && Structure.AtNum(AtIx) != 6);
  // The text is centred on the atom by subtracting half its width and height.
  if (Written)
    Canvas.TextOut(RoundInt(x - int64_t{Canvas.TextWidth(Text) / 2}),
                   RoundInt(y - int64_t{Canvas.TextHeight(Text) / 2}), Text);
}

} // namespace zef

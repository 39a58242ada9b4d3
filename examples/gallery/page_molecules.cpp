// A page of structure drawings: six well-known molecules read from their molfiles, each in a
// structure control with its name, formula and molecular weight. A substructure search for
// the carboxylic acid group marks the atoms it matches in colour; in the window the ring
// under the mouse is highlighted and the status line names the atom under it. Below them, a
// SMILES string typed into a field is laid out and drawn at once with its formula and
// weight; a string that cannot be read shows the reason and a mark under the position.
//
// The molfiles are looked up in the gallery's data folder (gallery::DataDir).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ZEF_ChemGrph.h"
#include "ZEF_cform.h"
#include "controls/edits.h"
#include "controls/forms.h"
#include "controls/panels.h"
#include "gallery.h"
#include "graphics/colors.h"
#include "rtl/exceptions.h"
#include "rtl/numconv.h"
#include "rtl/textfile.h"

using namespace zef;

namespace {

struct TSample {
  const char* File;
  const char* Name;
};
const std::array<TSample, 6> kSamples = {{{"aspirin", "Aspirin"},
                                          {"ibuprofen", "Ibuprofen"},
                                          {"caffeine", "Caffeine"},
                                          {"paracetamol", "Paracetamol"},
                                          {"naphthalene", "Naphthalene"},
                                          {"testosterone", "Testosterone"}}};

constexpr TColor kAcidInk = 0x0020C0;     // labels of the matched atoms
constexpr TColor kAcidHalo = 0xA0D8FF;    // under the matched bonds
constexpr TColor kRingFill = 0xF8E0C0;    // the highlighted ring
constexpr TColor kPaper = 0xFFFFFF;

bool LoadMolfile(TCTab& Tab, const std::string& Stem) {
  const std::string Path = gallery::DataDir() + "/molecules/" + Stem + ".mol";
  std::error_code Ec;
  if (!std::filesystem::is_regular_file(Path, Ec)) return false;
  try {
    TTextFile F;
    AssignFile(F, Path);
    Reset(F);
    const bool Ok = Tab.ReadFromMDLMolFile(F);
    CloseFile(F);
    return Ok || Tab.NAtoms > 0;
  } catch (const Exception&) {
    return false;
  }
}

// The carboxylic acid group as a query: a carbon with a double-bonded oxygen and a hydroxyl
// oxygen, both oxygens chain ends (so that an ester oxygen does not match).
void BuildAcidQuery(TCTab& Query) {
  Query.Clear();
  CTElem Atom;
  Atom.AtNum = 6;
  Query.AddAtom(Atom);
  Atom.AtNum = 8;
  Atom.Attrib = 0x41;
  Query.AddAtom(Atom);
  Query.AddAtom(Atom);
  Query.MakeConnection(1, 2, btDouble);
  Query.MakeConnection(1, 3, btSingle);
}

// The formula as TMolForm takes it: the parts one by one with blanks between them, so that
// "N" followed by "O" is not read as one symbol.
std::string FormulaParts(const TCTab& Tab) {
  std::string Parts;
  TFormulaRec Rec;
  if (Tab.CalcMolecularFormula(Rec))
    for (int32_t K = 1; K <= Rec.FLeng; ++K)
      Parts += CElemSymb(Rec.AtNum[K]) + (Rec.AtCnt[K] > 1 ? IntToStr(Rec.AtCnt[K]) : "") + " ";
  return Parts;
}

std::string WeightText(const TCTab& Tab) {
  return "M = " + FloatToStrF(Tab.CalcChemMolWeight(), ffFixed, 8, 2) + " g/mol";
}

// One molecule with its marks: the atoms of the acid group and the ring to highlight.
struct TCell {
  TChemGraph* Graph = nullptr;
  AtFlagType Acid{};
  bool HasAcid = false;
  RingType Ring;
};

// Draws the marks under the structure: the ring filled, the acid group's bonds haloed.
void DrawMarks(const TCell& Cell, TCanvas& C) {
  const TCTab& S = Cell.Graph->Structure;
  auto At = [&](int32_t I) {
    return Cell.Graph->StructureToCanvas(S.AtCoords(I, 1), S.AtCoords(I, 2));
  };
  if (Cell.Ring.RingSize >= 3) {
    std::vector<TPoint> Points;
    for (int32_t K = 1; K <= Cell.Ring.RingSize; ++K) Points.push_back(At(Cell.Ring.AtList[K]));
    C.Pen().SetColor(kRingFill);
    C.Brush().SetColor(kRingFill);
    C.Brush().SetStyle(bsSolid);
    C.Polygon(Points);
  }
  if (Cell.HasAcid) {
    C.Pen().SetColor(kAcidHalo);
    C.Pen().SetWidth(9);
    for (int32_t I = 1; I <= S.NAtoms; ++I)
      for (int32_t K = 1; K <= MaxConn; ++K) {
        const int32_t P = S.AtConnTo(I, K);
        if (P > I && P <= S.NAtoms && Cell.Acid[I] != 0 && Cell.Acid[P] != 0) {
          C.MoveTo(At(I).X, At(I).Y);
          C.LineTo(At(P).X, At(P).Y);
        }
      }
    C.Pen().SetWidth(1);
  }
}

// The SMILES field and what it shows: the structure, formula and weight of the string, or
// why it cannot be read, the string echoed in a fixed-width font with a mark under the
// position of the fault.
struct TSmilesField {
  TEdit* Edit = nullptr;
  TChemGraph* Graph = nullptr;
  TMolForm* Formula = nullptr;
  TLabel* Weight = nullptr;
  TLabel* Message = nullptr;
  TLabel* Echo = nullptr;
  TLabel* Marker = nullptr;

  void Update() {
    TCTab Read(nullptr);
    TSmilesError Error;
    const std::string& Text = Edit->Text();
    Graph->SetSuppressPaint(true);
    if (ReadSmiles(Text, Read, Error)) {
      Graph->Structure.CopyFrom(Read);  // laid out and drawn by the control
      Formula->SetMolFormula(FormulaParts(Read));
      Weight->SetCaption(WeightText(Read) + ", " + IntToStr(Read.NAtoms) + " atoms");
      Message->Font().SetColor(RGB(40, 90, 40));
      Message->SetCaption(Error.Warnings.empty() ? "Read." : "Read; " + Error.Warnings.front() + ".");
      Echo->SetCaption("");
      Marker->SetCaption("");
    } else {
      Graph->Structure.Clear();
      Formula->SetMolFormula("");
      Weight->SetCaption("");
      Message->Font().SetColor(RGB(180, 30, 30));
      Message->SetCaption(Error.Kind == sekEmpty ? "Type a SMILES string." : "Cannot read it: " + Error.Message + ".");
      // The string around the fault, with a mark under it.
      const int32_t At = std::max(Error.Position, 1) - 1;
      const int32_t From = std::max(0, At - 40);
      Echo->SetCaption(Error.Kind == sekEmpty ? "" : Text.substr(std::size_t(From), 70));
      Marker->SetCaption(Error.Kind == sekEmpty ? "" : std::string(std::size_t(At - From), ' ') + "^");
    }
    Graph->SetSuppressPaint(false);
  }
};

struct TMoleculesPage {
  std::vector<std::shared_ptr<TCell>> Cells;
  std::shared_ptr<TSmilesField> Smiles;
  TLabel* Status = nullptr;
};

// Sildenafil: fused rings, a sulfonamide and a piperazine.
constexpr const char* kSampleSmiles = "CCCc1nn(C)c2c(=O)[nH]c(-c3cc(S(=O)(=O)N4CCN(C)CC4)ccc3OCC)nc12";

TLabel* Caption(TWinControl& Parent, int32_t X, int32_t Y, const std::string& Text, bool Bold) {
  auto* L = new TLabel(&Parent);
  L->SetParent(&Parent);
  L->SetBounds(X, Y, 10, 10);
  L->SetAutoSize(true);
  L->Font().SetName("DejaVu Sans");
  L->Font().SetSize(Bold ? 11 : 9);
  if (Bold) L->Font().SetStyle({fsBold});
  L->SetCaption(Text);
  return L;
}

// A structure control of the page, its painting suppressed until it is filled.
TChemGraph* NewGraph(TWinControl& Area, const TRect& R, int32_t MaxBondLeng) {
  auto* G = new TChemGraph(&Area);
  G->SetParent(&Area);
  G->SetBoundsRect(R);
  G->SetSuppressPaint(true);
  G->SetColorBkg(kPaper);
  G->SetColorStructure(0x202020);
  G->SetFrameStyle(fsLowered);
  G->SetDisplayMode(dmHeteroOnly);
  G->SetMaxBondLeng(MaxBondLeng);
  G->Font().SetName("DejaVu Sans");
  return G;
}

TMoleculesPage BuildPage(TWinControl& Area) {
  TMoleculesPage Page;
  const int32_t W = Area.Width();
  const int32_t CellW = (W - 4 * 16) / 3, GraphH = 250, CellH = GraphH + 76;
  TCTab Query(nullptr);
  BuildAcidQuery(Query);
  for (std::size_t I = 0; I < kSamples.size(); ++I) {
    const int32_t X = 16 + int32_t(I % 3) * (CellW + 16);
    const int32_t Y = 8 + int32_t(I / 3) * (CellH + 12);
    auto Cell = std::make_shared<TCell>();
    Caption(Area, X, Y, kSamples[I].Name, true);
    auto* G = NewGraph(Area, Bounds(X, Y + 22, CellW, GraphH), 40);
    Cell->Graph = G;
    if (!LoadMolfile(G->Structure, kSamples[I].File)) {
      Caption(Area, X, Y + 22 + GraphH + 6, "molfile not found", false);
      G->SetSuppressPaint(false);
      Page.Cells.push_back(Cell);
      continue;
    }
    // Heteroatoms in their customary colours, the acid group in its own.
    for (int32_t A = 1; A <= G->Structure.NAtoms; ++A) {
      const uint8_t Z = G->Structure.AtNum(A);
      if (Z == 7) G->SetAtColor(A, 0xB04010);
      if (Z == 8) G->SetAtColor(A, 0x1010B0);
    }
    G->Structure.CalcAttributes();
    Cell->HasAcid = G->Structure.SearchSubStruc(Query, Cell->Acid, true);
    if (Cell->HasAcid)
      for (int32_t A = 1; A <= G->Structure.NAtoms; ++A)
        if (Cell->Acid[A] != 0) {
          G->SetAtColor(A, kAcidInk);
          G->SetAtVisAttrib(A, 1);
        }
    TCell* Raw = Cell.get();
    G->OnBeforeDrawStructure = [Raw](TObject*, TCanvas& C) { DrawMarks(*Raw, C); };

    auto* Formula = new TMolForm(&Area);
    Formula->SetParent(&Area);
    Formula->SetBounds(X, Y + 22 + GraphH + 4, CellW / 2, 28);
    Formula->Font().SetName("DejaVu Sans");
    Formula->Font().SetSize(12);
    Formula->SetColorBkg(RGB(250, 250, 248));
    Formula->SetColorTxt(RGB(30, 40, 60));
    Formula->SetMolFormula(FormulaParts(G->Structure));
    Caption(Area, X + CellW / 2, Y + 22 + GraphH + 8, WeightText(G->Structure), false);
    G->SetSuppressPaint(false);
    Page.Cells.push_back(Cell);
  }
  // The SMILES field below the cells, its structure to the right of it.
  const int32_t Y = 8 + 2 * (CellH + 12);
  const int32_t FieldW = CellW * 3 / 2;
  auto Field = std::make_shared<TSmilesField>();
  Caption(Area, 16, Y, "Type a SMILES string", true);
  Field->Edit = new TEdit(&Area);
  Field->Edit->SetParent(&Area);
  Field->Edit->SetBounds(16, Y + 24, FieldW, 26);
  Field->Edit->Font().SetName("DejaVu Sans Mono");
  Field->Edit->Font().SetSize(10);
  Field->Formula = new TMolForm(&Area);
  Field->Formula->SetParent(&Area);
  Field->Formula->SetBounds(16, Y + 58, FieldW / 2, 28);
  Field->Formula->Font().SetName("DejaVu Sans");
  Field->Formula->Font().SetSize(12);
  Field->Formula->SetColorBkg(RGB(250, 250, 248));
  Field->Formula->SetColorTxt(RGB(30, 40, 60));
  Field->Weight = Caption(Area, 16 + FieldW / 2, Y + 62, "", false);
  Field->Message = Caption(Area, 16, Y + 94, "", false);
  Field->Echo = Caption(Area, 20, Y + 116, "", false);
  Field->Marker = Caption(Area, 20, Y + 130, "", false);
  for (TLabel* L : {Field->Echo, Field->Marker}) {
    L->Font().SetName("DejaVu Sans Mono");
    L->Font().SetSize(10);
    L->Font().SetColor(RGB(180, 30, 30));
  }
  Caption(Area, 16, Y + 160, "Atoms, bonds, branches, ring closures, charges and isotopes are read;",
          false);
  Caption(Area, 16, Y + 178, "aromatic rings are kekulized. The structure is laid out at once:", false);
  Caption(Area, 16, Y + 196, "rings as regular polygons, chains in zig-zag.", false);
  Field->Graph = NewGraph(Area, Bounds(32 + FieldW, Y, W - 48 - FieldW, 300), 36);
  Field->Graph->SetSuppressPaint(false);
  Field->Edit->SetText(kSampleSmiles);
  Field->Update();
  Page.Smiles = Field;

  Page.Status = Caption(Area, 16, Area.Height() - 26,
                        "Carboxylic acid groups found by substructure search are haloed in orange. "
                        "Move the mouse over a structure: the ring under it is highlighted.",
                        false);
  return Page;
}

void BuildLive(TWinControl& Area) {
  const TMoleculesPage Page = BuildPage(Area);
  TLabel* Status = Page.Status;
  // The field lives as long as its handler.
  const std::shared_ptr<TSmilesField> Field = Page.Smiles;
  Field->Edit->OnChange = [Field](TObject*) { Field->Update(); };
  for (const auto& Cell : Page.Cells) {
    TCell* Raw = Cell.get();
    // The cell lives as long as the handler that holds it.
    Cell->Graph->OnMoveOverStruct = [Cell, Status](TObject*, int32_t Atom, double, TShiftState,
                                                   double x, double y) {
      TChemGraph& G = *Cell->Graph;
      RingType Ring;
      G.FindRingNextToCursor(float(x), float(y), Ring);
      // Only a ring the mouse is inside or near: within one bond length of its atoms' mean.
      if (Ring.RingSize >= 3) {
        double cx = 0, cy = 0;
        for (int32_t K = 1; K <= Ring.RingSize; ++K) {
          cx += G.Structure.AtCoords(Ring.AtList[K], 1) / Ring.RingSize;
          cy += G.Structure.AtCoords(Ring.AtList[K], 2) / Ring.RingSize;
        }
        const double r = std::hypot(G.Structure.AtCoords(Ring.AtList[1], 1) - cx,
                                    G.Structure.AtCoords(Ring.AtList[1], 2) - cy);
        if (std::hypot(x - cx, y - cy) > 1.3 * r) Ring.RingSize = 0;
      }
      const bool Changed = Ring.RingSize != Cell->Ring.RingSize ||
                           (Ring.RingSize > 0 && Ring.AtList[1] != Cell->Ring.AtList[1]);
      Cell->Ring = Ring;
      if (Changed) G.Paint();
      std::string Text;
      if (Atom > 0) G.ConstructElemSymb(Atom, Text);
      Status->SetCaption("Nearest atom: " + (Atom > 0 ? "#" + IntToStr(Atom) + " " + Text : "none") +
                         (Ring.RingSize > 0 ? ", in a " + IntToStr(Ring.RingSize) + "-ring" : ""));
    };
    Cell->Graph->OnMouseLeave = [Raw](TObject*) {
      Raw->Ring.RingSize = 0;
      Raw->Graph->Paint();
    };
  }
}

void DrawPage(TBitmap& Bmp) {
  const int Top = gallery::DrawPageFrame(
      Bmp, "Molecules: structure drawings from molfiles and SMILES, formula, weight and substructure marks");
  TForm Form(nullptr);
  Form.SetPixelRatio(Bmp.PixelRatio());
  Form.SetBounds(0, 0, Bmp.LogicalWidth(), Bmp.LogicalHeight() - Top);
  Form.SetColor(RGB(250, 250, 248));
  TMoleculesPage P = BuildPage(Form);
  // The picture shows one highlighted ring as the mouse would: the ring of caffeine nearest
  // to its imidazole carbon's side, and naphthalene's left ring.
  for (std::size_t I : {std::size_t(2), std::size_t(4)}) {
    TCell& Cell = *P.Cells[I];
    TCTab& S = Cell.Graph->Structure;
    if (S.NAtoms == 0) continue;
    double MinX = 0, MinY = 0, MaxX = 0, MaxY = 0, Cx = 0, Cy = 0;
    S.CalcMolExtents(MinX, MinY, MaxX, MaxY, Cx, Cy);
    Cell.Graph->FindRingNextToCursor(float(I == 2 ? MaxX : MinX), float(Cy), Cell.Ring);
  }
  TBitmap Page;
  Page.SetPixelRatio(Bmp.PixelRatio());
  Form.PaintTo(Page);
  Bmp.Canvas().Draw(0, Top, Page);
}

const bool Registered =
    gallery::AddPage({"molecules", "Molecules", 1200, 1090, DrawPage, BuildLive});

} // namespace

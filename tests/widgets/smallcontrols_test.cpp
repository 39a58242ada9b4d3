// The small controls: the gradient bands, the mark grid and picking, the colour list and its
// palettes and editing, the colour button's hover and dialog, the folder tree on a temporary
// folder tree, the repeating button's timer phases and the rotated label's text origin.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "ZEF_Colbut.h"
#include "ZEF_Colsel.h"
#include "ZEF_FolderTree.h"
#include "ZEF_RotLab.h"
#include "ZEF_gradfl.h"
#include "ZEF_marksel.h"
#include "ZEF_repsbut.h"
#include "ZEF_zefcolors.h"
#include "controls/application.h"
#include "graphics/colors.h"
#include "support/form_fixture.h"
#include "support/temp_dir.h"

using namespace zef;
namespace fs = std::filesystem;

namespace {

// ---- Gradient fill --------------------------------------------------------------------------

class GradFill : public test::FormTest {
protected:
  void SetUp() override {
    FormTest::SetUp();
    G = Add<TGradFill>({0, 0, 121, 121});
    G->SetColorFirst(0x000000);
    G->SetColorLast(0x0000FF); // red from 0 to 255
  }
  TGradFill* G = nullptr;
  TBitmap B;
};

TEST_F(GradFill, BandColoursRunToTheLastColour) {
  struct Case {
    TGradType Type;
    int32_t N, K;
    TColor Expected;
  };
  const Case Cases[] = {
      {gtHoriz, 16, 0, 0x00},
      {gtHoriz, 16, 15, 239}, // 255 * 15 / 16 = 239.06
      {gtHoriz, 1, 0, 0x00},
      {gtVert, 4, 2, 128}, // 127.5 rounds up
      {gtMidBandHoriz, 16, 8, 0xFF},
      {gtMidBandHoriz, 16, 7, 223},
      {gtMidBandHoriz, 16, 9, 191},
      {gtMidBandHoriz, 16, 15, 0x00},
      {gtMidBandVert, 3, 1, 0xFF},
      {gtMidBandVert, 3, 2, 0x00},
      // One band of a mid-band fill has no middle to reach: it shows the first colour.
      {gtMidBandHoriz, 1, 0, 0x00},
      {gtMidBandVert, 1, 0, 0x00},
  };
  for (const Case& C : Cases) {
    G->SetFillType(C.Type);
    G->SetNrColors(C.N);
    EXPECT_EQ(G->BandColor(C.K), C.Expected) << int(C.Type) << " N=" << C.N << " k=" << C.K;
  }
}

TEST_F(GradFill, BandsSpanMulDivRowsOrColumns) {
  G->SetNrColors(16);
  G->DrawTo(B);
  // Band 1 covers rows MulDiv(1, 121, 16) = 8 to MulDiv(2, 121, 16) = 15.
  EXPECT_EQ(B.GetPixel(60, 7), G->BandColor(0));
  EXPECT_EQ(B.GetPixel(60, 8), G->BandColor(1));
  EXPECT_EQ(B.GetPixel(60, 14), G->BandColor(1));
  EXPECT_EQ(B.GetPixel(60, 15), G->BandColor(2));
  EXPECT_EQ(B.GetPixel(60, 120), G->BandColor(15));
  G->SetFillType(gtVert);
  G->SetNrColors(1);
  G->DrawTo(B);
  EXPECT_EQ(B.GetPixel(0, 0), 0u);
  EXPECT_EQ(B.GetPixel(120, 120), 0u);
}

TEST_F(GradFill, FlippingExchangesTheShownColoursOnly) {
  G->SetColorFlipped(true);
  EXPECT_EQ(G->ColorFirst(), 0x0000FFu);
  EXPECT_EQ(G->ColorLast(), 0x000000u);
  EXPECT_EQ(G->BandColor(0), 0xFFu);
  G->SetColorFirst(clLime); // stands for the stored last colour
  G->SetColorFlipped(false);
  EXPECT_EQ(G->ColorFirst(), 0x000000u);
  EXPECT_EQ(G->ColorLast(), TColor(clLime));
  G->SetNrColors(0);
  EXPECT_EQ(G->NrColors(), 1);
  G->SetNrColors(300);
  EXPECT_EQ(G->NrColors(), 255);
}

// ---- Mark selector ----------------------------------------------------------------------------

class MarkSel : public test::FormTest {
protected:
  void SetUp() override {
    FormTest::SetUp();
    M = Add<TMarkSel>({0, 0, 236, 178});
    M->OnMarkClick = [this](TObject*, int32_t, int32_t, int32_t Mark) { Clicked = Mark; };
  }
  TPoint Center(int32_t Mark) {
    TPoint P{-1, -1};
    M->MarkCenter(Mark, P);
    return P;
  }
  TMarkSel* M = nullptr;
  int32_t Clicked = -2;
};

TEST_F(MarkSel, CellsAndCentresFollowTheVisibleMarks) {
  EXPECT_EQ(M->CellWidth(), 29);
  EXPECT_EQ(M->CellHeight(), 29);
  EXPECT_EQ(Center(0), (TPoint{14, 14}));
  EXPECT_EQ(Center(9), (TPoint{14 + 29, 14 + 29}));
  const TPoint Five = Center(5), Seven = Center(7);
  M->SetMarkVisible(5, false);
  EXPECT_FALSE(M->MarkVisible(5));
  EXPECT_EQ(Center(6), Five);
  EXPECT_EQ(Center(8), Seven);
  M->SetMarkVisible(0, false); // mark 0 stays
  EXPECT_TRUE(M->MarkVisible(0));
  M->HideAllMarks();
  EXPECT_EQ(M->MarkAt(200, 150), 0);
  M->ShowAllMarks();
  EXPECT_TRUE(M->MarkVisible(51));
}

TEST_F(MarkSel, RefusedValuesAreIgnored) {
  M->SetSelected(52);
  EXPECT_EQ(M->Selected(), -1);
  M->SetSelected(51);
  M->SetSelected(-2);
  EXPECT_EQ(M->Selected(), 51);
  M->SetNrOfColumns(0);
  M->SetNrOfRows(52);
  EXPECT_EQ(M->NrOfColumns(), 8);
  EXPECT_EQ(M->NrOfRows(), 6);
}

TEST_F(MarkSel, ClicksPickOnlyMarksWithACell) {
  // 52 marks in 8 x 6 cells: marks 48..51 have no cell; a click in the bottom rows picks the
  // mark of the last row of cells.
  TPoint P;
  EXPECT_FALSE(M->MarkCenter(48, P));
  Host.Click(*Form, 20, 177);
  EXPECT_EQ(Clicked, 40);
  EXPECT_EQ(M->Selected(), 40);
  // Hiding four marks brings 48..51 into the grid.
  for (int32_t I = 1; I <= 4; ++I) M->SetMarkVisible(I, false);
  Host.Click(*Form, 230, 177);
  EXPECT_EQ(Clicked, 51);
  // A double click reports the mark again, through its own event.
  int32_t Dbl = -1;
  M->OnMarkDblClick = [&](TObject*, int32_t, int32_t, int32_t Mark) { Dbl = Mark; };
  Host.DoubleClick(*Form, 14, 14);
  EXPECT_EQ(Dbl, 0);
  M->SetEnabled(false);
  Clicked = -2;
  Host.Click(*Form, 100, 100);
  EXPECT_EQ(Clicked, -2);
}

TEST_F(MarkSel, PaintsSelectionAndHighlightCells) {
  M->SetSelected(9);
  TBitmap B;
  M->DrawTo(B);
  const TPoint C = Center(9);
  // The selected cell runs from cx - 14 + 3 to cx + 14 + 3 (exclusive) in ColorSelBG.
  EXPECT_EQ(B.GetPixel(C.X - 11, C.Y - 11), TColor(clWhite));
  EXPECT_EQ(B.GetPixel(C.X - 12, C.Y), ColorToRGB(clBtnFace));
  EXPECT_EQ(B.GetPixel(C.X + 2, C.Y + 2), TColor(clNavy)); // mark 9 is a filled square
  Host.MouseMove(*Form, Center(20).X, Center(20).Y);
  EXPECT_EQ(M->HighLighted(), 20);
  M->DrawTo(B);
  EXPECT_EQ(B.GetPixel(Center(20).X - 10, Center(20).Y - 10), TColor(clRed));
  M->SetEnabled(false);
  M->DrawTo(B);
  EXPECT_EQ(B.GetPixel(C.X - 11, C.Y - 11), 14606046u);
  EXPECT_EQ(B.GetPixel(Center(20).X - 10, Center(20).Y - 10), TColor(clSilver));
}

// ---- Colour selector --------------------------------------------------------------------------

class ColSel : public test::FormTest {
protected:
  void SetUp() override {
    FormTest::SetUp();
    S = Add<TColSel>({0, 0, 160, 22});
  }
  TColSel* S = nullptr;
};

TEST_F(ColSel, DefaultsAndRangeRules) {
  EXPECT_EQ(S->NumColors(), 20);
  EXPECT_EQ(S->Items().Count(), 20);
  EXPECT_EQ(S->SelColor(), PredefinedColors[0]);
  EXPECT_EQ(S->SelColorID(), ColorToString(PredefinedColors[0]));
  EXPECT_EQ(S->Colors(0), 0u);
  EXPECT_EQ(S->ColorNames(21), "");
  EXPECT_FALSE(S->ColorEditAllowed(1));
  S->SetColors(21, clRed); // ignored
  S->SetNumColors(48);
  EXPECT_EQ(S->NumColors(), 20);
  S->SetNumColors(16);
  EXPECT_EQ(S->Items().Count(), 16);
  EXPECT_EQ(S->ItemIndex(), 0);
}

TEST_F(ColSel, SelColorChoosesOrReplacesTheChosenEntry) {
  int Renames = 0;
  S->OnColorNameChange = [&](TObject*, std::string& Name) {
    ++Renames;
    Name = "my " + Name;
  };
  S->SetSelColor(PredefinedColors[4]);
  EXPECT_EQ(S->ItemIndex(), 4);
  EXPECT_EQ(Renames, 0);
  S->SetSelColor(0x123456);
  EXPECT_EQ(S->ItemIndex(), 4);
  EXPECT_EQ(S->Colors(5), 0x123456u);
  EXPECT_EQ(S->SelColorID(), "my $00123456");
  EXPECT_EQ(S->Items()[4], "my $00123456");
  EXPECT_EQ(Renames, 1);
}

TEST_F(ColSel, PalettesStoreFromTheFirstEntry) {
  std::vector<std::string> Named;
  S->OnColorNameChange = [&](TObject*, std::string& Name) { Named.push_back(Name); };
  S->SetSelColor(PredefinedColors[3]);
  S->LoadWindowsSystemPalette();
  EXPECT_EQ(S->NumColors(), 27);
  EXPECT_EQ(Named.size(), 27u);
  for (int32_t I = 1; I <= 27; ++I) {
    EXPECT_EQ(S->Colors(I), PredefinedColors[19 + I]) << I;
    EXPECT_EQ(S->Items()[I - 1], ColorToString(PredefinedColors[19 + I])) << I;
  }
  EXPECT_EQ(S->ItemIndex(), 0);
  S->LoadStandardPalette();
  EXPECT_EQ(S->Items().Count(), 47);
  S->LoadBasicVGAPalette();
  EXPECT_EQ(S->Colors(16), PredefinedColors[15]);
  EXPECT_EQ(S->Colors(17), 0u);
}

TEST_F(ColSel, ClickOnTheSampleOfAnEditableColourEditsIt) {
  int Changes = 0;
  S->OnChange = [&](TObject*) { ++Changes; };
  Host.PushColorDialogAnswer(0x00A0B0C0);
  Host.Click(*Form, 10, 10); // not editable: the list drops (and is dismissed)
  EXPECT_EQ(S->Colors(1), PredefinedColors[0]);
  S->SetAllColorEditFlags();
  Host.PushColorDialogAnswer(0x00A0B0C0);
  Host.Click(*Form, 10, 10);
  EXPECT_EQ(S->Colors(1), 0x00A0B0C0u);
  EXPECT_EQ(S->ColorNames(1), "$00A0B0C0");
  EXPECT_EQ(Changes, 1);
}

TEST_F(ColSel, RowsShowTheSampleAndAnEditMarkerThatContrasts) {
  // The box's row is (3, 3) - (.., 19): the sample spans x 6..35, y 5..16, and the edit
  // marker's left edge runs down x = 8 from y 7 to 14.
  S->SetColors(1, 0x000080);
  EXPECT_EQ(Pixel(20, 10), 0x000080u);
  EXPECT_EQ(Pixel(8, 10), Pixel(20, 10)); // no marker on a fixed colour
  S->SetAllColorEditFlags();
  EXPECT_EQ(Pixel(8, 10), TColor(clWhite));
  S->SetColors(1, 0xC0FFFF); // light: sqrt(255^2 + 192^2 + 2 * 255^2) / 2 = 250 > 180
  EXPECT_EQ(Pixel(8, 10), TColor(clBlack));
  S->SetColorBarWidth(11); // too narrow for the marker
  EXPECT_EQ(Pixel(8, 10), 0xC0FFFFu);
  S->SetEnabled(false);
  EXPECT_EQ(Pixel(10, 10), TColor(clSilver));
}

// ---- Colour button ----------------------------------------------------------------------------

class ColorButton : public test::FormTest {
protected:
  void SetUp() override {
    FormTest::SetUp();
    Btn = Add<TColorButton>({10, 10, 60, 30});
    Btn->SetColor(0x000080); // dark red: lightness 0.25
  }
  TColorButton* Btn = nullptr;
};

TEST_F(ColorButton, HoverLightensTheColour) {
  const TColor L02 = HSLtoColor(0, 1, 0.2);
  double H, S, L;
  ColorToHSL(TColorButton::HoverColor(L02), H, S, L);
  EXPECT_NEAR(L, 0.4, 0.01);
  ColorToHSL(TColorButton::HoverColor(HSLtoColor(120, 1, 0.6)), H, S, L);
  EXPECT_NEAR(L, 0.8, 0.01);
  EXPECT_EQ(TColorButton::HoverColor(clWhite), TColor(clWhite));
  Host.MouseMove(*Form, 20, 20);
  EXPECT_EQ(Btn->Color(), TColorButton::HoverColor(0x000080));
  EXPECT_EQ(Btn->ButtonColor(), 0x000080u);
  Host.MouseMove(*Form, 200, 150);
  EXPECT_EQ(Btn->Color(), 0x000080u);
}

TEST_F(ColorButton, AChosenColourIsKeptWhenTheMouseLeaves) {
  TColorDialog Dlg(nullptr);
  Btn->SetColorDialog(&Dlg);
  int Changes = 0;
  Btn->OnChange = [&](TObject*) { ++Changes; };
  Host.PushColorDialogAnswer(0x00E0E0E0);
  Host.MouseMove(*Form, 20, 20);
  Host.Click(*Form, 20, 20);
  EXPECT_EQ(Dlg.Color(), 0x00E0E0E0u);
  EXPECT_EQ(Changes, 1);
  EXPECT_EQ(Btn->Font().Color(), TColor(clBlack));
  Host.MouseMove(*Form, 200, 150);
  EXPECT_EQ(Btn->Color(), 0x00E0E0E0u);
  // A cancelled dialog changes nothing; a dark choice gets a white font.
  Host.PushDialogCancel();
  Host.Click(*Form, 20, 20);
  EXPECT_EQ(Changes, 1);
  Host.PushColorDialogAnswer(0x00200000);
  Host.Click(*Form, 20, 20);
  EXPECT_EQ(Btn->Font().Color(), TColor(clWhite));
}

// ---- Folder tree ------------------------------------------------------------------------------

// A temporary folder with: Beta/ (holding deep/), alpha/, gamma/, .hidden/ and a file.
class FolderTree : public test::FormTest {
protected:
  void SetUp() override {
    FormTest::SetUp();
    Dir = test::MakeUniqueTempDir("zef_folders_");
    ASSERT_FALSE(Dir.empty());
    fs::create_directories(Dir / "Beta" / "deep");
    fs::create_directories(Dir / "alpha");
    fs::create_directories(Dir / "gamma");
    fs::create_directories(Dir / ".hidden");
    std::ofstream(Dir / "file.txt") << "x";
    T = Add<TFolderTree>({0, 0, 200, 200});
    T->OnDirChanged = [this](TObject*) { ++DirChanges; };
  }
  void TearDown() override {
    std::error_code Ec;
    fs::remove_all(Dir, Ec);
    FormTest::TearDown();
  }
  // A folder below the temporary folder as Directory gives it: "/tmp/zef_folders_x/alpha/".
  std::string DirPath(const std::string& Sub = "") const {
    std::string P = (Dir / Sub).string();
    if (P.back() != '/') P += '/';
    return P;
  }
  // The same in the drive form that paths may still be given in: "C:\tmp\...\alpha\".
  std::string DrivePath(const std::string& Sub = "") const {
    std::string P = "C:" + DirPath(Sub);
    for (char& Ch : P)
      if (Ch == '/') Ch = '\\';
    return P;
  }
  std::string ChildTexts(TTreeNode* Node) const {
    std::string S;
    for (TTreeNode* C = Node->getFirstChild(); C; C = C->getNextSibling())
      S += C->Text() + (C->HasChildren() ? "+ " : " ");
    return S;
  }
  fs::path Dir;
  TFolderTree* T = nullptr;
  int DirChanges = 0;
};

TEST_F(FolderTree, ListsSubfoldersWhenExpanded) {
  TTreeNode* Root = T->Items().GetFirstNode();
  EXPECT_EQ(Root->Text(), "/");
  EXPECT_EQ(ChildTexts(Root), "Child ");
  ASSERT_TRUE(T->SelectPath(Dir.string()));
  EXPECT_EQ(T->Directory(), DirPath());
  EXPECT_TRUE(fs::is_directory(T->Directory())) << "the system takes the path as it is";
  EXPECT_EQ(TFolderTree::NodePath(T->Selected()), Dir.string());
  EXPECT_EQ(DirChanges, 1);
  TTreeNode* Node = T->Selected();
  // Not listed until expanded: then sorted ignoring case, without hidden folders and files;
  // only Beta has subfolders of its own.
  EXPECT_EQ(ChildTexts(Node), "Child ");
  Node->Expand(false);
  EXPECT_EQ(Node->Data(), TFolderTree::kListedMarker);
  EXPECT_EQ(ChildTexts(Node), "alpha Beta+ gamma ");
  EXPECT_EQ(ChildTexts(Node->Item(1)), "Child ");
  // Listed once: a folder made behind the tree's back appears only after relisting.
  fs::create_directories(Dir / "delta");
  Node->Collapse(false);
  Node->Expand(false);
  EXPECT_EQ(ChildTexts(Node), "alpha Beta+ gamma ");
  TStringList L;
  EXPECT_TRUE(TFolderTree::GetSubDirs(Dir.string(), L));
  ASSERT_EQ(L.Count(), 4);
  EXPECT_EQ(L[1], "Beta");
  EXPECT_EQ(L.Objects(1), reinterpret_cast<TObject*>(intptr_t(-1)));
  EXPECT_EQ(L.Objects(2), nullptr);
  EXPECT_FALSE(TFolderTree::GetSubDirs((Dir / "alpha").string(), L));
  EXPECT_FALSE(T->SelectPath((Dir / "nowhere").string()));
  EXPECT_EQ(T->Directory(), DirPath());
  // Paths in the drive form still select their folder.
  ASSERT_TRUE(T->SelectPath(DrivePath("Beta/deep")));
  EXPECT_EQ(T->Directory(), DirPath("Beta/deep"));
  EXPECT_TRUE(TFolderTree::GetSubDirs(DrivePath(), L));
  EXPECT_EQ(L.Count(), 4);
}

TEST_F(FolderTree, MakeSubFolderCreatesNestedFoldersBelowTheSelection) {
  EXPECT_FALSE(T->MakeSubFolder("x")); // nothing selected
  ASSERT_TRUE(T->SelectPath(DirPath("alpha")));
  EXPECT_TRUE(T->MakeSubFolder("/one/two/"));
  EXPECT_TRUE(fs::is_directory(Dir / "alpha" / "one" / "two"));
  EXPECT_EQ(T->Directory(), DirPath("alpha/one/two"));
  EXPECT_TRUE(T->MakeSubFolder("\\three\\four"));
  EXPECT_EQ(T->Directory(), DirPath("alpha/one/two/three/four"));
  // Removing an empty folder selects its parent.
  EXPECT_TRUE(T->RemoveSelectedFolder());
  EXPECT_FALSE(fs::exists(Dir / "alpha" / "one" / "two" / "three" / "four"));
  EXPECT_EQ(T->Directory(), DirPath("alpha/one/two/three"));
}

TEST_F(FolderTree, MakeSubFolderRefusesNamesThatLeaveTheSelection) {
  ASSERT_TRUE(T->SelectPath(DrivePath("Beta")));
  const char* Refused[] = {
      "a|b",   "a\"b", "<a>", "tab\there", "..",         ".",  "../escape", "a/../../escape",
      "a/./b", "a//b", "/",   "",          "C:\\escape", "a:b"};
  for (const char* Name : Refused) EXPECT_FALSE(T->MakeSubFolder(Name)) << Name;
  EXPECT_FALSE(fs::exists(Dir / "escape"));
  EXPECT_EQ(fs::directory_iterator(Dir / "Beta")->path().filename(), "deep");
  EXPECT_EQ(T->Directory(), DirPath("Beta"));
}

TEST_F(FolderTree, RefreshFallsBackToAnExistingParentAndResetGoesToTheRoot) {
  ASSERT_TRUE(T->SelectPath(DirPath("Beta/deep")));
  fs::remove_all(Dir / "Beta");
  T->RefreshTree();
  EXPECT_EQ(T->Directory(), DirPath());
  ASSERT_TRUE(T->SelectPath(DirPath("gamma")));
  EXPECT_FALSE(T->Items().GetFirstNode()->Selected());
  DirChanges = 0;
  T->Reset();
  EXPECT_EQ(T->Directory(), "/");
  EXPECT_EQ(DirChanges, 1);
  EXPECT_FALSE(T->RemoveSelectedFolder());
  T->SetEnabled(false);
  EXPECT_EQ(T->TControl::Color(), TColor(clBtnFace));
  T->SetColor(clYellow);
  T->SetEnabled(true);
  EXPECT_EQ(T->TControl::Color(), TColor(clYellow));
}

// ---- Repeating speed button -------------------------------------------------------------------

class RepSpeedButton : public test::FormTest {
protected:
  void SetUp() override {
    FormTest::SetUp();
    R = Add<TRepSpeedButton>({0, 0, 23, 22});
    R->SetName("Rep");
    R->SetOnRepeatClick([this](TObject*) { ++Ticks; });
  }
  void Run(int Ms) {
    for (int T = 0; T < Ms; T += 10) {
      Host.AdvanceTime(10);
      Application().ProcessMessages();
    }
  }
  TRepSpeedButton* R = nullptr;
  int Ticks = 0;
};

TEST_F(RepSpeedButton, RepeatsWhileHeld) {
  R->SetStartClickInterval(3);
  EXPECT_EQ(R->StartClickInterval(), 10);
  R->SetStartClickInterval(500);
  EXPECT_EQ(R->RepeatClickInterval(), 200);
  Run(1000);
  EXPECT_EQ(Ticks, 0); // nothing runs before a press
  Host.MouseDown(*Form, 5, 5);
  Run(490);
  EXPECT_EQ(Ticks, 0);
  Run(10);
  EXPECT_EQ(Ticks, 1);
  Run(400);
  EXPECT_EQ(Ticks, 3);
  Host.MouseUp(*Form, 5, 5);
  Run(1000);
  EXPECT_EQ(Ticks, 3);
  // Leaving the button counts as a release.
  Host.MouseDown(*Form, 5, 5);
  Run(500);
  EXPECT_EQ(Ticks, 4);
  Host.MouseMove(*Form, 100, 100, TShiftState{ssLeft});
  Run(1000);
  EXPECT_EQ(Ticks, 4);
}

TEST_F(RepSpeedButton, RefusedTimerRaises) {
  Host.FailNextTimer();
  try {
    R->MouseDown(mbLeft, {}, 5, 5);
    FAIL() << "no exception";
  } catch (const EZEFRepSpeedButton& E) {
    EXPECT_STREQ(E.what(), "Component \"Rep\": no timer available");
  }
  EXPECT_FALSE(R->Repeating());
}

// ---- Rotated label ----------------------------------------------------------------------------

class RotLab : public test::FormTest {};

TEST_F(RotLab, AnchorAndTextOrigin) {
  auto* L = Add<TRotLab>({0, 0, 200, 200});
  L->SetCaption("Angle");
  EXPECT_EQ(L->PosX(), 100);
  L->SetPosX(10);
  EXPECT_EQ(L->PosX(), 100); // AutoCenter keeps the centre
  L->SetBounds(0, 0, 120, 80);
  EXPECT_EQ(L->PosY(), 40);
  const TPoint Level = L->TextOrigin(); // measures with the label's font
  const int32_t W = L->Canvas().TextWidth("Angle"), H = L->Canvas().TextHeight("Angle");
  EXPECT_EQ(Level, (TPoint{60 - W / 2, 40 - H / 2}));
  L->SetTextAngle(90); // the text runs upwards: the anchor is at its middle
  EXPECT_EQ(L->TextOrigin(), (TPoint{60 - H / 2, 40 + W / 2}));
  L->SetAutoCenter(false);
  L->SetAlignment(taLeftJustify);
  L->SetPosX(10);
  L->SetPosY(70);
  EXPECT_EQ(L->TextOrigin(), (TPoint{10 - H / 2, 70}));
}

} // namespace

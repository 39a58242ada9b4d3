// The small controls of the "Input" page: a mark selector showing every mark, rotated
// labels, a colour list with editable colours and a colour button, a folder tree of the
// temporary folder's drive, two repeating buttons stepping a counter, and gradient fills.
#include <memory>
#include <string>

#include "ZEF_Colbut.h"
#include "ZEF_Colsel.h"
#include "ZEF_FolderTree.h"
#include "ZEF_RotLab.h"
#include "ZEF_filesys.h"
#include "ZEF_gradfl.h"
#include "ZEF_marksel.h"
#include "ZEF_repsbut.h"
#include "controls/dialogs.h"
#include "controls/panels.h"
#include "graphics/colors.h"
#include "input.h"

using namespace zef;

namespace gallery {

namespace {

template <class T>
T* Place(TWinControl& Parent, int X, int Y, int W, int H) {
  auto* C = new T(&Parent);
  C->SetParent(&Parent);
  C->SetBounds(X, Y, W, H);
  return C;
}

TLabel* Caption(TWinControl& Parent, int X, int Y, const std::string& Text) {
  auto* L = Place<TLabel>(Parent, X, Y, 10, 14);
  L->SetCaption(Text);
  return L;
}

// The counter the repeating buttons step, shown in a label.
void BuildStepper(TWinControl& Parent, int X, int Y) {
  auto* Value = Place<TPanel>(Parent, X + 26, Y, 60, 23);
  Value->SetBevelOuter(bvLowered);
  Value->SetColor(clWhite);
  auto Count = std::make_shared<int>(50);
  const auto Show = [Value, Count] { Value->SetCaption(std::to_string(*Count)); };
  Show();
  const auto Button = [&](int BX, const std::string& Text, int Step) {
    auto* B = Place<TRepSpeedButton>(Parent, BX, Y, 23, 23);
    B->SetCaption(Text);
    B->SetRepeatClickInterval(80);
    const auto Apply = [Count, Show, Step](TObject*) {
      *Count += Step;
      Show();
    };
    B->OnClick = Apply;
    B->SetOnRepeatClick(Apply);
  };
  Button(X, "-", -1);
  Button(X + 89, "+", 1);
}

} // namespace

void BuildSmallControls(TWinControl& Parent, const TRect& Cell) {
  const int X = Cell.Left, Y = Cell.Top;

  // Row 1: the mark selector (seven rows, so that all 52 marks have a cell) and the labels.
  Caption(Parent, X, Y, "Marks");
  auto* Marks = Place<TMarkSel>(Parent, X, Y + 16, 236, 178);
  Marks->SetNrOfRows(7);
  Marks->SetSelected(17);
  auto* Picked = Caption(Parent, X + 60, Y, "mark 17");
  Marks->OnMarkClick = [Picked](TObject*, int32_t, int32_t, int32_t Mark) {
    Picked->SetCaption("mark " + std::to_string(Mark));
  };

  const int LX = X + 246;
  Caption(Parent, LX, Y, "Rotated labels");
  const int Angles[] = {0, 45, 90};
  for (int I = 0; I < 3; ++I) {
    auto* L = Place<TRotLab>(Parent, LX + I * 104, Y + 16, 98, 98);
    L->SetCaption(std::to_string(Angles[I]) + "\u00B0 text");
    L->SetTextAngle(Angles[I]);
    L->Font().SetColor(I == 1 ? clNavy : clBlack);
  }
  auto* Disabled = Place<TRotLab>(Parent, LX, Y + 118, 306, 26);
  Disabled->SetCaption("a disabled label");
  Disabled->SetEnabled(false);

  // Gradient fills under the labels.
  const TGradType Types[] = {gtHoriz, gtVert, gtMidBandHoriz, gtMidBandVert};
  for (int I = 0; I < 4; ++I) {
    auto* G = Place<TGradFill>(Parent, LX + I * 78, Y + 150, 72, 44);
    G->SetFillType(Types[I]);
    G->SetFrameStyle(fsLowered);
    if (I == 1) G->SetGridMode(gmVert);
    if (I >= 2) {
      G->SetColorFirst(clNavy);
      G->SetColorLast(clAqua);
    }
  }

  // Row 2: colours, the stepper and the folder tree.
  const int Y2 = Y + 204;
  Caption(Parent, X, Y2, "Colour list (click a sample to edit)");
  auto* Colors = Place<TColSel>(Parent, X, Y2 + 16, 236, 22);
  Colors->LoadStandardPalette();
  Colors->SetAllColorEditFlags();
  Colors->SetDropDownCount(12);

  Caption(Parent, X, Y2 + 48, "Colour button");
  auto* Dialog = new TColorDialog(&Parent);
  auto* Button = Place<TColorButton>(Parent, X, Y2 + 64, 110, 28);
  Button->SetColor(0x3080D0);
  Button->SetCaption("Choose...");
  Button->SetColorDialog(Dialog);
  Colors->OnChange = [Colors, Button](TObject*) { Button->SetColor(Colors->SelColor()); };
  Button->OnChange = [Colors, Button](TObject*) { Colors->SetSelColor(Button->Color()); };

  Caption(Parent, X + 126, Y2 + 48, "Repeating buttons");
  BuildStepper(Parent, X + 126, Y2 + 66);

  Caption(Parent, LX, Y2, "Folders");
  auto* Tree = Place<TFolderTree>(Parent, LX, Y2 + 16, Cell.Right - LX, Cell.Bottom - Y2 - 36);
  auto* Where = Caption(Parent, LX, Cell.Bottom - 16, "");
  Tree->OnDirChanged = [Tree, Where](TObject*) { Where->SetCaption(Tree->Directory()); };
  Tree->SelectPath(GetTempDir());
}

} // namespace gallery

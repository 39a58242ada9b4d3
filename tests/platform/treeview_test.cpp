// The tree view driven through the headless host: lazily listed children, expansion and
// collapse events, keyboard and mouse navigation, deletion of the selection, scrolling and
// the looks of the selection.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/forms.h"
#include "controls/treeview.h"
#include "graphics/colors.h"
#include "host/headless.h"
#include "support/form_fixture.h"

using namespace zef;

namespace {

class TreeViewTest : public test::FormTest {
protected:
  void SetUp() override {
    FormTest::SetUp();
    Tree = Add<TTreeView>(Rect(10, 10, 210, 160));
    Tree->SetFocus();
    Tree->OnChange = [this](TObject*, TTreeNode* Node) { Log += "change:" + Name(Node) + " "; };
  }
  static std::string Name(const TTreeNode* Node) { return Node ? Node->Text() : "none"; }
  // A: A1, A2 (A2x); B; C: C1. Nothing expanded or selected.
  void BuildSmallTree() {
    TTreeNodes& N = Tree->Items();
    A = N.Add(nullptr, "A");
    N.AddChild(A, "A1");
    N.AddChild(N.AddChild(A, "A2"), "A2x");
    B = N.Add(nullptr, "B");
    C = N.Add(nullptr, "C");
    N.AddChild(C, "C1");
  }
  // Points in the tree's form coordinates: the middle of a node's text, and its button.
  TPoint TextPoint(const TTreeNode* Node) const {
    const TRect R = Node->DisplayRect(true);
    return {Tree->Left() + (R.Left + R.Right) / 2, Tree->Top() + (R.Top + R.Bottom) / 2};
  }
  TPoint ButtonPoint(const TTreeNode* Node) const {
    const TRect R = Node->DisplayRect(true);
    return {Tree->Left() + R.Left - Tree->Indent() / 2 - 1, Tree->Top() + (R.Top + R.Bottom) / 2};
  }

  TTreeView* Tree = nullptr;
  TTreeNode* A = nullptr;
  TTreeNode* B = nullptr;
  TTreeNode* C = nullptr;
  std::string Log;
};

TEST_F(TreeViewTest, ChildrenAreListedLazilyWhenANodeExpands) {
  // A folder tree: each folder starts with a placeholder child and lists its subfolders on
  // its first expansion, marking itself as listed.
  constexpr intptr_t Listed = 2783975149;
  const std::vector<std::string> Subfolders = {"bin", "lib", "empty"};
  TTreeNodes& N = Tree->Items();
  TTreeNode* Root = N.Add(nullptr, "root");
  N.AddChild(Root, "Child");
  int Listings = 0;
  Tree->OnExpanding = [&](TObject*, TTreeNode* Node, bool& Allow) {
    Log += "expanding:" + Node->Text() + " ";
    if (Node->Text() == "locked") Allow = false;
    if (Node->Data() == Listed) return;
    ++Listings;
    Node->DeleteChildren();
    if (Node == Root)
      for (const std::string& S : Subfolders) N.AddChild(Root, S)->SetHasChildren(S != "empty");
    Node->SetData(Listed);
  };
  Tree->OnExpanded = [&](TObject*, TTreeNode* Node) { Log += "expanded:" + Node->Text() + " "; };
  Tree->OnCollapsed = [&](TObject*, TTreeNode* Node) { Log += "collapsed:" + Node->Text() + " "; };

  Root->Expand(false);
  EXPECT_EQ(Log, "expanding:root expanded:root ");
  ASSERT_EQ(Root->Count(), 3);
  EXPECT_EQ(Root->Item(1)->Text(), "lib");
  EXPECT_TRUE(Root->Item(1)->HasChildren());
  EXPECT_EQ(N.Count(), 4);

  // Collapsing and expanding again does not list twice.
  Log.clear();
  Root->Collapse(false);
  Root->Expand(false);
  EXPECT_EQ(Log, "collapsed:root expanding:root expanded:root ");
  EXPECT_EQ(Listings, 1);

  // A folder without subfolders loses its button instead of expanding.
  TTreeNode* Empty = Root->Item(2);
  Empty->Expand(false);
  EXPECT_FALSE(Empty->Expanded());
  EXPECT_FALSE(Empty->HasChildren());

  // A handler can refuse the expansion.
  TTreeNode* Locked = N.AddChild(Root, "locked");
  N.AddChild(Locked, "secret");
  Locked->Expand(false);
  EXPECT_FALSE(Locked->Expanded());
}

TEST_F(TreeViewTest, RecursiveExpandCollapseAndTheSelectionInsideACollapse) {
  BuildSmallTree();
  TTreeNode* A2x = A->Item(1)->getFirstChild();
  Tree->FullExpand();
  EXPECT_TRUE(A2x->IsVisible());
  EXPECT_TRUE(C->Expanded());
  Tree->SetSelected(A2x);
  Log.clear();
  // Collapsing a node above the selection selects that node.
  A->Collapse(false);
  EXPECT_EQ(Log, "change:A ");
  EXPECT_FALSE(A2x->IsVisible());
  EXPECT_TRUE(A->Item(1)->Expanded()); // a plain collapse keeps the inner state
  Tree->FullCollapse();
  EXPECT_FALSE(A->Item(1)->Expanded());
  // Selecting a hidden node expands its parents.
  Tree->SetSelected(A2x);
  EXPECT_TRUE(A->Expanded() && A->Item(1)->Expanded());
  // A collapse that a handler refuses leaves the node open.
  Tree->OnCollapsing = [](TObject*, TTreeNode*, bool& Allow) { Allow = false; };
  A->Collapse(false);
  EXPECT_TRUE(A->Expanded());
}

TEST_F(TreeViewTest, KeysNavigateExpandAndCollapse) {
  struct TCase {
    const char* Name;
    std::vector<uint16_t> Keys;
    const char* Selected;
  };
  const TCase Cases[] = {
      {"down from nothing takes the first", {VK_DOWN}, "A"},
      {"down skips collapsed children", {VK_DOWN, VK_DOWN}, "B"},
      {"right expands, right again enters", {VK_HOME, VK_RIGHT, VK_RIGHT}, "A1"},
      {"left goes to the parent", {VK_HOME, VK_RIGHT, VK_RIGHT, VK_LEFT}, "A"},
      {"down walks into expanded children", {VK_HOME, VK_ADD, VK_DOWN, VK_DOWN}, "A2"},
      {"end takes the last row", {VK_HOME, VK_END}, "C"},
      {"up from the last", {VK_END, VK_RIGHT, VK_DOWN, VK_UP}, "C"},
      {"keypad star expands everything below",
       {VK_HOME, VK_MULTIPLY, VK_DOWN, VK_DOWN, VK_DOWN},
       "A2x"},
      {"page down stops at the end", {VK_HOME, VK_NEXT}, "C"},
  };
  for (const TCase& Case : Cases) {
    Tree->Items().Clear();
    BuildSmallTree();
    for (uint16_t K : Case.Keys) Host.PressKey(*Form, K);
    EXPECT_EQ(Name(Tree->Selected()), Case.Selected) << Case.Name;
  }
  // Left collapses an expanded node; "-" and Return collapse and toggle too.
  Tree->Items().Clear();
  BuildSmallTree();
  Tree->SetSelected(A);
  Host.PressKey(*Form, VK_RIGHT);
  EXPECT_TRUE(A->Expanded());
  Host.PressKey(*Form, VK_LEFT);
  EXPECT_FALSE(A->Expanded());
  Host.PressKey(*Form, VK_RETURN);
  EXPECT_TRUE(A->Expanded());
  Host.PressKey(*Form, VK_SUBTRACT);
  EXPECT_FALSE(A->Expanded());
  Host.TypeText(*Form, "+");
  EXPECT_TRUE(A->Expanded());
}

TEST_F(TreeViewTest, ClicksSelectAndButtonsToggle) {
  BuildSmallTree();
  Host.Click(*Form, TextPoint(B).X, TextPoint(B).Y);
  EXPECT_EQ(Log, "change:B ");
  // The button toggles without selecting.
  Host.Click(*Form, ButtonPoint(A).X, ButtonPoint(A).Y);
  EXPECT_TRUE(A->Expanded());
  EXPECT_EQ(Tree->Selected(), B);
  Host.Click(*Form, ButtonPoint(A).X, ButtonPoint(A).Y);
  EXPECT_FALSE(A->Expanded());
  // A double click on a label selects and toggles.
  Host.DoubleClick(*Form, TextPoint(C).X, TextPoint(C).Y);
  EXPECT_EQ(Tree->Selected(), C);
  EXPECT_TRUE(C->Expanded());
  // A click below the last row or on the indentation of a node without children does nothing.
  Log.clear();
  Host.Click(*Form, TextPoint(C).X, Tree->Top() + Tree->Height() - 5);
  Host.Click(*Form, ButtonPoint(B).X, ButtonPoint(B).Y);
  EXPECT_EQ(Log, "");
  EXPECT_EQ(Tree->GetNodeAt(TextPoint(A).X - Tree->Left(), TextPoint(A).Y - Tree->Top()), A);
}

TEST_F(TreeViewTest, DeletingTheSelectionPassesItOn) {
  BuildSmallTree();
  Tree->FullExpand();
  TTreeNode* A1 = A->Item(0);
  TTreeNode* A2 = A->Item(1);
  EXPECT_EQ(Tree->Items().Count(), 7);

  Tree->SetSelected(A1);
  Log.clear();
  A1->Delete(); // to the next sibling
  EXPECT_EQ(Log, "change:A2 ");
  EXPECT_EQ(A2->Index(), 0);
  Tree->Items().Delete(A2->getFirstChild()); // the selection's child: nothing moves
  EXPECT_EQ(Tree->Selected(), A2);
  EXPECT_FALSE(A2->HasChildren());
  Log.clear();
  Tree->Items().Delete(C); // not selected: nothing to tell
  EXPECT_EQ(Log, "");
  Tree->SetSelected(B);
  Log.clear();
  B->Delete(); // the last sibling: to the previous one
  EXPECT_EQ(Log, "change:A ");
  Tree->SetSelected(A2);
  Log.clear();
  A2->Delete(); // the only child: to the parent, which loses its button
  EXPECT_EQ(Log, "change:A ");
  EXPECT_FALSE(A->HasChildren());
  EXPECT_FALSE(A->Expanded());
  EXPECT_EQ(Tree->Items().Count(), 1);
  Log.clear();
  Tree->Items().Clear();
  EXPECT_EQ(Log, "change:none ");
  EXPECT_EQ(Tree->Items().GetFirstNode(), nullptr);
  EXPECT_EQ(Tree->TopItem(), nullptr);
}

TEST_F(TreeViewTest, ScrollsToNodesByKeysWheelAndScrollBar) {
  TTreeNodes& N = Tree->Items();
  N.BeginUpdate();
  TTreeNode* Parent = N.Add(nullptr, "numbers");
  std::vector<TTreeNode*> Nodes;
  for (int I = 0; I < 200; ++I) Nodes.push_back(N.AddChild(Parent, "node " + std::to_string(I)));
  N.EndUpdate();
  const int Rows = Tree->VisibleCount();
  ASSERT_GT(Rows, 3);
  ASSERT_LT(Rows, 50);

  // Making a node visible expands its parent and scrolls it to the bottom row.
  Nodes[150]->MakeVisible();
  EXPECT_TRUE(Parent->Expanded());
  EXPECT_EQ(Tree->TopItem(), Nodes[150 - Rows + 1]);
  const TRect R = Nodes[150]->DisplayRect(false);
  EXPECT_GE(R.Top, 0);
  EXPECT_LE(R.Bottom, Tree->Height());

  Tree->SetTopItem(Nodes[10]);
  Host.MouseWheel(*Form, 50, 50, -120);
  EXPECT_EQ(Tree->TopItem(), Nodes[13]);
  // The lower arrow of the vertical scroll bar scrolls one row.
  Host.Click(*Form, Tree->Left() + Tree->Width() - 8, Tree->Top() + Tree->Height() - 8);
  EXPECT_EQ(Tree->TopItem(), Nodes[14]);
  // Selecting by keys keeps the selection in view.
  Tree->SetSelected(Nodes[14]);
  Host.PressKey(*Form, VK_UP);
  EXPECT_EQ(Tree->TopItem(), Nodes[13]);
  Host.PressKey(*Form, VK_END);
  EXPECT_EQ(Tree->TopItem(), Nodes[200 - Rows]);
  // Rows end at the last node: the top cannot pass it.
  Tree->SetTopItem(Nodes[199]);
  EXPECT_EQ(Tree->TopItem(), Nodes[200 - Rows]);

  // A deep node wider than the view scrolls sideways until its text starts at the left edge
  // (inside the two-pixel border).
  TTreeNode* Deep = Parent;
  for (int Level = 0; Level < 6; ++Level) Deep = N.AddChild(Deep, "level " + std::to_string(Level));
  Deep = N.AddChild(Deep, "a text much wider than the whole tree view");
  Tree->SetSelected(Deep);
  ASSERT_GT(Deep->DisplayRect(true).Width(), Tree->Width());
  EXPECT_EQ(Deep->DisplayRect(true).Left, 2);
  // Home scrolls back just far enough to show the first node's text.
  Host.PressKey(*Form, VK_HOME);
  EXPECT_EQ(Tree->TopItem(), Parent);
  EXPECT_EQ(Parent->DisplayRect(true).Left, 2);
}

TEST_F(TreeViewTest, SelectionLooksFollowTheFocusAndTheEnabledState) {
  BuildSmallTree();
  Tree->SetSelected(B);
  TBitmap Shot;
  auto PixelRightOfText = [&](const TTreeNode* Node) {
    Host.PaintTo(*Form, Shot);
    const TRect T = Node->DisplayRect(true);
    return Shot.Canvas().Pixels(Tree->Left() + T.Right - 2, Tree->Top() + T.Top + 2);
  };
  EXPECT_EQ(PixelRightOfText(B), ColorToRGB(clHighlight));
  EXPECT_EQ(PixelRightOfText(C), ColorToRGB(clWindow));
  Form->SetActiveControl(nullptr);
  EXPECT_EQ(PixelRightOfText(B), ColorToRGB(clBtnFace));
  // A disabled tree takes no clicks.
  Tree->SetEnabled(false);
  Host.Click(*Form, TextPoint(C).X, TextPoint(C).Y);
  EXPECT_EQ(Tree->Selected(), B);
}

TEST_F(TreeViewTest, AHundredThousandNodesExpandScrollAndPaint) {
  TTreeNodes& N = Tree->Items();
  N.BeginUpdate();
  for (int I = 0; I < 100; ++I) {
    TTreeNode* P = N.Add(nullptr, "group " + std::to_string(I));
    for (int J = 0; J < 999; ++J) N.AddChild(P, "item");
  }
  N.EndUpdate();
  EXPECT_EQ(N.Count(), 100000);
  Tree->FullExpand();
  TBitmap Shot;
  Host.PaintTo(*Form, Shot);
  Host.PressKey(*Form, VK_END);
  for (int I = 0; I < 20; ++I) Host.PressKey(*Form, VK_PRIOR);
  Host.PaintTo(*Form, Shot);
  EXPECT_TRUE(Tree->Selected()->IsVisible());
  Tree->FullCollapse();
  EXPECT_EQ(Tree->Selected()->Level(), 0);
}

} // namespace

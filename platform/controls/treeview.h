// The tree view: a scrolling list of nodes that can be expanded and collapsed, with lines,
// plus/minus buttons and one selected node.
//
// Contents:
// - TTreeNode: one node (text, an integer Data, children, expanded state).
// - TTreeNodes: the nodes of a tree view (adding, deleting, the first node, batch updates).
// - TCustomTreeView / TTreeView: the control.
//
// Children can be listed lazily: a node with HasChildren set shows an expand button before it
// has children; CanExpand (OnExpanding) runs before every expansion and may add them there.
//
// Speed: the list of visible rows is cached and rebuilt once after a change (expanding,
// collapsing, adding or deleting nodes), so that expanding, scrolling and painting a tree of
// 100,000 nodes costs time linear in the rows, and painting only the rows shown. Text widths
// are measured once per node and kept until its text or the font changes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/controlpaint.h"
#include "controls/controls.h"
#include "controls/forms.h"

namespace zef {

class TCustomTreeView;
class TTreeNodes;

class TTreeNode {
public:
  TTreeNode(const TTreeNode&) = delete;
  TTreeNode& operator=(const TTreeNode&) = delete;
  ~TTreeNode();

  TTreeNodes& Owner() const { return *FOwner; }
  TCustomTreeView& TreeView() const;

  const std::string& Text() const { return FText; }
  void SetText(const std::string& Value);
  // An integer the application attaches to the node (a pointer cast, a marker, an id).
  intptr_t Data() const { return FData; }
  void SetData(intptr_t Value) { FData = Value; }

  // ---- Place in the tree ----
  // The parent node (null for a top-level node).
  TTreeNode* Parent() const;
  // 0 for a top-level node.
  int Level() const;
  // The place among its siblings (0-based).
  int Index() const { return FIndex; }
  int Count() const { return static_cast<int>(FChildren.size()); }
  // A bad index raises EListError.
  TTreeNode* Item(int Index) const;
  TTreeNode* getFirstChild() const { return FChildren.empty() ? nullptr : FChildren.front().get(); }
  TTreeNode* GetLastChild() const { return FChildren.empty() ? nullptr : FChildren.back().get(); }
  TTreeNode* getNextSibling() const;
  TTreeNode* getPrevSibling() const;
  // The next node in depth-first order (children before siblings), or null after the last.
  TTreeNode* GetNext() const;
  // Whether Node is this node's parent, or its parent's parent, and so on.
  bool HasAsParent(const TTreeNode* Node) const;

  // ---- Expansion ----
  // True with children, or when set (an expand button shows before children are listed).
  // Deleting the last child clears it.
  bool HasChildren() const { return FHasChildren || !FChildren.empty(); }
  void SetHasChildren(bool Value);
  bool Expanded() const { return FExpanded; }
  void SetExpanded(bool Value);
  // Expanding asks the tree view's CanExpand first (which may list the children) and does
  // nothing for a node without children; Recurse does the same for every node below.
  void Expand(bool Recurse);
  void Collapse(bool Recurse);
  // Whether every parent is expanded (the node has a row).
  bool IsVisible() const;
  // Expands the parents and scrolls the node into view.
  void MakeVisible();
  // The node's row (TextOnly: the text's box) in the tree view's client coordinates; an
  // empty rectangle when the node has no row.
  TRect DisplayRect(bool TextOnly) const;

  // ---- Selection (single: the selected node is also the focused one) ----
  bool Selected() const;
  void SetSelected(bool Value);
  bool Focused() const { return Selected(); }
  void SetFocused(bool Value) { SetSelected(Value); }

  void DeleteChildren();
  // Deletes this node (and its children) from the tree.
  void Delete();

private:
  friend class TTreeNodes;
  friend class TCustomTreeView;
  TTreeNode(TTreeNodes& Owner, TTreeNode* Parent, std::string Text);
  void Renumber(std::size_t From);

  TTreeNodes* FOwner;
  TTreeNode* FParent; // the hidden root for top-level nodes
  std::vector<std::unique_ptr<TTreeNode>> FChildren;
  std::string FText;
  intptr_t FData = 0;
  int FIndex = 0;
  bool FHasChildren = false;
  bool FExpanded = false;
  // Cached by the tree view: the row while the node has one, the text width (-1: unknown).
  int FRow = -1;
  int32_t FTextWidth = -1;
};

class TTreeNodes {
public:
  explicit TTreeNodes(TCustomTreeView& Owner);
  TTreeNodes(const TTreeNodes&) = delete;
  TTreeNodes& operator=(const TTreeNodes&) = delete;
  ~TTreeNodes();

  TCustomTreeView& Owner() const { return FOwner; }
  // All nodes, at every level.
  int Count() const { return FCount; }
  TTreeNode* GetFirstNode() const { return FRoot->getFirstChild(); }

  void Clear();
  // A new last sibling of Sibling (a new last top-level node when Sibling is null).
  TTreeNode* Add(TTreeNode* Sibling, const std::string& Text);
  // A new first sibling of Sibling (a new first top-level node when Sibling is null).
  TTreeNode* AddFirst(TTreeNode* Sibling, const std::string& Text);
  // A new node just before Sibling (a new last top-level node when Sibling is null).
  TTreeNode* Insert(TTreeNode* Sibling, const std::string& Text);
  // A new last (first) child of Parent (a top-level node when Parent is null).
  TTreeNode* AddChild(TTreeNode* Parent, const std::string& Text);
  TTreeNode* AddChildFirst(TTreeNode* Parent, const std::string& Text);
  // Deletes Node and its children. A selected node (or one above the selection) passes the
  // selection to its next sibling, else its previous sibling, else its parent.
  void Delete(TTreeNode* Node);

  // Between BeginUpdate and the matching EndUpdate the tree view neither rebuilds its rows
  // nor repaints; EndUpdate does both once.
  void BeginUpdate();
  void EndUpdate();
  bool Updating() const { return FUpdateCount > 0; }

private:
  friend class TTreeNode;
  friend class TCustomTreeView;
  TTreeNode* InsertAt(TTreeNode* Parent, std::size_t Place, const std::string& Text);
  TTreeNode* ParentOf(TTreeNode* Sibling) const { return Sibling ? Sibling->FParent : FRoot.get(); }
  static int CountOf(const TTreeNode& Node);

  TCustomTreeView& FOwner;
  std::unique_ptr<TTreeNode> FRoot;
  int FCount = 0;
  int FUpdateCount = 0;
};

using TTVChangedEvent = std::function<void(TObject* Sender, TTreeNode* Node)>;
using TTVExpandedEvent = std::function<void(TObject* Sender, TTreeNode* Node)>;
using TTVExpandingEvent =
    std::function<void(TObject* Sender, TTreeNode* Node, bool& AllowExpansion)>;
using TTVCollapsingEvent =
    std::function<void(TObject* Sender, TTreeNode* Node, bool& AllowCollapse)>;

// The control. Keys while focused: Up/Down, Page Up/Down and Home/End move the selection;
// Left collapses an expanded node or selects its parent; Right expands a node or selects its
// first child; "+" and "-" (main block or keypad) expand and collapse; "*" on the keypad
// expands everything below the selection; Return toggles it. Mouse: a click selects, a click
// on an expand button toggles, a double click toggles, the wheel scrolls three rows a notch.
class TCustomTreeView : public TCustomControl {
public:
  explicit TCustomTreeView(TComponent* AOwner);
  ~TCustomTreeView() override;

  TTreeNodes& Items() { return *FItems; }
  const TTreeNodes& Items() const { return *FItems; }

  // The selected node or null. Selecting a node makes it visible and calls Change.
  TTreeNode* Selected() const { return FSelected; }
  void SetSelected(TTreeNode* Node);
  // The node in the top row, or null for an empty tree; setting it scrolls (as far as the
  // rows go) and expands nothing: a node without a row is ignored.
  TTreeNode* TopItem();
  void SetTopItem(TTreeNode* Node);
  // The node at a point in client coordinates (anywhere on its row), or null.
  TTreeNode* GetNodeAt(int32_t X, int32_t Y);
  // The rows that fit in the client area (at least 1).
  int VisibleCount();

  void FullExpand();
  void FullCollapse();

  // ---- Looks ----
  // Labels cannot be edited in place here, so ReadOnly only records the wish.
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value) { FReadOnly = Value; }
  bool ShowButtons() const { return FShowButtons; }
  void SetShowButtons(bool Value);
  bool ShowLines() const { return FShowLines; }
  void SetShowLines(bool Value);
  // Lines and buttons before the top-level nodes as well.
  bool ShowRoot() const { return FShowRoot; }
  void SetShowRoot(bool Value);
  // Pixels a level indents (at least 1; default 19).
  int32_t Indent() const { return FIndent; }
  void SetIndent(int32_t Value);
  // bsSingle draws a border (two sunken pixels with Ctl3D, one flat pixel without); bsNone
  // (or any other style) draws none.
  TFormBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TFormBorderStyle Value);
  bool Ctl3D() const { return FCtl3D; }
  void SetCtl3D(bool Value);

  void WndProc(TMessage& Message) override;
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void DblClick() override;
  bool DoMouseWheel(TShiftState Shift, int32_t WheelDelta, TPoint MousePos) override;
  void DoEnter() override;
  void DoExit() override;

  TTVExpandingEvent OnExpanding;
  TTVExpandedEvent OnExpanded;
  TTVCollapsingEvent OnCollapsing;
  TTVExpandedEvent OnCollapsed;
  TTVChangedEvent OnChange;

protected:
  // Called before Node expands; fires OnExpanding and returns whether it may expand.
  virtual bool CanExpand(TTreeNode* Node);
  // Called after Node expanded; fires OnExpanded.
  virtual void Expand(TTreeNode* Node);
  virtual bool CanCollapse(TTreeNode* Node);
  virtual void Collapse(TTreeNode* Node);
  // Called after the selection changed (Node is the new selection, possibly null); fires
  // OnChange.
  virtual void Change(TTreeNode* Node);
  void Paint() override;
  void Resize() override;

private:
  friend class TTreeNode;
  friend class TTreeNodes;
  enum THitPart : uint8_t { hpNowhere, hpIndent, hpButton, hpLabel };
  struct THit {
    TTreeNode* Node = nullptr;
    THitPart Part = hpNowhere;
  };

  // ---- Rows and geometry ----
  void RowsChanged();
  void EnsureRows();
  void CollectRows(TTreeNode& Parent, int Level);
  void UpdateScrollBars();
  TRect InnerRect() const;
  TRect RowsRect();
  int32_t RowHeight();
  int32_t TextWidth(TTreeNode& Node);
  // The depth of the node's text column: its level, plus one with ShowRoot.
  int Depth(const TTreeNode& Node) const;
  // The left edge of indentation column Column (0 is the leftmost), scrolled.
  int32_t ColumnLeft(int Column);
  TRect RowRect(int Row);
  TRect TextRect(TTreeNode& Node);
  THit HitAt(TPoint P);
  int RowCount();

  // ---- Changes ----
  void ScrollToRow(int Row);
  void ScrollToLeft(int32_t X);
  void ScrollIntoView(TTreeNode& Node);
  void SelectRow(int Row);
  // Selection bookkeeping before Node (and its children) goes away.
  void NodeDeleting(TTreeNode& Node);
  void NodeCollapsed(TTreeNode& Node);
  void Toggle(TTreeNode& Node);

  void PaintRow(TCanvas& C, TTreeNode& Node, const TRect& R);
  void PaintLines(TCanvas& C, TTreeNode& Node, const TRect& R);

  std::unique_ptr<TTreeNodes> FItems;
  std::vector<TTreeNode*> FRows;
  bool FRowsValid = false;
  int32_t FContentWidth = 0;
  TTreeNode* FSelected = nullptr;
  int FTopRow = 0;
  int32_t FLeft = 0;
  TScrollBarArea FVScroll{sbVertical};
  TScrollBarArea FHScroll{sbHorizontal};
  TScrollBarArea* FScrolling = nullptr;
  bool FShowVScroll = false;
  bool FShowHScroll = false;
  // Measures text outside painting (the control's canvas would draw on the form).
  TCanvas FMeasure;
  int32_t FRowHeight = 0;
  THitPart FLastDownPart = hpNowhere;
  bool FReadOnly = false;
  bool FShowButtons = true;
  bool FShowLines = true;
  bool FShowRoot = true;
  int32_t FIndent = 19;
  TFormBorderStyle FBorderStyle = bsSingle;
  bool FCtl3D = true;
};

class TTreeView : public TCustomTreeView {
public:
  explicit TTreeView(TComponent* AOwner) : TCustomTreeView(AOwner) {}
};

} // namespace zef

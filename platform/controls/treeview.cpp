// The tree view: nodes, their collection, and the control with its row cache.
#include "controls/treeview.h"

#include <algorithm>

#include "graphics/colors.h"

namespace zef {

namespace {

// Rows the wheel scrolls per notch (a notch is a WheelDelta of 120).
constexpr int kWheelRows = 3;
// The side of an expand button, in pixels (odd, so that the plus has a middle).
constexpr int32_t kButtonSide = 9;

} // namespace

// ---------------------------------------------------------------------------- TTreeNode

TTreeNode::TTreeNode(TTreeNodes& Owner, TTreeNode* Parent, std::string Text)
    : FOwner(&Owner), FParent(Parent), FText(std::move(Text)) {}

TTreeNode::~TTreeNode() = default;

// Each node reaches its control through the owning collection.
TCustomTreeView& TTreeNode::TreeView() const { return FOwner->Owner(); }

void TTreeNode::SetText(const std::string& Value) {
  if (Value == FText) return;
  FText = Value;
  // -1 marks the cached pixel width as stale; the content width may change, so the rows are
  // rebuilt.
  FTextWidth = -1;
  TreeView().RowsChanged();
}

// Top-level nodes hang under the hidden root, whose FParent is null, so they report no parent
// here, while the sibling methods below use the raw FParent.
TTreeNode* TTreeNode::Parent() const { return FParent && FParent->FParent ? FParent : nullptr; }

// Counts visible ancestors, so top-level nodes are level 0.
int TTreeNode::Level() const {
  int L = 0;
  for (const TTreeNode* P = Parent(); P; P = P->Parent()) ++L;
  return L;
}

TTreeNode* TTreeNode::Item(int Index) const {
  if (Index < 0 || Index >= Count())
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return FChildren[static_cast<std::size_t>(Index)].get();
}

TTreeNode* TTreeNode::getNextSibling() const {
  const std::size_t Next = static_cast<std::size_t>(FIndex) + 1;
  // FIndex is kept current by Renumber, so the next sibling is found by position without a search.
  return FParent && Next < FParent->FChildren.size() ? FParent->FChildren[Next].get() : nullptr;
}

TTreeNode* TTreeNode::getPrevSibling() const {
  return FParent && FIndex > 0 ? FParent->FChildren[static_cast<std::size_t>(FIndex) - 1].get()
                               : nullptr;
}

// A pre-order walk of every node, expanded or not. From A's last child A1 it climbs to A and
// returns A's next sibling B.
TTreeNode* TTreeNode::GetNext() const {
  if (!FChildren.empty()) return FChildren.front().get();
  for (const TTreeNode* N = this; N; N = N->Parent())
    if (TTreeNode* S = N->getNextSibling()) return S;
  return nullptr;
}

bool TTreeNode::HasAsParent(const TTreeNode* Node) const {
  // A strict ancestor test: a node is never its own parent here.
  for (const TTreeNode* P = Parent(); P; P = P->Parent())
    if (P == Node) return true;
  return false;
}

void TTreeNode::SetHasChildren(bool Value) {
  if (Value == FHasChildren) return;
  FHasChildren = Value;
  // Only the expand button changes, so a repaint is enough and the rows stay.
  TreeView().Invalidate();
}

void TTreeNode::SetExpanded(bool Value) {
  if (Value) Expand(false);
  else Collapse(false);
}

void TTreeNode::Expand(bool Recurse) {
  TCustomTreeView& TV = TreeView();
  // OnExpanding may populate the children or refuse the expansion.
  if (!FExpanded && HasChildren() && TV.CanExpand(this)) {
    // The handler may have listed the children, or found that there are none.
    if (FChildren.empty()) {
      // Clearing the flag removes the expand button from a node that turned out empty.
      FHasChildren = false;
      TV.Invalidate();
    } else {
      // FExpanded is set before the rows are marked stale and before OnExpanded fires, so a
      // handler sees the node already open.
      FExpanded = true;
      TV.RowsChanged();
      TV.Expand(this);
    }
  }
  // Recursion reaches the children even when this node's own expansion was refused.
  if (Recurse)
    for (std::size_t I = 0; I < FChildren.size(); ++I) FChildren[I]->Expand(true);
}

void TTreeNode::Collapse(bool Recurse) {
  TCustomTreeView& TV = TreeView();
  if (FExpanded && TV.CanCollapse(this)) {
    FExpanded = false;
    TV.RowsChanged();
    // The selection moves to this node first if it sat inside the closed subtree, so it never
    // stays on a hidden row.
    TV.NodeCollapsed(*this);
    TV.Collapse(this);
  }
  if (Recurse)
    for (std::size_t I = 0; I < FChildren.size(); ++I) FChildren[I]->Collapse(true);
}

// Visible means every ancestor is expanded, not that the row is scrolled into view; top-level
// nodes always pass.
bool TTreeNode::IsVisible() const {
  for (const TTreeNode* P = Parent(); P; P = P->Parent())
    if (!P->FExpanded) return false;
  return true;
}

void TTreeNode::MakeVisible() {
  std::vector<TTreeNode*> Chain;
  for (TTreeNode* P = Parent(); P; P = P->Parent()) Chain.push_back(P);
  // Ancestors are expanded from the top down, so each OnExpanding handler runs with its own parent
  // already open. If one refuses, the node stays hidden and ScrollIntoView does nothing.
  for (auto It = Chain.rbegin(); It != Chain.rend(); ++It) (*It)->Expand(false);
  TreeView().ScrollIntoView(*this);
}

TRect TTreeNode::DisplayRect(bool TextOnly) const {
  TCustomTreeView& TV = TreeView();
  // Rows are rebuilt first so FRow is current; a hidden node's FRow is stale, so it gets an empty
  // rect.
  TV.EnsureRows();
  if (!IsVisible()) return {};
  // TextRect takes a non-const node because it may fill the width cache.
  return TextOnly ? TV.TextRect(const_cast<TTreeNode&>(*this)) : TV.RowRect(FRow);
}

bool TTreeNode::Selected() const { return TreeView().Selected() == this; }

void TTreeNode::SetSelected(bool Value) {
  // Passing false clears the selection only when this node holds it.
  if (Value) TreeView().SetSelected(this);
  else if (Selected()) TreeView().SetSelected(nullptr);
}

void TTreeNode::DeleteChildren() {
  if (FChildren.empty() && !FHasChildren) return;
  TCustomTreeView& TV = TreeView();
  // A selection inside the removed subtree moves to this node before the children go, so FSelected
  // never points to a freed node.
  if (TV.Selected() && TV.Selected()->HasAsParent(this)) TV.SetSelected(this);
  // CountOf includes the node itself, which stays: a node with two children, each with one child,
  // counts 5 and the total drops by 4.
  FOwner->FCount -= TTreeNodes::CountOf(*this) - 1;
  FChildren.clear();
  FHasChildren = false;
  FExpanded = false;
  TV.RowsChanged();
}

void TTreeNode::Delete() { FOwner->Delete(this); }

void TTreeNode::Renumber(std::size_t From) {
  // Every sibling from From on is renumbered, since an insert or erase at From shifts all later
  // positions.
  for (std::size_t I = From; I < FChildren.size(); ++I) FChildren[I]->FIndex = static_cast<int>(I);
}

// ---------------------------------------------------------------------------- TTreeNodes

TTreeNodes::TTreeNodes(TCustomTreeView& Owner)
    : FOwner(Owner), FRoot(new TTreeNode(*this, nullptr, std::string())) {
  // The hidden root's children are the top-level nodes; the root itself never appears as a row.
  FRoot->FExpanded = true;
}

TTreeNodes::~TTreeNodes() = default;

int TTreeNodes::CountOf(const TTreeNode& Node) {
  int N = 1;
  for (const auto& C : Node.FChildren) N += CountOf(*C);
  return N;
}

// The selection is cleared before the nodes are destroyed so no pointer to a freed node remains,
// and scrolling restarts at the top left.
void TTreeNodes::Clear() {
  const bool HadSelection = FOwner.FSelected != nullptr;
  FOwner.FSelected = nullptr;
  FRoot->FChildren.clear();
  FCount = 0;
  FOwner.FTopRow = 0;
  FOwner.FLeft = 0;
  FOwner.RowsChanged();
  // OnChange fires only if something was selected.
  if (HadSelection) FOwner.Change(nullptr);
}

TTreeNode* TTreeNodes::InsertAt(TTreeNode* Parent, std::size_t Place, const std::string& Text) {
  auto Node = std::unique_ptr<TTreeNode>(new TTreeNode(*this, Parent, Text));
  TTreeNode* Made = Node.get();
  Parent->FChildren.insert(Parent->FChildren.begin() + static_cast<std::ptrdiff_t>(Place),
                           std::move(Node));
  // Inserting at 1 among three siblings moves the old indices 1 and 2 to 2 and 3.
  Parent->Renumber(Place);
  ++FCount;
  FOwner.RowsChanged();
  return Made;
}

TTreeNode* TTreeNodes::Add(TTreeNode* Sibling, const std::string& Text) {
  TTreeNode* P = ParentOf(Sibling);
  // Appends after the last node of the list ParentOf picks for Sibling.
  return InsertAt(P, P->FChildren.size(), Text);
}

TTreeNode* TTreeNodes::AddFirst(TTreeNode* Sibling, const std::string& Text) {
  return InsertAt(ParentOf(Sibling), 0, Text);
}

TTreeNode* TTreeNodes::Insert(TTreeNode* Sibling, const std::string& Text) {
  if (!Sibling) return Add(nullptr, Text);
  // Inserts before Sibling by taking its index. The raw FParent is used, so a top-level sibling
  // inserts under the hidden root.
  return InsertAt(Sibling->FParent, static_cast<std::size_t>(Sibling->FIndex), Text);
}

TTreeNode* TTreeNodes::AddChild(TTreeNode* Parent, const std::string& Text) {
  // A null parent makes the new node top-level.
  TTreeNode* P = Parent ? Parent : FRoot.get();
  return InsertAt(P, P->FChildren.size(), Text);
}

TTreeNode* TTreeNodes::AddChildFirst(TTreeNode* Parent, const std::string& Text) {
  return InsertAt(Parent ? Parent : FRoot.get(), 0, Text);
}

void TTreeNodes::Delete(TTreeNode* Node) {
  // Null and the hidden root are ignored.
  if (!Node || Node == FRoot.get()) return;
  TTreeNode* Sel = FOwner.FSelected;
  const bool Moves = Sel && (Sel == Node || Sel->HasAsParent(Node));
  TTreeNode* Heir = nullptr;
  // The heir is chosen before the erase shifts indices: the next sibling, else the previous one,
  // else the visible parent. A top-level node without siblings leaves no heir, and the selection
  // clears.
  if (Moves) {
    Heir = Node->getNextSibling();
    if (!Heir) Heir = Node->getPrevSibling();
    if (!Heir) Heir = Node->Parent();
  }
  TTreeNode* Parent = Node->FParent;
  const std::size_t Place = static_cast<std::size_t>(Node->FIndex);
  // The count is adjusted while the subtree still exists to be counted.
  FCount -= CountOf(*Node);
  Parent->FChildren.erase(Parent->FChildren.begin() + static_cast<std::ptrdiff_t>(Place));
  Parent->Renumber(Place);
  // A parent left without children loses its button and open state; the root is exempt.
  if (Parent->FChildren.empty() && Parent != FRoot.get()) {
    Parent->FHasChildren = false;
    Parent->FExpanded = false;
  }
  FOwner.RowsChanged();
  if (Moves) {
    FOwner.FSelected = Heir;
    if (Heir) FOwner.ScrollIntoView(*Heir);
    // OnChange fires whenever the selection moved, even to null.
    FOwner.Change(Heir);
  }
}

// Calls nest; while the count is above zero RowsChanged only marks the rows stale without
// repainting.
void TTreeNodes::BeginUpdate() { ++FUpdateCount; }

void TTreeNodes::EndUpdate() {
  if (FUpdateCount == 0) return;
  // An unmatched EndUpdate is ignored; the last matching one rebuilds and repaints once.
  if (--FUpdateCount == 0) FOwner.RowsChanged();
}

// ---------------------------------------------------------------------------- TCustomTreeView

TCustomTreeView::TCustomTreeView(TComponent* AOwner) : TCustomControl(AOwner) {
  // The node collection is created first, because calls below can reach RowsChanged, which tests
  // FItems.
  FItems = std::make_unique<TTreeNodes>(*this);
  SetColor(clWindow);
  SetTabStop(true);
  SetBounds(0, 0, 121, 97);
  FVScroll.OnScroll = [this](TScrollCode Code, int32_t Pos) {
    // The bar turns its scroll code into a position, and ScrollToRow clamps it and moves the view.
    ScrollToRow(FVScroll.ScrolledPosition(Code, Pos));
  };
  FHScroll.OnScroll = [this](TScrollCode Code, int32_t Pos) {
    // The horizontal bar also gets FIndent for its position calculation.
    ScrollToLeft(FHScroll.ScrolledPosition(Code, Pos, FIndent));
  };
}

TCustomTreeView::~TCustomTreeView() = default;

// ---- Rows and geometry ----

void TCustomTreeView::RowsChanged() {
  // Rebuilding is lazy: the flat row list is remade on the next EnsureRows, and FItems is null
  // while the constructor runs.
  FRowsValid = false;
  if (FItems && !FItems->Updating()) Invalidate();
}

void TCustomTreeView::EnsureRows() {
  if (FRowsValid) return;
  // The measuring font is set first so cached text widths are measured in the current font.
  FMeasure.SetFont(Font());
  FRows.clear();
  FContentWidth = 0;
  CollectRows(*FItems->FRoot, 0);
  // The flag is set before UpdateScrollBars, whose RowsRect call would otherwise rebuild the rows
  // again.
  FRowsValid = true;
  UpdateScrollBars();
}

void TCustomTreeView::CollectRows(TTreeNode& Parent, int Level) {
  // Indent 19 with ShowRoot on puts a level-1 text column at 2 + 2 * 19 = 40.
  const int32_t Left = 2 + (Level + (FShowRoot ? 1 : 0)) * FIndent;
  for (const auto& Child : Parent.FChildren) {
    TTreeNode& N = *Child;
    // FRow is the node's index in the flat list; collapsed subtrees are skipped, so their rows
    // keep old values.
    N.FRow = static_cast<int>(FRows.size());
    FRows.push_back(&N);
    // Six pixels cover the text rect's 4-pixel padding plus a margin on the right.
    FContentWidth = std::max(FContentWidth, Left + TextWidth(N) + 6);
    if (N.FExpanded) CollectRows(N, Level + 1);
  }
}

int32_t TCustomTreeView::TextWidth(TTreeNode& Node) {
  // Measured once and cached until the text or the font changes.
  if (Node.FTextWidth < 0) Node.FTextWidth = FMeasure.TextWidth(Node.FText);
  return Node.FTextWidth;
}

int32_t TCustomTreeView::RowHeight() {
  // 0 means unknown; the font-change handler resets it.
  if (FRowHeight == 0) {
    FMeasure.SetFont(Font());
    // Four pixels of padding over the font's line height.
    FRowHeight = FMeasure.TextHeight("Ag") + 4;
  }
  return FRowHeight;
}

int TCustomTreeView::RowCount() {
  EnsureRows();
  return static_cast<int>(FRows.size());
}

TRect TCustomTreeView::InnerRect() const {
  // Two pixels with Ctl3D, one flat, none without a border; the max keeps the rect from inverting
  // on a tiny control.
  const int32_t B = FBorderStyle == bsSingle ? (FCtl3D ? 2 : 1) : 0;
  return {B, B, std::max(B, Width() - B), std::max(B, Height() - B)};
}

void TCustomTreeView::UpdateScrollBars() {
  const TRect In = InnerRect();
  const int32_t RH = RowHeight();
  const int64_t RowsHeight = static_cast<int64_t>(FRows.size()) * RH;
  // Each bar takes room from the other direction: settle in two passes.
  bool V = false, H = false;
  for (int Pass = 0; Pass < 2; ++Pass) {
    V = RowsHeight > In.Height() - (H ? TScrollBarArea::Size : 0);
    H = FContentWidth > In.Width() - (V ? TScrollBarArea::Size : 0);
  }
  FShowVScroll = V;
  FShowHScroll = H;
  const TRect R = RowsRect();
  const int Page = std::max(1, R.Height() / RH);
  const int Rows = static_cast<int>(FRows.size());
  // Positions are clamped to the new extent, so after a collapse or resize the view never starts
  // past the last full page.
  FTopRow = std::clamp(FTopRow, 0, std::max(0, Rows - Page));
  FLeft = std::clamp(FLeft, 0, std::max(0, FContentWidth - R.Width()));
  FVScroll.SetBounds(V ? TRect{R.Right, In.Top, In.Right, R.Bottom} : TRect{});
  // The range runs over all rows with one page as the thumb size.
  FVScroll.SetParams(FTopRow, 0, std::max(0, Rows - 1), Page);
  FHScroll.SetBounds(H ? TRect{In.Left, R.Bottom, R.Right, In.Bottom} : TRect{});
  FHScroll.SetParams(FLeft, 0, std::max(0, FContentWidth - 1), std::max(1, R.Width()));
}

TRect TCustomTreeView::RowsRect() {
  EnsureRows();
  TRect R = InnerRect();
  if (FShowVScroll) R.Right = std::max(R.Left, R.Right - TScrollBarArea::Size);
  // Each bar takes TScrollBarArea::Size from the area left for rows; the max keeps the rect from
  // inverting.
  if (FShowHScroll) R.Bottom = std::max(R.Top, R.Bottom - TScrollBarArea::Size);
  return R;
}

// Only whole rows count, with a minimum of 1 so paging always moves.
int TCustomTreeView::VisibleCount() { return std::max(1, RowsRect().Height() / RowHeight()); }

int TCustomTreeView::Depth(const TTreeNode& Node) const {
  // With ShowRoot, top-level nodes gain one column for their button and lines.
  return Node.Level() + (FShowRoot ? 1 : 0);
}

int32_t TCustomTreeView::ColumnLeft(int Column) {
  // The same 2 + column * FIndent as CollectRows, shifted left by the horizontal scroll.
  return RowsRect().Left + 2 - FLeft + Column * FIndent;
}

TRect TCustomTreeView::RowRect(int Row) {
  const TRect R = RowsRect();
  // Rows above FTopRow get rects above the rows area.
  const int32_t Top = R.Top + (Row - FTopRow) * RowHeight();
  return {R.Left, Top, R.Right, Top + RowHeight()};
}

TRect TCustomTreeView::TextRect(TTreeNode& Node) {
  const TRect Row = RowRect(Node.FRow);
  const int32_t Left = ColumnLeft(Depth(Node));
  // Four pixels wider than the text: the text starts 2 pixels in, leaving 2 at each side.
  return {Left, Row.Top, Left + TextWidth(Node) + 4, Row.Bottom};
}

TCustomTreeView::THit TCustomTreeView::HitAt(TPoint P) {
  const TRect R = RowsRect();
  if (!PtInRect(R, P)) return {};
  const int Row = FTopRow + (P.Y - R.Top) / RowHeight();
  if (Row >= static_cast<int>(FRows.size())) return {};
  TTreeNode* Node = FRows[static_cast<std::size_t>(Row)];
  const int D = Depth(*Node);
  const int32_t ButtonLeft = ColumnLeft(D - 1);
  // The button fills column D - 1. With Indent 19, a rows area at x 2 and no horizontal scroll, a
  // depth-2 node's button spans x 23 to 41 and its label starts at 42.
  if (D >= 1 && FShowButtons && Node->HasChildren() && P.X >= ButtonLeft &&
      P.X < ButtonLeft + FIndent)
    return {Node, hpButton};
  // Anything left of the label that is not the button counts as indent.
  return {Node, P.X >= ColumnLeft(D) ? hpLabel : hpIndent};
}

TTreeNode* TCustomTreeView::GetNodeAt(int32_t X, int32_t Y) { return HitAt({X, Y}).Node; }

TTreeNode* TCustomTreeView::TopItem() {
  EnsureRows();
  // Null when no rows are shown.
  return FRows.empty() ? nullptr : FRows[static_cast<std::size_t>(FTopRow)];
}

void TCustomTreeView::SetTopItem(TTreeNode* Node) {
  // Hidden nodes are ignored, since their FRow is stale.
  if (!Node || !Node->IsVisible()) return;
  EnsureRows();
  ScrollToRow(Node->FRow);
}

// ---- Changes ----

void TCustomTreeView::ScrollToRow(int Row) {
  EnsureRows();
  // Fifty rows with ten visible allow a top row from 0 to 40.
  Row = std::clamp(Row, 0, std::max(0, static_cast<int>(FRows.size()) - VisibleCount()));
  // The bar is set even when the row is unchanged, so its thumb moves back after a clamped drag.
  FVScroll.SetPosition(Row);
  if (Row == FTopRow) return;
  FTopRow = Row;
  Invalidate();
}

void TCustomTreeView::ScrollToLeft(int32_t X) {
  EnsureRows();
  // The range ends where the widest text's right edge meets the right of the rows area.
  X = std::clamp(X, 0, std::max(0, FContentWidth - RowsRect().Width()));
  FHScroll.SetPosition(X);
  if (X == FLeft) return;
  FLeft = X;
  Invalidate();
}

void TCustomTreeView::ScrollIntoView(TTreeNode& Node) {
  EnsureRows();
  if (!Node.IsVisible()) return;
  const int Rows = VisibleCount();
  // A row above the view becomes the top row; a row below it becomes the last whole row. With top
  // row 10, eight rows visible and the node on row 20, the view scrolls to 13.
  if (Node.FRow < FTopRow) ScrollToRow(Node.FRow);
  else if (Node.FRow >= FTopRow + Rows) ScrollToRow(Node.FRow - Rows + 1);
  // Horizontally the text comes into view, its start first.
  const TRect T = TextRect(Node);
  const TRect R = RowsRect();
  if (T.Left < R.Left) ScrollToLeft(FLeft - (R.Left - T.Left));
  else if (T.Right > R.Right) ScrollToLeft(FLeft + std::min(T.Right - R.Right, T.Left - R.Left));
}

void TCustomTreeView::SetSelected(TTreeNode* Node) {
  if (Node == FSelected) return;
  // A node from another tree view is rejected.
  if (Node && &Node->Owner() != FItems.get())
    throw EInvalidOperation("The node belongs to another tree view");
  // Ancestors are expanded and the node scrolled into view before it becomes selected and OnChange
  // fires.
  if (Node) Node->MakeVisible();
  FSelected = Node;
  Invalidate();
  Change(Node);
}

void TCustomTreeView::SelectRow(int Row) {
  const int Rows = RowCount();
  if (Rows == 0) return;
  // Out-of-range rows are clamped: -1 selects the first row and a row past the end selects the
  // last.
  TTreeNode* Node = FRows[static_cast<std::size_t>(std::clamp(Row, 0, Rows - 1))];
  SetSelected(Node);
  ScrollIntoView(*Node);
}

void TCustomTreeView::NodeCollapsed(TTreeNode& Node) {
  // Called from Collapse after the rows are marked stale.
  if (FSelected && FSelected->HasAsParent(&Node)) SetSelected(&Node);
}

void TCustomTreeView::Toggle(TTreeNode& Node) {
  if (Node.Expanded()) Node.Collapse(false);
  else Node.Expand(false);
}

void TCustomTreeView::FullExpand() {
  // One update bracket, so the rows are rebuilt once and not after each expansion; only top-level
  // nodes are looped because Expand(true) recurses.
  FItems->BeginUpdate();
  for (TTreeNode* N = FItems->GetFirstNode(); N; N = N->getNextSibling()) N->Expand(true);
  FItems->EndUpdate();
}

void TCustomTreeView::FullCollapse() {
  FItems->BeginUpdate();
  for (TTreeNode* N = FItems->GetFirstNode(); N; N = N->getNextSibling()) N->Collapse(true);
  FItems->EndUpdate();
}

bool TCustomTreeView::CanExpand(TTreeNode* Node) {
  // Expansion is allowed unless an OnExpanding handler clears Allow.
  bool Allow = true;
  if (OnExpanding) OnExpanding(this, Node, Allow);
  return Allow;
}

void TCustomTreeView::Expand(TTreeNode* Node) {
  if (OnExpanded) OnExpanded(this, Node);
}

bool TCustomTreeView::CanCollapse(TTreeNode* Node) {
  // Collapsing is allowed unless an OnCollapsing handler clears Allow.
  bool Allow = true;
  if (OnCollapsing) OnCollapsing(this, Node, Allow);
  return Allow;
}

void TCustomTreeView::Collapse(TTreeNode* Node) {
  if (OnCollapsed) OnCollapsed(this, Node);
}

void TCustomTreeView::Change(TTreeNode* Node) {
  if (OnChange) OnChange(this, Node);
}

// ---- Properties ----

void TCustomTreeView::SetShowButtons(bool Value) {
  if (Value == FShowButtons) return;
  // Buttons and lines do not change the layout, so a repaint is enough.
  FShowButtons = Value;
  Invalidate();
}

void TCustomTreeView::SetShowLines(bool Value) {
  if (Value == FShowLines) return;
  FShowLines = Value;
  Invalidate();
}

void TCustomTreeView::SetShowRoot(bool Value) {
  if (Value == FShowRoot) return;
  // The root column shifts every text column, so the content width and scroll bars are recomputed.
  FShowRoot = Value;
  RowsChanged();
}

void TCustomTreeView::SetIndent(int32_t Value) {
  // The indent is at least 1, which keeps columns apart.
  Value = std::max(1, Value);
  if (Value == FIndent) return;
  FIndent = Value;
  RowsChanged();
}

void TCustomTreeView::SetBorderStyle(TFormBorderStyle Value) {
  if (Value == FBorderStyle) return;
  FBorderStyle = Value;
  // The border width changes InnerRect and with it the scroll bars.
  RowsChanged();
}

void TCustomTreeView::SetCtl3D(bool Value) {
  if (Value == FCtl3D) return;
  FCtl3D = Value;
  RowsChanged();
}

// ---- Input ----

void TCustomTreeView::WndProc(TMessage& Message) {
  TCustomControl::WndProc(Message);
  if (Message.Msg == WM_GETDLGCODE) {
    // Asking for arrow keys keeps the dialog from using them to move focus, so they reach KeyDown.
    Message.Result = DLGC_WANTARROWS;
  } else if (Message.Msg == CM_FONTCHANGED) {
    FRowHeight = 0;
    // GetNext visits every node, collapsed ones too, so no stale width survives a font change.
    for (TTreeNode* N = FItems->GetFirstNode(); N; N = N->GetNext()) N->FTextWidth = -1;
    RowsChanged();
  }
}

void TCustomTreeView::KeyDown(uint16_t& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  // A key the base handler consumed is not handled again.
  if (Key == 0) return;
  // -1 means no visible selection: Up and Page Down then go to row 0, and Down and Page Up clamp
  // there too.
  const int Current = FSelected && FSelected->IsVisible() && RowCount() > 0 ? FSelected->FRow : -1;
  // A page keeps one row of overlap.
  const int Page = std::max(1, VisibleCount() - 1);
  TTreeNode* Sel = FSelected;
  switch (Key) {
    case VK_UP: SelectRow(Current < 0 ? 0 : Current - 1); break;
    case VK_DOWN: SelectRow(Current + 1); break;
    case VK_PRIOR: SelectRow(Current - Page); break;
    case VK_NEXT: SelectRow(Current < 0 ? 0 : Current + Page); break;
    case VK_HOME: SelectRow(0); break;
    case VK_END: SelectRow(RowCount() - 1); break;
    case VK_LEFT:
      // Left collapses an open node, else moves to the visible parent.
      if (!Sel) SelectRow(0);
      else if (Sel->Expanded()) Sel->Collapse(false);
      else if (Sel->Parent()) SetSelected(Sel->Parent());
      break;
    case VK_RIGHT:
      // Right expands a closed node, else moves to its first child.
      if (!Sel) SelectRow(0);
      else if (!Sel->Expanded()) Sel->Expand(false);
      else if (Sel->getFirstChild()) SelectRow(Sel->getFirstChild()->FRow);
      break;
    case VK_ADD:
    case VK_OEM_PLUS:
      if (Sel) Sel->Expand(false);
      break;
    case VK_SUBTRACT:
    case VK_OEM_MINUS:
      if (Sel) Sel->Collapse(false);
      break;
    case VK_MULTIPLY:
      if (Sel) Sel->Expand(true);
      break;
    case VK_RETURN:
      if (Sel) Toggle(*Sel);
      break;
    // Keys not handled here keep their value so others can still use them.
    default: return;
  }
  Key = 0;
}

void TCustomTreeView::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  // Any button press takes focus; only the left button acts further.
  if (CanFocus() && !Focused()) SetFocus();
  if (Button != mbLeft) return;
  for (TScrollBarArea* Bar : {&FVScroll, &FHScroll})
    if (Bar->MouseDown({X, Y})) {
      // The pressed bar gets later moves and the release until MouseUp.
      FScrolling = Bar;
      Invalidate();
      return;
    }
  const THit Hit = HitAt({X, Y});
  FLastDownPart = Hit.Part;
  // A click on the button toggles the node; one on the text selects it; one on the indent does
  // nothing.
  if (Hit.Part == hpButton) Toggle(*Hit.Node);
  else if (Hit.Part == hpLabel) SelectRow(Hit.Node->FRow);
}

void TCustomTreeView::MouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  if (FScrolling) FScrolling->MouseMove({X, Y});
}

void TCustomTreeView::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  // Releases go to a bar only while one is being dragged.
  if (!FScrolling) return;
  TScrollBarArea* Bar = FScrolling;
  FScrolling = nullptr;
  Bar->MouseUp({X, Y});
  Invalidate();
}

void TCustomTreeView::DblClick() {
  TCustomControl::DblClick();
  // A double click toggles only when the press hit the text, since a press on the button has
  // already toggled.
  if (FLastDownPart == hpLabel && FSelected) Toggle(*FSelected);
}

bool TCustomTreeView::DoMouseWheel(TShiftState Shift, int32_t WheelDelta, TPoint MousePos) {
  if (TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  // A WheelDelta of -240 is -2 notches and moves the top row down 6; a delta below one notch, such
  // as 40, still counts as one.
  const int Notches = WheelDelta / 120 != 0 ? WheelDelta / 120 : (WheelDelta > 0 ? 1 : -1);
  ScrollToRow(FTopRow - Notches * kWheelRows);
  return true;
}

void TCustomTreeView::DoEnter() {
  TCustomControl::DoEnter();
  // The selection colour and focus rect depend on focus, so the rows are repainted.
  Invalidate();
}

void TCustomTreeView::DoExit() {
  TCustomControl::DoExit();
  Invalidate();
}

void TCustomTreeView::Resize() {
  TCustomControl::Resize();
  // The size changes the scroll bars and the page, so the row layout is recomputed.
  RowsChanged();
}

// ---- Painting ----

void TCustomTreeView::Paint() {
  TCanvas& C = Canvas();
  EnsureRows();
  TRect Inner = ClientRect();
  if (FBorderStyle == bsSingle)
    Inner = FCtl3D ? DrawSunkenBorder(C, Inner) : DrawFlatBorder(C, Inner);
  C.Brush().SetStyle(bsSolid);
  C.Brush().SetColor(Color());
  C.FillRect(Inner);
  const TRect Rows = RowsRect();
  {
    // Clipping keeps partly shown and scrolled rows off the border and the scroll bars.
    const TClipScope Clip(C, Rows);
    C.Font().Assign(Font());
    for (int Row = FTopRow; Row < static_cast<int>(FRows.size()); ++Row) {
      const TRect R = RowRect(Row);
      // Painting stops at the first row that starts below the rows area.
      if (R.Top >= Rows.Bottom) break;
      PaintRow(C, *FRows[static_cast<std::size_t>(Row)], R);
    }
  }
  if (FShowVScroll) FVScroll.Paint(C);
  if (FShowHScroll) FHScroll.Paint(C);
  if (FShowVScroll && FShowHScroll) {
    C.Brush().SetStyle(bsSolid);
    C.Brush().SetColor(clBtnFace);
    // The corner between the two bars is filled so it does not stay in the window colour.
    C.FillRect({Rows.Right, Rows.Bottom, Inner.Right, Inner.Bottom});
  }
}

void TCustomTreeView::PaintRow(TCanvas& C, TTreeNode& Node, const TRect& R) {
  // Lines come first so the text and its selection fill paint over them.
  if (FShowLines) PaintLines(C, Node, R);
  const int D = Depth(Node);
  if (FShowButtons && D >= 1 && Node.HasChildren()) {
    // The button is centred in column D - 1, where HitAt also looks for it.
    const int32_t X = ColumnLeft(D - 1) + (FIndent - kButtonSide) / 2;
    const int32_t Y = R.Top + (R.Height() - kButtonSide) / 2;
    DrawExpandButton(C, Bounds(X, Y, kButtonSide, kButtonSide), Node.Expanded());
  }
  const TRect T = TextRect(Node);
  const bool Selected = &Node == FSelected;
  const bool Enabled = IsEnabledChain();
  if (Selected) {
    C.Brush().SetStyle(bsSolid);
    // Without focus the selection shows in button face.
    C.Brush().SetColor(Focused() ? clHighlight : clBtnFace);
    C.FillRect(T);
  }
  // Disabled wins over selected; a selected node without focus uses the window text colour.
  C.Font().SetColor(!Enabled                ? clGrayText
                    : Selected && Focused() ? clHighlightText
                    : Selected              ? clWindowText
                                            : Font().Color());
  C.Brush().SetStyle(bsClear);
  C.TextOut(T.Left + 2, T.Top + (T.Height() - C.TextHeight(Node.FText)) / 2, Node.FText);
  if (Selected && Focused()) DrawFocusRect(C, T);
}

void TCustomTreeView::PaintLines(TCanvas& C, TTreeNode& Node, const TRect& R) {
  const int D = Depth(Node);
  // Top-level nodes without ShowRoot have no column for lines.
  if (D == 0) return;
  C.Pen().SetStyle(psDot);
  C.Pen().SetMode(pmCopy);
  C.Pen().SetWidth(1);
  C.Pen().SetColor(clBtnShadow);
  const int32_t Middle = R.Top + R.Height() / 2;
  auto Centre = [this](int Column) { return ColumnLeft(Column) + FIndent / 2; };
  // The node's own joint: from the line above (none for the very first node) down to its
  // middle, on to the next sibling, and across to the text.
  const int32_t X = Centre(D - 1);
  // The first top-level node has nothing above, so its line starts at the middle.
  const bool First = !Node.Parent() && Node.Index() == 0;
  C.MoveTo(X, First ? Middle : R.Top);
  // The line runs on to the bottom only if a sibling follows; the last child ends at the middle.
  C.LineTo(X, Node.getNextSibling() ? R.Bottom : Middle + 1);
  C.MoveTo(X, Middle);
  C.LineTo(ColumnLeft(D), Middle);
  // The lines of the ancestors that continue below this row.
  for (TTreeNode* A = Node.Parent(); A && Depth(*A) >= 1; A = A->Parent())
    if (A->getNextSibling()) {
      const int32_t AX = Centre(Depth(*A) - 1);
      C.MoveTo(AX, R.Top);
      C.LineTo(AX, R.Bottom);
    }
  // The pen is restored to solid for the painting that follows.
  C.Pen().SetStyle(psSolid);
}

} // namespace zef

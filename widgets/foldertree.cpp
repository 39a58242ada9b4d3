// TFolderTree: lazy listing of folders, selecting paths, creating and removing folders.
#include <algorithm>
#include <cctype>
#include <vector>

#include "ZEF_FolderTree.h"
#include "controls/application.h"
#include "controls/screen.h"
#include "rtl/files.h"

namespace zef {

namespace {

// The tree's root: the file system's root.
constexpr const char* kRoot = "/";

// The native form of a path: "/a/b", and the drive form "C:\a\b" as well, give "/a/b".
std::string NativeOf(const std::string& Path) {
  std::string P = Path;
  // Only the drive letter C is stripped, e.g. "C:\a\b" becomes "/a/b" and "a" becomes "/a".
  if (P.size() >= 2 && (P[0] == 'C' || P[0] == 'c') && P[1] == ':') P.erase(0, 2);
  P = NativePath(P);
  if (P.empty() || P[0] != '/') P.insert(P.begin(), '/');
  return P;
}

// The components of a path below the root, in order.
std::vector<std::string> PathParts(const std::string& Path) {
  std::vector<std::string> Parts;
  std::string Native = NativeOf(Path), Part;
  // The appended "/" flushes the last component, and empty components are skipped, so "/a//b"
  // gives {"a", "b"}.
  for (const char Ch : Native + "/") {
    if (Ch != '/') {
      Part += Ch;
    } else if (!Part.empty()) {
      Parts.push_back(Part);
      Part.clear();
    }
  }
  return Parts;
}

std::string Lower(std::string S) {
  // The cast to unsigned char keeps std::tolower away from negative char values, which it does not
  // accept.
  for (char& Ch : S) Ch = static_cast<char>(std::tolower(static_cast<unsigned char>(Ch)));
  return S;
}

// The subfolder names of the native directory Dir in listing order; with FirstOnly the
// search stops at the first one.
std::vector<std::string> SubDirNames(const std::string& Dir, bool FirstOnly) {
  std::vector<std::string> Names;
  TSearchRec F;
  const std::string Mask = (Dir.back() == '/' ? Dir : Dir + "/") + "*.*";
  for (int R = FindFirst(Mask, faDirectory, F); R == 0; R = FindNext(F)) {
    // Names starting with '.' are skipped, which covers "." and ".." and every dot-named folder.
    if ((F.Attr & faDirectory) == 0 || F.Name.empty() || F.Name[0] == '.') continue;
    Names.push_back(F.Name);
    if (FirstOnly) break;
  }
  FindClose(F);
  return Names;
}

} // namespace

TFolderTree::TFolderTree(TComponent* AOwner) : TCustomTreeView(AOwner) {
  SetReadOnly(true);
  // The base setter paints the colour without overwriting FEnabledColor.
  TControl::SetColor(FEnabledColor);
  BuildRoot();
}

void TFolderTree::BuildRoot() {
  Items().BeginUpdate();
  Items().Clear();
  TTreeNode* Root = Items().Add(nullptr, kRoot);
  // The placeholder child gives the root an expand button; CanExpand replaces it with the real
  // listing.
  Items().AddChild(Root, kPlaceholder);
  Items().EndUpdate();
}

// ---- Looks --------------------------------------------------------------------------------

void TFolderTree::SetColor(TColor Value) {
  FEnabledColor = Value;
  // The remembered colour is applied only while enabled; a disabled tree shows clBtnFace.
  if (Enabled()) TControl::SetColor(Value);
}

void TFolderTree::SetEnabled(bool Value) {
  TCustomTreeView::SetEnabled(Value);
  TControl::SetColor(Value ? FEnabledColor : clBtnFace);
}

void TFolderTree::Loaded() {
  TCustomTreeView::Loaded();
  // A stored colour of 0 is replaced by clWhite after loading.
  if (FEnabledColor == 0) SetColor(clWhite);
}

// ---- Paths and listing --------------------------------------------------------------------

std::string TFolderTree::NodePath(const TTreeNode* Node) {
  if (!Node) return "";
  if (!Node->Parent()) return Node->Text();
  // The path is built from the root down, e.g. root "/" gives "/", then "/usr", then "/usr/lib".
  return IncludeTrailingPathDelimiter(NodePath(Node->Parent())) + Node->Text();
}

bool TFolderTree::GetSubDirs(const std::string& Path, TStringList& List) {
  List.BeginUpdate();
  List.Clear();
  std::vector<std::string> Names = SubDirNames(NativeOf(Path), false);
  // Names are sorted case-insensitively, and the stable sort keeps listing order for names that
  // are equal in lower case.
  std::stable_sort(Names.begin(), Names.end(),
                   [](const std::string& A, const std::string& B) { return Lower(A) < Lower(B); });
  const std::string Dir = NativeOf(Path);
  for (const std::string& N : Names) {
    // A second search, stopping at the first hit, marks folders that have subfolders of their own
    // with the non-null object -1. ListChildren gives those a placeholder.
    const bool Deeper = !SubDirNames((Dir.back() == '/' ? Dir : Dir + "/") + N, true).empty();
    List.AddObject(N, Deeper ? reinterpret_cast<TObject*>(intptr_t(-1)) : nullptr);
  }
  List.EndUpdate();
  return !Names.empty();
}

bool TFolderTree::GetSubDirs(TTreeNode* Node, TStringList& List) const {
  if (!Node) {
    List.Clear();
    return false;
  }
  return GetSubDirs(NodePath(Node), List);
}

void TFolderTree::ListChildren(TTreeNode* Node) {
  TStringList Names;
  GetSubDirs(Node, Names);
  Items().BeginUpdate();
  // This removes the placeholder and any earlier listing before the children are added again.
  Node->DeleteChildren();
  for (int I = 0; I < Names.Count(); ++I) {
    TTreeNode* Child = Items().AddChild(Node, Names[I]);
    if (Names.Objects(I)) Items().AddChild(Child, kPlaceholder);
  }
  // The marker stops CanExpand from listing this node again until it is cleared.
  Node->SetData(kListedMarker);
  Items().EndUpdate();
}

bool TFolderTree::CanExpand(TTreeNode* Node) {
  // The file system is listed at most once per node, and never in the designer. The cursor shows
  // an hourglass meanwhile.
  if (!Designing() && Node->Data() != kListedMarker) {
    const TCursor Old = Screen().Cursor();
    Screen().SetCursor(crHourGlass);
    ListChildren(Node);
    Screen().SetCursor(Old);
  }
  return TCustomTreeView::CanExpand(Node);
}

// ---- Selection ----------------------------------------------------------------------------

void TFolderTree::SetDirectory(const std::string& Value) {
  // An unchanged value raises no OnDirChanged.
  if (Value == FDirectory) return;
  FDirectory = Value;
  if (OnDirChanged) OnDirChanged(this);
}

void TFolderTree::Change(TTreeNode* Node) {
  // The directory keeps a trailing delimiter, e.g. "/usr/"; the root stays "/".
  if (Node) SetDirectory(IncludeTrailingPathDelimiter(NodePath(Node)));
  TCustomTreeView::Change(Node);
}

void TFolderTree::Reset() {
  BuildRoot();
  FullCollapse();
  SetDirectory(kRoot);
}

bool TFolderTree::SelectPath(const std::string& Path) {
  if (!DirectoryExists(NativeOf(Path))) return false;
  // The tree is rebuilt, then each level is expanded, which lists it through CanExpand. Children
  // are matched case-insensitively by full path, e.g. "/Usr/Lib" matches "/usr" and then
  // "/usr/lib".
  BuildRoot();
  TTreeNode* Node = Items().GetFirstNode();
  std::string Prefix = kRoot;
  for (const std::string& Part : PathParts(Path)) {
    Node->Expand(false);
    Prefix = Lower(IncludeTrailingPathDelimiter(Prefix) + Part);
    TTreeNode* Next = nullptr;
    for (TTreeNode* C = Node->getFirstChild(); C && !Next; C = C->getNextSibling())
      if (Lower(NodePath(C)) == Prefix) Next = C;
    if (!Next) break; // a hidden folder is not listed: stop at its parent
    Node = Next;
  }
  SetSelected(Node);
  if (CanFocus()) SetFocus();
  return true;
}

void TFolderTree::RefreshTree() {
  std::string P = FDirectory.empty() ? kRoot : FDirectory;
  // Missing folders are dropped from the end until one can be selected, e.g. "/a/b/c" becomes
  // "/a/b/" and then "/a/". If nothing is left, the tree is not touched.
  while (!SelectPath(P)) {
    std::vector<std::string> Parts = PathParts(P);
    if (Parts.empty()) return;
    Parts.pop_back();
    P = kRoot;
    for (const std::string& Part : Parts) P += Part + PathDelim;
  }
}

bool TFolderTree::MakeSubFolder(const std::string& FolderName) {
  if (!Selected()) return false;
  std::string Name = FolderName;
  for (char& Ch : Name) {
    const auto U = static_cast<unsigned char>(Ch);
    // Control characters and " < > | : make the name invalid; a backslash becomes the path
    // delimiter.
    if (U <= 31 || Ch == '"' || Ch == '<' || Ch == '>' || Ch == '|' || Ch == ':') return false;
    if (Ch == '\\') Ch = PathDelim;
  }
  // Leading and trailing delimiters are trimmed, e.g. "/new/sub/" gives "new/sub". A name made
  // only of delimiters is refused.
  const size_t First = Name.find_first_not_of(PathDelim);
  if (First == std::string::npos) return false;
  Name = Name.substr(First, Name.find_last_not_of(PathDelim) - First + 1);
  // Every component must name a folder of its own, so that the result stays below the
  // selected folder.
  std::string Part;
  for (const char Ch : Name + PathDelim) {
    if (Ch != PathDelim) {
      Part += Ch;
      continue;
    }
    if (Part.empty() || Part == "." || Part == "..") return false;
    Part.clear();
  }
  const std::string Target = IncludeTrailingPathDelimiter(NodePath(Selected())) + Name;
  // ForceDirectories also creates the intermediate folders; the new folder is then selected.
  if (!ForceDirectories(NativeOf(Target))) return false;
  return SelectPath(Target);
}

bool TFolderTree::RemoveSelectedFolder() {
  TTreeNode* Node = Selected();
  // The root is never removed.
  if (!Node || !Node->Parent()) return false;
  if (!RemoveDir(NativeOf(NodePath(Node)))) return false;
  Application().ProcessMessages();
  TTreeNode* Parent = Node->Parent();
  // The parent is selected before the node is deleted.
  SetSelected(Parent);
  Node->Delete();
  // Clearing the listed marker makes the next expand list the parent again.
  Parent->SetData(0);
  return true;
}

} // namespace zef

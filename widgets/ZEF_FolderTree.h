// TFolderTree: a tree of the file system's folders whose children are listed when a node is
// first expanded.
//
// Paths are this system's own: the tree's root node is "/", a node's path is the node texts
// from the root joined with "/" ("/home/ann"), and Directory adds a trailing "/"
// ("/home/ann/"), so that it can be handed to the file system as it is. Methods that take a
// path accept "\" as a delimiter as well, and the drive form of ZEF_filesys.h, in which drive
// C stands for "/" ("C:\home\ann").
//
// Listing. A node that may have subfolders holds a placeholder child "Child" until it is
// expanded; expanding a node that is not yet listed (Data() is not kListedMarker) replaces
// its children by its subfolders: the directories of the node's path (symbolic links to
// directories included) whose names do not start with ".", sorted ignoring ASCII case
// (equal names keep the listing order); a subfolder that has subfolders of its own gets the
// placeholder. The wait cursor shows meanwhile.
//
// File-system errors never raise: the methods report failure by their result.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "classes/stringlist.h"
#include "controls/treeview.h"

namespace zef {

class TFolderTree : public TCustomTreeView {
public:
  // The Data() of a node whose subfolders are listed.
  static constexpr intptr_t kListedMarker = 2783975149;
  static constexpr const char* kPlaceholder = "Child";

  // A read-only tree with the collapsed root "/" and its placeholder child.
  explicit TFolderTree(TComponent* AOwner);

  // The selected folder with a trailing "/" ("/" for the root); empty before a selection.
  const std::string& Directory() const { return FDirectory; }
  // Stored only: this system has no window themes to switch. Default true.
  bool OldTreeStyle() const { return FOldTreeStyle; }
  void SetOldTreeStyle(bool Value) { FOldTreeStyle = Value; }
  // The background while enabled (default clWindow); a disabled tree shows clBtnFace. A
  // colour of 0 found when loading from a form becomes white.
  TColor Color() const { return FEnabledColor; }
  void SetColor(TColor Value);
  void SetEnabled(bool Value) override;

  // Directory becomes "/", the tree is rebuilt collapsed; OnDirChanged fires when
  // Directory changed.
  void Reset();
  // Rebuilds the tree and expands it along Path down to the folder, which is selected and
  // focused (when it can take focus). False (and nothing changes) when the folder does not
  // exist.
  bool SelectPath(const std::string& Path);
  // Selects Directory again, or the nearest of its parents that still exists.
  void RefreshTree();
  // Creates FolderName (which may name nested folders: "a/b" or "a\b") below the selected
  // folder and selects it. "\" counts as "/"; delimiters at either end are dropped. False
  // without a selection, for an empty name, for a name with a control character (code <=
  // 31), '"', '<', '>', '|' or ':', for a component "." or ".." or an empty one (the new
  // folder always lies below the selected one), or when the folders cannot be created.
  bool MakeSubFolder(const std::string& FolderName);
  // Removes the selected folder when it is empty and selects its parent, which is listed
  // again on its next expansion. False without a selection, for the root, or when the
  // folder cannot be removed.
  bool RemoveSelectedFolder();
  // Fills List with the sorted subfolder names of Path (or Node's path); an entry's object
  // is (TObject*)-1 when that folder has subfolders itself, else null. Returns whether any
  // were found.
  static bool GetSubDirs(const std::string& Path, TStringList& List);
  bool GetSubDirs(TTreeNode* Node, TStringList& List) const;
  // The path of Node ("/", "/home", ...); empty for null.
  static std::string NodePath(const TTreeNode* Node);

  // Fires when Directory changed.
  TNotifyEvent OnDirChanged;

protected:
  bool CanExpand(TTreeNode* Node) override;
  void Change(TTreeNode* Node) override;
  void Loaded() override;

private:
  bool Designing() const { return ComponentState().Contains(csDesigning); }
  void BuildRoot();
  void ListChildren(TTreeNode* Node);
  void SetDirectory(const std::string& Value);

  std::string FDirectory;
  bool FOldTreeStyle = true;
  TColor FEnabledColor = clWindow;
};

} // namespace zef

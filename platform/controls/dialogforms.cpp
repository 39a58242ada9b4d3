/*
 * Builds the modal forms behind message boxes, the open and save dialog, the colour dialog and
 * popup menus. Each form is run by one of the Run functions at the end, which makes it on the
 * stack, calls ShowModal and turns its modal result into a return value. TDialogForm gives the
 * first three a fixed border and helpers for sized buttons, labels and a bottom-right button row.
 * The file form keeps its folder in FFolder and refills a TFolderList whenever the folder or the
 * filter changes. The colour form wraps a TColorGrid, and the menu form writes the chosen item
 * through a reference into the caller's variable, opening sub-menus as nested modal menu forms.
 */
#include "controls/dialogforms.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "controls/application.h"
#include "controls/buttons.h"
#include "controls/combobox.h"
#include "controls/controlpaint.h"
#include "controls/dialogs.h"
#include "controls/edits.h"
#include "controls/menus.h"
#include "controls/panels.h"
#include "controls/treeview.h"
#include "graphics/colors.h"
#include "host/host.h"
#include "rtl/files.h"
#include "rtl/strings.h"

namespace zef {

namespace {

// kPad and kGap are shared by every layout below; the message form doubles kPad around its icon
// and text.
constexpr int32_t kPad = 10; // the margin of a form
constexpr int32_t kGap = 8;  // between neighbouring controls
// Every button made by AddButton has this size, and PlaceButtonRow and the message form's width
// rely on it.
constexpr int32_t kButtonWidth = 80;
constexpr int32_t kButtonHeight = 25;

// The base of the dialog forms: a fixed border and helpers that make its labels and buttons.
// Return and Escape reach the default and cancel buttons as the form's dialog keys.
class TDialogForm : public TForm {
public:
  // No owner: each form here is a local of a Run function, so it lives only for that call.
  explicit TDialogForm(const std::string& Caption) : TForm(nullptr) {
    SetCaption(Caption);
    SetBorderStyle(bsDialog);
  }

protected:
  // A button of the common size; with Result mrNone a click only runs OnClick.
  TButton* AddButton(const std::string& Caption, int Result) {
    // The button is owned and parented by the form; the zero position waits for PlaceButtonRow or
    // a later SetBounds.
    auto* B = new TButton(this);
    B->SetParent(this);
    B->SetCaption(Caption);
    B->SetModalResult(Result);
    B->SetBounds(0, 0, kButtonWidth, kButtonHeight);
    return B;
  }
  TLabel* AddLabel(const std::string& Caption) {
    auto* L = new TLabel(this);
    L->SetParent(this);
    L->SetCaption(Caption);
    return L;
  }
  // Puts a label's text level with the middle of a control's row that starts at Top.
  static void PlaceLabel(TLabel& L, int32_t X, int32_t Top, int32_t RowHeight) {
    // Only the top is computed: a 15-pixel label in a 25-pixel row starting at 100 lands at 105.
    L.SetBounds(X, Top + (RowHeight - L.Height()) / 2, L.Width(), L.Height());
  }
  // Lines the buttons up at the bottom right of the form, the last one rightmost.
  void PlaceButtonRow(const std::vector<TButton*>& Buttons) {
    // Works right to left from the right margin: on a 244-wide client the last button spans
    // 154..234 and the one before it 66..146.
    int32_t X = ClientWidth() - kPad;
    for (auto It = Buttons.rbegin(); It != Buttons.rend(); ++It) {
      X -= kButtonWidth;
      (*It)->SetBounds(X, ClientHeight() - kPad - kButtonHeight, kButtonWidth, kButtonHeight);
      X -= kGap;
    }
  }
};

// ---------------------------------------------------------------------------- message box

struct TMessageChoice {
  // Btn is the TMsgDlgButtons flag that asks for this button; Result is the modal result the
  // button ends the form with.
  TMsgDlgBtn Btn;
  const char* Caption;
  int Result;
};

// The message with the icon of its type, and a row of buttons: the first is the default
// button and has the focus; the one whose result Escape gives is the cancel button.
class TMessageForm : public TDialogForm {
public:
  TMessageForm(const std::string& Caption, const std::string& Msg, TMsgDlgType DlgType,
               const std::vector<TMessageChoice>& Choices, int EscapeResult)
      : TDialogForm(Caption), FType(DlgType) {
    // Each CR LF pair becomes a single newline, so the label shows one line break per pair.
    FText = AddLabel(StringReplace(Msg, "\r\n", "\n", {rfReplaceAll}));
    // Long lines wrap at blanks rather than widen the form past kMaxTextWidth.
    if (FText->Width() > kMaxTextWidth) {
      FText->SetWidth(kMaxTextWidth);
      FText->SetWordWrap(true);
    }
    // The buttons keep the order of Choices from left to right; the one whose result equals
    // EscapeResult becomes the cancel button.
    std::vector<TButton*> Buttons;
    for (const TMessageChoice& C : Choices) {
      Buttons.push_back(AddButton(C.Caption, C.Result));
      Buttons.back()->SetCancel(C.Result == EscapeResult);
    }
    // front() needs at least one choice; RunMessageForm ensures this by adding mbOK to an empty
    // button set.
    Buttons.front()->SetDefault(true);
    // Without a cancel button Escape still ends the form.
    SetKeyPreview(
        std::none_of(Buttons.begin(), Buttons.end(), [](TButton* B) { return B->Cancel(); }));
    Arrange(Buttons);
    SetActiveControl(Buttons.front());
  }
  // With KeyPreview on, Escape reaches the form before the focused button and ends it.
  void KeyDown(uint16_t& Key, TShiftState Shift) override {
    // Key is zeroed so neither the form's own handling nor the focused button sees this Escape
    // again.
    if (Key == VK_ESCAPE) {
      Key = 0;
      SetModalResult(mrCancel);
    }
    TForm::KeyDown(Key, Shift);
  }

protected:
  // The icon of the message type left of the text.
  void Paint() override {
    // mtCustom has no icon and no entry in Marks, so painting stops here.
    if (FType == mtCustom) return;
    TCanvas& C = Canvas();
    const TRect R = IconRect();
    C.Pen().SetColor(clBlack);
    C.Brush().SetStyle(bsSolid);
    if (FType == mtWarning) {
      C.Brush().SetColor(RGB(255, 204, 0));
      // A triangle with its apex at the top centre and its base two pixels above the icon's
      // bottom.
      C.Polygon({{R.Left + kIconSize / 2, R.Top + 1},
                 {R.Right - 1, R.Bottom - 2},
                 {R.Left, R.Bottom - 2}});
    } else {
      // Error draws a red circle; every other type with an icon draws a blue one.
      C.Brush().SetColor(FType == mtError ? RGB(204, 0, 0) : RGB(0, 84, 166));
      C.Ellipse(R);
    }
    // One mark per type that has an icon, indexed by FType; mtCustom has already returned above.
    static const char* const Marks[] = {"!", "\u00d7", "i", "?"};
    C.Font().Assign(Font());
    C.Font().SetSize(16);
    C.Font().SetStyle({fsBold});
    C.Font().SetColor(FType == mtWarning ? clBlack : clWhite);
    C.Brush().SetStyle(bsClear);
    const std::string Mark = Marks[FType];
    const TSize T = C.TextExtent(Mark);
    // The mark is centred in the icon square; on the warning triangle it sits 3 pixels lower,
    // where the shape is wider.
    C.TextOut(R.Left + (kIconSize - T.cx) / 2,
              R.Top + (kIconSize - T.cy) / 2 + (FType == mtWarning ? 3 : 0), Mark);
  }

private:
  static constexpr int32_t kIconSize = 32;
  static constexpr int32_t kMaxTextWidth = 440;
  static TRect IconRect() {
    // A 32-pixel square two margins in from the top left corner.
    return Rect(2 * kPad, 2 * kPad, 2 * kPad + kIconSize, 2 * kPad + kIconSize);
  }
  // Sizes the form to the icon, the text and the buttons, and places them.
  void Arrange(const std::vector<TButton*>& Buttons) {
    const bool Icon = FType != mtCustom;
    // With an icon the text starts at 72 (icon right edge 52 plus two margins); without one, at
    // 20.
    const int32_t TextLeft = Icon ? IconRect().Right + 2 * kPad : 2 * kPad;
    // Body is the taller of text and icon, so the text is centred against the icon when it is
    // shorter.
    const int32_t Body = std::max(FText->Height(), Icon ? kIconSize : 0);
    // Width of the button row without outer gaps: three buttons give 3 * 88 - 8 = 256.
    const int32_t Row = static_cast<int32_t>(Buttons.size()) * (kButtonWidth + kGap) - kGap;
    // Width is the wider of icon plus text and the button row, plus margins. Height stacks margin,
    // body, a double margin, buttons and bottom margin: an icon and a short text give 20 + 32 + 20
    // + 25 + 10 = 107.
    SetBounds(Left(), Top(), std::max(TextLeft + FText->Width() + 2 * kPad, Row + 2 * kPad),
              2 * kPad + Body + 2 * kPad + kButtonHeight + kPad);
    FText->SetBounds(TextLeft, 2 * kPad + (Body - FText->Height()) / 2, FText->Width(),
                     FText->Height());
    PlaceButtonRow(Buttons);
  }

  TMsgDlgType FType;
  TLabel* FText;
};

// ---------------------------------------------------------------------------- file dialog

// The entries of a folder as a flat list. Return or a double click on a folder runs
// OnOpenFolder; Return on a file is left to the form (its default button), a double click on
// a file runs OnOpenFile.
class TFolderList : public TTreeView {
public:
  // No root lines, expand buttons or label editing: the tree acts as a plain one-level list that
  // can take the focus.
  explicit TFolderList(TComponent* AOwner) : TTreeView(AOwner) {
    SetShowRoot(false);
    SetShowLines(false);
    SetShowButtons(false);
    SetReadOnly(true);
    SetTabStop(true);
  }
  // Node data: 1 for a folder, 0 for a file.
  static bool IsFolder(const TTreeNode* Node) { return Node && Node->Data() != 0; }
  // TFileForm sets both handlers in its constructor; they are called directly, so they must be set
  // before the list handles input.
  std::function<void(TTreeNode*)> OnOpenFolder;
  std::function<void(TTreeNode*)> OnOpenFile;

  void KeyDown(uint16_t& Key, TShiftState Shift) override {
    // Plain Return never reaches the tree's own handler. It is consumed only on a folder, so on a
    // file or with no selection the key goes on to the form's default button.
    if (Key == VK_RETURN && Shift.Empty()) {
      if (IsFolder(Selected())) {
        Key = 0;
        OnOpenFolder(Selected());
      }
      return;
    }
    TTreeView::KeyDown(Key, Shift);
  }
  void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override {
    // Remembered so DblClick can tell a double click on an entry from one on empty space, where
    // the old selection stays.
    FDownNode = GetNodeAt(X, Y);
    TTreeView::MouseDown(Button, Shift, X, Y);
  }
  void DblClick() override {
    TTreeView::DblClick();
    TTreeNode* Node = FDownNode;
    // Ignored when the double click was not on a node, or that node did not become the selection.
    if (!Node || Node != Selected()) return;
    if (IsFolder(Node))
      OnOpenFolder(Node);
    else
      OnOpenFile(Node);
  }
  // Refilling the list forgets the node the mouse went down on.
  void Clear() {
    // Reset before the nodes go, so DblClick cannot compare against a node of the old list.
    FDownNode = nullptr;
    Items().Clear();
  }

private:
  TTreeNode* FDownNode = nullptr;
};

// The open or save dialog: a folder list, a name edit and a filter combo, with the accept and
// Cancel buttons at the right. Accepting goes only through Confirm, which checks the name against
// the dialog's options and hands the full path to the dialog.
class TFileForm : public TDialogForm {
public:
  explicit TFileForm(TOpenDialog& Dialog)
      : TDialogForm(!Dialog.Title().empty() ? Dialog.Title()
                    : Dialog.IsSaveDialog() ? "Save As"
                                            : "Open"),
        FDialog(Dialog), FFilters(Dialog.Filters()) {
    // A fixed 560 x 420 form; every position below is derived from its client size.
    SetBounds(0, 0, 560, 420);
    const int32_t W = ClientWidth();
    const int32_t H = ClientHeight();
    TLabel* FolderLabel = AddLabel(Dialog.IsSaveDialog() ? "Save in:" : "Look in:");
    TLabel* NameLabel = AddLabel("File name:");
    TLabel* TypeLabel = AddLabel(Dialog.IsSaveDialog() ? "Save as type:" : "Files of type:");
    // The x where the edits and the folder text start: past the widest of the three labels plus a
    // gap.
    const int32_t Field =
        kPad + std::max({FolderLabel->Width(), NameLabel->Width(), TypeLabel->Width()}) + kGap;
    const int32_t Button = W - kPad - kButtonWidth;
    // Rows are laid out bottom-up: the filter row above the bottom margin and the name row above
    // that. The list fills the space between the folder row and the name row.
    const int32_t TypeRow = H - kPad - kButtonHeight;
    const int32_t NameRow = TypeRow - kGap - kButtonHeight;
    const int32_t ListTop = kPad + kButtonHeight + kGap;

    PlaceLabel(*FolderLabel, kPad, kPad, kButtonHeight);
    FFolderText = AddLabel("");
    // Fixed bounds, so a long path is held to the space right of its label instead of resizing the
    // label.
    FFolderText->SetAutoSize(false);
    FFolderText->SetBounds(Field, FolderLabel->Top(), W - kPad - Field, FolderLabel->Height());

    FList = new TFolderList(this);
    FList->SetParent(this);
    FList->SetBounds(kPad, ListTop, W - 2 * kPad, NameRow - kPad - ListTop);
    // Selecting a file copies its name into the edit; selecting a folder leaves the typed name
    // alone.
    FList->OnChange = [this](TObject*, TTreeNode* Node) {
      if (Node && !TFolderList::IsFolder(Node)) FName->SetText(Node->Text());
    };
    FList->OnOpenFolder = [this](TTreeNode* Node) { Enter(FolderName(Node)); };
    FList->OnOpenFile = [this](TTreeNode*) { Confirm(); };

    FName = new TEdit(this);
    FName->SetParent(this);
    FName->SetBounds(Field, NameRow + (kButtonHeight - FName->Height()) / 2, Button - kGap - Field,
                     FName->Height());
    PlaceLabel(*NameLabel, kPad, NameRow, kButtonHeight);

    FFilter = new TComboBox(this);
    FFilter->SetParent(this);
    FFilter->SetStyle(csDropDownList);
    FFilter->SetBounds(Field, TypeRow + (kButtonHeight - FFilter->Height()) / 2,
                       Button - kGap - Field, FFilter->Height());
    PlaceLabel(*TypeLabel, kPad, TypeRow, kButtonHeight);
    for (const TFileFilter& F : FFilters) FFilter->Items().Add(F.Description);
    // With no filters one entry keeps the combo non-empty, so the clamp below has at least the
    // range 1..1.
    if (FFilters.empty()) FFilter->Items().Add("All files");
    FFilter->OnChange = [this](TObject*) {
      // FFilterIndex is 1-based like the dialog's FilterIndex; the combo's ItemIndex is 0-based.
      FFilterIndex = FFilter->ItemIndex() + 1;
      Fill();
    };

    // mrNone: a click runs Confirm, and the form closes only when Confirm sets mrOk.
    TButton* Ok = AddButton(Dialog.IsSaveDialog() ? "Save" : "Open", mrNone);
    Ok->SetBounds(Button, NameRow, kButtonWidth, kButtonHeight);
    Ok->SetDefault(true);
    Ok->OnClick = [this](TObject*) { Confirm(); };
    TButton* Cancel = AddButton("Cancel", mrCancel);
    Cancel->SetBounds(Button, TypeRow, kButtonWidth, kButtonHeight);
    Cancel->SetCancel(true);

    // An out-of-range FilterIndex is pulled in: 0 becomes 1, and 7 with three filters becomes 3.
    FFilterIndex = std::clamp(Dialog.FilterIndex(), 1, FFilter->Items().Count());
    FFilter->SetItemIndex(FFilterIndex - 1);
    const std::string Initial = Dialog.FileName();
    const std::string InitialDir = ExtractFileDir(Initial);
    // The starting folder is the given file's directory if it exists, else InitialDir if it
    // exists, else the current directory.
    FFolder = !InitialDir.empty() && DirectoryExists(InitialDir) ? InitialDir
              : !Dialog.InitialDir().empty() && DirectoryExists(Dialog.InitialDir())
                  ? Dialog.InitialDir()
                  : GetCurrentDir();
    // Made absolute, so going up with .. walks real parents and Fill's root test compares a full
    // path.
    FFolder = ExpandFileName(FFolder);
    FName->SetText(ExtractFileName(Initial));
    Fill();
    SetActiveControl(FName);
  }

private:
  // Strips the "/" that Fill appends to folder names; ".." carries none.
  static std::string FolderName(const TTreeNode* Node) {
    const std::string& T = Node->Text();
    return T == ".." ? T : T.substr(0, T.size() - 1);
  }
  bool Matches(const std::string& Name) const {
    // No filters means the single "All files" entry, which matches everything; a filter without
    // patterns does too.
    if (FFilters.empty()) return true;
    const std::vector<std::string>& P =
        FFilters[static_cast<std::size_t>(FFilterIndex - 1)].Patterns;
    return P.empty() || std::any_of(P.begin(), P.end(), [&](const std::string& Pat) {
             return MatchesFilePattern(Name, Pat);
           });
  }
  // Lists the folder: ".." (except at the root), the folders, then the files that match the
  // filter, each group in alphabetical order. Folders show a trailing "/".
  void Fill() {
    std::vector<std::string> Dirs;
    std::vector<std::string> Files;
    // Folders are listed along with files; files are kept only when the filter matches, and
    // folders always are.
    for (const TSearchRec& R :
         FindFiles(IncludeTrailingPathDelimiter(FFolder) + "*", faDirectory)) {
      if (R.Attr & faDirectory) {
        if (R.Name != "." && R.Name != "..") Dirs.push_back(R.Name);
      } else if (Matches(R.Name)) {
        Files.push_back(R.Name);
      }
    }
    // Case-insensitive order through AnsiCompareText.
    const auto ByName = [](const std::string& A, const std::string& B) {
      return AnsiCompareText(A, B) < 0;
    };
    std::sort(Dirs.begin(), Dirs.end(), ByName);
    std::sort(Files.begin(), Files.end(), ByName);
    TTreeNodes& Nodes = FList->Items();
    // The refill is batched, so the list repaints once at EndUpdate.
    Nodes.BeginUpdate();
    FList->Clear();
    // Folder entries, ".." included, carry data 1 so IsFolder can tell them from files.
    if (FFolder != "/") Nodes.Add(nullptr, "..")->SetData(1);
    for (const std::string& D : Dirs) Nodes.Add(nullptr, D + "/")->SetData(1);
    for (const std::string& F : Files) Nodes.Add(nullptr, F);
    Nodes.EndUpdate();
    FFolderText->SetCaption(FFolder);
  }
  void Enter(const std::string& Dir) {
    // Going up turns /home/user into /home; going down appends the name, so /home with docs gives
    // /home/docs.
    FFolder = Dir == ".." ? ExtractFileDir(ExcludeTrailingPathDelimiter(FFolder))
                          : IncludeTrailingPathDelimiter(FFolder) + Dir;
    // An empty parent is taken as the root.
    if (FFolder.empty()) FFolder = "/";
    Fill();
  }
  void Confirm() {
    const std::string Name = Trim(FName->Text());
    // An empty name opens the selected folder, as Return in the list would; otherwise the beep
    // signals that nothing happens.
    if (Name.empty()) {
      if (TFolderList::IsFolder(FList->Selected()))
        Enter(FolderName(FList->Selected()));
      else
        Host().Beep();
      return;
    }
    // A name starting with / is an absolute path; any other name is relative to the shown folder.
    const std::string Full = Name[0] == '/' ? Name : IncludeTrailingPathDelimiter(FFolder) + Name;
    // A typed folder name moves the list there and empties the edit instead of closing the dialog.
    if (DirectoryExists(Full)) {
      FFolder = ExpandFileName(Full);
      FName->SetText("");
      Fill();
      return;
    }
    const TOpenOptions O = FDialog.Options();
    // Only open dialogs with ofFileMustExist reject a missing file, and the form stays open.
    if (!FDialog.IsSaveDialog() && O.Contains(ofFileMustExist) && !FileExists(Full)) {
      MessageDlg(Name + "\nFile not found.", mtWarning, {mbOK});
      return;
    }
    // Save dialogs with ofOverwritePrompt ask before an existing file is replaced; any answer but
    // Yes keeps the form open.
    if (FDialog.IsSaveDialog() && O.Contains(ofOverwritePrompt) && FileExists(Full) &&
        MessageDlg(Name + " already exists.\nDo you want to replace it?", mtConfirmation,
                   {mbYes, mbNo}) != mrYes)
      return;
    // The dialog receives the filter in use and the one full path before the form closes with
    // mrOk, which RunFileDialogForm reports as true.
    FDialog.SetFilterIndex(FFilterIndex);
    FDialog.Accept({Full});
    SetModalResult(mrOk);
  }

  // The caller's dialog, used for the life of the form; FFilters is a copy of its filter list
  // taken at construction.
  TOpenDialog& FDialog;
  std::vector<TFileFilter> FFilters;
  int FFilterIndex = 1;
  std::string FFolder;
  TLabel* FFolderText = nullptr;
  TFolderList* FList = nullptr;
  TEdit* FName = nullptr;
  TComboBox* FFilter = nullptr;
};

// ---------------------------------------------------------------------------- colour dialog

// The standard colours offered, eight to a row.
constexpr TColor kStandardColors[] = {
    0x8080FF, 0x80FFFF, 0x80FF80, 0x80FF00, 0xFFFF80, 0xFF8000, 0xC080FF, 0xFF80FF,
    0x0000FF, 0x00FFFF, 0x00FF80, 0x40FF00, 0xFFFF00, 0xC08000, 0xC08080, 0xFF00FF,
    0x404080, 0x4080FF, 0x00FF00, 0x808000, 0x804000, 0xFF8080, 0x400080, 0x8000FF,
    0x000080, 0x0080FF, 0x008000, 0x408000, 0xFF0000, 0xA00000, 0x800080, 0xFF0080,
    0x000040, 0x004080, 0x004000, 0x404000, 0x800000, 0x400000, 0x400040, 0x800040,
    0x000000, 0x008080, 0x408080, 0x808080, 0x808040, 0xC0C0C0, 0x400040, 0xFFFFFF,
};

// The colours as sunken swatches, eight to a row. A click or the arrow keys select one (the
// selected swatch is framed, and shows a focus rectangle while the grid has the focus); a
// double click runs OnActivate.
class TColorGrid : public TCustomControl {
public:
  TColorGrid(TForm& Form, std::vector<TColor> Colors)
      : TCustomControl(&Form), FColors(std::move(Colors)) {
    SetParent(&Form);
    SetTabStop(true);
  }
  static constexpr int32_t kCell = 28;
  static constexpr int kColumns = 8;
  // OnActivate runs on a double click; OnSelect runs on each change of the selected colour.
  std::function<void()> OnActivate;
  std::function<void()> OnSelect;

  TColor Selected() const { return FSelected; }
  void SetSelected(TColor Value) {
    // Reselecting the current colour does nothing, so OnSelect fires only on real changes.
    if (Value == FSelected) return;
    FSelected = Value;
    if (OnSelect) OnSelect();
    Invalidate();
  }
  void WndProc(TMessage& M) override {
    TCustomControl::WndProc(M);
    // Arrow keys are claimed after the default handling, so they move the selection instead of the
    // focus.
    if (M.Msg == WM_GETDLGCODE) M.Result = DLGC_WANTARROWS;
  }
  void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override {
    TCustomControl::MouseDown(Button, Shift, X, Y);
    // The grid takes the focus on any click, even one outside a swatch.
    if (!Focused()) SetFocus();
    // Cell index of the click: X 60, Y 30 gives row 1, column 2, index 10. Clicks right of the
    // eighth column, above the grid or past the last colour change nothing.
    const int I = (Y / kCell) * kColumns + X / kCell;
    if (X >= 0 && X < kColumns * kCell && Y >= 0 && I < Count())
      SetSelected(FColors[static_cast<std::size_t>(I)]);
  }
  void DblClick() override {
    TCustomControl::DblClick();
    if (OnActivate) OnActivate();
  }
  void KeyDown(uint16_t& Key, TShiftState Shift) override {
    TCustomControl::KeyDown(Key, Shift);
    // Left and Right move one swatch, Up and Down one row of eight; other keys are left alone.
    const int Step = Key == VK_LEFT    ? -1
                     : Key == VK_RIGHT ? 1
                     : Key == VK_UP    ? -kColumns
                     : Key == VK_DOWN  ? kColumns
                                       : 0;
    if (Step == 0) return;
    Key = 0;
    // With no grid colour selected, any arrow selects the first swatch; otherwise a step past
    // either end is ignored. Left from index 8 lands on 7, the end of the row above.
    const int I = SelectedIndex() + Step;
    if (SelectedIndex() < 0)
      SetSelected(FColors.front());
    else if (I >= 0 && I < Count())
      SetSelected(FColors[static_cast<std::size_t>(I)]);
  }
  void DoEnter() override {
    TCustomControl::DoEnter();
    // Repaints so the focus rectangle appears and disappears with the focus.
    Invalidate();
  }
  void DoExit() override {
    TCustomControl::DoExit();
    Invalidate();
  }

protected:
  void Paint() override {
    TCanvas& C = Canvas();
    C.Brush().SetStyle(bsSolid);
    C.Brush().SetColor(clBtnFace);
    C.FillRect(ClientRect());
    const int Chosen = SelectedIndex();
    for (int I = 0; I < Count(); ++I) {
      const TRect Cell = CellRect(I);
      C.Brush().SetStyle(bsSolid);
      C.Brush().SetColor(FColors[static_cast<std::size_t>(I)]);
      C.FillRect(
          DrawSunkenBorder(C, Rect(Cell.Left + 3, Cell.Top + 3, Cell.Right - 3, Cell.Bottom - 3)));
      if (I != Chosen) continue;
      C.Brush().SetStyle(bsClear);
      C.Pen().SetColor(clWindowText);
      C.Rectangle(Cell.Left + 1, Cell.Top + 1, Cell.Right - 1, Cell.Bottom - 1);
      if (Focused()) DrawFocusRect(C, Cell);
    }
  }

private:
  int Count() const { return static_cast<int>(FColors.size()); }
  // The first swatch of the selected colour, or -1.
  int SelectedIndex() const {
    const auto It = std::find(FColors.begin(), FColors.end(), FSelected);
    return It == FColors.end() ? -1 : static_cast<int>(It - FColors.begin());
  }
  static TRect CellRect(int I) {
    const int32_t X = (I % kColumns) * kCell;
    const int32_t Y = (I / kColumns) * kCell;
    return Rect(X, Y, X + kCell, Y + kCell);
  }

  std::vector<TColor> FColors;
  TColor FSelected = 0;
};

class TColorForm : public TDialogForm {
public:
  explicit TColorForm(TColorDialog& Dialog)
      : TDialogForm(!Dialog.Title().empty() ? Dialog.Title() : "Color") {
    std::vector<TColor> Colors(std::begin(kStandardColors), std::end(kStandardColors));
    // Custom colours follow the standard ones as RGB, so they compare equal with the selected
    // colour, which is converted the same way.
    for (TColor C : Dialog.CustomColors()) Colors.push_back(ColorToRGB(C));
    // Rows round up: 48 standard colours plus 3 custom ones make 51, which needs 7 rows.
    const int32_t Rows =
        (static_cast<int32_t>(Colors.size()) + TColorGrid::kColumns - 1) / TColorGrid::kColumns;
    const int32_t GridWidth = TColorGrid::kColumns * TColorGrid::kCell;
    FGrid = new TColorGrid(*this, std::move(Colors));
    // Set before OnSelect is assigned, so the first selection runs no handler. A colour not in the
    // grid is kept, but no swatch is framed.
    FGrid->SetSelected(ColorToRGB(Dialog.Color()));
    FGrid->SetBounds(kPad, kPad, GridWidth, Rows * TColorGrid::kCell);
    // The form repaints its preview swatch whenever the selection changes.
    FGrid->OnSelect = [this] { Invalidate(); };
    const int32_t ButtonRow = 2 * kButtonWidth + kGap;
    // Width fits the wider of the grid (224) and the two buttons (168); height stacks the grid
    // rows, the preview swatch and the button row with margins.
    SetBounds(0, 0, std::max(GridWidth, ButtonRow) + 2 * kPad,
              kPad + Rows * TColorGrid::kCell + kPad + kSwatchHeight + kPad + kButtonHeight + kPad);
    TButton* Ok = AddButton("OK", mrOk);
    Ok->SetDefault(true);
    TButton* Cancel = AddButton("Cancel", mrCancel);
    Cancel->SetCancel(true);
    PlaceButtonRow({Ok, Cancel});
    // A double click on a swatch accepts it like OK.
    FGrid->OnActivate = [this] { SetModalResult(mrOk); };
    SetActiveControl(FGrid);
  }
  TColor Selected() const { return FGrid->Selected(); }

protected:
  // The chosen colour as a swatch above the buttons.
  void Paint() override {
    TCanvas& C = Canvas();
    // The preview swatch sits one margin below the grid.
    const int32_t Y = FGrid->Top() + FGrid->Height() + kPad;
    C.Brush().SetStyle(bsSolid);
    C.Brush().SetColor(FGrid->Selected());
    C.FillRect(DrawSunkenBorder(C, Rect(kPad, Y, ClientWidth() - kPad, Y + kSwatchHeight)));
  }

private:
  static constexpr int32_t kSwatchHeight = 30;
  TColorGrid* FGrid;
};

// ---------------------------------------------------------------------------- popup menu

class TMenuForm : public TForm {
public:
  // Lists only visible items and sizes the borderless form. Rows are the text height plus 8 and
  // separators 8 pixels. Width is at least 120, and 60 more than the widest caption to fit the
  // mark column and the arrow. Height starts at 4 for the 2-pixel frame at top and bottom.
  TMenuForm(TMenuItem& Items, TPoint ScreenPos, TMenuItem*& Chosen)
      : TForm(nullptr), FChosen(Chosen) {
    SetBorderStyle(bsNone);
    SetColor(clMenu);
    for (int I = 0; I < Items.Count(); ++I)
      if (Items.Items(I)->Visible()) FItems.push_back(Items.Items(I));
    TCanvas& C = Canvas();
    C.Font().Assign(Font());
    FRow = C.TextHeight("Ag") + 8;
    int32_t W = 120;
    int32_t H = 4;
    for (TMenuItem* Item : FItems) {
      W = std::max(W, C.TextWidth(Item->Caption()) + 60);
      H += Item->IsLine() ? 8 : FRow;
    }
    SetBounds(ScreenPos.X, ScreenPos.Y, W, H);
  }
  // Highlights the first item (a sub-menu opened from the keyboard starts there).
  void HotFirst() {
    // Stops at the first item that is not a separator, and does nothing if an item is already hot.
    for (std::size_t I = 0; I < FItems.size() && FHot < 0; ++I)
      if (!FItems[I]->IsLine()) FHot = static_cast<int>(I);
  }
  void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override {
    // Separators and points outside the items give -1, so the highlight goes away over them.
    const int I = ItemAt(Y);
    if (I != FHot) {
      FHot = I;
      Invalidate();
    }
    TForm::MouseMove(Shift, X, Y);
  }
  void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override {
    TForm::MouseUp(Button, Shift, X, Y);
    const int I = ItemAt(Y);
    // Items are chosen on release, and only inside the form; a release on a separator or outside
    // does nothing.
    if (I >= 0 && PtInRect(ClientRect(), {X, Y})) Choose(I);
  }
  void KeyDown(uint16_t& Key, TShiftState Shift) override {
    // Escape ends this menu level with no choice made.
    if (Key == VK_ESCAPE) SetModalResult(mrCancel);
    if (Key == VK_DOWN || Key == VK_UP) {
      const int N = static_cast<int>(FItems.size());
      for (int Step = 0; Step < N; ++Step) {
        // Steps round and skips separators, at most N times. With nothing hot, Down gives (-1 + 1)
        // % N = 0, the first item. Up gives (-1 + N - 1 + 1) % N = N - 1, the last, because the
        // extra 1 makes up for the -1 start.
        FHot = (FHot + (Key == VK_DOWN ? 1 : N - 1) + (FHot < 0 && Key == VK_UP ? 1 : 0)) % N;
        if (!FItems[static_cast<std::size_t>(FHot)]->IsLine()) break;
      }
      Invalidate();
    }
    // Return or Right picks the hot item; on an item with a sub-menu this opens it.
    if ((Key == VK_RETURN || Key == VK_RIGHT) && FHot >= 0) Choose(FHot);
    TForm::KeyDown(Key, Shift);
  }

protected:
  void Paint() override {
    TCanvas& C = Canvas();
    C.Font().Assign(Font());
    // A raised bevel and a space ring inside it form the 2-pixel frame; items start inside it at Y
    // 2.
    DrawBevel(C, DrawBevel(C, ClientRect(), bvRaised), bvSpace);
    int32_t Y = 2;
    for (std::size_t I = 0; I < FItems.size(); ++I) {
      TMenuItem* Item = FItems[I];
      if (Item->IsLine()) {
        // An etched line: shadow over highlight.
        C.Pen().SetColor(clBtnShadow);
        C.MoveTo(4, Y + 3);
        C.LineTo(Width() - 4, Y + 3);
        C.Pen().SetColor(clBtnHighlight);
        C.MoveTo(4, Y + 4);
        C.LineTo(Width() - 4, Y + 4);
        Y += 8;
        continue;
      }
      const TRect Row = Rect(2, Y, Width() - 2, Y + FRow);
      // Disabled items are never highlighted, even when hot.
      const bool Hot = static_cast<int>(I) == FHot && Item->Enabled();
      if (Hot) {
        C.Brush().SetStyle(bsSolid);
        C.Brush().SetColor(clHighlight);
        C.FillRect(Row);
      }
      const TColor Ink = Hot ? clHighlightText : clMenuText;
      C.Font().SetColor(Ink);
      // An 18-pixel column at the left holds the check mark or bitmap; the caption starts at 26.
      const TRect Mark = Rect(4, Y, 4 + 18, Y + FRow);
      if (Item->Checked()) DrawCheckMark(C, Mark, Item->Enabled() ? Ink : clGrayText);
      if (!Item->Bitmap().Empty())
        C.Draw(4, Y + (FRow - Item->Bitmap().Height()) / 2, Item->Bitmap());
      DrawCaption(C, 26, Y + (FRow - C.TextHeight("Ag")) / 2, Item->Caption(), Item->Enabled());
      if (Item->Count() > 0)
        DrawArrow(C, Rect(Width() - 20, Y, Width() - 4, Y + FRow), adRight,
                  Item->Enabled() ? Ink : clGrayText);
      Y += FRow;
    }
  }

private:
  // Walks the same row heights as Paint, from Y 2, so hits match what is drawn; separators give
  // -1, so they are never hot or chosen.
  int ItemAt(int32_t Y) const {
    int32_t Top = 2;
    for (std::size_t I = 0; I < FItems.size(); ++I) {
      const int32_t H = FItems[I]->IsLine() ? 8 : FRow;
      if (Y >= Top && Y < Top + H) return FItems[I]->IsLine() ? -1 : static_cast<int>(I);
      Top += H;
    }
    return -1;
  }
  // Top of item Index in client coordinates, laid out as in ItemAt.
  int32_t ItemTop(int Index) const {
    int32_t Top = 2;
    for (int I = 0; I < Index; ++I) Top += FItems[static_cast<std::size_t>(I)]->IsLine() ? 8 : FRow;
    return Top;
  }
  void Choose(int I) {
    TMenuItem* Item = FItems[static_cast<std::size_t>(I)];
    // A disabled item cannot be chosen, and the menu stays open.
    if (!Item->Enabled()) return;
    if (Item->Count() > 0) {
      // A sub-menu opens beside its item; a choice there ends this menu too.
      TMenuItem* Sub = nullptr;
      // The sub-menu opens level with its item and overlaps this menu by 4 pixels at its right
      // edge.
      const TPoint P = ClientToScreen({Width() - 4, ItemTop(I)});
      TMenuForm SubForm(*Item, P, Sub);
      SubForm.HotFirst();
      SubForm.ShowModal();
      // Closing the sub-menu without a choice returns to this menu, which stays open.
      if (!Sub) return;
      FChosen = Sub;
    } else {
      FChosen = Item;
    }
    SetModalResult(mrOk);
  }

  std::vector<TMenuItem*> FItems;
  // Refers to the caller's variable: RunPopupMenuForm reads its Chosen after ShowModal, and a
  // sub-menu writes into the Sub of the menu that opened it.
  TMenuItem*& FChosen;
  int32_t FRow = 20;
  int FHot = -1;
};

} // namespace

int RunMessageForm(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons) {
  // Indexed by DlgType; mtCustom gets the empty caption.
  static const char* const Captions[] = {"Warning", "Error", "Information", "Confirm", ""};
  static const TMessageChoice Defs[] = {
      {mbYes, "Yes", mrYes},          {mbNo, "No", mrNo},          {mbOK, "OK", mrOk},
      {mbCancel, "Cancel", mrCancel}, {mbAbort, "Abort", mrAbort}, {mbRetry, "Retry", mrRetry},
      {mbIgnore, "Ignore", mrIgnore}};
  // An empty button set means a lone OK.
  if (Buttons.Empty()) Buttons.Include(mbOK);
  std::vector<TMessageChoice> Choices;
  // Choices follow the order of Defs, not of the flags: Yes comes before No and OK before Cancel,
  // and the first choice becomes the default button.
  for (const TMessageChoice& D : Defs)
    if (Buttons.Contains(D.Btn)) Choices.push_back(D);
  // Escape (or closing the window) means Cancel, No, or the only button there is.
  const int Escape = Buttons.Contains(mbCancel) ? mrCancel
                     : Buttons.Contains(mbNo)   ? mrNo
                     : Choices.size() == 1      ? Choices.front().Result
                                                : mrCancel;
  // Types past mtCustom are treated as mtCustom, so the index into Captions, and into Marks in
  // Paint, stays in range.
  if (DlgType > mtCustom) DlgType = mtCustom;
  TMessageForm Form(Captions[DlgType], Msg, DlgType, Choices, Escape);
  const int Result = Form.ShowModal();
  // A cancel result without a Cancel button comes from Escape or from closing the window and
  // becomes the escape result: with Yes and No, closing returns mrNo.
  return Result == mrCancel && !Buttons.Contains(mbCancel) ? Escape : Result;
}

bool RunFileDialogForm(TOpenDialog& Dialog) {
  // Confirm hands the chosen file to Dialog itself; here only whether the form closed with mrOk is
  // returned.
  TFileForm Form(Dialog);
  return Form.ShowModal() == mrOk;
}

bool RunColorDialogForm(TColorDialog& Dialog) {
  TColorForm Form(Dialog);
  if (Form.ShowModal() != mrOk) return false;
  // The dialog's colour changes only on OK; Cancel leaves it as it was.
  Dialog.SetColor(Form.Selected());
  return true;
}

TMenuItem* RunPopupMenuForm(TPopupMenu& Menu, TPoint ScreenPos) {
  // Stays null when the menu is cancelled or closed without a choice.
  TMenuItem* Chosen = nullptr;
  TMenuForm Form(Menu.Items(), ScreenPos, Chosen);
  Form.ShowModal();
  return Chosen;
}

} // namespace zef

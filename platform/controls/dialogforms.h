// Internal to the platform layer: the dialog forms of ours that windowed hosts show for
// message boxes, the file and colour dialogs and popup menus. They are ordinary forms run
// with ShowModal, so any host can show them.
#pragma once

#include <string>

#include "controls/forms.h"
#include "rtl/types.h"

namespace zef {

class TColorDialog;
class TMenuItem;
class TOpenDialog;
class TPopupMenu;

// A message box: the icon of DlgType, the text (long lines wrap) and the buttons asked for (OK
// when none) in the order Yes, No, OK, Cancel, Abort, Retry, Ignore at the bottom right.
// Returns the chosen button's modal result. The first button has the focus and is the default
// (Return); Escape or closing the form gives Cancel, else No, else the only button, else
// mrCancel.
int RunMessageForm(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons);
// A file dialog: the folder's entries as a flat list (".." first except at the root, then the
// folders with a trailing "/", then the files that match the filter chosen in the combo box),
// a name field and Open (Save) and Cancel buttons. Return or a double click on a folder opens
// it; choosing a file puts its name in the name field; Return elsewhere accepts the name (a
// folder's name opens it). An open dialog with ofFileMustExist refuses a missing file, a save
// dialog with ofOverwritePrompt asks before replacing one. On acceptance the dialog gets the
// full name and the filter index.
bool RunFileDialogForm(TOpenDialog& Dialog);
// A colour dialog: the standard colours and the custom ones in a grid (click or arrow keys
// select, a double click or Return accepts), the chosen colour as a swatch, OK and Cancel.
bool RunColorDialogForm(TColorDialog& Dialog);
// A popup menu at the screen point; returns the chosen item or null.
TMenuItem* RunPopupMenuForm(TPopupMenu& Menu, TPoint ScreenPos);

} // namespace zef

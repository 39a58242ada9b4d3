// Edit boxes: TCustomEdit (text with a caret, a selection and the clipboard), TEdit (one line)
// and TMemo (several lines with scroll bars and word wrap).
//
// Positions and lengths count bytes of the UTF-8 text and always fall on code-point
// boundaries: a position inside a code point moves back to its start. SelStart is 0-based.
// The caret steps whole code points.
//
// Change and OnChange follow every change of the text: typing, Backspace and Delete, cut and
// paste, SelText and setting Text to a different value. Change runs last: the edit has stored
// the text and placed the caret before it, and touches neither afterwards, so that an
// override may check the new text and restore an older Text and SelStart from inside Change
// (which runs Change again for the restored text).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "classes/stringlist.h"
#include "controls/controlpaint.h"
#include "controls/controls.h"
#include "controls/forms.h"

namespace zef {

class TCustomEdit : public TCustomControl {
public:
  // A 121 x 21 box with a sunken border, clWindow background and the I-beam cursor.
  explicit TCustomEdit(TComponent* AOwner);

  // ---- Text ----
  const std::string& Text() const { return FText; }
  // A different text is stored (a multi-line edit stores its line breaks as "\n"), the caret
  // goes to 0, Modified clears and Change runs. MaxLength does not apply.
  void SetText(const std::string& Value);
  void Clear() { SetText(""); }
  // Whether the user edited the text since it was last set (SetText clears it).
  bool Modified() const { return FModified; }
  void SetModified(bool Value) { FModified = Value; }

  // ---- Selection ----
  // The selection covers SelLength bytes from SelStart; the caret is the end of it that keys
  // and mouse move (SetSelLength puts it last).
  int32_t SelStart() const;
  int32_t SelLength() const;
  // Places the caret at Value (clamped into the text) and clears the selection.
  void SetSelStart(int32_t Value);
  // Selects Value bytes from SelStart (clamped into the text).
  void SetSelLength(int32_t Value);
  std::string SelText() const;
  // Replaces the selection by Value (also when ReadOnly) and puts the caret behind it.
  void SetSelText(const std::string& Value);
  void SelectAll();
  void ClearSelection() { SetSelText(""); }
  // The caret's byte position (the moving end of the selection).
  int32_t CaretPos() const { return static_cast<int32_t>(FCaret); }
  // The first visible line of a multi-line edit (lines as laid out, after wrapping).
  int32_t TopLine() const { return FTopLine; }
  void SetTopLine(int32_t Value);

  // ---- Clipboard ----
  void CopyToClipboard();
  // Copy, then delete the selection (nothing happens when ReadOnly).
  void CutToClipboard();
  // Replaces the selection by the clipboard's text, as far as MaxLength lets it (a one-line
  // edit takes the first line; a ReadOnly edit nothing).
  void PasteFromClipboard();

  // ---- Behaviour ----
  // The user cannot change the text (program calls still can).
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);
  // The most bytes the user may type or paste (0: no limit); text set by the program is not
  // cut.
  int32_t MaxLength() const { return FMaxLength; }
  void SetMaxLength(int32_t Value);
  // A one-line edit selects its whole text when it gains the focus (by Tab or SetFocus; a
  // click then places the caret).
  bool AutoSelect() const { return FAutoSelect; }
  void SetAutoSelect(bool Value) { FAutoSelect = Value; }
  // With HideSelection (the default) the selection shows only while the control has focus.
  bool HideSelection() const { return FHideSelection; }
  void SetHideSelection(bool Value);

  // ---- Looks ----
  // bsSingle draws a border (two sunken pixels with Ctl3D, one flat pixel without); bsNone
  // none. Other values count as bsSingle.
  TFormBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TFormBorderStyle Value);
  bool Ctl3D() const { return FCtl3D; }
  void SetCtl3D(bool Value);

  TNotifyEvent OnChange;

  void WndProc(TMessage& Message) override;
  // OnKeyDown first, then the editing keys (each set to 0 when handled): Left/Right, Home/End
  // (with Ctrl: the whole text), Shift with them to select, Ctrl with Left/Right by words,
  // Delete, Ctrl+A/C/X/V, Ctrl+Ins, Shift+Ins, Shift+Del; a multi-line edit also takes
  // Up/Down and Page Up/Down.
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  // OnKeyPress first; then Backspace (char 8) deletes and printable characters replace the
  // selection. Other control characters are ignored.
  void KeyPress(char32_t& Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  // A multi-line edit scrolls three lines per notch.
  bool DoMouseWheel(TShiftState Shift, int32_t WheelDelta, TPoint MousePos) override;
  void DoEnter() override;
  void DoExit() override;

protected:
  // Runs after every change of the text; fires OnChange.
  virtual void Change();
  // Called after the text changed and before Change (TMemo copies it into Lines).
  virtual void TextChanged() {}
  // A user edit: replaces the selection by S cut to MaxLength, and returns whether the text
  // changed (never when ReadOnly).
  bool EditText(std::string_view S);

  void Paint() override;
  void Resize() override;

  // ---- Multi-line support for TMemo ----
  void SetMultiLine(bool Value);
  bool MultiLine() const { return FMultiLine; }
  void SetWordWrap(bool Value);
  bool WordWrap() const { return FWordWrap; }
  void SetScrollStyle(TScrollStyle Value);
  TScrollStyle ScrollStyle() const { return FScrollBars; }

private:
  // Stores a new text, places the caret at Caret, sets Modified, and runs TextChanged and
  // Change.
  void StoreText(std::string Value, std::size_t Caret, bool AModified);
  int32_t BorderWidth() const;
  // The area the text is drawn in (inside the border, margins and scroll bars).
  TRect TextArea() const;
  int32_t LineHeight() const;
  int32_t VisibleLines() const;
  // The laid-out lines; a line ended by "\n" stops before it.
  const std::vector<TTextSpan>& LaidOutLines();
  // The lines must be laid out anew (text, size, font or settings changed).
  void LayoutChanged();
  int32_t TextWidthOf(std::size_t Start, std::size_t End) const;
  int LineOfPos(std::size_t Pos);
  // The caret's pixel position relative to the text area's origin (unscrolled).
  TPoint PosToPoint(std::size_t Pos);
  // The text position nearest to a point in client coordinates.
  std::size_t PointToPos(TPoint P);
  std::size_t PosInLineAtX(int Line, int32_t X);
  std::size_t ClampPos(int64_t Pos) const;
  // The caret stop after Pos and before it: cluster boundaries within a line, line breaks.
  std::size_t NextPos(std::size_t Pos);
  std::size_t PrevPos(std::size_t Pos);
  std::size_t NextWord(std::size_t Pos) const;
  std::size_t PrevWord(std::size_t Pos) const;
  // Moves the caret; Extend keeps the anchor (Shift held).
  void MoveCaret(std::size_t Pos, bool Extend, bool KeepGoalX = false);
  void SelectWordAt(std::size_t Pos);
  void ScrollCaretIntoView();
  void UpdateScrollBars();
  void ScrollTo(int32_t TopLine, int32_t ScrollX);
  void Scrolled(TScrollBarArea& Bar, TScrollCode Code, int32_t Pos);
  bool HasSelection() const { return FAnchor != FCaret; }
  bool ShowsSelection() const { return HasSelection() && (Focused() || !FHideSelection); }
  void PaintLine(TCanvas& C, const TTextSpan& L, int32_t X, int32_t Y, const TRect& Area);

  std::string FText;
  std::size_t FAnchor = 0;
  std::size_t FCaret = 0;
  int32_t FGoalX = -1;
  bool FModified = false;
  bool FReadOnly = false;
  int32_t FMaxLength = 0;
  bool FAutoSelect = true;
  bool FHideSelection = true;
  TFormBorderStyle FBorderStyle = bsSingle;
  bool FCtl3D = true;
  bool FMultiLine = false;
  bool FWordWrap = false;
  TScrollStyle FScrollBars = ssNone;
  std::vector<TTextSpan> FLines;
  bool FLayoutValid = false;
  int32_t FTopLine = 0;
  int32_t FScrollX = 0;
  bool FSelecting = false;
  TScrollBarArea FVertBar{sbVertical};
  TScrollBarArea FHorzBar{sbHorizontal};
  TScrollBarArea* FBarInUse = nullptr;
};

// A one-line edit box.
class TEdit : public TCustomEdit {
public:
  explicit TEdit(TComponent* AOwner) : TCustomEdit(AOwner) {}
};

// A multi-line edit box. Text separates lines by "\n" ("\r\n" and "\r" are accepted on input
// and stored as "\n"); Lines holds the same text as a list and may be changed as one.
class TMemo : public TCustomEdit {
public:
  // 185 x 89, WordWrap on, no scroll bars, WantReturns on, WantTabs off.
  explicit TMemo(TComponent* AOwner);

  TStringList& Lines() { return FLinesList; }
  const TStringList& Lines() const { return FLinesList; }

  // Lines longer than the text area wrap at blanks (a word longer than a line at a
  // character); without WordWrap they scroll horizontally.
  bool WordWrap() const { return TCustomEdit::WordWrap(); }
  void SetWordWrap(bool Value) { TCustomEdit::SetWordWrap(Value); }
  TScrollStyle ScrollBars() const { return ScrollStyle(); }
  void SetScrollBars(TScrollStyle Value) { SetScrollStyle(Value); }
  // Return inserts a line break (after OnKeyPress, which may take the key by setting it to
  // 0); without it Return goes to the form (its default button).
  bool WantReturns() const { return FWantReturns; }
  void SetWantReturns(bool Value) { FWantReturns = Value; }
  // Tab inserts a tab character instead of moving the focus.
  bool WantTabs() const { return FWantTabs; }
  void SetWantTabs(bool Value) { FWantTabs = Value; }

  void WndProc(TMessage& Message) override;
  void KeyPress(char32_t& Key) override;

protected:
  void TextChanged() override;

private:
  void LinesChanged();

  TStringList FLinesList;
  bool FWantReturns = true;
  bool FWantTabs = false;
  bool FSyncingLines = false;
};

} // namespace zef

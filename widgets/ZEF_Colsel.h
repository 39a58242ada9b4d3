// TColSel: a drop-down list of up to 47 named colours, each row a colour sample and a name.
//
// Row geometry (row rectangle L, T, R, B): the sample is Rectangle(L + 3, T + 2,
// L + 3 + ColorBarWidth, B - 2) in the colour (outlined in black; a disabled box shows a
// silver sample with a gray outline). An editable colour whose sample is wider than 11 pixels
// carries an edit marker, the outline (L + 5, T + 4), (L + 5, B - 5), (L + 8, B - 5),
// (L + 11, B - 8), (L + 11, T + 7), (L + 8, T + 4), in black on light colours
// (sqrt(R^2 + B^2 + 2 G^2) / 2 > 180) and white on dark ones. The name starts at
// x = L + ColorBarWidth + 6, vertically centred, in black on the control's colour (gray on
// silver when disabled; the list's highlighted row keeps the highlight colours).
//
// Editing: a left click on the sample bar (x < ColorBarWidth) of the chosen colour, when that
// colour is editable, opens a colour dialog with it instead of dropping the list; on OK the
// colour is replaced, OnChange fires and the colour is renamed (its text form, offered to
// OnColorNameChange).
//
// Names: whenever the box sets a colour's name (palettes, SelColor, editing) it starts from
// the colour's text form (ColorToString) and lets OnColorNameChange change it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "controls/combobox.h"

namespace zef {

using TOnColorNameChangeEvent = std::function<void(TObject* Sender, std::string& ColorName)>;

class TColSel : public TCustomComboBox {
public:
  static constexpr int32_t kMaxColors = 47;

  // An owner-drawn box holding the first 20 predefined colours (none editable), the first
  // one chosen.
  explicit TColSel(TComponent* AOwner);

  // The number of colours listed, accepted in 1..47; chooses the first colour and reloads the
  // list. Default 20.
  int32_t NumColors() const { return FNumColors; }
  void SetNumColors(int32_t Value);
  // The chosen colour (0 when nothing is chosen). Setting it chooses the first listed colour
  // with the same RGB value (system colours compared by their RGB value); when none matches,
  // the chosen entry takes the colour and a new name instead.
  TColor SelColor() const;
  void SetSelColor(TColor Value);
  // The name of the chosen colour; empty when nothing is chosen.
  std::string SelColorID() const;
  // The width of the colour sample, at least 0. Default 30.
  int32_t ColorBarWidth() const { return FColorBarWidth; }
  void SetColorBarWidth(int32_t Value);

  // Entries 1..NumColors; reading outside gives 0, empty text or false, writing outside is
  // ignored. Writing a name shows it in the list as it is (OnColorNameChange is not asked).
  TColor Colors(int32_t Index) const;
  void SetColors(int32_t Index, TColor Value);
  std::string ColorNames(int32_t Index) const;
  void SetColorNames(int32_t Index, const std::string& Value);
  bool ColorEditAllowed(int32_t Index) const;
  void SetColorEditAllowed(int32_t Index, bool Value);
  // Set or clear the edit flags of all 47 entries.
  void SetAllColorEditFlags();
  void ResetAllColorEditFlags();

  // Palettes: each stores its colours from entry 1 on, sets NumColors, names every colour,
  // chooses the first one and reloads the list.
  void LoadBasicVGAPalette();      // the first 16 predefined colours
  void LoadExtendedPalette();      // the first 20
  void LoadStandardPalette();      // all 47
  void LoadWindowsSystemPalette(); // predefined colours 21..47: the 27 system colours

  TOnColorNameChangeEvent OnColorNameChange;

  void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;

protected:
  void DrawItem(int Index, const TRect& Rect, TOwnerDrawState State) override;
  void Select() override;

private:
  bool InRange(int32_t Index) const { return Index >= 1 && Index <= FNumColors; }
  // Entry Index gets Value's text form, passed through OnColorNameChange.
  void NameColor(int32_t Index);
  // Entries 1..Count from the predefined colours starting at First (0-based).
  void LoadPalette(int32_t First, int32_t Count);
  // Rebuilds the list rows from the names and chooses FSelected.
  void ReloadList();
  void EditColor(int32_t Index);

  std::array<TColor, kMaxColors + 1> FColors{};
  std::array<std::string, kMaxColors + 1> FNames;
  std::array<bool, kMaxColors + 1> FEditable{};
  int32_t FNumColors = 20;
  int32_t FSelected = 1; // 1..NumColors, 0 for none
  int32_t FColorBarWidth = 30;
};

} // namespace zef

// TColSel: the colour entries, palettes, row drawing and editing.
#include <algorithm>
#include <cmath>

#include "ZEF_Colsel.h"
#include "ZEF_zefcolors.h"
#include "controls/dialogs.h"
#include "graphics/colors.h"

namespace zef {

TColSel::TColSel(TComponent* AOwner) : TCustomComboBox(AOwner) {
  SetStyle(csOwnerDrawFixed);
  for (int32_t I = 1; I <= kMaxColors; ++I) {
    FColors[I] = PredefinedColors[I - 1];
    FNames[I] = ColorToString(FColors[I]);
  }
  ReloadList();
}

// ---- Entries ------------------------------------------------------------------------------

void TColSel::SetNumColors(int32_t Value) {
  // Shrinking or growing the list resets the selection to the first entry.
  if (Value < 1 || Value > kMaxColors) return;
  FNumColors = Value;
  FSelected = 1;
  ReloadList();
}

TColor TColSel::SelColor() const { return InRange(FSelected) ? FColors[FSelected] : 0; }

// Colours are compared as RGB, so a system colour matches an entry with the same RGB. A match only
// selects that entry; otherwise the selected entry's colour is overwritten and renamed.
void TColSel::SetSelColor(TColor Value) {
  const TColor Rgb = ColorToRGB(Value);
  for (int32_t I = 1; I <= FNumColors; ++I) {
    if (ColorToRGB(FColors[I]) == Rgb) {
      FSelected = I;
      SetItemIndex(I - 1);
      return;
    }
  }
  if (!InRange(FSelected)) return;
  FColors[FSelected] = Value;
  NameColor(FSelected);
  ReloadList();
}

std::string TColSel::SelColorID() const { return InRange(FSelected) ? FNames[FSelected] : ""; }

void TColSel::SetColorBarWidth(int32_t Value) {
  FColorBarWidth = std::max(Value, 0);
  Invalidate();
}

TColor TColSel::Colors(int32_t Index) const { return InRange(Index) ? FColors[Index] : 0; }

// Only the colour changes and the row repaints; the entry's name is left as it was.
void TColSel::SetColors(int32_t Index, TColor Value) {
  if (!InRange(Index)) return;
  FColors[Index] = Value;
  Invalidate();
}

std::string TColSel::ColorNames(int32_t Index) const { return InRange(Index) ? FNames[Index] : ""; }

void TColSel::SetColorNames(int32_t Index, const std::string& Value) {
  if (!InRange(Index)) return;
  FNames[Index] = Value;
  // Names are the item texts, so the list is rebuilt.
  ReloadList();
}

bool TColSel::ColorEditAllowed(int32_t Index) const { return InRange(Index) && FEditable[Index]; }

void TColSel::SetColorEditAllowed(int32_t Index, bool Value) {
  if (!InRange(Index)) return;
  FEditable[Index] = Value;
  Invalidate();
}

void TColSel::SetAllColorEditFlags() {
  FEditable.fill(true);
  Invalidate();
}

void TColSel::ResetAllColorEditFlags() {
  FEditable.fill(false);
  Invalidate();
}

void TColSel::NameColor(int32_t Index) {
  std::string Name = ColorToString(FColors[Index]);
  // The handler sees the generated name before it is stored.
  if (OnColorNameChange) OnColorNameChange(this, Name);
  FNames[Index] = Name;
}

// Item I - 1 shows entry I. Clearing drops the item index, so the selection is applied again after
// the rebuild.
void TColSel::ReloadList() {
  Items().BeginUpdate();
  Items().Clear();
  for (int32_t I = 1; I <= FNumColors; ++I) Items().Add(FNames[I]);
  Items().EndUpdate();
  SetItemIndex(FSelected - 1);
}

// ---- Palettes -----------------------------------------------------------------------------

void TColSel::LoadPalette(int32_t First, int32_t Count) {
  // First is a 0-based index into PredefinedColors and Count is not checked here.
  // LoadWindowsSystemPalette(20, 27) fills entries 1..27 from PredefinedColors[20..46].
  FNumColors = Count;
  for (int32_t I = 1; I <= Count; ++I) {
    FColors[I] = PredefinedColors[First + I - 1];
    NameColor(I);
  }
  FSelected = 1;
  ReloadList();
}

void TColSel::LoadBasicVGAPalette() { LoadPalette(0, 16); }
void TColSel::LoadExtendedPalette() { LoadPalette(0, 20); }
void TColSel::LoadStandardPalette() { LoadPalette(0, kMaxColors); }
void TColSel::LoadWindowsSystemPalette() { LoadPalette(20, 27); }

// ---- Drawing and input --------------------------------------------------------------------

void TColSel::DrawItem(int Index, const TRect& Rect, TOwnerDrawState State) {
  TCanvas& C = Canvas();
  const bool On = !State.Contains(odDisabled);
  const bool Highlit = State.Contains(odSelected) && !State.Contains(odComboBoxEdit);
  // Highlighted rows keep the background already filled for the selection. Disabled rows get a
  // silver background and grey text.
  if (!Highlit) {
    C.Brush().SetColor(On ? Color() : clSilver);
    C.FillRect(Rect);
    C.Font().SetColor(On ? clBlack : clGray);
  }
  // Rows outside the active entries stop after the background fill.
  if (Index < 0 || Index >= FNumColors) return;
  const int32_t Entry = Index + 1;
  const int32_t L = Rect.Left, T = Rect.Top, B = Rect.Bottom;
  const TColor Col = FColors[Entry];
  C.Pen().SetColor(On ? clBlack : clGray);
  C.Brush().SetColor(On ? Col : clSilver);
  C.Rectangle(L + 3, T + 2, L + 3 + FColorBarWidth, B - 2);
  // The editable mark spans x = L+5..L+11, so it is drawn only when the bar is wider than 11
  // pixels.
  if (On && FEditable[Entry] && FColorBarWidth > 11) {
    const TColor Rgb = ColorToRGB(Col);
    const double R = Rgb & 255, G = (Rgb >> 8) & 255, Bl = (Rgb >> 16) & 255;
    // Brightness weighs green twice. White gives sqrt(4 * 255²) / 2 = 255, above 180, so it gets a
    // black mark. Pure red gives 127.5, so it gets a white mark.
    C.Pen().SetColor(std::sqrt(R * R + Bl * Bl + 2 * G * G) / 2 > 180 ? clBlack : clWhite);
    C.MoveTo(L + 5, T + 4);
    C.LineTo(L + 5, B - 5);
    C.LineTo(L + 8, B - 5);
    C.LineTo(L + 11, B - 8);
    C.LineTo(L + 11, T + 7);
    C.LineTo(L + 8, T + 4);
    C.LineTo(L + 5, T + 4);
  }
  // A clear brush keeps the text from painting a box over the highlight.
  C.Brush().SetStyle(bsClear);
  const std::string& Name = FNames[Entry];
  C.TextOut(L + FColorBarWidth + 6, T + (Rect.Height() - C.TextHeight(Name)) / 2, Name);
  C.Brush().SetStyle(bsSolid);
}

void TColSel::Select() {
  // No item (ItemIndex -1) gives FSelected 0.
  FSelected = ItemIndex() + 1;
  TCustomComboBox::Select();
}

void TColSel::EditColor(int32_t Index) {
  TColorDialog Dialog(nullptr);
  Dialog.SetColor(FColors[Index]);
  if (!Dialog.Execute()) return;
  FColors[Index] = Dialog.Color();
  // Change fires before the entry is renamed and the list is rebuilt.
  Change();
  NameColor(Index);
  ReloadList();
}

void TColSel::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  // A left click on the colour bar of an editable selected entry opens the colour dialog instead
  // of the drop-down. All other clicks go to the combo box.
  if (Button == mbLeft && Enabled() && X < FColorBarWidth && ColorEditAllowed(FSelected)) {
    if (CanFocus()) SetFocus();
    EditColor(FSelected);
    return;
  }
  TCustomComboBox::MouseDown(Button, Shift, X, Y);
}

} // namespace zef

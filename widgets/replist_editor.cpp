// TReportListView: the row editor, a form with one field per column chosen by the column's
// format.
#include <algorithm>
#include <cctype>

#include "ZEF_NumIO.h"
#include "ZEF_replist.h"
#include "replist_internal.h"
#include "controls/buttons.h"
#include "controls/combobox.h"
#include "controls/datetimepicker.h"
#include "controls/edits.h"
#include "controls/panels.h"
#include "graphics/bitmap.h"
#include "graphics/canvas.h"
#include "rtl/datetime.h"

namespace zef {

namespace {

// Field names are this prefix, a kind word and the column number; StoreRowEntries finds the fields
// by the same names.
constexpr const char* NamePrefix = "runtime_rlre_";
// This is the background colour of read-only fields.
constexpr TColor ReadOnlyBack = 14737632;

// The text is split at each '|'; empty items are kept, so "a||b" gives "a","","b" and an empty
// text gives one empty item.
std::vector<std::string> Choices(const std::string& Rest) {
  std::vector<std::string> Items;
  for (std::size_t P = 0;;) {
    const std::size_t Bar = Rest.find('|', P);
    Items.push_back(Rest.substr(P, Bar == std::string::npos ? std::string::npos : Bar - P));
    if (Bar == std::string::npos) return Items;
    P = Bar + 1;
  }
}

} // namespace

namespace replist {

TEditFormat ParseFormat(std::string_view F) {
  TEditFormat E;
  // A bracket pair is consumed only when F starts with '[' and has a closing ']'.
  auto Bracketed = [&](std::string& Out) {
    if (F.empty() || F[0] != '[') return false;
    const std::size_t Close = F.find(']');
    if (Close == std::string_view::npos) return false;
    Out = std::string(F.substr(1, Close - 1));
    F.remove_prefix(Close + 1);
    return true;
  };
  std::string Type, Width;
  // Empty brackets keep the default type.
  if (Bracketed(Type) && !Type.empty()) E.Type = Type;
  // A leading '#' marks the field read-only; "[#i]" gives type "i", and "[#]" alone gives text
  // type "s".
  if (E.Type[0] == '#') {
    E.ReadOnly = true;
    E.Type.erase(0, 1);
    if (E.Type.empty()) E.Type = "s";
  }
  if (Bracketed(Width)) {
    // The width is read from the first character of the bracket; for example, "[i][120]" gives
    // 120.
    std::size_t P = 1;
    E.Width = ScanDecimal(Width, P);
  }
  // A missing width, or one below 1, becomes 200.
  if (E.Width < 1) E.Width = 200;
  // Rest is what follows the brackets; for example, "[l]a|b" leaves "a|b".
  E.Rest = std::string(F);
  return E;
}

std::string DatePattern(const TEditFormat& E) {
  // The pattern is the type without its leading 'd'; "[ddd.mm.yyyy]" gives "dd.mm.yyyy", and "[d]"
  // alone gives "yyyy-mm-dd".
  return E.Type.size() > 1 ? E.Type.substr(1) : std::string("yyyy-mm-dd");
}

bool ReadDateTime(std::string_view S, std::string_view Fmt, TDateTime& DT, bool Whole) {
  // These defaults fill the fields the pattern lacks.
  int Y = 2000, Mo = 1, D = 1, H = 0, Mi = 0, Se = 0;
  std::size_t i = 0, j = 0;
  char Last = 0;
  while (i < Fmt.size()) {
    const char F = static_cast<char>(std::tolower(static_cast<unsigned char>(Fmt[i])));
    // Characters other than field letters must match S exactly.
    if (std::string_view("ymdhns").find(F) == std::string_view::npos) {
      if (j >= S.size() || S[j] != Fmt[i]) return false;
      ++i, ++j;
      continue;
    }
    std::size_t Run = 0;
    while (i < Fmt.size() && std::tolower(static_cast<unsigned char>(Fmt[i])) == F) ++i, ++Run;
    // A run of one or two letters reads up to 2 digits, and a longer run up to its own length, so
    // "yyyy" reads 4.
    const std::size_t MaxDigits = Run >= 3 ? Run : 2;
    int V = 0;
    std::size_t N = 0;
    while (N < MaxDigits && j < S.size() && std::isdigit(static_cast<unsigned char>(S[j])))
      V = V * 10 + (S[j++] - '0'), ++N;
    if (N == 0) return false;
    switch (F) {
    // A year of one or two digits is counted from 2000, so "07" gives 2007.
    case 'y': Y = N <= 2 ? 2000 + V : V; break;
    // An 'm' right after an hour field means minutes, as in "hh:mm".
    case 'm': (Last == 'h' ? Mi : Mo) = V; break;
    case 'd': D = V; break;
    case 'h': H = V; break;
    case 'n': Mi = V; break;
    default: Se = V; break;
    }
    Last = F;
  }
  // With Whole, text left over in S fails the read; otherwise it is ignored.
  if (Whole && j != S.size()) return false;
  // Impossible combinations, such as a 13th month, fail here.
  return TryEncodeDateTime(Y, Mo, D, H, Mi, Se, 0, DT);
}

} // namespace replist

void TReportListView::BuildEditor(int32_t Row, TForm& Form, int32_t Top, int32_t& Width) {
  // The bitmap's canvas only measures label widths in the form's font.
  TBitmap Measure;
  Measure.Canvas().SetFont(Form.Font());
  int32_t NameW = 0;
  for (int32_t c = 1; c <= NrOfColumns(); ++c)
    NameW = std::max(NameW, Measure.Canvas().TextWidth(Header(c) + ":"));
  Width = 0;
  for (int32_t c = 1; c <= NrOfColumns(); ++c) {
    std::string Fmt = ColumnFormat(c);
    // The handler may replace the format for this cell.
    if (OnRequestEditFormat) OnRequestEditFormat(this, c, Row, Fmt);
    const replist::TEditFormat E = replist::ParseFormat(Fmt);
    auto* L = new TLabel(&Form);
    L->SetParent(&Form);
    L->SetAutoSize(false);
    L->SetAlignment(taRightJustify);
    L->SetCaption(Header(c) + ":");
    // Rows are 25 pixels apart from Top, and each label sits 3 pixels below its field.
    L->SetBounds(8, Top + 25 * c - 22, NameW + 8, 17);
    const std::string Value = Elem(c, Row);
    const char Kind = static_cast<char>(std::tolower(static_cast<unsigned char>(E.Type[0])));
    const std::string Name = std::to_string(c);
    TControl* Field = nullptr;
    if (Kind == 'c' || Kind == 'l') {
      auto* B = new TComboBox(&Form);
      B->SetName(NamePrefix + std::string("CBox") + Name);
      B->SetParent(&Form);
      B->SetStyle(Kind == 'l' ? csDropDownList : csDropDown);
      for (const std::string& S : Choices(E.Rest)) B->Items().Add(S);
      // A ':' in the type gives the drop-down count, read from the character after the colon; for
      // example, "[c:8]" gives 8.
      if (const std::size_t Colon = E.Type.find(':'); Colon != std::string::npos) {
        std::size_t P = Colon + 2;
        B->SetDropDownCount(ScanDecimal(E.Type, P));
      }
      if (Kind == 'l')
        B->SetItemIndex(B->Items().IndexOf(Value));
      else
        B->SetText(Value);
      Field = B;
    } else if (Kind == 'd') {
      auto* P = new TDateTimePicker(&Form);
      P->SetName(NamePrefix + std::string("DtPick") + Name);
      P->SetParent(&Form);
      // The pattern is set even when the format names none, so that the cell's text is read
      // and written back in the form the store's date sort reads.
      const std::string Pattern = replist::DatePattern(E);
      P->SetFormat(Pattern);
      TDateTime DT = 0;
      // The cell text is tried first, then Rest; if neither reads, the picker keeps its own value.
      if (replist::ReadDateTime(Value, Pattern, DT) || replist::ReadDateTime(E.Rest, Pattern, DT))
        P->SetDateTime(DT);
      Field = P;
    } else if (Kind == 'e' || Kind == 'f' || Kind == 'h' || Kind == 'i') {
      auto* N = new TNumIO(&Form);
      N->SetName(NamePrefix + std::string("NumIO") + Name);
      N->SetParent(&Form);
      N->SetRangeLow(-1.7e308);
      N->SetRangeHigh(1.7e308);
      N->SetInputFormat(Kind == 'e' ? itDynamic : Kind == 'f' ? itFloat : Kind == 'h' ? itHex : itInt);
      // An empty cell starts from the column's default, so "rix" rules number the row.
      N->SetText(Value.empty() ? RLDefaultValue(Kind, E.Rest, Row) : Value);
      Field = N;
    } else {
      auto* Ed = new TEdit(&Form);
      Ed->SetName(NamePrefix + std::string("Edit") + Name);
      Ed->SetParent(&Form);
      Ed->SetText(Value.empty() ? RLDefaultValue('s', E.Rest, Row) : Value);
      Field = Ed;
    }
    Field->SetBounds(NameW + 20, Top + 25 * c - 25, E.Width, 21);
    // Read-only fields are shown but cannot be edited.
    if (E.ReadOnly) {
      Field->SetEnabled(false);
      Field->SetColor(ReadOnlyBack);
      Field->Font().SetColor(clGray);
    }
    Width = std::max(Width, E.Width);
  }
  // The width adds the label column and the margins.
  Width += NameW + 36;
}

void TReportListView::StoreRowEntries(int32_t Row, TForm& ContainerForm) {
  if (Row < 1 || Row > NrOfRows()) return;
  for (int32_t c = 1; c <= NrOfColumns(); ++c) {
    const std::string N = std::to_string(c);
    const std::string P = NamePrefix;
    std::string Text;
    // Fields are looked up by name in this order, and a column without one is skipped.
    if (auto* B = dynamic_cast<TComboBox*>(ContainerForm.FindComponent(P + "CBox" + N)))
      Text = B->Text();
    else if (auto* D = dynamic_cast<TDateTimePicker*>(ContainerForm.FindComponent(P + "DtPick" + N)))
      Text = FormatDateTime(D->Format(), D->DateTime());
    else if (auto* E = dynamic_cast<TCustomEdit*>(ContainerForm.FindComponent(P + "NumIO" + N)))
      Text = E->Text();
    else if (auto* Ed = dynamic_cast<TCustomEdit*>(ContainerForm.FindComponent(P + "Edit" + N)))
      Text = Ed->Text();
    else
      continue;
    // SetElem keeps the cell's check mark.
    FData->SetElem(c, Row, Text);
  }
}

void TReportListView::EditRowEntries(int32_t Row, TForm& ContainerForm) {
  if (Row < 1 || Row > NrOfRows()) return;
  int32_t Width = 0;
  // The fields go into the caller's form from its top, and the width is discarded; StoreRowEntries
  // reads them back.
  BuildEditor(Row, ContainerForm, 0, Width);
}

int TReportListView::EditRowEntries(int32_t Row, int32_t PosLeft, int32_t PosTop) {
  return EditRowEntries(Row, PosLeft, PosTop, "Editing Row " + std::to_string(Row), "OK", "Cancel");
}

int TReportListView::EditRowEntries(int32_t Row, int32_t PosLeft, int32_t PosTop,
                                    const std::string& Caption, const std::string& OkCaption,
                                    const std::string& CancelCaption) {
  if (Row < 1 || Row > NrOfRows()) return mrCancel;
  TForm Form(nullptr);
  Form.SetCaption(Caption);
  Form.SetBorderStyle(bsDialog);
  Form.Font().Assign(Font());
  int32_t Width = 0;
  BuildEditor(Row, Form, 45, Width);
  // The height allows 45 pixels for the buttons, 25 per column and 38 of margin.
  Form.SetBounds(PosLeft, PosTop, Width, 45 + 25 * NrOfColumns() + 38);
  auto* Ok = new TButton(&Form);
  Ok->SetParent(&Form);
  Ok->SetCaption(OkCaption);
  Ok->SetModalResult(mrOk);
  Ok->SetDefault(true);
  // Both buttons sit at the top right, OK left of Cancel.
  Ok->SetBounds(Width - 2 * (81 + 8), 8, 81, 29);
  auto* Cancel = new TButton(&Form);
  Cancel->SetParent(&Form);
  Cancel->SetCaption(CancelCaption);
  Cancel->SetModalResult(mrCancel);
  Cancel->SetCancel(true);
  Cancel->SetBounds(Width - 81 - 8, 8, 81, 29);
  const int Result = Form.ShowModal();
  // Only OK writes the fields back to the row.
  if (Result == mrOk) StoreRowEntries(Row, Form);
  return Result;
}

} // namespace zef

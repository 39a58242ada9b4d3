// TRLData: cells, columns, check marks, structure, sorting and the clipboard.
#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "ZEF_datatable.h"
#include "ZEF_filesys.h"
#include "ZEF_replist.h"
#include "ZEF_stringl.h"
#include "controls/clipboard.h"
#include "replist_internal.h"
#include "rtl/datetime.h"
#include "rtl/numconv.h"
#include "rtl/strings.h"

namespace zef {

namespace {

// Column names are cut to this many characters (code points, not bytes) by SetColName.
constexpr std::size_t MaxNameLength = 50;
// SetColumnFormat cuts a column format to this many characters (code points).
constexpr std::size_t MaxFormatLength = 80;
// This is the row attribute bit that marks a row disabled. SkipRow tests it, and SortEnabledState
// orders rows that lack it first.
constexpr uint8_t DisabledRowBit = 64;

// This is the name given to new and reset columns; for example, column 3 becomes "C-3".
std::string DefaultColName(int32_t c) { return "C-" + std::to_string(c); }

// The first N characters (code points) of S.
std::string FirstChars(std::string_view S, std::size_t N) {
  // Counting through UTF-32 lets a multi-byte character count once; a text that already fits is
  // returned as it stands.
  const std::u32string U = Utf8ToUtf32(S);
  return U.size() <= N ? std::string(S) : Utf32ToUtf8(std::u32string_view(U).substr(0, N));
}

// The plain-text clipboard copy aligns its columns by this count.
std::size_t CharCount(std::string_view S) { return Utf8ToUtf32(S).size(); }

// Both texts are lower-cased, so the search ignores case in either argument.
bool ContainsNoCase(std::string_view Text, std::string_view Sub) {
  return LowerCase(Text).find(LowerCase(Sub)) != std::string::npos;
}

// The integer read from byte position Pos (1-based) of S; 0 when S is shorter.
int32_t NumberAt(std::string_view S, std::size_t Pos) {
  // RLDefaultValue reads the number that follows a leading key this way; for example,
  // NumberAt("rix5", 4) gives 5.
  if (Pos > S.size()) return 0;
  return ScanDecimal(S, Pos);
}

// The number a cell's value shows: blanks around it ignored, "," read as "."; false for an
// empty text and for one that is no finite decimal number.
bool ReadCellNumber(std::string_view Text, double& V) {
  // Only spaces are trimmed, and an all-blank text is no number.
  const std::size_t First = Text.find_first_not_of(' ');
  if (First == std::string_view::npos) return false;
  // find_last_not_of cannot miss here, because at least one non-blank exists.
  Text = Text.substr(First, Text.find_last_not_of(' ') - First + 1);
  // The common short form, [sign] digits [point digits] with at most 15 digits, directly: the
  // digits' integer is exact, and one division by an exact power of ten rounds as the full
  // reader does. Everything else goes to the full reader.
  std::size_t I = Text[0] == '-' || Text[0] == '+' ? 1 : 0;
  // With at most 15 digits the integer stays below 2^53, so its conversion to double is exact.
  uint64_t Digits = 0;
  // Decimals stays -1 until a separator is seen; after that it counts the digits that follow it. A
  // second separator ends the scan.
  int32_t Count = 0, Decimals = -1;
  for (; I < Text.size(); ++I) {
    const char C = Text[I];
    if (C >= '0' && C <= '9') {
      Digits = Digits * 10 + static_cast<uint64_t>(C - '0');
      ++Count;
      if (Decimals >= 0) ++Decimals;
    } else if ((C == '.' || C == ',') && Decimals < 0) {
      Decimals = 0;
    } else {
      // Any other character stops the scan short of the end, which sends the text to the full
      // reader.
      break;
    }
  }
  // Example "-12,50": the sign is skipped, Digits=1250, Count=4, Decimals=2, giving 1250/1e2=12.5,
  // then -12.5. "5." divides by 1. A lone "-" or "," has Count 0, and 16 or more digits fall
  // through.
  if (I == Text.size() && Count > 0 && Count <= 15) {
    constexpr double Tens[] = {1,   1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                               1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    // Decimals never exceeds Count, which is at most 15, so the index stays within the sixteen
    // entries.
    V = static_cast<double>(Digits) / Tens[std::max(Decimals, 0)];
    if (Text[0] == '-') V = -V;
    return true;
  }
  // After trimming, a text with an inner blank or any tab is not taken as a number, whatever the
  // full reader would make of it.
  if (Text.find_first_of(" \t") != std::string_view::npos) return false;
  std::string S(Text);
  // The comma is read as a decimal point here too, matching the fast path.
  std::replace(S.begin(), S.end(), ',', '.');
  // A reading that is infinite or NaN counts as no number.
  return TryStrToFloat(S, V) && std::isfinite(V);
}

} // namespace

// ------------------------------------------------------------------------------- creation

TRLData::TRLData(TComponent* AOwner) : TComponent(AOwner) {
  // An allocation failure is turned into a component error that carries the component's name.
  try {
    FCells = std::make_unique<TStringArray>(nullptr);
    // FCols is indexed by column number, so slot 0 is unused and one column needs two entries.
    FCols.resize(2);
  } catch (const std::bad_alloc&) {
    throw EZEFRLDataError("Component \"" + Name() + "\": failed to initialize (out of memory)");
  }
  FCells->SetAllocRowsBy(10);
  // The array always keeps at least one row and one column, even while FNrOfRows is 0.
  FCells->Resize(1, 1);
  FCols[1].Name = DefaultColName(1);
  ConnectCells();
  UpdateProgressStep();
}

TRLData::~TRLData() = default;

void TRLData::ConnectCells() {
  // Every change in the array reaches Changed, which FQuiet silences during bulk loops.
  FCells->OnChange = [this](TObject*) { Changed(); };
  FCells->OnPercentDone = [this](TObject*, int32_t Percent) {
    if (OnPercentDone) OnPercentDone(this, Percent);
  };
  FCells->OnBeforeSortExchange = [this](TObject*, const std::string& In, std::string& Out) {
    if (OnBeforeSortExchange) OnBeforeSortExchange(this, In, Out);
  };
}

void TRLData::Changed() {
  // Bulk operations set FQuiet so that one OnChange fires at their end instead of one per cell.
  if (!FQuiet && OnChange) OnChange(this);
}

void TRLData::UpdateProgressStep() {
  // Column 0 is counted and zero rows count as one. Example: 1000 rows and 4 columns give 5000
  // cells, so the step is 51. The product is formed in 64 bits so it cannot overflow.
  const int64_t Cells = std::max<int64_t>(1, int64_t{std::max(FNrOfRows, 1)} * (FNrOfColumns + 1));
  FProgressStep = static_cast<int32_t>(std::min<int64_t>(Cells / 100 + 1, INT32_MAX));
}

// ----------------------------------------------------------------------------------- size

void TRLData::ResizeColumns(int32_t Count) {
  try {
    // The old count is kept so that only the columns added now get default names.
    const int32_t Old = FNrOfColumns;
    // Resizing the array resets its order: the rows are first moved into the order shown.
    FCells->CommitSorting();
    // The array keeps at least one row even when the list has none.
    FCells->Resize(Count, std::max(FNrOfRows, 1));
    FCols.resize(static_cast<std::size_t>(Count) + 1);
    // Columns that already existed keep their settings; shrinking simply drops the trailing
    // entries.
    for (int32_t c = Old + 1; c <= Count; ++c) FCols[c] = TColumn{DefaultColName(c), "", cmNone};
  } catch (const std::bad_alloc&) {
    throw EZEFRLDataError("Component \"" + Name() + "\": not enough memory on heap");
  }
  // The count is updated only after both resizes have succeeded.
  FNrOfColumns = Count;
}

void TRLData::SetNrOfColumns(int32_t Value) {
  // Fewer than one column is raised to one.
  Value = std::max(Value, 1);
  if (Value == FNrOfColumns) return;
  ResizeColumns(Value);
  UpdateProgressStep();
  Changed();
}

void TRLData::SetNrOfRows(int32_t Value) {
  // Negative counts become 0.
  Value = std::max(Value, 0);
  if (Value == FNrOfRows) return;
  if (Value == 0) {
    // The array keeps one row: it is emptied, column 0 and attribute included, so that
    // nothing of it comes back when rows are added again.
    for (int32_t c = 0; c <= FNrOfColumns; ++c) SetRaw(c, 1, "");
    // The row attribute, including the disabled bit, is cleared along with the texts.
    FCells->SetRowAttrib(1, 0);
  }
  try {
    // The shown order is committed before the resize, as in ResizeColumns.
    FCells->CommitSorting();
    // With Value 0 the single physical row stays, already emptied above.
    FCells->Resize(FNrOfColumns, std::max(Value, 1));
  } catch (const std::bad_alloc&) {
    throw EZEFRLDataError("Component \"" + Name() + "\": not enough memory on heap");
  }
  FNrOfRows = Value;
  UpdateProgressStep();
  Changed();
}

// ---------------------------------------------------------------------------------- cells

std::string TRLData::GetElem(int32_t ACol, int32_t ARow) const {
  // Out-of-range coordinates give an empty text, never an error.
  if (!ValidCol(ACol) || !ValidRow(ARow)) return {};
  std::string S = Raw(ACol, ARow);
  // In check columns the first character holds the mark, so callers see only the text after it.
  if (IsCheckCol(ACol) && !S.empty()) S.erase(0, 1);
  return S;
}

void TRLData::SetElem(int32_t ACol, int32_t ARow, std::string_view Value) {
  if (!ValidCol(ACol) || !ValidRow(ARow)) return;
  if (!IsCheckCol(ACol)) {
    SetRaw(ACol, ARow, Value);
    return;
  }
  // Writing a text keeps the cell's current mark; a cell that was empty starts unchecked (' ').
  const std::string Old = Raw(ACol, ARow);
  std::string S(1, Old.empty() ? ' ' : Old[0]);
  S += Value;
  SetRaw(ACol, ARow, S);
}

bool TRLData::GetElemChecked(int32_t ACol, int32_t ARow) const {
  if (!IsCheckCol(ACol) || !ValidRow(ARow)) return false;
  const std::string S = Raw(ACol, ARow);
  // Any first character other than a blank counts as checked, and an empty cell is unchecked.
  return !S.empty() && S[0] != ' ';
}

// No range check is made here; every caller validates the column and the row first.
void TRLData::SetMark(int32_t c, int32_t r, bool Checked) {
  std::string S = Raw(c, r);
  const char Mark = Checked ? 'X' : ' ';
  // An empty cell becomes just the mark.
  if (S.empty())
    S.assign(1, Mark);
  else
    S[0] = Mark;
  SetRaw(c, r, S);
}

void TRLData::SetElemChecked(int32_t ACol, int32_t ARow, bool Value) {
  if (!IsCheckCol(ACol) || !ValidRow(ARow)) return;
  // In a radio column every other checked row is cleared first, silently, so that at most one row
  // stays checked; the final SetMark then fires a single change.
  if (FCols[ACol].Mode == cmRadio) {
    FQuiet = true;
    for (int32_t r = 1; r <= FNrOfRows; ++r)
      if (r != ARow && GetElemChecked(ACol, r)) SetMark(ACol, r, false);
    FQuiet = false;
  }
  SetMark(ACol, ARow, Value);
}

double TRLData::GetAsNumber(int32_t ACol, int32_t ARow) const {
  const std::string S = GetElem(ACol, ARow);
  double V = 0;
  // A blank cell reads as 0. The error message shows the raw text, check mark included.
  if (StripLTBlanks(S).empty() || ReadCellNumber(S, V)) return V;
  throw EZEFDStructError("Class TRLData: invalid numeric string: [" + std::to_string(ACol) + "," +
                         std::to_string(ARow) + "]: " + Raw(ACol, ARow));
}

// Type is the character after "[", and P is the text after the format's brackets; Row feeds the
// "rix" rules.
std::string RLDefaultValue(char Type, std::string_view P, int32_t Row) {
  const bool Rix = ContainsNoCase(P, "rix");
  const int32_t N = NumberAt(P, 4);
  switch (Type) {
  case 'c':
  // For choice lists the default is the first item; for example, "red|green" gives "red".
  case 'l': return std::string(P.substr(0, P.find('|')));
  case 'd': return std::string(P);
  case 'e':
  // With "rix" the row number itself becomes the default, and the digits after "rix" are clamped
  // to 0..18.
  case 'f': return Rix ? strff(Row, 1, std::clamp(N, 0, 18)) : std::string(P);
  // Here the row number is written in hex, with the width after "rix" clamped to 1..8.
  case 'h': return Rix ? IntToHex(Row, std::clamp(N, 1, 8)) : std::string(P);
  case 'i': {
    if (!Rix) return std::string(P);
    // The magnitude is taken in 64 bits so that the most negative row still fits. Example: row 7
    // with "rix3" gives "007", and row -7 gives "-007".
    std::string Digits = std::to_string(std::abs(int64_t{Row}));
    const std::size_t Len = static_cast<std::size_t>(std::clamp(N, 1, 255));
    if (Digits.size() < Len) Digits.insert(0, Len - Digits.size(), '0');
    return (Row < 0 ? "-" : "") + Digits;
  }
  case 's':
    // The length is read right after the five-character key; for example, "$pwd$12" asks
    // InventPassword for 12 characters, clamped to 0..255.
    return ContainsNoCase(P, "$pwd$") ? InventPassword(std::clamp(NumberAt(P, 6), 0, 255))
                                      : std::string(P);
  // Unknown types have no default.
  default: return {};
  }
}

std::string TRLData::GetCellDefaultValue(int32_t ACol, int32_t ARow) const {
  const std::string Fmt = GetColumnFormat(ACol);
  // The format has the shape "[type][width]rest", and only the rest yields a default.
  const std::size_t Close = Fmt.find(']');
  // A format with nothing after its first "]" gives no default.
  if (Close == std::string::npos || Close + 1 >= Fmt.size()) return {};
  std::string P = Fmt.substr(Close + 1);
  // This skips the optional width bracket. Example "[i][80]rix3": P is first "[80]rix3", then
  // "rix3", and the type is 'i'.
  if (const std::size_t Width = P.find(']'); Width != std::string::npos) P.erase(0, Width + 1);
  const std::size_t Open = Fmt.find('[');
  // The character right after "[" selects the rule, so a read-only type ("#") has none.
  return RLDefaultValue(Open + 1 < Close ? Fmt[Open + 1] : '\0', P, ARow);
}

// -------------------------------------------------------------------------------- columns

std::string TRLData::GetColName(int32_t ColNr) const {
  return ColNr >= 1 && ColNr <= FNrOfColumns ? FCols[ColNr].Name : std::string();
}

void TRLData::SetColName(int32_t ColNr, std::string_view HLine) {
  if (ColNr < 1 || ColNr > FNrOfColumns) return;
  FCols[ColNr].Name = FirstChars(HLine, MaxNameLength);
  Changed();
}

int32_t TRLData::ColumnIndex(std::string_view Head, bool PartialMatch) const {
  const std::string H = LowerCase(Head);
  // The search runs from the last column down, so with duplicate names the highest-numbered match
  // wins. Case is ignored, and -1 means no match.
  for (int32_t c = FNrOfColumns; c >= 1; --c) {
    const std::string Name = LowerCase(FCols[c].Name);
    if (PartialMatch ? Name.find(H) != std::string::npos : Name == H) return c;
  }
  return -1;
}

std::string TRLData::GetColumnFormat(int32_t ColNr) const {
  return ColNr >= 1 && ColNr <= FNrOfColumns ? FCols[ColNr].Format : std::string();
}

void TRLData::SetColumnFormat(int32_t ColNr, std::string_view DefValue) {
  if (ColNr < 1 || ColNr > FNrOfColumns) return;
  FCols[ColNr].Format = FirstChars(DefValue, MaxFormatLength);
  Changed();
}

TRLSortKind TRLData::ColumnSortKind(int32_t ColNr) const {
  return ColNr >= 1 && ColNr <= FNrOfColumns ? FCols[ColNr].SortKind : rskText;
}

void TRLData::SetColumnSortKind(int32_t ColNr, TRLSortKind Kind) {
  // Kinds past rskDate are ignored. No change event fires, since the kind only affects the next
  // sort.
  if (ColNr < 1 || ColNr > FNrOfColumns || Kind > rskDate) return;
  FCols[ColNr].SortKind = Kind;
}

TCheckMode TRLData::GetColCheckMode(int32_t ColNr) const {
  return ColNr >= 1 && ColNr <= FNrOfColumns ? FCols[ColNr].Mode : cmNone;
}

void TRLData::SetColCheckMode(int32_t ColNr, TCheckMode Value) {
  if (ColNr < 1 || ColNr > FNrOfColumns || FCols[ColNr].Mode == Value) return;
  const TCheckMode Old = FCols[ColNr].Mode;
  // The array's change hook is detached while rows are rewritten, so the edits fire nothing; it is
  // restored and one Changed follows.
  const TNotifyEvent Hook = std::move(FCells->OnChange);
  FCells->OnChange = nullptr;
  for (int32_t r = 1; r <= FNrOfRows; ++r) {
    const std::string S = Raw(ColNr, r);
    if (S.empty()) continue;
    // From none, each non-empty cell gains an unchecked blank mark. To none, the mark is dropped.
    // To radio, every mark is cleared. Radio to box keeps the marks, and empty cells stay empty.
    if (Old == cmNone)
      SetRaw(ColNr, r, " " + S);
    else if (Value == cmNone)
      SetRaw(ColNr, r, S.substr(1));
    else if (Value == cmRadio && S[0] != ' ')
      SetRaw(ColNr, r, " " + S.substr(1));
  }
  FCells->OnChange = Hook;
  FCols[ColNr].Mode = Value;
  Changed();
}

// ---------------------------------------------------------------------------- check marks

bool TRLData::SkipRow(int32_t r, bool SkipDisabled) const {
  // Without SkipDisabled no row is skipped.
  return SkipDisabled && (FCells->GetRowAttrib(r) & DisabledRowBit) != 0;
}

void TRLData::SetAllCheckmarksOfCol(int32_t Column, bool Checked, bool SkipDisabled) {
  const TCheckMode Mode = GetColCheckMode(Column);
  // Checking every row is allowed only in box columns, since a radio column allows one checked
  // row. Clearing works in any check column.
  if (Checked ? Mode != cmBox : Mode == cmNone) return;
  FQuiet = true;
  for (int32_t r = 1; r <= FNrOfRows; ++r)
    if (!SkipRow(r, SkipDisabled)) SetMark(Column, r, Checked);
  FQuiet = false;
  Changed();
}

void TRLData::InvertAllCheckmarksOfCol(int32_t Column, bool SkipDisabled) {
  // Only box columns can be inverted.
  if (GetColCheckMode(Column) != cmBox) return;
  FQuiet = true;
  for (int32_t r = 1; r <= FNrOfRows; ++r)
    if (!SkipRow(r, SkipDisabled)) SetMark(Column, r, !GetElemChecked(Column, r));
  FQuiet = false;
  Changed();
}

int32_t TRLData::CountCheckedElemsInCol(int32_t Column) const {
  int32_t N = 0;
  if (IsCheckCol(Column))
    for (int32_t r = 1; r <= FNrOfRows; ++r) N += GetElemChecked(Column, r) ? 1 : 0;
  return N;
}

int32_t TRLData::CountCheckedElemsInRow(int32_t Row) const {
  int32_t N = 0;
  // Columns without check marks always read as unchecked, so only check columns count.
  for (int32_t c = 1; c <= FNrOfColumns; ++c) N += GetElemChecked(c, Row) ? 1 : 0;
  return N;
}

int32_t TRLData::FirstCheckedElemInCol(int32_t ColNr) const {
  if (IsCheckCol(ColNr))
    for (int32_t r = 1; r <= FNrOfRows; ++r)
      if (GetElemChecked(ColNr, r)) return r;
  // 0 means none, since rows and columns are numbered from 1.
  return 0;
}

int32_t TRLData::FirstCheckedElemInRow(int32_t RowNr) const {
  for (int32_t c = 1; c <= FNrOfColumns; ++c)
    if (GetElemChecked(c, RowNr)) return c;
  return 0;
}

void TRLData::SetCommonHeader(const std::string& Value) {
  if (Value == FCommonHeader) return;
  FCommonHeader = Value;
  Changed();
}

// ------------------------------------------------------------------------------ structure

void TRLData::InsertColumn(int32_t c) {
  // The new column goes before an existing column c, with a blank entry rather than a "C-n" name;
  // a column cannot be appended this way.
  if (c < 1 || c > FNrOfColumns) return;
  FCells->CommitSorting();
  FCells->InsertColumn(c);
  FCols.insert(FCols.begin() + c, TColumn{});
  ++FNrOfColumns;
  UpdateProgressStep();
  Changed();
}

void TRLData::RemoveColumn(int32_t c) {
  if (c < 1 || c > FNrOfColumns) return;
  FCells->CommitSorting();
  // The last column is never removed: its cells, row 0 included, are emptied and its settings
  // reset.
  if (FNrOfColumns == 1) {
    for (int32_t r = 0; r <= std::max(FNrOfRows, 1); ++r) SetRaw(1, r, "");
    FCols[1] = TColumn{DefaultColName(1), "", cmNone};
  } else {
    FCells->RemoveColumn(c);
    FCols.erase(FCols.begin() + c);
    --FNrOfColumns;
    UpdateProgressStep();
  }
  Changed();
}

void TRLData::InsertRow(int32_t r) {
  if (!ValidRow(r)) return;
  FCells->CommitSorting();
  FCells->InsertRow(r);
  ++FNrOfRows;
  UpdateProgressStep();
  Changed();
}

void TRLData::RemoveRow(int32_t r) {
  if (!ValidRow(r)) return;
  FCells->CommitSorting();
  // Removing the only row goes through SetNrOfRows(0), which empties the kept physical row.
  if (FNrOfRows >= 2) {
    FCells->RemoveRow(r);
    --FNrOfRows;
    UpdateProgressStep();
    Changed();
  } else {
    SetNrOfRows(0);
  }
}

void TRLData::RemoveEmptyRows() {
  // Rows are scanned from the bottom so that a removal never shifts a row not yet checked. Each
  // removal fires its own change.
  for (int32_t r = FNrOfRows; r >= 1; --r) {
    bool Empty = true;
    // The stored texts: a check mark alone is content.
    for (int32_t c = 0; c <= FNrOfColumns && Empty; ++c) Empty = Raw(c, r).empty();
    if (Empty) RemoveRow(r);
  }
}

void TRLData::CopyRow(int32_t Source, int32_t Target) {
  if (!ValidRow(Source) || !ValidRow(Target)) return;
  FCells->CopyRow(Source, Target);
}

void TRLData::Sort(int32_t Col, int32_t ColSec, bool Ascending) {
  // The keys are recorded here; SortEnabledState does not record them.
  FSortCol = Col;
  FSortColSec = ColSec;
  FSortAscending = Ascending;
  SortRows(Col, ColSec, Ascending, false);
}

void TRLData::SortEnabledState(int32_t SortColumn1, int32_t SortColumn2, bool Ascending) {
  SortRows(SortColumn1, SortColumn2, Ascending, true);
}

void TRLData::SortRows(int32_t Col, int32_t ColSec, bool Ascending, bool EnabledFirst) {
  // With fewer than two rows no progress events are sent.
  if (FNrOfRows < 2) return;
  if (OnPercentDone) OnPercentDone(this, 0);
  // The keys are formed once per row, and the rows are ordered by a stable sort of an index
  // table: equal keys keep their present order, and sorting a million rows costs about what
  // sorting their keys costs.
  const auto N = static_cast<std::size_t>(FNrOfRows);
  // A secondary column below 1 means none.
  const bool HasSec = ColSec >= 1;
  struct TKeys {
    TRLSortKind Kind = rskText;
    std::vector<std::string> Texts; // rskText: the lower-cased texts
    std::vector<double> Values;     // otherwise: the values, NaN where a cell shows none
  };
  const auto MakeKeys = [&](int32_t c) {
    TKeys K;
    K.Kind = ColumnSortKind(c);
    // A date column falls back to this pattern unless its format is of type 'd'.
    std::string Pattern = "yyyy-mm-dd";
    if (K.Kind == rskDate) {
      const replist::TEditFormat E = replist::ParseFormat(GetColumnFormat(c));
      if (!E.Type.empty() && E.Type[0] == 'd') Pattern = replist::DatePattern(E);
    }
    if (K.Kind == rskText)
      K.Texts.resize(N);
    else
      K.Values.resize(N);
    std::string In, Out;
    for (std::size_t i = 0; i < N; ++i) {
      const auto r = static_cast<int32_t>(i + 1);
      // Text keys use the stored text, mark included, so checked and unchecked rows group
      // together. Value keys use the text without the mark.
      Out = K.Kind == rskText ? Raw(c, r) : GetElem(c, r);
      if (OnBeforeSortExchange) {
        In = Out;
        OnBeforeSortExchange(this, In, Out);
      }
      if (K.Kind == rskText) {
        K.Texts[i] = LowerCase(Out);
        continue;
      }
      double V = 0;
      bool Ok = false;
      if (K.Kind == rskNumber) {
        Ok = ReadCellNumber(Out, V);
      } else {
        const std::string T = StripLTBlanks(Out);
        // The column's pattern is tried strictly first, then the general date reader.
        Ok = replist::ReadDateTime(T, Pattern, V, true) || TryStrToDateTime(T, V);
      }
      // NaN marks an unreadable cell; Compare keeps such cells last in either direction.
      K.Values[i] = Ok ? V : std::numeric_limits<double>::quiet_NaN();
    }
    return K;
  };
  const TKeys K1 = MakeKeys(Col);
  const TKeys K2 = HasSec ? MakeKeys(ColSec) : TKeys{};
  std::vector<int32_t> Phys(N);
  std::vector<uint8_t> Disabled(EnabledFirst ? N : 0);
  for (std::size_t i = 0; i < N; ++i) {
    // GetSortOrder gives the physical row shown at each position, so a new sort starts from the
    // order on screen and ties keep that order.
    Phys[i] = FCells->GetSortOrder(static_cast<int32_t>(i + 1));
    if (EnabledFirst) Disabled[i] = SkipRow(static_cast<int32_t>(i + 1), true) ? 1 : 0;
  }
  if (OnPercentDone) OnPercentDone(this, 50);
  std::vector<uint32_t> Order;
  if (K1.Kind != rskText && !HasSec && !EnabledFirst) {
    // One column of values: a radix sort of the numbers (NaN last either way).
    Order = SortOrderOfKeys(K1.Values, Ascending);
  } else {
    const auto Compare = [Ascending](const TKeys& K, uint32_t A, uint32_t B) {
      int C = 0;
      if (K.Kind == rskText) {
        C = K.Texts[A].compare(K.Texts[B]);
      } else {
        const double VA = K.Values[A], VB = K.Values[B];
        // NaN is checked before the direction is applied. Example: VA NaN and VB 3 give 1, so A
        // stays after B in both directions.
        if (std::isnan(VA) || std::isnan(VB)) return int(std::isnan(VA)) - int(std::isnan(VB));
        C = VA < VB ? -1 : VB < VA ? 1 : 0;
      }
      // Descending order only flips the sign, so equal keys still keep their present order.
      return Ascending ? C : -C;
    };
    // A merge sort: stable, and fewer comparisons of texts than a quicksort makes.
    Order.resize(N);
    std::iota(Order.begin(), Order.end(), uint32_t(0));
    if (K1.Kind == rskText && !HasSec && !EnabledFirst) {
      const std::vector<std::string>& T = K1.Texts;
      std::stable_sort(Order.begin(), Order.end(), [&](uint32_t A, uint32_t B) {
        // Plain text keys compare directly; descending swaps the operands, keeping the sort
        // stable.
        return Ascending ? T[A] < T[B] : T[B] < T[A];
      });
    } else {
      std::stable_sort(Order.begin(), Order.end(), [&](uint32_t A, uint32_t B) {
        // Enabled rows (0) come before disabled ones (1) whatever the direction.
        if (EnabledFirst && Disabled[A] != Disabled[B]) return Disabled[A] < Disabled[B];
        int C = Compare(K1, A, B);
        if (C == 0 && HasSec) C = Compare(K2, A, B);
        return C < 0;
      });
    }
  }
  for (std::size_t i = 0; i < N; ++i)
    FCells->SetSortOrder(static_cast<int32_t>(i + 1), Phys[Order[i]]);
  // A single change notification covers the whole reordering.
  FCells->Changed();
  if (OnPercentDone) OnPercentDone(this, 100);
}

void TRLData::UnSort() {
  // The recorded direction is kept.
  FSortCol = -1;
  FSortColSec = -1;
  FCells->UnSort();
}

void TRLData::Fill(std::string_view s) {
  FQuiet = true;
  // Only columns 1..N are filled, so column 0 is untouched.
  for (int32_t c = 1; c <= FNrOfColumns; ++c)
    for (int32_t r = 1; r <= FNrOfRows; ++r) {
      if (!IsCheckCol(c)) {
        SetRaw(c, r, s);
        continue;
      }
      const std::string Old = Raw(c, r);
      // Marks are kept, and any non-blank mark is written back as 'X'.
      std::string S(1, Old.empty() || Old[0] == ' ' ? ' ' : 'X');
      SetRaw(c, r, S.append(s));
    }
  FQuiet = false;
  Changed();
}

void TRLData::Clear() {
  FCells->Clear();
  // Formats and check modes are reset along with the names.
  for (int32_t c = 1; c <= FNrOfColumns; ++c) FCols[c] = TColumn{DefaultColName(c), "", cmNone};
  FSortCol = FSortColSec = -1;
  FSortAscending = true;
  Changed();
}

void TRLData::Assign(const TPersistent& Source) {
  // A source of another type goes to the base class.
  const auto* Src = dynamic_cast<const TRLData*>(&Source);
  if (!Src) {
    TComponent::Assign(Source);
    return;
  }
  // Assigning to itself would copy nothing new.
  if (Src == this) return;
  try {
    FCells->Assign(*Src->FCells);
    FCols = Src->FCols;
  } catch (const std::bad_alloc&) {
    throw EZEFRLDataError("Component \"" + Name() + "\": not enough memory on heap");
  }
  // The array's handlers are pointed at this object again after the array is copied.
  ConnectCells();
  FNrOfColumns = Src->FNrOfColumns;
  FNrOfRows = Src->FNrOfRows;
  FCommonHeader = Src->FCommonHeader;
  Comment = Src->Comment;
  DataID = Src->DataID;
  FSortCol = Src->FSortCol;
  FSortColSec = Src->FSortColSec;
  FSortAscending = Src->FSortAscending;
  FSortToggle = Src->FSortToggle;
  // OnBeforeSortExchange is copied, while OnChange and OnPercentDone stay this object's own.
  OnBeforeSortExchange = Src->OnBeforeSortExchange;
  UpdateProgressStep();
  Changed();
}

// ------------------------------------------------------------------------------ clipboard

void TRLData::CopyToClipBoard(int32_t LeftCol, int32_t TopRow, int32_t RightCol,
                              int32_t BottomRow, bool AddHeader, std::string_view Separator) {
  std::string Text;
  // Line writes one line's cells with the separator between them, not after the last.
  auto Line = [&](auto&& Cell) {
    for (int32_t c = LeftCol; c <= RightCol; ++c) {
      if (c > LeftCol) Text += Separator;
      Text += Cell(c);
    }
  };
  if (AddHeader) {
    Line([&](int32_t c) { return GetColName(c); });
    // The header is followed by a blank line.
    Text += "\n\n";
  }
  for (int32_t r = TopRow; r <= BottomRow; ++r) {
    // GetElem hides the check marks and gives empty texts outside the list. Example: columns 1..2,
    // separator ";" and cells "a","b" give "a;b\n".
    Line([&](int32_t c) { return GetElem(c, r); });
    Text += '\n';
  }
  Clipboard().SetAsText(Text);
}

void TRLData::CopyToClipBoard(int32_t LeftCol, int32_t TopRow, int32_t RightCol,
                              int32_t BottomRow, bool AddHeader, bool UseTabs) {
  // The tab form is the separator copy with "\t".
  if (UseTabs) {
    CopyToClipBoard(LeftCol, TopRow, RightCol, BottomRow, AddHeader, std::string_view("\t"));
    return;
  }
  std::vector<std::size_t> Width;
  for (int32_t c = LeftCol; c <= RightCol; ++c) {
    // Widths come from the header and the stored texts, so a check cell's mark counts toward the
    // width. One more character leaves a gap.
    std::size_t W = AddHeader ? CharCount(GetColName(c)) : 0;
    for (int32_t r = TopRow; r <= BottomRow; ++r)
      if (ValidCol(c) && ValidRow(r)) W = std::max(W, CharCount(Raw(c, r)));
    Width.push_back(W + 1);
  }
  auto Padded = [&](const std::string& S, int32_t c) {
    const std::size_t W = Width[static_cast<std::size_t>(c - LeftCol)];
    const std::size_t N = CharCount(S);
    // Longer texts are cut to the width, shorter ones padded. Example: longest "abc" gives W=4, so
    // "ab" becomes "ab  ".
    return N >= W ? FirstChars(S, W) : S + std::string(W - N, ' ');
  };
  std::string Text;
  if (AddHeader) {
    for (int32_t c = LeftCol; c <= RightCol; ++c) Text += Padded(GetColName(c), c);
    Text += "\n\n";
  }
  for (int32_t r = TopRow; r <= BottomRow; ++r) {
    for (int32_t c = LeftCol; c <= RightCol; ++c) Text += Padded(GetElem(c, r), c);
    Text += '\n';
  }
  Clipboard().SetAsText(Text);
}

} // namespace zef

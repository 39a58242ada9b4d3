// TNTabEd: copying cell blocks to the clipboard, pasting them back, and reading the numbers of
// clipboard text into the table.
#include <algorithm>
#include <limits>

#include "ZEF_ntabed.h"
#include "ZEF_stringl.h"
#include "controls/clipboard.h"
#include "ntabed_internal.h"

namespace zef {

namespace {

// Extracted numbers keep every finite double; only larger ones are cut to the largest.
constexpr double kLargestDouble = std::numeric_limits<double>::max();

bool StartsNumber(char C) { return C == '+' || C == '-' || C == '.' || (C >= '0' && C <= '9'); }

// The clipboard text with TAB and CR (and, unless Commas are decimal points, ",") turned into
// blanks and one blank appended, so that every number ends before the text does.
std::string PreparedClipText(bool CommaIsPoint) {
  std::string T = Clipboard().AsText();
  for (char& C : T)
    if (C == '\t' || C == '\r' || (C == ',' && !CommaIsPoint)) C = ' ';
  T += ' ';
  return T;
}

// Walks the numbers of Text: OnNumber(value) for each, OnLineFeed() for each line feed after
// the first number. A scan that fails ("-x", "1e x") or has no digit before its exponent (a
// lone ".") gives no number; the walk then goes on behind the character the scan began with,
// so that it always comes to an end.
template <class NumberFn, class LineFeedFn>
void WalkNumbers(std::string_view Text, TDecSeparators Separators, NumberFn OnNumber,
                 LineFeedFn OnLineFeed) {
  std::size_t P = 0;
  while (P < Text.size() && !StartsNumber(Text[P])) ++P;
  while (P < Text.size()) {
    const std::size_t Start = P;
    TFPNumScanner Scanner(true, Separators, false);
    bool MantissaDigit = false, Exponent = false;
    while (P < Text.size() && Scanner.Feed(static_cast<unsigned char>(Text[P]))) {
      const char C = Text[P++];
      if (C == 'E' || C == 'e')
        Exponent = true;
      else if (!Exponent && C >= '0' && C <= '9')
        MantissaDigit = true;
    }
    if (!Scanner.Failed() && MantissaDigit) OnNumber(Scanner.Value(kLargestDouble));
    P = std::max(P, Start + 1);
    for (; P < Text.size() && !StartsNumber(Text[P]); ++P)
      if (Text[P] == '\n') OnLineFeed();
  }
}

} // namespace

void TNTabEd::ReportIncomplete(int32_t PastEdge, int32_t Locked) {
  if ((PastEdge > 0 || Locked > 0) && OnPasteIncomplete) OnPasteIncomplete(this, PastEdge, Locked);
}

void TNTabEd::PopupMenuClickCopy(TObject*) {
  const TGridRect Sel = Selection();
  const int32_t Left = Sel.Left - FColOffset, Top = Sel.Top - FRowOffset;
  const int32_t Right = Sel.Right - FColOffset, Bottom = Sel.Bottom - FRowOffset;
  const int32_t W = Right - Left + 1, H = Bottom - Top + 1;
  if (!FCopyBuffer) FCopyBuffer = std::make_unique<TDataTable>(1, 1);
  if (!FCopyBuffer->Resize(W, H))
    throw EZEFNTabedError("Component \"" + Name() + "\": not enough memory on heap");
  std::string Text;
  Text.reserve(static_cast<std::size_t>(W) * static_cast<std::size_t>(H) *
               (FClipboardUseFullPrec ? 23 : 8));
  for (int32_t R = Top; R <= Bottom; ++R) {
    for (int32_t C = Left; C <= Right; ++C) {
      const double V = Elem(C, R);
      FCopyBuffer->SetElem(C - Left + 1, R - Top + 1, V);
      FCopyBuffer->SetCellState(C - Left + 1, R - Top + 1, CellState(C, R));
      Text += C == Left ? ' ' : '\t';
      if (!IsNumber(C, R))
        Text += "####";
      else if (FClipboardUseFullPrec)
        Text += strff(V, 22, -1);
      else
        Text += strff(V, 1, Precision(C));
    }
    Text += "\r\n";
  }
  Clipboard().SetAsText(Text);
  FHasCopy = true;
}

void TNTabEd::PopupMenuClickPaste(TObject*) {
  if (!FHasCopy || FDataReadOnly) return;
  const TGridRect Sel = Selection();
  const int32_t Left = Sel.Left - FColOffset, Top = Sel.Top - FRowOffset;
  const int32_t W = FCopyBuffer->NrOfColumns(), H = FCopyBuffer->NrOfRows();
  int32_t PastEdge = 0, Locked = 0;
  {
    TBulk Hold(*this);
    for (int32_t R = 1; R <= H; ++R) {
      for (int32_t C = 1; C <= W; ++C) {
        const int32_t TC = Left + C - 1, TR = Top + R - 1;
        if (TC > NrOfColumns() || TR > NrOfRows()) {
          ++PastEdge;
        } else if (CellState(TC, TR) & dtsLocked) {
          ++Locked;
        } else {
          Data->SetElem(TC, TR, FCopyBuffer->GetElem(C, R));
          Data->SetCellState(TC, TR, FCopyBuffer->GetCellState(C, R));
        }
      }
    }
  }
  SetSelection({Sel.Left, Sel.Top, std::min(Sel.Left + W - 1, ColCount() - 1),
                std::min(Sel.Top + H - 1, RowCount() - 1)});
  Invalidate();
  ChangedData();
  ChangedCellStates();
  if (OnPaste) OnPaste(this);
  TrackSelection();
  ReportIncomplete(PastEdge, Locked);
}

void TNTabEd::PopupMenuClickExtract(TObject*) {
  if (FDataReadOnly || !Clipboard().HasFormat(CF_TEXT)) return;
  const TGridRect Sel = Selection();
  const int32_t Left = Sel.Left - FColOffset, Top = Sel.Top - FRowOffset;
  int32_t Col = 0, Row = 0, LastCol = -1, LastRow = -1, PastEdge = 0, Locked = 0;
  bool StatesChanged = false;
  {
    TBulk Hold(*this);
    WalkNumbers(
        PreparedClipText(false), dsepPoint,
        [&](double V) {
          const int32_t C = Left + Col, R = Top + Row;
          LastCol = std::max(LastCol, Col++);
          LastRow = std::max(LastRow, Row);
          if (C > NrOfColumns() || R > NrOfRows()) {
            ++PastEdge;
            return;
          }
          const uint8_t S = CellState(C, R);
          if (S & dtsLocked) {
            ++Locked;
            return;
          }
          Data->SetElem(C, R, V);
          if (S & dtsNotANumber) {
            Data->SetCellState(C, R, S & ~dtsNotANumber);
            StatesChanged = true;
          }
        },
        [&] {
          Col = 0;
          ++Row;
        });
  }
  if (LastCol < 0) return;
  SetSelection({Sel.Left, Sel.Top, std::min(Sel.Left + LastCol, ColCount() - 1),
                std::min(Sel.Top + LastRow, RowCount() - 1)});
  Invalidate();
  ChangedData();
  if (StatesChanged) ChangedCellStates();
  if (OnPaste) OnPaste(this);
  TrackSelection();
  ReportIncomplete(PastEdge, Locked);
}

bool TNTabEd::GetClipMatrixSize(int32_t& NCols, int32_t& NRows) const {
  NCols = 1;
  NRows = 1;
  if (!Clipboard().HasFormat(CF_TEXT)) return false;
  int32_t InLine = 0;
  bool Found = false;
  WalkNumbers(
      PreparedClipText(true), dsepBoth,
      [&](double) {
        ++InLine;
        Found = true;
      },
      [&] {
        NCols = std::max(NCols, InLine);
        ++NRows;
        InLine = 0;
      });
  return Found;
}

} // namespace zef

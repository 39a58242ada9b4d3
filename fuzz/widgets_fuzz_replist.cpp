// libFuzzer target for the report-list tag file reader: the input is read as a string and as
// a stream. A failed read must leave the store unchanged; a read store must write and read
// back to the same cells, names, formats and check modes, and keep the store's rules (at
// most one mark in a radio column).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ZEF_replist.h"

using namespace zef;

namespace {

bool SameContent(const TRLData& A, const TRLData& B) {
  if (A.NrOfColumns() != B.NrOfColumns() || A.NrOfRows() != B.NrOfRows() ||
      A.CommonHeader() != B.CommonHeader() || A.Comment != B.Comment)
    return false;
  for (int32_t c = 1; c <= A.NrOfColumns(); ++c)
    if (A.Header(c) != B.Header(c) || A.ColumnFormat(c) != B.ColumnFormat(c) ||
        A.ColumnCheckMode(c) != B.ColumnCheckMode(c))
      return false;
  for (int32_t r = 1; r <= A.NrOfRows(); ++r)
    for (int32_t c = 0; c <= A.NrOfColumns(); ++c)
      if (A.Cells().GetString(c, r) != B.Cells().GetString(c, r)) return false;
  return true;
}

void Check(const TRLData& D) {
  if (D.NrOfColumns() < 1 || D.NrOfRows() < 0) std::abort();
  for (int32_t c = 1; c <= D.NrOfColumns(); ++c)
    if (D.ColumnCheckMode(c) == cmRadio && D.CountCheckedElemsInCol(c) > 1) std::abort();
  if (int64_t{D.NrOfRows()} * D.NrOfColumns() > 200000) return;
  TStringStream Out;
  D.WriteToXMLStream(Out, true, "fz");
  TRLData Back(nullptr);
  if (!Back.ReadFromXMLString(Out.DataString(), "fz") || !SameContent(D, Back)) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string Text(reinterpret_cast<const char*>(Data), Size);
  for (int Way = 0; Way < 2; ++Way) {
    TRLData D(nullptr);
    D.SetNrOfColumns(2);
    D.SetNrOfRows(1);
    D.SetElem(1, 1, "before");
    TRLData Copy(nullptr);
    Copy.Assign(D);
    TStringStream S(Text);
    const bool Ok = Way == 0 ? D.ReadFromXMLString(Text, "") : D.ReadFromXMLStream(S, "");
    if (!Ok) {
      if (!SameContent(D, Copy)) std::abort();
      continue;
    }
    Check(D);
  }
  TStringStream S(Text);
  CheckIfValidReplist(S, "id");
  return 0;
}

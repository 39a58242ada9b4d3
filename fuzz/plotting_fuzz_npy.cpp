// libFuzzer target for the series point readers. The input is read as a .npy file and as CSV
// text; each must either give two columns of equal length or raise EZEFRIroveError, never
// crash or allocate beyond what the input holds. Whatever was read is written back and read
// again, and must come back bit for bit (.npy) or value for value (CSV, where NaN stays NaN).
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ZEF_SeriesFiles.h"

using namespace zef;

namespace {

bool SameBits(const std::vector<double>& A, const std::vector<double>& B) {
  if (A.size() != B.size()) return false;
  for (std::size_t I = 0; I < A.size(); ++I)
    if (std::bit_cast<uint64_t>(A[I]) != std::bit_cast<uint64_t>(B[I])) return false;
  return true;
}

bool SameValues(const std::vector<double>& A, const std::vector<double>& B) {
  if (A.size() != B.size()) return false;
  for (std::size_t I = 0; I < A.size(); ++I)
    if (std::isnan(A[I]) ? !std::isnan(B[I])
                         : std::bit_cast<uint64_t>(A[I]) != std::bit_cast<uint64_t>(B[I]))
      return false;
  return true;
}

// Reads In; when that succeeds, writes the columns back and reads them again.
void RoundTrip(const std::string& In, TSeriesColumns (*Read)(TStream&),
               void (*Write)(TStream&, std::span<const double>, std::span<const double>),
               bool (*Same)(const std::vector<double>&, const std::vector<double>&)) {
  try {
    TStringStream S(In);
    const TSeriesColumns C = Read(S);
    if (C.xs.size() != C.ys.size()) std::abort();
    TStringStream Out;
    Write(Out, C.xs, C.ys);
    TStringStream Again(Out.DataString());
    const TSeriesColumns D = Read(Again);
    if (!Same(C.xs, D.xs) || !Same(C.ys, D.ys)) std::abort();
  } catch (const EZEFRIroveError&) {
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string In(reinterpret_cast<const char*>(Data), Size);
  RoundTrip(In, ReadSeriesNpy, WriteSeriesNpy, SameBits);
  RoundTrip(In, ReadSeriesCsv, WriteSeriesCsv, SameValues);
  return 0;
}

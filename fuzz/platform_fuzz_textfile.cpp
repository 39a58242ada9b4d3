// libFuzzer target for the text-file readers. The first byte picks the code page and a
// pattern of reads (numbers of the four types, characters, line rests, line ends); the rest
// is the file. Every read must move on or end the file, a number that fails must be a
// format error (106), and an accepted float is finite. Lines read from a single-byte code
// page must be valid UTF-8 (UTF-8 files pass their bytes through), and ReadLn must find as
// many lines as the file's line ends and its Ctrl-Z imply.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <type_traits>

#include "fuzz_tempfile.h"
#include "rtl/exceptions.h"
#include "rtl/strings.h"
#include "rtl/textfile.h"

using namespace zef;

namespace {

void Check(bool Condition) {
  if (!Condition) std::abort();
}

// The lines a reader must find in Bytes: the text ends at a Ctrl-Z; CR LF, LF and CR each end a
// line, and a last line without an end counts too.
std::size_t LineCount(const std::string& Bytes) {
  const std::string Text = Bytes.substr(0, Bytes.find('\x1A'));
  std::size_t Lines = 0;
  for (std::size_t I = 0; I < Text.size(); ++I) {
    if (Text[I] == '\r' && I + 1 < Text.size() && Text[I + 1] == '\n') ++I;
    if (Text[I] == '\r' || Text[I] == '\n') ++Lines;
  }
  const bool Unended = !Text.empty() && Text.back() != '\r' && Text.back() != '\n';
  return Lines + (Unended ? 1 : 0);
}

template <class T> void ReadNumber(TTextFile& F) {
  T V = 7;
  try {
    Read(F, V);
    if constexpr (std::is_floating_point_v<T>) Check(std::isfinite(V));
  } catch (const EInOutError& E) {
    Check(E.ErrorCode == 106);
    Check(V == 0);
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size == 0) return 0;
  const uint8_t Plan = Data[0];
  const TFuzzFile File("textfile.txt", Data + 1, Size - 1);
  if (!File.Written()) return 0;
  const TCodePage Pages[] = {cpLatin1, cpWindows1252, cpUtf8};

  TTextFile F;
  AssignFile(F, File.Name());
  SetTextCodePage(F, Pages[Plan % 3]);
  Reset(F);
  // Each round reads something; the number of rounds is bounded by the bytes.
  std::size_t Rounds = 0;
  for (unsigned Step = Plan / 3; !SeekEof(F); Step = Step * 5 + 1) {
    Check(++Rounds <= Size + 1);
    switch (Step % 7) {
    case 0: ReadNumber<int32_t>(F); break;
    case 1: ReadNumber<int64_t>(F); break;
    case 2: ReadNumber<double>(F); break;
    case 3: ReadNumber<long double>(F); break;
    case 4: {
      char32_t C = 0;
      Read(F, C);
      Check(C <= 0x10FFFF);
      break;
    }
    case 5: {
      std::string Rest;
      Read(F, Rest);
      Check(Pages[Plan % 3] == cpUtf8 || IsValidUtf8(Rest));
      ReadLn(F);
      break;
    }
    default: ReadLn(F); break;
    }
  }
  CloseFile(F);

  // Line by line, the whole file.
  AssignFile(F, File.Name());
  SetTextCodePage(F, Pages[Plan % 3]);
  Reset(F);
  std::size_t Lines = 0;
  while (!Eof(F)) {
    std::string Line;
    ReadLn(F, Line);
    Check(Pages[Plan % 3] == cpUtf8 || IsValidUtf8(Line));
    Check(++Lines <= Size);
  }
  Check(Lines == LineCount(File.Read()));
  CloseFile(F);
  return 0;
}

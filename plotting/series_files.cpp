// Point files of a series: the .npy and CSV writers and readers of ZEF_SeriesFiles.h.
#include "ZEF_SeriesFiles.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "rtl/exceptions.h"

namespace zef {

namespace {

// Writes and reads two-column point data as float64 .npy files and as CSV text, either through
// streams or by file name, and exports or imports a chart series through them. The .npy writer
// builds a version 1.0 header whose dict holds the row count, padded so the data starts on a
// 64-byte boundary, then writes rows of little-endian x and y in blocks. The reader checks the
// magic string, the version and the header length, then parses the dict, and accepts only '<f8'
// data of shape (N, 2) that fills the rest of the stream exactly. The CSV reader splits the stream
// into lines and lets the first content line be a title that is not two numbers. The file-name
// forms put the file name in front of error messages and check the column lengths before the file
// is created.
constexpr std::string_view kNpyMagic = "\x93NUMPY";
// Magic, two version bytes and the 16-bit header length of version 1.0.
constexpr std::size_t kNpyPreamble = 10;
// numpy aligns the data to 64 bytes and leaves room for a 21-digit first dimension.
constexpr std::size_t kNpyAlign = 64;
constexpr std::size_t kNpyGrowthDigits = 21;
// A header dict of three keys needs a few hundred bytes; a longer one is not ours to read.
constexpr uint64_t kMaxNpyHeader = 65536;
// Rows handled per block when reading, writing and exporting; 4096 rows of 16 bytes make 64 KiB
// buffers.
constexpr std::size_t kRowsPerBlock = 4096;
constexpr std::size_t kBytesPerRow = 2 * sizeof(double);

[[noreturn]] void Fail(const std::string& Reason) { throw EZEFRIroveError(Reason); }

// The stream writers call this before writing anything, so a length mismatch leaves no partial
// output.
void CheckSameLength(std::span<const double> xs, std::span<const double> ys) {
  if (xs.size() != ys.size())
    Fail("x and y hold different numbers of values (" + std::to_string(xs.size()) + " and " +
         std::to_string(ys.size()) + ")");
}

// Writes the double's bits lowest byte first whatever the machine's byte order is; GetLittleEndian
// undoes this by shifting the bytes in from the last one.
void PutLittleEndian(double V, uint8_t* Out) {
  const uint64_t Bits = std::bit_cast<uint64_t>(V);
  for (int I = 0; I < 8; ++I) Out[I] = static_cast<uint8_t>(Bits >> (8 * I));
}

double GetLittleEndian(const uint8_t* In) {
  uint64_t Bits = 0;
  for (int I = 7; I >= 0; --I) Bits = (Bits << 8) | In[I];
  return std::bit_cast<double>(Bits);
}

// The header of a file of Rows rows: dict, growth room, padding to 64 and a newline.
std::string NpyHeader(std::size_t Rows) {
  // For 3 rows the dict is 59 characters, the growth room adds 20 spaces and the padding 38, so
  // preamble, header and newline come to 128 bytes.
  const std::string Count = std::to_string(Rows);
  std::string Dict = "{'descr': '<f8', 'fortran_order': False, 'shape': (" + Count + ", 2), }";
  Dict.append(kNpyGrowthDigits > Count.size() ? kNpyGrowthDigits - Count.size() : 0, ' ');
  // When the sum is already a multiple of 64, this pads a full 64 more, which still keeps the data
  // aligned.
  const std::size_t Pad = kNpyAlign - (kNpyPreamble + Dict.size() + 1) % kNpyAlign;
  Dict.append(Pad, ' ');
  Dict.push_back('\n');
  return Dict;
}

// ---- The header dict: a Python literal of strings, booleans and a tuple of integers ----

struct TNpyHeader {
  // DescrSeen tells a missing 'descr' apart from one whose value is not a string.
  std::optional<std::string> Descr;  // unset when the value is not a string
  bool DescrSeen = false;
  std::optional<bool> FortranOrder;
  std::optional<std::vector<uint64_t>> Shape;
};

// Reads the header dict with the cursor FPos over FText; every error throws through Fail with the
// offset, so Parse either returns all three keys or throws.
class THeaderParser {
public:
  explicit THeaderParser(std::string_view Text) : FText(Text) {}

  TNpyHeader Parse() {
    TNpyHeader H;
    Expect('{');
    // Keys may come in any order, a trailing comma before '}' is accepted, and each known key may
    // appear only once.
    while (true) {
      SkipSpace();
      if (Peek() == '}') break;
      const std::string Key = StringLiteral();
      Expect(':');
      SkipSpace();
      if (Key == "descr") {
        if (H.DescrSeen) Duplicate(Key);
        H.DescrSeen = true;
        if (Peek() == '\'' || Peek() == '"') {
          H.Descr = StringLiteral();
        } else {
          SkipValue();
        }
      } else if (Key == "fortran_order") {
        if (H.FortranOrder) Duplicate(Key);
        H.FortranOrder = Boolean();
      } else if (Key == "shape") {
        if (H.Shape) Duplicate(Key);
        H.Shape = Tuple();
      } else {
        // Any key other than the three known ones is refused.
        Fail("unexpected key '" + Key + "' in the .npy header");
      }
      SkipSpace();
      if (Peek() == ',') {
        ++FPos;
      } else if (Peek() != '}') {
        Bad("',' or '}'");
      }
    }
    ++FPos;
    SkipSpace();
    // Only whitespace may follow the closing brace, which covers the padding spaces and newline of
    // written headers.
    if (FPos != FText.size()) Bad("the end of the header after '}'");
    if (!H.DescrSeen) Fail("the .npy header lacks 'descr'");
    if (!H.FortranOrder) Fail("the .npy header lacks 'fortran_order'");
    if (!H.Shape) Fail("the .npy header lacks 'shape'");
    return H;
  }

private:
  // At the end it returns '\0', which matches nothing the parser looks for, so running off the end
  // is reported as an unexpected character.
  char Peek() const { return FPos < FText.size() ? FText[FPos] : '\0'; }
  void SkipSpace() {
    while (FPos < FText.size() && (FText[FPos] == ' ' || FText[FPos] == '\t' ||
                                   FText[FPos] == '\n' || FText[FPos] == '\r'))
      ++FPos;
  }
  [[noreturn]] void Bad(const std::string& Wanted) const {
    Fail("the .npy header is not a readable dict: expected " + Wanted + " at offset " +
         std::to_string(FPos));
  }
  [[noreturn]] static void Duplicate(const std::string& Key) {
    Fail("the .npy header holds '" + Key + "' twice");
  }
  void Expect(char C) {
    SkipSpace();
    if (Peek() != C) Bad(std::string("'") + C + "'");
    ++FPos;
  }
  std::string StringLiteral() {
    const char Quote = Peek();
    if (Quote != '\'' && Quote != '"') Bad("a quoted string");
    // Escapes are not read: the string ends at the next matching quote.
    const std::size_t End = FText.find(Quote, FPos + 1);
    if (End == std::string_view::npos) Bad("a closing quote");
    std::string S(FText.substr(FPos + 1, End - FPos - 1));
    FPos = End + 1;
    return S;
  }
  bool Boolean() {
    // substr stops at the end of the text, so a short remainder compares unequal and no bounds
    // check is needed.
    if (FText.substr(FPos, 4) == "True") {
      FPos += 4;
      return true;
    }
    if (FText.substr(FPos, 5) == "False") {
      FPos += 5;
      return false;
    }
    Bad("True or False");
  }
  std::vector<uint64_t> Tuple() {
    if (Peek() != '(') Bad("a tuple");
    ++FPos;
    std::vector<uint64_t> Dims;
    while (true) {
      SkipSpace();
      if (Peek() == ')') break;
      if (Dims.size() == 32) Fail("the .npy shape has more than 32 dimensions");
      uint64_t V = 0;
      // from_chars for an unsigned type takes no sign and no leading space, so '-1' or '+1' is
      // refused as not a non-negative integer.
      const auto [Ptr, Ec] = std::from_chars(FText.data() + FPos, FText.data() + FText.size(), V);
      if (Ec == std::errc::result_out_of_range) Fail("a .npy dimension is too large");
      if (Ec != std::errc()) Bad("a non-negative integer");
      FPos = static_cast<std::size_t>(Ptr - FText.data());
      Dims.push_back(V);
      SkipSpace();
      if (Peek() == ',') {
        ++FPos;
      } else if (Peek() != ')') {
        Bad("',' or ')'");
      }
    }
    ++FPos;
    return Dims;
  }
  // A value we do not read (a structured type's list): skipped up to the comma or brace
  // that ends it at nesting depth zero, so that the type can be refused by name afterwards.
  void SkipValue() {
    int Depth = 0;
    for (; FPos < FText.size(); ++FPos) {
      const char C = FText[FPos];
      if (C == '[' || C == '(' || C == '{') {
        ++Depth;
      } else if (C == ']' || C == ')' || C == '}') {
        // An unmatched closer at depth zero is the dict's own closing brace, which is left for
        // Parse to see.
        if (Depth == 0) return;
        --Depth;
      } else if (C == ',' && Depth == 0) {
        return;
      }
    }
  }

  std::string_view FText;
  std::size_t FPos = 0;
};

// Formats the dimensions like a Python tuple: one dimension gets a trailing comma, as in '(5,)',
// and none gives '()'.
std::string ShapeText(const std::vector<uint64_t>& Dims) {
  std::string S = "(";
  for (std::size_t I = 0; I < Dims.size(); ++I) {
    if (I > 0) S += ", ";
    S += std::to_string(Dims[I]);
  }
  if (Dims.size() == 1) S += ",";
  return S + ")";
}

// The bytes left between the stream's position and its end.
uint64_t Remaining(TStream& S) {
  // A negative difference, as with a position past the end, counts as nothing left.
  const int64_t Left = S.Size() - S.Position();
  return Left > 0 ? static_cast<uint64_t>(Left) : 0;
}

// ---- CSV ----

std::string_view Trim(std::string_view S) {
  while (!S.empty() && (S.front() == ' ' || S.front() == '\t')) S.remove_prefix(1);
  // A trailing '\r' is dropped as well, so CRLF lines read like LF lines.
  while (!S.empty() && (S.back() == ' ' || S.back() == '\t' || S.back() == '\r'))
    S.remove_suffix(1);
  return S;
}

std::optional<double> ParseNumber(std::string_view S) {
  S = Trim(S);
  // One leading '+' is allowed, since from_chars on its own would refuse '+1.5'.
  if (!S.empty() && S.front() == '+') S.remove_prefix(1);
  double V = 0;
  const auto [Ptr, Ec] = std::from_chars(S.data(), S.data() + S.size(), V);
  // Out of range is a number all the same: from_chars leaves V alone there, strtod's rounding
  // to infinity or zero is what Python does as well.
  if (Ec == std::errc::result_out_of_range && Ptr == S.data() + S.size())
    return std::strtod(std::string(S).c_str(), nullptr);
  // An empty field, trailing text such as '1.5x', or a failed parse gives no number.
  if (Ec != std::errc() || Ptr != S.data() + S.size() || S.empty()) return std::nullopt;
  return V;
}

// Collects x and y from lines that ReadSeriesCsv feeds in one at a time, and counts every line for
// error messages.
class TCsvReader {
public:
  // Takes one line without its '\n'.
  void Line(std::string_view L) {
    ++FLineNo;
    L = Trim(L);
    // Blank lines and lines starting with '#' count toward line numbers, but they are not data and
    // do not use up the one title line allowed.
    if (L.empty() || L.front() == '#') return;
    const std::size_t Comma = L.find(',');
    std::optional<double> X, Y;
    // Exactly one comma is required; a line with two commas gets no numbers, so it fails unless it
    // is the first content line.
    if (Comma != std::string_view::npos && L.find(',', Comma + 1) == std::string_view::npos) {
      X = ParseNumber(L.substr(0, Comma));
      Y = ParseNumber(L.substr(Comma + 1));
    }
    // The first content line may be a title such as 'x,y' and is skipped if it is not two numbers;
    // any later bad line throws with its line number and at most 40 of its characters.
    const bool First = !FSawContent;
    FSawContent = true;
    if (X && Y) {
      FColumns.xs.push_back(*X);
      FColumns.ys.push_back(*Y);
    } else if (!First) {
      constexpr std::size_t kShown = 40;
      Fail("line " + std::to_string(FLineNo) + ": expected two numbers separated by a comma: " +
           std::string(L.substr(0, kShown)) + (L.size() > kShown ? "..." : ""));
    }
  }
  // Moves the columns out, so it is meant to be called once, after the last line.
  TSeriesColumns Take() { return std::move(FColumns); }

private:
  TSeriesColumns FColumns;
  int64_t FLineNo = 0;
  bool FSawContent = false;
};

// The .npy preamble and header of a file of Rows rows, then rows appended piece by piece.
void WriteNpyHeader(TStream& Dest, std::size_t Rows) {
  const std::string Header = NpyHeader(Rows);
  std::array<uint8_t, kNpyPreamble> Preamble{};
  std::memcpy(Preamble.data(), kNpyMagic.data(), kNpyMagic.size());
  // Version 1.0, then the header length in 16 bits, low byte first; headers from NpyHeader stay
  // far below 65536 bytes.
  Preamble[6] = 1;
  Preamble[7] = 0;
  Preamble[8] = static_cast<uint8_t>(Header.size() & 0xFF);
  Preamble[9] = static_cast<uint8_t>(Header.size() >> 8);
  Dest.WriteBuffer(Preamble.data(), kNpyPreamble);
  Dest.WriteBuffer(Header.data(), static_cast<int64_t>(Header.size()));
}

void WriteNpyRows(TStream& Dest, std::span<const double> xs, std::span<const double> ys) {
  std::vector<uint8_t> Block(kRowsPerBlock * kBytesPerRow);
  for (std::size_t First = 0; First < xs.size(); First += kRowsPerBlock) {
    // The last block may be shorter, and only its filled rows are written.
    const std::size_t Rows = std::min(kRowsPerBlock, xs.size() - First);
    for (std::size_t I = 0; I < Rows; ++I) {
      PutLittleEndian(xs[First + I], &Block[I * kBytesPerRow]);
      PutLittleEndian(ys[First + I], &Block[I * kBytesPerRow + 8]);
    }
    Dest.WriteBuffer(Block.data(), static_cast<int64_t>(Rows * kBytesPerRow));
  }
}

void WriteCsvTitles(TStream& Dest) { Dest.WriteBuffer("x,y\n", 4); }

void WriteCsvRows(TStream& Dest, std::span<const double> xs, std::span<const double> ys) {
  std::string Out;
  // Shortest round-trip forms are at most 24 characters each.
  constexpr std::size_t kFlushAt = 1 << 16;
  char Number[32];
  for (std::size_t I = 0; I < xs.size(); ++I) {
    // to_chars without a format writes the shortest form that reads back to the same double, so
    // 0.1 is written as '0.1'.
    Out.append(Number, std::to_chars(Number, Number + sizeof Number, xs[I]).ptr);
    Out.push_back(',');
    Out.append(Number, std::to_chars(Number, Number + sizeof Number, ys[I]).ptr);
    Out.push_back('\n');
    // The text is flushed each time it reaches 64 KiB, and whatever is left goes out after the
    // loop.
    if (Out.size() >= kFlushAt) {
      Dest.WriteBuffer(Out.data(), static_cast<int64_t>(Out.size()));
      Out.clear();
    }
  }
  Dest.WriteBuffer(Out.data(), static_cast<int64_t>(Out.size()));
}

// Calls Write with the points of series Id of C, oldest first, a block of them at a time.
template <typename F>
void ForEachBlock(const TCustomRIrove& C, int32_t Id, F&& Write) {
  const int64_t N = C.SeriesLength(Id);
  std::vector<double> xs(kRowsPerBlock), ys(kRowsPerBlock);
  for (int64_t First = 0; First < N;) {
    // CopySeriesPoints copies up to the buffers' size starting at First and returns the count
    // copied; a count of zero ends the loop early.
    const auto Got = static_cast<std::size_t>(C.CopySeriesPoints(Id, First, xs, ys));
    if (Got == 0) break;
    Write(std::span<const double>(xs.data(), Got), std::span<const double>(ys.data(), Got));
    First += static_cast<int64_t>(Got);
  }
}

// The file forms: the reason of an EZEFRIroveError gets the file name in front; columns of
// different lengths are refused before the file is created.
[[noreturn]] void FailInFile(const std::string& FileName, const EZEFRIroveError& E) {
  throw EZEFRIroveError("\"" + FileName + "\": " + E.Message());
}

using TWriter = void (*)(TStream&, std::span<const double>, std::span<const double>);
using TReader = TSeriesColumns (*)(TStream&);

void SaveWith(const std::string& FileName, std::span<const double> xs,
              std::span<const double> ys, TWriter Write) {
  try {
    CheckSameLength(xs, ys);
  } catch (const EZEFRIroveError& E) {
    FailInFile(FileName, E);
  }
  // The file is created only after the length check has passed.
  TFileStream F(FileName, fmCreate);
  Write(F, xs, ys);
}

TSeriesColumns LoadWith(const std::string& FileName, TReader Read) {
  // The open is outside the try, so its errors pass through without the file-name prefix; only the
  // reader's EZEFRIroveError gets one.
  TFileStream F(FileName, fmOpenRead);
  try {
    return Read(F);
  } catch (const EZEFRIroveError& E) {
    FailInFile(FileName, E);
  }
}

} // namespace

// ---- .npy ---------------------------------------------------------------------------------

void WriteSeriesNpy(TStream& Dest, std::span<const double> xs, std::span<const double> ys) {
  CheckSameLength(xs, ys);
  WriteNpyHeader(Dest, xs.size());
  WriteNpyRows(Dest, xs, ys);
}

TSeriesColumns ReadSeriesNpy(TStream& Source) {
  uint64_t Left = Remaining(Source);
  // Twelve bytes: the ten of the preamble plus two more for the 32-bit header length of versions
  // 2.0 and 3.0.
  std::array<uint8_t, 12> Pre{};
  if (Left < kNpyPreamble) Fail("the file is too short for a .npy header");
  Source.ReadBuffer(Pre.data(), kNpyPreamble);
  // Left counts the unread bytes, so every length can be checked against the file before anything
  // is read.
  Left -= kNpyPreamble;
  if (std::memcmp(Pre.data(), kNpyMagic.data(), kNpyMagic.size()) != 0)
    Fail("not a .npy file: the magic string \\x93NUMPY is missing");
  const int Major = Pre[6], Minor = Pre[7];
  if (Major < 1 || Major > 3 || Minor != 0)
    Fail(".npy format version " + std::to_string(Major) + "." + std::to_string(Minor) +
         " is not supported (1.0, 2.0 and 3.0 are)");
  uint64_t HeaderLength = Pre[8] | (Pre[9] << 8);
  if (Major > 1) {
    if (Left < 2) Fail("the file is too short for a .npy header");
    Source.ReadBuffer(&Pre[10], 2);
    Left -= 2;
    // In versions 2.0 and 3.0 the length takes bytes 8..11, low byte first.
    HeaderLength |= (uint64_t{Pre[10]} << 16) | (uint64_t{Pre[11]} << 24);
  }
  // The length is checked against the bytes left, then capped at 64 KiB, before the text buffer is
  // allocated.
  if (HeaderLength > Left)
    Fail("the .npy header length " + std::to_string(HeaderLength) + " exceeds the file");
  if (HeaderLength > kMaxNpyHeader)
    Fail("the .npy header length " + std::to_string(HeaderLength) + " is implausibly large");
  std::string Text(HeaderLength, '\0');
  Source.ReadBuffer(Text.data(), static_cast<int64_t>(HeaderLength));
  Left -= HeaderLength;

  const TNpyHeader H = THeaderParser(Text).Parse();
  // A 'descr' that is not a string, such as a structured type's list, arrives here unset.
  if (!H.Descr) Fail("structured .npy data types are not supported; expected float64 '<f8'");
  if (*H.Descr == ">f8")
    Fail("big-endian float64 ('>f8') is not supported; save little-endian '<f8', e.g. "
         "a.astype('<f8')");
  if (*H.Descr != "<f8")
    Fail("data type '" + *H.Descr + "' is not supported; expected little-endian float64 '<f8'");
  const std::vector<uint64_t>& Shape = *H.Shape;
  if (Shape.size() != 2 || Shape[1] != 2)
    Fail("shape " + ShapeText(Shape) + " is not supported; expected two columns (N, 2)");
  const uint64_t Rows = Shape[0];
  // The first test divides instead of multiplying, so a huge row count is refused before Rows * 16
  // can overflow; the data must then fill the rest of the stream exactly, so 3 rows need exactly
  // 48 bytes.
  if (Rows > Left / kBytesPerRow || Rows * kBytesPerRow != Left)
    Fail("shape " + ShapeText(Shape) + " does not match the file: it needs " +
         (Rows > UINT64_MAX / kBytesPerRow ? std::string("more") : std::to_string(Rows * kBytesPerRow)) +
         " bytes of data, the file holds " + std::to_string(Left));

  TSeriesColumns C;
  C.xs.resize(Rows);
  C.ys.resize(Rows);
  // C order holds rows (x, y); Fortran order the whole x column, then the whole y column.
  std::vector<uint8_t> Block(kRowsPerBlock * kBytesPerRow);
  // C order reads 16-byte rows; Fortran order reads the x column as 8-byte values, then the y
  // column, 8192 values per block.
  if (!*H.FortranOrder) {
    for (uint64_t First = 0; First < Rows; First += kRowsPerBlock) {
      const uint64_t N = std::min<uint64_t>(kRowsPerBlock, Rows - First);
      Source.ReadBuffer(Block.data(), static_cast<int64_t>(N * kBytesPerRow));
      for (uint64_t I = 0; I < N; ++I) {
        C.xs[First + I] = GetLittleEndian(&Block[I * kBytesPerRow]);
        C.ys[First + I] = GetLittleEndian(&Block[I * kBytesPerRow + 8]);
      }
    }
  } else {
    const uint64_t PerBlock = Block.size() / sizeof(double);
    for (std::vector<double>* Column : {&C.xs, &C.ys}) {
      for (uint64_t First = 0; First < Rows; First += PerBlock) {
        const uint64_t N = std::min<uint64_t>(PerBlock, Rows - First);
        Source.ReadBuffer(Block.data(), static_cast<int64_t>(N * sizeof(double)));
        for (uint64_t I = 0; I < N; ++I)
          (*Column)[First + I] = GetLittleEndian(&Block[I * sizeof(double)]);
      }
    }
  }
  return C;
}

void SaveSeriesNpy(const std::string& FileName, std::span<const double> xs,
                   std::span<const double> ys) {
  SaveWith(FileName, xs, ys, WriteSeriesNpy);
}

TSeriesColumns LoadSeriesNpy(const std::string& FileName) {
  return LoadWith(FileName, ReadSeriesNpy);
}

// ---- CSV ----------------------------------------------------------------------------------

void WriteSeriesCsv(TStream& Dest, std::span<const double> xs, std::span<const double> ys) {
  CheckSameLength(xs, ys);
  WriteCsvTitles(Dest);
  WriteCsvRows(Dest, xs, ys);
}

TSeriesColumns ReadSeriesCsv(TStream& Source) {
  TCsvReader Reader;
  std::string Pending;
  std::vector<char> Block(1 << 16);
  while (true) {
    const int64_t Got = Source.Read(Block.data(), static_cast<int64_t>(Block.size()));
    if (Got <= 0) break;
    Pending.append(Block.data(), static_cast<std::size_t>(Got));
    std::size_t Start = 0;
    // Lines may span blocks: complete lines go to the reader, and the unfinished tail stays in
    // Pending for the next block.
    for (std::size_t End; (End = Pending.find('\n', Start)) != std::string::npos; Start = End + 1)
      Reader.Line(std::string_view(Pending).substr(Start, End - Start));
    Pending.erase(0, Start);
  }
  // A last line without a closing newline is still read.
  if (!Pending.empty()) Reader.Line(Pending);
  return Reader.Take();
}

void SaveSeriesCsv(const std::string& FileName, std::span<const double> xs,
                   std::span<const double> ys) {
  SaveWith(FileName, xs, ys, WriteSeriesCsv);
}

TSeriesColumns LoadSeriesCsv(const std::string& FileName) {
  return LoadWith(FileName, ReadSeriesCsv);
}

// ---- The chart's series ------------------------------------------------------------------

void TCustomRIrove::ExportSeriesNpy(int32_t Id, const std::string& FileName) const {
  SeriesOf(Id, "ExportSeriesNpy");
  TFileStream F(FileName, fmCreate);
  // The header's row count comes from SeriesLength before any rows are copied; the rows
  // ForEachBlock writes must match it, or the reader refuses the file.
  WriteNpyHeader(F, static_cast<std::size_t>(SeriesLength(Id)));
  ForEachBlock(*this, Id, [&](auto xs, auto ys) { WriteNpyRows(F, xs, ys); });
}

void TCustomRIrove::ExportSeriesCsv(int32_t Id, const std::string& FileName) const {
  SeriesOf(Id, "ExportSeriesCsv");
  TFileStream F(FileName, fmCreate);
  WriteCsvTitles(F);
  ForEachBlock(*this, Id, [&](auto xs, auto ys) { WriteCsvRows(F, xs, ys); });
}

int32_t TCustomRIrove::ImportSeriesNpy(const std::string& FileName, TSeriesDraw Draw,
                                       uint8_t Mark) {
  // The whole file is read and checked before a series is added, so a file that fails adds
  // nothing.
  const TSeriesColumns C = LoadSeriesNpy(FileName);
  return AddSeries(C.xs, C.ys, Draw, Mark);
}

int32_t TCustomRIrove::ImportSeriesCsv(const std::string& FileName, TSeriesDraw Draw,
                                       uint8_t Mark) {
  const TSeriesColumns C = LoadSeriesCsv(FileName);
  return AddSeries(C.xs, C.ys, Draw, Mark);
}

} // namespace zef

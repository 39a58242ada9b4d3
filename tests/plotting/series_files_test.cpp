// Point files of a series: .npy and CSV round trips, the exact .npy layout, the readers'
// refusals with their reasons, and (when python3 with numpy is installed) numpy reading our
// files and writing files we read.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "ZEF_SeriesFiles.h"
#include "rtl/exceptions.h"
#include "support/temp_dir.h"

using namespace zef;

namespace {

// A quiet NaN whose bit pattern the .npy round trip must keep exactly; the CSV test accepts any
// NaN in its place.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Values that a text or byte form could mangle: signed zero, NaN, infinities, the smallest
// subnormal, the largest double and digits that need all 17 places.
TSeriesColumns AwkwardPoints() {
  // The y column holds -kNaN, a NaN with its sign bit set, so the bit comparison also checks that
  // the sign survives a .npy round trip.
  return {{0.0, -0.0, kNaN, kInf, -kInf, 4.9406564584124654e-324, 0.1, 1.0 / 3.0},
          {-1.0, 1.7976931348623157e308, 2.0, -kNaN, 3.0, 123456789.0, -2.5e-300, 1e22}};
}

// The seed fixes the points, so a failure repeats: x rises by 1e-6 per point, and y is drawn from
// a normal spread of width 1e3, so it needs many digits.
TSeriesColumns RandomPoints(std::size_t N, unsigned Seed) {
  std::mt19937_64 Rng(Seed);
  std::normal_distribution<double> D(0.0, 1e3);
  TSeriesColumns C;
  for (std::size_t I = 0; I < N; ++I) {
    C.xs.push_back(static_cast<double>(I) * 1e-6);
    C.ys.push_back(D(Rng));
  }
  return C;
}

// Bit patterns, so that NaN, -0.0 and every last digit compare exactly.
std::vector<uint64_t> Bits(const std::vector<double>& V) {
  std::vector<uint64_t> B;
  for (double D : V) B.push_back(std::bit_cast<uint64_t>(D));
  return B;
}

// A .npy file with the given version, header text (padding added) and data bytes.
std::string Npy(const std::string& Dict, const std::string& Data = {}, int Major = 1,
                int Minor = 0) {
  std::string Header = Dict + "\n";
  // The preamble is the magic string, one byte each for the major and minor version, then the
  // header length, low byte first.
  std::string Out = std::string("\x93NUMPY") + char(Major) + char(Minor);
  const std::size_t Len = Header.size();
  // Only two bytes are written here, so Len must stay below 65536; every header in these tests is
  // far shorter.
  Out += char(Len & 0xFF);
  Out += char((Len >> 8) & 0xFF);
  // Versions 2 and 3 use a four-byte length, so two zero bytes complete it and leave its upper
  // half zero.
  if (Major > 1) Out += std::string(2, '\0');
  return Out + Header + Data;
}

std::string Dict(const std::string& Descr, const std::string& Shape,
                 const std::string& Fortran = "False") {
  // The text follows numpy's own style, with single quotes and a trailing comma, which the reader
  // must take in as well as the variants tested below.
  return "{'descr': " + Descr + ", 'fortran_order': " + Fortran + ", 'shape': " + Shape + ", }";
}

// N rows of little-endian doubles: row i is (i, 10 i).
std::string Rows(int N) {
  std::string S;
  for (int I = 0; I < N; ++I) {
    for (double V : {double(I), 10.0 * I}) {
      const uint64_t B = std::bit_cast<uint64_t>(V);
      // The bytes are emitted lowest first whatever the host's byte order, so the data is
      // little-endian as '<f8' declares.
      for (int K = 0; K < 8; ++K) S += char((B >> (8 * K)) & 0xFF);
    }
  }
  return S;
}

// WriteNpy and ReadNpy go through an in-memory stream, so these tests never touch the disk.
std::string WriteNpy(const TSeriesColumns& C) {
  TStringStream S;
  WriteSeriesNpy(S, C.xs, C.ys);
  return S.DataString();
}

TSeriesColumns ReadNpy(const std::string& Bytes) {
  TStringStream S(Bytes);
  return ReadSeriesNpy(S);
}

TSeriesColumns ReadCsv(const std::string& Text) {
  TStringStream S(Text);
  return ReadSeriesCsv(S);
}

// Only EZEFRIroveError is caught; any other exception propagates and fails the test. "(no error)"
// contains none of the expected reasons, so a reader that accepts a bad file fails the find.
std::string ErrorOf(const std::function<void()>& F) {
  try {
    F();
  } catch (const EZEFRIroveError& E) {
    return E.Message();
  }
  return "(no error)";
}

// The first python3 that imports numpy, or empty.
std::string PythonWithNumpy() {
  std::vector<std::string> Candidates = {"python3", "/usr/bin/python3"};
  // Putting ZEF_PYTHON at the front lets it take priority over the two default commands.
  if (const char* P = std::getenv("ZEF_PYTHON")) Candidates.insert(Candidates.begin(), P);
  for (const std::string& P : Candidates)
    if (std::system((P + " -c 'import numpy' >/dev/null 2>&1").c_str()) == 0) return P;
  return {};
}

} // namespace

TEST(SeriesNpy, RoundTripsKeepEveryBit) {
  // The inputs are an empty series, a single point, the awkward values and 9000 random points, so
  // both the zero-row shape and a large body of data are exercised.
  for (const TSeriesColumns& C :
       {TSeriesColumns{}, TSeriesColumns{{1.5}, {-2.5}}, AwkwardPoints(), RandomPoints(9000, 1)}) {
    const TSeriesColumns Back = ReadNpy(WriteNpy(C));
    EXPECT_EQ(Bits(Back.xs), Bits(C.xs));
    EXPECT_EQ(Bits(Back.ys), Bits(C.ys));
  }
}

TEST(SeriesNpy, LayoutIsVersionOneLittleEndianWithDataAlignedTo64) {
  const std::string F = WriteNpy({{1.0, 2.0, 3.0}, {4.0, 5.0, 6.0}});
  // 176 bytes: a 128-byte header block, then 3 rows of two 8-byte doubles, or 16 bytes per row.
  ASSERT_EQ(F.size(), 128u + 3 * 16);
  EXPECT_EQ(F.substr(0, 8), std::string("\x93NUMPY\x01\x00", 8));
  // The header length is 118, which is 128 less the 10 bytes of magic, version and length field,
  // so the data begins at offset 128, a multiple of 64.
  EXPECT_EQ(uint8_t(F[8]) | (uint8_t(F[9]) << 8), 118);
  const std::string Dict = "{'descr': '<f8', 'fortran_order': False, 'shape': (3, 2), }";
  EXPECT_EQ(F.substr(10, Dict.size()), Dict);
  // Spaces pad the dict up to offset 127, where the newline ends the header.
  EXPECT_EQ(F.find_first_not_of(' ', 10 + Dict.size()), 127u);
  EXPECT_EQ(F[127], '\n');
  // Row 1 is (2, 5): 2.0 is 0x4000000000000000, little-endian.
  EXPECT_EQ(F.substr(128 + 16, 8), std::string("\0\0\0\0\0\0\0\x40", 8));
}

TEST(SeriesNpy, ReadsFortranOrderOtherVersionsAndHeaderVariants) {
  struct Case {
    const char* Name;
    std::string File;
  };
  // Fortran order holds the x column (0, 1, 2), then the y column (0, 10, 20).
  std::string Columns;
  // In column-major order all x values come first, then all y values, so the reader must regroup
  // them into rows (0, 0), (1, 10), (2, 20).
  for (double V : {0.0, 1.0, 2.0, 0.0, 10.0, 20.0}) {
    const uint64_t B = std::bit_cast<uint64_t>(V);
    for (int K = 0; K < 8; ++K) Columns += char((B >> (8 * K)) & 0xFF);
  }
  const Case Cases[] = {
      {"fortran order", Npy(Dict("'<f8'", "(3, 2)", "True"), Columns)},
      {"version 2.0", Npy(Dict("'<f8'", "(3, 2)"), Rows(3), 2)},
      {"version 3.0", Npy(Dict("'<f8'", "(3, 2)"), Rows(3), 3)},
      {"keys reordered, double quotes, no trailing comma",
       Npy("{\"shape\": (3,2), \"fortran_order\": False, \"descr\": \"<f8\"}", Rows(3))},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    const TSeriesColumns P = ReadNpy(C.File);
    EXPECT_EQ(P.xs, (std::vector<double>{0, 1, 2}));
    EXPECT_EQ(P.ys, (std::vector<double>{0, 10, 20}));
  }
}

TEST(SeriesNpy, MalformedFilesAreRefusedWithTheReason) {
  struct Case {
    const char* Name;
    std::string File;
    const char* Reason;
  };
  const std::string Good = Dict("'<f8'", "(3, 2)");
  // In "shape says fewer rows", (2, 2) needs 2 × 2 × 8 = 32 bytes, but Rows(3) supplies 3 × 16 =
  // 48. The reader rejects any mismatch, extra data included, rather than reading a prefix.
  const Case Cases[] = {
      {"empty", "", "too short"},
      {"bad magic", "\x93NUMPX" + Npy(Good, Rows(3)).substr(6), "magic string"},
      {"version 4.0", Npy(Good, Rows(3), 4), "version 4.0 is not supported"},
      {"version 1.1", Npy(Good, Rows(3), 1, 1), "version 1.1 is not supported"},
      {"header longer than the file", Npy(Good).substr(0, 40), "exceeds the file"},
      {"big-endian", Npy(Dict("'>f8'", "(3, 2)"), Rows(3)), "big-endian float64 ('>f8')"},
      {"float32", Npy(Dict("'<f4'", "(3, 2)"), Rows(3)), "data type '<f4' is not supported"},
      {"int64", Npy(Dict("'<i8'", "(3, 2)"), Rows(3)), "data type '<i8' is not supported"},
      {"structured", Npy(Dict("[('x', '<f8'), ('y', '<f8')]", "(3,)"), Rows(3)), "structured"},
      {"one column", Npy(Dict("'<f8'", "(6,)"), Rows(3)), "shape (6,) is not supported"},
      {"three columns", Npy(Dict("'<f8'", "(2, 3)"), Rows(3)), "shape (2, 3) is not supported"},
      {"shape says fewer rows", Npy(Dict("'<f8'", "(2, 2)"), Rows(3)),
       "needs 32 bytes of data, the file holds 48"},
      {"shape says more rows", Npy(Good, Rows(2)), "needs 48 bytes of data, the file holds 32"},
      {"shape far beyond the file", Npy(Dict("'<f8'", "(1000000000000000000, 2)"), Rows(3)),
       "does not match the file"},
      {"dimension overflows", Npy(Dict("'<f8'", "(99999999999999999999999, 2)"), Rows(3)),
       "too large"},
      {"missing shape", Npy("{'descr': '<f8', 'fortran_order': False}", Rows(3)),
       "lacks 'shape'"},
      {"unknown key", Npy("{'descr': '<f8', 'fortran_order': False, 'shape': (3, 2), 'x': 1}"),
       "unexpected key 'x'"},
      {"key twice", Npy("{'descr': '<f8', 'descr': '<f8'}"), "holds 'descr' twice"},
      {"not a dict", Npy("['<f8', False, (3, 2)]", Rows(3)), "expected '{'"},
      {"fortran_order not a boolean", Npy(Dict("'<f8'", "(3, 2)", "0"), Rows(3)),
       "expected True or False"},
      {"unterminated string", Npy("{'descr: '<f8}", Rows(3)), "expected ':'"},
      {"text after the dict", Npy(Good + " x", Rows(3)), "end of the header"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Only a substring of each message is checked, so the reason stays stable while the rest of
    // the wording can change.
    EXPECT_NE(ErrorOf([&] { ReadNpy(C.File); }).find(C.Reason), std::string::npos)
        << ErrorOf([&] { ReadNpy(C.File); });
  }
}

TEST(SeriesCsv, RoundTripsKeepEveryBit) {
  for (const TSeriesColumns& C : {TSeriesColumns{}, AwkwardPoints(), RandomPoints(5000, 2)}) {
    TStringStream S;
    WriteSeriesCsv(S, C.xs, C.ys);
    // The CSV writer always begins with the title line "x,y", even for an empty series.
    ASSERT_EQ(S.DataString().substr(0, 4), "x,y\n");
    const TSeriesColumns Back = ReadCsv(S.DataString());
    ASSERT_EQ(Back.xs.size(), C.xs.size());
    for (std::size_t I = 0; I < C.xs.size(); ++I) {
      // NaN keeps its NaN-ness; its sign and payload are not a number's business.
      for (auto [Got, Want] : {std::pair{Back.xs[I], C.xs[I]}, std::pair{Back.ys[I], C.ys[I]}}) {
        // Text has no spelling for a NaN's sign or payload, so only NaN-ness is required here,
        // while all other values must match bit for bit, -0.0 included.
        if (std::isnan(Want)) {
          EXPECT_TRUE(std::isnan(Got));
        } else {
          EXPECT_EQ(std::bit_cast<uint64_t>(Got), std::bit_cast<uint64_t>(Want));
        }
      }
    }
  }
}

TEST(SeriesCsv, ReaderAcceptsCommonVariantsAndNamesTheBadLine) {
  struct Case {
    const char* Name;
    std::string Text;
    std::vector<double> xs, ys;
  };
  // These cases show the reader skips '#' lines and empty lines, takes a first line that is not
  // numeric as titles, and tolerates CR, surrounding spaces and '+'. A value too small becomes 0.0
  // and one too large becomes infinity, rather than an error.
  const Case Good[] = {
      {"no title line, no final newline", "1,2\n3,4", {1, 3}, {2, 4}},
      {"titles, CRLF, spaces, plus signs", "time, value\r\n 1 , +2\r\n3,4e0\r\n", {1, 3}, {2, 4}},
      {"comments and empty lines", "# recorded today\n\nx,y\n\n1,2\n# gap\n3,4\n", {1, 3}, {2, 4}},
      {"underflow and overflow as Python reads them", "1e-400,1e400\n", {0.0}, {kInf}},
  };
  for (const Case& C : Good) {
    SCOPED_TRACE(C.Name);
    const TSeriesColumns P = ReadCsv(C.Text);
    EXPECT_EQ(P.xs, C.xs);
    EXPECT_EQ(P.ys, C.ys);
  }
  struct Bad {
    std::string Text;
    const char* Reason;
  };
  const Bad Bads[] = {
      {"x,y\n1,2\n3,4,5\n", "line 3: expected two numbers separated by a comma: 3,4,5"},
      {"1,2\n\n# c\n3;4\n", "line 4: "},
      {"x,y\n1,two\n", "line 2: "},
      {"x,y\n1,\n", "line 2: "},
      {"1,2\n" + std::string(100, '7') + "\n", "comma: 7777777777777777777777777777777777777777..."},
  };
  for (const Bad& B : Bads) {
    SCOPED_TRACE(B.Text);
    const std::string Message = ErrorOf([&] { ReadCsv(B.Text); });
    EXPECT_NE(Message.find(B.Reason), std::string::npos) << Message;
  }
}

// The fixture gives each test its own directory, with Path, Put, Get and Dir.
class SeriesFilesOnDisk : public zef::test::TempDirTest {};

TEST_F(SeriesFilesOnDisk, FileFormsRoundTripAndNameTheFileInErrors) {
  const TSeriesColumns C = RandomPoints(100, 3);
  SaveSeriesNpy(Path("a.npy"), C.xs, C.ys);
  SaveSeriesCsv(Path("a.csv"), C.xs, C.ys);
  EXPECT_EQ(LoadSeriesNpy(Path("a.npy")).ys, C.ys);
  EXPECT_EQ(LoadSeriesCsv(Path("a.csv")).ys, C.ys);

  Put("bad.npy", "not numpy at all");
  // The exact message is pinned here: errors from a file load are prefixed with the quoted path.
  EXPECT_EQ(ErrorOf([&] { LoadSeriesNpy(Path("bad.npy")); }),
            "\"" + Path("bad.npy") + "\": not a .npy file: the magic string \\x93NUMPY is missing");
  // A missing file raises EFOpenError, not EZEFRIroveError, so it is checked with EXPECT_THROW,
  // since ErrorOf would let it escape.
  EXPECT_THROW(LoadSeriesNpy(Path("missing.npy")), EFOpenError);
  // Columns of different lengths write nothing, not even an empty file.
  const std::vector<double> Two = {1, 2}, Three = {1, 2, 3};
  EXPECT_NE(ErrorOf([&] { SaveSeriesNpy(Path("c.npy"), Two, Three); }).find("different"),
            std::string::npos);
  EXPECT_NE(ErrorOf([&] { SaveSeriesCsv(Path("c.csv"), Two, Three); }).find("different"),
            std::string::npos);
  // Both writers check the column lengths before creating a file, so no file is left behind.
  EXPECT_FALSE(std::filesystem::exists(Path("c.npy")));
  EXPECT_FALSE(std::filesystem::exists(Path("c.csv")));
}

// numpy itself: it writes the same bytes as we do for the same array, and reads our .npy and
// CSV files to the same values.
TEST_F(SeriesFilesOnDisk, NumpyWritesOurBytesAndReadsOurFiles) {
  const std::string Python = PythonWithNumpy();
  if (Python.empty()) GTEST_SKIP() << "python3 with numpy is not installed";
  const TSeriesColumns C = {{0.5, -1.25, 3.0}, {1e-300, 2.0, -7.75}};
  SaveSeriesNpy(Path("ours.npy"), C.xs, C.ys);
  SaveSeriesCsv(Path("ours.csv"), C.xs, C.ys);
  // The array a holds the same points as C, one (x, y) row per point. skiprows=1 steps over our
  // title line, and fortran.npy tests the reader's column-major path with a file numpy wrote.
  const std::string Script =
      "import numpy as np, sys\n"
      "d = sys.argv[1]\n"
      "a = np.array([[0.5, 1e-300], [-1.25, 2.0], [3.0, -7.75]])\n"
      "np.save(d + '/theirs.npy', a)\n"
      "assert np.array_equal(np.load(d + '/ours.npy'), a)\n"
      "assert np.array_equal(np.loadtxt(d + '/ours.csv', delimiter=',', skiprows=1), a)\n"
      "np.save(d + '/fortran.npy', np.asfortranarray(a))\n";
  Put("check.py", Script);
  // Any failed assert in the script gives a nonzero exit status and stops the test.
  ASSERT_EQ(std::system((Python + " " + Path("check.py") + " " + Dir.string()).c_str()), 0);
  // numpy and SaveSeriesNpy produce byte-identical files, header padding included.
  EXPECT_EQ(Get("theirs.npy"), Get("ours.npy"));
  EXPECT_EQ(LoadSeriesNpy(Path("fortran.npy")).ys, C.ys);
}

// A chart's series through its files: a ring that wrapped writes its points oldest first; an
// import adds a copied series of the file's points; a refused file changes nothing.
TEST_F(SeriesFilesOnDisk, ChartSeriesExportOldestFirstAndImportAsNewSeries) {
  TRIrove C(nullptr);
  // The first argument acts as the ring's capacity: after the 8 appended points only the last 5
  // remain.
  const int32_t Ring = C.AddRingSeries(5, sdMarks, 3);
  const std::vector<double> xs = {1, 2, 3, 4, 5, 6, 7, 8}, ys = {10, 20, 30, 40, 50, 60, 70, 80};
  // Points 1 to 3 are overwritten, so the oldest point kept is (4, 40), and export must start
  // there, not at the ring's physical start.
  C.AppendToSeries(Ring, xs, ys);
  C.ExportSeriesNpy(Ring, Path("ring.npy"));
  C.ExportSeriesCsv(Ring, Path("ring.csv"));
  for (const TSeriesColumns& P :
       {LoadSeriesNpy(Path("ring.npy")), LoadSeriesCsv(Path("ring.csv"))}) {
    EXPECT_EQ(P.xs, (std::vector<double>{4, 5, 6, 7, 8}));
    EXPECT_EQ(P.ys, (std::vector<double>{40, 50, 60, 70, 80}));
  }

  for (const char* Name : {"ring.npy", "ring.csv"}) {
    SCOPED_TRACE(Name);
    const bool Npy = std::string(Name).ends_with(".npy");
    // The style and the 5 passed to the import come back as Param2 and Param3 of the new series'
    // item, as checked below.
    const int32_t Id = Npy ? C.ImportSeriesNpy(Path(Name), sdLineAndMarks, 5)
                           : C.ImportSeriesCsv(Path(Name), sdLineAndMarks, 5);
    ASSERT_EQ(C.SeriesLength(Id), 5);
    double X = 0, Y = 0;
    // Index 4 is the last of the 5 imported points, (8, 80), so the order from the file is kept.
    ASSERT_TRUE(C.SeriesPoint(Id, 4, X, Y));
    EXPECT_EQ(std::pair(X, Y), std::pair(8.0, 80.0));
    const TrcChartItem It = C.DataContainer(C.SeriesItemIndex(Id));
    EXPECT_EQ(It.Param2, sdLineAndMarks);
    EXPECT_EQ(It.Param3, 5);
  }

  // The item count is taken before the refused imports, to show they add no series.
  const int32_t Items = C.NumItems();
  Put("bad.npy", Npy(Dict("'>f8'", "(3, 2)"), Rows(3)));
  Put("bad.csv", "x,y\n1,2\n3\n");
  EXPECT_NE(ErrorOf([&] { C.ImportSeriesNpy(Path("bad.npy")); }).find("big-endian"),
            std::string::npos);
  EXPECT_NE(ErrorOf([&] { C.ImportSeriesCsv(Path("bad.csv")); }).find("line 3"), std::string::npos);
  EXPECT_EQ(C.NumItems(), Items);
  // An unknown series id throws before any file is opened, so none.npy is never created.
  EXPECT_THROW(C.ExportSeriesNpy(99, Path("none.npy")), EZEFRIroveError);
  EXPECT_FALSE(std::filesystem::exists(Path("none.npy")));
}

/*
 * Tests the text file routines on a file in a temporary folder: line reading, number and character
 * reads, the end-of-line and end-of-file checks, formatted writes, append, code pages and error
 * codes. A file is assigned a name, then opened with Reset, Rewrite or Append; reads and writes go
 * through the open file, and CloseFile ends its use. The TextFiles fixture writes raw bytes into
 * text.txt and opens them for reading. ErrorCodeOf turns an EInOutError into its ErrorCode, so the
 * tests compare numbers, and 0 means nothing was thrown.
 */
#include "rtl/exceptions.h"
#include "rtl/textfile.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace zef {
namespace {

namespace fs = std::filesystem;

// A unique folder under ZEF_TEST_TMP (or the system's temporary folder), removed afterwards,
// with helpers to put bytes into a file and to read them back.
class TextFiles : public test::TempDirTest {
protected:
  void SetUp() override {
    TempDirTest::SetUp();
    // Name is the full path of text.txt inside the test folder. Tests that assign and rewrite the
    // file themselves use it.
    Name = Path("text.txt");
  }

  void PutBytes(const std::string& Bytes) const { Put("text.txt", Bytes); }
  std::string Bytes() const { return Get("text.txt"); }
  // Opens Name, holding Bytes, for reading.
  void Open(TTextFile& F, const std::string& Content) const {
    PutBytes(Content);
    AssignFile(F, Name);
    Reset(F);
  }

  std::string Name;
};

// The result is 0 when Action throws nothing. Exceptions other than EInOutError are not caught.
int ErrorCodeOf(const std::function<void()>& Action) {
  try {
    Action();
  } catch (const EInOutError& E) {
    return E.ErrorCode;
  }
  return 0;
}

struct LineCase {
  const char* Title;
  std::string Content;
  std::vector<std::string> Lines;
};

TEST_F(TextFiles, ReadLnTakesEveryKindOfLineEndAlike) {
  const LineCase Cases[] = {
      {"CR LF", "one\r\ntwo\r\n", {"one", "two"}},
      {"LF", "one\ntwo\n", {"one", "two"}},
      {"CR", "one\rtwo\r", {"one", "two"}},
      {"no final line end", "one\ntwo", {"one", "two"}},
      {"empty lines", "a\r\n\r\nb\n\nc\r\rd", {"a", "", "b", "", "c", "", "d"}},
      {"LF then CR is two line ends", "\n\r", {"", ""}},
      {"Ctrl-Z ends the text", "a\r\nb\x1Ahidden\r\n", {"a", "b"}},
      {"blanks are kept", "  x \t\r\n", {"  x \t"}},
      {"empty file", "", {}},
  };
  for (const LineCase& C : Cases) {
    SCOPED_TRACE(C.Title);
    TTextFile F;
    Open(F, C.Content);
    std::vector<std::string> Lines;
    std::string S;
    // Lines are read until Eof. A final line end adds no empty line, and Ctrl-Z (0x1A) ends the
    // text even though more bytes follow it.
    while (!Eof(F)) {
      ReadLn(F, S);
      Lines.push_back(S);
    }
    EXPECT_EQ(Lines, C.Lines);
    ReadLn(F, S);  // at the end: an empty line, no error
    EXPECT_EQ(S, "");
  }
}

TEST_F(TextFiles, LineEndsAcrossTheBufferBoundary) {
  // The CR of the first line end is the last byte of the first 64 KiB block, its LF the first
  // byte of the next one: still one line end.
  const std::string Long(65535, 'a');
  TTextFile F;
  Open(F, Long + "\r\nb\r\n");
  std::string S;
  ReadLn(F, S);
  EXPECT_EQ(S, Long);
  ReadLn(F, S);
  EXPECT_EQ(S, "b");
  EXPECT_TRUE(Eof(F));
}

TEST_F(TextFiles, ManyLines) {
  {
    TTextFile F;
    AssignFile(F, Name);
    Rewrite(F);
    // Writing 100000 numbered lines makes both the writer and the reader cross many buffer
    // boundaries.
    for (int I = 0; I < 100000; ++I) WriteLn(F, I);
    CloseFile(F);
  }
  TTextFile F;
  AssignFile(F, Name);
  Reset(F);
  int Expected = 0;
  bool AllEqual = true;
  std::string S;
  while (!Eof(F)) {
    ReadLn(F, S);
    // The result is folded into one flag, so a fault gives a single failure instead of thousands.
    AllEqual = AllEqual && S == std::to_string(Expected);
    ++Expected;
  }
  EXPECT_TRUE(AllEqual);
  EXPECT_EQ(Expected, 100000);
}

TEST_F(TextFiles, NumberTokens) {
  TTextFile F;
  Open(F, "12 abc");
  int32_t I = -1;
  Read(F, I);
  EXPECT_EQ(I, 12);
  // "abc" is no number, so the read fails with code 106.
  EXPECT_EQ(ErrorCodeOf([&] { Read(F, I); }), 106);

  // Number reads skip blanks, tabs and line ends before the token, and they stop right after it.
  Open(F, "1\r\n 2.5\n-3\t4e2");
  int64_t L = 0;
  double D = 0;
  long double X = 0;
  Read(F, I);
  EXPECT_EQ(I, 1);
  EXPECT_TRUE(Eoln(F));  // reading stops right after the token
  Read(F, D);
  EXPECT_EQ(D, 2.5);
  Read(F, L);
  EXPECT_EQ(L, -3);
  Read(F, X);
  EXPECT_EQ(X, 400.0L);
  EXPECT_TRUE(Eof(F));
  I = 5;
  D = 5;
  // At the end of the file every variable is set to 0 and no error is raised.
  Read(F, I, D);  // at the end: zeros, no error
  EXPECT_EQ(I, 0);
  EXPECT_EQ(D, 0);
}

TEST_F(TextFiles, NumberTokenErrors) {
  // None of these is a valid int32_t: a fraction, 2147483648 (one more than the largest int32_t),
  // a hex prefix, a comma, "nan", a double sign, trailing letters. After the error the token is
  // consumed, so the next read gets 7.
  const char* Bad[] = {"1.5", "2147483648", "0x10", "1,5", "nan", "--1", "12abc"};
  for (const char* Token : Bad) {
    SCOPED_TRACE(Token);
    TTextFile F;
    Open(F, std::string(Token) + " 7");
    int32_t I = -1;
    EXPECT_EQ(ErrorCodeOf([&] { Read(F, I); }), 106);
    Read(F, I);  // the bad token is consumed
    EXPECT_EQ(I, 7);
  }
  TTextFile F;
  Open(F, "1.2.3 nan");
  double D;
  // Both "1.2.3" and "nan" are refused for a double, each with 106.
  EXPECT_EQ(ErrorCodeOf([&] { Read(F, D); }), 106);
  EXPECT_EQ(ErrorCodeOf([&] { Read(F, D); }), 106);
}

TEST_F(TextFiles, NumbersThenTheRestOfTheLine) {
  TTextFile F;
  Open(F, "5 6 rest\r\n7 8\r\n9");
  int32_t A = 0, B = 0;
  std::string S;
  // The number reads stop right after "6". The string read then takes the rest of the line, "
  // rest" with its leading blank, and stops before the line end, so Eoln is true.
  Read(F, A, B);
  Read(F, S);
  EXPECT_EQ(A, 5);
  EXPECT_EQ(B, 6);
  EXPECT_EQ(S, " rest");
  EXPECT_TRUE(Eoln(F));
  ReadLn(F);
  // 7 goes into A and " 8" is skipped with the line end, so the next read finds 9.
  ReadLn(F, A);  // reads 7 and drops the rest of the line
  Read(F, B);
  EXPECT_EQ(A, 7);
  EXPECT_EQ(B, 9);
}

TEST_F(TextFiles, FloatsThatUnderflowReadAsZeroAndOverflowRaises) {
  TTextFile F;
  // 1e-400 is below the double range and reads as 0. -1e-999 reads as a zero that keeps its sign.
  // 1e400 overflows a double and fails with 106, but it is consumed, so 7 follows.
  Open(F, "1e-400 -1e-999 4e-4940 1e400 7");
  double D = -1;
  long double X = -1;
  Read(F, D);
  EXPECT_EQ(D, 0.0);
  Read(F, D);
  EXPECT_EQ(D, 0.0);
  EXPECT_TRUE(std::signbit(D));
  Read(F, X);
  EXPECT_EQ(X, 4e-4940L);
  EXPECT_EQ(ErrorCodeOf([&] { Read(F, D); }), 106);
  Read(F, D);
  EXPECT_EQ(D, 7);
}

TEST_F(TextFiles, EofEolnSeekEofSeekEoln) {
  TTextFile F;
  Open(F, "");
  EXPECT_TRUE(Eof(F));
  EXPECT_TRUE(Eoln(F));
  EXPECT_TRUE(SeekEof(F));
  EXPECT_TRUE(SeekEoln(F));
  char32_t C = 0;
  // A character read at the end of the file gives 26 (Ctrl-Z).
  Read(F, C);
  EXPECT_EQ(C, char32_t(26));

  Open(F, "a\r\nb");
  Read(F, C);
  EXPECT_EQ(C, U'a');
  // Eoln is true when the next character is CR. The CR and LF are then read as ordinary
  // characters, and after the LF Eoln is false again.
  EXPECT_TRUE(Eoln(F));
  EXPECT_FALSE(Eof(F));
  Read(F, C);
  EXPECT_EQ(C, U'\r');  // line-end characters come back as themselves
  Read(F, C);
  EXPECT_EQ(C, U'\n');
  EXPECT_FALSE(Eoln(F));
  Read(F, C);
  EXPECT_EQ(C, U'b');
  EXPECT_TRUE(Eof(F));
  EXPECT_TRUE(Eoln(F));
  Read(F, C);
  // Character reads past the end keep giving 26.
  Read(F, C);
  EXPECT_EQ(C, char32_t(26));

  Open(F, "x \t \r\n  \t\r\n\n  ");  // trailing blanks and blank lines
  Read(F, C);
  // After 'x' the next character is a blank, so Eoln is false. SeekEoln skips blanks and tabs up
  // to the CR. SeekEof also skips line ends and blank lines to reach the end.
  EXPECT_FALSE(Eoln(F));
  EXPECT_TRUE(SeekEoln(F));
  EXPECT_FALSE(Eof(F));
  EXPECT_TRUE(SeekEof(F));
  EXPECT_TRUE(Eof(F));

  Open(F, " \t y\r\n \r\n z");
  EXPECT_FALSE(SeekEoln(F));  // stops in front of "y"
  Read(F, C);
  EXPECT_EQ(C, U'y');
  EXPECT_FALSE(SeekEof(F));  // skips the line ends, stops in front of "z"
  Read(F, C);
  EXPECT_EQ(C, U'z');
}

TEST_F(TextFiles, WriteFormats) {
  TTextFile F;
  AssignFile(F, Name);
  Rewrite(F);
  WriteLn(F, "text");
  // An integer with a width is padded on the left ("   42"). Without a width it takes only its own
  // digits. A width too small for 123 is ignored.
  Write(F, 42, 5);
  Write(F, -7);
  Write(F, ' ');
  Write(F, std::numeric_limits<uint64_t>::max());
  Write(F, 123, 2);  // the field grows
  WriteLn(F);
  // With width and decimals, a float is fixed-point: "    3.14", and width 0 gives "-2.5". With a
  // width only, or with none, it is in exponent form: " 1.23400E+0002", " 1.50000000000000E+0000".
  WriteLn(F, 3.14159, 8, 2);
  WriteLn(F, -2.5, 0, 1);
  WriteLn(F, 123.4, 14);
  WriteLn(F, 1.5);
  WriteLn(F, 1.5L, 0, 3);
  Write(F, std::string("s"));
  Write(F, U'!');
  CloseFile(F);
  EXPECT_EQ(Bytes(), "text\r\n"
                     "   42-7 18446744073709551615123\r\n"
                     "    3.14\r\n"
                     "-2.5\r\n"
                     " 1.23400E+0002\r\n"
                     " 1.50000000000000E+0000\r\n"
                     "1.500\r\n"
                     "s!");
}

TEST_F(TextFiles, AppendRewriteAndTheDestructor) {
  TTextFile F;
  AssignFile(F, Name);
  // Append fails with code 2 when the file does not exist yet.
  EXPECT_EQ(ErrorCodeOf([&] { Append(F); }), 2);  // Append needs an existing file
  Rewrite(F);
  WriteLn(F, "first");
  CloseFile(F);
  Append(F);
  Write(F, "second");
  CloseFile(F);
  EXPECT_EQ(Bytes(), "first\r\nsecond");
  {
    TTextFile G;
    AssignFile(G, Name);
    Rewrite(G);  // empties the file
    Write(G, "pending");
  }  // the destructor writes what is buffered
  EXPECT_EQ(Bytes(), "pending");
}

TEST_F(TextFiles, CodePages) {
  TTextFile F;
  AssignFile(F, Name);
  Rewrite(F);
  WriteLn(F, "J\u00e4nner");
  CloseFile(F);
  // Latin-1 is the default code page: the character is written as one byte and read back as UTF-8
  // text. The second character read returns it as one char32_t.
  EXPECT_EQ(Bytes(), "J\xE4nner\r\n");  // Latin-1: one byte
  Reset(F);
  std::string S;
  ReadLn(F, S);
  EXPECT_EQ(S, "J\u00e4nner");
  Reset(F);
  char32_t C;
  Read(F, C);
  Read(F, C);
  EXPECT_EQ(C, U'\u00e4');
  CloseFile(F);

  // The code page is set while the file is closed and applies to the following Rewrite and Reset.
  // Each character read returns one whole code point, so the three-byte euro sign comes back as a
  // single char32_t.
  SetTextCodePage(F, cpUtf8);
  Rewrite(F);
  Write(F, "J\u00e4");
  Write(F, U'\u20ac');
  CloseFile(F);
  EXPECT_EQ(Bytes(), "J\xC3\xA4\xE2\x82\xAC");
  Reset(F);
  std::u32string Chars;
  while (!Eof(F)) {
    Read(F, C);
    Chars += C;
  }
  EXPECT_EQ(Chars, U"J\u00e4\u20ac");
  CloseFile(F);

  SetTextCodePage(F, cpWindows1252);
  Rewrite(F);
  Write(F, U'\u20ac');
  Write(F, "\u20ac");
  CloseFile(F);
  // Windows-1252 writes the euro sign as 0x80, whether it is given as a character or in a string.
  EXPECT_EQ(Bytes(), "\x80\x80");
}

TEST_F(TextFiles, ErrorCodes) {
  TTextFile Unassigned;
  std::string S;
  // The codes used here: 102 not assigned, 2 file missing, 103 not open, 3 folder missing, 104 not
  // open for input, 105 not open for output.
  EXPECT_EQ(ErrorCodeOf([&] { Reset(Unassigned); }), 102);
  EXPECT_EQ(ErrorCodeOf([&] { ReadLn(Unassigned, S); }), 102);
  EXPECT_EQ(ErrorCodeOf([&] { Write(Unassigned, "x"); }), 102);

  TTextFile F;
  AssignFile(F, (Dir / "missing.txt").string());
  EXPECT_EQ(ErrorCodeOf([&] { Reset(F); }), 2);
  EXPECT_EQ(ErrorCodeOf([&] { ReadLn(F, S); }), 103);  // assigned, but not open
  EXPECT_EQ(ErrorCodeOf([&] { CloseFile(F); }), 103);
  AssignFile(F, (Dir / "nodir" / "new.txt").string());
  EXPECT_EQ(ErrorCodeOf([&] { Rewrite(F); }), 3);
  AssignFile(F, Dir.string());
  // Only a nonzero code is required for a folder, not a particular one.
  EXPECT_NE(ErrorCodeOf([&] { Reset(F); }), 0);  // a folder is no text file

  AssignFile(F, Name);
  Rewrite(F);
  EXPECT_EQ(ErrorCodeOf([&] { ReadLn(F, S); }), 104);
  EXPECT_EQ(ErrorCodeOf([&] { Eof(F); }), 104);
  // Reset also works on a file that is open for writing.
  Reset(F);  // reopens for reading
  EXPECT_EQ(ErrorCodeOf([&] { WriteLn(F, "x"); }), 105);
  EXPECT_EQ(ErrorCodeOf([&] { Flush(F); }), 105);
  CloseFile(F);
  EXPECT_EQ(ErrorCodeOf([&] { Eof(F); }), 103);
  EXPECT_EQ(ErrorCodeOf([&] { WriteLn(F); }), 103);

  try {
    Reset(Unassigned);
  } catch (const EInOutError& E) {
    EXPECT_EQ(E.Message(), "File not assigned");
  }
}

TEST_F(TextFiles, NamesWithBackslashes) {
  fs::create_directory(Dir / "sub");
  TTextFile F;
  // The name uses backslashes, yet the file is created in the sub folder. FileName returns the
  // name exactly as it was given.
  AssignFile(F, Dir.string() + "\\sub\\b.txt");
  Rewrite(F);
  Write(F, "ok");
  CloseFile(F);
  EXPECT_TRUE(fs::exists(Dir / "sub" / "b.txt"));
  EXPECT_EQ(F.FileName(), Dir.string() + "\\sub\\b.txt");
}

} // namespace
} // namespace zef

// ZEF_filesys: names, directories, text files, copying, passwords, the ASC header and
// TUnivSaveDialog.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

#include "ZEF_filesys.h"
#include "controls/forms.h"
#include "host/headless.h"
#include "rtl/files.h"
#include "rtl/mathfn.h"
#include "support/temp_dir.h"

namespace zef {
namespace {

namespace fs = std::filesystem;

// Either a backslash or a slash ends the path part.
TEST(FileNames, PathStrings) {
  EXPECT_EQ(StripPath("C:\\dir\\file.txt"), "file.txt");
  EXPECT_EQ(StripPath("/a/b"), "b");
  // Only the last extension is removed, and a dot in a directory name is not taken for one.
  EXPECT_EQ(StripExtension("/a.b/c.tar.gz"), "/a.b/c.tar");
  EXPECT_EQ(StripExtension("/a.b/c"), "/a.b/c");
  // The text goes in before the last extension only: "data" + "_1" + ".tar.gz".
  EXPECT_EQ(InsertBeforeFileExt("_1", "/x.y/data.tar.gz"), "/x.y/data_1.tar.gz");
  EXPECT_EQ(InsertBeforeFileExt("_1", "/x.y/data"), "/x.y/data_1");
  // The default extension may be given with or without its dot. An existing extension is kept, and
  // an empty default adds nothing.
  EXPECT_EQ(EnsureDefaultFileExt("a", "txt"), "a.txt");
  EXPECT_EQ(EnsureDefaultFileExt("a", ".txt"), "a.txt");
  EXPECT_EQ(EnsureDefaultFileExt("a.csv", "txt"), "a.csv");
  EXPECT_EQ(EnsureDefaultFileExt("a", ""), "a");
  // The result keeps its trailing separator, and a trailing separator on the input is dropped
  // first. A bare name has no parent and gives "".
  EXPECT_EQ(ParentDir("C:\\a\\b\\"), "C:\\a\\");
  EXPECT_EQ(ParentDir("/a/b/c"), "/a/b/");
  EXPECT_EQ(ParentDir("name"), "");
  // Blanks around the path are trimmed before the root test.
  EXPECT_TRUE(IsRootDir(" C:\\ "));
  EXPECT_TRUE(IsRootDir("/"));
  EXPECT_FALSE(IsRootDir("C:\\a"));
  // Directories after the root are replaced by ".." from the left until the path fits. For 26
  // characters at limit 23: dir1 gives 25, then dir2 gives 22, which fits. At limit 20, dir3 goes
  // too and the result is exactly 20.
  EXPECT_EQ(AbridgeFilePath("C:\\dir1\\dir2\\dir3\\file.txt", 23), "C:\\..\\..\\dir3\\file.txt");
  EXPECT_EQ(AbridgeFilePath("C:\\dir1\\dir2\\dir3\\file.txt", 20), "C:\\..\\..\\..\\file.txt");
  EXPECT_EQ(AbridgeFilePath("/home/user/project/file.txt", 100), "/home/user/project/file.txt");
  // The root and the file name are never replaced, so at limit 1 the result stays longer than the
  // limit.
  EXPECT_EQ(AbridgeFilePath("/home/user/project/file.txt", 1), "/../../../file.txt");
  EXPECT_EQ(AbridgeFilePath("plain", 1), "plain");
}

// ExtractDrive once answered -1 exactly when a drive letter was there; it gives the drive.
TEST(FileNames, ExtractDriveGivesTheDriveLetter) {
  // The drive index counts from a = 0 and ignores case: C is 2 and z is 25. Anything other than a
  // letter and a colon gives -1.
  EXPECT_EQ(ExtractDrive("C:\\x"), 2);
  EXPECT_EQ(ExtractDrive("a:"), 0);
  EXPECT_EQ(ExtractDrive("z:/"), 25);
  EXPECT_EQ(ExtractDrive("/usr"), -1);
  EXPECT_EQ(ExtractDrive("1:"), -1);
  EXPECT_EQ(ExtractDrive(""), -1);
}

TEST(FileNames, Validity) {
  EXPECT_TRUE(IsFN83CompliantPath("C:\\DOS\\A_B~1.TXT"));
  EXPECT_FALSE(IsFN83CompliantPath("a b"));
  // A directory name of nine characters fails the 8.3 test.
  EXPECT_TRUE(IsDOS83Path("C:\\ABCDEFGH\\FILE1234.TXT"));
  EXPECT_FALSE(IsDOS83Path("C:\\ABCDEFGHI\\F.TXT"));
  EXPECT_TRUE(IsDOS83Path("C:\\A\\B.ABCDEFGHI"));
  EXPECT_FALSE(IsValidFileName("a:b"));
  EXPECT_FALSE(IsValidFileName(".."));
  EXPECT_TRUE(IsValidFileName("a.b"));
  // Each invalid character is replaced one for one, and a name made only of dots has every dot
  // replaced.
  EXPECT_EQ(ReplaceInvalidFileNameChars("a:b?c", '_'), "a_b_c");
  EXPECT_EQ(ReplaceInvalidFileNameChars(".", '_'), "_");
  EXPECT_EQ(ReplaceInvalidFileNameChars("..", '-'), "--");
}

TEST(Drives, TheRootStandsAsDriveC) {
  // Index 2, drive C, is the only one checked for free space above zero. Index 26 lies past z and
  // gives type 0.
  EXPECT_EQ(GetDiskDriveType(2), 3u);
  EXPECT_EQ(GetDiskDriveType(0), 1u);
  EXPECT_EQ(GetDiskDriveType(26), 0u);
  EXPECT_GT(DiskFreeExtended(2), 0);
  EXPECT_EQ(DiskFreeExtended(3), -1);
  EXPECT_TRUE(DiskIsReadOnly(5));
  TStringList L;
  L.Add("old");
  // The list is emptied first ("old" is gone) and then holds only "C:".
  BuildDriveList(L);
  ASSERT_EQ(L.Count(), 1);
  EXPECT_EQ(L[0], "C:");
  EXPECT_EQ(GetSystemDir(), "/usr/lib");
  EXPECT_EQ(GetTempDir().back(), '/');
}

// The name is looked up ignoring case, and an unset variable gives "".
TEST(Environment, VariablesIgnoreCase) {
  setenv("ZEF_Test_Var", "v1", 1);
  EXPECT_EQ(GetEnviroVar("zef_test_var"), "v1");
  EXPECT_EQ(GetEnviroVar("ZEF_NO_SUCH_VAR"), "");
  unsetenv("ZEF_Test_Var");
}

// One header case: its text, the expected return code, the two counts and the four flags expected
// after the read.
struct AscCase {
  const char* Text;
  int32_t Result;
  int32_t NumA;
  int32_t NumB;
  std::array<bool, 4> Flags;
};

class FileSys : public zef::test::TempDirTest {
protected:
  // The directory with a trailing slash, ready for wildcard patterns.
  std::string D() const { return Dir.string() + "/"; }

  // Reads the header of C.Text followed by 360 bytes of values from a file and checks the
  // result, the flags and (when the read succeeded, or always with AllCounts) the counts.
  void ExpectAscHeader(const AscCase& C, bool AllCounts) const {
    // The 360 bytes after the header are the space that the count checks measure against.
    Put("h.asc", C.Text + std::string(360, '1'));
    std::string Header;
    int32_t A = 0, B = 0;
    // The flags start true, so a case that expects false shows that the reader wrote them.
    std::array<bool, 4> F{true, true, true, true};
    EXPECT_EQ(ReadHeaderOfASC(Path("h.asc"), Header, A, B, F[0], F[1], F[2], F[3]), C.Result)
        << C.Text;
    if (C.Result == 0 || AllCounts) {
      EXPECT_EQ(A, C.NumA) << C.Text;
      EXPECT_EQ(B, C.NumB) << C.Text;
    }
    EXPECT_EQ(F, C.Flags) << C.Text;
  }
};

TEST_F(FileSys, DirectoriesAndFileSearch) {
  EXPECT_TRUE(DirExists(Dir.string()));
  EXPECT_TRUE(DirEmpty(Dir.string()));
  EXPECT_FALSE(DirIsReadOnly(Dir.string()));
  // DirIsReadOnly leaves no file of this name in the directory.
  EXPECT_FALSE(fs::exists(Dir / "$%$LO%$.$$$"));
  fs::create_directories(Dir / "sub" / "deep");
  Put("a.txt", "12345");
  Put("b.dat", "");
  Put(".hidden.txt", "h");
  Put("sub/c.txt", "c");
  Put("sub/deep/target.bin", "t");
  EXPECT_FALSE(DirEmpty(Dir.string()));
  EXPECT_EQ(GetFileSize(Path("a.txt")), 5);
  EXPECT_EQ(GetFileSize(Path("none")), -1);
  EXPECT_EQ(FileDetect(Path("a.txt")), Path("a.txt"));
  // A name that is not at the given path is searched for in the subdirectories, and "" means it
  // was found nowhere.
  EXPECT_EQ(FileDetect(Path("target.bin")), Path("sub/deep/target.bin"));
  EXPECT_EQ(FileDetect(Path("nothing.bin")), "");
  // The hidden .hidden.txt is not counted: non-recursively only a.txt matches. Recursively
  // sub/c.txt is added, and the callback runs once per directory: the root, sub and deep.
  EXPECT_EQ(CountFiles(D() + "*.txt", false, nullptr), 1);
  std::vector<std::string> Dirs;
  EXPECT_EQ(CountFiles(D() + "*.txt", true,
                       [&](const std::string& Dir, int32_t) { Dirs.push_back(Dir); }),
            2);
  EXPECT_EQ(Dirs.size(), 3u);
  TStringList L;
  ScanFilesToStrList(D() + "*", true, &L, nullptr);
  // The four files are a.txt, b.dat, sub/c.txt and target.bin; the hidden file is left out.
  EXPECT_EQ(L.Count(), 4);
  EXPECT_NE(L.IndexOf(Path("sub/deep/target.bin")), -1);
  ScanFilesToStrList(D() + "*", true, nullptr, nullptr);
  // Each component is matched to the real name ignoring case, and components that cannot be
  // matched are kept as given.
  EXPECT_EQ(DOSToWinPath(D() + "SUB/Deep/TARGET.bin"), Path("sub/deep/target.bin"));
  EXPECT_EQ(DOSToWinPath(D() + "sub/none/x"), Path("sub/none/x"));
  // Under sub, both files and directories are renamed to upper case, down through deep.
  SetAllFilenameCase(D() + "sub/*", true);
  EXPECT_TRUE(fs::exists(Dir / "sub" / "C.TXT"));
  EXPECT_TRUE(fs::exists(Dir / "sub" / "DEEP" / "TARGET.BIN"));
  // Only a.txt is deleted; the hidden file matches the pattern but stays.
  EXPECT_EQ(DeleteFiles(D() + "*.txt"), 1);
  EXPECT_TRUE(fs::exists(Dir / ".hidden.txt"));
  // "" means success. On failure the path is returned, as the missing-directory case below shows.
  EXPECT_EQ(DelDirTree(Path("sub")), "");
  EXPECT_FALSE(fs::exists(Dir / "sub"));
}

TEST_F(FileSys, DelDirTreeRemovesLinksWithoutFollowing) {
  fs::create_directories(Dir / "keep");
  Put("keep/precious", "p");
  fs::create_directories(Dir / "tree" / "x");
  // The link inside the tree points at keep, so following it would delete precious.
  fs::create_directory_symlink(Dir / "keep", Dir / "tree" / "link");
  Put("tree/x/f", "f");
  EXPECT_EQ(DelDirTree(Path("tree")), "");
  EXPECT_TRUE(fs::exists(Dir / "keep" / "precious"));
  EXPECT_EQ(DelDirTree(Path("missing")), Path("missing"));
}

TEST_F(FileSys, MoveToRecycleBinUsesTheFreedesktopTrash) {
  fs::create_directories(Dir / "data");
  // The trash is placed under XDG_DATA_HOME/Trash.
  setenv("XDG_DATA_HOME", Path("xdg").c_str(), 1);
  Put("data/a b.txt", "one");
  EXPECT_EQ(MoveToRecycleBin(D() + "data/*.txt"), 1);
  Put("data/a b.txt", "two");
  // A second file with the same name is stored as "a b.2.txt", the number going before the
  // extension. Its info file records the original path with the space percent-encoded.
  EXPECT_EQ(MoveToRecycleBin(D() + "data/a b.txt"), 1);
  unsetenv("XDG_DATA_HOME");
  EXPECT_FALSE(fs::exists(Dir / "data" / "a b.txt"));
  EXPECT_EQ(Get("xdg/Trash/files/a b.txt"), "one");
  EXPECT_EQ(Get("xdg/Trash/files/a b.2.txt"), "two");
  const std::string Info = Get("xdg/Trash/info/a b.txt.trashinfo");
  EXPECT_EQ(Info.substr(0, 18), "[Trash Info]\nPath=");
  EXPECT_NE(Info.find("/data/a%20b.txt\nDeletionDate="), std::string::npos);
}

TEST_F(FileSys, ProgramAssociationsFromTheMimeDatabase) {
  fs::create_directories(Dir / "share" / "mime");
  fs::create_directories(Dir / "share" / "applications");
  fs::create_directories(Dir / "config");
  // Two globs claim *.zefd; the weight 50 entry wins over the 40 one.
  Put("share/mime/globs2", "# comment\n50:text/x-zefdata:*.zefd\n40:text/other:*.zefd\n");
  Put("config/mimeapps.list",
      "[Default Applications]\ntext/x-zefdata=zefview.desktop;other.desktop\n");
  Put("share/applications/zefview.desktop", "[Desktop Entry]\nName=View\nExec=zefview %f\n");
  // The DIRS variables point at a missing directory, so only the test's own data files are
  // consulted.
  setenv("XDG_DATA_HOME", Path("share").c_str(), 1);
  setenv("XDG_CONFIG_HOME", Path("config").c_str(), 1);
  setenv("XDG_DATA_DIRS", Path("none").c_str(), 1);
  setenv("XDG_CONFIG_DIRS", Path("none").c_str(), 1);
  // The extension is matched ignoring case, with or without its dot, and the first listed desktop
  // file's Exec line is returned as it stands.
  EXPECT_EQ(GetProgAssoc("ZEFD"), "zefview %f");
  EXPECT_EQ(GetProgAssoc(".zefd"), "zefview %f");
  EXPECT_EQ(GetProgAssoc("unknownext"), "");
  for (const char* V : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_DIRS"})
    unsetenv(V);
}

TEST_F(FileSys, TextFiles) {
  Put("u8", "\xEF\xBB\xBFx");
  Put("u16", "\xFF\xFEx\0");
  // The explicit length of 4 keeps the embedded zero bytes in the string.
  Put("u32", std::string("\xFF\xFE\0\0", 4));
  Put("rtf", "{\\rtf1");
  Put("short", "a");
  EXPECT_EQ(CheckTextFileType(Path("u8")), tftUTF8);
  EXPECT_EQ(CheckTextFileType(Path("u16")), tftUnicode_le);
  EXPECT_EQ(CheckTextFileType(Path("u32")), tftUnicode4_le);
  EXPECT_EQ(CheckTextFileType(Path("rtf")), tftRTF);
  EXPECT_EQ(CheckTextFileType(Path("short")), tftUnknown);
  EXPECT_EQ(CheckTextFileType(Path("missing")), tftUnknown);
  // A lone CR becomes CRLF and an existing CRLF is left as it is. Writing back to the same path
  // also works, as shown below.
  Put("cr", "a\rb\r\nc\r");
  EnsureCRLFInFile(Path("cr"), Path("crlf"));
  EXPECT_EQ(Get("crlf"), "a\r\nb\r\nc\r\n");
  EnsureCRLFInFile(Path("cr"), Path("cr"));
  EXPECT_EQ(Get("cr"), "a\r\nb\r\nc\r\n");
  AppendToTextFile(Path("log"), "first");
  TStringList L;
  L.Add("second");
  L.Add("third");
  AppendToTextFile(Path("log"), L);
  EXPECT_EQ(Get("log"), "first\r\nsecond\r\nthird\r\n");
  int32_t N = 0;
  // When the file has fewer lines than asked for, the array is padded at the front with empty
  // strings and N gets the real count, 3.
  EXPECT_EQ(ReadLastNLinesOfTextFile(Path("log"), 5, N),
            (TStrArray{"", "", "first", "second", "third"}));
  EXPECT_EQ(N, 3);
  EXPECT_EQ(ReadLastNLinesOfTextFile(Path("log"), 2, N), (TStrArray{"second", "third"}));
  TTextFile F;
  AssignFile(F, Path("log"));
  Reset(F);
  EXPECT_EQ(ReadNextWordInTextFile(F), "first");
  EXPECT_EQ(ReadNextWordInTextFile(F), "second");
  std::vector<double> Feedback;
  std::string Many;
  for (int i = 0; i < 2500; ++i) Many += "line\n";
  Put("many", Many);
  // Feedback comes every 1000 lines, so 2500 lines report 1000 and 2000.
  EXPECT_EQ(CountLinesInTextFile(Path("many"), [&](TObject*, double n) { Feedback.push_back(n); }),
            2500);
  EXPECT_EQ(Feedback, (std::vector<double>{1000, 2000}));
  // Counting on an open file leaves it positioned at the start again: the next word read is
  // "first" once more.
  EXPECT_EQ(CountLinesInTextFile(F, nullptr), 3);
  EXPECT_EQ(ReadNextWordInTextFile(F), "first");
  Put("find", "abc\r\nxyZ Needle\r\n");
  // A case-insensitive search finds "Needle" and a case-sensitive search for "needle" does not.
  // Limited to the first 7 bytes, even "Needle" is missed, since it lies further in. 0 means no
  // match.
  EXPECT_EQ(DetectStringInFile(Path("find"), "needle", true, 100), 8);
  EXPECT_EQ(DetectStringInFile(Path("find"), "needle", false, 100), 0);
  EXPECT_EQ(DetectStringInFile(Path("find"), "Needle", false, 7), 0);
  std::string Line;
  // On a match the whole matching line is returned in Line. With no match the result is 0 and Line
  // is cleared.
  EXPECT_EQ(FindFirstMatchInTextFile(Path("find"), "NEEDLE", true, Line), 5);
  EXPECT_EQ(Line, "xyZ Needle");
  EXPECT_EQ(FindFirstMatchInTextFile(Path("find"), "hay", true, Line), 0);
  EXPECT_EQ(Line, "");
}


TEST_F(FileSys, AscHeader) {
  // CRLF, LF and CR line ends are all accepted, and flags are TRUE or FALSE in any case, split by
  // blanks or tabs. The first three flags are required: a missing or unknown one gives -3, while
  // an unknown fourth flag is simply false. A zero or non-numeric first count gives -1, and a
  // negative second count gives -2 with the first count kept.
  const AscCase Cases[] = {
      {"Series 7\r\n120 rows\r\n3\r\nTRUE FALSE\tTRUE true\r\n",
       0,
       120,
       3,
       {true, false, true, true}},
      {"h\n5\n6\nfalse false false\n", 0, 5, 6, {false, false, false, false}},
      {"h\r5\r6\rTRUE TRUE TRUE maybe\r", 0, 5, 6, {true, true, true, false}},
      {"h\n0\n4\nTRUE TRUE TRUE\n", -1, 0, 0, {false, false, false, false}},
      {"h\nx\n", -1, 0, 0, {false, false, false, false}},
      {"h\n3\n-2\n", -2, 3, 0, {false, false, false, false}},
      {"h\n3\n2\nTRUE TRUE YES\n", -3, 3, 2, {true, true, false, false}},
      {"h\n3\n2\nTRUE\n", -3, 3, 2, {true, false, false, false}},
      {"", -1, 0, 0, {false, false, false, false}},
  };
  for (const AscCase& C : Cases) ExpectAscHeader(C, false);
  std::string Header;
  int32_t A, B;
  bool F1, F2, F3, F4;
  // The Latin-1 é in the header comes back encoded as UTF-8.
  Put("h.asc", "T\xE9te\n1\n1\nTRUE TRUE TRUE\n1\n");
  ASSERT_EQ(ReadHeaderOfASC(Path("h.asc"), Header, A, B, F1, F2, F3, F4), 0);
  EXPECT_EQ(Header, "T\xC3\xA9te");
  EXPECT_THROW(ReadHeaderOfASC(Path("missing.asc"), Header, A, B, F1, F2, F3, F4), EFOpenError);
}

// Every value takes a byte at the least, so counts beyond the rest of the file are refused
// before a caller allocates for them. The rest is measured from where the header ends.
TEST_F(FileSys, AscHeaderRefusesCountsTheRestOfTheFileCannotHold) {
  const std::string Head = "h\n3\n2\nTRUE TRUE TRUE\n";
  // The rest of the file is 360 bytes. A first count of 361 fails with -1 on its own. 2 x 181 =
  // 362 fails with -2 and the second count set to 0, and 1 x 2147483647 does the same without
  // overflowing. 2 x 180 = 360 fits exactly.
  const AscCase Cases[] = {
      {"h\n361\n1\nTRUE TRUE TRUE\n", -1, 0, 0, {}},
      {"h\n2147483647\n2147483647\nTRUE TRUE TRUE\n", -1, 0, 0, {}},
      {"h\n2\n181\nTRUE TRUE TRUE\n", -2, 2, 0, {}},
      {"h\n1\n2147483647\nTRUE TRUE TRUE\n", -2, 1, 0, {}},
      {"h\n2\n180\nTRUE TRUE TRUE\n", 0, 2, 180, {true, true, true, false}},
  };
  for (const AscCase& C : Cases) ExpectAscHeader(C, true);

  std::string Header;
  int32_t A, B;
  bool F1, F2, F3, F4;
  TStringStream Short(Head + "1 2 3");
  // 3 x 2 values need 6 bytes, and "1 2 3" has only 5.
  EXPECT_EQ(ReadHeaderOfASC(Short, Header, A, B, F1, F2, F3, F4), -2);
  TStringStream Enough(Head + "1 2 3\n4 5 6\n");
  EXPECT_EQ(ReadHeaderOfASC(Enough, Header, A, B, F1, F2, F3, F4), 0);
  TStringStream Offset("skipped" + Head + "123456");
  // The stream is read from its current position, past the 7 bytes of "skipped", so the 6 bytes
  // "123456" hold the 3 x 2 values.
  Offset.SetPosition(7);
  EXPECT_EQ(ReadHeaderOfASC(Offset, Header, A, B, F1, F2, F3, F4), 0);
  EXPECT_EQ(Header, "h");
}

TEST_F(FileSys, FileCopyReportsProgressAndKeepsTheDate) {
  std::string Big(20000, 'x');
  Put("src.bin", Big);
  // The source is read-only, yet the copy's mode is checked to be 0644.
  chmod(Path("src.bin").c_str(), 0444);
  FileSetDate(Path("src.bin"), EncodeDateTime(2020, 5, 6, 7, 8, 9, 0));
  std::vector<std::pair<int64_t, int64_t>> Calls;
  fs::create_directory(Dir / "out");
  // A directory target keeps the source's file name. Progress is reported twice at 0, then every
  // 8192 bytes, then at 20000.
  EXPECT_EQ(FileCopyFeedBk(Path("src.bin"), Path("out"), true,
                           [&](int64_t Done, int64_t Total) { Calls.emplace_back(Done, Total); }),
            0);
  EXPECT_EQ(Get("out/src.bin"), Big);
  EXPECT_EQ(Calls, (std::vector<std::pair<int64_t, int64_t>>{
                       {0, 20000}, {0, 20000}, {8192, 20000}, {16384, 20000}, {20000, 20000}}));
  EXPECT_EQ(FileAge(Path("out/src.bin")), FileAge(Path("src.bin")));
  struct stat St;
  ASSERT_EQ(stat(Path("out/src.bin").c_str(), &St), 0);
  EXPECT_EQ(St.st_mode & 0777, 0644u);
  // Copying a file onto itself returns 0. A missing source throws, and a target directory that
  // does not exist gives -2.
  EXPECT_EQ(FileCopyFeedBk(Path("src.bin"), Path("src.bin"), false, nullptr), 0);
  EXPECT_THROW(FileCopyFeedBk(Path("none"), Path("x"), false, nullptr), EInOutError);
  EXPECT_EQ(FileCopyFeedBk(Path("src.bin"), Path("nodir/x"), false, nullptr), -2);
  // An abort stops the copy, reports it and removes the incomplete file.
  EXPECT_EQ(FileCopyFeedBk(Path("src.bin"), Path("abort.bin"), false,
                           [](int64_t Done, int64_t) {
                             if (Done > 0) AbortAnyFileCopying();
                           }),
            -5);
  EXPECT_FALSE(fs::exists(Dir / "abort.bin"));
}

// The target lies inside the source, and the source holds a link back to itself. The copy must
// contain neither itself nor the link, and the callback's last count is the 3 files.
TEST_F(FileSys, CopyFileTreeCopiesEverythingOnce) {
  fs::create_directories(Dir / "src" / "a" / "b");
  Put("src/one", "1");
  Put("src/a/two", "22");
  Put("src/a/b/three", "333");
  fs::create_directory_symlink(Dir / "src", Dir / "src" / "a" / "loop");
  int32_t LastCount = 0;
  CopyFileTree(Path("src"), Path("src/a/copy"), false,
               [&](int64_t, int64_t, const std::string&, int32_t N) { LastCount = N; });
  EXPECT_EQ(Get("src/a/copy/one"), "1");
  EXPECT_EQ(Get("src/a/copy/a/b/three"), "333");
  EXPECT_FALSE(fs::exists(Dir / "src" / "a" / "copy" / "a" / "copy"));
  EXPECT_FALSE(fs::exists(Dir / "src" / "a" / "copy" / "a" / "loop"));
  EXPECT_EQ(LastCount, 3);
}

TEST(Passwords, LengthsAndAlphabet) {
  // The seed fixes the sequence of passwords. The sizes checked match the requested length plus
  // two digits, held to 6..16: 1 gives 6, 5 gives 7, 14 gives 16 and 20 gives 16.
  SetRandSeed(4);
  EXPECT_EQ(InventPassword(20).size(), 16u);
  EXPECT_EQ(InventPassword(1).size(), 6u);
  for (int i = 0; i < 50; ++i) {
    const std::string P = InventPassword(5);
    ASSERT_EQ(P.size(), 7u);
    // In every draw, length 5 starts with a vowel and length 10 with a consonant, and the last two
    // characters are digits.
    EXPECT_NE(std::string_view("aeiouy").find(P[0]), std::string_view::npos) << P;
    EXPECT_TRUE(isdigit(P[5]) && isdigit(P[6])) << P;
    const std::string Q = InventPassword(10);
    EXPECT_TRUE(isdigit(Q[6]) && isdigit(Q[7])) << Q;
    EXPECT_NE(std::string_view("bcdfghjklmnpqrstvwxz").find(Q[0]), std::string_view::npos) << Q;
  }
  bool Upper = false, Special = false;
  for (int i = 0; i < 50; ++i) {
    // With both options on, at least one upper-case letter and one of "_!$%#=" must appear
    // somewhere across the 50 passwords.
    const std::string P = InventPassword(14, true, true);
    ASSERT_EQ(P.size(), 16u);
    for (char C : P) {
      Upper = Upper || (C >= 'A' && C <= 'Z');
      Special = Special || std::string_view("_!$%#=").find(C) != std::string_view::npos;
    }
  }
  EXPECT_TRUE(Upper);
  EXPECT_TRUE(Special);
}

class UnivSaveDialog : public zef::test::TempDirTest {
protected:
  // The headless host answers the dialogs from queued replies. The name "Saver" appears in every
  // error message the dialog throws.
  void SetUp() override {
    TempDirTest::SetUp();
    SetHost(&Host);
    Dlg.SetName("Saver");
  }
  void TearDown() override {
    SetHost(nullptr);
    TempDirTest::TearDown();
  }
  THeadlessHost Host;
  TUnivSaveDialog Dlg{nullptr};
};

TEST_F(UnivSaveDialog, StandardDialogForcesTheExtensionAndAsksBeforeOverwriting) {
  Dlg.Parameters = "filter=\"Data|*.dat|All|*.*\" caption=\"Save data\" ext=dat";
  Put("old.dat", "x");
  // The answer "new.txt" becomes new.dat because the ext parameter forces the extension.
  Host.PushFileDialogAnswer(Path("new.txt"));
  ASSERT_TRUE(Dlg.Execute());
  EXPECT_EQ(Dlg.FileName, Path("new.dat"));
  EXPECT_EQ(Host.DialogTitles().back(), "Save data");
  std::vector<int> Replies{mrNo, mrYes};
  // The handler is called with Reply preset to mrNo. The first reply, mrNo, makes the dialog ask
  // for a file again, which uses up the second queued answer; mrYes then accepts.
  Dlg.OnOverwrite = [&](TObject*, const std::string& Name, int& Reply) {
    EXPECT_EQ(Name, Path("old.dat"));
    EXPECT_EQ(Reply, mrNo);
    Reply = Replies.front();
    Replies.erase(Replies.begin());
  };
  Host.PushFileDialogAnswer(Path("old.dat"));
  Host.PushFileDialogAnswer(Path("old.dat"));
  EXPECT_TRUE(Dlg.Execute());
  EXPECT_TRUE(Replies.empty());
  Host.PushDialogCancel();
  EXPECT_FALSE(Dlg.Execute());
  // mrAbort is not accepted as an overwrite reply and makes Execute throw.
  Dlg.OnOverwrite = [](TObject*, const std::string&, int& Reply) { Reply = mrAbort; };
  Host.PushFileDialogAnswer(Path("old.dat"));
  try {
    Dlg.Execute();
    FAIL();
  } catch (const EZEFFileSysError& E) {
    EXPECT_EQ(E.Message(), "Component \"Saver\": Invalid reply argument from overwrite dialog");
  }
  // With no overwrite handler, choosing an existing file throws.
  Dlg.OnOverwrite = nullptr;
  Host.PushFileDialogAnswer(Path("old.dat"));
  EXPECT_THROW(Dlg.Execute(), EZEFFileSysError);
}

TEST_F(UnivSaveDialog, ApplicationSelectionAndForbiddenDirectories) {
  // Without the standard dialog, Execute throws until OnFileSelect is assigned.
  Dlg.UseStandardDialog = false;
  try {
    Dlg.Execute();
    FAIL();
  } catch (const EZEFFileSysError& E) {
    EXPECT_EQ(E.Message(), "Component \"Saver\": File select dialog is not assigned");
  }
  std::vector<std::string> Offers{"/sys/locked/a.txt", "/home/u/b.txt"};
  // The handler gets Action preset to mrCancel and must set mrOk to accept the name it gives.
  Dlg.OnFileSelect = [&](TObject*, const std::string&, int& Action, std::string& Name) {
    EXPECT_EQ(Action, mrCancel);
    Name = Offers.front();
    Offers.erase(Offers.begin());
    Action = mrOk;
  };
  // The forbidden directory is matched ignoring case. The handler receives the chosen file's
  // directory with Reply preset to mrYes. Answering mrNo makes the dialog offer again, and the
  // next name is accepted.
  Dlg.ForbiddenDir = "/SYS/";
  std::vector<std::string> Forbidden;
  Dlg.OnForbiddenDir = [&](TObject*, const std::string& P, int& Reply) {
    EXPECT_EQ(Reply, mrYes);
    Forbidden.push_back(P);
    Reply = mrNo;
  };
  EXPECT_TRUE(Dlg.Execute());
  EXPECT_EQ(Dlg.FileName, "/home/u/b.txt");
  EXPECT_EQ(Forbidden, (std::vector<std::string>{"/sys/locked/"}));
  Offers = {"/sys/x"};
  // mrCancel from the forbidden-directory handler makes Execute return false.
  Dlg.OnForbiddenDir = [](TObject*, const std::string&, int& Reply) { Reply = mrCancel; };
  EXPECT_FALSE(Dlg.Execute());
  Offers = {"/home/u/c.txt"};
  // OnFileCheck lets a handler declare that the file exists, which brings on the overwrite
  // question, and mrCancel there ends with false.
  Dlg.OnFileCheck = [](TObject*, const std::string&, bool& Exists) { Exists = true; };
  Dlg.OnOverwrite = [](TObject*, const std::string&, int& Reply) { Reply = mrCancel; };
  EXPECT_FALSE(Dlg.Execute());
}

TEST_F(UnivSaveDialog, Parameters) {
  // Names are matched ignoring case ("N" finds n), a decimal comma is read as a point, and quotes
  // keep the blank inside a string value.
  Dlg.Parameters = "n=42 x=2,5 name=\"a b\"";
  EXPECT_EQ(Dlg.ExtractParamAsInt("N"), 42);
  EXPECT_DOUBLE_EQ(Dlg.ExtractParamAsDouble("x"), 2.5);
  EXPECT_EQ(Dlg.ExtractParamAsString("name"), "a b");
  EXPECT_EQ(Dlg.ExtractParamAsString("missing"), "");
  try {
    // A missing string gives "", but a missing integer throws with the parameter's name in the
    // message.
    Dlg.ExtractParamAsInt("depth");
    FAIL();
  } catch (const EZEFFileSysError& E) {
    EXPECT_EQ(E.Message(), "Component \"Saver\": depth is not specified in property Parameters");
  }
}

} // namespace
} // namespace zef

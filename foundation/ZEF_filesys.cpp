// File names, directories, text files, copying, passwords, the ASC header and
// TUnivSaveDialog, mapped onto Linux.
#include "ZEF_filesys.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "ZEF_stringl.h"
#include "controls/forms.h"
#include "rtl/datetime.h"
#include "rtl/files.h"
#include "rtl/mathfn.h"
#include "rtl/numconv.h"
#include "rtl/strings.h"

// Maps file names, directories, drives, text files, copying and save dialogs onto Linux paths and
// system calls. Path helpers accept both slash kinds. The directory functions split a mask into a
// directory and a pattern, then walk FindFiles results, depth first or breadth first. Trash moves,
// program association lookups and temp paths follow the XDG environment variables and their home
// defaults. The copy routines share one atomic abort flag: each copy call resets it at its start,
// and AbortAnyFileCopying sets it. TUnivSaveDialog repeats file selection until a name passes the
// forbidden-directory and overwrite checks.
extern char** environ;

namespace zef {

namespace {

// Atomic, so AbortAnyFileCopying can set it from another thread while a copy loop polls it between
// blocks.
std::atomic<bool> AbortCopying{false};

// ExtractDrive numbers letters from A as 0, so C is 2; this is the only drive that has a path (the
// root).
constexpr int32_t DriveC = 2;
// Upper bound on N in ReadLastNLinesOfTextFile; it limits the ring allocation however large a
// count is requested.
constexpr int32_t MaxLastLines = 1 << 20;
// Bytes kept per ASC header line; longer lines are still read to their end, but the excess is
// dropped.
constexpr std::size_t MaxHeaderLine = 1 << 20;
// Copy buffer size; FileCopyFeedBk takes any read shorter than this as the end of the source.
constexpr std::size_t CopyBlock = 8192;

// Both slash kinds count, so names written with backslashes split the same way.
bool IsDelim(char C) { return C == '\\' || C == '/'; }

std::size_t LastDelim(std::string_view S) { return S.find_last_of("\\/"); }

// The directory and the name pattern of a file mask.
struct TMask {
  std::string Dir;
  std::string Pattern;
};

TMask SplitMask(const std::string& FileMask) {
  const std::string N = NativePath(FileMask);
  TMask M{ExtractFilePath(N), ExtractFileName(N)};
  if (M.Pattern.empty()) M.Pattern = "*";
  return M;
}

// The subdirectories of Dir (hidden ones included, links to directories left out).
std::vector<std::string> SubDirs(const std::string& Dir) {
  std::vector<std::string> R;
  // The attribute test below keeps only real directories, so plain files and symlinked directories
  // from this search are dropped.
  for (const TSearchRec& S : FindFiles(Dir + "*", faDirectory | faHidden))
    if ((S.Attr & faDirectory) != 0 && (S.Attr & faSymLink) == 0 && S.Name != "." && S.Name != "..")
      R.push_back(IncludeTrailingPathDelimiter(Dir + S.Name));
  return R;
}

// Visits the files of a mask, with FeedBack before each directory.
template <class F>
void WalkFiles(const std::string& Dir, const std::string& Pattern, bool Recursive,
               const TScanFilesFeedback& FeedBack, int32_t& Count, F&& Visit) {
  // FeedBack gets the directory about to be scanned and the number of files visited so far in the
  // whole walk.
  if (FeedBack) FeedBack(Dir, Count);
  // Attribute 0 asks for plain entries only; subdirectories are reached through SubDirs, not
  // through this search.
  for (const TSearchRec& S : FindFiles(Dir + Pattern, 0)) {
    Visit(Dir + S.Name);
    // Count is shared by reference across the recursion, so it keeps running over all directories.
    ++Count;
  }
  // Depth first: a directory's own files are visited before any of its subdirectories.
  if (Recursive)
    for (const std::string& Sub : SubDirs(Dir))
      WalkFiles(Sub, Pattern, true, FeedBack, Count, Visit);
}

// Every drive except 2 gets an empty path, which DiskIsReadOnly and DiskFreeExtended treat as a
// missing drive.
std::string PathOfDrive(uint8_t Drive) { return Drive == DriveC ? "/" : std::string(); }

// Percent-encoding of a path for a trash info file (RFC 2396: unreserved characters and "/"
// stay).
std::string EncodeTrashPath(std::string_view Path) {
  static constexpr char Hex[] = "0123456789ABCDEF";
  std::string R;
  for (char C : Path) {
    // Taken unsigned so that each byte of a multi-byte UTF-8 character indexes Hex correctly; for
    // example, a space (0x20) becomes "%20".
    const uint8_t B = static_cast<uint8_t>(C);
    if ((B >= 'a' && B <= 'z') || (B >= 'A' && B <= 'Z') || (B >= '0' && B <= '9') ||
        std::string_view("-_.!~*'()/").find(C) != std::string_view::npos) {
      R += C;
    } else {
      R += '%';
      R += Hex[B >> 4];
      R += Hex[B & 15];
    }
  }
  return R;
}

std::string TrashDir() {
  const std::string DataHome = GetEnviroVar("XDG_DATA_HOME");
  // The result always ends in "/Trash/", so callers append "files" or "info" directly.
  if (!DataHome.empty()) return IncludeTrailingPathDelimiter(DataHome) + "Trash/";
  return IncludeTrailingPathDelimiter(GetEnviroVar("HOME")) + ".local/share/Trash/";
}

bool WriteAll(int Fd, const char* Data, std::size_t N) {
  // write may accept fewer bytes than asked, so the loop advances until all N are out. EINTR is
  // retried; a zero or failed write returns false.
  while (N > 0) {
    const ssize_t W = ::write(Fd, Data, N);
    if (W < 0 && errno == EINTR) continue;
    if (W <= 0) return false;
    Data += W;
    N -= static_cast<std::size_t>(W);
  }
  return true;
}

// Moves one file to the trash: its info file reserves the name first, then the file moves
// (or is copied and deleted when the trash lies on another file system).
bool MoveOneToTrash(const std::string& File) {
  // An absolute path is needed because the info file records where the file came from.
  const std::string Abs = ExpandFileName(File);
  const std::string Trash = TrashDir();
  // Both trash subdirectories must exist before a name can be reserved in them.
  if (!ForceDirectories(Trash + "files") || !ForceDirectories(Trash + "info")) return false;
  const std::string Name = ExtractFileName(Abs);
  const std::string Ext = ExtractFileExt(Name);
  // Example: "notes.txt" gives Ext ".txt" and Base "notes", so the candidates are "notes.txt",
  // then "notes.2.txt", "notes.3.txt" and so on.
  const std::string Base = Name.substr(0, Name.size() - Ext.size());
  for (int k = 1; k < 10000; ++k) {
    const std::string Candidate = k == 1 ? Name : Base + "." + std::to_string(k) + Ext;
    const std::string Info = Trash + "info/" + Candidate + ".trashinfo";
    // O_EXCL makes creating the info file atomic. An existing entry of that name fails with EEXIST
    // and moves to the next candidate; any other error ends the attempt.
    const int Fd = ::open(Info.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0600);
    if (Fd < 0) {
      if (errno == EEXIST) continue;
      return false;
    }
    // The info records the percent-encoded absolute path and the local time of deletion.
    const std::string Text = "[Trash Info]\nPath=" + EncodeTrashPath(Abs) +
                             "\nDeletionDate=" + FormatDateTime("yyyy-mm-dd\"T\"hh:nn:ss", Now()) +
                             "\n";
    const bool Written = WriteAll(Fd, Text.data(), Text.size());
    ::close(Fd);
    const std::string Target = Trash + "files/" + Candidate;
    bool Moved = Written && ::rename(Abs.c_str(), Target.c_str()) == 0;
    // rename cannot cross file systems and fails with EXDEV. Only then does the file get copied
    // with its attributes and the original deleted.
    if (!Moved && Written && errno == EXDEV)
      Moved = FileCopyFeedBk(Abs, Target, true, nullptr) == 0 && DeleteFile(Abs);
    // The reserved info file is removed again so that no trash entry is left without its file.
    if (!Moved) ::unlink(Info.c_str());
    return Moved;
  }
  // Reached only when all 9999 candidate names already have info files.
  return false;
}

std::vector<std::string> XdgDirs(const char* HomeVar, const char* HomeDefault, const char* DirsVar,
                                 const char* DirsDefault) {
  std::vector<std::string> R;
  // The home entry always comes first (the variable, or HOME plus the default), so user settings
  // are searched before system ones.
  std::string Home = GetEnviroVar(HomeVar);
  if (Home.empty()) Home = IncludeTrailingPathDelimiter(GetEnviroVar("HOME")) + HomeDefault;
  R.push_back(IncludeTrailingPathDelimiter(Home));
  std::string Dirs = GetEnviroVar(DirsVar);
  if (Dirs.empty()) Dirs = DirsDefault;
  // Empty pieces from "::" or a trailing colon are skipped; every kept entry ends in "/".
  for (const std::string& D : SplitString(Dirs, ':'))
    if (!D.empty()) R.push_back(IncludeTrailingPathDelimiter(D));
  return R;
}

// The MIME type the shared MIME database gives to "*.ext" (the highest weight wins).
std::string MimeTypeOfExtension(const std::string& Ext) {
  // Case-insensitive: both the wanted glob and every file glob are lowercased before comparing.
  const std::string Glob = "*." + LowerCase(Ext);
  std::string Best;
  int Weight = -1;
  for (const std::string& D :
       XdgDirs("XDG_DATA_HOME", ".local/share", "XDG_DATA_DIRS", "/usr/local/share:/usr/share")) {
    std::ifstream In(D + "mime/globs2");
    for (std::string Line; std::getline(In, Line);) {
      if (Line.empty() || Line[0] == '#') continue;
      const std::vector<std::string> F = SplitString(Line, ':');
      // globs2 lines have the form weight:type:glob; lines with fewer than three fields, or
      // another glob, are skipped.
      if (F.size() < 3 || LowerCase(F[2]) != Glob) continue;
      int32_t W = 0;
      // A weight that does not parse skips the line. On equal weights, the first line read is
      // kept.
      if (TryStrToInt(F[0], W) && W > Weight) {
        Weight = W;
        Best = F[1];
      }
    }
    // The first directory in XdgDirs order that yields any globs2 match decides. Its older globs
    // file, in type:glob form, is read only when globs2 had nothing.
    if (!Best.empty()) return Best;
    std::ifstream Old(D + "mime/globs");
    for (std::string Line; std::getline(Old, Line);) {
      const std::size_t Colon = Line.find(':');
      if (Line.empty() || Line[0] == '#' || Colon == std::string::npos) continue;
      if (LowerCase(Line.substr(Colon + 1)) == Glob) return Line.substr(0, Colon);
    }
  }
  return {};
}

// The first desktop entry listed for Mime in the [Default Applications] (or
// [Added Associations]) group of a mimeapps.list or defaults.list file.
std::string DefaultAppOfMime(const std::string& Mime) {
  std::vector<std::string> Lists;
  // Search order: mimeapps.list in the config directories first, then mimeapps.list and
  // defaults.list under each data directory's applications folder.
  for (const std::string& D : XdgDirs("XDG_CONFIG_HOME", ".config", "XDG_CONFIG_DIRS", "/etc/xdg"))
    Lists.push_back(D + "mimeapps.list");
  for (const std::string& D :
       XdgDirs("XDG_DATA_HOME", ".local/share", "XDG_DATA_DIRS", "/usr/local/share:/usr/share")) {
    Lists.push_back(D + "applications/mimeapps.list");
    Lists.push_back(D + "applications/defaults.list");
  }
  for (const std::string& L : Lists) {
    std::ifstream In(L);
    bool InGroup = false;
    for (std::string Line; std::getline(In, Line);) {
      // Trimmed, so indented group headers and keys with spaces around "=" still compare equal.
      Line = Trim(Line);
      if (!Line.empty() && Line[0] == '[') {
        // Any other group header stops matching until one of these two groups begins again.
        InGroup = Line == "[Default Applications]" || Line == "[Added Associations]";
        continue;
      }
      const std::size_t Eq = Line.find('=');
      if (!InGroup || Eq == std::string::npos || Trim(Line.substr(0, Eq)) != Mime) continue;
      // Example: "text/plain=a.desktop;b.desktop;" returns "a.desktop"; empty list items are
      // skipped.
      for (const std::string& App : SplitString(Line.substr(Eq + 1), ';'))
        if (!Trim(App).empty()) return Trim(App);
    }
  }
  return {};
}

// The Exec line of a desktop entry.
std::string ExecOfDesktopEntry(const std::string& Id) {
  for (const std::string& D :
       XdgDirs("XDG_DATA_HOME", ".local/share", "XDG_DATA_DIRS", "/usr/local/share:/usr/share")) {
    // The id is joined directly under applications/; a missing file just yields an empty stream,
    // and the next directory is tried.
    std::ifstream In(D + "applications/" + Id);
    bool InEntry = false;
    for (std::string Line; std::getline(In, Line);) {
      if (!Line.empty() && Line[0] == '[') {
        InEntry = Trim(Line) == "[Desktop Entry]";
        continue;
      }
      // rfind at position 0 is a prefix test, so a key such as "TryExec=" does not match. The
      // value is returned without any expansion.
      if (InEntry && Line.rfind("Exec=", 0) == 0) return Trim(Line.substr(5));
    }
  }
  return {};
}

// A line reader for the ASC header: lines end in CR LF, LF or CR.
class TLineReader {
public:
  explicit TLineReader(TStream& S) : FStream(S) {}
  // Returns false only when not a single byte could be read. A last line without a terminator
  // still returns true, and an empty line returns true with Line empty.
  bool ReadLine(std::string& Line) {
    Line.clear();
    bool Any = false;
    uint8_t B;
    while (Next(B)) {
      Any = true;
      if (B == '\n') return true;
      if (B == '\r') {
        uint8_t C;
        // A CR followed by another byte puts that byte back by stepping FPos back. This works even
        // across a refill, because the refill leaves the peeked byte at index 0.
        if (Next(C) && C != '\n') --FPos;
        return true;
      }
      // Bytes past MaxHeaderLine are consumed but not stored, so the next call still starts on the
      // following line.
      if (Line.size() < MaxHeaderLine) Line += static_cast<char>(B);
    }
    return Any;
  }

private:
  bool Next(uint8_t& B) {
    if (FPos == FCount) {
      // A negative Read result is taken as the end of the stream.
      FCount = static_cast<std::size_t>(std::max<int64_t>(0, FStream.Read(FBuf, sizeof FBuf)));
      FPos = 0;
      if (FCount == 0) return false;
    }
    B = FBuf[FPos++];
    return true;
  }

public:
  // The bytes after the last line read: those still buffered and those left in the stream.
  int64_t Unread() const {
    // The stream position already lies past the buffered bytes, so the unconsumed buffer and the
    // stream's remaining size are added together.
    return static_cast<int64_t>(FCount - FPos) +
           std::max<int64_t>(0, FStream.Size() - FStream.Position());
  }

private:
  TStream& FStream;
  // FBuf[FPos..FCount) holds bytes read from the stream but not yet returned by Next; FPos ==
  // FCount means it must be refilled.
  uint8_t FBuf[4096];
  std::size_t FPos = 0;
  std::size_t FCount = 0;
};

bool ReadPositive(const std::string& Line, int32_t& Value) {
  std::size_t i = 0;
  while (i < Line.size() && (Line[i] == ' ' || Line[i] == '\t')) ++i;
  if (i < Line.size() && (Line[i] == '+' || Line[i] == '-')) ++i;
  if (i >= Line.size() || Line[i] < '0' || Line[i] > '9') return false;
  std::size_t Pos = 1;
  // Tabs become spaces before ScanDecimal parses from position 1; a result of zero or below is
  // refused.
  Value = ScanDecimal(ReplaceCharInString(Line, '\t', ' '), Pos);
  return Value > 0;
}

} // namespace

// ---- Names and paths ------------------------------------------------------------------------

std::string StripPath(std::string_view FName) {
  // Example: "a/b\\c.txt" gives "c.txt"; a name without any delimiter comes back whole.
  const std::size_t D = LastDelim(FName);
  return std::string(D == std::string_view::npos ? FName : FName.substr(D + 1));
}

std::string StripExtension(std::string_view FName) {
  const std::size_t D = LastDelim(FName);
  const std::size_t Start = D == std::string_view::npos ? 0 : D + 1;
  // The last dot counts only if it lies in the file name: "a/b.tar.gz" gives "a/b.tar", but
  // "dir.v1/file" is returned unchanged.
  const std::size_t Dot = FName.rfind('.');
  return std::string(Dot == std::string_view::npos || Dot < Start ? FName : FName.substr(0, Dot));
}

std::string InsertBeforeFileExt(std::string_view InsString, std::string_view FName) {
  const std::size_t D = LastDelim(FName);
  const std::size_t Start = D == std::string_view::npos ? 0 : D + 1;
  // The first dot of the file name is used here, unlike StripExtension: inserting "_x" into
  // "a/b.tar.gz" gives "a/b_x.tar.gz", and a name without a dot gets the text at its end.
  const std::size_t Dot = FName.find('.', Start);
  std::string R(FName);
  R.insert(Dot == std::string_view::npos ? R.size() : Dot, InsString);
  return R;
}

std::string EnsureDefaultFileExt(std::string_view FName, std::string_view DefExt) {
  // Example: "report" with "txt" or ".txt" gives "report.txt"; a name that already has any
  // extension, or an empty DefExt, is left as it is.
  if (DefExt.empty() || !ExtractFileExt(FName).empty()) return std::string(FName);
  return std::string(FName) + (DefExt[0] == '.' ? "" : ".") + std::string(DefExt);
}

std::string ParentDir(std::string_view Path) {
  // One trailing delimiter is dropped first, so "/a/b/" and "/a/b" both give "/a/"; a bare name
  // gives an empty string.
  if (!Path.empty() && IsDelim(Path.back())) Path.remove_suffix(1);
  const std::size_t D = LastDelim(Path);
  return D == std::string_view::npos ? std::string() : std::string(Path.substr(0, D + 1));
}

bool IsRootDir(std::string_view Path) {
  const std::string P = StripLTBlanks(Path);
  if (P == "/") return true;
  // Besides "/", a drive root such as "C:\" or "C:/" also counts.
  return P.size() == 3 && P[1] == ':' && IsDelim(P[2]);
}

std::string AbridgeFilePath(std::string_view FName, int32_t MaxLeng) {
  // The separator is backslash if the path has any backslash, otherwise slash.
  const char Sep = FName.find('\\') != std::string_view::npos ? '\\' : '/';
  std::string S(FName);
  std::size_t Cur = S.find(Sep);
  if (Cur == std::string::npos) return S;
  // Replaces directory components from the left with "..", one per pass, until the length drops
  // below MaxLeng or only the last component is left. Example: "/home/user/docs/file.txt" with
  // MaxLeng 15 becomes "/../../../file.txt", 18 characters, because the file name is never
  // shortened.
  while (static_cast<int64_t>(Utf8Length(S)) >= MaxLeng) {
    const std::size_t Next = S.find(Sep, Cur + 1);
    if (Next == std::string::npos) break;
    S.replace(Cur + 1, Next - Cur - 1, "..");
    // After the replacement, the separator that followed the shortened component sits 3 characters
    // after the old Cur.
    Cur += 3;
  }
  return S;
}

int32_t ExtractDrive(std::string_view Path) {
  // Example: "c:\x" gives 2; a path without a colon at index 1 gives -1.
  if (Path.size() < 2 || Path[1] != ':') return -1;
  const char L = UpCase(Path[0]);
  return L >= 'A' && L <= 'Z' ? L - 'A' : -1;
}

bool IsFN83CompliantPath(std::string_view Path) {
  static constexpr std::string_view Extra = "!#$%&'()-.:@\\^_`{}~";
  // all_of is true for an empty path, so "" passes.
  return std::all_of(Path.begin(), Path.end(), [](char C) {
    return (C >= '0' && C <= '9') || (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') ||
           Extra.find(C) != std::string_view::npos;
  });
}

bool IsDOS83Path(std::string_view Path) {
  if (!IsFN83CompliantPath(Path)) return false;
  std::size_t Start = 0;
  for (;;) {
    // Segments end at a backslash or a dot. A segment before a delimiter may have at most 8
    // characters, and the final one at most 9. Example: "ABCDEFGH.TXT" passes. A slash fails
    // already in IsFN83CompliantPath.
    const std::size_t End = Path.find_first_of("\\.", Start);
    const std::size_t Len = (End == std::string_view::npos ? Path.size() : End) - Start;
    if (Len > (End == std::string_view::npos ? 9u : 8u)) return false;
    if (End == std::string_view::npos) return true;
    Start = End + 1;
  }
}

bool IsValidFileName(std::string_view FName) {
  // An empty name passes, since it has no refused character and is neither "." nor "..".
  return FName.find_first_of("/<>?\\|*:") == std::string_view::npos && FName != "." &&
         FName != "..";
}

std::string ReplaceInvalidFileNameChars(std::string_view FName, char32_t ReplaceChar) {
  // The replacement is UTF-8 encoded, so one replaced byte may turn into several bytes.
  const std::string Rep = Utf8Encode(ReplaceChar);
  // "." and ".." are replaced whole, because they are refused as names even though their
  // characters are allowed.
  if (FName == ".") return Rep;
  if (FName == "..") return Rep + Rep;
  std::string R;
  for (char C : FName) {
    if (std::string_view("*/:<>?\\|").find(C) != std::string_view::npos)
      R += Rep;
    else
      R += C;
  }
  return R;
}

std::string DOSToWinPath(std::string_view Path) {
  // Resolves the case of each component against the disk. An exact lstat hit keeps the component
  // as given; otherwise the first case-insensitive match from readdir is used. Example: "/HOME/x"
  // becomes "/home/x" when only "/home" exists.
  const std::string Full = ExpandFileName(NativePath(Path));
  if (Full.empty()) return {};
  const bool Trailing = Full.size() > 1 && Full.back() == '/';
  // Full is absolute, so its leading "/" is skipped before splitting.
  const std::vector<std::string> Parts = SplitString(Full.substr(1), '/');
  std::string R = "/";
  for (std::size_t i = 0; i < Parts.size(); ++i) {
    const std::string& Part = Parts[i];
    if (Part.empty()) continue;
    std::string Found;
    struct stat St;
    if (::lstat((R + Part).c_str(), &St) == 0) {
      Found = Part;
    } else if (DIR* D = ::opendir(R.c_str())) {
      while (dirent* E = ::readdir(D))
        if (SameText(E->d_name, Part)) {
          Found = E->d_name;
          break;
        }
      ::closedir(D);
    }
    // At the first component with no match at all, that component and the rest are appended as
    // given.
    if (Found.empty()) {
      for (std::size_t k = i; k < Parts.size(); ++k)
        R += Parts[k] + (k + 1 < Parts.size() ? "/" : "");
      return R + (Trailing && !Parts.back().empty() ? "/" : "");
    }
    R += Found;
    // A trailing slash of the input is kept on the last component.
    if (i + 1 < Parts.size() || Trailing) R += '/';
  }
  return R;
}

// ---- Directories and drives -----------------------------------------------------------------

bool DirExists(const std::string& Dir) { return DirectoryExists(Dir); }

bool DirEmpty(const std::string& Dir) {
  DIR* D = ::opendir(NativePath(Dir).c_str());
  // A directory that cannot be opened, for example a missing one, counts as empty.
  if (D == nullptr) return true;
  bool Empty = true;
  while (dirent* E = ::readdir(D))
    if (std::string_view(E->d_name) != "." && std::string_view(E->d_name) != "..") {
      Empty = false;
      break;
    }
  ::closedir(D);
  return Empty;
}

bool DirIsReadOnly(const std::string& Dir) {
  // Probes by creating a test file with O_EXCL; any failure, including an already existing test
  // file or a missing directory, reports read-only.
  const std::string Test = IncludeTrailingPathDelimiter(NativePath(Dir)) + "$%$LO%$.$$$";
  const int Fd = ::open(Test.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0600);
  if (Fd < 0) return true;
  ::close(Fd);
  ::unlink(Test.c_str());
  return false;
}

bool DiskIsReadOnly(uint8_t Drive) {
  const std::string Root = PathOfDrive(Drive);
  // An unknown drive counts as read-only.
  return Root.empty() || DirIsReadOnly(Root);
}

uint32_t GetDiskDriveType(uint8_t Drive) {
  if (Drive > 25) return 0;
  // Numbers above 25 give 0, drive 2 gives 3, and every other letter gives 1.
  return Drive == DriveC ? 3 : 1;
}

int64_t DiskFreeExtended(uint8_t Drive) {
  const std::string Root = PathOfDrive(Drive);
  struct statvfs S;
  if (Root.empty() || ::statvfs(Root.c_str(), &S) != 0) return -1;
  // f_bavail times f_frsize is the space available to unprivileged processes, in bytes; -1 means
  // an unknown drive or a failed statvfs.
  return static_cast<int64_t>(S.f_bavail) * static_cast<int64_t>(S.f_frsize);
}

void BuildDriveList(TStringList& List) {
  List.Clear();
  List.Add("C:");
}

int32_t GetFileSize(const std::string& FName) {
  const int64_t S = FileSizeByName(FName);
  // Sizes above INT32_MAX are clamped rather than wrapped; -1 is passed on from FileSizeByName.
  return S < 0 ? -1 : static_cast<int32_t>(std::min<int64_t>(S, INT32_MAX));
}

std::string FileDetect(const std::string& FName) {
  // An existing FName is returned at once as a full path; otherwise the search starts in the
  // subdirectories of its directory.
  if (FileExists(FName)) return ExpandFileName(NativePath(FName));
  const TMask M = SplitMask(FName);
  // Breadth first: the directories still to visit are Pending[Next..].
  std::vector<std::string> Pending = SubDirs(M.Dir);
  for (std::size_t Next = 0; Next < Pending.size(); ++Next) {
    // Moving the entry out is fine, because index Next is never read again; later push_backs may
    // reallocate Pending without touching Dir.
    const std::string Dir = std::move(Pending[Next]);
    // The pattern is tested as a literal name, and the first hit is at the shallowest depth that
    // has one.
    if (FileExists(Dir + M.Pattern)) return ExpandFileName(Dir + M.Pattern);
    std::vector<std::string> More = SubDirs(Dir);
    std::move(More.begin(), More.end(), std::back_inserter(Pending));
  }
  return {};
}

int32_t DeleteFiles(const std::string& FileMask) {
  const TMask M = SplitMask(FileMask);
  int32_t N = 0;
  // Only the mask's own directory is searched; the result counts successful deletions only.
  for (const TSearchRec& S : FindFiles(M.Dir + M.Pattern, 0))
    if (DeleteFile(M.Dir + S.Name)) ++N;
  return N;
}

int32_t MoveToRecycleBin(const std::string& FileMask) {
  const TMask M = SplitMask(FileMask);
  int32_t N = 0;
  // faHidden includes dot files; the result counts files actually moved.
  for (const TSearchRec& S : FindFiles(M.Dir + M.Pattern, faHidden))
    if (MoveOneToTrash(M.Dir + S.Name)) ++N;
  return N;
}

std::string DelDirTree(const std::string& Dir) {
  const std::string D = IncludeTrailingPathDelimiter(NativePath(Dir));
  if (DIR* H = ::opendir(D.c_str())) {
    // All names are collected before anything is removed, so the directory is not changed while
    // readdir walks it.
    std::vector<std::string> Names;
    while (dirent* E = ::readdir(H))
      if (std::string_view(E->d_name) != "." && std::string_view(E->d_name) != "..")
        Names.emplace_back(E->d_name);
    ::closedir(H);
    for (const std::string& Name : Names) {
      const std::string P = D + Name;
      struct stat St;
      // lstat does not follow links, so a symlink to a directory is unlinked rather than emptied.
      if (::lstat(P.c_str(), &St) == 0 && S_ISDIR(St.st_mode)) {
        const std::string Failed = DelDirTree(P);
        // Returns empty on success, otherwise the path of the first entry that could not be
        // removed; deletion stops there.
        if (!Failed.empty()) return Failed;
      } else if (::unlink(P.c_str()) != 0) {
        return P;
      }
    }
  }
  // Also reached when the directory could not be opened, so rmdir decides the result.
  const std::string Self = ExcludeTrailingPathDelimiter(D);
  return ::rmdir(Self.c_str()) == 0 ? std::string() : Self;
}

void SetAllFilenameCase(const std::string& FileMask, bool Upper) {
  const TMask M = SplitMask(FileMask);
  for (const TSearchRec& S : FindFiles(M.Dir + M.Pattern, faDirectory | faHidden)) {
    // Subdirectories are found only when their names match the pattern, so recursion reaches only
    // matching directories.
    if (S.Name == "." || S.Name == "..") continue;
    const std::string NewName = Upper ? UpperCase(S.Name) : LowerCase(S.Name);
    std::string Path = M.Dir + S.Name;
    // If the rename fails, the old path is still used for the recursion below.
    if (NewName != S.Name && ::rename(Path.c_str(), (M.Dir + NewName).c_str()) == 0)
      Path = M.Dir + NewName;
    if ((S.Attr & faDirectory) != 0 && (S.Attr & faSymLink) == 0)
      SetAllFilenameCase(IncludeTrailingPathDelimiter(Path) + M.Pattern, Upper);
  }
}

void ScanFilesToStrList(const std::string& FileMask, bool Recursive, TStringList* List,
                        const TScanFilesFeedback& FeedBack) {
  // A null list does nothing, and FeedBack is not called.
  if (List == nullptr) return;
  const TMask M = SplitMask(FileMask);
  int32_t Count = 0;
  WalkFiles(M.Dir, M.Pattern, Recursive, FeedBack, Count,
            [List](const std::string& F) { List->Add(ExpandFileName(F)); });
}

int32_t CountFiles(const std::string& FileMask, bool Recursive,
                   const TScanFilesFeedback& FeedBack) {
  const TMask M = SplitMask(FileMask);
  int32_t Count = 0;
  WalkFiles(M.Dir, M.Pattern, Recursive, FeedBack, Count, [](const std::string&) {});
  return Count;
}

std::string GetSystemDir() { return "/usr/lib"; }

std::string GetWindowsDir() { return "/usr"; }

std::string GetTempDir() {
  const std::string T = GetEnviroVar("TMPDIR");
  // TMPDIR is used only if it is set and exists; otherwise "/tmp". The result ends in "/".
  return IncludeTrailingPathDelimiter(T.empty() || !DirectoryExists(T) ? "/tmp" : T);
}

std::string GetEnviroVar(std::string_view Name) {
  if (Name.empty()) return {};
  for (char** E = environ; E != nullptr && *E != nullptr; ++E) {
    const std::string_view Entry(*E);
    const std::size_t Eq = Entry.find('=');
    // Names compare case-insensitively, so "home" finds HOME; the first matching entry wins. An
    // empty name gives an empty result.
    if (Eq != std::string_view::npos && SameText(Entry.substr(0, Eq), Name))
      return std::string(Entry.substr(Eq + 1));
  }
  return {};
}

std::string GetProgAssoc(std::string_view Ext) {
  // Example: ".pdf" and "pdf" give the same lookup: extension to MIME type, to desktop entry id,
  // to its Exec line. Any step without a result gives an empty string.
  if (!Ext.empty() && Ext[0] == '.') Ext.remove_prefix(1);
  if (Ext.empty()) return {};
  const std::string Mime = MimeTypeOfExtension(std::string(Ext));
  if (Mime.empty()) return {};
  const std::string App = DefaultAppOfMime(Mime);
  return App.empty() ? std::string() : ExecOfDesktopEntry(App);
}

// ---- Text files -----------------------------------------------------------------------------

TTextfileType CheckTextFileType(const std::string& FName) {
  uint8_t B[4] = {0, 0, 0, 0};
  const int Fd = ::open(NativePath(FName).c_str(), O_RDONLY);
  if (Fd < 0) return tftUnknown;
  // A failed or short read leaves N below the needed length, so Starts is false for the longer
  // patterns.
  const ssize_t N = ::read(Fd, B, 4);
  ::close(Fd);
  auto Starts = [&](std::initializer_list<uint8_t> P) {
    return N >= static_cast<ssize_t>(P.size()) && std::equal(P.begin(), P.end(), B);
  };
  if (Starts({0xEF, 0xBB, 0xBF})) return tftUTF8;
  // The four-byte marks are tested before the two-byte ones, because FF FE 00 00 also begins with
  // FF FE.
  if (Starts({0xFF, 0xFE, 0x00, 0x00})) return tftUnicode4_le;
  if (Starts({0x00, 0x00, 0xFE, 0xFF})) return tftUnicode4_be;
  if (Starts({0xFF, 0xFE})) return tftUnicode_le;
  if (Starts({0xFE, 0xFF})) return tftUnicode_be;
  if (Starts({0x7B, 0x5C, 0x72})) return tftRTF;
  return tftUnknown;
}

void EnsureCRLFInFile(const std::string& InFile, const std::string& OutFile) {
  const bool Same = ExpandFileName(NativePath(InFile)) == ExpandFileName(NativePath(OutFile));
  // Writing the input over itself would destroy unread bytes, so the same file goes to a temporary
  // name first and is renamed at the end.
  const std::string Target = Same ? NativePath(OutFile) + ".crlf-tmp" : OutFile;
  {
    TFileStream In(InFile, fmOpenRead);
    TFileStream Out(Target, fmCreate);
    std::vector<char> Buf(65536);
    std::string Res;
    bool PendingCR = false;
    for (;;) {
      const int64_t N = In.Read(Buf.data(), static_cast<int64_t>(Buf.size()));
      if (N <= 0) break;
      Res.clear();
      for (int64_t i = 0; i < N; ++i) {
        // A CR followed by anything but LF gets an LF after it; a bare LF is copied unchanged.
        // Example: "a\rb" becomes "a\r\nb". PendingCR carries across buffer boundaries.
        if (PendingCR && Buf[i] != '\n') Res += '\n';
        Res += Buf[i];
        PendingCR = Buf[i] == '\r';
      }
      Out.WriteBuffer(Res.data(), static_cast<int64_t>(Res.size()));
    }
    // A CR at the very end of the input still gets its LF.
    if (PendingCR) Out.WriteBuffer("\n", 1);
  }
  // Both streams are closed when the block above ends, before the rename replaces the original.
  if (Same && ::rename(Target.c_str(), NativePath(OutFile).c_str()) != 0) {
    const int E = errno;
    ::unlink(Target.c_str());
    throw InOutErrorFromErrno(E, OutFile);
  }
}

namespace {

// Writes the lines at the end of the file, which is created when missing.
template <class Lines> void AppendLines(const std::string& FName, const Lines& Write) {
  TTextFile F;
  AssignFile(F, FName);
  // Append needs an existing file, so a missing file is created with Rewrite instead.
  if (FileExists(FName))
    Append(F);
  else
    Rewrite(F);
  Write(F);
  CloseFile(F);
}

} // namespace

void AppendToTextFile(const std::string& FName, const std::string& Line) {
  AppendLines(FName, [&](TTextFile& F) { WriteLn(F, std::string_view(Line)); });
}

void AppendToTextFile(const std::string& FName, const TStringList& List) {
  AppendLines(FName, [&](TTextFile& F) {
    for (int i = 0; i < List.Count(); ++i) WriteLn(F, std::string_view(List[i]));
  });
}

std::string ReadNextWordInTextFile(TTextFile& F) {
  std::string W;
  while (!Eof(F)) {
    char32_t C;
    Read(F, C);
    // Characters up to code 32 separate words: leading ones are skipped, and the first one after a
    // word ends it and is consumed.
    if (C <= 32) {
      if (!W.empty()) break;
      continue;
    }
    AppendUtf8(W, C);
  }
  return W;
}

TStrArray ReadLastNLinesOfTextFile(TTextFile& F, int32_t N, int32_t& NLines) {
  // N is clamped to 0..MaxLastLines; with N 0 the lines are still counted, but none are kept.
  N = std::clamp(N, 0, MaxLastLines);
  TStrArray Ring(static_cast<std::size_t>(N));
  int64_t Count = 0;
  std::string Line;
  while (!Eof(F)) {
    ReadLn(F, Line);
    // Line k goes into slot k % N, so the ring always holds the last N lines read.
    if (N > 0) Ring[static_cast<std::size_t>(Count % N)] = Line;
    ++Count;
  }
  // The file is rewound, so the caller can read it again from the start.
  Reset(F);
  NLines = static_cast<int32_t>(std::min<int64_t>(Count, INT32_MAX));
  TStrArray R(static_cast<std::size_t>(N));
  const int64_t Have = std::min<int64_t>(Count, N);
  // Restores file order and right-aligns the lines. Example: N 3 and lines L0..L4 leave the ring
  // as [L3,L4,L2], and R becomes L2,L3,L4. With only 2 lines, R is "",L0,L1.
  for (int64_t k = 0; k < Have; ++k)
    R[static_cast<std::size_t>(N - Have + k)] =
        std::move(Ring[static_cast<std::size_t>((Count - Have + k) % N)]);
  return R;
}

TStrArray ReadLastNLinesOfTextFile(const std::string& FName, int32_t N, int32_t& NLines) {
  TTextFile F;
  AssignFile(F, FName);
  Reset(F);
  return ReadLastNLinesOfTextFile(F, N, NLines);
}

int64_t CountLinesInTextFile(TTextFile& F, const TNumericFeedback& FeedBack) {
  Reset(F);
  int64_t Count = 0;
  while (!Eof(F)) {
    ReadLn(F);
    // FeedBack fires every 1000 lines with a null sender and the count so far.
    if (++Count % 1000 == 0 && FeedBack) FeedBack(nullptr, static_cast<double>(Count));
  }
  // Rewound at the end, so the caller can read the file from the start.
  Reset(F);
  return Count;
}

int64_t CountLinesInTextFile(const std::string& FName, const TNumericFeedback& FeedBack) {
  TTextFile F;
  AssignFile(F, FName);
  Reset(F);
  return CountLinesInTextFile(F, FeedBack);
}

int64_t DetectStringInFile(const std::string& FName, std::string_view SearchStr, bool IgnoreCase,
                           int64_t MaxChars) {
  if (SearchStr.empty()) return 0;
  TTextFile F;
  AssignFile(F, FName);
  Reset(F);
  const std::string Key = IgnoreCase ? LowerCase(SearchStr) : std::string(SearchStr);
  int64_t Before = 0;
  std::string Line;
  while (Before < MaxChars && !Eof(F)) {
    ReadLn(F, Line);
    const std::string L = IgnoreCase ? LowerCase(Line) : Line;
    const std::size_t P = L.find(Key);
    if (P != std::string::npos) {
      // The result is a 1-based position in UTF-8 characters across lines, with no line breaks
      // counted. Example: lines "ab" and "xcd" searched for "cd" give 2 + 1 + 1 = 4.
      const int64_t At =
          Before + static_cast<int64_t>(Utf8Length(std::string_view(L).substr(0, P))) + 1;
      // A match that begins past MaxChars is reported as 0, like no match.
      return At <= MaxChars ? At : 0;
    }
    Before += static_cast<int64_t>(Utf8Length(Line));
  }
  return 0;
}

int32_t FindFirstMatchInTextFile(const std::string& FName, std::string_view SearchStr,
                                 bool IgnoreCase, std::string& Line) {
  Line.clear();
  if (SearchStr.empty()) return 0;
  TTextFile F;
  AssignFile(F, FName);
  Reset(F);
  const std::string Key = IgnoreCase ? AnsiLowerCase(SearchStr) : std::string(SearchStr);
  std::string L;
  while (!Eof(F)) {
    ReadLn(F, L);
    // Pos is 1-based with 0 for no match; Line gets the line as read, not lowercased.
    const std::size_t P = Pos(Key, IgnoreCase ? AnsiLowerCase(L) : L);
    if (P > 0) {
      Line = L;
      return static_cast<int32_t>(P);
    }
  }
  return 0;
}

int32_t ReadHeaderOfASC(TStream& Stream, std::string& Header, int32_t& NumA, int32_t& NumB,
                        bool& Flag1, bool& Flag2, bool& Flag3, bool& Flag4) {
  Flag1 = Flag2 = Flag3 = Flag4 = false;
  NumA = NumB = 0;
  Header.clear();
  TLineReader R(Stream);
  std::string Line;
  // The first line is always taken as the header; if the stream is empty, the next read fails and
  // -1 results.
  R.ReadLine(Line);
  Header = Latin1ToUtf8(Line);
  if (!R.ReadLine(Line) || !ReadPositive(Line, NumA)) return -1;
  if (!R.ReadLine(Line) || !ReadPositive(Line, NumB)) return -2;
  R.ReadLine(Line);
  std::vector<std::string> Words;
  for (const std::string& W : SplitString(ReplaceCharInString(Line, '\t', ' '), ' '))
    if (!W.empty()) Words.push_back(UpperCase(W));
  bool* Flags[4] = {&Flag1, &Flag2, &Flag3, &Flag4};
  // Three TRUE/FALSE words are required, compared uppercased; a fourth one is optional and counts
  // only if it is TRUE.
  for (std::size_t i = 0; i < 3; ++i) {
    if (i >= Words.size() || (Words[i] != "TRUE" && Words[i] != "FALSE")) return -3;
    *Flags[i] = Words[i] == "TRUE";
  }
  Flag4 = Words.size() > 3 && Words[3] == "TRUE";
  // Every one of the NumA x NumB values takes at least one byte of what follows. Refused
  // counts leave the results as a missing count does.
  const int64_t Rest = R.Unread();
  // NumA is checked first, and the product is formed in 64 bits so it cannot overflow. Example:
  // NumA 3, NumB 4 and 10 bytes left give -2, which clears NumB and the flags but keeps NumA at 3.
  const int32_t Result = NumA > Rest ? -1 : int64_t(NumA) * NumB > Rest ? -2 : 0;
  if (Result != 0) {
    Flag1 = Flag2 = Flag3 = Flag4 = false;
    NumB = 0;
    if (Result == -1) NumA = 0;
  }
  return Result;
}

int32_t ReadHeaderOfASC(const std::string& FName, std::string& Header, int32_t& NumA, int32_t& NumB,
                        bool& Flag1, bool& Flag2, bool& Flag3, bool& Flag4) {
  TFileStream S(FName, fmOpenRead | fmShareDenyWrite);
  return ReadHeaderOfASC(S, Header, NumA, NumB, Flag1, Flag2, Flag3, Flag4);
}

// ---- Copying and passwords ------------------------------------------------------------------

int32_t FileCopyFeedBk(const std::string& SourceName, const std::string& DestName,
                       bool CopyAttributes, const TFileCopyFeedBack& FeedBack) {
  // Reset at every call, so an abort requested before this copy starts has no effect on it.
  AbortCopying = false;
  const std::string Src = NativePath(SourceName);
  std::string Dst = NativePath(DestName);
  // A destination that is a directory receives the source's file name.
  if (DirectoryExists(Dst)) Dst = IncludeTrailingPathDelimiter(Dst) + ExtractFileName(Src);
  // Copying a file onto itself returns success without touching it.
  if (ExpandFileName(Src) == ExpandFileName(Dst)) return 0;
  struct stat St;
  // A missing source throws. The other failures return codes: -1 source open, -2 destination open,
  // -3 write or close, -4 read, -5 aborted.
  if (::stat(Src.c_str(), &St) != 0) throw InOutErrorFromErrno(errno, SourceName);
  const int64_t Size = St.st_size;
  if (FeedBack) FeedBack(0, Size);
  const int In = ::open(Src.c_str(), O_RDONLY);
  if (In < 0) return -1;
  const int Out = ::open(Dst.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (Out < 0) {
    ::close(In);
    return -2;
  }
  int32_t Result = 0;
  int64_t Copied = 0;
  std::vector<char> Buf(CopyBlock);
  for (;;) {
    if (AbortCopying) {
      Result = -5;
      break;
    }
    // FeedBack gets (0, Size) once before opening, then the bytes done before each block, then the
    // final count.
    if (FeedBack) FeedBack(Copied, Size);
    ssize_t N;
    do N = ::read(In, Buf.data(), Buf.size());
    while (N < 0 && errno == EINTR);
    if (N < 0) {
      Result = -4;
      break;
    }
    if (!WriteAll(Out, Buf.data(), static_cast<std::size_t>(N))) {
      Result = -3;
      break;
    }
    Copied += N;
    // A short read, including a zero one at the end, is taken as the end of the file.
    if (static_cast<std::size_t>(N) < CopyBlock) break;
  }
  if (FeedBack) FeedBack(Copied, Size);
  ::close(In);
  if (::close(Out) != 0 && Result == 0) Result = -3;
  // Only an aborted copy deletes the partial destination.
  if (Result == -5) ::unlink(Dst.c_str());
  if (Result != 0) return Result;
  FileSetDate(Dst, FileAge(Src));
  // The source's permission bits are copied with owner write always added; date and mode are
  // applied only after a fully successful copy.
  if (CopyAttributes) ::chmod(Dst.c_str(), (St.st_mode & 07777) | S_IWUSR);
  return 0;
}

void CopyFileTree(const std::string& SourceDir, const std::string& DestDir, bool CopyAttributes,
                  const TTreeCopyFeedBack& FeedBack) {
  const std::string Src = IncludeTrailingPathDelimiter(ExpandFileName(NativePath(SourceDir)));
  const std::string Dst = IncludeTrailingPathDelimiter(ExpandFileName(NativePath(DestDir)));
  // Compared after expanding and adding a trailing delimiter, so different spellings of the same
  // directory are caught.
  if (Src == Dst) return;
  AbortCopying = false;
  int32_t Files = 0;
  std::function<void(const std::string&, const std::string&)> Walk = [&](const std::string& S,
                                                                         const std::string& D) {
    // A destination directory that cannot be created skips that whole subtree.
    if (AbortCopying || !ForceDirectories(D)) return;
    for (const TSearchRec& E : FindFiles(S + "*", faAnyFile)) {
      if (AbortCopying) return;
      if (E.Name == "." || E.Name == "..") continue;
      const std::string From = S + E.Name;
      if ((E.Attr & faDirectory) != 0) {
        const std::string Sub = IncludeTrailingPathDelimiter(From);
        // Symlinked directories are not followed, and the destination itself is skipped when it
        // lies inside the source, so the copy never re-copies its own output.
        if ((E.Attr & faSymLink) == 0 && Sub != Dst) Walk(Sub, D + E.Name + "/");
        continue;
      }
      // Entries with the system attribute are skipped.
      if ((E.Attr & faSysFile) != 0) continue;
      const std::string To = D + E.Name;
      // The result of each file copy is not checked; Files counts attempted copies. The lambda
      // passes per-block progress on with the target name.
      FileCopyFeedBk(From, To, CopyAttributes, [&](int64_t Done, int64_t Total) {
        if (FeedBack) FeedBack(Done, Total, To, Files);
      });
      ++Files;
      // After each file, FeedBack gets a completed report with the file's size as both amounts.
      if (FeedBack) FeedBack(E.Size, E.Size, To, Files);
    }
  };
  Walk(Src, Dst);
}

void AbortAnyFileCopying() { AbortCopying = true; }

std::string InventPassword(int32_t Len) {
  static constexpr std::string_view Vowels = "aeiouy";
  static constexpr std::string_view Consonants = "bcdfghjklmnpqrstvwxz";
  // Len is clamped to 4..14 letters. An odd length starts with a vowel, then consonant-vowel pairs
  // follow, so the letters always number Len.
  Len = std::clamp(Len, 4, 14);
  std::string P;
  if (Len % 2 == 1) P += Vowels[static_cast<std::size_t>(Random(6))];
  for (int32_t i = 0; i < Len / 2; ++i) {
    P += Consonants[static_cast<std::size_t>(Random(20))];
    P += Vowels[static_cast<std::size_t>(Random(6))];
  }
  // Random(100) gives two digits; numbers below 10 keep their leading zero, for example 7 becomes
  // "07".
  const int32_t Number = Random(100);
  const std::string Digits = {static_cast<char>('0' + Number / 10),
                              static_cast<char>('0' + Number % 10)};
  Insert(Digits, P, 7);
  return P;
}

std::string InventPassword(int32_t Len, bool MixedCase, bool SpecialChars) {
  static constexpr std::string_view Specials = "_!$%#=0123456789";
  std::string P = InventPassword(Len);
  // Only the first clamped-Len characters are altered. Each lowercase letter is uppercased with
  // one chance in 2, and then any character may be replaced from Specials with one chance in 5.
  const std::size_t N = static_cast<std::size_t>(std::clamp(Len, 4, 14));
  for (std::size_t i = 0; i < N && i < P.size(); ++i) {
    if (MixedCase && P[i] >= 'a' && P[i] <= 'z' && Random(2) == 1) P[i] = UpCase(P[i]);
    if (SpecialChars && Random(5) == 0) P[i] = Specials[static_cast<std::size_t>(Random(16))];
  }
  return P;
}

// ---- TUnivSaveDialog ------------------------------------------------------------------------

TUnivSaveDialog::TUnivSaveDialog(TComponent* AOwner) : TCommonDialog(AOwner) {}

void TUnivSaveDialog::Fail(const std::string& Text) const {
  // Always throws, with the component name included in the message.
  throw EZEFFileSysError(ComponentMessage(Name(), Text));
}

int TUnivSaveDialog::SelectFile() {
  int UserAction = mrCancel;
  // In custom mode, OnFileSelect must set UserAction and FileName; a missing handler throws.
  if (!UseStandardDialog) {
    if (!OnFileSelect) Fail("File select dialog is not assigned");
    OnFileSelect(this, Parameters, UserAction, FileName);
    return UserAction;
  }
  TSaveDialog D(nullptr);
  D.SetFilter(ExtractParamAsString("filter"));
  D.SetTitle(ExtractParamAsString("caption"));
  D.SetInitialDir(ExtractParamAsString("initialdir"));
  D.SetFilterIndex(FilterIndex);
  D.SetFileName(FileName);
  // A cancelled dialog leaves FileName and FilterIndex unchanged.
  if (!D.Execute()) return mrCancel;
  FileName = D.FileName();
  FilterIndex = D.FilterIndex();
  const std::string Ext = ExtractParamAsString("ext");
  // A non-empty "ext" parameter replaces whatever extension the user chose; a leading dot is added
  // when missing.
  if (!Ext.empty()) FileName = ChangeFileExt(FileName, Ext[0] == '.' ? Ext : "." + Ext);
  return mrOk;
}

bool TUnivSaveDialog::Execute() {
  for (;;) {
    if (SelectFile() != mrOk) return false;
    const std::string Dir = ExtractFilePath(FileName);
    // A case-insensitive prefix test on the chosen directory. With no OnForbiddenDir handler, the
    // reply stays mrYes and the name is accepted.
    if (!ForbiddenDir.empty() && Dir.size() >= ForbiddenDir.size() &&
        SameText(std::string_view(Dir).substr(0, ForbiddenDir.size()), ForbiddenDir)) {
      int Reply = mrYes;
      if (OnForbiddenDir) OnForbiddenDir(this, Dir, Reply);
      if (Reply == mrCancel) return false;
      // Any reply other than mrYes or mrCancel goes back to file selection.
      if (Reply != mrYes) continue;
    }
    bool Exists = false;
    // In custom mode without OnFileCheck, Exists stays false and the name is accepted without an
    // overwrite check.
    if (UseStandardDialog)
      Exists = FileExists(FileName);
    else if (OnFileCheck)
      OnFileCheck(this, FileName, Exists);
    if (!Exists) return true;
    if (!OnOverwrite) Fail("Overwrite dialog is not assigned");
    int Reply = mrNo;
    OnOverwrite(this, FileName, Reply);
    if (Reply == mrYes) return true;
    if (Reply == mrCancel) return false;
    // mrNo goes back to file selection; any other reply throws.
    if (Reply != mrNo) Fail("Invalid reply argument from overwrite dialog");
  }
}

int32_t TUnivSaveDialog::ExtractParamAsInt(const std::string& ParName) const {
  const std::string V = ExtractParamAsString(ParName);
  // An empty value throws, so a missing parameter can never read as 0.
  if (V.empty()) Fail(ParName + " is not specified in property Parameters");
  std::size_t Pos = 1;
  return ScanDecimal(V, Pos);
}

double TUnivSaveDialog::ExtractParamAsDouble(const std::string& ParName) const {
  const std::string V = ExtractParamAsString(ParName);
  if (V.empty()) Fail(ParName + " is not specified in property Parameters");
  std::size_t Pos = 1;
  return ScanFPNum(V, Pos, true, dsepBoth);
}

std::string TUnivSaveDialog::ExtractParamAsString(const std::string& ParName) const {
  // The value of ParName as found by XMLAttribute in the Parameters text; callers treat an empty
  // result as not specified.
  return XMLAttribute(Parameters, ParName);
}

} // namespace zef

/*
 * Byte streams over POSIX files and over in-memory containers, all driven through the virtual
 * Read, Write, Seek and SetSize. TStream's Size, ReadBuffer, WriteBuffer and CopyFrom are built
 * only on those calls, so they work unchanged for every stream below. TFileStream wraps a file
 * descriptor, retries calls interrupted by EINTR and moves at most MaxChunk bytes per system call.
 * TMemoryStream and TStringStream keep their bytes and a position (FPosition) and share the
 * templated helpers, so both grow on a write past the end and zero-fill any gap. Failures raise
 * EStreamError or one of its kinds.
 */
#include "rtl/streams.h"

#include "rtl/exceptions.h"
#include "rtl/files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <new>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace zef {

namespace {

// The most one read or write system call is asked to move.
constexpr int64_t MaxChunk = int64_t(1) << 30;

// The position Seek arrives at; a position before the start (or one that overflows) raises.
int64_t SeekTarget(int64_t Offset, TSeekOrigin Origin, int64_t Position, int64_t Size) {
  // Base starts at 0, so an origin outside the three cases seeks from the beginning.
  int64_t Base = 0;
  switch (Origin) {
    case soBeginning: Base = 0; break;
    case soCurrent: Base = Position; break;
    case soEnd: Base = Size; break;
  }
  int64_t Target;
  // A huge Offset added to a large position would wrap around; this turns that into an error
  // instead.
  if (__builtin_add_overflow(Base, Offset, &Target))
    throw EStreamError("Stream position out of range");
  if (Target < 0) throw EStreamError("Seek before the start of the stream");
  return Target;
}

// Read and Write of the streams held in a container of bytes (TMemoryStream, TStringStream).
template <typename Container>
int64_t ReadFromBytes(const Container& Data, int64_t& Position, void* Buffer, int64_t Count) {
  const int64_t Size = static_cast<int64_t>(Data.size());
  // A position past the end is legal after Seek; reading there gives 0 bytes, not an error.
  if (Count <= 0 || Position >= Size) return 0;
  // Size 10, Position 7, Count 5 gives N = 3 and leaves Position at 10.
  const int64_t N = std::min(Count, Size - Position);
  std::memcpy(Buffer, Data.data() + Position, static_cast<std::size_t>(N));
  Position += N;
  return N;
}

template <typename Container> void ResizeBytes(Container& Data, int64_t NewSize) {
  if (NewSize < 0) throw EStreamError("Invalid stream size");
  // Both allocation failures surface as the same stream error, so callers catch only stream
  // exceptions.
  try {
    Data.resize(static_cast<std::size_t>(NewSize));
  } catch (const std::bad_alloc&) {
    throw EStreamError("Out of memory while expanding memory stream");
  } catch (const std::length_error&) {
    throw EStreamError("Out of memory while expanding memory stream");
  }
}

// Writing past the end first grows the data, which fills any gap after the old end with zeros.
template <typename Container>
int64_t WriteToBytes(Container& Data, int64_t& Position, const void* Buffer, int64_t Count) {
  if (Count <= 0) return 0;
  int64_t End;
  if (__builtin_add_overflow(Position, Count, &End))
    throw EStreamError("Out of memory while expanding memory stream");
  // Size 4, Position 10, Count 2 gives End 12; resize zero-fills bytes 4 to 9 before the copy.
  if (End > static_cast<int64_t>(Data.size())) ResizeBytes(Data, End);
  // The pointer is taken after the resize because resizing may move the data.
  std::memcpy(Data.data() + Position, Buffer, static_cast<std::size_t>(Count));
  Position = End;
  return Count;
}

std::string QuotedReason(const std::string& FileName, int Errno) {
  return "\"" + FileName + "\". " + std::strerror(Errno);
}

} // namespace

// ---- TStream ------------------------------------------------------------------------------

int64_t TStream::Size() {
  // Size costs three seeks and puts the position back where it was.
  const int64_t Pos = Seek(0, soCurrent);
  const int64_t End = Seek(0, soEnd);
  Seek(Pos, soBeginning);
  return End;
}

void TStream::SetSize(int64_t) { throw EStreamError("The size of this stream cannot be changed"); }

void TStream::ReadBuffer(void* Buffer, int64_t Count) {
  // A Count of 0 or less does nothing; any shorter transfer raises.
  if (Count > 0 && Read(Buffer, Count) != Count) throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* Buffer, int64_t Count) {
  if (Count > 0 && Write(Buffer, Count) != Count) throw EWriteError("Stream write error");
}

int64_t TStream::CopyFrom(TStream& Source, int64_t Count) {
  // A Count of 0 or less means the whole source: it is rewound and its full size copied.
  if (Count <= 0) {
    Source.SetPosition(0);
    Count = Source.Size();
  }
  constexpr int64_t ChunkSize = 64 * 1024;
  // The buffer is only as large as the copy needs, at most 64 KiB.
  std::vector<uint8_t> Chunk(static_cast<std::size_t>(std::min(Count, ChunkSize)));
  for (int64_t Left = Count; Left > 0;) {
    const int64_t N = std::min(Left, ChunkSize);
    // A source that ends early raises here, and the chunks already written stay written.
    Source.ReadBuffer(Chunk.data(), N);
    WriteBuffer(Chunk.data(), N);
    Left -= N;
  }
  return Count;
}

// ---- TFileStream --------------------------------------------------------------------------

TFileStream::TFileStream(const std::string& FileName, uint16_t Mode) : FFileName(FileName) {
  const std::string Path = NativePath(FileName);
  // Every bit of fmCreate must be set; in the other case only the low two bits choose the access,
  // and the remaining bits of Mode are not read.
  const bool Create = (Mode & fmCreate) == fmCreate;
  int Flags = O_CLOEXEC;
  if (Create) {
    // A new file gets mode 0666, narrowed by the process umask.
    Flags |= O_RDWR | O_CREAT | O_TRUNC;
  } else {
    switch (Mode & 0x0003) {
      case fmOpenRead: Flags |= O_RDONLY; break;
      case fmOpenWrite: Flags |= O_WRONLY; break;
      case fmOpenReadWrite: Flags |= O_RDWR; break;
      default: throw EFOpenError("Cannot open file " + QuotedReason(FileName, EINVAL));
    }
  }
  do {
    FHandle = ::open(Path.c_str(), Flags, 0666);
  } while (FHandle < 0 && errno == EINTR);
  // errno is saved at once, before fstat or close can overwrite it.
  int Error = FHandle < 0 ? errno : 0;
  // A directory opens for reading on this system, but it is not a file to stream (opening
  // one for writing fails with EISDIR by itself, so only read-only opens need the check).
  struct stat St;
  if (Error == 0 && (Flags & O_ACCMODE) == O_RDONLY && ::fstat(FHandle, &St) == 0 &&
      S_ISDIR(St.st_mode)) {
    ::close(FHandle);
    FHandle = -1;
    Error = EISDIR;
  }
  if (Error != 0) {
    // The message holds the quoted file name and the system's text for the error.
    if (Create) throw EFCreateError("Cannot create file " + QuotedReason(FileName, Error));
    throw EFOpenError("Cannot open file " + QuotedReason(FileName, Error));
  }
}

TFileStream::~TFileStream() {
  // Errors from close are ignored here.
  if (FHandle >= 0) ::close(FHandle);
}

// A failing system call ends the transfer; ReadBuffer then reports the short read.
int64_t TFileStream::Read(void* Buffer, int64_t Count) {
  auto* Bytes = static_cast<uint8_t*>(Buffer);
  int64_t Done = 0;
  // read may return fewer bytes than asked, so the loop continues until Count is reached; 0 (end
  // of file) or an error stops it.
  while (Done < Count) {
    const auto Chunk = static_cast<std::size_t>(std::min(Count - Done, MaxChunk));
    const ssize_t N = ::read(FHandle, Bytes + Done, Chunk);
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) break;
    Done += N;
  }
  return Done;
}

int64_t TFileStream::Write(const void* Buffer, int64_t Count) {
  const auto* Bytes = static_cast<const uint8_t*>(Buffer);
  int64_t Done = 0;
  while (Done < Count) {
    const auto Chunk = static_cast<std::size_t>(std::min(Count - Done, MaxChunk));
    const ssize_t N = ::write(FHandle, Bytes + Done, Chunk);
    if (N < 0 && errno == EINTR) continue;
    // A write that moves nothing ends the loop, so it cannot spin.
    if (N <= 0) break;
    Done += N;
  }
  return Done;
}

int64_t TFileStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  int Whence = SEEK_SET;
  switch (Origin) {
    case soBeginning: Whence = SEEK_SET; break;
    case soCurrent: Whence = SEEK_CUR; break;
    case soEnd: Whence = SEEK_END; break;
  }
  const off_t Result = ::lseek(FHandle, static_cast<off_t>(Offset), Whence);
  if (Result < 0) {
    // lseek reports a position before the start as EINVAL; that case gets its own message without
    // the file name.
    if (errno == EINVAL) throw EStreamError("Seek before the start of the stream");
    throw EStreamError("Seek error in file " + QuotedReason(FFileName, errno));
  }
  return static_cast<int64_t>(Result);
}

// The position stays where it is, or moves to the new end when it lay beyond it.
void TFileStream::SetSize(int64_t NewSize) {
  if (NewSize < 0) throw EStreamError("Invalid stream size");
  // The position is read first because ftruncate never moves the descriptor's offset, which may
  // then lie beyond a shortened file.
  const int64_t Pos = Position();
  int R;
  do {
    R = ::ftruncate(FHandle, static_cast<off_t>(NewSize));
  } while (R != 0 && errno == EINTR);
  if (R != 0)
    throw EStreamError("Cannot change the size of file " + QuotedReason(FFileName, errno));
  if (Pos > NewSize) Seek(NewSize, soBeginning);
}

// ---- TMemoryStream ------------------------------------------------------------------------

int64_t TMemoryStream::Read(void* Buffer, int64_t Count) {
  return ReadFromBytes(FData, FPosition, Buffer, Count);
}

int64_t TMemoryStream::Write(const void* Buffer, int64_t Count) {
  return WriteToBytes(FData, FPosition, Buffer, Count);
}

int64_t TMemoryStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  // The target may exceed the size; the next write fills the gap with zeros.
  FPosition = SeekTarget(Offset, Origin, FPosition, Size());
  return FPosition;
}

// The position stays where it is, or moves to the new end when it lay beyond it.
void TMemoryStream::SetSize(int64_t NewSize) {
  ResizeBytes(FData, NewSize);
  // Size 100 and position 80, cut to 50, leave the position at 50.
  FPosition = std::min(FPosition, NewSize);
}

void TMemoryStream::Clear() {
  FData.clear();
  // Releases the capacity as well as the contents.
  FData.shrink_to_fit();
  FPosition = 0;
}

void TMemoryStream::LoadFromStream(TStream& Stream) {
  Stream.SetPosition(0);
  const int64_t Count = Stream.Size();
  // The buffer is sized first and read into directly; if the source delivers less, ReadBuffer
  // raises and the stream keeps the new size.
  SetSize(Count);
  FPosition = 0;
  Stream.ReadBuffer(FData.data(), Count);
}

void TMemoryStream::SaveToStream(TStream& Stream) {
  // Saves every byte, whatever the current position.
  Stream.WriteBuffer(FData.data(), Size());
}

void TMemoryStream::LoadFromFile(const std::string& FileName) {
  // The file stream's destructor closes the file, also when loading raises.
  TFileStream Stream(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(Stream);
}

void TMemoryStream::SaveToFile(const std::string& FileName) {
  TFileStream Stream(FileName, fmCreate);
  SaveToStream(Stream);
}

// ---- TStringStream ------------------------------------------------------------------------

int64_t TStringStream::Read(void* Buffer, int64_t Count) {
  return ReadFromBytes(FData, FPosition, Buffer, Count);
}

int64_t TStringStream::Write(const void* Buffer, int64_t Count) {
  return WriteToBytes(FData, FPosition, Buffer, Count);
}

int64_t TStringStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  FPosition = SeekTarget(Offset, Origin, FPosition, Size());
  return FPosition;
}

void TStringStream::SetSize(int64_t NewSize) {
  ResizeBytes(FData, NewSize);
  FPosition = std::min(FPosition, NewSize);
}

std::string TStringStream::ReadString(int64_t Count) {
  const int64_t Size = static_cast<int64_t>(FData.size());
  // Works like ReadFromBytes but returns the bytes as a string; a position at or past the end
  // gives an empty one.
  if (Count <= 0 || FPosition >= Size) return {};
  const int64_t N = std::min(Count, Size - FPosition);
  std::string Result =
      FData.substr(static_cast<std::size_t>(FPosition), static_cast<std::size_t>(N));
  FPosition += N;
  return Result;
}

} // namespace zef

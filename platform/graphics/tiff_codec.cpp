// TIFF files through libtiff, read from a TStream (reading only).
//
// Taken: strips and tiles, chunky or planar, any compression libtiff decodes, with 1, 2, 4 or
// 8 bits a sample as grey (white or black is zero), palette, RGB or YCbCr (JPEG-compressed
// colour), with or without one extra (alpha) sample. Alpha is composited over white, as the
// PNG reader does, since the bitmap has no alpha. Other pictures (16-bit or floating-point
// samples, CMYK, Lab, more samples) are refused with the reason. Only the first picture of the file
// is read.
//
// The whole stream from its position is read into memory first: libtiff seeks freely, and
// the bytes held are the bytes the file has. libtiff's allocations are bounded, its errors
// and warnings go to a handler of ours (never to the standard error stream).
#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "graphics/image_codecs.h"
#include "rtl/exceptions.h"
#include "rtl/streams.h"

namespace zef::imaging {
namespace {

// The largest allocation libtiff may make at once: a strip or tile, or the whole picture of
// kMaxImagePixels 32-bit pixels that TIFFReadRGBAImage fills.
constexpr tmsize_t kMaxTiffAlloc = static_cast<tmsize_t>(kMaxImagePixels) * 4;

struct TMemTiff {
  const uint8_t* Data = nullptr;
  toff_t Size = 0;
  toff_t Pos = 0;
  std::string Error; // the first error libtiff reported
};

tmsize_t MemRead(thandle_t H, void* Buf, tmsize_t N) {
  auto* M = static_cast<TMemTiff*>(H);
  if (N <= 0 || M->Pos >= M->Size) return 0;
  const auto Count =
      static_cast<tmsize_t>(std::min<toff_t>(static_cast<toff_t>(N), M->Size - M->Pos));
  std::memcpy(Buf, M->Data + M->Pos, static_cast<std::size_t>(Count));
  M->Pos += static_cast<toff_t>(Count);
  return Count;
}

tmsize_t MemWrite(thandle_t, void*, tmsize_t) { return -1; }

toff_t MemSeek(thandle_t H, toff_t Off, int Whence) {
  auto* M = static_cast<TMemTiff*>(H);
  toff_t Base = 0;
  if (Whence == SEEK_CUR)
    Base = M->Pos;
  else if (Whence == SEEK_END)
    Base = M->Size;
  // Offsets are unsigned; a "negative" one wraps, so the sum is checked against wrapping.
  const toff_t To = Base + Off;
  if (To < Base && static_cast<int64_t>(Off) >= 0) return static_cast<toff_t>(-1);
  M->Pos = To;
  return To;
}

int MemClose(thandle_t) { return 0; }
toff_t MemSize(thandle_t H) { return static_cast<TMemTiff*>(H)->Size; }
int MemMap(thandle_t, void**, toff_t*) { return 0; }
void MemUnmap(thandle_t, void*, toff_t) {}

int OnError(TIFF*, void* User, const char* Module, const char* Fmt, va_list Args) {
  auto* M = static_cast<TMemTiff*>(User);
  if (M->Error.empty()) {
    char Text[256];
    std::vsnprintf(Text, sizeof Text, Fmt, Args);
    M->Error = std::string(Module ? Module : "libtiff") + ": " + Text;
  }
  return 1;
}

int OnWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

[[noreturn]] void Refuse(const std::string& Why) {
  throw EInvalidGraphic("Invalid TIFF file: " + Why);
}

struct TTiffCloser {
  void operator()(TIFF* T) const { TIFFClose(T); }
};
struct TOptionsFree {
  void operator()(TIFFOpenOptions* O) const { TIFFOpenOptionsFree(O); }
};

// Why the picture's layout is not one we read; empty when it is.
std::string UnsupportedLayout(uint16_t Bits, uint16_t Samples, uint16_t Photometric,
                              uint16_t SampleFormat, uint16_t Extra) {
  if (SampleFormat != SAMPLEFORMAT_UINT)
    return "samples of format " + std::to_string(SampleFormat) +
           " are not read (unsigned integer samples only)";
  if (Bits != 1 && Bits != 2 && Bits != 4 && Bits != 8)
    return std::to_string(Bits) + "-bit samples are not read (1, 2, 4 or 8 bits only)";
  switch (Photometric) {
    case PHOTOMETRIC_MINISWHITE:
    case PHOTOMETRIC_MINISBLACK:
      if (Samples == 1 + Extra && Extra <= 1) return {};
      break;
    case PHOTOMETRIC_PALETTE:
      if (Samples == 1) return {};
      break;
    case PHOTOMETRIC_RGB:
    case PHOTOMETRIC_YCBCR: // as JPEG-compressed TIFF files hold colour
      if (Bits == 8 && Samples == 3 + Extra && Extra <= 1) return {};
      if (Bits != 8) return "colour pictures are read with 8 bits a sample only";
      break;
    default:
      return "the colour space (photometric interpretation " + std::to_string(Photometric) +
             ") is not read (grey, palette, RGB or YCbCr only)";
  }
  return std::to_string(Samples) + " samples a pixel do not fit the colour space";
}

} // namespace

TDecodedImage ReadTIFF(TStream& Stream, int64_t MaxPixels) {
  const int64_t Start = Stream.Position();
  const int64_t Avail = Stream.Size() - Start;
  if (Avail < 8) Refuse("the file ends early");
  std::vector<uint8_t> Bytes(static_cast<std::size_t>(Avail));
  int64_t Got = 0;
  while (Got < Avail) {
    const int64_t N = Stream.Read(Bytes.data() + Got, Avail - Got);
    if (N <= 0) break;
    Got += N;
  }
  Bytes.resize(static_cast<std::size_t>(Got));

  TMemTiff M;
  M.Data = Bytes.data();
  M.Size = static_cast<toff_t>(Bytes.size());
  std::unique_ptr<TIFFOpenOptions, TOptionsFree> Opts(TIFFOpenOptionsAlloc());
  TIFFOpenOptionsSetMaxSingleMemAlloc(Opts.get(), kMaxTiffAlloc);
  TIFFOpenOptionsSetErrorHandlerExtR(Opts.get(), OnError, &M);
  TIFFOpenOptionsSetWarningHandlerExtR(Opts.get(), OnWarning, &M);
  // "m": no memory mapping (the bytes are ours already).
  std::unique_ptr<TIFF, TTiffCloser> Tif(TIFFClientOpenExt("stream", "rm", &M, MemRead, MemWrite,
                                                           MemSeek, MemClose, MemSize, MemMap,
                                                           MemUnmap, Opts.get()));
  if (!Tif) Refuse(M.Error.empty() ? "not a TIFF file" : M.Error);

  uint32_t W = 0, H = 0;
  uint16_t Bits = 1, Samples = 1, Photometric = 0, SampleFormat = SAMPLEFORMAT_UINT;
  uint16_t ExtraCount = 0;
  uint16_t* ExtraTypes = nullptr;
  if (!TIFFGetField(Tif.get(), TIFFTAG_IMAGEWIDTH, &W) ||
      !TIFFGetField(Tif.get(), TIFFTAG_IMAGELENGTH, &H))
    Refuse("the picture has no size");
  CheckImageSize("TIFF", W, H, MaxPixels);
  CheckImageProportion("TIFF", W, H, static_cast<int64_t>(Bytes.size()));
  TIFFGetFieldDefaulted(Tif.get(), TIFFTAG_BITSPERSAMPLE, &Bits);
  TIFFGetFieldDefaulted(Tif.get(), TIFFTAG_SAMPLESPERPIXEL, &Samples);
  TIFFGetFieldDefaulted(Tif.get(), TIFFTAG_SAMPLEFORMAT, &SampleFormat);
  TIFFGetFieldDefaulted(Tif.get(), TIFFTAG_EXTRASAMPLES, &ExtraCount, &ExtraTypes);
  if (!TIFFGetField(Tif.get(), TIFFTAG_PHOTOMETRIC, &Photometric))
    Refuse("the colour space (photometric interpretation) is missing");
  const std::string Why = UnsupportedLayout(Bits, Samples, Photometric, SampleFormat, ExtraCount);
  if (!Why.empty()) Refuse(Why);
  char Message[1024] = {};
  if (!TIFFRGBAImageOK(Tif.get(), Message)) Refuse(Message);

  TDecodedImage Img;
  Img.Width = static_cast<int32_t>(W);
  Img.Height = static_cast<int32_t>(H);
  Img.Pixels.resize(static_cast<std::size_t>(W) * H);
  // stop on error = 1: a damaged strip or tile refuses the picture instead of leaving a hole.
  if (!TIFFReadRGBAImageOriented(Tif.get(), W, H, Img.Pixels.data(), ORIENTATION_TOPLEFT, 1))
    Refuse(M.Error.empty() ? "the picture data cannot be decoded" : M.Error);
  // libtiff packs R, G, B, A from the low byte up: $AABBGGRR. Alpha (premultiplied, or none
  // and 255) is composited over white.
  for (uint32_t& P : Img.Pixels) {
    const uint32_t A = P >> 24;
    if (A == 255) {
      P &= 0xFFFFFF;
      continue;
    }
    const uint32_t Add = 255 - A;
    const uint32_t R = std::min<uint32_t>((P & 0xFF) + Add, 255);
    const uint32_t G = std::min<uint32_t>(((P >> 8) & 0xFF) + Add, 255);
    const uint32_t B = std::min<uint32_t>(((P >> 16) & 0xFF) + Add, 255);
    P = R | G << 8 | B << 16;
  }
  Img.Format = pf24bit;
  Stream.SetPosition(Start + Got);
  return Img;
}

} // namespace zef::imaging

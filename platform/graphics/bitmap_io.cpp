// TBitmap's files and streams: the format by signature on loading and by extension on
// saving, and the checks the image readers share.
//
// A loaded bitmap takes the pixel format of the file's depth (pf1bit ... pf32bit) when every
// pixel is exact in that format, and pf24bit otherwise (a palette of other colours than the
// format's own, a PNG or a JPEG file).
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <string>

#include "graphics/bitmap.h"
#include "graphics/image_codecs.h"
#include "rtl/exceptions.h"
#include "rtl/files.h"
#include "rtl/streams.h"
#include "rtl/strings.h"

namespace zef {

namespace imaging {

// Each signature test first needs Count bytes, so a stream too short for any signature gives
// ifAuto. The TIFF test takes both byte orders in both header variants.
TImageFormat DetectImageFormat(const uint8_t* Head, std::size_t Count) {
  const auto Starts = [&](const char* Sig, std::size_t N) {
    return Count >= N && std::memcmp(Head, Sig, N) == 0;
  };
  if (Starts("BM", 2)) return ifBMP;
  if (Starts("\x89PNG\r\n\x1A\n", 8)) return ifPNG;
  if (Starts("\xFF\xD8\xFF", 3)) return ifJPEG;
  if (Starts("II*\0", 4) || Starts("MM\0*", 4) || Starts("II+\0", 4) || Starts("MM\0+", 4))
    return ifTIFF;
  return ifAuto;
}

// The sides are tested before their product is formed. MaxPixels lets a reader pass a lower limit
// than kMaxImagePixels.
void CheckImageSize(const char* Kind, int64_t Width, int64_t Height, int64_t MaxPixels) {
  const std::string Size = std::to_string(Width) + " x " + std::to_string(Height);
  if (Width < 1 || Height < 1)
    throw EInvalidGraphic(std::string("Invalid ") + Kind + " file: the picture size " + Size +
                          " is empty");
  if (Width > kMaxImageSide || Height > kMaxImageSide || Width * Height > MaxPixels)
    throw EInvalidGraphic(std::string("Invalid ") + Kind + " file: the picture size " + Size +
                          " exceeds the limit of " + std::to_string(kMaxImageSide) +
                          " pixels a side and " + std::to_string(MaxPixels) + " pixels");
}

void CheckCompressedSize(const char* Kind, int64_t Pixels, int64_t Bytes, int64_t PixelsPerByte) {
  // This applies only above 2^20 pixels. For example, 2^21 pixels at 64 pixels a byte need at
  // least 32768 bytes of data.
  if (Pixels > (int64_t(1) << 20) && Pixels / PixelsPerByte > Bytes)
    throw EInvalidGraphic(std::string("Invalid ") + Kind + " file: " + std::to_string(Bytes) +
                          " bytes of data cannot hold a picture of " + std::to_string(Pixels) +
                          " pixels");
}

namespace {
// One value shared by all threads; relaxed order is used because nothing else is published along
// with it.
std::atomic<int64_t> PixelsPerByteLimit{kDefaultMaxImagePixelsPerByte};
} // namespace

// For example, 8192 x 8192 = 2^26 pixels is above the floor of 2^24. With the default limit of
// 1024 it needs at least 65536 file bytes, so a 60000-byte file is refused.
void CheckImageProportion(const char* Kind, int64_t Width, int64_t Height, int64_t FileBytes) {
  const int64_t Pixels = Width * Height;
  const int64_t Limit = MaxImagePixelsPerByte();
  // Pixels / Limit > FileBytes, written so that nothing overflows.
  if (Pixels > kImageBombFloorPixels && Pixels / Limit > FileBytes)
    throw EInvalidGraphic(std::string("Invalid ") + Kind + " file: the picture size " +
                          std::to_string(Width) + " x " + std::to_string(Height) +
                          " is out of proportion to the " + std::to_string(FileBytes) +
                          " bytes of the file (more than " + std::to_string(Limit) +
                          " pixels a byte; SetMaxImagePixelsPerByte raises the limit)");
}

} // namespace imaging

int64_t MaxImagePixelsPerByte() noexcept {
  return imaging::PixelsPerByteLimit.load(std::memory_order_relaxed);
}

void SetMaxImagePixelsPerByte(int64_t Value) noexcept {
  // A zero or negative value becomes 1, which also keeps the division in CheckImageProportion from
  // dividing by zero.
  imaging::PixelsPerByteLimit.store(std::max<int64_t>(Value, 1), std::memory_order_relaxed);
}

namespace {

imaging::TDecodedImage ReadImage(TStream& Stream) {
  // The start is kept so the chosen reader gets the stream at the signature, not past it.
  const int64_t Start = Stream.Position();
  uint8_t Head[8];
  std::size_t Count = 0;
  // Read may return fewer bytes than asked, so this loops until 8 bytes are in or Read returns 0
  // or less at the end of the data.
  while (Count < sizeof Head) {
    const int64_t N = Stream.Read(Head + Count, static_cast<int64_t>(sizeof Head - Count));
    if (N <= 0) break;
    Count += static_cast<std::size_t>(N);
  }
  // Rewinds so each reader parses from the first byte of the signature.
  Stream.SetPosition(Start);
  switch (imaging::DetectImageFormat(Head, Count)) {
  case ifBMP: return imaging::ReadBMP(Stream);
  case ifPNG: return imaging::ReadPNG(Stream);
  case ifJPEG: return imaging::ReadJPEG(Stream);
  case ifTIFF: return imaging::ReadTIFF(Stream);
  default:
    throw EInvalidGraphic("Unknown image format: the data is not a BMP, PNG, JPEG or TIFF file");
  }
}

TImageFormat FormatOfFileName(const std::string& FileName) {
  // The comparison ignores case, so "PIC.JPEG" saves as JPEG; an unknown extension raises before
  // any file is touched.
  const std::string Ext = LowerCase(ExtractFileExt(FileName));
  if (Ext == ".bmp") return ifBMP;
  if (Ext == ".png") return ifPNG;
  if (Ext == ".jpg" || Ext == ".jpeg") return ifJPEG;
  throw EInvalidGraphic("Cannot save \"" + FileName + "\": the extension \"" + Ext +
                        "\" is not an image format (use .bmp, .png, .jpg or .jpeg)");
}

} // namespace

void TBitmap::LoadFromFile(const std::string& FileName) {
  TFileStream Stream(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(Stream);
}

void TBitmap::LoadFromStream(TStream& Stream) {
  imaging::TDecodedImage Img = ReadImage(Stream);
  // A file of a low depth whose colours are not all exact in that format falls back to pf24bit.
  // That way AdoptPixels, which quantises to the format it finds, changes no pixel.
  TPixelFormat Format = Img.Format;
  if (FormatQuantizes(Format) &&
      !std::all_of(Img.Pixels.begin(), Img.Pixels.end(),
                   [Format](uint32_t P) { return QuantizeColor(P, Format) == P; }))
    Format = pf24bit;
  // The reader checked the size, so AdoptPixels cannot fail after the format is set.
  FPixelFormat = Format;
  AdoptPixels(Img.Width, Img.Height, std::move(Img.Pixels));
}

void TBitmap::SaveToFile(const std::string& FileName) {
  // Both checks come before TFileStream opens with fmCreate, so a wrong extension or an empty
  // bitmap leaves any existing file as it was.
  const TImageFormat Format = FormatOfFileName(FileName);
  if (Empty()) throw EInvalidGraphic("Cannot save \"" + FileName + "\": the bitmap is empty");
  TFileStream Stream(FileName, fmCreate);
  SaveToStream(Stream, Format);
}

void TBitmap::SaveToStream(TStream& Stream, TImageFormat Format) {
  if (Empty()) throw EInvalidGraphic("Cannot save an empty bitmap");
  if (Format == ifTIFF) throw EInvalidGraphic("Cannot save as TIFF: TIFF files are read only");
  // Flushes held canvas drawing so the written pixels include it.
  DrawPending();
  // The file records the resolution the ratio stands for: 96 dots per inch a unit.
  const auto Dpi = static_cast<int32_t>(std::lround(96 * FPixelRatio));
  // At ratio 300 / 96 the Dpi above is 300. JPEG takes the quality instead of the pixel format,
  // and any format other than PNG or JPEG, ifAuto included, writes BMP.
  switch (Format) {
  case ifPNG: imaging::WritePNG(Stream, FPixels.data(), FWidth, FHeight, FPixelFormat, Dpi); break;
  case ifJPEG: imaging::WriteJPEG(Stream, FPixels.data(), FWidth, FHeight, FJPEGQuality, Dpi); break;
  default: imaging::WriteBMP(Stream, FPixels.data(), FWidth, FHeight, FPixelFormat, Dpi); break;
  }
}

} // namespace zef

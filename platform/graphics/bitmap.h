// TBitmap: a picture of Width x Height pixels in 32-bit storage, with a canvas to draw on and
// BMP, PNG and JPEG files. A pixel is a TColor value $00BBGGRR (red in the low byte, the high
// byte always 0); rows run top to bottom.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "classes/object.h"
#include "graphics/colors.h"

namespace zef {

class TCanvas;
class TStream;

// The pixel format the bitmap stands for. Storage is always 32-bit; with a lower format
// every pixel written through the canvas or Pixels is quantised to what the format can
// hold (1 bit black/white, 4 bits the 16 basic colours, 8 bits a 6x6x6 colour cube plus a
// grey ramp, 15 and 16 bits 5-5-5 and 5-6-5), and files are written in that format.
enum TPixelFormat : uint8_t { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };

// tmAuto takes the transparent colour from the bottom-left pixel; tmFixed uses TransparentColor.
enum TTransparentMode : uint8_t { tmAuto, tmFixed };

// ifTIFF is read only.
enum TImageFormat : uint8_t { ifAuto, ifBMP, ifPNG, ifJPEG, ifTIFF };

// Raised for unreadable, malformed or unsupported image data, and for pictures too large.
ZEF_DECLARE_EXCEPTION(EInvalidGraphic, Exception);

// The largest picture a file may describe: 2^28 pixels (1 GiB of storage) and 65535 pixels
// per side. Files claiming more are rejected before anything is allocated.
inline constexpr int64_t kMaxImagePixels = int64_t(1) << 28;
inline constexpr int32_t kMaxImageSide = 65535;

// Pixel ratios a bitmap accepts (see TBitmap::SetPixelRatio).
inline constexpr double kMinPixelRatio = 1.0 / 16;
inline constexpr double kMaxPixelRatio = 64;

// Decompression-bomb guard of the PNG reader. Deflate lets a file of 32 KiB declare and
// truly hold 2^28 one-bit pixels, which take 1 GiB as a bitmap. A picture of more than
// kImageBombFloorPixels pixels (64 MiB of storage) is therefore refused when its file has
// fewer than one byte for every MaxImagePixelsPerByte() pixels: 1024 by default. Ordinary
// pictures stay below it (deflated, a 4000 x 3000 RGB chart of lines on white holds about 130
// pixels a byte, a sparse one-bit scan about 450); a blank one-bit page holds 8000. An
// application that reads such pictures on purpose raises the limit; kMaxImagePixels turns
// the guard off.
inline constexpr int64_t kImageBombFloorPixels = int64_t(1) << 24;
inline constexpr int64_t kDefaultMaxImagePixelsPerByte = 1024;
int64_t MaxImagePixelsPerByte() noexcept;
// Sets the limit for every thread; values below 1 count as 1.
void SetMaxImagePixelsPerByte(int64_t Value) noexcept;

// The pixels that Units logical units take at Ratio: the edge of unit Units, rounded to the
// nearest pixel edge (halves up), as the canvas maps coordinates.
int64_t DevicePixels(int64_t Units, double Ratio) noexcept;
// Raises EArgumentError unless Ratio is a usable pixel ratio (see TBitmap::SetPixelRatio).
void CheckPixelRatio(double Ratio);

class TBitmap : public TPersistent {
public:
  TBitmap();
  TBitmap(int32_t AWidth, int32_t AHeight);
  ~TBitmap() override;
  TBitmap(const TBitmap&) = delete;
  TBitmap& operator=(const TBitmap&) = delete;

  int32_t Width() const { return FWidth; }
  int32_t Height() const { return FHeight; }
  bool Empty() const { return FWidth == 0 || FHeight == 0; }
  // Changes the size and keeps the pixels of the common area; new pixels are white.
  // Negative sizes count as 0; sizes above kMaxImageSide or kMaxImagePixels raise
  // EInvalidGraphic.
  void SetSize(int32_t AWidth, int32_t AHeight);
  void SetWidth(int32_t Value) { SetSize(Value, FHeight); }
  void SetHeight(int32_t Value) { SetSize(FWidth, Value); }

  // ---- Pixel ratio ----
  // How many of the bitmap's pixels make one unit of the coordinates its canvas takes, along
  // each axis: 1 by default; 2 for a screen with twice as many pixels each way as the logical
  // units the controls are laid out in, 300 / 96 for a print at 300 dots per inch. The canvas
  // maps its coordinates by it (canvas.h); Width, Height, ScanLine and GetPixel stay in pixels.
  // A ratio that is not a number, not above zero or outside kMinPixelRatio..kMaxPixelRatio
  // raises EArgumentError naming it. The pixels are kept; it is the meaning of the canvas's
  // coordinates that changes.
  double PixelRatio() const { return FPixelRatio; }
  void SetPixelRatio(double Value);
  // Sets the ratio and a size of AWidth x AHeight units: DevicePixels(AWidth, Ratio) pixels
  // wide, and the same for the height.
  void SetLogicalSize(int32_t AWidth, int32_t AHeight, double Ratio);
  // The size in units: the pixels divided by the ratio, rounded up.
  int32_t LogicalWidth() const;
  int32_t LogicalHeight() const;

  TPixelFormat PixelFormat() const { return FPixelFormat; }
  // Setting a lower format quantises the present pixels.
  void SetPixelFormat(TPixelFormat Value);

  // The canvas on this bitmap (created on first use, owned by the bitmap).
  TCanvas& Canvas();

  // Row Y (0-based) of Width pixels; Y outside 0..Height-1 raises ERangeError.
  uint32_t* ScanLine(int32_t Y);
  const uint32_t* ScanLine(int32_t Y) const;
  // All pixels, row by row (Width * Height values).
  uint32_t* Bits() {
    DrawPending();
    return FPixels.data();
  }
  const uint32_t* Bits() const {
    DrawPending();
    return FPixels.data();
  }

  // The pixel at (X, Y), or clNone outside; writes outside are ignored. Writes quantise.
  TColor GetPixel(int32_t X, int32_t Y) const;
  void SetPixel(int32_t X, int32_t Y, TColor Color);

  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value) { FTransparent = Value; }
  TTransparentMode TransparentMode() const { return FTransparentMode; }
  void SetTransparentMode(TTransparentMode Value) { FTransparentMode = Value; }
  // In tmAuto mode the colour of the bottom-left pixel (clNone for an empty bitmap).
  TColor TransparentColor() const;
  void SetTransparentColor(TColor Value);

  // JPEG quality 1..100 used when saving JPEG files (default 90).
  int32_t JPEGQuality() const { return FJPEGQuality; }
  void SetJPEGQuality(int32_t Value);

  // Copies size, pixels, pixel ratio, pixel format and transparency from another TBitmap.
  void Assign(const TPersistent& Source) override;

  // Files: the format comes from the extension on saving (".bmp", ".png", ".jpg"/".jpeg";
  // others raise EInvalidGraphic) and from the signature on loading. A loaded bitmap takes
  // the pixel format of the file's depth when every pixel is exact in it, pf24bit otherwise.
  // A load that fails raises EInvalidGraphic (or the stream's error) and leaves the bitmap
  // unchanged, and a loaded picture keeps the bitmap's pixel ratio. A saved file records
  // 96 x PixelRatio dots per inch (a picture saved at ratio 2 says 192).
  void LoadFromFile(const std::string& FileName);
  void SaveToFile(const std::string& FileName);
  void LoadFromStream(TStream& Stream);
  void SaveToStream(TStream& Stream, TImageFormat Format = ifBMP);

  // Fired after the size, the format or the pixels (through LoadFrom...) changed.
  TNotifyEvent OnChange;

  // Replaces size and pixels at once (used by the image readers); Pixels must hold
  // AWidth * AHeight values.
  void AdoptPixels(int32_t AWidth, int32_t AHeight, std::vector<uint32_t>&& Pixels);

private:
  friend class TCanvas;
  void Changed();
  // A canvas may hold drawing back (anti-aliased LineTo calls collected into one path); it
  // registers itself here, and every access to the pixels, the size or the format has it
  // drawn first, so that nobody sees the pixels without it.
  void DrawPending() const {
    if (FPendingCanvas != nullptr) DrawPendingCanvas();
  }
  void DrawPendingCanvas() const;

  TCanvas* FPendingCanvas = nullptr;
  int32_t FWidth = 0;
  int32_t FHeight = 0;
  std::vector<uint32_t> FPixels;
  TPixelFormat FPixelFormat = pf24bit;
  bool FTransparent = false;
  TTransparentMode FTransparentMode = tmAuto;
  TColor FTransparentColor = clDefault;
  int32_t FJPEGQuality = 90;
  double FPixelRatio = 1;
  std::unique_ptr<TCanvas> FCanvas;
};

// The colour a pixel of format Format holds for C (C itself for 24 and 32 bits).
TColor QuantizeColor(TColor C, TPixelFormat Format);
// Whether pixels of this format need quantising.
constexpr bool FormatQuantizes(TPixelFormat F) { return F >= pf1bit && F <= pf16bit; }

} // namespace zef

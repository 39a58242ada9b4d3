/*
 * Keeps a bitmap's pixels in one row-major vector of Width * Height 32-bit values. Every method
 * that reads or replaces them calls DrawPending first, so drawing a canvas still holds back lands
 * before any read, resize or format change. Sizes pass CheckSize's limits, and pixel writes and
 * format changes quantise to the pixel format. The pixel ratio only rescales canvas coordinates
 * and logical sizes, never the pixels. Changes of size, format or pixels fire OnChange through
 * Changed.
 */
#include "graphics/bitmap.h"

#include <algorithm>
#include <cmath>

#include "graphics/canvas.h"
#include "rtl/exceptions.h"
#include "rtl/numconv.h"

namespace zef {

TBitmap::TBitmap() = default;

TBitmap::TBitmap(int32_t AWidth, int32_t AHeight) { SetSize(AWidth, AHeight); }

// Flushes drawing a canvas still holds back before the pixels are destroyed.
TBitmap::~TBitmap() { DrawPending(); }

void TBitmap::DrawPendingCanvas() const { FPendingCanvas->Flush(); }

TCanvas& TBitmap::Canvas() {
  // The canvas is made on first use and handed this bitmap; the bitmap keeps ownership through
  // FCanvas.
  if (!FCanvas) FCanvas = std::make_unique<TCanvas>(this);
  return *FCanvas;
}

void TBitmap::Changed() {
  if (OnChange) OnChange(this);
}

namespace {
// The product is taken in 64 bits, so 65535 x 65535 (about 4.3e9 pixels) is compared with
// kMaxImagePixels instead of overflowing int32_t.
void CheckSize(int32_t W, int32_t H) {
  if (W > kMaxImageSide || H > kMaxImageSide || static_cast<int64_t>(W) * H > kMaxImagePixels)
    throw EInvalidGraphic("Bitmap size " + std::to_string(W) + " x " + std::to_string(H) +
                          " is too large");
}
} // namespace

void TBitmap::SetSize(int32_t AWidth, int32_t AHeight) {
  DrawPending();
  AWidth = std::max(AWidth, 0);
  AHeight = std::max(AHeight, 0);
  // The test comes after clamping, so SetSize(-5, H) on a bitmap 0 wide and H high changes nothing
  // and fires no OnChange.
  if (AWidth == FWidth && AHeight == FHeight) return;
  CheckSize(AWidth, AHeight);
  // New pixels start white in the present format. For example, going from 4 x 3 to 2 x 5 copies
  // rows 0..2 at two pixels each and leaves rows 3 and 4 white.
  std::vector<uint32_t> P(static_cast<std::size_t>(AWidth) * static_cast<std::size_t>(AHeight),
                          QuantizeColor(clWhite, FPixelFormat));
  const int32_t W = std::min(AWidth, FWidth);
  const int32_t H = std::min(AHeight, FHeight);
  for (int32_t Y = 0; Y < H; ++Y)
    std::copy_n(FPixels.begin() + static_cast<std::ptrdiff_t>(Y) * FWidth, W,
                P.begin() + static_cast<std::ptrdiff_t>(Y) * AWidth);
  FPixels = std::move(P);
  FWidth = AWidth;
  FHeight = AHeight;
  Changed();
}

void TBitmap::AdoptPixels(int32_t AWidth, int32_t AHeight, std::vector<uint32_t>&& Pixels) {
  DrawPending();
  CheckSize(AWidth, AHeight);
  if (AWidth < 0 || AHeight < 0 ||
      Pixels.size() != static_cast<std::size_t>(AWidth) * static_cast<std::size_t>(AHeight))
    throw EInvalidGraphic("Pixel data does not match the bitmap size");
  FPixels = std::move(Pixels);
  FWidth = AWidth;
  FHeight = AHeight;
  // Adopted pixels are brought to the present format, just as writes through SetPixel are.
  if (FormatQuantizes(FPixelFormat))
    for (auto& P : FPixels) P = QuantizeColor(P, FPixelFormat);
  Changed();
}

void TBitmap::SetPixelFormat(TPixelFormat Value) {
  if (Value == FPixelFormat) return;
  DrawPending();
  FPixelFormat = Value;
  // Only the formats of 1 to 16 bits change the pixels, and raising the format later does not
  // bring back colours already lost.
  if (FormatQuantizes(Value))
    for (auto& P : FPixels) P = QuantizeColor(P, Value);
  Changed();
}

uint32_t* TBitmap::ScanLine(int32_t Y) {
  if (Y < 0 || Y >= FHeight) throw ERangeError("Scan line index out of range (" + std::to_string(Y) + ")");
  DrawPending();
  // The pointer stays valid until SetSize, AdoptPixels or Assign replaces the vector.
  return FPixels.data() + static_cast<std::ptrdiff_t>(Y) * FWidth;
}

const uint32_t* TBitmap::ScanLine(int32_t Y) const {
  // This goes through the non-const overload so the range check and DrawPending are shared;
  // DrawPending is const itself.
  return const_cast<TBitmap*>(this)->ScanLine(Y);
}

TColor TBitmap::GetPixel(int32_t X, int32_t Y) const {
  if (X < 0 || Y < 0 || X >= FWidth || Y >= FHeight) return clNone;
  DrawPending();
  return FPixels[static_cast<std::size_t>(Y) * static_cast<std::size_t>(FWidth) + static_cast<std::size_t>(X)];
}

void TBitmap::SetPixel(int32_t X, int32_t Y, TColor Color) {
  if (X < 0 || Y < 0 || X >= FWidth || Y >= FHeight) return;
  DrawPending();
  FPixels[static_cast<std::size_t>(Y) * static_cast<std::size_t>(FWidth) + static_cast<std::size_t>(X)] =
      QuantizeColor(ColorToRGB(Color), FPixelFormat);
}

TColor TBitmap::TransparentColor() const {
  // A tmFixed mode whose colour is clDefault falls through to the bottom-left pixel, as tmAuto
  // does.
  if (FTransparentMode == tmFixed && FTransparentColor != clDefault) return ColorToRGB(FTransparentColor);
  if (Empty()) return clNone;
  return GetPixel(0, FHeight - 1);
}

void TBitmap::SetTransparentColor(TColor Value) {
  FTransparentColor = Value;
  // Setting clDefault returns to tmAuto, and any other colour fixes the mode.
  FTransparentMode = Value == clDefault ? tmAuto : tmFixed;
}

void TBitmap::SetJPEGQuality(int32_t Value) { FJPEGQuality = std::clamp(Value, 1, 100); }

int64_t DevicePixels(int64_t Units, double Ratio) noexcept {
  if (Ratio == 1) return Units;
  // Rounds halves up, multiplying in long double. For example, 3 units at 1.5 give floor(4.5 +
  // 0.5) = 5 pixels.
  return static_cast<int64_t>(std::floor(static_cast<long double>(Units) * Ratio + 0.5L));
}

void CheckPixelRatio(double Ratio) {
  // The negated comparison rejects a NaN as well.
  if (std::isnan(Ratio) || !(Ratio >= kMinPixelRatio && Ratio <= kMaxPixelRatio))
    throw EArgumentError("Pixel ratio " + FloatToStr(Ratio) + " is not a number from 1/16 to 64");
}

void TBitmap::SetPixelRatio(double Value) {
  CheckPixelRatio(Value);
  // Repeating the present ratio neither flushes nor changes anything, and the pixels are never
  // rescaled.
  if (Value == FPixelRatio) return;
  DrawPending();
  FPixelRatio = Value;
}

void TBitmap::SetLogicalSize(int32_t AWidth, int32_t AHeight, double Ratio) {
  CheckPixelRatio(Ratio);
  // For example, 100 x 50 units at ratio 2 become 200 x 100 pixels. Only the sides are checked
  // here; SetSize checks the pixel count.
  const int64_t W = DevicePixels(std::max(AWidth, 0), Ratio), H = DevicePixels(std::max(AHeight, 0), Ratio);
  if (W > kMaxImageSide || H > kMaxImageSide)
    throw EInvalidGraphic("Bitmap size " + std::to_string(W) + " x " + std::to_string(H) + " is too large");
  SetPixelRatio(Ratio);
  SetSize(static_cast<int32_t>(W), static_cast<int32_t>(H));
}

int32_t TBitmap::LogicalWidth() const {
  // The 1e-9 stops a quotient that floating point leaves just above a whole number from rounding
  // up. So 200 pixels at ratio 2 give 100, and 5 pixels at 1.5 give 4.
  return FPixelRatio == 1 ? FWidth : static_cast<int32_t>(std::ceil(FWidth / FPixelRatio - 1e-9));
}

int32_t TBitmap::LogicalHeight() const {
  return FPixelRatio == 1 ? FHeight : static_cast<int32_t>(std::ceil(FHeight / FPixelRatio - 1e-9));
}

void TBitmap::Assign(const TPersistent& Source) {
  if (const auto* S = dynamic_cast<const TBitmap*>(&Source)) {
    // Assigning a bitmap to itself does nothing and fires no OnChange.
    if (S == this) return;
    DrawPending();
    // The source's held drawing is flushed too, so the copy includes it; the canvas itself is not
    // copied.
    S->DrawPending();
    FPixels = S->FPixels;
    FWidth = S->FWidth;
    FHeight = S->FHeight;
    FPixelFormat = S->FPixelFormat;
    FTransparent = S->FTransparent;
    FTransparentMode = S->FTransparentMode;
    FTransparentColor = S->FTransparentColor;
    FJPEGQuality = S->FJPEGQuality;
    FPixelRatio = S->FPixelRatio;
    Changed();
    return;
  }
  // Any source that is not a TBitmap goes to TPersistent::Assign.
  TPersistent::Assign(Source);
}

} // namespace zef

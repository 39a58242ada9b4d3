// TGeoMap: construction and the map image the calibration refers to.
#include <cstdio>
#include <memory>

#include "ZEF_geomap.h"
#include "rtl/files.h"
#include "rtl/strings.h"

namespace zef {

namespace {

// Reads the picture size from the header of a BMP or JPEG file without decoding it. False
// when the file cannot be read or its header gives no size; the decoder then reports it.
bool ImageFileSize(const std::string& FileName, int64_t& W, int64_t& H) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> F(std::fopen(FileName.c_str(), "rb"),
                                                    &std::fclose);
  if (!F) return false;
  auto Byte = [&]() { return std::fgetc(F.get()); };
  auto Word = [&](bool BigEndian) -> int64_t {
    const int A = Byte(), B = Byte();
    if (A < 0 || B < 0) return -1;
    return BigEndian ? (A << 8) | B : (B << 8) | A;
  };
  const int B0 = Byte(), B1 = Byte();
  if (B0 == 'B' && B1 == 'M') {
    unsigned char Head[24];
    if (std::fread(Head, 1, sizeof Head, F.get()) != sizeof Head) return false;
    auto U32 = [&](int At) {
      return static_cast<uint32_t>(Head[At]) | static_cast<uint32_t>(Head[At + 1]) << 8 |
             static_cast<uint32_t>(Head[At + 2]) << 16 | static_cast<uint32_t>(Head[At + 3]) << 24;
    };
    // Offsets from byte 2: info header size at 12, then the size (16-bit in the old core
    // header, signed 32-bit otherwise; a negative height marks a top-down picture).
    if (U32(12) == 12) {
      W = Head[16] | Head[17] << 8;
      H = Head[18] | Head[19] << 8;
    } else {
      W = static_cast<int32_t>(U32(16));
      H = static_cast<int32_t>(U32(20));
    }
    if (W < 0) W = -W;
    if (H < 0) H = -H;
    return true;
  }
  if (B0 != 0xFF || B1 != 0xD8) return false;
  // JPEG: walk the marker segments to the first start of frame.
  for (;;) {
    int M = Byte();
    if (M != 0xFF) return false;
    while (M == 0xFF) M = Byte();
    if (M < 0 || M == 0xD9 || M == 0xDA) return false;
    if (M == 0x01 || (M >= 0xD0 && M <= 0xD7)) continue; // markers without a segment
    const int64_t Len = Word(true);
    if (Len < 2) return false;
    const bool Frame = M >= 0xC0 && M <= 0xCF && M != 0xC4 && M != 0xC8 && M != 0xCC;
    if (Frame) {
      if (Byte() < 0) return false; // sample precision
      H = Word(true);
      W = Word(true);
      return W >= 0 && H >= 0;
    }
    if (std::fseek(F.get(), static_cast<long>(Len - 2), SEEK_CUR) != 0) return false;
  }
}

bool IsDecodedExtension(const std::string& FileName) {
  const std::string Ext = LowerCase(ExtractFileExt(FileName));
  return Ext == ".jpg" || Ext == ".jpeg" || Ext == ".bmp" || Ext == ".png" || Ext == ".tif" ||
         Ext == ".tiff";
}

} // namespace

TGeoMap::TGeoMap(TComponent* AOwner)
    : TCustomControl(AOwner),
      FGratMat(std::make_unique<TMatrix>(5, 1)),
      FMapBitmap(std::make_unique<TBitmap>()),
      FSurface(std::make_unique<TBitmap>()),
      FCache(std::make_unique<TBitmap>()) {
  ZeroFittedParameters();
  InitLandMarks();
  FMTrace.reserve(MaxMTracePoints);
  SetBounds(Left(), Top(), 500, 400);
  ClearZoomHistory();
}

TGeoMap::~TGeoMap() { *FAlive = false; }

void TGeoMap::RefuseOverSize(int64_t W, int64_t H) const {
  if (W * H > FMaxMapPixels)
    Fail("Cannot use map image, maximum of " + std::to_string(FMaxMapPixels) +
         " pixels exceeded (size of map is " + std::to_string(W) + " x " + std::to_string(H) + ")");
}

// Takes over a loaded image after the size check; on failure the map keeps its old image.
void TGeoMap::TakeMapImage(std::unique_ptr<TBitmap> Bitmap, const std::string& Name) {
  RefuseOverSize(Bitmap->Width(), Bitmap->Height());
  FMapBitmap = std::move(Bitmap);
  FMapImgFile = Name;
  FMapImgWidth = FMapBitmap->Width();
  FMapImgHeight = FMapBitmap->Height();
  FTopLeft = TPoint{0, 0};
  InvalidateCache();
  Changed();
}

void TGeoMap::SetMapImgFile(const std::string& Value) {
  std::string FileToRead = Value;
  if (OnMapImageRequest) OnMapImageRequest(this, FileToRead);
  LoadMapImage(Value, FileToRead);
}

// Reads FileToRead as the image named Name. A missing file, or one of an extension that is
// not decoded, leaves the map without image. The size is checked from the file's header
// before anything is decoded, so a refused image leaves the map as it was.
void TGeoMap::LoadMapImage(const std::string& Name, const std::string& FileToRead) {
  if (!FileExists(FileToRead) || !IsDecodedExtension(FileToRead)) {
    TakeMapImage(std::make_unique<TBitmap>(), std::string());
    return;
  }
  int64_t W = 0, H = 0;
  if (ImageFileSize(FileToRead, W, H)) RefuseOverSize(W, H);
  auto Bitmap = std::make_unique<TBitmap>();
  Bitmap->LoadFromFile(FileToRead);
  TakeMapImage(std::move(Bitmap), Name);
}

void TGeoMap::SetMapBitmap(const TBitmap& Bitmap) {
  RefuseOverSize(Bitmap.Width(), Bitmap.Height());
  auto Copy = std::make_unique<TBitmap>();
  Copy->Assign(Bitmap);
  TakeMapImage(std::move(Copy), "$unknown$");
}

void TGeoMap::SetCalibDataFile(const std::string& Value) {
  if (FileExists(Value)) {
    FCalibDataFile = Value;
    LoadCalDataFromXML(Value, std::string());
  } else {
    FMapImgFile.clear();
    FMapImgWidth = 0;
    FMapImgHeight = 0;
  }
  Changed();
}

} // namespace zef

// Internal: pictures between our bitmaps ($00BBGGRR pixels) and Qt's images.
#pragma once

#include <QImage>

#include "graphics/bitmap.h"

namespace zef {

// A copy of Source as an opaque Format_RGB32 image of the same pixel ratio.
inline QImage ToQImage(const TBitmap& Source) {
  QImage Image(Source.Width(), Source.Height(), QImage::Format_RGB32);
  for (int Y = 0; Y < Source.Height(); ++Y) {
    const uint32_t* Line = Source.ScanLine(Y);
    auto* Target = reinterpret_cast<QRgb*>(Image.scanLine(Y));
    for (int X = 0; X < Source.Width(); ++X)
      Target[X] = qRgb(static_cast<int>(Line[X] & 0xFF), static_cast<int>((Line[X] >> 8) & 0xFF),
                       static_cast<int>((Line[X] >> 16) & 0xFF));
  }
  Image.setDevicePixelRatio(Source.PixelRatio());
  return Image;
}

} // namespace zef

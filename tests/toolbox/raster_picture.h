#pragma once
// Reads back the pixels of a raster picture as the library records it (one packed 32-bit
// DirectBitsRect after the version-2 header), alpha included, for tests.
#include <QImage>
#include <cstdint>

#include "platform/bytes.h"
#include "toolbox/pwml.h"

namespace qdtest {

// Format_ARGB32; a null image for bytes of another shape.
inline QImage RasterPictureImage(PicHandle picture) {
  if (!picture || !*picture) return QImage();
  const auto* p = reinterpret_cast<const uint8_t*>(*picture);
  const size_t size = size_t(pwml_GetHandleSize(reinterpret_cast<Handle>(picture)));
  constexpr size_t kOpcodeAt = 54, kRowsAt = 124;
  if (size < kRowsAt || pwbytes::GetU16BE(p + kOpcodeAt) != 0x009A) return QImage();
  const int width = pwbytes::GetI16BE(p + 8) - pwbytes::GetI16BE(p + 4);
  const int height = pwbytes::GetI16BE(p + 6) - pwbytes::GetI16BE(p + 2);
  const size_t rowBytes = pwbytes::GetU16BE(p + kOpcodeAt + 6) & 0x3FFF;
  if (width <= 0 || height <= 0 || rowBytes != size_t(width) * 4) return QImage();
  QImage image(width, height, QImage::Format_ARGB32);
  std::vector<uint8_t> planes(rowBytes);
  size_t at = kRowsAt;
  for (int y = 0; y < height; ++y) {
    const size_t count = rowBytes > 250 ? pwbytes::GetU16BE(p + at) : p[at];
    at += rowBytes > 250 ? 2 : 1;
    if (at + count > size) return QImage();
    size_t i = at, o = 0;
    while (i < at + count && o < rowBytes) {
      const int n = int8_t(p[i++]);
      if (n < 0) {
        for (int k = 0; k < 1 - n && o < rowBytes; ++k) planes[o++] = p[i];
        ++i;
      } else {
        for (int k = 0; k <= n && o < rowBytes; ++k) planes[o++] = p[i++];
      }
    }
    at += count;
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x)
      line[x] = qRgba(planes[size_t(width + x)], planes[size_t(2 * width + x)],
                      planes[size_t(3 * width + x)], planes[size_t(x)]);
  }
  return image;
}

}  // namespace qdtest

#pragma once
// Small pictures of rich text for tests: PNG bytes of a filled image, a packed bitmap, an enhanced
// metafile of one filled rectangle, and the "{\pict ...}" group and RTF text that hold them.
#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <cstdint>

#include "platform/bytes.h"
#include "platform/gdi/gdi.h"
#include "platform/metafile/metafile.h"

namespace pictest {

inline QByteArray PngBytes(int width, int height, QColor colour) {
  QImage image(width, height, QImage::Format_ARGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// The CRC of a PNG chunk (type and data), so that a test can declare another size.
inline uint32_t PngCrc(const char* bytes, int length) {
  uint32_t crc = 0xFFFFFFFFu;
  for (int i = 0; i < length; ++i) {
    crc ^= uint8_t(bytes[i]);
    for (int k = 0; k < 8; ++k) crc = crc & 1 ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
  }
  return ~crc;
}

// A PNG whose header declares width by height (the pixels stay those of a small image).
inline QByteArray PngDeclaring(uint32_t width, uint32_t height) {
  QByteArray png = PngBytes(2, 2, Qt::red);
  // Signature 8, chunk length 4, "IHDR" at 12, width at 16, height at 20, CRC at 29.
  pwbytes::PutU32BE(png.data() + 16, width);
  pwbytes::PutU32BE(png.data() + 20, height);
  pwbytes::PutU32BE(png.data() + 29, PngCrc(png.constData() + 12, 17));
  return png;
}

// A bottom-up 24-bit packed bitmap of one colour.
inline QByteArray DibBytes(int32_t width, int32_t height, QColor colour) {
  const int32_t rowBytes = (width * 3 + 3) & ~3;
  QByteArray dib(40 + rowBytes * height, '\0');
  char* p = dib.data();
  pwbytes::PutU32LE(p, 40);
  pwbytes::PutU32LE(p + 4, uint32_t(width));
  pwbytes::PutU32LE(p + 8, uint32_t(height));
  pwbytes::PutU16LE(p + 12, 1);
  pwbytes::PutU16LE(p + 14, 24);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      char* px = p + 40 + y * rowBytes + x * 3;
      px[0] = char(colour.blue()), px[1] = char(colour.green()), px[2] = char(colour.red());
    }
  return dib;
}

// An enhanced metafile of frame (0.01 mm) filled with colour.
inline QByteArray EmfBytes(RECT frame, COLORREF colour) {
  const HDC dc = CreateEnhMetaFileW(0, nullptr, &frame, nullptr);
  const HBRUSH brush = CreateSolidBrush(colour);
  const RECT all{0, 0, 100, 100};
  FillRect(dc, &all, brush);
  DeleteObject(brush);
  const HENHMETAFILE emf = CloseEnhMetaFile(dc);
  QByteArray bytes = pwmetafile::EnhBytes(emf);
  DeleteEnhMetaFile(emf);
  return bytes;
}

// A Windows metafile of a 100 x 100 window filled with colour.
inline QByteArray WmfBytes(COLORREF colour) {
  const HDC dc = CreateMetaFileW(nullptr);
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowOrgEx(dc, 0, 0, nullptr);
  SetWindowExtEx(dc, 100, 100, nullptr);
  const HBRUSH brush = CreateSolidBrush(colour);
  const HGDIOBJ old = SelectObject(dc, brush);
  Rectangle(dc, -1, -1, 101, 101);
  SelectObject(dc, old);
  DeleteObject(brush);
  const HMETAFILE wmf = CloseMetaFile(dc);
  QByteArray bytes = pwmetafile::MetaBytes(wmf);
  DeleteMetaFile(wmf);
  return bytes;
}

inline QByteArray JpegBytes(int width, int height, QColor colour) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPEG", 95);
  return bytes;
}

inline QByteArray Hex(const QByteArray& bytes) { return bytes.toHex(); }

// "{\pict<words> <hex>}".
inline QByteArray PictGroup(const QByteArray& words, const QByteArray& data) {
  return "{\\pict" + words + " " + Hex(data) + "}";
}

// A text of "A", the picture, then "B".
inline QByteArray RtfWithPicture(const QByteArray& group) {
  return "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss DejaVu Sans;}}\\pard\\f0\\fs24 A" + group + "B\\par}";
}

}  // namespace pictest

/*
 * Loads a bitmap resource into an owned 32-bit image, recolours images in place and paints the
 * owned one, so a load has to succeed before Draw can paint.
 */
#include "ui/wizard/cbfilebmp_seam.h"

#include <QPainter>

#include "platform/resources/bitmap_resource.h"
#include "platform/uisink/uisink.h"

namespace {
// COLORREF keeps red in its low byte and QRgb keeps blue there, so 0x000000FF becomes 0xFFFF0000.
QRgb RgbOf(COLORREF c) { return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
}  // namespace

BOOL cbFileBMP::LoadFromResource(uintptr_t, UINT bitmapId) {
  dib_ = pwresources::LoadBitmapResource(int32_t(bitmapId));
  if (dib_.isNull()) return 0;
  dib_ = dib_.convertToFormat(QImage::Format_RGB32);
  return 1;
}

BOOL cbFileBMP::ReplaceColors(QImage* bitmap, const COLORREF* source, const COLORREF* target, int count) {
  if (!bitmap || bitmap->isNull() || !source || !target || count < 1) return 0;
  if (bitmap->format() != QImage::Format_RGB32 && bitmap->format() != QImage::Format_ARGB32)
    *bitmap = bitmap->convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < bitmap->height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(bitmap->scanLine(y));
    for (int x = 0; x < bitmap->width(); ++x) {
      // Alpha is forced to opaque on both sides, so only the colour decides a match. Comparing the
      // pixel as first read lets the pairs A to B and B to A swap colours.
      const QRgb pixel = line[x] | 0xFF000000u;
      for (int i = 0; i < count; ++i)
        if (pixel == (RgbOf(source[i]) | 0xFF000000u)) {
          line[x] = RgbOf(target[i]);
          break;
        }
    }
  }
  return 1;
}

BOOL cbFileBMP::Draw(QPainter* painter, QSize client, int x, int y, int width, int height, BOOL) {
  if (dib_.isNull()) {
    pwui::MessageBox(0, QStringLiteral("cbFileBMP:: Must load bitmap first"), QStringLiteral("No DIB loaded"), MB_OK);
    return FALSE;
  }
  if (!painter) return FALSE;
  const QSize size = width == 0 || height == 0 ? dib_.size() : QSize(width, height);
  if (x == -1 && y == -1) {
    // A client 104 wide and a bitmap 80 wide give x = 12; a larger bitmap gets a negative offset.
    x = (client.width() - size.width()) / 2;
    y = (client.height() - size.height()) / 2;
  }
  painter->drawImage(QRect(QPoint(x, y), size), dib_);
  return TRUE;
}

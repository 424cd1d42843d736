/*
 * Decodes PNG resource bytes and converts the picture to one pixel format, so callers meet the
 * same layout whatever the PNG's own.
 */
#include "platform/resources/bitmap_resource.h"

#include "platform/resources/resources.h"

namespace pwresources {

QImage LoadBitmapResource(int32_t id) {
  const std::optional<QByteArray> bytes = LoadResourceBytes(QStringLiteral("BITMAP"), id);
  if (!bytes || bytes->isEmpty()) return QImage();
  QImage image;
  if (!image.loadFromData(*bytes, "PNG")) return QImage();
  return image.convertToFormat(QImage::Format_ARGB32);
}

}  // namespace pwresources

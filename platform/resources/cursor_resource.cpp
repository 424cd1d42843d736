/*
 * Turns a PNG resource into an image with a hot spot and, on top of that, into a Qt cursor, so
 * both loaders share one treatment of bad data.
 */
#include "platform/resources/cursor_resource.h"

#include <algorithm>

#include <QPixmap>
#include <QStringList>

#include "platform/resources/resources.h"

namespace pwresources {

std::optional<CursorImage> LoadCursorImage(int32_t id) {
  const std::optional<QByteArray> bytes = LoadResourceBytes(QStringLiteral("CURSOR"), id);
  if (!bytes || bytes->isEmpty()) return std::nullopt;
  QImage image;
  if (!image.loadFromData(*bytes, "PNG") || image.isNull()) return std::nullopt;
  CursorImage out;
  const QStringList parts = image.text(QStringLiteral("HotSpot")).split(u',');
  if (parts.size() == 2) {
    bool okX = false, okY = false;
    const int x = parts[0].trimmed().toInt(&okX);
    const int y = parts[1].trimmed().toInt(&okY);
    // Both numbers must parse: "5,x" leaves the hot spot at (0, 0), not (5, 0). In an image 32
    // pixels wide, an x of 40 becomes 31.
    if (okX && okY)
      out.hotSpot = QPoint(std::clamp(x, 0, image.width() - 1), std::clamp(y, 0, image.height() - 1));
  }
  out.image = image.convertToFormat(QImage::Format_ARGB32);
  return out;
}

std::optional<QCursor> LoadCursorResource(int32_t id) {
  std::optional<CursorImage> c = LoadCursorImage(id);
  if (!c) return std::nullopt;
  return QCursor(QPixmap::fromImage(c->image), c->hotSpot.x(), c->hotSpot.y());
}

}  // namespace pwresources

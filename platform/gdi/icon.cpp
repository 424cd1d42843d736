/*
 * Keeps each icon as a heap-allocated ARGB32 QImage that its registry handle owns until
 * DestroyIcon. Loading decodes resource bytes, scales them if asked and hands the result to
 * CreateIconFromImage. Drawing looks the image up, copies it into a temporary DIB section and
 * blends that onto the target context.
 */
#include "platform/gdi/icon.h"

#include <cstring>

#include "platform/registry/registry.h"
#include "platform/resources/resources.h"

HICON CreateIconFromImage(const QImage& image) {
  if (image.isNull()) return 0;
  auto* copy = new QImage(image.convertToFormat(QImage::Format_ARGB32));
  return pwregistry::Register(pwregistry::Kind::Icon, copy);
}

BOOL DestroyIcon(HICON icon) {
  auto* image = pwregistry::LookupAs<QImage>(icon, pwregistry::Kind::Icon);
  if (!image) return FALSE;
  // The handle goes first, so no lookup can reach an image already freed.
  pwregistry::Unregister(icon);
  delete image;
  return TRUE;
}

const QImage* IconImage(HICON icon) { return pwregistry::LookupAs<QImage>(icon, pwregistry::Kind::Icon); }

BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int cx, int cy, UINT, HBRUSH, UINT) {
  const QImage* image = IconImage(icon);
  if (!image || !dc) return FALSE;
  if (cx <= 0) cx = image->width();
  if (cy <= 0) cy = image->height();
  // AlphaBlend with AC_SRC_ALPHA expects premultiplied colours; straight ones would make
  // translucent edges too bright.
  const QImage scaled = (image->width() == cx && image->height() == cy ? *image : image->scaled(cx, cy))
                            .convertToFormat(QImage::Format_ARGB32_Premultiplied);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = cx;
  // Negative for top-down rows, matching QImage's scan lines.
  info.bmiHeader.biHeight = -cy;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, 0, 0);
  if (!section || !bits) return FALSE;
  for (int row = 0; row < cy; ++row)
    std::memcpy(static_cast<uint8_t*>(bits) + size_t(row) * size_t(cx) * 4, scaled.constScanLine(row),
                size_t(cx) * 4);
  HDC memory = CreateCompatibleDC(dc);
  BOOL done = FALSE;
  if (memory) {
    const HGDIOBJ old = SelectObject(memory, section);
    done = AlphaBlend(dc, x, y, cx, cy, memory, 0, 0, cx, cy, BLENDFUNCTION{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA});
    // The section must leave the context before DeleteObject, which refuses a bitmap that is still
    // selected.
    SelectObject(memory, old);
    DeleteDC(memory);
  }
  DeleteObject(section);
  return done;
}

namespace pwgdi {

HICON LoadIconResource(int32_t id, int cx, int cy) {
  const auto bytes = pwresources::LoadResourceBytes(QStringLiteral("ICON"), id);
  if (!bytes) return 0;
  QImage image = QImage::fromData(*bytes);
  if (image.isNull()) return 0;
  if (cx > 0 && cy > 0 && image.size() != QSize(cx, cy)) image = image.scaled(cx, cy);
  return CreateIconFromImage(image);
}

HICON LoadIconResource(const QString& name, int cx, int cy) {
  bool number = false;
  // "#12" loads resource 12; "#x" and "12" leave number false and give 0.
  const int id = name.startsWith(u'#') ? name.mid(1).toInt(&number) : 0;
  return number ? LoadIconResource(id, cx, cy) : 0;
}

}  // namespace pwgdi

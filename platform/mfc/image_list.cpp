/*
 * Loads bitmaps with their colours mapped to the palette, and keeps lists of equally sized images
 * cut from strips. Create must set the cell size before Add can cut anything, and DeleteImageList
 * takes it away again. Images are kept as ARGB32 with masked pixels fully transparent; an index is
 * a position in the vector, so Remove moves the later images down by one.
 */
#include "platform/mfc/image_list.h"

#include <QGuiApplication>
#include <QPalette>
#include <QPixmap>

#include "platform/resources/bitmap_resource.h"

namespace {

QRgb Opaque(const QColor& c) { return c.rgb() | 0xFF000000u; }

}  // namespace

QImage LoadBitmapWithFlags(UINT bitmapId, UINT loadFlags) {
  QImage image = pwresources::LoadBitmapResource(int32_t(bitmapId));
  if (image.isNull()) return image;
  const QPalette palette = QGuiApplication::palette();
  const QRgb face = Opaque(palette.color(QPalette::Button));
  // Read before the loop, which may overwrite this very pixel.
  const QRgb first = image.pixel(0, 0) & 0xFFFFFFu;
  for (int y = 0; y < image.height(); ++y) {
    // Pixels are accessed as 32-bit values, so the loaded image must have a 32-bit format.
    QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const QRgb rgb = line[x] & 0xFFFFFFu;
      // The first pixel's colour is tested before the greys: if it is 0xC0C0C0 and only
      // LR_LOADTRANSPARENT is set, those pixels become the Base colour.
      if ((loadFlags & LR_LOADTRANSPARENT) && rgb == first) {
        line[x] = (loadFlags & LR_LOADMAP3DCOLORS) ? face : Opaque(palette.color(QPalette::Base));
      } else if (loadFlags & LR_LOADMAP3DCOLORS) {
        if (rgb == 0xC0C0C0u) line[x] = face;
        else if (rgb == 0x808080u) line[x] = Opaque(palette.color(QPalette::Dark));
        else if (rgb == 0xDFDFDFu) line[x] = Opaque(palette.color(QPalette::Midlight));
      }
    }
  }
  return image;
}

BOOL CImageList::Create(int cx, int cy, UINT flags, int initial, int grow) {
  (void)initial;
  // The old images go even when the new size is then refused.
  DeleteImageList();
  if (cx <= 0 || cy <= 0) return FALSE;
  size_ = QSize(cx, cy);
  flags_ = flags;
  grow_ = grow;
  created_ = true;
  return TRUE;
}

BOOL CImageList::DeleteImageList() {
  const bool was = created_;
  images_.clear();
  created_ = false;
  size_ = QSize();
  flags_ = 0;
  return was ? TRUE : FALSE;
}

int CImageList::Add(const QImage& bitmap) { return Add(bitmap, kNoMaskColour); }

int CImageList::Add(const QImage& bitmap, QRgb maskColour) {
  if (!created_ || bitmap.isNull()) return -1;
  const QImage source = bitmap.convertToFormat(QImage::Format_ARGB32);
  // Only whole cells count: a strip 70 wide with cells of 16 gives 4 images and loses the last 6
  // columns.
  const int count = source.width() / size_.width();
  const int first = int(images_.size());
  const bool masked = (flags_ & ILC_MASK) && maskColour != kNoMaskColour;
  for (int i = 0; i < count; ++i) {
    QImage image(size_, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // A lower bitmap leaves the remaining rows transparent; a higher one is cut off.
    const int rows = std::min(size_.height(), source.height());
    for (int y = 0; y < rows; ++y) {
      const QRgb* from = reinterpret_cast<const QRgb*>(source.constScanLine(y)) + i * size_.width();
      QRgb* to = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = 0; x < size_.width(); ++x) {
        const QRgb p = from[x];
        // The mask comparison ignores alpha.
        to[x] = masked && (p & 0xFFFFFFu) == (maskColour & 0xFFFFFFu) ? 0u : p;
      }
    }
    images_.push_back(std::move(image));
  }
  return count > 0 ? first : -1;
}

BOOL CImageList::Replace(int index, const QImage& bitmap) {
  if (index < 0 || index >= GetImageCount() || bitmap.isNull()) return FALSE;
  // A temporary list cuts the bitmap to the cell size as Add does. Only its first cell is used,
  // and a bitmap narrower than a cell leaves the old image in place.
  CImageList one;
  one.Create(size_.width(), size_.height(), flags_ & ~ILC_MASK, 1, 0);
  if (one.Add(bitmap) < 0) return FALSE;
  images_[size_t(index)] = one.GetImage(0);
  return TRUE;
}

BOOL CImageList::Remove(int index) {
  if (index < 0 || index >= GetImageCount()) return FALSE;
  images_.erase(images_.begin() + index);
  return TRUE;
}

QImage CImageList::GetImage(int index) const {
  if (index < 0 || index >= GetImageCount()) return QImage();
  return images_[size_t(index)];
}

QIcon CImageList::ExtractIcon(int index) const {
  const QImage image = GetImage(index);
  return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

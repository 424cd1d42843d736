/*
 * Composes a small picture with a see-through background from two bitmaps and blends it onto a
 * port's window, or invalidates its place so that a later redraw removes it. DrawLockMarker turns
 * a rectangle into a point for DrawLockImage, which takes the pixel place from LockImageRect both
 * to paint and to clear, so the two agree. The picture is built on first use and kept, a null
 * result included.
 */
#include "draw/lock_image.h"

#include <algorithm>

#include <QImage>

#include "draw/output_flags.h"
#include "draw/page_coords.h"
#include "core/window_record.h"
#include "platform/gdi/gdi.h"
#include "platform/mfc/image_list.h"

namespace {

constexpr int32_t kPoint = 256;
constexpr int32_t kHideLeft = 10 * kPoint, kHideRight = 4 * kPoint, kHideUp = 6 * kPoint, kHideDown = 6 * kPoint;

QImage MakeLockImage() {
  const QImage picture = LoadBitmapWithFlags(kLockBitmap, LR_DEFAULTCOLOR);
  const QImage mask = LoadBitmapWithFlags(kLockMaskBitmap, LR_DEFAULTCOLOR);
  if (picture.isNull() || mask.isNull()) return QImage();
  // One image of the list: the first 12 x 12 of the strip, the mask's white pixels see-through.
  CImageList list;
  if (!list.Create(kLockImageSize, kLockImageSize, ILC_COLOR32 | ILC_MASK, 1, 0)) return QImage();
  QImage masked = picture.convertToFormat(QImage::Format_ARGB32);
  // Both images bound the loop, so pixels beyond the mask keep their colour; the test leaves out
  // the top byte, so alpha plays no part.
  for (int y = 0; y < masked.height() && y < mask.height(); ++y)
    for (int x = 0; x < masked.width() && x < mask.width(); ++x)
      if ((mask.pixel(x, y) & 0xFFFFFFu) == 0xFFFFFFu) masked.setPixel(x, y, 0);
  if (list.Add(masked) < 0) return QImage();
  // AlphaBlend with AC_SRC_ALPHA expects colours already multiplied by their alpha.
  return list.GetImage(0).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

}  // namespace

const QImage& LockImage() {
  static const QImage image = MakeLockImage();
  return image;
}

Rect LockImageRect(GrafPtr port, LPoint point) {
  Point p{};
  LPtToPt(port, point, &p, gDrawingPort == port ? gDrawingOrigin : Point{0, 0});
  // For a pixel point at h 100, v 50 the rectangle runs from 88 to 100 across and from 44 to 56
  // down.
  const int16_t left = int16_t(p.h - kLockImageSize), top = int16_t(p.v - kLockImageSize / 2);
  return Rect{top, left, int16_t(top + kLockImageSize), int16_t(left + kLockImageSize)};
}

void DrawLockImage(GrafPtr port, LPoint point, bool show) {
  if (!port) return;
  if (!show) {
    LRect area{point.v - kHideUp, point.h - kHideLeft, point.v + kHideDown, point.h + kHideRight};
    const Rect image = LockImageRect(port, point);
    LPoint tl{}, br{};
    PtToLPt(port, Point{image.top, image.left}, &tl);
    PtToLPt(port, Point{image.bottom, image.right}, &br);
    const LRect drawn{tl.v, tl.h, br.v, br.h};
    UnionLRect(&drawn, &area);
    InvalLRect(port, &area);
    return;
  }
  const OutputFlags& output = GetOutputFlags();
  if (output.printing || output.exporting) return;
  const WindowRecord* rec = WindowRecordOf(GetPortWindowRecord(port));
  if (!rec || !rec->currentDC) return;
  QImage image = LockImage();
  if (image.isNull()) return;
  const Rect at = LockImageRect(port, point);
  const HDC dc = HDC(rec->currentDC);
  const HDC source = pwgdi::CreateImageDC(&image);
  if (!source) return;
  const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  AlphaBlend(dc, at.left, at.top, kLockImageSize, kLockImageSize, source, 0, 0, kLockImageSize, kLockImageSize,
             blend);
  DeleteDC(source);
}

void DrawLockMarker(GrafPtr port, const LRect* r, int16_t hide) {
  if (!r) return;
  // The smaller v and the larger h give the top-right corner even when the rectangle's sides are
  // swapped.
  DrawLockImage(port, LPoint{std::min(r->top, r->bottom), std::max(r->left, r->right)}, hide == 0);
}

#pragma once
// The BMP reader of the drawing layer until it is built: what the wizard panels use of it, over
// QImage. A bitmap resource is loaded into the object's own image, its colours replaced and
// drawn at a place of a painter.
#include <QImage>
#include <QSize>

#include "platform/win32/types.h"

class QPainter;

class cbFileBMP {
 public:
  // Nonzero when the bitmap resource loaded; 0 when it is missing or unreadable.
  BOOL LoadFromResource(uintptr_t module, UINT bitmapId);
  // Every pixel of each source colour becomes the matching target colour; 0 for a missing
  // bitmap or list or a count below 1.
  static BOOL ReplaceColors(QImage* bitmap, const COLORREF* source, const COLORREF* target, int count);
  // Copies the bitmap to (x, y), centred in the window's client size when both are -1, at the
  // given size or, when width or height is 0, its own. Without a loaded bitmap: the message
  // "cbFileBMP:: Must load bitmap first" titled "No DIB loaded", and FALSE.
  BOOL Draw(QPainter* painter, QSize client, int x, int y, int width, int height, BOOL keep = FALSE);
  void Release() { dib_ = QImage(); }
  QImage* GetBitmap() { return dib_.isNull() ? nullptr : &dib_; }

 private:
  QImage dib_;
};

/*
 * Renders a drawing into a white bitmap by hanging it on the canvas's port during the export, then
 * returns a framed image. The scope class saves two globals on entry and puts the saved values
 * back, so scopes can nest.
 */
#include "ui/layout/drawing_thumbnail.h"

#include <QPainter>

#include "draw/window_palette.h"
#include "model/canvas.h"
#include "model/canvas_offscreen_seam.h"
#include "objects/canvas_win_services.h"
#include "platform/gdi/gdi.h"
#include "ui/layout/lyt_doc.h"

QImage DrawDrawingThumbnail(CPWCanvas* canvas, Handle drawing, const QSize& size) {
  GrafPtr port = canvas ? canvas->GetPort() : nullptr;
  if (!port || !drawing || size.isEmpty()) return {};
  const HBITMAP bitmap = CreateCompatibleBitmap(pwgdi::ScreenDC(), size.width(), size.height());
  if (!bitmap) return {};
  {
    const HDC dc = CreateCompatibleDC(pwgdi::ScreenDC());
    const HGDIOBJ previous = SelectObject(dc, HGDIOBJ(bitmap));
    PatBlt(dc, 0, 0, size.width(), size.height(), WHITENESS);
    SelectObject(dc, previous);
    DeleteDC(dc);
  }
  {
    DrawingPortGuard guard(port, drawing, 1.0, Point{0, 0});
    CPWCanvas* previous = canvas->MakeCurrent(0);
    // Rect runs top, left, bottom, right, so height precedes width: 120 by 90 gives {0, 0, 90,
    // 120}.
    const Rect r{0, 0, int16_t(size.height()), int16_t(size.width())};
    CanvasExportToBitmap(canvas, bitmap, &r);
    if (previous && previous != canvas) previous->MakeCurrent(0);
  }
  QImage image = pwgdi::BitmapToImage(bitmap);
  DeleteObject(HGDIOBJ(bitmap));
  if (image.isNull()) return {};
  QPainter p(&image);
  p.setPen(Qt::black);
  // The outline reaches one pixel past the size passed in, hence 119 by 89 for 120 by 90.
  p.drawRect(0, 0, size.width() - 1, size.height() - 1);
  return image;
}

CanvasThumbnailMode::CanvasThumbnailMode() : savedMode_(gThumbnailMode), savedOffscreen_(gCanvasOffscreenFlag) {
  gThumbnailMode = 1;
  gCanvasOffscreenFlag = TRUE;
}

CanvasThumbnailMode::~CanvasThumbnailMode() {
  gThumbnailMode = savedMode_;
  gCanvasOffscreenFlag = savedOffscreen_;
}

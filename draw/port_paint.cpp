/*
 * Fills shapes through GDI with a solid brush in the port's foreground colour. Each paint call
 * checks its arguments, lets Begin select the brush and work out the offset from local to device
 * coordinates, draws, and then calls End, which must follow every successful Begin.
 */
#include "draw/port_paint.h"

#include <vector>

#include "platform/gdi/gdi.h"

namespace {

struct PortBrush {
  HDC dc = 0;
  HGDIOBJ oldBrush = 0, oldPen = 0;
  HBRUSH brush = 0;
  int16_t dh = 0, dv = 0;
};

bool Begin(GrafPtr port, PortBrush* b) {
  if (!port) return false;
  b->dc = HDC(reinterpret_cast<uintptr_t>(pwml_GetPortHDC(port)));
  if (!b->dc) return false;
  const CGrafPort* c = reinterpret_cast<const CGrafPort*>(port);
  b->brush = CreateSolidBrush(RGB(BYTE(c->rgbFgColor.red >> 8), BYTE(c->rgbFgColor.green >> 8),
                                  BYTE(c->rgbFgColor.blue >> 8)));
  b->oldBrush = SelectObject(b->dc, b->brush);
  // The null pen leaves the shape without an outline.
  b->oldPen = SelectObject(b->dc, GetStockObject(NULL_PEN));
  // With portRect.left at -10, a local h of 5 becomes device x 15.
  b->dh = int16_t(-c->portRect.left);
  b->dv = int16_t(-c->portRect.top);
  return true;
}

void End(PortBrush* b) {
  // The old objects go back first, because a brush must not be deleted while selected.
  SelectObject(b->dc, b->oldPen);
  SelectObject(b->dc, b->oldBrush);
  DeleteObject(b->brush);
}

}  // namespace

bool PaintPortPolygon(GrafPtr port, const Point* points, int32_t count) {
  if (!points || count < 3) return false;
  PortBrush b;
  if (!Begin(port, &b)) return false;
  std::vector<POINT> pts(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) pts[size_t(i)] = POINT{points[i].h + b.dh, points[i].v + b.dv};
  const bool ok = Polygon(b.dc, pts.data(), count) != 0;
  End(&b);
  return ok;
}

bool PaintPortOval(GrafPtr port, const Rect* rect) {
  if (!rect) return false;
  PortBrush b;
  if (!Begin(port, &b)) return false;
  // With a null pen GDI draws one pixel short at the right and bottom, hence the added 1.
  const bool ok = Ellipse(b.dc, rect->left + b.dh, rect->top + b.dv, rect->right + b.dh + 1,
                          rect->bottom + b.dv + 1) != 0;
  End(&b);
  return ok;
}

/*
 * Turns page positions into 16-bit port pixels: LRectToRect sends two corners through LPtToPt,
 * which takes off the scroll origin, scales with LToPix and then adds the palette and ruler areas.
 */
#include "draw/page_conversions.h"

#include "core/port_links.h"
#include "core/window_records.h"
#include "model/window_record.h"

namespace {

const WindowRecord* RecordOf(GrafPtr port) { return port ? WindowRecordOf(GetPortWindowRecord(port)) : nullptr; }

int32_t Clamp16(int64_t v) { return int32_t(v > 32767 ? 32767 : v < -32768 ? -32768 : v); }

}  // namespace

int32_t LToPix(GrafPtr port, int32_t l) {
  const WindowRecord* w = RecordOf(port);
  if (!w) return Clamp16(l >> 8);
  // A resolution of 0 counts as 72, which also keeps the division below defined.
  const int32_t resolution = w->resolution ? w->resolution : 72;
  const int32_t dpi = GetScreenLogPixelsX();
  // At 96 dpi, resolution 72 and no zoom, 2560 units become 3413, and the last shift leaves 13
  // pixels.
  int32_t x = int32_t(double(l) * (double(dpi) / double(resolution)));
  const int16_t num = w->zoomNumerator, den = w->zoomDenominator;
  const bool unit = (num == 1 && den == 1) || (num == 100 && den == 100);
  // Widened to 64 bits, as x times the numerator can pass 32 bits.
  if (!unit && den != 0) x = int32_t(int64_t(x) * num / den);
  return Clamp16(x >> 8);
}

void LPtToPt(GrafPtr port, LPoint lpt, Point* out, Point offset) {
  if (!out) return;
  const WindowRecord* w = RecordOf(port);
  if (!port || !w) {
    out->v = int16_t(lpt.v >> 8);
    out->h = int16_t(lpt.h >> 8);
    return;
  }
  out->v = int16_t(offset.v + LToPix(port, lpt.v - w->scrollOrigin.v) + w->paletteSize.v + w->subViewSize.v);
  out->h = int16_t(offset.h + LToPix(port, lpt.h - w->scrollOrigin.h) + w->paletteSize.h + w->subViewSize.h);
}

void LRectToRect(GrafPtr port, const LRect* lrect, Rect* out, Point offset) {
  if (!lrect || !out) return;
  Point a{}, b{};
  LPtToPt(port, LPoint{lrect->top, lrect->left}, &a, offset);
  LPtToPt(port, LPoint{lrect->bottom, lrect->right}, &b, offset);
  *out = Rect{a.v, a.h, b.v, b.h};
}

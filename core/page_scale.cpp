/*
 * Converts distances between page units and screen pixels through a window record's resolution and
 * zoom. The three port functions fetch the record and pass it to the pwpage ones, which hold the
 * arithmetic. LToPix and PixToL drop fractions, so a round trip can lose a little; LToPixD keeps
 * them.
 */
#include "core/page_scale.h"

#include <algorithm>
#include <limits>

#include "core/port_links.h"
#include "core/screen_dpi.h"
#include "core/window_record.h"

namespace {

using pwpage::RecordOf;
using pwpage::Saturate16;
using pwpage::Saturate32;
using pwpage::TruncToInt64;

inline int32_t ResolutionOf(const WindowRecord* w) { return w->resolution ? w->resolution : 72; }

inline int32_t ScreenDpi() {
  const int32_t dpi = GetScreenDpiX();
  return dpi > 0 ? dpi : 72;
}

inline bool IsUnitZoom(const WindowRecord* w) {
  const int16_t n = w->zoomNumerator, d = w->zoomDenominator;
  return (n == 1 && d == 1) || (n == 100 && d == 100);
}

}  // namespace

namespace pwpage {

// LToPix on a 64-bit distance: scale, zoom, shift, then clamp, in that order.
int32_t PixelsOf(const WindowRecord* w, int64_t l) {
  if (!w) return Saturate16(l >> 8);
  // At 96 dpi, resolution 72 and zoom 1/2, 25600 becomes 34133, then 17066, then 66 pixels.
  int64_t x = TruncToInt64(double(l) * (double(ScreenDpi()) / ResolutionOf(w)));
  if (!IsUnitZoom(w) && w->zoomDenominator != 0) x = x * w->zoomNumerator / w->zoomDenominator;
  // The shift rounds down, so a small negative distance gives -1, not 0.
  x >>= 8;
  return Saturate16(x);
}

int32_t LUnitsOf(const WindowRecord* w, int64_t pixels) {
  int64_t x = pixels * 256;
  if (!w) return Saturate32(x);
  const int16_t n = w->zoomNumerator, d = w->zoomDenominator;
  // Undoes PixelsOf in reverse order: zoom first, then resolution. A zero numerator skips the
  // zoom, as it would divide.
  if (!(n == 1 && d == 1) && n != 0) x = x * d / n;
  x = TruncToInt64(double(x) * (double(ResolutionOf(w)) / ScreenDpi()));
  return Saturate32(x);
}

double PixelsOfD(const WindowRecord* w, int64_t l) {
  if (!w) return double(l) / 256.0;
  double x = double(l) * (double(ScreenDpi()) / ResolutionOf(w));
  if (!IsUnitZoom(w) && w->zoomDenominator != 0)
    x *= float(w->zoomNumerator) / float(w->zoomDenominator);
  return x / 256.0;
}

}  // namespace pwpage

using pwpage::LUnitsOf;
using pwpage::PixelsOf;
using pwpage::PixelsOfD;

int32_t LToPix(GrafPtr port, int32_t l) { return PixelsOf(RecordOf(port), l); }

int32_t PixToL(GrafPtr port, int32_t pixels) { return LUnitsOf(RecordOf(port), pixels); }

double LToPixD(GrafPtr port, int32_t l) { return PixelsOfD(RecordOf(port), l); }

#pragma once
// The scale between page units (1/256 point at the window record's resolution) and the screen's
// pixels: the record's resolution, the screen's and the zoom, in that order. A nil record scales
// by plain shifts.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "core/port_links.h"
#include "toolbox/pwml.h"

struct WindowRecord;

namespace pwpage {
// The port's window record, read through its master pointer unlocked: conversions never move
// memory. Nil without a port or record.
inline const WindowRecord* RecordOf(GrafPtr port) {
  if (!port) return nullptr;
  Handle h = GetPortWindowRecord(port);
  return h && *h ? reinterpret_cast<const WindowRecord*>(*h) : nullptr;
}
inline int32_t Saturate32(int64_t x) {
  return int32_t(std::clamp<int64_t>(x, std::numeric_limits<int32_t>::min(),
                                     std::numeric_limits<int32_t>::max()));
}
inline int16_t Saturate16(int64_t x) { return int16_t(std::clamp<int64_t>(x, -32768, 32767)); }
// Truncation toward zero that saturates instead of overflowing.
inline int64_t TruncToInt64(double d) {
  constexpr double kLimit = 9.0e18;
  if (!(d == d)) return 0;
  if (d >= kLimit) return int64_t(kLimit);
  if (d <= -kLimit) return -int64_t(kLimit);
  return int64_t(d);
}

int32_t PixelsOf(const WindowRecord* w, int64_t l);
int32_t LUnitsOf(const WindowRecord* w, int64_t pixels);
double PixelsOfD(const WindowRecord* w, int64_t l);
}  // namespace pwpage

// The same for the window record of a port; a nil port converts by plain shifts.
int32_t LToPix(GrafPtr port, int32_t l);
int32_t PixToL(GrafPtr port, int32_t pixels);
double LToPixD(GrafPtr port, int32_t l);

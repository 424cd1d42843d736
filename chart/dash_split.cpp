/*
 * Cuts a polygon's line into dashes: it walks the segments with a repeating pattern of lengths and
 * writes a list of points, each with the index of the pattern element in force from there. The
 * pattern runs on across the corners within a call. While carry-over is on, a file-wide state also
 * hands the element and its remaining length to the next call, so Begin must precede the calls
 * that are to join up.
 */
#include "chart/dash_split.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/fill_handle.h"
#include "platform/bytes.h"
#include "toolbox/memory.h"

namespace {

constexpr int32_t kPolygonHeader = 10;  // size word and bounding rectangle
constexpr int32_t kOutputBlock = 60;

struct DashCarryOver {
  bool on = false;
  int16_t element = 0;
  // Length left of the element; 0 means the element starts at its full length.
  int32_t rest = 0;
};
DashCarryOver gCarry;

}  // namespace

void BeginDashCarryOver() {
  gCarry.on = true;
  gCarry.element = 0;
  gCarry.rest = 0;
}

void EndDashCarryOver() { gCarry.on = false; }

void ResetDashCarryOver() { gCarry = DashCarryOver{}; }

Handle SplitPolygonByDashes(Handle* out, Handle polygon, const uint8_t* dashes, int16_t count, int16_t scale) {
  if (out) *out = nullptr;
  // An empty pattern has no element to start with.
  if (!out || !polygon || !*polygon || !dashes || count <= 0) return nullptr;
  const int32_t handleSize = pwml_GetHandleSize(polygon);
  if (handleSize < kPolygonHeader) return nullptr;
  // The smaller of the size word and the real block size, so the points read stay inside the
  // handle. A size of 26 gives (26 - 10) / 4 = 4 points.
  const int32_t stored = std::min<int32_t>(pwbytes::GetU16LE(*polygon), handleSize);
  const int32_t points = (stored - kPolygonHeader) / int32_t(sizeof(Point));
  if (scale <= 0) scale = 1;
  const auto lengthOf = [&](int16_t i) { return std::min<int32_t>(int32_t(dashes[i]) * scale, kDashElementMaxLength); };
  bool allZero = true;
  for (int16_t i = 0; i < count; ++i) allZero = allZero && dashes[i] == 0;

  FillHandleControl output;
  if (!NewFillHandle(&output, kOutputBlock)) return nullptr;
  const SInt8 state = pwml_HGetState(polygon);
  pwml_MoveHHi(polygon);
  // Appending to the output allocates memory, which could move an unlocked polygon and leave p
  // dangling.
  pwml_HLock(polygon);
  const Point* p = reinterpret_cast<const Point*>(*polygon + kPolygonHeader);

  // 1.
  int16_t element = gCarry.on ? int16_t(gCarry.element % count) : 0;
  int32_t e = lengthOf(element);
  if (gCarry.on && gCarry.rest != 0) {
    e = gCarry.rest;
    gCarry.rest = 0;
  }
  bool ok = true;
  const auto emit = [&](int16_t index, Point at) {
    const DashSwitchPoint record{index, at};
    ok = ok && AppendFillHandle(&output, &record, sizeof record) == 0;
  };
  const auto advance = [&] {
    element = int16_t(element + 1 >= count ? 0 : element + 1);
    e = lengthOf(element);
  };
  // 2.
  if (points > 0) emit(element, p[0]);
  for (int32_t i = 0; ok && i + 1 < points; ++i) {
    const Point start = p[i], end = p[i + 1];
    const int32_t dv = int32_t(end.v) - start.v, dh = int32_t(end.h) - start.h;
    // Lengths count in eighths of a coordinate unit, the root being cut to a whole number first.
    const int32_t length = int32_t(std::sqrt(double(dv) * dv + double(dh) * dh)) * 8;
    // 3.
    int32_t r = length;
    if (allZero) {
      // A pattern of nothing but empty elements never gets on: its end point once, and on.
      emit(element, end);
    } else {
      while (ok) {
        if (lengthOf(element) == 0) {
          advance();
          emit(element, end);
        } else if (e < r) {
          Point at = start;
          if (length != 0) {
            // Measured back from the end. From h 0 to 10 the length is 80; an element of 24 gives
            // 10 + 56 * -10 / 80 = 3. The product can exceed 32 bits on long segments, hence
            // int64_t.
            at.v = int16_t(end.v + int64_t(r - e) * (start.v - end.v) / length);
            at.h = int16_t(end.h + int64_t(r - e) * (start.h - end.h) / length);
          }
          r = std::max(r - e, 0);
          advance();
          emit(element, at);
        } else if (e == r) {
          advance();
          emit(element, end);
          break;
        } else {
          emit(element, end);
          emit(element, end);
          // The element outlasts the segment, and its remainder goes on into the next one.
          e -= r;
          if (gCarry.on) gCarry.rest = e;
          break;
        }
      }
    }
    // 4.
    if (gCarry.on) gCarry.element = element;
  }
  pwml_HSetState(polygon, state);
  // 5.
  if (!ok) {
    DisposeFillHandle(&output);
    return nullptr;
  }
  *out = TrimFillHandle(&output);
  return *out;
}

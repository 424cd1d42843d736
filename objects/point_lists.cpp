/*
 * Edits stored records in place: thinning packs the kept points at the front of a list and
 * rewrites its count, and the swap reverses the bytes of the fields in a symbol-series record.
 * Both thinning entries share one routine and differ only in where the points begin.
 */
#include "objects/point_lists.h"

#include <algorithm>
#include <vector>

#include "platform/bytes.h"
#include "toolbox/memory.h"

namespace {

struct VH {
  int32_t v, h;
};

int16_t Thin(uint8_t* polygon, int32_t pointsOffset) {
  const int16_t n = pwbytes::GetI16LE(polygon);
  if (n <= 2) return n;
  uint8_t* points = polygon + pointsOffset;
  std::vector<VH> in(static_cast<size_t>(n));
  for (int16_t i = 0; i < n; ++i)
    in[size_t(i)] = {pwbytes::GetI32LE(points + 8 * i), pwbytes::GetI32LE(points + 8 * i + 4)};
  std::vector<VH> out;
  out.push_back(in[0]);
  for (int16_t i = 1; i < n; ++i) {
    const VH p = in[size_t(i)];
    const VH& last = out.back();
    const int64_t dv = int64_t(p.v) - last.v, dh = int64_t(p.h) - last.h;
    const bool isLast = i == n - 1;
    // Squared distances avoid a root: a step of (150, 200) gives 62500, below 65536, and is
    // dropped. The last point is exempt.
    if (!isLast && dv * dv + dh * dh < int64_t(kThinDistance) * kThinDistance) continue;
    if (out.size() >= 2) {
      const VH& a = out[out.size() - 2];
      // A zero cross product puts a, last and p on one line; a positive dot product means the run
      // does not double back. From (0, 0) by (0, 300) to (0, 700) the dot is 120000 and the middle
      // point goes; back to (0, 0) it is -90000 and the point stays.
      const int64_t cross = (int64_t(last.v) - a.v) * (int64_t(p.h) - a.h) -
                            (int64_t(last.h) - a.h) * (int64_t(p.v) - a.v);
      const int64_t dot = (int64_t(last.v) - a.v) * (int64_t(p.v) - last.v) +
                          (int64_t(last.h) - a.h) * (int64_t(p.h) - last.h);
      // A middle point of a straight run going on in the same direction.
      if (cross == 0 && dot > 0) out.pop_back();
    }
    out.push_back(p);
  }
  for (size_t i = 0; i < out.size(); ++i) {
    pwbytes::PutU32LE(points + 8 * i, uint32_t(out[i].v));
    pwbytes::PutU32LE(points + 8 * i + 4, uint32_t(out[i].h));
  }
  pwbytes::PutU16LE(polygon, uint16_t(out.size()));
  return int16_t(out.size());
}

void Reverse(uint8_t* p, int n) { std::reverse(p, p + n); }

}  // namespace

int16_t ThinPointList(uint8_t* polygon) { return Thin(polygon, kPolygonPointsOffset); }
int16_t ThinPointListV4(uint8_t* polygon) { return Thin(polygon, kPolygonV4PointsOffset); }

bool SwapSymbolSeriesRecord(Handle record) {
  if (!record || !*record) return false;
  const int32_t size = pwml_GetHandleSize(record);
  if (size < 4) return false;
  uint8_t* p = reinterpret_cast<uint8_t*>(*record);
  // The header is the flags word; the entries fill the rest of the handle.
  Reverse(p, 4);
  // A remainder shorter than an entry is left alone: 50 bytes hold 2 entries and 6 untouched
  // bytes.
  const int32_t count = (size - 4) / 20;
  for (int32_t i = 0; i < count; ++i) {
    uint8_t* e = p + 4 + 20 * i;
    for (int k = 0; k < 4; ++k) Reverse(e + 2 * k, 2);
    Reverse(e + 12, 4);
    Reverse(e + 16, 4);
  }
  return true;
}

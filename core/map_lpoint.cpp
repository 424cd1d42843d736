/*
 * Maps each coordinate by its share of the source side, with 64-bit products so that large
 * coordinates do not overflow: 50 in 0..100 becomes 50 * 200 / 100 + 200 = 300 in 200..400.
 */
#include "core/map_lpoint.h"

namespace {

int32_t MapCoordinate(int32_t x, int32_t from0, int32_t from1, int32_t to0, int32_t to1) {
  const int64_t fromSize = int64_t(from1) - from0;
  if (fromSize == 0) return int32_t(int64_t(x) - from0 + to0);
  return int32_t((int64_t(x) - from0) * (int64_t(to1) - to0) / fromSize + to0);
}

}  // namespace

void MapLPt(LPoint* point, const LRect* source, const LRect* destination) {
  point->v = MapCoordinate(point->v, source->top, source->bottom, destination->top,
                           destination->bottom);
  point->h = MapCoordinate(point->h, source->left, source->right, destination->left,
                           destination->right);
}

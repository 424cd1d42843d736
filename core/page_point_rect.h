#pragma once
// Page coordinates: 24.8 fixed point, 256 units to the point, v before h.
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct LPoint {
  int32_t v;
  int32_t h;
};
struct LRect {
  int32_t top;
  int32_t left;
  int32_t bottom;
  int32_t right;
};
#pragma pack(pop)
static_assert(sizeof(LPoint) == 8 && offsetof(LPoint, h) == 4);
static_assert(sizeof(LRect) == 16 && offsetof(LRect, left) == 4 && offsetof(LRect, bottom) == 8 &&
              offsetof(LRect, right) == 12);

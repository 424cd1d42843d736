#pragma once
// Stored point lists of the object kinds: thinning after a list was read, and the byte order of
// a symbol-series record. Points are (v, h) pairs of 32-bit page units, 256 to the point.
#include <cstdint>

#include "toolbox/mactypes.h"

inline constexpr int32_t kThinDistance = 256;  // one point
inline constexpr int32_t kPolygonPointsOffset = 8;    // count, six spare bytes, then the points
inline constexpr int32_t kPolygonV4PointsOffset = 2;  // count, then the points

// Drops points closer than one point to the previous kept one and the middle points of straight
// runs, in place; the first and last points stay. Answers the new count (the bytes after it are
// left as they were).
int16_t ThinPointList(uint8_t* polygon);
int16_t ThinPointListV4(uint8_t* polygon);

// The 32-bit flags word at 0, then (size - 4) / 20 entries of 20 bytes from 4: four 16-bit
// values and the 32-bit values at 12 and 16. False when the handle has no flags word.
bool SwapSymbolSeriesRecord(Handle record);

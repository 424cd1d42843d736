#pragma once
// The object engine's process-wide point-editing mode: while it is set, a click on a page goes to
// the point editor of the mode instead of selecting or creating objects.
#include <cstdint>

inline constexpr int16_t kPointEditNone = 0;
inline constexpr int16_t kPointEditPolygon = 1;  // clicks add polygon points
inline constexpr int16_t kPointEditBezier = 2;   // clicks edit Bezier points

int16_t GetObjectPointEditMode();
// Only 0, 1 and 2 are stored; returns the mode before.
int16_t SetObjectPointEditMode(int16_t mode);

#pragma once
// The axis lines of a two-dimensional chart: one kind-3 line per axis (per segment of a broken
// axis), keyed (-2, axis, 0), and the break marks of a broken axis as one kind-24 object of point
// pairs keyed (-318, axis, 0).
#include <cstdint>

#include "chart/axis_record.h"
#include "core/status.h"
#include "core/page_point_rect.h"

inline constexpr int16_t kBreakStyleNone = 0;
inline constexpr int16_t kBreakStyleStraight = 1;
inline constexpr int16_t kBreakStyleSlanted = 2;
inline constexpr int16_t kBreakStyleZigzag = 3;
inline constexpr int32_t kBreakStyleOffset = 106;  // i16 in the break record
inline constexpr int32_t kBreakMarkSizeOffset = 108;  // i32
inline constexpr int32_t kDefaultBreakMarkSize = 1800;

// Axes 1 to 4 of the current part at once.
PWStatus MakeAxisLines();
// One axis for the chart script, with its segments and break marks; userValue is not used.
PWStatus MakeAxisLineSegments(int16_t axis, int16_t userValue);
PWStatus MakeAxisBreak(int16_t axis, const int32_t* dh, const int32_t* dv);
// Adds the depth offset when the axis stands on the side the depth recedes to.
void GetAxisDepthOffset(LPoint* offset, const AxisRecord* axisRecord, int16_t axis,
                        const AxisRecord* crossingRecord, LPoint depth);
// The half-size of the marks: 1800, or half the record's size when that is above 512.
int32_t BreakMarkSize(int32_t recordSize);
// The points of the marks at one break point, (v, h), appended to out in segment pairs.
int32_t BreakMarkPoints(int16_t axis, int16_t style, int32_t size, LPoint at, LPoint* out);

#pragma once
// Axes against the page: the scale and offset of every axis from the plot frame, where an axis
// crosses the other, the offset of axis lines that stand off the frame, the conversions between
// values and page coordinates and the page slopes of curves.
#include <cstdint>

#include "chart/axis_record.h"
#include "core/status.h"
#include "core/page_point_rect.h"

inline constexpr uint32_t kAxisCrossesAtValue = 0x40;
inline constexpr uint32_t kAxisCrossesAtEnd = 0x100;
inline constexpr uint32_t kAxisMinorTicksOnly = 0x400000;
inline constexpr uint32_t kAxisCrossesSecondary = 0x2000000;
inline constexpr int16_t kEqualScaleRecordId = 127;
inline constexpr uint32_t kEqualScaleOn = 0x8;

int16_t PerpendicularAxis(int16_t axis);
// The axis that `axis` crosses, its record read into `record` with its axis id; 0 or a positive
// status (an absent axis reads as its defaults).
PWStatus GetCrossingAxisRecord(int16_t axis, bool overlayAware, AxisRecord* record, int16_t* crossing);
// The value on the crossing axis at which `axis` stands. Any output may be nil.
double GetAxisCrossing(int16_t axis, bool overlayAware, int16_t* referenceAxis, AxisRecord* reference,
                       int16_t* crossingAxis, AxisRecord* crossing);
double GetAxisCrossingValue(int16_t axis, bool overlayAware);
double ConvertValueBetweenAxes(double value, int16_t fromAxis, int16_t toAxis);

void ValueToCoordinate(double value, int32_t* coordinate, const AxisRecord* axis);
inline int32_t ValueToCoordinate(double value, const AxisRecord* axis) {
  int32_t c;
  ValueToCoordinate(value, &c, axis);
  return c;
}
void CoordinateToValue(double* value, int32_t coordinate, const AxisRecord* axis);

// 4006 for a plot frame of zero width or height.
PWStatus ScaleAxes();
void SetAxisScale(AxisRecord* record, int16_t axis, int32_t width, int32_t heightTerm, int32_t left,
                  int32_t bottom);
PWStatus SetAxisRanges();
void GetAxisLineOffset(const AxisRecord* axis, const AxisRecord* crossing, double crossValue,
                       int32_t* dh, int32_t* dv);
// Whether the value lies in the half of the axis nearer its start (the middle counts as the
// lower half).
bool IsNearAxisStart(const AxisRecord* axis, double value);

// The slope of a curve at x; non-zero when it cannot be had.
using SlopeCallback = int16_t (*)(void* context, double x, double* slope);
// (page rate of a at p / page rate of b at q) x the callback's slope at q; status 1 when it
// cannot be formed, slope 0 when only the second rate fails.
PWStatus PageSlope(void* context, SlopeCallback slope, double p, double q, const AxisRecord* a,
                   const AxisRecord* b, double* result);
PWStatus InversePageSlope(void* context, SlopeCallback slope, double p, double q,
                          const AxisRecord* a, const AxisRecord* b, double* result);
PWStatus PageSlopeOneAxis(void* context, SlopeCallback slope, double p, double q,
                          const AxisRecord* a, double* result);

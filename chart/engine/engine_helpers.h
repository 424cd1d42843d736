#pragma once
// Small shared routines of the chart engine: the one conversion of doubles to integers, rounding
// to multiples of a step, logarithms for log axes, an integer square root, a natural cubic
// spline, the tick helpers of anchored axes and the predicates over chart types and script
// opcodes. Doubles are compared with NearlyEqual (core/nearly_equal.h).
#include <cstdint>

#include "chart/axis_record.h"
#include "core/nearly_equal.h"
#include "core/status.h"
#include "toolbox/mactypes.h"

// Truncation toward zero that saturates at the type's range and gives 0 for NaN: every double
// the engine turns into a page coordinate or a count goes through these.
int32_t TruncToInt32(double x);
int16_t TruncToInt16(double x);
// "Add 0.5, then truncate".
inline int32_t RoundHalfUpToInt32(double x) { return TruncToInt32(x + 0.5); }
// 64-bit page arithmetic brought back into a coordinate.
int32_t SaturateToInt32(int64_t x);

// 1/256-degree angles to radians and back.
inline constexpr double kAngleUnitsPerRadian = 14667.719555349075;

double AbsoluteValue(double x);
int32_t MaxInt(int32_t a, int32_t b);
// 0 (n untouched) for a step below 1e-300.
double RoundUpToMultiple(double a, double step, int16_t* n);
double RoundDownToMultiple(double a, double step, int16_t* n);
void LogIfLogAxis(double* value, const AxisRecord* axis);
void PowIfLogAxis(double* value, const AxisRecord* axis);
// NaN for x <= 0.
double SafeLog10(double x);
void SnapNearZero(double* value, double reference);
// The square root rounded to the nearest integer; 0 for 0 and below.
int32_t IntSqrt(int32_t a);

// n rows of four doubles: for the interval from x(j) the coefficients a, b, c, d of
// a + b t + c t^2 + d t^3 with t = x - x(j); the last row is (0, 1, 1, 0). x must increase
// strictly. Nil with the memory error (paramErr for n below 1); the caller disposes the block.
Ptr CubicSplineCoefficients(int16_t n, const double* x, const double* y, OSErr* error);

// For axes with kAxisAnchoredTicks; without it nothing moves and the answer is 0.
void FirstTickValue(const AxisRecord* axis, double* value);
int16_t SkipTicksBelowMinimum(const AxisRecord* axis, double base, double* offset, double step);

// The offsets of a decade's minor ticks by the minor ticks still to come: log10 of 9 down to 2, with 0
// at both ends (index 0 and 9, and 10 for a walk that ends one past the last entry).
double LogDecadeOffset(int index);

bool IsHorizontalBarType(int16_t type);
bool IsVariationChartType(int16_t type);
bool IsStackedBarType(int16_t type);
bool IsDataStep(int16_t opcode);
bool IsAxisStep(int16_t opcode);

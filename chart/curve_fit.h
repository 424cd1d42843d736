#pragma once
// The curve fits of a series: the fit-kind table, the settings and text records the kinds read
// and write, the context one fit works in, and the small text and result services the kinds
// write their equation texts and coefficients through.
#include <cstddef>
#include <cstdint>

#include "chart/axis_record.h"
#include "chart/chart_list.h"
#include "chart/engine/data_params.h"
#include "chart/types/line_charts.h"
#include "core/cell_record.h"
#include "core/fill_handle.h"
#include "core/status.h"
#include "core/page_point_rect.h"
#include "toolbox/pwml.h"

enum FitKind : int16_t {
  kFitNone = 0,
  kFitLinear = 1,
  kFitPolynomial = 2,
  kFitExponential = 3,
  kFitLogarithmic = 4,
  kFitSpline = 5,
  kFitPower = 6,
  kFitCustom = 7,
};
inline constexpr int16_t kFitKindCount = 8;

inline constexpr int16_t kFitSettingsRecord = -100;
inline constexpr int16_t kFitEquationRecord = -102;
inline constexpr int16_t kFitCurveStyleRecord = -105;
inline constexpr int32_t kFitCurveStyleSize = 32;

// Flags of FitSettings.
inline constexpr uint32_t kFitSpanData = 0x1;
inline constexpr uint32_t kFitDefinitionUnchanged = 0x2;
inline constexpr uint32_t kFitResultValid = 0x4;
inline constexpr uint32_t kFitPending = 0x8;
inline constexpr uint32_t kFitAllTerms = 0xFFFFFFFF;

// kChartFlagXYData, the chart flag of record 1 whose points take their x from the data, comes
// with the line family's flags.

inline constexpr int16_t kFitMaxOrder = 10;
inline constexpr int16_t kFitCoefficientCount = 11;
inline constexpr int32_t kFitTextBlock = 256;
inline constexpr int32_t kFitValueBlock = 8;

// Number format words of equation texts.
inline constexpr uint16_t kFitIntegerFormat = 0x0600;
inline constexpr uint16_t kFitFixedFormat = 0x0300;

// Strings of the equation texts.
inline constexpr int16_t kFitStringNone = 2319;
inline constexpr int16_t kFitStringFx = 3802;
inline constexpr int16_t kFitStringFy = 3803;
inline constexpr int16_t kFitStringLinearX = 3804;
inline constexpr int16_t kFitStringLinearY = 3805;
inline constexpr int16_t kFitStringRSquared = 3806;
inline constexpr int16_t kFitStringPowerA = 3807;
inline constexpr int16_t kFitStringPowerWhere = 3808;
inline constexpr int16_t kFitStringPowerX = 3809;
inline constexpr int16_t kFitStringPowerY = 3810;
inline constexpr int16_t kFitStringPowerClose = 3811;
inline constexpr int16_t kFitStringPowerNonPositive = 3812;
inline constexpr int16_t kFitStringTried = 3813;
inline constexpr int16_t kFitStringExp = 3814;
inline constexpr int16_t kFitStringExpY = 3815;
inline constexpr int16_t kFitStringExpX = 3816;
inline constexpr int16_t kFitStringExpNonPositive = 3817;
inline constexpr int16_t kFitStringPlus = 3818;
inline constexpr int16_t kFitStringLogY = 3819;
inline constexpr int16_t kFitStringLogX = 3820;
inline constexpr int16_t kFitStringLogNonPositive = 3821;
inline constexpr int16_t kFitStringPowerOfY = 3822;
inline constexpr int16_t kFitStringPowerOfX = 3823;
inline constexpr int16_t kFitStringTimesY = 3824;
inline constexpr int16_t kFitStringTimesX = 3825;
inline constexpr int16_t kFitStringR = 3826;
inline constexpr int16_t kFitStringSquaredEquals = 3827;
inline constexpr int16_t kFitStringBest = 3828;
inline constexpr int16_t kFitStringChiSquare = 3829;
inline constexpr int16_t kFitStringReportRSquared = 3830;
inline constexpr int16_t kFitStringCorrX = 4471;
inline constexpr int16_t kFitStringCorrEndY = 4475;
inline constexpr int16_t kFitStringCorrY = 4476;
inline constexpr int16_t kFitStringCorrEndX = 4477;

#pragma pack(push, 1)
// Record -100 of a series, stored with the chart.
struct FitSettings {
  int16_t kind;
  int16_t direction;    // non-zero: y as a function of x
  int16_t curvePoints;
  int16_t order;
  int16_t decimals;     // 0: the general number format
  uint8_t reserved10[2];
  uint32_t flags;
  uint32_t termMask;
};
#pragma pack(pop)
static_assert(sizeof(FitSettings) == 20);
static_assert(offsetof(FitSettings, direction) == 2);
static_assert(offsetof(FitSettings, curvePoints) == 4);
static_assert(offsetof(FitSettings, order) == 6);
static_assert(offsetof(FitSettings, decimals) == 8);
static_assert(offsetof(FitSettings, flags) == 12);
static_assert(offsetof(FitSettings, termMask) == 16);

// One sample of a fitted curve on the page. Never leaves memory.
struct FitSample {
  LPoint point;           // page coordinates, vertical first
  double pageSlope;       // d(dependent coordinate) / d(independent coordinate)
  double xRate;           // spline pairs only: page rates of x and y along the spline parameter
  double yRate;
  double horizontalValue;  // axis units (log10 units on a logarithmic axis)
  double verticalValue;
};
static_assert(sizeof(FitSample) == 48);

// The two Bezier control points of the curve from one sample to the next.
struct CurveControlPair {
  LPoint first;
  LPoint second;
};
static_assert(sizeof(CurveControlPair) == 16);

inline constexpr int32_t kFitSampleBlock = 48;
inline constexpr int32_t kFitControlBlock = 16;

// One fit of one series, or the curves of a whole chart part. Never leaves memory.
struct FitContext {
  int16_t series = 0;
  int16_t point = 0;  // 1-based, while gathering
  int16_t count = 0;
  FitSettings settings = {};
  CellRecord cell = {};
  double x = 0, y = 0;  // the last point read
  int16_t hasFirstValueAxis = 0, hasSecondValueAxis = 0;
  uint8_t chartBlock[kChartAndAxisBlockSize] = {};  // record 1 and the axis records 0..6
  int16_t firstValueAxis = 0, secondValueAxis = 0;
  AxisRecord firstValueAxisRecord = {}, secondValueAxisRecord = {};
  AxisRecord horizontalAxisRecord = {}, verticalAxisRecord = {};
  PlotParam firstParam, secondParam;
  FillHandleControl xValues;       // count doubles, in data order
  FillHandleControl yValues;
  FillHandleControl pointNumbers;  // spline fits on XY charts: each point's data row
  FillHandleControl samples;       // FitSample
  FillHandleControl controlPairs;  // CurveControlPair, one a segment
  FillHandleControl equationText;
  int16_t independentHorizontal = 0;
  uint8_t curveAttributes[kFitCurveStyleSize] = {};
  uint32_t pointList = 0;
  Handle results = nullptr;        // dense keyed store, one block under the series
  bool nonPositiveY = false;
  bool nonPositiveX = false;
  int16_t splinePart = 0;          // non-zero: the x(t) spline of an XY pair
  double xMinimum = 1e300, xMaximum = -1e300, leastPositiveX = 1e300;
  uint8_t overlaySettings[8] = {};
  int16_t dataSheet = 0;
  int16_t resampled = 0;             // the samples were spread out again by arc length
  FillHandleControl resampledSamples;  // FitSample
  double smallestX = 1e300;          // of every x as gathered, for the user-defined kind
};

// Makes the context's seven lists and its result store, empty; 4024 when any cannot be made
// (nothing is left allocated then).
PWStatus NewFitContext(FitContext* context, int16_t series);
void DisposeFitContext(FitContext* context);
// Empties the lists and forgets the points, keeping the result store.
PWStatus EmptyFitLists(FitContext* context);
// Appends one point and keeps the count, the flags and the extremes of x.
PWStatus AddFitPoint(FitContext* context, double x, double y);

using FitProc = PWStatus (*)(FitContext* context);
using FitEvaluateProc = void (*)(FitContext* context, double* x, double* y, int16_t index);
using FitSlopeProc = int16_t (*)(FitContext* context, double x, double* slope);

struct FitKindOperations {
  FitProc fit[kFitKindCount];
  FitEvaluateProc evaluate[kFitKindCount];
  FitSlopeProc slope[kFitKindCount];
};
extern const FitKindOperations FitKindTable;

// The XY chart flag of the current chart's record 1.
bool IsXYDataChart();

// --- Text and result services ---
// A format word of exactly 0x0600 is used as given; any other becomes 0x0300 | decimals, or the
// general format when decimals is 0. The unused argument is kept for the callers' shape.
PWStatus AppendNumberText(FillHandleControl* text, const double* value, uint16_t format,
                          int32_t unused, int16_t decimals);
PWStatus AppendChar(FillHandleControl* text, const char* c);
PWStatus AppendCString(FillHandleControl* text, const char* string);
PWStatus AppendNul(FillHandleControl* text);
// The engine string id as NUL-terminated text, appended without its terminator; an absent
// string appends nothing.
PWStatus AppendEngineString(FillHandleControl* text, int16_t id);
uint16_t DecimalsFormatWord(int16_t decimals);

// Stores the bytes under the series' key of the context's result store.
PWStatus PutSeriesFitRecord(FitContext* context, const void* bytes, int32_t length);
// The address of the series' block, or nil; valid while the store stays locked.
Ptr GetSeriesFitRecord(FitContext* context);
int32_t SeriesFitRecordSize(FitContext* context);

// Stores the whole equation text, its NUL included, as record -102.
PWStatus StoreFitEquation(FitContext* context);
// Writes "REPLACE_NONE" as the series' equation text.
PWStatus StoreNoFitEquation(int16_t series);

// --- Kinds 0, 1 and 4 ---
PWStatus NoFitEquation(FitContext* context);
// Kinds 1 and 4 keep {m, b, residual variance, R²}; the variance is not computed and stays 0.
inline constexpr int32_t kLineFitBlockSize = 32;
PWStatus LinearFitCompute(FitContext* context);
void LinearFitEvaluate(FitContext* context, double* x, double* y, int16_t index);
int16_t LinearFitSlope(FitContext* context, double x, double* slope);
PWStatus LogFitCompute(FitContext* context);
void LogFitEvaluate(FitContext* context, double* x, double* y, int16_t index);
int16_t LogFitSlope(FitContext* context, double x, double* slope);

// --- Kind 2 ---
PWStatus PolynomialFit(FitContext* context);
// goodness: order + 1 doubles, R² then the correlations of x^1 ... x^order with y.
PWStatus PolynomialGoodness(FitContext* context, const double* coefficients, Handle goodness);
PWStatus PolynomialEquationText(FitContext* context, const double* coefficients, Handle goodness);
void PolynomialEvaluate(FitContext* context, double* x, double* y, int16_t index);
int16_t PolynomialSlope(FitContext* context, double x, double* slope);

// --- Kinds 3 and 6 ---
PWStatus ExponentialFit(FitContext* context);
PWStatus ExponentialEquationText(FitContext* context, const double* result, double rSquared);
void ExponentialEvaluate(FitContext* context, double* x, double* y, int16_t index);
int16_t ExponentialSlope(FitContext* context, double x, double* slope);
PWStatus PowerFit(FitContext* context);
PWStatus PowerEquationText(FitContext* context, const double* result, double rSquared);
void PowerEvaluate(FitContext* context, double* x, double* y, int16_t index);
int16_t PowerSlope(FitContext* context, double x, double* slope);

// --- Kind 5 ---
PWStatus SplineFit(FitContext* context);
PWStatus SplineEquationText(FitContext* context);
void SplineEvaluate(FitContext* context, double* x, double* y, int16_t index);
int16_t SplineSlope(FitContext* context, double x, double* slope);
// An x on knot k answers k, an x between knots k and k + 1 answers k + 1; at most n - 1.
int16_t FindSplineSegment(double x, const double* knots, int16_t n);

#pragma once
// The spider chart (type 41): one value axis a category, evenly spaced about the centre of the
// plot frame, and every series a closed figure whose corners lie on those axes at its values; an
// area and an outline a series, circles at the tick values of axis 1, spokes between the axes,
// the axis lines, ticks across every axis, then the labels and category groups.
#include <cstdint>

#include "chart/axis_record.h"
#include "chart/chart_settings_store.h"
#include "chart/types/polar_chart.h"
#include "core/status.h"
#include "core/page_point_rect.h"

inline constexpr int16_t kSpiderChartType = 41;
inline constexpr int16_t kSpiderRecordId = 172;
inline constexpr int32_t kSpiderRecordSize = 32;
inline constexpr int32_t kSpiderStartAngleAt = 8;
inline constexpr int32_t kSpiderGroupTickAt = 20;
inline constexpr int32_t kSpiderLabelGapAt = 24;
inline constexpr int16_t kSpiderSeriesRecordId = -24;
inline constexpr int32_t kSpiderSeriesRecordSize = 36;

// Spider flags (the first word of record 172).
inline constexpr uint16_t kSpiderGroupDecorations = 0x1;
inline constexpr uint16_t kSpiderCounterClockwise = 0x2;
inline constexpr uint16_t kSpiderAxesLikeFirst = 0x4;
inline constexpr uint16_t kSpiderNoMaximumLabels = 0x8;
inline constexpr uint16_t kSpiderSpokes = 0x10;
inline constexpr uint16_t kSpiderMajorCircles = 0x20;
inline constexpr uint16_t kSpiderNoAreas = 0x40;
inline constexpr uint16_t kSpiderNoOutlines = 0x80;
inline constexpr uint16_t kSpiderMinorCircles = 0x100;
inline constexpr uint16_t kSpiderNoAxes = 0x200;
inline constexpr uint16_t kSpiderBreakAtMissing = 0x400;

inline constexpr uint32_t kSpiderAreaObjectFlags = 0x102000;
inline constexpr uint32_t kSpiderSeriesLineFlag = 0x10000000;

// The working state of one generate run (and of the labels and symbols that share its mapping).
struct SpiderBuildState {
  int16_t axis = 0;    // n
  int16_t series = 0;  // s
  AxisRecord axisRecord{};
  LPoint lineStart{}, lineEnd{};
  PolarFrame frame;  // centre, the loaded axis's minimum and scales, the start angle in radians
  uint8_t record[kSpiderRecordSize] = {};
  uint16_t flags = 0;
  double startRadians = 0;
  LRect plot{};
  int16_t axes = 0;         // N, the categories
  int16_t seriesCount = 0;  // S
};

PWStatus SpiderChartGenerate();
PWStatus SpiderChartDeclare();
PWStatus SpiderChartDefaults(ChartRecordRequest* request);
// The build's step before the objects: every axis record of a spider chart is in use.
PWStatus FixSpiderAxisRecords();

// Step 1 of the generate: record 172, the start angle, the centre and the counts.
PWStatus SetUpSpiderState(SpiderBuildState* state);
// The sub-id of axis n's records: 1 under flag 4.
int16_t SpiderRecordAxis(const SpiderBuildState& state, int16_t n);
// Reads axis n's record and scales the frame by it: the maximum reaches the frame's edge.
PWStatus LoadSpiderAxis(SpiderBuildState* state, int16_t n);
double SpiderAxisAngle(const SpiderBuildState& state, int16_t n);
LPoint SpiderPoint(const SpiderBuildState& state, double value, double angle);
// Series s's value at point n read against the loaded axis: 0 with it, non-zero when missing.
PWStatus SpiderValue(SpiderBuildState* state, int16_t series, int16_t n, double* value);

// The symbols' spider point: whether the point has a value, and where it lies; *axis is the
// record the point's values are read against.
PWStatus SpiderPointValue(int16_t series, int16_t point, bool* valid, LPoint* position, AxisRecord* axis);

// The steps of a generate run.
PWStatus MakeSpiderSeries(SpiderBuildState* state);
PWStatus MakeSpiderSeriesPass(SpiderBuildState* state, int16_t series, bool area);
PWStatus MakeSpiderCircles(SpiderBuildState* state);
PWStatus MakeSpiderSpokes(SpiderBuildState* state);
PWStatus MakeSpiderAxisLines(SpiderBuildState* state);
PWStatus MakeSpiderTicks(SpiderBuildState* state);

struct AxisScale;
// The scaling's extremes of spider axis n: the plotted values of every series at point n, or at
// every point when the axes all take the first one's scale.
PWStatus GatherSpiderExtremes(AxisScale* scale);

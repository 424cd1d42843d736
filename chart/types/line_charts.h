#pragma once
// Line and step charts (types 3 and 14) and the steps the line family shares: one polyline a
// series through its points, straight or as steps, cut to the plot frame on request and built
// once for every pair of axis-break segments; the grouping of each series' objects in drawing
// order; the depth shift of symbols and curve fits. Filled lines and depth faces and curve fits
// come with their own steps; polar points take the polar chart's mapping.
#include <cstdint>

#include "chart/axis_record.h"
#include "chart/chart_settings_store.h"
#include "chart/engine/data_params.h"
#include "chart/types/polar_chart.h"
#include "core/status.h"
#include "core/page_point_rect.h"
#include "toolbox/mactypes.h"

inline constexpr int16_t kLineOptionsRecordId = 297;
inline constexpr int16_t kOgiveRecordId = 310;
inline constexpr int16_t kSeriesLineRecordId = -22;
inline constexpr int32_t kSeriesLineRecordSize = 36;
inline constexpr uint32_t kLineOptionFilled = 0x1;
inline constexpr uint32_t kLineOptionFrameBehind = 0x2;
inline constexpr uint32_t kLineOptionStepForm = 0xC;
inline constexpr uint32_t kStepRiserAtStart = 0;
inline constexpr uint32_t kStepRiserAtEnd = 4;
inline constexpr uint32_t kStepRiserInMiddle = 8;
inline constexpr uint32_t kOgiveOn = 0x2;

inline constexpr uint32_t kChartFlagSymbolsHidden = 0x10;
inline constexpr uint32_t kChartFlagSteps = 0x200;
inline constexpr uint32_t kChartFlagLines = 0x1000;
inline constexpr uint32_t kChartFlagXYData = 0x10000;
inline constexpr uint32_t kChartFlagJoinMissing = 0x80000;
inline constexpr uint32_t kChartFlagOwnGenerate = 0x8000000;
inline constexpr uint32_t kSeriesLineObjectFlags = 0x2000 | 0x10000000;

// The working state of one run of the line step; on the caller's stack.
struct LineBuildState {
  int16_t series = 0;
  int16_t point = 0;
  int16_t line = 0;  // of the series: 0, or 1 for the second line of a floating bar overlay
  int16_t type = 0;
  bool horizontal = false;
  bool xy = false;     // two data columns a series
  bool polar = false;  // the polar context is set up
  PolarGeometry polarGeometry{};
  AxisRecord axis3{};
  AxisRecord axis1{};
  AxisRecord valueAxis{};
  PlotParam x, y, single;
  double independent = 0, dependent = 0;                  // the current point
  double previousIndependent = 0, previousDependent = 0;  // the one before it
  bool steps = false;
  bool stepped = false;
  uint32_t stepForm = 0;
  int32_t listOffset = -1;
  uint32_t options = 0;
  LRect clip{};
  int32_t shiftV = 0, shiftH = 0;  // the series' place in depth
  int16_t runCount = 0;
  bool depthPass = false;  // the depth object list collects the lines for their faces
  bool control = false;
  int16_t controlCounter = 0;
};

// Per-type operations.
PWStatus LineChartGenerate();
PWStatus LineChartDeclare();
PWStatus LineChartDefaults(ChartRecordRequest* request);
PWStatus StepChartGenerate();
PWStatus StepChartDeclare();
PWStatus StepChartDefaults(ChartRecordRequest* request);

// The defaults of an axis record that every axis type of the line family shares: the words after
// its own branch, and the whole of a value axis.
void AxisRecordTail(ChartRecordRequest* request);
void ValueAxisRecordDefaults(ChartRecordRequest* request);

// Script step 12.
PWStatus MakeSeriesLines(int16_t horizontal);
PWStatus SetupLineBuild(LineBuildState* line, int16_t horizontal);
void ReleaseLineBuild(LineBuildState* line);
// The lines of every series in the current pair of segments.
PWStatus BuildSeriesLines(LineBuildState* line);
// The segment, straight or stepped, from the previous point to the current one.
PWStatus AddLineSegment(LineBuildState* line);
// Both ends into the open point list, shifted in depth and cut to the clip frame when the chart
// clips; a segment wholly outside adds nothing.
PWStatus AddClippedSegment(LineBuildState* line, LPoint from, LPoint to);
// The corners a step between two page points turns at, by the step form: the count (1 or 2).
int16_t StepCorners(uint32_t form, bool horizontal, LPoint previous, LPoint current, LPoint* corners);
// Cuts a segment to the frame by outcodes; false when nothing of it is inside.
bool ClipSegmentToFrame(const LRect& frame, LPoint* a, LPoint* b);

// Script step 25: the objects of each series next to each other, in a fixed order of parts.
PWStatus GroupSeriesObjects();
// Script step 26: symbols and curve fits moved to their series' place in depth; -1 for an empty
// list.
PWStatus ShiftSeriesObjectsInDepth();
// 1 when exactly one of the two is non-zero.
int16_t ExactlyOneSet(int16_t a, int16_t b);

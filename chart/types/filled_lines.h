#pragma once
// Filled lines of the line and step charts: one polygon a run of values between the line and
// the value axis' base, cut to the axis' value band where the chart clips and split where values
// are missing; the place in depth of each series of a line chart with depth, and the faces that
// give its lines and fills their depth.
#include <cstdint>

#include "chart/axis_record.h"
#include "chart/engine/data_params.h"
#include "core/status.h"
#include "core/page_point_rect.h"

inline constexpr int16_t kFillRecordId = -24;
inline constexpr int16_t kTopFaceRecordId = -25;
inline constexpr int16_t kTowardBaseFaceRecordId = -26;
inline constexpr int16_t kAwayFromBaseFaceRecordId = -27;
inline constexpr int16_t kDepthSpacingRecordId = 72;
inline constexpr uint32_t kFilledLineObjectFlags = 0x102000;

// The class of a point of the walk; the rows and columns of the state table.
enum FilledLineClass : uint8_t {
  kFillStart = 0,
  kFillInBand = 1,
  kFillAbove = 2,
  kFillBelow = 3,
  kFillMissing = 4,
  kFillEnd = 5,
};
// (previous class, current class) -> action; column 0 is never used.
extern const uint8_t kFilledLineActions[5][6];

// The working state of one run of the filled-line step; on the caller's stack.
struct FilledLineState {
  int16_t series = 0;
  bool horizontal = false;
  AxisRecord valueAxis{};
  AxisRecord categoryAxis{};
  bool hasSeriesAxis = false;
  AxisRecord seriesAxis{};  // axis 5: its reversed flag turns the series order round
  int16_t depth = 0;
  int32_t depthV = 0, depthH = 0;          // record 71, page units; 0 without depth
  int16_t seriesGap = 50, depthMargin = 50;  // record 72
  PlotParam values;
  double frontH = 0, backH = 0, frontV = 0, backV = 0;  // the series' place in depth
  uint32_t options = 0;
  int32_t baseCoordinate = 0;
};

// Chart-script step 11.
PWStatus MakeFilledLines(int16_t horizontal);

// The place in depth of each series as read, from records 71 and 72 and axis 5 (the state's
// copies, or the chart's own records when state is nil). An earlier table is released first.
PWStatus BuildSeriesDepthTable(const FilledLineState* state);
// Horizontal and vertical front and back positions of the series, page units; all 0 without a
// table or for a series outside it.
struct SeriesDepthShift {
  double frontH = 0, backH = 0, frontV = 0, backV = 0;
};
void GetSeriesDepthShift(int16_t series, SeriesDepthShift* shift);
void DisposeSeriesDepthTable();

// The objects whose depth faces the depth pass makes, in the order they were made.
PWStatus StartDepthObjectList();
PWStatus AppendDepthObject(int16_t index);
void TrimDepthObjectList();
void DisposeDepthObjectList();
int32_t DepthObjectCount();

// Where the depth pass stands: the chart's orientation, the value coordinate of the base of
// plain lines (a fill has its base in its own points) and the series axis' reversal.
struct DepthFaceContext {
  bool horizontal = false;
  int32_t baseCoordinate = 0;
  bool reversed = false;
};
// Whether axis 5 turns the series order round; false without an axis 5 or when it cannot be read.
bool SeriesAxisReversed();
// The faces turned to the viewer of every object of the depth object list, each linked just
// before its series object; the list is disposed.
PWStatus MakeLineDepthFaces(const DepthFaceContext& context);

// Direction codes of the depth and of a segment: 0 right and up, 1 up, 2 left and up, 3 left,
// 4 left and down, 5 down, 6 right and down, 7 right (and no direction); page v grows down.
int16_t DirectionCode(int32_t h, int32_t v);
// For a segment whose outside lies on its right on the page: 1 its face shows for every
// direction of the two codes, 0 for none, 2 when their slopes decide.
extern const uint8_t kDepthFaceTable[8][8];
// Whether the face of a segment (outside on its right) is turned to the viewer.
bool FaceTurnedToViewer(int32_t segmentH, int32_t segmentV, int32_t depthH, int32_t depthV);

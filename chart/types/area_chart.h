#pragma once
// The area chart (type 4): one filled area a series, each stacked on the tops of the series
// before it, cut to the value range of the axis segment when the chart clips; with depth, the
// side, top and base faces the viewer sees, far faces first.
#include <cstdint>

#include "chart/axis_record.h"
#include "chart/chart_settings_store.h"
#include "chart/engine/data_params.h"
#include "core/fill_handle.h"
#include "core/status.h"
#include "core/page_point_rect.h"
#include "objects/object_list.h"
#include "toolbox/mactypes.h"

inline constexpr int16_t kAreaChartTypeNumber = 4;
inline constexpr int16_t kAreaFrontRecordId = -24;
inline constexpr int16_t kAreaStartSideRecordId = -26;
inline constexpr int16_t kAreaTopRecordId = -27;
inline constexpr int16_t kAreaEndSideRecordId = -25;
inline constexpr int16_t kAreaBaseRecordId = -61;
inline constexpr uint32_t kChartFlagAreasFromZero = 0x2000000;
inline constexpr uint32_t kAreaFaceObjectFlag = 0x2000;
inline constexpr uint32_t kAreaFrontObjectFlag = 0x10000000;

// Side kinds of an outline.
enum AreaSideKind : int16_t {
  kAreaSideStart = 1,
  kAreaSideTop = 2,
  kAreaSideEnd = 3,
  kAreaSideBase = 4,
};
// The fill record of a side kind; -25 for any other.
int16_t AreaSideRecordId(int16_t kind);

// The working state of one run of the area step; on the caller's stack.
struct AreaBuildState {
  int16_t series = 0;
  int16_t point = 0;
  int16_t phase = 0;  // 0 first point, 1 along the tops, 2 back along the bases, 3 closed
  PlotParam values;
  bool valuesOpen = false;
  AxisRecord xAxis{}, yAxis{};
  AxisRecord valueAxis{}, categoryAxis{};
  double x = 0, y = 0, value = 0;
  Handle base = nullptr, top = nullptr;  // one double a category
  bool horizontal = false;
  int32_t depthV = 0, depthH = 0;
  int16_t firstSeries = 1, seriesStep = 1, lastSeries = 1;
  int32_t listOffset = -1;
  int16_t lastRecord = -1;  // the object list's tail when the segment began
  int16_t firstCategory = 1, categoryStep = 1, lastCategory = 1;
  double previousX = 0, previousY = 0;
  int16_t previousCode = 1;
  bool firstPoint = true;
  double high = 0, low = 0;
  LPoint lastAdded{int32_t(0x80000000), int32_t(0x80000000)};
};

// One place where an outline meets or leaves the depth-side frame edge.
#pragma pack(push, 1)
struct ExposeEntry {
  int16_t index;
  int16_t index2;
  int16_t one;
  int16_t side;
  int16_t recordId;
  int16_t series;
  uint32_t keyTail;
  int32_t listOffset;
};
#pragma pack(pop)
static_assert(sizeof(ExposeEntry) == 20);

struct AreaSideEntry {
  int16_t start = 0, end = 0, step = 1, kind = 0;
};

// The depth state of one pair of axis-break segments.
struct AreaDepthState {
  int16_t split[5] = {};  // S0 .. S4
  int32_t depthEdge = 0;  // the frame edge the depth offset points to
  int32_t baseEdge = 0;   // the frame edge at the value axis' base
  bool horizontal = false;
  bool towardBase = false;
  bool pass = false;  // the edge-run faces are being made
  int16_t series = 0;
  int32_t listOffset = -1;
  int16_t recordId = 0;
  uint32_t keyTail = 0;
  int32_t firstDirection = 0;
  AreaSideEntry sides[4];
  int16_t runState = -1;
  FillHandleControl runs;
};

// Per-type operations.
PWStatus AreaChartGenerate();
PWStatus AreaChartDeclare();
PWStatus AreaChartDefaults(ChartRecordRequest* request);

// The stages of the area step (chart-script step 16, MakeAreas).
PWStatus SetupAreaSegment(AreaBuildState* st, AreaDepthState* depth, int16_t i, int16_t j);
PWStatus MakeSeriesAreas(AreaBuildState* st, AreaDepthState* depth);
PWStatus AddAreaPoint(AreaBuildState* st, int16_t point, double value);
// The one to three points of the segment from the previous point to (x, y); the count.
int16_t ClipAreaSegment(AreaBuildState* st, double x, double y, double outX[3], double outY[3]);
PWStatus MakeAreaDepthFaces(AreaBuildState* st, AreaDepthState* depth);
// S0 .. S4 of an outline, recording its edge runs as it goes.
PWStatus SplitAreaOutline(AreaDepthState* depth, const LPoint* points, int16_t count);
void OrderAreaSides(const AreaBuildState& st, AreaDepthState* depth);
PWStatus MakeAreaSideFaces(const AreaBuildState& st, AreaDepthState* depth, const LPoint* points);
PWStatus ExtrudeAreaSide(const AreaBuildState& st, AreaDepthState* depth, const AreaSideEntry& side,
                         const LPoint* points);
PWStatus MakeEdgeRunFaces(AreaBuildState* st, AreaDepthState* depth);

// The drawing orders of series and categories under depth: first, step (+1 or -1), last.
void GetDepthSeriesOrder(int32_t depthV, int32_t depthH, uint32_t valueFlags, uint32_t categoryFlags,
                         bool horizontal, int16_t* first, int16_t* step, int16_t* last);
void GetDepthCategoryOrder(int32_t depthV, int32_t depthH, uint32_t valueFlags, uint32_t categoryFlags,
                           bool horizontal, int16_t* first, int16_t* step, int16_t* last);

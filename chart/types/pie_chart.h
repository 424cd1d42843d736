#pragma once
// The pie chart (type 11) and the slice machinery of the whole pie family: every series is one
// ring of wedges (arc objects) whose angles share out a full turn in proportion to the series'
// values, clockwise from the start angle; slices pulled out of the pie by their stored distance,
// the doughnut hole, the total in the centre, and the mouse drag that pulls a slice out.
// Angles are 1/256 degree, 0 at twelve o'clock, growing clockwise.
#include <cstddef>
#include <cstdint>

#include "chart/chart_settings_store.h"
#include "core/cell_record.h"
#include "core/status.h"
#include "core/page_point_rect.h"
#include "toolbox/mactypes.h"

struct ObjectRecord;

inline constexpr int16_t kPieChartType = 11;
inline constexpr int16_t kConcentricPieType = 19;
inline constexpr int16_t kMultiplePieType = 38;

inline constexpr int16_t kPieOptionsRecordId = 95;
inline constexpr int16_t kPieSliceRecordId = 33;  // read as -33
inline constexpr int16_t kPieHoleRecordId = 260;
inline constexpr int16_t kPieTotalLabelRecordId = 261;
inline constexpr int16_t kPieLabelOptionsRecordId = 77;
inline constexpr int16_t kPieSliceLabelRecordId = 70;
inline constexpr int16_t kPieRectRecordId = 148;  // (-148, pie): each pie's rectangle, multiple pie
inline constexpr int32_t kPieOptionsSize = 32;
inline constexpr int32_t kPieSliceRecordSize = 44;
inline constexpr int32_t kPieHoleRecordSize = 32;
inline constexpr int32_t kPieTotalLabelRecordSize = 60;
inline constexpr int32_t kPieLabelOffsetHAt = 44;  // in the label records 70 and 261
inline constexpr int32_t kPieLabelOffsetVAt = 48;

// PieOptions::optionFlags
inline constexpr uint16_t kPieOptionHole = 0x1;
inline constexpr uint16_t kPieOptionTotal = 0x2;
inline constexpr uint16_t kPieOptionNoRadialEdges = 0x4;

inline constexpr uint32_t kPieWedgeObjectFlag = 0x10000000;
inline constexpr int32_t kPieFullTurn = 92160;

#pragma pack(push, 1)
// Record 95, sub 0.
struct PieOptions {
  double startAngle;  // degrees clockwise from twelve o'clock: where the first slice begins
  uint8_t spare8[2];
  int16_t ringNameLabelPosition;  // concentric pie only
  uint16_t optionFlags;
  uint8_t spare14[2];
  double holeSize;  // percent of the pie frame
  uint8_t spare24[8];
};
// Record 33, read as (-33, point, ring for types 19 and 38 else 0); 35 to 37 share it.
struct PieTopFace {
  uint8_t attributes[32];  // ObjectAttributes of the wedge
  int16_t word32;
  uint8_t spare34[2];
  int32_t pullOutFirst;     // kept and passed on unchanged
  int32_t pullOutDistance;  // page units
};
#pragma pack(pop)
static_assert(sizeof(PieOptions) == kPieOptionsSize);
static_assert(offsetof(PieOptions, ringNameLabelPosition) == 10 && offsetof(PieOptions, optionFlags) == 12 &&
              offsetof(PieOptions, holeSize) == 16);
static_assert(sizeof(PieTopFace) == kPieSliceRecordSize);
static_assert(offsetof(PieTopFace, word32) == 32 && offsetof(PieTopFace, pullOutFirst) == 36 &&
              offsetof(PieTopFace, pullOutDistance) == 40);

// One generate call's work record, handed to every pie step; it never leaves memory.
struct PieBuildContext {
  CellRecord cell;
  double ringWidthH = 0, ringWidthV = 0;
  double centreH = 0, centreV = 0;
  double seriesTotal = 0, sliceAngle = 0, runningAngle = 0;  // radians
  int16_t series = 0;
  int32_t wedgeV = 0, wedgeH = 0, radiusV = 0, radiusH = 0, endAngle = 0, startAngle = 0;
  PieOptions options{};
  int16_t ringStep = -1;  // -1 for types 11 and 19, +1 for type 38
  int16_t firstSeries = 0, lastSeries = 0, ringCount = 0;
  // The chart entry's frame; the multiple pie puts each pie's own rectangle here.
  LRect frame{};
};

// ---- the operations of type 11 in the chart-type tables ----
PWStatus GeneratePieChart();
PWStatus DeclarePieRecords();
PWStatus DefaultPieRecord(ChartRecordRequest* request);

// ---- the steps the pie family shares ----
// The context of a plain pie of the current chart: rings from the last series inwards.
void SetUpPieContext(PieBuildContext* context);
PWStatus MakePieSlices(PieBuildContext* context);
PWStatus ExplodePieSlices(PieBuildContext* context);
PWStatus MakeDonutHole(PieBuildContext* context);
PWStatus MakePieTotalLabel(PieBuildContext* context);
// The square of side min(width, height) centred in the frame.
void GetPieSquare(const LRect* frame, LRect* square);

// ---- pulling a slice out with the mouse ----
// SliceDrag::flags: which coordinate the mouse controls and on which side the bound lies.
inline constexpr uint16_t kSliceDragRight = 0x11;  // horizontal, the mouse stays right of the bound
inline constexpr uint16_t kSliceDragDown = 0x4;    // vertical, the mouse stays below it
inline constexpr uint16_t kSliceDragLeft = 0x12;   // horizontal, left of it
inline constexpr uint16_t kSliceDragUp = 0x8;      // vertical, above it
inline constexpr uint16_t kSliceDragHorizontal = 0x10;

// In memory only, for the length of one drag.
struct SliceDrag {
  LRect frame{};
  LPoint frameCentre{};
  LPoint startMouse{};
  LPoint wedgeCentre{};
  uint16_t flags = 0;
  double slope = 0;   // of the drag line: v = slope * h + offset, or h = slope * v + offset
  double offset = 0;
  int32_t bound = 0;  // of the controlling coordinate: where the slice is back in the pie
  double midAngle = 0;  // degrees, of the whole slice
};

// The drag of the wedge at index of the current chart's list from the mouse point; 2003 for an
// index that is no wedge.
PWStatus BeginSliceDrag(Handle list, int16_t wedge, SliceDrag* drag, LPoint mouse);
// Puts the tracked wedge's centre (and its bounds with it) where the mouse point takes it along
// the drag line; answers that centre.
LPoint ConstrainSliceDrag(const SliceDrag* drag, LPoint mouse, ObjectRecord* tracked);
// Stores the tracked wedge's distance from the pie's centre as its slice's pull-out: in the
// slice record for a pie or with mode 0, else as a part offset.
PWStatus StoreSliceExplode(const ObjectRecord* wedge, const SliceDrag* drag, int16_t mode);
// Gives the object trackers' pie-slice drag these three steps: the request is the point-selected
// flag (the store's mode), the result the store status (both int16_t).
void InstallPieSliceDrag();

#pragma once
// The schedule chart's building steps: the value axis collapsed to one time line through the
// middle of the plot frame, its ticks, a stem and a text label per event, the labels laid out on
// one side of the line, and the leader lines that join each label to its event.
#include <cstddef>
#include <cstdint>

#include "chart/axis_record.h"
#include "chart/engine/data_params.h"
#include "core/cell_record.h"
#include "core/status.h"
#include "core/page_point_rect.h"
#include "toolbox/mactypes.h"

inline constexpr int16_t kTimeLineOptionsRecordId = 149;
inline constexpr int32_t kTimeLineOptionsSize = 40;
inline constexpr int16_t kEventStemRecordId = 129;   // -129: leader and stem format
inline constexpr int32_t kEventStemRecordSize = 40;
inline constexpr int16_t kEventLabelRecordId = 130;  // -130: label format and drag offset
inline constexpr int32_t kEventLabelRecordSize = 48;
inline constexpr int16_t kTickLengthRecordId = 62;   // -62: major, minor tick length
inline constexpr int16_t kKinkedLayoutRecordKey = 155;
inline constexpr int32_t kKinkedLayoutEntrySize = 52;
inline constexpr int32_t kUnreadablePosition = 0x7FFFFFFF;

inline constexpr uint32_t kTimeLineKinked = 0x1;
inline constexpr uint32_t kTimeLineUpperSide = 0x2;

#pragma pack(push, 1)
struct TimeLineOptions {
  int32_t to1stKink;
  int32_t to2ndKink;
  int32_t min3rdKinkLgth;
  int32_t previousTo1stKink;
  int32_t previousTo2ndKink;
  int32_t previousMin3rdKinkLgth;
  int32_t line2TxtGutter;
  int32_t line1TxtGutter;
  uint32_t reserved32;
  uint32_t optionFlags;
};

// One entry of the kinked layout, kept with the chart as record 155 so that it travels with the
// document: the label's text record, its event, and where the layout put it. Along is the
// label's start in the line's direction (left, or bottom for a vertical line), across the
// distance of its near edge from the line; row 0 is the row nearest the line.
struct KinkedLayoutEntry {
  uint8_t labelRecord[24];
  int16_t series;
  int16_t point;
  int32_t position;
  int32_t along;
  int32_t across;
  int32_t width;
  int32_t height;
  int32_t row;
};
#pragma pack(pop)
static_assert(sizeof(TimeLineOptions) == kTimeLineOptionsSize && offsetof(TimeLineOptions, line2TxtGutter) == 24 &&
              offsetof(TimeLineOptions, optionFlags) == 36);
static_assert(sizeof(KinkedLayoutEntry) == kKinkedLayoutEntrySize && offsetof(KinkedLayoutEntry, position) == 28 &&
              offsetof(KinkedLayoutEntry, row) == 48);

// One end of a stem or tick: its place along the axis direction and across it, and its offsets
// across the line (vertical for a horizontal line, horizontal for a vertical one).
struct StemEnd {
  double along = 0;
  double across = 0;
  int32_t offsetV = 0;
  int32_t offsetH = 0;
};

// The working block of one build, in memory only. The event tables are 32-bit throughout: a
// chart holds up to 254 series of 32,000 points.
struct TimeLineState {
  StemEnd first;
  StemEnd second;
  int16_t tickAxis = 0;
  int16_t recordId = 0;  // 5, 6 or 129
  PlotParam time;
  DataParam label;
  int16_t series = 0;
  int32_t point = 0;
  CellRecord value;
  char16_t text[kCellTextMax + 1] = {};
  bool labelsMade = false;
  Handle positions = nullptr;  // int32 per (series, point)
  Handle order = nullptr;      // int32 indices into the tables, by position
};

// What record 149 holds when the chart has none.
void DefaultTimeLineOptions(TimeLineOptions* options);
// Axis 3, or axis 1 with chart flag 0x20.
int16_t TimeLineAxis();
int16_t PairedTimeLineAxis(int16_t axis);
bool LabelsOnUpperSide(const TimeLineOptions& options);
void DisposeTimeLineState(TimeLineState* state);

// The entry table of a build: an int16 object index per (series, point), all -1.
Handle NewScheduleEntryTable();
int32_t ScheduleEntryIndex(int16_t series, int32_t point);
// The cell of (series, point), both from 1; a cell outside the table is neither stored nor read
// (-1).
void SetScheduleEntry(int16_t series, int32_t point, int16_t value, Handle table);
int16_t GetScheduleEntry(int16_t series, int32_t point, Handle table);

PWStatus CollapseTimeLineFrame();
PWStatus MakeTimeLineTicks(TimeLineState* state);
PWStatus MakeTimeLineAxis(TimeLineState* state);
int32_t GetTickLength(int16_t recordId, int16_t axis);
// tickOrOptions: the 40-byte tick record for ids 5 and 6, record 149 for 129.
void SetStemOffsets(int16_t axis, int16_t recordId, TimeLineState* state, const AxisRecord* axisRecord,
                    const void* tickOrOptions, int32_t length);
PWStatus AddStemPoints(TimeLineState* state, const AxisRecord* axisRecord, int16_t axis, double value);

PWStatus MakeEventLabels(Handle labelTable, TimeLineState* state);
PWStatus SortEvents(int32_t* count, TimeLineState* state);
// The point (v, h) where the leader meets a label.
void GetLabelAttachPoint(int16_t axis, int16_t rotation, LPoint* point, int32_t top, int32_t left, int32_t bottom,
                         int32_t right, bool* crossing, int32_t extent, bool conflict);
PWStatus LayoutEventLabelsStraight(Handle labelTable, TimeLineState* state);
PWStatus LayoutEventLabelsKinked(Handle labelTable, TimeLineState* state);
PWStatus MakeLeaderLines(Handle labelTable, TimeLineState* state);
PWStatus MakeLeaderLinePoints(TimeLineState* state, const AxisRecord* axisRecord, int16_t axis, double value,
                              LPoint attach, bool crossing);

struct ChartRecordRequest;
// The type's operations for the chart engine: the build, the records it declares and their
// defaults.
PWStatus DrawScheduleChart();
PWStatus DeclareScheduleRecords();
PWStatus ScheduleChartDefaults(ChartRecordRequest* request);

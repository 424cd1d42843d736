#pragma once
// Labels of chart elements: a text object already in the chart's object list is sized and placed
// against the rectangle of its element (bar, slice, symbol, axis) by the side where the element
// ends, the label position and the text orientation; a label that would stick out of its element
// is placed again outside the end. Also the axis titles, the reordering of tagged objects and the
// room that bar labels need.
#include <cstddef>
#include <cstdint>

#include "chart/axis_record.h"
#include "chart/engine/axis_label_sides.h"
#include "core/status.h"
#include "core/page_point_rect.h"

inline constexpr int32_t kLabelMargin = 512;  // 2 points
inline constexpr int32_t kLabelRecordSize = 60;
inline constexpr int32_t kLabelTextRecordSize = 24;
inline constexpr int16_t kAxisTitleRecordId = -42;
inline constexpr int32_t kAxisTitleRecordSize = 184;

// Label positions (signed byte 32 of a label record); any other value is inside the base.
inline constexpr int8_t kLabelOutsideEnd = 5;
inline constexpr int8_t kLabelInsideEnd = 4;
inline constexpr int8_t kLabelCentred = 3;
inline constexpr int8_t kLabelNoSecondPass = 20;

// Element kinds: the side of the element rectangle where its end lies.
inline constexpr int16_t kElementEndTop = 0;
inline constexpr int16_t kElementEndLeft = 1;
inline constexpr int16_t kElementEndBottom = 2;
inline constexpr int16_t kElementEndRight = 3;
inline constexpr int16_t kElementNoDirection = 4;

// Orientation codes: 1 upright, 2 reading downwards, 3 upside down, 4 reading upwards, 5 as 1,
// 101 and above a free angle of code - 100 degrees.
inline constexpr int16_t kFreeAngleBase = 100;

// Object flags a turned label gets.
inline constexpr uint32_t kLabelTurnedFlags = 0x40 | 0x2;
inline constexpr uint32_t kLabelFreeAngleFlag = 0x40;

// Flags of the title bits of the label info record (-98).
inline constexpr uint32_t kTitleOppositeSide = 0x1;
inline constexpr uint32_t kTitleSideFromAxis = 0x4;
inline constexpr uint32_t kAxisTitleSideFlag = 0x200;

#pragma pack(push, 1)
// The part of the settings records that format labels.
struct LabelRecord {
  uint8_t textFormat[32];  // byte 4: justification; byte 11: 1 applies the text offset
  int8_t position;         // 32
  uint8_t contentKind;     // 33
  int16_t oldOrientation;  // 34
  uint8_t reserved36[16];
  int16_t flags;  // 52: bit 0 the orientation at 58 is valid
  uint8_t reserved54[4];
  int16_t orientation;  // 58
};

// The axis title record (-42, axis).
struct AxisTitleRecord {
  uint8_t textFormat[32];
  uint8_t reserved32[8];
  char16_t text[64];  // 40
  LPoint offset;      // 168
  uint8_t reserved176[8];
};
#pragma pack(pop)
static_assert(sizeof(LabelRecord) == kLabelRecordSize && offsetof(LabelRecord, position) == 32 &&
              offsetof(LabelRecord, oldOrientation) == 34 && offsetof(LabelRecord, flags) == 52 &&
              offsetof(LabelRecord, orientation) == 58);
static_assert(sizeof(AxisTitleRecord) == kAxisTitleRecordSize && offsetof(AxisTitleRecord, text) == 40 &&
              offsetof(AxisTitleRecord, offset) == 168);
inline constexpr int32_t kLabelJustificationAt = 4;
inline constexpr int32_t kLabelTextOffsetSwitchAt = 11;
inline constexpr int16_t kLabelOrientationValid = 0x1;

// ---- element labels ----
PWStatus MakeElementLabel(int16_t index, const LRect* element, int16_t kind, const LabelRecord* label);
// The 24-byte text record the object's text key names; the store's status.
PWStatus GetObjectLabelRecord(int16_t index, void* record24);
PWStatus RebuildLabelText(int16_t index);
// 1 when the bounds leave the element on any side; 0 always for the stacked bar charts.
int16_t LabelOutsideElement(const LRect* element, const LRect* bounds);
void SetLabelBoundsFromCorners(int16_t index);
void UpgradeLabelOrientation(LabelRecord* label);
inline void NormalizeLabelRecord(LabelRecord* label) { UpgradeLabelOrientation(label); }

// ---- free angles ----
PWStatus PlaceRotatedLabel(int16_t index, const LRect* element, int16_t kind, int16_t code, int32_t a);
// The base edge of the element as two points.
void ElementBaseEdge(const LRect* element, int16_t kind, LPoint* from, LPoint* to);
// The middles of the base edge and of the end edge.
void ElementAxisPoints(const LRect* element, int16_t kind, LPoint* baseMiddle, LPoint* endMiddle);
// The offset from the end edge's middle to the middle of a w x h box turned by the angle that puts
// it beside the end edge, away from the element.
LPoint LabelOffsetForAngle(const LRect* element, int16_t kind, int32_t w, int32_t h, double degrees);
double SnapBelowMillionth(double x);
// Moves end along the segment so that it becomes d units longer.
void ExtendSegment(LPoint start, LPoint* end, int32_t d);

// ---- drawing order ----
// Moves the objects of the current list tagged with the id (either sign) to the front, in order.
PWStatus BringTaggedObjectsToFront(int16_t recordId);
PWStatus SendTaggedObjectsToBack(int16_t recordId);

// ---- bar labels ----
struct BarLabelContext {
  int16_t firstSelector = 0;   // 0 or 2 with the second 1 or 3: the plain case
  int16_t secondSelector = 1;
  int32_t sizing[2] = {};      // sizing percentages
  int32_t barPosition[2] = {}; // 16.16 fixed-point positions of the bar for the two sizes
  const AxisRecord* axis = nullptr;  // maps the positions
  int32_t axisCoordinate[2] = {};
  int8_t labelPosition = 0;
  int32_t labelRoom = 0;  // written
};
void BarLabelRoom(BarLabelContext* context);

// ---- axis titles ----
// -44 for a value axis, -69 for a series axis, else -43.
int16_t TickLabelFormatId(uint32_t axisFlags);
PWStatus MakeAxisTitles();
// The chart's title: the text of title record sub 7 (after the six axes' subs; sub 0 is the family's own),
// a chart text object centred above the plot frame; none while the text is empty.
inline constexpr int16_t kChartTitleSub = 7;
PWStatus MakeChartTitle();
PWStatus MakeAxisTitle(int16_t tickLabelId, const AxisRecord* axis, int16_t axisIndex, const AxisLabelInfo* info);
bool AxisTitleOpposite(const AxisRecord* axis, const AxisLabelInfo* info);
int16_t AxisTitleSide(int16_t axisIndex, bool opposite);
// The chart frame grown by the axis's parts and tick labels; whether any tick label was found.
bool FindAxisExtent(int16_t axisIndex, int16_t tickLabelId, LRect* extent);
PWStatus CreateAxisTitleObject(const AxisTitleRecord* title, int16_t axisIndex, const AxisLabelInfo* info,
                               int16_t* index);
void TitleLabelRecord(const AxisTitleRecord* title, int16_t axisIndex, const AxisLabelInfo* info, LabelRecord* out);

// Copies a text format into a chart text object (its text key at byte 8, its owner at 12 and a
// non-zero word at 30 kept), marks it a text and sets the justification.
PWStatus ApplyChartTextStyle(int16_t index, const void* textFormat32, uint8_t justification);

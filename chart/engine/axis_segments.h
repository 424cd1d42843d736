#pragma once
// Axis breaks: an axis with one break has two segments, each with its own value range and its own
// stretch of the axis length. A step that places things along such an axis narrows a working copy
// of the axis record to one segment at a time (its values, scale and offset, and the segment's
// low and high values) and leaves out what falls outside it.
#include <cstddef>
#include <cstdint>

#include "chart/axis_record.h"
#include "core/status.h"
#include "core/page_point_rect.h"

inline constexpr int16_t kAxisBreakRecordId = -318;
inline constexpr uint32_t kBreakKeepsMajorStep = 0x1;
inline constexpr uint32_t kBreakKeepsMinorCount = 0x2;
inline constexpr uint32_t kAxisCustomStepChanged = 0x1000;
inline constexpr uint32_t kAxisCustomMinorChanged = 0x2000;

#pragma pack(push, 1)
struct AxisBreak {
  uint8_t reserved0[32];
  uint32_t flags;
  uint8_t reserved36[4];
  double lowerValue;  // where the lower segment ends
  uint8_t reserved48[8];
  double upperValue;  // where the upper segment begins
  uint8_t reserved64[8];
  double upperMajorStep;
  uint8_t reserved80[2];
  int16_t upperMinorCount;
  uint8_t reserved84[4];
  double position;  // the fraction of the axis length taken by the lower segment
  uint8_t reserved96[4];
  int32_t gap;  // page units between the segments
  uint8_t reserved104[16];
};
#pragma pack(pop)
static_assert(sizeof(AxisBreak) == 120);
static_assert(offsetof(AxisBreak, flags) == 32 && offsetof(AxisBreak, lowerValue) == 40 &&
              offsetof(AxisBreak, upperValue) == 56 && offsetof(AxisBreak, upperMajorStep) == 72 &&
              offsetof(AxisBreak, upperMinorCount) == 82 && offsetof(AxisBreak, position) == 88 &&
              offsetof(AxisBreak, gap) == 100);

// Segment 0 lies at the origin end. Nothing changes for an axis without a break (or without its
// id); otherwise the copy is read again from the store and narrowed.
PWStatus SelectAxisSegment(AxisRecord* axis, int16_t segment);
bool IsOutsideAxisSegment(double value, const AxisRecord* axis);
void GetSegmentClipRect(LRect* rect, const AxisRecord* vertical, const AxisRecord* horizontal);
// Sets the broken-axes chart flag when either axis has a break; whether it was set before.
bool NoteAxisBreaks(const AxisRecord* a, const AxisRecord* b);
// Clears the break count when the break does not fit the axis.
void ValidateAxisBreak(AxisRecord* axis);
void LayOutAxisSegment(int16_t segment, AxisRecord* axis, const AxisBreak& axisBreak, int32_t* width,
                       int32_t* heightTerm, int32_t* originH, int32_t* originV);
double GetSegmentBound(int16_t segment, bool upward, const AxisRecord* axis, const AxisBreak& axisBreak);

// The names the chart types know these by.
inline PWStatus SetupAxisSegment(AxisRecord* axis, int16_t segment) {
  return SelectAxisSegment(axis, segment);
}
inline bool ForceClipForBrokenAxes(const AxisRecord* x, const AxisRecord* y) {
  return NoteAxisBreaks(x, y);
}
inline void SegmentClipRect(LRect* rect, const AxisRecord* vertical, const AxisRecord* horizontal) {
  GetSegmentClipRect(rect, vertical, horizontal);
}

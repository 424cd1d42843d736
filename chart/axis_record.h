#pragma once
// The settings record of one axis: record -2, member the axis number 1 to 6 (1 and 2 vertical,
// 3 and 4 horizontal, 5 and 6 size and depth). Building steps read it into a working copy, which
// alone carries the axis id and the current segment's values.
#include <cstddef>
#include <cstdint>

#include "core/status.h"

inline constexpr int16_t kAxisRecordId = -2;
inline constexpr int16_t kAxisCount = 6;

inline constexpr uint32_t kAxisLogarithmic = 0x1;
inline constexpr uint32_t kAxisSegmentExcludesStart = 0x2;  // working copies only
inline constexpr uint32_t kAxisLabelKind4 = 0x4;
inline constexpr uint32_t kAxisLabelKind8 = 0x8;
inline constexpr uint32_t kAxisOutOfDepth = 0x40;
inline constexpr uint32_t kAxisFarSide = 0x200;
inline constexpr uint32_t kAxisCustomTicks = 0x10000;
inline constexpr uint32_t kAxisReversed = 0x80000;
inline constexpr uint32_t kAxisAnchoredTicks = 0x8000000;

#pragma pack(push, 1)
struct AxisRecord {
  uint8_t lineAttributes[32];  // copied whole into every axis line object
  uint32_t flags;
  uint8_t reserved36[4];
  double endValue;       // at the far end of the axis
  double segmentLow;     // low or high value of the current segment
  double startValue;     // at the origin end
  double segmentHigh;    // the other of low and high
  double majorStep;
  uint8_t reserved80[2];
  int16_t minorCount;
  uint8_t reserved84[4];
  double originEndValue;  // where a crossing axis at the origin end stands
  uint8_t labelWords96[2];
  int16_t minorTotal;  // major intervals x minor count; the minor entries of a date axis
  uint8_t labelWords100[8];
  int16_t dateMajorUnit;  // 1 second .. 10 century
  int16_t dateMinorUnit;
  int16_t inUse;  // 0: the axis is not drawn
  uint8_t reserved114[6];
  double scale;  // page coordinate = trunc(scale x value + offset)
  uint8_t reserved128[8];
  double offset;
  uint8_t labelWords144[4];
  int16_t dateFormat;  // the number-format word of a date axis's labels
  uint8_t labelWords150[2];
  double farEndValue;  // where a crossing axis at the far end stands
  uint8_t reserved160[2];
  int16_t skipBetween;
  int16_t skipFirst;
  uint8_t reserved166[2];
  int32_t offsetDistance;  // of the axis line from the plot frame, 0 for none
  int16_t breakCount;      // break count + 1 segments
  int16_t axisId;          // filled into working copies from the member key
  uint8_t labelValues176[8];
  double computedMinimum;  // the last automatic minimum
  uint8_t labelValues192[8];
  double computedMaximum;  // the last automatic maximum
  uint8_t labelValues208[8];
};
#pragma pack(pop)
static_assert(sizeof(AxisRecord) == 216);
static_assert(offsetof(AxisRecord, flags) == 32);
static_assert(offsetof(AxisRecord, endValue) == 40);
static_assert(offsetof(AxisRecord, segmentLow) == 48);
static_assert(offsetof(AxisRecord, startValue) == 56);
static_assert(offsetof(AxisRecord, segmentHigh) == 64);
static_assert(offsetof(AxisRecord, majorStep) == 72);
static_assert(offsetof(AxisRecord, minorCount) == 82);
static_assert(offsetof(AxisRecord, originEndValue) == 88);
static_assert(offsetof(AxisRecord, labelWords96) == 96);
static_assert(offsetof(AxisRecord, minorTotal) == 98);
static_assert(offsetof(AxisRecord, dateMajorUnit) == 108);
static_assert(offsetof(AxisRecord, dateMinorUnit) == 110);
static_assert(offsetof(AxisRecord, inUse) == 112);
static_assert(offsetof(AxisRecord, scale) == 120);
static_assert(offsetof(AxisRecord, offset) == 136);
static_assert(offsetof(AxisRecord, labelWords144) == 144);
static_assert(offsetof(AxisRecord, dateFormat) == 148);
static_assert(offsetof(AxisRecord, farEndValue) == 152);
static_assert(offsetof(AxisRecord, skipBetween) == 162);
static_assert(offsetof(AxisRecord, skipFirst) == 164);
static_assert(offsetof(AxisRecord, offsetDistance) == 168);
static_assert(offsetof(AxisRecord, breakCount) == 172);
static_assert(offsetof(AxisRecord, axisId) == 174);
static_assert(offsetof(AxisRecord, labelValues176) == 176);
static_assert(offsetof(AxisRecord, computedMinimum) == 184);
static_assert(offsetof(AxisRecord, computedMaximum) == 200);

// Reads axis `axis` of the current chart into a working copy and gives it its axis id. -1 means
// the axis is absent (the copy holds its defaults); positive statuses are failures and leave the
// copy untouched.
PWStatus GetAxisWorkingCopy(int16_t axis, AxisRecord* copy);
// Whether a read status says the axis exists; an absent axis is never consulted further.
inline bool AxisPresent(PWStatus readStatus) { return readStatus == kStatusOK; }

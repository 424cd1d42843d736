#pragma once
// The size key of the charts whose points are drawn with a size that stands for a value (sphere,
// variation bar and vector charts): sample circles or a size axis with tick marks, with the values
// as labels, in a box that the user may move. The box is kept in the size key record relative to
// the chart frame, so that the key follows the chart.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "chart/axis_record.h"
#include "core/status.h"
#include "core/page_point_rect.h"

inline constexpr int16_t kSizeKeyRecordId = 150;
inline constexpr int16_t kSizeKeySampleRecordId = -236;
inline constexpr int16_t kSizeKeyLabelRecordId = -242;
inline constexpr int16_t kSizeKeyBoxRecordId = 237;
inline constexpr int16_t kSizeKeyCircleBoxRecordId = 238;
inline constexpr int16_t kVectorSettingsRecordId = 280;
inline constexpr int16_t kSizeAxis = 5;
inline constexpr int32_t kSizeKeyRecordSize = 64;
inline constexpr int32_t kVectorSettingsSize = 48;

inline constexpr uint32_t kSizeKeyVertical = 0x1;
inline constexpr uint32_t kSizeKeyCircles = 0x2;
inline constexpr uint32_t kSizeKeyLabelsOtherSide = 0x4;
inline constexpr uint32_t kSizeKeyLabelsCentred = 0x8;
inline constexpr uint32_t kSizeKeyHidden = 0x10;
inline constexpr uint32_t kSizeKeyStacked = 0x20;
inline constexpr uint32_t kSizeKeyFromLegend = 0x40;
inline constexpr uint32_t kSizeKeyPlaced = 0x80;

inline constexpr int16_t kSizeScaleLinear = 1;
inline constexpr int16_t kSizeScaleSquareRoot = 2;
inline constexpr int16_t kSizeScaleCubeRoot = 3;

// How far the reference rectangle of a label reaches back from its tick.
inline constexpr int32_t kSizeKeyLabelReach = 100000;
inline constexpr int32_t kSizeKeyFrameGap = 5120;  // 20 points
inline constexpr int32_t kSizeKeyDefaultSpacing = 2048;

#pragma pack(push, 1)
struct SizeKeyRecord {
  int32_t size;  // the size axis's length, or the largest sample's diameter
  int16_t mode;  // kSizeScale...
  int16_t unused6;
  LRect line;  // the size axis line
  uint32_t flags;
  int32_t spacing;  // between samples and labels
  LRect box;
  int32_t boxWidth;
  int32_t boxHeight;
  int32_t offsetH;  // of the box from the chart frame's top-left corner
  int32_t offsetV;
};
#pragma pack(pop)
static_assert(sizeof(SizeKeyRecord) == kSizeKeyRecordSize);
static_assert(offsetof(SizeKeyRecord, mode) == 4 && offsetof(SizeKeyRecord, line) == 8 &&
              offsetof(SizeKeyRecord, flags) == 24 && offsetof(SizeKeyRecord, spacing) == 28 &&
              offsetof(SizeKeyRecord, box) == 32 && offsetof(SizeKeyRecord, boxWidth) == 48 &&
              offsetof(SizeKeyRecord, boxHeight) == 52 && offsetof(SizeKeyRecord, offsetH) == 56 &&
              offsetof(SizeKeyRecord, offsetV) == 60);

// One sample of the key with its label; object indices of the current object list, -1 none.
struct SizeKeyEntry {
  LRect sample{};
  LRect label{};
  int16_t sampleObject = -1;
  int16_t labelObject = -1;
};

// The working state of one key while it is made; never leaves memory.
struct SizeKeyWork {
  SizeKeyRecord record{};
  AxisRecord axis{};  // axis 5
  double pageStart = 0, pageEnd = 0;
  double scale = 0, offset = 0;
  double exponent = 1.0 / 3.0;
  std::vector<double> values;
  std::vector<SizeKeyEntry> entries;
  LRect sampleUnion{}, labelUnion{};
  int32_t largestSample = 0;
  int16_t largestIndex = -1;
  // Every object the key made, for the final move.
  std::vector<int16_t> objects;
};

// Moves one of the key's objects; the page points of a chart-built polyline move with it.
void MoveSizeKeyObject(int16_t index, int32_t dv, int32_t dh);
// The entries one after the other from origin: samples in one column and labels in the next
// (swapped by flag 0x4), each entry as long as the longer of the two plus pad at either end, 2
// spacings between entries and gap more between the columns.
void StackSizeKeyEntries(SizeKeyWork* work, LPoint origin, int32_t pad, int32_t gap);

// Makes the key of the current chart at position (from the legend) when it has not been placed
// yet, or when takePosition is set and it was placed from the legend before; else at its stored
// box, moved with the chart frame.
PWStatus MakeSizeKey(LPoint position, bool takePosition);
// The page size (or coordinate along the size axis) of a value by the work's scaling mode.
double SizeForValue(const SizeKeyWork* work, double value);
// Records a move or resize of the key's box made outside a build; -1 (nothing changes) when the
// chart has no size key record.
PWStatus SetBubbleKeyRect(const LRect* oldBox, const LRect* newBox, bool byUser);
// The default geometry of a size key record (64 bytes) from the current chart's frame: a size of
// a quarter of the frame's smaller side, the line from 20 points right of the frame's bottom
// right corner, square-root scaling, a vertical key stacked and placed from the legend. A line of
// no length along the arrangement is laid out at the build.
void SizeKeyDefaults(void* record);
// Whether the chart type carries a size key.
bool HasSizeKey(int16_t chartType);

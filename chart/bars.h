#pragma once
// The bars of the bar and column families: one bar per series and point, side by side or
// stacked, with depth faces when the chart has depth, for vertical columns and horizontal bars
// alike, and the bars of XY column charts, which span from one x value to the next. Each bar is a
// front face (-11, a rectangle) and with depth a side face (-12) and a top or bottom face (-14),
// closed polygons of five points in the point-list pool; keyed (part, series, point). With
// series guides each bar's extent goes to the guide list (-321), and a bar can carry a value
// label (-45) and a stack its total label (bar_work.h).
#include <cstdint>

#include "core/status.h"

inline constexpr int16_t kBarSpacingRecordId = 72;
inline constexpr int16_t kOverlayBarSpacingRecordId = 119;
inline constexpr int16_t kBarLabelRecordId = 75;
inline constexpr int16_t kXYBarRecordId = 297;
inline constexpr int16_t kBarFrontFace = -11;
inline constexpr int16_t kBarSideFace = -12;
inline constexpr int16_t kBarTopFace = -14;
inline constexpr int32_t kBarFaceRecordSize = 40;
inline constexpr int32_t kBarLabelRecordSize = 60;
inline constexpr uint32_t kBarFaceObjectFlag = 0x10000000;
// A category spans this many units in the bar geometry.
inline constexpr int32_t kBarCategoryUnits = 65536;
inline constexpr uint32_t kXYBarLastToAxis = 0x10;         // base part
inline constexpr uint32_t kXYBarLastToAxisOverlay = 0x20;  // overlay part
inline constexpr uint32_t kBarLabelFlagsUpgraded = 0x1;
inline constexpr uint32_t kBarLabelStackTotals = 0x2;
inline constexpr uint32_t kBarLabelPutBack = 0x4;

// In and out of BarSpacing; shared with the error bars and the size key.
struct BarGeometry {
  int16_t index = 1;  // of the bar within its category, from 1
  int16_t overlap = 0;  // percent of a bar's width; -100 puts the bars on top of each other
  int16_t gap = 0;      // percent of a bar's width between categories
  int32_t categoryStart = 0;
  int32_t categoryEnd = 0;
  int32_t barStart = 0;  // out
  int32_t barEnd = 0;    // out
  double width = 0;      // out
};

// Script step 10: the bars of all series of the chart part being built.
PWStatus MakeBars(int16_t horizontal);
// Script step 21: the bars of an XY column chart.
PWStatus MakeXYBars(int16_t horizontal);
// The bars side by side in a category taken from the chart being built.
void BarSpacing(BarGeometry* geometry);
// With the count given; a count below 1 counts as 1. Spacings that leave no room give bars of
// width 0 at the category start.
void BarSpacing(BarGeometry* geometry, int16_t barsPerCategory);
// The largest second value of the variation bars of the part being built, which the size key
// scales by; found is false when no point has one.
PWStatus GetVariationMaximum(double* maximum, bool* found);
// True when nothing the bars depend on changed since the last build (the build's change set).
bool BarPartsUnchanged();
// The first two words of the bar spacing defaults: the overlap and the gap.
void DefaultBarSpacingWords(void* record);

#pragma once
// The work record of one bar step, shared by the bars, their guides and their value labels.
#include <cstdint>
#include <vector>

#include "chart/axis_record.h"
#include "chart/bars.h"
#include "core/status.h"
#include "core/page_point_rect.h"
#include "toolbox/mactypes.h"

inline constexpr int16_t kBarGuidePart = -321;
inline constexpr int16_t kBarValueLabel = -45;
inline constexpr int32_t kBarGuideEntrySize = 40;
inline constexpr int32_t kBarGuideGrowth = 2000;
inline constexpr int32_t kBarGuideRecordSize = 36;
inline constexpr int32_t kBarGuideShownAt = 32;
inline constexpr uint32_t kChartFlagSeriesGuides = 0x20000000;

// One series of the current point, in the order its bar is made.
struct BarOrderEntry {
  int16_t series;
  double value;   // plot value
  double raw;     // as the sheet holds it
};

enum BarEdge { kBarTop = 0, kBarLeft = 1, kBarBottom = 2, kBarRight = 3 };

struct BarWork {
  bool horizontal = false;
  int16_t type = 0;
  AxisRecord valueAxis{};
  AxisRecord categoryAxis{};
  bool hasDepth = false;
  LPoint depth{};
  int16_t parts[5] = {};
  int16_t partCount = 0;
  int16_t overlap = 0;
  int16_t gap = 0;
  double baseValue = 0;
  int16_t firstSeries = 1;
  int16_t lastSeries = 0;
  int16_t slots = 1;
  int32_t pointFirst = 1, pointStep = 1, pointLast = 0;
  int16_t seriesFirst = 1, seriesStep = 1, seriesLast = 0;
  double extent[4] = {};  // top, left, bottom, right in axis values
  double positiveTop = 0, negativeTop = 0;
  std::vector<BarOrderEntry> order;
  bool stacked = false, percent = false, variation = false, floating = false, floatingStacked = false;
  bool cumulative = false, volume = false, clip = false;
  double variationMax = 0;
  Handle runningTotals = nullptr;  // the total before each bar: (series - first) x points + point - 1
  uint32_t xyFlags = 0;

  // The bar being made: its series, point, own value and second value.
  int16_t series = 0;
  int32_t point = 0;
  double raw = 0;
  double second = 0;
  double secondSum = 0;  // of the point (the series for type 68), for variation totals

  // Guides: kBarGuideEntrySize bytes an entry.
  Handle guides = nullptr;
  int32_t guideCount = 0;

  // Labels: the settings (record 75 or 244) and the extent the point's total label stands on.
  uint8_t labels[kBarLabelRecordSize] = {};
  bool totalLabels = false;
  bool lastVisible = false;
  double totalExtent[4] = {};
  double totalUnclipped[4] = {};
  bool haveTotalExtent = false;
};

// The page rectangle of an extent, normalised, and the side that carries the value end.
LRect BarPageRect(const BarWork& w, const double* extent, int16_t* valueSide);
inline double BarValueEnd(const BarWork& w, const double* e) { return w.horizontal ? e[kBarRight] : e[kBarTop]; }
inline double BarBase(const BarWork& w, const double* e) { return w.horizontal ? e[kBarLeft] : e[kBarBottom]; }

// ---- guides ----
PWStatus StartBarGuides(BarWork* w);
void DisposeBarGuides(BarWork* w);
// Appends the current bar's series, point and (clipped) extent; 4022 when the list cannot grow.
PWStatus AddBarGuideEntry(BarWork* w, const double* extent);
// The guides of the bars in the list; always 0.
PWStatus MakeBarGuides(BarWork* w);
// Appends the segment a-b to the open point list, clipped to the rectangle when asked; a segment
// wholly outside adds nothing. 4022 when a point cannot be added.
PWStatus AddClippedSegment(LPoint a, LPoint b, const LRect& rect, bool clip);

// ---- labels ----
// The value label of the current bar: extent as cut to the segments, unclipped as computed.
PWStatus MakeBarLabel(BarWork* w, const double* extent, const double* unclipped, bool total);
// The total label of the current point (type 68: of the current series).
PWStatus MakeBarTotalLabel(BarWork* w);

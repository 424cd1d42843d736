#pragma once
// The tick lists of a build: for every axis in use the ordered values of its major and minor
// ticks, kept in the current chart's tick store under the axis id. A list is an 8-byte header
// whose first int16 is the entry count, then 16-byte entries (value, flags at byte 10), from the
// axis start to its end; a broken axis lists both segments, the lower first.
#include <cstddef>
#include <cstdint>

#include "chart/axis_record.h"
#include "core/status.h"
#include "toolbox/mactypes.h"

inline constexpr int32_t kTickListHeaderSize = 8;
inline constexpr int32_t kTickListBlockSize = 808;
inline constexpr int16_t kTickMajor = 0x1;
inline constexpr int16_t kTickOffGrid = 0x2;  // an anchored axis's start, off the step grid
// At most this many minor intervals per decade on a logarithmic axis.
inline constexpr int16_t kLogMinorCountLimit = 9;

#pragma pack(push, 1)
struct TickListEntry {
  double value;  // a decimal logarithm on a logarithmic axis
  uint8_t reserved8[2];
  int16_t flags;
  uint8_t reserved12[4];
};
#pragma pack(pop)
static_assert(sizeof(TickListEntry) == 16 && offsetof(TickListEntry, flags) == 10);

// The most ticks a scale the user fixes may ask for: the chart's objects give out not far above,
// one label and mark a tick.
inline constexpr int32_t kScaleTickLimit = 32767;
// Whether the ticks of `span` by `step`, with `minorCount` minor intervals to a step, number at
// most `limit`.
bool TicksFit(double span, double step, int16_t minorCount, int32_t limit);

// Replaces the tick store of the current chart and builds the list of every axis in use.
PWStatus BuildAllTickLists();
// The list of one working copy (its axis id filled in); the handle is the caller's.
PWStatus BuildTickList(AxisRecord* axis, Handle* list);

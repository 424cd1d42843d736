#pragma once
// What the chart engine reads and writes of an object record by offset, and the record of an
// index in an object list (objects/object_list.h).
#include <cstddef>
#include <cstdint>

#include "objects/object_list.h"
#include "toolbox/mactypes.h"

inline constexpr int32_t kObjectKindOffset = 0;         // int16
inline constexpr int32_t kObjectFlagsOffset = 12;       // uint32
inline constexpr int32_t kObjectAttributesOffset = 56;  // 32 bytes
inline constexpr int32_t kObjectElementIdOffset = 88;   // int16: ChartInfo record id
inline constexpr int32_t kObjectChartIdOffset = 90;     // int16: ChartInfo sub
inline constexpr int32_t kObjectChartPartOffset = 92;   // int16: ChartInfo subsub
inline constexpr int16_t kObjectKindLinkedChart = 78;   // keeps its own record id
static_assert(kObjectFlagsOffset == offsetof(ObjectRecord, flags) &&
              kObjectAttributesOffset == offsetof(ObjectRecord, attributes) &&
              kObjectElementIdOffset == offsetof(ObjectRecord, elementId) &&
              kObjectChartIdOffset == offsetof(ObjectRecord, chartId) &&
              kObjectChartPartOffset == offsetof(ObjectRecord, chartPart));

// The address of a live record of the list (valid until memory moves), or nil.
Ptr FindObjectRecord(Handle objectList, int16_t index);

#pragma once
// What the chart engine reads and writes of an object record, until the object engine exists:
// the byte offsets of the fields it uses, and the record of an index in an object list, found
// through a lookup that the object engine (or a test) installs. Without one no record is found.
#include <cstdint>

#include "toolbox/mactypes.h"

inline constexpr int32_t kObjectKindOffset = 0;         // int16
inline constexpr int32_t kObjectFlagsOffset = 12;       // uint32
inline constexpr int32_t kObjectAttributesOffset = 56;  // 32 bytes
inline constexpr int32_t kObjectElementIdOffset = 88;   // int16: ChartInfo record id
inline constexpr int32_t kObjectChartIdOffset = 90;     // int16: ChartInfo sub
inline constexpr int32_t kObjectChartPartOffset = 92;   // int16: ChartInfo subsub
inline constexpr int16_t kObjectKindLinkedChart = 78;   // keeps its own record id

// The address of record index in the list (valid until memory moves), or nil.
using ObjectRecordLookup = Ptr (*)(Handle objectList, int16_t index);

void SetObjectRecordLookup(ObjectRecordLookup lookup);
Ptr FindObjectRecord(Handle objectList, int16_t index);

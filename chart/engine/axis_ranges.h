#pragma once
// The ranges of every shown axis of the current chart before its objects are made: value axes
// through the value-axis scaling, category axes from the point count and series axes from the
// series count, with the label skip of crowded category and series axes.
#include <cstdint>

#include "chart/axis_record.h"
#include "core/status.h"

// Page units of room that one automatically skipped label takes.
inline constexpr int32_t kLabelSkipRoom = 6144;

int16_t SetUpAxisRanges(int16_t option);
// One axis; option 0 lets the value-axis scaling detect the date kind again. With store 1 the
// record is written back.
PWStatus SetUpAxisRange(AxisRecord* record, int16_t axis, int16_t option, int16_t store);
// What the axis pages ask of the engine: the 216 bytes of one axis record (anywhere, unaligned)
// scaled in place by SetUpAxisRange, left as they were when it fails. The chart must be current
// and the caller holds the document's settings store locked.
PWStatus ComputeAxisScale(void* axisRecord, int16_t axis, int16_t option, int16_t store);

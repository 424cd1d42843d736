#pragma once
// The core's reader of the time of day in an entry, over the scan its caller started.
#include <cstdint>

#include "core/date_fields.h"

// Reads the entry the scanner holds (started with options 0x209) into the time fields of
// fields: 0 when the whole entry is a time, 2 when other text stands before or after it (text
// before the time is then cut off where the time begins), negative when it holds none.
// position receives the offset just past the time (0 when the time ends the entry).
int16_t ReadDateText(LongDateFields* fields, int32_t* position, char* text);

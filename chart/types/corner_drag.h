#pragma once
// The corner of a chart type's own element dragged by the user, written into the chart's
// settings: the first pie's frame of a multiple pie (part 146) sets the size every pie is drawn
// at; the sample of the size key that carries its handle, or its size axis line (part 236), sets
// the length the key's size stands for. The chart is then rebuilt by the caller.
#include <cstdint>

#include "core/page_point_rect.h"
#include "core/status.h"

struct ObjectRecord;

// Of the current chart. rect is the dragged rectangle (the line from its top-left to its
// bottom-right for a line); subId the engine's current sub id (CurrentElementSubId): a part 236
// element of another sub id stores nothing. kStatusNotFound for any other element.
PWStatus CommitCornerDrag(const ObjectRecord* element, const LRect* rect, int16_t subId);

#pragma once
// A pictograph's drawing as the pictograph tests make it: solid rectangles without a frame.
#include <cstdint>
#include <initializer_list>
#include <utility>

#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"

namespace pwtest {

// Each rectangle filled solid in its document colour, added to the list in order.
inline void AddSolidRects(GrafPtr port, Handle list, std::initializer_list<std::pair<LRect, uint8_t>> rects) {
  for (const auto& [bounds, colour] : rects) {
    const int16_t i = SetObjectKindAndProc(port, list, kKindRect, ObjectProcId(RectObjectProc));
    ObjectRecord* r = ObjectRecordAt(list, i);
    r->bounds = r->geometry = bounds;
    auto* a = reinterpret_cast<ObjectAttributes*>(r->attributes);
    a->fillPattern = 3;
    a->fillColor = colour;
    a->linePattern = 1;
  }
}

}  // namespace pwtest

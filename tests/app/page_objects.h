#pragma once
// What the live page tests ask of a page's object list.
#include <cstdint>

#include "objects/object_list.h"

namespace pwtest {

// The one selected object of the list, -1 when none or several.
inline int16_t TopSelectedObject(Handle list) {
  const ObjectListHeader* h = ObjectListHeaderOf(list);
  int16_t found = -1;
  for (int16_t i = 0; h && i < h->capacity; ++i) {
    const ObjectRecord* r = ObjectRecordAt(list, i);
    if (r && r->kind != kKindFreeSlot && (r->flags & kObjSelected)) {
      if (found >= 0) return -1;
      found = i;
    }
  }
  return found;
}

}  // namespace pwtest

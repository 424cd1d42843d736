/*
 * Wraps the list's own lookup so that free slots read as nil.
 */
#include "objects/object_record_offsets.h"

Ptr FindObjectRecord(Handle objectList, int16_t index) {
  ObjectRecord* r = ObjectRecordAt(objectList, index);
  return r && r->kind != kKindFreeSlot ? reinterpret_cast<Ptr>(r) : nullptr;
}

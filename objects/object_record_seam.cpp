/*
 * Routes record lookups through one replaceable function pointer, global to the program.
 */
#include "objects/object_record_seam.h"

namespace {
ObjectRecordLookup gLookup = nullptr;
}

void SetObjectRecordLookup(ObjectRecordLookup lookup) { gLookup = lookup; }

Ptr FindObjectRecord(Handle objectList, int16_t index) {
  // The index's upper bound is left to the lookup.
  if (!gLookup || !objectList || index < 0) return nullptr;
  return gLookup(objectList, index);
}

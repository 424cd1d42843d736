#pragma once
// The canvas's records of embedded OLE items: a record is the item's 40-byte header followed by
// the compound file of its storage. The document's items give them through procedures installed
// at start-up; without them there is no record (nil) and no item is made from one (0).
#include <cstdint>

#include "toolbox/pwml.h"

inline constexpr int32_t kOleItemHeaderBytes = 40;

struct OleItemRecordProcs {
  Handle (*getRecord)(GrafPtr port, int16_t itemId) = nullptr;
  int16_t (*createFromRecord)(Handle record, GrafPtr port, int32_t placement, Handle list, int16_t index) = nullptr;
};
OleItemRecordProcs SetOleItemRecordProcs(const OleItemRecordProcs& procs);  // the ones replaced
// A new handle the caller owns, nil when there is none.
Handle GetOleItemRecord(GrafPtr port, int16_t itemId);
// The new item's id, 0 or less on failure.
int16_t CreateOleItemFromRecord(Handle record, GrafPtr port, int32_t placement, Handle list, int16_t index);

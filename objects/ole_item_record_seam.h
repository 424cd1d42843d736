#pragma once
// The canvas's records of embedded OLE items, until the canvas gives them: a record is a 40-byte
// item header followed by the item's data. Without procedures there is no record (nil) and no
// item is made from one (0); a test installs its own.
#include <cstdint>

#include "toolbox/pwml.h"

inline constexpr int32_t kOleItemHeaderBytes = 40;

struct OleItemRecordProcs {
  Handle (*getRecord)(GrafPtr port, int16_t itemId) = nullptr;
  int16_t (*createFromRecord)(Handle record, GrafPtr port, int32_t placement, Handle list, int16_t index) = nullptr;
};
OleItemRecordProcs SetOleItemRecordProcs_seam(const OleItemRecordProcs& procs);  // the ones replaced
// A new handle the caller owns, nil when there is none.
Handle GetOleItemRecord_seam(GrafPtr port, int16_t itemId);
// The new item's id, 0 or less on failure.
int16_t CreateOleItemFromRecord_seam(Handle record, GrafPtr port, int32_t placement, Handle list, int16_t index);

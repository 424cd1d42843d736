/*
 * Forwards requests for embedded OLE item records to a replaceable pair of procedures; with no
 * procedure installed, or no record to create from, the answer is nil or 0.
 */
#include "objects/ole_item_record_procs.h"

namespace {
OleItemRecordProcs gProcs;
}  // namespace

OleItemRecordProcs SetOleItemRecordProcs(const OleItemRecordProcs& procs) {
  const OleItemRecordProcs before = gProcs;
  gProcs = procs;
  return before;
}

Handle GetOleItemRecord(GrafPtr port, int16_t itemId) {
  return gProcs.getRecord ? gProcs.getRecord(port, itemId) : nullptr;
}

int16_t CreateOleItemFromRecord(Handle record, GrafPtr port, int32_t placement, Handle list, int16_t index) {
  return gProcs.createFromRecord && record ? gProcs.createFromRecord(record, port, placement, list, index) : 0;
}

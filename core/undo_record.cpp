/*
 * Answers questions about undo records through one installed test; until one is installed no
 * handle passes, so nothing is released here.
 */
#include "core/undo_record.h"

namespace {
ObjectUndoRecordTest gUndoRecordTest = nullptr;
}  // namespace

ObjectUndoRecordTest SetObjectUndoRecordTest(ObjectUndoRecordTest test) {
  const ObjectUndoRecordTest old = gUndoRecordTest;
  gUndoRecordTest = test;
  return old;
}

bool ObjectUndoRecordTestInstalled() { return gUndoRecordTest != nullptr; }

bool IsObjectUndoRecord(Handle record) { return gUndoRecordTest && gUndoRecordTest(record); }

void ReleaseUntakenUndoRecord(Handle record) {
  // The test has checked that the whole head is there.
  if (!IsObjectUndoRecord(record) || UndoRecordOf(record)->taken) return;
  // Runs the record's own disposal routine, if set, before freeing it.
  DisposeToolTracking(record);
}

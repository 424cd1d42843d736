#pragma once
// The head of an object-edit undo record, a tool-tracking record of the port (its state, its
// disposal and its two routines stand where every tool-tracking record keeps them), and the
// core's questions about one: the object engine, which makes them, installs its test at start-up.
#include <cstddef>
#include <cstdint>

#include "core/page_point_rect.h"
#include "core/utilities.h"
#include "toolbox/pwml.h"

#pragma pack(push, 1)
struct UndoRecord {
  uint32_t port;            // 0
  int16_t action;           // 4
  uint32_t disposeRoutine;  // 6: procedure id, void (Handle record)
  uint32_t savedHandle;     // 10
  uint32_t undoRoutine;     // 14: procedure id, int16_t (Handle record)
  uint32_t redoRoutine;     // 18
  int16_t savedHead;        // 22: the current chart element for chart actions
  int16_t savedTail;        // 24
  int16_t savedFree;        // 26
  int16_t cutResult;        // 28
  int32_t entryCount;       // 30
  uint32_t savedList;       // 34
  LRect savedRect;          // 38
  uint8_t taken;            // 54: the window kept it
  uint8_t gridBefore;       // 55: the page grid when prepared, packed; 0 for none
};
#pragma pack(pop)
static_assert(sizeof(UndoRecord) == 56);
static_assert(offsetof(UndoRecord, action) == kToolTrackingState &&
              offsetof(UndoRecord, disposeRoutine) == kToolTrackingProc &&
              offsetof(UndoRecord, savedHandle) == kToolTrackingCompanion &&
              offsetof(UndoRecord, undoRoutine) == kToolTrackingData && offsetof(UndoRecord, savedHead) == 22 &&
              offsetof(UndoRecord, entryCount) == 30 && offsetof(UndoRecord, savedList) == 34 &&
              offsetof(UndoRecord, savedRect) == 38);

inline constexpr int32_t kUndoRoutineAt = offsetof(UndoRecord, undoRoutine);
inline constexpr int32_t kRedoRoutineAt = offsetof(UndoRecord, redoRoutine);
inline constexpr int32_t kUndoRoutinesEnd = offsetof(UndoRecord, savedHead);

// Valid until memory moves.
inline UndoRecord* UndoRecordOf(Handle record) {
  return record && *record ? reinterpret_cast<UndoRecord*>(*record) : nullptr;
}

// The engine's test of its own records (the undo routine is its own); returns the one replaced.
using ObjectUndoRecordTest = bool (*)(Handle record);
ObjectUndoRecordTest SetObjectUndoRecordTest(ObjectUndoRecordTest test);
bool ObjectUndoRecordTestInstalled();  // false while the least form stands

// Whether the handle is an object-edit undo record; false for all without the engine's test.
bool IsObjectUndoRecord(Handle record);
// Frees a record the window never took; one it took stays the window's. Nothing for other
// tool-tracking records.
void ReleaseUntakenUndoRecord(Handle record);

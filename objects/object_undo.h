#pragma once
// The undo records of object edits. Before an edit changes the objects of a page it records, in
// one relocatable record, the state that kind of edit will change, and offers the record to the
// page's window, which keeps it in the document's undo history. Undo and redo swap the saved
// state with the current one, so one record serves any number of steps.
//
// The record is the window's tool-tracking record (core/utilities.h): its header begins with the
// port, the action code in the state word, the dispose routine as the tracking procedure and
// the saved handle as the companion, so the tool-tracking calls create, forget and free it.
#include <cstddef>
#include <cstdint>

#include "core/utilities.h"
#include "core/page_point_rect.h"
#include "toolbox/pwml.h"

#pragma pack(push, 1)
struct UndoEntry {
  int16_t index;          // 0: bit 15 set: savedData is a flattened styled text
  uint32_t list;          // 2: the list holding the object
  uint32_t savedData;     // 6: handle
  uint8_t savedBlock[32];  // 10: attributes, bounds, or geometry and the kept attribute word
  uint32_t savedHeads;     // 42: an arrow's head bits beside its attributes (its ends are object flags)
};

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
  uint8_t reserved55;       // 55
};
#pragma pack(pop)
static_assert(sizeof(UndoEntry) == 46 && offsetof(UndoEntry, savedBlock) == 10);
static_assert(sizeof(UndoRecord) == 56);
static_assert(offsetof(UndoRecord, action) == kToolTrackingState &&
              offsetof(UndoRecord, disposeRoutine) == kToolTrackingProc &&
              offsetof(UndoRecord, savedHandle) == kToolTrackingCompanion &&
              offsetof(UndoRecord, undoRoutine) == kToolTrackingData && offsetof(UndoRecord, savedHead) == 22 &&
              offsetof(UndoRecord, entryCount) == 30 && offsetof(UndoRecord, savedList) == 34 &&
              offsetof(UndoRecord, savedRect) == 38);

inline constexpr uint16_t kUndoEntryFlattened = 0x8000;
inline constexpr int32_t kUndoRoutineAt = offsetof(UndoRecord, undoRoutine);
inline constexpr int32_t kRedoRoutineAt = offsetof(UndoRecord, redoRoutine);
inline constexpr int32_t kUndoRoutinesEnd = offsetof(UndoRecord, savedHead);
// Bit 0 of the record's flags byte: an action holds the record.
inline constexpr uint8_t kUndoRecordHeld = 0x1;

// Whether the handle is an object-edit undo record (its routines are the object engine's).
bool IsObjectUndoRecord(Handle record);

// Valid until memory moves.
inline UndoRecord* UndoRecordOf(Handle record) {
  return record && *record ? reinterpret_cast<UndoRecord*>(*record) : nullptr;
}
inline UndoEntry* UndoEntriesOf(Handle record) {
  return record && *record ? reinterpret_cast<UndoEntry*>(*record + sizeof(UndoRecord)) : nullptr;
}

// Records and offers the undo state of an edit of the port's objects. Low memory: its state,
// nothing recorded. Otherwise the window's answer to the offer (0 when not taken; the record is
// then freed), or 0 for an action that is not kept (the record stays pending unoffered).
int16_t PrepareObjectUndo(GrafPtr port, int16_t action);
// The port's pending record, nil when none.
Handle GetPendingUndo(GrafPtr port);
// Frees a record the window never took; one it took stays the window's. Nothing for other
// tool-tracking records.
void ReleaseUntakenUndoRecord(Handle record);

// The two routines of every record: 1 done (and for a nil record), 0 nothing to do.
int16_t UndoObjectAction(Handle record);
int16_t RedoObjectAction(Handle record);

// Copies the selected objects of the list into the pending record's saved list, then deletes
// them; the number deleted. Without a pending record the copy is dropped.
int16_t CutSelectionForUndo(GrafPtr port, Handle list);
// Deletes every selected, unlocked object (and the charts linked to a selected chart), back to
// front; the number deleted.
int16_t DeleteSelectedObjects(GrafPtr port, Handle list);
int16_t SetPendingUndoCutResult(GrafPtr port, int16_t value);

void SaveObjectsForUndo(GrafPtr port, Handle record, int16_t action);
void DisposeUndoEntries(Handle record);
void DisposeSavedList(Handle record);

// A test watches the actions prepared (nil removes it).
using UndoPrepareWatcher = void (*)(GrafPtr port, int16_t action);
void SetUndoPrepareWatcher(UndoPrepareWatcher watcher);

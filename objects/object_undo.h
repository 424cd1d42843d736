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
#include <vector>

#include "core/undo_record.h"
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

#pragma pack(pop)
static_assert(sizeof(UndoEntry) == 46 && offsetof(UndoEntry, savedBlock) == 10);

inline constexpr uint16_t kUndoEntryFlattened = 0x8000;
// Bit 14: savedData is a pair of handles, a chart's settings copy and a copy of its parts.
inline constexpr uint16_t kUndoEntryChartParts = 0x4000;
inline constexpr uint16_t kUndoEntryFlags = kUndoEntryFlattened | kUndoEntryChartParts;
// Bit 0 of the record's flags byte: an action holds the record.
inline constexpr uint8_t kUndoRecordHeld = 0x1;

// Installs the engine's test of its undo records into the core (see core/undo_record.h).
void InstallObjectUndoRecordTest();

// A chart of a page as drawn: its settings store, a slot-for-slot copy of its parts and its
// record. A data-sheet step keeps its charts so, as a rebuild from the cells given back would
// draw them under the preferences of now.
struct DrawnChartKeep {
  int16_t chartId = 0;
  Handle store = nullptr;
  Handle parts = nullptr;
  std::vector<uint8_t> record;
};
// The page's charts; none with multiples, whose cells are charts of their own, nor one that
// would not copy: those keep their rebuild.
std::vector<DrawnChartKeep> KeepDrawnCharts(GrafPtr port);
// Each kept chart still on the page and its kept self trade places, the store going without
// its rebuild mark; the keeps then hold the charts as they stood.
void TradeDrawnCharts(GrafPtr port, std::vector<DrawnChartKeep>& kept);
void DisposeDrawnCharts(std::vector<DrawnChartKeep>& kept);
// The ports of the open pages of the port's document, each page's own, with the port first when
// it is none of them (alone without a document); each holds its page's objects and page grid.
std::vector<GrafPtr> OpenPagePorts(GrafPtr port);
// The own port of the open page of the port's document whose object list is the list, else the
// port: a page's objects rebuilt through another page's port grow their own page's canvas.
GrafPtr PortOfPageList(GrafPtr port, Handle list);

// Valid until memory moves.
inline UndoEntry* UndoEntriesOf(Handle record) {
  return record && *record ? reinterpret_cast<UndoEntry*>(*record + sizeof(UndoRecord)) : nullptr;
}

// The action code of an object's creation.
inline constexpr int16_t kUndoActionCreate = 22;

// Records and offers the undo state of an edit of the port's objects. Low memory: its state,
// nothing recorded. Otherwise the window's answer to the offer (0 when not taken; the record is
// then freed), or 0 for an action that is not kept (the record stays pending unoffered).
int16_t PrepareObjectUndo(GrafPtr port, int16_t action);
// The same record kept pending without the offer, for an edit that may turn out to change
// nothing: 1 when it is pending. OfferHeldUndo then offers it (keep) or frees it, so that the
// history only gets steps that did something; the window's answer, or 0.
int16_t PrepareObjectUndoHeld(GrafPtr port, int16_t action);
int16_t OfferHeldUndo(GrafPtr port, bool keep);
// An object made and taken away again before anything else was recorded: its creation step leaves
// the history, since its undo would do nothing. Whether the window let it go.
int16_t WithdrawCreationOf(GrafPtr port, int16_t index);
// The port's pending step of the action, taken by the window, leaves the history again when it is
// still the newest: an edit whose own record of the change takes its place. Whether it left.
int16_t WithdrawPendingStep(GrafPtr port, int16_t action);
// The port's pending record, nil when none.
Handle GetPendingUndo(GrafPtr port);
// Whether the port's window keeps the record as the newest step of its history: nothing undone
// or recorded since.
bool IsNewestUndoStep(GrafPtr port, Handle record);
// The undo records prepared since the program started; an unchanged count says no edit recorded
// its state in between.
uint32_t PreparedUndoRecords();
// Whether a growth of the port's page grid now belongs to a step already taken: during an undo or
// a redo, or after the pending step, whose undo gives the grid back as it was. Otherwise the growth
// is a step of its own.
bool PageGrowthJoinsStep(GrafPtr port);
// While held, the canvas changes its page grid without recording a step of its own.
void HoldPageGridSteps(bool hold);
bool PageGridStepsHeld();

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

// The places in the drawing order (counted from the back) and the slots, in drawing order, of
// the selected objects of the port's list.
std::vector<int16_t> SelectionPlaces(GrafPtr port);
std::vector<int16_t> SelectionSlots(GrafPtr port);
// After a grouping or an ungrouping: its pending record names the objects it left selected (the
// ones its undo acts on) and keeps the places and slots its objects had before it (given), where
// its undo puts them back, and the slots of those it left selected, which its redo gives them.
void KeepGroupingPlaces(GrafPtr port, const std::vector<int16_t>& places, const std::vector<int16_t>& slots);
void DisposeUndoEntries(Handle record);
void DisposeSavedList(Handle record);

// A test watches the actions prepared (nil removes it).
using UndoPrepareWatcher = void (*)(GrafPtr port, int16_t action);
void SetUndoPrepareWatcher(UndoPrepareWatcher watcher);

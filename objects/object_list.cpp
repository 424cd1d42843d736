/*
 * Keeps objects as fixed-size records in one relocatable block behind a header that roots two
 * linked structures: a doubly linked chain of live objects and a free list that reuses the same
 * next field. Allocation takes the free head and appends it to the chain, growing the block when
 * no slot is free; the copy routines build on it to duplicate records with their handles. Loops
 * lock the list while they hold pointers into it and must be ended to unlock it. Allocating calls
 * can move an unlocked list, so code keeps indices across them and fetches pointers again.
 */
#include "objects/object_list.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/alerts.h"
#include "core/current_records.h"
#include "core/keyed_store.h"
#include "core/memory_reserves.h"
#include "core/object_services_seam.h"
#include "core/port_links.h"
#include "core/pwmessages.h"
#include "core/status.h"
#include "core/utilities.h"
#include "core/window_record.h"
#include "objects/chart_object_copy.h"
#include "objects/object_attributes.h"
#include "objects/object_drawing.h"
#include "platform/bytes.h"

using namespace pwbytes;

namespace {

constexpr int32_t kRecordSize = int32_t(sizeof(ObjectRecord));

Handle SlotHandle(uint32_t slot) { return FromSlot<char*>(slot); }

// Bit 7 of the Memory Manager's state byte is the lock flag.
bool IsLocked(Handle h) { return (pwml_HGetState(h) & 0x80) != 0; }

}  // namespace

bool IsChartObjectKind(int16_t kind) {
  switch (kind) {
    case kKindChart: case kKindChart3D: case kKindEmptyChart: case kKindEmptyChart3D:
    case kKindChartMultiples: case kKindEmptyChartMultiples:
      return true;
    default:
      return false;
  }
}

// Returns a raw pointer into the block, good only until something moves or resizes the list. Free
// slots are returned too, so callers that care must test the kind.
ObjectRecord* ObjectRecordAt(Handle list, int16_t index) {
  ObjectListHeader* h = ObjectListHeaderOf(list);
  if (!h || index < 0 || index >= h->capacity) return nullptr;
  // The header's capacity is not enough: the block itself must reach the end of this record. Index
  // 0, for example, needs the header plus one whole record.
  if (Size(sizeof(ObjectListHeader)) + Size(index + 1) * kRecordSize > pwml_GetHandleSize(list))
    return nullptr;
  return ObjectRecordsOf(list) + index;
}

Handle GetPortObjectList(GrafPtr port) {
  const WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port));
  return w ? SlotHandle(w->objectList) : nullptr;
}

Handle GetPortSelectionRecord(GrafPtr port) {
  const WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port));
  return w ? SlotHandle(w->selectionRecord) : nullptr;
}

// The size test keeps a short block from being read as a full record. The pointer goes stale as
// soon as memory moves; ReadPortSelection gives a copy that does not.
SelectionRecord* PortSelectionOf(GrafPtr port) {
  Handle h = GetPortSelectionRecord(port);
  return h && *h && pwml_GetHandleSize(h) >= Size(sizeof(SelectionRecord)) ? reinterpret_cast<SelectionRecord*>(*h)
                                                                           : nullptr;
}

// On false, out is left untouched.
bool ReadPortSelection(GrafPtr port, SelectionRecord* out) {
  const SelectionRecord* s = PortSelectionOf(port);
  if (!s) return false;
  std::memcpy(out, s, sizeof(SelectionRecord));
  return true;
}

// The new list has capacity 0 and no slots, so the first allocation from it has to grow it. On
// failure the result is 0 and *out is null.
int16_t NewObjectList(Handle* out) {
  if (!out) return 0;
  *out = nullptr;
  if (MemoryIsLow()) return 0;
  Handle list = pwml_NewHandleClear(sizeof(ObjectListHeader));
  if (!list) return 0;
  ObjectListHeader* h = ObjectListHeaderOf(list);
  h->listFlags = kByteOrderCodeCurrent | kListFlagNewList;
  // Index 0 is a real slot, so -1 stands for no link; the cleared block alone would make slot 0
  // look like head, tail and free head.
  h->head = h->tail = h->freeHead = -1;
  *out = list;
  return 1;
}

// Adds n free slots and returns 1 on success, 0 when memory or the index range does not allow it,
// and -1 when the capacity is already past the limit. Callers therefore test for a result of 0 or
// less. Growing by 0 succeeds unless memory is low.
int16_t GrowObjectList(Handle list, int16_t n) {
  ObjectListHeader* h = ObjectListHeaderOf(list);
  if (!h) return 0;
  if (h->capacity > kObjectListMaxCapacity) return -1;
  if (n < 0 || int32_t(h->capacity) + n > INT16_MAX) return 0;  // the index would not fit
  if (MemoryIsLow()) return 0;
  if (n == 0) return 1;
  const SInt8 state = pwml_HGetState(list);
  // The block is unlocked so that it can move while it is resized; the caller's state is put back
  // on both ways out. A caller that held the list locked must still fetch its pointers again.
  pwml_HUnlock(list);
  const int16_t oldCapacity = h->capacity;
  const Size oldSize = Size(sizeof(ObjectListHeader)) + Size(oldCapacity) * kRecordSize;
  pwml_SetHandleSize(list, oldSize + Size(n) * kRecordSize);
  if (pwml_MemError() != 0) {
    pwml_HSetState(list, state);
    return 0;
  }
  pwml_HLock(list);
  h = ObjectListHeaderOf(list);
  std::memset(*list + oldSize, 0, size_t(n) * kRecordSize);
  h->capacity = int16_t(oldCapacity + n);
  // New slots always join the free list (in front of older free slots), so no slot is ever
  // stranded outside both the chain and the free list.
  ObjectRecord* r = ObjectRecordsOf(list);
  // With an old capacity of 4, n of 3 and free head 2, the free list becomes 4, 5, 6, 2 and then
  // whatever followed 2.
  for (int16_t i = oldCapacity; i < h->capacity; ++i) {
    r[i].kind = kKindFreeSlot;
    r[i].next = int16_t(i + 1 < h->capacity ? i + 1 : h->freeHead);
  }
  h->freeHead = oldCapacity;
  pwml_HSetState(list, state);
  return 1;
}

// Makes sure that count slots are free before a run of allocations, without taking any. It returns
// 1 if they are there or were added, and also for a missing list or a count of 0 or less; 0 means
// the list kept its old capacity and free list.
int16_t ReserveObjectSlots(Handle list, int32_t count) {
  ObjectListHeader* h = ObjectListHeaderOf(list);
  if (!h || count <= 0) return 1;
  ObjectRecord* r = ObjectRecordsOf(list);
  int32_t free = 0;
  int16_t last = -1;
  // Stops as soon as enough slots are found. If it runs out first, last is the final free slot,
  // the place where the new ones are hooked on.
  for (int16_t i = h->freeHead; i >= 0 && i < h->capacity && free < count; i = r[i].next) last = i, ++free;
  if (free >= count) return 1;
  // Rounds the shortage up to whole growth steps. If the step were 10, a count of 25 with 3 slots
  // free would give (22 + 9) / 10 = 3 steps.
  const int32_t steps = (count - free + kObjectListGrowStep - 1) / kObjectListGrowStep;
  const int32_t grown = int32_t(h->capacity) + steps * kObjectListGrowStep;
  // Only a growth the allocation itself would reach step by step, so the list ends the same.
  if (grown - kObjectListGrowStep > kObjectListMaxCapacity || grown > INT16_MAX) return 0;
  const int16_t oldCapacity = h->capacity;
  const int16_t oldHead = h->freeHead;
  // The new slots join behind the free slots there are, where the allocation's own growth
  // would put them: it grows only once they are taken.
  h->freeHead = -1;
  if (GrowObjectList(list, int16_t(grown - oldCapacity)) <= 0) {
    // The old free slots were only detached from the header, so restoring the head brings all of
    // them back.
    if ((h = ObjectListHeaderOf(list))) h->freeHead = oldHead;
    return 0;
  }
  h = ObjectListHeaderOf(list);
  r = ObjectRecordsOf(list);
  if (oldHead >= 0) {
    r[last].next = oldCapacity;
    h->freeHead = oldHead;
  }
  return 1;
}

// Resets the content fields and fills the attributes from the port's current settings, or from the
// defaults if the port has no selection record. The chain links and the link field are not
// touched, so a caller with a raw record must set those itself.
void InitObjectRecord(GrafPtr port, ObjectRecord* record, bool text) {
  if (!record) return;
  if (!port) port = GetCurrentCanvasPort();
  record->kind = 0;
  record->proc = 0;
  record->flags = 0;
  record->bounds = LRect{};
  record->geometry = LRect{};
  record->elementId = record->chartId = record->chartPart = 0;
  record->data = record->data2 = 0;
  const SelectionRecord* s = PortSelectionOf(port);
  if (s) {
    // Text style and object attributes share the same 32 bytes of the record; the text argument
    // decides which of the two is stored there.
    std::memcpy(record->attributes, text ? static_cast<const void*>(&s->currentTextStyle)
                                         : static_cast<const void*>(&s->currentAttributes), 32);
  } else if (text) {
    InitDefaultObjectAttributes(nullptr, reinterpret_cast<TextStyle*>(record->attributes));
  } else {
    InitDefaultObjectAttributes(reinterpret_cast<ObjectAttributes*>(record->attributes), nullptr);
  }
}

// Takes the first free slot, appends it to the end of the chain and returns its index, or -1. The
// record comes back zeroed except for its links and attributes; the caller sets kind and proc. The
// list may have moved, so pointers taken before the call are stale.
int16_t ObjectRecordAlloc(GrafPtr port, Handle list) {
  ObjectListHeader* h = ObjectListHeaderOf(list);
  if (!h) return -1;
  if (h->freeHead < 0 && GrowObjectList(list, kObjectListGrowStep) <= 0) return -1;
  // Made aside before the slot is reached: the defaults' font lookup may move the list.
  ObjectRecord fresh{};
  InitObjectRecord(port, &fresh, false);
  h = ObjectListHeaderOf(list);
  if (h->freeHead < 0 || h->freeHead > kObjectMaxIndex) return -1;
  const int16_t i = h->freeHead;
  ObjectRecord* r = ObjectRecordsOf(list);
  h->count++;
  // The next free slot must be read here, before the memset below wipes it.
  h->freeHead = r[i].next;
  std::memset(&r[i], 0, sizeof(ObjectRecord));
  // An empty chain makes the new record both head and tail; otherwise the old tail must point
  // forward to it before the tail index moves on.
  if (h->tail < 0) {
    h->head = h->tail = i;
    r[i].next = r[i].prev = -1;
  } else {
    r[h->tail].next = i;
    r[i].prev = h->tail;
    r[i].next = -1;
    h->tail = i;
  }
  std::memcpy(r[i].attributes, fresh.attributes, sizeof fresh.attributes);
  return i;
}

int16_t SetObjectKindAndProc(GrafPtr port, Handle list, uint16_t kind, uint32_t procId) {
  const int16_t i = ObjectRecordAlloc(port, list);
  if (i < 0) return -1;
  ObjectRecord* r = ObjectRecordAt(list, i);
  r->kind = kind;
  r->proc = procId;
  return i;
}

// Puts the slot at the front of the free list, so it is the next one handed out. It does not
// repair the chain: the record must already be unlinked, because its next field is overwritten
// here.
void ReleaseObjectSlot(Handle list, int16_t index) {
  ObjectListHeader* h = ObjectListHeaderOf(list);
  ObjectRecord* r = ObjectRecordAt(list, index);
  if (!h || !r || r->kind == kKindFreeSlot) return;  // a free slot twice would loop the free list
  r->next = h->freeHead;
  h->freeHead = index;
  r->kind = kKindFreeSlot;
  r->flags = 0;
  h->count--;
}

// Clears the data slots without disposing what they refer to, so the caller must have released or
// passed on those handles first. Unlinking has to come before the release, which reuses the next
// field.
void FreeObjectRecord(Handle list, int16_t index) {
  ObjectRecord* r = ObjectRecordAt(list, index);
  if (!r || r->kind == kKindFreeSlot) return;
  r->data = 0;
  r->data2 = 0;
  if (!(r->flags & kObjOutsideChain)) UnlinkObject(list, index);
  ReleaseObjectSlot(list, index);
}

// Takes the record out of the chain but keeps its slot and the object count, so it can be inserted
// again elsewhere. In a chain 0, 3, 5, unlinking 3 makes 0 and 5 neighbours and sets both links of
// 3 to 3. A second call then changes nothing in the chain.
int16_t UnlinkObject(Handle list, int16_t index) {
  ObjectListHeader* h = ObjectListHeaderOf(list);
  ObjectRecord* r = ObjectRecordAt(list, index);
  if (!h || !r) return index;
  ObjectRecord* all = ObjectRecordsOf(list);
  // Only a record that really is in the chain changes it; an unlinked one points at itself.
  const bool inChain = r->next != index && r->prev != index && (r->prev >= 0 || h->head == index) &&
                       (r->next >= 0 || h->tail == index);
  if (inChain) {
    if (r->prev >= 0) all[r->prev].next = r->next; else h->head = r->next;
    if (r->next >= 0) all[r->next].prev = r->prev; else h->tail = r->prev;
  }
  r->next = r->prev = index;
  return index;
}

// The record must be unlinked beforehand, since its old neighbours are not updated. If other is
// not a valid slot, the record goes behind the current tail.
void InsertObjectBefore(Handle list, int16_t index, int16_t other) {
  ObjectListHeader* h = ObjectListHeaderOf(list);
  ObjectRecord* r = ObjectRecordAt(list, index);
  ObjectRecord* o = ObjectRecordAt(list, other);
  if (!h || !r || other == index) return;
  if (!o) {  // before nothing: at the front end of the chain
    InsertObjectAfter(list, index, h->tail);
    return;
  }
  ObjectRecord* all = ObjectRecordsOf(list);
  r->prev = o->prev;
  r->next = other;
  if (o->prev >= 0) all[o->prev].next = index; else h->head = index;
  o->prev = index;
}

// The record must be unlinked beforehand here as well. A negative or invalid other puts it at the
// head, which also covers an empty chain, where it becomes the tail too.
void InsertObjectAfter(Handle list, int16_t index, int16_t other) {
  ObjectListHeader* h = ObjectListHeaderOf(list);
  ObjectRecord* r = ObjectRecordAt(list, index);
  if (!h || !r || other == index) return;
  ObjectRecord* all = ObjectRecordsOf(list);
  ObjectRecord* o = other >= 0 ? ObjectRecordAt(list, other) : nullptr;
  if (!o) {  // before the current head
    r->prev = -1;
    r->next = h->head;
    if (h->head >= 0) all[h->head].prev = index; else h->tail = index;
    h->head = index;
    return;
  }
  r->prev = other;
  r->next = o->next;
  if (o->next >= 0) all[o->next].prev = index; else h->tail = index;
  o->next = index;
}

// Moves the record onto a separate list that the caller roots in *chain, linked through next
// alone. Its prev still points at itself, so a later UnlinkObject does not take it for a member of
// the main chain. The new record goes to the front, which reverses the order of removal.
void UnlinkObjectToChain(Handle list, int16_t index, int16_t* chain) {
  ObjectRecord* r = ObjectRecordAt(list, index);
  if (!r || !chain) return;
  UnlinkObject(list, index);
  r->next = *chain;
  *chain = index;
}

int16_t CountObjects(Handle list, bool selectedOnly) {
  ObjectListHeader* h = ObjectListHeaderOf(list);
  if (!h) return 0;
  const ObjectRecord* r = ObjectRecordsOf(list);
  int16_t n = 0;
  // Bounded by the capacity so that a damaged chain cannot loop.
  for (int16_t i = h->head, steps = 0; i >= 0 && i < h->capacity && steps < h->capacity;
       i = r[i].next, ++steps) {
    if (!selectedOnly || (r[i].flags & kObjSelected)) ++n;
  }
  return n;
}

// ---- loops ----

namespace {

// Old lists use a different record size, so positions are worked out in bytes instead of by
// indexing a typed array.
Ptr LoopRecord(const ObjectLoopData* loop, int16_t index) {
  return loop->records + (loop->old ? kOldRecordSize : kRecordSize) * int32_t(index);
}
uint32_t LoopFlags(const ObjectLoopData* loop, Ptr record) {
  return loop->old ? GetU32LE(record + kOldRecordFlags) : reinterpret_cast<ObjectRecord*>(record)->flags;
}
int16_t LoopLink(const ObjectLoopData* loop, Ptr record) {
  if (loop->old)
    return GetI16LE(record + (loop->direction ? kOldRecordNext : kOldRecordPrev));
  const ObjectRecord* r = reinterpret_cast<ObjectRecord*>(record);
  return loop->direction ? r->next : r->prev;
}
// Derived from the block's size and not from the header, so an index from a link cannot lead past
// the end of the block.
int16_t LoopCapacity(const ObjectLoopData* loop) {
  const Size header = loop->old ? kOldListHeaderSize : Size(sizeof(ObjectListHeader));
  const Size size = (pwml_GetHandleSize(loop->list) - header) / (loop->old ? kOldRecordSize : kRecordSize);
  return int16_t(size > INT16_MAX ? INT16_MAX : size);
}

// Moves to index or the first record after it that no skip bit excludes.
bool LoopSettle(ObjectLoopData* loop, int16_t index) {
  const int16_t capacity = LoopCapacity(loop);
  for (int32_t steps = 0; index >= 0 && index < capacity && steps <= capacity; ++steps) {
    Ptr rec = LoopRecord(loop, index);
    if (!(LoopFlags(loop, rec) & loop->skipMask)) {
      loop->index = index;
      loop->current = rec;
      loop->element.record = reinterpret_cast<ObjectRecord*>(rec);
      loop->element.index = index;
      loop->element.word = 0;
      loop->element.proc = loop->old ? nullptr : ObjectProcById(reinterpret_cast<ObjectRecord*>(rec)->proc);
      return true;
    }
    index = LoopLink(loop, rec);
  }
  loop->index = -1;
  loop->current = nullptr;
  return false;
}

// Starts at the head for a nonzero direction and at the tail for 0, passing over records with any
// skipMask bit set. On true the caller owes an EndLoop; on false the lock has already been undone.
// A list with no objects counts as false.
bool BeginLoop(GrafPtr port, Handle list, ObjectLoopData* loop, int16_t direction, uint32_t skipMask,
               bool old) {
  if (!loop) return false;
  *loop = ObjectLoopData{};
  loop->old = old;
  if (!list || !*list) return false;
  const Size headerSize = old ? kOldListHeaderSize : Size(sizeof(ObjectListHeader));
  if (pwml_GetHandleSize(list) < headerSize) return false;
  // Old headers are read through the current type too, so count, head and tail must keep the same
  // offsets in both layouts.
  const ObjectListHeader* h = reinterpret_cast<ObjectListHeader*>(*list);
  if (h->count <= 0) return false;
  if (h->head < 0) return false;  // count above 0 with no head: inconsistent
  loop->port = port;
  loop->list = list;
  loop->direction = direction ? 1 : 0;
  loop->skipMask = skipMask;
  loop->wasLocked = IsLocked(list) ? 1 : 0;
  // The loop keeps raw record pointers between steps, so the block must stay put. A lock the
  // caller already held is remembered and left in place at the end.
  if (!loop->wasLocked) pwml_HLock(list);
  loop->header = reinterpret_cast<ObjectListHeader*>(*list);
  loop->records = *list + headerSize;
  loop->element.port = port;
  loop->element.list = list;
  if (!LoopSettle(loop, loop->direction ? h->head : h->tail)) {
    if (!loop->wasLocked) pwml_HUnlock(list);
    loop->list = nullptr;
    return false;
  }
  return true;
}

// The link is read after the current record has been visited, so a visit must not unlink that
// record: its links would point at itself and the loop would land on it again.
bool NextLoop(ObjectLoopData* loop) {
  if (!loop || !loop->current) return false;
  return LoopSettle(loop, LoopLink(loop, loop->current));
}

int16_t EndLoop(ObjectLoopData* loop) {
  if (loop && loop->list && !loop->wasLocked) pwml_HUnlock(loop->list);
  // Clearing the list makes a second EndLoop harmless; it would otherwise unlock a block that
  // someone else may have locked since.
  if (loop) loop->list = nullptr;
  return 1;
}

// Has two modes. With stopAtFirst it returns the first nonzero answer, or 0 if there was none;
// without it, it visits the whole chain and returns 1 only if no answer was 0. A list with nothing
// to visit gives 1 in both modes, and a null fn counts as answering 0.
int16_t ForEach(GrafPtr port, ObjectLoopFunction fn, Handle list, bool old, bool stopAtFirst) {
  if (!list) list = GetPortObjectList(port);
  ObjectLoopData loop;
  if (!BeginLoop(port, list, &loop, 1, 0, old)) return 1;
  int16_t all = 1;
  int16_t found = 0;
  do {
    const int16_t r = fn ? fn(port, &loop) : 0;
    if (stopAtFirst && r != 0) {
      found = r;
      break;
    }
    if (r == 0) all = 0;
  } while (NextLoop(&loop));
  EndLoop(&loop);
  return stopAtFirst ? found : all;
}

}  // namespace

bool BeginObjectLoop(GrafPtr port, Handle list, ObjectLoopData* loop, int16_t direction, uint32_t skipMask) {
  return BeginLoop(port, list, loop, direction, skipMask, false);
}
bool NextObjectInLoop(ObjectLoopData* loop) { return NextLoop(loop); }
int16_t EndObjectLoop(ObjectLoopData* loop) { return EndLoop(loop); }
int16_t ForEachObject(GrafPtr port, ObjectLoopFunction fn, Handle list) {
  return ForEach(port, fn, list, false, false);
}
// A result of 1 can also mean that there was nothing to visit; 0 means objects were visited and
// none matched.
int16_t FindObjectWith(GrafPtr port, ObjectLoopFunction fn, Handle list) {
  if (!list) list = GetPortObjectList(port);
  ObjectLoopData probe;
  if (!BeginLoop(port, list, &probe, 1, 0, false)) return 1;
  EndLoop(&probe);
  return ForEach(port, fn, list, false, true);
}

bool BeginOldObjectLoop(GrafPtr port, Handle list, ObjectLoopData* loop, int16_t direction,
                        uint32_t skipMask) {
  return BeginLoop(port, list, loop, direction, skipMask, true);
}
bool NextOldObjectInLoop(ObjectLoopData* loop) { return NextLoop(loop); }
int16_t EndOldObjectLoop(ObjectLoopData* loop) { return EndLoop(loop); }
int16_t ForEachOldObject(GrafPtr port, ObjectLoopFunction fn, Handle list) {
  return ForEach(port, fn, list, true, false);
}
int16_t FindOldObjectWith(GrafPtr port, ObjectLoopFunction fn, Handle list) {
  ObjectLoopData probe;
  if (!BeginLoop(port, list, &probe, 1, 0, true)) return 1;
  EndLoop(&probe);
  return ForEach(port, fn, list, true, true);
}

// ---- copies ----

namespace {

// Compares the resolved procs, not the ids. The test of p matters because an id that resolves to
// null would otherwise match a lookup that left common or layout null.
bool IsLayoutOrCommonProc(uint32_t procId) {
  if (procId == 0) return false;
  ObjectProc common = nullptr, layout = nullptr;
  ProcFromCode(kKindCommonFirst, &common);
  ProcFromCode(kKindLayoutFirst, &layout);
  const ObjectProc p = ObjectProcById(procId);
  return p && (p == common || p == layout);
}

int16_t EmptyChartKindFor(uint16_t kind) {
  switch (kind) {
    case kKindChart: return kKindEmptyChart;
    case kKindChart3D: return kKindEmptyChart3D;
    case kKindChartMultiples: return kKindEmptyChartMultiples;
    default: return -1;
  }
}

bool IsPointPoolShape(uint16_t kind) {
  return kind == kKindChartPolyline || kind == kKindChartPolygon || kind == kKindChartCurve ||
         kind == kKindChartPolygonGroup;
}

}  // namespace

// Appends a copy of one record to dest, including the handles it refers to, and returns the new
// index or -1. The bytes are copied first, so for a while the copy names the source's own handles.
// Each branch then replaces a slot with a duplicate, and the failure paths shown for data and
// lists clear the slot or flag so that the copy does not claim what belongs to the source.
int16_t CopyObjectRecord(GrafPtr port, Handle source, int16_t index, Handle dest, int16_t copyFlags) {
  ObjectRecord* src = ObjectRecordAt(source, index);
  if (!src || src->kind == kKindFreeSlot || !ObjectListHeaderOf(dest)) return -1;
  const int16_t n = ObjectRecordAlloc(port, dest);
  if (n < 0) return -1;
  src = ObjectRecordAt(source, index);  // the allocation may have moved memory
  ObjectRecord* r = ObjectRecordAt(dest, n);
  // The links belong to dest's chain, where the allocation has just placed the record; the
  // source's links would be meaningless there.
  const int16_t next = r->next, prev = r->prev;
  std::memcpy(r, src, sizeof(ObjectRecord));
  r->next = next;
  r->prev = prev;
  const int16_t emptyKind = EmptyChartKindFor(r->kind);
  // A chart becomes its empty kind with a fresh, empty member list in place of the source's. This
  // returns early, so it takes precedence over kCopyChartsWithRecords.
  if ((copyFlags & kCopyChartsAsEmpty) && emptyKind >= 0) {
    Handle members = nullptr;
    if (!NewObjectList(&members)) {
      r = ObjectRecordAt(dest, n);  // even a failed allocation may move memory
      r->data = 0;
      r->flags &= ~(kObjHasSubList | kObjAttachedList);
      return -1;
    }
    r = ObjectRecordAt(dest, n);
    PutSlot(&r->data, members);
    r->proc = ObjectProcId(EmptyChartObjectProc);
    r->kind = uint16_t(emptyKind);
    r->flags &= ~kObjChartKindFromChart;
    r->data2 = 0;
    r->link = 0;
    return n;
  }
  if (r->data) {
    Handle data = SlotHandle(r->data);
    if (!(r->flags & kObjHasSubList)) {
      Handle copy = data;
      // HandToHand replaces the handle in copy with a new one of the same content, so data still
      // names the source's block.
      if (pwml_HandToHand(&copy) != 0 || !copy) {
        r = ObjectRecordAt(dest, n);
        r->data = 0;
        r->flags &= ~kObjAttachedList;
        return -1;
      }
      r = ObjectRecordAt(dest, n);
      PutSlot(&r->data, copy);
    } else {
      Handle sub = nullptr;
      // A sub-list is copied whole, whatever is selected in it, with the same flags. This calls
      // back into this function for its members, so nesting is followed to its full depth.
      const int16_t ok = CopyObjectList(port, data, &sub, false, copyFlags);
      r = ObjectRecordAt(dest, n);
      if (!ok) {
        r->data = 0;
        r->flags &= ~(kObjHasSubList | kObjAttachedList);
        return -1;
      }
      PutSlot(&r->data, sub);
    }
    if ((copyFlags & kCopyChartsWithRecords) &&
        (r->kind == kKindChart || r->kind == kKindChart3D || r->kind == kKindChartMultiples)) {
      // The copy needs a chart of its own; without a new id both objects would refer to the same
      // one.
      const int16_t id = CopyChartForObject(port, r->chartId);
      r = ObjectRecordAt(dest, n);
      if (id < 0) return -1;
      r->chartId = id;
    }
  }
  if (r->flags & kObjAttachedList) {
    Handle attached = nullptr;
    // Flags of 0 mean that charts and layout objects inside an attached list are left out.
    const int16_t ok = CopyObjectList(port, SlotHandle(r->link), &attached, false, 0);
    r = ObjectRecordAt(dest, n);
    if (!ok) {
      r->flags &= ~kObjAttachedList;
      r->link = 0;
      return -1;
    }
    PutSlot(&r->link, attached);
  }
  if (r->kind == kKindOLE) {
    const int16_t item = CopyOleItem(port, int16_t(r->data2 & 0xFFFF), dest, n);
    r = ObjectRecordAt(dest, n);
    if (item == 0) {
      r->data2 = 0;
      return -1;
    }
    // The item number is the low half of data2 and the high half is kept: 0x00030005 with new item
    // 9 becomes 0x00030009.
    r->data2 = (r->data2 & 0xFFFF0000u) | uint16_t(item);
  }
  return n;
}

// Builds a new list from the chain of source, in the same order, and returns 1 with it in *out.
// The result is all or nothing: if one copy fails, the partial list is disposed and *out stays
// null. Kinds that are filtered out are no failure, so the new list can be shorter than the source
// or empty.
int16_t CopyObjectList(GrafPtr port, Handle source, Handle* out, bool selectedOnly, int16_t copyFlags) {
  if (!out) return 0;
  *out = nullptr;
  ObjectListHeader* sh = ObjectListHeaderOf(source);
  if (!sh || MemoryIsLow()) return 0;
  if (!IsLocked(source)) pwml_MoveHHi(source);
  Handle list = nullptr;
  if (!NewObjectList(&list)) return 0;
  bool ok = true;
  sh = ObjectListHeaderOf(source);
  if (sh->hasStores == 1) {
    Handle store = CopyHandle(SlotHandle(sh->store));
    // The header is fetched again because copying the first store may have moved the source.
    Handle pool = CopyHandle(SlotHandle(ObjectListHeaderOf(source)->pointPool));
    ObjectListHeader* nh = ObjectListHeaderOf(list);
    if (store) PutSlot(&nh->store, store);
    if (pool) PutSlot(&nh->pointPool, pool);
    // The flag promises both stores, so it is set only when both copies exist; one alone fails the
    // whole copy.
    if (store && pool) nh->hasStores = 1; else ok = false;
  }
  if (ok) {
    const int16_t wanted = CountObjects(source, selectedOnly);
    // Reserves the slots in one go, so that the copies below need not grow the list. The count is
    // taken before filtering, so some slots may stay free.
    if (GrowObjectList(list, wanted) <= 0) ok = false;
  }
  if (ok) {
    // Indices first: the copies allocate, and a sub-list copy may move the source.
    std::vector<int16_t> chosen;
    bool quickTimeShown = false;
    sh = ObjectListHeaderOf(source);  // the copies above may have moved it
    const ObjectRecord* r = ObjectRecordsOf(source);
    for (int16_t i = sh->head, steps = 0; i >= 0 && i < sh->capacity && steps < sh->capacity;
         i = r[i].next, ++steps) {
      const ObjectRecord& o = r[i];
      if (selectedOnly && !(o.flags & kObjSelected)) continue;
      if (o.kind == kKindQuickTime) {
        if (!quickTimeShown) {
          quickTimeShown = true;
          ErrorAlert(kAlertQuickTimeNotCopied);
          sh = ObjectListHeaderOf(source);  // the alert may have moved memory
          r = ObjectRecordsOf(source);
        }
        continue;
      }
      const bool chart = IsChartObjectKind(int16_t(o.kind));
      // Charts are taken only if the flags say how to copy them, as empty ones or with new chart
      // records.
      if (chart && !(copyFlags & (kCopyChartsAsEmpty | kCopyChartsWithRecords))) continue;
      if (o.kind == kKindNoCopy36 || o.kind == kKindNoCopy37) continue;
      if (!(copyFlags & kCopyLayoutObjects) && (IsLayoutOrCommonProc(o.proc) || (o.flags & kObjFromLayout)))
        continue;
      if (o.kind == kKindPictureData) {
        Handle data = SlotHandle(o.data);
        // A picture larger than the biggest free block is dropped, so that it does not make the
        // whole copy fail.
        if (data && pwml_MaxBlock() < pwml_GetHandleSize(data)) continue;
      }
      chosen.push_back(i);
    }
    const bool stores = ObjectListHeaderOf(source)->hasStores == 1;
    for (int16_t i : chosen) {
      const int16_t n = CopyObjectRecord(port, source, i, list, copyFlags);
      if (n < 0) {
        ok = false;
        break;
      }
      // The copied records still name the source list and its pool, so these references are turned
      // to the new list. Keys and offsets inside the stores stay valid because the stores were
      // copied whole.
      if (stores) {
        ObjectRecord* c = ObjectRecordAt(list, n);
        if (c->kind == kKindChartText) {
          PutSlot(reinterpret_cast<Ptr>(c) + kChartTextOwnerOffset, list);
          c->flags |= kObjOwnerLink;
        } else if (IsPointPoolShape(c->kind)) {
          c->link = ObjectListHeaderOf(list)->pointPool;
        }
      }
    }
  }
  if (!ok) {
    DisposeObjectList(list, port);
    return 0;
  }
  *out = list;
  return 1;
}

namespace {

// Copies the chain into an existing list, whatever is selected in the source, and marks the copies
// as selected. It returns 1, or -1 when memory is short or a copy fails; copies made before a
// failure stay in dest. An empty source gives 1 and a zero rectangle.
int16_t CopySelectable(GrafPtr port, Handle source, Handle dest, LRect* bounds, int16_t* ids) {
  ObjectListHeader* sh = ObjectListHeaderOf(source);
  if (!sh || !ObjectListHeaderOf(dest)) return -1;
  // A layout window copies everything; a page only its own kinds.
  const bool layoutWindow = IsLayoutWindowPort(port);
  Size need = 0;
  std::vector<int16_t> chosen;
  const ObjectRecord* r = ObjectRecordsOf(source);
  for (int16_t i = sh->head, steps = 0; i >= 0 && i < sh->capacity && steps < sh->capacity;
       i = r[i].next, ++steps) {
    if (!layoutWindow && r[i].kind >= kKindCommonFirst) continue;
    chosen.push_back(i);
    need += kRecordSize;
    // Sub-lists are not counted, so the sum is an estimate that covers records and plain data.
    if (Handle d = SlotHandle(r[i].data); d && !(r[i].flags & kObjHasSubList)) need += pwml_GetHandleSize(d);
  }
  pwml_CompactMem(need);
  if (pwml_MaxBlock() < need) return -1;
  LRect box{};
  bool any = false;
  int16_t slot = 0;
  for (int16_t i : chosen) {
    const int16_t n = CopyObjectRecord(port, source, i, dest, kCopyChartsWithRecords);
    if (n < 0) return -1;
    ObjectRecord* c = ObjectRecordAt(dest, n);
    c->flags |= kObjSelected;
    // The first copy sets the box. Starting from the zero rectangle instead would stretch the
    // result to the origin.
    if (!any) box = c->bounds; else {
      if (c->bounds.top < box.top) box.top = c->bounds.top;
      if (c->bounds.left < box.left) box.left = c->bounds.left;
      if (c->bounds.bottom > box.bottom) box.bottom = c->bounds.bottom;
      if (c->bounds.right > box.right) box.right = c->bounds.right;
    }
    any = true;
    // ids gets one entry per chart in chain order, with no count or end mark, so the caller must
    // provide enough room. A filled chart in slot 12 is stored as 12, an empty one as 12 - 1000 =
    // -988.
    if (ids) {
      if (c->kind == kKindChart || c->kind == kKindChart3D || c->kind == kKindChartMultiples)
        ids[slot++] = n;
      else if (c->kind == kKindEmptyChart || c->kind == kKindEmptyChart3D ||
               c->kind == kKindEmptyChartMultiples)
        ids[slot++] = int16_t(n - 1000);
    }
  }
  if (bounds) *bounds = box;
  return 1;
}

}  // namespace

int16_t CopySelectableObjects(GrafPtr port, Handle source, Handle dest, LRect* bounds) {
  return CopySelectable(port, source, dest, bounds, nullptr);
}

int16_t CopySelectableObjectsIds(GrafPtr port, Handle source, Handle dest, LRect* bounds, int16_t* ids) {
  return CopySelectable(port, source, dest, bounds, ids);
}

// Swaps the arguments and passes 0 as the third; the three-argument overload does the work.
void DisposeObjectList(Handle list, GrafPtr port) { DisposeObjectList(port, list, 0); }

// ---- the template list ----

namespace {
Handle gTemplateList = nullptr;
// Shared by all destination lists, so an id may be taken already and is checked against the store
// before use.
int16_t gNextTextId = 1;
// While this is null, point shapes cannot be copied from the template list.
PointListCopier gPointListCopier = nullptr;
}  // namespace

// Only the handle is replaced; the previous list is not disposed here.
void SetTemplateObjectList(Handle list) { gTemplateList = list; }
Handle GetTemplateObjectList() { return gTemplateList; }
void SetPointListCopier(PointListCopier copier) { gPointListCopier = copier; }

int16_t MoveTemplateStoresHigh() {
  ObjectListHeader* h = ObjectListHeaderOf(gTemplateList);
  if (!h) return 0;
  // Both slots are read out of the header before the first move, so h is not used after memory may
  // have shifted.
  for (uint32_t slot : {h->store, h->pointPool}) {
    Handle s = SlotHandle(slot);
    if (s && !IsLocked(s)) pwml_MoveHHi(s);
  }
  return 1;
}

// Copies one template object and moves its text or points into dest's own stores, giving the
// record a new key or offset there. It returns 1, or 0 after discarding the half-made copy. Text
// and point shapes need a dest that already has the matching store.
int16_t CopyObjectFromTemplateList(GrafPtr port, int16_t index, Handle dest) {
  ObjectRecord* src = ObjectRecordAt(gTemplateList, index);
  ObjectListHeader* dh = ObjectListHeaderOf(dest);
  if (!src || src->kind == kKindFreeSlot || !dh) return 0;
  const uint16_t kind = src->kind;
  Handle fromStore = SlotHandle(ObjectListHeaderOf(gTemplateList)->store);
  Handle fromPool = SlotHandle(ObjectListHeaderOf(gTemplateList)->pointPool);
  const int16_t n = CopyObjectRecord(port, gTemplateList, index, dest, 0);
  if (n < 0) return 0;
  ObjectRecord* r = ObjectRecordAt(dest, n);
  Handle toStore = SlotHandle(ObjectListHeaderOf(dest)->store);
  Handle toPool = SlotHandle(ObjectListHeaderOf(dest)->pointPool);
  bool ok = true;
  if (kind == kKindChartText) {
    const int16_t key = GetI16LE(reinterpret_cast<Ptr>(r) + kChartTextKeyOffset);
    Handle text = fromStore ? KeyedStoreGetHandle(fromStore, 0, key) : nullptr;
    ok = text && toStore;
    // Ids stay within 1 to 32767. After 32767 the cast wraps to a negative number, which the loop
    // turns back into 1 before it goes on searching.
    if (ok) {
      // The next id the destination does not use yet.
      while (KeyedStoreFind(toStore, 0, gNextTextId) != 0 || gNextTextId <= 0)
        gNextTextId = int16_t(gNextTextId <= 0 ? 1 : gNextTextId + 1);
      const int16_t id = gNextTextId++;
      ok = KeyedStorePutHandle(toStore, 0, id, text) == kStatusOK;
      r = ObjectRecordAt(dest, n);
      if (ok) {
        // The record still holds the template's key, so it is changed only once the text is stored
        // under the new id.
        PutU16LE(reinterpret_cast<Ptr>(r) + kChartTextKeyOffset, uint16_t(id));
        PutSlot(reinterpret_cast<Ptr>(r) + kChartTextOwnerOffset, dest);
        r->flags |= kObjOwnerLink;
      }
    }
    // The fetched text is released on success and on failure alike.
    DisposeHandleChecked(text);
  } else if (IsPointPoolShape(kind)) {
    const int32_t offset =
        gPointListCopier && fromPool && toPool ? gPointListCopier(fromPool, r->data2, toPool) : -1;
    r = ObjectRecordAt(dest, n);
    ok = offset >= 0;
    if (ok) {
      // Here data2 is a position in the pool, so it must change along with the pool link; the old
      // offset applies to the template's pool.
      r->data2 = uint32_t(offset);
      PutSlot(&r->link, toPool);
    }
  }
  if (!ok) {
    ElementData e{};
    e.port = port;
    e.list = dest;
    e.record = ObjectRecordAt(dest, n);
    e.index = n;
    // Removal goes through the base proc's discard message instead of FreeObjectRecord, which
    // would drop the record's data slots without releasing them.
    BaseObjectProc(kObjMsgDiscard, port, &e);
    return 0;
  }
  return 1;
}

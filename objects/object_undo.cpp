#include "objects/object_undo.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "core/bridges.h"
#include "model/dirty_units.h"
#include "core/memory_reserves.h"
#include "core/object_services_seam.h"
#include "core/port_links.h"
#include "core/pwmessages.h"
#include "core/window_records.h"
#include "draw/page_coords.h"
#include "objects/canvas_engine_services.h"
#include "model/doc_record.h"
#include "core/window_record.h"
#include "objects/canvas_window_seam.h"
#include "objects/object_attributes.h"
#include "objects/object_drawing.h"
#include "objects/object_list.h"
#include "objects/object_moves.h"
#include "objects/object_procs.h"
#include "objects/selection.h"
#include "objects/text_object.h"
#include "objects/track_data.h"
#include "objects/undo_actions.h"
#include "objects/undo_services.h"
#include "platform/bytes.h"
#include "platform/messages/window.h"
#include "platform/registry/registry.h"

using namespace pwbytes;

namespace {

// The arrowhead bits of an arrow's flags, which an attribute step keeps beside its attributes.
constexpr uint32_t kUndoArrowHeads = 0xC0000;

constexpr int32_t kInvalMargin = 6144;  // 24 points
constexpr uint32_t kReshapeEditing = 0x10000;

UndoPrepareWatcher gWatcher = nullptr;
// Set while a step is undone or redone, and while a growth of the page grid joins a step.
int gUndoStepDepth = 0;
int gGridHeld = 0;
uint32_t gPreparedRecords = 0;

// One row per record slot of the saved link table.
#pragma pack(push, 1)
struct LinkRow {
  int16_t next;
  int16_t second;  // previous index (order) or rotation angle (rotation)
  uint32_t flags;
};
#pragma pack(pop)
static_assert(sizeof(LinkRow) == 8);

// What a removal or an addition keeps beside its saved list, one row per object of the list's
// chain: where the object stood in the page's chain, the slot its last restore took, and the
// parts of its chart that its deletion disposed. In memory only, never stored.
#pragma pack(push, 1)
struct RemovalRow {
  int16_t rank;        // its place in the page's chain when it was cut, 0 the first drawn
  int16_t restoredAt;  // -1 until restored
  uint32_t keptChart;  // slot of the kept chart, 0 for none
  int16_t slot;        // its slot in the page's list when it was cut, -1 when not known
};
#pragma pack(pop)
static_assert(sizeof(RemovalRow) == 10);

WindowRecord* WindowOf(GrafPtr port) { return port ? WindowRecordOf(GetPortWindowRecord(port)) : nullptr; }

UndoRecord Header(Handle record) {
  UndoRecord h{};
  if (record && *record) std::memcpy(&h, *record, sizeof h);
  return h;
}
void PutHeader(Handle record, const UndoRecord& h) {
  if (record && *record) std::memcpy(*record, &h, sizeof h);
}
UndoEntry EntryAt(Handle record, int32_t i) {
  UndoEntry e{};
  std::memcpy(&e, *record + sizeof(UndoRecord) + size_t(i) * sizeof(UndoEntry), sizeof e);
  return e;
}
void PutEntry(Handle record, int32_t i, const UndoEntry& e) {
  std::memcpy(*record + sizeof(UndoRecord) + size_t(i) * sizeof(UndoEntry), &e, sizeof e);
}
// The entries the handle really holds: a count larger than its size is not trusted.
int32_t EntryCount(Handle record) {
  if (!record || !*record) return 0;
  const Size size = pwml_GetHandleSize(record);
  if (size < Size(sizeof(UndoRecord))) return 0;
  const int32_t fits = int32_t((size - Size(sizeof(UndoRecord))) / Size(sizeof(UndoEntry)));
  const int32_t count = Header(record).entryCount;
  return std::clamp(count, 0, fits);
}

GrafPtr PortOf(Handle record) { return FromSlot<GrafPort>(Header(record).port); }

bool IsUndoRecord(Handle record) {
  return record && IsValidHandle(record) && *record && pwml_GetHandleSize(record) >= Size(sizeof(UndoRecord)) &&
         Header(record).undoRoutine == pwregistry::ProcedureIdOf(&UndoObjectAction);
}

int16_t AbsAction(int16_t action) { return action < 0 ? int16_t(-int32_t(action)) : action; }

bool IsAttributeAction(int16_t a) {
  return a == 7 || a == 8 || a == 17 || a == 21 || a == 23 || a == 28 || a == 33;
}
bool IsPositionAction(int16_t a) { return a == 9 || a == 10 || (a >= 38 && a <= 44) || a == 61; }
bool IsChartKind(uint16_t kind) { return kind == kKindChart || kind == kKindChart3D || kind == kKindChartMultiples; }

// The chart a chart command works on, as the canvas names it: the current chart while it is
// selected, else the first selected object's chart; the step keeps that chart's settings.
int16_t CommandChartId(GrafPtr port, const SelectionRecord& s) {
  Handle list = GetPortObjectList(port);
  const ObjectRecord* current = s.chartId > 0 && s.chartIndex >= 0 ? ObjectRecordAt(list, s.chartIndex) : nullptr;
  if (current && current->chartId == s.chartId && (current->flags & kObjSelected)) return s.chartId;
  const ObjectRecord* first = s.singleIndex >= 0 ? ObjectRecordAt(list, s.singleIndex) : nullptr;
  if (first && (first->kind == kKindChart || first->kind == kKindChart3D) && first->chartId > 0) return first->chartId;
  return s.chartId;
}

bool IsTextLike(const ObjectRecord* r) {
  if (!r || r->kind >= 200) return false;
  return IsTextElementFamilyProc(ObjectProcById(r->proc)) || (r->kind >= 100 && r->kind <= 105);
}

// The slot the next new record of the list takes: the free-list head, or for a full list the
// first slot its growth adds (slot 0 of an empty one).
int16_t NextNewSlot(Handle list) {
  const ObjectListHeader* h = ObjectListHeaderOf(list);
  if (!h) return -1;
  return h->freeHead >= 0 ? h->freeHead : h->capacity;
}

void RememberListEnds(Handle record, Handle list) {
  const ObjectListHeader* lh = ObjectListHeaderOf(list);
  if (!lh) return;
  UndoRecord h = Header(record);
  h.savedHead = lh->head;
  h.savedTail = lh->tail;
  h.savedFree = NextNewSlot(list);
  PutHeader(record, h);
}

bool InUse(const ObjectRecord* r) { return r && r->kind != kKindFreeSlot; }

// The index in list of the chart object showing chartId, -1 when none does.
int16_t ChartObjectIndex(Handle list, int16_t chartId) {
  if (chartId <= 0) return -1;
  for (int16_t i = 0; const ObjectRecord* r = ObjectRecordAt(list, i); ++i)
    if (InUse(r) && (r->kind == kKindChart || r->kind == kKindChart3D) && r->chartId == chartId) return i;
  return -1;
}

// The chain in drawing order, bounded so that a damaged chain cannot loop.
std::vector<int16_t> ChainOf(Handle list) {
  std::vector<int16_t> out;
  const ObjectListHeader* h = ObjectListHeaderOf(list);
  if (!h) return out;
  int16_t i = h->head;
  for (int32_t steps = 0; i >= 0 && steps < h->capacity; ++steps) {
    const ObjectRecord* r = ObjectRecordAt(list, i);
    if (!InUse(r)) break;
    out.push_back(i);
    i = r->next;
  }
  return out;
}

// The chart objects of a saved list name charts of the document by id, live again once restored:
// the list's disposal must free their records as plain groups, never delete those charts.
void NeutralizeSavedCharts(Handle list) {
  const ObjectListHeader* h = ObjectListHeaderOf(list);
  if (!h) return;
  for (int16_t i = 0; i < ObjectListHeaderOf(list)->capacity; ++i) {
    ObjectRecord* r = ObjectRecordAt(list, i);
    if (!InUse(r) || !IsChartKind(r->kind)) continue;
    r->proc = ObjectProcId(GroupObjectProc);
    if (r->flags & kObjHasSubList) NeutralizeSavedCharts(FromSlot<char*>(r->data));
  }
}

void Repaint(GrafPtr port, LRect area) {
  NormalizeLRect(&area);
  InsetLRect(&area, -kInvalMargin, -kInvalMargin);
  InvalLRect(port, &area);
}

void SetSelected(Handle list, int16_t index, bool on) {
  if (ObjectRecord* r = ObjectRecordAt(list, index); InUse(r)) {
    if (on) r->flags |= kObjSelected;
    else r->flags &= ~kObjDeselectMask;
  }
}

// A chart's settings copy and the copy of its parts an attribute step keeps together.
struct ChartKeep {
  Handle settings;
  Handle parts;
};

ChartKeep ChartKeepOf(Handle pair) {
  if (!pair || !*pair || pwml_GetHandleSize(pair) < 8) return {nullptr, nullptr};
  return {FromSlot<char*>(GetU32LE(reinterpret_cast<const uint8_t*>(*pair))),
          FromSlot<char*>(GetU32LE(reinterpret_cast<const uint8_t*>(*pair) + 4))};
}

Handle NewChartKeep(Handle settings, Handle parts) {
  Handle pair = pwml_NewHandle(8);
  if (!pair) return nullptr;
  PutU32LE(reinterpret_cast<uint8_t*>(*pair), ToSlot(settings));
  PutU32LE(reinterpret_cast<uint8_t*>(*pair) + 4, ToSlot(parts));
  return pair;
}

void DisposeChartKeep(Handle pair) {
  const ChartKeep k = ChartKeepOf(pair);
  if (k.settings) DisposeHandleChecked(k.settings);
  if (k.parts) DisposeObjectList(nullptr, k.parts, 1);
  if (pair) DisposeHandleChecked(pair);
}

// A copy of a chart's parts slot for slot: the list's bytes as they stand, free slots and links
// included, with copies of what its records and header own. A list copy packs the records into
// new slots and marks itself new, which the chart's list need not be. Nil when a record would not
// copy.
Handle CopyPartsInPlace(GrafPtr port, Handle parts) {
  Handle packed = nullptr;
  if (!CopyObjectList(port, parts, &packed, false, 0)) return nullptr;
  const std::vector<int16_t> from = ChainOf(parts), to = ChainOf(packed);
  Handle exact = from.size() == to.size() ? CopyHandle(parts) : nullptr;
  if (!exact) {
    DisposeObjectList(nullptr, packed, 1);
    return nullptr;
  }
  ObjectListHeader* eh = ObjectListHeaderOf(exact);
  ObjectListHeader* ph = ObjectListHeaderOf(packed);
  if (eh->hasStores == 1) {
    eh->store = ph->store;
    eh->pointPool = ph->pointPool;
  }
  for (size_t k = 0; k < from.size(); ++k) {
    ObjectRecord* e = ObjectRecordAt(exact, from[k]);
    const ObjectRecord* c = ObjectRecordAt(packed, to[k]);
    e->data = c->data;
    e->link = c->link;
    uint8_t* owner = reinterpret_cast<uint8_t*>(e) + kChartTextOwnerOffset;
    if (e->kind == kKindChartText && GetU32LE(owner) == ToSlot(parts)) PutU32LE(owner, ToSlot(exact));
  }
  // What the packed copy owned is the exact copy's now: only its block goes.
  DisposeHandleChecked(packed);
  return exact;
}

using PartKey = std::tuple<int16_t, int16_t, int16_t>;
PartKey KeyOf(const ObjectRecord* r) { return {r->elementId, r->chartId, r->chartPart}; }

// The chart's parts and the kept ones trade places, the lists' handles staying where they are,
// so that what points at the chart's list still does. A rebuild would draw the parts from the
// settings and the preferences of now, which need not be what the page showed. The selection
// stays on the parts it was on. False when the memory for the trade is not there.
bool TradeChartParts(GrafPtr port, Handle list, int16_t index, Handle kept) {
  const ObjectRecord* chart = ObjectRecordAt(list, index);
  Handle parts = chart && (chart->flags & kObjHasSubList) ? FromSlot<char*>(chart->data) : nullptr;
  if (!ObjectListHeaderOf(parts) || !ObjectListHeaderOf(kept)) return false;
  const int16_t chartId = chart->chartId;
  std::map<PartKey, uint32_t> marks;
  for (int16_t i : ChainOf(parts)) {
    const ObjectRecord* r = ObjectRecordAt(parts, i);
    marks[KeyOf(r)] = r->flags & kObjDeselectMask;
  }
  SelectionRecord* sel = PortSelectionOf(port);
  const bool current = sel && sel->chartId == chartId && sel->chartIndex == index;
  std::optional<PartKey> element;
  if (current && sel->elementIndex >= 0)
    if (const ObjectRecord* r = ObjectRecordAt(parts, sel->elementIndex); InUse(r)) element = KeyOf(r);
  LRect area = chart->bounds;
  for (Handle l : {parts, kept})
    for (int16_t i : ChainOf(l)) UnionLRect(&ObjectRecordAt(l, i)->bounds, &area);
  const std::vector<char> now(*parts, *parts + pwml_GetHandleSize(parts));
  const std::vector<char> then(*kept, *kept + pwml_GetHandleSize(kept));
  pwml_SetHandleSize(parts, Size(then.size()));
  if (pwml_MemError() != noErr) return false;
  pwml_SetHandleSize(kept, Size(now.size()));
  if (pwml_MemError() != noErr) {
    pwml_SetHandleSize(parts, Size(now.size()));
    std::memcpy(*parts, now.data(), now.size());
    return false;
  }
  std::memcpy(*parts, then.data(), then.size());
  std::memcpy(*kept, now.data(), now.size());
  // A chart text names the list that owns it: each list's texts are told their new owner.
  for (const auto& [l, was] : {std::pair<Handle, Handle>{parts, kept}, {kept, parts}})
    for (int16_t i : ChainOf(l)) {
      uint8_t* owner = ObjectRecordAt(l, i)->attributes + offsetof(TextStyle, owner);
      if (GetU32LE(owner) == ToSlot(was)) PutU32LE(owner, ToSlot(l));
    }
  for (int16_t i : ChainOf(parts)) {
    ObjectRecord* r = ObjectRecordAt(parts, i);
    const auto mark = marks.find(KeyOf(r));
    r->flags = (r->flags & ~kObjDeselectMask) | (mark != marks.end() ? mark->second : 0);
    if (element && KeyOf(r) == *element && (sel = PortSelectionOf(port)) != nullptr) sel->elementIndex = i;
  }
  Repaint(port, area);
  SetDocDirty(1);
  return true;
}

// What a chart settings step keeps after its header besides the store: a slot-for-slot copy of
// the chart's parts and the chart's record as the page showed them. A rebuild on undo would make
// the parts under the preferences of now, and lose parts set by hand that the store does not say.
#pragma pack(push, 1)
struct ChartSettingsKeep {
  uint32_t parts;  // slot of the parts' copy
  ObjectRecord chart;
};
#pragma pack(pop)
static_assert(sizeof(ChartSettingsKeep) == 4 + sizeof(ObjectRecord));
constexpr Size kChartSettingsKeepAt = Size(sizeof(UndoRecord));

bool ChartSettingsKeepOf(Handle record, ChartSettingsKeep* out) {
  if (pwml_GetHandleSize(record) < kChartSettingsKeepAt + Size(sizeof(ChartSettingsKeep)) || EntryCount(record) != 0)
    return false;
  std::memcpy(out, *record + kChartSettingsKeepAt, sizeof *out);
  return out->parts != 0;
}

void PutChartSettingsKeep(Handle record, const ChartSettingsKeep& keep) {
  std::memcpy(*record + kChartSettingsKeepAt, &keep, sizeof keep);
}

void FreeSavedHandle(Handle record);

void DisposeChartSettingsRoutine(Handle record) {
  ChartSettingsKeep keep{};
  if (ChartSettingsKeepOf(record, &keep)) {
    DisposeObjectList(nullptr, FromSlot<char*>(keep.parts), 1);
    keep.parts = 0;
    PutChartSettingsKeep(record, keep);
  }
  FreeSavedHandle(record);
}

// The chart's parts as they stand, kept with its record for the step; nothing kept for a chart
// with multiples, whose cells are charts of their own, or when the copy cannot be made.
void KeepChartParts(GrafPtr port, Handle record, int16_t chartId) {
  Handle list = GetPortObjectList(port);
  const int16_t index = chartId > 0 ? ChartObjectIndex(list, chartId) : int16_t(-1);
  const ObjectRecord* r = index >= 0 ? ObjectRecordAt(list, index) : nullptr;
  if (!InUse(r) || (r->kind != kKindChart && r->kind != kKindChart3D) || !(r->flags & kObjHasSubList)) return;
  const ObjectRecord chart = *r;
  Handle parts = CopyPartsInPlace(port, FromSlot<char*>(chart.data));
  if (!parts) return;
  pwml_SetHandleSize(record, kChartSettingsKeepAt + Size(sizeof(ChartSettingsKeep)));
  if (pwml_MemError() != noErr) {
    DisposeObjectList(nullptr, parts, 1);
    return;
  }
  PutChartSettingsKeep(record, ChartSettingsKeep{ToSlot(parts), chart});
}

// The chart's record and the kept one trade what the parts decide: its frame, its place and what
// a rebuild writes into it. Its links to its parts, its neighbours and its marks stay.
void TradeChartRecord(GrafPtr port, ObjectRecord* r, ObjectRecord* kept) {
  const LRect before = r->bounds;
  ObjectRecord now = *r;
  ObjectRecord then = *kept;
  for (auto [to, from] : {std::pair<ObjectRecord*, const ObjectRecord*>{r, &then}, {kept, &now}}) {
    to->kind = from->kind;
    to->rotation = from->rotation;
    to->proc = from->proc;
    to->bounds = from->bounds;
    to->geometry = from->geometry;
    to->origin = from->origin;
    std::memcpy(to->attributes, from->attributes, sizeof to->attributes);
    std::memcpy(to->extra, from->extra, sizeof to->extra);
  }
  Repaint(port, before);
  Repaint(port, r->bounds);
}

// Selects the records from `start` along their next links.
void SelectChainFrom(Handle list, int16_t start) {
  const ObjectListHeader* h = ObjectListHeaderOf(list);
  if (!h) return;
  int16_t i = start;
  for (int32_t steps = 0; i >= 0 && steps < h->capacity; ++steps) {
    ObjectRecord* r = ObjectRecordAt(list, i);
    if (!InUse(r)) break;
    r->flags |= kObjSelected;
    i = r->next;
  }
}

void ReplaceSavedHandle(Handle record, Handle replacement) {
  UndoRecord h = Header(record);
  Handle old = FromSlot<char*>(h.savedHandle);
  h.savedHandle = ToSlot(replacement);
  PutHeader(record, h);
  if (old && old != replacement) DisposeHandleChecked(old);
}

// ---- dispose routines: each also frees savedHandle, which the tracking record's disposal
// frees only for a record without a routine ----

void FreeSavedHandle(Handle record) { ReplaceSavedHandle(record, nullptr); }

bool KeepsRemovalRows(Handle record) {
  const UndoGroup g = UndoGroupOfAction(AbsAction(Header(record).action));
  return g == UndoGroup::kRemoval || g == UndoGroup::kAddition || g == UndoGroup::kPageContents;
}

std::vector<RemovalRow> RemovalRowsOf(Handle record) {
  std::vector<RemovalRow> rows;
  Handle table = KeepsRemovalRows(record) ? FromSlot<char*>(Header(record).savedHandle) : nullptr;
  if (!table || !*table) return rows;
  rows.resize(size_t(pwml_GetHandleSize(table)) / sizeof(RemovalRow));
  if (!rows.empty()) std::memcpy(rows.data(), *table, rows.size() * sizeof(RemovalRow));
  return rows;
}

void PutRemovalRows(Handle record, const std::vector<RemovalRow>& rows) {
  Handle table = nullptr;
  if (!rows.empty()) {
    table = pwml_NewHandle(Size(rows.size() * sizeof(RemovalRow)));
    if (!table) return;
    std::memcpy(*table, rows.data(), rows.size() * sizeof(RemovalRow));
  }
  ReplaceSavedHandle(record, table);
}

void DisposeRemovalRows(Handle record) {
  if (!KeepsRemovalRows(record)) return;
  for (const RemovalRow& row : RemovalRowsOf(record)) DisposeKeptChart(FromSlot<char*>(row.keptChart));
  FreeSavedHandle(record);
}

void DisposeSavedListRoutine(Handle record) {
  DisposeSavedList(record);
  DisposeRemovalRows(record);
  FreeSavedHandle(record);
}
void DisposeEntriesRoutine(Handle record) {
  DisposeUndoEntries(record);
  FreeSavedHandle(record);
}
void DisposeListAndEntriesRoutine(Handle record) {
  DisposeSavedList(record);
  DisposeUndoEntries(record);
  FreeSavedHandle(record);
}

uint32_t RoutineId(void (*routine)(Handle)) { return pwregistry::ProcedureIdOf(routine); }

// The angle a rotation undo keeps: the rotation code above 100.
int16_t AngleOf(const ObjectRecord* r) { return r->rotation > 100 ? int16_t(r->rotation - 100) : 0; }

void SaveLinkTable(Handle record, Handle list, bool order) {
  const ObjectListHeader* lh = ObjectListHeaderOf(list);
  if (!lh) return;
  UndoRecord h = Header(record);
  h.savedHead = lh->head;
  h.savedTail = lh->tail;
  h.savedFree = lh->freeHead;
  PutHeader(record, h);
  const int16_t slotCount = lh->capacity;
  const int16_t capacity = std::max<int16_t>(slotCount, 0);
  Handle table = pwml_NewHandleClear(Size(capacity) * Size(sizeof(LinkRow)));
  if (!table) return;
  for (int16_t i = 0; i < capacity; ++i) {
    const ObjectRecord* r = ObjectRecordAt(list, i);
    LinkRow row{r->next, order ? r->prev : AngleOf(r), r->flags};
    std::memcpy(*table + size_t(i) * sizeof row, &row, sizeof row);
  }
  ReplaceSavedHandle(record, table);
}

// ---- messages to objects ----

int16_t SendToRecord(GrafPtr port, Handle list, int16_t index, int16_t message, void* data) {
  const ObjectRecord* r = ObjectRecordAt(list, index);
  if (!InUse(r)) return 0;
  return CallProcIfValid(r->proc, message, port, data);
}

void MoveObjectByOffset(GrafPtr port, Handle list, int16_t index, int32_t dh, int32_t dv) {
  if (dh == 0 && dv == 0) return;
  TrackData td;
  std::memset(&td, 0, sizeof td);
  td.anchor = LPoint{0, 0};
  td.current = LPoint{dv, dh};
  ReshapeBlock block{&td, list, index, LPoint{0, 0}};
  const SInt8 state = pwml_HGetState(list);
  pwml_HLock(list);
  SendToRecord(port, list, index, kObjMsgMove, &block);
  pwml_HSetState(list, state);
}

void SendRotate(GrafPtr port, Handle list, int16_t index, uint16_t code, LRect ref) {
  const SInt8 state = pwml_HGetState(list);
  pwml_HLock(list);
  ObjectRecord* r = ObjectRecordAt(list, index);
  if (InUse(r)) {
    ElementData e{};
    e.port = port;
    e.list = list;
    e.record = r;
    e.index = index;
    e.proc = ObjectProcById(r->proc);
    e.word = int16_t(code);
    e.words[3] = ref.top;
    e.words[4] = ref.left;
    e.words[5] = ref.bottom;
    e.words[6] = ref.right;
    CallProcIfValid(e.proc, kObjMsgRotate, port, &e);
  }
  pwml_HSetState(list, state);
}

// ---- saving ----

struct Saved {
  Handle list;
  int16_t index;
};

void Gather(Handle list, bool attributes, bool all, std::vector<Saved>* out, int depth) {
  if (depth > 16) return;
  for (int16_t i : ChainOf(list)) {
    const ObjectRecord* r = ObjectRecordAt(list, i);
    if (!all && !(r->flags & kObjSelected)) continue;
    out->push_back({list, i});
    const uint16_t kind = r->kind;
    const uint32_t flags = r->flags;
    Handle sub = (flags & kObjHasSubList) ? FromSlot<char*>(r->data) : nullptr;
    Handle attached = (flags & kObjAttachedList) ? FromSlot<char*>(r->link) : nullptr;
    if (sub && kind != kKindGroup && (kind == kKindChartMultiples || !IsChartObjectKind(int16_t(kind))))
      Gather(sub, attributes, kind == kKindChartMultiples, out, depth + 1);
    // A group hands attributes on to its members: kept without them, an undo gave the group its
    // block back and left the members as the change made them.
    if (attributes && sub && kind == kKindGroup) Gather(sub, attributes, true, out, depth + 1);
    if (attributes && attached) Gather(attached, attributes, true, out, depth + 1);
  }
}

// ---- the offer ----

int16_t OfferUndoRecord(GrafPtr port, Handle record) {
  const HWND window = GetPortNativeWindow(port);
  LRESULT answer = 0;
  if (window)
    answer = pwmessages::SendMessage(window, PWM_WINDOWCOMMAND2, reinterpret_cast<WPARAM>(port),
                                     reinterpret_cast<LPARAM>(record));
  if (answer) {
    UndoRecord h = Header(record);
    h.taken = 1;
    PutHeader(record, h);
    return 1;
  }
  // Not taken: nobody else will free it, and it is no object list to hand on as one.
  if (WindowRecord* w = WindowOf(port); w && w->toolTracking == ToSlot(record)) w->toolTracking = 0;
  DisposeToolTracking(record);
  return 0;
}

// ---- undo and redo by group ----

// The free slot made the next one the list gives out, when it is free. The steps of the history
// name objects by their slots: what an undo or a redo brings back takes the slot it had, so that
// the steps after it find it again.
void FreeSlotFirst(Handle list, int16_t slot) {
  ObjectListHeader* h = ObjectListHeaderOf(list);
  if (!h || slot < 0 || slot >= h->capacity || h->freeHead == slot) return;
  ObjectRecord* all = ObjectRecordsOf(list);
  if (all[slot].kind != kKindFreeSlot) return;
  for (int16_t i = h->freeHead, steps = 0; i >= 0 && i < h->capacity && steps < h->capacity; ++steps) {
    if (all[i].next == slot) {
      all[i].next = all[slot].next;
      all[slot].next = h->freeHead;
      h->freeHead = slot;
      return;
    }
    i = all[i].next;
  }
}

// The free slots given out next, in this order (those that are free).
void FreeSlotsFirst(Handle list, const std::vector<int16_t>& slots) {
  for (size_t k = slots.size(); k-- > 0;) FreeSlotFirst(list, slots[k]);
}

// The saved objects back in the port's list, each at its place in the drawing order (the
// objects around it are those it was cut from, as the history undoes in order), with its chart.
void RestoreSavedObjects(GrafPtr port, Handle record) {
  Handle list = GetPortObjectList(port);
  if (!ObjectListHeaderOf(list)) return;
  RememberListEnds(record, list);
  Handle saved = FromSlot<char*>(Header(record).savedList);
  if (!ObjectListHeaderOf(saved) || MemoryIsLow()) return;
  const std::vector<int16_t> chain = ChainOf(saved);
  const ObjectListHeader* lh = ObjectListHeaderOf(list);
  const int32_t freeSlots = int32_t(lh->capacity) - lh->count;
  if (int32_t(chain.size()) > freeSlots &&
      int32_t(lh->capacity) + int32_t(chain.size()) > kObjectListMaxCapacity)
    return;
  std::vector<RemovalRow> rows = RemovalRowsOf(record);
  if (rows.size() != chain.size()) rows.assign(chain.size(), RemovalRow{-1, -1, 0, -1});
  DeselectAllObjects(port, list);
  const bool layout = IsLayoutWindowPort(port);
  for (size_t k = 0; k < chain.size(); ++k) {
    rows[k].restoredAt = -1;
    const ObjectRecord* s = ObjectRecordAt(saved, chain[k]);
    if (s->kind >= kKindCommonFirst && !layout) continue;
    // An object whose chart cannot come back stays out rather than showing another chart.
    if (!RestoreKeptChart(port, FromSlot<char*>(rows[k].keptChart))) continue;
    FreeSlotFirst(list, rows[k].slot);
    const int16_t n = CopyObjectRecord(port, saved, chain[k], list, 0);
    if (n < 0) break;
    rows[k].restoredAt = n;
    if (rows[k].rank >= 0) {
      const std::vector<int16_t> now = ChainOf(list);
      std::vector<int16_t> others;
      for (int16_t i : now)
        if (i != n) others.push_back(i);
      if (size_t(rows[k].rank) < others.size()) {
        UnlinkObject(list, n);
        InsertObjectBefore(list, n, others[size_t(rows[k].rank)]);
      }
    }
    ObjectRecord* r = ObjectRecordAt(list, n);
    r->flags |= kObjSelected;
    const bool chart = IsChartKind(r->kind);
    const int16_t chartId = r->chartId;
    const uint32_t subList = (r->flags & kObjHasSubList) ? r->data : 0;
    Repaint(port, r->bounds);
    if (chart) {
      UpdateChartInfo(chartId, n, list, FromSlot<char*>(subList));
      SetCurrentElement(port, n);
    }
  }
  PutRemovalRows(record, rows);
  SetDocDirty(1);
}

// Cuts the selection into the record: a fresh saved list of what the deletion takes, each
// object's place in the chain and the chart parts its deletion disposes; then deletes them.
int16_t CutSelectionInto(GrafPtr port, Handle list, Handle record) {
  if (!ObjectListHeaderOf(list) || CountObjects(list, true) <= 0) return 0;
  const std::vector<int16_t> chain = ChainOf(list);
  std::vector<int16_t> charts;
  for (int16_t i : chain) {
    const ObjectRecord* r = ObjectRecordAt(list, i);
    if ((r->flags & kObjSelected) && !(r->flags & kObjLocked) && IsChartKind(r->kind)) charts.push_back(r->chartId);
  }
  // Only what the deletion takes is kept: locked objects stay in the list, the objects linked
  // to a deleted chart go with it.
  Handle copy = nullptr;
  std::vector<RemovalRow> rows;
  if (NewObjectList(&copy)) {
    for (size_t rank = 0; rank < chain.size(); ++rank) {
      const int16_t i = chain[rank];
      const ObjectRecord* r = ObjectRecordAt(list, i);
      const bool selected = (r->flags & kObjSelected) && !(r->flags & kObjLocked);
      const bool linked = (r->flags & kObjLinkedToChart) &&
                          std::find(charts.begin(), charts.end(), r->chartId) != charts.end();
      if (!selected && !linked) continue;
      if (CopyObjectRecord(port, list, i, copy, 0) < 0) {
        NeutralizeSavedCharts(copy);
        DisposeObjectList(nullptr, copy, 1);
        copy = nullptr;
        break;
      }
      r = ObjectRecordAt(list, i);
      Handle kept = IsChartKind(r->kind) ? KeepChartOfObject(port, list, i) : nullptr;
      rows.push_back(RemovalRow{int16_t(rank), -1, ToSlot(kept), i});
    }
  }
  if (copy && IsUndoRecord(record)) {
    DisposeSavedList(record);
    DisposeRemovalRows(record);
    UndoRecord h = Header(record);
    h.savedList = ToSlot(copy);
    PutHeader(record, h);
    PutRemovalRows(record, rows);
  } else {
    if (copy) {
      NeutralizeSavedCharts(copy);
      DisposeObjectList(nullptr, copy, 1);
    }
    for (const RemovalRow& row : rows) DisposeKeptChart(FromSlot<char*>(row.keptChart));
  }
  return DeleteSelectedObjects(port, list);
}

// Selects what the record's last restore put back: the slots it noted, else (a first undo of
// an addition) the chain from the free-list head remembered, from the first slot when the list
// was empty.
void SelectRestored(Handle list, Handle record) {
  bool noted = false;
  for (const RemovalRow& row : RemovalRowsOf(record))
    if (row.restoredAt >= 0) {
      SetSelected(list, row.restoredAt, true);
      noted = true;
    }
  if (noted) return;
  int16_t start = Header(record).savedFree;
  if (start < 0 && ObjectListHeaderOf(list)->head >= 0) start = 0;
  SelectChainFrom(list, start);
}

void DeleteRestoredObjects(GrafPtr port, Handle record) {
  Handle list = GetPortObjectList(port);
  if (!ObjectListHeaderOf(list)) return;
  for (int16_t i : ChainOf(list)) Repaint(port, ObjectRecordAt(list, i)->bounds);
  ClearSelectionFlags(port, list);
  SelectRestored(list, record);
  CutSelectionInto(port, list, record);
}

void UndoAddition(GrafPtr port, Handle record) {
  Handle list = GetPortObjectList(port);
  if (!ObjectListHeaderOf(list)) return;
  LRect sel{};
  if (GetSelectionBounds(port, list, &sel, 1, nullptr) >= 0) Repaint(port, sel);
  DeselectAllObjects(port, list);
  SelectRestored(list, record);
  // The cut keeps the objects for the redo in this record.
  CutSelectionInto(port, list, record);
}

// A text's new style refits its frame, which the attribute block does not hold: the frames of
// the texts an attribute step keeps follow its entries, so the step gives the text back whole. A
// chart whose parts the step keeps keeps its frame the same way: a rebuild sets it from the parts.
struct TextExtent {
  LRect bounds;
  LRect geometry;
  bool kept = false;
};
constexpr Size kTextExtentSize = Size(sizeof(LRect) * 2);

Size TextExtentsAt(int32_t entries) { return Size(sizeof(UndoRecord) + size_t(entries) * sizeof(UndoEntry)); }

void PutTextExtents(Handle record, int32_t entries, const std::vector<TextExtent>& extents) {
  const Size base = TextExtentsAt(entries);
  pwml_SetHandleSize(record, base + Size(entries) * kTextExtentSize);
  if (pwml_MemError() != noErr) {
    pwml_SetHandleSize(record, base);
    return;
  }
  for (int32_t k = 0; k < entries; ++k) {
    // A frame not kept stays zero: the object keeps its own.
    const TextExtent e = size_t(k) < extents.size() && extents[size_t(k)].kept ? extents[size_t(k)] : TextExtent{};
    std::memcpy(*record + base + Size(k) * kTextExtentSize, &e.bounds, sizeof(LRect));
    std::memcpy(*record + base + Size(k) * kTextExtentSize + Size(sizeof(LRect)), &e.geometry, sizeof(LRect));
  }
}

// The frame kept for entry k, swapped with the object's; false when none is kept.
bool SwapTextExtent(Handle record, int32_t k, ObjectRecord* r) {
  const int32_t n = EntryCount(record);
  const Size at = TextExtentsAt(n) + Size(k) * kTextExtentSize;
  if (k < 0 || k >= n || pwml_GetHandleSize(record) < TextExtentsAt(n) + Size(n) * kTextExtentSize) return false;
  LRect kept[2];
  std::memcpy(kept, *record + at, sizeof kept);
  const LRect none{};
  if (std::memcmp(&kept[0], &none, sizeof none) == 0 && std::memcmp(&kept[1], &none, sizeof none) == 0) return false;
  const LRect now[2] = {r->bounds, r->geometry};
  r->bounds = kept[0];
  r->geometry = kept[1];
  std::memcpy(*record + at, now, sizeof now);
  return true;
}

// Whether the list holds the members of a group of the page's list (or of a group in one).
bool IsGroupMemberList(Handle pageList, Handle list, int depth = 0) {
  if (!pageList || depth > 16) return false;
  for (int16_t i : ChainOf(pageList)) {
    const ObjectRecord* r = ObjectRecordAt(pageList, i);
    if (r->kind != kKindGroup || !(r->flags & kObjHasSubList)) continue;
    Handle members = FromSlot<char*>(r->data);
    if (members == list || IsGroupMemberList(members, list, depth + 1)) return true;
  }
  return false;
}

void SwapAttributes(GrafPtr port, Handle record) {
  const int32_t n = EntryCount(record);
  for (int32_t k = 0; k < n; ++k) {
    UndoEntry e = EntryAt(record, k);
    Handle list = FromSlot<char*>(e.list);
    const int16_t index = int16_t(uint16_t(e.index) & ~kUndoEntryFlags);
    ObjectRecord* r = ObjectRecordAt(list, index);
    if (!InUse(r)) continue;
    // A group's members are never selected themselves: the group is.
    if (!IsGroupMemberList(GetPortObjectList(port), list)) r->flags |= kObjSelected;
    uint8_t block[32];
    std::memcpy(block, r->attributes, 32);
    std::memcpy(r->attributes, e.savedBlock, 32);
    std::memcpy(e.savedBlock, block, 32);
    if (r->kind == kKindArrow) {
      const uint32_t heads = r->flags & kUndoArrowHeads;
      r->flags = (r->flags & ~kUndoArrowHeads) | (e.savedHeads & kUndoArrowHeads);
      e.savedHeads = heads;
      PutEntry(record, k, e);
    }
    const uint16_t kind = r->kind;
    const int16_t chartId = r->chartId;
    Handle savedData = FromSlot<char*>(e.savedData);
    if (IsChartKind(kind) && (uint16_t(e.index) & kUndoEntryChartParts)) {
      const ChartKeep keep = ChartKeepOf(savedData);
      // Parts given back stand as the store says: its next build need not make them again.
      const bool traded = TradeChartParts(port, list, index, keep.parts);
      if (keep.settings) {
        Handle held = traded ? ExchangeChartSettingsStoreUnmarked(port, chartId, keep.settings)
                             : ExchangeChartSettingsStore(port, chartId, keep.settings);
        PutU32LE(reinterpret_cast<uint8_t*>(*savedData), ToSlot(held));
      }
      if ((r = ObjectRecordAt(list, index)) != nullptr) {
        const LRect before = r->bounds;
        SwapTextExtent(record, k, r);
        Repaint(port, before);
      }
      if (!traded) RegenerateChartNowForUndo(port, chartId);
    } else if (IsChartKind(kind)) {
      if (savedData) e.savedData = ToSlot(ExchangeChartSettingsStore(port, chartId, savedData));
      PutEntry(record, k, e);
      if (kind == kKindChartMultiples) {
        RegenerateChartForUndo(port, index);
      } else {
        RegenerateChartNowForUndo(port, chartId);
      }
    } else if (savedData && IsTextLike(r)) {
      Handle current = FromSlot<char*>(r->data);
      if (uint16_t(e.index) & kUndoEntryFlattened) {
        Handle restored = UnflattenObjectText(port, savedData);
        Handle flat = current ? FlattenObjectText(current) : nullptr;
        if (restored && (flat || !current)) {
          if ((r = ObjectRecordAt(list, index)) != nullptr) r->data = ToSlot(restored);
          DisposeObjectText(current);
          DisposeHandleChecked(savedData);
          e.savedData = ToSlot(flat);
        } else {
          DisposeObjectText(restored);
          DisposeHandleChecked(flat);
        }
      } else {
        r->data = ToSlot(savedData);
        e.savedData = ToSlot(current);
      }
      PutEntry(record, k, e);
      if ((r = ObjectRecordAt(list, index)) != nullptr) {
        const LRect before = r->bounds;
        if (SwapTextExtent(record, k, r)) Repaint(port, before);
      }
    } else {
      PutEntry(record, k, e);
    }
    if ((r = ObjectRecordAt(list, index)) != nullptr) Repaint(port, r->bounds);
  }
}

void SelectOnlyEntries(GrafPtr port, Handle record) {
  DeselectAllObjects(port, GetPortObjectList(port));
  const int32_t n = EntryCount(record);
  for (int32_t k = 0; k < n; ++k) {
    const UndoEntry e = EntryAt(record, k);
    SetSelected(FromSlot<char*>(e.list), int16_t(uint16_t(e.index) & ~kUndoEntryFlags), true);
  }
}

void SwapPositions(GrafPtr port, Handle record) {
  SelectOnlyEntries(port, record);
  const int32_t n = EntryCount(record);
  for (int32_t k = 0; k < n; ++k) {
    UndoEntry e = EntryAt(record, k);
    Handle list = FromSlot<char*>(e.list);
    const int16_t index = int16_t(uint16_t(e.index) & ~kUndoEntryFlags);
    ObjectRecord* r = ObjectRecordAt(list, index);
    if (!InUse(r)) continue;
    LRect saved;
    std::memcpy(&saved, e.savedBlock, sizeof saved);
    const LRect current = r->bounds;
    if (r->kind == kKindChartMultiples) {
      r->bounds = saved;
    } else {
      MoveObjectByOffset(port, list, index, saved.left - current.left, saved.top - current.top);
    }
    std::memcpy(e.savedBlock, &current, sizeof current);
    PutEntry(record, k, e);
    Repaint(port, current);
    if ((r = ObjectRecordAt(list, index)) != nullptr) Repaint(port, r->bounds);
  }
}

// ---- the charts of a resize step ----
// A chart drawn again at a mapped size lays its texts out afresh and does not come back to the
// size it had: a resize step keeps the charts of the selection, in groups too, as drawn on each
// side, and puts them back after the mapping.

std::map<Handle, std::vector<DrawnChartKeep>>& ResizeChartKeeps() {
  static std::map<Handle, std::vector<DrawnChartKeep>> keeps;
  return keeps;
}

bool IsKeptChart(const ObjectRecord* r) {
  return InUse(r) && (r->kind == kKindChart || r->kind == kKindChart3D) && (r->flags & kObjHasSubList) &&
         r->chartId > 0;
}

bool KeepChartAt(GrafPtr port, Handle list, int16_t index, std::vector<DrawnChartKeep>* out) {
  const ObjectRecord* r = ObjectRecordAt(list, index);
  if (!IsKeptChart(r)) return false;
  const ObjectRecord chart = *r;
  DrawnChartKeep keep;
  keep.chartId = chart.chartId;
  keep.parts = CopyPartsInPlace(port, FromSlot<char*>(chart.data));
  keep.store = keep.parts ? CopyChartSettingsStore(port, chart.chartId) : nullptr;
  if (!keep.parts || !keep.store) {
    if (keep.parts) DisposeObjectList(nullptr, keep.parts, 1);
    return false;
  }
  keep.record.resize(sizeof chart);
  std::memcpy(keep.record.data(), &chart, sizeof chart);
  out->push_back(std::move(keep));
  return true;
}

// The charts of the list's objects (every one, or the selected ones), groups looked into.
void KeepChartsIn(GrafPtr port, Handle list, bool selectedOnly, std::vector<DrawnChartKeep>* out) {
  for (int16_t i : ChainOf(list)) {
    const ObjectRecord* r = ObjectRecordAt(list, i);
    if (!InUse(r) || (selectedOnly && !(r->flags & kObjSelected))) continue;
    if (r->kind == kKindGroup && (r->flags & kObjHasSubList)) {
      KeepChartsIn(port, FromSlot<char*>(r->data), false, out);
      continue;
    }
    KeepChartAt(port, list, i, out);
  }
}

// The list and index of the chart object showing chartId in list or its groups.
bool FindChartIn(Handle list, int16_t chartId, Handle* where, int16_t* index) {
  for (int16_t i : ChainOf(list)) {
    const ObjectRecord* r = ObjectRecordAt(list, i);
    if (!InUse(r)) continue;
    if (IsKeptChart(r) && r->chartId == chartId) {
      *where = list;
      *index = i;
      return true;
    }
    if (r->kind == kKindGroup && (r->flags & kObjHasSubList) && FindChartIn(FromSlot<char*>(r->data), chartId, where, index))
      return true;
  }
  return false;
}

// The kept chart and the one on the page trade places; the keep then holds the page's.
void TradeKeptChart(GrafPtr port, DrawnChartKeep& keep) {
  Handle list = nullptr;
  int16_t index = -1;
  if (keep.record.size() != sizeof(ObjectRecord) || !FindChartIn(GetPortObjectList(port), keep.chartId, &list, &index))
    return;
  if (!TradeChartParts(port, list, index, keep.parts)) return;
  keep.store = ExchangeChartSettingsStoreUnmarked(port, keep.chartId, keep.store);
  ObjectRecord then;
  std::memcpy(&then, keep.record.data(), sizeof then);
  if (ObjectRecord* now = ObjectRecordAt(list, index)) TradeChartRecord(port, now, &then);
  std::memcpy(keep.record.data(), &then, sizeof then);
}

// Each group of the list takes its members' union again, inner groups first.
void RefitGroupsIn(GrafPtr port, Handle list, bool selectedOnly) {
  for (int16_t i : ChainOf(list)) {
    ObjectRecord* r = ObjectRecordAt(list, i);
    if (!InUse(r) || r->kind != kKindGroup || !(r->flags & kObjHasSubList)) continue;
    if (selectedOnly && !(r->flags & kObjSelected)) continue;
    Handle members = FromSlot<char*>(r->data);
    RefitGroupsIn(port, members, false);
    LRect bounds{};
    if (GetSelectionBounds(port, members, &bounds, 0, nullptr) < 0) continue;
    r = ObjectRecordAt(list, i);
    r->bounds = r->geometry = bounds;
  }
}

void DisposeResizeRoutine(Handle record) {
  auto& keeps = ResizeChartKeeps();
  if (auto it = keeps.find(record); it != keeps.end()) {
    DisposeDrawnCharts(it->second);
    keeps.erase(it);
  }
  DisposeEntriesRoutine(record);
}

void SwapSize(GrafPtr port, Handle record) {
  SelectOnlyEntries(port, record);
  Handle list = GetPortObjectList(port);
  LRect current{};
  if (GetSelectionBounds(port, list, &current, 1, nullptr) < 0) return;
  auto& keeps = ResizeChartKeeps();
  const auto kept = keeps.find(record);
  std::vector<DrawnChartKeep> shown;
  if (kept != keeps.end()) KeepChartsIn(port, list, true, &shown);
  list = GetPortObjectList(port);
  TrackData td;
  std::memset(&td, 0, sizeof td);
  td.previousRect = current;
  td.trackedRect = Header(record).savedRect;
  for (int16_t i : ChainOf(list)) {
    if (!(ObjectRecordAt(list, i)->flags & kObjSelected)) continue;
    ReshapeBlock block{&td, list, i, LPoint{0, 0}};
    const SInt8 state = pwml_HGetState(list);
    pwml_HLock(list);
    SendToRecord(port, list, i, kObjMsgResize, &block);
    pwml_HSetState(list, state);
  }
  if (kept != keeps.end()) {
    for (DrawnChartKeep& keep : kept->second) TradeKeptChart(port, keep);
    DisposeDrawnCharts(kept->second);
    kept->second = std::move(shown);
    RefitGroupsIn(port, GetPortObjectList(port), true);
  }
  Repaint(port, current);
  Repaint(port, Header(record).savedRect);
  UndoRecord h = Header(record);
  h.savedRect = current;
  PutHeader(record, h);
}

void SwapReshape(GrafPtr port, Handle record) {
  const int32_t n = EntryCount(record);
  for (int32_t k = 0; k < n; ++k) {
    UndoEntry e = EntryAt(record, k);
    Handle list = FromSlot<char*>(e.list);
    const int16_t index = int16_t(uint16_t(e.index) & ~kUndoEntryFlags);
    ObjectRecord* r = ObjectRecordAt(list, index);
    if (!InUse(r)) continue;
    r->flags = (r->flags | kObjSelected) & ~kReshapeEditing;
    const LRect oldBounds = r->bounds;
    LRect geometry;
    std::memcpy(&geometry, e.savedBlock, sizeof geometry);
    const LRect current = r->geometry;
    std::memcpy(e.savedBlock, &current, sizeof current);
    uint8_t word[2];
    std::memcpy(word, r->attributes + 16, 2);
    std::memcpy(r->attributes + 16, e.savedBlock + 16, 2);
    std::memcpy(e.savedBlock + 16, word, 2);
    r->geometry = geometry;
    if (!(r->flags & kObjHasSubList)) {
      const uint32_t data = r->data;
      r->data = e.savedData;
      e.savedData = data;
    }
    // The kinds whose bounds follow their points or arc parameters recompute them when drawn
    // again; the bounds here are those of the restored geometry.
    LRect bounds = geometry;
    NormalizeLRect(&bounds);
    r->bounds = bounds;
    PutEntry(record, k, e);
    Repaint(port, oldBounds);
    Repaint(port, bounds);
  }
  ClearSelectionFlags(port, GetPortObjectList(port));
}

void SwapRotation(GrafPtr port, Handle record, bool undo) {
  Handle list = GetPortObjectList(port);
  const ObjectListHeader* lh = ObjectListHeaderOf(list);
  Handle table = FromSlot<char*>(Header(record).savedHandle);
  if (!lh || !table) return;
  const int16_t action = AbsAction(Header(record).action);
  const int32_t rows = int32_t(pwml_GetHandleSize(table) / Size(sizeof(LinkRow)));
  const int32_t n = std::min<int32_t>(rows, int32_t(lh->capacity));
  std::vector<std::pair<int16_t, int16_t>> angles;  // index, angle to turn to
  for (int16_t i = 0; i < n; ++i) {
    ObjectRecord* r = ObjectRecordAt(list, i);
    if (!InUse(r)) continue;
    LinkRow row;
    std::memcpy(&row, *table + size_t(i) * sizeof row, sizeof row);
    r->flags = (r->flags & ~kObjSelected) | (row.flags & kObjSelected);
    if (action == 33 && (r->flags & kObjSelected)) {
      angles.push_back({i, row.second});
      row.second = AngleOf(r);
      std::memcpy(*table + size_t(i) * sizeof row, &row, sizeof row);
    }
  }
  if (action == 33) {
    for (const auto& [i, angle] : angles) {
      const ObjectRecord* r = ObjectRecordAt(list, i);
      SendRotate(port, list, i, uint16_t(angle + 100), r->geometry);
    }
    return;
  }
  uint16_t code = 0;
  switch (action) {
    case 29: code = 2; break;
    case 30: code = 3; break;
    case 31: code = undo ? 1 : 0; break;
    default: code = undo ? 0 : 1; break;
  }
  LRect ref{};
  if (GetSelectionBounds(port, list, &ref, 1, nullptr) < 0) return;
  for (int16_t i : ChainOf(list))
    if (ObjectRecordAt(list, i)->flags & kObjSelected) SendRotate(port, list, i, code, ref);
}

void SwapOrder(GrafPtr port, Handle record) {
  Handle list = GetPortObjectList(port);
  Handle table = FromSlot<char*>(Header(record).savedHandle);
  ObjectListHeader* lh = ObjectListHeaderOf(list);
  if (!lh || !table) return;
  const int32_t rows = int32_t(pwml_GetHandleSize(table) / Size(sizeof(LinkRow)));
  const int32_t n = std::min<int32_t>(rows, int32_t(lh->capacity));
  for (int16_t i = 0; i < n; ++i) {
    ObjectRecord* r = ObjectRecordAt(list, i);
    LinkRow row;
    std::memcpy(&row, *table + size_t(i) * sizeof row, sizeof row);
    const LinkRow current{r->next, r->prev, r->flags};
    r->next = row.next;
    r->prev = row.second;
    r->flags = row.flags;
    std::memcpy(*table + size_t(i) * sizeof row, &current, sizeof current);
    if (InUse(r)) Repaint(port, r->bounds);
  }
  lh = ObjectListHeaderOf(list);
  UndoRecord h = Header(record);
  // Packed fields: exchanged through copies.
  const int16_t head = lh->head, tail = lh->tail, freeHead = lh->freeHead;
  lh->head = h.savedHead;
  lh->tail = h.savedTail;
  lh->freeHead = h.savedFree;
  h.savedHead = head;
  h.savedTail = tail;
  h.savedFree = freeHead;
  PutHeader(record, h);
}

void SwapChartSettings(GrafPtr port, Handle record) {
  UndoRecord h = Header(record);
  if (h.savedHead >= 0) SetCurrentElement(port, h.savedHead);
  Handle sel = GetPortSelectionRecord(port);
  if (!sel || !*sel) return;
  // The chart whose settings were copied, whatever the selection became since.
  const int16_t chartId = h.savedTail > 0 ? h.savedTail : reinterpret_cast<const SelectionRecord*>(*sel)->chartId;
  Handle saved = FromSlot<char*>(h.savedHandle);
  Handle list = GetPortObjectList(port);
  const int16_t index = ChartObjectIndex(list, chartId);
  ChartSettingsKeep keep{};
  const ObjectRecord* chart = index >= 0 ? ObjectRecordAt(list, index) : nullptr;
  // The parts go back as the page showed them; the store without the mark, or its next build
  // would make them again.
  const bool traded = ChartSettingsKeepOf(record, &keep) && InUse(chart) &&
                      (chart->kind == kKindChart || chart->kind == kKindChart3D) &&
                      TradeChartParts(port, list, index, FromSlot<char*>(keep.parts));
  if (saved)
    h.savedHandle = ToSlot(traded ? ExchangeChartSettingsStoreUnmarked(port, chartId, saved)
                                  : ExchangeChartSettingsStore(port, chartId, saved));
  LRect frame{};
  if (GetInstalledChartFrame(port, chartId, &frame)) {
    SetInstalledChartFrame(port, chartId, &h.savedRect);
    h.savedRect = frame;
  }
  PutHeader(record, h);
  if (traded) {
    if (ObjectRecord* r = ObjectRecordAt(list, index)) TradeChartRecord(port, r, &keep.chart);
    PutChartSettingsKeep(record, keep);
    return;
  }
  RegenerateChartNowForUndo(port, chartId);
}

void SwapChartFrame(GrafPtr port, Handle record) {
  UndoRecord h = Header(record);
  Handle sel = GetPortSelectionRecord(port);
  if (!sel || !*sel) return;
  const int16_t chartId = reinterpret_cast<const SelectionRecord*>(*sel)->chartId;
  LRect frame{};
  if (!GetInstalledChartFrame(port, chartId, &frame)) return;
  SetInstalledChartFrame(port, chartId, &h.savedRect);
  h.savedRect = frame;
  PutHeader(record, h);
  RefreshChartLayout(port);
}

void SwapChartData(GrafPtr port, Handle record) {
  UndoRecord h = Header(record);
  Handle saved = FromSlot<char*>(h.savedHandle);
  if (!saved) return;
  h.savedHandle = ToSlot(ExchangeCanvasChartData(port, saved));
  PutHeader(record, h);
  Handle sel = GetPortSelectionRecord(port);
  if (sel && *sel) RegenerateChartNowForUndo(port, reinterpret_cast<const SelectionRecord*>(*sel)->chartId);
}

void SwapBackground(GrafPtr port, Handle record) {
  Handle sel = GetPortSelectionRecord(port);
  if (EntryCount(record) < 1 || !sel || !*sel) return;
  UndoEntry e = EntryAt(record, 0);
  SelectionRecord* s = reinterpret_cast<SelectionRecord*>(*sel);
  uint32_t values[2] = {s->layoutList, s->backgroundList};
  uint32_t saved[2];
  std::memcpy(saved, e.savedBlock, sizeof saved);
  s->layoutList = saved[0];
  s->backgroundList = saved[1];
  std::memcpy(e.savedBlock, values, sizeof values);
  PutEntry(record, 0, e);
  Rect r = port->portRect;
  r.top += 1;
  r.left += 1;
  r.bottom -= 5;
  r.right -= 5;
  InvalCanvasRect(port, &r);
  SetDocDirty(1);
}

void SwapCanvasSize(GrafPtr port, Handle record) {
  WindowRecord* w = WindowOf(port);
  if (!w) return;
  UndoRecord h = Header(record);
  const int16_t across = w->pagesAcross, down = w->pagesDown;
  const int16_t savedAcross = int16_t(h.savedRect.bottom), savedDown = int16_t(h.savedRect.right);
  h.savedRect.bottom = across;
  h.savedRect.right = down;
  PutHeader(record, h);
  SetDocumentPages(port, savedAcross, savedDown, true);
}

// The selected objects of the list put at the places given (counted from the back, in the order
// after the move), in their own order; any beyond the places follow the last one placed.
void PutSelectionAtPlaces(GrafPtr port, Handle list, std::vector<int16_t> places) {
  std::vector<int16_t> moved, order;
  for (int16_t i : ChainOf(list)) (ObjectRecordAt(list, i)->flags & kObjSelected ? moved : order).push_back(i);
  if (moved.empty() || places.empty()) return;
  std::sort(places.begin(), places.end());
  size_t at = 0;
  for (size_t k = 0; k < moved.size(); ++k) {
    at = std::min(k < places.size() ? size_t(std::max<int16_t>(places[k], 0)) : at + 1, order.size());
    order.insert(order.begin() + std::ptrdiff_t(at), moved[k]);
  }
  for (size_t k = 0; k < order.size(); ++k) {
    ObjectRecord* r = ObjectRecordAt(list, order[k]);
    r->prev = k ? order[k - 1] : int16_t(-1);
    r->next = k + 1 < order.size() ? order[k + 1] : int16_t(-1);
  }
  ObjectListHeader* h = ObjectListHeaderOf(list);
  h->head = order.front();
  h->tail = order.back();
  Rect whole = port->portRect;
  InvalCanvasRect(port, &whole);
}

// What a grouping record keeps beside its entries, in its saved handle as three counted rows of
// 16-bit values: the places its objects had before the edit, the slots of the group side (the
// group made, or the groups taken apart) and the slots of the members' side in drawing order.
struct GroupingKeep {
  std::vector<int16_t> places, groups, members;
};

GroupingKeep GroupingKeepOf(Handle record) {
  GroupingKeep out;
  Handle table = FromSlot<char*>(Header(record).savedHandle);
  if (!table || !*table) return out;
  std::vector<int16_t> all(size_t(pwml_GetHandleSize(table)) / sizeof(int16_t));
  if (!all.empty()) std::memcpy(all.data(), *table, all.size() * sizeof(int16_t));
  size_t at = 0;
  for (std::vector<int16_t>* row : {&out.places, &out.groups, &out.members}) {
    if (at >= all.size()) break;
    const size_t n = std::min(size_t(std::max<int16_t>(all[at], 0)), all.size() - at - 1);
    row->assign(all.begin() + std::ptrdiff_t(at + 1), all.begin() + std::ptrdiff_t(at + 1 + n));
    at += 1 + n;
  }
  return out;
}

void PutGroupingKeep(Handle record, const GroupingKeep& keep) {
  std::vector<int16_t> all;
  for (const std::vector<int16_t>* row : {&keep.places, &keep.groups, &keep.members}) {
    all.push_back(int16_t(row->size()));
    all.insert(all.end(), row->begin(), row->end());
  }
  Handle table = pwml_NewHandle(Size(all.size() * sizeof(int16_t)));
  if (table) std::memcpy(*table, all.data(), all.size() * sizeof(int16_t));
  ReplaceSavedHandle(record, table);
}

// The slots of the list's selected objects, in drawing order.
std::vector<int16_t> SelectedSlots(Handle list) {
  std::vector<int16_t> out;
  for (int16_t i : ChainOf(list))
    if (ObjectRecordAt(list, i)->flags & kObjSelected) out.push_back(i);
  return out;
}

// A step acts on the objects the record names (those the step before left selected), whatever
// the person selected since; an undo puts them back where they were in the drawing order.
void Regroup(GrafPtr port, Handle record, bool group, bool undo) {
  Handle list = GetPortObjectList(port);
  if (EntryCount(record) > 0) {
    DeselectAllObjects(port, list);
    for (int32_t k = 0; k < EntryCount(record); ++k) {
      const UndoEntry e = EntryAt(record, k);
      ObjectRecord* r = FromSlot<char*>(e.list) == list ? ObjectRecordAt(list, e.index) : nullptr;
      if (!InUse(r)) continue;
      r->flags |= kObjSelected;
      Repaint(port, r->bounds);
    }
  }
  if (CountObjects(list, true) == 0) return;
  const GroupingKeep keep = GroupingKeepOf(record);
  FreeSlotsFirst(list, group ? keep.groups : keep.members);
  if (group) GroupSelectedObjects(port);
  else UngroupSelectedObjects(port);
  if (undo) PutSelectionAtPlaces(port, list, keep.places);
  SaveObjectsForUndo(port, record, AbsAction(Header(record).action));
}

// ---- the whole page ----

// The page's links to its layout and background, kept in the record's rectangle.
LRect PageLinksOf(GrafPtr port) {
  Handle link = GetPortSelectionRecord(port);
  if (!link || !*link || pwml_GetHandleSize(link) < kPageLinkRecordSize) return LRect{0, -1, -1, 0};
  return LRect{int32_t(GetU32LE(*link + kPageLinkBackgroundDrawing)), GetI16LE(*link + kPageLinkBackgroundId),
               GetI16LE(*link + kPageLinkLayoutId), 0};
}

void PutPageLinks(GrafPtr port, const LRect& links) {
  Handle link = GetPortSelectionRecord(port);
  if (!link || !*link || pwml_GetHandleSize(link) < kPageLinkRecordSize) return;
  PutU32LE(*link + kPageLinkBackgroundDrawing, uint32_t(links.top));
  PutU16LE(*link + kPageLinkBackgroundId, uint16_t(links.left));
  PutU16LE(*link + kPageLinkLayoutId, uint16_t(links.bottom));
}

// A copy of every object of the list in drawing order, each row with the parts of its chart;
// false, keeping nothing, when memory runs out.
bool CopyWholeList(GrafPtr port, Handle list, Handle* copyOut, std::vector<RemovalRow>* rowsOut) {
  Handle copy = nullptr;
  if (!NewObjectList(&copy)) return false;
  std::vector<RemovalRow> rows;
  const std::vector<int16_t> chain = ChainOf(list);
  for (size_t rank = 0; rank < chain.size(); ++rank) {
    if (CopyObjectRecord(port, list, chain[rank], copy, 0) < 0) {
      NeutralizeSavedCharts(copy);
      DisposeObjectList(nullptr, copy, 1);
      for (const RemovalRow& row : rows) DisposeKeptChart(FromSlot<char*>(row.keptChart));
      return false;
    }
    const ObjectRecord* r = ObjectRecordAt(list, chain[rank]);
    Handle kept = IsChartKind(r->kind) ? KeepChartOfObject(port, list, chain[rank]) : nullptr;
    rows.push_back(RemovalRow{int16_t(rank), -1, ToSlot(kept), chain[rank]});
  }
  *copyOut = copy;
  *rowsOut = std::move(rows);
  return true;
}

void SnapshotPage(GrafPtr port, Handle record) {
  Handle copy = nullptr;
  std::vector<RemovalRow> rows;
  if (!CopyWholeList(port, GetPortObjectList(port), &copy, &rows)) return;
  UndoRecord h = Header(record);
  h.savedList = ToSlot(copy);
  h.savedRect = PageLinksOf(port);
  PutHeader(record, h);
  PutRemovalRows(record, rows);
}

// The page's objects, charts and links and the record's swap places: the page shows what the
// record kept, the record keeps what the page showed. Nothing changes when the copy of the
// page cannot be made.
void ExchangePage(GrafPtr port, Handle record) {
  Handle list = GetPortObjectList(port);
  Handle saved = FromSlot<char*>(Header(record).savedList);
  if (!ObjectListHeaderOf(list) || !ObjectListHeaderOf(saved) || MemoryIsLow()) return;
  Handle now = nullptr;
  std::vector<RemovalRow> nowRows;
  if (!CopyWholeList(port, list, &now, &nowRows)) return;
  const std::vector<RemovalRow> savedRows = RemovalRowsOf(record);
  // Every object goes, locked ones too: the copy holds them.
  for (int16_t i : ChainOf(list)) {
    const LRect bounds = ObjectRecordAt(list, i)->bounds;
    Repaint(port, bounds);
    // Looked up again: the repaint may move the list.
    ObjectRecord* r = ObjectRecordAt(GetPortObjectList(port), i);
    r->flags = (r->flags & ~kObjLocked) | kObjSelected;
  }
  DeleteSelectedObjects(port, list);
  list = GetPortObjectList(port);
  const std::vector<int16_t> chain = ChainOf(saved);
  for (size_t k = 0; k < chain.size(); ++k) {
    Handle kept = k < savedRows.size() ? FromSlot<char*>(savedRows[k].keptChart) : nullptr;
    if (!RestoreKeptChart(port, kept)) continue;
    const int16_t n = CopyObjectRecord(port, saved, chain[k], list, 0);
    if (n < 0) break;
    const ObjectRecord* r = ObjectRecordAt(list, n);
    const LRect bounds = r->bounds;
    if (IsChartKind(r->kind)) {
      const int16_t chartId = r->chartId;
      const uint32_t subList = (r->flags & kObjHasSubList) ? r->data : 0;
      UpdateChartInfo(chartId, n, list, FromSlot<char*>(subList));
    }
    Repaint(port, bounds);
  }
  // The record now keeps the page as it was before this step.
  const LRect links = Header(record).savedRect;
  DisposeSavedList(record);
  DisposeRemovalRows(record);
  UndoRecord h = Header(record);
  h.savedList = ToSlot(now);
  h.savedRect = PageLinksOf(port);
  PutHeader(record, h);
  PutRemovalRows(record, nowRows);
  PutPageLinks(port, links);
  if (CountObjects(list, false) > 0) RenumberTextObjects(port, list);
  Rect whole = port->portRect;
  InvalCanvasRect(port, &whole);
  SetDocDirty(1);
}

// The page grid a record keeps in its last byte: pages across in the high half, down in the low;
// 0 for none. Fifteen pages a side fit.
uint8_t PackedGridOf(GrafPtr port) {
  const WindowRecord* w = WindowOf(port);
  if (!w || w->pagesAcross < 1 || w->pagesDown < 1 || w->pagesAcross > 15 || w->pagesDown > 15) return 0;
  return uint8_t(w->pagesAcross << 4 | w->pagesDown);
}

bool KeepsGrid(int16_t action) {
  const UndoGroup g = UndoGroupOfAction(action);
  return g != UndoGroup::kCanvasSize && g != UndoGroup::kNotKept;
}

void PutGrid(GrafPtr port, uint8_t packed) {
  if (!packed || packed == PackedGridOf(port)) return;
  ++gGridHeld;
  RequestPageGrid(port, int16_t(packed >> 4), int16_t(packed & 15));
  --gGridHeld;
}

int16_t RunUndoStep(Handle record, bool undo) {
  if (!record || !*record) return 1;
  GrafPtr port = PortOf(record);
  if (!port) return 0;
  GrafPtr saved = nullptr;
  pwml_GetPort(&saved);
  pwml_MacSetPort(port);
  const int16_t action = AbsAction(Header(record).action);
  // A chart the step draws again may grow the canvas: that growth is this step's, and the step
  // leaves the grid as it was on its other side.
  const uint8_t gridNow = PackedGridOf(port);
  ++gUndoStepDepth;
  int16_t result = 1;
  switch (UndoGroupOfAction(action)) {
    case UndoGroup::kRemoval:
      if (undo) RestoreSavedObjects(port, record);
      else DeleteRestoredObjects(port, record);
      break;
    case UndoGroup::kAddition:
      if (undo) UndoAddition(port, record);
      else RestoreSavedObjects(port, record);
      break;
    case UndoGroup::kAttributes:
      SwapAttributes(port, record);
      break;
    case UndoGroup::kPositions:
      SwapPositions(port, record);
      break;
    case UndoGroup::kResize:
      SwapSize(port, record);
      break;
    case UndoGroup::kReshape:
      SwapReshape(port, record);
      break;
    case UndoGroup::kTableAddition:
      if (undo) UndoAddition(port, record);
      SwapPositions(port, record);
      break;
    case UndoGroup::kRotation:
    case UndoGroup::kRotationAngle:
      SwapRotation(port, record, undo);
      break;
    case UndoGroup::kOrder:
      SwapOrder(port, record);
      break;
    case UndoGroup::kGrouping:
      // Undoing a grouping ungroups; undoing an ungrouping groups.
      Regroup(port, record, (action == 60) == undo, undo);
      break;
    case UndoGroup::kChartSettings:
      SwapChartSettings(port, record);
      break;
    case UndoGroup::kChartFrame:
      SwapChartFrame(port, record);
      break;
    case UndoGroup::kChartData:
      SwapChartData(port, record);
      break;
    case UndoGroup::kBackground:
      SwapBackground(port, record);
      break;
    case UndoGroup::kCanvasSize:
      SwapCanvasSize(port, record);
      break;
    case UndoGroup::kPageContents:
      ExchangePage(port, record);
      break;
    case UndoGroup::kNotKept:
      result = 0;
      break;
  }
  if (KeepsGrid(action) && record && *record) {
    UndoRecord h = Header(record);
    if (h.gridBefore && gridNow) {
      PutGrid(port, h.gridBefore);
      h.gridBefore = gridNow;
      PutHeader(record, h);
    }
  }
  --gUndoStepDepth;
  pwml_MacSetPort(saved);
  UpdateSelectionInfo(port);
  ShowSelectionAttributes(port);
  return result;
}

}  // namespace

void InstallObjectUndoRecordTest() { SetObjectUndoRecordTest(IsUndoRecord); }

std::vector<DrawnChartKeep> KeepDrawnCharts(GrafPtr port) {
  std::vector<DrawnChartKeep> out;
  Handle list = GetPortObjectList(port);
  for (int16_t i : ChainOf(list)) {
    const ObjectRecord* r = ObjectRecordAt(list, i);
    if (!InUse(r) || (r->kind != kKindChart && r->kind != kKindChart3D) || !(r->flags & kObjHasSubList) ||
        r->chartId <= 0)
      continue;
    const ObjectRecord chart = *r;
    DrawnChartKeep keep;
    keep.chartId = chart.chartId;
    keep.parts = CopyPartsInPlace(port, FromSlot<char*>(chart.data));
    keep.store = keep.parts ? CopyChartSettingsStore(port, chart.chartId) : nullptr;
    if (!keep.parts || !keep.store) {
      if (keep.parts) DisposeObjectList(nullptr, keep.parts, 1);
      continue;
    }
    keep.record.resize(sizeof chart);
    std::memcpy(keep.record.data(), &chart, sizeof chart);
    out.push_back(std::move(keep));
    list = GetPortObjectList(port);
  }
  return out;
}

void TradeDrawnCharts(GrafPtr port, std::vector<DrawnChartKeep>& kept) {
  for (DrawnChartKeep& keep : kept) {
    Handle list = GetPortObjectList(port);
    const int16_t index = keep.parts ? ChartObjectIndex(list, keep.chartId) : int16_t(-1);
    const ObjectRecord* r = index >= 0 ? ObjectRecordAt(list, index) : nullptr;
    if (!InUse(r) || (r->kind != kKindChart && r->kind != kKindChart3D) || keep.record.size() != sizeof(ObjectRecord))
      continue;
    if (!TradeChartParts(port, list, index, keep.parts)) continue;
    keep.store = ExchangeChartSettingsStoreUnmarked(port, keep.chartId, keep.store);
    ObjectRecord then;
    std::memcpy(&then, keep.record.data(), sizeof then);
    if (ObjectRecord* now = ObjectRecordAt(GetPortObjectList(port), index)) TradeChartRecord(port, now, &then);
    std::memcpy(keep.record.data(), &then, sizeof then);
  }
}

void DisposeDrawnCharts(std::vector<DrawnChartKeep>& kept) {
  for (DrawnChartKeep& keep : kept) {
    if (keep.parts) DisposeObjectList(nullptr, keep.parts, 1);
    if (keep.store) DisposeHandleChecked(keep.store);
  }
  kept.clear();
}

namespace {

// The document's page entries, copied: a caller may move memory before it reads them.
std::vector<PageEntry> PageEntriesOfPort(GrafPtr port) {
  std::vector<PageEntry> out;
  const WindowRecord* w = port ? WindowRecordOf(GetPortWindowRecord(port)) : nullptr;
  Handle doc = w ? FromSlot<char*>(w->docRecord) : nullptr;
  if (!doc || !*doc || pwml_GetHandleSize(doc) < Size(kDocRecordHeaderSize)) return out;
  const DocRecord* d = DocRecordOf(doc);
  Handle pages = FromSlot<char*>(d->pageList);
  const int16_t count = d->pageCount;
  if (!pages || !*pages || count <= 0 || pwml_GetHandleSize(pages) < Size(count) * Size(sizeof(PageEntry))) return out;
  out.resize(size_t(count));
  std::memcpy(out.data(), *pages, out.size() * sizeof(PageEntry));
  return out;
}

// The page's own port when its window is open and the port holds its record.
GrafPtr OpenPortOf(const PageEntry& page) {
  GrafPtr own = FromSlot<GrafPort>(page.port);
  if (!own || page.windowRecord == 0 || page.windowRecord == kClosedWindowRecord) return nullptr;
  Handle record = GetPortWindowRecord(own);
  return record && record == FromSlot<char*>(page.windowRecord) ? own : nullptr;
}

}  // namespace

std::vector<GrafPtr> OpenPagePorts(GrafPtr port) {
  std::vector<GrafPtr> out;
  for (const PageEntry& page : PageEntriesOfPort(port))
    if (GrafPtr own = OpenPortOf(page); own && std::find(out.begin(), out.end(), own) == out.end()) out.push_back(own);
  if (port && std::find(out.begin(), out.end(), port) == out.end()) out.insert(out.begin(), port);
  return out;
}

GrafPtr PortOfPageList(GrafPtr port, Handle list) {
  if (!list) return port;
  for (const PageEntry& page : PageEntriesOfPort(port)) {
    if (FromSlot<char*>(page.objectList) != list) continue;
    GrafPtr own = OpenPortOf(page);
    const WindowRecord* w = own ? WindowRecordOf(GetPortWindowRecord(own)) : nullptr;
    return w && FromSlot<char*>(w->objectList) == list ? own : port;
  }
  return port;
}

std::vector<int16_t> SelectionPlaces(GrafPtr port) {
  std::vector<int16_t> out;
  Handle list = GetPortObjectList(port);
  const std::vector<int16_t> chain = ChainOf(list);
  for (size_t k = 0; k < chain.size(); ++k)
    if (ObjectRecordAt(list, chain[k])->flags & kObjSelected) out.push_back(int16_t(k));
  return out;
}

std::vector<int16_t> SelectionSlots(GrafPtr port) { return SelectedSlots(GetPortObjectList(port)); }

void KeepGroupingPlaces(GrafPtr port, const std::vector<int16_t>& places, const std::vector<int16_t>& slots) {
  Handle record = GetPendingUndo(port);
  if (!record || !*record || UndoGroupOfAction(AbsAction(Header(record).action)) != UndoGroup::kGrouping) return;
  const int16_t action = AbsAction(Header(record).action);
  SaveObjectsForUndo(port, record, action);
  GroupingKeep keep;
  keep.places = places;
  const std::vector<int16_t> now = SelectionSlots(port);
  keep.groups = action == 60 ? slots : now;
  keep.members = action == 60 ? now : slots;
  PutGroupingKeep(record, keep);
}

void SetUndoPrepareWatcher(UndoPrepareWatcher watcher) { gWatcher = watcher; }

bool PageGrowthJoinsStep(GrafPtr port) {
  if (gUndoStepDepth > 0) return true;
  Handle record = GetPendingUndo(port);
  if (!IsUndoRecord(record)) return false;
  const UndoRecord h = Header(record);
  return h.taken && h.gridBefore && PortOf(record) == port && KeepsGrid(AbsAction(h.action));
}

void HoldPageGridSteps(bool hold) { gGridHeld += hold ? 1 : -1; }

bool PageGridStepsHeld() { return gGridHeld > 0; }

Handle GetPendingUndo(GrafPtr port) {
  const WindowRecord* w = WindowOf(port);
  return w ? FromSlot<char*>(w->toolTracking) : nullptr;
}

namespace {

int16_t PrepareRecord(GrafPtr port, int16_t action, bool offer) {
  if (gWatcher) gWatcher(port, action);
  ++gPreparedRecords;
  ClearToolTracking(port);
  if (const int16_t low = MemoryIsLow()) return low;
  Handle record = NewToolTracking(port, Size(sizeof(UndoRecord)));
  if (!record) return 0;
  {
    UndoRecord h = Header(record);
    h.action = action;
    h.undoRoutine = pwregistry::ProcedureIdOf(&UndoObjectAction);
    h.redoRoutine = pwregistry::ProcedureIdOf(&RedoObjectAction);
    h.savedHead = h.savedTail = h.savedFree = -1;
    if (KeepsGrid(action)) h.gridBefore = PackedGridOf(port);
    PutHeader(record, h);
  }
  // A record freed without its routine (the core ended under it) left its keeps behind; they
  // are not this record's.
  ResizeChartKeeps().erase(record);
  const int16_t code = AbsAction(action);
  Handle list = GetPortObjectList(port);
  auto setRoutine = [record](void (*routine)(Handle)) {
    UndoRecord h = Header(record);
    h.disposeRoutine = RoutineId(routine);
    PutHeader(record, h);
  };
  switch (UndoGroupOfAction(action)) {
    case UndoGroup::kRemoval:
    case UndoGroup::kAddition:
      setRoutine(DisposeSavedListRoutine);
      RememberListEnds(record, list);
      break;
    case UndoGroup::kAttributes:
    case UndoGroup::kPositions:
    case UndoGroup::kReshape:
      setRoutine(DisposeEntriesRoutine);
      SaveObjectsForUndo(port, record, code);
      break;
    case UndoGroup::kResize: {
      setRoutine(DisposeResizeRoutine);
      SaveObjectsForUndo(port, record, code);
      {
        std::vector<DrawnChartKeep> charts;
        KeepChartsIn(port, list, true, &charts);
        list = GetPortObjectList(port);
        if (!charts.empty()) ResizeChartKeeps()[record] = std::move(charts);
      }
      LRect bounds{};
      GetSelectionBounds(port, list, &bounds, 1, nullptr);
      UndoRecord h = Header(record);
      h.savedRect = bounds;
      PutHeader(record, h);
      break;
    }
    case UndoGroup::kTableAddition:
      setRoutine(DisposeListAndEntriesRoutine);
      SaveObjectsForUndo(port, record, code);
      RememberListEnds(record, list);
      break;
    case UndoGroup::kRotation:
      setRoutine(DisposeSavedListRoutine);
      SaveLinkTable(record, list, false);
      break;
    case UndoGroup::kRotationAngle:
      setRoutine(DisposeEntriesRoutine);
      SaveLinkTable(record, list, false);
      break;
    case UndoGroup::kOrder:
      SaveLinkTable(record, list, true);
      break;
    case UndoGroup::kGrouping:
      setRoutine(DisposeEntriesRoutine);
      SaveObjectsForUndo(port, record, code);
      break;
    case UndoGroup::kChartSettings: {
      Handle sel = GetPortSelectionRecord(port);
      const SelectionRecord s = sel && *sel ? *reinterpret_cast<const SelectionRecord*>(*sel) : SelectionRecord{};
      const int16_t chartId = sel && *sel ? CommandChartId(port, s) : int16_t(-1);
      LRect frame{};
      GetInstalledChartFrame(port, chartId, &frame);
      Handle copy = chartId > 0 ? CopyChartSettingsStore(port, chartId) : nullptr;
      UndoRecord h = Header(record);
      h.savedRect = frame;
      // The chart object, which SetCurrentElement takes from the page's list: the element picked
      // inside the chart is an index of the chart's own list. A chart only selected is no current
      // element: its undo keeps the selection (a chart made current loses its selected mark).
      h.savedHead = s.chartId > 0 ? ChartObjectIndex(list, chartId) : int16_t(-1);
      h.savedTail = chartId;
      h.savedHandle = ToSlot(copy);
      PutHeader(record, h);
      setRoutine(DisposeChartSettingsRoutine);
      KeepChartParts(port, record, chartId);
      break;
    }
    case UndoGroup::kChartFrame: {
      Handle sel = GetPortSelectionRecord(port);
      const int16_t chartId = sel && *sel ? reinterpret_cast<const SelectionRecord*>(*sel)->chartId : int16_t(-1);
      LRect frame{};
      GetInstalledChartFrame(port, chartId, &frame);
      UndoRecord h = Header(record);
      h.savedRect = frame;
      PutHeader(record, h);
      break;
    }
    case UndoGroup::kChartData: {
      Handle copy = CopyCanvasChartData(port);
      UndoRecord h = Header(record);
      h.savedHandle = ToSlot(copy);
      PutHeader(record, h);
      break;
    }
    case UndoGroup::kBackground: {
      pwml_SetHandleSize(record, Size(sizeof(UndoRecord) + sizeof(UndoEntry)));
      if (pwml_MemError() != noErr) break;
      UndoEntry e{};
      Handle sel = GetPortSelectionRecord(port);
      if (sel && *sel) {
        const SelectionRecord* s = reinterpret_cast<const SelectionRecord*>(*sel);
        const uint32_t values[2] = {s->layoutList, s->backgroundList};
        std::memcpy(e.savedBlock, values, sizeof values);
      }
      PutEntry(record, 0, e);
      UndoRecord h = Header(record);
      h.entryCount = 1;
      PutHeader(record, h);
      break;
    }
    case UndoGroup::kCanvasSize: {
      const WindowRecord* w = WindowOf(port);
      UndoRecord h = Header(record);
      h.savedRect.bottom = w ? w->pagesAcross : 0;
      h.savedRect.right = w ? w->pagesDown : 0;
      PutHeader(record, h);
      break;
    }
    case UndoGroup::kPageContents:
      setRoutine(DisposeSavedListRoutine);
      SnapshotPage(port, record);
      break;
    case UndoGroup::kNotKept:
      // Left pending unoffered; the next prepare or the window's clearing frees it. A port
      // without a window record could not hold it.
      if (GetPendingUndo(port) != record) DisposeToolTracking(record);
      return 0;
  }
  if (!offer) return GetPendingUndo(port) == record ? 1 : 0;
  return OfferUndoRecord(port, record);
}

}  // namespace

int16_t PrepareObjectUndo(GrafPtr port, int16_t action) { return PrepareRecord(port, action, true); }

int16_t PrepareObjectUndoHeld(GrafPtr port, int16_t action) { return PrepareRecord(port, action, false); }

namespace {

int16_t WithdrawRecord(GrafPtr port, Handle record) {
  const HWND window = GetPortNativeWindow(port);
  return window ? int16_t(pwmessages::SendMessage(window, PWM_WITHDRAWUNDO, reinterpret_cast<WPARAM>(port),
                                                  reinterpret_cast<LPARAM>(record)) != 0)
                : int16_t(0);
}

}  // namespace

bool IsNewestUndoStep(GrafPtr port, Handle record) {
  const HWND window = record ? GetPortNativeWindow(port) : 0;
  return window && pwmessages::SendMessage(window, PWM_ISNEWESTUNDO, reinterpret_cast<WPARAM>(port),
                                           reinterpret_cast<LPARAM>(record)) != 0;
}

uint32_t PreparedUndoRecords() { return gPreparedRecords; }

int16_t WithdrawPendingStep(GrafPtr port, int16_t action) {
  Handle record = GetPendingUndo(port);
  if (!IsUndoRecord(record) || !Header(record).taken || PortOf(record) != port) return 0;
  if (AbsAction(Header(record).action) != AbsAction(action)) return 0;
  return WithdrawRecord(port, record);
}

int16_t WithdrawCreationOf(GrafPtr port, int16_t index) {
  Handle record = GetPendingUndo(port);
  if (!IsUndoRecord(record) || !Header(record).taken) return 0;
  const UndoRecord h = Header(record);
  if (AbsAction(h.action) != kUndoActionCreate || h.savedFree != index) return 0;
  return WithdrawRecord(port, record);
}

int16_t OfferHeldUndo(GrafPtr port, bool keep) {
  Handle record = GetPendingUndo(port);
  // Something since may have put another record in its place, which is not this caller's.
  if (!IsUndoRecord(record) || Header(record).taken) return 0;
  if (keep) return OfferUndoRecord(port, record);
  ClearToolTracking(port);
  return 0;
}

void SaveObjectsForUndo(GrafPtr port, Handle record, int16_t action) {
  if (!record || !*record) return;
  action = AbsAction(action);
  DisposeUndoEntries(record);
  const bool attributes = IsAttributeAction(action);
  std::vector<Saved> saved;
  Gather(GetPortObjectList(port), attributes, false, &saved, 0);
  {
    UndoRecord h = Header(record);
    h.entryCount = 0;
    PutHeader(record, h);
  }
  pwml_SetHandleSize(record, Size(sizeof(UndoRecord) + saved.size() * sizeof(UndoEntry)));
  if (pwml_MemError() != noErr) return;
  std::memset(*record + sizeof(UndoRecord), 0, saved.size() * sizeof(UndoEntry));
  int32_t k = 0;
  std::vector<TextExtent> extents;
  for (const Saved& s : saved) {
    const ObjectRecord* r = ObjectRecordAt(s.list, s.index);
    if (!InUse(r)) continue;
    UndoEntry e{};
    e.index = s.index;
    e.list = ToSlot(s.list);
    const ObjectRecord copy = *r;
    Handle data = (copy.flags & kObjHasSubList) ? nullptr : FromSlot<char*>(copy.data);
    if (attributes) {
      extents.push_back(TextExtent{copy.bounds, copy.geometry, IsTextLike(&copy) && data && !IsChartKind(copy.kind)});
      std::memcpy(e.savedBlock, copy.attributes, 32);
      if (copy.kind == kKindArrow) e.savedHeads = copy.flags & kUndoArrowHeads;
      if (IsChartKind(copy.kind)) {
        Handle settings = CopyChartSettingsStore(port, copy.chartId);
        // The parts as the page shows them, which a rebuild from the settings need not give back.
        Handle parts = nullptr;
        if (copy.kind != kKindChartMultiples && (copy.flags & kObjHasSubList) &&
            !(parts = CopyPartsInPlace(port, FromSlot<char*>(copy.data))))
          parts = nullptr;
        Handle pair = parts ? NewChartKeep(settings, parts) : nullptr;
        if (pair) {
          e.index = int16_t(uint16_t(e.index) | kUndoEntryChartParts);
          e.savedData = ToSlot(pair);
          // The chart's extent is that of its parts: it goes back with them.
          extents.back().kept = true;
        } else {
          if (parts) DisposeObjectList(nullptr, parts, 1);
          e.savedData = ToSlot(settings);
        }
      } else if (IsTextLike(&copy) && data) {
        if (Handle flat = FlattenObjectText(data)) {
          e.index = int16_t(uint16_t(e.index) | kUndoEntryFlattened);
          e.savedData = ToSlot(flat);
        } else {
          e.savedData = ToSlot(CopyHandle(data));
        }
      }
    } else if (IsPositionAction(action)) {
      std::memcpy(e.savedBlock, &copy.bounds, sizeof copy.bounds);
    } else if (action == 45) {
      std::memcpy(e.savedBlock, &copy.geometry, sizeof copy.geometry);
      std::memcpy(e.savedBlock + 16, copy.attributes + 16, 2);
      e.savedData = ToSlot(data ? CopyHandle(data) : nullptr);
    }
    PutEntry(record, k++, e);
  }
  UndoRecord h = Header(record);
  h.entryCount = k;
  PutHeader(record, h);
  if (attributes) PutTextExtents(record, k, extents);
}

void DisposeUndoEntries(Handle record) {
  const int32_t n = EntryCount(record);
  for (int32_t k = 0; k < n; ++k) {
    UndoEntry e = EntryAt(record, k);
    Handle data = FromSlot<char*>(e.savedData);
    e.savedData = 0;
    PutEntry(record, k, e);
    if (uint16_t(e.index) & kUndoEntryChartParts) DisposeChartKeep(data);
    else if (data) DisposeHandleChecked(data);
  }
}

void DisposeSavedList(Handle record) {
  if (!record || !*record) return;
  UndoRecord h = Header(record);
  Handle list = FromSlot<char*>(h.savedList);
  h.savedList = 0;
  PutHeader(record, h);
  if (!list) return;
  NeutralizeSavedCharts(list);
  DisposeObjectList(nullptr, list, 1);
}

int16_t UndoObjectAction(Handle record) { return RunUndoStep(record, true); }
int16_t RedoObjectAction(Handle record) { return RunUndoStep(record, false); }

int16_t CutSelectionForUndo(GrafPtr port, Handle list) {
  Handle pending = GetPendingUndo(port);
  return CutSelectionInto(port, list, IsUndoRecord(pending) ? pending : nullptr);
}

int16_t DeleteSelectedObjects(GrafPtr port, Handle list) {
  const ObjectListHeader* lh = ObjectListHeaderOf(list);
  if (!lh) return 0;
  std::vector<int16_t> chain = ChainOf(list);
  std::vector<int16_t> charts;
  for (int16_t i : chain) {
    const ObjectRecord* r = ObjectRecordAt(list, i);
    if ((r->flags & kObjSelected) && !(r->flags & kObjLocked) && IsChartKind(r->kind)) charts.push_back(r->chartId);
  }
  // Back to front, so that the freed slots come back off the free list in drawing order.
  std::vector<int16_t> doomed;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const ObjectRecord* r = ObjectRecordAt(list, *it);
    const bool selected = (r->flags & kObjSelected) && !(r->flags & kObjLocked);
    const bool linked = (r->flags & kObjLinkedToChart) &&
                        std::find(charts.begin(), charts.end(), r->chartId) != charts.end();
    if (selected || linked) doomed.push_back(*it);
  }
  if (doomed.empty()) return 0;
  LRect area = ObjectRecordAt(list, doomed.front())->bounds;
  for (int16_t i : doomed) {
    ObjectRecord* r = ObjectRecordAt(list, i);
    const LRect b = r->bounds;
    UnionLRect(&b, &area);
    r->flags |= kObjBeingDeleted;
  }
  int16_t deleted = 0;
  for (int16_t i : doomed) {
    const ObjectRecord* r = ObjectRecordAt(list, i);
    if (!InUse(r)) continue;
    DeleteObjectAt(port, list, i, 0);
    ++deleted;
  }
  SetDocDirty(1);
  Repaint(port, area);
  if (CountObjects(list, false) > 0) RenumberTextObjects(port, list);
  return deleted;
}

int16_t SetPendingUndoCutResult(GrafPtr port, int16_t value) {
  Handle pending = GetPendingUndo(port);
  if (IsUndoRecord(pending)) {
    UndoRecord h = Header(pending);
    h.cutResult = value;
    PutHeader(pending, h);
  }
  return 1;
}

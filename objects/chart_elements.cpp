/*
 * Handles clicks, drags, highlighting and format changes on the elements inside a chart object,
 * whose own object list hangs from the chart's data slot. A click first tries to drag an element
 * that is already selected, then narrows the selection to that one element, and otherwise selects
 * it with its related parts from the tables. The flags in the element records say what is selected
 * now, while the picked entries keep the keys from which the selection is made again after a
 * rebuild. Chart knowledge comes through a table of services, which must be told the current chart
 * before it is asked about one.
 */
#include "objects/chart_elements.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "model/dirty_units.h"
#include "core/pwmessages.h"
#include "core/utilities.h"
#include "draw/page_coords.h"
#include "core/window_record.h"
#include "objects/hit_test.h"
#include "objects/mouse_editing.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "objects/object_moves.h"
#include "objects/object_undo.h"
#include "objects/private_scrap.h"
#include "objects/selection.h"
#include "objects/trackers.h"
#include "objects/undo_services.h"
#include "platform/bytes.h"
#include "platform/clock/clock.h"
#include "toolbox/events.h"
#include "toolbox/memory.h"
#include "toolbox/regions.h"

using namespace pwbytes;

namespace {

// ---- the two part tables ----

constexpr PartTableRow kRelatedParts[] = {
    {2, 10000, 1},   {10, 10000, 1},  {11, 38, 1},     {12, 10000, 1},  {13, 10000, 1},  {14, 10000, 1},
    {15, 10000, 1},  {21, 39, 1},     {22, 40, 1},     {23, 10000, 1},  {24, 38, 1},     {25, 10000, 1},
    {26, 10000, 1},  {27, 10000, 1},  {61, 10000, 1},  {3, 10000, 1},   {4, 10000, 1},   {48, 10000, 1},
    {49, 10000, 1},  {50, 10000, 1},  {51, 10000, 1},  {54, 10000, 1},  {58, 10000, 1},  {59, 10000, 1},
    {88, 10000, 1},  {33, 38, 1},     {45, 10000, 1},  {44, 10000, 1},  {69, 10000, 1},  {43, 10000, 1},
    {87, 10000, 1},  {70, 10000, 1},  {38, 10001, 1},  {39, 10001, 1},  {40, 10001, 1},  {103, 10000, 1},
    {104, 10000, 1}, {83, 0, 1},      {105, 0, 1},     {103, 0, 1},     {104, 0, 1},     {111, 0, 1},
    {112, 0, 1},     {113, 0, 1},     {114, 0, 1},     {42, 0, 1},      {66, 40, 1},     {64, 0, 1},
    {65, 0, 1},      {142, 11, 1},    {142, 11, 1},    {152, 38, 1},    {173, 10000, 1}, {174, 38, 1},
    {175, 10000, 1}, {176, 10000, 1}, {177, 10000, 1}, {178, 10000, 1}, {179, 10000, 1}, {180, 38, 1},
    {183, 10000, 1}, {130, 10000, 1}, {129, 40, 1},    {60, 40, 1},     {185, 10000, 1}, {186, 10000, 1},
    {298, 40, 1},    {273, 40, 1},    {272, 40, 1},    {269, 10000, 1}, {270, 10000, 1}, {271, 10000, 1},
    {301, 10000, 1}, {302, 10000, 1}, {303, 10000, 1}, {274, 289, 0},   {275, 290, 0},   {289, 274, 0},
    {290, 275, 0},   {321, 10000, 1}, {255, 0, 0},
};

// Read by relation, not by part: SelectRelatedKey walks it for the rows that name the clicked
// group head. A click on element -39 finds {21, 39, 1} and so also takes the elements of part 21
// with the same chartId. Rows with flag 0 are passed over.
constexpr PartTableRow kGroupMembers[] = {
    {2, 10000, 1},   {10, 38, 1},     {11, 38, 1},     {12, 38, 1},     {13, 38, 1},     {14, 38, 1},
    {15, 38, 1},     {21, 39, 1},     {22, 40, 1},     {23, 38, 1},     {24, 38, 1},     {25, 38, 1},
    {26, 38, 1},     {27, 38, 1},     {61, 38, 1},     {3, 10000, 1},   {4, 10000, 1},   {48, 10000, 1},
    {49, 10000, 1},  {50, 10000, 1},  {51, 10000, 1},  {54, 10000, 1},  {58, 10000, 1},  {59, 10000, 1},
    {88, 10000, 1},  {33, 38, 1},     {45, 10000, 1},  {44, 10000, 1},  {69, 10000, 1},  {43, 10000, 1},
    {87, 10000, 1},  {70, 10000, 1},  {38, 10001, 1},  {39, 10001, 1},  {40, 10001, 1},  {103, 10000, 1},
    {104, 10000, 1}, {83, 0, 1},      {105, 0, 1},     {103, 0, 1},     {104, 0, 1},     {111, 0, 1},
    {112, 0, 1},     {113, 0, 1},     {114, 0, 1},     {42, 0, 1},      {66, 40, 1},     {64, 0, 1},
    {65, 0, 1},      {142, 11, 1},    {142, 11, 1},    {152, 38, 1},    {173, 38, 1},    {174, 38, 1},
    {175, 38, 1},    {176, 38, 1},    {177, 38, 1},    {178, 38, 1},    {179, 38, 1},    {180, 38, 1},
    {183, 38, 1},    {130, 10000, 1}, {129, 40, 1},    {60, 40, 1},     {185, 38, 1},    {186, 38, 1},
    {298, 40, 1},    {273, 40, 1},    {269, 10000, 1}, {270, 10000, 1}, {271, 10000, 1}, {301, 10000, 1},
    {302, 10000, 1}, {303, 10000, 1}, {274, 289, 0},   {275, 290, 0},   {289, 274, 0},   {290, 275, 0},
    {321, 10000, 1}, {320, 38, 1},    {35, 38, 1},     {255, 0, 0},
};

// Ends both tables, which FindRow and the group walk rely on to stop, so a part numbered 255 can't
// have a row of its own.
constexpr int16_t kTableEnd = 255;
// Stands for no second part. A relation of 0 has the same effect in SelectRelatedKey.
constexpr int16_t kNoRelation = 10000;
// Marks parts 38, 39 and 40 in kRelatedParts as heads of a group whose members are listed in
// kGroupMembers.
constexpr int16_t kGroupHead = 10001;

// ---- state ----

const ChartElementServices* gServices = nullptr;
ChartFormatHook gFormatHook = nullptr;
// Non-zero while one element is selected rather than its related parts. The drags hand it to the
// services when they store a change, and UnhiliteSelectedElements sets it back to 0.
int16_t gPointSelected = 0;

constexpr int16_t kUndoChartElement = 11;
constexpr int16_t kPartTakesNoSelection = -68;
constexpr uint32_t kChartFlagThreeD = 0x4;
// Compared with >, so a rotation of exactly 100 still counts as not rotated and keeps dragging and
// highlighting.
constexpr uint16_t kRotatedAbove = 100;
constexpr uint16_t kKindSymbolSeries = 53;
constexpr uint32_t kGroupDragWaitMs = 83;
constexpr int16_t kDragCursor = 1002;
// Only these three modifier bits are compared, so a command click counts as one whatever the other
// event bits are, but not when a second key of the three is held.
constexpr uint16_t kModifierKeysMask = 0x100 | 0x200 | 0x800;
constexpr int16_t kRecordAxisOptions = 172;
constexpr uint32_t kAxisOptionsRelated40 = 0x40;
constexpr uint32_t kMirrorMask = 0x1 | 0x4 | 0x10;
constexpr uint32_t kMirroredTextBits = 0x1000000 | 0x2000000 | 0x10000000;
// The bits taken out of a change for parts that accept only some of it. A mask of 0x1017 becomes
// 0x2.
constexpr uint32_t kSiblingLossMask = 0x1015;
constexpr uint8_t kResetLinePattern = 3;
constexpr uint8_t kLineFlagBlocksInPlace = 0x2;

// The least the engine does while the chart layer has installed nothing.
const ChartElementServices kLeast{
    [](int16_t) -> int16_t { return 0; },
    []() -> int16_t { return 0; },
    []() -> uint32_t { return 0; },
    []() { return false; },
    []() -> int16_t { return -1; },
    [](int16_t, int16_t, int16_t, void*, int32_t) -> int16_t { return -1; },
    [](GrafPtr, int16_t, bool) { return false; },
    [](const ObjectRecord*, const AttributeChangeBlock*, int16_t, int16_t, int16_t) -> int16_t { return 0; },
    [](bool) {},
    [](int16_t, int16_t part) { return part; },
    [](GrafPtr, Handle, int16_t) {},
    [](GrafPtr, LPoint) -> int16_t { return 0; },
    [](GrafPtr, Handle, Handle, int16_t, LPoint, int16_t, int16_t) { return false; },
    [](int16_t, const LRect*, int16_t, int16_t, const LRect*) {},
    [](int16_t, int16_t, int32_t* dh, int32_t* dv) { *dh = *dv = 0; },
    [](GrafPtr, Handle, int32_t, int32_t, const LPoint*, int16_t) {},
    [](const ObjectRecord*, int32_t, int32_t, int16_t) {},
    [](const ObjectRecord*, const LRect*, int16_t) {},
    [](const ObjectRecord*, int32_t, int32_t, int16_t) {},
    [](const ObjectRecord*, LPoint, LRect*, int16_t) {},
    []() {},
    [](int16_t) -> int16_t { return 0; },
    [](GrafPtr, Handle, int16_t, AttributeChangeBlock*) {},
    [](GrafPtr port, Handle list, int16_t index, int32_t dh, int32_t dv) { MoveObjectBy(port, list, index, dh, dv); },
};

// Answers a usable table, so callers test no pointer. With kLeast the chart flags are 0, which
// makes each chart count as two-dimensional, a record read fails with -1, and moving an element's
// text moves the object itself.
const ChartElementServices& S() { return gServices ? *gServices : kLeast; }

// The result points into a handle that isn't locked here. It is good only until something may move
// memory, which is why callers copy the fields they need or ask again.
SelectionRecord* SelectionOf(GrafPtr port) {
  Handle h = port ? GetPortSelectionRecord(port) : nullptr;
  return h && *h ? reinterpret_cast<SelectionRecord*>(*h) : nullptr;
}

bool IsTableType(int16_t type) { return type == 40 || type == 47; }

// The indices of the list, front to back as the object loop walks them.
std::vector<int16_t> Indices(GrafPtr port, Handle list) {
  // The loop is finished before any index is used, so callers may send messages or change records
  // while going through the result. They look each record up again by index, since the list may
  // have moved in between.
  std::vector<int16_t> out;
  ObjectLoopData loop;
  if (BeginObjectLoop(port, list, &loop, 1, 0)) {
    do out.push_back(loop.index);
    while (NextObjectInLoop(&loop));
    EndObjectLoop(&loop);
  }
  return out;
}

// Sends an element message with the list locked; *out gets the block back.
int16_t SendElement(GrafPtr port, Handle list, int16_t index, int16_t message, LPoint p = {}, ElementData* out = nullptr) {
  // The list is locked because e.record points into it during the call. The old state is put back
  // instead of a plain unlock, so a lock held by the caller lasts. A missing record answers 0.
  const SInt8 state = pwml_HGetState(list);
  pwml_HLock(list);
  int16_t answer = 0;
  ElementData e{};
  if (ObjectRecord* r = ObjectRecordAt(list, index)) {
    e.port = port;
    e.list = list;
    e.record = r;
    e.proc = ObjectProcById(r->proc);
    e.index = index;
    SetElementPoint(&e, p);
    answer = CallProcIfValid(e.proc, message, port, &e);
  }
  pwml_HSetState(list, state);
  if (out) *out = e;
  return answer;
}

// Message 57 or 27 to an element with the block pointed at it; the block's record comes back.
int16_t SendFormat(GrafPtr port, Handle list, int16_t index, int16_t message, AttributeChangeBlock* b) {
  const SInt8 state = pwml_HGetState(list);
  pwml_HLock(list);
  // The caller's block points at the chart object, not at an element. Its record is lent to the
  // element for one message and restored, or the caller would be left with a pointer into the
  // element list.
  ObjectRecord* const kept = b->record;
  int16_t answer = 0;
  if (ObjectRecord* r = ObjectRecordAt(list, index)) {
    b->record = r;
    answer = CallProcIfValid(r->proc, message, port, b);
  }
  b->record = kept;
  pwml_HSetState(list, state);
  return answer;
}

// What identifies an element across rebuilds, when indices may change. In an element record
// chartId and chartPart are the second and third number of this key, while in a chart object the
// same fields hold the chart's id and its type.
struct Key {
  int16_t part = 0, sub = 0, subsub = 0;
};
Key KeyOf(const ObjectRecord* r) { return r ? Key{r->elementId, r->chartId, r->chartPart} : Key{}; }

// Gives the first row of the part, so order matters where a part has two rows, as 103 does.
// Callers pass the negated element id: element -24 looks up row 24. Nullptr means the caller's own
// defaults apply.
const PartTableRow* FindRow(const PartTableRow* table, int16_t part) {
  for (const PartTableRow* row = table; row->part != kTableEnd; ++row)
    if (row->part == part) return row;
  return nullptr;
}

// The chart object of the port's selection and the list holding it.
struct ChartObjectRef {
  Handle list = nullptr;
  int16_t index = -1;
  int16_t chartId = -1;
};
// The reference is a copy of the selection record's numbers, so it outlasts moves of that record.
// An empty chartList means the chart stands directly in the page's list.
ChartObjectRef CurrentChartObject(GrafPtr port) {
  ChartObjectRef ref;
  const SelectionRecord* sel = SelectionOf(port);
  if (!sel) return ref;
  ref.chartId = sel->chartId;
  ref.index = sel->chartIndex;
  ref.list = FromSlot<char*>(sel->chartList);
  if (!ref.list) ref.list = GetPortObjectList(port);
  return ref;
}
Handle SubListOf(Handle list, int16_t index) {
  const ObjectRecord* r = ObjectRecordAt(list, index);
  return r ? FromSlot<char*>(r->data) : nullptr;
}

// Only sets the selected flag: it neither clears others nor draws, so several calls add up.
// Callers that want a fresh selection clear the old one first and highlight afterwards.
void SelectWhere(GrafPtr port, Handle subList, auto match) {
  for (int16_t i : Indices(port, subList)) {
    ObjectRecord* r = ObjectRecordAt(subList, i);
    if (r && r->kind != kKindFreeSlot && match(*r)) r->flags |= kObjSelected;
  }
}

// Selects an element's companions by its key. For part -24 in series 2 the row {24, 38, 1} gives
// relation 38 with flag 1, so all elements of parts -24 and -38 whose chartId is 2 are selected.
void SelectRelatedKey(GrafPtr port, Handle subList, Key key, int16_t chartType) {
  // A part without a row takes only elements of its own part and series.
  int16_t relation = kNoRelation, sameSeries = 1;
  if (const PartTableRow* row = FindRow(kRelatedParts, int16_t(-key.part))) {
    relation = row->relation;
    sameSeries = row->flag;
  }
  if (chartType == 41) {
    uint8_t options[4] = {};
    // Zero means the record was read. For chart type 41 its option bit then replaces the relation
    // found in the table, while the series rule stays as the row gave it.
    if (S().getChartRecord(kRecordAxisOptions, 0, 0, options, sizeof options) == 0 &&
        (GetU32LE(options) & kAxisOptionsRelated40))
      relation = 40;
  }
  // With a third key number of 0, part -70 is selected across all series instead of within one.
  if (key.part == -70 && key.subsub == 0) sameSeries = 0;
  // A group head in a chart of type 0 goes on to the plain rule below, where kGroupHead counts as
  // no second part and only the head's own part is taken.
  if (relation == kGroupHead && chartType != 0) {
    const int16_t group = int16_t(std::abs(key.part));
    // Rows of other groups and the paired rows are passed over; the end row stops the walk.
    for (const PartTableRow* row = kGroupMembers; row->part != kTableEnd; ++row) {
      if (row->relation != group || row->flag == 0) continue;
      const int16_t member = row->part;
      SelectWhere(port, subList, [&](const ObjectRecord& r) {
        // Members match with either sign of their id. Part 272 has no row in kGroupMembers, so
        // charts of type 44 take it through the extra test.
        const bool part = r.elementId == key.part || std::abs(r.elementId) == member ||
                          (chartType == 44 && r.elementId == -272 && r.chartId == key.sub);
        return part && (sameSeries != 1 || r.chartId == key.sub);
      });
    }
    return;
  }
  const bool second = relation != kNoRelation && relation != kGroupHead && relation != 0;
  SelectWhere(port, subList, [&](const ObjectRecord& r) {
    const bool part = r.elementId == key.part || (second && r.elementId == -relation);
    return part && (sameSeries != 1 || r.chartId == key.sub);
  });
}

// The picked entry's key.
Key PickedKey(Handle picked, int16_t i) {
  // Entries follow the header at a fixed size, each starting with three little-endian 16-bit
  // numbers. The caller must have a list and keep i below PickedElementCount.
  const char* e = *picked + kPickedHeaderSize + i * kPickedEntrySize;
  return Key{GetI16LE(e), GetI16LE(e + 2), GetI16LE(e + 4)};
}

// Callers pass a local copy of the rectangle, not a record's field, because the invalidation may
// move the list the record lies in.
void InvalidateWithMargin(GrafPtr port, const LRect& r) { InvalLRectMargin(port, &r); }

// The chart object's bounds from its sub-list (grown to the chart frame for 2D charts), stored
// as bounds and geometry.
void RecomputeChartBounds(GrafPtr port, const ChartObjectRef& chart) {
  Handle sub = SubListOf(chart.list, chart.index);
  LRect bounds{};
  // A chart whose elements give no bounds keeps the ones it had.
  if (!sub || GetSelectionBounds(port, sub, &bounds, 0, nullptr) < 0) return;
  if (!(S().chartFlags() & kChartFlagThreeD)) {
    LRect frame{};
    if (GetInstalledChartFrame(port, chart.chartId, &frame)) UnionLRect(&frame, &bounds);
  }
  if (const ObjectRecord* r = ObjectRecordAt(chart.list, chart.index)) {
    // The invalidation may move the page's list: the record is looked up again.
    const LRect was = r->bounds;
    // The old area is invalidated as well as the new one below; otherwise a chart that shrank
    // would leave its former edge on the screen.
    InvalidateWithMargin(port, was);
    if (ObjectRecord* again = ObjectRecordAt(chart.list, chart.index)) again->bounds = again->geometry = bounds;
  }
  InvalidateWithMargin(port, bounds);
}

// A Shift held for the drag's constraint must not keep the moved part from being rebuilt.
void RegenerateAndReselect(GrafPtr port, int16_t chartId) {
  // The rebuild comes first because it may replace the element records and with them the selected
  // flags. The selection is then set again from the picked keys.
  S().regenerateChartNow(port, chartId, false);
  ReselectCurrentParts(port);
}

// Waits the group drag's delay on the platform clock; a clock that stands still ends the wait.
void WaitGroupDragDelay() {
  pwclock::Clock& clock = pwclock::CurrentClock();
  const uint32_t start = clock.Ticks();
  uint32_t last = start;
  for (int32_t still = 0; still < 1000000;) {
    const uint32_t now = clock.Ticks();
    // Unsigned subtraction keeps this right when the tick count wraps: from 0xFFFFFFF0 to 0x50 is
    // 96, which is past the 83 waited for.
    if (now - start >= kGroupDragWaitMs) return;
    // Counts equal readings in a row and starts over whenever the clock advances, so only a
    // million readings without a change end the wait early.
    still = now == last ? still + 1 : 0;
    last = now;
  }
}

bool InList(int16_t part, std::initializer_list<int16_t> parts) {
  for (int16_t p : parts)
    if (p == part) return true;
  return false;
}

// The index must name an existing record, which the drag code has checked before it calls. The
// list stays locked while the hit test uses the record pointer.
int16_t HitOf(GrafPtr port, Handle subList, int16_t index, LPoint p) {
  const SInt8 state = pwml_HGetState(subList);
  pwml_HLock(subList);
  ElementData e{};
  e.port = port;
  e.list = subList;
  e.record = ObjectRecordAt(subList, index);
  e.proc = ObjectProcById(e.record->proc);
  e.index = index;
  SetElementPoint(&e, p);
  const int16_t h = HitTestObjectPath(port, &e);
  pwml_HSetState(subList, state);
  return h;
}

// The outline or one of its handles, not the inside.
bool OnOutline(int16_t hit) { return hit != kHitNone && hit != kHitInterior; }

// Where the press lands decides the drag: on the outline or a handle it resizes the part, inside
// it moves the part. False means that nothing changed and the click goes on to select.
bool OffsetDrag(GrafPtr port, Handle subList, int16_t index, LPoint p, int16_t part) {
  const int16_t hit = HitOf(port, subList, index, p);
  const ObjectRecord* r = ObjectRecordAt(subList, index);
  const LRect old = r->bounds;
  LRect rect = old;
  const bool outline = OnOutline(hit);
  const bool alt = GetModifierKeys() & kModifierOption;
  // Option changes the corner tracking mode from 4 to 0; a move ignores the key.
  const int16_t moved = outline ? TrackRectCorner(port, &rect, p, alt ? 0 : 4, true)
                                : TrackRectMove(port, &rect, p, false, 0);
  if (!moved || EqualLRect(&old, &rect)) return false;
  const ChartObjectRef chart = CurrentChartObject(port);
  // Undo is prepared after the tracking and before the first stored change, so a drag without
  // effect leaves no undo step and a real one keeps the old position.
  PrepareObjectUndo(port, kUndoChartElement);
  S().storePartPosition(chart.chartId, &old, part, outline ? 1 : 0, &rect);
  // A move rebuilds the whole chart. A resize goes on below and adjusts the existing elements in
  // place.
  if (!outline) {
    RegenerateAndReselect(port, chart.chartId);
    return true;
  }
  // The highlight is taken off while the elements still stand at their old places. Keeping the
  // flags lets the later call highlight the same elements at the new ones.
  UnhiliteSelectedElements(port, subList, 1, 1);
  InvalidateWithMargin(port, old);
  int32_t dh = 0, dv = 0;
  // For these four parts the offset stays 0, so the shift gets no distance for them.
  if (!InList(part, {237, 238, 286, 287})) S().getPartOffset(chart.chartId, part, &dh, &dv);
  S().shiftPartObjects(port, subList, dh, dv, nullptr, part);
  RecomputeChartBounds(port, chart);
  HiliteSelectedElements(port, subList, 1);
  SetDocDirty(1);
  return true;
}

bool MovePieLabelDrag(GrafPtr port, Handle subList, int16_t index, LPoint p) {
  const LRect old = ObjectRecordAt(subList, index)->bounds;
  LRect rect = old;
  if (!TrackRectMove(port, &rect, p, false, 0) || EqualLRect(&old, &rect)) return false;
  // The offset is the difference of the left and top edges, enough because a move doesn't change
  // the size: left from 100 to 130 gives dh 30.
  const int32_t dh = rect.left - old.left, dv = rect.top - old.top;
  PrepareObjectUndo(port, kUndoChartElement);
  // The tracking loop let the window paint, and each chart drawn became current.
  S().setCurrentChart(CurrentChartObject(port).chartId);
  // The services work on a copy, since a pointer into the list could go stale when they move
  // memory.
  ObjectRecord copy = *ObjectRecordAt(subList, index);
  S().movePieLabel(&copy, dh, dv, gPointSelected);
  S().moveElementText(port, subList, index, dh, dv);
  InvalidateWithMargin(port, old);
  InvalidateWithMargin(port, rect);
  return true;
}

// Shared by parts dragged at a corner and by lines dragged at their end point. The services commit
// the new rectangle, then the chart is rebuilt and its selection restored.
bool CornerDrag(GrafPtr port, Handle subList, int16_t index, LPoint p, bool lineEnd, bool vertical) {
  const ObjectRecord* r = ObjectRecordAt(subList, index);
  const LRect old = r->bounds;
  LRect rect = old;
  int16_t moved = 0;
  // The line's start, the top left of its geometry, stays fixed and only the end follows the
  // mouse, in mode 3 for a vertical line and 2 otherwise. LPoint lists v before h, hence bottom
  // before right.
  if (lineEnd) {
    const LRect g = r->geometry;
    LPoint end{g.bottom, g.right};
    moved = TrackLineFromPoint(port, LPoint{g.top, g.left}, &end, p, vertical ? 3 : 2);
    rect = LRect{g.top, g.left, end.v, end.h};
  } else {
    moved = TrackRectCorner(port, &rect, p, 0, true);
  }
  if (!moved || EqualLRect(&old, &rect)) return false;
  const ChartObjectRef chart = CurrentChartObject(port);
  PrepareObjectUndo(port, kUndoChartElement);
  S().setCurrentChart(chart.chartId);
  ObjectRecord copy = *ObjectRecordAt(subList, index);
  // The sub id is asked for only now, after the chart was made current again above, so that it
  // belongs to this chart.
  S().commitCornerDrag(&copy, &rect, S().currentSubId());
  RegenerateAndReselect(port, chart.chartId);
  return true;
}

// The element whose bounds lie nearest the point, among those within the click distance.
int16_t NearestElement(GrafPtr port, Handle subList, LPoint p) {
  // Lets a click just beside an element still reach it. Hidden elements and free slots don't take
  // part, and -1 comes back when nothing is near enough.
  int16_t best = -1;
  int64_t bestDistance = 0;
  for (int16_t i : Indices(port, subList)) {
    const ObjectRecord* r = ObjectRecordAt(subList, i);
    if (!r || r->kind == kKindFreeSlot || (r->flags & kObjHidden)) continue;
    const LRect b = r->bounds;
    if (!LPtNearLRect(port, &b, p)) continue;
    // The distance is 0 along an axis where the point lies within the bounds. A point 3 left of
    // and 4 above a rectangle gets 9 + 16 = 25; squares compare like distances and need no root.
    const int64_t dh = p.h < b.left ? b.left - p.h : p.h > b.right ? p.h - b.right : 0;
    const int64_t dv = p.v < b.top ? b.top - p.v : p.v > b.bottom ? p.v - b.bottom : 0;
    const int64_t distance = dh * dh + dv * dv;
    // Strictly less, so of two equally near elements the one met first in the loop stays.
    if (best < 0 || distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

}  // namespace

// Only the pointer is kept, so the table must live as long as it is installed. Nullptr goes back
// to kLeast.
void SetChartElementServices(const ChartElementServices* services) { gServices = services; }
const ChartElementServices* GetChartElementServices() { return gServices; }

const PartTableRow* RelatedPartTable(int32_t* count) {
  // The count includes the closing 255 row.
  if (count) *count = int32_t(sizeof kRelatedParts / sizeof kRelatedParts[0]);
  return kRelatedParts;
}
const PartTableRow* GroupMemberTable(int32_t* count) {
  if (count) *count = int32_t(sizeof kGroupMembers / sizeof kGroupMembers[0]);
  return kGroupMembers;
}

int16_t GetPointSelected() { return gPointSelected; }
void SetPointSelected(int16_t value) { gPointSelected = value; }
// While a hook is set, ApplyFormatToChartElements hands the change to it and does nothing else.
void SetChartFormatHook(ChartFormatHook hook) { gFormatHook = hook; }

// Clears the selection state only; installed services and the format hook stay.
void ResetChartElementState(bool disposeLists) {
  gPointSelected = 0;
  ForgetPickedElements(disposeLists);
}

// ---- the click ----

int16_t ChartElementClick(GrafPtr port, Handle pageList, LPoint p, uint16_t modifiers) {
  // Answers 0 when the press was dealt with or nothing was hit. A part that takes no selection
  // answers 1, and table charts and clicks that pass to another chart return what their own
  // routines answer.
  if (!SelectionOf(port)) return 0;
  const ChartObjectRef chart = CurrentChartObject(port);
  const ObjectRecord* c = ObjectRecordAt(chart.list, chart.index);
  if (!c || (c->flags & kObjLocked)) return 0;
  // The fields are copied here because c points into the list and the service calls that follow
  // may move it.
  const uint16_t chartKind = c->kind;
  const int16_t chartType = c->chartPart;
  const bool rotated = c->rotation > kRotatedAbove;
  S().setCurrentChart(chart.chartId);
  if (IsTableType(chartType)) return S().tableChartClick(port, p);
  Handle sub = SubListOf(chart.list, chart.index);
  if (!sub) return 0;
  if (chartKind == kKindChartMultiples) {
    // A press on a handle of the selected object, or a pending drop from another window, is left
    // alone, so it doesn't change which inner chart is selected.
    if (FindSelectedHandleAt(port, chart.list, p) >= 0 || TakeCrossWindowDropFlag()) return 0;
    if (SelectionRecord* s = SelectionOf(port)) s->multiplesIndex = chart.index;
    const int16_t i = FindObjectAt(port, sub, p);
    if (const ObjectRecord* r = i >= 0 ? ObjectRecordAt(sub, i) : nullptr) {
      if (r->kind == kKindChart || r->kind == kKindChart3D || r->kind == kKindChartMultiples)
        SelectSingleObject(port, sub, i);
    }
    return 0;
  }
  int16_t index = FindObjectAt(port, sub, p);
  if (index < 0) {
    // Beside the elements of a chart that stands inside a chart with multiples, the press is meant
    // for a neighbouring chart. Only a chart directly on the page looks for its nearest element.
    if (chart.list != pageList) return ClickInMultiples(port, pageList, p);
    index = NearestElement(port, sub, p);
    if (index < 0) return 0;
  }
  const WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port));
  if (w && w->currentTool < 0) return 0;
  if (!rotated) {
    // The drag comes before any selection change, because it works only on an element that was
    // selected by an earlier click and must find that flag still set.
    if (DragChartElement(port, pageList, sub, index, p, chartType)) return 0;
    if (FindSelectedHandleAt(port, chart.list, p) >= 0 || TakeCrossWindowDropFlag()) return 0;
  }
  // A drag may have regenerated the chart.
  sub = SubListOf(chart.list, chart.index);
  const ObjectRecord* e = ObjectRecordAt(sub, index);
  if (!e) return 0;
  if (e->elementId == kPartTakesNoSelection) return 1;
  const bool ctrl = (modifiers & kModifierKeysMask) == kModifierCommand;
  // This makes selecting a two-step matter: the first click finds the element unselected, fails
  // here and takes all its related parts, and a second click on it narrows the selection to that
  // one. A command click skips the narrowing.
  if (ctrl || !SelectElementAt(port, sub, index, p, chartType)) {
    if (!rotated) {
      // With command held the earlier flags are kept, so the new parts join the selection; a plain
      // click clears them.
      UnhiliteSelectedElements(port, sub, 1, ctrl ? 1 : 0);
      SelectRelatedParts(port, sub, index, chartType, chart.chartId);
    }
    // The picked list follows the flags: a plain click starts it afresh, a command click adds to
    // it.
    if (!ctrl) ResetPickedElements();
    AddPickedElement(sub, index, 0);
  }
  // A rotated chart gets its picked entry but no highlight and no current element index.
  if (!rotated) {
    HiliteSelectedElements(port, sub, 1);
    if (SelectionRecord* s = SelectionOf(port)) s->elementIndex = index;
  }
  return 0;
}

// Narrows a selection of related parts to the clicked element. False leaves the choice of the
// whole group to the caller, and each such return but the one after the clearing step comes before
// any flag has changed.
bool SelectElementAt(GrafPtr port, Handle subList, int16_t index, LPoint p, int16_t chartType) {
  const ObjectRecord* r = ObjectRecordAt(subList, index);
  if (!r || !(r->flags & kObjSelected)) return false;
  if (r->elementId == 63 || r->elementId == -24 || (chartType == 37 && r->elementId == -21)) return false;
  ElementData e{};
  const int16_t answer = SendElement(port, subList, index, kObjMsgSymbolSeries, p, &e);
  // The element itself may decline: a non-zero answer with the word still 0 refuses the narrowing.
  if (answer != 0 && e.word == 0) return false;
  UnhiliteSelectedElements(port, subList, 1, 0);
  ObjectRecord* el = ObjectRecordAt(subList, index);
  if (!el) return false;
  // The clearing above also took this element's flag, and it may have moved the list, so the
  // record is fetched again and marked anew.
  el->flags |= kObjSelected;
  const Key key = KeyOf(el);
  const uint16_t kind = el->kind;
  // These two parts bring along companions with other ids. The numbers are compared without sign,
  // so a chartId of -3 matches 3.
  if (key.part == -142 || key.part == -145) {
    SelectWhere(port, subList, [&](const ObjectRecord& o) {
      return InList(o.elementId, {-11, -226, -250, -251}) && std::abs(o.chartId) == std::abs(key.sub) &&
             std::abs(o.chartPart) == std::abs(key.subsub);
    });
  }
  // For part 46 in chart types 75 and 76 only the clicked record stays selected; elsewhere all
  // records with the same key join it.
  if (!((chartType == 75 || chartType == 76) && std::abs(key.part) == 46)) {
    ObjectRecord copy = *ObjectRecordAt(subList, index);
    SelectPartObjects(port, subList, &copy);
  }
  if (kind == kKindSymbolSeries) ObjectRecordAt(subList, index)->flags |= kElemSeriesSelected;
  // Must follow UnhiliteSelectedElements, which sets the value to 0.
  gPointSelected = 1;
  AddPickedElement(subList, index, 1);
  return true;
}

// ---- highlighting ----

namespace {
// One walk for both directions. It counts each selected element, including those outside the
// drawing area that get no message.
int16_t HiliteWalk(GrafPtr port, Handle subList, int16_t drawNow, bool hilite, int16_t keep) {
  // Without drawNow the caller must have set up the drawing. EndPortDrawing below is matched to a
  // successful begin here.
  const int16_t began = drawNow ? BeginPortDrawing(port, 0) : 0;
  int16_t count = 0;
  for (int16_t i : Indices(port, subList)) {
    ObjectRecord* r = ObjectRecordAt(subList, i);
    if (!r || r->kind == kKindFreeSlot || !(r->flags & kObjSelected)) continue;
    ++count;
    // Flags are cleared before the area test, so elements out of view are deselected too even
    // though nothing is drawn for them.
    if (!hilite && !keep) r->flags &= ~(kObjSelected | kElemSeriesSelected);
    const LRect bounds = r->bounds;
    if (gDrawEveryObject || LRectsIntersectMargin(&bounds, &gDrawingLRect))
      SendElement(port, subList, i, hilite ? kObjMsgHilite : kObjMsgUnhilite);
  }
  if (drawNow && began) EndPortDrawing();
  return count;
}
}  // namespace

int16_t HiliteSelectedElements(GrafPtr port, Handle subList, int16_t drawNow) {
  return HiliteWalk(port, subList, drawNow, true, 0);
}

int16_t UnhiliteSelectedElements(GrafPtr port, Handle subList, int16_t drawNow, int16_t keep) {
  // Reset even when keep leaves the flags set, so a caller that still has one element selected
  // must set it again.
  gPointSelected = 0;
  return HiliteWalk(port, subList, drawNow, false, keep);
}

// ---- related parts ----

void SelectRelatedParts(GrafPtr port, Handle subList, int16_t index, int16_t chartType, int16_t, int16_t flags) {
  // Works in two ways: from the record at index, or with kSelectStoredParts from the picked keys,
  // where index isn't used. Except for a single stored element it only sets flags and leaves the
  // highlighting to others.
  if (!subList) return;
  if (flags & kSelectStoredParts) {
    Handle picked = GetPickedElements();
    const int16_t count = PickedElementCount();
    // With one entry and a non-zero word at byte 2 of the picked header, a single element had been
    // chosen. Just the records with its exact key come back, without their related parts.
    if (count == 1 && GetI16LE(*picked + 2) != 0) {
      const Key key = PickedKey(picked, 0);
      UnhiliteSelectedElements(port, subList, 1, 0);
      SelectWhere(port, subList, [&](const ObjectRecord& r) {
        return r.elementId == key.part && r.chartId == key.sub && r.chartPart == key.subsub;
      });
      HiliteSelectedElements(port, subList, 1);
      gPointSelected = 1;
      return;
    }
    // The picked list is fetched again on each pass, so no pointer into it is kept across the
    // selection work.
    for (int16_t i = 0; i < count; ++i) SelectRelatedKey(port, subList, PickedKey(GetPickedElements(), i), chartType);
    return;
  }
  if (const ObjectRecord* r = ObjectRecordAt(subList, index)) SelectRelatedKey(port, subList, KeyOf(r), chartType);
}

// All three key numbers must agree, so this is narrower than the related parts, yet it can mark
// several records that share one key.
void SelectPartObjects(GrafPtr port, Handle subList, const ObjectRecord* key) {
  if (!key) return;
  const Key k = KeyOf(key);
  SelectWhere(port, subList, [&](const ObjectRecord& r) {
    return r.elementId == k.part && r.chartId == k.sub && r.chartPart == k.subsub;
  });
}

void ReselectCurrentParts(GrafPtr port) {
  const SelectionRecord* sel = SelectionOf(port);
  if (!sel) return;
  const int16_t chartId = sel->chartId, element = sel->elementIndex;
  ChartObjectRef chart = CurrentChartObject(port);
  const ObjectRecord* c = ObjectRecordAt(chart.list, chart.index);
  // Both the index and the id are tested, because after a rebuild another object may stand at the
  // remembered index.
  if (!c || c->chartId != chartId) {
    // The chart may stand at another index after the rebuild.
    c = nullptr;
    // Only the page's own list is searched, so a chart inside a chart with multiples is found
    // again only at its old place.
    Handle page = GetPortObjectList(port);
    for (int16_t i : Indices(port, page)) {
      const ObjectRecord* r = ObjectRecordAt(page, i);
      if (r && IsChartObjectKind(int16_t(r->kind)) && r->chartId == chartId) {
        chart.list = page;
        chart.index = i;
        c = r;
        break;
      }
    }
  }
  // Table charts leave here without a reselection, as their clicks too are handled by the
  // services.
  if (!c || IsTableType(c->chartPart)) return;
  const int16_t type = c->chartPart;
  SelectRelatedParts(port, SubListOf(chart.list, chart.index), element, type, chartId, kSelectStoredParts);
}

// ---- dragging ----

bool DragChartElement(GrafPtr port, Handle pageList, Handle subList, int16_t index, LPoint p, int16_t chartType) {
  // False tells ChartElementClick to go on with selecting. That covers an element that wasn't
  // selected, a part that can't be dragged in this chart type and a press without movement.
  const ObjectRecord* r = ObjectRecordAt(subList, index);
  if (!r || !(r->flags & kObjSelected)) return false;
  const int16_t part = int16_t(std::abs(r->elementId));
  const int16_t chartId = CurrentChartObject(port).chartId;
  switch (part) {
    case 2: {
      if (S().chartFlags() & kChartFlagThreeD) return false;
      // Prepared before the call, unlike in the other drags, because dragPlotArea both tracks the
      // mouse and stores the result.
      PrepareObjectUndo(port, kUndoChartElement);
      if (!S().dragPlotArea(port, pageList, subList, index, p, part, chartType)) return false;
      RegenerateAndReselect(port, chartId);
      return true;
    }
    case 33: {
      if (chartType != 11 && chartType != 38) return false;
      PrepareObjectUndo(port, kUndoChartElement);
      int16_t result = 0;
      if (!DragPieSlice(port, subList, index, p, &gPointSelected, &result)) return false;
      RegenerateAndReselect(port, chartId);
      return true;
    }
    case 41: case 118: case 237: case 238: case 286: case 287:
      return OffsetDrag(port, subList, index, p, part);
    case 42: case 43: case 44: case 58: case 59: case 120: case 121: case 261: case 269: case 270: case 271:
    case 301: case 302: case 303: case 317:
      return DragPartGroup(port, pageList, subList, index, p, chartType, 0);
    case 45: case 130: case 216: case 217: case 221: case 222:
      // The last argument 1 limits the drag to the clicked element; the parts above pass 0 and
      // move their whole series together.
      return DragPartGroup(port, pageList, subList, index, p, chartType, 1);
    case 69:
      return DragPartGroup(port, pageList, subList, index, p, chartType, chartType == 19 ? 1 : 0);
    case 70:
      if (chartType != 11 && chartType != 19 && chartType != 38) return false;
      return MovePieLabelDrag(port, subList, index, p);
    case 146:
      // The inside of this part doesn't drag; a press there goes on to selecting.
      if (!OnOutline(HitOf(port, subList, index, p))) return false;
      return CornerDrag(port, subList, index, p, false, false);
    case 236: {
      if (S().currentSubId() != r->chartId) return false;
      const bool line = r->kind == kKindLine;
      const bool vertical = r->geometry.left == r->geometry.right;
      return CornerDrag(port, subList, index, p, line, vertical);
    }
    default:
      return false;
  }
}

bool DragPartGroup(GrafPtr port, Handle, Handle subList, int16_t index, LPoint p, int16_t, int16_t sameIndexOnly) {
  // The wait of 83 ms separates a click from a drag: if the button is up again by then, nothing is
  // tracked and the click selects.
  WaitGroupDragDelay();
  if (!pwml_StillDown()) return false;
  const ObjectRecord* r = ObjectRecordAt(subList, index);
  if (!r) return false;
  const Key key = KeyOf(r);
  // The table's flag also decides what moves together, with the same exception for part -70 as in
  // SelectRelatedKey, so a drag follows the same series rule as a selection.
  int16_t sameSeries = 1;
  if (const PartTableRow* row = FindRow(kRelatedParts, int16_t(-key.part))) sameSeries = row->flag;
  if (key.part == -70 && key.subsub == 0) sameSeries = 0;
  std::vector<int16_t> members;
  for (int16_t i : Indices(port, subList)) {
    const ObjectRecord* o = ObjectRecordAt(subList, i);
    if (!o || o->kind == kKindFreeSlot || o->elementId != key.part) continue;
    if (sameIndexOnly && i != index) continue;
    if (sameSeries && o->chartId != key.sub) continue;
    // Part -42 must agree in its third key number too, so others of its series stay where they
    // are.
    if (key.part == -42 && o->chartPart != key.subsub) continue;
    members.push_back(i);
  }
  if (members.empty()) return false;
  // The members' rectangles are joined into one region, which gives the tracker a single outline
  // to move. If only one of the two regions could be made, it is freed before leaving.
  RgnHandle region = pwml_NewRgn();
  RgnHandle one = pwml_NewRgn();
  if (!region || !one) {
    if (region) pwml_DisposeRgn(region);
    if (one) pwml_DisposeRgn(one);
    return false;
  }
  for (int16_t i : members) {
    const LRect b = ObjectRecordAt(subList, i)->bounds;
    Rect pixels{};
    LRectToRect(port, &b, &pixels, Point{0, 0});
    pwml_RectRgn(one, &pixels);
    pwml_MacUnionRgn(region, one, region);
  }
  pwml_DisposeRgn(one);
  if (CursHandle cursor = pwml_MacGetCursor(kDragCursor); cursor && *cursor)
    pwml_MacSetCursor(reinterpret_cast<const Cursor*>(*cursor));
  LPoint offset{};
  LRect area{};
  const int16_t moved = TrackRegionOutline(port, region, p, false, &offset, &area, 0);
  // Freed before the result is tested, so a drag without movement releases it as well.
  pwml_DisposeRgn(region);
  if (!moved || (offset.h == 0 && offset.v == 0)) return false;
  const ChartObjectRef chart = CurrentChartObject(port);
  PrepareObjectUndo(port, kUndoChartElement);
  // The tracking loop let the window paint, and each chart drawn became current.
  S().setCurrentChart(chart.chartId);
  ObjectRecord copy = *ObjectRecordAt(subList, index);
  // A flat chart, or one with the override flag, stores the offset and moves its texts in place.
  // Any other 3D chart has the service work the drag out, and the rebuild then places the text.
  if (!(S().chartFlags() & kChartFlagThreeD) || S().partOverrideFlag()) {
    S().storePartOffset(&copy, offset.h, offset.v, gPointSelected);
    for (int16_t i : members) {
      const ObjectRecord* o = ObjectRecordAt(subList, i);
      if (!o) continue;
      const LRect was = o->bounds;
      // Invalidated before and after the move, so that the text is erased at its old place and
      // drawn at the new one. The record is looked up again because moving the text may move the
      // list.
      InvalidateWithMargin(port, was);
      S().moveElementText(port, subList, i, offset.h, offset.v);
      if ((o = ObjectRecordAt(subList, i)) != nullptr) {
        const LRect now = o->bounds;
        InvalidateWithMargin(port, now);
      }
    }
    RecomputeChartBounds(port, chart);
  } else {
    LRect out{};
    S().drag3DAxisText(&copy, offset, &out, gPointSelected);
    S().regenerateChartNow(port, chart.chartId, false);
  }
  SetDocDirty(1);
  return true;
}

// Goes down through nested charts with multiples until it meets a plain chart, selects that one
// and answers 1. A miss at any level answers 0 and changes nothing.
int16_t ClickInMultiples(GrafPtr port, Handle list, LPoint p) {
  const int16_t i = FindObjectAt(port, list, p);
  const ObjectRecord* r = i >= 0 ? ObjectRecordAt(list, i) : nullptr;
  if (!r || r->kind != kKindChartMultiples) return 0;
  Handle sub = FromSlot<char*>(r->data);
  const int16_t j = sub ? FindObjectAt(port, sub, p) : int16_t(-1);
  const ObjectRecord* inner = j >= 0 ? ObjectRecordAt(sub, j) : nullptr;
  if (!inner) return 0;
  // Called with the inner list, where the same point finds this object again and the search goes
  // one level deeper.
  if (inner->kind == kKindChartMultiples) return ClickInMultiples(port, sub, p);
  if (inner->kind == kKindChart || inner->kind == kKindChart3D) {
    SelectSingleObject(port, sub, j);
    return 1;
  }
  return 0;
}

void OpenChartElementAt(GrafPtr port, Point local) {
  if (!SelectionOf(port)) return;
  const ChartObjectRef chart = CurrentChartObject(port);
  const ObjectRecord* c = ObjectRecordAt(chart.list, chart.index);
  if (!c) return;
  // Copied before setCurrentChart, as c may not be relied on once the services have run.
  const uint16_t chartKind = c->kind;
  const bool rotated = c->rotation > kRotatedAbove;
  LPoint p{};
  PtToLPt(port, local, &p);
  Handle pageList = GetPortObjectList(port);
  S().setCurrentChart(chart.chartId);
  if (chartKind == kKindChartMultiples) {
    (void)ClickInMultiples(port, chart.list, p);
    return;
  }
  Handle sub = SubListOf(chart.list, chart.index);
  const int16_t index = sub ? FindObjectAt(port, sub, p) : int16_t(-1);
  if (index < 0) {
    // Beside every element of a chart inside a chart with multiples: another of its charts.
    if (chart.list != pageList) (void)ClickInMultiples(port, pageList, p);
    return;
  }
  const ObjectRecord* e = ObjectRecordAt(sub, index);
  // Locked elements and all elements of a rotated chart open no dialog.
  if (!e || (e->flags & kObjLocked) || rotated) return;
  (void)OpenElementDialog(port, sub, index);
}

// ---- formats ----

void StorePartFormat(GrafPtr, ObjectRecord* element, AttributeChangeBlock* format, int16_t chartId, int16_t chartType,
                     int16_t rebuild) {
  // Works on copies of the key and the block, so the renumbering and mask changes below don't
  // reach the caller, who may go on to use both for the next element.
  if (!element || !format) return;
  ObjectRecord key = *element;
  const int16_t part = int16_t(std::abs(key.elementId));
  // Changes to these two parts stay in the element record and aren't stored with the chart.
  if (part == 146 || part == 251) return;
  // Some parts are stored under another id: 88 under the one its chart type maps it to, 250 under
  // -226.
  if (part == 88) key.elementId = int16_t(-std::abs(S().mapPartIdForChartType(chartType, 88)));
  else if (part == 250) key.elementId = -226;
  AttributeChangeBlock b = *format;
  b.record = &key;
  // In a text change bit 0x8 is passed on as 0x200, so a mask of kFormatTextChange | 0x8 is stored
  // as kFormatTextChange | 0x200. In a change without text it stays as it is.
  if ((b.mask & (kFormatTextChange | 0x8)) == (kFormatTextChange | 0x8)) b.mask = (b.mask & ~0x8u) | 0x200;
  S().storeChartPartFormat(&key, &b, chartId, chartType, rebuild);
}

int16_t ApplyFormatToChartElements(GrafPtr port, AttributeChangeBlock* format, int16_t textOnly) {
  if (gFormatHook) {
    gFormatHook(port, format, textOnly);
    return 1;
  }
  if (!format || !format->record) return 1;
  // format->record is pointed at one element after another below, so the chart's id, type and list
  // are taken from a copy made first.
  const ObjectRecord chartCopy = *format->record;
  Handle sub = FromSlot<char*>(chartCopy.data);
  if (!sub) return 1;
  const int16_t chartId = chartCopy.chartId;
  const int16_t chartType = chartCopy.chartPart;
  const bool table = IsTableType(chartType);
  S().setCurrentChart(chartId);
  const SelectionRecord* sel = SelectionOf(port);
  // -1 means the change is for the whole chart and meets its elements whether selected or not;
  // with any other value only those flagged as selected take it.
  const int16_t current = sel ? sel->elementIndex : int16_t(-1);
  const bool text = textOnly || (format->mask & kFormatTextChange);
  const uint32_t originalMask = format->mask;
  const bool inPlace = text ? (originalMask & kFormatInPlaceText) : (originalMask & kFormatInPlaceAttributes);
  S().setFormatRebuild(!inPlace);

  uint32_t mirrored = 0;
  // Elements whose attributes are a text style can't take a graphic fill directly, so its bits are
  // turned into text bits. A mask of 0x5 gives 0x3000000; bit 0x10 alone doesn't start this.
  if (current != -1 && !text && (originalMask & (0x1 | 0x4))) {
    const uint32_t bits = originalMask & kMirrorMask;
    if (bits & 0x1) mirrored |= 0x1000000;
    if (bits & 0x4) mirrored |= 0x2000000;
    if (bits & 0x10) mirrored |= 0x10000000;
  }

  int16_t met = 0;
  bool lineBlocked = false;
  LRect area{};
  bool haveArea = false;
  uint8_t savedBlock[sizeof format->block];
  // Kept because the loop rewrites block bytes for particular parts. Mask and block are restored
  // after each element, so one element's adjustments don't reach the next.
  std::memcpy(savedBlock, format->block, sizeof savedBlock);
  for (int16_t i : Indices(port, sub)) {
    const ObjectRecord* r = ObjectRecordAt(sub, i);
    if (!r || r->kind == kKindFreeSlot) continue;
    if (current != -1 && !(r->flags & kObjSelected)) continue;
    const int16_t part = int16_t(std::abs(r->elementId));
    if (r->kind == kKindText && !textOnly) continue;
    // A change to the whole chart passes over these two parts; they take it only when selected.
    if (current == -1 && (part == 68 || part == 88)) continue;
    const bool ownText = r->flags & kElemOwnTextStyle;
    format->mask = originalMask | (ownText ? mirrored : 0);
    bool took = false;
    if (r->kind == kKindText) {
      S().applyTextChange(port, sub, i, format);
      took = true;
    } else if (ownText && (mirrored || textOnly)) {
      // The mirrored fill values go where the text style keeps them: bytes 11, 10 and 25.
      if (mirrored & 0x1000000) format->block[11] = savedBlock[0];
      if (mirrored & 0x2000000) format->block[10] = savedBlock[2];
      if (mirrored & 0x10000000) format->block[25] = savedBlock[4];
      // The fill now travels in its text bits, so the graphic bits are dropped unless the caller's
      // change was a text change from the start.
      if (!(format->mask & kFormatTextChange)) format->mask &= ~uint32_t(0x1 | 0x4);
      format->mask |= kFormatTextChange;
      SendFormat(port, sub, i, kObjMsgSetTextStyle, format);
      took = true;
    } else if (ownText) {
      // Its attribute block is a text style: a graphic change would land its colours on the
      // size and alignment. Only the mirrored fill reaches it, above.
    } else if (!textOnly) {
      if (part == 247) continue;
      // For these parts the bits of kSiblingLossMask are taken out, and whatever else the change
      // holds still goes through.
      if (InList(part, {105, 106, 122, 123, 298, 321, 22, 36, 60, 63}) || (chartType == 41 && (part == 3 || part == 4)))
        format->mask &= ~kSiblingLossMask;
      // In table charts these parts get fixed values whatever the caller chose, and the mask bits
      // are added so that the values take effect.
      if (table && InList(part, {11, 78, 79})) {
        format->block[0] = 1;
        format->block[1] = 0;
        format->mask |= 0x200001;
      } else if (table && InList(part, {73, 81, 164, 167, 170, 234})) {
        format->block[1] = 1;
        format->mask |= 0x2;
      }
      SendFormat(port, sub, i, kObjMsgSetAttributes, format);
      took = true;
      // A selected part 88 given bit 0x4 without 0x1 has its line reset to pattern 3 and style 0,
      // and its siblings then take over that line.
      if (current != -1 && part == 88 && (format->mask & 0x4) && !(format->mask & 0x1)) {
        if (ObjectRecord* el = ObjectRecordAt(sub, i)) {
          auto* a = reinterpret_cast<ObjectAttributes*>(el->attributes);
          a->linePattern = kResetLinePattern;
          a->lineStyle = 0;
          S().copyPartLineToSiblings(port, sub, i);
        }
      }
      if (part == 88) {
        const ObjectRecord* el = ObjectRecordAt(sub, i);
        // One such line is enough to rule out the quick redraw for the whole change, and the code
        // below falls through to the rebuild test.
        if (el && (reinterpret_cast<const ObjectAttributes*>(el->attributes)->lineStyle & kLineFlagBlocksInPlace))
          lineBlocked = true;
      }
    }
    if (took) {
      // Copied after the element took the change, so the stored key and the area to redraw come
      // from its present record.
      ObjectRecord copy = *ObjectRecordAt(sub, i);
      StorePartFormat(port, &copy, format, chartId, chartType, inPlace ? 0 : 1);
      ++met;
      const LRect b = copy.bounds;
      if (haveArea) UnionLRect(&b, &area);
      else area = b;
      haveArea = true;
    }
    format->mask = originalMask;
    std::memcpy(format->block, savedBlock, sizeof savedBlock);
  }
  if (met > 0) {
    // The shortcut past a rebuild. A change that can be made in place only redraws the area of the
    // elements it met, while an attribute change in a chart of type 11 doesn't come in here and
    // goes to the test below.
    if (!(originalMask & kFormatKeepRebuild) && (chartType != 11 || textOnly)) {
      // A text-only change in this chart type ends here with neither a redraw nor a rebuild.
      if (chartType == 37 && textOnly) return 1;
      if ((chartType != 31 || !textOnly) && (!table || !textOnly) && !lineBlocked && inPlace) {
        InvalidateWithMargin(port, area);
        return 1;
      }
    }
    // kFormatNoRegenerate holds for attribute changes only; a text change rebuilds the chart
    // regardless.
    if (!(originalMask & kFormatNoRegenerate) || text) {
      S().regenerateChartNow(port, chartId, false);
      // With no current element there was no selection inside the chart to bring back.
      if (current != -1) ReselectCurrentParts(port);
    } else {
      InvalidateWithMargin(port, area);
    }
  }
  return 1;
}

// Gives a graphic change to the parts that frame a chart, whether selected or not, and stores it
// without asking for a rebuild. It invalidates nothing, so redrawing is up to the caller.
void ApplyFormatToFrameParts(GrafPtr port, AttributeChangeBlock* format) {
  if (!format || !format->record) return;
  const ObjectRecord chartCopy = *format->record;
  Handle sub = FromSlot<char*>(chartCopy.data);
  if (!sub) return;
  for (int16_t i : Indices(port, sub)) {
    const ObjectRecord* r = ObjectRecordAt(sub, i);
    // Elements that keep a text style in their attribute block are left out, because a graphic
    // change would overwrite it.
    if (!r || r->kind == kKindFreeSlot || (r->flags & kElemOwnTextStyle)) continue;
    const int16_t part = int16_t(std::abs(r->elementId));
    // Parts 41, 226 and 250 count in each chart. The second group counts only outside 3D charts,
    // and not when the element is a polyline.
    const bool frame = InList(part, {41, 226, 250}) ||
                       (InList(part, {9, 56, 73, 81}) && chartCopy.kind != kKindChart3D && r->kind != kKindChartPolyline);
    if (!frame) continue;
    SendFormat(port, sub, i, kObjMsgSetAttributes, format);
    ObjectRecord copy = *ObjectRecordAt(sub, i);
    StorePartFormat(port, &copy, format, chartCopy.chartId, chartCopy.chartPart, 0);
  }
}

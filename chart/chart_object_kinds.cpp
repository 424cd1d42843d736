/*
 * Gives chart records their kind and procedure, builds the list a chart keeps its elements in, and
 * searches or changes objects both on a canvas and inside a chart. The same record type serves
 * both levels: in a chart object chartId names the chart and elementId the chart it is linked to,
 * while in an element elementId, chartId and chartPart together form its key. A list loop that has
 * begun is ended on each way out, which is why the searches leave by break and not by return.
 * Regenerating and moving can shift list memory, so they work from ids and indices copied
 * beforehand.
 */
#include "chart/chart_object_kinds.h"

#include <cstdlib>
#include <utility>
#include <vector>

#include "chart/chart_engine_services.h"
#include "chart/chart_list.h"
#include "chart/chart_object_info.h"
#include "chart/chart_object_seam.h"
#include "chart/chart_objects.h"
#include "chart/chart_regeneration.h"
#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "chart/types/size_key_ops.h"
#include "core/keyed_store.h"
#include "core/pwmessages.h"
#include "model/doc_record.h"
#include "objects/kinds/empty_chart.h"
#include "objects/kinds/point_pool.h"
#include "objects/object_attributes.h"
#include "objects/object_procs.h"
#include "objects/track_data.h"
#include "platform/bytes.h"
#include "toolbox/memory.h"

using namespace pwbytes;

namespace {

// While true, UnlinkChartObjects returns at once, so links survive a chart object being taken out
// of one list and put into another.
bool gUnlinkSuppressed = false;

constexpr int16_t kScheduleFrameElement = -2;
constexpr int16_t kPieFrameElement = -146;
constexpr int16_t kSizeKeySample = -236;
constexpr int16_t kDensityTypeA = 75;
constexpr int16_t kDensityTypeB = 76;
// Looked at only for the two density types, where it decides which of the two legend boxes an
// element moves with.
constexpr uint32_t kObjOverlayLegend = 0x20000000;

// The size key mode of the current chart: 0 hidden, n the sample shown, -1 the size axis.
int16_t CurrentSizeKeyMode() { return GetSizeKeyWord(); }

// Index of the first element (id, sub, subsub) in drawing order; subsub < -32000 matches any.
int16_t FindElement(Handle list, int16_t id, int16_t sub, int32_t subsub) {
  ObjectLoopData loop;
  int16_t found = -1;
  if (!list || !BeginObjectLoop(nullptr, list, &loop, 1, 0)) return -1;
  do {
    const ObjectRecord* r = loop.record();
    // The key must match in full unless subsub is below -32000. A caller passing -32768 thus gets
    // the first element with the right id and sub, whatever its chartPart, while passing 1 demands
    // chartPart 1.
    if (r->elementId == id && r->chartId == sub && (subsub < -32000 || r->chartPart == subsub)) {
      found = loop.index;
      break;
    }
  } while (NextObjectInLoop(&loop));
  EndObjectLoop(&loop);
  return found;
}

bool InRange(int16_t v, int16_t low, int16_t high) { return v >= low && v <= high; }

// Decides by the size of the element id, so -236 and 236 are treated alike and both belong to the
// two size key boxes. Ids 38, 39, 40 and 46 ignore the box and go by series: with a range of 2 to
// 4, series 2 and 4 match and 5 does not. Ids 88 and 106 match whatever the box.
bool BelongsToBox(const ObjectRecord* r, int16_t firstSeries, int16_t lastSeries, int16_t box) {
  const int16_t id = int16_t(std::abs(r->elementId));
  switch (id) {
    case 2: case 5: case 6: case 44:
      // These ids occur in other places of a chart too, so only the key with sub 5 and part 0
      // counts as part of a floating box.
      return (box == kBoxOverlayLegend || box == kBoxSizeKey || box == kBoxSizeKeyAlt) && r->chartId == 5 &&
             r->chartPart == 0;
    case 38: case 39: case 40: case 46:
      return InRange(r->chartId, firstSeries, lastSeries);
    case 41: return box == kBoxLegend;
    case 88: case 106: return true;
    case 118: return box == kBoxOverlayLegend;
    case 236: case 238: case 242: return box == kBoxSizeKey || box == kBoxSizeKeyAlt;
    case 237: return box == kBoxSizeKey;
    case 286: case 288: case 292: return box == kBoxPriceKey;
    case 287: case 289: case 290: case 291: return box == kBoxPriceKeyAlt;
    default: return false;
  }
}

bool AnyElementPending(Handle list) {
  ObjectLoopData loop;
  bool any = false;
  if (!list || !BeginObjectLoop(nullptr, list, &loop, 1, 0)) return false;
  do {
    if (loop.record()->flags & kObjChartNeedsRegen) {
      any = true;
      break;
    }
  } while (NextObjectInLoop(&loop));
  EndObjectLoop(&loop);
  return any;
}

}  // namespace

// Multiples is tested before 3D, so a chart with both flags becomes a multiples chart, as a
// placeholder as well. The placeholder branch returns before kObjChartKindFromChart is set; that
// flag marks records whose kind came from the real chart.
void SetChartObjectKind(ObjectRecord* record, uint32_t chartFlags, int16_t variant) {
  if (!record) return;
  const bool multiples = (chartFlags & kChartFlagMultiples) != 0;
  const bool threeD = (chartFlags & kChartFlagThreeD) != 0;
  if (variant == kObjMsgCreateVariant) {
    record->kind = multiples ? kKindEmptyChartMultiples : threeD ? kKindEmptyChart3D : kKindEmptyChart;
    record->proc = ObjectProcId(EmptyChartObjectProc);
    return;
  }
  ObjectProc proc;
  if (multiples) {
    proc = ChartObjectProc;
    record->kind = kKindChartMultiples;
    OutsetMultiplesBounds(record);
  } else if (threeD) {
    proc = Chart3DObjectProc;
    record->kind = kKindChart3D;
  } else {
    proc = ChartBaseObjectProc;
    record->kind = kKindChart;
  }
  record->proc = ObjectProcId(proc);
  record->flags |= kObjChartKindFromChart;
}

void InstallEmptyChartServices() {
  EmptyChartServices services;
  services.chartBase = ChartBaseObjectProc;
  services.unlinkCharts = UnlinkChartObjects;
  SetEmptyChartServices(services);
}

// Obtains the pool and the store before the list, so the list is made only when both exist. The
// caller's handle is nulled first and filled last, and stays null on failure.
int16_t NewChartObjectList(Handle* listOut, int16_t) {
  if (!listOut) return -1;
  *listOut = nullptr;
  Handle pool = ResetPointListPool();
  Handle store = NewKeyedStore(kKeyedStoreDense);
  Handle list = nullptr;
  if (pool && store && NewObjectList(&list) == 1) {
    // From here the list's header holds both handles; the cleanup further down is reached only
    // when no list has taken them.
    ObjectListHeader* h = ObjectListHeaderOf(list);
    h->hasStores = 1;
    PutSlot(&h->pointPool, pool);
    PutSlot(&h->store, store);
    *listOut = list;
    return 0;
  }
  if (pool) pwml_DisposeHandle(ReleasePointListPool());
  if (store) pwml_DisposeHandle(store);
  RegenerationState& pending = Regeneration();
  pending.queuedChart = 0;
  pending.copyChart = 0;
  return -1;
}

// Searches depth first: an object that is not the wanted chart but has a list of its own is
// searched before the next object is looked at. The location then names the inner list and the
// index within it, not the outer one. On a miss the output is left untouched, so a caller must not
// read it without checking the result.
bool FindChartObjectInList(GrafPtr port, int16_t word, Handle list, int16_t chartId, ChartObjectLocation* out) {
  if (!list || !out) return false;
  ObjectLoopData loop;
  bool found = false;
  if (!BeginObjectLoop(port, list, &loop, 1, 0)) return false;
  do {
    const ObjectRecord* r = loop.record();
    if (IsChartObjectKind(int16_t(r->kind)) && r->chartId == chartId) {
      *out = ChartObjectLocation{};
      out->word = word;
      out->chartId = chartId;
      out->port = ToSlot(port);
      out->index = loop.index;
      out->list = ToSlot(list);
      out->found = 1;
      found = true;
    } else if (r->flags & kObjHasSubList) {
      // Nothing here allocates: the locked list stays where it is.
      found = FindChartObjectInList(port, word, FromSlot<char*>(r->data), chartId, out);
    }
  } while (!found && NextObjectInLoop(&loop));
  EndObjectLoop(&loop);
  return found;
}

bool FindChartObjectById(GrafPtr port, int16_t chartId, ChartObjectLocation* out) {
  if (!out) return false;
  // The search writes nothing on a miss, so the list slot is cleared here to give callers who test
  // it a 0. The other fields keep what the caller had in them.
  out->list = 0;
  return FindChartObjectInList(port, 0, GetPortObjectList(port), chartId, out);
}

void SetChartUnlinkSuppressed(bool on) { gUnlinkSuppressed = on; }
bool ChartUnlinkSuppressed() { return gUnlinkSuppressed; }

// Clears both the link flag and the linked id of chart objects pointing at chartId: with chartId
// 7, a linked object whose elementId is 7 ends with 0 and no flag. Only the given list is walked,
// not the lists nested in it.
void UnlinkChartObjects(GrafPtr port, Handle list, int16_t chartId) {
  if (gUnlinkSuppressed || !list) return;
  ObjectLoopData loop;
  if (!BeginObjectLoop(port, list, &loop, 1, 0)) return;
  do {
    ObjectRecord* r = loop.record();
    if (IsChartObjectKind(int16_t(r->kind)) && (r->flags & kObjLinkedToChart) && r->elementId == chartId) {
      r->flags &= ~kObjLinkedToChart;
      r->elementId = 0;
    }
  } while (NextObjectInLoop(&loop));
  EndObjectLoop(&loop);
}

int16_t FindScheduleFrameLine(GrafPtr, Handle chartObjects, LPoint* end, LPoint* start) {
  ObjectLoopData loop;
  if (!chartObjects || !BeginObjectLoop(nullptr, chartObjects, &loop, 1, 0)) return 1;
  do {
    const ObjectRecord* r = loop.record();
    // In a do-while, continue goes to the loop condition, so this steps on to the next object.
    if (r->elementId != kScheduleFrameElement) continue;
    if (end) *end = LPoint{r->geometry.bottom, r->geometry.right};
    if (start) *start = LPoint{r->geometry.top, r->geometry.left};
    break;
  } while (NextObjectInLoop(&loop));
  EndObjectLoop(&loop);
  return 1;
}

int16_t FindMultiplePieFrameObject(GrafPtr, Handle chartObjects) {
  return FindElement(chartObjects, kPieFrameElement, 1, 1);
}

// Turns the mode into an element key: mode 3 looks for (-236, 3, any part), a negative mode for
// (-2, 5, any part). The latter id is shared with the schedule frame, and sub 5 tells the two
// apart.
int16_t FindSizeKeyObject(GrafPtr, Handle chartObjects) {
  const int16_t mode = CurrentSizeKeyMode();
  if (mode == 0) return -1;
  if (mode < 0) return FindElement(chartObjects, kScheduleFrameElement, 5, -32768);
  return FindElement(chartObjects, kSizeKeySample, mode, -32768);
}

void MoveBoxObjects(GrafPtr port, Handle list, int32_t dv, int32_t dh, int16_t firstSeries, int16_t lastSeries,
                    int16_t boxCode) {
  if (!list) return;
  const int16_t type = GetI16LE(CurrentChart().record1);
  const bool density = type == kDensityTypeA || type == kDensityTypeB;
  std::vector<int16_t> moved;
  ObjectLoopData loop;
  if (!BeginObjectLoop(port, list, &loop, 0, kObjLocked)) return;
  do {
    const ObjectRecord* r = loop.record();
    if (!BelongsToBox(r, firstSeries, lastSeries, boxCode)) continue;
    // On a density chart the overlay flag overrides the box: flagged elements move only with box
    // 118, the rest only with box 41. With any other code, such as 237, nothing moves on these
    // charts.
    if (density) {
      const bool overlay = (r->flags & kObjOverlayLegend) != 0;
      if (!(overlay ? boxCode == kBoxOverlayLegend : boxCode == kBoxLegend)) continue;
    }
    moved.push_back(loop.index);
  } while (NextObjectInLoop(&loop));
  EndObjectLoop(&loop);
  // A move may allocate: the indices were taken first.
  for (const int16_t i : moved) MoveObjectBy(port, list, i, dh, dv);
}

bool RegenerateSelectedChartAndLinked(GrafPtr port) {
  Handle h = port ? GetPortSelectionRecord(port) : nullptr;
  if (!h || !*h) return false;
  const SelectionRecord* sel = reinterpret_cast<const SelectionRecord*>(*h);
  // Both values are copied out of the selection record because regenerating may move the memory it
  // lies in. The object is then looked up afresh by index once the first regeneration is done.
  const int16_t chartId = sel->chartId;
  const int16_t index = sel->chartIndex;
  if (!RegenerateChartNow(port, chartId, false)) return false;
  const ObjectRecord* r = ObjectRecordAt(GetPortObjectList(port), index);
  if (r && (r->flags & kObjLinkedToChart) && IsTableChartType(r->chartPart) && r->elementId > 0) {
    const int16_t linked = r->elementId;
    // The result is not passed on: the caller learns only how the selected chart fared.
    RegenerateChartNow(port, linked, false);
  }
  return true;
}

int16_t RegenerateFlaggedChartStep(GrafPtr port, ObjectLoopData* loop) {
  ObjectRecord* r = loop ? loop->record() : nullptr;
  if (!r || !(IsChartObjectKind(int16_t(r->kind)) || r->kind == kKindLayoutGraph)) return 0;
  if (!(r->flags & kObjChartNeedsRegen)) return 0;
  // Cleared before the chart is regenerated, so a flag set during that work is kept for a later
  // pass. The record is not touched again after the call.
  r->flags &= ~kObjChartNeedsRegen;
  const int16_t chartId = r->chartId;
  int16_t place[2] = {-1, -1};
  GetPortWindowKind(port, place);
  ChartDocPlace& doc = ChartInfoDocPlace();
  // The window's id comes first in the array and its kind second. Both go in before the
  // regeneration, since information records created by it take missing page and sheet ids from
  // this place; -1 stands if the port supplies nothing.
  doc.windowId = place[0];
  doc.windowKind = place[1];
  RegenerateChart(port, chartId, 1);
  return 0;
}

int16_t PendingElementHookStep(GrafPtr, ObjectLoopData* loop) {
  const ObjectRecord* r = loop ? loop->record() : nullptr;
  if (r && IsChartObjectKind(int16_t(r->kind))) (void)AnyElementPending(FromSlot<char*>(r->data));
  return 0;
}

int16_t ElementStopFlagTest(GrafPtr, ObjectLoopData* loop) {
  const ObjectRecord* r = loop ? loop->record() : nullptr;
  return r && (r->flags & kObjElementStop) ? 1 : 0;
}

// Tests the same bit that RegenerateFlaggedChartStep clears on chart objects; a null loop counts
// as not flagged.
int16_t PendingFlagTest(GrafPtr, ObjectLoopData* loop) {
  const ObjectRecord* r = loop ? loop->record() : nullptr;
  return r && (r->flags & kObjChartNeedsRegen) ? 1 : 0;
}

// Puts back only the unlink switch; services handed over by InstallEmptyChartServices stay
// installed.
void ResetChartObjectKinds() { gUnlinkSuppressed = false; }

/*
 * Joins the chart code to the canvas, the document's chart list and the output side through small
 * calls, some of which pass through pointers installed at run time. With no tracker or output
 * table installed, those calls quietly do nothing. It also holds a private copy of one chart's
 * settings: CacheChartSettingsCopy takes it, and RestoreChartSettingsCopy writes it back and uses
 * it up. ResetChartObjectSeam returns all this shared state to its starting values.
 */
#include "chart/chart_object_seam.h"

#include <cstring>
#include <vector>

#include "chart/chart_generation.h"
#include "chart/chart_list.h"
#include "core/keyed_store.h"
#include "core/memory_reserves.h"
#include "core/pwmessages.h"
#include "core/utilities.h"
#include "data/changed_ranges.h"
#include "draw/page_coords.h"
#include "objects/doc_chart_list.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "objects/selection.h"
#include "objects/object_procs.h"
#include "objects/track_data.h"
#include "platform/bytes.h"
#include "toolbox/memory.h"

using namespace pwbytes;

namespace {

LineTracker gLineTracker = nullptr;
// Only the pointer is kept, so the table must live as long as it is installed.
const ChartOutputOps* gOutput = nullptr;
bool gTableCellFlag = false;

// Holds one chart at a time. A chartId of -1 means empty; otherwise entry.store is a handle owned
// by this cache and not the one in the document.
struct SettingsCache {
  int16_t chartId = -1;
  ChartEntry entry{};
};
SettingsCache gCache;

constexpr int32_t kPasteInset = 72 * 256;
constexpr int16_t kTableTypeA = 40;
constexpr int16_t kTableTypeB = 47;

// Gathers the indices and closes the loop before the caller acts on any object, so that work does
// not run inside an open loop.
std::vector<int16_t> CollectIndices(GrafPtr port, Handle list, bool selectedOnly) {
  std::vector<int16_t> out;
  ObjectLoopData loop;
  if (BeginObjectLoop(port, list, &loop, 1, 0)) {
    do {
      if (!selectedOnly || (loop.record()->flags & kObjSelected)) out.push_back(loop.index);
    } while (NextObjectInLoop(&loop));
    EndObjectLoop(&loop);
  }
  return out;
}

}  // namespace

// ---- placing ----

int16_t PositionPastedSelection(GrafPtr port, Handle list) {
  const PendingChartState& pending = PendingChart();
  const LRect& f = pending.frame;
  LRect bounds{};
  if (GetSelectionBounds(port, list, &bounds, 1, nullptr) < 0) return 1;
  // The pending frame sets the place only if it is more than 10 units both ways; a frame exactly
  // 10 wide falls through to the default place.
  if (pending.flags != 0 && !(pending.flags & kGenerateNow) && f.right - f.left > 10 && f.bottom - f.top > 10) {
    TrackMoveSelection(port, list, 1, f.top, f.left);
    return 1;
  }
  LRect target = bounds;
  // Brings the top left corner to the inset without changing the size: a left edge of 5000 is
  // shifted by 13432 to 18432. The stagger step then adjusts that place before the move.
  OffsetLRect(&target, kPasteInset - bounds.left, kPasteInset - bounds.top);
  StaggerPasteRect(port, &target, 0);
  TrackMoveSelection(port, list, 1, target.top, target.left);
  return 1;
}

// ---- chart elements ----

int16_t ApplyToAllChartElements(GrafPtr, AttributeChangeBlock*) { return 1; }
void HiliteSelectedChartElements(GrafPtr port, Handle subList) {
  if (subList) HiliteSelectedElements(port, subList, 0);
}
void UnhiliteSelectedChartElements(GrafPtr port, Handle subList) {
  if (subList) UnhiliteSelectedElements(port, subList, 0, 0);
}
void RefreshCurrentElementSelection(GrafPtr port) { ReselectCurrentParts(port); }

// ---- table charts ----

bool IsTableChartType(int16_t chartType) { return chartType == kTableTypeA || chartType == kTableTypeB; }
void SetTableCellFlag(bool on) { gTableCellFlag = on; }

// ---- regeneration ----

int16_t ClearChartSettingsCopy() {
  // An empty cache has no handle to give back. Resetting the cache afterwards keeps a second call
  // from disposing the same handle again.
  if (gCache.chartId != -1) DisposeHandleChecked(FromSlot<char*>(gCache.entry.store));
  gCache = SettingsCache{};
  return 1;
}

bool CacheChartSettingsCopy(int16_t chartId) {
  // A repeated call for the same chart keeps the first copy, so later changes to the settings do
  // not reach it. For another chart the old copy is dropped before the lookup, and a failure
  // therefore leaves the cache empty.
  if (gCache.chartId == chartId && chartId != -1) return true;
  ClearChartSettingsCopy();
  Handle list = GetDocChartList();
  ChartEntry entry{};
  if (!list || KeyedStoreGet(list, 0, chartId, &entry, sizeof entry) != kStatusOK) return false;
  Handle copy = CopyHandle(FromSlot<char*>(entry.store));
  if (!copy) return false;
  // The slot must name the copy before the entry is cached; otherwise clearing the cache would
  // dispose the document's own store.
  entry.store = ToSlot(copy);
  gCache.entry = entry;
  gCache.chartId = chartId;
  return true;
}

// Puts the bytes back into the chart's existing store handle, so the slot in its entry stays the
// same. Of the entry itself only the frame is restored. A call for a chart that is not cached
// leaves the cache alone.
bool RestoreChartSettingsCopy(int16_t chartId) {
  if (gCache.chartId != chartId || chartId == -1) return false;
  bool done = false;
  Handle list = GetDocChartList();
  ChartEntry entry{};
  if (list && KeyedStoreGet(list, 0, chartId, &entry, sizeof entry) == kStatusOK) {
    Handle store = FromSlot<char*>(entry.store);
    Handle cached = FromSlot<char*>(gCache.entry.store);
    if (store && cached) {
      const int32_t size = pwml_GetHandleSize(cached);
      pwml_SetHandleSize(store, size);
      if (pwml_MemError() == 0) {
        // Both handles are dereferenced only after the resize, which may have moved the store's
        // block.
        std::memcpy(*store, *cached, size_t(size));
        entry.frame = gCache.entry.frame;
        done = KeyedStorePut(list, 0, chartId, &entry, sizeof entry) == kStatusOK;
      }
    }
  }
  // The copy is given up even when restoring failed, so a second attempt needs a new copy.
  ClearChartSettingsCopy();
  return done;
}

bool NewChartId(int16_t* outId) { return outId && NewChartIdOfDoc(GetChartDocRecord(), outId); }

void ClearElementBeingRegenerated() {}

// ---- trackers ----

int16_t TrackLineFromPoint(GrafPtr port, LPoint anchor, LPoint* end) {
  return gLineTracker ? gLineTracker(port, anchor, end) : 0;
}

void SetLineTracker(LineTracker tracker) { gLineTracker = tracker; }
bool LineTrackerInstalled() { return gLineTracker != nullptr; }

void DisposePendingUndo(GrafPtr) {}

// ---- libraries ----

void AddChartPictureFonts(GrafPtr, int16_t) {}

// ---- output ----

void SetChartOutputOps(const ChartOutputOps* ops) { gOutput = ops; }
bool ChartOutputOpsInstalled() { return gOutput != nullptr; }

void PSEmitComment(const char* text) {
  // The member is tested as well as the table, so a table may leave out calls it does not support.
  if (gOutput && gOutput->psEmitComment) gOutput->psEmitComment(text);
}

void PdfEmitComment(uint32_t outputContext, const char* text) {
  if (gOutput && gOutput->pdfEmitComment) gOutput->pdfEmitComment(outputContext, text);
}

// A null rect takes in every object that is neither hidden nor a free slot. One procedure
// answering 0 makes the whole result 0, but the remaining objects still get the message.
int16_t SendOutputToObjectsInRect(GrafPtr port, const LRect* rect, Handle list, int16_t message, int32_t w1,
                                  int32_t w2) {
  int16_t result = 1;
  for (int16_t i : CollectIndices(port, list, false)) {
    const SInt8 state = pwml_HGetState(list);
    // The element data carries a pointer into the list, so the list must not move during the call.
    // The earlier state is put back after each object, which keeps a list locked if the caller had
    // locked it.
    pwml_HLock(list);
    ObjectRecord* r = ObjectRecordAt(list, i);
    if (r && r->kind != kKindFreeSlot && !(r->flags & kObjHidden) && (!rect || LRectsIntersect(&r->bounds, rect))) {
      ElementData e{};
      e.port = port;
      e.list = list;
      e.proc = ObjectProcById(r->proc);
      e.record = r;
      e.index = i;
      e.words[0] = w1;
      e.words[1] = w2;
      if (CallProcIfValid(e.proc, message, port, &e) == 0) result = 0;
    }
    pwml_HSetState(list, state);
  }
  return result;
}

void ResetChartObjectSeam() {
  // Goes through the clearing call so that a cached handle is disposed and not just forgotten.
  ClearChartSettingsCopy();
  gLineTracker = nullptr;
  gOutput = nullptr;
  gTableCellFlag = false;
  SetChartFormatHook(nullptr);
}

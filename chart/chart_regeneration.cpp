/*
 * Rebuilds charts from their sheet data: it finds the chart objects on the document's pages, picks
 * those whose data block is marked changed, and replaces the list of parts each one draws with a
 * newly built one. Single rebuilds go through RegenerateChart and RegenerateOneChart, which show
 * the chart's page in the port; the walk over the whole document goes straight to
 * RegenerateChartObject, where both paths meet. That function refreshes the data block, builds the
 * new list and only then gives up the old one. A queued linked chart, the relink mark and a
 * pending resize travel between the steps in one shared state record. Pending data edits have to
 * be flushed before the changed bits are read.
 */
#include "chart/chart_regeneration.h"

#include "chart/current_element.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "chart/chart_engine_services.h"
#include "chart/chart_list.h"
#include "chart/chart_object_seam.h"
#include "chart/chart_object_info.h"
#include "chart/chart_objects.h"
#include "chart/chart_window_seam.h"
#include "chart/current_chart.h"
#include "chart/current_element.h"
#include "chart/types/table_chart.h"
#include "core/alerts.h"
#include "core/core_vars.h"
#include "core/current_records.h"
#include "model/dirty_units.h"
#include "core/fill_handle.h"
#include "core/keyed_store.h"
#include "core/memory_reserves.h"
#include "core/pwmessages.h"
#include "core/utilities.h"
#include "data/changed_ranges.h"
#include "draw/page_coords.h"
#include "objects/canvas_engine_services.h"
#include "model/doc_record.h"
#include "core/document_bridge.h"
#include "model/document_services.h"
#include "model/front_sheet.h"
#include "core/window_record.h"
#include "objects/canvas_window_seam.h"
#include "objects/chart_text_record.h"
#include "objects/object_undo.h"
#include "objects/kinds/point_pool.h"
#include "objects/doc_chart_list.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "objects/selection.h"
#include "objects/track_data.h"
#include "objects/undo_services.h"
#include "platform/bytes.h"
#include "toolbox/memory.h"

using namespace pwbytes;

namespace {

RegenerationState gState;
ChartRegenerator gRegenerator = nullptr;

constexpr uint32_t kObjOwnDrawing = 0x8000000;
// Sheet data is not built for a chart of this type: RefreshChartData hands the type number back as
// a nonzero status and leaves the data block as it is.
constexpr int16_t kTypeSpecialData = 31;
constexpr int16_t kTypeSpecialTable = 37;
constexpr int16_t kTypeTableA = 40;
constexpr int16_t kTypeTableB = 47;
// Key of the record in a chart's settings whose members each hold, in two bytes, the id of a chart
// linked to it.
constexpr int16_t kLinkListRecord = -314;
// Distance by which the redrawn area of a table chart is widened on each side beyond its bounds.
constexpr int32_t kTableRedrawMargin = 20;
constexpr int32_t kRefBlock = 256;

bool IsEmptyChartKind(uint16_t kind) {
  return kind == kKindEmptyChart || kind == kKindEmptyChart3D || kind == kKindEmptyChartMultiples;
}
bool IsTableType(int16_t type) { return type == kTypeTableA || type == kTypeTableB; }

// The result points into the selection handle's block, so it must be fetched again after calls
// that can move memory; RegenerateChartObject does so before it writes the edit list.
SelectionRecord* SelectionOf(GrafPtr port) {
  Handle h = port ? GetPortSelectionRecord(port) : nullptr;
  return h && *h ? reinterpret_cast<SelectionRecord*>(*h) : nullptr;
}

// Falls back to the chart code's current document when the port is null or its window has no
// document record.
Handle DocOf(GrafPtr port) {
  const WindowRecord* w = port ? WindowRecordOf(GetPortWindowRecord(port)) : nullptr;
  Handle doc = w ? FromSlot<char*>(w->docRecord) : nullptr;
  return doc ? doc : GetChartDocRecord();
}

// Packs the window shown by a port into one number that SetPortWindow can take back later: the
// kind in the high half, the id in the low half. Both halves start at -1, so a port for which
// nothing is filled in gives -1.
int32_t PortWindow(GrafPtr port) {
  int16_t kind[2] = {-1, -1};
  GetPortWindowKind(port, kind);
  return (int32_t(kind[1]) << 16) | uint16_t(kind[0]);
}

// Same packing as PortWindow. Sheet 5 as window kind 2 gives 0x20005, page 3 as kind 0 gives 3.
// The cast to unsigned keeps a negative id from spreading its sign bits over the kind.
int32_t PageWindow(int16_t kind, int16_t id) { return (int32_t(kind) << 16) | uint16_t(id); }

// Makes a port current for the length of a block and puts the former one back on every way out. A
// null port leaves the current one in place. Copying is forbidden because a second destructor
// would restore the port again at the wrong moment.
class PortScope {
 public:
  explicit PortScope(GrafPtr port) {
    pwml_GetPort(&saved_);
    if (port) pwml_MacSetPort(port);
  }
  ~PortScope() {
    if (saved_) pwml_MacSetPort(saved_);
  }
  PortScope(const PortScope&) = delete;
  PortScope& operator=(const PortScope&) = delete;

 private:
  GrafPtr saved_ = nullptr;
};

// Record 1 of the chart's data block (its first 32 bytes); false without a block.
bool ReadDataRecord1(int16_t chartId, uint8_t* record1) {
  // Zeroed first, so a chart without a block leaves zeros in the caller's buffer. Data blocks are
  // keyed by the negated chart id: chart 7 has its block under -7, and a find result of 0 means
  // there is none.
  std::memset(record1, 0, kChartDataRecord1Size);
  Handle settings = GetDocSettingsStore();
  const int32_t block = settings ? KeyedStoreFind(settings, 0, int16_t(-chartId)) : 0;
  return block && KeyedStoreGet(settings, block, 1, record1, kChartDataRecord1Size) == kStatusOK;
}

bool HasDataBlock(int16_t chartId) {
  Handle settings = GetDocSettingsStore();
  return settings && KeyedStoreFind(settings, 0, int16_t(-chartId)) != 0;
}

// The bytes of copy put back into the store's own handle (the document keeps its handle).
void PutStoreBack(Handle store, Handle copy) {
  // The bytes are copied only after the resize succeeded, since the block could otherwise be
  // shorter than the copy. The copy still belongs to the caller, who disposes of it.
  if (!store || !copy) return;
  const int32_t size = pwml_GetHandleSize(copy);
  pwml_SetHandleSize(store, size);
  if (pwml_MemError() == 0) std::memcpy(*store, *copy, size_t(size));
}

// What RestoreSheetSelection needs to undo the swap. With saved false, as when there is no current
// sheet or no swap was made, restoring does nothing.
struct SavedSelection {
  bool saved = false;
  int16_t sheetId = 0;
  int32_t rect[4] = {};
};

// The front sheet's selection swapped for the chart's first rectangle (the list and anchor of
// the sheet window come with the sheet windows).
SavedSelection SaveSheetSelection(Handle doc, const uint8_t* record1) {
  SavedSelection s;
  SheetEntry* sheet = doc ? GetCurrentSheet(doc) : nullptr;
  if (!sheet) return s;
  s.saved = true;
  s.sheetId = sheet->sheetId;
  std::memcpy(s.rect, sheet->firstSelection, sizeof s.rect);
  for (int i = 0; i < 4; ++i) sheet->firstSelection[i] = GetI32LE(record1 + kChartDataFirstRect + 4 * i);
  return s;
}

void RestoreSheetSelection(Handle doc, const SavedSelection& s) {
  if (!s.saved) return;
  // The sheet is found again by its id, not through a kept pointer, because the data build in
  // between may have moved the entries or changed the current sheet.
  if (SheetEntry* sheet = FindSheet(doc, s.sheetId)) std::memcpy(sheet->firstSelection, s.rect, sizeof s.rect);
}

ChartReference* RefsOf(Handle refs) { return reinterpret_cast<ChartReference*>(*refs); }

// The changed bit of record 1 of the chart's data block.
bool DataChanged(int16_t chartId) {
  // A chart without a data block counts as unchanged.
  uint8_t record1[kChartDataRecord1Size];
  return ReadDataRecord1(chartId, record1) && (GetU16LE(record1 + kChartDataFlags) & kChartDataNeedsRegen);
}
int32_t RefCount(Handle refs) { return refs ? pwml_GetHandleSize(refs) / int32_t(sizeof(ChartReference)) : 0; }

}  // namespace

RegenerationState& Regeneration() { return gState; }

// Also drops an installed regenerator, so rebuilds afterwards take the built-in path of
// RegenerateChart.
void ResetRegeneration() {
  gState = RegenerationState{};
  gRegenerator = nullptr;
}

void ClearPendingElement() {
  // A value of -1 means no resize is waiting; zero or more is the index, in the chart's own object
  // list, that RegenerateAllCharts resizes after a rebuild.
  gState.pendingResize = -1;
  gState.pendingResizeRect = LRect{};
}

void SetChartRegenerator(ChartRegenerator regenerator) { gRegenerator = regenerator; }

// ---- collecting ----

PWStatus CollectChartObjectsInList(GrafPtr port, int16_t pageId, Handle list, FillHandleControl* control) {
  // Walks one object list and appends a reference for each chart object, going down into sublists.
  // An ordinary chart's own parts are not searched; a multiples chart and a non-chart object
  // flagged as having a sublist are. An empty or nil list is a success with nothing added.
  ObjectLoopData loop;
  if (!list || !BeginObjectLoop(port, list, &loop, 1, 0)) return kStatusOK;
  PWStatus status = kStatusOK;
  do {
    ObjectRecord* r = loop.record();
    Handle sub = FromSlot<char*>(r->data);
    if (IsChartObjectKind(int16_t(r->kind))) {
      // Ids and part numbers stored with a minus sign are made positive in the record itself, so
      // collecting also changes the objects, and later lookups by chart id can compare directly.
      r->chartId = int16_t(r->chartId < 0 ? -r->chartId : r->chartId);
      r->chartPart = int16_t(r->chartPart < 0 ? -r->chartPart : r->chartPart);
      // References start out marked to be skipped; ListChartsToRegenerate takes the mark off the
      // charts whose data changed.
      const ChartReference ref{pageId, r->chartId, ToSlot(port), loop.index, ToSlot(list), kChartRefSkip};
      if ((status = AppendFillHandle(control, &ref, sizeof ref)) != kStatusOK) break;
      if (r->kind != kKindChartMultiples) continue;
    } else if (!(r->flags & kObjHasSubList)) {
      continue;
    }
    if (sub && (status = CollectChartObjectsInList(port, pageId, sub, control)) != kStatusOK) break;
  } while (NextObjectInLoop(&loop));
  EndObjectLoop(&loop);
  return status;
}

// Collects from the pages whose port is the given one, or from all pages for a null port. The
// caller owns the returned handle. Nil means no pages or a failure, and a failure on one page
// discards what the earlier pages gave.
Handle CollectChartObjects(GrafPtr port) {
  Handle doc = DocOf(port ? port : GetCurrentCanvasPort());
  const DocRecord* d = DocRecordOf(doc);
  Handle pages = d ? FromSlot<char*>(d->pageList) : nullptr;
  if (!d || d->pageCount <= 0 || !pages) return nullptr;
  struct Page {
    GrafPtr port;
    int16_t id;
    Handle list;
  };
  // The page entries are copied before collecting starts, because the growing fill handle can move
  // memory and a pointer into the page list would then be stale.
  std::vector<Page> wanted;
  for (int16_t i = 0; i < d->pageCount; ++i) {
    const PageEntry& p = reinterpret_cast<const PageEntry*>(*pages)[i];
    GrafPtr pagePort = FromSlot<GrafPort>(p.port);
    if (!port || pagePort == port) wanted.push_back({pagePort, p.pageId, FromSlot<char*>(p.objectList)});
  }
  FillHandleControl control;
  if (!NewFillHandle(&control, kRefBlock)) return nullptr;
  for (const Page& p : wanted) {
    if (CollectChartObjectsInList(p.port, p.id, p.list, &control) != kStatusOK) {
      DisposeFillHandle(&control);
      return nullptr;
    }
  }
  return TrimFillHandle(&control);
}

// ---- the driver ----

Handle ListChartsToRegenerate() {
  // Changed cell ranges have to reach the data blocks first, or DataChanged would still read the
  // old bits.
  FlushDataChanges();
  Handle refs = CollectChartObjects(nullptr);
  const int32_t n = RefCount(refs);
  for (int32_t i = 0; i < n; ++i)
    if (DataChanged(RefsOf(refs)[i].chartId)) RefsOf(refs)[i].flags &= ~kChartRefSkip;
  return refs;
}

// Flags the chart objects of refs whose data changed (every chart for id 0).
static void FlagChangedIn(Handle refs, int16_t chartId) {
  // Only marks the objects; the rebuild comes later through RegenerateFlaggedChart. A chart needs
  // both a stored object info and a changed data block to be marked.
  const int32_t n = RefCount(refs);
  for (int32_t i = 0; i < n; ++i) {
    const ChartReference ref = RefsOf(refs)[i];
    if (chartId != 0 && ref.chartId != chartId) continue;
    ChartObjectInfo info{};
    if (!ReadStoredChartObjectInfo(ref.chartId, &info) || !DataChanged(ref.chartId)) continue;
    if (ObjectRecord* r = FindChartObject(FromSlot<char*>(ref.list), ref.index, ref.chartId))
      r->flags |= kObjChartNeedsRegen;
  }
}

// The document's chart objects after the changed ranges are flushed; nil without the stores.
static Handle CollectChangedCharts() {
  FlushDataChanges();
  if (!GetDocSettingsStore() || !GetDocChartInfoStore()) return nullptr;
  return CollectChartObjects(nullptr);
}

void FlagChangedChartObjects(int16_t chartId) {
  Handle refs = CollectChangedCharts();
  FlagChangedIn(refs, chartId);
  DisposeHandleChecked(refs);
}

int16_t RegenerateFlaggedChart(GrafPtr port, ObjectRecord* object) {
  if (!object || !IsChartObjectKind(int16_t(object->kind)) || !(object->flags & kObjChartNeedsRegen)) return 0;
  // The flag is cleared before the rebuild and stays cleared if the rebuild fails, so the same
  // change does not start it again on the next pass.
  object->flags &= ~kObjChartNeedsRegen;
  const int16_t chartId = object->chartId;
  int16_t kind[2] = {-1, -1};
  GetPortWindowKind(port, kind);
  // The pair comes back with the id first and the kind second, the reverse of the order in which
  // PortWindow packs them.
  ChartInfoDocPlace().windowKind = kind[1];
  ChartInfoDocPlace().windowId = kind[0];
  RegenerateChart(port, chartId, 0);
  return 0;
}

int16_t RegenerateChangedCharts(GrafPtr port, int16_t chartId) {
  uint32_t flags = 0, a = 0, b = 0;
  // Returns 1 without touching anything when there is no port or automatic chart updates are
  // switched off in the preferences; 0 means the walk was made, whether or not a chart needed
  // rebuilding.
  if (!port || !GetPrefsFlags(&flags, &a, &b) || !(flags & kPrefsAutoChartUpdates)) return 1;
  // Every page's flagged charts, with the port showing each chart's page while it is rebuilt, so
  // that no chart keeps stale data because its page is not the one on screen. One collection
  // serves the flagging and the walk.
  Handle refs = CollectChangedCharts();
  FlagChangedIn(refs, chartId);
  const int32_t saved = PortWindow(port);
  const int32_t n = RefCount(refs);
  for (int32_t i = n - 1; i >= 0; --i) {
    const ChartReference ref = RefsOf(refs)[i];
    ObjectRecord* r = FindChartObject(FromSlot<char*>(ref.list), ref.index, ref.chartId);
    if (!r || !(r->flags & kObjChartNeedsRegen)) continue;
    SetPortWindow(port, PageWindow(0, ref.pageId));
    // The object is looked up again after the port switch instead of passing r on, since a record
    // pointer does not survive a move of the list's memory.
    RegenerateFlaggedChart(port, FindChartObject(FromSlot<char*>(ref.list), ref.index, ref.chartId));
  }
  DisposeHandleChecked(refs);
  SetPortWindow(port, saved);
  return 0;
}

bool RegenerateAllCharts(bool regenerate, bool refreshTitles) {
  GrafPtr port = GetCurrentCanvasPort();
  ClearToolTracking(port);
  Handle refs = ListChartsToRegenerate();
  const int32_t n = RefCount(refs);
  if (n > 0 && regenerate) SetDocDirty(1);
  gState.savedWindow = PortWindow(port);
  // Kept in a local as well, because RegenerateOneChart overwrites the shared savedWindow if a
  // rebuild reaches it before this loop ends.
  const int32_t saved = gState.savedWindow;
  bool ok = true;
  bool any = false;
  // One changed chart is enough to enter the loop; without any, the port is not switched between
  // pages.
  for (int32_t i = 0; i < n; ++i) any = any || !(RefsOf(refs)[i].flags & kChartRefSkip);
  if (regenerate && any) {
    for (int32_t i = n - 1; i >= 0; --i) {
      const ChartReference ref = RefsOf(refs)[i];
      if (ref.flags & kChartRefSkip) continue;
      ChartObjectInfo info{};
      // Stored info that cannot be read is rebuilt from the object on its page; a chart for which
      // that fails too is passed over without an error.
      if (!GetChartObjectInfo(ref.chartId, &info) && !RelinkChartObjectInfo(ref.chartId, ref.pageId, &info)) continue;
      // A chart that has a master is left out here.
      if (info.masterId != 0) continue;
      if (port) SetPortWindow(port, PageWindow(0, ref.pageId));
      if (refreshTitles) RefreshDataTitles(&info);
      // The first failure is reported and ends the walk, so the charts before it in the list keep
      // their old parts. The references are still released and the port still goes back to its
      // window.
      if (const PWStatus s = RegenerateChartObject(&info)) {
        ReportError(kReportChartRegeneration, s);
        ok = false;
        break;
      }
      // A rebuild can leave an element index and a rectangle behind; the resize is done once the
      // new parts stand, and the index goes back to -1 so the next chart does not repeat it.
      if (gState.pendingResize >= 0) {
        ResizeChartObject(port, FromSlot<char*>(ref.list), gState.pendingResize, &gState.pendingResizeRect);
        gState.pendingResize = -1;
      }
    }
  }
  DisposeHandleChecked(refs);
  if (port) SetPortWindow(port, saved);
  return ok;
}

bool RegenerateChart(GrafPtr port, int16_t chartId, int16_t refreshTitles) {
  // An installed regenerator replaces the whole path, including the queued linked chart.
  if (gRegenerator) return gRegenerator(port, chartId, refreshTitles);
  if (!RegenerateOneChart(port, chartId, refreshTitles)) return false;
  // RegenerateChartObject queues the chart that the rebuilt one is linked to, and it is rebuilt
  // here once the first is finished. The queue is emptied beforehand because the second rebuild
  // may fill it again. The return value tells only of the first chart.
  if (gState.queuedChart != 0) {
    const int16_t queued = gState.queuedChart;
    gState.queuedChart = 0;
    RegenerateOneChart(port, queued, refreshTitles);
  }
  return true;
}

bool RegenerateOneChart(GrafPtr port, int16_t chartId, int16_t refreshTitles) {
  if (!port) return false;
  SetCurrentChartOfCanvas(DocOf(port), chartId);
  ChartObjectInfo info{};
  // A chart without object info has nothing to rebuild and counts as a success, but the document
  // is not marked dirty.
  if (!GetChartObjectInfo(chartId, &info)) return true;
  // Linked charts receive the settings before the rebuild. For a multiples chart without a master
  // the id passed is 0, which PropagateToLinkedCharts takes as the chart itself.
  if (info.masterId != 0 || (info.chartFlags & kChartFlagMultiples)) PropagateToLinkedCharts(info.masterId, chartId);
  const int32_t saved = PortWindow(port);
  gState.savedWindow = saved;
  const WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port));
  // Without a window record the page id is -1, and the port is then neither switched nor restored.
  const int16_t pageId = w ? w->pageId : int16_t(-1);
  if (pageId >= 0) SetPortWindow(port, PageWindow(0, pageId));
  // A negative index means the info does not know where the object stands in its list, so the
  // place is looked up before RegenerateChartObject uses it.
  if (info.index < 0) RelinkChartObjectInfo(chartId, info.pageId, &info);
  if (refreshTitles) RefreshDataTitles(&info);
  const PWStatus status = RegenerateChartObject(&info);
  if (status != kStatusOK) ReportError(kReportChartRegeneration, status);
  // Keeps the first failure since RegenerateChartNow last cleared it; later ones do not overwrite
  // it.
  if (status != kStatusOK && !gState.lastNowStatus) gState.lastNowStatus = status;
  if (pageId >= 0) SetPortWindow(port, saved);
  if (status == kStatusOK) {
    SetDocDirty(1);
    gState.lastChartId = chartId;
  }
  return status == kStatusOK;
}

int16_t RebuildChartInPort(GrafPtr port, int16_t chartId, int32_t, int32_t) {
  Handle doc = DocOf(port);
  const DocRecord* d = DocRecordOf(doc);
  if (!port || !d || !d->chartList) return 0;
  const int16_t previous = GetCurrentChartId();
  const bool rebuilt = RegenerateChart(port, chartId, 0);
  // The rebuild made another chart current, so the former one is made current again. The id is set
  // to -1 in between, which leaves no chart current when the former one is loaded.
  if (previous > 0 && previous != chartId) {
    SetCurrentChartId(-1);
    SetCurrentChartOfCanvas(doc, previous);
  }
  return rebuilt ? 1 : 0;
}

PWStatus RegenerateChartObject(ChartObjectInfo* info) {
  // Refused before the tracking state or the object is touched, so no cleanup is needed on this
  // path.
  if (MemoryIsLow() > 0) return -1;
  gState.rebuiltList = nullptr;
  const int16_t chartId = info->chartId;
  Handle list = FromSlot<char*>(info->list);
  const int16_t index = info->index;
  ObjectRecord* o = ObjectRecordAt(list, index);
  if (!o || !IsChartObjectKind(int16_t(o->kind))) return kStatusOK;
  gState.ownDrawing = (o->flags & kObjOwnDrawing) != 0;
  // An empty chart has no data to draw and stays as it is, unless a relink is under way:
  // RelinkChartData sets relinkChart to a chart id, and that lets the empty chart become a real
  // one.
  if (gState.relinkChart == -1 && IsEmptyChartKind(o->kind)) return kStatusOK;

  SetCanvasTrackingState(3);
  GrafPtr port = GetCurrentCanvasPort();
  PWStatus status = kStatusOK;
  {
    PortScope scope(port);
    // Bounds and kind are taken before the rebuild overwrites them: the old bounds are needed for
    // the redraw and for placing a formerly empty chart, the old kind for disposing of the parts.
    const LRect oldBounds = o->bounds;
    const uint16_t oldKind = o->kind;
    gState.queuedChart = 0;
    Handle oldSub = FromSlot<char*>(o->data);
    gState.oldList = oldSub;

    // The status is not used: a chart whose data cannot be refreshed, such as one of type 31, is
    // still rebuilt from what is stored.
    RefreshChartData(chartId);

    o = ObjectRecordAt(list, index);
    // A table of type 40 linked to another chart copies that chart's settings and builds from them
    // at once. Other linked charts put the linked chart in the queue for RegenerateChart. If the
    // linked chart has no data block, the link is removed from the object.
    if (o->flags & kObjLinkedToChart) {
      const int16_t linked = o->elementId;
      if (HasDataBlock(linked)) {
        if (o->chartPart == kTypeTableA) {
          gState.copyChart = linked;
          // The table takes its orientation, spacing and place from the linked chart as it builds.
          SetLinkedTableChart(linked);
          CopyChartSettings(linked, chartId);
          gState.oldList = nullptr;
        } else {
          gState.queuedChart = linked;
        }
      } else {
        o = ObjectRecordAt(list, index);
        o->flags &= ~kObjLinkedToChart;
        o->elementId = 0;
      }
    }

    const SelectionRecord* sel = SelectionOf(port);
    // Two separate cases of editing: the chart itself is the element being edited in the port's
    // own list, or a text inside the chart's old part list is. Both have to be carried over to the
    // new list, as the old one is disposed of.
    const bool edited = sel && sel->editIndex >= 0 && sel->editIndex == index && list == GetPortObjectList(port);
    const int16_t editIndex = sel ? sel->editIndex : int16_t(-1);
    const bool editInOld = sel && editIndex >= 0 && FromSlot<char*>(sel->editList) == oldSub && oldSub;
    o = ObjectRecordAt(list, index);
    if (edited && IsTableType(o->chartPart)) CallProcIfValid(o->proc, kObjMsgTableSelection, port, nullptr);

    Handle newList = nullptr;
    // The new parts are built in a list of their own while the object still holds the old one, so
    // a failed build leaves the chart as it was.
    if (NewChartObjectList(&newList, 1) != 0) {
      status = -1;
    } else {
      SetCurrentChart(chartId);
      SetNextTextId(0);
      // The settings may change during the build; this copy brings them back if it fails and is
      // dropped if it succeeds.
      CacheChartSettingsCopy(chartId);
      ChartEntry entry{};
      ElementData e{};
      e.port = port;
      e.list = newList;
      e.word = chartId;
      SetChartEntryOf(&e, &entry);
      status = ChartObjectProc(kObjMsgRegenerate, port, &e);
      // The list is read back from the element data, since the build may have put another handle
      // there.
      newList = e.list;
      if (status != kStatusOK) {
        ElementData d{};
        d.port = port;
        d.list = newList;
        d.word = int16_t(oldKind);
        // On failure only the members of the new list are disposed of; the object's data still
        // names the old list.
        ChartObjectProc(kObjMsgDisposeChartMembers, port, &d);
        RestoreChartSettingsCopy(chartId);
      } else {
        (void)ReleasePointListPool();
        ClearChartSettingsCopy();
        std::vector<uint8_t> records(kChartAndAxisBlockSize);
        GetChartAndAxisRecords(records.data(), chartId);
        const int16_t type = GetI16LE(records.data());
        const uint32_t flags = GetU32LE(records.data() + 4);
        if (oldSub) {
          ElementData d{};
          d.port = port;
          d.list = oldSub;
          d.word = int16_t(oldKind);
          ChartObjectProc(kObjMsgDisposeChartMembers, port, &d);
        }
        // The text being edited is taken to have the same index in the new list. The edit list is
        // redirected first, then the text element is told to open for editing there.
        if (editInOld) {
          if (SelectionRecord* s = SelectionOf(port)) s->editList = ToSlot(newList);
          ElementData t{};
          t.port = port;
          t.list = newList;
          t.index = editIndex;
          t.record = ObjectRecordAt(newList, editIndex);
          if (t.record) CallProcIfValid(ObjectProcId(TextElementProc), kObjMsgOpenForEditing, port, &t);
        }
        o = ObjectRecordAt(list, index);
        o->data = ToSlot(newList);
        gState.rebuiltList = newList;
        SetChartObjectKind(o, flags, 0);
        UpdateChartObjectInfo(chartId, index, list, newList);

        LRect bounds{};
        // The chart's bounds are the union of its new parts. A chart that is not 3D also includes
        // its stored frame, and if nothing was built the frame alone becomes the bounds.
        const bool anyObject = GetSelectionBounds(port, newList, &bounds, 0, nullptr) >= 0;
        if (!(flags & kChartFlagThreeD)) {
          LRect frame{};
          if (GetChartFrame(nullptr, chartId, &frame) == kStatusOK) {
            if (!anyObject) bounds = frame;
            UnionLRect(&frame, &bounds);
          }
        }
        o = ObjectRecordAt(list, index);
        o->chartPart = type;
        o->geometry = o->bounds = bounds;
        // A chart built from an empty one is built where its frame was kept, which need not be
        // where the empty chart stood (a drop puts that one elsewhere): the parts go to its place.
        if (IsEmptyChartKind(oldKind))
          MoveChartElementsBy(port, list, index, oldBounds.top, oldBounds.left, bounds.top, bounds.left);
        UpdateChartObjectBounds(port, list, index);
        LRect area = ObjectRecordAt(list, index)->bounds;
        // The area covers both the old and the new bounds, so what the chart no longer covers is
        // redrawn too.
        UnionLRect(&oldBounds, &area);
        if (IsTableType(type)) InsetLRect(&area, -kTableRedrawMargin, -kTableRedrawMargin);
        InvalLRectMargin(port, &area);
        // A chart of a page not shown, rebuilt through the port shown, grows its own page.
        GrowPagesToFit(PortOfPageList(port, list), &area);
        if (edited && IsTableType(type)) {
          SelectTableElement(port, list, index);
        } else if (edited) {
          SetCurrentElement(port, list, index);
        }
      }
    }
  }
  // Reached after success and failure alike: the helpers set for this one chart are cleared so
  // that the next rebuild does not take them over.
  ClearChartSettingsCopy();
  gState.oldList = nullptr;
  gState.copyChart = 0;
  SetLinkedTableChart(0);
  SetCanvasTrackingState(0);
  return status;
}

PWStatus RefreshChartData(int16_t chartId) {
  if (const int16_t low = MemoryIsLow()) return low;
  if (PWStatus s = SetCurrentChart(chartId)) return s;
  // Returned as a nonzero status before the data block is touched.
  if (CurrentChart().chartType == kTypeSpecialData) return kTypeSpecialData;
  Handle settings = GetDocSettingsStore();
  Handle doc = GetChartDocRecord();
  uint8_t record1[kChartDataRecord1Size];
  if (!settings || !ReadDataRecord1(chartId, record1)) return kStatusNotFound;
  const DocRecord* d = DocRecordOf(doc);
  const int16_t previousSheet = d ? d->currentSheetId : int16_t(0);
  if (!SetCurrentSheet(doc, GetI16LE(record1 + kChartDataSheetId))) return kStatusNotFound;
  // A copy of the whole settings store is the way back, because the chart's block is deleted
  // before it is known whether a new one can be built.
  Handle copy = CopyHandle(settings);
  if (!copy) {
    SetCurrentSheet(doc, previousSheet);
    return kStatusOutOfMemory;
  }
  // The titles live in the data block and would go with it, so they are held here and written into
  // the new block afterwards. Each has its own present flag, and a title that did not exist is not
  // created.
  struct Title {
    bool present;
    uint8_t bytes[kChartDataTitleSize];
  };
  Title titles[3]{};
  int32_t block = KeyedStoreFind(settings, 0, int16_t(-chartId));
  for (int i = 0; i < 3; ++i)
    titles[i].present =
        KeyedStoreGet(settings, block, int16_t(kChartDataTitleFirst + i), titles[i].bytes, kChartDataTitleSize) ==
        kStatusOK;
  const uint16_t rangeFlags = GetU16LE(record1 + kChartDataRangeFlags);
  SavedSelection selection;
  // The build reads its range from the sheet's selection, so the chart's first rectangle stands in
  // for it during the build. With the whole-sheet or no-selection flag the user's selection is
  // left alone, and the later restore does nothing.
  if (!(rangeFlags & (kChartDataWholeSheet | kChartDataNoSelection))) selection = SaveSheetSelection(doc, record1);
  KeyedStoreDelete(settings, 0, int16_t(-chartId));
  const PWStatus status = BuildChartDataFromSelection(doc, chartId, CurrentChart().chartType,
                                                      int16_t(rangeFlags & kChartDataWholeSheet));
  if (status != kStatusOK) {
    pwml_SysBeep(5);
    PutStoreBack(settings, copy);
  } else {
    // The block has to be found again, as the old one was deleted and the build made another.
    block = KeyedStoreFind(settings, 0, int16_t(-chartId));
    for (int i = 0; i < 3; ++i)
      if (titles[i].present && block)
        KeyedStorePut(settings, block, int16_t(kChartDataTitleFirst + i), titles[i].bytes, kChartDataTitleSize);
    // The changed bit was read from the old record before the deletion; if it was set, it is set
    // again on the new block.
    if (GetU16LE(record1 + kChartDataFlags) & kChartDataNeedsRegen) SetChartNeedsUpdate(chartId);
    MarkChartDirtyByID(chartId);
  }
  pwml_DisposeHandle(copy);
  RestoreSheetSelection(doc, selection);
  SetCurrentSheet(doc, previousSheet);
  return status;
}

// Builds the chart's data anew from the current sheet selection and then rebuilds the chart. It is
// true only if both steps succeed; otherwise the settings store gets its former contents back. The
// relink mark is restored on either result.
bool RelinkChartData(GrafPtr port, int16_t chartId, bool wholeSheet, bool refreshTitles) {
  Handle doc = port ? DocOf(port) : nullptr;
  if (!port || !doc) return false;
  const int16_t savedRelink = gState.relinkChart;
  MarkChartDirtyByID(chartId);
  Handle settings = GetDocSettingsStore();
  Handle copy = CopyHandle(settings);
  if (settings) KeyedStoreDelete(settings, 0, int16_t(-chartId));
  int16_t type = 0;
  if (SetCurrentChart(chartId) == kStatusOK) type = CurrentChart().chartType;
  const PWStatus s = BuildChartDataFromSelection(doc, chartId, type, int16_t(wholeSheet ? 1 : 0));
  if (s != kStatusOK) {
    ReportError(kReportChartRegeneration, s);
  } else {
    int16_t id = chartId;
    ChartObjectInfo info{};
    if (ReadStoredChartObjectInfo(chartId, &info)) {
      if (info.masterId != 0 || (info.chartFlags & kChartFlagMultiples)) PropagateToLinkedCharts(info.masterId, chartId);
      // For a chart with a master it is the master that is marked and rebuilt, after the settings
      // have been copied to it.
      if (info.masterId != 0) {
        id = info.masterId;
        MarkChartDirtyByID(id);
      }
    }
    // Any value but -1 lets RegenerateChartObject rebuild an empty chart, so this has to be set
    // before the rebuild.
    gState.relinkChart = id;
    SetChartNeedsUpdate(id);
    if (RegenerateChart(port, id, refreshTitles ? 1 : 0)) {
      DisposeHandleChecked(copy);
      gState.relinkChart = savedRelink;
      return true;
    }
  }
  PutStoreBack(settings, copy);
  DisposeHandleChecked(copy);
  gState.relinkChart = savedRelink;
  return false;
}

// Spreads one chart's settings, without its data, over its group. For chart 7 with master 3 whose
// list holds 5 and 7, the settings go to 3, then to 5, and 7 is passed over as the source. A
// linkedId of 0 makes the chart its own master.
void PropagateToLinkedCharts(int16_t linkedId, int16_t chartId) {
  if (linkedId == 0) linkedId = chartId;
  if (linkedId != chartId) CopyChartSettingsExceptData(chartId, linkedId);
  Handle store = GetChartSettingsHandle(linkedId);
  const int32_t block = store ? KeyedStoreFind(store, 0, kLinkListRecord) : 0;
  if (!block) return;
  // The ids are gathered first and the copying is done afterwards, because copying settings can
  // change or move the stores while the key walk is still using one.
  std::vector<int16_t> ids;
  int16_t key = -32767;
  while (KeyedStoreNextKey(store, block, &key)) {
    uint8_t word[2] = {};
    if (KeyedStoreGet(store, block, key, word, sizeof word) != kStatusOK) break;
    ids.push_back(GetI16LE(word));
  }
  for (int16_t id : ids)
    if (id > 0 && id != chartId) CopyChartSettingsExceptData(chartId, id);
}

void RefreshDataTitles(const ChartObjectInfo* info) {
  Handle settings = GetDocSettingsStore();
  if (!info || !settings || info->chartType == kTypeSpecialData) return;
  const int32_t block = KeyedStoreFind(settings, 0, int16_t(-info->chartId));
  if (!block) return;
  const bool threeD = (info->chartFlags & kChartFlagThreeD) != 0;
  for (int16_t i = 0; i < 3; ++i) {
    // Only titles that already have a record are refreshed; a title the chart lacks is not added.
    if (!KeyedStoreFind(settings, block, int16_t(kChartDataTitleFirst + i))) continue;
    char16_t text[256] = {};
    if (GetDataTitle(info, i, threeD, text)) SetDataTitle(info, i, text);
  }
}

namespace {

// Steps 1 and 2 of showing a chart's data: the chart current, the port at its sheet; the
// record's rectangles become the sheet's selection unless relinking now.
struct DataSheetVisit {
  // Set together with the sheet id and range flags once a usable record 1 was found; until then
  // they keep their zeros.
  bool haveBlock = false;
  bool special = false;
  int16_t sheetId = 0;
  uint16_t rangeFlags = 0;
  int16_t result = 0;
};

DataSheetVisit VisitChartDataSheet(int16_t chartId, GrafPtr port, bool relink, bool relinkNow) {
  DataSheetVisit v;
  SetCurrentChartId(-1);
  SetCurrentChartOfCanvas(DocOf(port), chartId);
  const int16_t type = CurrentChart().chartType;
  v.special = type == kTypeSpecialData || type == kTypeSpecialTable;
  // Left set on return; both callers put it back to 0 when they have finished selecting.
  gState.selectMode = relink ? 2 : 1;
  Handle settings = GetDocSettingsStore();
  const int32_t block = settings ? KeyedStoreFind(settings, 0, int16_t(-chartId)) : 0;
  const int32_t at = block ? KeyedStoreFind(settings, block, 1) : 0;
  // A record of 8 bytes or less is treated as holding no rectangles: the port is not moved and the
  // result stays 0.
  if (!at || KeyedStoreSize(settings, block, 1) <= 8) return v;
  uint8_t record1[kChartDataRecord1Size];
  ReadDataRecord1(chartId, record1);
  v.haveBlock = true;
  v.sheetId = GetI16LE(record1 + kChartDataSheetId);
  v.rangeFlags = GetU16LE(record1 + kChartDataRangeFlags);
  const int16_t savedRelink = gState.relinkChart;
  const int32_t saved = port ? PortWindow(port) : 0;
  // Charts of types 31 and 37 keep their data in window kind 3, the others in a sheet, kind 2.
  if (port) SetPortWindow(port, PageWindow(v.special ? 3 : 2, v.sheetId));
  if (!v.special) {
    if (relinkNow) {
      v.result = RelinkChartData(port, chartId, (v.rangeFlags & kChartDataWholeSheet) != 0, !relink) ? 1 : 0;
    } else if (SheetEntry* sheet = FindSheet(GetChartDocRecord(), v.sheetId)) {
      // Unlike the swap in RefreshChartData, this selection is meant to stay, so the former one is
      // not saved.
      for (int i = 0; i < 4; ++i) sheet->firstSelection[i] = GetI32LE(record1 + kChartDataFirstRect + 4 * i);
      v.result = 1;
    }
  }
  gState.relinkChart = savedRelink;
  if (port) SetPortWindow(port, saved);
  return v;
}

// Rectangles are top, left, bottom, right with both ends included: 2, 1, 4, 3 has 3 rows and 3
// columns, so 9 cells. The 64-bit factor keeps a large sheet's product from overflowing.
int64_t CellCount(const int32_t* r) { return int64_t(r[2] - r[0] + 1) * (r[3] - r[1] + 1); }

// One bounding rectangle when the rectangles fill it exactly, else duplicates dropped once and
// the test repeated on what remains.
void TidyRects(std::vector<std::array<int32_t, 4>>& rects) {
  bool dropped = false;
  while (rects.size() >= 2) {
    std::array<int32_t, 4> box = rects[0];
    for (const auto& r : rects) {
      box[0] = std::min(box[0], r[0]), box[1] = std::min(box[1], r[1]);
      box[2] = std::max(box[2], r[2]), box[3] = std::max(box[3], r[3]);
    }
    // Each rectangle counts as one cell in this test. Cells (1,1), (1,2), (2,1) and (2,2) have a
    // box of 4 cells and become that box. With (1,1) twice and (1,2), 3 differs from 2; after the
    // duplicate is dropped, 2 equals 2 and one rectangle remains.
    if (int64_t(rects.size()) == CellCount(box.data())) {
      rects.assign(1, box);
      return;
    }
    if (dropped) return;
    dropped = true;
    std::vector<std::array<int32_t, 4>> kept;
    // Of equal rectangles the last is kept, since one is dropped when the same appears later in
    // the list.
    for (size_t i = 0; i < rects.size(); ++i)
      if (std::find(rects.begin() + long(i) + 1, rects.end(), rects[i]) == rects.end()) kept.push_back(rects[i]);
    rects.swap(kept);
  }
}

}  // namespace

int16_t SelectChartDataInSheet(int16_t chartId, GrafPtr port, bool relink, bool showSheet, bool relinkNow) {
  const DataSheetVisit v = VisitChartDataSheet(chartId, port, relink, relinkNow);
  int16_t result = v.result;
  // When the sheet is shown, the result of showing it replaces that of the visit.
  if (showSheet) result = ShowChartDataRange(port, chartId, v.sheetId, 0);
  gState.relinkChart = -1;
  gState.selectMode = 0;
  return result;
}

int16_t SelectChartDataRegion(int16_t chartId, GrafPtr port, Handle cellRects) {
  const DataSheetVisit v = VisitChartDataSheet(chartId, port, false, false);
  int16_t result = v.result;
  if (cellRects) {
    CollectSelectedDataCells(port, GetPortObjectList(port), chartId, CurrentChart().chartType, cellRects);
    // The handle holds 16 bytes for each rectangle, four little-endian words; they are unpacked,
    // tidied and written back into the same handle.
    const int32_t n = pwml_GetHandleSize(cellRects) / 16;
    std::vector<std::array<int32_t, 4>> rects(size_t(std::max(n, 0)));
    for (int32_t i = 0; i < n; ++i)
      for (int k = 0; k < 4; ++k) rects[size_t(i)][size_t(k)] = GetI32LE(*cellRects + 16 * i + 4 * k);
    if (rects.empty()) {
      // With nothing selected the handle is released here and no range is selected, so the caller
      // must not use it after this call.
      DisposeHandleChecked(cellRects);
      gState.selectMode = 0;
      return result;
    }
    TidyRects(rects);
    pwml_SetHandleSize(cellRects, int32_t(rects.size() * 16));
    if (pwml_MemError() == 0)
      for (size_t i = 0; i < rects.size(); ++i)
        for (int k = 0; k < 4; ++k) PutU32LE(*cellRects + 16 * i + 4 * size_t(k), uint32_t(rects[i][size_t(k)]));
  }
  SelectChartDataRange(port, chartId, v.sheetId, cellRects);
  gState.selectMode = 0;
  return result;
}

bool MakeChartElementRef(GrafPtr port, ChartReference* out, ChartObjectInfo* info) {
  if (!out) return false;
  *out = ChartReference{};
  if (!port || !info) return false;
  const int16_t chartId = int16_t(info->chartId < 0 ? -info->chartId : info->chartId);
  // True when the info's list and index still lead to a chart object with this id; the object may
  // carry the id with either sign.
  const auto standsThere = [&] {
    Handle l = FromSlot<char*>(info->list);
    const ObjectRecord* r = info->index >= 0 && l && IsValidHandle(l) ? ObjectRecordAt(l, int16_t(info->index)) : nullptr;
    return r && IsChartObjectKind(int16_t(r->kind)) && (r->chartId == chartId || r->chartId == -chartId);
  };
  // An info that no longer names its object (unknown index, or the list changed) is refreshed.
  if (!standsThere() && (!RelinkChartObjectInfo(chartId, info->pageId, info) || !standsThere())) return false;
  Handle list = FromSlot<char*>(info->list);
  *out = ChartReference{info->pageId, chartId, ToSlot(port), info->index, ToSlot(list), kChartRefSkip};
  return true;
}

void MoveChartElementsBy(GrafPtr port, Handle list, int16_t index, int32_t newTop, int32_t newLeft, int32_t oldTop,
                         int32_t oldLeft) {
  const ObjectRecord* r = ObjectRecordAt(list, index);
  if (!r) return;
  TrackData td{};
  // The move is told to the object as a drag from the old corner to the new one, so its own move
  // handler shifts the parts by the difference of the two points.
  td.anchor = LPoint{oldTop, oldLeft};
  td.current = LPoint{newTop, newLeft};
  ReshapeBlock b{&td, list, index, LPoint{}};
  CallProcIfValid(r->proc, kObjMsgMove, port, &b);
}

// ---- immediate entry points ----

bool RegenerateChartNow(GrafPtr port, int16_t chartId, bool refuseWithShift) {
  // Cleared before the refusals below, so a status of 0 can also mean that no rebuild was tried.
  gState.lastNowStatus = 0;
  if (refuseWithShift && (GetModifierKeys() & kModifierShift)) return false;
  if (!port || MemoryIsLow()) return false;
  FlushDataChanges();
  return RegenerateChart(port, chartId, 1);
}

bool RegenerateSelectedChart(GrafPtr port) {
  if (!port || MemoryIsLow()) return false;
  FlushDataChanges();
  return RegenerateChart(port, GetPortCurrentChartId(port), 1);
}

int16_t GetPortCurrentChartId(GrafPtr port) {
  const SelectionRecord* sel = SelectionOf(port);
  return sel ? sel->chartId : int16_t(-1);
}

// The port the data commands' regeneration works through: the current canvas's, else that of the
// current document's first page.
static GrafPtr RegenerationPort() {
  // The first page's entry is copied out, so no pointer into the page list is kept.
  if (GrafPtr port = GetCurrentCanvasPort()) return port;
  const DocRecord* d = DocRecordOf(GetCurrentDocRecord());
  Handle pages = d ? FromSlot<char*>(d->pageList) : nullptr;
  if (!pages || d->pageCount < 1) return nullptr;
  PageEntry first{};
  std::memcpy(&first, *pages, sizeof first);
  return FromSlot<GrafPort>(first.port);
}

void InstallChartRegeneration() {
  // The number passed in is ignored and 0 is handed on, which checks every chart; without a port
  // or with automatic updates off the call does nothing.
  SetChangedChartsRegenerator([](int32_t) { RegenerateChangedCharts(RegenerationPort(), 0); });
  // The service table is read, two entries are replaced and it is set back, so entries installed
  // by other code are kept. The undo services below are handled in the same way.
  DocumentServices services = GetDocumentServices();
  services.regenerateAllCharts = RegenerateAllCharts;
  services.regenerateSelectedChart = RegenerateSelectedChart;
  SetDocumentServices(services);

  // The undo of chart edits regenerates and puts frames back through these.
  ObjectUndoServices undo = GetObjectUndoServices();
  undo.regenerateChartNow = [](GrafPtr port, int16_t chartId) -> int16_t {
    return RegenerateChartNow(port, chartId, false) ? 1 : 0;
  };
  // This one takes the index of an object in the port's list, not a chart id as the function above
  // does, and gives 0 when no object stands there.
  undo.regenerateChart = [](GrafPtr port, int16_t index) -> int16_t {
    const ObjectRecord* r = ObjectRecordAt(GetPortObjectList(port), index);
    return r && RegenerateChart(port, r->chartId, 0) ? 1 : 0;
  };
  undo.getChartFrame = [](GrafPtr, int16_t chartId, LRect* out) {
    return GetChartFrame(GetChartDocRecord(), chartId, out) == kStatusOK;
  };
  undo.setChartFrame = [](GrafPtr, int16_t chartId, const LRect* frame) {
    SetChartFrame(GetDocChartList(), chartId, frame);
  };
  SetObjectUndoServices(undo);
}

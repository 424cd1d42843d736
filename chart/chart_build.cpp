/*
 * Builds a chart from its settings store and gathered data into an object list, and keeps the
 * change record that tells a later build what is stale. BuildChart selects the chart into the
 * shared current-chart state, upgrades its settings and hands over to BuildSteps, which gathers,
 * scales, loads the change set and draws the base part and then the overlay part. The steps pass
 * their results through CurrentChart() and gBuild, so a second build must not start inside a
 * running one. Once BuildSteps has been entered, CleanUpBuild follows whatever its status. The
 * stored change flags are cleared at the very end, so a failed build leaves them set for the next
 * try.
 */
#include "chart/chart_build.h"

#include <cstdlib>
#include <cstring>

#include "chart/axis_titles.h"
#include "chart/chart_engine_services.h"
#include "chart/chart_gather_services.h"
#include "chart/chart_list.h"
#include "chart/chart_regeneration.h"
#include "chart/chart_script_run.h"
#include "chart/chart_settings_store.h"
#include "chart/chart_settings_upgrade.h"
#include "chart/chart_steps.h"
#include "chart/types/chart_pictures.h"
#include "chart/chart_type_tables.h"
#include "chart/current_chart.h"
#include "chart/element_defaults.h"
#include "chart/element_labels.h"
#include "chart/engine/axis_mapping.h"
#include "chart/engine/axis_ranges.h"
#include "chart/engine/data_params.h"
#include "chart/gathered_data.h"
#include "chart/types/spider_chart.h"
#include "chart/legend.h"
#include "chart/types/chart_statistics.h"
#include "chart/types/pareto_charts.h"
#include "chart/engine/overlay_state.h"
#include "chart/engine/tick_lists.h"
#include "core/core_vars.h"
#include "core/current_records.h"
#include "core/keyed_store.h"
#include "core/utilities.h"
#include "data/changed_ranges.h"
#include "data/chart_store_services.h"
#include "objects/object_drawing.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "toolbox/memory.h"

using namespace pwbytes;

namespace {

// The change record is an array of little-endian 32-bit words, so a word index times four gives
// its byte offset.
constexpr int32_t kChangeWord4At = 4 * kChangeWordChart;
constexpr int32_t kPrefsFlagsAt = 4;

// The change set outlives the build that loaded it: IsRecordChanged goes on answering from this
// copy until LoadChangeSet refills it or ResetChangeSet or InitChartEngine clears it.
struct BuildState {
  GrafPtr port = nullptr;
  uint8_t changeSet[kChartChangeRecordSize] = {};
  bool freshTextFlag = false;
  ChartBuildTrace trace = nullptr;
};
BuildState gBuild;

// Steps do not simply count up: 14 to 18 come again for an overlay part, and 9 onwards when the
// statistics ask for a repeat. Step 21 comes from the clean-up even after a failure, so the number
// before it is the last step begun.
void Trace(int16_t step) {
  if (gBuild.trace) gBuild.trace(step);
}

uint32_t ChangeWord4(const uint8_t* record) { return GetU32LE(record + kChangeWord4At); }

// Record 131 of a store with word 4 bit 0 set, made zeroed when absent; straight in the store so
// that the current chart's store and change tracking stay as they are.
void SetRebuildBit(Handle store) {
  if (!IsValidHandle(store)) return;
  uint8_t record[kChartChangeRecordSize] = {};
  KeyedStoreGet(store, 0, kChartChangeRecordId, record, sizeof record);
  // The bit is added to what the word already holds, so changes recorded earlier are kept.
  PutU32LE(record + kChangeWord4At, ChangeWord4(record) | kChangeRebuildChart);
  KeyedStorePut(store, 0, kChartChangeRecordId, record, sizeof record);
}

// Decides whether PrepareChart calls PrepareErrorBars; a type left out of this list skips that
// step altogether.
bool HasErrorBars(int16_t type) {
  switch (type) {
    case 1: case 2: case 3: case 9: case 14: case 26: case 27: case 28: case 57: case 58: case 59:
    case 60: case 62: case 63: case 64: case 68: case 70: case 71: case 75: case 76:
      return true;
    default:
      return false;
  }
}

bool KeepsLabelsBehind(int16_t type) { return type == 3 || type == 14 || (type >= 56 && type <= 60); }

// The record 1 of the chart's block in the document's data-range store; 0 when found.
PWStatus ReadDataRecord1(int16_t chartId, Handle* store, int32_t* block, uint8_t* word) {
  *store = GetDocSettingsStore();
  if (!*store) return kStatusNoDataRangeStore;
  *block = KeyedStoreFind(*store, 0, int16_t(-chartId));
  // The block's key is the negated chart id, so chart 5 has block -5. A record shorter than four
  // bytes counts as missing, because the flag word sits in bytes 2 and 3.
  if (!*block || KeyedStoreSize(*store, *block, 1) < 4) return kStatusNotFound;
  uint8_t head[4] = {};
  if (PWStatus s = KeyedStoreGet(*store, *block, 1, head, sizeof head)) return s;
  // Copied as raw bytes; the callers decode the word with GetU16LE.
  std::memcpy(word, head + 2, 2);
  return kStatusOK;
}

// Stops at the first step that fails and returns its status. BuildSteps calls this again when the
// statistics ask for a repeat, so each step here has to stand being run twice in one build.
PWStatus PrepareChart() {
  if (PWStatus s = FindChartRangeBlock()) return s;
  if (PWStatus s = ReadCurrentEntry()) return s;
  if (PWStatus s = BuildRangeSummaryStore()) return s;
  if (PWStatus s = PlaceChartBox()) return s;
  if (PWStatus s = CountChartSeries()) return s;
  if (PWStatus s = SetupOverlayState()) return s;
  if (PWStatus s = CountChartPoints()) return s;
  if (HasErrorBars(CurrentChart().chartType))
    if (PWStatus s = PrepareErrorBars()) return s;
  return kStatusOK;
}

// Runs before the loop over the parts and is not repeated for the overlay part, so whatever the
// overlay needs from ranges and ticks must be ready after this call.
PWStatus ScaleAndTick(int16_t incremental) {
  if (PWStatus s = ComputeRoleRanges()) return s;
  if (CurrentChart().chartType == kSpiderChartType)
    if (PWStatus s = FixSpiderAxisRecords()) return s;
  if (PWStatus s = SetUpAxisRanges(incremental)) return s;
  if (PWStatus s = SetAxisRanges()) return s;
  if (PWStatus s = BuildAllTickLists()) return s;
  if (PWStatus s = ScaleAxes()) return s;
  return StoreAxisTickPositions();
}

void CleanUpBuild() {
  Trace(21);
  // A step can fail in the middle of a pass, with the point order still held and the overlay part
  // still begun; both are ended here so that the next build starts in the base part.
  ReleasePointOrder();
  if (InOverlayPart()) EndOverlayPart();
  DisposePartTables();
  EndStatisticsPass();
  DisposeGatheredData();
  CurrentChartState& cc = CurrentChart();
  DisposeHandleChecked(cc.tickStore);
  cc.tickStore = nullptr;
}

// Steps 6 to 20; the caller cleans up whatever the outcome.
PWStatus BuildSteps(int16_t chartId, ChartEntry* entry, Handle* listSlot, int16_t incremental) {
  CurrentChartState& cc = CurrentChart();
  Trace(6);
  if (PWStatus s = ReadChartRecord1()) return s;
  // The type comes from the stored record, not from whatever chart was current before, and the
  // later steps choose by it.
  cc.chartType = GetI16LE(cc.record1);
  Trace(7);
  if (PWStatus s = GatherChartData(chartId, true)) return s;
  Trace(8);
  if (StatisticsPending())
    if (PWStatus s = BeginStatisticsPass()) return s;

  // One round is enough unless the statistics ask for a repeat. A statistical chart can take two:
  // the first skips scaling, change set and sorting and runs the statistics, the second prepares
  // again and draws from the derived data.
  for (;;) {
    Trace(9);
    if (PWStatus s = PrepareChart()) return s;
    // Copied in every round, because PrepareChart has just run again and the caller's entry must
    // name the same summary as the current one.
    entry->rangeSummary = cc.entry.rangeSummary;
    Trace(10);
    // A statistical chart's first run only gathers: it draws from its derived data.
    const bool waitForDerived = IsStatisticalBuild() && !StatisticsDone();
    if (!waitForDerived) {
      Trace(11);
      if (PWStatus s = ScaleAndTick(incremental)) return s;
      Trace(12);
      // Has to come before drawing, since IsRecordChanged and ChangeSetRebuildsAll answer from the
      // copy loaded here.
      if (PWStatus s = LoadChangeSet(incremental)) return s;
      Trace(13);
      gBuild.freshTextFlag = true;
    }
    bool prepareAgain = false;
    // One pass per part: the base part first, then the overlay part if there is one. Sorting is
    // left out only in the first pass of a round that waits for derived data.
    for (bool sortOrder = !waitForDerived;;) {
      if (sortOrder) {
        Trace(14);
        if (PWStatus s = BuildPointOrder()) return s;
      }
      sortOrder = true;
      Trace(15);
      if (PWStatus s = RunChartStatistics()) return s;
      // A repeat is honoured only in the base part, so the outer loop never starts over with the
      // overlay part still active.
      if (NeedStatisticsRepeat() && !InOverlayPart()) {
        prepareAgain = true;
        break;
      }
      Trace(16);
      if (PWStatus s = DrawChart(listSlot)) return s;
      Trace(17);
      ReleasePointOrder();
      Trace(18);
      // Without an overlay type, or with an overlay that is flagged as not a part, the base pass
      // was the only one.
      if (GetOverlayChartType() == 0 || (GetOverlayFlags() & kOverlayNotAPart)) break;
      if (InOverlayPart()) {
        EndOverlayPart();
        break;
      }
      BeginOverlayPart();
    }
    if (!prepareAgain) break;
  }

  Trace(19);
  // The ids are raised in this order, so 42 goes last of the four, and 45 after it where the type
  // allows.
  for (int16_t id : {43, 69, 44, 42}) BringTaggedObjectsToFront(id);
  if (!KeepsLabelsBehind(cc.chartType)) BringTaggedObjectsToFront(45);
  Trace(20);
  if (PWStatus s = MakeLegend()) return s;
  // Reached only when everything before succeeded. If this call fails, the change record stays set
  // as well, and the next build still sees the chart as stale.
  if (PWStatus s = ClearChartDataChanged()) return s;
  return ClearChartDirty();
}

void DisposeNewStore(Handle store) {
  CurrentChartState& cc = CurrentChart();
  // The current chart must not go on pointing at a store that is about to be disposed.
  if (cc.store == store) cc.store = nullptr;
  DisposeHandleChecked(store);
  DisposeHandleChecked(cc.rangeSummary);
  cc.rangeSummary = nullptr;
}

const ChartStoreServices kStoreServices = {MarkChartStoreDirty, GetChartSettingsHandle};

}  // namespace

// ---- new charts ----

PWStatus NewChart(int16_t chartType, ChartEntry* entry) {
  // An installed engine that supplies newChart takes over completely, after the type check; one
  // that leaves it null falls through to the code below.
  if (const ChartEngineOps* ops = GetChartEngineOps(); ops && ops->newChart) {
    if (chartType < 1 || chartType > kChartTypeCount) return kStatusBadChartType;
    return ops->newChart(chartType, entry);
  }
  CurrentChartState& cc = CurrentChart();
  // The state no longer belongs to the chart it was selected for.
  SetCurrentChartId(-1);
  // The pointers are dropped without disposing anything, and before the type check, so a bad type
  // also leaves no chart selected.
  cc.store = nullptr;
  cc.rangeSummary = nullptr;
  cc.chartType = chartType;
  if (chartType < 1 || chartType > kChartTypeCount) return kStatusBadChartType;
  if (!entry) return kStatusNotFound;
  Handle store = NewChartStore();
  if (!store) return kStatusOutOfMemory;
  cc.store = store;
  std::memset(cc.record1, 0, sizeof cc.record1);

  // Each step runs only while the status is still OK, which leaves a single exit where the
  // half-made store is disposed.
  PWStatus s = CreateDirtyRecord();
  if (s == kStatusOK) s = DeclareChartRecord1();
  if (s == kStatusOK) s = DeclareDefaultFontRecord();
  if (s == kStatusOK) s = DeclareSeriesColourLists();
  // The type's script records come first; CallTypeDeclare is the fallback, and its status then
  // replaces the script's.
  if (s == kStatusOK && DeclareTypeScriptRecords(chartType, false) != kStatusOK) s = CallTypeDeclare(chartType);
  if (s == kStatusOK) s = ReadChartRecord1();
  if (s == kStatusOK) s = WriteStoreVersion();
  if (s != kStatusOK) {
    DisposeNewStore(store);
    return s;
  }
  // From here the caller owns the store through the entry. Nothing here puts the entry in the
  // chart list; StoreAndBuildChart does that.
  entry->store = ToSlot(store);
  entry->rangeSummary = 0;
  return kStatusOK;
}

PWStatus DeclareChartRecord1() {
  CurrentChartState& cc = CurrentChart();
  uint8_t record[kChartRecord1Size] = {};
  const PWStatus read = GetChartRecord(1, 0, 0, record, sizeof record);
  // Only a status above zero stops here; otherwise the work goes on with what was read, or with
  // the zeros the record started with.
  if (read > 0) return read;
  uint8_t prefs[8] = {};
  // Missing or short preferences leave the zeros in place, which counts as the colour bit being
  // off.
  if (Handle h = GetPrefsHandle(); h && *h && pwml_GetHandleSize(h) >= int32_t(sizeof prefs))
    std::memcpy(prefs, *h, sizeof prefs);
  uint32_t flags = GetU32LE(record + 4);
  if (GetU16LE(prefs + kPrefsFlagsAt) & kPrefsColourDefaultsBit) flags |= kChartFlagColourDefaults;
  else flags &= ~kChartFlagColourDefaults;
  PutU32LE(record + 4, flags);
  std::memcpy(cc.record1, record, sizeof record);
  const PWStatus write = SetChartRecord(1, 0, 0, record, sizeof record);
  // An absent record is the expected case when declaring, so that status counts as success.
  return write == kStatusChartRecordAbsent ? kStatusOK : write;
}

PWStatus WriteStoreVersion() {
  uint8_t version[2];
  PutU16LE(version, uint16_t(kStoreVersion));
  const PWStatus s = SetChartRecord(kStoreVersionRecordId, 0, 0, version, sizeof version);
  return s == kStatusChartRecordAbsent ? kStatusOK : s;
}

// ---- the change record ----

PWStatus CreateDirtyRecord() {
  Handle store = CurrentChart().store;
  if (!IsValidHandle(store)) return kStatusChartNoBlock;
  uint8_t record[kChartChangeRecordSize] = {};
  // An existing record is written back as it was. A new one starts with the rebuild bit, so the
  // first build takes everything as changed.
  if (KeyedStoreFind(store, 0, kChartChangeRecordId)) {
    if (KeyedStoreGet(store, 0, kChartChangeRecordId, record, sizeof record) != kStatusOK) return kStatusChartNoBlock;
  } else {
    PutU32LE(record + kChangeWord4At, kChangeRebuildChart);
  }
  return KeyedStorePut(store, 0, kChartChangeRecordId, record, sizeof record) == kStatusOK ? kStatusOK
                                                                                            : kStatusChartNoBlock;
}

void MarkChartStoreDirty(Handle store) { SetRebuildBit(store); }

PWStatus SetChartDirtyWord(int16_t chartId, uint32_t value) {
  Handle list = GetDocChartList();
  if (!list) return kStatusNoChartList;
  ChartEntry entry{};
  if (PWStatus s = KeyedStoreGet(list, 0, chartId, &entry, sizeof entry)) return s;
  Handle store = FromSlot<char*>(entry.store);
  if (!IsValidHandle(store)) return kStatusNotFound;
  uint8_t record[kChartChangeRecordSize] = {};
  if (PWStatus s = KeyedStoreGet(store, 0, kChartChangeRecordId, record, sizeof record)) return s;
  // Replaces the whole word, unlike SetRebuildBit, which adds to it: a value of 0 takes the
  // rebuild bit away. The other words of the record stay.
  PutU32LE(record + kChangeWord4At, value);
  return KeyedStorePut(store, 0, kChartChangeRecordId, record, sizeof record);
}

PWStatus LoadChangeSet(int16_t incremental) {
  std::memset(gBuild.changeSet, 0, sizeof gBuild.changeSet);
  GetChartRecord(kChartChangeRecordId, 0, 0, gBuild.changeSet, sizeof gBuild.changeSet);
  // RebuildChart passes 1 and StoreAndBuildChart 0. With 1 and unchanged data only the recorded
  // bits count; with 0, or with changed data, the rebuild bit joins them. The result is also
  // stored, so it survives a build that fails later.
  if (incremental == 0 || ChartDataChanged(GetCurrentChartId()))
    PutU32LE(gBuild.changeSet + kChangeWord4At, ChangeWord4(gBuild.changeSet) | kChangeRebuildChart);
  SetChartRecord(kChartChangeRecordId, 0, 0, gBuild.changeSet, sizeof gBuild.changeSet);
  return kStatusOK;
}

// Looks at the record's own bit only. A set rebuild bit does not make this true, so callers must
// ask ChangeSetRebuildsAll as well. Ids without a place in the bitmap give false.
bool IsRecordChanged(int16_t recordId) {
  int word = 0;
  uint32_t bit = 0;
  if (!ChangeBitmapPosition(recordId, &word, &bit)) return false;
  return (GetU32LE(gBuild.changeSet + 4 * word) & bit) != 0;
}

bool ChangeSetRebuildsAll() { return (ChangeWord4(gBuild.changeSet) & kChangeRebuildChart) != 0; }

uint32_t ChangeSetWord(int word) {
  return word >= 0 && word < kChartChangeRecordSize / 4 ? GetU32LE(gBuild.changeSet + 4 * word) : 0;
}

// Changes the build's copy only; the record in the chart's store is not touched.
void MarkChangeSetRebuildsAll() {
  PutU32LE(gBuild.changeSet + kChangeWord4At, ChangeWord4(gBuild.changeSet) | kChangeRebuildChart);
}

// The trace callback survives, but the drawing port is cleared too, so this does not belong inside
// a running build.
void ResetChangeSet() {
  const ChartBuildTrace trace = gBuild.trace;
  gBuild = BuildState{};
  gBuild.trace = trace;
}

PWStatus ClearChartDirty() {
  Handle store = CurrentChart().store;
  if (!IsValidHandle(store)) return kStatusNotFound;
  const int32_t at = KeyedStoreFind(store, 0, kChartChangeRecordId);
  // Only an existing record is zeroed; an absent one is reported, not created.
  if (!at) return KeyedStoreError ? KeyedStoreError : kStatusNotFound;
  static const uint8_t kZeros[kChartChangeRecordSize] = {};
  return KeyedStorePut(store, 0, kChartChangeRecordId, kZeros, sizeof kZeros);
}

// ---- the data-changed bit ----

int16_t ChartDataChanged(int16_t chartId) {
  // Pending data changes are flushed first so that the flag word read below takes them in.
  FlushDataChanges();
  Handle store = nullptr;
  int32_t block = 0;
  uint8_t word[2] = {};
  // When the record cannot be read the data counts as changed: a needless rebuild is better than a
  // stale chart.
  if (ReadDataRecord1(chartId, &store, &block, word) != kStatusOK) return 1;
  return (GetU16LE(word) & kChartDataNeedsRegen) ? 1 : 0;
}

PWStatus ClearChartDataChanged() {
  Handle store = nullptr;
  int32_t block = 0;
  uint8_t word[2] = {};
  if (ReadDataRecord1(GetCurrentChartId(), &store, &block, word) != kStatusOK) return kStatusChartRangeRecordMissing;
  // The offset found is relative to the block. With the block at 100 and the record at 12, the
  // flag word is written at byte 114 of the store.
  const int32_t at = KeyedStoreFind(store, block, 1);
  if (!at) return kStatusChartRangeRecordMissing;
  // In place: the record keeps its size and the store does not move.
  PutU16LE(*store + block + at + 2, uint16_t(GetU16LE(word) & ~kChartDataNeedsRegen));
  return kStatusOK;
}

// ---- reuse ----

PWStatus ReuseCachedObjects(const int16_t* recordIds) {
  Handle previous = Regeneration().oldList;
  Handle list = CurrentChart().objectList;
  const ObjectListHeader* header = ObjectListHeaderOf(previous);
  if (!header || !recordIds || !ObjectListHeaderOf(list)) return kStatusOK;
  for (int16_t i = header->head; i >= 0;) {
    const ObjectRecord* r = ObjectRecordAt(previous, i);
    if (!r) break;
    // Both values are taken before the copy, because r points into the list's memory and should
    // not be relied on once CopyObjectRecord has run.
    const int16_t next = r->next, id = r->elementId;
    // The id list ends with a zero. The break below means an id listed twice still copies the
    // object once.
    for (const int16_t* p = recordIds; *p; ++p) {
      if (*p == id) {
        CopyObjectRecord(gBuild.port, previous, i, list, 0);
        break;
      }
    }
    i = next;
  }
  return kStatusOK;
}

// ---- building ----

PWStatus BuildChart(int16_t chartId, GrafPtr port, ChartEntry* entry, Handle* listSlot, int16_t incremental) {
  if (const ChartEngineOps* ops = GetChartEngineOps(); ops && ops->buildChart)
    return ops->buildChart(chartId, port, entry, listSlot, incremental);
  if (!entry || !listSlot) return kStatusNotFound;
  CurrentChartState& cc = CurrentChart();
  Trace(1);
  cc.dataRangeStore = GetDocSettingsStore();
  if (!cc.dataRangeStore) return kStatusNoDataRangeStore;
  Trace(2);
  SetCurrentChartId(chartId);
  // The data block found for the chart current before is not this chart's, and the store may
  // have moved it since: the axis titles find it afresh.
  cc.rangeBlock = 0;
  cc.chartList = GetDocChartList();
  cc.store = FromSlot<char*>(entry->store);
  gBuild.port = port;
  Trace(3);
  if (PWStatus s = UpgradeChartSettings(cc.store, 0)) return s;
  Trace(4);
  if (PWStatus s = EnsureSeriesColourLists()) return s;
  Trace(5);
  if (PWStatus s = RefreshAxisTitles()) return s;
  // The status is held back so that the clean-up runs before it is returned.
  const PWStatus s = BuildSteps(chartId, entry, listSlot, incremental);
  CleanUpBuild();
  gBuild.port = nullptr;
  return s;
}

PWStatus StoreAndBuildChart(int16_t chartId, GrafPtr port, ChartEntry* entry, Handle* listSlot) {
  Handle list = GetDocChartList();
  if (!list) return kStatusNoChartList;
  if (!entry) return kStatusNotFound;
  ChartEntry before{};
  // Read only to learn whether the chart was already listed, which decides below whether a failed
  // build removes it.
  const bool existed = KeyedStoreGet(list, 0, chartId, &before, sizeof before) == kStatusOK;
  if (PWStatus s = KeyedStorePut(list, 0, chartId, entry, sizeof *entry)) return s;
  // The current chart no longer matches the entry just stored.
  SetCurrentChartId(-1);
  const PWStatus s = BuildChart(chartId, port, entry, listSlot, 0);
  if (s == kStatusOK) return s;
  // A chart that had settings before keeps them; only a new one goes.
  if (!existed)
    if (PWStatus d = DisposeChart(chartId, list)) return d;
  return s;
}

PWStatus RebuildChart(int16_t chartId, GrafPtr port, Handle* listSlot) {
  // Either sign names the same chart: -7 and 7 both rebuild chart 7.
  const int16_t id = int16_t(chartId < 0 ? -chartId : chartId);
  Handle list = GetDocChartList();
  if (!list) return kStatusNoChartList;
  ChartEntry entry{};
  if (PWStatus s = KeyedStoreGet(list, 0, id, &entry, sizeof entry)) return s;
  return BuildChart(id, port, &entry, listSlot, 1);
}

// Draws one part, so a chart with an overlay part comes through here twice with the same list
// slot.
PWStatus DrawChart(Handle* listSlot) {
  CurrentChartState& cc = CurrentChart();
  cc.objectList = listSlot ? *listSlot : nullptr;
  if (ObjectListHeader* h = ObjectListHeaderOf(cc.objectList)) h->listFlags |= kListFlagNewList;
  Handle ticks = cc.tickStore;
  // Bit 0x80 is the handle's lock state. A handle that was already locked is left alone, so the
  // unlock below cannot undo somebody else's lock.
  const bool lockTicks = ticks && !(pwml_HGetState(ticks) & 0x80);
  if (lockTicks) {
    pwml_MoveHHi(ticks);
    pwml_HLock(ticks);
  }
  const bool overlay = InOverlayPart() && !(GetOverlayFlags() & kOverlayNotAPart);
  if (cc.chartType == kCumulativeFrequencyChartType) SyncCumulativeBinAxisLabels();
  bool hadScript = false;
  PWStatus s = RunTypeScript(cc.chartType, overlay, &hadScript);
  // Also the way for types that have no script: CallTypeDraw then does the drawing and its status
  // replaces this one. Objects are deleted first so that a script that stopped halfway does not
  // leave its own beside the fallback's.
  if (s != kStatusOK) {
    DeleteObjects(gBuild.port, cc.objectList, 0, 0);
    // A stub draw operation makes nothing: the failed script's status stands then, so that the
    // chart is not reported built while empty.
    if (hadScript && IsStubTypeDraw(cc.chartType)) (void)CallTypeDraw(cc.chartType);
    else s = CallTypeDraw(cc.chartType);
  }
  // The title belongs to the base pass; making it in the overlay pass too would give the chart
  // two.
  if (s == kStatusOK && !overlay) s = MakeChartTitle();
  // Tested again because the draw code ran in between and may have disposed the ticks.
  if (lockTicks && IsValidHandle(ticks)) pwml_HUnlock(ticks);
  return s;
}

GrafPtr GetChartDrawingPort() { return gBuild.port; }

// ---- the engine ----

void InitChartEngine() {
  // Clears the trace callback too, unlike ResetChangeSet, so SetChartBuildTrace has to be called
  // after this.
  gBuild = BuildState{};
  CurrentChart().bulkWrite = false;
}

void InstallChartBuildServices() {
  SetChartStoreServices(&kStoreServices);
  InitChartEngine();
}

void SetChartBuildTrace(ChartBuildTrace trace) { gBuild.trace = trace; }

// Reading the flag clears it: the first caller after a build has loaded its change set gets true,
// later ones false until the next build.
bool TakeFreshBuildTextFlag() {
  const bool was = gBuild.freshTextFlag;
  gBuild.freshTextFlag = false;
  return was;
}

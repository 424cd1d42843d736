/*
 * Loads one chart of a document's chart list into the shared current-chart state and keeps the
 * list's entries, frames and stores up to date. A selection reads the entry, then the settings
 * store it names, then record 1, and from these works out the range block, the gathered data and
 * the series and point counts. The steps hand their results on through CurrentChart() rather than
 * through arguments, so their order matters. The current id decides whether a later selection
 * loads again, and setting it to -1 forces a load.
 */
#include "chart/chart_list.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "chart/chart_gather_services.h"
#include "chart/chart_settings_store.h"
#include "chart/engine/overlay_state.h"
#include "core/current_records.h"
#include "core/keyed_store.h"
#include "draw/page_coords.h"
#include "core/utilities.h"
#include "objects/doc_chart_list.h"
#include "platform/bytes.h"
#include "toolbox/memory.h"

namespace {

// The high bytes of layout keys that get a summary record in BuildRangeSummaryStore; a key whose
// high byte is not listed here is passed over.
constexpr int16_t kRangeSummaryRoles[] = {0x1000, 0x2000, 0x4000, 0x1300,
                                          0x1600, 0x1100, 0x1200, 0x1400};
constexpr int16_t kChartTypeNoSeriesA = 31;
constexpr int16_t kChartTypeNoSeriesB = 37;

// For types 31 and 37 the gathered layout is not consulted: CountChartSeries sets the series count
// to 1 and CountChartPoints returns without touching pointCount.
bool SkipsCounts(int16_t type) { return type == kChartTypeNoSeriesA || type == kChartTypeNoSeriesB; }

PWStatus ReadEntry(Handle list, int16_t chartId, ChartEntry* entry) {
  return KeyedStoreGet(list, 0, chartId, entry, sizeof *entry);
}

PWStatus WriteEntry(Handle list, int16_t chartId, const ChartEntry& entry) {
  return KeyedStorePut(list, 0, chartId, &entry, sizeof entry);
}

// The entry holds its handles as slots. What comes back is the handle itself and not a copy, so
// the entry and the current-chart state can name the same store.
Handle StoreOf(const ChartEntry& entry) { return pwbytes::FromSlot<char*>(entry.store); }
Handle RangeSummaryOf(const ChartEntry& entry) {
  return pwbytes::FromSlot<char*>(entry.rangeSummary);
}

// The steps of a selection after the current id has been taken over; the caller undoes that
// id when one fails, so that a retry loads the chart again.
PWStatus LoadCurrentChart(int16_t chartId) {
  CurrentChartState& cc = CurrentChart();
  cc.chartList = GetDocChartList();
  if (!cc.chartList) return kStatusNoChartList;
  {
    // The lock state is put back before the status is tested, so a failed read leaves the list as
    // it was found.
    const SInt8 state = pwml_HGetState(cc.chartList);
    pwml_HLock(cc.chartList);
    PWStatus status = ReadEntry(cc.chartList, chartId, &cc.entry);
    if (status == kStatusOK) {
      // ReadChartRecord1 reads from cc.store, so the store has to be set first.
      cc.store = StoreOf(cc.entry);
      status = ReadChartRecord1();
    }
    if (status == kStatusOK) {
      cc.chartType = pwbytes::GetI16LE(cc.record1);
      cc.rangeSummary = RangeSummaryOf(cc.entry);
    }
    pwml_HSetState(cc.chartList, state);
    if (status != kStatusOK) return status;
  }
  // FindChartRangeBlock searches this store, so it is set before the call.
  cc.dataRangeStore = GetDocSettingsStore();
  if (!cc.dataRangeStore) return kStatusNoDataRangeStore;
  if (PWStatus s = FindChartRangeBlock()) return s;
  // Gathering comes before both counts because they read the gathered layout. The series count
  // then comes before the point count, which loops from 1 to seriesCount.
  if (PWStatus s = GatherChartData(chartId, false)) return s;
  if (PWStatus s = CountChartSeries()) return s;
  if (PWStatus s = SetupOverlayState()) return s;
  if (PWStatus s = CountChartPoints()) return s;
  if (pwbytes::GetU32LE(cc.record1 + 4) & kChartFlagThreeD) return SetUpChart3DAxes();
  return kStatusOK;
}

}  // namespace

// Only the id is compared here. The same id in another document needs SetCurrentChartOfCanvas,
// which resets the id first.
PWStatus SetCurrentChart(int16_t chartId) {
  if (chartId == GetCurrentChartId()) return kStatusOK;
  // The id is set before loading because FindChartRangeBlock builds its key from the current id.
  SetCurrentChartId(chartId);
  const PWStatus status = LoadCurrentChart(chartId);
  // A half-loaded chart must not pass for the current one on the next call.
  if (status != kStatusOK) SetCurrentChartId(-1);
  return status;
}

PWStatus SetCurrentChartOfCanvas(Handle docRecord, int16_t chartId) {
  if (docRecord == GetCurrentDocRecord() && chartId == GetCurrentChartId()) return kStatusOK;
  SetCurrentDocRecord(docRecord);
  // Chart ids are looked up per document, so an equal id could belong to another chart; -1 keeps
  // SetCurrentChart from returning early.
  SetCurrentChartId(-1);
  return SetCurrentChart(chartId);
}

Boolean GetChartAndAxisRecords(void* block, int16_t chartId) {
  if (SetCurrentChart(chartId) != kStatusOK) return false;
  char* out = static_cast<char*>(block);
  std::memcpy(out, CurrentChart().record1, kChartRecord1Size);
  for (int16_t axis = 1; axis <= 6; ++axis) {
    // Axis 1 starts at 80 + 216 = 296 and axis 6 ends at 1592, the end of the block. The 216 bytes
    // from 80 on are not written. For an absent axis the in-use field is set to 0, so callers must
    // test that field before they use the rest.
    char* copy = out + kChartRecord1Size + kAxisRecordSize * axis;
    if (GetChartRecord(-2, axis, 0, copy, kAxisRecordSize) == kStatusChartRecordAbsent)
      pwbytes::PutU16LE(copy + kAxisInUseOffset, 0);
  }
  return true;
}

// Hands out the store without selecting the chart. The store still belongs to the list's entry, so
// the caller must not dispose it; on failure *store is nil.
PWStatus GetChartStore(int16_t chartId, Handle* store) {
  *store = nullptr;
  CurrentChartState& cc = CurrentChart();
  Handle list = GetDocChartList();
  if (!list) return kStatusNoChartList;
  cc.chartList = list;
  if (PWStatus s = ReadEntry(list, chartId, &cc.entry)) return s;
  *store = StoreOf(cc.entry);
  return kStatusOK;
}

// Adds up the entry, the settings store and the range summary. The chart's block in the document's
// settings store is not counted. The chart is left selected, and a failed selection gives 0.
int32_t GetChartMemorySize(int16_t chartId) {
  if (SetCurrentChart(chartId) != kStatusOK) return 0;
  const CurrentChartState& cc = CurrentChart();
  int32_t size = int32_t(sizeof(ChartEntry));
  if (Handle store = StoreOf(cc.entry); IsValidHandle(store)) size += pwml_GetHandleSize(store);
  if (IsValidHandle(cc.rangeSummary)) size += pwml_GetHandleSize(cc.rangeSummary);
  return size;
}

Handle NewChartStore() { return NewKeyedStore(kKeyedStoreSparse); }

PWStatus AddChartEntry(int16_t chartId) {
  CurrentChartState& cc = CurrentChart();
  Handle list = GetDocChartList();
  if (!list) return kStatusNoChartList;
  cc.chartList = list;
  // The zeroed entry names no store and no range summary yet; only the frame has a value.
  ChartEntry entry{};
  entry.frame = {kNewChartFrameTop, kNewChartFrameLeft, kNewChartFrameBottom, kNewChartFrameRight};
  if (!KeyedStoreAdd(list, 0, chartId, sizeof entry)) return KeyedStoreError;
  return WriteEntry(list, chartId, entry);
}

PWStatus ReadChartRecord1() {
  CurrentChartState& cc = CurrentChart();
  if (!cc.store) return kStatusNotFound;
  return KeyedStoreGet(cc.store, 0, 1, cc.record1, kChartRecord1Size);
}

PWStatus ReadCurrentEntry() {
  CurrentChartState& cc = CurrentChart();
  if (!cc.chartList) return kStatusNoChartList;
  return ReadEntry(cc.chartList, GetCurrentChartId(), &cc.entry);
}

PWStatus SetCurrentChartFrame(const LRect* frame) {
  CurrentChartState& cc = CurrentChart();
  // The entry is read afresh from the list and cc.entry is replaced only after the write has
  // succeeded, so the two stay equal when a step fails.
  ChartEntry entry{};
  if (!cc.chartList) return kStatusNoChartList;
  if (PWStatus s = ReadEntry(cc.chartList, GetCurrentChartId(), &entry)) return s;
  entry.frame = *frame;
  if (PWStatus s = WriteEntry(cc.chartList, GetCurrentChartId(), entry)) return s;
  cc.entry = entry;
  ChartRecord record{};
  PWStatus s = GetChartRecord(1, 0, 0, &record, sizeof record);
  if (s != kStatusOK && s != kStatusChartRecordAbsent) return s;
  // The plot size follows the frame: the default frame of a new entry gives 76800 - 12800 = 64000
  // both ways. A chart without record 1 is not an error, here or at the write below.
  record.plotHeight = frame->bottom - frame->top;
  record.plotWidth = frame->right - frame->left;
  s = SetChartRecord(1, 0, 0, &record, sizeof record);
  return s == kStatusChartRecordAbsent ? kStatusOK : s;
}

PWStatus MapChartFrame(int16_t chartId, const LRect* source, const LRect* destination) {
  CurrentChartState& cc = CurrentChart();
  // A negative id stands for the same chart as its positive value.
  const int16_t id = int16_t(chartId < 0 ? -chartId : chartId);
  Handle list = GetDocChartList();
  if (!list) return kStatusNoChartList;
  cc.chartList = list;
  if (PWStatus s = ReadEntry(list, id, &cc.entry)) return s;
  // Both corners are mapped on their own, so the frame moves and scales with the two rectangles.
  LPoint topLeft{cc.entry.frame.top, cc.entry.frame.left};
  LPoint bottomRight{cc.entry.frame.bottom, cc.entry.frame.right};
  MapLPt(&topLeft, source, destination);
  MapLPt(&bottomRight, source, destination);
  cc.entry.frame = {topLeft.v, topLeft.h, bottomRight.v, bottomRight.h};
  return WriteEntry(list, id, cc.entry);
}

PWStatus PlaceChartBox() {
  CurrentChartState& cc = CurrentChart();
  ChartRecord record;
  std::memcpy(&record, cc.record1, sizeof record);
  const LRect& f = cc.entry.frame;
  // The fractions place the top left corner inside the frame, while the box keeps its own size.
  // With a frame from 12800 to 76800 and a fraction of 0.25, the corner lies at 12800 + 64000 *
  // 0.25 = 28800.
  record.placedTop = int32_t(f.top + double(f.bottom - f.top) * record.placeFractionV);
  record.placedLeft = int32_t(f.left + double(f.right - f.left) * record.placeFractionH);
  record.placedBottom = record.placedTop + record.placedHeight;
  record.placedRight = record.placedLeft + record.placedWidth;
  // The copy in the state is updated along with the stored record, so later readers of cc.record1
  // see the new place.
  std::memcpy(cc.record1, &record, sizeof record);
  const PWStatus s = SetChartRecord(1, 0, 0, &record, sizeof record);
  return s == kStatusChartRecordAbsent ? kStatusOK : s;
}

PWStatus FindChartRangeBlock() {
  CurrentChartState& cc = CurrentChart();
  if (!cc.dataRangeStore) return kStatusNoDataRangeStore;
  // Data blocks are keyed by the negated chart id: chart 7 has its block under -7. An offset of 0
  // means that none was found.
  const int32_t offset = KeyedStoreFind(cc.dataRangeStore, 0, int16_t(-GetCurrentChartId()));
  if (!offset) return KeyedStoreError ? KeyedStoreError : kStatusNotFound;
  cc.rangeBlock = offset;
  return kStatusOK;
}

PWStatus CountChartSeries() {
  CurrentChartState& cc = CurrentChart();
  if (cc.chartType == kChartTypePie || SkipsCounts(cc.chartType)) {
    cc.seriesCount = 1;
    return kStatusOK;
  }
  Handle layout = GetGatheredLayout();
  if (!layout) return kStatusNotFound;
  char record1[8] = {};
  if (PWStatus s = KeyedStoreGet(layout, 0, 1, record1, sizeof record1)) return s;
  cc.seriesCount = pwbytes::GetI16LE(record1);
  return kStatusOK;
}

// Takes the largest count found in the series and category records, so a short series does not
// limit the others. Without a range summary the count is 0.
PWStatus CountChartPoints() {
  CurrentChartState& cc = CurrentChart();
  if (SkipsCounts(cc.chartType)) return kStatusOK;
  int32_t most = 0;
  if (cc.rangeSummary) {
    Handle layout = GetGatheredLayout();
    char record[kGatheredRecordSize];
    int16_t role = -32767;
    while (KeyedStoreNextKey(cc.rangeSummary, 0, &role)) {
      // The mask lets every role from 0x1000 to 0x1F00 through, so role 0x1300 with series 2 reads
      // key 0x1302. Series records that can't be read are skipped.
      if ((role & 0x7000) == kRoleSeriesValues) {
        for (int16_t series = 1; series <= cc.seriesCount; ++series)
          if (ReadGatheredRecord(layout, int16_t(role + series), record) == kStatusOK)
            most = std::max(most, int32_t(pwbytes::GetU32LE(record + 4)));
      } else if (role == kRoleCategories) {
        const PWStatus s = ReadGatheredRecord(layout, kRoleCategories, record);
        if (s == kStatusOK)
          most = std::max(most, int32_t(pwbytes::GetU32LE(record + 4)));
        else if (s != kStatusNotFound)
          return s;
      }
    }
  }
  cc.pointCount = int16_t(most);
  // The status passes through LoadCurrentChart, so an area chart with a single point can't be
  // selected.
  if (cc.chartType == kChartTypeArea && cc.pointCount < 2) return kStatusAreaTooFewPoints;
  return kStatusOK;
}

// Builds the new summary apart from the old one and swaps it in only when the list's entry has
// been written. Any failure disposes the new store and leaves the entry unchanged.
PWStatus BuildRangeSummaryStore() {
  CurrentChartState& cc = CurrentChart();
  Handle old = cc.rangeSummary;
  Handle summary = NewKeyedStore(kKeyedStoreSparse);
  PWStatus status = summary ? kStatusOK : kStatusOutOfMemory;
  Handle layout = status == kStatusOK ? GetGatheredLayout() : nullptr;
  if (status == kStatusOK && !layout) status = kStatusNotFound;
  static const char kZeros[kRangeSummaryRecordSize] = {};
  int16_t key = -32767;
  while (status == kStatusOK && KeyedStoreNextKey(layout, 0, &key)) {
    // Dropping the low byte turns key 0x1003 into role 0x1000, so all series of a role share one
    // record, and the search below skips a role already added.
    const int16_t role = int16_t(key & 0xFF00);
    if (std::find(std::begin(kRangeSummaryRoles), std::end(kRangeSummaryRoles), role) ==
        std::end(kRangeSummaryRoles))
      continue;
    if (KeyedStoreFind(summary, 0, role)) continue;
    status = KeyedStorePut(summary, 0, role, kZeros, kRangeSummaryRecordSize);
  }
  if (status == kStatusOK) {
    ChartEntry entry = cc.entry;
    entry.rangeSummary = pwbytes::ToSlot(summary);
    status = cc.chartList ? WriteEntry(cc.chartList, GetCurrentChartId(), entry) : kStatusNoChartList;
    if (status == kStatusOK) cc.entry = entry;
  }
  if (status != kStatusOK) {
    // The list's entry still names the old store, so it stays alive with it.
    DisposeHandleChecked(summary);
    cc.rangeSummary = nullptr;
    return status;
  }
  // The old store goes only now, when the list's entry no longer names it.
  DisposeHandleChecked(old);
  cc.rangeSummary = summary;
  return kStatusOK;
}

PWStatus DisposeChart(int16_t chartId, Handle list) {
  if (!list) list = GetDocChartList();
  if (!list) return kStatusNoChartList;
  ChartEntry entry{};
  // A chart without a readable entry counts as disposed already.
  if (ReadEntry(list, chartId, &entry) != kStatusOK) return kStatusOK;
  Handle store = StoreOf(entry);
  Handle summary = RangeSummaryOf(entry);
  CurrentChartState& cc = CurrentChart();
  // The state must not keep handles that are gone.
  if ((store && cc.store == store) || (summary && cc.rangeSummary == summary)) {
    if (cc.store == store) cc.store = nullptr;
    if (cc.rangeSummary == summary) cc.rangeSummary = nullptr;
    // Without this, selecting the same id again would return early with its stores gone.
    SetCurrentChartId(-1);
  }
  if (IsValidHandle(store)) pwml_DisposeHandle(store);
  if (IsValidHandle(summary)) pwml_DisposeHandle(summary);
  return KeyedStoreDelete(list, 0, chartId);
}

Boolean DisposeChartByID(Handle list, int16_t chartId) {
  return DisposeChart(chartId, list) == kStatusOK;
}

Boolean DisposeChartList(Handle list) {
  if (!list) return true;
  // The ids are collected first because DisposeChart deletes keys from the list being walked.
  std::vector<int16_t> ids;
  int16_t key = -32767;
  while (KeyedStoreNextKey(list, 0, &key)) ids.push_back(key);
  for (int16_t id : ids) DisposeChart(id, list);
  if (CurrentChart().chartList == list) CurrentChart().chartList = nullptr;
  pwml_DisposeHandle(list);
  return true;
}

/*
 * Starts the chart engine from a reset state and builds a chart for a test out of the engine's own
 * stores. The constructor sets up the port, document, data-range store and data sheet; MakeChart
 * then writes the chart's entry, store and ranges, makes it current, gathers its data and gives it
 * an object list and tick store. The Put methods change that current chart, so they come after a
 * MakeChart that succeeded. Much of the state lives in engine globals, which is why the destructor
 * disposes what they hold before it resets them.
 */
#include "tests/fakes/chart/chart_harness.h"

#include <cmath>
#include <cstring>

#include "chart/chart_build.h"
#include "chart/chart_regeneration.h"
#include "chart/chart_type_tables.h"
#include "chart/chart_gather_services.h"
#include "chart/types/chart_statistics.h"
#include "chart/current_chart.h"
#include "chart/engine/data_params.h"
#include "chart/engine/level_fill.h"
#include "chart/engine/overlay_state.h"
#include "chart/engine/level_table_fill.h"
#include "chart/gathered_data.h"
#include "chart/series_fill.h"
#include "core/cell_record.h"
#include "core/current_records.h"
#include "core/keyed_store.h"
#include "core/utilities.h"
#include "data/cell_table.h"
#include "model/doc_record.h"
#include "objects/doc_chart_list.h"
#include "objects/kinds/point_pool.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "platform/bytes.h"
#include "tests/support/test_support.h"
#include "toolbox/pwml.h"

namespace pwfake {

using namespace pwbytes;

namespace {

// A tick list is an 8-byte header with the count in its first two bytes, then 16 bytes a tick with
// the value at 0 and the major flag at 10. Three ticks take 8 + 3 * 16 = 56 bytes.
constexpr int32_t kTickListHeader = 8;
constexpr int32_t kTickEntrySize = 16;
constexpr int32_t kTickMajorAt = 10;
constexpr int16_t kHarnessSheetId = 1;

// Back to a freshly started engine: no chart, store, pool, tick store or installed services.
void ResetEngineGlobals() {
  // Runs at both ends of a harness: after the Toolbox restart in the constructor, and in the
  // destructor once the handles are disposed. It also clears the lookups and kind procs, so these
  // must be installed after it.
  ResetCurrentChart();
  ResetCurrentRecords();
  ResetChangeSet();
  ResetRegeneration();
  (void)ReleasePointListPool();
  ResetLevelFillState();
  ResetDataParamState();
  ResetOverlayState();
  ResetStatisticsState();
  SetSeriesFillPreference(0);
  SetLevelTableFillLookup(nullptr);
  SetChartFrameLookup(nullptr);
  SetChartGatherServices(nullptr);
  // Whatever is left belonged to the heap of an earlier start.
  ForgetGatheredData();
  ClearTypeDefaults();
  ResetObjectKindProcs();
}

// Reads the frame from the current chart's entry in the document's list. With no list, no current
// chart or a failed read it returns false and leaves the caller's frame untouched.
bool CurrentChartFrame(LRect* frame) {
  Handle list = GetDocChartList();
  if (!list || GetCurrentChartId() < 0) return false;
  ChartEntry entry{};
  if (KeyedStoreGet(list, 0, GetCurrentChartId(), &entry, sizeof entry) != kStatusOK) return false;
  *frame = entry.frame;
  return true;
}

}  // namespace

// ---- RecordBytes ----

void RecordBytes::Check(int32_t at, int32_t length) const {
  // The negative tests come first, so the casts to size_t see only valid numbers. Four bytes at 30
  // in a 32-byte record end at 34 and are reported.
  if (at < 0 || length < 0 || size_t(at) + size_t(length) > bytes_.size())
    ADD_FAILURE() << "record field at " << at << " (" << length << " bytes) outside its "
                  << bytes_.size() << " bytes";
}

// The typed writers all end in Bytes, which checks the range and returns the record, so that calls
// can be chained.
RecordBytes& RecordBytes::U8(int32_t at, uint8_t v) { return Bytes(at, &v, 1); }
RecordBytes& RecordBytes::I16(int32_t at, int16_t v) {
  uint8_t b[2];
  // Low byte first: 0x1234 is stored as 34 12.
  PutU16LE(b, uint16_t(v));
  return Bytes(at, b, 2);
}
RecordBytes& RecordBytes::I32(int32_t at, int32_t v) { return U32(at, uint32_t(v)); }
RecordBytes& RecordBytes::U32(int32_t at, uint32_t v) {
  uint8_t b[4];
  PutU32LE(b, v);
  return Bytes(at, b, 4);
}
RecordBytes& RecordBytes::F64(int32_t at, double v) {
  uint8_t b[8];
  PutF64LE(b, v);
  return Bytes(at, b, 8);
}
RecordBytes& RecordBytes::Bytes(int32_t at, const void* data, int32_t length) {
  Check(at, length);
  // ADD_FAILURE reports but does not stop the test, so the range is tested again here and a write
  // outside the record is dropped.
  if (at >= 0 && length > 0 && size_t(at) + size_t(length) <= bytes_.size())
    std::memcpy(bytes_.data() + at, data, size_t(length));
  return *this;
}

// ---- the harness ----

struct ChartHarness::Services {
  ChartGatherServices gather{};
};

namespace {

// Writes entry i of a range list: the sheet id at 0 and the four edges from 8 to 24. The caller
// must have sized the buffer for it and zeroed it, because bytes 4 to 7 are not written.
void PutRangeBytes(std::vector<uint8_t>& bytes, size_t i, int32_t sheet, const CellRect& r) {
  uint8_t* e = bytes.data() + kRangeListHeaderSize + kRangeListEntrySize24 * i;
  PutU32LE(e, uint32_t(sheet));
  PutU32LE(e + 8, uint32_t(r.top));
  PutU32LE(e + 12, uint32_t(r.left));
  PutU32LE(e + 16, uint32_t(r.bottom));
  PutU32LE(e + 20, uint32_t(r.right));
}

}  // namespace

// Defaults is a plain callback that gets only the request, so it finds its harness through this
// pointer.
ChartHarness* ChartHarness::gCurrent = nullptr;

ChartHarness::ChartHarness() : services_(std::make_unique<Services>()) {
  // The restart comes before the first handle is made, so that everything below lives in the new
  // heap.
  pwtest::RestartToolbox();
  ResetEngineGlobals();
  gCurrent = this;
  InstallPointPoolKindProcs();
  SetChartFrameLookup(CurrentChartFrame);
  ports_ = std::make_unique<FakePortLayer>();
  port_ = ports_->NewPort();

  doc_ = pwml_NewHandleClear(kDocRecordHeaderSize);
  SetDocRecordChartList(doc_, NewKeyedStore(kKeyedStoreSparse));
  SetCurrentDocRecord(doc_);
  dataRanges_ = NewKeyedStore(kKeyedStoreSparse);
  // The document reaches the data ranges through this slot; the harness keeps the handle as well,
  // to write blocks into the store and to dispose it.
  DocRecordOf(doc_)->settingsStore = pwbytes::ToSlot(dataRanges_);
  sheet_ = std::make_unique<FakeSheet>(kHarnessSheetId);
  DocRecordOf(doc_)->lastSheetId = kHarnessSheetId;
  sheetId_ = AddDataSheet(sheet_->ObjectId(), doc_, false);
  // The fake sheet was built with this id and range lists are written with sheetId_, so the two
  // must agree.
  if (sheetId_ != kHarnessSheetId) ADD_FAILURE() << "the harness's data sheet got id " << sheetId_;
}

ChartHarness::~ChartHarness() {
  CurrentChartState& cc = CurrentChart();
  // The pool being filled belongs to the list, which disposes it.
  (void)ReleasePointListPool();
  if (cc.objectList) DisposeObjectList(cc.objectList, nullptr);
  DisposeHandleChecked(cc.tickStore);
  // The current chart state is global and outlives these handles, so it must not keep pointing at
  // them.
  cc.objectList = cc.tickStore = nullptr;
  SetCurrentDocRecord(nullptr);
  // The chart list and the sheet's handles are reached through the document record, so they go
  // before doc_ does.
  DisposeChartList(GetDocRecordChartList(doc_));
  if (SheetEntry* s = FindSheet(doc_, sheetId_)) {
    Handle link = FromSlot<char*>(s->dataLink);
    Handle data = FromSlot<char*>(s->sheetData);
    // The slots are emptied before the handles go, so the sheet's entry does not refer to disposed
    // memory.
    s->dataLink = s->sheetData = 0;
    DisposeHandleChecked(link);
    DisposeHandleChecked(data);
  }
  DisposeHandleChecked(doc_);
  DisposeHandleChecked(dataRanges_);
  DisposeGatheredData();
  sheet_.reset();
  port_ = nullptr;
  ports_.reset();
  ResetEngineGlobals();
  gCurrent = nullptr;
  pwtest::RestartToolbox();
}

PWStatus ChartHarness::Defaults(ChartRecordRequest* r) {
  if (!gCurrent || !r->buffer) return kStatusOK;
  // Tested before the defaults, so SetNoDefault wins over a SetDefault for the same record.
  if (gCurrent->noDefaults_.count({r->id, r->sub, r->subsub})) return 4101;
  auto it = gCurrent->defaults_.find({r->id, r->sub, r->subsub});
  if (it == gCurrent->defaults_.end()) return kStatusOK;
  // Copies the shorter of the two lengths: a 10-byte default for a 32-byte request leaves the last
  // 22 bytes as the caller had them.
  std::memcpy(r->buffer, it->second.data(), std::min<size_t>(it->second.size(), size_t(r->length)));
  return kStatusOK;
}

// Returns the first failing status, and the steps done until then stay in place. The entry and
// data block must be complete before SetCurrentChart and GatherChartData run.
PWStatus ChartHarness::MakeChart(const HarnessChart& c) {
  Handle list = GetDocRecordChartList(doc_);
  if (PWStatus s = AddChartEntry(c.id)) return s;
  Handle store = NewChartStore();
  RecordBytes record1(kChartRecord1Size);
  record1.I16(0, c.type).U32(4, c.flags);
  KeyedStorePut(store, 0, 1, record1.bytes().data(), record1.size());
  const uint8_t changes[kChartChangeRecordSize] = {};
  KeyedStorePut(store, 0, kChartChangeRecordId, changes, sizeof changes);
  Handle summary = NewKeyedStore(kKeyedStoreSparse);
  const uint8_t zeros[kRangeSummaryRecordSize] = {};
  KeyedStorePut(summary, 0, kRoleSeriesValues, zeros, sizeof zeros);
  if (!c.categories.empty()) KeyedStorePut(summary, 0, kRoleCategories, zeros, sizeof zeros);
  ChartEntry entry{};
  // The entry that AddChartEntry made is read back and written again, so the fields not set here
  // keep their values.
  if (PWStatus s = KeyedStoreGet(list, 0, c.id, &entry, sizeof entry)) return s;
  entry.store = ToSlot(store);
  entry.frame = c.frame;
  entry.rangeSummary = ToSlot(summary);
  if (PWStatus s = KeyedStorePut(list, 0, c.id, &entry, sizeof entry)) return s;
  // The chart's data block: the range header, and in direct mode one range a series (its row
  // from column 1) and the categories' range in row 0, over the same cells of the sheet.
  if (KeyedStoreFind(dataRanges_, 0, int16_t(-c.id))) KeyedStoreDelete(dataRanges_, 0, int16_t(-c.id));
  // The block's key is the negated chart id, -3 for chart 3. An earlier block under that key was
  // deleted above, so its range lists do not mix with the new ones.
  if (!KeyedStoreNewBlock(dataRanges_, 0, kKeyedStoreSparse, int16_t(-c.id))) return KeyedStoreError;
  if (PWStatus s = PutRangeHeader(c.id, c.seriesCount)) return s;
  if (!c.sheetMode) {
    sheet_->cells.clear();
    for (int16_t s = 1; s <= c.seriesCount; ++s) {
      std::vector<DataRange> one;
      // Series 2 with 3 points gets the range top 2, left 1, bottom 2, right 3. With no points the
      // list is still written, but empty.
      if (c.pointCount > 0) one.push_back({0, {s, 1, s, c.pointCount}});
      if (PWStatus st = PutRangeList(c.id, int16_t(kRoleSeriesValues + s), one)) return st;
    }
    if (!c.categories.empty()) {
      const std::vector<DataRange> row0{{0, {0, 1, 0, int32_t(c.categories.size())}}};
      if (PWStatus st = PutRangeList(c.id, kRoleCategories, row0)) return st;
    }
    // Indexes count from 0 and sheet points from row 1, column 1, so values[0][2] goes to row 1,
    // column 3. NaN is skipped and leaves the cell empty.
    for (size_t s = 0; s < c.values.size(); ++s)
      for (size_t p = 0; p < c.values[s].size(); ++p)
        if (!std::isnan(c.values[s][p])) sheet_->PutNumber(int32_t(s + 1), int32_t(p + 1), c.values[s][p]);
    for (size_t p = 0; p < c.categories.size(); ++p)
      sheet_->PutText(0, int32_t(p + 1), c.categories[p]);
  }

  // Takes the callback off the type of the previous chart; type_ is -1 before the first one.
  if (type_ >= 0) SetTypeDefaults(type_, nullptr);
  type_ = c.type;
  SetTypeDefaults(c.type, Defaults);

  // Clears the current id first, so that the switch starts from no chart even when c.id was
  // already current.
  SetCurrentChartId(-1);
  if (PWStatus s = SetCurrentChart(c.id)) return s;
  if (!c.sheetMode) {
    if (PWStatus s = GatherChartData(c.id, true)) return s;
    // Values outside the ranges still go into the gathered cells, where a test may read them.
    for (size_t s = 0; s < c.values.size(); ++s)
      for (size_t p = 0; p < c.values[s].size(); ++p)
        if (!std::isnan(c.values[s][p]) &&
            (int32_t(s) >= c.seriesCount || int32_t(p) >= c.pointCount))
          if (PWStatus st = PutNumberCell(int32_t(s + 1), int32_t(p + 1), c.values[s][p])) return st;
  }
  CurrentChartState& cc = CurrentChart();
  // Drops the list and tick store that the chart state still holds, for example from an earlier
  // MakeChart.
  if (cc.objectList) DisposeObjectList(cc.objectList, nullptr);
  DisposeHandleChecked(cc.tickStore);
  cc.objectList = nullptr;
  cc.tickStore = NewKeyedStore(kKeyedStoreSparse);

  // The chart's object list: a new point pool, a new text store and the list that keeps both.
  (void)ReleasePointListPool();
  Handle pool = ResetPointListPool();
  Handle texts = NewKeyedStore(kKeyedStoreDense);
  Handle objects = nullptr;
  if (!pool || !texts || !NewObjectList(&objects)) {
    // No list has taken over the pool and the texts yet, so they are disposed here.
    DisposeHandleChecked(ReleasePointListPool());
    DisposeHandleChecked(texts);
    return kStatusChartNoBlock;
  }
  ObjectListHeader* h = ObjectListHeaderOf(objects);
  // Once the slots are filled the list owns the pool, and disposing the list disposes the pool
  // too.
  h->hasStores = 1;
  PutSlot(&h->store, texts);
  PutSlot(&h->pointPool, pool);
  cc.objectList = objects;
  return kStatusOK;
}

PWStatus ChartHarness::PutRecord(int16_t id, int16_t sub, int16_t subsub, const RecordBytes& record) {
  // kStatusChartRecordAbsent counts as success here; any other failure goes back to the test.
  const PWStatus s = SetChartRecord(id, sub, subsub, record.bytes().data(), record.size());
  return s == kStatusChartRecordAbsent ? kStatusOK : s;
}

void ChartHarness::SetDefault(int16_t id, int16_t sub, int16_t subsub, const RecordBytes& record) {
  // Keeps a copy of the bytes, so later changes to the record have no effect. A second call for
  // the same record replaces the first.
  defaults_[{id, sub, subsub}] = record.bytes();
}

void ChartHarness::DefaultEveryType() {
  // Call this after MakeChart: a later MakeChart takes the callback off the previous chart's type
  // again.
  for (int16_t type = 1; type <= 76; ++type) SetTypeDefaults(type, Defaults);
}

void ChartHarness::SetNoDefault(int16_t id, int16_t sub, int16_t subsub) { noDefaults_.insert({id, sub, subsub}); }

PWStatus ChartHarness::PutTickList(int16_t axis, const std::vector<HarnessTick>& ticks) {
  Handle store = CurrentChart().tickStore;
  // The tick store is made by MakeChart, so before that there is nowhere to write.
  if (!store) return kStatusNotFound;
  std::vector<uint8_t> bytes(size_t(kTickListHeader + kTickEntrySize * int32_t(ticks.size())), 0);
  PutU16LE(bytes.data(), uint16_t(ticks.size()));
  for (size_t i = 0; i < ticks.size(); ++i) {
    // The second tick starts at 8 + 16 = 24, which puts its major flag at 34. The bytes between
    // stay zero.
    uint8_t* e = bytes.data() + kTickListHeader + kTickEntrySize * i;
    PutF64LE(e, ticks[i].value);
    PutU16LE(e + kTickMajorAt, ticks[i].major ? 1 : 0);
  }
  return KeyedStorePut(store, 0, axis, bytes.data(), int32_t(bytes.size()));
}

PWStatus ChartHarness::PutRole(int16_t key, int16_t direction, int32_t count, int32_t firstColumn,
                               int32_t firstRow) {
  Handle ranges = PeekGatheredRanges();
  if (!ranges) return kStatusNotFound;
  // The column goes before the row here, while the cell methods below take the row first.
  return PutDataRange(ranges, key, direction, firstColumn, firstRow, count);
}

PWStatus ChartHarness::PutNumberCell(int32_t row, int32_t column, double value) {
  CellRecord cell;
  cell.SetNumber(value);
  Handle cells = PeekGatheredCells();
  // Writes to the gathered cells and not to the sheet. A value that should arrive through Gather
  // belongs in the sheet instead.
  return cells ? SetCellGrowing(cells, &cell, row, column) : kStatusNotFound;
}

PWStatus ChartHarness::PutTextCell(int32_t row, int32_t column, const std::u16string& text) {
  CellRecord cell;
  // The length is in UTF-16 units, so a character outside the basic plane counts as two.
  cell.SetText(text.data(), int32_t(text.size()));
  Handle cells = PeekGatheredCells();
  return cells ? SetCellGrowing(cells, &cell, row, column) : kStatusNotFound;
}

PWStatus ChartHarness::PutRangeHeader(int16_t chartId, int16_t seriesCount) {
  // A result of 0 means that the chart has no data block, which MakeChart creates.
  const int32_t block = KeyedStoreFind(dataRanges_, 0, int16_t(-chartId));
  if (!block) return kStatusNotFound;
  uint8_t header[32] = {};
  PutU16LE(header, uint16_t(seriesCount));
  return KeyedStorePut(dataRanges_, block, 1, header, sizeof header);
}

PWStatus ChartHarness::PutRangeList(int16_t chartId, int16_t key, const std::vector<DataRange>& ranges) {
  const int32_t block = KeyedStoreFind(dataRanges_, 0, int16_t(-chartId));
  if (!block) return kStatusNotFound;
  // Sized for the header and all entries at once and zero-filled, as PutRangeBytes needs. An empty
  // vector gives a list with count 0.
  std::vector<uint8_t> bytes(size_t(kRangeListHeaderSize) + kRangeListEntrySize24 * ranges.size(), 0);
  PutU16LE(bytes.data(), uint16_t(ranges.size()));
  for (size_t i = 0; i < ranges.size(); ++i)
    PutRangeBytes(bytes, i, ranges[i].sheet ? ranges[i].sheet : sheetId_, ranges[i].rect);
  return KeyedStorePut(dataRanges_, block, key, bytes.data(), int32_t(bytes.size()));
}

PWStatus ChartHarness::PutRangeHeader(int16_t seriesCount) {
  // MakeChart uses the overload with an explicit id, because it writes the block before the chart
  // is current.
  return PutRangeHeader(GetCurrentChartId(), seriesCount);
}

PWStatus ChartHarness::PutRangeList(int16_t key, const std::vector<DataRange>& ranges) {
  return PutRangeList(GetCurrentChartId(), key, ranges);
}

// In sheet mode a test calls this after filling the sheet and writing the range lists.
PWStatus ChartHarness::Gather(bool withCells) { return GatherChartData(GetCurrentChartId(), withCells); }

Handle ChartHarness::layout() const { return PeekGatheredRanges(); }
Handle ChartHarness::cells() const { return PeekGatheredCells(); }

// Read from the chart state at each call, so a handle kept from before another MakeChart is stale.
Handle ChartHarness::objectList() const { return CurrentChart().objectList; }
Handle ChartHarness::chartStore() const { return CurrentChart().store; }

}  // namespace pwfake

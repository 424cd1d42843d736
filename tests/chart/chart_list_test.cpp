#include "chart/chart_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

#include "chart/chart_type_tables.h"
#include "chart/chart_gather_services.h"
#include "chart/gathered_data.h"
#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "core/current_records.h"
#include "core/keyed_store.h"
#include "model/doc_record.h"
#include "objects/doc_chart_list.h"
#include "platform/bytes.h"
#include "toolbox/memory.h"

namespace {

using namespace pwbytes;

// One document with a chart list and a data-range store holding the range lists of its charts;
// installed as the current document while it lives. A selection gathers the lists' counts.
class ChartList : public ::testing::Test {
 protected:
  struct Chart {
    int16_t type = 2;
    uint32_t flags = 0;
    std::vector<int32_t> seriesPoints;  // one count per series
    int32_t categories = -1;            // -1: no category record
  };

  void SetUp() override {
    gFixture = this;
    ResetCurrentChart();
    doc_ = NewDoc();
    SetCurrentDocRecord(doc_);
    dataRanges_ = NewKeyedStore(kKeyedStoreSparse);
    SetWithoutDataRanges(false);
  }

  void TearDown() override {
    SetChartGatherServices(nullptr);
    DisposeGatheredData();
    SetCurrentDocRecord(nullptr);
    for (Handle doc : docs_) {
      DisposeChartList(GetDocRecordChartList(doc));
      pwml_DisposeHandle(doc);
    }
    pwml_DisposeHandle(dataRanges_);
    ClearTypeDefaults();
    ResetCurrentChart();
    gFixture = nullptr;
  }

  Handle NewDoc() {
    Handle doc = pwml_NewHandleClear(kDocRecordHeaderSize);
    SetDocRecordChartList(doc, NewKeyedStore(kKeyedStoreSparse));
    // Every document of the fixture shares one data-range store.
    DocRecordOf(doc)->settingsStore = withoutDataRanges_ ? 0 : ToSlot(dataRanges_);
    docs_.push_back(doc);
    return doc;
  }

  void SetWithoutDataRanges(bool without) {
    withoutDataRanges_ = without;
    for (Handle doc : docs_) DocRecordOf(doc)->settingsStore = without ? 0 : ToSlot(dataRanges_);
  }

  Handle List() { return GetDocRecordChartList(GetCurrentDocRecord()); }

  ChartEntry Entry(int16_t id) {
    ChartEntry e{};
    EXPECT_EQ(KeyedStoreGet(List(), 0, id, &e, sizeof e), kStatusOK);
    return e;
  }

  // The entry, a store with record 1, a range block, a gathered layout and the range summary
  // store its data would get (series values and categories).
  Handle AddChart(int16_t id, const Chart& c) {
    EXPECT_EQ(AddChartEntry(id), kStatusOK);
    Handle store = NewChartStore();
    uint8_t record1[kChartRecord1Size] = {};
    PutU16LE(record1, uint16_t(c.type));
    PutU32LE(record1 + 4, c.flags);
    KeyedStorePut(store, 0, 1, record1, sizeof record1);
    const uint8_t changes[kChartChangeRecordSize] = {};
    KeyedStorePut(store, 0, kChartChangeRecordId, changes, sizeof changes);
    Handle summary = NewKeyedStore(kKeyedStoreSparse);
    const char zeros[kRangeSummaryRecordSize] = {};
    KeyedStorePut(summary, 0, kRoleSeriesValues, zeros, sizeof zeros);
    KeyedStorePut(summary, 0, kRoleCategories, zeros, sizeof zeros);
    ChartEntry e = Entry(id);
    e.store = ToSlot(store);
    e.rangeSummary = ToSlot(summary);
    KeyedStorePut(List(), 0, id, &e, sizeof e);

    // Each document's chart keeps its own block: the store is shared, the ids are not reused
    // across documents with different data, so a new chart replaces the block of its id.
    if (KeyedStoreFind(dataRanges_, 0, int16_t(-id))) KeyedStoreDelete(dataRanges_, 0, int16_t(-id));
    KeyedStoreNewBlock(dataRanges_, 0, kKeyedStoreSparse, int16_t(-id));
    char header[32] = {};
    PutU16LE(header, uint16_t(c.seriesPoints.size()));
    KeyedStorePut(dataRanges_, Block(id), 1, header, sizeof header);
    // Series s runs along row s from column 1, the categories along row 0.
    for (size_t s = 0; s < c.seriesPoints.size(); ++s)
      PutList(id, int16_t(kRoleSeriesValues + 1 + s), int32_t(s + 1), c.seriesPoints[s]);
    if (c.categories >= 0) PutList(id, kRoleCategories, 0, c.categories);
    return store;
  }

  int32_t Block(int16_t id) { return KeyedStoreFind(dataRanges_, 0, int16_t(-id)); }

  // A range list of one range of count cells along a row (none for 0).
  void PutList(int16_t id, int16_t key, int32_t row, int32_t count) {
    char list[8 + 24] = {};
    PutU16LE(list, count > 0 ? 1 : 0);
    PutU32LE(list + 8, 1);  // the sheet
    PutU32LE(list + 16, uint32_t(row));
    PutU32LE(list + 20, 1);
    PutU32LE(list + 24, uint32_t(row));
    PutU32LE(list + 28, uint32_t(count));
    KeyedStorePut(dataRanges_, Block(id), key, list, count > 0 ? int32_t(sizeof list) : 8);
  }

  // A mark in the gathered ranges, gone once the chart is gathered again.
  static constexpr int16_t kMarkKey = 0x7777;
  void Mark() { ASSERT_EQ(PutSeriesCount(PeekGatheredRanges(), kMarkKey, 1), kStatusOK); }
  bool Regathered() {
    Handle ranges = PeekGatheredRanges();
    return ranges && !KeyedStoreFind(ranges, 0, kMarkKey);
  }

  static ChartList* gFixture;
  Handle doc_ = nullptr;
  Handle dataRanges_ = nullptr;
  bool withoutDataRanges_ = false;
  std::vector<Handle> docs_;
  ChartGatherServices services_{};
};

ChartList* ChartList::gFixture = nullptr;

TEST_F(ChartList, SelectingTheCurrentChartAgainDoesNotReload) {
  Handle store = AddChart(1, {2, 0, {5, 7}, 3});
  ASSERT_EQ(SetCurrentChart(1), kStatusOK);
  EXPECT_EQ(CurrentChart().store, store);
  EXPECT_EQ(CurrentChart().chartType, 2);
  EXPECT_EQ(CurrentChart().seriesCount, 2);
  EXPECT_EQ(CurrentChart().pointCount, 7);
  Mark();

  // The store changes behind the engine's back: a second selection does not see it.
  PutU16LE(*store + KeyedStoreFind(store, 0, 1), 4);
  EXPECT_EQ(SetCurrentChart(1), kStatusOK);
  EXPECT_EQ(CurrentChart().chartType, 2);
  EXPECT_FALSE(Regathered());
  // Until the id is reset.
  SetCurrentChartId(-1);
  EXPECT_EQ(SetCurrentChart(1), kStatusOK);
  EXPECT_EQ(CurrentChart().chartType, 4);
  EXPECT_TRUE(Regathered());
}

TEST_F(ChartList, SeriesAndPointCounts) {
  struct Case {
    const char* name;
    Chart chart;
    PWStatus status;
    int16_t series;
    int16_t points;
  };
  const Case cases[] = {
      {"pie counts one series", {11, 0, {4, 4, 4}, -1}, kStatusOK, 1, 4},
      {"area with one point", {4, 0, {1}, -1}, kStatusAreaTooFewPoints, 1, 1},
      {"area with two points", {4, 0, {2, 1}, -1}, kStatusOK, 2, 2},
      {"line with one point", {2, 0, {1}, -1}, kStatusOK, 1, 1},
      {"categories outnumber the series", {2, 0, {3, 2}, 9}, kStatusOK, 2, 9},
      {"area without data", {4, 0, {}, -1}, kStatusAreaTooFewPoints, 0, 0},
  };
  int16_t id = 1;
  for (const Case& c : cases) {
    AddChart(id, c.chart);
    EXPECT_EQ(SetCurrentChart(id), c.status) << c.name;
    EXPECT_EQ(CurrentChart().seriesCount, c.series) << c.name;
    EXPECT_EQ(CurrentChart().pointCount, c.points) << c.name;
    ++id;
  }
}

TEST_F(ChartList, AFailedSelectionLeavesNoChartCurrent) {
  // Chart 3 is an area chart with a single point: every attempt fails the same way, none
  // answers 0 on the half-loaded state.
  AddChart(3, {4, 0, {1}, -1});
  EXPECT_EQ(SetCurrentChart(3), kStatusAreaTooFewPoints);
  EXPECT_EQ(GetCurrentChartId(), -1);
  Mark();
  EXPECT_EQ(SetCurrentChart(3), kStatusAreaTooFewPoints);
  EXPECT_TRUE(Regathered());

  // An id the list does not hold, then the chart added: the retry loads it.
  EXPECT_EQ(SetCurrentChart(5), kStatusNotFound);
  EXPECT_EQ(GetCurrentChartId(), -1);
  AddChart(5, {2, 0, {3}, -1});
  EXPECT_EQ(SetCurrentChart(5), kStatusOK);
  EXPECT_EQ(GetCurrentChartId(), 5);

  // No data-range store, no chart list.
  AddChart(6, {2, 0, {3}, -1});
  SetWithoutDataRanges(true);
  EXPECT_EQ(SetCurrentChart(6), kStatusNoDataRangeStore);
  EXPECT_EQ(GetCurrentChartId(), -1);
  SetWithoutDataRanges(false);
  SetCurrentDocRecord(nullptr);
  EXPECT_EQ(SetCurrentChart(6), kStatusNoChartList);
  EXPECT_EQ(GetCurrentChartId(), -1);
  SetCurrentDocRecord(doc_);
  EXPECT_EQ(SetCurrentChart(6), kStatusOK);
}

TEST_F(ChartList, ThreeDimensionalChartsSetUpTheirAxes) {
  AddChart(1, {2, kChartFlagThreeD, {3}, -1});
  // Without a table the view set-up runs on the chart's own records (which this chart lacks).
  EXPECT_NE(SetCurrentChart(1), kStatusChartNoBlock);
  static int setups = 0;
  ChartGatherServices with3D = services_;
  with3D.setup3DChartAxes = []() -> PWStatus { return ++setups, kStatusOK; };
  SetChartGatherServices(&with3D);
  EXPECT_EQ(SetCurrentChart(1), kStatusOK);
  EXPECT_EQ(setups, 1);
  SetChartGatherServices(&services_);
}

TEST_F(ChartList, ANewEntryHasTheDefaultFrameAndNoStores) {
  ASSERT_EQ(AddChartEntry(4), kStatusOK);
  const ChartEntry e = Entry(4);
  EXPECT_EQ(e.store, 0u);
  EXPECT_EQ(e.rangeSummary, 0u);
  EXPECT_EQ(e.frame.top, 50 * 256);
  EXPECT_EQ(e.frame.left, 50 * 256);
  EXPECT_EQ(e.frame.bottom, 300 * 256);
  EXPECT_EQ(e.frame.right, 300 * 256);
  EXPECT_EQ(KeyedStoreSize(List(), 0, 4), 24);
  EXPECT_EQ(AddChartEntry(4), kStatusKeyExists);
  SetCurrentDocRecord(nullptr);
  EXPECT_EQ(AddChartEntry(5), kStatusNoChartList);
}

TEST_F(ChartList, GetChartStoreReadsTheEntry) {
  Handle store = AddChart(2, {2, 0, {3}, -1});
  Handle found = nullptr;
  EXPECT_EQ(GetChartStore(2, &found), kStatusOK);
  EXPECT_EQ(found, store);
  EXPECT_EQ(CurrentChart().entry.store, ToSlot(store));
  EXPECT_EQ(GetChartStore(3, &found), kStatusNotFound);
  EXPECT_EQ(found, nullptr);
  SetCurrentDocRecord(nullptr);
  EXPECT_EQ(GetChartStore(2, &found), kStatusNoChartList);
}

PWStatus AxisDefaults(ChartRecordRequest* r) {
  if (r->id == -2) {
    PutU16LE(static_cast<uint8_t*>(r->buffer) + kAxisInUseOffset, 1);
    PutU16LE(static_cast<uint8_t*>(r->buffer) + 174, uint16_t(r->sub));
    return kStatusOK;
  }
  return SetDefaultElementAttributes(r);
}

TEST_F(ChartList, ChartAndAxisRecordsMarkAbsentAxesUnused) {
  Handle store = AddChart(1, {2, 0, {3}, -1});
  SetTypeDefaults(2, AxisDefaults);
  ASSERT_EQ(SetCurrentChart(1), kStatusOK);
  uint8_t axis[kAxisRecordSize] = {};
  PutU16LE(axis + kAxisInUseOffset, 7);
  for (int16_t n : {1, 3}) {
    PutU16LE(axis, uint16_t(n));
    ASSERT_LE(SetChartRecord(-2, n, 0, axis, sizeof axis), 0);
  }
  ASSERT_EQ(CurrentChart().store, store);

  std::vector<uint8_t> block(kChartAndAxisBlockSize, 0xAB);
  ASSERT_TRUE(GetChartAndAxisRecords(block.data(), 1));
  EXPECT_EQ(GetU16LE(block.data()), 2);  // record 1
  for (int i = kChartRecord1Size; i < kChartRecord1Size + kAxisRecordSize; ++i)
    ASSERT_EQ(block[size_t(i)], 0xAB) << i;
  for (int16_t n = 1; n <= 6; ++n) {
    const uint8_t* copy = block.data() + kChartRecord1Size + kAxisRecordSize * n;
    const bool stored = n == 1 || n == 3;
    EXPECT_EQ(GetU16LE(copy + kAxisInUseOffset), stored ? 7 : 0) << n;
    EXPECT_EQ(stored ? GetU16LE(copy) : GetU16LE(copy + 174), n) << n;
  }
  EXPECT_FALSE(GetChartAndAxisRecords(block.data(), 9));
}

TEST_F(ChartList, DisposeChartRemovesTheEntryAndItsStores) {
  AddChart(1, {2, 0, {3}, -1});
  AddChart(2, {2, 0, {3}, -1});
  EXPECT_EQ(DisposeChart(7), kStatusOK);  // absent
  ASSERT_EQ(SetCurrentChart(1), kStatusOK);
  EXPECT_EQ(DisposeChart(1), kStatusOK);
  EXPECT_EQ(KeyedStoreFind(List(), 0, 1), 0);
  // The engine does not keep the handles that went with it.
  EXPECT_EQ(GetCurrentChartId(), -1);
  EXPECT_EQ(CurrentChart().store, nullptr);
  EXPECT_EQ(CurrentChart().rangeSummary, nullptr);
  EXPECT_TRUE(DisposeChartByID(List(), 2));
  EXPECT_EQ(KeyedStoreCount(List(), 0), 0);
  SetCurrentDocRecord(nullptr);
  EXPECT_EQ(DisposeChart(2), kStatusNoChartList);
}

TEST_F(ChartList, ChartOneOfAnotherDocumentIsReloaded) {
  Handle first = AddChart(1, {2, 0, {3}, -1});
  Handle other = NewDoc();
  SetCurrentDocRecord(other);
  Handle second = AddChart(1, {10, 0, {4}, -1});
  SetCurrentDocRecord(doc_);

  EXPECT_EQ(SetCurrentChartOfCanvas(doc_, 1), kStatusOK);
  EXPECT_EQ(CurrentChart().store, first);
  Mark();
  EXPECT_EQ(SetCurrentChartOfCanvas(doc_, 1), kStatusOK);  // same document, same chart
  EXPECT_FALSE(Regathered());
  EXPECT_EQ(SetCurrentChartOfCanvas(other, 1), kStatusOK);
  EXPECT_EQ(GetCurrentDocRecord(), other);
  EXPECT_EQ(CurrentChart().store, second);
  EXPECT_EQ(CurrentChart().chartType, 10);
  EXPECT_TRUE(Regathered());
}

TEST_F(ChartList, FramesAndThePlacedBox) {
  AddChart(1, {2, 0, {3}, -1});
  ASSERT_EQ(SetCurrentChart(1), kStatusOK);
  ChartRecord record{};
  ASSERT_EQ(GetChartRecord(1, 0, 0, &record, sizeof record), kStatusOK);
  record.placeFractionH = 0.25;
  record.placeFractionV = 0.5;
  record.placedWidth = 2560;
  record.placedHeight = 5120;
  ASSERT_LE(SetChartRecord(1, 0, 0, &record, sizeof record), 0);
  ASSERT_EQ(ReadChartRecord1(), kStatusOK);
  ASSERT_EQ(ReadCurrentEntry(), kStatusOK);

  // Default frame 12800..76800 on both sides.
  ASSERT_EQ(PlaceChartBox(), kStatusOK);
  ASSERT_EQ(GetChartRecord(1, 0, 0, &record, sizeof record), kStatusOK);
  EXPECT_EQ(record.placedTop, 12800 + 32000);
  EXPECT_EQ(record.placedLeft, 12800 + 16000);
  EXPECT_EQ(record.placedBottom, 44800 + 5120);
  EXPECT_EQ(record.placedRight, 28800 + 2560);

  const LRect frame{1000, 2000, 31000, 42000};
  ASSERT_EQ(SetCurrentChartFrame(&frame), kStatusOK);
  EXPECT_EQ(Entry(1).frame.right, 42000);
  EXPECT_EQ(CurrentChart().entry.frame.bottom, 31000);
  ASSERT_EQ(GetChartRecord(1, 0, 0, &record, sizeof record), kStatusOK);
  EXPECT_EQ(record.plotHeight, 30000);
  EXPECT_EQ(record.plotWidth, 40000);

  // Mapped from a 100-unit square to one twice as large and moved by 10; the sign of the id
  // does not matter.
  const LRect from{0, 0, 100000, 100000};
  const LRect to{10, 10, 200010, 200010};
  ASSERT_EQ(MapChartFrame(-1, &from, &to), kStatusOK);
  const LRect mapped = Entry(1).frame;
  EXPECT_EQ(mapped.top, 2010);
  EXPECT_EQ(mapped.left, 4010);
  EXPECT_EQ(mapped.bottom, 62010);
  EXPECT_EQ(mapped.right, 84010);
  EXPECT_EQ(MapChartFrame(8, &from, &to), kStatusNotFound);
}

TEST_F(ChartList, RangeSummaryStoreHasOneRecordPerRole) {
  AddChart(1, {2, 0, {3, 4}, 4});
  PutList(1, 0x1301, 5, 0);
  PutList(1, 0x1302, 6, 0);
  PutList(1, 0x3001, 7, 0);  // not a summarised role
  PutList(1, 0x4002, 8, 0);
  ASSERT_EQ(SetCurrentChart(1), kStatusOK);
  Handle old = CurrentChart().rangeSummary;
  ASSERT_EQ(BuildRangeSummaryStore(), kStatusOK);
  Handle summary = CurrentChart().rangeSummary;
  ASSERT_NE(summary, nullptr);
  EXPECT_NE(summary, old);
  EXPECT_EQ(Entry(1).rangeSummary, ToSlot(summary));
  std::vector<int16_t> keys;
  int16_t key = -32767;
  while (KeyedStoreNextKey(summary, 0, &key)) {
    keys.push_back(key);
    EXPECT_EQ(KeyedStoreSize(summary, 0, key), kRangeSummaryRecordSize);
  }
  EXPECT_EQ(keys, (std::vector<int16_t>{0x1000, 0x1300, 0x2000, 0x4000}));
  // The new store drives the point count.
  EXPECT_EQ(CountChartPoints(), kStatusOK);
  EXPECT_EQ(CurrentChart().pointCount, 4);

  // Without gathered ranges (and a block to gather them from) the build fails and leaves no
  // summary, while the entry keeps the store it names.
  KeyedStoreDelete(dataRanges_, 0, -1);
  DisposeGatheredData();
  EXPECT_EQ(BuildRangeSummaryStore(), kStatusNotFound);
  EXPECT_EQ(CurrentChart().rangeSummary, nullptr);
  EXPECT_EQ(Entry(1).rangeSummary, ToSlot(summary));
}

TEST_F(ChartList, MemorySizeCountsTheEntryAndBothStores) {
  Handle store = AddChart(1, {2, 0, {3}, -1});
  const int32_t expected =
      24 + pwml_GetHandleSize(store) + pwml_GetHandleSize(FromSlot<char*>(Entry(1).rangeSummary));
  EXPECT_EQ(GetChartMemorySize(1), expected);
}

}  // namespace

/*
 * Runs the chart utilities against function tables of fakes and compares results, call logs and
 * the records left behind. One table answers from gData for the data range, the other builds a
 * table chart and logs into gTable. The fakes read those globals at call time, so a test resets
 * the global, sets what the case needs and calls the code without installing the table again.
 * Tests that install a table take it out with a null pointer afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/core_vars.h"
#include "objects/chart_utilities.h"
#include "objects/kinds/point_pool.h"
#include "platform/uisink/uisink.h"
#include "tests/fakes/core/fake_ports.h"
#include "tests/fakes/model/recording_canvas.h"
#include "tests/objects/selection_fixture.h"

namespace {

TEST(ChartUtilities, OnlyTheFourStatusCodesReachTheBridge) {
  pwfake::RecordingDocBridge bridge;
  Handle doc = pwfake::NewFakeDocRecord(&bridge);
  const Handle saved = SetCurrentDocRecord(doc);
  // Codes 0 and 3 go to the bridge and answer 0; 4 and -1 come back as given and leave no call in
  // the log.
  const std::pair<int16_t, int16_t> rows[] = {{0, 0}, {3, 0}, {4, 4}, {-1, -1}};
  for (auto [code, answer] : rows) EXPECT_EQ(NotifyDocumentBridge(code), answer) << code;
  EXPECT_EQ(bridge.calls, (std::vector<std::string>{"Notify(0,0)", "Notify(3,0)"}));
  // The earlier record must be current again before the handle goes, or the call with code 2 would
  // run on a disposed record.
  SetCurrentDocRecord(saved);
  pwml_DisposeHandle(doc);
  EXPECT_EQ(NotifyDocumentBridge(2), 0);

  // Starts at 9 so that the 0 below proves the call wrote it.
  int16_t count = 9;
  EXPECT_EQ(EmptyValueVector(&count), 0);
  EXPECT_EQ(count, 0);
}

// ---- the data range over a fake chart: series of rows, NaN an unreadable value ----

struct FakeData {
  uint16_t optionFlags = 0;
  PWStatus optionStatus = 0;
  std::vector<std::vector<double>> series;
  PWStatus openStatus = 0;
  std::vector<int16_t> opened;
};
FakeData gData;

const ChartUtilityServices& DataServices() {
  static ChartUtilityServices s = [] {
    ChartUtilityServices t;
    t.getChartRecord = [](int16_t id, int16_t, int16_t, void* buffer, int32_t length) -> PWStatus {
      if (id != kChartRangeOptionsRecord || length != kChartRangeOptionsSize) return kStatusNotFound;
      pwbytes::PutU16LE(buffer, gData.optionFlags);
      return gData.optionStatus;
    };
    t.seriesCount = [] { return int16_t(gData.series.size()); };
    t.openSeries = [](int16_t series, int32_t* rows) -> PWStatus {
      gData.opened.push_back(series);
      if (gData.openStatus) return gData.openStatus;
      // Series and rows count from 1, so series 2, row 3 is gData.series[1][2].
      if (series < 1 || series > int16_t(gData.series.size())) return kStatusNotFound;
      *rows = int32_t(gData.series[size_t(series - 1)].size());
      return kStatusOK;
    };
    t.readSeriesValue = [](int16_t series, int32_t row, double* value) -> PWStatus {
      const double v = gData.series[size_t(series - 1)][size_t(row - 1)];
      // The value is left untouched on this status, and the range is still expected to succeed
      // from the other rows.
      if (std::isnan(v)) return kStatusChartRecordAbsent;
      *value = v;
      return kStatusOK;
    };
    return t;
  }();
  return s;
}

TEST(ChartUtilities, TheDataRangeTakesTheNamedSeriesOrAllOfThem) {
  SetChartUtilityServices(&DataServices());
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Row {
    uint16_t flags;
    int16_t series;
    double maximum, minimum, smallestPositive;
    std::vector<int16_t> opened;
  };
  // Flag 0x4 takes in both series and makes the named one irrelevant, as the 0 in the last row
  // shows. For series 2 alone, -3 and 0 are not positive, so the smallest positive is 8; with
  // series 1 added it falls to 0.5 and the maximum rises to 12.
  const Row rows[] = {
      {0, 2, 8, -3, 8, {2}},            // series 2 alone: 8, nan, -3, 0
      {0x4, 2, 12, -3, 0.5, {1, 2}},    // every series
      {0x4 | 0x1, 0, 12, -3, 0.5, {1, 2}},
  };
  for (const Row& row : rows) {
    gData = FakeData{};
    gData.optionFlags = row.flags;
    gData.series = {{12, 0.5, nan}, {8, nan, -3, 0}};
    ChartDataRange range;
    range.series = row.series;
    ASSERT_EQ(ComputeChartDataRange(&range), kStatusOK) << row.flags;
    EXPECT_EQ(range.maximum, row.maximum) << row.flags;
    EXPECT_EQ(range.minimum, row.minimum) << row.flags;
    EXPECT_EQ(range.smallestPositive, row.smallestPositive) << row.flags;
    EXPECT_EQ(gData.opened, row.opened) << row.flags;
  }
  // Nothing readable leaves the starting values; a missing options record takes its defaults.
  gData = FakeData{};
  gData.optionStatus = kStatusChartRecordAbsent;
  gData.series = {{nan, nan}};
  ChartDataRange empty;
  empty.series = 1;
  EXPECT_EQ(ComputeChartDataRange(&empty), kStatusOK);
  // The limits start the wrong way round, maximum low and minimum high, so that a first readable
  // value would replace both.
  EXPECT_EQ(empty.maximum, -1e300);
  EXPECT_EQ(empty.minimum, 1e300);
  EXPECT_EQ(empty.smallestPositive, 1e300);
  // The failures of the settings and of the data are handed back.
  gData.optionStatus = 4021;
  EXPECT_EQ(ComputeChartDataRange(&empty), 4021);
  // Cleared so that 2161 can only come from opening the series.
  gData.optionStatus = 0;
  gData.openStatus = 2161;
  EXPECT_EQ(ComputeChartDataRange(&empty), 2161);
  SetChartUtilityServices(nullptr);
  EXPECT_EQ(ComputeChartDataRange(&empty), kStatusNotFound);
}

// ---- the table chart over a fake engine ----

constexpr int16_t kSourceId = 3;
constexpr int16_t kTableId = 7;

struct FakeTable {
  std::vector<std::string> calls;
  PWStatus generateStatus = 0;
  bool placeFails = false;
  // Taken during generateChart, because the template is expected to be null again once
  // MakeTableFromElement returns.
  Handle templateSeen = nullptr;
  bool poolInList = false;
  GrafPtr port = nullptr;
  // Set by a successful placement only; TearDown then disposes the list, and after a failure it
  // stays null.
  Handle placedList = nullptr;
};
FakeTable gTable;

const ChartUtilityServices& TableServices() {
  static ChartUtilityServices s = [] {
    ChartUtilityServices t;
    t.initChartSpec = [](int16_t type, void* spec) -> PWStatus {
      // Byte 5 carries the chart type; newChartForSpec reads it from there, so its log entry shows
      // that the same spec was passed on.
      static_cast<uint8_t*>(spec)[5] = uint8_t(type);
      return kStatusOK;
    };
    t.newChartId = [](Handle, int16_t* id) {
      *id = kTableId;
      return true;
    };
    t.newChartForSpec = [](GrafPtr, const void* spec, ChartEntry* entry) -> PWStatus {
      gTable.calls.push_back("new type " + std::to_string(static_cast<const uint8_t*>(spec)[5]));
      entry->store = pwbytes::ToSlot(pwml_NewHandle(8));
      return kStatusOK;
    };
    t.copyChartSettings = [](int16_t from, int16_t to) -> PWStatus {
      gTable.calls.push_back("copy " + std::to_string(from) + " " + std::to_string(to));
      return kStatusOK;
    };
    t.generateChart = [](GrafPtr port, int16_t id, ChartEntry* entry, Handle* list) -> PWStatus {
      gTable.calls.push_back("generate " + std::to_string(id));
      gTable.templateSeen = GetTemplateObjectList();
      gTable.poolInList = ObjectListHeaderOf(*list)->pointPool != 0 && ObjectListHeaderOf(*list)->store != 0;
      // The chart list takes the entry's handles.
      pwml_DisposeHandle(pwbytes::FromSlot<char*>(entry->store));
      *entry = ChartEntry{};
      SetObjectKindAndProc(port, *list, kKindRect, 0);
      return gTable.generateStatus;
    };
    t.placeChartObject = [](GrafPtr port, int16_t id, Handle list, int16_t type) -> int16_t {
      gTable.calls.push_back("place " + std::to_string(id) + " type " + std::to_string(type));
      if (gTable.placeFails) return 0;
      Handle page = GetPortObjectList(port);
      const int16_t i = SetObjectKindAndProc(port, page, kKindChart, 0);
      ObjectRecord* r = ObjectRecordAt(page, i);
      r->chartId = id;
      r->bounds = LRect{0, 0, 2560, 2560};
      gTable.placedList = list;
      // One more than the index, so that an object at index 0 is not mistaken for the failure
      // answer 0.
      return int16_t(i + 1);
    };
    t.removeChart = [](Handle, int16_t id) { gTable.calls.push_back("remove " + std::to_string(id)); };
    return t;
  }();
  return s;
}

// Puts one chart object on a page, gives it a member list with a single rectangle and selects it
// as the current chart, ready for MakeTableFromElement.
class TableFromElement : public pwtest::PageFixture {
 protected:
  void SetUp() override {
    PageFixture::SetUp();
    gTable = FakeTable{};
    SetChartUtilityServices(&TableServices());
    savedCanvasPort_ = SetCurrentCanvasPort(port_);
    ASSERT_EQ(NewObjectList(&members_), 1);
    Add(pwtest::Px(0, 0, 5, 5), kKindRect, RectObjectProc, members_);
    source_ = Add(pwtest::Px(10, 10, 100, 100), kKindChart, nullptr);
    At(source_)->chartId = kSourceId;
    At(source_)->data = pwbytes::ToSlot(members_);
    SelectionRecord* sel = Selection();
    sel->chartId = kSourceId;
    sel->chartIndex = sel->singleIndex = source_;
    sel->chartList = pwbytes::ToSlot(list_);
  }
  void TearDown() override {
    // Cleared first so that the record does not point at a disposed list while
    // PageFixture::TearDown runs.
    At(source_)->data = 0;
    DisposeObjectList(members_, nullptr);
    if (gTable.placedList) DisposeObjectList(gTable.placedList, nullptr);
    SetCurrentCanvasPort(savedCanvasPort_);
    SetChartUtilityServices(nullptr);
    PageFixture::TearDown();
  }

  Handle members_ = nullptr;
  int16_t source_ = -1;
  GrafPtr savedCanvasPort_ = nullptr;
  pwui::RecordingSink sink_;
};

TEST_F(TableFromElement, TheTableIsPlacedAndLinkedWithTheElementBothWays) {
  ASSERT_EQ(MakeTableFromElement(), 1);
  EXPECT_EQ(gTable.calls, (std::vector<std::string>{"new type 40", "copy 3 7", "generate 7", "place 7 type 40"}));
  EXPECT_EQ(gTable.templateSeen, members_) << "the element's members are the template while it builds";
  EXPECT_EQ(GetTemplateObjectList(), nullptr);
  EXPECT_TRUE(gTable.poolInList);
  EXPECT_EQ(CurrentPointListPool(), nullptr) << "the pool went with the list";
  const ObjectRecord source = *At(source_);
  EXPECT_TRUE(source.flags & 0x800000);
  EXPECT_EQ(source.elementId, kTableId);
  int16_t table = -1;
  for (int16_t i = 0; i < ObjectListHeaderOf(list_)->capacity; ++i)
    if (At(i)->kind == kKindChart && At(i)->chartId == kTableId) table = i;
  ASSERT_GE(table, 0);
  EXPECT_TRUE(At(table)->flags & 0x800000);
  // The ids cross over: the source names table 7 and the table names source 3.
  EXPECT_EQ(At(table)->elementId, kSourceId);
  EXPECT_TRUE(sink_.boxes.empty());
}

TEST_F(TableFromElement, AFailedTableTakesItsChartAwayAndReportsIt) {
  struct Row {
    PWStatus generate;
    bool placeFails;
  };
  // Generation fails with 4000 in the first row; in the second it succeeds and placement answers
  // 0. Both must end the same way: chart 7 removed, one box more, source unlinked.
  for (const Row& row : {Row{4000, false}, Row{0, true}}) {
    gTable = FakeTable{};
    gTable.generateStatus = row.generate;
    gTable.placeFails = row.placeFails;
    // The sink keeps its boxes from row to row, so each failure is measured as one more than
    // before.
    const size_t boxes = sink_.boxes.size();
    EXPECT_EQ(MakeTableFromElement(), 0) << row.generate;
    EXPECT_EQ(gTable.calls.back(), "remove 7") << row.generate;
    EXPECT_EQ(sink_.boxes.size(), boxes + 1) << row.generate;
    EXPECT_FALSE(At(source_)->flags & 0x800000) << row.generate;
    EXPECT_EQ(GetTemplateObjectList(), nullptr);
    EXPECT_EQ(CurrentPointListPool(), nullptr);
  }
  // Without a current chart there is nothing to make a table of.
  gTable = FakeTable{};
  // A chart id of -1 stops the call before a chart is created, hence the empty log.
  Selection()->chartId = -1;
  EXPECT_EQ(MakeTableFromElement(), 0);
  EXPECT_TRUE(gTable.calls.empty());
}

}  // namespace

// The chart engine's part of the object engine's chart utilities, as installed at start-up, over
// a chart of the harness: the value range of its data and the table chart made from its object.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "chart/chart_build.h"
#include "chart/chart_type_tables.h"
#include "chart/current_chart.h"
#include "core/core_vars.h"
#include "core/keyed_store.h"
#include "model/doc_record.h"
#include "core/window_record.h"
#include "objects/chart_utilities.h"
#include "objects/doc_chart_list.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "platform/uisink/uisink.h"
#include "tests/fakes/chart/chart_harness.h"

namespace {

using pwfake::HarnessChart;
using pwfake::RecordBytes;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

HarnessChart TwoSeries() {
  HarnessChart chart;
  chart.type = 2;
  chart.seriesCount = 2;
  chart.pointCount = 3;
  chart.values = {{4, kNaN, -2}, {0.25, 9, 0}};
  return chart;
}

class ChartUtilityServicesTest : public pwfake::ChartHarnessTest {};

TEST_F(ChartUtilityServicesTest, TheDataRangeReadsTheChartsGatheredValues) {
  ASSERT_EQ(harness().MakeChart(TwoSeries()), kStatusOK);
  struct Row {
    uint16_t flags;
    int16_t series;
    double maximum, minimum, smallestPositive;
  };
  const Row rows[] = {
      {0, 1, 4, -2, 4},
      {0, 2, 9, 0, 0.25},
      {kChartRangeAllSeries, 0, 9, -2, 0.25},
  };
  for (const Row& row : rows) {
    ASSERT_EQ(harness().PutRecord(kChartRangeOptionsRecord, 0, 0, RecordBytes(32).I16(0, int16_t(row.flags))),
              kStatusOK);
    ChartDataRange range;
    range.series = row.series;
    ASSERT_EQ(ComputeChartDataRange(&range), kStatusOK) << row.flags << " " << row.series;
    EXPECT_EQ(range.maximum, row.maximum) << row.flags << " " << row.series;
    EXPECT_EQ(range.minimum, row.minimum) << row.flags << " " << row.series;
    EXPECT_EQ(range.smallestPositive, row.smallestPositive) << row.flags << " " << row.series;
  }
}

constexpr int16_t kTableCell = -999;

// The table chart's own drawing stands in for the one to come: a rectangle per member of the
// element it is made from.
std::vector<Handle> gTemplates;
PWStatus TableDraw() {
  gTemplates.push_back(GetTemplateObjectList());
  const ObjectListHeader* h = ObjectListHeaderOf(GetTemplateObjectList());
  const int16_t members = h ? h->count : 0;
  for (int16_t i = 0; i < members; ++i)
  {
    const int16_t cell = SetObjectKindAndProc(nullptr, CurrentChart().objectList, kKindRect, 0);
    if (cell < 0) return kStatusOutOfMemory;
    ObjectRecordAt(CurrentChart().objectList, cell)->elementId = kTableCell;
  }
  return kStatusOK;
}

// The table chart's defaults stand in too: its header names the type, and a record without a
// default of its own reads as zeros.
PWStatus TableDefaults(ChartRecordRequest* r) {
  if (r->id == 1) {
    if (r->buffer && r->length >= 2) pwbytes::PutU16LE(r->buffer, uint16_t(kTableChartType));
    return kStatusOK;
  }
  const PWStatus s = SetDefaultElementAttributes(r);
  return s == kStatusChartNoDefault ? kStatusOK : s;
}

PWStatus TableDeclare() { return kStatusOK; }

int gBuildSteps = 0;
void CountBuildStep(int16_t) { ++gBuildSteps; }

class TableChartTest : public pwfake::ChartHarnessTest {
 protected:
  void SetUp() override {
    ChartHarnessTest::SetUp();
    gTemplates.clear();
    ASSERT_EQ(harness().MakeChart(TwoSeries()), kStatusOK);
    port_ = harness().port();
    port_->portRect = Rect{0, 0, 600, 800};
    ASSERT_EQ(NewObjectList(&page_), 1);
    ASSERT_EQ(NewObjectList(&members_), 1);
    SetObjectKindAndProc(port_, members_, kKindRect, 0);
    SetObjectKindAndProc(port_, members_, kKindRect, 0);
    source_ = SetObjectKindAndProc(port_, page_, kKindChart, 0);
    ObjectRecord* r = ObjectRecordAt(page_, source_);
    r->chartId = 1;
    r->data = pwbytes::ToSlot(members_);
    WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port_));
    w->objectList = pwbytes::ToSlot(page_);
    w->docRecord = pwbytes::ToSlot(harness().doc());
    w->zoomNumerator = w->zoomDenominator = 1;
    w->pagesDown = w->pagesAcross = 1;
    w->contentRect = Rect{0, 0, 600, 800};
    ASSERT_NE(NewSelectionRecord(port_, true), nullptr);
    auto* sel = reinterpret_cast<SelectionRecord*>(*GetPortSelectionRecord(port_));
    sel->chartId = 1;
    sel->chartIndex = sel->singleIndex = source_;
    sel->chartList = pwbytes::ToSlot(page_);
    savedCanvasPort_ = SetCurrentCanvasPort(port_);
  }
  void TearDown() override {
    // The program's own operations of the type, for the tests that follow.
    ResetChartTypeTables();
    SetChartBuildTrace(nullptr);
    SetCurrentCanvasPort(savedCanvasPort_);
    // The harness starts the Toolbox afresh: the page goes with it.
    ChartHarnessTest::TearDown();
  }
  int16_t FindChart(int16_t chartId) {
    for (int16_t i = 0; i < ObjectListHeaderOf(page_)->capacity; ++i) {
      const ObjectRecord* r = ObjectRecordAt(page_, i);
      if (r && r->kind == kKindChart && r->chartId == chartId) return i;
    }
    return -1;
  }

  GrafPtr port_ = nullptr;
  Handle page_ = nullptr;
  Handle members_ = nullptr;
  int16_t source_ = -1;
  GrafPtr savedCanvasPort_ = nullptr;
  pwui::RecordingSink sink_;
};

TEST_F(TableChartTest, UntilTheTableChartExistsItsTypeFailsAndNothingStays) {
  // The type's slots emptied, as before the table chart existed.
  SetTypeDraw(kTableChartType, nullptr);
  // Without any operation of the type its new settings fail (its header has no defaults); with
  // them but no drawing the build runs and its empty draw slot answers 4000.
  struct Row {
    TypeDefaults defaults;
    DeclareType declare;
    bool builds;
  };
  for (const Row& row : {Row{nullptr, nullptr, false}, Row{TableDefaults, TableDeclare, true}}) {
    SetTypeDefaults(kTableChartType, row.defaults);
    SetTypeDeclare(kTableChartType, row.declare);
    SetChartBuildTrace(CountBuildStep);
    gBuildSteps = 0;
    const size_t boxes = sink_.boxes.size();
    EXPECT_EQ(MakeTableFromElement(), 0) << row.builds;
    EXPECT_EQ(gBuildSteps > 0, row.builds);
    EXPECT_EQ(sink_.boxes.size(), boxes + 1) << "error 11 reported";
    EXPECT_EQ(KeyedStoreFind(GetDocChartList(), 0, 2), 0) << "the new id left the chart list";
    EXPECT_EQ(KeyedStoreFind(GetDocSettingsStore(), 0, -2), 0) << "and the data-range store";
    EXPECT_EQ(FindChart(2), -1);
    EXPECT_FALSE(ObjectRecordAt(page_, source_)->flags & 0x800000);
    EXPECT_EQ(GetTemplateObjectList(), nullptr);
  }
}

TEST_F(TableChartTest, ATableIsBuiltFromTheElementsMembersAndLinkedWithIt) {
  SetTypeDraw(kTableChartType, TableDraw);
  SetTypeDefaults(kTableChartType, TableDefaults);
  SetTypeDeclare(kTableChartType, TableDeclare);
  ASSERT_EQ(MakeTableFromElement(), 1);
  EXPECT_TRUE(sink_.boxes.empty());
  EXPECT_EQ(gTemplates, std::vector<Handle>{members_});
  const int16_t table = FindChart(2);
  ASSERT_GE(table, 0);
  const ObjectRecord t = *ObjectRecordAt(page_, table);
  EXPECT_TRUE(t.flags & 0x800000);
  EXPECT_EQ(t.elementId, 1);
  Handle built = pwbytes::FromSlot<char*>(t.data);
  int members = 0;
  for (int16_t i = 0; i < ObjectListHeaderOf(built)->capacity; ++i)
    if (const ObjectRecord* r = ObjectRecordAt(built, i); r && r->kind == kKindRect && r->elementId == kTableCell) ++members;
  EXPECT_EQ(members, 2) << "one cell a member";
  const ObjectRecord s = *ObjectRecordAt(page_, source_);
  EXPECT_TRUE(s.flags & 0x800000);
  EXPECT_EQ(s.elementId, 2);
  // The table draws from the chart's data: the same series ranges.
  Handle store = GetDocSettingsStore();
  for (int16_t key : {int16_t(0x1001), int16_t(0x1002)}) {
    std::vector<uint8_t> from(32), to(32);
    ASSERT_EQ(KeyedStoreGet(store, KeyedStoreFind(store, 0, -1), key, from.data(), 32), kStatusOK) << key;
    ASSERT_EQ(KeyedStoreGet(store, KeyedStoreFind(store, 0, -2), key, to.data(), 32), kStatusOK) << key;
    EXPECT_EQ(from, to) << key;
  }
}

}  // namespace

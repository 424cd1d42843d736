// The multiple pie: a pie a series in a grid filled by rows or by columns, sized alike or by its
// total, titled with its series name, framed; the grid fitted to the pies; the chains of the pies
// joined into the list on every way out; the edits of its options.
#include "chart/types/multiple_pie.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart/chart_settings_store.h"
#include "chart/chart_type_tables.h"
#include "chart/current_chart.h"
#include "chart/engine/data_params.h"
#include "chart/gathered_data.h"
#include "chart/types/pie_chart.h"
#include "core/keyed_store.h"
#include "objects/doc_chart_list.h"
#include "objects/kinds/arc_shape.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "tests/fakes/chart/chart_harness.h"
#include "tests/support/least_forms.h"

namespace {

using pwfake::HarnessChart;
using pwfake::RecordBytes;

struct Made {
  uint16_t kind;
  int16_t part, sub, subsub;
  LRect bounds;
  LPoint origin;
  int32_t radius;
};

std::string Text(const LRect& r) {
  return "(" + std::to_string(r.top) + "," + std::to_string(r.left) + "," + std::to_string(r.bottom) + "," +
         std::to_string(r.right) + ")";
}

class MultiplePie : public pwfake::ChartHarnessTest {
 protected:
  pwtest::LeastFontManager leastFonts_;
  void Make(std::vector<std::vector<double>> values = {{1, 1, 2}, {3, 2, 4}}, uint32_t optionFlags = 0xB,
            int16_t count = 0, int16_t sizeMode = 1, uint32_t chartFlags = 0) {
    HarnessChart chart;
    chart.id = ++lastId_;
    chart.type = kMultiplePieType;
    chart.flags = chartFlags;
    chart.frame = {0, 0, 51200, 102400};
    chart.seriesCount = int16_t(values.size());
    chart.pointCount = int16_t(values[0].size());
    chart.values = values;
    chart.categories = {u"Jan", u"Feb", u"Mar"};
    ASSERT_EQ(harness().MakeChart(chart), kStatusOK);
    SetTypeDefaults(kMultiplePieType, DefaultMultiplePieRecord);
    ASSERT_EQ(harness().PutRangeList(kListNames, {{0, {1, 0, int32_t(values.size()), 0}}}), kStatusOK);
    for (size_t s = 0; s < values.size(); ++s)
      harness().sheet().PutText(int32_t(s + 1), 0, u"S" + std::u16string(1, char16_t(u'1' + s)));
    ASSERT_EQ(harness().Gather(), kStatusOK);
    MultiPieOptions o{};
    ASSERT_LE(GetChartRecord(kMultiPieOptionsRecordId, 0, 0, &o, sizeof o), kStatusOK);
    o.flags = optionFlags;
    if (!(optionFlags & kMultiPieRecount)) o.count = count;
    o.sizeMode = sizeMode;
    ASSERT_EQ(harness().PutRecord(kMultiPieOptionsRecordId, 0, 0, RecordBytes(kMultiPieOptionsSize).Bytes(0, &o, sizeof o)),
              kStatusOK);
  }
  std::vector<Made> Objects(int16_t part = 0) {
    std::vector<Made> out;
    Handle list = CurrentChart().objectList;
    for (int16_t i = ObjectListHeaderOf(list)->head; i >= 0; i = ObjectRecordAt(list, i)->next) {
      const ObjectRecord r = *ObjectRecordAt(list, i);
      if (part && r.elementId != part) continue;
      out.push_back({r.kind, r.elementId, r.chartId, r.chartPart, r.bounds, r.origin,
                     r.kind == kKindArc ? ArcHorizontalRadius(&r) : 0});
    }
    return out;
  }
  std::string PieRect(int16_t pie) {
    LRect r{};
    EXPECT_EQ(GetChartRecord(-kPieRectRecordId, pie, 0, &r, sizeof r), kStatusOK);
    return Text(r);
  }
  int16_t lastId_ = 0;
};

TEST_F(MultiplePie, TwoPiesInOneRowWithTheirFramesTitlesAndTheBackgroundFirst) {
  Make();
  ASSERT_EQ(GetTypeDraw(kMultiplePieType), &GenerateMultiplePieChart);
  ASSERT_EQ(GenerateMultiplePieChart(), kStatusOK);
  EXPECT_EQ(PieRect(1), "(12800,12800,38400,38400)");
  EXPECT_EQ(PieRect(2), "(12800,64000,38400,89600)");
  const std::vector<Made> all = Objects();
  ASSERT_FALSE(all.empty());
  EXPECT_EQ(all[0].part, -73);
  EXPECT_EQ(all[0].sub, 5);
  EXPECT_EQ(Text(all[0].bounds), "(0,0,51200,102400)");
  const std::vector<Made> frames = Objects(-kPieFrameRecordId);
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0].kind, kKindRect);
  EXPECT_EQ(frames[0].subsub, 1);
  EXPECT_EQ(Text(frames[0].bounds), "(12800,12800,38400,38400)");
  EXPECT_EQ(Text(frames[1].bounds), "(12800,64000,38400,89600)");
  // Pie 1's wedges, in pie order before pie 2's.
  const std::vector<Made> wedges = Objects(-33);
  ASSERT_EQ(wedges.size(), 6u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(wedges[i].subsub, 1);
    EXPECT_EQ(wedges[i].origin.v, 25600);
    EXPECT_EQ(wedges[i].origin.h, 25600);
    EXPECT_EQ(wedges[i].radius, 12800);
    EXPECT_EQ(wedges[i + 3].subsub, 2);
  }
  // The titles above the pies, 10 points clear of them, centred.
  const std::vector<Made> titles = Objects(-kPieTitleRecordId);
  ASSERT_EQ(titles.size(), 2u);
  EXPECT_EQ(titles[0].sub, 1);
  EXPECT_EQ(titles[0].bounds.bottom, 12800 - kPieTitleGap);
  EXPECT_NEAR((titles[1].bounds.left + titles[1].bounds.right) / 2, 76800, 1);
  // The labels of each pie keyed by it.
  EXPECT_EQ(Objects(-70).size(), 6u);
}

TEST_F(MultiplePie, FiveSeriesInTwoRowsFilledColumnByColumn) {
  Make({{1}, {1}, {1}, {1}, {1}}, kMultiPieByColumns | kMultiPieResetSize, 2);
  ASSERT_EQ(GenerateMultiplePieChart(), kStatusOK);
  // Cells 102400 / 3 = 34133 wide and 25600 high.
  const char* expected[] = {"(0,4266,25600,29866)",      "(25600,4266,51200,29866)", "(0,38399,25600,63999)",
                            "(25600,38399,51200,63999)", "(0,72532,25600,98132)"};
  for (int16_t i = 1; i <= 5; ++i) EXPECT_EQ(PieRect(i), expected[i - 1]) << i;
}

TEST_F(MultiplePie, SizesByTotalAndCounts) {
  // Area by total: a quarter of the largest total is half as wide.
  Make({{1, 1, 2}, {4, 4, 8}}, kMultiPieResetSize, 2, 3);
  ASSERT_EQ(GenerateMultiplePieChart(), kStatusOK);
  EXPECT_EQ(PieRect(1), "(19200,19200,32000,32000)");
  EXPECT_EQ(PieRect(2), "(12800,64000,38400,89600)");
  // By total: a quarter as wide.
  Make({{1, 1, 2}, {4, 4, 8}}, kMultiPieResetSize, 2, 2);
  ASSERT_EQ(GenerateMultiplePieChart(), kStatusOK);
  EXPECT_EQ(PieRect(1), "(22400,22400,28800,28800)");
  // Zero totals leave every pie at its size.
  Make({{0, 0}, {0, 0}}, kMultiPieResetSize, 2, 2);
  ASSERT_EQ(GenerateMultiplePieChart(), kStatusOK);
  EXPECT_EQ(PieRect(1), "(12800,12800,38400,38400)");
  // A count of 0 is taken as 1: one column of two rows.
  Make({{1, 1, 2}, {3, 2, 4}}, kMultiPieResetSize, 0);
  ASSERT_EQ(GenerateMultiplePieChart(), kStatusOK);
  EXPECT_EQ(PieRect(1), "(0,38400,25600,64000)");
  EXPECT_EQ(PieRect(2), "(25600,38400,51200,64000)");
}

TEST_F(MultiplePie, FittingSizesTheGridToTheLargestPie) {
  // Without labels and titles each pie reaches as far as its frame: 25600 both ways.
  Make({{1, 1, 2}, {3, 2, 4}}, kMultiPieResetSize | kMultiPieFitGrid, 2, 1, kChartFlagNoFrameParts);
  ASSERT_EQ(GenerateMultiplePieChart(), kStatusOK);
  MultiPieOptions o{};
  ASSERT_EQ(GetChartRecord(kMultiPieOptionsRecordId, 0, 0, &o, sizeof o), kStatusOK);
  EXPECT_EQ(o.gridWidth, 56320);
  EXPECT_EQ(o.gridHeight, 28160);
  ChartEntry entry{};
  ASSERT_EQ(KeyedStoreGet(GetDocChartList(), 0, lastId_, &entry, sizeof entry), kStatusOK);
  EXPECT_EQ(Text(entry.frame), "(0,0,28160,56320)");
  EXPECT_EQ(PieRect(1), "(1280,1280,26880,26880)");
  const std::vector<Made> wedges = Objects(-33);
  ASSERT_EQ(wedges.size(), 6u);
  EXPECT_EQ(wedges[0].origin.v, 14080) << "built round (0, 0), then moved to its cell";
  EXPECT_EQ(wedges[3].origin.h, 42240);
  EXPECT_EQ(Text(Objects(-kPieFrameRecordId)[1].bounds), "(1280,29440,26880,55040)");
}

PWStatus FailingSecondPie(ChartRecordRequest* r) {
  if (r->id == -33 && r->subsub == 2) return 4009;
  return DefaultMultiplePieRecord(r);
}

TEST_F(MultiplePie, AFailureAtPieTwoLeavesPieOnesObjectsInTheList) {
  Make();
  SetTypeDefaults(kMultiplePieType, FailingSecondPie);
  EXPECT_EQ(GenerateMultiplePieChart(), 4009);
  SetTypeDefaults(kMultiplePieType, DefaultMultiplePieRecord);
  const std::vector<Made> wedges = Objects(-33);
  ASSERT_EQ(wedges.size(), 3u);
  for (const Made& w : wedges) EXPECT_EQ(w.subsub, 1);
  // Every slot in use is on the chain, and the count says so.
  Handle list = CurrentChart().objectList;
  const ObjectListHeader* h = ObjectListHeaderOf(list);
  int linked = 0;
  int16_t last = -1;
  for (int16_t i = h->head; i >= 0; i = ObjectRecordAt(list, i)->next) {
    EXPECT_EQ(ObjectRecordAt(list, i)->prev, last);
    last = i;
    ++linked;
  }
  EXPECT_EQ(h->tail, last);
  EXPECT_EQ(h->count, linked);
  EXPECT_EQ(CountObjects(list, false), linked);
}

// The title of each pie is its series name: a blank name makes no title for its pie, and a chart
// whose series names come from no sheet stops with 4004, its objects so far still reachable.
TEST_F(MultiplePie, TitlesFromTheSeriesNames) {
  struct Case {
    const char* name;
    bool blankSecond, noNameSheet;
    PWStatus status;
    size_t titles;
  };
  const Case cases[] = {
      {"both named", false, false, kStatusOK, 2},
      {"second name blank", true, false, kStatusOK, 1},
      {"no series-name sheet", false, true, kStatusNoSheetDataLink, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Make();
    if (c.blankSecond) {
      harness().sheet().PutText(2, 0, u"");
      ASSERT_EQ(harness().Gather(), kStatusOK);
    }
    // The gathered names stay; only the list that says which sheet they came from goes.
    if (c.noNameSheet) {
      ASSERT_EQ(harness().PutRangeList(kListNames, {}), kStatusOK);
    }
    EXPECT_EQ(GenerateMultiplePieChart(), c.status);
    const std::vector<Made> titles = Objects(-kPieTitleRecordId);
    ASSERT_EQ(titles.size(), c.titles);
    if (c.titles) {
      EXPECT_EQ(titles[0].sub, 1);
    }
    Handle list = CurrentChart().objectList;
    int linked = 0;
    for (int16_t i = ObjectListHeaderOf(list)->head; i >= 0; i = ObjectRecordAt(list, i)->next) ++linked;
    EXPECT_EQ(CountObjects(list, false), linked);
  }
}

TEST_F(MultiplePie, TheOptionEdits) {
  Make({{1, 1, 2}, {3, 2, 4}}, 0xF);
  MultiPieOptions o{};
  auto read = [&] { EXPECT_EQ(GetChartRecord(kMultiPieOptionsRecordId, 0, 0, &o, sizeof o), kStatusOK); };
  ASSERT_EQ(ClearPieFitFlag(), kStatusOK);
  read();
  EXPECT_EQ(o.flags, 0xBu);
  ASSERT_EQ(ClearPieSizeReset(), kStatusOK);
  read();
  EXPECT_EQ(o.flags, 0x9u);
  ASSERT_EQ(ScalePieSize({0, 0, 100, 100}, {0, 0, 50, 150}), kStatusOK);
  read();
  EXPECT_EQ(o.pieWidth, 38400);
  EXPECT_EQ(o.pieHeight, 12800);
  ASSERT_EQ(harness().PutRecord(kMultiPieOptionsRecordId, 0, 0, RecordBytes(kMultiPieOptionsSize).U32(0, 0xF)), kStatusOK);
  ASSERT_EQ(SetPieSizeFromRect({100, 200, 1100, 3200}), kStatusOK);
  read();
  EXPECT_EQ(o.pieWidth, 3000);
  EXPECT_EQ(o.pieHeight, 1000);
  EXPECT_EQ(o.flags, 0xDu);
}

}  // namespace

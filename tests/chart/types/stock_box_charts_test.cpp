// Stock charts (45, 46, 74) and the box chart (53): the glyphs of one point, the pieces a missing
// or hidden value removes, the draw operations against the script steps, the frame and flags a
// failing build leaves, and the defaults and declarations of each type.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "chart/axis_record.h"
#include "chart/chart_script_run.h"
#include "chart/chart_scripts.h"
#include "chart/chart_settings_store.h"
#include "chart/chart_type_tables.h"
#include "chart/current_chart.h"
#include "chart/engine/axis_mapping.h"
#include "chart/engine/axis_scale.h"
#include "chart/engine/axis_segments.h"
#include "chart/types/stock_charts.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "tests/chart/engine/axis_fixture.h"
#include "tests/chart/line_chart_fixture.h"
#include "tests/fakes/chart/chart_harness.h"
#include "tests/support/object_dump.h"

namespace {

using pwfake::HarnessChart;
using pwfake::RecordBytes;
using pwtest::AxisBytes;
using pwtest::DumpPoints;
using pwtest::KeyedDumpLines;

// Marks a value as absent. Make skips a NaN high, low, close, median or mean, so that cell stays
// unset while its role still covers the point.
constexpr double kNone = NAN;
// Make's default chart flags. An explicit argument replaces the default, so tests that need
// another flag OR it with this one.
constexpr uint32_t kNoFrameParts = 0x4000;

// Open, high, low and close (for the box chart: 25th, 10th, 90th, 75th percentile, median and
// mean) of one point.
struct Glyph {
  // Type 74 puts the volume first, which shifts its values by one field: {100, 4, 8, 2, 6} has the
  // volume in open, the open in high, the high in low, the low in close and the close in median.
  double open, high, low, close;
  // Left out by the stock glyphs, whose four values then leave the last two columns empty.
  double median = kNone, mean = kNone;
};

// Fixture for the stock and box builders. A test calls Make first, then replaces records with Put
// or Options, calls ScaleAxes again if it changed an axis, builds with Series or CallTypeDraw, and
// reads the object list through Keyed or Glyphs.
class StockCharts : public pwfake::ChartHarnessTest {
 protected:
  // One series of the given points on the frame (0, 0, 25600, 25600), axis 1 fixed at 0 to 10,
  // the categories on axis 3, spacing (50, 150).
  void Make(int16_t type, const std::vector<Glyph>& points, uint32_t flags = kNoFrameParts) {
    HarnessChart chart;
    // Each call makes a chart with an id of its own, so one test can run a table of cases or build
    // the same glyph twice.
    chart.id = ++lastId_;
    chart.type = type;
    chart.flags = flags;
    chart.frame = {0, 0, 25600, 25600};
    chart.seriesCount = 1;
    chart.pointCount = int16_t(points.size());
    std::vector<double> first;
    // The first value of each point goes in as the series' own values; the other five follow as
    // roles with their own cells.
    for (const Glyph& g : points) first.push_back(g.open);
    chart.values = {first};
    ASSERT_EQ(harness().MakeChart(chart), kStatusOK);
    const int32_t n = int32_t(points.size());
    // The order must match that of v below: entry 0 is for the high, then low, close, median and
    // mean. Entry r uses the cells numbered 2 + r, so the high lies at 2 and the mean at 6.
    const int16_t roles[] = {0x1300, 0x1600, 0x1100, 0x1200, 0x1400};
    for (int r = 0; r < 5; ++r) {
      ASSERT_EQ(harness().PutRole(int16_t(roles[r] + 1), 0, n, 1, 2 + r), kStatusOK);
      for (int32_t p = 0; p < n; ++p) {
        const Glyph& g = points[size_t(p)];
        const double v[] = {g.high, g.low, g.close, g.median, g.mean};
        // Leaving the cell out, rather than writing a zero, is what makes the value missing; a
        // zero would be plotted at the bottom of the axis.
        if (std::isnan(v[r])) continue;
        ASSERT_EQ(harness().PutNumberCell(2 + r, p + 1, v[r]), kStatusOK);
      }
    }
    // Ten units over 25600 make 2560 a unit, counted up from the bottom: v = 25600 - 2560 * value,
    // so 4 lies at 15360 and 8 at 5120.
    Put(kAxisRecordId, 1, AxisBytes({.start = 0, .end = 10, .step = 2, .flags = kAxisValue}));
    // One unit a category, so a single point has the whole width of the frame.
    Put(kAxisRecordId, 3, AxisBytes({.start = 0, .end = double(n), .step = 1}));
    // A gap of 150 percent beside one series gives it 1 / (1 + 1.5) = 0.4 of the category,
    // centred, hence 0.3 to 0.7. The overlap or spacing word at 0 has no neighbour to act on with
    // a single series.
    Put(72, 0, RecordBytes(4).I16(0, 50).I16(2, 150));
    ASSERT_EQ(ScaleAxes(), kStatusOK);
  }
  void Put(int16_t id, int16_t sub, const RecordBytes& r, int16_t subsub = 0) {
    // A fatal assertion returns from this helper only, not from the test that called it. It also
    // needs a void function, which is why Make, Put and Options return nothing.
    ASSERT_EQ(harness().PutRecord(id, sub, subsub, r), kStatusOK);
  }
  void Options(uint32_t flags, int32_t capWidth = 0) {
    // Flags stand at offset 0 and the cap width at 68, in the units of the frame. Make starts a
    // new chart, so the tests call this after it.
    Put(kWhiskerOptionsRecordId, 0, RecordBytes(kWhiskerOptionsSize).U32(0, flags).I32(68, capWidth));
  }
  PWStatus Series(int16_t candle = 0, int16_t box = 0) {
    // Calls the builder directly, without the type's draw operation. Both modes 0 give the ticks
    // of type 45, candle 1 the boxes of type 46, and box 1 the box chart; the caller must pick the
    // mode that suits the chart's type.
    WhiskerContext c;
    c.candleMode = candle;
    c.boxMode = box;
    return MakeStockSeries(&c);
  }
  std::vector<std::string> Keyed(int16_t id) { return KeyedDumpLines(harness().objectList(), id); }
  std::string Glyphs() {
    std::string out;
    // The fixed order of ids lets two builds be compared as one string. It groups the lines by id,
    // so a difference in the order between two ids does not show.
    for (int16_t id : {kWhiskerLineRecordId, kIncreaseBoxRecordId, kDecreaseBoxRecordId, kMedianLineRecordId,
                       kMeanSymbolRecordId})
      for (const std::string& line : Keyed(id)) out += line + "\n";
    return out;
  }
  int16_t lastId_ = 0;
};

// The statistics of {1, 2, 3, 4}: 25th 1.5, 10th 1, 90th 4, 75th 3.5, median and mean 2.5.
const Glyph kQuartet{1.5, 1, 4, 3.5, 2.5, 2.5};

// The slot of the only series of point 1 on a 25600-wide frame: 0.3 to 0.7 of the category.
constexpr int32_t kLeft = 7679, kRight = 17919;

TEST_F(StockCharts, OneOpenHighLowClosePoint) {
  Make(kStockChartType, {{4, 8, 2, 6}});
  ASSERT_EQ(Series(), kStatusOK);
  const std::vector<std::string> lines = Keyed(kWhiskerLineRecordId);
  ASSERT_EQ(lines.size(), 1u);
  // Cutting at the bounds leaves the kind, key and flags; the geometry is checked by the points.
  EXPECT_EQ(lines[0].substr(0, lines[0].find(" bounds=")), "kind=24 key=(-273,1,1) flags=0x00002000");
  // Points are (v, h). The open 4 runs at 15360 from the slot's left to its middle 12799, the
  // whisker from 8 at 5120 to 2 at 20480, and the close 6 at 10240 from the middle to the right.
  EXPECT_EQ(DumpPoints(lines[0]), "6:(15360,7679) (15360,12799) (5120,12799) (20480,12799) (10240,12799) "
                                  "(10240,17919)");
  EXPECT_TRUE(Keyed(kIncreaseBoxRecordId).empty());
  EXPECT_TRUE(Keyed(kDecreaseBoxRecordId).empty());
}

TEST_F(StockCharts, WhatMissingAndHiddenValuesRemove) {
  // A missing extreme takes the other's place, so the whisker keeps two points but has no length.
  // Each tick adds two more points, which is why the counts are 6, 4 or 2. Without either extreme
  // the whole record goes, even when open and close are there.
  struct Case {
    const char* what;
    int16_t type;
    Glyph glyph;
    uint32_t options;
    const char* points;  // of the whisker line; "" for none
  } cases[] = {
      {"high missing: the low end twice", kStockChartType, {4, kNone, 2, 6}, 0,
       "6:(15360,7679) (15360,12799) (20480,12799) (20480,12799) (10240,12799) (10240,17919)"},
      {"low missing: the high end twice", kStockChartType, {kNone, 8, kNone, kNone}, 0,
       "2:(5120,12799) (5120,12799)"},
      {"both extremes missing: nothing", kStockChartType, {4, kNone, kNone, 6}, 0, ""},
      {"option 8 hides the open tick", kStockChartType, {4, 8, 2, 6}, kWhiskerOpenHidden,
       "4:(5120,12799) (20480,12799) (10240,12799) (10240,17919)"},
      {"option 0x10 hides the close tick", kStockChartType, {4, 8, 2, 6}, kWhiskerCloseHidden,
       "4:(15360,7679) (15360,12799) (5120,12799) (20480,12799)"},
      {"option 2 swaps the ticks' sides", kStockChartType, {4, 8, 2, 6}, kWhiskerTicksSwapped,
       "6:(15360,12799) (15360,17919) (5120,12799) (20480,12799) (10240,7679) (10240,12799)"},
      {"a candlestick has no ticks, option 8 or not", kCandlestickChartType, {4, 8, 2, 6}, kWhiskerOpenHidden,
       "2:(5120,12799) (20480,12799)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Make(c.type, {c.glyph});
    Options(c.options);
    // The mode is passed by hand because Series does not derive it from the chart's type.
    ASSERT_EQ(Series(c.type == kCandlestickChartType ? 1 : 0), kStatusOK);
    const std::vector<std::string> lines = Keyed(kWhiskerLineRecordId);
    // An empty string expects no record at all, not a record without points, so the checks on
    // lines[0] must be skipped.
    if (!*c.points) {
      EXPECT_TRUE(lines.empty());
      continue;
    }
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(DumpPoints(lines[0]), c.points);
  }
  // On type 46 option 8 leaves the box, which needs the open.
  EXPECT_EQ(Keyed(kIncreaseBoxRecordId).size(), 1u);
}

TEST_F(StockCharts, HorizontalGlyphsRunAlongAxis3) {
  // Chart flag 0x20: the values on axis 3 (0 to 10), the categories up axis 1 (0 to 1).
  Make(kCandlestickChartType, {{4, 8, 2, 6}}, kNoFrameParts | 0x20);
  // Replaces the axis records Make wrote and so swaps their parts; the ScaleAxes call below is
  // needed because Make scaled the old ones.
  Put(kAxisRecordId, 3, AxisBytes({.start = 0, .end = 10, .step = 2, .flags = kAxisValue}));
  Put(kAxisRecordId, 1, AxisBytes({.start = 0, .end = 1, .step = 1}));
  ASSERT_EQ(ScaleAxes(), kStatusOK);
  ASSERT_EQ(Series(1), kStatusOK);
  const std::vector<std::string> lines = Keyed(kWhiskerLineRecordId);
  ASSERT_EQ(lines.size(), 1u);
  // Values now grow with h, without the inversion: 8 * 2560 = 20480 and 2 * 2560 = 5120. The v of
  // both points is the middle of the slot from 7680 to 17920.
  EXPECT_EQ(DumpPoints(lines[0]), "2:(12800,20480) (12800,5120)");
  const std::vector<std::string> boxes = Keyed(kIncreaseBoxRecordId);
  ASSERT_EQ(boxes.size(), 1u);
  // The bounds read top, left, bottom, right: the slot gives top and bottom, the open 4 the left
  // 10240 and the close 6 the right 15360.
  EXPECT_NE(boxes[0].find("bounds=(7680,10240,17920,15360)"), std::string::npos) << boxes[0];
  // The ticks of type 45 run from the slot's start (its bottom) to its middle and on to its end.
  Make(kStockChartType, {{4, 8, 2, 6}}, kNoFrameParts | 0x20);
  Put(kAxisRecordId, 3, AxisBytes({.start = 0, .end = 10, .step = 2, .flags = kAxisValue}));
  Put(kAxisRecordId, 1, AxisBytes({.start = 0, .end = 1, .step = 1}));
  ASSERT_EQ(ScaleAxes(), kStatusOK);
  ASSERT_EQ(Series(), kStatusOK);
  ASSERT_EQ(Keyed(kWhiskerLineRecordId).size(), 1u);
  EXPECT_EQ(DumpPoints(Keyed(kWhiskerLineRecordId)[0]),
            "6:(17920,10240) (12800,10240) (12800,20480) (12800,5120) (12800,15360) (7680,15360)");
  // The box chart's median crosses the box from its top to its bottom; the mean sits in its middle.
  Make(kBoxChartType, {kQuartet}, kNoFrameParts | 0x20);
  Put(kAxisRecordId, 3, AxisBytes({.start = 0, .end = 10, .step = 2, .flags = kAxisValue}));
  Put(kAxisRecordId, 1, AxisBytes({.start = 0, .end = 1, .step = 1}));
  ASSERT_EQ(ScaleAxes(), kStatusOK);
  ASSERT_EQ(Series(0, 1), kStatusOK);
  ASSERT_EQ(Keyed(kIncreaseBoxRecordId).size(), 1u);
  // The quartiles 1.5 and 3.5 become the left 3840 and the right 8960; the median and mean of 2.5
  // come to 6400 below.
  EXPECT_NE(Keyed(kIncreaseBoxRecordId)[0].find("bounds=(7680,3840,17920,8960)"), std::string::npos);
  ASSERT_EQ(Keyed(kMedianLineRecordId).size(), 1u);
  EXPECT_EQ(DumpPoints(Keyed(kMedianLineRecordId)[0]), "2:(7680,6400) (17920,6400)");
  Handle list = harness().objectList();
  // The records are linked by index, starting at the head; a negative index ends the list.
  for (int16_t i = ObjectListHeaderOf(list)->head; i >= 0; i = ObjectRecordAt(list, i)->next) {
    const ObjectRecord* r = ObjectRecordAt(list, i);
    if (r->elementId != kMeanSymbolRecordId) continue;
    EXPECT_EQ(r->origin.v, 12800);
    EXPECT_EQ(r->origin.h, 6400);
  }
}

TEST_F(StockCharts, AVolumeGlyphStandsOffItsVolumeBar) {
  // Volume, open, high, low, close on value axis 2: the glyph sits three quarters across the
  // series' share of the category, half as wide as a bar of spacing (50, 50).
  Make(kVolumeStockChartType, {{100, 4, 8, 2, 6}});
  // Make sets up axes 1 and 3 only, so the value axis of this glyph has to be added before
  // scaling.
  Put(kAxisRecordId, 2, AxisBytes({.start = 0, .end = 10, .step = 2, .flags = kAxisValue}));
  // The smaller gap makes a bar 25600 / 1.5 = 17066 wide, and the glyph half of that, 8533: the
  // distance from 14079 to 22612.
  Put(72, 0, RecordBytes(4).I16(0, 50).I16(2, 50));
  ASSERT_EQ(ScaleAxes(), kStatusOK);
  ASSERT_EQ(Series(), kStatusOK);
  const std::vector<std::string> lines = Keyed(kWhiskerLineRecordId);
  ASSERT_EQ(lines.size(), 1u);
  // Axis 2 has the same range as axis 1, so the heights match those of type 45: the open 4 is at
  // 15360, the high 8 at 5120, the low 2 at 20480 and the close 6 at 10240.
  EXPECT_EQ(DumpPoints(lines[0]), "6:(15360,14079) (15360,18345) (5120,18345) (20480,18345) (10240,18345) "
                                  "(10240,22612)");
}

TEST_F(StockCharts, CandleBoxesByDirection) {
  // The upper edge is the larger of open and close whichever comes first, so 4 to 6 and 6 to 4
  // give the same bounds, 10240 to 15360, and differ only in the record id. Equal values of 5 give
  // 12800 for both edges.
  struct Case {
    const char* what;
    Glyph glyph;
    int16_t id;
    const char* rest;
  } cases[] = {
      {"close above open: increase", {4, 8, 2, 6}, kIncreaseBoxRecordId, "bounds=(10240,7679,15360,17919)"},
      {"close below open: decrease", {6, 8, 2, 4}, kDecreaseBoxRecordId, "bounds=(10240,7679,15360,17919)"},
      {"close equal to open: a decrease box of no height", {5, 8, 2, 5}, kDecreaseBoxRecordId,
       "bounds=(12800,7679,12800,17919)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Make(kCandlestickChartType, {c.glyph});
    ASSERT_EQ(Series(1), kStatusOK);
    const std::vector<std::string> boxes = Keyed(c.id);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].substr(0, boxes[0].find(" key=")), "kind=5");
    EXPECT_NE(boxes[0].find("key=(" + std::to_string(c.id) + ",1,1)"), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find(c.rest), std::string::npos) << boxes[0];
    // A point gets one box, so the opposite direction's id must be absent.
    EXPECT_EQ(Keyed(int16_t(c.id == kIncreaseBoxRecordId ? kDecreaseBoxRecordId : kIncreaseBoxRecordId)).size(), 0u);
  }
}

TEST_F(StockCharts, OneBoxWithCapsMedianAndMean) {
  Make(kBoxChartType, {kQuartet});
  // Half of 3686 is 1843, so each cap runs from 12799 - 1843 = 10956 to 14642.
  Options(kWhiskerCaps, 3686);
  ASSERT_EQ(Series(0, 1), kStatusOK);
  const std::vector<std::string> whisker = Keyed(kWhiskerLineRecordId);
  ASSERT_EQ(whisker.size(), 1u);
  // v of 1 is 23040, of 4 is 15360; the caps are 3686 wide, centred on the middle.
  EXPECT_EQ(DumpPoints(whisker[0]), "6:(23040,10956) (23040,14642) (15360,10956) (15360,14642) (23040,12799) "
                                    "(15360,12799)");
  const std::vector<std::string> box = Keyed(kIncreaseBoxRecordId);
  ASSERT_EQ(box.size(), 1u);
  // The box spans the quartiles: 3.5 gives the top 16640 and 1.5 the bottom 21760.
  EXPECT_NE(box[0].find("bounds=(16640,7679,21760,17919)"), std::string::npos) << box[0];
  const std::vector<std::string> median = Keyed(kMedianLineRecordId);
  ASSERT_EQ(median.size(), 1u);
  EXPECT_EQ(median[0].substr(0, median[0].find(" bounds=")), "kind=24 key=(-22,1,1) flags=0x00002000");
  // The median 2.5 lies at 19200 and crosses the full width of the slot, unlike the caps.
  EXPECT_EQ(DumpPoints(median[0]), "2:(19200,7679) (19200,17919)");
  const std::vector<std::string> mean = Keyed(kMeanSymbolRecordId);
  ASSERT_EQ(mean.size(), 1u);
  EXPECT_EQ(mean[0].substr(0, mean[0].find(" key=")), "kind=31");
  EXPECT_NE(mean[0].find("key=(-21,1,1)"), std::string::npos);
  // The symbol stands at the mean, in the middle of the box.
  Handle list = harness().objectList();
  for (int16_t i = ObjectListHeaderOf(list)->head; i >= 0; i = ObjectRecordAt(list, i)->next) {
    const ObjectRecord* r = ObjectRecordAt(list, i);
    if (r->elementId != kMeanSymbolRecordId) continue;
    EXPECT_EQ(r->origin.v, 19200);
    EXPECT_EQ(r->origin.h, kLeft + (kRight - kLeft) / 2);
    EXPECT_TRUE(r->flags & kObjHasText);
    EXPECT_EQ(r->attributes[4], 2);
  }
}

// The box needs both quartiles, and the median line and mean symbol need the box, so losing the
// 75th percentile removes all three. A missing median or a hidden mean removes only itself.
TEST_F(StockCharts, BoxChartPiecesByFlagsAndMissingStatistics) {
  struct Case {
    const char* what;
    Glyph glyph;
    uint32_t chartFlags;
    size_t increase, decrease, medians, means;
  } cases[] = {
      {"all", kQuartet, 0, 1, 0, 1, 1},
      {"chart flag 0x10 hides the mean", kQuartet, 0x10, 1, 0, 1, 0},
      {"equal quartiles take the decrease format", {2, 1, 4, 2, 2, 2}, 0, 0, 1, 1, 1},
      {"no median: no median line", {1.5, 1, 4, 3.5, kNone, 2.5}, 0, 1, 0, 0, 1},
      {"no 75th percentile: no box, median or mean", {1.5, 1, 4, kNone, 2.5, 2.5}, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Make(kBoxChartType, {c.glyph}, kNoFrameParts | c.chartFlags);
    ASSERT_EQ(Series(0, 1), kStatusOK);
    // The whisker depends on the 10th and 90th percentiles alone, which each case supplies, so it
    // stays throughout.
    EXPECT_EQ(Keyed(kWhiskerLineRecordId).size(), 1u);
    EXPECT_EQ(Keyed(kIncreaseBoxRecordId).size(), c.increase);
    EXPECT_EQ(Keyed(kDecreaseBoxRecordId).size(), c.decrease);
    EXPECT_EQ(Keyed(kMedianLineRecordId).size(), c.medians);
    EXPECT_EQ(Keyed(kMeanSymbolRecordId).size(), c.means);
  }
}

TEST_F(StockCharts, NoCapAtAnEndThatClippingMoved) {
  // The 90th percentile at 12 lies above the axis's end: clamped to the frame's top, uncapped.
  Make(kBoxChartType, {{1.5, 1, 12, 3.5, 2.5, 2.5}}, kNoFrameParts | kChartFlagBrokenAxes);
  Options(kWhiskerCaps, 3686);
  ASSERT_EQ(Series(0, 1), kStatusOK);
  const std::vector<std::string> whisker = Keyed(kWhiskerLineRecordId);
  ASSERT_EQ(whisker.size(), 1u);
  // 12 would lie at 25600 - 30720 = -5120 and is clamped to 0. Its cap's two points are gone,
  // leaving the low cap and the whisker.
  EXPECT_EQ(DumpPoints(whisker[0]), "4:(23040,10956) (23040,14642) (23040,12799) (0,12799)");
}

// The last step of the type's built-in script, the one that makes the glyphs, run alone.
PWStatus RunSeriesStepOfScript(int16_t type) {
  Handle full = GetChartScript(type, false, false);
  if (!full) return kStatusNotFound;
  // The step is copied out, so the full script can be disposed before the copy is used. Taking
  // count - 1 needs a script of at least one step.
  const ChartScriptStep last = ChartScriptStepAt(full, ChartScriptCount(full) - 1);
  pwml_DisposeHandle(full);
  Handle one = pwml_NewHandleClear(ChartScriptSize(1));
  // Builds a script by hand: the step count in the header, then the step itself in the layout it
  // has in memory.
  pwbytes::PutU32LE(*one, 1);
  std::memcpy(*one + kChartScriptHeader, &last, sizeof last);
  // The status is kept so that the handle is released whether or not the run succeeds.
  const PWStatus s = RunChartScript(one);
  pwml_DisposeHandle(one);
  return s;
}

TEST_F(StockCharts, TheDrawOperationsBuildAsTheirScripts) {
  struct Case {
    const char* what;
    int16_t type;
    Glyph glyph;
  } cases[] = {
      {"candlestick", kCandlestickChartType, {4, 8, 2, 6}},
      {"box", kBoxChartType, kQuartet},
      {"open-high-low-close", kStockChartType, {4, 8, 2, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const bool box = c.type == kBoxChartType;
    Make(c.type, {c.glyph});
    Options(box ? kWhiskerCaps : 0, box ? 3686 : 0);
    ASSERT_EQ(RunSeriesStepOfScript(c.type), kStatusOK);
    const std::string byScript = Glyphs();
    // Looks for a piece the type must have: the mean symbol, the increase box or the whisker line.
    // Without this, two builds that made nothing would compare as equal.
    EXPECT_NE(byScript.find(box ? "key=(-21," : c.type == kCandlestickChartType ? "key=(-274," : "key=(-273,"),
              std::string::npos)
        << byScript;
    // Starts over with a new chart so that the second dump holds only what the draw operation
    // made. The options have to be put again for the same reason.
    Make(c.type, {c.glyph});
    Options(box ? kWhiskerCaps : 0, box ? 3686 : 0);
    ASSERT_EQ(CallTypeDraw(c.type), kStatusOK);
    EXPECT_EQ(Glyphs(), byScript);
    // The draw operation chooses the glyph by a mode that outlives the call; it must be back at 0,
    // or the next build could take the wrong glyph.
    EXPECT_EQ(StockCandleMode(), 0);
    EXPECT_EQ(StockBoxMode(), 0);
  }
}

TEST_F(StockCharts, AFailingBuildLeavesFrameAndFlagsAsTheyWere) {
  // A break on axis 1: the loop narrows the frame to a segment and turns clipping on.
  Make(kStockChartType, {{4, 8, 2, 6}});
  Put(kAxisRecordId, 1, AxisBytes({.start = 0, .end = 10, .step = 2, .flags = kAxisValue, .breaks = 1}));
  Put(kAxisBreakRecordId, 1, pwtest::BreakBytes({.lower = 4, .upper = 6, .position = 0.5, .gap = 1024}));
  ASSERT_EQ(ScaleAxes(), kStatusOK);
  // A whisker format that cannot be read ends the series loop inside the segment loop.
  harness().SetNoDefault(kWhiskerLineRecordId, 1, 1);
  // Copies, not references, since the build changes the current chart's own frame and flags while
  // it runs.
  const LRect before = CurrentChart().entry.frame;
  const uint32_t flags = CurrentChartFlagsWord();
  EXPECT_EQ(Series(), 4101);
  const LRect after = CurrentChart().entry.frame;
  EXPECT_EQ(after.top, before.top);
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.bottom, before.bottom);
  EXPECT_EQ(after.right, before.right);
  EXPECT_EQ(CurrentChartFlagsWord(), flags);
  // The chart is still of type 45, but the candlestick operation is asked for by type. It fails on
  // the same format and must clear its mode on the error path too.
  EXPECT_EQ(CallTypeDraw(kCandlestickChartType), 4101);
  EXPECT_EQ(StockCandleMode(), 0);
}

// ---- defaults and declarations ----

struct Request {
  // Storage for the reply, to which r.buffer points. Use a Request where it was made: a copy's r
  // would still point into the first one's bytes.
  std::vector<uint8_t> bytes;
  ChartRecordRequest r{};
  // The buffer starts as zeros, so a field the defaults leave alone reads as 0.
  Request(int16_t id, int16_t sub, int32_t size) : bytes(size_t(size), 0) {
    r.id = id;
    r.sub = sub;
    r.buffer = bytes.data();
    r.length = size;
  }
  // The readers take little-endian values at a byte offset and do not check the range; the offset
  // plus the value's width must fit the size given to the constructor.
  uint32_t U32(int32_t at) const { return pwbytes::GetU32LE(bytes.data() + at); }
  int32_t I32(int32_t at) const { return pwbytes::GetI32LE(bytes.data() + at); }
  int16_t I16(int32_t at) const { return pwbytes::GetI16LE(bytes.data() + at); }
  double F64(int32_t at) const { return pwbytes::GetF64LE(bytes.data() + at); }
};

TEST_F(StockCharts, DefaultsByType) {
  // One chart serves the whole table, since each row calls its type's operation directly. Its
  // single point is what makes the category maximum 1.
  Make(kStockChartType, {{4, 8, 2, 6}});
  struct Field {
    const char* what;
    TypeDefaults op;
    int16_t id, sub;
    int32_t size, at;
    char kind;  // 'd' double, 'i' i32, 'u' u32, 'h' i16
    // A double holds each 32-bit value exactly, even 0x80802188, so one column serves the four
    // kinds and is cast back before the comparison.
    double expected;
  } fields[] = {
      {"45 record 1 type", StockChartDefaults, 1, 0, 80, 0, 'h', 45},
      {"45 record 1 flags", StockChartDefaults, 1, 0, 80, 4, 'u', 0x802188},
      {"74 record 1 flags", VolumeStockChartDefaults, 1, 0, 80, 4, 'u', 0x80802188},
      {"46 record 1 type", CandlestickDefaults, 1, 0, 80, 0, 'h', 46},
      {"53 record 1 type", BoxChartDefaults, 1, 0, 80, 0, 'h', 53},
      {"53 record 1 flags", BoxChartDefaults, 1, 0, 80, 4, 'u', 0x102008},
      {"282 tick length", StockChartDefaults, 282, 0, 80, 56, 'd', 0.25},
      {"282 candle sample height", CandlestickDefaults, 282, 0, 80, 36, 'i', 4608},
      {"282 candle sample width", VolumeStockChartDefaults, 282, 0, 80, 40, 'i', 4608},
      {"282 whisker sample height", StockChartDefaults, 282, 0, 80, 44, 'i', 12288},
      {"282 whisker sample width", StockChartDefaults, 282, 0, 80, 48, 'i', 12288},
      {"282 no options on 45", StockChartDefaults, 282, 0, 80, 0, 'u', 0},
      {"53 282 caps", BoxChartDefaults, 282, 0, 80, 0, 'u', 0x100},
      {"53 282 cap width", BoxChartDefaults, 282, 0, 80, 68, 'i', 3686},
      {"53 282 tick length kept", BoxChartDefaults, 282, 0, 80, 56, 'd', 0.25},
      {"53 285 statistics kind", BoxChartDefaults, 285, 0, 8, 0, 'h', 3},
      {"45 72 spacing", StockChartDefaults, 72, 0, 4, 0, 'h', 50},
      {"45 72 gap", StockChartDefaults, 72, 0, 4, 2, 'h', 150},
      {"74 72 spacing", VolumeStockChartDefaults, 72, 0, 4, 0, 'h', 50},
      {"74 72 gap", VolumeStockChartDefaults, 72, 0, 4, 2, 'h', 50},
      {"value axis flags", StockChartDefaults, -2, 1, 216, 32, 'u', 0x3C04},
      {"value axis 2 flags", StockChartDefaults, -2, 2, 216, 32, 'u', 0x3D04},
      {"value axis number", StockChartDefaults, -2, 2, 216, 174, 'h', 2},
      {"category axis flags", StockChartDefaults, -2, 3, 216, 32, 'u', 0x40040},
      {"category axis maximum: the points", StockChartDefaults, -2, 3, 216, 40, 'd', 1},
      {"46 decrease box colour", CandlestickDefaults, -275, 1, 36, 2, 'h', 14 | (1 << 8)},
      {"46 box word after the attributes", CandlestickDefaults, -274, 1, 36, 32, 'h', 1},
      {"53 falls to 46's boxes", BoxChartDefaults, -275, 1, 36, 32, 'h', 1},
  };
  for (const Field& f : fields) {
    SCOPED_TRACE(f.what);
    // A new request for each row keeps one operation's output from reaching the next check.
    Request q(f.id, f.sub, f.size);
    ASSERT_EQ(f.op(&q.r), kStatusOK);
    switch (f.kind) {
      case 'd': EXPECT_EQ(q.F64(f.at), f.expected); break;
      case 'i': EXPECT_EQ(q.I32(f.at), int32_t(f.expected)); break;
      case 'u': EXPECT_EQ(q.U32(f.at), uint32_t(f.expected)); break;
      default: EXPECT_EQ(q.I16(f.at), int16_t(f.expected)); break;
    }
  }
  // With option 1 the series of a category overlap.
  Options(kWhiskerOverlap);
  // This comes after the table because the option changes the answer for record 72: the rows above
  // expect a spacing of 50, and here it becomes -100, a full width back.
  for (TypeDefaults op : {StockChartDefaults, VolumeStockChartDefaults}) {
    Request q(72, 0, 4);
    ASSERT_EQ(op(&q.r), kStatusOK);
    EXPECT_EQ(q.I16(0), -100);
  }
}

TEST_F(StockCharts, DeclarationsInOrder) {
  // No glyphs are built here, so the missing fifth value of a volume point does not matter.
  Make(kVolumeStockChartType, {{4, 8, 2, 6}});
  ASSERT_EQ(DeclareVolumeStockRecords(), kStatusOK);
  ASSERT_EQ(DeclareStockRecords(), kStatusOK);
  // Compares the table entries by address, so a type linked to the wrong function fails even if
  // that function would succeed. Type 74 has its own declarations; 45, 46 and 53 share one
  // function.
  EXPECT_EQ(GetTypeDeclare(kVolumeStockChartType), &DeclareVolumeStockRecords);
  for (int16_t type : {kStockChartType, kCandlestickChartType, kBoxChartType})
    EXPECT_EQ(GetTypeDeclare(type), &DeclareStockRecords);
  EXPECT_EQ(GetTypeDraw(kBoxChartType), &DrawBoxChart);
  EXPECT_EQ(GetTypeDefaults(kBoxChartType), &BoxChartDefaults);
}

}  // namespace

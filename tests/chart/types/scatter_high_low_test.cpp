// The scatter family and its drop lines; high-low, range and histogram charts and the high-low
// lines, cut at axis breaks; the defaults and declarations of each type.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "chart/axis_record.h"
#include "chart/chart_settings_store.h"
#include "chart/chart_type_tables.h"
#include "chart/current_chart.h"
#include "chart/data_label_text.h"
#include "chart/engine/axis_mapping.h"
#include "chart/engine/axis_scale.h"
#include "chart/engine/axis_segments.h"
#include "chart/symbols.h"
#include "chart/types/high_low_charts.h"
#include "chart/types/line_charts.h"
#include "chart/types/scatter_charts.h"
#include "core/core_vars.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "tests/chart/engine/axis_fixture.h"
#include "tests/chart/line_chart_fixture.h"
#include "tests/chart/symbol_dump.h"
#include "tests/support/object_dump.h"

namespace {

using pwfake::RecordBytes;
using pwtest::AxisBytes;
using pwtest::BreakBytes;
using pwtest::DumpPoints;
using pwtest::KeyedDumpLines;

// NaN stands for an empty cell. MakeScatter and MakeHighLow write nothing for it in the second row
// but still count its column, so the series keeps its length and has a gap at that point.
constexpr double kNone = NAN;

// A request over a buffer of its own, as the settings store makes one.
struct Request {
  // The zero fill makes a field that a defaults function leaves alone read as 0. The constructor
  // points r.buffer into this vector, so use a Request where it was built: the r of a copy would
  // still write into the first one's bytes.
  std::vector<uint8_t> bytes;
  ChartRecordRequest r{};
  Request(int16_t id, int16_t sub, int32_t size) : bytes(size_t(size), 0) {
    r.id = id;
    r.sub = sub;
    r.buffer = bytes.data();
    r.length = size;
  }
  // The readers take a byte offset into the record and do not check it; the offset plus the width
  // read must stay within the size given to the constructor.
  uint32_t U32(int32_t at) const { return pwbytes::GetU32LE(bytes.data() + at); }
  int16_t I16(int32_t at) const { return pwbytes::GetI16LE(bytes.data() + at); }
  double F64(int32_t at) const { return pwbytes::GetF64LE(bytes.data() + at); }
};

// A test builds the chart, puts the records it wants to vary, calls ScaleAxes and only then the
// drawing step, since the coordinates come from the scaled axes. Points in the expected texts are
// (v, h): axis 1 runs from 51200 at 0 up to 0 at 10, and axis 3 from 0 to 76800. So x = 1, y = 3
// lies at (51200 - 3 * 5120, 7680) = (35840, 7680).
class ScatterCharts : public pwtest::LineChartTest {
 protected:
  // One series: x = 1, 2, 4 in row 1 and y = 3, 2, 4 in row 2; both axes 0 to 10.
  void MakeScatter(uint32_t flags = 0x30088, std::vector<double> x = {1, 2, 4}, std::vector<double> y = {3, 2, 4}) {
    Make(flags, {x}, 26);
    for (int32_t p = 1; p <= int32_t(y.size()); ++p) {
      if (std::isnan(y[size_t(p - 1)])) continue;
      harness().sheet().PutNumber(2, p, y[size_t(p - 1)]);
    }
    // The range is row 2 from column 1 to the last y, empty cells included. Gather has to come
    // after it, or the chart's data would not include the y row.
    ASSERT_EQ(harness().PutRangeList(0x1301, {{0, {2, 1, 2, int32_t(y.size())}}}), kStatusOK);
    ASSERT_EQ(harness().Gather(), kStatusOK);
    // As a value axis, axis 3 places each point by the size of its x: 1, 2 and 4 go to 7680, 15360
    // and 30720, not to evenly spaced categories.
    Put(kAxisRecordId, 3, AxisBytes({.start = 0, .end = 10, .step = 2, .flags = kAxisValue}));
  }
  void DropBits(uint16_t bits) { Put(kDropLineRecordId, 0, RecordBytes(2).I16(0, int16_t(bits))); }
  std::vector<std::string> Keyed(int16_t id) { return KeyedDumpLines(harness().objectList(), id); }
};

TEST_F(ScatterCharts, DropLinesToTheHorizontalAxis) {
  MakeScatter();
  DropBits(1);
  ASSERT_EQ(ScaleAxes(), kStatusOK);
  ASSERT_EQ(MakeDropLines(0), kStatusOK);
  const std::vector<std::string> drops = Keyed(kDropLineToHorizontalId);
  ASSERT_EQ(drops.size(), 1u);
  // One object holds the lines of the whole series as pairs of points. Each pair starts on the
  // horizontal axis line at 51200 and ends at the data point, with the same h at both ends.
  EXPECT_EQ(drops[0],
            "kind=24 key=(-185,1,0) flags=0x00002000 bounds=(30720,7680,51200,30720) points=6:(51200,7680) "
            "(35840,7680) (51200,15360) (40960,15360) (51200,30720) (30720,30720)");
  EXPECT_TRUE(Keyed(kDropLineToVerticalId).empty());
}

TEST_F(ScatterCharts, DropLineBitsAndRecordsByOrientation) {
  // The two counts go by the key an object is filed under, not by the axis its lines reach: on a
  // horizontal chart the -185 object holds the lines to the vertical axis. An empty firstOf186
  // skips the check of the points.
  struct Case {
    const char* what;
    uint16_t bits;
    int16_t horizontal;
    size_t toHorizontalRecord, toVerticalRecord;  // objects keyed -185 and -186
    const char* firstOf186;
  } cases[] = {
      {"none", 0, 0, 0, 0, ""},
      {"both", 3, 0, 1, 1, "6:(35840,0) (35840,7680) (40960,0) (40960,15360) (30720,0) (30720,30720)"},
      {"bit 1: to the vertical axis", 2, 0, 0, 1, ""},
      // A horizontal chart: bit 0 selects the lines to the vertical axis, formatted by -185.
      {"horizontal, bit 0", 1, 1, 1, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MakeScatter();
    DropBits(c.bits);
    ASSERT_EQ(ScaleAxes(), kStatusOK);
    ASSERT_EQ(MakeDropLines(c.horizontal), kStatusOK);
    EXPECT_EQ(Keyed(kDropLineToHorizontalId).size(), c.toHorizontalRecord);
    EXPECT_EQ(Keyed(kDropLineToVerticalId).size(), c.toVerticalRecord);
    if (*c.firstOf186) {
      EXPECT_EQ(DumpPoints(Keyed(kDropLineToVerticalId).at(0)), c.firstOf186);
    }
  }
  // On a horizontal chart the -185 lines run from the vertical axis line across to each point.
  MakeScatter();
  DropBits(1);
  ASSERT_EQ(ScaleAxes(), kStatusOK);
  ASSERT_EQ(MakeDropLines(1), kStatusOK);
  // x (row 1) now runs up the vertical axis and y across.
  EXPECT_EQ(DumpPoints(Keyed(kDropLineToHorizontalId).at(0)),
            "6:(46080,0) (46080,23040) (40960,0) (40960,15360) (30720,0) (30720,30720)");
}

TEST_F(ScatterCharts, APointOnTheAxisLineHasNoDropLine) {
  // Each of the two points lies on one axis line and so loses one of its two drop lines; what
  // remains in each object is the single pair of the other point.
  MakeScatter(0x30088, {0, 2}, {3, 0});
  DropBits(3);
  ASSERT_EQ(ScaleAxes(), kStatusOK);
  ASSERT_EQ(MakeDropLines(0), kStatusOK);
  // (0, 3) lies on the vertical axis line: no line across to it; (2, 0) on the horizontal one:
  // no line down to it.
  EXPECT_EQ(DumpPoints(Keyed(kDropLineToVerticalId).at(0)), "2:(51200,0) (51200,15360)");
  // The line down from (0, 3) is kept although it runs along the vertical axis line: only a drop
  // line without length is left out.
  EXPECT_EQ(DumpPoints(Keyed(kDropLineToHorizontalId).at(0)), "2:(51200,0) (35840,0)");
}

TEST_F(ScatterCharts, TheGenerateOperationPlacesEachSymbolAtItsXAndY) {
  pwtest::InstallSymbolSeriesDump();
  // The frame parts left out: they need the category and name ranges of a full build.
  MakeScatter(0x30088 | kChartFlagNoFrameParts);
  SetTypeDefaults(26, ScatterChartDefaults);
  ASSERT_EQ(ScaleAxes(), kStatusOK);
  // The status is held until the table entry is cleared again, because a failing ASSERT returns
  // from the test at once and would leave the entry set for later tests.
  const PWStatus s = ScatterChartGenerate();
  SetTypeDefaults(26, nullptr);
  ASSERT_EQ(s, kStatusOK);
  const std::vector<std::string> symbols = Keyed(kSymbolRecordId);
  ASSERT_EQ(symbols.size(), 1u);
  // The entries read (symbol key @v,h). The third, x = 4 and y = 4, is at h = 4 * 7680 = 30720 and
  // v = 51200 - 4 * 5120 = 30720.
  EXPECT_NE(symbols[0].find("entries=3:(-21,1,1 @35840,7680) (-21,1,2 @40960,15360) (-21,1,3 @30720,30720)"),
            std::string::npos)
      << symbols[0];
}

TEST_F(ScatterCharts, RecordOneAndAxisDefaultsByType) {
  // Each paired type has the flags of its plain partner without 0x20000: 0x30088 and 0x10088,
  // 0x71098 and 0x51098, 0x30188 and 0x10188.
  struct Row {
    int16_t type;
    TypeDefaults defaults;
    uint32_t flags;
  } rows[] = {{9, PairedScatterDefaults, 0x10088}, {26, ScatterChartDefaults, 0x30088},
              {27, PairedXYLineDefaults, 0x51098},  {28, XYLineChartDefaults, 0x71098},
              {75, DensityChartDefaults, 0x30188},  {76, PairedDensityDefaults, 0x10188},
              {10, HighLowChartDefaults, 0x88},     {20, RangeChartDefaults, 0x1188},
              {49, HistogramChartDefaults, 0x3008}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.type);
    Make(0, {{1, 2, 3}}, row.type);
    Request one(1, 0, kChartRecord1Size);
    ASSERT_EQ(row.defaults(&one.r), kStatusOK);
    EXPECT_EQ(one.I16(0), row.type);
    EXPECT_EQ(one.U32(4), row.flags);
    if (row.type != 49) {
      EXPECT_EQ(one.F64(8), 1.25);
      EXPECT_EQ(one.F64(24), 0.25);
      EXPECT_EQ(one.U32(36), 256u);
    }
  }
  // Every axis of a scatter chart is a value axis; axis 5 of the density types is their own.
  Make(0, {{1, 2, 3}}, 75);
  for (int16_t axis : {1, 3}) {
    Request a(kAxisRecordId, axis, 216);
    ASSERT_EQ(DensityChartDefaults(&a.r), kStatusOK);
    EXPECT_EQ(a.U32(32), 0x3C04u);
    EXPECT_EQ(a.F64(40), 10.0);
    EXPECT_EQ(a.F64(72), 2.0);
    EXPECT_EQ(a.I16(82), 4);
    EXPECT_EQ(a.I16(174), axis);
  }
  Request five(kAxisRecordId, 5, 216);
  ASSERT_EQ(DensityChartDefaults(&five.r), kStatusOK);
  EXPECT_EQ(five.U32(32), 0x41C14u);
  EXPECT_EQ(five.I16(82), 2);
  EXPECT_EQ(five.I16(146), 1);
  Request colours(kDensityColoursRecordId, 0, 32);
  ASSERT_EQ(DensityChartDefaults(&colours.r), kStatusOK);
  EXPECT_EQ(colours.I16(4), 114);
  EXPECT_EQ(colours.I16(6), 115);
  EXPECT_EQ(colours.I16(8), 1);
  EXPECT_EQ(colours.I16(28), 1);
  Request equal(127, 0, 72);
  ASSERT_EQ(DensityChartDefaults(&equal.r), kStatusOK);
  EXPECT_EQ(equal.U32(0), 768u);
  // The high-low category axis stands on the ticks and ends at the last category.
  Make(0, {{1, 2, 3}}, 10);
  Request category(kAxisRecordId, 3, 216);
  ASSERT_EQ(HighLowChartDefaults(&category.r), kStatusOK);
  EXPECT_EQ(category.U32(32), 0x20040u);
  // Three categories standing on the ticks lie at 0, 1 and 2, so the axis ends at 2, one less than
  // the number of points.
  EXPECT_EQ(category.F64(40), 2.0);
  EXPECT_EQ(category.F64(72), 1.0);
  Request grid(-3, 1, 40);
  ASSERT_EQ(HighLowChartDefaults(&grid.r), kStatusOK);
  EXPECT_EQ(grid.U32(32), 8u);
  EXPECT_EQ(grid.I16(36), 1);
  Request histogram(285, 0, 8);
  ASSERT_EQ(HistogramChartDefaults(&histogram.r), kStatusOK);
  EXPECT_EQ(histogram.I16(0), 2);
  EXPECT_EQ(histogram.I16(2), -1);
}

TEST_F(ScatterCharts, EachTypeDeclaresItsRecords) {
  struct Key {
    int16_t id, sub;
  };
  struct Case {
    int16_t type;
    std::vector<Key> declared, absent;
  } cases[] = {
      {26, {{1, 0}, {-2, 3}, {-2, 1}, {-3, 3}, {-4, 1}, {-3, 1}, {-4, 3}, {-5, 3}, {-5, 1}, {-6, 1}, {-6, 3}}, {{-2, 5}}},
      {75, {{-2, 5}, {-4, 3}, {-6, 3}}, {}},
      {10, {{1, 0}, {-2, 3}, {-2, 1}, {-3, 1}, {-5, 3}, {-5, 1}, {-6, 1}}, {{-3, 3}, {-4, 1}, {-6, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    Make(0, {{1, 2, 3}}, c.type);
    ASSERT_EQ(CallTypeDeclare(c.type), kStatusOK);
    // Only the status counts here. The same 40 bytes are asked of every record, so that one buffer
    // serves them all.
    uint8_t bytes[216];
    for (const Key& k : c.declared) EXPECT_EQ(GetChartRecord(k.id, k.sub, 0, bytes, 40), kStatusOK) << k.id << "," << k.sub;
    for (const Key& k : c.absent)
      EXPECT_EQ(GetChartRecord(k.id, k.sub, 0, bytes, 40), kStatusChartRecordAbsent) << k.id << "," << k.sub;
  }
}

// The chart is built in the same way as a scatter chart, but the second row holds the other end of
// each category's line rather than the y of a point.
class HighLowCharts : public ScatterCharts {
 protected:
  // First values in row 1, second values in row 2; the type's own category axis (0 to 2, on the
  // ticks); axis 1 from 0 to 10.
  void MakeHighLow(std::vector<double> first = {1, 1, 2}, std::vector<double> second = {3, 2, 4},
                   uint32_t flags = 0x88) {
    Make(flags, {first}, 10);
    for (int32_t p = 1; p <= int32_t(second.size()); ++p)
      if (!std::isnan(second[size_t(p - 1)])) harness().sheet().PutNumber(2, p, second[size_t(p - 1)]);
    // The range counts the empty cells too, so a missing second value does not move the values
    // after it to another category.
    ASSERT_EQ(harness().PutRangeList(0x1301, {{0, {2, 1, 2, int32_t(second.size())}}}), kStatusOK);
    ASSERT_EQ(harness().Gather(), kStatusOK);
    Put(kAxisRecordId, 3, AxisBytes({.start = 0, .end = 2, .step = 1, .flags = kAxisCategoriesOnTicks}));
  }
  std::vector<std::string> Lines() { return Keyed(kHighLowLineRecordId); }
};

TEST_F(HighLowCharts, ALineFromTheFirstValueToTheSecondInEveryCategory) {
  MakeHighLow();
  ASSERT_EQ(ScaleAxes(), kStatusOK);
  ASSERT_EQ(MakeHighLowLines(0), kStatusOK);
  const std::vector<std::string> lines = Lines();
  ASSERT_EQ(lines.size(), 3u);
  // The geometry reads (v, h) of the first value, then (v, h) of the second. In category 1 the
  // values 1 and 3 give 46080 and 35840. The categories 0, 1 and 2 spread over 76800, which puts
  // them at 0, 38400 and 76800.
  const char* geometry[] = {"(46080,0,35840,0)", "(46080,38400,40960,38400)", "(40960,76800,30720,76800)"};
  for (int p = 0; p < 3; ++p) {
    EXPECT_NE(lines[size_t(p)].find("key=(-66,1," + std::to_string(p + 1) + ")"), std::string::npos) << lines[size_t(p)];
    EXPECT_NE(lines[size_t(p)].find(std::string("geom=") + geometry[p]), std::string::npos) << lines[size_t(p)];
    // The text must start with this, and the space after the 3 keeps a kind such as 30 from
    // matching.
    EXPECT_EQ(lines[size_t(p)].rfind("kind=3 ", 0), 0u);
  }
}

TEST_F(HighLowCharts, AMissingSecondValueDrawsNoLineButKeepsItsSymbols) {
  pwtest::InstallSymbolSeriesDump();
  MakeHighLow({1, 1, 2}, {3, kNone, 4}, 0x88 | kChartFlagNoFrameParts);
  SetTypeDefaults(10, HighLowChartDefaults);
  ASSERT_EQ(ScaleAxes(), kStatusOK);
  const PWStatus s = HighLowChartGenerate();
  SetTypeDefaults(10, nullptr);
  ASSERT_EQ(s, kStatusOK);
  EXPECT_EQ(Lines().size(), 2u);
  // The symbols of the first values are still three, the category without a line included: the gap
  // in the second row takes away the line, not the other value's symbol.
  const std::vector<std::string> firsts = Keyed(-64);
  ASSERT_FALSE(firsts.empty());
  EXPECT_NE(firsts[0].find("entries=3:"), std::string::npos) << firsts[0];
}

TEST_F(HighLowCharts, AValueOfZeroOnALogAxisDrawsNoLine) {
  MakeHighLow({0, 1, 2}, {3, 2, 4});
  // Bit 0 makes the axis logarithmic, and zero has no logarithm. Category 1 starts at 0 and gets
  // no line, so the first line found is that of category 2.
  Put(kAxisRecordId, 1, AxisBytes({.start = -1, .end = 1, .step = 1, .flags = kAxisValue | 1}));
  ASSERT_EQ(ScaleAxes(), kStatusOK);
  ASSERT_EQ(MakeHighLowLines(0), kStatusOK);
  const std::vector<std::string> lines = Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("key=(-66,1,2)"), std::string::npos);
}

TEST_F(HighLowCharts, ABrokenValueAxisCutsEachLineAtTheSegmentEdges) {
  MakeHighLow({10, 20, 30}, {90, 95, 99});
  // All three lines start below 40 and end above 80, so each one has a piece on both sides of the
  // break: 3 categories times 2 segments gives the 6 lines expected.
  Put(kAxisRecordId, 1, AxisBytes({.start = 0, .end = 100, .step = 10, .flags = kAxisValue, .breaks = 1}));
  Put(kAxisBreakRecordId, 1, BreakBytes({.lower = 40, .upper = 80, .position = 0.5, .gap = 1024}));
  ASSERT_EQ(ScaleAxes(), kStatusOK);
  // Drawing across a break forces the clip flag on for a while. The word is read first to show
  // that the chart's own flags come back unchanged.
  const uint32_t before = CurrentChartFlagsWord();
  ASSERT_EQ(MakeHighLowLines(0), kStatusOK);
  EXPECT_EQ(CurrentChartFlagsWord(), before) << "the forced clip flag goes back";
  // Each category's line is built in both segments, cut to each.
  const std::vector<std::string> lines = Lines();
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_NE(lines[0], lines[3]);
}

// The result is 1 for a line wholly outside, which is then left as it was, and 0 for one that
// shows. A line that shows also gets its ends in rising order: 180 to 120 becomes 120 to 180 even
// when nothing is cut off.
TEST(ClipLineToRect, Cases) {
  const LRect clip{100, 100, 200, 200};
  struct Case {
    const char* what;
    LRect line;
    int16_t result;
    LRect after;
  } cases[] = {
      {"inside", {120, 150, 180, 150}, 0, {120, 150, 180, 150}},
      {"ends ordered", {180, 150, 120, 150}, 0, {120, 150, 180, 150}},
      {"outside", {20, 150, 80, 150}, 1, {20, 150, 80, 150}},
      {"vertical clamped", {50, 150, 250, 150}, 0, {100, 150, 200, 150}},
      {"horizontal clamped", {150, 50, 150, 250}, 0, {150, 100, 150, 200}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The call rewrites the line in place, so it works on a copy and the table keeps its input.
    LRect line = c.line;
    EXPECT_EQ(ClipLineToRect(&line, clip), c.result);
    const LRect want = c.after;
    EXPECT_EQ(std::memcmp(&line, &want, sizeof line), 0)
        << int32_t(line.top) << "," << int32_t(line.left) << "," << int32_t(line.bottom) << "," << int32_t(line.right);
  }
}

}  // namespace

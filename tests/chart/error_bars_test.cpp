// Error bars: the axis that carries a chart's x and y values, the five kinds of amount, equal
// and separate upper and lower parts, the statistics stored back into the settings, the bar
// middles of column charts, logarithmic axes and the shared band of scatter charts.
#include "chart/error_bars.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "chart/axis_record.h"
#include "chart/bars.h"
#include "chart/chart_list.h"
#include "chart/chart_build.h"
#include "chart/engine/axis_segments.h"
#include "chart/types/bar_family.h"
#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "chart/engine/axis_mapping.h"
#include "chart/engine/axis_scale.h"
#include "chart/engine/xy_axis.h"
#include "core/keyed_store.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "tests/chart/engine/axis_fixture.h"
#include "tests/support/object_dump.h"

namespace {

using pwfake::HarnessChart;
using pwfake::RecordBytes;
using pwtest::AxisBytes;

// Bits of the chart's flags word, which stands at offset 4 of its first record.
constexpr uint32_t kXY = 0x10000, kHorizontal = 0x20;

TEST(GetXYAxis, TheAxisThatCarriesTheValues) {
  const struct {
    const char* name;
    int16_t type;
    uint32_t flags;
    int16_t flagged;  // the axis whose flags carry 0x4; 0 for none
    // Expected results for selectors 0, 1 and 2; 0 means that no axis carries such values. Scatter
    // charts put x on axis 3 and y on axis 1, and the horizontal flag swaps them. Polar charts
    // give the same pair without the XY flag, and floating types name one axis for both.
    int16_t x, y, range;
  } cases[] = {
      {"column", 2, 0, 1, 1, 0, 0},
      {"horizontal bars", 1, kHorizontal, 3, 3, 0, 0},
      {"no axis flagged", 2, 0, 0, 0, 0, 0},
      {"size axis", 39, 0, 5, 5, 0, 0},
      {"scatter", 26, kXY, 1, 3, 1, 0},
      {"horizontal XY", 26, kXY | kHorizontal, 1, 1, 3, 0},
      {"polar", 22, 0, 1, 3, 1, 0},
      {"floating columns", 70, 0, 1, 1, 1, 0},
      {"floating bars", 71, kHorizontal, 3, 3, 3, 0},
      {"range", 20, 0, 1, 1, 0, 1},
  };
  for (const auto& c : cases) {
    // The block is the first chart record followed by axis records at kAxisRecordSize times the
    // axis number, so a slot 0 precedes axis 1 and stays zero here.
    std::vector<uint8_t> block(size_t(kChartAndAxisBlockSize), 0);
    pwbytes::PutU16LE(block.data(), uint16_t(c.type));
    pwbytes::PutU32LE(block.data() + 4, c.flags);
    for (int16_t axis = 1; axis <= 6; ++axis) {
      uint8_t* record = block.data() + kChartRecord1Size + kAxisRecordSize * axis;
      // Every axis is in use; only the flags word tells which carries the values.
      pwbytes::PutU16LE(record + 112, 1);
      if (axis == c.flagged) pwbytes::PutU32LE(record + 32, 0x4);
    }
    EXPECT_EQ(GetXYAxis(block.data(), 0), c.x) << c.name;
    EXPECT_EQ(GetXYAxis(block.data(), 1), c.y) << c.name;
    EXPECT_EQ(GetXYAxis(block.data(), 2), c.range) << c.name;
  }
}

TEST(IsFloatingBarType, OnlyTheFloatingColumnsAndBars) {
  for (int16_t type = 0; type < 80; ++type) EXPECT_EQ(IsFloatingBarType(type), type == 70 || type == 71) << type;
}

// The settings of one direction of one series, written field by field.
struct Settings {
  // With mode 0 the tests get the equal block drawn, with 1 the upper and with 2 the lower. The
  // cap is its full width in page units, so 2048 reaches 1024 to either side of the bar.
  int16_t mode = 0;
  int32_t cap = 2048;
  struct Block {
    int16_t kind = 0;
    double factor = 0, multiplier = 0, fixed = 0;
    uint32_t column = 0;
    bool forAll = false;
  } upper, lower, equal;
  RecordBytes Bytes() const {
    RecordBytes r(int32_t(sizeof(ErrorBarSettings)));
    const Block* blocks[] = {&upper, &lower, &equal};
    for (int i = 0; i < 3; ++i) {
      // The upper, lower and equal blocks are 104 bytes each, so the equal one starts at 208 and
      // the common mode follows at 312. The bytes for the mean, deviation and standard error are
      // left unset, since the statistics step fills them.
      const int32_t at = 104 * i;
      r.I16(at, blocks[i]->kind).F64(at + 8, blocks[i]->factor).F64(at + 24, blocks[i]->multiplier);
      r.F64(at + 40, blocks[i]->fixed).U32(at + 52, blocks[i]->column).I16(at + 98, blocks[i]->forAll ? 2 : 0);
    }
    return r.I16(312, mode).I32(316, cap);
  }
};

// A test makes a chart, stores settings with SeriesSettings and calls Build. Results are read in
// two ways: Lines and Spans parse the text dump of the object list, and Stored fetches the
// settings record with the statistics written back. Value v on the default axis 0..10 lies at
// 51200 - 5120 * v, so larger values have smaller coordinates.
class ErrorBars : public pwfake::ChartHarnessTest {
 protected:
  // The harness of the bars: plot frame (0, 0, 51200, 76800), axis 1 at 0..10 carrying the
  // values, spacing 0/200, error bars on.
  void Make(int16_t type, uint32_t flags, const std::vector<std::vector<double>>& values, uint32_t axis1Flags = 0,
            double low = 0, double high = 10) {
    HarnessChart chart;
    chart.id = ++lastId_;
    chart.type = type;
    chart.flags = flags | kChartFlagErrorBars;
    chart.frame = {0, 0, 51200, 76800};
    chart.seriesCount = int16_t(values.size());
    // The first series sets the point count for the chart, and with it the length of axis 3.
    chart.pointCount = int16_t(values.empty() ? 0 : values[0].size());
    chart.values = values;
    ASSERT_EQ(harness().MakeChart(chart), kStatusOK);
    Put(kAxisRecordId, 1, AxisBytes({.start = low, .end = high, .step = 1, .flags = kAxisValue | axis1Flags}));
    Put(kAxisRecordId, 3, AxisBytes({.start = 0, .end = double(chart.pointCount), .step = 1}));
    Put(kBarSpacingRecordId, 0, RecordBytes(4).I16(0, 0).I16(2, 200));
  }
  void Put(int16_t id, int16_t sub, const RecordBytes& r, int16_t subsub = 0) {
    ASSERT_EQ(harness().PutRecord(id, sub, subsub, r), kStatusOK);
  }
  void SeriesSettings(int16_t axis, int16_t series, const Settings& s) {
    // Series settings are filed under the negated axis number with the series as the third key;
    // settings for a whole axis use the positive number.
    Put(kErrorBarSeriesRecordId, int16_t(-axis), s.Bytes(), series);
  }
  // The statistics a build computes first, then the bars.
  PWStatus Build() {
    EXPECT_EQ(ScaleAxes(), kStatusOK);
    // The statistics must come before the bars, because the bars take mean, deviation and standard
    // error from the stored settings. A nonzero status ends the build before anything is drawn.
    if (PWStatus s = ComputeErrorBarStatistics()) return s;
    return MakeErrorBars();
  }
  std::vector<std::string> Lines(int16_t part) {
    std::vector<std::string> out;
    std::istringstream in(pwtest::DumpObjectList(harness().objectList()));
    // The comma closes the number, so a search for one part cannot match another that merely
    // starts with the same digits.
    const std::string key = "key=(" + std::to_string(part) + ",";
    for (std::string line; std::getline(in, line);)
      if (line.find(key) != std::string::npos) out.push_back(line.substr(line.find(' ') + 1));
    return out;
  }
  // The value ends of a bar's first two points on axis 1.
  std::vector<std::pair<int32_t, int32_t>> Spans(int16_t part) {
    std::vector<std::pair<int32_t, int32_t>> out;
    for (const std::string& line : Lines(part)) {
      const size_t at = line.find(":(");
      int32_t v1 = 0, h1 = 0, v2 = 0, h2 = 0;
      // Points are dumped as (vertical, horizontal), so the first number of each pair is the
      // position along the value axis. The upper end comes first.
      std::sscanf(line.c_str() + at + 1, "(%d,%d) (%d,%d)", &v1, &h1, &v2, &h2);
      out.emplace_back(v1, v2);
    }
    return out;
  }
  ErrorBarSettings Stored(int16_t id, int16_t sub, int16_t subsub) {
    ErrorBarSettings s{};
    EXPECT_EQ(GetChartRecord(id, sub, subsub, &s, sizeof s), kStatusOK);
    return s;
  }
  int16_t lastId_ = 0;
};

TEST_F(ErrorBars, APercentBarSitsInTheMiddleOfItsColumn) {
  Make(2, 0, {{1, 1, 2}, {3, 2, 4}});
  Settings s;
  s.equal.kind = kErrorBarPercent;
  // The factor is a fraction, not a number of percent: 0.25 of the value 2 gives 0.5, so the bar
  // runs from 2.5 at 38400 to 1.5 at 43520. The third category spans 51200..76800; with two
  // columns and a gap of 200 percent of a column, each column is 25600 / 4 = 6400 wide, and the
  // first is centred on 60800.
  s.equal.factor = 0.25;
  SeriesSettings(1, 1, s);
  ASSERT_EQ(Build(), kStatusOK);
  const std::vector<std::string> bars = Lines(-103);
  ASSERT_EQ(bars.size(), 3u);
  // 2 +- 0.5 over the middle of the third column (57600..64000), caps 2048 wide.
  EXPECT_EQ(bars[2],
            "kind=24 key=(-103,1,3) flags=0x00002000 bounds=(38400,59776,43520,61824) points=6:(38400,60800) "
            "(43520,60800) (38400,59776) (38400,61824) (43520,59776) (43520,61824)");
  EXPECT_TRUE(Lines(-104).empty()) << "a column chart has no y errors";
}

TEST_F(ErrorBars, WithoutTheChartFlagNothingIsMade) {
  Make(2, 0, {{1, 1, 2}});
  uint8_t* record1 = CurrentChart().record1;
  // Make sets the flag on each chart it builds, so the test clears it in the record afterwards.
  // The settings stay valid, which leaves the flag as the one reason for drawing nothing.
  pwbytes::PutU32LE(record1 + 4, pwbytes::GetU32LE(record1 + 4) & ~kChartFlagErrorBars);
  Settings s;
  s.equal.kind = kErrorBarFixed;
  s.equal.fixed = 1;
  SeriesSettings(1, 1, s);
  ASSERT_EQ(Build(), kStatusOK);
  EXPECT_TRUE(Lines(-103).empty());
}

TEST_F(ErrorBars, StatisticalKindsAreComputedAndStoredBack) {
  const struct {
    const char* name;
    int16_t kind;
    // The multiplier scales the deviation: 2 * 1 around the mean 3 gives 5 and 1, at 25600 and
    // 46080. It is 0 for the standard error, whose bars still have length, so that kind does not
    // use it.
    double multiplier;
  } cases[] = {
      // S2 = 3, 2, 4: mean 3, deviation 1 (n - 1), standard error 1 / sqrt 3.
      {"deviation", kErrorBarDeviation, 2},
      {"standard error", kErrorBarStandardError, 0},
  };
  for (const auto& c : cases) {
    Make(2, 0, {{1, 1, 2}, {3, 2, 4}});
    Settings s;
    s.equal.kind = c.kind;
    s.equal.multiplier = c.multiplier;
    SeriesSettings(1, 2, s);
    ASSERT_EQ(Build(), kStatusOK) << c.name;
    const ErrorBarSettings stored = Stored(kErrorBarSeriesRecordId, -1, 2);
    uint8_t bytes[sizeof stored];
    std::memcpy(bytes, &stored, sizeof bytes);
    // The equal block starts at 208, which puts its mean at 264, its deviation at 280 and its
    // standard error at 296. Reading raw offsets checks the record's layout as well as the
    // numbers.
    EXPECT_DOUBLE_EQ(pwbytes::GetF64LE(bytes + 264), 3) << c.name;
    if (c.kind == kErrorBarDeviation) {
      EXPECT_DOUBLE_EQ(pwbytes::GetF64LE(bytes + 280), 1) << c.name;
      // 3 +- 2 at every point, not around each point's value.
      EXPECT_EQ(Spans(-103), (std::vector<std::pair<int32_t, int32_t>>(3, {25600, 46080}))) << c.name;
    } else {
      EXPECT_NEAR(pwbytes::GetF64LE(bytes + 296), 0.5773502692, 1e-10) << c.name;
      // Around each value: 3, 2 and 4.
      const auto spans = Spans(-103);
      ASSERT_EQ(spans.size(), 3u);
      AxisRecord axis{};
      ASSERT_EQ(GetAxisWorkingCopy(1, &axis), kStatusOK);
      // The second point of series 2 has the value 2. Taking the amount from the stored record and
      // mapping it through the working copy of the axis avoids repeating the rounding by hand.
      EXPECT_EQ(spans[1].first, ValueToCoordinate(2 + stored.equal.standardError, &axis)) << c.name;
      EXPECT_EQ(spans[1].second, ValueToCoordinate(2 - stored.equal.standardError, &axis)) << c.name;
    }
  }
}

TEST_F(ErrorBars, ASeriesWithoutDataHasNoBarsAndTheOthersKeepTheirs) {
  HarnessChart chart;
  chart.id = ++lastId_;
  chart.type = 2;
  chart.flags = kChartFlagErrorBars;
  chart.frame = {0, 0, 51200, 76800};
  // The chart claims three series but has values for two. Make cannot set this up, as it takes the
  // series count from the values.
  chart.seriesCount = 3;
  chart.pointCount = 2;
  chart.values = {{1, 2}, {3, 4}};
  ASSERT_EQ(harness().MakeChart(chart), kStatusOK);
  Put(kAxisRecordId, 1, AxisBytes({.start = 0, .end = 10, .step = 1, .flags = kAxisValue}));
  Put(kAxisRecordId, 3, AxisBytes({.start = 0, .end = 2, .step = 1}));
  Settings s;
  s.equal.kind = kErrorBarDeviation;
  s.equal.multiplier = 1;
  for (int16_t series = 1; series <= 3; ++series) SeriesSettings(1, series, s);
  // Series 3 has settings but nothing to compute from; the build must still succeed and not stop
  // the other series.
  ASSERT_EQ(Build(), kStatusOK);
  std::vector<std::string> keys;
  for (const std::string& line : Lines(-103)) keys.push_back(line.substr(0, line.find(" flags")));
  EXPECT_EQ(keys, (std::vector<std::string>{"kind=24 key=(-103,1,1)", "kind=24 key=(-103,1,2)",
                                            "kind=24 key=(-103,2,1)", "kind=24 key=(-103,2,2)"}));
}

TEST_F(ErrorBars, OneValueGivesBarsOfNoLength) {
  Make(2, 0, {{5}});
  Settings s;
  s.equal.kind = kErrorBarDeviation;
  s.equal.multiplier = 3;
  SeriesSettings(1, 1, s);
  ASSERT_EQ(Build(), kStatusOK);
  const ErrorBarSettings stored = Stored(kErrorBarSeriesRecordId, -1, 1);
  // The n - 1 divisor would be 0 for a single value, so the deviation is stored as 0. Three times
  // that leaves both ends at the value 5, which is 51200 - 25600 = 25600, and the bar is still
  // made.
  EXPECT_EQ(stored.equal.deviation, 0);
  EXPECT_EQ(stored.equal.standardError, 0);
  EXPECT_EQ(Spans(-103), (std::vector<std::pair<int32_t, int32_t>>{{25600, 25600}}));
}

TEST_F(ErrorBars, SeparateUpperAndLowerPartsHaveOneCapEach) {
  const struct {
    const char* name;
    int16_t mode;
    Settings::Block upper, lower;
    // Value 2 lies at 40960. The upper part of 0.5 goes up from there to 38400, the lower part of
    // 1 goes down to 46080. Each has four points: two for the bar and two for the cap at its outer
    // end, with no cap at the value itself.
    std::vector<std::string> bars;  // of point 3 (value 2)
  } cases[] = {
      {"upper only", 1, {.kind = kErrorBarFixed, .fixed = 0.5}, {},
       {"kind=24 key=(-111,1,3) flags=0x00002000 bounds=(38400,59776,40960,61824) points=4:(38400,60800) "
        "(40960,60800) (38400,59776) (38400,61824)"}},
      {"lower only, mode 2", 2, {}, {.kind = kErrorBarFixed, .fixed = 1},
       {"kind=24 key=(-113,1,3) flags=0x00002000 bounds=(40960,59776,46080,61824) points=4:(40960,60800) "
        "(46080,60800) (46080,59776) (46080,61824)"}},
  };
  for (const auto& c : cases) {
    Make(2, 0, {{1, 1, 2}, {3, 2, 4}});
    Settings s;
    s.mode = c.mode;
    s.upper = c.upper;
    s.lower = c.lower;
    // An equal block is not drawn in these modes.
    s.equal.kind = kErrorBarFixed;
    // An amount of 3 would give clearly longer bars under part -103, which has to stay empty.
    s.equal.fixed = 3;
    SeriesSettings(1, 1, s);
    ASSERT_EQ(Build(), kStatusOK) << c.name;
    // The upper and lower parts are drawn under part numbers of their own, apart from the -103 of
    // equal bars.
    const int16_t style = c.mode == 1 ? -111 : -113;
    const std::vector<std::string> bars = Lines(style);
    ASSERT_EQ(bars.size(), 3u) << c.name;
    EXPECT_EQ(std::vector<std::string>{bars[2]}, c.bars) << c.name;
    EXPECT_TRUE(Lines(-103).empty()) << c.name;
  }
}

TEST_F(ErrorBars, OnALogarithmicAxisAnEndAtZeroDropsTheBar) {
  const struct {
    double factor;
    // The lower end is 10 - 10 * factor: 5, 0 and -10. Zero and below have no logarithm, and the
    // whole bar goes, including the upper half that could be drawn.
    size_t bars;
  } cases[] = {{0.5, 1}, {1.0, 0}, {2.0, 0}};
  for (const auto& c : cases) {
    // The ends of a logarithmic axis are exponents, so 0 and 2 stand for 1 to 100, while the data
    // value 10 is given as it is.
    Make(2, 0, {{10}}, kAxisLogarithmic, 0, 2);
    Settings s;
    s.equal.kind = kErrorBarPercent;
    s.equal.factor = c.factor;
    SeriesSettings(1, 1, s);
    ASSERT_EQ(Build(), kStatusOK) << c.factor;
    EXPECT_EQ(Lines(-103).size(), c.bars) << c.factor;
  }
  // 10 +- 5 on 0..2 decades: log 15 and log 5.
  Make(2, 0, {{10}}, kAxisLogarithmic, 0, 2);
  Settings s;
  s.equal.kind = kErrorBarPercent;
  s.equal.factor = 0.5;
  SeriesSettings(1, 1, s);
  ASSERT_EQ(Build(), kStatusOK);
  AxisRecord axis{};
  ASSERT_EQ(GetAxisWorkingCopy(1, &axis), kStatusOK);
  // The amount is added to the plain value and the logarithm taken afterwards, so the two halves
  // differ in length.
  EXPECT_EQ(Spans(-103), (std::vector<std::pair<int32_t, int32_t>>{
                             {ValueToCoordinate(std::log10(15.0), &axis), ValueToCoordinate(std::log10(5.0), &axis)}}));
}

TEST_F(ErrorBars, AColumnOfAmountsBecomesADataRangeOfTheChart) {
  Make(2, 0, {{1, 1, 2}, {3, 2, 4}});
  // The amounts stand in column 20 from the first row of the chart's data.
  const double amounts[] = {0.5, 1, 1.5};
  // PutNumber takes row, then column: rows 1 to 3 of column 20 match points 1 to 3.
  for (int32_t p = 0; p < 3; ++p) harness().sheet().PutNumber(1 + p, 20, amounts[p]);
  Settings s;
  s.equal.kind = kErrorBarColumn;
  s.equal.column = 20;
  SeriesSettings(1, 1, s);
  ASSERT_EQ(Build(), kStatusOK);

  // Under the amount role of x errors, equal part, series 1: one range of column 20 to row 32000.
  const int16_t role = 0x3000 + 0x000 + 0x000 + 1;
  CurrentChartState& cc = CurrentChart();
  uint8_t entry[32] = {};
  ASSERT_EQ(KeyedStoreGet(cc.dataRangeStore, cc.rangeBlock, role, entry, sizeof entry), kStatusOK);
  // The entry begins with its number of ranges; the range follows at 16 as first row, first
  // column, last row and last column.
  EXPECT_EQ(pwbytes::GetI16LE(entry), 1);
  EXPECT_EQ(pwbytes::GetI32LE(entry + 16), 1) << "first row";
  EXPECT_EQ(pwbytes::GetI32LE(entry + 20), 20) << "first column";
  EXPECT_EQ(pwbytes::GetI32LE(entry + 24), 32000) << "last row";
  EXPECT_EQ(pwbytes::GetI32LE(entry + 28), 20) << "last column";

  AxisRecord axis{};
  ASSERT_EQ(GetAxisWorkingCopy(1, &axis), kStatusOK);
  // Each point has its own amount: 1 +- 0.5, 1 +- 1 and 2 +- 1.5. The lowest end is 0, so no bar
  // leaves the axis and the ends can be compared directly.
  const double values[] = {1, 1, 2};
  std::vector<std::pair<int32_t, int32_t>> expected;
  for (int p = 0; p < 3; ++p)
    expected.emplace_back(ValueToCoordinate(values[p] + amounts[p], &axis), ValueToCoordinate(values[p] - amounts[p], &axis));
  EXPECT_EQ(Spans(-103), expected);
}

TEST_F(ErrorBars, AcrossAValueAxisBreakEachPointIsDrawnInItsOwnSegment) {
  Make(2, 0, {{90, 30}}, 0, 0, 100);
  // This replaces the axis record written by Make, which has no break. The break count here and
  // the break record below belong together.
  Put(kAxisRecordId, 1, AxisBytes({.start = 0, .end = 100, .step = 10, .flags = kAxisValue, .breaks = 1}));
  Put(kAxisBreakRecordId, 1, pwtest::BreakBytes({.lower = 40, .upper = 80, .position = 0.5, .gap = 1024}));
  Settings s;
  s.equal.kind = kErrorBarFixed;
  // The bars cover 85..95 and 25..35, so neither touches the break at 40..80. Drawing goes segment
  // by segment from the bottom, which is why point 2 comes before point 1.
  s.equal.fixed = 5;
  SeriesSettings(1, 1, s);
  ASSERT_EQ(Build(), kStatusOK);
  std::vector<std::string> keys;
  for (const std::string& line : Lines(-103)) keys.push_back(line.substr(0, line.find(" flags")));
  // The lower segment (0..40) draws the bar of 30, the upper (80..100) the bar of 90.
  EXPECT_EQ(keys, (std::vector<std::string>{"kind=24 key=(-103,1,2)", "kind=24 key=(-103,1,1)"}));
  EXPECT_FALSE(CurrentChartFlagsWord() & kChartFlagBrokenAxes) << "the chart's flag is restored";
}

TEST_F(ErrorBars, TheColumnChartDrawsThemAfterItsBars) {
  Make(2, kChartFlagNoFrameParts, {{1, 1, 2}, {3, 2, 4}});
  Put(kBarLabelRecordId, 0, RecordBytes(kBarLabelRecordSize).U8(32, 1).U32(52, 1));
  Settings s;
  s.equal.kind = kErrorBarDeviation;
  s.equal.multiplier = 2;
  SeriesSettings(1, 2, s);
  // The chart generator draws the bars but is given finished statistics, so they are computed
  // beforehand, as are the scaled axes.
  ASSERT_EQ(ComputeErrorBarStatistics(), kStatusOK);
  ASSERT_EQ(ScaleAxes(), kStatusOK);
  ASSERT_EQ(LoadChangeSet(0), kStatusOK);
  ASSERT_EQ(ColumnChartGenerate(), kStatusOK);
  std::istringstream in(pwtest::DumpObjectList(harness().objectList()));
  std::vector<int> parts;
  // Skips the five characters of "key=(" and reads the part number up to the comma.
  for (std::string line; std::getline(in, line);) parts.push_back(std::atoi(line.c_str() + line.find("key=(") + 5));
  // Two series of three points give six columns, then come the three error bars of series 2.
  // Objects are listed in drawing order here, so the bars lie over the columns.
  EXPECT_EQ(parts, (std::vector<int>{-11, -11, -11, -11, -11, -11, -103, -103, -103}));
  EXPECT_EQ(Spans(-103), (std::vector<std::pair<int32_t, int32_t>>(3, {25600, 46080})));
}

TEST_F(ErrorBars, ScatterChartsDrawAnAllSeriesBandOnce) {
  const struct {
    const char* name;
    bool forAll;
    size_t bars;
  } cases[] = {{"for all series", true, 3}, {"per series", false, 6}};
  for (const auto& c : cases) {
    Make(26, kXY, {{1, 2, 3}, {1, 2, 3}});
    Put(kAxisRecordId, 3, AxisBytes({.start = 0, .end = 4, .step = 1}));
    for (int16_t series = 1; series <= 2; ++series) {
      // Each series gets its own column of three values, 11 and 12, filled with 2, 4, 6 and 3, 6,
      // 9.
      ASSERT_EQ(harness().PutRole(int16_t(0x1300 + series), 0, 3, 1, 10 + series), kStatusOK);
      for (int32_t p = 1; p <= 3; ++p)
        ASSERT_EQ(harness().PutNumberCell(10 + series, p, series == 1 ? 2 * p : 3 * p), kStatusOK);
    }
    Settings s;
    s.equal.kind = kErrorBarDeviation;
    s.equal.multiplier = 1;
    s.equal.forAll = c.forAll;
    for (int16_t series = 1; series <= 2; ++series) SeriesSettings(1, series, s);
    // The same settings are stored for the axis too, since the statistics over all series are
    // written to that record and not to one series.
    Put(kErrorBarAxisRecordId, 1, s.Bytes());
    ASSERT_EQ(Build(), kStatusOK) << c.name;
    EXPECT_EQ(Lines(-104).size(), c.bars) << c.name;
    if (c.forAll) {
      // The band is centred on the mean of both series: 2, 4, 6, 3, 6, 9 give 5.
      const ErrorBarSettings axis = Stored(kErrorBarAxisRecordId, 1, 0);
      EXPECT_DOUBLE_EQ(axis.equal.mean, 5) << c.name;
      // The shared band is filed under series 1; a key with series 2 would mean that it had been
      // drawn twice.
      for (const std::string& line : Lines(-104)) EXPECT_NE(line.find("key=(-104,1,"), std::string::npos) << line;
    }
  }
}

}  // namespace

namespace {

// A bar reaches no further than the plot frame: an end past the axis range stops at the frame
// without its cap; a bar wholly past it is not made. Axis 0..10 over the frame's 0..51200.
TEST_F(ErrorBars, BarsStopAtThePlotFrame) {
  const struct {
    const char* name;
    // A fixed amount of 0 marks the last case, for which the loop puts in the value 30 and the
    // amount 5.
    double value, fixed;
    size_t bars;
    int32_t upper, lower;  // the bar's value ends, page units
    // A cap is lost when its end is cut off, not when it just meets the frame: 10 +- 10 loses the
    // cap at 20 but keeps the one at 0, so four points remain. 5 +- 20 is cut at both ends and
    // keeps the two points of the bar.
    size_t points;         // two for the bar, two for each cap kept
  } cases[] = {
      {"inside", 5, 2, 1, 15360, 35840, 6},
      {"past the top", 10, 10, 1, 0, 51200, 4},
      {"past both ends", 5, 20, 1, 0, 51200, 2},
      {"wholly above", 10, 0, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // "wholly above": 30 +- 5 on the axis to 10.
    const double value = c.fixed == 0 ? 30 : c.value;
    Make(2, 0, {{value, 1}});
    Settings s;
    s.equal.kind = kErrorBarFixed;
    s.equal.fixed = c.fixed == 0 ? 5 : c.fixed;
    SeriesSettings(1, 1, s);
    ASSERT_EQ(Build(), kStatusOK);
    std::vector<std::string> bars;
    // The second point, value 1, may have a bar of its own, so the count is limited to point 1.
    for (const std::string& line : Lines(-103))
      if (line.find("key=(-103,1,1)") != std::string::npos) bars.push_back(line);
    ASSERT_EQ(bars.size(), c.bars);
    if (!c.bars) continue;
    const std::vector<std::pair<int32_t, int32_t>> spans = Spans(-103);
    ASSERT_FALSE(spans.empty());
    // Bars come in point order, so the first span belongs to point 1, which is known to exist once
    // the cases without a bar have been passed over.
    EXPECT_EQ(spans[0], std::make_pair(c.upper, c.lower));
    EXPECT_NE(bars[0].find("points=" + std::to_string(c.points) + ":"), std::string::npos) << bars[0];
  }
}

}  // namespace

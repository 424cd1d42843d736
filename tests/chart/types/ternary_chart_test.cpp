// The triangle charts on the chart harness: the triangle and where values land in it, which rows
// make points, the symbol and drop lines of a point, the sides' shared axis, grids, ticks, tick
// labels and titles, and the type's records.
#include "chart/types/ternary_chart.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "chart/axis_record.h"
#include "chart/chart_settings_store.h"
#include "chart/chart_type_tables.h"
#include "chart/current_chart.h"
#include "chart/engine/axis_ranges.h"
#include "core/core_vars.h"
#include "core/utilities.h"
#include "objects/chart_text_record.h"
#include "objects/object_list.h"
#include "objects/text_object.h"
#include "platform/bytes.h"
#include "tests/chart/engine/axis_fixture.h"
#include "tests/chart/line_chart_fixture.h"
#include "tests/fakes/chart/chart_harness.h"
#include "tests/support/object_dump.h"
#include "toolbox/pwml.h"

namespace {

using pwfake::RecordBytes;
using pwtest::KeyedDumpLines;

// Data rows of the three values, with one column per point. Make uses the numbers both for the
// roles and for the cells, and the two have to agree.
constexpr int32_t kRowX = 100, kRowY = 200, kRowZ = 300;
// Top, left, bottom, right. The apex falls at (0, 25600) and the base's corners at (25600, 51200)
// and (25600, 0), written as everywhere here with the vertical value first.
constexpr LRect kFrame{0, 0, 25600, 51200};

// NaN stands for an empty cell: Make writes nothing for it. z starts as NaN because the percent
// charts get no third value from the data.
struct Row {
  double x, y, z = NAN;
};

// Spells a key as the dump lines print it, to be searched for as text; the closing bracket keeps
// number 1 from matching 10.
std::string Key(int16_t id, int16_t sub, int16_t subsub) {
  return "key=(" + std::to_string(id) + "," + std::to_string(sub) + "," + std::to_string(subsub) + ")";
}

// A line without an origin, such as the empty one that Line() gives for a missing object, yields
// (0, 0).
LPoint OriginIn(const std::string& line) {
  LPoint p{};
  const size_t at = line.find("origin=(");
  if (at != std::string::npos) std::sscanf(line.c_str() + at, "origin=(%d,%d)", &p.v, &p.h);
  return p;
}

LRect BoundsIn(const std::string& line) {
  LRect r{};
  const size_t at = line.find("bounds=(");
  if (at != std::string::npos) std::sscanf(line.c_str() + at, "bounds=(%d,%d,%d,%d)", &r.top, &r.left, &r.bottom, &r.right);
  return r;
}

// A test makes a chart with Make, adjusts its records with Put, runs a drawing routine and reads
// the current chart's object list back as dump lines. Adjustments have to follow Make, which
// starts a new chart and stores its own layout, label and axis records.
class TernaryChart : public pwfake::ChartHarnessTest {
 protected:
  // One series of rows; the layout record (orientation, options); no labels unless asked.
  void Make(const std::vector<Row>& rows = {}, uint32_t flags = 0, int16_t type = kTernaryChartType,
            int32_t options = 0, LRect frame = kFrame, int16_t orientation = 1) {
    pwfake::HarnessChart chart;
    // A fresh id for each call lets one test make several charts in turn.
    chart.id = ++lastId_;
    chart.type = type;
    chart.flags = flags;
    chart.frame = frame;
    // The chart has at least one point even without rows, while the roles below get the true
    // count, 0.
    chart.pointCount = int16_t(std::max<size_t>(rows.size(), 1));
    ASSERT_EQ(harness().MakeChart(chart), kStatusOK);
    Put(kTernaryLayoutRecordId, 0, RecordBytes(8).I16(0, orientation).I32(4, options));
    Put(76, 0, RecordBytes(60).U8(32, 1).U8(33, 1).I16(52, 1).I16(58, 1));
    for (int16_t a : {1, 3, 5}) Put(kAxisRecordId, a, pwtest::AxisBytes({.start = 0, .end = 1, .step = 0.2}));
    const int32_t count = int32_t(rows.size());
    ASSERT_EQ(harness().PutRole(0x1001, 0, count, 1, kRowX), kStatusOK);
    ASSERT_EQ(harness().PutRole(0x1301, 0, count, 1, kRowY), kStatusOK);
    // A percent chart gets no Z role; its third value is worked out from the other two.
    if (type == kTernaryChartType) {
      ASSERT_EQ(harness().PutRole(0x1601, 0, count, 1, kRowZ), kStatusOK);
    }
    for (int32_t p = 0; p < count; ++p) {
      const Row& r = rows[size_t(p)];
      // Data columns count from 1, so point p of the loop goes to column p + 1, the same number
      // its symbol's key carries.
      for (auto [row, value] : {std::pair{kRowX, r.x}, {kRowY, r.y}, {kRowZ, r.z}}) {
        if (!std::isnan(value)) {
          ASSERT_EQ(harness().PutNumberCell(row, p + 1, value), kStatusOK);
        }
      }
      // Symbol 'A' in font 0, size 9.
      harness().SetDefault(-21, 1, int16_t(p + 1), RecordBytes(40).U8(2, 9).I16(8, 'A'));
    }
  }
  void Put(int16_t id, int16_t sub, const RecordBytes& r, int16_t subsub = 0) {
    ASSERT_EQ(harness().PutRecord(id, sub, subsub, r), kStatusOK);
  }
  // Labels above their points showing the values.
  void Labels() { Put(76, 0, RecordBytes(60).U8(32, 2).U8(33, 1).I16(52, 1).I16(58, 1)); }
  std::vector<std::string> Lines(int16_t id) { return KeyedDumpLines(CurrentChart().objectList, id); }
  // Gives the first match, or an empty string when no object has the key, so a test can also check
  // that something was not made.
  std::string Line(int16_t id, int16_t sub, int16_t subsub) {
    for (const std::string& l : Lines(id))
      if (l.find(Key(id, sub, subsub)) != std::string::npos) return l;
    return "";
  }
  int16_t Count() { return ObjectListHeaderOf(CurrentChart().objectList)->count; }
  // Frees from the head until the count is zero, so a second run of a routine on the same chart
  // can have its objects counted alone.
  void ClearObjects() {
    Handle list = CurrentChart().objectList;
    while (ObjectListHeaderOf(list)->count > 0) FreeObjectRecord(list, ObjectListHeaderOf(list)->head);
  }
  // Axes 1, 3 and 5 ticked 0 to 1 by `step`, every tick major.
  void Ticks(double step, std::vector<int16_t> axes = {1, 3, 5}) {
    std::vector<pwfake::HarnessTick> ticks;
    // Repeated adding can end slightly above 1, and the small allowance keeps that last tick. A
    // step of 0.5 gives the three ticks 0, 0.5 and 1.
    for (double x = 0; x <= 1 + 1e-9; x += step) ticks.push_back({x, true});
    for (int16_t a : axes) ASSERT_EQ(harness().PutTickList(a, ticks), kStatusOK);
  }

  int16_t lastId_ = 0;
};

TEST_F(TernaryChart, PointAlongSideTruncatesEachCoordinateTowardZero) {
  // Half of -3 is -1.5 and must give -1, where rounding down would give -2; half of 3 gives 1. In
  // the last case both ends are equal, and the point stays there.
  struct Case {
    LPoint from, to;
    double f;
    LPoint expected;
  } cases[] = {
      {{0, 0}, {-3, -3}, 0.5, {-1, -1}},
      {{0, 0}, {3, 3}, 0.5, {1, 1}},
      {{0, 1000}, {1000, 2000}, 1.0 / 3, {333, 1333}},
      {{10, 10}, {10, 10}, 0.7, {10, 10}},
  };
  for (const Case& c : cases) {
    const LPoint p = PointAlongSide(c.from, c.to, c.f);
    EXPECT_EQ(p.v, c.expected.v) << c.f;
    EXPECT_EQ(p.h, c.expected.h) << c.f;
  }
}

TEST_F(TernaryChart, ValuesLandWhereTheirFractionsMeet) {
  // A row is divided by its sum, so (2, 2, 4) counts as (0.25, 0.25, 0.5). X pulls to the bottom
  // right, Y to the bottom left and Z to the apex: v = (0.25 + 0.25) * 1000 = 500 and h = 0.25 *
  // 2000 + 0.5 * 1000 = 1000. For equal thirds the exact place is (666.67, 1000), and cutting
  // fractions off gives (666, 999).
  struct Case {
    Row row;
    LPoint expected;
  } cases[] = {
      {{2, 2, 4}, {500, 1000}},  // (0.25, 0.25, 0.5)
      {{1, 1, 1}, {666, 999}},
      {{1, 0, 0}, {1000, 2000}},  // P1
      {{0, 1, 0}, {1000, 0}},     // P3
      {{0, 0, 1}, {0, 1000}},     // P0
  };
  std::vector<Row> rows;
  for (const Case& c : cases) rows.push_back(c.row);
  // Without frame parts the list holds only what the points themselves make.
  Make(rows, kTernaryFlagNoFrameParts, kTernaryChartType, 0, {0, 0, 1000, 2000});
  TriPoints tri;
  ASSERT_EQ(SetupTernaryTriangle(&tri), kStatusOK);
  EXPECT_EQ(tri.p[0].v, 0);
  EXPECT_EQ(tri.p[0].h, 1000);
  EXPECT_EQ(tri.p[1].h, 2000);
  EXPECT_EQ(tri.p[3].v, 1000);
  EXPECT_EQ(tri.p[3].h, 0);
  ASSERT_EQ(DrawTernaryChart(), kStatusOK);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const std::string line = Line(-21, 1, int16_t(i + 1));
    ASSERT_FALSE(line.empty()) << i;
    const LPoint at = OriginIn(line);
    EXPECT_EQ(at.v, cases[i].expected.v) << i;
    EXPECT_EQ(at.h, cases[i].expected.h) << i;
  }
}

TEST_F(TernaryChart, OrientationsPutTheAxesOnTheirGeometricSidesInBothDirections) {
  // Right side, base, left side.
  const int16_t table[6][3] = {{1, 3, 5}, {5, 1, 3}, {3, 5, 1}, {5, 3, 1}, {3, 1, 5}, {1, 5, 3}};
  for (uint32_t flags : {0u, kTernaryFlagCounterClockwise}) {
    // Orientations 0 and 7 lie outside the valid 1 to 6 and are expected to behave like 1.
    for (int16_t o = 0; o <= 7; ++o) {
      Make({}, flags, kTernaryChartType, 0, kFrame, o);
      TriPoints tri;
      ASSERT_EQ(SetupTernaryTriangle(&tri), kStatusOK);
      const int16_t* want = table[(o >= 1 && o <= 6) ? o - 1 : 0];
      // sideCodes counts from 0 and sides from 1. TernaryGeometricSide gives the column of the
      // table for a side, so one table serves both directions.
      for (int side = 1; side <= 3; ++side)
        EXPECT_EQ(SideAxisNumber(tri.sideCodes[side - 1]), want[TernaryGeometricSide(side)])
            << "orientation " << o << " flags " << flags << " side " << side;
      // The right side runs from P0 to P1 either way; with the flag it climbs to the apex.
      const bool reversed = flags != 0;
      // v is 0 at the apex and 25600 on the base, so P0 and P1 trade heights with the flag, while
      // P3 stays at the left edge.
      EXPECT_EQ(tri.p[1].v, reversed ? 0 : 25600);
      EXPECT_EQ(tri.p[0].v, reversed ? 25600 : 0);
      EXPECT_EQ(tri.p[3].h, 0);
    }
  }
  // The codes 0, 768 and 1536 mean axes 1, 3 and 5; another value, here 256, gives 0, which is no
  // axis.
  EXPECT_EQ(SideAxisNumber(0), 1);
  EXPECT_EQ(SideAxisNumber(768), 3);
  EXPECT_EQ(SideAxisNumber(1536), 5);
  EXPECT_EQ(SideAxisNumber(256), 0);
}

TEST_F(TernaryChart, MirroredSidesKeepTheirAxesButGrowTheOtherWay) {
  // X alone sits at the end of side 1: the bottom-right corner, or with the flag the apex.
  for (uint32_t flags : {0u, kTernaryFlagCounterClockwise}) {
    // Point 1 is pure X and point 2 pure Z, so each symbol sits on a vertex. With the flag X moves
    // from the bottom right to the apex and Z from the apex to the bottom left, which leaves the
    // bottom right for Y.
    Make({{1, 0, 0}, {0, 0, 1}}, flags | kTernaryFlagNoFrameParts);
    ASSERT_EQ(DrawTernaryChart(), kStatusOK);
    const LPoint x = OriginIn(Line(-21, 1, 1)), z = OriginIn(Line(-21, 1, 2));
    if (flags) {
      EXPECT_EQ(x.v, 0);
      EXPECT_EQ(x.h, 25600);
      // Z stays on the left side, whose 1 end is now the bottom-left corner.
      EXPECT_EQ(z.v, 25600);
      EXPECT_EQ(z.h, 0);
    } else {
      EXPECT_EQ(x.v, 25600);
      EXPECT_EQ(x.h, 51200);
      EXPECT_EQ(z.v, 0);
      EXPECT_EQ(z.h, 25600);
    }
  }
}

TEST_F(TernaryChart, RowsThatCannotBePlacedMakeNothing) {
  // The first row lacks X, the second has the sum 0 and so no fractions, and the third has a
  // negative part. Only (1, 2, 3) can be placed.
  Make({{NAN, 1, 1}, {0, 0, 0}, {1, -1, 1}, {1, 2, 3}}, kTernaryFlagNoFrameParts);
  ASSERT_EQ(DrawTernaryChart(), kStatusOK);
  const std::vector<std::string> symbols = Lines(-21);
  ASSERT_EQ(symbols.size(), 1u);
  // The drawn point keeps its own number, 4: rows that are skipped do not shift the numbering of
  // later ones.
  EXPECT_NE(symbols[0].find(Key(-21, 1, 4)), std::string::npos);
  EXPECT_EQ(Count(), 1);
}

TEST_F(TernaryChart, PercentRowsGetTheRestOfOneAsTheirThirdValue) {
  // The third value is 1 - x - y: 0.5 for the first row but -0.2 for the other two, which are left
  // out because a part would be negative.
  Make({{0.3, 0.2}, {0.7, 0.5}, {1.2, 0}}, kTernaryFlagNoFrameParts, kPercentTernaryChartType);
  Labels();
  ASSERT_EQ(DrawPercentTernaryChart(), kStatusOK);
  // The percent mode is state shared by both draws, so it has to be off again after this one, or a
  // plain chart drawn next would be computed as percent.
  EXPECT_FALSE(TernaryPercentState());
  const std::vector<std::string> symbols = Lines(-21);
  ASSERT_EQ(symbols.size(), 1u);
  EXPECT_NE(symbols[0].find(Key(-21, 1, 1)), std::string::npos);
  // (0.3, 0.2, 0.5) on the 25600 x 51200 frame.
  const LPoint at = OriginIn(symbols[0]);
  // v = (0.3 + 0.2) * 25600 = 12800 and h = 0.3 * 51200 + 0.5 * 25600 = 28160. The tolerance of 1
  // allows for a floating-point result just under the whole number being cut.
  EXPECT_NEAR(at.v, 12800, 1);
  EXPECT_NEAR(at.h, 28160, 1);
  const std::string label = Line(-45, 1, 1);
  ASSERT_FALSE(label.empty());
  // No cell holds 0.5, so finding it in the label shows that the derived value is printed.
  EXPECT_NE(label.find("0.5"), std::string::npos) << label;
}

TEST_F(TernaryChart, AFailingPercentDrawLeavesTheNextDrawPlain) {
  // A percent chart whose layout record can be neither read nor defaulted fails its draw.
  pwfake::HarnessChart chart;
  // The chart is made directly, because Make would store a layout record and the read could then
  // not fail.
  chart.id = ++lastId_;
  chart.type = kPercentTernaryChartType;
  ASSERT_EQ(harness().MakeChart(chart), kStatusOK);
  harness().SetNoDefault(kTernaryLayoutRecordId, 0, 0);
  // The status of the failed read reaches the caller, and the percent mode has to be cleared on
  // this path too.
  EXPECT_EQ(DrawPercentTernaryChart(), 4101);
  EXPECT_FALSE(TernaryPercentState());
  // A plain chart with (1, 1, 2) reads its third column: read as percent the row would be skipped.
  Make({{1, 1, 2}}, kTernaryFlagNoFrameParts);
  ASSERT_EQ(DrawTernaryChart(), kStatusOK);
  EXPECT_EQ(Lines(-21).size(), 1u);
}

TEST_F(TernaryChart, SymbolCharacterMinusOneGivesNoSymbolAndNoLabel) {
  for (int16_t symbol : {int16_t('A'), int16_t(-1)}) {
    Make({{1, 1, 1}, {1, 2, 1}}, kTernaryFlagNoFrameParts);
    Labels();
    // Replaces the symbol defaults that Make has set. The size stays 9 and only the character
    // differs, so a change in the result comes from the character alone.
    for (int16_t p : {1, 2}) harness().SetDefault(-21, 1, p, RecordBytes(40).U8(2, 9).I16(8, symbol));
    ASSERT_EQ(DrawTernaryChart(), kStatusOK);
    // With 'A' the two points give two symbols and two labels, four objects; with -1 the list
    // stays empty, although labels are asked for.
    const size_t expected = symbol == -1 ? 0 : 2;
    EXPECT_EQ(Lines(-21).size(), expected) << symbol;
    EXPECT_EQ(Lines(-45).size(), expected) << symbol;
    EXPECT_EQ(Count(), int16_t(2 * expected)) << symbol;
  }
}

// The size is a signed 16-bit value, so 32767 is its ceiling. The small 'A' gives its plain width,
// while the large 'W' is there to reach the limit.
TEST_F(TernaryChart, TheSymbolSizeIsItsCharacterWidthStoppingAtTheLargest) {
  struct Case {
    char16_t symbol;
    int8_t size;
  } cases[] = {{u'A', 9}, {u'W', 127}};
  for (const Case& c : cases) {
    Make({{1, 1, 1}}, kTernaryFlagNoFrameParts);
    harness().SetDefault(-21, 1, 1, RecordBytes(40).U8(2, uint8_t(c.size)).I16(8, int16_t(c.symbol)));
    ASSERT_EQ(DrawTernaryChart(), kStatusOK);
    Handle list = CurrentChart().objectList;
    const ObjectRecord* r = ObjectRecordAt(list, ObjectListHeaderOf(list)->head);
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->kind, kKindSymbol);
    const char16_t text[2] = {c.symbol, 0};
    const MeasureFont font{0, c.size};
    int32_t width = 0, height = 0;
    // Measuring with a library routine at run time makes the expected width follow the fonts at
    // hand, so no fixed number has to be kept.
    MeasureStringGdip(text, &font, &width, &height);
    // The size sits in the low 16 bits of data2 and is read back as signed, so a value past the
    // ceiling would come out negative.
    const int16_t size = int16_t(uint16_t(r->data2));
    // A 127-point W is wider than 128 points: its size would turn negative.
    EXPECT_EQ(size, std::min(width, 32767)) << char(c.symbol);
    EXPECT_GT(size, 0);
  }
}

TEST_F(TernaryChart, PointLabelsMoveByTheirOffsetAndHiddenOnesKeepNoId) {
  // Draws a chart of one point and returns the last object in the list, the label, which is made
  // after its symbol. Returning a copy keeps it usable when the next call makes another chart.
  // Byte 32 of record 76 chooses the label's place; the -45 record holds the shift, horizontal at
  // 44 and vertical at 48.
  auto label = [&](int8_t position, int32_t dh, int32_t dv) {
    Make({{2, 2, 4}}, kTernaryFlagNoFrameParts);
    Put(76, 0, RecordBytes(60).U8(32, uint8_t(position)).U8(33, 1).I16(52, 1).I16(58, 1));
    Put(-45, 1, RecordBytes(60).I32(44, dh).I32(48, dv), 1);
    EXPECT_EQ(DrawTernaryChart(), kStatusOK);
    Handle list = CurrentChart().objectList;
    const ObjectRecord* r = ObjectRecordAt(list, ObjectListHeaderOf(list)->tail);
    return r ? *r : ObjectRecord{};
  };
  const ObjectRecord still = label(2, 0, 0), moved = label(2, 1000, 2000);
  EXPECT_EQ(still.kind, kKindChartText);
  EXPECT_EQ(still.elementId, -45);
  EXPECT_EQ(moved.bounds.left - still.bounds.left, 1000);
  EXPECT_EQ(moved.bounds.top - still.bounds.top, 2000);
  // Position 20 gives a hidden label. Its element id is -1, yet chartId and chartPart still carry
  // the series 1 and the point 1. This is the third chart made in the test, so chartId here is not
  // the id that was given to MakeChart.
  const ObjectRecord hidden = label(20, 0, 0);
  EXPECT_EQ(hidden.kind, kKindHiddenChartText);
  EXPECT_EQ(hidden.elementId, -1);
  EXPECT_EQ(hidden.chartId, 1);
  EXPECT_EQ(hidden.chartPart, 1);
}

TEST_F(TernaryChart, APointMakesItsSymbolAndThreeDropLines) {
  Make({{2, 2, 4}, {1, 0, 0}}, kTernaryFlagNoFrameParts, kTernaryChartType, kTernaryDropLines);
  ASSERT_EQ(DrawTernaryChart(), kStatusOK);
  const std::string symbol = Line(-21, 1, 1);
  EXPECT_NE(symbol.find("kind=31 " + Key(-21, 1, 1) + " flags=0x10000020"), std::string::npos) << symbol;
  const LPoint at = OriginIn(symbol);
  EXPECT_EQ(at.v, 12800);
  EXPECT_EQ(at.h, 25600);
  const std::vector<std::string> drops = Lines(-67);
  ASSERT_EQ(drops.size(), 1u) << "a point on a vertex gets none";
  // One object holds three segments that meet at the point (12800, 25600). Their feet lie at each
  // value's fraction along a side: X 0.25 down the right side from the apex, (6400, 32000); Y 0.25
  // along the base from the right corner, (25600, 38400); Z 0.5 up the left side from the left
  // corner, (12800, 12800).
  EXPECT_EQ(drops[0],
            "kind=24 key=(-67,1,1) flags=0x00002000 bounds=(6400,12800,25600,38400) points=6:(6400,32000) "
            "(12800,25600) (25600,38400) (12800,25600) (12800,12800) (12800,25600)");
}

TEST_F(TernaryChart, WithoutFramePartsOnlySymbolsLabelsAndDropLinesAreMade) {
  // Both charts get the same grid, tick and title records, so the flag alone accounts for the
  // missing parts in the second one.
  for (uint32_t flags : {uint32_t(kTernaryFlagBackground), kTernaryFlagBackground | kTernaryFlagNoFrameParts}) {
    Make({{2, 2, 4}}, flags, kTernaryChartType, kTernaryDropLines);
    Labels();
    Ticks(0.5);
    for (int16_t a : {1, 3, 5}) {
      Put(-3, a, RecordBytes(40).U32(32, 8).I16(36, 1));
      Put(-5, a, RecordBytes(40).U32(32, 1));
      Put(-42, a, RecordBytes(184).I16(40, 'T'));
    }
    ASSERT_EQ(DrawTernaryChart(), kStatusOK);
    std::vector<int16_t> ids;
    Handle list = CurrentChart().objectList;
    // Follows the next links from the head, a negative index ending the chain, so the ids come out
    // in list order whatever the record indices are.
    for (int16_t i = ObjectListHeaderOf(list)->head; i >= 0; i = ObjectRecordAt(list, i)->next)
      ids.push_back(ObjectRecordAt(list, i)->elementId);
    if (flags & kTernaryFlagNoFrameParts) {
      EXPECT_EQ(ids, (std::vector<int16_t>{-67, -21, -45}));
    } else {
      // Background, ticks, grids and axis lines, the point, then tick labels and titles.
      ASSERT_GE(ids.size(), 13u);
      // Places 0 to 12 are one background, nine frame parts and the three objects of the point.
      // How many tick labels follow is left open, which is why the title is looked for from the
      // end.
      EXPECT_EQ(ids[0], -73);
      EXPECT_EQ(std::vector<int16_t>(ids.begin() + 1, ids.begin() + 10),
                (std::vector<int16_t>{-5, -5, -5, -3, -3, -3, -2, -2, -2}));
      EXPECT_EQ(std::vector<int16_t>(ids.begin() + 10, ids.begin() + 13), (std::vector<int16_t>{-67, -21, -45}));
      EXPECT_EQ(ids.back(), -42);
    }
  }
}

TEST_F(TernaryChart, SyncCopiesAxisOneIntoThreeAndFiveKeepingTheirLines) {
  Make();
  Put(kAxisRecordId, 1, pwtest::AxisBytes({.start = 0, .end = 1, .step = 0.25}).U8(0, 11));
  // Bytes 0 and 31 are the first and last of the 32 that belong to the line, so marking both shows
  // that the copy begins right after them. The marks 11, 33 and 55 tell whose line a record ends
  // up with.
  Put(kAxisRecordId, 3, pwtest::AxisBytes({.start = 5, .end = 9, .step = 1}).U8(0, 33).U8(31, 34));
  Put(kAxisRecordId, 5, pwtest::AxisBytes({.start = 5, .end = 9, .step = 1}).U8(0, 55));
  ASSERT_EQ(SyncTernaryAxes(), kStatusOK);
  AxisRecord one{}, three{}, five{};
  ASSERT_EQ(GetChartRecord(kAxisRecordId, 1, 0, &one, sizeof one), kStatusOK);
  ASSERT_EQ(GetChartRecord(kAxisRecordId, 3, 0, &three, sizeof three), kStatusOK);
  ASSERT_EQ(GetChartRecord(kAxisRecordId, 5, 0, &five, sizeof five), kStatusOK);
  EXPECT_EQ(three.lineAttributes[0], 33);
  EXPECT_EQ(three.lineAttributes[31], 34);
  EXPECT_EQ(five.lineAttributes[0], 55);
  // From byte 32 on the records must be equal to their last byte, which includes axis 1's range of
  // 0 to 1 in place of 5 to 9.
  EXPECT_EQ(std::memcmp(reinterpret_cast<const uint8_t*>(&three) + 32, reinterpret_cast<const uint8_t*>(&one) + 32,
                        sizeof one - 32),
            0);
  EXPECT_EQ(std::memcmp(reinterpret_cast<const uint8_t*>(&five) + 32, reinterpret_cast<const uint8_t*>(&one) + 32,
                        sizeof one - 32),
            0);
}

// Goes through the general axis set-up instead of calling SyncTernaryAxes, so it also covers that
// both types are handled there. Axis 3 begins with the step 0.5 and must end with axis 1's 0.25,
// while its own line byte 33 stays.
TEST_F(TernaryChart, TheAxisSetUpSharesAxisOneWithTheOtherSides) {
  for (int16_t type : {kTernaryChartType, kPercentTernaryChartType}) {
    Make({}, 0, type);
    Put(kAxisRecordId, 1, pwtest::AxisBytes({.start = 0, .end = 1, .step = 0.25, .flags = 0x4}));
    Put(kAxisRecordId, 3, pwtest::AxisBytes({.start = 0, .end = 1, .step = 0.5, .flags = 0x4}).U8(0, 33));
    ASSERT_EQ(SetUpAxisRanges(0), kStatusOK) << type;
    AxisRecord three{};
    ASSERT_EQ(GetChartRecord(kAxisRecordId, 3, 0, &three, sizeof three), kStatusOK);
    const double step = three.majorStep;
    EXPECT_EQ(step, 0.25) << type;
    EXPECT_EQ(three.lineAttributes[0], 33) << type;
  }
}

TEST_F(TernaryChart, GridLinesJoinEachTickToTheNextSide) {
  Make();
  // One of the six entries is minor, so the major grid has five lines, or 10 points, and the minor
  // grid six, or 12 points.
  std::vector<pwfake::HarnessTick> ticks{{0}, {0.125, false}, {0.25}, {0.5}, {0.75}, {1}};
  ASSERT_EQ(harness().PutTickList(1, ticks), kStatusOK);
  Put(-3, 1, RecordBytes(40).U32(32, 8).I16(36, 1));
  // Not in use, or in use but not shown: nothing.
  Put(-3, 3, RecordBytes(40).U32(32, 8));
  Put(-3, 5, RecordBytes(40).I16(36, 1));
  TriPoints tri;
  ASSERT_EQ(SetupTernaryTriangle(&tri), kStatusOK);
  ASSERT_EQ(MakeTernaryGridLines(&tri), kStatusOK);
  const std::vector<std::string> major = Lines(-3);
  ASSERT_EQ(major.size(), 1u);
  // Each pair of points is a line along which X keeps the tick's value. For 0.25 it runs from a
  // quarter of the way down the right side, (6400, 32000), to 0.25 * 51200 = 12800 on the base. At
  // 1 both ends are the bottom-right corner.
  EXPECT_EQ(major[0],
            "kind=24 key=(-3,1,0) flags=0x00002000 bounds=(0,0,25600,51200) points=10:(0,25600) (25600,0) "
            "(6400,32000) (25600,12800) (12800,38400) (25600,25600) (19200,44800) (25600,38400) (25600,51200) "
            "(25600,51200)");
  EXPECT_TRUE(Lines(-4).empty());
  // The minor grid takes every entry, the minor one too.
  ClearObjects();
  Put(-4, 1, RecordBytes(40).U32(32, 8).I16(36, 1));
  ASSERT_EQ(MakeTernaryGridLines(&tri), kStatusOK);
  const std::string minor = Line(-4, 1, 0);
  EXPECT_NE(minor.find("points=12:(0,25600) (25600,0) (3200,28800) (25600,6400) "), std::string::npos) << minor;
  // A shown grid on an axis without a tick list fails with the store's status.
  ClearObjects();
  Put(-3, 3, RecordBytes(40).U32(32, 8).I16(36, 1));
  EXPECT_EQ(MakeTernaryGridLines(&tri), kStatusNotFound);
  EXPECT_EQ(Lines(-3).size(), 1u) << "the failed side's object is released";
  // Axis 1 has its tick list, so its major and minor grids are made and stay; only the object
  // begun for axis 3 is gone.
  EXPECT_EQ(Count(), 2);
}

TEST_F(TernaryChart, TickMarksPointOutAlongTheSideBeforeOrSquare) {
  // Flag 1 draws the outer part of a tick, 2 the inner part and 3 both. A slanted tick at the apex
  // continues the line of the left side: 1024 / sqrt(2) = 724.08 up and to the right, and inward
  // 25600 - 724.08 is cut to 24875. A square tick there is level and 1024 long.
  struct Case {
    uint32_t flags;
    int32_t options;
    const char* points;  // of the first tick, "" for no object
  } cases[] = {
      {1, 0, "(0,25600) (-724,26324) "},
      {1, kTernarySquareTicks, "(0,25600) (0,26624) "},
      {3, 0, "(0,25600) (-724,26324) (0,25600) (724,24875) "},
      {2, kTernarySquareTicks, "(0,25600) (0,24576) "},
      {0, 0, ""},
  };
  for (const Case& c : cases) {
    Make({}, 0, kTernaryChartType, c.options);
    Ticks(0.5, {1});
    Put(-5, 1, RecordBytes(40).U32(32, c.flags));
    // The 1024 at byte 0 is the length that major ticks take; all ticks made here are major, so
    // the 512 is not used by them.
    Put(-62, 1, RecordBytes(16).I32(0, 1024).I32(4, 512));
    TriPoints tri;
    ASSERT_EQ(SetupTernaryTriangle(&tri), kStatusOK);
    ASSERT_EQ(MakeTernaryTickMarks(&tri), kStatusOK);
    const std::string line = Line(-5, 1, 0);
    if (!*c.points) {
      EXPECT_TRUE(line.empty()) << line;
      continue;
    }
    // The text after the colon that follows the point count is compared, and only as far as the
    // expected string goes, so the later ticks do not matter.
    const size_t at = line.find("points=");
    ASSERT_NE(at, std::string::npos) << c.flags;
    EXPECT_EQ(line.substr(line.find(':', at) + 1, std::strlen(c.points)), c.points) << c.flags << " " << c.options;
  }
  // Square ticks on the base go straight down.
  Make({}, 0, kTernaryChartType, kTernarySquareTicks);
  Ticks(0.5, {3});
  Put(-5, 3, RecordBytes(40).U32(32, 1));
  Put(-62, 3, RecordBytes(16).I32(0, 1024));
  TriPoints tri;
  ASSERT_EQ(SetupTernaryTriangle(&tri), kStatusOK);
  ASSERT_EQ(MakeTernaryTickMarks(&tri), kStatusOK);
  // Axis 3 starts at the bottom-right corner, so its first tick leaves from there, and 25600 +
  // 1024 = 26624 is straight below.
  EXPECT_NE(Line(-5, 3, 0).find("(25600,51200) (26624,51200) "), std::string::npos) << Line(-5, 3, 0);
}

TEST_F(TernaryChart, DistanceFromLine) {
  struct Case {
    LPoint a, b, p;
    int32_t expected;
  } cases[] = {
      {{0, 0}, {0, 100}, {50, 30}, 50},
      {{0, 0}, {100, 100}, {100, 0}, 70},
      {{0, 5}, {100, 5}, {40, 45}, 40},  // a vertical side: the horizontal distance
      {{0, 0}, {100, 100}, {50, 50}, 0},
  };
  // The distance is cut to a whole number: in the second case it is 100 / sqrt(2) = 70.71, giving
  // 70. A point on the line gives 0.
  for (const Case& c : cases) EXPECT_EQ(DistanceFromLine(c.a, c.b, c.p), c.expected) << c.expected;
}

TEST_F(TernaryChart, TickLabelsForMajorEntriesWithTheirFormatsStored) {
  Make();
  std::vector<pwfake::HarnessTick> ticks{{0}, {0.25, false}, {0.5}, {0.75, false}, {1}};
  ASSERT_EQ(harness().PutTickList(1, ticks), kStatusOK);
  // Only side 1 has its tick labels on. Sides 3 and 5 are hidden, so the call succeeds although
  // only axis 1 has been given a tick list.
  Put(-98, 1, RecordBytes(40).I16(4, 1).I16(6, 1));
  Put(-98, 3, RecordBytes(40).U32(0, 0x8000).I16(6, 1));
  Put(-98, 5, RecordBytes(40).U32(0, 0x8000).I16(6, 1));
  // Title text on the side is what makes the routine measure how far the labels reach; the last
  // part of the test takes it away again.
  Put(-42, 1, RecordBytes(184).I16(40, 'X'));
  // The store's lock state comes back as it was.
  const SInt8 before = pwml_HGetState(CurrentChart().tickStore);
  TriPoints tri;
  ASSERT_EQ(SetupTernaryTriangle(&tri), kStatusOK);
  ASSERT_EQ(MakeTernaryTickLabels(&tri), kStatusOK);
  EXPECT_EQ(pwml_HGetState(CurrentChart().tickStore), before);
  const std::vector<std::string> labels = Lines(-44);
  // Labels are numbered by their entry's place in the tick list, minor entries counted, so the
  // major values 0, 0.5 and 1 carry the numbers 1, 3 and 5.
  ASSERT_EQ(labels.size(), 3u);
  EXPECT_NE(labels[0].find(Key(-44, 1, 1)), std::string::npos);
  EXPECT_NE(labels[1].find(Key(-44, 1, 3)), std::string::npos);
  EXPECT_NE(labels[2].find(Key(-44, 1, 5)), std::string::npos);
  EXPECT_NE(labels[1].find("text=\"0.5\""), std::string::npos) << labels[1];
  // Every entry's format record is stored, the minor ones too; none on the hidden sides.
  uint8_t format[48];
  for (int16_t k = 1; k <= 5; ++k) EXPECT_EQ(GetChartRecord(-44, 1, k, format, sizeof format), kStatusOK) << k;
  EXPECT_EQ(GetChartRecord(-44, 3, 1, format, sizeof format), kStatusChartRecordAbsent);
  // The labels lie outside the right side, and the side's title will clear them.
  EXPECT_GT(tri.labelExtents[0], 0);
  for (const std::string& l : labels) {
    const LRect b = BoundsIn(l);
    EXPECT_GT(b.left, 25600) << l;
  }
  // Without title text the extent is not measured.
  ClearObjects();
  Put(-42, 1, RecordBytes(184));
  // tri still holds the positive extent of the first pass, so the 0 expected below shows that the
  // value is reset and not merely left alone.
  ASSERT_EQ(SetupTernaryTriangle(&tri), kStatusOK);
  ASSERT_EQ(MakeTernaryTickLabels(&tri), kStatusOK);
  EXPECT_EQ(tri.labelExtents[0], 0);
  EXPECT_EQ(Lines(-44).size(), 3u);
}

TEST_F(TernaryChart, TitlesAlongTheSidesOrAtTheVertices) {
  Make();
  for (int16_t a : {1, 3, 5}) Put(-98, a, RecordBytes(40).U32(0, 0x8000).I16(6, 1));
  Put(-42, 1, RecordBytes(184).I16(40, 'X'));
  Put(-42, 5, RecordBytes(184).I16(40, 'Z'));
  // Hidden, or without text: no title.
  Put(-98, 3, RecordBytes(40).U32(0, 0xC000).I16(6, 1));
  // Side 3 does have text, so it is the flags 0xC000, against 0x8000 for the others, that keep its
  // title away.
  Put(-42, 3, RecordBytes(184).I16(40, 'Y'));
  TriPoints tri;
  ASSERT_EQ(SetupTernaryTriangle(&tri), kStatusOK);
  ASSERT_EQ(MakeTernaryAxisTitles(&tri), kStatusOK);
  ASSERT_EQ(Lines(-42).size(), 2u);
  EXPECT_TRUE(Line(-42, 3, 0).empty());
  // Side 1's title starts 4096 (no tick labels) out from the side's middle, square to it.
  const LRect one = BoundsIn(Line(-42, 1, 0));
  // The middle of side 1 is (12800, 38400). The side slopes at 45 degrees, so 4096 square to it is
  // 4096 / sqrt(2) = 2896 to the right and as much up.
  EXPECT_EQ(one.left, 38400 + 2896);
  EXPECT_LT(one.top, 12800);

  // At the vertices the apex title stays clear above whatever is higher than the apex.
  Make({}, 0, kTernaryChartType, kTernaryTitlesAtVertices);
  // Only axis 5 is shown, the one whose title goes to the apex, so the other titles play no part
  // in the bounds.
  for (int16_t a : {1, 3, 5}) Put(-98, a, RecordBytes(40).U32(0, a == 5 ? 0x8000 : 0xC000).I16(6, 1));
  Put(-42, 5, RecordBytes(184).I16(40, 'Z'));
  int16_t high = -1;
  Handle list = CurrentChart().objectList;
  high = SetObjectKindAndProc(nullptr, list, kKindLine, 0);
  ASSERT_GE(high, 0);
  // A line object reaching up to v -5000, above the apex at 0. Up is negative, so the title's
  // bottom has to be at -5000 or less.
  ObjectRecordAt(list, high)->bounds = {-5000, 20000, -4000, 30000};
  ASSERT_EQ(SetupTernaryTriangle(&tri), kStatusOK);
  ASSERT_EQ(MakeTernaryAxisTitles(&tri), kStatusOK);
  const LRect apex = BoundsIn(Line(-42, 5, 0));
  EXPECT_LE(apex.bottom, -5000);
  EXPECT_LT(apex.left, 25600);
  EXPECT_GT(apex.right, 25600);

  // The bottom vertices' titles go below and outside what was made, 1024 further away from the
  // middle of the side before; on the left the gap is 2024.
  Make({}, 0, kTernaryChartType, kTernaryTitlesAtVertices);
  for (int16_t a : {1, 3, 5}) {
    Put(-98, a, RecordBytes(40).U32(0, 0x8000).I16(6, 1));
    Put(-42, a, RecordBytes(184).I16(40, 'V'));
  }
  // Make has started another chart with its own object list, so the handle from before must not be
  // used here.
  list = CurrentChart().objectList;
  high = SetObjectKindAndProc(nullptr, list, kKindLine, 0);
  ASSERT_GE(high, 0);
  // These bounds set the titles' starting points: 30000 + 1024 = 31024 is the top of both, 60000 +
  // 1024 = 61024 the place of the right one and 20000 - 2024 = 17976 that of the left one.
  ObjectRecordAt(list, high)->bounds = {-5000, 20000, 30000, 60000};
  ASSERT_EQ(SetupTernaryTriangle(&tri), kStatusOK);
  ASSERT_EQ(MakeTernaryAxisTitles(&tri), kStatusOK);
  // (31024, 61024) moved away from (12800, 12800); (31024, 17976) away from (12800, 38400).
  const LRect right = BoundsIn(Line(-42, 1, 0)), left = BoundsIn(Line(-42, 3, 0));
  // From (12800, 12800) to (31024, 61024) is 18224 down and 48224 across, a length of about 51553.
  // Going 1024 further along that line adds 361.98 and 957.9, which are cut to give 31385 and
  // 61981. The title is centred on the second number.
  EXPECT_EQ(right.top, 31385);
  EXPECT_NEAR((right.left + right.right) / 2, 61981, 1);
  // Here the line runs 18224 down and 20424 to the left, so the 1024 splits into about 682 down
  // and 764 leftward.
  EXPECT_EQ(left.top, 31705);
  EXPECT_NEAR((left.left + left.right) / 2, 17211, 1);
}

TEST_F(TernaryChart, TitleDirections) {
  double s = 0, c = 0;
  // The outputs are the sine and cosine of the text's angle. Text along a leftward line would
  // stand on its head with the cosine -1, so the next case expects 1 again.
  TernaryTitleDirection({0, 0}, {0, 100}, 0, &s, &c);
  EXPECT_DOUBLE_EQ(s, 0);
  EXPECT_DOUBLE_EQ(c, 1);
  TernaryTitleDirection({0, 0}, {0, -100}, 0, &s, &c);
  EXPECT_DOUBLE_EQ(c, 1) << "leftward reads turned round";
  // A line straight up or down has no horizontal part, and the text then stays level, cosine 1,
  // both with and without titles at the vertices.
  TernaryTitleDirection({0, 0}, {-100, 0}, kTernaryTitlesParallel, &s, &c);
  EXPECT_DOUBLE_EQ(s, 0);
  EXPECT_DOUBLE_EQ(c, 1);
  TernaryTitleDirection({0, 0}, {100, 0}, kTernaryTitlesParallel, &s, &c);
  EXPECT_DOUBLE_EQ(c, 1) << "straight below";
  TernaryTitleDirection({0, 0}, {100, 0}, kTernaryTitlesParallel | kTernaryTitlesAtVertices, &s, &c);
  EXPECT_DOUBLE_EQ(c, 1);
  TernaryTitleDirection({0, 0}, {-100, 0}, kTernaryTitlesParallel | kTernaryTitlesAtVertices, &s, &c);
  EXPECT_DOUBLE_EQ(c, 1) << "straight above";
}

TEST_F(TernaryChart, DefaultsAndDeclaredRecords) {
  Make();
  // Calls a defaults routine directly, with no record store between. The buffer is cleared first,
  // so bytes the routine does not fill read as 0 and leave nothing over from the record asked for
  // before.
  auto ask = [](TypeDefaults op, int16_t id, int16_t sub, uint8_t* buffer, int32_t length) {
    std::memset(buffer, 0, size_t(length));
    ChartRecordRequest r{id, sub, 0, buffer, length, 0, 0, 0};
    return op(&r);
  };
  uint8_t b[216];
  ASSERT_EQ(ask(TernaryDefaults, 1, 0, b, 80), kStatusOK);
  // The first record begins with the type's number. The flags of the two types differ only in the
  // bit 0x100, which the percent chart does not have.
  EXPECT_EQ(pwbytes::GetI16LE(b), 30);
  EXPECT_EQ(pwbytes::GetU32LE(b + 4), 0x188u);
  ASSERT_EQ(ask(PercentTernaryDefaults, 1, 0, b, 80), kStatusOK);
  EXPECT_EQ(pwbytes::GetI16LE(b), 42);
  EXPECT_EQ(pwbytes::GetU32LE(b + 4), 0x88u);
  ASSERT_EQ(ask(PercentTernaryDefaults, -2, 3, b, 216), kStatusOK);
  EXPECT_EQ(pwbytes::GetU32LE(b + 32), 0x2004u);
  EXPECT_EQ(pwbytes::GetF64LE(b + 40), 1.0);
  EXPECT_EQ(pwbytes::GetF64LE(b + 56), 0.0);
  EXPECT_EQ(pwbytes::GetF64LE(b + 72), 0.2);
  EXPECT_EQ(pwbytes::GetI16LE(b + 82), 4);
  EXPECT_EQ(pwbytes::GetI16LE(b + 112), 1);
  ASSERT_EQ(ask(TernaryDefaults, -5, 1, b, 40), kStatusOK);
  EXPECT_EQ(pwbytes::GetU32LE(b + 32), 1u);
  EXPECT_EQ(pwbytes::GetI16LE(b + 6), 128);
  ASSERT_EQ(ask(TernaryDefaults, -6, 1, b, 40), kStatusOK);
  EXPECT_EQ(pwbytes::GetI16LE(b + 6), 64);

  // The layout: labels along their ticks unless the preferences say otherwise.
  Handle saved = SetPrefsHandle(nullptr);
  // With no preferences at all the built-in layout holds: orientation 1 and the option value 2.
  ASSERT_EQ(ask(TernaryDefaults, kTernaryLayoutRecordId, 0, b, 8), kStatusOK);
  EXPECT_EQ(pwbytes::GetI16LE(b), 1);
  EXPECT_EQ(pwbytes::GetI32LE(b + 4), 2);
  Handle prefs = pwml_NewHandleClear(16);
  // The bit 0x4 at byte 4 of the preferences is what switches that option off, so the value read
  // below becomes 0.
  pwbytes::PutU32LE(*prefs + 4, 0x4);
  SetPrefsHandle(prefs);
  ASSERT_EQ(ask(TernaryDefaults, kTernaryLayoutRecordId, 0, b, 8), kStatusOK);
  EXPECT_EQ(pwbytes::GetI32LE(b + 4), 0);
  // The old preferences go back before the test's own handle is disposed, so the global setting
  // never refers to a freed block.
  SetPrefsHandle(saved);
  pwml_DisposeHandle(prefs);

  // The types are in the tables.
  EXPECT_EQ(GetTypeDraw(30), DrawTernaryChart);
  EXPECT_EQ(GetTypeDraw(42), DrawPercentTernaryChart);
  EXPECT_EQ(GetTypeDeclare(42), DeclareTernaryRecords);
  ResetChartTypeTables();
  // Read after the reset, so both types' defaults have to be part of what the reset puts in place
  // and not a later addition.
  EXPECT_EQ(GetTypeDefaults(30), TernaryDefaults);
  EXPECT_EQ(GetTypeDefaults(42), PercentTernaryDefaults);
}

TEST_F(TernaryChart, DeclareMakesItsRecordsInOrder) {
  Make();
  ASSERT_EQ(DeclareTernaryRecords(), kStatusOK);
  // This loop checks only that the records exist; the order shows in the second half, where a
  // failure part of the way through decides what has been made.
  const int16_t keys[][2] = {{1, 0},  {-2, 3}, {-2, 1}, {-2, 5}, {-3, 3}, {-4, 1},
                             {-3, 1}, {-5, 3}, {-5, 1}, {-6, 1}, {-43, 3}};
  uint8_t b[216];
  for (const auto& k : keys) EXPECT_EQ(GetChartRecord(k[0], k[1], 0, b, 40), kStatusOK) << k[0] << "/" << k[1];
  // A failing declaration stops the list there.
  Make();
  // Takes the default away from (-3, 3), the fifth entry of the list, so that declaring it cannot
  // succeed.
  harness().SetNoDefault(-3, 3, 0);
  EXPECT_EQ(DeclareTernaryRecords(), 4101);
  EXPECT_EQ(GetChartRecord(-2, 5, 0, b, 216), kStatusOK);
  // (-4, 1) comes directly after the failing entry in the order, so its absence shows that the
  // work ended there.
  EXPECT_EQ(GetChartRecord(-4, 1, 0, b, 40), kStatusChartRecordAbsent);
}

}  // namespace

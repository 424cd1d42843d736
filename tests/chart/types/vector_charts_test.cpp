// Vector charts (43, 44, 50): where each arrow starts and ends by XY mode, angle, anchor and
// options, the reference lengths they store, the equal axis scales, and the types' defaults.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "chart/axis_record.h"
#include "chart/chart_settings_store.h"
#include "chart/chart_type_tables.h"
#include "chart/current_chart.h"
#include "chart/engine/axis_mapping.h"
#include "chart/engine/axis_scale.h"
#include "chart/engine/data_params.h"
#include "chart/types/vector_chart.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "tests/chart/engine/axis_fixture.h"
#include "tests/fakes/chart/chart_harness.h"

namespace {

using pwfake::HarnessChart;
using pwfake::RecordBytes;
using pwtest::AxisBytes;

// Make takes this as its default flags, so a test that passes flags of its own replaces it and has
// to OR it back in, as ArrowsThatAreNotMade and EqualAxisScales do.
constexpr uint32_t kNoFrameParts = 0x4000;

// One arrow as it was put in the object list. The direction is kept: start may lie below or to the
// right of end, as in an upward arrow from (25600,3200) to (19200,3200).
struct Arrow {
  int16_t series, point;
  uint32_t flags;
  LPoint start, end;
};

// The four columns of one type-44 point, or the magnitude and angle of a type-50 one.
struct Row {
  // Only the last two columns default to NAN. A {3, 0} row is therefore complete for type 50,
  // while type 44 would treat its change or end point as missing.
  double first, second, third = NAN, fourth = NAN;
};

// Designated initializers must follow the member order here (anchor, mode, bits, offset, factor),
// so moving a member breaks the cases that name several.
struct Options280 {
  int16_t anchor = 2;
  int16_t mode = 1;
  // A case that sets bits replaces this default instead of adding to it. 0xA is 0x2 for clockwise
  // plus option 8, and 0x8 alone makes 90 degrees point left.
  uint32_t bits = kVectorClockwise;
  double offset = 0;
  double factor = 1;
};

// A test calls Make, then Put for any record that should differ from what Make wrote, then Draw,
// and at last Arrows or Record to see the result. A Put before Make would be aimed at the previous
// chart or be overwritten.
class VectorCharts : public pwfake::ChartHarnessTest {
 protected:
  // One series on the frame (0, 0, 25600, 25600) unless given; axes 1 and 3 fixed at 0 to 4, axis
  // 5 at 0 to 4. Type 44 takes four rows, type 50 two (magnitude, angle), type 43 one (angle).
  void Make(int16_t type, const std::vector<Row>& points, const Options280& o = {}, uint32_t flags = kNoFrameParts,
            LRect frame = {0, 0, 25600, 25600}, double axisEnd = 4) {
    HarnessChart chart;
    // Each call takes a fresh id, so the cases of one loop each get a chart of their own instead
    // of sharing the records and arrows of the case before.
    chart.id = ++lastId_;
    chart.type = type;
    chart.flags = flags;
    chart.frame = frame;
    chart.seriesCount = 1;
    chart.pointCount = int16_t(points.size());
    std::vector<double> first;
    for (const Row& r : points) first.push_back(r.first);
    // The first column goes in as the chart's ordinary values; the other columns follow below as
    // cells tied to roles. Type 43 needs no more than this one.
    chart.values = {first};
    ASSERT_EQ(harness().MakeChart(chart), kStatusOK);
    const int32_t n = int32_t(points.size());
    // The order matches second, third, fourth in v below. Type 50 uses just the first entry, which
    // carries its angle; type 44 uses all three.
    const int16_t roles[] = {0x1300, 0x1600, 0x1100};
    const int rows = type == kXYVectorChartType ? 3 : type == kRAVectorChartType ? 1 : 0;
    for (int k = 0; k < rows; ++k) {
      // The column 2 + k named here has to be the one PutNumberCell fills, and the cells start at
      // 1, not 0, so point p sits at p + 1.
      ASSERT_EQ(harness().PutRole(int16_t(roles[k] + 1), 0, n, 1, 2 + k), kStatusOK);
      for (int32_t p = 0; p < n; ++p) {
        const Row& r = points[size_t(p)];
        const double v[] = {r.second, r.third, r.fourth};
        // NAN leaves the cell unwritten, which is how a case makes a value missing. The role still
        // covers all n points.
        if (std::isnan(v[k])) continue;
        ASSERT_EQ(harness().PutNumberCell(2 + k, p + 1, v[k]), kStatusOK);
      }
    }
    for (int16_t axis : {1, 3, 5})
      Put(kAxisRecordId, axis, AxisBytes({.start = 0, .end = axisEnd, .step = 1, .flags = kAxisValue}));
    // Offsets in record 280: anchor at 0, mode at 2, option bits at 4, angle offset at 16, factor
    // at 32. The reference length at 8 is not set here, because drawing stores it and the tests
    // read it back.
    Put(kVectorOptionsRecordId, 0,
        RecordBytes(kVectorOptionsSize).I16(0, o.anchor).I16(2, o.mode).U32(4, o.bits).F64(16, o.offset).F64(32, o.factor));
  }
  // ASSERT_EQ can only be used in a function that returns void, and on failure it leaves just this
  // helper, not the calling test.
  void Put(int16_t id, int16_t sub, const RecordBytes& r, int16_t subsub = 0) {
    ASSERT_EQ(harness().PutRecord(id, sub, subsub, r), kStatusOK);
  }
  // The axes are scaled first because the arrows are placed through them. The scaling status is
  // checked with EXPECT, as this function returns a value; the draw status goes back to the
  // caller, since one test wants a failure.
  PWStatus Draw(int16_t type) {
    EXPECT_EQ(ScaleAxes(), kStatusOK);
    return CallTypeDraw(type);
  }
  // Walks the object list by its index links, where a negative index ends it, and keeps the arrows
  // in list order. Other kinds of object are skipped, so the size of the result is the number of
  // arrows made.
  std::vector<Arrow> Arrows() {
    std::vector<Arrow> out;
    Handle list = harness().objectList();
    for (int16_t i = ObjectListHeaderOf(list)->head; i >= 0; i = ObjectRecordAt(list, i)->next) {
      const ObjectRecord* r = ObjectRecordAt(list, i);
      if (r->kind != kKindArrow) continue;
      EXPECT_EQ(r->elementId, kVectorArrowRecordId);
      const LRect g = r->geometry;
      // An arrow's geometry is not an ordered rectangle: top and left hold its start, bottom and
      // right its end. Sorting the sides would lose the direction.
      out.push_back({r->chartId, r->chartPart, r->flags, LPoint{g.top, g.left}, LPoint{g.bottom, g.right}});
    }
    return out;
  }
  std::vector<uint8_t> Record(int16_t id, int32_t size) {
    std::vector<uint8_t> b(size_t(size), 0);
    // Zero and negative results both pass, only a positive one is a failure. The buffer starts
    // zeroed, so bytes that the call does not write read as 0.
    EXPECT_LE(GetChartRecord(id, 0, 0, b.data(), size), 0);
    return b;
  }
  // GoogleTest builds a new fixture for each test, so the ids begin at 1 again in each one.
  int16_t lastId_ = 0;
};

// Vertical comes first, then horizontal, the order of LPoint's members. All expected strings in
// the cases follow it.
std::string Str(LPoint p) { return "(" + std::to_string(p.v) + "," + std::to_string(p.h) + ")"; }

// One unit is 25600 / 4 = 6400 and vertical positions count down from 25600. Point (1, 1) is thus
// 25600 - 6400 = 19200 down and 6400 across; a change of 2 across ends at 3 * 6400 = 19200.
TEST_F(VectorCharts, StartPlusChange) {
  Make(kXYVectorChartType, {{1, 1, 2, 0}});
  ASSERT_EQ(Draw(kXYVectorChartType), kStatusOK);
  const std::vector<Arrow> arrows = Arrows();
  ASSERT_EQ(arrows.size(), 1u);
  // Both bits of the mask must be set; other flags may have any value.
  EXPECT_EQ(arrows[0].flags & 0x10080000u, 0x10080000u);
  EXPECT_EQ(Str(arrows[0].start), "(19200,6400)");
  EXPECT_EQ(Str(arrows[0].end), "(19200,19200)");
  const LRect b = [&] {
    Handle list = harness().objectList();
    for (int16_t i = ObjectListHeaderOf(list)->head; i >= 0; i = ObjectRecordAt(list, i)->next)
      if (ObjectRecordAt(list, i)->kind == kKindArrow) return LRect(ObjectRecordAt(list, i)->bounds);
    return LRect{};
  }();
  // The bounds may be larger than the line itself, so they are only required to contain both ends.
  EXPECT_LE(b.left, 6400);
  EXPECT_GE(b.right, 19200);
}

// With anchor 2 the 6400 is split around the point: 12800 + 3200 = 16000 to 12800 - 3200 = 9600.
// Without option 8 the magnitude counts in axis units instead: 2 at 90 degrees from (1, 1) ends at
// 3 across, 19200.
TEST_F(VectorCharts, ByModeAngleAnchorAndOffset) {
  // Start (2, 2) is the page point (12800, 12800); with option 8 a magnitude of 4 on axis 5's 0 to 4
  // spans the reference length of record 150, 6400.
  struct Case {
    const char* what;
    Options280 options;
    Row row;
    const char* start;
    const char* end;
  } cases[] = {
      {"mode 2: start and end point", {.mode = 2}, {2, 2, 3, 1}, "(12800,12800)", "(19200,19200)"},
      {"angle 0 points up", {.anchor = 3, .mode = 3, .bits = 0xA}, {2, 2, 4, 0}, "(12800,12800)", "(6400,12800)"},
      {"90 points right when clockwise", {.anchor = 3, .mode = 3, .bits = 0xA}, {2, 2, 4, 90}, "(12800,12800)",
       "(12800,19200)"},
      {"90 points left otherwise", {.anchor = 3, .mode = 3, .bits = 0x8}, {2, 2, 4, 90}, "(12800,12800)",
       "(12800,6400)"},
      {"the offset turns every arrow", {.anchor = 3, .mode = 3, .bits = 0xA, .offset = 90}, {2, 2, 4, 0},
       "(12800,12800)", "(12800,19200)"},
      {"anchor 1: ends at its point", {.anchor = 1, .mode = 3, .bits = 0xA}, {2, 2, 4, 0}, "(19200,12800)",
       "(12800,12800)"},
      {"anchor 2: centred on its point", {.anchor = 2, .mode = 3, .bits = 0xA}, {2, 2, 4, 0}, "(16000,12800)",
       "(9600,12800)"},
      {"an unknown anchor is 3", {.anchor = 7, .mode = 3, .bits = 0xA}, {2, 2, 4, 0}, "(12800,12800)",
       "(6400,12800)"},
      {"an unknown mode is 1", {.mode = 9}, {1, 1, 2, 0}, "(19200,6400)", "(19200,19200)"},
      {"mode 3 without option 8: a change in data units, from the point", {.anchor = 2, .mode = 3, .bits = 0x2},
       {1, 1, 2, 90}, "(19200,6400)", "(19200,19200)"},
      {"... whatever the anchor", {.anchor = 1, .mode = 3, .bits = 0x2}, {1, 1, 2, 90}, "(19200,6400)",
       "(19200,19200)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Make(kXYVectorChartType, {c.row}, c.options);
    // Written after Make, which creates the chart it belongs to, and before Draw, which reads it.
    // Modes 1 and 2 give the same arrow whatever this length is.
    Put(kReferenceLengthRecordId, 0, RecordBytes(kReferenceLengthSize).I32(0, 6400));
    ASSERT_EQ(Draw(kXYVectorChartType), kStatusOK);
    const std::vector<Arrow> arrows = Arrows();
    ASSERT_EQ(arrows.size(), 1u);
    EXPECT_EQ(Str(arrows[0].start), c.start);
    EXPECT_EQ(Str(arrows[0].end), c.end);
  }
}

// A change of 5 from 1 ends at 6, past the axis end of 4. Clipping drops that whole arrow instead
// of shortening it, and the second row shows that its neighbour is still drawn.
TEST_F(VectorCharts, ArrowsThatAreNotMade) {
  struct Case {
    const char* what;
    std::vector<Row> rows;
    uint32_t chartFlags;
    size_t made;
  } cases[] = {
      {"leaving the frame while clipping", {{1, 1, 5, 0}, {1, 1, 1, 1}}, kChartFlagBrokenAxes, 1},
      {"leaving the frame without clipping", {{1, 1, 5, 0}, {1, 1, 1, 1}}, 0, 2},
      {"a value missing", {{1, 1, NAN, 0}, {1, 1, 1, 1}}, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Make(kXYVectorChartType, c.rows, {}, kNoFrameParts | c.chartFlags);
    ASSERT_EQ(Draw(kXYVectorChartType), kStatusOK);
    EXPECT_EQ(Arrows().size(), c.made);
  }
  // On a logarithmic axis a sum of 0 or less has no place: no arrow.
  Make(kXYVectorChartType, {{1, 1, -1, 0}});
  // Replaces the linear axis 3 that Make wrote. The end value is 1 + -1 = 0, which has no
  // logarithm.
  Put(kAxisRecordId, 3, AxisBytes({.start = -1, .end = 1, .step = 1, .flags = kAxisValue | kAxisLogarithmic}));
  ASSERT_EQ(Draw(kXYVectorChartType), kStatusOK);
  EXPECT_TRUE(Arrows().empty());
}

// With start and end both 2, the magnitude's share of the range would be a division by zero, so
// the length is taken whole: 12800 - 6400 = 6400 for type 44, and 22400 - 3200 = 19200 for type
// 50.
TEST_F(VectorCharts, AnEmptySizeAxisGivesEveryArrowTheFullLength) {
  // Type 44 with option 8: the reference length. Type 50: one cell step.
  Make(kXYVectorChartType, {{2, 2, 3, 0}}, {.anchor = 3, .mode = 3, .bits = 0xA});
  Put(kReferenceLengthRecordId, 0, RecordBytes(kReferenceLengthSize).I32(0, 6400));
  Put(kAxisRecordId, 5, AxisBytes({.start = 2, .end = 2, .step = 1, .flags = kAxisValue}));
  ASSERT_EQ(Draw(kXYVectorChartType), kStatusOK);
  ASSERT_EQ(Arrows().size(), 1u);
  EXPECT_EQ(Str(Arrows()[0].end), "(6400,12800)");

  Make(kRAVectorChartType, {{3, 0}}, {.anchor = 3});
  Put(kAxisRecordId, 5, AxisBytes({.start = 2, .end = 2, .step = 1, .flags = kAxisValue}));
  ASSERT_EQ(Draw(kRAVectorChartType), kStatusOK);
  ASSERT_EQ(Arrows().size(), 1u);
  // The cell of point 1, series 1 is centred at (22400, 3200); half a step long with anchor 3.
  EXPECT_EQ(Str(Arrows()[0].start), "(22400,3200)");
  EXPECT_EQ(Str(Arrows()[0].end), "(19200,3200)");
}

// A cell is one axis unit, 6400, so the first is centred 3200 from the left and 3200 above the
// bottom at 22400. Anchors 1 and 3 use half a step, 3200; a factor of 0.5 or a magnitude of 2 out
// of 4 halves it again to 1600, ending at 3200 + 1600 = 4800.
TEST_F(VectorCharts, CellArrowsOfTypes43And50) {
  struct Case {
    const char* what;
    int16_t type;
    Options280 options;
    Row row;
    const char* start;
    const char* end;
  } cases[] = {
      {"43, anchor 2: one cell step, centred", kVectorChartType, {}, {0, 0}, "(25600,3200)", "(19200,3200)"},
      {"43, anchor 3: half as long, from the centre", kVectorChartType, {.anchor = 3}, {0, 0}, "(22400,3200)",
       "(19200,3200)"},
      {"43, anchor 1: half as long, to the centre", kVectorChartType, {.anchor = 1}, {90, 0}, "(22400,0)",
       "(22400,3200)"},
      {"43, factor 0.5", kVectorChartType, {.anchor = 3, .factor = 0.5}, {90, 0}, "(22400,3200)", "(22400,4800)"},
      {"50: magnitude 2 of 0 to 4, half the length", kRAVectorChartType, {.anchor = 3}, {2, 90}, "(22400,3200)",
       "(22400,4800)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Make(c.type, {c.row}, c.options);
    ASSERT_EQ(Draw(c.type), kStatusOK);
    const std::vector<Arrow> arrows = Arrows();
    ASSERT_EQ(arrows.size(), 1u);
    EXPECT_EQ(arrows[0].series, 1);
    EXPECT_EQ(arrows[0].point, 1);
    EXPECT_EQ(Str(arrows[0].start), c.start);
    EXPECT_EQ(Str(arrows[0].end), c.end);
    // Types 43 and 50 always store XY mode 3.
    EXPECT_EQ(pwbytes::GetI16LE(Record(kVectorOptionsRecordId, kVectorOptionsSize).data() + 2), 3);
  }
}

// Cut to a signed 16-bit number, 55296 would turn into -10240, and the 70000 used for type 44 does
// not fit 16 bits even unsigned.
TEST_F(VectorCharts, TheAutomaticReferenceLengthKeepsAllItsBits) {
  // Axes 0 to 1 on a frame 55296 long: one unit is 55296 page units, more than 16 bits hold.
  struct Case {
    const char* what;
    LRect element;
    int32_t top, right;
  } cases[] = {
      {"a sized element grows to the right", {1000, 2000, 1500, 3000}, 1000, 2000 + 55296},
      {"an element of no width grows upward", {60000, 2000, 60000, 2000}, 60000 - 55296, 2000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Make(kRAVectorChartType, {{1, 0}, {1, 0}}, {.bits = kVectorClockwise | kVectorAutoLength}, kNoFrameParts,
         {0, 0, 55296, 55296}, 1);
    // The element's rectangle sits at offsets 8, 12, 16 and 20 as top, left, bottom, right. Its
    // shape picks the side that moves: one with width gets right = left + length, one without gets
    // top = bottom - length, here 60000 - 55296 = 4704.
    Put(kReferenceLengthRecordId, 0,
        RecordBytes(kReferenceLengthSize).I16(4, 1).I32(8, c.element.top).I32(12, c.element.left).I32(16, c.element.bottom).I32(20, c.element.right));
    ASSERT_EQ(Draw(kRAVectorChartType), kStatusOK);
    const std::vector<uint8_t> element = Record(kReferenceLengthRecordId, kReferenceLengthSize);
    // The length is stored twice, as the element's first value and at offset 8 of the options, and
    // both copies must agree.
    EXPECT_EQ(pwbytes::GetI32LE(element.data()), 55296);
    EXPECT_EQ(pwbytes::GetI32LE(element.data() + 8), c.top);
    EXPECT_EQ(pwbytes::GetI32LE(element.data() + 20), c.right);
    EXPECT_EQ(pwbytes::GetI32LE(Record(kVectorOptionsRecordId, kVectorOptionsSize).data() + 8), 55296);
  }
  // Type 44 takes its reference length from the element's first value.
  Make(kXYVectorChartType, {{1, 1, 1, 0}}, {.mode = 3, .bits = 0xA});
  Put(kReferenceLengthRecordId, 0, RecordBytes(kReferenceLengthSize).I32(0, 70000));
  ASSERT_EQ(Draw(kXYVectorChartType), kStatusOK);
  EXPECT_EQ(pwbytes::GetI32LE(Record(kVectorOptionsRecordId, kVectorOptionsSize).data() + 8), 70000);
}

// Axis 1 runs up the frame and axis 3 across it. With 10 units over a height of 1000, one unit is
// 100, so the 5 units of axis 3 need a width of 500. The frame only shrinks, and its top left
// corner stays put.
TEST_F(VectorCharts, EqualAxisScales) {
  struct Case {
    const char* what;
    int16_t type;
    uint32_t bits, chartFlags;
    double end1, end3;
    int32_t bottom, right;
  } cases[] = {
      {"axis 1 spans twice axis 3: narrower", kVectorChartType, 0x6, 0, 10, 5, 1000, 500},
      {"axis 3 spans twice axis 1: shorter", kRAVectorChartType, 0x6, 0, 5, 10, 500, 1000},
      {"without option 4", kVectorChartType, 0x2, 0, 10, 5, 1000, 1000},
      {"chart flag 4 keeps the chart's own scales", kVectorChartType, 0x6, 0x4, 10, 5, 1000, 1000},
      {"not for type 44", kXYVectorChartType, 0x6, 0, 10, 5, 1000, 1000},
      {"an empty range leaves the frame", kVectorChartType, 0x6, 0, 0, 5, 1000, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Make(c.type, {{0, 0, 0, 0}}, {.bits = c.bits}, kNoFrameParts | c.chartFlags, {0, 0, 1000, 1000});
    Put(kAxisRecordId, 1, AxisBytes({.start = 0, .end = c.end1, .step = 1, .flags = kAxisValue}));
    Put(kAxisRecordId, 3, AxisBytes({.start = 0, .end = c.end3, .step = 1, .flags = kAxisValue}));
    // The frame is fitted during axis scaling, so nothing has to be drawn before it is read from
    // the current chart.
    ScaleAxes();
    const LRect f = CurrentChart().entry.frame;
    EXPECT_EQ(f.top, 0);
    EXPECT_EQ(f.left, 0);
    EXPECT_EQ(f.bottom, c.bottom);
    EXPECT_EQ(f.right, c.right);
  }
}

TEST_F(VectorCharts, TheTypeStatesLastOneDraw) {
  // A failing XY draw leaves no state behind: the next type-43 draw stores XY mode 3.
  Make(kXYVectorChartType, {{1, 1, 2, 0}}, {.mode = 3, .bits = 0xA});
  // With no default for the reference length, the XY draw stops with an error partway, after it
  // has taken up its mode 3 and option 8 settings.
  harness().SetNoDefault(kReferenceLengthRecordId, 0, 0);
  EXPECT_EQ(Draw(kXYVectorChartType), 4101);
  Make(kVectorChartType, {{0, 0}});
  ASSERT_EQ(Draw(kVectorChartType), kStatusOK);
  EXPECT_EQ(pwbytes::GetI16LE(Record(kVectorOptionsRecordId, kVectorOptionsSize).data() + 2), 3);
  ASSERT_EQ(Arrows().size(), 1u);
  // The arrow has type 43's own length, a full cell step centred on 22400, so it ends at 22400 -
  // 3200 = 19200.
  EXPECT_EQ(Str(Arrows()[0].end), "(19200,3200)");
}

// ---- defaults ----

struct Request {
  // The request's buffer points into this vector, so the vector must not be resized, and a copied
  // Request would still point at the bytes of the first.
  std::vector<uint8_t> bytes;
  ChartRecordRequest r{};
  Request(int16_t id, int16_t sub, int32_t size) : bytes(size_t(size), 0) {
    r.id = id;
    r.sub = sub;
    r.buffer = bytes.data();
    r.length = size;
  }
  // The readers take a byte offset into the record and do not check it, so offset plus field width
  // must stay within the size given to the constructor.
  uint32_t U32(int32_t at) const { return pwbytes::GetU32LE(bytes.data() + at); }
  int16_t I16(int32_t at) const { return pwbytes::GetI16LE(bytes.data() + at); }
  double F64(int32_t at) const { return pwbytes::GetF64LE(bytes.data() + at); }
};

TEST_F(VectorCharts, DefaultsByType) {
  // The sides differ so that the quarter rule can be told apart: 25600 / 4 = 6400, while the
  // longer side would give 12800.
  Make(kXYVectorChartType, {{1, 1, 2, 0}}, {}, kNoFrameParts, {0, 0, 25600, 51200});
  struct Field {
    const char* what;
    TypeDefaults op;
    int16_t id, sub;
    int32_t at;
    char kind;  // 'd' double, 'u' u32, 'h' i16
    // One double serves all three kinds, since it holds each 16-bit and 32-bit integer exactly;
    // the switch below casts it back.
    double expected;
  } fields[] = {
      {"280 anchor", XYVectorDefaults, 280, 0, 0, 'h', 2},
      {"280 mode", XYVectorDefaults, 280, 0, 2, 'h', 1},
      {"280 options of 44", XYVectorDefaults, 280, 0, 4, 'u', 10},
      {"280 options of 43", VectorDefaults, 280, 0, 4, 'u', 2},
      {"280 options of 50", RAVectorDefaults, 280, 0, 4, 'u', 2},
      {"280 reference length of 44: a quarter of the shorter side", XYVectorDefaults, 280, 0, 8, 'u', 6400},
      {"280 factor", XYVectorDefaults, 280, 0, 32, 'd', 1.0},
      {"44 record 1 type", XYVectorDefaults, 1, 0, 0, 'h', 44},
      {"44 record 1 flags", XYVectorDefaults, 1, 0, 4, 'u', 0x800188},
      {"50 record 1 flags", RAVectorDefaults, 1, 0, 4, 'u', 0x2088},
      {"44 axis 1: a value scale", XYVectorDefaults, -2, 1, 32, 'u', 0x3C04},
      {"44 axis 2", XYVectorDefaults, -2, 2, 32, 'u', 0x3D04},
      {"44 axis 3 maximum", XYVectorDefaults, -2, 3, 40, 'd', 10},
      {"50 axis 1: the points", RAVectorDefaults, -2, 1, 32, 'u', 0xC0000},
      {"50 axis 3: the series", RAVectorDefaults, -2, 3, 32, 'u', 0x40008},
      {"50 axis 5", RAVectorDefaults, -2, 5, 32, 'u', 0x3804},
      {"43 axis 5", VectorDefaults, -2, 5, 32, 'u', 0x3C04},
      {"44 arrows: line width", XYVectorDefaults, -272, 2, 6, 'h', 128},
      {"44 arrows: line ends", XYVectorDefaults, -272, 2, 18, 'h', 5},
  };
  for (const Field& f : fields) {
    SCOPED_TRACE(f.what);
    // The buffer length follows the record id: 80 for 1, 48 for 280, 216 for -2 and 32 for the
    // rest. A field with a new id needs its size added here.
    Request q(f.id, f.sub, f.id == 1 ? 80 : f.id == 280 ? 48 : f.id == -2 ? 216 : 32);
    // The defaults function is called directly, so the 43 and 50 rows work although the current
    // chart is of type 44.
    ASSERT_EQ(f.op(&q.r), kStatusOK);
    switch (f.kind) {
      case 'd': EXPECT_EQ(q.F64(f.at), f.expected); break;
      case 'u': EXPECT_EQ(q.U32(f.at), uint32_t(f.expected)); break;
      default: EXPECT_EQ(q.I16(f.at), int16_t(f.expected)); break;
    }
  }
  EXPECT_EQ(GetTypeDraw(kRAVectorChartType), &DrawRAVectorChart);
  for (int16_t type : {kVectorChartType, kXYVectorChartType, kRAVectorChartType})
    EXPECT_EQ(GetTypeDeclare(type), &DeclareVectorRecords);
}

}  // namespace

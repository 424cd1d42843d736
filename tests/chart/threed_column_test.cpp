/*
 * Builds small 3D column charts on the chart harness and checks which objects a draw leaves in the
 * object list, in what order and with which projected points. Chart stores the values, axis
 * ranges, tick lists and record 55 that a draw reads. A test then either runs a whole draw with
 * CallTypeDraw, or sets up the view and hands a ColumnBox it filled itself to a single builder.
 * Objects are compared as strings of kind(id,sub,subsub), so a wrong order fails as surely as a
 * wrong object. The last tests query the type's default records and check when a redraw copies
 * columns from the previous list.
 */
#include "chart/threed/column_chart_3d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "chart/chart_build.h"
#include "chart/chart_regeneration.h"
#include "chart/chart_settings_store.h"
#include "chart/chart_type_tables.h"
#include "chart/current_chart.h"
#include "chart/threed/threed_frame.h"
#include "core/keyed_store.h"
#include "objects/kinds/point_pool.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "tests/chart/threed_test_records.h"
#include "tests/fakes/chart/chart_harness.h"

using namespace pwbytes;
using pwfake::HarnessChart;
using pwfake::RecordBytes;
using pwtest::AxisRange;
using pwtest::Defaults55;

namespace {

// The default arguments repeat what the Defaults test finds in record 89 (0.5, 0.5 and a cap of
// 4608), so a caller that gives just a shape changes nothing else in those fields.
RecordBytes Options(int16_t shape, double width = 0.5, double depth = 0.5, int32_t cap = 4608) {
  RecordBytes r(kColumnOptionsSize);
  r.F64(kColumnWidthField, width).F64(kColumnDepthField, depth).I16(kColumnShapeField, shape).I32(kColumnCapField, cap);
  return r;
}

// With false the record is still made, holding a zero flag word, so the rings are switched off by
// a stored record and don't depend on a default.
RecordBytes Ring(bool rings) {
  RecordBytes r(kColumnFaceSize);
  r.U32(32, rings ? kRingFlag : 0);
  return r;
}

// kColumnCarriedParts ends with a zero, so the id 0 can't be a member and gives false. Dump uses
// this to leave out the frame's walls and lines.
bool IsColumnPart(int16_t id) {
  for (const int16_t* p = kColumnCarriedParts; *p; ++p)
    if (*p == id) return true;
  return false;
}

class Column3DTest : public pwfake::ChartHarnessTest {
 protected:
  // Series of points; axes X 0..points, Y 0..series, Z zmin..zmax; the default view.
  void Chart(const std::vector<std::vector<double>>& values, double zmin = 0, double zmax = 10, uint32_t flags = 0) {
    HarnessChart c;
    // Several tests call Chart once per case and then compare whole dumps. A new id keeps the
    // objects of the case before out of the next comparison.
    c.id = ++chartId_;
    c.type = kColumnChartType;
    c.flags = 0x4 | flags;
    c.seriesCount = int16_t(values.size());
    // The first row sets the point count for the whole chart, so values needs at least one series
    // and the rows should be equally long.
    c.pointCount = int16_t(values[0].size());
    c.values = values;
    ASSERT_LE(harness().MakeChart(c), 0);
    // Registers the type's own defaults function; Ask later fetches it with GetTypeDefaults and
    // calls it directly.
    SetTypeDefaults(kColumnChartType, Default3DColumnRecord);
    ASSERT_EQ(harness().PutRecord(-2, 3, 0, AxisRange(0, c.pointCount)), kStatusOK);
    ASSERT_EQ(harness().PutRecord(-2, 1, 0, AxisRange(0, c.seriesCount)), kStatusOK);
    ASSERT_EQ(harness().PutRecord(-2, 5, 0, AxisRange(zmin, zmax)), kStatusOK);
    ASSERT_EQ(harness().PutTickList(3, {{0}, {double(c.pointCount)}}), kStatusOK);
    ASSERT_EQ(harness().PutTickList(1, {{0}, {double(c.seriesCount)}}), kStatusOK);
    // The middle tick is a minor one. For 0..10 the entries are 0, 5 and 10, and the ring test
    // finds entry 2 under record -182 and entries 1 and 3 under -181.
    ASSERT_EQ(harness().PutTickList(5, {{zmin}, {(zmin + zmax) / 2, false}, {zmax}}), kStatusOK);
    ASSERT_EQ(harness().PutRecord(55, 0, 0, Defaults55()), kStatusOK);
    ASSERT_NE(ResetPointListPool(), nullptr);
  }
  // Has to come after Chart, which makes the chart that the record is stored for, and before the
  // draw that reads it.
  void Shape(int16_t shape, int32_t cap = 4608) {
    ASSERT_EQ(harness().PutRecord(kColumnOptionsRecord, 0, 0, Options(shape, 0.5, 0.5, cap)), kStatusOK);
  }
  // kind(id,sub,subsub) of the column's objects, or of all.
  static std::string Dump(Handle list, bool columnsOnly = true) {
    std::string out;
    // Follows the links from the head, so the text has the order of the list and not that of the
    // record indexes. A negative index ends the walk, and an empty list gives an empty string.
    for (int16_t i = ObjectListHeaderOf(list)->head; i >= 0;) {
      const ObjectRecord* r = ObjectRecordAt(list, i);
      if (!columnsOnly || IsColumnPart(r->elementId))
        out += std::to_string(r->kind) + "(" + std::to_string(r->elementId) + "," + std::to_string(r->chartId) +
               "," + std::to_string(r->chartPart) + ") ";
      i = r->next;
    }
    return out;
  }
  std::string Dump(bool columnsOnly = true) { return Dump(harness().objectList(), columnsOnly); }
  int16_t chartId_ = 0;  // a new chart for every case
  // The projected points of the n-th object with this id.
  std::vector<LPoint> PointsOf(int16_t id, int nth = 0) {
    Handle list = harness().objectList();
    for (int16_t i = ObjectListHeaderOf(list)->head; i >= 0; i = ObjectRecordAt(list, i)->next) {
      const ObjectRecord* r = ObjectRecordAt(list, i);
      // The count goes down just for objects whose id matches, because || skips nth-- for the
      // others. With nth 1 the first match is passed over and the second is taken.
      if (r->elementId != id || nth--) continue;
      Handle pool = GetSlotPtr<char*>(reinterpret_cast<const uint8_t*>(r) + kPointListPoolField);
      const int32_t offset = GetI32LE(reinterpret_cast<const uint8_t*>(r) + kPointListOffsetField);
      std::vector<LPoint> out;
      const char* at = *pool + offset;
      // The list begins with a 16-bit count, and the points follow from byte 8 at eight bytes
      // each, so point 2 is read from bytes 24 and 28.
      for (int32_t k = 0; k < GetU16LE(at); ++k) out.push_back({GetI32LE(at + 8 + 8 * k), GetI32LE(at + 12 + 8 * k)});
      return out;
    }
    // No such object gives an empty vector, so callers check the size before they index it.
    return {};
  }
  // The view set up as a draw would, with nothing made.
  void View() { ASSERT_EQ(Setup3DChart(), kStatusOK); }
};

TEST_F(Column3DTest, TheDefaultViewShowsTheFacesTowardsTheEyeBetweenTheFrameObjects) {
  struct Case {
    double value, zmin;
    const char* faces;
  };
  // Value 5 on an axis of 0..10 rises and lists its value end, -14, after the two sides. Value -5
  // on -10..10 hangs down and lists its base, -15, before them.
  const Case cases[] = {{5, 0, "25(-11,1,1) 25(-12,1,1) 25(-14,1,1) "},
                        {-5, -10, "25(-15,1,1) 25(-11,1,1) 25(-12,1,1) "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    Chart({{c.value}}, c.zmin, 10);
    ASSERT_EQ(CallTypeDraw(kColumnChartType), kStatusOK);
    EXPECT_EQ(Dump(), c.faces);
    // The faces come as one run after the set-up's objects.
    const std::string all = Dump(false);
    const size_t at = all.find(c.faces);
    // A failed find gives the largest size_t, which would pass the check for a position above 0,
    // so the test has to stop here first.
    ASSERT_NE(at, std::string::npos) << all;
    EXPECT_GT(at, 0u);
  }
}

TEST_F(Column3DTest, ColumnsAreMadeBackToFront) {
  struct Case {
    int16_t count;
    double eye;
    bool levelAscends;
    std::vector<int16_t> order;
  };
  // Numbers below the eye come first, rising, then those above it, falling, so the column nearest
  // the eye is made last on its side. For three columns and an eye at 1.5 that is 1, then 3, 2.
  // levelAscends places a number equal to the eye: at 2 it joins the rising run when true (1, 2,
  // 3) and the falling run when false (1, 4, 3, 2). No columns give an empty order.
  const Case cases[] = {{3, 1.5, true, {1, 3, 2}}, {4, 2, false, {1, 4, 3, 2}}, {3, 2, true, {1, 2, 3}},
                        {3, 0, true, {3, 2, 1}},   {3, 9, false, {1, 2, 3}},   {0, 1, true, {}}};
  for (const Case& c : cases) EXPECT_EQ(ColumnDepthOrder(c.count, c.eye, c.levelAscends), c.order) << c.eye;
}

TEST_F(Column3DTest, ShapesThatMakeNothing) {
  // A shape number the draw has no column for isn't an error: the status stays OK and no column
  // part is made.
  for (int16_t shape : {4, 5, -1}) {
    Chart({{5}});
    Shape(shape);
    EXPECT_EQ(CallTypeDraw(kColumnChartType), kStatusOK) << shape;
    EXPECT_EQ(Dump(), "") << shape;
  }
  // A pyramid wholly below the axis with clipping on; without clipping it is made.
  for (bool clip : {true, false}) {
    Chart({{5}}, 0, 10, clip ? kChartFlagClipToAxis : 0);
    View();
    ColumnBox box;
    // The box runs from -3 to -1, wholly under the axis minimum of 0. It is passed straight to the
    // builder, so the chart's value 5 plays no part. View has already made frame objects, but Dump
    // leaves them out.
    FillColumnBox(&box, 1, 1, 0.5, 0.5, -3, -1);
    EXPECT_EQ(MakePyramidColumn(&box, 1, 1, false), kStatusOK);
    EXPECT_EQ(Dump().empty(), clip) << clip;
  }
}

TEST_F(Column3DTest, APointedColumnNoTallerThanItsCapIsOnlyTheCap) {
  Chart({{5}});
  View();
  // The cap is a length on the page, and its height in data units depends on the view. This first
  // chart is there to measure it; each case below then makes the same chart and view again.
  const double cap = PageToData3D(4608, 5);
  ASSERT_GT(cap, 0);
  struct Case {
    double top, width;  // the width of the cap's base as a part of the column's
    bool body;
  };
  // A column as tall as the cap is the whole cap on a full base. At half that height the slope is
  // kept, so the base is half as wide. At twice the height there is room for a body under the cap.
  const Case cases[] = {{cap, 1.0, false}, {cap / 2, 0.5, false}, {cap * 2, 1.0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.top);
    Chart({{5}});
    View();
    ColumnBox box;
    FillColumnBox(&box, 1, 1, 0.5, 0.5, 0, c.top);
    ASSERT_EQ(MakePointedColumn(&box, 1, 1, 4608), kStatusOK);
    const std::string made = Dump();
    bool body = false;
    // The bracket and comma make the id match exactly: "(-11," can't be found inside "(-174,1,1)",
    // so the cap's own sides don't count as a body.
    for (const char* side : {"(-10,", "(-11,", "(-12,", "(-13,"}) body |= made.find(side) != std::string::npos;
    EXPECT_EQ(body, c.body) << made;
    EXPECT_NE(made.find("(-174,1,1)"), std::string::npos) << made;
    if (c.body) continue;
    // The cap side over y_hi runs from the apex to its base corners 2 and 3.
    const std::vector<LPoint> side = PointsOf(-174);
    ASSERT_GE(side.size(), 3u);
    LPoint full2{}, full3{};
    // Stored points may be relative to the object's origin, so just the lengths between points are
    // compared. Corners 2 and 3 of the filled box give the full projected width; for a column of
    // cap / 2 the ratio should be 0.5, with 0.01 left for rounding to whole units.
    ProjectPoint3D(box.c[2], &full2);
    ProjectPoint3D(box.c[3], &full3);
    const double fullWidth = std::hypot(full2.h - full3.h, full2.v - full3.v);
    const double width = std::hypot(side[1].h - side[2].h, side[1].v - side[2].v);
    EXPECT_NEAR(width / fullWidth, c.width, 0.01);
  }
}

TEST_F(Column3DTest, ARoundColumnIsOneSideCurveAndAtMostOneCap) {
  for (double value : {5.0, -5.0, 10.0}) {
    SCOPED_TRACE(value);
    Chart({{value}}, -10, 10);
    Shape(kColumnRound);
    ASSERT_EQ(CallTypeDraw(kColumnChartType), kStatusOK);
    const std::string made = Dump();
    // Position 0 means that the side curve is the first column object made, ahead of an end cap.
    EXPECT_EQ(made.find("26(-11,1,1) "), 0u) << made;
    const bool value14 = made.find("(-14,") != std::string::npos, base15 = made.find("(-15,") != std::string::npos;
    EXPECT_FALSE(value14 && base15) << made;
    // Seen from above, a rising column shows its value end, a hanging one its base.
    EXPECT_EQ(value > 0 ? value14 : base15, true) << made;
    // The side is a closed band: the arc out at one height and back at the other.
    const std::vector<LPoint> side = PointsOf(-11);
    EXPECT_GE(side.size(), 10u);
  }
}

TEST_F(Column3DTest, RingsAtTheTicksUpToTheTopOnlyWhenAsked) {
  struct Case {
    int16_t shape;
    bool major, minor;
    const char* rings;
  };
  // The value is 10 and the ticks are 0, 5 and 10, so the major rings are entries 1 and 3 and the
  // minor ring is entry 2. The ring on the last tick shows that the column's top is included. With
  // both switched on they come in tick order, not grouped by record. A round column makes rings of
  // kind 26, the kind of its side.
  const Case cases[] = {
      {kColumnBox, true, false, "24(-181,5,1) 24(-181,5,3) "},
      {kColumnBox, false, true, "24(-182,5,2) "},
      {kColumnBox, true, true, "24(-181,5,1) 24(-182,5,2) 24(-181,5,3) "},
      {kColumnBox, false, false, ""},
      {kColumnPyramid, true, false, "24(-181,5,1) 24(-181,5,3) "},
      {kColumnRound, true, false, "26(-181,5,1) 26(-181,5,3) "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rings);
    Chart({{10}});  // the top on the last tick
    Shape(c.shape);
    ASSERT_EQ(harness().PutRecord(-181, 5, 0, Ring(c.major)), kStatusOK);
    ASSERT_EQ(harness().PutRecord(-182, 5, 0, Ring(c.minor)), kStatusOK);
    ASSERT_EQ(CallTypeDraw(kColumnChartType), kStatusOK);
    std::string rings;
    const std::string made = Dump();
    // A match starts at the bracket, behind the object's kind, so the text is cut from after the
    // previous space, or from 0 for the first object, up to and including the next space.
    for (size_t at = 0; (at = made.find("(-18", at)) != std::string::npos; at += 4) {
      const size_t begin = made.rfind(' ', at) == std::string::npos ? 0 : made.rfind(' ', at) + 1;
      rings += made.substr(begin, made.find(' ', at) + 1 - begin);
    }
    EXPECT_EQ(rings, c.rings) << made;
  }
}

// Calls the type's defaults function directly, without the store. The buffer is filled with 0xCC
// first, so a field that reads as 0 afterwards was really written.
PWStatus Ask(int16_t id, int16_t sub, int16_t subsub, uint8_t* buffer, int32_t length) {
  std::memset(buffer, 0xCC, size_t(length));
  ChartRecordRequest request{};
  request.id = id;
  request.sub = sub;
  request.subsub = subsub;
  request.buffer = buffer;
  request.length = length;
  return GetTypeDefaults(kColumnChartType)(&request);
}

TEST_F(Column3DTest, Defaults) {
  Chart({{1, 2, 3}, {4, 5, 6}});
  EXPECT_EQ(GetTypeDraw(kColumnChartType), Draw3DColumnChart);
  EXPECT_EQ(GetTypeDeclare(kColumnChartType), Declare3DColumnChart);
  uint8_t b[216];
  ASSERT_EQ(Ask(89, 0, 0, b, kColumnOptionsSize), kStatusOK);
  EXPECT_EQ(GetF64LE(b + 8), 0.5);
  EXPECT_EQ(GetF64LE(b + 24), 0.5);
  EXPECT_EQ(GetI16LE(b + 34), 0);
  EXPECT_EQ(GetI32LE(b + 36), 4608);
  EXPECT_EQ(GetI16LE(b), 0);
  ASSERT_EQ(Ask(1, 0, 0, b, 8), kStatusOK);
  EXPECT_EQ(GetI16LE(b), 5);
  EXPECT_EQ(GetU32LE(b + 4), 0x102004u);
  ASSERT_EQ(Ask(15, 0, 0, b, 32), kStatusOK);
  EXPECT_EQ(b[0], 64);
  EXPECT_EQ(b[2], 1);
  EXPECT_EQ(b[3], 1);
  ASSERT_EQ(Ask(-12, 2, 0, b, 32), kStatusOK);
  EXPECT_EQ(b[3], 1);
  struct Axis {
    int16_t sub;
    uint32_t flags;
    double maximum, step;
    int16_t at82;
  };
  // The answers come from the type's defaults and not from the records Chart stored: axis 3 was
  // put as 0..3, yet its maximum here is 2.
  for (const Axis& a : {Axis{5, 0x43c04, 10, 2, 4}, Axis{3, 0x840000, 2, 1, 2}, Axis{1, 0x840008, 3, 1, 2}}) {
    ASSERT_EQ(Ask(-2, a.sub, 0, b, 216), kStatusOK);
    EXPECT_EQ(GetU32LE(b + 32), a.flags) << a.sub;
    EXPECT_EQ(GetF64LE(b + 40), a.maximum) << a.sub;
    EXPECT_EQ(GetF64LE(b + 56), 0.0) << a.sub;
    EXPECT_EQ(GetF64LE(b + 72), a.step) << a.sub;
    EXPECT_EQ(GetI16LE(b + 82), a.at82) << a.sub;
    EXPECT_EQ(GetI16LE(b + 112), 1);
    EXPECT_EQ(GetI16LE(b + 146), 1);
  }
  // The cap sides read as the column sides they replace.
  struct Copy {
    int16_t cap, side;
  };
  // The pairs don't run in step: -175 goes with -13 and -176 with -12.
  for (const Copy c : {Copy{-173, -10}, Copy{-174, -11}, Copy{-175, -13}, Copy{-176, -12}}) {
    uint8_t side[40], cap[40];
    ASSERT_EQ(Ask(c.side, 2, 3, side, 40), kStatusOK);
    ASSERT_EQ(Ask(c.cap, 2, 3, cap, 40), kStatusOK);
    EXPECT_EQ(std::memcmp(side, cap, 40), 0) << c.cap;
  }
  // Others as every 3D chart has them.
  uint8_t own[200], shared[200] = {};
  // own starts as 0xCC and shared as zeros, so they match only if the two calls between them
  // settle the full 200 bytes.
  ASSERT_EQ(Ask(55, 0, 0, own, 200), kStatusOK);
  ChartRecordRequest request{55, 0, 0, shared, 200, 0, 0, 0};
  ASSERT_EQ(Default3DChartRecord(&request), kStatusOK);
  EXPECT_EQ(std::memcmp(own, shared, 200), 0);
}

TEST_F(Column3DTest, AnUnchangedRebuildCarriesTheColumnsOverAndAChangedOptionsRecordRebuilds) {
  Chart({{3, 6}, {8, 1}});
  ASSERT_EQ(CallTypeDraw(kColumnChartType), kStatusOK);
  Handle previous = CurrentChart().objectList;
  const std::string first = Dump(previous);
  ASSERT_FALSE(first.empty());
  // A planted object that only a copy brings over.
  const int16_t planted = SetObjectKindAndProc(nullptr, previous, kKindRect, 0);
  ASSERT_GE(planted, 0);
  // The id -13 makes the object one of the column's parts, so Dump lists it. Sub 99 is no series
  // of this two-series chart, so building the columns anew can't produce it.
  ASSERT_EQ(SetElementInfo(planted, -13, 99, 0), kStatusOK);
  const std::string withPlanted = Dump(previous);
  Regeneration().oldList = previous;
  struct Change {
    int16_t record;
    bool carried;
  };
  // Record 42 has no bearing on the columns, so they are copied along with the planted object. A
  // change to 89, the options, or to 181 makes them anew, and the planted object is gone.
  for (const Change change : {Change{42, true}, Change{89, false}, Change{181, false}}) {
    SCOPED_TRACE(change.record);
    Handle fresh = nullptr;
    ASSERT_EQ(NewObjectList(&fresh), 1);
    CurrentChart().objectList = fresh;
    uint8_t set[kChartChangeRecordSize] = {};
    int word = 0;
    uint32_t bit = 0;
    // The change set is an array of 32-bit words with one bit per record. It is zeroed on each
    // pass, so the record of the pass before doesn't count as changed too.
    ASSERT_TRUE(ChangeBitmapPosition(change.record, &word, &bit));
    PutU32LE(set + 4 * word, bit);
    ASSERT_EQ(KeyedStorePut(CurrentChart().store, 0, kChartChangeRecordId, set, sizeof set), kStatusOK);
    // The order matters: the set is stored, the mark for changed data is cleared so that the one
    // bit decides, and the set is loaded before the draw consults it.
    ASSERT_EQ(ClearChartDataChanged(), kStatusOK);
    ASSERT_EQ(LoadChangeSet(1), kStatusOK);
    ASSERT_EQ(CallTypeDraw(kColumnChartType), kStatusOK);
    EXPECT_EQ(Dump(fresh), change.carried ? withPlanted : first);
    // The chart gets its old list back before the new one is freed, so it doesn't point at a
    // disposed list. The old list stays as the source for the next pass.
    CurrentChart().objectList = previous;
    DisposeObjectList(fresh, nullptr);
  }
  // Regeneration is shared state that outlives the test, so the old list must not stay registered
  // there.
  Regeneration().oldList = nullptr;
}

}  // namespace

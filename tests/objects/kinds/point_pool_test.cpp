/*
 * Checks the pool in which chart shapes keep their points: its exact bytes, who owns it after a
 * release or a reset, and the bounds computed from it. A pool must be current before a list can be
 * opened, and a list open before it takes points; out of that order the calls answer -1. An object
 * finds its points by the pool handle and offset in its record, which the fixture writes directly.
 * Bounds that cannot be computed must leave the record as it was. The last test covers the table
 * of object kinds instead.
 */
#include "objects/kinds/point_pool.h"

#include "objects/kinds/chart_curve.h"
#include "objects/kinds/chart_shapes.h"

#include <gtest/gtest.h>

#include "app/program_install.h"
#include "core/utilities.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "platform/bytes.h"
#include "tests/support/packed.h"

namespace {

using namespace pwbytes;
using pwtest::Val;

// Starts each test without a pool, since the first one checks what happens when there is none, and
// with a new object list.
class PointPool : public ::testing::Test {
 protected:
  void SetUp() override {
    (void)ReleasePointListPool();
    ASSERT_EQ(NewObjectList(&list_), 1);
  }
  void TearDown() override {
    // The lookup belongs to the program, not to the fixture; left set, it would frame objects in
    // later tests.
    SetChartFrameLookup(nullptr);
    DisposeHandleChecked(ReleasePointListPool());
    DisposeObjectList(list_, nullptr);
  }

  // An object of kind 24 on the list whose points are the pool's list at offset.
  int16_t Shape(int32_t offset, Handle pool, LPoint origin = {}, uint16_t kind = kKindChartPolyline) {
    const int16_t i = SetObjectKindAndProc(nullptr, list_, kind, 0);
    ObjectRecord* r = ObjectRecordAt(list_, i);
    // Set by assignment, so this is the object's only flag, whatever the kind's creation gave it.
    r->flags = kObjPointPoolLink;
    r->origin = origin;
    // Values no case produces, so a test can tell bounds left alone from bounds computed.
    r->bounds = r->geometry = {1, 2, 3, 4};
    PutU32LE(reinterpret_cast<char*>(r) + kPointListOffsetField, uint32_t(offset));
    PutSlot(reinterpret_cast<char*>(r) + kPointListPoolField, pool);
    return i;
  }

  // The name goes with each edge, so a failure in a table of cases says which one it was.
  static void ExpectRect(const LRect& r, LRect expected, const char* name) {
    EXPECT_EQ(Val(r.top), Val(expected.top)) << name;
    EXPECT_EQ(Val(r.left), Val(expected.left)) << name;
    EXPECT_EQ(Val(r.bottom), Val(expected.bottom)) << name;
    EXPECT_EQ(Val(r.right), Val(expected.right)) << name;
  }

  Handle list_ = nullptr;
};

TEST_F(PointPool, ListsAreCountSixZerosAndVerticalFirstPoints) {
  EXPECT_EQ(NewPointList(), -1);  // no pool yet
  Handle pool = ResetPointListPool();
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(CurrentPointListPool(), pool);
  EXPECT_EQ(AddPointToList({1, 2}), -1);  // no open list
  ASSERT_EQ(NewPointList(), 0);
  ASSERT_EQ(AddPointToList({-256, 512}), 0);
  ASSERT_EQ(AddPointToList({7, -8}), 0);
  ASSERT_EQ(AddPointToList({0x12345678, 0}), 0);
  EXPECT_EQ(ClosePointList(), 3);
  EXPECT_EQ(AddPointToList({1, 2}), -1);  // closed
  // Closing when no list is open is harmless and counts no points.
  EXPECT_EQ(ClosePointList(), 0);
  // The next list starts right behind the first: 8 + 3 * 8 = 32.
  ASSERT_EQ(NewPointList(), 32);
  ASSERT_EQ(AddPointToList({9, 9}), 0);
  EXPECT_EQ(ClosePointList(), 1);

  // Numbers are stored low byte first: -256 is 0xFFFFFF00 and so 00 FF FF FF, 512 is 00 02 00 00.
  const uint8_t expected[] = {3, 0, 0, 0, 0, 0, 0, 0,                    // count, six zeros
                              0x00, 0xFF, 0xFF, 0xFF, 0x00, 0x02, 0, 0,  // (-256, 512)
                              7, 0, 0, 0, 0xF8, 0xFF, 0xFF, 0xFF,        // (7, -8)
                              0x78, 0x56, 0x34, 0x12, 0, 0, 0, 0,        // (0x12345678, 0)
                              1, 0, 0, 0, 0, 0, 0, 0, 9, 0, 0, 0, 9, 0, 0, 0};
  // While it is current the pool has at least one whole block; the release below cuts it to the 32
  // + 16 = 48 bytes in use.
  EXPECT_GE(pwml_GetHandleSize(pool), Size(kPointPoolBlockSize));
  for (size_t k = 0; k < sizeof expected; ++k) EXPECT_EQ(uint8_t((*pool)[k]), expected[k]) << k;

  // Released, the pool is trimmed to its content and forgotten.
  EXPECT_EQ(ReleasePointListPool(), pool);
  EXPECT_EQ(pwml_GetHandleSize(pool), Size(sizeof expected));
  EXPECT_EQ(CurrentPointListPool(), nullptr);
  EXPECT_EQ(ReleasePointListPool(), nullptr);
  // After the release the handle is the test's own, and TearDown no longer finds it.
  pwml_DisposeHandle(pool);
}

TEST_F(PointPool, ResettingHandsTheOldPoolOverAndStartsAnew) {
  Handle first = ResetPointListPool();
  ASSERT_EQ(NewPointList(), 0);
  ASSERT_EQ(AddPointToList({1, 1}), 0);
  Handle second = ResetPointListPool();  // the first now belongs to its list
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  // Trimmed as by a release: one list of one point, 8 + 8 bytes.
  EXPECT_EQ(pwml_GetHandleSize(first), Size(16));
  // The list that was open in the first pool is not carried over, so a new one must be opened
  // before points are taken.
  EXPECT_EQ(AddPointToList({1, 1}), -1);
  EXPECT_EQ(NewPointList(), 0);
  pwml_DisposeHandle(first);
}

TEST_F(PointPool, BoundsComeFromThePointsMovedByTheOrigin) {
  Handle pool = ResetPointListPool();
  // Vertically the points run from -20 to 100 and horizontally from -50 to 300. With the origin at
  // 1000, 2000 that gives 980, 1950, 1100, 2300.
  const int32_t a = NewPointList();
  for (LPoint p : {LPoint{100, -50}, LPoint{-20, 300}, LPoint{40, 40}}) AddPointToList(p);
  ClosePointList();
  const int32_t one = NewPointList();
  // Both values lie beyond 32000 points of 256 units, 8192000, on either side of zero, so both
  // limits are tested.
  AddPointToList({9000000, -9000000});
  ClosePointList();
  const int32_t empty = NewPointList();
  ClosePointList();

  struct Case {
    const char* name;
    int32_t offset;
    LPoint origin;
    LRect bounds;
  };
  const Case cases[] = {
      {"three points", a, {1000, 2000}, {980, 1950, 1100, 2300}},
      {"clamped to 32000 points", one, {0, 0}, {8192000, -8192000, 8192000, -8192000}},
      {"no points: unchanged", empty, {5, 5}, {1, 2, 3, 4}},
      {"past the pool: unchanged", 1 << 20, {0, 0}, {1, 2, 3, 4}},
      {"negative offset: unchanged", -8, {0, 0}, {1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    // Each case gets an object of its own, so its bounds start from the marker values again.
    const int16_t i = Shape(c.offset, pool, c.origin);
    ComputePointListBounds(list_, i);
    ExpectRect(ObjectRecordAt(list_, i)->bounds, c.bounds, c.name);
    ExpectRect(ObjectRecordAt(list_, i)->geometry, c.bounds, c.name);
  }
  // A list whose count runs past the pool's end is not read.
  PutU16LE(*pool + a, 5000);
  const int16_t i = Shape(a, pool);
  ComputePointListBounds(list_, i);
  ExpectRect(ObjectRecordAt(list_, i)->bounds, {1, 2, 3, 4}, "count past the end");
}

// A group's header is no list: read as one, its byte count became a point count and the bytes
// after it points, so a surface's bounds ran from the page's corner or far off the page.
TEST_F(PointPool, AGroupsBoundsAreThoseOfAllItsPolygons) {
  Handle pool = ResetPointListPool();
  const int32_t group = NewPolygonGroup();
  for (const std::vector<LPoint>& polygon :
       {std::vector<LPoint>{{5000, 6000}, {5000, 7000}, {5600, 7000}}, std::vector<LPoint>{{4000, 8000}, {4500, 9000}, {4800, 8200}}}) {
    // Both polygons have three points, so a fixed block of 32 bytes does for either.
    uint8_t bytes[kPointListHeaderSize + 3 * kPointListPointSize] = {};
    PutU16LE(bytes, 3);
    for (size_t k = 0; k < polygon.size(); ++k) {
      PutU32LE(bytes + kPointListHeaderSize + 8 * k, uint32_t(polygon[k].v));
      PutU32LE(bytes + kPointListHeaderSize + 8 * k + 4, uint32_t(polygon[k].h));
    }
    ASSERT_EQ(AddPolygonToGroup(reinterpret_cast<PointList*>(bytes), group), 0);
  }
  const int16_t i = Shape(group, pool, {100, 200}, kKindChartPolygonGroup);
  ComputePointListBounds(list_, i);
  // The polygons together span 4000 to 5600 down and 6000 to 9000 across; the origin adds 100 and
  // 200. Neither polygon alone gives all four edges.
  ExpectRect(ObjectRecordAt(list_, i)->bounds, {4100, 6200, 5700, 9200}, "two polygons");
  ExpectRect(ObjectRecordAt(list_, i)->geometry, {4100, 6200, 5700, 9200}, "two polygons");
  // A group that claims more polygons than it holds is not read.
  PutU32LE(*pool + group + 4, 3);
  const int16_t damaged = Shape(group, pool, {}, kKindChartPolygonGroup);
  ComputePointListBounds(list_, damaged);
  ExpectRect(ObjectRecordAt(list_, damaged)->bounds, {1, 2, 3, 4}, "damaged group");
}

TEST_F(PointPool, AnObjectFramedByItsChartTakesTheChartFrame) {
  Handle pool = ResetPointListPool();
  const int32_t a = NewPointList();
  AddPointToList({10, 10});
  ClosePointList();
  const int16_t i = Shape(a, pool);
  // Added to the flags, so the link to the pool stays and the points can still be used when there
  // is no frame.
  ObjectRecordAt(list_, i)->flags |= kObjFramedByChart;
  // Without a chart frame the points decide.
  ComputePointListBounds(list_, i);
  ExpectRect(ObjectRecordAt(list_, i)->bounds, {10, 10, 10, 10}, "no lookup");
  SetChartFrameLookup([](LRect* frame) {
    *frame = {100, 200, 300, 400};
    return true;
  });
  ComputePointListBounds(list_, i);
  ExpectRect(ObjectRecordAt(list_, i)->bounds, {100, 200, 300, 400}, "framed");
  ExpectRect(ObjectRecordAt(list_, i)->geometry, {100, 200, 300, 400}, "framed");
  // A lookup that finds nothing must count as none at all: the bounds go back to the points
  // instead of keeping the last frame.
  SetChartFrameLookup([](LRect*) { return false; });
  ComputePointListBounds(list_, i);
  ExpectRect(ObjectRecordAt(list_, i)->bounds, {10, 10, 10, 10}, "no frame found");
}

TEST_F(PointPool, ShapeKindsAreInstalledAtStartUp) {
  ResetObjectKindProcs();
  ObjectProc proc = nullptr;
  // With the table emptied the kind is unknown, so finding it below can only come from the install
  // call.
  EXPECT_FALSE(ProcFromCode(kKindChartPolygon, &proc));
  InstallPointPoolKindProcs();
  // The kinds are written as plain numbers, so changing one of the constants makes the test fail.
  const struct {
    int16_t kind;
    ObjectProc proc;
  } cases[] = {{24, ChartPolylineObjectProc},
               {25, ChartPolygonObjectProc},
               {26, ChartCurveObjectProc},
               {35, ChartPolygonGroupObjectProc}};
  for (const auto& c : cases) {
    ASSERT_TRUE(ProcFromCode(c.kind, &proc)) << c.kind;
    EXPECT_EQ(proc, c.proc) << c.kind;
  }
  // The tests after this one start, as every test does, with the program's kinds.
  InstallProgramProcedures();
}

}  // namespace

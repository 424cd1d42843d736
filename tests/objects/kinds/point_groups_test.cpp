/*
 * Checks how chart shapes keep point lists and polygon groups in one shared pool, and how the
 * QuickDraw polygon builder fills its handle. Pool lists are written by opening one, adding points
 * and closing it; groups take finished lists built outside the pool. The module holds one current
 * pool, so the copy and loan tests release the filled one, keep it as their source and reset to a
 * new one. They then damage offsets, sizes and counts in the source, and each must be refused. The
 * builder has a buffer of its own and needs no pool.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/utilities.h"
#include "objects/kinds/chart_shapes.h"
#include "objects/kinds/point_pool.h"
#include "objects/object_list.h"
#include "objects/point_list.h"
#include "objects/polygon_build.h"
#include "platform/bytes.h"

namespace {

using namespace pwbytes;

// A temporary list outside the pool, as the chart types pass to AddPolygonToGroup.
std::vector<uint8_t> ListBytes(const std::vector<LPoint>& points) {
  // A list is a 16-bit count, zeros up to byte 8, then 8 bytes a point, vertical first. Three
  // points take 8 + 3 * 8 = 32 bytes.
  std::vector<uint8_t> b(kPointListHeaderSize + points.size() * kPointListPointSize, 0);
  PutU16LE(b.data(), uint16_t(points.size()));
  for (size_t i = 0; i < points.size(); ++i) {
    PutU32LE(b.data() + 8 + 8 * i, uint32_t(points[i].v));
    PutU32LE(b.data() + 12 + 8 * i, uint32_t(points[i].h));
  }
  return b;
}

// Takes the address of the first point, not of the list: 8 bytes into a list, 2 into a packed one.
// Nothing is checked against the block's size, so n must be right.
std::vector<LPoint> PointsIn(const uint8_t* points, int32_t n) {
  std::vector<LPoint> out;
  for (int32_t i = 0; i < n; ++i) out.push_back({GetI32LE(points + 8 * i), GetI32LE(points + 8 * i + 4)});
  return out;
}

// As text, a failed comparison prints the points themselves, vertical first.
std::string Str(const std::vector<LPoint>& pts) {
  std::string s;
  for (const LPoint& p : pts) s += "(" + std::to_string(p.v) + "," + std::to_string(p.h) + ")";
  return s;
}

class PointGroups : public ::testing::Test {
 protected:
  void SetUp() override {
    // A pool left over from an earlier test is taken out and disposed first, so offsets start at 0
    // in each test.
    DisposeHandleChecked(ReleasePointListPool());
    pool_ = ResetPointListPool();
    ASSERT_NE(pool_, nullptr);
  }
  void TearDown() override {
    Handle last = ReleasePointListPool();
    if (last) DisposeHandleChecked(last);
  }
  // Writes a whole list into the current pool and returns its offset, by which the tests find it
  // later.
  int32_t List(const std::vector<LPoint>& points) {
    const int32_t at = NewPointList();
    for (LPoint p : points) EXPECT_EQ(AddPointToList(p), 0);
    ClosePointList();
    return at;
  }
  // The module's current pool. The tests go through *pool_ each time instead of keeping a pointer,
  // since a handle's block may move when it grows.
  Handle pool_ = nullptr;
};

TEST_F(PointGroups, AGroupHoldsItsOrientedListsBackToBack) {
  const int32_t group = NewPolygonGroup();
  ASSERT_EQ(group, 0);
  // Counter-clockwise on the page: the group keeps it reversed.
  std::vector<uint8_t> three = ListBytes({{0, 0}, {0, 1000}, {-1000, 1000}});
  std::vector<uint8_t> five = ListBytes({{0, 0}, {0, 1000}, {1000, 1000}, {1000, 0}, {500, 0}});
  ASSERT_EQ(AddPolygonToGroup(reinterpret_cast<PointList*>(three.data()), group), 0);
  ASSERT_EQ(AddPolygonToGroup(reinterpret_cast<PointList*>(five.data()), group), 0);
  // The group's size counts its own 8 bytes of header: 8 + (8 + 3 * 8) + (8 + 5 * 8) = 88. The
  // number of lists follows at byte 4.
  EXPECT_EQ(GetI32LE(*pool_ + group), 88);
  EXPECT_EQ(GetI32LE(*pool_ + group + 4), 2);
  EXPECT_EQ(Str(PointsIn(reinterpret_cast<uint8_t*>(*pool_) + 16, 3)), "(-1000,1000)(0,1000)(0,0)");
  // The second list starts right after the first, at 8 + 32 = 40, and its points at 48.
  EXPECT_EQ(GetU16LE(*pool_ + 40), 5);
  EXPECT_EQ(Str(PointsIn(reinterpret_cast<uint8_t*>(*pool_) + 48, 1)), "(0,0)") << "clockwise, kept";
  // Lists and groups follow each other: the next list starts past the group.
  EXPECT_EQ(NewPointList(), 88);
  EXPECT_EQ(AddPolygonToGroup(reinterpret_cast<PointList*>(three.data()), 1 << 20), -1) << "no group there";
}

TEST_F(PointGroups, OrientationReversesOnlyACounterClockwiseFirstTurn) {
  // Vertical values grow downwards and 256 units make one point. A leg to the right followed by
  // one to a smaller vertical value turns up, counter-clockwise, and the list is reversed; a list
  // that never turns stays as it is.
  struct Case {
    const char* name;
    std::vector<LPoint> points;
    bool reversed;
  } cases[] = {
      {"counter-clockwise triangle", {{0, 0}, {0, 1000}, {-1000, 1000}}, true},
      {"clockwise triangle", {{0, 0}, {0, 1000}, {1000, 1000}}, false},
      {"a straight line", {{0, 0}, {0, 1000}, {0, 2000}, {0, 5000}}, false},
      {"all within one point of the first", {{0, 0}, {256, 256}, {-256, 100}, {200, -256}}, false},
      {"two points", {{0, 0}, {0, 1000}}, false},
      // Step 2 skips a step of exactly one point, step 3 counts it.
      {"a one-point step after the first leg", {{0, 0}, {0, 256}, {0, 1000}, {-256, 1000}}, true},
      {"a first turn far along", {{0, 0}, {0, 1000}, {0, 1100}, {0, 3000}, {-5000, 3000}}, true},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> list = ListBytes(c.points);
    OrientPointList(reinterpret_cast<PointList*>(list.data()));
    // The expected order is a copy, because the untouched points are needed again for the packed
    // list. Reversing turns the whole list round, the first point included.
    std::vector<LPoint> want = c.points;
    if (c.reversed) want.assign(c.points.rbegin(), c.points.rend());
    EXPECT_EQ(Str(PointsIn(list.data() + 8, int32_t(c.points.size()))), Str(want)) << c.name;
    // The packed layout: a bare count, then the points; the same order comes out.
    std::vector<uint8_t> packed(list.size() - 6);
    // Built anew from the case's points: list has already been put in order in place, and would no
    // longer test the reversal.
    std::vector<uint8_t> fresh = ListBytes(c.points);
    PutU16LE(packed.data(), uint16_t(c.points.size()));
    // Only the points are copied, from byte 8 to byte 2; the packed header is 6 bytes shorter.
    std::copy(fresh.begin() + 8, fresh.end(), packed.begin() + 2);
    OrientPackedPointList(reinterpret_cast<PackedPointList*>(packed.data()));
    EXPECT_EQ(Str(PointsIn(packed.data() + 2, int32_t(c.points.size()))), Str(want)) << c.name << " packed";
  }
}

TEST_F(PointGroups, CopiesTakeListsAndGroupsOfTheirKindsWhole) {
  const int32_t list = List({{1, 2}, {3, 4}, {5, 6}});
  const int32_t group = NewPolygonGroup();
  std::vector<uint8_t> poly = ListBytes({{0, 0}, {0, 1000}, {1000, 1000}});
  ASSERT_EQ(AddPolygonToGroup(reinterpret_cast<PointList*>(poly.data()), group), 0);
  // The filled pool becomes the source, with the list at 0 and the group at 32, and a new pool
  // takes the copies.
  Handle source = ReleasePointListPool();
  pool_ = ResetPointListPool();
  // An empty list takes the first 8 bytes of the new pool, so a copy's offset differs from the one
  // it had in the source.
  ASSERT_EQ(NewPointList(), 0);
  ClosePointList();

  struct Case {
    const char* name;
    int16_t kind;
    int32_t offset;
    int32_t result;
    int32_t bytes;
  } cases[] = {
      {"chart polyline", kKindChartPolyline, list, 8, 32},
      {"chart polygon", kKindChartPolygon, list, 40, 32},
      {"chart curve", kKindChartCurve, list, 72, 32},
      {"group", kKindChartPolygonGroup, group, 104, 40},
      {"a polygon kind owns its points", kKindPolygon, list, -1, 0},
      {"an offset past the pool", kKindChartPolygon, 4000, -1, 0},
      {"a negative offset", kKindChartPolygon, -8, -1, 0},
  };
  // The order of the cases matters: each copy is added at the end, so the results go 8, 8 + 32 =
  // 40, 72 and 104.
  for (const Case& c : cases) {
    const int32_t at = CopyPointListToPool(c.kind, source, c.offset);
    EXPECT_EQ(at, c.result) << c.name;
    if (at >= 0) {
      ASSERT_GE(pwml_GetHandleSize(pool_), at + c.bytes);
      EXPECT_EQ(std::memcmp(*pool_ + at, *source + c.offset, size_t(c.bytes)), 0) << c.name;
    }
  }
  // Damaged counts: a list running past its pool, a group whose size or whose list does.
  PutU16LE(*source + list, 60000);
  EXPECT_EQ(CopyPointListToPool(kKindChartPolygon, source, list), -1) << "list count";
  // Each damage is undone before the next, so that every refusal has just one cause.
  PutU16LE(*source + list, 3);
  PutU32LE(*source + group, 4096);
  EXPECT_EQ(CopyPointListToPool(kKindChartPolygonGroup, source, group), -1) << "group size";
  PutU32LE(*source + group, 40);
  // Four points need 8 + 32 = 40 bytes, but the group of 40 has only 32 left after its header.
  PutU16LE(*source + group + 8, 4);
  EXPECT_EQ(CopyPointListToPool(kKindChartPolygonGroup, source, group), -1) << "a list past its group";
  PutU16LE(*source + group + 8, 3);
  // The group says it has two lists while its 40 bytes are used up by the first.
  PutU32LE(*source + group + 4, 2);
  EXPECT_EQ(CopyPointListToPool(kKindChartPolygonGroup, source, group), -1) << "a count past the group";
  DisposeHandleChecked(source);
}

TEST_F(PointGroups, TheLastPointACountHoldsIsTheLastTaken) {
  ASSERT_EQ(NewPointList(), 0);
  // The count has 16 bits, so 65535 is the most it can hold.
  for (int32_t i = 0; i < 65535; ++i) ASSERT_EQ(AddPointToList({i, -i}), 0) << i;
  const Size full = pwml_GetHandleSize(pool_);
  EXPECT_EQ(AddPointToList({1, 1}), -1) << "the 65,536th point would wrap the count";
  EXPECT_EQ(GetU16LE(*pool_), 65535);
  // The refused point neither changed the count nor made the pool grow, and the list can still be
  // closed as usual.
  EXPECT_EQ(pwml_GetHandleSize(pool_), full);
  EXPECT_EQ(ClosePointList(), 65535);
}

// Damaged offsets and counts lend nothing: the points are never read past the pool.
TEST_F(PointGroups, LoansAndWalksTrustNoOffset) {
  const int32_t list = List({{1, 2}, {3, 4}});
  const int32_t group = NewPolygonGroup();
  std::vector<uint8_t> poly = ListBytes({{0, 0}, {0, 1000}, {1000, 1000}});
  ASSERT_EQ(AddPolygonToGroup(reinterpret_cast<PointList*>(poly.data()), group), 0);
  Handle pool = ReleasePointListPool();
  pool_ = ResetPointListPool();

  ObjectRecord r{};
  auto offsetOf = [&r](int32_t at) { PutU32LE(reinterpret_cast<uint8_t*>(&r) + kPointListOffsetField, uint32_t(at)); };
  offsetOf(list);
  ASSERT_EQ(LoadPolygonPoints(pool, &r), 1) << "a list at offset 0 is a list";
  // The loan holds the points alone, without the list's header: 2 * 8 = 16 bytes.
  EXPECT_EQ(pwml_GetHandleSize(FromSlot<char*>(r.data)), 16);
  ReleasePolygonPoints(&r);
  // The pool is 24 bytes of list and 40 of group. Offset 60 lies inside its 64 bytes, but leaves
  // too little for a header of 8.
  for (int32_t bad : {-8, 60, 4000}) {
    offsetOf(bad);
    EXPECT_EQ(LoadPolygonPoints(pool, &r), 0) << bad;
    EXPECT_EQ(r.data, 0u) << bad;
  }
  PutU16LE(*pool + list, 9);
  offsetOf(list);
  EXPECT_EQ(LoadPolygonPoints(pool, &r), 0) << "count past the pool";
  PutU16LE(*pool + list, 2);

  // The group's offset starts a walk and -1 asks for the next polygon. Here there is one, so the
  // second call ends the walk.
  ASSERT_NE(NextGroupPolygon(pool, group), nullptr);
  EXPECT_EQ(pwml_GetHandleSize(GetSharedGroupPoints()), 24);
  EXPECT_EQ(NextGroupPolygon(pool, -1), nullptr);
  EXPECT_EQ(GetSharedGroupPoints(), nullptr) << "disposed after the last polygon";
  PutU32LE(*pool + group, 400);
  EXPECT_EQ(NextGroupPolygon(pool, group), nullptr) << "group size past the pool";
  // With a size of 32 only 24 bytes are left after the header, less than the 32 of the list.
  PutU32LE(*pool + group, 32);
  EXPECT_EQ(NextGroupPolygon(pool, group), nullptr) << "its list past the group";
  DisposeHandleChecked(pool);
}

struct BuiltPolygon {
  int16_t size;
  Rect box;
  int16_t count;
};

// The size is in the first two bytes and the box in the next eight, so the points start at byte
// 10.
BuiltPolygon Read(Handle h) {
  BuiltPolygon b{};
  b.size = GetI16LE(*h);
  b.box = Rect{GetI16LE(*h + 2), GetI16LE(*h + 4), GetI16LE(*h + 6), GetI16LE(*h + 8)};
  b.count = PolygonPointCount(h);
  return b;
}

TEST(PolygonBuilder, StoresAtMost8189PointsAndBoxesThemAll) {
  InitPolygonBuilder();
  BeginPolygonBuild();
  for (int16_t i = 0; i < 8189; ++i) AddPolygonBuildPoint(Point{int16_t(i % 100), int16_t(i % 50)});
  AddPolygonBuildPoint(Point{-500, 900});  // the 8190th: dropped, but boxed
  Handle h = EndPolygonBuild();
  ASSERT_NE(h, nullptr);
  const BuiltPolygon b = Read(h);
  // 10 + 8189 * 4 = 32766; one more point would make 32770, too much for the signed 16-bit size.
  EXPECT_EQ(b.size, 32766);
  EXPECT_EQ(pwml_GetHandleSize(h), 32766);
  EXPECT_EQ(b.count, 8189);
  EXPECT_EQ(b.box.top, -500);
  EXPECT_EQ(b.box.left, 0);
  EXPECT_EQ(b.box.bottom, 99);
  EXPECT_EQ(b.box.right, 900);
  // The last point kept is the 8189th, not the one dropped after it.
  EXPECT_EQ(PolygonPoints(h)[8188].v, 8188 % 100);
  DisposePolygonHandle(h);

  // The buffer was emptied: the next polygon is its own.
  BeginPolygonBuild();
  AddPolygonBuildPoint(Point{3, 4});
  AddPolygonBuildPoint(Point{-1, 7});
  h = EndPolygonBuild();
  ASSERT_NE(h, nullptr);
  const BuiltPolygon two = Read(h);
  EXPECT_EQ(two.size, 18);
  EXPECT_EQ(two.box.top, -1);
  EXPECT_EQ(two.box.left, 4);
  EXPECT_EQ(two.box.bottom, 3);
  EXPECT_EQ(two.box.right, 7);
  DisposePolygonHandle(h);

  BeginPolygonBuild();
  h = EndPolygonBuild();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(Read(h).size, 10) << "an empty polygon";
  // No point has touched the box, so its top still has the largest 16-bit value it started from.
  EXPECT_EQ(Read(h).box.top, 32767);
  DisposePolygonHandle(h);
}

}  // namespace

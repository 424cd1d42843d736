#include "chart/threed/threed_axes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "chart/engine/axis_scale.h"
#include "chart/threed/view3d.h"
#include "objects/kinds/point_pool.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "tests/fakes/chart/chart_harness.h"

using namespace pwbytes;
using pwfake::ChartHarnessTest;
using pwfake::HarnessChart;
using pwfake::RecordBytes;

namespace {

TEST(SegmentsIntersectTest, CrossingsParallelsAndSharedEnds) {
  struct Case {
    LPoint p1, p2, q1, q2;
    bool expected;
  } cases[] = {
      {{0, 0}, {10, 10}, {0, 10}, {10, 0}, true},    // crossing diagonals
      {{0, 0}, {10, 10}, {1, 0}, {11, 10}, false},   // parallel
      {{0, 0}, {10, 10}, {10, 10}, {20, 0}, true},   // a shared end
      {{0, 0}, {10, 0}, {0, 20}, {10, 20}, false},   // apart
      {{0, 0}, {10, 10}, {20, 0}, {11, 9}, false},   // would cross beyond the second's end
      {{0, 0}, {0, 2000000000}, {1000000000, -2000000000}, {1000000000, 2000000000}, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SegmentsIntersect(c.p1, c.p2, c.q1, c.q2), c.expected)
        << c.q1.v << "," << c.q1.h << "-" << c.q2.v << "," << c.q2.h;
}

TEST(PolygonsOverlapTest, ContainmentNeedsBothFirstVerticesInside) {
  const LPoint big[4] = {{0, 0}, {0, 100}, {100, 100}, {100, 0}};
  const LPoint small[4] = {{40, 40}, {40, 60}, {60, 60}, {60, 40}};
  const LPoint away[4] = {{200, 200}, {200, 300}, {300, 300}, {300, 200}};
  EXPECT_FALSE(PolygonsOverlap(big, 4, away, 4));
  EXPECT_EQ(PolygonsOverlap(big, 4, small, 4), PolygonsOverlap(small, 4, big, 4));
  EXPECT_EQ(PointSideOfLine({0, 0}, {0, 10}, {5, 5}), -1);
  EXPECT_EQ(PointSideOfLine({0, 0}, {0, 10}, {-5, 5}), 1);
  EXPECT_EQ(PointSideOfLine({0, 0}, {0, 10}, {0, 50}), 0);
}

TEST(BoxEdgeTest, TheIrregularSidesStandAsBuilt) {
  // Edge 8 side 1: inner face -z and end face -z, whose sum names no face.
  const BoxEdgeSpec e8 = BoxEdge(8);
  EXPECT_EQ(e8.sides[1].innerFace, 32u);
  EXPECT_EQ(e8.sides[1].endFace, 32u);
  EXPECT_EQ(e8.sides[1].innerFace + e8.sides[1].endFace, 64u);
  EXPECT_EQ(e8.sides[1].bentHidden, 7);
  // Edge 10 side 0: inner face -y.
  EXPECT_EQ(BoxEdge(10).sides[0].innerFace, 4u);
  EXPECT_EQ(BoxEdge(10).sides[0].wallBit, 0x4u);
  EXPECT_EQ(BoxEdge(5).axis, 1);
  EXPECT_EQ(BoxEdge(12).labelRecord, -269);
  EXPECT_EQ(BoxEdge(4).bothWall, 5);
  EXPECT_EQ(BoxEdge(4).bothCorner, 2);
}

RecordBytes Axis(double mn, double mx, uint32_t flags = 0) {
  RecordBytes r(216);
  r.U32(32, flags).F64(40, mx).F64(56, mn);
  return r;
}

RecordBytes Options() {
  RecordBytes r(200);
  r.I16(0, 40).I16(2, 25).I16(4, 100).U32(8, 0x3C0E);
  r.I32(12, 55296).I32(16, 55296).I32(20, 55296).I32(24, 55296).I32(28, 55296);
  r.F64(128, 0.5).F64(144, 0.5).F64(160, 0.5);
  for (int i = 0; i < 6; ++i) r.I32(176 + 4 * i, 5120);
  return r;
}

RecordBytes Ticks(uint32_t flags, int32_t length = 1024) {
  RecordBytes r(40);
  r.U32(32, flags).I32(36, length);
  return r;
}

class Axes3DTest : public ChartHarnessTest {
 protected:
  void SetUp() override {
    ChartHarnessTest::SetUp();
    HarnessChart c;
    c.type = 5;
    c.flags = 0x4;
    ASSERT_LE(harness().MakeChart(c), 0);
    for (int16_t a : {1, 3, 5}) ASSERT_EQ(harness().PutTickList(a, {{0}, {5, false}, {10}}), kStatusOK);
    ASSERT_NE(ResetPointListPool(), nullptr);
    ASSERT_EQ(harness().PutRecord(55, 0, 0, Options()), kStatusOK);
  }
  void Axes(uint32_t zFlags = 0) {
    ASSERT_EQ(harness().PutRecord(-2, 1, 0, Axis(0, 10)), kStatusOK);
    ASSERT_EQ(harness().PutRecord(-2, 3, 0, Axis(0, 10)), kStatusOK);
    ASSERT_EQ(harness().PutRecord(-2, 5, 0, Axis(0, 10, zFlags)), kStatusOK);
  }
  // The point counts of the tick runs with that key, in list order.
  std::vector<int> Runs(int16_t id, int16_t edge) {
    std::vector<int> out;
    Handle list = harness().objectList();
    for (int16_t i = ObjectListHeaderOf(list)->head; i >= 0;) {
      const ObjectRecord* r = ObjectRecordAt(list, i);
      if (r->kind == kKindChartPolyline && r->elementId == id && r->chartId == edge) {
        const int32_t offset = GetI32LE(reinterpret_cast<const char*>(r) + kPointListOffsetField);
        out.push_back(GetU16LE(*CurrentPointListPool() + offset));
      }
      i = r->next;
    }
    return out;
  }
  uint32_t Mask313() {
    uint8_t b[4] = {};
    EXPECT_EQ(GetChartRecord(kAxisEdgeMaskRecord, 0, 0, b, 4), kStatusOK);
    return GetU32LE(b);
  }
};

TEST_F(Axes3DTest, EdgesByTheirWalls) {
  Axes();
  // Edge 3 lies between the two shown walls (Y-min and X-min), edge 1 along the Y-min wall only
  // (the X-max wall is turned away), edge 7 between two walls turned away.
  for (int16_t edge : {1, 3, 7})
    ASSERT_EQ(harness().PutRecord(edge == 7 ? -265 : -267, edge, 0, Ticks(0x1 | 0x10 | 0x40)), kStatusOK);
  ASSERT_EQ(Setup3DChart(), kStatusOK);
  // Two inward runs of two ticks from the shared corner, and nothing else.
  EXPECT_EQ(Runs(-267, 3), (std::vector<int>{4, 4}));
  EXPECT_FALSE(Mask313() & (1u << 3));
  EXPECT_FALSE(BackLabelEdgeMask() & (1u << 3));
  // Edge 1: the inward run into the wall and a straight run.
  EXPECT_EQ(Runs(-267, 1), (std::vector<int>{4, 4}));
  EXPECT_TRUE(Mask313() & (1u << 1));
  EXPECT_TRUE(Runs(-265, 7).empty());
  EXPECT_FALSE(Mask313() & (1u << 7));
  EXPECT_EQ(Get3DDrawFlags(), Mask313());
}

TEST_F(Axes3DTest, PageDirectionTicksAndTheMinorRunFollowingTheMajorOne) {
  Axes();
  RecordBytes o = Options();
  o.U32(8, 0x3C0E | k3DPageLabels);
  ASSERT_EQ(harness().PutRecord(55, 0, 0, o), kStatusOK);
  ASSERT_EQ(harness().PutRecord(-267, 1, 0, Ticks(0x1 | kTickVertical | kTickHorizontal)), kStatusOK);
  ASSERT_EQ(harness().PutRecord(-268, 1, 0, Ticks(0x1, 512)), kStatusOK);
  ASSERT_EQ(Setup3DChart(), kStatusOK);
  // One direction is chosen for the Z edge; the minor run takes the same one.
  EXPECT_EQ(Runs(-267, 1), (std::vector<int>{4}));
  EXPECT_EQ(Runs(-268, 1), (std::vector<int>{2}));
  EXPECT_TRUE(BackLabelEdgeMask() & (1u << 1));
  // A vertical Z axis is steeper than wide: its ticks go left or right, away from the wall.
  Handle list = harness().objectList();
  for (int16_t i = ObjectListHeaderOf(list)->head; i >= 0;) {
    const ObjectRecord* r = ObjectRecordAt(list, i);
    if (r->kind == kKindChartPolyline && (r->elementId == -267 || r->elementId == -268) && r->chartId == 1) {
      const char* pts = *CurrentPointListPool() + GetI32LE(reinterpret_cast<const char*>(r) + kPointListOffsetField) +
                        kPointListHeaderSize;
      EXPECT_EQ(GetI32LE(pts), GetI32LE(pts + 8));  // same v
      EXPECT_NE(GetI32LE(pts + 4), GetI32LE(pts + 12));
    }
    i = r->next;
  }
}

TEST_F(Axes3DTest, TheAxisFlagExchangesTheTickEntriesOfThePasses) {
  for (uint32_t flag : {0u, kAxisTicksExchanged}) {
    Axes(flag);
    ASSERT_EQ(Setup3DChartAxes(), kStatusOK);
    ASSERT_EQ(BuildViewTransform(), kStatusOK);
    const RecordBytes rec = Ticks(0x1);
    for (int16_t pass : {1, 0}) {
      const ChartPartKey key{-267, int16_t(20 + pass), int16_t(flag ? 1 : 0)};
      ASSERT_EQ(MakeEdgeTicks3D(5, key, pass, rec.bytes().data(), {0, 0, 0}, 5), kStatusOK);
    }
    const bool swapped = flag != 0;
    EXPECT_EQ(Runs(-267, 21).back(), swapped ? 2 : 4);
    EXPECT_EQ(Runs(-267, 20).back(), swapped ? 4 : 2);
  }
  // Without flag 0x1 no run is made; a page direction moves the projected end only.
  const size_t before = Runs(-267, 21).size();
  const RecordBytes hidden = Ticks(0x10);
  EXPECT_EQ(MakeEdgeTicks3D(5, {-267, 21, 0}, 1, hidden.bytes().data(), {0, 0, 0}, 5), kStatusOK);
  EXPECT_EQ(Runs(-267, 21).size(), before);
}

class CullTest : public Axes3DTest {
 protected:
  int16_t Label(int16_t edge, int16_t index, LRect bounds, uint32_t flags = 0) {
    uint8_t format[32] = {};
    const int16_t i = MakeChartRect(bounds, format, {-269, edge, index});
    ObjectRecord* r = ObjectRecordAt(harness().objectList(), i);
    r->bounds = bounds;
    r->geometry = bounds;
    r->origin = {bounds.top, bounds.right};
    r->flags = flags;
    return i;
  }
  bool Hidden(int16_t i) { return ObjectRecordAt(harness().objectList(), i)->flags & kObjHidden; }
};

TEST_F(CullTest, CornerPairsHideTheFirstOfAnOverlappingPair) {
  // First of edge 1 against first of edge 8: touching bounds keep both.
  const int16_t a = Label(1, 1, {0, 0, 10, 10});
  const int16_t b = Label(8, 1, {0, 10, 10, 20});
  // Last of edge 2 (index 3, an earlier index 2 is its first) against last of edge 7: overlap.
  const int16_t c2 = Label(2, 2, {500, 500, 510, 510});
  const int16_t c3 = Label(2, 3, {100, 100, 120, 120});
  const int16_t d = Label(7, 4, {110, 110, 130, 130});
  // Index 0 is a first label but never a last one.
  const int16_t e = Label(9, 0, {110, 110, 130, 130});
  ASSERT_EQ(Cull3DCornerLabels(), kStatusOK);
  EXPECT_FALSE(Hidden(a));
  EXPECT_FALSE(Hidden(b));
  EXPECT_TRUE(Hidden(c3));
  EXPECT_FALSE(Hidden(c2));
  EXPECT_FALSE(Hidden(d));
  EXPECT_FALSE(Hidden(e));
}

TEST_F(CullTest, PrecisePartsOnlyHideWhenTheirOutlinesMeet) {
  // Flag 0x40: the outline, not the bounds, decides; flag 0x2 forces the bounds test.
  const int16_t a = Label(1, 1, {0, 0, 100, 100}, 0x40);
  ObjectRecord* r = ObjectRecordAt(harness().objectList(), a);
  r->origin = {0, 10};
  r->geometry = {0, 0, 10, 10};  // a small parallelogram in the corner of its bounds
  const int16_t b = Label(8, 1, {50, 50, 150, 150});
  r = ObjectRecordAt(harness().objectList(), b);
  r->origin = {60, 140};
  r->geometry = {60, 60, 140, 140};
  CullOverlappingLabel(a, b);
  EXPECT_FALSE(Hidden(a));
  ObjectRecordAt(harness().objectList(), a)->flags |= 0x2;
  CullOverlappingLabel(a, b);
  EXPECT_TRUE(Hidden(a));
  CullOverlappingLabel(-1, b);
  EXPECT_FALSE(Hidden(b));
}

// A category's label is its only name: at a corner where it meets another edge's label it is moved
// clear of it, where a value axis's end number gives way. Edge 2 carries X labels (record 269),
// edge 8 Y labels (270); X names categories, Y values or series by the case.
TEST_F(CullTest, CornerLabelsThatNameCategoriesMoveApartAndANumberGivesWay) {
  struct Case {
    uint32_t yFlags;
    bool xHidden, yHidden, moved;
  } cases[] = {
      {kAxisValue, false, true, false},        // the number beside the category gives way
      {0x8E0008, false, false, true},           // two names: both kept, side by side
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.yFlags);
    CurrentView3D().x.flags = 0x860000;
    CurrentView3D().y.flags = c.yFlags;
    // Edge 2's labels run to the left of the corner, edge 8's to its right; the last of edge 2
    // and the last of edge 8 stand on the corner, 8 units wide, 40 tall, 2 units apart.
    const int16_t x1 = Label(2, 1, {0, 0, 40, 8});
    const int16_t x2 = Label(2, 3, {0, 100, 40, 108});
    const int16_t y1 = Label(8, 1, {0, 102, 40, 110});
    const int16_t y2 = Label(8, 3, {0, 200, 40, 208});
    ObjectRecordAt(harness().objectList(), x1)->elementId = -269;
    for (int16_t i : {y1, y2}) ObjectRecordAt(harness().objectList(), i)->elementId = -270;
    CullOverlappingLabel(x2, y1);
    EXPECT_EQ(Hidden(x2), c.xHidden);
    EXPECT_EQ(Hidden(y1), c.yHidden);
    const LRect a = ObjectRecordAt(harness().objectList(), x2)->bounds;
    const LRect b = ObjectRecordAt(harness().objectList(), y1)->bounds;
    if (c.moved) {
      EXPECT_LT(a.right, b.left) << "apart across, each towards its own edge";
      EXPECT_LT(a.left, 100);
      EXPECT_GT(b.left, 102);
      EXPECT_EQ(a.top, 0);
      EXPECT_EQ(b.top, 0);
    } else {
      EXPECT_EQ(a.left, 100);
      EXPECT_EQ(b.left, 102);
    }
    for (int16_t i : {x1, x2, y1, y2}) FreeObjectRecord(harness().objectList(), i);
  }
}

}  // namespace

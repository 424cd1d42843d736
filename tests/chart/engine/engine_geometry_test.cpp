/*
 * Checks how arcs become polygons, how an object's rectangles move, and how a list of pointers is
 * released. The arc tests read the returned handle back as points, then dispose it, since the
 * caller owns it. Points and rectangles put the vertical value first, and angles count 256 to a
 * degree, so 23040 is 90 degrees.
 */
#include "chart/engine/engine_geometry.h"

#include <gtest/gtest.h>

#include <vector>

#include "chart/current_chart.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "tests/fakes/chart/chart_harness.h"
#include "tests/support/packed.h"
#include "toolbox/pwml.h"

namespace {

using pwtest::Val;

// Reads little-endian pairs, v then h, eight bytes a point; the bound at + 8 leaves out a short
// tail.
std::vector<LPoint> Points(Handle h) {
  std::vector<LPoint> out;
  for (int32_t at = 0; at + 8 <= pwml_GetHandleSize(h); at += 8)
    out.push_back({pwbytes::GetI32LE(*h + at), pwbytes::GetI32LE(*h + at + 4)});
  return out;
}

class ArcPolygon : public pwfake::ChartHarnessTest {};

TEST_F(ArcPolygon, AQuarterOfACircleIsOneBezierSegment) {
  const LRect r{0, 0, 25600, 25600};
  PWStatus status = 1;
  Handle h = MakeArcPolygon(&r, 0, 23040, 23040, &status);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(status, kStatusOK);
  // Centre, arc start, two control points, arc end. The controls lie about 7108 along the end
  // tangents, as in 12800 + 7108 = 19908.
  const std::vector<LPoint> expected = {
      {12800, 12800}, {0, 12800}, {0, 19908}, {5691, 25600}, {12800, 25600}};
  const std::vector<LPoint> got = Points(h);
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(Val(got[i].v), Val(expected[i].v)) << i;
    EXPECT_EQ(Val(got[i].h), Val(expected[i].h)) << i;
  }
  pwml_DisposeHandle(h);
}

TEST_F(ArcPolygon, SegmentCountsAndRefusals) {
  struct Case {
    const char* name;
    LRect rect;
    int32_t start, end, segment;
    PWStatus status;
    size_t points;  // 0: none returned
  };
  // Centre and start come once, then three points a segment: 92160 / 23040 is 4 segments, so 14
  // points. A sweep of 25600 leaves 2560 over, which takes a second segment. Over 180 degrees the
  // end tangents are parallel and have no crossing point.
  const Case cases[] = {
      {"full circle by 90 degrees", {0, 0, 25600, 25600}, 0, 92160, 23040, kStatusOK, 14},
      {"full circle by 180 degrees", {0, 0, 25600, 25600}, 0, 92160, 46080, kStatusArcTangentsParallel, 0},
      {"half circle by 60 degrees", {0, 0, 2560, 5120}, 5760, 51840, 15360, kStatusOK, 2 + 3 * 3},
      {"a remainder segment", {0, 0, 2560, 2560}, 0, 25600, 23040, kStatusOK, 2 + 2 * 3},
      {"empty sweep", {0, 0, 2560, 2560}, 100, 100, 23040, kStatusOK, 0},
      {"reversed sweep", {0, 0, 2560, 2560}, 200, 100, 23040, kStatusOK, 0},
      {"no segment size", {0, 0, 2560, 2560}, 0, 23040, 0, kStatusBadSize, 0},
  };
  for (const Case& c : cases) {
    PWStatus status = 1;
    Handle h = MakeArcPolygon(&c.rect, c.start, c.end, c.segment, &status);
    EXPECT_EQ(status, c.status) << c.name;
    // An empty or reversed sweep reports kStatusOK without points, so a caller must look at the
    // handle as well as the status.
    EXPECT_EQ(h ? Points(h).size() : 0, c.points) << c.name;
    if (h) pwml_DisposeHandle(h);
  }
}

TEST_F(ArcPolygon, TheArcFollowsTheEllipseClockwiseFromTheTop) {
  // A wide ellipse from 90 to 180 degrees: from the right end down to the bottom.
  const LRect r{1000, 2000, 3000, 10000};
  Handle h = MakeArcPolygon(&r, 23040, 46080, 23040);
  ASSERT_NE(h, nullptr);
  const std::vector<LPoint> got = Points(h);
  ASSERT_EQ(got.size(), 5u);
  EXPECT_EQ(Val(got[0].v), 2000);
  EXPECT_EQ(Val(got[0].h), 6000);
  EXPECT_NEAR(Val(got[1].v), 2000, 1);
  EXPECT_NEAR(Val(got[1].h), 10000, 1);
  EXPECT_NEAR(Val(got[4].v), 3000, 1);
  EXPECT_NEAR(Val(got[4].h), 6000, 1);
  pwml_DisposeHandle(h);
}

class ObjectRects : public pwfake::ChartHarnessTest {};

TEST_F(ObjectRects, OffsetMovesBothRectanglesAndTheOrigin) {
  ASSERT_EQ(harness().MakeChart(), kStatusOK);
  Handle list = harness().objectList();
  const int16_t i = SetObjectKindAndProc(nullptr, list, kKindRect, 0);
  ObjectRecord* r = ObjectRecordAt(list, i);
  r->bounds = {10, 20, 30, 40};
  r->geometry = {11, 21, 29, 39};
  r->origin = {5, 6};
  ASSERT_EQ(OffsetObjectRects(i, 100, -1000), kStatusOK);
  // Looked up again through the list, not kept across the call.
  r = ObjectRecordAt(list, i);
  EXPECT_EQ(Val(r->bounds.top), 110);
  EXPECT_EQ(Val(r->bounds.left), -980);
  EXPECT_EQ(Val(r->bounds.bottom), 130);
  EXPECT_EQ(Val(r->bounds.right), -960);
  EXPECT_EQ(Val(r->geometry.top), 111);
  EXPECT_EQ(Val(r->geometry.right), -961);
  EXPECT_EQ(Val(r->origin.v), 105);
  EXPECT_EQ(Val(r->origin.h), -994);
  // Page arithmetic saturates rather than wrapping.
  ASSERT_EQ(OffsetObjectRects(i, INT32_MAX, 0), kStatusOK);
  // Bottom stood at 130, so the plain 32-bit sum would overflow.
  EXPECT_EQ(Val(ObjectRecordAt(list, i)->bounds.bottom), INT32_MAX);
  EXPECT_EQ(OffsetObjectRects(int16_t(i + 40), 1, 1), kStatusNotFound);  // a free record
  EXPECT_EQ(OffsetObjectRects(5000, 1, 1), kStatusNotFound);
}

TEST(PtrList, DisposingLeavesTheListEmpty) {
  PtrList list;
  list.count = 3;
  list.items = reinterpret_cast<Ptr*>(pwml_NewPtr(3 * sizeof(Ptr)));
  ASSERT_NE(list.items, nullptr);
  list.items[0] = pwml_NewPtr(16);
  // A null entry between real ones is allowed and is no error.
  list.items[1] = nullptr;
  list.items[2] = pwml_NewPtr(8);
  OSErr error = 1;
  DisposePtrList(&list, &error);
  EXPECT_EQ(error, noErr);
  // With count and items both cleared, the second call finds no freed entries to release.
  EXPECT_EQ(list.count, 0);
  EXPECT_EQ(list.items, nullptr);
  DisposePtrList(&list, &error);  // an empty list again
  EXPECT_EQ(error, noErr);
}

}  // namespace

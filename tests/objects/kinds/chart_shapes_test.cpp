/*
 * Checks that chart polylines, polygons and polygon groups draw, print and hit-test from points
 * kept in a shared pool rather than in their own records. A test first builds a list or group in
 * the pool, then makes an object that stores the resulting offset and the pool's handle. That
 * order matters, because the object takes whichever pool is current when it is made. Messages sent
 * to the object's procedure are then judged by pixels, by the transcript lines of the output sink
 * and by what the record holds afterwards. Points and rectangles are given vertical first, while
 * pixel checks take x, then y.
 */
#include "objects/kinds/chart_shapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/pwmessages.h"
#include "core/utilities.h"
#include "objects/hit_test.h"
#include "objects/kinds/point_pool.h"
#include "objects/point_list.h"
#include "tests/objects/kinds/shape_fixture.h"

namespace {

using pwtest::kBlue;
using pwtest::kPx;
using pwtest::Near;
using pwtest::kRed;
using pwtest::Px;
using pwtest::PxPt;

// Lays a list out as the pool holds it: a 16-bit count at byte 0, zeros up to byte 8, then v and h
// as 32-bit values for each point. Two points give 24 bytes, with v at 8 and 16 and h at 12 and
// 20.
std::vector<uint8_t> ListBytes(const std::vector<LPoint>& points) {
  std::vector<uint8_t> b(8 + points.size() * 8, 0);
  pwbytes::PutU16LE(b.data(), uint16_t(points.size()));
  for (size_t i = 0; i < points.size(); ++i) {
    pwbytes::PutU32LE(b.data() + 8 + 8 * i, uint32_t(points[i].v));
    pwbytes::PutU32LE(b.data() + 12 + 8 * i, uint32_t(points[i].h));
  }
  return b;
}

class ChartShapes : public pwtest::PooledShapeFixture {
 protected:
  // The returned offset is the one from opening the list, so it names the list's start however
  // many points follow.
  int32_t List(const std::vector<LPoint>& points) {
    const int32_t at = NewPointList();
    for (LPoint p : points) EXPECT_EQ(AddPointToList(p), 0);
    ClosePointList();
    return at;
  }
  // An empty argument gives a group with no polygons. The byte buffer dies at the end of each
  // pass, so the group has to have taken the points by then.
  int32_t Group(const std::vector<std::vector<LPoint>>& polygons) {
    const int32_t at = NewPolygonGroup();
    for (const auto& p : polygons) {
      std::vector<uint8_t> bytes = ListBytes(p);
      EXPECT_EQ(AddPolygonToGroup(reinterpret_cast<PointList*>(bytes.data()), at), 0);
    }
    return at;
  }
  // Any kind other than the polyline and the polygon gets the group procedure, so a wrong kind is
  // not reported here.
  int16_t Shape(uint16_t kind, int32_t offset, uint8_t fill, uint8_t line, int widthPx) {
    ObjectProc proc = kind == kKindChartPolyline  ? ChartPolylineObjectProc
                      : kind == kKindChartPolygon ? ChartPolygonObjectProc
                                                  : ChartPolygonGroupObjectProc;
    const int16_t i = AddShape(kind, proc, Px(0, 0, 300, 400), fill, line, widthPx);
    auto* bytes = reinterpret_cast<uint8_t*>(At(i));
    pwbytes::PutU32LE(bytes + kPointListOffsetField, uint32_t(offset));
    pwbytes::PutSlot(bytes + kPointListPoolField, CurrentPointListPool());
    return i;
  }
  // Searching backwards from position 0 can match at the start of the line alone, which makes this
  // a prefix test.
  int Count(const std::string& prefix) const {
    return int(std::count_if(sink_.lines.begin(), sink_.lines.end(),
                             [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
  }
};

// The points are lent for one message only; the shared buffer goes back to its idle size.
TEST_F(ChartShapes, PointsAreLentForOneMessage) {
  const int32_t at = List({PxPt(50, 50), PxPt(50, 150), PxPt(120, 150)});
  for (uint16_t kind : {kKindChartPolyline, kKindChartPolygon}) {
    const int16_t i = Shape(kind, at, kRed, kBlue, 2);
    for (int16_t message : {kObjMsgDraw, kObjMsgHilite, kObjMsgPostScript, kObjMsgHitTest, kObjMsgPDF, kObjMsgMakePath}) {
      if (message == kObjMsgDraw) {
        // The draw works on a copy of the record, so the copy's data field is checked here and the
        // list's own record below.
        ObjectRecord copy = *At(i);
        EXPECT_GE(CallProcIfValid(copy.proc, message, port_, &copy), 0);
        EXPECT_EQ(copy.data, 0u) << kind << " " << message;
      } else if (message == kObjMsgMakePath) {
        // The path block starts without a path; one that the procedure puts there is the test's to
        // delete.
        PathBlock b{At(i), nullptr, 0};
        CallProcIfValid(At(i)->proc, message, port_, &b);
        delete b.path;
      } else {
        Send(i, message);
      }
      EXPECT_EQ(At(i)->data, 0u) << kind << " " << message;
      ASSERT_NE(GetSharedPointBuffer(), nullptr);
      EXPECT_EQ(pwml_GetHandleSize(GetSharedPointBuffer()), kSharedPointBufferIdle) << kind << " " << message;
    }
  }
}

TEST_F(ChartShapes, AChartPolygonDrawsItsPoolPointsMovedByItsOrigin) {
  const int16_t i = Shape(kKindChartPolygon, List({PxPt(0, 0), PxPt(0, 100), PxPt(80, 100), PxPt(80, 0)}), kRed,
                          kBlue, 2);
  // The unmoved polygon spans 0 to 100 across and 0 to 80 down, so it would cover pixel (50, 50).
  // Moved by the origin it spans 100 to 200 and 100 to 180, which leaves that pixel white.
  At(i)->origin = PxPt(100, 100);
  At(i)->flags |= kObjPolygonClosed;
  ComputePointListBounds(list_, i);
  EXPECT_EQ(Draw(i), 1);
  EXPECT_TRUE(Near(At(150, 140), Qt::red));
  EXPECT_TRUE(Near(At(100, 140), Qt::blue));
  EXPECT_TRUE(IsWhite(50, 50));
  // A list whose count runs past its pool is not drawn.
  Handle pool = CurrentPointListPool();
  // This overwrites the pool's first two bytes, so it relies on the list made above starting
  // there. At 8 bytes a point, 60000 points would need 480008 bytes. Drawing then answers 0, while
  // PostScript still answers 1 but writes nothing.
  pwbytes::PutU16LE(*pool, 60000);
  image_.fill(Qt::white);
  EXPECT_EQ(Draw(i), 0);
  EXPECT_EQ(ChangedPixels(), 0);
  EXPECT_EQ(Send(i, kObjMsgPostScript), 1);
  EXPECT_TRUE(sink_.lines.empty());
}

TEST_F(ChartShapes, AnOddCountOfSegmentPointsDrawsCountOverTwoSegments) {
  // Five points make 5 / 2 = 2 segments, at y 20 and y 60, and the fifth point is dropped. A chain
  // would also run from (120, 20) to (20, 60) in x and y, crossing the pixel (70, 40) that is
  // checked to be white.
  const int16_t i = Shape(kKindChartPolyline,
                          List({PxPt(20, 20), PxPt(20, 120), PxPt(60, 20), PxPt(60, 120), PxPt(100, 20)}), kNone,
                          kBlue, 3);
  ASSERT_EQ(Send(i, kObjMsgPostScript), 1);
  EXPECT_EQ(Count("PSOperatorProc 1010"), 2);
  EXPECT_EQ(Count("PSOperatorProc 1014"), 2);
  ASSERT_EQ(Draw(i), 1);
  EXPECT_TRUE(Near(At(70, 20), Qt::blue));
  EXPECT_TRUE(Near(At(70, 60), Qt::blue));
  EXPECT_TRUE(IsWhite(70, 40)) << "pairs, not a chain";
  EXPECT_EQ(HitAt(i, PxPt(60, 90)), 1);
  EXPECT_EQ(HitAt(i, PxPt(40, 90)), 0);
}

TEST_F(ChartShapes, AGroupDrawsEachPolygonOnItsOwn) {
  const int32_t empty = Group({});
  const int16_t none = Shape(kKindChartPolygonGroup, empty, kRed, kBlue, 1);
  // A group without polygons counts as a success, not as a failure to draw.
  EXPECT_EQ(Draw(none), 1);
  EXPECT_EQ(Send(none, kObjMsgPostScript), 1);
  EXPECT_EQ(ChangedPixels(), 0);
  EXPECT_TRUE(sink_.lines.empty());

  const int32_t two = Group({{PxPt(20, 20), PxPt(20, 100), PxPt(80, 100), PxPt(80, 20)},
                             {PxPt(150, 200), PxPt(150, 300), PxPt(250, 300), PxPt(250, 200)}});
  const int16_t i = Shape(kKindChartPolygonGroup, two, kRed, kBlue, 1);
  At(i)->flags |= kObjPolygonClosed;
  ASSERT_EQ(Draw(i), 1);
  EXPECT_TRUE(Near(At(60, 50), Qt::red));
  EXPECT_TRUE(Near(At(250, 200), Qt::red));
  EXPECT_TRUE(IsWhite(150, 120)) << "no shape joins them";
  EXPECT_EQ(GetSharedGroupPoints(), nullptr) << "given back when the walk ends";
  ASSERT_EQ(Send(i, kObjMsgPostScript), 1);
  EXPECT_EQ(Count("PSEmitComment MacPolygon"), 2);
  EXPECT_EQ(At(i)->data, 0u);

  struct Hit {
    LPoint at;
    int16_t result;
  } hits[] = {{PxPt(50, 50), 1}, {PxPt(200, 250), 1}, {PxPt(120, 150), 0}};
  for (const Hit& h : hits) {
    // The hit message goes straight to the procedure, so the element data that it reads is filled
    // in by hand. The third point lies between the two polygons and must miss both.
    ElementData e{};
    e.port = port_;
    e.list = list_;
    e.index = i;
    e.record = At(i);
    SetElementPoint(&e, h.at);
    EXPECT_EQ(ChartPolygonGroupObjectProc(kObjMsgFindHit, port_, &e), h.result) << h.at.v / kPx;
  }
  EXPECT_EQ(GetSharedGroupPoints(), nullptr);
}

}  // namespace

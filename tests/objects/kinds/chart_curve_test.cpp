/*
 * Tests a curve object that borrows its points from a point list in a pool instead of owning them.
 * The fixture builds a list, then writes its offset and the pool into the object's record. The
 * tests send messages to the object procedure and look at pixels, hit results and written lines,
 * with and without a pool. They also check that the loan leaves no trace: the object's data field
 * is 0 again, the shared buffer is idle and the port's clip is unchanged.
 */
#include "objects/kinds/chart_curve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/pwmessages.h"
#include "core/utilities.h"
#include "objects/hit_test.h"
#include "objects/kinds/bezier_shape.h"
#include "objects/kinds/box_shapes.h"
#include "objects/kinds/point_pool.h"
#include "objects/point_list.h"
#include "objects/undo_services.h"
#include "tests/objects/kinds/shape_fixture.h"

namespace {

using pwtest::kBlue;
using pwtest::kPx;
using pwtest::Near;
using pwtest::Px;
using pwtest::PxPt;

// The dome of the Bezier tests: anchors at (150, 50) and (150, 250) pixels, its top at (75, 150).
const std::vector<LPoint> kDome = {PxPt(150, 20), PxPt(150, 50), PxPt(50, 50),
                                   PxPt(50, 250), PxPt(150, 250), PxPt(150, 300)};

// Adds a builder for curves over the dome points. TearDown empties the undo services, because one
// test installs a chart frame there that would otherwise reach later tests.
class ChartCurves : public pwtest::PooledShapeFixture {
 protected:
  void TearDown() override {
    SetObjectUndoServices(ObjectUndoServices{});
    PooledShapeFixture::TearDown();
  }
  // A curve over a list of the pool, or with no pool at all.
  int16_t Curve(bool withPool, uint32_t flags = 0) {
    const int32_t at = NewPointList();
    // EXPECT is used because ASSERT returns without a value and cannot stand in a method that
    // returns one.
    for (LPoint p : kDome) EXPECT_EQ(AddPointToList(p), 0);
    ClosePointList();
    const int16_t i = AddShape(kKindChartCurve, ChartCurveObjectProc, Px(50, 20, 150, 300), kNone, kBlue, 3);
    auto* bytes = reinterpret_cast<uint8_t*>(At(i));
    pwbytes::PutU32LE(bytes + kPointListOffsetField, uint32_t(at));
    // Without a pool the offset written above is still a valid one, so the missing pool is the one
    // thing that keeps the points out of reach.
    pwbytes::PutSlot(bytes + kPointListPoolField, withPool ? CurrentPointListPool() : nullptr);
    At(i)->flags |= flags;
    return i;
  }
};

TEST_F(ChartCurves, DrawnHitAndWrittenFromThePool) {
  const int16_t i = Curve(true);
  ASSERT_EQ(Draw(i), 1);
  // Halfway along, the curve is at (150 + 3 * 50 + 3 * 50 + 150) / 8 = 75 down and (50 + 3 * 50 +
  // 3 * 250 + 250) / 8 = 150 across. The point at 120 down lies under the arch, where a filled
  // shape would be coloured.
  EXPECT_TRUE(Near(At(150, 75), Qt::blue)) << "the top of the curve";
  EXPECT_TRUE(IsWhite(150, 120)) << "not filled";
  EXPECT_EQ(At(i)->data, 0u) << "the points are only lent";
  EXPECT_EQ(HitAt(i, PxPt(75, 150)), kHitOutline);
  EXPECT_EQ(HitAt(i, PxPt(120, 150)), kHitNone);
  ASSERT_EQ(Send(i, kObjMsgPostScript), 1);
  EXPECT_NE(std::find(sink_.lines.begin(), sink_.lines.end(), "PSEmitComment Bezier"), sink_.lines.end());
  EXPECT_NE(std::find_if(sink_.lines.begin(), sink_.lines.end(),
                         [](const std::string& l) { return l.rfind("PSOperatorProc 1012", 0) == 0; }),
            sink_.lines.end());
  sink_.lines.clear();
  ASSERT_EQ(Send(i, kObjMsgPDF), 1);
  EXPECT_EQ(sink_.lines.size(), 5u) << sink_.Joined();
  // The buffer is shared, so it has to be back at its idle size once the messages are done.
  EXPECT_EQ(pwml_GetHandleSize(GetSharedPointBuffer()), kSharedPointBufferIdle);
}

// Lacking points is not a failure: drawing, writing and highlighting answer 1 without any output,
// and the hit test answers 0 for no hit.
TEST_F(ChartCurves, WithoutAPoolNothingIsDrawnOrWritten) {
  const int16_t i = Curve(false);
  struct Case {
    int16_t message;
    int16_t answer;
  } cases[] = {{kObjMsgPostScript, 1}, {kObjMsgPDF, 1}, {kObjMsgHilite, 1}, {kObjMsgHitTest, 0}};
  EXPECT_EQ(Draw(i), 1);
  for (const Case& c : cases) EXPECT_EQ(Send(i, c.message), c.answer) << c.message;
  EXPECT_TRUE(sink_.lines.empty());
  EXPECT_EQ(ChangedPixels(), 0);
}

// Messages it passes on see no points: point editing finds nothing to move.
TEST_F(ChartCurves, PassedOnMessagesSeeNoPoints) {
  const int16_t i = Curve(true, kObjPointEditing);
  ElementData e{};
  e.port = port_;
  e.list = list_;
  e.index = i;
  // The point is exactly on the first anchor, so the 0 below cannot come from pressing beside the
  // curve.
  SetElementPoint(&e, PxPt(150, 50));
  EXPECT_EQ(ChartCurveObjectProc(kObjMsgReshapePoints, port_, &e), 0);
  EXPECT_EQ(At(i)->data, 0u);
  PathBlock b{At(i), nullptr, 0};
  EXPECT_EQ(ChartCurveObjectProc(kObjMsgMakePath, port_, &b), 0);
}

TEST_F(ChartCurves, HandlesOfAClippedCurveKeepThePortsClip) {
  SetObjectUndoServices(ObjectUndoServices{[](GrafPtr, int16_t, LRect* out) {
    *out = pwtest::Px(60, 60, 140, 240);
    return true;
  }});
  const int16_t i = Curve(true, kObjBezierClipped);
  RgnHandle before = pwml_NewRgn();
  // GetClip copies the clip into a region the caller has allocated, so a later change of the
  // port's clip does not alter this record of it.
  pwml_GetClip(before);
  ASSERT_EQ(Send(i, kObjMsgHilite), 1);
  EXPECT_GT(ChangedPixels(), 0);
  RgnHandle after = pwml_NewRgn();
  pwml_GetClip(after);
  EXPECT_TRUE(pwml_MacEqualRgn(before, after));
  ASSERT_EQ(Send(i, kObjMsgHilite), 1);
  EXPECT_EQ(ChangedPixels(), 0) << "drawn twice, the handles are gone";
  pwml_DisposeRgn(before);
  pwml_DisposeRgn(after);
}

}  // namespace

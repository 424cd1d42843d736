#include <gtest/gtest.h>

#include "chart/contour/contour_view.h"
#include "chart/current_chart.h"
#include "chart/threed/view3d.h"
#include "tests/chart/contour/contour_fixture.h"

namespace pwcontour_test {
namespace {

constexpr uint32_t kThreeD = 0x4;

class ContourView : public ContourTest {
 protected:
  void Options(int16_t rotation, int16_t elevation, int16_t perspective) {
    pwfake::RecordBytes r(200);
    r.I16(0, rotation).I16(2, elevation).I16(4, perspective).U32(8, 0x3C0E);
    r.I32(12, 55296).I32(16, 55296).I32(20, 55296).I32(24, 55296).I32(28, 55296);
    r.F64(128, 0.5).F64(144, 0.5).F64(160, 0.5);
    ASSERT_EQ(harness().PutRecord(55, 0, 0, r), kStatusOK);
  }
  PWStatus BuildView() {
    const PWStatus s = Setup3DChartAxes();
    return s ? s : BuildViewTransform();
  }
};

// A 3D grid surface on a turned box: every vertex's page point and every triangle's facing flag
// come from the chart's own view, whichever side the box is seen from.
TEST_F(ContourView, AMeshOnATurnedViewProjectsThroughTheView) {
  struct Case {
    int16_t rotation, elevation, perspective;
  };
  const Case cases[] = {{30, 20, 100}, {30, 20, 70}, {210, -20, 100}};
  int32_t facing[3] = {};
  for (size_t n = 0; n < 3; ++n) {
    const Case& k = cases[n];
    SCOPED_TRACE(n);
    Grid({{1, 3, 2, 4}, {2, 6, 5, 3}, {4, 8, 7, 2}, {3, 5, 9, 1}}, kThreeD, 34);
    Options(k.rotation, k.elevation, k.perspective);
    ASSERT_EQ(BuildView(), kStatusOK);
    ASSERT_TRUE(ContourHasView3D());
    ASSERT_EQ(BuildGridMesh(&control_), kStatusOK);
    control_.mode = kContourModeLineSurface;
    AssignVertexLevels(&control_);
    int32_t unlikeTopView = 0;
    for (int32_t v = 0; v < control_.vertexCount; ++v) {
      LPoint expected{};
      ProjectPoint3D(Point3D{V(v).x, V(v).y, V(v).z}, &expected);
      EXPECT_EQ(V(v).pageH, expected.h) << v;
      EXPECT_EQ(V(v).pageV, expected.v) << v;
      if (V(v).pageH != int32_t(100 * V(v).x)) ++unlikeTopView;
    }
    EXPECT_GT(unlikeTopView, 0);

    ASSERT_EQ(BuildTriangleList(&control_), kStatusOK);
    ASSERT_GT(control_.triangleCount, 0);
    for (int32_t t = 0; t < control_.triangleCount; ++t) {
      const SurfaceTriangle tri = reinterpret_cast<const SurfaceTriangle*>(*SlotHandle(control_.triangles))[t];
      Point3D p[3];
      for (int i = 0; i < 3; ++i) p[i] = {V(tri.vertex[i]).x, V(tri.vertex[i]).y, V(tri.vertex[i]).z};
      const bool towards = Orientation3D(p[0], p[1], p[2], false) > 0;
      EXPECT_EQ(bool(tri.flags & kTriangleFacesViewer), towards) << t;
      facing[n] += towards;
    }
    DisposeSurfaceControl(&control_);
  }
  // Seen from below, the faces that looked up at the viewer turn away.
  EXPECT_NE(facing[0], facing[2]);
}

// The box's X and Y: an XYZ type puts axis 1 along X; the clip of scattered points tests the view's
// box; without a built view the axes are 3, 1 and 5 as stored.
TEST_F(ContourView, AxisSlotsFollowTheViewOfAnXYZChart) {
  Grid({{1, 2}, {3, 4}}, kThreeD, 25);
  Axis(1, 0, 2);
  Axis(3, 0, 40);
  Options(30, 20, 100);
  ASSERT_EQ(Setup3DChartAxes(), kStatusOK);
  EXPECT_FALSE(ContourHasView3D());  // set up but not yet built
  AxisRecord x{};
  ASSERT_EQ(ReadContourAxis(kContourSlotX, &x), kStatusOK);
  EXPECT_EQ(x.endValue, 40);
  EXPECT_EQ(ContourAxisNumber(kContourSlotX), 3);

  ASSERT_EQ(BuildViewTransform(), kStatusOK);
  ASSERT_TRUE(ContourHasView3D());
  AxisRecord y{}, z{};
  ASSERT_EQ(ReadContourAxis(kContourSlotX, &x), kStatusOK);
  ASSERT_EQ(ReadContourAxis(kContourSlotY, &y), kStatusOK);
  ASSERT_EQ(ReadContourAxis(kContourSlotZ, &z), kStatusOK);
  EXPECT_EQ(x.endValue, 2);
  EXPECT_EQ(y.endValue, 40);
  EXPECT_EQ(z.endValue, 10);
  EXPECT_EQ(x.axisId, 1);
  EXPECT_EQ(y.axisId, 3);
  EXPECT_EQ(ContourAxisNumber(kContourSlotY), 3);
  const double inside[3] = {1, 30, 5}, beyondX[3] = {3, 30, 5}, belowZ[3] = {1, 30, -1};
  EXPECT_EQ(OutCode3D(inside), 0);
  EXPECT_EQ(OutCode3D(beyondX), 0x2);
  EXPECT_EQ(OutCode3D(belowZ), 0x10);

  View3DPreview preview{0, 0, 100, 100};
  ASSERT_EQ(Preview3DBox(&preview), kStatusOK);
  EXPECT_FALSE(ContourHasView3D());  // the dialog's unit box is no chart's view
  ASSERT_EQ(ReadContourAxis(kContourSlotX, &x), kStatusOK);
  EXPECT_EQ(x.endValue, 40);
}

}  // namespace
}  // namespace pwcontour_test

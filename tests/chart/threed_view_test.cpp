/*
 * Checks how the 3D view is set up from the axis and option records, how points are projected
 * through it, and the matrix, clipping and object helpers built on it. The fixture's View stores
 * the records, then runs Setup3DChartAxes, which reads and clamps them, and BuildViewTransform,
 * which works out matrix and eye and stores the transform. These steps share the state returned by
 * CurrentView3D, so a helper is called only after the view it depends on exists. Most expected
 * numbers come from a box 55296 units long over axes from 0 to 10, which is 5529.6 units per data
 * unit.
 */
#include "chart/threed/view3d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "chart/threed/threed_objects.h"
#include "objects/kinds/point_pool.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "tests/fakes/chart/chart_harness.h"

using namespace pwbytes;
using pwfake::ChartHarnessTest;
using pwfake::HarnessChart;
using pwfake::RecordBytes;

namespace {

constexpr uint32_t kThreeD = 0x4;

// The maximum is stored ahead of the minimum, the reverse of the parameter order.
RecordBytes Axis(double mn, double mx, uint32_t flags = 0) {
  RecordBytes r(216);
  r.U32(32, flags).F64(40, mx).F64(56, mn);
  return r;
}

// Gives the options a box of equal sides, with the fractions at 128, 144 and 160 set to a half so
// that the view turns about the middle of the box. Tests overwrite single fields afterwards.
RecordBytes Options(int16_t rotation, int16_t elevation, int16_t perspective) {
  RecordBytes r(200);
  r.I16(0, rotation).I16(2, elevation).I16(4, perspective).U32(8, 0x3C0E);
  r.I32(12, 55296).I32(16, 55296).I32(20, 55296).I32(24, 55296).I32(28, 55296);
  r.F64(128, 0.5).F64(144, 0.5).F64(160, 0.5);
  return r;
}

// Builds views from stored records. A status above zero counts as a failure; MakeChart may also
// answer with a negative one.
class View3DTest : public ChartHarnessTest {
 protected:
  // The chart is made once; later calls only change its type.
  void Chart(int16_t type = 5) {
    if (!made_) {
      HarnessChart c;
      c.type = type;
      c.flags = kThreeD;
      ASSERT_LE(harness().MakeChart(c), 0);
      made_ = true;
    }
    // Written straight into the current chart, so a loop over chart types keeps the records stored
    // so far.
    CurrentChart().chartType = type;
  }
  bool made_ = false;
  void Axes(double mn, double mx) {
    for (int16_t a : {1, 3, 5}) ASSERT_EQ(harness().PutRecord(-2, a, 0, Axis(mn, mx)), kStatusOK);
  }
  void Put55(const RecordBytes& r) { ASSERT_EQ(harness().PutRecord(55, 0, 0, r), kStatusOK); }
  std::vector<uint8_t> Read(int16_t id, int32_t size) {
    std::vector<uint8_t> b(size_t(size), 0);
    EXPECT_EQ(GetChartRecord(id, 0, 0, b.data(), size), kStatusOK);
    return b;
  }
  // A chart with axes 0 to 10 and the view given, set up and transformed.
  PWStatus View(int16_t rotation, int16_t elevation, int16_t perspective) {
    Chart();
    Axes(0, 10);
    Put55(Options(rotation, elevation, perspective));
    const PWStatus s = Setup3DChartAxes();
    // The transform is built only when the setup reported nothing, since it works from what the
    // setup leaves behind. The first nonzero status is the answer.
    return s ? s : BuildViewTransform();
  }
};

// The centre of the box, data (5, 5, 5), lands on page (55296, 55296). Five units to the right add
// 5 x 5529.6 = 27648 and give 82944; five units up take the same amount off v, because v grows
// downwards.
TEST_F(View3DTest, TheFrontViewProjectsAlongThePageAxes) {
  ASSERT_EQ(View(0, 0, 100), kStatusOK);
  LPoint p{};
  EXPECT_EQ(ProjectPoint3D({10, 5, 5}, &p), 0);
  EXPECT_EQ(p.v, 55296);
  EXPECT_EQ(p.h, 82944);
  ProjectPoint3D({5, 5, 10}, &p);
  EXPECT_EQ(p.v, 27648);
  EXPECT_EQ(p.h, 55296);
  // Data Y only changes the depth.
  EXPECT_NE(ProjectPoint3D({5, 10, 5}, &p), 0);
  EXPECT_EQ(p.v, 55296);
  EXPECT_EQ(p.h, 55296);
  const auto t = Read(kTransformRecord, kTransformRecordSize);
  EXPECT_EQ(GetF64LE(t.data() + kTransformDistance), 0.0);
  EXPECT_EQ(GetI32LE(t.data() + kTransformConstant), 1);
  EXPECT_EQ(GetI16LE(t.data()), 0);
  // Eye point seen from above at rotation 0: one box length beyond (Xmax, Ymax, Zmax).
  EXPECT_EQ(GetF64LE(t.data() + kTransformEye), 20.0);
  // The three coordinates of the eye are stored 16 bytes apart, not 8.
  EXPECT_EQ(GetF64LE(t.data() + kTransformEye + 16), 20.0);
  EXPECT_EQ(GetF64LE(t.data() + kTransformEye + 32), 20.0);
  LRect b{};
  Box3DPageBounds(&b);
  EXPECT_EQ(b.left, 27648);
  EXPECT_EQ(b.right, 82944);
  EXPECT_EQ(b.top, 27648);
  EXPECT_EQ(b.bottom, 82944);
}

TEST_F(View3DTest, AFailedWriteOfTheStoredTransformStopsTheBuild) {
  // A good build comes first, so the missing store is the one thing that can make the second build
  // fail.
  ASSERT_EQ(View(40, 25, 100), kStatusOK);
  Handle store = CurrentChart().store;
  CurrentChart().store = nullptr;
  const PWStatus s = BuildViewTransform();
  // Put back before the check, so the harness finds its store again even when the expectation
  // fails.
  CurrentChart().store = store;
  EXPECT_GT(s, 0);
}

TEST_F(View3DTest, PerspectiveTurnsOnBelowOneHundredAndFailsAtZero) {
  ASSERT_EQ(View(40, 25, 99), kStatusOK);
  EXPECT_TRUE(CurrentView3D().perspective);
  EXPECT_GT(GetF64LE(Read(kTransformRecord, kTransformRecordSize).data() + kTransformDistance), 0.0);
  // The eye solves A e = -t: it projects to depth 0.
  const Point3D eye = CurrentView3D().eye;
  LPoint p{};
  ProjectPoint3D(eye, &p);
  // A page point says nothing about depth, so the transformed coordinates of the last projection
  // are read back.
  Point3D last{};
  GetLastTransformed3D(&last);
  EXPECT_NEAR(last.z, 0.0, 1e-6);
  EXPECT_EQ(View(40, 25, 0), kStatusNoPerspectiveView);
}

// The eye lies one box length beyond the nearest corner: 10 + 10 = 20 on the high side, 0 - 10 =
// -10 on the low side. A quadrant includes its upper bound, so 90 still belongs to the first and
// 91 starts the next. A negative elevation moves the eye below the floor.
TEST_F(View3DTest, TheNearCornerFollowsTheRotationQuadrant) {
  struct Case {
    int16_t rotation, elevation;
    double ex, ey, ez;
  } cases[] = {{90, 10, 20, 20, 20},   {91, 10, 20, -10, 20},  {180, 10, 20, -10, 20},
               {181, 10, -10, -10, 20}, {270, 10, -10, -10, 20}, {271, 10, -10, 20, 20},
               {0, -25, 20, 20, -10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rotation);
    ASSERT_EQ(View(c.rotation, c.elevation, 100), kStatusOK);
    const Point3D e = CurrentView3D().eye;
    EXPECT_EQ(e.x, c.ex);
    EXPECT_EQ(e.y, c.ey);
    EXPECT_EQ(e.z, c.ez);
  }
}

TEST_F(View3DTest, SetUpStoresClampedOptionsBack) {
  Chart();
  Axes(0, 10);
  RecordBytes r = Options(40, 25, 100);
  // The lengths 0 and 100 are raised to 8575. The 20000 would be long enough, but with
  // k3DYFollowsX set it takes the value of x, so it comes back as 8575 too.
  r.I32(12, 0).I32(16, 20000).I32(20, 100).U32(8, 0x3C0E | k3DYFollowsX);
  // Positions outside the axis are pulled to its nearer end, -4 to 0 and 30 to 10, while 3 lies
  // within and stays.
  r.F64(32, -4).F64(48, 30).F64(64, 3);
  Put55(r);
  ASSERT_EQ(Setup3DChartAxes(), kStatusOK);
  const auto o = Read(55, 200);
  EXPECT_EQ(GetI32LE(o.data() + 12), 8575);
  EXPECT_EQ(GetI32LE(o.data() + 16), 8575);
  EXPECT_EQ(GetI32LE(o.data() + 20), 8575);
  EXPECT_EQ(GetF64LE(o.data() + 32), 0.0);
  EXPECT_EQ(GetF64LE(o.data() + 48), 10.0);
  EXPECT_EQ(GetF64LE(o.data() + 64), 3.0);
  EXPECT_EQ(GetF64LE(o.data() + 80), 5.0);
}

TEST_F(View3DTest, XYZTypesExchangeTheFloorAxes) {
  for (int16_t type : {5, 16, 23, 25, 29}) {
    SCOPED_TRACE(type);
    Chart(type);
    ASSERT_EQ(harness().PutRecord(-2, 1, 0, Axis(0, 2)), kStatusOK);
    ASSERT_EQ(harness().PutRecord(-2, 3, 0, Axis(0, 4)), kStatusOK);
    ASSERT_EQ(harness().PutRecord(-2, 5, 0, Axis(0, 8)), kStatusOK);
    Put55(Options(0, 0, 100));
    ASSERT_EQ(Setup3DChartAxes(), kStatusOK);
    // Type 5 takes its x axis from record 3, with maximum 4; the others take it from record 1,
    // with maximum 2. The scale follows: 55296 / 4 = 13824 against 55296 / 2 = 27648.
    const bool swapped = type != 5;
    EXPECT_EQ(AxisMax3D(CurrentView3D().x), swapped ? 2.0 : 4.0);
    EXPECT_EQ(CurrentView3D().sx, 55296 / (swapped ? 2.0 : 4.0));
  }
}

// A range of zero or infinite length gets scale 0, which keeps infinities and NaN out of the
// projection. The flat axes do not disturb the third, which keeps 55296 / 10 = 5529.6.
TEST_F(View3DTest, AnEmptyOrNonFiniteAxisRangeIsFlat) {
  Chart();
  ASSERT_EQ(harness().PutRecord(-2, 1, 0, Axis(3, 3)), kStatusOK);
  ASSERT_EQ(harness().PutRecord(-2, 3, 0, Axis(0, std::numeric_limits<double>::infinity())), kStatusOK);
  ASSERT_EQ(harness().PutRecord(-2, 5, 0, Axis(0, 10)), kStatusOK);
  Put55(Options(40, 25, 100));
  ASSERT_EQ(Setup3DChartAxes(), kStatusOK);
  EXPECT_EQ(CurrentView3D().sx, 0.0);
  EXPECT_EQ(CurrentView3D().sy, 0.0);
  EXPECT_EQ(CurrentView3D().sz, 5529.6);
}

TEST_F(View3DTest, ManyCategoriesSetTheTickStepOfTheCopies) {
  Chart();
  ASSERT_EQ(harness().PutRecord(-2, 3, 0, Axis(0, 1000, kAxisManyCategories)), kStatusOK);
  ASSERT_EQ(harness().PutRecord(-2, 1, 0, Axis(0, 1000, kAxisManyCategories | 0x4)), kStatusOK);
  ASSERT_EQ(harness().PutRecord(-2, 5, 0, Axis(0, 10)), kStatusOK);
  Put55(Options(40, 25, 100));
  ASSERT_EQ(Setup3DChartAxes(), kStatusOK);
  // trunc(2048 x 1000 / 55296 - 1) = 36
  EXPECT_EQ(GetI16LE(reinterpret_cast<const uint8_t*>(&CurrentView3D().x) + 162), 36);
  // This axis has the same range and the same category flag, but bit 0x4 is set as well, and the
  // step stays 0.
  EXPECT_EQ(GetI16LE(reinterpret_cast<const uint8_t*>(&CurrentView3D().y) + 162), 0);
}

TEST_F(View3DTest, PreviewFitsTheBoxInTheFrame) {
  View3DPreview block;
  block.top = 0;
  block.left = 0;
  block.bottom = 100;
  block.right = 170;
  block.rotation = 0;
  block.elevation = 0;
  block.perspective = 100;
  ASSERT_EQ(Preview3DBox(&block), kStatusOK);
  EXPECT_EQ(GetI32LE(CurrentView3D().options + k3DBoxSizeX), 58823);
  // Corner one of the front view is the box's lower left, the centre the frame's.
  EXPECT_EQ(block.points[0].h, (85000 - 29411) / 1000);
  // The sums are in thousandths of a frame unit and the division drops the rest: 79411 / 1000 is
  // 79, and h above comes to 55589 / 1000 = 55.
  EXPECT_EQ(block.points[0].v, (50000 + 29411) / 1000);
  EXPECT_EQ(block.points[8].h, 85);
  EXPECT_EQ(block.points[8].v, 50);
  block.perspective = 0;
  EXPECT_EQ(Preview3DBox(&block), kStatusNoPerspectiveView);
}

TEST(Matrix3DTest, PadRoundTripsAndPremultiplyKeepsTheLayout) {
  Matrix3D m;
  Matrix3DIdentity(&m);
  // A negative value and a very small one, so that sign and exponent both have to survive the
  // change of layout.
  m.Set(0, 3, -2.5);
  m.Set(1, 2, 1e-300);
  Matrix3D padded = m;
  Matrix3DPad(&padded);
  EXPECT_EQ(padded.layout, 1);
  // Sign and exponent of 1.0, a zero word, then the mantissa's high bit.
  EXPECT_EQ(padded.entries[0][0], 0x3F);
  EXPECT_EQ(padded.entries[0][1], 0xFF);
  EXPECT_EQ(padded.entries[0][2], 0);
  // The padded format writes out the leading one of the mantissa, which a double leaves implied.
  EXPECT_EQ(padded.entries[0][4], 0x80);
  Matrix3D again = padded;
  Matrix3DPad(&again);
  // Padding a matrix already in that layout must change nothing; treating the padded bytes as
  // doubles would ruin it.
  EXPECT_EQ(std::memcmp(&again, &padded, sizeof again), 0);
  Matrix3D scale;
  Matrix3DIdentity(&scale);
  scale.Set(0, 0, 2);
  // The scale is applied from the left and doubles row 0, so -2.5 at (0, 3) becomes -5. Applied
  // from the right it would double column 0 and leave that entry alone.
  Matrix3DPremultiply(&padded, scale);
  EXPECT_EQ(padded.layout, 1);
  Matrix3DUnpad(&padded);
  EXPECT_EQ(padded.At(0, 3), -5.0);
  EXPECT_EQ(padded.At(1, 2), 1e-300);
  EXPECT_EQ(padded.At(3, 3), 1.0);
}

TEST_F(View3DTest, SmallOperations) {
  ASSERT_EQ(View(0, 0, 100), kStatusOK);
  EXPECT_EQ(OutCode3D({-1, 11, 5}), 0x1u | 0x8u);
  EXPECT_EQ(OutCode3D({5, 5, 11}), 0x20u);
  // Taking the opposite twice leads back to the start for the codes 1 to 10; 11 lies outside them
  // and gives 0.
  for (int16_t code : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}) EXPECT_EQ(OppositeEdgeCode(OppositeEdgeCode(code)), code);
  EXPECT_EQ(OppositeEdgeCode(5), 8);
  EXPECT_EQ(OppositeEdgeCode(11), 0);
  EXPECT_EQ(DataToPage3D(1, -8), 5529.6);
  EXPECT_EQ(PageToData3D(5529.6, 5), 1.0);
  // Code 2 has no scale, so the value passes through unchanged.
  EXPECT_EQ(DataToPage3D(7, 2), 7.0);
  Point3D p{1, 1, 1};
  LPoint pt{10, 10};
  // Code -10 works on the data point and takes z from 1 to 0.5. The other two move the page point
  // by whole units: -4 with 2.7 adds 2 to h, and -1 with 3 lifts v from 10 to 7.
  Offset3D(&p, &pt, -10, 0.5);
  Offset3D(&p, &pt, -4, 2.7);
  Offset3D(&p, &pt, -1, 3);
  EXPECT_EQ(p.z, 0.5);
  EXPECT_EQ(pt.h, 12);
  EXPECT_EQ(pt.v, 7);
  // Counter-clockwise on the page (v grows downwards) answers -1, clockwise 1.
  EXPECT_EQ(Orientation3D({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, true), -1);
  EXPECT_EQ(Orientation3D({0, 0, 0}, {0, 1, 0}, {1, 0, 0}, true), 1);
  EXPECT_EQ(Orientation3D({0, 0, 0}, {1, 1, 0}, {2, 2, 0}, true), 0);
  EXPECT_EQ(LineParameter3D(3, 1, 0.5, 4), 2.0);
  EXPECT_EQ(Get3DDrawFlags(), 0u);
}

TEST_F(View3DTest, ObjectsCarryTheirKeyAndBounds) {
  ASSERT_EQ(View(0, 0, 100), kStatusOK);
  ASSERT_NE(ResetPointListPool(), nullptr);
  // The marker 7 in the first byte shows up in the record's attributes, which proves the format
  // reached the object.
  uint8_t format[32] = {7};
  const int16_t line = Make3DLine({0, 5, 0}, {10, 5, 10}, format, {-2, 3, 0});
  ASSERT_GE(line, 0);
  const ObjectRecord* r = ObjectRecordAt(harness().objectList(), line);
  EXPECT_EQ(r->kind, kKindLine);
  EXPECT_EQ(r->attributes[0], 7);
  EXPECT_EQ(r->bounds.left, 27648);
  EXPECT_EQ(r->bounds.right, 82944);
  EXPECT_EQ(r->bounds.top, 27648);
  const Point3D face[4] = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}};
  const int16_t poly = Make3DFace(face, format, {-253, 6, 5});
  ASSERT_GE(poly, 0);
  // Fetched again, because adding the face may have moved the list's block and left the earlier
  // pointer stale.
  r = ObjectRecordAt(harness().objectList(), poly);
  EXPECT_EQ(r->kind, kKindChartPolygon);
  EXPECT_TRUE(r->flags & kObjPolygonClosed);
  EXPECT_EQ(r->bounds.right, 82944);
  EXPECT_EQ(r->elementId, -253);
  EXPECT_EQ(r->chartId, 6);
  EXPECT_EQ(r->chartPart, 5);
  // The list has no points yet, so this covers the empty case.
  const int32_t open = NewPointList();
  EXPECT_EQ(MakeChartPolyline(open, format, {-2, 1, 0}), 0);
}

}  // namespace

namespace {

// The check of a view before it is written answers as the chart's own build does, and leaves the
// view of the chart last built as it was.
TEST_F(View3DTest, TheViewCheckAnswersAsTheBuildAndKeepsTheView) {
  // Each fraction places the rotation centre along its axis. At rotation 0 the near corner is at
  // the high end, and the view turns towards y and z but not x, so y and z at 1 fail whatever x
  // is. At 45 degrees x counts as well, and its 0.5 keeps the view valid. At 200 the near corner
  // is at the low end of x and y, and a negative elevation moves it to the low end of z.
  struct Case {
    int16_t rotation, elevation, perspective;
    double fx, fy, fz;
    PWStatus status;
  } cases[] = {
      {0, 25, 50, 0.5, 0.5, 0.5, kStatusOK},
      // The rotation centre at the nearest corner along every axis the view turns to.
      {0, 25, 50, 0.5, 1, 1, kStatusNoPerspectiveView},
      {0, 0, 50, 0.5, 1, 0.5, kStatusNoPerspectiveView},
      {200, 25, 50, 0, 0, 1, kStatusNoPerspectiveView},
      {200, -25, 50, 0, 0, 0, kStatusNoPerspectiveView},
      // Seen along no axis the centre lies at, or without perspective, the view builds.
      {45, 25, 50, 0.5, 1, 1, kStatusOK},
      {200, 25, 50, 1, 0, 1, kStatusOK},
      {0, 25, 100, 0.5, 1, 1, kStatusOK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rotation << " " << c.elevation << " " << c.perspective << " " << c.fx << " "
                                    << c.fy << " " << c.fz);
    RecordBytes r = Options(c.rotation, c.elevation, c.perspective);
    r.F64(128, c.fx).F64(144, c.fy).F64(160, c.fz);
    // A valid view that none of the cases uses, so a check that overwrote the current view would
    // show in the comparisons below.
    ASSERT_EQ(View(40, 25, 80), kStatusOK);
    // Copied by value, since CurrentView3D returns the live view that the check could change.
    const View3D before = CurrentView3D();
    EXPECT_EQ(Check3DView(r.bytes().data()), c.status);
    const View3D& after = CurrentView3D();
    EXPECT_EQ(std::memcmp(&before.m, &after.m, sizeof before.m), 0);
    EXPECT_EQ(std::memcmp(before.options, after.options, sizeof before.options), 0);
    EXPECT_EQ(std::memcmp(&before.x, &after.x, sizeof before.x), 0);
    EXPECT_EQ(before.sx, after.sx);
    EXPECT_EQ(before.distance, after.distance);
    EXPECT_EQ(before.offsetH, after.offsetH);
    EXPECT_EQ(before.eye.z, after.eye.z);
    EXPECT_TRUE(after.built);
    // The same options are now stored and built in earnest, and the result has to match what the
    // check foretold.
    Put55(r);
    const PWStatus s = Setup3DChartAxes();
    EXPECT_EQ(s ? s : BuildViewTransform(), c.status);
  }
}

}  // namespace

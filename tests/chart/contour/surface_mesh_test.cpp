/*
 * Checks how contour input becomes vertices: grid or scattered points are gathered into control_,
 * holes are filled, and each vertex gets the highest level it reaches. The stages share control_,
 * and filling and level assignment work on vertices already gathered. A test that gathers a second
 * time first calls DisposeVertexArray.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "chart/current_chart.h"
#include "tests/chart/contour/contour_fixture.h"

namespace pwcontour_test {
namespace {

// NaN marks a missing cell; gathering stores z 0.0 for it, so the missing flags, not z, tell it
// from a real 0.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

using SurfaceMesh = ContourTest;

// Both initialisers run on the same control_, and the second replaces the mode that the first one
// set.
TEST_F(SurfaceMesh, ReadContourOptionsNeedsTheLevelList) {
  ASSERT_EQ(harness().MakeChart(), kStatusOK);
  EXPECT_EQ(ReadContourOptions(&control_), kStatusNotFound);
  Levels({1, 2, 3});
  EXPECT_EQ(InitFilledContourControl(&control_), kStatusOK);
  EXPECT_EQ(control_.mode, kContourModeFilled);
  EXPECT_EQ(control_.bandRestart, 1);
  EXPECT_EQ(control_.levelCount, 3);
  EXPECT_EQ(InitFilledSurfaceControl(&control_), kStatusOK);
  EXPECT_EQ(control_.mode, kContourModeFilledSurface);
}

// The index is series * 3 + point, both counted from 0: V(5) is series 1, point 2, which gives x
// 2, y 3 and the value 6.
TEST_F(SurfaceMesh, GridVerticesLieSeriesAfterSeries) {
  Grid({{1, 2, 3}, {4, kNaN, 6}});
  ASSERT_EQ(GatherGridPoints(&control_), kStatusOK);
  ASSERT_EQ(control_.vertexCount, 6);
  EXPECT_EQ(V(0).x, 1);  // 2D: x is the series, y the point
  EXPECT_EQ(V(0).y, 1);
  EXPECT_EQ(V(5).x, 2);
  EXPECT_EQ(V(5).y, 3);
  EXPECT_EQ(V(5).z, 6);
  EXPECT_EQ(V(4).flags, kVertexMissing | kVertexGatheredMissing);
  EXPECT_EQ(V(4).z, 0.0);
  EXPECT_EQ(V(0).level, kLevelUnassigned);
  EXPECT_EQ(V(0).rank, -1);
}

// With axis 3 reversed V(0) still sits at x 0, y 0 but reads the last point of the first series,
// 3. With axis 1 reversed as well it reads the last point of the last series, 6.
TEST_F(SurfaceMesh, ReversedAxesOfA3DGridReadFromTheFarEnd) {
  Grid({{1, 2, 3}, {4, 5, 6}});
  CurrentChart().record1[4] |= 0x4;  // a 3D chart
  Axis(3, 0, 10, kAxisReversed);
  ASSERT_EQ(GatherGridPoints(&control_), kStatusOK);
  EXPECT_EQ(V(0).x, 0);  // 3D: x is the point, y the series, from 0
  EXPECT_EQ(V(0).y, 0);
  EXPECT_EQ(V(0).z, 3);
  EXPECT_EQ(V(2).z, 1);
  Axis(1, 0, 10, kAxisReversed);
  DisposeVertexArray(&control_);
  ASSERT_EQ(GatherGridPoints(&control_), kStatusOK);
  EXPECT_EQ(V(0).z, 6);
}

// The value 1 has the logarithm 0, which is not positive and gives way to a floor that depends on
// the axis minimum: 0.1 for 1, -2 for -2. The value 100 keeps its logarithm 2.
TEST_F(SurfaceMesh, LogZTakesTheFloorForNonPositiveValues) {
  struct Case {
    double zMin, expected;
  };
  for (const Case& c : {Case{1, 0.1}, Case{-2, -2}}) {
    Grid({{1, 100}});
    Axis(5, c.zMin, 10, kAxisLogarithmic);
    ASSERT_EQ(GatherGridPoints(&control_), kStatusOK);
    EXPECT_DOUBLE_EQ(V(0).z, c.expected) << c.zMin;  // log10(1) = 0
    EXPECT_DOUBLE_EQ(V(1).z, 2);
    DisposeVertexArray(&control_);
  }
}

TEST_F(SurfaceMesh, MissingGridValuesAreFilledFromTheirNeighbours) {
  struct Case {
    std::vector<std::vector<double>> grid;
    int32_t vertex;
    double z;
  };
  const Case cases[] = {
      // across the centre 1 and 3, down 2 and 6: the mean of 2 and 4
      {{{9, 2, 9}, {1, kNaN, 3}, {9, 6, 9}}, 4, 3},
      // only a row: its interpolation by position
      {{{1, kNaN, kNaN, 7}}, 1, 3},
      // a corner with values only along its row takes the adjacent one
      {{{kNaN, 5, 8}, {kNaN, kNaN, kNaN}}, 0, 5},
  };
  // In the single row vertex 1 lies one third of the way from 1 to 7, so it gets 1 + 6 / 3 = 3.
  for (const Case& c : cases) {
    Grid(c.grid);
    ASSERT_EQ(GatherGridPoints(&control_), kStatusOK);
    FillMissingGridValues(&control_);
    EXPECT_DOUBLE_EQ(V(c.vertex).z, c.z) << c.vertex;
    for (int32_t k = 0; k < control_.vertexCount; ++k) EXPECT_FALSE(V(k).flags & kVertexMissing) << k;
    DisposeVertexArray(&control_);
  }
  Grid({{kNaN, kNaN}, {kNaN, kNaN}});
  ASSERT_EQ(GatherGridPoints(&control_), kStatusOK);
  FillMissingGridValues(&control_);
  for (int32_t k = 0; k < 4; ++k) EXPECT_TRUE(V(k).flags & kVertexMissing);
}

TEST_F(SurfaceMesh, VertexLevelsFindTheHighestLevelReached) {
  // One series, so a vertex number is a place in this list. 1 + 1e-10 counts as lying on level 1,
  // so the match has a tolerance; -0.5 is below the first level and gets -1.
  Grid({{1 + 1e-10, -0.5, 1.5, 2.5, 2, 0}});
  Levels({0, 1, 2});
  control_.levelCount = 3;
  struct Case {
    int32_t vertex;
    int16_t level;
    bool onLevel;
  };
  const Case cases[] = {{0, 1, true}, {1, -1, false}, {2, 1, false}, {3, 2, false}, {4, 2, true}, {5, 0, true}};
  // A zero or non-finite Z range starts the walk at the first level and finds the same levels.
  for (double zMax : {10.0, 0.0, std::numeric_limits<double>::infinity()}) {
    Axis(5, 0, zMax);
    ASSERT_EQ(GatherGridPoints(&control_), kStatusOK);
    AssignVertexLevels(&control_);
    EXPECT_TRUE(control_.state & kContourStateLevels);
    for (const Case& c : cases) {
      EXPECT_EQ(V(c.vertex).level, c.level) << c.vertex << " " << zMax;
      EXPECT_EQ(bool(V(c.vertex).flags & kVertexOnLevel), c.onLevel) << c.vertex;
    }
    EXPECT_EQ(V(1).pageH, 100);  // x 1 on the X axis's scale
    EXPECT_EQ(V(1).pageV, 200);
    DisposeVertexArray(&control_);
  }
  Levels({});
  control_.levelCount = 0;
  ASSERT_EQ(GatherGridPoints(&control_), kStatusOK);
  AssignVertexLevels(&control_);
  for (int32_t k = 0; k < control_.vertexCount; ++k) {
    EXPECT_EQ(V(k).level, -1);
    EXPECT_FALSE(V(k).flags & kVertexOnLevel);
  }
}

TEST_F(SurfaceMesh, CoincidentScatteredPointsMergeIntoTheirWeightedMean) {
  // The two points near (1, 1) give (2 + 4) / 2 = 3, the three near (5, 5) give (1 + 2 + 6) / 3 =
  // 3. The lone point at x 3 lands between them because the result is in order of x.
  Scatter({{1, 1, 2}, {1 + 1e-9, 1, 4}, {5, 5, 1}, {5, 5 + 5e-8, 2}, {5 + 2e-8, 5, 6}, {3, 8, 0}});
  ASSERT_EQ(GatherXYZPoints(&control_), kStatusOK);
  ASSERT_EQ(control_.vertexCount, 3);
  EXPECT_DOUBLE_EQ(V(0).z, 3);
  EXPECT_EQ(V(1).x, 3);
  EXPECT_DOUBLE_EQ(V(2).z, 3);
  for (int32_t k = 0; k < 3; ++k) EXPECT_EQ(V(k).level, kLevelUnassigned);
}

TEST_F(SurfaceMesh, AMergedRunCollapsesIntoItsLastPointWithTheSummedWeight) {
  Scatter({{0, 0, 0}, {1, 1, 1}, {2, 2, 2}});
  Handle h = pwml_NewHandle(4 * sizeof(ContourVertex));
  ASSERT_NE(h, nullptr);
  std::memset(*h, 0, 4 * sizeof(ContourVertex));
  ContourVertex* v = reinterpret_cast<ContourVertex*>(*h);
  const double z[4] = {1, 2, 6, 9};
  // During merging level holds a point's weight: 1, 1 and 2 add up to 4, and z becomes (1 + 2 +
  // 12) / 4 = 3.75.
  for (int k = 0; k < 4; ++k) v[k].x = k < 3 ? 5 : 7, v[k].y = 5, v[k].z = z[k], v[k].level = 1;
  v[2].level = 2;  // already the result of a merge
  control_.vertices = HandleSlot(h);
  control_.vertexCount = 4;
  ASSERT_EQ(MergeCoincidentPoints(&control_, 1e-6, 1e-6), kStatusOK);
  ASSERT_EQ(control_.vertexCount, 2);
  EXPECT_EQ(V(0).level, 4);
  EXPECT_DOUBLE_EQ(V(0).z, (1 + 2 + 2 * 6) / 4.0);
  EXPECT_EQ(V(1).level, 1);
  EXPECT_EQ(V(1).z, 9);
}

// The lower bound applies to the points left after merging: five points in one place leave a
// single vertex, and it stays in control_ although the call fails.
TEST_F(SurfaceMesh, ScatteredPointCountsAreBounded) {
  Scatter({{1, 1, 1}, {1, 1, 2}, {1, 1, 3}, {1, 1, 4}, {1, 1, 5}});
  EXPECT_EQ(GatherXYZPoints(&control_), kStatusTooFewXYZPoints);
  EXPECT_EQ(control_.vertexCount, 1);
  EXPECT_DOUBLE_EQ(V(0).z, 3);
}

TEST_F(SurfaceMesh, TooManyScatteredPointsAnswer2202) {
  std::vector<XYZ> points;
  // The pairs k % 256, k / 256 are all different, so nothing merges and the count stays at 32768,
  // one more than a signed 16-bit number holds.
  for (int32_t k = 0; k < 32768; ++k) points.push_back({double(k % 256), double(k / 256), 1});
  Scatter(points, 300);
  EXPECT_EQ(GatherXYZPoints(&control_), kStatusTooManyXYZPoints);
  EXPECT_EQ(control_.vertexCount, 32768);
}

}  // namespace
}  // namespace pwcontour_test

/*
 * Builds triangle meshes from grids and from scattered points and checks their edges, triangles
 * and failure codes. The fixture fills control_, a build call turns its data into vertices and
 * linked edges, and Triangles derives the faces from those edges. Where a test runs several data
 * sets, it disposes the control after each one, because the next set initialises the same control
 * again. The random tests use fixed seeds, so each run of a build draws the same data.
 */
#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <set>

#include "core/memory_reserves.h"
#include "platform/input/input.h"
#include "platform/win32/keys.h"
#include "tests/chart/contour/contour_fixture.h"

namespace pwcontour_test {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

using ContourMesh = ContourTest;

// Every triangle of the triangle list once, as a set of sorted vertex triples.
std::set<std::vector<int32_t>> Triangles(ContourControl* c) {
  // Sorting the corners makes the result independent of where a triangle starts and which way it
  // turns. A triangle listed twice would appear once here, and a failed build gives an empty set.
  std::set<std::vector<int32_t>> out;
  if (BuildTriangleList(c) != kStatusOK) return out;
  const SurfaceTriangle* t = reinterpret_cast<const SurfaceTriangle*>(*SlotHandle(c->triangles));
  for (int32_t k = 0; k < c->triangleCount; ++k) {
    std::vector<int32_t> v(t[k].vertex, t[k].vertex + 3);
    std::sort(v.begin(), v.end());
    out.insert(v);
  }
  return out;
}

TEST_F(ContourMesh, ATwoByTwoGridTakesTheDiagonalOfTheLargerSum) {
  // Vertices: e = 0, e1 = 1 (series 1), f = 2, o = 3 (series 2).
  struct Case {
    std::vector<std::vector<double>> grid;
    bool diagonalEO;
  };
  const Case cases[] = {
      {{{5, 1}, {1, 5}}, true},          // e + o = 10 above f + e1 = 2
      {{{1, 5}, {5, 1}}, false},         // f + e1 larger
      {{{2, 2}, {2, 2}}, false},         // a tie gives f-e1
      {{{kNaN, 1}, {1, 9}}, true},       // an empty corner is filled first (here with 1)
  };
  for (const Case& c : cases) {
    Grid(c.grid);
    ASSERT_EQ(BuildGridMesh(&control_), kStatusOK);
    // Four sides and one diagonal.
    ASSERT_EQ(EdgeCount(), 5);
    EXPECT_EQ(HasEdge(0, 3), c.diagonalEO);
    EXPECT_EQ(HasEdge(1, 2), !c.diagonalEO);
    const auto t = Triangles(&control_);
    EXPECT_EQ(control_.triangleCount, 2);
    if (c.diagonalEO)
      EXPECT_EQ(t, (std::set<std::vector<int32_t>>{{0, 1, 3}, {0, 2, 3}}));
    else
      EXPECT_EQ(t, (std::set<std::vector<int32_t>>{{0, 1, 2}, {1, 2, 3}}));
    // The diagonal is edge 2 and the only one with a triangle on both sides; the other four form
    // the border.
    for (int32_t k = 0; k < 5; ++k) EXPECT_EQ(bool(E(k).flags & kEdgeBoundary), k != 2) << k;
    DisposeSurfaceControl(&control_);
  }
}

// A diagonal through a missing corner loses to one without. In the first case e + o = 18 would
// beat f + e1 = 2, but e is missing, so f-e1 is taken. The sums decide only when both diagonals
// are touched or neither is.
TEST(GridDiagonal, AvoidsACornerStillMissing) {
  auto vertex = [](double z, bool missing) {
    ContourVertex v{};
    v.z = z;
    v.flags = missing ? kVertexMissing : 0;
    return v;
  };
  struct Case {
    bool eMissing, e1Missing, fMissing, oMissing;
    double ez, e1z, fz, oz;
    bool eo;
  };
  const Case cases[] = {
      {true, false, false, false, 9, 1, 1, 9, false},  // e missing: f-e1 whatever the sums
      {false, false, false, true, 9, 1, 1, 9, false},
      {false, true, false, false, 1, 9, 9, 1, true},   // e1 missing: e-o
      {false, false, true, false, 1, 9, 9, 1, true},
      {true, true, false, false, 1, 1, 1, 9, true},    // both diagonals touched: the sums
      {true, true, false, false, 9, 1, 1, 1, true},
      {false, false, false, false, 1, 2, 2, 1, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GridDiagonalEO(vertex(c.ez, c.eMissing), vertex(c.e1z, c.e1Missing), vertex(c.fz, c.fMissing),
                             vertex(c.oz, c.oMissing)),
              c.eo);
}

TEST_F(ContourMesh, LargerGridsPassTheCheckWithOneTrianglePairPerCell) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> z(0, 10);
  for (auto [S, P] : {std::pair{3, 4}, std::pair{5, 2}, std::pair{6, 7}}) {
    std::vector<std::vector<double>> grid(static_cast<size_t>(S), std::vector<double>(static_cast<size_t>(P), 0.0));
    for (auto& row : grid)
      for (double& v : row) v = z(random) < 1 ? kNaN : z(random);
    Grid(grid);
    ASSERT_EQ(BuildGridMesh(&control_), kStatusOK) << S << "x" << P;
    // Edges along the points, edges across the series and one diagonal a cell: 3 series of 4
    // points give 9 + 8 + 6 = 23 edges and 2 x 3 x 2 = 12 triangles.
    EXPECT_EQ(EdgeCount(), (P - 1) * S + (S - 1) * P + (P - 1) * (S - 1));
    EXPECT_EQ(Triangles(&control_).size(), size_t(2 * (P - 1) * (S - 1)));
    DisposeSurfaceControl(&control_);
  }
}

TEST_F(ContourMesh, ACorruptLinkFailsTheCheck) {
  Grid({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
  ASSERT_EQ(BuildGridMesh(&control_), kStatusOK);
  // The mesh was sound a moment ago, so the failure below can only come from this one link.
  ContourEdges(&control_)[5].end[0].a = 0;
  EXPECT_EQ(CheckContourMesh(&control_), kStatusBadContourMesh);
}

TEST_F(ContourMesh, ScatteredPointsGiveTheirTriangles) {
  struct Case {
    std::vector<XYZ> points;
    PWStatus status;
    int32_t edges;
    size_t triangles;
  };
  const Case cases[] = {
      {{{1, 1, 0}, {2, 2, 0}, {3, 3, 0}}, kStatusBadContourMesh, 1, 0},
      {{{1, 1, 0}, {4, 1, 0}, {2, 3, 0}}, kStatusOK, 3, 1},
      {{{1, 1, 0}, {3, 1, 0}, {1, 3, 0}, {3, 3, 0}}, kStatusOK, 5, 2},
  };
  for (const Case& c : cases) {
    Scatter(c.points);
    // Three points on a line enclose no area: the build stops with an error after its first edge,
    // and that edge stays in the table to be counted.
    EXPECT_EQ(BuildXYZMesh(&control_), c.status) << c.points.size();
    EXPECT_EQ(EdgeCount(), c.edges);
    if (c.status == kStatusOK) {
      EXPECT_EQ(Triangles(&control_).size(), c.triangles);
    }
    DisposeSurfaceControl(&control_);
  }
}

TEST_F(ContourMesh, ASquareTakesTheDiagonalOfTheTieRule) {
  // Sorted by x then y: 0 (1,1), 1 (1,3), 2 (3,1), 3 (3,3).
  Scatter({{3, 3, 0}, {1, 1, 0}, {3, 1, 0}, {1, 3, 0}});
  // The points go in unsorted, and the vertex numbers below are those after sorting.
  ASSERT_EQ(BuildXYZMesh(&control_), kStatusOK);
  ASSERT_EQ(EdgeCount(), 5);
  // The first edge joins the nearest pair; 2 and 3 see it under equal angles and the tie takes
  // 3, nearer to 1 and farther from 0.
  const std::vector<std::pair<int32_t, int32_t>> golden = {{0, 1}, {0, 3}, {1, 3}, {0, 2}, {2, 3}};
  // Compares the edges by position as well as by ends, so a change in the order of building shows
  // up even if the final triangles are the same.
  for (int32_t k = 0; k < 5; ++k) {
    EXPECT_EQ(E(k).end[0].vertex, golden[size_t(k)].first) << k;
    EXPECT_EQ(E(k).end[1].vertex, golden[size_t(k)].second) << k;
  }
  EXPECT_EQ(Triangles(&control_), (std::set<std::vector<int32_t>>{{0, 1, 3}, {0, 2, 3}}));
}

TEST_F(ContourMesh, RandomScatteredSetsPassTheCheck) {
  std::mt19937 random(95);
  std::uniform_real_distribution<double> coordinate(0, 100);
  for (int set = 0; set < 200; ++set) {
    // Runs from 3 points, the fewest that make a triangle, to 42.
    const int n = 3 + set % 40;
    std::vector<XYZ> points;
    for (int k = 0; k < n; ++k) points.push_back({coordinate(random), coordinate(random), coordinate(random)});
    Scatter(points, 100);
    ASSERT_EQ(BuildXYZMesh(&control_), kStatusOK) << set;
    // A triangulated disc: vertices - edges + triangles = 1.
    const int32_t v = control_.vertexCount, e = EdgeCount();
    // For the four-point square this is 4 - 5 + 2 = 1. A hole, a gap or a doubled edge would
    // change the sum.
    EXPECT_EQ(v - e + int32_t(Triangles(&control_).size()), 1) << set;
    DisposeSurfaceControl(&control_);
  }
}

TEST_F(ContourMesh, FindMeshEdgeAnswersAsAScanWould) {
  Grid({{1, 2}});
  // Opens an empty edge table without building a mesh, so the vertex numbers used below need not
  // belong to the grid.
  ASSERT_EQ(OpenEdgeQueue(&control_, 560), kStatusOK);
  std::mt19937 random(3);
  std::uniform_int_distribution<int32_t> vertex(0, 30);
  std::vector<std::pair<int32_t, int32_t>> added;
  for (int k = 0; k < 300; ++k) {
    const int32_t a = vertex(random), b = vertex(random);
    // AddMeshEdge adds without looking, so the same pair can be in the table more than once. The
    // search must then answer the earliest index, as the scan does.
    if (k % 3 == 0) {
      ASSERT_EQ(AddMeshEdge(&control_, a, b), int32_t(added.size()));
      added.push_back({std::min(a, b), std::max(a, b)});
    } else {
      int32_t scan = -1;
      for (size_t i = 0; i < added.size() && scan < 0; ++i)
        if (added[i] == std::pair{std::min(a, b), std::max(a, b)}) scan = int32_t(i);
      ASSERT_EQ(FindMeshEdge(&control_, a, b), scan) << a << " " << b;
      // The ends are passed the other way round, since an edge is the same in both directions. A
      // known pair gives its old index and adds nothing; a new one goes to the end.
      const int32_t once = AddMeshEdgeOnce(&control_, b, a);
      if (scan >= 0) {
        EXPECT_EQ(once, scan);
      } else {
        EXPECT_EQ(once, int32_t(added.size()));
        added.push_back({std::min(a, b), std::max(a, b)});
      }
    }
  }
}

TEST_F(ContourMesh, DisplayModeComesFromCtrlShiftAltAndShowsAFaultyMesh) {
  pwinput::ScriptedInputSource input;
  pwinput::InstallSource(&input);
  Scatter({{1, 1, 0}, {2, 2, 0}, {3, 3, 0}});
  input.Press(VK_CONTROL);
  input.Press(VK_SHIFT);
  EXPECT_EQ(InitContourLinesControl(&control_), kStatusOK);
  EXPECT_FALSE(MeshDisplayMode());
  EXPECT_EQ(control_.mode, kContourModeLines);
  input.Press(VK_MENU);
  EXPECT_EQ(InitContourLinesControl(&control_), kStatusOK);
  EXPECT_TRUE(MeshDisplayMode());
  // The same three points on a line give an error in normal mode. With the display on, the build
  // answers OK so that the faulty mesh can be drawn.
  EXPECT_EQ(BuildXYZMesh(&control_), kStatusOK);
  // The source is a local variable and the installed pointer outlives this test, so it is taken
  // out before the variable goes.
  pwinput::InstallSource(nullptr);
}

TEST_F(ContourMesh, AGridTooLargeForMemoryAnswers2000AndLeavesNothing) {
  pwfake::HarnessChart c;
  c.id = ++chartId_;
  c.type = 24;
  c.seriesCount = 1000;
  c.pointCount = 1000;
  ASSERT_EQ(harness().MakeChart(c), kStatusOK);
  Axis(3, 0, 10);
  Axis(1, 0, 10);
  Axis(5, 0, 10);
  Levels({0, 5});
  ASSERT_EQ(InitContourControl(&control_), kStatusOK);
  // A first build leaves what the chart keeps of its data; a second leaves nothing more.
  EXPECT_EQ(BuildGridMesh(&control_), kStatusOutOfMemory);
  DisposeContourMesh(&control_);
  RestoreMemoryReserves();
  // Counted after the reserves are back, here and at the end, so that they don't show up as a
  // difference between the two counts.
  const int32_t handles = pwml_AllocatedHandleCount();
  EXPECT_EQ(BuildGridMesh(&control_), kStatusOutOfMemory);
  DisposeContourMesh(&control_);
  // The reserves given up on the way come back; the mesh leaves nothing behind.
  RestoreMemoryReserves();
  EXPECT_EQ(pwml_AllocatedHandleCount(), handles);
  // Zero marks a slot as empty, so a later dispose in TearDown finds no mesh blocks to free again.
  EXPECT_EQ(control_.vertices, 0u);
  EXPECT_EQ(control_.edges, 0u);
}

}  // namespace
}  // namespace pwcontour_test

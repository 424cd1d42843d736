// The sort, merge and triangulation of scattered points, pinned byte for byte on sets that
// exercise their order: exact duplicates with different values, near-coincident runs, lattices
// whose cocircular points tie on the angle, and plain random sets.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "tests/chart/contour/contour_fixture.h"

namespace pwcontour_test {
namespace {

using ScatterOrder = ContourTest;

uint64_t Digest(const void* bytes, size_t n, uint64_t h = 1469598103934665603ull) {
  const auto* p = static_cast<const unsigned char*>(bytes);
  for (size_t k = 0; k < n; ++k) h = (h ^ p[k]) * 1099511628211ull;
  return h;
}

struct Point {
  double x, y, z;
  int16_t weight;
};

std::vector<Point> MakeSet(int kind, int n, uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<Point> out;
  std::uniform_int_distribution<int> small(0, 9), coarse(0, 60), wide(0, 100000);
  for (int k = 0; k < n; ++k) {
    switch (kind) {
      case 0:  // exact duplicates with different values and weights
        out.push_back({double(small(random)), double(small(random)), wide(random) * 0.37, int16_t(1 + k % 3)});
        break;
      case 1:  // runs that fall together within the tolerance
        out.push_back({coarse(random) + small(random) * 1e-5, coarse(random) + small(random) * 1e-5,
                       wide(random) * 1e-3, 1});
        break;
      case 2:  // a lattice: every cell's four corners are cocircular
        out.push_back({double(k % 23), double(k / 23), double(small(random)), 1});
        break;
      default:  // random
        out.push_back({wide(random) * 1e-2, wide(random) * 1e-2, wide(random) * 1e-2, 1});
        break;
    }
  }
  return out;
}

ContourControl Prepared(const std::vector<Point>& points, double tolerance, PWStatus* prepared) {
  ContourControl c;
  std::memset(&c, 0, sizeof c);
  const int32_t n = int32_t(points.size());
  Handle h = pwml_NewHandleClear(Size(n) * Size(sizeof(ContourVertex)));
  auto* v = reinterpret_cast<ContourVertex*>(*h);
  for (int32_t k = 0; k < n; ++k) {
    v[k].x = points[size_t(k)].x, v[k].y = points[size_t(k)].y, v[k].z = points[size_t(k)].z;
    v[k].level = points[size_t(k)].weight;
    v[k].rank = -1;
  }
  c.vertices = HandleSlot(h);
  c.vertexCount = n;
  *prepared = PrepareXYZPoints(&c, tolerance, tolerance);
  return c;
}

TEST_F(ScatterOrder, SortMergeAndTriangulationKeepTheirBytes) {
  struct Case {
    int kind, n;
    uint32_t seed;
    double tolerance;
    uint64_t vertices, edges;
  };
  const Case cases[] = {
#include "scatter_order_digests.inc"
  };
  for (const Case& k : cases) {
    PWStatus prepared = kStatusOK;
    ContourControl c = Prepared(MakeSet(k.kind, k.n, k.seed), k.tolerance, &prepared);
    uint64_t vertices = Digest(&prepared, sizeof prepared);
    vertices = Digest(ContourVertices(&c), size_t(c.vertexCount) * sizeof(ContourVertex), vertices);
    uint64_t edges = 0;
    // Points left exactly on top of each other are not triangulated here.
    if (prepared == kStatusOK && k.tolerance > 0) {
      ASSERT_EQ(OpenEdgeQueue(&c, c.vertexCount * int32_t(sizeof(ContourEdge))), kStatusOK);
      c.searchRadius = 1000.0 * 1000 / 2;
      const PWStatus s = TriangulateScatter(&c);
      const PWStatus checked = CheckContourMesh(&c);
      edges = Digest(&s, sizeof s);
      edges = Digest(&checked, sizeof checked, edges);
      edges = Digest(ContourEdges(&c), size_t(ContourEdgeCount(&c)) * sizeof(ContourEdge), edges);
      vertices = Digest(ContourVertices(&c), size_t(c.vertexCount) * sizeof(ContourVertex), vertices);
    }
    EXPECT_EQ(vertices, k.vertices) << k.kind << " " << k.n << " " << k.seed;
    EXPECT_EQ(edges, k.edges) << k.kind << " " << k.n << " " << k.seed;
    DisposeContourMesh(&c);
  }
}

// Points left exactly on top of each other (a merge tolerance of 0) make base edges of no length,
// through which no circle can grow: the triangulation still ends, with a mesh or with its status.
TEST_F(ScatterOrder, PointsOnTopOfEachOtherStillEndTheTriangulation) {
  const struct {
    const char* what;
    std::vector<Point> points;
  } cases[] = {
      {"the first two coincide", {{0, 0, 1, 1}, {0, 0, 2, 1}, {1, 0, 3, 1}, {0, 1, 4, 1}, {1, 1, 5, 1}}},
      {"a pair inside", {{0, 0, 1, 1}, {2, 0, 2, 1}, {1, 1, 3, 1}, {1, 1, 4, 1}, {0, 2, 5, 1}, {2, 2, 6, 1}}},
      {"many duplicates", MakeSet(0, 300, 7)},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    PWStatus prepared = kStatusOK;
    ContourControl c = Prepared(k.points, 0, &prepared);
    ASSERT_EQ(prepared, kStatusOK);
    ASSERT_EQ(OpenEdgeQueue(&c, c.vertexCount * int32_t(sizeof(ContourEdge))), kStatusOK);
    c.searchRadius = 1000.0 * 10 / 2;
    const PWStatus s = TriangulateScatter(&c);
    EXPECT_TRUE(s == kStatusOK || s == kStatusBadContourMesh) << s;
    DisposeContourMesh(&c);
  }
}

}  // namespace
}  // namespace pwcontour_test

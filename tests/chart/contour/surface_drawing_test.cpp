#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "chart/contour/contour_lines.h"
#include "chart/contour/contour_trace.h"
#include "chart/contour/contour_view.h"
#include "chart/contour/surface_drawing.h"
#include "chart/contour/trace_objects.h"
#include "chart/current_chart.h"
#include "chart/threed/threed_axes.h"
#include "chart/threed/view3d.h"
#include "objects/kinds/point_pool.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "tests/chart/contour/contour_fixture.h"
#include "toolbox/pwml.h"

namespace pwcontour_test {
namespace {

using namespace pwbytes;

constexpr uint32_t kThreeD = 0x4;

struct Made {
  uint16_t kind;
  int16_t id, sub;
  std::vector<std::vector<LPoint>> polygons;  // one list for a polygon or line
};

class Surface : public ContourTest {
 protected:
  void TearDown() override {
    ClearSurfaceIndex();
    ContourTest::TearDown();
  }
  void Options(int16_t rotation, int16_t elevation, int16_t perspective = 100) {
    pwfake::RecordBytes r(200);
    r.I16(0, rotation).I16(2, elevation).I16(4, perspective).U32(8, 0x3C0E);
    r.I32(12, 55296).I32(16, 55296).I32(20, 55296).I32(24, 55296).I32(28, 55296);
    r.F64(128, 0.5).F64(144, 0.5).F64(160, 0.5);
    ASSERT_EQ(harness().PutRecord(55, 0, 0, r), kStatusOK);
  }
  // A surface chart over values[y][x] (x and y 0, 1, ...) seen from the angles, its mesh built.
  void Make(const std::vector<std::vector<double>>& values, int16_t mode, int16_t rotation, int16_t elevation,
            const std::vector<double>& levels, double zMax = 10) {
    Grid(values, kThreeD, mode == kContourModeLineSurface ? 34 : 35);
    Axis(3, 0, double(values[0].size() - 1));
    Axis(1, 0, double(values.size() - 1));
    Axis(5, 0, zMax);
    Options(rotation, elevation);
    ASSERT_EQ(Setup3DChartAxes(), kStatusOK);
    ASSERT_EQ(BuildViewTransform(), kStatusOK);
    Levels(levels);  // after the axis set-up, which lists the Z ticks
    control_.levelCount = int16_t(levels.size());
    ASSERT_TRUE(ContourHasView3D());
    ASSERT_EQ(BuildGridMesh(&control_), kStatusOK);
    control_.mode = mode;
    pwfake::RecordBytes line(32);
    line.I16(offsetof(ObjectAttributes, lineWidth), 256);
    ASSERT_EQ(harness().PutRecord(-kMinorLineRecordId, 1, 0, line), kStatusOK);
    ASSERT_EQ(harness().PutRecord(-kMajorLineRecordId, 1, 0, line), kStatusOK);
  }
  std::vector<Made> Objects() {
    std::vector<Made> out;
    Handle list = CurrentChart().objectList;
    for (int16_t i = ObjectListHeaderOf(list)->head; i >= 0; i = ObjectRecordAt(list, i)->next) {
      const ObjectRecord* r = ObjectRecordAt(list, i);
      Made m{r->kind, r->elementId, r->chartId, {}};
      Handle pool = SlotHandle(GetU32LE(reinterpret_cast<const uint8_t*>(r) + kPointListPoolField));
      const int32_t offset = GetI32LE(reinterpret_cast<const uint8_t*>(r) + kPointListOffsetField);
      auto readList = [&](const char* at) {
        std::vector<LPoint> points;
        for (int32_t k = 0; k < GetU16LE(at); ++k) points.push_back({GetI32LE(at + 8 + 8 * k), GetI32LE(at + 12 + 8 * k)});
        return points;
      };
      if (r->kind == kKindChartPolygon || r->kind == kKindChartPolyline) {
        m.polygons.push_back(readList(*pool + offset));
      } else if (r->kind == kKindChartPolygonGroup) {
        const char* group = *pool + offset;
        const char* at = group + kPolygonGroupHeaderSize;
        for (int32_t k = 0; k < GetI32LE(group + 4); ++k) {
          m.polygons.push_back(readList(at));
          at += kPointListHeaderSize + kPointListPointSize * GetU16LE(at);
        }
      }
      out.push_back(m);
    }
    return out;
  }
  static LPoint Project(double x, double y, double z) {
    LPoint p{};
    ProjectPoint3D(Point3D{x, y, z}, &p);
    return p;
  }
  static double Distance(LPoint a, LPoint b) { return std::hypot(double(a.v) - b.v, double(a.h) - b.h); }
};

// A triangle in z = 0 hides a point below it from an eye above, not one above it, nor one in its plane.
TEST_F(Surface, ATriangleHidesWhatLiesBehindItsPlane) {
  Handle v = pwml_NewHandleClear(3 * sizeof(ContourVertex));
  Handle t = pwml_NewHandleClear(sizeof(SurfaceTriangle));
  ASSERT_TRUE(v && t);
  control_.vertices = HandleSlot(v);
  control_.vertexCount = 3;
  control_.triangles = HandleSlot(t);
  control_.triangleCount = 1;
  ContourVertex* V = reinterpret_cast<ContourVertex*>(*v);
  V[1].x = 1;
  V[2].y = 1;
  *reinterpret_cast<SurfaceTriangle*>(*t) = SurfaceTriangle{kTriangleFacesViewer, {0, 1, 2}};
  struct Case {
    double z;
    bool hidden;
  };
  for (const Case& c : {Case{-1, true}, Case{1, false}, Case{0, false}, Case{-0.001, true}}) {
    // The eye stays at (0.2, 0.2, 10).
    control_.viewVector[0] = control_.viewVector[1] = 0;
    control_.viewVector[2] = 10 - c.z;
    const double x[3] = {0.2, 0.2, c.z};
    EXPECT_EQ(OccludesPoint(&control_, 0, x), c.hidden) << c.z;
  }
  const double x[3] = {0.2, 0.2, -1};
  EXPECT_FALSE(OccludesPoint(&control_, 1, x));  // no such triangle
}

// Every silhouette and boundary edge is directed so that its triangles lie on its inner side on the
// page (the side a cut counts as entering the surface); seen from straight above a gentle grid has
// no silhouette and its outline is the boundary; a ridge seen from low down has silhouettes.
TEST_F(Surface, SilhouetteEdgesAreDirectedWithTheSurfaceOnTheirInside) {
  struct Case {
    int16_t rotation, elevation;
    bool silhouettes;
  };
  const std::vector<std::vector<double>> ridge = {{0, 0, 0, 0}, {0, 8, 8, 0}, {8, 9, 9, 8}, {0, 1, 0, 0}};
  for (const Case& k : {Case{30, 89, false}, Case{20, 10, true}, Case{200, -15, true}}) {
    SCOPED_TRACE(k.elevation);
    Make(k.silhouettes ? ridge : std::vector<std::vector<double>>{{0, 1, 2, 3}, {1, 2, 3, 4}, {2, 3, 4, 5}, {3, 4, 5, 6}},
         kContourModeLineSurface, k.rotation, k.elevation, {1}, 10);
    AssignVertexLevels(&control_);
    ASSERT_EQ(BuildTriangleList(&control_), kStatusOK);
    ClassifySilhouetteEdges(&control_);
    int32_t silhouettes = 0, boundaries = 0;
    for (int32_t e = 0; e < EdgeCount(); ++e) {
      const ContourEdge edge = E(e);
      if (!(edge.flags & (kEdgeSilhouette | kEdgeBoundary))) continue;
      silhouettes += (edge.flags & kEdgeSilhouette) != 0;
      boundaries += (edge.flags & kEdgeBoundary) != 0;
      EXPECT_NE(edge.flags & (kEdgeSilhouette | kEdgeBoundary), kEdgeSilhouette | kEdgeBoundary);
      const bool reversed = edge.flags & kEdgeReversed;
      const LPoint a{V(edge.end[reversed].vertex).pageV, V(edge.end[reversed].vertex).pageH};
      const LPoint b{V(edge.end[!reversed].vertex).pageV, V(edge.end[!reversed].vertex).pageH};
      for (const ContourEdgeEnd& end : edge.end) {
        if (end.triangle < 0) continue;
        const SurfaceTriangle tri = reinterpret_cast<const SurfaceTriangle*>(*SlotHandle(control_.triangles))[end.triangle];
        for (int32_t w : tri.vertex) {
          const LPoint p{V(w).pageV, V(w).pageH};
          const int64_t side = (int64_t(b.h) - a.h) * (int64_t(p.v) - a.v) - (int64_t(b.v) - a.v) * (int64_t(p.h) - a.h);
          EXPECT_LE(side, 0) << e;
        }
      }
    }
    EXPECT_EQ(boundaries, 12);
    EXPECT_EQ(silhouettes > 0, k.silhouettes);
    DisposeSurfaceControl(&control_);
  }
}

// Levels 0 to 4: from the eye height the bands below it come first upwards, then those above it
// from the top down, so that the nearest are painted last.
TEST_F(Surface, BandsArePaintedTowardsTheEyeHeight) {
  struct Case {
    double eye;
    std::vector<int16_t> bands;
  };
  const std::vector<std::vector<double>> ramp = {{0, 1, 2, 3, 4, 5}, {0, 1, 2, 3, 4, 5}};
  for (const Case& k : {Case{2.5, {2, 3, 4, 6, 5}}, Case{50, {2, 3, 4, 5, 6}}, Case{-50, {6, 5, 4, 3, 2}},
                        Case{1.5, {2, 3, 6, 5, 4}}}) {
    SCOPED_TRACE(k.eye);
    Make(ramp, kContourModeFilledSurface, 30, 30, {0, 1, 2, 3, 4}, 5);
    AssignVertexLevels(&control_);
    ASSERT_EQ(BuildTriangleList(&control_), kStatusOK);
    CurrentView3D().eye.z = k.eye;
    ASSERT_EQ(MakeSurfaceBands(&control_), kStatusOK);
    std::vector<int16_t> bands;
    for (const Made& m : Objects()) {
      EXPECT_EQ(m.kind, kKindChartPolygonGroup);
      EXPECT_EQ(m.id, -kBandRecordId);
      bands.push_back(m.sub);
    }
    EXPECT_EQ(bands, k.bands);
    DisposeSurfaceControl(&control_);
  }
}

// On a ramp z = x seen from above, each band reaches up to half a point past the corners it is
// clipped to (vertices on its levels are its corners), so that neighbouring bands overlap.
TEST_F(Surface, NeighbouringBandsOverlapByHalfAPointEach) {
  const std::vector<std::vector<double>> ramp = {{0, 1, 2, 3}, {0, 1, 2, 3}};
  Make(ramp, kContourModeFilledSurface, 30, 60, {0.5, 1, 2}, 3);
  AssignVertexLevels(&control_);
  ASSERT_EQ(BuildTriangleList(&control_), kStatusOK);
  CurrentView3D().eye.z = 100;
  ASSERT_EQ(MakeSurfaceBands(&control_), kStatusOK);
  const std::vector<Made> made = Objects();
  ASSERT_EQ(made.size(), 3u);
  auto box = [](const std::vector<LPoint>& points) {
    LRect r{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (const LPoint& q : points)
      r = {std::min(r.top, q.v), std::min(r.left, q.h), std::max(r.bottom, q.v), std::max(r.right, q.h)};
    return r;
  };
  auto bandBox = [&](const Made& m) {
    std::vector<LPoint> all;
    for (const auto& p : m.polygons) all.insert(all.end(), p.begin(), p.end());
    return box(all);
  };
  // Band 1 runs from level 1 to level 2: exactly the vertices at x = 1 and x = 2.
  std::vector<LPoint> corners;
  for (int32_t k = 0; k < control_.vertexCount; ++k)
    if (V(k).z == 1 || V(k).z == 2) corners.push_back({V(k).pageV, V(k).pageH});
  const LRect inner = box(corners), band = bandBox(made[1]), above = bandBox(made[2]);
  for (int32_t d : {inner.top - band.top, inner.left - band.left, band.bottom - inner.bottom, band.right - inner.right}) {
    EXPECT_GT(d, 30);
    EXPECT_LE(d, 129);
  }
  const int32_t overlapH = std::min(band.right, above.right) - std::max(band.left, above.left);
  const int32_t overlapV = std::min(band.bottom, above.bottom) - std::max(band.top, above.top);
  EXPECT_GT(overlapH, 0);
  EXPECT_GT(overlapV, 0);
}

// A ridge across the front with a small hill behind it: from low in front the hill's contour is
// hidden and only the lines on the ridge's near side are drawn; from above the hill's line shows.
TEST_F(Surface, ARidgeHidesTheContourBehindIt) {
  const std::vector<std::vector<double>> land = {
      {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {8, 8, 8, 8, 8}, {0, 0, 0, 0, 0},
      {0, 0, 0, 0, 0}, {0, 0, 2, 0, 0}, {0, 0, 0, 0, 0}};
  struct Case {
    int16_t rotation, elevation;
    bool hillShows;
  };
  for (const Case& k : {Case{180, 10, false}, Case{180, 85, true}}) {
    SCOPED_TRACE(k.elevation);
    Make(land, kContourModeLineSurface, k.rotation, k.elevation, {1});
    ASSERT_LT(CurrentView3D().eye.y, 1.0);  // the eye is in front, at low y
    ASSERT_EQ(DrawLineSurface(&control_), kStatusOK);
    const std::vector<Made> made = Objects();
    ASSERT_FALSE(made.empty());
    EXPECT_EQ(made[0].kind, kKindChartPolygonGroup);
    EXPECT_EQ(made[0].id, -kSurfaceFaceRecordId);
    EXPECT_EQ(made[0].sub, 1);
    EXPECT_EQ(made[0].polygons.size(), size_t(control_.triangleCount));
    const LPoint hill = Project(2, 5, 1);
    const double radius = 1.5 * Distance(hill, Project(2.5, 5, 1)) + 64;
    const LPoint front = Project(2, 1.125, 1);
    bool hillDrawn = false, frontDrawn = false;
    for (size_t i = 1; i < made.size(); ++i) {
      EXPECT_EQ(made[i].id, -kMajorLineRecordId);
      for (const auto& line : made[i].polygons) {
        // Only the hill's line closes on itself; the ridge's run from edge to edge.
        const bool closed = line.size() > 2 && line.front().v == line.back().v && line.front().h == line.back().h;
        if (closed) {
          for (const LPoint& p : line) EXPECT_LT(Distance(p, hill), radius);
          hillDrawn = true;
        }
        for (const LPoint& p : line) {
          frontDrawn = frontDrawn || Distance(p, front) < 512;
        }
      }
    }
    EXPECT_EQ(hillDrawn, k.hillShows);
    // From low down the ridge's far side turns away: its line goes with the hill's.
    EXPECT_EQ(made.size(), k.hillShows ? 4u : 2u);
    EXPECT_TRUE(frontDrawn);
    DisposeSurfaceControl(&control_);
  }
}

// A saddle seen from low down turns part of itself away: its contour lines stop on the edges where
// the front face ends (or where they pass behind it) and start again where it comes back.
TEST_F(Surface, SaddleLinesBreakWhereTheFrontFaceEnds) {
  std::vector<std::vector<double>> saddle(9, std::vector<double>(9));
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 9; ++x) saddle[size_t(y)][size_t(x)] = 4 + (x - 4) * (x - 4) / 4.0 - (y - 4) * (y - 4) / 4.0;
  Make(saddle, kContourModeLineSurface, 30, 8, {2, 3, 5, 6}, 8);
  ASSERT_EQ(DrawLineSurface(&control_), kStatusOK);
  auto distanceToEdge = [&](LPoint p, uint16_t bits) {
    double best = 1e300;
    for (int32_t e = 0; e < EdgeCount(); ++e) {
      if (!(E(e).flags & bits)) continue;
      const ContourVertex a = V(E(e).end[0].vertex), b = V(E(e).end[1].vertex);
      const double ah = a.pageH, av = a.pageV, dh = b.pageH - ah, dv = b.pageV - av;
      const double len = dh * dh + dv * dv;
      const double t = len > 0 ? std::clamp(((p.h - ah) * dh + (p.v - av) * dv) / len, 0.0, 1.0) : 0;
      best = std::min(best, std::hypot(p.h - ah - t * dh, p.v - av - t * dv));
    }
    return best;
  };
  int32_t onSilhouette = 0, lines = 0;
  for (const Made& m : Objects()) {
    if (m.kind == kKindChartPolygonGroup) continue;
    for (const auto& line : m.polygons) {
      ++lines;
      for (const LPoint& end : {line.front(), line.back()}) {
        // Thinning may drop a last point within 8 units of the one before it.
        EXPECT_LT(distanceToEdge(end, kEdgeSilhouette | kEdgeBoundary), 16) << end.v << "," << end.h;
        onSilhouette += distanceToEdge(end, kEdgeSilhouette) < 16 && distanceToEdge(end, kEdgeBoundary) >= 16;
      }
    }
  }
  EXPECT_GT(lines, 4);
  EXPECT_GT(onSilhouette, 0);
}

// The page-cell index answers every segment's cuts and every count as the full scan does.
TEST_F(Surface, TheIndexedCutsAndCountsEqualTheFullScan) {
  std::mt19937 random(97);
  std::uniform_real_distribution<double> height(0, 10);
  std::vector<std::vector<double>> land(20, std::vector<double>(20));
  for (auto& row : land)
    for (double& z : row) z = height(random);
  Make(land, kContourModeLineSurface, 35, 20, {5});
  AssignVertexLevels(&control_);
  ComputeSurfaceViewVector(&control_);
  ASSERT_EQ(BuildTriangleList(&control_), kStatusOK);
  ClassifySilhouetteEdges(&control_);
  ASSERT_EQ(OpenSurfaceCutList(&control_), kStatusOK);
  std::uniform_int_distribution<int32_t> vertex(0, control_.vertexCount - 1);
  std::uniform_int_distribution<int32_t> triangle(-1, control_.triangleCount - 1);
  int32_t cuts = 0, hidden = 0;
  for (int trial = 0; trial < 300; ++trial) {
    SurfaceLineState s{};
    const ContourVertex a = V(vertex(random)), b = V(vertex(random));
    s.previousPage = LPoint{a.pageV, a.pageH};
    s.currentPage = LPoint{b.pageV, b.pageH};
    s.previous3D[0] = a.x, s.previous3D[1] = a.y, s.previous3D[2] = a.z;
    s.current3D[0] = b.x, s.current3D[1] = b.y, s.current3D[2] = b.z;
    s.farTriangle = triangle(random);
    PutSurfaceLineState(&control_, s);
    auto run = [&](bool indexed) {
      if (indexed)
        BuildSurfaceIndex(&control_);
      else
        ClearSurfaceIndex();
      PWStatus status = kStatusOK;
      const bool any = FindSilhouetteCuts(&control_, &status);
      EXPECT_EQ(status, kStatusOK);
      std::string out = any ? "" : "none";
      for (int32_t k = 0; k < SurfaceCutCount(&control_); ++k) {
        const SurfaceCut c = SurfaceCuts(&control_)[k];
        out += std::to_string(c.t) + "/" + std::to_string(c.change) + "/" + std::to_string(c.point.v) + "," +
               std::to_string(c.point.h) + "/" + std::to_string(CountHidingTriangles(&control_, k)) + " ";
      }
      return out;
    };
    const std::string full = run(false), indexed = run(true);
    EXPECT_EQ(indexed, full) << trial;
    cuts += SurfaceCutCount(&control_);
    for (int32_t k = 0; k < SurfaceCutCount(&control_); ++k) hidden += CountHidingTriangles(&control_, k) > 0;
  }
  EXPECT_GT(cuts, 600);  // the segments do cross silhouettes
  EXPECT_GT(hidden, 0);
}

// A segment of no length on the page makes no cuts.
TEST_F(Surface, AZeroLengthSegmentMakesNoCuts) {
  Make({{0, 1}, {1, 2}}, kContourModeLineSurface, 30, 20, {1});
  ASSERT_EQ(OpenSurfaceCutList(&control_), kStatusOK);
  SurfaceLineState s{};
  s.previousPage = s.currentPage = LPoint{100, 200};
  PutSurfaceLineState(&control_, s);
  PWStatus status = 1;
  EXPECT_FALSE(FindSilhouetteCuts(&control_, &status));
  EXPECT_EQ(status, kStatusOK);
  EXPECT_EQ(SurfaceCutCount(&control_), 0);
}

}  // namespace
}  // namespace pwcontour_test

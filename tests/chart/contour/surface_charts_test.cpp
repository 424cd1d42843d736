#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "chart/chart_build.h"
#include "chart/chart_regeneration.h"
#include "chart/chart_type_tables.h"
#include "chart/contour/contour_charts.h"
#include "chart/contour/contour_trace.h"
#include "chart/contour/surface_charts.h"
#include "chart/contour/surface_drawing.h"
#include "chart/contour/surface_walls.h"
#include "chart/contour/trace_objects.h"
#include "chart/current_chart.h"
#include "chart/legend.h"
#include "chart/threed/threed_frame.h"
#include "chart/threed/view3d.h"
#include "core/keyed_store.h"
#include "objects/kinds/point_pool.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "platform/bytes.h"
#include "tests/chart/contour/contour_fixture.h"
#include "tests/support/object_dump.h"
#include "toolbox/pwml.h"

namespace pwcontour_test {
namespace {

using namespace pwbytes;

constexpr uint32_t kThreeD = 0x4;

struct Made {
  uint16_t kind;
  int16_t id, sub;
  std::vector<std::vector<LPoint>> polygons;
};

TypeDefaults RealDefaults(int16_t type) {
  switch (type) {
    case 34: return Defaults3DSurface;
    case 35: return Defaults3DFilledSurface;
    case 25: return Defaults3DXYZSurface;
    default: return Defaults3DXYZFilledSurface;
  }
}

class SurfaceCharts : public ContourTest {
 protected:
  void TearDown() override {
    ClearSurfaceIndex();
    ContourTest::TearDown();
  }
  static pwfake::RecordBytes View(int16_t rotation, int16_t elevation) {
    pwfake::RecordBytes r(200);
    r.I16(0, rotation).I16(2, elevation).I16(4, 100).U32(8, 0x3C0E);
    r.I32(12, 55296).I32(16, 55296).I32(20, 55296).I32(24, 55296).I32(28, 55296);
    r.F64(128, 0.5).F64(144, 0.5).F64(160, 0.5);
    return r;
  }
  void Options(uint32_t bits) {
    pwfake::RecordBytes r(72);
    r.U32(0, bits).F64(24, 4.0).F64(56, 0.125);
    ASSERT_EQ(harness().PutRecord(127, 0, 0, r), kStatusOK);
  }
  // The box's axes, their tick lists, the levels, the view and the options; absent records read as
  // the type's own defaults give them.
  void Box(int16_t type, double xMax, double yMax, double zMax, const std::vector<double>& levels, uint32_t options,
           int16_t rotation, int16_t elevation) {
    CurrentChart().chartType = type;
    PutU32LE(CurrentChart().record1 + 4, GetU32LE(CurrentChart().record1 + 4) | kThreeD);
    SetTypeDefaults(type, RealDefaults(type));
    const bool xyz = type == 25 || type == 29;
    Axis(xyz ? 1 : 3, 0, xMax);
    Axis(xyz ? 3 : 1, 0, yMax);
    Axis(5, 0, zMax);
    for (int16_t a : {1, 3})
      ASSERT_EQ(harness().PutTickList(a, {{0}, {(a == 3) != xyz ? xMax : yMax}}), kStatusOK);
    Levels(levels);
    ASSERT_EQ(harness().PutRecord(55, 0, 0, View(rotation, elevation)), kStatusOK);
    Options(options);
  }
  void GridChart(int16_t type, const std::vector<std::vector<double>>& values, uint32_t options,
                 const std::vector<double>& levels = {2, 4, 6, 8}, int16_t rotation = 220, int16_t elevation = 25) {
    Grid(values, kThreeD, type);
    Box(type, double(values[0].size() - 1), double(values.size() - 1), 10, levels, options, rotation, elevation);
  }
  void ScatterChart(int16_t type, const std::vector<XYZ>& points, uint32_t options, int16_t rotation = 220,
                    int16_t elevation = 25) {
    Scatter(points);
    Box(type, 10, 10, 10, {2, 4, 6, 8}, options, rotation, elevation);
  }
  // The view and mesh without a draw, for the walls alone.
  void Mesh(bool xyz, uint32_t options) {
    ASSERT_EQ(Setup3DChartAxes(), kStatusOK);
    ASSERT_EQ(BuildViewTransform(), kStatusOK);
    ASSERT_EQ(xyz ? BuildXYZMesh(&control_) : BuildGridMesh(&control_), kStatusOK);
    control_.mode = kContourModeLineSurface;
    AssignVertexLevels(&control_);
    PutU32LE(control_.options, options);
  }

  static std::vector<Made> Objects(Handle list = CurrentChart().objectList) {
    std::vector<Made> out;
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
      if (!pool || !*pool) {
        // A list without stores of its own keeps no points.
      } else if (r->kind == kKindChartPolygon || r->kind == kKindChartPolyline) {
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
  static std::string Keys(const std::vector<Made>& made, int16_t onlyId = 0) {
    std::string out;
    for (const Made& m : made)
      if (!onlyId || m.id == onlyId) out += "(" + std::to_string(m.id) + "," + std::to_string(m.sub) + ")";
    return out;
  }
  static size_t Count(const std::vector<Made>& made, int16_t id, uint16_t kind = 0) {
    return size_t(std::count_if(made.begin(), made.end(), [&](const Made& m) { return m.id == id && (!kind || m.kind == kind); }));
  }
  static LPoint Project(double x, double y, double z) {
    LPoint p{};
    ProjectPoint3D(Point3D{x, y, z}, &p);
    return p;
  }
  static std::string Text(LPoint p) { return std::to_string(p.v) + "," + std::to_string(p.h); }
};

// 4 x 3 grid, gently rising.
const std::vector<std::vector<double>> kSlope = {{1, 2, 3, 4}, {2, 3, 5, 6}, {3, 5, 7, 9}};

bool IsWall(int16_t id) { return id == -23 || id == -24 || id == -25 || id == -26; }

// The sides of the grid that face the eye get their walls, in the order (-24, 4), (-25, 1),
// (-26, 2), (-23, 3); each hangs from the surface's edge to the base level.
TEST_F(SurfaceCharts, GridWallsAreTheSidesTheEyeSees) {
  struct Case {
    Point3D eye;
    const char* walls;
  };
  const Case cases[] = {
      {{10, -5, 20}, "(-25,1)(-23,3)"},  // past the last point, before the first series
      {{-5, 10, 20}, "(-24,4)(-26,2)"},
      {{1.5, 1, 20}, ""},                // straight over the grid
      {{4, 3, 20}, "(-24,4)(-25,1)"},
  };
  for (const Case& c : cases) {
    GridChart(34, kSlope, kSurfaceOptionWalls);
    Mesh(false, kSurfaceOptionWalls);
    CurrentView3D().eye = c.eye;
    ASSERT_EQ(MakeGridSurfaceWalls(&control_), kStatusOK);
    EXPECT_EQ(Keys(Objects()), c.walls) << c.eye.x << "," << c.eye.y;
    DisposeSurfaceControl(&control_);
  }
  // Without the option no wall.
  GridChart(34, kSlope, 0);
  Mesh(false, 0);
  CurrentView3D().eye = {10, -5, 20};
  ASSERT_EQ(MakeGridSurfaceWalls(&control_), kStatusOK);
  EXPECT_TRUE(Objects().empty());
}

// A panel is base start, the surface along the edge, base end; seen from below its base is the Z
// maximum.
TEST_F(SurfaceCharts, APanelRunsFromTheBaseAlongTheSurfaceEdgeAndBack) {
  for (double eyeZ : {20.0, -20.0}) {
    GridChart(34, kSlope, kSurfaceOptionWalls);
    Mesh(false, kSurfaceOptionWalls);
    CurrentView3D().eye = {10, 1, eyeZ};
    const double base = eyeZ > 0 ? 0 : 10;
    EXPECT_EQ(SurfaceWallBase(), base);
    ASSERT_EQ(MakeGridSurfaceWalls(&control_), kStatusOK);
    const std::vector<Made> made = Objects();
    ASSERT_EQ(Keys(made), "(-25,1)");
    ASSERT_EQ(made[0].kind, kKindChartPolygon);
    // Along y at x = 3: z = 4, 6, 9.
    std::string expected = Text(Project(3, 0, base));
    for (int y = 0; y < 3; ++y) expected += " " + Text(Project(3, y, kSlope[size_t(y)][3]));
    expected += " " + Text(Project(3, 2, base));
    std::string got;
    for (const LPoint& p : made[0].polygons[0]) got += (got.empty() ? "" : " ") + Text(p);
    EXPECT_EQ(got, expected) << eyeZ;
    DisposeSurfaceControl(&control_);
  }
}

// On a grid the boundary walk starts on the mesh's first edge from its first side; the ends are
// found there as anywhere else.
TEST_F(SurfaceCharts, WallEndsOnAWalkFromTheFirstEdge) {
  GridChart(34, kSlope, kSurfaceOptionWalls);
  Mesh(false, kSurfaceOptionWalls);
  ASSERT_TRUE(FindBoundaryEdge(&control_));
  ASSERT_EQ(GetTraceState(&control_).edge, 0);
  ASSERT_EQ(GetTraceState(&control_).end, 0);
  int32_t leftH = INT32_MAX, rightH = INT32_MIN, left = -1, right = -1;
  ASSERT_EQ(WalkBoundary(&control_, [&](int32_t k) {
              if (V(k).pageH < leftH) leftH = V(k).pageH, left = k;
              if (V(k).pageH > rightH) rightH = V(k).pageH, right = k;
              return kStatusOK;
            }),
            kStatusOK);
  PWStatus status = 1;
  EXPECT_EQ(FindWallEnds(&control_, &status), right);
  EXPECT_EQ(status, kStatusOK);
  EXPECT_EQ(GetTraceState(&control_).vertex, left);
}

const std::vector<XYZ> kMound = {{1, 1, 2}, {9, 1, 3}, {9, 9, 4}, {1, 9, 1}, {5, 5, 8}, {5, 1, 2}, {3, 6, 5}};

// The XYZ wall walks the boundary from its leftmost to its rightmost page point: the surface points
// from the end back to the start, then the base points from the start to the end. Seen straight
// from above there is none.
TEST_F(SurfaceCharts, TheXYZWallSpansTheBoundaryFromLeftToRight) {
  ScatterChart(25, kMound, kSurfaceOptionWalls);
  Mesh(true, kSurfaceOptionWalls);
  int32_t leftH = INT32_MAX, rightH = INT32_MIN;
  ASSERT_EQ(WalkBoundary(&control_, [&](int32_t k) {
              leftH = std::min(leftH, V(k).pageH);
              rightH = std::max(rightH, V(k).pageH);
              return kStatusOK;
            }),
            kStatusOK);
  PWStatus status = 1;
  const int32_t end = FindWallEnds(&control_, &status);
  ASSERT_EQ(status, kStatusOK);
  ASSERT_GE(end, 0);
  EXPECT_EQ(V(end).pageH, rightH);
  const int32_t start = GetTraceState(&control_).vertex;
  EXPECT_EQ(V(start).pageH, leftH);

  ASSERT_EQ(MakeXYZSurfaceWall(&control_), kStatusOK);
  const std::vector<Made> made = Objects();
  ASSERT_EQ(Keys(made), "(-24,4)");
  const std::vector<LPoint>& wall = made[0].polygons[0];
  ASSERT_EQ(wall.size() % 2, 0u);
  const size_t n = wall.size() / 2;
  ASSERT_GE(n, 2u);
  EXPECT_EQ(Text(wall.front()), Text({V(end).pageV, V(end).pageH}));
  EXPECT_EQ(Text(wall[n - 1]), Text({V(start).pageV, V(start).pageH}));
  EXPECT_EQ(Text(wall[n]), Text(Project(V(start).x, V(start).y, 0)));
  EXPECT_EQ(Text(wall.back()), Text(Project(V(end).x, V(end).y, 0)));
  DisposeSurfaceControl(&control_);

  for (int16_t elevation : {90, -90}) {
    ScatterChart(25, kMound, kSurfaceOptionWalls, 40, elevation);
    Mesh(true, kSurfaceOptionWalls);
    ASSERT_EQ(MakeXYZSurfaceWall(&control_), kStatusOK);
    EXPECT_TRUE(Objects().empty()) << elevation;
    DisposeSurfaceControl(&control_);
  }
}

// Too little data for the type: 4002 and nothing made.
TEST_F(SurfaceCharts, TooFewSeriesOrPointsMakeNothing) {
  struct Case {
    int16_t type;
    std::vector<std::vector<double>> grid;
    std::vector<XYZ> points;
  };
  const Case cases[] = {{34, {{1, 2, 3}}, {}},
                        {35, {{1}, {2}, {3}}, {}},
                        {25, {}, {{1, 1, 1}, {2, 2, 2}}},
                        {29, {}, {{1, 1, 1}, {2, 2, 2}}}};
  for (const Case& c : cases) {
    if (c.points.empty())
      GridChart(c.type, c.grid, 0);
    else
      ScatterChart(c.type, c.points, 0);
    EXPECT_EQ(CallTypeDraw(c.type), kStatusTooFewContourData) << c.type;
    EXPECT_TRUE(Objects().empty()) << c.type;
  }
}

PWStatus Ask(TypeDefaults op, int16_t id, int16_t sub, uint8_t* buffer, int32_t length) {
  std::memset(buffer, 0xCC, size_t(length));
  ChartRecordRequest request{};
  request.id = id;
  request.sub = sub;
  request.buffer = buffer;
  request.length = length;
  return op(&request);
}

TEST_F(SurfaceCharts, TheTypesAndTheirDefaultsSitInTheirSlots) {
  GridChart(34, kSlope, 0);
  struct Case {
    int16_t type;
    TypeDefaults op;
    uint32_t flags, options;
    bool ownFaces;
  };
  const Case cases[] = {{34, Defaults3DSurface, 0x2004, 0x1, true},
                        {35, Defaults3DFilledSurface, 0x4, 0x1, false},
                        {25, Defaults3DXYZSurface, 0x2184, 0x5, true},
                        {29, Defaults3DXYZFilledSurface, 0x184, 0x5, false}};
  ResetChartTypeTables();
  for (const Case& c : cases) {
    EXPECT_NE(GetTypeDraw(c.type), nullptr) << c.type;
    EXPECT_EQ(GetTypeDeclare(c.type), &Declare3DChartRecords) << c.type;
    EXPECT_EQ(GetTypeDefaults(c.type), c.op) << c.type;
    uint8_t r1[80];
    ASSERT_EQ(Ask(c.op, 1, 0, r1, sizeof r1), kStatusOK);
    EXPECT_EQ(GetI16LE(r1), c.type);
    EXPECT_EQ(GetU32LE(r1 + 4), c.flags) << c.type;
    uint8_t options[72];
    ASSERT_EQ(Ask(c.op, 127, 0, options, sizeof options), kStatusOK);
    EXPECT_EQ(GetU32LE(options), c.options) << c.type;
    EXPECT_EQ(GetF64LE(options + 24), 4.0);
    EXPECT_EQ(GetF64LE(options + 56), 0.125);
    EXPECT_EQ(options[70], 0) << "zeroed first";
    // The filled types have no faces: their chain has no such record.
    uint8_t faces[32];
    EXPECT_EQ(Ask(c.op, -134, 1, faces, sizeof faces), c.ownFaces ? kStatusOK : 4009) << c.type;
    if (c.ownFaces) {
      EXPECT_EQ(faces[1], 1);
      EXPECT_EQ(faces[2], 0);
    }
    // The shared chain ends in the 3D defaults, which have no legend record.
    uint8_t legend[96];
    EXPECT_EQ(Ask(c.op, 96, 0, legend, sizeof legend), 4101) << c.type;
    uint8_t view[200];
    ASSERT_EQ(Ask(c.op, 55, 0, view, sizeof view), kStatusOK);
    EXPECT_EQ(GetI16LE(view + 2), 25);
  }
  // The axes: the Z axis and the grid's two, and every XYZ axis alike.
  struct AxisCase {
    TypeDefaults op;
    int16_t sub;
    uint32_t flags;
    double maximum, step;
  };
  const AxisCase axes[] = {{Defaults3DSurface, 5, 0x41C14, 10, 2},
                           {Defaults3DSurface, 3, 0x860000, 3, 1},
                           {Defaults3DFilledSurface, 1, 0x8E0008, 4, 1},
                           {Defaults3DXYZSurface, 3, 0x1041C04, 10, 2},
                           {Defaults3DXYZFilledSurface, 5, 0x1041C04, 10, 2}};
  for (const AxisCase& a : axes) {
    uint8_t axis[216];
    ASSERT_EQ(Ask(a.op, -2, a.sub, axis, sizeof axis), kStatusOK);
    EXPECT_EQ(GetU32LE(axis + 32), a.flags) << a.sub;
    EXPECT_EQ(GetF64LE(axis + 40), a.maximum) << a.sub;
    EXPECT_EQ(GetF64LE(axis + 56), 0.0);
    EXPECT_EQ(GetF64LE(axis + 72), a.step);
    EXPECT_EQ(GetI16LE(axis + 82), 2);
    EXPECT_EQ(GetI16LE(axis + 112), 1);
    EXPECT_EQ(GetI16LE(axis + 146), 1);
  }
  uint8_t r[48];
  ASSERT_EQ(Ask(Defaults3DXYZSurface, -50, 3, r, sizeof r), kStatusOK);
  EXPECT_EQ(GetU32LE(r + 36), 0x12u);
  EXPECT_EQ(GetU32LE(r + 40), 2000u);
  ASSERT_EQ(Ask(Defaults3DSurface, -50, 5, r, sizeof r), kStatusOK);
  EXPECT_EQ(GetU32LE(r + 36), 26u);
  ASSERT_EQ(Ask(Defaults3DSurface, -229, 1, r, sizeof r), kStatusOK);
  EXPECT_EQ(GetI16LE(r + 6), 256);
  EXPECT_EQ(r[3], 4);
  ASSERT_EQ(Ask(Defaults3DFilledSurface, -123, 1, r, sizeof r), kStatusOK);
  EXPECT_EQ(GetI16LE(r + 6), 64);
  ASSERT_EQ(Ask(Defaults3DFilledSurface, 232, 0, r, 32), kStatusOK);
  EXPECT_EQ(GetI16LE(r + 4), 1);
  EXPECT_EQ(GetI16LE(r + 10), 1);
  EXPECT_EQ(GetI16LE(r + 28), 1);
}

// The floor copies come before the surface; floor lines carry no labels though the surface's do.
TEST_F(SurfaceCharts, FloorLinesComeFirstAndHaveNoLabels) {
  std::vector<std::vector<double>> hill(7, std::vector<double>(7));
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 7; ++x) hill[size_t(y)][size_t(x)] = 9 - ((x - 3) * (x - 3) + (y - 3) * (y - 3)) * 0.45;
  auto draw = [&](uint32_t options) {
    GridChart(34, hill, options, {3, 5, 7});
    // The surface types have no label format of their own: the contour charts' one.
    uint8_t label[60] = {};
    ChartRecordRequest request{-136, 1, 0, label, sizeof label, 0, 0, 0};
    EXPECT_EQ(ContourLineDefaults(&request), kStatusOK);
    pwfake::RecordBytes bytes(60);
    bytes.Bytes(0, label, sizeof label);
    EXPECT_EQ(harness().PutRecord(-136, 1, 0, bytes), kStatusOK);
    EXPECT_EQ(CallTypeDraw(34), kStatusOK) << options;
    return Objects();
  };
  const std::vector<Made> plain = draw(kContourOptionLabels), floor = draw(kContourOptionLabels | kSurfaceOptionFloorLines);
  ASSERT_GT(Count(plain, -136), 0u) << "the surface's lines are labelled";
  EXPECT_EQ(Count(floor, -136), Count(plain, -136));
  EXPECT_GT(Count(floor, -122), Count(plain, -122));
  // The floor's lines, on the plane z = 0, lie before the surface's faces.
  size_t faces = 0;
  while (faces < floor.size() && floor[faces].id != -134) ++faces;
  ASSERT_LT(faces, floor.size());
  EXPECT_EQ(Count(std::vector<Made>(floor.begin(), floor.begin() + long(faces)), -122),
            Count(floor, -122) - Count(plain, -122));
  // Top lines come after the surface and its walls.
  const std::vector<Made> top = draw(kSurfaceOptionTopLines | kSurfaceOptionWalls);
  size_t lastWall = 0, firstTopLine = top.size();
  for (size_t k = 0; k < top.size(); ++k) {
    if (IsWall(top[k].id) && top[k].kind == kKindChartPolygon) lastWall = k;
  }
  for (size_t k = lastWall; k < top.size(); ++k)
    if (top[k].id == -122) {
      firstTopLine = k;
      break;
    }
  EXPECT_GT(lastWall, 0u);
  EXPECT_LT(firstTopLine, top.size());
}

// Walls exclude the floor copies; 0x20 lays the filled bands on the floor first; 0x10 draws the
// hidden-line contours over the bands.
TEST_F(SurfaceCharts, FilledSurfaceOptionsChooseWallsFloorBandsAndLines) {
  struct Case {
    uint32_t options;
    bool floorBands, walls, lines;
  };
  const Case cases[] = {{0, false, false, false},
                        {kSurfaceOptionFloorBands, true, false, false},
                        {kSurfaceOptionFloorBands | kSurfaceOptionWalls, false, true, false},
                        {kSurfaceOptionFloorLines | kSurfaceOptionWalls, false, true, false},
                        {kSurfaceOptionFilledLines, false, false, true}};
  for (const Case& c : cases) {
    GridChart(35, kSlope, c.options);
    ASSERT_EQ(CallTypeDraw(35), kStatusOK) << c.options;
    const std::vector<Made> made = Objects();
    // Floor bands are flat polygons; the surface's bands are polygon groups.
    EXPECT_EQ(Count(made, -68, kKindChartPolygon) > 0, c.floorBands) << c.options;
    EXPECT_GT(Count(made, -68, kKindChartPolygonGroup), 0u) << c.options;
    size_t walls = 0;
    for (const Made& m : made) walls += IsWall(m.id) && m.kind == kKindChartPolygon;
    EXPECT_EQ(walls > 0, c.walls) << c.options;
    EXPECT_EQ(Count(made, -122) + Count(made, -123) > 0, c.lines) << c.options;
    EXPECT_EQ(Count(made, -134), 0u);
    size_t lastBand = 0, firstLine = made.size(), lastFloor = 0, firstGroup = made.size();
    for (size_t k = 0; k < made.size(); ++k) {
      if (made[k].id == -68 && made[k].kind == kKindChartPolygonGroup) lastBand = k, firstGroup = std::min(firstGroup, k);
      if (made[k].id == -68 && made[k].kind == kKindChartPolygon) lastFloor = k;
      if ((made[k].id == -122 || made[k].id == -123) && firstLine == made.size()) firstLine = k;
    }
    if (c.lines) {
      EXPECT_LT(lastBand, firstLine) << "bands, then lines";
    }
    if (c.floorBands) {
      EXPECT_LT(lastFloor, firstGroup) << "the floor under the surface";
    }
  }
}

// The legend step finds no record 96 for a filled surface (its defaults have none) and still makes
// the legend, upright and 288 points high.
TEST_F(SurfaceCharts, AFilledSurfaceWithoutALegendRecordGetsItsLegend) {
  GridChart(35, kSlope, 0);
  ASSERT_EQ(CallTypeDraw(35), kStatusOK);
  ASSERT_EQ(MakeBandLegend(), kStatusOK);
  const std::vector<Made> made = Objects();
  EXPECT_EQ(Count(made, -88), 5u) << "four levels, five bands";
  EXPECT_EQ(Count(made, 41), 1u);
  LegendRecord r{};
  ASSERT_EQ(GetChartRecord(kLegendRecordId, 0, 0, &r, sizeof r), kStatusOK);
  EXPECT_EQ(r.height, 73728);
}

// A build that only restyles carries the surface's objects over; a change of a surface record
// builds them again. The line types carry their faces, the filled types have none to carry.
TEST_F(SurfaceCharts, ARestyleCarriesTheSurfaceOverAndASurfaceRecordRebuildsIt) {
  struct Case {
    int16_t type;
    bool faces;
  };
  for (const Case c : {Case{34, true}, Case{35, false}, Case{25, true}, Case{29, false}}) {
    SCOPED_TRACE(c.type);
    if (c.type == 25 || c.type == 29)
      ScatterChart(c.type, kMound, kSurfaceOptionWalls);
    else
      GridChart(c.type, kSlope, kSurfaceOptionWalls);
    ASSERT_EQ(CallTypeDraw(c.type), kStatusOK);
    // The previous build, with two objects only a copy can bring over.
    Handle previous = CurrentChart().objectList;
    const std::vector<Made> first = Objects(previous);
    ASSERT_GT(Count(first, -24) + Count(first, -26) + Count(first, -23), 0u) << "its walls";
    for (int16_t id : {int16_t(-134), int16_t(-68)}) {
      const int16_t extra = SetObjectKindAndProc(nullptr, previous, kKindRect, 0);
      ASSERT_GE(extra, 0);
      ASSERT_EQ(SetElementInfo(extra, id, 99, 0), kStatusOK);
    }
    Regeneration().oldList = previous;
    struct Change {
      int16_t record;
      bool carried;
    };
    for (const Change change : {Change{42, true}, Change{127, false}, Change{232, false}, Change{68, false}}) {
      Handle fresh = nullptr;
      ASSERT_EQ(NewObjectList(&fresh), 1);
      CurrentChart().objectList = fresh;
      uint8_t set[kChartChangeRecordSize] = {};
      int word = 0;
      uint32_t bit = 0;
      ASSERT_TRUE(ChangeBitmapPosition(change.record, &word, &bit));
      PutU32LE(set + 4 * word, bit);
      ASSERT_EQ(KeyedStorePut(CurrentChart().store, 0, kChartChangeRecordId, set, sizeof set), kStatusOK);
      ASSERT_EQ(ClearChartDataChanged(), kStatusOK);
      ASSERT_EQ(LoadChangeSet(1), kStatusOK);
      ASSERT_EQ(CallTypeDraw(c.type), kStatusOK) << change.record;
      const std::vector<Made> now = Objects(fresh);
      size_t planted = 0;
      for (const Made& m : now) planted += m.sub == 99;
      EXPECT_EQ(planted, change.carried ? (c.faces ? 2u : 1u) : 0u) << change.record;
      // Carried or built, the surface and its walls are there as before.
      for (int16_t id : {int16_t(-134), int16_t(-68), int16_t(-24), int16_t(-26), int16_t(-23)}) {
        const size_t before = Count(first, id);
        size_t made = 0;
        for (const Made& m : now) made += m.id == id && m.sub != 99;
        EXPECT_EQ(made, before) << change.record << " " << id;
      }
      CurrentChart().objectList = previous;
      DisposeObjectList(fresh, nullptr);
    }
    Regeneration().oldList = nullptr;
  }
}

// An XYZ surface redrawn without data changes takes its mesh from the cache.
TEST_F(SurfaceCharts, AnXYZSurfaceKeepsItsCachedMesh) {
  ScatterChart(29, kMound, 0);
  ASSERT_EQ(CallTypeDraw(29), kStatusOK);
  uint8_t cached[512] = {};
  EXPECT_EQ(GetChartRecord(kMeshCacheControlKey, 0, 0, cached, sizeof cached), kStatusOK);
  const std::vector<Made> first = Objects();
  // The peak flattened behind the engine's back: the cached mesh keeps it.
  ASSERT_EQ(harness().PutNumberCell(3, 5, 0.0), kStatusOK);
  ASSERT_EQ(CallTypeDraw(29), kStatusOK);
  const std::vector<Made> both = Objects();
  EXPECT_EQ(both.size(), 2 * first.size());
  EXPECT_EQ(Count(both, -68), 2 * Count(first, -68));
  // The dirty word's mesh bit asks for a new mesh, which has lost the peak.
  uint8_t set[kChartChangeRecordSize] = {};
  PutU32LE(set + 4 * kChangeWordChart, 0x2);
  ASSERT_EQ(KeyedStorePut(CurrentChart().store, 0, kChartChangeRecordId, set, sizeof set), kStatusOK);
  ASSERT_EQ(LoadChangeSet(1), kStatusOK);
  ASSERT_EQ(CallTypeDraw(29), kStatusOK);
  EXPECT_LT(Count(Objects(), -68), 3 * Count(first, -68));
}

// A saddle seen from low down turns part of itself away; its contour lines end where the front
// face ends and start again where it comes back.
TEST_F(SurfaceCharts, SaddleGolden) {
  std::vector<std::vector<double>> saddle(9, std::vector<double>(9));
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 9; ++x) saddle[size_t(y)][size_t(x)] = 5 + ((x - 4) * (x - 4) - (y - 4) * (y - 4)) / 4.0;
  GridChart(34, saddle, 0, {2, 3.5, 5, 6.5, 8}, 30, 8);
  ASSERT_EQ(CallTypeDraw(34), kStatusOK);
  std::string lines;
  for (const Made& m : Objects()) {
    if (m.id != -122) continue;
    for (const auto& line : m.polygons) {
      lines += "(" + std::to_string(m.sub) + ")";
      for (const LPoint& p : line) lines += " " + Text(p);
      lines += "\n";
    }
  }
  pwtest::ExpectDumpGolden(lines, "surface_saddle_lines.txt");
}

}  // namespace
}  // namespace pwcontour_test

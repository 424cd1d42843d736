/*
 * Draws contour lines and filled bands on small charts and checks the objects that land in the
 * chart's list. Make lays down the chart, axes, levels, mesh, options and style records in that
 * order. Run then picks the band or the line tracer by the control's mode, and Objects copies the
 * list into plain structs that Keys turns into one string to compare. The label tests skip the
 * tracing: they put a point list into the pool by hand, turn it into a shape and call the label
 * code on it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "chart/contour/contour_lines.h"
#include "chart/contour/contour_trace.h"
#include "chart/contour/trace_objects.h"
#include "chart/element_defaults.h"
#include "objects/chart_text_record.h"
#include "objects/kinds/point_pool.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "tests/chart/contour/contour_fixture.h"
#include "toolbox/pwml.h"

namespace pwcontour_test {
namespace {

using namespace pwbytes;

// One object of the chart's list as the tests read it.
struct Made {
  // The first number in the expected key strings: 25 is a polygon, 24 a polyline of separate
  // two-point strokes and 17 a text.
  uint16_t kind;
  int16_t id, sub, subsub;
  uint32_t flags;
  LRect geometry;
  // Filled for polygons and polylines only; other kinds leave it empty, so a dot has no points to
  // compare.
  std::vector<LPoint> points;
  std::u16string text;
  // A raw copy of the record's attribute bytes, read by offset; it stays valid when the object
  // list later moves or goes away.
  uint8_t attributes[32];
};

// A 3 x 3 grid: x 1 to 3 on h 0 to 25600, y 1 to 3 on v 25600 to 0, one major level at 1, labels
// and depression ticks, labels every 4 inches, ticks of 768 units every 0.125 inch.
class SmallGrid : public ContourTest {
 protected:
  // Needs at least one series, since values[0] gives the point count. The outer index of values is
  // the x column and the inner one the y row.
  void Make(const std::vector<std::vector<double>>& values, int16_t mode, uint32_t options = 0x5,
            uint32_t chartFlags = 0, const std::vector<double>& levels = {1}) {
    pwfake::HarnessChart c;
    c.id = ++chartId_;
    c.type = mode == kContourModeFilled ? 36 : 33;
    c.flags = chartFlags;
    c.frame = LRect{0, 0, 25600, 25600};
    c.seriesCount = int16_t(values.size());
    c.pointCount = int16_t(values[0].size());
    c.values = values;
    ASSERT_EQ(harness().MakeChart(c), kStatusOK);
    // A position is value times scale plus offset: x 2 lands on 2 x 12800 - 12800 = 12800. The y
    // scale is negative, so y 1 is at v 25600 and y 3 at v 0. The z axis has scale 1 and offset 0,
    // which leaves levels and data as they are.
    AxisScale(3, 1, 3, 12800, -12800);
    AxisScale(1, 1, 3, -12800, 38400);
    AxisScale(5, 0, 10, 1, 0);
    Levels(levels);
    ASSERT_EQ(mode == kContourModeFilled ? InitFilledContourControl(&control_) : InitContourLinesControl(&control_),
              kStatusOK);
    // The init call above takes the display mode from the keys held down, so the mode is cleared
    // after it and not before.
    SetMeshDisplayMode(false);
    ASSERT_EQ(BuildGridMesh(&control_), kStatusOK);
    // Bit 0x1 asks for labels and bit 0x4 for depression ticks. The options go in after the init
    // and the mesh build, so nothing those calls leave in these fields reaches the run.
    PutU32LE(control_.options, options);
    PutU16LE(control_.options + kOptionUnitAt, 0);
    PutF64LE(control_.options + kOptionLabelSpacingAt, 4.0);
    PutU16LE(control_.options + kOptionTickLengthAt, 768);
    PutF64LE(control_.options + kOptionTickSpacingAt, 0.125);
    PutU16LE(control_.options + kOptionPlacementAt, 0);
    pwfake::RecordBytes line(32);
    line.I16(offsetof(ObjectAttributes, lineWidth), 256);
    ASSERT_EQ(harness().PutRecord(-kMajorLineRecordId, 1, 0, line), kStatusOK);
    uint8_t style[32] = {};
    SetDefaultTextFormat(style);
    style[offsetof(TextStyle, size)] = 12;
    pwfake::RecordBytes label(60);
    label.Bytes(0, style, 32).U8(32, 5).U8(34, 1).I16(52, 1).I16(58, 1);
    ASSERT_EQ(harness().PutRecord(-kContourLabelRecordId, 1, 0, label), kStatusOK);
  }
  void AxisScale(int16_t axis, double minimum, double maximum, double scale, double offset, uint32_t flags = 0) {
    pwfake::RecordBytes r(216);
    r.U32(32, flags).F64(40, maximum).F64(56, minimum).F64(120, scale).F64(136, offset);
    ASSERT_EQ(harness().PutRecord(kAxisRecordId, axis, 0, r), kStatusOK);
  }
  // Needs a control set up by Make; the mode stored there decides which tracer runs, so a test
  // can't pair a filled chart with the line code.
  PWStatus Run() {
    return control_.mode == kContourModeFilled ? TraceContourLevels(&control_) : DrawContourLines(&control_);
  }

  std::vector<Made> Objects() {
    std::vector<Made> out;
    Handle list = CurrentChart().objectList;
    // Follows the next links from the head, not the order of the slots, so the result is in list
    // order; a negative index ends the walk.
    for (int16_t i = ObjectListHeaderOf(list)->head; i >= 0;) {
      const ObjectRecord* r = ObjectRecordAt(list, i);
      Made m{r->kind, r->elementId, r->chartId, r->chartPart, r->flags, r->geometry, {}, {}, {}};
      std::memcpy(m.attributes, r->attributes, sizeof m.attributes);
      if (r->kind == kKindChartPolygon || r->kind == kKindChartPolyline) {
        // The record holds a pool slot and an offset, not the points themselves. The checks make
        // sure that the shape uses the one pool its list names.
        Handle pool = SlotHandle(GetU32LE(reinterpret_cast<const uint8_t*>(r) + kPointListPoolField));
        EXPECT_EQ(GetU32LE(reinterpret_cast<const uint8_t*>(r) + kPointListPoolField),
                  ObjectListHeaderOf(list)->pointPool);
        EXPECT_TRUE(r->flags & kObjPointPoolLink);
        const char* at = *pool + GetI32LE(reinterpret_cast<const uint8_t*>(r) + kPointListOffsetField);
        // A point list is an 8-byte header that starts with a 16-bit count, then 8 bytes a point,
        // v before h. Nine points take 8 + 9 x 8 = 80 bytes.
        for (int32_t k = 0; k < GetU16LE(at); ++k)
          m.points.push_back({GetI32LE(at + 8 + 8 * k), GetI32LE(at + 12 + 8 * k)});
      }
      if (r->kind == kKindChartText) {
        Handle text = GetObjectTextMetrics(r);
        if (text) {
          char16_t buffer[64] = {};
          GetTextString(text, buffer, 64);
          m.text = buffer;
          // The text handle belongs to the caller and has to be freed here, or each label read
          // would use up a little of the heap.
          pwml_DisposeHandle(text);
        }
      }
      out.push_back(m);
      // The record is looked up again because the text calls above allocate, and r points into a
      // block that may have moved since.
      i = ObjectRecordAt(list, i)->next;
    }
    return out;
  }
  static std::string Keys(const std::vector<Made>& made) {
    // Gives "kind(id,sub) " for each object in list order, with a space after the last one too.
    // One comparison thus covers the count, the order and the identity of the objects; the chart
    // part is left out.
    std::string s;
    for (const Made& m : made)
      s += std::to_string(m.kind) + "(" + std::to_string(m.id) + "," + std::to_string(m.sub) + ") ";
    return s;
  }

 public:
  static bool Closed(const Made& m) {
    // A single point doesn't count as closed, though its first and last points are the same.
    return m.points.size() > 1 && m.points.front().v == m.points.back().v && m.points.front().h == m.points.back().h;
  }
  // Integer division drops a half unit, one reason why the tests compare centres with a small
  // tolerance.
  static LPoint Centre(const LRect& r) { return {(r.top + r.bottom) / 2, (r.left + r.right) / 2}; }
};

const std::vector<std::vector<double>> kFlat = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
// Level 1 lies half-way between 0 and 2, so each crossing falls on the exact middle of a mesh
// edge, here and in the pit.
const std::vector<std::vector<double>> kHill = {{0, 0, 0}, {0, 2, 0}, {0, 0, 0}};
const std::vector<std::vector<double>> kPit = {{2, 2, 2}, {2, 0, 2}, {2, 2, 2}};
// Only the centre touches level 1 and nothing rises above it, so the contour shrinks to a point
// and is drawn as a dot.
const std::vector<std::vector<double>> kOnLevel = {{0, 0, 0}, {0, 1, 0}, {0, 0, 0}};
const std::vector<std::vector<double>> kRing = {{1, 1, 1}, {1, 2, 1}, {1, 1, 1}};

// A closed loop round the centre through the middles of its edges, each coordinate a quarter, half
// or three quarters across: eight edges round the hill, whose cells are cut through the centre,
// four round the pit, whose cells are cut through their higher corners.
void ExpectMidpointLoop(const Made& m, size_t edges) {
  // The start is repeated at the end, hence one point more than edges. A failed assertion leaves
  // only this helper; the calling test goes on.
  ASSERT_EQ(m.points.size(), edges + 1);
  EXPECT_TRUE(SmallGrid::Closed(m));
  for (const LPoint& p : m.points) {
    for (int32_t c : {p.v, p.h}) EXPECT_TRUE(c == 6400 || c == 12800 || c == 19200) << c;
    EXPECT_FALSE(p.v == 12800 && p.h == 12800);
  }
}

// The whole data area is painted first in the band its border lies in, and the loop then covers
// the middle. The hill's border is below level 1, so the outline is band 1 and the loop band 2;
// the pit has them the other way round.
TEST_F(SmallGrid, FilledModePaintsTheOutlineThenEachBandOverIt) {
  struct Case {
    const std::vector<std::vector<double>>* grid;
    std::string keys;
  };
  const Case cases[] = {
      {&kFlat, "25(-68,1) "},
      {&kHill, "25(-68,1) 25(-68,2) "},
      {&kPit, "25(-68,2) 25(-68,1) "},  // the pit is traced downward: band L + 1
  };
  for (const Case& k : cases) {
    Make(*k.grid, kContourModeFilled);
    ASSERT_EQ(Run(), kStatusOK);
    const std::vector<Made> made = Objects();
    ASSERT_EQ(Keys(made), k.keys);
    // The outline: the eight boundary vertices and the start again.
    const Made& outline = made[0];
    ASSERT_EQ(outline.points.size(), 9u);
    EXPECT_TRUE(Closed(outline));
    for (const LPoint& p : outline.points) EXPECT_TRUE(p.v == 0 || p.v == 25600 || p.h == 0 || p.h == 25600);
    // Passes only if both flags are clear, although the points themselves do close.
    EXPECT_FALSE(outline.flags & (kObjFramedByChart | kObjPolygonClosed));
    if (made.size() > 1) {
      ExpectMidpointLoop(made[1], k.grid == &kHill ? 8 : 4);
      EXPECT_EQ(GetI16LE(made[1].attributes + offsetof(ObjectAttributes, lineWidth)), 256);
    }
  }
}

TEST_F(SmallGrid, TwoLevelsPaintTheirBandsLowestFirst) {
  struct Case {
    std::vector<std::vector<double>> grid;
    int16_t mode;
    std::string keys;
  };
  const Case cases[] = {
      {{{0, 0, 0}, {0, 2, 0}, {0, 0, 0}}, kContourModeFilled, "25(-68,1) 25(-68,2) 25(-68,3) "},
      // A slope: the lower level is traced from the boundary, the last one as a loop from inside.
      {{{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}, kContourModeFilled, "25(-68,1) 25(-68,2) 25(-68,3) "},
      {{{0, 0, 0}, {0, 2, 0}, {0, 0, 0}}, kContourModeLines, "25(-122,2) 25(-123,3) 17(-136,2) "},
      {{{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}, kContourModeLines, "25(-122,2) 25(-123,3) 17(-136,2) "},
  };
  for (const Case& k : cases) {
    // Make stores its own tick list, so the one with the minor level has to come after it. The
    // values are the same, which keeps the mesh and the level positions in step.
    Make(k.grid, k.mode, 0x5, 0, {0.5, 1.5});
    // The second level is a minor one.
    ASSERT_EQ(harness().PutTickList(kContourLevelAxis, {{0.5, true}, {1.5, false}}), kStatusOK);
    ASSERT_EQ(Run(), kStatusOK);
    // The centre value tells the cases apart in a failure message: 2 is the hill and 1 the slope.
    EXPECT_EQ(Keys(Objects()), k.keys) << k.grid[1][1] << " " << k.mode;
  }
}

// Lines carry id -122 and the level number plus one, so level 1 shows as (-122,2). Ticks appear
// for the pit alone, as the hill's loop encloses higher ground, and each option bit removes only
// its own kind of object.
TEST_F(SmallGrid, LineModeMakesLinesDotsLabelsAndTicks) {
  struct Case {
    const std::vector<std::vector<double>>* grid;
    uint32_t options;
    std::string keys;
  };
  const Case cases[] = {
      {&kFlat, 0x5, ""},
      {&kHill, 0x5, "25(-122,2) 17(-136,2) "},
      {&kPit, 0x5, "25(-122,2) 24(-128,2) 17(-136,2) "},
      {&kPit, 0x1, "25(-122,2) 17(-136,2) "},
      {&kPit, 0x4, "25(-122,2) 24(-128,2) "},
      {&kOnLevel, 0x5, "4(-122,2) 17(-136,2) "},
      {&kRing, 0x5, "25(-122,2) 17(-136,2) "},  // from the flat-line pass
  };
  for (const Case& k : cases) {
    Make(*k.grid, kContourModeLines, k.options);
    ASSERT_EQ(Run(), kStatusOK) << k.keys;
    const std::vector<Made> made = Objects();
    ASSERT_EQ(Keys(made), k.keys);
    // The flat grid makes no objects, so there is no first one to look at.
    if (made.empty()) continue;
    const Made& line = made[0];
    if (k.grid == &kHill || k.grid == &kPit) {
      ExpectMidpointLoop(line, k.grid == &kHill ? 8 : 4);
      EXPECT_EQ(line.attributes[0], 1);
      EXPECT_EQ(line.flags & kObjPolygonClosed, 0u);
    }
    if (k.grid == &kRing) {
      ASSERT_EQ(line.points.size(), 9u);
      EXPECT_TRUE(Closed(line));
      for (const LPoint& p : line.points) EXPECT_TRUE(p.v == 0 || p.v == 25600 || p.h == 0 || p.h == 25600);
    }
    if (k.grid == &kOnLevel) {
      // The dot is a 256-unit square round the centre vertex at 12800: 12800 - 128 = 12672 and
      // 12800 + 128 = 12928.
      EXPECT_EQ(line.geometry.top, 12672);
      EXPECT_EQ(line.geometry.left, 12672);
      EXPECT_EQ(line.geometry.bottom, 12928);
      EXPECT_EQ(line.geometry.right, 12928);
      EXPECT_TRUE(line.flags & kObjNotCreated);
      EXPECT_EQ(GetI16LE(line.attributes + offsetof(ObjectAttributes, lineWidth)), 128);
    }
    for (const Made& m : made) {
      if (m.kind != kKindChartText) continue;
      EXPECT_EQ(m.text, u"1");
      EXPECT_EQ(m.flags & 0x420u, 0x420u);
      EXPECT_EQ(m.attributes[4], 2);
      if (k.grid == &kOnLevel) {
        EXPECT_NEAR(Centre(m.geometry).h, 12800, 1);
      }
    }
    for (const Made& m : made) {
      if (m.kind != kKindChartPolyline) continue;
      // The pit's loop is 4 x 9051 units long: 15 ticks, one every 2304.
      ASSERT_EQ(m.points.size(), 30u);
      // Points go in pairs, one stroke for each tick, so the step is two. 36204 / 2304 is 15.7,
      // which gives 15 whole ticks; the tolerance of 2 takes up the rounding of both ends.
      for (size_t t = 0; t + 1 < m.points.size(); t += 2) {
        const double dv = m.points[t + 1].v - m.points[t].v, dh = m.points[t + 1].h - m.points[t].h;
        EXPECT_NEAR(std::hypot(dv, dh), 768, 2) << t;
      }
    }
  }
}

// Labels are 4 inches apart, which is 288 points or 73728 units. The loop is only 51200 units
// long, so it gets a single label at half its length plus one.
TEST_F(SmallGrid, TheHillsLabelSitsHalfWayRoundItsLoop) {
  Make(kHill, kContourModeLines, 0x1);
  ASSERT_EQ(Run(), kStatusOK);
  const std::vector<Made> made = Objects();
  ASSERT_EQ(made.size(), 2u);
  // Walk 25601 units along the line: that is where the label's middle lies.
  const std::vector<LPoint>& p = made[0].points;
  int64_t left = 51200 / 2 + 1;
  LPoint at = p[0];
  // The loop has eight edges of 6400 units. Four of them bring 25601 down to 1, so the label's
  // middle is one unit into the fifth edge.
  for (size_t k = 1; k < p.size(); ++k) {
    const double w = std::hypot(p[k].v - p[k - 1].v, p[k].h - p[k - 1].h);
    if (left <= w) {
      at = {p[k - 1].v + int32_t((p[k].v - p[k - 1].v) * left / w), p[k - 1].h + int32_t((p[k].h - p[k - 1].h) * left / w)};
      break;
    }
    left -= int64_t(w);
  }
  EXPECT_NEAR(Centre(made[1].geometry).h, at.h, 2);
  EXPECT_GT(made[1].geometry.right - made[1].geometry.left, 0);
}

// A 3 x 3 grid has 16 edges: 12 along rows and columns and 4 diagonals. Eight of them are on the
// border, which leaves 8 inside, and each edge adds two points to the polyline.
TEST_F(SmallGrid, MeshLinesTheDataOutlineAndTheMeshDisplay) {
  Make(kHill, kContourModeLines, kContourOptionMeshLines);
  ASSERT_EQ(Run(), kStatusOK);
  std::vector<Made> made = Objects();
  ASSERT_EQ(Keys(made), "24(-229,1) 25(-122,2) ");
  EXPECT_EQ(made[0].points.size(), 16u);  // the 8 interior edges
  EXPECT_EQ(made[0].attributes[0], 1);

  Make(kHill, kContourModeLines, 0, kChartFlagDataOutline);
  ASSERT_EQ(Run(), kStatusOK);
  made = Objects();
  ASSERT_EQ(Keys(made), "25(-229,2) 25(-122,2) ");
  EXPECT_EQ(made[0].points.size(), 9u);
  EXPECT_TRUE(Closed(made[0]));

  // Filled charts have no data outline.
  Make(kHill, kContourModeFilled, 0, kChartFlagDataOutline);
  ASSERT_EQ(Run(), kStatusOK);
  EXPECT_EQ(Keys(Objects()), "25(-68,1) 25(-68,2) ");

  Make(kHill, kContourModeLines, 0x5);
  // Has to follow Make, which switches the mode off. With the mode on, the mesh replaces the
  // contour, labels and ticks, even though the options ask for them.
  SetMeshDisplayMode(true);
  ASSERT_EQ(Run(), kStatusOK);
  made = Objects();
  ASSERT_EQ(Keys(made), "24(-229,1) ");
  EXPECT_EQ(made[0].points.size(), 32u);  // all 16 edges
}

TEST_F(SmallGrid, AFlatEdgeBetweenTwoOnLevelVerticesIsALineOfItsOwn) {
  // Columns x 1 to 3, rows y 1 to 4: the middle column's inner two vertices lie on the level, with
  // higher sides to the left and right and a lower vertex above and below.
  Make({{2, 2, 2, 2}, {0, 1, 1, 0}, {2, 2, 2, 2}}, kContourModeLines, 0);
  ASSERT_EQ(Run(), kStatusOK);
  int32_t found = 0;
  for (const Made& m : Objects()) {
    // Keeps only two-point lines that run along x 2. The on-level vertices are at y 2 and 3, that
    // is v 12800 and 0, so the line is 12800 long in either direction.
    if (m.points.size() != 2 || m.points[0].h != 12800 || m.points[1].h != 12800) continue;
    ++found;
    EXPECT_EQ(m.id, -122);
    EXPECT_EQ(m.sub, 2);
    EXPECT_EQ(std::abs(m.points[0].v - m.points[1].v), 12800);
  }
  // The edge belongs to a triangle on each side, yet it must give one line, not two.
  EXPECT_EQ(found, 1);
}

TEST_F(SmallGrid, LowMemoryInABandAnswers2000AndKeepsWhatWasMade) {
  Make(kHill, kContourModeFilled);
  // The band record stored, room in the object list, and in the pool for the outline and a few points more; then no memory at all.
  ASSERT_EQ(harness().PutRecord(-kBandRecordId, 1, 0, pwfake::RecordBytes(32)), kStatusOK);
  Handle list = CurrentChart().objectList;
  // Adding an object and freeing it again leaves an unused slot in the list, so the outline's
  // record needs no new memory later.
  const int16_t spare = SetObjectKindAndProc(nullptr, list, kKindRect, 0);
  ASSERT_GE(spare, 0);
  FreeObjectRecord(list, spare);
  Handle pool = CurrentPointListPool();
  const int32_t offset = NewPointList();
  ASSERT_GE(offset, 0);
  const int32_t room = int32_t(pwml_GetHandleSize(pool));
  const int32_t used = offset + 8;
  // 80 bytes hold the outline's header and nine points; the other 32 hold the next header and
  // three points. The band's loop needs nine, so it runs out part of the way round.
  const int32_t keep = 8 + 9 * 8 + 8 + 3 * 8;
  for (int32_t at = used; at + 8 <= room - keep; at += 8) ASSERT_EQ(AddPointToList({0, 0}), 0);
  ClosePointList();
  std::vector<Handle> filler;
  // Takes blocks of 1 MB until none is left, then of half that size, and so on down to 8 bytes, so
  // that even a small request fails.
  for (Size size = 1 << 20; size >= 8; size /= 2)
    while (Handle h = pwml_NewHandle(size)) filler.push_back(h);
  const PWStatus s = Run();
  // The filler goes before anything is read back or checked, since reading the list may need
  // memory as well.
  for (Handle h : filler) pwml_DisposeHandle(h);
  EXPECT_EQ(s, kStatusOutOfMemory);
  const std::vector<Made> made = Objects();
  ASSERT_GE(made.size(), 1u);
  EXPECT_EQ(made[0].id, -68);
  EXPECT_EQ(made[0].points.size(), 9u);
}

// Labels along one straight or closed line made directly, at a spacing in points.
class LabelSpacing : public SmallGrid {
 protected:
  // The count of labels and their middles' h, for a line through points.
  std::vector<int32_t> Labels(const std::vector<LPoint>& points, double spacingPoints, int16_t id = -122) {
    // The flat grid crosses no level, and no tracing is run, so the line built below is the only
    // one that can get labels.
    Make(kFlat, kContourModeLines, kContourOptionLabels);
    // Unit 2 means points, at 256 units each: a spacing of 20 is 5120 units and one of 40 is
    // 10240.
    PutU16LE(control_.options + kOptionUnitAt, 2);
    PutF64LE(control_.options + kOptionLabelSpacingAt, spacingPoints);
    const int32_t offset = NewPointList();
    // EXPECT and not ASSERT, because this function returns a value and ASSERT can only be used
    // where a plain return compiles.
    for (const LPoint& p : points) EXPECT_EQ(AddPointToList(p), 0);
    ClosePointList();
    uint8_t format[32] = {};
    // The last argument is the level number plus one, so 2 ties the line to the first level, whose
    // value the label shows.
    EXPECT_GE(MakeTracedShape(kKindChartPolygon, offset, format, id, 2), 0);
    EXPECT_EQ(MakeContourLabels(&control_), kStatusOK);
    std::vector<int32_t> middles;
    for (const Made& m : Objects())
      if (m.kind == kKindChartText) middles.push_back(Centre(m.geometry).h);
    return middles;
  }
};

TEST_F(LabelSpacing, LabelsDivideLoopsAndCentreRowsOnOpenLines) {
  // s = 20 points = 5120 units.
  struct Case {
    std::vector<LPoint> points;
    double spacing;
    std::vector<int32_t> at;  // along the first segment, from h 0
    size_t count;
  };
  const Case cases[] = {
      // An open line of 2.5 spacings: 3 labels, the first at (g mod s) / 2 + 1.
      {{{0, 0}, {0, 12800}}, 20, {1281, 6401, 11521}, 3},
      // Shorter than the spacing: one label at g / 2 + 1.
      {{{0, 0}, {0, 8000}}, 40, {4001}, 1},
      // 7680 units is labelled, 7679 is not.
      {{{0, 0}, {0, 7680}}, 40, {3841}, 1},
      {{{0, 0}, {0, 7679}}, 40, {}, 0},
      // A spacing of one point means no labels.
      {{{0, 0}, {0, 20000}}, 1, {}, 0},
      // A closed square of 3.5 spacings: 3 labels, the first one spacing from the start.
      {{{0, 0}, {0, 4480}, {4480, 4480}, {4480, 0}, {0, 0}}, 20, {}, 3},
  };
  for (const Case& k : cases) {
    const std::vector<int32_t> middles = Labels(k.points, k.spacing);
    // The count is asserted first because the loop below indexes middles by the expected
    // positions. Cases with an empty list of positions check the count only.
    ASSERT_EQ(middles.size(), k.count) << k.points.back().h;
    for (size_t n = 0; n < k.at.size(); ++n) EXPECT_NEAR(middles[n], k.at[n], 1) << n;
  }
  // The line is long enough for several labels at this spacing, so the empty result comes from the
  // minor id alone.
  EXPECT_TRUE(Labels({{0, 0}, {0, 20000}}, 20, -123).empty());  // minor lines get none
}

// The line is 8000 units long and the spacing 10240, so there is one label, at 8000 / 2 + 1 =
// 4001.
TEST_F(LabelSpacing, PlacementModesCentreTurnOrPlaceBesideTheAnchor) {
  // One label at 4001 along a line from (20000, 0) to (20000, 8000).
  for (int16_t mode : {0, 1, 5, 3}) {
    Make(kFlat, kContourModeLines, kContourOptionLabels);
    PutU16LE(control_.options + kOptionUnitAt, 2);
    PutF64LE(control_.options + kOptionLabelSpacingAt, 40);
    PutU16LE(control_.options + kOptionPlacementAt, uint16_t(mode));
    const int32_t offset = NewPointList();
    ASSERT_EQ(AddPointToList({20000, 0}), 0);
    ASSERT_EQ(AddPointToList({20000, 8000}), 0);
    ClosePointList();
    uint8_t format[32] = {};
    ASSERT_GE(MakeTracedShape(kKindChartPolygon, offset, format, -122, 2), 0);
    ASSERT_EQ(MakeContourLabels(&control_), kStatusOK);
    const std::vector<Made> made = Objects();
    ASSERT_EQ(made.size(), 2u) << mode;
    const Made& label = made[1];
    // The label is made after the line, so it is the tail of the list. The test needs the record
    // itself, since Made doesn't carry its bounds.
    const ObjectRecord* r = ObjectRecordAt(CurrentChart().objectList, ObjectListHeaderOf(CurrentChart().objectList)->tail);
    const int32_t w = label.geometry.right - label.geometry.left, h = label.geometry.bottom - label.geometry.top;
    EXPECT_EQ(bool(label.flags & 0x40), mode == 5) << mode;
    if (mode == 5) {
      // Laid along the line, its middle at the label's distance.
      EXPECT_LT(r->bounds.left, 4001);
      EXPECT_GT(r->bounds.right, 4001);
      EXPECT_NEAR((r->bounds.left + r->bounds.right) / 2, 4001, 2);
      continue;
    }
    ASSERT_GT(w, 0);
    ASSERT_GT(h, 0);
    // Both modes put the label's middle on the line, so its box reaches above and below v 20000.
    if (mode <= 1) {
      EXPECT_NEAR(Centre(label.geometry).h, 4001, 1);
      EXPECT_LT(label.geometry.top, 20000);
      EXPECT_GT(label.geometry.bottom, 20000);
      EXPECT_EQ(r->bounds.top, label.geometry.top);
    } else if (mode == 3) {
      // Inside the box one label wide and high on each side of the anchor.
      EXPECT_GE(r->bounds.left, 4001 - w) << mode;
      EXPECT_LE(r->bounds.right, 4001 + w) << mode;
      EXPECT_GE(r->bounds.top, 20000 - h) << mode;
      EXPECT_LE(r->bounds.bottom, 20000 + h) << mode;
    }
  }
}

// The root is rounded to the nearest whole number: 2 gives 1 and 3 gives 2. For a root n the step
// comes between n x n + n and n x n + n + 1, which the two large cases straddle. The largest input
// rounds up to 4294967296, which no longer fits in 32 bits.
TEST_F(LabelSpacing, LengthsOfLongSegmentsStayExact) {
  struct Case {
    uint64_t square;
    int64_t root;
  };
  const Case cases[] = {{0, 0},
                        {1, 1},
                        {2, 1},
                        {3, 2},
                        {uint64_t(5000000) * 5000000, 5000000},
                        {uint64_t(3037000499) * 3037000499 + 3037000499, 3037000499},
                        {uint64_t(3037000499) * 3037000499 + 3037000500, 3037000500},
                        {UINT64_MAX, 4294967296}};
  for (const Case& k : cases) EXPECT_EQ(IntSqrt64(k.square), k.root) << k.square;

  Make(kFlat, kContourModeLines, 0);
  const int32_t offset = NewPointList();
  ASSERT_EQ(AddPointToList({0, 0}), 0);
  ASSERT_EQ(AddPointToList({3000000, 4000000}), 0);
  ASSERT_EQ(AddPointToList({0, 0}), 0);
  ClosePointList();
  uint8_t format[32] = {};
  const int16_t i = MakeTracedShape(kKindChartPolygon, offset, format, -122, 2);
  ASSERT_GE(i, 0);
  // Each way is a 3-4-5 triangle of 5000000 units. The line ends where it starts, and the length
  // of such a closed line comes back negative.
  EXPECT_EQ(PolylineLength(i), -10000000);
  EXPECT_TRUE(ObjectRecordAt(CurrentChart().objectList, i)->flags & kObjFramedByChart);
}

TEST_F(LabelSpacing, LabelsShowTheLevelsValueOnALogarithmicAxis) {
  Make(kFlat, kContourModeLines, kContourOptionLabels, 0, {2});
  // Make writes a linear z axis, so the logarithmic one has to replace it afterwards. The level is
  // stored as an exponent: 2 stands for 10 to the power 2, and the label reads 100.
  AxisScale(5, 0, 10, 1, 0, kAxisLogarithmic);
  PutU16LE(control_.options + kOptionUnitAt, 2);
  PutF64LE(control_.options + kOptionLabelSpacingAt, 40);
  const int32_t offset = NewPointList();
  ASSERT_EQ(AddPointToList({0, 0}), 0);
  ASSERT_EQ(AddPointToList({0, 9000}), 0);
  ClosePointList();
  uint8_t format[32] = {};
  ASSERT_GE(MakeTracedShape(kKindChartPolygon, offset, format, -122, 2), 0);
  ASSERT_EQ(MakeContourLabels(&control_), kStatusOK);
  const std::vector<Made> made = Objects();
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(made[1].text, u"100");
}

}  // namespace
}  // namespace pwcontour_test

/*
 * Checks dashing stage by stage: a style byte gives a pattern entry, the entry gives lengths
 * scaled by zoom, the lengths cut an outline into runs, and the paint functions put those runs on
 * pixels. The painting tests draw into an offscreen world made the current port and read it back
 * with GetPixel. Their fixtures reset the dash table, save the current port before switching and
 * restore it before the world is disposed. Points and rectangles of the port give the vertical
 * coordinate first, while a DashPoint gives the horizontal one first.
 */
#include "objects/dashed_outline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "objects/kinds/bezier_shape.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "objects/polygon_build.h"
#include "platform/bytes.h"
#include "platform/gdi/gdi.h"

namespace {

class DashTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetDashesTable(); }
};

TEST_F(DashTest, TableEntries) {
  // The first byte counts the lengths in use, which alternate between drawn and skipped: {2, 15,
  // 10} is 15 drawn and 10 skipped. The low four bits choose the entry, so 0x13 gives that of
  // style 3 unscaled and 0x30 gives the empty one of style 0.
  const struct {
    uint8_t style;
    std::vector<uint8_t> entry;
  } cases[] = {
      {1, {2, 15, 10, 0, 0, 0, 0}},    {2, {6, 12, 4, 12, 4, 12, 4}}, {6, {2, 1, 2, 0, 0, 0, 0}},
      {9, {4, 10, 6, 2, 6, 0, 0}},     {15, {6, 8, 6, 4, 6, 2, 6}},   {0x13, {2, 10, 6, 0, 0, 0, 0}},
      {0, {0, 0, 0, 0, 0, 0, 0}},      {0x30, {0, 0, 0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    uint8_t got[7];
    GetDashPattern(c.style, got);
    EXPECT_EQ(std::vector<uint8_t>(got, got + 7), c.entry) << int(c.style);
  }
}

TEST_F(DashTest, PatternLengths) {
  // A length is the sum of the entry times 256: style 2 adds 12 and 4 three times for 48. The
  // doubling bit of 0x12 does not count here.
  const struct {
    uint8_t style;
    int32_t length;
  } cases[] = {{0, 0}, {1, 25 * 256}, {2, 48 * 256}, {0x12, 48 * 256}, {11, 63 * 256}, {6, 3 * 256}};
  for (const auto& c : cases) EXPECT_EQ(GetDashPatternLength(c.style), c.length) << int(c.style);
}

TEST_F(DashTest, ScaledLengths) {
  // Each value is the entry times 8, then times zoom and the style's scale: style 3 holds 10 and
  // 6, so 80 and 48 at zoom 1.
  const struct {
    double zoom;
    uint8_t style;
    std::vector<int32_t> lengths;  // eighths of a pixel
  } cases[] = {
      {1.0, 3, {80, 48}},
      {1.0, 0x13, {160, 96}},  // doubled
      {1.0, 0x23, {40, 24}},   // halved
      {2.0, 3, {160, 96}},
      {0.5, 0x53, {80, 48}},   // zoom 1:2 with doubling; 0x40 does not change lengths
      {1.0, 0, {}},
      {1.0, 0x10, {}},         // style 0 is never dashed
  };
  for (const auto& c : cases) EXPECT_EQ(DashLengths(c.zoom, c.style), c.lengths) << int(c.style);
}

std::string RunsText(const std::vector<DashRun>& runs) {
  std::string s;
  for (const DashRun& r : runs) {
    s += "[";
    for (const DashPoint& p : r) s += std::to_string(int(std::lround(p.h))) + "," + std::to_string(int(std::lround(p.v))) + " ";
    s += "]";
  }
  return s;
}

TEST_F(DashTest, CuttingAlongCorners) {
  const std::vector<int32_t> lengths = {80, 48};  // 10 drawn, 6 skipped
  // In the second case 10 drawn units are 5 along and 5 down, the gap of 6 ends at 11, and the
  // last run stops at the end of the path after 9. A repeated point has no length and adds nothing
  // to the run; a single point gives no run.
  const struct {
    std::vector<DashPoint> points;
    std::string runs;
  } cases[] = {
      {{{0, 0}, {40, 0}}, "[0,0 10,0 ][16,0 26,0 ][32,0 40,0 ]"},
      {{{0, 0}, {5, 0}, {5, 20}}, "[0,0 5,0 5,5 ][5,11 5,20 ]"},  // a run goes round the corner
      {{{0, 0}, {0, 0}, {12, 0}}, "[0,0 10,0 ]"},
      {{{0, 0}}, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RunsText(CutIntoDashes(c.points.data(), int32_t(c.points.size()), lengths, nullptr)), c.runs);
  }
  // The phase carries over between pieces.
  DashPhase phase;
  // The first piece is 12 long: 10 drawn and 2 of the 6 skipped. The phase keeps the remaining 4,
  // so the second piece starts drawing at 16, as on one unbroken line.
  const DashPoint a[] = {{0, 0}, {12, 0}}, b[] = {{12, 0}, {40, 0}};
  EXPECT_EQ(RunsText(CutIntoDashes(a, 2, lengths, &phase)), "[0,0 10,0 ]");
  EXPECT_EQ(RunsText(CutIntoDashes(b, 2, lengths, &phase)), "[16,0 26,0 ][32,0 40,0 ]");
}

class DashPaintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetDashesTable();
    const Rect bounds{0, 0, 40, 120};
    ASSERT_EQ(pwml_QTNewGWorld(&world_, 0, &bounds, nullptr, nullptr, 0), 0);
    pwml_GetPort(&saved_);
    pwml_MacSetPort(reinterpret_cast<GrafPtr>(world_));
    dc_ = HDC(reinterpret_cast<uintptr_t>(pwml_GetPortHDC(reinterpret_cast<GrafPtr>(world_))));
    ASSERT_NE(dc_, 0u);
  }
  void TearDown() override {
    pwml_MacSetPort(saved_);
    pwml_DisposeGWorld(world_);
  }
  bool Black(int x, int y) { return (GetPixel(dc_, x, y) & 0xFFFFFF) == 0; }
  std::string Row(int y, int from, int to) {
    std::string s;
    for (int x = from; x < to; ++x) s += Black(x, y) ? '#' : '.';
    return s;
  }
  GrafPtr Port() { return reinterpret_cast<GrafPtr>(world_); }

  GWorldPtr world_ = nullptr;
  GrafPtr saved_ = nullptr;
  HDC dc_ = 0;
};

TEST_F(DashPaintTest, PaintedDashesOnPixels) {
  BeginPolygonBuild();
  AddPolygonBuildPoint(Point{20, 10});
  AddPolygonBuildPoint(Point{20, 110});
  Handle polygon = EndPolygonBuild();
  ASSERT_EQ(PolygonPointCount(polygon), 2);
  PaintDashedPolygon(1.0, polygon, 4, 4);  // 10 drawn, 10 skipped, 4 pixels wide
  // The text starts at x 8 and the line at 10, hence two dots first; the dashes then begin at 10,
  // 30 and 50.
  EXPECT_EQ(Row(20, 8, 52), "..##########..........##########..........##");
  EXPECT_TRUE(Black(15, 19));
  EXPECT_FALSE(Black(15, 24));
  EXPECT_FALSE(Black(15, 15));
  // Style 0 paints nothing here: the kind draws the solid line.
  PaintDashedPolygon(1.0, polygon, 0, 4);
  // Pixel 25 lies in a gap of the dashes painted above, so a solid line would show here.
  EXPECT_FALSE(Black(25, 20));
  DisposePolygonHandle(polygon);
}

TEST_F(DashPaintTest, DoubledStyleAndRectOutline) {
  BeginPolygonBuild();
  AddPolygonBuildPoint(Point{10, 0});
  AddPolygonBuildPoint(Point{10, 100});
  Handle polygon = EndPolygonBuild();
  PaintDashedPolygon(1.0, polygon, 0x15, 2);  // 4 8 doubled: 8 drawn, 16 skipped
  EXPECT_EQ(Row(10, 0, 30), "########................######");
  DisposePolygonHandle(polygon);

  // A rectangle of a record: the outline runs round all four sides (a port without a window
  // record: 1 pixel is 256 units).
  ObjectRecord r{};
  auto* a = reinterpret_cast<ObjectAttributes*>(r.attributes);
  InitDefaultObjectAttributes(a, nullptr);
  a->lineStyle = 6;        // 1 drawn, 2 skipped
  a->lineWidth = 2 * 256;  // 2 pixels
  r.geometry = LRect{25 * 256, 10 * 256, 35 * 256, 110 * 256};
  DashedRectOutline(Port(), &r);
  // Drawing 1 of 3 pixels would blacken about 33 of the 100 on a side; the limits tell a broken
  // line from a missing or a solid one.
  int top = 0, bottom = 0;
  for (int x = 10; x < 110; ++x) {
    top += Black(x, 25);
    bottom += Black(x, 35);
  }
  EXPECT_GT(top, 20);
  EXPECT_LT(top, 60);
  EXPECT_GT(bottom, 20);
}

// Polygon and curve outlines from the kind's points: the dashes are cut along the built outline.
TEST_F(DashPaintTest, PolygonAndCurveOutlines) {
  constexpr int32_t U = 256;  // page units to the pixel in a port without a window record
  struct Probe {
    int x, y;
    bool black;
  };
  // On the closed shape the first three sides measure 100 + 20 + 100 = 220, a multiple of the
  // 20-pixel pattern, so the closing side begins with a dash from row 30 up to 20 and a gap from
  // 20 to 10. That makes (10, 25) black and (10, 15) white. Repeating the first point at the end
  // must not change this, and without the closed flag that side is missing.
  const struct {
    const char* name;
    bool curve;
    uint32_t flags;
    // A curve has control, anchor, control for each anchor, so one segment takes six points; with
    // four no segment is whole and nothing is painted.
    std::vector<LPoint> points;  // v, h in pixels
    LPoint origin;               // pixels
    std::string row20;           // pixels 8 to 51 of row 20 (a closing side ends its run there)
    std::vector<Probe> probes;
  } cases[] = {
      {"open polygon", false, 0, {{15, 10}, {15, 110}}, {5, 0},
       "..##########..........##########..........##", {}},
      {"closed polygon", false, kObjPolygonClosed, {{10, 10}, {10, 110}, {30, 110}, {30, 10}}, {0, 0},
       "####........................................", {{10, 25, true}, {10, 15, false}}},
      {"open path stays open", false, 0, {{10, 10}, {10, 110}, {30, 110}, {30, 10}}, {0, 0},
       "............................................", {{10, 25, false}, {10, 15, false}}},
      {"closed, last equals first", false, kObjPolygonClosed,
       {{10, 10}, {10, 110}, {30, 110}, {30, 10}, {10, 10}}, {0, 0},
       "####........................................", {{10, 25, true}, {10, 15, false}}},
      // A straight Bezier segment between the anchors at 10 and 110, outer controls either side.
      {"curve", true, 0, {{20, 0}, {20, 10}, {20, 40}, {20, 80}, {20, 110}, {20, 120}}, {0, 0},
       "..##########..........##########..........##", {}},
      {"curve offset by its origin", true, 0, {{10, 0}, {10, 10}, {10, 40}, {10, 80}, {10, 110}, {10, 120}},
       {10, 0}, "..##########..........##########..........##", {}},
      {"curve without a whole segment", true, 0, {{20, 0}, {20, 10}, {20, 40}, {20, 80}}, {0, 0},
       "............................................", {}},
  };
  for (const auto& c : cases) {
    const Rect all{0, 0, 40, 120};
    pwml_EraseRect(&all);
    std::vector<uint8_t> bytes;
    for (const LPoint& p : c.points) {
      uint8_t b[8];
      // Points are stored as two little-endian 32-bit values, vertical then horizontal, 8 bytes a
      // point.
      pwbytes::PutU32LE(b, uint32_t(p.v * U));
      pwbytes::PutU32LE(b + 4, uint32_t(p.h * U));
      bytes.insert(bytes.end(), b, b + 8);
    }
    Handle data = pwml_NewHandle(Size(bytes.size()));
    std::memcpy(*data, bytes.data(), bytes.size());
    ObjectRecord r{};
    auto* a = reinterpret_cast<ObjectAttributes*>(r.attributes);
    InitDefaultObjectAttributes(a, nullptr);
    a->lineStyle = 4;        // 10 drawn, 10 skipped
    a->lineWidth = 4 * U;
    r.flags = c.flags;
    r.origin = LPoint{c.origin.v * U, c.origin.h * U};
    pwbytes::PutSlot(&r.data, data);
    if (c.curve) DashedCurveOutline(Port(), &r); else DashedPolygonOutline(Port(), &r);
    EXPECT_EQ(Row(20, 8, 52), c.row20) << c.name;
    for (const Probe& p : c.probes) EXPECT_EQ(Black(p.x, p.y), p.black) << c.name << " at " << p.x << "," << p.y;
    pwml_DisposeHandle(data);
  }
}

// A dashed curve follows the shared 20-segment flattening: every point of the flattened outline
// inside a dash is painted, and nothing is painted off it. Curves bent enough that the chords of a
// coarser flattening leave the curve by more than the pen.
class DashCurveTest : public ::testing::Test {
 protected:
  static constexpr int kSide = 400;
  void SetUp() override {
    ResetDashesTable();
    const Rect bounds{0, 0, kSide, kSide};
    ASSERT_EQ(pwml_QTNewGWorld(&world_, 0, &bounds, nullptr, nullptr, 0), 0);
    pwml_GetPort(&saved_);
    pwml_MacSetPort(reinterpret_cast<GrafPtr>(world_));
    dc_ = HDC(reinterpret_cast<uintptr_t>(pwml_GetPortHDC(reinterpret_cast<GrafPtr>(world_))));
    ASSERT_NE(dc_, 0u);
  }
  void TearDown() override {
    pwml_MacSetPort(saved_);
    pwml_DisposeGWorld(world_);
  }
  // Searches the square of 2 * reach + 1 pixels a side around the rounded point, 3 by 3 for a
  // reach of 1. Pixels outside the world are passed over.
  bool BlackNear(double x, double y, int reach) {
    for (int dy = -reach; dy <= reach; ++dy)
      for (int dx = -reach; dx <= reach; ++dx) {
        const int px = int(std::lround(x)) + dx, py = int(std::lround(y)) + dy;
        if (px >= 0 && py >= 0 && px < kSide && py < kSide && (GetPixel(dc_, px, py) & 0xFFFFFF) == 0) return true;
      }
    return false;
  }
  GWorldPtr world_ = nullptr;
  GrafPtr saved_ = nullptr;
  HDC dc_ = 0;
};

TEST_F(DashCurveTest, DashesLieOnTheSharedFlattening) {
  constexpr int32_t U = 256;
  // Controls at -120 lie outside the world, but the arch itself stays inside: halfway along it is
  // at 0.25 * 380 - 0.75 * 120 = 5.
  const struct {
    const char* name;
    std::vector<LPoint> points;  // v, h in pixels: in-handle, anchor, out-handle per anchor
  } cases[] = {
      {"one deep arch", {{380, 20}, {380, 20}, {-120, 20}, {-120, 380}, {380, 380}, {380, 380}}},
      {"two S segments", {{200, 10}, {200, 10}, {0, 60}, {400, 140}, {200, 200}, {0, 260}, {400, 340}, {200, 390}, {200, 390}}},
  };
  for (const auto& c : cases) {
    const Rect all{0, 0, kSide, kSide};
    pwml_EraseRect(&all);
    std::vector<uint8_t> bytes;
    for (const LPoint& p : c.points) {
      uint8_t b[8];
      pwbytes::PutU32LE(b, uint32_t(p.v * U));
      pwbytes::PutU32LE(b + 4, uint32_t(p.h * U));
      bytes.insert(bytes.end(), b, b + 8);
    }
    Handle data = pwml_NewHandle(Size(bytes.size()));
    std::memcpy(*data, bytes.data(), bytes.size());
    ObjectRecord r{};
    auto* a = reinterpret_cast<ObjectAttributes*>(r.attributes);
    InitDefaultObjectAttributes(a, nullptr);
    a->lineStyle = 1;  // 15 drawn, 10 skipped
    a->lineWidth = 2 * U;
    pwbytes::PutSlot(&r.data, data);
    DashedCurveOutline(reinterpret_cast<GrafPtr>(world_), &r);

    // The outline the flattening gives, cut by the same pattern.
    BeginPolygonBuild();
    // Leaves out the two outer handles and counts three points per segment, integer division
    // dropping the rest: 6 points give 1 segment, 9 give 2.
    const size_t segments = (c.points.size() - 2) / 3;
    for (size_t s = 0; s < segments; ++s) {
      Point q[4];
      for (int i = 0; i < 4; ++i) {
        // Segment s runs from anchor to anchor: points 1 to 4 for s 0, 4 to 7 for s 1, sharing the
        // anchor at 4.
        const LPoint& p = c.points[1 + 3 * s + size_t(i)];
        q[i] = Point{int16_t(p.v), int16_t(p.h)};
      }
      AddBezierSegmentToPolygon(q);
    }
    Handle polygon = EndPolygonBuild();
    // Twenty pieces have 21 ends, and a shared anchor is added twice, so two segments give 42
    // points.
    ASSERT_EQ(PolygonPointCount(polygon), int16_t(segments * 21)) << c.name;
    std::vector<DashPoint> outline;
    for (int16_t i = 0; i < PolygonPointCount(polygon); ++i)
      outline.push_back(DashPoint{double(PolygonPoints(polygon)[i].h), double(PolygonPoints(polygon)[i].v)});
    DisposePolygonHandle(polygon);
    const std::vector<DashRun> runs = CutIntoDashes(outline.data(), int32_t(outline.size()), DashLengths(1.0, 1), nullptr);
    ASSERT_GT(runs.size(), 10u) << c.name;
    int onDash = 0;
    for (const DashRun& run : runs)
      for (size_t i = 1; i + 1 < run.size(); ++i, ++onDash)
        EXPECT_TRUE(BlackNear(run[i].h, run[i].v, 1)) << c.name << " at " << run[i].h << "," << run[i].v;
    // Runs of two points have no inner point to test, so the count shows that the loop really
    // checked something.
    EXPECT_GT(onDash, 10) << c.name;
    // Nothing painted further than the pen from the flattened outline.
    int stray = 0;
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) {
        if ((GetPixel(dc_, x, y) & 0xFFFFFF) != 0) continue;
        double best = 1e9;
        for (size_t i = 0; i + 1 < outline.size(); ++i) {
          const DashPoint p = outline[i], q = outline[i + 1];
          const double dx = q.h - p.h, dy = q.v - p.v, len2 = dx * dx + dy * dy;
          // Position of the nearest point along the piece, from 0 to 1 after the clamp below. The
          // shared anchor gives a piece of zero length; taking 0 there avoids dividing by zero and
          // measures to the point itself.
          double t = len2 > 0 ? ((x - p.h) * dx + (y - p.v) * dy) / len2 : 0;
          t = std::clamp(t, 0.0, 1.0);
          best = std::min(best, std::hypot(x - (p.h + t * dx), y - (p.v + t * dy)));
        }
        // A pixel exactly 2.0 away still passes, the full width of the pen.
        stray += best > 2.0;
      }
    EXPECT_EQ(stray, 0) << c.name;
    pwml_DisposeHandle(data);
  }
}

}  // namespace

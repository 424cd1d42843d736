#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "chart/chart_build.h"
#include "chart/chart_regeneration.h"
#include "chart/threed/area_chart_3d.h"
#include "chart/threed/ribbon_chart_3d.h"
#include "chart/threed/threed_series.h"
#include "core/keyed_store.h"
#include "tests/chart/threed_chart_fixture.h"

using namespace pwbytes;
using pwfake::RecordBytes;
using pwtest::Pairs;

namespace {

constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

RecordBytes AreaDepth(double depth) {
  RecordBytes r(kAreaOptionsSize);
  r.F64(kAreaDepthField, depth);
  return r;
}

RecordBytes RibbonOptions(int32_t thickness, double depth = 0.5) {
  RecordBytes r(kRibbonOptionsSize);
  r.I32(kRibbonThicknessField, thickness).F64(kRibbonDepthField, depth);
  return r;
}

PWStatus Ask(int16_t type, int16_t id, int16_t sub, uint8_t* buffer, int32_t length) {
  std::memset(buffer, 0xCC, size_t(length));
  ChartRecordRequest request{};
  request.id = id;
  request.sub = sub;
  request.buffer = buffer;
  request.length = length;
  return GetTypeDefaults(type)(&request);
}

class Area3DTest : public pwtest::ThreeDChartTest {
 protected:
  void Area(const std::vector<std::vector<double>>& values, double depth, double zmin = 0, double zmax = 10,
            uint32_t flags = 0) {
    Chart(kAreaChartType, Default3DAreaRecord, values, zmin, zmax, flags);
    Put(kAreaOptionsRecord, 0, 0, AreaDepth(depth));
  }
};

TEST_F(Area3DTest, FlatProfilesComeInDepthOrderOnePolygonPerRun) {
  struct Case {
    std::vector<std::vector<double>> values;
    double eyeY;
    const char* made;
  };
  const Case cases[] = {
      {{{1, 2}, {3, 4}, {5, 6}}, 1.5, "25(-24,1,0) 25(-24,3,0) 25(-24,2,0) "},
      {{{1, 2}, {3, 4}, {5, 6}}, 9, "25(-24,1,0) 25(-24,2,0) 25(-24,3,0) "},
      {{{1, 2}, {3, 4}, {5, 6}}, -1, "25(-24,3,0) 25(-24,2,0) 25(-24,1,0) "},
      // A missing value splits a run; a run of one point is a polygon of its own.
      {{{1, kNone, 2, 3}}, 5, "25(-24,1,0) 25(-24,1,0) "},
      {{{kNone, 2, kNone}}, 5, "25(-24,1,0) "},
      {{{kNone, kNone}}, 5, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.made);
    Area(c.values, 0);
    View();
    Eye(6, c.eyeY, 20);
    ASSERT_EQ(Walk3DAreaSeries(), kStatusOK);
    EXPECT_EQ(Made(), c.made);
  }
  // A reversed series axis: each profile in the format of the series it shows.
  Area({{1, 2}, {3, 4}, {5, 6}}, 0);
  Axis(1, 0, 3, kAxisReversed);
  View();
  Eye(6, 1.5, 20);
  ASSERT_EQ(Walk3DAreaSeries(), kStatusOK);
  EXPECT_EQ(Made(), "25(-24,3,0) 25(-24,1,0) 25(-24,2,0) ");
  ASSERT_EQ(MadeRecords().size(), 3u);
  EXPECT_EQ(Pairs(PointsOf(MadeRecords()[0])), Pairs(Projected({{0.5, 0.5, 0}, {0.5, 0.5, 5}, {1.5, 0.5, 6}, {1.5, 0.5, 0}})));
  // A profile goes up from the base at its first point, along the values and down at its last.
  Area({{2, 4}}, 0);
  View();
  ASSERT_EQ(Walk3DAreaSeries(), kStatusOK);
  ASSERT_EQ(MadeRecords().size(), 1u);
  EXPECT_EQ(Pairs(PointsOf(MadeRecords()[0])), Pairs(Projected({{0.5, 0.5, 0}, {0.5, 0.5, 2}, {1.5, 0.5, 4}, {1.5, 0.5, 0}})));
}

TEST_F(Area3DTest, AClippedProfileRunsAlongTheLimitsItCrosses) {
  struct Case {
    std::vector<double> values;
    uint32_t flags;
    std::initializer_list<Point3D> points;
  };
  const Case cases[] = {
      {{5, 15, 5}, kChartFlagClipToAxis,
       {{0.5, 0.5, 0}, {0.5, 0.5, 5}, {1, 0.5, 10}, {1.5, 0.5, 10}, {2, 0.5, 10}, {2.5, 0.5, 5}, {2.5, 0.5, 0}}},
      {{5, 15, 5}, 0, {{0.5, 0.5, 0}, {0.5, 0.5, 5}, {1.5, 0.5, 15}, {2.5, 0.5, 5}, {2.5, 0.5, 0}}},
      // Starting above, then through both limits in one step.
      {{15, -5}, kChartFlagClipToAxis,
       {{0.5, 0.5, 0}, {0.5, 0.5, 10}, {0.75, 0.5, 10}, {1.25, 0.5, 0}, {1.5, 0.5, 0}, {1.5, 0.5, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    Area({c.values}, 0, 0, 10, c.flags);
    View();
    ASSERT_EQ(Walk3DAreaSeries(), kStatusOK);
    ASSERT_EQ(MadeRecords().size(), 1u) << Made();
    EXPECT_EQ(Pairs(PointsOf(MadeRecords()[0])), Pairs(Projected(c.points)));
  }
}

TEST_F(Area3DTest, ASlabShowsTheFacesTheEyeSees) {
  struct Case {
    Point3D eye;
    std::vector<double> values;
    double zmin;
    const char* made;
  };
  const Case cases[] = {
      // From the right, behind and above: the top strips, the right end wall, the back profile.
      {{6, 4, 20}, {2, 4, 3}, 0, "25(-27,1,1) 25(-27,1,2) 25(-25,1,0) 25(-24,1,0) "},
      // From the left, in front: the segments the other way round, the left wall, the front.
      {{-3, -4, 20}, {2, 4, 3}, 0, "25(-27,1,2) 25(-27,1,1) 25(-26,1,0) 25(-23,1,0) "},
      // From above, values crossing the base: each strip and the base beyond the crossing.
      {{6, 4, 20}, {-2, 4}, -10, "25(-27,1,1) 25(-27,1,1) 25(-25,1,0) 25(-24,1,0) "},
      // An eye level with the base: no base strip.
      {{6, 4, 0}, {-2, 4}, -10, "25(-27,1,1) 25(-25,1,0) 25(-24,1,0) "},
      // A strip that rises steeply towards the eye is seen from below: hidden by its wall.
      {{6, 4, 20}, {2, 8}, 0, "25(-25,1,0) 25(-24,1,0) "},
      // A gap: walls where the eye sees them, at the gap's data points.
      {{6, 4, 20}, {2, kNone, 3}, 0, "25(-25,1,1) 25(-25,1,0) 25(-24,1,0) 25(-24,1,0) "},
      {{-3, 4, 20}, {2, kNone, 3}, 0, "25(-26,1,2) 25(-26,1,0) 25(-24,1,0) 25(-24,1,0) "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.made);
    Area({c.values}, 0.1, c.zmin, 10);
    View();
    Eye(c.eye.x, c.eye.y, c.eye.z);
    ASSERT_EQ(Walk3DAreaSeries(), kStatusOK);
    EXPECT_EQ(Made(), c.made);
  }
}

TEST_F(Area3DTest, ASegmentWithOneEndIsAWallWhereTheEyeSeesIt) {
  struct Case {
    double vL, vR, eyeX;
    const char* made;
  };
  const Case cases[] = {{3, kNone, 6, "25(-25,1,1) "}, {3, kNone, 0, ""}, {kNone, 3, -1, "25(-26,1,1) "},
                        {kNone, 3, 6, ""},             {kNone, kNone, 6, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.made);
    Area({{c.vL, c.vR}}, 0.1);
    View();
    Eye(c.eyeX, 4, 20);
    ASSERT_EQ(MakeAreaSegment(1, 1, 0.45, 0.55), kStatusOK);
    EXPECT_EQ(Made(), c.made);
  }
  // The wall stands from the base to the value at the segment's left end.
  Area({{3, kNone}}, 0.1);
  View();
  Eye(6, 4, 20);
  ASSERT_EQ(MakeAreaSegment(1, 1, 0.45, 0.55), kStatusOK);
  ASSERT_EQ(MadeRecords().size(), 1u);
  EXPECT_EQ(Pairs(PointsOf(MadeRecords()[0])),
            Pairs(Projected({{0.5, 0.55, 0}, {0.5, 0.45, 0}, {0.5, 0.45, 3}, {0.5, 0.55, 3}, {0.5, 0.55, 0}})));
}

TEST_F(Area3DTest, ClippedRunsAboveTheMaximumLieFlatAlongItAndBelowTheMinimumMakeNoStrip) {
  // The eye is level with the base, so that only the strips along the values are made.
  struct Case {
    std::vector<double> values;
    const char* made;
    std::initializer_list<Point3D> strip;
  };
  const Case cases[] = {
      {{15, 15}, "25(-27,1,1) ", {{1.5, 0.45, 10}, {0.5, 0.45, 10}, {0.5, 0.55, 10}, {1.5, 0.55, 10}, {1.5, 0.45, 10}}},
      {{-15, -15}, "", {}},
      // Up through the maximum: the sloped strip up to the crossing, then flat along the maximum.
      {{9, 11}, "25(-27,1,1) 25(-27,1,1) ", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.made);
    Area({c.values}, 0.1, 0, 10, kChartFlagClipToAxis);
    View();
    Eye(1, 0.5, 0);
    ASSERT_EQ(MakeAreaSegment(1, 1, 0.45, 0.55), kStatusOK);
    EXPECT_EQ(Made(), c.made);
    if (c.strip.size()) { EXPECT_EQ(Pairs(PointsOf(MadeRecords()[0])), Pairs(Projected(c.strip))); }
  }
  // The crossing at x 1: the sloped strip ends there, the flat one starts there.
  const std::vector<const ObjectRecord*> made = MadeRecords();
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(Pairs(PointsOf(made[0])),
            Pairs(Projected({{1, 0.45, 10}, {0.5, 0.45, 9}, {0.5, 0.55, 9}, {1, 0.55, 10}, {1, 0.45, 10}})));
  EXPECT_EQ(Pairs(PointsOf(made[1])),
            Pairs(Projected({{1.5, 0.45, 10}, {1.5, 0.55, 10}, {1, 0.55, 10}, {1, 0.45, 10}, {1.5, 0.45, 10}})));
}

TEST_F(Area3DTest, GridLinesOnTheFacesAndProfilesWhenAsked) {
  // Ticks at 0, 5 (minor) and 10; values 4 and 6: the minor tick crosses the top strip, the wall
  // and the back profile, the major one at the base only the wall and the profile.
  struct Case {
    bool major, minor, category;
    const char* lines;
  };
  const Case cases[] = {
      {false, false, false, ""},
      {false, true, false, "3(-182,5,2) 3(-182,5,2) 24(-182,5,2) "},
      {true, false, false, "3(-181,5,1) 24(-181,5,1) "},
      {false, false, true, "24(-181,3,1) "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    Area({{4, 6}}, 0.1);
    Put(-181, 5, 0, GridSwitch(c.major));
    Put(-182, 5, 0, GridSwitch(c.minor));
    Put(-181, 3, 1, GridSwitch(c.category));
    View();
    Eye(6, 4, 20);
    ASSERT_EQ(Walk3DAreaSeries(), kStatusOK);
    std::string lines;
    for (const ObjectRecord* r : MadeRecords())
      if (r->elementId == -181 || r->elementId == -182) lines += Name(r);
    EXPECT_EQ(lines, c.lines) << Made();
  }
}

TEST_F(Area3DTest, MakeAreaGridLinesSkipsALevelSlopedStrip) {
  Area({{4, 4}}, 0.1);
  Put(-181, 5, 0, GridSwitch(true));
  ASSERT_EQ(harness().PutTickList(5, {{0}, {4}, {10}}), kStatusOK);
  View();
  const Point3D a{1.5, 0.45, 4}, b{0.5, 0.45, 4}, c{0.5, 0.55, 4}, d{1.5, 0.55, 4};
  ASSERT_EQ(MakeAreaGridLines(a, b, c, d, true), kStatusOK);
  EXPECT_EQ(Made(), "");
  ASSERT_EQ(MakeAreaGridLines(a, b, c, d, false), kStatusOK);
  EXPECT_EQ(Made(), "3(-181,5,2) ");
}

TEST_F(Area3DTest, DefaultsAndOperations) {
  Area({{1, 2, 3}, {4, 5, 6}}, 0.1);
  EXPECT_EQ(GetTypeDraw(kAreaChartType), Draw3DAreaChart);
  EXPECT_EQ(GetTypeDeclare(kAreaChartType), Declare3DAreaChart);
  uint8_t b[216];
  ASSERT_EQ(Ask(kAreaChartType, 90, 0, b, kAreaOptionsSize), kStatusOK);
  EXPECT_EQ(GetF64LE(b + 8), 0.1);
  EXPECT_EQ(GetI16LE(b), 0);
  ASSERT_EQ(Ask(kAreaChartType, 1, 0, b, 8), kStatusOK);
  EXPECT_EQ(GetI16LE(b), kAreaChartType);
  EXPECT_EQ(GetU32LE(b + 4), 0x102004u);
  for (const auto& [sub, flags, maximum] : {std::tuple{3, 0x820000u, 2.0}, {1, 0x840008u, 3.0}, {5, 0x43c04u, 10.0}}) {
    ASSERT_EQ(Ask(kAreaChartType, -2, int16_t(sub), b, 216), kStatusOK);
    EXPECT_EQ(GetU32LE(b + 32), flags) << sub;
    EXPECT_EQ(GetF64LE(b + 40), maximum) << sub;
  }
  // A draw brackets the area between the frame's objects.
  ASSERT_EQ(CallTypeDraw(kAreaChartType), kStatusOK);
  EXPECT_NE(Dump(harness().objectList(), {-24, -25, -26, -27, -61, -23}), "");
}

class Ribbon3DTest : public pwtest::ThreeDChartTest {
 protected:
  void Ribbon(const std::vector<std::vector<double>>& values, int32_t thickness, double zmin = 0, double zmax = 10,
              uint32_t flags = 0) {
    Chart(kRibbonChartType, Default3DRibbonRecord, values, zmin, zmax, flags);
    Put(kRibbonOptionsRecord, 0, 0, RibbonOptions(thickness));
  }
};

TEST_F(Ribbon3DTest, AFlatRibbonIsOnlyItsTopSurfaces) {
  for (const Point3D eye : {Point3D{6, 4, 20}, Point3D{-3, -4, 20}, Point3D{1, 0.5, -20}}) {
    SCOPED_TRACE(eye.x);
    Ribbon({{2, 4, 3}, {1, 5, 2}}, 0);
    View();
    Eye(eye.x, eye.y, eye.z);
    ASSERT_EQ(Walk3DRibbonSeries(), kStatusOK);
    const std::string made = Made();
    EXPECT_EQ(std::count(made.begin(), made.end(), ' '), 4) << made;
    for (const ObjectRecord* r : MadeRecords()) EXPECT_EQ(r->elementId, -27) << made;
  }
}

TEST_F(Ribbon3DTest, TheSeenFacesOfEachSegment) {
  struct Case {
    Point3D eye;
    std::vector<double> values;
    const char* made;
  };
  const Case cases[] = {
      {{6, 4, 20}, {2, 4}, "25(-25,1,1) 25(-24,1,1) 25(-27,1,1) "},
      {{-3, -4, 20}, {2, 4}, "25(-26,1,1) 25(-23,1,1) 25(-27,1,1) "},
      // A missing end: only the wall at the present end, wherever the eye is.
      {{6, 4, 20}, {kNone, 4}, "25(-25,1,1) "},
      {{-3, 4, 20}, {kNone, 4}, "25(-25,1,1) "},
      {{6, 4, 20}, {2, kNone}, "25(-26,1,1) "},
      {{6, 4, 20}, {kNone, kNone}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.made);
    Ribbon({c.values}, 2560);
    View();
    Eye(c.eye.x, c.eye.y, c.eye.z);
    ASSERT_EQ(Walk3DRibbonSeries(), kStatusOK);
    EXPECT_EQ(Made(), c.made);
  }
}

TEST_F(Ribbon3DTest, WithTheEyeAboveTheMaximumAClippedRibbonIsCutThere) {
  for (const bool clip : {true, false}) {
    SCOPED_TRACE(clip);
    Ribbon({{9, 11}}, 2560, 0, 10, clip ? kChartFlagClipToAxis : 0);
    View();
    Eye(1, -4, 30);
    ASSERT_EQ(Walk3DRibbonSeries(), kStatusOK);
    const double h = PageToData3D(1280, 5);
    ASSERT_GT(h, 0);
    const std::vector<const ObjectRecord*> made = MadeRecords();
    if (!clip) {
      EXPECT_EQ(Made(), "25(-23,1,1) 25(-27,1,1) ");
      ASSERT_EQ(made.size(), 2u);
      EXPECT_EQ(Pairs(PointsOf(made[1])), Pairs(Projected({{1.5, 0.25, 11 + h}, {1.5, 0.75, 11 + h}, {0.5, 0.75, 9 + h},
                                                           {0.5, 0.25, 9 + h}, {1.5, 0.25, 11 + h}})));
      continue;
    }
    // The side up to the maximum, the top up to where it reaches the maximum, then the cut face.
    EXPECT_EQ(Made(), "25(-23,1,1) 25(-27,1,1) 25(-27,1,1) ");
    ASSERT_EQ(made.size(), 3u);
    const double top = 0.5 + (10 - (9 + h)) / 2, bottom = 0.5 + (10 - (9 - h)) / 2;
    ASSERT_LT(bottom, 1.5);
    ASSERT_GT(11 - h, 10);
    EXPECT_EQ(Pairs(PointsOf(made[1])), Pairs(Projected({{top, 0.25, 10}, {top, 0.75, 10}, {0.5, 0.75, 9 + h},
                                                         {0.5, 0.25, 9 + h}, {top, 0.25, 10}})));
    EXPECT_EQ(Pairs(PointsOf(made[2])),
              Pairs(Projected({{bottom, 0.25, 10}, {bottom, 0.75, 10}, {top, 0.75, 10}, {top, 0.25, 10}})));
    // The front side, the whole x1 edge being above the maximum: from where the bottom reaches
    // the maximum, down to x0, up the x0 edge, along the top to where it reaches the maximum.
    EXPECT_EQ(Pairs(PointsOf(made[0])), Pairs(Projected({{bottom, 0.25, 10}, {0.5, 0.25, 9 - h}, {0.5, 0.25, 9 + h},
                                                         {top, 0.25, 10}, {bottom, 0.25, 10}})));
  }
}

TEST_F(Ribbon3DTest, CutRibbonAtLevel) {
  Ribbon({{4, 6}}, 2560);
  View();
  RibbonSegment g;
  g.x0 = 0.5, g.x1 = 1.5, g.ylo = 0.25, g.yhi = 0.75, g.h = 1;
  struct Case {
    double vL, vR, level;
    int16_t bits;
    double x02, x13;  // the X of cut corners 0 and 2, 1 and 3
  };
  const Case cases[] = {
      {4, 6, 2, 0, 0, 0},        {4, 6, 8, 0, 0, 0},          // missing below and above
      {4, 6, 5, 4 | 8, 1.5, 0.5}, {4, 6, 4, 2 | 8, 1.0, 0.5},  // rising: within, through the bottom line
      {4, 6, 6, 4 | 1, 1.5, 1.0}, {6, 4, 6, 1 | 8, 1.0, 0.5},  // rising through the top; falling through it
      {6, 4, 4, 4 | 2, 1.5, 1.0}, {6, 4, 5.5, 1 | 8, 1.25, 0.5},  // falling through the bottom; the top
      {6, 4, 5, 4 | 2, 1.5, 0.5},  // at the bottom of the higher end: a crossing there
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    g.vL = c.vL, g.vR = c.vR;
    const double xs[4] = {g.x1, g.x0, g.x1, g.x0}, ys[4] = {g.ylo, g.ylo, g.yhi, g.yhi};
    for (int k = 0; k < 8; ++k) g.box.c[k] = Point3D{xs[k % 4], ys[k % 4], (k % 2 ? c.vL : c.vR) + (k < 4 ? -1 : 1)};
    const RibbonCut cut = CutRibbonAtLevel(g, c.level);
    EXPECT_EQ(cut.bits, c.bits);
    if (!c.bits) continue;
    EXPECT_DOUBLE_EQ(cut.c[0].x, c.x02);
    EXPECT_DOUBLE_EQ(cut.c[2].x, c.x02);
    EXPECT_DOUBLE_EQ(cut.c[1].x, c.x13);
    EXPECT_DOUBLE_EQ(cut.c[3].x, c.x13);
    for (const Point3D& p : cut.c) EXPECT_EQ(p.z, c.level);
  }
}

TEST_F(Ribbon3DTest, ATickAtASegmentsTopStillGetsAGridLine) {
  for (const double above : {0.0, 0.01}) {
    SCOPED_TRACE(above);
    Ribbon({{2, 4}}, 2560);
    Put(-181, 5, 0, GridSwitch(true));
    View();
    const double h = PageToData3D(1280, 5);
    ASSERT_EQ(harness().PutTickList(5, {{0}, {4 + h + above}, {10}}), kStatusOK);
    Eye(6, 4, 20);
    ASSERT_EQ(Walk3DRibbonSeries(), kStatusOK);
    std::string lines;
    for (const ObjectRecord* r : MadeRecords())
      if (r->elementId == -181) lines += Name(r);
    // The tick at 0 lies below the ribbon.
    EXPECT_EQ(lines, above ? "" : "24(-181,5,2) ") << Made();
  }
}

TEST_F(Ribbon3DTest, AnUnchangedRebuildCopiesTheOldRibbonsInTheirOldOrder) {
  Ribbon({{3, 6, 2}, {8, 1, 4}}, 2560);
  ASSERT_EQ(CallTypeDraw(kRibbonChartType), kStatusOK);
  Handle previous = CurrentChart().objectList;
  const std::set<int16_t> parts = {-24, -25, -23, -26, -61, -27, -181, -182, -13};
  const std::string first = Dump(previous, parts);
  ASSERT_FALSE(first.empty());
  // A planted object that only a copy brings over, at the front of the drawing order.
  const int16_t planted = SetObjectKindAndProc(nullptr, previous, kKindRect, 0);
  ASSERT_GE(planted, 0);
  ASSERT_EQ(SetElementInfo(planted, -27, 99, 0), kStatusOK);
  const std::string withPlanted = Dump(previous, parts);
  Regeneration().oldList = previous;
  struct Change {
    int16_t record;
    bool carried;
  };
  for (const Change change : {Change{42, true}, Change{91, false}, Change{27, false}}) {
    SCOPED_TRACE(change.record);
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
    ASSERT_EQ(CallTypeDraw(kRibbonChartType), kStatusOK);
    EXPECT_EQ(Dump(fresh, parts), change.carried ? withPlanted : first);
    CurrentChart().objectList = previous;
    DisposeObjectList(fresh, nullptr);
  }
  Regeneration().oldList = nullptr;
}

TEST_F(Ribbon3DTest, DefaultsAndOperations) {
  Ribbon({{1, 2, 3}, {4, 5, 6}}, 2560);
  EXPECT_EQ(GetTypeDraw(kRibbonChartType), Draw3DRibbonChart);
  EXPECT_EQ(GetTypeDeclare(kRibbonChartType), Declare3DRibbonChart);
  uint8_t b[216];
  ASSERT_EQ(Ask(kRibbonChartType, 91, 0, b, kRibbonOptionsSize), kStatusOK);
  EXPECT_EQ(GetI32LE(b + 4), 2560);
  EXPECT_EQ(GetF64LE(b + 8), 0.5);
  ASSERT_EQ(Ask(kRibbonChartType, 1, 0, b, 8), kStatusOK);
  EXPECT_EQ(GetI16LE(b), kRibbonChartType);
  EXPECT_EQ(GetU32LE(b + 4), 0x2004u);
  ASSERT_EQ(Ask(kRibbonChartType, -2, 3, b, 216), kStatusOK);
  EXPECT_EQ(GetU32LE(b + 32), 0x800000u);
  EXPECT_EQ(GetF64LE(b + 40), 2.0);
}

}  // namespace

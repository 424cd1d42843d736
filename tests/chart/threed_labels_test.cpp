/*
 * Checks how labels and titles on the edges of a 3D chart box are turned, shifted, placed and
 * dragged. The plain tests cover the direction codes and the shift arithmetic. The fixture tests
 * build a small column chart with Chart(), put format records with Labels() and Title(), run the
 * layout call and read the outcome back from the object list or the chart records. Order matters:
 * layout works on the view transform that Chart() builds last, and a drag needs the drag info that
 * laying out the title stores.
 */
#include "chart/threed/threed_labels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "chart/chart_settings_store.h"
#include "chart/chart_type_tables.h"
#include "chart/current_chart.h"
#include "chart/engine/axis_scale.h"
#include "chart/engine/data_params.h"
#include "chart/threed/column_chart_3d.h"
#include "chart/threed/threed_frame.h"
#include "chart/tick_labels.h"
#include "core/cell_record.h"
#include "core/font_list.h"
#include "core/font_services.h"
#include "objects/chart_text_record.h"
#include "objects/kinds/point_pool.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "tests/fakes/chart/chart_harness.h"
#include "text/fonts/font_manager.h"
#include "text/fonts/label_runs.h"
#include "toolbox/fonts.h"

using namespace pwbytes;
using pwfake::HarnessChart;
using pwfake::HarnessTick;
using pwfake::RecordBytes;

namespace {

// Box direction codes: 5 to 7 are +x, +y and +z, and adding 3 gives the opposite direction. The
// expected table below depends on this order, as it is indexed by code minus 5.
constexpr int16_t kPX = 5, kPY = 6, kPZ = 7, kMX = 8, kMY = 9, kMZ = 10;

// Builds record 55 from the library's own defaults and then overwrites the perspective, so the
// write must follow the default call. A value of 100 gives a flat view and a smaller one a
// perspective view, which the unprojection test asserts.
RecordBytes Defaults55(int16_t perspective) {
  std::vector<uint8_t> b(200, 0);
  ChartRecordRequest request{55, 0, 0, b.data(), 200, 0, 0, 0};
  EXPECT_EQ(Default3DChartRecord(&request), kStatusOK);
  PutU16LE(b.data() + k3DPerspective, uint16_t(perspective));
  RecordBytes r(200);
  r.Bytes(0, b.data(), 200);
  return r;
}

TEST(Labels3DDirections, CrossDirectionIsTheTableAndDirectionAxisNamesTheAxis) {
  // Rows a, columns b: +x +y +z -x -y -z.
  const int16_t table[6][6] = {{0, kMZ, kPY, 0, kPZ, kMY}, {kPZ, 0, kMX, kMZ, 0, kPX}, {kMY, kPX, 0, kPY, kMX, 0},
                               {0, kPZ, kMY, 0, kMZ, kPY}, {kMZ, 0, kPX, kPZ, 0, kMX}, {kPY, kMX, 0, kMY, kPX, 0}};
  // The product depends on the order: +x with +y gives table[0][1], which is -z, while +y with +x
  // gives table[1][0], which is +z. Two directions on one axis give 0.
  for (int16_t a = 5; a <= 10; ++a)
    for (int16_t b = 5; b <= 10; ++b) EXPECT_EQ(CrossDirection(a, b), table[a - 5][b - 5]) << a << " " << b;
  EXPECT_EQ(CrossDirection(1, kPX), 0) << "a page direction";
  // Axis codes are a separate numbering from direction codes: x is 3, y is 1 and z is 5, whichever
  // way the direction points. Anything that is not a box direction gives 0.
  const struct {
    int16_t direction, axis;
  } axes[] = {{kPX, 3}, {kMX, 3}, {kPY, 1}, {kMY, 1}, {kPZ, 5}, {kMZ, 5}, {1, 0}, {0, 0}};
  for (const auto& c : axes) EXPECT_EQ(DirectionAxis(c.direction), c.axis) << c.direction;
}

// The turned box centred at the shift lies on the tick's side of the line and touches it.
TEST(Labels3DDirections, TheLabelShiftClearsTheLineOnTheTicksSide) {
  struct Frame {
    LPoint l0, l1, t0, t1;
  };
  // Points are written v first, then h. The first line is vertical with a tick to the right, the
  // second horizontal with a slanted tick going up, the third diagonal with a tick that is not at
  // right angles to it.
  const Frame frames[] = {{{1024, 0}, {-1024, 0}, {0, 0}, {0, 1024}},
                          {{0, -500}, {0, 500}, {0, 0}, {-700, 300}},
                          {{100, 100}, {1100, 1100}, {600, 600}, {600, 0}}};
  for (const Frame& f : frames) {
    for (int degrees = 0; degrees < 360; degrees += 15) {
      const double r = degrees * M_PI / 180;
      const int32_t w = 3000, h = 800;
      // The block takes the height before the width, and the sine before the cosine.
      const LabelShiftBlock block{f.l0, f.l1, std::sin(r), std::cos(r), f.t0, f.t1, h, w};
      const LPoint c = ComputeLabelShift(block);
      // The unit normal of the line, flipped if needed to point to the tick's side. In the first
      // frame lv is -2048 and lh is 0, so the normal starts as h = -1; the tick runs towards h =
      // +1024, the product is negative, and the normal becomes h = +1.
      const double lv = f.l1.v - f.l0.v, lh = f.l1.h - f.l0.h, len = std::hypot(lv, lh);
      double nv = -lh / len, nh = lv / len;
      if ((f.t1.v - f.t0.v) * nv + (f.t1.h - f.t0.h) * nh < 0) nv = -nv, nh = -nh;
      // The four corners: centre +- w/2 along the reading direction, +- h/2 across it.
      double nearest = 1e18;
      for (int sw : {-1, 1})
        for (int sh : {-1, 1}) {
          // The reading direction is (v sin, h cos), so at 0 degrees the corners lie 1500 left or
          // right of the centre and 400 above or below it.
          const double v = c.v + sw * w / 2.0 * std::sin(r) - sh * h / 2.0 * std::cos(r);
          const double hh = c.h + sw * w / 2.0 * std::cos(r) + sh * h / 2.0 * std::sin(r);
          nearest = std::min(nearest, (v - f.l0.v) * nv + (hh - f.l0.h) * nh);
        }
      // The smallest signed distance decides: a negative one would mean a corner crosses the line,
      // a positive one that the box floats off it. Two units are allowed for rounding.
      EXPECT_NEAR(nearest, 0, 2) << degrees;
      // And it moved along the tick.
      const double tv = f.t1.v - f.t0.v, th = f.t1.h - f.t0.h;
      // The cross product divided by the tick's length is the distance of the centre from the
      // tick's line, so scaling the tolerance by that length again allows two units.
      EXPECT_NEAR((c.v - f.t0.v) * th - (c.h - f.t0.h) * tv, 0, 2 * std::hypot(tv, th)) << degrees;
    }
  }
}

// Shared by the label and drag tests: a chart of two series and three categories, helpers that
// write its format records, and readers for the objects that layout adds.
class Labels3DTest : public pwfake::ChartHarnessTest {
 protected:
  // Each call makes a chart under a new id, so one test can lay out several charts in turn and
  // compare them. A failing ASSERT here leaves only this helper, not the test that called it.
  void Chart(int16_t perspective = 100, double xStep = 1) {
    HarnessChart c;
    c.id = ++chartId_;
    c.type = kColumnChartType;
    c.flags = 0x4;
    c.seriesCount = 2;
    c.pointCount = 3;
    c.values = {{1, 2, 3}, {4, 5, 6}};
    c.categories = {u"first", u"second category with a long name", u"third"};
    ASSERT_LE(harness().MakeChart(c), 0);
    SetTypeDefaults(kColumnChartType, Default3DColumnRecord);
    // X runs from 0 to 3, one unit for each category, and Z from 0 to 10, which holds the largest
    // value, 6.
    ASSERT_EQ(harness().PutRecord(-2, 3, 0, Axis(0, 3, 0, xStep)), kStatusOK);
    ASSERT_EQ(harness().PutRecord(-2, 1, 0, Axis(0, 2, 0x8, 1)), kStatusOK);
    ASSERT_EQ(harness().PutRecord(-2, 5, 0, Axis(0, 10, kAxisValue, 5)), kStatusOK);
    // Entries with false are the minor ones. On this axis they sit in the middle of each category,
    // at 0.5, 1.5 and 2.5, which is where the category labels belong.
    ASSERT_EQ(harness().PutTickList(3, {{0}, {0.5, false}, {1}, {1.5, false}, {2}, {2.5, false}, {3}}), kStatusOK);
    ASSERT_EQ(harness().PutTickList(1, {{0}, {0.5, false}, {1}, {1.5, false}, {2}}), kStatusOK);
    ASSERT_EQ(harness().PutTickList(5, {{0}, {2.5, false}, {5}, {7.5, false}, {10}}), kStatusOK);
    ASSERT_EQ(harness().PutRecord(55, 0, 0, Defaults55(perspective)), kStatusOK);
    // These three steps come after the records, since the axes and the view are set up from what
    // has been stored so far.
    ASSERT_NE(ResetPointListPool(), nullptr);
    ASSERT_EQ(Setup3DChartAxes(), kStatusOK);
    ASSERT_EQ(BuildViewTransform(), kStatusOK);
  }
  // The arguments run minimum then maximum, but the record holds the maximum first, at 40, and the
  // minimum at 56.
  static RecordBytes Axis(double mn, double mx, uint32_t flags, double step) {
    RecordBytes r(216);
    r.U32(32, flags).F64(40, mx).F64(56, mn).F64(72, step).I16(146, 1);
    return r;
  }
  void Labels(int16_t id, uint32_t flags, int16_t rotation = 0) {
    RecordBytes r(kAxisLabelFormatSize);
    r.U8(1, 12).U32(kLabelFlagsAt, flags).I16(kLabelBoxRotationAt, rotation);
    ASSERT_EQ(harness().PutRecord(id, 1, 0, r), kStatusOK);
  }
  // Stores a title that is marked as shown. Character k goes 2k bytes after kAxisTitleTextAt, one
  // 16-bit unit each.
  void Title(int16_t id, const std::u16string& text) {
    RecordBytes r(kAxisTitleFormatSize);
    r.U8(1, 12).U32(kLabelFlagsAt, kLabelsShown);
    for (size_t k = 0; k < text.size(); ++k) r.I16(kAxisTitleTextAt + 2 * int32_t(k), int16_t(text[k]));
    ASSERT_EQ(harness().PutRecord(id, 1, 0, r), kStatusOK);
  }
  static RecordBytes Tick(int32_t length) {
    RecordBytes r(40);
    r.I32(36, length);
    return r;
  }
  // Lists the objects as (element,chart,part) by following the next indices from the head until
  // one is negative. The string keeps list order, so a comparison also pins the order of creation,
  // and an empty list gives an empty string.
  std::string Keys() {
    std::string out;
    Handle list = harness().objectList();
    for (int16_t i = ObjectListHeaderOf(list)->head; i >= 0; i = ObjectRecordAt(list, i)->next) {
      const ObjectRecord* r = ObjectRecordAt(list, i);
      out += "(" + std::to_string(r->elementId) + "," + std::to_string(r->chartId) + "," +
             std::to_string(r->chartPart) + ")";
    }
    return out;
  }
  // Returns the first match or null. The pointer leads into the object list, so callers copy what
  // they need before they build another chart.
  const ObjectRecord* Find(int16_t id, int16_t subsub) {
    Handle list = harness().objectList();
    for (int16_t i = ObjectListHeaderOf(list)->head; i >= 0; i = ObjectRecordAt(list, i)->next)
      if (ObjectRecordAt(list, i)->elementId == id && ObjectRecordAt(list, i)->chartPart == subsub)
        return ObjectRecordAt(list, i);
    return nullptr;
  }
  PWStatus Labels3D(int16_t axis, int16_t id, int16_t direction, int32_t tickLength = 256) {
    const RecordBytes tick = Tick(tickLength);
    return Make3DTickLabels(axis, ChartPartKey{id, 1, 0}, tick.bytes().data(), Point3D{0, 0, 0}, direction, 0);
  }
  int16_t chartId_ = 0;
};

TEST_F(Labels3DTest, UnprojectToPlaneInvertsTheProjection) {
  for (int16_t perspective : {100, 40}) {
    SCOPED_TRACE(perspective);
    Chart(perspective);
    ASSERT_EQ(CurrentView3D().perspective, perspective < 100);
    uint8_t transform[kTransformRecordSize];
    ASSERT_EQ(GetChartRecord(kTransformRecord, 0, 0, transform, sizeof transform), kStatusOK);
    const View3D& v = CurrentView3D();
    // Two opposite corners of the box and two points inside it.
    for (const Point3D p : {Point3D{0, 0, 0}, Point3D{3, 2, 10}, Point3D{1.5, 0.25, 7}, Point3D{2.9, 1.1, 0.5}}) {
      LPoint page{};
      ProjectPoint3D(p, &page);
      // Projection yields page positions that include the view's offsets, while the inverse
      // expects them without, so they are taken off first.
      const LPoint view{page.v - v.offsetV, page.h - v.offsetH};
      for (int16_t axis : {3, 1, 5}) {
        // One page point matches a whole line of box points. Fixing the coordinate on one axis
        // picks the plane, and using the point's own coordinate makes the point itself the right
        // answer.
        const double fixed = axis == 3 ? p.x : axis == 1 ? p.y : p.z;
        Point3D back{};
        ASSERT_EQ(UnprojectToPlane(view, transform, &back, axis, fixed), 1) << axis;
        LPoint again{};
        ProjectPoint3D(back, &again);
        // The comparison is made on the page, because a page unit stands for a different data
        // distance on each axis.
        EXPECT_LE(std::abs(again.v - page.v), 1) << axis;
        EXPECT_LE(std::abs(again.h - page.h), 1) << axis;
      }
    }
    Point3D out{};
    EXPECT_EQ(UnprojectToPlane({0, 0}, transform, &out, 2, 0), 0) << "no box axis";
  }
}

TEST_F(Labels3DTest, ACategoryAxisLabelsItsMinorEntriesAValueAxisItsMajor) {
  Chart();
  Labels(-269, kLabelsShown);
  ASSERT_EQ(Labels3D(3, -269, kMY), kStatusOK);
  // The part number is the tick's list position counted from 1: the minor ticks 0.5, 1.5 and 2.5
  // are entries 2, 4 and 6.
  EXPECT_EQ(Keys(), "(-269,1,2)(-269,1,4)(-269,1,6)");
  // Each label is turned into the plane: flag 0x40 and the drag info of its edge.
  EXPECT_TRUE(Find(-269, 2)->flags & 0x40);
  uint8_t info[kLabelDragInfoSize];
  ASSERT_EQ(GetChartRecord(kLabelDragInfoRecord, 1, 0, info, sizeof info), kStatusOK);
  // The direction passed in, -y, is stored at 18 and 22, and +x, which runs along the labelled
  // axis, at 20.
  EXPECT_EQ(GetI16LE(info + 18), kMY);
  EXPECT_EQ(GetI16LE(info + 20), kPX);
  EXPECT_EQ(GetI16LE(info + 22), kMY);

  Chart();
  Labels(-271, kLabelsShown);
  ASSERT_EQ(Labels3D(5, -271, kMX), kStatusOK);
  // On the value axis 0, 5 and 10 are entries 1, 3 and 5; the minor ticks 2.5 and 7.5 get no
  // label.
  EXPECT_EQ(Keys(), "(-271,1,1)(-271,1,3)(-271,1,5)");
}

TEST_F(Labels3DTest, HiddenLabelsStillGetTheirTitleAtTheTickLengthAndTheGap) {
  Chart();
  Labels(-269, 0);
  Title(-301, u"Points");
  ASSERT_EQ(Labels3D(3, -269, kMY, 300), kStatusOK);
  EXPECT_EQ(Keys(), "(-301,1,0)");
  // Copied by value, as the next Chart() call starts over with another chart.
  const LRect viaLabels = Find(-301, 0)->bounds;
  Chart();
  Title(-301, u"Points");
  // With no labels to clear, the title should stand at the middle of the axis, 1.5 of 0 to 3, and
  // at the tick length of 300 plus a gap of 2048. The key carries the label id -269, yet the title
  // appears as -301.
  ASSERT_EQ(Make3DAxisTitle(3, ChartPartKey{-269, 1, 0}, Point3D{1.5, 0, 0}, 300 + 2048, kMY), kStatusOK);
  const LRect direct = Find(-301, 0)->bounds;
  EXPECT_EQ(viaLabels.top, direct.top);
  EXPECT_EQ(viaLabels.left, direct.left);
  EXPECT_EQ(viaLabels.bottom, direct.bottom);
  EXPECT_EQ(viaLabels.right, direct.right);
  // No text, or not shown: no title.
  Chart();
  Title(-301, u"");
  ASSERT_EQ(Labels3D(3, -269, kMY), kStatusOK);
  EXPECT_EQ(Keys(), "");
}

TEST_F(Labels3DTest, APlaneFacingNoBoxAxisIsRefused) {
  Chart();
  Labels(-271, kLabelsShown);
  // Ticks along the axis itself leave the labels no plane.
  EXPECT_EQ(Labels3D(5, -271, kPZ), kStatusLabelPlaneNotBoxAxis);
}

// The test binary's plain measure never wraps: the real font manager does.
TEST_F(Labels3DTest, AtRotation90LabelsWiderThanTheRoomAreWrappedToIt) {
  // The members save the old font operations and key provider before the constructor body installs
  // the real manager. The destructor puts them back even when an ASSERT leaves the test early, so
  // other tests keep their plain measure.
  struct RealFonts {
    FontManagerOps ops = GetFontManagerOps();
    FontStyleKeyProvider keys = SetFontStyleKeyProvider(nullptr);
    RealFonts() { InstallFontManager(); }
    ~RealFonts() {
      SetFontManagerOps(ops);
      SetFontStyleKeyProvider(keys);
    }
  } realFonts;
  struct Measure {
    int32_t width, lines;
  };
  // Uses EXPECT and a null check because ASSERT cannot be used where a value is returned. The
  // caller owns the metrics handle and must dispose of it after reading.
  auto measure = [&](int16_t tick) {
    Handle text = GetObjectTextMetrics(Find(-269, tick));
    EXPECT_NE(text, nullptr);
    if (!text) return Measure{};
    const Measure m{GetI32LE(*text + kRunListWidth), GetI16LE(*text + kRunListLines)};
    pwml_DisposeHandle(text);
    return m;
  };
  // Kept outside the loop, as the pass at rotation 0 fills the unwrapped sizes that the passes at
  // 90 and 270 compare with.
  Measure flat[3], turned[3];
  for (int16_t rotation : {0, 90, 270}) {
    SCOPED_TRACE(rotation);
    Chart();
    // The room of one category: 0.8 of its step, less 4 points.
    const int32_t room = int32_t(DataToPage3D(0.8, 3) - 1024);
    RecordBytes format(kAxisLabelFormatSize);
    format.I16(0, kArialFontNumber).U8(2, 12).U32(kLabelFlagsAt, kLabelsShown).I16(kLabelBoxRotationAt, rotation);
    ASSERT_EQ(harness().PutRecord(-269, 1, 0, format), kStatusOK);
    ASSERT_EQ(Labels3D(3, -269, kMY), kStatusOK);
    ASSERT_EQ(Keys(), "(-269,1,2)(-269,1,4)(-269,1,6)");
    Measure* m = rotation == 0 ? flat : turned;
    for (int k = 0; k < 3; ++k) m[k] = measure(int16_t(2 + 2 * k));
    if (rotation == 0) {
      // These checks guard the test itself: if the long name fitted, or the short one did not, the
      // results at 90 and 270 would say nothing about wrapping.
      ASSERT_GT(flat[1].width, room) << "the long category must not fit";
      ASSERT_LT(flat[0].width, room);
      EXPECT_EQ(flat[1].lines, 1);
      continue;
    }
    // The long one is wrapped to the room on more lines; the short ones stay as they were.
    EXPECT_EQ(turned[1].width, room);
    EXPECT_GT(turned[1].lines, 1);
    for (int k : {0, 2}) {
      EXPECT_EQ(turned[k].width, flat[k].width) << k;
      EXPECT_EQ(turned[k].lines, 1) << k;
    }
  }
}

TEST_F(Labels3DTest, TickLabelTextNamesTheCategoryOfTheTick) {
  Chart();
  DataParam names{};
  ASSERT_EQ(OpenDataParam(&names, 0x2000, 0), kStatusOK);
  // With categories on ticks the value is the index itself: reversed, 0 becomes 3 - 1 - 0 = 2, the
  // third name. Otherwise the whole part counts: 2.6 gives index 2, and reversed 2.5 gives 3 - 1 -
  // 2 = 0, the first name.
  struct Case {
    uint32_t flags;
    double value;
    const char16_t* text;
  };
  // Three categories: reversed counts from the last.
  const Case cases[] = {{kAxisCategoriesOnTicks | 0x80000, 1, u"second category with a long name"},
                        {kAxisCategoriesOnTicks | 0x80000, 0, u"third"},
                        {kAxisCategoriesOnTicks, 0, u"first"},
                        {0, 2.6, u"third"},
                        {0, 0.5, u"first"},
                        {0x80000, 2.5, u"first"}};
  for (const Case& c : cases) {
    AxisRecord axis{};
    axis.flags = c.flags;
    CellRecord cell;
    double value = c.value;
    ASSERT_EQ(MakeTickLabelText(&cell, 0, &value, &axis, &names, 0), kStatusOK);
    EXPECT_EQ(std::u16string(cell.v.text), std::u16string(c.text)) << c.flags << " " << c.value;
  }
}

}  // namespace

namespace {

// Adds a full title drag to the label fixture: lay out, project both ends of the drag, optionally
// upset the current view, drag, and read back the stored offsets.
class Drag3DTest : public Labels3DTest {
 protected:
  // A title on edge 1 of the X axis, its ticks towards -y; dragged 2048 page units along them.
  int16_t DragTitle(int16_t perspective, void (*disturb)() = nullptr, int32_t* along = nullptr) {
    Chart(perspective);
    Title(-301, u"Points");
    EXPECT_EQ(Make3DAxisTitle(3, ChartPartKey{-269, 1, 0}, Point3D{1.5, 0, 0}, 2048, kMY), kStatusOK);
    // Directions are passed negated, while axis codes go in as they are, as in DataToPage3D(0.8,
    // 3); the number 5 is both the z axis and +x.
    const Point3D from{1.5, -0.5, 0}, to{1.5, -0.5 - PageToData3D(2048, -kMY), 0};
    LPoint a{}, b{};
    ProjectPoint3D(from, &a);
    ProjectPoint3D(to, &b);
    // Runs after both ends have been projected, so the mouse points still belong to the chart's
    // own view and only the state the drag finds is changed.
    if (disturb) disturb();
    ObjectRecord title{};
    title.elementId = -301;
    title.chartId = 1;
    const int16_t stored = Drag3DAxisText(&title, a, b, 0);
    uint8_t record[kAxisTitleFormatSize];
    EXPECT_EQ(GetChartRecord(-301, 1, 0, record, sizeof record), kStatusOK);
    if (along) *along = GetI32LE(record + kLabelAlongTickAt);
    // The drag runs purely along the ticks, so nothing may leak into the offset along the axis.
    EXPECT_EQ(GetI32LE(record + kLabelAlongAxisAt), 0);
    return stored;
  }
};

TEST_F(Drag3DTest, ADragStoresTheOnPlaneDistanceHalvedInPerspective) {
  int32_t flat = 0, deep = 0;
  ASSERT_EQ(DragTitle(100, nullptr, &flat), 1);
  EXPECT_NEAR(flat, 2048, 2);
  ASSERT_EQ(DragTitle(40, nullptr, &deep), 1);
  // The same drag of 2048 units is stored as 2048 / 2 = 1024 in perspective.
  EXPECT_NEAR(deep, 1024, 2);
}

TEST_F(Drag3DTest, ADragAfterAnotherViewStoresWhatACleanOneStores) {
  struct Case {
    const char* what;
    void (*disturb)();
  };
  // Each entry leaves a foreign view behind as the current one. The drag must still give the
  // chart's own result, so it cannot rely on what CurrentView3D() holds at that moment.
  const Case cases[] = {{"the 3D view dialog's preview",
                         [] {
                           View3DPreview block;
                           block.right = 200;
                           block.bottom = 150;
                           block.perspective = 100;
                           Preview3DBox(&block);
                         }},
                        {"another chart's view", [] {
                           View3D& v = CurrentView3D();
                           v.offsetH += 7000;
                           v.offsetV -= 3000;
                           v.perspective = !v.perspective;
                         }}};
  for (int16_t perspective : {100, 40}) {
    int32_t clean = 0;
    ASSERT_EQ(DragTitle(perspective, nullptr, &clean), 1);
    for (const Case& c : cases) {
      int32_t after = 0;
      ASSERT_EQ(DragTitle(perspective, c.disturb, &after), 1) << c.what;
      // Exact equality, without a tolerance: the same points and the same chart view must give the
      // same number.
      EXPECT_EQ(after, clean) << c.what << " " << perspective;
    }
  }
}

TEST_F(Drag3DTest, WithoutItsRecordsADragStoresNothing) {
  Chart();
  Title(-301, u"Points");
  ObjectRecord title{};
  title.elementId = -301;
  title.chartId = 1;
  // No drag info yet.
  EXPECT_EQ(Drag3DAxisText(&title, {0, 0}, {100, 100}, 0), 0);
  ASSERT_EQ(Make3DAxisTitle(3, ChartPartKey{-269, 1, 0}, Point3D{1.5, 0, 0}, 2048, kMY), kStatusOK);
  // No transform record.
  ASSERT_EQ(DeleteChartRecord(kTransformRecord, 0), kStatusOK);
  EXPECT_EQ(Drag3DAxisText(&title, {0, 0}, {100, 100}, 0), 0);
  uint8_t record[kAxisTitleFormatSize];
  ASSERT_EQ(GetChartRecord(-301, 1, 0, record, sizeof record), kStatusOK);
  // The title record exists all along, so an offset of 0 shows that the refused drags wrote
  // nothing.
  EXPECT_EQ(GetI32LE(record + kLabelAlongTickAt), 0);
  // Not a 3D label or title.
  title.elementId = -42;
  EXPECT_EQ(Drag3DAxisText(&title, {0, 0}, {100, 100}, 0), 0);
}

}  // namespace

namespace {

TEST_F(Labels3DTest, OrientationFlagsPickThePairAndRotationKeepsTheTextUpright) {
  Chart();
  const Point3D at{1.5, 0, 0};
  struct Case {
    uint32_t flags;
    bool odd;
  };
  for (const Case c : {Case{kLabelsEvenOrientation, false}, Case{kLabelsOddOrientation, true}}) {
    int16_t angle = -1;
    const LabelPair pair = ChooseLabelOrientation(3, at, kMY, c.flags, &angle);
    // An even orientation means an angle of 0 or 180, an odd one 90 or 270.
    EXPECT_EQ((angle / 90) % 2 == 1, c.odd) << c.flags;
    EXPECT_EQ(pair.read, kMY);
    // The up direction is the axis direction turned angle / 90 times about the ticks.
    int16_t up = kPX;
    // Starting from +x and turning about -y, the up direction goes to -z at 90, -x at 180 and +z
    // at 270.
    for (int k = 0; k < angle / 90; ++k) up = CrossDirection(kMY, up);
    EXPECT_EQ(pair.up, up) << c.flags;
  }
  // Whatever turn is chosen, its up direction runs up the page.
  for (const LabelPair pair : {LabelPair{kMY, kPX}, LabelPair{kMY, kPZ}, LabelPair{kMX, kPZ}, LabelPair{kPX, kPY}}) {
    for (bool title : {false, true}) {
      const int16_t rotation = ChooseTextRotation(pair, at, true, title);
      ASSERT_EQ(rotation % 90, 0);
      const int16_t r = pair.read, u = pair.up;
      // Indexed by rotation / 90: each quarter turn moves on from up to read, then to the
      // opposites of both.
      const int16_t ups[4] = {u, r, OppositeEdgeCode(u), OppositeEdgeCode(r)};
      LPoint p{}, q{};
      ProjectPoint3D(at, &p);
      Point3D moved = at;
      LPoint ignored{};
      // Moves the point 18432 page units, 72 points of 256 units, along the chosen up direction,
      // far enough for the page position to show which way it runs.
      Offset3D(&moved, &ignored, int16_t(-ups[rotation / 90]), PageToData3D(18432, int16_t(-ups[rotation / 90])));
      ProjectPoint3D(moved, &q);
      // 0 is also the answer when no turn stands upright.
      if (rotation != 0) {
        // v grows down the page, so a smaller v is higher up.
        EXPECT_LT(q.v, p.v) << pair.read << " " << pair.up << " " << title;
      }
    }
  }
}

}  // namespace

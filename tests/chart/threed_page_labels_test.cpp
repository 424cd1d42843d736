// Page-direction labels and titles of the 3D box edges, and the quarter-turned texts of the
// spider labels: crowded labels turned once, the title pushed clear and moved by its offsets
// once, the alignment beside the axis, and the corner points of the turned boxes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "chart/engine/axis_scale.h"
#include "chart/chart_settings_store.h"
#include "chart/chart_text_object.h"
#include "chart/chart_type_tables.h"
#include "chart/current_chart.h"
#include "chart/element_labels.h"
#include "chart/threed/column_chart_3d.h"
#include "chart/threed/threed_frame.h"
#include "chart/threed/threed_labels.h"
#include "objects/chart_text_record.h"
#include "objects/kinds/point_pool.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "platform/bytes.h"
#include "tests/fakes/chart/chart_harness.h"

using namespace pwbytes;
using pwfake::HarnessChart;
using pwfake::RecordBytes;

namespace {

// Page directions use the codes 1 to 4, below the box directions, which start at 5.
constexpr int16_t kUp = 1, kDown = 2, kLeft = 3, kRight = 4;
constexpr uint32_t kTurnWhenCrowded = 0x2;

// Strict comparisons: boxes that only share an edge do not meet, so a title may stand directly
// against a label.
bool Meet(const LRect& a, const LRect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Fixture for labels laid out in page directions. It builds the chart and its format records, runs
// the page layout, and can also make bare text objects of a known size for the placement tests.
class PageLabels3D : public pwfake::ChartHarnessTest {
 protected:
  // The names can be replaced or left out, but the chart keeps three points either way, so an
  // empty list gives a chart with ticks and no category names. A new id for each call lets one
  // test compare several charts.
  void Chart(std::vector<std::u16string> categories = {u"first category", u"second category", u"third category"}) {
    HarnessChart c;
    c.id = ++chartId_;
    c.type = kColumnChartType;
    c.flags = 0x4;
    c.seriesCount = 2;
    c.pointCount = 3;
    c.values = {{1, 2, 3}, {4, 5, 6}};
    c.categories = std::move(categories);
    ASSERT_LE(harness().MakeChart(c), 0);
    SetTypeDefaults(kColumnChartType, Default3DColumnRecord);
    ASSERT_EQ(harness().PutRecord(-2, 3, 0, Axis(0, 3, 0, 1)), kStatusOK);
    ASSERT_EQ(harness().PutRecord(-2, 1, 0, Axis(0, 2, 0x8, 1)), kStatusOK);
    ASSERT_EQ(harness().PutRecord(-2, 5, 0, Axis(0, 10, kAxisValue, 5)), kStatusOK);
    // The entries marked false are minor ticks. On this axis they lie in the middle of the three
    // categories, so a full set of labels is three.
    ASSERT_EQ(harness().PutTickList(3, {{0}, {0.5, false}, {1}, {1.5, false}, {2}, {2.5, false}, {3}}), kStatusOK);
    ASSERT_EQ(harness().PutTickList(1, {{0}, {0.5, false}, {1}, {1.5, false}, {2}}), kStatusOK);
    ASSERT_EQ(harness().PutTickList(5, {{0}, {2.5, false}, {5}, {7.5, false}, {10}}), kStatusOK);
    // The default call writes through a raw pointer with a byte count, so the record is filled in
    // a plain buffer and then copied.
    std::vector<uint8_t> b(200, 0);
    ChartRecordRequest request{55, 0, 0, b.data(), 200, 0, 0, 0};
    ASSERT_EQ(Default3DChartRecord(&request), kStatusOK);
    RecordBytes r(200);
    r.Bytes(0, b.data(), 200);
    ASSERT_EQ(harness().PutRecord(55, 0, 0, r), kStatusOK);
    // The pool, the axes and the view are prepared last, once the axis, tick and 3D records have
    // been stored.
    ASSERT_NE(ResetPointListPool(), nullptr);
    ASSERT_EQ(Setup3DChartAxes(), kStatusOK);
    ASSERT_EQ(BuildViewTransform(), kStatusOK);
  }
  static RecordBytes Axis(double mn, double mx, uint32_t flags, double step) {
    RecordBytes r(216);
    r.U32(32, flags).F64(40, mx).F64(56, mn).F64(72, step).I16(146, 1);
    return r;
  }
  // Sets the page rotation, a different field from the box rotation used for labels that lie in a
  // plane of the box. The size is stored in one byte, so it must stay below 256.
  void Labels(uint32_t flags, int16_t rotation = 0, int32_t size = 12) {
    RecordBytes r(kAxisLabelFormatSize);
    r.U8(2, uint8_t(size)).U32(kLabelFlagsAt, flags).I16(kLabelPageRotationAt, rotation);
    ASSERT_EQ(harness().PutRecord(-269, 1, 0, r), kStatusOK);
  }
  // The two offsets are page units, vertical first, and come on top of the position that layout
  // finds for the title.
  void Title(const std::u16string& text, int32_t offsetV = 0, int32_t offsetH = 0) {
    RecordBytes r(kAxisTitleFormatSize);
    r.U8(1, 12).U32(kLabelFlagsAt, kLabelsShown).I32(kLabelPageOffsetVAt, offsetV).I32(kLabelPageOffsetHAt, offsetH);
    for (size_t k = 0; k < text.size(); ++k) r.I16(kAxisTitleTextAt + 2 * int32_t(k), int16_t(text[k]));
    ASSERT_EQ(harness().PutRecord(-301, 1, 0, r), kStatusOK);
  }
  PWStatus Page(int16_t direction, int32_t tickLength = 256) {
    RecordBytes tick(40);
    tick.I32(36, tickLength);
    return Make3DPageTickLabels(3, ChartPartKey{-269, 1, 0}, tick.bytes().data(), Point3D{0, 0, 0}, direction, 0);
  }
  // Gathers the matching objects in list order. The pointers lead into the object list, so they
  // serve only until the list changes.
  std::vector<const ObjectRecord*> With(int16_t id) {
    std::vector<const ObjectRecord*> out;
    Handle list = harness().objectList();
    for (int16_t i = ObjectListHeaderOf(list)->head; i >= 0; i = ObjectRecordAt(list, i)->next)
      if (ObjectRecordAt(list, i)->elementId == id) out.push_back(ObjectRecordAt(list, i));
    return out;
  }
  // A text object of w x h with its ascent, made by hand.
  int16_t Text(int32_t w, int32_t h, int32_t ascent) {
    Handle list = harness().objectList();
    // Passing null for the record makes a new object, and the call returns its index in the list.
    const int16_t index = SetObjectKindAndProc(nullptr, list, kKindChartText, ObjectProcId(ChartTextObjectProc));
    EXPECT_GE(index, 0);
    r_ = nullptr;
    EXPECT_EQ(SetObjectText(list, u"turned", index, 0), kStatusOK);
    ObjectRecord* r = ObjectRecordAt(list, index);
    // Set after the text, so the size is exactly w by h whatever the font would measure. The
    // rectangle is ordered top, left, bottom, right, hence h before w.
    r->geometry = {0, 0, h, w};
    r->bounds = r->geometry;
    r->data2 = uint32_t(ascent);
    return index;
  }
  int16_t chartId_ = 0;
  ObjectRecord* r_ = nullptr;
};

TEST_F(PageLabels3D, CrowdedLabelsAboveTheAxisAreAllRebuiltAt90DegreesOnceAndTheTitleMadeOnce) {
  for (int16_t d : {kUp, kDown}) {
    Chart({u"a first category with a long name", u"the second category, longer still", u"and the third one"});
    // Tall enough that neighbours meet though the projected axis slopes.
    Labels(kLabelsShown | kTurnWhenCrowded, 0, 40);
    Title(u"Points");
    ASSERT_EQ(Page(d), kStatusOK);
    const std::vector<const ObjectRecord*> labels = With(-269);
    ASSERT_EQ(labels.size(), 3u) << d;
    // One crowded pair is enough to turn the whole set, so all three must carry the same rotation.
    for (const ObjectRecord* r : labels) EXPECT_EQ(r->rotation, 90) << d;
    // The second pass over the labels must not make a second title.
    EXPECT_EQ(With(-301).size(), 1u) << d;
    // The retry took the text ids of the freed labels again.
    const int16_t title = ChartTextId(With(-301)[0]);
    // The title takes its text id first, so the labels follow at title + 1 to title + 3. Had the
    // first set kept its ids, the rebuilt labels would start at title + 4.
    for (size_t k = 0; k < labels.size(); ++k) EXPECT_EQ(ChartTextId(labels[k]), title + 1 + int16_t(k)) << d;
    // Turned boxes stand taller than they are wide; one retry only, so they may still meet.
    for (const ObjectRecord* r : labels)
      EXPECT_GT(r->bounds.bottom - r->bounds.top, r->bounds.right - r->bounds.left) << d;
  }
  // Without the turn flag, or beside the axis, they stay as they are.
  Chart({u"a first category with a long name", u"the second category, longer still", u"and the third one"});
  Labels(kLabelsShown, 0, 24);
  ASSERT_EQ(Page(kUp), kStatusOK);
  for (const ObjectRecord* r : With(-269)) EXPECT_EQ(r->rotation, 0);
  Chart({u"a first category with a long name", u"the second category, longer still", u"and the third one"});
  // The flag is set here, so it is the direction beside the axis alone that keeps the labels at 0.
  Labels(kLabelsShown | kTurnWhenCrowded, 0, 24);
  ASSERT_EQ(Page(kLeft), kStatusOK);
  for (const ObjectRecord* r : With(-269)) EXPECT_EQ(r->rotation, 0);
}

TEST_F(PageLabels3D, ATitleOverTheLabelsIsPushedBeyondThemAndGetsItsOffsetsOnce) {
  // A short tick puts the title (five tick lengths out) among the labels.
  Chart();
  Labels(kLabelsShown);
  Title(u"Points");
  // With a tick of 64 the title would start only 5 * 64 = 320 units out, against 1280 at the
  // default length of 256, so it has to be pushed.
  ASSERT_EQ(Page(kDown, 64), kStatusOK);
  const LRect pushed = With(-301)[0]->bounds;
  for (const ObjectRecord* r : With(-269)) EXPECT_FALSE(Meet(pushed, r->bounds));
  // A negative index means that no title is waiting for its offsets.
  EXPECT_LT(PendingTitleObject(), 0) << "applied and no longer pending";

  Chart();
  Labels(kLabelsShown);
  Title(u"Points", 700, -300);
  ASSERT_EQ(Page(kDown, 64), kStatusOK);
  const LRect moved = With(-301)[0]->bounds;
  // Both charts differ only in the offsets, so the difference is the offset itself. Applied twice
  // it would be 1400 and -600.
  EXPECT_EQ(moved.top - pushed.top, 700);
  EXPECT_EQ(moved.left - pushed.left, -300);
  // The bottom moves as far as the top, so the title is shifted and not stretched.
  EXPECT_EQ(moved.bottom - pushed.bottom, 700);
}

TEST_F(PageLabels3D, HiddenLabelsStillApplyTheTitleOffsets) {
  Chart();
  // No labels are drawn, so the title's offsets must be applied on this path too, where there is
  // nothing to push it clear of.
  Labels(0);
  Title(u"Points", 500, 0);
  ASSERT_EQ(Page(kDown), kStatusOK);
  EXPECT_TRUE(With(-269).empty());
  const LRect with = With(-301)[0]->bounds;
  Chart();
  Labels(0);
  Title(u"Points");
  ASSERT_EQ(Page(kDown), kStatusOK);
  // The lookup now finds the title of the second chart, which has no offset, while the first
  // position was copied before that chart was built.
  EXPECT_EQ(with.top - With(-301)[0]->bounds.top, 500);
}

TEST_F(PageLabels3D, LabelsBesideTheAxisAtRotation0AreAlignedAwayFromIt) {
  const struct {
    int16_t d;
    uint8_t alignment;
  } cases[] = {{kLeft, 4}, {kRight, 1}, {kUp, 2}, {kDown, 2}};
  for (const auto& c : cases) {
    Chart();
    Labels(kLabelsShown);
    ASSERT_EQ(Page(c.d), kStatusOK);
    ASSERT_FALSE(With(-269).empty());
    for (const ObjectRecord* r : With(-269)) {
      // The unary plus turns the byte into an int, so a failure prints a number instead of a
      // character.
      EXPECT_EQ(+r->attributes[kLabelJustificationAt], +c.alignment) << c.d;
      EXPECT_EQ(GetU32LE(r->attributes + 20), 0x0411u) << "the user's locale";
    }
  }
}

TEST_F(PageLabels3D, TheAlignmentTableByDirectionAndRotation) {
  // Beside the axis, angles up to and including 45 from level count as level: at kLeft 45 and 315
  // still give 4, while at kRight 46 gives 2. Turning by 180 swaps 1 and 4. Above and below the
  // axis, the quarter turns 90 and 270 give 1 or 4, mirrored between kUp and kDown.
  const struct {
    int16_t d, rotation;
    uint8_t alignment;
  } cases[] = {{kUp, 0, 2},      {kUp, 270, 1},    {kUp, 90, 4},     {kUp, 225, 2},    {kDown, 270, 4},
               {kDown, 90, 1},   {kDown, 135, 2},  {kLeft, 180, 1},  {kLeft, 0, 4},    {kLeft, 45, 4},
               {kLeft, 315, 4},  {kLeft, 90, 2},   {kRight, 0, 1},   {kRight, 330, 1}, {kRight, 180, 4},
               {kRight, 135, 2}, {kRight, 46, 2}};
  for (const auto& c : cases) EXPECT_EQ(PageTextAlignment(c.d, c.rotation), c.alignment) << c.d << " " << c.rotation;
}

TEST_F(PageLabels3D, MissingCategoryNamesGiveNoLabelsAndStatus0) {
  Chart({});
  Labels(kLabelsShown);
  Title(u"Points");
  EXPECT_EQ(Page(kDown), kStatusOK);
  EXPECT_TRUE(With(-269).empty());
  // The title does not depend on the category names, so it is still made.
  EXPECT_EQ(With(-301).size(), 1u);
}

// W 1000, H 300, ascent 200 (f = 100), anchor (5000, 8000).
TEST_F(PageLabels3D, PlaceRotatedTextCornersForTheQuarterTurns) {
  Chart();
  // P1 is the text's own top left corner, P2 its bottom left and P3 its top right, each turned
  // with the text. At 90 the text reads downwards from v 4500 to 5500; its top edge lies at 8000 +
  // 100 = 8100 and its bottom edge at 8100 - 300 = 7800. At 0 the rectangle is an ordinary one and
  // P3 stays 0.
  const struct {
    int16_t rotation;
    LRect geometry;  // P1 (top, left), P2 (bottom, right)
    LPoint origin;   // P3
    uint32_t flags;
  } cases[] = {
      {0, {4900, 7500, 5200, 8500}, {0, 0}, 0},
      {90, {4500, 8100, 4500, 7800}, {5500, 8100}, 0x42},
      {180, {5100, 8500, 4800, 8500}, {5100, 7500}, 0x42},
      {270, {5500, 7900, 5500, 8200}, {4500, 7900}, 0x42},
  };
  for (const auto& c : cases) {
    // A new object for each case, as placing overwrites the geometry that holds the size.
    const int16_t index = Text(1000, 300, 200);
    ASSERT_EQ(PlaceRotatedText(index, c.rotation, {5000, 8000}), kStatusOK);
    const ObjectRecord* r = ObjectRecordAt(harness().objectList(), index);
    EXPECT_EQ(+r->geometry.top, +c.geometry.top) << c.rotation;
    EXPECT_EQ(+r->geometry.left, +c.geometry.left) << c.rotation;
    EXPECT_EQ(+r->geometry.bottom, +c.geometry.bottom) << c.rotation;
    // For a turned text the right may be less than the left, since the fields hold corners and not
    // an ordered rectangle.
    EXPECT_EQ(+r->geometry.right, +c.geometry.right) << c.rotation;
    EXPECT_EQ(+r->origin.v, +c.origin.v) << c.rotation;
    EXPECT_EQ(+r->origin.h, +c.origin.h) << c.rotation;
    // Both bits are set for the quarter turns and neither for upright text.
    EXPECT_EQ(r->flags & 0x42, c.flags) << c.rotation;
    // The drawn bounds hold the whole turned box, centred on the anchor across the reading.
    EXPECT_LE(r->bounds.top, 5000);
    EXPECT_GE(r->bounds.bottom, 5000);
  }
  // Another angle goes along a line (flag 0x40).
  const int16_t index = Text(1000, 300, 200);
  ASSERT_EQ(PlaceRotatedText(index, 30, {5000, 8000}), kStatusOK);
  EXPECT_TRUE(ObjectRecordAt(harness().objectList(), index)->flags & 0x40);
}

TEST(RadialLabelShift, RatioAndGapBySideCode) {
  // The ratio is a percentage of the box's height and width, the gap a distance in page units.
  // Opposite sides complement each other: side 3 shifts by 35 percent, side 4 by 100 - 35 = 65,
  // and likewise 64 on side 6 goes with 36 on side 9.
  const struct {
    LPoint a, b;
    int16_t side;
    LPoint ratio, gap;
  } cases[] = {
      // Level with the centre: g = 0 (a = 50); e = +-pi/4 (b = 35 or 64).
      {{0, -1000}, {0, 0}, 1, {-50, -100}, {0, -512}},
      {{0, -1000}, {0, 0}, 7, {-50, -100}, {0, -512}},
      {{0, 1000}, {0, 0}, 2, {-50, 0}, {0, 512}},
      {{0, 1000}, {0, 0}, 10, {-50, 0}, {0, 512}},
      // dv = 0, dh > 0: e clamps to pi/4, b = 35.
      {{0, 1000}, {0, 0}, 3, {-100, -35}, {-512, 256}},
      {{0, 1000}, {0, 0}, 4, {0, -65}, {512, -256}},
      // dv = 0, dh < 0: e clamps to -pi/4, b = 64.
      {{0, -1000}, {0, 0}, 6, {-100, -64}, {-512, -256}},
      {{0, -1000}, {0, 0}, 9, {0, -36}, {512, 256}},
      // Straight above: e = 0 (b = 50), g clamps to -pi/4 (a = 64).
      {{-1000, 0}, {0, 0}, 8, {-100, -50}, {-512, 0}},
      {{-1000, 0}, {0, 0}, 5, {0, -50}, {512, 0}},
      {{-1000, 0}, {0, 0}, 1, {-64, -100}, {0, -512}},
      // Other codes leave everything 0.
      {{-1000, 0}, {0, 0}, 0, {0, 0}, {0, 0}},
      {{-1000, 0}, {0, 0}, 11, {0, 0}, {0, 0}},
  };
  for (const auto& c : cases) {
    // Starting from 7 shows that the function itself writes the zeros for unknown side codes.
    LPoint ratio{7, 7}, gap{7, 7};
    RadialLabelShift(c.a, c.b, c.side, &ratio, &gap);
    EXPECT_EQ(+ratio.v, +c.ratio.v) << c.side << " " << c.a.v << "," << c.a.h;
    EXPECT_EQ(+ratio.h, +c.ratio.h) << c.side << " " << c.a.v << "," << c.a.h;
    EXPECT_EQ(+gap.v, +c.gap.v) << c.side << " " << c.a.v << "," << c.a.h;
    EXPECT_EQ(+gap.h, +c.gap.h) << c.side << " " << c.a.v << "," << c.a.h;
  }
}

// W 1000, H 300 at anchor (5000, 8000), gap (10, 20), ratio (-50, -100).
TEST_F(PageLabels3D, PlaceTurnedTextByTurnCode) {
  Chart();
  // The base is anchor plus gap plus ratio percent of the turned box, and the corners are counted
  // from there. Codes 2 and 4 cover the same area but read in opposite directions: P1 to P3 runs
  // from v 4510 to 5510 for 2, and from 5510 to 4510 for 4. Code 0 gives the same result as 4.
  const struct {
    int16_t turn;
    LPoint base;
    LRect geometry;
    LPoint origin;
    LRect bounds;
  } cases[] = {
      // 90: Ev = W, Eh = H: base (5010 - 500, 8020 - 300).
      {2, {4510, 7720}, {4510, 8020, 4510, 7720}, {5510, 8020}, {4510, 7720, 4510 + 1256, 7720 + 556}},
      // 180: Ev = H, Eh = W: base (5010 - 150, 8020 - 1000).
      {3, {4860, 7020}, {5160, 8020, 4860, 8020}, {5160, 7020}, {4860, 7020, 4860 + 556, 7020 + 1256}},
      {4, {4510, 7720}, {5510, 7720, 5510, 8020}, {4510, 7720}, {4510, 7720, 4510 + 1256, 7720 + 556}},
      {0, {4510, 7720}, {5510, 7720, 5510, 8020}, {4510, 7720}, {4510, 7720, 4510 + 1256, 7720 + 556}},
  };
  for (const auto& c : cases) {
    const int16_t index = Text(1000, 300, 200);
    ASSERT_EQ(PlaceTurnedText(index, c.turn, {10, 20}, {-50, -100}, {5000, 8000}), kStatusOK);
    const ObjectRecord* r = ObjectRecordAt(harness().objectList(), index);
    EXPECT_EQ(+r->geometry.top, +c.geometry.top) << c.turn;
    EXPECT_EQ(+r->geometry.left, +c.geometry.left) << c.turn;
    EXPECT_EQ(+r->geometry.bottom, +c.geometry.bottom) << c.turn;
    EXPECT_EQ(+r->geometry.right, +c.geometry.right) << c.turn;
    EXPECT_EQ(+r->origin.v, +c.origin.v) << c.turn;
    EXPECT_EQ(+r->origin.h, +c.origin.h) << c.turn;
    EXPECT_EQ(+r->bounds.top, +c.bounds.top) << c.turn;
    EXPECT_EQ(+r->bounds.left, +c.bounds.left) << c.turn;
    // The bounds start at the base but reach 256 units, one point, past the box at the bottom and
    // the right: 1000 becomes 1256 and 300 becomes 556.
    EXPECT_EQ(+r->bounds.bottom, +c.bounds.bottom) << c.turn;
    EXPECT_EQ(+r->bounds.right, +c.bounds.right) << c.turn;
    EXPECT_EQ(r->flags & 0x42, 0x42u) << c.turn;
  }
}

}  // namespace

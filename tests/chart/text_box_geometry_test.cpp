// Turned chart texts are drawn in the box the engine placed them in: the corners and transform
// the drawing takes (through the text box routines the program installs) against the placed
// bounds, for quarter-turned labels, labels at a free angle and axis titles beside their labels.
#include "chart/text_box_geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "chart/axis_record.h"
#include "chart/chart_settings_store.h"
#include "chart/chart_text_object.h"
#include "chart/current_chart.h"
#include "chart/element_labels.h"
#include "chart/engine/axis_label_sides.h"
#include "objects/chart_text_record.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "objects/text_box_corners.h"
#include "objects/text_object.h"
#include "tests/fakes/chart/chart_harness.h"

namespace {

using pwfake::HarnessChart;
using pwfake::RecordBytes;

constexpr LRect kColumn{25600, 5120, 51200, 10240};  // T, L, B, R

// The box as the drawing works it out: the record, its measured text, corners and transform.
struct DrawnBox {
  LRect extent;  // of the four corners
  int32_t a, b, c, d;
  LPoint offset;
};

class TextBoxGeometry : public pwfake::ChartHarnessTest {
 protected:
  void Make() {
    HarnessChart chart;
    chart.id = 1;
    chart.type = 2;
    chart.frame = {25600, 25600, 76800, 128000};
    ASSERT_EQ(harness().MakeChart(chart), kStatusOK);
  }
  int16_t Text(const char16_t* text, int16_t points = 12) {
    Handle list = harness().objectList();
    const int16_t i = SetObjectKindAndProc(nullptr, list, kKindChartText, ObjectProcId(ChartTextObjectProc));
    EXPECT_GE(i, 0);
    ObjectRecordAt(list, i)->attributes[2] = uint8_t(points);
    EXPECT_EQ(SetObjectText(list, text, i, 0), kStatusOK);
    return i;
  }
  ObjectRecord Object(int16_t i) { return *ObjectRecordAt(harness().objectList(), i); }
  DrawnBox Drawn(int16_t i) {
    const ObjectRecord r = Object(i);
    Handle layout = GetObjectTextMetrics(&r);
    EXPECT_NE(layout, nullptr);
    TextTransformRecord t;
    FillTextTransformRecord(nullptr, &r, &t, layout);
    if (layout) pwml_DisposeHandle(layout);
    ComputeTextBoxCorners(&t);
    ComputeTextBoxTransform(&t);
    DrawnBox box{{t.corners[0].v, t.corners[0].h, t.corners[0].v, t.corners[0].h}, t.a, t.b, t.c, t.d, t.offset};
    // Copied out: the record is packed.
    for (const LPoint p : t.corners) {
      box.extent.top = std::min(box.extent.top, p.v), box.extent.bottom = std::max(box.extent.bottom, p.v);
      box.extent.left = std::min(box.extent.left, p.h), box.extent.right = std::max(box.extent.right, p.h);
    }
    return box;
  }
  static LabelRecord Label(int8_t position, int16_t orientation) {
    LabelRecord label{};
    label.position = position;
    label.orientation = orientation;
    label.flags = kLabelOrientationValid;
    return label;
  }
};

// Within slack units: a free angle's placed corners are each rounded on their own.
void ExpectSameRect(const LRect& drawn, const LRect& placed, const std::string& what, int32_t slack = 0) {
  EXPECT_NEAR(drawn.top, placed.top, slack) << what;
  EXPECT_NEAR(drawn.left, placed.left, slack) << what;
  EXPECT_NEAR(drawn.bottom, placed.bottom, slack) << what;
  EXPECT_NEAR(drawn.right, placed.right, slack) << what;
}

// Every turned code against every side of its element: the drawn box is the placed bounds, and
// the text's reading direction is the code's (2 down the page, 3 leftwards, 4 up the page).
TEST_F(TextBoxGeometry, AQuarterTurnedLabelIsDrawnInItsPlacedBounds) {
  Make();
  const struct {
    int16_t code;
    int32_t a, b, c, d;
  } codes[] = {{2, 0, 256, -256, 0}, {3, -256, 0, 0, -256}, {4, 0, -256, 256, 0}};
  for (const auto& code : codes)
    for (int16_t kind : {kElementEndTop, kElementEndLeft, kElementEndBottom, kElementEndRight})
      for (int8_t position : {5, 3}) {
        const std::string what = "code " + std::to_string(code.code) + " kind " + std::to_string(kind) +
                                 " position " + std::to_string(position);
        const int16_t i = Text(u"Label");
        const LabelRecord label = Label(position, code.code);
        ASSERT_EQ(MakeElementLabel(i, &kColumn, kind, &label), kStatusOK) << what;
        const ObjectRecord r = Object(i);
        ASSERT_EQ(r.flags & kLabelTurnedFlags, kLabelTurnedFlags) << what;
        const DrawnBox box = Drawn(i);
        ExpectSameRect(box.extent, r.bounds, what);
        EXPECT_EQ(std::make_tuple(box.a, box.b, box.c, box.d), std::make_tuple(code.a, code.b, code.c, code.d))
            << what;
        EXPECT_EQ(box.offset.v, r.geometry.top) << what;
        EXPECT_EQ(box.offset.h, r.geometry.left) << what;
      }
}

// A free angle reads along its angle, anticlockwise on the page, in a box of the text's size.
TEST_F(TextBoxGeometry, AFreeAngleLabelReadsAlongItsAngle) {
  Make();
  for (int16_t degrees : {30, 90, 135, 300}) {
    const int16_t i = Text(u"Angled");
    const int32_t w = Object(i).geometry.right, h = Object(i).geometry.bottom;
    const LabelRecord label = Label(5, int16_t(100 + degrees));
    ASSERT_EQ(MakeElementLabel(i, &kColumn, kElementEndTop, &label), kStatusOK) << degrees;
    const ObjectRecord r = Object(i);
    const DrawnBox box = Drawn(i);
    ExpectSameRect(box.extent, r.bounds, std::to_string(degrees), 4);
    const double theta = degrees * M_PI / 180;
    // Turned by 180 degrees when it would read backwards.
    const double flip = std::cos(theta) < -1e-9 || (std::fabs(std::cos(theta)) <= 1e-9 && std::sin(theta) < 0) ? -1 : 1;
    EXPECT_NEAR(box.a, flip * 256 * std::cos(theta), 1.0) << degrees;
    EXPECT_NEAR(box.b, -flip * 256 * std::sin(theta), 1.0) << degrees;
    EXPECT_NEAR((double(box.a) * box.d - double(box.b) * box.c) / 65536, 1.0, 0.02) << degrees << ": turned, never mirrored";
    const double across = std::hypot(double(r.origin.v) - r.geometry.top, double(r.origin.h) - r.geometry.left);
    EXPECT_NEAR(across, h, 2) << degrees;
    const double along = std::hypot(double(r.geometry.bottom) - r.geometry.top, double(r.geometry.right) - r.geometry.left);
    EXPECT_NEAR(along, w, 2) << degrees;
  }
}

// A sheared box (a text laid on a plane seen at a slant) keeps the text's size: unit length
// along its top edge and unit height across it; a box of no length reads level.
TEST(TextBoxTransform, ShearedAndDegenerateBoxes) {
  const struct {
    LPoint topLeft, topRight, bottomLeft;
    int32_t a, b, c, d;
    LPoint bottomRight;
  } rows[] = {
      {{0, 0}, {0, 1000}, {500, 300}, 256, 0, 154, 256, {500, 1300}},
      {{0, 0}, {-600, 800}, {300, 400}, 205, -154, 213, 160, {-300, 1200}},
      {{100, 100}, {100, 100}, {100, 100}, 256, 0, 0, 256, {100, 100}},
      {{100, 100}, {100, 900}, {100, 500}, 256, 0, 0, 256, {100, 1300}},  // flat: straight down
  };
  for (const auto& row : rows) {
    TextTransformRecord t{};
    t.geometryTopLeft = row.topLeft;
    t.geometryBottomRight = row.topRight;
    t.origin = row.bottomLeft;
    ChartTextBoxTransform(&t);
    ChartTextBoxCorners(&t);
    // Copied out of the packed record before they are compared.
    const int32_t a = t.a, b = t.b, c = t.c, d = t.d;
    const LPoint offset = t.offset, corner = t.corners[2], last = t.corners[3];
    EXPECT_EQ(std::make_tuple(a, b, c, d), std::make_tuple(row.a, row.b, row.c, row.d))
        << row.topRight.v << "," << row.topRight.h;
    EXPECT_EQ(offset.v, row.topLeft.v);
    EXPECT_EQ(offset.h, row.topLeft.h);
    EXPECT_EQ(corner.v, row.bottomRight.v);
    EXPECT_EQ(corner.h, row.bottomRight.h);
    EXPECT_EQ(last.v, row.bottomLeft.v);
    EXPECT_EQ(last.h, row.bottomLeft.h);
  }
}

// The value axis's title in automatic orientation stands upright beside the value labels, read
// upwards, and is drawn where it was placed: its drawn box lies left of every tick label. A
// category axis's title in automatic orientation stays level.
TEST_F(TextBoxGeometry, AnAutomaticValueAxisTitleIsDrawnUprightBesideTheValueLabels) {
  Make();
  Handle list = harness().objectList();
  // The value axis's tick labels, a column of numbers left of the frame.
  LRect labels{};
  for (int n = 0; n < 5; ++n) {
    const int16_t i = Text(n % 2 ? u"1000" : u"10");
    ObjectRecord* r = ObjectRecordAt(list, i);
    const int32_t w = r->geometry.right, h = r->geometry.bottom;
    r->geometry = {30000 + n * 10000, 25088 - w, 30000 + n * 10000 + h, 25088};
    r->bounds = r->geometry;
    ASSERT_EQ(SetElementInfo(i, -44, 1, 0), kStatusOK);
    labels = n == 0 ? r->bounds : LRect{std::min(labels.top, r->bounds.top), std::min(labels.left, r->bounds.left),
                                       std::max(labels.bottom, r->bounds.bottom), std::max(labels.right, r->bounds.right)};
  }
  for (int16_t axis : {1, 3}) {
    RecordBytes title(184);
    title.I16(40, 'S').I16(42, 'a').I16(44, 'l').I16(46, 'e').I16(48, 's').U8(2, 18).U8(3, 1);  // bold 18
    ASSERT_EQ(harness().PutRecord(kAxisTitleRecordId, axis, 0, title), kStatusOK);
    ASSERT_EQ(harness().PutRecord(kAxisRecordId, axis, 0, RecordBytes(216).U32(32, axis == 1 ? kAxisLabelKind4 : 0)),
              kStatusOK);
    ASSERT_EQ(harness().PutRecord(kAxisLabelInfoRecordId, axis, 0, RecordBytes(40).I16(4, 5)), kStatusOK);
  }
  ASSERT_EQ(MakeAxisTitles(), kStatusOK);
  int titles = 0;
  for (int16_t i = ObjectListHeaderOf(list)->head; i >= 0; i = ObjectRecordAt(list, i)->next) {
    const ObjectRecord r = Object(i);
    if (r.elementId != kAxisTitleRecordId) continue;
    ++titles;
    if (r.chartId == 3) {
      EXPECT_EQ(r.flags & kObjFreeTransform, 0u) << "the category title reads level";
      EXPECT_GT(r.bounds.right - r.bounds.left, r.bounds.bottom - r.bounds.top);
      continue;
    }
    ASSERT_NE(r.flags & kObjFreeTransform, 0u) << "the value title is turned";
    const DrawnBox box = Drawn(i);
    ExpectSameRect(box.extent, r.bounds, "the value axis title");
    EXPECT_EQ(std::make_tuple(box.a, box.b), std::make_tuple(0, -256)) << "read upwards";
    EXPECT_GT(box.extent.bottom - box.extent.top, box.extent.right - box.extent.left) << "taller than wide";
    EXPECT_LE(box.extent.right, labels.left - 512) << "left of the value labels, a margin apart";
  }
  EXPECT_EQ(titles, 2);
}

}  // namespace

// Element labels placed against their element, axis titles, the drawing order of tagged objects,
// bar label room and the placement of labels along lines.
#include "chart/element_labels.h"

#include <gtest/gtest.h>

#include <vector>

#include "chart/chart_settings_store.h"
#include "chart/chart_text_object.h"
#include "chart/current_chart.h"
#include "chart/label_placement.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "tests/fakes/chart/chart_harness.h"

namespace {

using pwfake::HarnessChart;
using pwfake::RecordBytes;

// Checks where labels and axis titles land relative to an element or the chart frame, together
// with object order, bar label room and labels along lines. A test makes a chart, gets the index
// of a measured text object from Text, lets a placement function rewrite that object's record, and
// reads the record back through Object. Expected coordinates are built from the measured width and
// height, not from fixed font sizes. The rectangle here serves most placement tests; its centre is
// at v 38400, h 7680.
constexpr LRect kColumn{25600, 5120, 51200, 10240};  // T, L, B, R

class ElementLabels : public pwfake::ChartHarnessTest {
 protected:
  void Make(int16_t type = 2) {
    HarnessChart chart;
    chart.id = ++lastId_;
    chart.type = type;
    chart.frame = {25600, 25600, 76800, 128000};
    ASSERT_EQ(harness().MakeChart(chart), kStatusOK);
  }
  // A text object of the chart with its measured text.
  int16_t Text(const char16_t* text = u"8") {
    Handle list = harness().objectList();
    const int16_t i = SetObjectKindAndProc(nullptr, list, kKindChartText, ObjectProcId(ChartTextObjectProc));
    EXPECT_GE(i, 0);
    // The size is set before the text because SetObjectText measures it. A fresh object's geometry
    // starts at 0, so its right and bottom are the text's width and height until a label is
    // placed; tests read them first.
    ObjectRecordAt(list, i)->attributes[2] = 12;  // points
    EXPECT_EQ(SetObjectText(list, text, i, 0), kStatusOK);
    return i;
  }
  ObjectRecord& Object(int16_t i) { return *ObjectRecordAt(harness().objectList(), i); }
  static LabelRecord Label(int8_t position, int16_t orientation) {
    LabelRecord label{};
    label.position = position;
    label.orientation = orientation;
    // Without this flag the orientation is ignored and oldOrientation is used instead.
    label.flags = kLabelOrientationValid;
    return label;
  }
  int16_t lastId_ = 0;
};

TEST_F(ElementLabels, AnUprightLabelOfAColumnByPosition) {
  Make();
  const int16_t i = Text();
  const int32_t w = Object(i).geometry.right, h = Object(i).geometry.bottom;
  ASSERT_GT(w, 0);
  ASSERT_GT(h, 0);
  // The margin to an edge is 512 units. From the top at 25600 that gives 25600 - 512 = 25088
  // outside and 26112 inside; from the base at 51200 it gives 50688. Position 20 is placed like
  // position 0.
  const struct {
    int8_t position;
    int32_t top, bottom;
  } rows[] = {
      {5, 25088 - h, 25088},             // outside the end
      {4, 26112, 26112 + h},             // inside the end
      {3, 38400 - h / 2, 38400 - h / 2 + h},
      {0, 50688 - h, 50688},             // inside the base
      {20, 50688 - h, 50688},
  };
  for (const auto& row : rows) {
    const LabelRecord label = Label(row.position, 1);
    ASSERT_EQ(MakeElementLabel(i, &kColumn, kElementEndTop, &label), kStatusOK);
    const ObjectRecord& r = Object(i);
    EXPECT_EQ(r.geometry.left, 7680 - w / 2) << int(row.position);
    // The right edge is the left edge plus w, not the centre plus w / 2, so an odd width loses
    // nothing to the division.
    EXPECT_EQ(r.geometry.right, 7680 - w / 2 + w);
    EXPECT_EQ(r.geometry.top, row.top) << int(row.position);
    EXPECT_EQ(r.geometry.bottom, row.bottom) << int(row.position);
    EXPECT_EQ(r.attributes[kLabelJustificationAt], 2);
    EXPECT_EQ(r.rotation, 4) << "an upright label of a column";
    EXPECT_EQ(r.bounds.top, row.top);
  }
}

TEST_F(ElementLabels, ALabelTallerThanItsColumnGoesAboveItButNotInAStackedChart) {
  const LRect low{25600, 5120, 27648, 10240};  // 2048 units tall
  for (int16_t type : {2, 18}) {
    Make(type);
    const int16_t i = Text();
    const int32_t h = Object(i).geometry.bottom;
    // Guards the premise: a text no taller than the column would not test the move above it.
    ASSERT_GT(h, 2048);
    const LabelRecord label = Label(4, 1);
    ASSERT_EQ(MakeElementLabel(i, &low, kElementEndTop, &label), kStatusOK);
    // Type 18 is the stacked chart: its label stays inside, starting at 25600 + 512 although it
    // does not fit. In type 2 the label ends 512 above the column instead.
    EXPECT_EQ(Object(i).geometry.bottom, type == 18 ? 26112 + h : 25600 - 512) << type;
  }
}

TEST_F(ElementLabels, OtherKindsAndCodes) {
  Make();
  const int16_t i = Text();
  const int32_t w = Object(i).geometry.right, h = Object(i).geometry.bottom;
  const int32_t T = kColumn.top, L = kColumn.left, B = kColumn.bottom, R = kColumn.right;
  const int32_t cx = (L + R) / 2, cy = (T + B) / 2, M = 512;
  // A turned label's geometry is not a box but a segment of length w in reading direction, so two
  // sides are equal and top or left may be the larger one. Code 2 runs down, code 3 to the left
  // and code 4 up, and the origin lies h to the side of the segment's start. Kinds 0 to 3 measure
  // from the top, left, bottom and right edge.
  const struct {
    int16_t kind, code;
    int8_t position;
    LRect geometry;
    LPoint origin;
    uint8_t j;
  } rows[] = {
      // Turned a quarter (reading downwards and upwards), upside down; each kind's own end.
      {0, 2, 5, {T - M - w, cx + h / 2, T - M, cx + h / 2}, {T - M - w, cx + h / 2 - h}, 4},
      {0, 3, 4, {T + M + h, cx - w / 2 + w, T + M + h, cx - w / 2}, {T + M, cx - w / 2 + w}, 2},
      {0, 4, 5, {T - M, cx - h / 2, T - M - w, cx - h / 2}, {T - M, cx - h / 2 + h}, 1},
      {1, 2, 5, {(T + B + w) / 2 - w, L - M, (T + B + w) / 2, L - M}, {(T + B + w) / 2 - w, L - M - h}, 2},
      {1, 3, 3, {(T + B + h) / 2, (L + R + w) / 2, (T + B + h) / 2, (L + R + w) / 2 - w},
       {(T + B + h) / 2 - h, (L + R + w) / 2}, 2},
      {2, 2, 5, {B + M, cx + h / 2, B + M + w, cx + h / 2}, {B + M, cx + h / 2 - h}, 1},
      {2, 4, 4, {B - M, cx - h / 2, B - M - w, cx - h / 2}, {B - M, cx - h / 2 + h}, 1},
      {3, 4, 5, {(T + B + w) / 2, R + M, (T + B + w) / 2 - w, R + M}, {(T + B + w) / 2, R + M + h}, 2},
      {3, 3, 5, {(T + B + h) / 2, R + M + w, (T + B + h) / 2, R + M}, {(T + B + h) / 2 - h, R + M + w}, 4},
  };
  for (const auto& row : rows) {
    const LabelRecord label = Label(row.position, row.code);
    ASSERT_EQ(MakeElementLabel(i, &kColumn, row.kind, &label), kStatusOK);
    const ObjectRecord& r = Object(i);
    const LRect& g = r.geometry;
    // Compared as one list, so a failure prints all six numbers together.
    EXPECT_EQ((std::vector<int32_t>{g.top, g.left, g.bottom, g.right, r.origin.v, r.origin.h}),
              (std::vector<int32_t>{row.geometry.top, row.geometry.left, row.geometry.bottom, row.geometry.right,
                                    row.origin.v, row.origin.h}))
        << "kind " << row.kind << " code " << row.code;
    EXPECT_EQ(r.attributes[kLabelJustificationAt], row.j) << "kind " << row.kind << " code " << row.code;
    EXPECT_EQ(r.flags & kLabelTurnedFlags, kLabelTurnedFlags);
    EXPECT_EQ(r.rotation, row.code);
  }
  (void)cy;
}

TEST_F(ElementLabels, KindFourAndTheLabelsOfDownwardColumns) {
  Make();
  const int16_t i = Text();
  const int32_t w = Object(i).geometry.right;
  LabelRecord label = Label(4, 3);
  ASSERT_EQ(MakeElementLabel(i, &kColumn, kElementNoDirection, &label), kStatusOK);
  const LRect& g = Object(i).geometry;
  // A square of 1024 units about the column's centre, 38400 and 7680 each plus and minus 512,
  // whatever the size of the text.
  EXPECT_EQ((std::vector<int32_t>{g.top, g.left, g.bottom, g.right}),
            (std::vector<int32_t>{38400 - 512, 7168, 38400 + 512, 8192}));
  EXPECT_EQ(Object(i).attributes[kLabelJustificationAt], 1);

  // A downward column's upright label is centred whatever its record says; the old orientation
  // of a record without the valid flag is taken.
  label = Label(4, 0);
  label.flags = 0;
  label.oldOrientation = 1;
  // A justification of 4 that must be replaced by 2, the centred one.
  label.textFormat[kLabelJustificationAt] = 4;
  ASSERT_EQ(MakeElementLabel(i, &kColumn, kElementEndBottom, &label), kStatusOK);
  EXPECT_EQ(Object(i).attributes[kLabelJustificationAt], 2);
  EXPECT_EQ(Object(i).geometry.left, 7680 - w / 2);
  // Position 4 is inside the end, which for a downward column is the bottom edge.
  EXPECT_EQ(Object(i).geometry.bottom, 51200 - 512);
}

TEST_F(ElementLabels, AFreeAngleLabelLiesBeyondTheEndOfItsElement) {
  Make();
  const int16_t i = Text();
  // An orientation of 145 is past the codes 1 to 4 and is taken as a free angle. Its exact corners
  // are not checked, just the flag and that the bounds end no lower than the column's top.
  const LabelRecord label = Label(5, 145);
  ASSERT_EQ(MakeElementLabel(i, &kColumn, kElementEndTop, &label), kStatusOK);
  const ObjectRecord& r = Object(i);
  EXPECT_NE(r.flags & kLabelFreeAngleFlag, 0u);
  EXPECT_LE(r.bounds.bottom, kColumn.top) << "above the column's end";
}

TEST_F(ElementLabels, TitleSides) {
  const struct {
    int16_t axis;
    int16_t plain, opposite;
  } rows[] = {{1, 1, 3}, {2, 1, 3}, {3, 2, 0}, {4, 2, 0}};
  for (const auto& row : rows) {
    EXPECT_EQ(AxisTitleSide(row.axis, false), row.plain) << row.axis;
    EXPECT_EQ(AxisTitleSide(row.axis, true), row.opposite) << row.axis;
  }
  AxisRecord axis{};
  AxisLabelInfo info{};
  EXPECT_FALSE(AxisTitleOpposite(&axis, &info));
  info.flags = kTitleOppositeSide;
  EXPECT_TRUE(AxisTitleOpposite(&axis, &info));
  info.flags = kTitleSideFromAxis | kTitleOppositeSide;  // the axis flag decides
  EXPECT_FALSE(AxisTitleOpposite(&axis, &info));
  axis.flags = kAxisTitleSideFlag;
  EXPECT_TRUE(AxisTitleOpposite(&axis, &info));
}

TEST_F(ElementLabels, TitlesOfAxesWithoutTickLabelsStandOutsideTheChartFrame) {
  Make();
  const LRect frame = CurrentChart().entry.frame;
  for (int16_t axis : {1, 3}) {
    RecordBytes title(184);
    // The text starts at offset 40 as 16-bit characters; the zeros after it end it.
    title.I16(40, 'T').I16(42, 'x');
    ASSERT_EQ(harness().PutRecord(kAxisTitleRecordId, axis, 0, title), kStatusOK);
    ASSERT_EQ(harness().PutRecord(kAxisRecordId, axis, 0, RecordBytes(216).U32(32, axis == 1 ? 4 : 0)), kStatusOK);
  }
  // Axis 2 has a record but no title text: nothing is made for it.
  ASSERT_EQ(harness().PutRecord(kAxisRecordId, 2, 0, RecordBytes(216)), kStatusOK);
  ASSERT_EQ(MakeAxisTitles(), kStatusOK);
  Handle list = harness().objectList();
  // Two titles for three axis records show that axis 2 got none. The loop below relies on this, as
  // it takes a title that is not of axis 1 to belong to axis 3.
  ASSERT_EQ(ObjectListHeaderOf(list)->count, 2);
  for (int16_t i = ObjectListHeaderOf(list)->head; i >= 0; i = ObjectRecordAt(list, i)->next) {
    const ObjectRecord& r = *ObjectRecordAt(list, i);
    EXPECT_EQ(r.elementId, kAxisTitleRecordId);
    if (r.chartId == 1) EXPECT_LE(r.bounds.right, frame.left - 512);
    else EXPECT_GE(r.bounds.top, frame.bottom + 512);
  }
}

TEST_F(ElementLabels, TaggedObjectsMoveToEitherEndInTheirOrder) {
  Make();
  Handle list = harness().objectList();
  for (int16_t tag : {5, 45, 7, -45, 9}) {
    const int16_t i = SetObjectKindAndProc(nullptr, list, kKindRect, ObjectProcId(BaseObjectProc));
    SetElementInfo(i, tag, 0, 0);
  }
  const auto tags = [&] {
    std::vector<int16_t> out;
    for (int16_t i = ObjectListHeaderOf(list)->head; i >= 0; i = ObjectRecordAt(list, i)->next)
      out.push_back(ObjectRecordAt(list, i)->elementId);
    return out;
  };
  // No object has tag 12; that is a success and changes nothing.
  ASSERT_EQ(BringTaggedObjectsToFront(12), kStatusOK);
  EXPECT_EQ(tags(), (std::vector<int16_t>{5, 45, 7, -45, 9}));
  ASSERT_EQ(BringTaggedObjectsToFront(45), kStatusOK);
  // The tag matches with either sign, so 45 and -45 both move, keeping their order. The front is
  // the end of the list and the back its head.
  EXPECT_EQ(tags(), (std::vector<int16_t>{5, 7, 9, 45, -45}));
  ASSERT_EQ(SendTaggedObjectsToBack(9), kStatusOK);
  EXPECT_EQ(tags(), (std::vector<int16_t>{9, 5, 7, 45, -45}));
}

TEST_F(ElementLabels, BarLabelRoom) {
  AxisRecord axis{};
  axis.scale = 1000;
  // With selectors 0 and 1 the room is the distance between the bars times the scale, less a
  // margin of 512 at both ends: (4 - 1) * 1000 - 1024 = 1976. Outside, 50 percent is added first:
  // 3000 * 1.5 = 4500. The last row uses the axis coordinates, 8000 - 2000 = 6000.
  const struct {
    int16_t first, second;
    int32_t from, to;  // bar positions, whole units
    int8_t position;
    int32_t room;
  } rows[] = {
      {0, 1, 1, 4, 4, 3000 - 1024},
      {2, 3, 1, 4, 5, 4500 - 1024},  // outside: widened by the sizing percentage 50
      {0, 1, 1, 2, 4, 0},            // 1000 units leave no room
      {1, 1, 1, 4, 5, 0},            // not the plain case, outside
      {1, 1, 1, 4, 4, 6000 - 1024},  // the axis coordinates
  };
  for (const auto& row : rows) {
    BarLabelContext c;
    c.firstSelector = row.first;
    c.secondSelector = row.second;
    c.sizing[0] = 50;
    // Bar positions are fixed-point numbers with the whole units in the upper 16 bits.
    c.barPosition[0] = row.from << 16;
    c.barPosition[1] = row.to << 16;
    c.axis = &axis;
    c.axisCoordinate[0] = 2000;
    c.axisCoordinate[1] = 8000;
    c.labelPosition = row.position;
    BarLabelRoom(&c);
    EXPECT_EQ(c.labelRoom, row.room) << row.first << row.second << int(row.position);
  }
}

TEST_F(ElementLabels, PointsTurnAboutAPivot) {
  // The last two arguments are the sine and the cosine, so 1, 0 is a quarter turn, which takes h
  // 10 to v 10. Points are given as v, h.
  EXPECT_EQ(RotatePointAbout({0, 10}, {0, 0}, 1, 0).v, 10);
  EXPECT_EQ(RotatePointAbout({0, 10}, {0, 0}, 1, 0).h, 0);
  const LPoint p = RotatePointAbout({100, 300}, {100, 200}, 0, -1);  // half a turn
  EXPECT_EQ(p.v, 100);
  EXPECT_EQ(p.h, 100);

  // A segment grows at its end by whole points along its direction; one of no length stays.
  LPoint end{0, 2560};
  ExtendSegment({0, 0}, &end, 2560);
  EXPECT_EQ(end.h, 5120);
  EXPECT_EQ(end.v, 0);
  LPoint same{100, 100};
  // With no length there is no direction to grow in, so the end point must come back unchanged.
  ExtendSegment({100, 100}, &same, 512);
  EXPECT_EQ(same.h, 100);
}

TEST_F(ElementLabels, ALabelAlongALineToTheLeftIsTurnedToReadLeftToRight) {
  Make();
  const int16_t i = Text();
  const int32_t w = Object(i).geometry.right;
  ASSERT_EQ(PlaceLabelAlongLine(i, {1000, 5000}, {1000, 9000}, 0, 0), kStatusOK);
  EXPECT_EQ(Object(i).geometry.left, 5000) << "starts at the from point";
  EXPECT_EQ(Object(i).geometry.right, 5000 + w);

  const int16_t j = Text();
  // The line runs left from 5000 to 1000. Text following it would be upside down, so the label is
  // turned and its right edge, not its left, sits at the from point.
  ASSERT_EQ(PlaceLabelAlongLine(j, {1000, 5000}, {1000, 1000}, 0, 0), kStatusOK);
  EXPECT_EQ(Object(j).geometry.right, 5000) << "ends at the from point";
  EXPECT_EQ(Object(j).geometry.left, 5000 - w) << "still reads left to right";

  // A line of no length: upright at the from point.
  const int16_t k = Text();
  ASSERT_EQ(PlaceLabelAtAngle(k, {2000, 3000}, {2000, 3000}, 512, 0, 0), kStatusOK);
  EXPECT_EQ(Object(k).geometry.left, 3000);
  // The geometry is a segment of no height, as with the turned labels above.
  EXPECT_EQ(Object(k).geometry.top, Object(k).geometry.bottom);
}

}  // namespace

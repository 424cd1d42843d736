// Axis labels placed against each other: fixed modes of 1 and automatic labels that fit stay,
// overlapping automatic labels are turned, and axis 5's kind needs axis 5.
#include "chart/axis_label_placement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "chart/engine/axis_label_sides.h"
#include "chart/engine/axis_mapping.h"
#include "chart/engine/axis_scale.h"
#include "chart/engine/tick_lists.h"
#include "chart/tick_labels.h"
#include "objects/object_list.h"
#include "tests/chart/engine/axis_fixture.h"

namespace {

using pwfake::HarnessChart;
using pwfake::RecordBytes;
using pwtest::AxisBytes;

// One object of the list as it stood when Labels read it. The values are copies, so a snapshot
// taken before PlaceAxisLabels still holds the old places afterwards. The axis comes from the
// record's chartId, which for these label objects carries the axis number.
struct Placed {
  int16_t id, axis;
  LRect bounds;
  uint16_t rotation;
};

// Each test calls Make to build a chart with its labels, takes Labels as a snapshot, runs
// PlaceAxisLabels and compares a second snapshot with the first.
class AxisLabelPlacement : public pwfake::ChartHarnessTest {
 protected:
  // Labels of axes 1 and 3 with the given modes; categories of the given text.
  void Make(int16_t points, const std::u16string& name, int16_t mode1, int16_t mode3, int16_t type = 2) {
    HarnessChart chart;
    // A fresh id for each chart, since a test may call Make several times.
    chart.id = ++lastId_;
    chart.type = type;
    chart.seriesCount = 1;
    chart.pointCount = points;
    // Top, left, bottom, right: 51200 is the frame's lower edge, which the turning test compares
    // label tops with.
    chart.frame = {0, 0, 51200, 76800};
    chart.values.assign(1, std::vector<double>(size_t(points), 1.0));
    for (int16_t p = 0; p < points; ++p) chart.categories.push_back(name);
    ASSERT_EQ(harness().MakeChart(chart), kStatusOK);
    for (int16_t id : {kValueLabelRecordId, kCategoryLabelRecordId})
      for (int16_t axis : {1, 3}) Put(id, axis, RecordBytes(48).U8(2, 12));
    // The mode sits at byte 6 of the label info record, the field read back below as
    // labelOrientation: 1 is a fixed mode, 5 the automatic one.
    Put(kAxisLabelInfoRecordId, 1, RecordBytes(40).I16(6, mode1));
    Put(kAxisLabelInfoRecordId, 3, RecordBytes(40).I16(6, mode3));
    Put(kAxisRecordId, 1, AxisBytes({.start = 0, .end = 10, .step = 2, .flags = kAxisValue}));
    Put(kAxisRecordId, 3, AxisBytes({.start = 0, .end = double(points), .step = 1}));
    // The axis records must be stored by now: the tick lists, the scaling and then the label
    // objects are made in this order.
    ASSERT_EQ(BuildAllTickLists(), kStatusOK);
    ASSERT_EQ(ScaleAxes(), kStatusOK);
    ASSERT_EQ(MakeAxisTickLabels(0), kStatusOK);
  }
  void Put(int16_t id, int16_t sub, const RecordBytes& r) {
    ASSERT_EQ(harness().PutRecord(id, sub, 0, r), kStatusOK);
  }
  std::vector<Placed> Labels() {
    std::vector<Placed> out;
    Handle list = harness().objectList();
    // Follows the list's own links from the head; a negative index ends it, so an empty list gives
    // an empty vector.
    for (int16_t i = ObjectListHeaderOf(list)->head; i >= 0; i = ObjectRecordAt(list, i)->next) {
      const ObjectRecord& r = *ObjectRecordAt(list, i);
      out.push_back({r.elementId, r.chartId, r.bounds, r.rotation});
    }
    return out;
  }
  // Compares by position in the list, bounds and rotation only; id and axis are left out.
  static bool Same(const std::vector<Placed>& a, const std::vector<Placed>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (a[i].bounds.top != b[i].bounds.top || a[i].bounds.left != b[i].bounds.left ||
          a[i].bounds.bottom != b[i].bounds.bottom || a[i].bounds.right != b[i].bounds.right ||
          a[i].rotation != b[i].rotation)
        return false;
    return true;
  }
  int16_t lastId_ = 0;
};

TEST_F(AxisLabelPlacement, ModesOfOneAndAutomaticLabelsThatFitStay) {
  struct Case {
    const char* what;
    int16_t points;
    std::u16string name;
    int16_t mode1, mode3;
  };
  const Case cases[] = {{"all modes 1", 12, u"A long category name", 1, 1},
                        {"automatic, no overlap", 3, u"cat", 5, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Make(c.points, c.name, c.mode1, c.mode3);
    const std::vector<Placed> before = Labels();
    // Two empty snapshots would compare equal and prove nothing.
    ASSERT_FALSE(before.empty());
    ASSERT_EQ(PlaceAxisLabels(0, 5), kStatusOK);
    EXPECT_TRUE(Same(before, Labels()));
  }
}

TEST_F(AxisLabelPlacement, OverlappingAutomaticLabelsAreTurned) {
  Make(12, u"A long category name", 1, 5);
  const std::vector<Placed> before = Labels();
  ASSERT_EQ(PlaceAxisLabels(0, 2), kStatusOK);
  const std::vector<Placed> after = Labels();
  // The loop below pairs labels by index, which needs equal counts.
  ASSERT_EQ(before.size(), after.size());
  int turned = 0;
  for (size_t i = 0; i < after.size(); ++i) {
    if (after[i].axis != 3) {
      EXPECT_TRUE(Same({before[i]}, {after[i]}));
      continue;
    }
    EXPECT_EQ(after[i].rotation, kPlacementOverlapping);
    EXPECT_GE(int32_t(after[i].bounds.top), 51200);  // still below the frame
    ++turned;
  }
  // One label for each of the 12 points; the count also fails if the loop met no label of axis 3.
  EXPECT_EQ(turned, 12);
  // Its own mode stays automatic.
  AxisLabelInfo info{};
  ASSERT_EQ(GetChartRecord(kAxisLabelInfoRecordId, 3, 0, &info, sizeof info), kStatusOK);
  EXPECT_EQ(info.labelOrientation, kPlacementAutomatic);
}

TEST_F(AxisLabelPlacement, AxisFiveKindIsSkippedWithoutAxisFive) {
  for (const int16_t type : {2, 50}) {
    SCOPED_TRACE(type);
    Make(3, u"cat", 1, 1, type);
    Handle list = harness().objectList();
    for (int16_t k = 0; k < 2; ++k) {
      // Both rectangles get the same bounds, so they overlap entirely.
      const int16_t i = SetObjectKindAndProc(nullptr, list, kKindRect, 0);
      ObjectRecordAt(list, i)->bounds = {100, 100, 200, 200};
      ASSERT_EQ(SetElementInfo(i, -242, 5, 0), kStatusOK);
    }
    // Automatic mode for axis 5, while Make stores axis records for 1 and 3 only. An attempt to
    // place these labels therefore shows as a failing status, which type 50 must give and type 2
    // must not.
    Put(kAxisLabelInfoRecordId, 5, RecordBytes(40).I16(6, 5));
    // Two overlapping labels of axis 5's kind: only a type with axis 5 tries to place them.
    const PWStatus s = PlaceAxisLabels(4, 4);
    if (type == 2) EXPECT_EQ(s, kStatusOK);
    else EXPECT_NE(s, kStatusOK);
  }
}

}  // namespace

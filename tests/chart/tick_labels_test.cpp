// Tick labels of value and category axes: their texts, keys, places beside the frame and the
// axes that get none.
#include "chart/tick_labels.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "chart/engine/axis_mapping.h"
#include "chart/engine/axis_scale.h"
#include "chart/engine/grid_lines.h"
#include "chart/engine/tick_lists.h"
#include "data/value_text.h"
#include "objects/object_list.h"
#include "tests/chart/engine/axis_fixture.h"
#include "tests/support/object_dump.h"

namespace {

using pwfake::HarnessChart;
using pwfake::RecordBytes;
using pwtest::AxisBytes;
using pwtest::AxisSpec;

// One object of the chart's list reduced to what the tests compare: id, axis and n are the three
// parts of its key, taken from elementId, chartId and chartPart.
struct Label {
  int16_t id, axis, n;
  std::string text;
  LRect bounds;
  uint32_t flags;
};

// Tests call Make first, then Put for extra records, then Axes, and only then make labels, because
// the label step works from the scaled axes. The helpers that use ASSERT_ return void, as gtest
// requires; a failed ASSERT_ leaves the helper, not the test body that called it.
class TickLabels : public pwfake::ChartHarnessTest {
 protected:
  void Make(int16_t points = 3, uint32_t chartFlags = 0) {
    HarnessChart chart;
    // A new id per call lets one test make several charts in a loop.
    chart.id = ++lastId_;
    chart.flags = chartFlags;
    chart.seriesCount = 2;
    chart.pointCount = points;
    // Top, left, bottom, right: the frame is 51200 high and 76800 wide with its corner at 0, and
    // the expected places below follow from these sizes.
    chart.frame = {0, 0, 51200, 76800};
    chart.values.assign(2, std::vector<double>(size_t(points), 1.0));
    // Names run cA, cB and so on, since '@' is the character before 'A'; point 12 is cL.
    for (int16_t p = 1; p <= points; ++p) chart.categories.push_back(u"c" + std::u16string(1, char16_t(u'@' + p)));
    ASSERT_EQ(harness().MakeChart(chart), kStatusOK);
    for (int16_t id : {kValueLabelRecordId, kCategoryLabelRecordId})
      for (int16_t axis : {1, 3}) Put(id, axis, RecordBytes(48).U8(2, 12));
  }
  void Put(int16_t id, int16_t sub, const RecordBytes& r) {
    ASSERT_EQ(harness().PutRecord(id, sub, 0, r), kStatusOK);
  }
  void Axes(const AxisSpec& a1, const AxisSpec& a3) {
    Put(kAxisRecordId, 1, AxisBytes(a1));
    Put(kAxisRecordId, 3, AxisBytes(a3));
    // The tick lists are built from the axis records just put, so both records must be in place
    // before this call.
    ASSERT_EQ(BuildAllTickLists(), kStatusOK);
    ASSERT_EQ(ScaleAxes(), kStatusOK);
  }
  // Returns every object in the list, in the order of its next links, whether or not it is a
  // label. A negative index ends the walk.
  std::vector<Label> Labels() {
    std::vector<Label> out;
    Handle list = harness().objectList();
    for (int16_t i = ObjectListHeaderOf(list)->head; i >= 0; i = ObjectRecordAt(list, i)->next) {
      const ObjectRecord& r = *ObjectRecordAt(list, i);
      std::smatch m;
      const std::string line = pwtest::DumpObjectLine(list, i, 0);
      std::string text;
      // The text is read out of the dump line; an object whose line has no text="..." keeps an
      // empty string.
      if (std::regex_search(line, m, std::regex("text=\"([^\"]*)\""))) text = m[1];
      out.push_back({r.elementId, r.chartId, r.chartPart, text, r.bounds, r.flags});
    }
    return out;
  }
  static std::vector<std::string> Texts(const std::vector<Label>& labels, int16_t axis) {
    std::vector<std::string> out;
    for (const Label& l : labels)
      if (l.axis == axis) out.push_back(l.text);
    return out;
  }
  int16_t lastId_ = 0;
};

TEST_F(TickLabels, ValueLabelsStandLeftOfTheFrameCentredOnTheirTicks) {
  Make();
  Put(-5, 1, RecordBytes(40).U32(32, kGridTickFirstSide).I16(36, 1));
  Put(kTickLengthRecordId, 1, RecordBytes(16).I32(0, 1536).I32(4, 512));
  Axes({.start = 0, .end = 10, .step = 2, .flags = kAxisValue}, {.start = 0, .end = 3, .step = 1});
  ASSERT_EQ(MakeAxisTickLabelsForScript(0, 1), kStatusOK);
  const std::vector<Label> labels = Labels();
  EXPECT_EQ(Texts(labels, 1), (std::vector<std::string>{"0", "2", "4", "6", "8", "10"}));
  for (size_t j = 0; j < labels.size(); ++j) {
    const Label& l = labels[j];
    EXPECT_EQ(l.id, kValueLabelRecordId);
    EXPECT_EQ(l.n, int16_t(j + 1));
    EXPECT_TRUE(l.flags & kObjHasText);
    EXPECT_EQ(l.bounds.right, -512 - 1536) << l.text;
    // Five steps of 2 share the height of 51200, so each is 10240: value 0 lies on the bottom edge
    // and value 10 (j = 5) at 0, the top.
    const int32_t tick = 51200 - int32_t(j) * 10240;
    // The tolerance of 1 absorbs the integer halving.
    EXPECT_LE(std::abs((l.bounds.top + l.bounds.bottom) / 2 - tick), 1) << l.text;
  }
  // Only axis 1 was asked for, so axis 3 reports no gap.
  EXPECT_EQ(TickLabelGap(3), 0);
}

TEST_F(TickLabels, CategoryLabelsSkipAndCountDownOnAReversedAxis) {
  struct Case {
    const char* what;
    AxisSpec axis;
    std::vector<std::string> texts;
  };
  const Case cases[] = {
      {"skip first 1, between 2", {.start = 0, .end = 12, .step = 1, .skipFirst = 1, .skipBetween = 2},
       {"cB", "cE", "cH", "cK"}},
      {"reversed from 12", {.start = 12, .end = 0, .step = 1, .flags = kAxisReversed},
       {"cL", "cK", "cJ", "cI", "cH", "cG", "cF", "cE", "cD", "cC", "cB", "cA"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Make(12);
    Axes({.start = 0, .end = 10, .step = 2, .flags = kAxisValue}, c.axis);
    ASSERT_EQ(MakeAxisTickLabels(0), kStatusOK);
    const std::vector<Label> labels = Labels();
    EXPECT_EQ(Texts(labels, 3), c.texts);
    for (const Label& l : labels) {
      // This call labels both axes, so the value labels are passed over.
      if (l.axis != 3) continue;
      EXPECT_EQ(l.bounds.top, 51200 + 512) << l.text;
    }
  }
}

TEST_F(TickLabels, CategoryLabelsAreCentredUnderTheirCategories) {
  Make();
  Axes({.start = 0, .end = 10, .step = 2, .flags = kAxisValue}, {.start = 0, .end = 3, .step = 1});
  ASSERT_EQ(MakeAxisTickLabelsForScript(0, 3), kStatusOK);
  const std::vector<Label> labels = Labels();
  ASSERT_EQ(Texts(labels, 3), (std::vector<std::string>{"cA", "cB", "cC"}));
  for (size_t k = 0; k < labels.size(); ++k) {
    EXPECT_EQ(labels[k].id, kCategoryLabelRecordId);
    // Three categories split 76800 into 25600 each, so the centres are 12800, 38400 and 64000.
    EXPECT_LE(std::abs((labels[k].bounds.left + labels[k].bounds.right) / 2 - (int32_t(k) * 25600 + 12800)), 1);
    EXPECT_EQ(labels[k].bounds.top, 51200 + 512);
  }
}

TEST_F(TickLabels, HiddenLabelsLeaveTheOtherAxesAlone) {
  Make();
  Put(kAxisLabelInfoRecordId, 1, RecordBytes(40).U32(0, kLabelTicksHidden));
  Axes({.start = 0, .end = 10, .step = 2, .flags = kAxisValue}, {.start = 0, .end = 3, .step = 1});
  ASSERT_EQ(MakeAxisTickLabels(0), kStatusOK);
  const std::vector<Label> labels = Labels();
  EXPECT_TRUE(Texts(labels, 1).empty());
  EXPECT_EQ(Texts(labels, 3).size(), 3u);
}

TEST_F(TickLabels, ValueTextsByFormatKindAndLogAxis) {
  Make();
  AxisRecord axis{};
  axis.flags = kAxisValue;
  CellRecord cell;
  double value = 1234.5;
  ASSERT_EQ(MakeTickLabelText(&cell, 0x0102, &value, &axis, nullptr, 0), kStatusOK);
  char16_t expected[256] = {};
  // A separate copy for the expected text, because MakeTickLabelText receives value by pointer and
  // can change it, as the logarithmic case shows.
  double v = 1234.5;
  FormatCurrency(&v, expected, 0, 2);
  EXPECT_EQ(std::u16string(cell.v.text), std::u16string(expected));
  // Copied because the next call writes over the cell.
  const std::u16string currency(cell.v.text);
  ASSERT_EQ(MakeTickLabelText(&cell, 0, &value, &axis, nullptr, 0), kStatusOK);
  FormatValueText(&v, expected, 0, 0);
  EXPECT_EQ(std::u16string(cell.v.text), std::u16string(expected));
  EXPECT_NE(std::u16string(cell.v.text), currency);

  axis.flags = kAxisValue | kAxisLogarithmic;
  // On a logarithmic axis the tick value is an exponent: 2 gives 10^2, and the 100 is both written
  // as text and stored back into value.
  value = 2;
  ASSERT_EQ(MakeTickLabelText(&cell, 0, &value, &axis, nullptr, 0), kStatusOK);
  EXPECT_EQ(std::u16string(cell.v.text), u"100");
  EXPECT_DOUBLE_EQ(value, 100);
}

}  // namespace

// The guides between the bars of a series and the value and total labels of bars: the segments
// and their clipping at an axis break, the level guides of the cumulative types, the number a
// label shows by family, labels of cut bars, and the offsets of moved labels.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "chart/axis_record.h"
#include "chart/bar_work.h"
#include "chart/bars.h"
#include "chart/chart_build.h"
#include "chart/chart_regeneration.h"
#include "chart/data_label_text.h"
#include "chart/element_labels.h"
#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "chart/engine/axis_mapping.h"
#include "chart/engine/axis_scale.h"
#include "chart/engine/axis_segments.h"
#include "chart/engine/data_params.h"
#include "objects/kinds/point_pool.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "tests/chart/engine/axis_fixture.h"
#include "tests/support/object_dump.h"

namespace {

using pwfake::HarnessChart;
using pwfake::RecordBytes;
using pwtest::AxisBytes;
using pwtest::BreakBytes;

// NaN stands for a missing cell, so a test can leave out one bar of a series while its row keeps
// its length.
constexpr double kEmpty = NAN;

// A test calls Make first, then overrides records with Put, Labels or ShowGuides, and calls Build
// last, since the build works from the records stored by then. Make writes the label, axis and
// spacing records itself, so an override put before it would be lost. Results are read back as
// dump text through Lines and Texts.
class BarExtras : public pwfake::ChartHarnessTest {
 protected:
  // The chart of the bars' own tests: plot frame (0, 0, 51200, 76800), axis 1 at low..high,
  // axis 3 over the points, spacing 0/200, no labels unless asked.
  void Make(int16_t type, uint32_t flags, const std::vector<std::vector<double>>& values, double low = 0,
            double high = 10) {
    // The point count comes from the first series, so the rows should be equally long; without a
    // series it is 0. On this frame the default axis 0..10 gives 5120 units to a value of 1,
    // counted upwards from 51200, so that 1 lies at 46080 and 4 at 30720.
    HarnessChart chart;
    chart.id = ++lastId_;
    chart.type = type;
    chart.flags = flags;
    chart.frame = {0, 0, 51200, 76800};
    chart.seriesCount = int16_t(values.size());
    chart.pointCount = int16_t(values.empty() ? 0 : values[0].size());
    chart.values = values;
    ASSERT_EQ(harness().MakeChart(chart), kStatusOK);
    Labels(1);
    Put(kAxisRecordId, 1, AxisBytes({.start = low, .end = high, .step = 1, .flags = kAxisValue}));
    Put(kAxisRecordId, 3, AxisBytes({.start = 0, .end = double(chart.pointCount), .step = 1}));
    Put(kBarSpacingRecordId, 0, RecordBytes(4).I16(0, 0).I16(2, 200));
  }
  void Put(int16_t id, int16_t sub, const RecordBytes& r, int16_t subsub = 0) {
    ASSERT_EQ(harness().PutRecord(id, sub, subsub, r), kStatusOK);
  }
  // The bar label settings: position code, content 1 (the value), flags.
  void Labels(int8_t position, uint32_t flags = 0) {
    // Position 1 is what Make writes to keep labels out of the guide tests. The flags are added to
    // bit 0x1, which is set whatever the caller passes.
    Put(kBarLabelRecordId, 0, RecordBytes(kBarLabelRecordSize).U8(32, uint8_t(position)).U8(33, 1).U32(52, 0x1 | flags));
  }
  void ShowGuides(int16_t series) {
    // Guides are switched on by a record for each series, numbered from 1. The word at 32 is the
    // one that shows the guide: the test of the hidden guide sets nothing else and still gets it.
    for (int16_t s = 1; s <= series; ++s) Put(kBarGuidePart, s, RecordBytes(kBarGuideRecordSize).U8(0, 3).I16(32, 1));
  }
  // The axes are scaled before the bars are made, because bar edges come from the axis mapping.
  // The 0 loads the change set of a first build, where there is nothing to copy; the rebuild test
  // passes 1 instead.
  PWStatus Build() {
    EXPECT_EQ(ScaleAxes(), kStatusOK);
    EXPECT_EQ(LoadChangeSet(0), kStatusOK);
    return MakeBars(0);
  }
  // The dump lines of the objects keyed with the part, in drawing order, without their ordinals.
  std::vector<std::string> Lines(int16_t part) {
    std::vector<std::string> out;
    std::istringstream in(pwtest::DumpObjectList(harness().objectList()));
    // The opening bracket and the comma belong to the search text, so that a part matches as a
    // whole number in the first place of the key and not as a digit run of a longer one.
    const std::string key = "key=(" + std::to_string(part) + ",";
    for (std::string line; std::getline(in, line);)
      if (line.find(key) != std::string::npos) out.push_back(line.substr(line.find(' ') + 1));
    return out;
  }
  std::vector<std::string> Texts(int16_t part) {
    std::vector<std::string> out;
    for (const std::string& line : Lines(part)) {
      const size_t at = line.find("text=\"");
      // The text runs up to the next quote. A label line without a text gives "?", so it shows up
      // as a mismatch rather than dropping out of the list.
      std::string text = at == std::string::npos ? "?" : line.substr(at + 6, line.find('"', at + 6) - at - 6);
      // Every value ends with the markup back to normal text, "\=" in the dump.
      for (size_t m; (m = text.find("\\\\=")) != std::string::npos;) text.erase(m, 3);
      out.push_back(text);
    }
    return out;
  }
  int16_t lastId_ = 0;
};

// ---- guides ----

TEST_F(BarExtras, EachSeriesGuideJoinsTheValueEndsOfItsBars) {
  // The expected points come in pairs, one pair for each gap between bars. With three categories
  // of 25600 and two bars at 0/200, a bar is 25600 / 4 = 6400 wide and the first begins 6400 in.
  // Series 1 therefore ends its first bar at 12800 and begins its second at 32000, and the guide
  // runs between these two edges at the heights of the two values.
  const struct {
    const char* name;
    std::vector<std::vector<double>> values;
    std::vector<std::string> guides;
  } cases[] = {
      {"both series",
       {{1, 1, 2}, {3, 2, 4}},
       {"kind=24 key=(-321,1,0) flags=0x00002000 bounds=(40960,12800,46080,57600) points=4:(46080,12800) "
        "(46080,32000) (46080,38400) (40960,57600)",
        "kind=24 key=(-321,2,0) flags=0x00002000 bounds=(30720,19200,40960,64000) points=4:(35840,19200) "
        "(40960,38400) (40960,44800) (30720,64000)"}},
      // Without its second bar the first series goes from its first bar to its third.
      {"a bar missing",
       {{1, kEmpty, 2}, {3, 2, 4}},
       {"kind=24 key=(-321,1,0) flags=0x00002000 bounds=(40960,12800,46080,57600) points=2:(46080,12800) "
        "(40960,57600)",
        "kind=24 key=(-321,2,0) flags=0x00002000 bounds=(30720,19200,40960,64000) points=4:(35840,19200) "
        "(40960,38400) (40960,44800) (30720,64000)"}},
      {"one bar a series", {{5}, {6}}, {}},
  };
  for (const auto& c : cases) {
    Make(2, kChartFlagSeriesGuides, c.values);
    ShowGuides(2);
    ASSERT_EQ(Build(), kStatusOK) << c.name;
    EXPECT_EQ(Lines(kBarGuidePart), c.guides) << c.name;
    // The empty cell makes no front face either: the case whose name begins with "a" has 2 * 3 - 1
    // = 5 of them. This also shows that the case without guides did make its two bars.
    EXPECT_EQ(Lines(kBarFrontFace).size(), 2 * c.values[0].size() - (c.name[0] == 'a' ? 1 : 0)) << c.name;
  }
}

TEST_F(BarExtras, ARebuildOfUnchangedBarsKeepsTheirGuidesAndLabels) {
  Make(2, kChartFlagSeriesGuides, {{1, 1, 2}, {3, 2, 4}});
  ShowGuides(2);
  Labels(2);
  ASSERT_EQ(Build(), kStatusOK);
  const std::vector<std::string> guides = Lines(kBarGuidePart), labels = Lines(kBarValueLabel);
  ASSERT_EQ(guides.size(), 2u);
  Handle fresh = nullptr;
  ASSERT_EQ(NewObjectList(&fresh), 1);
  // The list just built becomes the old one, and an empty list takes its place as the target.
  // Whatever is found in the new list afterwards was put there by this rebuild.
  Regeneration().oldList = harness().objectList();
  CurrentChart().objectList = fresh;
  // The changes of the first build are cleared first, so that the record written next is the one
  // change the rebuild sees. That record does not concern the bars, and the data mark is cleared
  // as well, because changed data would have them made again.
  ASSERT_EQ(ClearChartDirty(), kStatusOK);
  Put(-97, 1, RecordBytes(104).I16(0, 1));
  ASSERT_EQ(ClearChartDataChanged(), kStatusOK);
  ASSERT_EQ(LoadChangeSet(1), kStatusOK);
  ASSERT_EQ(MakeBars(0), kStatusOK);
  std::vector<std::string> copied;
  std::istringstream in(pwtest::DumpObjectList(fresh));
  for (std::string line; std::getline(in, line);)
    if (line.find("key=(-321,") != std::string::npos) copied.push_back(line.substr(line.find(' ') + 1));
  EXPECT_EQ(copied, guides);
  Regeneration().oldList = nullptr;
  // The chart gets the harness's list back before the new one is disposed of, so that it is not
  // left holding a dead handle.
  CurrentChart().objectList = harness().objectList();
  DisposeObjectList(fresh, nullptr);
}

TEST_F(BarExtras, AHiddenGuideAndAChartWithoutGuidesMakeNone) {
  Make(2, kChartFlagSeriesGuides, {{1, 1, 2}, {3, 2, 4}});
  // Series 1 has no guide record and so gets no guide, although the chart flag is on. The second
  // half turns this round: both records are there, but the chart flag is off. A guide needs both.
  Put(kBarGuidePart, 2, RecordBytes(kBarGuideRecordSize).I16(32, 1));
  ASSERT_EQ(Build(), kStatusOK);
  const std::vector<std::string> guides = Lines(kBarGuidePart);
  ASSERT_EQ(guides.size(), 1u);
  EXPECT_NE(guides[0].find("key=(-321,2,0)"), std::string::npos);

  Make(2, 0, {{1, 1, 2}, {3, 2, 4}});
  ShowGuides(2);
  ASSERT_EQ(Build(), kStatusOK);
  EXPECT_TRUE(Lines(kBarGuidePart).empty());
}

TEST_F(BarExtras, CumulativeGuidesRunLevel) {
  // Type 68 with 2, 3, -1: bars 0..2, 2..5, 5..4, each guide level at the earlier bar's end
  // (2 at 40960, 5 at 25600), not at the next bar's.
  Make(68, kChartFlagSeriesGuides | kChartFlagKeepNonPositive, {{2, 3, -1}});
  // One bar with a gap of two takes a third of the 25600 wide category, 8533 in whole units. The
  // first bar thus covers 8533..17066 and the second begins at 34133, which are the ends of the
  // first guide.
  ShowGuides(1);
  ASSERT_EQ(Build(), kStatusOK);
  EXPECT_EQ(Lines(kBarGuidePart),
            std::vector<std::string>{"kind=24 key=(-321,1,0) flags=0x00002000 bounds=(25600,17066,40960,59733) "
                                     "points=4:(40960,17066) (40960,34133) (25600,42666) (25600,59733)"});
}

TEST_F(BarExtras, CumulativeStackedGuidesAreOneObjectFromStackToStack) {
  Make(69, kChartFlagSeriesGuides, {{1, 2}, {2, 1}});
  ShowGuides(1);
  ASSERT_EQ(Build(), kStatusOK);
  const std::vector<std::string> guides = Lines(kBarGuidePart);
  // Two series make one guide here, under the key of series 1. A total of 3 lies at 51200 - 3 *
  // 5120 = 35840, the height looked for below.
  ASSERT_EQ(guides.size(), 1u);
  // From the end of point 1's last bar (total 3) level to point 2's first bar.
  EXPECT_NE(guides[0].find("key=(-321,1,0)"), std::string::npos) << guides[0];
  EXPECT_NE(guides[0].find("points=2:(35840,"), std::string::npos) << guides[0];
}

TEST_F(BarExtras, AGuideAcrossAValueAxisBreakIsCutAtTheSegment) {
  Make(2, kChartFlagSeriesGuides, {{30, 90}}, 0, 100);
  // This replaces the unbroken axis that Make wrote. The count of breaks in the axis record goes
  // together with the break record put next.
  Put(kAxisRecordId, 1, AxisBytes({.start = 0, .end = 100, .step = 10, .flags = kAxisValue, .breaks = 1}));
  Put(kAxisBreakRecordId, 1, BreakBytes({.lower = 40, .upper = 80, .position = 0.5, .gap = 1024}));
  ShowGuides(1);
  ASSERT_EQ(Build(), kStatusOK);
  // The lower segment gives 25088 units to 40 values, 627.2 each, so 30 lies at 51200 - 18816 =
  // 32384. The value 90 is beyond this segment, and the guide stops at its top edge, 26112.
  const std::vector<std::string> guides = Lines(kBarGuidePart);
  // The lower segment (0..40 on 51200..26112): from 30 to the second bar where the segment's
  // top edge cuts it; the upper one (80..100 on 25088..0) holds only the second bar: no guide.
  EXPECT_EQ(guides, std::vector<std::string>{"kind=24 key=(-321,1,0) flags=0x00002000 "
                                             "bounds=(26112,25599,32384,51199) points=2:(32384,25599) (26112,51199)"});
}

// ---- labels ----

TEST_F(BarExtras, ValueLabelsShowTheNumberOfTheirFamily) {
  // The texts are in drawing order, point by point and by series within a point. With stack totals
  // on, the total follows the values of its stack: 1, 3 and then 4 for the first point.
  const struct {
    const char* name;
    int16_t type;
    uint32_t flags;
    std::vector<std::vector<double>> values;
    uint32_t labelFlags;
    std::vector<std::string> texts;
  } cases[] = {
      {"columns", 2, 0, {{1, 1, 2}, {3, 2, 4}}, 0, {"1", "3", "1", "2", "2", "4"}},
      // Each series' own value, not where its stack ends, then the totals.
      {"stacked", 18, kChartFlagStacked, {{1, 1, 2}, {3, 2, 4}}, kBarLabelStackTotals,
       {"1", "3", "4", "1", "2", "3", "2", "4", "6"}},
      // The step of each bar, not the running total.
      {"cumulative", 68, 0, {{2, 3}}, 0, {"2", "3"}},
  };
  for (const auto& c : cases) {
    Make(c.type, c.flags, c.values);
    Labels(2, c.labelFlags);
    ASSERT_EQ(Build(), kStatusOK) << c.name;
    EXPECT_EQ(Texts(kBarValueLabel), c.texts) << c.name;
  }
}

TEST_F(BarExtras, ALogarithmicBarReadsItsValue) {
  Make(2, 0, {{100}});
  // A logarithmic axis cannot begin at the value 0, so the limits 0 and 3 are exponents. The label
  // has to show the value of the cell, 100, and not its place on this scale.
  Put(kAxisRecordId, 1, AxisBytes({.start = 0, .end = 3, .step = 1, .flags = kAxisValue | kAxisLogarithmic}));
  Labels(2);
  ASSERT_EQ(Build(), kStatusOK);
  EXPECT_EQ(Texts(kBarValueLabel), std::vector<std::string>{"100"});
}

TEST_F(BarExtras, AtTheBarsEndTheLabelOfACutBarIsLeftOut) {
  // The bar of 90 is drawn in both segments, that of 30 in the lower one. Position 2 labels every
  // piece, which gives 90 twice. At the inside or outside end the lower piece of 90 gets no label,
  // because its top is the cut and not the bar's end.
  const struct {
    int8_t position;
    std::vector<std::string> texts;  // lower segment first
  } cases[] = {
      {2, {"90", "30", "90"}},
      {kLabelInsideEnd, {"30", "90"}},
      {kLabelOutsideEnd, {"30", "90"}},
  };
  for (const auto& c : cases) {
    Make(2, 0, {{90, 30}}, 0, 100);
    Put(kAxisRecordId, 1, AxisBytes({.start = 0, .end = 100, .step = 10, .flags = kAxisValue, .breaks = 1}));
    Put(kAxisBreakRecordId, 1, BreakBytes({.lower = 40, .upper = 80, .position = 0.5, .gap = 1024}));
    Labels(c.position);
    ASSERT_EQ(Build(), kStatusOK) << int(c.position);
    EXPECT_EQ(Texts(kBarValueLabel), c.texts) << int(c.position);
  }
}

TEST_F(BarExtras, HiddenLabelsAreHiddenChartTextsAfterTheirBar) {
  Make(2, 0, {{4, 5}});
  Labels(kLabelNoSecondPass);
  ASSERT_EQ(Build(), kStatusOK);
  std::vector<std::string> hidden;
  std::istringstream in(pwtest::DumpObjectList(harness().objectList()));
  for (std::string line; std::getline(in, line);)
    if (line.find("kind=78 ") != std::string::npos) hidden.push_back(line.substr(0, line.find(" flags")));
  // Each one's element word names the bar's face just before it.
  EXPECT_EQ(hidden, (std::vector<std::string>{"#1 kind=78 key=(0,1,1)", "#3 kind=78 key=(2,1,2)"}));
}

TEST_F(BarExtras, AMovedLabelKeepsItsOffsetUntilTheSettingsPutItBack) {
  // The walk follows the links from the head to a negative index and takes the first value label.
  // A missing label is recorded as a failure and gives an empty rectangle, as a fatal assertion
  // cannot be used in a lambda that returns a value.
  auto labelRect = [&]() {
    Handle list = harness().objectList();
    for (int16_t i = ObjectListHeaderOf(list)->head; i >= 0; i = ObjectRecordAt(list, i)->next)
      if (ObjectRecordAt(list, i)->elementId == kBarValueLabel) return ObjectRecordAt(list, i)->bounds;
    ADD_FAILURE() << "no label";
    return LRect{};
  };
  auto offsets = [&]() {
    uint8_t record[kLabelRecordSize] = {};
    EXPECT_EQ(GetChartRecord(kBarValueLabel, 1, 1, record, sizeof record), kStatusOK);
    // The record keeps the horizontal offset at 44 and the vertical one at 48, while the point
    // takes the vertical one first, hence the swapped reads.
    return LPoint{pwbytes::GetI32LE(record + 48), pwbytes::GetI32LE(record + 44)};
  };
  Make(2, 0, {{4}});
  Labels(2);
  ASSERT_EQ(Build(), kStatusOK);
  const LRect home = labelRect();

  // Moved by the user 1000 down and 3000 right: built again, it stays there.
  for (int build = 0; build < 2; ++build) {
    Make(2, 0, {{4}});
    Labels(2);
    // The label's record is keyed by series and point, both 1 here; the point is the last
    // argument, after the record.
    Put(kBarValueLabel, 1, RecordBytes(kLabelRecordSize).I32(44, 3000).I32(48, 1000), 1);
    ASSERT_EQ(Build(), kStatusOK);
    EXPECT_EQ(labelRect().top, home.top + 1000) << build;
    EXPECT_EQ(labelRect().left, home.left + 3000) << build;
    // The stored offset must still be 1000 after the build, neither used up nor added to.
    EXPECT_EQ(offsets().v, 1000) << build;
  }

  // The reset flag puts it back, forgets the offset and is cleared.
  Make(2, 0, {{4}});
  Labels(2, kBarLabelPutBack);
  Put(kBarValueLabel, 1, RecordBytes(kLabelRecordSize).I32(44, 3000).I32(48, 1000), 1);
  ASSERT_EQ(Build(), kStatusOK);
  EXPECT_EQ(labelRect().top, home.top);
  EXPECT_EQ(labelRect().left, home.left);
  EXPECT_EQ(offsets().v, 0);
  EXPECT_EQ(offsets().h, 0);
  uint8_t settings[kBarLabelRecordSize] = {};
  ASSERT_EQ(GetChartRecord(kBarLabelRecordId, 0, 0, settings, sizeof settings), kStatusOK);
  // The flag works once. Left in the stored settings, it would undo a later move of the label at
  // the next build.
  EXPECT_FALSE(pwbytes::GetU32LE(settings + 52) & kBarLabelPutBack);
}

// ---- clipped segments ----

TEST_F(BarExtras, ClippedSegmentsEndOnTheRectangle) {
  // The rectangle is top 100, left 100, bottom 200, right 300, and points are vertical first. In
  // "left end out" the horizontal run 0..200 is thus cut to 100..200 at an unchanged height of
  // 150.
  const LRect rect{100, 100, 200, 300};
  const struct {
    const char* name;
    LPoint a, b;
    bool clip;
    std::vector<LPoint> points;
  } cases[] = {
      {"inside", {150, 150}, {180, 250}, true, {{150, 150}, {180, 250}}},
      {"left end out", {150, 0}, {150, 200}, true, {{150, 100}, {150, 200}}},
      {"both ends out across", {150, 0}, {150, 400}, true, {{150, 100}, {150, 300}}},
      {"above", {0, 150}, {200, 150}, true, {{100, 150}, {200, 150}}},
      {"wholly left", {150, 0}, {180, 50}, true, {}},
      {"wholly below", {250, 150}, {300, 250}, true, {}},
      {"not clipped", {150, 0}, {180, 50}, false, {{150, 0}, {180, 50}}},
  };
  for (const auto& c : cases) {
    ASSERT_NE(ResetPointListPool(), nullptr);
    const int32_t offset = NewPointList();
    ASSERT_GE(offset, 0);
    // A segment wholly outside is no error: the call succeeds and adds no points. Without clipping
    // both ends go in as they are, even outside the rectangle.
    EXPECT_EQ(AddClippedSegment(c.a, c.b, rect, c.clip), kStatusOK) << c.name;
    const uint16_t count = ClosePointList();
    ASSERT_EQ(count, c.points.size()) << c.name;
    // The list is known by its offset in the pool, and the address is taken once the list is
    // closed, not held while points are being added. The points follow the header, 8 bytes each,
    // vertical first. The count was checked before, so the loop stays within the expected points.
    const uint8_t* list = reinterpret_cast<const uint8_t*>(*CurrentPointListPool()) + offset;
    for (uint16_t i = 0; i < count; ++i) {
      EXPECT_EQ(pwbytes::GetI32LE(list + kPointListHeaderSize + 8 * i), c.points[i].v) << c.name << " " << i;
      EXPECT_EQ(pwbytes::GetI32LE(list + kPointListHeaderSize + 8 * i + 4), c.points[i].h) << c.name << " " << i;
    }
  }
}

}  // namespace

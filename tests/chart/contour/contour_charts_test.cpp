/*
 * Draws contour charts and their band legends through the chart engine and checks the objects,
 * records and defaults that result. Chart sets up a grid of values and Scatter a set of XYZ
 * points, each with axis scales put by hand, so that positions do not depend on the engine's own
 * scaling. A test then calls DrawContourChart, MakeBandLegend or a defaults operation directly,
 * without running a whole chart build. Both drawing calls work on the current chart and add to its
 * object list, which Objects reads back in drawing order. The contour levels are the tick list of
 * the level axis, so they must be in place before either call.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "chart/chart_build.h"
#include "chart/chart_type_tables.h"
#include "chart/contour/contour_charts.h"
#include "chart/contour/contour_lines.h"
#include "chart/element_defaults.h"
#include "chart/series_fill.h"
#include "chart/legend.h"
#include "objects/chart_text_record.h"
#include "objects/kinds/point_pool.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "tests/chart/contour/contour_fixture.h"
#include "tests/support/packed.h"
#include "toolbox/pwml.h"

namespace pwcontour_test {
namespace {

using namespace pwbytes;

// A copy of what the tests compare of one object, kept apart from the list so that it stays good
// while more objects are made. The sub is the record's chartId, which holds the band number in the
// bands and legend boxes. The text is filled for chart text and stays empty for other kinds.
struct Shown {
  uint16_t kind;
  int16_t id, sub;
  LRect geometry;
  std::u16string text;
};

// Fixture for the grid charts: it gives them levels and scales and reads the resulting objects and
// legend record back.
class ContourCharts : public ContourTest {
 protected:
  // A level is major unless marked otherwise. The difference matters to the legend, which labels
  // major levels but has a box for the bands at minor ones too.
  struct HarnessLevel {
    double value;
    bool major = true;
  };
  // Makes a chart under a new id, so one test can call it several times and start each case on a
  // chart of its own. The outer vector holds the series and the inner ones their points; the point
  // count comes from the first series, so the rows should be of equal length. An ASSERT that fails
  // here ends this helper but not the test that called it.
  void Chart(int16_t type, const std::vector<std::vector<double>>& values, uint32_t flags = 0,
             const std::vector<HarnessLevel>& levels = {}) {
    pwfake::HarnessChart c;
    c.id = ++chartId_;
    c.type = type;
    c.flags = flags;
    c.frame = LRect{0, 0, 25600, 25600};
    c.seriesCount = int16_t(values.size());
    c.pointCount = int16_t(values.empty() ? 0 : values[0].size());
    c.values = values;
    ASSERT_EQ(harness().MakeChart(c), kStatusOK);
    // Position is value times scale plus offset, so the 3 by 3 grid fills the 25600 frame. On axis
    // 3 value 1 falls at 12800 - 12800 = 0 and value 3 at 25600; on axis 1 the direction turns,
    // with 1 at 25600 and 3 at 0. The level axis keeps its values as they are.
    AxisScale(3, 1, 3, 12800, -12800);
    AxisScale(1, 1, 3, -12800, 38400);
    AxisScale(5, 0, 10, 1, 0);
    // Without levels no tick list is put at all, which is the state the case without levels relies
    // on.
    if (!levels.empty()) {
      std::vector<pwfake::HarnessTick> ticks;
      for (const HarnessLevel& l : levels) ticks.push_back({l.value, l.major});
      ASSERT_EQ(harness().PutTickList(kContourLevelAxis, ticks), kStatusOK);
    }
  }
  // Stores the mapping as given and works nothing out, so the caller has to keep range, scale and
  // offset in step: 0 to 10 over 25600 units needs a scale of 2560.
  void AxisScale(int16_t axis, double minimum, double maximum, double scale, double offset, uint32_t flags = 0) {
    pwfake::RecordBytes r(216);
    r.U32(32, flags).F64(40, maximum).F64(56, minimum).F64(120, scale).F64(136, offset);
    ASSERT_EQ(harness().PutRecord(kAxisRecordId, axis, 0, r), kStatusOK);
  }
  // Follows the list's links from the head to a negative index, which gives drawing order; the
  // slot numbers need not follow it.
  std::vector<Shown> Objects() {
    std::vector<Shown> out;
    Handle list = CurrentChart().objectList;
    for (int16_t i = ObjectListHeaderOf(list)->head; i >= 0;) {
      const ObjectRecord* r = ObjectRecordAt(list, i);
      Shown m{r->kind, r->elementId, r->chartId, r->geometry, {}};
      if (r->kind == kKindChartText) {
        // The text handle is made for the caller and has to be disposed of here. The buffer takes
        // 64 units.
        if (Handle text = GetObjectTextMetrics(r)) {
          char16_t buffer[64] = {};
          GetTextString(text, buffer, 64);
          m.text = buffer;
          pwml_DisposeHandle(text);
        }
      }
      out.push_back(m);
      // The record is looked up again for its link, so the walk does not depend on r still being
      // good after the text calls.
      i = ObjectRecordAt(list, i)->next;
    }
    return out;
  }
  // Keeps the drawing order, so front() is the first object drawn with this id and back() the
  // last.
  std::vector<Shown> WithId(int16_t id) {
    std::vector<Shown> out;
    for (const Shown& o : Objects())
      if (o.id == id) out.push_back(o);
    return out;
  }
  // Reads the legend record from the chart, to see the size, flags and bounds that MakeBandLegend
  // left there.
  LegendRecord Stored() {
    LegendRecord r{};
    EXPECT_EQ(GetChartRecord(kLegendRecordId, 0, 0, &r, sizeof r), kStatusOK);
    return r;
  }
};

// One peak of 2 in the middle of a flat edge. Levels 0.5, 1 and 1.5 all cut it and part it into
// four bands.
const std::vector<std::vector<double>> kHill = {{0, 0, 0}, {0, 2, 0}, {0, 0, 0}};

// Each case breaks one condition and keeps the others, so the status names the cause. A single
// series, or series of a single point, makes no grid cell, and the XYZ case has two points where a
// triangle needs three. The empty object list shows that the refusal comes before anything is
// drawn.
TEST_F(ContourCharts, TooLittleDataOrAnUnknownVariantOrNoLevelsMakeNothing) {
  struct Case {
    int16_t type, variant;
    std::vector<std::vector<double>> values;
    bool levels;
    PWStatus status;
  };
  const std::vector<Case> cases = {
      {33, kContourLinesVariant, {{0, 1, 2}}, true, kStatusTooFewContourData},
      {36, kFilledContourVariant, {{0}, {1}}, true, kStatusTooFewContourData},
      {24, kXYZContourLinesVariant, {{0, 1}, {0, 1}, {0, 1}}, true, kStatusTooFewContourData},
      {33, 3, kHill, true, kStatusBadContourVariant},
      {33, kContourLinesVariant, kHill, false, kStatusNotFound},
  };
  for (const Case& c : cases) {
    Chart(c.type, c.values, 0, c.levels ? std::vector<HarnessLevel>{{1}} : std::vector<HarnessLevel>{});
    EXPECT_EQ(DrawContourChart(c.variant), c.status) << c.type << " " << c.variant;
    EXPECT_TRUE(Objects().empty()) << c.type << " " << c.variant;
  }
}

TEST_F(ContourCharts, ARefusedLevelCopyStopsTheDraw) {
  Chart(36, kHill, 0x8, {{1}});
  // Without a settings store every write is refused; the level list itself is at hand.
  Handle store = CurrentChart().store;
  CurrentChart().store = nullptr;
  const PWStatus s = DrawContourChart(kFilledContourVariant);
  // The store goes back before the checks, so that they and the fixture's clean-up find the chart
  // whole.
  CurrentChart().store = store;
  EXPECT_EQ(s, kStatusNotFound);
  EXPECT_TRUE(Objects().empty());
}

// Lines carry id -122 and filled bands -68, for the grid and the XYZ types alike. The grid charts
// are built with contours only, so every object must have that id; the XYZ charts are built in
// full, so at least one must.
TEST_F(ContourCharts, EachVariantMakesItsOwnKindOfContour) {
  struct Case {
    int16_t type, variant, id;  // the key id every object of the contours-only build carries
  };
  for (const Case c : {Case{33, kContourLinesVariant, -122}, Case{36, kFilledContourVariant, -68}}) {
    Chart(c.type, kHill, kChartFlagContoursOnly, {{1}});
    pwfake::RecordBytes options(72);
    options.U32(0, 0);  // no labels or ticks
    ASSERT_EQ(harness().PutRecord(127, 0, 0, options), kStatusOK);
    ASSERT_EQ(DrawContourChart(c.variant), kStatusOK) << c.type;
    const std::vector<Shown> made = Objects();
    ASSERT_FALSE(made.empty()) << c.type;
    for (const Shown& o : made) EXPECT_EQ(o.id, c.id) << c.type;
  }
  struct XYZCase {
    int16_t type, variant, id;
  };
  for (const XYZCase c : {XYZCase{24, kXYZContourLinesVariant, -122}, XYZCase{32, kXYZFilledContourVariant, -68}}) {
    // Five points: the corners of a square at height 0 and a centre at 8. Level 4 cuts the slopes
    // between them.
    Scatter({{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {10, 10, 0}, {5, 5, 8}});
    // Scatter takes no type, so the type is set on the current chart afterwards, before the draw
    // reads it.
    CurrentChart().chartType = c.type;
    AxisScale(3, 0, 10, 2560, 0);
    AxisScale(1, 0, 10, -2560, 25600);
    Levels({4});
    pwfake::RecordBytes options(72);
    ASSERT_EQ(harness().PutRecord(127, 0, 0, options), kStatusOK);
    ASSERT_EQ(DrawContourChart(c.variant), kStatusOK) << c.type;
    const std::vector<Shown> made = Objects();
    size_t own = 0, symbols = 0;
    for (const Shown& o : made) {
      own += o.id == c.id;
      symbols += o.kind == 53;
    }
    EXPECT_GT(own, 0u) << c.type;
    // The XYZ line chart marks its data points; the filled one does not.
    EXPECT_EQ(symbols > 0, c.type == 24) << c.type;
  }
}

// The four types share one declare operation but have a defaults operation each, so a type put in
// another's slot shows up in the defaults.
TEST_F(ContourCharts, TheFourTypesSitInTheirSlots) {
  for (int16_t type : {33, 36, 24, 32}) {
    EXPECT_NE(GetTypeDraw(type), nullptr) << type;
    EXPECT_EQ(GetTypeDeclare(type), &DeclareContourRecords) << type;
  }
  EXPECT_EQ(GetTypeDefaults(33), &ContourLineDefaults);
  EXPECT_EQ(GetTypeDefaults(36), &FilledContourDefaults);
  EXPECT_EQ(GetTypeDefaults(24), &XYZContourLineDefaults);
  EXPECT_EQ(GetTypeDefaults(32), &XYZFilledContourDefaults);
}

// Calls a defaults operation directly, past the type table and the stored records. The buffer is
// cleared first, so a field the operation leaves alone reads as 0 and not as a leftover of the
// request before, which matters where a test uses one buffer again.
PWStatus Ask(TypeDefaults op, int16_t id, int16_t sub, uint8_t* buffer, int32_t length) {
  std::memset(buffer, 0, size_t(length));
  ChartRecordRequest request{};
  request.id = id;
  request.sub = sub;
  request.buffer = buffer;
  request.length = length;
  return op(&request);
}

// One chart serves all four operations: the type is expected from the operation asked, not from
// the current chart. The level axis runs from 0 to 10 although the hill's peak is 2. With two
// divisions to a major step, the levels are 0.5 apart for the grid types and 1 apart for the XYZ
// types.
TEST_F(ContourCharts, ChartRecordOptionsAndLevelAxisDefaults) {
  Chart(36, kHill);
  struct Case {
    TypeDefaults op;
    int16_t type;
    uint32_t flags;
    double levelStep;  // the Z axis's major step; two minor divisions make the levels
  };
  const Case cases[] = {{ContourLineDefaults, 33, 0x2008, 1.0},
                        {FilledContourDefaults, 36, 0x8, 1.0},
                        {XYZContourLineDefaults, 24, 0x12198, 2.0},
                        {XYZFilledContourDefaults, 32, 0x10188, 2.0}};
  for (const Case& c : cases) {
    uint8_t r1[80];
    ASSERT_EQ(Ask(c.op, 1, 0, r1, sizeof r1), kStatusOK);
    EXPECT_EQ(GetI16LE(r1), c.type);
    EXPECT_EQ(GetU32LE(r1 + 4), c.flags) << c.type;
    uint8_t options[72];
    ASSERT_EQ(Ask(c.op, 127, 0, options, sizeof options), kStatusOK);
    EXPECT_EQ(GetU32LE(options), 0x5u) << c.type;
    EXPECT_EQ(GetF64LE(options + 24), 4.0);
    EXPECT_EQ(GetI16LE(options + 50), 768);
    EXPECT_EQ(GetF64LE(options + 56), 0.125);
    uint8_t axis[216];
    ASSERT_EQ(Ask(c.op, kAxisRecordId, 5, axis, sizeof axis), kStatusOK);
    EXPECT_EQ(GetF64LE(axis + offsetof(AxisRecord, endValue)), 10.0) << c.type;
    EXPECT_EQ(GetF64LE(axis + offsetof(AxisRecord, startValue)), 0.0);
    EXPECT_EQ(GetF64LE(axis + offsetof(AxisRecord, majorStep)), c.levelStep) << c.type;
    EXPECT_EQ(GetI16LE(axis + offsetof(AxisRecord, minorCount)), 2);
    EXPECT_EQ(GetI16LE(axis + offsetof(AxisRecord, inUse)), 1);
  }
  // The grid types' X axis counts the series, the Y axis the points from the top down.
  uint8_t axis[216];
  // Three series give the X axis an end of 3. The Y axis starts at 3, its last point, and ends at
  // 1.
  ASSERT_EQ(Ask(ContourLineDefaults, kAxisRecordId, 3, axis, sizeof axis), kStatusOK);
  EXPECT_EQ(GetU32LE(axis + 32), 0x860018u);
  EXPECT_EQ(GetF64LE(axis + 40), 3.0);
  ASSERT_EQ(Ask(ContourLineDefaults, kAxisRecordId, 1, axis, sizeof axis), kStatusOK);
  EXPECT_EQ(GetU32LE(axis + 32), 0x8E0010u);
  EXPECT_EQ(GetF64LE(axis + 40), 1.0);
  EXPECT_EQ(GetF64LE(axis + 56), 3.0);
  // The line widths of the major and minor lines, and an id no contour operation knows.
  uint8_t line[32];
  ASSERT_EQ(Ask(ContourLineDefaults, 122, 1, line, sizeof line), kStatusOK);
  // In 256ths of a point, 256 is a line one point wide and the 128 below is half a point.
  EXPECT_EQ(GetI16LE(line + 6), 256);
  ASSERT_EQ(Ask(XYZContourLineDefaults, -123, 1, line, sizeof line), kStatusOK);
  EXPECT_EQ(GetI16LE(line + 6), 128);
  uint8_t ramp[32];
  ASSERT_EQ(Ask(XYZFilledContourDefaults, 232, 0, ramp, sizeof ramp), kStatusOK);
  EXPECT_EQ(GetI16LE(ramp + 4), 1);
  EXPECT_EQ(GetI16LE(ramp + 28), 1);
}

// With the flag, the grid line type changes its colour byte to 121 and its size byte from 2 to the
// plain format's. The XYZ type takes the colour but keeps size 2.
TEST_F(ContourCharts, LabelFormatDefaultsFollowTheAlternateColourFlag) {
  struct Case {
    TypeDefaults op;
    uint32_t flags;
    uint8_t colour, sizeByte;  // bytes 5 and 11
  };
  // The expected bytes are taken from the plain text format itself, so the cases follow it if its
  // defaults change.
  uint8_t plain[32] = {};
  SetDefaultTextFormat(plain);
  const Case cases[] = {{ContourLineDefaults, 0, plain[5], 2},
                        {ContourLineDefaults, kChartFlagAlternateColours, 121, plain[11]},
                        {XYZContourLineDefaults, kChartFlagAlternateColours, 121, 2}};
  for (const Case& c : cases) {
    // The operations look at the current chart's flags, so each case needs a new chart. Its type
    // can stay 33 even for the XYZ operation, as Ask goes to the operation directly.
    Chart(33, kHill, c.flags);
    uint8_t r[60];
    ASSERT_EQ(Ask(c.op, -136, 1, r, sizeof r), kStatusOK);
    EXPECT_EQ(r[5], c.colour) << c.flags;
    EXPECT_EQ(r[11], c.sizeByte) << c.flags;
    EXPECT_EQ(r[34], 1);
    EXPECT_EQ(GetI16LE(r + 58), 1);
    EXPECT_EQ(r[52] & 1, 1);
  }
}

TEST_F(ContourCharts, ContoursOnlyMakesNoBackgroundOrFrameParts) {
  Chart(36, kHill, kChartFlagContoursOnly | 0x8, {{0.5}, {1}, {1.5}});
  ASSERT_EQ(DrawContourChart(kFilledContourVariant), kStatusOK);
  const std::vector<Shown> made = Objects();
  ASSERT_FALSE(made.empty());
  for (const Shown& o : made) EXPECT_EQ(o.id, -68) << o.kind;
  // The copy of the level list is an 8-byte head, with the count in its first two bytes, and 16
  // bytes a level, value first. The second level is thus at 8 + 16 = 24 and reads 1.0.
  std::vector<uint8_t> copy(3 * 16 + 8);
  EXPECT_EQ(GetChartRecord(kLevelListCopyId, 5, 0, copy.data(), int32_t(copy.size())), kStatusOK);
  EXPECT_EQ(GetU16LE(copy.data()), 3);
  EXPECT_EQ(GetF64LE(copy.data() + 8 + 16), 1.0);
}

TEST_F(ContourCharts, AFilledHillDrawsBackgroundBandsFramePartsThenItsLegend) {
  Chart(36, kHill, 0x8, {{0.5}, {1}, {1.5}});
  ASSERT_EQ(DrawContourChart(kFilledContourVariant), kStatusOK);
  const std::vector<Shown> made = Objects();
  // Object 0 is the background and is left out of the search. If nothing follows the bands,
  // firstOther stays at the list's size: with the background at 0 and the bands at 1 to 4, the
  // check compares 4 with 5.
  size_t lastBand = 0, firstOther = made.size();
  for (size_t k = 0; k < made.size(); ++k) {
    if (made[k].id == -68) lastBand = k;
    else if (k > 0 && firstOther == made.size()) firstOther = k;
  }
  EXPECT_LT(lastBand, firstOther) << "the background first, then the bands, then the frame parts";
  ASSERT_EQ(MakeBandLegend(), kStatusOK);
  std::string keys;
  // Kind, id and sub of each object in one string pin the whole drawing order. Three levels make
  // bands 1 to 4, whose legend boxes run from 4 down to 1.
  for (const Shown& o : Objects()) keys += std::to_string(o.kind) + "(" + std::to_string(o.id) + "," + std::to_string(o.sub) + ") ";
  EXPECT_EQ(keys,
            "5(-73,5) 25(-68,1) 25(-68,2) 25(-68,3) 25(-68,4) 5(41,0) 17(-46,1) 17(-46,2) 17(-46,3) "
            "5(-88,4) 5(-88,3) 5(-88,2) 5(-88,1) 24(106,0) ");
}

TEST_F(ContourCharts, AnXYZChartKeepsItsMeshUntilTheChangeSetAsksForANewOne) {
  InitChartEngine();
  Scatter({{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {10, 10, 0}, {5, 5, 8}});
  CurrentChart().chartType = 32;
  AxisScale(3, 0, 10, 2560, 0);
  AxisScale(1, 0, 10, -2560, 25600);
  Levels({2, 4, 6});
  size_t before = 0;
  // A draw adds to the object list and leaves the earlier objects there, so the bands of one draw
  // are the growth since the last count.
  auto draw = [&] {
    EXPECT_EQ(DrawContourChart(kXYZFilledContourVariant), kStatusOK);
    const size_t now = WithId(-68).size(), made = now - before;
    before = now;
    return made;
  };
  const size_t first = draw();
  ASSERT_GT(first, 1u);
  uint8_t cached[512] = {};
  EXPECT_EQ(GetChartRecord(kMeshCacheControlKey, 0, 0, cached, sizeof cached), kStatusOK) << "the mesh is cached";
  // The peak flattened behind the engine's back: the cached mesh still has it.
  ASSERT_EQ(harness().PutNumberCell(3, 5, 0.0), kStatusOK);
  // The same number of bands as before shows that the draw used the stored mesh and not the
  // changed cell.
  EXPECT_EQ(draw(), first);
  // The change set of the next build says the Z axis turned logarithmic.
  ASSERT_EQ(harness().PutRecord(kChartChangeRecordId, 0, 0, pwfake::RecordBytes(64).U32(4, 0x1)), kStatusOK);
  // The change record has no effect on the draw until it is loaded. Once the mesh is made anew,
  // all heights are 0, below the lowest level of 2, and one band is left.
  ASSERT_EQ(LoadChangeSet(1), kStatusOK);
  EXPECT_EQ(draw(), 1u) << "a flat field is one band";
}

class BandLegend : public ContourCharts {
 protected:
  // Six levels, of which 0.5 is minor: five labels, and seven boxes because there is one band more
  // than there are levels.
  void Levels04() { Chart(36, kHill, 0x8, {{0}, {0.5, false}, {1}, {2}, {3}, {4}}); }
};

TEST_F(BandLegend, WithoutARecordItIsUprightAndAsWideAsItsWidestLabelNeeds) {
  Levels04();
  ASSERT_EQ(MakeBandLegend(), kStatusOK);
  const std::vector<Shown> made = Objects();
  // A letter is added when the group changes, so a run of labels counts once. "abcd" therefore
  // proves both the order of the groups and that none is split; an id outside the first three
  // counts as d.
  std::string order;
  for (const Shown& o : made)
    if (order.empty() || order.back() != char('a' + (o.id == 41 ? 0 : o.id == -46 ? 1 : o.id == -88 ? 2 : 3)))
      order += char('a' + (o.id == 41 ? 0 : o.id == -46 ? 1 : o.id == -88 ? 2 : 3));
  EXPECT_EQ(order, "abcd") << "frame, labels, boxes, outline";
  const std::vector<Shown> labels = WithId(-46), boxes = WithId(-88);
  ASSERT_EQ(labels.size(), 5u) << "major levels only";
  ASSERT_EQ(boxes.size(), 7u);
  EXPECT_EQ(boxes.front().sub, 7) << "the highest band first";
  EXPECT_EQ(boxes.back().sub, 1);
  int32_t widest = 0;
  for (const Shown& l : labels) widest = std::max(widest, l.geometry.right - l.geometry.left);
  const LegendRecord r = Stored();
  // The height is a default of 288 points. The width follows the text: the widest label plus 36
  // points, of which the bar takes 9.
  EXPECT_EQ(r.height, 73728);
  EXPECT_EQ(r.width, widest + 9216);
  EXPECT_EQ(r.flags & 0x100u, 0u);
  EXPECT_EQ(r.firstEntry, 1);
  EXPECT_EQ(r.lastEntry, 32767);
  EXPECT_EQ(WithId(41).front().geometry.right - WithId(41).front().geometry.left, r.width);
  EXPECT_EQ(boxes.front().geometry.right - boxes.front().geometry.left, 2304) << "a bar of 9 points";
  // Highest value at the top: the label of level 0 stands below the label of level 4.
  EXPECT_EQ(labels.front().text, u"0");
  EXPECT_EQ(labels.back().text, u"4");
  // Labels are made in the order of the levels, and vertical positions grow downward, so the first
  // label has the larger top.
  EXPECT_GT(pwtest::Val(labels.front().geometry.top), pwtest::Val(labels.back().geometry.top));
  ASSERT_EQ(WithId(106).size(), 1u);
}

// Each box is one colour of the ramp: a blend step with no gradient kind. A density chart's boxes
// start from the default band attributes, not from its symbols' text style (record 21), which
// drew them in a hatch of the symbol font's number.
TEST_F(BandLegend, BoxesAreOneStepOfTheRampEachAndSolidOnADensityChart) {
  for (int16_t type : {int16_t(36), int16_t(76)}) {
    SCOPED_TRACE(type);
    Chart(type, kHill, 0x8, {{0}, {1}, {2}, {3}});
    // The contour chart's boxes go on with the band state of its build.
    if (type == 36) { ASSERT_EQ(DrawContourChart(kFilledContourVariant), kStatusOK); }
    ASSERT_EQ(MakeBandLegend(), kStatusOK);
    Handle list = CurrentChart().objectList;
    std::vector<int> steps;
    // The list is walked here instead of through Objects because a Shown does not carry the
    // attribute bytes.
    for (int16_t i = ObjectListHeaderOf(list)->head; i >= 0; i = ObjectRecordAt(list, i)->next) {
      const ObjectRecord& r = *ObjectRecordAt(list, i);
      if (r.elementId != -88) continue;
      EXPECT_EQ(r.attributes[8], 0) << "no gradient kind, band " << r.chartId;
      if (type == 76) { EXPECT_EQ(r.attributes[0], 3) << "solid, band " << r.chartId; }
      if (r.attributes[12] & 1) steps.push_back(r.attributes[13]);
    }
    // Bands 2 to 4 of four levels blend; the two end bands take the end colours.
    std::sort(steps.begin(), steps.end());
    // The steps are sorted first because the boxes are made from the highest band down.
    EXPECT_EQ(steps, (std::vector<int>{2, 3, 4}));
  }
}

// The flag turns the order of the boxes, not their numbers: band 1 is still the lowest. Three
// levels make four boxes.
TEST_F(BandLegend, AscendingFlagRunsTheBandsFromTheLowest) {
  Chart(36, kHill, 0x8 | kChartFlagAscendingLegend, {{0}, {1}, {2}});
  ASSERT_EQ(MakeBandLegend(), kStatusOK);
  const std::vector<Shown> boxes = WithId(-88);
  ASSERT_EQ(boxes.size(), 4u);
  EXPECT_EQ(boxes.front().sub, 1);
  EXPECT_EQ(boxes.back().sub, 4);
}

// Having no legend counts as success, with nothing drawn. In the second part the record is wider
// than it is high, which lays the legend across, and bit 0x100 of the stored flags records that.
TEST_F(BandLegend, FlagMakesNoneAndAWideRecordLiesAcross) {
  Chart(36, kHill, kChartFlagNoBandLegend, {{0}, {1}});
  ASSERT_EQ(MakeBandLegend(), kStatusOK);
  EXPECT_TRUE(Objects().empty());

  Chart(36, kHill, 0, {{0}, {1}, {2}});
  LegendRecord wide{};
  wide.height = 20000;
  wide.width = 100000;
  ASSERT_LE(SetChartRecord(kLegendRecordId, 0, 0, &wide, sizeof wide), kStatusOK);
  ASSERT_EQ(MakeBandLegend(), kStatusOK);
  EXPECT_EQ(Stored().flags & 0x100u, 0x100u);
  const std::vector<Shown> labels = WithId(-46);
  ASSERT_EQ(labels.size(), 3u);
  // The bands lie side by side in one bar, so the first box gives the top edge for all of them.
  const LRect bar = WithId(-88).front().geometry;
  for (const Shown& l : labels) EXPECT_LE(pwtest::Val(l.geometry.bottom), pwtest::Val(bar.top)) << "labels above the bar";
}

// The height becomes the tallest label plus 36 points, and the offset takes up the difference.
// With a label 3000 high the height would be 12216 and the offset 4000 - 12216 = -8216, so the
// bottom is still at 4000.
TEST_F(BandLegend, ALowFlatLegendGrowsUpwardToHoldItsBar) {
  Chart(36, kHill, 0, {{0}, {1}});
  LegendRecord flat{};
  flat.height = 4000;
  flat.width = 100000;
  ASSERT_LE(SetChartRecord(kLegendRecordId, 0, 0, &flat, sizeof flat), kStatusOK);
  ASSERT_EQ(MakeBandLegend(), kStatusOK);
  int32_t tallest = 0;
  for (const Shown& l : WithId(-46)) tallest = std::max(tallest, l.geometry.bottom - l.geometry.top);
  const LegendRecord r = Stored();
  EXPECT_EQ(r.height, tallest + 9216);
  EXPECT_EQ(r.offsetV, 4000 - r.height) << "the bottom stays";
  EXPECT_EQ(pwtest::Val(r.bounds.bottom), 4000);
  const LRect bar = WithId(-88).front().geometry;
  EXPECT_EQ(bar.bottom - bar.top, 2304);
}

TEST_F(BandLegend, ALogarithmicLevelAxisLabelsTenToTheIntegerPart) {
  Chart(36, kHill, 0, {{1.7}, {2.2}});
  // Chart has already put the level axis without flags, so the logarithmic one has to be put after
  // it. Level values are then exponents: 1.7 is cut to 1 and labelled 10, 2.2 is cut to 2 and
  // labelled 100.
  AxisScale(5, 0, 3, 1, 0, kAxisLogarithmic);
  ASSERT_EQ(MakeBandLegend(), kStatusOK);
  const std::vector<Shown> labels = WithId(-46);
  ASSERT_EQ(labels.size(), 2u);
  EXPECT_EQ(labels[0].text, u"10");
  EXPECT_EQ(labels[1].text, u"100");
}

// A single level leaves no distance to divide the bar by. The two bands meet at one position, 4608
// units or 18 points below the legend's top, with the upper band first in the list.
TEST_F(BandLegend, OneLevelPutsEveryEntryAtTheFirstPosition) {
  Chart(36, kHill, 0, {{3}});
  ASSERT_EQ(MakeBandLegend(), kStatusOK);
  const std::vector<Shown> boxes = WithId(-88);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(pwtest::Val(boxes[0].geometry.bottom), pwtest::Val(boxes[1].geometry.top));
  EXPECT_EQ(pwtest::Val(boxes[0].geometry.bottom), Stored().bounds.top + 4608);
}

TypeDefaults gHarnessDefaults = nullptr;
// Answers for the legend record with an error and passes other requests on to the operation it
// replaces. That operation is kept in a global because a plain function pointer can carry no
// state, and it must be set before this one goes into the slot.
PWStatus MissingLegend(ChartRecordRequest* request) {
  if (request->id == kLegendRecordId) return 4101;
  return gHarnessDefaults(request);
}

TEST_F(BandLegend, ALegendRecordTheDefaultsCallMissingStillGetsALegend) {
  Chart(35, kHill, 0, {{0}, {1}});
  gHarnessDefaults = GetTypeDefaults(35);
  SetTypeDefaults(35, MissingLegend);
  ASSERT_EQ(MakeBandLegend(), kStatusOK);
  // The type's own operation goes back before the record is read. The height of 73728 is the one a
  // chart without a legend record gets, so the error was treated like a missing record.
  SetTypeDefaults(35, gHarnessDefaults);
  EXPECT_EQ(WithId(-88).size(), 3u);
  EXPECT_EQ(Stored().height, 73728);
}

}  // namespace
}  // namespace pwcontour_test

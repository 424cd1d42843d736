// The size key: which charts get one, sample circles sized by the scaling mode and stacked with
// their labels, the size axis with its ticks and labels, the turned retry of overlapping labels,
// the box behind the key, and a box the user moved that follows the chart frame.
#include "chart/size_key.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "chart/axis_label_placement.h"
#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "chart/engine/axis_label_sides.h"
#include "chart/engine/grid_lines.h"
#include "chart/tick_labels.h"
#include "objects/object_list.h"
#include "tests/chart/engine/axis_fixture.h"
#include "tests/support/chart_text_reader.h"

namespace {

using pwfake::HarnessChart;
using pwfake::HarnessTick;
using pwfake::RecordBytes;
using pwtest::AxisBytes;

// Rectangles run top, left, bottom, right, so the frame is 51200 high and 76800 wide. The
// alignment lets the checks bind references to the fields of packed types.
alignas(8) constexpr LRect kFrame{0, 0, 51200, 76800};
// Points run v, then h: the key is asked for at top 20000 and left 90000, to the right of the
// frame.
alignas(8) constexpr LPoint kPosition{20000, 90000};

// The rectangles come first: LRect is packed, and the checks bind its fields only where they
// stay aligned.
struct Made {
  LRect bounds, geometry;
  int16_t index;
  uint16_t kind;
  int16_t id, sub, subsub;
  uint16_t rotation;
  std::u16string text;
};

// What a test chooses about a key before it is built. The defaults describe stacked sample circles
// in a column; without kSizeKeyCircles the key is drawn as an axis along the line.
struct KeySpec {
  int32_t size = 12800;
  int16_t mode = 2;
  LRect line{};
  uint32_t flags = kSizeKeyCircles | kSizeKeyStacked | kSizeKeyVertical;
  int32_t spacing = 2048;
};

struct Key {
  LRect line;
  LRect box;
  int32_t size;
  int16_t mode;
  uint32_t flags;
  int32_t spacing;
  int32_t boxWidth, boxHeight, offsetH, offsetV;
};

// Writes the fields up to the spacing at offset 28. The box, its size and its offsets from the
// frame come later, from a build or from Store.
RecordBytes KeyBytes(const KeySpec& k) {
  RecordBytes r(kSizeKeyRecordSize);
  r.I32(0, k.size).I16(4, k.mode).I32(8, k.line.top).I32(12, k.line.left).I32(16, k.line.bottom);
  r.I32(20, k.line.right).U32(24, k.flags).I32(28, k.spacing);
  return r;
}

// Makes every value a major tick. Tests that need minor ticks, which get neither a circle nor a
// label, write the list out with false.
std::vector<HarnessTick> Ticks(std::initializer_list<double> majors) {
  std::vector<HarnessTick> out;
  for (double v : majors) out.push_back({v, true});
  return out;
}

class SizeKey : public pwfake::ChartHarnessTest {
 protected:
  // A chart of the type with axis 5 from 0 to 30, its tick list, and labels of the given mode.
  void Make(int16_t type, const KeySpec& key, const std::vector<HarnessTick>& ticks, int16_t labelMode = 1) {
    HarnessChart chart;
    // Each chart gets an id not used before in the test, so the cases of one loop do not share an
    // id.
    chart.id = ++lastId_;
    chart.type = type;
    chart.frame = kFrame;
    chart.values = {{1.0}};
    ASSERT_EQ(harness().MakeChart(chart), kStatusOK);
    Put(kSizeKeyRecordId, 0, KeyBytes(key));
    // The range 0 to 30 is what the expected sizes and label places divide by: value 10 lies a
    // third of the way along.
    Put(kAxisRecordId, kSizeAxis, AxisBytes({.start = 0, .end = 30, .step = 10}));
    Put(kSizeKeyLabelRecordId, kSizeAxis, RecordBytes(48).U8(2, 12));
    Put(kAxisLabelInfoRecordId, kSizeAxis, RecordBytes(40).I16(6, labelMode));
    ASSERT_EQ(harness().PutTickList(kSizeAxis, ticks), kStatusOK);
  }
  void Put(int16_t id, int16_t sub, const RecordBytes& r) {
    ASSERT_EQ(harness().PutRecord(id, sub, 0, r), kStatusOK);
  }
  // Record 150 copied out of its packed layout, so that the checks bind no packed field.
  Key Record() {
    SizeKeyRecord k{};
    EXPECT_EQ(GetChartRecord(kSizeKeyRecordId, 0, 0, &k, sizeof k), kStatusOK);
    return {k.line, k.box, k.size, k.mode, k.flags, k.spacing, k.boxWidth, k.boxHeight, k.offsetH, k.offsetV};
  }
  // Replaces the whole record, and whatever Key does not hold is written as zero. Callers
  // therefore start from Record() and change single fields.
  void Store(const Key& key) {
    SizeKeyRecord k{};
    k.size = key.size, k.mode = key.mode, k.line = key.line, k.flags = key.flags, k.spacing = key.spacing;
    k.box = key.box, k.boxWidth = key.boxWidth, k.boxHeight = key.boxHeight;
    k.offsetH = key.offsetH, k.offsetV = key.offsetV;
    ASSERT_EQ(SetChartRecord(kSizeKeyRecordId, 0, 0, &k, sizeof k), kStatusOK);
  }
  // The objects in drawing order.
  std::vector<Made> Objects() {
    std::vector<Made> out;
    Handle list = harness().objectList();
    // Drawing order follows the next links and not the slot numbers, and a negative index ends the
    // list. Each object keeps its slot in index, so a test can recognise one it made itself.
    for (int16_t i = ObjectListHeaderOf(list)->head; i >= 0; i = ObjectRecordAt(list, i)->next) {
      const ObjectRecord r = *ObjectRecordAt(list, i);
      Made m{r.bounds, r.geometry, i, r.kind, r.elementId, r.chartId, r.chartPart, r.rotation, {}};
      // Text that cannot be read becomes an empty string, which the text comparisons then report.
      if (r.kind == kKindChartText) m.text = pwtest::ReadChartObjectText(list, i).value_or(u"");
      out.push_back(m);
    }
    return out;
  }
  // Keeps the drawing order, which lets the tests pair the circle and the label at the same
  // position.
  std::vector<Made> Keyed(int16_t id) {
    std::vector<Made> out;
    for (const Made& m : Objects())
      if (m.id == id) out.push_back(m);
    return out;
  }
  // Reads the head again on every turn, since freeing the first object makes another one the head;
  // a negative head means the list is empty.
  void ClearObjects() {
    Handle list = harness().objectList();
    while (ObjectListHeaderOf(list)->head >= 0) FreeObjectRecord(list, ObjectListHeaderOf(list)->head);
  }
  int16_t lastId_ = 0;
};

TEST_F(SizeKey, OnlyChartsThatShowOneMakeIt) {
  struct Case {
    const char* what;
    int16_t type;
    uint32_t flags;
    bool vectorKey;  // record 280 asks for a key
    bool made;
  };
  const uint32_t circles = kSizeKeyCircles | kSizeKeyStacked;
  // The hiding flag counts for the sphere and variation bar types alone. A vector chart is decided
  // by its own settings record, so the hiding flag leaves its key in place.
  const Case cases[] = {
      {"sphere", 39, circles, false, true},
      {"sphere, hidden", 39, circles | kSizeKeyHidden, false, false},
      {"variation bars, hidden", 64, circles | kSizeKeyHidden, false, false},
      {"variation bars", 65, circles, false, true},
      {"vector without the key style", 50, circles, false, false},
      {"vector with it, the hiding flag not its own", 44, circles | kSizeKeyHidden, true, true},
      {"column chart", 2, circles, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Make(c.type, {.flags = c.flags}, Ticks({0, 10, 20, 30}));
    // The two records differ in bit 0x8 of the flags at offset 4, and that bit asks for the vector
    // key.
    if (c.vectorKey) Put(kVectorSettingsRecordId, 0, RecordBytes(kVectorSettingsSize).I16(2, 3).U32(4, 0x9));
    else Put(kVectorSettingsRecordId, 0, RecordBytes(kVectorSettingsSize).I16(2, 3).U32(4, 0x1));
    ASSERT_EQ(MakeSizeKey(kPosition, true), kStatusOK);
    // Three samples for four major ticks, because the tick at 0 gets no circle.
    EXPECT_EQ(Keyed(kSizeKeySampleRecordId).size(), c.made ? 3u : 0u);
    EXPECT_EQ(Keyed(kSizeKeyCircleBoxRecordId).size(), c.made ? 1u : 0u);
    ClearObjects();
  }
}

TEST_F(SizeKey, CirclesFollowTheScalingModeAndLeaveZeroOut) {
  struct Case {
    int16_t mode;
    double (*size)(double v);  // of a value, as a fraction of the key's size
  };
  // The value is proportional to the diameter in mode 1, to the area in mode 2 and to the volume
  // in mode 3. For value 10 of 30 and size 12800 that gives diameters of about 4267, 7390 and
  // 8875.
  const Case cases[] = {{1, [](double v) { return v / 30; }},
                        {2, [](double v) { return std::sqrt(v / 30); }},
                        {3, [](double v) { return std::cbrt(v / 30); }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    // Of the five ticks, the one at 0 is left out for its value and the one at 5 for being minor,
    // so 10, 20 and 30 remain.
    Make(39, {.mode = c.mode}, {{0, true}, {5, false}, {10, true}, {20, true}, {30, true}});
    ASSERT_EQ(MakeSizeKey(kPosition, true), kStatusOK);
    const std::vector<Made> ovals = Keyed(kSizeKeySampleRecordId);
    const std::vector<Made> labels = Keyed(kSizeKeyLabelRecordId);
    ASSERT_EQ(ovals.size(), 3u);
    ASSERT_EQ(labels.size(), 3u);
    const double values[] = {10, 20, 30};
    const char16_t* texts[] = {u"10", u"20", u"30"};
    for (int n = 1; n <= 3; ++n) {
      const Made& o = ovals[size_t(n - 1)];
      EXPECT_EQ(o.kind, kKindOval);
      // A circle has its number, from 1, in sub. Its label has the axis in sub and the same number
      // in subsub, and this ties the two together.
      EXPECT_EQ(o.sub, n);
      EXPECT_EQ(o.subsub, 0);
      const int32_t d = o.geometry.right - o.geometry.left;
      EXPECT_EQ(o.geometry.bottom - o.geometry.top, d);
      EXPECT_NEAR(d, 12800 * c.size(values[n - 1]), 1.0) << n;
      const Made& l = labels[size_t(n - 1)];
      EXPECT_EQ(l.kind, kKindChartText);
      EXPECT_EQ(l.sub, kSizeAxis);
      EXPECT_EQ(l.subsub, n);
      EXPECT_EQ(l.text, texts[n - 1]);
    }
    // Doubling the value doubles the area, so the diameter grows by the square root of 2. Each
    // diameter may be rounded, hence the tolerance of 2 / d10, about 0.0003 here.
    if (c.mode == 2) {
      const double d10 = ovals[0].geometry.right - ovals[0].geometry.left;
      const double d20 = ovals[1].geometry.right - ovals[1].geometry.left;
      EXPECT_NEAR(d20 / d10, std::sqrt(2.0), 2.0 / d10);
    }
    ClearObjects();
  }
}

TEST_F(SizeKey, StackedCirclesSitInAColumnBesideTheirLabelsInsideTheBox) {
  Make(39, {.mode = 1}, Ticks({10, 20, 30}));
  // An object made before the key: the box goes right after it, behind the key.
  Handle list = harness().objectList();
  // Takes the first place in the list, so the test can see where the box is inserted: after what
  // was there before the build, but ahead of the circles and labels it lies behind.
  const int16_t before = SetObjectKindAndProc(nullptr, list, kKindRect, 0);
  ASSERT_GE(before, 0);
  ASSERT_EQ(MakeSizeKey(kPosition, true), kStatusOK);

  const std::vector<Made> all = Objects();
  // One earlier object, the box, three circles and three labels.
  ASSERT_EQ(all.size(), 8u);
  EXPECT_EQ(all[0].index, before);
  EXPECT_EQ(all[1].id, kSizeKeyCircleBoxRecordId);
  EXPECT_EQ(all[1].kind, kKindRect);
  const LRect box = all[1].geometry;
  EXPECT_EQ(box.top, kPosition.v);
  EXPECT_EQ(box.left, kPosition.h);

  const std::vector<Made> ovals = Keyed(kSizeKeySampleRecordId);
  const std::vector<Made> labels = Keyed(kSizeKeyLabelRecordId);
  ASSERT_EQ(ovals.size(), 3u);
  ASSERT_EQ(labels.size(), 3u);
  // The last circle, for the largest value 30, sets the width of the column on which the smaller
  // ones are centred.
  const int32_t widest = ovals[2].bounds.right - ovals[2].bounds.left;
  const int32_t column = kPosition.h + 2048;
  LRect contents = ovals[0].bounds;
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const LRect o = ovals[i].bounds, l = labels[i].bounds;
    // Circles centred on one column, labels one spacing to the right of it.
    EXPECT_NEAR((o.left + o.right) / 2.0, column + widest / 2.0, 1.0);
    EXPECT_EQ(l.left, column + widest + 2048);
    // Each label centred on its circle.
    EXPECT_NEAR((l.top + l.bottom) / 2.0, (o.top + o.bottom) / 2.0, 1.0);
    if (i > 0) {
      const LRect p = ovals[i - 1].bounds, pl = labels[i - 1].bounds;
      // An entry is as high as the taller of its circle and its label. Since the two share a
      // centre, the taller one encloses the other, and the next entry starts two spacings, 4096,
      // below its end.
      const int32_t extent = std::max(p.bottom - p.top, pl.bottom - pl.top);
      const int32_t entryTop = std::min(p.top, pl.top);
      EXPECT_EQ(std::min(o.top, l.top), entryTop + extent + 2 * 2048);
    }
    for (const LRect& r : {o, l}) {
      contents.top = std::min(contents.top, r.top);
      contents.left = std::min(contents.left, r.left);
      contents.bottom = std::max(contents.bottom, r.bottom);
      contents.right = std::max(contents.right, r.right);
    }
  }
  // The box is the union of circles and labels, grown by one spacing on each side.
  EXPECT_EQ(box.top, contents.top - 2048);
  EXPECT_EQ(box.left, contents.left - 2048);
  EXPECT_EQ(box.bottom, contents.bottom + 2048);
  EXPECT_EQ(box.right, contents.right + 2048);

  // The build writes the box back with its size and its distance from the frame's corner. Those
  // offsets let a later build find the place again after the chart has moved.
  const Key k = Record();
  EXPECT_EQ(k.box.top, box.top);
  EXPECT_EQ(k.box.right, box.right);
  EXPECT_EQ(k.boxWidth, box.right - box.left);
  EXPECT_EQ(k.boxHeight, box.bottom - box.top);
  EXPECT_EQ(k.offsetV, box.top - kFrame.top);
  EXPECT_EQ(k.offsetH, box.left - kFrame.left);
  // Neither bit was in the flags the test stored: the build adds both when it takes the position
  // passed to it.
  EXPECT_EQ(k.flags & (kSizeKeyPlaced | kSizeKeyFromLegend), kSizeKeyPlaced | kSizeKeyFromLegend);
}

TEST_F(SizeKey, SizeAxisHasItsLineTicksAndLabelsBelowThem) {
  // With no flags the key is a horizontal axis: the line keeps one height and runs from 80000 to
  // 92800, which is the key's size of 12800.
  KeySpec key{.size = 12800, .mode = 1, .line = {60000, 80000, 60000, 92800}, .flags = 0};
  Make(39, key, {{0, true}, {5, false}, {10, true}, {15, false}, {20, true}, {25, false}, {30, true}});
  // Record -5 sets the sides of the major ticks and -6 those of the minor ones. The first side is
  // below a horizontal line and the second above it.
  Put(-5, kSizeAxis, RecordBytes(40).U32(32, kGridTickFirstSide).I16(36, 1));
  Put(-6, kSizeAxis, RecordBytes(40).U32(32, kGridTickFirstSide | kGridTickSecondSide).I16(36, 1));
  // The major tick length comes first, 1024, then the minor one, 512.
  Put(kTickLengthRecordId, kSizeAxis, RecordBytes(16).I32(0, 1024).I32(4, 512));
  // Placed before: the key stays where its box is.
  const LRect box{59000, 79000, 70000, 94000};
  Key k = Record();
  k.box = box;
  k.boxWidth = box.right - box.left;
  k.boxHeight = box.bottom - box.top;
  k.offsetV = box.top - kFrame.top;
  k.offsetH = box.left - kFrame.left;
  // With the placed bit set and false passed to the build, the stored box decides and kPosition
  // goes unused: the key lands at 59000, 79000 and not at 20000, 90000.
  k.flags |= kSizeKeyPlaced;
  Store(k);
  ASSERT_EQ(MakeSizeKey(kPosition, false), kStatusOK);

  // Contents laid out at the line, then the whole key moved onto the stored box's corner.
  const std::vector<Made> boxes = Keyed(kSizeKeyBoxRecordId);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].geometry.top, box.top);
  EXPECT_EQ(boxes[0].geometry.left, box.left);
  // The width is checked as a minimum only. The line with a spacing at either end already needs
  // 12800 + 2 * 2048 = 16896, while the stored box is 15000 wide.
  EXPECT_GE(boxes[0].geometry.right - boxes[0].geometry.left, box.right - box.left);
  const std::vector<Made> lines = Keyed(kAxisRecordId);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].kind, kKindLine);
  EXPECT_EQ(lines[0].sub, kSizeAxis);
  const LRect line = lines[0].geometry;
  EXPECT_EQ(line.top, line.bottom);
  EXPECT_EQ(line.right - line.left, 12800);
  // The line is stored where it was finally drawn, after the shift to the box's corner, so record
  // and drawing agree.
  EXPECT_EQ(Record().line.left, line.left);
  EXPECT_EQ(Record().line.top, line.top);

  const std::vector<Made> ticks = Keyed(-5);
  // Major and minor ticks are drawn as one polyline under the major record's id. Its top edge
  // therefore comes from the minor ticks and its bottom edge from the longer major ones.
  ASSERT_EQ(ticks.size(), 1u);
  EXPECT_EQ(ticks[0].kind, kKindChartPolyline);
  // Major ticks below the line, minor ones across it.
  EXPECT_EQ(ticks[0].bounds.top, line.top - 512);
  EXPECT_EQ(ticks[0].bounds.bottom, line.top + 1024);
  EXPECT_EQ(ticks[0].bounds.left, line.left);
  EXPECT_EQ(ticks[0].bounds.right, line.right);

  const std::vector<Made> labels = Keyed(kSizeKeyLabelRecordId);
  // An axis labels its zero, unlike the circles, so four major ticks give four labels.
  ASSERT_EQ(labels.size(), 4u);
  const char16_t* texts[] = {u"0", u"10", u"20", u"30"};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(labels[i].text, texts[i]);
    EXPECT_EQ(labels[i].subsub, int16_t(i + 1));
    EXPECT_NEAR((labels[i].bounds.left + labels[i].bounds.right) / 2.0, line.left + 12800 * (10.0 * i) / 30, 1.0);
    EXPECT_GT(labels[i].bounds.top, line.top + 1024);  // clear of the ticks
  }
  // The box holds the line, the ticks and the labels with the spacing around them.
  LRect all = line;
  for (const Made& m : Objects())
    if (m.id != kSizeKeyBoxRecordId) {
      all.top = std::min(all.top, m.bounds.top);
      all.bottom = std::max(all.bottom, m.bounds.bottom);
    }
  EXPECT_EQ(boxes[0].geometry.top, all.top - 2048);
  // The stored height acts as a minimum: the bottom moves down when the contents need it, but does
  // not come up above 70000.
  EXPECT_EQ(boxes[0].geometry.bottom, std::max(all.bottom + 2048, box.bottom));
}

// What the key's parts cover, the box left out.
LRect Contents(const std::vector<Made>& objects) {
  LRect all{};
  // The first part has to replace the zero rectangle. Joined with it, the result would stretch to
  // the origin. With no parts at all the zero rectangle is returned.
  bool any = false;
  for (const Made& m : objects) {
    if (m.id == kSizeKeyBoxRecordId || m.id == kSizeKeyCircleBoxRecordId) continue;
    const LRect b = m.bounds;
    all = any ? LRect{std::min(all.top, b.top), std::min(all.left, b.left), std::max(all.bottom, b.bottom),
                      std::max(all.right, b.right)}
              : b;
    any = true;
  }
  return all;
}

// A horizontal size axis key placed in a box: stacked, the box fits the contents with the spacing
// around them; in a box of its own size the contents are centred in it and the height they leave
// is shared in thirds, above, between the ticks and the labels, and below.
TEST_F(SizeKey, AnAxisKeyFillsABoxOfItsOwnSizeAndAStackedOneFitsItsBoxToIt) {
  struct Case {
    const char* what;
    uint32_t flags;
    LRect box;
  };
  // The stacked case starts from an empty box at the stored corner and lets it grow. The other
  // starts from a box 20000 high and 30000 wide, more than the contents need.
  const Case cases[] = {{"stacked", kSizeKeyStacked, {59000, 79000, 59000, 79000}},
                        {"a box of its own", 0, {59000, 79000, 79000, 109000}}};
  // Set by the stacked case and subtracted in the other, so the stacked case has to run first.
  int32_t stackedGap = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KeySpec key{.size = 12800, .mode = 1, .line = {60000, 80000, 60000, 92800}, .flags = c.flags};
    Make(39, key, Ticks({0, 10, 20, 30}));
    Put(-5, kSizeAxis, RecordBytes(40).U32(32, kGridTickFirstSide).I16(36, 1));
    Put(kTickLengthRecordId, kSizeAxis, RecordBytes(16).I32(0, 1024).I32(4, 512));
    Key k = Record();
    k.box = c.box;
    k.boxWidth = c.box.right - c.box.left;
    k.boxHeight = c.box.bottom - c.box.top;
    k.offsetV = c.box.top - kFrame.top;
    k.offsetH = c.box.left - kFrame.left;
    k.flags |= kSizeKeyPlaced;
    Store(k);
    ASSERT_EQ(MakeSizeKey(kPosition, false), kStatusOK);

    const std::vector<Made> boxes = Keyed(kSizeKeyBoxRecordId);
    ASSERT_EQ(boxes.size(), 1u);
    const LRect box = boxes[0].geometry;
    const LRect all = Contents(Objects());
    const std::vector<Made> ticks = Keyed(-5), labels = Keyed(kSizeKeyLabelRecordId), lines = Keyed(kAxisRecordId);
    ASSERT_EQ(ticks.size(), 1u);
    ASSERT_EQ(labels.size(), 4u);
    ASSERT_EQ(lines.size(), 1u);
    const LRect line = lines[0].geometry;
    EXPECT_EQ(line.right - line.left, 12800);
    EXPECT_EQ(ticks[0].bounds.top, line.top);
    EXPECT_EQ(ticks[0].bounds.left, line.left);
    for (size_t i = 0; i < 4; ++i)
      EXPECT_NEAR((labels[i].bounds.left + labels[i].bounds.right) / 2.0, line.left + 12800 * (10.0 * i) / 30, 1.0);
    // The record keeps the line where it was drawn.
    EXPECT_EQ(Record().line.top, line.top);
    EXPECT_EQ(Record().line.left, line.left);
    // The gap from the tick ends to the labels is the only distance inside the contents that the
    // box's spare height changes.
    const int32_t gap = labels[0].bounds.top - ticks[0].bounds.bottom;
    EXPECT_EQ(box.top, c.box.top);
    EXPECT_EQ(box.left, c.box.left);
    if (c.flags & kSizeKeyStacked) {
      EXPECT_EQ(box.top, all.top - 2048);
      EXPECT_EQ(box.left, all.left - 2048);
      EXPECT_EQ(box.bottom, all.bottom + 2048);
      EXPECT_EQ(box.right, all.right + 2048);
      stackedGap = gap;
      continue;
    }
    EXPECT_EQ(box.bottom, c.box.bottom);
    EXPECT_EQ(box.right, c.box.right);
    // Halving an odd remainder leaves the two margins one unit apart at most.
    EXPECT_NEAR(all.left - box.left, box.right - all.right, 1);
    const int32_t above = all.top - box.top, below = box.bottom - all.bottom;
    EXPECT_NEAR(above, below, 1);
    // A margin above the plain spacing of 2048 shows that spare height was really handed out.
    EXPECT_GT(above, 2048);
    // The gap grows by the same third that lies above and below. If the stacked contents were 5000
    // high, the box of 20000 would leave 15000, so 5000 for each of the three places.
    EXPECT_NEAR(gap - stackedGap, above, 2);
  }
}

// Sample circles in a box of their own size: one after the other as when stacked, the room the
// box leaves shared among the entries along the key, and across it in thirds, centred in the box.
TEST_F(SizeKey, CirclesInABoxOfItsOwnSizeShareItsRoom) {
  // The box is 50000 high and 30000 wide, so there is room to share in both directions. Leaving
  // kSizeKeyStacked out of the flags is what makes the build keep this size.
  const LRect own{20000, 90000, 70000, 120000};
  Make(39, {.mode = 1, .flags = kSizeKeyCircles | kSizeKeyVertical}, Ticks({10, 20, 30}));
  Key k = Record();
  k.box = own;
  k.boxWidth = own.right - own.left;
  k.boxHeight = own.bottom - own.top;
  k.offsetV = own.top - kFrame.top;
  k.offsetH = own.left - kFrame.left;
  k.flags |= kSizeKeyPlaced;
  Store(k);
  ASSERT_EQ(MakeSizeKey(kPosition, false), kStatusOK);

  const std::vector<Made> boxes = Keyed(kSizeKeyCircleBoxRecordId);
  ASSERT_EQ(boxes.size(), 1u);
  const LRect box = boxes[0].geometry;
  EXPECT_EQ(box.top, own.top);
  EXPECT_EQ(box.left, own.left);
  EXPECT_EQ(box.bottom, own.bottom);
  EXPECT_EQ(box.right, own.right);
  const std::vector<Made> ovals = Keyed(kSizeKeySampleRecordId), labels = Keyed(kSizeKeyLabelRecordId);
  ASSERT_EQ(ovals.size(), 3u);
  ASSERT_EQ(labels.size(), 3u);
  const LRect all = Contents(Objects());
  EXPECT_NEAR(all.top - box.top, box.bottom - all.bottom, 1);
  EXPECT_NEAR(all.left - box.left, box.right - all.right, 1);
  // Across: the gap between the circles' column and the labels' is as wide as either margin, less
  // the spacing that the stacked layout keeps between them.
  const int32_t widest = ovals[2].bounds.right - ovals[2].bounds.left;
  const int32_t column = ovals[2].bounds.left;
  const int32_t between = labels[0].bounds.left - (column + widest);
  // For a column of 12800 and labels 2000 wide, the box of 30000 leaves 30000 - 12800 - 2048 -
  // 2000 = 13152, or 4384 for each margin and as much again on top of the spacing between the
  // columns.
  EXPECT_NEAR(between - 2048, all.left - box.left, 2);
  // Along: the entries stand apart by more than the stacked two spacings, each one as far from
  // the next, and none overlaps another.
  std::vector<int32_t> steps;
  for (size_t i = 1; i < 3; ++i) {
    SCOPED_TRACE(i);
    const LRect p = ovals[i - 1].bounds, pl = labels[i - 1].bounds, o = ovals[i].bounds, l = labels[i].bounds;
    EXPECT_NEAR((l.top + l.bottom) / 2.0, (o.top + o.bottom) / 2.0, 1.0);
    // Measured from the lowest edge of one entry to the highest edge of the next, so it holds
    // whichever of circle and label is the taller.
    const int32_t gap = std::min(o.top, l.top) - std::max(p.bottom, pl.bottom);
    EXPECT_GT(gap, 2 * 2048);
    steps.push_back(gap);
  }
  EXPECT_NEAR(steps[0], steps[1], 1);
}

TEST_F(SizeKey, OverlappingLabelsAtTheSideAreMadeAgainTurned) {
  struct Case {
    const char* what;
    int16_t mode;
    int32_t length;
    uint16_t rotation;
  };
  // Label mode 5 may turn the labels and mode 1 may not; rotation 1 is upright and 4 is turned. A
  // length of 60000 sets the labels 20000 apart, while 1200 leaves 400 between their centres, too
  // little for the text.
  const Case cases[] = {{"automatic, room enough", 5, 60000, 1},
                        {"automatic, overlapping", 5, 1200, 4},
                        {"fixed upright, overlapping", 1, 1200, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KeySpec key{.size = c.length, .mode = 1, .line = {60000, 80000, 60000, 80000 + c.length}, .flags = 0};
    Make(39, key, Ticks({0, 10, 20, 30}), c.mode);
    ASSERT_EQ(MakeSizeKey(kPosition, true), kStatusOK);
    const std::vector<Made> labels = Keyed(kSizeKeyLabelRecordId);
    // Four labels even after a second attempt: the upright ones are removed before the turned ones
    // are made, and the numbering starts at 1 again.
    ASSERT_EQ(labels.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(labels[i].rotation, c.rotation) << i;
      EXPECT_EQ(labels[i].subsub, int16_t(i + 1));
    }
    ClearObjects();
  }
}

TEST_F(SizeKey, BoxMovedByTheUserKeepsItsOffsetFromAMovedFrame) {
  Make(39, {}, Ticks({10, 20, 30}));
  ASSERT_EQ(MakeSizeKey(kPosition, true), kStatusOK);
  const Key placed = Record();
  ASSERT_EQ(placed.box.top, kPosition.v);

  // The user drags the box 3000 down and 2000 to the left.
  LRect dragged = placed.box;
  // Both edges of each pair shift together, so the size stays the same and the change counts as a
  // move.
  dragged.top += 3000, dragged.bottom += 3000, dragged.left -= 2000, dragged.right -= 2000;
  ASSERT_EQ(SetBubbleKeyRect(&placed.box, &dragged, true), kStatusOK);
  const Key moved = Record();
  // Clearing this bit is what detaches the key from the legend. Later builds then work from the
  // offsets.
  EXPECT_EQ(moved.flags & kSizeKeyFromLegend, 0u);
  EXPECT_EQ(moved.flags & kSizeKeyStacked, kSizeKeyStacked);  // same size
  // The offsets become 20000 + 3000 = 23000 down and 90000 - 2000 = 88000 across.
  EXPECT_EQ(moved.offsetV, dragged.top - kFrame.top);
  EXPECT_EQ(moved.offsetH, dragged.left - kFrame.left);
  // The line travels with the box, otherwise the next layout would start from the old place.
  EXPECT_EQ(moved.line.top, placed.line.top + 3000);
  EXPECT_EQ(moved.line.left, placed.line.left - 2000);

  // The chart moves; the legend's position is not taken any more.
  CurrentChart().entry.frame = {10000, 5000, 61200, 81800};
  ClearObjects();
  // The position 1, 1 is far from the expected place and would show at once if it were used.
  ASSERT_EQ(MakeSizeKey({1, 1}, true), kStatusOK);
  const Key after = Record();
  // The new frame corner plus the kept offsets: 10000 + 23000 = 33000 and 5000 + 88000 = 93000.
  EXPECT_EQ(after.box.top, 10000 + moved.offsetV);
  EXPECT_EQ(after.box.left, 5000 + moved.offsetH);
  EXPECT_EQ(after.offsetV, moved.offsetV);
  EXPECT_EQ(after.offsetH, moved.offsetH);
  const std::vector<Made> boxes = Keyed(kSizeKeyCircleBoxRecordId);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].geometry.top, after.box.top);
  EXPECT_EQ(boxes[0].geometry.left, after.box.left);

  // Left to the legend, a key goes where the legend puts it.
  Make(39, {}, Ticks({10, 20, 30}));
  ASSERT_EQ(MakeSizeKey(kPosition, true), kStatusOK);
  CurrentChart().entry.frame = {10000, 5000, 61200, 81800};
  // This key is placed too, but still belongs to the legend. The left edge shows which rule
  // applies: the stored offset would give 5000 + 90000 = 95000, the passed position gives 100000.
  ASSERT_EQ(MakeSizeKey({30000, 100000}, true), kStatusOK);
  EXPECT_EQ(Record().box.top, 30000);
  EXPECT_EQ(Record().box.left, 100000);
}

TEST_F(SizeKey, BoxChangesOutsideABuild) {
  struct Case {
    const char* what;
    LRect next;
    bool byUser;
    uint32_t flags;
  };
  // The change is measured against this rectangle, 4000 high and 6000 wide, and not against a box
  // in the record, since the test stores none.
  const LRect old{1000, 2000, 5000, 8000};
  const uint32_t both = kSizeKeyFromLegend | kSizeKeyStacked | kSizeKeyCircles;
  // A move by the user takes the key away from the legend, and a resize by the user ends the
  // fitting to the contents. A layout step changes the geometry and leaves both flags alone, even
  // when it does both at once.
  const Case cases[] = {
      {"moved by the user", {1500, 2500, 5500, 8500}, true, kSizeKeyStacked | kSizeKeyCircles},
      {"resized by the user", {1000, 2000, 6000, 8000}, true, kSizeKeyFromLegend | kSizeKeyCircles},
      {"moved and resized by a layout step", {0, 0, 100, 100}, false, both},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Make(39, {.line = {3000, 4000, 3000, 9000}, .flags = both}, Ticks({10}));
    ASSERT_EQ(SetBubbleKeyRect(&old, &c.next, c.byUser), kStatusOK);
    const Key k = Record();
    EXPECT_EQ(k.flags, c.flags);
    EXPECT_EQ(k.box.bottom, c.next.bottom);
    EXPECT_EQ(k.boxWidth, c.next.right - c.next.left);
    EXPECT_EQ(k.boxHeight, c.next.bottom - c.next.top);
    EXPECT_EQ(k.offsetH, c.next.left - kFrame.left);
    // The line shifts by the movement of the box's top left corner, whatever happens to the size.
    // In the layout case that is -1000 and -2000, so its top becomes 2000 and its right end 7000.
    EXPECT_EQ(k.line.top, 3000 + c.next.top - old.top);
    EXPECT_EQ(k.line.right, 9000 + c.next.left - old.left);
  }
  // Without a size key record nothing is written.
  HarnessChart chart;
  // Built without the Make helper, which would store a size key record.
  chart.id = ++lastId_;
  chart.type = 39;
  ASSERT_EQ(harness().MakeChart(chart), kStatusOK);
  const LRect next{0, 0, 10, 10};
  EXPECT_EQ(SetBubbleKeyRect(&old, &next, true), kStatusChartRecordAbsent);
  SizeKeyRecord k{};
  // A second read makes sure the failed call did not create the record.
  EXPECT_EQ(GetChartRecord(kSizeKeyRecordId, 0, 0, &k, sizeof k), kStatusChartRecordAbsent);
}

TEST_F(SizeKey, DefaultKeyIsAVerticalAxisAQuarterOfTheSmallerSideLong) {
  Make(39, {}, Ticks({0, 10, 20, 30}));
  // Make has stored a record, and it has to go so that the build falls back on the default.
  ASSERT_EQ(DeleteChartRecord(kSizeKeyRecordId, 0), kStatusOK);
  uint8_t defaults[kSizeKeyRecordSize] = {};
  SizeKeyDefaults(defaults);
  RecordBytes bytes(kSizeKeyRecordSize);
  bytes.Bytes(0, defaults, sizeof defaults);
  // Registers the bytes from SizeKeyDefaults as the harness's default for this record.
  harness().SetDefault(kSizeKeyRecordId, 0, 0, bytes);
  ASSERT_EQ(MakeSizeKey(kPosition, true), kStatusOK);
  const Key k = Record();
  // A quarter of the frame's height, 12800, as 51200 is less than the width of 76800.
  EXPECT_EQ(k.size, 51200 / 4);
  EXPECT_EQ(k.mode, 2);
  EXPECT_EQ(k.spacing, 2048);
  // The build keeps the default flags and adds only the placed bit.
  EXPECT_EQ(k.flags, 0x61u | kSizeKeyPlaced);
  const std::vector<Made> lines = Keyed(kAxisRecordId);
  ASSERT_EQ(lines.size(), 1u);
  const LRect line = lines[0].geometry;
  // Equal left and right edges make the line vertical, so the length is measured from top to
  // bottom.
  EXPECT_EQ(line.left, line.right);
  EXPECT_EQ(line.bottom - line.top, 51200 / 4);
  EXPECT_EQ(Keyed(kSizeKeyLabelRecordId).size(), 4u);
  const std::vector<Made> boxes = Keyed(kSizeKeyBoxRecordId);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].geometry.top, kPosition.v);
  EXPECT_EQ(boxes[0].geometry.left, kPosition.h);
}

}  // namespace

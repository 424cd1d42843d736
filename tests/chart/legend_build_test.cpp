// The legend as a chart build makes it: its box, the samples and names of its entries, their
// layout, the order, the entries of a pie, the charts that get none, wrapping and the overlay's
// own legend.
#include "chart/legend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "chart/chart_build.h"
#include "chart/chart_list.h"
#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "chart/element_defaults.h"
#include "chart/engine/axis_scale.h"
#include "chart/engine/overlay_state.h"
#include "chart/gathered_data.h"
#include "core/font_services.h"
#include "core/keyed_store.h"
#include "core/plain_label_measure.h"
#include "objects/doc_chart_list.h"
#include "objects/object_list.h"
#include "tests/chart/engine/axis_fixture.h"
#include "tests/fakes/chart/chart_harness.h"
#include "tests/support/object_dump.h"

namespace {

using pwfake::HarnessChart;
using pwfake::RecordBytes;
using pwtest::AxisBytes;

// The index first keeps the packed record aligned.
struct Shown {
  // The place of the object in the list, needed to dump or free it; the record beside it is a copy
  // taken during the walk.
  int32_t index;
  ObjectRecord record;
};

// Builds legends for small charts and checks the objects and the stored record. A test calls Make,
// changes chart records if it needs to, then calls Build for the whole chart or MakeLegend for the
// legend alone, and reads the results from the current chart's object list and from the store.
// After MakeLegend alone the list holds no objects of the chart itself, so a test can expect it to
// be empty or to hold legend objects and nothing else.
class LegendBuild : public pwfake::ChartHarnessTest {
 protected:
  // The 3-point, 2-series sheet ("S1": 1, 1, 2; "S2": 3, 2, 4) with its names in column 0, 12-point
  // names, axis 1 fixed at 0 to 10.
  // Each case of a table makes its own chart, current from then on.
  void Make(int16_t type = 2, uint32_t flags = 0, std::vector<std::u16string> names = {u"S1", u"S2"}) {
    HarnessChart chart;
    chart.id = ++lastId_;
    chart.type = type;
    chart.flags = flags;
    // The number of names sets the number of series, so a test that passes one name gets a chart
    // with one series although two rows of values are given.
    chart.seriesCount = int16_t(names.size());
    chart.pointCount = 3;
    chart.frame = {0, 0, 51200, 76800};
    chart.values = {{1, 1, 2}, {3, 2, 4}};
    chart.categories = {u"Jan", u"Feb", u"Mar"};
    ASSERT_EQ(harness().MakeChart(chart), kStatusOK);
    ASSERT_EQ(harness().PutRecord(kStoreVersionRecordId, 0, 0, RecordBytes(2).I16(0, kStoreVersion)), kStatusOK);
    ASSERT_EQ(harness().PutRangeList(kListNames, {{0, {1, 0, int32_t(names.size()), 0}}}), kStatusOK);
    for (size_t s = 0; s < names.size(); ++s) harness().sheet().PutText(int32_t(s + 1), 0, names[s]);
    // Three name records are written even for two series, because a pie has an entry per point and
    // there are three points. Byte 2 holds the font size, 12 points.
    for (int16_t s = 1; s <= 3; ++s)
      ASSERT_EQ(harness().PutRecord(-46, s, 0, RecordBytes(48).U8(2, 12)), kStatusOK);
    ASSERT_EQ(harness().PutRecord(-2, 1, 0, AxisBytes({.start = 0, .end = 10, .step = 2, .flags = kAxisValue})),
              kStatusOK);
    // The names and their list are added after MakeChart, so the data has to be gathered again
    // before a legend can find them.
    ASSERT_EQ(harness().Gather(), kStatusOK);
  }
  // Runs a whole chart build for the chart made last. Calling it twice makes the second build
  // start from the legend record that the first one stored.
  PWStatus Build() {
    ChartEntry entry{};
    EXPECT_EQ(KeyedStoreGet(GetDocChartList(), 0, lastId_, &entry, sizeof entry), kStatusOK);
    Handle list = CurrentChart().objectList;
    return BuildChart(lastId_, harness().port(), &entry, &list, 0);
  }
  std::vector<Shown> Objects() {
    std::vector<Shown> all;
    Handle list = CurrentChart().objectList;
    const ObjectListHeader* h = ObjectListHeaderOf(list);
    // A missing list starts the walk at -1 and gives an empty result. Otherwise the walk follows
    // the next links from the head, which is the order the tests compare.
    for (int16_t i = h ? h->head : -1; i >= 0;) {
      const ObjectRecord* r = ObjectRecordAt(list, i);
      all.push_back({i, *r});
      i = r->next;
    }
    return all;
  }
  // The object keyed (id, sub, 0); fails the test when there is none.
  ObjectRecord Find(int16_t id, int16_t sub) {
    // In these objects the field chartId carries the sub key: the series or point number of an
    // entry's sample or name, and 0 for a legend box.
    for (const Shown& o : Objects())
      if (o.record.elementId == id && o.record.chartId == sub) return o.record;
    // ADD_FAILURE does not stop the test, so a zeroed record is returned and the checks after it
    // still run.
    ADD_FAILURE() << "no object (" << id << "," << sub << ")";
    return ObjectRecord{};
  }
  std::string Text(int16_t id, int16_t sub) {
    for (const Shown& o : Objects())
      if (o.record.elementId == id && o.record.chartId == sub) {
        // The text is read from the dump line, between text=" and the next quote; the 6 is the
        // length of that opening. A missing object gives an empty string without failing the test.
        const std::string line = pwtest::DumpObjectLine(CurrentChart().objectList, o.index, 0);
        const size_t at = line.find("text=\"");
        return at == std::string::npos ? std::string() : line.substr(at + 6, line.find('"', at + 6) - at - 6);
      }
    return {};
  }
  // The dump of the legend's objects, from its box on.
  std::string LegendDump() {
    const std::string all = pwtest::DumpObjectList(CurrentChart().objectList);
    // The search goes back from the key of the legend box to the nearest '#', so the cut begins at
    // the box's own entry and not in the middle of it.
    const size_t at = all.rfind('#', all.find("key=(41,0,0)"));
    return at == std::string::npos ? std::string() : all.substr(at);
  }
  LegendRecord Stored(int16_t id = kLegendRecordId) {
    LegendRecord r{};
    EXPECT_EQ(GetChartRecord(id, 0, 0, &r, sizeof r), kStatusOK);
    return r;
  }

 private:
  int16_t lastId_ = 0;
};

int32_t Height(LRect r) { return r.bottom - r.top; }
int32_t Width(LRect r) { return r.right - r.left; }
int32_t CentreV(LRect r) { return (r.top + r.bottom) / 2; }

TEST_F(LegendBuild, TheColumnLegendStandsRightOfTheChartInOneColumn) {
  Make();
  ASSERT_EQ(Build(), kStatusOK);
  const std::vector<Shown> all = Objects();
  const auto box = std::find_if(all.begin(), all.end(), [](const Shown& o) { return o.record.elementId == 41; });
  ASSERT_NE(box, all.end());
  ASSERT_NE(box, all.begin()) << "the chart's own objects come first";
  // The right edge of everything the chart drew before the legend box. The legend is placed from
  // this edge, not from the chart's frame.
  int32_t builtRight = all.front().record.bounds.right;
  for (auto o = all.begin(); o != box; ++o) {
    const int32_t right = o->record.bounds.right;
    builtRight = std::max(builtRight, right);
  }

  // The box, then per series its sample and its name, and nothing else.
  std::vector<std::pair<int16_t, int16_t>> keys;
  for (auto o = box; o != all.end(); ++o) keys.emplace_back(o->record.elementId, o->record.chartId);
  EXPECT_EQ(keys, (std::vector<std::pair<int16_t, int16_t>>{{41, 0}, {-38, 1}, {-46, 1}, {-38, 2}, {-46, 2}}));
  const LRect legend = box->record.bounds;
  EXPECT_EQ(box->record.kind, kKindRect);
  // Positions count 256 units to the point, so 9216 is a gap of 36 points.
  EXPECT_EQ(legend.left, builtRight + 9216);
  EXPECT_EQ(legend.top, 0);

  int32_t heights = 0, widest = 0;
  for (int16_t s : {1, 2}) {
    const ObjectRecord sample = Find(-38, s), name = Find(-46, s);
    EXPECT_EQ(sample.kind, kKindRect);
    // A sample box is 20 points square (20 x 256 = 5120) and stands 10 points in from the legend's
    // left edge.
    EXPECT_EQ(Width(sample.bounds), 5120);
    EXPECT_EQ(Height(sample.bounds), 5120);
    EXPECT_EQ(sample.bounds.left, legend.left + 2560) << "one column";
    EXPECT_EQ(name.kind, kKindChartText);
    EXPECT_EQ(name.flags & kObjHasText, kObjHasText);
    // The name starts after the 10-point margin, the 20-point sample and another 10 points: 40
    // points, or 10240 units, from the legend's left edge.
    EXPECT_EQ(name.bounds.left, legend.left + 5120 + 5120);
    // Both centres are halved in whole units, so they may differ by one.
    EXPECT_NEAR(CentreV(name.bounds), CentreV(sample.bounds), 1);
    EXPECT_GT(Width(name.bounds), 0);
    // An entry takes the height of its sample or of its name, whichever is greater, plus 10
    // points. The box must be exactly as high as the sum over the entries.
    heights += std::max(5120, Height(name.bounds)) + 2560;
    widest = std::max(widest, name.bounds.right - legend.left);
  }
  EXPECT_EQ(Text(-46, 1), "S1");
  EXPECT_EQ(Text(-46, 2), "S2");
  EXPECT_LT(Find(-38, 1).bounds.top, Find(-38, 2).bounds.top);
  EXPECT_EQ(Height(legend), heights);
  EXPECT_EQ(Width(legend), widest + 5120);

  // The record keeps the geometry; automatic size and placement stay, wrapping is off.
  const LegendRecord stored = Stored();
  EXPECT_EQ(stored.bounds.top, legend.top);
  EXPECT_EQ(stored.bounds.right, legend.right);
  EXPECT_EQ(stored.height, Height(legend));
  EXPECT_EQ(stored.width, Width(legend));
  EXPECT_EQ(stored.offsetH, legend.left);
  EXPECT_EQ(stored.flags, 0xE0001u);
  EXPECT_EQ(stored.firstEntry, 1);
  EXPECT_EQ(stored.lastEntry, 2);
  EXPECT_EQ(stored.sampleColumnWidth, 5120);

  // Built again from the stored record into an empty list, the legend comes out the same.
  const std::string first = LegendDump();
  // Objects returns copies, so freeing records does not disturb this loop. The legend record stays
  // in the store, and the second build has to give the same result from it.
  for (const Shown& o : Objects()) FreeObjectRecord(CurrentChart().objectList, o.index);
  ASSERT_EQ(Build(), kStatusOK);
  EXPECT_EQ(LegendDump(), first);
}

TEST_F(LegendBuild, ReverseOrderListsTheLastSeriesFirst) {
  Make(2, 0x400000);
  ASSERT_EQ(Build(), kStatusOK);
  // The keys still follow the series numbers; the positions alone are turned round, so series 1
  // now stands below series 2.
  EXPECT_GT(Find(-38, 1).bounds.top, Find(-38, 2).bounds.top);
  EXPECT_GT(Find(-46, 1).bounds.top, Find(-46, 2).bounds.top);
  EXPECT_EQ(Stored().flags & kLegendReverse, kLegendReverse);
}

TEST_F(LegendBuild, NoSeriesOrNoPointsMakeNoLegend) {
  struct Case {
    int16_t series, points;
  };
  for (const Case c : {Case{0, 3}, Case{2, 0}}) {
    Make();
    // The counts are changed in the current chart after Make has gathered real data, so it is the
    // zero count that prevents the legend and not missing cells.
    CurrentChart().seriesCount = c.series;
    CurrentChart().pointCount = c.points;
    ASSERT_EQ(MakeLegend(), kStatusOK);
    EXPECT_TRUE(Objects().empty()) << c.series << " " << c.points;
    LegendRecord r{};
    // An absent record matters as much as the empty list: a record written here would be taken for
    // a stored legend by the next build.
    EXPECT_EQ(GetChartRecord(kLegendRecordId, 0, 0, &r, sizeof r), kStatusChartRecordAbsent) << "nothing stored";
  }
}

TEST_F(LegendBuild, ColourBandTypesAndTypesWithoutALegendMakeNoEntries) {
  struct Case {
    int16_t type;
    uint16_t wireframe;  // record 92's first word
  };
  for (const Case c : {Case{24, 0}, Case{33, 0}, Case{8, 0}}) {
    Make(c.type);
    ASSERT_EQ(harness().PutRecord(92, 0, 0, RecordBytes(8).I16(0, int16_t(c.wireframe))), kStatusOK);
    // A type without entries is not an error: the call succeeds, makes no objects and stores no
    // record.
    ASSERT_EQ(MakeLegend(), kStatusOK);
    EXPECT_TRUE(Objects().empty()) << c.type;
    LegendRecord r{};
    EXPECT_EQ(GetChartRecord(kLegendRecordId, 0, 0, &r, sizeof r), kStatusChartRecordAbsent) << c.type;
  }
}

TEST_F(LegendBuild, ADensityChartListsItsSeriesInTheOverlayLegendRightOfTheBand) {
  Make(75);
  for (int16_t s : {1, 2}) {
    // In record -21 byte 2 is the symbol's size in points and the word at 8 is the symbol, here
    // 65, the character "A".
    ASSERT_EQ(harness().PutRecord(-21, s, 0, RecordBytes(32).U8(2, 12).I16(8, 65)), kStatusOK);
  }
  ASSERT_EQ(MakeLegend(), kStatusOK);
  LegendRecord band{};
  ASSERT_EQ(ReadLegendRecord(kLegendRecordId, &band, nullptr), kStatusOK);
  const ObjectRecord box = Find(118, 0);
  // The band's stored record gives its right edge, and the overlay legend starts 36 points (9216
  // units) further right, level with the band's top.
  EXPECT_EQ(box.bounds.left, band.bounds.left + band.width + 9216);
  EXPECT_EQ(box.bounds.top, band.bounds.top);
  for (const Shown& o : Objects()) {
    // The colour band's own frame, bar and outline are not the overlay legend's.
    if (o.record.elementId == 41 || o.record.elementId == -88 || o.record.elementId == 106) continue;
    EXPECT_EQ(o.record.flags & kLegendObjectOverlayMark, kLegendObjectOverlayMark)
        << "(" << o.record.elementId << "," << o.record.chartId << ")";
    if (o.record.elementId == -39) {
      EXPECT_EQ(o.record.attributes[5], 1) << "the symbol's colour";
    }
  }
  EXPECT_EQ(Find(-39, 2).kind, kKindSymbol);
  // With the names in consecutive cells, entry 1 takes the second cell and shows "S2", not "S1".
  EXPECT_EQ(Text(-46, 1), "S2") << "density names stand in every second cell";
  const LegendRecord o = Stored(kOverlayLegendRecordId);
  EXPECT_EQ(o.firstEntry, 1);
  EXPECT_EQ(o.lastEntry, 2);
  EXPECT_EQ(o.overlayChartType, 75);
  EXPECT_EQ(o.buildWord & 0xF, 0xF);
}

TEST_F(LegendBuild, AChartThatLaysOutNoLegendStillStoresItsEntries) {
  Make(2, 0x2000);
  ASSERT_EQ(MakeLegend(), kStatusOK);
  EXPECT_TRUE(Objects().empty());
  // Flag 0x2000 suppresses the objects, but the range of entries must still be in the stored
  // record.
  const LegendRecord stored = Stored();
  EXPECT_EQ(stored.firstEntry, 1);
  EXPECT_EQ(stored.lastEntry, 2);
  EXPECT_EQ(stored.flags, 0xA0000u) << "the new legend's flags, not laid out";
}

TEST_F(LegendBuild, APiesEntriesAreItsPoints) {
  Make(11);
  // The points get fills 41, 42 and 43 from their own records, so a sample that took its fill from
  // a series would show up. There are three entries although the chart has two series, and their
  // names are the categories.
  for (int16_t p = 1; p <= 3; ++p)
    ASSERT_EQ(harness().PutRecord(-33, p, 0, RecordBytes(40).U8(2, uint8_t(40 + p))), kStatusOK);
  ASSERT_EQ(MakeLegend(), kStatusOK);
  const char* names[] = {"Jan", "Feb", "Mar"};
  for (int16_t p = 1; p <= 3; ++p) {
    EXPECT_EQ(Find(-38, p).kind, kKindRect);
    EXPECT_EQ(Find(-38, p).attributes[2], 40 + p) << "the point's fill";
    EXPECT_EQ(Text(-46, p), names[p - 1]);
  }
  EXPECT_EQ(Stored().flags & 0xFFu, 0xC1u);
}

// The samples an entry gets by chart type, in the order they are made.
TEST_F(LegendBuild, SamplesByChartType) {
  // Type 3 gives a line with a symbol over it. A symbol word of -1 or chart flag 0x10 drops the
  // symbol, and bit 0 of record 297 replaces both by one box.
  struct Case {
    int16_t type;
    uint32_t flags;
    bool boxesFromLine;  // record 297 bit 0
    int16_t symbol;      // the symbol word; -1 none
    std::vector<std::pair<uint16_t, int16_t>> samples;  // kind and record id
  };
  const Case cases[] = {
      {2, 0, false, 65, {{kKindRect, -38}}},
      {39, 0, false, 65, {{kKindOval, -38}}},
      {3, 0, false, 65, {{kKindLine, -40}, {kKindSymbol, -39}}},
      {3, 0, false, -1, {{kKindLine, -40}}},
      {3, 0x10, false, 65, {{kKindLine, -40}}},
      {3, 0, true, 65, {{kKindRect, -38}}},
      {16, 0, false, 65, {{kKindSymbol, -39}}},
  };
  for (const Case& c : cases) {
    Make(c.type, c.flags);
    if (c.boxesFromLine) {
      ASSERT_EQ(harness().PutRecord(297, 0, 0, RecordBytes(4).U32(0, 1)), kStatusOK);
    }
    for (int16_t s : {1, 2}) {
      // The three records carry different values so that the origin of an attribute can be told:
      // 9, 77 and 512 come from the series line in -22, while 3, 5 and 256 come from the fill
      // record -24.
      ASSERT_EQ(harness().PutRecord(-21, s, 0, RecordBytes(32).U8(2, 12).I16(8, c.symbol)), kStatusOK);
      ASSERT_EQ(harness().PutRecord(-22, s, 0, RecordBytes(32).U8(1, 9).U8(3, 77).I16(6, 512)), kStatusOK);
      ASSERT_EQ(harness().PutRecord(-24, s, 0, RecordBytes(40).U8(0, 3).U8(2, 5).I16(6, 256)), kStatusOK);
    }
    ASSERT_EQ(MakeLegend(), kStatusOK);
    std::vector<std::pair<uint16_t, int16_t>> made;
    // Collects what series 1 got, without its name; series 2 and the legend box have other sub
    // keys.
    for (const Shown& o : Objects())
      if (o.record.chartId == 1 && o.record.elementId != -46) made.emplace_back(o.record.kind, o.record.elementId);
    EXPECT_EQ(made, c.samples) << "type " << c.type << " flags " << std::hex << c.flags;
    EXPECT_EQ(Text(-46, 1), "S1") << c.type;
    if (c.boxesFromLine) {
      const ObjectRecord box = Find(-38, 1);
      EXPECT_EQ(box.attributes[0], 3) << "the fill of record -24";
      EXPECT_EQ(box.attributes[2], 5);
      EXPECT_EQ(box.attributes[1], 9) << "the pen of the series line";
      EXPECT_EQ(box.attributes[3], 77);
      // The word is put together from two bytes, low byte first. It must be the 512 of record -22,
      // not the 256 of record -24.
      EXPECT_EQ(box.attributes[6] | (box.attributes[7] << 8), 512);
    }
  }
}

TEST_F(LegendBuild, ALineSampleSpansTheSampleColumnWithItsSymbolInTheMiddle) {
  Make(3);
  for (int16_t s : {1, 2}) {
    // A 30-point symbol needs a 60-point column; the second series has none.
    ASSERT_EQ(harness().PutRecord(-21, s, 0, RecordBytes(32).U8(2, 30).I16(8, s == 1 ? 65 : -1)), kStatusOK);
  }
  ASSERT_EQ(MakeLegend(), kStatusOK);
  const LegendRecord stored = Stored();
  // The larger symbol sets the width for the whole column: 60 points, or 15360 units, also for the
  // second series, which has no symbol.
  EXPECT_EQ(stored.sampleColumnWidth, 60 * 256);
  const ObjectRecord box = Find(41, 0);
  for (int16_t s : {1, 2}) {
    const ObjectRecord line = Find(-40, s);
    EXPECT_EQ(Width(line.bounds), 60 * 256) << s;
    EXPECT_EQ(line.bounds.left, box.bounds.left + 2560);
    EXPECT_EQ(Find(-46, s).bounds.left, box.bounds.left + 60 * 256 + 5120) << "names line up";
  }
  const ObjectRecord symbol = Find(-39, 1);
  // The symbol is placed by its origin at the middle of the line sample. The sample is level, so
  // its top is also the height of the line.
  EXPECT_EQ(symbol.origin.h, (Find(-40, 1).bounds.left + Find(-40, 1).bounds.right) / 2);
  EXPECT_EQ(symbol.origin.v, Find(-40, 1).bounds.top);
  EXPECT_EQ(symbol.flags & kObjHasText, kObjHasText);
}

TEST_F(LegendBuild, ASymbolOnlySampleColumnIsAsWideAsTheSymbolsCharacter) {
  // The column of a symbol without a line is the width of its character ("A") at the symbol's
  // size, in page units: a fraction of an em, growing with the size.
  struct Case {
    int16_t type;
    uint8_t size;
  };
  const Case cases[] = {{16, 10}, {16, 24}, {9, 10}, {9, 24}};
  for (const Case& c : cases) {
    Make(c.type, c.type == 9 ? 0x10008u : 0u);
    for (int16_t s : {1, 2})
      ASSERT_EQ(harness().PutRecord(-21, s, 0, RecordBytes(32).U8(2, c.size).I16(8, 65)), kStatusOK);
    ASSERT_EQ(MakeLegend(), kStatusOK);
    const int32_t em = c.size * 256;
    const LegendRecord stored = Stored();
    // The exact width depends on the font, so a range is checked: 0.3 to 1.2 em, which is 768 to
    // 3072 units at 10 points and 1843 to 7372 at 24. The two ranges overlap, but both move with
    // the size.
    EXPECT_GE(stored.sampleColumnWidth, em * 3 / 10) << c.type << " " << int(c.size);
    EXPECT_LE(stored.sampleColumnWidth, em * 12 / 10) << c.type << " " << int(c.size);
    // The box is as wide as its widest entry: the column, the name and the margins.
    const ObjectRecord box = Find(41, 0);
    int32_t widestName = 0;
    for (int16_t s : {1, 2}) {
      const ObjectRecord name = Find(-46, s);
      EXPECT_EQ(name.bounds.left, box.bounds.left + stored.sampleColumnWidth + 5120) << c.type;
      widestName = std::max(widestName, Width(name.bounds));
    }
    // The first 5120 is the left margin and the gap before the name, 10 points each; the second
    // 5120 stands to the right of the widest name.
    EXPECT_EQ(Width(box.bounds), stored.sampleColumnWidth + 5120 + widestName + 5120) << c.type;
  }
}

// Kept outside the fixture because the measuring operation is a plain function with no object to
// store into.
std::vector<int32_t> gWrapWidths;
int16_t MeasureNoting(const char16_t* label, const TextStyle* style, Handle* out, int32_t wrapWidth) {
  gWrapWidths.push_back(wrapWidth);
  // The real measuring still takes place, so the layout is the same as without the noting.
  return MeasurePlainTextRuns(label, style, out, wrapWidth);
}

// The measuring operation noting each wrap width it is asked for, while it lives.
struct NotingMeasure {
  NotingMeasure() {
    // The whole set of operations is copied and one entry replaced, so the other font services
    // keep working. The destructor puts the earlier set back even when an ASSERT leaves the test
    // early.
    FontManagerOps ops = GetFontManagerOps();
    ops.measureTextRuns = MeasureNoting;
    saved = SetFontManagerOps(ops);
  }
  ~NotingMeasure() { SetFontManagerOps(saved); }
  FontManagerOps saved;
};

TEST_F(LegendBuild, ALongNameWrapsOnlyInAStoredLegendThatMayWrap) {
  const NotingMeasure noting;
  // A user-sized legend 60 points wide leaves 11 points for the name after the 20-point box; the
  // name wraps to twice its 12-point font.
  const RecordBytes userSized = RecordBytes(64).I32(8, 100 * 256).I32(12, 60 * 256).U32(32, 0x80000);
  // The two automatic records differ in one bit, 0x10000, which says whether the legend wrapped
  // before. That bit alone decides whether the name may wrap this time.
  const RecordBytes automatic = RecordBytes(64).I32(8, 1).I32(12, 1).U32(32, 0xA0000);
  const RecordBytes wrappedBefore = RecordBytes(64).I32(8, 1).I32(12, 1).U32(32, 0xB0000);
  struct Case {
    const char* what;
    const RecordBytes* stored;  // nil: no record yet
    bool wraps;
  };
  const Case cases[] = {{"a new legend", nullptr, false},
                        {"a stored user-sized legend", &userSized, true},
                        {"an automatic size that did not wrap before", &automatic, false},
                        {"an automatic size that wrapped before", &wrappedBefore, true}};
  for (const Case& c : cases) {
    Make(2, 0, {u"A rather long series name that will not fit"});
    if (c.stored) {
      ASSERT_EQ(harness().PutRecord(kLegendRecordId, 0, 0, *c.stored), kStatusOK);
    }
    // Cleared after Make and before MakeLegend, so that no earlier measurement is counted.
    gWrapWidths.clear();
    ASSERT_EQ(MakeLegend(), kStatusOK);
    EXPECT_EQ((Stored().flags & kLegendWrapped) != 0, c.wraps) << c.what;
    // The wrap width looked for is twice the 12-point font in page units: 2 x 12 x 256 = 6144.
    const bool asked = std::find(gWrapWidths.begin(), gWrapWidths.end(), 2 * 12 * 256) != gWrapWidths.end();
    EXPECT_EQ(asked, c.wraps) << c.what;
    // A width of 0 asks for no wrapping. With one series in the chart, a wrapping legend must ask
    // for a wrapped measure exactly once and the others not at all.
    EXPECT_EQ(std::count_if(gWrapWidths.begin(), gWrapWidths.end(), [](int32_t w) { return w != 0; }),
              c.wraps ? 1 : 0) << c.what;
  }
}

TEST_F(LegendBuild, EntryRangesOfTheTypesThatShowOneSeriesFewer) {
  struct Case {
    int16_t type;
    // Entries are counted from 1. Type 72 leaves out the first series, so with two series its
    // single entry is number 2.
    int16_t first, last;
  };
  for (const Case c : {Case{2, 1, 2}, Case{72, 2, 2}}) {
    Make(c.type);
    ASSERT_EQ(MakeLegend(), kStatusOK);
    const LegendRecord stored = Stored();
    EXPECT_EQ(stored.firstEntry, c.first) << c.type;
    EXPECT_EQ(stored.lastEntry, c.last) << c.type;
    int entries = 0;
    // Each entry of these types has one box sample, so counting the objects with id -38 counts the
    // entries: last - first + 1.
    for (const Shown& o : Objects()) entries += o.record.elementId == -38;
    EXPECT_EQ(entries, c.last - c.first + 1) << c.type;
  }
}

TEST_F(LegendBuild, AnOverlayWithItsOwnLegendGetsItBelowTheBaseLegend) {
  Make();
  // The second series is drawn as a line chart and listed in a legend of its own.
  ASSERT_EQ(harness().PutRecord(kOverlayRecordId, 0, 0, RecordBytes(8).U32(0, 0x8).I16(4, 3).I16(6, 2)), kStatusOK);
  // The overlay state is set up from the record just stored, so this must come after the put and
  // before MakeLegend.
  ASSERT_EQ(SetupOverlayState(), kStatusOK);
  ASSERT_EQ(GetOverlayChartType(), 3);
  ASSERT_EQ(MakeLegend(), kStatusOK);

  // The base legend box has id 41 and the overlay's has id 118. They share a left edge, and the
  // overlay's box starts 36 points below the bottom of the base box.
  const ObjectRecord base = Find(41, 0), overlay = Find(118, 0);
  EXPECT_EQ(overlay.bounds.top, base.bounds.bottom + 9216);
  EXPECT_EQ(overlay.bounds.left, base.bounds.left);
  EXPECT_EQ(Find(-38, 1).kind, kKindRect) << "the base part's series";
  EXPECT_EQ(Find(-40, 2).kind, kKindLine) << "the overlay's series takes the line type's sample";
  EXPECT_EQ(Text(-46, 2), "S2");
  // The line sample of series 2 must lie inside the overlay's box; together the two checks show
  // that its entry was not laid out in the base legend.
  EXPECT_LT(overlay.bounds.top, Find(-40, 2).bounds.top);
  EXPECT_GT(overlay.bounds.bottom, Find(-40, 2).bounds.top);
  // MakeLegend has to switch to the overlay part to list its series; leaving it current would make
  // later code work on the wrong part.
  EXPECT_FALSE(InOverlayPart()) << "the base part is current again";

  const LegendRecord b = Stored(kLegendRecordId), o = Stored(kOverlayLegendRecordId);
  // The overlay begins at series 2, so the two legends divide the series without a gap or a
  // repeat: the base ends at 1 and the overlay covers 2 to 2.
  EXPECT_EQ(b.lastEntry, 1);
  EXPECT_EQ(o.firstEntry, 2);
  EXPECT_EQ(o.lastEntry, 2);
  EXPECT_EQ(o.buildWord & (kLegendIsOverlay | kLegendOverlayActive), kLegendIsOverlay | kLegendOverlayActive);
  EXPECT_EQ(o.overlayChartType, 3);
  EXPECT_EQ(b.flags & kLegendKindMask, kLegendBoxes) << "the base legend keeps its own kinds";
}

}  // namespace

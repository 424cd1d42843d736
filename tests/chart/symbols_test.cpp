// Point symbols and their labels: one symbol-series object a series and value with an entry a
// shown point, the charts and points that show none, the segments of broken axes, the value
// labels, the colours of a density chart by level, and the symbol-series object itself.
#include "chart/symbols.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "chart/axis_record.h"
#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "chart/data_label_text.h"
#include "chart/engine/axis_mapping.h"
#include "chart/engine/axis_scale.h"
#include "chart/engine/axis_segments.h"
#include "chart/engine/data_params.h"
#include "chart/engine/level_fill.h"
#include "chart/types/line_charts.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "tests/chart/engine/axis_fixture.h"
#include "tests/chart/line_chart_fixture.h"
#include "tests/chart/symbol_dump.h"
#include "tests/support/object_dump.h"

namespace {

using pwfake::RecordBytes;
using pwtest::AxisBytes;
using pwtest::BreakBytes;
using pwtest::KeyedDumpLines;

std::string Entries(const std::string& line) {
  const size_t at = line.find("entries=");
  return at == std::string::npos ? std::string() : line.substr(at + 8);
}

class Symbols : public pwtest::LineChartTest {
 protected:
  void SetUp() override {
    pwtest::LineChartTest::SetUp();
    pwtest::InstallSymbolSeriesDump();
  }
  // Label settings: the position kind at 32 and the content at 33 (1: the value).
  void Labels(int8_t kind, int8_t content = 1) {
    Put(kSymbolLabelSettingsId, 0, RecordBytes(60).U8(32, uint8_t(kind)).U8(33, uint8_t(content)).I16(52, 1).I16(58, 1));
  }
  std::vector<std::string> SymbolObjects() { return KeyedDumpLines(harness().objectList(), kSymbolRecordId); }
  std::vector<std::string> LabelObjects() { return KeyedDumpLines(harness().objectList(), kSymbolLabelFormatId); }

};

TEST_F(Symbols, OneObjectASeriesWithAnEntryAPoint) {
  Make();
  ASSERT_EQ(ScaleAxes(), kStatusOK);
  ASSERT_EQ(MakeSymbols(0), kStatusOK);
  const std::vector<std::string> made = SymbolObjects();
  ASSERT_EQ(made.size(), 2u);
  EXPECT_NE(made[0].find("kind=53 key=(-21,1,0) flags=0x10000020"), std::string::npos) << made[0];
  EXPECT_EQ(Entries(made[0]), "3:(-21,1,1 @46080,12800) (-21,1,2 @46080,38400) (-21,1,3 @40960,64000)");
  EXPECT_EQ(Entries(made[1]), "3:(-21,2,1 @35840,12800) (-21,2,2 @40960,38400) (-21,2,3 @30720,64000)");
  // Bounds: the origins grown by a symbol of size 0 (256) on every side.
  EXPECT_NE(made[0].find("bounds=(40704,12544,46336,64256)"), std::string::npos) << made[0];
}

TEST_F(Symbols, ChartsAndPointsThatShowNoSymbol) {
  struct Case {
    const char* what;
    uint32_t flags;
    int8_t labelKind;   // 0: no label settings stored
    bool noSymbolS1;    // series 1's symbol is -1
    size_t objects;
  } cases[] = {
      {"symbols hidden, no labels", kChartFlagLines | kChartFlagSymbolsHidden, kLabelKindNone, false, 0},
      {"symbols hidden, labels wanted", kChartFlagLines | kChartFlagSymbolsHidden, 2, false, 0},
      {"series 1 without a symbol", kChartFlagLines, 0, true, 1},
  };
  for (const Case& c : cases) {
    Make(c.flags);
    if (c.labelKind) Labels(c.labelKind);
    if (c.noSymbolS1) Put(kSymbolRecordId, 1, RecordBytes(kSymbolRecordSize).I16(kSymbolCharacterAt, -1));
    ASSERT_EQ(ScaleAxes(), kStatusOK);
    ASSERT_EQ(MakeSymbols(0), kStatusOK) << c.what;
    EXPECT_EQ(SymbolObjects().size(), c.objects) << c.what;
    EXPECT_EQ(ObjectListHeaderOf(harness().objectList())->count, int16_t(c.objects)) << c.what << ": nothing left behind";
  }
}

TEST_F(Symbols, OnBrokenAxesAPointShowsOnlyInTheSegmentPairHoldingIt) {
  Make(kChartFlagLines, {{10, 90, 60}});
  Put(kAxisRecordId, 1, AxisBytes({.start = 0, .end = 100, .step = 10, .flags = kAxisValue, .breaks = 1}));
  Put(kAxisBreakRecordId, 1, BreakBytes({.lower = 40, .upper = 80, .position = 0.5, .gap = 1024}));
  ASSERT_EQ(ScaleAxes(), kStatusOK);
  ASSERT_EQ(MakeSymbols(0), kStatusOK);
  const std::vector<std::string> made = SymbolObjects();
  // The lower segment holds point 1, the upper point 2; 60 lies in the break and shows nowhere.
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(Entries(made[0]).substr(0, 11), "1:(-21,1,1 ");
  EXPECT_EQ(Entries(made[1]).substr(0, 11), "1:(-21,1,2 ");
  EXPECT_FALSE(CurrentChartFlagsWord() & kChartFlagBrokenAxes) << "the chart's flag is restored";
}

TEST_F(Symbols, LabelsComeWithTheirFlagOneAPoint) {
  struct Case {
    uint32_t flags;
    int8_t kind;
    size_t labels;
    uint16_t objectKind;
  } cases[] = {
      {kChartFlagLines, 2, 0, 0},                                // the flag is off
      {kChartFlagLines | kChartFlagSymbolLabels, kLabelKindNone, 0, 0},
      {kChartFlagLines | kChartFlagSymbolLabels, 2, 6, kKindChartText},
      {kChartFlagLines | kChartFlagSymbolLabels, 6, 6, kKindChartText},
      {kChartFlagLines | kChartFlagSymbolLabels, kLabelNoSecondPass, 6, 78},
  };
  for (const Case& c : cases) {
    Make(c.flags);
    Labels(c.kind);
    ASSERT_EQ(ScaleAxes(), kStatusOK);
    ASSERT_EQ(MakeSymbolLabels(0), kStatusOK) << int(c.kind);
    const std::vector<std::string> made = LabelObjects();
    ASSERT_EQ(made.size(), c.labels) << int(c.kind) << pwtest::DumpObjectList(harness().objectList());
    if (made.empty()) continue;
    EXPECT_EQ(made[0].substr(0, 28), "kind=" + std::to_string(c.objectKind) + " key=(-45,1,1) flags=") << made[0];
    EXPECT_NE(made[0].find("text=\"1"), std::string::npos) << made[0];
    EXPECT_NE(made[5].find("key=(-45,2,3)"), std::string::npos) << made[5];
    EXPECT_NE(made[5].find("text=\"4"), std::string::npos) << made[5];
  }
}

TEST_F(Symbols, AnAboveLabelStandsOverItsPointAndACentredOneOnIt) {
  for (int8_t kind : {int8_t(2), int8_t(6)}) {
    Make(kChartFlagLines | kChartFlagSymbolLabels, {{5}});
    Labels(kind);
    ASSERT_EQ(ScaleAxes(), kStatusOK);
    ASSERT_EQ(MakeSymbolLabels(0), kStatusOK);
    Handle list = harness().objectList();
    const ObjectRecord* r = ObjectRecordAt(list, ObjectListHeaderOf(list)->head);
    ASSERT_NE(r, nullptr);
    // The point is (25600, 38400).
    const int32_t middleH = (r->bounds.left + r->bounds.right) / 2;
    EXPECT_NEAR(middleH, 38400, 256) << int(kind);
    const int32_t bottom = r->bounds.bottom;
    if (kind == 2) EXPECT_LE(bottom, 25600) << "above the point";
    else EXPECT_NEAR((r->bounds.top + r->bounds.bottom) / 2, 25600, 256) << "centred on the point";
  }
}

TEST_F(Symbols, ADensityChartColoursEachSymbolByItsLevel) {
  // One series of x, y and z values: x row 1, y row 2, z row 3 of the sheet.
  Make(kChartFlagXYData | kChartFlagTwoValues | kChartFlagThreeValues, {{1, 2, 3, 4}}, 75);
  const std::vector<double> z = {1, 6, 10, -20};
  for (int32_t p = 1; p <= 4; ++p) {
    harness().sheet().PutNumber(2, p, 5);
    harness().sheet().PutNumber(3, p, z[size_t(p - 1)]);
  }
  ASSERT_EQ(harness().PutRangeList(0x1301, {{0, {2, 1, 2, 4}}}), kStatusOK);
  ASSERT_EQ(harness().PutRangeList(0x1601, {{0, {3, 1, 3, 4}}}), kStatusOK);
  ASSERT_EQ(harness().Gather(), kStatusOK);
  Put(kAxisRecordId, 3, AxisBytes({.start = 0, .end = 5, .step = 1, .flags = kAxisValue}));
  Put(kAxisRecordId, 5, AxisBytes({.start = 0, .end = 10, .step = 5, .flags = kAxisValue}));
  ASSERT_EQ(harness().PutTickList(5, {{0}, {5}, {10}}), kStatusOK);
  LevelColourRecord colours{};
  colours.upperFrom = 3;
  colours.upperTo = 9;
  colours.belowColour = 40;
  colours.aboveColour = 50;
  Put(kLevelColourRecordId, 0, RecordBytes(32).Bytes(0, &colours, sizeof colours));
  ASSERT_EQ(ScaleAxes(), kStatusOK);
  ASSERT_EQ(MakeSymbols(0), kStatusOK);
  ASSERT_EQ(SymbolObjects().size(), 1u);
  EXPECT_EQ(Entries(SymbolObjects()[0]).substr(0, 2), "4:");

  // The overrides give every point its colour: levels 2 and 3 blend between the two colours at
  // their own positions, the maximum takes the above colour, far below the minimum the below one.
  uint8_t point[4][kSymbolRecordSize];
  for (int16_t p = 1; p <= 4; ++p)
    ASSERT_LE(GetChartRecord(kSymbolRecordId, 1, p, point[p - 1], kSymbolRecordSize), kStatusOK) << p;
  // The drawing takes step k of n of the blend from bytes 10 and 29: the band's position and the
  // band count, each one up (levels 2 and 3 of three are positions 1 and 2 of 2), and one step
  // more, so that the last band stops short of the second colour (the page's white by default).
  const size_t colour = offsetof(TextStyle, color), second = offsetof(TextStyle, styleByte25),
               step = offsetof(TextStyle, styleByte10), steps = offsetof(TextStyle, styleByte29);
  EXPECT_EQ(point[0][colour], 3);
  EXPECT_EQ(point[1][colour], 3);
  EXPECT_EQ(point[0][second], 9);
  EXPECT_EQ(point[0][step], 2);
  EXPECT_EQ(point[1][step], 3);
  EXPECT_EQ(point[0][steps], 4);
  EXPECT_EQ(point[1][steps], 4);
  EXPECT_LT(point[1][step], point[1][steps]);
  EXPECT_EQ(point[2][colour], 50);
  EXPECT_EQ(point[3][colour], 40);
  // The level table is kept with the chart.
  uint8_t copy[8 + 3 * 16];
  EXPECT_EQ(GetChartRecord(kDensityLevelCopyId, 5, 0, copy, sizeof copy), kStatusOK);
}

// ---- the symbol-series object ----

class SymbolSeries : public pwfake::ChartHarnessTest {};

struct Placer {
  std::vector<LPoint> origins;
  size_t next = 0;
  static PWStatus Place(void* context, LPoint* origin) {
    auto* p = static_cast<Placer*>(context);
    const LPoint o = p->origins.at(p->next++);
    if (o.v < 0) return kStatusPointNotPlotted;
    *origin = o;
    return kStatusOK;
  }
};

TEST_F(SymbolSeries, EntriesFlagsAndBounds) {
  ASSERT_EQ(harness().MakeChart(), kStatusOK);
  Handle list = harness().objectList();
  uint8_t style[32] = {};
  style[offsetof(TextStyle, size)] = 12;
  SymbolEntryList entries;
  // Room for fewer points than are added: the block grows.
  ASSERT_EQ(BeginFastSymbols(list, style, -21, 2, 1, &entries), kStatusOK);
  const int16_t index = entries.object;
  Placer placer{{{1000, 2000}, {-1, 0}, {3000, 500}}};
  ASSERT_EQ(AddFastSymbol(list, &entries, style, -21, 2, 1, Placer::Place, &placer), kStatusOK);
  ASSERT_EQ(AddFastSymbol(list, &entries, style, -21, 2, 2, Placer::Place, &placer), kStatusOK);
  uint8_t other[32] = {};
  std::memcpy(other, style, sizeof other);
  other[offsetof(TextStyle, color)] = 5;
  ASSERT_EQ(AddFastSymbol(list, &entries, other, -21, 2, 3, Placer::Place, &placer), kStatusOK);
  ASSERT_EQ(EndFastSymbols(list, &entries), kStatusOK);
  const ObjectRecord* r = ObjectRecordAt(list, index);
  ASSERT_NE(r, nullptr);
  const uint16_t kind = r->kind;
  const uint32_t flags = r->flags;
  EXPECT_EQ(kind, kKindSymbolSeries);
  EXPECT_EQ(flags, kSymbolSeriesObjectFlags);
  EXPECT_EQ(pwtest::SymbolEntriesText(list, index), " entries=2:(-21,2,1 @1000,2000) (-21,2,3 @3000,500)");
  Handle data = pwbytes::FromSlot<char*>(r->data);
  EXPECT_EQ(pwml_GetHandleSize(data), 4 + 2 * 20) << "trimmed to its entries";
  EXPECT_EQ(pwbytes::GetU32LE(*data), kSymbolSeriesOwnSettings) << "the third point's style differs";
  // The union of the origins grown by 12 x 128 + 256 on every side; the attributes the last point's.
  const int32_t bounds[4] = {r->bounds.top, r->bounds.left, r->bounds.bottom, r->bounds.right};
  EXPECT_EQ(bounds[0], 1000 - 1792);
  EXPECT_EQ(bounds[1], 500 - 1792);
  EXPECT_EQ(bounds[2], 3000 + 1792);
  EXPECT_EQ(bounds[3], 2000 + 1792);
  EXPECT_EQ(r->attributes[offsetof(TextStyle, color)], 5);

  // A series that gets no entry leaves nothing.
  const int16_t before = ObjectListHeaderOf(list)->count;
  ASSERT_EQ(BeginFastSymbols(list, style, -21, 3, 4, &entries), kStatusOK);
  Placer none{{{-1, 0}}};
  ASSERT_EQ(AddFastSymbol(list, &entries, style, -21, 3, 1, Placer::Place, &none), kStatusOK);
  ASSERT_EQ(EndFastSymbols(list, &entries), kStatusOK);
  EXPECT_EQ(ObjectListHeaderOf(list)->count, before);
}

TEST_F(SymbolSeries, TheCentreOfASymbolCharacterLiesInsideItsBox) {
  ASSERT_EQ(harness().MakeChart(), kStatusOK);
  Handle list = harness().objectList();
  uint8_t style[32] = {};
  style[offsetof(TextStyle, size)] = 24;
  pwbytes::PutU16LE(style + offsetof(TextStyle, styleWord8), u'W');
  SymbolEntryList entries;
  ASSERT_EQ(BeginFastSymbols(list, style, -21, 1, 1, &entries), kStatusOK);
  LPoint at{-1, -1};
  EXPECT_EQ(CharacterSymbolCentre(entries.object, &at), 1);
  const struct {
    int32_t v, h;
  } offset{at.v, at.h};
  // Half the character's height less a half point, half its width and a half point more.
  EXPECT_GT(offset.v, 0);
  EXPECT_GT(offset.h, 128);
  EXPECT_LT(offset.v, 24 * 256);
  EXPECT_LT(offset.h, 24 * 256);
  ASSERT_EQ(EndFastSymbols(list, &entries), kStatusOK);
}

TEST(SymbolBounds, ATwelvePointSymbolAtTheOrigin) {
  // Half size (12 x 128 + 256) x 72 / 96 = 1344 units, one point more at the top and the right.
  uint8_t style[32] = {};
  style[offsetof(TextStyle, size)] = 12;
  EXPECT_EQ(SymbolHalfSize(style), 1344);
}

}  // namespace

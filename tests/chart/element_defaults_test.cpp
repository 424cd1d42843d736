// The generic element defaults and the shared default makers.
#include "chart/element_defaults.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <vector>

#include "chart/chart_type_tables.h"
#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "chart/series_fill.h"
#include "core/core_vars.h"
#include "core/port_links.h"
#include "core/preferences.h"
#include "core/symbol_table.h"
#include "model/doc_record.h"
#include "core/window_record.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "platform/resources/string_table.h"
#include "tests/fakes/chart/chart_harness.h"
#include "tests/fakes/model/recording_canvas.h"
#include "toolbox/pwml.h"

namespace {

using namespace pwbytes;
using pwfake::HarnessChart;

// Checks the bytes that the default makers write for chart elements, and how an object's
// attributes are stored back into element records. A test makes a chart whose flags, type and
// series count steer the defaults, sends a request through Defaults into a zeroed buffer, and
// compares fields at byte offsets. SeriesSymbols extends the fixture with filled symbol tables in
// the preferences. The preferences handle, string hook, canvas port, system record and document
// bridge are shared state, so a test that replaces one puts the earlier state back or clears it.
class ElementDefaults : public pwfake::ChartHarnessTest {
 protected:
  // The id grows with every call, so a test that makes several charts does not reuse an earlier
  // chart's id. Tests that need the id read it from lastId_ afterwards.
  void Make(uint32_t flags = 0, int16_t type = 2, int16_t series = 4) {
    HarnessChart chart;
    chart.id = ++lastId_;
    chart.type = type;
    chart.flags = flags;
    chart.seriesCount = series;
    ASSERT_EQ(harness().MakeChart(chart), kStatusOK);
  }
  static std::pair<PWStatus, std::vector<uint8_t>> Defaults(int16_t id, int16_t sub, int32_t length) {
    // The buffer starts at zero, so an offset the default does not write reads as 0. The request
    // points into this vector, which therefore has to outlive the call below.
    std::vector<uint8_t> bytes(size_t(length), 0);
    ChartRecordRequest r{id, sub, 0, bytes.data(), length, 0, 0, 0};
    const PWStatus s = SetDefaultElementAttributes(&r);
    return {s, bytes};
  }
  int16_t lastId_ = 0;
};

struct Expect {
  int32_t at;
  int32_t width;  // 1, 2, 4 or 8 (a double)
  double value;
};

// Single bytes are read unsigned, so 0xF4 compares as 244, while the 2 and 4 byte fields are
// signed, so -100 and -2560 compare as written. A double holds all of these integers exactly.
double Read(const std::vector<uint8_t>& b, const Expect& e) {
  switch (e.width) {
    case 1: return b[size_t(e.at)];
    case 2: return GetI16LE(b.data() + e.at);
    case 4: return int32_t(GetU32LE(b.data() + e.at));
    default: return GetF64LE(b.data() + e.at);
  }
}

struct Row {
  int16_t id, sub;
  uint32_t flags;
  int16_t type;
  std::vector<Expect> expect;
};

TEST_F(ElementDefaults, TableRowsWithoutTypeDefaults) {
  // Rows that repeat an id change the sub number, the flags or the type to show what the default
  // depends on. Id 41 has 0 at byte 2 and 106 with the alternate colours; id 309 has 0xF4 at byte
  // 50 for types 49 and 54 but 0xF0 for type 55. Offsets that a row does not list are not checked.
  const Row rows[] = {
      // Fills cycle through the 12 starting colours: series 13 is entry 1 again.
      {185, 13, 0, 2, {{0, 1, 60}, {1, 1, 3}, {2, 1, 70}, {3, 1, 70}, {6, 2, 256}}},
      {185, 1, 0, 2, {{2, 1, 70}, {3, 1, 70}}},
      {185, 2, 0, 2, {{0, 1, 40}, {2, 1, 14}}},
      {185, 0, 0, 2, {{2, 1, 0}, {3, 1, 1}}},
      {-11, 2, 0, 2, {{2, 1, 14}, {3, 1, 1}, {32, 2, 1}}},
      {-23, 1, 0, 2, {{1, 1, 3}, {3, 1, 1}, {32, 2, 1}}},
      {41, 0, 0, 2, {{0, 1, 2}, {2, 1, 0}}},
      {41, 0, kChartFlagAlternateColours, 2, {{2, 1, 106}, {3, 1, 112}}},
      {71, 0, 0, 2, {{0, 4, -2560}, {4, 4, 2560}}},
      {72, 0, 0x1, 2, {{0, 2, -100}, {2, 2, 100}}},
      {119, 0, 0, 2, {{0, 2, 0}, {2, 2, 100}}},
      {75, 0, 0, 2, {{32, 1, 1}, {33, 1, 1}, {34, 1, 1}, {58, 2, 1}, {52, 4, 1}}},
      {97, 0, 0, 2, {{8, 8, 1.0}, {24, 8, 1.0}, {40, 8, 1.0}, {52, 4, 1}}},
      {98, 0, 0, 2, {{0, 4, 12}, {4, 2, 5}, {6, 2, 5}}},
      {100, 0, 0, 2, {{2, 2, 1}, {4, 2, 25}, {6, 2, 3}, {8, 2, 6}, {16, 4, -1}}},
      {108, 0, 0, 2, {{0, 4, 4}, {4, 2, 0}, {6, 2, 3}}},  // 4 series
      {109, 0, 0, 2, {{0, 2, 33}}},
      {146, 0, 0, 2, {{0, 1, 1}, {1, 1, 1}, {3, 1, 1}}},
      {-182, 1, 0, 2, {{36, 2, 1}, {1, 1, 48}, {6, 2, 64}, {32, 4, 0}}},
      {-181, 1, kChartFlagAlternateColours, 2, {{6, 2, 128}, {3, 1, 112}}},
      {205, 0, 0, 2, {{0, 2, 1}, {2, 2, 5}, {8, 8, 0.1}}},
      {285, 0, 0, 2, {{2, 2, -1}}},
      {309, 0, 0, 49, {{0, 2, 2}, {2, 2, 9}, {50, 1, 0xF4}, {51, 1, 0}}},
      {309, 0, 0, 54, {{50, 1, 0xF4}}},
      {309, 0, 0, 55, {{50, 1, 0xF0}}},
      {-3, 0, 0, 2, {{36, 2, 1}, {32, 4, 8}, {6, 2, 128}}},
      {-4, 0, 0, 2, {{1, 1, 3}, {6, 2, 64}, {9, 1, 6}, {32, 4, 0}}},
      {-6, 0, 0, 2, {{32, 4, 1}, {6, 2, 64}}},
      {-5, 0, kChartFlagAlternateColours, 2, {{32, 4, 1}, {6, 2, 128}, {3, 1, 112}}},
      {62, 0, 0, 2, {{0, 4, 1536}, {4, 4, 768}, {8, 4, 1024}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "id " << row.id << " sub " << row.sub);
    Make(row.flags, row.type);
    // The furthest field in the table ends at byte 60, so 80 bytes cover every row; a row reaching
    // further needs a larger buffer, because Read does not check the range.
    auto [status, bytes] = Defaults(row.id, row.sub, 80);
    ASSERT_EQ(status, kStatusOK);
    for (const Expect& e : row.expect) EXPECT_EQ(Read(bytes, e), e.value) << "at " << e.at;
  }
}

TEST_F(ElementDefaults, StatusesAndEmptyRecords) {
  Make();
  // Two statuses are kept apart here: these ids report that there is no generic default, the ids
  // in the loop below that there is no default at all.
  EXPECT_EQ(Defaults(96, 0, 40).first, kStatusChartNoGenericDefault);
  EXPECT_EQ(Defaults(-116, 1, 40).first, kStatusChartNoGenericDefault);
  for (int16_t id : {2, 9, 40, 322, 400}) EXPECT_EQ(Defaults(id, 0, 40).first, kStatusChartNoDefault) << id;
  auto [status, bytes] = Defaults(99, 0, 512);
  EXPECT_EQ(status, kStatusOK);
  // Success with an all-zero record is a valid answer, different from the failing ids above. As
  // the buffer started at zero, this does not tell a cleared record from an untouched one.
  EXPECT_EQ(bytes, std::vector<uint8_t>(512, 0));
}

TEST_F(ElementDefaults, DoubleByteSystemsSetRecord188) {
  static_assert(offsetof(SystemInfoRecord, twoByteScript) == 64);
  Make();
  SystemInfoRecord* info = GetSystemInfoRecord();
  ASSERT_NE(info, nullptr);
  const int16_t kept = info->twoByteScript;
  // Both values are needed: 0 alone would also come out of the zeroed buffer, while 1 shows that
  // the word is copied.
  for (int16_t word : {0, 1}) {
    info->twoByteScript = word;
    auto [status, bytes] = Defaults(-188, 1, 8);
    EXPECT_EQ(status, kStatusOK);
    EXPECT_EQ(GetI16LE(bytes.data()), word);
  }
  info->twoByteScript = kept;
}

TEST_F(ElementDefaults, AlternateStyleMakesTheSixColourList) {
  Make(kChartFlagAlternateColours);
  ASSERT_EQ(DeclareSeriesColourLists(), kStatusOK);
  // Seven 16-bit words: the count, 6, and then the six colours, 114 to 119.
  std::vector<uint8_t> list(14);
  ASSERT_EQ(GetChartRecord(kColourListRecordId, 0, 0, list.data(), 14), kStatusOK);
  const int16_t expected[] = {6, 114, 115, 116, 117, 118, 119};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(GetI16LE(list.data() + 2 * i), expected[i]);
  uint8_t pattern[4] = {};
  ASSERT_EQ(GetChartRecord(kPatternListRecordId, 0, 0, pattern, 4), kStatusOK);
  EXPECT_EQ(GetI16LE(pattern), 8);
  EXPECT_EQ(GetI16LE(pattern + 2), 3);

  // An existing list is kept.
  Make(kChartFlagAlternateColours);
  // A list in the same layout: a count of 2 and the colours 9 and 10, low byte first.
  const uint8_t mine[6] = {2, 0, 9, 0, 10, 0};
  // A status below kStatusOK is accepted here too; the read further down shows that the record was
  // stored.
  ASSERT_LE(SetChartRecord(kColourListRecordId, 0, 0, mine, 6), kStatusOK);
  ASSERT_EQ(EnsureSeriesColourLists(), kStatusOK);
  uint8_t kept[6] = {};
  ASSERT_EQ(GetChartRecord(kColourListRecordId, 0, 0, kept, 6), kStatusOK);
  EXPECT_EQ(std::vector<uint8_t>(kept, kept + 6), std::vector<uint8_t>(mine, mine + 6));
}

TEST_F(ElementDefaults, TextFormatComesFromTheFontRecordOfThePreferences) {
  Handle prefs = pwml_NewHandleClear(kPrefsRecordSize);
  ASSERT_NE(prefs, nullptr);
  Handle old = SetPrefsHandle(prefs);
  uint8_t* p = reinterpret_cast<uint8_t*>(*prefs) + kPrefsDefaultTextStyle;
  // The values differ from one another, so a byte copied from the wrong offset shows up in the
  // checks.
  PutU16LE(p, 21);
  p[2] = 12;
  p[3] = 7;
  p[5] = 9;
  p[16] = 44;
  PutU16LE(p + 30, 300);
  Make(kChartFlagAlternateColours);
  uint8_t style[32] = {};
  SetDefaultTextFormat(style);
  EXPECT_EQ(GetI16LE(style), 21);
  EXPECT_EQ(style[2], 12);
  EXPECT_EQ(style[3], 7);
  EXPECT_EQ(style[5], 9);
  // The preferences hold 0 at offsets 4 and 11, so the 2 and the 1 are set by the maker itself.
  EXPECT_EQ(style[4], 2);
  EXPECT_EQ(style[11], 1);
  // The 44 from the preferences must not come through while the chart has the alternate colours.
  EXPECT_EQ(style[16], 111);  // the alternate style's font byte
  EXPECT_EQ(GetI16LE(style + 30), 300);
  EXPECT_NE(GetU32LE(style + 20), 0u);  // the user's locale
  uint8_t font[32] = {};
  EXPECT_EQ(GetChartRecord(kDefaultFontRecordId, 0, 0, font, 32), kStatusOK);  // declared

  // Axis format members copy the preferences' formats; placement members their words.
  PutU32LE(*prefs + 464 + 32, 5);
  PutU32LE(*prefs + 624, 1536);
  PutU32LE(*prefs + 628, 768);
  auto [s1, member3] = Defaults(-3, 1, 40);
  EXPECT_EQ(s1, kStatusOK);
  EXPECT_EQ(GetU32LE(member3.data() + 32), 5u);
  // Member 2 has its own place in the preferences, which was left clear, so the 5 must not show up
  // here.
  EXPECT_EQ(GetU32LE(Defaults(-3, 2, 40).second.data() + 32), 0u);
  auto [s2, place] = Defaults(-62, 1, 16);
  // The word at 628 lies 4 past the one at 624 and lands 4 into the record.
  EXPECT_EQ(GetU32LE(place.data() + 4), 768u);
  // The earlier handle goes back first, so the preferences do not refer to a block that has been
  // disposed.
  SetPrefsHandle(old);
  pwml_DisposeHandle(prefs);
}

TEST_F(ElementDefaults, StoringAnObjectsAttributesWritesTheMaskedGroups) {
  Make();
  const int16_t chart = lastId_;
  pwfake::RecordBytes held(int32_t(ElementRecordSize(22)));
  held.U8(0, 5).U8(2, 6).U8(3, 7).I16(6, 256).U8(34, 9);
  ASSERT_EQ(harness().PutRecord(-22, 2, 0, held), kStatusOK);
  ObjectRecord object{};
  object.elementId = -22;
  object.chartId = 2;
  object.chartPart = 0;
  // Byte i holds 100 + i, so a stored byte tells which offset it came from.
  for (int i = 0; i < 32; ++i) object.attributes[i] = uint8_t(100 + i);

  ASSERT_EQ(StoreElementAttributes(chart, &object, kAttrFillColor, false, false), kStatusOK);
  // Storing must leave the bulk write state off, on success here and on the failing calls further
  // down.
  EXPECT_FALSE(CurrentChart().bulkWrite);
  std::vector<uint8_t> r(size_t(held.size()));
  ASSERT_EQ(GetChartRecord(-22, 2, 0, r.data(), held.size()), kStatusOK);
  EXPECT_EQ(r[2], 102);  // the fill colour, the one group of the mask
  EXPECT_EQ(r[0], 5);
  EXPECT_EQ(r[3], 7);
  EXPECT_EQ(GetI16LE(r.data() + 6), 256);
  EXPECT_EQ(r[34], 9);  // past the attribute block

  // A missing member record takes the whole block; this-part-only means nothing for a member.
  object.chartId = 3;
  // The mask names just the fill colour, but with no record to merge into, all 32 bytes are taken.
  ASSERT_EQ(StoreElementAttributes(chart, &object, kAttrFillColor, false, true), kStatusOK);
  ASSERT_EQ(GetChartRecord(-22, 3, 0, r.data(), 32), kStatusOK);
  for (int i = 0; i < 32; ++i) EXPECT_EQ(r[size_t(i)], 100 + i) << i;
  object.chartId = 2;
  object.attributes[0] = 1;
  ASSERT_EQ(StoreElementAttributes(chart, &object, kAttrFillPattern, true, false), kStatusOK);
  ASSERT_EQ(GetChartRecord(-22, 2, 0, r.data(), 32), kStatusOK);
  EXPECT_EQ(r[0], 1);

  // A data point that keeps its format to itself waits for the override store: it fails and
  // writes nothing. Changed with its series (not this part only), the series' record takes it, so
  // the next build keeps it; the point's override is still missing.
  object.chartPart = 5;
  object.attributes[0] = 77;
  // The 77 set above must not reach the series' record, which still holds the 1 from the last
  // successful store.
  EXPECT_EQ(StoreElementAttributes(chart, &object, kAttrFillPattern, true, false), kStatusChartNoDefault);
  EXPECT_FALSE(CurrentChart().bulkWrite);
  ASSERT_EQ(GetChartRecord(-22, 2, 0, r.data(), 32), kStatusOK);
  EXPECT_EQ(r[0], 1);
  // The fourth argument alone differs from the failed call above. The status is the same, but this
  // time the series' record has changed, so this failure does not mean that nothing was written.
  EXPECT_EQ(StoreElementAttributes(chart, &object, kAttrFillPattern, false, false), kStatusChartNoDefault);
  EXPECT_FALSE(CurrentChart().bulkWrite);
  ASSERT_EQ(GetChartRecord(-22, 2, 0, r.data(), 32), kStatusOK);
  EXPECT_EQ(r[0], 77);
  EXPECT_EQ(r[2], 102) << "only the masked group";
  object.chartPart = 0;
  object.elementId = 322;  // no element record of that id
  // Storing reports a status of its own for id 322, where a defaults request for the same id gives
  // kStatusChartNoDefault.
  EXPECT_EQ(StoreElementAttributes(chart, &object, kAttrFillPattern, false, false), kStatusElementNoSize);
}

}  // namespace

namespace {

// The preferences' symbol tables with entry k of every table telling k apart; restored after.
class SeriesSymbols : public ElementDefaults {
 protected:
  void SetUp() override {
    ElementDefaults::SetUp();
    prefs_ = pwml_NewHandleClear(kPrefsRecordSize);
    old_ = SetPrefsHandle(prefs_);
    char* p = *prefs_;
    // The tables have 22 entries, 0 to 21. A table of words takes 44 bytes, so the fonts at 640
    // end where the codes start at 684, and those end at 728, where the sizes begin.
    for (int k = 0; k <= 21; ++k) {
      PutU16LE(p + 640 + 2 * k, uint16_t(100 + k));  // font
      PutU16LE(p + 684 + 2 * k, uint16_t(200 + k));  // code
      p[728 + k] = char(10 + k);                     // size
      p[802 + k] = char(k & 1 ? 0x2 : 0x1);          // style
      PutU16LE(p + 824 + 2 * k, uint16_t(300 + k));  // character set
    }
    // Recorded before the table is initialised, so that TearDown disposes it just when there was
    // none before.
    hadTable_ = GetSymbolTableHandle() != nullptr;
    InitSymbolTable();
  }
  void TearDown() override {
    // The hook goes first, so a font name set by one test does not reach the next. The old
    // preferences are put back before the block made here is disposed, and the base fixture is
    // taken down last.
    pwresources::SetStringHook({});
    if (!hadTable_) DisposeSymbolTable();
    SetPrefsHandle(old_);
    pwml_DisposeHandle(prefs_);
    ElementDefaults::TearDown();
  }
  static void NameSymbolFont(const char* name) {
    const QString family = QString::fromUtf8(name);
    // The name is captured by value, so the hook stays valid after the caller's string is gone.
    // Ids other than 585 get no answer from it.
    pwresources::SetStringHook([family](int32_t id) -> std::optional<QString> {
      if (id == 585) return family;
      return std::nullopt;
    });
  }
  Handle prefs_ = nullptr, old_ = nullptr;
  bool hadTable_ = false;
};

TEST_F(SeriesSymbols, EntryKOfThePreferencesTablesCyclesWithTheSymbolTable) {
  ASSERT_NE(GetSymbolTableHandle(), nullptr);
  ASSERT_EQ(GetI16LE(*GetSymbolTableHandle()), 21);
  Make();
  NameSymbolFont("DejaVu Sans");
  struct Case {
    int16_t series;
    int k;
  };
  // Series numbers wrap after 21 entries: 22 gives (22 - 1) % 21 + 1 = 1 and 23 gives 2. Series 0
  // is taken as entry 1.
  for (const Case c : {Case{1, 1}, Case{21, 21}, Case{22, 1}, Case{23, 2}, Case{0, 1}}) {
    SCOPED_TRACE(testing::Message() << "series " << c.series);
    uint8_t symbol[40] = {};  // zeroed, as a defaults request arrives
    SetDefaultSeriesSymbol(symbol, c.series);
    uint8_t fill[12] = {};
    SetDefaultSeriesFill(fill, c.series);
    EXPECT_EQ(GetI16LE(symbol), 100 + c.k);
    EXPECT_EQ(GetI16LE(symbol + 8), 200 + c.k);
    EXPECT_EQ(symbol[2], 10 + c.k);
    EXPECT_EQ(GetI16LE(symbol + 30), 300 + c.k);
    // The symbol has the same colour byte as the fill of the same series, so the two makers have
    // to change together.
    EXPECT_EQ(symbol[5], fill[3]);
    EXPECT_EQ(symbol[4], 2);  // from the text format
    EXPECT_EQ(symbol[19], 0);
    EXPECT_EQ(symbol[38] & 0x10, 0x10);
    // The mask includes 0x4, the mark of a missing font, so comparing with 2 or 1 also shows that
    // the mark is off.
    EXPECT_EQ(symbol[24] & 0x7, (c.k & 1 ? 0x2 : 0x1));  // the style, and the font is there
  }
}

TEST_F(SeriesSymbols, AMissingSymbolFontIsMarked) {
  Make();
  struct Case {
    const char* name;
    bool missing;
  };
  // An alias draws with a substitute that lacks the symbols; no name at all is missing too.
  // The program's own symbol font, which it ships, is there.
  for (const Case c : {Case{"DejaVu Sans", false}, Case{"VexaSymbol", false}, Case{"No Such Symbol Font", true},
                       Case{"Arial", true}, Case{"", true}}) {
    NameSymbolFont(c.name);
    EXPECT_EQ(SymbolFontMissing(), c.missing) << c.name;
    auto [status, bytes] = Defaults(-21, 3, 40);  // rows 21, 64 and 65 are series symbols
    ASSERT_EQ(status, kStatusOK);
    EXPECT_EQ((bytes[24] & 0x4) != 0, c.missing) << c.name;
    // Series 3 takes entry 3, code 200 + 3, and keeps that code even when the font is marked as
    // missing.
    EXPECT_EQ(GetI16LE(bytes.data() + 8), 203);
    for (int16_t id : {64, 65}) EXPECT_EQ(Defaults(id, 3, 40).second, bytes) << id;
  }
}

TEST_F(ElementDefaults, SizeKeyGeometryFollowsTheChartFrame) {
  HarnessChart chart;
  chart.frame = {1000, 2000, 41000, 102000};  // 40000 high, 100000 wide
  ASSERT_EQ(harness().MakeChart(chart), kStatusOK);
  auto [status, b] = Defaults(150, 0, 64);
  ASSERT_EQ(status, kStatusOK);
  EXPECT_EQ(GetI32LE(b.data()), 10000);  // a quarter of the smaller side
  EXPECT_EQ(GetI16LE(b.data() + 4), 2);
  const int32_t line[4] = {GetI32LE(b.data() + 8), GetI32LE(b.data() + 12), GetI32LE(b.data() + 16),
                           GetI32LE(b.data() + 20)};
  // The line lies at the frame's bottom, 41000. It starts 5120 right of the frame's right edge,
  // 102000 + 5120 = 107120, and is as long as the size above, ending at 107120 + 10000 = 117120.
  EXPECT_EQ(std::vector<int32_t>(line, line + 4), (std::vector<int32_t>{41000, 107120, 41000, 117120}));
  EXPECT_EQ(GetU32LE(b.data() + 24), 0x61u);
  EXPECT_EQ(GetI32LE(b.data() + 28), 2048);
  EXPECT_EQ(std::vector<uint8_t>(b.begin() + 32, b.end()), std::vector<uint8_t>(32, 0));
}

TEST_F(ElementDefaults, GuideLinesTakeTheCanvasUnit) {
  Make();
  GrafPtr previous = SetCurrentCanvasPort(harness().port());
  WindowRecord* w = WindowRecordOf(GetPortWindowRecord(harness().port()));
  ASSERT_NE(w, nullptr);
  struct Case {
    uint8_t unit;
    uint32_t step;
  };
  // Unit 5 takes the step of unit 0, but the record still keeps the 5 itself, as the checks below
  // show.
  for (const Case c : {Case{0, 1843}, Case{1, 3628}, Case{2, 3840}, Case{3, 3072}, Case{4, 1636},
                       Case{5, 1843}}) {
    WindowRecordOf(GetPortWindowRecord(harness().port()))->displayUnit = c.unit;
    auto [status, b] = Defaults(-318, 1, 120);
    ASSERT_EQ(status, kStatusOK);
    EXPECT_EQ(GetI16LE(b.data() + 104), c.unit);
    EXPECT_EQ(GetI16LE(b.data() + 112), c.unit);
    // Step and unit are written twice, 8 bytes apart: 100 and 104, then 108 and 112.
    EXPECT_EQ(GetU32LE(b.data() + 100), c.step) << int(c.unit);
    EXPECT_EQ(GetU32LE(b.data() + 108), c.step) << int(c.unit);
    EXPECT_EQ(GetI16LE(b.data() + 106), 2);
    EXPECT_EQ(GetU32LE(b.data() + 32), 3u);
    EXPECT_EQ(GetF64LE(b.data() + 88), 0.5);
    EXPECT_EQ(b[1], 3);                    // the fill of series 0
    EXPECT_EQ(GetI16LE(b.data() + 6), 256);
  }
  SetCurrentCanvasPort(previous);
  // Without a canvas the unit reads as 0.
  auto [status, b] = Defaults(-318, 1, 120);
  EXPECT_EQ(GetI16LE(b.data() + 104), 0);
  EXPECT_EQ(GetU32LE(b.data() + 100), 1843u);
}

TEST_F(ElementDefaults, PlacesFormatIsTheStartOfTheBridgesString) {
  Make();
  pwfake::RecordingDocBridge bridge;
  SetDocRecordBridge(harness().doc(), &bridge);
  struct Case {
    const char* text;
    std::vector<uint8_t> bytes;
  };
  // At most four characters are kept and the fifth byte stays 0, so the longer format is cut to
  // its first four characters and a short one is padded with zeros.
  for (const Case& c : {Case{"#,##0.00", {'#', ',', '#', '#', 0}}, Case{"0", {'0', 0, 0, 0, 0}},
                        Case{nullptr, {0, 0, 0, 0, 0}}}) {
    const char* text = c.text;
    pwresources::SetStringHook([text](int32_t id) -> std::optional<QString> {
      if (id == 2319 && text) return QString::fromUtf8(text);
      return std::nullopt;
    });
    // For the null case the hook gives no answer and the id is also marked as absent, so no text
    // is expected.
    if (!text) pwresources::SetAbsentStrings({2319});
    auto [status, b] = Defaults(102, 0, 8);
    ASSERT_EQ(status, kStatusOK);
    EXPECT_EQ(std::vector<uint8_t>(b.begin(), b.begin() + 5), c.bytes) << (text ? text : "none");
  }
  pwresources::SetAbsentStrings({});
  pwresources::SetStringHook({});
  // The bridge is a local object, so the document must let go of it before the test returns.
  SetDocRecordBridge(harness().doc(), nullptr);
  // Without a bridge the string is empty.
  EXPECT_EQ(Defaults(102, 0, 8).second, std::vector<uint8_t>(8, 0));
}

}  // namespace

// The fonts of the chart text records: collected, mapped or reset to the preference; the old
// 16-byte attribute blocks widened.
#include "chart/chart_text_records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "core/core_vars.h"
#include "core/keyed_store.h"
#include "core/document_bridge.h"
#include "objects/object_attributes.h"
#include "platform/bytes.h"
#include "tests/fakes/chart/chart_harness.h"
#include "text/fonts/font_table.h"

namespace {

using namespace pwbytes;
using pwfake::RecordBytes;

// The address of one record, three levels of number, and its length in bytes. The same size serves
// to store the record and to read it back.
struct Key {
  int16_t id, sub, subsub;
  int32_t size;
};

// Text records at each level, a symbol record and a record that is no text record.
const Key kRoot43{43, 0, 0, 48}, kSymbol21{21, 0, 0, 40}, kPlain{9, 0, 0, 40}, kMember{-42, 2, 0, 184},
    kPart{-42, -2, 1, 40}, kLabelPart{-233, -1, 1, 40};

// Each test starts with a new chart whose six records hold font 3, and with zeroed preferences, so
// the font reset stays off until a test turns it on.
class ChartFonts : public pwfake::ChartHarnessTest {
 protected:
  void SetUp() override {
    ChartHarnessTest::SetUp();
    // SetPrefsHandle hands back the handle it replaces; it is kept so that TearDown can put it
    // back.
    savedPrefs_ = SetPrefsHandle(pwml_NewHandleClear(872));
    ASSERT_EQ(harness().MakeChart(), kStatusOK);
    for (const Key& k : {kRoot43, kSymbol21, kPlain, kMember, kPart, kLabelPart}) Put(k, 3);
  }
  void TearDown() override {
    // The inner call reinstates the saved preferences and returns the fixture's own block, which
    // is then disposed. Disposing that block first would leave the preferences pointing at freed
    // memory.
    pwml_DisposeHandle(SetPrefsHandle(savedPrefs_));
    ChartHarnessTest::TearDown();
  }
  // Stores the font at byte 0 and again at byte 4, the two places where a text style may begin, so
  // a later read shows which of them a walk changed. Calling it again with the same key replaces
  // the font, as the tests with font 5 do.
  void Put(const Key& k, int16_t font) {
    RecordBytes r(k.size);
    r.I16(0, font).I16(4, font).U8(2, 10).U8(3, 1);
    ASSERT_EQ(harness().PutRecord(k.id, k.sub, k.subsub, r), kStatusOK);
  }
  // Uses EXPECT because gtest's ASSERT macros need a function returning void.
  std::vector<uint8_t> Read(const Key& k) {
    std::vector<uint8_t> r(size_t(k.size), 0);
    EXPECT_EQ(GetChartRecord(k.id, k.sub, k.subsub, r.data(), k.size), kStatusOK) << k.id;
    return r;
  }
  // The offset counts bytes. The vector from Read lives until the end of the full expression, so
  // the pointer is still valid while the two bytes are read.
  int16_t FontAt(const Key& k, int32_t at) { return GetI16LE(Read(k).data() + at); }
  // Builds a font table with a single entry that renumbers one font. The caller owns the handle
  // and must dispose it.
  static Handle Map(int16_t from, int16_t to) {
    Handle h = pwml_NewHandleClear(kFontTableEntrySize);
    FontTableEntry e{};
    e.storedNumber = from;
    e.currentNumber = to;
    std::memcpy(*h, &e, sizeof e);
    return h;
  }
  Handle savedPrefs_ = nullptr;
};

// The two part records are each checked at both offsets: the place of the style must become 17 and
// the other must stay 3. A walk that changed both places would fail here.
TEST_F(ChartFonts, AMapReachesEveryTextRecordTheSymbolsToo) {
  Handle map = Map(3, 17);
  WalkChartStoreFonts(CurrentChart().store, map);
  pwml_DisposeHandle(map);
  struct Row {
    const char* what;
    Key key;
    int32_t at;
    int16_t font;
  } rows[] = {
      {"root text record", kRoot43, 0, 17},     {"symbols", kSymbol21, 0, 17},
      {"no text record", kPlain, 0, 3},       {"family member", kMember, 0, 17},
      {"part override: its style at 4", kPart, 4, 17}, {"part override: byte 0 is no font", kPart, 0, 3},
      {"a label part keeps its style at 0", kLabelPart, 0, 17}, {"... not at 4", kLabelPart, 4, 3},
  };
  for (const Row& row : rows) EXPECT_EQ(FontAt(row.key, row.at), row.font) << row.what;
}

TEST_F(ChartFonts, ThePreferenceResetsTheTextRecordsAndStillMapsTheSymbols) {
  ASSERT_EQ(SetPrefsFlags(kPrefResetTextFonts, 0, 0), 1);
  uint8_t style[32] = {};
  PutU16LE(style, 9);
  style[2] = 14;
  style[3] = 2;
  // Put left font 3 at bytes 4 and 5, so finding 5, 5 there later shows that the reset overwrites
  // these bytes too.
  PutU16LE(style + 4, 0x0505);
  style[6] = 0x77;  // beyond the reset
  ASSERT_EQ(SetDefaultTextStylePrefs(style), 1);
  Handle map = Map(3, 17);
  WalkChartStoreFonts(CurrentChart().store, map);
  pwml_DisposeHandle(map);
  for (const Key& k : {kRoot43, kMember}) {
    const std::vector<uint8_t> r = Read(k);
    // The font 9 is stored low byte first as 9, 0, followed by 14, 2, 5, 5. The seventh byte keeps
    // the record's 0 instead of taking 0x77, so the reset covers six bytes.
    EXPECT_EQ(std::vector<uint8_t>(r.begin(), r.begin() + 7), (std::vector<uint8_t>{9, 0, 14, 2, 5, 5, 0})) << k.id;
  }
  const std::vector<uint8_t> part = Read(kPart);
  EXPECT_EQ(std::vector<uint8_t>(part.begin() + 4, part.begin() + 10), (std::vector<uint8_t>{9, 0, 14, 2, 5, 5}));
  // A reset would have left 9 here; 17 shows that the symbol record went through the map instead.
  EXPECT_EQ(FontAt(kSymbol21, 0), 17);
  EXPECT_EQ(FontAt(kPlain, 0), 3);
}

TEST_F(ChartFonts, TheDocumentsTableCollectsEveryChartFontOnce) {
  Put(kMember, 5);
  // Installs the real collector and remapper for this one call. The previous pair goes back before
  // the first assertion, so a failure cannot leave these installed for later tests.
  const ChartFontOperations saved = SetChartFontOperations({CollectChartFonts, RemapChartFonts});
  Handle table = CollectUsedFonts();
  SetChartFontOperations(saved);
  ASSERT_NE(table, nullptr);
  // A multiset keeps duplicates, so a font entered twice would show. Several records share font 3,
  // yet one entry is expected.
  std::multiset<int16_t> fonts;
  for (int32_t i = 0; i < pwml_GetHandleSize(table) / kFontTableEntrySize; ++i)
    fonts.insert(reinterpret_cast<const FontTableEntry*>(*table)[i].storedNumber);
  pwml_DisposeHandle(table);
  EXPECT_EQ(fonts, (std::multiset<int16_t>{3, 5}));
}

// A save collects under the preference that resets chart fonts when a document is opened: the
// records keep their fonts, and the table names those fonts, not the preference's.
TEST_F(ChartFonts, CollectingForASaveUnderTheResetPreferenceChangesNoRecord) {
  Put(kMember, 5);
  ASSERT_EQ(SetPrefsFlags(kPrefResetTextFonts, 0, 0), 1);
  uint8_t style[32] = {};
  PutU16LE(style, 9);
  style[2] = 14;
  ASSERT_EQ(SetDefaultTextStylePrefs(style), 1);
  std::vector<std::vector<uint8_t>> before;
  // Copies all six records before the collection; the loop at the end walks the same list in the
  // same order, so its index matches.
  for (const Key& k : {kRoot43, kSymbol21, kPlain, kMember, kPart, kLabelPart}) before.push_back(Read(k));
  const ChartFontOperations saved = SetChartFontOperations({CollectChartFonts, RemapChartFonts});
  Handle table = CollectUsedFonts();
  SetChartFontOperations(saved);
  ASSERT_NE(table, nullptr);
  std::multiset<int16_t> fonts;
  for (int32_t i = 0; i < pwml_GetHandleSize(table) / kFontTableEntrySize; ++i)
    fonts.insert(reinterpret_cast<const FontTableEntry*>(*table)[i].storedNumber);
  pwml_DisposeHandle(table);
  EXPECT_EQ(fonts, (std::multiset<int16_t>{3, 5}));
  size_t i = 0;
  for (const Key& k : {kRoot43, kSymbol21, kPlain, kMember, kPart, kLabelPart})
    EXPECT_EQ(Read(k), before[i++]) << k.id << "/" << k.sub << "/" << k.subsub;
}

TEST_F(ChartFonts, OldStoresGetTheirAttributeBlocksWidened) {
  // A record 11 of 24 bytes: the old 16-byte block, then 8 bytes of its own.
  uint8_t old[24];
  // Bytes 1 to 24 are all different, so any byte that lands in the wrong place is noticed.
  for (int i = 0; i < 24; ++i) old[i] = uint8_t(i + 1);
  ASSERT_EQ(harness().PutRecord(11, 0, 0, RecordBytes(24).Bytes(0, old, 24)), kStatusOK);
  // Here the old block sits at bytes 4 to 19, between four leading bytes and four trailing ones.
  ASSERT_EQ(harness().PutRecord(-42, -3, 1, RecordBytes(24).Bytes(0, old, 24)), kStatusOK);
  Handle store = CurrentChart().store;
  const int32_t before = pwml_GetHandleSize(store);
  EXPECT_EQ(ConvertOldAttributeBlocks(store, 3), kStatusOK);
  EXPECT_EQ(pwml_GetHandleSize(store), before) << "version 3: nothing";
  ASSERT_EQ(ConvertOldAttributeBlocks(store, 2), kStatusOK);

  uint8_t r[40];
  ASSERT_EQ(GetChartRecord(11, 0, 0, r, sizeof r), kStatusOK);
  ObjectAttributes attributes{};
  // The expected block comes from the converter itself; this test checks where the block lands and
  // that the 8 bytes behind it move from offset 16 to 32.
  ConvertOldAttributes16(old, &attributes);
  EXPECT_EQ(std::memcmp(r, &attributes, 32), 0);
  EXPECT_EQ(std::vector<uint8_t>(r + 32, r + 40), std::vector<uint8_t>(old + 16, old + 24));
  // A part override record keeps its four bytes before a text style.
  uint8_t p[40];
  ASSERT_EQ(GetChartRecord(-42, -3, 1, p, sizeof p), kStatusOK);
  TextStyle style{};
  ConvertOldStyle16(old + 4, &style);
  EXPECT_EQ(std::vector<uint8_t>(p, p + 4), std::vector<uint8_t>(old, old + 4));
  EXPECT_EQ(std::memcmp(p + 4, &style, 32), 0);
  EXPECT_EQ(std::vector<uint8_t>(p + 36, p + 40), std::vector<uint8_t>(old + 20, old + 24));
  // Widening a block from 16 to 32 bytes adds 16: 24 becomes 40 here, and 48 becomes 64 for record
  // 43.
  EXPECT_EQ(KeyedStoreSize(store, 0, 11), 40);
  EXPECT_EQ(KeyedStoreSize(store, 0, 43), 64) << "a text record grows too";
  EXPECT_EQ(KeyedStoreSize(store, 0, 1), 80) << "record 1 has no block";
}

// The rows mix positive and negative ids because the sign must not matter. The classes overlap: 21
// is both text and symbol, and -84 has both a text style and object attributes.
TEST(ChartRecordClasses, TheClassesByAbsoluteId) {
  struct Row {
    int16_t id;
    bool text, symbol, attributes, labelPart;
  } rows[] = {
      {21, true, true, false, true},    {-39, true, true, false, true},  {43, true, false, false, true},
      {-44, true, false, false, true},  {11, false, false, true, true},  {-84, true, false, true, true},
      {233, true, false, false, false}, {-234, false, false, true, false}, {235, false, false, true, false},
      {1, false, false, false, true},   {317, true, false, false, true}, {320, false, false, true, true},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(IsTextRecord(row.id), row.text) << row.id;
    EXPECT_EQ(IsSymbolRecord(row.id), row.symbol) << row.id;
    EXPECT_EQ(HasObjectAttributes(row.id), row.attributes) << row.id;
    EXPECT_EQ(IsLabelPartRecord(row.id), row.labelPart) << row.id;
  }
}

TEST_F(ChartFonts, ASeriesLabelFormatComesFromItsFitWhenItHasOne) {
  struct Row {
    uint8_t byte1;
    bool fitStored;
    int16_t fitKind;
    PWStatus status;
    uint8_t first;  // byte 0 of the settings afterwards
  } rows[] = {{0, true, 1, 0, 0xAA}, {1, false, 0, -1, 0xAA}, {1, true, 0, 0, 0xAA}, {1, true, 2, 0, 0x42}};
  // Every row takes a new series number, so a fit stored for one row cannot be found by the next.
  int16_t series = 0;
  for (const Row& row : rows) {
    ++series;
    if (row.fitStored) { ASSERT_EQ(harness().PutRecord(-100, series, 0, RecordBytes(20).I16(0, row.fitKind)), kStatusOK); }
    // The format is stored for every series, so a first byte still at 0xAA means it was
    // deliberately not copied. It takes byte 1 set and a fit of nonzero kind to get 0x42; with
    // byte 1 set and no fit record, the status is -1.
    ASSERT_EQ(harness().PutRecord(-105, series, 0, RecordBytes(32).U8(0, 0x42).U8(1, 1)), kStatusOK);
    uint8_t settings[32] = {0xAA, row.byte1};
    EXPECT_EQ(GetSeriesLabelFormat(series, settings), row.status) << series;
    EXPECT_EQ(settings[0], row.first) << series;
  }
}

}  // namespace

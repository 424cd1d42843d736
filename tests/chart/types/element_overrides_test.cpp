/*
 * Checks how a chart's format overrides for single bands and levels are stored, found, merged and
 * applied. Each test makes a chart, writes its level list, then either writes an override list
 * byte by byte or lets RouteElementFormat build one, and reads the result back as raw bytes or
 * through a lookup. The helpers work on the current chart's store, so Chart has to come before
 * them. In a list the first slot is a header, whose high field holds the number of slots with
 * itself included, and the overrides follow it.
 */
#include "chart/types/element_overrides.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "chart/engine/level_fill.h"
#include "chart/engine/level_table_fill.h"
#include "core/keyed_store.h"
#include "objects/object_attributes.h"
#include "platform/bytes.h"
#include "tests/fakes/chart/chart_harness.h"

namespace {

using namespace pwbytes;

// One band override as BandList writes it: the value range it covers, its fill pattern and its
// flags. An entry counts as live unless a case adds kOverrideRemoved.
struct Override {
  double low, high;
  uint8_t pattern;
  int16_t flags = kOverrideRange;
};

class ElementOverrides : public pwfake::ChartHarnessTest {
 protected:
  // Every call takes a new id, so a loop can make one chart a case and pass chartId_ for the
  // newest. A failed ASSERT here leaves only this helper; the test body still runs on.
  void Chart(int16_t type = 33) {
    pwfake::HarnessChart c;
    c.id = ++chartId_;
    c.type = type;
    ASSERT_EQ(harness().MakeChart(c), kStatusOK);
  }
  // The count is an int16 at 0 and the values are doubles from byte 8, 16 bytes apart. {0, 10, 20}
  // gives 56 bytes with values at 8, 24 and 40.
  void Levels(const std::vector<double>& values) {
    pwfake::RecordBytes r(int32_t(8 + 16 * values.size()));
    r.I16(0, int16_t(values.size()));
    for (size_t g = 0; g < values.size(); ++g) r.F64(int32_t(8 + 16 * g), values[g]);
    ASSERT_EQ(harness().PutRecord(kLevelListRecordId, kLevelListSub, 0, r), kStatusOK);
  }
  // A band list written whole; `count` overrides the header's count.
  void BandList(int16_t id, const std::vector<Override>& entries, double count = 0) {
    // One slot more than the entries, for the header. A count argument of 0 means the true number,
    // so one entry writes 2.0.
    pwfake::RecordBytes r(int32_t(kOverrideEntrySize * (entries.size() + 1)));
    r.F64(kOverrideHighAt, count ? count : double(entries.size() + 1)).I16(kOverrideFlagsAt, kOverrideHeaderNoBase);
    for (size_t n = 0; n < entries.size(); ++n) {
      const int32_t at = int32_t(kOverrideEntrySize * (n + 1));
      r.U8(at, entries[n].pattern).U8(at + 12, 0x3).I16(at + kOverrideFlagsAt, entries[n].flags);
      r.F64(at + kOverrideLowAt, entries[n].low).F64(at + kOverrideHighAt, entries[n].high);
    }
    ASSERT_EQ(KeyedStorePut(CurrentChart().store, 0, id, r.bytes().data(), r.size()), kStatusOK);
  }
  // Returns a copy, so the bytes stay valid when a later call changes the store. A list that is
  // not there gives an empty vector.
  std::vector<uint8_t> List(int16_t id) {
    Handle store = CurrentChart().store;
    const int32_t offset = KeyedStoreFind(store, 0, id);
    if (offset <= 0) return {};
    const uint8_t* p = reinterpret_cast<const uint8_t*>(*store + offset);
    return std::vector<uint8_t>(p, p + KeyedStoreSize(store, 0, id));
  }
  // The band or level number goes in the chartId field. Everything not set here is zero, which
  // lets a test tell copied attribute bytes from untouched ones.
  static ObjectRecord Object(int16_t id, int16_t sub, uint8_t lineColour = 7) {
    ObjectRecord o;
    std::memset(&o, 0, sizeof o);
    o.elementId = id;
    o.chartId = sub;
    o.attributes[0] = 4;
    o.attributes[3] = lineColour;
    return o;
  }
  int16_t chartId_ = 0;
};

// Band 2 lies between the first two levels, here 0 to 10. An override's share is its overlap with
// the band over the band's width: 0 to 6 covers 0.6 and wins, 0 to 5 covers 0.5 and does not. With
// 0 to 8 and 1 to 10 the second wins at 0.9, and its pattern 1 gives no override rather than
// falling back to the first.
TEST_F(ElementOverrides, ABandTakesTheOverrideCoveringMoreThanHalf) {
  Chart();
  Levels({0, 10, 20});
  struct Case {
    std::vector<Override> list;
    int16_t found;
    uint8_t pattern;
  };
  const Case cases[] = {
      {{{0, 5, 4}}, 0, 0},                     // exactly half
      {{{0, 6, 4}}, 1, 4},                     // 60 %
      {{{-50, 50, 4}}, 1, 4},                  // clipped to the band
      {{{0, 8, 4}, {2, 10, 5}}, 1, 5},         // equal shares: the later one
      {{{0, 8, 5}, {1, 10, 1}}, 0, 0},         // the best has pattern 1: none
      {{{0, 8, 4, kOverrideRange | kOverrideRemoved}}, 0, 0},
      {{{10, 20, 4}}, 0, 0},                   // touches the band only at its end
  };
  for (const Case& c : cases) {
    BandList(68, c.list);
    uint8_t format[32] = {};
    EXPECT_EQ(FindBandOverride(format, 2, 68), c.found);
    if (c.found) {
      EXPECT_EQ(format[0], c.pattern);
      EXPECT_EQ(format[12], 0x2);  // bit 0x1 cleared
    }
  }
  EXPECT_EQ(FindBandOverride(nullptr, 4, 68), 0);  // no such band
  Levels({3, 3});                                   // a band of equal bounds: no division
  BandList(68, {{0, 10, 4}});
  EXPECT_EQ(FindBandOverride(nullptr, 2, 68), 0);
}

TEST_F(ElementOverrides, ACountBeyondTheRecordReadsOnlyWhatIsThere) {
  Chart();
  Levels({0, 10});
  // The header claims 5000 slots where the record holds two. Routing then adds a slot, and the
  // count is written anew as 3.0: the header, the old entry and the new one.
  BandList(68, {{0, 10, 4}}, 5000);
  uint8_t format[32] = {};
  EXPECT_EQ(FindBandOverride(format, 2, 68), 1);
  const ObjectRecord o = Object(68, 2);
  EXPECT_EQ(RouteElementFormat(chartId_, &o, kAttrFillPattern, 1), -1);
  const std::vector<uint8_t> list = List(68);
  ASSERT_EQ(list.size(), size_t(3 * kOverrideEntrySize));
  EXPECT_EQ(GetF64LE(list.data() + kOverrideHighAt), 3.0);
}

// An answer of -1 means the format was handled here, even if nothing was stored; 0 leaves the
// element to others.
TEST_F(ElementOverrides, BandFormatsAreRoutedByElementAndChartType) {
  struct Case {
    int16_t type, element;
    uint32_t mask;
    int16_t answer;
    bool stored;
  };
  const Case cases[] = {
      {33, 68, kAttrLineColor, -1, false},       // none of 0x200015: dropped
      {33, 68, kAttrFillColor, -1, true},
      {33, -245, kAttrPatternGroup, -1, true},
      {33, 21, kAttrFillColor, 0, false},        // 21 only on the density charts
      {75, 21, kAttrLineColor, 0, false},
      {75, 21, kAttrFillColor, -1, true},
      {33, 70, kAttrFillColor, 0, false},
  };
  for (const Case& c : cases) {
    Chart(c.type);
    Levels({0, 10});
    const ObjectRecord o = Object(c.element, 2);
    EXPECT_EQ(RouteElementFormat(chartId_, &o, c.mask, 1), c.answer) << c.element;
    // Lists are keyed by the positive id, so element -245 is looked up as 245.
    const std::vector<uint8_t> list = List(int16_t(std::abs(c.element)));
    EXPECT_EQ(!list.empty(), c.stored) << c.element;
    if (!c.stored) continue;
    ASSERT_EQ(list.size(), size_t(2 * kOverrideEntrySize));
    EXPECT_EQ(GetI16LE(list.data() + kOverrideFlagsAt), kOverrideHeaderNoBase | kOverrideHeaderHasEntries);
    EXPECT_EQ(GetF64LE(list.data() + kOverrideHighAt), 2.0);
    const uint8_t* e = list.data() + kOverrideEntrySize;
    EXPECT_EQ(GetI16LE(e + kOverrideFlagsAt), kOverrideRange);
    EXPECT_EQ(GetF64LE(e + kOverrideLowAt), 0.0);
    EXPECT_EQ(GetF64LE(e + kOverrideHighAt), 10.0);
    // Object's default for byte 3, kept in the new entry although none of the stored cases passes
    // kAttrLineColor.
    EXPECT_EQ(e[3], 7);
  }
  Chart();
  Levels({0, 10});
  const ObjectRecord missing = Object(68, 5);  // no such band: handled, nothing stored
  EXPECT_EQ(RouteElementFormat(chartId_, &missing, kAttrFillColor, 1), -1);
  EXPECT_TRUE(List(68).empty());
}

// The last argument of RouteElementFormat chooses between one level (1) and all of them (0).
TEST_F(ElementOverrides, FormattingAllLevelsRemovesTheSingleLevelOverrides) {
  Chart();
  Levels({0, 10, 20});
  for (int16_t level : {1, 3}) {
    const ObjectRecord o = Object(122, level, uint8_t(10 + level));
    EXPECT_EQ(RouteElementFormat(chartId_, &o, kAttrLineColor, 1), -1);
  }
  // The same level again merges into its override.
  const ObjectRecord again = Object(122, 3, 40);
  EXPECT_EQ(RouteElementFormat(chartId_, &again, kAttrLineColor, 1), -1);
  std::vector<uint8_t> list = List(122);
  // Three slots after three calls: the header, level 1 and level 3, whose colour went from 13 to
  // 40 in place.
  ASSERT_EQ(list.size(), size_t(3 * kOverrideEntrySize));
  EXPECT_EQ(list[2 * kOverrideEntrySize + 3], 40);
  uint8_t format[32] = {};
  EXPECT_EQ(ApplyLevelOverride(format, 1, 122), 1);
  EXPECT_EQ(format[3], 11);
  EXPECT_EQ(format[0], 0);  // only the override's groups

  const ObjectRecord all = Object(122, 2, 99);
  EXPECT_EQ(RouteElementFormat(chartId_, &all, kAttrLineColor, 0), -1);
  list = List(122);
  EXPECT_EQ(list[3], 99);
  EXPECT_FALSE(GetI16LE(list.data() + kOverrideFlagsAt) & kOverrideHeaderNoBase);
  // The old overrides keep their slots but are marked removed with an empty mask, so level 3 now
  // takes 99 from the header and not 40.
  for (int n = 1; n <= 2; ++n) {
    EXPECT_EQ(GetI16LE(list.data() + n * kOverrideEntrySize + kOverrideFlagsAt), kOverrideRemoved) << n;
    EXPECT_EQ(GetU32LE(list.data() + n * kOverrideEntrySize + kOverrideMaskAt), 0u) << n;
  }
  std::memset(format, 0, sizeof format);
  EXPECT_EQ(ApplyLevelOverride(format, 3, 122), 1);
  EXPECT_EQ(format[3], 99);  // the header's format, no override left
  EXPECT_EQ(ApplyLevelOverride(format, 9, 122), 0);
  EXPECT_EQ(ApplyLevelOverride(format, 1, 123), 0);
}

TEST_F(ElementOverrides, LevelFillsTakeTheBandOverrideOnceInstalled) {
  Chart();
  Levels({0, 10, 20});
  std::vector<pwfake::HarnessTick> ticks = {{0}, {10}, {20}};
  ASSERT_EQ(harness().PutTickList(kLevelTableAxis, ticks), kStatusOK);
  BandList(68, {{0, 10, 4}});
  LevelColourRecord colours;
  std::memset(&colours, 0, sizeof colours);
  uint8_t fill[kLevelFillSize] = {};
  int16_t first = 1;
  InstallElementOverrides();
  EXPECT_EQ(GetLevelFill(68, fill, &colours, 2, &first, true), kStatusOK);
  EXPECT_EQ(fill[0], 4);
  // Passed by address, so it is set back before the next call.
  first = 1;
  EXPECT_EQ(GetLevelFill(68, fill, &colours, 3, &first, true), kStatusOK);
  EXPECT_EQ(fill[0], 3);  // no override: the blend
  EXPECT_EQ(GetI16LE(fill + kLevelFillFlags) & kLevelFillBlend, kLevelFillBlend);
  // The lookup is installed without naming a chart, so it is taken out again here. The checks
  // since the install are EXPECTs, so a failed one still reaches this line.
  SetLevelTableFillLookup(nullptr);
}

TEST_F(ElementOverrides, RecordIdsAndColoursOfTheLists) {
  for (int16_t id : {68, -122, 123, 128, 136, 245}) EXPECT_EQ(IsOverrideRecord(id), 1) << id;
  for (int16_t id : {21, 0, 67, 232, -231}) EXPECT_EQ(IsOverrideRecord(id), 0) << id;
  Chart();
  BandList(245, {{0, 1, 4}, {0, 1, 5, kOverrideRange | kOverrideRemoved}, {0, 1, 6}});
  const uint8_t map = 30;
  // The callback gets an entry's attributes and the map pointer unchanged. It must run for the
  // first and third entries only, skipping the header and the removed one.
  RemapOverrideColours(CurrentChart().store, 245, &map, [](void* attributes, const void* m) {
    static_cast<uint8_t*>(attributes)[2] = *static_cast<const uint8_t*>(m);
  });
  const std::vector<uint8_t> list = List(245);
  EXPECT_EQ(list[2], 0);  // the header is not an override
  EXPECT_EQ(list[kOverrideEntrySize + 2], 30);
  EXPECT_EQ(list[2 * kOverrideEntrySize + 2], 0);
  EXPECT_EQ(list[3 * kOverrideEntrySize + 2], 30);
  EXPECT_EQ(HasMouseMoved(Point{}), 0);
  EXPECT_EQ(EndMouseTracking(), 1);
}

}  // namespace

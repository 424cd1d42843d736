/*
 * Checks the pattern, line and colours that SetDefaultSeriesFill writes for a series number,
 * through a helper that calls it on a marked buffer and returns the first four bytes. The values
 * come from a pattern list and a colour list, taken from the chart's records when these are usable
 * and from starting lists otherwise. The fill preference is shared state that outlives a test, so
 * each test that changes it sets it back to 0; the others count on that value.
 */
#include "chart/series_fill.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "chart/chart_settings_store.h"
#include "core/core_vars.h"
#include "toolbox/memory.h"
#include "platform/bytes.h"
#include "tests/fakes/chart/chart_harness.h"

namespace {

using namespace pwbytes;
using pwfake::HarnessChart;
using pwfake::RecordBytes;

struct Fill {
  uint8_t pattern, line, fillColour, lineColour;
};

Fill SeriesFill(int16_t series, uint8_t* raw = nullptr) {
  uint8_t a[32];
  // The marker 0xEE makes a write past the twelfth byte visible, and a skipped byte inside the
  // twelve as well.
  std::memset(a, 0xEE, sizeof a);
  SetDefaultSeriesFill(a, series);
  EXPECT_EQ(a[4], 0);
  EXPECT_EQ(a[5], 0);
  EXPECT_EQ(GetI16LE(a + 6), 256);
  for (int k = 8; k < 12; ++k) EXPECT_EQ(a[k], 0) << k;
  for (int k = 12; k < 32; ++k) EXPECT_EQ(a[k], 0xEE) << k;  // beyond the 12 bytes: untouched
  if (raw) std::memcpy(raw, a, sizeof a);
  return {a[0], a[1], a[2], a[3]};
}

RecordBytes List(std::initializer_list<int16_t> entries, int16_t count = -1) {
  RecordBytes r(int32_t(2 + 2 * entries.size()));
  // A negative count stores the real number of entries. Any other value is stored as given, so
  // List({10, 20}, 50) claims 50 entries in a 6-byte record.
  r.I16(0, count >= 0 ? count : int16_t(entries.size()));
  int32_t at = 2;
  for (int16_t e : entries) r.I16(at, e), at += 2;
  return r;
}

class SeriesFillTest : public pwfake::ChartHarnessTest {};

TEST_F(SeriesFillTest, WithoutListsTheStartingListsCycle) {
  ASSERT_EQ(harness().MakeChart(), kStatusOK);
  struct Case {
    int16_t series;
    Fill fill;
  };
  // Series 0 has colours of its own, 0 and 1; from series 1 on the lists are walked. They wrap
  // separately: series 13 is back at the colour of series 1, 70, but has pattern 60 and not 3.
  const Case cases[] = {
      {0, {3, 3, 0, 1}},     {1, {3, 3, 70, 70}},   {2, {40, 3, 14, 14}},
      {8, {36, 3, 86, 86}},  {9, {3, 3, 54, 54}},   {12, {44, 3, 6, 6}},
      {13, {60, 3, 70, 70}}, {-1, {52, 3, 46, 46}},  // below 0 counts back from the end
  };
  for (const Case& c : cases) {
    const Fill f = SeriesFill(c.series);
    EXPECT_EQ(f.pattern, c.fill.pattern) << c.series;
    EXPECT_EQ(f.line, 3) << c.series;
    EXPECT_EQ(f.fillColour, c.fill.fillColour) << c.series;
    EXPECT_EQ(f.lineColour, c.fill.lineColour) << c.series;
  }
}

TEST_F(SeriesFillTest, TheAlternateColoursChartStartsFromItsOwnList) {
  HarnessChart chart;
  chart.flags = kChartFlagAlternateColours;
  ASSERT_EQ(harness().MakeChart(chart), kStatusOK);
  // Six entries, 114 to 119: series 7 gives (7 - 1) % 6 = 0, the first one again.
  EXPECT_EQ(SeriesFill(1).fillColour, 114);
  EXPECT_EQ(SeriesFill(6).fillColour, 119);
  EXPECT_EQ(SeriesFill(7).fillColour, 114);
  EXPECT_EQ(SeriesFill(0).lineColour, 1);
}

TEST_F(SeriesFillTest, TheChartsListsDecideAndDamagedOnesDoNot) {
  ASSERT_EQ(harness().MakeChart(), kStatusOK);
  ASSERT_EQ(harness().PutRecord(kPatternListRecordId, 0, 0, List({10, 20})), kStatusOK);
  ASSERT_EQ(harness().PutRecord(kColourListRecordId, 0, 0, List({5, 6, 0x107})), kStatusOK);
  struct Case {
    int16_t series;
    Fill fill;
  };
  // Entry (series - 1) % count: series 4 takes pattern entry 3 % 2 = 1, which is 20, and colour
  // entry 3 % 3 = 0, which is 5. Series 0 takes the first pattern too.
  const Case cases[] = {{0, {10, 3, 0, 1}}, {1, {10, 3, 5, 5}}, {2, {20, 3, 6, 6}},
                        {3, {10, 3, 7, 7}},  // the low byte of 0x107
                        {4, {20, 3, 5, 5}}};
  for (const Case& c : cases) {
    const Fill f = SeriesFill(c.series);
    EXPECT_EQ(f.pattern, c.fill.pattern) << c.series;
    EXPECT_EQ(f.fillColour, c.fill.fillColour) << c.series;
    EXPECT_EQ(f.lineColour, c.fill.lineColour) << c.series;
  }
  // A count beyond the record, or none: the starting list.
  ASSERT_EQ(harness().PutRecord(kPatternListRecordId, 0, 0, List({10, 20}, 50)), kStatusOK);
  ASSERT_EQ(harness().PutRecord(kColourListRecordId, 0, 0, List({5, 6, 7}, 0)), kStatusOK);
  // Series 2 tells the sources apart: the damaged lists hold 20 and 6 at its place.
  EXPECT_EQ(SeriesFill(2).pattern, 40);
  EXPECT_EQ(SeriesFill(2).fillColour, 14);
}

TEST_F(SeriesFillTest, TheFillPreferenceOverridesPatternOrColours) {
  ASSERT_EQ(harness().MakeChart(), kStatusOK);
  // Preference 1 forces pattern 3 and leaves the colours; 2 leaves the pattern and forces both
  // colours to 1.
  SetSeriesFillPreference(1);
  Fill f = SeriesFill(2);
  EXPECT_EQ(f.pattern, 3);
  EXPECT_EQ(f.fillColour, 14);
  SetSeriesFillPreference(2);
  f = SeriesFill(2);
  EXPECT_EQ(f.pattern, 40);
  EXPECT_EQ(f.fillColour, 1);
  EXPECT_EQ(f.lineColour, 1);
  SetSeriesFillPreference(0);
}

// The preference comes from the preference flags: 0x40 (black and white) before 0x1000 (colour
// alone), and a start without a preferences record keeps what was set.
TEST(SeriesFillPreferenceFromFlags, TheFlagsChooseAndNoRecordKeepsIt) {
  // 0xAADA0 contains neither deciding bit, so the last two cases show that the other bits have no
  // say.
  const struct {
    uint32_t flags;
    int16_t preference;
  } cases[] = {{0, 0}, {0x1000, 1}, {0x40, 2}, {0x1040, 2}, {0xAADA0 | 0x1000, 1}, {0xAADA0 & ~0x1040u, 0}};
  Handle saved = SetPrefsHandle(nullptr);
  Handle prefs = pwml_NewHandleClear(872);
  SetPrefsHandle(prefs);
  for (const auto& c : cases) {
    EXPECT_EQ(SeriesFillPreferenceForFlags(c.flags), c.preference) << std::hex << c.flags;
    pwbytes::PutU32LE(*prefs + 4, c.flags);
    // No case expects 7, so an apply step that did nothing would fail.
    SetSeriesFillPreference(7);
    ApplySeriesFillPreference();
    EXPECT_EQ(GetSeriesFillPreference(), c.preference) << std::hex << c.flags;
  }
  SetPrefsHandle(nullptr);
  SetSeriesFillPreference(1);
  ApplySeriesFillPreference();
  EXPECT_EQ(GetSeriesFillPreference(), 1);
  SetSeriesFillPreference(0);
  // The saved handle goes back before the test's own is disposed, so the global does not point at
  // freed memory.
  SetPrefsHandle(saved);
  pwml_DisposeHandle(prefs);
}

TEST(SeriesFillWithoutChart, NoCurrentChartReadsTheStartingLists) {
  const Fill f = SeriesFill(3);
  EXPECT_EQ(f.pattern, 56);
  EXPECT_EQ(f.fillColour, 40);
}

}  // namespace

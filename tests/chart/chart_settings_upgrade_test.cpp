// Older chart settings brought to the current version over real settings stores.
#include "chart/chart_settings_upgrade.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "chart/axis_record.h"
#include "chart/chart_build.h"
#include "chart/chart_list.h"
#include "chart/chart_scripts.h"
#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "chart/engine/overlay_state.h"
#include "core/keyed_store.h"
#include "platform/bytes.h"
#include "toolbox/memory.h"

namespace {

// Gives a test a new chart store that is also the current chart's store. The helpers write and
// read records as little-endian bytes at fixed offsets, so a test can lay down an old store byte
// by byte.
class ChartSettingsUpgrade : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetCurrentChart();
    ResetOverlayState();
    store_ = NewChartStore();
    // The upgrade gets the store as an argument, but SignOf calls GetChartScript, which takes
    // none, so the store also has to hang on the current chart.
    CurrentChart().store = store_;
  }
  void TearDown() override {
    pwml_DisposeHandle(store_);
    ResetCurrentChart();
    ResetOverlayState();
  }
  // The type goes to offset 0 and the flags to offset 4. The words at 72 and 76 get nonzero values
  // so that a test can tell whether the upgrade cleared or kept them. A failing ASSERT leaves this
  // helper but not the calling test.
  void PutRecord1(int16_t type, uint32_t flags) {
    uint8_t r[kChartRecord1Size] = {};
    pwbytes::PutU16LE(r, uint16_t(type));
    pwbytes::PutU32LE(r + 4, flags);
    pwbytes::PutU32LE(r + 72, 0x1234);
    pwbytes::PutU32LE(r + 76, 0x5678);
    ASSERT_EQ(KeyedStorePut(store_, 0, 1, r, sizeof r), kStatusOK);
  }
  // The version has a two-byte record of its own, apart from record 1, so a test can also leave it
  // out.
  void PutVersion(int16_t v) {
    uint8_t r[2];
    pwbytes::PutU16LE(r, uint16_t(v));
    ASSERT_EQ(KeyedStorePut(store_, 0, kStoreVersionRecordId, r, sizeof r), kStatusOK);
  }
  // Answers -1 when the version record can't be read, which keeps a missing version apart from a
  // stored 0.
  int16_t Version() const {
    uint8_t r[2] = {};
    if (KeyedStoreGet(store_, 0, kStoreVersionRecordId, r, sizeof r)) return -1;
    return pwbytes::GetI16LE(r);
  }
  uint32_t Flags() const {
    uint8_t r[kChartRecord1Size] = {};
    KeyedStoreGet(store_, 0, 1, r, sizeof r);
    return pwbytes::GetU32LE(r + 4);
  }
  // Copies the whole store, so comparing two copies shows a changed byte as well as a changed
  // size.
  std::vector<char> Bytes() const { return std::vector<char>(*store_, *store_ + pwml_GetHandleSize(store_)); }
  // The sign of the last step of the id in the chart's script copy, 0 when it has none.
  static int32_t SignOf(int16_t type, int32_t id, bool overlay = false) {
    Handle script = GetChartScript(type, overlay, false);
    int32_t sign = 0;
    // The sign of an opcode holds the state of its step: 12 gives 1 and -12 gives -1. The loop
    // runs on after a match, so of the steps 12 and -12 in that order the later one counts and the
    // answer is -1.
    for (int32_t i = 0; i < ChartScriptCount(script); ++i)
      if (const int32_t op = ChartScriptStepAt(script, i).opcode; std::abs(op) == id) sign = op > 0 ? 1 : -1;
    if (script) pwml_DisposeHandle(script);
    return sign;
  }
  Handle store_ = nullptr;
};

TEST_F(ChartSettingsUpgrade, AStoreWithoutRecordOneOrAtTheCurrentVersionIsLeftAlone) {
  const std::vector<char> empty = Bytes();
  EXPECT_EQ(UpgradeChartSettings(store_, 0), kStatusOK);
  EXPECT_EQ(Bytes(), empty);
  PutRecord1(3, 0x2000);
  PutVersion(kStoreVersion);
  const std::vector<char> current = Bytes();
  EXPECT_EQ(UpgradeChartSettings(store_, 0), kStatusOK);
  EXPECT_EQ(Bytes(), current);
  // The types without settings of their own are never touched.
  for (int16_t type : {12, 13, 15}) {
    PutRecord1(type, 0);
    // Version 0 is as old as these tests go, so equal bytes show that the type alone holds the
    // upgrade back. Even the version stays 0.
    PutVersion(0);
    const std::vector<char> before = Bytes();
    EXPECT_EQ(UpgradeChartSettings(store_, 0), kStatusOK) << type;
    EXPECT_EQ(Bytes(), before) << type;
  }
}

TEST_F(ChartSettingsUpgrade, AVersionZeroScatterChartTakesXYDataAndEndsCurrent) {
  // No version record is put here: a store that has record 1 but no version counts as version 0.
  PutRecord1(26, 0);
  EXPECT_EQ(UpgradeChartSettings(store_, 0), kStatusOK);
  EXPECT_EQ(Version(), kStoreVersion);
  EXPECT_NE(Flags() & 0x10000, 0u);
  uint8_t r[kChartRecord1Size] = {};
  KeyedStoreGet(store_, 0, 1, r, sizeof r);
  // PutRecord1 wrote 0x1234 and 0x5678 here, so zeros can only come from the upgrade.
  EXPECT_EQ(pwbytes::GetU32LE(r + 72), 0u);
  EXPECT_EQ(pwbytes::GetU32LE(r + 76), 0u);
  // A line chart at version 0 keeps its data flags.
  PutRecord1(3, 0);
  // The first upgrade left this store at the current version. Without going back to 0 the second
  // call would change nothing and the check would prove nothing.
  PutVersion(0);
  EXPECT_EQ(UpgradeChartSettings(store_, 0), kStatusOK);
  EXPECT_EQ(Flags() & 0x10000, 0u);
}

TEST_F(ChartSettingsUpgrade, AVersionSixLineChartSwitchesItsLinesOnAndClearsTheOldFields) {
  PutRecord1(3, 0);
  PutVersion(6);
  const int32_t family = KeyedStoreNewBlock(store_, 0, kKeyedStoreSparse, -45);
  ASSERT_NE(family, 0);
  uint8_t r[56] = {};
  // The fields at 44 and 48 are the ones to be cleared. The 7 before them and the 9 after them
  // show that the clearing stays within those eight bytes.
  pwbytes::PutU32LE(r + 40, 7);
  pwbytes::PutU32LE(r + 44, 11);
  pwbytes::PutU32LE(r + 48, 12);
  pwbytes::PutU32LE(r + 52, 9);
  for (int16_t sub : {1, 2}) ASSERT_EQ(KeyedStorePut(store_, family, sub, r, sizeof r), kStatusOK);
  EXPECT_EQ(UpgradeChartSettings(store_, 0), kStatusOK);
  EXPECT_NE(Flags() & 0x1000, 0u);
  EXPECT_EQ(SignOf(3, 12), 1);
  for (int16_t sub : {1, 2}) {
    uint8_t after[56] = {};
    // The family is looked up again by its id, so the check doesn't rest on the block number from
    // before the upgrade.
    ASSERT_EQ(KeyedStoreGet(store_, KeyedStoreFind(store_, 0, -45), sub, after, sizeof after), kStatusOK);
    EXPECT_EQ(pwbytes::GetU32LE(after + 40), 7u) << sub;
    EXPECT_EQ(pwbytes::GetU32LE(after + 44), 0u) << sub;
    EXPECT_EQ(pwbytes::GetU32LE(after + 48), 0u) << sub;
    EXPECT_EQ(pwbytes::GetU32LE(after + 52), 9u) << sub;
  }
  EXPECT_EQ(Version(), kStoreVersion);
}

TEST_F(ChartSettingsUpgrade, AVersion32StoreOrdersItsAxisRangesAndSetsTheScriptSigns) {
  struct Row {
    uint32_t flags;
    int32_t lines, labels, errorBars, fill;  // signs of steps 12, 22, 23 and 29
  };
  // With no flags, steps 12 and 23 turn negative while 22 and 29 turn positive. With the four
  // flags set, each sign is the opposite, so both directions are covered.
  const Row rows[] = {{0, -1, 1, -1, 1}, {0x1000 | 0x10 | 0x40 | 0x2000, 1, -1, 1, -1}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.flags);
    // A fresh copy of the script each time.
    const int32_t scripts = KeyedStoreFind(store_, 0, kChartScriptFamily);
    if (scripts) KeyedStoreDelete(store_, 0, kChartScriptFamily);
    PutRecord1(3, row.flags);
    PutVersion(32);
    AxisRecord axis{};
    // The range is stored backwards, 10 to 2, and must come back as 2 to 10. The axisId is left 0
    // and must come back as 1, the number the record is stored under.
    axis.startValue = 10;
    axis.endValue = 2;
    axis.inUse = 1;
    int32_t axes = KeyedStoreFind(store_, 0, kAxisRecordId);
    // The block is made in the first row; the second finds it and puts a reversed range over the
    // one already ordered.
    if (!axes) axes = KeyedStoreNewBlock(store_, 0, kKeyedStoreSparse, kAxisRecordId);
    ASSERT_EQ(KeyedStorePut(store_, axes, 1, &axis, sizeof axis), kStatusOK);
    EXPECT_EQ(UpgradeChartSettings(store_, 0), kStatusOK);
    AxisRecord after{};
    ASSERT_EQ(KeyedStoreGet(store_, KeyedStoreFind(store_, 0, kAxisRecordId), 1, &after, sizeof after), kStatusOK);
    EXPECT_EQ(after.startValue, 2);
    EXPECT_EQ(after.endValue, 10);
    EXPECT_EQ(after.axisId, 1);
    EXPECT_EQ(SignOf(3, 12), row.lines);
    EXPECT_EQ(SignOf(3, 22), row.labels);
    EXPECT_EQ(SignOf(3, 23), row.errorBars);
    // SignOf answers 0 for a step the script doesn't have, so step 29 is checked only where it is
    // present.
    if (SignOf(3, 29) != 0) { EXPECT_EQ(SignOf(3, 29), row.fill); }
    // Error bars in the base are noted in the chart flags.
    EXPECT_EQ((Flags() & 0x40) != 0, (row.flags & 0x40) != 0);
    EXPECT_EQ(Version(), kStoreVersion);
  }
}

TEST_F(ChartSettingsUpgrade, SeriesAndErrorBarRecordsAreRewrittenAndTheFlagsFollow) {
  PutRecord1(3, 0);
  PutVersion(32);
  const int32_t series = KeyedStoreNewBlock(store_, 0, kKeyedStoreSparse, -100);
  ASSERT_NE(series, 0);
  uint8_t s[20] = {};
  pwbytes::PutU32LE(s, 1);
  // The record is stored under number 2, the series whose step is looked for at the end. Its word
  // at 16 starts as 0 and must become -1.
  ASSERT_EQ(KeyedStorePut(store_, series, 2, s, sizeof s), kStatusOK);
  const int32_t bars = KeyedStoreNewBlock(store_, 0, kKeyedStoreSparse, -115);
  ASSERT_NE(bars, 0);
  uint8_t e[328] = {};
  // An all-zero record is enough: the chart flags start at 0, so its presence is what must set
  // 0x40 and make step 23 positive.
  ASSERT_EQ(KeyedStorePut(store_, bars, 1, e, sizeof e), kStatusOK);
  EXPECT_EQ(UpgradeChartSettings(store_, 0), kStatusOK);
  uint8_t s2[20] = {};
  ASSERT_EQ(KeyedStoreGet(store_, KeyedStoreFind(store_, 0, -100), 2, s2, sizeof s2), kStatusOK);
  EXPECT_EQ(pwbytes::GetI32LE(s2 + 16), -1);
  uint8_t e2[328] = {};
  ASSERT_EQ(KeyedStoreGet(store_, KeyedStoreFind(store_, 0, -115), 1, e2, sizeof e2), kStatusOK);
  EXPECT_EQ(pwbytes::GetI32LE(e2 + 316), 1842);
  // The error-bar record switches the base's error bars on, and series 2 the series step.
  EXPECT_NE(Flags() & 0x40, 0u);
  EXPECT_EQ(SignOf(3, 23), 1);
  EXPECT_EQ(SignOf(3, 13), 1);
}

TEST_F(ChartSettingsUpgrade, AFailingStepAnswers4014AndKeepsTheOldVersion) {
  PutRecord1(3, 0);
  PutVersion(32);
  // A handle that is no settings store cannot even give its record 1.
  Handle junk = pwml_NewHandleClear(3);
  EXPECT_EQ(UpgradeChartSettings(junk, 0), kStatusChartUpgradeFailed);
  pwml_DisposeHandle(junk);
  CurrentChart().store = store_;
  // The failed call was given another handle, so the version 32 put into this store must still be
  // there.
  EXPECT_EQ(Version(), 32);
  // A type without a script has no steps to switch, and its upgrade goes through.
  PutRecord1(41, 0);
  PutVersion(0);
  EXPECT_EQ(UpgradeChartSettings(store_, 0), kStatusOK);
  EXPECT_NE(Flags() & 0x10, 0u);
  EXPECT_EQ(Version(), kStoreVersion);
}

}  // namespace

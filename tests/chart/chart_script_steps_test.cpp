// Script steps switched and moved in a chart's own script copies, and the exchange of its axes,
// over a real settings store.
#include "chart/chart_script_steps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "chart/chart_list.h"
#include "chart/chart_scripts.h"
#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "chart/engine/overlay_state.h"
#include "core/keyed_store.h"
#include "platform/bytes.h"
#include "toolbox/memory.h"

namespace {

class ChartScriptSteps : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetCurrentChart();
    ResetOverlayState();
    CurrentChart().store = NewChartStore();
    CurrentChart().chartType = 3;
    // A chart's store keeps its change record; writes into existing records note themselves there.
    const uint8_t changes[kChartChangeRecordSize] = {};
    ASSERT_EQ(KeyedStorePut(CurrentChart().store, 0, kChartChangeRecordId, changes, sizeof changes), kStatusOK);
  }
  void TearDown() override {
    pwml_DisposeHandle(CurrentChart().store);
    ResetCurrentChart();
    ResetOverlayState();
  }
  // The opcodes of the chart's own copy of a script, declarations left out.
  static std::vector<int32_t> Stored(int16_t type, bool overlay = false) {
    std::vector<int32_t> ops;
    Handle script = GetChartScript(type, overlay, false);
    for (int32_t i = 0; i < ChartScriptCount(script); ++i)
      if (int32_t op = ChartScriptStepAt(script, i).opcode; op != kScriptDeclareOpcode) ops.push_back(op);
    if (script) pwml_DisposeHandle(script);
    return ops;
  }
  static std::vector<int32_t> SignsOf(const std::vector<int32_t>& ops, int32_t id) {
    std::vector<int32_t> found;
    for (int32_t op : ops)
      if (std::abs(op) == id) found.push_back(op);
    return found;
  }
  static int32_t IndexOf(const std::vector<int32_t>& ops, int32_t id) {
    for (size_t i = 0; i < ops.size(); ++i)
      if (std::abs(ops[i]) == id) return int32_t(i);
    return -1;
  }
};

TEST_F(ChartScriptSteps, TheLastStepOfTheIdTakesTheSignAndTheCopyIsSaved) {
  // Type 3 switches step 28 off six times; only the last one changes.
  ASSERT_EQ(SignsOf(Stored(3), 28), (std::vector<int32_t>{-28, -28, -28, -28, -28, -28}));
  EXPECT_EQ(SetScriptStepEnabled(0x40, 0x40, 3, 0, nullptr, 28), kStatusOK);
  EXPECT_EQ(SignsOf(Stored(3), 28), (std::vector<int32_t>{-28, -28, -28, -28, -28, 28}));
  EXPECT_EQ(SetScriptStepEnabled(0x40, 0x20, 3, 0, nullptr, -12), kStatusOK);
  EXPECT_EQ(SignsOf(Stored(3), 12), std::vector<int32_t>{-12});
  // A script handed in is changed in place and not stored.
  Handle given = GetChartScript(4, false, false);
  ASSERT_NE(given, nullptr);
  EXPECT_EQ(SetScriptStepEnabled(1, 1, 4, 0, given, 16), kStatusOK);
  const int32_t family = KeyedStoreFind(CurrentChart().store, 0, kChartScriptFamily);
  EXPECT_EQ(KeyedStoreFind(CurrentChart().store, family, 4), 0);
  pwml_DisposeHandle(given);
  // A type without a script: nothing to switch.
  EXPECT_EQ(SetScriptStepEnabled(1, 1, 5, 0, nullptr, 16), kStatusNoChartScript);
}

TEST_F(ChartScriptSteps, WithAnOverlayTheFlagAndTheOverlayScriptFollow) {
  for (int32_t value : {0x40, 0}) {
    EXPECT_EQ(SetStepEnabledInBothParts(value, 0x40, 23, 3, 14), kStatusOK);
    const int32_t sign = value ? 23 : -23;
    EXPECT_EQ(SignsOf(Stored(3), 23), std::vector<int32_t>{sign});
    EXPECT_EQ(SignsOf(Stored(14, true), 23), std::vector<int32_t>{sign});
    uint8_t overlay[80];
    ASSERT_EQ(GetChartRecord(kOverlayChartRecordId, 0, 0, overlay, sizeof overlay), kStatusOK);
    EXPECT_EQ(pwbytes::GetU32LE(overlay + 4) & 0x40, uint32_t(value));
  }
  // No overlay type: record 117 is left alone.
  uint8_t before[80], after[80];
  GetChartRecord(kOverlayChartRecordId, 0, 0, before, sizeof before);
  EXPECT_EQ(SetStepEnabledInBothParts(0x40, 0x40, 23, 3, 0), kStatusOK);
  GetChartRecord(kOverlayChartRecordId, 0, 0, after, sizeof after);
  EXPECT_EQ(std::vector<uint8_t>(before, before + 80), std::vector<uint8_t>(after, after + 80));
}

TEST_F(ChartScriptSteps, StepTwoMovesBehindOrInFrontOfTheDataSteps) {
  struct Row {
    int16_t type;
    // After a move forward: behind the step that follows the last data step (at most the last
    // place; 0: worked out from the script); back: two places before the first data step, or
    // before step 7 when the axis lines come before the data.
    int32_t forwardAfter, backBefore;
    bool backAsBuiltIn;
  };
  // Type 2: "1 2 27 3 10 -23 6 7 4"; type 3: "1 2 27 3 6 7 4 -11 12 -23 -13 22 ..."; type 49:
  // "1 2 27 3 10 -23 6 7 4 12".
  const Row rows[] = {{2, -23, 27, true}, {3, 0, 3, false}, {49, 12, 27, true}};
  for (const Row& row : rows) {
    const std::vector<int32_t> builtIn = Stored(row.type);
    EXPECT_EQ(GetScriptStepPosition(nullptr, row.type, 0, 2), 0) << row.type;
    EXPECT_EQ(MoveScriptStep(nullptr, row.type, 0, 2, true), kStatusOK);
    std::vector<int32_t> ops = Stored(row.type);
    if (row.forwardAfter) {
      EXPECT_EQ(IndexOf(ops, 2), IndexOf(ops, std::abs(row.forwardAfter)) + 1) << row.type;
    } else {
      // One place behind the last data step once step 2 has left its place before it.
      int32_t lastData = -1;
      for (size_t i = 0; i < builtIn.size(); ++i)
        if (std::abs(builtIn[i]) >= kFirstDataStep && std::abs(builtIn[i]) <= kLastDataStep) lastData = int32_t(i);
      EXPECT_EQ(IndexOf(ops, 2), lastData + 1) << row.type;
    }
    EXPECT_EQ(GetScriptStepPosition(nullptr, row.type, 0, 2), 1) << row.type;
    // Asked again, it stays.
    EXPECT_EQ(MoveScriptStep(nullptr, row.type, 0, 2, true), kStatusOK);
    EXPECT_EQ(Stored(row.type), ops) << row.type;
    const size_t count = ops.size();
    EXPECT_EQ(MoveScriptStep(nullptr, row.type, 0, 2, false), kStatusOK);
    ops = Stored(row.type);
    EXPECT_EQ(ops.size(), count);
    EXPECT_EQ(IndexOf(ops, 2) + 1, IndexOf(ops, std::abs(row.backBefore))) << row.type;
    // Behind the bars and the axis lines again, not merely out of the position test's sight.
    EXPECT_LT(IndexOf(ops, 2), IndexOf(ops, 7)) << row.type;
    EXPECT_EQ(GetScriptStepPosition(nullptr, row.type, 0, 2), 0) << row.type;
    EXPECT_EQ(IsScriptStepAfterFirstData(nullptr, row.type, 0, 2), 0) << row.type;
    if (row.backAsBuiltIn) {
      EXPECT_EQ(ops, builtIn) << row.type;
    }
    EXPECT_EQ(MoveScriptStep(nullptr, row.type, 0, 2, false), kStatusOK);
    EXPECT_EQ(Stored(row.type), ops) << row.type;
  }
  // A step the script lacks: unchanged, and 1.
  const std::vector<int32_t> before = Stored(3);
  EXPECT_EQ(MoveScriptStep(nullptr, 3, 0, 99, true), kStatusNoChartScript);
  EXPECT_EQ(Stored(3), before);
}

// The overlay part's tail brings the grid's objects to its front while the main script's grid
// stands in front of the data.
TEST_F(ChartScriptSteps, MovingTheMainGridSwitchesTheOverlaysGridTags) {
  Handle overlay = GetChartScript(14, true, true);
  ASSERT_NE(overlay, nullptr);
  pwml_DisposeHandle(overlay);
  // The opcode of each step 28 by its record.
  auto tags = [] {
    std::vector<std::pair<int32_t, int32_t>> found;
    Handle script = GetChartScript(14, true, false);
    for (int32_t i = 0; i < ChartScriptCount(script); ++i)
      if (const ChartScriptStep s = ChartScriptStepAt(script, i); std::abs(s.opcode) == 28)
        found.emplace_back(s.args[0], s.opcode);
    if (script) pwml_DisposeHandle(script);
    return found;
  };
  using Tags = std::vector<std::pair<int32_t, int32_t>>;
  ASSERT_EQ(tags(), (Tags{{4, -28}, {3, -28}, {321, 28}}));
  ASSERT_EQ(MoveScriptStep(nullptr, 3, 0, 2, true), kStatusOK);
  EXPECT_EQ(tags(), (Tags{{4, 28}, {3, 28}, {321, 28}}));
  ASSERT_EQ(MoveScriptStep(nullptr, 3, 0, 2, false), kStatusOK);
  EXPECT_EQ(tags(), (Tags{{4, -28}, {3, -28}, {321, 28}}));
  // A move in the overlay's own script leaves its tags alone.
  ASSERT_EQ(MoveScriptStep(nullptr, 14, 1, -23, true), kStatusOK);
  EXPECT_EQ(tags(), (Tags{{4, -28}, {3, -28}, {321, 28}}));
  // Without an overlay script there is nothing to switch.
  const int32_t family = KeyedStoreFind(CurrentChart().store, 0, kChartScriptFamily);
  ASSERT_EQ(KeyedStoreDelete(CurrentChart().store, family, int16_t(14 | kOverlayScriptKey)), kStatusOK);
  EXPECT_EQ(SetOverlayTagSteps(4, 3, true), kStatusNoChartScript);
  EXPECT_EQ(MoveScriptStep(nullptr, 3, 0, 2, true), kStatusOK);
}

// The grid counts as in front once it stands after the first data step; the position test asks
// for the last one, so a grid between the data steps tells the two apart.
TEST_F(ChartScriptSteps, AfterTheFirstDataStepDiffersFromBehindTheLast) {
  Handle script = GetChartScript(3, false, false);
  ASSERT_NE(script, nullptr);
  auto at = [&](int32_t id) {
    for (int32_t i = 0; i < ChartScriptCount(script); ++i)
      if (std::abs(ChartScriptStepAt(script, i).opcode) == id) return i;
    return -1;
  };
  struct Row {
    const char* place;
    int16_t afterFirst, behindLast;
  };
  const Row rows[] = {{"in front of the data", 0, 0}, {"between the data steps", 1, 0}, {"behind the data", 1, 1}};
  for (const Row& row : rows) {
    if (row.afterFirst && !row.behindLast) {
      // Step 2 and step 12 (a data step behind -11) change places.
      const int32_t two = at(2), twelve = at(12);
      ASSERT_GE(two, 0);
      ASSERT_GT(twelve, two);
      char* a = *script + kChartScriptHeader + 20 * two;
      char* b = *script + kChartScriptHeader + 20 * twelve;
      for (int k = 0; k < 20; ++k) std::swap(a[k], b[k]);
    } else if (row.behindLast) {
      ASSERT_EQ(MoveScriptStep(script, 3, 0, 2, true), kStatusOK);
    }
    EXPECT_EQ(IsScriptStepAfterFirstData(script, 3, 0, 2), row.afterFirst) << row.place;
    EXPECT_EQ(GetScriptStepPosition(script, 3, 0, 2), row.behindLast) << row.place;
  }
  // A step the script lacks is never after anything.
  EXPECT_EQ(IsScriptStepAfterFirstData(script, 3, 0, 99), 0);
  pwml_DisposeHandle(script);
}

TEST_F(ChartScriptSteps, SwappingExchangesAxisMembersAndTheOverlayAxisFlags) {
  for (int16_t axis = 1; axis <= 4; ++axis) {
    std::vector<uint8_t> record(216, uint8_t(axis));
    ASSERT_LE(SetChartRecord(-2, axis, 0, record.data(), 216), 0);
  }
  uint8_t header[80] = {};
  header[0] = 3;
  ASSERT_LE(SetChartRecord(1, 0, 0, header, sizeof header), 0);
  uint8_t overlay[8] = {};
  pwbytes::PutU32LE(overlay, kOverlaySecondaryValueAxis | 0x100);
  ASSERT_LE(SetChartRecord(kOverlayRecordId, 0, 0, overlay, sizeof overlay), 0);
  const Handle store = CurrentChart().store;
  EXPECT_EQ(SwapAxisRecords(), kStatusOK);
  EXPECT_EQ(CurrentChart().store, store);
  const int16_t expected[5] = {0, 3, 4, 1, 2};
  for (int16_t axis = 1; axis <= 4; ++axis) {
    uint8_t record[216];
    ASSERT_EQ(GetChartRecord(-2, axis, 0, record, sizeof record), kStatusOK);
    EXPECT_EQ(record[100], expected[axis]) << axis;
  }
  uint8_t after[80];
  ASSERT_EQ(GetChartRecord(1, 0, 0, after, sizeof after), kStatusOK);
  EXPECT_EQ(after[0], 3);
  ASSERT_EQ(GetChartRecord(kOverlayRecordId, 0, 0, overlay, sizeof overlay), kStatusOK);
  EXPECT_EQ(pwbytes::GetU32LE(overlay), kOverlaySecondaryCategoryAxis | 0x100);
}

}  // namespace

namespace {

// A script of the given opcodes, each step's first argument its place.
Handle MakeScript(const std::vector<int32_t>& ops) {
  Handle h = pwml_NewHandleClear(ChartScriptSize(int32_t(ops.size())));
  pwbytes::PutU32LE(*h, uint32_t(ops.size()));
  for (size_t i = 0; i < ops.size(); ++i) {
    pwbytes::PutU32LE(*h + kChartScriptHeader + 20 * i, uint32_t(ops[i]));
    pwbytes::PutU32LE(*h + kChartScriptHeader + 20 * i + 4, uint32_t(i));
  }
  return h;
}

std::vector<int32_t> OpsOf(Handle h) {
  std::vector<int32_t> ops;
  for (int32_t i = 0; i < ChartScriptCount(h); ++i) ops.push_back(ChartScriptStepAt(h, i).opcode);
  return ops;
}

}  // namespace

TEST_F(ChartScriptSteps, TheIndexMoveClosesUpTheStepsBetween) {
  struct Row {
    int32_t from, to;
    PWStatus status;
    std::vector<int32_t> after;
  };
  // A B C D E F as opcodes 1 to 6.
  const Row rows[] = {{2, 5, kStatusOK, {1, 2, 4, 5, 6, 3}},
                      {5, 2, kStatusOK, {1, 2, 6, 3, 4, 5}},
                      {3, 3, kStatusOK, {1, 2, 3, 4, 5, 6}},
                      {0, 6, kStatusNoChartScript, {1, 2, 3, 4, 5, 6}},
                      {-1, 2, kStatusNoChartScript, {1, 2, 3, 4, 5, 6}}};
  for (const Row& row : rows) {
    Handle h = MakeScript({1, 2, 3, 4, 5, 6});
    EXPECT_EQ(MoveScriptStep(h, row.from, row.to), row.status) << row.from << "->" << row.to;
    EXPECT_EQ(OpsOf(h), row.after) << row.from << "->" << row.to;
    pwml_DisposeHandle(h);
  }
}

// Scripts handed in, so the places are plain to read: data steps are 10 to 22.
TEST_F(ChartScriptSteps, InFrontAndBehindTakeTheirTargetsFromTheWalks) {
  struct Row {
    const char* what;
    bool front;
    std::vector<int32_t> before;
    PWStatus status;
    std::vector<int32_t> after;
  };
  const Row rows[] = {
      {"in front: t + 1", true, {1, 2, 3, 11, 12, 4, 5}, kStatusOK, {1, 3, 11, 12, 4, 2, 5}},
      {"in front: at most n - 1", true, {1, 2, 3, 11, 12}, kStatusOK, {1, 3, 11, 12, 2}},
      {"already in front", true, {1, 11, 2, 4}, kStatusOK, {1, 11, 2, 4}},
      {"a switched-off grid is another opcode", true, {1, -2, 11, 4}, kStatusNoChartScript, {1, -2, 11, 4}},
      {"no data step", true, {1, 2, 4}, kStatusNoChartScript, {1, 2, 4}},
      {"behind: d - 2", false, {1, 3, 4, 5, 11, 2, 6}, kStatusOK, {1, 3, 2, 4, 5, 11, 6}},
      {"behind: 0 when d < 3", false, {1, 11, 2}, kStatusOK, {2, 1, 11}},
      {"behind: axis lines first", false, {1, 3, 4, 5, 7, 8, 11, 2}, kStatusOK, {1, 3, 2, 4, 5, 7, 8, 11}},
      {"already behind", false, {2, 11, 4}, kStatusOK, {2, 11, 4}},
      {"no such step", false, {1, 11, 4}, kStatusNoChartScript, {1, 11, 4}},
  };
  for (const Row& row : rows) {
    Handle h = MakeScript(row.before);
    const PWStatus s = row.front ? MoveStepInFrontOfData(h, 3, 1, 2) : MoveStepBehindData(h, 3, 1, 2);
    EXPECT_EQ(s, row.status) << row.what;
    EXPECT_EQ(OpsOf(h), row.after) << row.what;
    // The canvas's command comes to the same script.
    Handle again = MakeScript(row.before);
    EXPECT_EQ(MoveScriptStep(again, 3, 1, 2, row.front), row.status) << row.what;
    EXPECT_EQ(OpsOf(again), row.after) << row.what;
    EXPECT_EQ(IsStepInFrontOfData(h, 3, 1, 2), row.front && row.status == kStatusOK) << row.what;
    EXPECT_EQ(GetScriptStepPosition(again, 3, 1, 2), row.front && row.status == kStatusOK ? 1 : 0) << row.what;
    pwml_DisposeHandle(h);
    pwml_DisposeHandle(again);
  }
  // Only the exact opcode counts: a grid of the other sign is never in front.
  Handle h = MakeScript({1, 11, -2});
  EXPECT_TRUE(IsStepInFrontOfData(h, 3, 1, -2));
  EXPECT_FALSE(IsStepInFrontOfData(h, 3, 1, 2));
  pwml_DisposeHandle(h);
}

// The line chart's own script: the grid goes to t + 1 and the stored overlay's grid tags follow.
TEST_F(ChartScriptSteps, TheLineChartsGridInFrontSwitchesTheOverlaysTags) {
  Handle overlay = GetChartScript(14, true, true);
  ASSERT_NE(overlay, nullptr);
  pwml_DisposeHandle(overlay);
  Handle built = GetChartScript(3, false, false);
  ASSERT_NE(built, nullptr);
  const std::vector<int32_t> before = OpsOf(built);
  pwml_DisposeHandle(built);
  int32_t t = -1;
  for (size_t i = 0; i < before.size(); ++i)
    if (std::abs(before[i]) >= kFirstDataStep && std::abs(before[i]) <= kLastDataStep) t = int32_t(i);
  ASSERT_GE(t, 0);
  ASSERT_EQ(MoveStepInFrontOfData(nullptr, 3, 0, 2), kStatusOK);
  Handle moved = GetChartScript(3, false, false);
  const std::vector<int32_t> after = OpsOf(moved);
  pwml_DisposeHandle(moved);
  ASSERT_EQ(after.size(), before.size());
  const int32_t target = std::min<int32_t>(t + 1, int32_t(before.size()) - 1);
  EXPECT_EQ(after[size_t(target)], 2);
  std::vector<int32_t> tags;
  Handle stored = GetChartScript(14, true, false);
  for (int32_t i = 0; i < ChartScriptCount(stored); ++i)
    if (const ChartScriptStep s = ChartScriptStepAt(stored, i); std::abs(s.opcode) == 28 && (s.args[0] == 4 || s.args[0] == 3))
      tags.push_back(s.opcode);
  pwml_DisposeHandle(stored);
  EXPECT_EQ(tags, (std::vector<int32_t>{28, 28}));
  // Behind again: two places before the first data step.
  ASSERT_EQ(MoveStepBehindData(nullptr, 3, 0, 2), kStatusOK);
  EXPECT_FALSE(IsStepInFrontOfData(nullptr, 3, 0, 2));
  EXPECT_EQ(MoveStepBehindData(nullptr, 3, 0, 2), kStatusOK);
}

/*
 * Checks how a chart type's script is fetched, filtered for the overlay, kept in the chart's keyed
 * store and read back. GetChartScript takes a type, an overlay flag and a prepare flag, and with
 * the prepare flag set it also leaves a copy in the store, in the script family under the type's
 * key. The fixture puts a fresh store into CurrentChart(), where the functions under test find it
 * without being passed it. Handles that come back from these calls are disposed of by the test
 * that asked for them.
 */
#include "chart/chart_scripts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "chart/chart_list.h"
#include "chart/current_chart.h"
#include "core/keyed_store.h"
#include "platform/bytes.h"
#include "toolbox/memory.h"

namespace {

// The defaulted equality lets two whole scripts be compared as vectors, opcode and all four
// arguments at once.
struct Step {
  int32_t opcode, a1, a2, a3, a4;
  bool operator==(const Step&) const = default;
};

std::vector<Step> Steps(Handle script) {
  std::vector<Step> out;
  for (int32_t i = 0; i < ChartScriptCount(script); ++i) {
    const ChartScriptStep s = ChartScriptStepAt(script, i);
    out.push_back({s.opcode, s.args[0], s.args[1], s.args[2], s.args[3]});
  }
  return out;
}

class ChartScripts : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetCurrentChart();
    CurrentChart().store = NewChartStore();
  }
  void TearDown() override {
    pwml_DisposeHandle(CurrentChart().store);
    ResetCurrentChart();
  }
  Handle Store() { return CurrentChart().store; }
  // The family's offset in the store, or 0 when no script has been stored yet.
  int32_t Family() { return KeyedStoreFind(Store(), 0, kChartScriptFamily); }
  Handle Stored(int16_t key) {
    const int32_t family = Family();
    // A family of 0 must not reach the lookup: block 0 is the top level of the store, so the key
    // would be searched among the families.
    return family ? KeyedStoreGetHandle(Store(), family, key) : nullptr;
  }
};

TEST_F(ChartScripts, BuiltInScriptsOfSomeTypes) {
  struct Case {
    int16_t type;
    int32_t steps, declarations, switchedOff;
  };
  // For type 3, 31 steps less 8 declarations and 10 switched-off steps leave 13 active build
  // steps.
  const Case cases[] = {
      {3, 31, 8, 10},  {4, 19, 8, 1},   {1, 24, 12, 1}, {71, 24, 12, 1}, {2, 21, 9, 1},
      {14, 23, 6, 4},  {39, 26, 10, 4}, {62, 21, 8, 3}, {74, 21, 10, 0}, {76, 28, 12, 5},
      {200, 3, 0, 2},
  };
  for (const Case& c : cases) {
    const ChartScriptStep* steps = GetBuiltInChartScript(c.type);
    ASSERT_NE(steps, nullptr) << c.type;
    int32_t n = 0, declarations = 0, off = 0;
    // A built-in script carries no count and ends at a step with the end opcode. That opcode is
    // itself negative, so testing it first keeps the end step out of the switched-off tally.
    for (; steps[n].opcode != kScriptEndOpcode; ++n) {
      declarations += steps[n].opcode == kScriptDeclareOpcode;
      off += steps[n].opcode < 0;
    }
    EXPECT_EQ(n, c.steps) << c.type;
    EXPECT_EQ(declarations, c.declarations) << c.type;
    EXPECT_EQ(off, c.switchedOff) << c.type;
  }
  for (int16_t type : {0, 5, 11, 31, 37, 77, 199}) EXPECT_EQ(GetBuiltInChartScript(type), nullptr);

  // The arguments as written: declarations id/sub:size, build steps with their arguments.
  Handle script = GetChartScript(74, false, false);
  const std::vector<Step> steps = Steps(script);
  ASSERT_EQ(steps.size(), 21u);
  EXPECT_EQ(steps[0], (Step{0, 1, 0, 0, 80}));
  EXPECT_EQ(steps[3], (Step{0, -2, 2, 0, 216}));
  EXPECT_EQ(steps[4], (Step{0, 72, 0, 0, 4}));
  EXPECT_EQ(steps[11], (Step{8, 0, 4, 0, 0}));
  EXPECT_EQ(steps[20], (Step{19, 0, 0, 0, 0}));
  // A 4-byte count and 20 bytes for each step: 21 steps take 424 bytes, with no room for an end
  // step.
  EXPECT_EQ(pwml_GetHandleSize(script), 4 + 20 * 21);
  pwml_DisposeHandle(script);
  const ChartScriptStep* tail = GetBuiltInChartScript(200);
  EXPECT_EQ(tail[2].opcode, 28);
  EXPECT_EQ(tail[2].args[0], 321);
}

TEST_F(ChartScripts, APreparedScriptIsStoredInTheChart) {
  Handle plain = GetChartScript(3, false, false);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(Family(), 0);  // without the prepare flag nothing is stored
  Handle prepared = GetChartScript(3, false, true);
  Handle stored = Stored(3);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(Steps(prepared), Steps(plain));
  EXPECT_EQ(Steps(stored), Steps(plain));
  EXPECT_EQ(pwml_GetHandleSize(stored), 4 + 20 * 31);
  for (Handle h : {plain, prepared, stored}) pwml_DisposeHandle(h);

  // A type without a script gives none and stores nothing.
  EXPECT_EQ(GetChartScript(11, false, true), nullptr);
  EXPECT_EQ(Stored(11), nullptr);
  EXPECT_EQ(GetChartScript(11, true, true), nullptr);
  EXPECT_EQ(Stored(11 | kOverlayScriptKey), nullptr);
}

TEST_F(ChartScripts, TheOverlayVariantIsFilteredAndStoredApart) {
  Handle base = GetChartScript(3, false, true);
  Handle overlay = GetChartScript(3, true, true);
  ASSERT_NE(overlay, nullptr);
  // The six steps before the tail come from type 3's own script and keep their signs, so a
  // switched-off step stays in, switched off. The last three are the built-in script of type 200.
  const std::vector<Step> filtered = {
      {-11, 0, 0, 0, 0}, {12, 0, 0, 0, 0}, {-23, 0, 0, 0, 0},  {-13, 0, 0, 0, 0},
      {22, 0, 0, 0, 0},  {-24, 0, 0, 0, 0}, {-28, 4, 0, 0, 0}, {-28, 3, 0, 0, 0},
      {28, 321, 0, 0, 0},
  };
  EXPECT_EQ(Steps(overlay), filtered);
  // An end step follows the counted steps.
  ASSERT_EQ(pwml_GetHandleSize(overlay), 4 + 20 * 10);
  EXPECT_EQ(pwbytes::GetI32LE(*overlay + 4 + 20 * 9), -1);
  // 16387 is 16384 + 3: the overlay variant lives under the type's key with a high bit set, so it
  // never replaces the base script under key 3.
  Handle stored = Stored(16387);
  EXPECT_EQ(Steps(stored), filtered);
  Handle storedBase = Stored(3);
  EXPECT_EQ(Steps(storedBase), Steps(base));
  EXPECT_EQ(ChartScriptCount(storedBase), 31);
  // Without the prepare flag the overlay variant is the plain script.
  Handle unprepared = GetChartScript(9, true, false);
  EXPECT_EQ(ChartScriptCount(unprepared), 27);
  for (Handle h : {base, overlay, stored, storedBase, unprepared}) pwml_DisposeHandle(h);

  // The stored overlay of the highest type comes back with its type.
  pwml_DisposeHandle(GetChartScript(39, true, true));
  int16_t type = 0;
  Handle last = GetStoredOverlayScript(&type);
  // Type 3's overlay is still in the store, so 39 is picked as the highest; it is given without
  // the overlay bit, not as 16423.
  EXPECT_EQ(type, 39);
  EXPECT_EQ(Steps(last).front(), (Step{-23, 0, 0, 0, 0}));  // -23 -12 -13 17 22 -24 + tail
  EXPECT_EQ(ChartScriptCount(last), 9);
  pwml_DisposeHandle(last);
}

TEST_F(ChartScripts, AStoredScriptKeepsItsSwitchedSteps) {
  pwml_DisposeHandle(GetChartScript(3, false, true));
  // Switch step 23 on in the chart's copy.
  Handle copy = Stored(3);
  ASSERT_EQ(Steps(copy)[19].opcode, -23);
  int32_t on = 23;
  // Byte 384 is the opcode of step 19: 4 bytes of count, then 19 steps of 20 bytes.
  std::memcpy(*copy + 4 + 20 * 19, &on, 4);
  ASSERT_EQ(SaveChartScript(copy, 3, false), kStatusOK);
  pwml_DisposeHandle(copy);

  // Preparing again must read the stored copy and not write the built-in script over it.
  Handle again = GetChartScript(3, false, true);
  EXPECT_EQ(Steps(again)[19].opcode, 23);
  pwml_DisposeHandle(again);
  // Deleting the copy falls back to the built-in script.
  ASSERT_EQ(KeyedStoreDelete(Store(), Family(), 3), kStatusOK);
  Handle builtIn = GetChartScript(3, false, false);
  EXPECT_EQ(Steps(builtIn)[19].opcode, -23);
  pwml_DisposeHandle(builtIn);
}

TEST_F(ChartScripts, SavingWithoutAScriptOrStore) {
  EXPECT_EQ(SaveChartScript(nullptr, 3, false), kStatusNoChartScript);
  // A value no lookup would give, to show that a failed lookup leaves the caller's type untouched.
  int16_t type = -5;
  EXPECT_EQ(GetStoredOverlayScript(&type), nullptr);
  EXPECT_EQ(type, -5);
  Handle script = GetChartScript(4, false, false);
  Handle store = CurrentChart().store;
  CurrentChart().store = nullptr;
  EXPECT_EQ(SaveChartScript(script, 4, false), kStatusNoChartScript);
  Handle unstored = GetChartScript(4, false, true);  // a script, nothing stored
  EXPECT_EQ(ChartScriptCount(unstored), 19);
  pwml_DisposeHandle(unstored);
  // Family() and TearDown both go through CurrentChart().store, so the store must be back before
  // either runs.
  CurrentChart().store = store;
  EXPECT_EQ(Family(), 0);
  pwml_DisposeHandle(script);
}

}  // namespace

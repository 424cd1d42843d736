// The chart script interpreter against a recording step table.
#include "chart/chart_script_run.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "chart/chart_scripts.h"
#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "chart/engine/axis_label_sides.h"
#include "core/keyed_store.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "tests/fakes/chart/chart_harness.h"
#include "toolbox/memory.h"

namespace {

using pwfake::HarnessChart;
using pwfake::RecordBytes;

// Serves both as a recorded call and as the input for one step of a script. The defaulted
// comparison covers all three numbers, so a test can hold a whole expected call against a recorded
// one.
struct Call {
  int32_t opcode, first, second;
  bool operator==(const Call&) const = default;
};

// Kept at namespace scope because the recorders are free functions with no object to write to.
// Both outlive a test, so SetUp empties them.
std::vector<Call> gCalls;
std::map<int32_t, PWStatus> gFailing;

// One recorder per opcode, made from a template so that each knows its own number.
template <int32_t N>
PWStatus Record(int32_t first, int32_t second) {
  // Recorded before the status is looked up, so a step set to fail still shows up in the list as
  // having run.
  gCalls.push_back({N, first, second});
  auto it = gFailing.find(N);
  return it == gFailing.end() ? kStatusOK : it->second;
}

// The sequence counts from 0 and opcodes from 1, hence N + 1: a sequence of 28 covers opcodes 1 to
// 28.
template <int32_t... N>
void InstallRecorders(std::integer_sequence<int32_t, N...>) {
  (SetScriptStep(N + 1, Record<N + 1>), ...);
}

std::vector<int32_t> Opcodes() {
  std::vector<int32_t> out;
  for (const Call& c : gCalls) out.push_back(c.opcode);
  return out;
}

// A script handle of the given steps (opcode and first two arguments).
Handle Script(const std::vector<Call>& steps) {
  // The cleared handle leaves the step bytes not written below at zero. The caller owns the handle
  // and disposes of it.
  Handle h = pwml_NewHandleClear(ChartScriptSize(int32_t(steps.size())));
  pwbytes::PutU32LE(*h, uint32_t(steps.size()));
  for (size_t i = 0; i < steps.size(); ++i) {
    // A four-byte count comes first, then 20 bytes a step: step 0 starts at 4, step 1 at 24, step
    // 2 at 44. The opcode is at offset 0 of the step, its arguments from offset 4.
    char* at = *h + 4 + 20 * i;
    pwbytes::PutU32LE(at, uint32_t(steps[i].opcode));
    pwbytes::PutU32LE(at + 4, uint32_t(steps[i].first));
    pwbytes::PutU32LE(at + 8, uint32_t(steps[i].second));
  }
  return h;
}

class ScriptRun : public pwfake::ChartHarnessTest {
 protected:
  void SetUp() override {
    pwfake::ChartHarnessTest::SetUp();
    gCalls.clear();
    gFailing.clear();
    InstallRecorders(std::make_integer_sequence<int32_t, 28>{});  // 1 to 28; 29 stays as built
  }
  void TearDown() override {
    // The step table is not part of the fixture, so the recorders would otherwise stay installed
    // after the test.
    ResetScriptSteps();
    pwfake::ChartHarnessTest::TearDown();
  }
  void Make(int16_t type, uint32_t flags = 0) {
    HarnessChart chart;
    // A fresh id for each chart, from 1 up, lets one test make several charts.
    chart.id = ++lastId_;
    chart.type = type;
    chart.flags = flags;
    ASSERT_EQ(harness().MakeChart(chart), kStatusOK);
  }
  PWStatus Run(const std::vector<Call>& steps) {
    Handle h = Script(steps);
    const PWStatus s = RunChartScript(h);
    pwml_DisposeHandle(h);
    return s;
  }
  int16_t lastId_ = 0;
};

TEST_F(ScriptRun, BuiltInScriptsRunTheirSwitchedOnStepsInOrder) {
  const struct {
    int16_t type;
    std::vector<int32_t> steps;
  } rows[] = {
      {1, {5, 8, 1, 2, 27, 3, 10, 6, 7, 4, 28}},
      {3, {5, 8, 1, 2, 27, 3, 6, 7, 4, 12, 22, 25, 26}},
      {9, {5, 8, 1, 2, 27, 3, 6, 7, 4, 22, 28}},
  };
  for (const auto& row : rows) {
    Make(row.type);
    // Cleared after the chart is made, so the list holds just the steps of the run that follows.
    gCalls.clear();
    EXPECT_EQ(RunTypeScript(row.type, false), kStatusOK) << row.type;
    EXPECT_EQ(Opcodes(), row.steps) << row.type;
  }
  // The arguments of the table: 8 gets (0, 2), 28 its record id.
  Make(1);
  gCalls.clear();
  ASSERT_EQ(RunTypeScript(1, false), kStatusOK);
  EXPECT_EQ(gCalls[1], (Call{8, 0, 2}));
  EXPECT_EQ(gCalls.back(), (Call{28, 45, 0}));
}

TEST_F(ScriptRun, HorizontalAndBarDirectionArguments) {
  // Each step passes 0 as its first argument, so a recorded 1 can only have been put there by the
  // interpreter.
  const std::vector<Call> steps = {{5, 0, 0},  {10, 0, 0}, {21, 0, 0}, {11, 0, 0}, {12, 0, 0},
                                   {14, 0, 0}, {15, 0, 0}, {16, 0, 0}, {22, 0, 0}, {24, 0, 0}};
  const struct {
    int16_t type;
    uint32_t flags;
    int32_t horizontal, direction;
  } rows[] = {
      {1, 0, 1, 0},     // a horizontal bar type without the flag
      {2, 0, 0, 0},
      {2, 0x20, 1, 1},  // the flag alone
  };
  for (const auto& row : rows) {
    Make(row.type, row.flags);
    gCalls.clear();
    ASSERT_EQ(Run(steps), kStatusOK);
    // Checked first, as the loop below would pass on an empty list.
    ASSERT_EQ(gCalls.size(), steps.size());
    for (const Call& c : gCalls) {
      // Type 1 without the flag tells the two values apart: 5, 10 and 21 receive 1 while the other
      // steps receive 0.
      const bool takesHorizontal = c.opcode == 5 || c.opcode == 10 || c.opcode == 21;
      EXPECT_EQ(c.first, takesHorizontal ? row.horizontal : row.direction)
          << "type " << row.type << " step " << c.opcode;
    }
  }
}

TEST_F(ScriptRun, SkippedOpcodesAndFrameSteps) {
  Make(2);
  // Declarations, 29, anything above it and switched-off steps do nothing.
  EXPECT_EQ(Run({{0, 1, 0}, {29, 0, 0}, {30, 0, 0}, {-5, 0, 0}, {-28, 45, 0}, {1000, 0, 0}}), kStatusOK);
  EXPECT_TRUE(gCalls.empty());
  EXPECT_EQ(Run({}), kStatusOK);
  EXPECT_EQ(RunChartScript(nullptr), kStatusOK);

  std::vector<Call> all;
  for (int32_t op = 1; op <= 28; ++op) all.push_back({op, 0, 0});
  // With flag 0x4000 the run leaves out 1 to 9 and 27. Of the 28 steps, 10 to 26 and 28 remain, 18
  // in all.
  Make(2, 0x4000);
  gCalls.clear();
  ASSERT_EQ(Run(all), kStatusOK);
  std::vector<int32_t> data;
  for (int32_t op = 10; op <= 26; ++op) data.push_back(op);
  data.push_back(28);
  EXPECT_EQ(Opcodes(), data);
}

TEST_F(ScriptRun, OnlySteps26And28MayFailWithoutEndingTheRun) {
  Make(2);
  gFailing = {{26, 4022}, {28, 2003}};
  EXPECT_EQ(Run({{26, 0, 0}, {28, 45, 0}, {12, 0, 0}}), kStatusOK);
  EXPECT_EQ(Opcodes(), (std::vector<int32_t>{26, 28, 12}));
  gCalls.clear();
  // The assignment replaces the whole map, so 26 and 28 succeed again. Step 10 now ends the run
  // with its own status, and 12 is never reached.
  gFailing = {{10, 4022}};
  EXPECT_EQ(Run({{1, 0, 0}, {10, 0, 0}, {12, 0, 0}}), 4022);
  EXPECT_EQ(Opcodes(), (std::vector<int32_t>{1, 10}));
}

TEST_F(ScriptRun, ATypeWithoutAScriptAnswersOne) {
  Make(11);
  EXPECT_EQ(RunTypeScript(11, false), kStatusNoChartScript);
  EXPECT_EQ(DeclareTypeScriptRecords(11, false), kStatusNoChartScript);
  EXPECT_TRUE(gCalls.empty());
}

PWStatus gAxisStatus = kStatusOK;
std::vector<int16_t> gAxes;
// Packs both arguments into one number: axis 3 with value 7 becomes 307. Only axis 3 can fail,
// which leaves axis 5 to show whether the walk stopped.
PWStatus RecordAxis(int16_t axis, int16_t value) {
  gAxes.push_back(int16_t(axis * 100 + value));
  return axis == 3 ? gAxisStatus : kStatusOK;
}

TEST_F(ScriptRun, ForEachAxisWalksTheAxisRecordsInOrder) {
  Make(2);
  // SetUp does not touch the axis globals, so the test resets them itself.
  gAxes.clear();
  EXPECT_EQ(ForEachAxis(RecordAxis, 7), kStatusOK) << "no axis block";
  EXPECT_TRUE(gAxes.empty());
  // Stored out of order to show that the walk goes by axis number. Axes 2 and 4 have no record and
  // get no call.
  for (int16_t axis : {5, 1, 3}) ASSERT_EQ(harness().PutRecord(kAxisRecordId, axis, 0, RecordBytes(216)), kStatusOK);
  gAxisStatus = kStatusOK;
  EXPECT_EQ(ForEachAxis(RecordAxis, 7), kStatusOK);
  EXPECT_EQ(gAxes, (std::vector<int16_t>{107, 307, 507}));
  gAxes.clear();
  gAxisStatus = 4022;
  EXPECT_EQ(ForEachAxis(RecordAxis, 0), 4022);
  // The failing axis 3 is recorded, axis 5 is not: the walk ends at the first failure and hands
  // back its status.
  EXPECT_EQ(gAxes, (std::vector<int16_t>{100, 300}));
}

TEST_F(ScriptRun, DeclarationsStopAtTheFirstFailureButDoNotFailTheType) {
  Make(2);
  // A record of 1001 bytes cannot be read: the declarations after it are not made.
  Handle h = Script({{0, 400, 0}, {0, 401, 0}, {0, 402, 0}});
  // Offset 16 of a step holds the length of the record it declares; the three writes go to the
  // steps at 4, 24 and 44.
  pwbytes::PutU32LE(*h + 4 + 16, 4);
  pwbytes::PutU32LE(*h + 24 + 16, 1001);
  pwbytes::PutU32LE(*h + 44 + 16, 4);
  EXPECT_EQ(DeclareScriptStepRecords(h), kStatusChartReadTooLong);
  Handle store = CurrentChart().store;
  // Record 400, declared before the failure, stays in the store; nothing is rolled back.
  EXPECT_NE(KeyedStoreFind(store, 0, 400), 0);
  EXPECT_EQ(KeyedStoreFind(store, 0, 402), 0);
  pwml_DisposeHandle(h);
  EXPECT_EQ(DeclareScriptStepRecords(nullptr), kStatusOK);

  // The type's declarations land in the store, which keeps the type's script.
  EXPECT_EQ(DeclareTypeScriptRecords(2, false), kStatusOK);
  const int32_t axes = KeyedStoreFind(store = CurrentChart().store, 0, kAxisRecordId);
  ASSERT_NE(axes, 0);
  EXPECT_EQ(KeyedStoreSize(store, axes, 3), 216);
  EXPECT_NE(KeyedStoreFind(store, 0, 72), 0);
  EXPECT_NE(KeyedStoreFind(store, 0, kChartScriptFamily), 0);
}

TEST_F(ScriptRun, AnAxisTitleStepMakesNothingForAHiddenTitleOrAMissingAxis) {
  Make(2);
  ASSERT_EQ(harness().PutRecord(-42, 1, 0, RecordBytes(184).I16(40, 'Y')), kStatusOK);
  ASSERT_EQ(harness().PutRecord(kAxisLabelInfoRecordId, 1, 0, RecordBytes(40).U32(0, kLabelTitleHidden)), kStatusOK);
  // Axis 1 has its axis record, so the hidden flag is what keeps its title from being made. Axes 2
  // and 5 lack the record.
  ASSERT_EQ(harness().PutRecord(kAxisRecordId, 1, 0, RecordBytes(216).U32(32, 4)), kStatusOK);
  EXPECT_EQ(MakeOneAxisTitle(1, 0), kStatusOK);
  EXPECT_EQ(MakeOneAxisTitle(2, 0), kStatusOK) << "no axis record";
  EXPECT_EQ(MakeOneAxisTitle(5, 0), kStatusOK);
  // One count after the three calls covers them all, since an object made by any of them would
  // still be in the list.
  EXPECT_EQ(ObjectListHeaderOf(harness().objectList())->count, 0);
}

}  // namespace

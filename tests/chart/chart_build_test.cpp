// The build driver: new charts, the order of a build, the change record and the data-changed
// bit, and the dispatch between a type's script and its draw operation.
#include "chart/chart_build.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "chart/chart_engine_services.h"
#include "chart/chart_list.h"
#include "chart/chart_regeneration.h"
#include "chart/chart_script_run.h"
#include "chart/chart_scripts.h"
#include "chart/chart_settings_store.h"
#include "chart/chart_steps.h"
#include "chart/chart_type_tables.h"
#include "chart/current_chart.h"
#include "chart/gathered_data.h"
#include "chart/types/chart_statistics.h"
#include "core/utilities.h"
#include "core/current_records.h"
#include "core/keyed_store.h"
#include "objects/doc_chart_list.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "platform/bytes.h"
#include "tests/fakes/chart/chart_harness.h"
#include "toolbox/memory.h"

namespace {

using pwfake::HarnessChart;
using pwfake::RecordBytes;

// Step numbers in the order the build reports them. A test that builds twice clears this in
// between when it wants the counts of the second build alone.
std::vector<int16_t> gTrace;
void TraceStep(int16_t step) { gTrace.push_back(step); }

// Opcodes that are to fail, with the status each returns. An opcode that is not listed succeeds.
std::map<int32_t, PWStatus> gFailing;
// Opcodes in the order they ran. An opcode is noted on entry, so a step that fails is in here too.
std::vector<int32_t> gRan;

// A step that makes one object tagged with its opcode.
template <int32_t N>
PWStatus MakeTagged(int32_t, int32_t) {
  gRan.push_back(N);
  Handle list = CurrentChart().objectList;
  const int16_t i = SetObjectKindAndProc(nullptr, list, kKindRect, ObjectProcId(BaseObjectProc));
  if (i < 0) return 4022;
  SetElementInfo(i, int16_t(N), 0, 0);
  // The object is already in the list when the failure is returned. A failed script therefore
  // leaves objects behind, which the tests of the fallback to the draw operation rely on.
  auto it = gFailing.find(N);
  return it == gFailing.end() ? kStatusOK : it->second;
}

// The sequence counts from 0 and opcodes from 1, hence N + 1: a sequence of 28 fills opcodes 1 to
// 28.
template <int32_t... N>
void InstallSteps(std::integer_sequence<int32_t, N...>) {
  (SetScriptStep(N + 1, MakeTagged<N + 1>), ...);
}

// Stands in for a type's draw operation. Its tag 99 lies outside the opcodes 1 to 28, so its
// object can be told from those of the script.
PWStatus DrawTagged() {
  Handle list = CurrentChart().objectList;
  const int16_t i = SetObjectKindAndProc(nullptr, list, kKindRect, ObjectProcId(BaseObjectProc));
  if (i < 0) return 4022;
  SetElementInfo(i, 99, 0, 0);
  return kStatusOK;
}

// Follows the next links from the head, so the tags come in list order and not in the order of the
// record indexes. A list without a header gives an empty result.
std::vector<int16_t> Tags(Handle list) {
  std::vector<int16_t> tags;
  const ObjectListHeader* h = ObjectListHeaderOf(list);
  for (int16_t i = h ? h->head : -1; i >= 0;) {
    const ObjectRecord* r = ObjectRecordAt(list, i);
    tags.push_back(r->elementId);
    i = r->next;
  }
  return tags;
}

// Reads one 32-bit little-endian word of the change record: word 4 is bytes 16 to 19. A failed
// read is reported but does not stop the test, and the buffer starts as zeros.
uint32_t ChangeWord(Handle store, int word) {
  uint8_t record[kChartChangeRecordSize] = {};
  EXPECT_EQ(KeyedStoreGet(store, 0, kChartChangeRecordId, record, sizeof record), kStatusOK);
  return pwbytes::GetU32LE(record + 4 * word);
}

bool AllZero(Handle store) {
  for (int w = 0; w < 16; ++w)
    if (ChangeWord(store, w) != 0) return false;
  return true;
}

// Fixture with a harness chart whose script steps are replaced by tagging ones. What a build did
// can then be read from the trace, from the opcodes that ran and from the tags left in the object
// list.
class ChartBuild : public pwfake::ChartHarnessTest {
 protected:
  void SetUp() override {
    pwfake::ChartHarnessTest::SetUp();
    // These three are globals and outlive a test, so what an earlier test left in them has to go
    // before the next build.
    gTrace.clear();
    gRan.clear();
    gFailing.clear();
    InstallSteps(std::make_integer_sequence<int32_t, 28>{});
    SetChartBuildTrace(TraceStep);
  }
  // The trace hook, the step table and the type tables are shared by all tests. Several tests
  // replace a type's draw operation and rely on this reset to bring it back.
  void TearDown() override {
    SetChartBuildTrace(nullptr);
    ResetScriptSteps();
    ResetChartTypeTables();
    pwfake::ChartHarnessTest::TearDown();
  }
  // A 2-series, 3-point chart of the type, current, at the settings version, with its data
  // flagged as changed.
  void Make(int16_t type = 2, int16_t id = 1) {
    HarnessChart chart;
    chart.id = id;
    chart.type = type;
    chart.seriesCount = 2;
    chart.pointCount = 3;
    chart.values = {{1, 2, 3}, {4, 5, 6}};
    chart.frame = {0, 0, 25600, 51200};
    ASSERT_EQ(harness().MakeChart(chart), kStatusOK);
    // This goes into the store of the chart just made current. The type is at byte 0 of record 1,
    // and the build needs the version record below beside it.
    ASSERT_EQ(harness().PutRecord(1, 0, 0, RecordBytes(80).I16(0, type).F64(8, 0.1).F64(24, 0.1)
                                               .I32(36, 40000).I32(40, 20000)), kStatusOK);
    ASSERT_EQ(harness().PutRecord(kStoreVersionRecordId, 0, 0, RecordBytes(2).I16(0, kStoreVersion)), kStatusOK);
    Handle ranges = GetDocSettingsStore();
    // The range block of a chart is filed under its negated id in the document's settings store:
    // chart 1 has block -1.
    const int32_t block = KeyedStoreFind(ranges, 0, int16_t(-id));
    ASSERT_NE(block, 0);
    // Bit 0 of the word at byte 2 is the data-changed flag, so a chart fresh from here asks for
    // its data to be gathered.
    ASSERT_EQ(KeyedStorePut(ranges, block, 1, RecordBytes(32).I16(2, 1).bytes().data(), 32), kStatusOK);
  }
  ChartEntry Entry(int16_t id = 1) {
    ChartEntry entry{};
    EXPECT_EQ(KeyedStoreGet(GetDocChartList(), 0, id, &entry, sizeof entry), kStatusOK);
    return entry;
  }
  // The entry and the list handle are local copies. Tests look at the result through
  // CurrentChart() and the document's chart list, not through what the build did to these two.
  PWStatus Build(int16_t incremental, int16_t id = 1) {
    ChartEntry entry = Entry(id);
    Handle list = CurrentChart().objectList;
    return BuildChart(id, harness().port(), &entry, &list, incremental);
  }
  // The entry is read again at each call, so the handle is the one the document's list holds at
  // that moment.
  Handle Store(int16_t id = 1) { return pwbytes::FromSlot<char*>(Entry(id).store); }
  bool DataChanged(int16_t id = 1) { return ChartDataChanged(id) != 0; }
};

TEST_F(ChartBuild, NewChartOfABadTypeMakesNoStore) {
  for (int16_t type : {0, 77, -3}) {
    ChartEntry entry{};
    EXPECT_EQ(NewChart(type, &entry), kStatusBadChartType) << type;
    EXPECT_EQ(entry.store, 0u);
    EXPECT_EQ(CurrentChart().store, nullptr);
  }
}

TEST_F(ChartBuild, NewChartDeclaresTheRecordsOfItsScript) {
  Make(2);
  // NewChart is given no settings, so record 1 of the new chart has to come from this default.
  harness().SetDefault(1, 0, 0, RecordBytes(80).I16(0, 2));
  ChartEntry entry{};
  ASSERT_EQ(NewChart(2, &entry), kStatusOK);
  Handle store = pwbytes::FromSlot<char*>(entry.store);
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(entry.rangeSummary, 0u);
  // A negative id is a block and sub a record inside it; a positive id is a record at the top
  // level. So {-2, 3, 216} is record 3 of block -2, and {72, 0, 4} is record 72 itself.
  const struct {
    int16_t id, sub, size;
  } declared[] = {{1, 0, 80},   {-2, 3, 216}, {-2, 1, 216}, {-3, 3, 40}, {-3, 1, 40},
                  {-5, 3, 40},  {-5, 1, 40},  {-6, 1, 40},  {72, 0, 4}};
  for (const auto& d : declared) {
    const int32_t block = d.id < 0 ? KeyedStoreFind(store, 0, d.id) : 0;
    EXPECT_EQ(KeyedStoreSize(store, block, d.id < 0 ? d.sub : d.id), d.size) << d.id << "/" << d.sub;
  }
  uint8_t version[2] = {};
  ASSERT_EQ(KeyedStoreGet(store, 0, kStoreVersionRecordId, version, sizeof version), kStatusOK);
  EXPECT_EQ(pwbytes::GetI16LE(version), 33);
  // The new chart is to be built whole, and keeps its own script.
  EXPECT_EQ(ChangeWord(store, 4) & 1u, 1u);
  EXPECT_NE(KeyedStoreFind(store, 0, kChartScriptFamily), 0);
  // The test holds the only entry for this store and has to free it. The current chart then drops
  // its handle, so that the teardown does not meet a disposed store.
  pwml_DisposeHandle(store);
  CurrentChart().store = nullptr;
}

TEST_F(ChartBuild, NewChartOfATypeWithoutADeclarationFails) {
  Make(5);
  // The slot is emptied for the test, whatever type 5 declares.
  const DeclareType declare = GetTypeDeclare(5);
  SetTypeDeclare(5, nullptr);
  // Puts the saved declaration back on every way out of the test, including an early return from a
  // failed assertion.
  struct Restore {
    DeclareType op;
    ~Restore() { SetTypeDeclare(5, op); }
  } restore{declare};
  harness().SetDefault(1, 0, 0, RecordBytes(80).I16(0, 5));
  ChartEntry entry{};
  EXPECT_EQ(NewChart(5, &entry), kStatusBadChartType) << "no script, an empty declare slot";
  EXPECT_EQ(entry.store, 0u);
  EXPECT_EQ(CurrentChart().store, nullptr);
}

TEST_F(ChartBuild, ABuildRunsItsStepsInOrderAndClearsTheChanges) {
  Make();
  ASSERT_EQ(Build(0), kStatusOK);
  // Every step from 1 to 21 is expected once and in rising order; a step that is skipped, repeated
  // or moved breaks the comparison.
  std::vector<int16_t> all;
  for (int16_t step = 1; step <= 21; ++step) all.push_back(step);
  EXPECT_EQ(gTrace, all);
  EXPECT_TRUE(AllZero(Store()));
  EXPECT_FALSE(DataChanged());
  EXPECT_TRUE(ChangeSetRebuildsAll()) << "a build that is not incremental makes everything";
  // The script's steps made the objects, labels in front (28's own and step 19's).
  EXPECT_EQ(Tags(CurrentChart().objectList), (std::vector<int16_t>{5, 8, 1, 2, 27, 3, 10, 6, 7, 4, 28}));
}

TEST_F(ChartBuild, AFailedBuildKeepsTheChangesAndTheDataFlag) {
  Make();
  // With the draw slot empty and opcode 10 failing, both ways of making the chart are closed. The
  // build then answers with the status of the empty slot and not with the script's 4022.
  SetTypeDraw(2, nullptr);
  gFailing = {{10, 4022}};
  EXPECT_EQ(Build(0), kStatusBadChartType) << "no draw operation to fall back on";
  // Bit 0 of word 4 asks for a whole build. It has to survive the failure, or the next incremental
  // build would take the chart as up to date.
  EXPECT_EQ(ChangeWord(Store(), 4) & 1u, 1u);
  EXPECT_TRUE(DataChanged());
  EXPECT_EQ(gTrace.back(), 21) << "cleaned up";
  EXPECT_EQ(CurrentChart().tickStore, nullptr);
}

TEST_F(ChartBuild, AnUnchangedIncrementalRebuildRedoesOnlyWhatChanged) {
  Make();
  ASSERT_EQ(Build(0), kStatusOK);
  // The build before this one cleared the change record, so record 45 is the one change the
  // incremental build finds. Both signs of its number answer as changed, while its neighbour 44
  // does not.
  ASSERT_EQ(harness().PutRecord(45, 0, 0, RecordBytes(60)), kStatusOK);
  ASSERT_EQ(Build(1), kStatusOK);
  EXPECT_FALSE(ChangeSetRebuildsAll());
  EXPECT_TRUE(IsRecordChanged(45));
  EXPECT_TRUE(IsRecordChanged(-45));
  EXPECT_FALSE(IsRecordChanged(44));

  // Changed data, or a build that is not incremental, make everything again.
  Handle ranges = GetDocSettingsStore();
  ASSERT_EQ(KeyedStorePut(ranges, KeyedStoreFind(ranges, 0, -1), 1, RecordBytes(32).I16(2, 1).bytes().data(), 32),
            kStatusOK);
  ASSERT_EQ(Build(1), kStatusOK);
  EXPECT_TRUE(ChangeSetRebuildsAll());
  // The data flag was cleared by the build just before, so here it is the zero argument alone that
  // makes everything again.
  ASSERT_EQ(Build(0), kStatusOK);
  EXPECT_TRUE(ChangeSetRebuildsAll());
}

TEST_F(ChartBuild, AStatisticalChartGathersTwiceAndDrawsOnce) {
  const auto count = [](int16_t step) { return std::count(gTrace.begin(), gTrace.end(), step); };
  // Kind 0 (no record 285): one run of every step.
  Make();
  ASSERT_EQ(Build(0), kStatusOK);
  for (int16_t step : {8, 9, 11, 12, 13, 14, 15, 16}) EXPECT_EQ(count(step), 1) << step;

  // Percentiles, with the derived cells to be stored.
  gTrace.clear();
  gRan.clear();
  // Kind at byte 0, -1 at byte 2 and the flags at byte 4. The flag set here asks for the derived
  // cells to be stored in the chart, which the end of this test looks for.
  ASSERT_EQ(harness().PutRecord(kStatsRecordId, 0, 0, RecordBytes(16).I16(0, kStatsKindPercentiles).I16(2, -1)
                                                         .U32(4, kStatsStoreCells)), kStatusOK);
  ASSERT_EQ(Build(0), kStatusOK);
  // Steps 9 and 15 come twice because the statistics are derived from one gathering before the
  // chart is drawn from another. The steps listed between them must not repeat, or objects would
  // be made twice.
  EXPECT_EQ(count(8), 1);
  EXPECT_EQ(count(9), 2);
  for (int16_t step : {11, 12, 13, 14, 16}) EXPECT_EQ(count(step), 1) << step;
  EXPECT_EQ(count(15), 2);
  // The trace shows the driver's steps; this count shows that the script itself did not run again.
  EXPECT_EQ(std::count(gRan.begin(), gRan.end(), 10), 1) << "the script ran once";
  uint8_t record[16] = {};
  ASSERT_EQ(GetChartRecord(kStatsRecordId, 0, 0, record, 16), kStatusOK);
  // The build adds the stored flag to the one the test set and writes the record back.
  EXPECT_EQ(pwbytes::GetU32LE(record + 4), kStatsStoreCells | kStatsCellsStored) << "never 0x1";
  for (int16_t half : {1, 2}) {
    Handle stored = GetChartRecordHandle(kDerivedDataRecordKey, half);
    EXPECT_NE(stored, nullptr) << half;
    DisposeHandleChecked(stored);
  }
  EXPECT_EQ(StatisticsStateFlags(), 0u);
  EXPECT_EQ(PeekGatheredCells(), nullptr) << "the derived pair went with the build";
}

TEST_F(ChartBuild, AFailingScriptLeavesOnlyTheDrawOperationsObjects) {
  Make();
  SetTypeDraw(2, DrawTagged);
  // Opcode 10 adds its object and then fails, so there is something to remove. Finding tag 99
  // alone shows that the script's objects went before the draw operation ran, and the build counts
  // as a success.
  gFailing = {{10, 4022}};
  ASSERT_EQ(Build(0), kStatusOK);
  EXPECT_EQ(Tags(CurrentChart().objectList), (std::vector<int16_t>{99}));
}

TEST_F(ChartBuild, AStubDrawOperationKeepsTheFailedScriptsStatus) {
  // Type 61 has a script and a draw operation that makes nothing.
  Make(61);
  gFailing = {{12, 4022}};
  ASSERT_EQ(harness().PutRecord(1, 0, 0, RecordBytes(80).I16(0, 61)), kStatusOK);
  Handle list = CurrentChart().objectList;
  // DrawChart is called without the driver around it. The draw operation made nothing, so the
  // script's failure has to come through instead of passing for an empty chart.
  EXPECT_EQ(DrawChart(&list), 4022);
  EXPECT_TRUE(Tags(list).empty());
  // A stub type without a script builds its empty chart.
  CurrentChart().chartType = 48;
  EXPECT_EQ(DrawChart(&list), kStatusOK);
  // An empty draw slot.
  CurrentChart().chartType = 12;
  EXPECT_EQ(DrawChart(&list), kStatusBadChartType);
  CurrentChart().chartType = 47;
  EXPECT_EQ(DrawChart(&list), kStatusBadChartType);
}

TEST_F(ChartBuild, StoreAndBuildDisposesOnlyAChartThatWasNew) {
  Make();
  // An older store is brought to the current version and built; the chart keeps its entry.
  ASSERT_EQ(harness().PutRecord(kStoreVersionRecordId, 0, 0, RecordBytes(2).I16(0, 30)), kStatusOK);
  ChartEntry entry = Entry();
  Handle list = CurrentChart().objectList;
  EXPECT_EQ(StoreAndBuildChart(1, harness().port(), &entry, &list), kStatusOK);
  uint8_t version[2] = {};
  ASSERT_EQ(KeyedStoreGet(Store(), 0, kStoreVersionRecordId, version, sizeof version), kStatusOK);
  EXPECT_EQ(pwbytes::GetI16LE(version), kStoreVersion);
  ChartEntry kept{};
  EXPECT_EQ(KeyedStoreGet(GetDocChartList(), 0, 1, &kept, sizeof kept), kStatusOK);

  // A new chart whose build fails goes again.
  Handle store = NewChartStore();
  // A store with nothing but a type 2 record 1 is too little to build from, which makes the call
  // below fail.
  uint8_t record1[80] = {};
  pwbytes::PutU16LE(record1, 2);
  ASSERT_EQ(KeyedStorePut(store, 0, 1, record1, sizeof record1), kStatusOK);
  ChartEntry fresh{};
  fresh.store = pwbytes::ToSlot(store);
  // Chart 7 was not in the list before, so the failed call has to take its entry out again. An
  // entry that was there already, like that of chart 1 above, stays.
  EXPECT_NE(StoreAndBuildChart(7, harness().port(), &fresh, &list), kStatusOK);
  EXPECT_NE(KeyedStoreGet(GetDocChartList(), 0, 7, &kept, sizeof kept), kStatusOK);

  // Rebuilding an unknown chart answers the list's error; the sign of an id is ignored.
  EXPECT_NE(RebuildChart(9, harness().port(), &list), kStatusOK);
  // The calls above worked on other charts. Chart 1 is made current again so that the version
  // record goes into its store.
  ASSERT_EQ(SetCurrentChart(1), kStatusOK);
  ASSERT_EQ(harness().PutRecord(kStoreVersionRecordId, 0, 0, RecordBytes(2).I16(0, kStoreVersion)), kStatusOK);
  EXPECT_EQ(RebuildChart(-1, harness().port(), &list), kStatusOK);
}

TEST_F(ChartBuild, ChangeRecordAndDataFlagOperations) {
  Make();
  Handle store = Store();
  ASSERT_EQ(ClearChartDirty(), kStatusOK);
  MarkChartStoreDirty(store);
  EXPECT_EQ(ChangeWord(store, 4), 1u);
  // The word is replaced and not combined: 1 followed by 0x30 reads 0x30, not 0x31.
  ASSERT_EQ(SetChartDirtyWord(1, 0x30), kStatusOK);
  EXPECT_EQ(ChangeWord(store, 4), 0x30u);
  EXPECT_NE(SetChartDirtyWord(9, 1), kStatusOK);
  // A store without record 131 gets one, marked; the current store stays.
  Handle other = NewChartStore();
  MarkChartStoreDirty(other);
  EXPECT_EQ(ChangeWord(other, 4), 1u);
  EXPECT_EQ(CurrentChart().store, store);
  pwml_DisposeHandle(other);
  // CreateDirtyRecord keeps an existing record as it is.
  ASSERT_EQ(CreateDirtyRecord(), kStatusOK);
  EXPECT_EQ(ChangeWord(store, 4), 0x30u);

  EXPECT_TRUE(DataChanged());
  ASSERT_EQ(ClearChartDataChanged(), kStatusOK);
  EXPECT_FALSE(DataChanged());
  // A chart without a range block counts as changed, so its data is gathered rather than taken as
  // current.
  EXPECT_EQ(ChartDataChanged(9), 1) << "no block";
  Handle ranges = GetDocSettingsStore();
  // With the block present but its record 1 gone there is no flag to clear, and the call reports
  // that instead of succeeding.
  ASSERT_EQ(KeyedStoreDelete(ranges, KeyedStoreFind(ranges, 0, -1), 1), kStatusOK);
  EXPECT_EQ(ClearChartDataChanged(), kStatusChartRangeRecordMissing);
}

TEST_F(ChartBuild, ReuseCopiesTheListedObjectsOfThePreviousBuild) {
  Make();
  Handle previous = nullptr;
  ASSERT_EQ(NewObjectList(&previous), 1);
  // Two objects share tag 5 and one has its negative, to show that a listed id takes all its
  // objects and that the sign counts.
  for (int16_t tag : {5, 7, 5, -5}) {
    const int16_t i = SetObjectKindAndProc(nullptr, previous, kKindRect, ObjectProcId(BaseObjectProc));
    ObjectRecordAt(previous, i)->elementId = tag;
  }
  Regeneration().oldList = previous;
  // The id list ends at 0. Id 9 has no object in the previous list, which is no error.
  const int16_t ids[] = {5, 9, 0};
  EXPECT_EQ(ReuseCachedObjects(ids), kStatusOK);
  EXPECT_EQ(Tags(CurrentChart().objectList), (std::vector<int16_t>{5, 5}));
  // The regeneration state only borrows the list, so it lets go before the list is disposed.
  Regeneration().oldList = nullptr;
  DisposeObjectList(previous, nullptr);
  EXPECT_EQ(ReuseCachedObjects(ids), kStatusOK) << "no previous build";
}

}  // namespace

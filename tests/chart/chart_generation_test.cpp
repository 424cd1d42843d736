/*
 * Checks chart generation from spec to placed object: a spec is initialised for a type,
 * GenerateChart either parks it in PendingChart or builds at once, and the result is read back
 * from the document's chart list, the page's objects and the fake engine's logs. Much of the state
 * is global: the pending chart, the current canvas port, the placement, and the installed watchers
 * and services. The fixture resets the first two around each test, and tests that change the
 * others put them back themselves. Later cases cover failed builds, library charts, 3D options and
 * the undo and redo of a chart edit.
 */
#include "chart/chart_generation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "chart/chart_engine_services.h"
#include "chart/chart_list.h"
#include "chart/chart_window_seam.h"
#include "core/core_vars.h"
#include "core/keyed_store.h"
#include "core/utilities.h"
#include "objects/canvas_engine_services.h"
#include "model/doc_record.h"
#include "objects/object_undo.h"
#include "platform/uisink/uisink.h"
#include "tests/chart/chart_objects_fixture.h"

namespace pwtest {
namespace {

using namespace pwbytes;

// Collects the keys by letting KeyedStoreNextKey advance key from -32767 until it reports no more.
// A null store gives an empty vector, so a document without a chart list compares equal to one
// whose list is empty.
std::vector<int16_t> Keys(Handle store) {
  std::vector<int16_t> keys;
  int16_t key = -32767;
  while (store && KeyedStoreNextKey(store, 0, &key)) keys.push_back(key);
  return keys;
}

class ChartGeneration : public ChartPage {
 protected:
  void SetUp() override {
    // The base goes first because port_ is used below.
    ChartPage::SetUp();
    ResetPendingChart();
    // A window large enough for the staggered frames.
    port_->portRect = Rect{0, 0, 1200, 1600};
    savedCanvasPort_ = SetCurrentCanvasPort(port_);
  }
  void TearDown() override {
    // Teardown runs in the reverse order: the earlier port is current again before the base
    // fixture takes its page down.
    SetCurrentCanvasPort(savedCanvasPort_);
    ResetPendingChart();
    ChartPage::TearDown();
  }
  // The spec starts zeroed because InitChartSpec leaves some bytes as it finds them. The check is
  // an EXPECT since an ASSERT cannot be used in a function that returns a value.
  ChartSpec Spec(int16_t type) {
    ChartSpec spec{};
    EXPECT_EQ(InitChartSpec(type, &spec), kStatusOK);
    return spec;
  }
  Handle ChartList() { return GetDocRecordChartList(engine_->doc); }

  GrafPtr savedCanvasPort_ = nullptr;
  pwui::RecordingSink sink_;
};

TEST_F(ChartGeneration, InitChartSpecWritesItsFieldsAndRefusesUnknownTypes) {
  ChartSpec spec;
  // The 0xAB fill tells written bytes from carried ones: bytes 2, 6 and 140 must still hold it
  // after the call.
  std::memset(&spec, 0xAB, sizeof spec);
  ASSERT_EQ(InitChartSpec(1, &spec), kStatusOK);
  const auto* b = reinterpret_cast<const uint8_t*>(&spec);
  EXPECT_EQ(b[0], 60);
  EXPECT_EQ(b[1], 1);
  EXPECT_EQ(b[2], 0xAB) << "options carried";
  EXPECT_EQ(b[3], 2);
  EXPECT_EQ(b[4], 1);
  EXPECT_EQ(b[5], 1);
  EXPECT_EQ(b[6], 0xAB);
  EXPECT_EQ(b[140], 0xAB);
  struct Row {
    int16_t type;
    uint8_t family;
  };
  for (const Row& row : {Row{11, 6}, Row{56, 10}, Row{76, 4}}) {
    ASSERT_EQ(InitChartSpec(row.type, &spec), kStatusOK);
    EXPECT_EQ(spec.family, row.family) << row.type;
  }
  // The values sit just outside the accepted range: 76 passes above, while 77, 0 and -1 are
  // refused.
  for (int16_t bad : {int16_t(0), int16_t(77), int16_t(-1)}) {
    ChartSpec untouched;
    // A refusal must write nothing, so the whole spec is compared with its copy, not just the
    // fields a success would set.
    std::memset(&untouched, 0x5C, sizeof untouched);
    const ChartSpec before = untouched;
    EXPECT_EQ(InitChartSpec(bad, &untouched), kStatusBadChartType);
    EXPECT_EQ(std::memcmp(&untouched, &before, sizeof before), 0) << bad;
  }
}

TEST_F(ChartGeneration, DefaultFramesByType) {
  // Makes the height of an equilateral triangle from the width, keeping the bottom edge. For a
  // width of 180 points the height is about 155.9, so a bottom at 216 puts the top near 60.1.
  // Truncation must match the code under test to the last unit, since the frames are compared
  // exactly.
  auto triangle = [](LRect r) {
    r.top = r.bottom - int32_t(std::trunc(double(r.right - r.left) * 0.8660254037844386));
    return r;
  };
  struct Row {
    int16_t type;
    LRect frame;
  };
  // The view's top-left is at (0, 0).
  const Row rows[] = {
      {1, Pt(36, 54, 216, 306)},           // 252 x 180
      {56, Pt(36, 54, 504, 306)},          // 252 x 468
      {9, Pt(36, 90, 216, 270)},
      {21, Pt(36, 54, 288, 306)},
      {31, Pt(0, 18, 216, 234)},
      {30, triangle(Pt(36, 90, 216, 270))},
      {42, triangle(Pt(36, 90, 216, 270))},
      {12, Pt(36, 54, 250, 268)},          // 214 x 214
      {77, Pt(36, 54, 250, 268)},
  };
  for (const Row& row : rows) {
    LRect frame{};
    ComputeDefaultChartFrame(port_, row.type, &frame);
    EXPECT_EQ(RectText(frame), RectText(row.frame)) << row.type;
  }
  // A content rectangle further in moves every frame with it.
  Record()->contentRect = Rect{40, 80, 300, 400};
  // The frame moves by three quarters of the rectangle's corner: 40 gives 30 and 80 gives 60, so
  // the top goes from 36 to 66 points and the left from 54 to 114.
  LRect frame{};
  ComputeDefaultChartFrame(port_, 1, &frame);
  EXPECT_EQ(RectText(frame), RectText(Pt(30 + 36, 60 + 54, 30 + 216, 60 + 306)));
  Record()->contentRect = Rect{0, 0, 300, 400};

  // In placeholder mode the first chart placeholder of the page gives the frame.
  Add(Pt(5, 5, 10, 10));
  // The object added just before has no such last argument and comes first on the page, so the
  // search must pass over it to reach this one.
  const int16_t placeholder = Add(Pt(20, 30, 140, 230), 123);
  Selection()->placeholderMode = 1;
  ComputeDefaultChartFrame(port_, 1, &frame);
  EXPECT_EQ(RectText(frame), RectText(Pt(20, 30, 140, 230)));
  // Asking for the frame also has a side effect: the placeholder's index is left in the pending
  // chart.
  EXPECT_EQ(PendingChart().placementIndex, placeholder);
  Selection()->placeholderMode = 0;
}

TEST_F(ChartGeneration, ThreeDOptionsAreThreeQuartersOfTheTypeDefaultsAndFitAFrame) {
  engine_->typeFlags[5] = kChartFlagThreeD;
  engine_->boxSize = 400 * P;
  // The extra 1 makes the product one that three quarters may not divide evenly, so the expected
  // value below follows integer division.
  engine_->halfHeight = 201 * P + 1;
  const LRect frame = Pt(36, 54, 216, 306);
  ASSERT_EQ(MakeChart3DOptions(5, &frame), kStatusOK);
  Handle o = PendingChart().options3D;
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(GetI32LE(*o + 12), 300 * P);
  EXPECT_EQ(GetI32LE(*o + 16), 300 * P);
  EXPECT_EQ(GetI32LE(*o + 20), (201 * P + 1) * 3 / 4);
  // The two fields hold the frame's centre: (36 + 216) / 2 is 126 down and (54 + 306) / 2 is 180
  // across.
  EXPECT_EQ(GetI32LE(*o + 24), 126 * P);
  EXPECT_EQ(GetI32LE(*o + 28), 180 * P);
  // A refused type returns its status and leaves the options already made usable; o is fitted and
  // read again below.
  EXPECT_EQ(MakeChart3DOptions(77, &frame), kStatusBadChartType);

  Fit3DOptionsToFrame(&frame, o);
  EXPECT_EQ(GetI32LE(*o + 12), 168 * P);
  // Fitting brings this down to half the frame's height, 180 / 2, while the centre fields stay
  // put.
  EXPECT_EQ(GetI32LE(*o + 20), 90 * P);
  EXPECT_EQ(GetI32LE(*o + 24), 126 * P);
  EXPECT_EQ(GetI32LE(*o + 28), 180 * P);
}

TEST_F(ChartGeneration, WithoutFlagsTheSpecWaitsForThePlacement) {
  ChartSpec spec = Spec(1);
  spec.specId = 1234;
  // The odd start value shows whether index was written. With no flags the call succeeds but has
  // no object to report, so it must remain.
  int16_t index = -7;
  EXPECT_EQ(GenerateChart(engine_->doc, &spec, 0, &index), kStatusOK);
  EXPECT_EQ(index, -7);
  EXPECT_EQ(PendingChart().pending, 1);
  const int32_t specId = PendingChart().spec.specId;
  EXPECT_EQ(specId, 1234);
  EXPECT_EQ(RectText(PendingChart().frame), RectText(Pt(36, 54, 216, 306)));
  EXPECT_TRUE(engine_->builds.empty());
  EXPECT_TRUE(Keys(ChartList()).empty());

  // The placement click gives the frame; the build records its undo action.
  static std::vector<int16_t> gUndo;
  // The vector is static so that the captureless lambda can reach it, and it is cleared because it
  // would otherwise keep codes from an earlier run in the same process.
  gUndo.clear();
  SetUndoPrepareWatcher([](GrafPtr, int16_t code) { gUndo.push_back(code); });
  PendingChart().frame = Pt(100, 120, 250, 400);
  // The parked spec itself is passed back in, with the flag that makes the build take the pending
  // frame instead of a default one.
  ASSERT_EQ(GenerateChart(engine_->doc, &PendingChart().spec, kGenerateAtPendingFrame, &index), kStatusOK);
  SetUndoPrepareWatcher(nullptr);
  // Comparing the whole vector proves that the build prepared one undo step and no more.
  EXPECT_EQ(gUndo, std::vector<int16_t>{46});
  EXPECT_EQ(PendingChart().pending, 0);
  ASSERT_EQ(engine_->builds.size(), 1u);
  EXPECT_EQ(RectText(engine_->builds[0].frame), RectText(Pt(100, 120, 250, 400)));
  ASSERT_GE(index, 0);
  const ObjectRecord r = *At(index);
  EXPECT_EQ(r.kind, kKindChart);
  EXPECT_TRUE(r.flags & kObjSelected);
  EXPECT_EQ(Selection()->oneSelected, 1);
  EXPECT_EQ(RectText(Frame(r.chartId)), RectText(Pt(100, 120, 250, 400)));
  EXPECT_EQ(PendingChart().flags, 0) << "the generation flags live only while building";
  EXPECT_EQ(PendingChart().options3D, nullptr);
  EXPECT_TRUE(sink_.boxes.empty());
}

TEST_F(ChartGeneration, BuildingNowStaggersAndGivesConsecutiveIds) {
  const ChartSpec spec = Spec(1);
  std::vector<int32_t> offsets;
  std::vector<int16_t> ids;
  for (int n = 0; n < 7; ++n) {
    int16_t index = -1;
    ASSERT_EQ(GenerateChart(engine_->doc, &spec, kGenerateNow, &index), kStatusOK) << n;
    ids.push_back(At(index)->chartId);
    // Each new frame's distance below the default top of 36 points, in whole points.
    offsets.push_back((engine_->builds.back().frame.top - 36 * P) / P);
    // Both edges move by the same step, so the left stays 18 points beyond the top, as in the
    // default frame (54 - 36).
    EXPECT_EQ(engine_->builds.back().frame.left - engine_->builds.back().frame.top, 18 * P);
  }
  // The step is 36 points and the sixth chart starts again at the default place: 144 is followed
  // by 0, not 180.
  EXPECT_EQ(offsets, (std::vector<int32_t>{0, 36, 72, 108, 144, 0, 36}));
  EXPECT_EQ(ids, (std::vector<int16_t>{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(Keys(ChartList()).size(), 7u);
  EXPECT_EQ(engine_->dataBuilds.size(), 7u);

  // An existing id is passed over.
  engine_->AddChart(8, 2, 0, Pt(10, 10, 50, 50));
  int16_t index = -1;
  ASSERT_EQ(GenerateChart(engine_->doc, &spec, kGenerateNow | kGenerateWholeSheet, &index), kStatusOK);
  EXPECT_EQ(At(index)->chartId, 9);
  // The data build is told of the whole-sheet flag alone; kGenerateNow is not passed on to it.
  EXPECT_EQ(engine_->dataBuilds.back(), (std::pair<int16_t, int16_t>{9, kGenerateWholeSheet}));
}

TEST_F(ChartGeneration, AFailedBuildLeavesTheDocumentAsBefore) {
  // An existing chart makes the before and after comparisons meaningful, as two empty lists would
  // match too easily.
  engine_->AddChart(20, 2, 0, Pt(10, 10, 50, 50));
  const std::vector<int16_t> charts = Keys(ChartList());
  const std::vector<int16_t> blocks = Keys(engine_->settingsStore);
  struct Row {
    const char* name;
    // A plain function pointer suffices because the lambdas capture nothing; each one changes the
    // engine, the spec or the placement that it needs.
    void (*arrange)(pwfake::FakeChartEngine&, ChartSpec&);
    PWStatus status;
  };
  const Row rows[] = {
      {"refused spec", [](pwfake::FakeChartEngine&, ChartSpec& s) { s.options = kChartSpecRefused; }, -4},
      {"engine fails", [](pwfake::FakeChartEngine& e, ChartSpec&) { e.failing = {1, 2, 3, 4, 5}; }, 4321},
      {"no data", [](pwfake::FakeChartEngine& e, ChartSpec&) { e.failingData = {1, 2, 3, 4, 5}; }, 900},
      {"not placed", [](pwfake::FakeChartEngine&, ChartSpec&) { ChartPlacement().replacedIndex = 99; },
       kStatusChartNotPlaced},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ChartSpec spec = Spec(3);
    row.arrange(*engine_, spec);
    // Cleared for each row so that the count of one message box below belongs to this row.
    sink_.boxes.clear();
    sink_.sounds.clear();
    int16_t index = -5;
    EXPECT_EQ(GenerateChart(engine_->doc, &spec, kGenerateNow, &index), row.status);
    EXPECT_EQ(index, -5);
    EXPECT_EQ(Keys(ChartList()), charts);
    EXPECT_EQ(Keys(engine_->settingsStore), blocks);
    // Data too small is said by the caller in its own words; other failures in Japanese here.
    if (row.status == 900) {
      EXPECT_TRUE(sink_.boxes.empty());
    } else {
      ASSERT_EQ(sink_.boxes.size(), 1u);
      EXPECT_EQ(sink_.boxes[0].text.toStdString(), "グラフの種類 3 のグラフを作成できませんでした。\n");
      EXPECT_EQ(sink_.boxes[0].type, UINT(MB_OK));
    }
    // Only negative statuses are kept: -4 is recorded as it is, while 4321 and 900 leave 0.
    EXPECT_EQ(PendingChart().lastStatus, row.status < 0 ? row.status : 0);
    // Chart 20 has an entry but no object on the page, so zero means the failed build left no
    // object behind.
    EXPECT_EQ(CountObjects(list_, false), 0);
    // The engine and the placement outlive a row, so each arrangement is undone before the next
    // one.
    engine_->failing.clear();
    engine_->failingData.clear();
    ChartPlacement().replacedIndex = -1;
  }
}

TEST_F(ChartGeneration, LibraryChartsUseTheirBuilderWithoutTheMessage) {
  ChartSpec spec = Spec(2);
  spec.kind = kChartSpecLibrary;
  int16_t index = -3;
  EXPECT_EQ(GenerateChart(engine_->doc, &spec, kGenerateNow, &index), -1) << "no spec source";
  EXPECT_EQ(index, -3);
  EXPECT_TRUE(sink_.boxes.empty());
  static int32_t gFlags = 0;
  ChartWindowServices services{};
  services.buildLibraryChart = [](GrafPtr, const ChartSpec*, int32_t flags) -> int16_t {
    gFlags = flags;
    return 4;
  };
  // The services are registered by address and live on this stack frame, which is why they are
  // withdrawn before the test ends.
  SetChartWindowServices(&services);
  EXPECT_EQ(GenerateChart(engine_->doc, &spec, kGenerateNow | kGenerateRelinkNow, &index), kStatusOK);
  // The index is what the builder returned, and the flags reach it unchanged.
  EXPECT_EQ(index, 4);
  EXPECT_EQ(gFlags, kGenerateNow | kGenerateRelinkNow);
  SetChartWindowServices(nullptr);
}

TEST_F(ChartGeneration, ThreeDChartsTakeTheOptionsOfTheFrame) {
  engine_->typeFlags[5] = kChartFlagThreeD;
  engine_->boxSize = 400 * P;
  engine_->halfHeight = 200 * P;
  const ChartSpec spec = Spec(5);
  int16_t index = -1;
  ASSERT_EQ(GenerateChart(engine_->doc, &spec, kGenerateNow, &index), kStatusOK);
  const int16_t id = At(index)->chartId;
  Handle store = GetChartSettingsHandle(id);
  uint8_t options[200] = {};
  ASSERT_EQ(KeyedStoreGet(store, 0, 55, options, sizeof options), kStatusOK);
  EXPECT_EQ(GetI32LE(options + 12), 300 * P);
  EXPECT_EQ(GetI32LE(options + 20), 150 * P);
  // Type 5 has the 214 x 214 default frame, so the centre is (36 + 250) / 2 = 143 and (54 + 268) /
  // 2 = 161.
  EXPECT_EQ(GetI32LE(options + 24), 143 * P) << "the centre of the type's default frame";
  EXPECT_EQ(GetI32LE(options + 28), 161 * P);
  EXPECT_EQ(RectText(Frame(id)), RectText(Pt(50, 50, 300, 300))) << "a 3D chart keeps the entry's frame";
}


// The undo of a chart settings step gives back the chart's frame and its parts as they stood,
// slot for slot, without a build: a build would draw them under the preferences of now.
TEST_F(ChartGeneration, UndoingAChartEditPutsTheFrameAndThePartsBackWithoutABuild) {
  int16_t index = -1;
  const ChartSpec spec = Spec(1);
  ASSERT_EQ(GenerateChart(engine_->doc, &spec, kGenerateNow, &index), kStatusOK);
  const int16_t chartId = At(index)->chartId;
  // PrepareObjectUndo below takes a port and a code but no chart id, so the chart is named through
  // the selection.
  Selection()->chartId = chartId;
  const LRect before = Frame(chartId);
  Handle parts = (At(index)->flags & kObjHasSubList) ? FromSlot<char*>(At(index)->data) : nullptr;
  ASSERT_TRUE(ObjectListHeaderOf(parts)) << "the chart has its parts";
  // Each slot's record, what it owns and its marks aside: the trade gives the parts copies.
  const auto slots = [&parts] {
    // The store and point pool are handles that the trade replaces with copies, so they are zeroed
    // in this local header before its bytes are compared.
    ObjectListHeader h = *ObjectListHeaderOf(parts);
    h.store = h.pointPool = 0;
    std::string out(reinterpret_cast<const char*>(&h), sizeof h);
    // Runs over the full capacity instead of following the list, so unused slots must come back
    // unchanged as well.
    for (int16_t i = 0; i < ObjectListHeaderOf(parts)->capacity; ++i) {
      ObjectRecord r = *ObjectRecordAt(parts, i);
      r.data = r.link = r.flags = 0;
      out.append(reinterpret_cast<const char*>(&r), sizeof r);
    }
    return out;
  };
  const std::string partsBefore = slots();
  ClearToolTracking(port_);
  layer_.answer = 1;  // the window keeps the record it is offered
  layer_.messages.clear();
  ASSERT_EQ(PrepareObjectUndo(port_, 11), 1);  // a chart settings edit, taken by the window
  const auto offered = layer_.Received(PWM_WINDOWCOMMAND2);
  ASSERT_EQ(offered.size(), 1u);
  // The accepted record arrives as the message's lParam. The test now plays the window's part and
  // keeps it until DisposeToolTracking at the end.
  Handle record = reinterpret_cast<Handle>(offered[0].lParam);
  const LRect moved{before.top + 10 * P, before.left + 20 * P, before.bottom + 10 * P, before.right + 20 * P};
  ASSERT_EQ(SetChartFrame(ChartList(), chartId, &moved), kStatusOK);
  // The edit's build moved a part.
  ObjectRecordAt(parts, ObjectListHeaderOf(parts)->head)->bounds.top += P;
  const std::string partsEdited = slots();
  const size_t builds = engine_->builds.size();
  UndoObjectAction(record);
  EXPECT_EQ(RectText(Frame(chartId)), RectText(before));
  EXPECT_EQ(engine_->builds.size(), builds) << "the undo builds nothing";
  // Compared through EXPECT_TRUE because the strings hold raw record bytes, which would be
  // unreadable in a failure message.
  EXPECT_TRUE(slots() == partsBefore) << "the parts as before";
  // The same record serves both ways, so the undo must have left the edited frame and parts in it
  // for the redo.
  RedoObjectAction(record);
  EXPECT_EQ(RectText(Frame(chartId)), RectText(moved));
  EXPECT_TRUE(slots() == partsEdited) << "the parts as after";
  Record()->toolTracking = 0;
  DisposeToolTracking(record);
}

}  // namespace
}  // namespace pwtest

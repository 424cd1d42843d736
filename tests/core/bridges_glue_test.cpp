// The chart and library glue of the core: what each bridge asks of the procedures installed for
// it, in which order, and what it answers without a live canvas.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/bridges.h"
#include "core/current_records.h"
#include "platform/messages/window.h"
#include "tests/fakes/core/fake_ports.h"
#include "tests/fakes/model/recording_canvas.h"

namespace {

// Serves both directions: calls, made, meetsGot, blocks and nameGot record what happened, while
// the other fields set what the fake procedures answer. A test changes those answers between
// calls.
struct GlueLog {
  std::vector<std::string> calls;
  Handle made = nullptr;         // the ranges the object gave
  Handle meetsGot = nullptr;     // the ranges the sheet test was given
  int16_t meets = 1;
  bool editing = true;
  int16_t editedChart = 7, editedIndex = 3;
  int16_t rebuilt = 1;
  bool readOK = true;
  int16_t dropStatus = 0;
  int16_t lastError = 0;
  Handle blocks[10] = {};
  const char16_t* nameGot = nullptr;
};
// The lambdas in FullGlue capture nothing and find the log through this pointer, so it has to be
// set before a bridge runs one of them.
GlueLog* gLog = nullptr;

std::string S(int32_t v) { return std::to_string(v); }

ChartGlueProcs FullGlue() {
  ChartGlueProcs g;
  g.getChartDataRanges = [](GrafPtr, int16_t index, int16_t sheet) {
    gLog->calls.push_back("ranges " + S(index) + " " + S(sheet));
    // A fresh handle is made for each request and not disposed here; the data use test counts
    // handles to see that the bridge does it.
    gLog->made = pwml_NewHandleClear(16);
    return gLog->made;
  };
  g.sheetMeetsRanges = [](GrafPtr, int16_t sheet, Handle ranges) {
    gLog->calls.push_back("meets " + S(sheet));
    gLog->meetsGot = ranges;
    return gLog->meets;
  };
  g.getEditedChart = [](int16_t* chart, int16_t* index) {
    // Both numbers are written even when editing is false, so a bridge has to go by the return
    // value.
    gLog->calls.push_back("edited");
    *chart = gLog->editedChart;
    *index = gLog->editedIndex;
    return gLog->editing;
  };
  g.clearChartEdit = [] { gLog->calls.push_back("clear"); };
  g.rebuildChartInPort = [](GrafPtr, int16_t chart, int32_t, int32_t) {
    gLog->calls.push_back("rebuild " + S(chart));
    return gLog->rebuilt;
  };
  g.readLibraryItem = [](CPWCanvas*, const void*, LibraryDropRequest* request) {
    gLog->calls.push_back("read");
    // A failed read returns before allocating, so it leaves the request without handles from here.
    if (!gLog->readOK) return false;
    // Indices 0, 3, 6 and 9 stay null and the other six get handles, so the bridge has to cope
    // with gaps when it disposes the blocks.
    for (int i = 0; i < 10; ++i) request->blocks[i] = gLog->blocks[i] = i % 3 ? pwml_NewHandle(4) : nullptr;
    return true;
  };
  g.libraryItemName = [](const void* item) { return static_cast<const char16_t*>(item); };
  g.dropLibraryItemAt = [](LibraryDropRequest* request, LPoint, GrafPtr, int32_t flags) {
    gLog->calls.push_back("drop " + S(flags));
    gLog->nameGot = request->name;
    return gLog->dropStatus;
  };
  g.lastLibraryError = [] { return gLog->lastError; };
  return g;
}

class BridgesGlueTest : public ::testing::Test {
 protected:
  // A live canvas needs its window, its port and the binding between the two; the canvas is made
  // current only after these are in place.
  void SetUp() override {
    ResetCurrentRecords();
    gLog = &log_;
    glue_ = FullGlue();
    SetChartGlueProcs(&glue_);
    port_ = ports_.NewPort();
    canvas_.window = ports_.NewWindow(&canvas_);
    canvas_.port = port_;
    ports_.Bind(port_, canvas_.window);
    SetCurrentCanvas(&canvas_);
  }
  void TearDown() override {
    SetChartGlueProcs(nullptr);
    SetCurrentCanvas(nullptr);
    ResetCurrentRecords();
    gLog = nullptr;
  }

  GlueLog log_;
  ChartGlueProcs glue_;
  pwfake::FakePortLayer ports_;
  pwfake::RecordingCanvas canvas_;
  GrafPtr port_ = nullptr;
};

TEST_F(BridgesGlueTest, WithoutALiveCurrentCanvasEveryGlueAnswersFFFF) {
  // The port still leads to canvas_, yet with nothing current the answer is 0xFFFF: these bridges
  // do not fall back on the port's canvas.
  SetCurrentCanvas(nullptr);
  EXPECT_EQ(CheckChartDataUse(port_, 1, 2, nullptr), 0xFFFF);
  EXPECT_EQ(EndChartEdit(port_, 1), 0xFFFF);
  EXPECT_EQ(DropLibraryItem(port_, u"item", 0), 0xFFFF);
  // A canvas whose window is gone is no better.
  SetCurrentCanvas(&canvas_);
  pwmessages::DestroyWindow(canvas_.window);
  EXPECT_EQ(CheckChartDataUse(port_, 1, 2, nullptr), 0xFFFF);
  EXPECT_EQ(EndChartEdit(port_, 0), 0xFFFF);
  EXPECT_EQ(DropLibraryItem(port_, u"item", 0), 0xFFFF);
  EXPECT_TRUE(log_.calls.empty());
}

TEST_F(BridgesGlueTest, DataUseMakesTheObjectsRangesOnlyWhenNoneAreGiven) {
  const int32_t handles = pwml_AllocatedHandleCount();
  EXPECT_EQ(CheckChartDataUse(port_, 4, 2, nullptr), 1);
  EXPECT_EQ(log_.calls, (std::vector<std::string>{"ranges 4 2", "meets 2"}));
  EXPECT_EQ(log_.meetsGot, log_.made);
  EXPECT_EQ(pwml_AllocatedHandleCount(), handles) << "the made ranges are disposed";

  log_.calls.clear();
  log_.meets = 0;
  // Given ranges skip the object's procedure; the size 32 sets them apart from the 16-byte handle
  // the fake makes.
  Handle given = pwml_NewHandleClear(32);
  EXPECT_EQ(CheckChartDataUse(port_, 4, 9, given), 0);
  EXPECT_EQ(log_.calls, (std::vector<std::string>{"meets 9"}));
  EXPECT_EQ(log_.meetsGot, given);
  EXPECT_EQ(pwml_GetHandleSize(given), 32) << "given ranges stay the caller's";
  pwml_DisposeHandle(given);

  // An object without ranges meets nothing, and the sheet is not asked.
  log_.calls.clear();
  glue_.getChartDataRanges = [](GrafPtr, int16_t, int16_t) -> Handle { return nullptr; };
  EXPECT_EQ(CheckChartDataUse(port_, 4, 2, nullptr), 0);
  EXPECT_TRUE(log_.calls.empty());
  // With no procedures installed at all the answer is 0 as well, not 0xFFFF, because the canvas is
  // still live.
  SetChartGlueProcs(nullptr);
  EXPECT_EQ(CheckChartDataUse(port_, 4, 2, nullptr), 0);
}

TEST_F(BridgesGlueTest, EndingAChartEdit) {
  struct Case {
    const char* name;
    int16_t commit;
    bool editing;
    int16_t rebuilt;
    int32_t answer;
    std::vector<std::string> glue;
    std::vector<std::string> canvas;
  };
  // A commit answers 1 and touches the canvas only when an edit is open and the rebuild succeeds.
  // The clear comes last in all four rows, so a failed or refused commit also ends the edit.
  const Case cases[] = {
      {"committed", 1, true, 1, 1, {"edited", "rebuild 7", "clear"}, {"101(3)", "198(nil)"}},
      {"a failed rebuild", 1, true, 0, 0, {"edited", "rebuild 7", "clear"}, {}},
      {"not committed", 0, true, 1, 0, {"edited", "clear"}, {}},
      {"nothing edited", 1, false, 1, 0, {"edited", "clear"}, {}},
  };
  for (const Case& c : cases) {
    log_.calls.clear();
    canvas_.calls.clear();
    log_.editing = c.editing;
    log_.rebuilt = c.rebuilt;
    EXPECT_EQ(EndChartEdit(port_, c.commit), c.answer) << c.name;
    EXPECT_EQ(log_.calls, c.glue) << c.name;
    EXPECT_EQ(canvas_.calls, c.canvas) << c.name;
  }
  // Without a rebuild a commit changes nothing but the state.
  log_.calls.clear();
  log_.editing = true;
  glue_.rebuildChartInPort = nullptr;
  EXPECT_EQ(EndChartEdit(port_, 1), 0);
  EXPECT_EQ(log_.calls, (std::vector<std::string>{"edited", "clear"}));
}

TEST_F(BridgesGlueTest, ADroppedItemIsReadNamedDroppedAndItsHandlesDisposed) {
  static const char16_t kName[] = u"棒グラフ";
  const int32_t handles = pwml_AllocatedHandleCount();
  EXPECT_EQ(DropLibraryItem(port_, kName, 16), 0);
  EXPECT_EQ(log_.calls, (std::vector<std::string>{"read", "drop 16"}));
  // Both sides are pointers, so this compares addresses: the request carries the very name that
  // libraryItemName returned.
  EXPECT_EQ(log_.nameGot, kName);
  EXPECT_EQ(pwml_AllocatedHandleCount(), handles) << "every handle of the request is disposed";

  struct Case {
    const char* name;
    bool read;
    int16_t drop, lastError;
    int32_t answer;
  };
  // A drop's status 12 is returned as it is. An unread item answers the library's last error, 2003
  // here, or -1 when that error is 0.
  const Case cases[] = {
      {"a refused drop", true, 12, 0, 12},
      {"an unread item", false, 0, 0, -1},
      {"an unread item with the library's error", false, 0, 2003, 2003},
  };
  for (const Case& c : cases) {
    log_.calls.clear();
    log_.readOK = c.read;
    log_.dropStatus = c.drop;
    log_.lastError = c.lastError;
    EXPECT_EQ(DropLibraryItem(port_, kName, 0), c.answer) << c.name;
    // An unread item never gets as far as the drop, hence one call instead of two.
    EXPECT_EQ(log_.calls.size(), c.read ? 2u : 1u) << c.name;
  }
  log_.calls.clear();
  log_.lastError = 0;
  EXPECT_EQ(DropLibraryItem(port_, nullptr, 0), -1) << "no item";
  EXPECT_TRUE(log_.calls.empty());
}

}  // namespace

/*
 * Checks two things: who frees the handle held as the private scrap, and what a double-click on a
 * chart element does. The scrap tests run against process-wide state, so they start from a cleared
 * scrap or a zeroed counter. The dialog tests replace entries of the chart services table and
 * install a recording canvas; a call to OpenElementDialog then shows up as text in the canvas's
 * list and as counts in gDialog. The chart tests add nested object lists and go in one step
 * earlier, from a window point through OpenChartElementAt.
 */
#include "objects/private_scrap.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/core_vars.h"
#include "core/utilities.h"
#include "core/window_record.h"
#include "objects/chart_elements.h"
#include "platform/bytes.h"
#include "tests/fakes/model/recording_canvas.h"
#include "tests/objects/selection_fixture.h"
#include "toolbox/pwml.h"
#include "toolbox/utilities.h"

namespace {

int gReleased = 0;
Handle gReleasedHandle = nullptr;
// A release routine takes over the disposal of the handle. The handle's value is noted first, so
// that a test can still compare it once the block is gone.
void Release(PrivateScrap* scrap) {
  ++gReleased;
  gReleasedHandle = scrap->handle;
  pwml_DisposeHandle(scrap->handle);
}

TEST(PrivateScrap, EachScrapIsReleasedOnceByItsRoutineOrDisposed) {
  // The counter outlives a test, so a repeated run would otherwise start above 0.
  gReleased = 0;
  Handle first = pwml_NewHandle(8);
  SetPrivateScrap(7, first, Release);
  EXPECT_EQ(GetPrivateScrap().kind, 7);
  EXPECT_EQ(GetPrivateScrap().handle, first);

  Handle second = pwml_NewHandle(8);
  // Replacing the scrap releases the one before it: the count goes to 1 and the noted handle is
  // first, now just an address to compare.
  SetPrivateScrap(kPrivateScrapCellTable, second, nullptr);
  EXPECT_EQ(gReleased, 1);
  EXPECT_EQ(gReleasedHandle, first);
  EXPECT_EQ(GetPrivateScrap().handle, second);

  const char text[] = "kept";
  // The length 5 takes in the terminating zero of "kept".
  ASSERT_EQ(pwml_PutScrap(5, kScrapTypeText, text), 0);
  ClearScrap();
  EXPECT_FALSE(IsValidHandle(second)) << "disposed without a routine";
  EXPECT_EQ(GetPrivateScrap().kind, kPrivateScrapNone);
  EXPECT_EQ(GetPrivateScrap().handle, nullptr);
  // An empty handle is there to receive the text; a negative result means the clipboard had none
  // to give.
  Handle h = pwml_NewHandle(0);
  EXPECT_LT(pwml_GetScrap(h, kScrapTypeText, nullptr), 0) << "the clipboard is emptied";
  pwml_DisposeHandle(h);
  // The count stays at 1: it was raised for first, second had no routine, and now there is no
  // scrap left.
  ClearScrap();
  EXPECT_EQ(gReleased, 1) << "an empty scrap releases nothing";
}

TEST(PrivateScrap, TheKindIsTheScrapsOwnElseWhatTheClipboardHolds) {
  // The scrap is shared by the whole process, so what an earlier test left must go before 0 can be
  // expected.
  ClearScrap();
  EXPECT_EQ(GetScrapKind(), 0);
  const char text[] = "cells";
  ASSERT_EQ(pwml_PutScrap(5, kScrapTypeText, text), 0);
  EXPECT_EQ(GetScrapKind(), kScrapKindText);
  SetPrivateScrap(7, pwml_NewHandle(4), nullptr);
  EXPECT_EQ(GetScrapKind(), 7) << "the clipboard is not asked";
  // A result of 0 needs both gone: a scrap left behind would still answer 7, and text left on the
  // clipboard would answer kScrapKindText.
  ClearScrap();
  EXPECT_EQ(GetScrapKind(), 0);
}

// ---- the element dialog ----

struct DialogState {
  int16_t chartType = 2;
  uint32_t chartFlags = 0;
  int16_t seriesFlags = 0;
  int regenerations = 0;
  int pendingCleared = 0;
};
// The service lambdas capture nothing, so the values they answer and the calls they count live
// here; SetUp resets them for each test.
DialogState gDialog;

// Puts the services table, the preferences and the canvas in place around a test and takes them
// out again. Derived fixtures must do their own cleanup before calling this TearDown, because the
// page list goes with it.
class ElementDialog : public pwtest::PageFixture {
 protected:
  void SetUp() override {
    PageFixture::SetUp();
    gDialog = DialogState{};
    installed_ = GetChartElementServices();
    // Starting from a copy keeps the installed entries that are not replaced below.
    services_ = *installed_;
    services_.setCurrentChart = [](int16_t) -> int16_t { return 0; };
    services_.chartType = []() { return gDialog.chartType; };
    services_.chartFlags = []() { return gDialog.chartFlags; };
    services_.seriesFlags = [](int16_t) { return gDialog.seriesFlags; };
    services_.regenerateChartNow = [](GrafPtr, int16_t, bool) {
      ++gDialog.regenerations;
      return true;
    };
    services_.clearPendingElement = []() { ++gDialog.pendingCleared; };
    // The table installed is a member of this fixture, so TearDown must put the old pointer back
    // before the object dies.
    SetChartElementServices(&services_);
    savedPrefs_ = SetPrefsHandle(pwml_NewHandleClear(872));
    ASSERT_NE(GetPrefsHandle(), nullptr);
    // Bit 0x100 is the double-click preference; without it OpenElementDialog returns 0 and does
    // nothing.
    SetPrefFlags(0x100);
    SetCurrentCanvas(&canvas_);
    canvas_.answer = 0;
  }
  void TearDown() override {
    SetCurrentCanvas(nullptr);
    // SetPrefsHandle returns the handle it replaces, so this one line puts the saved preferences
    // back and disposes of the test's own block.
    pwml_DisposeHandle(SetPrefsHandle(savedPrefs_));
    SetChartElementServices(installed_);
    PageFixture::TearDown();
  }
  // The flags are a little-endian word at byte 4 of the block. The handle is dereferenced anew on
  // each call, so no pointer into the block is kept.
  void SetPrefFlags(uint32_t flags) { pwbytes::PutU32LE(*GetPrefsHandle() + 4, flags); }
  // Returns an index, not a record pointer, since a list can move when it grows.
  int16_t Element(int16_t part, int16_t index) {
    const int16_t i = Add(pwtest::Px(10, 10, 20, 20));
    At(i)->elementId = part;
    At(i)->chartId = index;
    return i;
  }

  pwfake::RecordingCanvas canvas_;
  ChartElementServices services_{};
  const ChartElementServices* installed_ = nullptr;
  Handle savedPrefs_ = nullptr;
};

TEST_F(ElementDialog, EachElementCodeOpensItsService) {
  // The same code can lead to different calls. For -2 with chart type 2, series flag 4 gives
  // "14(3,1)", no flag gives "14(3,2)" and chart flag 0x4 gives no call; type 41 gives "14(3,1)"
  // without the series flag.
  struct Case {
    int16_t part;
    int16_t chartType;
    uint32_t chartFlags;
    int16_t seriesFlags;
    std::vector<std::string> calls;
    // Tells whether a service was called, not what it replied: the canvas replies 0 throughout,
    // yet the rows with a call expect 1.
    int16_t answer;
  } cases[] = {
      {-2, 41, 0, 0, {"14(3,1)"}, 1},
      {-2, 2, 0, 4, {"14(3,1)"}, 1},
      {-2, 2, 0, 0, {"14(3,2)"}, 1},
      {-2, 2, 0x4, 0, {}, 0},
      {-5, 2, 0, 0, {"14(3,3)"}, 1},
      {-5, 50, 0, 0, {}, 0},
      {-21, 2, 0, 0, {"15(3,21)"}, 1},
      {-40, 2, 0, 0, {"16()"}, 1},
      {-42, 2, 0, 0, {"14(3,5)"}, 1},
      {-42, 2, 0x4, 0, {"14(3,14)"}, 1},
      {-130, 2, 0, 0, {"14(3,5)"}, 1},
      {-121, 2, 0, 0, {"14(3,14)"}, 1},
      {-302, 2, 0, 0, {"14(3,14)"}, 1},
      {-112, 2, 0, 0, {"17(3)"}, 1},
      {-318, 2, 0, 0, {"14(3,4)"}, 1},
      {-272, 2, 0, 0, {"19(4,27)"}, 1},
      {-45, 2, 0, 0, {}, 0},
      {-999, 2, 0, 0, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.part);
    canvas_.calls.clear();
    gDialog.chartType = c.chartType;
    gDialog.chartFlags = c.chartFlags;
    gDialog.seriesFlags = c.seriesFlags;
    gDialog.pendingCleared = 0;
    EXPECT_EQ(OpenElementDialog(port_, list_, Element(c.part, 3)), c.answer);
    EXPECT_EQ(canvas_.calls, c.calls);
    // The pending element is cleared once even for codes that open nothing, such as -45 and -999.
    EXPECT_EQ(gDialog.pendingCleared, 1);
  }
  EXPECT_EQ(gDialog.regenerations, 0) << "no service answered 1";
}

TEST_F(ElementDialog, AnAnswerOf1RegeneratesElseTheToolTrackingIsCleared) {
  const int16_t axis = Element(-3, 1);
  // Any value other than 0 would do; it makes the clearing visible.
  Record()->toolTracking = 0x1234;
  canvas_.answer = 0;
  OpenElementDialog(port_, list_, axis);
  EXPECT_EQ(Record()->toolTracking, 0u);
  EXPECT_EQ(gDialog.regenerations, 0);
  canvas_.answer = 1;
  OpenElementDialog(port_, list_, axis);
  EXPECT_EQ(gDialog.regenerations, 1);
}

TEST_F(ElementDialog, NothingHappensUnlessTheDoubleClickPreferenceIsSet) {
  SetPrefFlags(0);
  EXPECT_EQ(OpenElementDialog(port_, list_, Element(-3, 1)), 0);
  EXPECT_TRUE(canvas_.calls.empty());
  EXPECT_EQ(gDialog.pendingCleared, 0);
}

// The double-click on a chart: a chart object holding its elements in a sub-list.
class ChartDoubleClick : public ElementDialog {
 protected:
  void TearDown() override {
    // The sub-lists go before the page list, which would take them for plain data; the inner
    // ones first.
    for (auto it = owners_.rbegin(); it != owners_.rend(); ++it) {
      auto [list, index] = *it;
      ObjectRecord* r = ObjectRecordAt(list, index);
      Handle sub = pwbytes::FromSlot<char*>(r->data);
      // The slot is emptied before the disposal, so the page list's own teardown finds no handle
      // here. The record is not touched afterwards, as a disposal may move it.
      r->data = 0;
      DisposeObjectList(nullptr, sub, 1);
    }
    ElementDialog::TearDown();
  }
  // An object of the kind over the pixels, in list, holding a new sub-list; its index.
  int16_t Holder(Handle list, uint16_t kind, LRect bounds, Handle* sub) {
    const int16_t i = Add(bounds, kind, RectObjectProc, list);
    EXPECT_EQ(NewObjectList(sub), 1);
    // The record is looked up after the new list is allocated, because an allocation may move it.
    ObjectRecordAt(list, i)->data = pwbytes::ToSlot(*sub);
    owners_.push_back({list, i});
    return i;
  }
  int16_t ElementIn(Handle sub, int16_t part, LRect bounds) {
    const int16_t i = Add(bounds, kKindRect, RectObjectProc, sub);
    ObjectRecordAt(sub, i)->elementId = part;
    ObjectRecordAt(sub, i)->chartId = 3;
    return i;
  }
  // The index means something only within the list stored beside it, so the two are set together.
  void MakeCurrent(Handle list, int16_t index) {
    SelectionRecord* s = Selection();
    s->chartId = 1;
    s->chartIndex = index;
    s->chartList = pwbytes::ToSlot(list);
  }
  // Filled from the outside in, which is why TearDown walks it backwards: with the charts of a
  // multiple, the outer list must still exist while the inner records are read from it.
  std::vector<std::pair<Handle, int16_t>> owners_;
};

TEST_F(ChartDoubleClick, TheElementUnderThePointOpensItsDialog) {
  Handle sub = nullptr;
  const int16_t chart = Holder(list_, kKindChart, pwtest::Px(0, 0, 200, 300), &sub);
  const int16_t title = ElementIn(sub, -42, pwtest::Px(10, 10, 30, 100));
  MakeCurrent(list_, chart);
  struct Case {
    const char* what;
    // Window pixels, vertical first. At 192 units to the pixel, 20 down is 3840 units, inside the
    // title's 1920 to 5760; {150, 250} is inside the chart but below and right of the title.
    Point at;
    uint32_t titleFlags;
    uint16_t rotation;
    std::vector<std::string> calls;
  } cases[] = {
      {"on the title", {20, 50}, 0, 0, {"14(3,5)"}},
      {"beside every element", {150, 250}, 0, 0, {}},
      {"a locked title", {20, 50}, kObjLocked, 0, {}},
      {"a rotated chart", {20, 50}, 0, 145, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    canvas_.calls.clear();
    // Flags and rotation are written whole for each case, so a lock or a turn does not carry over
    // to the next one.
    ObjectRecordAt(sub, title)->flags = c.titleFlags;
    At(chart)->rotation = c.rotation;
    OpenChartElementAt(port_, c.at);
    EXPECT_EQ(canvas_.calls, c.calls);
  }
}

TEST_F(ChartDoubleClick, InAChartWithMultiplesTheChartBesideTheElementsIsSelected) {
  Handle charts = nullptr, first = nullptr, second = nullptr;
  const int16_t multiples = Holder(list_, kKindChartMultiples, pwtest::Px(0, 0, 200, 300), &charts);
  const int16_t left = Holder(charts, kKindChart, pwtest::Px(0, 0, 200, 150), &first);
  const int16_t right = Holder(charts, kKindChart, pwtest::Px(0, 150, 200, 300), &second);
  ElementIn(first, -42, pwtest::Px(10, 10, 30, 100));
  ElementIn(second, -42, pwtest::Px(10, 160, 30, 250));
  // The left chart is current: its title opens the dialog.
  MakeCurrent(charts, left);
  OpenChartElementAt(port_, Point{20, 50});
  EXPECT_EQ(canvas_.calls, std::vector<std::string>{"14(3,5)"});
  // Over the right chart, beside its title: that chart is selected, no dialog.
  canvas_.calls.clear();
  // Column 200 lies in the right chart, which spans 150 to 300, and row 150 is below its title,
  // which ends at 30.
  OpenChartElementAt(port_, Point{150, 200});
  // No dialog: the selected chart only tells the canvas that it is the current one.
  EXPECT_EQ(canvas_.calls, std::vector<std::string>{"57(1,0,0,1)"});
  EXPECT_TRUE(ObjectRecordAt(charts, right)->flags & kObjSelected);
  EXPECT_FALSE(ObjectRecordAt(charts, left)->flags & kObjSelected);
  // The chart with multiples itself current: the chart under the point is selected.
  ObjectRecordAt(charts, right)->flags &= ~kObjSelected;
  MakeCurrent(list_, multiples);
  canvas_.calls.clear();
  // The same point opened the left title's dialog while the left chart was current. With the outer
  // chart current, it selects the left chart instead.
  OpenChartElementAt(port_, Point{20, 50});
  EXPECT_EQ(canvas_.calls, std::vector<std::string>{"57(1,0,0,0)"});
  EXPECT_TRUE(ObjectRecordAt(charts, left)->flags & kObjSelected);
}

}  // namespace

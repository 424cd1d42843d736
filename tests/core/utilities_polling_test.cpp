/*
 * Exercises key and event polling, then helpers that work on a port's window record, on strings,
 * on dialog placement and on fresh track data. Polling replaces the process-wide input source and
 * clock with scripted ones; UserEvents adds a native window whose procedure logs what it receives,
 * tied to a port and a record. The tool and grid tests need no window: they attach a record to a
 * zeroed port and detach it before freeing both.
 */
#include "core/utilities.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/core_vars.h"
#include "core/window_record.h"
#include "objects/track_data.h"
#include "platform/bytes.h"
#include "platform/clock/clock.h"
#include "platform/input/input.h"
#include "platform/messages/queue.h"
#include "platform/messages/window.h"
#include "platform/screen/screen.h"
#include "platform/win32/keys.h"
#include "platform/win32/metrics.h"
#include "tests/support/packed.h"

namespace {

using namespace pwmessages;

// Scripted keys and clock; each tick read moves the clock one tick, so waits end headless.
class Polling : public ::testing::Test {
 protected:
  void SetUp() override {
    pwinput::InstallSource(&input_);
    pwclock::InstallClock(&clock_);
    // Poll answers are cached outside the fixture, so they are dropped on both sides of a test;
    // otherwise one test's answer could serve the next.
    ResetPollingThrottles();
  }
  void TearDown() override {
    ResetPollingThrottles();
    // The installed pointers refer to members of this fixture, so they are withdrawn before the
    // members are destroyed.
    pwinput::InstallSource(nullptr);
    pwclock::InstallClock(nullptr);
  }
  pwinput::ScriptedInputSource input_;
  pwclock::ScriptedClock clock_{5000, 1};
};

TEST_F(Polling, ModifierKeysFromTheKeyMap) {
  struct Case {
    std::vector<int> keys;
    int16_t modifiers;
    bool shift, option;
  };
  // The bits add up: Ctrl with Shift gives 0x300 and Alt 0x800, so all three give 0xB00. The
  // decimal key counts as no modifier.
  const Case cases[] = {
      {{}, 0, false, false},
      {{VK_CONTROL, VK_SHIFT}, 0x300, true, false},
      {{VK_MENU}, 0x800, false, true},
      {{VK_SHIFT, VK_MENU, VK_CONTROL}, 0xB00, true, true},
      {{VK_DECIMAL}, 0, false, false},
  };
  for (const Case& c : cases) {
    input_.ReleaseAll();
    for (int vk : c.keys) input_.Press(vk);
    EXPECT_EQ(GetModifierKeys(), c.modifiers);
    EXPECT_EQ(ShiftKeyDown(), c.shift);
    EXPECT_EQ(OptionKeyDown(), c.option);
  }
}

TEST_F(Polling, CommandPeriodIsPolledOnceEveryFifteenTicks) {
  // With a step of 0 reading the clock no longer moves it, so only Advance does and the 15-tick
  // limit can be hit exactly.
  clock_.SetStepPerRead(0);
  input_.Press(VK_CONTROL);
  input_.Press(VK_DECIMAL);
  EXPECT_TRUE(CommandPeriodDown());
  // The keys go up without a throttle reset, so a true answer 14 ticks later can come only from
  // the cache.
  input_.ReleaseAll();
  clock_.Advance(14);
  EXPECT_TRUE(CommandPeriodDown()) << "the cached answer between polls";
  clock_.Advance(1);
  EXPECT_FALSE(CommandPeriodDown());
  input_.Press(VK_DECIMAL);
  clock_.Advance(15);
  EXPECT_FALSE(CommandPeriodDown()) << "the period key alone is no request";
}

TEST_F(Polling, WaitNextTickReturnsTheChangedCount) {
  // The fixture's clock moves on reading, so the wait sees 900 become 901 and ends; a step of 0
  // would give it no change to see.
  clock_.SetTicks(900);
  EXPECT_EQ(WaitNextTick(), 901u);
}

// A window at (100, 50) on the screen, 300 by 200, with its port and a window record.
class UserEvents : public Polling {
 protected:
  void SetUp() override {
    // The base goes first so that the scripted input and clock are in place before the queue and
    // window are touched.
    Polling::SetUp();
    ResetThreadQueue();
    WindowSpec spec;
    spec.className = "UserEventTarget";
    spec.x = 100;
    spec.y = 50;
    spec.width = 300;
    spec.height = 200;
    // The lambda captures this, so the window has to be destroyed in TearDown while the fixture
    // still exists.
    spec.proc = [this](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
      dispatched_.push_back(m);
      return DefWindowProc(h, m, w, l);
    };
    window_ = CreateNativeWindow(spec);
    ASSERT_NE(window_, 0u);
    // Removes any update region left from creation, so a paint is due only when a test invalidates
    // the window itself.
    ValidateRect(window_, nullptr);
    port_ = pwml_CreatePortAssociation(reinterpret_cast<void*>(uintptr_t(window_)), nullptr, 0);
    ASSERT_NE(port_, nullptr);
    record_ = pwml_NewHandleClear(sizeof(WindowRecord));
    SetPortWindowRecord(port_, record_);
    // Creating the window can already run the procedure; the log is emptied so that tests see only
    // what they cause.
    dispatched_.clear();
  }
  void TearDown() override {
    // The port lets go of the record before the record is disposed, and the window outlives the
    // port association made from it.
    SetPortWindowRecord(port_, nullptr);
    pwml_DisposeHandle(record_);
    pwml_DestroyPortAssociation(reinterpret_cast<CGrafPtr>(port_));
    DestroyWindow(window_);
    ResetThreadQueue();
    Polling::TearDown();
  }
  void Click(LONG x, LONG y) {
    // A failed ASSERT in this helper leaves only the helper: the test is marked failed but runs
    // on.
    ASSERT_TRUE(PostInputMessage(window_, WM_LBUTTONDOWN, MK_LBUTTON, 0, POINT{x, y}));
  }
  void Key(WPARAM vk) { ASSERT_TRUE(PostInputMessage(window_, WM_KEYDOWN, vk, 0, POINT{0, 0})); }

  HWND window_ = 0;
  GrafPtr port_ = nullptr;
  Handle record_ = nullptr;
  std::vector<UINT> dispatched_;
};

TEST_F(UserEvents, WhichEventsInterruptADrawing) {
  struct Case {
    const char* name;
    LONG x, y;  // screen point of a click; negative x: a key-down instead
    bool ctrl, anyClick;
    bool pending, leftQueued;
  };
  // The window covers x 100 to 400 and y 50 to 250, so 100 + 290 lies ten pixels inside the right
  // edge and 50 + 190 ten inside the bottom one. Events that interrupt stay queued for their
  // normal handling; the others are taken off the queue.
  const Case cases[] = {
      {"click in the content", 150, 100, false, false, false, false},
      {"click on the right scroll bar", 100 + 290, 100, false, false, true, true},
      {"click on the bottom scroll bar", 150, 50 + 190, false, false, true, true},
      {"click outside the window", 20, 20, false, false, true, true},
      {"content click with the any-click flag", 150, 100, false, true, true, true},
      {"key with Ctrl", -1, 0, true, false, true, true},
      {"key without Ctrl", -1, 0, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetThreadQueue();
    // Cases follow each other within a few ticks, so without this reset a later one could get the
    // answer cached for an earlier one.
    ResetPollingThrottles();
    input_.ReleaseAll();
    if (c.ctrl) input_.Press(VK_CONTROL);
    WindowRecordOf(record_)->anyClick = c.anyClick ? 1 : 0;
    if (c.x < 0)
      Key('A');
    else
      Click(c.x, c.y);
    EXPECT_EQ(UserEventPending(port_), c.pending);
    EXPECT_EQ(PendingMessageCount(), c.leftQueued ? 1u : 0u);
    EXPECT_TRUE(dispatched_.empty()) << "nothing taken from the queue is run";
  }
}

TEST_F(UserEvents, DiscardingKeepsPaintsAndRunsNothing) {
  InvalidateRect(window_, nullptr, false);
  Click(150, 100);
  Key('B');
  EXPECT_FALSE(UserEventPending(port_));
  // The count leaves the paint out: it is 0 while MessageWaiting still finds WM_PAINT.
  EXPECT_EQ(PendingMessageCount(), 0u);
  EXPECT_TRUE(MessageWaiting(window_, WM_PAINT, WM_PAINT)) << "the paint waits for its pass";
  EXPECT_TRUE(dispatched_.empty());
}

TEST_F(UserEvents, ThrottledNilPortAndStopRequest) {
  EXPECT_FALSE(UserEventPending(nullptr));
  clock_.SetStepPerRead(0);
  EXPECT_FALSE(UserEventPending(port_)) << "an empty queue; the next poll is 15 ticks ahead";
  // The click arrives after the queue was found empty, so it goes unnoticed at 10 ticks and is
  // found at 10 + 5 = 15.
  Click(20, 20);
  clock_.Advance(10);
  EXPECT_FALSE(UserEventPending(port_)) << "between polls";
  clock_.Advance(5);
  EXPECT_TRUE(UserEventPending(port_));

  ResetPollingThrottles();
  input_.Press(VK_CONTROL);
  input_.Press(VK_DECIMAL);
  ASSERT_TRUE(CommandPeriodDown());
  // The outside click is still queued and would interrupt by itself, so the false answer comes
  // from the stop request.
  EXPECT_FALSE(UserEventPending(port_)) << "a stop request is already under way";
}

TEST_F(UserEvents, ClipRectToViewCutsToTheWindowContent) {
  GrafPtr saved = nullptr;
  pwml_GetPort(&saved);
  // ClipRectToView takes no port and works on the current one, so port_ is made current and the
  // saved port is put back before the window goes away.
  pwml_MacSetPort(port_);
  WindowRecordOf(record_)->contentRect = Rect{20, 30, 120, 230};
  struct Case {
    Rect in, out;
    bool left;
  };
  // Rect lists top, left, bottom, right. The larger top and left and the smaller bottom and right
  // survive: {100, 200, 300, 400} cut to {20, 30, 120, 230} gives {100, 200, 120, 230}. Without
  // overlap the result is all zero and the answer false.
  const Case cases[] = {
      {{0, 0, 50, 50}, {20, 30, 50, 50}, true},
      {{40, 40, 60, 60}, {40, 40, 60, 60}, true},
      {{100, 200, 300, 400}, {100, 200, 120, 230}, true},
      {{0, 0, 10, 10}, {0, 0, 0, 0}, false},
  };
  for (const Case& c : cases) {
    Rect r = c.in;
    EXPECT_EQ(ClipRectToView(&r), c.left);
    EXPECT_EQ(pwtest::Val(r.top), pwtest::Val(c.out.top));
    EXPECT_EQ(pwtest::Val(r.left), pwtest::Val(c.out.left));
    EXPECT_EQ(pwtest::Val(r.bottom), pwtest::Val(c.out.bottom));
    EXPECT_EQ(pwtest::Val(r.right), pwtest::Val(c.out.right));
  }
  pwml_MacSetPort(saved);
  EXPECT_FALSE(ClipRectToView(nullptr));
}

TEST(ToolTracking, NewAndClearNeverFreeTheRecordThere) {
  Ptr port = pwml_NewPtrClear(kWindowPortSize);
  auto* p = reinterpret_cast<GrafPtr>(port);
  Handle record = pwml_NewHandleClear(sizeof(WindowRecord));
  SetPortWindowRecord(p, record);
  // Counted after the window record exists, so the later before + 2 stands for the two tracking
  // handles alone.
  const int32_t before = pwml_AllocatedHandleCount();

  Handle first = NewToolTracking(p, 56);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(pwml_GetHandleSize(first), 56);
  EXPECT_EQ(pwbytes::GetSlotPtr<char>(*first + kToolTrackingPort), port);
  EXPECT_EQ(int16_t(pwbytes::GetU16LE(*first + kToolTrackingState)), 1);
  EXPECT_EQ(WindowRecordOf(record)->toolTracking, pwbytes::ToSlot(first));

  // Clearing only empties the record's slot. Whoever still holds the handle has to dispose of it,
  // as the end of this test does.
  ClearToolTracking(p);
  EXPECT_EQ(WindowRecordOf(record)->toolTracking, 0u);
  EXPECT_TRUE(IsValidHandle(first)) << "forgotten, not disposed";
  // Four bytes are fewer than the fixed fields take, so the size is raised to at least
  // kToolTrackingData.
  Handle second = NewToolTracking(p, 4);
  ASSERT_NE(second, nullptr);
  EXPECT_GE(pwml_GetHandleSize(second), kToolTrackingData) << "room for the fixed fields";
  EXPECT_EQ(pwml_AllocatedHandleCount(), before + 2);
  ClearToolTracking(nullptr);

  DisposeToolTracking(first);
  DisposeToolTracking(second);
  SetPortWindowRecord(p, nullptr);
  pwml_DisposeHandle(record);
  pwml_DisposePtr(port);
}

TEST(Grid, SnapPointToGridPerAxis) {
  Ptr port = pwml_NewPtrClear(kWindowPortSize);
  auto* p = reinterpret_cast<GrafPtr>(port);
  Handle record = pwml_NewHandleClear(sizeof(WindowRecord));
  SetPortWindowRecord(p, record);
  WindowRecord* r = WindowRecordOf(record);
  r->gridStepH = r->gridStepV = 4608;
  r->gridStepHF = r->gridStepVF = 4608.0;
  struct Case {
    uint8_t ruler;
    LPoint in, out;
    int32_t answer;
  };
  // LPoint lists v before h. With a step of 4608 the half is 2304: 2303 goes to 0, 2304 to 4608
  // and -2304 to -4608, so halves move away from zero. Flag 0x10 snaps v and 0x08 snaps h. The
  // answer is the resulting v, or 0 when v is not being snapped.
  const Case cases[] = {
      {0x18, {2303, 2303}, {0, 0}, 0},
      {0x18, {2304, 2304}, {4608, 4608}, 4608},
      {0x18, {-2304, -2303}, {-4608, 0}, -4608},
      {0x18, {10000, 7000}, {9216, 9216}, 9216},
      {0x08, {10000, 7000}, {10000, 9216}, 0},
      {0x10, {10000, 7000}, {9216, 7000}, 9216},
      {0x00, {10000, 7000}, {10000, 7000}, 0},
  };
  for (const Case& c : cases) {
    reinterpret_cast<uint8_t*>(r)[kRulerFlagsOffset] = c.ruler;
    LPoint pt = c.in;
    EXPECT_EQ(SnapPointToGrid(p, &pt), c.answer);
    EXPECT_EQ(pwtest::Val(pt.v), pwtest::Val(c.out.v));
    EXPECT_EQ(pwtest::Val(pt.h), pwtest::Val(c.out.h));
  }
  // A record without spacing leaves the point where it is.
  r->gridStepVF = 0;
  // Only the v axis is switched on, so the answer is v itself, still 777.
  reinterpret_cast<uint8_t*>(r)[kRulerFlagsOffset] = 0x10;
  LPoint pt{777, 5};
  EXPECT_EQ(SnapPointToGrid(p, &pt), 777);
  SetPortWindowRecord(p, nullptr);
  pwml_DisposeHandle(record);
  pwml_DisposePtr(port);
}

TEST(Strings, IndexedStringsWithoutAListAreEmpty) {
  const unsigned char* p = GetIndStringShared(1200, 3);
  EXPECT_EQ(p[0], 0);
  // Both calls return the same address, so a caller that needs a string beyond the next call has
  // to copy it.
  EXPECT_EQ(GetIndStringShared(1, 1), p) << "one shared buffer";
  const char16_t* w = GetIndStringWide(1200, 3);
  EXPECT_EQ(w[0], 0);
  EXPECT_FALSE(IsJapaneseVersion()) << "the program ships no 'vers' resource";
}

TEST(Rects, CentreDialogRectOnTheScreen) {
  const int w = pwscreen::GetSystemMetrics(SM_CXSCREEN);
  const int h = pwscreen::GetSystemMetrics(SM_CYSCREEN);
  Rect r{10, 20, 110, 220};
  CentreDialogRect(&r, false);
  EXPECT_EQ(r.left, (w - 200) / 2);
  EXPECT_EQ(r.right, r.left + 200);
  EXPECT_EQ(r.top, 10) << "left alone without the flag";
  CentreDialogRect(&r, true);
  // On a screen 1080 high this gives (1080 - 16 - 100) / 2 = 482; the tool area of 40 set below
  // moves it to 462.
  EXPECT_EQ(r.top, (h - 16 - 100) / 2);
  EXPECT_EQ(r.bottom, r.top + 100);
  SetFrameToolAreaHeight(40);
  CentreDialogRect(&r, true);
  EXPECT_EQ(r.top, (h - 16 - 40 - 100) / 2);
  // The height is kept outside the rectangle and outlasts the test, so it is put back to 0 for
  // later ones.
  SetFrameToolAreaHeight(0);
}

}  // namespace

namespace {

TEST(TrackRecords, InitTrackDataClearsAndSetsTheElementDefaults) {
  TrackData data;
  // The non-zero fill makes a byte that InitTrackData fails to set show up in the checks below.
  std::memset(&data, 0xAB, sizeof data);
  InitTrackData(&data);
  const uint8_t* a = data.element.attributes;
  const uint8_t expected[10] = {1, 7, 1, 1, 0, 0, 64, 0, 0, 0};
  EXPECT_EQ(std::memcmp(a, expected, 10), 0);
  const auto* bytes = reinterpret_cast<const uint8_t*>(&data);
  for (size_t i = 0; i < sizeof data; ++i) {
    // The subtraction is unsigned: bytes before the attributes wrap to huge values, so the test
    // below skips just the first eight attribute bytes and the rest must be 0.
    const size_t at = i - offsetof(TrackData, element) - offsetof(ObjectRecord, attributes);
    if (at < 8) continue;
    ASSERT_EQ(bytes[i], 0) << "byte " << i;
  }
}

TEST(Scripts, TextScriptChoiceWithoutAVersionResource) {
  // The emulated Script Manager answers 0 for variable -2 and no 'vers' resource is shipped.
  EXPECT_EQ(GetTextScriptChoice(), 3);
}

}  // namespace

#include "core/window_records.h"

namespace {

TEST(Grid, NewDocumentWindowsSnapOnBothAxes) {
  Ptr port = pwml_NewPtrClear(kWindowPortSize);
  auto* p = reinterpret_cast<GrafPtr>(port);
  Handle record = pwml_NewHandleClear(sizeof(WindowRecord));
  SetPortWindowRecord(p, record);
  InitWindowRecord(record);
  const WindowRecord* r = WindowRecordOf(record);
  ASSERT_GT(r->gridStepV, 0);
  // Points land on multiples of the spacing kept as a double (3628.0 beside the metric 3629).
  const auto sv = int32_t(r->gridStepVF), sh = int32_t(r->gridStepHF);
  // One past the first v multiple and one short of the third h multiple, so v has to round down
  // and h up.
  LPoint pt{sv + 1, sh * 3 - 1};
  EXPECT_EQ(SnapPointToGrid(p, &pt), sv);
  EXPECT_EQ(pt.h, sh * 3);
  SetPortWindowRecord(p, nullptr);
  pwml_DisposeHandle(record);
  pwml_DisposePtr(port);
}

}  // namespace

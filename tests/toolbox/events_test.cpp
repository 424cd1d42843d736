/*
 * Checks the toolbox's event, input, time, utility and printing calls against scripted platform
 * state. The fixture installs an input source and a clock, then creates a window as queue target;
 * tests post messages or press keys, call a pwml function and compare what it reports. Peeking
 * must not consume anything, so the EventAvail tests count the queue afterwards. The plain TEST
 * cases run without the fixture and so without its scripted sources. Calls that are not emulated
 * are held to a fixed answer and to leaving the caller's data alone.
 */
#include <gtest/gtest.h>

#include <QDateTime>

#include <cstring>
#include <ctime>
#include <set>
#include <vector>

#include "platform/clock/clock.h"
#include "platform/input/cursor.h"
#include "platform/input/input.h"
#include "platform/messages/queue.h"
#include "platform/messages/window.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/dialogs.h"
#include "platform/win32/keys.h"
#include "tests/support/packed.h"
#include "toolbox/pwml.h"

namespace {

using namespace pwmessages;

// Scripted keys, mouse, clock and a window whose queue the Event Manager peeks.
class EventManager : public ::testing::Test {
 protected:
  // The queue is reset before the window exists, so leftovers from an earlier test cannot be taken
  // for this one's input.
  void SetUp() override {
    pwinput::InstallSource(&input_);
    pwclock::InstallClock(&clock_);
    ResetThreadQueue();
    WindowSpec spec;
    spec.className = "EventTarget";
    spec.width = 200;
    spec.height = 100;
    spec.proc = [this](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
      // Only messages from WM_USER up are recorded, which keeps creation and paint traffic out of
      // the exact comparison in the flush test.
      if (m >= WM_USER) delivered_.push_back(m);
      return DefWindowProc(h, m, w, l);
    };
    window_ = CreateNativeWindow(spec);
    ASSERT_NE(window_, 0u);
    // Clears the new window's update region, so that an update event can come only from a test's
    // own InvalidateRect.
    ValidateRect(window_, nullptr);
  }
  // Both sources are members of the fixture, so the installed pointers to them have to be dropped
  // before it is destroyed.
  void TearDown() override {
    DestroyWindow(window_);
    ResetThreadQueue();
    pwinput::InstallSource(nullptr);
    pwclock::InstallClock(nullptr);
  }

  // The position packed into lParam is a fixed (1, 2), unlike the pt values the tests pass, so a
  // record filled from lParam instead of the screen position would show up.
  void PostInput(UINT message, WPARAM wParam, POINT pt) {
    ASSERT_TRUE(PostInputMessage(window_, message, wParam, MAKELPARAM(1, 2), pt));
  }

  pwinput::ScriptedInputSource input_;
  pwclock::ScriptedClock clock_{7000};
  HWND window_ = 0;
  std::vector<UINT> delivered_;
};

// The key press is posted first, yet the mouse press is reported: with both bits in the mask the
// kind decides, not the order of arrival. The 99 put into message must come back as 0.
TEST_F(EventManager, EventAvailSeesAScriptedMouseDownWithoutRemovingIt) {
  PostInput(WM_KEYDOWN, 'K', POINT{1, 1});
  PostInput(WM_LBUTTONDOWN, MK_LBUTTON, POINT{305, 406});
  EventRecord e{};
  e.message = 99;
  ASSERT_TRUE(pwml_EventAvail(mDownMask | keyDownMask, &e));
  EXPECT_EQ(e.what, mouseDown);
  EXPECT_EQ(e.where.h, 305) << "the message's screen position";
  EXPECT_EQ(e.where.v, 406);
  EXPECT_EQ(pwtest::Val(e.message), 0u);
  EXPECT_EQ(pwtest::Val(e.when), 7000u);
  EXPECT_EQ(PendingMessageCount(), 2u) << "both stay queued";

  EventRecord again{};
  ASSERT_TRUE(pwml_EventAvail(mDownMask, &again));
  EXPECT_EQ(again.what, mouseDown);
}

// For key events h carries the virtual key code and v is 0. Mouse positions are cut to 16 bits, so
// 70000 becomes 70000 - 65536 = 4464. With several bits set, key down wins over key up although it
// was posted later, and both win over update.
TEST_F(EventManager, EachKindOnlyUnderItsMaskBit) {
  PostInput(WM_LBUTTONUP, 0, POINT{-5, 70000});
  PostInput(WM_KEYUP, 0x41, POINT{0, 0});
  PostInput(WM_KEYDOWN, 0x25, POINT{0, 0});
  InvalidateRect(window_, nullptr, false);
  struct Case {
    EventMask mask;
    bool found;
    int16_t what, h, v;
  } cases[] = {
      {mDownMask, false, 0, 0, 0},
      {mUpMask, true, mouseUp, -5, int16_t(70000 - 65536)},
      {keyDownMask, true, keyDown, 0x25, 0},
      {keyUpMask, true, keyUp, 0x41, 0},
      {updateMask, true, updateEvt, 0, 0},
      {keyDownMask | keyUpMask | updateMask, true, keyDown, 0x25, 0},
      {keyUpMask | updateMask, true, keyUp, 0x41, 0},
      {0x0020, false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    EventRecord e{};
    // Recognizable values go in first, so a field left alone can be told from one written as zero.
    e.what = 55;
    e.where = Point{11, 22};
    e.when = 1;
    EXPECT_EQ(bool(pwml_EventAvail(c.mask, &e)), c.found) << std::hex << c.mask;
    EXPECT_EQ(pwtest::Val(e.when), 7000u) << "written whether or not one was found";
    if (c.found) {
      EXPECT_EQ(e.what, c.what) << std::hex << c.mask;
      EXPECT_EQ(e.where.h, c.h) << std::hex << c.mask;
      EXPECT_EQ(e.where.v, c.v) << std::hex << c.mask;
    } else {
      EXPECT_EQ(e.what, 55) << "only written when found";
      // Point lists v before h, so {11, 22} presets v to 11.
      EXPECT_EQ(e.where.v, 11);
    }
  }
  // The three posted messages survive all the peeks; the pending paint is not part of this count.
  EXPECT_EQ(PendingMessageCount(), 3u);
}

// Modifiers and key map encode the same pressed keys separately. Shift gives 0x200 and menu 0x800,
// together 0xA00, while in the map they are bits 0x01 and 0x08 of byte 7, together 0x09. The
// decimal key has a map bit but no modifier.
TEST_F(EventManager, ModifiersAndTheKeyMap) {
  struct Case {
    std::vector<int> keys;
    uint16_t modifiers;
    std::vector<std::pair<int, uint8_t>> bytes;  // byte index, bits
  } cases[] = {
      {{}, 0, {}},
      {{VK_SHIFT, VK_MENU}, 0xA00, {{7, 0x09}}},
      {{VK_CONTROL}, 0x100, {{6, 0x80}}},
      {{VK_LSHIFT}, 0x200, {{7, 0x01}}},
      {{VK_DECIMAL}, 0, {{5, 0x80}}},
      {{'A', VK_SPACE, VK_LBUTTON}, 0, {}},  // no other key is reported
  };
  for (const Case& c : cases) {
    input_.ReleaseAll();
    for (int vk : c.keys) input_.Press(vk);
    EventRecord e{};
    // No input was posted, so the result is ignored; modifiers must be filled in all the same.
    pwml_EventAvail(everyEvent, &e);
    EXPECT_EQ(e.modifiers, c.modifiers);
    KeyMap map;
    // Filling with 0xEE first proves that the call writes all 16 bytes, the zero ones included.
    std::memset(map, 0xEE, sizeof map);
    pwml_GetKeys(map);
    uint8_t want[16] = {};
    for (auto [index, bits] : c.bytes) want[index] = bits;
    EXPECT_EQ(std::memcmp(map, want, 16), 0) << c.modifiers;
  }
}

TEST_F(EventManager, MouseAndButton) {
  input_.SetCursor(120, -40);
  Point pt{};
  pwml_GetMouse(&pt);
  EXPECT_EQ(pt.h, 120);
  EXPECT_EQ(pt.v, -40);

  struct Case {
    bool swapped;
    int button;
    bool down;
  } cases[] = {{false, VK_LBUTTON, true},
               {false, VK_RBUTTON, false},
               {true, VK_RBUTTON, true},
               {true, VK_LBUTTON, false}};
  // What counts is the primary button: the left one normally, the right one while the buttons are
  // swapped. Releasing everything first keeps one row's press out of the next.
  for (const Case& c : cases) {
    input_.ReleaseAll();
    input_.SetButtonsSwapped(c.swapped);
    input_.Press(c.button);
    EXPECT_EQ(bool(pwml_StillDown()), c.down) << c.swapped << " " << c.button;
  }
  input_.ReleaseAll();
  EXPECT_FALSE(pwml_StillDown());
}

// The message reaches the window procedure during the call even with both arguments 0, so flushing
// means delivering here, not discarding.
TEST_F(EventManager, FlushEventsRunsWhatWaits) {
  ASSERT_TRUE(PostMessage(window_, WM_USER + 4, 0, 0));
  pwml_FlushEvents(0, 0);
  EXPECT_EQ(delivered_, std::vector<UINT>{WM_USER + 4});
  EXPECT_EQ(PendingMessageCount(), 0u);
}

TEST_F(EventManager, TicksAndCaretTime) {
  EXPECT_EQ(pwml_TickCount(), 7000u);
  clock_.Advance(1000);
  EXPECT_EQ(pwml_TickCount(), 8000u) << "milliseconds, not sixtieths";
  EXPECT_EQ(pwml_LMGetTicks(), 8000u);
  clock_.SetCaretBlinkTime(530);
  EXPECT_EQ(pwml_GetCaretTime(), 530u);
}

// The result is the Unix time plus 2084184000, kept to 32 bits. In the last row 0x100000010 loses
// its upper half and leaves 16, so 2084184016 is expected.
TEST_F(EventManager, DateTimeCountsFromTheLibraryEpoch) {
  clock_.SetTicks(0);
  struct Case {
    int64_t unix;
    uint32_t secs;
  } cases[] = {
      {0, 2084184000u},
      {1767225600, uint32_t(1767225600u + 2084184000u)},  // wraps past 2^32
      {int64_t(0x1'0000'0010), 0x10u + 2084184000u},      // only the low 32 bits
  };
  for (const Case& c : cases) {
    clock_.SetUnixSeconds(c.unix);
    uint32_t secs = 0;
    pwml_GetDateTime(&secs);
    EXPECT_EQ(secs, c.secs) << c.unix;
  }
  // A null pointer has to be accepted; getting past this call is the check.
  pwml_GetDateTime(nullptr);
}

TEST(OSUtilities, DateTimeOfTheSystemClock) {
  uint32_t secs = 0;
  // The same clock as the call: time() reads a coarser clock that can lag a second boundary.
  const uint32_t before = uint32_t(QDateTime::currentSecsSinceEpoch());
  pwml_GetDateTime(&secs);
  const uint32_t after = uint32_t(QDateTime::currentSecsSinceEpoch());
  // Unsigned subtraction undoes the added offset even if the sum wrapped, and the two readings
  // bracket the call.
  EXPECT_GE(secs - 2084184000u, before);
  EXPECT_LE(secs - 2084184000u, after);
}

TEST(OSUtilities, RandomNumbersStayInTheRuntimeRange) {
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    const int16_t r = pwml_Random();
    ASSERT_GE(r, 0);
    ASSERT_LE(r, 32767);
    const int32_t s = pwml_GetCTSeed();
    ASSERT_GE(s, 0);
    ASSERT_LE(s, 32767);
    seen.insert(r);
  }
  // 2000 even draws from 32768 values give about 1940 distinct ones, so 1500 leaves room for
  // chance and still catches a short cycle.
  EXPECT_GT(seen.size(), 1500u) << "not a constant";
}

// Output arguments are preset, so the checks cover both the answer and that nothing was written.
// The calls without a result only have to return.
TEST(OSUtilities, WhatIsNotEmulated) {
  int32_t response = 1234;
  EXPECT_EQ(pwml_Gestalt(0x73797376, &response), -4);
  EXPECT_EQ(response, 1234);
  const unsigned char vol[] = {3, 'V', 'o', 'l'};
  EXPECT_EQ(pwml_FlushVol(vol, 0), -4);
  EXPECT_EQ(pwml_MacGetCursor(1), nullptr);
  pwml_MacSetCursor(nullptr);
  pwml_Debugger();
  pwml_DebugStr(vol);

  EventRecord event{};
  event.what = 77;
  EXPECT_FALSE(pwml_WaitNextEvent(everyEvent, &event, 10, nullptr));
  EXPECT_EQ(event.what, 77) << "the record is not touched";
}

TEST(OSUtilities, BeepAndCursor) {
  pwui::RecordingSink sink;
  pwml_SysBeep(10);
  ASSERT_EQ(sink.sounds.size(), 1u);
  EXPECT_EQ(sink.sounds[0].beepType, MB_OK) << "the default beep, whatever the duration";
  EXPECT_TRUE(sink.sounds[0].wave.isEmpty());

  // The count is read after hiding, so the show is measured as a step of one and not against an
  // absolute value that earlier tests could shift.
  pwinput::ShowCursor(false);
  const int hidden = pwinput::CursorDisplayCount();
  pwml_MacShowCursor();
  EXPECT_EQ(pwinput::CursorDisplayCount(), hidden + 1);
}

// Handles and ports are null throughout, so no call may rely on a real print record. Dialogs
// answer false, as if cancelled, and the calls that would hand out an object return null.
TEST(PrintingManager, EveryCallAnswersAtOnce) {
  Handle print = nullptr;
  Rect page{0, 0, 100, 100};
  pwml_PrOpen();
  pwml_PrOpenPage(nullptr, &page);
  pwml_PrClosePage(nullptr);
  pwml_PrCloseDoc(nullptr);
  pwml_PrGeneral(nullptr);
  pwml_PrPicFile(print, nullptr, nullptr, nullptr, nullptr);
  pwml_PrSetError(-1);
  pwml_PrintDefault(print);
  pwml_PrClose();
  EXPECT_FALSE(pwml_PrDlgMain(print, nullptr));
  EXPECT_FALSE(pwml_PrJobDialog(print));
  EXPECT_FALSE(pwml_PrStlDialog(print));
  EXPECT_FALSE(pwml_PrValidate(print));
  EXPECT_EQ(pwml_PrJobInit(print), nullptr);
  EXPECT_EQ(pwml_PrStlInit(print), nullptr);
  EXPECT_EQ(pwml_PrOpenDoc(print, nullptr, nullptr), nullptr);
  EXPECT_EQ(pwml_PrError(), 0) << "PrSetError keeps nothing";
}

}  // namespace

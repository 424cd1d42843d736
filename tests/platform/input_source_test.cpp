/*
 * Tests the polled input state, the mapping from Qt keys to virtual keys, and the cursor's display
 * count. Most tests install a scripted source in place of the real one, so that the Win32-style
 * calls read held keys, button swapping and cursor positions from a script or from direct presses.
 * The Qt tests send real key events instead, and the cursor test watches the application's
 * override cursor.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>

#include "platform/input/cursor.h"
#include "platform/input/input.h"
#include "platform/input/qt_input.h"
#include "platform/win32/messages.h"

namespace {

using namespace pwinput;

class InputSourceTest : public ::testing::Test {
 protected:
  // The installed source is a member of the fixture, so TearDown must take it out again before the
  // fixture is destroyed, or later calls would use a dangling pointer.
  void SetUp() override { InstallSource(&input_); }
  void TearDown() override { InstallSource(nullptr); }
  ScriptedInputSource input_;
};

TEST_F(InputSourceTest, AScriptDrivesAPollingLoopToItsEnd) {
  // Button held for three polls while the cursor moves, then released.
  input_.Play({{POINT{10, 10}, {VK_LBUTTON}, 1},
               {POINT{12, 11}, {VK_LBUTTON}, 1},
               {POINT{15, 13}, {VK_LBUTTON}, 1},
               {POINT{15, 13}, {}, 1}});
  int polls = 0;
  POINT last{};
  // Each PrimaryButtonDown uses up one read of the script and Peek uses none. Three held frames of
  // one read each therefore give three polls, and the fourth call sees the release.
  while (PrimaryButtonDown()) {
    last = input_.Peek().cursor;
    // Keeps a script that never releases the button from hanging the test run.
    if (++polls > 100) break;
  }
  EXPECT_EQ(polls, 3);
  EXPECT_EQ(last.x, 15);
  EXPECT_EQ(last.y, 13);
  EXPECT_TRUE(input_.ScriptDone());
  EXPECT_FALSE(PrimaryButtonDown());  // the last frame stays
}

TEST_F(InputSourceTest, FramesHoldForTheirReads) {
  // The last number of a frame is how many reads it serves: two reads see Shift held, the third
  // moves on to the empty frame, which makes three reads in all.
  input_.Play({{POINT{1, 1}, {VK_SHIFT}, 2}, {POINT{2, 2}, {}, 1}});
  EXPECT_NE(GetAsyncKeyState(VK_SHIFT), 0);
  EXPECT_NE(GetAsyncKeyState(VK_SHIFT), 0);
  EXPECT_EQ(GetAsyncKeyState(VK_SHIFT), 0);
  EXPECT_EQ(input_.Reads(), 3u);
}

TEST_F(InputSourceTest, PrimaryButtonFollowsSwapping) {
  struct Case {
    bool swapped;
    int held;
    bool primary;
    WPARAM flags;
  } cases[] = {{false, VK_LBUTTON, true, MK_LBUTTON},
               {false, VK_RBUTTON, false, MK_RBUTTON},
               {true, VK_RBUTTON, true, MK_LBUTTON},
               {true, VK_LBUTTON, false, MK_RBUTTON}};
  // Held keys are physical and the answers logical: with swapping on, a held right button is the
  // primary one and reports MK_LBUTTON.
  for (const Case& c : cases) {
    input_.ReleaseAll();
    input_.SetButtonsSwapped(c.swapped);
    input_.Press(c.held);
    EXPECT_EQ(PrimaryButtonDown(), c.primary) << c.swapped << " " << c.held;
    EXPECT_EQ(MouseKeyFlags(input_.Peek()), c.flags) << c.swapped << " " << c.held;
  }
}

TEST_F(InputSourceTest, SidedModifierKeysCountForTheGenericOnes) {
  struct Case {
    int pressed;
    int asked;
    bool down;
  } cases[] = {{VK_LSHIFT, VK_SHIFT, true},     {VK_RCONTROL, VK_CONTROL, true},
               {VK_LMENU, VK_MENU, true},       {VK_SHIFT, VK_LSHIFT, false},
               {VK_DECIMAL, VK_DELETE, false},  {VK_DECIMAL, VK_DECIMAL, true}};
  for (const Case& c : cases) {
    // Presses add up, so the key of the previous row has to go first.
    input_.ReleaseAll();
    input_.Press(c.pressed);
    EXPECT_EQ(GetAsyncKeyState(c.asked) != 0, c.down) << c.pressed << " " << c.asked;
  }
}

TEST_F(InputSourceTest, KeyboardStateAndOutOfRangeKeys) {
  input_.Press(VK_CONTROL);
  input_.Press('A');
  input_.Press(300);  // ignored
  BYTE keys[256];
  GetKeyboardState(keys);
  int down = 0;
  // Exactly two entries may be set: pressing the generic Control key must not mark a sided one as
  // well.
  for (BYTE k : keys) down += k == 0x80;
  EXPECT_EQ(down, 2);
  EXPECT_EQ(keys[VK_CONTROL], 0x80);
  EXPECT_EQ(keys['A'], 0x80);
  EXPECT_EQ(GetAsyncKeyState(-1), 0);
  EXPECT_EQ(GetAsyncKeyState(256), 0);
}

TEST(QtKeys, VirtualKeysOfQtKeys) {
  struct Case {
    int key;
    Qt::KeyboardModifiers mods;
    int vk;
  } cases[] = {{Qt::Key_A, Qt::NoModifier, 'A'},
               {Qt::Key_7, Qt::NoModifier, '7'},
               {Qt::Key_7, Qt::KeypadModifier, VK_NUMPAD0 + 7},
               {Qt::Key_Period, Qt::KeypadModifier, VK_DECIMAL},
               {Qt::Key_Period, Qt::NoModifier, 0},
               {Qt::Key_F5, Qt::NoModifier, VK_F1 + 4},
               {Qt::Key_Shift, Qt::ShiftModifier, VK_SHIFT},
               {Qt::Key_Escape, Qt::NoModifier, VK_ESCAPE},
               {Qt::Key_Left, Qt::NoModifier, VK_LEFT}};
  // The keypad modifier decides between keys with the same Qt code: 7 becomes VK_NUMPAD0 + 7 with
  // it and '7' without. A plain period has no mapping here and gives 0.
  for (const Case& c : cases) {
    QKeyEvent e(QEvent::KeyPress, c.key, c.mods);
    EXPECT_EQ(VirtualKeyFromQt(e), c.vk) << c.key;
  }
}

TEST(QtInput, KeyEventsOfTheApplicationSetKeyStates) {
  QtInputSource& qt = QtSource();
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Period, Qt::KeypadModifier);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Period, Qt::KeypadModifier);
  // A bare object that handles no keys is enough as the target, since the source must notice the
  // event on its way through the application.
  QObject target;
  QCoreApplication::sendEvent(&target, &press);
  EXPECT_TRUE(IsDown(qt.Peek(), VK_DECIMAL));
  QCoreApplication::sendEvent(&target, &release);
  EXPECT_FALSE(IsDown(qt.Peek(), VK_DECIMAL));
}

}  // namespace

namespace {

TEST(Cursor, TheDisplayCountHidesBelowZero) {
  const int start = pwinput::CursorDisplayCount();
  // The numbers below are absolute, so the count has to start at 0; the calls are balanced and
  // leave it there.
  ASSERT_EQ(start, 0);
  EXPECT_EQ(pwinput::ShowCursor(true), 1);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(pwinput::ShowCursor(false), 0);
  EXPECT_EQ(pwinput::ShowCursor(false), -1);
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BlankCursor);
  // Hiding nests: from -2 it takes two shows to get back to 0, and the blank cursor stays at -1.
  EXPECT_EQ(pwinput::ShowCursor(false), -2);
  EXPECT_EQ(pwinput::ShowCursor(true), -1);
  EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(pwinput::ShowCursor(true), 0);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

}  // namespace

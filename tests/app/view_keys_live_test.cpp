// The document view's keys typed into a page window opened from a file: the tool letters post
// their commands to the view, Ctrl and Alt keep them from doing so, and the navigation keys step
// and scroll through the canvases.
#include <gtest/gtest.h>

#include <vector>

#include <QTest>

#include "core/pwmessages.h"
#include "platform/messages/queue.h"
#include "platform/mfc/cmd_target.h"
#include "platform/win32/messages.h"
#include "tests/app/live_page_fixture.h"
#include "core/view_messages.h"

namespace pwframetest {
namespace {

class ViewKeysLiveTest : public LivePageTest {
 protected:
  // Types the key into the page window and runs what it posts, except the commands the view
  // posts itself, which come back in order.
  std::vector<UINT> Type(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(Wnd()->GetWidget(), key, modifiers);
    std::vector<UINT> commands;
    MSG msg{};
    for (int i = 0; i < 1000 && pwmessages::PeekMessage(&msg, 0, 0, 0, PM_REMOVE); ++i) {
      if (msg.hwnd == view_->m_hWnd && msg.message == WM_COMMAND) commands.push_back(UINT(LOWORD(msg.wParam)));
      else pwmessages::DispatchMessage(&msg);
    }
    return commands;
  }
};

TEST_F(ViewKeysLiveTest, ToolLettersPostTheirCommands) {
  ASSERT_TRUE(OpenSample({}));
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    std::vector<UINT> posted;
  } rows[] = {
      {Qt::Key_A, Qt::NoModifier, {2106}}, {Qt::Key_B, Qt::NoModifier, {2112}}, {Qt::Key_C, Qt::NoModifier, {2116}},
      {Qt::Key_D, Qt::NoModifier, {2091}}, {Qt::Key_E, Qt::NoModifier, {2129}}, {Qt::Key_F, Qt::NoModifier, {2117}},
      {Qt::Key_I, Qt::NoModifier, {2126}}, {Qt::Key_K, Qt::NoModifier, {2088}}, {Qt::Key_L, Qt::NoModifier, {2111}},
      {Qt::Key_N, Qt::NoModifier, {2090}}, {Qt::Key_O, Qt::NoModifier, {2121}}, {Qt::Key_P, Qt::NoModifier, {2125}},
      {Qt::Key_R, Qt::NoModifier, {2120}}, {Qt::Key_S, Qt::NoModifier, {3627}}, {Qt::Key_T, Qt::NoModifier, {2105}},
      {Qt::Key_Z, Qt::NoModifier, {2104}},
      // Letters without a tool, and the held modifiers, post nothing.
      {Qt::Key_G, Qt::NoModifier, {}}, {Qt::Key_A, Qt::ControlModifier, {}}, {Qt::Key_A, Qt::AltModifier, {}},
      // Keypad 1 (0x61) is 'a'.
      {Qt::Key_1, Qt::KeypadModifier, {2106}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(QKeySequence(int(row.key) | int(row.modifiers)).toString().toStdString());
    EXPECT_EQ(Type(row.key, row.modifiers), row.posted);
  }
  // F1 (0x70) is 'p' once it reaches the view; typed, the frame's help key takes it first.
  pwmessages::SendMessage(view_->m_hWnd, WM_KEYDOWN, 0x70, 1);
  MSG msg{};
  ASSERT_TRUE(pwmessages::PeekMessage(&msg, view_->m_hWnd, WM_COMMAND, WM_COMMAND, PM_REMOVE));
  EXPECT_EQ(msg.wParam, WPARAM(2125));
}

TEST_F(ViewKeysLiveTest, ControlEndShowsTheLastCanvasBottomEndOnlyScrolls) {
  pwtest::SampleOptions options;
  options.rectanglePage = true;
  ASSERT_TRUE(OpenSample(options));
  ASSERT_EQ(view_->GetCanvasCount(), 2);
  ASSERT_EQ(view_->GetCurrentCanvasIndex(), 0);
  Type(Qt::Key_End);
  EXPECT_EQ(view_->GetCurrentCanvasIndex(), 0);
  EXPECT_EQ(view_->GetScrollPos().y, view_->GetCanvasBottomScroll(0));
  Type(Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(view_->GetCurrentCanvasIndex(), 0);
  Type(Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(view_->GetCurrentCanvasIndex(), 1);
  EXPECT_EQ(view_->GetScrollPos().y, view_->GetCanvasBottomScroll(1));
  // Ctrl+Page Up and Down step through the canvases.
  Type(Qt::Key_PageUp, Qt::ControlModifier);
  EXPECT_EQ(view_->GetCurrentCanvasIndex(), 0);
  Type(Qt::Key_PageDown, Qt::ControlModifier);
  EXPECT_EQ(view_->GetCurrentCanvasIndex(), 1);
}

TEST_F(ViewKeysLiveTest, NextAndPreviousCanvasCommands) {
  pwtest::SampleOptions options;
  options.rectanglePage = true;
  ASSERT_TRUE(OpenSample(options));
  struct Probe : CCmdUI {
    BOOL on = FALSE;
    void Enable(BOOL enable) override {
      on = enable;
      CCmdUI::Enable(enable);
    }
  };
  auto enabled = [&](UINT id) {
    Probe state;
    state.m_nID = id;
    state.DoUpdate(view_, TRUE);
    return state.on;
  };
  EXPECT_TRUE(enabled(32884));
  EXPECT_FALSE(enabled(32885));
  EXPECT_TRUE(view_->OnCmdMsg(32884, CN_COMMAND, nullptr, nullptr));
  EXPECT_EQ(view_->GetCurrentCanvasIndex(), 1);
  EXPECT_FALSE(enabled(32884));
  EXPECT_TRUE(enabled(32885));
  EXPECT_TRUE(view_->OnCmdMsg(32885, CN_COMMAND, nullptr, nullptr));
  EXPECT_EQ(view_->GetCurrentCanvasIndex(), 0);
}

}  // namespace
}  // namespace pwframetest

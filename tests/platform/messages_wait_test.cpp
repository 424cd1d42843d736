// The wait of a modal loop that takes the queue itself: Qt's events run, posted messages stay
// queued for the loop, and the main loop delivers what the loop left once it is over.
#include <gtest/gtest.h>

#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include "platform/messages/dispatch.h"
#include "platform/messages/queue.h"
#include "platform/messages/window.h"

namespace {

using namespace pwmessages;

class WaitWithoutDispatch : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetThreadQueue();
    WindowSpec spec;
    spec.proc = [this](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
      if (m == WM_USER) got_.push_back(int(w));
      return DefWindowProc(h, m, w, l);
    };
    window_ = CreateNativeWindow(spec);
  }
  void TearDown() override {
    DestroyWindow(window_);
    ResetThreadQueue();
  }
  HWND window_ = 0;
  std::vector<int> got_;
};

TEST_F(WaitWithoutDispatch, AMessagePostedByAnEventEndsTheWaitAndStaysQueued) {
  QTimer::singleShot(5, [this] { PostMessage(window_, WM_USER, 7, 0); });
  QElapsedTimer clock;
  clock.start();
  while (!MessageWaiting(0, WM_USER, WM_USER) && clock.elapsed() < 10000) WaitEventsWithoutDispatch(60000);
  EXPECT_LT(clock.elapsed(), 10000) << "the post woke the wait";
  EXPECT_TRUE(got_.empty()) << "nothing is dispatched while the loop waits";
  QCoreApplication::processEvents();  // the main loop again
  EXPECT_EQ(got_, std::vector<int>{7});
}

TEST_F(WaitWithoutDispatch, WithoutEventsItReturnsAfterTheLongestWait) {
  QElapsedTimer clock;
  clock.start();
  WaitEventsWithoutDispatch(30);
  EXPECT_LT(clock.elapsed(), 10000) << "the wait has an end of its own";
  // A message already waiting is left alone and the wait still runs Qt's events.
  PostMessage(window_, WM_USER, 1, 0);
  WaitEventsWithoutDispatch(30);
  EXPECT_TRUE(got_.empty());
  EXPECT_TRUE(MessageWaiting(0, WM_USER, WM_USER));
}

}  // namespace

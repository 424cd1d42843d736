/*
 * Runs a thread's message queue through posting, sending, peeking, filtering, merging and
 * dispatching, with a scripted cursor and clock so that positions and times are exact. Messages go
 * in by PostMessage or PostInputMessage and come out either through PeekMessage into a local MSG
 * or through DispatchWaiting into a window procedure. Windows from Recorder() append what they
 * receive to got_, and Codes() reduces that to message codes in order of arrival. An empty got_
 * therefore shows that nothing was dispatched yet. The queue outlives a single test, so the
 * fixture resets it on both sides of each one.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QTimer>

#include "platform/clock/clock.h"
#include "platform/input/input.h"
#include "platform/messages/dispatch.h"
#include "platform/messages/queue.h"
#include "platform/messages/window.h"

namespace {

using namespace pwmessages;

// Filled by brace initialization in the recorder's procedure, so the field order must stay that of
// the procedure's arguments.
struct Received {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

class MessageQueue : public ::testing::Test {
 protected:
  void SetUp() override {
    pwinput::InstallSource(&input_);
    pwclock::InstallClock(&clock_);
    ResetThreadQueue();
  }
  void TearDown() override {
    // The windows go first, since their procedures hold this fixture's address. The input source
    // and the clock are members too, so they are uninstalled before the fixture dies. A test may
    // destroy a window itself: a second DestroyWindow only returns false.
    for (HWND h : windows_) DestroyWindow(h);
    ResetThreadQueue();
    pwinput::InstallSource(nullptr);
    pwclock::InstallClock(nullptr);
  }

  // A visible-less window that records what reaches its procedure (WM_PAINT validates).
  HWND Recorder(int width = 100, int height = 80, DWORD style = 0) {
    WindowSpec spec;
    spec.className = "Recorder";
    spec.width = width;
    spec.height = height;
    spec.style = style;
    spec.proc = [this](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
      // Creation and destruction messages are left out so that got_ starts empty and tests can
      // compare it with exactly what they posted or sent.
      if (m != WM_CREATE && m != WM_DESTROY && m != WM_NCDESTROY) got_.push_back({h, m, w, l});
      return DefWindowProc(h, m, w, l);
    };
    HWND h = CreateNativeWindow(spec);
    windows_.push_back(h);
    return h;
  }

  std::vector<UINT> Codes() const {
    std::vector<UINT> out;
    for (const Received& r : got_) out.push_back(r.message);
    return out;
  }

  pwinput::ScriptedInputSource input_;
  // The starting tick count, 5000, is what input messages carry as their time until a test calls
  // SetTicks.
  pwclock::ScriptedClock clock_{5000};
  std::vector<Received> got_;
  std::vector<HWND> windows_;
};

TEST_F(MessageQueue, PostedMessageArrivesAfterALaterSend) {
  HWND w = Recorder();
  ASSERT_TRUE(PostMessage(w, WM_USER + 1, 11, 12));
  // A send calls the procedure directly and hands back its result, here the 0 of DefWindowProc,
  // while the earlier post still waits.
  EXPECT_EQ(SendMessage(w, WM_USER + 2, 21, 22), 0);
  ASSERT_EQ(Codes(), (std::vector<UINT>{WM_USER + 2}));  // the send ran at once
  DispatchWaiting();
  ASSERT_EQ(Codes(), (std::vector<UINT>{WM_USER + 2, WM_USER + 1}));
  EXPECT_EQ(got_[1].wParam, 11u);
  EXPECT_EQ(got_[1].lParam, 12);
  EXPECT_EQ(PendingMessageCount(), 0u);
}

TEST_F(MessageQueue, PeekFindsAWaitingMouseDownWithoutDispatchingIt) {
  HWND w = Recorder();
  // The key is queued ahead of the button, so the peek below must look past a message outside its
  // range instead of testing just the head of the queue.
  PostInputMessage(w, WM_KEYDOWN, 'A', 0, POINT{1, 2});
  PostInputMessage(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 6), POINT{305, 406});

  MSG m{};
  ASSERT_TRUE(PeekMessage(&m, 0, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_NOREMOVE));
  EXPECT_EQ(m.hwnd, w);
  EXPECT_EQ(m.pt.x, 305);
  EXPECT_EQ(m.pt.y, 406);
  EXPECT_EQ(m.time, 5000u);
  EXPECT_TRUE(got_.empty());
  EXPECT_EQ(PendingMessageCount(), 2u);
  EXPECT_FALSE(MessageWaiting(0, WM_LBUTTONUP, WM_LBUTTONUP));

  // Taking the masked input out dispatches nothing and leaves the rest.
  EXPECT_EQ(DiscardMessages(0, WM_MOUSEFIRST, WM_MOUSELAST), 1u);
  EXPECT_FALSE(MessageWaiting(0, WM_LBUTTONDOWN, WM_LBUTTONDOWN));
  EXPECT_TRUE(MessageWaiting(0, WM_KEYDOWN, WM_KEYDOWN));
  EXPECT_TRUE(got_.empty());
  DispatchWaiting();
  EXPECT_EQ(Codes(), (std::vector<UINT>{WM_KEYDOWN}));
}

TEST_F(MessageQueue, PeekWithRemoveTakesTheMessageAndRecordsItsPosition) {
  HWND w = Recorder();
  PostInputMessage(w, WM_RBUTTONDOWN, 0, 0, POINT{7, 8});
  MSG m{};
  ASSERT_TRUE(PeekMessage(&m, w, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_RBUTTONDOWN);
  EXPECT_EQ(GetMessagePos().x, 7);
  EXPECT_EQ(GetMessageTime(), 5000u);
  EXPECT_FALSE(PeekMessage(&m, w, 0, 0, PM_REMOVE));
  EXPECT_TRUE(got_.empty());
  // Removal and dispatch are separate steps: the copy in m still reaches the procedure although
  // the queue no longer holds it.
  EXPECT_EQ(DispatchMessage(&m), 0);
  EXPECT_EQ(Codes(), (std::vector<UINT>{WM_RBUTTONDOWN}));
}

TEST_F(MessageQueue, PostToAWindowThatIsGone) {
  HWND w = Recorder();
  PostMessage(w, WM_USER, 0, 0);
  DestroyWindow(w);
  EXPECT_FALSE(IsWindow(w));
  EXPECT_FALSE(PostMessage(w, WM_USER, 0, 0));
  EXPECT_FALSE(MessageWaiting(0, 0, 0));  // the queued one is dropped when reached
  DispatchWaiting();
  EXPECT_TRUE(got_.empty());
  // A send to a dead handle answers 0 and calls no procedure.
  EXPECT_EQ(SendMessage(w, WM_USER, 0, 0), 0);
}

TEST_F(MessageQueue, FiltersByWindowAndByThreadMessages) {
  HWND a = Recorder();
  HWND b = Recorder();
  PostMessage(a, WM_USER + 1, 0, 0);
  PostMessage(0, WM_USER + 2, 0, 0);
  PostMessage(b, WM_USER + 3, 0, 0);
  struct Case {
    HWND filter;
    UINT expected;
  } cases[] = {{0, WM_USER + 1}, {b, WM_USER + 3}, {kThreadMessagesOnly, WM_USER + 2}};
  // Peeking without removal leaves the same three messages for each case. Filter 0 accepts the
  // first one posted, b skips two to reach its own, and kThreadMessagesOnly finds the one posted
  // to no window.
  for (const Case& c : cases) {
    MSG m{};
    ASSERT_TRUE(PeekMessage(&m, c.filter, 0, 0, PM_NOREMOVE)) << c.filter;
    EXPECT_EQ(m.message, c.expected) << c.filter;
  }
  DispatchWaiting();  // the thread message goes nowhere
  EXPECT_EQ(Codes(), (std::vector<UINT>{WM_USER + 1, WM_USER + 3}));
}

TEST_F(MessageQueue, PostedThenQuitThenPaintThenTimer) {
  HWND w = Recorder(50, 50, WS_VISIBLE);  // made visible, so its whole client area awaits paint
  // Posted first but expected last: a WM_TIMER yields to ordinary messages, to the quit and to
  // painting, whatever the posting order.
  PostMessage(w, WM_TIMER, 9, 0);
  PostMessage(w, WM_USER, 0, 0);
  PostQuitMessage(3);
  std::vector<UINT> order;
  MSG m{};
  while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) {
    order.push_back(m.message);
    // WM_PAINT stands for a pending update region and is not used up by PM_REMOVE. Without
    // validation it would come back on each peek and the timer message would never be reached.
    if (m.message == WM_PAINT) ValidateRect(w, nullptr);
    if (order.size() > 10) break;
  }
  EXPECT_EQ(order, (std::vector<UINT>{WM_USER, WM_QUIT, WM_PAINT, WM_TIMER}));
}

TEST_F(MessageQueue, PaintWaitsUntilTheWindowIsValidated) {
  HWND w = Recorder(40, 30, WS_VISIBLE);
  // A window created visible already awaits a full paint, so that is cleared before the test makes
  // its own 10 by 10 update area.
  ValidateRect(w, nullptr);
  EXPECT_FALSE(MessageWaiting(0, WM_PAINT, WM_PAINT));
  RECT r{10, 10, 20, 20};
  InvalidateRect(w, &r, false);
  MSG m{};
  ASSERT_TRUE(PeekMessage(&m, 0, WM_PAINT, WM_PAINT, PM_REMOVE));
  EXPECT_EQ(m.hwnd, w);
  EXPECT_TRUE(MessageWaiting(0, WM_PAINT, WM_PAINT));  // PM_REMOVE does not take it
  DispatchMessage(&m);                                  // DefWindowProc validates
  EXPECT_FALSE(MessageWaiting(0, WM_PAINT, WM_PAINT));
  EXPECT_EQ(Codes(), (std::vector<UINT>{WM_PAINT}));
}

TEST_F(MessageQueue, AProcedureThatNeverValidatesDoesNotHangTheYield) {
  WindowSpec spec;
  spec.width = 10;
  spec.height = 10;
  int paints = 0;
  spec.proc = [&](HWND, UINT m, WPARAM, LPARAM) -> LRESULT {
    if (m == WM_PAINT) ++paints;
    return 0;
  };
  HWND w = CreateNativeWindow(spec);
  windows_.push_back(w);
  DispatchWaiting();
  // The procedure neither validates nor calls DefWindowProc, yet the yield ends after one paint
  // and leaves the update region empty.
  EXPECT_EQ(paints, 1);
  EXPECT_TRUE(UpdateRegion(w).isEmpty());
}

TEST_F(MessageQueue, QuitStaysQueuedForTheMainLoop) {
  HWND w = Recorder();
  PostMessage(w, WM_USER, 0, 0);
  PostQuitMessage(0);
  PostMessage(w, WM_USER + 1, 0, 0);
  DispatchWaiting();
  // Both user messages arrive, including the one posted after the quit: dispatching passes over
  // WM_QUIT and leaves it in place.
  EXPECT_EQ(Codes(), (std::vector<UINT>{WM_USER, WM_USER + 1}));
  MSG m{};
  EXPECT_FALSE(PeekMessage(&m, w, 0, 0, PM_NOREMOVE));  // it belongs to no window
  ASSERT_TRUE(PeekMessage(&m, 0, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(m.message, WM_QUIT);
  ASSERT_TRUE(PeekMessage(&m, kThreadMessagesOnly, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_QUIT);
  EXPECT_FALSE(MessageWaiting(0, 0, 0));
}

TEST_F(MessageQueue, MouseMovesMergeAtTheEndOfTheQueue) {
  HWND w = Recorder();
  PostInputMessage(w, WM_MOUSEMOVE, 0, MAKELPARAM(1, 1), POINT{1, 1});
  PostInputMessage(w, WM_MOUSEMOVE, 0, MAKELPARAM(2, 2), POINT{2, 2});
  PostInputMessage(w, WM_LBUTTONDOWN, 0, MAKELPARAM(2, 2), POINT{2, 2});
  PostInputMessage(w, WM_MOUSEMOVE, 0, MAKELPARAM(3, 3), POINT{3, 3});
  // Four posts leave three messages. The move to (2, 2) replaces the one to (1, 1) at the end of
  // the queue, but the press then separates it from the move to (3, 3), which stays on its own and
  // keeps the order around the click.
  EXPECT_EQ(PendingMessageCount(), 3u);
  DispatchWaiting();
  ASSERT_EQ(Codes(), (std::vector<UINT>{WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_MOUSEMOVE}));
  EXPECT_EQ(GET_X_LPARAM(got_[0].lParam), 2);
}

TEST_F(MessageQueue, QtDeliversPostedMessagesUnlessATrackingLoopPolls) {
  HWND w = Recorder();
  PostMessage(w, WM_USER, 0, 0);
  RunEventsWithoutDispatch();  // a tracking loop letting events run
  EXPECT_TRUE(got_.empty());
  EXPECT_TRUE(MessageWaiting(0, WM_USER, WM_USER));
  QCoreApplication::processEvents();  // the main loop
  EXPECT_EQ(Codes(), (std::vector<UINT>{WM_USER}));
}

// What asks to run while a poll holds the messages runs after the poll, from the main loop, in
// the order asked, and after the messages that waited; asked again inside a later poll, it waits
// for that one too. Outside a poll it runs at once.
TEST_F(MessageQueue, WorkAskedDuringAPollRunsOnceTheHoldEnds) {
  HWND w = Recorder();
  std::vector<std::string> ran;
  RunWhenDispatching([&] { ran.push_back(DispatchHeld() ? "held now" : "now"); });
  EXPECT_EQ(ran, (std::vector<std::string>{"now"}));
  ran.clear();
  PostMessage(w, WM_USER, 0, 0);
  // The zero timer fires while the poll below runs events, which places these requests inside the
  // hold.
  QTimer::singleShot(0, [&] {
    PostMessage(w, WM_USER + 1, 0, 0);
    // The name is captured by value because the work runs long after the loop variable is gone;
    // ran and got_ outlive it and are captured by reference.
    for (const char* name : {"first", "second"})
      RunWhenDispatching([&, name] { ran.push_back(std::string(name) + (DispatchHeld() ? " held" : "") +
                                                   " after " + std::to_string(got_.size())); });
  });
  RunEventsWithoutDispatch();
  EXPECT_FALSE(DispatchHeld());
  EXPECT_TRUE(ran.empty()) << "nothing runs inside the poll nor as it ends";
  // The next poll comes before the main loop: the work waits for it as well.
  RunEventsWithoutDispatch();
  EXPECT_TRUE(ran.empty());
  // Several passes leave room for the work to be delivered in a later pass than the messages. The
  // "after 2" in the result is the size of got_ when the work ran, so both messages came first.
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(Codes(), (std::vector<UINT>{WM_USER, WM_USER + 1}));
  EXPECT_EQ(ran, (std::vector<std::string>{"first after 2", "second after 2"}));
}

TEST_F(MessageQueue, PostedMessageCarriesTheCursorAndTicksOfThePost) {
  HWND w = Recorder();
  input_.SetCursor(70, 80);
  clock_.SetTicks(1234);
  PostMessage(w, WM_USER, 0, 0);
  MSG m{};
  ASSERT_TRUE(PeekMessage(&m, 0, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.pt.x, 70);
  EXPECT_EQ(m.pt.y, 80);
  EXPECT_EQ(m.time, 1234u);
  EXPECT_EQ(input_.Reads(), 0u);  // posting does not count as a poll
}

TEST_F(MessageQueue, AWorkerThreadPostsToAWindowOfTheMainThread) {
  HWND w = Recorder();
  std::thread worker([w] {
    for (int i = 0; i < 100; ++i) PostMessage(w, WM_USER, WPARAM(i), 0);
    PostMessage(0, WM_USER + 1, 0, 0);  // its own queue, not the window's
  });
  worker.join();
  // The count is 100 and not 101 because the worker's message to no window went to the worker's
  // own queue. Joining first guarantees that all the posts have happened.
  EXPECT_EQ(PendingMessageCount(), 100u);
  DispatchWaiting();
  ASSERT_EQ(got_.size(), 100u);
  // Each wParam equals its index, so posts from another thread keep their order.
  for (size_t i = 0; i < got_.size(); ++i) EXPECT_EQ(got_[i].wParam, i);
}

}  // namespace

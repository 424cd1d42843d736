/*
 * Exercises hooks that put themselves in front of a window's procedure, and the frame geometry
 * built on them. HookTo with a window puts a hook at the head of that window's chain and HookTo(0)
 * takes it out; messages run from the newest hook through the older ones to the window's own
 * procedure. The fixture sends a private probe and compares the trail of names it leaves behind.
 * Later tests hook the window of a real edit field, then check how edge hits become corners and
 * how a dragged frame is tracked.
 */
#include "ui/controls/subclass_wnd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QLineEdit>
#include <QTest>

#include "platform/messages/control_window.h"
#include "platform/messages/current_message.h"
#include "platform/messages/window.h"

namespace pwtest {
namespace {

// Numbers from WM_APP upwards are free for private use, so default handling attaches no meaning to
// these two.
constexpr UINT kProbe = WM_APP + 1;
constexpr UINT kNested = WM_APP + 2;

// Who saw a message, in order: hooks by their name, the window's own procedure as "own".
using Trail = std::vector<std::string>;

// The name is written before the message is passed on, so the trail lists the hooks in the order
// they were reached. WM_NCDESTROY is noted too, which lets a test prove that a hook was not called
// for it.
class NamedHook : public CSubclassWnd2 {
 public:
  NamedHook(std::string name, Trail* trail) : name_(std::move(name)), trail_(trail) {}
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == kProbe || message == WM_NCDESTROY) trail_->push_back(name_);
    return CSubclassWnd2::HandleMessage(message, wParam, lParam);
  }

 private:
  std::string name_;
  // Not owned: the trail has to outlive the hook. The fixture ensures this by declaring trail_
  // before the hooks.
  Trail* trail_;
};

class SubclassHookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pwmessages::WindowSpec spec;
    spec.proc = [this](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
      if (message == kProbe || message == WM_NCDESTROY) trail_.push_back("own");
      // An answer unlike the usual 0 shows that the window's result comes back through the chain
      // unchanged.
      if (message == kProbe) return 7;
      return pwmessages::DefWindowProc(hwnd, message, wParam, lParam);
    };
    hwnd_ = pwmessages::CreateNativeWindow(spec);
    ASSERT_NE(hwnd_, 0u);
  }
  void TearDown() override {
    // Hooks come off while the window still exists; HookTo(0) on a hook that is already off is
    // harmless, so tests may remove theirs earlier.
    for (NamedHook* h : {&a_, &b_, &c_}) h->HookTo(0);
    pwmessages::DestroyWindow(hwnd_);
  }
  Trail Probe() {
    // Clearing first makes each call report its own message alone. SendMessage returns after the
    // message is handled, so the trail is complete when it is read.
    trail_.clear();
    EXPECT_EQ(pwmessages::SendMessage(hwnd_, kProbe, 0, 0), 7);
    return trail_;
  }
  bool ProcIsHooked() {
    // Put the procedure straight back after looking at it.
    pwmessages::WindowProc proc = pwmessages::SetWindowProc(hwnd_, nullptr);
    const bool hooked = IsSubclassWndProc(proc);
    pwmessages::SetWindowProc(hwnd_, proc);
    return hooked;
  }

  Trail trail_;
  HWND hwnd_ = 0;
  NamedHook a_{"A", &trail_}, b_{"B", &trail_}, c_{"C", &trail_};
};

TEST_F(SubclassHookTest, TheNewestHookSeesAMessageFirstAndTheWindowLast) {
  a_.HookTo(hwnd_);
  b_.HookTo(hwnd_);
  EXPECT_EQ(Probe(), (Trail{"B", "A", "own"}));
  // The map leads to the newest hook, and NextHook steps from there to the older one.
  EXPECT_EQ(TheHookMap().FindFirstHook(hwnd_), &b_);
  EXPECT_EQ(b_.NextHook(), &a_);
  EXPECT_TRUE(ProcIsHooked());
}

TEST_F(SubclassHookTest, RemovingAHookKeepsTheRestOfTheChain) {
  struct Case {
    const char* name;
    int hooks;        // A, B, C installed in that order, so many of them
    char removed;     // 'A', 'B' or 'C'
    Trail after;
    bool stillHooked;  // the window's procedure is still the hooks'
  };
  const Case cases[] = {
      {"oldest of two", 2, 'A', {"B", "own"}, true},
      {"newest of two", 2, 'B', {"A", "own"}, true},
      {"middle of three", 3, 'B', {"C", "A", "own"}, true},
      {"the only one", 1, 'A', {"own"}, false},
  };
  NamedHook* hooks[] = {&a_, &b_, &c_};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int i = 0; i < c.hooks; ++i) hooks[i]->HookTo(hwnd_);
    // The letter becomes an index: 'B' - 'A' is 1, which is b_. In the row with three hooks, C
    // must then be joined to A, giving the trail C, A, own.
    NamedHook* removed = hooks[c.removed - 'A'];
    EXPECT_TRUE(removed->HookTo(0));
    EXPECT_FALSE(removed->IsHooked());
    EXPECT_EQ(Probe(), c.after);
    EXPECT_EQ(ProcIsHooked(), c.stillHooked);
    EXPECT_EQ(TheHookMap().FindFirstHook(hwnd_) != nullptr, c.stillHooked);
    // Every hook comes off before the next row, which installs its own from the start; the bare
    // trail confirms that nothing is left over.
    for (NamedHook* h : hooks) h->HookTo(0);
    EXPECT_EQ(Probe(), Trail{"own"});
    EXPECT_FALSE(ProcIsHooked());
  }
}

TEST_F(SubclassHookTest, NcDestroyTakesEveryHookOffBeforeTheWindowSeesIt) {
  a_.HookTo(hwnd_);
  b_.HookTo(hwnd_);
  trail_.clear();
  ASSERT_TRUE(pwmessages::DestroyWindow(hwnd_));
  // NamedHook would have noted WM_NCDESTROY had it been called, so a trail of "own" alone means
  // the chain was gone by then.
  EXPECT_EQ(trail_, Trail{"own"});
  EXPECT_FALSE(a_.IsHooked());
  EXPECT_FALSE(b_.IsHooked());
  EXPECT_EQ(TheHookMap().FindFirstHook(hwnd_), nullptr);
  // Taking them off again does nothing, and they may serve another window.
  EXPECT_TRUE(a_.HookTo(0));
  EXPECT_TRUE(b_.HookTo(0));
  // Makes a second window in hwnd_, which TearDown destroys in place of the first.
  SetUp();
  a_.HookTo(hwnd_);
  EXPECT_EQ(Probe(), (Trail{"A", "own"}));
}

// Sends itself another message in the middle of its own, then passes the first on.
class NestingHook : public CSubclassWnd2 {
 public:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == kProbe) {
      // The nested message passes through this same hook with the parameters 5 and 6. CallDefault
      // takes no arguments, so it depends on the outer message being the current one again by the
      // time it runs.
      pwmessages::SendMessage(HookedWindow(), kNested, 5, 6);
      return CallDefault();
    }
    return CSubclassWnd2::HandleMessage(message, wParam, lParam);
  }
};

TEST_F(SubclassHookTest, CallDefaultAfterANestedSendPassesTheOuterMessage) {
  std::vector<std::pair<UINT, WPARAM>> seen;
  // Set before hooking, so the chain forwards to it. Returning wParam for the probe makes the
  // result telling: 3 if the outer message was passed on, 0 if the nested one was sent again.
  pwmessages::SetWindowProc(hwnd_, [&seen](HWND, UINT message, WPARAM wParam, LPARAM) -> LRESULT {
    seen.push_back({message, wParam});
    return message == kProbe ? LRESULT(wParam) : 0;
  });
  NestingHook hook;
  hook.HookTo(hwnd_);
  EXPECT_EQ(pwmessages::SendMessage(hwnd_, kProbe, 3, 4), 3);
  EXPECT_EQ(seen, (std::vector<std::pair<UINT, WPARAM>>{{kNested, 5}, {kProbe, 3}}));
  // The record is the caller's again.
  EXPECT_EQ(pwmessages::CurrentMessage().message, 0u);
  hook.HookTo(0);
  pwmessages::DestroyWindow(hwnd_);  // before the procedure's record goes
}

// Takes itself off while handling a message, then passes it on.
class LeavingHook : public CSubclassWnd2 {
 public:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    // HookTo(0) runs before the base class passes the message on, so the rest of the route has to
    // survive the hook's own removal.
    if (message == kProbe) HookTo(0);
    return CSubclassWnd2::HandleMessage(message, wParam, lParam);
  }
};

TEST_F(SubclassHookTest, AHookThatLeavesMidMessageStillHandsItToTheWindow) {
  for (bool withOlder : {false, true}) {
    SCOPED_TRACE(withOlder ? "an older hook stays" : "alone");
    if (withOlder) a_.HookTo(hwnd_);
    LeavingHook leaving;
    leaving.HookTo(hwnd_);
    // The older hook was its next, so it still sees the message on its way.
    EXPECT_EQ(Probe(), withOlder ? (Trail{"A", "own"}) : Trail{"own"});
    EXPECT_FALSE(leaving.IsHooked());
    a_.HookTo(0);
  }
}

TEST_F(SubclassHookTest, AWindowWhoseProcedureWasPutBackOutOfOrderGetsTheDefault) {
  a_.HookTo(hwnd_);
  // Somebody else restores a procedure that forwards to the hooks' one, leaving the map alone;
  // then the chain is taken away behind it.
  TheHookMap().RemoveAllHooks(hwnd_);
  // The hooks' procedure now finds no hook for this window. It must fall back to the default
  // answer 0; reaching the fixture's procedure would give 7 and an entry in the trail.
  pwmessages::SetWindowProc(hwnd_, &SubclassWndProc);
  trail_.clear();
  EXPECT_EQ(pwmessages::SendMessage(hwnd_, kProbe, 0, 0), 0);
  EXPECT_TRUE(trail_.empty());
}

// Swallows one character, passes the rest.
class KeyFilterHook : public CSubclassWnd2 {
 public:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    // Only the character is swallowed. The key press before it still reaches the next line, so 'X'
    // appears in keys although no x is typed.
    if (message == WM_CHAR && wParam == 'x') return 0;
    if (message == WM_KEYDOWN) keys.push_back(int(wParam));
    return CSubclassWnd2::HandleMessage(message, wParam, lParam);
  }
  std::vector<int> keys;
};

TEST(ControlWindowHook, AHookDecidesWhatAnEditFieldTypes) {
  // A bare pointer, because the test deletes the field midway to see what happens to its window
  // and hook.
  auto* edit = new QLineEdit;
  edit->show();
  const HWND hwnd = pwmessages::ControlWindow(edit);
  ASSERT_NE(hwnd, 0u);
  EXPECT_EQ(pwmessages::ControlWindow(edit), hwnd);
  KeyFilterHook hook;
  hook.HookTo(hwnd);
  QTest::keyClicks(edit, "axb");
  EXPECT_EQ(edit->text(), "ab");
  EXPECT_EQ(hook.keys, (std::vector<int>{'A', 'X', 'B'}));
  // Keys without characters are the widget's when the hook passes them.
  QTest::keyClick(edit, Qt::Key_Home);
  QTest::keyClicks(edit, "c");
  // Home moved the cursor to the front, so c lands before ab.
  EXPECT_EQ(edit->text(), "cab");
  // The widget going takes its window along, and the hook off first.
  delete edit;
  EXPECT_FALSE(hook.IsHooked());
  EXPECT_FALSE(pwmessages::IsWindow(hwnd));
}

TEST(FrameCorners, ASizingEdgeNearACornerBecomesTheCorner) {
  const RECT window{0, 0, 200, 200};
  struct Case {
    LRESULT hit;
    POINT pt;
    LRESULT expected;
  };
  // The last argument, 18, is the corner's reach and is inclusive: 18 from the top is a corner,
  // and so is 182, which is 200 - 18. At 19 the edge stays an edge. Hits that are not plain edges
  // pass through unchanged.
  const Case cases[] = {
      {HTLEFT, {0, 10}, HTTOPLEFT},       {HTLEFT, {0, 100}, HTLEFT},
      {HTLEFT, {0, 190}, HTBOTTOMLEFT},   {HTLEFT, {0, 18}, HTTOPLEFT},
      {HTRIGHT, {200, 5}, HTTOPRIGHT},    {HTRIGHT, {200, 182}, HTBOTTOMRIGHT},
      {HTTOP, {10, 0}, HTTOPLEFT},        {HTTOP, {190, 0}, HTTOPRIGHT},
      {HTBOTTOM, {19, 200}, HTBOTTOM},    {HTBOTTOM, {195, 200}, HTBOTTOMRIGHT},
      {HTTOPLEFT, {100, 100}, HTTOPLEFT}, {2, {0, 0}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.hit << " at " << c.pt.x << "," << c.pt.y);
    EXPECT_EQ(CornerHitTest(c.hit, c.pt, window, 18), c.expected);
  }
}

TEST(FrameCorners, TrackingRefusesAnInsideOutFrameAndWorksLeftOfTheScreen) {
  struct Case {
    const char* name;
    int edge;
    RECT start;
    POINT anchor, to;
    RECT frame;
    POINT anchorAfter;
  };
  // The edge moves by the distance from anchor to pointer, and the anchor follows in both
  // directions even if only one counts. Left edge 0 with a pointer going from 0 to 30 becomes 30.
  // Meeting the opposite edge is allowed; passing it refuses the whole step, so "top past bottom"
  // keeps its right edge at 100 as well.
  const Case cases[] = {
      {"left edge right", HTLEFT, {0, 0, 100, 50}, {0, 20}, {30, 25}, {30, 0, 100, 50}, {30, 25}},
      {"left past right", HTLEFT, {0, 0, 100, 50}, {0, 20}, {130, 20}, {0, 0, 100, 50}, {0, 20}},
      {"left onto right", HTLEFT, {0, 0, 100, 50}, {0, 20}, {100, 20}, {100, 0, 100, 50}, {100, 20}},
      {"top past bottom", HTTOPRIGHT, {0, 0, 100, 50}, {100, 0}, {110, 60}, {0, 0, 100, 50}, {100, 0}},
      {"corner out", HTBOTTOMRIGHT, {0, 0, 100, 50}, {100, 50}, {120, 70}, {0, 0, 120, 70}, {120, 70}},
      {"left monitor", HTBOTTOMRIGHT, {-300, -40, -200, 10}, {-200, 10}, {-180, 30},
       {-300, -40, -180, 30}, {-180, 30}},
      {"left monitor, left edge", HTLEFT, {-300, -40, -200, 10}, {-300, 0}, {-320, 5},
       {-320, -40, -200, 10}, {-320, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FrameTrack t{c.edge, c.anchor, c.start};
    TrackTo(&t, c.to);
    EXPECT_EQ((std::vector<LONG>{t.frame.left, t.frame.top, t.frame.right, t.frame.bottom}),
              (std::vector<LONG>{c.frame.left, c.frame.top, c.frame.right, c.frame.bottom}));
    EXPECT_EQ(t.anchor.x, c.anchorAfter.x);
    EXPECT_EQ(t.anchor.y, c.anchorAfter.y);
  }
}

TEST(FrameCorners, TheFrameHookTurnsItsWindowsEdgeHitsIntoCorners) {
  pwmessages::WindowSpec spec;
  spec.x = 50, spec.y = 50, spec.width = 200, spec.height = 200;
  spec.proc = [](HWND, UINT message, WPARAM, LPARAM) -> LRESULT {
    // The window calls everything its left edge, so any corner in the answers comes from the hook.
    // The frame spans 50 to 250: 65 and 235 are 15 from an end, while 150 is far from both.
    return message == WM_NCHITTEST ? HTLEFT : 0;
  };
  const HWND hwnd = pwmessages::CreateNativeWindow(spec);
  CSubclassFrame hook;
  hook.HookTo(hwnd);
  // The small caption is 20 pixels high on the virtual screen.
  EXPECT_EQ(pwmessages::SendMessage(hwnd, WM_NCHITTEST, 0, MAKELPARAM(50, 65)), HTTOPLEFT);
  EXPECT_EQ(pwmessages::SendMessage(hwnd, WM_NCHITTEST, 0, MAKELPARAM(50, 150)), HTLEFT);
  EXPECT_EQ(pwmessages::SendMessage(hwnd, WM_NCHITTEST, 0, MAKELPARAM(50, 235)), HTBOTTOMLEFT);
  pwmessages::DestroyWindow(hwnd);
  EXPECT_FALSE(hook.IsHooked());
}

}  // namespace
}  // namespace pwtest

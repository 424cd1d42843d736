/*
 * Checks native windows from creation to destruction: handles, coordinates, update regions, back
 * buffers, timers, message maps, device contexts, focus and edges. Some windows are headless, made
 * by CreateNativeWindow, and others are Qt widgets of type NativeWindowWidget that own a window
 * handle. Both kinds take a WindowSpec, whose procedure receives sent, dispatched and paint
 * messages; painting draws into the back buffer, which a widget then shows. Make() records handles
 * for TearDown to destroy, while widget tests end their windows themselves. The thread queue,
 * creation hook and device-context provider outlive a test, so what a test changes there has to be
 * put back.
 */
#include <gtest/gtest.h>

#include <QApplication>

#include <QCoreApplication>
#include <QPainter>
#include <QTest>
#include <memory>
#include <vector>

#include "platform/messages/dispatch.h"
#include "platform/messages/message_map.h"
#include "platform/messages/queue.h"
#include "platform/messages/timers.h"
#include "platform/messages/widget_window.h"
#include "platform/messages/creation_hook.h"
#include "platform/messages/window.h"
#include "platform/messages/window_dc.h"
#include "platform/messages/window_style.h"
#include "platform/registry/registry.h"

namespace {

using namespace pwmessages;

class Windows : public ::testing::Test {
 protected:
  void SetUp() override { ResetThreadQueue(); }
  void TearDown() override {
    // Handles that a test already destroyed are still listed here; DestroyWindow answers false for
    // them and does nothing more.
    for (HWND h : made_) DestroyWindow(h);
    ResetThreadQueue();
  }
  HWND Make(WindowSpec spec) {
    // The logging procedure is supplied only when the spec names neither a procedure nor a class,
    // because a registered class brings its own. Windows made either of those other ways do not
    // write to log_.
    if (!spec.proc && spec.className.isEmpty())
      spec.proc = [this](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        log_.push_back(m);
        return DefWindowProc(h, m, w, l);
      };
    HWND h = CreateNativeWindow(spec);
    // A failed creation returns 0, which is passed on to the caller but not kept for TearDown.
    if (h) made_.push_back(h);
    return h;
  }
  // The position is relative to the parent's client area, or to the screen without a parent. The
  // default style of 0 leaves out WS_VISIBLE.
  static WindowSpec Spec(int x, int y, int w, int h, HWND parent = 0, DWORD style = 0) {
    WindowSpec s;
    s.x = x;
    s.y = y;
    s.width = w;
    s.height = h;
    s.parent = parent;
    s.style = style;
    return s;
  }
  std::vector<HWND> made_;
  // Shared by all windows that use the logging procedure, and it holds codes without handles, so
  // order across windows shows but not which window received a code.
  std::vector<UINT> log_;
};

TEST_F(Windows, HandlesAreRegistryIdsAndDieWithTheWindow) {
  HWND w = Make(Spec(0, 0, 10, 10));
  ASSERT_NE(w, 0u);
  EXPECT_EQ(pwregistry::KindOf(w), pwregistry::Kind::Window);
  EXPECT_TRUE(IsWindow(w));
  // WM_CREATE is the first message a window sees and WM_NCDESTROY the last, so the two ends of the
  // log frame its whole life.
  EXPECT_EQ(log_.front(), WM_CREATE);
  EXPECT_TRUE(DestroyWindow(w));
  EXPECT_FALSE(IsWindow(w));
  EXPECT_EQ(pwregistry::KindOf(w), pwregistry::Kind::None);
  EXPECT_EQ(log_.back(), WM_NCDESTROY);
  EXPECT_FALSE(DestroyWindow(w));
  EXPECT_FALSE(IsWindow(0));
}

TEST_F(Windows, AChildThatTakesItsSiblingAlongLeavesNoDanglingRecord) {
  // Either child may be first among the parent's children: each takes the other along.
  HWND top = Make(Spec(0, 0, 40, 40));
  // The procedures capture this array by reference, so each sees both handles by the time of
  // destruction, although the second is still 0 while the first child is made.
  HWND children[2] = {};
  for (HWND& child : children) {
    WindowSpec spec = Spec(0, 0, 10, 10, top);
    spec.proc = [&children](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
      // The siblings destroy each other: the first child's WM_DESTROY destroys the second, whose
      // WM_DESTROY in turn names the first, already on its way out. That inner call must end
      // without recursing forever, and the parent's walk over its children must cope with losing
      // one it has not reached.
      if (m == WM_DESTROY)
        for (HWND other : children)
          if (other != h) DestroyWindow(other);
      return DefWindowProc(h, m, w, l);
    };
    child = Make(spec);
    ASSERT_NE(child, 0u);
  }
  EXPECT_TRUE(DestroyWindow(top));
  for (HWND h : {top, children[0], children[1]}) EXPECT_FALSE(IsWindow(h));
}

TEST_F(Windows, CreationFailures) {
  EXPECT_EQ(Make(Spec(0, 0, -1, 10)), 0u);
  EXPECT_EQ(Make(Spec(0, 0, 10, 10, 0xDEAD0)), 0u);  // no such parent
  WindowSpec unknown = Spec(0, 0, 10, 10);
  unknown.className = "NoSuchClass";
  EXPECT_EQ(CreateNativeWindow(unknown), 0u);
  WindowSpec refuses = Spec(0, 0, 10, 10);
  // Answering -1 to WM_CREATE abandons the creation. By then the window already has a handle, so
  // the registry count is compared to show that the handle was given back.
  refuses.proc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    return m == WM_CREATE ? -1 : DefWindowProc(h, m, w, l);
  };
  const uint32_t before = pwregistry::LiveCount(pwregistry::Kind::Window);
  EXPECT_EQ(CreateNativeWindow(refuses), 0u);
  EXPECT_EQ(pwregistry::LiveCount(pwregistry::Kind::Window), before);
}

// The creation hook sees each window before it is made and refuses the ones it answers false for;
// nothing is left of a refused window, and the others are made as before.
TEST_F(Windows, TheCreationHookRefusesTheWindowsItAnswersFalseFor) {
  std::vector<QString> seen;
  // The call returns the hook it replaces. That one is put back before the test ends, since this
  // lambda refers to the local vector.
  const WindowCreationHook old = SetWindowCreationHook([&seen](const WindowSpec& spec) {
    seen.push_back(spec.title);
    return spec.title != QLatin1String("refused");
  });
  bool created = false;
  WindowSpec refused = Spec(0, 0, 10, 10);
  refused.title = QStringLiteral("refused");
  refused.proc = [&created](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_CREATE) created = true;
    return DefWindowProc(h, m, w, l);
  };
  const uint32_t before = pwregistry::LiveCount(pwregistry::Kind::Window);
  EXPECT_EQ(CreateNativeWindow(refused), 0u);
  EXPECT_FALSE(created) << "a refused window gets no WM_CREATE";
  EXPECT_EQ(pwregistry::LiveCount(pwregistry::Kind::Window), before);
  WindowSpec allowed = Spec(0, 0, 10, 10);
  allowed.title = QStringLiteral("allowed");
  const HWND made = Make(allowed);
  EXPECT_TRUE(IsWindow(made));
  // The hook was asked once per creation, in order, and also for the window it refused.
  EXPECT_EQ(seen, (std::vector<QString>{QStringLiteral("refused"), QStringLiteral("allowed")}));
  SetWindowCreationHook(old);
  // With no procedure and no class name, Make() supplies the logging one. This window lives until
  // TearDown, past the local flag that the old procedure refers to.
  refused.proc = nullptr;
  EXPECT_NE(Make(refused), 0u) << "without the hook the same window is made";
}

// The offsets add up through the parents: x is 100 + 10 + 5 = 115 and y is 50 + 20 + 6 = 76. Going
// back through the top window takes off only its own origin, giving 15 and 26.
TEST_F(Windows, ClientAndScreenCoordinates) {
  HWND top = Make(Spec(100, 50, 300, 200));
  HWND child = Make(Spec(10, 20, 50, 40, top, WS_CHILD));
  RECT r{};
  ASSERT_TRUE(GetClientRect(child, &r));
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right, 50);
  EXPECT_EQ(r.bottom, 40);
  POINT p{5, 6};
  ASSERT_TRUE(ClientToScreen(child, &p));
  EXPECT_EQ(p.x, 115);
  EXPECT_EQ(p.y, 76);
  ASSERT_TRUE(ScreenToClient(top, &p));
  EXPECT_EQ(p.x, 15);
  EXPECT_EQ(p.y, 26);
  EXPECT_FALSE(ClientToScreen(0xDEAD0, &p));
  EXPECT_EQ(GetParent(child), top);
}

TEST_F(Windows, UpdateRegionsInvalidateValidateAndGet) {
  HWND w = Make(Spec(0, 0, 100, 50));
  RECT box{};
  EXPECT_FALSE(GetUpdateRect(w, &box));
  // RECT holds edges while QRegion takes a position and a size, so a is 20 by 10. Only the part of
  // b from (90, 40) to (100, 50) lies in the 100 by 50 client area, and the third has no width.
  RECT a{10, 10, 30, 20}, b{90, 40, 150, 80}, empty{5, 5, 5, 9};
  InvalidateRect(w, &a, false);
  InvalidateRect(w, &b, true);       // clipped to the client area
  InvalidateRect(w, &empty, false);  // no area: nothing
  ASSERT_TRUE(GetUpdateRect(w, &box));
  // GetUpdateRect gives the bounding box of both pieces, from a's left top to the clipped right
  // bottom of b, although the region itself has a gap between them.
  EXPECT_EQ(box.left, 10);
  EXPECT_EQ(box.top, 10);
  EXPECT_EQ(box.right, 100);
  EXPECT_EQ(box.bottom, 50);
  // One invalidation that asks for erasing is enough to mark the whole pending region, even when
  // others pass false.
  EXPECT_TRUE(UpdateErasePending(w));
  EXPECT_EQ(UpdateRegion(w), QRegion(10, 10, 20, 10) | QRegion(90, 40, 10, 10));
  ValidateRect(w, &a);
  EXPECT_EQ(UpdateRegion(w), QRegion(90, 40, 10, 10));
  // Validating the last piece also clears the erase mark, so a later invalidation starts without
  // it.
  ValidateRegion(w, QRegion(90, 40, 10, 10));
  EXPECT_FALSE(GetUpdateRect(w, &box));
  EXPECT_FALSE(UpdateErasePending(w));
  InvalidateRect(w, nullptr, false);
  EXPECT_EQ(UpdateRegion(w), QRegion(0, 0, 100, 50));
  QRegion got;
  // Starts as true so that the false expected below shows the value was really written.
  bool erase = true;
  // Beginning a paint hands the region to the caller and empties it in the window, so what is
  // invalidated during the paint counts as new.
  ASSERT_TRUE(BeginPaintRegion(w, &got, &erase));
  EXPECT_EQ(got, QRegion(0, 0, 100, 50));
  EXPECT_FALSE(erase);
  EXPECT_TRUE(UpdateRegion(w).isEmpty());
}

TEST_F(Windows, BackBufferFollowsTheClientSizeAndKeepsItsPixels) {
  HWND w = Make(Spec(0, 0, 20, 10));
  QImage* buffer = WindowBackBuffer(w);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(buffer->size(), QSize(20, 10));
  EXPECT_EQ(buffer->pixel(0, 0), qRgb(255, 255, 255));
  buffer->setPixel(3, 4, qRgb(255, 0, 0));
  log_.clear();
  ASSERT_TRUE(MoveWindow(w, 5, 5, 40, 30, true));
  EXPECT_EQ(log_, (std::vector<UINT>{WM_MOVE, WM_SIZE}));
  // The pointer is fetched again after the move instead of reused, because a change of size may
  // replace the image behind it.
  buffer = WindowBackBuffer(w);
  EXPECT_EQ(buffer->size(), QSize(40, 30));
  EXPECT_EQ(buffer->pixel(3, 4), qRgb(255, 0, 0));
  EXPECT_EQ(buffer->pixel(39, 29), qRgb(255, 255, 255));
  // A resize with repainting makes the whole client area pending, not just the strips that were
  // added, even though the old pixels were kept.
  EXPECT_EQ(UpdateRegion(w), QRegion(0, 0, 40, 30));
  EXPECT_EQ(WindowBackBuffer(0xDEAD0), nullptr);
  // A window squeezed to no width keeps no lines, and grows again from white.
  ASSERT_TRUE(MoveWindow(w, 5, 5, 0, 30, true));
  EXPECT_TRUE(WindowBackBuffer(w)->isNull());
  ASSERT_TRUE(MoveWindow(w, 5, 5, 12, 30, true));
  EXPECT_EQ(WindowBackBuffer(w)->size(), QSize(12, 30));
  // This pixel was red before the window lost its width; white shows that nothing survived the
  // empty buffer.
  EXPECT_EQ(WindowBackBuffer(w)->pixel(3, 4), qRgb(255, 255, 255));
}

TEST_F(Windows, DestroyingAParentDestroysItsChildrenAndDropsTheirMessages) {
  HWND top = Make(Spec(0, 0, 100, 100));
  HWND child = Make(Spec(0, 0, 10, 10, top, WS_CHILD));
  PostMessage(child, WM_USER, 0, 0);
  log_.clear();
  DestroyWindow(top);
  EXPECT_FALSE(IsWindow(child));
  // Destruction goes in two rounds over the family: WM_DESTROY reaches parent and child before
  // either gets WM_NCDESTROY.
  EXPECT_EQ(log_, (std::vector<UINT>{WM_DESTROY, WM_DESTROY, WM_NCDESTROY, WM_NCDESTROY}));
  log_.clear();
  // The child's posted message is still unread when its window dies, and dispatching must drop it
  // instead of calling a procedure that is gone.
  DispatchWaiting();
  EXPECT_TRUE(log_.empty());
}

TEST_F(Windows, CloseDestroysThroughTheDefaultProcedure) {
  HWND w = Make(Spec(0, 0, 10, 10));
  SendMessage(w, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(w));
}

TEST_F(Windows, MainFrameAndFindWindow) {
  WindowSpec spec = Spec(0, 0, 10, 10);
  spec.title = "Clipboard Viewer";
  spec.proc = DefWindowProc;
  spec.className = "Clipboard";
  HWND viewer = Make(spec);
  EXPECT_EQ(FindWindow("Clipboard", "Clipboard Viewer"), viewer);
  EXPECT_EQ(FindWindow("Clipboard"), viewer);
  EXPECT_EQ(FindWindow("Clipboard", "Other"), 0u);
  SetMainFrameWindow(viewer);
  EXPECT_EQ(MainFrameWindow(), viewer);
  DestroyWindow(viewer);
  // Destroying the window clears the main frame setting, so callers get 0 and not a stale handle.
  // The send to 0 below then simply answers 0.
  EXPECT_EQ(MainFrameWindow(), 0u);
  EXPECT_EQ(SendMessage(MainFrameWindow(), WM_USER, 0, 0), 0);
}

TEST_F(Windows, UserDataTextsAndSubclassing) {
  HWND w = Make(Spec(0, 0, 10, 10));
  // The setter returns the previous value, which is 0 for a new window.
  EXPECT_EQ(SetWindowUserData(w, 77), 0u);
  EXPECT_EQ(GetWindowUserData(w), 77u);
  SetWindowText(w, "タイトル");
  EXPECT_EQ(GetWindowText(w), QString("タイトル"));
  // The new procedure must call the old one, but SetWindowProc returns that only after the new one
  // exists. A shared holder solves the order: the lambda keeps a copy of the pointer, and the old
  // procedure is stored into it afterwards.
  auto old = std::make_shared<WindowProc>();
  *old = SetWindowProc(w, [old](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    return m == WM_USER ? 5 : (*old)(h, m, wp, lp);
  });
  EXPECT_EQ(SendMessage(w, WM_USER, 0, 0), 5);
  log_.clear();
  SendMessage(w, WM_USER + 1, 0, 0);
  // The second code is not handled by the new procedure, and its presence in the log shows that it
  // was passed to the old one.
  EXPECT_EQ(log_, (std::vector<UINT>{WM_USER + 1}));
}

TEST_F(Windows, MessageMapsChainToTheirBase) {
  MessageMap base;
  base.On(WM_USER, [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 1; })
      .On(WM_USER + 1, [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 2; });
  // A lookup tries the derived map's own entries, then those of its base, and last the default
  // procedure.
  MessageMap derived(&base);
  derived.On(WM_USER + 1, [](HWND, UINT, WPARAM w, LPARAM) -> LRESULT { return LRESULT(w) * 10; })
      .OnRange(WM_APP, WM_APP + 9,
               [](HWND, UINT m, WPARAM, LPARAM) -> LRESULT { return LRESULT(m - WM_APP); });
  // The class refers to a map that is local to this test. The window is destroyed and the class
  // unregistered at the end, before the map goes out of scope.
  ASSERT_TRUE(RegisterWindowClass("MapTestWindow", &derived));
  EXPECT_FALSE(RegisterWindowClass("MapTestWindow", &base));  // a class is registered once
  WindowSpec spec = Spec(0, 0, 10, 10, 0, WS_VISIBLE);
  spec.className = "MapTestWindow";
  HWND w = Make(spec);
  ASSERT_NE(w, 0u);
  // The rows cover each route: 1 comes from the base, 4 * 10 = 40 from the derived entry that
  // hides the base's 2, and 3 from inside the range. WM_APP + 10 is one past the inclusive end, so
  // the default procedure answers 0.
  struct Case {
    UINT message;
    WPARAM wParam;
    LRESULT result;
  } cases[] = {{WM_USER, 0, 1}, {WM_USER + 1, 4, 40}, {WM_APP + 3, 0, 3}, {WM_APP + 10, 0, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(SendMessage(w, c.message, c.wParam, 0), c.result) << c.message;
  // Unmapped codes reach the default procedure: WM_PAINT validates.
  EXPECT_FALSE(UpdateRegion(w).isEmpty());
  SendMessage(w, WM_PAINT, 0, 0);
  EXPECT_TRUE(UpdateRegion(w).isEmpty());
  DestroyWindow(w);
  EXPECT_TRUE(UnregisterWindowClass("MapTestWindow"));
}

// Global because RecordTimer is a plain function with no captured state to write to; the test
// clears it before use.
std::vector<uintptr_t> gTimerCalls;
void RecordTimer(HWND, UINT, uintptr_t id, DWORD) { gTimerCalls.push_back(id); }

TEST_F(Windows, TimersPostOneWaitingMessageEach) {
  HWND w = Make(Spec(0, 0, 10, 10));
  // The interval of a minute keeps the real timer from expiring during the test, so each firing
  // comes from FireTimerNow.
  EXPECT_EQ(SetTimer(w, 7, 60000, nullptr), 7u);
  EXPECT_TRUE(FireTimerNow(w, 7));
  EXPECT_TRUE(FireTimerNow(w, 7));  // merged with the one waiting
  EXPECT_EQ(PendingMessageCount(), 1u);
  log_.clear();
  DispatchWaiting();
  EXPECT_EQ(log_, (std::vector<UINT>{WM_TIMER}));
  FireTimerNow(w, 7);
  EXPECT_TRUE(KillTimer(w, 7));  // its waiting message goes with it
  EXPECT_EQ(PendingMessageCount(), 0u);
  EXPECT_FALSE(KillTimer(w, 7));
  EXPECT_EQ(SetTimer(0xDEAD0, 1, 10, nullptr), 0u);

  gTimerCalls.clear();
  // With a timer procedure the message still travels through the queue, but its dispatch calls
  // that procedure in place of the window's.
  const uintptr_t id = SetTimer(w, 3, 60000, RecordTimer);
  FireTimerNow(w, id);
  log_.clear();
  DispatchWaiting();
  EXPECT_EQ(gTimerCalls, (std::vector<uintptr_t>{3}));
  EXPECT_TRUE(log_.empty());  // the procedure took it, not the window

  // Timer 3 is already counted in before. Adding timer 4 makes before + 1, and destroying the
  // window removes both, which leaves before - 1.
  const size_t before = ActiveTimerCount();
  SetTimer(w, 4, 60000, nullptr);
  DestroyWindow(w);
  EXPECT_EQ(ActiveTimerCount(), before - 1);  // both of its timers are gone
}

TEST_F(Windows, ATimerFiresFromQtsLoop) {
  HWND w = Make(Spec(0, 0, 10, 10));
  SetTimer(w, 1, 10, nullptr);
  log_.clear();
  // Runs Qt's events until the first message is logged. The 30 seconds are only an upper limit for
  // a slow machine, not a time the test expects to take.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !log_.empty(); }, 30000));
  KillTimer(w, 1);
  ASSERT_FALSE(log_.empty());
  EXPECT_EQ(log_.front(), WM_TIMER);
}

// A stand-in for the device-context layer: records what it was given.
struct FakeDC {
  static inline HWND window = 0;
  static inline QRegion clip;
  static inline int released = 0;
  static HDC Acquire(HWND hwnd, QImage* buffer, const QRegion& c) {
    // A window without a back buffer gets no context. Handle 0, the screen, has none either and is
    // still accepted.
    if (!buffer && hwnd != 0) return 0;
    window = hwnd;
    clip = c;
    return 0x4444;
  }
  static int Release(HWND, HDC dc) {
    // Adds one only for the handle that Acquire gives out, so a release with another value would
    // show as a missing count.
    released += dc == 0x4444;
    return 1;
  }
};

TEST_F(Windows, WindowContextsComeFromTheProvider) {
  HWND w = Make(Spec(0, 0, 30, 20));
  // The provider is global to the process, so the current one is remembered here and put back at
  // the end of the test.
  const WindowDCProvider* installed = CurrentWindowDCProvider();
  SetWindowDCProvider(nullptr);
  EXPECT_EQ(GetDC(w), 0u);  // no provider
  // Static, because its address is handed over and has to stay valid for as long as the provider
  // is installed.
  static const WindowDCProvider provider{FakeDC::Acquire, FakeDC::Release};
  SetWindowDCProvider(&provider);
  FakeDC::released = 0;
  EXPECT_EQ(GetDC(w), 0x4444u);
  // A context from GetDC is clipped to the whole client area, whereas the one from BeginPaint
  // below is clipped to the update region.
  EXPECT_EQ(FakeDC::clip, QRegion(0, 0, 30, 20));
  EXPECT_EQ(ReleaseDC(w, 0x4444), 1);
  EXPECT_EQ(GetDC(0xDEAD0), 0u);
  EXPECT_EQ(GetDC(0), 0x4444u);  // the screen's context comes from the provider too
  EXPECT_EQ(FakeDC::window, 0u);
  EXPECT_EQ(ReleaseDC(0, 0x4444), 1);

  QImage* buffer = WindowBackBuffer(w);
  // Black makes the erased area visible, since erasing fills with white.
  buffer->fill(Qt::black);
  RECT r{2, 3, 12, 13};
  InvalidateRect(w, &r, true);
  PAINTSTRUCT ps;
  log_.clear();
  EXPECT_EQ(BeginPaint(w, &ps), 0x4444u);
  EXPECT_EQ(FakeDC::clip, QRegion(2, 3, 10, 10));
  EXPECT_EQ(ps.rcPaint.left, 2);
  EXPECT_EQ(ps.rcPaint.bottom, 13);
  // The default procedure erased the painted area to white, so the painter need not.
  EXPECT_EQ(log_, (std::vector<UINT>{WM_ERASEBKGND}));
  EXPECT_FALSE(ps.fErase);
  EXPECT_EQ(buffer->pixel(2, 3), qRgb(255, 255, 255));
  EXPECT_EQ(buffer->pixel(11, 12), qRgb(255, 255, 255));
  // The right and bottom edges are exclusive: (11, 12) is the last erased pixel of the 10 by 10
  // area, and x = 12 keeps its black.
  EXPECT_EQ(buffer->pixel(12, 12), qRgb(0, 0, 0));
  EXPECT_TRUE(UpdateRegion(w).isEmpty());
  EXPECT_TRUE(EndPaint(w, &ps));
  // Two calls of ReleaseDC and one of EndPaint, which gives back the context that BeginPaint took.
  EXPECT_EQ(FakeDC::released, 3);

  // A procedure that leaves the erasing to its painter.
  SetWindowProc(w, [](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    // Answering 0 to WM_ERASEBKGND says that nothing was erased, so BeginPaint reports the job to
    // the painter through fErase.
    return m == WM_ERASEBKGND ? 0 : DefWindowProc(h, m, wp, lp);
  });
  InvalidateRect(w, nullptr, true);
  BeginPaint(w, &ps);
  EXPECT_TRUE(ps.fErase);
  EndPaint(w, &ps);
  // Without an erase request fErase stays false, even though this procedure would refuse to erase.
  InvalidateRect(w, nullptr, false);
  BeginPaint(w, &ps);
  EXPECT_FALSE(ps.fErase);
  EndPaint(w, &ps);
  SetWindowDCProvider(installed);
}

TEST_F(Windows, AWidgetWindowPaintsFromItsBackBufferAndPostsItsInput) {
  std::vector<UINT> got;
  WindowSpec spec = Spec(0, 0, 40, 30, 0, WS_VISIBLE);
  spec.proc = [&got](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    got.push_back(m);
    if (m == WM_PAINT) {
      QRegion region;
      // The region has to be read here, because taking it also empties it in the window. Only its
      // bounding box is filled in the buffer.
      BeginPaintRegion(h, &region, nullptr);
      QPainter p(WindowBackBuffer(h));
      p.fillRect(region.boundingRect(), Qt::blue);
    }
    return DefWindowProc(h, m, w, l);
  };
  auto* widget = new NativeWindowWidget(spec);
  const HWND w = widget->Hwnd();
  ASSERT_TRUE(IsWindow(w));
  EXPECT_EQ(WindowOfWidget(widget), w);
  EXPECT_EQ(WindowWidget(w), widget);
  RECT r{};
  GetClientRect(w, &r);
  EXPECT_EQ(r.right, 40);
  EXPECT_EQ(r.bottom, 30);

  // Qt's paint of the widget sends WM_PAINT for the update region and shows the buffer.
  const QImage shown = widget->grab().toImage();
  EXPECT_EQ(shown.pixelColor(5, 5), QColor(Qt::blue));
  EXPECT_TRUE(UpdateRegion(w).isEmpty());

  // Input is queued, so a tracking loop can peek it before anything dispatches it.
  got.clear();
  QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, QPoint(7, 8));
  MSG m{};
  ASSERT_TRUE(PeekMessage(&m, 0, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_NOREMOVE));
  EXPECT_EQ(m.hwnd, w);
  EXPECT_EQ(GET_X_LPARAM(m.lParam), 7);
  EXPECT_EQ(GET_Y_LPARAM(m.lParam), 8);
  EXPECT_TRUE(m.wParam & MK_LBUTTON);
  // One click of the key becomes three messages, with WM_CHAR between the press and the release.
  // They queue behind the mouse press that the peek left in place.
  QTest::keyClick(widget, Qt::Key_A);
  DispatchWaiting();
  const std::vector<UINT> expected{WM_LBUTTONDOWN, WM_KEYDOWN, WM_CHAR, WM_KEYUP};
  std::vector<UINT> input;
  // Keeps the key and mouse codes and drops painting and the like. Moves are dropped too, since
  // they may accompany a simulated press.
  for (UINT code : got)
    if (code >= WM_KEYFIRST && code <= WM_MOUSELAST && code != WM_MOUSEMOVE) input.push_back(code);
  EXPECT_EQ(input, expected);

  // Destroying the window deletes the widget later; deleting a widget destroys its window.
  QPointer<QWidget> guard(widget);
  DestroyWindow(w);
  // The widget is deleted through a deferred-delete event, which is sent by hand here because the
  // test does not return to an event loop.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(guard.isNull());
  auto* second = new NativeWindowWidget(spec);
  // The handle is copied first, as it can no longer be asked of the widget after the deletion.
  const HWND w2 = second->Hwnd();
  delete second;
  EXPECT_FALSE(IsWindow(w2));
}

TEST_F(Windows, ATrackingLoopShowsTheBackBufferButSendsNoPaint) {
  int paints = 0;
  WindowSpec spec = Spec(0, 0, 20, 20, 0, WS_VISIBLE);
  spec.proc = [&paints](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_PAINT) ++paints;
    return DefWindowProc(h, m, w, l);
  };
  auto* widget = new NativeWindowWidget(spec);
  const HWND w = widget->Hwnd();
  // A visible window starts with a paint pending. It is let through first and the counter then
  // reset, so later paints can only come from the invalidation below.
  ASSERT_TRUE(QTest::qWaitFor([&] { return UpdateRegion(w).isEmpty(); }, 30000));
  paints = 0;
  InvalidateRect(w, nullptr, false);
  for (int i = 0; i < 5; ++i) RunEventsWithoutDispatch();
  EXPECT_EQ(paints, 0);
  // The region is still pending after five polls, so the paint was postponed and not lost.
  EXPECT_FALSE(UpdateRegion(w).isEmpty());
  // Once the loop is over, the main loop paints what waits.
  EXPECT_TRUE(QTest::qWaitFor([&] { return paints > 0; }, 30000));
  EXPECT_TRUE(UpdateRegion(w).isEmpty());
  delete widget;
}

TEST_F(Windows, AYieldInsideAPaintDispatchesTheQueueButNoNestedPaint) {
  int depth = 0, deepest = 0, user = 0;
  WindowSpec spec = Spec(0, 0, 20, 20, 0, WS_VISIBLE);
  spec.proc = [&](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_USER) ++user;
    if (m != WM_PAINT) return DefWindowProc(h, m, w, l);
    // The depth rises on entry and falls on exit, so a paint arriving inside another would raise
    // the maximum to 2.
    deepest = std::max(deepest, ++depth);
    // Taking the region before invalidating again matters: in the other order the new area would
    // be emptied along with the old, and no paint would be waiting to tempt the yield.
    BeginPaintRegion(h, nullptr, nullptr);
    InvalidateRect(h, nullptr, false);  // more to paint, later
    PostMessage(h, WM_USER, 0, 0);
    DispatchWaiting();  // a long drawing letting waiting messages run
    --depth;
    return 0;
  };
  auto* widget = new NativeWindowWidget(spec);
  widget->grab();
  EXPECT_EQ(deepest, 1);
  // At least one, not exactly one, because each paint posts a message and the number of paints is
  // not fixed here.
  EXPECT_GE(user, 1);
  delete widget;
}

// Hiding the window with the keyboard focus, or an ancestor of it, gives the focus to the hidden
// window's parent, as the system does, where the toolkit finds no other taker (windows take the
// focus only when told); hiding another window leaves the focus where it is.
TEST_F(Windows, HidingTheFocusWindowOrItsAncestorGivesTheFocusToItsParent) {
  // The other three widgets are Qt children below this one, so its release at the end of the test
  // deletes them and, with them, their windows.
  auto top = std::make_unique<NativeWindowWidget>(Spec(0, 0, 200, 200, 0, WS_VISIBLE));
  top->setFocusPolicy(Qt::NoFocus);
  auto* middle = new NativeWindowWidget(Spec(10, 10, 150, 150, top->Hwnd(), WS_VISIBLE), top.get());
  middle->setFocusPolicy(Qt::NoFocus);
  auto* inner = new NativeWindowWidget(Spec(10, 10, 50, 50, middle->Hwnd(), WS_VISIBLE), middle);
  inner->setFocusPolicy(Qt::StrongFocus);
  auto* other = new NativeWindowWidget(Spec(80, 10, 50, 50, middle->Hwnd(), WS_VISIBLE), middle);
  other->setFocusPolicy(Qt::NoFocus);
  top->show();
  // Qt reports a focus widget only within the active window, so the test waits for activation
  // before it looks at the focus.
  QApplication::setActiveWindow(top.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(top.get()));
  // Hiding the focused inner window passes the focus to middle, hiding middle passes it to top,
  // and hiding the unfocused sibling leaves it with inner.
  const struct {
    const char* name;
    QWidget* hidden;
    QWidget* focusAfter;
  } rows[] = {{"the focus window", inner, middle}, {"its parent", middle, top.get()}, {"another window", other, inner}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row starts from the same state, so whatever the previous row hid is shown again before
    // the focus goes back to inner.
    for (QWidget* w : {static_cast<QWidget*>(middle), static_cast<QWidget*>(inner), static_cast<QWidget*>(other)})
      ShowWindow(static_cast<NativeWindowWidget*>(w)->Hwnd(), SW_SHOW);
    inner->setFocus(Qt::OtherFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), inner);
    ShowWindow(static_cast<NativeWindowWidget*>(row.hidden)->Hwnd(), SW_HIDE);
    EXPECT_EQ(QApplication::focusWidget(), row.focusAfter);
  }
}

// A window with a client or static edge has a non-client band inside its window rectangle: its
// client area, back buffer, screen mapping and mouse input are inside it, and the edge is drawn.
struct EdgeRow {
  const char* name;
  DWORD exStyle;
  // The thickness in pixels on each side, so it is taken off the width and the height twice.
  int edge;
};
// The last row has no edge and serves as the control: the same formulas must hold with a thickness
// of 0.
const EdgeRow kEdgeRows[] = {{"client edge", WS_EX_CLIENTEDGE, 2}, {"static edge", WS_EX_STATICEDGE, 1}, {"none", 0, 0}};

// Sets the extended style, then places the window at (5, 15), 70 by 40, as a frame change would.
void SetExtendedStyleAndPlace(HWND w, DWORD exStyle) {
  // The size passed below is that of the outer rectangle: a 2-pixel edge leaves a client area of
  // 66 by 36, a 1-pixel edge 68 by 38.
  SetWindowExStyle(w, exStyle);
  MoveWindow(w, 5, 15, 70, 40, true);
}

TEST_F(Windows, AnEdgedWidgetWindowKeepsItsClientAreaInsideTheEdge) {
  for (const EdgeRow& row : kEdgeRows) {
    SCOPED_TRACE(row.name);
    std::vector<POINT> clicks;
    WindowSpec spec = Spec(10, 20, 60, 30, 0, WS_VISIBLE);
    spec.proc = [&clicks](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
      if (m == WM_LBUTTONDOWN) clicks.push_back(POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)});
      if (m == WM_PAINT) {
        QRegion region;
        BeginPaintRegion(h, &region, nullptr);
        QPainter p(WindowBackBuffer(h));
        p.fillRect(region.boundingRect(), Qt::blue);
      }
      return DefWindowProc(h, m, w, l);
    };
    // A plain widget as parent gives the window a position inside something, and owns the window's
    // widget.
    auto parent = std::make_unique<QWidget>();
    parent->resize(200, 200);
    auto* widget = new NativeWindowWidget(spec, parent.get());
    const HWND w = widget->Hwnd();
    SetExtendedStyleAndPlace(w, row.exStyle);
    const int e = row.edge;
    RECT client{}, window{};
    GetClientRect(w, &client);
    GetWindowRectInParent(w, &window);
    EXPECT_EQ(window.left, 5);
    EXPECT_EQ(window.right, 5 + 70);
    EXPECT_EQ(client.right, 70 - 2 * e);
    EXPECT_EQ(client.bottom, 40 - 2 * e);
    EXPECT_EQ(WindowBackBuffer(w)->size(), QSize(70 - 2 * e, 40 - 2 * e));
    POINT origin{0, 0};
    ClientToScreen(w, &origin);
    // The widget covers the whole window rectangle, edge included, so the client origin is the
    // widget's point (e, e) and not (0, 0).
    EXPECT_EQ(QPoint(origin.x, origin.y), widget->mapToGlobal(QPoint(e, e)));
    POINT back = origin;
    ScreenToClient(w, &back);
    EXPECT_EQ(back.x, 0);
    EXPECT_EQ(back.y, 0);
    // The client's pixels are shown inside the edge; the edge is the sunken frame.
    const QImage shown = widget->grab().toImage();
    EXPECT_EQ(shown.pixelColor(e, e), QColor(Qt::blue));
    if (e > 0) EXPECT_NE(shown.pixelColor(0, 0), QColor(Qt::blue));
    // A click is in client terms; one on the edge is not the client's.
    QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, QPoint(12, 9));
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, QPoint(12, 9));
    // Without an edge the point (0, 5) belongs to the client, so this press is made only when
    // there is one. The count below must stay at one click either way.
    if (e > 0) {
      QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, QPoint(0, 5));
      QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, QPoint(0, 5));
    }
    DispatchWaiting();
    ASSERT_EQ(clicks.size(), 1u);
    // With the 2-pixel edge, the press at (12, 9) in the widget arrives as (10, 7) in the client.
    EXPECT_EQ(clicks[0].x, 12 - e);
    EXPECT_EQ(clicks[0].y, 9 - e);
    // Deletes the widget and its window while the vector that the procedure writes to still
    // exists, before the next row starts.
    parent.reset();
  }
}

TEST_F(Windows, AnEdgedHeadlessWindowMovesByItsWindowRectangle) {
  for (const EdgeRow& row : kEdgeRows) {
    SCOPED_TRACE(row.name);
    const HWND parent = Make(Spec(100, 100, 300, 300));
    const HWND w = Make(Spec(10, 10, 50, 50, parent, WS_CHILD));
    SetWindowExStyle(w, row.exStyle);
    const int e = row.edge;
    RECT client{}, window{};
    GetClientRect(w, &client);
    GetWindowRectInParent(w, &window);
    // Setting the edge keeps the window rectangle and shrinks the client area.
    EXPECT_EQ(window.left, 10);
    EXPECT_EQ(window.right, 60);
    EXPECT_EQ(client.right, 50 - 2 * e);
    // The move places the outer rectangle: its bottom is 30 + 24 = 54, and with a 2-pixel edge the
    // client becomes 36 by 20.
    MoveWindow(w, 20, 30, 40, 24, false);
    GetClientRect(w, &client);
    GetWindowRectInParent(w, &window);
    EXPECT_EQ(window.left, 20);
    EXPECT_EQ(window.bottom, 54);
    EXPECT_EQ(client.right, 40 - 2 * e);
    EXPECT_EQ(client.bottom, 24 - 2 * e);
    POINT origin{0, 0};
    ClientToScreen(w, &origin);
    // The edge counts once here, on the near side: with 2 pixels the client origin lies at (122,
    // 132) on the screen.
    EXPECT_EQ(origin.x, 100 + 20 + e);
    EXPECT_EQ(origin.y, 100 + 30 + e);
    // Taking the edge away gives the client its whole window back.
    SetWindowExStyle(w, 0);
    GetClientRect(w, &client);
    // The width is again the full 40 given to MoveWindow, with no further move needed after the
    // style changed.
    EXPECT_EQ(client.right, 40);
  }
}

}  // namespace

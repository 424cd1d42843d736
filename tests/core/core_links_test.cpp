// The core's links to the Toolbox that stood in for it before the port manager, the
// international utilities and the keyboard polling existed.
#include <gtest/gtest.h>

#include "core/port_links.h"
#include "model/shared_routines.h"
#include "core/utilities.h"
#include "platform/clock/clock.h"
#include "platform/input/input.h"
#include "platform/messages/window.h"
#include "platform/win32/keys.h"

namespace {

// Links a native window and a port, then checks the lookup in both directions, the null inputs,
// and that destroying the association makes the window's lookup return null.
TEST(CoreLinks, PortLinksAskThePortManager) {
  pwmessages::WindowSpec spec;
  spec.className = "PortLinkTarget";
  spec.width = 50;
  spec.height = 40;
  spec.proc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    return pwmessages::DefWindowProc(h, m, w, l);
  };
  const HWND window = pwmessages::CreateNativeWindow(spec);
  ASSERT_NE(window, 0u);
  // The window handle is an integer here, so it is widened through uintptr_t before becoming the
  // pointer this call takes.
  GrafPtr port = pwml_CreatePortAssociation(reinterpret_cast<void*>(uintptr_t(window)), nullptr, 0);
  ASSERT_NE(port, nullptr);
  EXPECT_EQ(GetPortNativeWindow(port), window);
  EXPECT_EQ(GetNativeWindowPort(window), port);
  EXPECT_EQ(GetPortNativeWindow(nullptr), 0u);
  EXPECT_EQ(GetNativeWindowPort(0), nullptr);
  // The window still exists at this point, so the null result below comes from the removed
  // association and not from a dead window.
  pwml_DestroyPortAssociation(reinterpret_cast<CGrafPtr>(port));
  EXPECT_EQ(GetNativeWindowPort(window), nullptr);
  pwmessages::DestroyWindow(window);
}

TEST(CoreLinks, InternationalComparisons) {
  struct Case {
    const char* a;
    const char* b;
    int16_t order;
  };
  const Case cases[] = {
      {"abc", "abc", 0}, {"abc", "ABC", 0}, {"abc", "abd", -1},
      {"b", "a", 1},     {"", "", 0},       {"ab", "abc", -1},
  };
  // Runs each pair through the C string and the length-prefixed comparison, which must agree. Case
  // is ignored, and a prefix sorts first: "ab" against "abc" gives -1.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    EXPECT_EQ(CompareCStringsIntl(c.a, c.b), c.order);
    unsigned char pa[256], pb[256];
    CToPStringN(c.a, pa, 256);
    CToPStringN(c.b, pb, 256);
    EXPECT_EQ(ComparePStringsIntl(pa, pb), c.order);
  }
  // The length byte bounds a length-prefixed text: what follows it is not compared.
  const unsigned char x[] = {2, 'a', 'b', 'z'};
  const unsigned char y[] = {2, 'a', 'b', 'y'};
  EXPECT_EQ(ComparePStringsIntl(x, y), 0);
}

TEST(CoreLinks, IdleThrottlePollsTheKeyboard) {
  pwclock::ScriptedClock clock(3000);
  pwinput::ScriptedInputSource input;
  pwclock::InstallClock(&clock);
  pwinput::InstallSource(&input);
  ResetIdleThrottle();
  ResetPollingThrottles();
  SetCommandPeriodTest(nullptr);
  EXPECT_EQ(IdleThrottle(), 0);
  input.Press(VK_CONTROL);
  input.Press(VK_DECIMAL);
  clock.Advance(60);
  EXPECT_EQ(IdleThrottle(), 1) << "Ctrl and the keypad's decimal key ask to stop";
  ResetIdleThrottle();
  ResetPollingThrottles();
  // The installed clock and input source are locals of this test, so both are uninstalled before
  // they go out of scope. The checks above are EXPECTs, which don't return early, so a failed one
  // can't skip this.
  pwinput::InstallSource(nullptr);
  pwclock::InstallClock(nullptr);
}

}  // namespace

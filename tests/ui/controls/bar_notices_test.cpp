/*
 * Checks that a toolbar's floating and docking notices reach the window set as its owner, here a
 * separate window and not the frame. The bars post the notices, Deliver dispatches them, and the
 * owner's window procedure records what arrives in heard_. Each step therefore acts on the bar,
 * delivers, and then reads heard_, which must be cleared between steps. A last test destroys the
 * bar between posting and delivery.
 */
#include "ui/controls/bar_notices.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "core/pwmessages.h"
#include "platform/messages/window.h"
#include "tests/ui/controls/bars_fixture.h"
#include "ui/controls/chart_toolbar.h"
#include "ui/controls/menu_bar.h"
#include "ui/controls/text_bar.h"
#include "ui/format/palette_bar.h"

namespace pwtest {
namespace {

// Adds to the shared frame an owner window that records the two bar notices.
class BarNoticesSeam : public BarsFixture {
 protected:
  void SetUp() override {
    BarsFixture::SetUp();
    SetResource("TOOLBAR", 60, "16 15\n2082\n2104\n");
    pwmessages::WindowSpec spec;
    spec.proc = [this](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
      if (message == PWM_BARFLOATING || message == PWM_RELAYOUTBAR) {
        // Kept by value, so a test can look at the notice after dispatch has ended. The time and
        // point are filled with zeros.
        heard_.push_back(MSG{hwnd, message, wParam, lParam, 0, POINT{0, 0}});
        return 1;
      }
      return pwmessages::DefWindowProc(hwnd, message, wParam, lParam);
    };
    owner_.m_hWnd = pwmessages::CreateNativeWindow(spec);
    ASSERT_NE(owner_.m_hWnd, 0u);
  }
  void TearDown() override {
    pwmessages::DestroyWindow(owner_.m_hWnd);
    BarsFixture::TearDown();
  }
  // Delivers what the bars posted to themselves.
  void Deliver() {
    // The two codes are passed as the lower and upper end of the filter, which relies on
    // PWM_RELAYOUTBAR not being the greater number. Window 0 takes messages for any window of the
    // thread, and other codes stay queued.
    MSG msg{};
    while (pwmessages::PeekMessage(&msg, 0, PWM_RELAYOUTBAR, PWM_BARFLOATING, PM_REMOVE)) pwmessages::DispatchMessage(&msg);
  }
  CWnd owner_;
  std::vector<MSG> heard_;
};

TEST_F(BarNoticesSeam, FloatingAndDockingAreNoticedToTheOwner) {
  struct Kind {
    const char* name;
    std::function<std::unique_ptr<CToolBar>()> make;
  } kinds[] = {
      {"palette", [] { return std::make_unique<CPaletteBar>(); }},
      {"font bar", [] { return std::make_unique<CTextBar>(); }},
      {"text-box bar", [] { return std::make_unique<CTextEditBar>(); }},
      {"chart bar", [] { return std::make_unique<CChartToolBar>(); }},
      {"menu bar", [] { return std::make_unique<CPWMenuBar>(); }},
  };
  for (const Kind& k : kinds) {
    std::unique_ptr<CToolBar> bar = k.make();
    ASSERT_TRUE(bar->Create(&frame_, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, 60)) << k.name;
    bar->LoadToolBar(60);
    // Set before the first docking, so that the notices go to the recording window from the start.
    bar->SetOwner(&owner_);
    bar->EnableDocking(CBRS_ALIGN_ANY);
    frame_.DockControlBar(bar.get(), AFX_IDW_DOCKBAR_TOP);
    Deliver();
    // Drops what the initial docking caused, so that the size checks count one action each.
    heard_.clear();
    const WPARAM self = reinterpret_cast<WPARAM>(static_cast<CControlBar*>(bar.get()));

    frame_.FloatControlBar(bar.get(), POINT{100, 100}, CBRS_ALIGN_TOP);
    EXPECT_TRUE(heard_.empty()) << k.name;  // posted, not yet delivered
    Deliver();
    ASSERT_EQ(heard_.size(), 1u) << k.name;
    EXPECT_EQ(heard_[0].message, PWM_BARFLOATING) << k.name;
    EXPECT_EQ(heard_[0].wParam, self) << k.name;
    EXPECT_EQ(heard_[0].lParam, LPARAM(frame_.m_hWnd)) << k.name;

    heard_.clear();
    frame_.DockControlBar(bar.get(), AFX_IDW_DOCKBAR_LEFT);
    Deliver();
    ASSERT_EQ(heard_.size(), 1u) << k.name;
    EXPECT_EQ(heard_[0].message, PWM_RELAYOUTBAR) << k.name;
    EXPECT_EQ(heard_[0].wParam, self) << k.name;
    heard_.clear();
    bar->DestroyWindow();
  }
}

TEST_F(BarNoticesSeam, ABarDestroyedBeforeDeliveryIsNeverNoticed) {
  auto bar = std::make_unique<CPaletteBar>();
  ASSERT_TRUE(bar->Create(&frame_, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, 60));
  bar->SetOwner(&owner_);
  bar->EnableDocking(CBRS_ALIGN_ANY);
  frame_.DockControlBar(bar.get(), AFX_IDW_DOCKBAR_TOP);
  Deliver();
  heard_.clear();
  frame_.FloatControlBar(bar.get(), POINT{100, 100}, CBRS_ALIGN_TOP);
  // The floating notice is still queued when the bar goes. Delivering afterwards must neither
  // reach the owner nor touch the destroyed bar.
  bar.reset();
  Deliver();
  EXPECT_TRUE(heard_.empty());
}

}  // namespace
}  // namespace pwtest

/*
 * Runs five kinds of toolbar through docking, floating and docking again on the fixture's frame,
 * and reads the posted notices straight from the frame's queue. Floating must leave one
 * PWM_BARFLOATING and no relayout notice, and docking the reverse. No message is dispatched here,
 * so what is checked is the posting and its arguments.
 */
#include "ui/controls/bar_notices_seam.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "core/pwmessages.h"
#include "tests/ui/controls/bars_fixture.h"
#include "ui/controls/chart_toolbar_seam.h"
#include "ui/controls/menu_bar_seam.h"
#include "ui/controls/text_bar_seam.h"
#include "ui/format/palette_bar_seam.h"

namespace pwtest {
namespace {

using BarNoticesSeam = BarsFixture;

TEST_F(BarNoticesSeam, FloatingAndDockingAreNoticedToTheOwner) {
  SetResource("TOOLBAR", 60, "16 15\n2082\n2104\n");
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
    bar->EnableDocking(CBRS_ALIGN_ANY);
    frame_.DockControlBar(bar.get(), AFX_IDW_DOCKBAR_TOP);
    // The first docking is setup. Its relayout notices are drained so that the counts below start
    // from an empty queue.
    TakePosted(PWM_RELAYOUTBAR);
    // The notice carries the bar's address as a CControlBar, so the pointer is converted to that
    // base before it becomes a number.
    const WPARAM self = reinterpret_cast<WPARAM>(static_cast<CControlBar*>(bar.get()));

    frame_.FloatControlBar(bar.get(), POINT{100, 100}, CBRS_ALIGN_TOP);
    std::vector<MSG> floating = TakePosted(PWM_BARFLOATING);
    // A fatal check, because the lines below index the first element.
    ASSERT_EQ(floating.size(), 1u) << k.name;
    EXPECT_EQ(floating[0].wParam, self) << k.name;
    EXPECT_EQ(floating[0].lParam, LPARAM(frame_.m_hWnd)) << k.name;
    EXPECT_TRUE(TakePosted(PWM_RELAYOUTBAR).empty()) << k.name;

    frame_.DockControlBar(bar.get(), AFX_IDW_DOCKBAR_LEFT);
    std::vector<MSG> docked = TakePosted(PWM_RELAYOUTBAR);
    ASSERT_EQ(docked.size(), 1u) << k.name;
    EXPECT_EQ(docked[0].wParam, self) << k.name;
    EXPECT_TRUE(TakePosted(PWM_BARFLOATING).empty()) << k.name;
    bar->DestroyWindow();
  }
}

}  // namespace
}  // namespace pwtest

// The data window's status bar in the running program: a click on it brings its owner frame
// forward.
#include <gtest/gtest.h>

#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QTest>

#include "app/child_frame.h"
#include "app/main_frame.h"
#include "grid/data_wind.h"
#include "platform/messages/dispatch.h"
#include "tests/app/started_program_menus.h"

namespace {

// A left click on the data window's status bar must activate the frame that owns the window,
// whether that is a document's child frame or the main frame. SetUp starts the sample and makes
// sure the data window is shown. The test first puts the owner in the background, then clicks and
// looks at the owner's state.
class DataStatusBarLive : public pwtest::StartedProgramMenus {
 protected:
  void SetUp() override {
    StartedProgramMenus::SetUp();
    ASSERT_TRUE(StartWithSample());
    // The command is a toggle, so it is sent only while the data is not shown.
    if (!child_->IsDataShown()) child_->OnToggleDataWindow();
    Settle();
    data_ = child_->GetDataWindow();
    ASSERT_NE(data_, nullptr);
  }
  void ClickBar() {
    QStatusBar* bar = data_->GetStatusBar().GetStatusBar();
    ASSERT_NE(bar, nullptr);
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() / 2));
    Settle();
  }
  DataWind* data_ = nullptr;
};

TEST_F(DataStatusBarLive, AClickActivatesTheOwnerFrame) {
  CFrameWnd* owner = data_->GetOwnerFrame();
  ASSERT_NE(owner, nullptr);
  if (auto* child = dynamic_cast<CChildFrame*>(owner)) {
    QMdiSubWindow* sub = child->GetSubWindow();
    ASSERT_TRUE(sub && sub->mdiArea());
    // With no active subwindow, the check after the click can pass only if something has activated
    // this one.
    sub->mdiArea()->setActiveSubWindow(nullptr);
    ASSERT_NE(sub->mdiArea()->activeSubWindow(), sub);
    ClickBar();
    EXPECT_EQ(sub->mdiArea()->activeSubWindow(), sub);
  } else {
    auto* main = dynamic_cast<CMainFrame*>(owner);
    ASSERT_NE(main, nullptr);
    main->GetMainWindow()->showMinimized();
    Settle();
    pwtest::PumpUntil([&] { return (main->GetMainWindow()->isMinimized()); });
    ASSERT_TRUE(main->GetMainWindow()->isMinimized());
    ClickBar();
    EXPECT_FALSE(main->GetMainWindow()->isMinimized());
  }
  // A right press leaves the frames alone.
  if (auto* main = dynamic_cast<CMainFrame*>(owner)) {
    // The left click has restored the frame by now, so it is minimized again before the right
    // click.
    main->GetMainWindow()->showMinimized();
    Settle();
    QStatusBar* bar = data_->GetStatusBar().GetStatusBar();
    QTest::mouseClick(bar, Qt::RightButton, {}, QPoint(4, 4));
    Settle();
    pwtest::PumpUntil([&] { return (main->GetMainWindow()->isMinimized()); });
    EXPECT_TRUE(main->GetMainWindow()->isMinimized());
    main->GetMainWindow()->showNormal();
  }
}

}  // namespace

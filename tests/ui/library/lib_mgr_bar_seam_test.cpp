/*
 * Creates the library manager bar and the navigator bar on the fixture's frame and checks how they
 * answer while nothing is loaded. The first test goes from the empty answers, through looking up
 * the list control by widget, to the open and new commands, and ends by destroying the window. The
 * second sends notices to the navigator's window and compares the tree before and after. Both bars
 * need a successful Create before their widgets are used.
 */
#include "ui/library/lib_mgr_bar_seam.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QPointer>
#include <QTreeWidget>

#include "core/pwmessages.h"
#include "platform/messages/window.h"
#include "tests/ui/controls/bars_fixture.h"
#include "ui/layout/navigator_bar_seam.h"

namespace pwtest {
namespace {

using SizingBarSeams = BarsFixture;

TEST_F(SizingBarSeams, TheLibraryManagerHasNoLibraryAndRefuses) {
  LibMgrBar bar(&frame_);
  ASSERT_TRUE(bar.Create(QString(), &frame_, QSize(200, 400), TRUE, 326, 0x50002800));
  EXPECT_EQ(GetOpenLibraryCount(&bar), 0);
  EXPECT_EQ(GetOpenLibraryCount(nullptr), 0);
  EXPECT_TRUE(bar.RefusesNewItems());
  EXPECT_EQ(bar.NewWindowPort(1, 2), nullptr);
  EXPECT_EQ(bar.ApplySelectedItem(nullptr), 0);
  EXPECT_EQ(bar.GetCurrentLibraryKind(), 0);
  EXPECT_FALSE(bar.HasSelection());
  // The list is the bar's content and is found from its own widgets.
  QListWidget* list = bar.GetListCtrl()->GetList();
  // Stops the test here on null, because the lookups below dereference the list to reach its
  // viewport.
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(bar.GetContentWidget(), list);
  EXPECT_EQ(CLibListCtrl::FromWidget(list), bar.GetListCtrl());
  EXPECT_EQ(CLibListCtrl::FromWidget(list->viewport()), bar.GetListCtrl());
  EXPECT_EQ(CLibListCtrl::FromWidget(frame_.GetMainWindow()), nullptr);
  EXPECT_EQ(CLibListCtrl::FromWidget(nullptr), nullptr);
  // The library commands show the bar and open nothing.
  frame_.ShowControlBar(&bar, FALSE, FALSE);
  // The bar was hidden just above, so the visibility check that follows passes only if the command
  // showed it again, even though it returned false.
  EXPECT_FALSE(bar.OnOpenLibrary());
  EXPECT_TRUE(bar.IsWindowVisible());
  frame_.ShowControlBar(&bar, FALSE, FALSE);
  EXPECT_FALSE(bar.OnNewLibrary());
  EXPECT_TRUE(bar.IsWindowVisible());
  // The list goes with the bar's window and is no longer found.
  const QPointer<QListWidget> kept(list);
  bar.DestroyWindow();
  EXPECT_TRUE(kept.isNull());
  // The QPointer cleared itself when the widget was deleted, so the lookup gets null and not a
  // dangling address.
  EXPECT_EQ(CLibListCtrl::FromWidget(kept.data()), nullptr);
}

TEST_F(SizingBarSeams, TheNavigatorShowsAnEmptyTreeAndIgnoresItsNotices) {
  PWNavigatorBar bar(&frame_);
  EXPECT_EQ(bar.GetFrame(), &frame_);
  ASSERT_TRUE(bar.Create(QString(), &frame_, QSize(200, 200), TRUE, 193, 0x50002800));
  ASSERT_NE(bar.GetTree(), nullptr);
  EXPECT_EQ(bar.GetTree()->topLevelItemCount(), 0);
  for (UINT notice : {PWM_NAVIGATORNOTIFY, PWM_NAVIGATORREMOVEITEM, PWM_NAVIGATORNOTICE}) {
    EXPECT_EQ(pwmessages::SendMessage(bar.m_hWnd, notice, 1, 3), 0) << notice;
  }
  // Still zero after three notices, so none of them added a top-level item.
  EXPECT_EQ(bar.GetTree()->topLevelItemCount(), 0);
  bar.DestroyWindow();
}

}  // namespace
}  // namespace pwtest

/*
 * Checks a library manager bar that keeps pictures and charts in two lists, and a navigator bar
 * that keeps slides and data in two trees, all of them empty. The first test follows the lists
 * from their tab pages to their widgets and back to their controls, then runs the file commands
 * against a recording sink in place of real dialogs. It ends by destroying the bar and checking
 * that its list went too. The second test sends notices for items the navigator does not hold and
 * expects both trees to stay empty.
 */
#include "ui/library/lib_mgr_bar.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QPointer>
#include <QTreeWidget>

#include "core/pwmessages.h"
#include "platform/messages/window.h"
#include "platform/uisink/uisink.h"
#include "ui/controls/tab_wind_3d.h"
#include "tests/ui/controls/bars_fixture.h"
#include "ui/layout/dn_data.h"
#include "ui/layout/dn_slides.h"
#include "ui/layout/navigator_bar.h"

namespace pwtest {
namespace {

using SizingBarSeams = BarsFixture;

TEST_F(SizingBarSeams, TheLibraryManagerWithoutALibraryRefuses) {
  // Has to be alive before the open and new calls below, since their dialogs are counted in its
  // modals.
  pwui::RecordingSink sink;  // the file dialogs are cancelled
  LibMgrBar bar(&frame_);
  ASSERT_TRUE(bar.Create(QString(), &frame_, QSize(200, 400), TRUE, 326, 0x50002800));
  EXPECT_EQ(GetOpenLibraryCount(&bar), 0);
  EXPECT_EQ(GetOpenLibraryCount(nullptr), 0);
  EXPECT_TRUE(bar.RefusesNewItems());
  EXPECT_EQ(bar.NewWindowPort(1, 2), nullptr);
  EXPECT_EQ(bar.ApplySelectedItem(nullptr), 0);
  EXPECT_EQ(bar.GetCurrentLibraryKind(), 0);
  EXPECT_FALSE(bar.HasSelection());
  // Both lists are pages of the tab window and are found from their own widgets.
  QListWidget* pictures = bar.GetPictureList()->GetList();
  QListWidget* charts = bar.GetChartList()->GetList();
  ASSERT_NE(pictures, nullptr);
  ASSERT_NE(bar.GetTabWindow(), nullptr);
  CWnd* pages[2] = {nullptr, nullptr};
  // GetPageInfo fills the page pointer through its fourth argument, and the other outputs are
  // passed as null because they are not needed. Page 0 must be the picture list and page 1 the
  // chart list.
  ASSERT_TRUE(bar.GetTabWindow()->GetPageInfo(0, nullptr, nullptr, &pages[0], nullptr));
  ASSERT_TRUE(bar.GetTabWindow()->GetPageInfo(1, nullptr, nullptr, &pages[1], nullptr));
  EXPECT_EQ(pages[0], bar.GetPictureList());
  EXPECT_EQ(pages[1], bar.GetChartList());
  EXPECT_EQ(pictures->parentWidget(), bar.GetTabWindow()->GetWidget());
  EXPECT_EQ(charts->parentWidget(), bar.GetTabWindow()->GetWidget());
  EXPECT_EQ(CLibListCtrl::FromWidget(pictures), bar.GetPictureList());
  // Looks up by the viewport here and by the list itself one line earlier, so both kinds of widget
  // are covered.
  EXPECT_EQ(CLibListCtrl::FromWidget(charts->viewport()), bar.GetChartList());
  EXPECT_EQ(CLibListCtrl::FromWidget(frame_.GetMainWindow()), nullptr);
  EXPECT_EQ(CLibListCtrl::FromWidget(nullptr), nullptr);
  // Each list is a library window with a port of its own.
  EXPECT_NE(bar.GetPictureList()->GetPort(), nullptr);
  EXPECT_NE(bar.GetPictureList()->GetPort(), bar.GetChartList()->GetPort());
  // Cancelled dialogs open and make nothing.
  EXPECT_FALSE(bar.OpenLibraryFile());
  EXPECT_FALSE(bar.NewLibraryFile());
  // One modal for each of the two calls, which shows that both got as far as asking and gave up on
  // the cancel, not before it.
  EXPECT_EQ(sink.modals.size(), 2u);
  EXPECT_EQ(GetOpenLibraryCount(&bar), 0);
  // The lists go with the bar's window and are no longer found.
  const QPointer<QListWidget> kept(pictures);
  bar.DestroyWindow();
  // Deleting the widget clears the QPointer, so null here means that the list did not outlive the
  // bar's window.
  EXPECT_TRUE(kept.isNull());
  EXPECT_EQ(CLibListCtrl::FromWidget(kept.data()), nullptr);
}

TEST_F(SizingBarSeams, TheNavigatorShowsEmptyTreesAndNoticesOfUnknownItemsAddNothing) {
  PWNavigatorBar bar(&frame_);
  EXPECT_EQ(bar.GetFrame(), &frame_);
  ASSERT_TRUE(bar.Create(QString(), &frame_, QSize(200, 200), TRUE, 193, 0x50002800));
  ASSERT_NE(bar.GetSlidesTree(), nullptr);
  ASSERT_NE(bar.GetDataTree(), nullptr);
  EXPECT_EQ(bar.GetSlidesTree()->GetTree()->topLevelItemCount(), 0);
  EXPECT_EQ(bar.GetDataTree()->GetTree()->topLevelItemCount(), 0);
  // Both notices carry the arguments 1 and 3 while the trees are empty, so they cannot match an
  // existing item. Each must return 0 and leave the trees as they were.
  for (UINT notice : {PWM_NAVIGATORNOTIFY, PWM_NAVIGATORREMOVEITEM}) {
    EXPECT_EQ(pwmessages::SendMessage(bar.m_hWnd, notice, 1, 3), 0) << notice;
  }
  EXPECT_EQ(bar.GetSlidesTree()->GetTree()->topLevelItemCount(), 0);
  EXPECT_EQ(bar.GetDataTree()->GetTree()->topLevelItemCount(), 0);
  bar.DestroyWindow();
}

}  // namespace
}  // namespace pwtest

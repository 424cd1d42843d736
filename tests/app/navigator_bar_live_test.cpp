// The document manager in the program started as pw7 starts: docked at the left with its two
// tabs, the opened document in the "文書" tab with its slides, its sheets in the "データ" tab
// (also one added in the data window), and the document gone from both when it is closed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDockWidget>
#include <QTest>

#include <cstdlib>

#include "app/child_frame.h"
#include "grid/data_wind.h"
#include "grid/grid_ctl.h"
#include "platform/profile/profile.h"
#include "tests/app/main_frame_fixture.h"
#include "tests/app/started_program_menus.h"
#include "ui/controls/tab_wind_3d.h"
#include "ui/layout/dn_data.h"
#include "ui/layout/dn_slides.h"
#include "ui/layout/navigator_bar.h"
#include "views/pw_view.h"

namespace {

constexpr UINT kCmdToggleNavigator = 32923;

using NavigatorBarLive = pwtest::StartedProgramMenus;

QStringList KindsUnder(QTreeWidgetItem* item, int kind) {
  QStringList out;
  for (int i = 0; item && i < item->childCount(); ++i)
    if (DNItemDataStruct* r = DNTreeBase::ItemRecord(item->child(i)); r && r->kind == kind) out << item->child(i)->text(0);
  return out;
}

// Clicks along the strip, left to right and row by row, until the tab of that index is selected.
bool ClickTab(PWTabWind3D* tabs, int index) {
  PWTabCtlBase* strip = tabs->GetStrip();
  QWidget* widget = strip ? strip->GetWidget() : nullptr;
  if (!widget) return false;
  int selected = -1;
  for (int y = widget->height() / 2; y < widget->height(); y += 6)
    for (int x = 4; x < widget->width(); x += 8) {
      QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(x, y));
      QApplication::processEvents();
      if (tabs->GetSelectedTab(&selected) && selected == index) return true;
    }
  return false;
}

TEST_F(NavigatorBarLive, TheOpenedDocumentIsInBothTabsAndLeavesThemWhenClosed) {
  // The bar as a first start shows it, not as an earlier test left its saved sizes.
  pwprofile::DeleteProfileSection(QStringLiteral("DocNavigatorBar-SCBar-193"));
  ASSERT_TRUE(StartWithSample());
  PWNavigatorBar* bar = Main()->GetNavigatorBar();
  ASSERT_TRUE(bar && bar->IsWindow());
  // The 表示 menu shows the bar when it is hidden.
  if (Main()->IsNavigatorBarVisible()) { ASSERT_TRUE(Choose(QStringLiteral("表示"), kCmdToggleNavigator)); }
  EXPECT_TRUE(WaitFor([this] { return !Main()->IsNavigatorBarVisible(); }));
  ASSERT_TRUE(Choose(QStringLiteral("表示"), kCmdToggleNavigator));
  ASSERT_TRUE(WaitFor([this] { return Main()->IsNavigatorBarVisible(); }));
  // A state an earlier run saved may have left the bar collapsed to its title.
  if (bar->IsCollapsed()) bar->Collapse(FALSE);
  Settle();
  EXPECT_EQ(bar->GetDockBarId(), UINT(AFX_IDW_DOCKBAR_LEFT));
  EXPECT_EQ(bar->GetDockWidget()->windowTitle(), QStringLiteral("文書マネージャ"));
  PWTabWind3D* tabs = bar->GetTabWindow();
  ASSERT_NE(tabs, nullptr);
  ASSERT_EQ(tabs->GetPageCount(), 2);
  QString first, second;
  tabs->GetPageInfo(0, &first, nullptr, nullptr, nullptr);
  tabs->GetPageInfo(1, &second, nullptr, nullptr, nullptr);
  EXPECT_EQ(first, QStringLiteral("文書"));
  EXPECT_EQ(second, QStringLiteral("データ"));

  DNSlides* slides = bar->GetSlidesTree();
  DNData* data = bar->GetDataTree();
  QTreeWidgetItem* slidesDoc = slides->FindDocumentItem(doc_);
  ASSERT_NE(slidesDoc, nullptr) << "the opened document is in the documents tab";
  EXPECT_EQ(KindsUnder(slidesDoc, kNavItemCanvas).size(), view_->GetCanvasCount());
  EXPECT_TRUE(slides->GetTree()->isVisible());

  // The data tab shows the document's sheets; one added in the data window follows.
  ASSERT_TRUE(ClickTab(tabs, 1));
  EXPECT_TRUE(WaitFor([data] { return data->GetTree()->isVisible(); }));
  EXPECT_FALSE(slides->GetTree()->isVisible());
  DataWind* dataWind = child_->GetDataWindow();
  PWGridCtl* grid = dataWind ? dataWind->GetGrid() : nullptr;
  ASSERT_NE(grid, nullptr);
  QTreeWidgetItem* dataDoc = data->FindDocumentItem(doc_);
  ASSERT_NE(dataDoc, nullptr);
  const int before = dataDoc->childCount();
  grid->NewSheet();
  Settle();
  std::u16string added;
  ASSERT_EQ(grid->GetSheetName(grid->GetSheetCount() - 1, &added), 0);
  dataDoc = data->FindDocumentItem(doc_);
  ASSERT_NE(dataDoc, nullptr);
  EXPECT_EQ(dataDoc->childCount(), before + 1);
  EXPECT_TRUE(KindsUnder(dataDoc, kNavItemDataSheet).contains(QString::fromStdU16String(added)));

  // Looked at by a person: the bar at the left, its caption and both tabs.
  if (const char* shot = std::getenv("PW_NAVIGATOR_SHOT"))
    Main()->GetMainWindow()->grab().save(QString::fromLocal8Bit(shot));

  doc_->SetModifiedFlag(FALSE);
  pwtest::CloseDocumentFrame(doc_);
  EXPECT_TRUE(WaitFor([&] { return !slides->FindDocumentItem(doc_) && !data->FindDocumentItem(doc_); }));
  EXPECT_EQ(slides->FindDocumentItem(doc_), nullptr);
  EXPECT_EQ(data->FindDocumentItem(doc_), nullptr);
  doc_ = nullptr;
}

}  // namespace

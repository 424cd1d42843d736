// The navigator's tree base in the program started as pw7 starts: a data sheet item renames the
// sheet's tab in the document's own data window, and a chart item finds its canvas in the real
// view, through the procedures the program installs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include "app/child_frame.h"
#include "app/main_frame.h"
#include "core/commands.h"
#include "ui/layout/navigator_bar.h"
#include "ui/layout/dn_slides.h"
#include "grid/data_wind.h"
#include "grid/grid_ctl.h"
#include "tests/app/started_program_menus.h"
#include "ui/layout/dn_tree_base.h"
#include "views/drawing_wnd.h"
#include "views/pw_view.h"
#include "tests/support/wait_until.h"

namespace {

class PlainTree : public DNTreeBase {
 public:
  std::vector<std::pair<uint32_t, HWND>> windowDrops;
  void OnCut(DNItemDataStruct*, QTreeWidgetItem*) override {}
  void OnCopy(DNItemDataStruct*, QTreeWidgetItem*) override {}
  void OnPaste(DNItemDataStruct*, QTreeWidgetItem*) override {}
  void OnPasteColorSet(DNItemDataStruct*, QTreeWidgetItem*) override {}
  void OnSetDefault(DNItemDataStruct*, QTreeWidgetItem*) override {}
  void OnClear(DNItemDataStruct*, QTreeWidgetItem*) override {}
  BOOL CanDeleteItem(DNItemDataStruct*, QTreeWidgetItem*) override { return FALSE; }
  void DropOnWindow(DNItemDataStruct* r, HWND window) override { windowDrops.emplace_back(r ? r->id : 0, window); }
};

using NavigatorTreeLive = pwtest::StartedProgramMenus;

TEST_F(NavigatorTreeLive, ADataSheetItemRenamesItsTabAndAChartItemShowsItsCanvas) {
  ASSERT_TRUE(StartWithSample());
  DataWind* data = child_->GetDataWindow();
  PWGridCtl* grid = data ? data->GetGrid() : nullptr;
  ASSERT_NE(grid, nullptr);
  ASSERT_GE(grid->GetSheetCount(), 1);
  const int number = grid->GetSheetId(0);
  ASSERT_NE(number, 0);
  QWidget host;
  auto* layout = new QVBoxLayout(&host);
  PlainTree tree;
  ASSERT_TRUE(tree.Create(&host, 1));
  layout->addWidget(tree.GetTree());

  const int32_t id = GetNavItemId(kNavItemDataSheet, doc_, view_, nullptr, nullptr, number);
  int32_t asked = id;
  std::u16string before;
  ASSERT_EQ(grid->GetSheetName(0, &before), 0);
  QString name;
  EXPECT_TRUE(tree.GetSheetName(GetNavItemData(&asked), &name));
  EXPECT_EQ(name, QString::fromStdU16String(before));
  doc_->SetModifiedFlag(FALSE);
  EXPECT_TRUE(tree.RenameDataSheet(id, QStringLiteral("結果"), TRUE));
  std::u16string after;
  ASSERT_EQ(grid->GetSheetName(0, &after), 0);
  EXPECT_EQ(QString::fromStdU16String(after), QStringLiteral("結果"));
  EXPECT_TRUE(doc_->IsModified());

  // The chart item of the first canvas: the view is told to show that canvas.
  tagPWCanvasBag* bag = view_->GetCanvasBag(0);
  ASSERT_NE(bag, nullptr);
  char16_t shown[256] = {};
  ASSERT_EQ(pwmessages::SendMessage(view_->m_hWnd, PWM_GETCANVASNAME, 0, reinterpret_cast<LPARAM>(shown)), 1);
  bag->name = QString::fromUtf16(shown);
  ChartEventRecord change{};
  change.code = 1;
  change.sheetNumber = int16_t(number);
  const int32_t chart = GetNavItemId(kNavItemChart, doc_, view_, bag, reinterpret_cast<const uint8_t*>(&change), 0);
  asked = chart;
  tree.ShowChartData(GetNavItemData(&asked), TRUE);
  EXPECT_EQ(view_->GetCurrentCanvasIndex(), 0);
  tree.DestroyWindow();
}

// A background dragged out of the tree over the document's canvas shows the arrow, over another
// document's it would show no entry; released there, the canvas's window is the drop's.
TEST_F(NavigatorTreeLive, ABackgroundDraggedOverItsDocumentsCanvasMayDropThere) {
  ASSERT_TRUE(StartWithSample());
  CDrawingWnd* canvas = Wnd();
  ASSERT_TRUE(canvas && canvas->GetWidget());
  QWidget* main = Main()->GetMainWindow();
  ASSERT_TRUE(main && main->isVisible());
  QWidget host;
  auto* layout = new QVBoxLayout(&host);
  PlainTree tree;
  ASSERT_TRUE(tree.Create(&host, 1));
  layout->addWidget(tree.GetTree());
  const QRect frame = main->frameGeometry();
  host.setGeometry(frame.right() + 40, frame.top(), 220, 300);
  host.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&host, pwtest::kLiveDeadlineMs));
  CPWDoc other;
  QTreeWidgetItem* root = tree.InsertNavItem(QStringLiteral("root"), 0, 0, nullptr, FALSE, TRUE);
  // The page is larger than its window: aim at the part that shows.
  const QRect shown = canvas->GetWidget()->visibleRegion().boundingRect();
  ASSERT_FALSE(shown.isEmpty());
  const QPoint target = canvas->GetWidget()->mapToGlobal(shown.topLeft() + QPoint(30, 30));
  ASSERT_EQ(pwmessages::WindowOfWidget(QApplication::widgetAt(target)), canvas->m_hWnd);
  const struct {
    CDocument* doc;
    Qt::CursorShape cursor;
  } cases[] = {{doc_, Qt::ArrowCursor}, {&other, Qt::ForbiddenCursor}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cursor);
    tree.windowDrops.clear();
    const int32_t id = GetNavItemId(kNavItemBackground, c.doc, view_, nullptr, nullptr, 5);
    QTreeWidgetItem* item = tree.InsertNavItem(QStringLiteral("背景"), 8, 8, root, FALSE, TRUE);
    item->setData(0, Qt::UserRole, id);
    root->setExpanded(true);
    QWidget* viewport = tree.GetTree()->viewport();
    const QPoint at = tree.GetTree()->visualItemRect(item).center();
    QTest::mousePress(viewport, Qt::LeftButton, {}, at);
    QTest::mouseMove(viewport, at + QPoint(QApplication::startDragDistance() + 3, 0));
    ASSERT_TRUE(tree.IsDragging());
    const QPoint over = viewport->mapFromGlobal(target);
    QTest::mouseMove(viewport, over);
    EXPECT_EQ(viewport->cursor().shape(), c.cursor);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, over);
    ASSERT_EQ(tree.windowDrops.size(), 1u);
    EXPECT_EQ(tree.windowDrops[0].first, uint32_t(id));
    EXPECT_EQ(tree.windowDrops[0].second, canvas->m_hWnd);
  }
  tree.DestroyWindow();
}

// 新規作成 from the menu: the new document's item in the document manager carries the title
// the window shows, not the name of the template file it was made from.
TEST_F(NavigatorTreeLive, ANewDocumentsItemShowsItsTitle) {
  ASSERT_TRUE(StartWithSample());
  PWNavigatorBar* bar = Main()->GetNavigatorBar();
  ASSERT_TRUE(bar && bar->GetSlidesTree());
  QTreeWidgetItem* root = bar->GetSlidesTree()->GetRoot();
  ASSERT_NE(root, nullptr);
  const int before = root->childCount();
  ASSERT_TRUE(Choose(QStringLiteral("ファイル"), ID_FILE_NEW));
  Settle();
  CPWDoc* made = nullptr;
  for (int i = 0; CDocument* d = app_->m_pMainDocTemplate->GetDocument(i); ++i)
    if (d != doc_) made = dynamic_cast<CPWDoc*>(d);
  ASSERT_NE(made, nullptr);
  ASSERT_FALSE(made->GetTitle().isEmpty());
  ASSERT_EQ(root->childCount(), before + 1);
  EXPECT_EQ(root->child(before)->text(0), made->GetTitle());
}

}  // namespace

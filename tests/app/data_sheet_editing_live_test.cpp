// The program started as pw7 starts: in the new document's data window a person fills the sample
// block with Ctrl+Shift+Space, drags over cells to select a block, copies it with Ctrl+C, pastes
// it elsewhere with Ctrl+V and opens the cells' right-button menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <chrono>
#include <cstdlib>
#include <map>
#include <thread>
#include <utility>
#include <memory>
#include <vector>

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include "app/child_frame.h"
#include "app/pw_app.h"
#include "grid/data_wind.h"
#include "grid/grid_ctl.h"
#include "grid/kit_grid_info.h"
#include "grid/kit_widgets.h"
#include "grid/win_cell.h"
#include "platform/messages/dispatch.h"
#include "platform/uisink/uisink.h"
#include "tests/app/new_document_start.h"
#include "tests/app/program_start_scope.h"
#include "tests/app/started_program.h"
#include "tests/support/wait_until.h"
#include "ui/controls/pw_context_menu.h"

namespace {

class DataSheetEditingLiveTest : public pwtest::NewDocumentDataLive {
 protected:
  void TearDown() override {
    PWGridCtl::SetMenuTracker(nullptr);
    NewDocumentDataLive::TearDown();
  }
  bool Start() {
    if (!StartNewDocumentData()) return false;
    // The window grows by its bars, so that the cells keep the room the drags below need.
    RECT r{};
    data_->GetWindowRect(&r);
    r.bottom += data_->GetToolBar().Height() + data_->GetStatusBar().Height();
    data_->MoveWindow(r);
    Settle();
    return grid_->m_CUGGrid && grid_->m_CUGGrid->GetWidget();
  }
  QWidget* Cells() { return grid_->m_CUGGrid->GetWidget(); }
  QPoint CellPoint(int col, int32_t row) {
    RECT r{};
    EXPECT_EQ(grid_->GetCellRect(col, row, &r), UG_SUCCESS);
    return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  // A key as the window system delivers it, so that the program's menu shortcuts see it first.
  void WindowKey(Qt::Key key, Qt::KeyboardModifiers mods) {
    QWindow* window = Cells()->window()->windowHandle();
    ASSERT_NE(window, nullptr);
    QTest::keyClick(window, key, mods);
    Settle();
  }
  std::u16string TextAt(int col, int32_t row) {
    if (!grid_->IsCellStored(grid_->GetCurrentSheetIndex(), col, row)) return u"";
    return grid_->GetGridCell(col, row)->CUGCell::GetText();
  }
};

TEST_F(DataSheetEditingLiveTest, TheSampleBlockIsDraggedOverCopiedAndPastedWithTheKeys) {
  ASSERT_TRUE(Start());
  QTest::mouseClick(Cells(), Qt::LeftButton, Qt::NoModifier, CellPoint(1, 1));
  Settle();
  QTest::keyClick(Cells(), Qt::Key_Space, Qt::ControlModifier | Qt::ShiftModifier);
  Settle();
  pwtest::PumpUntil([&] { return (TextAt(3, 1)) == (u"6") && (TextAt(5, 10)) == (u"30"); });
  EXPECT_EQ(TextAt(3, 1), u"6");
  EXPECT_EQ(TextAt(5, 10), u"30");

  // A drag from A2 to B5 selects one block, framed as a whole; the view is a few columns wide.
  ASSERT_GE(grid_->m_GI->m_rightCol, 3);
  ASSERT_GE(grid_->m_GI->m_bottomRow, 11);
  // A press on the selection would wait to drag the cells: A2 is let go of first.
  grid_->ClearSelection();
  Settle();
  pwtest::PumpUntil([&] { return !(grid_->IsSelected(1, 2)); });
  ASSERT_FALSE(grid_->IsSelected(1, 2));
  QTest::mousePress(Cells(), Qt::LeftButton, Qt::NoModifier, CellPoint(1, 2));
  Settle();
  QTest::mouseMove(Cells(), CellPoint(2, 3));
  Settle();
  QTest::mouseMove(Cells(), CellPoint(2, 5));
  Settle();
  QTest::mouseRelease(Cells(), Qt::LeftButton, Qt::NoModifier, CellPoint(2, 5));
  Settle();
  pwtest::PumpUntil([&] { return (grid_->GetSelectedBlockCount()) == (1) && (grid_->IsSelected(1, 2)) && (grid_->IsSelected(2, 5)) && !(grid_->IsSelected(3, 5)); });
  EXPECT_EQ(grid_->GetSelectedBlockCount(), 1);
  EXPECT_TRUE(grid_->IsSelected(1, 2));
  EXPECT_TRUE(grid_->IsSelected(2, 5));
  EXPECT_FALSE(grid_->IsSelected(3, 5));
  RECT block{};
  ASSERT_EQ(grid_->GetRangeRect(1, 2, 2, 5, &block), UG_SUCCESS);
  const QImage shown = Cells()->grab().toImage();
  EXPECT_EQ(shown.pixel(block.left - 1, (block.top + block.bottom) / 2) & 0xFFFFFF, 0x5C5C5Cu)
      << "the frame goes round the block";

  // Ctrl+C and Ctrl+V reach the grid before the program's own Copy and Paste keys.
  WindowKey(Qt::Key_C, Qt::ControlModifier);
  QTest::mouseClick(Cells(), Qt::LeftButton, Qt::NoModifier, CellPoint(2, 7));
  Settle();
  pwtest::PumpUntil([&] { return (grid_->m_GI->m_currentRow) == (7); });
  ASSERT_EQ(grid_->m_GI->m_currentRow, 7);
  WindowKey(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(TextAt(2, 7), u"4");
  EXPECT_EQ(TextAt(3, 7), u"8");
  EXPECT_EQ(TextAt(2, 10), u"10");
  EXPECT_EQ(TextAt(3, 10), u"20");
  EXPECT_TRUE(grid_->IsSelected(3, 10));
  EXPECT_FALSE(grid_->IsSelected(4, 10));
}

TEST_F(DataSheetEditingLiveTest, TheRightButtonMenuHasTheRowAndColumnItems) {
  ASSERT_TRUE(Start());
  std::map<QString, std::map<QString, bool>> submenus;
  std::vector<QString> items;
  PWGridCtl::SetMenuTracker([&](QMenu* menu, QPoint) -> UINT {
    items.clear();
    submenus.clear();
    for (QAction* a : menu->actions()) {
      if (a->isSeparator()) continue;
      items.push_back(a->text());
      if (a->menu())
        for (QAction* s : a->menu()->actions()) submenus[a->text()][s->text()] = s->isEnabled();
    }
    return kGridCmdClear;
  });
  QTest::mouseClick(Cells(), Qt::LeftButton, Qt::NoModifier, CellPoint(2, 3));
  Settle();
  ASSERT_TRUE(grid_->StoreCellText(2, 3, u"5"));
  // A click on the row's heading selects the whole row.
  QWidget* side = grid_->m_CUGSideHdg->GetWidget();
  QTest::mouseClick(side, Qt::LeftButton, Qt::NoModifier, QPoint(grid_->m_GI->m_sideHdgWidth / 2, CellPoint(2, 3).y()));
  Settle();
  QTest::mouseClick(Cells(), Qt::RightButton, Qt::NoModifier, CellPoint(2, 3));
  Settle();
  pwtest::PumpUntil([&] { return (items.size()) == (8u) && (items[0]) == (QStringLiteral("切り取り\tCtrl+X")) && (items[4]) == (QStringLiteral("挿入(&I)")) && (items[5]) == (QStringLiteral("削除(&D)")); });
  ASSERT_EQ(items.size(), 8u);
  EXPECT_EQ(items[0], QStringLiteral("切り取り\tCtrl+X"));
  EXPECT_EQ(items[4], QStringLiteral("挿入(&I)"));
  EXPECT_EQ(items[5], QStringLiteral("削除(&D)"));
  EXPECT_EQ(submenus[QStringLiteral("挿入(&I)")], (std::map<QString, bool>{{QStringLiteral("行"), true}, {QStringLiteral("列"), false}}));
  EXPECT_EQ(TextAt(2, 3), u"") << "Clear chosen from the menu cleared the row";
}

// The cell menu is the program's menu with item images: each item drawn by the menu with the
// image of its command from the menu's strip, the data tool bar's item checked and without one.
TEST_F(DataSheetEditingLiveTest, TheRightButtonMenuShowsTheItemImages) {
  ASSERT_TRUE(Start());
  std::map<UINT, int> images;
  std::map<UINT, bool> icons, checked;
  int strip = -1;
  bool imageMenu = false;
  PWGridCtl::SetMenuTracker([&](QMenu* menu, QPoint screen) -> UINT {
    auto* context = dynamic_cast<PWContextMenu*>(menu);
    imageMenu = context != nullptr;
    if (!context) return 0;
    strip = context->GetImageList().GetImageCount();
    std::function<void(QMenu*)> walk = [&](QMenu* level) {
      for (QAction* a : level->actions()) {
        if (a->menu()) {
          walk(a->menu());
          continue;
        }
        if (a->isSeparator()) continue;
        const UINT command = PWContextMenu::CommandOf(a);
        const tagPWContextMenuData* record = PWContextMenu::RecordOf(a);
        images[command] = record ? record->image : -2;
        icons[command] = !a->icon().isNull();
        checked[command] = a->isChecked();
      }
    };
    walk(menu);
    const QString out = qEnvironmentVariable("PW_LIVE_SHOTS");
    if (!out.isEmpty()) {
      menu->popup(screen);
      EXPECT_TRUE(QTest::qWaitForWindowExposed(menu));
      pwtest::PumpUntilIdle();
      menu->grab().save(out + QStringLiteral("/grid-cell-menu.png"));
      menu->close();
    }
    return 0;
  });
  QTest::mouseClick(Cells(), Qt::LeftButton, Qt::NoModifier, CellPoint(2, 3));
  Settle();
  QTest::mouseClick(Cells(), Qt::RightButton, Qt::NoModifier, CellPoint(2, 3));
  Settle();
  pwtest::PumpUntil([&] { return !images.empty() || strip == -1; });
  ASSERT_TRUE(imageMenu) << "the cell menu is a plain menu";
  EXPECT_EQ(strip, 9) << "the menu's image strip";
  const std::map<UINT, int> expected{{57635, 0}, {57634, 1}, {57637, 2}, {57632, 4}, {3049, 3},
                                     {3045, -1}, {3044, 5},  {3041, 6},  {3042, 7},  {3043, 8}};
  EXPECT_EQ(images, expected);
  for (const auto& [command, image] : expected) EXPECT_EQ(icons[command], image >= 0) << command;
  bool barChecked = false;
  for (const CUGMenu::Item& item : grid_->m_menu->m_items)
    if (item.id == 3045) barChecked = (item.flags & 0x8) != 0;
  EXPECT_EQ(checked[3045], barChecked) << "the data tool bar's item keeps the grid's check";
}

}  // namespace

namespace {

// Numbers typed into a column faster than the cell edits open and close, as the window system
// delivers the keys: each goes to its own cell, none lost or merged.
TEST_F(DataSheetEditingLiveTest, KeysTypedFasterThanTheCellEditsGoToTheirCells) {
  ASSERT_TRUE(Start());
  const struct {
    const char* name;
    int col;
    std::vector<const char*> typed;
  } cases[] = {{"one key a cell", 3, {"5", "7", "6"}},
               {"two keys a cell", 4, {"12", "34", "56", "78"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTest::mouseClick(Cells(), Qt::LeftButton, Qt::NoModifier, CellPoint(c.col, 1));
    Settle();
    QWindow* window = Cells()->window()->windowHandle();
    ASSERT_NE(window, nullptr);
    // The first key comes as the window system gives it; the others wait in the window's queue
    // meanwhile, so that they arrive whenever the first one's handling lets the loop run, each to
    // the widget that has the focus at its turn.
    std::vector<std::pair<int, QString>> keys;
    for (const char* text : c.typed) {
      for (const char* k = text; *k; ++k) keys.emplace_back(Qt::Key_0 + (*k - '0'), QString(QLatin1Char(*k)));
      keys.emplace_back(Qt::Key_Return, QStringLiteral("\r"));
    }
    for (size_t i = 1; i < keys.size(); ++i) {
      QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyPress, keys[i].first, Qt::NoModifier, keys[i].second));
      QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyRelease, keys[i].first, Qt::NoModifier, keys[i].second));
    }
    // The key state's polls let the loop run at most every few milliseconds.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    QTest::keyClick(window, Qt::Key(keys[0].first));
    Settle();
    for (size_t i = 0; i < c.typed.size(); ++i)
      EXPECT_EQ(TextAt(c.col, int32_t(i + 1)), QString::fromLatin1(c.typed[i]).toStdU16String()) << "row " << i + 1;
    EXPECT_EQ(TextAt(c.col, int32_t(c.typed.size() + 1)), u"");
  }
}

// Ctrl+Home after the sheet was scrolled down and right with the keys: the first cell is current
// and the sheet's first rows and columns are back in view; Home alone goes to the first column.
TEST_F(DataSheetEditingLiveTest, CtrlHomeBringsTheSheetsStartBackIntoView) {
  ASSERT_TRUE(Start());
  QTest::mouseClick(Cells(), Qt::LeftButton, {}, CellPoint(1, 1));
  Settle();
  for (int i = 0; i < 60; ++i) QTest::keyClick(Cells(), Qt::Key_Down);
  for (int i = 0; i < 30; ++i) QTest::keyClick(Cells(), Qt::Key_Right);
  Settle();
  const CUGGridInfo* gi = grid_->m_GI;
  ASSERT_GT(gi->m_topRow, 3);
  ASSERT_GT(gi->m_leftCol, 3);
  const int32_t lockRows = gi->m_numLockRows;
  const int lockCols = gi->m_numLockCols;

  QTest::keyClick(Cells(), Qt::Key_Home);
  Settle();
  pwtest::PumpUntil([&] { return (grid_->m_GI->m_currentCol) == (0) && (grid_->m_GI->m_leftCol) == (lockCols) && (grid_->m_GI->m_topRow) > (3); });
  EXPECT_EQ(grid_->m_GI->m_currentCol, 0);
  EXPECT_EQ(grid_->m_GI->m_leftCol, lockCols);
  EXPECT_GT(grid_->m_GI->m_topRow, 3) << "Home alone keeps the rows";

  QTest::keyClick(Cells(), Qt::Key_Down);
  QTest::keyClick(Cells(), Qt::Key_Right);
  QTest::keyClick(Cells(), Qt::Key_Home, Qt::ControlModifier);
  Settle();
  pwtest::PumpUntil([&] { return (grid_->m_GI->m_currentRow) == (0) && (grid_->m_GI->m_topRow) == (lockRows); });
  EXPECT_EQ(grid_->m_GI->m_currentRow, 0);
  EXPECT_EQ(grid_->m_GI->m_topRow, lockRows);
  // Rows 1 to 3 of the sheet are drawn where they belong, under the locked rows.
  RECT first{};
  ASSERT_EQ(grid_->GetCellRect(1, 1, &first), UG_SUCCESS);
  EXPECT_GE(first.top, 0);
  EXPECT_LT(first.bottom, Cells()->height());
}

// A twelve-digit number typed into a cell of the default width: the cell shows a form of it that
// fits (no ink in the text margin at the cell's left, where a cut number's digits would begin),
// and the stored text stays the whole number.
TEST_F(DataSheetEditingLiveTest, ANumberWiderThanItsCellIsShownWholeInAShorterForm) {
  ASSERT_TRUE(Start());
  QTest::mouseClick(Cells(), Qt::LeftButton, Qt::NoModifier, CellPoint(2, 1));
  Settle();
  QWindow* window = Cells()->window()->windowHandle();
  ASSERT_NE(window, nullptr);
  for (const char digit : std::string("123456789012"))
    QTest::keyClick(window, Qt::Key(Qt::Key_0 + (digit - '0')), Qt::NoModifier);
  QTest::keyClick(window, Qt::Key_Return);
  ASSERT_TRUE(pwtest::PumpUntil([&] { return TextAt(2, 1) == u"123456789012"; }));
  QTest::mouseClick(Cells(), Qt::LeftButton, Qt::NoModifier, CellPoint(4, 4));
  Settle();
  RECT r{};
  ASSERT_EQ(grid_->GetCellRect(2, 1, &r), UG_SUCCESS);
  const QImage shot = Cells()->grab().toImage();
  if (const char* path = std::getenv("PW_SHOT")) shot.save(QString::fromLocal8Bit(path));
  const qreal dpr = shot.devicePixelRatio();
  int minX = r.right, maxX = r.left - 1;
  for (int y = r.top + 2; y < r.bottom - 2; ++y)
    for (int x = r.left + 1; x < r.right - 1; ++x)
      if (qGray(shot.pixel(int(x * dpr), int(y * dpr))) < 128) minX = std::min(minX, x), maxX = std::max(maxX, x);
  ASSERT_GE(maxX, r.left) << "the cell shows its number";
  EXPECT_GE(minX, r.left + 2) << "no digit stands cut at the cell's left";
  EXPECT_LT(maxX, r.right - 1);
}

}  // namespace

/*
 * Loads two small menus into a bar created on a frame and checks what the bar shows, what it gives
 * back when the menu is swapped, how it floats and which key messages it takes. SetUp registers
 * the menu resources, loads them and creates the bar last; each test then makes its own first
 * LoadMenu call. Expectations read the Qt objects underneath (menu bar actions, tool bar flags,
 * the popup's action list) beside the bar's own answers.
 */
#include "ui/controls/menu_bar.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include "platform/mfc/menu.h"
#include "platform/win32/keys.h"
#include "tests/ui/controls/bars_fixture.h"

namespace pwtest {
namespace {

class MenuBarTest : public BarsFixture {
 protected:
  void SetUp() override {
    BarsFixture::SetUp();
    SetResource("MENU", 900, "popup\t&File\n  item\t57600\t&New\npopup\t&Edit\n  item\t57643\t&Undo\n");
    SetResource("MENU", 901,
                "popup\t&Window\n  item\t57650\t&Cascade\n  item\t57651\t&Tile\n");
    ASSERT_TRUE(first_.LoadMenu(900));
    ASSERT_TRUE(second_.LoadMenu(901));
    ASSERT_TRUE(bar_.Create(&frame_, 0x50002808, 48815));
  }
  void TearDown() override {
    bar_.DestroyWindow();
    BarsFixture::TearDown();
  }
  QStringList Titles() const {
    QStringList titles;
    for (QAction* action : bar_.GetMenuBar()->actions()) titles << action->text();
    return titles;
  }
  static MSG Key(UINT message, WPARAM key) { return MSG{0, message, key, 0, 0, POINT{0, 0}}; }

  // Members are destroyed in reverse order, so the bar goes before the menus whose handles it was
  // given.
  CMenu first_, second_;
  CPWMenuBar bar_;
};

// The first load returns 0 because no menu was held; each later one returns the handle it
// replaces, so a caller can put the old menu back.
TEST_F(MenuBarTest, LoadMenuShowsItsPopupsAndGivesBackTheMenuHeldBefore) {
  ASSERT_NE(bar_.GetMenuBar(), nullptr);
  EXPECT_EQ(bar_.LoadMenu(first_.m_hMenu, 0), 0u);
  EXPECT_EQ(Titles(), (QStringList{"&File", "&Edit"}));
  EXPECT_EQ(bar_.GetCount(), 2);
  EXPECT_EQ(bar_.LoadMenu(second_.m_hMenu, second_.GetSubMenu(0)->m_hMenu), first_.m_hMenu);
  EXPECT_EQ(Titles(), (QStringList{"&Window"}));
  EXPECT_EQ(bar_.GetMenu(), second_.m_hMenu);
  EXPECT_EQ(bar_.LoadMenu(first_.m_hMenu, 0), second_.m_hMenu);
  // Neither menu was destroyed by the bar.
  EXPECT_NE(first_.GetQMenu(), nullptr);
  EXPECT_NE(second_.GetQMenu(), nullptr);
}

TEST_F(MenuBarTest, AFloatingBarLosesItsCloseBox) {
  bar_.LoadMenu(first_.m_hMenu, 0);
  // Docked, nothing changes.
  bar_.HideFloatingCloseBox();
  bar_.EnableDocking(CBRS_ALIGN_ANY);
  frame_.FloatControlBar(&bar_, POINT{50, 60}, CBRS_ALIGN_TOP);
  ASSERT_TRUE(bar_.IsFloating());
  bar_.HideFloatingCloseBox();
  EXPECT_FALSE(bar_.GetToolBar()->windowFlags() & Qt::WindowCloseButtonHint);
  // Qt hides a widget when setWindowFlags changes its flags, so losing the close box must not
  // leave the bar hidden.
  EXPECT_TRUE(bar_.IsWindowVisible());
  EXPECT_EQ(Titles(), (QStringList{"&File", "&Edit"}));
}

TEST_F(MenuBarTest, TheFirstItemGivesTheBarItsHeight) {
  bar_.LoadMenu(first_.m_hMenu, 0);
  RECT r{};
  bar_.GetItemRect(0, &r);
  EXPECT_GT(r.bottom - r.top, 0);
  // Index 2 is one past the two popups. r still holds item 0's rectangle, so a height of zero
  // shows that the call overwrites it.
  bar_.GetItemRect(2, &r);
  EXPECT_EQ(r.bottom - r.top, 0);
}

TEST_F(MenuBarTest, TheWindowPopupListsTheOpenWindows) {
  QMdiArea* area = frame_.GetMdiArea();
  ASSERT_NE(area, nullptr);
  area->addSubWindow(new QWidget)->setWindowTitle(QStringLiteral("Chart 1"));
  area->addSubWindow(new QWidget)->setWindowTitle(QStringLiteral("Chart 2"));
  CMenu* window = second_.GetSubMenu(0);
  bar_.LoadMenu(second_.m_hMenu, window->m_hMenu);
  QMenu* popup = window->GetQMenu();
  // The signal is emitted by hand, so the popup need not open. A second round that only appended
  // would give eight entries instead of five.
  for (int round = 0; round < 2; ++round) {
    Q_EMIT popup->aboutToShow();
    QStringList texts;
    for (QAction* action : popup->actions()) texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    // Listed afresh each time, after the window commands.
    EXPECT_EQ(texts, (QStringList{"&Cascade", "&Tile", "-", "&1 Chart 1", "&2 Chart 2"})) << round;
  }
}

TEST_F(MenuBarTest, KeyboardAccessConsumesAltF10AndMnemonics) {
  bar_.LoadMenu(first_.m_hMenu, 0);
  // consumed[i] is the answer expected for keys[i], so both lists need the same length. Alt is
  // consumed on its release, and only if no other key came between.
  struct Case {
    const char* name;
    std::vector<MSG> keys;
    std::vector<BOOL> consumed;
  } cases[] = {
      {"F10", {Key(WM_SYSKEYDOWN, VK_F1 + 9)}, {TRUE}},
      {"plain key", {Key(WM_KEYDOWN, 'A')}, {FALSE}},
      {"Alt alone", {Key(WM_SYSKEYDOWN, VK_MENU), Key(WM_SYSKEYUP, VK_MENU)}, {FALSE, TRUE}},
      {"Alt with a key", {Key(WM_SYSKEYDOWN, VK_MENU), Key(WM_SYSKEYDOWN, 'X'), Key(WM_SYSKEYUP, VK_MENU)},
       {FALSE, FALSE, FALSE}},
      {"mnemonic", {Key(WM_SYSKEYDOWN, VK_MENU), Key(WM_SYSCHAR, 'e')}, {FALSE, TRUE}},
      {"no such mnemonic", {Key(WM_SYSCHAR, 'z')}, {FALSE}},
  };
  for (const Case& c : cases) {
    for (size_t i = 0; i < c.keys.size(); ++i) {
      EXPECT_EQ(bar_.TranslateFrameMessage(&c.keys[i]), c.consumed[i]) << c.name << " " << i;
    }
    // The bar is shared by all cases; a title left active would carry over into the next one.
    bar_.GetMenuBar()->setActiveAction(nullptr);
  }
  EXPECT_FALSE(bar_.TranslateFrameMessage(nullptr));
}

}  // namespace
}  // namespace pwtest

// Every command of the menus that opens a window, opened from the real menu bar (and from the page's
// right-click menu) in the started program and closed by each way the window
// offers: Cancel, Escape, OK. After each close no loop is left over the program's own, no dispatch
// is held, a key reaches the focused window at once, and Cancel and Escape leave the document's
// changed flag as it was. Each menu is one test, so each stays short.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include "app/child_frame.h"
#include "grid/data_wind.h"
#include "grid/grid_ctl.h"
#include "grid/kit_widgets.h"
#include "platform/mfc/command_actions.h"
#include "tests/app/started_program_menus.h"
#include "tests/app/window_steps.h"
#include "ui/controls/pw_context_menu.h"
#include "ui/format/popup_loop.h"

namespace {

// Texts of a menu item without its mnemonic and accelerator.
QString Plain(QString text) {
  text = text.section(u'\t', 0, 0);
  text.remove(u'&');
  return text;
}
bool OpensAWindow(const QString& text) {
  const QString plain = Plain(text);
  return plain.endsWith(QStringLiteral("...")) || plain.endsWith(QStringLiteral("…"));
}

enum class Way { Cancel, Escape, Ok };
const char* NameOf(Way w) { return w == Way::Cancel ? "Cancel" : w == Way::Escape ? "Escape" : "OK"; }

class WindowSweepLiveTest : public pwtest::StartedProgramMenus {
 protected:
  struct Item {
    QStringList path;  // the top menu's title, then the submenus'
    UINT id = 0;
    QString text;
  };

  void SetUp() override {
    StartedProgramMenus::SetUp();
    modal_ = [this](const pwui::ModalRequest& r) -> std::optional<int> {
      const QString name = r.name;
      if (name == QLatin1String("PWContextMenu")) {
        auto* menu = static_cast<PWContextMenu*>(r.dialog);
        ++contextMenus_;
        if (collectContext_) {
          std::function<void(QMenu*, QStringList)> walk = [&](QMenu* level, QStringList path) {
            for (QAction* a : level->actions()) {
              if (a->menu()) walk(a->menu(), path << Plain(a->text()));
              else if (a->isEnabled() && OpensAWindow(a->text()))
                contextItems_.push_back({path, PWContextMenu::CommandOf(a), Plain(a->text())});
            }
          };
          walk(menu, {});
          return 0;
        }
        return int(contextAnswer_);
      }
      windowNames_.push_back(name.toStdString());
      current_ = name;
      // A file dialog walks no real folders here; a print or export would write.
      if (name == QLatin1String("CFileDialog")) {
        ++fileDialogs_;
        return IDCANCEL;
      }
      return std::nullopt;
    };
    // A window a window opened on its way out (a second dialog) is closed, and noted.
    watchdog_.setInterval(300);
    QObject::connect(&watchdog_, &QTimer::timeout, &watchdog_, [this] {
      if (!steps_.Done()) return;
      // The window the case itself just closed may still be inside its OK, which on a loaded
      // machine can outlast a tick: the case looks at it once it is back.
      if (QWidget* m = QApplication::activeModalWidget(); m && m->isVisible() && m != closing_.data()) {
        findings_.push_back("a window left open after " + doing_ + ": " + m->windowTitle().toStdString());
        if (auto* d = qobject_cast<QDialog*>(m)) d->reject();
        else m->close();
      }
    });
    watchdog_.start();
  }
  void TearDown() override {
    watchdog_.stop();
    steps_.Clear();
    StartedProgramMenus::TearDown();
  }

  // The enabled items of the menu whose texts say they open a window, submenus included.
  std::vector<Item> Collect(const QString& top) {
    std::vector<Item> items;
    QMenu* menu = OpenMenu(top);
    if (!menu) return items;
    std::function<void(QMenu*, QStringList)> walk = [&](QMenu* level, QStringList path) {
      for (QAction* a : level->actions()) {
        if (a->isSeparator() || !a->isVisible()) continue;
        if (a->menu()) {
          if (!a->isEnabled()) continue;
          QMenu* sub = OpenSubmenu(level, a->text().section(u'(', 0, 0).section(u'\t', 0, 0));
          if (sub) walk(sub, QStringList(path) << a->text().section(u'(', 0, 0).section(u'\t', 0, 0));
          continue;
        }
        if (a->isEnabled() && pwmfc::CommandId(a) != 0 && OpensAWindow(a->text())) items.push_back({path, pwmfc::CommandId(a), Plain(a->text())});
      }
    };
    walk(menu, {top});
    CloseMenus();
    return items;
  }
  // The item clicked on the menus, its submenus opened on the way.
  bool ClickItem(const Item& item) {
    QMenu* menu = OpenMenu(item.path[0]);
    for (int i = 1; i < item.path.size() && menu; ++i) menu = OpenSubmenu(menu, item.path[i]);
    QAction* action = ItemOf(menu, item.id);
    if (!action || !action->isEnabled()) {
      CloseMenus();
      return false;
    }
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    return true;
  }

  static QAbstractButton* ButtonOf(QWidget* window, const QString& text) {
    if (!window) return nullptr;
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
      if (b->isVisible() && b->isEnabled() && Plain(b->text()).startsWith(text)) return b;
    return nullptr;
  }
  static QWidget* ShownModal() {
    QWidget* m = QApplication::activeModalWidget();
    return m && m->isVisible() ? m : nullptr;
  }
  std::set<QWidget*> ShownWindows() const {
    std::set<QWidget*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible()) out.insert(w);
    return out;
  }

  // Opens the item's window by open and closes it the given way; notes what it found. False
  // when no window opened.
  bool OpenAndClose(const std::string& what, Way way, const std::function<bool()>& open) {
    doing_ = what + " " + NameOf(way);
    if (qEnvironmentVariableIsSet("PW_SWEEP_TRACE")) std::fprintf(stderr, "[sweep] %s\n", doing_.c_str());
    const bool modifiedBefore = doc_ && doc_->IsModified();
    const std::set<QWidget*> before = ShownWindows();
    bool opened = false;
    current_.clear();
    steps_.Then([] { return ShownModal() != nullptr || pwpalette::PopupLoop::Depth() > 0; }, [&, way] {
      opened = true;
      ++windows_;
      if (pwpalette::PopupLoop::Depth() > 0) {
        // A pop-up: Escape, or a click outside it on the main window.
        if (way == Way::Escape) QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : Main()->Window(), Qt::Key_Escape);
        else QTest::mouseClick(Main()->Window(), Qt::LeftButton, {}, QPoint(5, Main()->Window()->height() - 5));
        return;
      }
      QWidget* m = ShownModal();
      QAbstractButton* button = way == Way::Cancel ? ButtonOf(m, QStringLiteral("キャンセル"))
                                : way == Way::Ok   ? ButtonOf(m, QStringLiteral("OK"))
                                                   : nullptr;
      closing_ = m;
      if (!button) {
        if (way != Way::Escape) ++missingWays_;
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : m, Qt::Key_Escape);
      } else {
        QTest::mouseClick(button, Qt::LeftButton);
      }
      // A window that Escape does not close is a window a person cannot leave by the keyboard. The
      // look waits for the window to go (its OK may take a while on a loaded machine), short of the
      // steps' own deadline.
      QElapsedTimer since;
      since.start();
      const auto gone = [m = QPointer<QWidget>(m), since] {
        return !m || !m->isVisible() || m != ShownModal() || since.elapsed() > pwtest::WindowSteps::kDeadlineMs / 2;
      };
      steps_.Then(gone, [this, m = QPointer<QWidget>(m)] {
        if (m && m->isVisible() && m == ShownModal()) {
          findings_.push_back("still open after " + doing_);
          if (auto* d = qobject_cast<QDialog*>(m.data())) d->reject();
        }
      });
    }, doing_);
    const int fileDialogsBefore = fileDialogs_;
    // The windows shown since the case began, its menus left out.
    const auto added = [&] {
      std::vector<QPointer<QWidget>> out;
      for (QWidget* w : ShownWindows())
        if (!before.count(w) && !qobject_cast<QMenu*>(w)) out.push_back(w);
      return out;
    };
    const bool ran = open();
    // Every item opens something: a window with a loop of its own (met by the steps), a file
    // dialog (answered by the hook) or a window without one; one opened later than the click is
    // waited for, so that it does not show after the case has given it up.
    if (ran) pwtest::PumpUntil([&] { return opened || fileDialogs_ != fileDialogsBefore || !added().empty(); });
    // The steps after the window's close: the look at whether it went (a file dialog answered by
    // the hook shows no window for them).
    if (opened) pwtest::PumpUntil([&] { return steps_.Done(); });
    if (fileDialogs_ != fileDialogsBefore) opened = true;
    if (!opened) {
      steps_.Clear();
      // A window without a loop of its own: Escape, then its close box.
      for (const QPointer<QWidget>& w : added()) {
        if (!w || !w->isVisible()) continue;
        opened = true;
        ++windows_;
        ++modeless_;
        modelessNames_.push_back(std::string(w->metaObject()->className()) + " " + w->windowTitle().toStdString());
        QTest::keyClick(w, Qt::Key_Escape);
        Settle();
        if (w && w->isVisible()) w->close();
        pwtest::PumpUntil([&] { return !w || !w->isVisible(); });
      }
    }
    steps_.Clear();
    // The window is gone (waited for above); what its close posted runs before the
    // look that nothing is left.
    Settle();
    if (closing_ && closing_->isVisible() && closing_ == ShownModal()) {
      findings_.push_back("a window left open after " + doing_ + ": " + closing_->windowTitle().toStdString());
      if (auto* d = qobject_cast<QDialog*>(closing_.data())) d->reject();
      else closing_->close();
      Settle();
    }
    closing_.clear();
    if (!ran) return false;
    if (const std::string left = pwtest::LeftOver(); !left.empty()) findings_.push_back(doing_ + ": " + left);
    if (way != Way::Ok && doc_ && doc_->IsModified() != modifiedBefore)
      findings_.push_back(doing_ + ": the changed flag moved from " + std::to_string(modifiedBefore));
    return opened;
  }

  // Every window the menu opens, each closed each way; the document's changes that OK made are
  // kept out of the next case's look at the flag.
  void SweepMenu(const QString& top, bool hasWindows = true) {
    const std::vector<Item> items = Collect(top);
    if (hasWindows) { EXPECT_FALSE(items.empty()) << top.toStdString(); }
    for (const Item& item : items) {
      for (Way way : {Way::Cancel, Way::Escape, Way::Ok}) {
        const std::string what = (item.path.join(u'›') + u'›' + item.text).toStdString();
        // OK on a printing or a file window would print or write.
        if (way == Way::Ok && (item.text.contains(QStringLiteral("印刷")) || item.text.contains(QStringLiteral("エクスポート")) ||
                               item.text.contains(QStringLiteral("送信")) || item.text.contains(QStringLiteral("保存"))))
          continue;
        if (!OpenAndClose(what, way, [&] { return ClickItem(item); })) {
          if (way == Way::Cancel) silent_.push_back(what);
          break;
        }
      }
    }
    Report(top.toStdString());
  }
  void SweepContext(const std::string& name, const std::function<void()>& rightClick) {
    collectContext_ = true;
    contextItems_.clear();
    rightClick();
    collectContext_ = false;
    const std::vector<Item> items = contextItems_;
    EXPECT_FALSE(items.empty()) << name;
    for (const Item& item : items)
      for (Way way : {Way::Cancel, Way::Escape}) {
        contextAnswer_ = item.id;
        const std::string what = name + "›" + (item.path.join(u'›') + u'›' + item.text).toStdString();
        if (!OpenAndClose(what, way, [&] {
              rightClick();
              return true;
            })) {
          silent_.push_back(what);
          break;
        }
      }
    contextAnswer_ = 0;
    Report(name);
  }
  void Report(const std::string& where) {
    std::printf("[sweep] %s: %d windows opened (%d without a loop of their own), %d file dialogs answered, "
                "%d ways missing, %zu items opened none\n",
                where.c_str(), windows_, modeless_, fileDialogs_, missingWays_, silent_.size());
    for (const std::string& s : silent_) std::printf("[sweep]   opened none: %s\n", s.c_str());
    for (const std::string& s : modelessNames_) std::printf("[sweep]   without a loop: %s\n", s.c_str());
    for (const std::string& f : findings_) std::printf("[sweep]   found: %s\n", f.c_str());
    EXPECT_TRUE(findings_.empty()) << findings_.size() << " findings, the first: " << findings_.front();
    std::printf("[sweep] %s: the windows' own names: %zu\n", where.c_str(), windowNames_.size());
    windows_ = modeless_ = missingWays_ = fileDialogs_ = 0;
    findings_.clear();
    silent_.clear();
    windowNames_.clear();
    modelessNames_.clear();
  }
  // The data window shown and made the active one with a click on a cell.
  bool ActivateData() {
    if (!child_) return false;
    child_->ShowDataWindow(TRUE);
    const auto grid = [this]() -> PWGridCtl* {
      DataWind* data = child_->GetDataWindow();
      PWGridCtl* g = data ? data->GetGridCtl() : nullptr;
      return g && g->m_CUGGrid && g->m_CUGGrid->GetWidget() && g->m_CUGGrid->GetWidget()->isVisible() ? g : nullptr;
    };
    pwtest::PumpUntil([&] { return grid() != nullptr; });
    if (!grid()) return false;
    gridArea_ = grid()->m_CUGGrid->GetWidget();
    RECT cell{};
    grid()->GetCellRect(1, 1, &cell);
    QTest::mouseClick(gridArea_, Qt::LeftButton, {}, QPoint((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2));
    // The sheet is the active window once the click's activation has come through.
    return pwtest::PumpUntil([this] { return gridArea_->window()->isActiveWindow(); });
  }
  QWidget* gridArea_ = nullptr;
  void RightClickPage() {
    QWidget* w = Wnd()->GetWidget();
    const QPoint at(w->width() / 2, w->height() / 2);
    const int before = contextMenus_;
    QTest::mouseMove(w, at);
    QTest::mouseClick(w, Qt::RightButton, {}, at);
    pwtest::PumpUntil([&] { return contextMenus_ != before; });
  }
  pwtest::WindowSteps steps_;
  QTimer watchdog_;
  std::vector<std::string> findings_, silent_, windowNames_, modelessNames_;
  std::string doing_;
  QPointer<QWidget> closing_;  // the window the case's button is closing
  QString current_;
  int windows_ = 0, modeless_ = 0, missingWays_ = 0, fileDialogs_ = 0;
  bool collectContext_ = false;
  UINT contextAnswer_ = 0;
  int contextMenus_ = 0;  // the page's right-click menus shown
  std::vector<Item> contextItems_;
};

TEST_F(WindowSweepLiveTest, FileMenu) {
  ASSERT_TRUE(StartWithSample());
  SweepMenu(QStringLiteral("ファイル"));
}
TEST_F(WindowSweepLiveTest, EditAndViewMenus) {
  ASSERT_TRUE(StartWithSample());
  SweepMenu(QStringLiteral("編集"));
  SweepMenu(QStringLiteral("表示"));
}
TEST_F(WindowSweepLiveTest, InsertMenu) {
  ASSERT_TRUE(StartWithSample());
  SweepMenu(QStringLiteral("挿入"));
}
TEST_F(WindowSweepLiveTest, FormatMenu) {
  ASSERT_TRUE(StartWithSample());
  SweepMenu(QStringLiteral("書式"));
}
TEST_F(WindowSweepLiveTest, ChartMenu) {
  ASSERT_TRUE(StartWithSample());
  SweepMenu(QStringLiteral("グラフ"));
}
TEST_F(WindowSweepLiveTest, DataWindowAndHelpMenus) {
  ASSERT_TRUE(StartWithSample());
  SweepMenu(QStringLiteral("データ"), false);
  SweepMenu(QStringLiteral("ウィンドウ"), false);
  SweepMenu(QStringLiteral("ヘルプ"));
}
// The data window's own menus, each of the menu bar's while the sheet is the active window.
TEST_F(WindowSweepLiveTest, TheDataWindowsMenus) {
  ASSERT_TRUE(StartWithSample());
  ASSERT_TRUE(ActivateData());
  for (const char* top : {"ファイル", "編集", "挿入", "書式", "データ"}) SweepMenu(QString::fromUtf8(top), false);
}
TEST_F(WindowSweepLiveTest, ThePagesRightClickMenu) {
  ASSERT_TRUE(StartWithSample());
  SweepContext("the page's menu", [this] { RightClickPage(); });
}

}  // namespace

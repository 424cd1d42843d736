#pragma once
// The program started as pw7 starts with a sample file, and its menus worked with the mouse on the
// real menu bar: what the live tests of the view's and the frame's commands begin with.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMainWindow>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include "app/child_frame.h"
#include "app/main_frame.h"
#include "app/pw_app.h"
#include "document/pw_doc.h"
#include "document/pw_doc_template.h"
#include "platform/messages/window.h"
#include "platform/mfc/command_actions.h"
#include "platform/uisink/uisink.h"
#include "tests/app/program_start_scope.h"
#include "tests/app/started_program.h"
#include "tests/app/started_program_state.h"
#include "views/drawing_wnd.h"
#include "views/pw_view.h"

namespace pwtest {

class StartedProgramMenus : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    kept_.Keep();
    oldBoxHook_ = pwui::SetMessageBoxHook([this](const pwui::MessageBoxRequest& r) {
      boxes_.push_back(r.text.toStdString());
      return boxAnswer_ ? *boxAnswer_ : pwui::DefaultMessageBoxAnswer(r.type);
    });
    oldModalHook_ = pwui::SetModalHook([this](const pwui::ModalRequest& r) -> std::optional<int> {
      dialogs_.push_back(r.name.toStdString());
      if (modal_) return modal_(r);
      return IDCANCEL;
    });
  }
  void TearDown() override {
    ExitProgram(app_);
    pwui::SetModalHook(oldModalHook_);
    pwui::SetMessageBoxHook(oldBoxHook_);
    kept_.Restore();
  }

  // The program started with the sample saved by another run, its first chart of the type
  // given; its document, frame and view.
  bool StartWithSample(int16_t firstChartType = kSampleBarType) {
    const QString path = dir_.filePath(QStringLiteral("sample.pw7"));
    SaveSampleAsAnotherRun(path, {}, firstChartType);
    if (!StartProgramWithFile(app_, dir_.filePath(QStringLiteral("instance")), path)) return false;
    Pump();
    boxes_.clear();
    dialogs_.clear();
    doc_ = FirstProgramDocument(*app_);
    child_ = DocumentChildFrame(doc_);
    view_ = DocumentView(doc_);
    return view_ && view_->GetCurrentCanvasWnd();
  }
  void Pump() {
    for (int i = 0; i < 5; ++i) {
      PumpProgramLoop();
      QTest::qWait(5);
    }
  }

  CMainFrame* Main() const { return app_ ? app_->GetMainFrame() : nullptr; }
  CDrawingWnd* Wnd() const { return view_->GetCurrentCanvasWnd(); }

  // The top-level menu whose title starts with the text, opened with a click on the menu bar.
  QMenu* OpenMenu(const QString& title) {
    QMenuBar* bar = app_->GetMainMenuBar();
    if (!bar || !bar->isVisible()) return nullptr;
    for (QAction* top : bar->actions()) {
      if (!top->menu() || !top->text().startsWith(title)) continue;
      QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(top).center());
      return top->menu()->isVisible() ? top->menu() : nullptr;
    }
    return nullptr;
  }
  static QAction* ItemOf(QMenu* menu, UINT id) {
    if (menu)
      for (QAction* item : menu->actions())
        if (pwmfc::CommandId(item) == id) return item;
    return nullptr;
  }
  // The submenu of menu whose title starts with the text, opened with a click on its item.
  static QMenu* OpenSubmenu(QMenu* menu, const QString& title) {
    if (!menu) return nullptr;
    for (QAction* item : menu->actions()) {
      if (!item->menu() || !item->text().startsWith(title)) continue;
      if (!item->isEnabled()) return nullptr;  // a greyed submenu never opens
      const QPoint at = menu->actionGeometry(item).center();
      QTest::mouseMove(menu, at);
      for (int i = 0; i < 30 && !item->menu()->isVisible(); ++i) QTest::qWait(10);
      if (!item->menu()->isVisible()) QTest::mouseClick(menu, Qt::LeftButton, {}, at);
      pwtest::WaitUntil([item] { return item->menu()->isVisible(); });
      return item->menu()->isVisible() ? item->menu() : nullptr;
    }
    return nullptr;
  }
  void CloseMenus() {
    for (int i = 0; i < 3; ++i)
      if (QWidget* popup = QApplication::activePopupWidget()) QTest::keyClick(popup, Qt::Key_Escape);
    Pump();
  }
  // The item of the command under the menu titled top (and its submenu sub), as the menu shows it
  // when opened: whether it is there and enabled, and whether it is ticked. The menus are closed.
  struct ItemState {
    bool present = false;
    bool enabled = false;
    bool checked = false;
  };
  ItemState StateOf(const QString& top, UINT id, const QString& sub = QString()) {
    QMenu* menu = OpenMenu(top);
    if (!sub.isEmpty()) menu = OpenSubmenu(menu, sub);
    QAction* item = ItemOf(menu, id);
    ItemState state;
    if (item) state = {true, item->isEnabled(), item->isChecked()};
    CloseMenus();
    return state;
  }
  // Opens the menus and clicks the item; false when it is missing or grey (the menus are closed).
  bool Choose(const QString& top, UINT id, const QString& sub = QString()) {
    QMenu* menu = OpenMenu(top);
    if (!sub.isEmpty()) menu = OpenSubmenu(menu, sub);
    QAction* item = ItemOf(menu, id);
    if (!item || !item->isEnabled()) {
      CloseMenus();
      return false;
    }
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    Pump();
    return true;
  }
  // The chart tool bar's button of the command, clicked; false when no shown button has it.
  bool ClickChartBarButton(UINT id) {
    auto* window = child_ ? pwmessages::WindowWidget(child_->m_hWnd) : nullptr;
    QWidget* top = window ? window : Main()->Window();
    for (QToolBar* bar : top->findChildren<QToolBar*>())
      for (QAction* action : bar->actions())
        if (pwmfc::CommandId(action) == id)
          if (QWidget* button = bar->widgetForAction(action); button && button->isVisible()) {
            QTest::mouseClick(button, Qt::LeftButton);
            Pump();
            return true;
          }
    return false;
  }

  ProgramStartScope start_;
  QTemporaryDir dir_;
  std::unique_ptr<CPWApp> app_;
  CPWDoc* doc_ = nullptr;
  CChildFrame* child_ = nullptr;
  CPWView* view_ = nullptr;
  std::vector<std::string> boxes_;
  std::vector<std::string> dialogs_;
  std::optional<int> boxAnswer_;
  std::function<std::optional<int>(const pwui::ModalRequest&)> modal_;
  KeptProcessState kept_;
  pwui::MessageBoxHook oldBoxHook_;
  pwui::ModalHook oldModalHook_;
};

}  // namespace pwtest

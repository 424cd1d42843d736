// The chart tool bar's canvas menu button in the program started as pw7 starts, worked with the
// mouse and the keyboard: its face names the current canvas, its page menu lists the canvases and
// switches between them, and its title edit renames the current one.
#include <gtest/gtest.h>

#include <functional>

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include "tests/app/started_program_menus.h"
#include "tests/support/wait_until.h"
#include "ui/controls/chart_toolbar.h"
#include "ui/controls/menu_button.h"

namespace {

using pwtest::StartedProgramMenus;

class ChartBarLive : public StartedProgramMenus {
 protected:
  CMenuButton* Button() {
    CChartToolBar* bar = child_ ? child_->GetChartToolBarIfAny() : nullptr;
    return bar ? bar->GetCanvasList() : nullptr;
  }
  // Once the popup that press opens is shown: its item texts are noted and the item that choose
  // picks (none: the menu is closed with Escape) is clicked with the mouse.
  QStringList WorkPopup(const std::function<void()>& press, const std::function<bool(QAction*)>& choose,
                        const QString& shot = QString()) {
    QStringList texts;
    auto* poll = new QTimer;
    int tries = 0;
    QObject::connect(poll, &QTimer::timeout, poll, [&, poll] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!menu || !menu->isVisible()) {
        if (++tries > 200) poll->stop();
        return;
      }
      poll->stop();
      QAction* picked = nullptr;
      for (QAction* action : menu->actions()) {
        if (action->isSeparator()) continue;
        texts << action->text();
        if (!picked && choose(action)) picked = action;
      }
      if (!shot.isEmpty()) QGuiApplication::primaryScreen()->grabWindow(0).save(shot);
      if (picked) {
        QTest::mouseMove(menu, menu->actionGeometry(picked).center());
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(picked).center());
      } else {
        QTest::keyClick(menu, Qt::Key_Escape);
      }
    });
    poll->start(10);
    press();
    Settle();
    delete poll;
    return texts;
  }
};

TEST_F(ChartBarLive, TheMenuButtonNamesSwitchesAndRenamesTheCanvas) {
  // Menus of the button are shown, not answered.
  modal_ = [](const pwui::ModalRequest& r) -> std::optional<int> {
    if (r.name == QLatin1String("PWContextMenu")) return std::nullopt;
    return IDCANCEL;
  };
  ASSERT_TRUE(StartWithSample());
  view_->SetCurrentCanvas(0);
  Settle();
  CMenuButton* button = Button();
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(button->isVisible());
  EXPECT_EQ(button->text(), QStringLiteral("キャンバス 1"));

  // A canvas added with the bar's button appears in the page menu, and choosing it shows it.
  const int count = view_->GetCanvasCount();
  ASSERT_TRUE(ClickChartBarButton(32870));
  pwtest::PumpUntil([&] { return (view_->GetCanvasCount()) == (count + 1); });
  ASSERT_EQ(view_->GetCanvasCount(), count + 1);
  view_->SetCurrentCanvas(0);
  Settle();
  const QString added = QStringLiteral("キャンバス %1").arg(count + 1);
  const QStringList listed = WorkPopup([&] { QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(10, 8)); },
                                       [&](QAction* a) { return a->text() == added; },
                                       qEnvironmentVariable("PW_CHART_BAR_SHOT"));
  ASSERT_GE(listed.size(), count + 1) << listed.join(u',').toStdString();
  EXPECT_EQ(listed.front(), QStringLiteral("キャンバス 1"));
  EXPECT_TRUE(listed.contains(added));
  EXPECT_EQ(view_->GetCurrentCanvasIndex(), count);
  EXPECT_EQ(button->text(), added);

  // The title menu's item opens the edit over the face with the name, all selected; the typed
  // name and Enter rename the canvas.
  const QStringList title = WorkPopup([&] { QTest::mouseClick(button, Qt::RightButton, {}, QPoint(10, 8)); },
                                      [](QAction* a) { return PWContextMenu::CommandOf(a) == ID_PWMENUBUTTON_EDITTITLE; });
  EXPECT_EQ(title.size(), 1);
  ASSERT_TRUE(WaitFor([button] { return button->GetTitleEdit() && button->GetTitleEdit()->isVisible(); }));
  Settle();
  CMenuEdit* edit = button->GetTitleEdit();
  EXPECT_EQ(edit->selectedText(), added);
  QTest::keyClicks(edit, QStringLiteral("Results"));
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_TRUE(WaitFor([edit] { return !edit->isVisible(); }));
  Settle();
  EXPECT_EQ(view_->GetCanvasBag(count)->name, QStringLiteral("Results"));
  EXPECT_EQ(button->text(), QStringLiteral("Results"));
  const QStringList renamed = WorkPopup([&] { QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(10, 8)); },
                                        [](QAction*) { return false; });
  EXPECT_TRUE(renamed.contains(QStringLiteral("Results"))) << renamed.join(u',').toStdString();
  EXPECT_FALSE(renamed.contains(added));
  EXPECT_FALSE(button->IsMenuOpen());
}


// A document of an English version names its first page "Page 1": the bar shows the program's own
// name of that page, as for a page made here.
TEST_F(ChartBarLive, AnOldDocumentsEnglishPageNameShowsAsTheCanvasName) {
  const QString path = dir_.filePath(QStringLiteral("old.pw6"));
  ASSERT_TRUE(QFile::copy(QStringLiteral(PW_TEST_FIXTURES_DIR "/document-seeds/v600.pwd"), path));
  ASSERT_TRUE(pwtest::StartProgramWithFile(app_, dir_.filePath(QStringLiteral("instance")), path));
  Settle();
  doc_ = pwtest::FirstProgramDocument(*app_);
  child_ = doc_ ? dynamic_cast<CChildFrame*>(doc_->GetInPlaceLink().childFrame) : nullptr;
  ASSERT_NE(child_, nullptr);
  ASSERT_TRUE(pwtest::PumpUntil([&] { return Button() && !Button()->text().isEmpty(); }));
  EXPECT_EQ(Button()->text(), QStringLiteral("キャンバス 1"));
  const QStringList listed = WorkPopup([&] { QTest::mouseClick(Button(), Qt::LeftButton, {}, QPoint(Button()->width() - 4, Button()->height() / 2)); },
                                       [](QAction*) { return false; });
  EXPECT_FALSE(listed.filter(QStringLiteral("Page")).size()) << listed.join(u'|').toStdString();
}

}  // namespace

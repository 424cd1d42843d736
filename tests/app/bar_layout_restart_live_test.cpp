// The bars and the window come back as a person left them, whichever way the program was started
// and started again: plainly, as from the desktop's menu, or with a document on its command line.
// A bar hidden through 表示 › ツールバー, the palette dragged by its handle to the other side and
// the window moved, ファイル › 終了, the next start; the first start without a profile keeps the
// first places; the layout window comes back where it was left, no larger by its border.
#include <gtest/gtest.h>

#include <QMainWindow>
#include <QPoint>
#include <QRect>
#include <QTest>
#include <QToolBar>
#include <QWidget>

#include "app/main_frame.h"
#include "app/pw_app.h"
#include "core/commands.h"
#include "platform/mfc/control_bar.h"
#include "platform/profile/profile.h"
#include "tests/app/live_program_fixture.h"
#include "tests/app/program_restart.h"
#include "ui/controls/mdi_client.h"
#include "ui/layout/layout_doc_template.h"
#include "ui/layout/layout_window.h"

namespace {

const QString kView = QStringLiteral("表示");
const QString kToolBars = QStringLiteral("ツールバー");
// The application's chart tool bar (its slot 1) goes by no id of its own here.
constexpr UINT kChartBar = 0;
constexpr UINT kPaletteBar = 51;
constexpr UINT kNavigatorBar = 193;
constexpr UINT kLayoutWindowCommand = 33050;
constexpr UINT kNavigatorCommand = 32923;  // the document view's, grey without a document

enum class StartKind { kPlain, kWithDocument };

const char* NameOf(StartKind kind) { return kind == StartKind::kPlain ? "plain" : "with a document"; }

class BarLayoutRestart : public pwtest::LiveProgramTest {
 protected:
  bool Start(StartKind kind) {
    frame_ = nullptr;
    if (kind == StartKind::kPlain) return StartProgramWith() && DocumentCount() == 0;
    return StartWithSampleFile() && DocumentCount() == 1;
  }
  bool End() { return pwtest::EndWithExitCommand(*this); }

  QMainWindow* Window() { return Main() ? Main()->GetMainWindow() : nullptr; }
  CControlBar* Bar(UINT id) {
    if (id == kChartBar) return app_ ? app_->GetFloatingBar(1) : nullptr;
    return Main() ? Main()->GetControlBar(id) : nullptr;
  }
  QToolBar* ToolBar(UINT id) {
    CControlBar* bar = Bar(id);
    return bar ? qobject_cast<QToolBar*>(bar->GetWidget()) : nullptr;
  }
  Qt::ToolBarArea AreaOf(UINT id) {
    QToolBar* bar = ToolBar(id);
    return bar && Window() ? Window()->toolBarArea(bar) : Qt::NoToolBarArea;
  }
  bool Shown(UINT id) {
    CControlBar* bar = Bar(id);
    return bar && bar->IsWindowVisible();
  }

  // The palette taken by its handle and dropped at the main window's left edge, as a person drags
  // it; true once it sits in the left area.
  bool DragPaletteToTheLeft() {
    QToolBar* bar = ToolBar(kPaletteBar);
    if (!bar || !Window()) return false;
    // The handle runs across the top of a bar that stands upright, down the left of one that lies.
    const QPoint grip = bar->orientation() == Qt::Vertical ? QPoint(bar->width() / 2, 4) : QPoint(4, bar->height() / 2);
    // A bar docks in an area when it is let go within a few pixels of the window's edge there.
    const QPoint leftEdge(2, Window()->height() / 2);
    // Once it leaves its place the bar is a window of its own: the points go by the screen.
    const auto on = [this, bar](QPoint inWindow) { return bar->mapFromGlobal(Window()->mapToGlobal(inWindow)); };
    const QPoint from = Window()->mapFromGlobal(bar->mapToGlobal(grip));
    QTest::mousePress(bar, Qt::LeftButton, {}, grip);
    for (int step = 1; step <= 8; ++step) {
      QTest::mouseMove(bar, on(from + (leftEdge - from) * step / 8));
      Settle();
    }
    QTest::mouseRelease(bar, Qt::LeftButton, {}, on(leftEdge));
    Settle();
    return WaitFor([this] { return AreaOf(kPaletteBar) == Qt::LeftToolBarArea; }, 3000);
  }

  // The window put where the window manager would leave it after a person's move and resize
  // (no smaller than the window lets itself be); where it ended.
  QRect MoveWindow(const QRect& to) {
    // Not before the start has done placing it (it sizes the window again once the border is
    // known).
    WaitFor([this] { return !Window()->findChild<QObject*>(QStringLiteral("pwOuterRectKeeper")); }, 6000);
    const QRect first = Window()->geometry();
    Window()->setGeometry(to);
    WaitFor([this, first] { return Window()->geometry() != first; }, 2000);
    Settle();
    return Window()->geometry();
  }
};

// The person's changes made in one start and looked for in the next, over each pair of starts.
TEST_F(BarLayoutRestart, BarsAndWindowComeBackWhateverTheStarts) {
  for (StartKind changedIn : {StartKind::kPlain, StartKind::kWithDocument}) {
    for (StartKind restartedAs : {StartKind::kPlain, StartKind::kWithDocument}) {
      SCOPED_TRACE(std::string("changed in a start ") + NameOf(changedIn) + ", started again " + NameOf(restartedAs));
      pwtest::DeleteProgramProfileSections();
      ASSERT_TRUE(Start(changedIn));
      ASSERT_TRUE(Shown(kChartBar));
      ASSERT_EQ(AreaOf(kPaletteBar), Qt::RightToolBarArea);
      ASSERT_TRUE(Choose(kView, kToggleChartBar, kToolBars));
      ASSERT_TRUE(WaitFor([this] { return !Shown(kChartBar); }));
      const bool navigatorHidden = changedIn == StartKind::kWithDocument;
      if (navigatorHidden) {
        ASSERT_TRUE(Choose(kView, kNavigatorCommand));
        ASSERT_TRUE(WaitFor([this] { return !Shown(kNavigatorBar); }));
      }
      ASSERT_TRUE(DragPaletteToTheLeft());
      const QRect moved = MoveWindow(QRect(60, 40, 700, 520));
      ASSERT_TRUE(End());

      ASSERT_TRUE(Start(restartedAs));
      EXPECT_FALSE(Shown(kChartBar));
      EXPECT_EQ(Shown(kNavigatorBar), !navigatorHidden);
      EXPECT_EQ(AreaOf(kPaletteBar), Qt::LeftToolBarArea);
      EXPECT_TRUE(Shown(kPaletteBar));
      EXPECT_EQ(Window()->geometry(), moved);
      ASSERT_TRUE(End());
    }
  }
}

// Without a profile, either start gives the first places: the tool bars shown at the top, the
// palette on the right, the navigator shown and the library manager hidden.
TEST_F(BarLayoutRestart, AFirstStartWithoutAProfileGivesTheFirstPlaces) {
  for (StartKind kind : {StartKind::kPlain, StartKind::kWithDocument}) {
    SCOPED_TRACE(NameOf(kind));
    pwtest::DeleteProgramProfileSections();
    ASSERT_TRUE(Start(kind));
    EXPECT_TRUE(Shown(kChartBar));
    EXPECT_EQ(AreaOf(kChartBar), Qt::TopToolBarArea);
    EXPECT_TRUE(Shown(kPaletteBar));
    EXPECT_EQ(AreaOf(kPaletteBar), Qt::RightToolBarArea);
    EXPECT_TRUE(Shown(kNavigatorBar));
    EXPECT_FALSE(Shown(326));
    ASSERT_TRUE(End());
  }
}

// The layout window left open and moved comes back open where it was at a plain start, and at
// the next start with a document no larger: its frame is what was kept, whatever its border.
TEST_F(BarLayoutRestart, TheLayoutWindowComesBackWhereItWasLeft) {
  ASSERT_TRUE(Start(StartKind::kPlain));
  ASSERT_TRUE(Choose(kView, kLayoutWindowCommand));
  CLayoutWindow* layout = GetLayoutWindow();
  ASSERT_NE(layout, nullptr);
  QWidget* widget = layout->Widget();
  ASSERT_TRUE(WaitFor([widget] { return widget->isVisible(); }));
  const QRect moved(120, 90, 360, 300);
  widget->setGeometry(moved);
  WaitFor([widget, moved] { return widget->geometry() == moved; }, 2000);
  Settle();
  const QRect left = widget->frameGeometry();
  ASSERT_TRUE(End());

  for (StartKind kind : {StartKind::kPlain, StartKind::kWithDocument}) {
    SCOPED_TRACE(NameOf(kind));
    ASSERT_TRUE(Start(kind));
    layout = GetLayoutWindow();
    ASSERT_NE(layout, nullptr);
    widget = layout->Widget();
    ASSERT_TRUE(WaitFor([widget] { return widget->isVisible(); }));
    WaitFor([widget, left] { return widget->frameGeometry() == left; }, 2000);
    EXPECT_EQ(widget->frameGeometry(), left);
    ASSERT_TRUE(End());
  }
}

}  // namespace

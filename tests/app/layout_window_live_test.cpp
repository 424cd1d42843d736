// The layout window of the program started as pw7: made hidden with the main window, the chart
// document's layout list in it while the document is open, and the blank layout document's
// request to open a document once the last one is closed, shown and hidden from the menu.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QMainWindow>
#include <QScreen>
#include <QTest>
#include <QToolBar>
#include <QWindow>

#include "app/main_frame.h"
#include "platform/profile/classes_root.h"
#include "tests/app/started_program_menus.h"
#include "ui/layout/layout_window.h"
#include "ui/layout/lyt_blank.h"
#include "ui/layout/lyt_doc.h"
#include "tests/support/wait_until.h"

namespace {

using pwtest::StartedProgramMenus;

const QString kView = QStringLiteral("表示");
const QString kFile = QStringLiteral("ファイル");
constexpr UINT kCmdLayoutWindow = 33050;
constexpr UINT kCmdFileClose = 57602;

class LayoutWindowLive : public StartedProgramMenus {
 protected:
  void Save(QWidget* widget, const char* name) {
    const QString out = qEnvironmentVariable("PW_LAYOUT_WINDOW_OUT");
    if (out.isEmpty()) return;
    widget->grab().save(QDir(out).filePath(QString::fromLatin1(name)));
    // The whole screen too, with the window's caption over the main window.
    if (QScreen* screen = widget->screen())
      screen->grabWindow(0).save(QDir(out).filePath(QStringLiteral("screen_") + QString::fromLatin1(name)));
  }
};

TEST_F(LayoutWindowLive, TheChartDocumentsListThenTheBlankViewAfterTheLastClose) {
  ASSERT_TRUE(StartWithSample());
  CLayoutWindow* window = GetLayoutWindow();
  ASSERT_NE(window, nullptr) << "made with the main window";
  EXPECT_FALSE(window->Widget()->isVisible());
  CLytDoc* layoutDoc = CLytDoc::FromPointer(doc_->GetDocLayoutDoc());
  ASSERT_NE(layoutDoc, nullptr) << "the chart document has its layout document";
  EXPECT_EQ(layoutDoc->GetApplyView()->GetParentFrame(), window);
  EXPECT_EQ(window->GetActiveView(), layoutDoc->GetApplyView()) << "the active document's list";
  EXPECT_TRUE(window->Widget()->windowTitle().startsWith(QString::fromUtf8("レイアウト [")));
  EXPECT_TRUE(window->Widget()->windowTitle().endsWith(doc_->GetTitle() + u']'));

  // Style-set files offer no shell commands after start-up.
  const QString type = QStringLiteral("PWStyleSet.Document");
  EXPECT_FALSE(pwprofile::ClassesRootSubkeys(type).contains(QStringLiteral("shell")));
  EXPECT_TRUE(pwprofile::GetClassesRootString(type + QStringLiteral("\\DefaultIcon")).endsWith(QStringLiteral("/Quillon.dll,0")));

  ASSERT_TRUE(Choose(kFile, kCmdFileClose));
  ASSERT_TRUE(WaitFor([this] { return app_->CountDocuments() == 0; }));
  Settle();
  EXPECT_EQ(GetLayoutWindow(), window) << "the window outlives the chart documents";
  ASSERT_NE(window->GetActiveView(), nullptr);
  EXPECT_TRUE(window->GetActiveView()->IsKindOf(RUNTIME_CLASS(CLytBlankView)));

  ASSERT_TRUE(Choose(kView, kCmdLayoutWindow));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window->Widget(), pwtest::kLiveDeadlineMs));
  window->Widget()->resize(260, 300);
  Settle();
  EXPECT_EQ(window->Widget()->windowTitle(), QString::fromUtf8("[レイアウトなし]"));
  EXPECT_TRUE(window->GetBar(0)->GetToolBar()->isVisible());
  EXPECT_FALSE(window->GetBar(1)->GetToolBar()->isVisible());
  // The bars' captions, which a floating bar shows.
  EXPECT_EQ(window->GetBar(0)->GetToolBar()->windowTitle(), QString::fromUtf8("レイアウトと背景"));
  EXPECT_EQ(window->GetBar(1)->GetToolBar()->windowTitle(), QString::fromUtf8("レイアウトの編集"));
  QWidget* blank = window->GetActiveView()->Widget();
  ASSERT_TRUE(blank && blank->isVisible());
  // The dark red request stands in the view's lower three quarters, never in its top quarter.
  const QImage shot = blank->grab().toImage();
  int redTop = -1;
  for (int y = 0; y < shot.height() && redTop < 0; ++y)
    for (int x = 0; x < shot.width(); ++x)
      if (const QColor c = shot.pixelColor(x, y); c.red() > 90 && c.green() < 60 && c.blue() < 60) {
        redTop = y;
        break;
      }
  EXPECT_GE(redTop, shot.height() / 4);
  Save(window->Widget(), "layout_window_blank.png");

  // The close box hides the window; "Visible" waits for the main window's close.
  window->Widget()->close();
  EXPECT_TRUE(WaitFor([window] { return !window->Widget()->isVisible(); }));
  Settle();
  EXPECT_FALSE(StateOf(kView, kCmdLayoutWindow).checked);
}

// Left open at the end of a session, the window comes back with the next start's document and is
// the main window's own as it is when opened from the menu: shown as the main frame loads, before
// there was a main window, it stood alone and the main window could cover it.
TEST_F(LayoutWindowLive, TheWindowLeftOpenComesBackWithTheNextStartOwnedByTheMainWindow) {
  const auto owned = [this](CLayoutWindow* window) {
    QWindow* own = window ? window->Widget()->windowHandle() : nullptr;
    return own && own->transientParent() && own->transientParent() == Main()->Window()->windowHandle();
  };
  ASSERT_TRUE(StartWithSample());
  CLayoutWindow* window = GetLayoutWindow();
  ASSERT_NE(window, nullptr);
  if (!window->Widget()->isVisible()) ASSERT_TRUE(Choose(kView, kCmdLayoutWindow));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window->Widget(), pwtest::kLiveDeadlineMs));
  EXPECT_TRUE(owned(window)) << "opened from the menu";

  // The close box ends the session with the window open; the next start opens the sample again.
  pwtest::ExitProgram(app_);
  ASSERT_TRUE(StartWithSample());
  window = GetLayoutWindow();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(WaitFor([window] { return window->Widget()->isVisible(); })) << "the window left open comes back";
  EXPECT_TRUE(WaitFor([&] { return owned(window); })) << "the main window owns it";
  EXPECT_TRUE(StateOf(kView, kCmdLayoutWindow).checked);
  // Hidden again, so that the later starts of this process begin without it.
  window->ShowWithBar(SW_HIDE);
}

}  // namespace

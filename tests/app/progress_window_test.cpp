// The shell's progress window: cancelling by button, Escape or a press seen while progress is
// set, the range kept by Show, the command locks while it shows, and a quit left to the main loop.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "core/command_locks.h"
#include "app/progress_window.h"
#include "platform/input/input.h"
#include "platform/win32/keys.h"

namespace {

struct ProgressWindowTest : ::testing::Test {
  ProgressWindowTest() { UnlockCommands(0xFFFFFFFF); }
  ~ProgressWindowTest() override {
    UnlockCommands(0xFFFFFFFF);
    pwinput::InstallSource(nullptr);
  }
  CProgressWindowDlg window;
};

TEST_F(ProgressWindowTest, CreateShowAndCancel) {
  window.SetProgress(30);  // no window yet: nothing
  EXPECT_FALSE(window.IsWindow());
  EXPECT_FALSE(window.Create(141, 0));
  ASSERT_TRUE(window.Create(kProgressTemplate, 0));
  EXPECT_FALSE(window.Dialog()->isVisible());  // hidden until shown
  EXPECT_EQ(window.TextControl()->text(), "(アイドル)");
  EXPECT_EQ(window.CancelButton()->text(), "キャンセル");

  window.Show(true, 0, "書き出し中...");
  EXPECT_TRUE(window.Dialog()->isVisible());
  EXPECT_EQ(window.TextControl()->text(), "書き出し中...");
  window.CancelButton()->click();
  EXPECT_TRUE(window.IsCancelled());
  EXPECT_FALSE(window.Dialog()->isVisible());

  // A cancel lasts until the window is made again.
  window.Show(true, 0, "x");
  EXPECT_TRUE(window.IsCancelled());
  ASSERT_TRUE(window.Create(kProgressTemplate, 0));
  EXPECT_FALSE(window.IsCancelled());
}

TEST_F(ProgressWindowTest, ShowResetsTheRangeAndKeepsThePosition) {
  ASSERT_TRUE(window.Create(kProgressTemplate, 0));
  window.Show(true, 0, "");
  window.SetProgress(40);
  window.Bar()->setRange(0, 50);
  window.Show(false, 0, "");
  window.Show(true, 0, "again");
  EXPECT_EQ(window.Bar()->minimum(), 0);
  EXPECT_EQ(window.Bar()->maximum(), 100);
  EXPECT_EQ(window.Bar()->value(), 40);
}

TEST_F(ProgressWindowTest, EscapeOrAPressOnCancelDuringProgressCancels) {
  ASSERT_TRUE(window.Create(kProgressTemplate, 0));
  window.Show(true, 0, "");
  QCoreApplication::postEvent(window.Dialog(),
                              new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
  window.SetProgress(10);
  EXPECT_TRUE(window.IsCancelled());
  EXPECT_FALSE(window.Dialog()->isVisible());

  // The button's own click has not arrived yet: the press is seen directly.
  ASSERT_TRUE(window.Create(kProgressTemplate, 0));
  window.Show(true, 0, "");
  pwinput::ScriptedInputSource mouse;
  pwinput::InstallSource(&mouse);
  const QPoint centre = window.CancelButton()->mapToGlobal(window.CancelButton()->rect().center());
  mouse.SetCursor(centre.x() + 200, centre.y());
  mouse.Press(VK_LBUTTON);
  window.SetProgress(20);
  EXPECT_FALSE(window.IsCancelled());  // pressed elsewhere
  mouse.SetCursor(centre.x(), centre.y());
  window.SetProgress(30);
  EXPECT_TRUE(window.IsCancelled());
}

TEST_F(ProgressWindowTest, CommandsAreLockedWhileItShows) {
  LockCommands(0x100);
  ASSERT_TRUE(window.Create(kProgressTemplate, 0));
  window.Show(true, 0, "");
  EXPECT_EQ(GetDisabledUIFeatures(), 0xFFFFFFFFu);
  window.Show(false, 0, "");
  EXPECT_EQ(GetDisabledUIFeatures(), 0x100u);
  window.Show(true, 0, "");
  window.OnCancel();
  EXPECT_EQ(GetDisabledUIFeatures(), 0x100u);
  window.Show(true, 0, "");
  window.DestroyWindow();
  EXPECT_EQ(GetDisabledUIFeatures(), 0x100u);
}

TEST_F(ProgressWindowTest, AQuitDuringProgressStillEndsTheLoop) {
  ASSERT_TRUE(window.Create(kProgressTemplate, 0));
  window.Show(true, 0, "");
  QEventLoop loop;
  bool ranOn = false;
  QTimer::singleShot(0, &loop, [&] {
    loop.quit();
    window.SetProgress(50);
    ranOn = true;
  });
  // Without the quit surviving SetProgress the loop would wait for the timeout.
  QTimer::singleShot(5000, &loop, [&] { loop.exit(1); });
  EXPECT_EQ(loop.exec(), 0);
  EXPECT_TRUE(ranOn);
}

TEST_F(ProgressWindowTest, TheMakerGivesTheShellsWindow) {
  InstallProgressWindowMaker();
  CProgressWindow* made = MakeProgressWindow(0);
  ASSERT_NE(made, nullptr);
  EXPECT_NE(dynamic_cast<CProgressWindowDlg*>(made), nullptr);
  EXPECT_TRUE(made->IsWindow());
  delete made;
  SetProgressWindowMaker(nullptr);
}

}  // namespace

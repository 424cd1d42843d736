#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QMainWindow>
#include <QTest>
#include <QToolBar>
#include <QWidget>

#include "app/pw_app.h"
#include "app/program_install.h"
#include "platform/profile/profile.h"
#include "platform/resources/string_table.h"
#include "ui/controls/edit_layout_bar.h"
#include "ui/layout/layout_seam.h"
#include "ui/layout/lyt_blank.h"

namespace {

const QString kSection = QStringLiteral("Layout Window");

TEST(LayoutWindow, RestoreTakesOnlyFourNumbersThatStartWithADigit) {
  struct Case {
    const char* stored;
    QRect expected;
  } cases[] = {
      {"10,20,310,520", QRect(10, 20, 300, 500)},
      {"-5,20,310,520", QRect(40, 50, 200, 150)},
      {"10,20,310", QRect(40, 50, 200, 150)},
      {"10, 20,310,520", QRect(40, 50, 200, 150)},
      {"", QRect(40, 50, 200, 150)},
  };
  CPWApp app;
  for (const Case& c : cases) {
    pwprofile::DeleteProfileSection(kSection);
    CLayoutWindow window;
    window.Widget()->setGeometry(40, 50, 200, 150);
    pwprofile::WriteProfileString(kSection, QStringLiteral("Position"), QString::fromUtf8(c.stored));
    window.RestorePlacement(FALSE, FALSE);
    EXPECT_EQ(QRect(window.Widget()->pos(), window.Widget()->size()), c.expected) << c.stored;
  }
  pwprofile::DeleteProfileSection(kSection);
}

TEST(LayoutWindow, RestoreShowsOrHidesByTheStoredVisibility) {
  CPWApp app;
  for (int visible : {1, 0}) {
    pwprofile::DeleteProfileSection(kSection);
    pwprofile::WriteProfileInt(kSection, QStringLiteral("Visible"), visible);
    CLayoutWindow window;
    ASSERT_TRUE(window.LoadFrame());
    window.RestorePlacement(FALSE, TRUE);
    EXPECT_EQ(window.Widget()->isVisible(), visible == 1);
  }
  pwprofile::DeleteProfileSection(kSection);
}

TEST(LayoutWindow, CloseBoxHidesWithoutWritingVisible) {
  CPWApp app;
  pwprofile::DeleteProfileSection(kSection);
  CLayoutWindow window;
  ASSERT_TRUE(window.LoadFrame());
  window.ShowWithBar(SW_SHOW);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.Widget()));
  EXPECT_FALSE(window.Widget()->close());
  EXPECT_FALSE(window.Widget()->isVisible());
  EXPECT_EQ(pwprofile::GetProfileInt(kSection, QStringLiteral("Visible"), -1), -1);
  window.ShowWithBar(SW_SHOW);
  window.SavePlacement(FALSE, TRUE);
  EXPECT_EQ(pwprofile::GetProfileInt(kSection, QStringLiteral("Visible"), -1), 1);
  pwprofile::DeleteProfileSection(kSection);
}

TEST(LayoutWindow, DefaultMinimumIsSixtyByEighty) {
  CLayoutWindow window;
  EXPECT_EQ(window.Widget()->minimumSize(), QSize(60, 80));
}

TEST(LayoutWindow, BarModeSwapsTheLayoutBarAndTheEditingBar) {
  CPWApp app;
  CLayoutWindow window;
  ASSERT_TRUE(window.LoadFrame());
  window.ShowWithBar(SW_SHOW);
  ASSERT_NE(window.GetBar(0), nullptr);
  ASSERT_NE(window.GetBar(1), nullptr);
  EXPECT_EQ(window.GetBar(2), nullptr);
  EXPECT_EQ(window.GetBar(0)->GetToolBar()->actions().size(), 9);
  auto shown = [&](int which) { return window.GetBar(which)->GetToolBar()->isVisible(); };
  EXPECT_TRUE(shown(0));
  EXPECT_FALSE(shown(1));
  window.SetBarMode(1);
  EXPECT_FALSE(shown(0));
  EXPECT_TRUE(shown(1));
  window.SetBarMode(5);
  EXPECT_EQ(window.m_nBarMode, 1);
  window.SetBarMode(0);
  EXPECT_TRUE(shown(0));
  EXPECT_FALSE(shown(1));
  window.ShowWithBar(SW_HIDE);
}

TEST(LayoutWindow, TitleNamesTheChartDocument) {
  CLayoutWindow window;
  window.SetTitleFor(QStringLiteral("Layouts"), QStringLiteral("Sales"));
  EXPECT_EQ(window.Widget()->windowTitle(), QStringLiteral("Layouts [Sales]"));
  window.SetTitleFor(QStringLiteral("Layouts"), QString());
  EXPECT_EQ(window.Widget()->windowTitle(), QStringLiteral("Layouts"));
}

// A person's view: the window with its bar and the blank view's text; PW_SHOT saves a picture.
TEST(LayoutWindow, ShowsTheBarAndTheBlankViewText) {
  CPWApp app;
  InstallProgramProcedures();
  CLayoutWindow window;
  ASSERT_TRUE(window.LoadFrame());
  CLytBlankView view;
  window.SetClientWidget(view.CreateWidget(nullptr));
  view.OnInitialUpdate();
  window.Widget()->setGeometry(100, 100, 320, 300);
  window.ShowWithBar(SW_SHOW);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.Widget()));
  EXPECT_TRUE(view.Widget()->isVisible());
  EXPECT_TRUE(window.GetBar(0)->GetToolBar()->isVisible());
  EXPECT_GT(view.Widget()->height(), 100);
  if (const QByteArray path = qgetenv("PW_SHOT"); !path.isEmpty()) window.Widget()->grab().save(QString::fromLocal8Bit(path));
  window.SetClientWidget(nullptr);
  window.ShowWithBar(SW_HIDE);
}

}  // namespace

namespace {

TEST(LayoutWindow, MadeOnDemandWithTheBlankViewAndGoneWithTheMainFrame) {
  CPWApp app;
  InstallProgramProcedures();
  pwprofile::DeleteProfileSection(kSection);
  ASSERT_EQ(GetLayoutWindow(), nullptr);
  CLayoutWindow* window = GetOrCreateLayoutWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(GetLayoutWindow(), window);
  EXPECT_EQ(EnsureLayoutWindow(), window);
  EXPECT_EQ(window->Widget()->windowTitle(), QString::fromUtf8("[レイアウトなし]"));
  EXPECT_FALSE(window->Widget()->isVisible()) << "made hidden while the profile says nothing";
  ASSERT_NE(window->InnerWindow(), nullptr);
  EXPECT_NE(window->InnerWindow()->centralWidget(), nullptr);
  DestroyLayoutWindow();
  EXPECT_EQ(GetLayoutWindow(), nullptr);
}

}  // namespace

namespace {

QString Stored(const char* key) { return pwprofile::GetProfileString(kSection, QString::fromUtf8(key), QString()); }

TEST(LayoutWindow, EditingAndListKeepTheirOwnPlacements) {
  CPWApp app;
  pwprofile::DeleteProfileSection(kSection);
  pwprofile::WriteProfileString(kSection, QStringLiteral("Edit Position"), QStringLiteral("50,60,650,560"));
  CLayoutWindow window;
  ASSERT_TRUE(window.LoadFrame());
  window.ShowWithBar(SW_SHOW);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.Widget()));
  window.Widget()->move(10, 20);
  window.Widget()->resize(300 - (window.Widget()->frameGeometry().width() - window.Widget()->width()),
                          200 - (window.Widget()->frameGeometry().height() - window.Widget()->height()));
  ASSERT_EQ(window.Widget()->frameGeometry(), QRect(10, 20, 300, 200));
  ASSERT_TRUE(window.SwitchEditing(TRUE));
  EXPECT_EQ(Stored("Position"), QStringLiteral("10,20,310,220"));
  EXPECT_EQ(window.Widget()->frameGeometry(), QRect(50, 60, 600, 500));
  EXPECT_TRUE(window.Widget()->isVisible());
  EXPECT_EQ(window.m_nBarMode, 1);
  EXPECT_FALSE(window.SwitchEditing(TRUE)) << "the same state touches nothing";
  window.Widget()->move(70, 80);
  ASSERT_TRUE(window.SwitchEditing(FALSE));
  EXPECT_EQ(Stored("Edit Position"), QStringLiteral("70,80,670,580"));
  EXPECT_EQ(window.Widget()->frameGeometry(), QRect(10, 20, 300, 200));
  EXPECT_EQ(window.m_nBarMode, 0);
  pwprofile::DeleteProfileSection(kSection);
}

TEST(LayoutWindow, HidingWhileEditingReturnsToTheList) {
  CPWApp app;
  pwprofile::DeleteProfileSection(kSection);
  CLayoutWindow window;
  ASSERT_TRUE(window.LoadFrame());
  window.ShowWithBar(SW_SHOW);
  window.SwitchEditing(TRUE);
  window.ShowWithBar(SW_HIDE);
  EXPECT_FALSE(window.m_bEditView);
  EXPECT_EQ(window.m_nBarMode, 0);
  EXPECT_FALSE(window.Widget()->isVisible());
  pwprofile::DeleteProfileSection(kSection);
}

}  // namespace

namespace {

TEST(LayoutWindow, MessageStringIsThePromptUpToItsFirstLineBreak) {
  pwresources::SetStringHook([](int32_t id) -> std::optional<QString> {
    if (id == 32806) return QStringLiteral("Opens a style set\nOpen");
    if (id == 32807) return QStringLiteral("Saves");
    return std::nullopt;
  });
  EXPECT_EQ(CLayoutWindow::GetMessageString(32806), QStringLiteral("Opens a style set"));
  EXPECT_EQ(CLayoutWindow::GetMessageString(32807), QStringLiteral("Saves"));
  pwresources::SetAbsentStrings({1});
  EXPECT_EQ(CLayoutWindow::GetMessageString(1), QString());
  pwresources::SetAbsentStrings({});
  pwresources::SetStringHook(nullptr);
}

}  // namespace

namespace {

TEST(LayoutWindow, TheBlankViewActivatedShowsTheLayoutBar) {
  CPWApp app;
  pwprofile::DeleteProfileSection(kSection);
  CLayoutWindow* window = GetOrCreateLayoutWindow();
  ASSERT_NE(window, nullptr);
  window->SetBarMode(1);
  CLytBlankView view;
  view.OnActivateView(FALSE);
  EXPECT_EQ(window->m_nBarMode, 1);
  view.OnActivateView(TRUE);
  EXPECT_EQ(window->m_nBarMode, 0);
  DestroyLayoutWindow();
  pwprofile::DeleteProfileSection(kSection);
}

}  // namespace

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
#include "ui/layout/layout_window.h"
#include "ui/layout/lyt_blank.h"
#include "ui/layout/lyt_doc.h"
#include "document/pw_doc.h"
#include "objects/win_doc_bridge.h"
#include "core/window_record.h"
#include "core/screen_dpi.h"
#include "platform/screen/screen.h"
#include "platform/win32/metrics.h"
#include "toolbox/pwml.h"

namespace {

const QString kSection = QStringLiteral("Layout Window");
QString Stored(const char* key) { return pwprofile::GetProfileString(kSection, QString::fromUtf8(key), QString()); }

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

}  // namespace

namespace {

// The templates on a manager of their own, as start-up adds them.
struct Templates {
  Templates() { AddLayoutDocTemplates(&manager); }
  ~Templates() { DestroyLayoutWindow(); }
  CDocManager manager;
};

TEST(LayoutWindow, MadeOnDemandWithTheBlankViewAndGoneWithTheMainFrame) {
  CPWApp app;
  InstallProgramProcedures();
  pwprofile::DeleteProfileSection(kSection);
  Templates templates;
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

// A chart document with its layout document in the window, which shows its list.
struct ChartInWindow {
  ChartInWindow() {
    window = EnsureLayoutWindow();
    chart.SetTitle(QStringLiteral("Sales"));
    layoutDoc = OpenLayoutDocForBridge(&bridge);
    if (layoutDoc) ShowLayoutDocView(layoutDoc);
  }
  ~ChartInWindow() {
    if (layoutDoc) layoutDoc->OnCloseDocument();
  }
  CLytEditView* EditView() const {
    for (int i = 0; i < layoutDoc->GetViewCount(); ++i)
      if (auto* v = dynamic_cast<CLytEditView*>(layoutDoc->GetView(i))) return v;
    return nullptr;
  }
  CLayoutWindow* window = nullptr;
  CPWDoc chart;
  PWWinDocBridge bridge{&chart};
  CLytDoc* layoutDoc = nullptr;
};

TEST(LayoutWindow, ListAndEditingViewsKeepTheirPlacementsAndKeys) {
  CPWApp app;
  pwprofile::DeleteProfileSection(kSection);
  pwprofile::WriteProfileString(kSection, QStringLiteral("Edit Position"), QStringLiteral("50,60,650,560"));
  Templates templates;
  ChartInWindow c;
  ASSERT_NE(c.layoutDoc, nullptr);
  CLayoutWindow& window = *c.window;
  window.ShowWithBar(SW_SHOW);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.Widget()));
  window.Widget()->move(10, 20);
  window.Widget()->resize(400 - (window.Widget()->frameGeometry().width() - window.Widget()->width()),
                          200 - (window.Widget()->frameGeometry().height() - window.Widget()->height()));
  EXPECT_EQ(window.Widget()->windowTitle(), QString::fromUtf8("レイアウト [Sales]"));
  ASSERT_EQ(window.SwitchView(c.EditView()), 1);
  EXPECT_EQ(Stored("Position"), QStringLiteral("10,20,410,220"));
  EXPECT_EQ(window.Widget()->frameGeometry(), QRect(50, 60, 600, 500));
  EXPECT_EQ(window.m_nBarMode, 1);
  EXPECT_TRUE(window.GetBar(1)->GetToolBar()->isVisible());
  // The editing keys only: Ctrl+W ends editing through the view's command route.
  EXPECT_EQ(window.CurrentAcceleratorTable(), 4189u);
  // 40140 with a layout's record has the editing view show it; without one nothing happens.
  Handle record = pwml_NewHandleClear(sizeof(WindowRecord));
  EXPECT_EQ(window.WindowProc(PWM_EDITLAYOUTDRAWING, 0, LPARAM(record)), 1);
  EXPECT_EQ(c.EditView()->GetLayoutDrawing(), record);
  EXPECT_EQ(window.WindowProc(PWM_EDITLAYOUTDRAWING, 0, 0), 0);
  // A view's zoom change reaches the bar and the view, the new zoom first.
  EXPECT_EQ(window.WindowProc(PWM_VIEWZOOMCHANGED, 150, 100), 0);
  EXPECT_DOUBLE_EQ(c.EditView()->GetZoomFactor(), 1.5);
  EXPECT_EQ(static_cast<CEditLayoutBar*>(window.GetBar(1))->GetZoomText(), QStringLiteral("150%"));
  window.Widget()->move(70, 80);
  ASSERT_EQ(window.SwitchView(c.layoutDoc->GetApplyView()), 1);
  EXPECT_EQ(Stored("Edit Position"), QStringLiteral("70,80,670,580"));
  EXPECT_EQ(window.Widget()->frameGeometry(), QRect(10, 20, 400, 200));
  EXPECT_EQ(window.m_nBarMode, 0);
  EXPECT_EQ(window.CurrentAcceleratorTable(), 4193u);
  EXPECT_EQ(window.WindowProc(PWM_EDITLAYOUTDRAWING, 0, LPARAM(record)), 0) << "not while listing";
  pwml_DisposeHandle(record);
  window.ShowWithBar(SW_HIDE);
  pwprofile::DeleteProfileSection(kSection);
}

TEST(LayoutWindow, TheKeysFollowTheView) {
  CPWApp app;
  pwprofile::DeleteProfileSection(kSection);
  Templates templates;
  ChartInWindow c;
  ASSERT_NE(c.layoutDoc, nullptr);
  CLayoutWindow& window = *c.window;
  window.ShowWithBar(SW_SHOW);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.Widget()));
  window.Widget()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.Widget()->window()));
  // Ctrl+T, the editing view's text placeholder tool, does nothing while the list is shown.
  QTest::keyClick(window.Widget(), Qt::Key_T, Qt::ControlModifier);
  EXPECT_EQ(c.EditView()->GetPlaceholderTool(), 0);
  ASSERT_EQ(window.SwitchView(c.EditView()), 1);
  QTest::keyClick(window.Widget(), Qt::Key_T, Qt::ControlModifier);
  EXPECT_EQ(c.EditView()->GetPlaceholderTool(), 2);
  window.ShowWithBar(SW_HIDE);
  pwprofile::DeleteProfileSection(kSection);
}

TEST(LayoutWindow, HidingWhileEditingComesBackWithTheList) {
  CPWApp app;
  pwprofile::DeleteProfileSection(kSection);
  Templates templates;
  ChartInWindow c;
  ASSERT_NE(c.layoutDoc, nullptr);
  c.window->ShowWithBar(SW_SHOW);
  ASSERT_EQ(c.window->SwitchView(c.EditView()), 1);
  c.window->ShowWithBar(SW_HIDE);
  EXPECT_EQ(c.window->GetActiveView(), c.layoutDoc->GetApplyView());
  EXPECT_FALSE(c.window->m_bEditView);
  EXPECT_EQ(c.window->m_nBarMode, 0);
  EXPECT_FALSE(c.window->Widget()->isVisible());
  pwprofile::DeleteProfileSection(kSection);
}

TEST(LayoutWindow, TheEditingBarTakesTheWindowsWidthAndTheMinimumFollowsTheBar) {
  CPWApp app;
  pwprofile::DeleteProfileSection(kSection);
  Templates templates;
  ChartInWindow c;
  ASSERT_NE(c.layoutDoc, nullptr);
  CLayoutWindow& window = *c.window;
  window.Widget()->resize(400, 300);
  window.ShowWithBar(SW_SHOW);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.Widget()));
  QSize bar = window.GetBar(0)->GetWidget()->sizeHint();
  EXPECT_EQ(window.MinimumTrackSize(), QSize(bar.width() + 4, bar.height() + 40));
  EXPECT_EQ(window.Widget()->minimumSize(), window.MinimumTrackSize());
  ASSERT_EQ(window.SwitchView(c.EditView()), 1);
  window.Widget()->resize(500, 300);
  QCoreApplication::processEvents();
  auto* edit = static_cast<CEditLayoutBar*>(window.GetBar(1));
  const int w = int((pwscreen::GetSystemMetrics(SM_CXFRAME) + pwscreen::GetSystemMetrics(SM_CXVSCROLL)) *
                    double(GetScreenDpiX()) / 72.0);
  EXPECT_EQ(edit->GetAvailableSize().cx, window.InnerWindow()->width() - w + 2);
  bar = window.GetBar(1)->GetWidget()->sizeHint();
  EXPECT_EQ(window.MinimumTrackSize(), QSize(bar.width() / 2, bar.height() + 40));
  window.ShowWithBar(SW_HIDE);
  pwprofile::DeleteProfileSection(kSection);
}

}  // namespace

namespace {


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
  Templates templates;
  CLayoutWindow* window = GetOrCreateLayoutWindow();
  ASSERT_NE(window, nullptr);
  window->SetBarMode(1);
  auto* view = static_cast<CLytBlankDoc*>(GetBlankLayoutDocTemplate()->GetDocument(0))->FindBlankView();
  ASSERT_NE(view, nullptr);
  view->OnActivateView(FALSE);
  EXPECT_EQ(window->m_nBarMode, 1);
  view->OnActivateView(TRUE);
  EXPECT_EQ(window->m_nBarMode, 0);
  pwprofile::DeleteProfileSection(kSection);
}

}  // namespace

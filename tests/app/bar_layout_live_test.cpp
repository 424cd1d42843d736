// The bars come back where a person left them: the layout of the main window's bars is written
// when the document closes and applied at the next start with a document; a palette put away for
// a while comes back shown, the library manager bar is never kept shown, and a damaged layout
// leaves the default places with the palette shown.
#include <gtest/gtest.h>

#include <memory>

#include <QDockWidget>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QToolBar>

#include "app/main_frame.h"
#include "app/pw_app.h"
#include "chart/series_fill.h"
#include "core/current_records.h"
#include "document/pw_doc_template.h"
#include "platform/messages/window.h"
#include "platform/mfc/control_bar.h"
#include "platform/profile/profile.h"
#include "tests/app/program_start_scope.h"
#include "tests/app/started_program.h"
#include "tests/support/sample_document.h"
#include "text/fonts/font_map.h"
#include "ui/controls/mdi_client.h"

namespace {

const QString kSection = QStringLiteral("Control Bars");
const QString kEntry = QStringLiteral("Main Window");
constexpr UINT kPalette = 51;
constexpr UINT kLibraryManager = 326;

class BarLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    fontsWereLoaded_ = !ProcessFontMap().empty();
    seriesFill_ = GetSeriesFillPreference();
    pwprofile::DeleteProfileSection(kSection);
    path_ = dir_.filePath("sample.pw7");
    pwtest::SampleOptions options;
    options.lineChart = options.pieChart = false;
    pwtest::SampleDocument sample;
    ASSERT_TRUE(pwtest::MakeSampleDocument(sample, options));
    ASSERT_TRUE(pwtest::SaveSampleDocument(sample, path_));
    SetCurrentDocRecord(nullptr);
  }
  void TearDown() override {
    pwtest::ExitProgram(app_);
    pwprofile::DeleteProfileSection(kSection);
    if (!fontsWereLoaded_) FreeFontMapHolders(ProcessFontMap());
    SetSeriesFillPreference(seriesFill_);
  }

  CMainFrame* Start() {
    if (!pwtest::StartProgramWithFile(app_, dir_.filePath("instance"), path_)) return nullptr;
    return dynamic_cast<CMainFrame*>(app_->m_pMainWnd);
  }
  // The close box, which closes the document.
  void Exit() { pwtest::ExitProgram(app_); }

  static CControlBar* Bar(CMainFrame* frame, UINT id) { return frame ? frame->GetControlBar(id) : nullptr; }
  static Qt::ToolBarArea AreaOf(CMainFrame* frame, UINT id) {
    CControlBar* bar = Bar(frame, id);
    auto* tool = bar ? qobject_cast<QToolBar*>(bar->GetWidget()) : nullptr;
    return tool ? frame->GetMainWindow()->toolBarArea(tool) : Qt::NoToolBarArea;
  }

  pwtest::ProgramStartScope start_;
  QTemporaryDir dir_;
  QString path_;
  std::unique_ptr<CPWApp> app_;
  bool fontsWereLoaded_ = false;
  int16_t seriesFill_ = 0;
};

TEST_F(BarLayout, AMovedPaletteComesBackWhereItWasLeft) {
  CMainFrame* frame = Start();
  ASSERT_NE(frame, nullptr);
  CControlBar* palette = Bar(frame, kPalette);
  ASSERT_NE(palette, nullptr);
  EXPECT_EQ(AreaOf(frame, kPalette), Qt::RightToolBarArea);
  frame->DockControlBar(palette, AFX_IDW_DOCKBAR_LEFT);
  pwtest::PumpUntilIdle();
  ASSERT_EQ(AreaOf(frame, kPalette), Qt::LeftToolBarArea);
  Exit();

  QByteArray stored;
  ASSERT_TRUE(pwprofile::GetProfileBinary(kSection, kEntry, &stored));
  EXPECT_FALSE(stored.isEmpty());

  frame = Start();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(AreaOf(frame, kPalette), Qt::LeftToolBarArea);
  EXPECT_TRUE(Bar(frame, kPalette)->IsWindowVisible());
}

// Put away through the bars menu, the palette is hidden for a while and comes back; hidden
// outright (by the main window's key 1), it stays hidden.
TEST_F(BarLayout, APalettePutAwayForAWhileComesBackShown) {
  struct Case {
    const char* name;
    bool throughBarsMenu;
    bool shownAfterRestart;
  };
  for (const Case& c : {Case{"bars menu", true, true}, Case{"hidden outright", false, false}}) {
    SCOPED_TRACE(c.name);
    pwprofile::DeleteProfileSection(kSection);
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    CControlBar* palette = Bar(frame, kPalette);
    ASSERT_NE(palette, nullptr);
    if (c.throughBarsMenu) {
      ASSERT_NE(frame->GetMDIClient(), nullptr);
      frame->GetMDIClient()->ToggleBar(palette);
      EXPECT_TRUE(GetBarStateFlags(palette) & kBarTempHide);
    } else {
      pwmessages::SendMessage(frame->m_hWnd, WM_KEYDOWN, 1, 0);
    }
    pwtest::PumpUntilIdle();
    ASSERT_FALSE(palette->IsWindowVisible());
    Exit();

    frame = Start();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(bool(Bar(frame, kPalette)->IsWindowVisible()), c.shownAfterRestart);
    Exit();
  }
}

// The library manager bar is stored hidden even while it shows: a bare window with a bar of its
// name reads it so.
TEST_F(BarLayout, TheLibraryManagerBarIsStoredHidden) {
  CMainFrame* frame = Start();
  ASSERT_NE(frame, nullptr);
  CControlBar* library = Bar(frame, kLibraryManager);
  ASSERT_NE(library, nullptr);
  frame->ShowControlBar(library, TRUE, FALSE);
  ASSERT_TRUE(library->IsWindowVisible());
  Exit();

  QByteArray stored;
  ASSERT_TRUE(pwprofile::GetProfileBinary(kSection, kEntry, &stored));
  QMainWindow bare;
  auto* dock = new QDockWidget(&bare);
  dock->setObjectName(QStringLiteral("Bar326"));
  bare.addDockWidget(Qt::RightDockWidgetArea, dock);
  ASSERT_FALSE(dock->isHidden());
  ASSERT_TRUE(bare.restoreState(stored));
  EXPECT_TRUE(dock->isHidden());

  frame = Start();
  ASSERT_NE(frame, nullptr);
  EXPECT_FALSE(Bar(frame, kLibraryManager)->IsWindowVisible());
}

TEST_F(BarLayout, ADamagedLayoutLeavesTheDefaultPlacesWithThePaletteShown) {
  const QByteArray damaged[] = {QByteArray("\x00\x00\x00\xff garbage", 12), QByteArray(3, '\x7f')};
  for (const QByteArray& bytes : damaged) {
    pwprofile::WriteProfileBinary(kSection, kEntry, bytes);
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(AreaOf(frame, kPalette), Qt::RightToolBarArea);
    EXPECT_TRUE(Bar(frame, kPalette)->IsWindowVisible());
    Exit();
  }
}

}  // namespace

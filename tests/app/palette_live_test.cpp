// A palette button in the started program: the palette drops under it as a tool window of the
// main frame that never takes the focus, and a choice made with real clicks reaches the owner.
#include <gtest/gtest.h>

#include <memory>

#include <QApplication>
#include <QGuiApplication>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTest>

#include "app/main_frame.h"
#include "app/pw_app.h"
#include "document/pw_doc_template.h"
#include "platform/messages/dispatch.h"
#include "tests/app/program_start_scope.h"
#include "tests/app/started_program.h"
#include "tests/ui/format/palette_fixture.h"

namespace {

class PaletteLiveTest : public pwtest::PaletteTest {
 protected:
  void TearDown() override {
    button_.reset();
    owner_.reset();
    pwtest::ExitProgram(app_);
    PaletteTest::TearDown();
  }
  bool Start() {
    const auto up = [this] {
      CMainFrame* frame = pwtest::ProgramMainFrame(*app_);
      return frame && frame->Window() && frame->Window()->isVisible();
    };
    if (!pwtest::StartProgram(app_, dir_.filePath(QStringLiteral("instance")), {}, [&] { pwtest::PumpUntil(up); })) return false;
    frame_ = pwtest::ProgramMainFrame(*app_);
    return frame_ && frame_->Window() && frame_->Window()->isVisible();
  }

  pwtest::ProgramStartScope start_;
  QTemporaryDir dir_;
  std::unique_ptr<CPWApp> app_;
  CMainFrame* frame_ = nullptr;
  std::unique_ptr<pwtest::PaletteOwner> owner_;
  std::unique_ptr<pwtest::TestPaletteButton> button_;
};

TEST_F(PaletteLiveTest, AClickDropsTheToolWindowOfTheMainFrameAndAChoiceReachesTheOwner) {
  ASSERT_TRUE(Start());
  owner_ = std::make_unique<pwtest::PaletteOwner>(200, 200, 300, 120);
  button_ = std::make_unique<pwtest::TestPaletteButton>();
  pwtest::MakeGroupedPalette(button_->palette);
  ASSERT_TRUE(button_->Create(WS_VISIBLE, 0, RECT{20, 20, 120, 44}, owner_->wnd.m_hWnd, 2077));
  button_->SetSelection(12);
  owner_->Widget()->activateWindow();
  pwtest::PumpUntil([&] { return owner_->Widget()->isActiveWindow(); });
  QWidget* active = QApplication::activeWindow();

  QWidget* paletteFrame = nullptr;
  bool focusKept = false;
  WithLoop(button_->palette, [&] {
    paletteFrame = button_->palette.Window().Frame();
    // The offscreen platform activates every window it shows (whenever its event arrives, and
    // the focus goes with it), so only a real display can tell; the window's attribute is checked
    // below either way.
    focusKept = QGuiApplication::platformName() == QLatin1String("offscreen") ||
                (QApplication::focusWidget() == button_->GetWidget() && QApplication::activeWindow() == active);
    QTest::mouseRelease(owner_->Window(), Qt::LeftButton, {}, QPoint(70, 32));
    Then([&] {
      QTest::mousePress(PaletteWindow(button_->palette), Qt::LeftButton, {}, CellCentre(button_->palette, 20));
      QTest::mouseRelease(PaletteWindow(button_->palette), Qt::LeftButton, {}, CellCentre(button_->palette, 20));
    });
  }, [&] {
    QTest::mousePress(owner_->Window(), Qt::LeftButton, {}, QPoint(70, 32));
    // The press opens the palette's loop, whose steps choose cell 20 and end it.
    pwtest::PumpUntil([&] { return button_->GetSelection() == 20 && !button_->palette.IsTracking(); });
  });
  ASSERT_NE(paletteFrame, nullptr);
  EXPECT_TRUE(paletteFrame->isWindow());
  EXPECT_EQ(paletteFrame->windowType(), Qt::Tool);
  EXPECT_EQ(paletteFrame->parentWidget(), frame_->Window()) << "owned by the main frame";
  EXPECT_TRUE(paletteFrame->testAttribute(Qt::WA_ShowWithoutActivating));
  EXPECT_TRUE(focusKept) << "the palette takes neither the focus nor the activation";
  EXPECT_FALSE(paletteFrame->isVisible());
  EXPECT_EQ(button_->GetSelection(), 20);
  pwtest::PumpUntil([&] { return !owner_->choices.empty(); });
  pwtest::PumpUntilIdle();  // one notice, not a second after it
  EXPECT_EQ(owner_->choices, (std::vector<std::pair<int, int>>{{20, 2077}}));
  EXPECT_TRUE(frame_->Window()->isVisible()) << "the main frame took the palette's own notice in its stride";
}

}  // namespace

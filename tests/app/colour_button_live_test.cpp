// A colour button in the started program with a new document open: its palette shows the
// document's colour set that the main frame hands out, and a choice made with real clicks
// reaches the owner as the document's colour.
#include <gtest/gtest.h>

#include <memory>

#include <QApplication>
#include <QGuiApplication>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include "app/main_frame.h"
#include "app/pw_app.h"
#include "core/commands.h"
#include "document/pw_doc.h"
#include "document/pw_doc_template.h"
#include "objects/win_doc_bridge.h"
#include "platform/messages/dispatch.h"
#include "platform/mfc/command_actions.h"
#include "tests/app/program_start_scope.h"
#include "tests/app/live_program_fixture.h"
#include "tests/app/started_program.h"
#include "tests/ui/colour/color_palette_fixture.h"
#include "ui/colour/color_button.h"

namespace {

// The palette's own fixture, with the program started as pw7 starts (the palette's tests answer
// no dialog of the program's: no hooks around it).
class ColourButtonLiveTest : public pwcolortest::ColorPaletteTest, public pwtest::LiveProgram {
 protected:
  using ColorPaletteTest::Pump;
  void TearDown() override {
    button_.reset();
    owner_.reset();
    EndAround();
    ColorPaletteTest::TearDown();
  }
  bool StartWithNewDocument() {
    if (!StartProgramWith() || !NewDocumentWithButton()) return false;
    return app_->m_pMainDocTemplate->GetDocumentCount() == 1;
  }

  std::unique_ptr<pwtest::PaletteOwner> owner_;
  std::unique_ptr<CColorButton> button_;
};

TEST_F(ColourButtonLiveTest, ThePaletteShowsTheDocumentsSetAndAClickChoosesItsColour) {
  ASSERT_TRUE(StartWithNewDocument());
  auto* doc = dynamic_cast<CPWDoc*>(app_->m_pMainDocTemplate->GetDocument(0));
  ASSERT_NE(doc, nullptr);
  int32_t count = 0;
  const uint32_t* colours = nullptr;
  doc->GetDocBridge()->GetColorValues(&count, &colours);
  ASSERT_GE(count, 122);
  const COLORREF expected = colours[100];

  owner_ = std::make_unique<pwtest::PaletteOwner>(200, 200, 300, 120);
  button_ = std::make_unique<CColorButton>();
  ASSERT_TRUE(button_->Create(WS_VISIBLE, 0, RECT{20, 20, 80, 42}, owner_->wnd.m_hWnd, 599));
  button_->SetColorIndex(1);
  EXPECT_EQ(button_->GetColor(), colours[1]) << "the constructor took the main frame's set";
  owner_->Widget()->activateWindow();
  Settle();

  CColorPalette& palette = button_->Palette();
  QWidget* paletteFrame = nullptr;
  bool focusKept = false;
  int cells = 0;
  WithColorLoop(palette, [&] {
    paletteFrame = palette.Window().Frame();
    cells = palette.GetCellCount();
    // The offscreen platform activates every window it shows (whenever its event arrives), so
    // only a real display can tell whether the palette took the activation.
    focusKept = QGuiApplication::platformName() == QLatin1String("offscreen") ||
                !paletteFrame->isActiveWindow();
    QTest::mouseRelease(owner_->Window(), Qt::LeftButton, {}, QPoint(40, 30));
    Then([&] {
      QTest::mousePress(PaletteWindow(palette), Qt::LeftButton, {}, CellCentre(palette, 100));
      QTest::mouseRelease(PaletteWindow(palette), Qt::LeftButton, {}, CellCentre(palette, 100));
    });
  }, [&] {
    QTest::mousePress(owner_->Window(), Qt::LeftButton, {}, QPoint(40, 30));
    Settle();
  });
  ASSERT_NE(paletteFrame, nullptr);
  EXPECT_EQ(cells, count);
  EXPECT_EQ(palette.GetSetIdentity(), uintptr_t(static_cast<CDocument*>(doc)));
  EXPECT_EQ(paletteFrame->windowType(), Qt::Tool);
  EXPECT_TRUE(focusKept) << "the palette takes no activation";
  EXPECT_FALSE(paletteFrame->isVisible());
  EXPECT_EQ(button_->GetColorIndex(), 100);
  EXPECT_EQ(button_->GetColor(), expected);
}

}  // namespace

// The program started as pw7 starts with a column chart: a text typed with the text tool, then the
// text-box bar's buttons clicked while the editor is open. Each button acts on the edited text
// (line and paragraph spacing, bullets, the indent to the next or previous tab stop) and is grey
// while nothing is edited.
#include <gtest/gtest.h>

#include <QAction>
#include <QGuiApplication>
#include <QScreen>
#include <QTextBlock>
#include <QTextDocument>
#include <QAbstractTextDocumentLayout>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "draw/page_coords.h"
#include "model/canvas.h"
#include "core/window_record.h"
#include "platform/bytes.h"
#include "platform/messages/dispatch.h"
#include "platform/messages/window.h"
#include "platform/mfc/command_actions.h"
#include "platform/richedit/rich_edit_control.h"
#include "platform/win32/richedit.h"
#include "tests/app/started_program_menus.h"
#include "tests/support/wait_until.h"
#include "tests/support/mouse_drag.h"
#include "text/editor/editor_units.h"
#include "text/editor/win_core_rich_edit.h"
#include "text/styled/styled_text.h"
#include "ui/controls/text_bar.h"
#include "ui/format/palette_bar.h"
#include "views/drawing_wnd_input.h"

namespace {

constexpr int32_t kPoint = 256;

class TextBoxBarLive : public pwtest::StartedProgramMenus {
 protected:
  QPoint AtPoints(int32_t v, int32_t h) {
    Point p{};
    LPtToPt(Wnd()->GetCanvas()->GetPort(), LPoint{v * 256, h * 256}, &p, Point{0, 0});
    return QPoint(p.h, p.v);
  }
  void ChooseTool(int tool) {
    CPaletteBar* bar = Main()->GetPaletteBar();
    ASSERT_NE(bar, nullptr);
    auto* widget = qobject_cast<QToolBar*>(bar->GetWidget());
    ASSERT_NE(widget, nullptr);
    QWidget* button = nullptr;
    for (QAction* a : widget->actions())
      if (pwmfc::CommandId(a) == CPaletteBar::ToolToCommand(tool)) button = widget->widgetForAction(a);
    ASSERT_NE(button, nullptr) << tool;
    app_->RunIdle();
    QTest::mouseClick(button, Qt::LeftButton);
    Settle();
    ASSERT_EQ(bar->GetCurrentTool(), tool);
  }
  void ClickPage(QPoint at) {
    QWidget* widget = Wnd()->GetWidget();
    pwtest::ClickWithTimedRelease(widget, at);
  }
  pwrichedit::RichEditControl* Editor() { return pwrichedit::RichEditOf(WinCoreRichEdit::Editor().Hwnd()); }
  bool Editing() { return Editor() && Editor()->isVisible(); }
  CTextEditBar& Bar() { return *Main()->GetTextEditBar(); }
  QToolButton* Button(UINT id) {
    QAction* action = Bar().GetButtonAction(Bar().CommandToIndex(id));
    return action ? qobject_cast<QToolButton*>(Bar().GetToolBar()->widgetForAction(action)) : nullptr;
  }
  // Enabled as the idle update leaves the button.
  bool Enabled(UINT id) {
    app_->RunIdle();
    QToolButton* b = Button(id);
    return b && b->isEnabled();
  }
  struct StateUI : CCmdUI {
    bool enabled = true;
    void Enable(BOOL on) override { enabled = on != FALSE; m_bEnableChanged = TRUE; }
  };
  bool FrameEnables(UINT id) {
    StateUI ui;
    ui.m_nID = id;
    ui.DoUpdate(Main(), TRUE);
    return ui.enabled;
  }
  void Click(UINT id) {
    QToolButton* b = Button(id);
    ASSERT_NE(b, nullptr) << id;
    ASSERT_TRUE(b->isVisible()) << id;
    QTest::mouseClick(b, Qt::LeftButton);
    Settle();
  }
  static TextFormatHeader Header() {
    Handle record = WinCoreRichEdit::Editor().textRecord;
    TextFormatHeader f{};
    if (record && *record) std::memcpy(&f, *SlotHandle(RecordOf(record)->formats), sizeof f);
    return f;
  }
  static bool Bullets() {
    Handle record = WinCoreRichEdit::Editor().textRecord;
    return record && *record && (RecordOf(record)->flags & kStyledLevelMode) != 0;
  }
  PARAFORMAT2 ControlFormat() {
    PARAFORMAT2 pf{};
    pf.cbSize = sizeof pf;
    pwmessages::SendMessage(WinCoreRichEdit::Editor().Hwnd(), EM_GETPARAFORMAT, 0, LPARAM(&pf));
    return pf;
  }
  void SaveShot(const char* name) {
    const QByteArray folder = qgetenv("PW_LIVE_SHOTS");
    if (folder.isEmpty()) return;
    Main()->Window()->grab().save(QString::fromUtf8(folder + "/" + name));
    // The whole screen too: the text-box bar floats outside the frame.
    if (QScreen* screen = QGuiApplication::primaryScreen())
      screen->grabWindow(0).save(QString::fromUtf8(folder + "/screen-" + name));
  }
  // A text typed with the text tool, the editor left open.
  void TypeText() {
    Wnd()->SetSnapToGrid(FALSE, FALSE);
    ASSERT_NO_FATAL_FAILURE(ChooseTool(kToolText));
    ClickPage(AtPoints(560, 80));
    ASSERT_TRUE(Editing()) << "the text editor opened";
    QTest::keyClicks(Editor(), QStringLiteral("First"));
    QTest::keyClick(Editor(), Qt::Key_Return);
    QTest::keyClicks(Editor(), QStringLiteral("Second"));
    Settle();
    ASSERT_NE(WinCoreRichEdit::Editor().textRecord, nullptr);
  }
};

constexpr UINT kCommands[] = {32908, 32909, 32910, 32911, 32913, 33082, 33083};

// The bar hides with the editor, so the frame's own update is asked, as a menu item would ask it.
TEST_F(TextBoxBarLive, TheCommandsAreGreyWhileNothingIsEditedAndEnabledWhileATextIs) {
  ASSERT_TRUE(StartWithSample());
  for (UINT id : kCommands) EXPECT_FALSE(FrameEnables(id)) << id;
  ASSERT_NO_FATAL_FAILURE(TypeText());
  for (UINT id : kCommands) EXPECT_TRUE(FrameEnables(id)) << id;
  ASSERT_NO_FATAL_FAILURE(ChooseTool(kToolSelection));
  ClickPage(AtPoints(700, 300));
  ASSERT_FALSE(Editing());
  for (UINT id : kCommands) EXPECT_FALSE(FrameEnables(id)) << "after the editing ended: " << id;
}

TEST_F(TextBoxBarLive, SpacingButtonsChangeTheEditedTextAPointAtATime) {
  ASSERT_TRUE(StartWithSample());
  ASSERT_NO_FATAL_FAILURE(TypeText());
  ASSERT_TRUE(pwtest::WaitUntil([&] { return Bar().GetWidget() && Bar().GetWidget()->isVisible(); }))
      << "the text-box bar shows while the text is edited";
  struct Case {
    UINT id;
    int32_t TextFormatHeader::*field;
    int32_t change;
  };
  const Case cases[] = {
      {32908, &TextFormatHeader::defaultLineHeight, kPoint},   // wider lines
      {32909, &TextFormatHeader::defaultLineHeight, -kPoint},  // narrower
      {32910, &TextFormatHeader::paragraphSpace, kPoint},      // wider paragraph spacing
      {32911, &TextFormatHeader::paragraphSpace, -kPoint},     // narrower
  };
  const auto secondTop = [&] {
    return Editor()->document()->documentLayout()->blockBoundingRect(Editor()->document()->begin().next()).top();
  };
  // The commands act on the caret's paragraph: the first, which then pushes the second down.
  QTest::keyClick(Editor(), Qt::Key_Home, Qt::ControlModifier);
  Settle();
  const qreal topBefore = secondTop();
  for (const Case& c : cases) {
    ASSERT_TRUE(Enabled(c.id)) << c.id;
    const int32_t before = Header().*c.field;
    // Twice up first, so that the narrowing has something to take off.
    const int times = c.change > 0 ? 2 : 1;
    for (int i = 0; i < times; ++i) ASSERT_NO_FATAL_FAILURE(Click(c.id));
    EXPECT_EQ(Header().*c.field, before + times * c.change) << c.id;
  }
  EXPECT_EQ(ControlFormat().dyLineSpacing, LToTwips(Wnd()->GetCanvas()->GetPort(), Header().defaultLineHeight, 96));
  EXPECT_GT(secondTop(), topBefore) << "the paragraphs moved apart";
  EXPECT_TRUE(Editing()) << "the editor stays open";
  SaveShot("text-box-bar-spacing.png");
}

// A text made with the text tool is edited as rich text, where every command stays available;
// narrowing below nothing leaves the spacing at nothing.
TEST_F(TextBoxBarLive, NarrowingStopsAtNothing) {
  ASSERT_TRUE(StartWithSample());
  ASSERT_NO_FATAL_FAILURE(TypeText());
  ASSERT_NO_FATAL_FAILURE(Click(32910));
  ASSERT_EQ(Header().paragraphSpace, kPoint);
  for (int i = 0; i < 3; ++i) ASSERT_NO_FATAL_FAILURE(Click(32911));
  EXPECT_EQ(Header().paragraphSpace, 0);
  EXPECT_EQ(ControlFormat().dySpaceAfter, 0);
}

TEST_F(TextBoxBarLive, BulletsButtonSwitchesBulletsOnAndOff) {
  ASSERT_TRUE(StartWithSample());
  ASSERT_NO_FATAL_FAILURE(TypeText());
  ASSERT_FALSE(Bullets());
  ASSERT_TRUE(Enabled(32913));
  ASSERT_NO_FATAL_FAILURE(Click(32913));
  EXPECT_TRUE(Bullets()) << "bullets on";
  EXPECT_EQ(ControlFormat().wNumbering, PFN_BULLET);
  SaveShot("text-box-bar-bullets.png");
  ASSERT_NO_FATAL_FAILURE(Click(32913));
  EXPECT_FALSE(Bullets()) << "and off";
  EXPECT_EQ(ControlFormat().wNumbering, 0);
}

TEST_F(TextBoxBarLive, IndentButtonsMoveTheParagraphToTheNextAndBackToThePreviousTabStop) {
  ASSERT_TRUE(StartWithSample());
  ASSERT_NO_FATAL_FAILURE(TypeText());
  // Every stop set, one each 36 points, in the paragraph of the caret (as the ruler sets them).
  const auto setStops = [&](int count) {
    PARAFORMAT2 stops{};
    stops.cbSize = sizeof stops;
    stops.dwMask = PFM_TABSTOPS;
    stops.cTabCount = SHORT(count);
    for (int i = 0; i < count; ++i) stops.rgxTabs[i] = 720 * (i + 1);
    ASSERT_NE(pwmessages::SendMessage(WinCoreRichEdit::Editor().Hwnd(), EM_SETPARAFORMAT, 0, LPARAM(&stops)), 0);
  };
  ASSERT_NO_FATAL_FAILURE(setStops(MAX_TAB_STOPS));
  const LONG start = ControlFormat().dxStartIndent;
  ASSERT_LT(start, 720);
  ASSERT_TRUE(Enabled(33082));
  ASSERT_NO_FATAL_FAILURE(Click(33082));
  EXPECT_EQ(ControlFormat().dxStartIndent, 720);
  ASSERT_NO_FATAL_FAILURE(Click(33082));
  EXPECT_EQ(ControlFormat().dxStartIndent, 1440);
  ASSERT_TRUE(Enabled(33083));
  ASSERT_NO_FATAL_FAILURE(Click(33083));
  EXPECT_EQ(ControlFormat().dxStartIndent, 720) << "back one stop";
  SaveShot("text-box-bar-indent.png");
  // With fewer stops the unused places count as stops at 0, so the way back ends at the margin.
  ASSERT_NO_FATAL_FAILURE(Click(33082));
  ASSERT_EQ(ControlFormat().dxStartIndent, 1440);
  ASSERT_NO_FATAL_FAILURE(setStops(4));
  ASSERT_NO_FATAL_FAILURE(Click(33083));
  EXPECT_EQ(ControlFormat().dxStartIndent, 0);
}

}  // namespace

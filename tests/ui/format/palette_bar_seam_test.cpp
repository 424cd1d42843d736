/*
 * Drives a CPaletteBar under the fixture's frame window and checks what it answers, shows and
 * posts. Most tests call Make first, which registers a text toolbar resource and loads the bar
 * from it; a test then changes the tool, the columns or the lock and reads back the buttons'
 * QActions. Messages to the main window are not delivered but collected with TakePosted, so a test
 * that counts them first takes away what its own set-up posted. The embedded fill colour control
 * exists after SetupEmbeddedControl, which therefore precedes the tests of its messages and of the
 * column layout.
 */
#include "ui/format/palette_bar_seam.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QToolBar>
#include <QWidget>

#include "core/pwmessages.h"
#include "platform/messages/window.h"
#include "platform/resources/string_table.h"
#include "tests/ui/controls/bars_fixture.h"
#include "ui/format/fore_back_ctrl.h"

namespace pwtest {
namespace {

// The palette's layout: tools, pickers, the fill colour control and its partner.
const QByteArray kPalette =
    "16 15\n2082\n2104\n0\n2105\n2106\n0\n2111\n2112\n2116\n2117\n2120\n2121\n2125\n2126\n0\n"
    "2129\n2088\n2090\n2091\n0\n2092\n2097\n2098\n2099\n0\n2103\n2130\n";

// The bar is a member of the derived fixture, so it is destroyed before frame_, the window it was
// created under.
class PaletteBarSeam : public BarsFixture {
 protected:
  // The bar made as the main frame makes it, from a palette resource.
  void Make(const QByteArray& resource = kPalette) {
    // The resource has to be in place before LoadToolBar(51) looks it up by the same number. In
    // its text a 0 stands for a separator and the other entries after the first line are command
    // ids.
    SetResource("TOOLBAR", 51, resource);
    ASSERT_TRUE(bar_.CreateEx(&frame_, TBSTYLE_FLAT | TBSTYLE_TRANSPARENT, 0x4040283A, RECT{}, 51));
    ASSERT_TRUE(bar_.LoadToolBar(51));
  }
  // The tools whose buttons are shown pressed.
  std::vector<int> Pressed() {
    std::vector<int> tools;
    for (int tool = 1; tool <= kPaletteToolCount; ++tool) {
      // A shortened palette may have no button for a tool, so a null action is skipped instead of
      // being asked whether it is checked.
      QAction* action = bar_.GetButtonAction(bar_.CommandToIndex(CPaletteBar::ToolToCommand(tool)));
      if (action && action->isChecked()) tools.push_back(tool);
    }
    return tools;
  }
  CPaletteBar bar_;
};

// Tools count from 1 and the array from 0, so tool 5 is compared with commands[4], 2111. Numbers
// just outside the range, 0 and 17, give command 0. The mapping is static and needs no bar.
TEST_F(PaletteBarSeam, ToolsMapToTheirCommands) {
  const UINT commands[] = {2082, 2104, 2105, 2106, 2111, 2112, 2116, 2117,
                           2120, 2121, 2125, 2126, 2129, 2088, 2090, 2091};
  for (int tool = 1; tool <= 16; ++tool) EXPECT_EQ(CPaletteBar::ToolToCommand(tool), commands[tool - 1]) << tool;
  EXPECT_EQ(CPaletteBar::ToolToCommand(0), 0u);
  EXPECT_EQ(CPaletteBar::ToolToCommand(17), 0u);
}

// The steps run on one bar and build on each other: each previous is the current of the step
// before. After tool 5, asking for 0 or 17 answers 5, keeps 5 and posts nothing, so the later
// change to 16 still reports 5 as previous.
TEST_F(PaletteBarSeam, ToolChangePostsOnlyOnAChange) {
  Make();
  EXPECT_EQ(bar_.GetCurrentTool(), 0);
  struct Step {
    int tool;
    int previous;  // SetCurrentTool's answer
    int current;
    bool posted;
  } steps[] = {
      {1, 0, 1, true}, {1, 1, 1, false}, {5, 1, 5, true}, {5, 5, 5, false},
      {0, 5, 5, false}, {17, 5, 5, false}, {16, 5, 16, true},
  };
  for (const Step& s : steps) {
    EXPECT_EQ(bar_.SetCurrentTool(s.tool), s.previous) << s.tool;
    EXPECT_EQ(bar_.GetCurrentTool(), s.current) << s.tool;
    EXPECT_EQ(Pressed(), std::vector<int>{s.current}) << s.tool;
    // Taken in each step, so the count below belongs to this step's call alone. The size is
    // asserted, not just expected, because posted[0] is read next.
    const std::vector<MSG> posted = TakePosted(PWM_TOOLCHANGED);
    ASSERT_EQ(posted.size(), s.posted ? 1u : 0u) << s.tool;
    if (s.posted) {
      EXPECT_EQ(posted[0].wParam, WPARAM(s.tool));
      EXPECT_EQ(posted[0].lParam, 0);
    }
  }
}

TEST_F(PaletteBarSeam, AToolWithoutAButtonChangesNothing) {
  // This palette holds the buttons of tools 1 to 3. Tool 9 is a valid number whose command, 2120,
  // has no button here, unlike the out-of-range numbers 0 and 17.
  Make("16 15\n2082\n2104\n2105\n");
  bar_.SetCurrentTool(3);
  // Drops the message that choosing tool 3 posted, so the empty result at the end speaks for the
  // refused change.
  TakePosted(PWM_TOOLCHANGED);
  EXPECT_EQ(bar_.SetCurrentTool(9), 3);
  EXPECT_EQ(bar_.GetCurrentTool(), 3);
  EXPECT_TRUE(TakePosted(PWM_TOOLCHANGED).empty());
}

TEST_F(PaletteBarSeam, AClickOnAToolKeepsTheCurrentToolPressed) {
  Make();
  bar_.SetCurrentTool(1);
  // No view takes the tool command here, so the current tool stays the one shown.
  bar_.GetButtonAction(bar_.CommandToIndex(2120))->trigger();
  // 2120 belongs to tool 9. Triggering a checkable action toggles it, so the bar has to put the
  // checks back for tool 1 to be the one pressed.
  EXPECT_EQ(Pressed(), std::vector<int>{1});
}

TEST_F(PaletteBarSeam, IsToolStickyByToolAndUse) {
  Make();
  // Kept after a click, a drag, a double click.
  struct Row {
    int tool;
    bool click, drag, doubleClick;
  } rows[] = {
      {1, false, false, false}, {2, true, true, false},   {3, false, false, false},
      {5, false, false, false}, {6, true, true, false},   {9, false, false, false},
      {11, true, true, false},  {12, false, false, false}, {13, true, true, true},
      {14, true, true, false},  {15, true, true, false},  {16, true, true, false},
  };
  for (const Row& r : rows) {
    // IsToolSticky takes just the use and judges the current tool, so the tool is set first. The
    // answers are turned into bool so that any nonzero value counts as kept.
    bar_.SetCurrentTool(r.tool);
    EXPECT_EQ(bool(bar_.IsToolSticky(kToolUseClick)), r.click) << r.tool;
    EXPECT_EQ(bool(bar_.IsToolSticky(kToolUseDrag)), r.drag) << r.tool;
    EXPECT_EQ(bool(bar_.IsToolSticky(kToolUseDoubleClick)), r.doubleClick) << r.tool;
  }
  // The lock keeps every tool after every use.
  bar_.SetCurrentTool(9);
  pwmessages::SendMessage(bar_.m_hWnd, PWM_KEEPTOOL, 0, 0);
  EXPECT_TRUE(bar_.IsToolLocked());
  for (int use : {kToolUseClick, kToolUseDrag, kToolUseDoubleClick}) EXPECT_TRUE(bar_.IsToolSticky(use)) << use;
  bar_.SetToolLock(FALSE);
  EXPECT_FALSE(bar_.IsToolSticky(kToolUseClick));
}

// HandleSpaceKey answers the tool it has just made current. Choosing 1 and then 9 leaves 1 as the
// alternate, and each swap stores the tool it leaves, hence 1, 9, 1.
TEST_F(PaletteBarSeam, SpaceKeySwapsWithTheAlternateTool) {
  Make();
  bar_.SetCurrentTool(1);
  bar_.SetCurrentTool(9);
  EXPECT_EQ(bar_.HandleSpaceKey(), 1);
  EXPECT_EQ(bar_.HandleSpaceKey(), 9);
  EXPECT_EQ(bar_.HandleSpaceKey(), 1);
}

TEST_F(PaletteBarSeam, SetupEmbeddedControlNeedsBothButtons) {
  struct Case {
    const char* name;
    QByteArray resource;
    // The result and the control's existence are separate: without 2130 the set-up answers false,
    // yet the control over 2103 has been made.
    bool result;
    bool control;
  } cases[] = {
      {"both", "16 15\n2082\n2104\n0\n2103\n2130\n", true, true},
      {"without 2103", "16 15\n2082\n2104\n0\n2130\n", false, false},
      {"without 2130", "16 15\n2082\n2104\n0\n2103\n", false, true},
      {"neither", "16 15\n2082\n2104\n", false, false},
  };
  for (const Case& c : cases) {
    CPaletteBar bar;
    SetResource("TOOLBAR", 51, c.resource);
    ASSERT_TRUE(bar.CreateEx(&frame_, TBSTYLE_FLAT, 0x4040283A, RECT{}, 51)) << c.name;
    ASSERT_TRUE(bar.LoadToolBar(51)) << c.name;
    EXPECT_EQ(bool(bar.SetupEmbeddedControl()), c.result) << c.name;
    EXPECT_EQ(bar.GetEmbeddedControl() != nullptr, c.control) << c.name;
    if (c.control) {
      // Over 2103: twice the button width less 2, and 6 pixels taller than a button.
      EXPECT_EQ(bar.GetEmbeddedControl()->width(), 2 * bar.GetButtonSize().width() - 2) << c.name;
      // The width is right after the set-up, while the height is checked once the control has been
      // placed over its button.
      bar.PlaceEmbeddedControl();
      EXPECT_EQ(bar.GetEmbeddedControl()->height(), bar.GetButtonSize().height() + 6) << c.name;
      // The button of 2103 is hidden because the control takes its place.
      EXPECT_FALSE(bar.GetButtonAction(bar.CommandToIndex(kPaletteFillControl))->isVisible()) << c.name;
    }
    bar.DestroyWindow();
  }
}

// The fill colour control is the bar's child; the colour it posts there goes on to the main
// window, which applies it to the canvas's selection.
TEST_F(PaletteBarSeam, TheFillColourChoiceGoesOnToTheMainWindow) {
  Make();
  ASSERT_TRUE(bar_.SetupEmbeddedControl());
  CForeBackCtrl* control = bar_.GetForeBackCtrl();
  ASSERT_NE(control, nullptr);
  // Both getters lead to one object: the embedded control is the frame widget of the
  // CForeBackCtrl's window.
  EXPECT_EQ(bar_.GetEmbeddedControl(), control->Window().Frame());
  const HWND parent = pwmessages::GetParent(control->m_hWnd);
  EXPECT_EQ(parent, bar_.m_hWnd);
  TakePosted(PWM_SETDRAWATTRIBUTE);
  // Delivered as the queue delivers the control's post; the main window's copy stays queued.
  pwmessages::SendMessage(parent, kForeBackChoiceMessage, kForeBackForeground, 44);
  pwmessages::SendMessage(parent, kForeBackChoiceMessage, kForeBackBackground, 12);
  // The bar handles each sent message at once and posts its own to the main window with the same
  // wParam and lParam, so the two arrive in the order sent.
  const std::vector<MSG> posted = TakePosted(PWM_SETDRAWATTRIBUTE);
  ASSERT_EQ(posted.size(), 2u);
  EXPECT_EQ(posted[0].wParam, kForeBackForeground);
  EXPECT_EQ(posted[0].lParam, 44);
  EXPECT_EQ(posted[1].wParam, kForeBackBackground);
  EXPECT_EQ(posted[1].lParam, 12);
}

TEST_F(PaletteBarSeam, SetColumnsWrapsRowsOfThatManyButtons) {
  Make();
  ASSERT_TRUE(bar_.SetupEmbeddedControl());
  struct Case {
    int columns;
    std::vector<std::vector<UINT>> rows;
  } cases[] = {
      {2,
       {{2082, 2104}, {2105, 2106}, {2111, 2112}, {2116, 2117}, {2120, 2121}, {2125, 2126}, {2129, 2088},
        {2090, 2091}, {2092, 2097}, {2098, 2099}, {2103, 2130}}},
      {3,
       {{2082, 2104}, {2105}, {2106}, {2111, 2112}, {2116, 2117, 2120}, {2121, 2125, 2126},
        {2129, 2088, 2090}, {2091}, {2092, 2097}, {2098, 2099}, {2103, 2130}}},
      // Below 1 counts as 1: every button ends its row, except the fill colour control.
      {0,
       {{2082}, {2104}, {2105}, {2106}, {2111}, {2112}, {2116}, {2117}, {2120}, {2121}, {2125}, {2126},
        {2129}, {2088}, {2090}, {2091}, {2092}, {2097}, {2098}, {2099}, {2103, 2130}}},
  };
  // One bar serves all the cases, so each SetColumns must replace the wraps left by the one
  // before. With 3 columns the rows are not simply filled three by three: 2105 and 2106 each stand
  // alone.
  for (const Case& c : cases) {
    bar_.SetColumns(c.columns);
    std::vector<std::vector<UINT>> rows(1);
    for (int i = 0; i < bar_.GetCount(); ++i) {
      // Separators are left out of the rows but can still carry a wrap. A wrap met while the row
      // is empty starts no further row, so two in succession count as one break.
      if (!(bar_.GetButtonStyle(i) & TBBS_SEPARATOR)) rows.back().push_back(bar_.GetItemID(i));
      if (bar_.IsWrapped(i) && !rows.back().empty()) rows.emplace_back();
    }
    // A wrap on the last button would leave an empty row behind.
    if (rows.back().empty()) rows.pop_back();
    EXPECT_EQ(rows, c.rows) << c.columns;
  }
  // The last case asked for 0 columns, and the bar stores the 1 it used.
  EXPECT_EQ(bar_.GetColumns(), 1);
}

TEST_F(PaletteBarSeam, ButtonsTakeTheirTipsFromTheStringTable) {
  pwresources::SetStringHook([](int32_t id) -> std::optional<QString> {
    switch (id) {
      case 2082: return QStringLiteral("選択ツール\n選択ツール(S)");
      case 2120: return QStringLiteral("四角形ツール\n四角形ツール(R)");
      case 2092: return QStringLiteral("線の色");
      default: return std::nullopt;
    }
  });
  // 2104 stands for a button with no string, whose tip and prompt both stay empty.
  pwresources::SetAbsentStrings({2104});
  Make();
  // The hook and the absent list are taken back before the checks, so the texts compared below
  // were fetched while Make loaded the bar. Of a two-line string the first line becomes the status
  // tip and the second the tool tip; a string without a line break, as for 2092, serves as both.
  pwresources::SetStringHook(nullptr);
  pwresources::SetAbsentStrings({});
  struct Row {
    UINT id;
    const char* tip;
    const char* prompt;
  } rows[] = {{2082, "選択ツール(S)", "選択ツール"}, {2120, "四角形ツール(R)", "四角形ツール"}, {2092, "線の色", "線の色"},
              {2104, "", ""}};
  for (const Row& r : rows) {
    QAction* action = bar_.GetButtonAction(bar_.CommandToIndex(r.id));
    EXPECT_EQ(action->toolTip().isEmpty() ? QString() : action->toolTip(), QString::fromUtf8(r.tip)) << r.id;
    EXPECT_EQ(action->statusTip(), QString::fromUtf8(r.prompt)) << r.id;
  }
}

TEST_F(PaletteBarSeam, ThePickersOpenNothing) {
  Make();
  // The first four are the picker buttons and 2082 is a tool's command; OpenPalette answers false
  // for either kind.
  for (int command : {2092, 2097, 2098, 2099, 2082}) EXPECT_FALSE(bar_.OpenPalette(command)) << command;
}

}  // namespace
}  // namespace pwtest

#include "ui/format/palette_bar.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>

#include <QAction>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QWidget>
#include <QWindow>

#include "core/pwmessages.h"
#include "objects/object_list.h"
#include "platform/messages/dispatch.h"
#include "platform/messages/window.h"
#include "platform/resources/string_table.h"
#include "tests/ui/controls/bars_fixture.h"
#include "ui/format/fore_back_ctrl.h"
#include "tests/support/wait_until.h"

namespace pwtest {
namespace {

// The palette's layout: tools, pickers, the fill colour control and its partner.
const QByteArray kPalette =
    "16 15\n2082\n2104\n0\n2105\n2106\n0\n2111\n2112\n2116\n2117\n2120\n2121\n2125\n2126\n0\n"
    "2129\n2088\n2090\n2091\n0\n2092\n2097\n2098\n2099\n0\n2103\n2130\n";

class PaletteBarTest : public BarsFixture {
 protected:
  // The bar made as the main frame makes it, from a palette resource.
  void Make(const QByteArray& resource = kPalette) {
    SetResource("TOOLBAR", 51, resource);
    ASSERT_TRUE(bar_.CreateEx(&frame_, TBSTYLE_FLAT | TBSTYLE_TRANSPARENT, 0x4040283A, RECT{}, 51));
    ASSERT_TRUE(bar_.LoadToolBar(51));
  }
  // The tools whose buttons are shown pressed.
  std::vector<int> Pressed() {
    std::vector<int> tools;
    for (int tool = 1; tool <= kPaletteToolCount; ++tool) {
      QAction* action = bar_.GetButtonAction(bar_.CommandToIndex(CPaletteBar::ToolToCommand(tool)));
      if (action && action->isChecked()) tools.push_back(tool);
    }
    return tools;
  }
  // The frame answers as the main frame does: 35870 with the values of answers_, 35869 and the
  // docking notices noted, WM_GET_COLOR_SET with set_ when there is one.
  void AnswerAsMainFrame() {
    old_ = pwmessages::SetWindowProc(frame_.m_hWnd, nullptr);
    pwmessages::SetWindowProc(frame_.m_hWnd, [this](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
      if (m == PWM_GETDRAWATTRIBUTE) {
        *reinterpret_cast<int*>(l) = answers_[w];
        return 1;
      }
      if (m == PWM_SETDRAWATTRIBUTE) {
        sent_.push_back({w, l});
        return 1;
      }
      if (m == WM_GET_COLOR_SET && set_) {
        *reinterpret_cast<ColorSetInfo*>(l) = *set_;
        return 1;
      }
      if (m == PWM_RELAYOUTBAR || m == PWM_BARFLOATING) notices_.push_back(m);
      return old_ ? old_(h, m, w, l) : pwmessages::DefWindowProc(h, m, w, l);
    });
  }
  void TearDown() override {
    bar_.DestroyWindow();
    if (old_) pwmessages::SetWindowProc(frame_.m_hWnd, old_);
    BarsFixture::TearDown();
  }
  // A step's end: what it set going (the window messages it posted included) has run.
  static void Pump() { pwtest::PumpUntilIdle(); }
  QWidget* Button(UINT id) { return bar_.GetToolBar()->widgetForAction(bar_.GetButtonAction(bar_.CommandToIndex(id))); }
  // Runs open with the palette tracking: a click on cell goes to it; a palette still tracking
  // after the guard's time is cancelled.
  void ChooseWhileOpen(CPaletteMenu& palette, int cell, const std::function<void()>& open) {
    QTimer poll;
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (!palette.IsTracking()) return;
      // A click before the palette's window is shown is lost.
      QWindow* window = palette.Window().Frame()->windowHandle();
      if (!window || !window->isExposed()) return;
      poll.stop();
      const RECT r = palette.Items()[size_t(cell)].rect;
      const pwpalette::FrameInsets in = palette.Window().Insets();
      const QPoint at((r.left + r.right) / 2 + in.left, (r.top + r.bottom) / 2 + in.top);
      QTest::mouseMove(window, at);
      QTest::mouseRelease(window, Qt::LeftButton, {}, at);
    });
    poll.start();
    // The program always has a tool; a bar that never had one leaves the palette's release
    // untaken, which a test run alone would otherwise meet.
    if (bar_.GetCurrentTool() == 0) bar_.SetCurrentTool(1);
    Pump();
    // The button is held as the palette opens, as after a press on the bar's button.
    QTest::mousePress(frame_.GetMainWindow()->windowHandle(), Qt::LeftButton, {}, QPoint(300, 200));
    Pump();
    QTimer guard;
    guard.setSingleShot(true);
    bool fired = false;
    QObject::connect(&guard, &QTimer::timeout, [&] {
      fired = true;
      palette.Cancel();
    });
    guard.start(5000);
    open();
    EXPECT_FALSE(fired) << "the palette was left tracking";
  }

  CPaletteBar bar_;
  pwmessages::WindowProc old_;
  std::map<WPARAM, int> answers_;
  std::vector<std::pair<WPARAM, LPARAM>> sent_;
  std::optional<ColorSetInfo> set_;
  std::vector<UINT> notices_;
};

TEST_F(PaletteBarTest, ToolsMapToTheirCommands) {
  const UINT commands[] = {2082, 2104, 2105, 2106, 2111, 2112, 2116, 2117,
                           2120, 2121, 2125, 2126, 2129, 2088, 2090, 2091};
  for (int tool = 1; tool <= 16; ++tool) EXPECT_EQ(CPaletteBar::ToolToCommand(tool), commands[tool - 1]) << tool;
  EXPECT_EQ(CPaletteBar::ToolToCommand(0), 0u);
  EXPECT_EQ(CPaletteBar::ToolToCommand(17), 0u);
}

TEST_F(PaletteBarTest, ToolChangePostsOnlyOnAChange) {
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
    const std::vector<MSG> posted = TakePosted(PWM_TOOLCHANGED);
    ASSERT_EQ(posted.size(), s.posted ? 1u : 0u) << s.tool;
    if (s.posted) {
      EXPECT_EQ(posted[0].wParam, WPARAM(s.tool));
      EXPECT_EQ(posted[0].lParam, 0);
    }
  }
}

TEST_F(PaletteBarTest, AToolWithoutAButtonChangesNothing) {
  Make("16 15\n2082\n2104\n2105\n");
  bar_.SetCurrentTool(3);
  TakePosted(PWM_TOOLCHANGED);
  EXPECT_EQ(bar_.SetCurrentTool(9), 3);
  EXPECT_EQ(bar_.GetCurrentTool(), 3);
  EXPECT_TRUE(TakePosted(PWM_TOOLCHANGED).empty());
}

TEST_F(PaletteBarTest, AClickOnAToolKeepsTheCurrentToolPressed) {
  Make();
  bar_.SetCurrentTool(1);
  // No view takes the tool command here, so the current tool stays the one shown.
  bar_.GetButtonAction(bar_.CommandToIndex(2120))->trigger();
  EXPECT_EQ(Pressed(), std::vector<int>{1});
}

TEST_F(PaletteBarTest, IsToolKeptByToolAndUse) {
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
    bar_.SetCurrentTool(r.tool);
    EXPECT_EQ(bool(bar_.IsToolKept(kToolUseClick)), r.click) << r.tool;
    EXPECT_EQ(bool(bar_.IsToolKept(kToolUseDrag)), r.drag) << r.tool;
    EXPECT_EQ(bool(bar_.IsToolKept(kToolUseDoubleClick)), r.doubleClick) << r.tool;
  }
  // The lock keeps every tool after every use.
  bar_.SetCurrentTool(9);
  pwmessages::SendMessage(bar_.m_hWnd, PWM_KEEPTOOL, 0, 0);
  EXPECT_TRUE(bar_.IsToolLocked());
  for (int use : {kToolUseClick, kToolUseDrag, kToolUseDoubleClick}) EXPECT_TRUE(bar_.IsToolKept(use)) << use;
  bar_.SetToolLock(FALSE);
  EXPECT_FALSE(bar_.IsToolKept(kToolUseClick));
}

TEST_F(PaletteBarTest, SpaceKeySwapsWithTheAlternateTool) {
  Make();
  bar_.SetCurrentTool(1);
  bar_.SetCurrentTool(9);
  EXPECT_EQ(bar_.SwapAlternateTool(), 1);
  EXPECT_EQ(bar_.GetAlternateTool(), 9);
  EXPECT_EQ(bar_.SwapAlternateTool(), 9);
  EXPECT_EQ(bar_.SwapAlternateTool(), 1);
}

TEST_F(PaletteBarTest, SetupForeBackCtrlNeedsBothButtons) {
  struct Case {
    const char* name;
    QByteArray resource;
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
    EXPECT_EQ(bool(bar.SetupForeBackCtrl()), c.result) << c.name;
    EXPECT_EQ(bar.GetForeBackCtrl() != nullptr, c.control) << c.name;
    if (c.control) {
      // Over 2103: twice the button width less 2, and 6 pixels taller than a button.
      QWidget* frame = bar.GetForeBackCtrl()->Window().Frame();
      EXPECT_EQ(frame->width(), 2 * bar.GetButtonSize().width() - 2) << c.name;
      bar.PositionForeBackCtrl();
      EXPECT_EQ(frame->height(), bar.GetButtonSize().height() + 6) << c.name;
      EXPECT_FALSE(bar.GetButtonAction(bar.CommandToIndex(kPaletteFillControl))->isVisible()) << c.name;
    }
    bar.DestroyWindow();
  }
}

// The fill colour control is the bar's child; the colour it posts there goes on to the main
// window, which applies it to the canvas's selection.
TEST_F(PaletteBarTest, TheFillColourChoiceGoesOnToTheMainWindow) {
  Make();
  ASSERT_TRUE(bar_.SetupForeBackCtrl());
  CForeBackCtrl* control = bar_.GetForeBackCtrl();
  ASSERT_NE(control, nullptr);
  const HWND parent = pwmessages::GetParent(control->m_hWnd);
  EXPECT_EQ(parent, bar_.m_hWnd);
  TakePosted(PWM_SETDRAWATTRIBUTE);
  // Delivered as the queue delivers the control's post; the main window's copy stays queued.
  pwmessages::SendMessage(parent, kForeBackChoiceMessage, kForeBackForeground, 44);
  pwmessages::SendMessage(parent, kForeBackChoiceMessage, kForeBackBackground, 12);
  const std::vector<MSG> posted = TakePosted(PWM_SETDRAWATTRIBUTE);
  ASSERT_EQ(posted.size(), 2u);
  EXPECT_EQ(posted[0].wParam, kForeBackForeground);
  EXPECT_EQ(posted[0].lParam, 44);
  EXPECT_EQ(posted[1].wParam, kForeBackBackground);
  EXPECT_EQ(posted[1].lParam, 12);
}

TEST_F(PaletteBarTest, SetColumnsWrapsRowsOfThatManyButtons) {
  Make();
  ASSERT_TRUE(bar_.SetupForeBackCtrl());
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
  for (const Case& c : cases) {
    bar_.SetColumns(c.columns);
    std::vector<std::vector<UINT>> rows(1);
    for (int i = 0; i < bar_.GetCount(); ++i) {
      if (!(bar_.GetButtonStyle(i) & TBBS_SEPARATOR)) rows.back().push_back(bar_.GetItemID(i));
      if (bar_.IsWrapped(i) && !rows.back().empty()) rows.emplace_back();
    }
    if (rows.back().empty()) rows.pop_back();
    EXPECT_EQ(rows, c.rows) << c.columns;
  }
  EXPECT_EQ(bar_.GetColumns(), 1);
}

TEST_F(PaletteBarTest, ButtonsTakeTheirTipsFromTheStringTable) {
  pwresources::SetStringHook([](int32_t id) -> std::optional<QString> {
    switch (id) {
      case 2082: return QStringLiteral("選択ツール\n選択ツール(S)");
      case 2120: return QStringLiteral("四角形ツール\n四角形ツール(R)");
      case 2092: return QStringLiteral("線の色");
      default: return std::nullopt;
    }
  });
  pwresources::SetAbsentStrings({2104});
  Make();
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


// The buttons lie in the rows of the wrapped bits: pairs with 2 columns, the fore/back control
// 6 pixels taller under the last pair; with 3 columns 2105 and 2106 stand alone.
TEST_F(PaletteBarTest, TheRowsAreWhereTheButtonsAre) {
  Make();
  ASSERT_TRUE(bar_.SetupForeBackCtrl());
  frame_.DockControlBar(&bar_, AFX_IDW_DOCKBAR_RIGHT);
  frame_.ShowControlBar(&bar_, TRUE, FALSE);
  const QSize button = bar_.GetButtonSize();
  struct Case {
    int columns;
    std::vector<std::vector<UINT>> rows;  // buttons only
  } cases[] = {
      {2,
       {{2082, 2104}, {2105, 2106}, {2111, 2112}, {2116, 2117}, {2120, 2121}, {2125, 2126}, {2129, 2088},
        {2090, 2091}, {2092, 2097}, {2098, 2099}}},
      {3, {{2082, 2104}, {2105}, {2106}, {2111, 2112}, {2116, 2117, 2120}, {2121, 2125, 2126}}},
  };
  for (const Case& c : cases) {
    bar_.SetColumns(c.columns);
    Pump();
    int lastTop = -1;
    int left = -1;
    for (const auto& row : c.rows) {
      const QRect first = Button(row[0])->geometry();
      EXPECT_GT(first.top(), lastTop) << c.columns << " row of " << row[0];
      if (left < 0) left = first.left();
      EXPECT_EQ(first.left(), left) << c.columns << " row of " << row[0];
      for (size_t k = 0; k < row.size(); ++k) {
        const QRect g = Button(row[k])->geometry();
        EXPECT_TRUE(Button(row[k])->isVisible()) << row[k];
        EXPECT_EQ(g.size(), button) << row[k];
        EXPECT_EQ(g.top(), first.top()) << row[k];
        EXPECT_EQ(g.left(), first.left() + int(k) * button.width()) << row[k];
      }
      lastTop = first.top();
    }
  }
  bar_.SetColumns(2);
  Pump();
  // Two columns wide, and the control at the foot.
  EXPECT_LE(bar_.GetToolBar()->width(), 2 * button.width() + 8);
  EXPECT_GE(bar_.GetToolBar()->width(), 2 * button.width());
  const QRect control = bar_.GetForeBackCtrl()->Window().Frame()->geometry();
  const QRect last = Button(2098)->geometry();
  EXPECT_EQ(control.left(), last.left());
  EXPECT_GE(control.top(), last.bottom());
  EXPECT_EQ(control.size(), QSize(2 * button.width() - 2, button.height() + 6));
  EXPECT_TRUE(bar_.GetToolBar()->rect().contains(control));
}

// A double click on a tool keeps it after the click's command, until a single click.
TEST_F(PaletteBarTest, ADoubleClickKeepsTheTool) {
  Make();
  bar_.SetCurrentTool(9);
  QTest::mouseDClick(Button(2120), Qt::LeftButton);
  EXPECT_FALSE(bar_.IsToolLocked()) << "handled after the command";
  Pump();
  EXPECT_TRUE(bar_.IsToolLocked());
  EXPECT_TRUE(bar_.IsToolKept(kToolUseClick));
  QTest::mouseClick(Button(2120), Qt::LeftButton);
  Pump();
  EXPECT_FALSE(bar_.IsToolLocked());
  EXPECT_FALSE(bar_.IsToolKept(kToolUseClick));
}

// The dash palette's first entry sends style 0 with the caller's flags cleared of nothing;
// "その他..." sends no style even over a flagged dash (it opens the sheet of an active view).
TEST_F(PaletteBarTest, TheDashPaletteSendsAStyleButNotForTheOtherEntry) {
  Make();
  AnswerAsMainFrame();
  struct Case {
    int current, cell;
    std::vector<std::pair<WPARAM, LPARAM>> sent;
  } cases[] = {
      {0, 0, {{2, 0}}}, {0x23, 5, {{2, 0x25}}}, {0x23, 16, {}}, {0, 16, {}},
  };
  for (const Case& c : cases) {
    answers_[kAttributeDashStyle] = c.current;
    sent_.clear();
    ChooseWhileOpen(bar_.DashPalette(), c.cell, [&] { bar_.ShowAttributePalette(kPaletteDashStyle); });
    EXPECT_EQ(sent_, c.sent) << c.current << " " << c.cell;
  }
}

// Each attribute button pops up its own palette and sends (or, for the line colour, posts) the
// kind and the value chosen.
TEST_F(PaletteBarTest, EachAttributePaletteGivesItsKind) {
  Make();
  AnswerAsMainFrame();
  answers_[kAttributeLineWidth] = 256;
  answers_[kAttributePattern] = 3;
  // The width item shows pressed while its palette is open, and no longer after.
  bool pressedWhileOpen = false;
  QTimer look;
  look.setInterval(1);
  QObject::connect(&look, &QTimer::timeout, [&] {
    if (bar_.LineWidthPalette().IsTracking())
      pressedWhileOpen = bar_.GetItemState(bar_.CommandToIndex(kPaletteLineWidth)) & kItemPressed;
  });
  look.start();
  sent_.clear();
  // Opened by a press on the item.
  ChooseWhileOpen(bar_.LineWidthPalette(), 5, [&] { QTest::mousePress(Button(kPaletteLineWidth), Qt::LeftButton); });
  ASSERT_EQ(sent_.size(), 1u);
  EXPECT_EQ(sent_[0].first, kAttributeLineWidth);
  EXPECT_EQ(sent_[0].second, CLineWidthPalette::IndexToWidth(5));
  look.stop();
  EXPECT_TRUE(pressedWhileOpen);
  EXPECT_FALSE(bar_.GetItemState(bar_.CommandToIndex(kPaletteLineWidth)) & kItemPressed);
  sent_.clear();
  ChooseWhileOpen(bar_.LineWidthPalette(), kLineWidthCustomItem, [&] { bar_.ShowAttributePalette(kPaletteLineWidth); });
  EXPECT_TRUE(sent_.empty()) << "the entry for other widths sends no width";
  sent_.clear();
  ChooseWhileOpen(bar_.PatternPalette(), bar_.PatternPalette().FirstPatternCell() + 4,
                  [&] { bar_.ShowAttributePalette(kPalettePattern); });
  ASSERT_EQ(sent_.size(), 1u);
  EXPECT_EQ(sent_[0].first, kAttributePattern);
  EXPECT_NE(sent_[0].second, 3);
}

// The selection's fill indices show their colours; an index past the set shows white.
TEST_F(PaletteBarTest, SyncWithViewShowsTheFillColours) {
  Make();
  ASSERT_TRUE(bar_.SetupForeBackCtrl());
  AnswerAsMainFrame();
  static const COLORREF colours[] = {RGB(0, 0, 0), RGB(255, 0, 0), RGB(0, 0, 255)};
  ColorSetInfo set;
  set.count = 3;
  set.colors = colours;
  set_ = set;
  struct Case {
    int8_t fore, back;
    int foreIndex, backIndex;
    COLORREF foreColour, backColour;
  } cases[] = {
      {1, 2, 1, 2, colours[1], colours[2]},
      {-1, 0, 0, 0, colours[0], colours[0]},
      {5, 3, 5, 3, RGB(255, 255, 255), RGB(255, 255, 255)},
  };
  for (const Case& c : cases) {
    ObjectRecord record{};
    record.attributes[2] = uint8_t(c.fore);
    record.attributes[4] = uint8_t(c.back);
    bar_.SyncWithView(&record);
    EXPECT_EQ(bar_.GetForeBackCtrl()->ForeIndex(), c.foreIndex) << int(c.fore);
    EXPECT_EQ(bar_.GetForeBackCtrl()->ForeColor(), c.foreColour) << int(c.fore);
    EXPECT_EQ(bar_.GetForeBackCtrl()->BackIndex(), c.backIndex) << int(c.back);
    EXPECT_EQ(bar_.GetForeBackCtrl()->BackColor(), c.backColour) << int(c.back);
  }
}

// Floating posts 33245 and docking 33244 to the owner, and the control goes back over its slot.
TEST_F(PaletteBarTest, DockingPostsTheNoticeAndMovesTheControlBack) {
  Make();
  ASSERT_TRUE(bar_.SetupForeBackCtrl());
  bar_.EnableDocking(CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT);
  frame_.DockControlBar(&bar_, AFX_IDW_DOCKBAR_RIGHT);
  bar_.SetColumns(2);
  AnswerAsMainFrame();
  Pump();
  notices_.clear();
  frame_.FloatControlBar(&bar_, POINT{300, 300});
  Pump();
  EXPECT_EQ(notices_, std::vector<UINT>{PWM_BARFLOATING});
  notices_.clear();
  frame_.DockControlBar(&bar_, AFX_IDW_DOCKBAR_RIGHT);
  Pump();
  EXPECT_EQ(notices_, std::vector<UINT>{PWM_RELAYOUTBAR});
  RECT slot{};
  bar_.GetPlacedItemRect(bar_.CommandToIndex(kPaletteFillControl), &slot);
  const QRect control = bar_.GetForeBackCtrl()->Window().Frame()->geometry();
  EXPECT_EQ(control.topLeft(), QPoint(slot.left, slot.top));
  EXPECT_EQ(control.height(), slot.bottom - slot.top + 6);
}

}  // namespace
}  // namespace pwtest

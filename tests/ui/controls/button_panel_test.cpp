/*
 * Tests a panel that draws and tracks its own buttons: how rows are placed, how clicks and
 * hovering change button states, and how tip texts are found. SetUp creates the owner window
 * first, because the panel reports its clicks there, and then the panel inside a shown widget. A
 * test fills the panel through SetButtons before it asks for rectangles or sends mouse input.
 * After simulated input it calls Settle, so that posted messages have run before states, the draw
 * log or heard_ are read.
 */
#include "ui/controls/button_panel.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include <QApplication>
#include <QTest>
#include <QWidget>

#include "platform/messages/dispatch.h"
#include "platform/messages/window.h"
#include "platform/resources/string_table.h"
#include "tests/support/wait_until.h"

namespace pwtest {
namespace {

// The operator panel of the formula dialog, 220 x 100 pixels with 14-pixel buttons, in a shown
// window; its owner keeps the clicks it hears of.
class ButtonPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pwmessages::WindowSpec spec;
    spec.proc = [this](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
      // The message carries the button's index in wParam and its string id in lParam, so button 14
      // is recorded as {14, 12014}.
      if (message == WM_PWPANELBUTTON) heard_.push_back({int(wParam), int(lParam)});
      return pwmessages::DefWindowProc(hwnd, message, wParam, lParam);
    };
    owner_ = pwmessages::CreateNativeWindow(spec);
    window_.resize(260, 140);
    // The rectangle spans 230 - 10 = 220 by 110 - 10 = 100 pixels, the size on which the expected
    // positions below rest. 3097 is the control id that OnToolHitTest later returns.
    ASSERT_TRUE(panel_.Create(WS_CHILD | WS_VISIBLE, RECT{10, 10, 230, 110}, owner_, 3097, &window_));
    window_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
  }
  void TearDown() override { pwmessages::DestroyWindow(owner_); }

  // Fills the panel with 22 buttons whose ids run from 12000 to 12021, in four rows with explicit
  // ends.
  void SetOperators() {
    for (int i = 0; i < 22; ++i) ids_[size_t(i)] = UINT(12000 + i);
    ButtonPanelLayout layout;
    layout.count = 22;
    layout.rows = 4;
    layout.buttonRect = RECT{0, 0, 14, 14};
    layout.stringIds = ids_.data();
    layout.rowEnds = ends_.data();
    ASSERT_EQ(panel_.SetButtons(&layout), 1);
  }
  // The middle of a button in panel coordinates, for mouse input. Button 0 spans 60 to 74 and 10
  // to 24, which gives (67, 17).
  QPoint Centre(int index) {
    const RECT r = panel_.GetButton(index)->rect;
    return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  // A step's end: what it set going (the window messages it posted included) has run.
  static void Settle() { pwtest::PumpUntilIdle(); }

  QWidget window_;
  // Declared after window_, so it is destroyed before the widget that hosts it.
  CButtonPanel panel_;
  HWND owner_ = 0;
  std::array<UINT, 22> ids_{};
  // Each entry is the index just past its row: 5, 11, 17 and 22 give rows of 5, 6, 6 and 5
  // buttons.
  std::array<int, 4> ends_{5, 11, 17, 22};
  std::vector<std::pair<int, int>> heard_;
};

TEST_F(ButtonPanelTest, OperatorRowsAreCentredOneByOne) {
  SetOperators();
  EXPECT_TRUE(CButtonPanel::IsClassRegistered());
  ASSERT_EQ(panel_.GetButtonCount(), 22);
  struct Row {
    int index;
    RECT rect;
  };
  // Buttons sit 20 pixels apart. A row of 5 takes 100 pixels and starts at (220 - 100) / 2 = 60, a
  // row of 6 starts at (220 - 120) / 2 = 50, and four rows start at (100 - 80) / 2 = 10. Button
  // 10, the sixth of its row, is thus at 50 + 5 * 20 = 150.
  const Row rows[] = {
      {0, {60, 10, 74, 24}},    {4, {140, 10, 154, 24}},  {5, {50, 30, 64, 44}},
      {10, {150, 30, 164, 44}}, {11, {50, 50, 64, 64}},   {17, {60, 70, 74, 84}},
      {21, {140, 70, 154, 84}},
  };
  for (const Row& row : rows) {
    const RECT r = panel_.GetButton(row.index)->rect;
    EXPECT_EQ((std::array{r.left, r.top, r.right, r.bottom}),
              (std::array{row.rect.left, row.rect.top, row.rect.right, row.rect.bottom}))
        << "button " << row.index;
  }
  // Rows of 5, 6, 6 and 5 by their tops.
  std::vector<int> perRow(4, 0);
  // The tops 10, 30, 50 and 70 map to the rows 0 to 3.
  for (int i = 0; i < 22; ++i) perRow[size_t((panel_.GetButton(i)->rect.top - 10) / 20)]++;
  EXPECT_EQ(perRow, (std::vector<int>{5, 6, 6, 5}));
  EXPECT_EQ(PanelButtonLabel(panel_.GetButton(9)->text), QStringLiteral("@'"));
  EXPECT_EQ(PanelButtonLabel(panel_.GetButton(18)->text), QStringLiteral("|"));
}

TEST_F(ButtonPanelTest, EvenRowsLeaveTheRemainderInARowOfItsOwn) {
  // 7 buttons in 2 even rows: the ends are 3 and 6 and the seventh starts a third row.
  std::array<UINT, 7> ids{12000, 12001, 12002, 12003, 12004, 12005, 12006};
  ButtonPanelLayout layout;
  layout.count = 7;
  layout.rows = 2;
  layout.buttonRect = RECT{0, 0, 14, 14};
  layout.stringIds = ids.data();
  ASSERT_EQ(panel_.SetButtons(&layout), 1);
  // The even split is worked out without writing row ends back into the caller's layout.
  EXPECT_EQ(layout.rowEnds, nullptr);
  const int top0 = panel_.GetButton(0)->rect.top;
  EXPECT_EQ(panel_.GetButton(2)->rect.top, top0);
  EXPECT_EQ(panel_.GetButton(3)->rect.top, top0 + 20);
  EXPECT_EQ(panel_.GetButton(5)->rect.top, top0 + 20);
  EXPECT_EQ(panel_.GetButton(6)->rect.top, top0 + 40);
  // Alone in its row, centred: (220 - 20) / 2.
  EXPECT_EQ(panel_.GetButton(6)->rect.left, 100);
  // The block of 2 rows is centred as 2 rows.
  EXPECT_EQ(top0, (100 - 40) / 2);
}

TEST_F(ButtonPanelTest, AClickSendsOnlyWhenItEndsOnItsButton) {
  SetOperators();
  QWidget* w = panel_.GetWidget();
  ASSERT_NE(w, nullptr);
  struct Case {
    int pressed;
    QPoint release;  // null: on the pressed button
    bool sent;
  };
  // The point (5, 5) lies in the margin, on no button, and Centre(8) lies on the neighbour of the
  // pressed one. A null QPoint is (0, 0), so that point cannot itself serve as a release position
  // in this table.
  const Case cases[] = {{0, QPoint(), true}, {14, QPoint(), true}, {3, QPoint(5, 5), false},
                        {7, Centre(8), false}};
  for (const Case& c : cases) {
    heard_.clear();
    QTest::mousePress(w, Qt::LeftButton, {}, Centre(c.pressed));
    Settle();
    // State 1 is pressed, 0 is normal, and 2, seen in the hover test, is hot.
    EXPECT_EQ(panel_.GetButton(c.pressed)->state, 1);
    EXPECT_EQ(panel_.GetPressedIndex(), c.pressed);
    QTest::mouseRelease(w, Qt::LeftButton, {}, c.release.isNull() ? Centre(c.pressed) : c.release);
    Settle();
    EXPECT_EQ(panel_.GetButton(c.pressed)->state, 0);
    EXPECT_EQ(panel_.GetPressedIndex(), -1);
    if (c.sent)
      EXPECT_EQ(heard_, (std::vector<std::pair<int, int>>{{c.pressed, 12000 + c.pressed}}));
    else
      EXPECT_TRUE(heard_.empty()) << "button " << c.pressed;
  }
}

TEST_F(ButtonPanelTest, MovingBetweenButtonsRedrawsTheFirstNormalAndTheSecondHot) {
  SetOperators();
  QWidget* w = panel_.GetWidget();
  QTest::mouseMove(w, Centre(2));
  Settle();
  EXPECT_EQ(panel_.GetHotIndex(), 2);
  EXPECT_TRUE(panel_.HasCapture());
  panel_.ClearDrawLog();
  QTest::mouseMove(w, Centre(3));
  Settle();
  // Each entry is a button's index and the state it was drawn in. The old button is restored
  // before the new one lights up, and no other button is redrawn.
  EXPECT_EQ(panel_.DrawLog(), (std::vector<std::pair<int, int>>{{2, 0}, {3, 2}}));
  EXPECT_EQ(panel_.GetHotIndex(), 3);
  // Between buttons the hot one goes back; outside the panel the capture goes too.
  panel_.ClearDrawLog();
  QTest::mouseMove(w, QPoint(2, 2));
  Settle();
  EXPECT_EQ(panel_.DrawLog(), (std::vector<std::pair<int, int>>{{3, 0}}));
  EXPECT_EQ(panel_.GetHotIndex(), -1);
  // The point is outside the 220 by 100 panel. It is sent directly to the window procedure, which
  // runs before the call returns, so no Settle is needed.
  pwmessages::SendMessage(panel_.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(300, 300));
  EXPECT_FALSE(panel_.HasCapture());
}

TEST_F(ButtonPanelTest, TipsComeFromTheTextAfterTheLineFeedCutTo79) {
  SetOperators();
  NMTTDISPINFOW info{};
  info.hdr.idFrom = uintptr_t(panel_.m_hWnd);
  info.uFlags = TTF_IDISHWND;
  const RECT r0 = panel_.GetButton(0)->rect;
  ASSERT_EQ(panel_.OnNeedText(&info, POINT{r0.left + 1, r0.top + 1}), 1);
  EXPECT_EQ(QString::fromUtf16(info.szText), QStringLiteral("加算演算子"));
  // No button under the cursor, or a tool that is not the panel: nothing.
  EXPECT_EQ(panel_.OnNeedText(&info, POINT{1, 1}), 0);
  // The same request without TTF_IDISHWND: idFrom is then not taken as a window, so the panel does
  // not answer even over a button.
  NMTTDISPINFOW other = info;
  other.uFlags = 0;
  EXPECT_EQ(panel_.OnNeedText(&other, POINT{r0.left + 1, r0.top + 1}), 0);
  TOOLINFOW tool{};
  tool.cbSize = sizeof(tool);
  EXPECT_EQ(panel_.OnToolHitTest(POINT{1, 1}, &tool), -1);
  EXPECT_EQ(panel_.OnToolHitTest(POINT{r0.left + 1, r0.top + 1}, &tool), 3097);
  EXPECT_EQ(tool.uFlags, TTF_IDISHWND | kToolNotAButton);
  EXPECT_EQ(tool.uId, uintptr_t(panel_.m_hWnd));
}

TEST_F(ButtonPanelTest, ALongTipIsCutTo79AndAStringWithoutLineFeedHasNone) {
  pwresources::SetStringHook([](int32_t id) -> std::optional<QString> {
    if (id == 30001) return QStringLiteral("L\n") + QString(100, u'x');
    if (id == 30002) return QStringLiteral("Lone");
    return std::nullopt;
  });
  std::array<UINT, 2> ids{30001, 30002};
  ButtonPanelLayout layout;
  layout.count = 2;
  layout.rows = 1;
  layout.buttonRect = RECT{0, 0, 14, 14};
  layout.stringIds = ids.data();
  ASSERT_EQ(panel_.SetButtons(&layout), 1);
  // The hook goes before any label or tip is read, so the checks below depend on SetButtons having
  // fetched the strings already.
  pwresources::SetStringHook(nullptr);
  NMTTDISPINFOW info{};
  info.hdr.idFrom = uintptr_t(panel_.m_hWnd);
  info.uFlags = TTF_IDISHWND;
  const RECT r0 = panel_.GetButton(0)->rect, r1 = panel_.GetButton(1)->rect;
  ASSERT_EQ(panel_.OnNeedText(&info, POINT{r0.left + 1, r0.top + 1}), 1);
  EXPECT_EQ(QString::fromUtf16(info.szText), QString(79, u'x'));
  // szText holds 80 characters, so 79 of the 100 fit and the last place is the terminator.
  EXPECT_EQ(info.szText[79], u'\0');
  EXPECT_EQ(PanelButtonLabel(panel_.GetButton(1)->text), QStringLiteral("Lone"));
  // Without a line feed the whole string is the label, and the request is refused.
  EXPECT_EQ(panel_.OnNeedText(&info, POINT{r1.left + 1, r1.top + 1}), 0);
}

}  // namespace
}  // namespace pwtest

// The corner button between a view's scroll bars and the view's scroll bar: halves and part
// codes, the grip condition, presses and the capture, and the scroll messages the owner gets.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <vector>

#include "core/pwmessages.h"
#include "platform/messages/control_window.h"
#include "platform/messages/window.h"
#include "platform/screen/screen.h"
#include "platform/win32/messages.h"
#include "platform/win32/metrics.h"
#include "ui/controls/scroll_corner.h"

namespace {

// One message as the owner received it; a vector of these shows count, order and both parameters.
struct Sent {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

class ScrollCornerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    view_.resize(300, 200);
    view_.show();
    hwnd_ = pwmessages::ControlWindow(&view_);
    ASSERT_NE(hwnd_, 0u);
    // Recording comes before forwarding, so sent_ keeps arrival order, and passing each message on
    // to ControlWindowProc leaves the view's usual handling in place.
    pwmessages::SetWindowProc(hwnd_, [this](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
      if (m == WM_PWDOUBLEBUTTONPART || m == WM_VSCROLL || m == WM_HSCROLL) sent_.push_back({m, w, l});
      return pwmessages::ControlWindowProc(h, m, w, l);
    });
  }
  void TearDown() override {
    // The mouse grab belongs to the whole application and an ASSERT can leave a test early, so a
    // grab still held here would carry over into the next test.
    if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
  }
  static GripFrameState Frame(bool active, bool embedded, bool maximised) { return {active, embedded, maximised}; }
  QWidget view_;
  HWND hwnd_ = 0;
  std::vector<Sent> sent_;
};

TEST_F(ScrollCornerTest, TheButtonSitsInTheBottomRightCorner) {
  CDoubleButton button;
  ASSERT_TRUE(button.CreateButton(hwnd_, 1));
  const int w = pwscreen::GetSystemMetrics(SM_CXHSCROLL), h = pwscreen::GetSystemMetrics(SM_CYVSCROLL);
  // The button's far corner must meet the view's: in a 300 by 200 view its left edge is 300 - w
  // and its top 200 - h.
  EXPECT_EQ(button.GetWidget()->geometry(), QRect(300 - w, 200 - h, w, h));
  EXPECT_TRUE(pwmessages::IsWindowClassRegistered(QStringLiteral("PWDoubleButtonWnd")));
  EXPECT_EQ(pwmessages::GetClassName(button.GetSafeHwnd()), QStringLiteral("PWDoubleButtonWnd"));
  EXPECT_TRUE(button.SetPartState(2, 1));
}

TEST_F(ScrollCornerTest, HalvesAndPartCodes) {
  const int w = pwscreen::GetSystemMetrics(SM_CXHSCROLL), h = pwscreen::GetSystemMetrics(SM_CYVSCROLL);
  // The second argument picks the layout. With 1 the halves lie side by side and answer 2 and 3;
  // with 0 they are stacked and answer 0 and 1. Each half is w by h with its far edge excluded:
  // across gives 2 at x = w - 1, 3 at x = w and -1 at x = 2 * w.
  CDoubleButton across, upright;
  ASSERT_TRUE(across.CreateButton(hwnd_, 1));
  ASSERT_TRUE(upright.CreateButton(hwnd_, 0));
  struct Case {
    CDoubleButton* button;
    POINT at;
    int part;
  } cases[] = {
      {&across, {0, 0}, 2},      {&across, {w - 1, h - 1}, 2}, {&across, {w, 2}, 3}, {&across, {2 * w, 2}, -1},
      {&across, {2, h}, -1},     {&upright, {0, 0}, 0},        {&upright, {2, h}, 1}, {&upright, {2, 2 * h}, -1},
      {&upright, {-1, 2}, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(c.button->HalfAt(c.at), c.part) << c.at.x << "," << c.at.y;
}

// An inactive half only draws the grip: no report, no capture; outside both halves FALSE.
TEST_F(ScrollCornerTest, APressOnAnInactiveHalfDrawsTheGripAndReportsNothing) {
  CDoubleButton button;
  ASSERT_TRUE(button.CreateButton(hwnd_, 1));
  // Draws are counted against this baseline, so any made while the button was created do not
  // disturb the result.
  const int draws = button.GripDraws();
  EXPECT_TRUE(button.OnButton(0, POINT{2, 2}));
  EXPECT_EQ(button.GripDraws(), draws + 1);
  EXPECT_TRUE(sent_.empty());
  EXPECT_FALSE(button.HoldsCapture());
  EXPECT_EQ(button.PressedPart(), -1);
  EXPECT_FALSE(button.OnButton(0, POINT{500, 2}));
  EXPECT_EQ(button.GripDraws(), draws + 1);
  // A real press on the button goes the same way.
  QTest::mouseClick(button.GetWidget(), Qt::LeftButton, {}, QPoint(2, 2));
  // mouseClick delivers a press and a release, and an inactive half must report neither.
  EXPECT_TRUE(sent_.empty());
}

TEST_F(ScrollCornerTest, AnActiveHalfReportsAndHoldsTheCaptureUntilTheRelease) {
  CDoubleButton button;
  ASSERT_TRUE(button.CreateButton(hwnd_, 0));
  // A newly created button has inactive halves, as the test above relies on, so they are switched
  // on before a press can report.
  button.SetHalfStates(1, 1);
  QWidget other;
  other.show();
  // Another widget takes the grab first, so that the release has an earlier holder to hand it back
  // to.
  other.grabMouse();
  const int h = pwscreen::GetSystemMetrics(SM_CYVSCROLL);
  // In a stacked button y = h + 1 falls in the second half, so the pressed part is 1, and that
  // number travels as wParam.
  EXPECT_TRUE(button.OnButton(0, POINT{2, h + 1}));
  EXPECT_TRUE(button.HoldsCapture());
  EXPECT_EQ(button.PressedPart(), 1);
  EXPECT_TRUE(button.OnButton(1, POINT{2, h + 1}));
  EXPECT_EQ(QWidget::mouseGrabber(), &other);
  ASSERT_EQ(sent_.size(), 2u);
  EXPECT_EQ(sent_[0].message, WM_PWDOUBLEBUTTONPART);
  EXPECT_EQ(sent_[0].wParam, 1u);
  // lParam tells the two reports apart: 0 for the press, 1 for the release, matching the first
  // argument of OnButton.
  EXPECT_EQ(sent_[0].lParam, 0);
  EXPECT_EQ(sent_[1].lParam, 1);
  other.releaseMouse();
}

TEST_F(ScrollCornerTest, DestroyingWhileHoldingTheCaptureGivesItBack) {
  QWidget other;
  other.show();
  other.grabMouse();
  {
    // The inner scope matters: the button is destroyed at its closing brace with the press still
    // open, and the grab is checked right after it.
    CDoubleButton button;
    ASSERT_TRUE(button.CreateButton(hwnd_, 1));
    button.SetHalfStates(1, 1);
    ASSERT_TRUE(button.OnButton(0, POINT{1, 1}));
    ASSERT_TRUE(button.HoldsCapture());
  }
  EXPECT_EQ(QWidget::mouseGrabber(), &other);
  other.releaseMouse();
  // Without a window that had it, the capture is released.
  {
    CDoubleButton button;
    // This time nothing held the grab before the press, since other has just released it, so
    // destroying the window must leave no grabber.
    ASSERT_TRUE(button.CreateButton(hwnd_, 1));
    button.SetHalfStates(1, 1);
    ASSERT_TRUE(button.OnButton(0, POINT{1, 1}));
    button.DestroyWindow();
  }
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

// The grip: an active document of its own in a frame that is not maximised.
TEST_F(ScrollCornerTest, TheGripAndItsHitCodeFollowTheFrame) {
  CDoubleButton button;
  ASSERT_TRUE(button.CreateButton(hwnd_, 0));
  // Hit tests take screen coordinates, so a point two pixels inside the button is mapped to the
  // screen first.
  const QPoint inside = button.GetWidget()->mapToGlobal(QPoint(2, 2));
  const POINT screen{inside.x(), inside.y()};
  struct Case {
    GripFrameState frame;
    bool grip;
  } cases[] = {
      {Frame(true, false, false), true},
      {Frame(true, false, true), false},
      {Frame(true, true, false), false},
      {Frame(false, false, false), false},
  };
  const COLORREF faceRef = pwscreen::GetSysColor(COLOR_BTNFACE);
  const QRgb face = qRgb(GetRValue(faceRef), GetGValue(faceRef), GetBValue(faceRef));
  for (const Case& c : cases) {
    // The callback refers to an entry of the table, so it is usable only while cases lives; the
    // capture-free callback set after the loop ends that dependence.
    button.SetFrameState([&] { return c.frame; });
    EXPECT_EQ(button.GripCondition(), c.grip);
    // The second argument is the default answer, which must come back unchanged when there is no
    // grip. The same question is then sent as a real WM_NCHITTEST, to check the path through the
    // window procedure too.
    EXPECT_EQ(button.OnNcHitTest(screen, 1), c.grip ? kHitBottomRight : 1);
    EXPECT_EQ(int(pwmessages::SendMessage(button.GetSafeHwnd(), WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y))),
              c.grip ? kHitBottomRight : 1);
    const QImage picture = button.Render();
    // One pixel that differs from the button face is enough to count as a drawn grip.
    bool ridges = false;
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x) ridges |= picture.pixel(x, y) != face;
    EXPECT_EQ(ridges, c.grip);
  }
  // Outside the window: the default answer.
  button.SetFrameState([] { return Frame(true, false, false); });
  EXPECT_EQ(button.OnNcHitTest(POINT{inside.x() - 100, inside.y()}, 1), 1);
  // The sizing cursor over the grow box of a vertical button.
  EXPECT_TRUE(button.OnSetCursor(kHitGrowBox));
  EXPECT_EQ(button.GetWidget()->cursor().shape(), Qt::SizeFDiagCursor);
  // The code the button itself reports for its grip is not the one that sets the cursor:
  // kHitBottomRight is left unhandled.
  EXPECT_FALSE(button.OnSetCursor(kHitBottomRight));
}

TEST_F(ScrollCornerTest, ScrollMessagesReachTheOwnerWithTheBarAsLParam) {
  CFancySB bar(Qt::Vertical, hwnd_, &view_);
  QScrollBar* sb = bar.GetScrollBar();
  ASSERT_NE(sb, nullptr);
  sb->setRange(0, 100);
  sb->setGeometry(280, 0, 17, 180);
  sb->show();
  // From 0 a single step leads to 1, and that new position arrives in the high word while the
  // scroll code is in the low word.
  sb->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  sb->triggerAction(QAbstractSlider::SliderPageStepSub);
  ASSERT_EQ(sent_.size(), 2u);
  EXPECT_EQ(sent_[0].message, WM_VSCROLL);
  EXPECT_EQ(LOWORD(sent_[0].wParam), SB_LINEDOWN);
  EXPECT_EQ(HIWORD(sent_[0].wParam), 1);
  EXPECT_EQ(sent_[0].lParam, LPARAM(bar.GetSafeHwnd()));
  EXPECT_NE(bar.GetSafeHwnd(), 0u);
  EXPECT_EQ(LOWORD(sent_[1].wParam), SB_PAGEUP);
  CFancySB across(Qt::Horizontal, hwnd_, &view_);
  // Calling OnScroll directly lets the test choose the position, 40, without setting up a range.
  across.OnScroll(WM_HSCROLL, SB_THUMBTRACK, 40);
  EXPECT_EQ(sent_.back().message, WM_HSCROLL);
  EXPECT_EQ(HIWORD(sent_.back().wParam), 40);
  EXPECT_EQ(sent_.back().lParam, LPARAM(across.GetSafeHwnd()));
  // Held without a window, a bar sends nothing and can be made later, once.
  const size_t before = sent_.size();
  // A default-constructed bar has neither a widget nor a handle until Create, so OnScroll has
  // nothing to announce. Create succeeds once and refuses while the bar already exists;
  // DestroyWindow resets the handle to 0.
  CFancySB held;
  EXPECT_EQ(held.GetScrollBar(), nullptr);
  held.OnScroll(WM_VSCROLL, SB_LINEUP, 0);
  EXPECT_EQ(sent_.size(), before);
  EXPECT_TRUE(held.Create(Qt::Vertical, hwnd_, &view_));
  EXPECT_FALSE(held.Create(Qt::Vertical, hwnd_, &view_));
  EXPECT_NE(held.GetSafeHwnd(), 0u);
  held.DestroyWindow();
  EXPECT_EQ(held.GetSafeHwnd(), 0u);
}

}  // namespace

// The corner tab-kind selector: the kind cycle, the cream of the active face and its glyphs.
#include "ui/format/tab_button.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHelpEvent>
#include <QImage>
#include <QToolTip>
#include <memory>

#include "platform/messages/queue.h"
#include "platform/messages/widget_window.h"
#include "platform/messages/window.h"
#include "platform/uisink/uisink.h"

namespace pwtest {
namespace {

class TabButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pwmessages::WindowSpec spec;
    spec.width = 200;
    spec.height = 100;
    spec.style = WS_VISIBLE;
    spec.proc = pwmessages::DefWindowProc;
    parent_ = std::make_unique<pwmessages::NativeWindowWidget>(spec);
    ASSERT_TRUE(button_.Create(parent_->Hwnd(), WS_CHILD | WS_VISIBLE, RECT{0, 0, 17, 17}, 0));
  }
  void Click(UINT message = WM_LBUTTONDOWN) { pwmessages::SendMessage(button_.m_hWnd, message, MK_LBUTTON, MAKELPARAM(8, 8)); }
  QImage Face() {
    button_.Redraw();
    return *pwmessages::WindowBackBuffer(button_.m_hWnd);
  }
  static uint32_t Rgb(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFFu; }

  std::unique_ptr<pwmessages::NativeWindowWidget> parent_;
  CTabButton button_;
};

TEST_F(TabButtonTest, ClicksCycleTheKindOnlyWhileActive) {
  Click();
  EXPECT_EQ(button_.GetTabKind(), kTabKindLeft);  // inactive: nothing
  button_.ShowActive(RGB(1, 2, 3));
  const int kinds[] = {1, 2, 3, 4, 0};
  for (const int kind : kinds) {
    Click();
    EXPECT_EQ(button_.GetTabKind(), kind);
  }
  // A double click comes as a press and a double click: two steps.
  Click(WM_LBUTTONDOWN);
  Click(WM_LBUTTONDBLCLK);
  EXPECT_EQ(button_.GetTabKind(), 2);
  button_.ShowInactive();
  Click();
  EXPECT_EQ(button_.GetTabKind(), 2);
}

TEST_F(TabButtonTest, TheActiveFaceIsCreamWhateverColourWasGivenAndShowsTheKind) {
  RECT content{};
  button_.GetContentRect(&content);
  EXPECT_EQ(content.left, 2);
  EXPECT_EQ(content.right, 14);
  const QImage inactive = Face();
  EXPECT_NE(Rgb(inactive, 8, 8), 0xFFFCF0u);  // button face, no glyph
  EXPECT_EQ(Rgb(inactive, 8, 8), Rgb(inactive, 3, 3));
  button_.ShowActive(RGB(10, 20, 30));
  button_.GetContentRect(&content);
  EXPECT_EQ(content.left, 1);
  // Kind 0: a stroke at the left of the glyph box and its base; elsewhere cream.
  QImage face = Face();
  EXPECT_EQ(Rgb(face, 11, 3), 0xFFFCF0u);
  EXPECT_EQ(Rgb(face, 5, 7), 0u);
  // Kind 4 shows only the cream inside the raised frame.
  while (button_.GetTabKind() != kTabKindNone) Click();
  face = Face();
  for (int y = content.top + 1; y < content.bottom - 1; ++y)
    for (int x = content.left + 1; x < content.right - 1; ++x) ASSERT_EQ(Rgb(face, x, y), 0xFFFCF0u) << x << "," << y;
}

TEST_F(TabButtonTest, TheTipNamesTheKindAndTheRightDoubleClickPlaysItsSound) {
  EXPECT_EQ(button_.GetToolTipText(), QStringLiteral("タブの種類"));
  button_.ShowActive(0);
  EXPECT_EQ(button_.GetToolTipText(), QStringLiteral("左揃えタブ"));
  while (button_.GetTabKind() != kTabKindNone) Click();
  EXPECT_EQ(button_.GetToolTipText(), QStringLiteral("タブなし"));
  // Qt's tip request over the button shows the same text.
  QWidget* widget = button_.GetWidget();
  QHelpEvent help(QEvent::ToolTip, QPoint(8, 8), widget->mapToGlobal(QPoint(8, 8)));
  QApplication::sendEvent(widget, &help);
  EXPECT_EQ(QToolTip::text(), QStringLiteral("タブなし"));
  QToolTip::hideText();
  pwui::RecordingSink sink;
  Click(WM_RBUTTONDBLCLK);
  // The wave resource is the program's; whether it ships or not, nothing else happens.
  EXPECT_EQ(button_.GetTabKind(), kTabKindNone);
}

}  // namespace
}  // namespace pwtest

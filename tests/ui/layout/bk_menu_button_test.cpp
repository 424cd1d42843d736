// The menu button asks its owner (or, without one, the window it lies in) for its menu and
// caption, sends the chosen command (0 for a dismissed menu) and tips itself with the first line
// of its control id's string.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include <QApplication>
#include <QTest>
#include <QTimer>

#include "platform/messages/widget_window.h"
#include "platform/messages/window.h"
#include "platform/resources/string_table.h"
#include "ui/controls/pw_context_menu.h"
#include "ui/layout/bk_menu_button.h"
#include "tests/support/wait_until.h"

namespace {

struct Heard {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

class BkMenuButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pwmessages::WindowSpec shape;
    shape.width = 300;
    shape.height = 100;
    shape.style = 0;
    shape.proc = [this](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
      if (m == kMenuButtonFillMenu || m == kMenuButtonCaption || m == WM_COMMAND) heard_.push_back({m, wp, lp});
      if (m == kMenuButtonCaption && lp) {
        const std::u16string text = u"Caption";
        std::copy(text.begin(), text.end(), reinterpret_cast<char16_t*>(lp));
        return 1;
      }
      return pwmessages::DefWindowProc(w, m, wp, lp);
    };
    owner_ = std::make_unique<pwmessages::NativeWindowWidget>(shape);
    button_ = new CBkMenuButton(owner_.get());
    menu_ = new PWContextMenu(button_);
    menu_->AppendMenu(MF_STRING, 40001, QStringLiteral("First"));
    menu_->AppendMenu(MF_STRING, 40002, QStringLiteral("Second"));
    button_->SetMenu(menu_);
    button_->setGeometry(0, 0, 120, 24);
    owner_->show();
    pwresources::SetStringHook([](int32_t id) -> std::optional<QString> {
      if (id == 31001) return QStringLiteral("Tip\nmore");
      if (id == 31002) return QStringLiteral("Whole tip");
      return std::nullopt;
    });
  }
  void TearDown() override { pwresources::SetStringHook({}); }
  std::vector<UINT> Commands() const {
    std::vector<UINT> ids;
    for (const Heard& h : heard_)
      if (h.message == WM_COMMAND) ids.push_back(UINT(h.wParam));
    return ids;
  }
  // A click on the button opens the menu; then pick runs while it is shown.
  void OpenAnd(std::function<void()> pick) {
    bool picked = false;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (picked || !menu_->isVisible()) return;
      picked = true;
      poll.stop();
      pick();
    });
    poll.start();
    QTest::mouseClick(button_, Qt::LeftButton);
    // The choice, or zero, reaches the owner once the menu is gone.
    pwtest::WaitUntil([&] { return picked && !menu_->isVisible() && !Commands().empty(); });
    poll.stop();
  }

  std::vector<Heard> heard_;
  std::unique_ptr<pwmessages::NativeWindowWidget> owner_;
  CBkMenuButton* button_ = nullptr;
  PWContextMenu* menu_ = nullptr;
};

TEST_F(BkMenuButtonTest, TheOwnerFillsTheMenuAndGetsTheChoiceOrZero) {
  // No owner given: the window the button lies in.
  EXPECT_EQ(button_->GetOwner(), pwmessages::WindowOfWidget(owner_.get()));
  OpenAnd([this] {
    ASSERT_TRUE(menu_->isVisible());
    QTest::keyClick(menu_, Qt::Key_Down);
    QTest::keyClick(menu_, Qt::Key_Down);
    QTest::keyClick(menu_, Qt::Key_Return);
  });
  ASSERT_FALSE(heard_.empty());
  EXPECT_EQ(heard_[0].message, kMenuButtonFillMenu);
  EXPECT_EQ(heard_[0].lParam, reinterpret_cast<LPARAM>(menu_)) << "the menu to fill";
  EXPECT_EQ(Commands(), std::vector<UINT>{40002});
  EXPECT_EQ(button_->text(), QStringLiteral("Caption"));
  heard_.clear();
  OpenAnd([this] { QTest::keyClick(menu_, Qt::Key_Escape); });
  EXPECT_EQ(Commands(), std::vector<UINT>{0}) << "dismissed";
}

TEST_F(BkMenuButtonTest, TheCaptionAsksWithTheControlIdAndTheTipIsTheFirstLine) {
  const struct {
    UINT id;
    const char* tip;
  } cases[] = {{31001, "Tip"}, {31002, "Whole tip"}, {31003, ""}, {0, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    button_->SetControlId(c.id);
    EXPECT_EQ(button_->TipText(), QString::fromUtf8(c.tip));
    heard_.clear();
    button_->RefreshTitle();
    ASSERT_EQ(heard_.size(), 1u);
    EXPECT_EQ(heard_[0].wParam, WPARAM(c.id));
  }
  // The id a bar gives as the button's property.
  button_->SetControlId(0);
  button_->setProperty("pwCommandId", 31001u);
  EXPECT_EQ(button_->GetControlId(), 31001u);
}

}  // namespace

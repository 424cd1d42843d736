/*
 * Drives a button that shows the current canvas name, opens a menu of canvases and lets the title
 * be edited in place. The button keeps talking to two native windows made in SetUp: an owner,
 * which answers queries from names_, current_ and backgrounds_ and records requests, and a main
 * window, which collects prompts. Tests change those fields, act on the button with simulated
 * input, pump the queue so that posted messages arrive, and then read the recorded vectors. Menus
 * are answered by a modal hook instead of a person.
 */
#include "ui/controls/menu_button.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include <QApplication>
#include <QTest>

#include "core/pwmessages.h"
#include "platform/messages/queue.h"
#include "platform/messages/window.h"
#include "platform/screen/screen.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/messages.h"
#include "core/view_messages.h"
#include "tests/support/wait_until.h"

namespace pwtest {
namespace {

// An owner that answers the canvas-list messages for a list of names, and a main window that
// keeps the prompts it is shown.
class MenuButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pwmessages::WindowSpec spec;
    spec.proc = [this](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
      switch (message) {
        case PWM_VIEWCANVASCOUNT: return LRESULT(names_.size());
        case PWM_VIEWCURRENTINDEX: return current_;
        case PWM_VIEWBACKGROUNDMODE: return backgrounds_ ? 1 : 0;
        case PWM_GETCANVASNAME: {
          // The buffer is emptied before the range check, so an index past the end leaves an empty
          // string along with the 0 result.
          auto* out = reinterpret_cast<char16_t*>(lParam);
          out[0] = 0;
          if (wParam >= names_.size()) return 0;
          const QString& name = names_[wParam];
          // One unit more than size() is copied, which takes in the terminating zero that utf16()
          // provides.
          std::memcpy(out, name.utf16(), size_t(name.size() + 1) * sizeof(char16_t));
          return 1;
        }
        case PWM_VIEWRENAMECANVAS:
          // fromUtf16 copies the text, so the record outlives the sender's buffer. It is kept
          // before the refusal is decided, so refused attempts count in renames_ too.
          renames_.push_back(QString::fromUtf16(reinterpret_cast<const char16_t*>(lParam)));
          if (refuse_) return 0;
          names_[wParam] = renames_.back();
          return 1;
        case PWM_SELECTCANVAS: selected_.push_back(int(wParam)); return 1;
        case PWM_VIEWADDCANVAS: ++added_; return 1;
        default: return pwmessages::DefWindowProc(hwnd, message, wParam, lParam);
      }
    };
    owner_ = pwmessages::CreateNativeWindow(spec);
    pwmessages::WindowSpec mainSpec;
    mainSpec.proc = [this](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
      if (message == WM_SETMESSAGESTRING) {
        // A prompt arrives either as a string id in wParam or, when that is 0, as text in lParam.
        // Ids are kept in hexadecimal to tell them from texts: 0xE001 becomes "e001".
        prompts_.push_back(wParam ? QString::number(wParam, 16)
                                  : QString::fromUtf16(reinterpret_cast<const char16_t*>(lParam)));
        return 0;
      }
      return pwmessages::DefWindowProc(hwnd, message, wParam, lParam);
    };
    main_ = pwmessages::CreateNativeWindow(mainSpec);
    // The main frame window is shared by the whole process, so the former one is remembered here
    // and put back in TearDown.
    oldMain_ = pwmessages::MainFrameWindow();
    pwmessages::SetMainFrameWindow(main_);
    host_.resize(300, 60);
    host_.show();
    button_ = new CMenuButton;
    ASSERT_TRUE(button_->Create(&host_, 32897, owner_));
    button_->setGeometry(10, 10, 160, 24);
    button_->show();
  }
  void TearDown() override {
    // The button goes first, while its owner and host still exist. Deleting a child also takes it
    // out of its Qt parent, so host_ does not delete it again.
    delete button_;
    pwmessages::SetMainFrameWindow(oldMain_);
    pwmessages::DestroyWindow(main_);
    pwmessages::DestroyWindow(owner_);
    // The hook and the screen outlast a test; a hook left behind would call a lambda whose
    // captured locals are gone.
    pwui::SetModalHook(nullptr);
    pwscreen::ResetScreen();
  }
  // A step's end: what it set going (the window messages it posted included) has run.
  static void Pump() { pwtest::PumpUntilIdle(); }

  QWidget host_;
  CMenuButton* button_ = nullptr;
  HWND owner_ = 0, main_ = 0, oldMain_ = 0;
  std::vector<QString> names_{QStringLiteral("キャンバス 1")};
  int current_ = 0;
  bool backgrounds_ = false, refuse_ = false;
  std::vector<QString> renames_, prompts_;
  std::vector<int> selected_;
  int added_ = 0;
};

TEST_F(MenuButtonTest, ThePageMenuBreaksIntoColumnsAndChecksTheCurrentCanvas) {
  // 15 rows: (330 - 22) / 20.
  pwscreen::VirtualScreen screen = pwscreen::DefaultScreen();
  // 330 - 22 leaves 308, which holds 15 whole rows of 20. Forty canvases therefore break at 15 and
  // 30, with ten left for the third column.
  screen.workArea = RECT{0, 0, 1024, 330};
  pwscreen::SetScreen(screen);
  names_.clear();
  for (int i = 0; i < 40; ++i) names_.push_back(QStringLiteral("キャンバス %1").arg(i + 1));
  current_ = 17;
  std::vector<UINT> breaks, checked;
  int items = 0;
  // The hook runs in place of the menu's modal loop, so the menu's state is read here, while it is
  // open, and copied out. The returned value counts as the chosen command: first + 3 reaches the
  // owner as canvas 3.
  pwui::SetModalHook([&](const pwui::ModalRequest& r) -> std::optional<int> {
    auto* menu = static_cast<PWContextMenu*>(r.dialog);
    for (int i = 0; i < 40; ++i) {
      const UINT state = menu->GetMenuState(ID_PWMENUBUTTON_CANVAS_FIRST + UINT(i), 0);
      if (state & MF_MENUBARBREAK) breaks.push_back(UINT(i));
      if (state & MF_CHECKED) checked.push_back(UINT(i));
    }
    items = int(menu->actions().size());
    return int(ID_PWMENUBUTTON_CANVAS_FIRST + 3);
  });
  QTest::mouseClick(button_, Qt::LeftButton);
  Pump();
  EXPECT_EQ(breaks, (std::vector<UINT>{15, 30}));
  EXPECT_EQ(checked, (std::vector<UINT>{17}));
  EXPECT_EQ(items, 42) << "the canvases, a separator and the add item";
  EXPECT_EQ(selected_, (std::vector<int>{3}));
  EXPECT_FALSE(button_->IsMenuOpen());
  // The add item posts the owner its request.
  pwui::SetModalHook([](const pwui::ModalRequest&) -> std::optional<int> { return int(ID_PWMENUBUTTON_ADD); });
  QTest::mouseClick(button_, Qt::LeftButton);
  Pump();
  EXPECT_EQ(added_, 1);
}

TEST_F(MenuButtonTest, ALongNameIsShortenedOnTheFaceAndWholeInTheTitleEdit) {
  const QString longName = QStringLiteral("とても長いキャンバスの名前がここに続いていきます");
  names_[0] = longName;
  const QString shown = button_->text();
  EXPECT_TRUE(shown.endsWith(QStringLiteral("..."))) << shown.toStdString();
  EXPECT_LT(shown.size(), longName.size());
  // Only the owner's data changes here and the button is not told, so text() has to ask the owner
  // afresh.
  names_[0] = QStringLiteral("短い");
  EXPECT_EQ(button_->text(), QStringLiteral("短い"));
  names_[0] = longName;
  button_->OpenTitleEdit();
  ASSERT_NE(button_->GetTitleEdit(), nullptr);
  // The qualified call reads what QLineEdit itself holds, whatever CMenuEdit may declare under
  // that name.
  EXPECT_EQ(button_->GetTitleEdit()->QLineEdit::text(), longName);
  // The whole title is selected, so the first key typed replaces it; the typing in the rename test
  // depends on this.
  EXPECT_EQ(button_->GetTitleEdit()->selectedText(), longName);
}

TEST_F(MenuButtonTest, HoverShowsThePromptAndLeavingTheIdlePrompt) {
  for (bool backgrounds : {false, true}) {
    SCOPED_TRACE(backgrounds);
    backgrounds_ = backgrounds;
    prompts_.clear();
    QTest::mouseMove(button_, QPoint(20, 12));
    Pump();
    EXPECT_EQ(button_->GetFaceState(), CMenuButton::kHot);
    EXPECT_TRUE(button_->IsHot());
    // The prompt of canvases or of backgrounds, in Japanese, cut before its line break.
    ASSERT_EQ(prompts_.size(), 1u);
    EXPECT_EQ(prompts_[0], backgrounds ? QStringLiteral("クリックして表示する背景を選択します")
                                       : QStringLiteral("クリックして表示するキャンバスを選択します"));
    QTest::mouseMove(&host_, QPoint(290, 55));
    // Leave is sent directly, so the step does not rest on the platform producing one for a
    // simulated pointer.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(button_, &leave);
    Pump();
    EXPECT_EQ(button_->GetFaceState(), CMenuButton::kNormal);
    ASSERT_EQ(prompts_.size(), 2u);
    // The idle prompt comes as a string id, unlike the hover prompt, which comes as text.
    EXPECT_EQ(prompts_[1], QStringLiteral("e001"));
  }
}

TEST_F(MenuButtonTest, EnterAndAClickAwaySendTheTitleAndARefusedOneReopensAsTyped) {
  struct Case {
    const char* name;
    bool byEnter;
    bool refuse;
  } cases[] = {{"enter", true, false}, {"click away", false, false}, {"refused", true, true}};
  QLineEdit elsewhere(&host_);
  elsewhere.setGeometry(200, 10, 80, 24);
  elsewhere.show();
  // Qt gives keyboard focus only within the active window, and the click-away case ends the edit
  // by moving focus.
  host_.activateWindow();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    renames_.clear();
    refuse_ = c.refuse;
    // The case before has renamed the canvas; without this reset the final name check could pass
    // on its leftover.
    names_[0] = QStringLiteral("キャンバス 1");
    button_->OpenTitleEdit();
    CMenuEdit* edit = button_->GetTitleEdit();
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(edit->isVisible());
    EXPECT_TRUE(button_->IsEditing());
    QTest::keyClicks(edit, QStringLiteral("Sales by region"));
    if (c.byEnter) {
      QTest::keyClick(edit, Qt::Key_Return);
    } else {
      // The edit loses focus and a click follows, yet exactly one rename may result.
      elsewhere.setFocus();
      QTest::mouseClick(&elsewhere, Qt::LeftButton);
    }
    Pump();
    ASSERT_EQ(renames_.size(), 1u);
    EXPECT_EQ(renames_[0], QStringLiteral("Sales by region"));
    if (c.refuse) {
      // Open again with what was typed, not the five-character stub.
      EXPECT_TRUE(edit->isVisible());
      EXPECT_EQ(edit->QLineEdit::text(), QStringLiteral("Sales by region"));
      EXPECT_TRUE(button_->IsEditing());
      // With the owner willing again, Return on the reopened edit must send the text it kept,
      // which shows that the edit is still live.
      refuse_ = false;
      QTest::keyClick(edit, Qt::Key_Return);
      Pump();
      EXPECT_EQ(names_[0], QStringLiteral("Sales by region"));
    } else {
      EXPECT_FALSE(edit->isVisible());
      EXPECT_FALSE(button_->IsEditing());
      EXPECT_EQ(names_[0], QStringLiteral("Sales by region"));
    }
  }
}

}  // namespace
}  // namespace pwtest
